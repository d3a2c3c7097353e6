// The scan control page driven by taps against a scanning instrument behind a
// pseudo-terminal: the button rows of each state, the status line, start,
// pause, resume and abort, completion closing the page, the keys that would
// end the page while a scan runs, the progress observer's life, and the page
// at both screen sizes.
#include "../../../foundation/tests/FoundationTestApp.h"
#include "../../../totalstation/tests/T2TestSupport.h"

#include "AutoLocServices.h"
#include "Btn.h"
#include "CgPoint.h"
#include "LangbaseTestSupport.h"
#include "LoadStr.h"
#include "Orientate.h"
#include "Prompt.h"
#include "ScanControlDlg.h"
#include "ScanDriver.h"
#include "ScanParameters.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using vl::t2::test::GeoComPeer;
using vl::t2::test::GeoComRecord;
using vl::t2::test::PrepareDriver;
using vl::t2::test::RecordingT2Host;
using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

namespace {

// A station set up so that the scan can orient the circle.
class ControlSetupHost : public RecordingT2Host {
public:
    int GetCurrentSetup(COrientate* out) override
    {
        out->SetStationPoint(&station);
        out->m_InstrumentHeight = 1.5;
        out->m_BacksightAzimuth = 30.0;
        out->m_AzimuthSet = 1;
        return 1;
    }
    CgPoint station{L"1", 1000.0, 2000.0, 100.0};
};

// The main frame's scan-progress subject, as the program's services hand it
// out.
class ScanProgressServices : public CAutoLocServices {
public:
    // Hands out the fixture's own subject, so a test can notify the page directly and count who is
    // attached.
    CSubject* GetScanProgressSubject() override { return &subject; }
    CSubject subject;
};

// The application with its total-station driver.
class ScanInstrumentApp : public CFoundationTestApp {
public:
    // Null until SetUp points it at the connected driver.
    T2* GetT2() override { return driver; }
    T2* driver = nullptr;
};

// Counts the notifications it is told.
class CountingObserver : public CObserver {
public:
    void OnSubjectNotify(CSubject*, int, int, int) override { ++told; }
    int told = 0;
};

// Taps the centre of a control that must exist and be enabled, then lets the resulting events run.
// A failed assertion returns from this helper only; the calling script carries on.
void TapScanControl(CWnd* dlg, int id)
{
    CWnd* control = dlg->GetDlgItem(id);
    ASSERT_NE(control, nullptr) << id;
    ASSERT_TRUE(control->IsWindowEnabled()) << id;
    CRect r;
    control->GetClientRect(&r);
    vl::ui::test::Tap(control, r.CenterPoint());
    vl::ui::test::ProcessEvents();
}

class ScanControlDlgTest : public ScreenDialogTest<ScanInstrumentApp> {
protected:
    void SetUp() override
    {
        ScreenDialogTest::SetUp();
        // A fatal failure in the base SetUp returns only from that method, so it has to be checked
        // before going on.
        if (HasFatalFailure())
            return;
        InstrumentModelRecord record = GeoComRecord(CScanDriver::kScanningModel);
        record.LockStatusCommand.Clear();
        record.IsRobotic = 0;
        record.AnglesCommand.Set("%R1Q,2107,2107:1\r\n");
        // The reply is filed under 2107, the procedure number that the angles command above
        // carries.
        m_peer.SetValues(2107, ",1.0,1.5707963");
        // The 5 is the same value that m_peer is constructed with.
        PrepareDriver(m_driver, record, 5);
        ASSERT_EQ(m_driver.Connect(nullptr, 0), 1);
        // The status thread's own polls wait for a clock that does not move.
        m_driver.SetClock(&m_clock);
        m_scan = CScanDriver::Of(m_driver);
        m_app.driver = &m_driver;
        m_parameters.SetType(CScanParameters::TypeFullDome);
        // The replaced services are kept so that TearDown can put them back before m_services is
        // destroyed.
        m_previousServices = AutoLocServices::Install(&m_services);
    }
    void TearDown() override
    {
        AutoLocServices::Install(m_previousServices);
        // The driver lets go of the pinned clock before it disconnects.
        m_driver.SetClock(nullptr);
        m_driver.Disconnect(1);
        ScreenDialogTest::TearDown();
    }
    // A progress reply polled, then told as the frame tells it.
    void Progress(int percent)
    {
        m_peer.SetValues(23816, "," + std::to_string(percent));
        ASSERT_EQ(m_scan->PollProgress(m_driver), 1);
        m_services.subject.Notify(0, 0, 0);
        vl::ui::test::ProcessEvents();
    }
    // Back, second button, start, abort, pause: enabled or not.
    static std::vector<bool> Row(CWnd* dlg)
    {
        std::vector<bool> row;
        for (int id : {IDOK, IDCANCEL, int(CScanControlDlg::IDC_START), int(CScanControlDlg::IDC_ABORT),
                       int(CScanControlDlg::IDC_PAUSE)})
            row.push_back(dlg->GetDlgItem(id) && dlg->GetDlgItem(id)->IsWindowEnabled());
        return row;
    }
    static CString TextOf(CWnd* dlg, int id)
    {
        CString text;
        dlg->GetDlgItemText(id, text);
        return text;
    }
    int CountOf(int procedure) { return m_peer.CountOf(procedure); }

    // Members are destroyed in reverse order, so the clock, host and peer declared here outlive
    // the driver that is set up with them.
    vl::links::test::PinnedClock m_clock;
    ControlSetupHost m_host;
    GeoComPeer m_peer{5};
    T2 m_driver;
    CScanDriver* m_scan = nullptr;
    CScanParameters m_parameters;
    ScanProgressServices m_services;
    CAutoLocServices* m_previousServices = nullptr;
};

// Read in the order of Row: idle offers back and start, scanning offers abort and pause, paused
// offers start and abort. The second button is disabled in all three.
const std::vector<bool> kIdleRow{true, false, true, false, false};
const std::vector<bool> kScanningRow{false, false, false, true, true};
const std::vector<bool> kPausedRow{false, false, true, true, false};

TEST_F(ScanControlDlgTest, StartPauseResumeAndCompletionByTaps)
{
    CScanControlDlg page;
    page.SetParameters(&m_parameters);
    // The page finds the driver through the application before it is shown.
    EXPECT_EQ(page.GetScanDriver(), m_scan);
    AnswerNextModal(ModalScript().Run([&](CWnd* dlg) {
        vl::ui::test::ProcessEvents();
        EXPECT_EQ(Row(dlg), kIdleRow);
        EXPECT_EQ(TextOf(dlg, CScanControlDlg::IDC_STATUS), CString(L"Ready to scan"));
        EXPECT_EQ(TextOf(dlg, CScanControlDlg::IDC_START), CString(L"Start"));
        // The page has attached its observer by the time it is up; without it, Progress could not
        // reach the status line.
        EXPECT_EQ(m_services.subject.GetObserverCount(), 1);

        TapScanControl(dlg, CScanControlDlg::IDC_START);
        EXPECT_EQ(m_scan->GetState(), Scanning);
        EXPECT_EQ(CountOf(23809), 1);
        EXPECT_EQ(Row(dlg), kScanningRow);
        Progress(30);
        EXPECT_EQ(TextOf(dlg, CScanControlDlg::IDC_STATUS), CString(L"Scanning: 30%"));

        TapScanControl(dlg, CScanControlDlg::IDC_PAUSE);
        EXPECT_EQ(m_scan->GetState(), Paused);
        EXPECT_EQ(Row(dlg), kPausedRow);
        // The start button doubles as the resume button, so both go through the same control.
        EXPECT_EQ(TextOf(dlg, CScanControlDlg::IDC_START), CString(L"Resume"));
        EXPECT_EQ(TextOf(dlg, CScanControlDlg::IDC_STATUS), CString(L"Paused at 30%"));
        // Enter and Escape would end the page and restore the circle under
        // the paused scan: the page stays.
        const int restores = CountOf(2113);
        // Sent as commands because both buttons are disabled in this state, and TapScanControl
        // would stop at its enabled check.
        dlg->SendMessage(WM_COMMAND, IDOK, 0);
        dlg->SendMessage(WM_COMMAND, IDCANCEL, 0);
        vl::ui::test::ProcessEvents();
        EXPECT_TRUE(dlg->IsWindowVisible());
        EXPECT_EQ(m_scan->GetState(), Paused);
        // Compared with the count taken just before the two commands, so earlier uses of procedure
        // 2113 do not matter.
        EXPECT_EQ(CountOf(2113), restores);

        TapScanControl(dlg, CScanControlDlg::IDC_START);
        // Resuming sends 23814, whereas the first start sent 23809.
        EXPECT_EQ(CountOf(23814), 1);
        EXPECT_EQ(m_scan->GetState(), Scanning);
        EXPECT_EQ(Row(dlg), kScanningRow);
        EXPECT_EQ(m_scan->IsPrepared(), 1);
        // 100 %: the notification closes the page without a tap.
        m_peer.SetValues(23817, ",\"\\SCANS\\Scan0001.xyz\"");
        // The file name reply is set before this call, because completion closes the page and the
        // name must be available by then.
        Progress(100);
    }).Keep());
    // Completion ends the page with 0; leaving by the back button gives 1 in the other tests.
    EXPECT_EQ(page.DoModal(), 0);
    EXPECT_EQ(m_scan->GetState(), Complete);
    EXPECT_EQ(m_scan->IsPrepared(), 0);   // the circle is restored
    EXPECT_EQ(m_parameters.GetEndTime().GetStatus(), COleDateTime::valid);
    // Equality is allowed, since the whole scan may pass within one reading of the clock.
    EXPECT_GE(static_cast<DATE>(m_parameters.GetEndTime()), static_cast<DATE>(m_parameters.GetStartTime()));
    EXPECT_EQ(m_parameters.GetFileName(0), CString(L"Scan0001.xyz"));
    // A notification after the page closed touches nothing.
    m_services.subject.Notify(0, 0, 0);
}

TEST_F(ScanControlDlgTest, RefusedStartAndAbortKeepThePageUsable)
{
    CScanControlDlg page;
    page.SetParameters(&m_parameters);
    AnswerNextModal(ModalScript().Run([&](CWnd* dlg) {
        vl::ui::test::ProcessEvents();
        // The last argument limits the refusal to one reply: the second start below succeeds
        // without the code being reset.
        m_peer.SetCode(23809, 2, 1);
        TapScanControl(dlg, CScanControlDlg::IDC_START);
        EXPECT_EQ(m_scan->GetState(), Idle);
        EXPECT_EQ(Row(dlg), kIdleRow);
        // Stops the script before back() is called on an empty list.
        ASSERT_FALSE(CPrompt::Shown().empty());
        EXPECT_EQ(CPrompt::Shown().back().message, CString(CLoadStr(15752)));
        TapScanControl(dlg, CScanControlDlg::IDC_START);
        EXPECT_EQ(Row(dlg), kScanningRow);
        // An abort the instrument cannot do now keeps the scan running.
        m_peer.SetCode(23812, 3, 1);
        // This abort uses up the single refusal, so the same tap two lines further down goes
        // through.
        TapScanControl(dlg, CScanControlDlg::IDC_ABORT);
        EXPECT_EQ(Row(dlg), kScanningRow);
        TapScanControl(dlg, CScanControlDlg::IDC_ABORT);
        EXPECT_EQ(m_scan->GetState(), Idle);
        EXPECT_EQ(Row(dlg), kIdleRow);
        // Back can be tapped only because the abort returned the page to its idle row.
        TapScanControl(dlg, IDOK);
    }).Keep());
    EXPECT_EQ(page.DoModal(), 1);
    // Leaving by the back button also leaves the scan unprepared, just as completion does.
    EXPECT_EQ(m_scan->IsPrepared(), 0);
}

// A second observer stands beside the page's own, so the counts show whether the page adds or
// removes more than one.
TEST_F(ScanControlDlgTest, ThePageDetachesOnlyItsOwnObserver)
{
    CountingObserver other;
    m_services.subject.Attach(&other);
    {
        CScanControlDlg page;
        page.SetParameters(&m_parameters);
        // The same page object is shown twice, to show that a second showing does not attach a
        // second observer.
        for (int showing = 0; showing < 2; ++showing) {
            AnswerNextModal(ModalScript().Run([&](CWnd* dlg) {
                vl::ui::test::ProcessEvents();
                TapScanControl(dlg, IDOK);
            }).Keep());
            EXPECT_EQ(page.DoModal(), 1);
            // The foreign observer plus the page's one: closing the page leaves its observer
            // attached.
            EXPECT_EQ(m_services.subject.GetObserverCount(), 2);
        }
    }
    // The page object has gone out of scope, and its observer with it; only the foreign one
    // remains.
    EXPECT_EQ(m_services.subject.GetObserverCount(), 1);
    m_services.subject.Notify(0, 0, 0);
    // Exactly one call, from the Notify above; the two showings sent none.
    EXPECT_EQ(other.told, 1);
    // The subject belongs to the fixture and outlives this local observer, so it must not keep a
    // pointer to it.
    m_services.subject.Detach(&other);
}

TEST_F(ScanControlDlgTest, PageLooksFinishedOnBothScreens)
{
    const std::string folder = vl::test::BuildDir() + "/shots";
    std::filesystem::create_directories(folder);
    for (const auto& [cx, cy, suffix] : {std::tuple{480, 640, "480x640"}, std::tuple{640, 480, "640x480"}}) {
        Screen(cx, cy);
        // A named copy for the script to capture, since C++17 lambdas cannot capture structured
        // bindings.
        const std::string name = suffix;
        CScanControlDlg page;
        page.SetParameters(&m_parameters);
        AnswerNextModal(ModalScript().Run([&](CWnd* dlg) {
            vl::ui::test::ProcessEvents();
            EXPECT_TRUE(vl::ui::RenderToPng(dlg, folder + "/scan_control_idle_" + name + ".png"));
            TapScanControl(dlg, CScanControlDlg::IDC_START);
            Progress(42);
            TapScanControl(dlg, CScanControlDlg::IDC_PAUSE);
            vl::ui::test::ProcessEvents();
            EXPECT_TRUE(vl::ui::RenderToPng(dlg, folder + "/scan_control_paused_" + name + ".png"));
            // Back is disabled while the scan is paused, so the abort must come first. It also
            // leaves the shared driver idle for the next screen size.
            TapScanControl(dlg, CScanControlDlg::IDC_ABORT);
            TapScanControl(dlg, IDOK);
        }).Keep());
        EXPECT_EQ(page.DoModal(), 1);
    }
}

} // namespace
