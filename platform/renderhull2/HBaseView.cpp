/*
 * Implements the view side of the library: pointer positions become window and world points, a
 * camera becomes a world-to-pixel mapping, and the scene tree is searched for what lies under a
 * pixel or in a box. MakeBasis is the shared root of the mapping, taking the camera and the
 * current client size, so projection, unprojection and picking agree. Nothing is cached, so a
 * camera or size change takes effect on the next call. The view owns its operator, and deletion of
 * a replaced one waits while a dispatch is running. Drawing is passed on to HRenderer.
 */
#include "HBaseView.h"

#include "RenderHull.h"

#include "HMath.h"
#include "HRender.h"

#include "Dc.h"
#include "Wnd.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace hmath;

// ---- Event record -----------------------------------------------------------------

void HEventInfo::SetPoint(int kind, int x, int y, UINT flags)
{
    m_Type = kind;
    m_Flags = flags;
    m_Pixel = CPoint(x, y);
    // Without a view the pixel and flags are still stored, while the window and world points keep
    // their earlier values.
    if (m_pView) {
        m_Window = m_pView->PixelToWindow(x, y);
        m_World = m_pView->WindowToWorld(m_Window);
    }
}

// ---- Operator base ----------------------------------------------------------------

HBaseOperator::HBaseOperator(HBaseView* view, int doRepeat, int doCapture)
    : m_pView(view), m_doRepeat(doRepeat), m_doCapture(doCapture)
{
}

HBaseOperator::~HBaseOperator() = default;

int HBaseOperator::OnLButtonDown(HEventInfo&) { return HOP_OK; }
int HBaseOperator::OnLButtonUp(HEventInfo&) { return HOP_OK; }
int HBaseOperator::OnLButtonDblClk(HEventInfo&) { return HOP_OK; }
int HBaseOperator::OnMButtonDown(HEventInfo&) { return HOP_OK; }
int HBaseOperator::OnMButtonUp(HEventInfo&) { return HOP_OK; }
int HBaseOperator::OnLButtonDownAndMove(HEventInfo&) { return HOP_OK; }
int HBaseOperator::OnMButtonDownAndMove(HEventInfo&) { return HOP_OK; }
int HBaseOperator::OnNoButtonDownAndMove(HEventInfo&) { return HOP_OK; }
// Copies the view and the two flags but not the gesture state or points. A derived operator that
// doesn't override this is cloned as a plain base operator. The caller owns the result.
HBaseOperator* HBaseOperator::Clone() { return new HBaseOperator(m_pView, m_doRepeat, m_doCapture); }
const char* HBaseOperator::GetName() { return "Base Operator"; }

int HBaseOperator::OnMouseMove(HEventInfo& event)
{
    // The left button is tested first, so a move with both buttons held goes to the left-drag
    // handler.
    if (event.GetFlags() & MVO_LBUTTON)
        return OnLButtonDownAndMove(event);
    if (event.GetFlags() & MVO_MBUTTON)
        return OnMButtonDownAndMove(event);
    return OnNoButtonDownAndMove(event);
}

// ---- Selection set ----------------------------------------------------------------

void HSelectionSet::Select(HC_KEY key)
{
    // Each key is held at most once, in the order of selection, so one DeSelect undoes any number
    // of Select calls.
    if (key != HC_NO_KEY && !IsSelected(key))
        m_Keys.push_back(key);
}

void HSelectionSet::DeSelect(HC_KEY key)
{
    m_Keys.erase(std::remove(m_Keys.begin(), m_Keys.end(), key), m_Keys.end());
}

bool HSelectionSet::IsSelected(HC_KEY key) const
{
    return std::find(m_Keys.begin(), m_Keys.end(), key) != m_Keys.end();
}

HC_KEY HSelectionSet::GetAt(int index) const
{
    // An index out of range, negative ones included, gives HC_NO_KEY. The lower bound is tested
    // before the cast to an unsigned type.
    return index >= 0 && index < GetSize() ? m_Keys[static_cast<std::size_t>(index)] : HC_NO_KEY;
}

// ---- Model ------------------------------------------------------------------------

HBaseModel::HBaseModel() : m_Model("model") {}
HBaseModel::~HBaseModel() = default;

// ---- View -------------------------------------------------------------------------

HBaseView::HBaseView(HBaseModel* model, const char* alias, const char* driver, CWnd* window)
    : m_pModel(model), m_pWindow(window), m_Alias(alias ? alias : ""), m_Driver(driver ? driver : ""),
      m_ViewSegment(alias ? alias : "view")
{
    // The model is included in the scene, and the construction segment is the scene's child, so a
    // walk from the scene reaches both. The windowspace segment is the scene's sibling and stays
    // outside that walk.
    m_pScene = m_ViewSegment.Open("scene");
    if (m_pModel)
        m_pScene->Include(m_pModel->GetModelSegment());
    m_pConstruction = m_pScene->Open("construction");
    m_pWindowspace = m_ViewSegment.Open("windowspace");
    m_pWindowspace->SetWindowFixed(true);
    // The scene library converts coordinates for segments this view shows.
    m_Converter.windowToWorld = [this](const HPoint& p) { return WindowToWorld(p); };
    m_Converter.worldToWindow = [this](const HPoint& p) { return WorldToWindow(p); };
    m_Converter.pixelToWindow = [this](const HPoint& p) { return PixelToWindow(p.x, p.y); };
    // Goes by way of the world instead of calling WindowToPixel, which rounds to whole pixels. The
    // scale divided out by WindowToWorld is multiplied back by WorldToPixel, so the fractions
    // survive.
    m_Converter.windowToPixel = [this](const HPoint& p) {
        double x = 0.0, y = 0.0;
        WorldToPixel(WindowToWorld(p), x, y);
        return HPoint{x, y, 0.0};
    };
    rh::RegisterView(&m_ViewSegment, &m_Converter);
}

HBaseView::~HBaseView()
{
    // The registered converter is a member whose functions capture this view, so null is
    // registered in its place while the segment and converter still exist.
    rh::RegisterView(&m_ViewSegment, nullptr);
    delete m_pOperator;
    m_pOperator = nullptr;
    for (HBaseOperator* op : m_Retired)
        delete op;
}

void HBaseView::Init()
{
    m_Selection.Init();
}

void HBaseView::SetOperator(HBaseOperator* op)
{
    // Reinstalling the current operator must do nothing: going on would delete it and then store
    // the dangling pointer.
    if (op == m_pOperator)
        return;
    if (m_Dispatching > 0 && m_pOperator)
        m_Retired.push_back(m_pOperator);
    else
        delete m_pOperator;
    m_pOperator = op;
}

void HBaseView::EndDispatch()
{
    // Nested dispatches count down, and the retired operators go when the count reaches zero. A
    // call without a matching BeginDispatch does nothing.
    if (m_Dispatching > 0 && --m_Dispatching == 0) {
        std::vector<HBaseOperator*> retired;
        // The list is emptied before any deletion, so a destructor that calls back into the view
        // can't change the vector being walked.
        retired.swap(m_Retired);
        for (HBaseOperator* op : retired)
            delete op;
    }
}

void HBaseView::SetCamera(const HCamera& camera)
{
    // Stores the camera without repainting or calling CameraPositionChanged. The zoom, orbit and
    // roll methods likewise leave both to the caller.
    m_Camera = camera;
}

void HBaseView::ZoomCamera(double factor)
{
    // Written as a negated comparison so that NaN is refused along with zero and negative factors.
    // A factor of 2 turns a field of 100 into 50, which doubles the pixels per world unit.
    if (!(factor > 0.0) || !std::isfinite(factor))
        return;
    m_Camera.width /= factor;
    m_Camera.height /= factor;
}

void HBaseView::OrbitCamera(double theta, double phi)
{
    const HPoint dir = Sub(m_Camera.target, m_Camera.position);
    if (Length(dir) == 0.0)
        return;
    HPoint up = Normalize(m_Camera.up);
    HPoint right = Normalize(Cross(Normalize(dir), up));
    if (Length(right) == 0.0)
        return;   // up along the viewing direction: no orbit axis
    // About the up vector: the position swings left or right.
    HPoint offset = Sub(m_Camera.position, m_Camera.target);
    offset = Rotate(offset, up, theta);
    // The right-hand axis turns with the position, so phi is applied about the axis as it stands
    // after the theta turn.
    right = Rotate(right, up, theta);
    // About the camera's right-hand axis: the position swings over the target.
    offset = Rotate(offset, right, phi);
    // Turning up by the same angle keeps its angle to the viewing direction, so the position can
    // pass over the target without the two becoming parallel.
    up = Rotate(up, right, phi);
    m_Camera.position = Add(m_Camera.target, offset);
    m_Camera.up = up;
}

void HBaseView::RollCamera(double degrees)
{
    const HPoint dir = Normalize(Sub(m_Camera.target, m_Camera.position));
    if (Length(dir) == 0.0)
        return;
    m_Camera.up = Rotate(m_Camera.up, dir, degrees);
}

void HBaseView::CameraPositionChanged(bool, bool)
{
    ++m_CameraChanges;
}

void HBaseView::GetWindowSize(int& width, int& height) const
{
    // The stored size is the fallback when there is no window or its client area is empty.
    width = m_Width;
    height = m_Height;
    if (m_pWindow && m_pWindow->m_hWnd) {
        CRect rc;
        m_pWindow->GetClientRect(&rc);
        if (rc.Width() > 0 && rc.Height() > 0) {
            width = rc.Width();
            height = rc.Height();
        }
    }
    // At least one pixel each way, because GetWindowAspect and PixelToWindow divide by these
    // values and the scales in MakeBasis must not be zero.
    width = std::max(width, 1);
    height = std::max(height, 1);
}

double HBaseView::GetWindowAspect() const
{
    int w = 0, h = 0;
    GetWindowSize(w, h);
    return static_cast<double>(w) / static_cast<double>(h);
}

HBaseView::Basis HBaseView::MakeBasis() const
{
    Basis b;
    b.dir = Normalize(Sub(m_Camera.target, m_Camera.position));
    // With position and target equal there is no direction, so the view looks down the z axis, as
    // the default camera does.
    if (Length(b.dir) == 0.0)
        b.dir = {0.0, 0.0, -1.0};
    // Removes the part of up that lies along the viewing direction. With dir (0,0,-1), an up of
    // (0,1,1) becomes (0,1,0).
    HPoint up = Sub(m_Camera.up, Mul(b.dir, Dot(m_Camera.up, b.dir)));
    if (Length(up) < 1e-9) {
        // The up vector lies along the viewing direction: take north, or
        // the vertical when looking along north.
        const HPoint north{0.0, 1.0, 0.0};
        up = Sub(north, Mul(b.dir, Dot(north, b.dir)));
        if (Length(up) < 1e-9)
            up = HPoint{0.0, 0.0, 1.0};
    }
    b.up = Normalize(up);
    // For dir (0,0,-1) and up (0,1,0) the right-handed product is (1,0,0); the other order gives
    // (-1,0,0), which mirrors the picture. Any handedness other than 1 counts as left-handed.
    b.right = m_Handedness == 1 ? Normalize(Cross(b.dir, b.up)) : Normalize(Cross(b.up, b.dir));
    int w = 0, h = 0;
    GetWindowSize(w, h);
    // An empty or negative field counts as 1, which keeps the scales positive for the divisions in
    // WindowToWorld.
    const double fw = m_Camera.width > 0.0 ? m_Camera.width : 1.0;
    const double fh = m_Camera.height > 0.0 ? m_Camera.height : 1.0;
    // In a 480 by 640 window a field of 100 by 100 gives scales of 4.8 and 6.4. Stretched uses
    // both; otherwise 4.8 serves both ways and the height shows about 133 units.
    if (m_Camera.projection == HProjStretched) {
        b.scaleX = w / fw;
        b.scaleY = h / fh;
    } else {
        // The field is the smallest area shown: the window's longer side
        // shows more.
        b.scaleX = b.scaleY = std::min(w / fw, h / fh);
    }
    b.cx = w / 2.0;
    b.cy = h / 2.0;
    return b;
}

HPoint HBaseView::PixelToWindow(double x, double y) const
{
    int w = 0, h = 0;
    GetWindowSize(w, h);
    // Moves the origin to the window centre and turns y upwards. In a 480 by 640 window, pixel
    // (240, 320) gives (0, 0) and pixel (480, 0) gives (1, 1).
    return {(x - w / 2.0) / (w / 2.0), (h / 2.0 - y) / (h / 2.0), 0.0};
}

CPoint HBaseView::WindowToPixel(const HPoint& window) const
{
    int w = 0, h = 0;
    GetWindowSize(w, h);
    // The inverse of PixelToWindow, rounded to the nearest pixel: (0.5, 0.5) in a 480 by 640
    // window is pixel (360, 160).
    return CPoint(static_cast<int>(std::lround(w / 2.0 + window.x * w / 2.0)),
                  static_cast<int>(std::lround(h / 2.0 - window.y * h / 2.0)));
}

HPoint HBaseView::WindowToWorld(const HPoint& window) const
{
    const Basis b = MakeBasis();
    int w = 0, h = 0;
    GetWindowSize(w, h);
    // Offsets from the centre in pixels, which the scales turn into world units. With a width of
    // 480 and a scale of 4.8, window x = 1 lies 240 pixels or 50 units right of the target.
    const double px = window.x * w / 2.0;
    const double py = window.y * h / 2.0;
    return Add(m_Camera.target, Add(Mul(b.right, px / b.scaleX), Mul(b.up, py / b.scaleY)));
}

HBaseView::Projector HBaseView::GetProjector() const
{
    const Basis b = MakeBasis();
    Projector p;
    p.target = m_Camera.target;
    p.right = b.right;
    p.up = b.up;
    p.scaleX = b.scaleX;
    p.scaleY = b.scaleY;
    p.cx = b.cx;
    p.cy = b.cy;
    return p;
}

void HBaseView::WorldToPixel(const HPoint& world, double& x, double& y) const
{
    const Basis b = MakeBasis();
    // The offset along the viewing direction is never used, so points one behind the other land on
    // the same pixel.
    const HPoint d = Sub(world, m_Camera.target);
    x = b.cx + Dot(d, b.right) * b.scaleX;
    y = b.cy - Dot(d, b.up) * b.scaleY;
}

HPoint HBaseView::WorldToWindow(const HPoint& world) const
{
    double x = 0.0, y = 0.0;
    WorldToPixel(world, x, y);
    return PixelToWindow(x, y);
}

void HBaseView::CollectPicks(const HSegment* seg, bool markersOn, bool linesOn, const Basis& basis,
                             const std::function<void(const HGeometry&, bool)>& visit) const
{
    (void)basis;
    const HAttributes& a = seg->Attributes();
    // A hidden segment hides its whole subtree from picking, whatever its children set.
    if (a.visible.has_value() && !*a.visible)
        return;
    if (seg->IsWindowFixed())
        return;
    // A segment's own setting replaces the inherited one for itself and all below it. The flags
    // are passed by value, so siblings are not affected.
    if (a.markersSelectable.has_value())
        markersOn = *a.markersSelectable;
    if (a.linesSelectable.has_value())
        linesOn = *a.linesSelectable;
    for (const HGeometry& g : seg->Geometry()) {
        if (g.kind == HGeometry::Kind::Marker && markersOn)
            visit(g, true);
        else if (g.kind == HGeometry::Kind::Polyline && linesOn)
            visit(g, false);
    }
    for (const HSegment* inc : seg->Includes())
        if (inc != seg)
            CollectPicks(inc, markersOn, linesOn, basis, visit);
    for (const auto& child : seg->Children())
        CollectPicks(child.get(), markersOn, linesOn, basis, visit);
}

namespace {
double DistanceToSegment(double px, double py, double ax, double ay, double bx, double by)
{
    const double dx = bx - ax, dy = by - ay;
    const double len2 = dx * dx + dy * dy;
    // The position along the segment of the point nearest (px, py), 0 at a and 1 at b. A segment
    // of no length uses a, which avoids dividing by zero.
    double t = len2 > 0.0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0.0;
    // Beyond an end, that end is the nearest point. For (5, 3) and a segment from (0, 0) to (4,
    // 0), t is 1.25, becomes 1, and the distance is about 3.16.
    t = std::clamp(t, 0.0, 1.0);
    const double cx = ax + t * dx - px, cy = ay + t * dy - py;
    return std::sqrt(cx * cx + cy * cy);
}

// The distance in pixels from (px, py) to the nearest segment of a projected
// polyline, when some segment comes within reach; otherwise a value above
// reach. Each vertex is projected once, and a segment whose box lies wholly
// beyond reach on one side is passed over without measuring it.
double NearestPolylineDistance(const HGeometry& g, const HBaseView::Projector& proj, double px, double py, double reach)
{
    double best = std::numeric_limits<double>::max();
    if (g.points.size() < 2)
        return best;
    double ax = 0.0, ay = 0.0;
    proj.Project(g.points[0], ax, ay);
    for (std::size_t i = 1; i < g.points.size(); ++i) {
        double bx = 0.0, by = 0.0;
        proj.Project(g.points[i], bx, by);
        // Both ends must lie past the same side. A slanted segment that merely passes a corner of
        // the square is still measured.
        const bool beyond = (ax > px + reach && bx > px + reach) || (ax < px - reach && bx < px - reach) ||
                            (ay > py + reach && by > py + reach) || (ay < py - reach && by < py - reach);
        if (!beyond)
            best = std::min(best, DistanceToSegment(px, py, ax, ay, bx, by));
        ax = bx;
        ay = by;
    }
    return best;
}
} // namespace

namespace {
// The selectable geometry of a tree, as CollectPicks finds it, without the
// cost of a function object per item (picks visit every marker).
template <class Visit>
void VisitPicks(const HSegment* seg, bool markersOn, bool linesOn, Visit& visit, int depth = 0)
{
    // Bounds the recursion, so segments that include each other in a ring can't recurse without
    // end. Anything nested deeper is not picked.
    if (depth > 64)
        return;
    const HAttributes& a = seg->Attributes();
    if ((a.visible.has_value() && !*a.visible) || seg->IsWindowFixed())
        return;
    if (a.markersSelectable.has_value())
        markersOn = *a.markersSelectable;
    if (a.linesSelectable.has_value())
        linesOn = *a.linesSelectable;
    // With both kinds off the geometry is skipped, but the walk goes on, since a segment further
    // down may switch them on.
    if (markersOn || linesOn)
        for (const HGeometry& g : seg->Geometry()) {
            if (g.kind == HGeometry::Kind::Marker) {
                if (markersOn)
                    visit(g, true);
            } else if (g.kind == HGeometry::Kind::Polyline && linesOn) {
                visit(g, false);
            }
        }
    for (const HSegment* inc : seg->Includes())
        if (inc != seg)
            VisitPicks(inc, markersOn, linesOn, visit, depth + 1);
    for (const auto& child : seg->Children())
        VisitPicks(child.get(), markersOn, linesOn, visit, depth + 1);
}
} // namespace

HC_KEY HBaseView::PickAt(int x, int y, int proximity) const
{
    const Projector proj = GetProjector();
    // One pixel more than proximity, so the cheap box tests don't drop an item on the limit. The
    // exact test against proximity follows.
    const double reach = proximity + 1.0;
    double bestMarker = std::numeric_limits<double>::max();
    double bestLine = std::numeric_limits<double>::max();
    HC_KEY marker = HC_NO_KEY, line = HC_NO_KEY;
    auto visit = [&](const HGeometry& g, bool isMarker) {
        if (isMarker) {
            double mx = 0.0, my = 0.0;
            // A marker is placed by its first point and must have one.
            proj.Project(g.points.front(), mx, my);
            if (std::fabs(mx - x) > reach || std::fabs(my - y) > reach)
                return;
            const double d = std::hypot(mx - x, my - y);
            // The strict comparison keeps the first item found when two are equally near.
            if (d <= proximity && d < bestMarker) {
                bestMarker = d;
                marker = g.key;
            }
            return;
        }
        const double d = NearestPolylineDistance(g, proj, x, y, reach);
        if (d <= proximity && d < bestLine) {
            bestLine = d;
            line = g.key;
        }
    };
    // Both kinds start switched off, so geometry can be picked only where its segment or one above
    // it turns selection on.
    VisitPicks(m_pScene, false, false, visit);
    // A marker within proximity wins even over a nearer line: with proximity 5, a marker 4 pixels
    // away beats a line at 1.
    return marker != HC_NO_KEY ? marker : line;
}

std::vector<HC_KEY> HBaseView::PickAllAt(int x, int y, int proximity) const
{
    const Projector proj = GetProjector();
    const double reach = proximity + 1.0;
    std::vector<std::pair<double, HC_KEY>> markers, lines;
    auto visit = [&](const HGeometry& g, bool isMarker) {
        if (isMarker) {
            double mx = 0.0, my = 0.0;
            proj.Project(g.points.front(), mx, my);
            if (std::fabs(mx - x) > reach || std::fabs(my - y) > reach)
                return;
            const double d = std::hypot(mx - x, my - y);
            if (d <= proximity)
                markers.emplace_back(d, g.key);
            return;
        }
        const double best = NearestPolylineDistance(g, proj, x, y, reach);
        if (best <= proximity)
            lines.emplace_back(best, g.key);
    };
    VisitPicks(m_pScene, false, false, visit);
    // The stable sort leaves equally distant items in tree order. A segment reached through two
    // includes is visited twice, and its keys then appear twice.
    std::stable_sort(markers.begin(), markers.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<HC_KEY> keys;
    keys.reserve(markers.size() + lines.size());
    for (const auto& m : markers)
        keys.push_back(m.second);
    for (const auto& l : lines)
        keys.push_back(l.second);
    return keys;
}

std::vector<HC_KEY> HBaseView::PickInWindowBox(const HPoint& a, const HPoint& b) const
{
    // The two corners may be given in any order.
    const double x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
    const double y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
    const Basis basis = MakeBasis();
    std::vector<HC_KEY> keys;
    auto inside = [&](const HPoint& world) {
        const HPoint w = WorldToWindow(world);
        return w.x >= x0 && w.x <= x1 && w.y >= y0 && w.y <= y1;
    };
    CollectPicks(m_pScene, false, false, basis, [&](const HGeometry& g, bool) {
        // Tests the stored points, not the stretches between them, so a line that crosses the box
        // without a vertex inside is not picked. Returning at the first hit adds the key once per
        // visit.
        for (const HPoint& p : g.points)
            if (inside(p)) {
                keys.push_back(g.key);
                return;
            }
    });
    return keys;
}

void HBaseView::Update()
{
    // Inside a paint the scene is drawn at once into the given context. Otherwise the window is
    // merely invalidated, without erasing its background, and the drawing comes with its next
    // paint.
    if (m_pPaintDC) {
        int w = 0, h = 0;
        GetWindowSize(w, h);
        Render(m_pPaintDC, CRect(0, 0, w, h));
        return;
    }
    if (m_pWindow && m_pWindow->m_hWnd)
        m_pWindow->Invalidate(FALSE);
}

void HBaseView::Render(CDC* dc, const CRect& client)
{
    // A null context draws nothing and leaves the render count as it was.
    if (!dc)
        return;
    ++m_RenderCount;
    HRenderer::Draw(*this, dc, client);
}
