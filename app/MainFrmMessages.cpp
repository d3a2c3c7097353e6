// The main frame's messages: its message table, the registered messages that
// other components and worker threads post to it, the mailboxes of the
// total-station driver's status thread, the power-notification thread, the
// key and mouse filtering before dispatch, the caption and the close
// confirmation.
#include "MainFrm.h"
#include "MenuApp.h"

#include "MainFrmBars.h"
#include "MainFrmServices.h"

#include "CalculatorDlg.h"
#include "ConstInspManager.h"
#include "AlignmentVL.h"
#include "CgPointDBFDlg.h"
#include "KeyMapDlg.h"
#include "KeyRouting.h"
#include "LoadStr.h"
#include "MultiSetObsCtlDlg.h"
#include "NDCView.h"
#include "AlignEditor.h"
#include "ParcelsDlg.h"
#include "PowerNotify.h"
#include "Prompt.h"
#include "Sip.h"
#include "StkManager.h"
#include "T2.h"
#include "T2DialogBar.h"
#include "T2Host.h"
#include "VeltranoApp.h"
#include "VeltranoDoc.h"
#include "App.h"

#include <cstdint>
#include <cwchar>

namespace {

// Registered messages, registered when the program loads; every component
// that posts one registers the same name and gets the same number.
const UINT WM_VL_START_APP = RegisterWindowMessage(L"VL_StartApp");
const UINT WM_G2_PAN = RegisterWindowMessage(L"G2_Pan");
const UINT WM_G2_SET_TRACK = RegisterWindowMessage(L"G2_SetTrack");
const UINT WM_G2_AUTO_STORE = RegisterWindowMessage(L"G2_AutoStore");
const UINT WM_G2_SOUND = RegisterWindowMessage(L"G2_Sound");
const UINT WM_TRANSFORM_CONTROL_CLOSE = RegisterWindowMessage(L"TransformControlClose");
const UINT WM_TRANSFORM_CONTROL_RTS_CLOSE = RegisterWindowMessage(L"TransformControlRTSClose");
const UINT WM_T2_UPDATE_TRACK = RegisterWindowMessage(L"T2_UpdateTrack");
const UINT WM_T2_SCAN_PROGRESS = RegisterWindowMessage(L"T2_ScanProgress");
const UINT WM_T2_MEASURE = RegisterWindowMessage(L"T2_Measure");
const UINT WM_T2_UPDATE_DISTO = RegisterWindowMessage(L"T2_UpdateDisto");
const UINT WM_T2_UPDATE_STAKE_BAR = RegisterWindowMessage(L"T2_UpdateStakeBar");
const UINT WM_T2_VIEW_RECENTER = RegisterWindowMessage(L"T2_ViewRecenter");
const UINT WM_T2_SET_TRACK_MAP_ON = RegisterWindowMessage(L"T2_SetTrackMapOn");
const UINT WM_T2_NOTICE = RegisterWindowMessage(L"T2_Notice");
const UINT WM_STOP_TS = RegisterWindowMessage(L"CGPSSerial_T2_STOPTS");
// The name is spelled this way by every component that posts it.
const UINT WM_ZT_TARGET_UPDATE = RegisterWindowMessage(L"ZT_TaregtUpdate");

// The private message that carries a power notification (code, flags).
constexpr UINT WM_POWER_NOTIFICATION = WM_USER + 2004;

// Commands served by the frame.
constexpr UINT ID_RESERVED_FIRST = 2413;
constexpr UINT ID_RESERVED_LAST = 2428;
constexpr UINT ID_POINT_DATABASE = 1573;
constexpr UINT ID_ROAD_LIST = 1748;
constexpr UINT ID_ROAD_SETTINGS = 22;
constexpr UINT ID_PARCELS = 1913;
constexpr UINT ID_RESUME_MENU = 2589;
constexpr UINT ID_HOME = 35652;   // the view control bar's menu button
constexpr UINT ID_TOPO_MENU = 49;  // the topo bar's menu button

// Power queue of the system.
constexpr wchar_t kPowerQueueName[] = L"PowerManagementMessages";
constexpr DWORD kPowerQueueMessages = 20;
constexpr DWORD kPowerQueueBytes = 50;

// Texts and prompt details.
constexpr UINT IDS_CONFIRM_EXIT = 19041;   // "Exit %s?"
constexpr int kPromptSound = 4;
constexpr int kLargeIcon = 1;

// Key-map action of the input-panel key; map tools of the view control bar.
constexpr int kActionInputPanel = 29;
constexpr int kMapToolZoom = 1;
constexpr int kMapToolPan = 6;
constexpr int kMapToolOrbit = 12;
// Instrument models that take the target again after Escape.
constexpr unsigned kModelTargetA = 0x100004;
constexpr unsigned kModelTargetB = 0x100008;

// Notification code of controls that want their notification back.
constexpr UINT kReflectNotifyCode = 2341;

CVeltranoApp* App()
{
    return GetVeltranoApp();
}

NDCView* MapView()
{
    CVeltranoApp* app = App();
    return app ? app->GetNDCView() : nullptr;
}

// Class name of a window as the layer reports it, and of its object.
bool WindowIsClass(CWnd* wnd, const wchar_t* name)
{
    if (!wnd)
        return false;
    wchar_t buf[64] = {};
    if (GetClassName(wnd->GetSafeHwnd(), buf, 64) > 0 && std::wcscmp(buf, name) == 0)
        return true;
    const CRuntimeClass* rc = wnd->GetRuntimeClass();
    if (!rc || !rc->m_lpszClassName)
        return false;
    std::wstring rcName;
    for (const char* p = rc->m_lpszClassName; *p; ++p)
        rcName.push_back(static_cast<wchar_t>(*p));
    return rcName == name;
}

bool IsMouseInput(UINT message)
{
    switch (message) {
    case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK: case WM_MOUSEWHEEL:
        return true;
    default:
        return false;
    }
}

// Whether a key goes to a window of its own rather than to the frame: a
// dialog (modal or shown over the map) or one of its controls. The frame's
// bars and the map are children of the frame.
bool KeyForOtherWindow(const CWnd* frame, HWND target)
{
    CWnd* wnd = target ? CWnd::FromHandle(target) : nullptr;
    return wnd && wnd != frame && !frame->IsChild(wnd);
}

} // namespace

UINT FrameMessages::StartApp()
{
    return WM_VL_START_APP;
}

BEGIN_MESSAGE_MAP(CMainFrame, CVLBaseMainFrame)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_CLOSE()
    ON_COMMAND_RANGE(ID_RESERVED_FIRST, ID_RESERVED_LAST, &CMainFrame::OnReservedCommand)
    ON_UPDATE_COMMAND_UI_RANGE(ID_RESERVED_FIRST, ID_RESERVED_LAST, &CMainFrame::OnUpdateReservedCommand)
    ON_COMMAND(ID_POINT_DATABASE, &CMainFrame::OnPointDatabase)
    ON_COMMAND(ID_ROAD_LIST, &CMainFrame::OnRoadList)
    ON_COMMAND(ID_ROAD_SETTINGS, &CMainFrame::OnRoadSettings)
    ON_COMMAND(ID_PARCELS, &CMainFrame::OnParcels)
    ON_COMMAND(ID_RESUME_MENU, &CMainFrame::OnResumeMenu)
    ON_COMMAND(ID_HOME, &CMainFrame::OnHome)
    ON_COMMAND(ID_TOPO_MENU, &CMainFrame::OnHome)
    ON_REGISTERED_MESSAGE(WM_G2_PAN, &CMainFrame::OnG2Pan)
    ON_REGISTERED_MESSAGE(WM_G2_SET_TRACK, &CMainFrame::OnG2SetTrack)
    ON_REGISTERED_MESSAGE(WM_G2_AUTO_STORE, &CMainFrame::OnG2AutoStore)
    ON_REGISTERED_MESSAGE(WM_G2_SOUND, &CMainFrame::OnG2Sound)
    ON_REGISTERED_MESSAGE(WM_TRANSFORM_CONTROL_CLOSE, &CMainFrame::OnTransformControlClose)
    ON_REGISTERED_MESSAGE(WM_TRANSFORM_CONTROL_RTS_CLOSE, &CMainFrame::OnTransformControlRTSClose)
    ON_REGISTERED_MESSAGE(WM_T2_UPDATE_TRACK, &CMainFrame::OnUpdateTrack)
    ON_REGISTERED_MESSAGE(WM_T2_SCAN_PROGRESS, &CMainFrame::OnScanProgress)
    ON_REGISTERED_MESSAGE(WM_T2_MEASURE, &CMainFrame::OnMeasure)
    ON_REGISTERED_MESSAGE(WM_T2_UPDATE_DISTO, &CMainFrame::OnUpdateDisto)
    ON_REGISTERED_MESSAGE(WM_T2_UPDATE_STAKE_BAR, &CMainFrame::OnUpdateStakeBar)
    ON_REGISTERED_MESSAGE(WM_T2_VIEW_RECENTER, &CMainFrame::OnViewRecenter)
    ON_REGISTERED_MESSAGE(WM_T2_SET_TRACK_MAP_ON, &CMainFrame::OnSetTrackMapOn)
    ON_REGISTERED_MESSAGE(WM_T2_NOTICE, &CMainFrame::OnT2Notice)
    ON_MESSAGE(WM_POWER_NOTIFICATION, &CMainFrame::OnPowerNotification)
    ON_REGISTERED_MESSAGE(WM_STOP_TS, &CMainFrame::OnStopTS)
    ON_REGISTERED_MESSAGE(WM_VL_START_APP, &CMainFrame::OnStartApp)
    ON_REGISTERED_MESSAGE(WM_ZT_TARGET_UPDATE, &CMainFrame::OnTargetUpdate)
END_MESSAGE_MAP()

// ---------------------------------------------------------------------------
// Commands

void CMainFrame::OnReservedCommand(UINT) {}

void CMainFrame::OnUpdateReservedCommand(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
}

void CMainFrame::OnPointDatabase()
{
    if (!m_pPointDBFDlg)
        m_pPointDBFDlg = new CCgPointDBFDlg;
    m_pPointDBFDlg->ShowModeless(1);
    m_pPointDBFDlg->SetMode(0, 0);
}

void CMainFrame::OnRoadList()
{
    CVeltranoApp* app = App();
    if (StkManager* stk = app ? app->GetStakeManager() : nullptr)
        stk->ShowAlignmentManager();
}

void CMainFrame::OnRoadSettings()
{
    CVeltranoApp* app = App();
    if (!app || !app->IsProjectOpen())
        return;
    void* road = frame_services::GetCurrentRoad(app);
    if (!road)
        return;
    if (StkManager* stk = app->GetStakeManager())
        stk->ShowRoadSettings(static_cast<AlignmentVL*>(road), 0);
}

void CMainFrame::OnParcels()
{
    if (!m_pParcelsDlg)
        m_pParcelsDlg = new CParcelsDlg;
    void* parcels = nullptr;
    if (frame_services::GetParcelCollection(App(), &parcels)) {
        m_pParcelsDlg->SetParcels(static_cast<ParcelsCollectionVL*>(parcels), nullptr);
        m_pParcelsDlg->ShowModeless(1);
    }
}

void CMainFrame::ForgetParcels()
{
    if (m_pParcelsDlg)
        m_pParcelsDlg->ForgetProject();
    if (m_pParcelTool)
        m_pParcelTool->ForgetParcel();
    ForgetAlignEditorProject();
}

void CMainFrame::OnResumeMenu()
{
    CVeltranoApp* app = App();
    if (CMenuApp* menu = app ? app->GetMenuApp() : nullptr)
        menu->Resume();
}

void CMainFrame::OnHome()
{
    if (CVeltranoApp* app = App())
        app->GoHome();
}

// ---------------------------------------------------------------------------
// Registered messages

LRESULT CMainFrame::OnG2Pan(WPARAM, LPARAM)
{
    frame_services::PanToGnssPosition(App());
    return 0;
}

LRESULT CMainFrame::OnG2SetTrack(WPARAM, LPARAM)
{
    frame_services::UpdateGnssTrack(App());
    return 0;
}

LRESULT CMainFrame::OnG2AutoStore(WPARAM, LPARAM)
{
    frame_services::StoreGnssEpochs(App());
    return 0;
}

LRESULT CMainFrame::OnG2Sound(WPARAM wParam, LPARAM)
{
    frame_services::PlayGnssSound(App(), static_cast<int>(wParam));
    return 0;
}

LRESULT CMainFrame::OnTransformControlClose(WPARAM, LPARAM)
{
    frame_services::CloseLocalisationControl(App());
    return 0;
}

LRESULT CMainFrame::OnTransformControlRTSClose(WPARAM, LPARAM)
{
    frame_services::CloseLocalisationRtsControl(App());
    return 0;
}

LRESULT CMainFrame::OnScanProgress(WPARAM, LPARAM)
{
    if (m_pScanProgressSubject)
        m_pScanProgressSubject->Notify(0, 0, 0);
    return 0;
}

LRESULT CMainFrame::OnMeasure(WPARAM, LPARAM)
{
    if (m_pMeasureSubject)
        m_pMeasureSubject->Notify(0, 0, 0);
    return 0;
}

LRESULT CMainFrame::OnSetTrackMapOn(WPARAM, LPARAM)
{
    frame_services::SetTrackMapOn(App());
    return 0;
}

LRESULT CMainFrame::OnStopTS(WPARAM, LPARAM)
{
    // The lost link is told while a command of this thread waits for its
    // reply below this message (its progress window pumps messages) and
    // holds the line: stopping the link now would wait for that line for
    // ever. The command's wait ends now, and the stop comes again once it
    // has returned.
    CVeltranoApp* app = App();
    T2* t2 = app && app->GetInstrumentType() == 2 ? app->GetT2() : nullptr;
    if (t2 && t2->IsSendingOnThisThread()) {
        t2->AbortSending();
        PostMessage(WM_STOP_TS, 0, 0);
        return 0;
    }
    frame_services::StopInstrument(App(), m_CurrentMode);
    return 0;
}

LRESULT CMainFrame::OnTargetUpdate(WPARAM, LPARAM)
{
    // The target manager chose targets: the bar's target button shows them,
    // and the program settings keep the driver's new heights and indices.
    if (CT2DialogBar* bar = GetT2Bar())
        bar->RefreshTargetCaptions();
    if (CVeltranoApp* app = App())
        app->SaveProgramSettings();
    // The panel names its point's target again; the robotic list takes the
    // new target for its current point.
    if (m_pMultiSetDlg)
        m_pMultiSetDlg->SetPoint(m_pMultiSetDlg->GetPoint());
    frame_services::RefreshRoboticTarget(App());
    return 0;
}

LRESULT CMainFrame::OnStartApp(WPARAM, LPARAM)
{
    CVeltranoApp* app = App();
    if (CWinApp* winApp = AfxGetApp())
        winApp->m_pMainWnd = this;
    if (app) {
        if (HICON icon = app->LoadResIcon(kLargeIcon))
            SetIcon(icon, TRUE);
    }
    ShowWindow(SW_SHOW);
    UpdateWindow();
    if (app) {
        // The deferred start-up may end the program (no project, the language
        // chooser left): the frame is then destroyed and deleted, so nothing
        // of it may be touched after; its handle tells, read from the stack.
        const HWND self = m_hWnd;
        app->RunDeferredStartup();
        if (!::IsWindow(self))
            return 0;
        if (app->m_ObservationState == 1)
            ShowObservationToolbar(1);
    }
    StartPowerThread();
    return 0;
}

// ---------------------------------------------------------------------------
// Mailboxes. Writers run on the driver's status thread: lock, copy in,
// unlock, post. Handlers run on the user-interface thread: lock, copy out,
// unlock, act. No lock is held across a call into another component and no
// two of them are ever held together.

void CMainFrame::PostTrackUpdate(double northing, double easting, double height, double speed, double direction)
{
    EnterCriticalSection(&m_TrackLock);
    m_TrackMail = TrackRecord{northing, easting, height, speed, direction};
    LeaveCriticalSection(&m_TrackLock);
    ::PostMessage(m_PostTarget.load(), WM_T2_UPDATE_TRACK, 0, 0);
}

void CMainFrame::PostDistoShot(const Shot& shot)
{
    EnterCriticalSection(&m_DistoLock);
    m_DistoMail = shot;
    LeaveCriticalSection(&m_DistoLock);
    ::PostMessage(m_PostTarget.load(), WM_T2_UPDATE_DISTO, 0, 0);
}

void CMainFrame::PostStakeBarShot(const Shot& shot, const Shot& second)
{
    // The latest shot with the distance of the last full shot.
    Shot record = shot;
    record.m_SlopeDist = second.m_SlopeDist;
    EnterCriticalSection(&m_StakeBarLock);
    m_StakeBarMail = record;
    LeaveCriticalSection(&m_StakeBarLock);
    ::PostMessage(m_PostTarget.load(), WM_T2_UPDATE_STAKE_BAR, 0, 0);
}

void CMainFrame::PostRecenter(const Pnt& point)
{
    EnterCriticalSection(&m_RecenterLock);
    m_RecenterMail = point;
    LeaveCriticalSection(&m_RecenterLock);
    ::PostMessage(m_PostTarget.load(), WM_T2_VIEW_RECENTER, 0, 0);
}

LRESULT CMainFrame::OnUpdateTrack(WPARAM, LPARAM)
{
    EnterCriticalSection(&m_TrackLock);
    const TrackRecord track = m_TrackMail;
    LeaveCriticalSection(&m_TrackLock);
    if (NDCView* map = MapView())
        map->SetTrackPosition(track.northing, track.easting, track.height, track.speed, track.direction);
    return 0;
}

LRESULT CMainFrame::OnUpdateDisto(WPARAM, LPARAM)
{
    EnterCriticalSection(&m_DistoLock);
    const Shot shot = m_DistoMail;
    LeaveCriticalSection(&m_DistoLock);
    if (m_pT2Bar)
        m_pT2Bar->ShowObservation(shot);
    return 0;
}

void CMainFrame::PostNotice(const CString& title, const CString& text)
{
    {
        std::lock_guard<std::mutex> lock(m_NoticeLock);
        m_NoticeMail.emplace_back(title, text);
    }
    ::PostMessage(m_PostTarget.load(), WM_T2_NOTICE, 0, 0);
}

LRESULT CMainFrame::OnT2Notice(WPARAM, LPARAM)
{
    std::vector<std::pair<CString, CString>> notices;
    {
        std::lock_guard<std::mutex> lock(m_NoticeLock);
        notices.swap(m_NoticeMail);
    }
    for (const auto& [title, text] : notices)
        GetT2Host()->ShowNotice(title, text, nullptr);
    return 0;
}

LRESULT CMainFrame::OnUpdateStakeBar(WPARAM, LPARAM)
{
    EnterCriticalSection(&m_StakeBarLock);
    const Shot shot = m_StakeBarMail;
    LeaveCriticalSection(&m_StakeBarLock);
    if (m_pStakeBar)
        m_pStakeBar->UpdateObservation(shot);
    return 0;
}

LRESULT CMainFrame::OnViewRecenter(WPARAM, LPARAM)
{
    EnterCriticalSection(&m_RecenterLock);
    const Pnt point = m_RecenterMail;
    LeaveCriticalSection(&m_RecenterLock);
    if (NDCView* map = MapView())
        map->RecenterOnPoint(point, 0);
    return 0;
}

CSubject* CMainFrame::GetScanProgressSubject()
{
    if (!m_pScanProgressSubject)
        m_pScanProgressSubject = new CSubject;
    return m_pScanProgressSubject;
}

CSubject* CMainFrame::GetMeasureSubject()
{
    if (!m_pMeasureSubject)
        m_pMeasureSubject = new CSubject;
    return m_pMeasureSubject;
}

// ---------------------------------------------------------------------------
// Power thread

void CMainFrame::StartPowerThread()
{
    if (m_PowerThread.joinable())
        return;
    m_PowerThreadRunning = true;
    m_PowerThread = std::thread([this] { PowerThreadMain(); });
}

void CMainFrame::PowerThreadMain()
{
    const HWND frame = m_PostTarget.load();
    std::shared_ptr<vl::power::Queue> queue(
        vl::power::OpenQueue(kPowerQueueName, kPowerQueueMessages, kPowerQueueBytes).release());
    if (!queue) {
        // No power notifications on this platform: the program runs on without.
        m_PowerThreadRunning = false;
        return;
    }
    {
        std::lock_guard lock(m_PowerQueueLock);
        if (m_PowerStopping) {
            m_PowerThreadRunning = false;
            return;
        }
        m_pPowerQueue = queue;
    }
    if (!queue->RequestNotifications(vl::power::POWER_NOTIFY_TRANSITIONS_AND_RESUMES)) {
        (void)GetLastError();
    } else {
        vl::power::Notification note;
        while (queue->Read(note))
            ::PostMessage(frame, WM_POWER_NOTIFICATION, note.message, note.flags);
        (void)GetLastError();
    }
    {
        std::lock_guard lock(m_PowerQueueLock);
        m_pPowerQueue.reset();
    }
    m_PowerThreadRunning = false;
}

void CMainFrame::JoinPowerThread()
{
    {
        // A thread blocked on the queue is woken by closing it.
        std::lock_guard lock(m_PowerQueueLock);
        m_PowerStopping = true;
        if (m_pPowerQueue)
            m_pPowerQueue->Close();
    }
    if (m_PowerThread.joinable())
        m_PowerThread.join();
    std::lock_guard lock(m_PowerQueueLock);
    m_PowerStopping = false;
}

LRESULT CMainFrame::OnPowerNotification(WPARAM wParam, LPARAM lParam)
{
    const DWORD code = static_cast<DWORD>(wParam);
    const DWORD flags = static_cast<DWORD>(lParam);
    // Only a transition into the suspend state and a plain resume count.
    if (code == vl::power::PBT_TRANSITION && flags == vl::power::POWER_STATE_SUSPEND)
        OnPowerSuspend();
    else if (code == vl::power::PBT_RESUME && flags == 0)
        OnPowerResume();
    return 0;
}

void CMainFrame::OnPowerSuspend()
{
    // A power transition (kind 1) into the suspend state. An open
    // calculator's stack is written first.
    CCalculatorDlg::SaveOpenStack();
    if (CVeltranoApp* app = App())
        app->UpdateInstrumentLinkState(1, vl::power::POWER_STATE_SUSPEND);
}

void CMainFrame::OnPowerResume()
{
    if (CVeltranoApp* app = App())
        app->ReconnectAfterResume();
}

// ---------------------------------------------------------------------------
// Key and mouse filtering

BOOL CMainFrame::PreTranslateMessage(MSG* pMsg)
{
    CVeltranoApp* app = App();
    const UINT message = pMsg->message;

    // 1. A tool window holding the focus claim keeps the focus against
    //    presses elsewhere in the frame.
    if (IsMouseInput(message) && m_pFocusClaim && m_pFocusClaim->GetSafeHwnd()) {
        CWnd* target = CWnd::FromHandle(pMsg->hwnd);
        const bool inFrame = target && (target == this || IsChild(target));
        const bool inClaim = target && (target == m_pFocusClaim || m_pFocusClaim->IsChild(target));
        if (inFrame && !inClaim) {
            CWnd* focus = CWnd::GetFocus();
            if (WindowIsClass(focus, L"CGridCellCombo") || WindowIsClass(focus, L"ComboBox"))
                return CVLBaseMainFrame::PreTranslateMessage(pMsg);
            if (message != WM_MOUSEWHEEL && WindowIsClass(focus, L"CProgressWnd")) {
                CRect rc;
                focus->GetClientRect(&rc);
                POINT pt = pMsg->pt;
                focus->ScreenToClient(&pt);
                if (rc.PtInRect(pt))
                    return CVLBaseMainFrame::PreTranslateMessage(pMsg);
            }
            m_pFocusClaim->SetFocus();
            return TRUE;
        }
    }

    const bool keyPress = message == WM_KEYDOWN || (message == WM_HOTKEY && IsWindowEnabled());
    if (keyPress) {
        const UINT key = static_cast<UINT>(pMsg->wParam);
        CKeyMapDlg* keyMap = app ? app->GetKeyMap() : nullptr;
        // 2. Shortcut keys, unless the topo bar's entry takes them or the
        //    reference-point measuring mode is on. Keys typed into any text
        //    box are the text's, and keys of a modal dialog, or of a dialog
        //    shown over the map (occupy point, the coordinate database),
        //    are the dialog's even when its focus is on a label, a button
        //    or a read-only box: a shortcut there would lose what was typed,
        //    open a window over the dialog or end the work it holds.
        const bool entryFocus = m_pTopoToolbar1 && m_pTopoToolbar1->GetSafeHwnd() && m_pTopoToolbar1->EntryHasFocus();
        const bool othersKey = (message == WM_KEYDOWN && vl::ui::TakesTypedText(pMsg->hwnd)) ||
                               vl::ui::ModalWindowOpen() || KeyForOtherWindow(this, pMsg->hwnd);
        if (!entryFocus && !othersKey && m_CurrentMode != 28 && keyMap &&
            keyMap->RunKey(static_cast<int>(key), m_CurrentMode))
            return TRUE;
        // 3. The input-panel key (for the focused text box, so never a key
        //    the text box takes itself).
        if (keyMap && !vl::ui::KeyBelongsToText(*pMsg) &&
            keyMap->IsActionKey(kActionInputPanel, static_cast<int>(key))) {
            const int sipType = app->GetSipType();
            if (sipType == 1)
                app->ShowKeypadFor(CWnd::GetFocus(), 0, 0, 0);
            else if (sipType == 2 || sipType == 3)
                SIP_SetState(SIP_GetState() ? 0 : 1);
            return TRUE;
        }
        // 4. Escape re-applies the target on the two models that need it.
        if (key == VK_ESCAPE) {
            const unsigned model = frame_services::GetModelId(app);
            if ((model == kModelTargetA || model == kModelTargetB) && frame_services::IsInstrumentConnected(app))
                frame_services::ApplyTargetToInstrument(app);
        }
        // 5. Arrow keys move the map by the view control bar's tool; the key
        //    still goes on to its target. A text box's or a modal dialog's
        //    arrows move only there.
        if (!othersKey && (key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN)) {
            NDCView* map = MapView();
            const int tool = m_pViewControlBar ? m_pViewControlBar->GetMapTool() : 0;
            double dx = 0.0, dy = 0.0;
            if (key == VK_LEFT)
                dx = 1.0;
            else if (key == VK_RIGHT)
                dx = -1.0;
            else if (key == VK_UP)
                dy = -1.0;
            else
                dy = 1.0;
            if (map) {
                if (tool == kMapToolPan) {
                    map->PanStep(dx, dy);
                } else if (tool == kMapToolZoom) {
                    if (key == VK_UP)
                        map->Zoom(1);
                    else if (key == VK_DOWN)
                        map->Zoom(-1);
                    else
                        map->PanStep(dx, dy);
                } else if (tool == kMapToolOrbit) {
                    map->OrbitStep(dx, dy);
                }
            }
        }
    }
    return CVLBaseMainFrame::PreTranslateMessage(pMsg);
}

LRESULT CMainFrame::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NOTIFY) {
        NMHDR* hdr = reinterpret_cast<NMHDR*>(lParam);
        if (hdr && hdr->code == kReflectNotifyCode) {
            ::SendMessage(hdr->hwndFrom, WM_NOTIFY, wParam, lParam);
            return 0;
        }
    } else if (message == WM_MBUTTONDOWN || message == WM_MOUSEWHEEL) {
        CVeltranoApp* app = App();
        NDCView* map = MapView();
        if (app && app->IsProjectOpen() && map) {
            const bool negative = static_cast<std::int32_t>(static_cast<std::uint32_t>(wParam)) < 0;
            if (message == WM_MBUTTONDOWN)
                map->PanStep(0.0, negative ? -1.0 : 1.0);
            else
                map->Zoom(negative ? -1 : 1);
        }
    }
    return CVLBaseMainFrame::DefWindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------------------
// Caption and close

CString CMainFrame::ComposeCaption()
{
    CVeltranoApp* app = App();
    const CString product = app ? app->GetProductName() : CString(L"Veltrano");
    CVeltranoDoc* doc = app ? app->GetProjDoc() : nullptr;
    CString project = doc ? doc->GetProjectName() : CString();
    // The inspection event being worked in follows the project name.
    ConstInspManager* inspection = app && app->IsConstInspEnabled() ? app->GetConstInspManager() : nullptr;
    const ConstInspEvents* events = inspection ? inspection->GetEvents() : nullptr;
    if (!project.IsEmpty() && events && events->GetCurrent())
        project += L" [" + events->GetCurrent()->GetId() + L"]";
    CString caption;
    if (!project.IsEmpty())
        caption.Format(L"%s - %s", static_cast<LPCTSTR>(project), static_cast<LPCTSTR>(product));
    else
        caption.Format(L"%s", static_cast<LPCTSTR>(product));
    return caption;
}

void CMainFrame::UpdateCaption()
{
    const CString caption = ComposeCaption();
    CString current;
    GetWindowText(current);
    if (current != caption)
        SetWindowText(caption);
}

void CMainFrame::OnPaint()
{
    UpdateCaption();
    CVLBaseMainFrame::OnPaint();
}

void CMainFrame::OnIdleUpdateCmdUI()
{
    CVLBaseMainFrame::OnIdleUpdateCmdUI();
    if (m_hWnd)
        UpdateCaption();
}

void CMainFrame::OnClose()
{
    CVeltranoApp* app = App();
    if (app && !app->m_bUnattended && !app->m_ConfirmedExit) {
        app->SetConfirmedExit(0);
        const CString product = app->GetProductName();
        CString message;
        message.Format(CLoadStr(IDS_CONFIRM_EXIT), static_cast<LPCTSTR>(product));
        CPrompt prompt(product, nullptr, kPromptSound, 0);
        if (prompt.AskTwoChoices(message, 1, L"") != 1)
            return;
    }
    if (app && !app->m_ConfirmedExit && app->m_pMainWnd == this) {
        // A close that did not come from the exit routine (the desktop's close
        // button) ends the program the same way: managers stopped, settings
        // saved, running status "NO". The routine closes this frame again with
        // the exit confirmed.
        const HWND self = m_hWnd;
        app->ExitProgram();
        if (!::IsWindow(self))
            return;
    }
    CVLBaseMainFrame::OnClose();
}
