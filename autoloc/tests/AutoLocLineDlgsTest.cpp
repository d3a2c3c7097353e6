// The pipe and wall layout dialogs on a project of stored points and
// figures: what OK refuses and what it writes into the line data, the
// figure segments a pick accepts or refuses, stepping through the points
// to stake, and what Cancel hands the auto-locator.
#include "../../points/tests/PointDlgShots.h"
#include "../../points/tests/PointsTestApp.h"
#include "AutoLocLayout.h"
#include "AutoLocPipeData.h"
#include "AutoLocPipeDlg.h"
#include "AutoLocServices.h"
#include "AutoLocWallDlg.h"
#include "AutoLocator.h"
#include "CgPointDB.h"
#include "CgPointsVL.h"
#include "DXFObject.h"
#include "Figures.h"
#include "LangbaseTestSupport.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "ServiceSlot.h"
#include "StkManager.h"
#include "SvPnts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// The path is in the program's own form. The file system calls in SetUp pass it through HostPath,
// while OpenDatabase takes it as it stands, so both must keep naming the same file.
const wchar_t* const kDbPath = L"\\VL Projects\\Lines\\Lines.dbf";

// The application with the staking manager the dialogs step with.
class LinesApp : public CPointsTestApp {
public:
    StkManager Stake;
    // Hands out the member itself, so what a dialog changes in the staking options can be read
    // straight from m_app.Stake, and a test can preset an option there before a click.
    StkManager* GetStakeManager() override { return &Stake; }
};

// What the runs hand the program: the ends of staking.
class EndServices : public CAutoLocServices {
public:
    std::vector<int> Ends;
    // Keeps the argument of each call in order, so a test can check how often staking was ended as
    // well as what was passed.
    void EndStaking(int keepOpen) override { Ends.push_back(keepOpen); }
};

// GoogleTest builds a new fixture for each test, so the figures, the picked keys and the staking
// options start over. The point database is a file and has to be cleared by SetUp.
class AutoLocLineDlgsTest : public LangbaseTest {
protected:
    void SetUp() override
    {
        LangbaseTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone. Without this check
        // the code below would go on with a half-built environment.
        if (HasFatalFailure())
            return;
        pointdlg_test::UseScreen(m_app, false);
        std::filesystem::create_directories(vl::test::HostPath(L"\\VL Projects\\Lines"));
        // A file left by an earlier run would still hold these points, and they would be added a
        // second time. Removing a file that does not exist is no error here.
        std::filesystem::remove(vl::test::HostPath(kDbPath));
        ASSERT_EQ(m_points.OpenDatabase(kDbPath), 1);
        struct P {
            const wchar_t* name;
            double e, n, z;
        };
        // A pipe P1-P2 square through the wall N 5020; NEAR lies 0.01 from
        // P1; D1 is the design point on the wall, D2 the next one.
        const P all[] = {{L"P1", 1000, 5010, 100}, {L"P2", 1000, 5030, 102}, {L"NEAR", 1000.01, 5010, 100},
                         {L"D1", 1002, 5020.3, 101}, {L"D2", 1004, 5020.3, 101}};
        CCgPointDB* db = m_points.GetDatabase();
        for (const P& p : all) {
            CgPointRecord r;
            r.name = p.name, r.east = p.e, r.north = p.n, r.elev = p.z;
            ASSERT_EQ(db->RecAdd(r, 0), 1);
        }
        // The records go in through the database, so the list is loaded after the last of them;
        // the tests then find the points by name through the application.
        ASSERT_EQ(m_points.LoadPoints(), 1);
        m_store.SetCollection(&m_points);
        m_app.SetPnts(&m_store);
        m_doc.m_pFigures = &m_figures;
        m_app.SetProject(&m_doc, L"\\VL Projects\\Lines\\");
    }
    void TearDown() override
    {
        // m_app is declared first and therefore destroyed last, after the document, the points,
        // the store and the figures. Taking the project and the points away here keeps it from
        // holding pointers to members that are already gone.
        m_app.SetProject(nullptr, L"");
        m_app.SetPnts(nullptr);
        LangbaseTest::TearDown();
    }

    // A figure of the source with nodes W1 (990, 5020), W2 (1010, 5020)
    // and W3 (1010, 5040), the node kind of W3 given; its first node.
    SegmentPnt* AddFigure(int source, short thirdKind = 0)
    {
        FigInfo* figure = CFigures::NewFigInfo();
        figure->source = source;
        figure->index = 1;
        const Pnt nodes[3] = {Pnt(L"W1", 990, 5020, 100), Pnt(L"W2", 1010, 5020, 100), Pnt(L"W3", 1010, 5040, 100)};
        SegmentPnt* previous = nullptr;
        SegmentPnt* first = nullptr;
        for (int i = 0; i < 3; ++i) {
            // Passing the previous node links the three into a chain that the tests walk with
            // next. A node's kind describes the segment that ends at it, so thirdKind shapes W2-W3
            // while W1-W2 stays straight.
            previous = CFigures::NewSegmentPnt(figure, nodes[i], i == 2 ? thirdKind : 0, previous);
            // Keys run on across the figures of one test: the first figure gets 201 to 203, the
            // second 204 to 206. A link stored in the line data therefore names one node without
            // doubt.
            previous->key = ++m_LastKey;
            if (!first)
                first = previous;
        }
        m_figures.AddFigure(figure, 0);
        return first;
    }
    static void Click(CWnd& dlg, int id)
    {
        // SendMessage returns after the handler has run. The events it left in the queue are then
        // processed, so that visibility and texts are settled before the test looks at them.
        dlg.SendMessage(WM_COMMAND, MAKELONG(id, BN_CLICKED), 0);
        vl::ui::test::ProcessEvents();
    }
    static void Type(CWnd& dlg, int id, LPCTSTR text)
    {
        dlg.SetDlgItemText(id, text);
        // Setting the text from code does not move the focus, so the notification for leaving the
        // field is sent by hand to let the dialog take the entry over.
        dlg.SendMessage(WM_COMMAND, MAKELONG(id, EN_KILLFOCUS), 0);
    }
    static CString Text(UINT id) { return CString(CLoadStr(id)); }
    // The message of the last prompt (empty when none was shown).
    static CString LastPrompt()
    {
        // The list keeps earlier prompts until ResetTestHook clears it. Reset it before the step
        // under test, or an old message may pass for the new one.
        const auto& shown = CPrompt::Shown();
        return shown.empty() ? CString() : shown.back().message;
    }

    LinesApp m_app;
    CPointsTestDoc m_doc;
    CgPointsVL m_points;
    CSvPnts m_store;
    CFigures m_figures;
    long m_LastKey = 200;
};

TEST_F(AutoLocLineDlgsTest, PipeByTwoPointsRefusesWhatGivesNoPipeAndWritesTheEnds)
{
    // The dialog works on this object through a pointer, so the line data is declared first and
    // outlives it.
    CAutoLocPipeData line;
    CAutoLocPipeDlg dlg;
    const Pnt p1 = m_app.FindPoint(L"P1")->getPnt();
    dlg.Init(&line, &p1);
    ASSERT_EQ(ShowLayoutDialog(&dlg), 1);
    CString shown;
    dlg.GetDlgItemText(CAutoLocPipeDlg::IDC_FIRST, shown);
    EXPECT_EQ(shown, CString(L"P1"));
    EXPECT_EQ(dlg.GetMethod(), CAutoLocPipeDlg::kByTwoPoints);
    EXPECT_TRUE(dlg.GetDlgItem(CAutoLocPipeDlg::IDC_SECOND)->IsWindowVisible());
    EXPECT_FALSE(dlg.GetDlgItem(CAutoLocPipeDlg::IDC_SELECT_LINE)->IsWindowVisible());
    EXPECT_TRUE(pointdlg_test::Shoot(&dlg, "autoloc_pipe_points_480x640.png"));

    // An empty name and an unknown name get the same refusal, which tells the first end from the
    // second. NEAR does exist, but lies 1000.01 - 1000 = 0.01 from P1, so the pair is refused for
    // its length.
    const struct {
        const wchar_t* first;
        const wchar_t* second;
        UINT refusal;
    } refused[] = {
        {L"P1", L"", 15678},
        {L"", L"P2", 15677},
        {L"NOPE", L"P2", 15677},
        {L"P1", L"NEAR", 77500},   // 0.01 apart, under the 0.03 tolerance
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(CStringA(c.first).GetString() + std::string(" / ") + CStringA(c.second).GetString());
        CPrompt::ResetTestHook();
        // Both fields are typed in each round because the dialog stays open after a refusal and
        // still holds the entries of the round before.
        Type(dlg, CAutoLocPipeDlg::IDC_FIRST, c.first);
        Type(dlg, CAutoLocPipeDlg::IDC_SECOND, c.second);
        Click(dlg, IDOK);
        EXPECT_EQ(LastPrompt(), Text(c.refusal));
        EXPECT_TRUE(dlg.IsWindowVisible());
        Pnt end;
        // The end is undefined although Init was given P1: that point fills the name field, and
        // the ends reach the line data when OK accepts them.
        line.GetFirstEnd(end);
        EXPECT_FALSE(end.IsDefined()) << "the line data stays as it was";
    }

    // The same point twice is no pipe either (no plan length).
    CPrompt::ResetTestHook();
    Type(dlg, CAutoLocPipeDlg::IDC_FIRST, L"P1");
    Type(dlg, CAutoLocPipeDlg::IDC_SECOND, L"P1");
    Click(dlg, IDOK);
    EXPECT_EQ(LastPrompt(), Text(77500));

    CPrompt::ResetTestHook();
    // The first field still holds P1 from the refused attempt, so the second name is enough to
    // make a pipe 20 long in plan.
    Type(dlg, CAutoLocPipeDlg::IDC_SECOND, L"P2");
    Click(dlg, CAutoLocPipeDlg::IDC_TURN_FIRST);
    Click(dlg, IDOK);
    EXPECT_TRUE(CPrompt::Shown().empty());
    EXPECT_FALSE(dlg.IsWindowVisible());
    Pnt first, second;
    line.GetFirstEnd(first);
    line.GetSecondEnd(second);
    EXPECT_DOUBLE_EQ(first.x, 1000.0);
    EXPECT_DOUBLE_EQ(first.y, 5010.0);
    EXPECT_DOUBLE_EQ(first.z, 100.0);
    EXPECT_DOUBLE_EQ(second.y, 5030.0);
    EXPECT_DOUBLE_EQ(second.z, 102.0);
    EXPECT_EQ(line.GetFirstName(), CString(L"P1"));
    EXPECT_EQ(line.GetSecondName(), CString(L"P2"));
    // A line given by two points belongs to no figure, which the link shows as -1.
    EXPECT_EQ(line.GetFigureLink(), -1);
    EXPECT_EQ(line.GetFirstShotChoice(), 1);
}

TEST_F(AutoLocLineDlgsTest, PipePicksOnlyStraightSegmentsOfFigures)
{
    pointdlg_test::UseScreen(m_app, true);
    CAutoLocPipeData line;
    CAutoLocPipeDlg dlg;
    dlg.Init(&line, nullptr);
    ASSERT_EQ(ShowLayoutDialog(&dlg), 1);
    // Two-point entries survive a switch of method.
    Type(dlg, CAutoLocPipeDlg::IDC_FIRST, L"P1");

    // A picked node stands for the segment from it to the next node. The arc rows therefore pick
    // node 1 (W2), whose segment ends at the curved W3, and the last row picks node 2, which has
    // no next.
    const struct {
        const char* what;
        int source;
        short thirdKind;
        int node;   // which node of the figure is picked
        UINT refusal;
    } picks[] = {
        {"a line from a drawing", 6, 0, 0, 15681},
        {"a figure of source 7", 7, 0, 0, 15682},
        {"an arc: centre the shorter way", 0, 1, 1, 15683},
        {"an arc: centre the longer way", 0, 2, 1, 15683},
        {"an arc through a point", 0, 3, 1, 15683},
        {"the last node: no point follows", 0, 0, 2, 77502},
    };
    for (const auto& c : picks) {
        SCOPED_TRACE(c.what);
        CPrompt::ResetTestHook();
        SegmentPnt* node = AddFigure(c.source, c.thirdKind);
        for (int i = 0; i < c.node; ++i)
            node = node->next;
        dlg.OnLinePicked(node);
        EXPECT_EQ(LastPrompt(), Text(c.refusal));
        // A refused pick still switches the method to the figure line, but without a segment. OK
        // then has nothing to work with and gives its own message, 15679, instead of falling back
        // on the two points.
        EXPECT_EQ(dlg.GetMethod(), CAutoLocPipeDlg::kByFigureLine);
        EXPECT_EQ(dlg.GetPickedSegment(), nullptr);
        EXPECT_TRUE(dlg.IsWindowVisible());
        CPrompt::ResetTestHook();
        Click(dlg, IDOK);
        EXPECT_EQ(LastPrompt(), Text(15679));
    }
    // No segment, or one of no figure: nothing is said.
    CPrompt::ResetTestHook();
    dlg.OnLinePicked(nullptr);
    // This node was never put into a figure, unlike those from AddFigure, so it stands for a pick
    // that hit nothing usable.
    SegmentPnt loose;
    dlg.OnLinePicked(&loose);
    EXPECT_TRUE(CPrompt::Shown().empty());

    // A straight segment fills the names and the link at once: the
    // description shows before OK.
    SegmentPnt* straight = AddFigure(0);
    dlg.OnLinePicked(straight);
    EXPECT_EQ(dlg.GetPickedSegment(), straight);
    EXPECT_EQ(line.GetFirstName(), CString(L"W1"));
    EXPECT_EQ(line.GetSecondName(), CString(L"W2"));
    // The six refused picks used up keys 201 to 218, so the link expected here is 219, the key of
    // this figure's W1.
    EXPECT_EQ(line.GetFigureLink(), straight->key);
    CString description;
    dlg.GetDlgItemText(CAutoLocPipeDlg::IDC_DESCRIPTION, description);
    EXPECT_NE(description, Text(15673));
    EXPECT_NE(description.Find(L"W1"), -1) << CStringA(description).GetString();
    EXPECT_TRUE(dlg.GetDlgItem(CAutoLocPipeDlg::IDC_SELECT_LINE)->IsWindowVisible());
    EXPECT_FALSE(dlg.GetDlgItem(CAutoLocPipeDlg::IDC_FIRST)->IsWindowVisible());
    EXPECT_TRUE(pointdlg_test::Shoot(&dlg, "autoloc_pipe_line_640x480.png"));
    Click(dlg, CAutoLocPipeDlg::IDC_TWO_POINTS);
    // The dialog keeps its typed names apart from the line data: the line already says W1, while
    // the two-point entry is still P1.
    EXPECT_EQ(dlg.GetFirstName(), CString(L"P1"));
    // Without the switch back, OK would judge the two-point entries, P1 and an empty second name,
    // and refuse them.
    Click(dlg, CAutoLocPipeDlg::IDC_FIGURE_LINE);

    CPrompt::ResetTestHook();
    Click(dlg, IDOK);
    EXPECT_TRUE(CPrompt::Shown().empty());
    Pnt first, second;
    line.GetFirstEnd(first);
    line.GetSecondEnd(second);
    EXPECT_DOUBLE_EQ(first.x, 990.0);
    EXPECT_DOUBLE_EQ(second.x, 1010.0);
    EXPECT_DOUBLE_EQ(second.y, 5020.0);
}

TEST_F(AutoLocLineDlgsTest, CancelHandsTheGivingUpToTheAutoLocator)
{
    // The services are declared before the scope that installs them and before the locator and
    // dialogs, so they are destroyed last and are still there for any call made on the way out.
    EndServices services;
    ScopedServices<CAutoLocServices> installed(&services);
    CAutoLocator locator;
    CAutoLocPipeDlg pipe(&locator);
    CAutoLocWallDlg wall(&locator);
    // A known starting value, so that the check at the end can tell an untouched option from one
    // that Cancel has written.
    m_app.Stake.m_UseStakeList = 0;
    pipe.Init(locator.GetPipeData(), nullptr);
    ASSERT_EQ(ShowLayoutDialog(&pipe), 1);
    Click(pipe, IDCANCEL);
    EXPECT_FALSE(pipe.IsWindowVisible());
    ASSERT_EQ(services.Ends.size(), 1u);
    EXPECT_EQ(services.Ends[0], 0);

    wall.Init(locator.GetPipeData(), nullptr);
    ASSERT_EQ(ShowLayoutDialog(&wall), 1);
    pointdlg_test::TapItem(&wall, CAutoLocWallDlg::IDC_USE_LIST);
    EXPECT_EQ(wall.IsDlgButtonChecked(CAutoLocWallDlg::IDC_USE_LIST), static_cast<UINT>(BST_CHECKED));
    Click(wall, IDCANCEL);
    EXPECT_FALSE(wall.IsWindowVisible());
    ASSERT_EQ(services.Ends.size(), 2u);
    EXPECT_EQ(services.Ends[1], 0);
    // The tick made above shows in the check box, yet the manager still has 0, so giving up
    // discards the choice.
    EXPECT_EQ(m_app.Stake.m_UseStakeList, 0) << "Cancel leaves the staking list option";
}

TEST_F(AutoLocLineDlgsTest, WallRefusesWhatGivesNoLayoutAndWritesTheWallPoints)
{
    CAutoLocPipeData line;
    CAutoLocWallDlg dlg;
    const Pnt d1 = m_app.FindPoint(L"D1")->getPnt();
    dlg.Init(&line, &d1);
    ASSERT_EQ(ShowLayoutDialog(&dlg), 1);
    CString shown;
    dlg.GetDlgItemText(CAutoLocWallDlg::IDC_POINT, shown);
    EXPECT_EQ(shown, CString(L"D1"));
    EXPECT_EQ(dlg.GetSource(), CAutoLocWallDlg::kMeasured);
    EXPECT_TRUE(pointdlg_test::Shoot(&dlg, "autoloc_wall_measured_480x640.png"));

    // The order of the checks shows in the first row: all three names are empty, and the layout
    // point is the one reported. The later rows fill in one more entry at a time to reach the next
    // refusal.
    const struct {
        const char* what;
        int source;
        const wchar_t* point;
        const wchar_t* first;
        const wchar_t* second;
        UINT refusal;   // 0: accepted
    } cases[] = {
        {"no layout point, before the wall points", CAutoLocWallDlg::IDC_TWO_POINTS, L"", L"", L"", 15701},
        {"no first wall point", CAutoLocWallDlg::IDC_TWO_POINTS, L"D1", L"X", L"P2", 15702},
        {"no second wall point", CAutoLocWallDlg::IDC_TWO_POINTS, L"D1", L"P1", L"", 15703},
        {"wall points within the tolerance", CAutoLocWallDlg::IDC_TWO_POINTS, L"D1", L"P1", L"NEAR", 77501},
        {"figure line without a segment", CAutoLocWallDlg::IDC_FIGURE_LINE, L"D1", L"", L"", 15679},
        {"a measured wall needs only the point", CAutoLocWallDlg::IDC_MEASURE_WALL, L"D1", L"", L"", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CPrompt::ResetTestHook();
        // The source is chosen before the names are typed and before OK, because it decides which
        // entries OK looks at: the last row passes with both wall names empty.
        Click(dlg, c.source);
        Type(dlg, CAutoLocWallDlg::IDC_POINT, c.point);
        Type(dlg, CAutoLocWallDlg::IDC_FIRST, c.first);
        Type(dlg, CAutoLocWallDlg::IDC_SECOND, c.second);
        Click(dlg, IDOK);
        EXPECT_EQ(LastPrompt(), c.refusal ? Text(c.refusal) : CString());
        EXPECT_EQ(dlg.IsWindowVisible() != 0, c.refusal != 0);
        if (!c.refusal) {
            Pnt w1, w2;
            EXPECT_FALSE(line.GetWallPoints(w1, w2)) << "a measured wall starts with no wall points";
        }
        // An accepted row hides the dialog, so it is shown again for whatever follows. After the
        // last row this leaves it open for the two-point layout below, with D1 still in the point
        // field.
        ShowLayoutDialog(&dlg);
    }

    // By two points the wall points are stored; the source survives a new
    // layout started from another point.
    Click(dlg, CAutoLocWallDlg::IDC_TWO_POINTS);
    Type(dlg, CAutoLocWallDlg::IDC_FIRST, L"P1");
    Type(dlg, CAutoLocWallDlg::IDC_SECOND, L"P2");
    Click(dlg, IDOK);
    Pnt w1, w2;
    ASSERT_TRUE(line.GetWallPoints(w1, w2));
    EXPECT_DOUBLE_EQ(w1.y, 5010.0);
    EXPECT_DOUBLE_EQ(w2.y, 5030.0);
    const Pnt d2 = m_app.FindPoint(L"D2")->getPnt();
    // Starting again on the same dialog replaces the point name but keeps the source, so a row of
    // points can be laid out from one wall without choosing it anew.
    dlg.Init(&line, &d2);
    ShowLayoutDialog(&dlg);
    EXPECT_EQ(dlg.GetSource(), CAutoLocWallDlg::kByTwoPoints);
    dlg.GetDlgItemText(CAutoLocWallDlg::IDC_POINT, shown);
    EXPECT_EQ(shown, CString(L"D2"));

    // A picked straight segment gives the wall points at OK.
    SegmentPnt* straight = AddFigure(0);
    dlg.OnLinePicked(straight);
    EXPECT_EQ(dlg.GetSource(), CAutoLocWallDlg::kByFigureLine);
    EXPECT_TRUE(dlg.GetDlgItem(CAutoLocWallDlg::IDC_SELECT_LINE)->IsWindowVisible());
    EXPECT_FALSE(dlg.GetDlgItem(CAutoLocWallDlg::IDC_FIRST)->IsWindowVisible());
    EXPECT_TRUE(pointdlg_test::Shoot(&dlg, "autoloc_wall_line_480x640.png"));
    Click(dlg, IDOK);
    // The line still held P1 and P2 from the layout before, both at east 1000. Reading 990 and
    // 1010 shows that OK replaced them with W1 and W2.
    ASSERT_TRUE(line.GetWallPoints(w1, w2));
    EXPECT_DOUBLE_EQ(w1.x, 990.0);
    EXPECT_DOUBLE_EQ(w2.x, 1010.0);

    // An arc is refused and leaves the figure-line source with no segment.
    ShowLayoutDialog(&dlg);
    CPrompt::ResetTestHook();
    // The node after the first is W2, whose segment ends at the curved W3. The straight segment
    // accepted before is dropped as well, so the next OK cannot quietly reuse it.
    dlg.OnLinePicked(AddFigure(0, 2)->next);
    EXPECT_EQ(LastPrompt(), Text(15707));
    EXPECT_EQ(dlg.GetPickedSegment(), nullptr);
    CPrompt::ResetTestHook();
    Click(dlg, IDOK);
    EXPECT_EQ(LastPrompt(), Text(15679));
}

TEST_F(AutoLocLineDlgsTest, WallStepsThroughThePointsAndNearestWithoutAnInstrumentOnlyToggles)
{
    pointdlg_test::UseScreen(m_app, true);
    CAutoLocPipeData line;
    CAutoLocWallDlg dlg;
    const Pnt d1 = m_app.FindPoint(L"D1")->getPnt();
    dlg.Init(&line, &d1);
    ASSERT_EQ(ShowLayoutDialog(&dlg), 1);
    EXPECT_TRUE(pointdlg_test::Shoot(&dlg, "autoloc_wall_measured_640x480.png"));
    StkManager& stk = m_app.Stake;

    // The nearest option turns over; no instrument: the point stays.
    stk.SetFindNextNearest(0);
    Click(dlg, CAutoLocWallDlg::IDC_NEAREST);
    EXPECT_EQ(stk.m_FindNextNearest, 1);
    EXPECT_EQ(dlg.GetPointName(), CString(L"D1"));
    EXPECT_TRUE(CPrompt::Shown().empty());

    // Next and Previous move the name and turn the nearest option off.
    Click(dlg, CAutoLocWallDlg::IDC_NEXT);
    EXPECT_EQ(stk.m_FindNextNearest, 0);
    EXPECT_EQ(dlg.GetPointName(), CString(L"D2"));
    Click(dlg, CAutoLocWallDlg::IDC_PREVIOUS);
    EXPECT_EQ(dlg.GetPointName(), CString(L"D1"));

    // A name that names no point: nothing moves, the option stays.
    stk.SetFindNextNearest(1);
    Type(dlg, CAutoLocWallDlg::IDC_POINT, L"NOPE");
    Click(dlg, CAutoLocWallDlg::IDC_NEXT);
    EXPECT_EQ(dlg.GetPointName(), CString(L"NOPE"));
    EXPECT_EQ(stk.m_FindNextNearest, 1);

    Click(dlg, CAutoLocWallDlg::IDC_TWO_POINTS);
    EXPECT_TRUE(dlg.GetDlgItem(CAutoLocWallDlg::IDC_FIRST)->IsWindowVisible());
    EXPECT_TRUE(pointdlg_test::Shoot(&dlg, "autoloc_wall_points_640x480.png"));
}

} // namespace
