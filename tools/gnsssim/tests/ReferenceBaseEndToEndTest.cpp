// A base set up on an averaged position through the real program only (its
// start-up, frame, bars and dialogs, driven by taps): the simulator's ZEMB
// receiver as the reference station on a pseudo-terminal that "COM11:"
// reaches. The station set up on connection broadcasts; the averaged-base
// mode picked on the instrument bar's mode page first puts the receiver
// back to rover (its link stopped), then opens the averaging. The
// receiver's fixes are averaged, OK sets the base, stores it as a point,
// has the antenna confirmed and hands over to the correction link editor;
// the raw file holds the base block.
#include "../../../app/tests/FreshProgramTest.h"
#include "../../../app/tests/MenuTapSupport.h"
#include "../../../app/tests/PersonInput.h"
#include "CgPoint.h"
#include "DlgEditPnts.h"
#include "DlgReconnect.h"
#include "G2.h"
#include "G2Base.h"
#include "G2DialogHost.h"
#include "GPSDlgRefAuto.h"
#include "GnssSim.h"
#include "GnssSimSetup.h"
#include "InstProfDlg.h"
#include "MainFrm.h"
#include "Menu1Dlg.h"
#include "Prompt.h"
#include "SvPnts.h"
#include "SysMetrics.h"
#include "T2DialogBar.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "WaitDlg.h"
#include "ZembSim.h"

#include "LinkPageSteps.h"
#include "ReceiverProjectSteps.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

constexpr int kRefBaseCom = 11;
constexpr int kAveragedBaseMode = 43;

ModalScript RefBaseWaitWindow()
{
    return ModalScript()
        .Run([](CWnd* w) { ASSERT_NE(dynamic_cast<CWaitDlg*>(w), nullptr) << "not a wait window"; })
        .Keep();
}

// The correction link editor that OK hands over to: the link page opens on
// the base profile's radio link and its first button applies it, which
// sets the station's link up on the receiver behind the wait window.
void RefBaseLinkPageAppliesRadioLink()
{
    AnswerNextModal(LinkPageApplies(2, "refbase_link_page_480x640.png"));
}

class ReferenceBaseDayTest : public FreshProgramTest {
protected:
    void SetUp() override
    {
        FreshProgramTest::SetUp();
        vl::ui::SetScreenSize(480, 640);
    }
};

TEST_F(ReferenceBaseDayTest, AveragedBaseSetStoredAndRecorded)
{
    gnsssim::ReceiverState state = gnsssim::DefaultState();
    state.Latitude = 34.05;
    state.Longitude = -117.6;
    gnsssim::Simulator sim(state);
    auto receiver = std::make_shared<gnsssim::ZembReceiver>(gnsssim::ZembReceiver::Board::Gsof);
    sim.SetPeripheral(receiver);
    const std::string link = vl::test::DeviceRoot() + "/COM11";
    ASSERT_TRUE(sim.StartPty(link));
    ASSERT_TRUE(gnsssim::MapComPort(kRefBaseCom, link));
    std::string error;
    ASSERT_TRUE(AddZembRadioStation(kRefBaseCom, error)) << error;

    CVeltranoApp app;
    AnswerNewProject(L"RefBase");
    AnswerConnectReferenceProfile();
    ASSERT_TRUE(app.InitInstance());
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return app.IsProjectOpen() == 1; }, 20000));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 60000));
    G2* g2 = app.GetG2();
    ASSERT_NE(g2, nullptr);
    ASSERT_EQ(g2->IsConnected(), 1);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return g2->GetDriver()->GetDataLinkSetUp() == 1; }, 30000))
        << "the station did not start";

    CMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    CT2DialogBar* bar = frame->GetT2Bar();
    ASSERT_NE(bar, nullptr);
    AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), kAveragedBaseMode); }));
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_MODE));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    ASSERT_EQ(bar->GetMeasureMode(), kAveragedBaseMode);

    // The broadcasting station goes back to rover first.
    AnswerNextModal(RefBaseWaitWindow());
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_MEASURE));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return g2->GetDriver()->GetDataLinkSetUp() == 0; }, 30000));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 30000));
    EXPECT_EQ(CG2DialogHost::Of(*g2).GetReferenceAutoDialog(), nullptr);

    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_MEASURE));
    CGPSDlgRefAuto* dlg = CG2DialogHost::Of(*g2).GetReferenceAutoDialog();
    ASSERT_NE(dlg, nullptr);
    ASSERT_TRUE(dlg->IsWindowVisible());
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return dlg->GetEpochCount() >= 3; }, 30000))
        << CStringA(dlg->GetStatusText()).GetString();
    ReceiverShot(dlg, "refbase_averaging_480x640.png");
    const double latitude = dlg->GetMeanLatitude();

    CPrompt::ResetTestHook();
    CPrompt::ScriptAnswer(1);   // store the base as a point? yes
    AnswerNextModal(PersonStep([](CWnd* w) {
        TypeAsPerson(w, CDlgEditPnts::IDC_POINT_ID, L"BASE");
        TapAsPerson(w->GetDlgItem(IDOK));
    }));
    AnswerNextModal(PersonStep([](CWnd* w) {
        ReceiverShot(w, "refbase_antenna_480x640.png");
        TapAsPerson(w->GetDlgItem(IDOK));
    }));
    RefBaseLinkPageAppliesRadioLink();
    TapAsPerson(dlg->GetDlgItem(IDOK));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 30000));
    EXPECT_TRUE(vl::ui::test::PumpUntil([&] { return g2->GetDriver()->GetDataLinkSetUp() == 1; }, 30000))
        << "the link page did not start the station";
    EXPECT_FALSE(dlg->IsWindowVisible());
    EXPECT_EQ(g2->GetDriver()->GetReferencePositionSet(), 1);
    EXPECT_NEAR(g2->GetConfig()->CopyActiveProfile()->Reference.Latitude, latitude, 1e-12);
    EXPECT_NEAR(latitude, state.Latitude, 1e-4);

    CgPoint* stored = app.GetPnts()->FindPoint(L"BASE");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->HasGeodetic(), 1);
    const std::string raw = vl::test::ReadHostFile(vl::test::DeviceRoot() + "/VL Projects/RefBase/RefBase.raw");
    const std::size_t antenna = raw.find("--Antenna: ");
    const std::size_t height = raw.find("AH,", antenna);
    const std::size_t base = raw.find("BP,PNBASE,", height);
    const std::size_t point = raw.find("GS,PNBASE,", base);
    EXPECT_NE(antenna, std::string::npos) << raw;
    EXPECT_NE(height, std::string::npos) << raw;
    EXPECT_NE(base, std::string::npos) << raw;
    EXPECT_NE(point, std::string::npos) << raw;

    ASSERT_TRUE(LeaveProgram(frame, 20000)) << "the frame stayed open";
    app.ExitInstance();
}

} // namespace
