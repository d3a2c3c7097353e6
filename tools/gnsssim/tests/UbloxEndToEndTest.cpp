// A u-blox rover through the real program only (its start-up, frame and
// dialogs, driven by taps), beyond the receiver day that every family
// shares: corrections from the test caster over the controller's internet
// reach the receiver unchanged between its UBX frames, and leaving the
// program ends the driver.
#include "../../../app/tests/FreshProgramTest.h"
#include "G2.h"
#include "G2Data.h"
#include "GnssSim.h"
#include "GnssSimSetup.h"
#include "SysMetrics.h"
#include "TestSupport.h"
#include "UbloxSim.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "WaitDlg.h"

#include "CasterLinkSteps.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

constexpr int kUbCom = 12;

class UbloxLinkDayTest : public FreshProgramTest {
protected:
    void SetUp() override
    {
        FreshProgramTest::SetUp();
        vl::ui::SetScreenSize(640, 480);
    }
};

TEST_F(UbloxLinkDayTest, ControllerInternetCorrectionsReachTheReceiver)
{
    std::string stream;
    ntriptest::Peer casterPeer;
    const int casterPort = StartRecordedCaster(casterPeer, "ublox_day", "UBX1", stream);
    ASSERT_NE(casterPort, 0);

    gnsssim::ReceiverState state = gnsssim::DefaultState();
    state.Latitude = 34.05;
    state.Longitude = -117.6;
    gnsssim::Simulator sim(state);
    auto receiver = std::make_shared<gnsssim::UbloxReceiver>();
    sim.SetPeripheral(receiver);
    const std::string link = vl::test::DeviceRoot() + "/COM12";
    ASSERT_TRUE(sim.StartPty(link));
    ASSERT_TRUE(gnsssim::MapComPort(kUbCom, link));
    std::string error;
    ASSERT_TRUE(gnsssim::AddRoverProfile(kUbCom, error, gnsssim::kUbloxModelId, 9600, gnsssim::kUbloxProfileName))
        << error;
    gnsssim::NtripCaster caster;
    ASSERT_TRUE(gnsssim::ParseNtripCaster("rover:s3cret@127.0.0.1:" + std::to_string(casterPort) + "/UBX1", caster));
    ASSERT_TRUE(gnsssim::AddNtripCaster(caster, error, gnsssim::kUbloxProfileName)) << error;

    CVeltranoApp app;
    int waits = 0;
    AnswerControllerInternetStart(L"UbloxNtrip", "ublox_link_640x480.png", waits);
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
    ASSERT_TRUE(vl::ui::test::PumpUntil(
        [&] { return receiver->Received().find(stream) != std::string::npos; }, 30000))
        << receiver->Received().size() << " bytes received";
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

}   // namespace
