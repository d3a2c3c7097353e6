// Instrument connection services of the application: the instrument type's
// kinds, the link state kept over a suspend and the reconnection after the
// resume, the connect loop with the reconnect dialog, the raw-file comment
// that names the selected instrument, the station-setup check that offers to
// use, resume or check a station setup once a project or a link came up, and
// the instrument services framekit code calls (laser distance meter, GNSS
// point, current reading, measure context menu, trace line).
#include "AutoLocator.h"
#include "VeltranoApp.h"

#include "DlgManualShot.h"
#include "DlgReconnect.h"
#include "G2.h"
#include "GPSConfig.h"
#include "GPSSerial.h"
#include "LinkHost.h"
#include "WaitDlg.h"
#include "InstProfDlg.h"
#include "ObservationToolbar.h"
#include "KWDialog.h"
#include "LoadStr.h"
#include "MainFrm.h"
#include "NDCView.h"
#include "ProgressWnd.h"
#include "Prompt.h"
#include "ResourceTypes.h"
#include "SurveyUtility.h"
#include "T2.h"
#include "T2Host.h"
#include "SettingsXML.h"
#include "T2DialogBar.h"
#include "TDSRaw.h"
#include "TraverseCtrl.h"
#include "WinNumber.h"

#include <cmath>
#include <string>

namespace {

// Instrument types.
enum : int {
    kTypeNoInstrument = 1,
    kTypeTotalStation = 2,
    kTypeTotalStationDemo = 3,
    kTypeGnssRover = 4,
    kTypeGnssReference = 16,
    kTypeGnssRoverDemo = 32,
    kTypeNone = 64,
    kTypeDisto = 256,
};

bool IsGnssType(int type)
{
    return type == kTypeGnssRover || type == kTypeGnssReference || type == kTypeGnssRoverDemo;
}
bool HasNoInstrument(int type) { return type == kTypeNoInstrument || type == kTypeNone; }

// Texts.
enum : UINT {
    IDS_RECONNECTING = 15811,
    IDS_INSTRUMENT_TITLE = 15812,
    IDS_SETUP_TITLE = 16674,
    IDS_USE_LAST_SETUP = 32116,
    IDS_DO_NOT_ASK_AGAIN = 32119,
    IDS_RESUME_SETUP = 16660,
    IDS_CHECK_BACKSIGHT = 28460,
    IDS_USE_READING = 15030,
};

// Message 3 posted to the instrument bar: the link state changed.
constexpr UINT kMsgLinkChanged = 3;
// Event sound of a measured GNSS point; sound kind of the questions.
constexpr int kSoundMeasured = 2;
constexpr int kQuestionSound = 4;
// Measurement modes of the instrument bar used by the station-setup check.
constexpr int kModeStandard = 2;
constexpr int kModeCheckSetup = 26;
constexpr int kModeIdle = 49;

// The comment record of the selected instrument.
const wchar_t kInstrumentSelected[] = L"Instrument Selected: Type=%s,Profile=%s,Model=%s";

// A name spliced into a comment record: line breaks and the record's field
// separator (comma) become blanks, so a profile or model name cannot end the
// record early or add fields to it.
CString RecordField(const CString& text)
{
    CString clean = text;
    for (int i = 0; i < clean.GetLength(); ++i) {
        const wchar_t c = clean[i];
        if (c == L'\r' || c == L'\n' || c == L',' || c == L'\0')
            clean.SetAt(i, L' ');
    }
    return clean;
}

CT2DialogBar* FindT2Bar(CVeltranoApp* app)
{
    CMainFrame* frame = app->FindMainFrame();
    return frame ? frame->GetT2Bar() : nullptr;
}

// Tells the instrument bar that the link state may have changed.
void PostLinkChanged(CVeltranoApp* app)
{
    CT2DialogBar* bar = FindT2Bar(app);
    if (bar && bar->GetSafeHwnd())
        bar->PostMessage(kMsgLinkChanged, 0, 0);
}

void ClearHudText(CVeltranoApp* app)
{
    if (NDCView* view = app->GetNDCView())
        view->SetHudText(L"", 0);
}

// What the instrument links ask of the application, answered by the
// application object of the run (the links default to their own answers
// while there is none).
class AppLinkHost : public vl::links::LinkHost {
public:
    AppLinkHost() { vl::links::SetLinkHost(this); }

    int StartSockets() override
    {
        CVeltranoApp* app = App();
        return app ? app->StartSockets() : LinkHost::StartSockets();
    }
    int StopSockets() override
    {
        CVeltranoApp* app = App();
        return app ? app->StopSockets() : LinkHost::StopSockets();
    }
    void PostLinkEnded() override
    {
        static const UINT kStopTs = RegisterWindowMessage(L"CGPSSerial_T2_STOPTS");
        CVeltranoApp* app = App();
        CMainFrame* frame = app ? app->FindMainFrame() : nullptr;
        if (frame && frame->GetSafeHwnd())
            frame->PostMessage(kStopTs, 0, 0);
    }
    bool IsTraceOn() override
    {
        CVeltranoApp* app = App();
        return app && app->m_TraceLog == 1;
    }
    int GetInstrumentType() override
    {
        CVeltranoApp* app = App();
        return app ? app->GetInstrumentType() : 0;
    }
    CString GetVersionText() override
    {
        CVeltranoApp* app = App();
        if (!app)
            return LinkHost::GetVersionText();
        CString text;
        text.Format(L"%s v%s (%S)", static_cast<LPCTSTR>(app->GetProductName()),
                    static_cast<LPCTSTR>(CString(app->GetVersionText()).Trim()), __DATE__);
        return text;
    }
    CString GetModelName(int type) override
    {
        CVeltranoApp* app = App();
        if (!app)
            return CString();
        if (type == kTypeTotalStation || type == kTypeDisto) {
            T2* t2 = app->GetT2();
            return t2 ? t2->GetModelName(t2->GetModelId()) : CString();
        }
        G2* g2 = app->GetG2();
        return g2 ? CString(g2->GetConfig()->GetActiveModel()->Name) : CString();
    }
    void ShowTraceNotice(int type) override
    {
        CVeltranoApp* app = App();
        if (!app)
            return;
        constexpr UINT kTraceOnText = 27087;
        if (type == kTypeGnssRover || type == kTypeGnssReference) {
            if (CWaitDlg* wait = app->GetWaitDlg())
                wait->SetStatusText(CString(CLoadStr(kTraceOnText)));
            return;
        }
        CPrompt prompt(app->GetProductName(), nullptr, kQuestionSound, 0);
        prompt.ShowOk(CString(CLoadStr(kTraceOnText)), CString(), nullptr, CKWDialog::IDI_OK, CKWDialog::IDI_OK_DISABLED);
    }
    int GetControllerType() override
    {
        CVeltranoApp* app = App();
        CSurveyUtility* util = app ? app->GetUtil() : nullptr;
        return util ? util->GetControllerKind() : 0;
    }

private:
    static CVeltranoApp* App() { return dynamic_cast<CVeltranoApp*>(GetVLBaseApp()); }
};

AppLinkHost g_linkHost;

// What the total-station driver asks of the application.
class AppT2Host : public T2Host {
public:
    AppT2Host() { SetT2Host(this); }

    int GetInstrumentMode() override
    {
        CVeltranoApp* app = App();
        return app ? app->GetInstrumentType() : T2Host::GetInstrumentMode();
    }
    void ShowNotice(const CString& title, const CString& text, LPCTSTR helpPage) override
    {
        (void)helpPage;
        ShowErrorPrompt(title, kErrorSound, text);
    }
    void ShowErrorPrompt(const CString& title, int sound, const CString& text) override
    {
        if (!App())
            return;
        CPrompt prompt(title, nullptr, sound, 0);
        prompt.ShowOk(text, CString(), nullptr, CKWDialog::IDI_OK, CKWDialog::IDI_OK_DISABLED);
    }
    void NotifyMeasuringBar() override
    {
        if (CVeltranoApp* app = App())
            PostLinkChanged(app);
    }
    void PostMeasuringBarCommand(unsigned commandId) override
    {
        CVeltranoApp* app = App();
        CT2DialogBar* bar = app ? FindT2Bar(app) : nullptr;
        if (bar && bar->GetSafeHwnd())
            bar->PostMessage(WM_COMMAND, static_cast<WPARAM>(MAKELONG(static_cast<WORD>(commandId), static_cast<WORD>(BN_CLICKED))), 0);
    }
    void InitMeasuringBar() override
    {
        CVeltranoApp* app = App();
        CT2DialogBar* bar = app ? FindT2Bar(app) : nullptr;
        if (bar && bar->GetSafeHwnd())
            bar->InitForInstrument();
    }
    void PostSetTrackMapOn() override
    {
        static const UINT kTrackMapOn = RegisterWindowMessage(L"T2_SetTrackMapOn");
        CVeltranoApp* app = App();
        CMainFrame* frame = app ? app->FindMainFrame() : nullptr;
        if (frame && frame->GetSafeHwnd())
            frame->PostMessage(kTrackMapOn, 0, 0);
    }
    CWnd* GetMainWindow() override
    {
        CVeltranoApp* app = App();
        return app ? app->FindMainFrame() : nullptr;
    }
    CString GetDataPath() override
    {
        CVeltranoApp* app = App();
        return app ? app->GetDataPath() : T2Host::GetDataPath();
    }
    double MetresToProjectLength(double metres) override
    {
        constexpr int kMetre = 1, kProjectUnit = 0;
        CVeltranoApp* app = App();
        CSurveyUtility* util = app ? app->GetUtil() : nullptr;
        return util ? util->ConvertLength(metres, kMetre, kProjectUnit) : metres;
    }
    void SaveSettings() override
    {
        CVeltranoApp* app = App();
        if (CSettingsXML* store = app ? app->GetSettingsXML() : nullptr)
            store->Save();
    }

    // Measuring: the project's units and conventions, the traverse
    // controller's setup, the raw file's target note, the mailboxes.
    double ProjectLengthToMetres(double length) override
    {
        constexpr int kMetre = 1, kProjectUnit = 0;
        CSurveyUtility* util = Util();
        return util ? util->ConvertLength(length, kProjectUnit, kMetre) : length;
    }
    int AskYesNo(const CString& title, const CString& text) override
    {
        if (!App())
            return 0;
        CPrompt prompt(title, nullptr, kQuestionSound, 0);
        return prompt.AskTwoChoices(text, 1, CString()) == 1 ? 1 : 0;
    }
    void ClearTrackingArrow() override
    {
        CVeltranoApp* app = App();
        if (NDCView* view = app ? app->GetNDCView() : nullptr)
            view->ClearArrow();
    }
    double GetProjectScale() override
    {
        CSurveyUtility* util = Util();
        return util ? util->GetScale(0) : T2Host::GetProjectScale();
    }
    int GetCurvatureRefraction() override
    {
        CSurveyUtility* util = Util();
        return util ? util->GetRefractionCurvature(0) : 0;
    }
    double ApplyDirectionConvention(double azimuth) override
    {
        CSurveyUtility* util = Util();
        return util ? util->ApplyDirectionConvention(azimuth) : azimuth;
    }
    int GetCurrentSetup(COrientate* out) override
    {
        CVeltranoApp* app = App();
        TraverseCtrl* traverse = app ? app->GetTraverseCtrl() : nullptr;
        if (!traverse || !out)
            return 0;
        *out = *traverse->GetOrientation();
        return 1;
    }
    int GetTraverseState() override
    {
        CVeltranoApp* app = App();
        TraverseCtrl* traverse = app ? app->GetTraverseCtrl() : nullptr;
        return traverse ? traverse->m_State : 0;
    }
    void SetTraverseShotLocked() override
    {
        CVeltranoApp* app = App();
        if (TraverseCtrl* traverse = app ? app->GetTraverseCtrl() : nullptr)
            traverse->m_ShotLocked = 1;
    }
    int RunManualShot(Shot* shot, int mode) override
    {
        // The manual instrument measures what the user types.
        if (!App() || !shot)
            return 0;
        CDlgManualShot dialog(Frame());
        dialog.SetMode(mode);
        if (dialog.DoModal() != IDOK)
            return 0;
        dialog.GetShot(shot);
        return 1;
    }
    void AppendTiltInfo() override
    {
        // The target note: the current shot's prism offset in millimetres
        // and whether the instrument reports its tilt, written when either
        // changed since the last note.
        CVeltranoApp* app = App();
        CTDSRaw* raw = app ? app->GetZIRRaw() : nullptr;
        T2* t2 = app ? app->GetT2() : nullptr;
        if (!raw || !t2)
            return;
        const long offset = std::lround(t2->GetPrismOffset(3) * 1000.0);
        const int tilt = t2->ReportsTilt() ? 1 : 0;
        if (m_NoteWritten && offset == m_NoteOffset && tilt == m_NoteTilt)
            return;
        CString note;
        note.Format(L"Target: Offset=%ldmm,Tilt=%s", offset, tilt ? L"On" : L"Off");
        raw->WriteCommentString(note);
        m_NoteWritten = 1;
        m_NoteOffset = offset;
        m_NoteTilt = tilt;
    }
    void PostTrackUpdate(double x, double y, double z, double speed, double direction) override
    {
        // The driver's point is easting x, northing y; the frame's mailbox
        // (and the map arrow) take the northing first.
        if (CMainFrame* frame = Frame())
            frame->PostTrackUpdate(y, x, z, speed, direction);
    }
    void PostRecenter(double x, double y, double z) override
    {
        if (CMainFrame* frame = Frame())
            frame->PostRecenter(Pnt(L"", x, y, z));
    }
    void WriteRawComment(const CString& text) override
    {
        CVeltranoApp* app = App();
        if (CTDSRaw* raw = app ? app->GetZIRRaw() : nullptr)
            raw->WriteCommentString(text);
    }
    void PostNotice(const CString& title, const CString& text) override
    {
        if (CMainFrame* frame = Frame())
            frame->PostNotice(title, text);
    }
    void SetInstrumentMode(int type) override
    {
        if (CVeltranoApp* app = App())
            app->SetInstrumentType(type);
    }
    int GetMeasuringTargetKind() override
    {
        // The kind the instrument bar's measuring mode aims at; the modes
        // that keep the last target (3 and 4) ask the driver which that was.
        // A mode without a target, and no bar, measure to the foresight.
        CVeltranoApp* app = App();
        CT2DialogBar* bar = app ? FindT2Bar(app) : nullptr;
        if (!bar)
            return 1;
        T2* t2 = app->GetT2();
        const int kind = CT2DialogBar::TargetKindForMode(bar->GetMeasureMode(), t2 ? t2->GetCurrentTargetKind() : 1);
        return kind == 2 ? 2 : 1;
    }
    int GetDualInstrumentMode() override
    {
        CVeltranoApp* app = App();
        return app ? app->m_DualInstrumentMode : 0;
    }
    int GetGnssSwitchAllowed() override
    {
        // Switching to GNSS needs the GNSS side to switch to.
        CVeltranoApp* app = App();
        return app && app->m_GnssSwitchAllowed == 1 && app->GetG2() ? 1 : 0;
    }
    void RedrawSetupOnMap() override
    {
        CVeltranoApp* app = App();
        if (!app)
            return;
        if (TraverseCtrl* traverse = app->GetTraverseCtrl())
            traverse->DrawSetup(nullptr);
        if (NDCView* view = app->GetNDCView())
            view->Update(0);
    }
    void SetAutoLocationTargets(int on, CTargetCollection* targets) override
    {
        CVeltranoApp* app = App();
        if (CAutoLocator* locator = app ? app->GetAutoLocator() : nullptr)
            locator->SetLayoutTargets(on, targets);
    }
    void PostObservation(const Shot& observation, const CString& note, const ObservationTarget& target) override
    {
        (void)note;
        (void)target;
        if (CMainFrame* frame = Frame()) {
            // A tracking reading: the bar shows it as it comes, from this
            // thread, through its update message.
            if (CObservationToolbar* bar = frame->GetObservationBar())
                bar->ShowTotalStationObservation(observation, observation, L"");
            frame->PostStakeBarShot(observation, observation);
        }
    }

private:
    static constexpr int kErrorSound = 10;
    static CVeltranoApp* App() { return dynamic_cast<CVeltranoApp*>(GetVLBaseApp()); }
    static CSurveyUtility* Util()
    {
        CVeltranoApp* app = App();
        return app ? app->GetUtil() : nullptr;
    }
    static CMainFrame* Frame()
    {
        CVeltranoApp* app = App();
        return app ? app->FindMainFrame() : nullptr;
    }
    // The last target note written to the raw file.
    int m_NoteWritten = 0;
    long m_NoteOffset = 0;
    int m_NoteTilt = 0;
};

AppT2Host g_t2Host;

} // namespace

// ---- Instrument type and link state -----------------------------------------

void CVeltranoApp::SetInstrumentType(int type)
{
    if (type == m_InstrumentType)
        return;
    m_InstrumentType = type;
    if (CMainFrame* frame = FindMainFrame(); frame && frame->GetSafeHwnd())
        frame->RecalcBars(1);
}

int CVeltranoApp::IsTotalStationType() const
{
    const int type = GetInstrumentType();
    return type == kTypeTotalStation || type == kTypeTotalStationDemo || type == kTypeDisto ? 1 : 0;
}

void CVeltranoApp::UpdateInstrumentLinkState(int kind, DWORD state)
{
    // Only the transition into the suspend state is handed on by the frame.
    (void)kind;
    (void)state;
    m_LinkWasUp = 0;
    const int type = GetInstrumentType();
    if (type == kTypeTotalStation || type == kTypeTotalStationDemo || type == kTypeDisto) {
        T2* t2 = GetT2();
        m_LinkWasUp = t2 && t2->IsConnected() ? 1 : 0;
    } else if (IsGnssType(type)) {
        G2* g2 = GetG2();
        m_LinkWasUp = g2 && g2->IsReceiverOnline() ? 1 : 0;
    }
}

void CVeltranoApp::SetT2(T2* driver)
{
    if (driver == m_pT2)
        return;
    delete m_pT2;
    m_pT2 = driver;
}

void CVeltranoApp::SetG2(G2* manager)
{
    if (manager == m_pG2)
        return;
    delete m_pG2;
    m_pG2 = manager;
    CMainFrame* frame = GetMainFrame();
    if (m_pG2 && frame)
        m_pG2->SetNotifyWindow(frame->GetSafeHwnd());
}

// ---- Connect loop -----------------------------------------------------------

void CVeltranoApp::ConnectInstrument(CKWDialog* selection, CProgressWnd* progress)
{
    const int type = GetInstrumentType();
    bool openSelection = false;
    if (HasNoInstrument(type)) {
        // Nothing to connect: straight to the instrument selection.
        openSelection = true;
    } else {
        // Every pass but a silent first one asks the user first, so the loop
        // ends only by a connection or by the user: it never spins on its own.
        for (int attempt = 0;; ++attempt) {
            if (!(attempt == 0 && m_AutoReconnect == 1)) {
                CDlgReconnect dialog;
                dialog.DoModal();
                const int ending = dialog.GetResult();
                if (ending != CDlgReconnect::IDC_RECONNECT) {
                    openSelection = ending == CDlgReconnect::IDC_OTHER_INSTRUMENT;
                    break;
                }
                m_RetryRequest = 1;
                if (T2* t2 = GetT2())
                    t2->SetRetry(1);
            }

            // The dialog's connect is the one way to connect an instrument.
            if (T2* t2 = GetT2(); t2 && (type == kTypeTotalStation || type == kTypeDisto))
                t2->Disconnect(0);
            CInstProfDlg connector;
            const int connected = connector.ConnectInstrument(progress, 1);
            if (connected == 1) {
                LogInstrumentSelected();
                break;
            }
        }
    }
    // The instrument chosen there is connected in turn (each pass is the
    // user's choice, so this ends when the user stops choosing).
    // The dialog connects the instrument chosen there itself (OK ends it
    // only once connected).
    if (openSelection && selection)
        selection->DoModal();
    PostLinkChanged(this);
}

void CVeltranoApp::ReconnectAfterResume()
{
    CProgressWnd progress;
    CProgressWnd* window = progress.Create(FindMainFrame(), CString(CLoadStr(IDS_INSTRUMENT_TITLE)), FALSE, FALSE)
                               ? &progress
                               : nullptr;
    // A second resume while a reconnection runs (its dialogs pump messages)
    // leaves that one alone.
    if (m_LinkWasUp == 1 && m_ReconnectBusy == 0) {
        m_ReconnectBusy = 1;
        const int type = GetInstrumentType();
        const CString text = CString(CLoadStr(IDS_RECONNECTING));
        bool fallback = true;
        if (type == kTypeTotalStation || type == kTypeTotalStationDemo || type == kTypeDisto) {
            if (window)
                window->SetText(text);
            T2* t2 = GetT2();
            fallback = !(t2 && t2->Reconnect(window, text) == 1);
        } else if (IsGnssType(type)) {
            if (window)
                window->SetText(text);
            G2* g2 = GetG2();
            G2Base* driver = g2 ? g2->GetDriver() : nullptr;
            fallback = !(driver && driver->Connect() != 0);
        }
        if (fallback) {
            CInstProfDlg selection;
            ConnectInstrument(&selection, window);
        }
        m_ReconnectBusy = 0;
    }
    PostLinkChanged(this);
    if (window)
        window->DestroyWindow();
}

// ---- Raw-file comment -----------------------------------------------------------

void CVeltranoApp::LogInstrumentSelected()
{
    const int type = GetInstrumentType();
    T2* t2 = GetT2();
    G2* g2 = GetG2();
    CString kind;
    CString profile;
    CString model;
    switch (type) {
    case kTypeTotalStation:
    case kTypeDisto:
        kind = type == kTypeDisto ? L"Disto" : L"Total Station";
        if (t2) {
            profile = t2->GetActiveProfileName();
            model = t2->GetModelName(t2->GetModelId());
        }
        break;
    case kTypeTotalStationDemo:
        kind = L"Total Station";
        profile = L"None";
        model = L"Total Station Demo";
        break;
    case kTypeGnssRover:
    case kTypeGnssReference:
    case kTypeGnssRoverDemo:
        kind = type == kTypeGnssRoverDemo ? L"GNSS Rover Demo" : L"GNSS";
        if (g2) {
            profile = g2->GetConfig()->GetActiveProfileName();
            model = g2->GetConfig()->GetActiveModel()->Name;
        }
        break;
    default:
        return;
    }
    CString line;
    line.Format(kInstrumentSelected, static_cast<LPCTSTR>(kind), static_cast<LPCTSTR>(RecordField(profile)),
                static_cast<LPCTSTR>(RecordField(model)));
    if (CTDSRaw* raw = GetZIRRaw())
        raw->WriteCommentString(line);
}

// ---- Station-setup check ---------------------------------------------------------

void CVeltranoApp::CheckStationSetup(int ask, int menu, int skipAsk)
{
    const int type = GetInstrumentType();
    if (IsGnssType(type))
        return;
    TraverseCtrl* traverse = GetTraverseCtrl();
    const bool assistant = traverse && traverse->GetUseAssistantOnOpen() != 0;
    T2* t2 = GetT2();
    const bool linked = t2 && t2->IsConnected() == 1;
    CT2DialogBar* bar = FindT2Bar(this);
    // The ask flag: question a setup kept from an earlier run.
    const int askFlag = traverse ? traverse->m_ShowUseLastSetup : 0;
    auto drawSetup = [traverse] {
        if (traverse)
            traverse->DrawSetup(nullptr);
    };

    // Requests, while the assistant is on: the first that matches is handled.
    if (m_NoSetupPrompt == 0 && assistant) {
        if (ask != 0 && menu != 0) {
            AskUseLastSetup();
            drawSetup();
            return;
        }
        if (m_SetupCheckRequest) {
            m_SetupCheckRequest = 0;
            if (linked) {
                AskResumeSetup();
                drawSetup();
            } else {
                AskUseLastSetup();
            }
            return;
        }
        if (m_RetryRequest || m_ProfileConnectRequest) {
            if (m_SetupDone == 1)
                return;
            m_SetupDone = 1;
            if (askFlag == 1) {
                if (linked) {
                    PromptResumeSetup();
                    drawSetup();
                } else {
                    PromptUseLastSetup();
                }
            }
            m_RetryRequest = 0;
            m_ProfileConnectRequest = 0;
            return;
        }
        if (m_AssistantRequest || m_ProfileAssistantRequest) {
            if (askFlag == 1) {
                AskUseLastSetup();
            } else {
                ClearHudText(this);
                if (bar)
                    bar->RunMeasurementMode(kModeStandard, L"");
            }
            m_AssistantRequest = 0;
            m_ProfileAssistantRequest = 0;
            drawSetup();
            return;
        }
    }

    if (assistant && m_SetupDone == 1 && menu == 0)
        return;
    m_SetupDone = 1;
    const bool q = linked && assistant && menu != 0 && skipAsk == 0;

    // Until the traverse controller keeps its occupied station, a station set
    // in its orientation is the occupied station.
    COrientate* orientation = traverse ? traverse->GetOrientation() : nullptr;
    const bool occupied = orientation && orientation->HasStationPoint();
    if (IsTotalStationType() && occupied) {
        if (askFlag == 1 && m_NoSetupPrompt == 0) {
            CPrompt prompt(IDS_SETUP_TITLE, nullptr, kQuestionSound, 0);
            int answer = 0;
            if (q) {
                answer = prompt.AskTwoChoices(CString(CLoadStr(IDS_RESUME_SETUP)), 1, L"");
            } else {
                answer = prompt.AskTwoChoices(CString(CLoadStr(IDS_USE_LAST_SETUP)), 1,
                                              CString(CLoadStr(IDS_DO_NOT_ASK_AGAIN)));
                // "Do not ask again": the question is off from now on.
                if (prompt.GetCheckState() == BST_CHECKED)
                    traverse->m_ShowUseLastSetup = 0;
            }
            const bool first = answer == 1;
            if (q && first) {
                if (bar) {
                    bar->SetMeasureMode(kModeCheckSetup);
                    bar->RunMeasurementMode(kModeCheckSetup, CString(CLoadStr(IDS_CHECK_BACKSIGHT)));
                }
            } else if (q) {
                orientation->Reset();
                if (bar)
                    bar->SetMeasureMode(kModeIdle);
            } else if (first) {
                if (bar)
                    bar->RunMeasurementMode(kModeStandard, L"");
            } else {
                ClearHudText(this);
                orientation->Reset();
                PostLinkChanged(this);
                if (bar)
                    bar->SetMeasureMode(kModeIdle);
            }
        } else {
            ClearHudText(this);
            if (bar)
                bar->RunMeasurementMode(kModeStandard, L"");
            return;
        }
    }
    drawSetup();
}

// ---- Services framekit code calls ---------------------------------------------------

int CVeltranoApp::IsDistoConnected()
{
    T2* t2 = GetT2();
    return t2 && t2->IsDistoProfileActive() && t2->IsConnected() ? 1 : 0;
}

void CVeltranoApp::SetDistoNotifyWindow(CWnd* window)
{
    if (T2* t2 = GetT2())
        t2->SetDistoNotifyWindow(window);
}

int CVeltranoApp::MeasureGnssPoint(CString* pointId)
{
    G2* g2 = GetG2();
    if (!g2)
        return 0;
    CT2DialogBar* bar = FindT2Bar(this);
    const int mode = bar ? bar->GetMeasureMode() : CT2DialogBar::MODE_GNSS_POINT;
    // A measurement that did not happen leaves the caller's id alone: an old
    // id handed back as "measured" would store the wrong point.
    if (g2->ExecuteCommand(mode) != 1)
        return 0;
    if (pointId)
        *pointId = g2->m_LastMeasuredPointId;
    PlayEventSound(kSoundMeasured);
    return 1;
}

int CVeltranoApp::GetReadingDistanceText(CString* text)
{
    T2* t2 = GetT2();
    CSurveyUtility* util = GetUtil();
    if (!text || !t2 || !util)
        return 0;
    *text = util->FormatDistance(t2->GetCurrentReading().m_Value1, DistanceFormat{});
    return 1;
}

int CVeltranoApp::GetReadingText(CString* text)
{
    T2* t2 = GetT2();
    if (!text || !t2)
        return 0;
    *text = t2->GetCurrentReading().m_Text + L"...";
    return 1;
}

int CVeltranoApp::FillMeasureMenu(UINT bits, vl::res::Menu* menu)
{
    if (!menu)
        return 0;
    // Bit, item id and text of each item, in the menu's order.
    struct Entry {
        UINT bit;
        UINT id;
        UINT text;
    };
    static constexpr Entry kEntries[] = {
        {0x1, 1, 21842},     {0x1000, 4096, 21855}, {0x100, 256, 21849}, {0x200, 512, 21849},
        {0x400, 2, 21843},   {0x800, 4, 21843},     {0x2, 2, 21843},     {0x4, 4, 21843},
        {0x8, 8, 21845},     {0x10, 16, 21846},     {0x20, 32, 21854},   {0x40, 64, 21847},
    };
    constexpr UINT kReadingBit = 0x80;
    constexpr UINT kReadingItem = 128;
    constexpr UINT kCancelText = 21848;
    auto add = [menu](UINT id, const CString& text) {
        vl::res::MenuItem item;
        item.id = id;
        item.text = static_cast<LPCTSTR>(text);
        menu->items.push_back(std::move(item));
    };
    for (const Entry& e : kEntries)
        if (bits & e.bit)
            add(e.id, CString(CLoadStr(e.text)));
    if (bits & kReadingBit) {
        CString reading;
        GetReadingText(&reading);
        add(kReadingItem, reading + CString(CLoadStr(IDS_USE_READING)));
    }
    vl::res::MenuItem separator;
    separator.flags = vl::res::kMenuSeparator;
    menu->items.push_back(separator);
    add(0, CString(CLoadStr(kCancelText)));
    return 1;
}

void CVeltranoApp::TraceUserText(LPCTSTR text, int value)
{
    (void)value;
    T2* t2 = GetT2();
    if (!t2 || t2->IsConnected() != 1 || !text)
        return;
    // The trace holds 8-bit text in the system code page; control
    // characters are written as their codes, so a note stays one line.
    const CStringA narrow(text);
    if (CGPSSerial* port = t2->GetPort())
        port->TraceBytes(narrow, -1, CGPSSerial::TRACE_USER);
}
