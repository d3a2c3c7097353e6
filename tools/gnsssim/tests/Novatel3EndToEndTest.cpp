// A third-generation NovAtel receiver through the real program only (its
// start-up, frame, bars and dialogs, driven by taps): the simulator's board
// of that generation, answering one-shot requests at its "com1>" prompt, on
// a pseudo-terminal that "COM8:" reaches, its profile selected; the receiver
// chosen and connected on the instrument screen, its polled fixes on the
// instrument and observation bars, and the disconnect from the task menu
// leaving no driver or polling thread. At both screen layouts.
#include "DlgReconnect.h"
#include "DlgStart.h"
#include "../../../app/tests/FreshProgramTest.h"
#include "../../../app/tests/MenuTapSupport.h"
#include "../../../app/tests/PersonInput.h"
#include "Btn.h"
#include "G2.h"
#include "G2Novatel3.h"
#include "G2Data.h"
#include "GnssSim.h"
#include "Novatel3Sim.h"
#include "GnssSimSetup.h"
#include "InstProfDlg.h"
#include "MainFrm.h"
#include "Menu1Dlg.h"
#include "ObservationToolbar.h"
#include "Prompt.h"
#include "SysMetrics.h"
#include "T2DialogBar.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "ViewControlDlg.h"
#include "WaitDlg.h"

#include "ReceiverProjectSteps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

// The link name in the test spells out "COM8" itself, so a change of this number has to be made
// there as well.
constexpr int kOem3Com = 8;
// Written into the profile and later expected as the chooser's selected text, so both sides
// compare the same name.
constexpr wchar_t kOem3ProfileName[] = L"Simulator (OEM3)";

using Oem3DayParam = std::tuple<int, int>;

class Oem3DayTest : public FreshProgramTest, public ::testing::WithParamInterface<Oem3DayParam> {
protected:
    // The layout is fixed before the test body constructs the program, whose windows are created
    // during InitInstance.
    void SetUp() override
    {
        FreshProgramTest::SetUp();
        vl::ui::SetScreenSize(std::get<0>(GetParam()), std::get<1>(GetParam()));
    }
    // Goes into the picture names, which keeps the two layouts' pictures apart: 640 and 480 give
    // "oem3_bars_640x480.png".
    std::string Name() const
    {
        return std::to_string(std::get<0>(GetParam())) + "x" + std::to_string(std::get<1>(GetParam()));
    }
};

TEST_P(Oem3DayTest, ConnectShowTheFixAndDisconnect)
{
    gnsssim::Simulator sim;
    // The argument is the board's own port that the controller is cabled to, which the board names
    // in its prompt. It is unrelated to the controller's COM number.
    auto receiver = std::make_shared<gnsssim::Novatel3Receiver>(1);
    sim.SetPeripheral(receiver);
    const std::string link = vl::test::DeviceRoot() + "/COM8";
    ASSERT_TRUE(sim.StartPty(link));
    ASSERT_TRUE(gnsssim::MapComPort(kOem3Com, link));
    std::string error;
    ASSERT_TRUE(gnsssim::AddRoverProfile(kOem3Com, error, G2Novatel3::kModel, 9600, kOem3ProfileName))
        << error;
    // Counted with the simulator already running and the program not yet constructed, as the base
    // for the count after the program has been left.
    const int threadsBefore = ReceiverThreadCount();

    CVeltranoApp app;
    // This and the answers that follow are queued in the order of the windows: new project,
    // reconnect question, profile chooser, wait window. InitInstance comes after them, because a
    // modal window holds up its caller until it is answered.
    AnswerNewProject(L"Oem3");
    const std::string name = Name();
    AnswerNextModal(PersonStep([](CWnd* w) {
        ASSERT_NE(dynamic_cast<CDlgReconnect*>(w), nullptr);
        TapAsPerson(w->GetDlgItem(CDlgReconnect::IDC_OTHER_INSTRUMENT));
    }));
    // The name is captured by value because the step runs later, when the chooser opens. The rover
    // button is tapped before the selection is read, and the connect button last, since it ends
    // the dialog.
    AnswerNextModal(PersonStep([name](CWnd* w) {
        auto* chooser = dynamic_cast<CInstProfDlg*>(w);
        ASSERT_NE(chooser, nullptr);
        TapAsPerson(chooser->GetDlgItem(CInstProfDlg::IDC_ROVER));
        vl::ui::test::ProcessEvents();
        EXPECT_EQ(chooser->GetProfileText(chooser->GetProfileSelection()), CString(kOem3ProfileName));
        ReceiverShot(chooser, "oem3_chooser_" + name + ".png");
        TapAsPerson(chooser->GetBottomButton(0));   // connect
    }));
    // The wait window while the board is configured.
    AnswerNextModal(ModalScript()
                        .Run([&receiver, name](CWnd* w) {
                            // Holds the picture back until three commands have reached the board,
                            // so that it shows the configuration under way. The result is not
                            // checked: after 20 seconds the picture is taken anyway, and the
                            // connection is judged further down.
                            vl::ui::test::PumpUntil([&] { return receiver->Commands().size() >= 3; }, 20000);
                            vl::ui::test::ProcessEvents();
                            ReceiverShot(w, "oem3_wait_" + name + ".png");
                        })
                        .Keep());
    ASSERT_TRUE(app.InitInstance());
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return app.IsProjectOpen() == 1; }, 20000));
    // An open project is not enough: every queued answer must also have been used, or a later
    // window would be met by an answer meant for an earlier one.
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 60000));
    G2* g2 = app.GetG2();
    ASSERT_NE(g2, nullptr);
    // The lambda after the message operator runs only when the wait has failed. It joins the
    // commands the board received, so the log shows how far the configuration got.
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return g2->IsConnected() == 1; }, 10000)) << [&] {
        std::string sent;
        for (const auto& c : receiver->Commands())
            sent += c + " | ";
        return "sent: " + sent;
    }();
    ASSERT_NE(dynamic_cast<G2Novatel3*>(g2->GetDriver()), nullptr);
    // The board logs nothing by itself: the fixes come from the driver's
    // one-shot requests, repeated.
    EXPECT_TRUE(receiver->WaitForCommand("log prtka,once", 2, std::chrono::seconds(15)))
        << "the position is not polled";

    CMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    CT2DialogBar* bar = frame->GetT2Bar();
    ASSERT_NE(bar, nullptr);
    // A missing control gives an empty text, which fails the comparison instead of crashing. Line
    // breaks become spaces, so a caption broken over two lines can still match a text written on
    // one.
    const auto textOf = [](CWnd* w) {
        CString text;
        if (w)
            w->GetWindowText(text);
        text.Replace(L"\r\n", L" ");
        return text;
    };
    CBtn* status = bar->GetButton(CT2DialogBar::IDC_GNSS_STATUS);
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(vl::ui::test::PumpUntil([&] { return textOf(status).Find(L"RTK Fixed") == 0; }, 15000))
        << CStringA(textOf(status)).GetString();
    // The satellites in use, as the polled position names them.
    const gnsssim::ReceiverState state = sim.GetState();
    // Only satellites marked as used are counted, not all those in the simulated sky.
    const auto used = std::count_if(state.Satellites.begin(), state.Satellites.end(),
                                    [](const gnsssim::Satellite& sat) { return sat.Used; });
    // With no satellite in use, a bar that shows "0" without any fix would pass the next check.
    ASSERT_GT(used, 0);
    // The whole text must equal the number, so "12" does not pass for 1. The wait is needed
    // because the bar follows the polled answers with a delay.
    EXPECT_TRUE(vl::ui::test::PumpUntil(
        [&] { return textOf(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_SATELLITES)) == CString(std::to_wstring(used).c_str()); },
        10000))
        << CStringA(textOf(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_SATELLITES))).GetString();
    G2Data data;
    ASSERT_EQ(g2->GetCurrentData(data), 1);
    EXPECT_NEAR(data.m_Position.m_Position.m_Latitude, state.Latitude, 1e-6);
    EXPECT_NEAR(data.m_Position.m_Position.m_Longitude, state.Longitude, 1e-6);

    CObservationToolbar* obs = frame->GetObservationBar();
    ASSERT_NE(obs, nullptr);
    // The bar may already be showing, and then nothing is tapped. Otherwise its button may lie on
    // a page of the view control that is not in front, so the page button is tapped first.
    if (!obs->IsWindowVisible()) {
        CViewControlDlg* view = frame->GetViewControlBar();
        ASSERT_NE(view, nullptr);
        CWnd* button = view->GetDlgItem(CViewControlDlg::IDC_OBSBAR);
        ASSERT_NE(button, nullptr);
        if (!button->IsWindowVisible())
            TapAsPerson(view->GetDlgItem(CViewControlDlg::IDC_PAGE));
        TapAsPerson(button);
    }
    // Waits for the bar to be visible with at least four pages, so that the picture below shows it
    // built up.
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return obs->IsWindowVisible() && obs->GetPageCount() >= 4; }, 5000));
    ReceiverShot(frame, "oem3_bars_" + name + ".png");

    // The task menu's disconnect: the driver and its threads go.
    const int threadsConnected = ReceiverThreadCount();
    // The G2 object outlives the disconnect and only its driver goes, which is why g2 can still be
    // asked afterwards.
    ASSERT_TRUE(DisconnectByTaskMenu(bar));
    EXPECT_EQ(g2->IsConnected(), 0);
    EXPECT_EQ(g2->GetDriver(), nullptr);
    EXPECT_LT(ReceiverThreadCount(), threadsConnected);

    ASSERT_TRUE(LeaveProgram(frame)) << "the frame stayed open";
    // Threads may take a moment to end, so the count is polled for up to five seconds. One more
    // than at the start is accepted: with 2 before, 3 passes and 4 fails.
    EXPECT_TRUE(vl::ui::test::PumpUntil([&] { return ReceiverThreadCount() <= threadsBefore + 1; }, 5000));
    app.ExitInstance();
}

// No name generator is given, so GoogleTest numbers the two runs 0 (480 by 640) and 1 (640 by
// 480).
INSTANTIATE_TEST_SUITE_P(BothLayouts, Oem3DayTest, ::testing::Values(Oem3DayParam{480, 640}, Oem3DayParam{640, 480}));

}   // namespace
