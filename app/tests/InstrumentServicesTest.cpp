// The instrument connection services: the connect loop with its reconnect
// dialog, the raw-file comment naming the instrument, the link state over a
// suspend and the reconnection after the resume, the station-setup check,
// and the instrument services framekit code calls.
#include "AppRawServices.h"
#include "CgPoint.h"
#include "DlgReconnect.h"
#include "Encoding.h"
#include "G2.h"
#include "GPSSerial.h"
#include "LinkClock.h"
#include "RawServices.h"
#include "WinRegistry.h"
#include "InstProfDlg.h"
#include "ComboTestSupport.h"
#include "LoadStr.h"
#include "MainFrm.h"
#include "Prompt.h"
#include "ResourceLibrary.h"
#include "ResourceTypes.h"
#include "SurveyUtility.h"
#include "SysMetrics.h"
#include "T2.h"
#include "T2DialogBar.h"
#include "TDSRaw.h"
#include "TestSupport.h"
#include "TraverseCtrl.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "VeltranoDoc.h"
#include "VeltranoView.h"
#include "DocView.h"
#include "ProgressWnd.h"

#include "LangbaseTestSupport.h"

#include <pty.h>
#include <unistd.h>

#include "T2Host.h"

#include <gtest/gtest.h>

#include <cstring>

#include <thread>

#include <cwchar>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

namespace {

// A total-station driver whose connections succeed or fail as the test says.
class ScriptedT2 : public T2 {
public:
    std::deque<int> m_Outcomes;     // results of the next Connect calls (then 0)
    int m_ReconnectOutcome = 0;
    int m_Connects = 0;
    int m_Disconnects = 0;
    int m_Reconnects = 0;
    bool m_LastConnectHadWindow = false;
    int Connect(CProgressWnd* progress, int) override
    {
        ++m_Connects;
        m_LastConnectHadWindow = progress != nullptr;
        const int outcome = m_Outcomes.empty() ? 0 : m_Outcomes.front();
        if (!m_Outcomes.empty())
            m_Outcomes.pop_front();
        LinkUp = outcome;
        return outcome;
    }
    int Reconnect(CProgressWnd*, LPCTSTR) override
    {
        ++m_Reconnects;
        LinkUp = m_ReconnectOutcome;
        return m_ReconnectOutcome;
    }
    void Disconnect(int quiet) override
    {
        ++m_Disconnects;
        T2::Disconnect(quiet);
    }
    void SetLink(int up) { LinkUp = up; }
};

// A receiver driver that connects as the test says.
class ScriptedDriver : public G2Base {
public:
    std::deque<int> m_Outcomes;
    int m_Connects = 0;
    int m_Alive = 0;
    int Connect() override
    {
        ++m_Connects;
        const int outcome = m_Outcomes.empty() ? 0 : m_Outcomes.front();
        if (!m_Outcomes.empty())
            m_Outcomes.pop_front();
        m_Alive = outcome;
        return outcome;
    }
    int IsLinkAlive() override { return m_Alive; }
};

// A GNSS manager that measures a point when told to.
class MeasuringG2 : public G2 {
public:
    int m_Measures = 0;
    int m_Outcome = 0;
    int m_Command = 0;
    int ExecuteCommand(int command) override
    {
        ++m_Measures;
        m_Command = command;
        if (m_Outcome == 1)
            m_LastMeasuredPointId = L"GPS7";
        return m_Outcome;
    }
};

class SoundApp : public CVeltranoApp {
public:
    std::vector<int> m_Sounds;
    void PlayEventSound(int type) override { m_Sounds.push_back(type); }
};

int ModalsOf(UINT templateId)
{
    int count = 0;
    for (const auto& r : vl::ui::test::ModalLog())
        if (r.kind == L"dialog" && r.templateId == templateId)
            ++count;
    return count;
}

class InstrumentServicesTest : public LangbaseTest {
protected:
    void SetUp() override
    {
        LangbaseTest::SetUp();
        if (HasFatalFailure())
            return;
        vl::ui::SetScreenSize(480, 640);
        m_app.SetScreenSize(480, 640);
        m_t2 = new ScriptedT2;
        m_app.SetT2(m_t2);
        m_g2 = new MeasuringG2;
        m_app.SetG2(m_g2);
        m_g2->SetDriver(&m_driver);
    }
    void TearDown() override
    {
        if (m_frame && IsWindow(m_frameHwnd))
            m_frame->DestroyWindow();
        m_app.m_pMainWnd = nullptr;
        if (m_g2)
            m_g2->SetDriver(nullptr);
        LangbaseTest::TearDown();
    }

    // Attaches a raw file to the writer; its device path.
    std::wstring AttachRaw()
    {
        fs::create_directories(vl::test::HostPath(L"\\VL Projects\\Job1"));
        const std::wstring path = L"\\VL Projects\\Job1\\Job1.raw";
        fs::remove(vl::test::HostPath(path));
        EXPECT_EQ(m_app.GetZIRRaw()->SetFile(path.c_str(), 1), 1);
        return path;
    }
    // The raw file's text after its UTF-8 byte-order mark.
    std::string RawText(const std::wstring& path)
    {
        const std::string text = vl::test::ReadHostFile(vl::test::HostPath(path));
        EXPECT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
        return text.substr(std::min<std::size_t>(3, text.size()));
    }

    // A main frame with its instrument bar (the deferred start it posts ends
    // at once, no project is opened).
    CMainFrame* MakeFrame()
    {
        setenv("VELTRANO_EXIT_WHEN_IDLE", "0", 1);
        m_app.m_FirstLoadLanguage = 0;
        auto* doc = new CVeltranoDoc;
        CCreateContext ctx;
        ctx.m_pNewViewClass = RUNTIME_CLASS(CVeltranoView);
        ctx.m_pCurrentDoc = doc;
        auto* frame = new CMainFrame;
        EXPECT_TRUE(frame->Create(nullptr, L"Veltrano", WS_POPUP | WS_VISIBLE, CRect(0, 0, 480, 640), nullptr, nullptr,
                                  0, &ctx));
        m_app.m_pMainWnd = frame;
        m_frame = frame;
        m_frameHwnd = frame->GetSafeHwnd();
        vl::ui::test::ProcessEvents();
        unsetenv("VELTRANO_EXIT_WHEN_IDLE");
        return frame;
    }

    SoundApp m_app;
    ScriptedT2* m_t2 = nullptr;
    MeasuringG2* m_g2 = nullptr;
    ScriptedDriver m_driver;
    CMainFrame* m_frame = nullptr;
    HWND m_frameHwnd = nullptr;
};

// Each pass of the connect loop: the reconnect dialog unless it is the silent
// first attempt of AutoReconnect 1; its endings (3399 again, 3401 the
// instrument selection, 3400 carry on, 0 cancelled); a type without an
// instrument goes straight to the selection. A failed attempt always asks the
// user again, so an unanswered dialog (0) ends the loop.
TEST_F(InstrumentServicesTest, ConnectLoop)
{
    constexpr int kCancelled = 0;
    const struct {
        const char* name;
        int type;
        int autoReconnect;
        std::vector<int> outcomes;   // connection results in order
        std::vector<int> endings;    // reconnect dialog endings in order
        int dialogs;                 // reconnect dialogs shown
        int connects;                // connection attempts
        bool selection;              // the instrument selection ran
        int retryRequest;            // R2 afterwards
        bool logged;                 // the instrument comment was written
    } cases[] = {
        {"no instrument (1)", 1, 1, {}, {}, 0, 0, true, 0, false},
        {"no instrument (64)", 64, 0, {}, {}, 0, 0, true, 0, false},
        {"silent first attempt", 2, 1, {1}, {}, 0, 1, false, 0, true},
        {"silent attempt fails, then again", 2, 1, {0, 1}, {3399}, 1, 2, false, 1, true},
        {"asked first, again", 2, 0, {1}, {3399}, 1, 1, false, 1, true},
        {"asked first, other instrument", 2, 0, {}, {3401}, 1, 0, true, 0, false},
        {"asked first, carry on", 2, 0, {}, {3400}, 1, 0, false, 0, false},
        {"asked first, cancelled", 256, 0, {}, {kCancelled}, 1, 0, false, 0, false},
        {"two failures then carry on", 2, 1, {0, 0}, {3399, 3400}, 2, 2, false, 1, false},
        {"failure left unanswered ends", 2, 1, {0}, {}, 1, 1, false, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vl::ui::test::ClearModalLog();
        m_app.SetInstrumentType(c.type);
        m_app.m_AutoReconnect = c.autoReconnect;
        m_app.m_RetryRequest = 0;
        m_t2->m_Outcomes.assign(c.outcomes.begin(), c.outcomes.end());
        m_t2->m_Connects = 0;
        m_t2->SetRetry(0);
        m_t2->SetLink(0);
        const std::wstring raw = AttachRaw();
        for (int ending : c.endings) {
            if (ending == 3400)
                AnswerNextModal(ModalScript().Press(IDOK));
            else if (ending == kCancelled)
                AnswerNextModal(ModalScript().End(IDCANCEL));
            else
                AnswerNextModal(ending);
        }
        CInstProfDlg selection;
        AnswerNextModal(ModalScript().End(IDCANCEL));   // the selection, when it runs
        m_app.ConnectInstrument(&selection, nullptr);
        vl::ui::test::ClearModalAnswers();

        EXPECT_EQ(ModalsOf(CDlgReconnect::IDD_PORTRAIT), c.dialogs);
        EXPECT_EQ(m_t2->m_Connects, c.connects);
        EXPECT_EQ(ModalsOf(CInstProfDlg::IDD), c.selection ? 1 : 0);
        EXPECT_EQ(m_app.m_RetryRequest, c.retryRequest);
        EXPECT_EQ(m_t2->GetRetry(), c.retryRequest);
        EXPECT_EQ(RawText(raw).find("--Instrument Selected:") != std::string::npos, c.logged) << RawText(raw);
    }
}

// The demo total station connects its demo model without a window; a GNSS
// type activates the profile selected for its kind and connects through the
// GNSS manager.
TEST_F(InstrumentServicesTest, ConnectByType)
{
    CProgressWnd progress;
    ASSERT_TRUE(progress.Create(nullptr, L"Connecting", FALSE, FALSE));
    CProgressWnd* window = &progress;
    m_app.m_AutoReconnect = 1;

    InstrumentModelRecord demo;
    demo.ModelId = kDemoModelId;
    m_t2->SetModelTable({demo});
    m_app.SetInstrumentType(3);
    m_t2->m_Outcomes = {1};
    m_app.ConnectInstrument(nullptr, window);
    EXPECT_EQ(m_t2->GetModelId(), 1u);
    EXPECT_FALSE(m_t2->m_LastConnectHadWindow);
    EXPECT_EQ(m_t2->m_Disconnects, 0);

    m_app.SetInstrumentType(2);
    m_t2->m_Outcomes = {1};
    m_app.ConnectInstrument(nullptr, window);
    EXPECT_TRUE(m_t2->m_LastConnectHadWindow);
    EXPECT_EQ(m_t2->m_Disconnects, 1);

    // The reconnect wait passes at once; the user turned the reference
    // station's notice off earlier.
    m_g2->m_Pause = [](DWORD) {};
    m_g2->m_ShowGPSRefSetup = 0;
    m_g2->GetConfig()->AddProfile(CString(L"Base North"), 16);
    m_g2->GetConfig()->AddProfile(CString(L"Rover"), 4);
    // A receiver connects to a project with a coordinate system.
    m_app.SetProjectCoordSys(L"UTM83-11");
    m_app.SetInstrumentType(16);
    m_driver.m_Outcomes = {1};
    m_app.ConnectInstrument(nullptr, nullptr);
    EXPECT_EQ(m_driver.m_Connects, 1);
    EXPECT_EQ(m_g2->GetConfig()->GetActiveProfile()->Mode, 16);
    EXPECT_EQ(m_g2->GetConfig()->GetActiveProfileName(), CString(L"Base North"));
    EXPECT_EQ(m_g2->IsReceiverOnline(), 1);
    EXPECT_EQ(vl::ui::test::ModalLog().size(), 0u);
}

// The comment record written into the raw file (a text line of the device,
// ending in CR LF) for each instrument type; names cannot break the record.
TEST_F(InstrumentServicesTest, InstrumentCommentPerType)
{
    InstrumentModelRecord record;
    record.ModelId = 0x100004;
    std::wcscpy(record.ModelName, L"TS-16");
    m_t2->SetModelTable({record});
    m_t2->SetActiveProfile(L"Shop TS", 0x100004);
    m_g2->GetConfig()->AddProfile(CString(L"Rover East"), 4);
    m_g2->GetConfig()->AddProfile(CString(L"Demo"), 32);
    const struct {
        int type;
        int gnssKind;   // profile activated first (0: none)
        const char* expected;   // the line written, empty: nothing
    } cases[] = {
        {2, 0, "--Instrument Selected: Type=Total Station,Profile=Shop TS,Model=TS-16\r\n"},
        {3, 0, "--Instrument Selected: Type=Total Station,Profile=None,Model=Total Station Demo\r\n"},
        {4, 4, "--Instrument Selected: Type=GNSS,Profile=Rover East,Model=Basic\r\n"},
        {16, 4, "--Instrument Selected: Type=GNSS,Profile=Reference Sample,Model=Basic\r\n"},
        {32, 32, "--Instrument Selected: Type=GNSS Rover Demo,Profile=GNSS Rover Demo,Model=Basic\r\n"},
        {256, 0, "--Instrument Selected: Type=Disto,Profile=Shop TS,Model=TS-16\r\n"},
        {64, 0, ""},
        {1, 0, ""},
        {99, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type));
        const std::wstring raw = AttachRaw();
        if (c.gnssKind)
            m_g2->GetConfig()->ActivateSelectedProfile(c.gnssKind);
        m_app.SetInstrumentType(c.type);
        m_app.LogInstrumentSelected();
        EXPECT_EQ(RawText(raw), c.expected);
    }

    // A name with a line break and a comma stays inside its one field.
    m_t2->SetActiveProfile(L"North\r\n--JB,NMforged", 0x100004);
    m_app.SetInstrumentType(2);
    const std::wstring raw = AttachRaw();
    m_app.LogInstrumentSelected();
    EXPECT_EQ(RawText(raw), "--Instrument Selected: Type=Total Station,Profile=North  --JB NMforged,Model=TS-16\r\n");
}

// The program's services of the driver: a comment record goes into the raw
// file; a notice posted from a driver thread returns at once and is shown on
// the frame's thread, once.
TEST_F(InstrumentServicesTest, DriverCommentsAndPostedNotices)
{
    const std::wstring raw = AttachRaw();
    GetT2Host()->WriteRawComment(L"EDM Mode: Standard");
    EXPECT_EQ(RawText(raw), "--EDM Mode: Standard\r\n");

    MakeFrame();
    int shown = 0;
    AnswerNextModal(ModalScript().Run([&](CWnd*) { ++shown; }).End(IDOK));
    std::thread poster([] { GetT2Host()->PostNotice(L"Rotator", L"Must be connected to the instrument!"); });
    poster.join();
    EXPECT_EQ(shown, 0);
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(shown, 1);
}

// What the driver asks the program of its measuring bar and menu: the target
// kind of the bar's measuring mode (the modes that keep the last target ask
// the driver which that was; no bar or a mode without a target: foresight),
// the dual-instrument flags (switching to GNSS needs the GNSS side too) and
// the redraw of the setup on the map.
TEST_F(InstrumentServicesTest, DriverServicesOfTheBarAndMenu)
{
    T2Host* host = GetT2Host();
    EXPECT_EQ(host->GetMeasuringTargetKind(), 1);   // no frame, no bar

    CT2DialogBar* bar = MakeFrame()->GetT2Bar();
    ASSERT_NE(bar, nullptr);
    const struct {
        int mode;
        int lastApplied;   // the driver's last applied target kind
        int expected;
    } cases[] = {
        {2, 2, 1},    // store: foresight
        {19, 1, 2},   // backsight modes
        {26, 1, 2},
        {3, 2, 2},    // keeps the last target
        {3, 1, 1},
        {33, 2, 1},   // a GNSS mode aims at no target
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        m_t2->ApplyTarget(c.lastApplied, 0, nullptr);
        bar->SetMeasureMode(c.mode);
        EXPECT_EQ(host->GetMeasuringTargetKind(), c.expected);
    }

    EXPECT_EQ(host->GetDualInstrumentMode(), 0);
    EXPECT_EQ(host->GetGnssSwitchAllowed(), 0);
    m_app.m_DualInstrumentMode = 1;
    m_app.m_GnssSwitchAllowed = 1;
    EXPECT_EQ(host->GetDualInstrumentMode(), 1);
    EXPECT_EQ(host->GetGnssSwitchAllowed(), 1);
    m_g2->SetDriver(nullptr);
    m_app.SetG2(nullptr);
    m_g2 = nullptr;
    EXPECT_EQ(host->GetGnssSwitchAllowed(), 0);

    TraverseCtrl* traverse = m_app.GetTraverseCtrl();
    ASSERT_NE(traverse, nullptr);
    traverse->m_SetupDraws = 0;
    host->RedrawSetupOnMap();
    EXPECT_EQ(traverse->m_SetupDraws, 1);
}

// The link state recorded before a suspend, by instrument type.
TEST_F(InstrumentServicesTest, LinkStateBeforeSuspend)
{
    const struct {
        int type;
        int t2Up;
        int receiverUp;
        int expected;
    } cases[] = {
        {2, 1, 0, 1}, {3, 1, 0, 1}, {256, 1, 0, 1}, {2, 0, 1, 0}, {4, 1, 0, 0},
        {4, 0, 1, 1}, {16, 0, 1, 1}, {32, 0, 1, 1}, {1, 1, 1, 0}, {64, 1, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type));
        m_app.SetInstrumentType(c.type);
        m_t2->SetLink(c.t2Up);
        m_driver.m_Alive = c.receiverUp;
        m_app.UpdateInstrumentLinkState(1, 0x200000);
        EXPECT_EQ(m_app.GetLinkWasUp(), c.expected);
    }
}

// After the resume: a link that was down is not reconnected, the bar only
// hears that the link may have changed; a link that was up is reconnected,
// falling back to the connect loop when that fails; a resume arriving while
// one runs does nothing.
TEST_F(InstrumentServicesTest, ReconnectAfterResume)
{
    CMainFrame* frame = MakeFrame();
    CT2DialogBar* bar = frame->GetT2Bar();
    ASSERT_TRUE(bar && bar->GetSafeHwnd());
    m_app.SetInstrumentType(2);
    m_app.m_AutoReconnect = 0;

    // Down at suspend.
    m_t2->SetLink(0);
    m_app.UpdateInstrumentLinkState(1, 0x200000);
    int messages = bar->GetLinkMessageCount();
    m_app.ReconnectAfterResume();
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(m_t2->m_Reconnects, 0);
    EXPECT_EQ(m_t2->m_Connects, 0);
    EXPECT_EQ(ModalsOf(CDlgReconnect::IDD_PORTRAIT), 0);
    EXPECT_EQ(bar->GetLinkMessageCount(), messages + 1);

    // Up at suspend, the driver reconnects.
    m_t2->SetLink(1);
    m_app.UpdateInstrumentLinkState(1, 0x200000);
    m_t2->m_ReconnectOutcome = 1;
    m_app.ReconnectAfterResume();
    EXPECT_EQ(m_t2->m_Reconnects, 1);
    EXPECT_EQ(ModalsOf(CDlgReconnect::IDD_PORTRAIT), 0);

    // Up at suspend, the reconnection fails: the connect loop asks; a second
    // resume arriving while its dialog is up does nothing.
    m_t2->m_ReconnectOutcome = 0;
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd*) {
                            EXPECT_EQ(m_app.IsReconnectBusy(), 1);
                            m_app.ReconnectAfterResume();
                        })
                        .Press(IDOK));
    m_app.ReconnectAfterResume();
    EXPECT_EQ(m_t2->m_Reconnects, 2);
    EXPECT_EQ(ModalsOf(CDlgReconnect::IDD_PORTRAIT), 1);
    EXPECT_EQ(m_app.IsReconnectBusy(), 0);
    messages = bar->GetLinkMessageCount();
    vl::ui::test::ProcessEvents();
    EXPECT_GE(bar->GetLinkMessageCount(), messages + 1);
}

// The station-setup check: GNSS types change nothing; while the assistant
// is on, the first request that matches is handled and cleared; otherwise
// the check asks about a kept setup once per run.
TEST_F(InstrumentServicesTest, StationSetupCheck)
{
    const struct {
        const char* name;
        int type;
        int assistant;
        int linked;
        int askFlag;
        int station;                    // an occupied station is kept
        int noPrompt;
        int requests[5];                // R1..R5 before
        int setupDone;                  // before
        int a, m, s;                    // the check's arguments
        int answer;                     // of the prompt, when one comes
        int tick;                       // tick its check box
        std::vector<UINT> prompts;      // messages asked
        int requestsAfter[5];
        int setupDoneAfter;
        int draws;
        int orientationResets;
        int askFlagAfter;
    } cases[] = {
        {"GNSS changes nothing", 4, 1, 1, 1, 1, 0, {1, 1, 1, 1, 1}, 0, 1, 1, 0, 1, 0, {}, {1, 1, 1, 1, 1}, 0, 0, 0, 1},
        {"ask and menu", 2, 1, 0, 1, 1, 0, {0, 0, 0, 0, 0}, 0, 1, 1, 0, 1, 0, {32116}, {0, 0, 0, 0, 0}, 1, 1, 0, 1},
        {"R1 linked", 2, 1, 1, 1, 1, 0, {1, 0, 0, 0, 0}, 0, 0, 0, 0, 1, 0, {16660}, {0, 0, 0, 0, 0}, 1, 1, 0, 1},
        {"R1 not linked", 2, 1, 0, 1, 1, 0, {1, 0, 0, 0, 0}, 0, 0, 0, 0, 1, 0, {32116}, {0, 0, 0, 0, 0}, 1, 0, 0, 1},
        {"R2 after the question", 2, 1, 1, 1, 1, 0, {0, 1, 0, 0, 0}, 1, 0, 0, 0, 1, 0, {}, {0, 1, 0, 0, 0}, 1, 0, 0, 1},
        {"R2 linked", 2, 1, 1, 1, 1, 0, {0, 1, 0, 0, 0}, 0, 0, 0, 0, 1, 0, {16660}, {0, 0, 0, 0, 0}, 1, 1, 0, 1},
        {"R3 not linked", 3, 1, 0, 1, 1, 0, {0, 0, 1, 0, 0}, 0, 0, 0, 0, 0, 0, {32116}, {0, 0, 0, 0, 0}, 1, 0, 1, 1},
        {"R3 not asking", 2, 1, 0, 0, 1, 0, {0, 0, 1, 0, 0}, 0, 0, 0, 0, 1, 0, {}, {0, 0, 0, 0, 0}, 1, 0, 0, 0},
        {"R4 asking", 2, 1, 0, 1, 1, 0, {0, 0, 0, 1, 0}, 0, 0, 0, 0, 1, 0, {32116}, {0, 0, 0, 0, 0}, 1, 1, 0, 1},
        {"R5 not asking", 256, 1, 0, 0, 1, 0, {0, 0, 0, 0, 1}, 0, 0, 0, 0, 1, 0, {}, {0, 0, 0, 0, 0}, 0, 1, 0, 0},
        {"no-setup-prompt keeps requests", 2, 1, 1, 1, 1, 1, {1, 0, 0, 0, 0}, 0, 0, 0, 0, 1, 0, {}, {1, 0, 0, 0, 0}, 1, 0, 0, 1},
        {"kept setup declined", 2, 0, 0, 1, 1, 0, {0, 0, 0, 0, 0}, 0, 0, 0, 0, 0, 0, {32116}, {0, 0, 0, 0, 0}, 1, 1, 1, 1},
        {"kept setup, do not ask again", 2, 0, 0, 1, 1, 0, {0, 0, 0, 0, 0}, 0, 0, 0, 0, 1, 1, {32116}, {0, 0, 0, 0, 0}, 1, 1, 0, 0},
        {"linked from the menu: resume", 2, 1, 1, 1, 1, 0, {0, 0, 0, 0, 0}, 1, 0, 1, 0, 0, 0, {16660}, {0, 0, 0, 0, 0}, 1, 1, 1, 1},
        {"menu, skip-ask: no resume question", 2, 1, 1, 1, 1, 0, {0, 0, 0, 0, 0}, 1, 0, 1, 1, 1, 0, {32116}, {0, 0, 0, 0, 0}, 1, 1, 0, 1},
        {"asked already, not from the menu", 2, 1, 1, 1, 1, 0, {0, 0, 0, 0, 0}, 1, 0, 0, 0, 1, 0, {}, {0, 0, 0, 0, 0}, 1, 0, 0, 1},
        {"no station kept", 2, 0, 0, 1, 0, 0, {0, 0, 0, 0, 0}, 0, 0, 0, 0, 1, 0, {}, {0, 0, 0, 0, 0}, 1, 1, 0, 1},
        {"station kept, not asking", 2, 0, 0, 0, 1, 0, {0, 0, 0, 0, 0}, 0, 0, 0, 0, 1, 0, {}, {0, 0, 0, 0, 0}, 1, 0, 0, 0},
        {"GNSS reference", 16, 0, 0, 1, 1, 0, {0, 0, 0, 0, 0}, 0, 0, 0, 0, 1, 0, {}, {0, 0, 0, 0, 0}, 0, 0, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CPrompt::ResetTestHook();
        m_app.SetInstrumentType(c.type);
        TraverseCtrl* traverse = m_app.GetTraverseCtrl();
        traverse->SetUseAssistantOnOpen(c.assistant);
        traverse->m_ShowUseLastSetup = c.askFlag;
        CgPoint kept(L"1", 1000.0, 2000.0, 100.0);
        *traverse->GetOrientation() = COrientate();
        traverse->GetOrientation()->SetStationPoint(c.station ? &kept : nullptr);
        traverse->m_SetupDraws = 0;
        m_t2->SetLink(c.linked);
        m_app.m_NoSetupPrompt = c.noPrompt;
        int* requests[5] = {&m_app.m_SetupCheckRequest, &m_app.m_RetryRequest, &m_app.m_ProfileConnectRequest,
                            &m_app.m_AssistantRequest, &m_app.m_ProfileAssistantRequest};
        for (int i = 0; i < 5; ++i)
            *requests[i] = c.requests[i];
        m_app.m_SetupDone = c.setupDone;
        CPrompt::ScriptAnswer(c.answer, nullptr, c.tick ? BST_CHECKED : 0);

        m_app.CheckStationSetup(c.a, c.m, c.s);

        std::vector<UINT> asked;
        for (const CPrompt::Record& r : CPrompt::Shown()) {
            EXPECT_EQ(r.title, CString(CLoadStr(16674)));
            for (UINT id : {16660u, 32116u})
                if (r.message == CString(CLoadStr(id)))
                    asked.push_back(id);
        }
        EXPECT_EQ(asked, c.prompts);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(*requests[i], c.requestsAfter[i]) << "R" << i + 1;
        EXPECT_EQ(m_app.m_SetupDone, c.setupDoneAfter);
        EXPECT_EQ(traverse->m_SetupDraws, c.draws);
        EXPECT_EQ(traverse->GetOrientation()->HasStationPoint(), c.station && !c.orientationResets ? 1 : 0);
        traverse->GetOrientation()->Reset();
        EXPECT_EQ(traverse->m_ShowUseLastSetup, c.askFlagAfter);
    }
}

// The measure context menu: one item per bit in the menu's order, then a
// separator and the item 0.
TEST_F(InstrumentServicesTest, MeasureMenu)
{
    vl::res::Menu menu;
    EXPECT_EQ(m_app.FillMeasureMenu(0x2 | 0x400, &menu), 1);
    ASSERT_EQ(menu.items.size(), 4u);
    EXPECT_EQ(menu.items[0].id, 2u);
    EXPECT_EQ(menu.items[1].id, 2u);
    EXPECT_EQ(menu.items[0].text, std::wstring(CString(CLoadStr(21843))));
    EXPECT_TRUE(menu.items[2].IsSeparator());
    EXPECT_EQ(menu.items[3].id, 0u);
    EXPECT_EQ(menu.items[3].text, std::wstring(CString(CLoadStr(21848))));

    InstrumentReading reading;
    reading.m_Text = L"HA 12.3456";
    m_t2->SetCurrentReading(reading);
    vl::res::Menu all;
    m_app.FillMeasureMenu(0x1FFF, &all);
    std::vector<UINT> ids;
    for (const auto& item : all.items)
        ids.push_back(item.IsSeparator() ? 9999u : item.id);
    EXPECT_EQ(ids, (std::vector<UINT>{1, 4096, 256, 512, 2, 4, 2, 4, 8, 16, 32, 64, 128, 9999, 0}));
    EXPECT_EQ(all.items[12].text, std::wstring(L"HA 12.3456...") + std::wstring(CString(CLoadStr(15030))));
    EXPECT_EQ(all.items[2].text, std::wstring(CString(CLoadStr(21849))));
    EXPECT_EQ(all.items[1].text, std::wstring(CString(CLoadStr(21855))));
}

// The services framekit code calls: the laser meter's link, the current
// reading, a GNSS point, and the user line in the instrument trace.
TEST_F(InstrumentServicesTest, FramekitServices)
{
    // Laser distance meter: its profile and the link, both.
    for (int disto : {0, 1})
        for (int up : {0, 1}) {
            // A laser-device model in the active profile makes it a laser profile.
            m_t2->SetActiveProfile(L"D", disto ? 0x1000002 : 0x100004);
            m_t2->SetLink(up);
            EXPECT_EQ(m_app.IsDistoConnected(), disto && up ? 1 : 0);
        }
    CWnd window;
    m_app.SetDistoNotifyWindow(&window);
    EXPECT_EQ(m_t2->GetDistoNotifyWindow(), &window);

    // Reading texts.
    InstrumentReading reading;
    reading.m_Value1 = 12.3456;
    reading.m_Text = L"SD 12.346";
    m_t2->SetCurrentReading(reading);
    CString text;
    EXPECT_EQ(m_app.GetReadingText(&text), 1);
    EXPECT_EQ(text, CString(L"SD 12.346..."));
    EXPECT_EQ(m_app.GetReadingDistanceText(&text), 1);
    EXPECT_EQ(text, m_app.GetUtil()->FormatDistance(12.3456, DistanceFormat{}));
    EXPECT_NE(text.Find(L"12.3"), -1);

    // A GNSS point: measured, the id is copied and the sound plays; not
    // measured, the caller's id stays and nothing plays.
    CString id = L"old";
    m_g2->m_Outcome = 0;
    EXPECT_EQ(m_app.MeasureGnssPoint(&id), 0);
    EXPECT_EQ(id, CString(L"old"));
    EXPECT_TRUE(m_app.m_Sounds.empty());
    m_g2->m_Outcome = 1;
    EXPECT_EQ(m_app.MeasureGnssPoint(&id), 1);
    EXPECT_EQ(id, CString(L"GPS7"));
    EXPECT_EQ(m_g2->m_Command, static_cast<int>(CT2DialogBar::MODE_GNSS_POINT));
    EXPECT_EQ(m_app.m_Sounds, std::vector<int>{2});

    // Trace: a user line ("US") in the port's trace while the link is up
    // and "TraceLog" is on; a line break in the text is written as its
    // codes, so it cannot start a second line.
    fs::create_directories(vl::test::HostPath(L"\\Programs\\Veltrano"));
    const std::wstring trace = L"\\Programs\\Veltrano\\TraceTS.txt";
    int master = -1;
    int slave = -1;
    char device[256] = {};
    ASSERT_EQ(::openpty(&master, &slave, device, nullptr, nullptr), 0);
    vl::reg::SetString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Tessarine Software, Inc.\\Veltrano\\SerialPorts", L"COM1:",
                       std::wstring(CString(device)));
    // Link time stands still, so the entry's times are exactly 0 however
    // slowly the test runs (a sanitizer build); waits are real.
    struct FrozenClock : vl::links::LinkClock {
        DWORD Now() override { return 0; }
        DWORD Wait(const HANDLE* handles, DWORD count, DWORD ms) override
        {
            return vl::links::RealClock()->Wait(handles, count, ms);
        }
        void ToRealTime(DWORD ms, timespec* out) override { vl::links::RealClock()->ToRealTime(ms, out); }
    } frozen;
    CGPSSerial* port = m_t2->GetPort();
    port->SetClock(&frozen);
    port->TracePath = trace.c_str();
    ASSERT_EQ(port->OpenPort(1, 9600, 8, 1, 0, 0, 0, 0), 1);
    m_app.m_TraceLog = 1;
    m_t2->SetLink(0);
    m_app.TraceUserText(L"not linked", 0);
    EXPECT_FALSE(fs::exists(vl::test::HostPath(trace)));
    m_t2->SetLink(1);
    m_app.TraceUserText(L"Station 101\r\nUS forged", 5);
    const std::string written = vl::test::ReadHostFile(vl::test::HostPath(trace));
    EXPECT_NE(written.find("US:00000.00:00.00:Station 101[0x0D][0x0A]US forged\n"), std::string::npos) << written;
    m_app.m_TraceLog = 0;
    m_app.TraceUserText(L"off", 0);
    EXPECT_EQ(vl::test::ReadHostFile(vl::test::HostPath(trace)), written);
    port->ClosePort();
    port->SetClock(nullptr);
    ::close(master);
    ::close(slave);
}

} // namespace

// The instrument dialog's choices: each radio button makes its type the
// application's at once and fills the profile list from the profiles' owner;
// the buttons follow the type.
TEST_F(InstrumentServicesTest, InstrumentDialogChoicesFillTheProfileList)
{
    m_t2->AddProfile(L"Shop TS");
    m_t2->AddProfile(L"Field TS");
    m_g2->GetConfig()->AddProfile(4, L"Rover East");
    m_g2->GetConfig()->AddProfile(16, L"Base North");
    m_app.SetInstrumentType(64);
    m_app.m_AdminMode = 1;   // new and delete only for the administrator
    const struct {
        int button;
        int type;
        const wchar_t* listed;   // an entry the list must hold (null: empty list)
        bool profileButtons;     // new and delete enabled
        bool configure;
        bool ok;
    } cases[] = {
        {CInstProfDlg::IDC_TOTAL_STATION, 2, L"Field TS", true, true, true},
        {CInstProfDlg::IDC_LASER, 256, nullptr, true, true, true},
        {CInstProfDlg::IDC_ROVER, 4, L"Rover East", true, true, true},
        {CInstProfDlg::IDC_REFERENCE, 16, L"Base North", true, true, true},
        {CInstProfDlg::IDC_DEMO, 32, L"GNSS Rover Demo", false, true, true},
        {CInstProfDlg::IDC_NONE, 64, nullptr, false, false, true},
    };
    CInstProfDlg dialog;
    ModalScript script;
    for (const auto& c : cases) {
        script.Run([&, c](CWnd* w) {
            vl::ui::test::Tap(w->GetDlgItem(c.button), POINT {6, 6});
            vl::ui::test::ProcessEvents();
            EXPECT_EQ(m_app.GetInstrumentType(), c.type) << c.button;
            EXPECT_EQ(dialog.GetDialogType(), c.type);
            EXPECT_EQ(w->IsDlgButtonChecked(c.button), BST_CHECKED) << c.button;
            if (c.listed) {
                bool found = false;
                for (int i = 0; i < dialog.GetProfileCount(); ++i)
                    found = found || dialog.GetProfileText(i) == CString(c.listed);
                EXPECT_TRUE(found) << c.button;
            }
            if (c.type == 64)
                EXPECT_EQ(dialog.GetProfileCount(), 0);
            else
                EXPECT_GE(dialog.GetProfileSelection(), 0) << c.button;
            EXPECT_EQ(w->GetDlgItem(CInstProfDlg::IDC_NEW)->IsWindowEnabled() != FALSE, c.profileButtons);
            EXPECT_EQ(w->GetDlgItem(CInstProfDlg::IDC_CONFIGURE)->IsWindowEnabled() != FALSE, c.configure);
            EXPECT_EQ(w->GetDlgItem(IDOK)->IsWindowEnabled() != FALSE, c.ok) << c.button;
            EXPECT_EQ(dialog.GetConnectLabel(), CString(CLoadStr(CInstProfDlg::IDS_CONNECT_FIRST)));
        });
    }
    script.End(IDCANCEL);
    AnswerNextModal(script);
    dialog.DoModal();
    // Choosing a GNSS profile activates it for the connection.
    m_app.SetInstrumentType(4);
    EXPECT_EQ(m_g2->GetConfig()->GetSelectedProfileName(4), CString(L"Rover East"));
}

// A choice while an instrument is connected lets it go before the list is
// filled again; OK on a connected instrument disconnects it and the dialog
// stays open with the connect label; OK then connects and ends the dialog.
TEST_F(InstrumentServicesTest, InstrumentDialogConnectsAndDisconnects)
{
    // The demo total station: its choice needs no profile of the surveyor's.
    InstrumentModelRecord demo;
    demo.ModelId = kDemoModelId;
    m_t2->SetModelTable({demo});
    m_app.SetInstrumentType(3);
    m_t2->SetLink(1);
    CInstProfDlg dialog;
    int disconnectsAtChoice = -1;
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd*) {
                            EXPECT_EQ(dialog.GetConnectLabel(), CString(CLoadStr(CInstProfDlg::IDS_DISCONNECT)));
                        })
                        .Press(CInstProfDlg::IDC_ROVER)
                        .Run([&](CWnd*) {
                            disconnectsAtChoice = m_t2->m_Disconnects;
                            EXPECT_EQ(m_t2->IsConnected(), 0);
                            EXPECT_EQ(m_app.GetInstrumentType(), 4);
                        })
                        .Press(CInstProfDlg::IDC_DEMO)
                        .Run([&](CWnd*) {
                            EXPECT_EQ(m_app.GetInstrumentType(), 3);
                            m_t2->SetLink(1);
                            dialog.UpdateConnectButton();
                        })
                        .Press(IDOK)
                        .Run([&](CWnd* w) {
                            EXPECT_TRUE(w->IsWindowVisible());
                            EXPECT_EQ(m_t2->IsConnected(), 0);
                            EXPECT_EQ(dialog.GetConnectLabel(), CString(CLoadStr(CInstProfDlg::IDS_CONNECT)));
                            m_t2->m_Outcomes = {1};
                        })
                        .Press(IDOK));
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(disconnectsAtChoice, 1);
    EXPECT_EQ(m_t2->m_Disconnects, 2);
    EXPECT_EQ(m_t2->m_Connects, 1);
    EXPECT_EQ(m_t2->IsConnected(), 1);
}

// The dialog's connect by type: nothing to connect is a success, an unknown
// type is not, a failed connection gives the driver's result; 0 disconnects.
TEST_F(InstrumentServicesTest, InstrumentDialogConnectByType)
{
    const struct {
        int type;
        int outcome;
        int result;
        int connects;
    } cases[] = {{1, 1, 1, 0}, {64, 1, 1, 0}, {7, 1, 0, 0}, {2, 0, 0, 1}, {256, 1, 1, 1}};
    for (const auto& c : cases) {
        m_t2->m_Connects = 0;
        m_t2->m_Outcomes = {c.outcome};
        m_app.SetInstrumentType(c.type);
        CInstProfDlg dialog;
        EXPECT_EQ(dialog.ConnectInstrument(nullptr, 1), c.result) << c.type;
        EXPECT_EQ(m_t2->m_Connects, c.connects) << c.type;
    }
    m_t2->SetLink(1);
    CInstProfDlg dialog;
    EXPECT_EQ(dialog.ConnectInstrument(nullptr, 0), 0);
    EXPECT_EQ(m_t2->IsConnected(), 0);
}

// The demo choice lists the GNSS rover demo and the total-station demo; the
// total-station entry makes the type 3, and a later demo choice keeps it.
TEST_F(InstrumentServicesTest, InstrumentDialogDemoList)
{
    m_app.SetInstrumentType(2);
    CInstProfDlg dialog;
    std::vector<long> data;
    AnswerNextModal(ModalScript()
                        .Press(CInstProfDlg::IDC_DEMO)
                        .Run([&](CWnd* w) {
                            data = vl::test::ListData(w, CInstProfDlg::IDC_PROFILES);
                            EXPECT_EQ(m_app.GetInstrumentType(), 32);
                            vl::test::ChooseByData(w, CInstProfDlg::IDC_PROFILES, 3);
                            EXPECT_EQ(m_app.GetInstrumentType(), 3);
                            EXPECT_EQ(dialog.GetDemoIsTotalStation(), 1);
                        })
                        .Press(CInstProfDlg::IDC_ROVER)
                        .Press(CInstProfDlg::IDC_DEMO)
                        .Run([&](CWnd* w) {
                            EXPECT_EQ(m_app.GetInstrumentType(), 3);
                            auto* list = static_cast<CComboBox*>(w->GetDlgItem(CInstProfDlg::IDC_PROFILES));
                            EXPECT_EQ(static_cast<long>(list->GetItemData(list->GetCurSel())), 3);
                            EXPECT_FALSE(w->GetDlgItem(CInstProfDlg::IDC_NEW)->IsWindowEnabled());
                            EXPECT_FALSE(w->GetDlgItem(CInstProfDlg::IDC_DELETE)->IsWindowEnabled());
                        })
                        .End(IDCANCEL));
    dialog.DoModal();
    EXPECT_EQ(data, (std::vector<long> {32, 3}));
}

// New, duplicate and delete: a name in the list is refused with a message
// and asked again; an empty name is refused; the only profile is not
// deleted; a confirmed delete removes the selected one.
TEST_F(InstrumentServicesTest, InstrumentDialogProfiles)
{
    m_g2->GetConfig()->ResetProfiles();
    m_g2->GetConfig()->AddProfile(4, L"Rover East");
    m_app.SetInstrumentType(4);
    CInstProfDlg dialog;
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd*) {
                            EXPECT_EQ(dialog.GetProfileCount(), 1);
                            // The only profile stays: one message.
                            AnswerNextModal(ModalScript().End(IDCANCEL));
                            dialog.OnDeleteProfile();
                            EXPECT_EQ(dialog.GetProfileCount(), 1);
                            // A taken name: the message, then the question
                            // again, answered with a new name.
                            AnswerNextModal(ModalScript().End(IDCANCEL));
                            AnswerNextModal(ModalScript().SetText(CPrompt::IDC_INPUT, L"Rover West").Press(IDOK));
                            dialog.SetNameForNewProfile(L"Rover East");
                            dialog.OnNewProfile();
                            EXPECT_EQ(dialog.GetProfileCount(), 2);
                            EXPECT_EQ(dialog.GetProfileText(dialog.GetProfileSelection()), CString(L"Rover West"));
                            // Delete asks first; yes removes the selected.
                            AnswerNextModal(IDOK);
                            dialog.OnDeleteProfile();
                            EXPECT_EQ(dialog.GetProfileCount(), 1);
                            EXPECT_EQ(dialog.GetProfileText(0), CString(L"Rover East"));
                        })
                        .End(IDCANCEL));
    dialog.DoModal();
    EXPECT_EQ(vl::ui::test::PendingModalAnswers(), 0u);
}

// The dialog per instrument type, at both screen sizes.
TEST_F(InstrumentServicesTest, InstrumentDialogRendersPerType)
{
    const std::string folder = vl::test::BuildDir() + "/shots";
    fs::create_directories(folder);
    m_t2->AddProfile(L"Shop TS");
    m_g2->GetConfig()->AddProfile(4, L"Rover East");
    m_g2->GetConfig()->AddProfile(16, L"Base North");
    const struct {
        int type;
        const char* name;
    } types[] = {{2, "ts"}, {256, "laser"}, {4, "rover"}, {16, "reference"}, {32, "demo"}, {64, "none"}};
    for (const auto& size : {std::pair{480, 640}, {640, 480}}) {
        const int w = size.first, h = size.second;   // named copies: lambdas below capture them
        vl::ui::SetScreenSize(w, h);
        m_app.SetScreenSize(w, h);
        for (const auto& t : types) {
            m_app.SetInstrumentType(t.type);
            CInstProfDlg dialog;
            const std::string file =
                folder + "/instrument_dialog_" + t.name + "_" + std::to_string(w) + "x" + std::to_string(h) + ".png";
            AnswerNextModal(ModalScript()
                                .Run([&](CWnd* dlg) {
                                    vl::ui::test::ProcessEvents();
                                    CRect rc;
                                    dlg->GetWindowRect(&rc);
                                    EXPECT_EQ(rc.Width(), w);
                                    EXPECT_TRUE(vl::ui::RenderToPng(dlg, file));
                                })
                                .End(IDCANCEL));
            dialog.DoModal();
        }
    }
}

namespace {

// The raw file's tolerance comments come from the active GNSS profile: two
// points with the same set write them once.
TEST_F(InstrumentServicesTest, ToleranceCommentsOfTheActiveProfile)
{
    const std::wstring raw = AttachRaw();
    CRawServices* services = GetAppRawServices();
    m_g2->GetConfig()->ResetLastToleranceLines();
    m_g2->GetConfig()->GetActiveProfile()->Tilt.Enable = 0;
    services->WriteToleranceComments(*m_app.GetZIRRaw());
    services->WriteToleranceComments(*m_app.GetZIRRaw());
    const std::string text = RawText(raw);
    EXPECT_EQ(text.find("--GNSS Profile Tolerance RT: Obs=5,Solution="), 0u) << text;
    const std::size_t second = text.find("--GNSS Profile Tolerance PP: Not Active\r\n");
    ASSERT_NE(second, std::string::npos) << text;
    EXPECT_EQ(second + std::strlen("--GNSS Profile Tolerance PP: Not Active\r\n"), text.size()) << "written once";
}

} // namespace
