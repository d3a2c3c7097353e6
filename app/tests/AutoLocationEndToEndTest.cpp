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
#include "AutoLocPointDlg.h"
#include "AutoLocResultsDlg.h"
#include "AutoLocator.h"
#include "CgPoint.h"
#include "CgPointDB.h"
#include "FreshProgramTest.h"
#include "MainFrm.h"
#include "MapTapSteps.h"
#include "Menu1Dlg.h"
#include "MenuTapSupport.h"
#include "PersonInput.h"
#include "PointTool.h"
#include "Prompt.h"
#include "SimulatorProcess.h"
#include "StakeBar.h"
#include "StationProjectSupport.h"
#include "StkManager.h"
#include "SysMetrics.h"
#include "T2.h"
#include "T2DialogBar.h"
#include "TextCutLog.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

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
        ASSERT_NO_FATAL_FAILURE(OpenStationProject(m_app, L"Rooms", &m_bar, StationShownLog));
        AnswerNextModal(RoomsMenuTap(kRoomsAutoLocationEntry));
        TapAsPerson(m_bar->GetDlgItem(CT2DialogBar::IDC_INSTRUMENT));
        ASSERT_NO_FATAL_FAILURE(PumpModals());
        ASSERT_EQ(m_app.GetT2()->IsAutoLocationEnabled(), 1) << StationShownLog();
    }
    // The design point tapped on the map, the point tool's Stake, and the
    // staking method picked: the layout dialog opens on the point.
    CAutoLocPointDlg* StakeWithMethod(const RoomsPoint& p, int method)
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
        CAutoLocPointDlg* dlg = m_app.GetAutoLocator()->GetPointDlg();
        EXPECT_TRUE(vl::ui::test::PumpUntil([&] { return dlg->IsWindowVisible() != 0; }, 5000)) << StationShownLog();
        return dlg;
    }
    // Locate with the turn to the point first; the results dialog answered
    // with the proposed name and description after its picture; the
    // located point is returned.
    CgPoint* LocateAndStore(CAutoLocPointDlg* dlg, const std::string& shotName, CString* name, CString* description)
    {
        AnswerNextModal(ModalScript().Run([this, shotName, name, description](CWnd* w) {
            vl::ui::test::ProcessEvents();
            auto* results = dynamic_cast<CAutoLocResultsDlg*>(w);
            ASSERT_NE(results, nullptr) << StationShownLog();
            w->GetDlgItemText(CAutoLocResultsDlg::IDC_NAME, *name);
            w->GetDlgItemText(CAutoLocResultsDlg::IDC_DESCRIPTION, *description);
            Shot(w, shotName);
            TapAsPerson(w->GetDlgItem(IDOK));
        }));
        TapAsPerson(dlg->GetDlgItem(CAutoLocPointDlg::IDC_TURN_FIRST));
        TapAsPerson(dlg->GetDlgItem(IDOK));
        [&] { ASSERT_NO_FATAL_FAILURE(PumpModals()); }();
        return name->IsEmpty() ? nullptr : m_app.FindPoint(*name);
    }

    SimulatorProcess m_sim;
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
    TapAsPerson(dlg->GetDlgItem(IDCANCEL));
    ASSERT_NO_FATAL_FAILURE(PumpModals());
    EXPECT_FALSE(dlg->IsWindowVisible());
    EXPECT_EQ(storeDialogs(), 1);
    EXPECT_TRUE(vl::ui::test::PumpUntil([&] { return m_app.GetMainFrame()->GetCurrentMode() != 7; }, 5000));
}

TEST_F(AutoLocationEndToEnd, CeilingPointLocatedAndStoredInLandscape)
{
    vl::ui::SetScreenSize(640, 480);
    ASSERT_NO_FATAL_FAILURE(StartWithAutoLocation());
    CAutoLocPointDlg* dlg = StakeWithMethod(kRoomsC1, kRoomsCeilingMethod);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->GetTitle(), CString(CLoadStr(16270)));
    CString label;
    dlg->GetDlgItemText(CAutoLocPointDlg::IDC_POINT_LABEL, label);
    EXPECT_EQ(label, CString(CLoadStr(16274)));
    Shot(dlg, "autoloc_ceiling_point_640x480.png");

    CString name, description;
    CgPoint* located = LocateAndStore(dlg, "autoloc_ceiling_store_640x480.png", &name, &description);
    EXPECT_EQ(description, CString(CLoadStr(16280)));
    ASSERT_NE(located, nullptr) << CStringA(name).GetString() << StationShownLog();
    EXPECT_LE(std::hypot(located->getEasting() - kRoomsC1.east, located->getNorthing() - kRoomsC1.north),
              0.03 * std::sqrt(2.0));
    EXPECT_NEAR(located->getElevation(), kRoomsCeilingZ, 0.002);
}
