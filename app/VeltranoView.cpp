#include "VeltranoView.h"

#include "GroupCodePanel.h"
#include "MainFrmServices.h"
#include "LoadStr.h"
#include "MainFrm.h"
#include "NDCModel.h"
#include "NDCOperators.h"
#include "NDCView.h"
#include "Sip.h"
#include "StakeViewDlg.h"
#include "SysMetrics.h"
#include "VeltranoApp.h"

#include "App.h"
#include "Dc.h"

#include <cstring>
#include <new>

namespace {
// Text line of each camera tool.
enum : UINT {
    IDS_PAN_TOOL = 22156,
    IDS_ZOOM_TOOL = 22157,
    IDS_ZOOM_WINDOW_TOOL = 22158,
    IDS_ZOOM_BOX_TOOL = 22159,
    IDS_ORBIT_TOOL = 22162,
};

// Standard cursors by number.
enum : int {
    kCursorArrow = 32512,
    kCursorCross = 32515,
    kCursorSizeAll = 32646,
    kCursorHelp = 32651,
};

// The map's own zoom window is used in this display mode of the map view.
constexpr int kDisplayModeOwnZoomWindow = 2;
// Projection modes of the map view: perspective while orbiting, else
// orthographic.
constexpr int kProjPerspective = 1;
constexpr int kProjOrthographic = 2;
// Frame modes the view looks at.
constexpr int kModePointChooser = 11;
constexpr int kModeGroupCode = 34;
// Selection mode the point chooser works with.
constexpr int kSelectPoints = 2;
// Height of the input panel on the standard screen, scaled for the screen
// in use.
constexpr int kSipHeight = 80;

// Runs an operator's handler with the map view told that an event is being
// dispatched (an operator replaced meanwhile is deleted afterwards).
class DispatchScope {
public:
    explicit DispatchScope(HBaseView* view) : m_pView(view) { m_pView->BeginDispatch(); }
    ~DispatchScope() { m_pView->EndDispatch(); }
    DispatchScope(const DispatchScope&) = delete;
    DispatchScope& operator=(const DispatchScope&) = delete;

private:
    HBaseView* m_pView;
};

CMainFrame* MainFrame()
{
    CVeltranoApp* app = GetVeltranoApp();
    if (!app || !app->m_pMainWnd)
        return nullptr;
    return dynamic_cast<CMainFrame*>(app->m_pMainWnd);
}
} // namespace

int CVeltranoView::s_MapViewNotCreated = 1;
int CVeltranoView::s_FirstActivation = 1;
int CVeltranoView::s_FirstCameraReset = 1;

IMPLEMENT_DYNCREATE(CVeltranoView, CView)

BEGIN_MESSAGE_MAP(CVeltranoView, CView)
    ON_MESSAGE(WM_SETCURSOR, &CVeltranoView::OnSetCursor)
END_MESSAGE_MAP()

CVeltranoView::CVeltranoView() = default;

CVeltranoView::~CVeltranoView()
{
    delete m_pMiddleDragOp;
    m_pMiddleDragOp = nullptr;
}

void CVeltranoView::ResetRunFlags()
{
    s_MapViewNotCreated = 1;
    s_FirstActivation = 1;
    s_FirstCameraReset = 1;
}

NDCView* CVeltranoView::MapView() const
{
    CVeltranoApp* app = GetVeltranoApp();
    return app ? app->GetNDCView() : nullptr;
}

// ---- Map view creation ----------------------------------------------------------

void CVeltranoView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView)
{
    if (bActivate && s_FirstActivation) {
        s_FirstActivation = 0;
        if (CVeltranoApp* app = GetVeltranoApp())
            CreateMapView(app->GetNDCModel());
    }
    CView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

void CVeltranoView::CreateMapView(NDCModel* model)
{
    CVeltranoApp* app = GetVeltranoApp();
    if (!app)
        return;
    if (s_MapViewNotCreated) {
        if (app->GetNDCView())
            return;
        s_MapViewNotCreated = 0;
        auto* view = new NDCView(model, "?project", "msw", this);
        app->SetNDCView(view);
        view->Init();
        // The text line goes to the frame's strip on the map's top edge, so
        // that a pick's prompt covers nothing a person must tap.
        view->SetHudTextShower([](const CString& text) {
            CVeltranoApp* owner = GetVeltranoApp();
            if (CMainFrame* frame = owner ? owner->GetMainFrame() : nullptr)
                frame->ShowMapText(text);
        });
        return;
    }
    if (NDCView* view = app->GetNDCView())
        view->Refresh();
}

// ---- Drawing ----------------------------------------------------------------------

void CVeltranoView::OnDraw(CDC*)
{
    CVeltranoApp* app = GetVeltranoApp();
    NDCView* view = MapView();
    if (view && app && app->IsViewReady())
        view->Update(0);
}

BOOL CVeltranoView::OnEraseBkgnd(CDC*)
{
    return TRUE;   // the paint covers the whole client area
}

void CVeltranoView::OnPaint()
{
    CPaintDC dc(this);
    CVeltranoApp* app = GetVeltranoApp();
    // Keep the frame clear of the input panel: above it while it shows, the
    // whole screen while it is hidden.
    if (app && app->GetResizeForSip()) {
        if (CMainFrame* frame = MainFrame(); frame && frame->m_hWnd) {
            const int width = GetSystemMetrics(SM_CXSCREEN);
            int height = GetSystemMetrics(SM_CYSCREEN);
            if (SIP_GetState() && SIP_TakesScreenSpace())
                height -= app->GetHiDpi()->ScaleY(kSipHeight);
            // Only a change of size moves the frame: where a desktop's window
            // manager places it is its own business, and moving it on every
            // paint would only paint again.
            CRect now;
            frame->GetWindowRect(&now);
            if (now.Width() != width || now.Height() != height)
                frame->MoveWindow(0, 0, width, height);
        }
    }
    NDCView* view = MapView();
    CRect client;
    GetClientRect(&client);
    const int rendered = view ? view->GetRenderCount() : 0;
    if (view)
        view->SetPaintDC(&dc);
    OnDraw(&dc);
    if (app && view && app->IsProjectOpen() && app->IsViewReady())
        view->Update(1);
    if (view) {
        view->SetPaintDC(nullptr);
        if (view->GetRenderCount() != rendered)
            return;
    }
    // Not drawn (the map is not ready yet): the map's plain background.
    dc.FillSolidRect(&client, view ? view->GetWindowColor() : RGB(250, 250, 246));
}

void CVeltranoView::OnDestroy()
{
    // The map view outlives this window (the application deletes it at
    // exit): it must not draw into a window that is gone.
    if (NDCView* view = MapView(); view && view->GetWindow() == this)
        view->DetachWindow();
    delete m_pMiddleDragOp;
    m_pMiddleDragOp = nullptr;
    m_MiddleDrag = 0;
    CView::OnDestroy();
}

// ---- Size and move -----------------------------------------------------------------

void CVeltranoView::OnSize(UINT nType, int cx, int cy)
{
    CVeltranoApp* app = GetVeltranoApp();
    CMainFrame* frame = MainFrame();
    if (app && frame) {
        if (frame->IsStakeViewShown()) {
            if (CStakeViewDlg* stake = frame->GetStakeViewDlg())
                stake->PostUpdate();
            return;
        }
        if (frame->GetCurrentMode() == kModeGroupCode && frame_services::CurrentGroupShowsPanel(app))
            if (CGroupCodePanel* panel = frame->GetGroupCodePanel(); panel && panel->IsShown())
                panel->Invalidate();
    }
    CView::OnSize(nType, cx, cy);
}

void CVeltranoView::OnMove(int x, int y)
{
    CMainFrame* frame = MainFrame();
    if (frame && frame->IsStakeViewShown()) {
        if (CStakeViewDlg* stake = frame->GetStakeViewDlg())
            stake->PostUpdate();
        return;
    }
    CView::OnMove(x, y);
}

void CVeltranoView::OnSetFocus(CWnd* pOldWnd)
{
    CView::OnSetFocus(pOldWnd);
}

// ---- Cursor ---------------------------------------------------------------------------

int CVeltranoView::GetToolCursorId() const
{
    switch (m_MapTool) {
    case kToolPan:
        return kCursorSizeAll;
    case kToolHelp:
        return kCursorHelp;
    case kToolZoom:
    case kToolZoomBox:
        return kCursorCross;
    default:
        return m_SelectMode != 0 ? kCursorCross : kCursorArrow;
    }
}

LRESULT CVeltranoView::OnSetCursor(WPARAM, LPARAM)
{
    ::SetCursor(::LoadCursor(nullptr, MAKEINTRESOURCE(GetToolCursorId())));
    return TRUE;
}

// ---- Mouse forwarding ---------------------------------------------------------------

void CVeltranoView::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (m_MapTool == kToolRememberPress)
        m_PressPosition = point;
    m_LeftPressSeen = 1;
    NDCView* view = MapView();
    HBaseOperator* op = view ? view->GetOperator() : nullptr;
    if (!op) {
        PassOn(WM_LBUTTONDOWN, nFlags, point);
        return;
    }
    if (op->GetCaptureFlag())
        SetCapture();
    DispatchScope scope(view);
    HEventInfo event(view);
    event.SetPoint(HE_LButtonDown, point.x, point.y, NDCView::EventModifiers(nFlags));
    op->OnLButtonDown(event);
}

void CVeltranoView::OnLButtonUp(UINT nFlags, CPoint point)
{
    NDCView* view = MapView();
    HBaseOperator* op = view ? view->GetOperator() : nullptr;
    const int pressSeen = m_LeftPressSeen;
    m_LeftPressSeen = 0;
    if (!op) {
        // A release without its press (the press went to a window that
        // closed) is not passed on.
        if (pressSeen)
            PassOn(WM_LBUTTONUP, nFlags, point);
        return;
    }
    if (GetCapture() == this)
        ::ReleaseCapture();
    DispatchScope scope(view);
    HEventInfo event(view);
    event.SetPoint(HE_LButtonUp, point.x, point.y, NDCView::EventModifiers(nFlags));
    op->OnLButtonUp(event);
}

void CVeltranoView::OnMouseMove(UINT nFlags, CPoint point)
{
    NDCView* view = MapView();
    if (!view) {
        PassOn(WM_MOUSEMOVE, nFlags, point);
        return;
    }
    DispatchScope scope(view);
    HEventInfo event(view);
    event.SetPoint(HE_MouseMove, point.x, point.y, NDCView::EventModifiers(nFlags));
    if (m_MiddleDrag && m_pMiddleDragOp)
        m_pMiddleDragOp->OnMouseMove(event);
    if (HBaseOperator* op = view->GetOperator())
        op->OnMouseMove(event);
    else
        PassOn(WM_MOUSEMOVE, nFlags, point);
}

void CVeltranoView::OnMButtonDown(UINT nFlags, CPoint point)
{
    NDCView* view = MapView();
    if (!view) {
        PassOn(WM_MBUTTONDOWN, nFlags, point);
        return;
    }
    // A fresh pan operator serves each middle drag, outside the map view's
    // operator slot, so the tool in use stays installed.
    delete m_pMiddleDragOp;
    m_pMiddleDragOp = new (std::nothrow) NDCOpCameraPan(view, 0, 1);
    if (!m_pMiddleDragOp)
        return;
    m_MiddleDrag = 1;
    if (m_MapTool == kToolRememberPress)
        m_PressPosition = point;
    if (m_pMiddleDragOp->GetCaptureFlag())
        SetCapture();
    HEventInfo event(view);
    event.SetPoint(HE_MButtonDown, point.x, point.y, NDCView::EventModifiers(nFlags));
    m_pMiddleDragOp->OnMButtonDown(event);
}

void CVeltranoView::OnMButtonUp(UINT nFlags, CPoint point)
{
    NDCView* view = MapView();
    if (GetCapture() == this)
        ::ReleaseCapture();
    if (view && m_pMiddleDragOp) {
        HEventInfo event(view);
        event.SetPoint(HE_MButtonUp, point.x, point.y, NDCView::EventModifiers(nFlags));
        m_pMiddleDragOp->OnMButtonUp(event);
    }
    m_MiddleDrag = 0;
    delete m_pMiddleDragOp;
    m_pMiddleDragOp = nullptr;
}

void CVeltranoView::PassOn(UINT message, UINT nFlags, CPoint point)
{
    switch (message) {
    case WM_LBUTTONDOWN:
        CView::OnLButtonDown(nFlags, point);
        break;
    case WM_LBUTTONUP:
        CView::OnLButtonUp(nFlags, point);
        break;
    case WM_MOUSEMOVE:
        CView::OnMouseMove(nFlags, point);
        break;
    case WM_MBUTTONDOWN:
        CView::OnMButtonDown(nFlags, point);
        break;
    default:
        break;
    }
}

// ---- Tools ------------------------------------------------------------------------------

void CVeltranoView::InstallOperator(HBaseOperator* op)
{
    // A failed allocation leaves the previous operator installed.
    if (NDCView* view = MapView(); view && op)
        view->SetOperator(op);
}

void CVeltranoView::ShowToolText(UINT textId)
{
    if (NDCView* view = MapView())
        view->SetHudText(CLoadStr(textId), 1);
}

void CVeltranoView::SetSelectMode(int mode)
{
    m_MapTool = kToolSelect;
    m_SelectMode = mode;
    NDCView* view = MapView();
    if (!view)
        return;
    if (mode >= 6 && mode <= 8)
        InstallOperator(new (std::nothrow) NDCOpSelectArea(view, mode, 0, 1));
    else if ((mode >= 0 && mode <= 5) || mode == 10)
        InstallOperator(new (std::nothrow) NDCOpSelectAperture(view, mode, 0, 1));
    // Mode 9, modes above 10 and negative ones pick nothing.
}

void CVeltranoView::SetDefaultTool()
{
    if (NDCView* view = MapView()) {
        view->SetOperatorNumber(0);
        view->SetHudText(_T(""), 1);
    }
    SetSelectMode(m_SelectMode);
}

NDCView* CVeltranoView::CameraToolView(int on)
{
    if (!on) {
        SetDefaultTool();
        return nullptr;
    }
    return MapView();
}

void CVeltranoView::SetPanTool(int on)
{
    NDCView* view = CameraToolView(on);
    if (!view)
        return;
    InstallOperator(new (std::nothrow) NDCOpCameraPan(view, 0, 1));
    m_MapTool = kToolPan;
    view->SetOperatorNumber(kToolPan);
    ShowToolText(IDS_PAN_TOOL);
}

void CVeltranoView::SetZoomTool(int on)
{
    NDCView* view = CameraToolView(on);
    if (!view)
        return;
    InstallOperator(new (std::nothrow) NDCOpCameraZoom(view, 0, 1));
    m_MapTool = kToolZoom;
    view->SetOperatorNumber(kToolZoom);
    ShowToolText(IDS_ZOOM_TOOL);
}

void CVeltranoView::SetZoomBoxTool(int on)
{
    NDCView* view = CameraToolView(on);
    if (!view)
        return;
    if (view->GetDisplayMode() == kDisplayModeOwnZoomWindow) {
        InstallOperator(new (std::nothrow) NDCOpCameraZoomBox(view, 0, 1));
        ShowToolText(IDS_ZOOM_WINDOW_TOOL);
    } else {
        InstallOperator(new (std::nothrow) HOpCameraZoomBox(view, 0, 1));
        ShowToolText(IDS_ZOOM_BOX_TOOL);
    }
    m_MapTool = kToolZoomBox;
    view->SetOperatorNumber(kToolZoomBox);
}

void CVeltranoView::SetOrbitTool(int on)
{
    NDCView* view = CameraToolView(on);
    if (!view)
        return;
    if (auto* op = new (std::nothrow) NDCOpCameraOrbit(view, 0, 1)) {
        op->SetSceneBoundingBoxVis(true);
        InstallOperator(op);
    }
    view->SetOperatorNumber(kToolOrbit);
    ShowToolText(IDS_ORBIT_TOOL);
    view->SetProjMode(kProjPerspective);
}

// ---- Camera history and reset ---------------------------------------------------------

void CVeltranoView::CameraHistory(int push)
{
    NDCView* view = MapView();
    if (!view)
        return;
    if (push) {
        ++m_CameraHistoryTop;
        if (m_CameraHistoryTop > kCameraHistorySize - 1) {
            // Full: the oldest camera goes.
            std::memmove(m_CameraHistory[0], m_CameraHistory[1], sizeof(m_CameraHistory[0]) * (kCameraHistorySize - 1));
            m_CameraHistoryTop = kCameraHistorySize - 1;
        }
        view->GetCamera(m_CameraHistory[m_CameraHistoryTop]);
        return;
    }
    if (m_CameraHistoryTop < 0 || m_CameraHistoryTop > kCameraHistorySize - 1)
        return;
    view->SetCamera(m_CameraHistory[m_CameraHistoryTop]);
    view->Update(1);
    --m_CameraHistoryTop;
}

const double* CVeltranoView::GetCameraHistoryEntry(int index) const
{
    if (index < 0 || index >= kCameraHistorySize)
        return nullptr;
    return m_CameraHistory[index];
}

void CVeltranoView::ZoomExtents()
{
    NDCView* view = MapView();
    if (!view)
        return;
    if (view->GetFramingObject() != HC_NO_KEY) {
        view->SetProjMode(kProjOrthographic);
        view->FitCamera(4);
        view->ZoomToObject();
    } else {
        // The first reset after start sets the camera up; there is nothing
        // worth going back to before it.
        if (!s_FirstCameraReset)
            CameraHistory(1);
        s_FirstCameraReset = 0;
        view->SetProjMode(kProjOrthographic);
        view->FitCamera(2);
        view->ApplyRotation();
        view->ShowArrow(1, 0.0, 0.0, 0.0, 0.0, 0.0);
        view->SetHudText(_T(""), 1);
        view->Update(1);
    }
    CMainFrame* frame = MainFrame();
    if (frame && frame->GetCurrentMode() == kModePointChooser)
        SetSelectMode(kSelectPoints);
    else
        SetDefaultTool();
}

// ---- Points handed in by the map tools --------------------------------------------

void CVeltranoView::SetTrackedPoint(CgPoint* point)
{
    if (point)
        m_pTrackedPoint = point;
}

void CVeltranoView::SetReferencePoint(int x, int y)
{
    m_ReferencePoint = CPoint(x, y);
}

void CVeltranoView::SetReferencePoint(const POINT* point)
{
    if (point)
        m_ReferencePoint = CPoint(point->x, point->y);
}
