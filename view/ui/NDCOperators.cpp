/*
 * Turns pen events into camera moves and picks on the map. The orbit, pan and zoom operators note
 * the state at pen down, compute a new camera on each move and finish at pen up; the zoom window
 * moves the camera only at pen up. The pick operators have the view turn graphics keys into
 * project objects and hand these to the main frame, or a tapped place to the map toolbar. In the
 * dragging operators m_bOpStarted ties the handlers together: a move or release with no pen down
 * before it goes to the base class.
 */
#include "NDCOperators.h"

#include "ParcelsVL.h"

#include "HMath.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "ViewUpdateLock.h"

#include "AlignmentVL.h"
#include "CgPoint.h"
#include "Figures.h"
#include "MapToolbar.h"
#include "MapViewWindow.h"
#include "Object.h"
#include "Pnt.h"
#include "VLBaseApp.h"
#include "VLBaseMainFrame.h"
#include "ViewServices.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

using namespace hmath;

namespace {

// Pick kinds handed to the selection receiver.
enum : int {
    kPickNothing = 0,   // a tap that found nothing the receiver takes
    kPickPoint = 2,
    kPickFigure = 3,
    kPickAreaComplete = 9,
};

// Type code of a background drawing entity.
constexpr int kObjectDrawingEntity = 61;

// Frame modes the pick operator looks at.
enum : int {
    kModeSurvey = 3,
    kModeSurveyAlt = 4,
    kModePointChooser = 11,
    kModeStake = 5,
    kModeMapSelect = 21,
    kModeRoadTool = 32,
};

NDCView* AsNDCView(HBaseView* view)
{
    return dynamic_cast<NDCView*>(view);
}

CMapViewWindow* ViewWindow(HBaseView* view)
{
    return view ? dynamic_cast<CMapViewWindow*>(view->GetWindow()) : nullptr;
}

void PushCamera(HBaseView* view)
{
    if (CMapViewWindow* wnd = ViewWindow(view))
        wnd->CameraHistory(1);
}

// The camera operators' redraw: the map without rebuilding its overlays.
void UpdateView(HBaseView* view, int withOverlays = 0)
{
    if (NDCView* v = AsNDCView(view))
        v->Update(withOverlays);
    else if (view)
        view->Update();
}

CVLBaseMainFrame* Frame()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->FindBaseFrame() : nullptr;
}

// The wire box of the model's extents in the construction segment.
void ShowSceneBox(HBaseView* view)
{
    HSegment* construction = view->GetConstructionSegment();
    construction->FlushGeometry();
    HPoint lo, hi;
    if (!view->GetModel() || !view->GetModel()->GetModelSegment()->GetBounds(lo, hi))
        return;
    // Corners 0 to 3 run round the bottom and 4 to 7 lie above them in the same order, so c[i] to
    // c[i + 4] is an upright edge: two loops and four uprights make the twelve edges.
    const HPoint c[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                         {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
    construction->InsertPolyline({c[0], c[1], c[2], c[3], c[0]});
    construction->InsertPolyline({c[4], c[5], c[6], c[7], c[4]});
    for (int i = 0; i < 4; ++i)
        construction->InsertPolyline({c[i], c[i + 4]});
}

} // namespace

// ---- Orbit --------------------------------------------------------------------------

NDCOpCameraOrbit::NDCOpCameraOrbit(HBaseView* view, int doRepeat, int doCapture)
    : HBaseOperator(view, doRepeat, doCapture)
{
}

NDCOpCameraOrbit::~NDCOpCameraOrbit() = default;

HBaseOperator* NDCOpCameraOrbit::Clone()
{
    return new NDCOpCameraOrbit(m_pView, 0, 1);
}

// Maps a window position to the unit sphere, as for a trackball. Inside the unit circle the
// missing z is worked out, so (0.6, 0) becomes (0.6, 0, 0.8); outside, the point is pulled back to
// the rim, so (3, 4) becomes (0.6, 0.8, 0). The max keeps a rounding error at the rim from giving
// the square root a negative number.
HPoint NDCOpCameraOrbit::LiftOntoSphere(double x, double y)
{
    const double r = std::sqrt(x * x + y * y);
    if (r > 1.0)
        return {x / r, y / r, 0.0};
    return {x, y, std::sqrt(std::max(0.0, 1.0 - x * x - y * y))};
}

int NDCOpCameraOrbit::OnLButtonDown(HEventInfo& event)
{
    m_bOpStarted = true;
    if (m_bSceneBoundingBoxVis && m_pView) {
        ShowSceneBox(m_pView);
        UpdateView(m_pView);
    }
    const HPoint w = event.GetMouseWindowPos();
    m_ptLastRaw = w;
    m_ptFirst = LiftOntoSphere(w.x, w.y);
    return HOP_OK;
}

int NDCOpCameraOrbit::OnLButtonDownAndMove(HEventInfo& event)
{
    if (!m_bOpStarted || !m_pView)
        return HBaseOperator::OnLButtonDownAndMove(event);
    m_pView->SetViewMode(1);
    const HPoint raw = event.GetMouseWindowPos();
    m_ptNew = LiftOntoSphere(raw.x, raw.y);
    // The cross product of the two sphere points is the axis of the turn; it is zero when they
    // coincide, and the length test below keeps such a move from Normalize.
    HPoint axis = Cross(m_ptFirst, m_ptNew);
    const double d = std::hypot(raw.x - m_ptLastRaw.x, raw.y - m_ptLastRaw.y);
    if (Length(axis) > 0.0) {
        if (m_pView->GetHandedness() == 1) {
            axis.y = -axis.y;
            axis.z = -axis.z;
        }
        axis = Normalize(axis);
        // Each angle from the axis with one component left out; a component
        // that hardly matters gives no turn (and keeps acos in its domain).
        auto angle = [&](const HPoint& part) {
            const double c = Dot(axis, part);
            if (std::fabs(c) >= 0.999 && std::fabs(c) <= 1.001)
                return 0.0;
            return std::acos(std::clamp(c, -1.0, 1.0)) * 90.0 * d;
        };
        // An axis of (1, 0, 0) leaves nothing in the first part, so c is 0 and a1 is half pi times
        // 90 times d, about 14.1 for a d of 0.1; the other two parts hold the whole axis, so c is
        // 1 and both turns are 0.
        double a1 = angle({0.0, axis.y, axis.z});
        double a2 = angle({axis.x, 0.0, axis.z});
        double a3 = angle({axis.x, axis.y, 0.0});
        // The angles carry no direction of their own, so the sign comes from the axis component; x
        // is signed the opposite way to y and z.
        if (axis.x < 0.0)
            a1 = -a1;
        if (axis.y >= 0.0)
            a2 = -a2;
        if (axis.z >= 0.0)
            a3 = -a3;
        m_Angle1 = static_cast<float>(a1);
        m_Angle2 = static_cast<float>(a2);
        m_Angle3 = static_cast<float>(a3);
        // Turns about different axes do not commute, so swapping these three calls would give
        // another camera.
        m_pView->OrbitCamera(a2, 0.0);
        m_pView->OrbitCamera(0.0, a1);
        m_pView->RollCamera(a3);
        m_pView->CameraPositionChanged(false, false);
    }
    m_ptFirst = m_ptNew;
    m_ptLastRaw = raw;
    UpdateView(m_pView);
    return HOP_OK;
}

int NDCOpCameraOrbit::OnLButtonUp(HEventInfo& event)
{
    if (!m_bOpStarted || !m_pView)
        return HBaseOperator::OnLButtonDownAndMove(event);
    m_bOpStarted = false;
    m_pView->GetConstructionSegment()->FlushGeometry();
    UpdateView(m_pView);
    m_pView->CameraPositionChanged(true, true);
    return HOP_READY;
}

// ---- Pan ----------------------------------------------------------------------------

NDCOpCameraPan::NDCOpCameraPan(HBaseView* view, int doRepeat, int doCapture) : HBaseOperator(view, doRepeat, doCapture)
{
}

NDCOpCameraPan::~NDCOpCameraPan() = default;

HBaseOperator* NDCOpCameraPan::Clone()
{
    return new NDCOpCameraPan(m_pView, 0, 1);
}

int NDCOpCameraPan::OnLButtonDown(HEventInfo& event)
{
    // Comes before the first move, so that the history gets the camera as it was when the pen came
    // down.
    PushCamera(m_pView);
    m_bOpStarted = true;
    m_ptFirst = m_ptNew = event.GetMouseWorldPos();
    return HOP_OK;
}

int NDCOpCameraPan::OnLButtonDownAndMove(HEventInfo& event)
{
    if (!m_bOpStarted || !m_pView)
        return HBaseOperator::OnLButtonDownAndMove(event);
    m_ptNew = event.GetMouseWorldPos();
    // Keeps the world point first touched under the pen: the first point
    // stays, and each move takes up what is left of the difference.
    const HPoint delta = Sub(m_ptNew, m_ptFirst);
    // Target and position move by the same delta, so the view direction and the distance stay.
    // With the first touch at x 100 and the pen now at 103, both go back by 3.
    HCamera cam = m_pView->GetCamera();
    cam.target = Sub(cam.target, delta);
    cam.position = Sub(cam.position, delta);
    m_pView->HBaseView::SetCamera(cam);
    m_pView->CameraPositionChanged(false, false);
    UpdateView(m_pView);
    return HOP_OK;
}

int NDCOpCameraPan::OnMButtonDownAndMove(HEventInfo& event)
{
    if (!m_bOpStarted)
        return HBaseOperator::OnMButtonDownAndMove(event);
    return OnLButtonDownAndMove(event);
}

int NDCOpCameraPan::OnLButtonUp(HEventInfo& event)
{
    if (!m_bOpStarted || !m_pView)
        return HBaseOperator::OnLButtonDownAndMove(event);
    m_bOpStarted = false;
    m_pView->CameraPositionChanged(true, true);
    UpdateView(m_pView);
    return HOP_READY;
}

int NDCOpCameraPan::OnMButtonUp(HEventInfo& event)
{
    if (!m_bOpStarted || !m_pView)
        return HBaseOperator::OnMButtonDownAndMove(event);
    return OnLButtonUp(event);
}

// ---- Zoom ---------------------------------------------------------------------------

NDCOpCameraZoom::NDCOpCameraZoom(HBaseView* view, int doRepeat, int doCapture)
    : HBaseOperator(view, doRepeat, doCapture)
{
}

NDCOpCameraZoom::~NDCOpCameraZoom() = default;

HBaseOperator* NDCOpCameraZoom::Clone()
{
    return new NDCOpCameraZoom(m_pView, 0, 1);
}

// Keeps the camera as it was at pen down. The moves scale these values by the whole travel since
// then, so rounding does not build up and taking the pen back to its start brings back the
// starting view.
int NDCOpCameraZoom::OnLButtonDown(HEventInfo& event)
{
    PushCamera(m_pView);
    m_bOpStarted = true;
    m_ptFirst = event.GetMouseWindowPos();
    if (!m_pView)
        return HOP_OK;
    const HCamera& cam = m_pView->GetCamera();
    m_Target = cam.target;
    const HPoint v = Sub(cam.position, cam.target);
    m_Length = Length(v);
    m_ViewVector = Normalize(v);
    m_Width = cam.width;
    m_Height = cam.height;
    return HOP_OK;
}

int NDCOpCameraZoom::OnLButtonDownAndMove(HEventInfo& event)
{
    if (!m_bOpStarted || !m_pView)
        return HBaseOperator::OnLButtonDownAndMove(event);
    const double dy = event.GetMouseWindowPos().y - m_ptFirst.y;
    HCamera cam = m_pView->GetCamera();
    if (cam.width < 0.01 || cam.height < 0.01)
        return HOP_OK;
    // At a dy of 0.25 the camera stands at three quarters of its first distance; at 1 it would
    // reach the target and beyond that look back, hence the limit. A camera that coincides with
    // its target has no direction to move along.
    if (Length(Sub(cam.position, cam.target)) > 1e-7 && dy < 0.99)
        cam.position = Add(m_Target, Mul(m_ViewVector, m_Length - m_Length * dy));
    if (dy <= 0.99) {
        // A field of 100 becomes 75 at a dy of 0.25 and 150 at -0.5. A positive result under 0.05
        // is raised to 0.05, which also keeps it above the 0.01 test at the next move.
        auto floorField = [](double v) { return (v > 0.0 && v < 0.05) ? 0.05 : v; };
        cam.width = floorField(m_Width - m_Width * dy);
        cam.height = floorField(m_Height - m_Height * dy);
    }
    m_pView->HBaseView::SetCamera(cam);
    m_pView->CameraPositionChanged(false, false);
    UpdateView(m_pView, 1);
    return HOP_OK;
}

int NDCOpCameraZoom::OnLButtonUp(HEventInfo& event)
{
    if (!m_bOpStarted || !m_pView)
        return HBaseOperator::OnLButtonDownAndMove(event);
    m_bOpStarted = false;
    m_pView->CameraPositionChanged(true, true);
    UpdateView(m_pView, 1);
    return HOP_READY;
}

// ---- Zoom window --------------------------------------------------------------------

NDCOpCameraZoomBox::NDCOpCameraZoomBox(HBaseView* view, int doRepeat, int doCapture)
    : HOpConstructRectangle(view, doRepeat, doCapture, false)
{
}

NDCOpCameraZoomBox::~NDCOpCameraZoomBox() = default;

HBaseOperator* NDCOpCameraZoomBox::Clone()
{
    return new NDCOpCameraZoomBox(m_pView, 0, 1);
}

int NDCOpCameraZoomBox::OnLButtonDown(HEventInfo& event)
{
    return HOpConstructRectangle::OnLButtonDown(event);
}

int NDCOpCameraZoomBox::OnLButtonDownAndMove(HEventInfo& event)
{
    return HOpConstructRectangle::OnLButtonDownAndMove(event);
}

int NDCOpCameraZoomBox::OnLButtonUp(HEventInfo& event)
{
    if (!m_bOpStarted || !m_pView)
        return HBaseOperator::OnLButtonDownAndMove(event);
    HOpConstructRectangle::OnLButtonUp(event);
    if (!m_bRectangleExists)
        return HOP_CANCEL;   // a tap, not a box
    m_Corner[0] = m_ptRectangle[0];
    m_Corner[1] = m_ptRectangle[1];
    NDCView* view = AsNDCView(m_pView);
    // The flag is set while the pick below runs. A release that comes in meanwhile ends here,
    // before the attributes are touched, and so cannot save the forced values as the old ones.
    if (view && view->m_ZoomSelectionBusy)
        return HOP_READY;
    // Everything in the box counts while selecting, whatever the kind of
    // pick in force.
    HAttributes& sceneAttr = m_pView->GetSceneSegment()->Attributes();
    const auto savedMarkers = sceneAttr.markersSelectable;
    const auto savedLines = sceneAttr.linesSelectable;
    HAttributes& modelAttr = m_pView->GetModel()->GetModelSegment()->Attributes();
    const auto savedModelMarkers = modelAttr.markersSelectable;
    const auto savedModelLines = modelAttr.linesSelectable;
    sceneAttr.markersSelectable = sceneAttr.linesSelectable = true;
    modelAttr.markersSelectable = modelAttr.linesSelectable = true;
    if (view)
        view->m_ZoomSelectionBusy = 1;
    const std::vector<HC_KEY> keys = m_pView->PickInWindowBox(m_Corner[0], m_Corner[1]);
    if (view)
        view->m_ZoomSelectionBusy = 0;
    // Put back before the keys are tested, so that an empty box also leaves the selectability as
    // it was.
    sceneAttr.markersSelectable = savedMarkers;
    sceneAttr.linesSelectable = savedLines;
    modelAttr.markersSelectable = savedModelMarkers;
    modelAttr.linesSelectable = savedModelLines;
    if (keys.empty())
        return HOP_READY;   // nothing in the box: the camera stays

    HCamera cam = m_pView->GetCamera();
    HPoint v = Sub(cam.position, cam.target);
    // With the camera straight above or below its target there is no horizontal direction to keep,
    // so one along y is used.
    if (v.x == 0.0 && v.y == 0.0)
        v = {0.0, 1.0, 0.0};
    v = Normalize(v);
    const HPoint a = m_pView->WindowToWorld(m_Corner[0]);
    const HPoint b = m_pView->WindowToWorld(m_Corner[1]);
    // The box's middle is taken as the place of the selected graphics.
    const HPoint s = Mul(Add(a, b), 0.5);
    // The box's diagonal in world x and y sets how far back the camera stands; under 0.01 nothing
    // is zoomed.
    const double f = std::hypot(b.x - a.x, b.y - a.y);
    if (f < 0.01)
        return HOP_READY;
    // Only now is it certain that the camera will change, so the returns above leave the history
    // alone.
    PushCamera(m_pView);
    double height = cam.position.z;
    // With camera and target at one height the camera's z is not kept: a target at z 100 gives
    // 250, and one at z 0 gives 2.5 diagonals.
    if (cam.position.z == cam.target.z)
        height = cam.target.z != 0.0 ? 2.5 * cam.target.z : 2.5 * f;
    const HPoint oldTarget = cam.target;
    // The target keeps its height and takes only x and y from the box. An orthographic camera goes
    // straight over it; otherwise the camera stays on its old side, up to 2.5 diagonals away in
    // plan, which is 100 for a diagonal of 40.
    cam.target = {s.x, s.y, oldTarget.z};
    if (cam.projection == HProjOrthographic)
        cam.position = {s.x, s.y, height};
    else
        cam.position = {s.x + v.x * 2.5 * f, s.y + v.y * 2.5 * f, height};
    const double wx = std::fabs(b.x - a.x), wy = std::fabs(b.y - a.y);
    const double aspect = m_pView->GetWindowAspect();
    double width = 0.0, fieldHeight = 0.0;
    if (aspect > 1.0) {
        if (wx > wy) {
            width = wx;
            fieldHeight = wx / aspect;
        } else {
            width = wy * aspect;
            fieldHeight = wy;
        }
    } else if (wx > wy) {
        width = wx;
        fieldHeight = wx * aspect;
    } else {
        width = wx / aspect;
        fieldHeight = wy;
    }
    cam.width = std::max(width, 0.05);
    cam.height = std::max(fieldHeight, 0.05);
    m_pView->HBaseView::SetCamera(cam);
    m_pView->CameraPositionChanged(true, true);
    if (view)
        view->ShowArrow(1, 0.0, 0.0, 0.0, 0.0, 0.0);
    UpdateView(m_pView, 1);
    return HOP_READY;
}

// ---- Pick ---------------------------------------------------------------------------

NDCOpSelectAperture::NDCOpSelectAperture(HBaseView* view, int kind, int doRepeat, int doCapture)
    : HOpSelectAperture(view, doRepeat, doCapture), m_Kind(kind)
{
    if (!view)
        return;
    HSelectionSet* set = view->GetSelection();
    set->DeSelectAll();
    set->SetHighlightColour(RGB(0, 0, 255));
    set->SetHighlightWeights(2.0, 0.5);
    if (NDCView* v = AsNDCView(view))
        v->SetSelectabilityForKind(kind);
}

NDCOpSelectAperture::~NDCOpSelectAperture() = default;

int NDCOpSelectAperture::OnLButtonDown(HEventInfo& event)
{
    if (!m_pView)
        return HOP_OK;
    // No redraws while the pick is handed on; one when it is done.
    ViewUpdateLock lock;
    const HC_KEY key = OnLButtonDown_Hoops7(event);
    CMapViewWindow* wnd = ViewWindow(m_pView);
    CWnd* window = m_pView->GetWindow();
    if (wnd && window->m_hWnd) {
        CPoint tap = event.GetMousePixelPos();
        window->ClientToScreen(&tap);
        wnd->SetTapScreenPos(tap);
    }
    HSelectionSet* set = m_pView->GetSelection();
    CVLBaseMainFrame* frame = Frame();
    // The key travels in the pointer argument as a number, not as an address, so the receiver must
    // cast it back and never follow it. With no frame the pick is dropped.
    if (m_Kind == 5) {
        // Template insertion wants the raw graphics key.
        if (set->GetSize() > 0 && frame)
            frame->ReportPick(nullptr, reinterpret_cast<void*>(static_cast<std::intptr_t>(set->GetAt(0))), kPickPoint);
        set->DeSelectAll();
        return HOP_OK;
    }
    NDCView* view = AsNDCView(m_pView);
    if (m_Kind == 4 && view && frame && frame->GetCurrentMode() != kModeStake) {
        // Points and figure nodes: the point nearest the pen is taken (the
        // set lists what lies under it nearest first), even where a line
        // lies nearer still or other points are near.
        for (int i = 0; i < set->GetSize(); ++i)
            if (CgPoint* point = view->ResolvePickedKey(set->GetAt(i))) {
                set->DeSelectAll();
                if (wnd)
                    wnd->SetPickedObject(point);
                frame->ReportPick(point, nullptr, kPickPoint);
                return HOP_OK;
            }
    }
    CPoint screen = event.GetMousePixelPos();
    if (wnd && window->m_hWnd)
        window->ClientToScreen(&screen);
    // Several points under the pen are offered in a list at the tap.
    const HC_KEY picked = key != HC_NO_KEY ? key : set->GetSize() > 0 ? set->GetAt(0) : HC_NO_KEY;
    Object* object = view ? static_cast<Object*>(view->ResolveSelection(set, &screen, key)) : nullptr;
    set->DeSelectAll();
    // A tapped road (or an element of it) is recorded and opens the road
    // tool; any other pick records none.
    // A road's segment names its road; the road's lines are picked by the
    // key under the pen.
    Object* hit = object;
    if (!hit && view && picked != HC_NO_KEY)
        hit = static_cast<Object*>(view->ResolvePickedObject(picked));
    AlignmentVL* road = nullptr;
    // Goes up the owners until a road turns up, so that a tapped element leads to its road; road
    // stays null if the chain ends first.
    for (Object* o = hit; o && !road; o = o->GetOwner())
        road = dynamic_cast<AlignmentVL*>(o);
    ViewServices::Get().SetPickedRoad(road);
    if (road) {
        // Only from the map's own modes: a tool that is open keeps the map.
        const int now = frame ? frame->GetCurrentMode() : 0;
        // With no frame, now is 0, which is none of these three modes, so the call through frame
        // is not reached on null.
        if (now == kModeSurvey || now == kModeSurveyAlt || now == kModeRoadTool)
            frame->ShowRoadTool(1);
        return HOP_OK;
    }
    // A tapped segment of a figure becomes the figures' edit node (which
    // shows the line command bar on it in the survey mode), and a tool that
    // asked for a line gets it.
    if (auto* figures = dynamic_cast<CFigures*>(object)) {
        // The object found is the whole figure set, so the graphics key has to tell which segment
        // was hit. With no match the tap still ends here.
        if (SegmentPnt* node = figures->FindSegmentByObject(picked)) {
            figures->SetEditNode(node);
            if (CVLBaseMainFrame* frame = Frame())
                frame->ReportPick(node, nullptr, kPickFigure);
        }
        return HOP_OK;
    }
    // A tapped parcel opens the parcel bar on it.
    if (auto* parcel = dynamic_cast<ParcelVL*>(object)) {
        if (CVLBaseMainFrame* frame = Frame(); frame && frame->GetCurrentMode() != kModeStake)
            frame->ShowParcelTool(1, parcel);
        return HOP_OK;
    }
    CVLBaseApp* app = GetVLBaseApp();
    // Background drawing entities count only while they may be picked.
    if (object && object->GetKind() == kObjectDrawingEntity && !(app && ViewServices::Get().GetMapDxfSelect() == 1))
        object = nullptr;
    if (!frame)
        return HOP_OK;
    const int mode = frame->GetCurrentMode();
    CgPoint* point = dynamic_cast<CgPoint*>(object);
    // The points-and-nodes receiver hears of a tap that gave it nothing, so
    // that it can say why nothing was added.
    if (m_Kind == 4 && !point && mode != kModeStake) {
        frame->ReportPick(nullptr, nullptr, kPickNothing);
        return HOP_OK;
    }
    if (!object) {
        if (mode == kModeSurvey || mode == kModeSurveyAlt || mode == kModeMapSelect)
            ReportLocation(event, nullptr);
        return HOP_OK;
    }
    if (mode == kModeMapSelect)
        ReportLocation(event, point);
    if (wnd)
        wnd->SetPickedObject(object);
    if (!point || mode == kModeMapSelect)
        return HOP_OK;
    // In the stake mode kinds 2 and 4 fall through to OnPointPicked, so a tool there gets its
    // points by that call and not as a reported pick.
    if ((m_Kind == 2 || m_Kind == 4) && mode != kModeStake)
        frame->ReportPick(point, nullptr, kPickPoint);
    else if (m_Kind == 1 && mode == kModePointChooser)
        ;   // the traverse controller takes these picks once it exists
    else
        frame->OnPointPicked(point, nullptr);
    return HOP_OK;
}

void NDCOpSelectAperture::ReportLocation(HEventInfo& event, CgPoint* point)
{
    CVLBaseApp* app = GetVLBaseApp();
    CVLBaseMainFrame* frame = Frame();
    if (!app || !frame || ViewServices::Get().GetMapToolbar() != 1)
        return;
    Pnt spot;
    if (point) {
        point->getPnt(spot);
    } else {
        const CPoint px = event.GetMousePixelPos();
        HPoint world = m_pView->PixelToWorld(px.x, px.y);
        // The bar expects project coordinates, which can differ from those of the scene, so the
        // model converts them; without a model they are used as they come.
        NDCView* view = AsNDCView(m_pView);
        if (view && view->GetNDCModel())
            world = view->GetNDCModel()->ToProject(world);
        spot.x = world.x;
        spot.y = world.y;
        spot.z = world.z;
    }
    // The bar is asked for first: Instance gives null while no bar exists, and the location would
    // then be dropped.
    frame->ShowMapSelectToolbar(1, point);
    if (CMapToolbar* bar = CMapToolbar::Instance())
        bar->ShowLocation(&spot);
}

// The work was done at pen down; the release only ends the gesture.
int NDCOpSelectAperture::OnLButtonUp(HEventInfo&)
{
    return HOP_READY;
}

// ---- Window select ------------------------------------------------------------------

NDCOpSelectArea::NDCOpSelectArea(HBaseView* view, int kind, int doRepeat, int doCapture)
    : HOpConstructRectangle(view, doRepeat, doCapture, false), m_Kind(kind)
{
    if (NDCView* v = AsNDCView(view))
        v->SetSelectabilityForKind(kind);
}

NDCOpSelectArea::~NDCOpSelectArea() = default;

HBaseOperator* NDCOpSelectArea::Clone()
{
    return new NDCOpSelectArea(m_pView, m_Kind, 0, 1);
}

int NDCOpSelectArea::OnLButtonUp(HEventInfo& event)
{
    if (!m_bOpStarted || !m_pView)
        return HBaseOperator::OnLButtonDownAndMove(event);
    HOpConstructRectangle::OnLButtonUp(event);
    const bool shift = (event.GetFlags() & MVO_SHIFT) != 0;
    const bool control = (event.GetFlags() & MVO_CONTROL) != 0;
    HSelectionSet* set = m_pView->GetSelection();
    // With neither key held the old selection goes. Control alone keeps it, and the loop then
    // skips what it holds; shift keeps it and adds the new keys without reporting points.
    if (!shift && !control)
        set->DeSelectAll();
    std::vector<HC_KEY> keys;
    // A release without a box counts as a tap and gives one key near the pen, or none; the rest
    // runs the same for both.
    if (m_bRectangleExists) {
        keys = m_pView->PickInWindowBox(m_ptRectangle[0], m_ptRectangle[1]);
    } else {
        const CPoint at = event.GetMousePixelPos();
        if (const HC_KEY key = m_pView->PickAt(at.x, at.y, HOpSelectAperture::kProximityPixels); key != HC_NO_KEY)
            keys.push_back(key);
    }
    NDCView* view = AsNDCView(m_pView);
    CVLBaseMainFrame* frame = Frame();
    for (const HC_KEY key : keys) {
        if (shift) {
            set->Select(key);
            continue;
        }
        if (set->IsSelected(key))
            continue;
        // Nothing here drops a repeat, so two keys in the box that lead to one point are reported
        // twice.
        CgPoint* point = view ? view->ResolvePickedKey(key) : nullptr;
        if (point && frame && (m_Kind == 6 || m_Kind == 8))
            frame->ReportPick(point, nullptr, kPickPoint);
    }
    // Sent after the points, and also when there were none, so that a receiver that gathers them
    // can tell when the last has come.
    if (frame)
        frame->ReportPick(nullptr, nullptr, kPickAreaComplete);
    UpdateView(m_pView);
    return HOP_READY;
}
