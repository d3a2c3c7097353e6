// CSTScreenBuffer: an off-screen picture for sprite drawing. It owns a
// memory device context with its own bitmap; pictures are combined into it
// or out of it by raster operation (SRCCOPY 0xCC0020 copies, SRCAND
// 0x8800C6 keeps the dark pixels of both: a sprite drawn on white leaves the
// destination as it was wherever the sprite is white).
#pragma once

#include "Dc.h"
#include "Gdi.h"

class CWnd;

class CSTScreenBuffer {
public:
    CSTScreenBuffer();
    ~CSTScreenBuffer();
    CSTScreenBuffer(const CSTScreenBuffer&) = delete;
    CSTScreenBuffer& operator=(const CSTScreenBuffer&) = delete;

    // A blank (white) buffer of the size; replaces what the buffer held.
    BOOL Create(int width, int height);
    // A copy of the picture, scaled by the factor (1.0: its own size);
    // FALSE for a missing picture.
    BOOL CreateFromBitmap(HBITMAP bitmap, double scale = 1.0);
    // The same from an image of the resource libraries (the language
    // library first, then the base library).
    BOOL CreateFromResource(UINT imageId, double scale = 1.0);
    // A copy of an area of another context (a window's, or another buffer's).
    BOOL CreateFromArea(CDC* source, int x, int y, int width, int height);

    // The whole buffer into the destination at (x, y) with the raster operation.
    BOOL Draw(CDC* destination, int x, int y, DWORD rop) const;
    BOOL DrawInto(CSTScreenBuffer& destination, int x, int y, DWORD rop) const;
    // An area of the buffer (width x height from (xSrc, ySrc)) into the
    // destination at (x, y); the part outside the buffer is left out.
    BOOL DrawPart(CDC* destination, int x, int y, int width, int height, int xSrc, int ySrc,
                  DWORD rop = SRCCOPY) const;
    // The whole buffer scaled into target (nearest pixel; HALFTONE on the
    // destination smooths).
    BOOL StretchDraw(CDC* destination, const RECT& target, DWORD rop = SRCCOPY) const;
    // The same two into a window's client area (inside its paint handler
    // they draw with the paint; elsewhere over its next paint).
    BOOL CopyToWindow(CWnd* window, const RECT& target, int xSrc = 0, int ySrc = 0) const;
    BOOL StretchToWindow(CWnd* window, const RECT& target) const;

    // Fills the whole buffer with a colour.
    BOOL Fill(COLORREF colour);

    bool IsCreated() const { return m_width > 0 && m_height > 0; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    CDC* GetDC() { return &m_dc; }
    // The colour of one pixel (tests and checks); CLR_INVALID outside.
    COLORREF GetPixel(int x, int y);

private:
    void Release();

    mutable CDC m_dc;
    CBitmap m_bitmap;
    CBitmap* m_previous = nullptr;
    int m_width = 0;
    int m_height = 0;
};
