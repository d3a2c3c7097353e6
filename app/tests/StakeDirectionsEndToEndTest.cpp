// Stake guidance through the real program with the simulator as the
// instrument, set up over station 1 (2000 N, 3000 E) of the project
// "Quadrants": the rod stands in each quadrant around the instrument in
// turn, is measured from the instrument bar, and the guidance rows and the
// grid view must lead from the rod to the target in the reference frame of
// the setting (the default for a total station: towards the instrument),
// however the map is turned. Point staking (Menu, Staking, Stake Points)
// and road staking (Menu, Roads, a road of the design file staked at a
// station and offset) are both walked so. The expected words and distances
// are worked out here from the coordinates alone.
#include "AlignSettings.h"
#include "AlignStakeDlg.h"
#include "AlignmentDlg.h"
#include "AlignmentVL.h"
#include "CgPoint.h"
#include "CgPointDB.h"
#include "ComboTestSupport.h"
#include "DlgEditPnts.h"
#include "FigureDB.h"
#include "FreshProgramTest.h"
#include "MainFrm.h"
#include "MapInSight.h"
#include "Menu1Dlg.h"
#include "MenuTapSupport.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "OptionTree.h"
#include "OptionTreeItems.h"
#include "ObservationToolbar.h"
#include "PersonInput.h"
#include "SelectLineToolbar.h"
#include "SettingsDlg.h"
#include "SimulatorProcess.h"
#include "StakeBar.h"
#include "StakePointsDlg.h"
#include "StakeViewDlg.h"
#include "StationProjectSupport.h"
#include "StkLineDlg.h"
#include "StkManager.h"
#include "SysMetrics.h"
#include "T2DialogBar.h"
#include "TDSRaw.h"
#include "TextCutLog.h"
#include "TextDlg.h"
#include "TopoToolbar1.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "VeltranoView.h"
#include "ViewControlDlg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

constexpr double kQuadStationNorth = 2000.0, kQuadStationEast = 3000.0;
constexpr double kQuadPi = 3.14159265358979323846;
// The home page's Staking and Roads entries; the staking page's Stake
// Points and Stake Lines.
constexpr int kQuadStakingAction = 5, kQuadRoadsAction = 6;
constexpr int kQuadStakePointsAction = 0, kQuadStakeLinesAction = 1;
// The stake bar's method menu: guidance rows, grid view.
constexpr int kQuadRowsProcedure = 0, kQuadGridProcedure = 2;

// Rods north-east, north-west, south-west and south-east of the
// instrument, all on the ground at 50.
struct QuadRod {
    const char* where;
    double north, east;
};
constexpr QuadRod kQuadRods[] = {
    {"north-east", 2016.0, 3014.0},
    {"north-west", 2015.0, 2986.0},
    {"south-west", 1986.0, 2985.0},
    {"south-east", 1985.0, 3013.0},
};

// The design file: the road "Axis" due east from 2040 N, 2980 E, 60 long,
// no profile and no cross sections.
constexpr const char* kQuadRoadXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<LandXML xmlns="http://www.landxml.org/schema/LandXML-1.0" date="2026-01-02" time="03:04:05" version="1.0">
  <Units><Metric areaUnit="squareMeter" linearUnit="meter" volumeUnit="cubicMeter" temperatureUnit="celsius" pressureUnit="milliBars" angularUnit="decimal degrees" directionUnit="decimal degrees"/></Units>
  <Alignments name="Design">
    <Alignment name="Axis" staStart="0" length="60">
      <CoordGeom>
        <Line staStart="0" length="60" dir="90"><Start>2040 2980</Start><End>2040 3040</End></Line>
      </CoordGeom>
    </Alignment>
  </Alignments>
</LandXML>
)";

// A figure of the survey: a square ring 25 around the instrument, F1
// south-west, F2 south-east, F3 north-east, F4 north-west, closed on F1.
// From a rod inside it, the way away from the instrument always meets it.
struct QuadCorner {
    const wchar_t* id;
    double north, east;
};
constexpr QuadCorner kQuadRing[] = {
    {L"F1", 1975.0, 2975.0}, {L"F2", 1975.0, 3025.0}, {L"F3", 2025.0, 3025.0}, {L"F4", 2025.0, 2975.0}};

// The distance from a point to the ring's nearest side.
double QuadDistanceToRing(double north, double east)
{
    double best = 1e9;
    for (int i = 0; i < 4; ++i) {
        const QuadCorner &a = kQuadRing[i], &b = kQuadRing[(i + 1) % 4];
        const double de = b.east - a.east, dn = b.north - a.north, l2 = de * de + dn * dn;
        double t = ((east - a.east) * de + (north - a.north) * dn) / l2;
        t = std::max(0.0, std::min(1.0, t));
        best = std::min(best, std::hypot(east - (a.east + t * de), north - (a.north + t * dn)));
    }
    return best;
}

// The station along the ring from F1 of the foot on its nearest side
// (the first of equally near ones).
double QuadStationOnRing(double north, double east)
{
    double best = 1e9, station = 0.0, start = 0.0;
    for (int i = 0; i < 4; ++i) {
        const QuadCorner &a = kQuadRing[i], &b = kQuadRing[(i + 1) % 4];
        const double de = b.east - a.east, dn = b.north - a.north, l2 = de * de + dn * dn;
        double t = ((east - a.east) * de + (north - a.north) * dn) / l2;
        t = std::max(0.0, std::min(1.0, t));
        const double d = std::hypot(east - (a.east + t * de), north - (a.north + t * dn));
        if (d < best - 1e-9) {
            best = d;
            station = start + t * std::sqrt(l2);
        }
        start += std::sqrt(l2);
    }
    return station;
}

// What the guidance must say for a rod and a target, towards the
// instrument: the along component on the axis from the rod to the station,
// the across component to its right, each with its word.
struct QuadExpected {
    double along = 0.0, across = 0.0;
    CString alongWord, acrossWord;
};

QuadExpected QuadTowardsInstrument(const QuadRod& rod, double targetNorth, double targetEast)
{
    const double fe = kQuadStationEast - rod.east, fn = kQuadStationNorth - rod.north;
    const double l = std::hypot(fe, fn);
    const double ue = fe / l, un = fn / l;
    const double ve = targetEast - rod.east, vn = targetNorth - rod.north;
    QuadExpected e;
    e.along = ve * ue + vn * un;
    // Right of the forward axis: (east, north) = (un, -ue).
    e.across = ve * un - vn * ue;
    e.alongWord = e.along >= 0.0 ? L"Go towards" : L"Go away";
    e.acrossWord = e.across > 0.0 ? L"Go right" : L"Go left";
    return e;
}

class StakeDirectionsEndToEnd : public FreshProgramTest {
protected:
    void SetUp() override
    {
        FreshProgramTest::SetUp();
        vl::ui::SetScreenSize(480, 640);
        ASSERT_NO_FATAL_FAILURE(WriteStationProject("Quadrants"));
        CCgPointDB points;
        ASSERT_EQ(points.DBOpen(L"\\VL Projects\\Quadrants\\Quadrants.dbf"), 1);
        ASSERT_EQ(points.RecAdd(CgPoint(L"50", 3004.0, 2030.0, 50.2, L"PEG")), 1);
        for (const QuadCorner& c : kQuadRing)
            ASSERT_EQ(points.RecAdd(CgPoint(c.id, c.east, c.north, 50.0, L"EP")), 1);
        points.DBClose();
        // The ring as a figure of the project's linework: F1 to F4 and back
        // to F1.
        FigureDB figures;
        ASSERT_EQ(figures.DBCreate(FigureDB::TablePath(L"\\VL Projects\\Quadrants\\Quadrants.dbf")), 1);
        for (int node = 0; node < 5; ++node) {
            SegmentRec r;
            r.figure = 1;
            r.sequence = node + 1;
            r.pointId = kQuadRing[node % 4].id;
            r.description = L"EP";
            r.code = L"EP";
            r.index = 1;
            r.ended = 1;
            ASSERT_EQ(figures.RecAdd(r), 1);
        }
        figures.DBClose();
        vl::test::WriteHostFile(vl::test::HostPath(L"\\VL Projects\\Quadrants\\design.xml"), kQuadRoadXml);
        vl::test::WriteHostFile(vl::test::HostPath(L"\\VL Projects\\Quadrants\\Quadrants.ini"),
                                "[LAYERS]\nFile00=design.xml\n");
        m_scene = vl::test::DeviceRoot() + "/quadrants.scene";
        m_transcript = vl::test::DeviceRoot() + "/quadrants-transcript.txt";
        WriteScene(kQuadRods[0]);
        std::string output;
        ASSERT_TRUE(m_sim.Start(m_scene, m_transcript, output)) << output;
    }
    void TearDown() override
    {
        m_app.ExitProgram();
        vl::ui::test::ProcessEvents();
        m_app.ExitInstance();
        m_sim.Stop();
        FreshProgramTest::TearDown();
    }
    void WriteScene(const QuadRod& rod)
    {
        std::ostringstream s;
        s.precision(12);
        s << "station 2000 3000 50\ninstrument-height 1.55\norientation 330\n"
          << "prism ROD " << rod.north << " " << rod.east << " 50 0\naim ROD\n";
        vl::test::WriteHostFile(m_scene, s.str());
    }
    void PumpModals()
    {
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000))
            << StationShownLog();
    }
    // Menu, Staking, then the staking page's entry.
    void StakingMenu(int action) { TapMenuPath(m_app, kQuadStakingAction, action); }
    // The stake bar's method button, and the entry of its menu.
    void ChooseProcedure(int action)
    {
        CStakeBar* bar = m_app.GetMainFrame()->GetStakeBar();
        AnswerNextModal(ModalScript().Run([action](CWnd* w) {
            vl::ui::test::ProcessEvents();
            TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), action);
        }));
        TapAsPerson(bar->GetDlgItem(CStakeBar::IDC_PROCEDURE));
        ASSERT_NO_FATAL_FAILURE(PumpModals());
    }
    // The rod moved to its place and measured from the instrument bar;
    // then the first guidance rows must read as expected.
    void MeasureRodAndCheckRows(const QuadRod& rod, const QuadExpected& want, bool noCutFill)
    {
        WriteScene(rod);
        ASSERT_TRUE(m_sim.ReadAgain());
        CMainFrame* frame = m_app.GetMainFrame();
        CStakeBar* bar = frame->GetStakeBar();
        TapAsPerson(m_bar->GetDlgItem(CT2DialogBar::IDC_MEASURE));
        ASSERT_TRUE(vl::ui::test::PumpUntil(
            [&] {
                const Pnt& at = bar->GetCurrent();
                return std::fabs(at.y - rod.north) < 0.002 && std::fabs(at.x - rod.east) < 0.002;
            },
            15000))
            << rod.where << " not measured " << StationShownLog();
        CObservationToolbar* obs = frame->GetObservationBar();
        ASSERT_TRUE(vl::ui::test::PumpUntil(
            [&] {
                int kind = 0, key = 0;
                if (!obs->GetCurrentPageKey(&kind, &key) || kind != 3 || key != 7) {
                    obs->OnNextPage();
                    return false;
                }
                return std::fabs(std::wcstod(obs->GetValueText(1).GetString(), nullptr) - std::fabs(want.along)) <=
                           0.001 &&
                       std::fabs(std::wcstod(obs->GetValueText(2).GetString(), nullptr) - std::fabs(want.across)) <=
                           0.001;
            },
            10000))
            << rod.where << ": rows " << CStringA(obs->GetValueText(1)).GetString() << " / "
            << CStringA(obs->GetValueText(2)).GetString() << ", computed " << want.along << " / " << want.across;
        EXPECT_EQ(obs->GetLabelText(1), want.alongWord) << rod.where;
        EXPECT_EQ(obs->GetLabelText(2), want.acrossWord) << rod.where;
        if (noCutFill) {
            EXPECT_TRUE(obs->GetLabelText(3).IsEmpty()) << rod.where << CStringA(obs->GetLabelText(3)).GetString();
            EXPECT_TRUE(obs->GetValueText(3).IsEmpty()) << rod.where << CStringA(obs->GetValueText(3)).GetString();
        }
        m_seenWords.insert(want.alongWord);
        m_seenWords.insert(want.acrossWord);
    }
    // The grid view's arrows for the same rod: up towards the instrument,
    // right to the right of that; values as computed.
    void CheckGridArrows(const QuadRod& rod, const QuadExpected& want)
    {
        ASSERT_NO_FATAL_FAILURE(ChooseProcedure(kQuadGridProcedure));
        CStakeViewDlg* view = m_app.GetMainFrame()->GetStakeViewDlg();
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return view->m_HasData != 0; }, 5000)) << rod.where;
        EXPECT_EQ(view->m_RowAngle[0], want.along > 0.0 ? 0.0 : 180.0) << rod.where;
        EXPECT_EQ(view->m_RowAngle[1], want.across > 0.0 ? 90.0 : 270.0) << rod.where;
        EXPECT_NEAR(std::wcstod(view->m_RowValue[0].GetString(), nullptr), std::fabs(want.along), 0.001);
        EXPECT_NEAR(std::wcstod(view->m_RowValue[1].GetString(), nullptr), std::fabs(want.across), 0.001);
        ASSERT_NO_FATAL_FAILURE(ChooseProcedure(kQuadRowsProcedure));
    }
    // The screen rendered, and no text of it cut short.
    void Shot(CWnd* w, const std::string& name)
    {
        const std::string dir = vl::test::BuildDir() + "/shots";
        std::filesystem::create_directories(dir);
        vl::ui::test::RecordCutTexts(true);
        EXPECT_TRUE(vl::ui::RenderToPng(w, dir + "/" + name));
        vl::ui::test::RecordCutTexts(false);
        for (const std::wstring& cut : vl::ui::test::CutTexts())
            ADD_FAILURE() << name << " cuts: " << CStringA(cut.c_str()).GetString();
    }
    // Store on the bar: the stake results (their text kept), their Store,
    // and the store dialog's OK after the id is keyed; the description it
    // proposed is kept. The raw file's text from the design record of
    // this stake on is returned.
    std::string StoreStake(const wchar_t* id, CString* results, CString* proposed)
    {
        CStakeBar* bar = m_app.GetMainFrame()->GetStakeBar();
        AnswerNextModal(ModalScript().Run([results](CWnd* w) {
            vl::ui::test::ProcessEvents();
            auto* text = dynamic_cast<CTextDlg*>(w);
            ASSERT_NE(text, nullptr) << StationShownLog();
            *results = text->GetText();
            TapAsPerson(text->GetBottomButton(0));
        }));
        const CString typed(id);
        AnswerNextModal(ModalScript().Run([typed, proposed](CWnd* dlg) {
            vl::ui::test::ProcessEvents();
            ASSERT_NE(dynamic_cast<CDlgEditPnts*>(dlg), nullptr) << StationShownLog();
            dlg->GetDlgItemText(CDlgEditPnts::IDC_DESCRIPTION, *proposed);
            TypeAsPerson(dlg, CDlgEditPnts::IDC_POINT_ID, typed.GetString());
            TapAsPerson(dlg->GetDlgItem(IDOK));
        }));
        TapAsPerson(bar->GetDlgItem(CStakeBar::IDC_STORE));
        [&] { ASSERT_NO_FATAL_FAILURE(PumpModals()); }();
        const std::string raw =
            vl::test::ReadHostFile(vl::test::HostPath(m_app.GetZIRRaw()->GetFileName().GetString()));
        const std::size_t de = raw.rfind("DE,");
        return de == std::string::npos ? std::string() : raw.substr(de);
    }

    SimulatorProcess m_sim;
    std::string m_scene, m_transcript;
    CVeltranoApp m_app;
    CT2DialogBar* m_bar = nullptr;
    std::set<CString> m_seenWords;
};

} // namespace

TEST_F(StakeDirectionsEndToEnd, PointGuidanceLeadsFromTheRodInEveryQuadrant)
{
    ASSERT_NO_FATAL_FAILURE(OpenStationProject(m_app, L"Quadrants", &m_bar, StationShownLog));
    CMainFrame* frame = m_app.GetMainFrame();
    StkManager* stk = m_app.GetStakeManager();
    // Menu, Staking, Stake Points; the point 50 keyed in the stake points
    // dialog, its OK.
    ASSERT_NO_FATAL_FAILURE(StakingMenu(kQuadStakePointsAction));
    ASSERT_TRUE(vl::ui::test::PumpUntil(
        [&] { return stk->GetStakePointsDialog() && stk->GetStakePointsDialog()->IsWindowVisible(); }, 10000))
        << StationShownLog();
    // An offset of 1 due east: the point is staked there, not on 50.
    CStkPntDlg* points = stk->GetStakePointsDialog();
    TypeAsPerson(points, CStkPntDlg::IDC_POINT_ID, L"50");
    TypeAsPerson(points, CStkPntDlg::IDC_OFFSET_DIR, L"90");
    TypeAsPerson(points, CStkPntDlg::IDC_OFFSET_DIST, L"1");
    DesktopTapAsPerson(points->GetDlgItem(CStkPntDlg::IDC_POINT_ID));
    ASSERT_EQ(points->Choice().Design().GetIdTxt(), CString(L"50"));
    CString shownFirst, shownSecond;
    points->GetDlgItemText(CStkPntDlg::IDC_COORD1, shownFirst);
    points->GetDlgItemText(CStkPntDlg::IDC_COORD2, shownSecond);
    const CString shownEast = shownFirst + L" " + shownSecond;
    Shot(points, "stake_quadrant_points_dialog_480x640.png");
    TapAsPerson(points->GetDlgItem(IDOK));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return frame->GetCurrentMode() == 7; }, 5000)) << StationShownLog();
    CStakeBar* bar = frame->GetStakeBar();
    ASSERT_EQ(bar->GetTarget().GetIdTxt(), CString(L"50"));
    const double targetNorth = 2030.0, targetEast = 3004.0 + 1.0;
    EXPECT_NEAR(bar->GetTarget().x, targetEast, 1e-6);
    EXPECT_NEAR(bar->GetTarget().y, targetNorth, 1e-6);
    EXPECT_NE(shownEast.Find(L"3005.000"), -1) << CStringA(shownEast).GetString();
    ASSERT_NO_FATAL_FAILURE(ChooseProcedure(kQuadRowsProcedure));

    for (const QuadRod& rod : kQuadRods) {
        const QuadExpected want = QuadTowardsInstrument(rod, targetNorth, targetEast);
        ASSERT_NO_FATAL_FAILURE(MeasureRodAndCheckRows(rod, want, false));
        // The second group: direction and distance, the distance as the
        // plain one between rod and target.
        CObservationToolbar* obs = frame->GetObservationBar();
        EXPECT_NEAR(std::wcstod(obs->GetPageValue(3, 8, 2).GetString(), nullptr),
                    std::hypot(targetNorth - rod.north, targetEast - rod.east), 0.001)
            << rod.where;
        // The map is turned so that the way to the instrument is up, and
        // its north arrow turns with it: north lies that azimuth
        // anticlockwise from up.
        NDCView* view = m_app.GetNDCView();
        const double toInstrument =
            std::fmod(std::atan2(kQuadStationEast - rod.east, kQuadStationNorth - rod.north) * 180.0 / kQuadPi + 360.0,
                      360.0);
        double turned = std::fabs(view->GetRotation() - toInstrument);
        turned = std::min(turned, 360.0 - turned);
        EXPECT_LE(turned, 5.0) << rod.where << " map turned to " << view->GetRotation();
        const HSegment* arrow = view->GetHud() ? view->GetHud()->Find("northarrow/dark") : nullptr;
        ASSERT_TRUE(arrow && !arrow->Geometry().empty() && arrow->Geometry().front().points.size() >= 2);
        const CPoint tip = view->WindowToPixel(arrow->Geometry().front().points[0]);
        const CPoint tail = view->WindowToPixel(arrow->Geometry().front().points[1]);
        const double arrowAngle = std::atan2(tip.x - tail.x, tail.y - tip.y) * 180.0 / kQuadPi;
        double north = std::fabs(std::fmod(arrowAngle + view->GetRotation() + 720.0, 360.0));
        north = std::min(north, 360.0 - north);
        EXPECT_LE(north, 6.0) << rod.where << " north arrow at " << arrowAngle;
        if (&rod == &kQuadRods[0])
            Shot(frame, "stake_quadrant_point_480x640.png");
        ASSERT_NO_FATAL_FAILURE(CheckGridArrows(rod, want));
    }
    // The rods were placed so that every word was needed.
    EXPECT_EQ(m_seenWords, (std::set<CString>{L"Go towards", L"Go away", L"Go right", L"Go left"}));

    // Stored where the last rod stands: the store dialog proposes the
    // design point's code; the design record holds the moved point.
    CString results, proposed;
    const std::string raw = StoreStake(L"900", &results, &proposed);
    EXPECT_EQ(proposed, CString(L"PEG"));
    EXPECT_NE(raw.find("DE,PN50,N 2030.0000,E 3005.0000,EL50.2000,"), std::string::npos) << raw;
    EXPECT_NE(results.Find(L"Grade: Fill 0.200"), -1) << CStringA(results).GetString();
    ASSERT_NE(m_app.FindPoint(L"900"), nullptr) << StationShownLog();
    ASSERT_TRUE(vl::ui::test::PumpUntil(
        [&] { return stk->GetStakePointsDialog() && stk->GetStakePointsDialog()->IsWindowVisible(); }, 5000));
    TapAsPerson(stk->GetStakePointsDialog()->GetDlgItem(IDCANCEL));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return frame->GetCurrentMode() != 7; }, 5000));
}

TEST_F(StakeDirectionsEndToEnd, RoadGuidanceLeadsFromTheRodInEveryQuadrantWithoutCutOrFill)
{
    // On a landscape screen this time.
    vl::ui::SetScreenSize(640, 480);
    ASSERT_NO_FATAL_FAILURE(OpenStationProject(m_app, L"Quadrants", &m_bar, StationShownLog));
    CMainFrame* frame = m_app.GetMainFrame();
    StkManager* stk = m_app.GetStakeManager();
    // Menu, Roads: the design file's road selected; its settings' Stake.
    AnswerNextModal(ModalScript().Run([](CWnd* w) {
        vl::ui::test::ProcessEvents();
        TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), kQuadRoadsAction);
    }));
    TapAsPerson(frame->GetTopoToolbar()->GetDlgItem(CTopoToolbar1::IDC_MENU));
    ASSERT_NO_FATAL_FAILURE(PumpModals());
    CAlignmentDlg* list = stk->GetAlignmentDlg();
    ASSERT_TRUE(list && list->IsWindowVisible()) << StationShownLog();
    int roadRow = -1;
    for (int row = 0; row < list->GetRowCount(); ++row)
        if (list->GetGrid().GetItemText(row, 0) == CString(L"Axis") && list->GetRowObject(row)->GetKind() == 1)
            roadRow = row;
    ASSERT_GE(roadRow, 0) << "the design file's road is not listed";
    CRect cell;
    ASSERT_TRUE(list->GetGrid().GetCellRect(roadRow, 0, &cell));
    vl::ui::test::Tap(&list->GetGrid(), cell.CenterPoint());
    vl::ui::test::ProcessEvents();
    ASSERT_NE(list->GetSelectedRoad(), nullptr);
    TapAsPerson(list->GetDlgItem(CAlignmentDlg::IDC_SELECT_ROAD));
    CAlignSettings* settings = stk->GetRoadSettingsDlg();
    ASSERT_TRUE(settings && settings->IsWindowVisible()) << StationShownLog();
    TapAsPerson(settings->GetDlgItem(CAlignSettings::IDC_STAKE));
    CAlignStakeDlg* staking = stk->GetAlignStakeDlg();
    ASSERT_TRUE(staking && staking->IsWindowVisible()) << StationShownLog();
    // Station 40, 15 right: 40 east of the start and 15 south of the road.
    TypeAsPerson(staking, CAlignStakeDlg::IDC_STATION, L"40");
    TypeAsPerson(staking, CAlignStakeDlg::IDC_OFFSET, L"15");
    DesktopTapAsPerson(staking->GetDlgItem(CAlignStakeDlg::IDC_STATION));
    TapAsPerson(staking->GetDlgItem(CAlignStakeDlg::IDC_STAKE_POINT));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return frame->GetCurrentMode() == 7; }, 5000)) << StationShownLog();
    CStakeBar* bar = frame->GetStakeBar();
    const double targetNorth = 2040.0 - 15.0, targetEast = 2980.0 + 40.0;
    ASSERT_NEAR(bar->GetTarget().y, targetNorth, 0.001);
    ASSERT_NEAR(bar->GetTarget().x, targetEast, 0.001);
    // The bar's page list: the offsets from the target.
    ASSERT_NO_FATAL_FAILURE(vl::test::ChooseByData(bar, CStakeBar::IDC_PAGE_LIST, 2));

    for (const QuadRod& rod : kQuadRods) {
        // The road has no profile: no cut or fill row.
        ASSERT_NO_FATAL_FAILURE(
            MeasureRodAndCheckRows(rod, QuadTowardsInstrument(rod, targetNorth, targetEast), true));
        // The map keeps the rod and the whole target circle in sight.
        EXPECT_TRUE(MapInSight(m_app.GetNDCView(), m_app.GetNDCModel(), targetEast, targetNorth,
                               stk->GetTolerance(0), kTargetRingPixels,
                               std::string("the target circle, rod ") + rod.where));
        EXPECT_TRUE(MapInSight(m_app.GetNDCView(), m_app.GetNDCModel(), rod.east, rod.north, 0.0, 0.0,
                               std::string("the rod ") + rod.where));
        if (&rod == &kQuadRods[2])
            Shot(frame, "stake_quadrant_road_640x480.png");
    }
    EXPECT_EQ(m_seenWords, (std::set<CString>{L"Go towards", L"Go away", L"Go right", L"Go left"}));

    // Stored: with no design elevation the results name no cut or fill and
    // the records hold no design elevation (empty fields, not 0).
    CString results, proposed;
    const std::string raw = StoreStake(L"901", &results, &proposed);
    EXPECT_EQ(results.Find(L"Grade"), -1) << CStringA(results).GetString();
    EXPECT_EQ(results.Find(L"Cut"), -1) << CStringA(results).GetString();
    EXPECT_EQ(results.Find(L"Fill"), -1) << CStringA(results).GetString();
    EXPECT_NE(raw.find(",EL,--"), std::string::npos) << raw;
    EXPECT_EQ(raw.find("GD0.0"), std::string::npos) << raw;
    EXPECT_EQ(raw.find("EL0.000"), std::string::npos) << raw;
    EXPECT_TRUE(proposed.IsEmpty()) << CStringA(proposed).GetString();
    ASSERT_NE(m_app.FindPoint(L"901"), nullptr) << StationShownLog();
    // The stake report reads the records back: the design elevation stays
    // empty there too.
    CTDSRaw* rawFile = m_app.GetZIRRaw();
    const CString report = rawFile->GetFileName() + L".stake.csv";
    ASSERT_EQ(rawFile->ProcessFile(6, report, 3), 1);
    const std::string stakes = vl::test::ReadHostFile(vl::test::HostPath(report.GetString()));
    EXPECT_EQ(stakes.find("99999"), std::string::npos) << stakes;
    EXPECT_NE(stakes.find("901"), std::string::npos) << stakes;
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return staking->IsWindowVisible() != 0; }, 5000));
}

TEST_F(StakeDirectionsEndToEnd, LineGuidanceLeadsFromTheRodOntoTheLineInEveryQuadrant)
{
    ASSERT_NO_FATAL_FAILURE(OpenStationProject(m_app, L"Quadrants", &m_bar, StationShownLog));
    CMainFrame* frame = m_app.GetMainFrame();
    StkManager* stk = m_app.GetStakeManager();
    TapAsPerson(frame->GetViewControlBar()->GetDlgItem(CViewControlDlg::IDC_TOPVIEW));
    vl::ui::test::ProcessEvents();
    // Menu, Staking, Stake Lines: the map asks for the line; the ring's
    // north side tapped and accepted; the whole line staked.
    ASSERT_NO_FATAL_FAILURE(StakingMenu(kQuadStakeLinesAction));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return frame->GetCurrentMode() == 12; }, 5000)) << StationShownLog();
    auto* select = dynamic_cast<CSelectLineToolbar*>(frame->GetCreatedBarByTemplate(CSelectLineToolbar::IDD));
    ASSERT_NE(select, nullptr);
    double x = 0, y = 0;
    m_app.GetNDCView()->WorldToPixel(m_app.GetNDCModel()->ToLocal(3000.0, 2025.0, 0.0), x, y);
    const CPoint at(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
    CWnd* view = frame->GetVeltranoView();
    CRect map;
    view->GetClientRect(&map);
    ASSERT_TRUE(map.PtInRect(at)) << "the ring is off the map";
    ASSERT_TRUE(vl::ui::test::DesktopTap(view, at));
    vl::ui::test::ProcessEvents();
    ASSERT_NE(select->GetResultFigure(), nullptr) << "the tap picked no line";
    TapAsPerson(select->GetDlgItem(CSelectLineToolbar::IDC_ACCEPT));
    CStkLineDlg* dialog = stk->m_pStkLineDlg;
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return dialog && dialog->IsWindowVisible(); }, 5000))
        << StationShownLog();
    TapAsPerson(dialog->GetDlgItem(CStkLineDlg::IDC_MODE_LINE));
    ASSERT_EQ(dialog->GetMode(), CStkLineDlg::MODE_LINE);
    TapAsPerson(dialog->GetBottomButton(0));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return frame->GetCurrentMode() == 7; }, 5000)) << StationShownLog();
    CStakeBar* bar = frame->GetStakeBar();
    ASSERT_EQ(bar->GetStakeKind(), stakeguide::KIND_LINE);

    CObservationToolbar* obs = frame->GetObservationBar();
    for (const QuadRod& rod : kQuadRods) {
        WriteScene(rod);
        ASSERT_TRUE(m_sim.ReadAgain());
        TapAsPerson(m_bar->GetDlgItem(CT2DialogBar::IDC_MEASURE));
        ASSERT_TRUE(vl::ui::test::PumpUntil(
            [&] {
                const Pnt& p = bar->GetCurrent();
                int kind = 0, key = 0;
                if (std::fabs(p.y - rod.north) >= 0.002 || std::fabs(p.x - rod.east) >= 0.002)
                    return false;
                if (!obs->GetCurrentPageKey(&kind, &key) || kind != 3 || key != 7) {
                    obs->OnNextPage();
                    return false;
                }
                // The rows of this position on the screen (the bar's own
                // number only tells when they are there).
                const stakeguide::State& g = bar->GetGuidance();
                const double shown = g.intersectState >= 0 && stakeguide::IsSet(g.intersectDist1)
                                         ? g.intersectDist1
                                         : g.delta2;
                return !obs->GetLabelText(2).IsEmpty() &&
                       std::fabs(std::wcstod(obs->GetValueText(2).GetString(), nullptr) - std::fabs(shown)) < 0.0006;
            },
            15000))
            << rod.where << " not measured " << StationShownLog();
        // The second row's word and distance, taken literally in the frame
        // towards the instrument, move the rod onto the line.
        const double fe = kQuadStationEast - rod.east, fn = kQuadStationNorth - rod.north;
        const double l = std::hypot(fe, fn);
        double ue = fe / l, un = fn / l;
        const CString word = obs->GetLabelText(2);
        if (word == L"Go away")
            ue = -ue, un = -un;
        else if (word == L"Go right")
            std::swap(ue, un), un = -un;
        else if (word == L"Go left")
            std::swap(ue, un), ue = -ue;
        else
            ASSERT_EQ(word, CString(L"Go towards"))
                << rod.where << " rows: " << CStringA(obs->GetLabelText(1)).GetString() << "="
                << CStringA(obs->GetValueText(1)).GetString() << " / " << CStringA(obs->GetValueText(2)).GetString()
                << " / " << CStringA(obs->GetLabelText(3)).GetString() << "="
                << CStringA(obs->GetValueText(3)).GetString() << " state " << bar->GetGuidance().delta1 << " "
                << bar->GetGuidance().delta2 << " " << bar->GetGuidance().intersectState << " "
                << bar->GetGuidance().intersectDist1 << " page " << obs->GetCurrentPage();
        const double d = std::wcstod(obs->GetValueText(2).GetString(), nullptr);
        EXPECT_GT(d, 0.5) << rod.where;
        EXPECT_LE(QuadDistanceToRing(rod.north + d * un, rod.east + d * ue), 0.002)
            << rod.where << ": " << CStringA(word).GetString() << " " << d << " misses the line";
        EXPECT_EQ(obs->GetLabelText(1), CString(L"Station")) << rod.where;
        // The station is the rod's on the side nearest to it.
        CString station;
        station.Format(L"0+%07.3f", QuadStationOnRing(rod.north, rod.east));
        EXPECT_EQ(obs->GetValueText(1), station) << rod.where;
        m_seenWords.insert(word);
        if (&rod == &kQuadRods[1])
            Shot(frame, "stake_quadrant_line_480x640.png");
    }

    // The bar's Settings: the staking page names the reference the words
    // refer to as what it does.
    TapAsPerson(bar->GetDlgItem(CStakeBar::IDC_SETTINGS));
    CSettingsDlg* settings = m_app.GetSettingsDlg();
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return settings && settings->IsWindowVisible(); }, 5000))
        << StationShownLog();
    COptionTree& tree = settings->GetTree();
    COptionTreeItem* row = nullptr;
    for (COptionTreeItem* page = tree.GetRootItem()->GetChild(); page && !row; page = page->GetNextSibling())
        for (COptionTreeItem* r = page->GetChild(); r && !row; r = r->GetNextSibling())
            if (r->GetLabelText() == CString(L"Reference (total station)"))
                row = r;
    ASSERT_NE(row, nullptr) << "no reference row";
    tree.ExpandAndScrollTo(row);
    vl::ui::test::ProcessEvents();
    auto* choice = dynamic_cast<COptionTreeItemComboBox*>(row);
    ASSERT_NE(choice, nullptr);
    CString shown;
    ASSERT_GE(choice->GetCurSel(), 0);
    choice->GetLBText(choice->GetCurSel(), shown);
    EXPECT_EQ(shown, CString(L"Towards the instrument"));
    std::vector<CString> names;
    for (int i = 0; i < choice->GetCount(); ++i) {
        CString name;
        choice->GetLBText(i, name);
        names.push_back(name);
    }
    EXPECT_EQ(names, (std::vector<CString>{L"North", L"North, ahead and right", L"Towards the instrument",
                                           L"Away from the instrument", L"Reference point", L"Along the line"}));
    Shot(settings, "stake_quadrant_settings_480x640.png");
    TapAsPerson(settings->GetBottomButton(0));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return settings->IsWindowVisible() == 0; }, 5000));

    TapAsPerson(bar->GetDlgItem(CStakeBar::IDC_CLOSE));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return dialog->IsWindowVisible() != 0; }, 5000));
    TapAsPerson(dialog->GetBottomButton(1));
}
