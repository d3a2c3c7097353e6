// Measuring from a station set up in the project's raw file, through the
// real program against the simulator's scene: the project "Shots" holds a
// raw file whose setup block (station 1, backsight 9 read at circle 30,
// instrument height 1.55, target height 0) the program reads as it opens
// the project; the simulator stands over station 1 with its circle turned
// the same way. Taps on the instrument bar then measure the scene's
// prisms: in the store mode through the store dialog, in the topo mode
// (picked from the mode button's page) silently with line coding, and in
// the stake mode across a link that drops and comes back; in the remote
// height mode a sight to one prism gives the height on another's vertical.
#include "AlignmentVL.h"
#include "AngleOffsetDlg.h"
#include "BackgroundManager.h"
#include "CgPoint.h"
#include "CgPointDB.h"
#include "DlgEditPnts.h"
#include "DlgReconnect.h"
#include "DlgStart.h"
#include "LoadStr.h"
#include "FreshProgramTest.h"
#include "InstProfDlg.h"
#include "LXDocVL.h"
#include "MainFrm.h"
#include "ObservationToolbar.h"
#include "VeltranoDoc.h"
#include "Menu1Dlg.h"
#include "MenuTapSupport.h"
#include "PersonInput.h"
#include "Prompt.h"
#include "SvPnts.h"
#include "TDSRaw.h"
#include "SimulatorProcess.h"
#include "StationProjectSupport.h"
#include "SysMetrics.h"
#include "T2.h"
#include "T2DialogBar.h"
#include "TestSupport.h"
#include "TopoToolbar1.h"
#include "TraverseCtrl.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

const wchar_t kShotsRawFile[] = L"\\VL Projects\\Shots\\Shots.raw";
// The raw file's processing that computes points from its records again.
constexpr int kShotsRawRecompute = 2;
// The bar's topo mode: shots stored silently with their linework.
constexpr int kShotsTopoMode = 1;

// The field around station 1: the circle reads 30 on azimuth 0 (its zero
// points to azimuth 330); prisms on their ground points (the target height 0
// the setup block gives).
struct ShotsPrism {
    const char* id;
    double north, east, elevation;
};
const ShotsPrism kShotsPrisms[] = {
    {"20", 2030.0, 3040.0, 51.20},   // 50 m at azimuth 53.13
    {"21", 1991.0, 3012.0, 49.30},   // 15 m at azimuth 126.87
    {"22", 2012.0, 3016.0, 50.10},   // 20 m at azimuth 53.13, a line with 20
    {"23", 2006.0, 2992.0, 50.00},   // 10 m at azimuth 306.87
};

void WriteShotsScene(const std::string& path, const char* aim)
{
    std::string text = "station 2000 3000 50\ninstrument-height 1.55\norientation 330\n";
    char line[160];
    for (const ShotsPrism& p : kShotsPrisms) {
        std::snprintf(line, sizeof line, "prism %s %.4f %.4f %.4f 0\n", p.id, p.north, p.east, p.elevation);
        text += line;
    }
    text += std::string("aim ") + aim + "\n";
    vl::test::WriteHostFile(path, text);
}

std::string ShotsLog()
{
    return StationShownLog();
}

class StationShotsTest : public FreshProgramTest {
protected:
    void SetUp() override
    {
        FreshProgramTest::SetUp();
        vl::ui::SetScreenSize(480, 640);
        // The project as an earlier day left it, set up over station 1.
        ASSERT_NO_FATAL_FAILURE(WriteStationProject("Shots"));
        m_scene = vl::test::DeviceRoot() + "/shots.scene";
        m_transcript = vl::test::DeviceRoot() + "/shots-transcript.txt";
        m_faults = vl::test::DeviceRoot() + "/shots-faults.txt";
        WriteShotsScene(m_scene, "20");
        vl::test::WriteHostFile(m_faults, "");
        std::string output;
        ASSERT_TRUE(m_sim.Start(m_scene, m_transcript, output, m_faults)) << output;
    }
    // First start: English, the project opened from the start page by a
    // double tap on its row, the simulator connected.
    void OpenShots() { OpenStationProject(m_app, L"Shots", &m_bar, ShotsLog); }
    void TearDown() override
    {
        m_app.ExitProgram();
        vl::ui::test::ProcessEvents();
        m_app.ExitInstance();
        m_sim.Stop();
        FreshProgramTest::TearDown();
    }

    // The stored point equals the prism's ground point within a millimetre.
    void ExpectShotsPrism(const ShotsPrism& prism, const CString& id = CString())
    {
        CgPoint* stored = m_app.FindPoint(id.IsEmpty() ? CString(prism.id) : id);
        ASSERT_NE(stored, nullptr) << "point " << prism.id << " was not stored\n" << ShotsLog();
        EXPECT_NEAR(stored->getNorthing(), prism.north, 0.001) << prism.id;
        EXPECT_NEAR(stored->getEasting(), prism.east, 0.001) << prism.id;
        EXPECT_NEAR(stored->getElevation(), prism.elevation, 0.001) << prism.id;
    }

    SimulatorProcess m_sim;
    std::string m_scene, m_transcript, m_faults;
    CVeltranoApp m_app;
    CT2DialogBar* m_bar = nullptr;
};

} // namespace

TEST_F(StationShotsTest, MeasuresFromTheSetupOfTheRawFile)
{
    ASSERT_NO_FATAL_FAILURE(OpenShots());
    const COrientate* setup = m_app.GetTraverseCtrl()->GetOrientation();
    ASSERT_NE(setup->GetStationPnt(), nullptr) << "the raw file's setup was not read\n" << ShotsLog();
    EXPECT_EQ(setup->GetStationPnt()->GetIdTxt(), CString(L"1"));
    EXPECT_NEAR(setup->m_InstrumentHeight, 1.55, 1e-9);
    EXPECT_NEAR(setup->GetOrientationCorrection(), 330.0, 1e-9);

    // Mode 2: a tap on Measure, the store dialog answered with the id and a
    // code typed; the point lies where prism 20 stands.
    EXPECT_EQ(m_bar->GetMeasureMode(), CT2DialogBar::MODE_STORE);
    AnswerNextModal(ModalScript().Run([](CWnd* dlg) {
        vl::ui::test::ProcessEvents();
        ASSERT_NE(dynamic_cast<CDlgEditPnts*>(dlg), nullptr);
        TypeAsPerson(dlg, CDlgEditPnts::IDC_POINT_ID, L"20");
        TypeAsPerson(dlg, CDlgEditPnts::IDC_DESCRIPTION, L"POST");
        TapAsPerson(dlg->GetDlgItem(IDOK));
    }));
    CPrompt::ScriptAnswer(0);   // not a code of the library: store it as it is
    TapAsPerson(m_bar->GetDlgItem(CT2DialogBar::IDC_MEASURE));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000))
        << ShotsLog();
    ExpectShotsPrism(kShotsPrisms[0]);
    const std::string raw = vl::test::ReadHostFile(vl::test::HostPath(kShotsRawFile));
    EXPECT_NE(raw.find("SS,OP1,FP20,"), std::string::npos) << raw;

    // Its records replay to the same point: with point 20 gone, the raw file
    // recomputed (as the project does with its recompute setting) stores it
    // again from the setup and the side shot.
    ASSERT_EQ(m_app.GetPnts()->DeletePoint(m_app.FindPoint(CString(L"20")), 0), 1);
    ASSERT_EQ(m_app.FindPoint(CString(L"20")), nullptr);
    ASSERT_EQ(m_app.GetZIRRaw()->SetFile(kShotsRawFile, kShotsRawRecompute), 1);
    ExpectShotsPrism(kShotsPrisms[0]);

    // The topo mode, picked on the measuring-mode page that the mode button
    // opens; straight line coding on the topo bar. Prisms 21 and 22 are
    // stored silently under the next ids, each where it stands.
    AnswerNextModal(ModalScript().Run([](CWnd* w) {
        vl::ui::test::ProcessEvents();
        TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), kShotsTopoMode);
    }));
    TapAsPerson(m_bar->GetDlgItem(CT2DialogBar::IDC_MODE));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000))
        << ShotsLog();
    ASSERT_EQ(m_bar->GetMeasureMode(), kShotsTopoMode);
    CTopoToolbar1* topo = m_app.GetMainFrame()->GetTopoToolbar();
    ASSERT_NE(topo, nullptr);
    TapAsPerson(topo->GetDlgItem(CTopoToolbar1::IDC_STRAIGHT));
    ASSERT_EQ(m_app.GetLineToggle(), CTopoToolbar1::LINE_STRAIGHT);
    const std::size_t modalsBefore = vl::ui::test::ModalLog().size();
    std::vector<CString> topoIds;
    for (const ShotsPrism* prism : {&kShotsPrisms[1], &kShotsPrisms[2]}) {
        SCOPED_TRACE(prism->id);
        WriteShotsScene(m_scene, prism->id);
        ASSERT_TRUE(m_sim.ReadAgain());
        if (prism == &kShotsPrisms[2]) {
            // A point on an arc: the line goes on straight after it.
            TapAsPerson(topo->GetDlgItem(CTopoToolbar1::IDC_ARCPOINT));
            ASSERT_EQ(m_app.GetLineToggle(), CTopoToolbar1::LINE_ARCPOINT);
        }
        // The shot takes the id the topo bar shows.
        const CString id = topo->GetPointId();
        ASSERT_FALSE(id.IsEmpty());
        ASSERT_EQ(m_app.FindPoint(id), nullptr) << "the topo bar offers a stored id";
        topoIds.push_back(id);
        TapAsPerson(m_bar->GetDlgItem(CT2DialogBar::IDC_MEASURE));
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return m_app.FindPoint(id) != nullptr; }, 10000))
            << ShotsLog() << vl::test::ReadHostFile(vl::test::HostPath(kShotsRawFile));
        ExpectShotsPrism(*prism, id);
    }
    EXPECT_NE(topoIds[0], topoIds[1]) << "the point id did not advance";
    EXPECT_EQ(vl::ui::test::ModalLog().size(), modalsBefore) << "a topo shot opened a window\n" << ShotsLog();
    EXPECT_EQ(m_app.GetLineToggle(), CTopoToolbar1::LINE_STRAIGHT);
    EXPECT_EQ(topo->GetLineToggle(), CTopoToolbar1::LINE_STRAIGHT) << "the topo bar shows another state";
    EXPECT_EQ(m_app.FindPoint(topoIds[0])->getPointGeometry(), 1);
    EXPECT_EQ(m_app.FindPoint(topoIds[1])->getPointGeometry(), 2) << "the arc point is stored as one";
    const std::string topoRaw = vl::test::ReadHostFile(vl::test::HostPath(kShotsRawFile));
    for (const CString& id : topoIds) {
        const std::string record = "SS,OP1,FP" + std::string(CStringA(id).GetString()) + ",";
        EXPECT_NE(topoRaw.find(record), std::string::npos) << record << "\n" << topoRaw;
    }
}

// In the stake mode the radio link drops (the instrument falls silent) and
// comes back: the bar shows that nothing is connected while it is down,
// remembering that it was staking, and returns to the total station's
// buttons; the stake mode then measures again.
TEST_F(StationShotsTest, TheStakeModeComesBackWithTheLink)
{
    ASSERT_NO_FATAL_FAILURE(OpenShots());
    // The staking workflow starts the stake mode (its own screens are not
    // there yet to lead here by taps).
    m_bar->SetMeasureMode(CT2DialogBar::MODE_STAKE);
    ASSERT_EQ(m_bar->GetMeasureMode(), CT2DialogBar::MODE_STAKE);
    vl::test::WriteHostFile(m_faults, "any silence count 100000\n");
    ASSERT_TRUE(m_sim.ReadAgain());
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return m_bar->GetStoredLinkState() == 1; }, 20000))
        << "the bar did not see the link drop";
    EXPECT_NE(m_bar->GetButtonSet(), 2);
    EXPECT_EQ(m_bar->GetResumeStaking(), 1);
    vl::test::WriteHostFile(m_faults, "");
    ASSERT_TRUE(m_sim.ReadAgain());
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return m_bar->GetStoredLinkState() == 2; }, 20000))
        << "the bar did not see the link come back";
    EXPECT_EQ(m_bar->GetButtonSet(), 2);
    // The rebuild on the link's return takes the default mode (the resume
    // flag is cleared as the new state is not "nothing connected"); the
    // staking workflow starts the stake mode again.
    EXPECT_EQ(m_bar->GetResumeStaking(), 0);
    EXPECT_EQ(m_bar->GetMeasureMode(), CT2DialogBar::MODE_STORE);
    m_bar->SetMeasureMode(CT2DialogBar::MODE_STAKE);
    ASSERT_EQ(m_bar->GetMeasureMode(), CT2DialogBar::MODE_STAKE);

    // A tap on Measure takes the stake shot: prism 23's true reading.
    WriteShotsScene(m_scene, "23");
    ASSERT_TRUE(m_sim.ReadAgain());
    const std::size_t measured = m_sim.Said("> %R1Q,2108,");
    TapAsPerson(m_bar->GetDlgItem(CT2DialogBar::IDC_MEASURE));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return m_sim.Said("> %R1Q,2108,") > measured; }, 10000));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return m_bar->GetLastShot().m_SlopeDist > 9.0; }, 10000));
    const Shot shot = m_bar->GetLastShot();
    // Prism 23 lies 6 north and 8 west, 1.55 below the instrument's centre:
    // azimuth 306.87 on a circle whose zero points to 330 reads 336.87.
    constexpr double kDeg = 180.0 / 3.14159265358979323846;
    EXPECT_NEAR(shot.m_SlopeDist, std::hypot(10.0, 1.55), 0.001);
    EXPECT_NEAR(shot.m_HzAngle, 360.0 - std::atan2(8.0, 6.0) * kDeg - 330.0 + 360.0, 1.0 / 3600.0);
    EXPECT_NEAR(shot.m_VAngle, 90.0 + std::atan2(1.55, 10.0) * kDeg, 1.0 / 3600.0);
}

// The remote height mode, picked on the offset modes' page that the mode
// page leads to: the dialog's first
// button asks for the angles-only sight (to prism 22), its second for the
// prism (20, on the same azimuth 30 m further); Store keeps the point on
// 20's vertical at 22's zenith angle, with its offset records.
TEST_F(StationShotsTest, RemoteHeightFromTwoSights)
{
    ASSERT_NO_FATAL_FAILURE(OpenShots());
    constexpr int kRemoteHeightMode = 7;
    CAngleOffsetDlg* seen = nullptr;
    auto dialogOf = [&seen](CWnd* w) {
        vl::ui::test::ProcessEvents();
        seen = dynamic_cast<CAngleOffsetDlg*>(w);
        return seen;
    };
    constexpr int kOffsetModesEntry = 1003;
    AnswerNextModal(ModalScript().Run([](CWnd* w) {
        vl::ui::test::ProcessEvents();
        TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), kOffsetModesEntry);
    }));
    AnswerNextModal(ModalScript().Run([](CWnd* w) {
        vl::ui::test::ProcessEvents();
        TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), kRemoteHeightMode);
    }));
    AnswerNextModal(ModalScript().Run([&](CWnd* w) {
        ASSERT_NE(dialogOf(w), nullptr);
        TapAsPerson(w->GetDlgItem(CAngleOffsetDlg::IDC_FIRST));
    }));
    TapAsPerson(m_bar->GetDlgItem(CT2DialogBar::IDC_MODE));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000))
        << ShotsLog();
    ASSERT_EQ(m_bar->GetMeasureMode(), kRemoteHeightMode);
    ASSERT_NE(seen, nullptr);

    // The angles-only sight to 22.
    WriteShotsScene(m_scene, "22");
    ASSERT_TRUE(m_sim.ReadAgain());
    CString firstResult;
    AnswerNextModal(ModalScript().Run([&](CWnd* w) {
        ASSERT_NE(dialogOf(w), nullptr);
        w->GetDlgItemText(CAngleOffsetDlg::IDC_RESULT, firstResult);
        EXPECT_FALSE(w->GetDlgItem(CAngleOffsetDlg::IDC_STORE)->IsWindowEnabled());
        TapAsPerson(w->GetDlgItem(CAngleOffsetDlg::IDC_SECOND));
    }));
    TapAsPerson(m_bar->GetDlgItem(CT2DialogBar::IDC_MEASURE));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000))
        << ShotsLog();
    EXPECT_EQ(firstResult, CString(CLoadStr(CAngleOffsetDlg::IDS_INCOMPLETE)));
    EXPECT_EQ(seen->GetSlot(0).m_SlopeDist, -99999999.0) << "the first sight measured a distance";

    // The prism 20, then Store (the store dialog answered with an id) and
    // Cancel to leave the mode.
    WriteShotsScene(m_scene, "20");
    ASSERT_TRUE(m_sim.ReadAgain());
    CString result;
    BOOL storeAfter = TRUE;
    AnswerNextModal(ModalScript().Run([&](CWnd* w) {
        ASSERT_NE(dialogOf(w), nullptr);
        w->GetDlgItemText(CAngleOffsetDlg::IDC_RESULT, result);
        TapAsPerson(w->GetDlgItem(CAngleOffsetDlg::IDC_STORE));
        vl::ui::test::ProcessEvents();
        storeAfter = w->GetDlgItem(CAngleOffsetDlg::IDC_STORE)->IsWindowEnabled();
        TapAsPerson(w->GetDlgItem(IDCANCEL));
    }));
    AnswerNextModal(ModalScript().Run([](CWnd* dlg) {
        vl::ui::test::ProcessEvents();
        ASSERT_NE(dynamic_cast<CDlgEditPnts*>(dlg), nullptr);
        TypeAsPerson(dlg, CDlgEditPnts::IDC_POINT_ID, L"RH1");
        TapAsPerson(dlg->GetDlgItem(IDOK));
    }));
    TapAsPerson(m_bar->GetDlgItem(CT2DialogBar::IDC_MEASURE));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000))
        << ShotsLog();
    // 22 lies 1.45 below the instrument's centre (51.55) 20 m away: on 20's
    // vertical, 50 m away, the sight passes 3.625 below it.
    EXPECT_NE(result.Find(L"-3.275"), -1) << CStringA(result).GetString();
    EXPECT_FALSE(storeAfter) << "a stored pair was kept";
    CgPoint* stored = m_app.FindPoint(CString(L"RH1"));
    ASSERT_NE(stored, nullptr) << ShotsLog();
    EXPECT_NEAR(stored->getNorthing(), 2030.0, 0.001);
    EXPECT_NEAR(stored->getEasting(), 3040.0, 0.001);
    EXPECT_NEAR(stored->getElevation(), 51.55 - 3.625, 0.001);
    const std::string raw = vl::test::ReadHostFile(vl::test::HostPath(kShotsRawFile));
    EXPECT_NE(raw.find("--Vert Angle Offset"), std::string::npos) << raw;
    EXPECT_NE(raw.find("FPRH1,"), std::string::npos) << raw;
    EXPECT_NE(m_bar->GetMeasureMode(), kRemoteHeightMode) << "Cancel left the mode on";
}

namespace {

// A straight road north through station 1: station 0 at the station, so a
// point's station is its distance north of it and its offset the distance
// east.
const char kShotsRoad[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<LandXML xmlns=\"http://www.landxml.org/schema/LandXML-1.0\" version=\"1.0\">\n"
    "  <Units><Metric areaUnit=\"squareMeter\" linearUnit=\"meter\" volumeUnit=\"cubicMeter\""
    " temperatureUnit=\"celsius\" pressureUnit=\"milliBars\" angularUnit=\"decimal degrees\""
    " directionUnit=\"decimal degrees\"/></Units>\n"
    "  <Alignments name=\"Roads\">\n"
    "    <Alignment name=\"North road\" staStart=\"0\" length=\"200\">\n"
    "      <CoordGeom><Line staStart=\"0\" length=\"200\" dir=\"0\"><Start>2000 3000</Start>"
    "<End>2200 3000</End></Line></CoordGeom>\n"
    "    </Alignment>\n"
    "  </Alignments>\n"
    "</LandXML>\n";

} // namespace

// With a road as the current alignment a shot shows in the observation bar
// with its station and offset on the road.
TEST_F(StationShotsTest, TheObservationBarShowsTheShotAgainstTheRoad)
{
    ASSERT_NO_FATAL_FAILURE(OpenShots());
    CMainFrame* frame = m_app.GetMainFrame();
    CObservationToolbar* obs = frame->GetObservationBar();
    ASSERT_NE(obs, nullptr);
    frame->ShowObservationToolbar(1);
    frame->RecalcLayout();
    vl::ui::test::ProcessEvents();
    ASSERT_TRUE(obs->IsWindowVisible());
    const wchar_t roadFile[] = L"\\VL Projects\\Shots\\road.xml";
    vl::test::WriteHostFile(vl::test::HostPath(roadFile), kShotsRoad);
    LXDocVL* layer = nullptr;
    ASSERT_EQ(m_app.GetProjDoc()->GetBackgroundManager()->LoadDocument(roadFile, &layer), 1);
    AlignmentVL* road = layer->FindAlignment(L"North road");
    ASSERT_NE(road, nullptr);
    m_app.GetProjDoc()->SetActiveAlignment(road);
    vl::ui::test::ProcessEvents();
    int kind = 0, key = 0;
    ASSERT_TRUE(obs->GetCurrentPageKey(&kind, &key));
    EXPECT_EQ(kind * 100 + key, 211) << "the station page is not shown";

    // Prism 20 stands 30 m north of the station and 40 m east of the road.
    AnswerNextModal(ModalScript().Run([](CWnd* dlg) {
        vl::ui::test::ProcessEvents();
        ASSERT_NE(dynamic_cast<CDlgEditPnts*>(dlg), nullptr);
        TypeAsPerson(dlg, CDlgEditPnts::IDC_POINT_ID, L"20");
        TapAsPerson(dlg->GetDlgItem(IDOK));
    }));
    TapAsPerson(m_bar->GetDlgItem(CT2DialogBar::IDC_MEASURE));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return !obs->GetValueText(2).IsEmpty(); }, 10000)) << ShotsLog();
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000))
        << ShotsLog();
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(obs->GetValueText(1), CString(L"0+030.000"));
    EXPECT_EQ(obs->GetValueText(2), CString(L"40.000m"));
    // The angle page holds the shot's distance to the prism.
    EXPECT_EQ(obs->GetPageValue(1, 1, 3).Left(4), CString(L"50.0"));
    // The coordinate page: the prism's ground point.
    EXPECT_EQ(obs->GetPageValue(1, 3, 1), CString(L"2030.000m"));
    EXPECT_EQ(obs->GetPageValue(1, 3, 2), CString(L"3040.000m"));
    // The page steps by the bar's button.
    TapAsPerson(obs->GetDlgItem(CObservationToolbar::IDC_NEXTPAGE));
    ASSERT_TRUE(obs->GetCurrentPageKey(&kind, &key));
    EXPECT_EQ(kind * 100 + key, 101);
    std::filesystem::create_directories(vl::test::BuildDir() + "/shots");
    EXPECT_TRUE(vl::ui::RenderToPng(frame, vl::test::BuildDir() + "/shots/e2e_obsbar_shot_480x640.png"));

    ASSERT_TRUE(vl::ui::test::PumpUntil(
        [&] { return m_bar->GetLinkState() == CT2DialogBar::LINK_TOTALSTATION; }, 20000));
}

// The simulator let go and connected again by taps: the menu's Disconnect
// (the menu shows itself again and is closed), then its Connect, which
// opens the instrument dialog with the total station chosen and its connect
// label; the connect button connects the simulator and ends the dialog.
// Opened while the simulator is connected (as the setup and staking flows
// open it), the dialog's connect button disconnects and the dialog stays
// open with the connect label, and a second tap connects again; a choice
// of another kind of instrument lets the connected one go at once.
TEST_F(StationShotsTest, TheInstrumentDialogDisconnectsAndConnectsTheSimulator)
{
    ASSERT_NO_FATAL_FAILURE(OpenShots());
    T2* t2 = m_app.GetT2();
    CWnd* menu = m_app.GetMainFrame()->GetTopoToolbar()->GetDlgItem(CTopoToolbar1::IDC_MENU);
    const auto menuPage = [](std::function<void(CMenu1Dlg*)> step) {
        return ModalScript().Run([step](CWnd* w) {
            vl::ui::test::ProcessEvents();
            auto* page = dynamic_cast<CMenu1Dlg*>(w);
            ASSERT_NE(page, nullptr);
            step(page);
        });
    };
    AnswerNextModal(menuPage([](CMenu1Dlg* page) { TapMenuEntry(page, 10); }));   // Disconnect
    AnswerNextModal(menuPage([](CMenu1Dlg* page) {
        // The main page again, now offering Connect; Close.
        bool connectShown = false;
        for (int e = 0; e < page->GetItemCount(); ++e)
            connectShown = connectShown || page->GetItemAction(e) == 9;
        EXPECT_TRUE(connectShown);
        TapAsPerson(page->GetBottomButton(0));
    }));
    TapAsPerson(menu);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000))
        << ShotsLog();
    ASSERT_EQ(t2->IsConnected(), 0) << ShotsLog();
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return m_bar->GetStoredLinkState() == CT2DialogBar::LINK_NONE; }, 20000));

    CString label;
    AnswerNextModal(menuPage([](CMenu1Dlg* page) { TapMenuEntry(page, 9); }));   // Connect
    AnswerNextModal(ModalScript().Run([&](CWnd* w) {
        vl::ui::test::ProcessEvents();
        auto* dialog = dynamic_cast<CInstProfDlg*>(w);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(w->IsDlgButtonChecked(CInstProfDlg::IDC_TOTAL_STATION), BST_CHECKED);
        label = dialog->GetConnectLabel();
        std::filesystem::create_directories(vl::test::BuildDir() + "/shots");
        EXPECT_TRUE(vl::ui::RenderToPng(w, vl::test::BuildDir() + "/shots/e2e_instrument_dialog_480x640.png"));
        TapAsPerson(dialog->GetBottomButton(0));
    }));
    TapAsPerson(menu);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 20000))
        << ShotsLog();
    EXPECT_EQ(label, CString(CLoadStr(CInstProfDlg::IDS_CONNECT_FIRST)));
    ASSERT_EQ(t2->IsConnected(), 1) << ShotsLog();
    EXPECT_TRUE(vl::ui::test::PumpUntil(
        [&] { return m_bar->GetStoredLinkState() == CT2DialogBar::LINK_TOTALSTATION; }, 20000));

    // The dialog while the simulator is connected.
    CString connectedLabel, afterDisconnect;
    int linkAfterDisconnect = -1;
    bool openAfterDisconnect = false;
    int linkAtChoice = -1;
    AnswerNextModal(ModalScript().Run([&](CWnd* w) {
        vl::ui::test::ProcessEvents();
        auto* dialog = dynamic_cast<CInstProfDlg*>(w);
        ASSERT_NE(dialog, nullptr);
        connectedLabel = dialog->GetConnectLabel();
        TapAsPerson(dialog->GetBottomButton(0));
        linkAfterDisconnect = t2->IsConnected();
        openAfterDisconnect = dialog->IsWindowVisible() != FALSE;
        afterDisconnect = dialog->GetConnectLabel();
        TapAsPerson(dialog->GetBottomButton(0));
    }));
    CInstProfDlg first(m_app.GetMainFrame());
    EXPECT_EQ(first.DoModal(), IDOK);
    EXPECT_EQ(connectedLabel, CString(CLoadStr(CInstProfDlg::IDS_DISCONNECT)));
    EXPECT_EQ(linkAfterDisconnect, 0);
    EXPECT_TRUE(openAfterDisconnect);
    EXPECT_EQ(afterDisconnect, CString(CLoadStr(CInstProfDlg::IDS_CONNECT)));
    ASSERT_EQ(t2->IsConnected(), 1) << ShotsLog();

    AnswerNextModal(ModalScript().Run([&](CWnd* w) {
        vl::ui::test::ProcessEvents();
        TapAsPerson(w->GetDlgItem(CInstProfDlg::IDC_NONE));
        linkAtChoice = t2->IsConnected();
        TapAsPerson(w->GetDlgItem(CInstProfDlg::IDC_TOTAL_STATION));
        TapAsPerson(static_cast<CInstProfDlg*>(w)->GetBottomButton(0));
    }));
    CInstProfDlg second(m_app.GetMainFrame());
    EXPECT_EQ(second.DoModal(), IDOK);
    EXPECT_EQ(linkAtChoice, 0) << "the simulator was still connected after another choice";
    EXPECT_EQ(m_app.GetInstrumentType(), CInstProfDlg::TYPE_TOTAL_STATION);
    EXPECT_EQ(t2->IsConnected(), 1) << ShotsLog();
    EXPECT_TRUE(vl::ui::test::PumpUntil(
        [&] { return m_bar->GetStoredLinkState() == CT2DialogBar::LINK_TOTALSTATION; }, 20000));
}
