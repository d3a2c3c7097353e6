// Working a staking list through the real program with the simulator as the
// instrument, set up over station 1 of the project "Lists": Menu, Staking,
// Staking List opens the list; points are added by a search (an id range in
// the find dialog) and by an area picked on the map (the area bar, a point
// already listed refused once); the list is sorted by path and staking
// starts from it in the stake points dialog, whose next and previous walk
// the list; Menu, Staking, Stake Elevation stakes a typed elevation.
#include "CgPoint.h"
#include "CgPointDB.h"
#include "FindDlg.h"
#include "FreshProgramTest.h"
#include "LoadStr.h"
#include "MainFrm.h"
#include "Menu1Dlg.h"
#include "MenuTapSupport.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "PersonInput.h"
#include "Prompt.h"
#include "STKSelectedAreaToolbar.h"
#include "SimulatorProcess.h"
#include "StakeBar.h"
#include "StakeHgtDlg.h"
#include "StakeListDlg.h"
#include "StakePointsDlg.h"
#include "StakingListVL.h"
#include "StationProjectSupport.h"
#include "StkManager.h"
#include "SysMetrics.h"
#include "TopoToolbar1.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "VeltranoView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

// Home page entry of the staking page, and the staking page's entries.
constexpr int kListsStakingAction = 5;
constexpr int kListsStakingListAction = 3;
constexpr int kListsElevationAction = 11;
// The stake bar's kind while it stakes an elevation.
constexpr int kListsElevationKind = 6;

std::vector<CString> ListsRows(CStakeListDlg* dlg)
{
    std::vector<CString> names;
    CGridCtrl& grid = dlg->GetGrid();
    for (int r = 1; r < grid.GetRowCount(); ++r)
        names.push_back(grid.GetItemText(r, StakingListVL::COL_NAME));
    return names;
}

class StakeListEndToEnd : public FreshProgramTest {
protected:
    void SetUp() override
    {
        FreshProgramTest::SetUp();
        vl::ui::SetScreenSize(480, 640);
        ASSERT_NO_FATAL_FAILURE(WriteStationProject("Lists"));
        // Design points north-east of the station: 30 at 10 m east, 31 at
        // 30 m, 32 at 20 m, 33 north of 32.
        CCgPointDB points;
        ASSERT_EQ(points.DBOpen(L"\\VL Projects\\Lists\\Lists.dbf"), 1);
        ASSERT_EQ(points.RecAdd(CgPoint(L"30", 3010.0, 2040.0, 50.5, L"PEG")), 1);
        ASSERT_EQ(points.RecAdd(CgPoint(L"31", 3030.0, 2040.0, 50.7, L"PEG")), 1);
        ASSERT_EQ(points.RecAdd(CgPoint(L"32", 3020.0, 2040.0, 50.6, L"PEG")), 1);
        ASSERT_EQ(points.RecAdd(CgPoint(L"33", 3020.0, 2060.0, 50.9, L"PEG")), 1);
        points.DBClose();
        const std::string scene = vl::test::DeviceRoot() + "/lists.scene";
        m_transcript = vl::test::DeviceRoot() + "/lists-transcript.txt";
        vl::test::WriteHostFile(scene, "station 2000 3000 50\ninstrument-height 1.55\norientation 330\n"
                                       "prism 30 2040 3010 50.5 0\naim 30\n");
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
    // Menu, Staking, then the staking page's entry.
    void StakingMenu(int action) { TapMenuPath(m_app, kListsStakingAction, action); }
    // A tap on a stored point's marker on the map.
    void TapOnMap(const wchar_t* name)
    {
        CgPoint* point = m_app.FindPoint(CString(name));
        ASSERT_NE(point, nullptr);
        double x = 0, y = 0;
        m_app.GetNDCView()->WorldToPixel(
            m_app.GetNDCModel()->ToLocal(point->getEasting(), point->getNorthing(), 0.0), x, y);
        CWnd* view = m_app.GetMainFrame()->GetVeltranoView();
        CRect rc;
        view->GetClientRect(&rc);
        const CPoint at(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
        ASSERT_TRUE(rc.PtInRect(at)) << "point " << CStringA(name).GetString() << " is off the map";
        vl::ui::test::Tap(view, at);
        vl::ui::test::ProcessEvents();
    }
    // The list's Add: the find dialog, answered by step.
    void AddBySearch(std::function<void(CWnd*)> step)
    {
        AnswerNextModal(ModalScript().Run([step](CWnd* w) {
            vl::ui::test::ProcessEvents();
            ASSERT_NE(dynamic_cast<CFindDlg*>(w), nullptr) << StationShownLog();
            step(w);
        }));
        TapAsPerson(m_app.GetStakeListDlg()->GetDlgItem(CStakeListDlg::IDC_ADD));
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000))
            << StationShownLog();
    }

    SimulatorProcess m_sim;
    std::string m_transcript;
    CVeltranoApp m_app;
    CT2DialogBar* m_bar = nullptr;
};

} // namespace

TEST_F(StakeListEndToEnd, BuildSortAndStakeAListThenAnElevation)
{
    ASSERT_NO_FATAL_FAILURE(OpenStationProject(m_app, L"Lists", &m_bar, StationShownLog));
    CMainFrame* frame = m_app.GetMainFrame();

    // Menu, Staking, Staking List: the list, empty.
    ASSERT_NO_FATAL_FAILURE(StakingMenu(kListsStakingListAction));
    CStakeListDlg* list = m_app.GetStakeListDlg();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->IsWindowVisible());
    EXPECT_TRUE(ListsRows(list).empty());

    // By search: the id range 30-32.
    ASSERT_NO_FATAL_FAILURE(AddBySearch([](CWnd* find) {
        TapAsPerson(find->GetDlgItem(CFindDlg::IDC_BY_RANGE));
        TypeAsPerson(find, CFindDlg::IDC_ID_RANGE, L"30-32");
        TapAsPerson(find->GetDlgItem(IDOK));
    }));
    std::vector<CString> rows = ListsRows(list);
    ASSERT_EQ(rows.size(), 3u) << StationShownLog();

    // By area: the find dialog's "neither" choice hands over to the map;
    // 33 and the listed 30 tapped, accepted: 33 added, 30 refused once.
    // The find dialog first offers to clear the last search: yes.
    CPrompt::ScriptAnswer(1);
    ASSERT_NO_FATAL_FAILURE(AddBySearch([](CWnd* find) {
        TapAsPerson(find->GetDlgItem(CFindDlg::IDC_NEITHER));
        TapAsPerson(find->GetDlgItem(IDOK));
    }));
    ASSERT_EQ(frame->GetCurrentMode(), 33) << "the area bar did not open";
    CSTKSelectedAreaToolbar* area = frame->GetSelectedAreaToolbar();
    ASSERT_FALSE(list->IsWindowVisible());
    ASSERT_NO_FATAL_FAILURE(TapOnMap(L"33"));
    ASSERT_NO_FATAL_FAILURE(TapOnMap(L"30"));
    ASSERT_EQ(area->GetArea()->GetCount(), 2);
    const std::size_t promptsBefore = CPrompt::Shown().size();
    TapAsPerson(area->GetDlgItem(CSTKSelectedAreaToolbar::IDC_ACCEPT));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return list->IsWindowVisible() != 0; }, 5000));
    EXPECT_NE(frame->GetCurrentMode(), 33);
    ASSERT_EQ(CPrompt::Shown().size(), promptsBefore + 1);
    EXPECT_EQ(CPrompt::Shown().back().message, CString(CLoadStr(CStakeListDlg::IDS_ALREADY_LISTED)));
    ASSERT_EQ(ListsRows(list).size(), 4u);

    // Sort by path from 30: 32 and 31 along the row (10 m steps), then 33
    // (22.4 m from 31).
    CGridCtrl& grid = list->GetGrid();
    rows = ListsRows(list);
    int row30 = 0;
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
        if (rows[r] == L"30")
            row30 = r + 1;
    ASSERT_GT(row30, 0);
    CRect cell;
    ASSERT_TRUE(grid.GetCellRect(row30, 0, &cell));
    vl::ui::test::Tap(&grid, cell.CenterPoint());
    vl::ui::test::ProcessEvents();
    TapAsPerson(list->GetDlgItem(CStakeListDlg::IDC_SORT_PATH));
    EXPECT_EQ(ListsRows(list), (std::vector<CString>{L"30", L"32", L"31", L"33"}));
    EXPECT_EQ(m_app.FindPoint(L"33")->GetStakeOrder(), 4);

    // Stake the first row: the stake points dialog shows 30; next and
    // previous walk the list.
    ASSERT_TRUE(grid.GetCellRect(1, 0, &cell));
    vl::ui::test::Tap(&grid, cell.CenterPoint());
    vl::ui::test::ProcessEvents();
    TapAsPerson(list->GetDlgItem(CStakeListDlg::IDC_STAKE));
    StkManager* stk = m_app.GetStakeManager();
    ASSERT_TRUE(vl::ui::test::PumpUntil(
        [&] { return stk->GetStakePointsDialog() && stk->GetStakePointsDialog()->IsWindowVisible(); }, 10000))
        << StationShownLog();
    CStkPntDlg* points = stk->GetStakePointsDialog();
    EXPECT_EQ(points->Choice().Design().GetIdTxt(), CString(L"30"));
    TapAsPerson(points->GetDlgItem(CStkPntDlg::IDC_NEXT));
    EXPECT_EQ(points->Choice().Design().GetIdTxt(), CString(L"32"));
    TapAsPerson(points->GetDlgItem(CStkPntDlg::IDC_NEXT));
    EXPECT_EQ(points->Choice().Design().GetIdTxt(), CString(L"31"));
    TapAsPerson(points->GetDlgItem(CStkPntDlg::IDC_PREVIOUS));
    EXPECT_EQ(points->Choice().Design().GetIdTxt(), CString(L"32"));
    // Its list button opens the list, which returns to it.
    TapAsPerson(points->GetDlgItem(CStkPntDlg::IDC_LIST));
    ASSERT_TRUE(list->IsWindowVisible());
    EXPECT_FALSE(points->IsWindowVisible());
    TapAsPerson(list->GetDlgItem(IDCANCEL));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return points->IsWindowVisible() != 0; }, 5000));
    EXPECT_EQ(points->Choice().Design().GetIdTxt(), CString(L"32"));
    TapAsPerson(points->GetDlgItem(IDOK));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return frame->GetCurrentMode() == 7; }, 5000)) << StationShownLog();
    EXPECT_EQ(frame->GetStakeBar()->GetTarget().GetIdTxt(), CString(L"32"));
    TapAsPerson(frame->GetStakeBar()->GetDlgItem(CStakeBar::IDC_CLOSE));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return frame->GetCurrentMode() != 7; }, 5000));

    // Menu, Staking, Stake Elevation: 51.25 typed, Done stakes it.
    ASSERT_NO_FATAL_FAILURE(StakingMenu(kListsElevationAction));
    CStakeHgtDlg* elevation = m_app.GetStakeHgtDlg();
    ASSERT_NE(elevation, nullptr);
    ASSERT_TRUE(elevation->IsWindowVisible());
    TypeAsPerson(elevation, CStakeHgtDlg::IDC_ELEVATION, L"51.25");
    TapAsPerson(elevation->GetDlgItem(IDOK));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return frame->GetCurrentMode() == 7; }, 5000)) << StationShownLog();
    EXPECT_EQ(frame->GetStakeBar()->GetStakeKind(), kListsElevationKind);
    EXPECT_DOUBLE_EQ(elevation->GetValue(), 51.25);
    TapAsPerson(frame->GetStakeBar()->GetDlgItem(CStakeBar::IDC_CLOSE));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return frame->GetCurrentMode() != 7; }, 5000));
}
