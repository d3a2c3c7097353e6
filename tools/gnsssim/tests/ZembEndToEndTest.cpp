// A ZEMB receiver with either board through the real program only (its
// start-up, frame, bars and dialogs, driven by taps): the simulator's ZEMB
// receiver on a pseudo-terminal that "COM10:" reaches, its profile
// selected; the receiver chosen and connected on the instrument screen,
// which the connection question at the project's start leads to, with the
// wait window shown, its RTK fix on the instrument and observation bars
// from the board output, the tilt sensor's frames arriving beside it, and
// the disconnect from the task menu leaving no driver thread. At both
// screen layouts.
#include "DlgReconnect.h"
#include "DlgStart.h"
#include "../../../app/tests/FreshProgramTest.h"
#include "../../../app/tests/MenuTapSupport.h"
#include "../../../app/tests/PersonInput.h"
#include "Btn.h"
#include "G2.h"
#include "G2Data.h"
#include "G2ZEMB.h"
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
#include "ZembSim.h"

#include "ReceiverProjectSteps.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

constexpr int kZembCom = 10;

using ZembDayParam = std::tuple<int, int, gnsssim::ZembReceiver::Board>;

class ZembDayTest : public FreshProgramTest, public ::testing::WithParamInterface<ZembDayParam> {
protected:
    void SetUp() override
    {
        FreshProgramTest::SetUp();
        vl::ui::SetScreenSize(std::get<0>(GetParam()), std::get<1>(GetParam()));
    }
    std::string Name() const
    {
        const bool gsof = std::get<2>(GetParam()) == gnsssim::ZembReceiver::Board::Gsof;
        return std::string(gsof ? "gsof_" : "novatel_") + std::to_string(std::get<0>(GetParam())) + "x" +
               std::to_string(std::get<1>(GetParam()));
    }
};

TEST_P(ZembDayTest, ConnectShowTheFixAndDisconnect)
{
    gnsssim::Simulator sim;
    auto receiver = std::make_shared<gnsssim::ZembReceiver>(std::get<2>(GetParam()));
    // A tilt of about 5.7 degrees about one axis.
    gnsssim::ZembReceiver::Sensor tilted;
    tilted.A1 = 1124;
    receiver->SetSensor(true, tilted);
    sim.SetPeripheral(receiver);
    const std::string link = vl::test::DeviceRoot() + "/COM10";
    ASSERT_TRUE(sim.StartPty(link));
    ASSERT_TRUE(gnsssim::MapComPort(kZembCom, link));
    std::string error;
    ASSERT_TRUE(gnsssim::AddRoverProfile(kZembCom, error, gnsssim::kZembModelId, 9600, gnsssim::kZembProfileName))
        << error;
    const int threadsBefore = ReceiverThreadCount();

    CVeltranoApp app;
    AnswerNewProject(L"Zemb");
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
        EXPECT_EQ(chooser->GetProfileText(chooser->GetProfileSelection()), CString(gnsssim::kZembProfileName));
        ReceiverShot(chooser, "zemb_chooser_" + name + ".png");
        TapAsPerson(chooser->GetBottomButton(0));   // connect
    }));
    // The wait window while the receiver and its board are configured.
    AnswerNextModal(ModalScript()
                        .Run([&receiver, name](CWnd* w) {
                            vl::ui::test::PumpUntil([&] { return receiver->Commands().size() >= 3; }, 20000);
                            vl::ui::test::ProcessEvents();
                            ReceiverShot(w, "zemb_wait_" + name + ".png");
                        })
                        .Keep());
    ASSERT_TRUE(app.InitInstance());
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return app.IsProjectOpen() == 1; }, 20000));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 60000));
    G2* g2 = app.GetG2();
    ASSERT_NE(g2, nullptr);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return g2->IsConnected() == 1; }, 10000));
    EXPECT_TRUE(receiver->Streaming()) << "the board output is not configured";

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
    // 9 GPS + 6 GLONASS + 5 Galileo + 4 BeiDou, 20 in use.
    EXPECT_TRUE(vl::ui::test::PumpUntil(
        [&] { return textOf(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_SATELLITES)) == L"20"; }, 5000))
        << CStringA(textOf(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_SATELLITES))).GetString();
    G2Data data;
    ASSERT_EQ(g2->GetCurrentData(data), 1);
    const gnsssim::ReceiverState state = sim.GetState();
    EXPECT_NEAR(data.m_Position.m_Position.m_Latitude, state.Latitude, 1e-6);
    EXPECT_NEAR(data.m_Position.m_Position.m_Longitude, state.Longitude, 1e-6);
    // The sensor frames arrive beside the board output: the pole's tilt.
    EXPECT_TRUE(vl::ui::test::PumpUntil(
        [&] { return g2->GetCurrentData(data) == 1 && data.m_Position.m_TiltValid == 1; }, 5000));
    EXPECT_NEAR(data.m_Position.m_TiltAngleX, 5.739170477266787, 1e-9);
    EXPECT_NEAR(data.m_Position.m_TiltAngleY, 0.0, 1e-9);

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
    // The position page fills with the next fix, the sensor frames between
    // the fixes notwithstanding.
    EXPECT_TRUE(vl::ui::test::PumpUntil([&] { return !obs->GetValueText(1).IsEmpty(); }, 5000));
    ReceiverShot(frame, "zemb_bars_" + name + ".png");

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

// The receiver as a reference station on its internal radio: chosen on the
// instrument screen with its profile (the known position, station 30, the
// radio on the receiver's port 2), connected, and the program sets the
// station up behind the wait window: the radio powered, the GSOF board's
// station record (radians and metres as big-endian doubles, the height
// raised by the antenna's phase-centre height) and the reference mode.
class ZembLinkDayTest : public FreshProgramTest {
protected:
    void SetUp() override
    {
        FreshProgramTest::SetUp();
        vl::ui::SetScreenSize(480, 640);
    }
};

TEST_F(ZembLinkDayTest, ReferenceStationOnTheInternalRadio)
{
    gnsssim::ReceiverState state = gnsssim::DefaultState();
    state.Latitude = 34.05;
    state.Longitude = -117.6;
    gnsssim::Simulator sim(state);
    auto receiver = std::make_shared<gnsssim::ZembReceiver>(gnsssim::ZembReceiver::Board::Gsof);
    sim.SetPeripheral(receiver);
    const std::string link = vl::test::DeviceRoot() + "/COM10";
    ASSERT_TRUE(sim.StartPty(link));
    ASSERT_TRUE(gnsssim::MapComPort(kZembCom, link));
    const gnsssim::ReferenceStation station = ZembRadioStation();
    std::string error;
    ASSERT_TRUE(AddZembRadioStation(kZembCom, error)) << error;

    CVeltranoApp app;
    AnswerNewProject(L"ZembBase");
    AnswerConnectReferenceProfile();
    ASSERT_TRUE(app.InitInstance());
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return app.IsProjectOpen() == 1; }, 20000));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 60000));
    G2* g2 = app.GetG2();
    ASSERT_NE(g2, nullptr);
    ASSERT_EQ(g2->IsConnected(), 1);
    // The reference mode packet ends the set-up.
    ASSERT_TRUE(receiver->WaitForCommand(8, std::chrono::seconds(30)));
    ASSERT_TRUE(vl::ui::test::PumpUntil(
        [&] {
            for (const auto& c : receiver->Commands())
                if (c.Id == 8 && c.Payload == "\x11")
                    return true;
            return false;
        },
        30000));
    std::string ids, record;
    for (const auto& c : receiver->Commands()) {
        if (c.Id == 24 || c.Id == 25)
            ids += std::to_string(c.Id) + ":" + std::to_string(int(BYTE(c.Payload.empty() ? 0xFF : c.Payload[0]))) + " ";
        if (c.Id == 114)
            record = c.Payload;
    }
    EXPECT_NE(ids.find("24:0 25:1 "), std::string::npos) << "the radio powered: " << ids;
    ASSERT_EQ(record.size(), 35u);
    EXPECT_EQ(BYTE(record[0]), 1) << "RTCM 3";
    EXPECT_EQ(BYTE(record[1]), 30);
    EXPECT_EQ(record.substr(3, 8), "Base    ");
    const auto beDouble = [&record](std::size_t at) {
        unsigned long long bits = 0;
        for (std::size_t i = 0; i < 8; ++i)
            bits = (bits << 8) | BYTE(record[at + i]);
        double value = 0;
        std::memcpy(&value, &bits, 8);
        return value;
    };
    const double antenna = g2->GetConfig()->GetAntennaHeight(1);
    EXPECT_DOUBLE_EQ(beDouble(11), station.Latitude * 0.017453292519943295);
    EXPECT_DOUBLE_EQ(beDouble(19), station.Longitude * 0.017453292519943295);
    EXPECT_DOUBLE_EQ(beDouble(27), station.Height + antenna);

    CMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(LeaveProgram(frame, 20000)) << "the frame stayed open";
    EXPECT_EQ(g2->GetDriver(), nullptr);
    app.ExitInstance();
}

INSTANTIATE_TEST_SUITE_P(Layouts, ZembDayTest,
                         ::testing::Values(ZembDayParam{480, 640, gnsssim::ZembReceiver::Board::Gsof},
                                           ZembDayParam{640, 480, gnsssim::ZembReceiver::Board::Novatel},
                                           ZembDayParam{640, 480, gnsssim::ZembReceiver::Board::Gsof},
                                           ZembDayParam{480, 640, gnsssim::ZembReceiver::Board::Novatel}));

}   // namespace
