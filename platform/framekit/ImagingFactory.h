// Decodes pictures (PNG, JPEG) from memory for drawing, the way the header
// strip of the dialogs draws its images: take the bytes of an image resource,
// make an image of them, draw it scaled into a rectangle, release it.
#pragma once

#include "WinGeometry.h"
#include "WinTypes.h"

#include <cstddef>
#include <memory>
#include <string>

class CBitmap;
class CDC;

// One decoded picture.
class CImage {
public:
    CImage();
    ~CImage();
    CImage(const CImage&) = delete;
    CImage& operator=(const CImage&) = delete;

    CSize GetSize() const;
    // Draws the picture scaled into rc with its transparency. FALSE when
    // there is nothing to draw.
    BOOL Draw(CDC* dc, const RECT& rc);

private:
    friend class CImagingFactory;
    std::unique_ptr<CBitmap> m_pBitmap;
};

class CImagingFactory {
public:
    // A picture made of the bytes; null when they are not a picture.
    std::unique_ptr<CImage> CreateImageFromBuffer(const void* data, std::size_t size);
    // A picture of the base resource library's image number; null when the
    // library has no such image or it cannot be decoded.
    std::unique_ptr<CImage> CreateImageFromResource(UINT imageId);
};
