/*
 * Turns image bytes into a CImage that owns its decoded CBitmap. Resource pictures are looked up
 * as bytes and then take the same path as a buffer. The CImage is made only after decoding
 * succeeded, so one from the factory holds a bitmap.
 */
#include "ImagingFactory.h"

#include "Dc.h"
#include "Gdi.h"
#include "ResourceLibrary.h"

CImage::CImage() = default;
// Defined here because unique_ptr needs the complete CBitmap to delete it, and the header only
// declares that class.
CImage::~CImage() = default;

CSize CImage::GetSize() const
{
    return m_pBitmap ? m_pBitmap->GetSize() : CSize(0, 0);
}

BOOL CImage::Draw(CDC* dc, const RECT& rc)
{
    if (!dc || !m_pBitmap)
        return FALSE;
    return dc->DrawBitmap(m_pBitmap.get(), &rc);
}

std::unique_ptr<CImage> CImagingFactory::CreateImageFromBuffer(const void* data, std::size_t size)
{
    if (!data || size == 0)
        return nullptr;
    auto bitmap = std::make_unique<CBitmap>();
    if (!bitmap->LoadImageData(data, size))
        return nullptr;
    auto image = std::make_unique<CImage>();
    image->m_pBitmap = std::move(bitmap);
    return image;
}

std::unique_ptr<CImage> CImagingFactory::CreateImageFromResource(UINT imageId)
{
    const vl::res::ResourceLibrary* base = vl::res::Base();
    const std::string* bytes = base ? base->Image(imageId) : nullptr;
    if (!bytes)
        return nullptr;
    return CreateImageFromBuffer(bytes->data(), bytes->size());
}
