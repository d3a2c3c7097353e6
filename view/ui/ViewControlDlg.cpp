/*
 * Turns clicks and keys on a bar of fifteen icon buttons into calls on the map view window, the
 * main frame and the view services, and keeps the buttons in step with the result. A click enters
 * at OnCommand, which changes the tool, page, 3D or colour state and then refreshes the buttons.
 * The compact flag and page number decide both which buttons show and where OnLayout puts them, so
 * visibility is settled before positions. Nothing touches the buttons until CreateButtons has run.
 * The help menu is built afresh from the pages that exist, and the same list decides whether its
 * button is enabled.
 */
#include "ViewControlDlg.h"

#include "MenuPopup.h"

#include "BackGndMgrDlg.h"
#include "LoadStr.h"
#include "MapViewWindow.h"
#include "NDCView.h"
#include "ObservationToolbar.h"
#include "T2BarServices.h"
#include "T2DialogBar.h"
#include "VLBaseApp.h"
#include "VLBaseMainFrame.h"
#include "ViewServices.h"

#include <algorithm>
#include <iterator>

IMPLEMENT_DYNAMIC(CViewControlDlg, CKWToolbar)

CViewControlDlg* CViewControlDlg::s_pInstance = nullptr;

namespace {

// One row of the button table. The fields go to SetupButton in this order; check is 1 for buttons
// that can stay pressed.
struct ButtonDef {
    UINT id;
    int icon;
    UINT text;
    int check;
};

// Icons and texts of the buttons.
constexpr int IDI_PAGE_NEXT = 2653;
constexpr int IDI_PAGE_BACK = 516;
constexpr int IDI_OBS = 424;
constexpr int IDI_OBS_SHOWN = 3116;
constexpr int IDI_OBS_DISABLED = 3217;
constexpr int IDI_HELP_DISABLED = 3220;
constexpr int IDI_3D_COMPACT = 716;
constexpr int IDI_3D_FULL = 691;
constexpr int kIconSize = 22;

// CreateButtons pairs this table with its array of button members by index alone, so a row added,
// removed or moved here needs the same change there.
const ButtonDef kButtons[] = {
    {CViewControlDlg::IDC_PAGE, IDI_PAGE_NEXT, 26269, 0},
    {CViewControlDlg::IDC_TOPVIEW, 690, 26252, 0},
    {CViewControlDlg::IDC_ZOOM, 683, 26253, 1},
    {CViewControlDlg::IDC_ZOOMWINDOW, 689, 26254, 1},
    {CViewControlDlg::IDC_PAN, 402, 26255, 1},
    {CViewControlDlg::IDC_PREVIOUS, 2799, 26270, 0},
    {CViewControlDlg::IDC_OBSBAR, IDI_OBS, 26283, 0},
    {CViewControlDlg::IDC_COLOURLOCK, 692, 26256, 1},
    {CViewControlDlg::IDC_3D, IDI_3D_COMPACT, 26258, 1},
    {CViewControlDlg::IDC_SETTINGS, 3033, 26271, 0},
    {CViewControlDlg::IDC_LAYERS, 3034, 26273, 0},
    {CViewControlDlg::IDC_SURFACES, 3035, 26274, 0},
    {CViewControlDlg::IDC_HELP, 592, 26272, 0},
    {CViewControlDlg::IDC_LOOKAT, 3458, 16226, 1},
    {CViewControlDlg::IDC_HOME, 35653, 24404, 0},
};

// The two pages of the compact layout, in slot order after the page button.
const UINT kPage0[6] = {CViewControlDlg::IDC_OBSBAR, CViewControlDlg::IDC_TOPVIEW, CViewControlDlg::IDC_ZOOM,
                        CViewControlDlg::IDC_ZOOMWINDOW, CViewControlDlg::IDC_PAN, CViewControlDlg::IDC_PREVIOUS};
const UINT kPage1[6] = {CViewControlDlg::IDC_COLOURLOCK, CViewControlDlg::IDC_3D, CViewControlDlg::IDC_LAYERS,
                        CViewControlDlg::IDC_SURFACES, CViewControlDlg::IDC_SETTINGS, CViewControlDlg::IDC_HELP};

// Program settings page opened by the settings button.
constexpr int kSettingsPage = 3;
// The frame mode of the 3D bar.
constexpr int kMode3DBar = 15;
// Instrument types without an observation bar.
constexpr int kInstrumentNone = 1;
constexpr int kInstrumentOff = 64;

// Null when the bar has no parent frame or the frame is of another class, so callers must test the
// result.
CVLBaseMainFrame* FrameOf(CWnd* bar)
{
    return dynamic_cast<CVLBaseMainFrame*>(bar->GetParentFrame());
}

// The window around the map, which takes the tool switches and camera history. MapView below gives
// the drawing view inside, which takes the key steps and redraws.
CMapViewWindow* ViewOf(CWnd* bar)
{
    CVLBaseMainFrame* frame = FrameOf(bar);
    return frame ? dynamic_cast<CMapViewWindow*>(frame->GetMapView()) : nullptr;
}

NDCView* MapView()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetNDCView() : nullptr;
}

} // namespace

CViewControlDlg::CViewControlDlg()
{
    // The newest bar becomes the instance.
    s_pInstance = this;
}

CViewControlDlg::~CViewControlDlg()
{
    // An older bar destroyed after a newer one was made must not clear the newer one's pointer.
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

void CViewControlDlg::OnBarCreated()
{
    CreateButtons();
}

void CViewControlDlg::CreateButtons()
{
    // Both OnBarCreated and Init come here, so the second call must do nothing; without a window
    // there is no parent for the buttons.
    if (m_Created || !GetSafeHwnd())
        return;
    // Same order as kButtons: entry i here receives the id, icon and text of row i there.
    CBtn* buttons[] = {&m_btnPage, &m_btnTop, &m_btnZoom, &m_btnZoomWin, &m_btnPan, &m_btnPrev, &m_btnObs, &m_btnLock,
                       &m_btn3D, &m_btnSettings, &m_btnLayers, &m_btnSurfaces, &m_btnHelp, &m_btnLookAt, &m_btnHome};
    for (size_t i = 0; i < std::size(kButtons); ++i) {
        const ButtonDef& d = kButtons[i];
        SetupButton(*buttons[i], d.id, d.icon, d.text, d.check, kIconSize, CCeButtonST::ST_ALIGN_VERT);
    }
    m_btnObs.SetDisabledIcon(IDI_OBS_DISABLED, kIconSize, kIconSize);
    m_btnHelp.SetDisabledIcon(IDI_HELP_DISABLED, kIconSize, kIconSize);
    // Set before the refresh below, because RequestRefresh only stores its flag while this is 0.
    m_Created = 1;
    // The full row is only for the wide template; its layout decides.
    m_Compact = m_nIDTemplate == IDD_WIDE ? 0 : 1;
    RequestRefresh(1);
}

void CViewControlDlg::Init()
{
    // Returns at once if the buttons were already made when the bar was created; the refresh then
    // runs again on its own.
    CreateButtons();
    RequestRefresh(1);
}

// Stores the tool and updates the check marks without calling the map view; ToggleTool is the
// route that also switches the view's tool.
void CViewControlDlg::SetMapTool(int tool)
{
    m_Tool = tool;
    UpdateButtonStates();
}

// Any nonzero value becomes 1. The flag matters later too: ToggleTool reads it to decide whether
// to return to orbiting.
void CViewControlDlg::Set3DFlag(int on)
{
    m_3D = on ? 1 : 0;
    UpdateButtonStates();
}

void CViewControlDlg::SetHighlightMode(int normal)
{
    // Reduced to 0 or 1 before the comparison, so passing 2 while the value is 1 counts as no
    // change and causes no redraw.
    normal = normal ? 1 : 0;
    if (normal == m_NormalColours)
        return;
    m_NormalColours = normal;
    UpdateButtonStates();
    // The map draws in its normal or its locked colours: redraw it.
    if (NDCView* view = MapView()) {
        view->SetColorLock(normal, 1);
        view->Update(0);
    }
}

// Any nonzero page means the second one. The refresh swaps the visible buttons and asks for a
// layout, since the new page's buttons may never have been placed.
void CViewControlDlg::SetPage(int page)
{
    m_Page = page ? 1 : 0;
    RequestRefresh(1);
}

// Before the buttons exist the request is only remembered. Afterwards visibility is updated first
// and the layout requested second; passing 0 just drops a pending request.
void CViewControlDlg::RequestRefresh(int on)
{
    m_RefreshPending = on ? 1 : 0;
    if (on && m_Created) {
        UpdateButtonVisibility();
        RequestLayout();
    }
}

void CViewControlDlg::UpdateButtonVisibility()
{
    if (!m_Created)
        return;
    m_RefreshPending = 0;
    // SW_SHOWNA shows a button without activating it, so the focus stays where it was. An id
    // without a control is skipped.
    auto show = [this](UINT id, bool on) {
        if (CWnd* w = GetDlgItem(static_cast<int>(id)))
            w->ShowWindow(on ? SW_SHOWNA : SW_HIDE);
    };
    if (m_Compact) {
        // The icon tells where the button leads: forward from the first page, back from the
        // second.
        m_btnPage.SetIcon(m_Page == 0 ? IDI_PAGE_NEXT : IDI_PAGE_BACK, kIconSize, kIconSize);
        show(IDC_PAGE, true);
        for (UINT id : kPage0)
            show(id, m_Page == 0);
        for (UINT id : kPage1)
            show(id, m_Page == 1);
        show(IDC_LOOKAT, false);
    } else {
        show(IDC_PAGE, false);
        for (UINT id : kPage0)
            show(id, true);
        for (UINT id : kPage1)
            show(id, true);
        show(IDC_LOOKAT, true);
    }
    // Hidden in both layouts.
    show(IDC_HOME, false);
    UpdateButtonStates();
}

void CViewControlDlg::UpdateButtonStates()
{
    if (!m_Created)
        return;
    // All three checks are derived from the one tool value, so at most one is set; with orbit or
    // no tool, none is.
    m_btnZoom.SetCheck(m_Tool == TOOL_ZOOM ? BST_CHECKED : BST_UNCHECKED);
    m_btnZoomWin.SetCheck(m_Tool == TOOL_ZOOMWINDOW ? BST_CHECKED : BST_UNCHECKED);
    m_btnPan.SetCheck(m_Tool == TOOL_PAN ? BST_CHECKED : BST_UNCHECKED);
    m_btn3D.SetCheck(m_3D ? BST_CHECKED : BST_UNCHECKED);
    m_btn3D.SetIcon(m_Compact ? IDI_3D_COMPACT : IDI_3D_FULL, kIconSize, kIconSize);
    // Inverted: the button is pressed while the colours are locked, which is when m_NormalColours
    // is 0.
    m_btnLock.SetCheck(m_NormalColours ? BST_UNCHECKED : BST_CHECKED);
    // The observation bar button: off for instruments without observations,
    // its icon saying whether the bar shows.
    CVLBaseApp* app = GetVLBaseApp();
    // Without an application the type is 0, which matches neither excluded type, so the button
    // stays enabled.
    const int type = app ? app->GetInstrumentType() : 0;
    m_btnObs.EnableWindow(type != kInstrumentNone && type != kInstrumentOff);
    bool obsShown = false;
    // A bar that is missing, has no window yet or is hidden counts as not shown.
    if (FrameOf(this))
        if (CObservationToolbar* obs = ViewServices::Get().GetObservationBar())
            obsShown = obs->GetSafeHwnd() && obs->IsWindowVisible();
    m_btnObs.SetIcon(obsShown ? IDI_OBS_SHOWN : IDI_OBS, kIconSize, kIconSize);
    // Help only while one of its pages exists.
    m_btnHelp.EnableWindow(HelpEntries().empty() ? FALSE : TRUE);
}

void CViewControlDlg::OnLayout(const CRect& client)
{
    if (!m_Created)
        return;
    // A refresh still pending is carried out before any button is placed.
    if (m_RefreshPending)
        UpdateButtonVisibility();
    const CHiDpi dpi = Scaling();
    int columns = 7;
    // Only the wide template can change its layout with the width. If 33 scales to 33, a width of
    // 476 gives 476 / 14 - 1 = 33 and the full row; 475 gives 32 and the compact pages.
    if (m_nIDTemplate == IDD_WIDE) {
        // Wide screens show the whole row when fourteen columns fit.
        columns = client.Width() / 14 - 1 >= dpi.ScaleX(33) ? 14 : 7;
        const int compact = columns == 7 ? 1 : 0;
        if (compact != m_Compact) {
            m_Compact = compact;
            // Called directly instead of through RequestRefresh, which would ask for another
            // layout from inside this one.
            UpdateButtonVisibility();
        }
    }
    if (!m_Compact)
        return;   // the template's positions
    // The slots share the width evenly, as on the other bars: a narrow
    // column with the last slot taking the rest stretched one button to
    // several times the others' width on a wide screen.
    const int colW = (client.Width() - 1 - 2 - 5 - 1) / 7;
    // Only the visible page is placed. The hidden page's buttons keep their old positions until
    // SetPage brings a new layout.
    const UINT* page = m_Page == 0 ? kPage0 : kPage1;
    // Seven slots the client height high: the page button one pixel from the
    // left, two pixels gap, then one pixel apart; the last slot reaches to one
    // pixel before the right edge.
    int x = client.left + 1;
    PlaceControl(IDC_PAGE, CRect(x, client.top, x + colW, client.bottom));
    x += colW + 2;
    for (int i = 0; i < 6; ++i) {
        // The division above can leave a few pixels over, and the last slot takes them. At width
        // 480 a column is (480 - 9) / 7 = 67: the page button spans 1 to 68, the first slot 70 to
        // 137, and the last starts at 410 and ends at 479 instead of 477.
        const int right = i == 5 ? std::max(x + colW, client.right - 1) : x + colW;
        PlaceControl(page[i], CRect(x, client.top, right, client.bottom));
        x = right + 1;
    }
}

// Does nothing without a map view window or for TOOL_NONE. It leaves m_Tool alone, which is how
// orbiting can be switched on while the bar holds no tool.
void CViewControlDlg::ApplyToolToView(int tool, int on)
{
    CMapViewWindow* view = ViewOf(this);
    if (!view)
        return;
    switch (tool) {
    case TOOL_ZOOM: view->SetZoomTool(on); break;
    case TOOL_ZOOMWINDOW: view->SetZoomBoxTool(on); break;
    case TOOL_PAN: view->SetPanTool(on); break;
    case TOOL_ORBIT: view->SetOrbitTool(on); break;
    default: break;
    }
}

// Choosing the current tool again switches it off; choosing another only switches the new one on.
// From zoom to pan, m_Tool goes from 1 to 6 and the view gets SetPanTool(1) with no call to end
// the zoom.
void CViewControlDlg::ToggleTool(int tool)
{
    if (m_Tool == tool) {
        m_Tool = TOOL_NONE;
        ApplyToolToView(tool, 0);
    } else {
        m_Tool = tool;
        ApplyToolToView(tool, 1);
    }
    // Leaving the last camera tool in 3D mode goes back to orbiting.
    if (m_Tool == TOOL_NONE && m_3D)
        ApplyToolToView(TOOL_ORBIT, 1);
    RequestRefresh(1);
}

BOOL CViewControlDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    // Other notifications from the buttons belong to the base class.
    if (HIWORD(wParam) != BN_CLICKED)
        return CKWToolbar::OnCommand(wParam, lParam);
    m_LastCommand = id;
    CVLBaseMainFrame* frame = FrameOf(this);
    switch (id) {
    case IDC_TOPVIEW:
        if (CMapViewWindow* view = ViewOf(this))
            view->ZoomExtents();
        // Tool and 3D flag are cleared even when there was no map view window to zoom.
        m_Tool = TOOL_NONE;
        m_3D = 0;
        RequestRefresh(1);
        return TRUE;
    case IDC_ZOOM:
        ToggleTool(TOOL_ZOOM);
        return TRUE;
    case IDC_ZOOMWINDOW:
        ToggleTool(TOOL_ZOOMWINDOW);
        return TRUE;
    case IDC_PAN:
        ToggleTool(TOOL_PAN);
        return TRUE;
    case IDC_PREVIOUS:
        if (CMapViewWindow* view = ViewOf(this))
            view->CameraHistory(0);
        return TRUE;
    case IDC_3D:
        // The frame's current mode decides whether the 3D bar opens or closes, not m_3D. The check
        // mark is then set again from m_3D, whatever the click did to it.
        if (frame)
            frame->Show3DViewBar(frame->GetCurrentMode() == kMode3DBar ? 0 : 1);
        UpdateButtonStates();
        return TRUE;
    case IDC_COLOURLOCK:
        SetHighlightMode(m_NormalColours ? 0 : 1);
        return TRUE;
    case IDC_PAGE:
        SetPage(m_Page == 0 ? 1 : 0);
        return TRUE;
    case IDC_SETTINGS:
        ViewServices::Get().ShowSettingsDlg(kSettingsPage);
        return TRUE;
    case IDC_OBSBAR:
        if (frame) {
            CObservationToolbar* obs = ViewServices::Get().GetObservationBar();
            // The same test as in UpdateButtonStates, which runs afterwards and picks the icon
            // from the new visibility.
            const bool shown = obs && obs->GetSafeHwnd() && obs->IsWindowVisible();
            ViewServices::Get().ShowObservationToolbar(shown ? 0 : 1);
        }
        UpdateButtonStates();
        return TRUE;
    case IDC_LAYERS:
        // The background layer manager, shown beside the map.
        if (CBackGndMgrDlg* dlg = ViewServices::Get().GetBackgroundMgrDlg())
            dlg->ShowModeless(1);
        return TRUE;
    case IDC_SURFACES:
        ViewServices::Get().ShowSurfaceManager();
        return TRUE;
    case IDC_HELP:
        ShowHelpMenu();
        return TRUE;
    default:
        // The home menu: the frame's command.
        return CKWToolbar::OnCommand(wParam, lParam);
    }
}

// While a tool is held, every key press is consumed, including keys without a meaning here.
// Without one, and for other messages, the base class decides.
BOOL CViewControlDlg::PreTranslateMessage(MSG* pMsg)
{
    if (!m_Created || m_Tool == TOOL_NONE || pMsg->message != WM_KEYDOWN)
        return CKWToolbar::PreTranslateMessage(pMsg);
    // With a camera tool on, keys steer the map and go no further.
    const UINT vk = static_cast<UINT>(pMsg->wParam);
    NDCView* view = MapView();
    const bool orbit = m_Tool == TOOL_ORBIT;
    const bool zoom = m_Tool == TOOL_ZOOM;
    switch (vk) {
    case VK_ESCAPE:
        // Toggling the tool already held switches it off. Orbit is left out, so Escape does not
        // end it.
        if (m_Tool == TOOL_ZOOM || m_Tool == TOOL_ZOOMWINDOW || m_Tool == TOOL_PAN)
            ToggleTool(m_Tool);
        break;
    case VK_LEFT:
    case VK_RIGHT: {
        // Left is positive for orbiting and panning alike. The zoom tool pans sideways too, since
        // its up and down keys zoom; the zoom window tool ignores the arrows.
        const double dx = vk == VK_LEFT ? 1.0 : -1.0;
        if (view && orbit)
            view->OrbitStep(dx, 0);
        else if (view && (zoom || m_Tool == TOOL_PAN))
            view->PanStep(dx, 0);
        break;
    }
    case VK_UP:
    case VK_DOWN: {
        // Up is negative as a step, but the zoom tool passes 1 for up and -1 for down.
        const double dy = vk == VK_UP ? -1.0 : 1.0;
        if (view && orbit)
            view->OrbitStep(0, dy);
        else if (view && m_Tool == TOOL_PAN)
            view->PanStep(0, dy);
        else if (view && zoom)
            view->Zoom(vk == VK_UP ? 1 : -1);
        break;
    }
    default:
        break;
    }
    return TRUE;
}

// ---- Help menu ---------------------------------------------------------------------------

namespace {
enum : UINT {
    IDS_HELP_BAR = 26275,
    IDS_HELP_INSTRUMENT = 26276,
    IDS_HELP_MODE = 26277,
    IDS_HELP_ABOUT = 26278,
};
// Help topics beside the bar modes: the display bar, the total-station bar
// and the GNSS bar.
constexpr int kTopicBar = 0, kTopicTotalStation = 1, kTopicGnss = 2;

// Held in a function static, so it exists from the first call on. An empty hook means the real
// menu is shown.
std::function<int(const std::vector<CString>&)>& HelpChoiceHook()
{
    static std::function<int(const std::vector<CString>&)> hook;
    return hook;
}
} // namespace

void CViewControlDlg::SetHelpChoiceHook(std::function<int(const std::vector<CString>&)> hook)
{
    // Passing an empty function brings the real menu back.
    HelpChoiceHook() = std::move(hook);
}

// Entries come in a fixed order: bar, instrument, mode. ShowHelpMenu uses the row number as an
// index into this list.
std::vector<std::pair<CString, int>> CViewControlDlg::HelpEntries() const
{
    std::vector<std::pair<CString, int>> entries;
    // FrameOf takes a plain window pointer; the cast changes nothing in the bar.
    CVLBaseMainFrame* frame = FrameOf(const_cast<CViewControlDlg*>(this));
    if (!frame)
        return entries;
    if (!frame->GetToolbarHelpPath(kTopicBar).IsEmpty())
        entries.emplace_back(CString(CLoadStr(IDS_HELP_BAR)), kTopicBar);
    CVLBaseApp* app = GetVLBaseApp();
    const int type = app ? app->GetInstrumentType() : 0;
    // Stays -1 for instrument types without a topic, which rules the entry out below.
    int instrument = -1;
    if (type == 2 || type == 3 || type == 256)
        instrument = kTopicTotalStation;
    else if (type == 4 || type == 16 || type == 32)
        instrument = kTopicGnss;
    CWnd* instrumentBar = T2BarServices().GetFrameBar();
    if (instrument >= 0 && instrumentBar && instrumentBar->GetSafeHwnd() && instrumentBar->IsWindowVisible() &&
        !frame->GetToolbarHelpPath(instrument).IsEmpty())
        entries.emplace_back(CString(CLoadStr(IDS_HELP_INSTRUMENT)), instrument);
    const int mode = frame->GetCurrentMode();
    // Modes 0 to 2 would collide with the three topic numbers above, so only higher modes count as
    // topics of their own.
    if (mode > kTopicGnss && !frame->GetToolbarHelpPath(mode).IsEmpty())
        entries.emplace_back(CString(CLoadStr(IDS_HELP_MODE)), mode);
    return entries;
}

void CViewControlDlg::ShowHelpMenu()
{
    CVLBaseMainFrame* frame = FrameOf(this);
    const std::vector<std::pair<CString, int>> entries = HelpEntries();
    if (!frame || entries.empty())
        return;
    std::vector<CString> rows;
    for (const auto& e : entries)
        rows.push_back(e.first);
    // Added after the entries so that their row numbers still match. With two entries the rows are
    // 0 and 1, and this one is 2.
    rows.push_back(CString(CLoadStr(IDS_HELP_ABOUT)));
    int picked = -1;
    if (HelpChoiceHook()) {
        picked = HelpChoiceHook()(rows);
    } else {
        CMenuPopup menu;
        CStringList texts;
        for (const CString& r : rows)
            texts.AddTail(r);
        menu.Fill(texts, 0, -1);
        CRect rc;
        if (CWnd* help = GetDlgItem(IDC_HELP))
            help->GetWindowRect(&rc);
        // Lines the menu's right edge up with the button's, but not beyond the left of the screen:
        // a right edge at 200 and a menu 260 wide give -60, which becomes 0.
        picked = menu.Show(std::max(0, static_cast<int>(rc.right) - menu.GetWidth()), rc.bottom + menu.GetHeight() / 2,
                           frame);
    }
    // The last row only names the program: nothing to open.
    if (picked >= 0 && picked < static_cast<int>(entries.size()))
        frame->ShowToolbarHelp(entries[static_cast<std::size_t>(picked)].second);
}
