// A listen-only NMEA rover through the real program only (its start-up,
// frame, bars and dialogs, driven by taps), beyond the receiver day that
// every family shares: its profile chosen on the instrument screen, the
// connection, the fix on the instrument bar, and corrections from the test
// caster over the controller's internet reaching the receiver unchanged
// down its own link; leaving the program ends the driver. At both screen
// layouts.
#include "../../../app/tests/FreshProgramTest.h"
#include "Btn.h"
#include "G2.h"
#include "G2Data.h"
#include "G2NMEA.h"
#include "GnssSim.h"
#include "GnssSimSetup.h"
#include "ListenerSim.h"
#include "SimFamilies.h"
#include "SysMetrics.h"
#include "T2DialogBar.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "WaitDlg.h"

#include "CasterLinkSteps.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

namespace {

// The pseudo-terminal's link name, the port mapping and the rover profile all take this number. If
// one of them differed, the program would open a port with no simulator behind it.
constexpr int kListenerCom = 15;

// The parameter is the screen's width and height in pixels, in that order; the whole day runs once
// for each pair.
class ListenerLinkDayTest : public FreshProgramTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    void SetUp() override
    {
        // The size is set before the test body constructs the program, so that start-up and its
        // dialogs already run at the layout under test.
        FreshProgramTest::SetUp();
        vl::ui::SetScreenSize(GetParam().first, GetParam().second);
    }
    // Part of each picture's name, so that the second layout does not overwrite the first one's:
    // the pair 480, 640 gives "listener_bars_480x640.png".
    std::string Size() const { return std::to_string(GetParam().first) + "x" + std::to_string(GetParam().second); }
};

TEST_P(ListenerLinkDayTest, ChosenByTapsCorrectedOverTheControllersInternet)
{
    // Receives the recorded corrections that the caster plays. It is kept to the end, where the
    // bytes the receiver got are searched for it.
    std::string stream;
    ntriptest::Peer casterPeer;
    const int casterPort = StartRecordedCaster(casterPeer, "listener_day", "NMEA1", stream);
    ASSERT_NE(casterPort, 0);

    const gnsssim::SimFamily* family = gnsssim::FindSimFamily("--nmea-script", "plain");
    ASSERT_NE(family, nullptr);
    gnsssim::ReceiverState state = gnsssim::DefaultState();
    // The position is set here so that the fix read from the driver at the end can be compared
    // with known values.
    state.Latitude = 34.05;
    state.Longitude = -117.6;
    gnsssim::Simulator sim(state);
    // The family's factory result is cast to the listener because the test reads Received() from
    // it later. The simulator gets the same object, so both see the same bytes.
    auto receiver = std::dynamic_pointer_cast<gnsssim::ListenerReceiver>(family->Make("plain"));
    ASSERT_NE(receiver, nullptr);
    sim.SetPeripheral(receiver);
    const std::string link = vl::test::DeviceRoot() + "/COM" + std::to_string(kListenerCom);
    ASSERT_TRUE(sim.StartPty(link));
    ASSERT_TRUE(gnsssim::MapComPort(kListenerCom, link));
    std::string error;
    ASSERT_TRUE(gnsssim::AddRoverProfile(kListenerCom, error, family->Model, 9600, family->Profile)) << error;
    gnsssim::NtripCaster caster;
    // The port is the one the caster was started on, and the mount point after the slash repeats
    // the "NMEA1" given to StartRecordedCaster.
    ASSERT_TRUE(gnsssim::ParseNtripCaster("rover:s3cret@127.0.0.1:" + std::to_string(casterPort) + "/NMEA1", caster));
    ASSERT_TRUE(gnsssim::AddNtripCaster(caster, error, family->Profile)) << error;

    CVeltranoApp app;
    int waits = 0;
    // The answers are queued before the program starts, in the order in which its modal windows
    // come up: new project, instrument choice, then the waits. A window that opens during start-up
    // needs its answer ready.
    AnswerNewProject(L"ListenerNtrip");
    AnswerOtherInstrument(family->Profile, "listener_chooser_" + Size() + ".png");
    const std::string linkShot = "listener_link_" + Size() + ".png";   // alive while the waits run
    AnswerControllerInternetWaits(linkShot.c_str(), waits);
    // An ASSERT that fails inside a helper leaves only that helper. The macro ends the test here
    // too, before the pointers below are used without a connection.
    ASSERT_NO_FATAL_FAILURE(StartUntilReceiverConnected(app)) << waits << " wait windows";
    G2* g2 = app.GetG2();
    G2Base* driver = g2->GetDriver();
    ASSERT_NE(dynamic_cast<G2NMEA*>(driver), nullptr);
    EXPECT_EQ(driver->GetInternet()->GetRelayMode(), G2Internet::RELAY_WRITE_DATA) << "down the receiver's own link";

    CMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    CBtn* status = frame->GetT2Bar()->GetButton(CT2DialogBar::IDC_GNSS_STATUS);
    ASSERT_NE(status, nullptr);
    // Only the beginning of the text is compared, so the button may show more after the solution
    // type.
    EXPECT_TRUE(vl::ui::test::PumpUntil(
        [&] {
            CString text;
            status->GetWindowText(text);
            return text.Find(L"RTK Fixed") == 0;
        },
        15000));
    // Checked apart from the arrival of the bytes, so that a failure tells a connection that never
    // ran from corrections that were not passed on.
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return driver->GetInternet()->IsRunning() == 1; }, 30000));
    // The recording must turn up as one unbroken run. Other bytes may stand before or after it,
    // but one lost, changed or inserted inside it fails the test.
    ASSERT_TRUE(vl::ui::test::PumpUntil(
        [&] { return receiver->Received().find(stream) != std::string::npos; }, 30000))
        << receiver->Received().size() << " bytes received";
    G2Data data;
    ASSERT_EQ(g2->GetCurrentData(data), 1);
    // The tolerance is in degrees: 1e-6 of latitude is about 0.11 m on the ground.
    EXPECT_NEAR(data.m_Position.m_Position.m_Latitude, state.Latitude, 1e-6);
    EXPECT_NEAR(data.m_Position.m_Position.m_Longitude, state.Longitude, 1e-6);
    ReceiverShot(frame, "listener_bars_" + Size() + ".png");

    ASSERT_TRUE(LeaveProgram(frame, 20000)) << "the frame stayed open";
    // The driver must be gone once the frame has closed, before ExitInstance is called.
    EXPECT_EQ(g2->GetDriver(), nullptr);
    app.ExitInstance();
}

INSTANTIATE_TEST_SUITE_P(Layouts, ListenerLinkDayTest,
                         ::testing::Values(std::pair{480, 640}, std::pair{640, 480}),
                         [](const ::testing::TestParamInfo<std::pair<int, int>>& info) {
                             // GoogleTest appends this text to the test's name, which may hold
                             // only letters, digits and underscores; hence the "x" between the
                             // numbers.
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}   // namespace
