// Drawing objects: pens, brushes, fonts, bitmaps, regions, icons and image
// lists, with the Windows handle types, constants and structures that go
// with them.
//
// Every object is reached through an opaque handle (HPEN, HBRUSH, HFONT,
// HBITMAP, HRGN, HICON; HGDIOBJ for any of them). A CGdiObject owns the object
// it created or attached and deletes it when it is destroyed; FromHandle
// gives the C++ object of a handle: the owning one when there is one, else a
// wrapper that lives as long as the object and never deletes it. Deleting an
// object that a device context still has selected is harmless: the context
// keeps drawing with it until something else is selected, but the handle is
// dead (FromHandle answers nullptr).
//
// Font heights follow LOGFONT: a negative height is the character (em) height
// in pixels, a positive one the cell height (ascent + descent), 0 a default.
// Point sizes are turned into pixels with the process's logical density (see
// SysMetrics.h, 96 per inch on the standard screen).
//
// Windows face names the program asks for ("Tahoma", "Arial", ...) are served
// by the nearest fonts Linux has; measurements therefore differ a little from
// the device's, never the layout rules that use them.
#pragma once

#include "WinGeometry.h"
#include "WinString.h"
#include "WinTypes.h"

#include <cstdint>
#include <memory>

// ---- handles -----------------------------------------------------------------
// The same opaque handle types Wnd.h declares, completed here so that every
// drawing-object handle converts to HGDIOBJ as on Windows. What a handle
// points to is internal to this layer.

struct HGDIOBJ__ {};
struct HPEN__ : HGDIOBJ__ {};
struct HBRUSH__ : HGDIOBJ__ {};
struct HFONT__ : HGDIOBJ__ {};
struct HBITMAP__ : HGDIOBJ__ {};
struct HRGN__ : HGDIOBJ__ {};
struct HICON__ {};
struct HDC__ {};
struct HIMAGELIST__ {};

using HGDIOBJ = HGDIOBJ__*;
using HPEN = HPEN__*;
using HBRUSH = HBRUSH__*;
using HFONT = HFONT__*;
using HBITMAP = HBITMAP__*;
using HRGN = HRGN__*;
using HICON = HICON__*;
using HCURSOR = HICON;
using HDC = HDC__*;
using HIMAGELIST = HIMAGELIST__*;

// ---- constants -----------------------------------------------------------------

#ifndef CLR_INVALID
#define CLR_INVALID 0xFFFFFFFF
#endif
#ifndef CLR_NONE
#define CLR_NONE 0xFFFFFFFF
#endif
#ifndef CLR_DEFAULT
#define CLR_DEFAULT 0xFF000000
#endif

// Object types (GetObjectType).
enum : DWORD {
    OBJ_PEN = 1,
    OBJ_BRUSH = 2,
    OBJ_DC = 3,
    OBJ_FONT = 6,
    OBJ_BITMAP = 7,
    OBJ_REGION = 8,
    OBJ_MEMDC = 10,
};

// Stock objects (GetStockObject).
enum : int {
    WHITE_BRUSH = 0,
    LTGRAY_BRUSH = 1,
    GRAY_BRUSH = 2,
    DKGRAY_BRUSH = 3,
    BLACK_BRUSH = 4,
    NULL_BRUSH = 5,
    HOLLOW_BRUSH = NULL_BRUSH,
    WHITE_PEN = 6,
    BLACK_PEN = 7,
    NULL_PEN = 8,
    OEM_FIXED_FONT = 10,
    ANSI_FIXED_FONT = 11,
    ANSI_VAR_FONT = 12,
    SYSTEM_FONT = 13,
    DEVICE_DEFAULT_FONT = 14,
    SYSTEM_FIXED_FONT = 16,
    DEFAULT_GUI_FONT = 17,
};

// Pen styles.
enum : int {
    PS_SOLID = 0,
    PS_DASH = 1,
    PS_DOT = 2,
    PS_DASHDOT = 3,
    PS_DASHDOTDOT = 4,
    PS_NULL = 5,
    PS_INSIDEFRAME = 6,
    PS_STYLE_MASK = 0x0000000F,
};

// Brush styles and hatches.
enum : UINT {
    BS_SOLID = 0,
    BS_NULL = 1,
    BS_HOLLOW = BS_NULL,
    BS_HATCHED = 2,
    BS_PATTERN = 3,
};
enum : int {
    HS_HORIZONTAL = 0,
    HS_VERTICAL = 1,
    HS_FDIAGONAL = 2,
    HS_BDIAGONAL = 3,
    HS_CROSS = 4,
    HS_DIAGCROSS = 5,
};

// Font weights, character sets, qualities and pitches.
enum : LONG {
    FW_DONTCARE = 0,
    FW_THIN = 100,
    FW_EXTRALIGHT = 200,
    FW_LIGHT = 300,
    FW_NORMAL = 400,
    FW_REGULAR = 400,
    FW_MEDIUM = 500,
    FW_SEMIBOLD = 600,
    FW_DEMIBOLD = 600,
    FW_BOLD = 700,
    FW_EXTRABOLD = 800,
    FW_HEAVY = 900,
};
enum : BYTE {
    ANSI_CHARSET = 0,
    DEFAULT_CHARSET = 1,
    SYMBOL_CHARSET = 2,
    OEM_CHARSET = 255,
    OUT_DEFAULT_PRECIS = 0,
    OUT_TT_PRECIS = 4,
    CLIP_DEFAULT_PRECIS = 0,
    DEFAULT_QUALITY = 0,
    DRAFT_QUALITY = 1,
    PROOF_QUALITY = 2,
    NONANTIALIASED_QUALITY = 3,
    ANTIALIASED_QUALITY = 4,
    CLEARTYPE_QUALITY = 5,
    DEFAULT_PITCH = 0,
    FIXED_PITCH = 1,
    VARIABLE_PITCH = 2,
    FF_DONTCARE = 0x00,
    FF_ROMAN = 0x10,
    FF_SWISS = 0x20,
    FF_MODERN = 0x30,
    FF_SCRIPT = 0x40,
    FF_DECORATIVE = 0x50,
};
#ifndef LF_FACESIZE
#define LF_FACESIZE 32
#endif

// Region kinds and combination modes.
enum : int {
    RGN_ERROR = 0,
    NULLREGION = 1,
    SIMPLEREGION = 2,
    COMPLEXREGION = 3,
};
enum : int {
    RGN_AND = 1,
    RGN_OR = 2,
    RGN_XOR = 3,
    RGN_DIFF = 4,
    RGN_COPY = 5,
};

// Image list creation flags and drawing styles.
enum : UINT {
    ILC_MASK = 0x0001,
    ILC_COLOR = 0x0000,
    ILC_COLORDDB = 0x00FE,
    ILC_COLOR4 = 0x0004,
    ILC_COLOR8 = 0x0008,
    ILC_COLOR16 = 0x0010,
    ILC_COLOR24 = 0x0018,
    ILC_COLOR32 = 0x0020,
};
enum : UINT {
    ILD_NORMAL = 0x0000,
    ILD_TRANSPARENT = 0x0001,
    ILD_MASK = 0x0010,
    ILD_BLEND25 = 0x0002,
    ILD_FOCUS = ILD_BLEND25,
    ILD_BLEND50 = 0x0004,
    ILD_SELECTED = ILD_BLEND50,
    ILD_BLEND = ILD_BLEND50,
};

// ---- structures ------------------------------------------------------------------

struct LOGFONT {
    LONG lfHeight = 0;
    LONG lfWidth = 0;
    LONG lfEscapement = 0;    // tenths of a degree, counter-clockwise
    LONG lfOrientation = 0;
    LONG lfWeight = 0;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = 0;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = 0;
    WCHAR lfFaceName[LF_FACESIZE] = {};
};
using LOGFONTW = LOGFONT;
using PLOGFONT = LOGFONT*;
using LPLOGFONT = LOGFONT*;

struct LOGPEN {
    UINT lopnStyle = 0;
    POINT lopnWidth{};
    COLORREF lopnColor = 0;
};

struct LOGBRUSH {
    UINT lbStyle = 0;
    COLORREF lbColor = 0;
    std::uintptr_t lbHatch = 0;
};

struct BITMAP {
    LONG bmType = 0;
    LONG bmWidth = 0;
    LONG bmHeight = 0;
    LONG bmWidthBytes = 0;
    WORD bmPlanes = 0;
    WORD bmBitsPixel = 0;
    LPVOID bmBits = nullptr;
};

struct TEXTMETRIC {
    LONG tmHeight = 0;
    LONG tmAscent = 0;
    LONG tmDescent = 0;
    LONG tmInternalLeading = 0;
    LONG tmExternalLeading = 0;
    LONG tmAveCharWidth = 0;
    LONG tmMaxCharWidth = 0;
    LONG tmWeight = 0;
    LONG tmOverhang = 0;
    LONG tmDigitizedAspectX = 0;
    LONG tmDigitizedAspectY = 0;
    WCHAR tmFirstChar = 0;
    WCHAR tmLastChar = 0;
    WCHAR tmDefaultChar = 0;
    WCHAR tmBreakChar = 0;
    BYTE tmItalic = 0;
    BYTE tmUnderlined = 0;
    BYTE tmStruckOut = 0;
    BYTE tmPitchAndFamily = 0;
    BYTE tmCharSet = 0;
};
using TEXTMETRICW = TEXTMETRIC;
using LPTEXTMETRIC = TEXTMETRIC*;

// A*B/C rounded to the nearest integer (halves away from zero); -1 when C is 0.
int MulDiv(int number, int numerator, int denominator);

class CDC;

// ---- CGdiObject --------------------------------------------------------------------
// Create* into an object that already holds one deletes the old one first.

class CGdiObject {
public:
    CGdiObject() = default;
    virtual ~CGdiObject();
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    HGDIOBJ m_hObject = nullptr;

    operator HGDIOBJ() const { return m_hObject; }
    HGDIOBJ GetSafeHandle() const { return m_hObject; }

    // Deletes the owned object (stock objects are never deleted). FALSE when
    // there is nothing to delete.
    BOOL DeleteObject();
    // Takes a handle over (it is deleted with this object); FALSE when this
    // object already has one or the handle is dead.
    BOOL Attach(HGDIOBJ object);
    // Gives the handle up without deleting it.
    HGDIOBJ Detach();
    // Makes this object the stock object of that index (GetStockObject).
    BOOL CreateStockObject(int index);
    // Copies the object's description (LOGPEN, LOGBRUSH, LOGFONT or BITMAP)
    // into buffer; returns the bytes written, or the size needed when
    // buffer is null; 0 for a dead handle.
    int GetObject(int count, LPVOID buffer) const;
    UINT GetObjectType() const;

    static CGdiObject* FromHandle(HGDIOBJ object);

protected:
    // Sets the handle of a freshly created object that this object owns.
    BOOL AttachNew(HGDIOBJ object);

private:
    friend struct CGdiObjectAccess;
    bool m_borrowed = false;   // a FromHandle wrapper: never deletes
};

class CPen : public CGdiObject {
public:
    CPen() = default;
    CPen(int style, int width, COLORREF colour) { CreatePen(style, width, colour); }

    // Widths 0 and 1 draw one pixel wide, leaving out a line's last point;
    // wider pens are solid with round ends and joins (the dashed and dotted
    // styles need width 1).
    BOOL CreatePen(int style, int width, COLORREF colour);
    BOOL CreatePenIndirect(const LOGPEN* pen);
    int GetLogPen(LOGPEN* pen) const { return GetObject(sizeof(LOGPEN), pen); }
    operator HPEN() const { return static_cast<HPEN>(m_hObject); }
    static CPen* FromHandle(HPEN pen);
};

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    explicit CBrush(COLORREF colour) { CreateSolidBrush(colour); }
    CBrush(int hatch, COLORREF colour) { CreateHatchBrush(hatch, colour); }

    BOOL CreateSolidBrush(COLORREF colour);
    BOOL CreateHatchBrush(int hatch, COLORREF colour);
    BOOL CreateBrushIndirect(const LOGBRUSH* brush);
    // A brush tiling the bitmap's current picture.
    BOOL CreatePatternBrush(class CBitmap* bitmap);
    // The brush of a system colour (COLOR_*): a solid brush of that colour.
    BOOL CreateSysColorBrush(int index);
    int GetLogBrush(LOGBRUSH* brush) const { return GetObject(sizeof(LOGBRUSH), brush); }
    operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
    static CBrush* FromHandle(HBRUSH brush);
};

class CFont : public CGdiObject {
public:
    BOOL CreateFontIndirect(const LOGFONT* font);
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                    BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                    BYTE quality, BYTE pitchAndFamily, LPCTSTR faceName);
    // pointSize in tenths of a point. The height becomes
    // -MulDiv(pointSize, dots per inch, 720) with the logical density of the
    // screen (or of dc when given).
    BOOL CreatePointFont(int pointSize, LPCTSTR faceName, CDC* dc = nullptr);
    // The same with the description's lfHeight in tenths of a point.
    BOOL CreatePointFontIndirect(const LOGFONT* font, CDC* dc = nullptr);
    // The description the font was made from (heights in pixels).
    int GetLogFont(LOGFONT* font) const { return GetObject(sizeof(LOGFONT), font); }
    operator HFONT() const { return static_cast<HFONT>(m_hObject); }
    static CFont* FromHandle(HFONT font);
};

class CBitmap : public CGdiObject {
public:
    // A colour bitmap for drawing into with a memory device context. Its
    // pixels start black.
    BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
    // The same as CreateCompatibleBitmap: there is only the one kind.
    BOOL CreateDiscardableBitmap(CDC* dc, int width, int height) { return CreateCompatibleBitmap(dc, width, height); }
    // A bitmap from rows of pixels: 1 bit per pixel (rows padded to 16 bits,
    // set bits white) or 32 bits per pixel (0x00RRGGBB little-endian words);
    // bits may be null (black).
    BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
    // Image id from the resource libraries: the current (language) library
    // first, then the base library. PNG and JPEG pictures are accepted.
    // Transparent pixels of the picture stay transparent: drawing or blitting
    // them leaves the destination as it was.
    BOOL LoadBitmap(UINT resourceId);
    // A picture given as PNG or JPEG bytes.
    BOOL LoadImageData(const void* data, std::size_t size);
    BOOL LoadImageData(const std::string& bytes) { return LoadImageData(bytes.data(), bytes.size()); }

    int GetBitmap(BITMAP* bitmap) const { return GetObject(sizeof(BITMAP), bitmap); }
    CSize GetSize() const;   // (0, 0) without a bitmap
    // The picture as JPEG bytes at the quality (0 to 100); empty without a
    // bitmap or when it cannot be encoded.
    std::string EncodeJpeg(int quality) const;
    // The same for 32-bit pixels 0x00RRGGBB, row after row (a camera frame),
    // without making a bitmap of them first.
    static std::string EncodeJpeg(const std::uint32_t* pixels, int width, int height, int quality);
    operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
    static CBitmap* FromHandle(HBITMAP bitmap);
};

class CRgn : public CGdiObject {
public:
    BOOL CreateRectRgn(int left, int top, int right, int bottom);
    BOOL CreateRectRgnIndirect(const RECT* rect);
    BOOL CreateEllipticRgn(int left, int top, int right, int bottom);
    BOOL CreateEllipticRgnIndirect(const RECT* rect);
    void SetRectRgn(int left, int top, int right, int bottom);
    void SetRectRgn(const RECT* rect);
    // This region := a op b (RGN_COPY: a). Returns the kind of the result
    // (NULLREGION, SIMPLEREGION, COMPLEXREGION) or RGN_ERROR.
    int CombineRgn(const CRgn* a, const CRgn* b, int mode);
    int CopyRgn(const CRgn* source) { return CombineRgn(source, nullptr, RGN_COPY); }
    BOOL EqualRgn(const CRgn* other) const;
    int OffsetRgn(int dx, int dy);
    int OffsetRgn(POINT p) { return OffsetRgn(p.x, p.y); }
    int GetRgnBox(LPRECT rect) const;
    BOOL PtInRegion(int x, int y) const;
    BOOL PtInRegion(POINT p) const { return PtInRegion(p.x, p.y); }
    BOOL RectInRegion(const RECT* rect) const;
    operator HRGN() const { return static_cast<HRGN>(m_hObject); }
    static CRgn* FromHandle(HRGN rgn);
};

// ---- CImageList -----------------------------------------------------------------------

// A row of same-sized images, drawn by index. A masked list makes the pixels
// of the mask colour (or the white pixels of a mask bitmap) transparent.
class CImageList {
public:
    CImageList();
    ~CImageList();
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;

    HIMAGELIST m_hImageList = nullptr;
    operator HIMAGELIST() const { return m_hImageList; }
    HIMAGELIST GetSafeHandle() const { return m_hImageList; }

    // An empty list of cx by cy images; flags ILC_COLOR* | ILC_MASK. The
    // initial count and growth are accepted and ignored (the list grows as
    // needed).
    BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
    // A list of cx-wide images cut from a bitmap resource (see
    // CBitmap::LoadBitmap), the mask colour made transparent (CLR_NONE: no
    // mask).
    BOOL Create(UINT bitmapId, int cx, int grow, COLORREF mask);
    BOOL DeleteImageList();

    // Appends the images a bitmap holds (its width cut into image-wide
    // pieces; each piece is scaled to the image size when the heights
    // differ). Returns the index of the first, or -1.
    int Add(CBitmap* bitmap, CBitmap* mask);
    int Add(CBitmap* bitmap, COLORREF mask);
    int Add(HICON icon);
    BOOL Replace(int index, CBitmap* bitmap, CBitmap* mask);
    int Replace(int index, HICON icon);
    BOOL Remove(int index);   // -1 removes all
    BOOL RemoveAll() { return Remove(-1); }
    int GetImageCount() const;
    BOOL SetImageCount(UINT count);
    BOOL GetIconSize(int* cx, int* cy) const;
    COLORREF SetBkColor(COLORREF colour);
    COLORREF GetBkColor() const;
    // Draws image index at pt. ILD_SELECTED / ILD_FOCUS blend the image with
    // the highlight colour.
    BOOL Draw(CDC* dc, int index, POINT pt, UINT style);
    // An icon of one image; the caller destroys it with DestroyIcon.
    HICON ExtractIcon(int index);

    BOOL Attach(HIMAGELIST list);
    HIMAGELIST Detach();
    static CImageList* FromHandle(HIMAGELIST list);

private:
    bool m_borrowed = false;
    friend struct CImageListAccess;
};

// ---- functions -------------------------------------------------------------------------

HGDIOBJ GetStockObject(int index);
BOOL DeleteObject(HGDIOBJ object);
int GetObject(HGDIOBJ object, int count, LPVOID buffer);
DWORD GetObjectType(HGDIOBJ object);
HBRUSH CreateSolidBrush(COLORREF colour);
HPEN CreatePen(int style, int width, COLORREF colour);
HFONT CreateFontIndirect(const LOGFONT* font);
HRGN CreateRectRgn(int left, int top, int right, int bottom);

// Icons are pictures from the resource libraries with their transparency.
BOOL DestroyIcon(HICON icon);

// An icon holding a copy of one cell of an image list (its own pixels, so
// that the icon outlives changes to the list); nullptr for an index outside
// the list. The flags are accepted and ignored. The caller destroys it with
// DestroyIcon.
HICON ImageList_GetIcon(HIMAGELIST list, int index, UINT flags);

namespace vl::ui {

// An icon made of an image resource (PNG/JPEG, current library first, then
// the base library), scaled to cx by cy when they are positive; nullptr when
// there is no such image. The caller destroys it with DestroyIcon.
HICON LoadIconResource(UINT resourceId, int cx = 0, int cy = 0);
// The size LoadIconResource would give, read from the image's header alone
// (nothing decoded); 0 by 0 when the resource is missing or unreadable.
CSize IconResourceSize(UINT resourceId, int cx = 0, int cy = 0);
// An icon made of PNG/JPEG bytes; nullptr when they are not a picture.
HICON CreateIconFromImageData(const void* data, std::size_t size);
// The size of an icon's picture; (0, 0) for a dead handle.
CSize GetIconSize(HICON icon);

} // namespace vl::ui
