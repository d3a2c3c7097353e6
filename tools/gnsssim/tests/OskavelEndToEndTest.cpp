// The Oskavel receivers through the real program only (its start-up,
// frame, bars and dialogs, driven by taps): the simulator's Oskavel
// receiver, with the NovAtel-compatible commands or the own command set of
// the tilt model, on a pseudo-terminal that "COM8:" reaches, its profile
// selected; the receiver chosen and connected on the instrument screen,
// which the connection question at the project's start leads to, its RTK
// fix on the instrument and observation bars (with the tilt model the IMU's
// pole tip), and the disconnect from the task menu leaving no driver
// thread. At both screen layouts.
#include "DlgReconnect.h"
#include "DlgStart.h"
#include "../../../app/tests/FreshProgramTest.h"
#include "../../../app/tests/MenuTapSupport.h"
#include "../../../app/tests/PersonInput.h"
#include "Btn.h"
#include "OskavelSim.h"
#include "G2.h"
#include "G2Data.h"
#include "GnssSim.h"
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

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

constexpr int kOskCom = 8;

// Width, height, own command set (1) or the NovAtel-compatible one (0).
using OskDayParam = std::tuple<int, int, int>;

class OskavelDayTest : public FreshProgramTest, public ::testing::WithParamInterface<OskDayParam> {
protected:
    void SetUp() override
    {
        FreshProgramTest::SetUp();
        vl::ui::SetScreenSize(std::get<0>(GetParam()), std::get<1>(GetParam()));
    }
    bool Own() const { return std::get<2>(GetParam()) == 1; }
    std::string Name() const
    {
        return std::string(Own() ? "own_" : "novatel_") + std::to_string(std::get<0>(GetParam())) + "x" +
               std::to_string(std::get<1>(GetParam()));
    }
};

TEST_P(OskavelDayTest, ConnectShowTheFixAndDisconnect)
{
    gnsssim::Simulator sim;
    auto receiver = std::make_shared<gnsssim::OskavelReceiver>(Own() ? gnsssim::OskavelReceiver::Dialect::Own
                                                                     : gnsssim::OskavelReceiver::Dialect::Novatel);
    sim.SetPeripheral(receiver);
    const std::string link = vl::test::DeviceRoot() + "/COM8";
    ASSERT_TRUE(sim.StartPty(link));
    ASSERT_TRUE(gnsssim::MapComPort(kOskCom, link));
    std::string error;
    ASSERT_TRUE(gnsssim::AddRoverProfile(kOskCom, error,
                                         Own() ? gnsssim::kOskavelTiltModelId : gnsssim::kOskavelNovatelModelId, 9600,
                                         gnsssim::kOskavelProfileName))
        << error;
    const int threadsBefore = ReceiverThreadCount();

    CVeltranoApp app;
    AnswerNewProject(L"Oskavel");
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
        EXPECT_EQ(chooser->GetProfileText(chooser->GetProfileSelection()), CString(gnsssim::kOskavelProfileName));
        ReceiverShot(chooser, "oskavel_chooser_" + name + ".png");
        TapAsPerson(chooser->GetBottomButton(0));   // connect
    }));
    // The wait window while the receiver is identified and configured.
    AnswerNextModal(ModalScript()
                        .Run([&receiver, name](CWnd* w) {
                            vl::ui::test::PumpUntil([&] { return receiver->Commands().size() >= 2; }, 20000);
                            vl::ui::test::ProcessEvents();
                            ReceiverShot(w, "oskavel_wait_" + name + ".png");
                        })
                        .Keep());
    ASSERT_TRUE(app.InitInstance());
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return app.IsProjectOpen() == 1; }, 20000));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 60000));
    G2* g2 = app.GetG2();
    ASSERT_NE(g2, nullptr);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return g2->IsConnected() == 1; }, 10000));
    if (Own())
        EXPECT_TRUE(receiver->TiltOn()) << "the IMU is not switched on";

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
    G2Data data;
    ASSERT_EQ(g2->GetCurrentData(data), 1);
    const gnsssim::ReceiverState state = sim.GetState();
    if (Own()) {
        // The pole tip: the IMU's position replaces the antenna's.
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] {
            return g2->GetCurrentData(data) == 1 && data.m_Position.m_TiltMode == 2;
        }, 15000));
        EXPECT_NEAR(data.m_Position.m_Position.m_Latitude, state.Latitude, 1e-4);
        // The next position commit takes the tip in place of the antenna.
        const double tip = state.Altitude + state.GeoidSeparation - 1.79;
        EXPECT_TRUE(vl::ui::test::PumpUntil([&] {
            return g2->GetCurrentData(data) == 1 && std::fabs(data.m_Position.m_Position.m_Height - tip) < 0.02;
        }, 15000)) << data.m_Position.m_Position.m_Height;
        // The tip below the antenna, less the pole the receiver reports.
        EXPECT_EQ(data.m_Position.m_CompensatedValid, 1);
        EXPECT_NEAR(data.m_Position.m_Compensated.m_Height, state.Altitude + state.GeoidSeparation - 1.79, 0.02);
    } else {
        EXPECT_NEAR(data.m_Position.m_Position.m_Latitude, state.Latitude, 1e-6);
        EXPECT_NEAR(data.m_Position.m_Position.m_Longitude, state.Longitude, 1e-6);
    }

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
    ReceiverShot(frame, "oskavel_bars_" + name + ".png");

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

INSTANTIATE_TEST_SUITE_P(Layouts, OskavelDayTest, ::testing::Values(OskDayParam{480, 640, 1}, OskDayParam{640, 480, 1},
                                                                  OskDayParam{480, 640, 0}, OskDayParam{640, 480, 0}));

} // namespace
