// The correction link page in the real program, driven by taps: the
// simulator's ComViz receiver connected as a rover when the project starts,
// then the GNSS task menu's correction link, where the surveyor picks the
// receiver serial port (an external radio on the receiver) and taps
// Connect. The receiver gets the link set-up (operation 2: the port, the
// radio and modem links off, the rover mode) and the profile keeps the link
// for the next connection.
#include "../../../app/tests/FreshProgramTest.h"
#include "../../../app/tests/PersonInput.h"
#include "ComVizSim.h"
#include "G2.h"
#include "G2Base.h"
#include "GPSConfig.h"
#include "GnssSim.h"
#include "GnssSimSetup.h"
#include "MainFrm.h"
#include "PageGPSCfgLnk.h"
#include "T2DialogBar.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "SysMetrics.h"
#include "WaitDlg.h"

#include "LinkPageSteps.h"
#include "ReceiverProjectSteps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

constexpr int kLinkPageCom = 9;

class LinkPageDayTest : public FreshProgramTest {
protected:
    void SetUp() override
    {
        FreshProgramTest::SetUp();
        vl::ui::SetScreenSize(480, 640);
    }
};

TEST_F(LinkPageDayTest, RoverAppliesTheSerialRadioLink)
{
    gnsssim::Simulator sim;
    auto receiver = std::make_shared<gnsssim::ComVizReceiver>("T42");
    sim.SetPeripheral(receiver);
    const std::string link = vl::test::DeviceRoot() + "/COM9";
    ASSERT_TRUE(sim.StartPty(link));
    ASSERT_TRUE(gnsssim::MapComPort(kLinkPageCom, link));
    std::string error;
    ASSERT_TRUE(gnsssim::AddRoverProfile(kLinkPageCom, error, gnsssim::kComVizModelId, 9600, gnsssim::kComVizProfileName))
        << error;

    CVeltranoApp app;
    AnswerNewProjectThenReconnect(L"LinkPage");
    AnswerNextModal(ModalScript().Run([](CWnd* w) { ASSERT_NE(dynamic_cast<CWaitDlg*>(w), nullptr); }).Keep());
    ASSERT_TRUE(app.InitInstance());
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return app.IsProjectOpen() == 1; }, 20000));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 60000));
    G2* g2 = app.GetG2();
    ASSERT_NE(g2, nullptr);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return g2->IsConnected() == 1; }, 10000));
    G2Base* driver = g2->GetDriver();
    ASSERT_NE(driver, nullptr);
    receiver->ClearCommands();

    CMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    CT2DialogBar* bar = frame->GetT2Bar();
    ASSERT_NE(bar, nullptr);
    vl::ui::test::ClearModalLog();
    ASSERT_TRUE(ApplyLinkFromTaskMenu(bar, 2, "gnss_link_page_rover_480x640.png"));
    bool pageOpened = false, waited = false;
    for (const auto& record : vl::ui::test::ModalLog()) {
        pageOpened = pageOpened || record.templateId == CPageGPSCfgLnk::IDD;
        waited = waited || record.templateId == CWaitDlg::IDD_WAIT;
    }
    EXPECT_TRUE(pageOpened);
    EXPECT_TRUE(waited) << "the link set-up ran behind the wait window";
    const structProfileG2& profile = *g2->GetConfig()->GetActiveProfile();
    EXPECT_EQ(profile.Correction.Mode, 2);
    EXPECT_EQ(driver->GetDataLinkSetUp(), 1);
    // The receiver's correction port, its other links off, then rover mode.
    const std::vector<std::string> sent = receiver->Commands();
    const std::vector<std::string> expected = {"com com1 " + std::to_string(profile.Correction.Port.Baud),
                                               "set datalink radio off", "set datalink gprs off"};
    auto at = std::search(sent.begin(), sent.end(), expected.begin(), expected.end());
    EXPECT_NE(at, sent.end()) << "the receiver got no link set-up";
    EXPECT_NE(std::find(at, sent.end(), "rtksource auto"), sent.end()) << "no rover mode after the link";

    ASSERT_TRUE(LeaveProgram(frame, 20000)) << "the frame stayed open";
    EXPECT_EQ(g2->GetDriver(), nullptr);
    app.ExitInstance();
}

} // namespace
