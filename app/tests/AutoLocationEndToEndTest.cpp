// Laying out points on a floor and on a ceiling with a robotic instrument,
// through the running program against the simulator: the project
// "Rooms" is set up over station 1 (2000 N, 3000 E, 50; instrument height
// 1.55); the simulator's room has a floor at 50 rising 2 % to the north
// and a ceiling at 53.2. The surveyor switches auto-location on from the
// instrument menu, taps a design point on the map, stakes it with the
// method Floor (or Ceiling), lets the instrument turn to the point first
// and presses Locate; the instrument searches until its reflectorless hit
// lies within the staking tolerance of the point, and the surveyor stores
// the located point under the proposed name. A layout cancelled from its
// dialog stores nothing.
//
// Pipes and walls: the project "Walls" over a station south of a wall
// whose face runs east-west at 5020 N; a pipe square through the wall and
// a design point just off its face are laid out from the stake bar.
#include "AutoLocPipeDlg.h"
#include "AutoPoleDlg.h"
#include "AutoLocTHDlg.h"
#include "AutoLocPointDlg.h"
#include "AutoLocResultsDlg.h"
#include "Btn.h"
#include "AutoLocator.h"
#include "CgPoint.h"
#include "CgPointDB.h"
#include "FigureDB.h"
#include "FreshProgramTest.h"
#include "MainFrm.h"
#include "MapTapSteps.h"
#include "Menu1Dlg.h"
#include "MenuTapSupport.h"
#include "OptionTreeItems.h"
#include "OptionTreeTaps.h"
#include "PersonInput.h"
#include "PointTool.h"
#include "ProfileT2.h"
#include "SelectLineToolbar.h"
#include "Prompt.h"
#include "SettingsDlg.h"
#include "SimulatorProcess.h"
#include "StakeBar.h"
#include "StationProjectSupport.h"
#include "StkManager.h"
#include "SvPnts.h"
#include "SysMetrics.h"
#include "T2.h"
#include "T2DialogBar.h"
#include "TextCutLog.h"
#include "TopoToolbar1.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "AutoLocWallDlg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

// The instrument menu's auto-location switch and the staking-method menu's
// Floor and Ceiling entries.
constexpr int kRoomsAutoLocationEntry = 19;
constexpr int kRoomsFloorMethod = 3, kRoomsCeilingMethod = 4;
// The floor: 50 at the station, rising 0.02 per metre north; the ceiling.
constexpr double kRoomsFloorZ = 50.0, kRoomsFloorGradeNorth = 0.02, kRoomsCeilingZ = 53.2;
constexpr double kRoomsStationNorth = 2000.0;
// The program settings' stakeout page.
constexpr UINT kRoomsStakeoutPage = 28929;

// Design points: F1 on the floor (its design elevation is not the floor's),
// C1 on the ceiling, F2 further along the floor.
struct RoomsPoint {
    const wchar_t* id;
    double east, north, elevation;
};
constexpr RoomsPoint kRoomsF1 {L"F1", 3006.0, 2010.0, 50.0};
constexpr RoomsPoint kRoomsC1 {L"C1", 2993.0, 2006.0, 53.0};
constexpr RoomsPoint kRoomsF2 {L"F2", 3012.0, 1995.0, 50.0};

double RoomsFloorAt(double north) { return kRoomsFloorZ + kRoomsFloorGradeNorth * (north - kRoomsStationNorth); }

ModalScript RoomsMenuTap(int action)
{
    return ModalScript().Run([action](CWnd* w) {
        vl::ui::test::ProcessEvents();
        TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), action);
    });
}

class AutoLocationEndToEnd : public FreshProgramTest {
protected:
    void SetUp() override
    {
        FreshProgramTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(WriteProject());
        std::string output;
        ASSERT_TRUE(m_sim.Start(m_scene, m_transcript, output)) << output;
    }
    // The project and the simulator's scene.
    virtual void WriteProject()
    {
        ASSERT_NO_FATAL_FAILURE(WriteStationProject("Rooms"));
        CCgPointDB points;
        ASSERT_EQ(points.DBOpen(L"\\VL Projects\\Rooms\\Rooms.dbf"), 1);
        for (const RoomsPoint& p : {kRoomsF1, kRoomsC1, kRoomsF2})
            ASSERT_EQ(points.RecAdd(CgPoint(p.id, p.east, p.north, p.elevation, L"DESIGN")), 1);
        points.DBClose();
        m_scene = vl::test::DeviceRoot() + "/rooms.scene";
        m_transcript = vl::test::DeviceRoot() + "/rooms-transcript.txt";
        vl::test::WriteHostFile(m_scene, "station 2000 3000 50\ninstrument-height 1.55\norientation 330\n"
                                         "floor 50 0.02 0\nceiling 53.2\n");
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
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 60000))
            << StationShownLog();
    }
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
    // The program started on the project; auto-location switched on from
    // the instrument menu.
    void StartWithAutoLocation()
    {
        ASSERT_NO_FATAL_FAILURE(OpenStationProject(m_app, m_project, &m_bar, StationShownLog));
        AnswerNextModal(RoomsMenuTap(kRoomsAutoLocationEntry));
        TapAsPerson(m_bar->GetDlgItem(CT2DialogBar::IDC_INSTRUMENT));
        ASSERT_NO_FATAL_FAILURE(PumpModals());
        ASSERT_EQ(m_app.GetT2()->IsAutoLocationEnabled(), 1) << StationShownLog();
    }
    // Menu, Settings, Program settings: "Log auto-location" ticked on the
    // stakeout page, OK.
    void TickAutoLocationLog()
    {
        AnswerNextModal(RoomsMenuTap(1));   // Settings
        AnswerNextModal(RoomsMenuTap(0));   // Program settings
        TapAsPerson(m_app.GetMainFrame()->GetTopoToolbar()->GetDlgItem(CTopoToolbar1::IDC_MENU));
        ASSERT_NO_FATAL_FAILURE(PumpModals());
        CSettingsDlg* dlg = m_app.GetSettingsDlg();
        ASSERT_NE(dlg, nullptr);
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return dlg->IsWindowVisible() != 0; }, 5000));
        COptionTree& tree = dlg->GetTree();
        COptionTreeItemCheckBox* box = SettingsCheckBoxRow(tree, kRoomsStakeoutPage, L"Log auto-location");
        ASSERT_NE(box, nullptr) << "no Log auto-location row on the stakeout page";
        ASSERT_FALSE(box->GetCheck());
        ASSERT_NO_FATAL_FAILURE(TapSettingsCheckBox(tree, box));
        ASSERT_TRUE(box->GetCheck());
        vl::ui::test::Tap(dlg->GetBottomButton(0), POINT{10, 10});
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return dlg->IsWindowVisible() == 0; }, 5000));
    }
    // The script logs in the project folder, by name.
    static std::vector<std::string> ScriptLogs()
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(vl::test::DeviceRoot() + "/VL Projects/Rooms")) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("AutoLoc_", 0) == 0 && entry.path().extension() == ".SCR")
                names.push_back(name);
        }
        return names;
    }
    // The design point tapped on the map, the point tool's Stake, and the
    // staking method picked: the layout dialog opens on the point.
    template <class Dialog>
    Dialog* StakeWith(const RoomsPoint& p, int method, Dialog* (CAutoLocator::*dialog)())
    {
        CMainFrame* frame = m_app.GetMainFrame();
        [&] { ASSERT_NO_FATAL_FAILURE(TapWorldOnMap(m_app, p.east, p.north)); }();
        CPointTool* tool = frame->GetPointTool();
        EXPECT_TRUE(tool && vl::ui::test::PumpUntil([&] { return tool->IsWindowVisible() != 0; }, 5000));
        if (!tool)
            return nullptr;
        AnswerNextModal(RoomsMenuTap(method));
        TapAsPerson(tool->GetDlgItem(CPointTool::IDC_STAKE));
        [&] { ASSERT_NO_FATAL_FAILURE(PumpModals()); }();
        Dialog* dlg = (m_app.GetAutoLocator()->*dialog)();
        EXPECT_TRUE(vl::ui::test::PumpUntil([&] { return dlg->IsWindowVisible() != 0; }, 5000)) << StationShownLog();
        return dlg;
    }
    CAutoLocPointDlg* StakeWithMethod(const RoomsPoint& p, int method)
    {
        return StakeWith(p, method, &CAutoLocator::GetPointDlg);
    }
    // Locate with the turn to the point first; the results dialog read
    // (the proposed name and description) and pictured, then the surveyor's
    // entries (none: the proposals stand), OK, and what the dialog holds
    // after OK; the point stored under the proposed name is returned.
    using ResultsStep = std::function<void(CAutoLocResultsDlg*)>;
    CgPoint* LocateAndStore(CWnd* dlg, const std::string& shotName, CString* name, CString* description,
                            ResultsStep entries = {}, ResultsStep afterOk = {},
                            int turnFirst = CAutoLocPointDlg::IDC_TURN_FIRST)
    {
        AnswerNextModal(ModalScript().Run([this, shotName, name, description, entries, afterOk](CWnd* w) {
            vl::ui::test::ProcessEvents();
            auto* results = dynamic_cast<CAutoLocResultsDlg*>(w);
            ASSERT_NE(results, nullptr) << StationShownLog();
            w->GetDlgItemText(CAutoLocResultsDlg::IDC_NAME, *name);
            w->GetDlgItemText(CAutoLocResultsDlg::IDC_DESCRIPTION, *description);
            if (!shotName.empty())
                Shot(w, shotName);
            if (entries)
                entries(results);
            TapAsPerson(w->GetDlgItem(IDOK));
            if (afterOk)
                afterOk(results);
        }));
        if (turnFirst)
            TapAsPerson(dlg->GetDlgItem(turnFirst));
        TapAsPerson(dlg->GetDlgItem(IDOK));
        [&] { ASSERT_NO_FATAL_FAILURE(PumpModals()); }();
        return name->IsEmpty() ? nullptr : m_app.FindPoint(*name);
    }

    SimulatorProcess m_sim;
    const wchar_t* m_project = L"Rooms";
    std::string m_scene, m_transcript;
    CVeltranoApp m_app;
    CT2DialogBar* m_bar = nullptr;
};

} // namespace

TEST_F(AutoLocationEndToEnd, FloorPointLocatedAndStoredAndALayoutCancelled)
{
    vl::ui::SetScreenSize(480, 640);
    ASSERT_NO_FATAL_FAILURE(StartWithAutoLocation());
    CAutoLocPointDlg* dlg = StakeWithMethod(kRoomsF1, kRoomsFloorMethod);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->GetTitle(), CString(CLoadStr(16269)));
    CString shownName;
    dlg->GetDlgItemText(CAutoLocPointDlg::IDC_POINT, shownName);
    EXPECT_EQ(shownName, CString(L"F1"));
    CString listLabel;
    dlg->GetDlgItemText(CAutoLocPointDlg::IDC_STAKING_LIST, listLabel);
    EXPECT_FALSE(listLabel.IsEmpty()) << "the staking-list button stands empty";
    Shot(dlg, "autoloc_floor_point_480x640.png");
    // Next and Previous step through the points to stake and switch the
    // find-nearest option off.
    StkManager* stk = m_app.GetStakeManager();
    TapAsPerson(dlg->GetDlgItem(CAutoLocPointDlg::IDC_NEAREST));
    EXPECT_EQ(stk->m_FindNextNearest, 1);
    TypeAsPerson(dlg, CAutoLocPointDlg::IDC_POINT, L"F1");
    TapAsPerson(dlg->GetDlgItem(CAutoLocPointDlg::IDC_NEXT));
    EXPECT_EQ(stk->m_FindNextNearest, 0);
    dlg->GetDlgItemText(CAutoLocPointDlg::IDC_POINT, shownName);
    EXPECT_NE(shownName, CString(L"F1"));
    TapAsPerson(dlg->GetDlgItem(CAutoLocPointDlg::IDC_PREVIOUS));
    dlg->GetDlgItemText(CAutoLocPointDlg::IDC_POINT, shownName);
    EXPECT_EQ(shownName, CString(L"F1"));

    CString name, description;
    CgPoint* located = LocateAndStore(dlg, "autoloc_floor_store_480x640.png", &name, &description);
    EXPECT_EQ(description, CString(CLoadStr(16279)));
    ASSERT_NE(located, nullptr) << CStringA(name).GetString() << StationShownLog();
    EXPECT_LE(std::hypot(located->getEasting() - kRoomsF1.east, located->getNorthing() - kRoomsF1.north),
              0.03 * std::sqrt(2.0));
    EXPECT_NEAR(located->getElevation(), RoomsFloorAt(located->getNorthing()), 0.002);
    EXPECT_EQ(located->getDesc(), CString(CLoadStr(16279)));
    // "Log auto-location" is off: the run wrote no script.
    EXPECT_TRUE(ScriptLogs().empty());

    // Staking goes on with the next point: its layout opens, and the
    // surveyor cancels it. Nothing is stored and staking ends.
    auto storeDialogs = [] {
        int n = 0;
        for (const auto& r : vl::ui::test::ModalLog())
            n += r.templateId == CAutoLocResultsDlg::IDD ? 1 : 0;
        return n;
    };
    EXPECT_EQ(storeDialogs(), 1);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return dlg->IsWindowVisible() != 0; }, 10000)) << StationShownLog();
    dlg->GetDlgItemText(CAutoLocPointDlg::IDC_POINT, shownName);
    EXPECT_FALSE(shownName.IsEmpty());
    EXPECT_NE(shownName, CString(L"F1"));
    // The staking list ticked and the layout cancelled: the stake manager
    // keeps its own choice.
    ASSERT_EQ(stk->m_UseStakeList, 0);
    TapAsPerson(dlg->GetDlgItem(CAutoLocPointDlg::IDC_USE_LIST));
    EXPECT_EQ(dlg->IsDlgButtonChecked(CAutoLocPointDlg::IDC_USE_LIST), 1u);
    TapAsPerson(dlg->GetDlgItem(IDCANCEL));
    ASSERT_NO_FATAL_FAILURE(PumpModals());
    EXPECT_FALSE(dlg->IsWindowVisible());
    EXPECT_EQ(stk->m_UseStakeList, 0);
    EXPECT_EQ(storeDialogs(), 1);
    EXPECT_TRUE(vl::ui::test::PumpUntil([&] { return m_app.GetMainFrame()->GetCurrentMode() != 7; }, 5000));
}

TEST_F(AutoLocationEndToEnd, CeilingPointLocatedAndStoredInLandscape)
{
    vl::ui::SetScreenSize(640, 480);
    ASSERT_NO_FATAL_FAILURE(StartWithAutoLocation());
    ASSERT_NO_FATAL_FAILURE(TickAutoLocationLog());
    CAutoLocPointDlg* dlg = StakeWithMethod(kRoomsC1, kRoomsCeilingMethod);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->GetTitle(), CString(CLoadStr(16270)));
    CString label;
    dlg->GetDlgItemText(CAutoLocPointDlg::IDC_POINT_LABEL, label);
    EXPECT_EQ(label, CString(CLoadStr(16274)));
    Shot(dlg, "autoloc_ceiling_point_640x480.png");

    // The staking list ticked: OK hands the choice to the stake manager
    // before the search starts. The list is empty, so after the store the
    // stake manager offers to turn it off, and the surveyor does.
    StkManager* stk = m_app.GetStakeManager();
    ASSERT_EQ(stk->m_UseStakeList, 0);
    TapAsPerson(dlg->GetDlgItem(CAutoLocPointDlg::IDC_USE_LIST));
    CPrompt::ResetTestHook();
    CPrompt::ScriptAnswer(1);   // "Turn Off 'Use Staking List' option."
    int useListDuringRun = -1;
    CString name, description;
    CgPoint* located = LocateAndStore(dlg, "autoloc_ceiling_store_640x480.png", &name, &description,
                                      [&](CAutoLocResultsDlg*) { useListDuringRun = stk->m_UseStakeList; });
    EXPECT_EQ(useListDuringRun, 1);
    EXPECT_EQ(description, CString(CLoadStr(16280)));
    ASSERT_NE(located, nullptr) << CStringA(name).GetString() << StationShownLog();
    EXPECT_LE(std::hypot(located->getEasting() - kRoomsC1.east, located->getNorthing() - kRoomsC1.north),
              0.03 * std::sqrt(2.0));
    EXPECT_NEAR(located->getElevation(), kRoomsCeilingZ, 0.002);
    EXPECT_EQ(stk->m_UseStakeList, 0);
    // "Log auto-location" is on: the run wrote its script, which draws the
    // located point's shot.
    const std::vector<std::string> logs = ScriptLogs();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].size(), std::string("AutoLoc_20260303_090703.SCR").size()) << logs[0];
    std::string script = vl::test::ReadHostFile(vl::test::DeviceRoot() + "/VL Projects/Rooms/" + logs[0]);
    script.erase(std::remove(script.begin(), script.end(), '\r'), script.end());
    EXPECT_EQ(script.rfind("; Point Stake Mode: CEILING\nFILEDIA 0\n", 0), 0u) << script.substr(0, 80);
    EXPECT_NE(script.find("-LAYER n SHOT1 s SHOT1 c 3 SHOT1"), std::string::npos);
    EXPECT_NE(script.find("; CheckTolerances SUCCESS"), std::string::npos);
    EXPECT_NE(script.find("FILEDIA 1"), std::string::npos);

    // The next layout opens. Its point is stored under the name just used:
    // the surveyor types it and chooses to overwrite, and the dialog
    // returns the name with the overwrite flag; no point is stored under
    // the proposed name.
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return dlg->IsWindowVisible() != 0; }, 10000)) << StationShownLog();
    const CString firstName = name;
    CPrompt::ScriptAnswer(1);   // the existing name: "Overwrite"
    CString chosen, chosenDescription;
    int overwrite = -1;
    CString proposed, proposedDescription;
    LocateAndStore(
        dlg, "", &proposed, &proposedDescription,
        [&](CAutoLocResultsDlg* results) {
            TypeAsPerson(results, CAutoLocResultsDlg::IDC_NAME, firstName.GetString());
            TypeAsPerson(results, CAutoLocResultsDlg::IDC_DESCRIPTION, L"Hook");
        },
        [&](CAutoLocResultsDlg* results) { results->GetResults(&chosen, &chosenDescription, &overwrite); });
    EXPECT_EQ(overwrite, 1);
    EXPECT_EQ(chosen, firstName);
    EXPECT_EQ(chosenDescription, CString(L"Hook"));
    EXPECT_NE(proposed, firstName);
    EXPECT_EQ(m_app.FindPoint(proposed), nullptr);
    ASSERT_NE(m_app.FindPoint(firstName), nullptr);
    EXPECT_EQ(m_app.FindPoint(firstName)->getDesc(), CString(L"Hook"));
    const auto& prompts = CPrompt::Shown();
    EXPECT_TRUE(std::any_of(prompts.begin(), prompts.end(), [](const CPrompt::Record& r) {
        return r.labels[0] == CString(CLoadStr(CSvPnts::IDS_OVERWRITE));
    }));
}

namespace {

// The staking-method menu's Wall and Pipe entries.
constexpr int kWallsWallMethod = 1, kWallsPipeMethod = 2;
// The wall's face: the plane north = 5020 between 990 and 1010 east, from
// 95 up to 110.
constexpr double kWallsFaceNorth = 5020.0;
// The station south of the wall, off the pipe's line in plan.
constexpr double kWallsStationNorth = 5000.0, kWallsStationEast = 1006.0, kWallsStationZ = 100.0;
// The pipe's ends on both sides of the wall; the design point on the
// wall, 0.3 north of its face; the wall's face as a figure W1-W2.
constexpr RoomsPoint kWallsP1 {L"P1", 1000.0, 5010.0, 100.0};
constexpr RoomsPoint kWallsP2 {L"P2", 1000.0, 5030.0, 102.0};
constexpr RoomsPoint kWallsD1 {L"D1", 1002.0, 5020.3, 101.0};
constexpr RoomsPoint kWallsW1 {L"W1", 990.0, 5020.0, 100.0};
constexpr RoomsPoint kWallsW2 {L"W2", 1010.0, 5020.0, 100.0};
constexpr double kWallsTolerance = 0.03;

// Where the line through a and b meets the wall's face plane.
Pnt PipeThroughFace(const RoomsPoint& a, const RoomsPoint& b)
{
    const double t = (kWallsFaceNorth - a.north) / (b.north - a.north);
    return Pnt(L"", a.east + t * (b.east - a.east), kWallsFaceNorth, a.elevation + t * (b.elevation - a.elevation));
}

class WallLayoutEndToEnd : public AutoLocationEndToEnd {
protected:
    void WriteProject() override
    {
        m_project = L"Walls";
        ASSERT_NO_FATAL_FAILURE(WriteStationProject("Walls", kWallsStationNorth, kWallsStationEast, kWallsStationZ));
        CCgPointDB points;
        ASSERT_EQ(points.DBOpen(L"\\VL Projects\\Walls\\Walls.dbf"), 1);
        for (const RoomsPoint& p : {kWallsP1, kWallsP2, kWallsD1})
            ASSERT_EQ(points.RecAdd(CgPoint(p.id, p.east, p.north, p.elevation, L"DESIGN")), 1);
        for (const RoomsPoint& p : {kWallsW1, kWallsW2})
            ASSERT_EQ(points.RecAdd(CgPoint(p.id, p.east, p.north, p.elevation, L"WALL")), 1);
        points.DBClose();
        FigureDB figures;
        ASSERT_EQ(figures.DBCreate(FigureDB::TablePath(L"\\VL Projects\\Walls\\Walls.dbf")), 1);
        int sequence = 0;
        for (const RoomsPoint& p : {kWallsW1, kWallsW2}) {
            SegmentRec r;
            r.figure = 1;
            r.sequence = ++sequence;
            r.pointId = p.id;
            r.description = L"WALL";
            r.code = L"WALL";
            r.index = 1;
            r.ended = 1;
            ASSERT_EQ(figures.RecAdd(r), 1);
        }
        figures.DBClose();
        m_scene = vl::test::DeviceRoot() + "/walls.scene";
        m_transcript = vl::test::DeviceRoot() + "/walls-transcript.txt";
        vl::test::WriteHostFile(m_scene, "station 5000 1006 100\ninstrument-height 1.55\norientation 330\n"
                                         "wall 5020 990 5020 1010 95 110\n"
                                         "pole AP20-0117 0A:17\npole AP20-0242 0A:42\n");
    }
    // The located point lies within the tolerance of where it should.
    static void ExpectAt(const CgPoint* located, const Pnt& want)
    {
        ASSERT_NE(located, nullptr);
        EXPECT_LE(std::hypot(located->getEasting() - want.x, located->getNorthing() - want.y), kWallsTolerance)
            << located->getEasting() << " " << located->getNorthing();
        EXPECT_LE(std::fabs(located->getElevation() - want.z), kWallsTolerance) << located->getElevation();
    }
};

} // namespace

TEST_F(WallLayoutEndToEnd, PipeByTwoPointsLocatedWhereItPassesThroughTheWall)
{
    vl::ui::SetScreenSize(480, 640);
    ASSERT_NO_FATAL_FAILURE(StartWithAutoLocation());
    CAutoLocPipeDlg* dlg = StakeWith(kWallsP1, kWallsPipeMethod, &CAutoLocator::GetPipeDlg);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->GetTitle(), CString(CLoadStr(15674)));
    CString shown;
    dlg->GetDlgItemText(CAutoLocPipeDlg::IDC_FIRST, shown);
    EXPECT_EQ(shown, CString(L"P1"));
    dlg->GetDlgItemText(CAutoLocPipeDlg::IDC_SECOND, shown);
    EXPECT_TRUE(shown.IsEmpty());

    // Locate without the second end: refused, the dialog stays.
    CPrompt::ResetTestHook();
    TapAsPerson(dlg->GetDlgItem(IDOK));
    ASSERT_FALSE(CPrompt::Shown().empty());
    EXPECT_EQ(CPrompt::Shown().back().message, CString(CLoadStr(15678)));
    EXPECT_TRUE(dlg->IsWindowVisible());

    TypeAsPerson(dlg, CAutoLocPipeDlg::IDC_SECOND, kWallsP2.id);
    Shot(dlg, "autoloc_pipe_480x640.png");
    CString name, description;
    CgPoint* located = LocateAndStore(dlg, "autoloc_pipe_store_480x640.png", &name, &description, {}, {},
                                      CAutoLocPipeDlg::IDC_TURN_FIRST);
    EXPECT_EQ(description, CString(CLoadStr(15656)));
    ASSERT_NE(located, nullptr) << CStringA(name).GetString() << StationShownLog();
    ExpectAt(located, PipeThroughFace(kWallsP1, kWallsP2));
    const CAutoLocPipeData* line = m_app.GetAutoLocator()->GetPipeData();
    EXPECT_EQ(line->GetFirstShotChoice(), 1);
}

TEST_F(WallLayoutEndToEnd, WallPointLaidOutAlongAPickedSegmentInLandscape)
{
    vl::ui::SetScreenSize(640, 480);
    ASSERT_NO_FATAL_FAILURE(StartWithAutoLocation());
    CAutoLocWallDlg* dlg = StakeWith(kWallsD1, kWallsWallMethod, &CAutoLocator::GetWallDlg);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->GetTitle(), CString(CLoadStr(15699)));
    CString shown;
    dlg->GetDlgItemText(CAutoLocWallDlg::IDC_POINT, shown);
    EXPECT_EQ(shown, CString(L"D1"));

    // Figure Line, Select Line: the map picks the wall's segment.
    TapAsPerson(dlg->GetDlgItem(CAutoLocWallDlg::IDC_FIGURE_LINE));
    EXPECT_EQ(dlg->GetSource(), CAutoLocWallDlg::kByFigureLine);
    TapAsPerson(dlg->GetDlgItem(CAutoLocWallDlg::IDC_SELECT_LINE));
    CMainFrame* frame = m_app.GetMainFrame();
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return frame->GetCurrentMode() == 12; }, 5000)) << StationShownLog();
    EXPECT_FALSE(dlg->IsWindowVisible());
    auto* select = dynamic_cast<CSelectLineToolbar*>(frame->GetCreatedBarByTemplate(CSelectLineToolbar::IDD));
    ASSERT_NE(select, nullptr);
    ASSERT_NO_FATAL_FAILURE(TapWorldOnMap(m_app, 995.0, kWallsFaceNorth));
    ASSERT_NE(select->GetPickedSegment(), nullptr) << "the tap picked no segment";
    TapAsPerson(select->GetDlgItem(CSelectLineToolbar::IDC_ACCEPT));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return dlg->IsWindowVisible() != 0; }, 5000)) << StationShownLog();
    ASSERT_NE(dlg->GetPickedSegment(), nullptr);
    dlg->GetDlgItemText(CAutoLocWallDlg::IDC_DESCRIPTION, shown);
    EXPECT_NE(shown.Find(L"W1"), -1) << CStringA(shown).GetString();
    EXPECT_NE(shown.Find(L"W2"), -1) << CStringA(shown).GetString();
    Shot(dlg, "autoloc_wall_640x480.png");

    CString name, description;
    CgPoint* located = LocateAndStore(dlg, "autoloc_wall_store_640x480.png", &name, &description, {}, {}, 0);
    EXPECT_EQ(description, CString(CLoadStr(15691)));
    ASSERT_NE(located, nullptr) << CStringA(name).GetString() << StationShownLog();
    // The design point brought square onto the wall's face.
    ExpectAt(located, Pnt(L"", kWallsD1.east, kWallsFaceNorth, kWallsD1.elevation));
}

TEST_F(WallLayoutEndToEnd, LaserDotOffsetsEditedFromTheMeasuringBar)
{
    vl::ui::SetScreenSize(480, 640);
    ASSERT_NO_FATAL_FAILURE(StartWithAutoLocation());
    CProfileT2* profile = m_app.GetT2()->GetProfile();
    ASSERT_NE(profile, nullptr);
    const CTH_Data before = *profile->GetTargetHeightPresets();
    // Auto-location on: the target button opens the laser-dot offsets. A
    // cancelled edit changes nothing.
    CString title;
    AnswerNextModal(ModalScript().Run([&](CWnd* w) {
        vl::ui::test::ProcessEvents();
        title = static_cast<CAutoLocTHDlg*>(w)->GetTitle();
        TypeAsPerson(w, CAutoLocTHDlg::IDC_HEIGHT1, L"0.4");
        TapAsPerson(w->GetDlgItem(IDCANCEL));
    }));
    TapAsPerson(m_bar->GetDlgItem(CT2DialogBar::IDC_TARGET));
    ASSERT_NO_FATAL_FAILURE(PumpModals());
    EXPECT_EQ(title, CString(CLoadStr(15570)));
    EXPECT_TRUE(*profile->GetTargetHeightPresets() == before);

    // The first preset chosen with a new height, OK: the profile keeps it.
    AnswerNextModal(ModalScript().Run([&](CWnd* w) {
        vl::ui::test::ProcessEvents();
        Shot(w, "autoloc_laser_dot_offset_480x640.png");
        TapAsPerson(w->GetDlgItem(CAutoLocTHDlg::IDC_PRESET1));
        TypeAsPerson(w, CAutoLocTHDlg::IDC_HEIGHT1, L"0.15");
        TapAsPerson(w->GetDlgItem(IDOK));
    }));
    TapAsPerson(m_bar->GetDlgItem(CT2DialogBar::IDC_TARGET));
    ASSERT_NO_FATAL_FAILURE(PumpModals());
    EXPECT_EQ(profile->GetTargetHeightPresets()->GetSelection(), 1);
    EXPECT_NEAR(profile->GetTargetHeightPresets()->GetHeight(1), 0.15, 1e-9);
    EXPECT_NEAR(profile->GetTargetHeightPresets()->GetHeight(2), before.GetHeight(2), 1e-9);
}

namespace {

// The instrument menu's automatic-pole entry.
constexpr int kWallsAutoPoleEntry = 22;

} // namespace

TEST_F(WallLayoutEndToEnd, AutomaticPolePairedGivenATargetAndReleasedInLandscape)
{
    vl::ui::SetScreenSize(640, 480);
    ASSERT_NO_FATAL_FAILURE(StartWithAutoLocation());
    struct Seen {
        CString status, ok;
        bool targetHidden = false;
        long type = -1;
    };
    auto see = [](CAutoPoleDlg* dlg) {
        Seen s;
        s.status = dlg->StatusItem()->GetStaticText();
        if (CBtn* ok = dlg->GetBottomButton(0))
            ok->GetWindowText(s.ok);
        s.targetHidden = dlg->TargetGroup()->IsHidden() && dlg->TargetItem()->IsHidden();
        const int sel = dlg->TypeItem()->GetCurSel();
        s.type = sel < 0 ? -1 : static_cast<long>(dlg->TypeItem()->GetItemData(sel));
        return s;
    };
    Seen fresh, paired, tilt, released;
    std::vector<CString> listed;
    AnswerNextModal(RoomsMenuTap(kWallsAutoPoleEntry));
    AnswerNextModal(ModalScript().Run([&](CWnd* w) {
        vl::ui::test::ProcessEvents();
        auto* dlg = dynamic_cast<CAutoPoleDlg*>(w);
        ASSERT_NE(dlg, nullptr);
        fresh = see(dlg);
        Shot(w, "autoloc_pole_640x480.png");
        // Pair: the radio's poles listed in the order found; the second
        // chosen; the prompt says it is connected.
        AnswerNextModal(ModalScript().Run([&](CWnd* page) {
            vl::ui::test::ProcessEvents();
            auto* menu = dynamic_cast<CMenu1Dlg*>(page);
            ASSERT_NE(menu, nullptr);
            for (int i = 0; i < menu->GetItemCount(); ++i)
                listed.push_back(menu->GetItemText(i));
            TapMenuEntry(menu, 1);
        }));
        CPrompt::ResetTestHook();
        CPrompt::ScriptAnswer(1);
        TapAsPerson(dlg->GetBottomButton(0));
        vl::ui::test::ProcessEvents();
        paired = see(dlg);
        ASSERT_FALSE(CPrompt::Shown().empty());
        EXPECT_EQ(CPrompt::Shown().back().message, CString(CLoadStr(16923)));
        Shot(w, "autoloc_pole_paired_640x480.png");
        // The target identification switched off, then the tilt pole
        // chosen: it has no target group.
        ChooseTreeEntry(dlg->Tree(), dlg->TargetItem(), 3);
        ChooseTreeEntry(dlg->Tree(), dlg->TargetItem(), 0);
        ChooseTreeEntry(dlg->Tree(), dlg->TypeItem(), CAutoPoleDlg::kTypeAP20T);
        tilt = see(dlg);
        // Release.
        TapAsPerson(dlg->GetBottomButton(0));
        vl::ui::test::ProcessEvents();
        released = see(dlg);
        TapAsPerson(dlg->GetBottomButton(1));
    }));
    TapAsPerson(m_bar->GetDlgItem(CT2DialogBar::IDC_INSTRUMENT));
    ASSERT_NO_FATAL_FAILURE(PumpModals());

    EXPECT_EQ(fresh.type, CAutoPoleDlg::kTypeAP20);
    EXPECT_EQ(fresh.status, CString(CLoadStr(16925)));
    EXPECT_TRUE(fresh.targetHidden);
    EXPECT_EQ(fresh.ok, CString(CLoadStr(15186)));
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0], CString(L"AP20-0117 (0A:17)"));
    EXPECT_EQ(listed[1], CString(L"AP20-0242 (0A:42)"));
    EXPECT_EQ(paired.status, CString(CLoadStr(16916)) + L" - " + L"AP20-0242 (0A:42)")
        << CStringA(paired.status).GetString();
    EXPECT_FALSE(paired.targetHidden);
    EXPECT_EQ(paired.ok, CString(CLoadStr(15187)));
    EXPECT_EQ(tilt.type, CAutoPoleDlg::kTypeAP20T);
    EXPECT_TRUE(tilt.targetHidden) << "the tilt pole has no target identification";
    EXPECT_EQ(released.status, CString(CLoadStr(16925)));
    EXPECT_EQ(released.ok, CString(CLoadStr(15186)));

    // What reached the instrument: the pole paired by its address, the
    // target identification on with 3 then off, the pole released.
    const std::string sent = vl::test::ReadHostFile(m_transcript);
    EXPECT_NE(sent.find("%R1Q,5248,5248:23,\"AP20-0242\",\"0A:42\""), std::string::npos);
    EXPECT_NE(sent.find("%R1Q,9127,9127:3"), std::string::npos);
    EXPECT_NE(sent.find("%R1Q,9129,9129:0"), std::string::npos);
    EXPECT_NE(sent.find("%R1Q,5126,5126:4,23,0,3"), std::string::npos);
    // The type change was saved at once.
    const std::string settings = vl::test::HostPath((m_app.GetExeDir() + L"\\Settings.xml").GetString());
    ASSERT_TRUE(std::filesystem::exists(settings)) << settings;
    bool ok = false;
    // Every instrument profile keeps it as AutoPole/Model.
    std::string model =
        vl::test::RunCommand("xmllint --xpath 'string((//TS_Profiles/Profile/AutoPole/Model)[1])' '" + settings + "'", ok);
    model.erase(std::remove(model.begin(), model.end(), '\n'), model.end());
    EXPECT_TRUE(ok);
    const std::string written = vl::test::ReadHostFile(settings);
    EXPECT_EQ(model, "3") << written.substr(std::min(written.size(), written.find("TS_Profiles")), 1500);
}

TEST_F(WallLayoutEndToEnd, AutomaticPoleShownUnpairedInPortrait)
{
    vl::ui::SetScreenSize(480, 640);
    ASSERT_NO_FATAL_FAILURE(StartWithAutoLocation());
    CString status, ok;
    bool targetHidden = false;
    AnswerNextModal(RoomsMenuTap(kWallsAutoPoleEntry));
    AnswerNextModal(ModalScript().Run([&](CWnd* w) {
        vl::ui::test::ProcessEvents();
        auto* dlg = dynamic_cast<CAutoPoleDlg*>(w);
        ASSERT_NE(dlg, nullptr);
        status = dlg->StatusItem()->GetStaticText();
        dlg->GetBottomButton(0)->GetWindowText(ok);
        targetHidden = dlg->TargetGroup()->IsHidden() != 0;
        Shot(w, "autoloc_pole_480x640.png");
        TapAsPerson(dlg->GetBottomButton(1));
    }));
    TapAsPerson(m_bar->GetDlgItem(CT2DialogBar::IDC_INSTRUMENT));
    ASSERT_NO_FATAL_FAILURE(PumpModals());
    EXPECT_EQ(status, CString(CLoadStr(16925)));
    EXPECT_EQ(ok, CString(CLoadStr(15186)));
    EXPECT_TRUE(targetHidden);
}
