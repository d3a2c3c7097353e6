// The dollar-sentence receiver through the real program only (its start-up,
// frame and dialogs, driven by taps) at both layouts: a rover connects and
// reports its fixed position; the tilt is switched on in the tilt and
// level dialog, whose IMU calibration runs in the receiver (shaking
// instructions, then the quadrant progress) until the ground point under
// the tilted pole is the fix; the receiver's modem becomes an NTRIP client
// of the test caster (caster typed on the modem page, the mount point
// picked from the list the receiver fetched) and reads its stream with the
// log-in typed; the task menu disconnects. A rover over the controller's
// internet hands the caster's stream to the receiver in "$$GI" packets; a
// base broadcasts through the receiver's internal radio.
#include "../../../app/tests/OptionTreeTaps.h"
#include "../../../app/tests/StationProjectSupport.h"
#include "CasterDaySteps.h"
#include "CasterLinkSteps.h"
#include "CasterTapSteps.h"
#include "GPSDlgLevel.h"
#include "GPSDlgLevelCalib.h"
#include "GPSDlgRadio.h"
#include "ReceiverLinksFixture.h"
#include "TiltDialogPause.h"
#include "XyzDollarSim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using vl::ui::test::AnswerNextModal;

// The same value goes to StartReceiver, AddRoverProfile and the base start, so the simulated
// receiver and the profile that connects to it meet on one port.
constexpr int kXyz2Com = 14;
constexpr int kXyz2LevelTaskAction = 40;
constexpr long kXyz2ModemEntry = CPageGPSCfgLnk::kModemEntry + 2;
constexpr long kXyz2RadioEntry = CPageGPSCfgLnk::kRadioEntry + 0x1000000;
// Compared as a whole string, both to end the wait for the calibration and to check its last
// status, so a change to the dialog's wording makes that wait run to its 30 s limit and fail.
const wchar_t kXyz2Complete[] = L"Calibration complete.";

// Holds one simulated receiver that the tests hand to the program and later question about what
// reached it. gtest builds a new fixture object for each test, so commands and streams recorded in
// one test are not seen by the next.
class Xyz2DollarDayTest : public ReceiverLinksFixture {
protected:
    Xyz2DollarDayTest() : ReceiverLinksFixture("xyz2") {}
    void SetUp() override
    {
        ReceiverLinksFixture::SetUp();
        // The tilt dialogs' pause becomes a no-op for the length of the test. The call returns the
        // hook it replaces, which is kept for TearDown.
        m_PreviousPause = SetTiltDialogPause([](DWORD) {});
    }
    void TearDown() override
    {
        // Put back before the base class tears down, so that the no-op does not outlast this test.
        SetTiltDialogPause(m_PreviousPause);
        ReceiverLinksFixture::TearDown();
    }
    void ConnectRover(const wchar_t* project)
    {
        // The order matters: the receiver runs and the profile exists before the program starts,
        // and the answers to the new project, the instrument choice and the connecting window are
        // set up before StartProgram, which brings up the windows they answer.
        ASSERT_NO_FATAL_FAILURE(StartReceiver(m_Receiver, kXyz2Com));
        std::string error;
        ASSERT_TRUE(gnsssim::AddRoverProfile(kXyz2Com, error, gnsssim::kXyzDollarModelId, 9600,
                                             gnsssim::kXyzDollarProfileName))
            << error;
        AnswerNewProject(project);
        AnswerOtherInstrument(gnsssim::kXyzDollarProfileName, std::string());
        AnswerNextModal(CasterTapWait());   // connecting
        ASSERT_NO_FATAL_FAILURE(StartProgram());
    }
    bool Sent(const std::string& command) const
    {
        const std::vector<std::string> commands = m_Receiver->Commands();
        return std::find(commands.begin(), commands.end(), command) != commands.end();
    }
    std::unique_ptr<G2Data> Snapshot()
    {
        // Each call takes a fresh copy, so a polling condition sees new data. When used inside one
        // expression, the copy lives until that expression ends.
        auto data = std::make_unique<G2Data>();
        m_G2->GetCurrentData(*data);
        return data;
    }
    // The tilt switched on in the level dialog's settings, then its IMU
    // calibration started and watched to its end.
    void CalibrateByTaps(CString& hint, CString& quadrants, CString& ended)
    {
        // The answers are laid out from the outside in, menu first and then the level dialog.
        // Nothing runs until the instrument button is tapped at the end of this method.
        AnswerNextModal(PersonStep([](CWnd* w) {
            TapMenuEntryNamed(dynamic_cast<CMenu1Dlg*>(w), kXyz2LevelTaskAction, L"Level Bubble");
        }));
        AnswerNextModal(PersonStep([&](CWnd* w) {
            auto* level = dynamic_cast<CGPSDlgLevel*>(w);
            // A failed ASSERT here leaves only this lambda, not the test; the caller's
            // ASSERT_NO_FATAL_FAILURE is what stops the test afterwards.
            ASSERT_NE(level, nullptr) << "not the tilt and level dialog";
            auto* tree = dynamic_cast<COptionTree*>(level->GetDlgItem(CGPSDlgLevel::IDC_TREE));
            ASSERT_NE(tree, nullptr);
            // The settings page: first when the tilt is off, else by its button.
            if (!tree->IsWindowVisible())
                TapAsPerson(level->GetDlgItem(CGPSDlgLevel::IDC_SETTINGS));
            ASSERT_TRUE(tree->IsWindowVisible()) << "no tilt settings";
            ASSERT_NE(level->GetItems().mode, nullptr);
            ASSERT_NO_FATAL_FAILURE(ChooseTreeEntry(*tree, level->GetItems().mode, 1));
            ReceiverShot(level, Shot("tilt_settings"));
            TapAsPerson(level->GetBottomButton(1));
            CWnd* imu = level->GetDlgItem(CGPSDlgLevel::IDC_CALIBRATE_IMU);
            ASSERT_NE(imu, nullptr);
            ASSERT_TRUE(imu->IsWindowVisible()) << "the bubble page offers no IMU calibration";
            ReceiverShot(level, Shot("bubble"));
            // Registered from inside the level dialog's step, just before the button that opens
            // the calibration is tapped, so it cannot be used up by an earlier window.
            AnswerNextModal(PersonStep([&](CWnd* c) {
                auto* calibration = dynamic_cast<CGPSDlgIMUCalib*>(c);
                ASSERT_NE(calibration, nullptr) << "not the IMU calibration dialog";
                // Reads the control anew on each call, which lets the waits below follow the text
                // as the receiver moves on.
                auto status = [calibration] {
                    CString text;
                    calibration->GetDlgItemText(CGPSDlgIMUCalib::IDC_STATUS, text);
                    return text;
                };
                ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return status().Find(L"Start Calibration") >= 0; }, 15000))
                    << "no instruction before the start: " << CStringA(status()).GetString();
                ReceiverShot(calibration, Shot("calibration_ready"));
                TapAsPerson(calibration->GetDlgItem(CGPSDlgIMUCalib::IDC_START));
                // From here on the checks are EXPECT, so a missed stage is reported but the step
                // still reaches the tap that closes the dialog. This text is looked for in the
                // position data, not in the dialog's status line.
                EXPECT_TRUE(vl::ui::test::PumpUntil(
                    [&] { return Snapshot()->m_Position.m_Message.Find(L"Shake the instrument") == 0; }, 15000))
                    << "no shaking instruction";
                EXPECT_TRUE(vl::ui::test::PumpUntil([&] { return status().Find(L"Quadrant") >= 0; }, 15000));
                // Copied at once, because the same status line is later overwritten by the
                // completion text.
                quadrants = status();
                ReceiverShot(calibration, Shot("calibration_quadrants"));
                EXPECT_TRUE(vl::ui::test::PumpUntil([&] { return status() == kXyz2Complete; }, 30000))
                    << CStringA(status()).GetString();
                ended = status();
                ReceiverShot(calibration, Shot("calibration_complete"));
                TapAsPerson(calibration->GetBottomButton(1));
            }));
            // Taken before the calibration button is tapped, so it holds the message that stands
            // while the calibration has not been started.
            hint = Snapshot()->m_Position.m_Message;
            TapAsPerson(imu);
            ASSERT_TRUE(vl::ui::test::PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 60000));
            // Tries the closing button at most twice, and ends the modal loop directly if the
            // dialog is still up, so that it cannot block the rest of the test.
            for (int i = 0; i < 2 && level->IsWindowVisible(); ++i)
                TapAsPerson(level->GetBottomButton(1));
            if (level->IsWindowVisible())
                level->EndModalLoop(IDCANCEL);
        }));
        TapAsPerson(m_Bar->GetDlgItem(CT2DialogBar::IDC_GNSS_INSTRUMENT));
        ASSERT_TRUE(vl::ui::test::PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 90000));
    }

    std::shared_ptr<gnsssim::XyzDollarReceiver> m_Receiver = std::make_shared<gnsssim::XyzDollarReceiver>();
    TiltDialogPause m_PreviousPause;
};

TEST_P(Xyz2DollarDayTest, FixCalibrationModemNtripAndDisconnect)
{
    ntriptest::Peer casterPeer;
    const CasterDay day = StartDayCaster(casterPeer, "xyz2_modem", "XYZ07");
    ASSERT_NE(day.Port, 0);
    ASSERT_NO_FATAL_FAILURE(ConnectRover(L"XyzDollar"));

    // Connected and configured: the receiver's NMEA gives the fixed fix.
    EXPECT_TRUE(Sent("$YQPZ,1"));
    EXPECT_TRUE(Sent("$get_features"));
    ASSERT_TRUE(AwaitFixedPosition(m_G2));
    ReceiverShot(m_App->GetMainFrame(), Shot("fix"));

    // The IMU calibration: instructions, quadrants, then the ground point.
    CString hint, quadrants, ended;
    ASSERT_NO_FATAL_FAILURE(CalibrateByTaps(hint, quadrants, ended));
    EXPECT_EQ(hint.Find(L"Press the 'Start Calibration' button"), 0) << CStringA(hint).GetString();
    EXPECT_TRUE(Sent("$set_INS_calibrate,start"));
    EXPECT_NE(quadrants.Find(L"Continue shaking in the direction of each quadrant."), -1);
    EXPECT_EQ(ended, CString(kXyz2Complete));
    EXPECT_EQ(m_G2->GetConfig()->GetActiveProfile()->Tilt.Enable, 1);
    // The default state with the coordinates set explicitly; the simulator's own GroundPoint then
    // turns them into the expected point under the pole.
    gnsssim::ReceiverState state = gnsssim::DefaultState();
    state.Latitude = 34.05;
    state.Longitude = -117.6;
    double latitude = 0, longitude = 0, height = 0;
    gnsssim::XyzDollarReceiver::GroundPoint(state, latitude, longitude, height);
    const std::unique_ptr<G2Data> compensated = Snapshot();
    // The tolerance is in degrees: 1e-8 of latitude is about 1.1 mm on the ground, so the
    // uncorrected position of a tilted pole would not pass.
    EXPECT_NEAR(compensated->m_Position.m_Position.m_Latitude, latitude, 1e-8) << "not the ground point";
    EXPECT_NEAR(compensated->m_Position.m_Position.m_Longitude, longitude, 1e-8);
    EXPECT_EQ(compensated->m_Position.m_TiltValid, 1);
    ReceiverShot(m_App->GetMainFrame(), Shot("compensated"));

    // The modem as NTRIP client of the test caster.
    const TypedCaster typed{L"127.0.0.1", day.Port, L"rover", L"s3cret"};
    const auto shot = [this](const char* screen) { return Shot(screen); };
    ASSERT_TRUE(OnLinkPage(ModemNtripClientByTaps(kXyz2ModemEntry, typed, L"XYZ07", shot), 150000))
        << StationShownLog();
    // Waits for at least the recorded length, since more bytes may follow; the comparison below
    // therefore cuts the received stream to that length first.
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return m_Receiver->ModemStream().size() >= day.Stream.size(); }, 30000))
        << m_Receiver->ModemStream().size() << " of " << day.Stream.size() << " bytes" << StationShownLog();
    EXPECT_TRUE(m_Receiver->ModemStream().substr(0, day.Stream.size()) == day.Stream) << "the stream was altered";
    EXPECT_TRUE(Sent("$hc_apn_config,1,internet.test,field,apn-pw"));
    const std::string port = std::to_string(day.Port);
    // Here the mount point, user and password fields each hold "+"; in the second command the same
    // three places carry XYZ07, rover and s3cret.
    EXPECT_TRUE(Sent("$3G,1,127.0.0.1," + port + ",0,+,+,+,1,1")) << "the source table through the modem";
    EXPECT_TRUE(Sent("$3G,1,127.0.0.1," + port + ",0,XYZ07,rover,s3cret,1,1"));
    EXPECT_EQ(m_G2->GetDriver()->GetDataLinkSetUp(), 1);
    DisconnectAndLeave();
}

TEST_P(Xyz2DollarDayTest, BaseBroadcastsThroughItsInternalRadio)
{
    gnsssim::ReferenceStation station;
    ASSERT_TRUE(StartBaseOnInternalRadio(m_Receiver, kXyz2Com, gnsssim::kXyzDollarModelId, L"XyzBase", station))
        << "the base did not start";
    ReceiverShot(m_App->GetMainFrame(), Shot("base"));
    std::string base, radio;
    // Keeps the last command of each kind. rfind with position 0 is a prefix test, so a match
    // further along the line does not count.
    for (const std::string& command : m_Receiver->Commands()) {
        if (command.rfind("$rtk_base,", 0) == 0)
            base = command;
        if (command.rfind("$NZDT,", 0) == 0)
            radio = command;
    }
    ASSERT_FALSE(base.empty()) << "no base sentence";
    char position[96];
    // For longitude -117.6 and latitude 34.05 this gives ",-117.60000000,34.05000000,". The commas
    // at both ends make the search match whole fields, and swapped coordinates would not be found.
    std::snprintf(position, sizeof position, ",%.8f,%.8f,", station.Longitude, station.Latitude);
    EXPECT_NE(base.find(position), std::string::npos) << base << ": longitude first";
    EXPECT_EQ(radio.rfind("$NZDT,2,438125,", 0), 0u) << radio << ": a station on the radio's channel";
    DisconnectAndLeave();
}


TEST_P(Xyz2DollarDayTest, ControllerInternetCorrectionsLeaveInGiPackets)
{
    std::string stream;
    ntriptest::Peer casterPeer;
    const int casterPort = StartRecordedCaster(casterPeer, "xyz2_day", "XYZ01", stream);
    ASSERT_NE(casterPort, 0);
    ASSERT_NO_FATAL_FAILURE(StartReceiver(m_Receiver, kXyz2Com));
    ASSERT_NO_FATAL_FAILURE(AddInternetRoverProfile(kXyz2Com, gnsssim::kXyzDollarModelId,
                                                    gnsssim::kXyzDollarProfileName, casterPort, "XYZ01"));
    int waits = 0;
    // Kept in a named string because only its c_str() pointer is passed on; a temporary would be
    // gone before the program starts.
    const std::string linkShot = Shot("internet");
    AnswerControllerInternetStart(L"XyzInternet", linkShot.c_str(), waits);
    ASSERT_NO_FATAL_FAILURE(StartProgram()) << waits << " wait windows";
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return m_Receiver->Corrections().size() >= stream.size(); }, 30000))
        << m_Receiver->Corrections().size() << " of " << stream.size() << " bytes";
    EXPECT_TRUE(m_Receiver->Corrections().substr(0, stream.size()) == stream) << "the stream was altered";
    // Together with the comparison above, this shows that the payload came through in order and
    // that no packet was rejected for its XOR.
    EXPECT_EQ(m_Receiver->BadPackets(), 0);
    EXPECT_TRUE(Sent("$SBCF,127.0.0.1," + std::to_string(casterPort) + ",XYZ01,rover,s3cret"));
    DisconnectAndLeave();
}

INSTANTIATE_TEST_SUITE_P(Layouts, Xyz2DollarDayTest, ::testing::Values(std::pair{480, 640}, std::pair{640, 480}),
                         [](const ::testing::TestParamInfo<std::pair<int, int>>& info) {
                             // Gives names such as "480x640"; gtest does not accept characters
                             // like a comma or a space in a parameter name.
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

} // namespace
