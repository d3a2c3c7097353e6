/*
 * Runs the toolbar that steers the map's 3D view: orbiting, two grids, the view from the oriented
 * station and turning the camera to a point. Clicks arrive in OnCommand, and the handlers look up
 * the map view, the settings dialog and the main frame afresh, testing for null because each may
 * be absent. Picking a point takes two steps: the pick mode is stored and the frame's chooser
 * opened, and the answer comes back later through PickReceiver to OnPointPicked, which acts on the
 * stored mode. Button states can be set only after OnBarCreated has run.
 */
#include "3DCtrlBar.h"

#include "3DSettingsDlg.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "ViewControlDlg.h"

#include "CgPoint.h"
#include "LoadStr.h"
#include "MapViewWindow.h"
#include "Orientate.h"
#include "T2.h"
#include "TraverseCtrl.h"
#include "VLBaseApp.h"
#include "VLBaseMainFrame.h"
#include "ViewServices.h"

IMPLEMENT_DYNAMIC(C3DCtrlBar, CKWToolbar)

namespace {
enum : UINT {
    IDS_ORBIT = 20000,
    IDS_HGRID = 20001,
    IDS_HGRID_CAPTION = 20002,
    IDS_VGRID = 20003,
    IDS_VGRID_CAPTION = 20004,
    IDS_LOOKAT = 20005,
    IDS_SETTINGS = 20006,
    IDS_STATION = 20007,
    IDS_STATION_CAPTION = 20008,
    IDS_HIDDEN = 20009,
    IDS_CLOSE = 20011,
    IDS_PICK_ORIGIN = 20012,
    IDS_PICK_LOOKAT = 20013,
    // These captions replace the ones set in OnBarCreated when the bar is laid out as a single
    // row.
    IDS_LOOKAT_WIDE = 16219,
    IDS_SETTINGS_WIDE = 15958,
    IDS_CLOSE_WIDE = 26296,
};
constexpr int kIconOrbit = 691;
constexpr int kIconLookAt = 633;
constexpr int kIconSettings = 3033;
constexpr int kIconClose = 595;
// The bar has a marker kind of its own, so clearing it leaves marks of other kinds on the map.
constexpr int kLookAtMarkers = 7;
constexpr UINT kLookAtBitmap = 1448;
// The view's operator number while the orbit tool is active. The bar reads it from the view and
// keeps no flag of its own.
constexpr int kOrbitOperator = 12;

C3DCtrlBar* g_p3DCtrlBar = nullptr;

CVLBaseApp* App()
{
    return GetVLBaseApp();
}

NDCView* MapView()
{
    CVLBaseApp* app = App();
    return app ? app->GetNDCView() : nullptr;
}

CMapViewWindow* ViewWindow()
{
    NDCView* view = MapView();
    // The result is also null when the view has no window or its window is of another class.
    return view ? dynamic_cast<CMapViewWindow*>(view->GetWindow()) : nullptr;
}
} // namespace

C3DCtrlBar::C3DCtrlBar()
{
    g_p3DCtrlBar = this;
}

C3DCtrlBar::~C3DCtrlBar()
{
    // Cleared only if it still points here: when a second bar was built before this one goes, the
    // pointer already belongs to that one.
    if (g_p3DCtrlBar == this)
        g_p3DCtrlBar = nullptr;
}

C3DCtrlBar* C3DCtrlBar::Instance()
{
    // A bar reached this way is a whole one.
    if (g_p3DCtrlBar)
        g_p3DCtrlBar->Reach();
    return g_p3DCtrlBar;
}

C3DSettingsDlg* C3DCtrlBar::GetSettingsDlg() const
{
    // The bar's own dialog takes precedence over the one from the services.
    if (m_pSettings)
        return m_pSettings;
    return ViewServices::Get().Get3DSettingsDlg();
}

void C3DCtrlBar::OnBarCreated()
{
    // A call before the window exists leaves the flag at 0, so a later call can still do the
    // setup; once done, it is not repeated.
    if (m_Created || !m_hWnd)
        return;
    m_Created = 1;
    SetupButton(m_btnOrbit, IDC_ORBIT, kIconOrbit, IDS_ORBIT, 1);
    SetupButton(m_btnHGrid, IDC_HGRID, 0, IDS_HGRID_CAPTION, 1);
    SetupButton(m_btnVGrid, IDC_VGRID, 0, IDS_VGRID_CAPTION, 1);
    SetupButton(m_btnLookAt, IDC_LOOKAT, kIconLookAt, IDS_LOOKAT);
    SetupButton(m_btnSettings, IDC_SETTINGS, kIconSettings, IDS_SETTINGS);
    SetupButton(m_btnStation, IDC_STATION, 0, IDS_STATION_CAPTION);
    SetupButton(m_btnHidden, IDC_HIDDEN, 0, IDS_HIDDEN);
    SetupButton(m_btnClose, IDC_CLOSE, kIconClose, IDS_CLOSE);
    m_btnHidden.ShowWindow(SW_HIDE);
    UpdateButtonStates();
}

void C3DCtrlBar::Start()
{
    SetStarted(1);
    UpdateButtonStates();
    if (m_hWnd)
        RequestLayout();
}

int C3DCtrlBar::IsVerticalGridAvailable() const
{
    const C3DSettingsDlg* dlg = GetSettingsDlg();
    // One named plane point is enough: the names "A" and "" give 1, while two empty names or no
    // dialog give 0.
    return dlg && !(dlg->m_PlanePoint[0].GetIdTxt().IsEmpty() && dlg->m_PlanePoint[1].GetIdTxt().IsEmpty()) ? 1 : 0;
}

int C3DCtrlBar::IsStationViewAvailable() const
{
    CVLBaseApp* app = App();
    T2* t2 = app ? app->GetT2() : nullptr;
    return IsVerticalGridAvailable() && t2 && t2->IsStationOriented() ? 1 : 0;
}

int C3DCtrlBar::ViewFromStation()
{
    CVLBaseApp* app = App();
    C3DSettingsDlg* dlg = GetSettingsDlg();
    NDCView* view = MapView();
    TraverseCtrl* traverse = app ? app->GetTraverseCtrl() : nullptr;
    // All conditions are tested before the camera is touched, so a result of 0 means that nothing
    // has changed.
    if (!dlg || !view || !traverse || !IsStationViewAvailable())
        return 0;
    // The camera stands on the oriented station and looks at the vertical
    // grid between the two plane points, up to the grid's height.
    const Pnt* station = traverse->GetOrientation()->GetStationPnt();
    view->SetSectionCamera(dlg->m_PlanePoint[0], dlg->m_PlanePoint[1], station ? *station : Pnt(), dlg->m_VertHeight);
    // The grid follows the button's check mark here, not the dialog's own shown flag.
    dlg->ShowVerticalGrid(m_btnVGrid.GetCheck() ? 1 : 0);
    view->Update(0);
    return 1;
}

void C3DCtrlBar::UpdateButtonStates()
{
    if (!m_Created)
        return;
    NDCView* view = MapView();
    // Read from the view each time, so the button comes up when another tool has taken over.
    m_btnOrbit.SetCheck(view && view->GetOperatorNumber() == kOrbitOperator ? 1 : 0);
    m_btnVGrid.EnableWindow(IsVerticalGridAvailable());
    m_btnStation.EnableWindow(IsStationViewAvailable());
}

void C3DCtrlBar::SetOrbit(int on)
{
    CViewControlDlg* control = CViewControlDlg::GetInstance();
    if (control) {
        control->Set3DFlag(on);
        // Switching off resets the map tool only if it is still the orbit tool, so a tool chosen
        // in the meantime is kept.
        if (on)
            control->SetMapTool(CViewControlDlg::TOOL_ORBIT);
        else if (control->GetMapTool() == CViewControlDlg::TOOL_ORBIT)
            control->SetMapTool(CViewControlDlg::TOOL_NONE);
    }
    // Done whether or not the control dialog exists.
    if (CMapViewWindow* wnd = ViewWindow())
        wnd->SetOrbitTool(on);
}

int C3DCtrlBar::RunSettings()
{
    C3DSettingsDlg* dlg = GetSettingsDlg();
    if (!dlg)
        return 0;
    const int result = static_cast<int>(dlg->DoModal());
    // The grids are redrawn only on OK. The pick result instead leaves the dialog closed while a
    // point is chosen, and OnPointPicked opens it again.
    if (result == IDOK) {
        dlg->ShowHorizontalGrid(dlg->m_HorzShown);
        dlg->ShowVerticalGrid(dlg->m_VertShown);
    } else if (result == C3DSettingsDlg::RESULT_PICK) {
        m_PickMode = PICK_ORIGIN;
        if (CVLBaseMainFrame* frame = App() ? App()->FindBaseFrame() : nullptr)
            frame->ShowPointChooser(1, nullptr, CString(CLoadStr(IDS_PICK_ORIGIN)), &m_Receiver);
    }
    return result;
}

int C3DCtrlBar::PickReceiver::Notify(int code, void* thing, void*, int)
{
    m_pBar->OnPointPicked(code, static_cast<CgPoint*>(thing));
    return 1;
}

void C3DCtrlBar::OnPointPicked(int notice, CgPoint* point)
{
    CVLBaseMainFrame* frame = App() ? App()->FindBaseFrame() : nullptr;
    if (notice != kPickDone) {
        if (frame)
            frame->ClearSelectMode();
        // From here on a null point stands for a pick that was not completed.
        point = nullptr;
    }
    const int mode = m_PickMode;
    // Reset before anything else runs, because RunSettings below may start a new pick and store
    // its mode. A reset after that call would wipe it.
    m_PickMode = PICK_NONE;
    C3DSettingsDlg* dlg = GetSettingsDlg();
    if (point && mode == PICK_ORIGIN && dlg) {
        dlg->m_GridHorzOriginX = point->getEasting();
        dlg->m_GridHorzOriginY = point->getNorthing();
        dlg->m_GridHorzOriginZ = point->getElevation();
    }
    if (frame)
        frame->ShowPointChooser(0);
    // Runs for an abandoned pick too, so the user returns to the settings dialog with the old
    // origin unchanged.
    if (mode == PICK_ORIGIN) {
        RunSettings();
        return;
    }
    if (mode != PICK_LOOKAT || !point)
        return;
    NDCView* view = MapView();
    NDCModel* scene = view ? view->GetNDCModel() : nullptr;
    if (!scene)
        return;
    scene->ClearMarkers(kLookAtMarkers);
    m_LookedAt = point->getName();
    HCamera cam = view->GetCamera();
    // The unset value is a marker and not a height, so it is replaced by local height 0 and never
    // converted.
    const double z = point->getElevation() == CgPoint::kUnset ? 0.0 : scene->LocalZ(point->getElevation());
    // The camera stays where it is and turns to the point.
    cam.target = {scene->LocalX(point->getEasting()), scene->LocalY(point->getNorthing()), z};
    // The qualified name calls the base class's version directly, and the change of position is
    // then reported by hand.
    view->HBaseView::SetCamera(cam);
    view->CameraPositionChanged();
    scene->InsertMarkerForPoint(point, kLookAtBitmap, kLookAtMarkers, 1);
    view->Update(0);
}

void C3DCtrlBar::CloseBar()
{
    CViewControlDlg* control = CViewControlDlg::GetInstance();
    if (control)
        control->Set3DFlag(0);
    NDCView* view = MapView();
    // Another active tool is left alone; only orbiting ends with the bar.
    if (view && view->GetOperatorNumber() == kOrbitOperator) {
        if (control)
            control->SetMapTool(CViewControlDlg::TOOL_NONE);
        if (CMapViewWindow* wnd = ViewWindow())
            wnd->SetOrbitTool(0);
    }
    if (view && view->GetNDCModel())
        view->GetNDCModel()->ClearMarkers(kLookAtMarkers);
    if (auto* frame = dynamic_cast<CVLBaseMainFrame*>(GetParentFrame()))
        frame->Show3DViewBar(0);
}

void C3DCtrlBar::OnCloseTool()
{
    CloseBar();
}

BOOL C3DCtrlBar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) != BN_CLICKED)
        return CKWToolbar::OnCommand(wParam, lParam);
    const UINT id = LOWORD(wParam);
    C3DSettingsDlg* dlg = GetSettingsDlg();
    NDCView* view = MapView();
    switch (id) {
    case IDC_ORBIT:
        // Toggles against the view's current operator. Without a view the test is false and
        // orbiting is requested.
        SetOrbit(view && view->GetOperatorNumber() == kOrbitOperator ? 0 : 1);
        UpdateButtonStates();
        return TRUE;
    case IDC_HGRID:
        if (dlg) {
            dlg->ShowHorizontalGrid(dlg->m_HorzShown ? 0 : 1);
            // The check mark is read back after the call, so it shows the state the dialog ended
            // up in.
            m_btnHGrid.SetCheck(dlg->m_HorzShown);
        }
        return TRUE;
    case IDC_VGRID:
        if (dlg) {
            dlg->ShowVerticalGrid(dlg->m_VertShown ? 0 : 1);
            m_btnVGrid.SetCheck(dlg->m_VertShown);
        }
        return TRUE;
    case IDC_STATION:
        ViewFromStation();
        return TRUE;
    case IDC_SETTINGS:
        RunSettings();
        return TRUE;
    case IDC_LOOKAT:
        // Stored before the chooser opens, since the answer is interpreted by this mode.
        m_PickMode = PICK_LOOKAT;
        if (CVLBaseMainFrame* frame = App() ? App()->FindBaseFrame() : nullptr)
            frame->ShowPointChooser(1, nullptr, CString(CLoadStr(IDS_PICK_LOOKAT)), &m_Receiver);
        return TRUE;
    case IDC_CLOSE:
        CloseBar();
        return TRUE;
    case IDC_HIDDEN:
        return TRUE;
    default:
        return CKWToolbar::OnCommand(wParam, lParam);
    }
}

void C3DCtrlBar::OnLayout(const CRect& client)
{
    const CHiDpi dpi = Scaling();
    CViewControlDlg* control = CViewControlDlg::GetInstance();
    // Without a control dialog the compact layout is used.
    const bool compact = !control || control->IsCompact();
    if (compact) {
        const int usable = std::min(static_cast<int>(client.Width()), dpi.ScaleX(400));
        const int rowH = client.Height() / 2 - 1;
        // Each column gives up one pixel as a gap. At a usable width of 320 the columns are 79
        // wide and start at 0, 80, 160 and 240.
        const int colW = usable / 4 - 1;
        // Needed because the single-row layout hides this button.
        m_btnOrbit.ShowWindow(SW_SHOW);
        int x = client.left;
        for (UINT id : {IDC_ORBIT, IDC_HGRID, IDC_VGRID}) {
            PlaceControl(id, CRect(x, client.top, x + colW, client.top + rowH));
            x += colW + 1;
        }
        // The last column runs to the usable edge and takes up the remainder of the division: at
        // 323 it spans 240 to 323.
        PlaceControl(IDC_SETTINGS, CRect(x, client.top, client.left + usable, client.top + rowH));
        const int y = client.top + rowH + 1;
        x = client.left;
        PlaceControl(IDC_LOOKAT, CRect(x, y, x + colW, y + rowH));
        x += colW + 1;
        // Spans two columns and the gap between them: 2 * 79 + 1 = 159, from 80 to 239, so the
        // close button starts at 240 under the settings button.
        PlaceControl(IDC_STATION, CRect(x, y, x + 2 * colW + 1, y + rowH));
        x += 2 * colW + 2;
        PlaceControl(IDC_CLOSE, CRect(x, y, client.left + usable, y + rowH));
        return;
    }
    // One row of six equal columns; the orbit button is not shown.
    m_btnOrbit.ShowWindow(SW_HIDE);
    m_btnLookAt.SetWindowText(CString(CLoadStr(IDS_LOOKAT_WIDE)));
    m_btnSettings.SetWindowText(CString(CLoadStr(IDS_SETTINGS_WIDE)));
    m_btnClose.SetWindowText(CString(CLoadStr(IDS_CLOSE_WIDE)));
    // The remainder stays empty on the right: a width of 640 gives columns of 105, and the last
    // one ends at 635.
    const int colW = client.Width() / 6 - 1;
    int x = client.left;
    for (UINT id : {IDC_LOOKAT, IDC_HGRID, IDC_VGRID, IDC_STATION, IDC_SETTINGS, IDC_CLOSE}) {
        PlaceControl(id, CRect(x, client.top, x + colW, client.bottom - 2));
        x += colW + 1;
    }
}
