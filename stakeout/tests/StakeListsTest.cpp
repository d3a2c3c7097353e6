// The stake points dialog, the stake elevation dialog, the staking list
// dialog and the area selection bar, on a project of real points.
#include "../../totalstation/tests/InstrumentsTestSupport.h"
#include "../../setup/tests/LentTraverseCtrl.h"

#include "LoadStr.h"
#include "Prompt.h"
#include "STKSelectedAreaToolbar.h"
#include "StakeHgtDlg.h"
#include "StakeListDlg.h"
#include "StakePointsDlg.h"
#include "StakeServices.h"
#include "StakingListVL.h"
#include "StkManager.h"
#include "SysMetrics.h"
#include "UiTestHooks.h"
#include "VLBaseMainFrame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

namespace {

constexpr double kUnset = Pnt::kUnset;

Pnt ListsPoint(const wchar_t* id, double e, double n, double z)
{
    Pnt p(id, e, n, z);
    return p;
}

// ---- What the stake points dialog decides --------------------------------------------

TEST(StakePointChoiceTest, OffsetAndElevationAdjustment)
{
    struct Case {
        const char* name;
        double designZ;
        double direction, distance;
        double typed;       // kUnset: nothing typed
        double e, n, z;     // the stake point
        double adjust;
        int hasOffset;
    };
    const Case cases[] = {
        {"no offset", 98.5, 0.0, 0.0, kUnset, 100.0, 200.0, 98.5, 0.0, 0},
        {"a direction without distance stakes the design point", 98.5, 90.0, 0.0, 100.0, 100.0, 200.0, 100.0, 1.5, 1},
        {"east by 10 keeps +1.5", 98.5, 90.0, 10.0, 100.0, 110.0, 200.0, 100.0, 1.5, 1},
        {"north by 5 keeps +1.5", 98.5, 0.0, 5.0, 100.0, 100.0, 205.0, 100.0, 1.5, 1},
        {"no elevation: no adjustment", kUnset, 0.0, 0.0, 100.0, 100.0, 200.0, kUnset, 0.0, 0},
        {"no elevation with offset", kUnset, 180.0, 2.0, 100.0, 100.0, 198.0, kUnset, 0.0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StakePointChoice choice;
        choice.SetDesign(ListsPoint(L"7", 100.0, 200.0, c.designZ));
        if (c.typed != kUnset)
            choice.SetStakeElevation(c.typed);
        choice.SetOffset(c.direction, c.distance);
        EXPECT_NEAR(choice.StakePoint().x, c.e, 1e-9);
        EXPECT_NEAR(choice.StakePoint().y, c.n, 1e-9);
        EXPECT_EQ(choice.StakePoint().z == kUnset, c.z == kUnset);
        if (c.z != kUnset) {
            EXPECT_NEAR(choice.StakePoint().z, c.z, 1e-9);
        }
        EXPECT_DOUBLE_EQ(choice.ElevationAdjustment(), c.adjust);
        EXPECT_EQ(choice.HasOffset(), c.hasOffset);
    }
}

// An adjustment belongs to its design point: a newly chosen point (typed id,
// next, previous, nearest) starts without one, and a point without an
// elevation never gets one, even after an adjusted point.
TEST(StakePointChoiceTest, ANewDesignPointDropsTheAdjustment)
{
    StakePointChoice choice;
    choice.SetDesign(ListsPoint(L"1", 0.0, 0.0, 98.5));
    choice.SetStakeElevation(100.0);
    ASSERT_DOUBLE_EQ(choice.ElevationAdjustment(), 1.5);
    choice.SetDesign(ListsPoint(L"2", 10.0, 0.0, 50.0));
    EXPECT_DOUBLE_EQ(choice.StakePoint().z, 50.0);
    choice.SetStakeElevation(100.0);
    choice.SetDesign(ListsPoint(L"3", 20.0, 0.0, kUnset));
    EXPECT_EQ(choice.StakePoint().z, kUnset);
    choice.SetStakeElevation(101.0);
    EXPECT_EQ(choice.StakePoint().z, kUnset);
    EXPECT_DOUBLE_EQ(choice.ElevationAdjustment(), 0.0);
}

// ---- The dialogs on a project -----------------------------------------------------------

// A total station that reports its link as connected.
class ListsConnectedT2 : public T2 {
public:
    int IsConnected() override { return 1; }
};

// Where the dialogs hand their results.
class ListsServices : public CStakeServices {
public:
    int ShowPointStakeBar(const Pnt& point) override
    {
        staked.push_back(point);
        return 1;
    }
    void StakeElevation(double elevation) override { elevations.push_back(elevation); }
    int GetSelectedMapPoint(Pnt* point) override
    {
        if (!selected)
            return 0;
        *point = *selected;
        return 1;
    }
    StakingListVL* GetStakingList() override { return list; }
    void GetFindCodeCriteria(CString* text, int* wholeCode, int* matchCase) override
    {
        *text = code;
        *wholeCode = whole;
        *matchCase = 0;
    }

    std::vector<Pnt> staked;
    std::vector<double> elevations;
    const Pnt* selected = nullptr;
    StakingListVL* list = nullptr;
    CString code;
    int whole = 0;
};

// A main frame that records the commands posted to it and the area bar's
// switch.
class ListsFrame : public CVLBaseMainFrame {
public:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        commands.push_back(static_cast<UINT>(LOWORD(wParam)));
        return CVLBaseMainFrame::OnCommand(wParam, lParam);
    }
    void ShowSelectedAreaToolbar(int on, Object* callback) override
    {
        areaSwitches.push_back(on);
        areaCallback = on ? callback : nullptr;
    }
    void SetSelectMode(int mode, Object* receiver) override
    {
        selectMode = mode;
        selectReceiver = receiver;
    }
    std::vector<UINT> commands;
    std::vector<int> areaSwitches;
    Object* areaCallback = nullptr;
    int selectMode = 1;
    Object* selectReceiver = nullptr;
};

class StakeListsTest : public pointstest::InstrumentsTest {
protected:
    CLentTraverseCtrl m_traverse{m_app};

    void SetUp() override
    {
        InstrumentsTest::SetUp();
        if (HasFatalFailure())
            return;
        vl::ui::SetScreenSize(480, 640);
        m_app.SetScreenSize(480, 640);
        m_instruments.SetT2(new ListsConnectedT2);
        m_app.SetInstrumentType(2);
        // Database order 1, 2, 3, 4, 5 along the east axis.
        const double elevations[] = {98.5, 99.0, 99.5, kUnset, 100.5};
        const wchar_t* ids[] = {L"1", L"2", L"3", L"4", L"5"};
        for (int i = 0; i < 5; ++i)
            ASSERT_EQ(Store(ids[i], 100.0 + 10.0 * i, 100.0, elevations[i]), 1);
        m_services.list = m_app.GetStakingList();
        // The frame deletes itself when its window goes.
        m_pFrame = new ListsFrame;
        m_pFrame->Create(nullptr, L"frame");
        m_savedMain = m_app.m_pMainWnd;
        m_app.m_pMainWnd = m_pFrame;
        m_dir = vl::test::BuildDir() + "/screenshots";
        std::filesystem::create_directories(m_dir);
        CPrompt::ResetTestHook();
    }
    void TearDown() override
    {
        m_app.m_pMainWnd = m_savedMain;
        m_pFrame->DestroyWindow();
        CPrompt::ResetTestHook();
        InstrumentsTest::TearDown();
    }
    Pnt Value(const wchar_t* id)
    {
        Pnt value;
        P(id)->getPnt(value);
        return value;
    }
    static void Click(CWnd& dlg, int id)
    {
        dlg.SendMessage(WM_COMMAND, MAKELONG(id, BN_CLICKED), 0);
        vl::ui::test::ProcessEvents();
    }
    static void Type(CWnd& dlg, int id, LPCTSTR text)
    {
        dlg.SetDlgItemText(id, text);
        dlg.SendMessage(WM_COMMAND, MAKELONG(id, EN_KILLFOCUS), 0);
    }
    void Landscape()
    {
        vl::ui::SetScreenSize(640, 480);
        m_app.SetScreenSize(640, 480);
        m_pFrame->MoveWindow(0, 0, 640, 480);
    }
    void Render(CWnd& wnd, const char* name)
    {
        vl::ui::test::ProcessEvents();
        EXPECT_TRUE(vl::ui::RenderToPng(&wnd, m_dir + "/" + name));
    }

    StkManager m_stake;
    ListsServices m_services;
    ScopedServices<CStakeServices> m_installed{&m_services};
    ListsFrame* m_pFrame = nullptr;
    CWnd* m_savedMain = nullptr;
    std::string m_dir;
};

TEST_F(StakeListsTest, StakePointsDialogStepsResetTheAdjustmentAndCancelResumesTheMenu)
{
    CStkPntDlg dlg(&m_stake);
    ASSERT_EQ(dlg.ShowModeless(1), 1);
    const Pnt first = Value(L"1");
    dlg.SetPoint(&first);
    Type(dlg, CStkPntDlg::IDC_ELEVATION, L"100.0");
    EXPECT_DOUBLE_EQ(dlg.Choice().ElevationAdjustment(), 1.5);
    Type(dlg, CStkPntDlg::IDC_OFFSET_DIST, L"2.0");
    EXPECT_NEAR(dlg.Choice().StakePoint().z, 100.0, 1e-9);
    EXPECT_FALSE(dlg.GetDlgItem(CStkPntDlg::IDC_DONT_SHOW)->IsWindowEnabled());
    Render(dlg, "stake_points_480x640.png");

    Click(dlg, CStkPntDlg::IDC_NEXT);
    EXPECT_EQ(dlg.Choice().Design().GetIdTxt(), CString(L"2"));
    EXPECT_DOUBLE_EQ(dlg.Choice().ElevationAdjustment(), 0.0);
    EXPECT_DOUBLE_EQ(dlg.Choice().OffsetDistance(), 2.0) << "the offset stays";
    Type(dlg, CStkPntDlg::IDC_ELEVATION, L"100.0");
    Click(dlg, CStkPntDlg::IDC_PREVIOUS);
    EXPECT_EQ(dlg.Choice().Design().GetIdTxt(), CString(L"1"));
    EXPECT_NEAR(dlg.Choice().StakePoint().z, 98.5, 1e-9);

    // A typed id is a new design point: the adjustment made for point 1
    // does not carry over to point 4, which has no elevation.
    Type(dlg, CStkPntDlg::IDC_ELEVATION, L"100.0");
    Type(dlg, CStkPntDlg::IDC_POINT_ID, L"4");
    EXPECT_EQ(dlg.Choice().StakePoint().z, kUnset);
    Type(dlg, CStkPntDlg::IDC_ELEVATION, L"100.0");
    EXPECT_DOUBLE_EQ(dlg.Choice().ElevationAdjustment(), 0.0);
    // An unknown id disables OK.
    Type(dlg, CStkPntDlg::IDC_POINT_ID, L"99");
    EXPECT_FALSE(dlg.GetDlgItem(IDOK)->IsWindowEnabled());

    dlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(m_pFrame->commands, std::vector<UINT>{CStkPntDlg::kResumeMenuCommand});
    EXPECT_FALSE(dlg.IsWindowVisible());
    EXPECT_FALSE(dlg.Choice().Design().IsDefined());
    EXPECT_TRUE(m_services.staked.empty());
    dlg.DestroyWindow();
}

TEST_F(StakeListsTest, StakePointsDialogOkStakesAMovedPointOnItsOwn)
{
    CStkPntDlg dlg(&m_stake);
    ASSERT_EQ(dlg.ShowModeless(1), 1);
    const Pnt third = Value(L"3");
    dlg.SetPoint(&third);
    Type(dlg, CStkPntDlg::IDC_OFFSET_DIR, L"90");
    Type(dlg, CStkPntDlg::IDC_OFFSET_DIST, L"0");
    EXPECT_EQ(m_stake.HasPointOffset(), 0) << "the manager asks its own dialog";
    dlg.SendMessage(WM_COMMAND, IDOK, 0);
    ASSERT_EQ(m_services.staked.size(), 1u);
    EXPECT_EQ(m_services.staked[0].m_pPoint, P(L"3")) << "not moved: still the design point";

    ASSERT_EQ(dlg.ShowModeless(1), 1);
    dlg.SetPoint(&third);
    Type(dlg, CStkPntDlg::IDC_OFFSET_DIST, L"1.5");
    dlg.SendMessage(WM_COMMAND, IDOK, 0);
    ASSERT_EQ(m_services.staked.size(), 2u);
    EXPECT_EQ(m_services.staked[1].m_pPoint, nullptr);
    EXPECT_NEAR(m_services.staked[1].x, 121.5, 1e-9);
    dlg.DestroyWindow();

    Landscape();
    CStkPntDlg wide(&m_stake);
    ASSERT_EQ(wide.GetTemplateId(), static_cast<UINT>(CStkPntDlg::IDD_LANDSCAPE));
    ASSERT_EQ(wide.ShowModeless(1), 1);
    wide.SetPoint(&third);
    Render(wide, "stake_points_640x480.png");
    wide.DestroyWindow();
}

// A point computed on a road: no neighbours to step to, no list; with no
// new point the dialog closes as Cancel does.
TEST_F(StakeListsTest, StakePointsDialogWithAComputedPoint)
{
    CStkPntDlg dlg(&m_stake);
    ASSERT_EQ(dlg.ShowModeless(1), 1);
    Pnt road(L"STA 120", 130.0, 110.0, 99.0);
    road.m_Stored = CStkPntDlg::kKindRoadPoint;
    dlg.SetPoint(&road);
    EXPECT_FALSE(dlg.GetDlgItem(CStkPntDlg::IDC_NEXT)->IsWindowEnabled());
    EXPECT_FALSE(dlg.GetDlgItem(CStkPntDlg::IDC_LIST)->IsWindowVisible());
    EXPECT_TRUE(dlg.GetDlgItem(IDOK)->IsWindowEnabled()) << "an id that names no stored point";
    dlg.SetPoint(nullptr);
    vl::ui::test::ProcessEvents();
    EXPECT_FALSE(dlg.IsWindowVisible());
    EXPECT_EQ(m_pFrame->commands, std::vector<UINT>{CStkPntDlg::kResumeMenuCommand});
    dlg.DestroyWindow();
}

TEST_F(StakeListsTest, StakeElevationDialog)
{
    CStakeHgtDlg dlg;
    ASSERT_EQ(dlg.ShowModeless(1), 1);
    CString shown;
    dlg.GetDlgItemText(CStakeHgtDlg::IDC_ELEVATION, shown);
    EXPECT_EQ(shown, m_app.GetUtil()->FormatDistance(0.0, DistanceFormat {})) << "first showing: 0";
    Type(dlg, CStakeHgtDlg::IDC_ELEVATION, L"12.25");
    Click(dlg, CStakeHgtDlg::IDC_FROM_POINT);
    EXPECT_DOUBLE_EQ(dlg.GetValue(), 12.25) << "no point selected: unchanged";
    const Pnt fifth = Value(L"5");
    m_services.selected = &fifth;
    Click(dlg, CStakeHgtDlg::IDC_FROM_POINT);
    EXPECT_DOUBLE_EQ(dlg.GetValue(), 100.5);
    Render(dlg, "stake_elevation_480x640.png");
    dlg.SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_EQ(m_services.elevations, std::vector<double>{100.5});
    EXPECT_FALSE(dlg.IsWindowVisible());
    dlg.DestroyWindow();

    Landscape();
    CStakeHgtDlg wide;
    ASSERT_EQ(wide.ShowModeless(1), 1);
    Render(wide, "stake_elevation_640x480.png");
    wide.DestroyWindow();
}

std::vector<CString> ListsColumn(CGridCtrl& grid)
{
    std::vector<CString> names;
    for (int r = 1; r < grid.GetRowCount(); ++r)
        names.push_back(grid.GetItemText(r, StakingListVL::COL_NAME));
    return names;
}

TEST_F(StakeListsTest, StakingListSortsMovesAndAddsAnArea)
{
    // (0,0), (10,0), (5,0) and a tie: 5 lies 5 from (0,0) as does 3 (5,0)?
    // Points A (0,0), B (10,0), C (5,0); D (-5,0) ties with C from A.
    ASSERT_EQ(Store(L"A", 0.0, 0.0, 0.0), 1);
    ASSERT_EQ(Store(L"B", 10.0, 0.0, 0.0), 1);
    ASSERT_EQ(Store(L"C", 5.0, 0.0, 0.0), 1);
    StakingListVL* list = m_app.GetStakingList();
    for (const wchar_t* id : {L"A", L"B", L"C"})
        ASSERT_TRUE(list->AddPoint(P(id), nullptr));
    CStakeListDlg dlg;
    ASSERT_EQ(dlg.ShowModeless(1), 1);
    dlg.SetList(nullptr, P(L"A"));
    CGridCtrl& grid = dlg.GetGrid();
    ASSERT_EQ(ListsColumn(grid), (std::vector<CString>{L"A", L"B", L"C"}));

    Click(dlg, CStakeListDlg::IDC_SORT_PATH);
    EXPECT_EQ(ListsColumn(grid), (std::vector<CString>{L"A", L"C", L"B"}));
    EXPECT_EQ(P(L"B")->GetStakeOrder(), 3);

    // The ends: the first row cannot go up, the last not down.
    grid.SetSelectedRange(1, 0, 1, 3, TRUE, TRUE);
    Click(dlg, CStakeListDlg::IDC_UP);
    EXPECT_FALSE(dlg.GetDlgItem(CStakeListDlg::IDC_UP)->IsWindowEnabled());
    EXPECT_EQ(ListsColumn(grid), (std::vector<CString>{L"A", L"C", L"B"}));
    grid.SetSelectedRange(3, 0, 3, 3, TRUE, TRUE);
    Click(dlg, CStakeListDlg::IDC_DOWN);
    EXPECT_EQ(ListsColumn(grid), (std::vector<CString>{L"A", L"C", L"B"}));
    Click(dlg, CStakeListDlg::IDC_UP);
    EXPECT_EQ(ListsColumn(grid), (std::vector<CString>{L"A", L"B", L"C"}));

    // Ties go to the upper grid row: from B (10,0), A (0,0) and a new
    // point E (20,0) ... both 10 away; C (5,0) first, then from C A and B
    // are 5 away: A stands above.
    Click(dlg, CStakeListDlg::IDC_SORT_ID);
    EXPECT_EQ(ListsColumn(grid), (std::vector<CString>{L"A", L"B", L"C"}));
    EXPECT_EQ(P(L"C")->GetStakeOrder(), 3);
    grid.SetSelectedRange(3, 0, 3, 3, TRUE, TRUE);
    Click(dlg, CStakeListDlg::IDC_SORT_PATH);
    EXPECT_EQ(ListsColumn(grid), (std::vector<CString>{L"C", L"A", L"B"}));
    Render(dlg, "staking_list_480x640.png");

    // An area holding a listed point adds the others and says so once.
    m_services.code = L"";
    CPrompt::ScriptAnswer(0);
    dlg.StartAreaSelection();
    ASSERT_EQ(m_pFrame->areaSwitches, std::vector<int>{1});
    ASSERT_NE(m_pFrame->areaCallback, nullptr);
    std::vector<CgPoint*> area = {P(L"1"), P(L"A"), P(L"2"), P(L"B")};
    m_pFrame->areaCallback->Notify(CStakeListDlg::kPickCode, &area, nullptr, CSTKSelectedAreaToolbar::kAccepted);
    EXPECT_EQ(CPrompt::Shown().size(), 1u);
    if (!CPrompt::Shown().empty()) {
        EXPECT_EQ(CPrompt::Shown()[0].message, CString(CLoadStr(CStakeListDlg::IDS_ALREADY_LISTED)));
    }
    EXPECT_EQ(m_pFrame->areaSwitches, (std::vector<int>{1, 0}));
    EXPECT_EQ(grid.GetRowCount(), 6);
    EXPECT_GT(P(L"1")->GetStakeOrder(), 0);
    EXPECT_GT(P(L"2")->GetStakeOrder(), 0);
    EXPECT_TRUE(dlg.IsWindowVisible());
    dlg.DestroyWindow();

    Landscape();
    CStakeListDlg wide;
    ASSERT_EQ(wide.ShowModeless(1), 1);
    wide.SetList(nullptr, nullptr);
    Render(wide, "staking_list_640x480.png");
    wide.DestroyWindow();
}

TEST_F(StakeListsTest, AreaBarWindowAndTapModes)
{
    CSTKSelectedAreaToolbar bar;
    ASSERT_TRUE(bar.CreateBar(m_pFrame, CSTKSelectedAreaToolbar::IDD, CBRS_BOTTOM, CSTKSelectedAreaToolbar::IDD));
    bar.Start(nullptr);
    EXPECT_EQ(m_pFrame->selectMode, CSTKSelectedAreaToolbar::kModeWindow);
    EXPECT_EQ(m_pFrame->selectReceiver, static_cast<Object*>(&bar));
    EXPECT_FALSE(bar.GetDlgItem(CSTKSelectedAreaToolbar::IDC_ACCEPT)->IsWindowEnabled()) << "nothing to accept";

    // A window pass: each point once, one redraw at the end of the pass.
    const int before = bar.GetRedraws();
    for (CgPoint* p : {P(L"1"), P(L"2"), P(L"1")})
        bar.Notify(CSTKSelectedAreaToolbar::kPickCode, p, nullptr, CSTKSelectedAreaToolbar::kPickPoint);
    EXPECT_EQ(bar.GetRedraws(), before);
    bar.Notify(CSTKSelectedAreaToolbar::kPickCode, nullptr, nullptr, CSTKSelectedAreaToolbar::kPassEnd);
    EXPECT_EQ(bar.GetRedraws(), before + 1);
    EXPECT_EQ(bar.GetArea()->GetCount(), 2);

    // Tap mode keeps the selection and redraws at every tap.
    bar.ChooseMode(CSTKSelectedAreaToolbar::kModeTap);
    EXPECT_EQ(m_pFrame->selectMode, CSTKSelectedAreaToolbar::kModeTap);
    EXPECT_EQ(bar.GetArea()->GetCount(), 2);
    bar.Notify(CSTKSelectedAreaToolbar::kPickCode, P(L"3"), nullptr, CSTKSelectedAreaToolbar::kPickPoint);
    EXPECT_EQ(bar.GetRedraws(), before + 2);
    EXPECT_EQ(bar.GetArea()->GetCount(), 3);
    EXPECT_TRUE(bar.GetDlgItem(CSTKSelectedAreaToolbar::IDC_ACCEPT)->IsWindowEnabled());
    bar.SetWindowPos(nullptr, 0, 0, 480, 64, SWP_NOZORDER);
    bar.LayoutNow();
    Render(bar, "stake_area_bar_480.png");
    bar.SetWindowPos(nullptr, 0, 0, 640, 64, SWP_NOZORDER);
    bar.LayoutNow();
    Render(bar, "stake_area_bar_640.png");

    // Accept without a callback switches the bar off.
    bar.Accept();
    EXPECT_EQ(m_pFrame->areaSwitches, std::vector<int>{0});
    bar.DestroyWindow();
}

} // namespace
