// A "$J" receiver's correction sources through the real program only (its
// start-up, frame and dialogs, driven by taps): the simulator's receiver
// connected as a rover when the project starts, then the GNSS task menu's
// correction link, where the surveyor picks SBAS and taps Connect (the
// receiver runs its SBAS application with SBAS corrections), then the
// L-band beam (the receiver reboots into its L-band application and takes
// L-band corrections); the profile keeps the last link. The L-band page,
// opened from the link page's configure row, shows the beam the receiver
// reports and writes the beam chosen there to the receiver. At both
// layouts.
#include "../../../app/tests/FreshProgramTest.h"
#include "G2.h"
#include "GPSConfig.h"
#include "GnssSim.h"
#include "GnssSimSetup.h"
#include "HemisphereSim.h"
#include "MainFrm.h"
#include "PageGPSCfgRad.h"
#include "SysMetrics.h"
#include "T2DialogBar.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "WaitDlg.h"

#include "../../../app/tests/ComboTestSupport.h"
#include "CasterTapSteps.h"
#include "LinkPageSteps.h"
#include "ReceiverProjectSteps.h"

#include <gtest/gtest.h>

#include <algorithm>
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

    // The L-band page reads the beam in use (1557.835 MHz) behind a wait
    // window; another beam is chosen and OK writes it, again behind one.
    long shownBeam = 0, shownRate = 0;
    bool rateLocked = false;
    const std::string pageShot = "hemisphere_lband_page_" + Size() + ".png";
    auto lbandPage = PersonStep([&](CWnd* w) {
        auto* page = dynamic_cast<CPageGPSCfgRad*>(w);
        ASSERT_NE(page, nullptr) << "not the L-band page";
        ASSERT_EQ(page->GetForm(), 1);
        auto* beams = static_cast<CComboBox*>(page->GetDlgItem(CPageGPSCfgRad::IDC_BEAM));
        auto* rates = static_cast<CComboBox*>(page->GetDlgItem(CPageGPSCfgRad::IDC_RATE));
        ASSERT_TRUE(beams->IsWindowVisible());
        if (beams->GetCurSel() >= 0)
            shownBeam = static_cast<long>(beams->GetItemData(beams->GetCurSel()));
        if (rates->GetCurSel() >= 0)
            shownRate = static_cast<long>(rates->GetItemData(rates->GetCurSel()));
        rateLocked = !rates->IsWindowEnabled();
        ReceiverShot(w, pageShot);
        ASSERT_NO_FATAL_FAILURE(vl::test::ChooseByData(page, CPageGPSCfgRad::IDC_BEAM, 1557845000));
        vl::ui::test::AnswerNextModal(CasterTapWait());
        TapAsPerson(page->GetBottomButton(0));
    });
    vl::ui::test::AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 8); }));
    vl::ui::test::AnswerNextModal(LinkPageConfiguresAndApplies(kHsLBandEntry, {CasterTapWait()}, lbandPage, "",
                                                               {CasterTapWait()}));
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_INSTRUMENT));
    ASSERT_TRUE(vl::ui::test::PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 60000));
    EXPECT_EQ(shownBeam, 1557835000L) << "the page does not show the receiver's beam";
    EXPECT_EQ(shownRate, 1200L);
    EXPECT_TRUE(rateLocked);
    EXPECT_DOUBLE_EQ(receiver->FrequencyKhz(), 1557845.0) << "the chosen beam did not reach the receiver";
    const std::vector<std::string> commands = receiver->Commands();
    EXPECT_NE(std::find(commands.begin(), commands.end(), "$JFREQ,1557845,1200"), commands.end());
    EXPECT_EQ(receiver->Differential(), "LBAND");

    EXPECT_TRUE(DisconnectByTaskMenu(bar));
    ASSERT_TRUE(LeaveProgram(frame)) << "the frame stayed open";
    app.ExitInstance();
}

INSTANTIATE_TEST_SUITE_P(Layouts, HemisphereLinkDayTest, ::testing::Values(std::pair{480, 640}, std::pair{640, 480}),
                         [](const ::testing::TestParamInfo<std::pair<int, int>>& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}   // namespace
