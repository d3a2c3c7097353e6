// The main frame: creation, the bar set, the mode table and the tool switches.
// Messages, mailboxes, the power thread, key filtering and the caption are in
// MainFrmMessages.cpp.
#include "MainFrm.h"

#include "AlignSettings.h"
#include "AlignmentVL.h"
#include "G2.h"
#include "MenuApp.h"

#include "MainFrmBars.h"
#include "AlignmentBase.h"
#include "DXFObject.h"
#include "MainFrmServices.h"
#include "MapPromptStrip.h"

#include "3DSettingsDlg.h"
#include "CgPoint.h"
#include "CgPointDBFDlg.h"
#include "EditEx.h"
#include "GroupCodeEngine.h"
#include "GroupCodePanel.h"
#include "KWDialog.h"
#include "LoadStr.h"
#include "MultiSetAddSetDlg.h"
#include "MultiSetObsCtlDlg.h"
#include "AlignEditor.h"
#include "ParcelsDlg.h"
#include "Prompt.h"
#include "RawToolbar.h"
#include "StakeViewDlg.h"
#include "StkManager.h"
#include "SurveyUtility.h"
#include "SysMetrics.h"
#include "VeltranoApp.h"
#include "VeltranoDoc.h"
#include "VeltranoView.h"
#include "TraverseCtrl.h"
#include "NDCView.h"
#include "DocView.h"
#include "App.h"

#include <cstring>

// Lets MFC create the frame from its runtime class, which is why the constructor must work without
// arguments.
IMPLEMENT_DYNCREATE(CMainFrame, CVLBaseMainFrame)

namespace {

// Map pick notification code and kinds.
constexpr int kPickCode = 2382;

// Device type whose frame is shown maximised and whose frame rectangle is
// left alone.
constexpr int kDevice1947 = 1947;
constexpr int kShowMaximised = 11;

// Timer of the frame (its ticks do nothing).
constexpr UINT_PTR kFrameTimer = 1;
constexpr UINT kFrameTimerMs = 500;

// Command that resumes the menu system.
constexpr UINT kCmdResumeMenu = 2589;

// Texts.
constexpr UINT IDS_STATION_NOT_STAKEABLE = 15291;   // the occupied station cannot be staked
constexpr UINT IDS_AVERAGING_TITLE = 16244;         // point averaging chooser title
constexpr UINT IDS_POINT_NOT_AVERAGED = 16250;      // "%s" has no averaged observations
constexpr UINT IDS_HELP_MISSING = 26298;            // help page not installed

// Prompt icons of one-button prompts and the sound kind of prompts.
constexpr UINT kIconOk = 594;
constexpr UINT kIconOkDisabled = 628;
constexpr int kPromptSound = 4;

// Bar templates (window id = template unless stated).
enum : UINT {
    IDD_TOPO1 = 2029, IDD_TOPO2 = 2147, IDD_POINT_TOOL = 2031, IDD_LINE_CMD = 2027, IDD_STAKE = 2076,
    IDD_TRAV_INTERSECT = 2032, IDD_TANGENT_CIRCLE = 3833, IDD_SELECT_POINT = 2069, IDD_SELECT_LINE = 2905,
    IDD_OFFSET_X = 2057, IDD_OFFSET_TOOL = 2889, IDD_3D_CTRL = 2109, IDD_INVERT = 2113, IDD_DRAW = 2902,
    IDD_PATTERN = 2906, IDD_INVERSE = 2163, IDD_MAP_SELECT = 2189, IDD_PARCEL_TOOL = 2028, IDD_MAP_VIEW = 2578,
    IDD_SECTION_VIEW = 2636, IDD_AREA = 2696, IDD_BASELINE = 2813, IDW_BASELINE = 2696, IDD_SURFACE = 2850,
    IDD_RESECTION = 2975, IDD_LINE_PARTITION = 2979, IDD_TEMPLATE_SAVE = 2983, IDD_TEMPLATE_OPEN = 2986,
    IDD_ROAD = 3451, IDD_SELECTED_AREA = CSTKSelectedAreaToolbar::IDD, IDD_GROUP_CODES = 3586, IDD_INSTRUMENT = 2059,
    IDD_VIEW_CONTROL = 2065, IDD_VIEW_CONTROL_1947 = 2642, IDD_OBSERVATION = 2992, IDD_TOPO3 = 2901,
};
// The view control bar's style on device type 1947: visible, top, gripper,
// tool tips, fly-by help, dynamic size.
constexpr DWORD kViewControl1947Style = 0x10402834;
// Window id of the strip that shows the map's text line.
constexpr UINT kMapPromptStripId = AFX_IDW_CONTROLBAR_FIRST + 0x40;

// Help pages by bar type: 0 view control, 1 instrument, 2 GNSS, 3 to 34 modes.
const wchar_t* const kHelpPages[35] = {
    L"display_toolbar.htm", L"Robotic_Instrument_Toolbar.htm", L"GPS_Toolbar.htm",
    L"Topo_Toolbar.htm", L"Mini_Toolbar_Control.htm", L"Point_Toolbar.htm", L"Line_Toolbar.htm",
    L"Point_Staking_Toolbar.htm", nullptr, L"Traverse_Intersect.htm", nullptr, L"Point_Chooser.htm",
    L"Select_Line_Toolbar.htm", L"Offset_Intersection.htm", L"Offset_Tool.htm", L"3D_View_Toolbar.htm",
    L"Add_Invert.htm", nullptr, L"Draw_Tool.htm", L"Point_Patterns.htm", L"Inverse.htm",
    L"Map_Select_Toolbar.htm", nullptr, nullptr, L"Alignment_Slope_Staking.htm", L"Area.htm",
    L"Baseline_Offset.htm", L"Volume_Calculation.htm", L"measurement-mode-reference-point.htm",
    L"partition.htm", L"template-export.htm", L"template-import.htm", nullptr, nullptr, L"group_codes.htm",
};

CVeltranoApp* App()
{
    return GetVeltranoApp();
}

// Only constructs the object; its window comes later from the create step in CreateBars. The frame
// owns the result until DestroyBar deletes it in the destructor.
template <class T>
T* MakeBar()
{
    return new T;
}

} // namespace

CMainFrame::CMainFrame()
{
    // 2 means "not looked up yet": GetToolbarHelpPath replaces it with 1 or 0 when the page of
    // that bar type is first asked for.
    for (int& h : m_HelpAvailable)
        h = 2;
    m_p3DSettingsDlg = new C3DSettingsDlg;
    // These four locks live as long as the frame object, not its window; the destructor deletes
    // each of them once.
    InitializeCriticalSection(&m_TrackLock);
    InitializeCriticalSection(&m_DistoLock);
    InitializeCriticalSection(&m_StakeBarLock);
    InitializeCriticalSection(&m_RecenterLock);
}

namespace {
// The window is destroyed while the object is still complete, so messages sent during the
// destruction reach the handlers of the derived class. The pointer is cleared afterwards, which
// makes a second call do nothing.
template <class T>
void DestroyBar(T*& bar)
{
    if (!bar)
        return;
    if (bar->GetSafeHwnd())
        bar->DestroyWindow();
    delete bar;
    bar = nullptr;
}

// A bar that never got its controls goes as it is.
template <class T>
void DestroyBar(FrameBar<T>& bar)
{
    // Peek takes the pointer without asking for the bar's controls. The frame's member is cleared
    // before the bar is destroyed, so code that looks for the bar during its own teardown finds
    // null and not a half-destroyed object.
    T* p = bar.Peek();
    bar = nullptr;
    DestroyBar(p);
}
} // namespace

CMainFrame::~CMainFrame()
{
    // The power thread posts to this window: make it end before anything goes.
    JoinPowerThread();

    delete m_pScanProgressSubject;
    m_pScanProgressSubject = nullptr;
    delete m_pMeasureSubject;
    m_pMeasureSubject = nullptr;

    // Bars that were never reached stay without controls while all go.
    m_BarControlsPending = 0;
    DestroyBar(m_pT2Bar);
    DestroyBar(m_pMapPromptStrip);
    DestroyBar(m_pViewControlBar);
    DestroyBar(m_pObservationBar);
    DestroyBar(m_pTopoToolbar1);
    DestroyBar(m_pTopoToolbar2);
    DestroyBar(m_pTopoToolbar3);
    DestroyBar(m_pStakeBar);
    DestroyBar(m_pSelectPointToolbar);
    DestroyBar(m_pSelectLineToolbar);
    DestroyBar(m_pPointTool);
    DestroyBar(m_pLineCmdBar);
    DestroyBar(m_pParcelTool);
    DestroyBar(m_pMapToolbar);
    DestroyBar(m_pTravIntersect);
    DestroyBar(m_pTangentCircleToolbar);
    DestroyBar(m_pOffsetX);
    DestroyBar(m_pOffsetToolbar);
    DestroyBar(m_pInvertTool);
    DestroyBar(m_pInverseToolbar);
    DestroyBar(m_pAreaToolbar);
    DestroyBar(m_pSurfaceToolbar);
    DestroyBar(m_pBaselineToolbar);
    DestroyBar(m_p3DCtrlBar);
    DestroyBar(m_pDrawToolbar);
    DestroyBar(m_pPatternToolbar);
    DestroyBar(m_pResectionToolbar);
    DestroyBar(m_pLinePartitionToolbar);
    DestroyBar(m_pTemplateSaveToolbar);
    DestroyBar(m_pSelectedAreaToolbar);
    DestroyBar(m_pTemplateOpenToolbar);
    DestroyBar(m_pMapViewBar);
    DestroyBar(m_pSectionViewBar);
    // The objects from here on that are made on first use may still be null; deleting a null
    // pointer does nothing.
    delete m_pRawToolbar;
    m_pRawToolbar = nullptr;
    delete m_pPointDBFDlg;
    m_pPointDBFDlg = nullptr;
    delete m_pStakeViewDlg;
    m_pStakeViewDlg = nullptr;
    delete m_pParcelsDlg;
    m_pParcelsDlg = nullptr;
    DestroyAlignEditor();
    DestroyBar(m_pRoadTool);
    DestroyBar(m_pGroupCodeToolbar);
    delete m_pGroupCodePanel;
    m_pGroupCodePanel = nullptr;
    delete m_pMultiSetDlg;
    m_pMultiSetDlg = nullptr;
    delete m_pMultiSetAddSetDlg;
    m_pMultiSetAddSetDlg = nullptr;

    // The locks go after the bars and dialogs above, so a teardown that still enters one of them
    // finds it valid.
    DeleteCriticalSection(&m_TrackLock);
    DeleteCriticalSection(&m_DistoLock);
    DeleteCriticalSection(&m_StakeBarLock);
    DeleteCriticalSection(&m_RecenterLock);
    delete m_p3DSettingsDlg;
    m_p3DSettingsDlg = nullptr;
}

// ---------------------------------------------------------------------------
// Creation

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    // The requested size is replaced by the whole screen. The app gets the same size before the
    // window exists, because CreateBars asks it for the orientation.
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    cs.x = 0;
    cs.y = 0;
    cs.cx = width;
    cs.cy = height;
    if (CVeltranoApp* app = App())
        app->SetScreenSize(width, height);   // also sets the landscape flag (width > height)
    // The frame has no menu.
    cs.hMenu = nullptr;
    return CVLBaseMainFrame::PreCreateWindow(cs);
}

// The order matters: the bars need the frame window, the layout pass needs the bars, and the
// window is announced to other threads and to G2 only once both are done. Returning -1 makes the
// framework give up the creation.
int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CVLBaseMainFrame::OnCreate(lpCreateStruct) == -1)
        return -1;
    CVeltranoApp* app = App();
    if (app && app->GetDeviceType() == kDevice1947)
        ShowWindow(kShowMaximised);
    CreateBars();
    // With 0 the observation bar stays hidden in this first pass, whatever state the app holds for
    // it.
    RecalcBars(0);
    SetTimer(kFrameTimer, kFrameTimerMs);
    m_PostTarget = m_hWnd;
    if (G2* g2 = app ? app->GetG2() : nullptr)
        g2->SetNotifyWindow(m_hWnd);
    ActivateFrame();
    // Posted and not called, so that the start work runs from the message loop, after the creation
    // of the frame has returned.
    PostMessage(FrameMessages::StartApp());
    return 0;
}

void CMainFrame::OnDestroy()
{
    // Driver threads stop posting to a window that is going away.
    m_PostTarget = nullptr;
    // Bars never reached go without their controls.
    m_BarControlsPending = 0;
    CVeltranoApp* app = App();
    // The notify window is taken back before the base class tears the frame down, so that G2 is
    // not left with the handle of a destroyed window.
    if (G2* g2 = app ? app->GetG2() : nullptr)
        g2->SetNotifyWindow(nullptr);
    CVLBaseMainFrame::OnDestroy();
}

void CMainFrame::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kFrameTimer)
        return;   // the frame's own timer: nothing acts on its ticks
    CVLBaseMainFrame::OnTimer(nIDEvent);
}

// The index is the position in creation order, and that depends on the orientation: index 0 is the
// instrument bar in portrait but the traverse intersect bar in landscape. An index outside the
// created range gives null.
CKWToolbar* CMainFrame::GetCreatedBar(int index) const
{
    // A bar handed out is a whole one.
    const_cast<CMainFrame*>(this)->MakeBarControls();
    return index >= 0 && index < m_BarCreateCount ? m_CreatedBars[index] : nullptr;
}

// Finds a bar independently of the creation order. The view control bar has another template on
// device type 1947, so it is found only under the one it was created with.
CKWToolbar* CMainFrame::GetCreatedBarByTemplate(UINT templateId) const
{
    const_cast<CMainFrame*>(this)->MakeBarControls();
    for (int i = 0; i < m_BarCreateCount; ++i)
        if (m_CreatedBars[i] && m_CreatedBars[i]->GetBarTemplate() == templateId)
            return m_CreatedBars[i];
    return nullptr;
}

// Works in three stages: it constructs every bar object, creates the windows in an order that
// depends on the orientation, and finally starts those bars that are already whole. No window
// exists before all the objects do, so a bar that is being created can already find the others
// through the frame.
void CMainFrame::CreateBars()
{
    CVeltranoApp* app = App();
    const int landscape = app ? app->IsLandscape() : 0;
    const int device1947 = app && app->GetDeviceType() == kDevice1947;
    // "InstControls" 1 docks the instrument bar on the right, else on the left.
    const DWORD instrumentDock = app && app->m_InstControls == 1 ? CBRS_RIGHT : CBRS_LEFT;

    // All bar objects first, the instrument bar first.
    m_pT2Bar = MakeBar<CT2DialogBar>();
    m_pViewControlBar = MakeBar<CViewControlDlg>();
    m_pObservationBar = MakeBar<CObservationToolbar>();
    m_pTopoToolbar1 = MakeBar<CTopoToolbar1>();
    m_pTopoToolbar2 = MakeBar<CTopoToolbar2>();
    m_pTopoToolbar3 = MakeBar<CTopoToolbar3>();
    m_pStakeBar = MakeBar<CStakeBar>();
    m_pSelectPointToolbar = MakeBar<CSelectPointToolbar>();
    m_pSelectLineToolbar = MakeBar<CSelectLineToolbar>();
    m_pPointTool = MakeBar<CPointTool>();
    m_pLineCmdBar = MakeBar<CLineCmdBar>();
    m_pParcelTool = MakeBar<CParcelTool>();
    m_pMapToolbar = MakeBar<CMapToolbar>();
    m_pTravIntersect = MakeBar<CTravIntersect>();
    m_pTangentCircleToolbar = MakeBar<CTangentCircleToolbar>();
    m_pOffsetX = MakeBar<COffsetX>();
    m_pOffsetToolbar = MakeBar<COffsetToolbar>();
    m_pInvertTool = MakeBar<CInvertTool>();
    m_pInverseToolbar = MakeBar<CInverseToolbar>();
    m_pAreaToolbar = MakeBar<CAreaToolbar>();
    m_pSurfaceToolbar = MakeBar<CSurfaceToolbar>();
    m_pBaselineToolbar = MakeBar<CBaselineToolbar>();
    m_p3DCtrlBar = MakeBar<C3DCtrlBar>();
    m_pDrawToolbar = MakeBar<CDrawToolbar>();
    m_pPatternToolbar = MakeBar<CPatternToolbar>();
    m_pResectionToolbar = MakeBar<CResectionToolbar>();
    m_pLinePartitionToolbar = MakeBar<CLinePartitionToolbar>();
    m_pTemplateSaveToolbar = MakeBar<CTemplateSaveToolbar>();
    m_pSelectedAreaToolbar = MakeBar<CSTKSelectedAreaToolbar>();
    m_pTemplateOpenToolbar = MakeBar<CTemplateOpenToolbar>();
    m_pMapViewBar = MakeBar<CMapViewBar>();
    m_pSectionViewBar = MakeBar<CNDCSectionViewbar>();
    m_pRoadTool = MakeBar<CRoadTool>();
    m_pGroupCodeToolbar = MakeBar<CGroupCodeToolbar>();

    // The bars a start without a project uses are made whole; the others
    // get their window now, in their place, and their controls when any bar
    // is first reached (see FrameBar).
    auto create = [this](const auto& frameBar, UINT templateId, DWORD dock, UINT windowId) {
        // PeekBase is used because reaching a bar in the ordinary way would make the pending
        // controls of all bars, which is exactly what this start avoids.
        CKWToolbar* bar = frameBar.PeekBase();
        if (!bar)
            return;
        if (IsMadeAtStart(templateId)) {
            bar->CreateBar(this, templateId, dock, windowId);
        } else if (bar->CreateBarLater(this, templateId, dock, windowId)) {
            m_BarControlsPending = 1;
        }
        // A bar that no longer fits is still created but not recorded. The array needs room for
        // every bar, because MakePendingBarControls and both GetCreatedBar lookups work from it
        // alone.
        if (m_BarCreateCount < static_cast<int>(sizeof(m_CreatedBars) / sizeof(m_CreatedBars[0])))
            m_CreatedBars[m_BarCreateCount++] = bar;
    };
    auto createInstrument = [&] { create(m_pT2Bar, IDD_INSTRUMENT, instrumentDock, IDD_INSTRUMENT); };
    auto createStake = [&] { create(m_pStakeBar, IDD_STAKE, CBRS_BOTTOM, IDD_STAKE); };
    auto createViewControl = [&] {
        if (device1947)
            create(m_pViewControlBar, IDD_VIEW_CONTROL_1947, kViewControl1947Style, IDD_VIEW_CONTROL_1947);
        else
            create(m_pViewControlBar, IDD_VIEW_CONTROL, CBRS_TOP, IDD_VIEW_CONTROL);
    };
    auto createBottomBars = [&] {
        create(m_pTravIntersect, IDD_TRAV_INTERSECT, CBRS_BOTTOM, IDD_TRAV_INTERSECT);
        create(m_pTangentCircleToolbar, IDD_TANGENT_CIRCLE, CBRS_BOTTOM, IDD_TANGENT_CIRCLE);
        create(m_pDrawToolbar, IDD_DRAW, CBRS_BOTTOM, IDD_DRAW);
        create(m_pPatternToolbar, IDD_PATTERN, CBRS_BOTTOM, IDD_PATTERN);
        create(m_pResectionToolbar, IDD_RESECTION, CBRS_BOTTOM, IDD_RESECTION);
        create(m_pLinePartitionToolbar, IDD_LINE_PARTITION, CBRS_BOTTOM, IDD_LINE_PARTITION);
        create(m_pTemplateSaveToolbar, IDD_TEMPLATE_SAVE, CBRS_BOTTOM, IDD_TEMPLATE_SAVE);
        create(m_pSelectedAreaToolbar, IDD_SELECTED_AREA, CBRS_BOTTOM, IDD_SELECTED_AREA);
        create(m_pTemplateOpenToolbar, IDD_TEMPLATE_OPEN, CBRS_BOTTOM, IDD_TEMPLATE_OPEN);
        create(m_pLineCmdBar, IDD_LINE_CMD, CBRS_BOTTOM, IDD_LINE_CMD);
        create(m_pParcelTool, IDD_PARCEL_TOOL, CBRS_BOTTOM, IDD_PARCEL_TOOL);
        create(m_pSelectPointToolbar, IDD_SELECT_POINT, CBRS_BOTTOM, IDD_SELECT_POINT);
        create(m_pSelectLineToolbar, IDD_SELECT_LINE, CBRS_BOTTOM, IDD_SELECT_LINE);
        create(m_pOffsetX, IDD_OFFSET_X, CBRS_BOTTOM, IDD_OFFSET_X);
        create(m_pOffsetToolbar, IDD_OFFSET_TOOL, CBRS_BOTTOM, IDD_OFFSET_TOOL);
        create(m_p3DCtrlBar, IDD_3D_CTRL, CBRS_BOTTOM, IDD_3D_CTRL);
        create(m_pInvertTool, IDD_INVERT, CBRS_BOTTOM, IDD_INVERT);
        create(m_pInverseToolbar, IDD_INVERSE, CBRS_BOTTOM, IDD_INVERSE);
        create(m_pAreaToolbar, IDD_AREA, CBRS_BOTTOM, IDD_AREA);
        create(m_pSurfaceToolbar, IDD_SURFACE, CBRS_BOTTOM, IDD_SURFACE);
        create(m_pBaselineToolbar, IDD_BASELINE, CBRS_BOTTOM, IDW_BASELINE);
        create(m_pMapToolbar, IDD_MAP_SELECT, CBRS_BOTTOM, IDD_MAP_SELECT);
        create(m_pPointTool, IDD_POINT_TOOL, CBRS_BOTTOM, IDD_POINT_TOOL);
        create(m_pMapViewBar, IDD_MAP_VIEW, CBRS_BOTTOM, IDD_MAP_VIEW);
        create(m_pTopoToolbar1, IDD_TOPO1, CBRS_BOTTOM, IDD_TOPO1);
        create(m_pTopoToolbar2, IDD_TOPO2, CBRS_BOTTOM, IDD_TOPO2);
        create(m_pTopoToolbar3, IDD_TOPO3, CBRS_BOTTOM, IDD_TOPO3);
        create(m_pRoadTool, IDD_ROAD, CBRS_BOTTOM, IDD_ROAD);
        create(m_pGroupCodeToolbar, IDD_GROUP_CODES, CBRS_BOTTOM, IDD_GROUP_CODES);
    };
    auto createTopBars = [&] {
        create(m_pObservationBar, IDD_OBSERVATION, CBRS_TOP, IDD_OBSERVATION);
        create(m_pSectionViewBar, IDD_SECTION_VIEW, CBRS_TOP, IDD_SECTION_VIEW);
    };

    // The bars are laid out in the order of their creation, the earlier ones further out. In
    // landscape the bottom bars take the full width first and the instrument bar fits in above
    // them; in portrait the instrument bar takes its side first and the bottom bars lie beside it.
    if (landscape) {
        createBottomBars();
        createViewControl();
        createStake();
        createInstrument();
    } else {
        createInstrument();
        createStake();
        createViewControl();
        createBottomBars();
    }
    createTopBars();
    // Made last, so that it is laid out next to the map, inside every bar.
    m_pMapPromptStrip = MakeBar<CMapPromptStrip>();
    m_pMapPromptStrip->CreateStrip(this, kMapPromptStripId);

    // Of the three bars InitBars knows, only the view control bar has its controls by now; the two
    // topo bars get their turn at the end of MakePendingBarControls.
    InitBars();
}

void CMainFrame::InitBars()
{
    // The bars that start from the project's state once all bars exist,
    // each once its controls are made.
    auto init = [this](const auto& bar, int bit) {
        CKWToolbar* base = bar.PeekBase();
        // A set bit in m_BarsToInit means the bar still waits for its Init: 1 for the view control
        // bar, 2 for the first and 4 for the third topo bar. A bar that is not ready keeps its bit
        // and is tried again on the next call.
        if (!(m_BarsToInit & bit) || !base || !base->GetSafeHwnd() || base->AreControlsPending())
            return;
        // Cleared before Init runs, so that a nested call of InitBars cannot initialise the same
        // bar twice.
        m_BarsToInit &= ~bit;
        bar.Peek()->Init();
    };
    init(m_pViewControlBar, 1);
    init(m_pTopoToolbar1, 2);
    init(m_pTopoToolbar3, 4);
}

int CMainFrame::IsMadeAtStart(UINT templateId)
{
    // The instrument bar and the bars above the map: the driver and the
    // view talk to them from the start.
    return templateId == IDD_INSTRUMENT || templateId == IDD_VIEW_CONTROL || templateId == IDD_VIEW_CONTROL_1947 ||
           templateId == IDD_OBSERVATION || templateId == IDD_SECTION_VIEW;
}

// Makes the controls of all waiting bars in one go as soon as one of them is wanted, with
// m_MakingBarControls guarding against a second pass from inside the first. A null argument asks
// for all bars without naming one.
void CMainFrame::MakePendingBarControls(CKWToolbar* wanted)
{
    // A bar that has its controls is used as it is: the way from it to a
    // bar without them leads through that one's FrameBar.
    if (wanted && !wanted->AreControlsPending())
        return;
    // A bar without its controls was never shown: every showing makes them
    // first. Once made it is hidden as the frame's last layout of the bars
    // left it.
    auto make = [this](CKWToolbar* bar) {
        bar->MakeControls();
        // The change is delayed, so hiding many bars one after the other does not lay out the
        // frame each time.
        if (bar->GetSafeHwnd() && (bar->GetStyle() & WS_VISIBLE))
            ShowControlBar(bar, FALSE, TRUE);
    };
    // While the loop below runs, a bar's setup code may reach a bar the loop has not come to yet.
    // Only that one is made here; the loop later skips it, because its controls are no longer
    // pending.
    if (m_MakingBarControls) {
        // A bar being set up reaches another: that one is made now.
        if (wanted && wanted->AreControlsPending())
            make(wanted);
        return;
    }
    m_MakingBarControls = 1;
    for (int i = 0; i < m_BarCreateCount; ++i)
        if (CKWToolbar* bar = m_CreatedBars[i]; bar && bar->AreControlsPending())
            make(bar);
    // Falls before InitBars, because by now every recorded bar has its controls and an Init that
    // reaches another bar needs no new pass. m_MakingBarControls stays up until the Init calls are
    // over.
    m_BarControlsPending = 0;
    InitBars();
    m_MakingBarControls = 0;
}

void CMainFrame::ReapplyFrameRect()
{
    CVeltranoApp* app = App();
    // Device type 1947 shows its frame maximised, and moving it to an explicit rectangle would
    // interfere with that.
    if (!m_hWnd || (app && app->IsDevice1947()))
        return;
    CRect rc;
    GetWindowRect(&rc);
    // Moving to the same rectangle with a repaint, then a position change
    // with the same size, makes the framework lay the bars out again.
    MoveWindow(rc.left, rc.top, rc.Width(), rc.Height(), TRUE);
    SetWindowPos(&CWnd::wndTop, rc.left, rc.top, rc.Width(), rc.Height(), SWP_SHOWWINDOW);
}

// Prefers the active view. When none is active it takes the first view of the project document, so
// the map is still found while something else has the activation; without a project the answer is
// null.
CWnd* CMainFrame::GetMapView()
{
    if (CView* view = GetActiveView())
        return view;
    CVeltranoApp* app = App();
    CVeltranoDoc* doc = app ? app->GetProjDoc() : nullptr;
    if (doc) {
        POSITION pos = doc->GetFirstViewPosition();
        if (pos)
            return doc->GetNextView(pos);
    }
    return nullptr;
}

// A view of another class gives null, so callers that set a selection mode simply do nothing when
// the map view is not the one in front.
CVeltranoView* CMainFrame::GetVeltranoView()
{
    CWnd* view = GetMapView();
    if (view && view->IsKindOf(RUNTIME_CLASS(CVeltranoView)))
        return static_cast<CVeltranoView*>(view);
    return nullptr;
}

CRawToolbar* CMainFrame::GetRawToolbar()
{
    if (!m_pRawToolbar)
        m_pRawToolbar = new CRawToolbar;
    return m_pRawToolbar;
}

CGroupCodePanel* CMainFrame::GetGroupCodePanel()
{
    if (!m_pGroupCodePanel) {
        m_pGroupCodePanel = new CGroupCodePanel(this);
    }
    // Open runs on every call, also for a panel that exists already. Code that only wants to hide
    // the panel uses the member instead, so that hiding never creates it.
    m_pGroupCodePanel->Open();
    return m_pGroupCodePanel;
}

// ---------------------------------------------------------------------------
// Modes and layout

void CMainFrame::SetCurrentMode(int mode)
{
    // Only stores the number. The bars on the screen follow when RecalcBars runs next.
    m_CurrentMode = mode;
}

CWnd* CMainFrame::GetActiveBar()
{
    return m_pActiveBar;
}

void CMainFrame::ClaimFocus(CWnd* toolWindow)
{
    // The window is only referenced, not owned: the claim has to be released before the window is
    // destroyed.
    m_pFocusClaim = toolWindow;
}

void CMainFrame::ReleaseFocusClaim()
{
    m_pFocusClaim = nullptr;
}

void CMainFrame::SetViewControlState(int on)
{
    if (m_pViewControlBar)
        m_pViewControlBar->SetHighlightMode(on);
}

template <class T>
void CMainFrame::ApplyBar(const FrameBar<T>& bar, int show, int delay)
{
    // A bar without its controls is hidden and stays so until it is shown.
    CKWToolbar* base = bar.PeekBase();
    if (base && base->AreControlsPending()) {
        if (!show)
            return;
        // Showing is the moment the postponed controls become necessary. The call makes those of
        // the other waiting bars too, so the cost comes once.
        MakeBarControls(base);
    }
    ApplyBar(static_cast<CControlBar*>(base), show, delay);
}

void CMainFrame::ApplyBar(CControlBar* bar, int show, int delay)
{
    if (!bar || !bar->GetSafeHwnd())
        return;
    // With a delay MFC gathers the change and lays out the frame later, so that a whole series of
    // changes causes one layout; without it the layout is done at once.
    ShowControlBar(bar, show ? TRUE : FALSE, delay ? TRUE : FALSE);
}

// Works out the complete bar set anew from m_CurrentMode and a few state flags: the mode table
// sets a show flag for each bar, the rules after it take some back, and the ApplyBar calls carry
// the result out. Nothing carries over from the previous pass, so callers first change the mode or
// flag and then call this.
void CMainFrame::RecalcBars(int withObservation)
{
    CVeltranoApp* app = App();
    // Hold back map redraws that the bar changes would cause, for this pass
    // only. The flag's own value is put back afterwards: the view-ready
    // answer equals it whenever the topo bar is initialised, and restoring
    // that answer instead would leave map redraws off for good should the
    // topo bar ever be missing.
    const int savedUpdates = app ? app->m_MapUpdatesEnabled : 0;
    if (app)
        app->m_MapUpdatesEnabled = 0;

    // Indexes of the show array only; neither the creation order nor the order of the ApplyBar
    // calls below depends on them.
    enum Bar {
        kTopo1, kTopo3, kTopo2, kMapView, kMapSelect, kViewControl, kLineCmd, k3D, kParcel, kStake,
        kPointChooser, kLineChooser, kPointTool, kDraw, kPattern, kResection, kLinePartition, kTemplateSave,
        kSelectedArea, kTemplateOpen, kInstrument, kObservation, kTravIntersect, kTangent, kOffsetX, kOffsetTool,
        kInvert, kInverse, kArea, kSurface, kBaseline, kSectionView, kRoad, kGroupCodes, kBarCount
    };
    // Every bar starts hidden except the view control bar, which a mode has to switch off
    // explicitly.
    int show[kBarCount] = {};
    show[kViewControl] = 1;

    const int mode = m_CurrentMode;
    int immediateFirstSix = 0;
    switch (mode) {
    case 3: show[kTopo1] = 1; show[kInstrument] = 1; break;
    case 4:
        // The mini topo bar leaves the choice of the two accompanying bars to its own switches,
        // which SetMiniTopoViewControl and SetMiniTopoInstrumentBar store.
        show[kTopo2] = 1;
        show[kViewControl] = m_Mode4ViewControl == 1;
        show[kInstrument] = m_Mode4InstrumentBar == 1;
        break;
    case 5: show[kPointTool] = 1; break;
    case 6: show[kLineCmd] = 1; break;
    case 7:
        show[kStake] = 1;
        show[kInstrument] = 1;
        // The stake view needs the room, so staking with it open drops the view control bar.
        if (m_StakeViewShown)
            show[kViewControl] = 0;
        break;
    case 8:
        show[kInstrument] = 1;
        // The panel shown in this mode also makes the first group of bars change at once instead
        // of with a delay.
        if (m_MultiSetShown) {
            show[kViewControl] = 0;
            immediateFirstSix = 1;
        }
        break;
    case 9: show[kTravIntersect] = 1; break;
    case 10: show[kTangent] = 1; break;
    case 11: show[kPointChooser] = 1; break;
    case 12: show[kLineChooser] = 1; break;
    case 13: show[kOffsetX] = 1; break;
    case 14: show[kOffsetTool] = 1; break;
    case 15: show[k3D] = 1; break;
    case 16: show[kInvert] = 1; break;
    case 17: break;
    case 18: show[kDraw] = 1; break;
    case 19: show[kPattern] = 1; break;
    case 20: show[kInverse] = 1; break;
    case 21: show[kMapSelect] = 1; show[kInstrument] = 1; break;
    case 22: show[kParcel] = 1; break;
    case 23: show[kMapView] = 1; break;
    case 24:
        // The section view comes on top of staking: the stake bar stays, and the view control bar
        // gives way to the section view bar.
        show[kStake] = 1;
        show[kSectionView] = 1;
        show[kInstrument] = 1;
        show[kViewControl] = 0;
        break;
    case 25: show[kArea] = 1; break;
    case 26: show[kBaseline] = 1; break;
    case 27: show[kSurface] = 1; break;
    case 28: show[kResection] = 1; show[kInstrument] = 1; break;
    case 29: show[kLinePartition] = 1; break;
    case 30: show[kTemplateSave] = 1; break;
    case 31: show[kTemplateOpen] = 1; break;
    case 32: show[kRoad] = 1; break;
    case 33: show[kSelectedArea] = 1; break;
    case 34: show[kGroupCodes] = 1; show[kInstrument] = 1; break;
    default: break;   // outside 3..34: the defaults
    }

    // Without a project the resting bars stay hidden.
    if (!app || !app->IsProjectOpen()) {
        // This comes after the table, so it overrides what the mode asked for: mode 3 without a
        // project shows neither the topo bar nor the two others. Tool bars such as the one of mode
        // 18 are not affected.
        show[kInstrument] = 0;
        show[kViewControl] = 0;
        show[kTopo1] = 0;
    }
    // Instrument bar: never for instrument type 64; for the total-station
    // and layout types not while a laser rangefinder without the 3D laser
    // device is in use.
    const int instrumentType = app ? app->GetInstrumentType() : 64;
    // Without an app object the type counts as 64, which keeps the bar hidden in that case too.
    if (instrumentType == 64)
        show[kInstrument] = 0;
    else if ((instrumentType == 2 || instrumentType == 256) && frame_services::IsLaserRangefinder(app, 1) &&
             !frame_services::IsDisto3DActive(app))
        show[kInstrument] = 0;
    // Needs both the caller's consent and the app's state 1, which ShowObservationToolbar sets.
    show[kObservation] = withObservation && app && app->m_ObservationState == 1;
    // No mode asks for the third topo bar, so each pass hides it.
    show[kTopo3] = 0;

    // Applies to the six calls that follow, from the first topo bar to the view control bar; all
    // later bars are delayed in any case.
    const int delayFirstSix = immediateFirstSix ? 0 : 1;
    ApplyBar(m_pTopoToolbar1, show[kTopo1], delayFirstSix);
    ApplyBar(m_pTopoToolbar3, show[kTopo3], delayFirstSix);
    ApplyBar(m_pTopoToolbar2, show[kTopo2], delayFirstSix);
    ApplyBar(m_pMapViewBar, show[kMapView], delayFirstSix);
    ApplyBar(m_pMapToolbar, show[kMapSelect], delayFirstSix);
    ApplyBar(m_pViewControlBar, show[kViewControl], delayFirstSix);
    ApplyBar(m_pLineCmdBar, show[kLineCmd], 1);
    ApplyBar(m_p3DCtrlBar, show[k3D], 1);
    ApplyBar(m_pParcelTool, show[kParcel], 1);
    ApplyBar(m_pStakeBar, show[kStake], 1);
    ApplyBar(m_pSelectPointToolbar, show[kPointChooser], 1);
    ApplyBar(m_pSelectLineToolbar, show[kLineChooser], 1);
    ApplyBar(m_pPointTool, show[kPointTool], 1);
    ApplyBar(m_pDrawToolbar, show[kDraw], 1);
    ApplyBar(m_pPatternToolbar, show[kPattern], 1);
    ApplyBar(m_pResectionToolbar, show[kResection], 1);
    ApplyBar(m_pLinePartitionToolbar, show[kLinePartition], 1);
    ApplyBar(m_pTemplateSaveToolbar, show[kTemplateSave], 1);
    ApplyBar(m_pSelectedAreaToolbar, show[kSelectedArea], 1);
    ApplyBar(m_pTemplateOpenToolbar, show[kTemplateOpen], 1);
    ApplyBar(m_pT2Bar, show[kInstrument], 1);
    ApplyBar(m_pObservationBar, show[kObservation], 1);
    ApplyBar(m_pTravIntersect, show[kTravIntersect], 1);
    ApplyBar(m_pTangentCircleToolbar, show[kTangent], 1);
    ApplyBar(m_pOffsetX, show[kOffsetX], 1);
    ApplyBar(m_pOffsetToolbar, show[kOffsetTool], 1);
    ApplyBar(m_pInvertTool, show[kInvert], 1);
    ApplyBar(m_pInverseToolbar, show[kInverse], 1);
    ApplyBar(m_pAreaToolbar, show[kArea], 1);
    ApplyBar(m_pSurfaceToolbar, show[kSurface], 1);
    ApplyBar(m_pBaselineToolbar, show[kBaseline], 1);
    ApplyBar(m_pSectionViewBar, show[kSectionView], 1);
    ApplyBar(m_pRoadTool, show[kRoad], 1);
    ApplyBar(m_pGroupCodeToolbar, show[kGroupCodes], 1);

    if (app)
        app->m_MapUpdatesEnabled = savedUpdates;
}

int CMainFrame::RestoreMode(int remembered, int ownMode)
{
    // A tool opened over itself has remembered its own mode, and returning there would leave its
    // bar open. RestoreMode(5, 7) gives 5, but RestoreMode(7, 7) gives the resting mode 3.
    const int mode = remembered == ownMode ? 3 : remembered;
    m_CurrentMode = mode;
    return mode;
}

// Stores the mode to return to before it overwrites it, so each tool needs its own "remembered"
// variable. It only records the switch: the bar appears when the caller runs RecalcBars.
void CMainFrame::EnterTool(int& remembered, int toolMode, CWnd* bar)
{
    remembered = m_CurrentMode;
    m_CurrentMode = toolMode;
    m_pActiveBar = bar;
    // Every showing lays the bar out again.
    if (auto* toolbar = dynamic_cast<CKWToolbar*>(bar))
        toolbar->RequestLayout();
}

// Counterpart of EnterTool, to be called with the same variable, mode and bar. Here too the caller
// has to run RecalcBars for the bar to disappear.
void CMainFrame::LeaveTool(int remembered, int toolMode, CWnd* bar)
{
    RestoreMode(remembered, toolMode);
    // If another tool has made its own bar the active one in the meantime, that bar stays active.
    if (m_pActiveBar == bar)
        m_pActiveBar = nullptr;
    // A hidden bar's entry fields do nothing until it starts again.
    if (auto* toolbar = dynamic_cast<CKWToolbar*>(bar))
        toolbar->SetActive(0);
}

void CMainFrame::PostResume()
{
    // Posted, so that the menu comes back only after the handler that closes the tool has finished
    // its work, including the new layout of the bars.
    PostMessage(WM_COMMAND, kCmdResumeMenu, 0);
}

// ---------------------------------------------------------------------------
// Map selection

void CMainFrame::SetSelectMode(int mode, Object* receiver)
{
    m_SelectMode = mode;
    // The receiver is not owned. It gets every pick through ReportPick until it is replaced or
    // cleared, so it must not be deleted before that.
    m_pSelectReceiver = receiver;
    if (CVeltranoView* view = GetVeltranoView())
        view->SetSelectMode(mode);
    if (m_pViewControlBar)
        m_pViewControlBar->SetMapTool(0);
}

void CMainFrame::ClearSelectMode()
{
    CVeltranoApp* app = App();
    if (NDCView* map = app ? app->GetNDCView() : nullptr)
        map->SetHudText(L"", 0);
    // Goes back to mode 1 but leaves m_pSelectReceiver as it is; the point chooser and the
    // selected area bar set it to null themselves right after this call.
    m_SelectMode = 1;
    if (CVeltranoView* view = GetVeltranoView())
        view->SetSelectMode(1);
}

void CMainFrame::SetMapPrompt(LPCTSTR text)
{
    CVeltranoApp* app = App();
    if (NDCView* map = app ? app->GetNDCView() : nullptr)
        map->SetHudText(text ? text : L"", 0);
}

void CMainFrame::ShowMapText(const CString& text)
{
    // The strip is the last bar CreateBars makes, so a text that arrives earlier finds no strip
    // and is dropped.
    if (m_pMapPromptStrip && m_pMapPromptStrip->GetSafeHwnd())
        m_pMapPromptStrip->SetText(text);
}

// Called for a thing tapped on the map. Returns 0 when nobody takes the pick, 1 when the group
// code bar takes it, and otherwise the receiver's own answer.
int CMainFrame::ReportPick(void* thing, void* extra, int kind)
{
    // While group codes are measured a tapped figure is offered to the
    // current code.
    if (kind == 3 /* a figure node */ && thing && m_pGroupCodeToolbar && GetCurrentMode() == 34) {
        CGroupCodeEngine* engine = App() ? App()->GetGroupCodeEngine() : nullptr;
        // With an idle engine the figure is not swallowed: it goes on to the receiver like any
        // other pick.
        if (engine && engine->m_Active) {
            m_pGroupCodeToolbar->OnFigurePicked(static_cast<SegmentPnt*>(thing));
            return 1;
        }
    }
    if (!m_pSelectReceiver)
        return 0;   // nobody asked: the pick is dropped
    return m_pSelectReceiver->Notify(kPickCode, thing, extra, kind);
}

namespace {
// The view's selection mode without a receiver change.
void ViewSelectMode(CMainFrame* frame, int mode)
{
    // m_SelectMode is not changed here, in contrast to CMainFrame::SetSelectMode.
    if (CVeltranoView* view = frame->GetVeltranoView())
        view->SetSelectMode(mode);
}
void ClearHud()
{
    CVeltranoApp* app = GetVeltranoApp();
    if (NDCView* map = app ? app->GetNDCView() : nullptr)
        map->SetHudText(L"", 0);
}
} // namespace

void CMainFrame::OnPointPicked(CgPoint* point, Object* source)
{
    CVeltranoApp* app = App();
    // A null point means "the last one again". The recursive call below passes a point that was
    // found, so it goes no deeper than one level.
    if (!point) {
        if (m_LastPickedId.IsEmpty())
            return;
        // Only the name is remembered, not the pointer, because the point may have been deleted
        // since; in that case nothing happens.
        CgPoint* found = frame_services::FindPoint(app, m_LastPickedId);
        if (!found)
            return;
        OnPointPicked(found, source);
        if (StkManager* stk = app ? app->GetStakeManager() : nullptr) {
            // The stake manager gets a local copy of the coordinates and not the point itself.
            Pnt value = found->getPnt();
            stk->StakePoint(&value, 0);
        }
        return;
    }
    // Remembered before the mode is looked at, so that a point which goes to the multi-set list or
    // opens no tool can still be repeated later.
    m_LastPickedId = point->getName();
    const int mode = m_CurrentMode;
    // A point tapped while the robotic multi-set list takes points.
    if (mode == 11)
        if (TraverseCtrl* traverse = app ? app->GetTraverseCtrl() : nullptr; traverse && traverse->GetMultiSetRoboticList()) {
            traverse->PassPointToMultiSet(point);
            return;
        }
    // Only the topo modes and the point and line tools (3 to 6) open the point tool for a tapped
    // point. In other modes the tap is just remembered here, because the open tool has its own way
    // to receive picks.
    if (GetMapView() && (mode == 3 || mode == 4 || mode == 5 || mode == 6)) {
        if (source)
            m_pPointToolSource = source;
        ShowPointTool(1, point, source);
    }
}

// Returns a pointer the caller does not own, or null when the dialog was left without a choice.
CgPoint* CMainFrame::PickPointFromDatabase(int request)
{
    // request: 1 lists only the points of the averaging list.
    CCgPointDBFDlg dlg(this);
    CgPoint* chosen = nullptr;
    if (dlg.DoModalPick(CCgPointDBFDlg::MODE_PICK, request) == 1)
        chosen = dlg.GetPickedPoint();
    return chosen;
}

namespace {
// The point averaging chooser's callback: closes the chooser, then shows the
// averaging of the chosen point or says it has none.
class AveragingPick final : public Object {
public:
    int Notify(int code, void* thing, void*, int) override
    {
        // The toolbar can also report other codes; 0 tells it that this object did not handle
        // them.
        if (code != kPickCode)
            return 0;
        CVeltranoApp* app = GetVeltranoApp();
        CMainFrame* frame = app ? app->FindMainFrame() : nullptr;
        // The chooser closes first, so the averaging or the message appears over the restored bars
        // and mode.
        if (frame)
            frame->ShowPointChooser(0);
        CgPoint* point = static_cast<CgPoint*>(thing);
        if (point) {
            if (!frame_services::ShowAveraging(app, point)) {
                CString msg;
                msg.Format(CLoadStr(IDS_POINT_NOT_AVERAGED), static_cast<LPCTSTR>(point->getName()));
                CPrompt prompt(app ? app->GetProductName() : CString(L"Veltrano"), nullptr, kPromptSound, 0);
                prompt.ShowSingleButton(msg, L"", nullptr, kIconOk, kIconOkDisabled);
            }
        }
        // The survey page suspended the menu for the pick; the chooser's
        // close resumes it.
        if (CMenuApp* menu = app ? app->GetMenuApp() : nullptr)
            menu->m_Suspend = 0;
        return 1;
    }
};
// Has static lifetime and no data, so the chooser bar may keep the pointer after the method that
// opened it has returned.
AveragingPick g_averagingPick;
} // namespace

void CMainFrame::PickPointForAveraging()
{
    ShowPointChooser(1, CLoadStr(IDS_AVERAGING_TITLE), nullptr, &g_averagingPick, 1, nullptr, 0);
}

namespace {
// The pick bar's callback object: hands the accepted point, or null for a
// cancelled pick, to the plain function the requester gave.
class PickPointBarCallback final : public Object {
public:
    int Notify(int code, void* thing, void*, int) override
    {
        if (code != CSelectPointToolbar::kPickCode && code != CSelectPointToolbar::kPickCancelled)
            return 0;
        // Copied first, because the called function may start a new pick and thereby replace
        // m_Callback while it is still running.
        void (*callback)(CgPoint*) = m_Callback;
        if (callback)
            callback(code == CSelectPointToolbar::kPickCode ? static_cast<CgPoint*>(thing) : nullptr);
        return 1;
    }
    void (*m_Callback)(CgPoint*) = nullptr;
};
// There is one such object, so only one request can wait at a time: a new one replaces the
// function of the one before it.
PickPointBarCallback g_pickPointBar;
} // namespace

// The bar knows just callback objects, so the plain function is stored in g_pickPointBar and
// called from its Notify. Turning it on again while it is open changes the function and the
// prompt.
void CMainFrame::ShowPickPointBar(int on, LPCTSTR prompt, void (*callback)(CgPoint*))
{
    if (on) {
        g_pickPointBar.m_Callback = callback;
        ShowPointChooser(1, prompt, nullptr, &g_pickPointBar, 0, nullptr, 0);
        return;
    }
    // Forgotten before the bar closes, so closing it cannot call the requester any more.
    g_pickPointBar.m_Callback = nullptr;
    // The bar is shared with other choosers. It is closed only while it still works for this
    // callback object and is visible; otherwise another tool's chooser would be shut.
    if (m_pSelectPointToolbar && m_pSelectPointToolbar->GetCallback() == &g_pickPointBar &&
        m_pSelectPointToolbar->GetSafeHwnd() && m_pSelectPointToolbar->IsWindowVisible())
        ShowPointChooser(0);
}

namespace {
// The point pick mode's callback object: hands the code and the chosen
// point (null for a cancel) to the requester's plain function.
class PointPickModeCallback final : public Object {
public:
    int Notify(int code, void* thing, void*, int) override
    {
        if (code != CSelectPointToolbar::kPickCode && code != CSelectPointToolbar::kPickCancelled)
            return 0;
        if (CVLBaseMainFrame::PointPickCallback callback = m_Callback)
            callback(static_cast<UINT>(code),
                     code == CSelectPointToolbar::kPickCode ? static_cast<CgPoint*>(thing) : nullptr);
        return 1;
    }
    CVLBaseMainFrame::PointPickCallback m_Callback = nullptr;
};
// A separate object from g_pickPointBar, so that switching one kind of pick off can tell by the
// bar's callback whether the open chooser is its own.
PointPickModeCallback g_pointPickMode;
} // namespace

void CMainFrame::SetPointPickMode(int on, LPCTSTR title, PointPickCallback callback)
{
    // Switching on without a function counts as switching off, because nobody could receive the
    // point.
    if (on && callback) {
        g_pointPickMode.m_Callback = callback;
        ShowPointChooser(1, title, nullptr, &g_pointPickMode, 0, nullptr, 0);
        return;
    }
    g_pointPickMode.m_Callback = nullptr;
    if (m_pSelectPointToolbar && m_pSelectPointToolbar->GetCallback() == &g_pointPickMode &&
        m_pSelectPointToolbar->GetSafeHwnd() && m_pSelectPointToolbar->IsWindowVisible()) {
        // The modeless dialog that asked goes on; resuming the menu here
        // would open its page over that dialog.
        m_ChooserKeepsMenu = 1;
        ShowPointChooser(0);
        m_ChooserKeepsMenu = 0;
    }
}

// ---------------------------------------------------------------------------
// Help for a bar

CString CMainFrame::GetToolbarHelpPath(int barType)
{
    // From 3 on the index is the mode number: 7 is staking and gives its page, while 8 has no
    // entry and gives an empty path.
    if (barType < 0 || barType > 34 || !kHelpPages[barType])
        return CString();
    CVeltranoApp* app = App();
    // The folder and the page name are joined as they are, so the help folder has to end with its
    // separator.
    CString path = (app ? app->GetHelpFolder() : CString()) + kHelpPages[barType];
    // The disk is asked once for each bar type and the answer kept, so a page that is installed
    // while the program runs is not noticed by this frame.
    if (m_HelpAvailable[barType] == 2) {
        CSurveyUtility* util = app ? app->GetUtil() : nullptr;
        m_HelpAvailable[barType] = util && util->FileExists(path) ? 1 : 0;
    }
    return m_HelpAvailable[barType] == 1 ? path : CString();
}

void CMainFrame::ShowToolbarHelp(int barType)
{
    const CString path = GetToolbarHelpPath(barType);
    if (!path.IsEmpty()) {
        SHELLEXECUTEINFO info;
        info.lpVerb = L"open";
        info.lpFile = path;
        info.nShow = kShowMaximised;
        if (ShellExecuteEx(&info))
            return;
    }
    // Reached when there is no page and also when the shell could not open an existing one.
    CVeltranoApp* app = App();
    CPrompt prompt(app ? app->GetProductName() : CString(L"Veltrano"), nullptr, kPromptSound, 0);
    prompt.ShowSingleButton(CString(CLoadStr(IDS_HELP_MISSING)), L"", nullptr, kIconOk, kIconOkDisabled);
}

// ---------------------------------------------------------------------------
// Tool switches

void CMainFrame::ShowTopoBar(int on)
{
    // Shows or hides the topo bar of the current mode without leaving that mode. The effect lasts
    // until the next RecalcBars, which decides from the mode table again; outside modes 3 and 4
    // only the selection mode changes.
    if (on) {
        if (m_CurrentMode == 3)
            ApplyBar(m_pTopoToolbar1, 1, 1);
        else if (m_CurrentMode == 4)
            ApplyBar(m_pTopoToolbar2, 1, 1);
        ViewSelectMode(this, 1);
    } else {
        if (m_CurrentMode == 3)
            ApplyBar(m_pTopoToolbar1, 0, 1);
        else if (m_CurrentMode == 4)
            ApplyBar(m_pTopoToolbar2, 0, 1);
        ViewSelectMode(this, 0);
    }
}

// Switches between the two topo forms and remembers no earlier mode: closing goes to mode 3 from
// wherever it was opened.
void CMainFrame::ShowMiniTopoBar(int on)
{
    if (on) {
        m_CurrentMode = 4;
        m_pActiveBar = m_pTopoToolbar2;
        if (m_pTopoToolbar2) {
            // The bar receives the two flags that case 4 of RecalcBars reads, so its switches
            // agree with the bars that are shown.
            m_pTopoToolbar2->Init(m_Mode4ViewControl, m_Mode4InstrumentBar);
            m_pTopoToolbar2->Start();
        }
    } else {
        m_CurrentMode = 3;
        m_pActiveBar = nullptr;
    }
    RecalcBars(1);
}

void CMainFrame::SetMiniTopoViewControl(int on)
{
    m_Mode4ViewControl = on;
    RecalcBars(1);
}

void CMainFrame::SetMiniTopoInstrumentBar(int on)
{
    m_Mode4InstrumentBar = on;
    RecalcBars(1);
}

// Opens the point tool on a point, or closes it. The source is an object that wants to know about
// both: it gets Notify(1) on opening and Notify(0) on closing. When no source is given, one that
// was set earlier stays.
void CMainFrame::ShowPointTool(int on, CgPoint* point, Object* source)
{
    if (on) {
        EnterTool(m_PrevPointTool, 5, m_pPointTool);
        if (source)
            m_pPointToolSource = source;
        if (m_pPointTool)
            m_pPointTool->Start(point, m_pPointToolSource);
        if (m_pPointToolSource)
            m_pPointToolSource->Notify(1, nullptr, nullptr, 0);
        // Comes after Start, so that map picks go to the tool only once it is set up for its
        // point.
        SetSelectMode(2, m_pPointTool);
    } else {
        LeaveTool(m_PrevPointTool, 5, m_pPointTool);
        if (m_pViewControlBar)
            m_pViewControlBar->SetMapTool(0);
        ClearSelectMode();
        if (m_pPointToolSource) {
            // The member is cleared before the source is told, so a source that opens the tool
            // again from its handler does not lose its new registration.
            Object* source = m_pPointToolSource;
            m_pPointToolSource = nullptr;
            source->Notify(0, nullptr, nullptr, 0);
        }
    }
    RecalcBars(1);
}

void CMainFrame::ShowLineCmdBar(int on, SegmentPnt* node)
{
    if (on) {
        // From any other mode the request is ignored, so a tapped line does not interrupt a tool
        // that is at work.
        if (m_CurrentMode != 3 && m_CurrentMode != 5 && m_CurrentMode != 6)
            return;
        // Shown again over itself it keeps the mode it came from.
        if (m_CurrentMode != 6 || m_pActiveBar != m_pLineCmdBar)
            EnterTool(m_PrevLineCmd, 6, m_pLineCmdBar);
        if (m_pLineCmdBar) {
            // Runs also when the bar is already open, which is how a second tapped line replaces
            // the first. If the bar was opened from mode 5, m_PrevLineCmd stays 5; entering the
            // tool again would store 6, and closing would end in mode 3.
            m_pLineCmdBar->SetLine(node);
            m_pLineCmdBar->ResetHeight();
            m_pLineCmdBar->SetActive(1);
            // EnterTool asks for the layout as well, but it is skipped when the bar is shown over
            // itself.
            m_pLineCmdBar->RequestLayout();
        }
    } else {
        LeaveTool(m_PrevLineCmd, 6, m_pLineCmdBar);
        ClearHud();
        ViewSelectMode(this, 1);
    }
    RecalcBars(1);
}

// ---- Staking ----

void CMainFrame::PrepareAutoLocation(Object* target, CgPoint* point)
{
    CVeltranoApp* app = App();
    if (!frame_services::IsAutoLocationEnabled(app))
        return;
    StkManager* stk = app ? app->GetStakeManager() : nullptr;
    if (!stk)
        return;
    int method = stk->GetStakingMethod();
    // An object to stake always uses method 1, whatever the manager is set to.
    if (target && method != 1)
        method = 1;
    // Only reached with 0 when no object was given. The manager picks its method anew, and the
    // value has to be read a second time because the first one is out of date.
    if (method == 0) {
        stk->ResetStakeMethod();
        method = stk->GetStakingMethod();
    }
    frame_services::SetupAutoLocator(app, method, target, point);
}

// Shared end of all staking forms. The direct and list forms never stored m_PrevStake, so they go
// to mode 3 and not to a mode left over from an earlier staking. The callers run RecalcBars
// afterwards.
void CMainFrame::CloseStaking(int directOrList)
{
    if (directOrList)
        m_CurrentMode = 3;
    else
        RestoreMode(m_PrevStake, 7);
    if (m_pActiveBar == m_pStakeBar)
        m_pActiveBar = nullptr;
    ClearHud();
    ViewSelectMode(this, 1);
}

// Returns 1 when the bar was opened or closed and 0 when staking was refused: for the occupied
// station, for a missing bar, or when there is neither a point nor an alignment.
int CMainFrame::ShowStakeBar(int on, Object* target, CgPoint* point, int options)
{
    CVeltranoApp* app = App();
    if (!on) {
        CloseStaking(0);
        SetViewControlState(1);
        if (m_ListStaking)
            m_ListStaking = 0;
        RecalcBars(1);
        return 1;
    }
    // The occupied station cannot be staked while a robotic instrument is
    // connected to it.
    if (point && frame_services::IsInstrumentConnected(app) && frame_services::IsStationPoint(app, point->getName())) {
        // The refusal comes before any mode or selection change, so the tool that was open goes on
        // after the prompt.
        CPrompt prompt(app ? app->GetProductName() : CString(L"Veltrano"), nullptr, kPromptSound, 0);
        prompt.ShowSingleButton(CString(CLoadStr(IDS_STATION_NOT_STAKEABLE)), L"", nullptr, kIconOk, kIconOkDisabled);
        RecalcBars(1);
        return 0;
    }
    // A point is staked as a point; an object as the line or road it is.
    auto* alignment = dynamic_cast<AlignmentVL*>(target);
    // The cast gives null for a null target and for an object of another class, so both are turned
    // away here unless a point was given.
    if (!m_pStakeBar || (!point && !alignment))
        return 0;
    (void)options;
    SetViewControlState(0);
    ViewSelectMode(this, 0);
    EnterTool(m_PrevStake, 7, m_pStakeBar);
    // When both are given, the point decides what is staked.
    if (point)
        m_pStakeBar->StakePoint(point);
    else
        m_pStakeBar->StakeAlignment(alignment, -1, 0, 0);
    PrepareAutoLocation(target, point);
    RecalcBars(1);
    return 1;
}

void CMainFrame::ShowPointStakeBar(int on, CgPoint* point, const Pnt* target)
{
    CVeltranoApp* app = App();
    if (!on) {
        CloseStaking(0);
        SetViewControlState(1);
        if (m_ListStaking)
            m_ListStaking = 0;
        RecalcBars(1);
        return;
    }
    if (!point) {
        // Nothing to stake: the mode stays.
        PrepareAutoLocation(nullptr, nullptr);
        return;
    }
    // Same rule as in ShowStakeBar, and again tested before the mode changes.
    if (frame_services::IsInstrumentConnected(app) && frame_services::IsStationPoint(app, point->getName())) {
        CPrompt prompt(app ? app->GetProductName() : CString(L"Veltrano"), nullptr, kPromptSound, 0);
        prompt.ShowSingleButton(CString(CLoadStr(IDS_STATION_NOT_STAKEABLE)), L"", nullptr, kIconOk, kIconOkDisabled);
        RecalcBars(1);
        return;
    }
    SetViewControlState(0);
    ViewSelectMode(this, 0);
    EnterTool(m_PrevStake, 7, m_pStakeBar);
    if (m_pStakeBar)
        m_pStakeBar->StakePoint(point, target);
    PrepareAutoLocation(nullptr, point);
    RecalcBars(1);
}

// With a point, the line is staked at the given station and offset and the bar's own result is
// returned. Without one, the line is staked as a whole, the two numbers are not used, and the
// result is 1.
int CMainFrame::ShowLineStakeBar(AlignmentVL* line, const Pnt* point, double station, double offset)
{
    if (!m_pStakeBar || !line)
        return 0;
    SetViewControlState(0);
    ViewSelectMode(this, 0);
    EnterTool(m_PrevStake, 7, m_pStakeBar);
    int result = 1;
    if (point)
        result = m_pStakeBar->StakeByStationOffset(line, point, 1, station, offset, nullptr);
    else
        m_pStakeBar->StakeAlignment(line, 0, 1, 0);
    PrepareAutoLocation(line, nullptr);
    RecalcBars(1);
    return result;
}

int CMainFrame::ShowRoadStakeBar(AlignmentVL* road, const Pnt& point, double station, double offset,
                                 const Pnt* sectionPoint, CAlignStakeRefLogic* refLine)
{
    if (!m_pStakeBar || !road)
        return 0;
    // The bar receives the road's section point first: slope staking on a
    // road with cross sections starts from it.
    Pnt section;
    if (sectionPoint)
        section = *sectionPoint;
    // Set on every call, with a default Pnt when the caller has none, so that the section point of
    // a road staked earlier does not remain in use.
    m_pStakeBar->SetRoadSectionPoint(section);
    SetViewControlState(0);
    ViewSelectMode(this, 0);
    EnterTool(m_PrevStake, 7, m_pStakeBar);
    const int result = m_pStakeBar->StakeByStationOffset(road, &point, 0, station, offset, refLine);
    PrepareAutoLocation(road, nullptr);
    RecalcBars(1);
    return result;
}

void CMainFrame::ShowStakeBarForObject(int on, Object* object, int option)
{
    constexpr int kStakeSurfaceOption = 5;
    if (on) {
        EnterTool(m_PrevStake, 7, m_pStakeBar);
        // A surface (option 5) is staked to the active surface; other
        // objects as the line or road they are.
        StkManager* stk = App() ? App()->GetStakeManager() : nullptr;
        // Written on each opening and not only for surfaces, so that staking a line after a
        // surface clears the flag again.
        if (stk)
            stk->m_SurfaceActive = option == kStakeSurfaceOption ? 1 : 0;
        if (m_pStakeBar && option == kStakeSurfaceOption)
            m_pStakeBar->StakeSurface();
        else if (auto* alignment = dynamic_cast<AlignmentVL*>(object); alignment && m_pStakeBar)
            m_pStakeBar->StakeAlignment(alignment, -1, 0, 0);
        ViewSelectMode(this, 0);
    } else {
        CloseStaking(0);
    }
    RecalcBars(1);
}

void CMainFrame::ShowStakeBarDirect(int on, double value)
{
    if (on) {
        // The direct form does not remember where it came from: it closes to 3.
        m_CurrentMode = 7;
        m_pActiveBar = m_pStakeBar;
        // A value is staked as an elevation.
        if (m_pStakeBar)
            m_pStakeBar->StakeElevation(value);
        ViewSelectMode(this, 0);
    } else {
        CloseStaking(1);
    }
    RecalcBars(1);
}

void CMainFrame::ShowListStaking(int on)
{
    if (on) {
        m_ListStaking = 1;
        m_CurrentMode = 7;
        m_pActiveBar = m_pStakeBar;
        // The list's points are handed to the bar one by one as they are
        // chosen.
        ViewSelectMode(this, 0);
    } else {
        // The list form set mode 7 without remembering an earlier one, so it closes with 1, which
        // leads to mode 3.
        CloseStaking(1);
        m_ListStaking = 0;
    }
    RecalcBars(1);
}

// ---- Mode 8 ----

void CMainFrame::ShowMultiSetPanel(int show, LPCTSTR text)
{
    // Both values have to be set before RecalcBars, whose case 8 reads m_MultiSetShown to drop the
    // view control bar.
    m_MultiSetShown = show ? 1 : 0;
    m_CurrentMode = show ? 8 : 3;
    RecalcBars(1);
    // A null or empty text leaves the map's text line as it is.
    if (text && *text)
        SetMapPrompt(text);
    if (show) {
        if (!m_pMultiSetDlg)
            m_pMultiSetDlg = new CMultiSetObsCtlDlg;
        m_pMultiSetDlg->Show(1);
    } else if (m_pMultiSetDlg && m_pMultiSetDlg->IsCreated()) {
        // Hiding forgets the point: the list that owns it may be deleted next.
        m_pMultiSetDlg->SetPoint(nullptr);
        m_pMultiSetDlg->Show(0);
    }
}

void CMainFrame::UpdateMultiSetPanel(int set, int setCount, int position, int pointCount, int face,
                                     structMSRoboticListRec* point, int noDirection)
{
    // The panel is created when it is first shown; progress reported before that has nowhere to
    // go.
    if (!m_pMultiSetDlg)
        return;
    m_pMultiSetDlg->SetCounters(set, setCount, position, pointCount, face);
    m_pMultiSetDlg->SetPoint(point);
    m_pMultiSetDlg->EnableTurn(noDirection);
}

void CMainFrame::ShowMultiSetAddSet()
{
    if (!m_pMultiSetAddSetDlg)
        m_pMultiSetAddSetDlg = new CMultiSetAddSetDlg(this);
    m_pMultiSetAddSetDlg->ShowModeless(1);
}

// ---- Simple bars ----

void CMainFrame::ShowTravIntersect(int on)
{
    // The selection mode is 0 while the tool is open and 1 again afterwards. Closing also posts
    // the command that brings the menu back, which is handled only after the bars have been laid
    // out.
    SwitchTool(on, m_PrevTravIntersect, 9, m_pTravIntersect);
    ViewSelectMode(this, on ? 0 : 1);
    if (!on)
        PostResume();
    RecalcBars(1);
}

void CMainFrame::ShowTangentCircleToolbar(int on)
{
    SwitchTool(on, m_PrevTangent, 10, m_pTangentCircleToolbar);
    ViewSelectMode(this, on ? 0 : 1);
    if (!on)
        PostResume();
    RecalcBars(1);
}

namespace {
// The point chooser's callback when nobody else takes the choice: closes
// the point tool.
class ClosePointToolPick final : public Object {
public:
    int Notify(int code, void*, void*, int) override
    {
        if (code != kPickCode)
            return 0;
        CVeltranoApp* app = GetVeltranoApp();
        if (CMainFrame* frame = app ? app->FindMainFrame() : nullptr)
            frame->ShowPointTool(0);
        return 1;
    }
};
ClosePointToolPick g_closePointTool;
} // namespace

// The chosen point can go to three places: to the callback, into the edit field that asked, or,
// with neither, to g_closePointTool, which just closes the point tool. A callback gets it while
// the bar is open; the edit field is filled when the bar closes.
void CMainFrame::ShowPointChooser(int on, LPCTSTR title, LPCTSTR prompt, Object* callback, int option,
                                  CEditEx* resultEdit, int extra)
{
    if (on) {
        // The callback goes before the edit field when both are given. Only in those two cases
        // does the bar become the receiver of map picks; in the third the receiver stays as it is.
        if (m_pSelectPointToolbar) {
            if (callback) {
                m_pSelectPointToolbar->Setup(title, prompt, callback, option, extra);
                SetSelectMode(2, m_pSelectPointToolbar);
            } else if (resultEdit) {
                m_pSelectPointToolbar->Setup(title, prompt, nullptr, option, extra);
                SetSelectMode(2, m_pSelectPointToolbar);
            } else {
                m_pSelectPointToolbar->Setup(title, prompt, &g_closePointTool, option, extra);
            }
        }
        EnterTool(m_PrevPointChooser, 11, m_pSelectPointToolbar);
        // The pending field is shared with the inverse bar. m_PendingMode says which of the two
        // owes the value: 11 for this chooser, 20 for the inverse bar.
        if (resultEdit) {
            m_pPendingEdit = resultEdit;
            m_PendingMode = 11;
        }
        RecalcBars(1);
        ReapplyFrameRect();
        return;
    }
    LeaveTool(m_PrevPointChooser, 11, m_pSelectPointToolbar);
    ClearSelectMode();
    m_pSelectReceiver = nullptr;
    if (m_pPendingEdit && m_PendingMode == 11) {
        // Copied and cleared before the field is touched, because setting its text or focus runs
        // handlers that may open a tool with a pending field of its own.
        CEditEx* edit = m_pPendingEdit;
        m_pPendingEdit = nullptr;
        m_PendingMode = 3;
        CgPoint* chosen = m_pSelectPointToolbar ? m_pSelectPointToolbar->GetSelectedPoint() : nullptr;
        m_pChosenPoint = chosen;
        // The dialog with the field may have lost its window while the chooser was open; then the
        // choice is dropped.
        if (edit->GetSafeHwnd()) {
            // For an elevation of 12.5 the field gets the text "12.500000" together with the
            // number 12.5, so the value does not depend on the displayed digits.
            if (chosen && edit->HasKind(EDK_ELEVATION)) {
                // The edit wants the point's value, not its name.
                CString text;
                text.Format(L"%f", chosen->getElevation());
                edit->ModeReturn(text, chosen->getElevation());
            } else {
                // Fields of other kinds, and elevation fields without a chosen point, get the text
                // of the chooser bar.
                edit->SetWindowText(m_pSelectPointToolbar ? m_pSelectPointToolbar->GetResultText() : CString());
            }
            edit->SetFocus();
        }
    } else if (!m_ChooserKeepsMenu) {
        PostResume();
    }
    RecalcBars(1);
}

void CMainFrame::SetChosenLine(FigInfo* figure)
{
    if (m_pSelectLineToolbar)
        m_pSelectLineToolbar->SetResultFigure(figure);
}

// The requester pointer is never used as an object here, only compared, to find out who receives
// the line on closing. It must be passed with the same static type that is compared below, since a
// base class pointer can hold another address.
void CMainFrame::ShowSelectLineToolbar(int on, void* requester, int segmentOnly)
{
    CVeltranoApp* app = App();
    if (on) {
        m_pLineRequester = requester;
        EnterTool(m_PrevSelectLine, 12, m_pSelectLineToolbar);
        if (m_pSelectLineToolbar)
            m_pSelectLineToolbar->Setup(segmentOnly);
        RecalcBars(1);
        return;
    }
    LeaveTool(m_PrevSelectLine, 12, m_pSelectLineToolbar);
    RecalcBars(1);
    // Taken out and cleared before the handover, because the receiver may open another tool or
    // this very chooser with a new requester.
    void* requester0 = m_pLineRequester;
    m_pLineRequester = nullptr;
    if (!m_pSelectLineToolbar || !requester0)
        return;
    FigInfo* figure = m_pSelectLineToolbar->GetResultFigure();
    Alignment* alignment = m_pSelectLineToolbar->GetAlignment();
    StkManager* stk = app ? app->GetStakeManager() : nullptr;
    // The line goes back with choose set to 0. After a cancelled choice the tool therefore opens
    // without a line and does not send the user to the chooser again.
    if (requester0 == static_cast<void*>(m_pOffsetToolbar)) {
        // The offset tool asked for the line it works from; once reopened on
        // it, closing it hands control back to the menu.
        ShowOffsetToolbar(1, figure, alignment, nullptr, 0, 0);
        m_OffsetResumeOnClose = 1;
    } else if (stk && requester0 == stk->GetLineRequester()) {
        stk->StakeLine(figure, 0);
    } else if (stk && stk->HasRoadSettingsDlg() && requester0 == static_cast<void*>(stk->GetRoadSettingsDlg())) {
        // The road settings picked their reference line (none when cancelled).
        stk->GetRoadSettingsDlg()->SetRefLine(figure);
    } else {
        // Requesters that this method does not know by address are served by the frame services,
        // which also get the picked segment.
        frame_services::HandOverChosenLine(app, requester0, figure, m_pSelectLineToolbar->GetPickedSegment());
    }
}

void CMainFrame::ShowOffsetIntersection(int on)
{
    if (on) {
        EnterTool(m_PrevOffsetX, 13, m_pOffsetX);
        if (m_pOffsetX)
            m_pOffsetX->Start();
        ViewSelectMode(this, 0);
    } else {
        LeaveTool(m_PrevOffsetX, 13, m_pOffsetX);
        ViewSelectMode(this, 1);
    }
    RecalcBars(1);
}

void CMainFrame::ShowOffsetToolbar(int on, FigInfo* figure, Object* alignment, CgPoint* point, int choose,
                                   int postResume)
{
    if (on) {
        // Opened from mode 3, the chooser remembers 3 and switches to 12. Its closing restores 3
        // before it reopens this tool, so m_PrevOffsetTool also becomes 3 and not 12.
        if (!figure && !alignment && choose) {
            // Ask for the line first; the chooser reopens this tool with it.
            ShowSelectLineToolbar(1, m_pOffsetToolbar);
            ViewSelectMode(this, 0);
            return;
        }
        // The tool can be started again while it is open, and mode 14 must not become the mode to
        // return to.
        if (m_CurrentMode != 14)
            m_PrevOffsetTool = m_CurrentMode;
        m_CurrentMode = 14;
        m_pActiveBar = m_pOffsetToolbar;
        if (m_pOffsetToolbar)
            m_pOffsetToolbar->Start(figure, alignment, choose == 1 ? point : nullptr);
        ViewSelectMode(this, 0);
    } else {
        LeaveTool(m_PrevOffsetTool, 14, m_pOffsetToolbar);
        if (m_pOffsetToolbar)
            m_pOffsetToolbar->Close(1);
        ViewSelectMode(this, 1);
        // The flag stands for a tool that came back from the line chooser. It counts for one
        // closing only and is cleared below.
        if (postResume || m_OffsetResumeOnClose)
            PostResume();
        m_OffsetResumeOnClose = 0;
    }
    RecalcBars(1);
}

void CMainFrame::Show3DViewBar(int on)
{
    if (on) {
        EnterTool(m_Prev3D, 15, m_p3DCtrlBar);
        if (m_p3DCtrlBar) {
            // The option is the opposite of the view control bar's flag: a set flag gives 0, a
            // clear one 1. It is passed on before Start.
            if (m_pViewControlBar)
                m_p3DCtrlBar->SetOption(m_pViewControlBar->Get3DFlag() ? 0 : 1);
            m_p3DCtrlBar->Start();
        }
    } else {
        LeaveTool(m_Prev3D, 15, m_p3DCtrlBar);
    }
    RecalcBars(1);
}

void CMainFrame::ShowInvertTool(int on)
{
    SwitchTool(on, m_PrevInvert, 16, m_pInvertTool);
    ViewSelectMode(this, on ? 0 : 1);
    RecalcBars(1);
}

void CMainFrame::ShowDrawToolbar(int on, CgPoint* point, FigInfo* figure)
{
    if (!m_pDrawToolbar)
        return;
    if (on) {
        EnterTool(m_PrevDraw, 18, m_pDrawToolbar);
        m_pDrawToolbar->Start(point, figure);
    } else {
        LeaveTool(m_PrevDraw, 18, m_pDrawToolbar);
        m_pDrawToolbar->Close(1);
        PostResume();
    }
    RecalcBars(1);
}

void CMainFrame::ShowPatternToolbar(int on, LPCTSTR text)
{
    if (!m_pPatternToolbar)
        return;
    if (on) {
        EnterTool(m_PrevPattern, 19, m_pPatternToolbar);
        m_pPatternToolbar->Start(text);
    } else {
        LeaveTool(m_PrevPattern, 19, m_pPatternToolbar);
        PostResume();
    }
    RecalcBars(1);
}

void CMainFrame::ShowInverseToolbar(int on, CgPoint* start, CEditEx* resultEdit, int valueKind)
{
    if (on) {
        // Opened for a field, the bar owes it a value on closing. The kind says which: 2 or 1024
        // the direction, 4 or 2048 the horizontal distance.
        if (resultEdit) {
            m_pPendingEdit = resultEdit;
            m_PendingKind = valueKind;
            m_PendingMode = 20;
        }
        EnterTool(m_PrevInverse, 20, m_pInverseToolbar);
        // Shown first, so that the bar can put the focus into its first field.
        RecalcBars(1);
        if (m_pInverseToolbar)
            m_pInverseToolbar->Start(start);
        return;
    }
    LeaveTool(m_PrevInverse, 20, m_pInverseToolbar);
    if (m_pPendingEdit && m_PendingMode == 20) {
        // The field that started the bar takes its last direction or
        // horizontal distance; the menu is not resumed.
        CEditEx* edit = m_pPendingEdit;
        // Read out together with the field before the pending state is reset, since both are
        // needed below.
        const int kind = m_PendingKind;
        m_pPendingEdit = nullptr;
        m_PendingMode = 3;
        m_PendingKind = 0;
        // Only a computed straight has a value to give: the unset value
        // never becomes the field's number.
        constexpr double kUnsetValue = -99999999.0;
        // The unset value is a whole number that a double holds exactly, so the comparisons with
        // != below are reliable.
        if (m_pInverseToolbar && edit->GetSafeHwnd()) {
            // With another kind, or when nothing was computed, the field keeps its content.
            if ((kind == 2 || kind == 1024) && m_pInverseToolbar->GetLastDirection() != kUnsetValue)
                edit->ModeReturn(m_pInverseToolbar->GetDirectionText(), m_pInverseToolbar->GetLastDirection());
            else if ((kind == 4 || kind == 2048) && m_pInverseToolbar->GetLastDistance() != kUnsetValue)
                edit->ModeReturn(m_pInverseToolbar->GetDistanceText(), m_pInverseToolbar->GetLastDistance());
        }
    } else {
        PostResume();
    }
    RecalcBars(1);
}

void CMainFrame::ShowMapSelectToolbar(int on, CgPoint* point)
{
    if (on) {
        EnterTool(m_PrevMapSelect, 21, m_pMapToolbar);
        if (m_pMapToolbar)
            m_pMapToolbar->Start(point);
    } else {
        LeaveTool(m_PrevMapSelect, 21, m_pMapToolbar);
        ViewSelectMode(this, 1);
    }
    RecalcBars(1);
}

void CMainFrame::ShowParcelTool(int on, Object* object)
{
    SwitchTool(on, m_PrevParcel, 22, m_pParcelTool, object);
    RecalcBars(1);
}

void CMainFrame::ShowMapViewBar(int on, CKWDialog* callingDialog)
{
    if (on) {
        // The dialog is only referenced: it is shown again when the bar closes, provided it still
        // has a window.
        m_pMapViewCaller = callingDialog;
        m_CurrentMode = 23;
        m_pActiveBar = m_pMapViewBar;
        if (m_pMapViewBar)
            m_pMapViewBar->Start(callingDialog);
        RecalcBars(1);
        ReapplyFrameRect();
        return;
    }
    // Always back to the resting mode, and the dialog that asked is shown again.
    m_CurrentMode = 3;
    if (m_pActiveBar == m_pMapViewBar)
        m_pActiveBar = nullptr;
    // Taken out before the dialog is shown, so that it can ask for the map again at once. It is
    // shown after RecalcBars, over the bars as they are then laid out.
    CKWDialog* caller = m_pMapViewCaller;
    m_pMapViewCaller = nullptr;
    RecalcBars(1);
    if (caller && caller->GetSafeHwnd())
        caller->ShowModeless(1);
}

// Returns the bar's own answer on opening, and 0 on closing or without a bar.
int CMainFrame::ShowSectionViewBar(int on)
{
    if (on) {
        EnterTool(m_PrevSectionView, 24, m_pSectionViewBar);
        const int result = m_pSectionViewBar ? m_pSectionViewBar->Start() : 0;
        RecalcBars(1);
        return result;
    }
    // The section view is part of slope staking: back to staking.
    m_CurrentMode = 7;
    if (m_pActiveBar == m_pSectionViewBar)
        m_pActiveBar = m_pStakeBar;
    RecalcBars(1);
    return 0;
}

void CMainFrame::ShowAreaToolbar(int on)
{
    SwitchTool(on, m_PrevArea, 25, m_pAreaToolbar);
    RecalcBars(1);
}

void CMainFrame::ShowBaselineToolbar(int on)
{
    SwitchTool(on, m_PrevBaseline, 26, m_pBaselineToolbar);
    RecalcBars(1);
}

void CMainFrame::ShowSurfaceToolbar(int on)
{
    SwitchTool(on, m_PrevSurface, 27, m_pSurfaceToolbar);
    RecalcBars(1);
}

void CMainFrame::ShowResectionToolbar(int on)
{
    if (!m_pResectionToolbar)
        return;
    if (on) {
        EnterTool(m_PrevResection, 28, m_pResectionToolbar);
        m_pResectionToolbar->OnShow();
    } else {
        LeaveTool(m_PrevResection, 28, m_pResectionToolbar);
        // Clears the map text line and the selection mode.
        ClearHud();
        m_SelectMode = 0;
        m_pSelectReceiver = nullptr;
        m_pResectionToolbar->Draw(1);
    }
    RecalcBars(1);
}

void CMainFrame::ShowLinePartitionToolbar(int on, SegmentPnt* node)
{
    if (!m_pLinePartitionToolbar)
        return;
    if (on) {
        EnterTool(m_PrevLinePartition, 29, m_pLinePartitionToolbar);
        m_pLinePartitionToolbar->SetLine(node);
    } else {
        // Called while the bar is still active, because LeaveTool deactivates it.
        m_pLinePartitionToolbar->Preview(1);
        LeaveTool(m_PrevLinePartition, 29, m_pLinePartitionToolbar);
    }
    RecalcBars(1);
}

void CMainFrame::ShowTemplateSaveToolbar(int on)
{
    if (!m_pTemplateSaveToolbar)
        return;
    if (on) {
        EnterTool(m_PrevTemplateSave, 30, m_pTemplateSaveToolbar);
        m_pTemplateSaveToolbar->Start();
    } else {
        LeaveTool(m_PrevTemplateSave, 30, m_pTemplateSaveToolbar);
        m_pTemplateSaveToolbar->Close(1);
        PostResume();
    }
    RecalcBars(1);
}

// Returns what the bar's Start answered; closing and a missing bar give 0.
int CMainFrame::ShowTemplateOpenToolbar(int on)
{
    if (!m_pTemplateOpenToolbar)
        return 0;
    int result = 0;
    if (on) {
        EnterTool(m_PrevTemplateOpen, 31, m_pTemplateOpenToolbar);
        result = m_pTemplateOpenToolbar->Start();
    } else {
        LeaveTool(m_PrevTemplateOpen, 31, m_pTemplateOpenToolbar);
        m_pTemplateOpenToolbar->Close(1);
        PostResume();
    }
    RecalcBars(1);
    return result;
}

void CMainFrame::ShowRoadTool(int on)
{
    SwitchTool(on, m_PrevRoad, 32, m_pRoadTool);
    // The selection mode is 1 while the road tool is open as well as after it, so the map stays
    // selectable; tools like the invert tool set it to 0 while they are open.
    ViewSelectMode(this, 1);
    RecalcBars(1);
}

void CMainFrame::ShowSelectedAreaToolbar(int on, Object* callback)
{
    if (!m_pSelectedAreaToolbar)
        return;
    if (on) {
        EnterTool(m_PrevSelectedArea, 33, m_pSelectedAreaToolbar);
        m_pSelectedAreaToolbar->Start(callback);
        RecalcBars(1);
        ReapplyFrameRect();
        return;
    }
    LeaveTool(m_PrevSelectedArea, 33, m_pSelectedAreaToolbar);
    m_pSelectedAreaToolbar->Close(1);
    ClearSelectMode();
    // The bar was told about picks through this pointer; once it is closed a tap on the map must
    // not reach it any more.
    m_pSelectReceiver = nullptr;
    RecalcBars(1);
}

void CMainFrame::ShowGroupCodeToolbar(int on)
{
    CVeltranoApp* app = App();
    if (on) {
        // The open state is set before the bar starts and taken back before it stops, so code that
        // runs in between sees the state it belongs to.
        frame_services::SetGroupCodeBarOpen(app, 1);
        EnterTool(m_PrevGroupCode, 34, m_pGroupCodeToolbar);
        if (m_pGroupCodeToolbar)
            m_pGroupCodeToolbar->Start();
        // Mode 3 goes with the figure picks that ReportPick offers to the current code as long as
        // the frame is in mode 34.
        ViewSelectMode(this, 3);
        RecalcBars(1);
        // The panel follows after the bars are laid out. Whether it appears depends on the current
        // group.
        if (frame_services::CurrentGroupShowsPanel(app))
            ShowGroupCodePanel(1);
        return;
    }
    ShowGroupCodePanel(0);
    frame_services::SetGroupCodeBarOpen(app, 0);
    LeaveTool(m_PrevGroupCode, 34, m_pGroupCodeToolbar);
    if (m_pGroupCodeToolbar)
        m_pGroupCodeToolbar->Stop();
    ViewSelectMode(this, 1);
    RecalcBars(1);
}

void CMainFrame::ShowObservationToolbar(int on)
{
    CVeltranoApp* app = App();
    if (on) {
        if (m_pObservationBar)
            m_pObservationBar->OnShow();
        frame_services::SetTrackDataFeed(app, 1);
    } else if (!m_StakeViewShown) {
        // The stake view lives on the same data feed, so closing the observation bar stops the
        // feed only when that view is not shown.
        frame_services::SetTrackDataFeed(app, 0);
    }
    // Has to be set before RecalcBars, which shows the bar only in state 1.
    if (app)
        app->m_ObservationState = on ? 1 : 0;
    RecalcBars(1);
}

void CMainFrame::ShowStakeView(int on, LPCTSTR caption)
{
    CVeltranoApp* app = App();
    if (on) {
        if (!m_pStakeViewDlg)
            m_pStakeViewDlg = new CStakeViewDlg;
        // Bar and map window are handed over on every showing, because the active view may have
        // changed since the dialog was created.
        m_pStakeViewDlg->SetStakeBar(m_pStakeBar);
        m_pStakeViewDlg->SetMapWindow(GetMapView());
        m_pStakeViewDlg->Activate(caption ? caption : L"");
        if (m_pStakeViewDlg->GetSafeHwnd())
            m_pStakeViewDlg->ShowWindow(SW_SHOW);
        // RecalcBars at the end reads this flag: in mode 7 it takes the view control bar away.
        m_StakeViewShown = 1;
        frame_services::SetTrackDataFeed(app, 1);
    } else {
        if (m_pStakeViewDlg) {
            m_pStakeViewDlg->Activate(L"");
            if (m_pStakeViewDlg->GetSafeHwnd())
                m_pStakeViewDlg->ShowWindow(SW_HIDE);
        }
        m_StakeViewShown = 0;
        frame_services::SetTrackDataFeed(app, 0);
    }
    RecalcBars(1);
}

void CMainFrame::UpdateStakeView(const double* values, int count)
{
    // The eight values are passed on by position, so a shorter array is ignored as a whole;
    // further values are not looked at.
    if (!m_StakeViewShown || !m_pStakeViewDlg || !m_pStakeViewDlg->GetSafeHwnd() || !values || count < 8)
        return;
    // The first value travels as a double but is a whole number for the view; the cast cuts off
    // any fraction, so 2.9 would arrive as 2.
    m_pStakeViewDlg->UpdateView(static_cast<int>(values[0]), values[1], values[2], values[3], values[4], values[5],
                                values[6], values[7]);
}

void CMainFrame::RaiseStakeView()
{
    // Only the order of the windows changes: with the two flags the zeros for position and size
    // are not used.
    if (m_StakeViewShown && m_pStakeViewDlg && m_pStakeViewDlg->GetSafeHwnd())
        m_pStakeViewDlg->SetWindowPos(&wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void CMainFrame::ShowGroupCodePanel(int on)
{
    if (on) {
        RecalcBars(1);
        // Showing creates the panel if needed, while hiding leaves a panel that was never made
        // uncreated.
        GetGroupCodePanel()->Show(1);
    } else if (m_pGroupCodePanel) {
        m_pGroupCodePanel->Show(0);
    }
}
