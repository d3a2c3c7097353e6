/*
 * Keeps a picture in an off-screen bitmap that stays selected in a memory device context, ready to
 * be copied to other contexts, buffers or windows. The CreateFrom methods all go through Create,
 * which releases the former picture before making the new one. The drawing methods read from m_dc
 * and answer FALSE while nothing is created. Release undoes the selection and is shared by Create
 * and the destructor.
 */
#include "STScreenBuffer.h"

#include "Wnd.h"

#include <algorithm>
#include <cmath>

CSTScreenBuffer::CSTScreenBuffer() = default;

CSTScreenBuffer::~CSTScreenBuffer()
{
    Release();
}

void CSTScreenBuffer::Release()
{
    // The order matters: GDI does not delete a bitmap that is still selected in a context, so the
    // previous one goes back first. Can be called repeatedly, or after a Create that stopped
    // halfway.
    if (m_dc.GetSafeHdc()) {
        if (m_previous)
            m_dc.SelectObject(m_previous);
        m_dc.DeleteDC();
    }
    m_previous = nullptr;
    m_bitmap.DeleteObject();
    m_width = m_height = 0;
}

BOOL CSTScreenBuffer::Create(int width, int height)
{
    Release();
    if (width <= 0 || height <= 0)
        return FALSE;
    if (!m_dc.CreateCompatibleDC(nullptr) || !m_bitmap.CreateCompatibleBitmap(&m_dc, width, height)) {
        Release();
        return FALSE;
    }
    m_previous = m_dc.SelectObject(&m_bitmap);
    m_width = width;
    m_height = height;
    // A new bitmap has undefined content, so it is painted white before use.
    m_dc.PatBlt(0, 0, width, height, WHITENESS);
    return TRUE;
}

BOOL CSTScreenBuffer::CreateFromBitmap(HBITMAP bitmap, double scale)
{
    // FromHandle only wraps the handle; the bitmap still belongs to the caller.
    CBitmap* picture = bitmap ? CBitmap::FromHandle(bitmap) : nullptr;
    const CSize size = picture ? picture->GetSize() : CSize(0, 0);
    // Written as a negated comparison so that a NaN scale is refused too. These refusals come
    // before Create and leave the current picture in place.
    if (size.cx <= 0 || size.cy <= 0 || !(scale > 0.0))
        return FALSE;
    // Rounds to the nearest pixel but never to nothing: 25 pixels at 0.5 give 13, and at 0.01 they
    // give 1 instead of 0.
    const int width = std::max(1, static_cast<int>(std::lround(size.cx * scale)));
    const int height = std::max(1, static_cast<int>(std::lround(size.cy * scale)));
    if (!Create(width, height))
        return FALSE;
    CDC source;
    source.CreateCompatibleDC(nullptr);
    CBitmap* old = source.SelectObject(picture);
    m_dc.SetStretchBltMode(HALFTONE);
    const BOOL done = m_dc.StretchBlt(0, 0, width, height, &source, 0, 0, size.cx, size.cy, SRCCOPY);
    // Deselects the caller's bitmap before the temporary context goes away; a bitmap can be
    // selected in only one context at a time.
    source.SelectObject(old);
    return done;
}

BOOL CSTScreenBuffer::CreateFromResource(UINT imageId, double scale)
{
    CBitmap picture;
    if (!picture.LoadBitmap(imageId))
        return FALSE;
    // The result is a scaled copy, so the loaded bitmap can be freed on return.
    return CreateFromBitmap(picture, scale);
}

BOOL CSTScreenBuffer::CreateFromArea(CDC* source, int x, int y, int width, int height)
{
    if (!source || !Create(width, height))
        return FALSE;
    return m_dc.BitBlt(0, 0, width, height, source, x, y, SRCCOPY);
}

BOOL CSTScreenBuffer::Draw(CDC* destination, int x, int y, DWORD rop) const
{
    if (!destination || !IsCreated())
        return FALSE;
    return destination->BitBlt(x, y, m_width, m_height, &m_dc, 0, 0, rop);
}

BOOL CSTScreenBuffer::DrawInto(CSTScreenBuffer& destination, int x, int y, DWORD rop) const
{
    return destination.IsCreated() ? Draw(&destination.m_dc, x, y, rop) : FALSE;
}

BOOL CSTScreenBuffer::DrawPart(CDC* destination, int x, int y, int width, int height, int xSrc, int ySrc,
                               DWORD rop) const
{
    if (!destination || !IsCreated())
        return FALSE;
    // Keep the source area inside the buffer; the destination moves with it.
    if (xSrc < 0) {
        // xSrc is negative here, so adding it narrows the area and subtracting it moves the target
        // right. With xSrc -10, x 50 and width 100, the copy starts at x 60 with width 90 from
        // source column 0.
        width += xSrc;
        x -= xSrc;
        xSrc = 0;
    }
    if (ySrc < 0) {
        height += ySrc;
        y -= ySrc;
        ySrc = 0;
    }
    // A start beyond the right or bottom edge makes the size negative, which the next test
    // catches. FALSE can therefore simply mean that nothing overlaps.
    width = std::min(width, m_width - xSrc);
    height = std::min(height, m_height - ySrc);
    if (width <= 0 || height <= 0)
        return FALSE;
    return destination->BitBlt(x, y, width, height, &m_dc, xSrc, ySrc, rop);
}

BOOL CSTScreenBuffer::StretchDraw(CDC* destination, const RECT& target, DWORD rop) const
{
    const int width = target.right - target.left;
    const int height = target.bottom - target.top;
    // Empty and reversed targets are refused, so StretchBlt never gets a negative size, which
    // would mirror the picture.
    if (!destination || !IsCreated() || width <= 0 || height <= 0)
        return FALSE;
    return destination->StretchBlt(target.left, target.top, width, height, &m_dc, 0, 0, m_width, m_height, rop);
}

BOOL CSTScreenBuffer::CopyToWindow(CWnd* window, const RECT& target, int xSrc, int ySrc) const
{
    if (!window || !window->GetSafeHwnd())
        return FALSE;
    CClientDC dc(window);
    // The target's size only limits the area copied; nothing is scaled, unlike in StretchToWindow.
    return DrawPart(&dc, target.left, target.top, target.right - target.left, target.bottom - target.top, xSrc,
                    ySrc, SRCCOPY);
}

BOOL CSTScreenBuffer::StretchToWindow(CWnd* window, const RECT& target) const
{
    if (!window || !window->GetSafeHwnd())
        return FALSE;
    CClientDC dc(window);
    return StretchDraw(&dc, target, SRCCOPY);
}

BOOL CSTScreenBuffer::Fill(COLORREF colour)
{
    if (!IsCreated())
        return FALSE;
    m_dc.FillSolidRect(0, 0, m_width, m_height, colour);
    return TRUE;
}

COLORREF CSTScreenBuffer::GetPixel(int x, int y)
{
    // Outside the picture the answer is the same CLR_INVALID that GDI uses for a failed read, so
    // callers need one test.
    if (!IsCreated() || x < 0 || y < 0 || x >= m_width || y >= m_height)
        return CLR_INVALID;
    return m_dc.GetPixel(x, y);
}
