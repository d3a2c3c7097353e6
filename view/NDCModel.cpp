/*
 * Draws the map's points, markers, lines, arcs, figure curves and images into a tree of scene
 * segments. Project coordinates become local ones by subtracting an origin that the first
 * converted point fixes and that holds until the scene is reset. Drawing calls either work on the
 * segment currently open or open one by key, and each open must be matched by a close on every
 * path. Lines built vertex by vertex share the last-vertex state, and during break-line capture
 * their vertices go to a feed function instead of the scene.
 */
#include "NDCModel.h"

#include "DoublePrecisionStore.h"
#include "NDCView.h"
#include "RenderHull.h"

#include "CgPoint.h"
#include "Object.h"
#include "Dc.h"
#include "Gdi.h"
#include "HiDpi.h"
#include "VLBaseApp.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {
constexpr double kUnset = Pnt::kUnset;
constexpr int kMarkerKinds = 14;
// Vertices this close to the last one in every axis are not drawn again.
constexpr double kVertexTolerance = 0.001;
// Three points whose azimuths differ by no more than this are in line.
constexpr double kInLine = 0.001;
// Block size of the surface library's break-line feed.
constexpr int kBreakLineBlock = 1000;
// Palette indexes of the map.
constexpr int kColourFadeLight = 253;
constexpr int kColourFadeDark = 249;

// Gives an unset height project height 0, which differs from handing it to ToLocal unset: with an
// origin height of 100 the first ends at local -100, the second at local 0.
double Height0(double z)
{
    return z == kUnset ? 0.0 : z;
}

// Tests the plan position only; a point without a height still counts as defined.
bool Defined(const Pnt& p)
{
    return p.x != kUnset && p.y != kUnset;
}

int ScaleY(int v)
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetHiDpi()->ScaleY(v) : v;
}

// Only kinds 7 and 8 have a separate left-hand segment: kind 7 on the left gives "7L", kind 3 on
// the left still gives "3".
std::string KindName(int kind, int leftSide)
{
    std::string name = std::to_string(kind);
    if (leftSide && (kind == 7 || kind == 8))
        name += "L";
    return name;
}


// Opens a segment by pointer (rh works on keys) and closes it again.
struct OpenByPointer {
    // ok is false for a null pointer or a failed open, so the destructor closes only what this
    // object opened. It closes whichever segment is open at that moment, so anything opened inside
    // the scope must be closed before the scope ends.
    explicit OpenByPointer(HSegment* seg) : ok(seg && rh::OpenSegmentByKey(seg->Key())) {}
    ~OpenByPointer()
    {
        if (ok)
            rh::CloseSegment();
    }
    bool ok;
};
} // namespace

NDCModel::NDCModel() = default;

NDCModel::~NDCModel() = default;

void NDCModel::Init()
{
    if (m_Initialised)
        return;
    m_Initialised = 1;
    BuildStyleLibrary();
}

// ---- Life cycle and origin -------------------------------------------------------------

void NDCModel::Flush()
{
    // Contents go before the origin is cleared in ResetScene. Items drawn against the old origin
    // would otherwise stay in the scene beside new ones placed from a different origin.
    GetModelSegment()->Flush();
    if (HSegment* work = GetModelSegment()->Find("workarea"))
        work->Flush();
    ResetScene();
}

void NDCModel::ResetScene()
{
    // From here the next point that passes through ToLocalFixing sets a new origin, so local
    // coordinates kept from before the reset no longer match.
    ClearOrigin();
    m_BreakLineCapture = 0;
    m_BreakLineStart = 1;
    BuildStyleLibrary();
}

void NDCModel::EnsureOrigin(double easting, double northing, double elevation)
{
    // The first defined position wins and later calls change nothing. A point without easting or
    // northing leaves the origin open for the next one.
    if (m_OriginSet || easting == kUnset || northing == kUnset)
        return;
    m_Origin.x = easting;
    m_Origin.y = northing;
    // The height only when the point has one; else it keeps 0 until the
    // next reset, and later heights are drawn unchanged.
    if (elevation != kUnset)
        m_Origin.z = elevation;
    m_OriginSet = true;
}

HPoint NDCModel::ToLocal(double easting, double northing, double elevation) const
{
    // With the origin at 1000, 5000, 100, the point 1010, 5020, 103 becomes 10, 20, 3. The same
    // point without a height becomes 10, 20, 0, level with the origin.
    const double z = elevation == kUnset ? 0.0 : elevation - m_Origin.z;
    return HPoint{easting - m_Origin.x, northing - m_Origin.y, z};
}

HPoint NDCModel::ToLocalFixing(double easting, double northing, double elevation)
{
    EnsureOrigin(easting, northing, elevation);
    return ToLocal(easting, northing, elevation);
}

HPoint NDCModel::ToProject(const HPoint& local) const
{
    // An unset height does not survive the round trip: it was stored as local 0 and comes back as
    // the origin's height.
    return HPoint{local.x + m_Origin.x, local.y + m_Origin.y, local.z + m_Origin.z};
}

void NDCModel::BuildStyleLibrary()
{
    // Emptied first, since this runs at Init and again at every reset; the library is rebuilt
    // instead of added to. DrawPointMarker takes its style from "fcode/nocode", so that path must
    // stay in step with it.
    rh::FlushContents("?style library", "everything");
    rh::OpenSegment("?style library");
    for (const char* path : {"fcode/nocode", "layers/0"}) {
        rh::OpenSegment(path);
        rh::SetMarkerSymbol(std::string(path) == "layers/0" ? "x" : ".");
        rh::SetColorByIndex("markers,lines,edges", 255);
        rh::SetMarkerSize(0.5);
        rh::CloseSegment();
    }
    char font[96];
    rh::OpenSegment("mapfont");
    // The pixel size goes through ScaleY here, when the library is built, so a change of scaling
    // shows only after the next build.
    std::snprintf(font, sizeof font, "name = tahoma, size=%dpx, transforms=off", ScaleY(9));
    rh::SetTextFont(font);
    rh::CloseSegment();
    rh::OpenSegment("hudfont");
    rh::SetTextAlignment("<^");
    std::snprintf(font, sizeof font, "name = tahoma, size=%dpx, transforms=off", ScaleY(12));
    rh::SetTextFont(font);
    rh::CloseSegment();
    rh::CloseSegment();
}

HSegment* NDCModel::GetWorkarea()
{
    // The view's work area is used only when the view shows this very model and has one. Otherwise
    // the tools draw into a "workarea" segment under the model, which is made on demand.
    if (CVLBaseApp* app = GetVLBaseApp())
        if (NDCView* view = app->GetNDCView(); view && view->GetNDCModel() == this && view->GetWorkarea())
            return view->GetWorkarea();
    return GetModelSegment()->Open("workarea");
}

// ---- Bitmaps ----------------------------------------------------------------------------

std::vector<unsigned char> NDCModel::GetBitmapPixels(UINT id, int& width, int& height) const
{
    // Zeroed at the start and filled in only after the pixels are read, so a failure at any step
    // returns an empty vector with size 0 by 0.
    width = height = 0;
    CBitmap bitmap;
    if (!bitmap.LoadBitmap(id))
        return {};
    const CSize size = bitmap.GetSize();
    if (size.cx <= 0 || size.cy <= 0)
        return {};
    // The picture is laid on the map's own colour, so that its transparent
    // pixels show the map (the scene's images have no transparency).
    COLORREF paper = RGB(255, 255, 255);
    if (CVLBaseApp* app = GetVLBaseApp())
        if (NDCView* view = app->GetNDCView())
            paper = view->GetWindowColor();
    CDC source, canvas;
    if (!source.CreateCompatibleDC(nullptr) || !canvas.CreateCompatibleDC(nullptr))
        return {};
    CBitmap flat;
    if (!flat.CreateBitmap(size.cx, size.cy, 1, 32, nullptr))
        return {};
    // The bitmaps selected before are kept and put back below, because GDI can't delete a bitmap
    // that is still selected into a device context, and flat is destroyed before canvas.
    CBitmap* oldSource = source.SelectObject(&bitmap);
    CBitmap* oldCanvas = canvas.SelectObject(&flat);
    canvas.FillSolidRect(0, 0, size.cx, size.cy, paper);
    canvas.BitBlt(0, 0, size.cx, size.cy, &source, 0, 0, SRCCOPY);
    // Three bytes a pixel, red, green, blue, row by row from the top: a 16 by 16 picture takes 768
    // bytes. The cast makes the multiplication run in size_t, not int.
    std::vector<unsigned char> pixels(static_cast<std::size_t>(size.cx) * size.cy * 3);
    std::size_t i = 0;
    for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x) {
            const COLORREF c = canvas.GetPixel(x, y);
            pixels[i++] = GetRValue(c);
            pixels[i++] = GetGValue(c);
            pixels[i++] = GetBValue(c);
        }
    source.SelectObject(oldSource);
    canvas.SelectObject(oldCanvas);
    width = size.cx;
    height = size.cy;
    return pixels;
}

const NDCModel::Bitmap* NDCModel::CachedBitmap(UINT id)
{
    auto it = m_Bitmaps.find(id);
    if (it == m_Bitmaps.end()) {
        Bitmap b;
        b.pixels = GetBitmapPixels(id, b.width, b.height);
        // A failed load is not remembered, so the next request for the id tries again.
        if (b.pixels.empty())
            return nullptr;
        it = m_Bitmaps.emplace(id, std::move(b)).first;
    }
    return &it->second;
}

void NDCModel::GetBitmapSize(UINT id, int& width, int& height) const
{
    // Answers from the cache alone and loads nothing: an id that has not been drawn yet reports 0
    // by 0.
    const auto it = m_Bitmaps.find(id);
    width = it == m_Bitmaps.end() ? 0 : it->second.width;
    height = it == m_Bitmaps.end() ? 0 : it->second.height;
}

HC_KEY NDCModel::InsertImageAtPnt(const Pnt& p, const unsigned char* pixels, int width, int height, int convert)
{
    if (!pixels)
        return HC_NO_KEY;
    // convert other than 0 means project coordinates, which are shifted to the local origin and
    // may fix it. With 0 the position is already local and is used as given. The other drawing
    // calls with this parameter follow the same rule.
    const HPoint at = convert ? ToLocalFixing(p.x, p.y, Height0(p.z)) : HPoint{p.x, p.y, Height0(p.z)};
    return rh::InsertImage(at.x, at.y, at.z, "rgb", width, height, pixels);
}

HC_KEY NDCModel::InsertBitmapAtXYZ(double x, double y, double z, UINT id, int convert, LPCTSTR label)
{
    const Bitmap* b = CachedBitmap(id);
    if (!b)
        return HC_NO_KEY;
    Pnt p(nullptr, x, y, z);
    const HC_KEY key = InsertImageAtPnt(p, b->pixels.data(), b->width, b->height, convert);
    // The label is a separate text item at the image's position, pushed clear of it by the leading
    // spaces. The key returned is the image's, so deleting by that key does not name the label.
    if (label && *label) {
        CString text;
        text.Format(_T("    %s"), label);
        InsertText(x, y, Height0(z), text, convert);
    }
    return key;
}

HC_KEY NDCModel::InsertBitmapAtPnt(const Pnt& p, UINT id, int convert)
{
    const CString id_ = p.GetIdTxt();
    return InsertBitmapAtXYZ(p.x, p.y, p.z, id, convert, id_);
}

namespace {

// A point of the project as a value: its id and position.
Pnt PointValue(const CgPoint* point)
{
    Pnt p(nullptr, point->getEasting(), point->getNorthing(), point->getElevation());
    p.SetIdTxt(point->getName());
    return p;
}

} // namespace

HC_KEY NDCModel::InsertBitmapAtPoint(HC_KEY parent, const CgPoint* point, UINT id)
{
    // Opening the parent is the last test, so when an earlier one fails nothing has been opened
    // and the return needs no close.
    if (parent == HC_NO_KEY || !point || !Defined(PointValue(point)) || !rh::OpenSegmentByKey(parent))
        return HC_NO_KEY;
    const HC_KEY key = InsertBitmapAtPnt(PointValue(point), id, 1);
    rh::CloseSegment();
    return key;
}

HC_KEY NDCModel::InsertLineBetweenPoints(HC_KEY parent, const CgPoint* a, const CgPoint* b, int colour,
                                         const char* pattern, double weight, int arrow)
{
    if (!a || !b)
        return HC_NO_KEY;
    return InsertLineSegment(parent, PointValue(a), PointValue(b), colour, pattern, weight, arrow);
}

HC_KEY NDCModel::InsertSketchMarkerAtPoint(HC_KEY parent, const CgPoint* point, int colour, const char* symbol,
                                           double size, double contrastWidth, int contrastColour)
{
    if (!point)
        return HC_NO_KEY;
    return InsertSketchMarker(parent, PointValue(point), colour, symbol, size, contrastWidth, contrastColour);
}

// ---- Markers of the tools ---------------------------------------------------------------

HSegment* NDCModel::GetMarkerSegment(int kind, int leftSide)
{
    return GetWorkarea()->Open("markers")->Open(KindName(kind, leftSide));
}

HC_KEY NDCModel::InsertMarker(const Pnt& p, UINT bitmapId, int kind, int withId, LPCTSTR title, double direction,
                              int size, int leftSide)
{
    // The range test also guards the index into m_KindBitmap below.
    if (kind < 0 || kind >= kMarkerKinds || !Defined(p))
        return HC_NO_KEY;
    HSegment* kindSeg = GetMarkerSegment(kind, leftSide);
    // Each kind remembers the bitmap it draws: a new id replaces the old
    // image for that kind.
    m_KindBitmap[kind] = bitmapId;
    const Bitmap* b = CachedBitmap(bitmapId);
    if (!b)
        return HC_NO_KEY;
    // Stays open until the function returns. The bitmap's sub-segment opened inside it is closed
    // by hand further down.
    OpenByPointer kindOpen(kindSeg);
    rh::SetSelectability("everything=off");
    rh::OpenSegment(std::to_string(bitmapId).c_str());
    const HPoint at = ToLocalFixing(p.x, p.y, Height0(p.z));
    const HC_KEY key = rh::InsertImage(at.x, at.y, at.z, "rgb", b->width, b->height, b->pixels.data());
    if (withId == 1) {
        const CString label = _T("    ") + p.GetIdTxt();
        rh::InsertText(at.x, at.y, at.z, label.GetString());
    }
    if (title && *title) {
        rh::SetVisibility("text=on");
        if (direction != kUnset) {
            char name[48];
            // Titles are grouped by direction to three decimals: 45.1234 goes into "title45.123".
            // Two directions that agree that far share a segment, and so also its font, alignment
            // and path azimuth, which the later call sets again.
            std::snprintf(name, sizeof name, "title%.3f", direction);
            rh::OpenSegment(name);
            CString text;
            // The spaces lie on the side facing the marker, and the alignment matches: a left
            // title ends at the point, a right title starts there.
            if (leftSide)
                text.Format(_T("%s  "), title);
            else
                text.Format(_T("  %s"), title);
            rh::SetTextAlignment(leftSide ? ".>" : ".<");
            char font[128];
            std::snprintf(font, sizeof font, "name=%s, size=%dpt, transforms=off, rotation=follow path", "tahoma",
                          ScaleY(size));
            rh::SetTextFont(font);
            char path[64];
            std::snprintf(path, sizeof path, "%.6f", direction);
            rh::OpenedSegment()->Options()["text path azimuth"] = path;
            // A label of the marker: placed clear of the other labels.
            rh::OpenedSegment()->Options()["label placement"] = leftSide ? "left" : "right";
            rh::InsertText(at.x, at.y, at.z, text.GetString());
            rh::CloseSegment();
        } else {
            rh::OpenSegment("title");
            CString text;
            text.Format(_T("  %s"), title);
            rh::SetTextAlignment("<^");
            rh::OpenedSegment()->Options()["label placement"] = "right";
            rh::InsertText(at.x, at.y, at.z, text.GetString());
            rh::CloseSegment();
        }
    }
    rh::CloseSegment();
    // Done on each insertion, so the kind drawn most recently lies over the other kinds.
    kindSeg->Parent()->BringToFront(kindSeg);
    return key;
}

HC_KEY NDCModel::InsertMarkerForPoint(CgPoint* point, UINT bitmapId, int kind, int withId, LPCTSTR title,
                                      double direction, int size, int leftSide)
{
    if (!point)
        return HC_NO_KEY;
    Pnt p(point->getName(), point->getEasting(), point->getNorthing(), point->getElevation());
    return InsertMarker(p, bitmapId, kind, withId, title, direction, size, leftSide);
}

HC_KEY NDCModel::InsertMarker(int kind, const HPoint& local, CgPoint* owner)
{
    // The position is local already, so the origin is neither used nor fixed. The kind only
    // selects the segment here, and its remembered bitmap is left as it was.
    return GetMarkerSegment(kind)->InsertMarker(local, owner);
}

void NDCModel::ClearMarkers(int kind)
{
    // Find, not Open, so that clearing does not create the segments it is meant to empty.
    HSegment* markers = GetWorkarea()->Find("markers");
    if (!markers)
        return;
    // A negative kind empties the markers of all kinds at once.
    if (kind < 0) {
        markers->Flush();
        return;
    }
    if (HSegment* seg = markers->Find(KindName(kind, 0)))
        seg->Flush();
    // These two kinds may also have a left-hand segment, which has to be emptied with the plain
    // one.
    if (kind == 7 || kind == 8)
        if (HSegment* seg = markers->Find(KindName(kind, 1)))
            seg->Flush();
}

HC_KEY NDCModel::InsertMarkerXYZ(double x, double y, double z, int convert)
{
    const HPoint at = convert ? ToLocalFixing(x, y, Height0(z)) : HPoint{x, y, Height0(z)};
    return rh::InsertMarker(at.x, at.y, at.z);
}

HC_KEY NDCModel::InsertMarkerAtPnt(const Pnt& p)
{
    if (!Defined(p))
        return HC_NO_KEY;
    return InsertMarkerXYZ(p.x, p.y, p.z, 1);
}

HC_KEY NDCModel::InsertMarkerAtPoint(CgPoint* point)
{
    if (!point || point->getEasting() == kUnset || point->getNorthing() == kUnset)
        return HC_NO_KEY;
    return InsertMarkerXYZ(point->getEasting(), point->getNorthing(), point->getElevation(), 1);
}

namespace {

// The on-screen size of a sketch marker of a nominal size.
double SketchMarkerSize(double size)
{
    CVLBaseApp* app = GetVLBaseApp();
    if (app && app->IsDevice1947())
        return size * 1.5;
    // ScaleY takes whole numbers, so the size is scaled in hundredths to keep its fraction: 0.5
    // goes in as 50, and if that comes back as 75 the result is 0.75.
    return app ? app->GetHiDpi()->ScaleY(static_cast<int>(std::lround(size * 100))) / 100.0 : size;
}

} // namespace

HC_KEY NDCModel::InsertSketchMarker(HC_KEY parent, const Pnt& p, int colour, const char* symbol, double size,
                                    double contrastWidth, int contrastColour)
{
    if (parent == HC_NO_KEY || !Defined(p))
        return HC_NO_KEY;
    const double markerSize = SketchMarkerSize(size);
    const double contrastSize = SketchMarkerSize(size - contrastWidth);
    const HPoint at = ToLocalFixing(p.x, p.y, Height0(p.z));
    if (!rh::OpenSegmentByKey(parent))
        return HC_NO_KEY;
    // This nameless segment holds the symbol for both markers; the segments inside it give each
    // its own size and colour.
    rh::OpenNewSegment();
    rh::SetMarkerSymbol(symbol ? symbol : ".");
    // The contrast marker is inserted before the main one and its key is dropped. The caller gets
    // only the main marker's key.
    if (contrastWidth > 0.0) {
        rh::OpenNewSegment();
        rh::SetMarkerSize(contrastSize);
        rh::SetColorByIndex("geometry", contrastColour);
        rh::InsertMarker(at.x, at.y, at.z);
        rh::SetCallback("draw dc marker = sketch_marker_contrast");
        rh::CloseSegment();
    }
    rh::OpenNewSegment();
    rh::SetMarkerSize(markerSize);
    rh::SetColorByIndex("geometry", colour);
    const HC_KEY key = rh::InsertMarker(at.x, at.y, at.z);
    rh::SetCallback("draw dc marker = sketch_marker");
    // Three closes undo three opens, from the inside out: the marker's segment, the one holding
    // the symbol, and the parent.
    rh::CloseSegment();
    rh::CloseSegment();
    rh::CloseSegment();
    return key;
}

void NDCModel::InsertSketchMarkersAtPoints(HC_KEY parent, const std::vector<const CgPoint*>& points, int colour,
                                           const char* symbol, double size, std::vector<HC_KEY>& keys)
{
    // Filled before any return, so keys always has one entry for each point, at the same index.
    // Points that are null or have no position keep HC_NO_KEY.
    keys.assign(points.size(), HC_NO_KEY);
    if (parent == HC_NO_KEY || points.empty() || !rh::OpenSegmentByKey(parent))
        return;
    // The segments and attributes of InsertSketchMarker without a contrast
    // marker, made once for all the markers.
    rh::OpenNewSegment();
    rh::SetMarkerSymbol(symbol ? symbol : ".");
    rh::OpenNewSegment();
    rh::SetMarkerSize(SketchMarkerSize(size));
    rh::SetColorByIndex("geometry", colour);
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (!points[i])
            continue;
        const Pnt p = PointValue(points[i]);
        if (!Defined(p))
            continue;
        const HPoint at = ToLocalFixing(p.x, p.y, Height0(p.z));
        keys[i] = rh::InsertMarker(at.x, at.y, at.z);
    }
    rh::SetCallback("draw dc marker = sketch_marker");
    rh::CloseSegment();
    rh::CloseSegment();
    rh::CloseSegment();
}

HC_KEY NDCModel::InsertPoint(CgPoint* point)
{
    if (!point || point->getEasting() == kUnset || point->getNorthing() == kUnset)
        return HC_NO_KEY;
    // The origin is the caller's (the point collection fixes it when it
    // draws its first point).
    const HPoint at = ToLocal(point->getEasting(), point->getNorthing(), point->getElevation());
    return GetModelSegment()->Open("points")->InsertMarker(at, point);
}

void NDCModel::SetSelectability(HC_KEY key, int markers, int lines)
{
    if (!rh::OpenSegmentByKey(key))
        return;
    // Everything is switched off first, so what an earlier call allowed does not linger. Passing 0
    // for both flags leaves nothing in the segment selectable.
    rh::SetSelectability("everything=off");
    if (markers == 1)
        rh::SetSelectability("markers=on");
    if (lines == 1)
        rh::SetSelectability("lines=on");
    rh::CloseSegment();
}

HC_KEY NDCModel::InsertText(double x, double y, double z, LPCTSTR text, int convert)
{
    if (!text)
        return HC_NO_KEY;
    const HPoint at = convert ? ToLocalFixing(x, y, Height0(z)) : HPoint{x, y, Height0(z)};
    return rh::InsertText(at.x, at.y, at.z, text);
}

// ---- Sketches -------------------------------------------------------------------------

HC_KEY NDCModel::NewSketchSegment(const char* name)
{
    HSegment* sketch = GetWorkarea()->Open("sketch")->Open(name ? name : "");
    // A name used before returns the same segment emptied, so items the caller drew in it earlier
    // are gone once this returns.
    sketch->Flush();
    return sketch->Key();
}

void NDCModel::ClearSketch(const char* name)
{
    HSegment* sketch = GetWorkarea()->Find("sketch");
    if (!sketch || !name)
        return;
    // "*" empties the sketch segment but keeps it, while a name deletes that one sub-segment,
    // after which its key is no longer valid.
    if (std::string(name) == "*")
        sketch->Flush();
    else
        sketch->Delete(name);
}

// ---- Drawing adapter's operations ---------------------------------------------------------

HC_KEY NDCModel::NewObjectSegment(HC_KEY parent, void* owner)
{
    HSegment* p = HFindSegmentByKey(parent);
    if (!p)
        return HC_NO_KEY;
    // The segment is made but not opened; the caller opens it by the returned key before drawing.
    HSegment* seg = p->AddChild("");
    seg->SetUserValue(owner);
    return seg->Key();
}

HC_KEY NDCModel::DrawPointMarker(CgPoint* point)
{
    if (!point)
        return HC_NO_KEY;
    Object* collection = point->GetOwner();
    HSegment* collectionSeg = collection ? HFindSegmentByKey(collection->GetSegmentKey()) : nullptr;
    // The old marker is removed before the position is checked, so a point that has lost its
    // coordinates or its collection ends with no marker and key 0, not with a stale picture.
    if (point->GetSegmentKey() != 0) {
        DeleteSegmentByKey(point->GetSegmentKey());
        point->SetSegmentKey(0);
    }
    if (!collectionSeg || point->getEasting() == kUnset || point->getNorthing() == kUnset)
        return HC_NO_KEY;
    // One nameless sub-segment per feature code; points without a code (or
    // with a blank one) share the default one.
    CString code = point->getCode();
    // Trimmed so that a code of blanks gives the same empty string as no code and lands in the
    // same segment.
    code.Trim();
    int made = 0;
    HSegment* codeSeg = HFindSegmentByKey(GetCodeSegment(collectionSeg->Key(), std::wstring(code.GetString()), &made));
    if (!codeSeg)
        return HC_NO_KEY;
    // The style is applied once, when the segment is made. If the collection was flushed,
    // GetCodeSegment makes a new segment and reports it, and the style is set again.
    if (made) {
        OpenByPointer open(codeSeg);
        // Feature-code styles come with the feature-code document; until then
        // every code takes the style of points without one.
        rh::StyleSegment("?style library/fcode/nocode");
    }
    // The elevation is passed on unset if it is unset, so a point without a height lies level with
    // the origin.
    const HPoint at = ToLocalFixing(point->getEasting(), point->getNorthing(), point->getElevation());
    const HC_KEY key = codeSeg->InsertMarker(at, point);
    point->SetSegmentKey(key);
    return key;
}

HC_KEY NDCModel::GetCodeSegment(HC_KEY parent, const std::wstring& code, int* made)
{
    if (made)
        *made = 0;
    HSegment* parentSeg = parent != HC_NO_KEY ? HFindSegmentByKey(parent) : nullptr;
    if (!parentSeg)
        return HC_NO_KEY;
    // The sub-segment is remembered by key, not by pointer: a parent redrawn
    // or flushed deletes it, and only the key can be checked safely.
    HC_KEY& codeKey = m_CodeSegments[{parent, code}];
    if (codeKey != HC_NO_KEY && HFindSegmentByKey(codeKey))
        return codeKey;
    // Reached on the first use of this parent and code, and when the remembered key no longer
    // finds a segment. codeKey refers to the map's entry, so the new key replaces the old one
    // there.
    codeKey = parentSeg->AddChild("")->Key();
    if (made)
        *made = 1;
    return codeKey;
}

HC_KEY NDCModel::GetFiguresSegment()
{
    return GetModelSegment()->Open("figures")->Key();
}

bool NDCModel::OpenSegmentByKey(HC_KEY key)
{
    return rh::OpenSegmentByKey(key);
}

void NDCModel::SetColorByIndex(const char* kinds, int index)
{
    rh::SetColorByIndex(kinds, index);
}

void NDCModel::CloseSegment()
{
    rh::CloseSegment();
}

void NDCModel::SetColorByValue(const char* kinds, COLORREF colour)
{
    // Keeps the request as text, for example "faces=r=255 g=0 b=0". The attributes set below are
    // what carries the colour by kind.
    char options[96];
    std::snprintf(options, sizeof options, "%s=r=%d g=%d b=%d", kinds ? kinds : "geometry", GetRValue(colour),
                  GetGValue(colour), GetBValue(colour));
    if (HSegment* seg = rh::OpenedSegment()) {
        HAttributes& a = seg->Attributes();
        const std::string k = kinds ? kinds : "geometry";
        // "geometry" and "everything" set line, fill and text colours together. Lines, edges and
        // markers share the one line colour, so "markers" also recolours the segment's lines;
        // "faces,text" leaves that colour alone.
        const bool all = k.find("geometry") != std::string::npos || k.find("everything") != std::string::npos;
        if (all || k.find("lines") != std::string::npos || k.find("edges") != std::string::npos ||
            k.find("markers") != std::string::npos)
            a.lineColour = colour;
        if (all || k.find("faces") != std::string::npos)
            a.fillColour = colour;
        if (all || k.find("text") != std::string::npos)
            a.textColour = colour;
        // One entry for the segment: a call for faces followed by one for text leaves only the
        // text request here, though both attributes stay set.
        seg->Options()["colour by value"] = options;
    }
}

void NDCModel::SetVisibility(const char* options)
{
    rh::SetVisibility(options);
}

void NDCModel::RestartPolyline()
{
    rh::RestartInk();
}

void NDCModel::SetUserOptions(const char* options)
{
    rh::SetUserOptions(options);
}

// ---- Polylines and lines ---------------------------------------------------------------

void NDCModel::BeginPolyline()
{
    // During capture nothing is drawn, so the ink and the last-vertex state are left alone; the
    // feed is only told that the next vertex starts a new line.
    if (m_BreakLineCapture) {
        m_BreakLineStart = 1;
        return;
    }
    rh::RestartInk();
    m_HaveLastVertex = false;
    m_LastVertexKey = HC_NO_KEY;
}

HC_KEY NDCModel::AddPolylineVertex(double x, double y, double z, int convert)
{
    if (m_BreakLineCapture) {
        // The vertex is passed on with the coordinates as given, before any shift to the local
        // origin and without the tolerance test. What the feed returns becomes the start flag for
        // the next vertex; with no feed set that is 0.
        const int flushed = m_BreakLineFeed ? m_BreakLineFeed(m_BreakLineStart, x, y, z, kBreakLineBlock) : 0;
        m_BreakLineStart = flushed;
        return HC_NO_KEY;
    }
    // The comparison uses the coordinates as given, and all three axes must be close. With x at
    // 100, 100.0008 and 100.0016 the second and third are both skipped, because the third is
    // measured from the second and not from the one drawn.
    const bool skip = m_HaveLastVertex && std::fabs(x - m_LastVertex[0]) <= kVertexTolerance &&
                      std::fabs(y - m_LastVertex[1]) <= kVertexTolerance &&
                      std::fabs(z - m_LastVertex[2]) <= kVertexTolerance;
    // The given vertex is always the one the next is compared with, so a
    // chain of tiny steps draws only its first vertex.
    m_LastVertex[0] = x;
    m_LastVertex[1] = y;
    m_LastVertex[2] = z;
    m_HaveLastVertex = true;
    if (skip)
        return HC_NO_KEY;
    const HPoint at = convert ? ToLocalFixing(x, y, Height0(z)) : HPoint{x, y, Height0(z)};
    // Kept because a skipped vertex returns HC_NO_KEY: callers that need the line's key fall back
    // on this one.
    m_LastVertexKey = rh::InsertInk(at.x, at.y, at.z);
    return m_LastVertexKey;
}

HC_KEY NDCModel::AddPolylineVertexPnt(const Pnt& p, int convert)
{
    return AddPolylineVertex(p.x, p.y, p.z, convert);
}

HC_KEY NDCModel::InsertTwoPointLine(double x1, double y1, double z1, double x2, double y2, double z2, int convert)
{
    BeginPolyline();
    AddPolylineVertex(x1, y1, Height0(z1), convert);
    // The key comes from the second vertex. When both ends lie within the tolerance that vertex is
    // skipped and HC_NO_KEY comes back.
    return AddPolylineVertex(x2, y2, Height0(z2), convert);
}

HC_KEY NDCModel::InsertLine(const Pnt& a, const Pnt& b, int convert)
{
    if (!Defined(a) || !Defined(b))
        return HC_NO_KEY;
    return InsertTwoPointLine(a.x, a.y, a.z, b.x, b.y, b.z, convert);
}

HC_KEY NDCModel::InsertPolyline(int count, const HPoint* points, int convert)
{
    if (count < 2 || !points)
        return HC_NO_KEY;
    std::vector<double> xyz;
    xyz.reserve(static_cast<std::size_t>(count) * 3);
    for (int i = 0; i < count; ++i) {
        const HPoint p = convert ? ToLocalFixing(points[i].x, points[i].y, Height0(points[i].z)) : points[i];
        xyz.insert(xyz.end(), {p.x, p.y, p.z});
    }
    // Inserted as one finished item and not as ink, so neither the vertex tolerance nor break-line
    // capture applies: vertices that repeat are kept, and the key is returned even during capture.
    return InsertPolylineKeepingDoubles(".", count, xyz.data());
}

HC_KEY NDCModel::InsertShell(int count, const HPoint* points, int faceListLength, const int* faces, int convert)
{
    if (count < 1 || !points)
        return HC_NO_KEY;
    std::vector<double> xyz;
    xyz.reserve(static_cast<std::size_t>(count) * 3);
    for (int i = 0; i < count; ++i) {
        const HPoint p = convert ? ToLocalFixing(points[i].x, points[i].y, Height0(points[i].z)) : points[i];
        xyz.insert(xyz.end(), {p.x, p.y, p.z});
    }
    // Only the points are converted. The face list goes through unchanged, and since points keep
    // their order and number, its indexes still fit.
    return InsertShellKeepingDoubles(".", count, xyz.data(), faceListLength, faces);
}

const char* NDCModel::PatternForStyle(int style)
{
    // Any style other than 1 and 2 is drawn solid.
    return style == 1 ? "- -" : style == 2 ? "...." : "----";
}

HC_KEY NDCModel::InsertPatternLine(const Pnt& a, const Pnt& b, int colour, int style, int convert)
{
    // Pattern and colour are set on the open segment, so they also apply to what else is drawn
    // there. A caller that wants them for this line alone opens a segment for it first.
    rh::SetLinePattern(PatternForStyle(style));
    rh::SetColorByIndex("geometry", colour);
    return InsertLine(a, b, convert);
}

HC_KEY NDCModel::OpenStyledSubsegment(HC_KEY parent, int colour, const char* pattern, double weight)
{
    if (parent == HC_NO_KEY || !rh::OpenSegmentByKey(parent))
        return HC_NO_KEY;
    // Both this segment and the parent are closed again before returning, whatever the name
    // suggests. Callers reopen the new segment by its key to draw in it. The attributes belong to
    // the segment, so they hold for anything inserted later.
    const HC_KEY key = rh::OpenNewSegment();
    rh::SetColorByIndex("geometry", colour);
    rh::SetLinePattern(pattern ? pattern : "----");
    rh::SetLineWeight(weight);
    rh::CloseSegment();
    rh::CloseSegment();
    return key;
}

HC_KEY NDCModel::InsertLineSegment(HC_KEY parent, const Pnt& a, const Pnt& b, int colour, const char* pattern,
                                   double weight, int arrow)
{
    // Checked before the sub-segment is made, so that undefined ends don't leave an empty segment
    // under the parent.
    if (!Defined(a) || !Defined(b))
        return HC_NO_KEY;
    const HC_KEY key = OpenStyledSubsegment(parent, colour, pattern, weight);
    if (key == HC_NO_KEY || !rh::OpenSegmentByKey(key))
        return HC_NO_KEY;
    if (arrow == 1)
        rh::SetCallback("draw dc polyline = arrow_line");
    const HPoint p = ToLocalFixing(a.x, a.y, Height0(a.z)), q = ToLocalFixing(b.x, b.y, Height0(b.z));
    const double xyz[6] = {p.x, p.y, p.z, q.x, q.y, q.z};
    InsertPolylineKeepingDoubles(".", 2, xyz);
    rh::CloseSegment();
    // The key is the sub-segment's, not the polyline's, so removing it takes the style and the
    // line together.
    return key;
}

// ---- Construction lines -------------------------------------------------------------------

void NDCModel::ConstructionStyle(int colour, int style, int id, bool everyWeight)
{
    // Leaves the segment of a non-zero id open for the geometry that follows, and the caller must
    // close it. With id 0 the style goes on the segment already open, the one shared by the
    // construction lines.
    if (id != 0)
        rh::OpenSegment(std::to_string(id).c_str());
    rh::SetLinePattern(style == 8 ? "----" : PatternForStyle(style));
    // A reused id's segment keeps its attributes: a line sets its weight
    // whatever the style, so an earlier heavy line does not carry over.
    if (style == 8)
        rh::SetLineWeight(2);
    else if (everyWeight)
        rh::SetLineWeight(1);
    rh::SetColorByIndex("geometry", colour);
}

HC_KEY NDCModel::InsertConstructionLine(const Pnt& a, const Pnt& b, int colour, int style, int id)
{
    if (!Defined(a) || !Defined(b))
        return HC_NO_KEY;
    // Closes the "constructionlines" segment on return. The id's segment, opened inside it by
    // ConstructionStyle, must be closed by hand before that.
    OpenByPointer open(GetWorkarea()->Open("constructionlines"));
    ConstructionStyle(colour, style, id, true);
    const HC_KEY key = InsertLine(a, b, 1);
    if (id != 0)
        rh::CloseSegment();
    return key;
}

HC_KEY NDCModel::InsertConstructionArc(const Pnt& start, const Pnt& centre, const Pnt& end, int direction,
                                       int colour, int style, int id)
{
    if (!Defined(start) || !Defined(centre) || !Defined(end))
        return HC_NO_KEY;
    HSegment* lines = GetWorkarea()->Open("constructionlines");
    // Moved to the front before drawing, so that the arc is not hidden by the work area's other
    // segments.
    lines->Parent()->BringToFront(lines);
    StationCurve curve;
    // Mode 1 takes the centre as the second point. The curve is needed only to find a point on the
    // arc: stations run along it from 0, so on an arc 40 long the middle is read at station 20.
    // Its height is replaced by the mean of the two ends.
    stacalc_initWithPnts(curve, 1, start, centre, end, direction);
    double x = 0, y = 0, z = 0;
    stacalc_xy(curve, stacalc_endStation(curve) / 2.0, x, y, z);
    const Pnt middle(nullptr, x, y, (Height0(start.z) + Height0(end.z)) / 2.0);
    OpenByPointer open(lines);
    ConstructionStyle(colour, style, id, false);
    const HC_KEY key = InsertArcThroughPnts(start, middle, end);
    if (id != 0)
        rh::CloseSegment();
    return key;
}

HC_KEY NDCModel::InsertConstructionCurve(const Pnt& start, const Pnt& middleIn, const Pnt& end, int direction,
                                         int colour, int style, int id)
{
    if (!Defined(start) || !Defined(middleIn) || !Defined(end))
        return HC_NO_KEY;
    StationCurve curve;
    // Mode 2 takes a point on the curve as the second point. That point may lie close to one end,
    // so the arc is drawn through the one halfway along instead, with the mean of the end heights.
    stacalc_initWithPnts(curve, 2, start, middleIn, end, direction);
    double x = 0, y = 0, z = 0;
    stacalc_xy(curve, stacalc_endStation(curve) / 2.0, x, y, z);
    const Pnt middle(nullptr, x, y, (Height0(start.z) + Height0(end.z)) / 2.0);
    OpenByPointer open(GetWorkarea()->Open("constructionlines"));
    ConstructionStyle(colour, style, id, false);
    const HC_KEY key = InsertArcThroughPnts(start, middle, end);
    if (id != 0)
        rh::CloseSegment();
    return key;
}

void NDCModel::ClearConstructionLines(int id)
{
    HSegment* lines = GetWorkarea()->Find("constructionlines");
    if (!lines)
        return;
    // Id 0 empties the whole segment, the numbered sub-segments included. For another id only the
    // geometry goes and the segment stays, with the attributes ConstructionStyle has to allow for.
    if (id == 0)
        lines->Flush();
    else if (HSegment* one = lines->Find(std::to_string(id)))
        one->FlushGeometry();
}

// ---- Arcs and circles ----------------------------------------------------------------------

HC_KEY NDCModel::ArcOrPolyline(const HPoint& a, const HPoint& b, const HPoint& c)
{
    // When the second leg continues in the direction of the first, no usable circle passes through
    // the points, so they are drawn as a line through all three. Legs at 45.0000 and 45.0005
    // degrees count as straight, 45 and 46 do not.
    const double az1 = azm(a.x, a.y, b.x, b.y), az2 = azm(b.x, b.y, c.x, c.y);
    if (std::fabs(az1 - az2) <= kInLine) {
        BeginPolyline();
        // The points are local by now, so they go on with convert 0; converting again would
        // subtract the origin twice.
        AddPolylineVertex(a.x, a.y, a.z, 0);
        AddPolylineVertex(b.x, b.y, b.z, 0);
        return AddPolylineVertex(c.x, c.y, c.z, 0);
    }
    const double s[3] = {a.x, a.y, a.z}, m[3] = {b.x, b.y, b.z}, e[3] = {c.x, c.y, c.z};
    return InsertArcKeepingDoubles(".", s, m, e);
}

HC_KEY NDCModel::InsertArcThroughPoints(const HPoint& p1, const HPoint& p2, const HPoint& p3, int convert)
{
    if (!convert)
        return ArcOrPolyline(p1, p2, p3);
    return ArcOrPolyline(ToLocalFixing(p1.x, p1.y, Height0(p1.z)), ToLocalFixing(p2.x, p2.y, Height0(p2.z)),
                         ToLocalFixing(p3.x, p3.y, Height0(p3.z)));
}

HC_KEY NDCModel::InsertArcThroughPnts(const Pnt& start, const Pnt& middle, const Pnt& end)
{
    if (!Defined(start) || !Defined(middle) || !Defined(end))
        return HC_NO_KEY;
    return InsertArcThroughPoints(HPoint{start.x, start.y, start.z}, HPoint{middle.x, middle.y, middle.z},
                                  HPoint{end.x, end.y, end.z}, 1);
}

HC_KEY NDCModel::InsertArc(HC_KEY parent, const Pnt& start, const Pnt& end, const Pnt& centre, int direction,
                           int colour, const char* pattern, double weight, int arrows)
{
    if (parent == HC_NO_KEY || !Defined(start) || !Defined(end) || !Defined(centre))
        return HC_NO_KEY;
    const HC_KEY key = OpenStyledSubsegment(parent, colour, pattern, weight);
    if (key == HC_NO_KEY || !rh::OpenSegmentByKey(key))
        return HC_NO_KEY;
    if (arrows == 1) {
        if (direction == 0)
            rh::SetCallback("draw dc polyline = arrow_cw");
        else if (direction == 1)
            rh::SetCallback("draw dc polyline = arrow_ccw");
    }
    // The scene draws an arc from three points on it, so a middle point is worked out from the
    // centre: half the sweep from the start's azimuth, at the start's distance.
    const double r = dist(centre, start);
    const double a = azm(centre, start), b = azm(centre, end);
    double middleDir = a;
    if (direction == 0) {
        // Direction 0 runs clockwise, towards greater azimuths. From 350 to 20 the difference is
        // -330, which becomes a sweep of 30 and a middle at 365, the same direction as 5.
        double sweep = b - a;
        if (sweep < 0.0)
            sweep += 360.0;
        middleDir = a + sweep / 2.0;
    } else if (direction == 1) {
        // Counter-clockwise the sweep is measured backwards: from 20 to 350 it is again 30, and
        // the middle lies at 5.
        double sweep = a - b;
        if (sweep < 0.0)
            sweep += 360.0;
        middleDir = a - sweep / 2.0;
    }
    Pnt middle = CalcTraverse(centre, middleDir, r);
    // Set after the traverse, so that the middle's height is the mean of the ends, with an unset
    // height counted as 0.
    middle.z = (Height0(start.z) + Height0(end.z)) / 2.0;
    InsertArcThroughPnts(start, middle, end);
    rh::CloseSegment();
    return key;
}

int NDCModel::IsCounterClockwise(const Pnt& start, const Pnt& end, const Pnt& middle)
{
    // Compares the directions to the end and to the middle as seen from the start. With the end at
    // azimuth 0 and the middle at 45, d is -45: the arc bulges to the right of its chord and so
    // turns counter-clockwise.
    double d = azm(start, end) - azm(start, middle);
    // Brings the difference back across north: end at 350 and middle at 10 give 340, which becomes
    // -20.
    if (d > 180.0)
        d -= 360.0;
    else if (d < -180.0)
        d += 360.0;
    return d < 0.0 ? 1 : 0;
}

HC_KEY NDCModel::InsertStyledArc(HC_KEY parent, const Pnt& start, const Pnt& end, const Pnt& onArc, int colour,
                                 const char* pattern, double weight, int arrows)
{
    if (parent == HC_NO_KEY || !Defined(start) || !Defined(end) || !Defined(onArc))
        return HC_NO_KEY;
    const HC_KEY key = OpenStyledSubsegment(parent, colour, pattern, weight);
    if (key == HC_NO_KEY || !rh::OpenSegmentByKey(key))
        return HC_NO_KEY;
    // Zero when the three points are in line in plan; heights play no part. The test is for exact
    // zero, and nearly straight points still go on to the arc code, which has its own tolerance.
    const double area =
        2.0 * ((end.y - onArc.y) * (onArc.x - start.x) - (end.x - onArc.x) * (onArc.y - start.y));
    if (area == 0.0) {
        if (arrows == 1)
            rh::SetCallback("draw dc polyline = arrow_line");
        // onArc is dropped here: the line runs straight from start to end.
        InsertLine(start, end, 1);
    } else {
        if (arrows == 1)
            rh::SetCallback(IsCounterClockwise(start, end, onArc) ? "draw dc polyline = arrow_ccw"
                                                                  : "draw dc polyline = arrow_cw");
        InsertArcThroughPnts(start, onArc, end);
    }
    rh::CloseSegment();
    return key;
}

HC_KEY NDCModel::InsertCircleThroughPoints(const HPoint& p1, const HPoint& p2, const HPoint& p3, int convert)
{
    // Converted in separate statements, so if the origin is still open it is p1 that fixes it.
    const HPoint a = convert ? ToLocalFixing(p1.x, p1.y, p1.z) : p1;
    const HPoint b = convert ? ToLocalFixing(p2.x, p2.y, p2.z) : p2;
    const HPoint c = convert ? ToLocalFixing(p3.x, p3.y, p3.z) : p3;
    auto area = [](double ax, double ay, double bx, double by, double cx, double cy) {
        return 2.0 * (ax * (by - cy) + bx * (cy - ay) + cx * (ay - by));
    };
    // The area is taken in plan and in the two upright planes. Only when all three are zero are
    // the points in line in space; a circle standing upright has no area in plan but is still
    // drawn.
    if (area(a.x, a.y, b.x, b.y, c.x, c.y) == 0.0 && area(a.x, a.z, b.x, b.z, c.x, c.z) == 0.0 &&
        area(a.y, a.z, b.y, b.z, c.y, c.z) == 0.0)
        return HC_NO_KEY;
    return rh::InsertCircle(a, b, c);
}

HC_KEY NDCModel::InsertCircle(const Pnt& p1, const Pnt& p2, const Pnt& p3, int convert)
{
    if (!Defined(p1) || !Defined(p2) || !Defined(p3))
        return HC_NO_KEY;
    return InsertCircleThroughPoints(HPoint{p1.x, p1.y, Height0(p1.z)}, HPoint{p2.x, p2.y, Height0(p2.z)},
                                     HPoint{p3.x, p3.y, Height0(p3.z)}, convert);
}

HC_KEY NDCModel::InsertCircleFace(HC_KEY parent, const Pnt& centre, double radius, int colour, const char* pattern,
                                  double weight, int faces, int faceColour)
{
    // Written as a negated comparison so that a radius that is not a number is refused along with
    // zero and negative ones.
    if (parent == HC_NO_KEY || !Defined(centre) || !(radius > 0.0))
        return HC_NO_KEY;
    const HC_KEY key = OpenStyledSubsegment(parent, colour, pattern, weight);
    if (key == HC_NO_KEY || !rh::OpenSegmentByKey(key))
        return HC_NO_KEY;
    rh::SetColorByIndex("faces", faceColour);
    // The circle is inserted either way and faces only decides whether it is filled, so the fill
    // can be switched later on the segment.
    rh::SetVisibility(faces ? "faces=on" : "faces=off");
    const double z = Height0(centre.z);
    // The points lie north, east and south of the centre. For centre 100, 200 and radius 5 they
    // are 100, 205, then 105, 200, then 100, 195.
    InsertCircleThroughPoints(HPoint{centre.x, centre.y + radius, z}, HPoint{centre.x + radius, centre.y, z},
                              HPoint{centre.x, centre.y - radius, z}, 1);
    rh::CloseSegment();
    return key;
}

// ---- Figure curves ---------------------------------------------------------------------

HC_KEY NDCModel::InsertSplineSegment(const Pnt& p0, const Pnt& p1, const Pnt& p2, const Pnt& p3, int first)
{
    (void)first;
    // Draws the span from p1 to p2; p0 and p3 only shape its ends. In a run of spans this vertex
    // repeats the end of the span before, and the vertex tolerance drops it, so the spans join
    // into one line.
    AddPolylineVertexPnt(p1, 1);
    SplineState s;
    spline_init(s, p0, p1, p2, p3, m_CurveSegments);
    double x = 0, y = 0, z = 0;
    while (spline_getNextXY(s, x, y, z))
        AddPolylineVertex(x, y, z, 1);
    const HC_KEY key = AddPolylineVertexPnt(p2, 1);
    // The end vertex may have been skipped as too close to the last interpolated one, in which
    // case the line's key is the one remembered from an earlier vertex.
    return key != HC_NO_KEY ? key : m_LastVertexKey;
}

namespace {
// p reflected through the centre c (the traverse from c away from p).
Pnt Reflect(const Pnt& p, const Pnt& c)
{
    // For p at 0, 0 and c at 10, 0 the result is 20, 0. The height is c's, so the reflected point
    // adds no slope of its own beyond the end node.
    Pnt r = CalcTraverse(c, azm(p, c), dist(p, c));
    r.z = c.z;
    return r;
}

bool ClosedFigure(const SegmentPnt* node)
{
    // A figure whose first and last node are the same one does not count as closed, since it has
    // no other end to take a neighbour from.
    return node && node->owner && node->owner->closed && node->owner->First() && node->owner->Last() &&
           node->owner->First() != node->owner->Last();
}
} // namespace

int NDCModel::CentreArcDirection(const Pnt& start, const Pnt& centre, const Pnt& end, int longer)
{
    // The z of the cross product of centre->start and centre->end (x east,
    // y north): positive when the shorter way from start to end turns
    // counter-clockwise.
    const double cross = (start.x - centre.x) * (end.y - centre.y) - (start.y - centre.y) * (end.x - centre.x);
    // With start 10, 0 and end 0, 10 about the centre, cross is 100 and the shorter way is
    // counter-clockwise. For an exact half circle cross is 0, which counts as clockwise, or as
    // counter-clockwise when longer is set.
    const int shorterCcw = cross > 0.0 ? 1 : 0;
    return longer ? 1 - shorterCcw : shorterCcw;
}

HC_KEY NDCModel::InsertSpline(const SegmentPnt* start)
{
    if (!start || !start->next)
        return HC_NO_KEY;
    // The run: the start and the kind-6 nodes after it.
    std::vector<const SegmentPnt*> run{start};
    for (const SegmentPnt* n = start->next; n && n->nodeKind == 6; n = n->next)
        run.push_back(n);
    // With no kind-6 node after the start, the next node is taken whatever its kind, which gives
    // the two nodes needed for the straight line below.
    if (run.size() < 2)
        run.push_back(start->next);
    // Two nodes give one straight line, even when the second is of kind 6. Curves need at least
    // three.
    if (run.size() == 2)
        return InsertLine(run[0]->point, run[1]->point, 1);
    const bool closed = ClosedFigure(start);
    const SegmentPnt* first = run.front();
    const SegmentPnt* last = run.back();
    // Tangent points before the first and after the last node: the
    // neighbours in the figure; at the ends of a closed figure the nodes
    // next to its closing node; else the reflections.
    Pnt before, after;
    if (first->prev)
        before = first->prev->point;
    else if (closed && first->owner->Last()->prev)
        before = first->owner->Last()->prev->point;
    else
        before = Reflect(run[1]->point, first->point);
    if (last->next)
        after = last->next->point;
    else if (closed && last == last->owner->Last() && first->owner->First()->next)
        after = first->owner->First()->next->point;
    else
        after = Reflect(run[run.size() - 2]->point, last->point);
    BeginPolyline();
    HC_KEY key = HC_NO_KEY;
    // One span for each pair of neighbours. With four nodes the middle span uses all four, the
    // first takes before as its outer point and the last takes after.
    for (std::size_t i = 0; i + 1 < run.size(); ++i) {
        const Pnt& p0 = i == 0 ? before : run[i - 1]->point;
        const Pnt& p3 = i + 2 < run.size() ? run[i + 2]->point : after;
        key = InsertSplineSegment(p0, run[i]->point, run[i + 1]->point, p3, i == 0 ? 1 : 0);
    }
    rh::SetVisibility("edges=on,markers=on");
    return key != HC_NO_KEY ? key : m_LastVertexKey;
}

HC_KEY NDCModel::InsertThreePointArc(const SegmentPnt* node, int* turn)
{
    if (!node || !node->next || !node->next->next)
        return HC_NO_KEY;
    const Pnt& start = node->point;
    const Pnt& centre = node->next->point;
    const Pnt& end = node->next->next->point;
    // A centre node of kind 2 asks for the longer way round; any other kind takes the shorter.
    const int direction = CentreArcDirection(start, centre, end, node->next->nodeKind == 2 ? 1 : 0);
    // Sets up m_Station, the curve that InsertStationPolyline reads, so it has to come before that
    // call. InsertCurve overwrites the same member during capture.
    stacalc_initWithPnts(m_Station, 1, start, centre, end, direction);
    const double endStation = stacalc_endStation(m_Station);
    // A break-line feed takes vertices, not arcs, so during capture the arc is broken into a
    // polyline. turn is not written on this path.
    if (m_BreakLineCapture)
        return InsertStationPolyline(0.0, endStation);
    double x = 0, y = 0, z = 0;
    stacalc_xy(m_Station, endStation / 2.0, x, y, z);
    const Pnt middle(nullptr, x, y, (Height0(start.z) + Height0(end.z)) / 2.0);
    if (turn)
        *turn = direction;
    return InsertArcThroughPnts(start, middle, end);
}

HC_KEY NDCModel::InsertCurve(const SegmentPnt* node, int* turn)
{
    if (!node || !node->next || !node->next->next)
        return HC_NO_KEY;
    const Pnt& a = node->point;
    const Pnt& b = node->next->point;
    const Pnt& c = node->next->next->point;
    if (m_BreakLineCapture) {
        stacalc_initWithPnts(m_Station, 2, a, b, c, 0);
        InsertStationPolyline(0.0, stacalc_endStation(m_Station));
        return m_LastVertexKey;
    }
    // The arguments are start, end, middle, so the node order a, b, c becomes a, c, b.
    if (turn)
        *turn = IsCounterClockwise(a, c, b);
    return InsertArcThroughPnts(a, b, c);
}

HC_KEY NDCModel::InsertStationPolyline(double s0, double s1)
{
    // A stretch shorter than this is not drawn, and the ink or break line already begun is left as
    // it was.
    if (std::fabs(s1 - s0) < 0.001)
        return HC_NO_KEY;
    BeginPolyline();
    // The sign of the step follows the direction, so s1 may lie before s0. From 0 to 100 with 10
    // segments the loop gives 0, 10 and so on to 90, and the end is added after it.
    const double step = (s1 - s0) / m_CurveSegments;
    double x = 0, y = 0, z = 0;
    HC_KEY key = HC_NO_KEY;
    const bool up = s1 > s0;
    for (int i = 0; i < m_CurveSegments; ++i) {
        const double s = s0 + step * i;
        // Stops the loop should a station reach the end early, so the curve never runs past s1.
        if (up ? s >= s1 : s <= s1)
            break;
        stacalc_xy(m_Station, s, x, y, z);
        if (const HC_KEY k = AddPolylineVertex(x, y, z, 1); k != HC_NO_KEY)
            key = k;
    }
    // The end is computed from s1 itself and not from summed steps, so the polyline finishes
    // exactly there. key keeps the last vertex that was drawn; during capture no vertex has a key
    // and HC_NO_KEY is returned.
    stacalc_xy(m_Station, s1, x, y, z);
    if (const HC_KEY k = AddPolylineVertex(x, y, z, 1); k != HC_NO_KEY)
        key = k;
    return key;
}
