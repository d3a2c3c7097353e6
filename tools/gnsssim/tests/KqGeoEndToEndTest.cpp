// A KQ GEO rover through the real program only (its start-up, frame and
// dialogs, driven by taps), beyond the receiver day that every family
// shares: corrections from the test caster over the controller's internet
// reach the receiver in type-109 packets whose payloads join to the
// caster's stream, and leaving the program ends the driver; the bubble
// model's level entry opens the tilt and level dialog, whose level and
// magnetometer calibrations run in the receiver to their end. The
// receiver's own links by taps at both layouts: its internal radio (read
// into the radio dialog, a channel and power chosen, the rover set up with
// them), its modem as NTRIP client (the caster typed on the modem page, the
// mount point picked from the list the receiver fetched from the test
// caster, whose stream the modem then reads with the log-in typed), and a
// base broadcasting through its radio.
#include "../../../app/tests/FreshProgramTest.h"
#include "G2.h"
#include "G2Data.h"
#include "GnssSim.h"
#include "GnssSimSetup.h"
#include "SysMetrics.h"
#include "TestSupport.h"
#include "KqGeoSim.h"
#include "GPSConfig.h"
#include "GPSDlgLevel.h"
#include "GPSDlgRadio.h"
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

#include "CasterDaySteps.h"
#include "CasterLinkSteps.h"
#include "CasterTapSteps.h"
#include "../../../app/tests/StationProjectSupport.h"
#include "ReceiverLinksFixture.h"
#include "ReceiverProjectSteps.h"
#include "TiltPauseLayoutTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kKqCom = 13;

// The receiver on the simulator's terminal, that terminal mapped to COM13,
// and a rover profile of the model for it.
void StartKqReceiver(gnsssim::Simulator& sim, const std::shared_ptr<gnsssim::KqGeoReceiver>& receiver, unsigned model)
{
    sim.SetPeripheral(receiver);
    const std::string link = vl::test::DeviceRoot() + "/COM13";
    ASSERT_TRUE(sim.StartPty(link));
    ASSERT_TRUE(gnsssim::MapComPort(kKqCom, link));
    std::string error;
    ASSERT_TRUE(gnsssim::AddRoverProfile(kKqCom, error, model, 9600, gnsssim::kKqGeoProfileName)) << error;
}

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
    ASSERT_NO_FATAL_FAILURE(StartKqReceiver(sim, receiver, gnsssim::kKqGeoPlainModelId));
    std::string error;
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
    ASSERT_NO_FATAL_FAILURE(StartKqReceiver(sim, receiver, gnsssim::kKqGeoBubbleModelId));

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

// The bubble model with tilt switched on in the level dialog's settings:
// the height typed on the antenna page goes to the receiver as the vertical
// height to the phase centre, and its tilt records report the ground under
// the pole (its NMEA positions stay the phase centre's, which the driver
// lowers): the point stored is where cs2cs puts that ground.
TEST_P(KqGeoBubbleDayTest, TiltedPoleStoresTheGroundUnderTheTypedAntennaHeight)
{
    gnsssim::ReceiverState state = gnsssim::DefaultState();   // inside the project's UTM zone 32
    gnsssim::Simulator sim(state);
    auto receiver = std::make_shared<gnsssim::KqGeoReceiver>(2);
    ASSERT_NO_FATAL_FAILURE(StartKqReceiver(sim, receiver, gnsssim::kKqGeoBubbleModelId));
    CVeltranoApp app;
    AnswerNewProjectInUtm32(L"KqAntenna");
    AnswerOtherInstrument(gnsssim::kKqGeoProfileName, std::string());
    AnswerNextModal(vl::ui::test::ModalScript().Run([](CWnd*) {}).Keep());
    ASSERT_NO_FATAL_FAILURE(StartUntilReceiverConnected(app));
    CT2DialogBar* bar = app.GetMainFrame()->GetT2Bar();

    AnswerNextModal(PersonStep([](CWnd* w) {
        TapMenuEntryNamed(dynamic_cast<CMenu1Dlg*>(w), kKqLevelTaskAction, L"Level Bubble");
    }));
    AnswerNextModal(PersonStep([](CWnd* w) {
        auto* level = dynamic_cast<CGPSDlgLevel*>(w);
        ASSERT_NE(level, nullptr) << "not the tilt and level dialog";
        if (level->GetPage() != CGPSDlgLevel::PAGE_SETTINGS)
            TapAsPerson(level->GetDlgItem(CGPSDlgLevel::IDC_SETTINGS));
        vl::ui::test::ProcessEvents();
        ASSERT_EQ(level->GetPage(), CGPSDlgLevel::PAGE_SETTINGS);
        ASSERT_NO_FATAL_FAILURE(ChooseTreeEntry(*level->Tree(), level->GetItems().mode, 1));
        for (int i = 0; i < 2 && level->IsWindowVisible(); ++i)
            TapAsPerson(level->GetBottomButton(1));
        if (level->IsWindowVisible())
            level->EndModalLoop(IDCANCEL);
    }));
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_INSTRUMENT));
    ASSERT_TRUE(vl::ui::test::PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 30000));
    ASSERT_EQ(app.GetG2()->GetConfig()->CopyActiveProfile()->Tilt.Enable, 1);

    ASSERT_NO_FATAL_FAILURE(MeasureGroundPointAgainstCs2cs(app, bar, L"1.800", L"AH1", state));
    const auto commands = receiver->Commands();
    EXPECT_TRUE(std::any_of(commands.begin(), commands.end(), [&](const gnsssim::KqGeoReceiver::Packet& p) {
        float told = 0.0f;
        if (p.Type == 131 && p.Payload.size() == 23)
            std::memcpy(&told, p.Payload.data(), 4);
        return std::fabs(told - app.GetG2()->GetConfig()->GetAntennaHeight(1)) < 1e-4;
    })) << "the height was not sent";
    EXPECT_TRUE(DisconnectByTaskMenu(bar));
    ASSERT_TRUE(LeaveProgram(app.GetMainFrame())) << "the frame stayed open";
    app.ExitInstance();
}

INSTANTIATE_TEST_SUITE_P(Layouts, KqGeoBubbleDayTest, ::testing::Values(std::pair{480, 640}, std::pair{640, 480}),
                         [](const ::testing::TestParamInfo<std::pair<int, int>>& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

constexpr int kKqLinksCom = 13;
constexpr long kKqRadioEntry = CPageGPSCfgLnk::kRadioEntry + 8;
constexpr long kKqModemEntry = CPageGPSCfgLnk::kModemEntry + 2;

class KqGeoLinksDayTest : public ReceiverLinksFixture {
protected:
    KqGeoLinksDayTest() : ReceiverLinksFixture("kqgeo_links") {}
    void ConnectRover(const wchar_t* project)
    {
        ASSERT_NO_FATAL_FAILURE(StartReceiver(m_Receiver, kKqLinksCom));
        std::string error;
        ASSERT_TRUE(gnsssim::AddRoverProfile(kKqLinksCom, error, gnsssim::kKqGeoPlainModelId, 9600,
                                             gnsssim::kKqGeoProfileName))
            << error;
        AnswerNewProject(project);
        AnswerOtherInstrument(gnsssim::kKqGeoProfileName, std::string());
        AnswerNextModal(CasterTapWait());   // connecting
        ASSERT_NO_FATAL_FAILURE(StartProgram());
    }
    // The last packet of a type the receiver took (empty payload without).
    std::string LastPacket(int type) const
    {
        std::string payload;
        for (const auto& packet : m_Receiver->Commands())
            if (packet.Type == type)
                payload = packet.Payload;
        return payload;
    }
    std::shared_ptr<gnsssim::KqGeoReceiver> m_Receiver = std::make_shared<gnsssim::KqGeoReceiver>(1);
};

TEST_P(KqGeoLinksDayTest, RadioChannelAndPowerChosenAndApplied)
{
    ASSERT_NO_FATAL_FAILURE(ConnectRover(L"KqRadio"));
    // The radio dialog shows the receiver's eight channels with channel 2
    // and high power selected; channel 5 and low power are chosen.
    long shownChannel = -1, shownPower = -1;
    int channels = 0;
    const vl::ui::test::ModalScript radio = PersonStep([&](CWnd* w) {
        auto* dialog = dynamic_cast<CGPSDlgRadio*>(w);
        ASSERT_NE(dialog, nullptr) << "not the radio dialog";
        const CGPSDlgRadio::Items& items = dialog->GetItems();
        ASSERT_NE(items.channel, nullptr) << "no channel list";
        ASSERT_NE(items.power, nullptr) << "no power list";
        channels = items.channel->GetCount();
        if (items.channel->GetCurSel() >= 0)
            shownChannel = static_cast<long>(items.channel->GetItemData(items.channel->GetCurSel()));
        if (items.power->GetCurSel() >= 0)
            shownPower = static_cast<long>(items.power->GetItemData(items.power->GetCurSel()));
        ASSERT_NO_FATAL_FAILURE(ChooseTreeEntry(*dialog->Tree(), items.channel, 5));
        ASSERT_NO_FATAL_FAILURE(ChooseTreeEntry(*dialog->Tree(), items.power, 0));
        ReceiverShot(w, Shot("radio"));
        AnswerNextModal(CasterTapWait());   // kept for the rover set-up
        TapAsPerson(dialog->GetBottomButton(0));
    });
    ASSERT_TRUE(OnLinkPage(LinkPageConfiguresAndApplies(kKqRadioEntry, {CasterTapWait()}, radio, Shot("radio_link"),
                                                         {CasterTapWait()}),
                           60000))
        << StationShownLog();
    EXPECT_EQ(channels, 8);
    EXPECT_EQ(shownChannel, 2);
    EXPECT_EQ(shownPower, 104);
    // The rover packet through the radio: link code 1, channel 5, power 0.
    const std::string rover = LastPacket(106);
    ASSERT_EQ(rover.size(), 115u) << "no rover set-up through the radio";
    EXPECT_EQ(rover[7], 1);
    EXPECT_EQ(rover[8], 5);
    EXPECT_EQ(rover[9], 0);
    const auto profile = m_G2->GetConfig()->CopyActiveProfile();
    EXPECT_EQ(profile->Correction.Mode, 4);
    EXPECT_EQ(profile->Radio.Model, 8);
    EXPECT_EQ(m_G2->GetDriver()->GetDataLinkSetUp(), 1);
    DisconnectAndLeave();
}

TEST_P(KqGeoLinksDayTest, ModemReachesTheCasterItListed)
{
    ntriptest::Peer casterPeer;
    const CasterDay day = StartDayCaster(casterPeer, "kqgeo_modem", "KQ07");
    ASSERT_NE(day.Port, 0);
    ASSERT_NO_FATAL_FAILURE(ConnectRover(L"KqModem"));
    // The SIM settings and the NTRIP mode on the modem page, the caster
    // typed in; applying sets the rover up, and the mount point is picked
    // from the list the receiver fetched through its modem.
    const TypedCaster typed{L"127.0.0.1", day.Port, L"rover", L"s3cret"};
    const auto shot = [this](const char* screen) { return Shot(screen); };
    ASSERT_TRUE(OnLinkPage(ModemNtripClientByTaps(kKqModemEntry, typed, L"KQ07", shot), 150000))
        << StationShownLog();
    // The modem reads the mount point's stream from the caster, which
    // checked the log-in; the rover packet carried the SIM and caster.
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return m_Receiver->ModemStream().size() >= day.Stream.size(); }, 30000))
        << m_Receiver->ModemStream().size() << " of " << day.Stream.size() << " bytes" << StationShownLog();
    EXPECT_TRUE(m_Receiver->ModemStream().substr(0, day.Stream.size()) == day.Stream) << "the stream was altered";
    const std::string rover = LastPacket(104);
    ASSERT_EQ(rover.size(), 182u);
    EXPECT_EQ(rover.substr(7, 13), std::string("internet.test"));
    EXPECT_EQ(rover.substr(38, 9), std::string("127.0.0.1"));
    EXPECT_EQ(rover.substr(56, 5), std::string("KQ07\0", 5));
    EXPECT_EQ(rover.substr(140, 6), std::string("field\0", 6));
    const auto profile = m_G2->GetConfig()->CopyActiveProfile();
    EXPECT_EQ(profile->Correction.Mode, 8);
    EXPECT_EQ(profile->Mobile.Mode, 8);
    EXPECT_EQ(ProfileText(profile->NTRIP.CasterMountpoint), CString(L"KQ07"));
    DisconnectAndLeave();
}

TEST_P(KqGeoLinksDayTest, BaseBroadcastsThroughItsRadio)
{
    gnsssim::ReferenceStation station;
    ASSERT_TRUE(StartBaseOnInternalRadio(m_Receiver, kKqLinksCom, gnsssim::kKqGeoPlainModelId, L"KqBase", station))
        << "the base did not start";
    ReceiverShot(m_App->GetMainFrame(), Shot("base"));
    // The base packet: the station's position (the antenna height added to
    // the height), its radio link and the radio's channel.
    const std::string base = LastPacket(105);
    ASSERT_EQ(base.size(), 126u) << "no base set-up";
    double lat = 0, lon = 0, height = 0;
    std::memcpy(&lat, base.data() + 6, 8);
    std::memcpy(&lon, base.data() + 14, 8);
    std::memcpy(&height, base.data() + 22, 8);
    EXPECT_NEAR(lat, station.Latitude, 1e-9);
    EXPECT_NEAR(lon, station.Longitude, 1e-9);
    EXPECT_GE(height, station.Height);
    EXPECT_EQ(base[31], 1) << "not the radio link";
    EXPECT_EQ(base[32], 2) << "not the radio's channel";
    DisconnectAndLeave();
}

INSTANTIATE_TEST_SUITE_P(Layouts, KqGeoLinksDayTest, ::testing::Values(std::pair{480, 640}, std::pair{640, 480}),
                         [](const ::testing::TestParamInfo<std::pair<int, int>>& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}   // namespace
