// Internal: what the GDI handles point to, and the state of a device
// context. Only the .cpp files of this folder include it.
#pragma once

#include "Dc.h"
#include "Gdi.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPen>
#include <QPointer>
#include <QRegion>
#include <QSize>
#include <QWidget>

#include <cstddef>
#include <memory>
#include <vector>

class QPainter;

namespace vl::ui::detail {

enum class GdiKind { Pen, Brush, Font, Bitmap, Region, Icon };

struct GdiObject {
    explicit GdiObject(GdiKind k) : kind(k) {}
    virtual ~GdiObject();
    const GdiKind kind;
    bool stock = false;
    CGdiObject* owner = nullptr;                // the C++ object that deletes it
    std::unique_ptr<CGdiObject> shadow;         // FromHandle wrapper when no owner
};

struct PenObject : GdiObject {
    PenObject() : GdiObject(GdiKind::Pen) {}
    LOGPEN log{};
};

struct BrushObject : GdiObject {
    BrushObject() : GdiObject(GdiKind::Brush) {}
    LOGBRUSH log{};
    int sysColor = -1;       // >= 0: a system colour brush that follows the colour
    QImage pattern;          // BS_PATTERN
};

struct FontObject : GdiObject {
    FontObject() : GdiObject(GdiKind::Font) {}
    LOGFONT log{};
    QFont font;
    int stockIndex = -1;     // stock fonts are remade when the density changes
};

struct BitmapObject : GdiObject {
    BitmapObject() : GdiObject(GdiKind::Bitmap) {}
    // Format_RGB32 for drawn bitmaps; Format_ARGB32_Premultiplied for
    // pictures with transparency.
    QImage image;
    int bitsPerPixel = 32;
};

struct RegionObject : GdiObject {
    RegionObject() : GdiObject(GdiKind::Region) {}
    QRegion region;
};

struct IconObject : GdiObject {
    IconObject() : GdiObject(GdiKind::Icon) {}
    QImage image;   // ARGB32 premultiplied
};

// Handle <-> object. Lookup answers nullptr for a dead or foreign handle.
HGDIOBJ Register(std::shared_ptr<GdiObject> object);
std::shared_ptr<GdiObject> Lookup(const void* handle);
template <class T>
std::shared_ptr<T> LookupAs(const void* handle, GdiKind kind)
{
    auto o = Lookup(handle);
    if (!o || o->kind != kind)
        return nullptr;
    return std::static_pointer_cast<T>(o);
}
void Unregister(const void* handle);

std::shared_ptr<GdiObject> StockObject(int index);
std::shared_ptr<BrushObject> SysColorBrushObject(int index);
// The 1x1 bitmap a new memory context starts with.
std::shared_ptr<BitmapObject> DefaultBitmap();

QColor ToQColor(COLORREF c);
COLORREF ToColorRef(QRgb c);
QFont MakeQFont(const LOGFONT& log);
QPen MakeQPen(const PenObject& pen);
QBrush MakeQBrush(const BrushObject& brush);
// Colour of a brush object (solid, hatched, system colour); fallback when
// the brush has no single colour.
COLORREF BrushColour(const BrushObject& brush, COLORREF fallback);

// Remakes the stock fonts after a change of logical density.
void RefreshStockFonts();

// Makes Qt's application object when there is none yet (fonts cannot be
// measured without it).
void EnsureGuiApplication();

// ---- device contexts -------------------------------------------------------------

struct DcAttrs {
    std::shared_ptr<PenObject> pen;
    std::shared_ptr<BrushObject> brush;
    std::shared_ptr<FontObject> font;
    std::shared_ptr<BitmapObject> bitmap;
    COLORREF textColour = RGB(0, 0, 0);
    COLORREF bkColour = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    UINT textAlign = TA_LEFT | TA_TOP | TA_NOUPDATECP;
    int polyFillMode = ALTERNATE;
    int stretchMode = BLACKONWHITE;
    int mapMode = MM_TEXT;
    QPoint viewportOrg;
    QPoint windowOrg;
    QPoint position;            // current position (logical)
    bool hasClip = false;
    QRegion clip;               // device coordinates
};

struct DcImpl {
    enum class Kind {
        Memory,     // draws into the selected bitmap
        Painter,    // draws through a painter (a paint event)
        Deferred,   // a window outside its paint: shown over its next paint
        Info,       // no window: measuring; drawing goes to a scratch image
    };
    Kind kind = Kind::Memory;
    CDC* owner = nullptr;                   // the object that made it and deletes it
    CDC* attached = nullptr;                // an object that attached the handle for a while
    std::unique_ptr<CDC> shadow;            // FromHandle wrapper when there is neither
    bool ownedByHandle = false;             // made by ::CreateCompatibleDC

    QPainter* painter = nullptr;            // Kind::Painter
    QPointer<QWidget> widget;               // Painter (optional) / Deferred
    QRect bounds;                           // the drawable area (device coordinates)
    QImage image;                           // Deferred / Info: drawn here
    bool drew = false;                      // something was drawn into `image`
    bool flushScheduled = false;            // Deferred: handing `image` over is queued
    bool windowDc = false;                  // Painter made for a window's paint scope

    DcAttrs a;
    std::vector<DcAttrs> saved;

    // Logical -> device offset (viewport origin minus window origin).
    QPoint Offset() const { return a.viewportOrg - a.windowOrg; }
};

DcImpl* DcOf(HDC dc);

// Draws a picture with its transparency into dst (logical coordinates of
// the context), scaled smoothly when the sizes differ.
void DrawImage(CDC* dc, const QImage& image, const QRect& dst);

// The format of an encoded picture read from its first bytes ("png", "bmp",
// "jpeg", "gif"; null for any other). Handing it to the decoder spares Qt
// from loading every image-format plugin to ask each whether it knows the
// bytes, which at start-up costs more than the pictures themselves.
const char* PictureFormat(const void* data, std::size_t size);
// Decodes an encoded picture (false when it is not one).
bool DecodeBytes(QImage& image, const void* data, std::size_t size);
// Decodes a PNG picture with libpng into the image Qt's PNG reader would
// make of it; false for bytes it leaves to Qt (damaged, 16-bit, too large).
bool DecodePng(QImage& image, const void* data, std::size_t size);
// 32-bit pixels 0xAARRGGBB (rows stride bytes apart; alpha ignored) as JPEG
// bytes at the quality (0 to 100), as Qt's writer makes them of a picture of
// that density; empty when they cannot be encoded.
std::string EncodeJpegPixels(const std::uint32_t* pixels, int width, int height, std::ptrdiff_t stride, int quality,
                             int dotsPerMeterX, int dotsPerMeterY);
// The picture's size read from its header alone (invalid when unknown).
QSize PictureSize(const void* data, std::size_t size);

} // namespace vl::ui::detail
