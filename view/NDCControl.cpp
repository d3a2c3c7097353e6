/*
 * Draws the map scene in a small static control with a camera of its own. Attach, run when the
 * window is subclassed, has the map view make a driver segment and includes it in the control's
 * own view; until that succeeds m_Ready is 0 and the camera, paint and pan code does nothing.
 * Detach undoes it, from OnDestroy and again from the destructor. Pen input changes only the
 * camera, and the next paint shows it.
 */
#include "NDCControl.h"

#include "DoublePrecisionStore.h"
#include "HBaseView.h"
#include "NDCView.h"

#include "Dc.h"
#include "KWDialog.h"
#include "VLBaseMainFrame.h"
#include "SysMetrics.h"
#include "VLBaseApp.h"

#include <cstdio>

IMPLEMENT_DYNCREATE(CNDCControl, CStatic)

namespace {
// Child notifications that ask the control to draw again (colour requests).
constexpr UINT kCtlColorRequests[] = {0x136, 0x138};

NDCView* MapView()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetNDCView() : nullptr;
}
} // namespace

CNDCControl::CNDCControl() = default;

CNDCControl::~CNDCControl()
{
    Detach();
}

void CNDCControl::Attach()
{
    if (m_Ready)
        return;
    NDCView* map = MapView();
    if (!map)
        return;
    // The key is stored before the test, and m_Ready is set last, so a failed attempt leaves the
    // control unattached and Attach can be tried again.
    m_DriverKey = map->CreateDriverWindow(this);
    if (m_DriverKey == HC_NO_KEY)
        return;
    m_pView = std::make_unique<HBaseView>(nullptr, "control", "msw", this);
    m_pView->Init();
    m_pView->SetWindowColor(map->GetWindowColor());
    if (HSegment* driver = HFindSegmentByKey(m_DriverKey))
        m_pView->GetSceneSegment()->Include(driver);
    // Start with the map's own view of the scene.
    m_pView->SetCamera(map->GetCamera());
    m_Ready = 1;
}

void CNDCControl::Detach()
{
    // The include goes first, while both the view and the driver segment still exist, then the
    // view, then the segment. Resetting the key and flag makes a second call do nothing.
    if (m_pView) {
        if (HSegment* driver = HFindSegmentByKey(m_DriverKey))
            m_pView->GetSceneSegment()->RemoveInclude(driver);
        m_pView.reset();
    }
    if (m_DriverKey != HC_NO_KEY)
        DeleteSegmentByKey(m_DriverKey);
    m_DriverKey = HC_NO_KEY;
    m_Ready = 0;
}

void CNDCControl::PreSubclassWindow()
{
    CStatic::PreSubclassWindow();
    Attach();
}

void CNDCControl::OnDestroy()
{
    Detach();
    CStatic::OnDestroy();
}

void CNDCControl::Refresh()
{
    if (!m_Ready || !m_hWnd || !IsWindowVisible())
        return;
    Invalidate(TRUE);
    if (NDCView* map = MapView())
        map->Update(0);
}

void CNDCControl::CentreOn(double x, double y)
{
    if (!m_Ready)
        return;
    HCamera cam = m_pView->GetCamera();
    cam.target = {x, y, 0.0};
    cam.position = {x, y, -5.0};
    m_pView->SetCamera(cam);
}

void CNDCControl::SetExtents(double xmin, double xmax, double ymin, double ymax, double margin, int stretched)
{
    if (!m_Ready)
        return;
    const double w = xmax - xmin, h = ymax - ymin;
    HCamera cam = m_pView->GetCamera();
    cam.target = {(xmin + xmax) / 2.0, (ymin + ymax) / 2.0, 0.0};
    cam.position = {cam.target.x, cam.target.y, cam.target.z + 1000.0};
    cam.up = {0.0, 1.0, 0.0};
    // The margin is added on both sides: a width of 100 with margin 0.1 gives 120. The floor of
    // 0.05 keeps the camera field above zero when the extents are a single point.
    cam.width = std::max(w + 2.0 * w * margin, 0.05);
    cam.height = std::max(h + 2.0 * h * margin, 0.05);
    cam.projection = stretched ? HProjStretched : HProjOrthographic;
    m_pView->SetCamera(cam);
    SetPhysicalSize();
}

void CNDCControl::SetPhysicalSize()
{
    if (!m_Ready)
        return;
    CVLBaseApp* app = GetVLBaseApp();
    const int w = app ? app->GetScreenWidth() : 480, h = app ? app->GetScreenHeight() : 640;
    char option[64];
    // The size comes from the whole screen, not the control: a width of 480 is written as
    // 11.707317.
    std::snprintf(option, sizeof option, "physical size = (%f, %f)", w / 41.0, h / 41.0);
    if (HSegment* driver = HFindSegmentByKey(m_DriverKey))
        driver->Options()["physical size"] = option;
}

BOOL CNDCControl::OnEraseBkgnd(CDC* pDC)
{
    CRect box;
    pDC->GetClipBox(&box);
    pDC->FillSolidRect(&box, GetSysColor(COLOR_BTNFACE));
    return TRUE;
}

void CNDCControl::OnPaint()
{
    // Constructed before the early return because it validates the update region; without it
    // Windows would keep sending paint messages.
    CPaintDC dc(this);
    if (!m_Ready || !IsWindowVisible())
        return;
    CRect client;
    GetClientRect(&client);
    m_pView->SetWindowSize(client.Width(), client.Height());
    m_pView->Render(&dc, client);
    ++m_Paints;
}

BOOL CNDCControl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    for (const UINT m : kCtlColorRequests)
        if (message == m) {
            if (m_Ready && m_hWnd && IsWindowVisible())
                Invalidate(FALSE);
            // FALSE reports the request as not handled, so the framework goes on to its default
            // answer.
            return FALSE;
        }
    return CStatic::OnChildNotify(message, wParam, lParam, pResult);
}

void CNDCControl::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (m_Ready) {
        const HPoint w = m_pView->PixelToWorld(point.x, point.y);
        m_DragStart[0] = w.x;
        m_DragStart[1] = w.y;
        m_Dragging = 1;
    }
    CStatic::OnLButtonDown(nFlags, point);
}

void CNDCControl::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_Ready && m_Dragging && m_PanAllowed) {
        // The world point first touched stays under the pen.
        const HPoint w = m_pView->PixelToWorld(point.x, point.y);
        // m_DragStart needs no update during the drag. Started at x 100 with the pen now over 103,
        // dx is 3; target and position both move back 3, which puts 100 under the pen again.
        const double dx = w.x - m_DragStart[0], dy = w.y - m_DragStart[1];
        HCamera cam = m_pView->GetCamera();
        cam.target.x -= dx;
        cam.target.y -= dy;
        cam.position.x -= dx;
        cam.position.y -= dy;
        m_pView->SetCamera(cam);
        Invalidate(FALSE);
    }
    CStatic::OnMouseMove(nFlags, point);
}

void CNDCControl::OnLButtonUp(UINT nFlags, CPoint point)
{
    m_Dragging = 0;
    CStatic::OnLButtonUp(nFlags, point);
}

void CNDCControl::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    CRect client;
    GetClientRect(&client);
    if (client.PtInRect(point)) {
        CKWDialog* dialog = dynamic_cast<CKWDialog*>(GetParent());
        CVLBaseApp* app = GetVLBaseApp();
        CVLBaseMainFrame* frame = app ? app->FindBaseFrame() : nullptr;
        // Both are needed: the dialog is hidden only when there is a frame to show the bar that
        // brings it back.
        if (dialog && frame) {
            dialog->HideModeless();
            frame->ShowMapViewBar(1, dialog);
        }
    }
    CStatic::OnLButtonDblClk(nFlags, point);
}
