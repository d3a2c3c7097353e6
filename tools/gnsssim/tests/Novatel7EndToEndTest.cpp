// A seventh-generation NovAtel receiver through the real program only (its
// start-up, frame, bars and dialogs, driven by taps): the simulator's board
// of that generation on a pseudo-terminal that "COM9:" reaches, its profile
// selected; the receiver chosen and connected on the instrument screen,
// which the connection question at the project's start leads to, with the
// wait window shown, its RTK fix on the instrument and observation bars,
// and the disconnect from the task menu leaving no driver thread. At both
// screen layouts.
#include "DlgReconnect.h"
#include "DlgStart.h"
#include "../../../app/tests/FreshProgramTest.h"
#include "../../../app/tests/MenuTapSupport.h"
#include "../../../app/tests/PersonInput.h"
#include "Btn.h"
#include "G2.h"
#include "G2Novatel6.h"
#include "G2Data.h"
#include "GnssSim.h"
#include "NovatelSim.h"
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

#include <filesystem>
#include <memory>
#include <string>
#include <tuple>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

constexpr int kOem7Com = 9;

using Oem7DayParam = std::tuple<int, int>;

class Oem7DayTest : public FreshProgramTest, public ::testing::WithParamInterface<Oem7DayParam> {
protected:
    void SetUp() override
    {
        FreshProgramTest::SetUp();
        vl::ui::SetScreenSize(std::get<0>(GetParam()), std::get<1>(GetParam()));
    }
    std::string Name() const
    {
        return std::to_string(std::get<0>(GetParam())) + "x" + std::to_string(std::get<1>(GetParam()));
    }
};

TEST_P(Oem7DayTest, ConnectShowTheFixAndDisconnect)
{
    gnsssim::Simulator sim;
    auto receiver = std::make_shared<gnsssim::NovatelReceiver>();
    receiver->SetGeneration(7);
    receiver->SetCard("OEM729");
    receiver->SetStationAntenna("TRM55971.00     NONE");
    sim.SetPeripheral(receiver);
    const std::string link = vl::test::DeviceRoot() + "/COM9";
    ASSERT_TRUE(sim.StartPty(link));
    ASSERT_TRUE(gnsssim::MapComPort(kOem7Com, link));
    std::string error;
    ASSERT_TRUE(gnsssim::AddRoverProfile(kOem7Com, error, gnsssim::kNovatel7ModelId, 9600,
                                         gnsssim::kNovatel7ProfileName))
        << error;
    const int threadsBefore = ReceiverThreadCount();

    CVeltranoApp app;
    AnswerNewProject(L"Oem7");
    const std::string name = Name();
    AnswerNextModal(PersonStep([](CWnd* w) {
        ASSERT_NE(dynamic_cast<CDlgReconnect*>(w), nullptr);
        TapAsPerson(w->GetDlgItem(CDlgReconnect::IDC_OTHER_INSTRUMENT));
    }));
    AnswerNextModal(PersonStep([name](CWnd* w) {
        auto* chooser = dynamic_cast<CInstProfDlg*>(w);
        ASSERT_NE(chooser, nullptr);
        TapAsPerson(chooser->GetDlgItem(CInstProfDlg::IDC_ROVER));
        vl::ui::test::ProcessEvents();
        EXPECT_EQ(chooser->GetProfileText(chooser->GetProfileSelection()), CString(gnsssim::kNovatel7ProfileName));
        ReceiverShot(chooser, "oem7_chooser_" + name + ".png");
        TapAsPerson(chooser->GetBottomButton(0));   // connect
    }));
    // The wait window while the receiver and its board are configured.
    AnswerNextModal(ModalScript()
                        .Run([&receiver, name](CWnd* w) {
                            vl::ui::test::PumpUntil([&] { return receiver->Commands().size() >= 3; }, 20000);
                            vl::ui::test::ProcessEvents();
                            ReceiverShot(w, "oem7_wait_" + name + ".png");
                        })
                        .Keep());
    ASSERT_TRUE(app.InitInstance());
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return app.IsProjectOpen() == 1; }, 20000));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 60000));
    G2* g2 = app.GetG2();
    ASSERT_NE(g2, nullptr);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return g2->IsConnected() == 1; }, 10000));
    EXPECT_TRUE(vl::ui::test::PumpUntil([&] { return receiver->Streaming().count("refstationinfoa") == 1; }, 10000))
        << "the board output is not configured";
    auto* driver = dynamic_cast<G2Novatel7*>(g2->GetDriver());
    ASSERT_NE(driver, nullptr);

    CMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    CT2DialogBar* bar = frame->GetT2Bar();
    ASSERT_NE(bar, nullptr);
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
    // Used satellites counted from the satellite list: 9 GPS + 6 GLONASS +
    // 5 Galileo + 4 BeiDou, 20 in use.
    EXPECT_TRUE(vl::ui::test::PumpUntil(
        [&] { return textOf(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_SATELLITES)) == L"20"; }, 10000))
        << CStringA(textOf(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_SATELLITES))).GetString();
    G2Data data;
    ASSERT_EQ(g2->GetCurrentData(data), 1);
    const gnsssim::ReceiverState state = sim.GetState();
    EXPECT_NEAR(data.m_Position.m_Position.m_Latitude, state.Latitude, 1e-6);
    EXPECT_NEAR(data.m_Position.m_Position.m_Longitude, state.Longitude, 1e-6);
    // The reference station's antenna, named by the board, found by its
    // IGS name: its offset is in every height.
    EXPECT_TRUE(vl::ui::test::PumpUntil([&] { return driver->GetBaseAntennaOffset() > 0.06; }, 10000));

    CObservationToolbar* obs = frame->GetObservationBar();
    ASSERT_NE(obs, nullptr);
    if (!obs->IsWindowVisible()) {
        CViewControlDlg* view = frame->GetViewControlBar();
        ASSERT_NE(view, nullptr);
        CWnd* button = view->GetDlgItem(CViewControlDlg::IDC_OBSBAR);
        ASSERT_NE(button, nullptr);
        if (!button->IsWindowVisible())
            TapAsPerson(view->GetDlgItem(CViewControlDlg::IDC_PAGE));
        TapAsPerson(button);
    }
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return obs->IsWindowVisible() && obs->GetPageCount() >= 4; }, 5000));
    ReceiverShot(frame, "oem7_bars_" + name + ".png");

    // The task menu's disconnect: the driver and its threads go.
    const int threadsConnected = ReceiverThreadCount();
    ASSERT_TRUE(DisconnectByTaskMenu(bar));
    EXPECT_EQ(g2->IsConnected(), 0);
    EXPECT_EQ(g2->GetDriver(), nullptr);
    EXPECT_LT(ReceiverThreadCount(), threadsConnected);

    ASSERT_TRUE(LeaveProgram(frame)) << "the frame stayed open";
    EXPECT_TRUE(vl::ui::test::PumpUntil([&] { return ReceiverThreadCount() <= threadsBefore + 1; }, 5000));
    app.ExitInstance();
}

INSTANTIATE_TEST_SUITE_P(BothLayouts, Oem7DayTest, ::testing::Values(Oem7DayParam{480, 640}, Oem7DayParam{640, 480}));

}   // namespace
