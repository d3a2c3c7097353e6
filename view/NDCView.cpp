/*
 * Moves the map's camera and draws what lies over the drawing: scale bar, north arrow, text line
 * and position arrow. Init builds the segments the other methods draw into. Camera methods copy
 * the base view's camera, change it and set it back, in coordinates relative to the model's
 * origin. Update goes through a timed lock to Redraw, which asks for a paint when there is no
 * paint DC and rebuilds the overlays when there is one. Picks run from a geometry key back to the
 * object stored with it.
 */
#include "NDCView.h"

#include "HMath.h"
#include "NDCModel.h"

#include "CgPoint.h"
#include "ColourPalette.h"
#include "Dc.h"
#include "LoadStr.h"
#include "MenuPopup.h"
#include "Object.h"
#include "Pnt.h"
#include "ResourceLibrary.h"
#include "ScenePainter.h"
#include "SurveyUtility.h"
#include "VLBaseApp.h"
#include "ViewServices.h"
#include "Wnd.h"

#include <algorithm>
#include <chrono>
#include <cmath>

using namespace hmath;

namespace {
// North captions for the four quarter turns of the map.
enum : UINT {
    IDS_NORTH_UP = 28265,
    IDS_EAST_UP = 28266,
    IDS_SOUTH_UP = 28267,
    IDS_WEST_UP = 28268,
};

// Map colours (the colour index 5 of the map's palette is blue).
constexpr COLORREF kMapBlue = RGB(0, 0, 255);
constexpr COLORREF kHudBlue = RGB(0, 0, 255);
constexpr COLORREF kNorthArrowDark = RGB(40, 40, 40);
constexpr COLORREF kNorthArrowLight = RGB(255, 255, 255);

// A tracked position within this distance of the last one in every
// coordinate is not drawn again.
constexpr double kTrackTolerance = 0.001;
// The zoom limit: the field may not get narrower than this.
constexpr double kZoomLimit = 0.05;
// Zoom factors of one zoom step in and out.
constexpr double kZoomIn = 1.25;
constexpr double kZoomOut = 0.75;
// Updates wait this long for the update lock before giving up.
constexpr auto kUpdateWait = std::chrono::milliseconds(10);
// The arrow is this many pixels tall whatever the zoom.
constexpr double kArrowPixels = 15.0;
// Resource of the map's colour table.
constexpr UINT kPaletteResource = 1;
// At most this many points are offered when several lie under the pen.
constexpr int kMaxCandidates = 10;

std::function<int(const std::vector<CString>&)>& ChoiceHook()
{
    static std::function<int(const std::vector<CString>&)> hook;
    return hook;
}

// Driver windows made for controls, counted for the run.
int g_DriverWindows = 0;

int ScaleX(int v)
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetHiDpi()->ScaleX(v) : v;
}

int ScaleY(int v)
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetHiDpi()->ScaleY(v) : v;
}

int IsDevice1947()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->IsDevice1947() : 0;
}
} // namespace

NDCView::NDCView(NDCModel* model, const char* alias, const char* driver, CWnd* window)
    : HBaseView(model, alias, driver, window), m_pNDCModel(model), m_HudColour(kHudBlue), m_Foreground(RGB(0, 0, 0))
{
}

NDCView::~NDCView() = default;

// The order matters: HBaseView::Init comes before the first use of the view and scene segments,
// m_Foreground must be known before SetUpWorkarea uses it, and m_pHud must exist before
// ApplyRotation, because BuildNorthArrow returns without it.
void NDCView::Init()
{
    LoadPalette();
    HBaseView::Init();
    GetSelection()->Init();
    // Map colours follow the application's map colour setting: a light map
    // with dark drawings, or the reverse.
    int background = 255, foreground = 0;
    if (GetVLBaseApp()) {
        background = std::clamp(ViewServices::Get().GetMapBackgroundLevel(), 0, 255);
        foreground = std::clamp(ViewServices::Get().GetMapForegroundLevel(), 0, 255);
    }
    const auto level = [](int v) { return static_cast<BYTE>(v); };
    // A white map is drawn on a faintly warm paper tone, easier on the eye
    // in the sun than pure white; the grid is a shade darker than the paper.
    if (background >= 250) {
        SetWindowColor(RGB(250, 250, 246));
        m_Foreground = RGB(level(foreground), level(foreground), level(foreground));
    } else {
        SetWindowColor(RGB(level(background), level(background), level(background)));
        m_Foreground = RGB(level(foreground), level(foreground), level(foreground));
    }
    const COLORREF win = GetWindowColor();
    const int gridShift = background >= 128 ? -22 : 30;
    SetGrid(GetGridStep(), RGB(level(std::clamp(GetRValue(win) + gridShift, 0, 255)),
                                level(std::clamp(GetGValue(win) + gridShift, 0, 255)),
                                level(std::clamp(GetBValue(win) + gridShift, 0, 255))));
    HSegment* view = GetViewSegment();
    view->Attributes().lineColour = m_Foreground;
    view->Attributes().textColour = m_Foreground;

    // The scene: a top view over the origin.
    HCamera cam;
    cam.target = {0.0, 0.0, 0.0};
    cam.position = {0.0, 0.0, 1000.0};
    cam.up = {0.0, 1.0, 0.0};
    cam.projection = HProjOrthographic;
    HBaseView::SetCamera(cam);

    HSegment* scene = GetSceneSegment();
    m_pWorkarea = scene->Open("workarea");
    SetUpWorkarea();
    m_pHud = scene->Open("hud");
    // Window-fixed geometry does not follow the camera: the overlays are placed in window units,
    // where -1 to 1 spans the window in either axis.
    m_pHud->SetWindowFixed(true);
    m_pHud->Attributes().textColour = m_Foreground;
    m_pHud->Attributes().lineColour = m_Foreground;
    GetConstructionSegment()->Attributes().lineColour = background >= 128 ? kMapBlue : RGB(255, 255, 0);
    GetConstructionSegment()->Attributes().markerSymbol = HMarkerSymbol::Plus;
    if (m_pNDCModel)
        m_pNDCModel->Init();
    ApplyRotation();
}

// Flushing takes the tools' markers, construction lines and sketches under the work area with it;
// then the fixed sub-segments are made again. Refresh and Reset come through here too, so a tool
// has to draw its things anew after them. The target stays hidden until DrawArrowGeometry has a
// position to show.
void NDCView::SetUpWorkarea()
{
    if (!m_pWorkarea)
        return;
    m_pWorkarea->Flush();
    HAttributes& a = m_pWorkarea->Attributes();
    a.lineColour = kMapBlue;
    a.textColour = m_Foreground;
    a.markerSymbol = HMarkerSymbol::Circle;
    a.markerSize = IsDevice1947() ? ScaleY(6) : ScaleY(9);
    m_pWorkarea->Open("orientation");
    HSegment* target = m_pWorkarea->Open("target");
    target->Attributes().visible = false;
    target->Attributes().lineColour = kMapBlue;
    // The arrow's shape: a triangle pointing north, one unit tall, placed
    // and scaled when a position is shown.
    HSegment* arrow = target->Open("arrow");
    arrow->InsertPolygon({{-0.5, -0.5, 0.0}, {0.5, -0.5, 0.0}, {0.0, 1.0, 0.0}});
}

// ClearArrow must go with the flush, as it sets m_ArrowShown to 0. If that stayed 1, ShowArrow
// would take the next position close to the last one as already drawn and return, though the
// geometry is gone.
void NDCView::Refresh()
{
    ClearArrow();
    SetUpWorkarea();
}

void NDCView::Reset()
{
    ClearArrow();
    SetUpWorkarea();
    if (m_pNDCModel)
        m_pNDCModel->ClearMarkers(0);
    ShowArrow(1, 0.0, 0.0, 0.0, 0.0, 0.0);
}

// ---- Drawing ----------------------------------------------------------------------

void NDCView::Update(int force)
{
    CVLBaseApp* app = GetVLBaseApp();
    if (!app || app->IsViewReady() != 1)
        return;
    UpdateLocked(force);
}

// exchange(0) takes the flag down before the extra picture is drawn, so a change arriving during
// that picture raises it again. Two extra pictures are the limit, which keeps a steady stream of
// updates from holding this thread; a flag raised during the second one stays up for the next
// call.
void NDCView::UpdateLocked(int force)
{
    std::unique_lock<vl::sync::TimedMutex> lock(m_UpdateMutex, std::defer_lock);
    if (!lock.try_lock_for(kUpdateWait)) {
        // Another update is drawing and may have read the scene before this
        // change: it draws once more when it ends.
        m_UpdatePending = 1;
        return;
    }
    Redraw(force);
    // Updates that came while this one drew: one more picture shows them all.
    for (int extra = 0; extra < 2 && m_UpdatePending.exchange(0); ++extra)
        Redraw(1);
}

void NDCView::RedrawAll(HC_KEY)
{
    Update(0);
}

bool NDCView::LoadPalette()
{
    const vl::res::ResourceLibrary* lib = vl::res::Base();
    const std::string* table = lib ? lib->Binary(L"PALETTE", kPaletteResource) : nullptr;
    return table && vl::palette::LoadTable(*table);
}

// The running count makes each path new: /driver/msw/window0+1, then /driver/msw/window0+2. The
// work area is included only when Init has already made it; a control attached earlier shows the
// project's drawings alone.
HC_KEY NDCView::CreateDriverWindow(CWnd* window)
{
    if (!window || !window->m_hWnd)
        return HC_NO_KEY;
    ++g_DriverWindows;
    char path[64];
    std::snprintf(path, sizeof path, "/driver/msw/window0+%d", g_DriverWindows);
    const HC_KEY key = rh::CreateSegment(path);
    if (HSegment* seg = HFindSegmentByKey(key)) {
        char options[96];
        std::snprintf(options, sizeof options, "disable input = all, use window id =0x%p", static_cast<void*>(window));
        seg->Options()["driver options"] = options;
        seg->SetUserValue(window);
        // The control's picture: the project's drawings and the tools' work
        // area through the control's own camera (no overlays).
        if (GetModel())
            seg->Include(GetModel()->GetModelSegment());
        if (m_pWorkarea)
            seg->Include(m_pWorkarea);
    }
    return key;
}

std::function<void()>& RedrawObserver()
{
    static std::function<void()> observer;
    return observer;
}

void NDCView::SetRedrawObserver(std::function<void()> observer)
{
    RedrawObserver() = std::move(observer);
}

// Can run twice for one change: without a paint DC it only asks for a paint, and m_RedrawCount and
// the observer see that run too. In the paint the order is fixed: bar and arrow are scene geometry
// and must be built before the base view draws, the texts go over the finished picture, and the
// painters come last because the texts have by then reserved their label space.
void NDCView::Redraw(int withOverlays)
{
    ++m_RedrawCount;
    if (RedrawObserver())
        RedrawObserver()();
    CDC* dc = GetPaintDC();
    if (!dc) {
        // Outside the window's paint: ask for one, which draws everything.
        HBaseView::Update();
        return;
    }
    // The overlays follow the camera, so they are rebuilt whenever the map is
    // actually drawn (cheap), not only on forced updates.
    (void)withOverlays;
    UpdateScaleBar(&m_ScaleText, &m_ScaleTextX);
    BuildNorthArrow();
    HBaseView::Update();
    DrawWindowTexts(dc);
    PaintRegisteredPainters(*this, *dc);
}

void NDCView::ApplyWindowSize()
{
    int w = 0, h = 0;
    GetWindowSize(w, h);
    SetWindowSize(w, h);
}

// ---- Text line ----------------------------------------------------------------------

void NDCView::SetHudText(LPCTSTR text, int mode)
{
    // Mode 0 shows and remembers the text, mode 1 with an empty text brings the remembered one
    // back, and other calls show the text without remembering it. After "A" in mode 0 and "B" in
    // mode 2, an empty text in mode 1 shows "A" again. An empty text in mode 0 empties the memory
    // too.
    CString t = text ? text : _T("");
    if (mode == 0)
        m_RememberedHudText = t;
    else if (mode == 1 && t.IsEmpty())
        t = m_RememberedHudText;
    const bool changed = t != m_HudText;
    m_HudText = t;
    if (m_HudTextShower && changed)
        m_HudTextShower(m_HudText);
    Update(0);
}

// While a shower is set it owns the text line, and DrawWindowTexts leaves the line out. A new
// shower gets the current text at once, because SetHudText calls it only when the text changes.
void NDCView::SetHudTextShower(HudTextShower shower)
{
    m_HudTextShower = std::move(shower);
    if (m_HudTextShower)
        m_HudTextShower(m_HudText);
    if (!m_HudText.IsEmpty())
        Update(0);   // the text leaves or comes back over the map
}

void NDCView::SetProjMode(int mode)
{
    m_ProjMode = mode;
    HCamera cam = HBaseView::GetCamera();
    cam.projection = mode == 1 ? HProjPerspective : HProjOrthographic;
    HBaseView::SetCamera(cam);
}

// ---- Camera -------------------------------------------------------------------------

void NDCView::GetCamera(double out[8]) const
{
    // Order of the eight values: position x, y, z, target x, y, z, field width, field height, in
    // local scene coordinates. The up vector and the projection are not among them, so SetCamera
    // keeps those in force when the values are put back.
    const HCamera& c = HBaseView::GetCamera();
    out[0] = c.position.x;
    out[1] = c.position.y;
    out[2] = c.position.z;
    out[3] = c.target.x;
    out[4] = c.target.y;
    out[5] = c.target.z;
    out[6] = c.width;
    out[7] = c.height;
}

void NDCView::SetCamera(const double in[8])
{
    HCamera c = HBaseView::GetCamera();
    c.position = {in[0], in[1], in[2]};
    c.target = {in[3], in[4], in[5]};
    c.width = in[6];
    c.height = in[7];
    HBaseView::SetCamera(c);
    CameraPositionChanged();
}

bool NDCView::IsZoomLimit() const
{
    const HCamera& c = HBaseView::GetCamera();
    return c.width < kZoomLimit || c.height < kZoomLimit;
}

void NDCView::Zoom(int step, void* segment)
{
    // Only zooming in stops at the limit; zooming out must stay possible, or the view could not
    // leave it. A step of 0 counts as zooming out.
    if (step > 0 && IsZoomLimit())
        return;
    ZoomCamera(step >= 1 ? kZoomIn : kZoomOut);
    if (!segment) {
        CameraPositionChanged();
        Update(1);
    }
}

void NDCView::PanStep(double dx, double dy, void* segment)
{
    HCamera c = HBaseView::GetCamera();
    // One step is a tenth of the field: with a width of 200, dx 1 shifts the view by 20 towards
    // smaller x. The target is put on height 0 and the position lowered by the target's old
    // height, so 1050 over a target at 50 becomes 1000 over 0.
    const double mx = 0.1 * c.width * dx;
    const double my = 0.1 * c.height * dy;
    const double targetZ = c.target.z;
    c.target = {c.target.x - mx, c.target.y - my, 0.0};
    c.position = {c.position.x - mx, c.position.y - my, c.position.z - targetZ};
    HBaseView::SetCamera(c);
    if (!segment)
        CameraPositionChanged();
    Update(0);
}

void NDCView::OrbitStep(double dx, double dy)
{
    OrbitCamera(5.0 * dx, 5.0 * dy);
    CameraPositionChanged();
    Update(0);
}

void NDCView::RecenterOnPoint(const Pnt& point, int option)
{
    if (point.x == Pnt::kUnset || point.y == Pnt::kUnset)
        return;   // a point without a position has no place on the map
    // The eye goes straight above the point, five field widths up (a field of 200 gives 1000), so
    // a tilted view becomes a view from above, while field size and up vector stay. With option 1
    // the old centre mark is cleared first so that only one is left. No Update is called here.
    const HPoint local = m_pNDCModel ? m_pNDCModel->ToLocal(point.x, point.y, point.z)
                                     : HPoint{point.x, point.y, point.z == Pnt::kUnset ? 0.0 : point.z};
    HCamera c = HBaseView::GetCamera();
    c.target = local;
    c.position = {local.x, local.y, local.z + 5.0 * c.width};
    HBaseView::SetCamera(c);
    if (option == 1 && m_pNDCModel) {
        m_pNDCModel->ClearMarkers(0);
        m_pNDCModel->InsertMarker(0, local, point.m_pPoint);
    }
    CameraPositionChanged();
}

HPoint NDCView::FitScene()
{
    const HCamera& c = HBaseView::GetCamera();
    HPoint lo, hi;
    bool any = GetSceneSegment()->GetBounds(lo, hi);
    if (m_BgValid) {
        // Background layers widen the box (project coordinates made local).
        const HPoint origin = m_pNDCModel ? m_pNDCModel->GetOrigin() : HPoint{};
        // The background's bounds are x min, y min, x max, y max in project coordinates. They must
        // lose the origin before they are compared with the scene's local ones, or the box would
        // stretch across the whole distance to the origin.
        const double bx0 = m_Bg[0] - origin.x, by0 = m_Bg[1] - origin.y;
        const double bx1 = m_Bg[2] - origin.x, by1 = m_Bg[3] - origin.y;
        if (!any) {
            lo = {bx0, by0, 0.0};
            hi = {bx1, by1, 0.0};
            any = true;
        } else {
            lo.x = std::min(lo.x, bx0);
            lo.y = std::min(lo.y, by0);
            hi.x = std::max(hi.x, bx1);
            hi.y = std::max(hi.y, by1);
        }
    }
    if (!any)
        return c.target;
    return FrameBounds(lo, hi);
}

// Keeps the direction of view, aims at the middle of the box and backs off by 2.5 times its
// diagonal. The margin is a share of the extent, so a box without extent gets none: the camera is
// left alone and only the centre comes back.
HPoint NDCView::FrameBounds(HPoint lo, HPoint hi)
{
    const double aspect = GetWindowAspect();
    HCamera c = HBaseView::GetCamera();
    const double width = hi.x - lo.x;
    const double height = hi.y - lo.y;
    // A nearly empty scene (a point or two) shows a wide area around it.
    const double factor = (width <= 2.0 && height <= 2.0) ? 500.0 : 1.0;
    // Normally 5 per cent on either side: 200 by 50 becomes 220 by 55. With both sides at 2 units
    // or less it is 25 times the side, so 2 by 1 becomes 102 by 51.
    lo.x -= 0.05 * width * factor;
    hi.x += 0.05 * width * factor;
    lo.y -= 0.05 * height * factor;
    hi.y += 0.05 * height * factor;
    const double gw = hi.x - lo.x, gh = hi.y - lo.y;
    const double diagonal = std::sqrt(gw * gw + gh * gh);
    const HPoint centre{(lo.x + hi.x) / 2.0, (lo.y + hi.y) / 2.0, 0.0};
    if (diagonal != 0.0) {
        HPoint view = Normalize(Sub(c.position, c.target));
        if (Length(view) == 0.0)
            view = {0.0, 0.0, 1.0};
        c.target = centre;
        c.position = Add(centre, Mul(view, 2.5 * diagonal));
        // The side that is tighter for the window decides, and the other is widened to the
        // window's aspect. In a window of aspect 2, a box of 220 by 55 gets a field of 220 by 110,
        // and one of 100 by 100 gets 200 by 100.
        if (gh > 0.0 && gw / gh > aspect) {
            c.width = gw;
            c.height = gw / aspect;
        } else {
            c.width = gh * aspect;
            c.height = gh;
        }
        HBaseView::SetCamera(c);
    }
    return centre;
}

void NDCView::FitCamera(int kind)
{
    // The kind is stored even for 1, which leaves the camera as it is. UpdateScaleBar draws a bar
    // for kind 2 only, and ZoomToObject puts the eye straight above the item for it.
    m_ViewKind = kind;
    if (kind == 1)
        return;
    FitScene();
    // FitScene has set target, distance and field; the kinds below only move the eye around the
    // target at distance d. With handedness 1 they look from above (2), below (3), south (4),
    // north (5), east (6) and west (7); another handedness swaps the two sides of each pair.
    HCamera c = HBaseView::GetCamera();
    const double d = Length(Sub(c.position, c.target));
    const double s = GetHandedness() == 1 ? 1.0 : -1.0;
    const HPoint& t = c.target;
    switch (kind) {
    case 2:
        c.position = {t.x, t.y, t.z + s * d};
        c.up = {0.0, 1.0, 0.0};
        break;
    case 3:
        c.position = {t.x, t.y, t.z - s * d};
        c.up = {0.0, 1.0, 0.0};
        break;
    case 4:
        c.position = {t.x, t.y - s * d, t.z};
        c.up = {0.0, 0.0, 1.0};
        break;
    case 5:
        c.position = {t.x, t.y + s * d, t.z};
        c.up = {0.0, 0.0, 1.0};
        break;
    case 6:
        c.position = {t.x + s * d, t.y, t.z};
        c.up = {0.0, 1.0, 0.0};
        break;
    case 7:
        c.position = {t.x - s * d, t.y, t.z};
        c.up = {0.0, 1.0, 0.0};
        break;
    case 8:
        // 0.5774 is 1 / sqrt(3), so three equal parts give an offset of length d again.
        c.position = {t.x + 0.5774 * d, t.y + 0.5774 * d, t.z + 0.5774 * d};
        c.up = {0.0, 1.0, 0.0};
        break;
    default:
        break;
    }
    HBaseView::SetCamera(c);
    CameraPositionChanged();
}

void NDCView::ZoomToObject(HC_KEY key)
{
    // Without a key the item in m_FramingKey is framed. The field is a square as wide as the box's
    // diagonal: points (0, 0, 0) and (30, 40, 0) give s = 50 and, outside the top view, an eye 125
    // from the centre.
    if (key == HC_NO_KEY)
        key = m_FramingKey;
    const HGeometry* item = GetSceneSegment()->FindItem(key);
    if (!item || item->points.empty())
        return;
    HPoint lo = item->points.front(), hi = lo;
    for (const HPoint& p : item->points) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    const HPoint centre = Mul(Add(lo, hi), 0.5);
    double s = Length(Sub(hi, lo));
    // A single point has no extent: frame it with a field of ten units.
    if (s < kZoomLimit)
        s = 10.0;
    HCamera c = HBaseView::GetCamera();
    // This is the direction from the present eye to the item, not the present direction of view.
    // The top view uses only its vertical part, as the height over the centre; an eye already at
    // the centre has no direction and looks down.
    HPoint u = Normalize(Sub(centre, c.position));
    if (Length(u) == 0.0)
        u = {0.0, 0.0, -1.0};
    if (m_ViewKind == 2)
        c.position = {centre.x, centre.y, centre.z + std::fabs(u.z * 2.5 * s)};
    else
        c.position = Sub(centre, Mul(u, 2.5 * s));
    c.target = centre;
    c.width = s;
    c.height = s;
    HBaseView::SetCamera(c);
    Update(0);
}

void NDCView::ZoomToSegment(HC_KEY key)
{
    const HSegment* segment = key == HC_NO_KEY ? nullptr : HFindSegmentByKey(key);
    HPoint lo, hi;
    if (!segment || !segment->GetBounds(lo, hi))
        return;
    FrameBounds(lo, hi);
    Update(0);
}

void NDCView::GetCameraField(double& width, double& height, HPoint& target) const
{
    const HCamera& c = HBaseView::GetCamera();
    width = c.width;
    height = c.height;
    const HPoint origin = m_pNDCModel ? m_pNDCModel->GetOrigin() : HPoint{};
    target = Add(c.target, origin);
}

// ---- Rotation and north arrow -----------------------------------------------------

void NDCView::SetRotation(double angle, LPCTSTR caption)
{
    // The angle is the azimuth that points up the screen: 90 makes the up vector (1, 0, 0), east
    // on top. A null caption keeps the one given before, which is what ApplyRotation relies on; an
    // empty one forgets it and another text replaces it. Only without a kept caption does the
    // angle name itself, from the resources at exactly 0, 90, 180 and 270 and in whole degrees
    // otherwise.
    m_Rotation = angle;
    const double r = angle * 3.14159265358979323846 / 180.0;
    HCamera c = HBaseView::GetCamera();
    c.up = {std::sin(r), std::cos(r), 0.0};
    HBaseView::SetCamera(c);
    CString text = caption ? caption : _T("");
    if (caption && text.IsEmpty())
        m_UserNorthCaption.Empty();
    if (!text.IsEmpty()) {
        m_UserNorthCaption = text;
    } else if (!m_UserNorthCaption.IsEmpty()) {
        text = m_UserNorthCaption;
    } else if (angle == 0.0) {
        text = CLoadStr(IDS_NORTH_UP);
    } else if (angle == 90.0) {
        text = CLoadStr(IDS_EAST_UP);
    } else if (angle == 180.0) {
        text = CLoadStr(IDS_SOUTH_UP);
    } else if (angle == 270.0) {
        text = CLoadStr(IDS_WEST_UP);
    } else {
        text.Format(_T("%3.0f\u00B0"), angle);
    }
    m_NorthCaption = text;
    BuildNorthArrow();
}

void NDCView::ApplyRotation()
{
    SetRotation(m_Rotation, nullptr);
}

void NDCView::BuildNorthArrow()
{
    if (!m_pHud)
        return;
    // Built again at each paint, because pixels are turned into window units for the present
    // window size; after a resize the old geometry would sit in the wrong place.
    HSegment* north = m_pHud->Open("northarrow");
    north->Flush();
    int w = 0, h = 0;
    GetWindowSize(w, h);
    // The arrow's centre lies 24 pixels in from the right edge and 34 down
    // from the top; it is 36 pixels tall and points to north: up the
    // screen while north is up, turned against the map's rotation
    // otherwise (the screen's y axis points down, so a positive angle
    // turns clockwise).
    const double cx = w - ScaleX(24), cy = ScaleY(38);
    const double half = ScaleY(18), wing = ScaleX(9);
    // Turns in pixels with y down. At rotation 90, r is -90 degrees and the tip moves from 18
    // unscaled pixels above the centre to 18 left of it: with east up, north lies to the left.
    const double r = -m_Rotation * 3.14159265358979323846 / 180.0;
    const double cr = std::cos(r), sr = std::sin(r);
    auto win = [&](double dx, double dy) { return PixelToWindow(cx + dx * cr - dy * sr, cy + dx * sr + dy * cr); };
    const HPoint tip = win(0, -half), tail = win(0, half * 0.55);
    const HPoint left = win(-wing, half), right = win(wing, half);
    HSegment* dark = north->Open("dark");
    dark->Attributes().fillColour = kNorthArrowDark;
    dark->Attributes().lineColour = kNorthArrowDark;
    dark->InsertPolygon({tip, tail, right});
    HSegment* light = north->Open("light");
    light->Attributes().fillColour = kNorthArrowLight;
    light->Attributes().lineColour = kNorthArrowDark;
    light->InsertPolygon({tip, left, tail});
    // The letter above the arrow while north is up; otherwise the caption
    // names what is up.
    if (m_NorthCaption == CString(CLoadStr(IDS_NORTH_UP)) && !m_NorthCaption.IsEmpty()) {
        HSegment* letter = north->Open("letter");
        letter->Attributes().textColour = kNorthArrowDark;
        letter->Attributes().textSize = ScaleY(13);
        letter->Attributes().boldText = true;
        const double letterWidth = ScaleX(9);
        letter->InsertText(PixelToWindow(cx - letterWidth / 2.0 - 1, cy - half - ScaleY(9)),
                           std::wstring(m_NorthCaption.GetString()));
    }
}

// ---- Scale bar ------------------------------------------------------------------------

double NDCView::ScaleBarLength(double nominal, int* decimals)
{
    // Rounds the wanted length down to a whole number of steps, so the bar fits into nominal. 0.35
    // has step 0.1 and gives 0.3 with one decimal, 7 has step 2 and gives 6, 35 has step 10 and
    // gives 30, 370 has step 50 and gives 350.
    int dec = 0;
    double step = 0.0;
    // log10 gives no usable exponent for zero, negative or infinite lengths. The form !(nominal >
    // 0.0) also catches NaN, which nominal <= 0.0 would let through.
    if (!(nominal > 0.0) || !std::isfinite(nominal)) {
        if (decimals)
            *decimals = 0;
        return 0.0;
    }
    const double exponent = std::floor(std::log10(nominal));
    if (nominal < 1.0) {
        step = std::pow(10.0, exponent);
        dec = static_cast<int>(std::fabs(exponent));
    } else if (nominal < 2.0) {
        // Between 1 and 2 a step of 2 would give a bar of no length: a bar of
        // one unit is shown instead.
        step = 1.0;
    } else if (nominal < 10.0) {
        step = 2.0;
    } else if (nominal < 100.0) {
        step = 10.0;
    } else {
        step = 5.0 * std::pow(10.0, exponent - 1.0);
    }
    const double length = std::floor(nominal / step) * step;
    if (length == 1.0)
        dec = 0;
    if (decimals)
        *decimals = dec;
    return length;
}

void NDCView::UpdateScaleBar(CString* text, int* x)
{
    if (text)
        text->Empty();
    if (!m_pHud)
        return;
    HSegment* bar = m_pHud->Open("scalebar");
    bar->Flush();
    bar->Attributes().lineColour = kMapBlue;
    bar->Attributes().lineWeight = IsDevice1947() ? ScaleY(4) : ScaleY(2);
    // World length of one window unit across.
    const HPoint a = WindowToWorld(HPoint{-1.0, -1.0, 0.0});
    // The window is 2 units wide, so half the world distance between its edges is one unit. With
    // 300 project units across, unit is 150, nominal 52.5 and the bar 50 long, drawn a third of a
    // window unit wide.
    const HPoint b = WindowToWorld(HPoint{1.0, -1.0, 0.0});
    const double unit = Length(Sub(b, a)) / 2.0;
    const double nominal = 0.35 * unit;
    int decimals = 0;
    const double length = ScaleBarLength(nominal, &decimals);
    // The grid follows the bar's step so that one grid cell is one bar.
    SetGrid(length > 0.0 ? length : 0.0, GetGridColour());
    // Only the top view has a scale.
    if (m_ViewKind != 2 || !(length > 0.0) || !(unit > 0.0))
        return;
    CVLBaseApp* app = GetVLBaseApp();
    const double y = IsDevice1947() ? -0.97 : -0.95;
    const double x0 = 0.95, x1 = 0.95 - length / unit;
    bar->InsertPolyline({{x0, y, 0.0}, {x1, y, 0.0}});
    // End ticks.
    int w = 0, h = 0;
    GetWindowSize(w, h);
    // Pixels to window units: the height h covers 2 units, so in a window 500 high a tick of 5
    // pixels is 0.02.
    const double tick = 2.0 * ScaleY(5) / h;
    bar->InsertPolyline({{x0, y, 0.0}, {x0, y + tick, 0.0}});
    bar->InsertPolyline({{x1, y, 0.0}, {x1, y + tick, 0.0}});
    if (text) {
        CString value;
        if (app && app->GetUtil()) {
            DistanceFormat f;
            f.decimals = decimals;
            value = app->GetUtil()->FormatDistance(length, f);
        }
        if (value.IsEmpty())
            value.Format(_T("%.*f"), decimals, length);
        *text = value;
    }
    if (x) {
        const CPoint p0 = WindowToPixel(HPoint{x0, y, 0.0});
        const CPoint p1 = WindowToPixel(HPoint{x1, y, 0.0});
        *x = (p0.x + p1.x) / 2;
    }
}

void NDCView::DrawWindowTexts(CDC* dc)
{
    int w = 0, h = 0;
    GetWindowSize(w, h);
    CFont font;
    font.CreateFont(-ScaleY(13), 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0, _T("Tahoma"));
    CFont* oldFont = dc->SelectObject(&font);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const COLORREF oldColour = dc->SetTextColor(m_HudColour);
    const int lineHeight = dc->GetTextExtent(CString(_T("Ag"))).cy;
    // The text line: one row per line feed.
    if (!m_HudText.IsEmpty() && !m_HudTextShower) {
        // The line feed added at the end closes the last row too, so the loop handles it like the
        // others: "A\nB" becomes two rows, and an empty row in the middle still takes its height.
        CString rest = m_HudText + _T("\n");
        int row = 0;
        for (int nl = rest.Find(_T('\n')); nl >= 0; nl = rest.Find(_T('\n'))) {
            const CString line = rest.Left(nl);
            rest = rest.Mid(nl + 1);
            dc->TextOut(ScaleX(5), row * lineHeight, line);
            const CSize ext = dc->GetTextExtent(line);
            GetLabelSpace().Take(CRect(ScaleX(5), row * lineHeight, ScaleX(5) + ext.cx, (row + 1) * lineHeight));
            ++row;
        }
    }
    // Scale text under the bar's middle, kept inside the window.
    if (!m_ScaleText.IsEmpty()) {
        const CSize ext = dc->GetTextExtent(m_ScaleText);
        int x = m_ScaleTextX - ext.cx / 2;
        if (x + ext.cx > w)
            x = w - ext.cx;
        dc->SetTextColor(kMapBlue);
        const int y = h - ScaleY(20) - ext.cy / 2 - ScaleY(6);
        dc->TextOut(x, y, m_ScaleText);
        GetLabelSpace().Take(CRect(x, y, x + ext.cx, y + ext.cy));
    }
    if (!m_NorthCaption.IsEmpty() && m_NorthCaption != CString(CLoadStr(IDS_NORTH_UP))) {
        // Under the north arrow, kept inside the window: a long caption
        // ("To instrument") ends at the right edge.
        const CSize ext = dc->GetTextExtent(m_NorthCaption);
        // A short caption starts 50 pixels from the right edge; a long one starts further left and
        // ends 4 from the edge. In a window 400 wide, unscaled, a caption of 30 starts at 350 and
        // one of 120 at 276.
        const int x = std::max(0, std::min(static_cast<int>(w - ScaleX(50)), static_cast<int>(w - ScaleX(4) - ext.cx)));
        const int y = ScaleY(20) + ScaleY(40);
        // On a plate of the map's colour: a road or a line under it does not
        // run through the words.
        CRect plate(x, y, x + ext.cx, y + ext.cy);
        plate.InflateRect(ScaleX(2), ScaleY(1));
        dc->FillSolidRect(&plate, GetWindowColor());
        dc->SetTextColor(kMapBlue);
        dc->TextOut(x, y, m_NorthCaption);
        GetLabelSpace().Take(plate);
    }
    // The point labels painted next keep clear of these texts.
    GetLabelSpace().Seal();
    // The local font must be out of the DC before it is destroyed at the end of the function, and
    // the painters that follow in Redraw use the same DC.
    dc->SetTextColor(oldColour);
    dc->SetBkMode(oldMode);
    dc->SelectObject(oldFont);
}

// ---- Position arrow -----------------------------------------------------------------

void NDCView::DrawArrowGeometry()
{
    if (!m_pWorkarea)
        return;
    HSegment* target = m_pWorkarea->Open("target");
    HSegment* arrow = target->Open("arrow");
    target->FlushGeometry();
    arrow->FlushGeometry();
    target->Attributes().visible = true;
    target->Attributes().markerSymbol = HMarkerSymbol::Dot;
    // m_Arrow holds northing, easting, height, speed, heading, while ToLocal wants the easting
    // first; hence the crossed indices.
    const HPoint pos = m_pNDCModel ? m_pNDCModel->ToLocal(m_Arrow[1], m_Arrow[0], m_Arrow[2])
                                   : HPoint{m_Arrow[1], m_Arrow[0], 0.0};
    target->InsertMarker(pos);
    int w = 0, h = 0;
    GetWindowSize(w, h);
    if (CWnd* wnd = GetWindow(); wnd && wnd->m_hWnd) {
        CRect rc;
        wnd->GetClientRect(&rc);
        h = rc.Height();
    }
    if (h <= 0)
        return;   // the map window has no size yet: the arrow's size cannot be known
    // Project units per pixel times kArrowPixels: a field 300 high in 600 pixels gives 0.5 per
    // pixel and a scale of 7.5. The size is fixed in the geometry, so after a zoom the arrow has
    // to be drawn again, as ShowArrow does with refresh 1.
    const double scale = kArrowPixels * (HBaseView::GetCamera().height / h);
    const bool moving = m_Arrow[3] > 0.1;
    // Heading clockwise from north; the triangle points north before it turns.
    const double turn = moving ? -m_Arrow[4] : 0.0;
    // The formula below turns counter-clockwise while a heading runs clockwise, hence the minus
    // sign. Heading 90 sends the tip (0, 1) to (1, 0), which is east. At a speed of 0.1 or less
    // the heading is ignored, and the arrow points north without a fill colour of its own.
    const double r = turn * 3.14159265358979323846 / 180.0;
    auto place = [&](double x, double y) {
        return HPoint{pos.x + scale * (x * std::cos(r) - y * std::sin(r)),
                      pos.y + scale * (x * std::sin(r) + y * std::cos(r)), pos.z};
    };
    arrow->Attributes().fillColour.reset();
    if (moving)
        arrow->Attributes().fillColour = kMapBlue;
    arrow->InsertPolygon({place(-0.5, -0.5), place(0.5, -0.5), place(0.0, 1.0)});
}

void NDCView::ShowArrow(int refresh, double northing, double easting, double height, double speed, double heading)
{
    // With refresh 1 the other arguments are ignored and the stored position is drawn again, if an
    // arrow is shown at all.
    if (refresh == 1) {
        if (!m_ArrowShown)
            return;
        DrawArrowGeometry();
        return;
    }
    const bool wasShown = m_ArrowShown != 0;
    m_Arrow[0] = northing;
    m_Arrow[1] = easting;
    m_Arrow[2] = height;
    m_Arrow[3] = speed;
    m_Arrow[4] = heading;
    m_ArrowShown = 1;
    const HCamera& c = HBaseView::GetCamera();
    const double m = std::min(c.width, c.height);
    // Moves are measured from the last position drawn, since m_LastArrow is set only past this
    // return, so a slow drift adds up until it shows. In a field of 200 by 100 the limit is 1 unit
    // in each axis. m_Arrow already holds the new position for a later refresh.
    if (wasShown && std::fabs(northing - m_LastArrow[0]) < 0.01 * m && std::fabs(easting - m_LastArrow[1]) < 0.01 * m &&
        speed < 0.1 && m_LastArrow[3] < 0.1)
        return;   // the move is below one per cent of the view
    m_LastArrow[0] = northing;
    m_LastArrow[1] = easting;
    m_LastArrow[2] = height;
    m_LastArrow[3] = speed;
    DrawArrowGeometry();
    if (CWnd* wnd = GetWindow(); wnd && wnd->m_hWnd)
        wnd->Invalidate(FALSE);
}

int NDCView::ClearArrow()
{
    // Returns whether an arrow was shown. m_LastArrow may keep its values, because ShowArrow
    // compares with them only while an arrow is shown; the next position is therefore drawn
    // wherever it lies.
    const int was = m_ArrowShown;
    m_ArrowShown = 0;
    std::fill(std::begin(m_Arrow), std::end(m_Arrow), 0.0);
    if (m_pWorkarea) {
        HSegment* target = m_pWorkarea->Open("target");
        target->FlushGeometry();
        target->Attributes().visible = false;
        HSegment* arrow = target->Open("arrow");
        arrow->FlushGeometry();
        arrow->InsertPolygon({{-0.5, -0.5, 0.0}, {0.5, -0.5, 0.0}, {0.0, 1.0, 0.0}});
    }
    return was;
}

void NDCView::SetTrackPosition(double northing, double easting, double height, double speed, double direction)
{
    if (m_HaveTrack && std::fabs(northing - m_LastTrack[0]) <= kTrackTolerance &&
        std::fabs(easting - m_LastTrack[1]) <= kTrackTolerance && std::fabs(height - m_LastTrack[2]) <= kTrackTolerance)
        return;
    m_HaveTrack = 1;
    m_LastTrack[0] = northing;
    m_LastTrack[1] = easting;
    m_LastTrack[2] = height;
    ShowArrow(0, northing, easting, height, speed, direction);
}

void NDCView::BuildTargetMarks()
{
    if (!m_pWorkarea)
        return;
    m_pWorkarea->Open("orientation")->Flush();
    ClearArrow();
}

// ---- Selectability and picks ------------------------------------------------------

void NDCView::SetPointSelectable(int value)
{
    m_PointSelectable = value == 1 ? 1 : 0;
    if (m_pNDCModel)
        m_pNDCModel->GetModelSegment()->Attributes().markersSelectable = m_PointSelectable == 1;
}

void NDCView::SetLineSelectable(int value)
{
    m_LineSelectable = value == 1 ? 1 : 0;
    if (m_pNDCModel)
        m_pNDCModel->GetModelSegment()->Attributes().linesSelectable = m_LineSelectable == 1;
}

void NDCView::SetDrawingSelectable(int value)
{
    // The drawing layer (background drawings) is not part of the scene yet;
    // the switch is kept for when it is.
    m_DrawingSelectable = value == 1 ? 1 : 0;
}

void NDCView::SetSelectabilityForKind(int kind)
{
    if (!m_pNDCModel)
        return;
    // Writes the attributes directly; m_PointSelectable and m_LineSelectable keep what their
    // setters last received. Kinds 1 and 10 follow the map settings and select nothing without an
    // application.
    HAttributes& a = m_pNDCModel->GetModelSegment()->Attributes();
    bool markers = false, lines = false;
    switch (kind) {
    case 1:
    case 10: {
        CVLBaseApp* app = GetVLBaseApp();
        markers = app && ViewServices::Get().GetMapPointSelect() == 1;
        lines = app && ViewServices::Get().GetMapLineSelect() == 1;
        break;
    }
    case 2:
    case 6:
        markers = true;
        break;
    case 3:
    case 7:
        lines = true;
        break;
    case 4:
    case 8:
        markers = lines = true;
        break;
    default:   // 0 and 5: nothing pickable
        break;
    }
    a.markersSelectable = markers;
    a.linesSelectable = lines;
}

CgPoint* NDCView::ResolvePickedKey(HC_KEY key) const
{
    // The cast from void* is right only if the pointer was stored as an Object*, so whoever
    // inserts a marker with an owner must keep to that. A marker without an owner gives null.
    const HGeometry* item = const_cast<NDCView*>(this)->GetSceneSegment()->FindItem(key);
    if (!item || item->kind != HGeometry::Kind::Marker)
        return nullptr;
    // Markers stand for model objects; only survey points are points.
    return dynamic_cast<CgPoint*>(static_cast<Object*>(item->user));
}

UINT NDCView::EventModifiers(UINT mouseFlags)
{
    UINT flags = 0;
    if (mouseFlags & 0x0001)
        flags |= MVO_LBUTTON;
    if (mouseFlags & 0x0002)
        flags |= MVO_RBUTTON;
    if (mouseFlags & 0x0010)
        flags |= MVO_MBUTTON;
    if (mouseFlags & 0x0004)
        flags |= MVO_SHIFT;
    if (mouseFlags & 0x0008)
        flags |= MVO_CONTROL;
    return flags;
}

// ---- Camera helpers ---------------------------------------------------------------------

void NDCView::ShowTwoPoints(const Pnt& a, const Pnt& b, double margin)
{
    // A field already at the limit is kept and the view only moves to the first point.
    // RecenterOnPoint tests for an unset position itself, so it may run before the test below.
    if (IsZoomLimit()) {
        RecenterOnPoint(a, 0);
        return;
    }
    if (a.x == Pnt::kUnset || a.y == Pnt::kUnset || b.x == Pnt::kUnset || b.y == Pnt::kUnset)
        return;
    const HPoint la = m_pNDCModel ? m_pNDCModel->ToLocal(a) : HPoint{a.x, a.y, 0.0};
    const HPoint lb = m_pNDCModel ? m_pNDCModel->ToLocal(b) : HPoint{b.x, b.y, 0.0};
    const double d = std::hypot(lb.x - la.x, lb.y - la.y);
    const double t = std::atan2(la.x - lb.x, la.y - lb.y);   // azimuth b -> a
    const double aspect = GetWindowAspect();
    HCamera c = HBaseView::GetCamera();
    HPoint dir = Normalize(Sub(c.position, c.target));
    if (Length(dir) == 0.0)
        dir = {0.0, 0.0, 1.0};
    const double height = c.position.z;
    c.target = {(la.x + lb.x) / 2.0, (la.y + lb.y) / 2.0, 0.0};
    const double reach = std::max(d, 0.00001) * 2.5;
    c.position = {c.target.x + dir.x * reach, c.target.y + dir.y * reach, height};
    const double r = m_Rotation * 3.14159265358979323846 / 180.0;
    // The distance split along the screen's up and across directions, with the map's rotation
    // taken out. Two points 100 apart north to south at rotation 0 give v = 100 and h = 0; with
    // margin 0.2 and aspect 1.5 the field is 180 by 120. East to west it is 120 by 80.
    const double v = std::fabs(std::cos(t - r)) * d, h = std::fabs(std::sin(t - r)) * d;
    if (h <= v * aspect) {
        c.width = v * (1.0 + margin) * aspect;
        c.height = v * (1.0 + margin);
    } else {
        c.width = h * (1.0 + margin);
        c.height = h * (1.0 + margin) / aspect;
    }
    c.width = std::max(c.width, kZoomLimit);
    c.height = std::max(c.height, kZoomLimit);
    HBaseView::SetCamera(c);
    CameraPositionChanged();
}

bool NDCView::KeepInSight(const std::vector<SightPoint>& places, double margin, int always)
{
    struct Place {
        HPoint local;
        double radius, pad;
    };
    std::vector<Place> local;
    for (const SightPoint& p : places)
        if (p.at.x != Pnt::kUnset && p.at.y != Pnt::kUnset)
            local.push_back({m_pNDCModel ? m_pNDCModel->ToLocal(p.at) : HPoint{p.at.x, p.at.y, 0.0}, p.radius, p.pad});
    if (local.empty())
        return false;
    int w = 0, h = 0;
    GetWindowSize(w, h);
    const Projector view = GetProjector();
    // Each place in the screen's frame (across and up from the camera's
    // target, in project units), flat on the map.
    double minAcross = 1e300, maxAcross = -1e300, minUp = 1e300, maxUp = -1e300, pad = 0.0;
    // Places are tested in window pixels, where the larger of radius and pad counts, and one place
    // reaching over an edge is enough. Without a window size there is nothing to test against, so
    // the camera is set in any case.
    bool outside = always != 0 || w <= 0 || h <= 0;
    for (Place& p : local) {
        // Put on the target's height, a place no longer shifts up or down the screen with its own
        // height when the view is tilted.
        p.local.z = view.target.z;
        const HPoint d = Sub(p.local, view.target);
        const double across = Dot(d, view.right), up = Dot(d, view.up);
        minAcross = std::min(minAcross, across - p.radius);
        maxAcross = std::max(maxAcross, across + p.radius);
        minUp = std::min(minUp, up - p.radius);
        maxUp = std::max(maxUp, up + p.radius);
        pad = std::max(pad, p.pad);
        double x = 0.0, y = 0.0;
        view.Project(p.local, x, y);
        const double rx = std::max(p.radius * view.scaleX, p.pad), ry = std::max(p.radius * view.scaleY, p.pad);
        if (x - rx < 0.0 || x + rx > w || y - ry < 0.0 || y + ry > h)
            outside = true;
    }
    if (!outside)
        return false;
    HCamera c = HBaseView::GetCamera();
    // Moving position and target by the same amount keeps the direction and distance of the view,
    // tilt and rotation included.
    const HPoint eye = Sub(c.position, c.target);
    const double midAcross = (minAcross + maxAcross) / 2.0, midUp = (minUp + maxUp) / 2.0;
    c.target = Add(view.target, Add(Mul(view.right, midAcross), Mul(view.up, midUp)));
    c.position = Add(c.target, eye);
    // The field is the smallest area the window shows: both spans fit, with
    // the pad's pixels left at either side.
    const double padX = w > 4.0 * pad ? w / (w - 2.0 * pad) : 2.0;
    // In either axis, 400 pixels with a pad of 20 leave 360, so the span grows by 400 / 360 =
    // 1.11. When the pads would take half the window or more the factor is 2, which is also what
    // the formula gives at that limit, and a window size of 0 never becomes a divisor.
    const double padY = h > 4.0 * pad ? h / (h - 2.0 * pad) : 2.0;
    c.width = std::max((maxAcross - minAcross) * (1.0 + margin) * padX, kZoomLimit);
    c.height = std::max((maxUp - minUp) * (1.0 + margin) * padY, kZoomLimit);
    HBaseView::SetCamera(c);
    CameraPositionChanged();
    return true;
}

void NDCView::SetSectionCamera(const Pnt& a, const Pnt& b, const Pnt& cp, double height)
{
    if (!m_pNDCModel)
        return;
    const HPoint la = m_pNDCModel->ToLocal(a), lb = m_pNDCModel->ToLocal(b), lc = m_pNDCModel->ToLocal(cp);
    const double ab = std::hypot(lb.x - la.x, lb.y - la.y);
    const double ac = std::hypot(lc.x - la.x, lc.y - la.y), bc = std::hypot(lc.x - lb.x, lc.y - lb.y);
    double q = bc > 0.0 ? ac / bc : 1.0;
    if (q < 1.0 && q > 0.0)
        q = 1.0 / q;
    if (!(q >= 1.0) || !std::isfinite(q))
        q = 1.0;
    HCamera c = HBaseView::GetCamera();
    c.target = {(la.x + lb.x) / 2.0, (la.y + lb.y) / 2.0, (la.z + lb.z + height) / 2.0};
    c.width = std::max(ab * q * 1.1, kZoomLimit);
    c.height = std::max(q * height * 1.1, kZoomLimit);
    c.position = {lc.x, lc.y, lc.z + 0.1};
    // Up is the z axis, so the eye must not stand exactly over the target: view and up would be
    // parallel and the picture would have no defined turn.
    if (std::hypot(c.position.x - c.target.x, c.position.y - c.target.y) == 0.0)
        c.position.y -= 1.0;   // standing on the middle: look north at it
    c.up = {0.0, 0.0, 1.0};
    c.projection = HProjPerspective;
    HBaseView::SetCamera(c);
    CameraPositionChanged();
}

void NDCView::SetCameraExtents(double xmin, double xmax, double ymin, double ymax, double margin, int stretched)
{
    HCamera c = HBaseView::GetCamera();
    // The extents are local scene coordinates; no origin is taken off. The margin is a share per
    // side: 0 to 100 with 0.1 becomes -10 to 110, a field of 120. The result looks straight down
    // with north up, whatever m_Rotation holds.
    const double w = xmax - xmin, h = ymax - ymin;
    const double x0 = xmin - w * margin, x1 = xmax + w * margin;
    const double y0 = ymin - h * margin, y1 = ymax + h * margin;
    const double z = Length(Sub(c.position, c.target));
    c.target = {(x0 + x1) / 2.0, (y0 + y1) / 2.0, 0.0};
    c.position = {c.target.x, c.target.y, z > 0.0 ? z : 1000.0};
    c.up = {0.0, 1.0, 0.0};
    c.width = std::max(x1 - x0, kZoomLimit);
    c.height = std::max(y1 - y0, kZoomLimit);
    c.projection = stretched ? HProjStretched : HProjOrthographic;
    HBaseView::SetCamera(c);
}

// ---- Instrument positions -----------------------------------------------------------------

namespace {
bool IsGnssKind(int kind)
{
    return kind == 4 || kind == 16 || kind == 32;
}
bool IsTsKind(int kind)
{
    return kind == 2 || kind == 3 || kind == 256;
}
} // namespace

void NDCView::ShowArrowAtTsPosition(double northing, double easting, double height, double speed, double heading)
{
    CVLBaseApp* app = GetVLBaseApp();
    const int kind = app ? app->GetInstrumentType() : 0;
    const int canSearch = ViewServices::Get().CanInstrumentSearch();
    // Holds back a position within kTrackTolerance of the one before it in each axis. Kind 3 is
    // not held back here, and kinds 2 and 256 only when the instrument can search; ShowArrow may
    // still skip a small move. m_ArrowRefresh at 1 lets one position through and is then set back.
    if (m_ArrowShown && kind != 3 && (!(kind == 2 || kind == 256) || canSearch) && m_HaveTsPosition &&
        m_ArrowRefresh != 1 &&
        std::fabs(northing - m_LastTsPosition[0]) <= kTrackTolerance &&
        std::fabs(easting - m_LastTsPosition[1]) <= kTrackTolerance &&
        std::fabs(height - m_LastTsPosition[2]) <= kTrackTolerance) {
        m_LastTsPosition[0] = northing;
        m_LastTsPosition[1] = easting;
        m_LastTsPosition[2] = height;
        return;
    }
    m_ArrowRefresh = 0;
    ShowArrow(0, northing, easting, height, speed, heading);
    m_LastTsPosition[0] = northing;
    m_LastTsPosition[1] = easting;
    m_LastTsPosition[2] = height;
    m_HaveTsPosition = 1;
}

void NDCView::ShowArrowAtGnssPosition(double northing, double easting, double height, double speed, double heading)
{
    // The same test without the conditions on the instrument, against a last position of its own.
    // It needs an arrow on the map, so ClearArrow opens the way for the next position.
    if (m_ArrowShown && m_HaveGnssPosition && m_ArrowRefresh != 1 &&
        std::fabs(northing - m_LastGnssPosition[0]) <= kTrackTolerance &&
        std::fabs(easting - m_LastGnssPosition[1]) <= kTrackTolerance &&
        std::fabs(height - m_LastGnssPosition[2]) <= kTrackTolerance) {
        m_LastGnssPosition[0] = northing;
        m_LastGnssPosition[1] = easting;
        m_LastGnssPosition[2] = height;
        return;
    }
    m_ArrowRefresh = 0;
    ShowArrow(0, northing, easting, height, speed, heading);
    m_LastGnssPosition[0] = northing;
    m_LastGnssPosition[1] = easting;
    m_LastGnssPosition[2] = height;
    m_HaveGnssPosition = 1;
}

void NDCView::ResetForInstrument()
{
    CVLBaseApp* app = GetVLBaseApp();
    const int kind = app ? app->GetInstrumentType() : 0;
    // Mode 0 empties the remembered text too, so mode 1 cannot bring an old line back.
    if (IsGnssKind(kind))
        SetHudText(_T(""), 0);
    if (m_pWorkarea)
        m_pWorkarea->Open("orientation")->Attributes().visible = IsTsKind(kind);
    ClearArrow();
}

// ---- Picking ----------------------------------------------------------------------------

void NDCView::SetChoiceHook(std::function<int(const std::vector<CString>&)> hook)
{
    ChoiceHook() = std::move(hook);
}

void* NDCView::ResolvePickedObject(HC_KEY key) const
{
    const HSegment* owner = nullptr;
    // The view's own tree is searched first, then HFindItemByKey looks without that limit. A
    // marker stands for its own object; other geometry yields the object of the nearest segment
    // above it that has one, and its own user pointer only when none has.
    const HGeometry* item = const_cast<NDCView*>(this)->GetViewSegment()->FindItem(key, &owner);
    if (!item)
        item = HFindItemByKey(key), owner = HFindItemOwner(key);
    if (!item)
        return nullptr;
    if (item->kind == HGeometry::Kind::Marker && item->user)
        return item->user;
    for (const HSegment* s = owner; s; s = s->Parent())
        if (s->GetUserValue())
            return s->GetUserValue();
    return item->user;
}

void* NDCView::ResolveSelection(HSelectionSet* selection, const CPoint* screenPoint, HC_KEY key)
{
    if (!selection || selection->GetSize() == 0)
        return nullptr;
    // A line or other non-marker that leads to an object decides at once. A given key takes the
    // place of the first entry for this test only; the search for points below goes through the
    // selection itself.
    const HC_KEY first = key != HC_NO_KEY ? key : selection->GetAt(0);
    const HGeometry* firstItem = HFindItemByKey(first);
    if (void* object = ResolvePickedObject(first); object && firstItem && firstItem->kind != HGeometry::Kind::Marker)
        return object;
    std::vector<CgPoint*> candidates;
    for (int i = 0; i < selection->GetSize() && static_cast<int>(candidates.size()) < kMaxCandidates; ++i) {
        const HC_KEY k = selection->GetAt(i);
        const HGeometry* item = HFindItemByKey(k);
        if (!item || item->kind != HGeometry::Kind::Marker)
            continue;
        // The same point can be hit through several markers; listed twice, it would open a choice
        // between equal rows.
        if (CgPoint* point = ResolvePickedKey(k);
            point && std::find(candidates.begin(), candidates.end(), point) == candidates.end())
            candidates.push_back(point);
    }
    if (candidates.size() > 1 && screenPoint) {
        std::vector<CString> rows;
        // rows[0] is a title, but the answer counts points: 0 means candidates[0]. The hook gets
        // the title with the rows and must answer in that way. A negative or too large answer
        // yields null, and no other pick is tried after it.
        rows.push_back(_T("Multiple Points"));
        for (CgPoint* p : candidates)
            rows.push_back(p->getName() + _T(" : ") + p->getDesc());
        int picked = -1;
        if (ChoiceHook()) {
            picked = ChoiceHook()(rows);
        } else {
            CMenuPopup menu;
            CStringList texts;
            for (const CString& r : rows)
                texts.AddTail(r);
            menu.Fill(texts, 1, -1);
            picked = menu.Show(screenPoint->x, screenPoint->y, GetWindow());
        }
        return picked >= 0 && picked < static_cast<int>(candidates.size()) ? candidates[static_cast<std::size_t>(picked)]
                                                                          : nullptr;
    }
    // Reached with several points only when there is no screen point to open a menu at; then the
    // first is taken. Without points, the first entry that leads to an object decides.
    if (!candidates.empty())
        return candidates.front();
    for (int i = 0; i < selection->GetSize(); ++i)
        if (void* object = ResolvePickedObject(selection->GetAt(i)))
            return object;
    return nullptr;
}

// ---- Colour lock ------------------------------------------------------------------------

void NDCView::SetColorLock(int normal, int lock)
{
    if (!m_pNDCModel)
        return;
    HSegment* model = m_pNDCModel->GetModelSegment();
    // Normal 1 takes back what the lock below sets: the option and the three colours of the model
    // segment. Once normal colours are off, further calls return early until normal 1 comes again,
    // so another lock colour needs that call in between.
    if (normal == 1) {
        m_NormalColours = 1;
        model->Options().erase("rendering options");
        model->Attributes().lineColour.reset();
        model->Attributes().fillColour.reset();
        model->Attributes().textColour.reset();
        return;
    }
    if (!m_NormalColours)
        return;
    m_NormalColours = 0;
    if (lock == 1) {
        CVLBaseApp* app = GetVLBaseApp();
        const int index = app && ViewServices::Get().GetMapColour() == 2 ? 253 : 249;
        const COLORREF colour = rh::PaletteColour(index);
        model->Attributes().lineColour = colour;
        model->Attributes().fillColour = colour;
        model->Attributes().textColour = colour;
        model->Options()["rendering options"] = "attribute lock=color";
    }
}

// ---- Section grid -----------------------------------------------------------------------

HC_KEY NDCView::SetSectionGrid(const HPoint& a, const HPoint& b, double height)
{
    m_SectionA = a;
    m_SectionB = b;
    // a, ref1 and ref2 span one cell, a tenth of the line by a tenth of the height, and ten by ten
    // cells fill the section. For a (0, 0, 5), b (50, 0, 5) and height 20, ref1 is (5, 0, 5) and
    // ref2 is (0, 0, 7).
    const HPoint ref1{a.x + (b.x - a.x) / 10.0, a.y + (b.y - a.y) / 10.0, a.z + (b.z - a.z) / 10.0};
    const HPoint ref2{a.x, a.y, a.z + height / 10.0};
    m_SectionGridKey = rh::InsertGrid("quadrilateral", a, ref1, ref2, 10, 10);
    return m_SectionGridKey;
}

HC_KEY NDCView::ShowSectionGrid(const HPoint& a, const HPoint& b, double height)
{
    // Ends that coincide would give cells without width. Nothing is stored either, so the section
    // and grid key set before stay.
    if (std::fabs(a.x - b.x) < 0.00001 && std::fabs(a.y - b.y) < 0.00001 && std::fabs(a.z - b.z) < 0.00001)
        return HC_NO_KEY;
    return SetSectionGrid(a, b, height);
}
