// A KQ GEO rover through the real program only (its start-up, frame and
// dialogs, driven by taps), beyond the receiver day that every family
// shares: corrections from the test caster over the controller's internet
// reach the receiver in type-109 packets whose payloads join to the
// caster's stream, and leaving the program ends the driver.
#include "../../../app/tests/FreshProgramTest.h"
#include "G2.h"
#include "G2Data.h"
#include "GnssSim.h"
#include "GnssSimSetup.h"
#include "SysMetrics.h"
#include "TestSupport.h"
#include "KqGeoSim.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "WaitDlg.h"

#include "CasterLinkSteps.h"

#include <gtest/gtest.h>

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

}   // namespace
