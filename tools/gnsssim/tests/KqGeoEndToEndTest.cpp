// A KQ GEO rover through the real program only (its start-up, frame and
// dialogs, driven by taps), beyond the receiver day that every family
// shares: corrections from the test caster over the controller's internet
// reach the receiver in type-109 packets whose payloads join to the
// caster's stream, and leaving the program ends the driver; the bubble
// model's level entry opens the tilt and level dialog, whose level and
// magnetometer calibrations run in the receiver to their end.
#include "../../../app/tests/FreshProgramTest.h"
#include "G2.h"
#include "G2Data.h"
#include "GnssSim.h"
#include "GnssSimSetup.h"
#include "SysMetrics.h"
#include "TestSupport.h"
#include "KqGeoSim.h"
#include "GPSDlgLevel.h"
#include "GPSDlgLevelCalib.h"
#include "LoadStr.h"
#include "Menu1Dlg.h"
#include "T2DialogBar.h"
#include "Prompt.h"
#include "TiltDialogPause.h"
#include "../../../app/tests/MenuTapSupport.h"
#include "../../../app/tests/PersonInput.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "WaitDlg.h"

#include "CasterLinkSteps.h"
#include "TiltPauseLayoutTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

constexpr int kKqCom = 13;

class KqGeoLinkDayTest : public FreshProgramTest {
protected:
    void SetUp() override
    {
        FreshProgramTest::SetUp();
        vl::ui::SetScreenSize(480, 640);
    }
};

TEST_F(KqGeoLinkDayTest, ControllerInternetCorrectionsLeaveInPackets)
{
    std::string stream;
    ntriptest::Peer casterPeer;
    const int casterPort = StartRecordedCaster(casterPeer, "kqgeo_day", "KQ01", stream);
    ASSERT_NE(casterPort, 0);

    gnsssim::ReceiverState state = gnsssim::DefaultState();
    state.Latitude = 34.05;
    state.Longitude = -117.6;
    gnsssim::Simulator sim(state);
    auto receiver = std::make_shared<gnsssim::KqGeoReceiver>(1);
    sim.SetPeripheral(receiver);
    const std::string link = vl::test::DeviceRoot() + "/COM13";
    ASSERT_TRUE(sim.StartPty(link));
    ASSERT_TRUE(gnsssim::MapComPort(kKqCom, link));
    std::string error;
    ASSERT_TRUE(gnsssim::AddRoverProfile(kKqCom, error, gnsssim::kKqGeoPlainModelId, 9600, gnsssim::kKqGeoProfileName))
        << error;
    gnsssim::NtripCaster caster;
    ASSERT_TRUE(gnsssim::ParseNtripCaster("rover:s3cret@127.0.0.1:" + std::to_string(casterPort) + "/KQ01", caster));
    ASSERT_TRUE(gnsssim::AddNtripCaster(caster, error, gnsssim::kKqGeoProfileName)) << error;

    CVeltranoApp app;
    int waits = 0;
    AnswerControllerInternetStart(L"KqGeoNtrip", "kqgeo_link_480x640.png", waits);
    ASSERT_TRUE(app.InitInstance());
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return app.IsProjectOpen() == 1; }, 20000));
    G2* g2 = app.GetG2();
    ASSERT_NE(g2, nullptr);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return g2->IsConnected() == 1; }, 30000));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 60000))
        << waits << " wait windows";
    G2Base* driver = g2->GetDriver();
    ASSERT_NE(driver, nullptr);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return driver->GetInternet()->IsRunning() == 1; }, 30000));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return receiver->Corrections().size() >= stream.size(); }, 30000))
        << receiver->Corrections().size() << " of " << stream.size() << " bytes";
    EXPECT_TRUE(receiver->Corrections().substr(0, stream.size()) == stream) << "the stream was altered";
    for (const auto& packet : receiver->Commands())
        EXPECT_LE(packet.Payload.size(), 1024u);
    ASSERT_TRUE(vl::ui::test::PumpUntil(
        [&] {
            G2Data data;
            return g2->GetCurrentData(data) == 1 && data.m_Position.m_SolutionType == G2_SOLUTION_FIXED;
        },
        15000));

    CMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(LeaveProgram(frame, 20000)) << "the frame stayed open";
    EXPECT_EQ(g2->GetDriver(), nullptr);
    app.ExitInstance();
}

constexpr int kKqBubbleCom = 13;
constexpr int kKqLevelTaskAction = 40;

class KqGeoBubbleDayTest : public TiltPauseLayoutTest {};

// The calibration of one kind from the open tilt and level dialog: its
// button, the calibration dialog's start, then the receiver's end.
void RunKqCalibration(CWnd* level, int button, const std::string& shot, CString& ended)
{
    using vl::ui::test::AnswerNextModal;
    AnswerNextModal(PersonStep([&](CWnd* w) {
        auto* calibration = dynamic_cast<CGPSDlgLevelCalib*>(w);
        ASSERT_NE(calibration, nullptr);
        ReceiverShot(calibration, shot);
        const std::size_t before = CPrompt::Shown().size();
        CPrompt::ScriptAnswer(1);
        TapAsPerson(calibration->GetBottomButton(0));
        EXPECT_TRUE(vl::ui::test::PumpUntil([&] { return CPrompt::Shown().size() > before; }, 30000))
            << "the calibration did not end";
        if (CPrompt::Shown().size() > before)
            ended = CPrompt::Shown().back().message;
        if (calibration->IsWindowVisible())
            calibration->EndModalLoop(IDCANCEL);
    }));
    TapAsPerson(level->GetDlgItem(button));
}

TEST_P(KqGeoBubbleDayTest, LevelAndMagnetometerCalibrationsRunInTheReceiver)
{
    // Inside the new project's coordinate system: no notice of a position
    // outside it.
    gnsssim::ReceiverState state = gnsssim::DefaultState();
    state.Latitude = 34.05;
    state.Longitude = -117.6;
    gnsssim::Simulator sim(state);
    auto receiver = std::make_shared<gnsssim::KqGeoReceiver>(2);
    sim.SetPeripheral(receiver);
    const std::string link = vl::test::DeviceRoot() + "/COM13";
    ASSERT_TRUE(sim.StartPty(link));
    ASSERT_TRUE(gnsssim::MapComPort(kKqBubbleCom, link));
    std::string error;
    ASSERT_TRUE(gnsssim::AddRoverProfile(kKqBubbleCom, error, gnsssim::kKqGeoBubbleModelId, 9600,
                                         gnsssim::kKqGeoProfileName))
        << error;

    CVeltranoApp app;
    AnswerNewProject(L"KqBubble");
    AnswerOtherInstrument(gnsssim::kKqGeoProfileName, std::string());
    AnswerNextModal(vl::ui::test::ModalScript().Run([](CWnd*) {}).Keep());
    ASSERT_TRUE(app.InitInstance());
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return app.IsProjectOpen() == 1; }, 20000));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 60000));
    G2* g2 = app.GetG2();
    ASSERT_NE(g2, nullptr);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return g2->IsConnected() == 1; }, 30000));
    CMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    CT2DialogBar* bar = frame->GetT2Bar();

    // The task menu's level entry, the bubble page, both calibrations.
    CString levelEnded, magnetometerEnded;
    bool bubbleShown = false;
    AnswerNextModal(PersonStep([](CWnd* w) {
        TapMenuEntryNamed(dynamic_cast<CMenu1Dlg*>(w), kKqLevelTaskAction, L"Level Bubble");
    }));
    AnswerNextModal(PersonStep([&](CWnd* w) {
        auto* level = dynamic_cast<CGPSDlgLevel*>(w);
        ASSERT_NE(level, nullptr) << "not the tilt and level dialog";
        CWnd* levelButton = level->GetDlgItem(CGPSDlgLevel::IDC_CALIBRATE_LEVEL);
        CWnd* magneticButton = level->GetDlgItem(CGPSDlgLevel::IDC_CALIBRATE_MAGNETIC);
        ASSERT_NE(levelButton, nullptr);
        ASSERT_NE(magneticButton, nullptr);
        bubbleShown = levelButton->IsWindowVisible() && magneticButton->IsWindowVisible();
        ReceiverShot(level, "kqgeo_bubble_" + Size() + ".png");
        RunKqCalibration(level, CGPSDlgLevel::IDC_CALIBRATE_LEVEL, "kqgeo_level_calibration_" + Size() + ".png",
                         levelEnded);
        vl::ui::test::PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 30000);
        RunKqCalibration(level, CGPSDlgLevel::IDC_CALIBRATE_MAGNETIC,
                         "kqgeo_magnetometer_calibration_" + Size() + ".png", magnetometerEnded);
        vl::ui::test::PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 30000);
        for (int i = 0; i < 2 && level->IsWindowVisible(); ++i)
            TapAsPerson(level->GetBottomButton(1));
        if (level->IsWindowVisible())
            level->EndModalLoop(IDCANCEL);
    }));
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_INSTRUMENT));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 90000));
    EXPECT_TRUE(bubbleShown) << "the bubble page offers both calibrations";
    const CString completed = CString(CLoadStr(CGPSDlgLevelCalib::IDS_COMPLETED));
    EXPECT_EQ(levelEnded, completed);
    EXPECT_EQ(magnetometerEnded, completed);
    std::vector<int> types;
    for (const auto& packet : receiver->Commands())
        types.push_back(packet.Type);
    for (int type : {132, 133})
        EXPECT_NE(std::find(types.begin(), types.end(), type), types.end()) << type;

    EXPECT_TRUE(DisconnectByTaskMenu(bar));
    ASSERT_TRUE(LeaveProgram(frame)) << "the frame stayed open";
    app.ExitInstance();
}

INSTANTIATE_TEST_SUITE_P(Layouts, KqGeoBubbleDayTest, ::testing::Values(std::pair{480, 640}, std::pair{640, 480}),
                         [](const ::testing::TestParamInfo<std::pair<int, int>>& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}   // namespace
