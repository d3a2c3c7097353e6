// The GNSS block of the raw file as a surveyor leaves it on a GRS 1980
// system, through the real program only (its start-up, frame, bars and
// dialogs, driven by taps): the simulated OEM7 board as the rover on a
// pseudo-terminal that "COM9:" reaches, its reference station sending its
// position; the project's system NAD83 / UTM zone 11N chosen on the
// coordinate-system page with ellipsoidal heights, a point measured and
// stored. The vertical datum names the system's ellipsoid (GRS 1980, not
// WGS84), the antenna comment names the profile's user-defined antenna, the
// statistics name the fixed solution and the station's own position.
#include "../../../app/tests/FreshProgramTest.h"
#include "../../../app/tests/MenuTapSupport.h"
#include "../../../app/tests/PersonInput.h"
#include "DlgEditPnts.h"
#include "G2.h"
#include "G2Data.h"
#include "GnssSim.h"
#include "GnssSimSetup.h"
#include "SimFamilies.h"
#include "SvPnts.h"
#include "SysMetrics.h"
#include "T2DialogBar.h"
#include "TestSupport.h"
#include "TopoToolbar1.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"

#include "ReceiverProjectSteps.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

constexpr int kCommentsCom = 9;
constexpr int kCommentsMeasurePointMode = 16;

class GnssRawCommentsTest : public FreshProgramTest {};

TEST_F(GnssRawCommentsTest, AGrs1980SystemNamesItsEllipsoidAndTheBlockItsAntennaSolutionAndBase)
{
    vl::ui::SetScreenSize(640, 480);
    const gnsssim::SimFamily* family = gnsssim::FindSimFamily("--novatel", "oem7");
    ASSERT_NE(family, nullptr);
    // The rover stands in UTM zone 11 north.
    gnsssim::ReceiverState state = gnsssim::DefaultState();
    state.Latitude = 49.25;
    state.Longitude = -117.2;
    gnsssim::Simulator sim(state);
    sim.SetPeripheral(family->Make("oem7"));
    const std::string link = vl::test::DeviceRoot() + "/COM" + std::to_string(kCommentsCom);
    ASSERT_TRUE(sim.StartPty(link));
    ASSERT_TRUE(gnsssim::MapComPort(kCommentsCom, link));
    std::string error;
    ASSERT_TRUE(gnsssim::AddRoverProfile(kCommentsCom, error, family->Model, 9600, family->Profile)) << error;

    CVeltranoApp app;
    AnswerNewProject(L"Grs");
    AnswerOtherInstrument(family->Profile, "raw_comments_chooser_640x480.png");
    // The wait window while the board is identified and configured.
    AnswerNextModal(ModalScript()
                        .Run([](CWnd* w) { vl::ui::test::PumpUntilModalEnds(w, 40000); })
                        .Keep());
    ASSERT_NO_FATAL_FAILURE(StartUntilReceiverConnected(app));
    G2* g2 = app.GetG2();
    ASSERT_TRUE(AwaitFixedPosition(g2)) << "no fixed position";
    CMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);

    // Menu, Settings, Coordinate System: NAD83 / UTM zone 11N from its
    // group, ellipsoidal heights, OK.
    AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 1); }));
    AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 3); }));
    AnswerNextModal(PersonStep([](CWnd* w) {
        ASSERT_NO_FATAL_FAILURE(PickCoordSysAsPerson(w, L"UTM zones on NAD83", L"UTM83-11", L"0:"));
        ReceiverShot(w, "raw_comments_system_640x480.png");
        TapAsPerson(w->GetDlgItem(IDOK));
    }));
    TapAsPerson(frame->GetTopoToolbar()->GetDlgItem(CTopoToolbar1::IDC_MENU));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 20000));
    ASSERT_EQ(app.GetProjectCoordSys(), CString(L"UTM83-11"));

    // Measure Point, OK once complete, the point stored as RC1.
    CT2DialogBar* bar = frame->GetT2Bar();
    ASSERT_NE(bar, nullptr);
    AnswerNextModal(
        PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), kCommentsMeasurePointMode); }));
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_MODE));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    ASSERT_EQ(bar->GetMeasureMode(), kCommentsMeasurePointMode);
    AnswerNextModal(PersonStep([&](CWnd* w) {
                        EXPECT_TRUE(vl::ui::test::PumpUntil(
                            [&] { return w->GetDlgItem(IDOK)->IsWindowEnabled() == TRUE; }, 30000))
                            << "the measurement does not complete";
                        TapAsPerson(w->GetDlgItem(IDOK));
                    }).Keep());
    AnswerNextModal(PersonStep([](CWnd* w) {
                        TypeAsPerson(w, CDlgEditPnts::IDC_POINT_ID, L"RC1");
                        TapAsPerson(w->GetDlgItem(IDOK));
                    }).Keep());
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_MEASURE));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 60000));
    ASSERT_NE(app.GetPnts()->FindPoint(L"RC1"), nullptr);

    const std::string raw = vl::test::ReadHostFile(vl::test::DeviceRoot() + "/VL Projects/Grs/Grs.raw");
    // The system and its heights: on GRS 1980, as the system's ellipsoid is.
    EXPECT_EQ(LastLineStartingWith(raw, "CS,"), "CS,CO3,ZGUTM zones on NAD83,ZNUTM83-11,DN") << raw;
    const std::string vertical = LastLineStartingWith(raw, "VA,");
    EXPECT_NE(vertical.find(",GN0: Ellipsoid (GRS 1980)"), std::string::npos) << vertical;
    EXPECT_EQ(raw.find("WGS84)"), std::string::npos) << raw;
    // The block of the point: the fixed solution, the station's position as
    // it sends it (47.377 N, 8.541 E, 455.65 m), the profile's antenna.
    const std::string statistics = LastLineStartingWith(raw, "--GNSS Statistics RT:");
    EXPECT_NE(statistics.find(",Solution=RTK Fixed"), std::string::npos) << statistics;
    EXPECT_NE(statistics.find(",RefLat=N47\u00b022'37.20000\",RefLon=E8\u00b032'27.60000\",RefHgt=455.650m,"),
              std::string::npos)
        << statistics;
    EXPECT_NE(LastLineStartingWith(raw, "--Antenna:").find("--Antenna: Desc=User Defined,True="), std::string::npos) << raw;
    EXPECT_EQ(raw.find("Antenna: No information"), std::string::npos) << raw;
    EXPECT_NE(LastLineStartingWith(raw, "GS,").find("GS,PNRC1,"), std::string::npos) << raw;

    EXPECT_TRUE(DisconnectByTaskMenu(bar));
    ASSERT_TRUE(LeaveProgram(frame)) << "the frame stayed open";
    app.ExitInstance();
}

} // namespace
