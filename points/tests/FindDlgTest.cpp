// The find-point dialog on a project of six points: the criteria of its
// three pages (typed and tapped), the errors that keep it open, the grid
// rows it selects and the points it puts on the staking list.
#include "FindDlg.h"

#include "CgPointDB.h"
#include "CgPointGridModel.h"
#include "CgPointsVL.h"
#include "GridCtrl.h"
#include "LangbaseTestSupport.h"
#include "PointDlgShots.h"
#include "PointsTestApp.h"
#include "StakingListVL.h"
#include "SvPnts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

// A path in the program's own form. OpenDatabase takes it as it stands, while std::filesystem
// needs it mapped through HostPath first.
const wchar_t* const kDbPath = L"\\VL Projects\\Find\\Find.dbf";

// Each test gets a fresh fixture over the same six points. They are written to the database,
// loaded into m_points and offered to the application through m_store, so a search, the map and
// the database can be compared with one another.
class FindDlgTest : public LangbaseTest {
protected:
    void SetUp() override
    {
        LangbaseTest::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so its failure has to be
        // checked here before the project is built on top of it.
        if (HasFatalFailure())
            return;
        pointdlg_test::UseScreen(m_app, false);
        std::filesystem::create_directories(vl::test::HostPath(L"\\VL Projects\\Find"));
        // Deleting the file left by the preceding test makes the six records below the whole
        // content. A file that is not there is no error for remove, so the first run passes too.
        std::filesystem::remove(vl::test::HostPath(kDbPath));
        ASSERT_EQ(m_points.OpenDatabase(kDbPath), 1);
        struct P {
            const wchar_t* name;
            double e, n, z;
            const wchar_t* code;
            int role, order;
        };
        // The values sit on the edges of the criteria. From point 1, point 5 is 5 m away (3 east,
        // 4 north), point 2 exactly 10 m and point 10 about 14.1 m. The codes differ by case
        // (TREE, tree) and by containment (OAKTREE). Point 5 alone starts with a stake order, 7,
        // and point 3 alone with role 3.
        const P all[] = {
            {L"1", 3000, 5000, 100, L"TREE", 0, 0},    {L"2", 3010, 5000, 100, L"OAKTREE", 0, 0},
            {L"3", 3000, 5020, 101, L"tree", 3, 0},    {L"4", 3100, 5100, 90, L"FENCE", 0, 0},
            {L"5", 3003, 5004, 95, L"TREE", 2, 7},     {L"10", 2990, 4990, 110, L"IP", 0, 0},
        };
        CCgPointDB* db = m_points.GetDatabase();
        for (const P& p : all) {
            CgPointRecord r;
            r.name = p.name, r.east = p.e, r.north = p.n, r.elev = p.z, r.code = p.code;
            r.role = p.role, r.survOrder = p.order;
            ASSERT_EQ(db->RecAdd(r, 0), 1);
        }
        // Loading comes after the last RecAdd, since the collection is filled from the records the
        // database holds at this moment.
        ASSERT_EQ(m_points.LoadPoints(), 1);
        m_store.SetCollection(&m_points);
        m_app.SetPnts(&m_store);
    }
    void TearDown() override
    {
        // m_store is declared after m_app and so is destroyed before it. Taking the pointer back
        // here keeps the application from holding a store that no longer exists.
        m_app.SetPnts(nullptr);
        LangbaseTest::TearDown();
    }

    // The points with a stake order from this search, then cleared again
    // (the point that was listed before keeps its order).
    std::set<std::wstring> Listed(int firstOrder)
    {
        std::set<std::wstring> names;
        // The threshold separates new from old: searches that number from 100 are read with 100,
        // which passes over point 5 and its 7. With a threshold of 1, point 5 is returned as well
        // and loses its order, so the caller must put it back. Only the order in memory is cleared
        // here; roles stay as the search left them.
        for (const auto& e : m_points.GetMap())
            if (e.second->GetStakeOrder() >= firstOrder) {
                names.insert(e.second->getName().GetString());
                e.second->SetStakeOrder(0);
            }
        return names;
    }

    // Declaration order matters: m_store refers to m_points and is therefore destroyed first, with
    // m_app going last.
    CPointsTestApp m_app;
    CgPointsVL m_points;
    CSvPnts m_store;
};

// Criteria of the three pages, each applied whichever page shows.
TEST_F(FindDlgTest, CriteriaOfEveryPageApply)
{
    struct Case {
        const char* what;
        ModalScript script;
        std::set<std::wstring> found;
    };
    // Point 5 is missing from each expected set because it is already listed, even where it meets
    // the criteria, as with radius 10.5 or code TREE. In the northing case 5020 itself counts,
    // which brings in point 3, and an applied easting bound of 3050 would have left nothing. In
    // the last case point 2 passes the elevation window but not the code, and point 3 (elevation
    // 101) the code but not the window, so only point 1 remains.
    const Case cases[] = {
        {"no criterion: every point not yet listed", ModalScript().Check(CFindDlg::IDC_BY_RANGE),
         {L"1", L"2", L"3", L"4", L"10"}},
        {"id range", ModalScript().Check(CFindDlg::IDC_BY_RANGE).SetText(CFindDlg::IDC_ID_RANGE, L"2-4"),
         {L"2", L"3", L"4"}},
        {"radius 10.5 from 1 (plan distance)",
         ModalScript().Check(CFindDlg::IDC_BY_RADIUS).SetText(CFindDlg::IDC_CENTRE, L"1").SetText(CFindDlg::IDC_RADIUS, L"10.5"),
         {L"1", L"2"}},
        {"radius exactly to the point counts",
         ModalScript().Check(CFindDlg::IDC_BY_RADIUS).SetText(CFindDlg::IDC_CENTRE, L"1").SetText(CFindDlg::IDC_RADIUS, L"10"),
         {L"1", L"2"}},
        {"whole code, any case",
         ModalScript().Check(CFindDlg::IDC_BY_RANGE).Press(CFindDlg::IDC_MODE_CODE).SetText(CFindDlg::IDC_CODE, L"TREE").Check(CFindDlg::IDC_WHOLE_CODE),
         {L"1", L"3"}},
        {"whole code, case-sensitive",
         ModalScript().Check(CFindDlg::IDC_BY_RANGE).Press(CFindDlg::IDC_MODE_CODE).SetText(CFindDlg::IDC_CODE, L"TREE")
             .Check(CFindDlg::IDC_WHOLE_CODE).Check(CFindDlg::IDC_CASE_SENSITIVE),
         {L"1"}},
        {"part of the code, any case",
         ModalScript().Check(CFindDlg::IDC_BY_RANGE).Press(CFindDlg::IDC_MODE_CODE).SetText(CFindDlg::IDC_CODE, L"tree"),
         {L"1", L"2", L"3"}},
        {"part of the code, case-sensitive",
         ModalScript().Check(CFindDlg::IDC_BY_RANGE).Press(CFindDlg::IDC_MODE_CODE).SetText(CFindDlg::IDC_CODE, L"tree")
             .Check(CFindDlg::IDC_CASE_SENSITIVE),
         {L"3"}},
        {"northing window; a lower easting bound alone does not filter",
         ModalScript().Check(CFindDlg::IDC_BY_RANGE).Press(CFindDlg::IDC_MODE_COORD).SetText(CFindDlg::IDC_ROW0_LOW, L"4995")
             .SetText(CFindDlg::IDC_ROW0_HIGH, L"5020").SetText(CFindDlg::IDC_ROW1_LOW, L"3050"),
         {L"1", L"2", L"3"}},
        {"coordinate window typed, then the code page: both apply",
         ModalScript().Check(CFindDlg::IDC_BY_RANGE).Press(CFindDlg::IDC_MODE_COORD).SetText(CFindDlg::IDC_ROW2_LOW, L"99")
             .SetText(CFindDlg::IDC_ROW2_HIGH, L"100.5").Press(CFindDlg::IDC_MODE_CODE).SetText(CFindDlg::IDC_CODE, L"TREE")
             .Check(CFindDlg::IDC_WHOLE_CODE),
         {L"1"}},
    };
    for (const Case& c : cases) {
        CFindDlg dlg(nullptr, CFindDlg::IDD_PORTRAIT);
        dlg.SetPurpose(CFindDlg::PURPOSE_STAKING_LIST, nullptr, 100);
        // The table is const, so the closing OK is added to a copy of its script.
        ModalScript script = c.script;
        script.Press(IDOK);
        // DoModal does not return until the dialog ends, so both the script and the answer to the
        // count message must be queued before it is called.
        AnswerNextModal(script);
        CPrompt::ScriptAnswer(0);   // the count
        EXPECT_EQ(dlg.DoModal(), IDOK) << c.what;
        // Reading the result also clears it. Without that, the points found here would count as
        // listed and drop out of the next case.
        EXPECT_EQ(Listed(100), c.found) << c.what;
        // Calling back() on an empty list is undefined, so this check has to be fatal.
        ASSERT_FALSE(CPrompt::Shown().empty());
        CString want;
        want.Format(L"Points found: %d", static_cast<int>(c.found.size()));
        EXPECT_EQ(CPrompt::Shown().back().message, want) << c.what;
        // Drops the recorded messages, so that the next case sees only its own.
        CPrompt::ResetTestHook();
    }
}

// A radius of 0, a missing centre and a search that finds nothing each
// say so and keep the dialog open with the criteria as typed.
TEST_F(FindDlgTest, ErrorsAndEmptyResultsKeepTheDialogOpen)
{
    struct Case {
        const wchar_t* centre;
        const wchar_t* radius;
        const wchar_t* message;
    };
    // The third case gets past both checks and really searches: the centre, point 5, is skipped as
    // already listed, and its nearest neighbour, point 1, lies 5 m off, beyond the radius of 1.
    const Case cases[] = {
        {L"1", L"0", L"The radius must be at least 0.001."},
        {L"99", L"5", L"The centre point is not in the project."},
        {L"5", L"1", L"Points found: 0"},   // 5 is listed already, the others are further
    };
    for (const Case& c : cases) {
        CFindDlg dlg(nullptr, CFindDlg::IDD_LANDSCAPE);
        dlg.SetPurpose(CFindDlg::PURPOSE_STAKING_LIST, nullptr, 100);
        bool stillOpen = false;
        CString radius;
        AnswerNextModal(ModalScript()
                            .Check(CFindDlg::IDC_BY_RADIUS)
                            .SetText(CFindDlg::IDC_CENTRE, c.centre)
                            .SetText(CFindDlg::IDC_RADIUS, c.radius)
                            .Press(IDOK)
                            .Run([&](CWnd* w) {
                                // This step runs after OK was pressed, so a visible window and an
                                // unchanged radius show that OK was refused. The IDCANCEL that
                                // follows is what ends the dialog.
                                stillOpen = w->IsWindowVisible() != FALSE;
                                w->GetDlgItemText(CFindDlg::IDC_RADIUS, radius);
                            })
                            .Press(IDCANCEL));
        CPrompt::ScriptAnswer(0);
        EXPECT_EQ(dlg.DoModal(), IDCANCEL) << c.message;
        EXPECT_TRUE(stillOpen) << c.message;
        EXPECT_EQ(radius, CString(c.radius));
        ASSERT_EQ(CPrompt::Shown().size(), 1u) << c.message;
        EXPECT_EQ(CPrompt::Shown()[0].message, CString(c.message));
        EXPECT_EQ(dlg.GetFoundCount(), 0);
        EXPECT_TRUE(Listed(1).size() == 1u);   // only the point listed before
        // Listed(1) has just set this order to 0. The third case depends on point 5 being listed,
        // so its 7 is restored for each round.
        m_points.FindByName(L"5")->SetStakeOrder(7);
        CPrompt::ResetTestHook();
    }
}

// Purpose 2 through the staking list: points already listed are left alone,
// the others take role 2 (a staked point keeps role 3) and consecutive
// orders from the number handed in, in the database too.
TEST_F(FindDlgTest, StakingListTakesTheMatchesInOrder)
{
    StakingListVL list(&m_points);
    // The dialog lives outside the callback because the same object is run three times, and the
    // later runs depend on what it remembers of the first search.
    CFindDlg dlg(nullptr, CFindDlg::IDD_PORTRAIT);
    StakingListVL::Services services;
    services.findDialog = [&](int nextOrder, int* stakeNow) {
        dlg.SetPurpose(CFindDlg::PURPOSE_STAKING_LIST, nullptr, nextOrder);
        const int result = static_cast<int>(dlg.DoModal());
        *stakeNow = 0;
        return result;
    };
    list.SetServices(services);
    AnswerNextModal(ModalScript().Check(CFindDlg::IDC_BY_RANGE).SetText(CFindDlg::IDC_ID_RANGE, L"1-5").Press(IDOK));
    CPrompt::ScriptAnswer(0);
    int stakeNow = 0;
    list.AddWithFindDialog(nullptr, stakeNow);

    struct Want {
        const wchar_t* name;
        int role, order;
    };
    // Numbering starts at 1 and skips nothing for point 5, which keeps its 7: points 1 to 4 take 1
    // to 4, and the next free number is 5. Point 10 is outside the range 1-5 and stays untouched.
    const Want want[] = {{L"1", 2, 1}, {L"2", 2, 2}, {L"3", 3, 3}, {L"4", 2, 4}, {L"5", 2, 7}, {L"10", 0, 0}};
    CCgPointDB* db = m_points.GetDatabase();
    for (const Want& w : want) {
        CgPoint* p = m_points.FindByName(w.name);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->getRole(), w.role) << p->getName().GetString();
        EXPECT_EQ(p->GetStakeOrder(), w.order) << p->getName().GetString();
        CgPointRecord r;
        // RecGet takes no name, so RecFind has to select the record first.
        ASSERT_TRUE(db->RecFind(w.name));
        ASSERT_EQ(db->RecGet(r), 1);
        EXPECT_EQ(r.role, w.role);
        EXPECT_EQ(r.survOrder, w.order);
    }
    EXPECT_EQ(dlg.GetNextStakeOrder(), 5);
    EXPECT_EQ(dlg.GetAllPointsAnswer(), 0);

    // The next run asks whether to start afresh (no: the range stays); the
    // all-points option answers at once without listing anything.
    CPrompt::ScriptAnswer(0);
    CString range;
    // This script checks no option, so OK acts on the one the dialog opens with. That is the
    // all-points option, hence the answer 1 below and point 10 still without an order.
    AnswerNextModal(ModalScript().Run([&](CWnd* w) { w->GetDlgItemText(CFindDlg::IDC_ID_RANGE, range); }).Press(IDOK));
    dlg.SetPurpose(CFindDlg::PURPOSE_STAKING_LIST, nullptr, 5);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(range, CString(L"1-5"));
    EXPECT_EQ(dlg.GetAllPointsAnswer(), 1);
    EXPECT_EQ(m_points.FindByName(L"10")->GetStakeOrder(), 0);
    // The messages were not reset after the first run: the first is its count, the second the
    // question of this run. The all-points answer adds no count of its own.
    ASSERT_EQ(CPrompt::Shown().size(), 2u);
    EXPECT_EQ(CPrompt::Shown()[1].message, CString(L"Start a new search?\nYes clears the criteria of the last search."));

    // Starting afresh clears the criteria.
    CPrompt::ScriptAnswer(1);
    AnswerNextModal(ModalScript().Run([&](CWnd* w) { w->GetDlgItemText(CFindDlg::IDC_ID_RANGE, range); }).Press(IDCANCEL));
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(range, CString());
    // Answering yes also makes the dialog forget that there was an earlier search, even though
    // this run is cancelled.
    EXPECT_EQ(dlg.GetPreviousSearch(), 0);
}

// Purpose 1: the matching rows of the point grid are selected (from column
// 1 on), the others cleared, through the grid's own row order.
TEST_F(FindDlgTest, GridRowsOfTheMatchesAreSelected)
{
    // Declared ahead of the grid, the model is destroyed after it.
    CgPointGridModel model(&m_points);
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, L"Points", WS_POPUP | WS_VISIBLE, CRect(0, 0, 480, 600), nullptr, 0));
    CGridCtrl grid;
    ASSERT_TRUE(grid.Create(CRect(0, 0, 480, 600), &host, 1150));
    model.SetupGrid(&grid, 1, 0);
    // One heading row and six points, so the loop over the points below starts at row 1.
    ASSERT_EQ(grid.GetRowCount(), 7);
    // Point 4 has code FENCE and does not match, so its row shows whether an old selection is
    // cleared.
    grid.SetItemState(4, 1, GVIS_SELECTED);   // row of point 4, selected before

    CFindDlg dlg(nullptr, CFindDlg::IDD_PORTRAIT);
    dlg.SetPurpose(CFindDlg::PURPOSE_SELECT_ROWS, &grid, 0, &model);
    AnswerNextModal(ModalScript()
                        .Run([](CWnd* w) { EXPECT_FALSE(w->GetDlgItem(CFindDlg::IDC_NEITHER)->IsWindowVisible()); })
                        .Press(CFindDlg::IDC_MODE_CODE)
                        .SetText(CFindDlg::IDC_CODE, L"TREE")
                        .Press(IDOK));
    CPrompt::ScriptAnswer(0);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // Four here, where the staking list would take three: point 5 counts although it has a stake
    // order, since selecting rows does not leave out listed points.
    EXPECT_EQ(dlg.GetFoundCount(), 4);
    std::set<std::wstring> selected;
    for (int row = 1; row < grid.GetRowCount(); ++row) {
        // Column 1 stands for the whole row: the columns after it must agree with it, while column
        // 0, which holds the point ID, must never be selected.
        const bool first = grid.IsCellSelected(row, 1) != FALSE;
        for (int col = 2; col < grid.GetColumnCount(); ++col)
            EXPECT_EQ(grid.IsCellSelected(row, col) != FALSE, first) << row << "," << col;
        EXPECT_FALSE(grid.IsCellSelected(row, 0));
        if (first)
            selected.insert(grid.GetItemText(row, 0).GetString());
    }
    EXPECT_EQ(selected, (std::set<std::wstring>{L"1", L"2", L"3", L"5"}));
    grid.DestroyWindow();
    host.DestroyWindow();
}

// The code search driven by a finger and the keyboard: the mode button, the
// code typed key by key, the whole-code box and OK, each tapped once the
// dialog is on the screen.
TEST_F(FindDlgTest, CodeSearchByTapsAndKeys)
{
    for (bool landscape : {false, true}) {
        pointdlg_test::UseScreen(m_app, landscape);
        CFindDlg dlg(nullptr, landscape ? CFindDlg::IDD_LANDSCAPE : CFindDlg::IDD_PORTRAIT);
        dlg.SetPurpose(CFindDlg::PURPOSE_STAKING_LIST, nullptr, 100);
        AnswerNextModal(ModalScript().Run([](CWnd* w) {
            // Paints the dialog and handles waiting events, so that the controls are in place
            // before the next tap. It is repeated after taps that change what is shown.
            auto settle = [w] {
                w->UpdateWindow();
                vl::ui::test::ProcessEvents();
            };
            settle();
            pointdlg_test::TapItem(w, CFindDlg::IDC_BY_RANGE);
            pointdlg_test::TapItem(w, CFindDlg::IDC_MODE_CODE);
            settle();
            ASSERT_TRUE(w->GetDlgItem(CFindDlg::IDC_CODE)->IsWindowVisible());
            pointdlg_test::TapItem(w, CFindDlg::IDC_CODE);
            pointdlg_test::TypeInto(w, CFindDlg::IDC_CODE, L"tree");
            // If this tap missed its box, OAKTREE would match as well and point 2 would appear in
            // the result.
            pointdlg_test::TapItem(w, CFindDlg::IDC_WHOLE_CODE);
            settle();
            pointdlg_test::TapItem(w, IDOK);
        }));
        CPrompt::ScriptAnswer(0);   // the count
        EXPECT_EQ(dlg.DoModal(), IDOK) << landscape;
        // Clearing the orders here lets the landscape round find the same two points again.
        EXPECT_EQ(Listed(100), (std::set<std::wstring>{L"1", L"3"})) << landscape;
        CPrompt::ResetTestHook();
    }
    pointdlg_test::UseScreen(m_app, false);
}

TEST_F(FindDlgTest, LooksFinishedAtBothSizes)
{
    for (bool landscape : {false, true}) {
        pointdlg_test::UseScreen(m_app, landscape);
        CFindDlg dlg(nullptr, landscape ? CFindDlg::IDD_LANDSCAPE : CFindDlg::IDD_PORTRAIT);
        dlg.SetPurpose(CFindDlg::PURPOSE_STAKING_LIST, nullptr, 1);
        const std::string size = landscape ? "landscape" : "portrait";
        // One run visits all three pages and takes a picture of each, with fields filled in. It
        // ends with Cancel, so no search is made and no answer to a count message needs to be
        // queued.
        AnswerNextModal(ModalScript()
                            .Check(CFindDlg::IDC_BY_RADIUS)
                            .SetText(CFindDlg::IDC_CENTRE, L"1")
                            .SetText(CFindDlg::IDC_RADIUS, L"25")
                            .Run([&](CWnd* w) { EXPECT_TRUE(pointdlg_test::Shoot(w, "find_ids_" + size + ".png")); })
                            .Press(CFindDlg::IDC_MODE_COORD)
                            .SetText(CFindDlg::IDC_ROW0_LOW, L"4990")
                            .SetText(CFindDlg::IDC_ROW0_HIGH, L"5050")
                            .Run([&](CWnd* w) { EXPECT_TRUE(pointdlg_test::Shoot(w, "find_coords_" + size + ".png")); })
                            .Press(CFindDlg::IDC_MODE_CODE)
                            .SetText(CFindDlg::IDC_CODE, L"TREE")
                            .Run([&](CWnd* w) { EXPECT_TRUE(pointdlg_test::Shoot(w, "find_code_" + size + ".png")); })
                            .Press(IDCANCEL));
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    }
    pointdlg_test::UseScreen(m_app, false);
}

} // namespace
