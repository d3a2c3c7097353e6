// Pens, brushes, fonts, bitmaps, regions, icons and image lists over Qt.

#include "Gdi.h"

#include "Dc.h"
#include "ResourceLibrary.h"
#include "SysMetrics.h"
#include "detail/GdiImpl.h"
#include "detail/PaintBridge.h"
#include "detail/QtBridge.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <limits>
#include <mutex>
#include <unordered_map>

// Computes number * numerator / denominator in 64 bits, so the product cannot overflow, and rounds
// to the nearest integer. With 5, 1, 2 the quotient is 2 and the remainder 1; twice the remainder
// reaches the denominator, so the result is 3, and -5, 1, 2 gives -3. A zero denominator gives -1,
// which a caller cannot tell from a real -1.
int MulDiv(int number, int numerator, int denominator)
{
    if (denominator == 0)
        return -1;
    const long long p = static_cast<long long>(number) * numerator;
    long long q = p / denominator;
    const long long r = p % denominator;
    // Round halves away from zero.
    if (2 * std::llabs(r) >= std::llabs(static_cast<long long>(denominator)))
        q += ((p < 0) != (denominator < 0)) ? -1 : 1;
    return static_cast<int>(q);
}

namespace vl::ui::detail {

// Defined here, where CGdiObject is a complete type, because destroying an object also destroys
// the wrapper it may hold in its shadow member.
GdiObject::~GdiObject() = default;

namespace {

// Recursive because StockObject, SysColorBrushObject and DefaultBitmap hold it while they call
// Register, which locks it again; a plain mutex would deadlock there. It also guards the stock
// table and the making of shadow wrappers.
std::recursive_mutex& RegistryMutex()
{
    static std::recursive_mutex m;
    return m;
}

// Maps each handle to the object behind it. A handle is the object's own address, and the entry
// holds a shared reference, so an object lives at least as long as its handle is registered.
std::unordered_map<const void*, std::shared_ptr<GdiObject>>& Registry()
{
    static std::unordered_map<const void*, std::shared_ptr<GdiObject>> r;
    return r;
}

} // namespace

HGDIOBJ Register(std::shared_ptr<GdiObject> object)
{
    std::lock_guard lock(RegistryMutex());
    // The key is read before the move below, which leaves the parameter empty.
    const void* key = object.get();
    Registry()[key] = std::move(object);
    return reinterpret_cast<HGDIOBJ>(const_cast<void*>(key));
}

// Resolves a handle without dereferencing it: an address that is not in the map gives null, as a
// null handle does. The shared pointer returned keeps the object alive for the caller even if the
// handle is deleted meanwhile.
std::shared_ptr<GdiObject> Lookup(const void* handle)
{
    if (!handle)
        return nullptr;
    std::lock_guard lock(RegistryMutex());
    auto it = Registry().find(handle);
    return it == Registry().end() ? nullptr : it->second;
}

// Drops the registry's reference to an object. Unknown handles and stock objects are left as they
// are, so deleting a stock handle has no effect here. The owner link is cleared because the object
// may live on through references taken by Lookup.
void Unregister(const void* handle)
{
    std::shared_ptr<GdiObject> keep;   // destroyed after the lock is released
    std::lock_guard lock(RegistryMutex());
    auto it = Registry().find(handle);
    if (it == Registry().end() || it->second->stock)
        return;
    keep = std::move(it->second);
    Registry().erase(it);
    keep->owner = nullptr;
}

QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

COLORREF ToColorRef(QRgb c)
{
    return RGB(static_cast<BYTE>(qRed(c)), static_cast<BYTE>(qGreen(c)), static_cast<BYTE>(qBlue(c)));
}

void EnsureGuiApplication()
{
    // Fonts cannot be measured before Qt's application object exists; a
    // program makes it at start-up, a test that only draws into memory
    // contexts gets it here.
    if (!QCoreApplication::instance())
        EnsureApplication();
}

namespace {

// Windows face names and the Linux fonts that stand in for them.
void InstallFontSubstitutes()
{
    static std::once_flag once;
    // Qt's substitution table belongs to the whole process, so it is filled once, before the first
    // font is built. Qt tries the substitutes in list order, so the condensed sans faces win where
    // they are installed.
    std::call_once(once, [] {
        const QStringList sans{"DejaVu Sans Condensed", "Liberation Sans Narrow", "DejaVu Sans", "Liberation Sans",
                               "Noto Sans", "FreeSans"};
        for (const char* face : {"Tahoma", "MS Sans Serif", "Microsoft Sans Serif", "Segoe UI", "Arial",
                                 "Arial Unicode MS", "Calibri", "Calabri", "Verdana", "MS Shell Dlg",
                                 "MS Shell Dlg 2", "System"})
            QFont::insertSubstitutions(QString::fromLatin1(face), sans);
        const QStringList mono{"DejaVu Sans Mono", "Liberation Mono", "Noto Sans Mono", "FreeMono"};
        for (const char* face : {"Courier New", "Courier", "Lucida Console", "Consolas", "Terminal"})
            QFont::insertSubstitutions(QString::fromLatin1(face), mono);
        const QStringList serif{"DejaVu Serif", "Liberation Serif", "Noto Serif", "FreeSerif"};
        for (const char* face : {"Times New Roman", "Times", "Georgia"})
            QFont::insertSubstitutions(QString::fromLatin1(face), serif);
    });
}

QString FaceName(const LOGFONT& log)
{
    // Stops at the terminator or at the array's end, so a name that fills all LF_FACESIZE
    // characters without a terminator is still read within bounds.
    std::size_t n = 0;
    while (n < LF_FACESIZE && log.lfFaceName[n])
        ++n;
    return QString::fromWCharArray(log.lfFaceName, static_cast<qsizetype>(n));
}

} // namespace

// Builds the Qt font for a LOGFONT. Family, weight and style are set before the height, and the
// height before the width, because the later steps measure the font as it stands so far. A
// negative height is a character height and is used directly, a positive one is a cell height
// found by measuring, and zero means 9 points.
QFont MakeQFont(const LOGFONT& log)
{
    InstallFontSubstitutes();
    QFont f;
    QString face = FaceName(log);
    // The high four bits of lfPitchAndFamily hold the family and the low two the pitch. They
    // choose a face when the name is empty, and otherwise just give Qt a hint for when the named
    // face is not found.
    const int family = log.lfPitchAndFamily & 0xF0;
    const bool fixed = (log.lfPitchAndFamily & 0x03) == FIXED_PITCH;
    if (face.isEmpty())
        face = fixed || family == FF_MODERN ? QStringLiteral("Courier New")
               : family == FF_ROMAN         ? QStringLiteral("Times New Roman")
                                            : QStringLiteral("Tahoma");
    f.setFamily(face);
    switch (family) {
    case FF_ROMAN: f.setStyleHint(QFont::Serif); break;
    case FF_MODERN: f.setStyleHint(QFont::Monospace); break;
    case FF_SCRIPT: f.setStyleHint(QFont::Cursive); break;
    case FF_DECORATIVE: f.setStyleHint(QFont::Decorative); break;
    default: f.setStyleHint(fixed ? QFont::Monospace : QFont::SansSerif); break;
    }
    if (fixed)
        f.setFixedPitch(true);
    if (log.lfWeight > 0)
        f.setWeight(static_cast<QFont::Weight>(std::clamp<LONG>(log.lfWeight, 1, 1000)));
    else
        f.setWeight(QFont::Normal);
    f.setItalic(log.lfItalic != 0);
    f.setUnderline(log.lfUnderline != 0);
    f.setStrikeOut(log.lfStrikeOut != 0);
    if (log.lfQuality == NONANTIALIASED_QUALITY)
        f.setStyleStrategy(QFont::NoAntialias);

    if (log.lfHeight < 0) {
        f.setPixelSize(std::max<LONG>(1, -log.lfHeight));
    } else if (log.lfHeight > 0) {
        // A cell height: the largest character height whose ascent plus
        // descent still fits.
        EnsureGuiApplication();
        // The first guess scales by the measured cell. For a height of 16 whose font at 16 pixels
        // has a cell of 19, 16 * 16 / 19 rounds to 13. The two loops below then correct the guess,
        // first down until the font fits, then up while one pixel more still fits.
        f.setPixelSize(log.lfHeight);
        const double cell = QFontMetricsF(f).ascent() + QFontMetricsF(f).descent();
        int px = std::max(1, static_cast<int>(std::lround(log.lfHeight * log.lfHeight / std::max(1.0, cell))));
        f.setPixelSize(px);
        while (px > 1 && QFontMetrics(f).height() > log.lfHeight)
            f.setPixelSize(--px);
        while (true) {
            QFont bigger(f);
            bigger.setPixelSize(px + 1);
            if (QFontMetrics(bigger).height() > log.lfHeight)
                break;
            f = bigger;
            ++px;
        }
    } else {
        // At 96 dots per inch 9 points come to 9 * 96 / 72 = 12 pixels.
        f.setPixelSize(MulDiv(9, GetLogicalDpi(), 72));
    }
    if (log.lfWidth > 0) {
        EnsureGuiApplication();
        // lfWidth asks for an average character width, which Qt expresses as a stretch in percent.
        // A width of 6 for a font averaging 8 gives 6 * 100 / 8 = 75. This must follow the height,
        // since the average depends on the final pixel size. The clamp keeps within the range
        // setStretch accepts.
        const int average = QFontMetrics(f).averageCharWidth();
        if (average > 0)
            f.setStretch(std::clamp(static_cast<int>(log.lfWidth * 100 / average), 1, 4000));
    }
    return f;
}

// Turns a logical pen into a Qt pen. Style bits outside PS_STYLE_MASK are ignored, and a width of
// zero or less draws as one pixel. Dash styles count just for pens one pixel wide; a wider pen
// comes out solid whatever style it was given.
QPen MakeQPen(const PenObject& pen)
{
    const int style = static_cast<int>(pen.log.lopnStyle) & PS_STYLE_MASK;
    if (style == PS_NULL)
        return QPen(Qt::NoPen);
    const int width = std::max<LONG>(1, pen.log.lopnWidth.x);
    QPen q(ToQColor(pen.log.lopnColor));
    q.setWidth(width);
    if (width == 1) {
        // A thin line leaves out its last pixel, as the device does.
        q.setCapStyle(Qt::FlatCap);
        q.setJoinStyle(Qt::MiterJoin);
        // Qt measures dash patterns in pen widths, alternating dash and gap, so at width 1 the
        // numbers are pixels: PS_DASH draws 18 and skips 6. PS_SOLID and unlisted styles fall
        // through to an unbroken line.
        switch (style) {
        case PS_DASH: q.setDashPattern({18, 6}); break;
        case PS_DOT: q.setDashPattern({3, 3}); break;
        case PS_DASHDOT: q.setDashPattern({9, 6, 3, 6}); break;
        case PS_DASHDOTDOT: q.setDashPattern({9, 3, 3, 3, 3, 3}); break;
        default: break;
        }
    } else {
        // Wide pens are solid with round ends and joins.
        q.setCapStyle(Qt::RoundCap);
        q.setJoinStyle(Qt::RoundJoin);
    }
    return q;
}

// Gives the single colour that stands for a brush. A system colour brush is asked first, since its
// colour is looked up at each call and not kept in lbColor. Pattern and null brushes have no one
// colour and give the fallback.
COLORREF BrushColour(const BrushObject& brush, COLORREF fallback)
{
    if (brush.sysColor >= 0)
        return GetSysColor(brush.sysColor);
    if (brush.log.lbStyle == BS_SOLID || brush.log.lbStyle == BS_HATCHED)
        return brush.log.lbColor;
    return fallback;
}

QBrush MakeQBrush(const BrushObject& brush)
{
    if (brush.sysColor >= 0)
        return QBrush(ToQColor(GetSysColor(brush.sysColor)));
    switch (brush.log.lbStyle) {
    case BS_SOLID: return QBrush(ToQColor(brush.log.lbColor));
    case BS_HATCHED: {
        // The horizontal pattern is the starting value, so HS_HORIZONTAL and an unknown hatch both
        // end up with it.
        Qt::BrushStyle s = Qt::HorPattern;
        switch (static_cast<int>(brush.log.lbHatch)) {
        case HS_VERTICAL: s = Qt::VerPattern; break;
        case HS_FDIAGONAL: s = Qt::FDiagPattern; break;
        case HS_BDIAGONAL: s = Qt::BDiagPattern; break;
        case HS_CROSS: s = Qt::CrossPattern; break;
        case HS_DIAGCROSS: s = Qt::DiagCrossPattern; break;
        default: break;
        }
        return QBrush(ToQColor(brush.log.lbColor), s);
    }
    case BS_PATTERN: return brush.pattern.isNull() ? QBrush(Qt::NoBrush) : QBrush(brush.pattern);
    default: return QBrush(Qt::NoBrush);
    }
}

namespace {

// Builds a stock font without registering it, which lets RefreshStockFonts use it for a throwaway
// copy. The index is stored in the object so that the same font can be rebuilt later.
std::shared_ptr<FontObject> MakeStockFont(int index)
{
    auto f = std::make_shared<FontObject>();
    f->stock = true;
    f->stockIndex = index;
    LOGFONT& log = f->log;
    const wchar_t* face = L"Tahoma";
    if (index == OEM_FIXED_FONT || index == ANSI_FIXED_FONT || index == SYSTEM_FIXED_FONT) {
        face = L"Courier New";
        log.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    }
    // The names used here are much shorter than the array, and wcsncpy fills the rest with zeros,
    // so the name ends properly.
    std::wcsncpy(log.lfFaceName, face, LF_FACESIZE - 1);
    // The handheld's system and dialog font: 9 points, regular.
    log.lfHeight = -MulDiv(9, GetLogicalDpi(), 72);
    log.lfWeight = FW_NORMAL;
    f->font = MakeQFont(log);
    return f;
}

// Holds the stock objects by their index, and the system colour brushes by colour index from 0 to
// COLOR_MENUBAR. The slots fill on first use. Their references keep each object alive, so a stock
// handle stays valid once given out.
struct StockTable {
    std::array<std::shared_ptr<GdiObject>, 18> objects{};
    std::shared_ptr<BitmapObject> defaultBitmap;
    std::array<std::shared_ptr<BrushObject>, 31> sysBrushes{};
};

StockTable& Stock()
{
    static StockTable t;
    return t;
}

} // namespace

// Makes a stock object on first request and hands out the same one afterwards. The lock is held
// from the look at the slot until it is filled, so two threads cannot create two objects for one
// index. Indices out of range, or in range but without a case below, give null and leave the slot
// empty.
std::shared_ptr<GdiObject> StockObject(int index)
{
    if (index < 0 || index >= 18)
        return nullptr;
    std::lock_guard lock(RegistryMutex());
    auto& slot = Stock().objects[static_cast<std::size_t>(index)];
    if (slot)
        return slot;
    auto brush = [](COLORREF c, UINT style) {
        auto b = std::make_shared<BrushObject>();
        b->log.lbStyle = style;
        b->log.lbColor = c;
        return b;
    };
    auto pen = [](COLORREF c, UINT style) {
        auto p = std::make_shared<PenObject>();
        p->log.lopnStyle = style;
        p->log.lopnWidth.x = 1;
        p->log.lopnColor = c;
        return p;
    };
    std::shared_ptr<GdiObject> o;
    switch (index) {
    case WHITE_BRUSH: o = brush(RGB(255, 255, 255), BS_SOLID); break;
    case LTGRAY_BRUSH: o = brush(RGB(192, 192, 192), BS_SOLID); break;
    case GRAY_BRUSH: o = brush(RGB(128, 128, 128), BS_SOLID); break;
    case DKGRAY_BRUSH: o = brush(RGB(64, 64, 64), BS_SOLID); break;
    case BLACK_BRUSH: o = brush(RGB(0, 0, 0), BS_SOLID); break;
    case NULL_BRUSH: o = brush(0, BS_NULL); break;
    case WHITE_PEN: o = pen(RGB(255, 255, 255), PS_SOLID); break;
    case BLACK_PEN: o = pen(RGB(0, 0, 0), PS_SOLID); break;
    case NULL_PEN: o = pen(0, PS_NULL); break;
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case ANSI_VAR_FONT:
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
    case SYSTEM_FIXED_FONT:
    case DEFAULT_GUI_FONT: o = MakeStockFont(index); break;
    default: return nullptr;
    }
    // The flag is set before the object can be reached by its handle, because Unregister and
    // DeleteObject rely on it to leave the object in place.
    o->stock = true;
    Register(o);
    slot = o;
    return o;
}

// Returns the shared brush of a system colour. It stores the index and not the colour, so the same
// handle paints with whatever GetSysColor reports at the time of use. The index may come with
// SYS_COLOR_INDEX_FLAG set, which is masked off before the range check.
std::shared_ptr<BrushObject> SysColorBrushObject(int index)
{
    index &= ~SYS_COLOR_INDEX_FLAG;
    if (index < 0 || index > COLOR_MENUBAR)
        return nullptr;
    std::lock_guard lock(RegistryMutex());
    auto& slot = Stock().sysBrushes[static_cast<std::size_t>(index)];
    if (!slot) {
        slot = std::make_shared<BrushObject>();
        slot->stock = true;
        slot->sysColor = index;
        slot->log.lbStyle = BS_SOLID;
        Register(slot);
    }
    return slot;
}

// Returns the one shared black bitmap of one pixel. It reports 1 bit per pixel to GetObject
// although its image is kept in 32 bits, as bitsPerPixel is a separate field from the image's own
// format.
std::shared_ptr<BitmapObject> DefaultBitmap()
{
    std::lock_guard lock(RegistryMutex());
    auto& b = Stock().defaultBitmap;
    if (!b) {
        b = std::make_shared<BitmapObject>();
        b->stock = true;
        b->bitsPerPixel = 1;
        b->image = QImage(1, 1, QImage::Format_RGB32);
        b->image.fill(Qt::black);
        Register(b);
    }
    return b;
}

// Rebuilds the stock fonts for the current logical resolution. The new values are copied into the
// existing objects, so handles and wrappers given out earlier stay valid and show the new size.
// Slots not yet filled are skipped, since they will be built with the current resolution when
// first asked for.
void RefreshStockFonts()
{
    std::lock_guard lock(RegistryMutex());
    for (auto& o : Stock().objects) {
        if (!o || o->kind != GdiKind::Font)
            continue;
        auto f = std::static_pointer_cast<FontObject>(o);
        auto fresh = MakeStockFont(f->stockIndex);
        f->log = fresh->log;
        f->font = fresh->font;
    }
}

// ---- bridge ------------------------------------------------------------------------

QFont QFontOf(HFONT font)
{
    // A null handle, or one of another kind, gives the default GUI font, so text can still be
    // measured and drawn.
    if (auto f = LookupAs<FontObject>(font, GdiKind::Font))
        return f->font;
    return std::static_pointer_cast<FontObject>(StockObject(DEFAULT_GUI_FONT))->font;
}

QColor QColorOf(COLORREF colour) { return ToQColor(colour); }

QBrush QBrushOf(HBRUSH brush)
{
    // Here a handle that is not a brush gives a brush that paints nothing, unlike the fallback
    // font above.
    if (auto b = LookupAs<BrushObject>(brush, GdiKind::Brush))
        return MakeQBrush(*b);
    return QBrush(Qt::NoBrush);
}

COLORREF ColourOfBrush(HBRUSH brush, COLORREF fallback)
{
    if (auto b = LookupAs<BrushObject>(brush, GdiKind::Brush))
        return BrushColour(*b, fallback);
    return fallback;
}

// The image returned shares its pixels with the bitmap until one side is written to, so taking it
// is cheap. A handle that is no bitmap gives a null image.
QImage QImageOf(HBITMAP bitmap)
{
    if (auto b = LookupAs<BitmapObject>(bitmap, GdiKind::Bitmap))
        return b->image;
    return QImage();
}

QImage QImageOfIcon(HICON icon)
{
    if (auto i = LookupAs<IconObject>(icon, GdiKind::Icon))
        return i->image;
    return QImage();
}

// The raw address remains valid after the temporary shared pointer goes, because the stock table
// and the registry both keep the font.
HFONT DefaultGuiFont() { return static_cast<HFONT>(reinterpret_cast<HGDIOBJ>(StockObject(DEFAULT_GUI_FONT).get())); }

} // namespace vl::ui::detail

using namespace vl::ui::detail;

// The access CGdiObject's internals need from the registry.
struct CGdiObjectAccess {
    // Points a wrapper at a handle it does not own. With m_borrowed set, the wrapper's destructor
    // leaves the object alone.
    static void SetBorrowed(CGdiObject& o, HGDIOBJ h)
    {
        o.m_hObject = h;
        o.m_borrowed = true;
    }
};

namespace {

// Creates an empty wrapper of the class that fits the kind. Icons have no wrapper class and give
// null, which TypedFromHandle passes on.
std::unique_ptr<CGdiObject> MakeWrapper(GdiKind kind)
{
    switch (kind) {
    case GdiKind::Pen: return std::make_unique<CPen>();
    case GdiKind::Brush: return std::make_unique<CBrush>();
    case GdiKind::Font: return std::make_unique<CFont>();
    case GdiKind::Bitmap: return std::make_unique<CBitmap>();
    case GdiKind::Region: return std::make_unique<CRgn>();
    case GdiKind::Icon: break;
    }
    return nullptr;
}

// Finds the C++ wrapper for a handle, or null when the handle is unknown or of another kind. An
// owner of the right class is returned as it is. Otherwise the object gets a borrowed wrapper,
// made once and kept in its shadow member, so repeated calls return the same pointer. That wrapper
// belongs to the object: callers must not delete it or use it after the object is gone.
template <class T>
T* TypedFromHandle(const void* handle, GdiKind kind)
{
    auto o = Lookup(handle);
    if (!o || o->kind != kind)
        return nullptr;
    if (auto* typed = dynamic_cast<T*>(o->owner))
        return typed;
    std::lock_guard lock(RegistryMutex());
    if (!o->shadow) {
        o->shadow = MakeWrapper(kind);
        if (!o->shadow)
            return nullptr;
        CGdiObjectAccess::SetBorrowed(*o->shadow, reinterpret_cast<HGDIOBJ>(o.get()));
    }
    return dynamic_cast<T*>(o->shadow.get());
}

HGDIOBJ HandleOf(const std::shared_ptr<GdiObject>& o) { return reinterpret_cast<HGDIOBJ>(o.get()); }

} // namespace

// ---- CGdiObject -------------------------------------------------------------------

CGdiObject::~CGdiObject()
{
    if (!m_borrowed)
        DeleteObject();
}

// Lets go of the handle and removes the object from the registry. A stock object stays registered
// and the call still returns TRUE. FALSE means that there was no handle, or that its object had
// already been deleted by other means.
BOOL CGdiObject::DeleteObject()
{
    if (!m_hObject)
        return FALSE;
    const HGDIOBJ h = m_hObject;
    auto keep = Lookup(h);   // keeps a borrowed wrapper alive until we return
    m_hObject = nullptr;
    if (!keep)
        return FALSE;
    // Another wrapper may be the registered owner, and its link must not be cut by this one.
    if (keep->owner == this)
        keep->owner = nullptr;
    if (!keep->stock)
        Unregister(h);
    return TRUE;
}

// Takes ownership of an existing handle, so this wrapper's destructor will delete it. It refuses
// when the wrapper already holds a handle, borrowed or owned, and when the handle is not
// registered.
BOOL CGdiObject::Attach(HGDIOBJ object)
{
    if (m_hObject)
        return FALSE;
    auto o = Lookup(object);
    if (!o)
        return FALSE;
    m_hObject = object;
    m_borrowed = false;
    o->owner = this;
    return TRUE;
}

// Replaces whatever the wrapper holds. An owned object is deleted first, while a borrowed handle
// is just forgotten. The Create methods check their arguments and build the new object before
// coming here, so a create that fails on its arguments leaves the old object in place.
BOOL CGdiObject::AttachNew(HGDIOBJ object)
{
    if (m_hObject && !m_borrowed)
        DeleteObject();
    m_hObject = nullptr;
    return Attach(object);
}

// Gives up the handle without deleting the object, which stays registered. From then on the caller
// is responsible for passing the handle to DeleteObject or attaching it elsewhere.
HGDIOBJ CGdiObject::Detach()
{
    const HGDIOBJ h = m_hObject;
    if (auto o = Lookup(h); o && o->owner == this)
        o->owner = nullptr;
    m_hObject = nullptr;
    return h;
}

BOOL CGdiObject::CreateStockObject(int index)
{
    auto o = StockObject(index);
    return o ? AttachNew(HandleOf(o)) : FALSE;
}

int CGdiObject::GetObject(int count, LPVOID buffer) const { return ::GetObject(m_hObject, count, buffer); }

UINT CGdiObject::GetObjectType() const { return ::GetObjectType(m_hObject); }

// Returns the owner if there is one, and otherwise a borrowed wrapper of the class that matches
// the object's kind, so that a later cast to CPen or CFont succeeds. Icons give null.
CGdiObject* CGdiObject::FromHandle(HGDIOBJ object)
{
    auto o = Lookup(object);
    if (!o)
        return nullptr;
    if (o->owner)
        return o->owner;
    switch (o->kind) {
    case GdiKind::Pen: return TypedFromHandle<CPen>(object, o->kind);
    case GdiKind::Brush: return TypedFromHandle<CBrush>(object, o->kind);
    case GdiKind::Font: return TypedFromHandle<CFont>(object, o->kind);
    case GdiKind::Bitmap: return TypedFromHandle<CBitmap>(object, o->kind);
    case GdiKind::Region: return TypedFromHandle<CRgn>(object, o->kind);
    case GdiKind::Icon: break;
    }
    return nullptr;
}

// ---- pens, brushes ----------------------------------------------------------------

BOOL CPen::CreatePen(int style, int width, COLORREF colour)
{
    LOGPEN log;
    log.lopnStyle = static_cast<UINT>(style);
    log.lopnWidth.x = width;
    log.lopnColor = colour;
    return CreatePenIndirect(&log);
}

// Registers a copy of the description, so the caller's LOGPEN may go away at once. The Qt pen is
// not built here but by MakeQPen from this copy.
BOOL CPen::CreatePenIndirect(const LOGPEN* pen)
{
    if (!pen)
        return FALSE;
    auto p = std::make_shared<PenObject>();
    p->log = *pen;
    return AttachNew(Register(p));
}

CPen* CPen::FromHandle(HPEN pen) { return TypedFromHandle<CPen>(pen, GdiKind::Pen); }

BOOL CBrush::CreateSolidBrush(COLORREF colour)
{
    LOGBRUSH log;
    log.lbStyle = BS_SOLID;
    log.lbColor = colour;
    return CreateBrushIndirect(&log);
}

BOOL CBrush::CreateHatchBrush(int hatch, COLORREF colour)
{
    LOGBRUSH log;
    log.lbStyle = BS_HATCHED;
    log.lbColor = colour;
    log.lbHatch = static_cast<std::uintptr_t>(hatch);
    return CreateBrushIndirect(&log);
}

BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* brush)
{
    // Pattern brushes are refused because this path copies only the LOGBRUSH and has no picture to
    // give the brush; CreatePatternBrush takes the bitmap itself.
    if (!brush || brush->lbStyle == BS_PATTERN)
        return FALSE;
    auto b = std::make_shared<BrushObject>();
    b->log = *brush;
    return AttachNew(Register(b));
}

BOOL CBrush::CreatePatternBrush(CBitmap* bitmap)
{
    auto source = bitmap ? LookupAs<BitmapObject>(bitmap->m_hObject, GdiKind::Bitmap) : nullptr;
    if (!source)
        return FALSE;
    auto b = std::make_shared<BrushObject>();
    b->log.lbStyle = BS_PATTERN;
    // The brush gets its own copy of the pixels, so drawing into the bitmap or deleting it later
    // does not change the brush.
    b->pattern = source->image.copy();
    return AttachNew(Register(b));
}

// Fixes the colour at the moment of the call. The brush does not follow later changes of the
// system colours, unlike the one from SysColorBrushObject.
BOOL CBrush::CreateSysColorBrush(int index)
{
    index &= ~SYS_COLOR_INDEX_FLAG;
    if (index < 0 || index > COLOR_MENUBAR)
        return FALSE;
    return CreateSolidBrush(GetSysColor(index));
}

CBrush* CBrush::FromHandle(HBRUSH brush) { return TypedFromHandle<CBrush>(brush, GdiKind::Brush); }

// ---- fonts --------------------------------------------------------------------------

BOOL CFont::CreateFontIndirect(const LOGFONT* font)
{
    if (!font)
        return FALSE;
    auto f = std::make_shared<FontObject>();
    f->log = *font;
    // Ends the name whatever the caller passed, since it is copied out again by GetObject. The Qt
    // font is built now, from the corrected copy, and kept for all later use.
    f->log.lfFaceName[LF_FACESIZE - 1] = 0;
    f->font = MakeQFont(f->log);
    return AttachNew(Register(f));
}

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                       BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                       BYTE quality, BYTE pitchAndFamily, LPCTSTR faceName)
{
    LOGFONT log;
    log.lfHeight = height;
    log.lfWidth = width;
    log.lfEscapement = escapement;
    log.lfOrientation = orientation;
    log.lfWeight = weight;
    log.lfItalic = italic;
    log.lfUnderline = underline;
    log.lfStrikeOut = strikeOut;
    log.lfCharSet = charSet;
    log.lfOutPrecision = outPrecision;
    log.lfClipPrecision = clipPrecision;
    log.lfQuality = quality;
    log.lfPitchAndFamily = pitchAndFamily;
    // At most LF_FACESIZE - 1 characters are copied, so a longer name is cut. Without a name the
    // field keeps its initial value.
    if (faceName)
        std::wcsncpy(log.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreateFontIndirect(&log);
}

// The size is given in tenths of a point and is passed through lfHeight, where
// CreatePointFontIndirect reads it in that unit.
BOOL CFont::CreatePointFont(int pointSize, LPCTSTR faceName, CDC* dc)
{
    LOGFONT log;
    log.lfCharSet = DEFAULT_CHARSET;
    log.lfHeight = pointSize;
    if (faceName)
        std::wcsncpy(log.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreatePointFontIndirect(&log, dc);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONT* font, CDC* dc)
{
    if (!font)
        return FALSE;
    LOGFONT log = *font;
    // The resolution is that of the device context if one is given, and otherwise the logical
    // screen resolution.
    const int dpi = dc ? dc->GetDeviceCaps(LOGPIXELSY) : vl::ui::GetLogicalDpi();
    // Tenths of a point become pixels: at 96 dots per inch 90 gives 90 * 96 / 720 = 12, where 720
    // is 72 points times 10. The result is forced negative so that MakeQFont takes it as a
    // character height, whichever sign the caller used.
    log.lfHeight = -std::abs(MulDiv(static_cast<int>(font->lfHeight), dpi, 720));
    return CreateFontIndirect(&log);
}

CFont* CFont::FromHandle(HFONT font) { return TypedFromHandle<CFont>(font, GdiKind::Font); }

// ---- bitmaps -----------------------------------------------------------------------

namespace {

// Pictures decoded before, by their bytes: dialogs made again and again
// (the point store dialog for every point) paint the same header and button
// pictures each time. Only small pictures are kept (resources, not photos),
// and the whole cache is dropped when it grows past its cap. A kept picture
// is shared until someone draws into a bitmap made from it, which then gets
// its own copy.
constexpr std::size_t kMaxCachedPictureBytes = 64 * 1024;
constexpr std::size_t kMaxCachedPictures = 256;
// Guards the map below but not the decoding, so a slow picture does not hold up other threads.
std::mutex g_pictureCacheLock;
std::unordered_map<std::string, QImage> g_pictureCache;

QImage DecodeUncached(const void* data, std::size_t size);

// Looks a picture up by its complete bytes, so a match means identical data and not just an equal
// hash. Empty or null data and pictures over the size limit go straight to the decoder. A failed
// decoding is not remembered and is tried again next time.
QImage DecodePicture(const void* data, std::size_t size)
{
    if (!data || size == 0 || size > kMaxCachedPictureBytes)
        return DecodeUncached(data, size);
    std::string key(static_cast<const char*>(data), size);
    {
        std::lock_guard<std::mutex> lock(g_pictureCacheLock);
        auto found = g_pictureCache.find(key);
        if (found != g_pictureCache.end())
            return found->second;
    }
    QImage image = DecodeUncached(data, size);
    if (!image.isNull()) {
        std::lock_guard<std::mutex> lock(g_pictureCacheLock);
        // At 256 entries the map is emptied and then holds just the new picture. If two threads
        // decode the same bytes at once, emplace keeps the entry that arrived first. Images
        // already handed out keep their pixels after the map is cleared.
        if (g_pictureCache.size() >= kMaxCachedPictures)
            g_pictureCache.clear();
        g_pictureCache.emplace(std::move(key), image);
    }
    return image;
}

QImage DecodeUncached(const void* data, std::size_t size)
{
    QImage image;
    if (!DecodeBytes(image, data, size))
        return QImage();
    // Bitmaps made from encoded data thus have one of two 32-bit formats, premultiplied when the
    // picture has an alpha channel and plain RGB when it has none.
    return image.hasAlphaChannel() ? image.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                                   : image.convertToFormat(QImage::Format_RGB32);
}

// Searches the current library before the base one, so a picture in the current library hides the
// base picture of the same number. Within a library the image resources come before the binary
// resources of type PNG. Null means that neither has the number.
const std::string* FindImageResource(UINT id)
{
    for (const vl::res::ResourceLibrary* lib : {vl::res::Current(), vl::res::Base()}) {
        if (!lib)
            continue;
        if (const std::string* bytes = lib->Image(id))
            return bytes;
        if (const std::string* bytes = lib->Binary(L"PNG", id))
            return bytes;
    }
    return nullptr;
}

} // namespace

// The device context is not used: the bitmap has 32 bits per pixel on any device. A zero side
// becomes one pixel, so 0 by 20 gives a 1 by 20 bitmap, and a negative side fails. The picture
// starts out black.
BOOL CBitmap::CreateCompatibleBitmap(CDC*, int width, int height)
{
    if (width < 0 || height < 0)
        return FALSE;
    auto b = std::make_shared<BitmapObject>();
    b->image = QImage(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
    if (b->image.isNull())
        return FALSE;
    b->image.fill(Qt::black);
    return AttachNew(Register(b));
}

// Builds a bitmap from raw rows, the top row first. One plane and 1, 24 or 32 bits per pixel are
// accepted, and all of them are stored as 32-bit pixels. Without bits the bitmap stays black.
BOOL CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    if (width <= 0 || height <= 0 || planes != 1 ||
        (bitsPerPixel != 1 && bitsPerPixel != 24 && bitsPerPixel != 32))
        return FALSE;
    auto b = std::make_shared<BitmapObject>();
    b->bitsPerPixel = static_cast<int>(bitsPerPixel);
    b->image = QImage(width, height, QImage::Format_RGB32);
    if (b->image.isNull())
        return FALSE;
    b->image.fill(Qt::black);
    if (bits) {
        const auto* p = static_cast<const BYTE*>(bits);
        // Source rows are padded to a multiple of two bytes. Ten pixels at 1 bit need (10 + 15) /
        // 16 = 1 word, so 2 bytes; three pixels at 24 bits need (72 + 15) / 16 = 5 words, so 10
        // bytes. The caller's buffer must hold height rows of this length.
        const int stride = ((width * static_cast<int>(bitsPerPixel) + 15) / 16) * 2;
        for (int y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<QRgb*>(b->image.scanLine(y));
            const BYTE* src = p + static_cast<std::ptrdiff_t>(y) * stride;
            for (int x = 0; x < width; ++x) {
                // In 1-bit rows the highest bit is the leftmost pixel, and a set bit is white.
                // Colour rows store blue, green, red in that order; the fourth byte of a 32-bit
                // pixel is ignored and the pixel becomes opaque.
                if (bitsPerPixel == 1)
                    row[x] = (src[x / 8] & (0x80 >> (x % 8))) ? 0xFFFFFFFFu : 0xFF000000u;
                else if (bitsPerPixel == 24)
                    row[x] = qRgb(src[3 * x + 2], src[3 * x + 1], src[3 * x]);
                else
                    row[x] = qRgb(src[4 * x + 2], src[4 * x + 1], src[4 * x]);
            }
        }
    }
    return AttachNew(Register(b));
}

BOOL CBitmap::LoadBitmap(UINT resourceId)
{
    const std::string* bytes = FindImageResource(resourceId);
    return bytes ? LoadImageData(bytes->data(), bytes->size()) : FALSE;
}

// Decodes before it touches the wrapper, so data that cannot be read leaves the present bitmap in
// place.
BOOL CBitmap::LoadImageData(const void* data, std::size_t size)
{
    QImage image = DecodePicture(data, size);
    if (image.isNull())
        return FALSE;
    auto b = std::make_shared<BitmapObject>();
    b->image = std::move(image);
    return AttachNew(Register(b));
}

CSize CBitmap::GetSize() const
{
    if (auto b = LookupAs<BitmapObject>(m_hObject, GdiKind::Bitmap))
        return CSize(b->image.width(), b->image.height());
    return CSize(0, 0);
}

std::string CBitmap::EncodeJpeg(int quality) const
{
    auto b = LookupAs<BitmapObject>(m_hObject, GdiKind::Bitmap);
    if (!b || b->image.isNull())
        return std::string();
    // JPEG keeps no transparency.
    const QImage opaque = b->image.convertToFormat(QImage::Format_RGB32);
    // The row length is passed separately because it is the image's own and may differ from four
    // times the width. The converted image must outlive this call, since the encoder reads its
    // pixels directly.
    return EncodeJpegPixels(reinterpret_cast<const std::uint32_t*>(opaque.constBits()), opaque.width(),
                            opaque.height(), opaque.bytesPerLine(), quality, opaque.dotsPerMeterX(),
                            opaque.dotsPerMeterY());
}

// Encodes pixels that belong to no bitmap. Rows must follow each other without padding, at four
// bytes per pixel.
std::string CBitmap::EncodeJpeg(const std::uint32_t* pixels, int width, int height, int quality)
{
    // The density a new bitmap has now (the screen's).
    const QImage density(1, 1, QImage::Format_RGB32);
    return EncodeJpegPixels(pixels, width, height, static_cast<std::ptrdiff_t>(width) * 4, quality,
                            density.dotsPerMeterX(), density.dotsPerMeterY());
}

CBitmap* CBitmap::FromHandle(HBITMAP bitmap) { return TypedFromHandle<CBitmap>(bitmap, GdiKind::Bitmap); }

// ---- regions -------------------------------------------------------------------------

namespace {

// Sorts a region by its number of rectangles: none is null, one is simple, more is complex. An
// ellipse usually needs many and so is complex.
int RegionKind(const QRegion& r)
{
    if (r.isEmpty())
        return NULLREGION;
    return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Accepts corners in either order. Right and bottom lie just outside the rectangle, so left 10,
// top 5, right 2, bottom 9 gives a rectangle at 2, 5 that is 8 wide and 4 high.
QRect NormalRect(int left, int top, int right, int bottom)
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    return QRect(left, top, right - left, bottom - top);
}

std::shared_ptr<RegionObject> RegionOf(const CRgn* rgn)
{
    return rgn ? LookupAs<RegionObject>(rgn->m_hObject, GdiKind::Region) : nullptr;
}

} // namespace

BOOL CRgn::CreateRectRgn(int left, int top, int right, int bottom)
{
    auto r = std::make_shared<RegionObject>();
    r->region = QRegion(NormalRect(left, top, right, bottom));
    return AttachNew(Register(r));
}

BOOL CRgn::CreateRectRgnIndirect(const RECT* rect)
{
    return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : FALSE;
}

BOOL CRgn::CreateEllipticRgn(int left, int top, int right, int bottom)
{
    auto r = std::make_shared<RegionObject>();
    r->region = QRegion(NormalRect(left, top, right, bottom), QRegion::Ellipse);
    return AttachNew(Register(r));
}

BOOL CRgn::CreateEllipticRgnIndirect(const RECT* rect)
{
    return rect ? CreateEllipticRgn(rect->left, rect->top, rect->right, rect->bottom) : FALSE;
}

// Changes the existing region in place, so its handle stays the same, and creates one only when
// the wrapper has none.
void CRgn::SetRectRgn(int left, int top, int right, int bottom)
{
    if (auto r = RegionOf(this))
        r->region = QRegion(NormalRect(left, top, right, bottom));
    else
        CreateRectRgn(left, top, right, bottom);
}

void CRgn::SetRectRgn(const RECT* rect)
{
    if (rect)
        SetRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

// Combines two regions into this one and returns the kind of the result. The result is worked out
// before this region is written, so a or b may be this same object. RGN_COPY does not look at b. A
// missing source or an unknown mode returns RGN_ERROR and leaves this region unchanged.
int CRgn::CombineRgn(const CRgn* a, const CRgn* b, int mode)
{
    auto ra = RegionOf(a);
    auto rb = RegionOf(b);
    if (!ra || (mode != RGN_COPY && !rb))
        return RGN_ERROR;
    QRegion result;
    switch (mode) {
    case RGN_AND: result = ra->region.intersected(rb->region); break;
    case RGN_OR: result = ra->region.united(rb->region); break;
    case RGN_XOR: result = ra->region.xored(rb->region); break;
    case RGN_DIFF: result = ra->region.subtracted(rb->region); break;
    case RGN_COPY: result = ra->region; break;
    default: return RGN_ERROR;
    }
    auto self = RegionOf(this);
    if (!self) {
        if (!CreateRectRgn(0, 0, 0, 0))
            return RGN_ERROR;
        self = RegionOf(this);
    }
    self->region = result;
    return RegionKind(result);
}

BOOL CRgn::EqualRgn(const CRgn* other) const
{
    auto a = RegionOf(this);
    auto b = RegionOf(other);
    // Two wrappers without a region do not count as equal; both must hold one.
    return a && b && a->region == b->region;
}

int CRgn::OffsetRgn(int dx, int dy)
{
    auto r = RegionOf(this);
    if (!r)
        return RGN_ERROR;
    r->region.translate(dx, dy);
    return RegionKind(r->region);
}

int CRgn::GetRgnBox(LPRECT rect) const
{
    auto r = RegionOf(this);
    if (!r || !rect)
        return RGN_ERROR;
    // The edges are computed from the width and height because QRect::right() is the last pixel
    // inside, while a RECT's right lies one past it. A rectangle at 2 that is 8 wide has right() 9
    // but needs 10 here. An empty region gives a RECT of zeros.
    const QRect b = r->region.boundingRect();
    *rect = r->region.isEmpty() ? RECT{} : RECT{b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
    return RegionKind(r->region);
}

BOOL CRgn::PtInRegion(int x, int y) const
{
    auto r = RegionOf(this);
    return r && r->region.contains(QPoint(x, y));
}

BOOL CRgn::RectInRegion(const RECT* rect) const
{
    auto r = RegionOf(this);
    // True when the rectangle and the region share at least one pixel; the rectangle's corners may
    // come in either order.
    return r && rect && r->region.intersects(NormalRect(rect->left, rect->top, rect->right, rect->bottom));
}

CRgn* CRgn::FromHandle(HRGN rgn) { return TypedFromHandle<CRgn>(rgn, GdiKind::Region); }

// ---- encoded pictures -------------------------------------------------------------------

namespace vl::ui::detail {

namespace {

bool StartsWith(const unsigned char* bytes, std::size_t size, std::string_view magic)
{
    // The length is compared first, so memcmp does not read past the end of short data.
    return size >= magic.size() && std::memcmp(bytes, magic.data(), magic.size()) == 0;
}

std::uint32_t BigEndian32(const unsigned char* p)
{
    // The bytes are widened to unsigned 32 bits before shifting, since a byte promoted to int
    // could overflow when moved up by 24. The bytes 0, 0, 0, 13 give 13.
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

std::int32_t LittleEndian32(const unsigned char* p)
{
    return static_cast<std::int32_t>(std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
                                     (std::uint32_t{p[3]} << 24));
}

constexpr std::string_view kPngMagic("\x89PNG\r\n\x1a\n", 8);

} // namespace

// Names the format from the first few bytes, using the names QImageReader expects. A match says
// nothing about the rest of the data, which may still fail to decode. Null means unknown or no
// data.
const char* PictureFormat(const void* data, std::size_t size)
{
    const auto* b = static_cast<const unsigned char*>(data);
    if (!b)
        return nullptr;
    if (StartsWith(b, size, kPngMagic))
        return "png";
    if (StartsWith(b, size, "BM"))
        return "bmp";
    if (StartsWith(b, size, "\xff\xd8\xff"))
        return "jpeg";
    if (StartsWith(b, size, "GIF87a") || StartsWith(b, size, "GIF89a"))
        return "gif";
    return nullptr;
}

// Decodes into image and returns whether it worked, trying the most specific decoder first. Data
// longer than an int can count is refused, because the last attempt passes its length as an int.
bool DecodeBytes(QImage& image, const void* data, std::size_t size)
{
    if (!data || size == 0 || size > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return false;
    // PNG, the resources' pictures, is read with libpng directly: any
    // QImageReader builds Qt's image-plugin factory, which lists and opens
    // every image-format plugin installed. Other formats, and PNGs libpng
    // refuses, go to a reader told the format and not to guess: guessing
    // has every plugin loaded and asked, even when the format is given.
    // Bytes of no known format (or that the named decoder refuses) still go
    // to Qt's guess.
    const char* format = PictureFormat(data, size);
    if (format && std::strcmp(format, "png") == 0 && DecodePng(image, data, size))
        return true;
    if (format) {
        // The byte array refers to the caller's data without copying it, so the data must stay in
        // place while the reader works, as it does within this block.
        QByteArray bytes = QByteArray::fromRawData(static_cast<const char*>(data), static_cast<qsizetype>(size));
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, format);
        reader.setAutoDetectImageFormat(false);
        if (reader.read(&image))
            return true;
    }
    return image.loadFromData(static_cast<const uchar*>(data), static_cast<int>(size));
}

// Finds a picture's dimensions from its header, without decoding pixels where possible. PNG and
// the common BMP headers are read here, and the rest is left to QImageReader. An invalid size is
// returned when the dimensions cannot be told.
QSize PictureSize(const void* data, std::size_t size)
{
    const auto* b = static_cast<const unsigned char*>(data);
    const char* format = PictureFormat(data, size);
    const std::string_view kind = format ? format : "";
    // PNG: the first chunk is the 13-byte header, width and height first.
    if (kind == "png" && size >= 24 && BigEndian32(b + 8) == 13 &&
        std::memcmp(b + 12, "IHDR", 4) == 0) {
        // After the 8-byte signature come the chunk's length at 8 and its type at 12, so the width
        // starts at 16 and the height at 20, which is why 24 bytes are required. Values beyond the
        // range of int are rejected before the casts.
        const std::uint32_t w = BigEndian32(b + 16), h = BigEndian32(b + 20);
        if (w > 0 && h > 0 && w <= 0x7fffffffu && h <= 0x7fffffffu)
            return QSize(static_cast<int>(w), static_cast<int>(h));
        return QSize();
    }
    // BMP with an information header of 40 bytes or more (a negative height
    // is a top-down picture).
    if (kind == "bmp" && size >= 26 && LittleEndian32(b + 14) >= 40) {
        // The file header takes 14 bytes, and the information header that follows starts with its
        // own length, so the width is at 18 and the height at 22. A height of -48 is returned as
        // 48; the smallest 32-bit value is rejected because it has no positive counterpart.
        const std::int32_t w = LittleEndian32(b + 18), h = LittleEndian32(b + 22);
        if (w > 0 && h != 0 && h != std::numeric_limits<std::int32_t>::min())
            return QSize(w, h < 0 ? -h : h);
        return QSize();
    }
    if (!data || size == 0 || size > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return QSize();
    QByteArray bytes = QByteArray::fromRawData(static_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format ? QByteArray(format) : QByteArray());
    // Guessing is switched on only when the first bytes gave no format.
    reader.setAutoDetectImageFormat(format == nullptr);
    return reader.size();
}

} // namespace vl::ui::detail

// ---- icons -----------------------------------------------------------------------------

namespace {

// The icon's picture: premultiplied, at the size asked for (0: its own).
QImage IconImage(QImage image, int cx, int cy)
{
    if (image.isNull())
        return image;
    // The size applies only if both sides are positive, and the picture is stretched to it without
    // keeping its proportions: a 32 by 16 picture asked for at 16 by 16 is squeezed sideways.
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (cx > 0 && cy > 0 && image.size() != QSize(cx, cy))
        image = image.scaled(cx, cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

// Registers a new icon at each call, even when its pixels are shared with a cached picture.
// Destroying one icon therefore leaves others made from the same picture alone. A picture that is
// null gives a null handle.
HICON MakeIcon(QImage image, int cx, int cy)
{
    image = IconImage(std::move(image), cx, cy);
    if (image.isNull())
        return nullptr;
    auto icon = std::make_shared<IconObject>();
    icon->image = std::move(image);
    return reinterpret_cast<HICON>(static_cast<void*>(Register(icon)));
}

// Icon resources decoded once: dialogs made again and again (the point
// store dialog for every point) load the same few icons each time, and
// decoding the PNG is most of their making. The key is the resource's bytes
// and the size asked for, so that icons of different numbers holding the
// same picture (the language menu's) share one decoding, and a resource
// library swapped for another (a language change) never shows a stale one.
std::mutex g_iconCacheLock;
// Pictures are stored already converted and scaled. Access needs g_iconCacheLock.
std::unordered_map<std::string, QImage> g_iconCache;
// Pictures of libraries swapped out stay until the cache is this full.
constexpr std::size_t kMaxCachedIcons = 1024;

// The two sizes are appended as raw integers of fixed length, so the end of the key is always the
// size and the rest the picture's bytes. No two different pairs of picture and size give the same
// key.
std::string IconKey(const std::string& bytes, int cx, int cy)
{
    std::string key = bytes;
    key.append(reinterpret_cast<const char*>(&cx), sizeof cx);
    key.append(reinterpret_cast<const char*>(&cy), sizeof cy);
    return key;
}

} // namespace

BOOL DestroyIcon(HICON icon)
{
    auto o = LookupAs<IconObject>(icon, GdiKind::Icon);
    if (!o)
        return FALSE;
    Unregister(icon);
    return TRUE;
}

namespace vl::ui {

// Returns a new icon handle that the caller must pass to DestroyIcon. The cache saves the decoding
// and scaling, not the handle. A missing resource or one that cannot be decoded gives null and is
// not cached.
HICON LoadIconResource(UINT resourceId, int cx, int cy)
{
    const std::string* bytes = FindImageResource(resourceId);
    if (!bytes)
        return nullptr;
    std::string key = IconKey(*bytes, cx, cy);
    {
        // The lock covers the use of the found entry as well, because another thread may clear the
        // map. MakeIcon takes the registry lock inside this one, so code that holds the registry
        // lock must not load icons, or the two could wait for each other.
        std::lock_guard<std::mutex> lock(g_iconCacheLock);
        auto found = g_iconCache.find(key);
        if (found != g_iconCache.end())
            return MakeIcon(found->second, 0, 0);
    }
    QImage image;
    if (!detail::DecodeBytes(image, bytes->data(), bytes->size()))
        return nullptr;
    // Scaling comes before storing, so a later hit can be used as it is; that is why MakeIcon is
    // called with sizes of 0 here and above.
    image = IconImage(std::move(image), cx, cy);
    {
        std::lock_guard<std::mutex> lock(g_iconCacheLock);
        if (g_iconCache.size() >= kMaxCachedIcons)
            g_iconCache.clear();
        g_iconCache.insert_or_assign(std::move(key), image);
    }
    return MakeIcon(std::move(image), 0, 0);
}

// Tells the size LoadIconResource would give for the same arguments without decoding the picture.
// The header is checked even when a size is asked for, so a missing or unreadable resource gives 0
// by 0.
CSize IconResourceSize(UINT resourceId, int cx, int cy)
{
    const std::string* bytes = FindImageResource(resourceId);
    if (!bytes)
        return CSize(0, 0);
    const QSize natural = detail::PictureSize(bytes->data(), bytes->size());
    if (!natural.isValid() || natural.isEmpty())
        return CSize(0, 0);
    return cx > 0 && cy > 0 ? CSize(cx, cy) : CSize(natural.width(), natural.height());
}

HICON CreateIconFromImageData(const void* data, std::size_t size)
{
    QImage image;
    if (!detail::DecodeBytes(image, data, size))
        return nullptr;
    return MakeIcon(std::move(image), 0, 0);
}

CSize GetIconSize(HICON icon)
{
    if (auto o = detail::LookupAs<detail::IconObject>(icon, detail::GdiKind::Icon))
        return CSize(o->image.width(), o->image.height());
    return CSize(0, 0);
}

} // namespace vl::ui

// ---- functions on handles -------------------------------------------------------------

HGDIOBJ GetStockObject(int index)
{
    auto o = StockObject(index);
    return o ? HandleOf(o) : nullptr;
}

// Deletes the object behind a handle, whether or not a wrapper owns it. Stock objects report
// success and stay.
BOOL DeleteObject(HGDIOBJ object)
{
    auto o = Lookup(object);
    if (!o)
        return FALSE;
    if (o->stock)
        return TRUE;
    if (o->owner) {
        // The owning C++ object forgets the handle.
        CGdiObject* owner = o->owner;
        // Without this the wrapper would keep a handle to a deleted object and try to delete it
        // again in its destructor. The local reference keeps the object itself alive until the
        // function returns.
        owner->Detach();
    }
    Unregister(object);
    return TRUE;
}

// Copies the object's description and returns the number of bytes copied. Without a buffer it
// returns the full size, so a caller can ask first. A count smaller than the structure copies just
// its beginning, and a negative one copies nothing. Regions, icons and unknown handles give 0.
int GetObject(HGDIOBJ object, int count, LPVOID buffer)
{
    auto o = Lookup(object);
    if (!o)
        return 0;
    auto copy = [&](const void* data, int size) {
        if (!buffer)
            return size;
        const int n = std::clamp(count, 0, size);
        std::memcpy(buffer, data, static_cast<std::size_t>(n));
        return n;
    };
    switch (o->kind) {
    case GdiKind::Pen: return copy(&static_cast<PenObject&>(*o).log, sizeof(LOGPEN));
    case GdiKind::Brush: {
        auto& b = static_cast<BrushObject&>(*o);
        // Works on a copy so that a system colour brush reports its present colour while the
        // stored description stays unchanged.
        LOGBRUSH log = b.log;
        if (b.sysColor >= 0)
            log.lbColor = GetSysColor(b.sysColor);
        return copy(&log, sizeof(LOGBRUSH));
    }
    case GdiKind::Font: return copy(&static_cast<FontObject&>(*o).log, sizeof(LOGFONT));
    case GdiKind::Bitmap: {
        auto& b = static_cast<BitmapObject&>(*o);
        BITMAP bm;
        bm.bmWidth = b.image.width();
        bm.bmHeight = b.image.height();
        bm.bmPlanes = 1;
        bm.bmBitsPixel = static_cast<WORD>(b.bitsPerPixel);
        // Uses the same two-byte row padding as CreateBitmap, based on the reported depth and not
        // on the 32-bit storage: 10 pixels at 1 bit give 2 bytes.
        bm.bmWidthBytes = ((bm.bmWidth * bm.bmBitsPixel + 15) / 16) * 2;
        return copy(&bm, sizeof(BITMAP));
    }
    case GdiKind::Region:
    case GdiKind::Icon: break;
    }
    return 0;
}

DWORD GetObjectType(HGDIOBJ object)
{
    auto o = Lookup(object);
    if (!o)
        return 0;
    switch (o->kind) {
    case GdiKind::Pen: return OBJ_PEN;
    case GdiKind::Brush: return OBJ_BRUSH;
    case GdiKind::Font: return OBJ_FONT;
    case GdiKind::Bitmap: return OBJ_BITMAP;
    case GdiKind::Region: return OBJ_REGION;
    case GdiKind::Icon: break;
    }
    return 0;
}

// This and the other free functions below that create objects return a handle no wrapper owns, so
// the object stays registered until it is passed to DeleteObject or attached to a wrapper that
// deletes it.
HBRUSH CreateSolidBrush(COLORREF colour)
{
    auto b = std::make_shared<BrushObject>();
    b->log.lbStyle = BS_SOLID;
    b->log.lbColor = colour;
    return static_cast<HBRUSH>(Register(b));
}

HPEN CreatePen(int style, int width, COLORREF colour)
{
    auto p = std::make_shared<PenObject>();
    p->log.lopnStyle = static_cast<UINT>(style);
    p->log.lopnWidth.x = width;
    p->log.lopnColor = colour;
    return static_cast<HPEN>(Register(p));
}

HFONT CreateFontIndirect(const LOGFONT* font)
{
    if (!font)
        return nullptr;
    auto f = std::make_shared<FontObject>();
    f->log = *font;
    f->log.lfFaceName[LF_FACESIZE - 1] = 0;
    f->font = MakeQFont(f->log);
    return static_cast<HFONT>(Register(f));
}

HRGN CreateRectRgn(int left, int top, int right, int bottom)
{
    auto r = std::make_shared<RegionObject>();
    r->region = QRegion(NormalRect(left, top, right, bottom));
    return static_cast<HRGN>(Register(r));
}

// ---- image lists --------------------------------------------------------------------------

namespace vl::ui::detail {

// The data behind an image list handle. As with GDI objects, owner is the wrapper that holds the
// list and shadow a borrowed wrapper made on demand, but lists have their own registry and their
// own lock.
struct ImageListObject {
    QSize size;
    bool masked = false;
    COLORREF bk = CLR_NONE;
    std::vector<QImage> images;   // ARGB32 premultiplied, all of `size`
    CImageList* owner = nullptr;
    std::unique_ptr<CImageList> shadow;
};

namespace {

// Unlike the registry's lock this one is not recursive, so code that holds it must not call
// ListOf.
std::mutex& ListMutex()
{
    static std::mutex m;
    return m;
}

std::unordered_map<const void*, std::shared_ptr<ImageListObject>>& Lists()
{
    static std::unordered_map<const void*, std::shared_ptr<ImageListObject>> l;
    return l;
}

std::shared_ptr<ImageListObject> ListOf(HIMAGELIST h)
{
    if (!h)
        return nullptr;
    std::lock_guard lock(ListMutex());
    auto it = Lists().find(h);
    return it == Lists().end() ? nullptr : it->second;
}

// Cuts a strip into list-sized images; pixels of the mask colour (or white
// in the mask strip) become transparent when the list is masked.
std::vector<QImage> CutStrip(const ImageListObject& list, const QImage& strip, const QImage* maskStrip,
                             COLORREF maskColour)
{
    std::vector<QImage> out;
    if (strip.isNull() || list.size.isEmpty())
        return out;
    const int cx = list.size.width();
    // Columns left over at the right are dropped: a strip 50 wide cut at 16 gives 3 images. A
    // strip narrower than one image still gives one, and the columns beyond its edge become
    // transparent.
    const int count = std::max(1, strip.width() / cx);
    const QImage source = strip.convertToFormat(QImage::Format_ARGB32);
    const QImage mask = maskStrip ? maskStrip->convertToFormat(QImage::Format_RGB32) : QImage();
    for (int i = 0; i < count; ++i) {
        QImage piece = source.copy(i * cx, 0, cx, source.height());
        QImage pieceMask = mask.isNull() ? QImage() : mask.copy(i * cx, 0, cx, mask.height());
        if (list.masked) {
            const QRgb key = qRgb(GetRValue(maskColour), GetGValue(maskColour), GetBValue(maskColour));
            for (int y = 0; y < piece.height(); ++y) {
                auto* row = reinterpret_cast<QRgb*>(piece.scanLine(y));
                for (int x = 0; x < piece.width(); ++x) {
                    // A mask strip takes precedence over the mask colour. Rows below the end of a
                    // shorter mask stay as they are. With a colour, just fully opaque pixels that
                    // match exactly are cleared, and CLR_NONE clears nothing.
                    bool clear = false;
                    if (!pieceMask.isNull())
                        clear = y < pieceMask.height() && (pieceMask.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF;
                    else if (maskColour != CLR_NONE)
                        clear = (row[x] & 0xFFFFFF) == (key & 0xFFFFFF) && qAlpha(row[x]) == 255;
                    if (clear)
                        row[x] = 0;
                }
            }
        }
        // Scaling must come after masking, because smooth scaling mixes the mask colour into its
        // neighbours and the exact comparison would then miss those pixels.
        if (piece.size() != list.size)
            piece = piece.scaled(list.size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        out.push_back(piece.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
    return out;
}

} // namespace

QImage QImageOfListImage(HIMAGELIST list, int index)
{
    auto l = ListOf(list);
    if (!l || index < 0 || index >= static_cast<int>(l->images.size()))
        return QImage();
    // Shares the pixels with the list until either side is changed; an index out of range gives a
    // null image above.
    return l->images[static_cast<std::size_t>(index)];
}

QSize ImageListImageSize(HIMAGELIST list)
{
    auto l = ListOf(list);
    return l ? l->size : QSize();
}

} // namespace vl::ui::detail

struct CImageListAccess {
    static void SetBorrowed(CImageList& l, HIMAGELIST h)
    {
        l.m_hImageList = h;
        l.m_borrowed = true;
    }
};

namespace {

std::shared_ptr<ImageListObject> ListOfThis(const CImageList* list)
{
    return list ? vl::ui::detail::ListOf(list->m_hImageList) : nullptr;
}

QImage BitmapImage(CBitmap* bitmap)
{
    if (!bitmap)
        return QImage();
    auto b = LookupAs<BitmapObject>(bitmap->m_hObject, GdiKind::Bitmap);
    return b ? b->image : QImage();
}

} // namespace

CImageList::CImageList() = default;

CImageList::~CImageList()
{
    if (!m_borrowed)
        DeleteImageList();
}

// Makes an empty list and registers it under its own address. The size is checked before the old
// list is deleted, so a bad size leaves the old one in place. The last two parameters are ignored,
// as the vector grows by itself.
BOOL CImageList::Create(int cx, int cy, UINT flags, int, int)
{
    if (cx <= 0 || cy <= 0)
        return FALSE;
    DeleteImageList();
    auto l = std::make_shared<ImageListObject>();
    l->size = QSize(cx, cy);
    l->masked = (flags & ILC_MASK) != 0;
    l->owner = this;
    {
        std::lock_guard lock(vl::ui::detail::ListMutex());
        vl::ui::detail::Lists()[l.get()] = l;
    }
    m_hImageList = reinterpret_cast<HIMAGELIST>(static_cast<void*>(l.get()));
    m_borrowed = false;
    return TRUE;
}

// Builds a list from one resource strip. The strip's height becomes the image height and cx the
// width, so a strip of 64 by 16 with cx 16 gives four images of 16 by 16. The list is masked
// unless the mask colour is CLR_NONE.
BOOL CImageList::Create(UINT bitmapId, int cx, int grow, COLORREF mask)
{
    CBitmap bitmap;
    if (!bitmap.LoadBitmap(bitmapId))
        return FALSE;
    const CSize size = bitmap.GetSize();
    if (!Create(cx, size.cy, mask == CLR_NONE ? ILC_COLOR32 : (ILC_COLOR32 | ILC_MASK), 0, grow))
        return FALSE;
    return Add(&bitmap, mask) >= 0;
}

BOOL CImageList::DeleteImageList()
{
    if (!m_hImageList)
        return FALSE;
    // Declared outside the locked block so that the list is destroyed after the lock is released.
    // When this wrapper is the list's own shadow, it also keeps this object alive until the last
    // member has been written.
    std::shared_ptr<ImageListObject> keep;
    {
        std::lock_guard lock(vl::ui::detail::ListMutex());
        auto it = vl::ui::detail::Lists().find(m_hImageList);
        if (it != vl::ui::detail::Lists().end()) {
            keep = std::move(it->second);
            vl::ui::detail::Lists().erase(it);
        }
    }
    m_hImageList = nullptr;
    return keep != nullptr;
}

// Cuts the bitmap into images, appends them and returns the index of the first, or -1 if nothing
// was added. The mask has an effect only in a list created with ILC_MASK.
int CImageList::Add(CBitmap* bitmap, CBitmap* mask)
{
    auto l = ListOfThis(this);
    const QImage strip = BitmapImage(bitmap);
    if (!l || strip.isNull())
        return -1;
    const QImage maskImage = BitmapImage(mask);
    auto pieces = vl::ui::detail::CutStrip(*l, strip, maskImage.isNull() ? nullptr : &maskImage, CLR_NONE);
    const int first = static_cast<int>(l->images.size());
    l->images.insert(l->images.end(), pieces.begin(), pieces.end());
    return pieces.empty() ? -1 : first;
}

int CImageList::Add(CBitmap* bitmap, COLORREF mask)
{
    auto l = ListOfThis(this);
    const QImage strip = BitmapImage(bitmap);
    if (!l || strip.isNull())
        return -1;
    auto pieces = vl::ui::detail::CutStrip(*l, strip, nullptr, mask);
    const int first = static_cast<int>(l->images.size());
    l->images.insert(l->images.end(), pieces.begin(), pieces.end());
    return pieces.empty() ? -1 : first;
}

// Appends one image, stretched to the list's size if the icon differs, and returns its index. The
// list keeps its own image, so the icon may be destroyed afterwards.
int CImageList::Add(HICON icon)
{
    auto l = ListOfThis(this);
    QImage image = QImageOfIcon(icon);
    if (!l || image.isNull())
        return -1;
    if (image.size() != l->size)
        image = image.scaled(l->size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    l->images.push_back(image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    return static_cast<int>(l->images.size()) - 1;
}

BOOL CImageList::Replace(int index, CBitmap* bitmap, CBitmap* mask)
{
    auto l = ListOfThis(this);
    if (!l || index < 0 || index >= static_cast<int>(l->images.size()))
        return FALSE;
    const QImage maskImage = BitmapImage(mask);
    auto pieces =
        vl::ui::detail::CutStrip(*l, BitmapImage(bitmap), maskImage.isNull() ? nullptr : &maskImage, CLR_NONE);
    if (pieces.empty())
        return FALSE;
    // Only the first piece is used; further images in a wider strip are ignored.
    l->images[static_cast<std::size_t>(index)] = pieces.front();
    return TRUE;
}

int CImageList::Replace(int index, HICON icon)
{
    auto l = ListOfThis(this);
    if (!l)
        return -1;
    // An index of -1 appends the icon and returns the new index. Any other index must already
    // exist, or the result is -1.
    if (index == -1)
        return Add(icon);
    QImage image = QImageOfIcon(icon);
    if (index < 0 || index >= static_cast<int>(l->images.size()) || image.isNull())
        return -1;
    if (image.size() != l->size)
        image = image.scaled(l->size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    l->images[static_cast<std::size_t>(index)] = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return index;
}

// Removing one image moves those after it down by one, so indices kept elsewhere must be adjusted.
// An index of -1 empties the list and succeeds even if it was already empty.
BOOL CImageList::Remove(int index)
{
    auto l = ListOfThis(this);
    if (!l)
        return FALSE;
    if (index == -1) {
        l->images.clear();
        return TRUE;
    }
    if (index < 0 || index >= static_cast<int>(l->images.size()))
        return FALSE;
    l->images.erase(l->images.begin() + index);
    return TRUE;
}

int CImageList::GetImageCount() const
{
    auto l = ListOfThis(this);
    return l ? static_cast<int>(l->images.size()) : 0;
}

BOOL CImageList::SetImageCount(UINT count)
{
    auto l = ListOfThis(this);
    if (!l)
        return FALSE;
    QImage blank(l->size, QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::transparent);
    // Growing adds fully transparent images to be filled in by Replace; shrinking drops images
    // from the end.
    l->images.resize(count, blank);
    return TRUE;
}

BOOL CImageList::GetIconSize(int* cx, int* cy) const
{
    auto l = ListOfThis(this);
    if (!l)
        return FALSE;
    if (cx)
        *cx = l->size.width();
    if (cy)
        *cy = l->size.height();
    return TRUE;
}

// Returns the previous colour. CLR_NONE means either that no background was set or that there is
// no list.
COLORREF CImageList::SetBkColor(COLORREF colour)
{
    auto l = ListOfThis(this);
    if (!l)
        return CLR_NONE;
    const COLORREF old = l->bk;
    l->bk = colour;
    return old;
}

COLORREF CImageList::GetBkColor() const
{
    auto l = ListOfThis(this);
    return l ? l->bk : CLR_NONE;
}

// Composes the image in memory and then draws it into the context at the list's size. The stored
// image is not changed. ILD_MASK draws the mask alone and ignores the background colour and the
// blend styles.
BOOL CImageList::Draw(CDC* dc, int index, POINT pt, UINT style)
{
    auto l = ListOfThis(this);
    if (!l || !dc || index < 0 || index >= static_cast<int>(l->images.size()))
        return FALSE;
    QImage image = l->images[static_cast<std::size_t>(index)];
    if (style & ILD_MASK) {
        // The mask: black where the image is, white where it is transparent.
        QImage mask(image.size(), QImage::Format_RGB32);
        // Partly transparent pixels are split at the middle: an alpha of 128 counts as image and
        // becomes black, and 127 becomes white.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                mask.setPixel(x, y, qAlpha(image.pixel(x, y)) > 127 ? 0xFF000000u : 0xFFFFFFFFu);
        image = mask;
    } else {
        QImage composed(image.size(), QImage::Format_ARGB32_Premultiplied);
        composed.fill(Qt::transparent);
        QPainter p(&composed);
        // The background goes in first, so it shows through the image's transparent parts.
        // ILD_TRANSPARENT leaves it out even when the list has a colour.
        if (l->bk != CLR_NONE && !(style & ILD_TRANSPARENT))
            p.fillRect(composed.rect(), ToQColor(l->bk));
        p.drawImage(0, 0, image);
        if (style & (ILD_BLEND25 | ILD_BLEND50)) {
            // Selected or focused: tint with the highlight colour.
            p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
            p.setOpacity((style & ILD_BLEND50) ? 0.5 : 0.25);
            p.fillRect(composed.rect(), ToQColor(GetSysColor(COLOR_HIGHLIGHT)));
        }
        // Painting must be finished before the composed image is passed on.
        p.end();
        image = composed;
    }
    DrawImage(dc, image, QRect(QPoint(pt.x, pt.y), l->size));
    return TRUE;
}

HICON ImageList_GetIcon(HIMAGELIST list, int index, UINT)
{
    const QImage cell = QImageOfListImage(list, index);
    if (cell.isNull())
        return nullptr;
    auto icon = std::make_shared<IconObject>();
    // The icon gets its own copy of the pixels and so does not depend on the list, which may be
    // changed or deleted. The caller must destroy the icon.
    icon->image = cell.copy();
    return reinterpret_cast<HICON>(static_cast<void*>(Register(icon)));
}

HICON CImageList::ExtractIcon(int index)
{
    return ImageList_GetIcon(m_hImageList, index, 0);
}

// Takes over an existing list, which the destructor will then delete. It fails if this wrapper
// already has a list or the handle is unknown.
BOOL CImageList::Attach(HIMAGELIST list)
{
    auto l = vl::ui::detail::ListOf(list);
    if (m_hImageList || !l)
        return FALSE;
    m_hImageList = list;
    m_borrowed = false;
    l->owner = this;
    return TRUE;
}

// Gives up the list without deleting it; it stays registered, and whoever takes the handle must
// attach it again to have it deleted.
HIMAGELIST CImageList::Detach()
{
    const HIMAGELIST h = m_hImageList;
    if (auto l = vl::ui::detail::ListOf(h); l && l->owner == this)
        l->owner = nullptr;
    m_hImageList = nullptr;
    return h;
}

CImageList* CImageList::FromHandle(HIMAGELIST list)
{
    auto l = vl::ui::detail::ListOf(list);
    if (!l)
        return nullptr;
    if (l->owner)
        return l->owner;
    // The lock is taken only after ListOf has returned, since ListOf takes the same one. It makes
    // two threads share one shadow wrapper, which the list owns and callers must not delete.
    std::lock_guard lock(vl::ui::detail::ListMutex());
    if (!l->shadow) {
        l->shadow = std::make_unique<CImageList>();
        CImageListAccess::SetBorrowed(*l->shadow, list);
    }
    return l->shadow.get();
}
