// Device contexts over QPainter.
//
// Shapes and text are drawn with a QPainter set up from the context's state
// for each call: the painter of the paint event for paint contexts, a painter
// on the selected bitmap for memory contexts. Raster operations (BitBlt,
// PatBlt), SetPixel and GetPixel work on the pixels themselves: the bitmap,
// or the window's backing image when the paint event draws into one (Qt's
// raster engine, which offscreen and X11 use).

#include "Dc.h"

#include "SysMetrics.h"
#include "TextCutLog.h"
#include "Wnd.h"
#include "detail/GdiImpl.h"
#include "detail/PaintBridge.h"
#include "detail/QtBridge.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <mutex>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using namespace vl::ui::detail;

// The access the context code needs to CDC's private members.
struct CDCAccess {
    // Makes dc a second view of a context that something else owns. The borrowed mark is what
    // keeps ~CDC from calling DeleteDC, so a shadow wrapper can go away without ending the context
    // it names.
    static void SetBorrowed(CDC& dc, HDC h)
    {
        dc.m_hDC = h;
        dc.m_hAttribDC = h;
        dc.m_borrowed = true;
    }
    // Takes over a new context: dc becomes its owner and ends it when dc is destroyed or reused.
    static void Adopt(CDC& dc, DcImpl* impl);
};

namespace vl::ui::detail {

namespace {

// Guards the set of live contexts, not the fields inside a context. A local static is built on
// first use, so a context made while other statics are still being set up finds it ready.
std::mutex& DcMutex()
{
    static std::mutex m;
    return m;
}

// The addresses of the contexts that exist now. An HDC is such an address in disguise, and
// membership here is what makes it a valid handle.
std::unordered_set<const void*>& LiveDcs()
{
    static std::unordered_set<const void*> s;
    return s;
}

} // namespace

// Turns a handle into its context, or nullptr when the handle is null or not in the live set. The
// address is only compared, not read, so a handle whose context has been deleted can be passed in.
DcImpl* DcOf(HDC dc)
{
    if (!dc)
        return nullptr;
    std::lock_guard lock(DcMutex());
    return LiveDcs().count(dc) ? reinterpret_cast<DcImpl*>(dc) : nullptr;
}

} // namespace vl::ui::detail

namespace {

// ---- helpers --------------------------------------------------------------------------

QRect NormalRect(int left, int top, int right, int bottom)
{
    // Accepts corners in either order and treats right and bottom as exclusive. Example: (10, 5,
    // 4, 9) becomes left 4, top 5, width 6, height 4.
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    return QRect(left, top, right - left, bottom - top);
}

// Keeps the Windows meaning of a RECT, whose right and bottom lie one past the last pixel, by
// passing on a width and a height.
QRect ToQRect(const RECT& r) { return NormalRect(r.left, r.top, r.right, r.bottom); }

// The way back from ToQRect. An empty rectangle becomes all zeros, so its position is lost.
RECT ToRECT(const QRect& r)
{
    if (r.isEmpty())
        return RECT{};
    // QRect::right() is left + width - 1, so the exclusive edge is worked out from the width
    // instead.
    return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// The handle of a GDI object is its address; a null pointer gives a null handle. The handle itself
// does not keep the object alive.
HGDIOBJ HandleOfObject(const std::shared_ptr<GdiObject>& o) { return reinterpret_cast<HGDIOBJ>(o.get()); }

// The cast is unchecked: index must name a stock object that really is of type T.
template <class T>
std::shared_ptr<T> StockAs(int index)
{
    return std::static_pointer_cast<T>(StockObject(index));
}

// Gives a new context its starting objects. Only a memory context gets a bitmap, so a.bitmap is
// null for the other kinds and code that reads it has to allow for that.
void InitDefaults(DcImpl& dc)
{
    dc.a.pen = StockAs<PenObject>(BLACK_PEN);
    dc.a.brush = StockAs<BrushObject>(WHITE_BRUSH);
    dc.a.font = StockAs<FontObject>(SYSTEM_FONT);
    if (dc.kind == DcImpl::Kind::Memory)
        dc.a.bitmap = DefaultBitmap();
}

// Creates a context of the given kind and registers it. The result belongs to the caller, which
// passes it to CDCAccess::Adopt.
DcImpl* NewDc(DcImpl::Kind kind)
{
    auto* dc = new DcImpl;
    dc->kind = kind;
    InitDefaults(*dc);
    // Registered last, once the defaults are in place, so a lookup cannot return a half-built
    // context.
    std::lock_guard lock(DcMutex());
    LiveDcs().insert(dc);
    return dc;
}

// Ends a context. The handle leaves the live set first, so from then on DcOf refuses it.
void DestroyDc(DcImpl* dc)
{
    {
        std::lock_guard lock(DcMutex());
        LiveDcs().erase(dc);
    }
    // Runs after the lock is released: the members are destroyed here, the shadow CDC among them,
    // and a destructor that looked up a handle would otherwise wait on a mutex its own thread
    // holds.
    delete dc;
}

QFont CurrentFont(const DcImpl& dc)
{
    // Qt fonts need the application object, and text may be measured before any window exists, so
    // it is ensured here for drawing and measuring alike.
    EnsureGuiApplication();
    if (dc.a.font)
        return dc.a.font->font;
    return StockAs<FontObject>(SYSTEM_FONT)->font;
}

// The area that can be drawn on, in device coordinates.
QRect DeviceBounds(const DcImpl& dc)
{
    // A memory context is as large as the bitmap selected into it, so its bounds change with
    // SelectObject. The other kinds carry bounds set when they were made.
    switch (dc.kind) {
    case DcImpl::Kind::Memory:
        return dc.a.bitmap ? dc.a.bitmap->image.rect() : QRect();
    case DcImpl::Kind::Painter:
    case DcImpl::Kind::Deferred:
    case DcImpl::Kind::Info: return dc.bounds;
    }
    return QRect();
}

// The part of the bounds that is left after the context's own clip. Both are in device
// coordinates; hasClip false means unclipped, which is different from an empty clip that lets
// nothing through.
QRegion EffectiveClip(const DcImpl& dc)
{
    QRegion r(DeviceBounds(dc));
    if (dc.a.hasClip)
        r &= dc.a.clip;
    return r;
}

// The answer the clipping calls return: empty, one rectangle, or several.
int RegionKind(const QRegion& r)
{
    if (r.isEmpty())
        return NULLREGION;
    return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Declared ahead because TargetImage needs it; the body stands with the window contexts further
// down.
void ScheduleFlush(DcImpl& dc);

// A window context made during a paint outlives it (kept from GetDC): it
// goes on as a context outside painting.
void Revalidate(DcImpl& dc)
{
    // Only contexts from NewWindowDc made inside a paint event carry windowDc. Those from
    // MakePaintDC do not and keep the painter they were given.
    if (dc.kind != DcImpl::Kind::Painter || !dc.windowDc)
        return;
    // Still the same paint event on the same widget: the painter may be used.
    if (dc.widget && ActivePainter(dc.widget) == dc.painter)
        return;
    // From here on drawing collects in dc.image and is handed to the next paint. The painter
    // pointer is dropped because it may point to a painter that is gone, and the bounds grow from
    // a possible update area to the whole client area.
    dc.kind = DcImpl::Kind::Deferred;
    dc.painter = nullptr;
    dc.bounds = dc.widget ? dc.widget->rect() : QRect();
}

// The image that non-painter contexts draw into (created on first use).
QImage* TargetImage(DcImpl& dc)
{
    // Returns null for painter contexts and for a memory context without a bitmap; callers test
    // for it. The image stays the property of the context or its bitmap.
    switch (dc.kind) {
    case DcImpl::Kind::Memory: return dc.a.bitmap ? &dc.a.bitmap->image : nullptr;
    case DcImpl::Kind::Painter: return nullptr;
    case DcImpl::Kind::Deferred:
    case DcImpl::Kind::Info:
        if (dc.image.isNull()) {
            // An Info context may have empty bounds; one pixel keeps the image valid so that
            // drawing calls still have something to work on.
            const QRect b = dc.bounds.isEmpty() ? QRect(0, 0, 1, 1) : dc.bounds;
            dc.image = QImage(b.size(), QImage::Format_ARGB32_Premultiplied);
            // Starts transparent so that, when the layer is laid over the widget later, only the
            // pixels really drawn cover what is there.
            dc.image.fill(Qt::transparent);
        }
        // Set on every request for the image, before anything is drawn. FlushDeferred relies on it
        // to tell whether there is a layer to hand over.
        dc.drew = true;
        if (dc.kind == DcImpl::Kind::Deferred)
            ScheduleFlush(dc);
        return &dc.image;
    }
    return nullptr;
}

// Pixels of a context: where device point (0, 0) lies in the image, and the
// part of the image this context may write.
struct Surface {
    // Borrowed from the image, not owned: valid only while that image keeps its pixel buffer, so a
    // Surface is fetched anew for each operation.
    uchar* bits = nullptr;
    qsizetype bytesPerLine = 0;
    QSize size;
    // Tells readers whether colour channels must be divided by alpha before they are combined.
    bool premultiplied = false;
    bool opaque = false;   // Format_RGB32: the alpha byte means nothing
    // Added to a device point to get an image pixel.
    QPoint origin;
    // In image pixels, unlike the context's clip, which is in device coordinates.
    QRegion writable;

    // The first pixel of row y. There is no range check, so y must be within 0 to size.height() -
    // 1; callers cut their rectangles to the surface first.
    QRgb* Row(int y) const { return reinterpret_cast<QRgb*>(bits + y * bytesPerLine); }
};

// The formats whose pixels can be read and written as one QRgb each.
bool Is32Bit(QImage::Format f)
{
    return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 || f == QImage::Format_ARGB32_Premultiplied;
}

// Finds the pixels behind a context. True means s is filled in and can be written directly; false
// means the caller has to go through a QPainter or give up.
bool SurfaceOf(DcImpl& dc, Surface& s)
{
    // Must come first: it may turn a painter context whose paint event is over into a deferred
    // one, and that decides which branch applies.
    Revalidate(dc);
    if (dc.kind == DcImpl::Kind::Painter) {
        QPainter* p = dc.painter;
        QPaintEngine* e = p ? p->paintEngine() : nullptr;
        // Direct access works only when Qt's raster engine is painting into a QImage; another
        // engine has no pixels to offer here.
        if (!e || e->type() != QPaintEngine::Raster || !e->paintDevice() ||
            e->paintDevice()->devType() != QInternal::Image)
            return false;
        const QTransform t = p->deviceTransform();
        if (t.type() > QTransform::TxTranslate)
            return false;   // a scaled (high-density) backing image: no direct pixels
        // The backing image belongs to the window system; it is written in
        // place (never detached) so the painter keeps drawing into the same
        // pixels.
        auto* image = static_cast<const QImage*>(static_cast<const QPaintDevice*>(e->paintDevice()));
        if (!Is32Bit(image->format()))
            return false;
        s.bits = const_cast<uchar*>(image->constBits());
        s.bytesPerLine = image->bytesPerLine();
        s.size = image->size();
        s.premultiplied = image->format() == QImage::Format_ARGB32_Premultiplied;
        s.opaque = image->format() == QImage::Format_RGB32;
        // Widget coordinates are shifted inside the backing image. With a translation of (30, 50),
        // device point (2, 3) is image pixel (32, 53).
        s.origin = QPoint(qRound(t.dx()), qRound(t.dy()));
        // The system clip limits painting to this widget's part of the shared image; an empty one
        // is read as no limit. Without these steps a raster operation could write over
        // neighbouring widgets.
        QRegion w = e->systemClip().isEmpty() ? QRegion(image->rect()) : e->systemClip();
        // The painter's own clip is in its logical coordinates, so the device transform is applied
        // before it is combined.
        if (p->hasClipping())
            w &= t.map(p->clipRegion());
        w &= QRegion(DeviceBounds(dc).translated(s.origin));
        s.writable = w;
        return true;
    }
    QImage* image = TargetImage(dc);
    if (!image || image->isNull())
        return false;
    // Converts the stored image itself, not a copy, so a bitmap of another depth changes its
    // format the first time its pixels are needed and stays that way.
    if (!Is32Bit(image->format()))
        *image = image->convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Taken after the conversion, because that replaces the buffer. bits() also detaches an image
    // shared with other copies, so writing does not show in them.
    s.bits = image->bits();
    s.bytesPerLine = image->bytesPerLine();
    s.size = image->size();
    s.premultiplied = image->format() == QImage::Format_ARGB32_Premultiplied;
    s.opaque = image->format() == QImage::Format_RGB32;
    // The image begins at the top left of the bounds: with bounds starting at (10, 20), device
    // point (10, 20) is pixel (0, 0). PainterOp makes the same shift with translate, and the two
    // must agree.
    s.origin = -DeviceBounds(dc).topLeft();
    s.writable = QRegion(image->rect());
    return true;
}

// Fills count pixels with one colour, four to a store where the processor
// has SSE2: the compiler leaves a plain loop (std::fill_n's) one pixel to a
// store, and a vertical gradient is rows of one colour each, the width of
// the screen.
void FillPixels(QRgb* row, int count, QRgb colour)
{
    // Carries over from the wide loop to the tail loop. With count 21 the first writes 16 pixels
    // and the second the last 5; without SSE2 the tail loop writes them all.
    int i = 0;
#if defined(__SSE2__)
    const __m128i four = _mm_set1_epi32(static_cast<int>(colour));
    for (; i + 8 <= count; i += 8) {
        // Unaligned stores, since a row starts at whatever pixel the clip band begins with.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), four);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i + 4), four);
    }
#endif
    for (; i < count; ++i)
        row[i] = colour;
}

// The region of the surface a raster operation may write: the surface's own
// limits, the context's clip, and the target rectangle (all image pixels).
QRegion WritableClip(const DcImpl& dc, const Surface& s, const QRect& deviceRect)
{
    // The result is in image pixels. deviceRect and the context's clip arrive in device
    // coordinates and are shifted by origin before they meet s.writable.
    QRegion r = s.writable & QRegion(deviceRect.translated(s.origin));
    if (dc.a.hasClip)
        r &= dc.a.clip.translated(s.origin);
    return r;
}

// Ternary raster operation on 24-bit colours: bit (P<<2 | S<<1 | D) of the
// code gives each result bit.
inline quint32 Ternary(quint32 code, quint32 p, quint32 s, quint32 d)
{
    // Shortcuts for the common codes; the loop below gives the same result for them. The inverting
    // cases also set the top eight bits, so callers mask the result with 0xFFFFFF.
    switch (code) {
    case 0x00: return 0;
    case 0xFF: return 0xFFFFFF;
    case 0xCC: return s;
    case 0x88: return s & d;
    case 0xEE: return s | d;
    case 0x66: return s ^ d;
    case 0x33: return ~s;
    case 0x55: return ~d;
    case 0xF0: return p;
    case 0x5A: return p ^ d;
    default: break;
    }
    quint32 r = 0;
    // Each set bit of the code adds one combination of P, S and D. Code 0xB8 has bits 3, 4, 5 and
    // 7 set: the result is D where S is 1 and P where S is 0.
    for (quint32 i = 0; i < 8; ++i) {
        if ((code >> i) & 1u)
            r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    }
    return r;
}

// True when the result changes with the source bit, found by comparing the code's entries for S =
// 1 with those for S = 0. 0xCC gives 0x33 against 0x00, so it reads the source; 0xF0 gives 0x30
// against 0x30, so it does not.
bool RopUsesSource(DWORD rop)
{
    const quint32 code = (rop >> 16) & 0xFF;
    return ((code >> 2) & 0x33) != (code & 0x33);
}

// The same test for the pattern, whose entries are the upper four bits against the lower four.
// 0xF0 compares 15 with 0 and uses it; 0x55 compares 5 with 5 and does not.
bool RopUsesPattern(DWORD rop)
{
    const quint32 code = (rop >> 16) & 0xFF;
    return ((code >> 4) & 0x0F) != (code & 0x0F);
}

// Applies the raster operation over deviceRect. src (premultiplied, the size
// of deviceRect) may be null when the operation does not read it.
// Transparent source pixels leave the destination as it was.
void BlitRop(Surface& s, const QRect& imageRect, const QImage* src, DWORD rop, const QRegion& clip,
             quint32 pattern)
{
    // The operation code is the third byte of the rop value. imageRect says where the top left
    // pixel of src lies in the surface, and pattern is a plain 24-bit colour.
    const quint32 code = (rop >> 16) & 0xFF;
    // The operations that do not read the destination give the same value
    // for every pixel (fills) or the source pixel itself where it is opaque
    // (copies): those rows are written directly. Everything else, and a
    // copy's partly transparent pixels, take the general path below.
    const bool fill = !src && (code == 0xF0 || code == 0x00 || code == 0xFF);
    // Source and destination may be passed as 0, because the three fill codes depend on neither.
    const quint32 fillValue = 0xFF000000u | (Ternary(code, pattern, 0, 0) & 0xFFFFFF);
    const bool copy = src && code == 0xCC;
    // The rectangles of a region do not overlap, so each pixel is handled once. An inverting
    // operation depends on that: a second pass would undo the first.
    for (const QRect& band : clip) {
        // The last cut to the surface size is what keeps Row() and the pixel index in range.
        const QRect r = band & imageRect & QRect(QPoint(0, 0), s.size);
        for (int y = r.top(); y <= r.bottom(); ++y) {
            QRgb* row = s.Row(y);
            // Shifted back by imageRect.left() so that the same x indexes both the source row and
            // the destination row.
            const QRgb* srow =
                src ? reinterpret_cast<const QRgb*>(src->constScanLine(y - imageRect.top())) - imageRect.left()
                    : nullptr;
            if (fill) {
                std::fill(row + r.left(), row + r.right() + 1, fillValue);
                continue;
            }
            for (int x = r.left(); x <= r.right(); ++x) {
                if (copy) {
                    const QRgb sp = srow[x];
                    // An opaque source pixel is the same in premultiplied and plain form and can
                    // be stored as it is; a partly transparent one falls through to the blending
                    // below.
                    const quint32 a = sp >> 24;
                    if (a == 255) {
                        row[x] = sp;
                        continue;
                    }
                    if (a == 0)
                        continue;
                }
                // The destination is brought to plain colour with a usable alpha byte before the
                // bitwise operation, which would give wrong colours on premultiplied channels.
                QRgb d = row[x];
                if (s.opaque)
                    d |= 0xFF000000u;
                else if (s.premultiplied)
                    d = qUnpremultiply(d);
                quint32 sv = 0;
                // Stays 255 when there is no source, so pattern and destination operations are not
                // blended.
                int alpha = 255;
                if (srow) {
                    const QRgb sp = srow[x];
                    alpha = qAlpha(sp);
                    if (alpha == 0)
                        continue;
                    // The source image is premultiplied, so partly transparent pixels get their
                    // plain colour back before the operation.
                    sv = (alpha == 255 ? sp : qUnpremultiply(sp)) & 0xFFFFFF;
                }
                quint32 out = Ternary(code, pattern, sv, d & 0xFFFFFF) & 0xFFFFFF;
                // The operation is applied first, then its result is mixed with the old pixel by
                // the source alpha; 127 is added for rounding. Result 200 over 100 at alpha 128:
                // (25600 + 12700 + 127) / 255 = 150.
                if (alpha < 255) {
                    const int ia = 255 - alpha;
                    const int rr = (qRed(out) * alpha + qRed(d) * ia + 127) / 255;
                    const int gg = (qGreen(out) * alpha + qGreen(d) * ia + 127) / 255;
                    const int bb = (qBlue(out) * alpha + qBlue(d) * ia + 127) / 255;
                    out = static_cast<quint32>(qRgb(rr, gg, bb)) & 0xFFFFFF;
                }
                // Whatever is written becomes opaque, which is also why the value fits
                // premultiplied and plain formats alike.
                row[x] = 0xFF000000u | out;
            }
        }
    }
}

// A copy of an area of a context (logical coordinates), premultiplied;
// pixels outside what the context has are transparent.
QImage ReadArea(DcImpl& dc, const QRect& logical)
{
    // A null result means an empty area or no reachable pixels; callers take it as failure. The
    // result is a separate image, so the context may be drawn on afterwards without changing it.
    Surface s;
    if (logical.isEmpty() || !SurfaceOf(dc, s))
        return QImage();
    QImage out(logical.size(), QImage::Format_ARGB32_Premultiplied);
    // From logical to device by Offset(), from device to image pixel by the origin.
    const QRect imageRect = logical.translated(dc.Offset() + s.origin);
    const QRect inside = imageRect & QRect(QPoint(0, 0), s.size);
    // A new QImage holds undefined pixels. Clearing is needed only when the loop below will not
    // cover all of it.
    if (inside != imageRect)
        out.fill(Qt::transparent);
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const QRgb* row = s.Row(y) + inside.left();
        // Keeps the picture in place when the area starts outside. If it begins 3 pixels left of
        // the surface, the first pixel read lands at column 3 of the copy.
        auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y - imageRect.top())) + (inside.left() - imageRect.left());
        const int n = inside.width();
        if (s.opaque) {
            // The alpha byte of this format has no meaning, so it is set; otherwise the copy could
            // look transparent.
            for (int i = 0; i < n; ++i)
                dst[i] = row[i] | 0xFF000000u;
        } else if (s.premultiplied) {
            std::copy(row, row + n, dst);
        } else {
            for (int i = 0; i < n; ++i)
                dst[i] = qPremultiply(row[i]);
        }
    }
    return out;
}

// Maps the mix mode to a composition mode. R2_COPYPEN takes the default; R2_BLACK and R2_WHITE do
// too, because PainterOp recolours pen and brush for them.
QPainter::CompositionMode Rop2Mode(int rop2)
{
    switch (rop2) {
    case R2_NOTMERGEPEN: return QPainter::RasterOp_NotSourceAndNotDestination;
    case R2_MASKNOTPEN: return QPainter::RasterOp_NotSourceAndDestination;
    case R2_NOTCOPYPEN: return QPainter::RasterOp_NotSource;
    case R2_MASKPENNOT: return QPainter::RasterOp_SourceAndNotDestination;
    case R2_NOT: return QPainter::RasterOp_NotDestination;
    case R2_XORPEN: return QPainter::RasterOp_SourceXorDestination;
    case R2_NOTMASKPEN: return QPainter::RasterOp_NotSourceOrNotDestination;
    case R2_MASKPEN: return QPainter::RasterOp_SourceAndDestination;
    case R2_NOTXORPEN: return QPainter::RasterOp_NotSourceXorDestination;
    case R2_MERGENOTPEN: return QPainter::RasterOp_NotSourceOrDestination;
    case R2_MERGEPENNOT: return QPainter::RasterOp_SourceOrNotDestination;
    case R2_MERGEPEN: return QPainter::RasterOp_SourceOrDestination;
    default: return QPainter::CompositionMode_SourceOver;
    }
}

// A painter set up from the context for one drawing call.
class PainterOp {
public:
    // Fill leaves pen and brush to the caller and ignores the mix mode; Shape takes the selected
    // pen, brush and mix mode; Text takes the font and text colour.
    enum Use { Fill, Shape, Text };

    // Leaves p_ null when there is nothing to draw or nothing to draw on, so each user tests the
    // object before using it. For an image context it opens a painter of its own, and as an image
    // takes only one active painter, two such objects must not overlap on one context.
    PainterOp(DcImpl& dc, Use use) : dc_(dc)
    {
        // The mode that changes nothing: no painter is set up, so the caller draws nothing.
        if (use == Shape && dc.a.rop2 == R2_NOP)
            return;
        Revalidate(dc);
        if (dc.kind == DcImpl::Kind::Painter) {
            // A painter that has already ended cannot be drawn with.
            if (!dc.painter || !dc.painter->isActive())
                return;
            p_ = dc.painter;
            // The painter belongs to the paint event and is shared with other code, so everything
            // set below is undone in the destructor.
            p_->save();
            restore_ = true;
        } else {
            QImage* image = TargetImage(dc);
            if (!image || image->isNull())
                return;
            own_.emplace(image);
            p_ = &*own_;
            // Puts the top left of the bounds at pixel (0, 0), the same shift SurfaceOf stores as
            // origin.
            p_->translate(-DeviceBounds(dc).topLeft());
        }
        // Set before the Offset() translation because the clip is in device coordinates. An
        // existing clip is narrowed, not replaced, or drawing could leave the area the paint event
        // allows.
        if (dc.a.hasClip)
            p_->setClipRegion(dc.a.clip, p_->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
        // From here on the painter takes logical coordinates.
        p_->translate(dc.Offset());
        p_->setRenderHint(QPainter::Antialiasing, false);
        p_->setRenderHint(QPainter::TextAntialiasing, true);
        p_->setRenderHint(QPainter::SmoothPixmapTransform, false);
        p_->setBackground(ToQColor(dc.a.bkColour));
        // Text keeps a transparent mode even under OPAQUE, since the text routines fill the
        // background box themselves.
        p_->setBackgroundMode(dc.a.bkMode == OPAQUE && use != Text ? Qt::OpaqueMode : Qt::TransparentMode);
        // The painter may arrive with another mode or opacity from the code that owns it, so both
        // are set to known values.
        p_->setCompositionMode(QPainter::CompositionMode_SourceOver);
        p_->setOpacity(1.0);
        if (use == Shape) {
            QPen pen = dc.a.pen ? MakeQPen(*dc.a.pen) : QPen(Qt::black);
            QBrush brush = dc.a.brush ? MakeQBrush(*dc.a.brush) : QBrush(Qt::NoBrush);
            // These two modes ignore the pen and brush colours, so the colours are replaced. A
            // null pen or brush stays null, and a patterned brush becomes solid.
            if (dc.a.rop2 == R2_BLACK || dc.a.rop2 == R2_WHITE) {
                const QColor c = dc.a.rop2 == R2_BLACK ? Qt::black : Qt::white;
                if (pen.style() != Qt::NoPen)
                    pen.setColor(c);
                if (brush.style() != Qt::NoBrush)
                    brush = QBrush(c);
            }
            p_->setPen(pen);
            p_->setBrush(brush);
            p_->setCompositionMode(Rop2Mode(dc.a.rop2));
        } else if (use == Text) {
            // Text ignores the selected pen and brush and the mix mode.
            p_->setFont(CurrentFont(dc));
            p_->setPen(ToQColor(dc.a.textColour));
            p_->setBrush(Qt::NoBrush);
        }
    }
    // Gives the shared painter its state back. A painter in own_ ends with the object, which
    // finishes the drawing on the image.
    ~PainterOp()
    {
        if (restore_)
            p_->restore();
    }
    PainterOp(const PainterOp&) = delete;
    PainterOp& operator=(const PainterOp&) = delete;

    // Must be tested before -> or *, which use the pointer unchecked.
    explicit operator bool() const { return p_ != nullptr; }
    QPainter* operator->() const { return p_; }
    QPainter& operator*() const { return *p_; }

    // Clips further drawing to a logical rectangle.
    void ClipTo(const QRect& logical)
    {
        p_->setClipRect(logical, p_->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    }

private:
    DcImpl& dc_;
    QPainter* p_ = nullptr;
    // Filled only for contexts that draw into an image; p_ then points into it.
    std::optional<QPainter> own_;
    bool restore_ = false;
};

QPolygon ToPolygon(const POINT* points, int count)
{
    // The points stay in logical coordinates; the painter's translation moves them.
    QPolygon poly;
    poly.reserve(count);
    for (int i = 0; i < count; ++i)
        poly << QPoint(points[i].x, points[i].y);
    return poly;
}

QString ToQString(LPCTSTR text, int count)
{
    // Null text gives an empty string whatever the count. A negative count means the text ends at
    // its zero character.
    if (!text)
        return QString();
    if (count < 0)
        count = static_cast<int>(std::wcslen(text));
    return QString::fromWCharArray(text, count);
}

// Rectangle-like shapes leave out the right and bottom edges: the outline of
// a 1-pixel pen runs over the pixels left..right-1; with no pen the filled
// area is one pixel smaller still, as on the device.
QRect ShapeRect(const DcImpl& dc, int left, int top, int right, int bottom)
{
    QRect r = NormalRect(left, top, right, bottom);
    // drawRect with a 1-pixel pen covers one pixel more than the width it is given. Rectangle
    // 0..10 becomes width 9, and the outline runs over pixels 0 to 9.
    r.setWidth(std::max(0, r.width() - 1));
    r.setHeight(std::max(0, r.height() - 1));
    if (dc.a.pen && (dc.a.pen->log.lopnStyle & PS_STYLE_MASK) == PS_INSIDEFRAME) {
        // An inside-frame pen is centred on the outline, so the outline moves in by half the pen:
        // width 5 moves each side in by 2, width 1 by 0.
        const int inset = std::max<LONG>(1, dc.a.pen->log.lopnWidth.x) / 2;
        r.adjust(inset, inset, -inset, -inset);
    }
    return r;
}

// Curves run through pixel centres so that they reach the same edge pixels
// as a rectangle of the same bounds.
QRectF CurveRect(const QRect& r) { return QRectF(r).translated(0.5, 0.5); }

// False for the null pen too. The line calls use it to report success without drawing.
bool HasPen(const DcImpl& dc) { return dc.a.pen && (dc.a.pen->log.lopnStyle & PS_STYLE_MASK) != PS_NULL; }

// ---- text layout ---------------------------------------------------------------------

struct TextLine {
    QString text;
    // Filled in by DrawTextImpl once the text is split, and again after an ellipsis shortens it.
    int width = 0;
    int mnemonic = -1;   // index of the underlined character in text
};

int MeasureTabbed(const QFontMetrics& fm, const QString& s, int tabWidth)
{
    // Without tab stops the text is measured in one piece, any tab characters included.
    if (tabWidth <= 0 || !s.contains(QLatin1Char('\t')))
        return fm.horizontalAdvance(s);
    int x = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] != QLatin1Char('\t'))
            continue;
        x += fm.horizontalAdvance(s.mid(start, i - start));
        // Moves to the next stop strictly to the right. With stops every 40 pixels, a piece ending
        // at 25 goes to 40, and one ending exactly at 40 goes to 80.
        x = (x / tabWidth + 1) * tabWidth;
        start = i + 1;
    }
    // The piece after the last tab, empty when the text ends with one.
    return x + fm.horizontalAdvance(s.mid(start));
}

void DrawTabbed(QPainter& p, const QFontMetrics& fm, int x, int baseline, const QString& s, int tabWidth)
{
    // Steps through the text the way MeasureTabbed does. A change to one must be made in the
    // other, or alignment and underlines no longer match the drawn text.
    if (tabWidth <= 0 || !s.contains(QLatin1Char('\t'))) {
        p.drawText(QPoint(x, baseline), s);
        return;
    }
    int dx = 0;
    qsizetype start = 0;
    // Runs one step past the end so that the last piece, which no tab follows, is drawn as well.
    for (qsizetype i = 0; i <= s.size(); ++i) {
        if (i < s.size() && s[i] != QLatin1Char('\t'))
            continue;
        const QString piece = s.mid(start, i - start);
        p.drawText(QPoint(x + dx, baseline), piece);
        dx += fm.horizontalAdvance(piece);
        if (i < s.size())
            dx = (dx / tabWidth + 1) * tabWidth;
        start = i + 1;
    }
}

// Removes '&' marks: "&&" is one '&', "&x" underlines x.
QString StripPrefix(const QString& s, int* mnemonic)
{
    // The mnemonic index counts in the stripped text. "Save &As" gives "Save As" with index 5. The
    // caller's value stays untouched when there is no mark, and with several marks the last one
    // counts.
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == QLatin1Char('&')) {
            if (i + 1 < s.size() && s[i + 1] == QLatin1Char('&')) {
                out += QLatin1Char('&');
                ++i;
            } else if (i + 1 < s.size()) {
                *mnemonic = static_cast<int>(out.size());
            }
            // The '&' itself is dropped, also when it stands alone at the end of the text.
            continue;
        }
        out += s[i];
    }
    return out;
}

bool IsBreakSpace(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

// Breaks a paragraph into lines no wider than width, between words. A word
// wider than the line gets a line of its own (cut into pieces when
// breakWords).
template <class Measure>
void WrapParagraph(const QString& para, int paraStart, int width, bool breakWords, const Measure& measure,
                   int mnemonic, std::vector<TextLine>& out)
{
    // Measures words from lineStart, so the spaces between them count towards the width but those
    // after the last word do not. The loop body runs at least once, so an empty paragraph still
    // gives one empty line.
    const qsizetype n = para.size();
    qsizetype lineStart = 0;
    do {
        // keep is the end of the text that fits; next is where the following line starts, after
        // the spaces. For "one two three" with room for two words, keep is 7 and next is 8, which
        // gives "one two" and "three".
        qsizetype keep = -1;
        qsizetype next = n;
        qsizetype i = lineStart;
        while (i < n) {
            qsizetype j = i;
            while (j < n && !IsBreakSpace(para[j]))
                ++j;
            qsizetype k = j;
            while (k < n && IsBreakSpace(para[k]))
                ++k;
            const int w = measure(para.mid(lineStart, j - lineStart));
            // The word fits: remember this as the best break so far and try the next one.
            if (w <= width) {
                keep = j;
                next = k;
                i = k;
                continue;
            }
            // The second test covers leading spaces: they count as an empty word that fits, and
            // breaking there would produce an empty line before the long word.
            if (keep < 0 || keep == lineStart) {
                // Nothing fits before this word: it stands alone.
                if (breakWords && j - lineStart > 1) {
                    // Binary search for the longest piece that fits. It starts at one character,
                    // so a line takes at least that much and the loop moves on even when the width
                    // is smaller than a character.
                    qsizetype lo = lineStart + 1;
                    qsizetype hi = j;
                    while (lo < hi) {
                        const qsizetype mid = (lo + hi + 1) / 2;
                        if (measure(para.mid(lineStart, mid - lineStart)) <= width)
                            lo = mid;
                        else
                            hi = mid - 1;
                    }
                    keep = lo;
                    next = lo;
                } else {
                    // Without breakWords the word runs over the width as a whole, and the next
                    // line begins with the word after it.
                    keep = j;
                    next = k;
                }
            }
            break;
        }
        // Reached only for an empty paragraph, where the word loop did not run.
        if (keep < 0)
            keep = n;
        TextLine line;
        line.text = para.mid(lineStart, keep - lineStart);
        // mnemonic counts in the whole text, the line in this paragraph. A mark of -1 stays
        // negative and matches no line, and one on a space dropped at a break is not underlined.
        const int m = mnemonic - paraStart;
        if (m >= lineStart && m < keep)
            line.mnemonic = static_cast<int>(m - lineStart);
        out.push_back(line);
        lineStart = next;
    } while (lineStart < n);
}

// Cuts text from its end and adds dots, keeping the longest beginning that fits by binary search.
// This relies on the width growing with the length.
template <class Measure>
QString ElideEnd(const QString& s, int width, const Measure& measure)
{
    const QString dots = QStringLiteral("...");
    if (measure(s) <= width)
        return s;
    qsizetype lo = 0;
    qsizetype hi = s.size();
    while (lo < hi) {
        const qsizetype mid = (lo + hi + 1) / 2;
        if (measure(s.left(mid) + dots) <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    // lo may be 0: when even the dots are too wide they are returned alone.
    return s.left(lo) + dots;
}

// Shortens the middle of a path and keeps its last part: C:\docs\work\a.txt may become
// C:\do...\a.txt.
template <class Measure>
QString ElidePath(const QString& s, int width, const Measure& measure)
{
    const QString dots = QStringLiteral("...");
    if (measure(s) <= width)
        return s;
    const qsizetype sep = std::max(s.lastIndexOf(QLatin1Char('\\')), s.lastIndexOf(QLatin1Char('/')));
    // No separator, or only one at the very start, leaves no front part to shorten, so the text is
    // cut at its end.
    if (sep <= 0)
        return ElideEnd(s, width, measure);
    const QString tail = s.mid(sep);
    // The last part alone is too wide with its dots; cutting the end is all that is left.
    if (measure(dots + tail) > width)
        return ElideEnd(s, width, measure);
    qsizetype lo = 0;
    qsizetype hi = sep;
    while (lo < hi) {
        const qsizetype mid = (lo + hi + 1) / 2;
        if (measure(s.left(mid) + dots + tail) <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    return s.left(lo) + dots + tail;
}

// Switched by RecordCutTexts. While it is on, DrawTextImpl logs the full text of each line it
// shortens with dots.
bool g_recordCutTexts = false;

std::vector<std::wstring>& CutTextLog()
{
    static std::vector<std::wstring> cut;
    return cut;
}

// Lays the text out into lines, then measures or draws them. The steps follow one order: strip the
// prefix marks, split, measure, answer DT_CALCRECT, shorten, draw. It returns the height even when
// nothing can be drawn.
int DrawTextImpl(DcImpl& dc, QString text, RECT* rc, UINT format)
{
    if (!rc)
        return 0;
    int tabChars = 8;
    // With DT_TABSTOP bits 8 to 15 hold the tab size in characters. They are cleared afterwards
    // because the same bits otherwise mean flags such as DT_NOCLIP and DT_CALCRECT.
    if (format & DT_TABSTOP) {
        tabChars = static_cast<int>((format >> 8) & 0xFF);
        format &= ~0xFF00u;
    }
    const QFont font = CurrentFont(dc);
    const QFontMetrics fm(font);
    // 0 switches tab expansion off. Otherwise a stop is at least one pixel wide, so MeasureTabbed
    // does not divide by zero.
    const int tabWidth = (format & DT_EXPANDTABS) ? std::max(1, tabChars) * std::max(1, fm.averageCharWidth()) : 0;
    auto measure = [&](const QString& s) { return MeasureTabbed(fm, s, tabWidth); };

    int mnemonic = -1;
    // Done before splitting and measuring, so the marks take no room. The index then refers to the
    // stripped text.
    if (!(format & DT_NOPREFIX))
        text = StripPrefix(text, &mnemonic);
    // The marks are still removed from the text; only the underline is left out.
    if (format & DT_HIDEPREFIX)
        mnemonic = -1;

    const int lineHeight = fm.height() + ((format & DT_EXTERNALLEADING) ? std::max(0, fm.leading()) : 0);
    const int width = rc->right - rc->left;

    std::vector<TextLine> lines;
    // One line whatever the text holds: line breaks are removed and DT_WORDBREAK has no effect.
    if (format & DT_SINGLELINE) {
        text.remove(QLatin1Char('\r'));
        text.remove(QLatin1Char('\n'));
        lines.push_back(TextLine{text, 0, mnemonic});
    } else {
        qsizetype start = 0;
        // Splits at CR, LF or the pair CR LF. A break at the end of the text starts one more,
        // empty line, which counts in the height.
        while (true) {
            qsizetype end = start;
            while (end < text.size() && text[end] != QLatin1Char('\r') && text[end] != QLatin1Char('\n'))
                ++end;
            const QString para = text.mid(start, end - start);
            if (format & DT_WORDBREAK) {
                WrapParagraph(para, static_cast<int>(start), width, (format & DT_EDITCONTROL) != 0, measure, mnemonic,
                              lines);
            } else {
                TextLine line{para, 0, -1};
                // The mark belongs to the one paragraph that contains it, and its index is made
                // relative to that.
                if (mnemonic >= start && mnemonic < end)
                    line.mnemonic = static_cast<int>(mnemonic - start);
                lines.push_back(line);
            }
            if (end >= text.size())
                break;
            // CR LF is skipped as one break; otherwise it would leave an empty line between the
            // two.
            start = end + ((text[end] == QLatin1Char('\r') && end + 1 < text.size() &&
                            text[end + 1] == QLatin1Char('\n'))
                               ? 2
                               : 1);
        }
    }
    int maxWidth = 0;
    for (TextLine& line : lines) {
        line.width = measure(line.text);
        maxWidth = std::max(maxWidth, line.width);
    }
    const int total = static_cast<int>(lines.size()) * lineHeight;

    // Measuring only: left and top stay, right and bottom are fitted to the widest line and the
    // number of lines. It returns before the ellipsis step, so the size is that of the full text.
    if (format & DT_CALCRECT) {
        rc->right = rc->left + maxWidth;
        rc->bottom = rc->top + total;
        return total;
    }

    if (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS)) {
        for (TextLine& line : lines) {
            if (line.width <= width)
                continue;
            // Logged before the line is replaced, so the log holds the whole text.
            if (g_recordCutTexts)
                CutTextLog().push_back(line.text.toStdWString());
            line.text = (format & DT_PATH_ELLIPSIS) ? ElidePath(line.text, width, measure)
                                                     : ElideEnd(line.text, width, measure);
            line.width = measure(line.text);
            // The underlined character may have been cut away with the end of the line.
            if (line.mnemonic >= line.text.size())
                line.mnemonic = -1;
        }
    }

    int y = rc->top;
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            y = rc->top + (rc->bottom - rc->top - lineHeight) / 2;
        else if (format & DT_BOTTOM)
            y = rc->bottom - lineHeight;
    }
    // Kept for the return value, as y moves on with each line drawn.
    const int y0 = y;

    PainterOp p(dc, PainterOp::Text);
    if (p) {
        // Set up once for all lines. With DT_NOCLIP the text may run over the rectangle, still
        // within the context's clip.
        if (!(format & DT_NOCLIP))
            p.ClipTo(ToQRect(*rc));
        for (const TextLine& line : lines) {
            int x = rc->left;
            if (format & DT_CENTER)
                x = rc->left + (width - line.width) / 2;
            else if (format & DT_RIGHT)
                x = rc->right - line.width;
            // PainterOp leaves the background mode transparent for text, so the box behind each
            // line is filled here, only as wide as its text.
            if (dc.a.bkMode == OPAQUE && line.width > 0)
                p->fillRect(QRect(x, y, line.width, lineHeight), ToQColor(dc.a.bkColour));
            // DT_PREFIXONLY skips the letters and leaves just the underline below.
            if (!(format & DT_PREFIXONLY))
                DrawTabbed(*p, fm, x, y + fm.ascent(), line.text, tabWidth);
            if (line.mnemonic >= 0 && line.mnemonic < line.text.size()) {
                // Measured with the tab-aware function, so the underline also sits right in text
                // with tabs before the mark.
                const int ux = x + measure(line.text.left(line.mnemonic));
                const int uw = fm.horizontalAdvance(line.text.mid(line.mnemonic, 1));
                const int uy = y + fm.ascent() + std::max(1, fm.underlinePos());
                p->fillRect(QRect(ux, uy, std::max(1, uw), std::max(1, fm.lineWidth())), ToQColor(dc.a.textColour));
            }
            y += lineHeight;
        }
    }
    // For these alignments the result runs from the top of the rectangle to the bottom of the
    // text: 7 + 16 = 23 in the example above, not 16.
    if ((format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM)))
        return y0 + total - rc->top;
    return total;
}

} // namespace

// ---- CDC: life -----------------------------------------------------------------------

void CDCAccess::Adopt(CDC& dc, DcImpl* impl)
{
    // dc must not hold a context of its own at this point, as its handle is overwritten; callers
    // either use a new CDC or call DeleteDC first.
    dc.m_hDC = reinterpret_cast<HDC>(static_cast<void*>(impl));
    dc.m_hAttribDC = dc.m_hDC;
    dc.m_borrowed = false;
    // The link back lets CDC::FromHandle find this object from the bare handle, and DeleteDC check
    // that it may end the context.
    impl->owner = &dc;
}

CDC::CDC() = default;

CDC::~CDC()
{
    // A borrowed wrapper leaves the context alone. For the others DeleteDC decides whether the
    // context ends or is only let go.
    if (!m_borrowed)
        DeleteDC();
}

// Looked up at each call and not stored, so an object whose context has ended meanwhile gets
// nullptr and its methods fail quietly.
DcImpl* CDC::Impl() const { return DcOf(m_hDC); }

// Finds the CDC for a handle: the one attached for now, else the owner, else a shadow made on
// first need. The shadow belongs to the context, so the caller must not delete it, and it goes
// when the context does.
CDC* CDC::FromHandle(HDC dc)
{
    DcImpl* impl = DcOf(dc);
    if (!impl)
        return nullptr;
    if (impl->attached)
        return impl->attached;
    if (impl->owner)
        return impl->owner;
    if (!impl->shadow) {
        impl->shadow = std::make_unique<CDC>();
        CDCAccess::SetBorrowed(*impl->shadow, dc);
    }
    return impl->shadow.get();
}

BOOL CDC::CreateCompatibleDC(CDC*)
{
    // Whatever this object held is let go first. The argument is not used: each memory context
    // starts with the default bitmap until another is selected.
    DeleteDC();
    CDCAccess::Adopt(*this, NewDc(DcImpl::Kind::Memory));
    return TRUE;
}

BOOL CDC::DeleteDC()
{
    // Fetched before the handle is cleared, since Impl() reads m_hDC. The handle is cleared in all
    // cases, so a second call finds nothing and returns FALSE.
    DcImpl* impl = Impl();
    m_hDC = nullptr;
    m_hAttribDC = nullptr;
    if (!impl)
        return FALSE;
    if (impl->attached == this) {
        // Attached for a while (an owner-drawn item's context): the context
        // belongs to whoever made it.
        impl->attached = nullptr;
        return TRUE;
    }
    // Neither attached nor the owner, as with a shadow: the context stays alive.
    if (impl->owner != this)
        return FALSE;
    DestroyDc(impl);
    return TRUE;
}

BOOL CDC::Attach(HDC dc)
{
    // Refuses a dead handle, and refuses when this object already holds one, which would be lost.
    DcImpl* impl = DcOf(dc);
    if (!impl || m_hDC)
        return FALSE;
    m_hDC = dc;
    m_hAttribDC = dc;
    m_borrowed = false;
    // A context without an owner, as Detach leaves it, becomes this object's and ends with it. One
    // that has an owner is only attached, and FromHandle prefers this object until it lets go.
    if (!impl->owner)
        impl->owner = this;
    else
        impl->attached = this;
    return TRUE;
}

// Lets go without ending the context. If this was the owner, the context lives on without one
// until an Attach takes it over.
HDC CDC::Detach()
{
    const HDC h = m_hDC;
    if (DcImpl* impl = Impl()) {
        if (impl->attached == this)
            impl->attached = nullptr;
        else if (impl->owner == this)
            impl->owner = nullptr;
    }
    m_hDC = nullptr;
    m_hAttribDC = nullptr;
    return h;
}

// ---- CDC: objects ---------------------------------------------------------------------

CPen* CDC::SelectObject(CPen* pen)
{
    DcImpl* dc = Impl();
    // Checks that the handle really names a pen; a null or unsuitable object leaves the selection
    // as it was and returns nullptr.
    auto p = pen ? LookupAs<PenObject>(pen->m_hObject, GdiKind::Pen) : nullptr;
    if (!dc || !p)
        return nullptr;
    // The context holds a shared pointer, so a selected pen stays alive while it is in use. The
    // previous one is returned so that the caller can select it back.
    auto old = std::exchange(dc->a.pen, p);
    return CPen::FromHandle(static_cast<HPEN>(HandleOfObject(old)));
}

CBrush* CDC::SelectObject(CBrush* brush)
{
    DcImpl* dc = Impl();
    auto b = brush ? LookupAs<BrushObject>(brush->m_hObject, GdiKind::Brush) : nullptr;
    if (!dc || !b)
        return nullptr;
    auto old = std::exchange(dc->a.brush, b);
    return CBrush::FromHandle(static_cast<HBRUSH>(HandleOfObject(old)));
}

CFont* CDC::SelectObject(CFont* font)
{
    DcImpl* dc = Impl();
    auto f = font ? LookupAs<FontObject>(font->m_hObject, GdiKind::Font) : nullptr;
    if (!dc || !f)
        return nullptr;
    auto old = std::exchange(dc->a.font, f);
    return CFont::FromHandle(static_cast<HFONT>(HandleOfObject(old)));
}

CBitmap* CDC::SelectObject(CBitmap* bitmap)
{
    DcImpl* dc = Impl();
    auto b = bitmap ? LookupAs<BitmapObject>(bitmap->m_hObject, GdiKind::Bitmap) : nullptr;
    // Only memory contexts draw on a bitmap; the other kinds refuse it and keep their target.
    if (!dc || !b || dc->kind != DcImpl::Kind::Memory)
        return nullptr;
    auto old = std::exchange(dc->a.bitmap, b);
    return CBitmap::FromHandle(static_cast<HBITMAP>(HandleOfObject(old)));
}

// A region is not held like the other objects: it becomes the clip, and the answer is the kind of
// region that results.
int CDC::SelectObject(CRgn* region) { return SelectClipRgn(region); }

CGdiObject* CDC::SelectObject(CGdiObject* object)
{
    if (!object)
        return nullptr;
    return CGdiObject::FromHandle(SelectObject(object->m_hObject));
}

HGDIOBJ CDC::SelectObject(HGDIOBJ object)
{
    DcImpl* dc = Impl();
    // The registered object's own kind picks the slot, which is what makes the unchecked casts
    // below valid.
    auto o = Lookup(object);
    if (!dc || !o)
        return nullptr;
    switch (o->kind) {
    case GdiKind::Pen: return HandleOfObject(std::exchange(dc->a.pen, std::static_pointer_cast<PenObject>(o)));
    case GdiKind::Brush:
        return HandleOfObject(std::exchange(dc->a.brush, std::static_pointer_cast<BrushObject>(o)));
    case GdiKind::Font: return HandleOfObject(std::exchange(dc->a.font, std::static_pointer_cast<FontObject>(o)));
    case GdiKind::Bitmap:
        if (dc->kind != DcImpl::Kind::Memory)
            return nullptr;
        return HandleOfObject(std::exchange(dc->a.bitmap, std::static_pointer_cast<BitmapObject>(o)));
    case GdiKind::Region: {
        CRgn* rgn = CRgn::FromHandle(static_cast<HRGN>(object));
        // The odd one out: the value returned is the region kind dressed as a handle, not the
        // previous object.
        return reinterpret_cast<HGDIOBJ>(static_cast<std::intptr_t>(SelectClipRgn(rgn)));
    }
    // Icons are drawn, not selected.
    case GdiKind::Icon: break;
    }
    return nullptr;
}

CGdiObject* CDC::SelectStockObject(int index)
{
    // Returns the object that was selected before, as the other selecting calls do, not the stock
    // object.
    HGDIOBJ stock = GetStockObject(index);
    return stock ? CGdiObject::FromHandle(SelectObject(stock)) : nullptr;
}

CPen* CDC::GetCurrentPen() const
{
    DcImpl* dc = Impl();
    return dc ? CPen::FromHandle(static_cast<HPEN>(HandleOfObject(dc->a.pen))) : nullptr;
}

CBrush* CDC::GetCurrentBrush() const
{
    DcImpl* dc = Impl();
    return dc ? CBrush::FromHandle(static_cast<HBRUSH>(HandleOfObject(dc->a.brush))) : nullptr;
}

CFont* CDC::GetCurrentFont() const
{
    DcImpl* dc = Impl();
    return dc ? CFont::FromHandle(static_cast<HFONT>(HandleOfObject(dc->a.font))) : nullptr;
}

CBitmap* CDC::GetCurrentBitmap() const
{
    // Null for a context without a bitmap, which InitDefaults leaves for the kinds other than
    // memory.
    DcImpl* dc = Impl();
    return dc && dc->a.bitmap ? CBitmap::FromHandle(static_cast<HBITMAP>(HandleOfObject(dc->a.bitmap))) : nullptr;
}

// ---- CDC: attributes ---------------------------------------------------------------------

#define VL_DC_ATTR(Setter, Getter, Type, field, fail)                                                               \
    Type CDC::Setter(Type value)                                                                                 \
    {                                                                                                            \
        DcImpl* dc = Impl();                                                                                     \
        return dc ? std::exchange(dc->a.field, value) : (fail);                                                  \
    }                                                                                                            \
    Type CDC::Getter() const                                                                                     \
    {                                                                                                            \
        DcImpl* dc = Impl();                                                                                     \
        return dc ? dc->a.field : (fail);                                                                        \
    }

// Each line defines a setter that returns the previous value and its getter. Without a context
// both give the last argument. Values are stored unchecked, unlike in the setters below.
VL_DC_ATTR(SetTextColor, GetTextColor, COLORREF, textColour, CLR_INVALID)
VL_DC_ATTR(SetBkColor, GetBkColor, COLORREF, bkColour, CLR_INVALID)
VL_DC_ATTR(SetTextAlign, GetTextAlign, UINT, textAlign, 0)
VL_DC_ATTR(SetStretchBltMode, GetStretchBltMode, int, stretchMode, 0)
#undef VL_DC_ATTR

int CDC::SetBkMode(int mode)
{
    DcImpl* dc = Impl();
    // An unknown mode returns 0 and leaves the setting alone; 0 is no valid mode, so callers can
    // tell.
    if (!dc || (mode != TRANSPARENT && mode != OPAQUE))
        return 0;
    return std::exchange(dc->a.bkMode, mode);
}

int CDC::GetBkMode() const
{
    DcImpl* dc = Impl();
    return dc ? dc->a.bkMode : 0;
}

int CDC::SetROP2(int mode)
{
    DcImpl* dc = Impl();
    // Anything outside the range from R2_BLACK to R2_WHITE is refused with 0. The mode matters for
    // lines and shapes only, not for fills and text.
    if (!dc || mode < R2_BLACK || mode > R2_WHITE)
        return 0;
    return std::exchange(dc->a.rop2, mode);
}

int CDC::GetROP2() const
{
    DcImpl* dc = Impl();
    return dc ? dc->a.rop2 : 0;
}

int CDC::SetPolyFillMode(int mode)
{
    DcImpl* dc = Impl();
    if (!dc || (mode != ALTERNATE && mode != WINDING))
        return 0;
    return std::exchange(dc->a.polyFillMode, mode);
}

int CDC::GetPolyFillMode() const
{
    DcImpl* dc = Impl();
    return dc ? dc->a.polyFillMode : 0;
}

int CDC::SetMapMode(int mode)
{
    DcImpl* dc = Impl();
    // MM_TEXT is the only mode taken: one logical unit is one pixel, so going from logical to
    // device coordinates is just adding Offset().
    if (!dc || mode != MM_TEXT)
        return 0;
    return std::exchange(dc->a.mapMode, mode);
}

int CDC::GetMapMode() const
{
    DcImpl* dc = Impl();
    return dc ? dc->a.mapMode : 0;
}

CPoint CDC::SetViewportOrg(int x, int y)
{
    DcImpl* dc = Impl();
    if (!dc)
        return CPoint();
    // The whole coordinate shift of later calls changes with this. The clip does not move along,
    // as it is kept in device coordinates.
    const QPoint old = std::exchange(dc->a.viewportOrg, QPoint(x, y));
    return CPoint(old.x(), old.y());
}

CPoint CDC::GetViewportOrg() const
{
    DcImpl* dc = Impl();
    return dc ? CPoint(dc->a.viewportOrg.x(), dc->a.viewportOrg.y()) : CPoint();
}

CPoint CDC::OffsetViewportOrg(int dx, int dy)
{
    // Without a context this is (0, 0) and the set call below does nothing.
    const CPoint old = GetViewportOrg();
    SetViewportOrg(old.x + dx, old.y + dy);
    return old;
}

CPoint CDC::SetWindowOrg(int x, int y)
{
    DcImpl* dc = Impl();
    if (!dc)
        return CPoint();
    const QPoint old = std::exchange(dc->a.windowOrg, QPoint(x, y));
    return CPoint(old.x(), old.y());
}

CPoint CDC::GetWindowOrg() const
{
    DcImpl* dc = Impl();
    return dc ? CPoint(dc->a.windowOrg.x(), dc->a.windowOrg.y()) : CPoint();
}

CPoint CDC::OffsetWindowOrg(int dx, int dy)
{
    const CPoint old = GetWindowOrg();
    SetWindowOrg(old.x + dx, old.y + dy);
    return old;
}

void CDC::LPtoDP(LPPOINT points, int count) const
{
    DcImpl* dc = Impl();
    if (!dc || !points)
        return;
    // The same shift for all points; there is no scaling to apply.
    const QPoint o = dc->Offset();
    for (int i = 0; i < count; ++i) {
        points[i].x += o.x();
        points[i].y += o.y();
    }
}

void CDC::LPtoDP(LPRECT rect) const
{
    // A RECT is four consecutive LONGs, left, top, right, bottom, so it can be treated as two
    // points.
    if (rect)
        LPtoDP(reinterpret_cast<LPPOINT>(rect), 2);
}

void CDC::DPtoLP(LPPOINT points, int count) const
{
    // Undoes LPtoDP exactly, as long as the origins have not been changed in between.
    DcImpl* dc = Impl();
    if (!dc || !points)
        return;
    const QPoint o = dc->Offset();
    for (int i = 0; i < count; ++i) {
        points[i].x -= o.x();
        points[i].y -= o.y();
    }
}

void CDC::DPtoLP(LPRECT rect) const
{
    if (rect)
        DPtoLP(reinterpret_cast<LPPOINT>(rect), 2);
}

int CDC::GetDeviceCaps(int index) const
{
    // The answers describe the screen and do not depend on this context, so they are given even
    // when the object holds none.
    const int dpi = vl::ui::GetLogicalDpi();
    const CSize screen = vl::ui::GetScreenSize();
    switch (index) {
    case HORZRES: return screen.cx;
    case VERTRES: return screen.cy;
    // Millimetres from pixels with 25.4 mm to the inch, scaled by ten to stay in integers: 1920
    // pixels at 96 dpi give 1920 * 254 / 960 = 508.
    case HORZSIZE: return MulDiv(screen.cx, 254, dpi * 10);
    case VERTSIZE: return MulDiv(screen.cy, 254, dpi * 10);
    case LOGPIXELSX:
    case LOGPIXELSY: return dpi;
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case RASTERCAPS: return RC_BITBLT | RC_STRETCHBLT;
    default: return 0;
    }
}

int CDC::SaveDC()
{
    DcImpl* dc = Impl();
    if (!dc)
        return 0;
    // Copies all attributes at once: selected objects, colours, origins, clip and pen position.
    // The copy shares the objects and so keeps them alive.
    dc->saved.push_back(dc->a);
    // Levels count from 1, so 0 is free to mean failure.
    return static_cast<int>(dc->saved.size());
}

BOOL CDC::RestoreDC(int saved)
{
    DcImpl* dc = Impl();
    if (!dc)
        return FALSE;
    const int n = static_cast<int>(dc->saved.size());
    // A positive number is a level from SaveDC, a negative one counts back from the newest. With 3
    // saved, -1 gives index 2 and 1 gives index 0.
    const int index = saved < 0 ? n + saved : saved - 1;
    if (saved == 0 || index < 0 || index >= n)
        return FALSE;
    dc->a = dc->saved[static_cast<std::size_t>(index)];
    // Drops the restored level and those saved after it. Going back to level 1 of 3 leaves the
    // stack empty.
    dc->saved.resize(static_cast<std::size_t>(index));
    return TRUE;
}

// ---- CDC: clipping --------------------------------------------------------------------

int CDC::IntersectClipRect(int left, int top, int right, int bottom)
{
    DcImpl* dc = Impl();
    if (!dc)
        return RGN_ERROR;
    // Converted to device coordinates now, so moving the origin later does not move the clip.
    const QRect r = NormalRect(left, top, right, bottom).translated(dc->Offset());
    // Without a clip the starting point is the whole drawable area.
    dc->a.clip = dc->a.hasClip ? dc->a.clip.intersected(r) : QRegion(r).intersected(DeviceBounds(*dc));
    dc->a.hasClip = true;
    // The kind is worked out within the bounds, so a clip lying wholly outside them is reported as
    // empty.
    return RegionKind(EffectiveClip(*dc));
}

int CDC::IntersectClipRect(LPCRECT rect)
{
    return rect ? IntersectClipRect(rect->left, rect->top, rect->right, rect->bottom) : RGN_ERROR;
}

int CDC::ExcludeClipRect(int left, int top, int right, int bottom)
{
    DcImpl* dc = Impl();
    if (!dc)
        return RGN_ERROR;
    const QRect r = NormalRect(left, top, right, bottom).translated(dc->Offset());
    // A region cannot say "everywhere", so a context without a clip starts from its bounds before
    // the rectangle is cut out.
    dc->a.clip = (dc->a.hasClip ? dc->a.clip : QRegion(DeviceBounds(*dc))).subtracted(r);
    dc->a.hasClip = true;
    return RegionKind(EffectiveClip(*dc));
}

int CDC::ExcludeClipRect(LPCRECT rect)
{
    return rect ? ExcludeClipRect(rect->left, rect->top, rect->right, rect->bottom) : RGN_ERROR;
}

int CDC::SelectClipRgn(CRgn* region) { return SelectClipRgn(region, RGN_COPY); }

int CDC::SelectClipRgn(CRgn* region, int mode)
{
    DcImpl* dc = Impl();
    if (!dc)
        return RGN_ERROR;
    // The region is taken in device coordinates as it stands, with no Offset() added, unlike the
    // rectangles above.
    auto r = region ? LookupAs<RegionObject>(region->m_hObject, GdiKind::Region) : nullptr;
    if (mode == RGN_COPY) {
        // A copy without a region removes the clip, so drawing is limited by the bounds alone.
        if (!r) {
            dc->a.hasClip = false;
            dc->a.clip = QRegion();
            return SIMPLEREGION;
        }
        // Copied by value: changing or deleting the CRgn afterwards does not affect the clip.
        dc->a.clip = r->region;
        dc->a.hasClip = true;
        return RegionKind(EffectiveClip(*dc));
    }
    // The combining modes need a region to combine with; the clip stays as it was.
    if (!r)
        return RGN_ERROR;
    const QRegion current = dc->a.hasClip ? dc->a.clip : QRegion(DeviceBounds(*dc));
    switch (mode) {
    case RGN_AND: dc->a.clip = current.intersected(r->region); break;
    case RGN_OR: dc->a.clip = current.united(r->region); break;
    case RGN_XOR: dc->a.clip = current.xored(r->region); break;
    case RGN_DIFF: dc->a.clip = current.subtracted(r->region); break;
    // An unknown mode leaves before hasClip is touched, so the context is unchanged.
    default: return RGN_ERROR;
    }
    dc->a.hasClip = true;
    return RegionKind(EffectiveClip(*dc));
}

int CDC::OffsetClipRgn(int dx, int dy)
{
    DcImpl* dc = Impl();
    if (!dc)
        return RGN_ERROR;
    // With no clip set there is nothing to move and the bounds stay where they are.
    if (dc->a.hasClip)
        dc->a.clip.translate(dx, dy);
    return RegionKind(EffectiveClip(*dc));
}

int CDC::GetClipBox(LPRECT rect) const
{
    DcImpl* dc = Impl();
    if (!dc || !rect)
        return RGN_ERROR;
    // The box is returned in logical coordinates, hence the shift back below. The kind describes
    // the region itself, which may be complex although the box is one rectangle.
    const QRegion clip = EffectiveClip(*dc);
    *rect = ToRECT(clip.boundingRect().translated(-dc->Offset()));
    return RegionKind(clip);
}

BOOL CDC::PtVisible(int x, int y) const
{
    DcImpl* dc = Impl();
    // The point is logical and the clip is in device coordinates, so the offset is added before
    // the test.
    return dc && EffectiveClip(*dc).contains(QPoint(x, y) + dc->Offset());
}

BOOL CDC::RectVisible(LPCRECT rect) const
{
    DcImpl* dc = Impl();
    return dc && rect && EffectiveClip(*dc).intersects(ToQRect(*rect).translated(dc->Offset()));
}

// ---- CDC: lines and shapes -----------------------------------------------------------

CPoint CDC::MoveTo(int x, int y)
{
    DcImpl* dc = Impl();
    if (!dc)
        return CPoint();
    // The start of the next LineTo or PolylineTo, and of text drawn with TA_UPDATECP. It is kept
    // in logical coordinates.
    const QPoint old = std::exchange(dc->a.position, QPoint(x, y));
    return CPoint(old.x(), old.y());
}

CPoint CDC::GetCurrentPosition() const
{
    DcImpl* dc = Impl();
    return dc ? CPoint(dc->a.position.x(), dc->a.position.y()) : CPoint();
}

BOOL CDC::LineTo(int x, int y)
{
    DcImpl* dc = Impl();
    if (!dc)
        return FALSE;
    // The position moves before the pen is looked at, so with a null pen the next line still
    // starts in the right place.
    const QPoint from = std::exchange(dc->a.position, QPoint(x, y));
    if (!HasPen(*dc))
        return TRUE;
    PainterOp p(*dc, PainterOp::Shape);
    if (p)
        p->drawLine(from, QPoint(x, y));
    return TRUE;
}

BOOL CDC::Polyline(const POINT* points, int count)
{
    DcImpl* dc = Impl();
    if (!dc || !points || count < 2)
        return FALSE;
    // Nothing to draw without a pen, but that counts as success.
    if (!HasPen(*dc))
        return TRUE;
    PainterOp p(*dc, PainterOp::Shape);
    if (p)
        p->drawPolyline(ToPolygon(points, count));
    return TRUE;
}

BOOL CDC::PolylineTo(const POINT* points, int count)
{
    DcImpl* dc = Impl();
    if (!dc || !points || count < 1)
        return FALSE;
    QPolygon poly;
    // The current position becomes the first point, so one given point is enough for a line.
    poly << dc->a.position << ToPolygon(points, count);
    // Updated before the pen test, for the same reason as in LineTo.
    dc->a.position = poly.last();
    if (!HasPen(*dc))
        return TRUE;
    PainterOp p(*dc, PainterOp::Shape);
    if (p)
        p->drawPolyline(poly);
    return TRUE;
}

BOOL CDC::Polygon(const POINT* points, int count)
{
    DcImpl* dc = Impl();
    if (!dc || !points || count < 2)
        return FALSE;
    PainterOp p(*dc, PainterOp::Shape);
    // The fill mode decides what counts as inside where the outline crosses itself. Polygon closes
    // the outline itself, so the first point need not be repeated.
    if (p)
        p->drawPolygon(ToPolygon(points, count), dc->a.polyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    return TRUE;
}

namespace {
// Thin solid lines straight into the pixels of an image surface (Bresenham,
// both ends drawn), clipped to one writable rectangle: the map draws
// hundreds of thousands of short lines a frame. False when the context has
// no such surface (the painter then draws).
bool RasterPolyPolyline(DcImpl& dc, const POINT* points, const DWORD* counts, int polylines)
{
    // Direct writing replaces pixels, which matches only the plain copy mode.
    if (!dc.a.pen || dc.a.rop2 != R2_COPYPEN)
        return false;
    const QPen pen = MakeQPen(*dc.a.pen);
    // Dashed and wide lines are left to the painter.
    if (pen.style() != Qt::SolidLine || pen.widthF() > 1.0)
        return false;
    Surface s;
    if (!SurfaceOf(dc, s))
        return false;
    // The rectangle given is the whole image expressed in device coordinates, so only the
    // surface's limits and the context's clip restrict the result.
    const QRegion clip = WritableClip(dc, s, QRect(-s.origin, s.size));
    // A clip of several rectangles, or an empty one, goes to the painter.
    if (clip.rectCount() != 1)
        return false;
    const QRect box = clip.boundingRect() & QRect(QPoint(0, 0), s.size);
    // Nothing can show, which is a finished job and not a reason to try the painter.
    if (box.isEmpty())
        return true;
    const QColor c = pen.color();
    // Fully opaque, so the same value is right for each of the 32-bit formats.
    const QRgb value = 0xFF000000u | (qRgb(c.red(), c.green(), c.blue()) & 0xFFFFFF);
    // Added once per point to go straight from logical coordinates to image pixels.
    const QPoint shift = dc.Offset() + s.origin;
    const int left = box.left(), right = box.right(), top = box.top(), bottom = box.bottom();
    // Bresenham from end to end, both ends plotted (at most 40,001 pixels).
    auto walk = [](int x0, int y0, int x1, int y1, auto plot) {
        // dy is kept negative and err is the running sum of both. From (0, 0) to (3, 1) this plots
        // (0, 0), (1, 0), (2, 1) and (3, 1).
        const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
        const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
        int err = dx + dy;
        // The bound ends the loop for extremely long lines, whose remaining pixels are left out.
        for (int guard = 0; guard <= 40000; ++guard) {
            plot(x0, y0);
            if (x0 == x1 && y0 == y1)
                break;
            // Both tests use the value from before either step, so one round can move in x and in
            // y for a diagonal step.
            const int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x0 += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y0 += sy;
            }
        }
    };
    auto line = [&](int x0, int y0, int x1, int y1) {
        // Both ends beyond the same side: no pixel can fall inside. This also spares long lines
        // far outside the view from being walked.
        if ((x0 < left && x1 < left) || (x0 > right && x1 > right) || (y0 < top && y1 < top) ||
            (y0 > bottom && y1 > bottom))
            return;
        if (std::min(x0, x1) >= left && std::max(x0, x1) <= right && std::min(y0, y1) >= top &&
            std::max(y0, y1) <= bottom) {
            // The whole line lies in the rectangle (the usual case on a map):
            // the same pixels, without a test per pixel.
            if (y0 == y1)
                std::fill_n(s.Row(y0) + std::min(x0, x1), std::abs(x1 - x0) + 1, value);
            else
                walk(x0, y0, x1, y1, [&](int x, int y) { s.Row(y)[x] = value; });
            return;
        }
        // The line may cross the edge. It is walked from its true start with a test per pixel,
        // because cutting it at the edge first could shift which pixels are hit.
        walk(x0, y0, x1, y1, [&](int x, int y) {
            if (x >= left && x <= right && y >= top && y <= bottom)
                s.Row(y)[x] = value;
        });
    };
    // All points lie one after another; counts tells how many belong to each polyline.
    const POINT* at = points;
    for (int i = 0; i < polylines; ++i) {
        const int n = static_cast<int>(counts[i]);
        // Starts at the second point, so a polyline of one point or none draws nothing.
        for (int k = 1; k < n; ++k)
            line(at[k - 1].x + shift.x(), at[k - 1].y + shift.y(), at[k].x + shift.x(), at[k].y + shift.y());
        at += n;
    }
    return true;
}
} // namespace

BOOL CDC::PolyPolyline(const POINT* points, const DWORD* counts, int polylines)
{
    DcImpl* dc = Impl();
    if (!dc || !points || !counts || polylines < 1)
        return FALSE;
    if (!HasPen(*dc))
        return TRUE;
    // The fast way first; the painter below handles the pens, modes, clips and devices it turns
    // down.
    if (RasterPolyPolyline(*dc, points, counts, polylines))
        return TRUE;
    PainterOp p(*dc, PainterOp::Shape);
    if (!p)
        return TRUE;
    const POINT* at = points;
    // One buffer for all runs, so it is not allocated again for each polyline.
    QVector<QPoint> run;
    for (int i = 0; i < polylines; ++i) {
        const int n = static_cast<int>(counts[i]);
        if (n >= 2) {
            run.resize(n);
            for (int k = 0; k < n; ++k)
                run[k] = QPoint(at[k].x, at[k].y);
            p->drawPolyline(run.constData(), n);
        }
        // Moves on by the full count even when the run was too short to draw, to stay in step with
        // the points.
        at += n;
    }
    return TRUE;
}

BOOL CDC::PolyPolygon(const POINT* points, const int* counts, int polygons)
{
    DcImpl* dc = Impl();
    if (!dc || !points || !counts || polygons < 1)
        return FALSE;
    // All polygons go into one path so that the fill mode works across them: with ALTERNATE a
    // polygon inside another leaves a hole.
    QPainterPath path;
    path.setFillRule(dc->a.polyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    const POINT* at = points;
    for (int i = 0; i < polygons; ++i) {
        // Checked while the path is built, so a bad count fails before anything has been drawn.
        if (counts[i] < 2)
            return FALSE;
        QPolygon poly = ToPolygon(at, counts[i]);
        // addPolygon leaves the outline open; repeating the first point makes the pen draw the
        // closing side.
        poly << poly.first();
        path.addPolygon(poly);
        at += counts[i];
    }
    PainterOp p(*dc, PainterOp::Shape);
    if (p)
        p->drawPath(path);
    return TRUE;
}

BOOL CDC::Rectangle(int left, int top, int right, int bottom)
{
    DcImpl* dc = Impl();
    if (!dc)
        return FALSE;
    PainterOp p(*dc, PainterOp::Shape);
    // Also the case for R2_NOP, where drawing nothing is the right result.
    if (!p)
        return TRUE;
    const QRect r = ShapeRect(*dc, left, top, right, bottom);
    // With a pen the outline and the inside are drawn together. Without one only the inside is
    // filled, and nothing at all for a null brush.
    if (HasPen(*dc)) {
        p->drawRect(r);
    } else if (p->brush().style() != Qt::NoBrush) {
        p->fillRect(r, p->brush());
    }
    return TRUE;
}

BOOL CDC::Rectangle(LPCRECT rect) { return rect ? Rectangle(rect->left, rect->top, rect->right, rect->bottom) : FALSE; }

BOOL CDC::Ellipse(int left, int top, int right, int bottom)
{
    DcImpl* dc = Impl();
    if (!dc)
        return FALSE;
    PainterOp p(*dc, PainterOp::Shape);
    if (p)
        p->drawEllipse(CurveRect(ShapeRect(*dc, left, top, right, bottom)));
    return TRUE;
}

BOOL CDC::Ellipse(LPCRECT rect) { return rect ? Ellipse(rect->left, rect->top, rect->right, rect->bottom) : FALSE; }

BOOL CDC::RoundRect(int left, int top, int right, int bottom, int width, int height)
{
    DcImpl* dc = Impl();
    if (!dc)
        return FALSE;
    PainterOp p(*dc, PainterOp::Shape);
    // The caller gives the full width and height of the corner ellipse, the painter wants its
    // radii, hence the halves.
    if (p)
        p->drawRoundedRect(CurveRect(ShapeRect(*dc, left, top, right, bottom)), width / 2.0, height / 2.0);
    return TRUE;
}

BOOL CDC::RoundRect(LPCRECT rect, POINT corner)
{
    return rect ? RoundRect(rect->left, rect->top, rect->right, rect->bottom, corner.x, corner.y) : FALSE;
}

namespace {

// Angles (1/16 degree, counter-clockwise from 3 o'clock) of an arc running
// counter-clockwise from the radial through (x3, y3) to the one through
// (x4, y4).
std::pair<int, int> ArcAngles(const QRect& r, int x3, int y3, int x4, int y4)
{
    const QPointF c = QRectF(r).center();
    // y is negated because it grows downwards in the device while the angles run
    // counter-clockwise.
    const double a1 = std::atan2(-(y3 - c.y()), x3 - c.x()) * 180.0 / M_PI;
    const double a2 = std::atan2(-(y4 - c.y()), x4 - c.x()) * 180.0 / M_PI;
    double span = a2 - a1;
    // Keeps the span positive. From 12 o'clock to 3 o'clock, 0 - 90 becomes 270 degrees; two equal
    // directions give the full ellipse.
    if (span <= 0)
        span += 360.0;
    // In sixteenths of a degree, as QPainter takes them: 90 degrees is 1440.
    return {static_cast<int>(std::lround(a1 * 16)), static_cast<int>(std::lround(span * 16))};
}

} // namespace

BOOL CDC::Arc(int left, int top, int right, int bottom, int x3, int y3, int x4, int y4)
{
    DcImpl* dc = Impl();
    if (!dc)
        return FALSE;
    PainterOp p(*dc, PainterOp::Shape);
    if (p) {
        const QRect r = ShapeRect(*dc, left, top, right, bottom);
        // Angles are taken on the same reduced rectangle that is drawn, so both share its centre.
        const auto [start, span] = ArcAngles(r, x3, y3, x4, y4);
        p->drawArc(CurveRect(r), start, span);
    }
    return TRUE;
}

BOOL CDC::Pie(int left, int top, int right, int bottom, int x3, int y3, int x4, int y4)
{
    DcImpl* dc = Impl();
    if (!dc)
        return FALSE;
    PainterOp p(*dc, PainterOp::Shape);
    if (p) {
        const QRect r = ShapeRect(*dc, left, top, right, bottom);
        const auto [start, span] = ArcAngles(r, x3, y3, x4, y4);
        // The same curve as Arc, closed through the centre and filled with the selected brush.
        p->drawPie(CurveRect(r), start, span);
    }
    return TRUE;
}

void CDC::FillRect(LPCRECT rect, CBrush* brush)
{
    DcImpl* dc = Impl();
    // The brush given is used; the selected brush and the mix mode play no part.
    auto b = brush ? LookupAs<BrushObject>(brush->m_hObject, GdiKind::Brush) : nullptr;
    if (!dc || !rect || !b)
        return;
    PainterOp p(*dc, PainterOp::Fill);
    if (p)
        p->fillRect(ToQRect(*rect), MakeQBrush(*b));
}

void CDC::FillSolidRect(LPCRECT rect, COLORREF colour)
{
    DcImpl* dc = Impl();
    if (!dc || !rect)
        return;
    // The background colour stays changed after the call, so opaque text drawn next gets this
    // colour behind it. The other FillSolidRect and Draw3dRect pass through here too.
    dc->a.bkColour = colour;
    PainterOp p(*dc, PainterOp::Fill);
    if (p)
        p->fillRect(ToQRect(*rect), ToQColor(colour));
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF colour)
{
    const RECT r{x, y, x + cx, y + cy};
    FillSolidRect(&r, colour);
}

BOOL CDC::FillRgn(CRgn* region, CBrush* brush)
{
    DcImpl* dc = Impl();
    auto r = region ? LookupAs<RegionObject>(region->m_hObject, GdiKind::Region) : nullptr;
    auto b = brush ? LookupAs<BrushObject>(brush->m_hObject, GdiKind::Brush) : nullptr;
    if (!dc || !r || !b)
        return FALSE;
    PainterOp p(*dc, PainterOp::Fill);
    if (p) {
        // Regions are in device coordinates.
        p->translate(-dc->Offset());
        // The rectangles of a region do not overlap, so a partly transparent brush is not laid on
        // twice.
        for (const QRect& band : r->region)
            p->fillRect(band, MakeQBrush(*b));
    }
    return TRUE;
}

BOOL CDC::PaintRgn(CRgn* region)
{
    DcImpl* dc = Impl();
    if (!dc || !dc->a.brush)
        return FALSE;
    // FillRgn takes a CBrush, so the selected brush is wrapped through its handle.
    CBrush* current = CBrush::FromHandle(static_cast<HBRUSH>(HandleOfObject(dc->a.brush)));
    return current ? FillRgn(region, current) : FALSE;
}

BOOL CDC::FrameRgn(CRgn* region, CBrush* brush, int width, int height)
{
    auto r = region ? LookupAs<RegionObject>(region->m_hObject, GdiKind::Region) : nullptr;
    if (!r || width < 1 || height < 1)
        return FALSE;
    // The border: the region less what remains when it is shrunk.
    const QRegion inner = r->region.intersected(r->region.translated(width, 0))
                              .intersected(r->region.translated(-width, 0))
                              .intersected(r->region.translated(0, height))
                              .intersected(r->region.translated(0, -height));
    CRgn frame;
    // Creates a region object just to have a registered handle; its area is replaced in the next
    // step.
    frame.CreateRectRgn(0, 0, 0, 0);
    // In a 10 by 10 region with width and height 1, shrinking leaves the inner 8 by 8, so the
    // difference is a frame one pixel thick.
    LookupAs<RegionObject>(frame.m_hObject, GdiKind::Region)->region = r->region.subtracted(inner);
    return FillRgn(&frame, brush);
}

void CDC::FrameRect(LPCRECT rect, CBrush* brush)
{
    if (!rect || !brush)
        return;
    const QRect r = ToQRect(*rect);
    if (r.isEmpty())
        return;
    // Four strips one pixel thick, whatever pen is selected, all lying inside the rectangle.
    const RECT sides[4] = {
        {r.left(), r.top(), r.left() + r.width(), r.top() + 1},
        {r.left(), r.top() + r.height() - 1, r.left() + r.width(), r.top() + r.height()},
        {r.left(), r.top(), r.left() + 1, r.top() + r.height()},
        {r.left() + r.width() - 1, r.top(), r.left() + r.width(), r.top() + r.height()},
    };
    for (const RECT& s : sides)
        FillRect(&s, brush);
}

void CDC::InvertRect(LPCRECT rect)
{
    // Each destination pixel is inverted, so the same call again brings the old picture back.
    if (rect)
        PatBlt(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, DSTINVERT);
}

void CDC::Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight)
{
    if (rect)
        Draw3dRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, topLeft, bottomRight);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight)
{
    // The top and left strips stop one pixel short, so the top right and bottom left corners take
    // the bottomRight colour.
    FillSolidRect(x, y, cx - 1, 1, topLeft);
    FillSolidRect(x, y, 1, cy - 1, topLeft);
    FillSolidRect(x + cx - 1, y, 1, cy, bottomRight);
    FillSolidRect(x, y + cy - 1, cx, 1, bottomRight);
}

BOOL CDC::DrawEdge(LPRECT rect, UINT edge, UINT flags)
{
    DcImpl* dc = Impl();
    if (!dc || !rect)
        return FALSE;
    QRect r = ToQRect(*rect);
    const bool mono = (flags & BF_MONO) != 0;
    const bool flat = (flags & BF_FLAT) != 0;
    // One pixel-wide frame of the edge: tl colours the top and left sides, br the bottom and right
    // ones.
    struct Ring {
        bool present;
        COLORREF tl;
        COLORREF br;
    };
    // Picks the colours for the outer or the inner ring. Mono goes before flat, and both go before
    // raised or sunken; a ring whose bits are not in edge is left out.
    auto ring = [&](UINT raised, UINT sunken, bool outer) -> Ring {
        if (!(edge & (raised | sunken)))
            return {false, 0, 0};
        if (mono) {
            const COLORREF c = GetSysColor(outer ? COLOR_WINDOWFRAME : COLOR_WINDOW);
            return {true, c, c};
        }
        if (flat) {
            const COLORREF c = GetSysColor(outer ? COLOR_BTNSHADOW : COLOR_BTNFACE);
            return {true, c, c};
        }
        if (edge & raised)
            return outer ? Ring{true, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW)}
                         : Ring{true, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW)};
        return outer ? Ring{true, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT)}
                     : Ring{true, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT)};
    };
    // Outer ring first, because each ring is drawn just inside the one before it.
    const Ring rings[2] = {ring(BDR_RAISEDOUTER, BDR_SUNKENOUTER, true), ring(BDR_RAISEDINNER, BDR_SUNKENINNER, false)};
    {
        PainterOp p(*dc, PainterOp::Fill);
        for (const Ring& g : rings) {
            // A rectangle used up by the outer ring has no room for the inner one.
            if (!g.present || r.width() <= 0 || r.height() <= 0)
                continue;
            const int x = r.left(), y = r.top(), cx = r.width(), cy = r.height();
            if (p) {
                if (flags & BF_TOP)
                    p->fillRect(QRect(x, y, cx - 1, 1), ToQColor(g.tl));
                if (flags & BF_LEFT)
                    p->fillRect(QRect(x, y, 1, cy - 1), ToQColor(g.tl));
                if (flags & BF_RIGHT)
                    p->fillRect(QRect(x + cx - 1, y, 1, cy), ToQColor(g.br));
                if (flags & BF_BOTTOM)
                    p->fillRect(QRect(x, y + cy - 1, cx, 1), ToQColor(g.br));
            }
            // Shrinks only on the sides that are drawn. It happens even when there is no painter,
            // so BF_ADJUST reports the same inner area either way. Two full rings on 0..20 leave
            // 2..18.
            r.adjust((flags & BF_LEFT) ? 1 : 0, (flags & BF_TOP) ? 1 : 0, (flags & BF_RIGHT) ? -1 : 0,
                     (flags & BF_BOTTOM) ? -1 : 0);
        }
        if ((flags & BF_MIDDLE) && p && r.width() > 0 && r.height() > 0)
            p->fillRect(r, ToQColor(GetSysColor(mono ? COLOR_WINDOW : COLOR_BTNFACE)));
    }
    if (flags & BF_ADJUST)
        *rect = ToRECT(r.width() > 0 && r.height() > 0 ? r : QRect(r.topLeft(), QSize(0, 0)));
    return TRUE;
}

void CDC::DrawFocusRect(LPCRECT rect)
{
    DcImpl* dc = Impl();
    if (!dc || !rect)
        return;
    // The dots are worked out first and inverted together at the end, so drawing the same
    // rectangle twice removes it.
    const QRect r = ToQRect(*rect);
    if (r.isEmpty())
        return;
    // Every other pixel of the frame, inverted.
    QPolygon dots;
    const int right = r.left() + r.width() - 1;
    const int bottom = r.top() + r.height() - 1;
    for (int x = r.left(); x <= right; ++x) {
        // Whether a pixel is a dot depends on x + y being even, so the pattern carries on evenly
        // around the corners.
        if (((x + r.top()) & 1) == 0)
            dots << QPoint(x, r.top());
        // In a frame one pixel high the top and bottom rows are the same; adding the dots twice
        // would invert them back.
        if (bottom != r.top() && ((x + bottom) & 1) == 0)
            dots << QPoint(x, bottom);
    }
    // Leaves out the corner rows, which the loop above has covered already.
    for (int y = r.top() + 1; y < bottom; ++y) {
        if (((r.left() + y) & 1) == 0)
            dots << QPoint(r.left(), y);
        if (right != r.left() && ((right + y) & 1) == 0)
            dots << QPoint(right, y);
    }
    PainterOp p(*dc, PainterOp::Fill);
    if (!p)
        return;
    // Only the destination matters in this mode; the white pen just selects the pixels.
    p->setCompositionMode(QPainter::RasterOp_NotDestination);
    p->setPen(QPen(Qt::white, 1));
    p->drawPoints(dots);
}

BOOL CDC::GradientFill(TRIVERTEX* vertices, ULONG vertexCount, void* mesh, ULONG meshCount, ULONG mode)
{
    DcImpl* dc = Impl();
    // Only the two rectangle modes are supported; triangles are refused.
    if (!dc || !vertices || !mesh || (mode != GRADIENT_FILL_RECT_H && mode != GRADIENT_FILL_RECT_V))
        return FALSE;
    const auto* rects = static_cast<const GRADIENT_RECT*>(mesh);
    // The bars paint their gradient at every erase: where the context's
    // pixels can be written directly, each row is written in place (an opaque
    // fill over the context's clip is what the painter would do, much
    // slower through a clipped widget painter); else each band of one colour
    // is one solid fill.
    Surface s;
    const bool direct = SurfaceOf(*dc, s);
    // Stays empty when the pixels are written directly. Otherwise one painter serves all
    // rectangles.
    std::optional<PainterOp> p;
    if (!direct)
        p.emplace(*dc, PainterOp::Fill);
    std::vector<QRgb> colours;
    for (ULONG m = 0; m < meshCount; ++m) {
        // Checked per rectangle, so those before a bad index are already painted when FALSE is
        // returned.
        if (rects[m].UpperLeft >= vertexCount || rects[m].LowerRight >= vertexCount)
            return FALSE;
        const TRIVERTEX& a = vertices[rects[m].UpperLeft];
        const TRIVERTEX& b = vertices[rects[m].LowerRight];
        const QRect r = NormalRect(a.x, a.y, b.x, b.y);
        if (r.isEmpty() || (!direct && !*p))
            continue;
        const bool horizontal = mode == GRADIENT_FILL_RECT_H;
        const int n = horizontal ? r.width() : r.height();
        // Measured from vertex a, not from the left or top edge, so vertices given in reverse
        // order still get their own colours at their own ends.
        const int from = horizontal ? a.x : a.y;
        const int to = horizontal ? b.x : b.y;
        const int origin = horizontal ? r.left() : r.top();
        colours.resize(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            // The colour at pixel i runs from a's colour at a's edge towards b's.
            const double t = to == from ? 0.0 : static_cast<double>(origin + i - from) / (to - from);
            auto mix = [t](COLOR16 c1, COLOR16 c2) {
                // Only the high byte of each 16-bit channel counts. From 0 to 255 over 4 pixels
                // the values are 0, 63, 127 and 191: the colour of b is approached but belongs to
                // the pixel after the last.
                const double v = (c1 >> 8) + ((c2 >> 8) - (c1 >> 8)) * std::clamp(t, 0.0, 1.0);
                return std::clamp(static_cast<int>(v), 0, 255);
            };
            colours[static_cast<std::size_t>(i)] = qRgb(mix(a.Red, b.Red), mix(a.Green, b.Green), mix(a.Blue, b.Blue));
        }
        if (direct) {
            const QRect device = r.translated(dc->Offset());
            const QPoint first = device.topLeft() + s.origin;   // pixel 0 in the image
            for (const QRect& band : WritableClip(*dc, s, device)) {
                for (int y = band.top(); y <= band.bottom(); ++y) {
                    QRgb* row = s.Row(y);
                    // The band may start in the middle of the gradient, so the copy begins at the
                    // matching colour, not at the first.
                    if (horizontal)
                        std::copy_n(colours.begin() + (band.left() - first.x()), band.width(), row + band.left());
                    else
                        FillPixels(row + band.left(), band.width(), colours[static_cast<std::size_t>(y - first.y())]);
                }
            }
            continue;
        }
        // Joins neighbours of equal colour into one fill. Wide gradients between close colours
        // need far fewer fills this way.
        for (int i = 0; i < n;) {
            int end = i + 1;
            while (end < n && colours[static_cast<std::size_t>(end)] == colours[static_cast<std::size_t>(i)])
                ++end;
            const QRect band = horizontal ? QRect(r.left() + i, r.top(), end - i, r.height())
                                          : QRect(r.left(), r.top() + i, r.width(), end - i);
            (*p)->fillRect(band, QColor(colours[static_cast<std::size_t>(i)]));
            i = end;
        }
    }
    return TRUE;
}

COLORREF CDC::SetPixel(int x, int y, COLORREF colour)
{
    DcImpl* dc = Impl();
    Surface s;
    if (!dc || !SurfaceOf(*dc, s))
        return CLR_INVALID;
    const QPoint device = QPoint(x, y) + dc->Offset();
    const QPoint at = device + s.origin;
    // A pixel outside the clip or the surface is not written, and the caller is told so.
    if (!WritableClip(*dc, s, QRect(device, QSize(1, 1))).contains(at))
        return CLR_INVALID;
    // COLORREF and QRgb hold red and blue in opposite order, so the value is rebuilt channel by
    // channel.
    s.Row(at.y())[at.x()] = 0xFF000000u | (static_cast<quint32>(qRgb(GetRValue(colour), GetGValue(colour),
                                                                      GetBValue(colour))) & 0xFFFFFF);
    return colour & 0xFFFFFF;
}

COLORREF CDC::GetPixel(int x, int y) const
{
    DcImpl* dc = Impl();
    Surface s;
    // Contexts without pixels of their own cannot be read back.
    if (!dc || dc->kind == DcImpl::Kind::Info || dc->kind == DcImpl::Kind::Deferred || !SurfaceOf(*dc, s))
        return CLR_INVALID;
    const QPoint device = QPoint(x, y) + dc->Offset();
    // Only the bounds and the image size limit reading; a pixel hidden by the clip can still be
    // read.
    const QPoint at = device + s.origin;
    if (!DeviceBounds(*dc).contains(device) || at.x() < 0 || at.y() < 0 || at.x() >= s.size.width() ||
        at.y() >= s.size.height())
        return CLR_INVALID;
    const QRgb v = s.Row(at.y())[at.x()];
    // A premultiplied pixel is turned back to its plain colour first.
    return ToColorRef(s.premultiplied ? qUnpremultiply(v) : v);
}

// ---- CDC: bitmaps -------------------------------------------------------------------------

namespace {

// The colour of the selected brush for raster operations that use it;
// nullopt for the null brush.
std::optional<quint32> PatternColour(const DcImpl& dc)
{
    // A brush tied to a system colour counts as coloured even when its style reads BS_NULL.
    if (!dc.a.brush || (dc.a.brush->log.lbStyle == BS_NULL && dc.a.brush->sysColor < 0))
        return std::nullopt;
    // One colour stands for the whole brush, so raster operations do not show a hatch or bitmap.
    const COLORREF c = BrushColour(*dc.a.brush, RGB(0, 0, 0));
    return static_cast<quint32>(qRgb(GetRValue(c), GetGValue(c), GetBValue(c))) & 0xFFFFFF;
}

// Raster operation into a context, without a surface to work on: the
// painter's composition modes for the common operations.
void BlitWithPainter(DcImpl& dst, const QRect& logical, const QImage& src, DWORD rop)
{
    // PainterOp's Fill use sets source-over, which stays in force for the operations not listed
    // below.
    PainterOp p(dst, PainterOp::Fill);
    if (!p)
        return;
    QImage image = src;
    // The bitwise modes work on plain colours, so transparent parts are first given a colour that
    // leaves the destination as it is: white for AND, black for OR and XOR.
    auto flatten = [&](QColor under) {
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(under);
        QPainter fp(&flat);
        fp.drawImage(0, 0, image);
        // Ended before the copy, so flat is not shared while a painter is still active on it.
        fp.end();
        image = flat;
    };
    switch (rop) {
    case SRCAND:
        flatten(Qt::white);
        p->setCompositionMode(QPainter::RasterOp_SourceAndDestination);
        break;
    case SRCPAINT:
        flatten(Qt::black);
        p->setCompositionMode(QPainter::RasterOp_SourceOrDestination);
        break;
    case SRCINVERT:
        flatten(Qt::black);
        p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        break;
    case NOTSRCCOPY: p->setCompositionMode(QPainter::RasterOp_NotSource); break;
    default: break;
    }
    p->drawImage(logical.topLeft(), image);
}

// A plain copy from an opaque surface (a compatible bitmap) into another
// surface, row by row without an intermediate picture: what the general
// path gives, since every source pixel is opaque. false, with nothing
// written, when the case is not that one (no surfaces, the same pixels, a
// source with alpha, or a source area reaching outside its surface).
bool CopyOpaqueArea(DcImpl& dst, const QRect& target, DcImpl& src, const QPoint& from)
{
    // Equal bits mean that both contexts draw on the same image, where rows could be overwritten
    // before they are read; the general path copies first.
    Surface in, out;
    if (!SurfaceOf(src, in) || !in.opaque || !SurfaceOf(dst, out) || in.bits == out.bits)
        return false;
    // The source area in pixels of the source image. It must lie wholly inside, since the row loop
    // has no tests of its own.
    const QRect area = QRect(from, target.size()).translated(src.Offset() + in.origin);
    if (!QRect(QPoint(0, 0), in.size).contains(area))
        return false;
    const QRect device = target.translated(dst.Offset());
    const QRect imageRect = device.translated(out.origin);
    for (const QRect& band : WritableClip(dst, out, device)) {
        const QRect r = band & imageRect & QRect(QPoint(0, 0), out.size);
        for (int y = r.top(); y <= r.bottom(); ++y) {
            QRgb* row = out.Row(y) + r.left();
            // Finds the source pixel that belongs to the first one written: the clip may have cut
            // rows from the top or columns from the left.
            const QRgb* srow = in.Row(area.top() + (y - imageRect.top())) + area.left() + (r.left() - imageRect.left());
            // The source's alpha byte has no meaning, so it is set for destinations that use
            // theirs.
            for (int i = 0, n = r.width(); i < n; ++i)
                row[i] = srow[i] | 0xFF000000u;
        }
    }
    return true;
}

BOOL Blt(DcImpl& dst, int x, int y, int width, int height, DcImpl* src, int xSrc, int ySrc, int srcWidth,
         int srcHeight, DWORD rop, std::optional<COLORREF> transparent)
{
    // An empty target is a success with nothing to do.
    if (width == 0 || height == 0)
        return TRUE;
    // A negative width or height means a mirrored copy. The target is put in order here and the
    // mirroring is done on the picture below.
    const QRect target = NormalRect(x, y, x + width, y + height);
    // The fast way applies to a plain copy of equal size between two different contexts; if it
    // turns the case down it has written nothing and the general path goes on.
    if (rop == SRCCOPY && !transparent && width > 0 && height > 0 && srcWidth == width && srcHeight == height &&
        src && src != &dst && CopyOpaqueArea(dst, target, *src, QPoint(xSrc, ySrc)))
        return TRUE;
    QImage image;
    // The source is looked at only when the operation reads it, so pattern fills work without one.
    if (RopUsesSource(rop)) {
        if (!src || srcWidth == 0 || srcHeight == 0)
            return FALSE;
        const QRect from = NormalRect(xSrc, ySrc, xSrc + srcWidth, ySrc + srcHeight);
        // A separate copy, so scrolling a context within itself is right even when the two areas
        // overlap.
        image = ReadArea(*src, from);
        if (image.isNull())
            return FALSE;
        if (image.size() != target.size()) {
            // HALFTONE in the destination asks for smooth scaling; the other modes take the
            // nearest pixel.
            const bool smooth = dst.a.stretchMode == HALFTONE;
            image = image.scaled(target.size(), Qt::IgnoreAspectRatio,
                                 smooth ? Qt::SmoothTransformation : Qt::FastTransformation);
        }
        // Mirrored only when the signs differ: -10 onto 10 flips, -10 onto -10 does not, as the
        // two cancel out.
        const bool flipX = (width < 0) != (srcWidth < 0);
        const bool flipY = (height < 0) != (srcHeight < 0);
        if (flipX || flipY)
            image = image.mirrored(flipX, flipY);
        if (transparent) {
            // Matching pixels become fully transparent, which the later steps leave out. Only
            // opaque pixels are compared, since the stored colour of others is scaled by their
            // alpha.
            const QRgb key = qRgb(GetRValue(*transparent), GetGValue(*transparent), GetBValue(*transparent));
            for (int row = 0; row < image.height(); ++row) {
                auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
                for (int col = 0; col < image.width(); ++col)
                    if (qAlpha(line[col]) == 255 && (line[col] & 0xFFFFFF) == (key & 0xFFFFFF))
                        line[col] = 0;
            }
        }
    }
    quint32 pattern = 0;
    if (RopUsesPattern(rop)) {
        const auto colour = PatternColour(dst);
        if (!colour)
            return TRUE;   // the null brush paints nothing
        pattern = *colour;
    }
    Surface s;
    if (SurfaceOf(dst, s)) {
        const QRect device = target.translated(dst.Offset());
        // The image, already of the target's size, is lined up with the target's top left pixel,
        // and the clip limits what is written.
        BlitRop(s, device.translated(s.origin), image.isNull() ? nullptr : &image, rop,
                WritableClip(dst, s, device), pattern);
        return TRUE;
    }
    // The painter path needs a picture, so an operation without a source gets one filled with the
    // pattern colour.
    if (image.isNull()) {
        image = QImage(target.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor::fromRgb(pattern | 0xFF000000u));
    }
    BlitWithPainter(dst, target, image, rop);
    return TRUE;
}

} // namespace

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, DWORD rop)
{
    DcImpl* dc = Impl();
    if (!dc)
        return FALSE;
    // Source and target have the same size, so nothing is scaled. A null source fails only for
    // operations that read it.
    return Blt(*dc, x, y, width, height, source ? source->Impl() : nullptr, xSrc, ySrc, width, height, rop,
               std::nullopt);
}

BOOL CDC::StretchBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, int srcWidth,
                     int srcHeight, DWORD rop)
{
    DcImpl* dc = Impl();
    if (!dc)
        return FALSE;
    return Blt(*dc, x, y, width, height, source ? source->Impl() : nullptr, xSrc, ySrc, srcWidth, srcHeight, rop,
               std::nullopt);
}

BOOL CDC::TransparentBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, int srcWidth,
                         int srcHeight, UINT transparent)
{
    DcImpl* dc = Impl();
    // Mirroring is not offered here, so negative sizes are refused.
    if (!dc || !source || width < 0 || height < 0 || srcWidth < 0 || srcHeight < 0)
        return FALSE;
    // Always a plain copy; the colour given marks the source pixels to leave out.
    return Blt(*dc, x, y, width, height, source->Impl(), xSrc, ySrc, srcWidth, srcHeight, SRCCOPY,
               static_cast<COLORREF>(transparent));
}

BOOL CDC::PatBlt(int x, int y, int width, int height, DWORD rop)
{
    DcImpl* dc = Impl();
    // There is no source to give, so operations that need one are refused.
    if (!dc || RopUsesSource(rop))
        return FALSE;
    return Blt(*dc, x, y, width, height, nullptr, 0, 0, 0, 0, rop, std::nullopt);
}

void vl::ui::detail::DrawImage(CDC* dc, const QImage& image, const QRect& dst)
{
    // Does nothing for a null dc, a dead context, an empty image or an empty target.
    DcImpl* impl = dc ? DcOf(dc->GetSafeHdc()) : nullptr;
    if (!impl || image.isNull() || dst.isEmpty())
        return;
    PainterOp p(*impl, PainterOp::Fill);
    if (!p)
        return;
    // PainterOp switches smoothing off; it is wanted only when the picture changes size, as copies
    // at the same size should stay exact.
    if (dst.size() != image.size())
        p->setRenderHint(QPainter::SmoothPixmapTransform, true);
    p->drawImage(dst, image);
}

BOOL CDC::DrawIcon(int x, int y, HICON icon)
{
    const QImage image = QImageOfIcon(icon);
    if (image.isNull())
        return FALSE;
    // Drawn at the icon's own size, with its transparency.
    DrawImage(this, image, QRect(QPoint(x, y), image.size()));
    return TRUE;
}

BOOL CDC::DrawIconEx(int x, int y, HICON icon, int cx, int cy)
{
    const QImage image = QImageOfIcon(icon);
    if (image.isNull())
        return FALSE;
    // Each side on its own: zero or less takes the icon's own size for that side.
    const QSize size(cx > 0 ? cx : image.width(), cy > 0 ? cy : image.height());
    DrawImage(this, image, QRect(QPoint(x, y), size));
    return TRUE;
}

BOOL CDC::DrawBitmap(CBitmap* bitmap, LPCRECT rect)
{
    if (!bitmap || !rect)
        return FALSE;
    const QImage image = QImageOf(static_cast<HBITMAP>(bitmap->m_hObject));
    if (image.isNull())
        return FALSE;
    // Stretched to fill the rectangle, without regard to proportions.
    DrawImage(this, image, ToQRect(*rect));
    return TRUE;
}

// ---- CDC: text ------------------------------------------------------------------------------

int CDC::DrawText(LPCTSTR text, int count, LPRECT rect, UINT format)
{
    DcImpl* dc = Impl();
    // The text is copied into a QString first, so the caller's buffer is not changed, not even by
    // the ellipsis flags.
    return dc ? DrawTextImpl(*dc, ToQString(text, count), rect, format) : 0;
}

int CDC::DrawText(const CString& text, LPRECT rect, UINT format)
{
    return DrawText(text.GetString(), text.GetLength(), rect, format);
}

BOOL CDC::TextOut(int x, int y, LPCTSTR text, int count)
{
    DcImpl* dc = Impl();
    // Null text is fine as long as no characters are asked for.
    if (!dc || (!text && count > 0))
        return FALSE;
    const QString s = ToQString(text, count);
    const QFont font = CurrentFont(*dc);
    const QFontMetrics fm(font);
    const int w = fm.horizontalAdvance(s);
    const int h = fm.height();
    const UINT align = dc->a.textAlign;
    // With this flag the x and y given are ignored and the text goes on from the current position.
    if (align & TA_UPDATECP) {
        x = dc->a.position.x();
        y = dc->a.position.y();
    }
    // The reference point before alignment; turning the text and updating the position both need
    // it.
    const int ox = x;
    const int oy = y;
    // TA_CENTER contains the bit of TA_RIGHT, so the whole value is compared first. TA_BASELINE
    // and TA_BOTTOM below have the same relation.
    if ((align & TA_CENTER) == TA_CENTER)
        x -= w / 2;
    else if (align & TA_RIGHT)
        x -= w;
    int top = y;
    if ((align & TA_BASELINE) == TA_BASELINE)
        top = y - fm.ascent();
    else if (align & TA_BOTTOM)
        top = y - h;
    {
        PainterOp p(*dc, PainterOp::Text);
        if (p) {
            const LONG escapement = dc->a.font ? dc->a.font->log.lfEscapement : 0;
            if (escapement != 0) {
                // Turned text: counter-clockwise about the reference point.
                p->translate(ox, oy);
                // The escapement is in tenths of a degree counter-clockwise and rotate() turns
                // clockwise, hence the sign: 900 becomes -90.
                p->rotate(-escapement / 10.0);
                p->translate(-ox, -oy);
            }
            // Filled after the turn, so the background box is turned along with the text.
            if (dc->a.bkMode == OPAQUE && w > 0)
                p->fillRect(QRect(x, top, w, h), ToQColor(dc->a.bkColour));
            p->drawText(QPoint(x, top + fm.ascent()), s);
        }
    }
    // Moves on by the width, to the left for right-aligned text. Centred text leaves the position
    // alone.
    if ((align & TA_UPDATECP) && (align & TA_CENTER) != TA_CENTER)
        dc->a.position.setX((align & TA_RIGHT) ? ox - w : ox + w);
    return TRUE;
}

BOOL CDC::TextOut(int x, int y, const CString& text) { return TextOut(x, y, text.GetString(), text.GetLength()); }

BOOL CDC::ExtTextOut(int x, int y, UINT options, LPCRECT rect, LPCTSTR text, UINT count, const int*)
{
    DcImpl* dc = Impl();
    if (!dc)
        return FALSE;
    if ((options & ETO_OPAQUE) && rect) {
        // The inner block ends this painter before TextOut opens another: an image takes one
        // active painter at a time.
        PainterOp p(*dc, PainterOp::Fill);
        if (p)
            p->fillRect(ToQRect(*rect), ToQColor(dc->a.bkColour));
    }
    // Without text the call just fills the rectangle, a common way to paint a plain background.
    if (!text || count == 0)
        return TRUE;
    if ((options & ETO_CLIPPED) && rect) {
        // The clip is narrowed for this call only; RestoreDC brings the old one back.
        const int saved = SaveDC();
        IntersectClipRect(rect);
        TextOut(x, y, text, static_cast<int>(count));
        RestoreDC(saved);
        return TRUE;
    }
    return TextOut(x, y, text, static_cast<int>(count));
}

BOOL CDC::ExtTextOut(int x, int y, UINT options, LPCRECT rect, const CString& text, const int* dx)
{
    return ExtTextOut(x, y, options, rect, text.GetString(), static_cast<UINT>(text.GetLength()), dx);
}

CSize CDC::GetTextExtent(LPCTSTR text, int count) const
{
    DcImpl* dc = Impl();
    if (!dc)
        return CSize();
    // One line measured with the selected font. Tabs are not expanded, and an empty text still has
    // the height of the font.
    const QFontMetrics fm(CurrentFont(*dc));
    return CSize(fm.horizontalAdvance(ToQString(text, count)), fm.height());
}

CSize CDC::GetTextExtent(const CString& text) const { return GetTextExtent(text.GetString(), text.GetLength()); }

BOOL CDC::GetTextExtentExPoint(LPCTSTR text, int count, int maxExtent, int* fit, int* dx, LPSIZE size) const
{
    DcImpl* dc = Impl();
    if (!dc)
        return FALSE;
    const QString s = ToQString(text, count);
    const QFontMetrics fm(CurrentFont(*dc));
    int fitted = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        // Each beginning is measured as a whole, not character by character, so spacing between
        // pairs of letters is included.
        const int end = fm.horizontalAdvance(s.left(i + 1));
        // Receives the distance from the start to the end of character i, so the array needs room
        // for every character.
        if (dx)
            dx[i] = end;
        // fitted == i stops the count at the first character that goes over. Ends at 8, 16 and 24
        // with a limit of 20 give 2.
        if (end <= maxExtent && fitted == i)
            fitted = static_cast<int>(i + 1);
    }
    if (fit)
        *fit = fitted;
    if (size)
        *size = SIZE{fm.horizontalAdvance(s), fm.height()};
    return TRUE;
}

BOOL CDC::GetTextMetrics(LPTEXTMETRIC metrics) const
{
    DcImpl* dc = Impl();
    if (!dc || !metrics)
        return FALSE;
    const QFont font = CurrentFont(*dc);
    const QFontMetrics fm(font);
    TEXTMETRIC tm;
    tm.tmHeight = fm.height();
    tm.tmAscent = fm.ascent();
    tm.tmDescent = fm.descent();
    // The height of the font less its nominal size. pixelSize() is -1 for a font set in points,
    // which the inner max turns into 1.
    tm.tmInternalLeading = std::max(0, fm.height() - std::max(1, font.pixelSize()));
    tm.tmExternalLeading = std::max(0, fm.leading());
    tm.tmAveCharWidth = fm.averageCharWidth();
    tm.tmMaxCharWidth = fm.maxWidth();
    // A weight of 0 in the LOGFONT means "not stated" and is reported as normal.
    tm.tmWeight = dc->a.font && dc->a.font->log.lfWeight > 0 ? dc->a.font->log.lfWeight : FW_NORMAL;
    tm.tmItalic = font.italic() ? 1 : 0;
    tm.tmUnderlined = font.underline() ? 1 : 0;
    tm.tmStruckOut = font.strikeOut() ? 1 : 0;
    tm.tmDigitizedAspectX = vl::ui::GetLogicalDpi();
    tm.tmDigitizedAspectY = vl::ui::GetLogicalDpi();
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFFFC;
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = 0x20;
    // The pitch bit set means a variable pitch; TrueType-like outline font.
    tm.tmPitchAndFamily = static_cast<BYTE>((QFontInfo(font).fixedPitch() ? 0 : 0x01) | 0x06 |
                                            (dc->a.font ? (dc->a.font->log.lfPitchAndFamily & 0xF0) : FF_SWISS));
    tm.tmCharSet = dc->a.font ? dc->a.font->log.lfCharSet : static_cast<BYTE>(DEFAULT_CHARSET);
    *metrics = tm;
    return TRUE;
}

int CDC::GetTextFace(int count, LPTSTR face) const
{
    DcImpl* dc = Impl();
    if (!dc || !dc->a.font)
        return 0;
    const wchar_t* name = dc->a.font->log.lfFaceName;
    const int length = static_cast<int>(std::wcslen(name));
    // A null buffer asks for the size needed, the closing zero included.
    if (!face)
        return length + 1;
    if (count <= 0)
        return 0;
    // Leaves room for the closing zero. "Arial" with count 4 gives "Ari" and returns 3.
    const int n = std::min(length, count - 1);
    std::wmemcpy(face, name, static_cast<std::size_t>(n));
    face[n] = 0;
    return n;
}

int CDC::GetTextFace(CString& face) const
{
    DcImpl* dc = Impl();
    // Empty, and so length 0, without a context or a font.
    face = dc && dc->a.font ? CString(dc->a.font->log.lfFaceName) : CString();
    return face.GetLength();
}

// ---- window contexts --------------------------------------------------------------------------

namespace vl::ui::detail {

namespace {

// The paint events in progress, oldest first. Paints can nest, so there may be more than one.
std::vector<const PaintScope*>& Scopes()
{
    static std::vector<const PaintScope*> s;
    return s;
}

// Drawing done outside painting, per widget, waiting for the next paint.
struct PendingLayer {
    // Turns null when the widget is destroyed, so a left-over layer can be recognised and dropped.
    QPointer<QWidget> widget;
    // In widget coordinates, transparent where nothing was drawn.
    QImage image;
};

std::vector<PendingLayer>& PendingLayers()
{
    static std::vector<PendingLayer> layers;
    return layers;
}

void AddPendingLayer(QWidget* widget, const QImage& image)
{
    auto& layers = PendingLayers();
    // Layers of destroyed widgets are cleared out here, as no paint event will come for them.
    std::erase_if(layers, [](const PendingLayer& l) { return !l.widget; });
    for (PendingLayer& l : layers) {
        if (l.widget != widget)
            continue;
        // A widget has one layer at most: newer drawing goes on top of what is waiting, in the
        // order it was made.
        QPainter p(&l.image);
        p.drawImage(0, 0, image);
        return;
    }
    layers.push_back(PendingLayer{widget, image});
}

} // namespace

// Announces a paint event for as long as the object lives; contexts made for the widget in that
// time use its painter. The painter must still be active when the scope ends, because waiting
// layers are drawn then.
PaintScope::PaintScope(QWidget* widget, QPainter* painter, const QRect& updateRect, bool erase)
    : widget_(widget), painter_(painter), update_(updateRect), erase_(erase)
{
    Scopes().push_back(this);
}

PaintScope::~PaintScope()
{
    auto& scopes = Scopes();
    // Removed by address, so it does not matter whether this is the newest scope.
    scopes.erase(std::remove(scopes.begin(), scopes.end(), this), scopes.end());
    auto& layers = PendingLayers();
    for (auto it = layers.begin(); it != layers.end(); ++it) {
        if (it->widget != widget_)
            continue;
        // Drawn last, on top of what the event has painted. The layer is dropped afterwards and so
        // shows for one paint only.
        if (painter_ && painter_->isActive())
            painter_->drawImage(0, 0, it->image);
        layers.erase(it);
        // There is no second layer for this widget, and the iterator is no longer valid after the
        // erase.
        break;
    }
}

const PaintScope* ActivePaintScope(const QWidget* widget)
{
    const auto& scopes = Scopes();
    // Newest first, so a nested paint of the same widget finds its own scope.
    for (auto it = scopes.rbegin(); it != scopes.rend(); ++it)
        if ((*it)->Widget() == widget)
            return *it;
    return nullptr;
}

} // namespace vl::ui::detail

namespace {

// Hands drawing done outside painting to the widget's next paint.
void FlushDeferred(DcImpl* dc)
{
    // Only deferred contexts have drawing to hand over; an Info context's picture is not shown
    // anywhere.
    if (!dc || dc->kind != DcImpl::Kind::Deferred || !dc->drew || !dc->widget)
        return;
    AddPendingLayer(dc->widget, dc->image);
    // Asks for the paint event in which the layer will be drawn.
    dc->widget->update();
    // Starts afresh: later drawing goes into a new, transparent image, so nothing is handed over
    // twice.
    dc->drew = false;
    dc->image = QImage();
}

// A context kept for a while (GetDC without a prompt ReleaseDC) shows its
// drawing once the current event has been handled.
void ScheduleFlush(DcImpl& dc)
{
    // One timer is enough for any number of drawing calls until it fires.
    if (dc.flushScheduled || !dc.widget)
        return;
    dc.flushScheduled = true;
    // The handle is captured, not used as a pointer: the context may be deleted before the timer
    // fires, and DcOf then gives nullptr. The widget as timer context cancels the call if the
    // widget goes first.
    const HDC handle = reinterpret_cast<HDC>(static_cast<void*>(&dc));
    QTimer::singleShot(0, dc.widget.data(), [handle] {
        if (DcImpl* live = DcOf(handle)) {
            live->flushScheduled = false;
            FlushDeferred(live);
        }
    });
}

// Chooses the kind of context for a window. ps is filled in only during a paint event; the caller
// becomes the owner of the result.
DcImpl* NewWindowDc(QWidget* widget, bool paint, PAINTSTRUCT* ps)
{
    if (!widget) {
        // Without a window the context has the size of the screen. It serves for measuring, and
        // what is drawn on it is not shown.
        DcImpl* dc = NewDc(DcImpl::Kind::Info);
        const CSize screen = vl::ui::GetScreenSize();
        dc->bounds = QRect(0, 0, screen.cx, screen.cy);
        return dc;
    }
    DcImpl* dc = nullptr;
    if (const PaintScope* scope = ActivePaintScope(widget); scope && scope->Painter()) {
        dc = NewDc(DcImpl::Kind::Painter);
        // Borrowed from the paint event. windowDc lets Revalidate notice when the event is over
        // and switch the context to deferred drawing.
        dc->painter = scope->Painter();
        dc->windowDc = true;
        // A paint context covers the update area, a client context the whole
        // client area (the paint event's clip applies to both).
        dc->bounds = paint ? scope->UpdateRect() : widget->rect();
        if (ps) {
            ps->rcPaint = ToRECT(scope->UpdateRect());
            ps->fErase = scope->Erase() ? TRUE : FALSE;
        }
    } else if (paint) {
        // A paint context outside a paint event: nothing is due for painting,
        // so the drawing goes nowhere.
        dc = NewDc(DcImpl::Kind::Info);
    } else {
        // Outside painting a window cannot be drawn on directly, so the drawing is collected for
        // its next paint.
        dc = NewDc(DcImpl::Kind::Deferred);
        dc->bounds = widget->rect();
    }
    dc->widget = widget;
    return dc;
}

} // namespace

void CDC::InitForWindow(CWnd* wnd, bool paint)
{
    // An earlier context of this object is let go first, as Adopt overwrites the handle.
    DeleteDC();
    CDCAccess::Adopt(*this, NewWindowDc(wnd ? WidgetOf(wnd) : nullptr, paint, nullptr));
}

CPaintDC::CPaintDC(CWnd* wnd) : m_pWnd(wnd)
{
    // Passes m_ps so that the update area and the erase flag are filled in; the handle is added
    // once the context has been adopted.
    CDCAccess::Adopt(*this, NewWindowDc(wnd ? WidgetOf(wnd) : nullptr, true, &m_ps));
    m_ps.hdc = m_hDC;
}

CPaintDC::~CPaintDC() = default;

CClientDC::CClientDC(CWnd* wnd) : m_pWnd(wnd) { InitForWindow(wnd, false); }

// Must happen here: ~CDC runs afterwards and destroys the context together with its picture.
CClientDC::~CClientDC() { FlushDeferred(Impl()); }

CWindowDC::CWindowDC(CWnd* wnd) : m_pWnd(wnd) { InitForWindow(wnd, false); }

CWindowDC::~CWindowDC() { FlushDeferred(Impl()); }

namespace vl::ui::detail {

std::unique_ptr<CDC> MakePaintDC(QPainter* painter, QWidget* widget)
{
    auto dc = std::make_unique<CDC>();
    // windowDc stays unset, so Revalidate leaves this context alone and the painter must remain
    // valid for as long as the CDC is drawn on.
    DcImpl* impl = NewDc(DcImpl::Kind::Painter);
    impl->painter = painter;
    impl->widget = widget;
    // The widget's area when there is one, else the size of what is painted on.
    if (widget)
        impl->bounds = widget->rect();
    else if (painter && painter->device())
        impl->bounds = QRect(0, 0, painter->device()->width(), painter->device()->height());
    // Clipped-away parts do not count as drawable. Rounding goes outwards, so a partly covered
    // pixel is kept.
    if (painter && painter->hasClipping())
        impl->bounds &= painter->clipBoundingRect().toAlignedRect();
    CDCAccess::Adopt(*dc, impl);
    return dc;
}

CDC* AcquireWindowDC(QWidget* widget)
{
    // Belongs to the caller, who ends it with ReleaseWindowDC.
    auto* dc = new CDC;
    CDCAccess::Adopt(*dc, NewWindowDc(widget, false, nullptr));
    return dc;
}

void ReleaseWindowDC(CDC* dc)
{
    if (!dc)
        return;
    // Before the delete, which would throw the collected drawing away.
    FlushDeferred(DcOf(dc->GetSafeHdc()));
    delete dc;
}

} // namespace vl::ui::detail

// ---- functions on handles ---------------------------------------------------------------------

HDC CreateCompatibleDC(HDC)
{
    // The wrapper is not returned; it stays reachable as the context's owner, and ownedByHandle
    // tells DeleteDC that it may be deleted through the handle.
    auto* dc = new CDC;
    dc->CreateCompatibleDC(nullptr);
    DcOf(dc->m_hDC)->ownedByHandle = true;
    return dc->m_hDC;
}

BOOL DeleteDC(HDC dc)
{
    DcImpl* impl = DcOf(dc);
    // Contexts that belong to a CDC object elsewhere are refused, since deleting that object here
    // would pull it from under its user.
    if (!impl || !impl->ownedByHandle)
        return FALSE;
    // Deleting the wrapper ends the context too, through ~CDC.
    delete impl->owner;
    return TRUE;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    // This and the functions below go through FromHandle, so they work whether or not a CDC object
    // exists for the handle. A dead handle gives the failure value.
    CDC* c = CDC::FromHandle(dc);
    return c ? c->SelectObject(object) : nullptr;
}

COLORREF SetTextColor(HDC dc, COLORREF colour)
{
    CDC* c = CDC::FromHandle(dc);
    return c ? c->SetTextColor(colour) : CLR_INVALID;
}

COLORREF SetBkColor(HDC dc, COLORREF colour)
{
    CDC* c = CDC::FromHandle(dc);
    return c ? c->SetBkColor(colour) : CLR_INVALID;
}

int SetBkMode(HDC dc, int mode)
{
    CDC* c = CDC::FromHandle(dc);
    return c ? c->SetBkMode(mode) : 0;
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush)
{
    CDC* c = CDC::FromHandle(dc);
    CBrush* b = CBrush::FromHandle(brush);
    // All three are needed; the member function returns nothing, so success is reported from here.
    if (!c || !b || !rect)
        return 0;
    c->FillRect(rect, b);
    return 1;
}

int DrawText(HDC dc, LPCTSTR text, int count, LPRECT rect, UINT format)
{
    CDC* c = CDC::FromHandle(dc);
    return c ? c->DrawText(text, count, rect, format) : 0;
}

BOOL GetTextExtentPoint32(HDC dc, LPCTSTR text, int count, LPSIZE size)
{
    CDC* c = CDC::FromHandle(dc);
    if (!c || !size)
        return FALSE;
    *size = c->GetTextExtent(text, count < 0 ? 0 : count);
    return TRUE;
}

BOOL GetTextMetrics(HDC dc, LPTEXTMETRIC metrics)
{
    CDC* c = CDC::FromHandle(dc);
    return c ? c->GetTextMetrics(metrics) : FALSE;
}

int GetDeviceCaps(HDC dc, int index)
{
    CDC* c = CDC::FromHandle(dc);
    return c ? c->GetDeviceCaps(index) : 0;
}

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop)
{
    CDC* d = CDC::FromHandle(dst);
    // A dead source handle arrives as a null source, which fails only if the operation reads one.
    return d ? d->BitBlt(x, y, width, height, CDC::FromHandle(src), xSrc, ySrc, rop) : FALSE;
}

BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int srcWidth,
                int srcHeight, DWORD rop)
{
    CDC* d = CDC::FromHandle(dst);
    return d ? d->StretchBlt(x, y, width, height, CDC::FromHandle(src), xSrc, ySrc, srcWidth, srcHeight, rop)
             : FALSE;
}

BOOL GradientFill(HDC dc, TRIVERTEX* vertices, ULONG vertexCount, void* mesh, ULONG meshCount, ULONG mode)
{
    CDC* c = CDC::FromHandle(dc);
    return c ? c->GradientFill(vertices, vertexCount, mesh, meshCount, mode) : FALSE;
}

COLORREF GetPixel(HDC dc, int x, int y)
{
    CDC* c = CDC::FromHandle(dc);
    return c ? c->GetPixel(x, y) : CLR_INVALID;
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour)
{
    CDC* c = CDC::FromHandle(dc);
    return c ? c->SetPixel(x, y, colour) : CLR_INVALID;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon)
{
    CDC* c = CDC::FromHandle(dc);
    return c ? c->DrawIcon(x, y, icon) : FALSE;
}

BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int cx, int cy, UINT, HBRUSH, UINT)
{
    // The unnamed arguments are accepted and ignored: the icon is drawn in one piece with its own
    // transparency.
    CDC* c = CDC::FromHandle(dc);
    return c ? c->DrawIconEx(x, y, icon, cx, cy) : FALSE;
}

BOOL DrawEdge(HDC dc, LPRECT rect, UINT edge, UINT flags)
{
    CDC* c = CDC::FromHandle(dc);
    return c ? c->DrawEdge(rect, edge, flags) : FALSE;
}

BOOL DrawFocusRect(HDC dc, const RECT* rect)
{
    CDC* c = CDC::FromHandle(dc);
    // The member function gives no answer, so both conditions are tested here to return one.
    if (!c || !rect)
        return FALSE;
    c->DrawFocusRect(rect);
    return TRUE;
}

void vl::ui::test::RecordCutTexts(bool on)
{
    // Switching on starts an empty log; switching off keeps what was collected, so it can be read
    // afterwards.
    g_recordCutTexts = on;
    if (on)
        CutTextLog().clear();
}

const std::vector<std::wstring>& vl::ui::test::CutTexts()
{
    // A reference to the live log, not a copy: it grows while recording is on and is emptied by
    // the next RecordCutTexts(true).
    return CutTextLog();
}
