// A "$J" receiver's correction sources through the real program only (its
// start-up, frame and dialogs, driven by taps): the simulator's receiver
// connected as a rover when the project starts, then the GNSS task menu's
// correction link, where the surveyor picks SBAS and taps Connect (the
// receiver runs its SBAS application with SBAS corrections), then the
// L-band beam (the receiver reboots into its L-band application and takes
// L-band corrections); the profile keeps the last link. At both layouts.
#include "../../../app/tests/FreshProgramTest.h"
#include "G2.h"
#include "GPSConfig.h"
#include "GnssSim.h"
#include "GnssSimSetup.h"
#include "HemisphereSim.h"
#include "MainFrm.h"
#include "SysMetrics.h"
#include "T2DialogBar.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "WaitDlg.h"

#include "LinkPageSteps.h"
#include "ReceiverProjectSteps.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

namespace {

constexpr int kHsLinkCom = 11;
constexpr long kHsSbasEntry = 0x10;
constexpr long kHsLBandEntry = 0x20;

class HemisphereLinkDayTest : public FreshProgramTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    void SetUp() override
    {
        FreshProgramTest::SetUp();
        vl::ui::SetScreenSize(GetParam().first, GetParam().second);
    }
    std::string Size() const { return std::to_string(GetParam().first) + "x" + std::to_string(GetParam().second); }
};

TEST_P(HemisphereLinkDayTest, SbasThenLBandFromTheCorrectionLinkPage)
{
    gnsssim::ReceiverState state = gnsssim::DefaultState();
    state.Latitude = 34.05;
    state.Longitude = -117.6;
    gnsssim::Simulator sim(state);
    auto receiver = std::make_shared<gnsssim::HemisphereReceiver>();
    sim.SetPeripheral(receiver);
    const std::string link = vl::test::DeviceRoot() + "/COM" + std::to_string(kHsLinkCom);
    ASSERT_TRUE(sim.StartPty(link));
    ASSERT_TRUE(gnsssim::MapComPort(kHsLinkCom, link));
    std::string error;
    ASSERT_TRUE(gnsssim::AddRoverProfile(kHsLinkCom, error, gnsssim::kHemisphereModelId, 9600,
                                         gnsssim::kHemisphereProfileName))
        << error;

    CVeltranoApp app;
    AnswerNewProjectThenReconnect(L"HsLink");
    vl::ui::test::AnswerNextModal(
        vl::ui::test::ModalScript().Run([](CWnd* w) { ASSERT_NE(dynamic_cast<CWaitDlg*>(w), nullptr); }).Keep());
    ASSERT_NO_FATAL_FAILURE(StartUntilReceiverConnected(app));
    G2* g2 = app.GetG2();
    CMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    CT2DialogBar* bar = frame->GetT2Bar();
    ASSERT_NE(bar, nullptr);

    ASSERT_TRUE(ApplyLinkFromTaskMenu(bar, kHsSbasEntry, "hemisphere_link_sbas_" + Size() + ".png"));
    EXPECT_EQ(receiver->Application(), 1);
    EXPECT_EQ(receiver->Differential(), "WAAS");
    EXPECT_EQ(g2->GetConfig()->CopyActiveProfile()->Correction.Mode, kHsSbasEntry);

    ASSERT_TRUE(ApplyLinkFromTaskMenu(bar, kHsLBandEntry, "hemisphere_link_lband_" + Size() + ".png"));
    EXPECT_EQ(receiver->Application(), 2) << "the receiver did not reboot into its L-band application";
    EXPECT_EQ(receiver->Differential(), "LBAND");
    EXPECT_EQ(g2->GetConfig()->CopyActiveProfile()->Correction.Mode, kHsLBandEntry);
    EXPECT_EQ(g2->GetDriver()->GetDataLinkSetUp(), 1);

    EXPECT_TRUE(DisconnectByTaskMenu(bar));
    ASSERT_TRUE(LeaveProgram(frame)) << "the frame stayed open";
    app.ExitInstance();
}

INSTANTIATE_TEST_SUITE_P(Layouts, HemisphereLinkDayTest, ::testing::Values(std::pair{480, 640}, std::pair{640, 480}),
                         [](const ::testing::TestParamInfo<std::pair<int, int>>& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}   // namespace
