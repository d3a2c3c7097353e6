// A road set up and staked through the real program with the simulator as
// the instrument, set up over station 1 (2000 N, 3000 E) of the project
// "Roads": Menu, Roads opens the road list; New names the road and opens
// its settings; the start is typed (station 0 at 2010 N, 3000 E) and the
// alignment editor takes one straight of 100 typed in the line editor; OK
// writes the road into the project's LandXML file. Stake opens road
// staking; station 50 and offset 2 typed; Stake opens the stake bar on the
// road at that station and offset; the simulator's prism stands on the
// design point; the measurement is stored (results, store dialog) and
// closing the bar comes back to road staking. The road list, the road
// settings, the alignment editor and road staking are rendered on the way.
#include "AlignEditor.h"
#include "AlignSettings.h"
#include "AlignStakeDlg.h"
#include "AlignStartDlg.h"
#include "AlignmentDlg.h"
#include "AlignmentVL.h"
#include "CgPoint.h"
#include "DlgEditPnts.h"
#include "FreshProgramTest.h"
#include "LXDocVL.h"
#include "LandXMLReader.h"
#include "LineEditor.h"
#include "MainFrm.h"
#include "MapInSight.h"
#include "Menu.h"
#include "Menu1Dlg.h"
#include "MenuTapSupport.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "ObservationToolbar.h"
#include "PersonInput.h"
#include "RoadTool.h"
#include "Prompt.h"
#include "SimulatorProcess.h"
#include "StakeBar.h"
#include "StationProjectSupport.h"
#include "StkManager.h"
#include "SurveyUtility.h"
#include "SysMetrics.h"
#include "T2DialogBar.h"
#include "TextCutLog.h"
#include "TextDlg.h"
#include "TopoToolbar1.h"
#include "UiTestHooks.h"
#include "ViewControlDlg.h"
#include "VeltranoApp.h"
#include "VeltranoDoc.h"
#include "VeltranoView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

// The home page's Roads entry.
constexpr int kRoadsHomeAction = 6;
// The design point: station 50 of the road north from 2010 N, 3000 E, 2
// to the right (east).
constexpr double kRoadsDesignNorth = 2060.0;
constexpr double kRoadsDesignEast = 3002.0;

// A step of a modal window once it has handled the events that showed it.
ModalScript RoadsStep(std::function<void(CWnd*)> step)
{
    return ModalScript().Run([step](CWnd* w) {
        vl::ui::test::ProcessEvents();
        step(w);
    });
}

void RoadsShot(CWnd* w, const std::string& name)
{
    const std::string dir = vl::test::BuildDir() + "/shots";
    std::filesystem::create_directories(dir);
    vl::ui::test::RecordCutTexts(true);
    EXPECT_TRUE(vl::ui::RenderToPng(w, dir + "/" + name));
    vl::ui::test::RecordCutTexts(false);
    for (const std::wstring& cut : vl::ui::test::CutTexts())
        ADD_FAILURE() << name << " cuts: " << CStringA(cut.c_str()).GetString();
}

// A value typed into a grid's cell: a tap on the cell opens its editor,
// the keys replace its text, Enter ends the edit.
void RoadsTypeInCell(CGridCtrl& grid, int row, int column, const std::wstring& text)
{
    CRect cell;
    ASSERT_TRUE(grid.GetCellRect(row, column, &cell));
    ASSERT_TRUE(vl::ui::test::DesktopTap(&grid, cell.CenterPoint()));
    vl::ui::test::ProcessEvents();
    ASSERT_TRUE(vl::ui::test::KeyboardKey('A', 0, true));
    ASSERT_TRUE(vl::ui::test::KeyboardType(text));
    ASSERT_TRUE(vl::ui::test::KeyboardKey(VK_RETURN));
    vl::ui::test::ProcessEvents();
}

class RoadsEndToEnd : public FreshProgramTest {
protected:
    void SetUp() override
    {
        FreshProgramTest::SetUp();
        vl::ui::SetScreenSize(480, 640);
        ASSERT_NO_FATAL_FAILURE(WriteStationProject("Roads"));
        const std::string scene = vl::test::DeviceRoot() + "/roads.scene";
        m_transcript = vl::test::DeviceRoot() + "/roads-transcript.txt";
        vl::test::WriteHostFile(scene, "station 2000 3000 50\ninstrument-height 1.55\norientation 330\n"
                                       "prism R1 2060 3002 49.8 0\naim R1\n");
        std::string output;
        ASSERT_TRUE(m_sim.Start(scene, m_transcript, output)) << output;
    }
    void TearDown() override
    {
        m_app.ExitProgram();
        vl::ui::test::ProcessEvents();
        m_app.ExitInstance();
        m_sim.Stop();
        FreshProgramTest::TearDown();
    }
    void PumpModals()
    {
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000))
            << StationShownLog();
    }
    static void TapMenu(CWnd* dlg, UINT button, UINT command)
    {
        vl::ui::test::AnswerNextPopupMenu(command);
        TapAsPerson(dlg->GetDlgItem(static_cast<int>(button)));
    }

    // A road typed in, saved and staked at a station and offset on a
    // screen w wide and h high.
    void TypeARoadInAndStakeIt(int w, int h);

    SimulatorProcess m_sim;
    std::string m_transcript;
    CVeltranoApp m_app;
    CT2DialogBar* m_bar = nullptr;
};

// The design file of the project "Corridor": the road "Corridor" north from
// 2010 N, 3000 E for 100 from station 0, with cross sections at 40 and 60
// (surface "Design": 99.9 at 5 either side, 100 on the centre line).
constexpr const char* kRoadsCorridorXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<LandXML xmlns="http://www.landxml.org/schema/LandXML-1.0" date="2026-01-02" time="03:04:05" version="1.0">
  <Units><Metric areaUnit="squareMeter" linearUnit="meter" volumeUnit="cubicMeter" temperatureUnit="celsius" pressureUnit="milliBars" angularUnit="decimal degrees" directionUnit="decimal degrees"/></Units>
  <Alignments name="Design">
    <Alignment name="Corridor" staStart="0" length="100">
      <CoordGeom>
        <Line staStart="0" length="100" dir="0"><Start>2010 3000</Start><End>2110 3000</End></Line>
      </CoordGeom>
      <CrossSects>
        <CrossSect sta="40"><CrossSectSurf name="Design"><PntList2D>-5 99.9 0 100 5 99.9</PntList2D></CrossSectSurf></CrossSect>
        <CrossSect sta="60"><CrossSectSurf name="Design"><PntList2D>-5 99.9 0 100 5 99.9</PntList2D></CrossSectSurf></CrossSect>
      </CrossSects>
    </Alignment>
  </Alignments>
</LandXML>
)";

class RoadsCorridorEndToEnd : public RoadsEndToEnd {
protected:
    void SetUp() override
    {
        FreshProgramTest::SetUp();
        vl::ui::SetScreenSize(480, 640);
        ASSERT_NO_FATAL_FAILURE(WriteStationProject("Corridor"));
        // The project as an earlier day left it: its design file a
        // background layer.
        vl::test::WriteHostFile(vl::test::HostPath(L"\\VL Projects\\Corridor\\design.xml"), kRoadsCorridorXml);
        vl::test::WriteHostFile(vl::test::HostPath(L"\\VL Projects\\Corridor\\Corridor.ini"),
                                "[LAYERS]\nFile00=design.xml\n");
        const std::string scene = vl::test::DeviceRoot() + "/corridor.scene";
        m_transcript = vl::test::DeviceRoot() + "/corridor-transcript.txt";
        vl::test::WriteHostFile(scene, "station 2000 3000 50\ninstrument-height 1.55\norientation 330\n"
                                       "prism C1 2050 3003 99.94 0\naim C1\n");
        std::string output;
        ASSERT_TRUE(m_sim.Start(scene, m_transcript, output)) << output;
    }
};

} // namespace

void RoadsEndToEnd::TypeARoadInAndStakeIt(int w, int h)
{
    vl::ui::SetScreenSize(w, h);
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    ASSERT_NO_FATAL_FAILURE(OpenStationProject(m_app, L"Roads", &m_bar, StationShownLog));
    CMainFrame* frame = m_app.GetMainFrame();
    StkManager* stk = m_app.GetStakeManager();

    // Menu, Roads: the road list, with the project's (empty) road set.
    AnswerNextModal(RoadsStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), kRoadsHomeAction); }));
    TapAsPerson(frame->GetTopoToolbar()->GetDlgItem(CTopoToolbar1::IDC_MENU));
    ASSERT_NO_FATAL_FAILURE(PumpModals());
    CAlignmentDlg* list = stk->GetAlignmentDlg();
    ASSERT_TRUE(list->IsWindowVisible()) << StationShownLog();
    ASSERT_EQ(list->GetRowCount(), 1);
    EXPECT_EQ(list->GetGrid().GetItemText(0, 0), CString(L"Roads"));

    // New: the name typed; the road's settings open on it.
    CPrompt::ScriptAnswer(1, L"Main St");
    TapAsPerson(list->GetDlgItem(CAlignmentDlg::IDC_NEW_ROAD));
    AlignmentVL* road = list->GetSelectedRoad();
    ASSERT_NE(road, nullptr);
    EXPECT_EQ(road->GetName(), CString(L"Main St"));
    CAlignSettings* settings = stk->GetRoadSettingsDlg();
    ASSERT_TRUE(settings->IsWindowVisible()) << StationShownLog();
    EXPECT_EQ(settings->GetAlignment(), road);
    EXPECT_FALSE(list->IsWindowVisible());

    // A start typed and taken back: Cancel leaves the road as it was.
    TapAsPerson(settings->GetDlgItem(CAlignSettings::IDC_EDIT_START));
    CAlignSettings_StartDlg* start = settings->GetStartDlg();
    ASSERT_TRUE(start && start->IsWindowVisible());
    const double stationBefore = road->getStaStart();
    TypeAsPerson(start, CAlignSettings_StartDlg::IDC_STATION, L"750");
    DesktopTapAsPerson(start->GetDlgItem(CAlignSettings_StartDlg::IDC_POINT));
    EXPECT_DOUBLE_EQ(road->getStaStart(), 750.0);
    RoadsShot(start, "roads_start_" + size + ".png");
    TapAsPerson(start->GetDlgItem(CKWDialog::IDC_SECOND_BUTTON));
    ASSERT_TRUE(settings->IsWindowVisible());
    EXPECT_FALSE(start->IsWindowVisible());
    EXPECT_DOUBLE_EQ(road->getStaStart(), stationBefore);

    // The start: station 0 at 2010 N, 3000 E.
    TapAsPerson(settings->GetDlgItem(CAlignSettings::IDC_EDIT_START));
    ASSERT_TRUE(start->IsWindowVisible());
    const bool northFirst = m_app.GetUtil()->GetCoordIndex(0) == 0;
    TypeAsPerson(start, CAlignSettings_StartDlg::IDC_STATION, L"0");
    TypeAsPerson(start, northFirst ? CAlignSettings_StartDlg::IDC_COORD0 : CAlignSettings_StartDlg::IDC_COORD1,
                 L"2010");
    TypeAsPerson(start, northFirst ? CAlignSettings_StartDlg::IDC_COORD1 : CAlignSettings_StartDlg::IDC_COORD0,
                 L"3000");
    DesktopTapAsPerson(start->GetDlgItem(CAlignSettings_StartDlg::IDC_STATION));
    TapAsPerson(start->GetDlgItem(CKWDialog::IDC_FIRST_BUTTON));
    ASSERT_TRUE(settings->IsWindowVisible());

    // The alignment editor: a straight added, its length typed in the line
    // editor; OK hands the road back to its settings.
    TapMenu(settings, CAlignSettings::IDC_MENU_ALIGNMENT, CAlignSettings::ID_EDIT_GEOMETRY);
    CAlignEditor* editor = settings->GetAlignEditorDlg();
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return editor->GetAlignment() == road; }));
    ASSERT_TRUE(editor->IsWindowVisible());
    vl::ui::test::AnswerNextPopupMenu(CAlignEditor::ID_ADD_LINE);
    TapAsPerson(editor->GetButton(CAlignEditor::IDC_ADD));
    CLineEditor* line = editor->GetLineEditor();
    ASSERT_TRUE(line && line->IsWindowVisible()) << StationShownLog();
    ASSERT_NO_FATAL_FAILURE(RoadsTypeInCell(line->GetGrid(), CLineEditor::ROW_LENGTH, 1, L"100"));
    ASSERT_NE(line->GetLine(), nullptr);
    EXPECT_NEAR(line->GetLine()->getLength(), 100.0, 1e-9);
    TapAsPerson(line->GetDlgItem(CKWDialog::IDC_FIRST_BUTTON));
    ASSERT_TRUE(editor->IsWindowVisible());
    RoadsShot(editor, "roads_editor_" + size + ".png");
    TapAsPerson(editor->GetDlgItem(CKWDialog::IDC_FIRST_BUTTON));
    ASSERT_TRUE(settings->IsWindowVisible());
    EXPECT_NEAR(road->GetLength(), 100.0, 1e-9);
    Pnt end;
    ASSERT_TRUE(road->PointAtStation(end, 100.0, 0.0, 0, 0));
    EXPECT_NEAR(end.y, 2110.0, 1e-6);
    EXPECT_NEAR(end.x, 3000.0, 1e-6);
    RoadsShot(settings, "roads_settings_" + size + ".png");

    // Saved: the project's LandXML file holds the road.
    LXDocVL* project = m_app.GetProjDoc()->GetLXDoc();
    const CString file = project->GetLXDocFileName().IsEmpty() ? project->GetUserXmlPath()
                                                               : project->GetLXDocFileName();
    const std::string host = vl::test::HostPath(file.GetString());
    ASSERT_TRUE(std::filesystem::exists(host)) << CStringA(file).GetString();
    {
        LXDocVL back;
        LandXML reader;
        CString error, warnings;
        ASSERT_TRUE(reader.Load(file, &back, nullptr, &error, &warnings)) << CStringA(error).GetString();
        AlignmentVL* read = back.FindAlignment(L"Main St");
        ASSERT_NE(read, nullptr) << vl::test::ReadHostFile(host);
        EXPECT_NEAR(read->GetLength(), 100.0, 1e-6);
    }
    // The project records its new LandXML file, so the road is read again
    // when the project reopens; recording it read the road in only once.
    const std::string ini = vl::test::ReadHostFile(vl::test::HostPath(L"\\VL Projects\\Roads\\Roads.ini"));
    EXPECT_NE(ini.find("Roads_User.xml"), std::string::npos) << ini;
    int named = 0;
    for (auto& set : project->GetAlignments()->GetMap())
        for (auto& a : set.second->GetAlignmentCollection()->GetMap())
            named += a.second && a.second->GetName() == L"Main St" ? 1 : 0;
    EXPECT_EQ(named, 1);

    // Stake: road staking on the road; station 50, offset 2.
    TapAsPerson(settings->GetDlgItem(CAlignSettings::IDC_STAKE));
    CAlignStakeDlg* staking = stk->GetAlignStakeDlg();
    ASSERT_TRUE(staking && staking->IsWindowVisible()) << StationShownLog();
    EXPECT_EQ(staking->GetAlignment(), road);
    TypeAsPerson(staking, CAlignStakeDlg::IDC_STATION, L"50");
    TypeAsPerson(staking, CAlignStakeDlg::IDC_OFFSET, L"2");
    DesktopTapAsPerson(staking->GetDlgItem(CAlignStakeDlg::IDC_STATION));
    RoadsShot(staking, "roads_staking_" + size + ".png");
    // The road has no profile: there is no design elevation to show.
    CString designElev;
    staking->GetDlgItemText(CAlignStakeDlg::IDC_DESIGN_ELEV, designElev);
    EXPECT_TRUE(designElev.IsEmpty()) << CStringA(designElev).GetString();

    // Its Stake: the stake bar on the road at that station and offset.
    TapAsPerson(staking->GetDlgItem(CAlignStakeDlg::IDC_STAKE_POINT));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return frame->GetCurrentMode() == 7; }, 5000)) << StationShownLog();
    CStakeBar* bar = frame->GetStakeBar();
    EXPECT_EQ(bar->GetAlignment(), road);
    const Pnt target = bar->GetTarget();
    EXPECT_NEAR(target.y, kRoadsDesignNorth, 1e-6);
    EXPECT_NEAR(target.x, kRoadsDesignEast, 1e-6);

    // Measured (the prism on the design point) and stored: the results,
    // the store dialog's OK.
    CWnd* measure = m_bar->GetDlgItem(CT2DialogBar::IDC_MEASURE);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return measure->IsWindowVisible() && measure->IsWindowEnabled(); },
                                        10000))
        << StationShownLog();
    TapAsPerson(measure);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return bar->GetDlgItem(CStakeBar::IDC_STORE)->IsWindowEnabled(); },
                                        10000))
        << StationShownLog();
    // Without a design elevation the bar guides in plan only: no cut or
    // fill to an elevation the road does not have.
    EXPECT_EQ(bar->GetTarget().z, Pnt::kUnset);
    // The prism on the target: the map shows the whole tolerance circle,
    // the rod and the road's centre line at the station (2 m to the left).
    EXPECT_TRUE(MapInSight(m_app.GetNDCView(), m_app.GetNDCModel(), kRoadsDesignEast, kRoadsDesignNorth,
                           stk->GetTolerance(0), kTargetRingPixels, "the target circle at " + size));
    EXPECT_TRUE(MapInSight(m_app.GetNDCView(), m_app.GetNDCModel(), bar->GetCurrent().x, bar->GetCurrent().y, 0.0, 0.0,
                           "the rod at " + size));
    EXPECT_TRUE(MapInSight(m_app.GetNDCView(), m_app.GetNDCModel(), 3000.0, kRoadsDesignNorth, 0.0, 0.0,
                           "the road at " + size));
    EXPECT_EQ(bar->GetGuidance().cutFill, Pnt::kUnset);
    CObservationToolbar* rows = frame->GetObservationBar();
    for (int page = 0; page < rows->GetPageCount(); ++page) {
        rows->ShowPage(page);
        for (int row = 1; row <= 3; ++row)
            EXPECT_EQ(rows->GetLabelText(row).Find(L" to grade"), -1)
                << CStringA(rows->GetLabelText(row)).GetString() << " "
                << CStringA(rows->GetValueText(row)).GetString();
    }
    // The stake bar is the point staking's screen: only rendered here.
    EXPECT_TRUE(vl::ui::RenderToPng(frame, vl::test::BuildDir() + "/shots/roads_stakebar_" + size + ".png"));
    CString results, storedId;
    AnswerNextModal(RoadsStep([&](CWnd* w) {
        auto* text = dynamic_cast<CTextDlg*>(w);
        ASSERT_NE(text, nullptr) << StationShownLog();
        results = text->GetText();
        TapAsPerson(text->GetBottomButton(0));
    }));
    AnswerNextModal(RoadsStep([&storedId](CWnd* dlg) {
        ASSERT_NE(dynamic_cast<CDlgEditPnts*>(dlg), nullptr) << StationShownLog();
        TypeAsPerson(dlg, CDlgEditPnts::IDC_POINT_ID, L"500");
        dlg->GetDlgItemText(CDlgEditPnts::IDC_POINT_ID, storedId);
        TapAsPerson(dlg->GetDlgItem(IDOK));
    }));
    TapAsPerson(bar->GetDlgItem(CStakeBar::IDC_STORE));
    ASSERT_NO_FATAL_FAILURE(PumpModals());
    CgPoint* staked = m_app.FindPoint(storedId);
    ASSERT_NE(staked, nullptr) << CStringA(storedId).GetString() << StationShownLog();
    EXPECT_NEAR(staked->getNorthing(), kRoadsDesignNorth, 0.002);
    EXPECT_NEAR(staked->getEasting(), kRoadsDesignEast, 0.002);

    // Closing comes back to road staking on the road.
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return staking->IsWindowVisible() != 0; }, 5000)) << StationShownLog();
    EXPECT_EQ(staking->GetAlignment(), road);
    EXPECT_NE(frame->GetCurrentMode(), 7);

    // Road staking closed; a tap on the road on the map opens the road tool
    // on it, whose Stake Road starts road staking afresh.
    TapAsPerson(staking->GetDlgItem(CKWDialog::IDC_SECOND_BUTTON));
    ASSERT_FALSE(staking->IsWindowVisible());
    TapAsPerson(frame->GetViewControlBar()->GetDlgItem(CViewControlDlg::IDC_TOPVIEW));
    double x = 0, y = 0;
    m_app.GetNDCView()->WorldToPixel(m_app.GetNDCModel()->ToLocal(3000.0, 2030.0, 0.0), x, y);
    CWnd* view = frame->GetVeltranoView();
    CRect map;
    view->GetClientRect(&map);
    const CPoint at(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
    ASSERT_TRUE(map.PtInRect(at)) << "the road is off the map";
    ASSERT_TRUE(vl::ui::test::DesktopTap(view, at));
    vl::ui::test::ProcessEvents();
    ASSERT_EQ(frame->GetCurrentMode(), 32) << StationShownLog();
    CRoadTool* tool = frame->GetRoadTool();
    EXPECT_EQ(m_app.GetCurrentAlignment(), road);
    RoadsShot(frame, "roads_tool_" + size + ".png");
    TapAsPerson(tool->GetDlgItem(CRoadTool::IDC_STAKE_ROAD));
    // Stake Road may make road staking afresh: the dialog is asked for again.
    CAlignStakeDlg* again = stk->GetAlignStakeDlg();
    ASSERT_TRUE(again && again->IsWindowVisible());
    EXPECT_EQ(again->GetAlignment(), road);
}

TEST_F(RoadsEndToEnd, TypeARoadInSaveItAndStakeItAtAStationAndOffset)
{
    TypeARoadInAndStakeIt(480, 640);
}

TEST_F(RoadsEndToEnd, TypeARoadInSaveItAndStakeItOnALandscapeScreen)
{
    TypeARoadInAndStakeIt(640, 480);
}

// A road of the design file staked by its cross sections: Menu, Roads; the
// road picked in the list and opened; cross sections chosen in its
// settings; Stake; the first section station, offset 3 and an extra offset
// of 2 for the offset stake; the stake bar stakes the road from the section
// point; the simulator's prism stands on it; measured and stored; the offset
// stake 2 beyond it is offered and taken; its Close: back to road staking.
TEST_F(RoadsCorridorEndToEnd, StakeARoadBySectionsAndTakeTheOffsetStake)
{
    ASSERT_NO_FATAL_FAILURE(OpenStationProject(m_app, L"Corridor", &m_bar, StationShownLog));
    CMainFrame* frame = m_app.GetMainFrame();
    StkManager* stk = m_app.GetStakeManager();
    AnswerNextModal(RoadsStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), kRoadsHomeAction); }));
    TapAsPerson(frame->GetTopoToolbar()->GetDlgItem(CTopoToolbar1::IDC_MENU));
    ASSERT_NO_FATAL_FAILURE(PumpModals());
    CAlignmentDlg* list = stk->GetAlignmentDlg();
    ASSERT_TRUE(list->IsWindowVisible()) << StationShownLog();
    // The project's set, the design file's set and its road.
    int roadRow = -1;
    for (int row = 0; row < list->GetRowCount(); ++row)
        if (list->GetGrid().GetItemText(row, 0) == CString(L"Corridor") && list->GetRowObject(row)->GetKind() == 1)
            roadRow = row;
    ASSERT_GE(roadRow, 0) << "the design file's road is not listed";
    EXPECT_EQ(list->GetGrid().GetItemText(roadRow - 1, 0), CString(L"design.xml"));
    CRect cell;
    ASSERT_TRUE(list->GetGrid().GetCellRect(roadRow, 0, &cell));
    vl::ui::test::Tap(&list->GetGrid(), cell.CenterPoint());
    vl::ui::test::ProcessEvents();
    AlignmentVL* road = list->GetSelectedRoad();
    ASSERT_NE(road, nullptr);
    RoadsShot(list, "roads_list_480x640.png");
    TapAsPerson(list->GetDlgItem(CAlignmentDlg::IDC_SELECT_ROAD));
    CAlignSettings* settings = stk->GetRoadSettingsDlg();
    ASSERT_TRUE(settings->IsWindowVisible()) << StationShownLog();
    // The road's sections give cross-section mode (ticked when the
    // settings open on a road that has only sections).
    if (!settings->IsDlgButtonChecked(CAlignSettings::IDC_OPT_SECTIONS))
        TapAsPerson(settings->GetDlgItem(CAlignSettings::IDC_OPT_SECTIONS));
    ASSERT_TRUE(settings->IsDlgButtonChecked(CAlignSettings::IDC_OPT_SECTIONS));
    RoadsShot(settings, "roads_settings_sections_480x640.png");
    ASSERT_TRUE(settings->GetDlgItem(CAlignSettings::IDC_STAKE)->IsWindowEnabled());
    TapAsPerson(settings->GetDlgItem(CAlignSettings::IDC_STAKE));
    CAlignStakeDlg* staking = stk->GetAlignStakeDlg();
    ASSERT_TRUE(staking && staking->IsWindowVisible()) << StationShownLog();
    EXPECT_EQ(road->m_UseCrossSections, 1);
    // The first section's station, offset 3 (99.94 on the section), the
    // offset stake 2 beyond.
    TypeAsPerson(staking, CAlignStakeDlg::IDC_OFFSET, L"3");
    TypeAsPerson(staking, CAlignStakeDlg::IDC_EXTRA_OFFSET, L"2");
    DesktopTapAsPerson(staking->GetDlgItem(CAlignStakeDlg::IDC_OFFSET));
    EXPECT_NEAR(staking->m_Station, 40.0, 1e-9);
    EXPECT_NEAR(staking->m_SectionPoint.z, 99.94, 1e-9);
    RoadsShot(staking, "roads_staking_sections_480x640.png");
    TapAsPerson(staking->GetDlgItem(CAlignStakeDlg::IDC_STAKE_POINT));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return frame->GetCurrentMode() == 7; }, 5000)) << StationShownLog();
    CStakeBar* bar = frame->GetStakeBar();
    EXPECT_EQ(bar->GetAlignment(), road);
    // The bar stakes the road at the section's station and offset.
    EXPECT_EQ(bar->GetStakeKind(), stakeguide::KIND_LINE);

    // Measured on the section point: the guidance leads to it (the catch
    // point of a rod standing on the hinge is the hinge) and Store is open.
    CWnd* measure = m_bar->GetDlgItem(CT2DialogBar::IDC_MEASURE);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return measure->IsWindowVisible() && measure->IsWindowEnabled(); },
                                        10000))
        << StationShownLog();
    TapAsPerson(measure);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return bar->GetDlgItem(CStakeBar::IDC_STORE)->IsWindowEnabled(); },
                                        10000))
        << StationShownLog();
    EXPECT_NEAR(bar->GetTarget().y, 2050.0, 0.002);
    EXPECT_NEAR(bar->GetTarget().x, 3003.0, 0.002);
    EXPECT_NE(bar->GetGuidance().delta1, Pnt::kUnset);
    EXPECT_NEAR(bar->GetGuidance().cutFill, 0.0, 0.002);
    CObservationToolbar* rows = frame->GetObservationBar();
    int guidanceRows = 0;
    for (int page = 0; page < rows->GetPageCount(); ++page) {
        rows->ShowPage(page);
        int kind = 0, key = 0;
        if (!rows->GetCurrentPageKey(&kind, &key) || key != CObservationToolbar::KEY_FIRST_STAKE)
            continue;
        for (int row = 1; row <= 3; ++row, ++guidanceRows)
            EXPECT_EQ(rows->GetValueText(row), CString(L"0.000m")) << CStringA(rows->GetLabelText(row)).GetString();
    }
    EXPECT_EQ(guidanceRows, 3);
    EXPECT_TRUE(vl::ui::RenderToPng(frame, vl::test::BuildDir() + "/shots/roads_slope_480x640.png"));

    // Stored: the results, the store dialog, then the offset stake offered
    // and taken.
    CString storedId;
    AnswerNextModal(RoadsStep([](CWnd* w) {
        auto* text = dynamic_cast<CTextDlg*>(w);
        ASSERT_NE(text, nullptr) << StationShownLog();
        TapAsPerson(text->GetBottomButton(0));
    }));
    AnswerNextModal(RoadsStep([&storedId](CWnd* dlg) {
        ASSERT_NE(dynamic_cast<CDlgEditPnts*>(dlg), nullptr) << StationShownLog();
        TypeAsPerson(dlg, CDlgEditPnts::IDC_POINT_ID, L"501");
        dlg->GetDlgItemText(CDlgEditPnts::IDC_POINT_ID, storedId);
        TapAsPerson(dlg->GetDlgItem(IDOK));
    }));
    CString offer;
    AnswerNextModal(RoadsStep([&offer](CWnd* w) {
        auto* prompt = dynamic_cast<CPrompt*>(w);
        ASSERT_NE(prompt, nullptr) << StationShownLog();
        RoadsShot(prompt, "roads_offset_offer_480x640.png");
        offer = CPrompt::Shown().empty() ? CString() : CPrompt::Shown().back().message;
        TapAsPerson(prompt->GetDlgItem(CKWDialog::IDC_FIRST_BUTTON));
    }));
    TapAsPerson(bar->GetDlgItem(CStakeBar::IDC_STORE));
    ASSERT_NO_FATAL_FAILURE(PumpModals());
    CgPoint* staked = m_app.FindPoint(storedId);
    ASSERT_NE(staked, nullptr) << CStringA(storedId).GetString() << StationShownLog();
    EXPECT_NEAR(staked->getNorthing(), 2050.0, 0.002);
    EXPECT_NEAR(staked->getEasting(), 3003.0, 0.002);
    EXPECT_FALSE(offer.IsEmpty());

    // The offset stake: a point 2 beyond the staked one, at its elevation;
    // the bar stakes it and returns to the road afterwards.
    ASSERT_EQ(frame->GetCurrentMode(), 7) << StationShownLog();
    EXPECT_EQ(bar->GetStakeKind(), stakeguide::KIND_POINT);
    EXPECT_EQ(bar->IsReturningToRoad(), 1);
    EXPECT_NEAR(bar->GetTarget().y, 2050.0, 0.002);
    EXPECT_NEAR(bar->GetTarget().x, 3005.0, 0.002);
    EXPECT_NEAR(bar->GetTarget().z, 99.94, 0.002);
    EXPECT_TRUE(vl::ui::RenderToPng(frame, vl::test::BuildDir() + "/shots/roads_offset_stake_480x640.png"));

    // Its Close: back to road staking on the road, at the staked station.
    TapAsPerson(bar->GetDlgItem(CStakeBar::IDC_CLOSE));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return staking->IsWindowVisible() != 0; }, 5000)) << StationShownLog();
    EXPECT_EQ(staking->GetAlignment(), road);
    EXPECT_NEAR(staking->m_Station, 40.0, 1e-9);
    EXPECT_NE(frame->GetCurrentMode(), 7);
}
