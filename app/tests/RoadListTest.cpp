// The road tool bar and the road list on the program's frame: the bar's
// buttons by the current road and its place among the project's roads,
// stepping through the roads; the list of an empty project, new roads and
// their names, the set that holds the selected road, and deleting a road
// (its file written, valid and read back without it; a road being staked
// kept; every holder of the road let go); both screens at both shapes.
#include "AlignSettings.h"
#include "AlignmentDlg.h"
#include "AlignmentElementsVL.h"
#include "AlignmentVL.h"
#include "LXDocVL.h"
#include "LandXMLReader.h"
#include "PersonInput.h"
#include "PointsFrameFixture.h"
#include "Prompt.h"
#include "RoadTool.h"
#include "StakeBar.h"
#include "StkManager.h"
#include "UiTestHooks.h"
#include "ViewServices.h"

#include <filesystem>
#include <set>

namespace {

class RoadListTest : public PointsFrameTest {
protected:
    void Open(int w = 480, int h = 640)
    {
        MakeFrame(w, h, {});
        if (HasFatalFailure())
            return;
        CPrompt::ResetTestHook();
    }
    void TearDown() override
    {
        CPrompt::ResetTestHook();
        PointsFrameTest::TearDown();
    }
    StkManager* Stake() { return m_app.GetStakeManager(); }
    CAlignmentDlg* List() { return Stake()->GetAlignmentDlg(); }
    CRoadTool* Tool() { return m_frame->GetRoadTool(); }
    // The project's first road set (made by the list when there is none).
    Alignments* ProjectSet()
    {
        AlignmentsCollectionVL* sets = m_doc->GetLXDoc()->GetAlignments();
        if (sets->GetMap().GetCount() == 0) {
            List()->FillList();
            List()->HideModeless();
        }
        return sets->GetMap().begin()->second;
    }
    // A road of one straight of the length northwards from the project's
    // corner, in the project's first set.
    AlignmentVL* AddRoad(const wchar_t* name, double length, double east = kEast)
    {
        Alignments* set = ProjectSet();
        auto* road = new AlignmentVL(set->GetAlignmentCollection());
        road->InitNew(set, name);
        CoordGeomVL* geom = road->GetGeometry();
        auto* line = new LineVL(geom);
        line->SetEndPoints(Pnt(nullptr, east, kNorth, Pnt::kUnset), Pnt(nullptr, east, kNorth + length, Pnt::kUnset));
        geom->GeomList().push_back(line);
        return road;
    }
    bool Enabled(UINT id)
    {
        CWnd* w = Tool()->GetDlgItem(static_cast<int>(id));
        return w && w->IsWindowEnabled();
    }
    void TapTool(UINT id) { TapAsPerson(Tool()->GetDlgItem(static_cast<int>(id))); }
    void TapList(UINT id) { TapAsPerson(List()->GetDlgItem(static_cast<int>(id))); }
    // Taps the list's row whose text and kind (1 road, 0 set) match.
    void TapRow(const CString& text, int kind)
    {
        CGridCtrl& grid = List()->GetGrid();
        for (int row = 0; row < List()->GetRowCount(); ++row) {
            if (grid.GetItemText(row, 0) != text || List()->GetRowObject(row)->GetKind() != kind)
                continue;
            CRect cell;
            ASSERT_TRUE(grid.GetCellRect(row, 0, &cell));
            vl::ui::test::Tap(&grid, cell.CenterPoint());
            vl::ui::test::ProcessEvents();
            return;
        }
        ADD_FAILURE() << "no row " << CStringA(text).GetString();
    }
    std::set<CString> RoadNames()
    {
        std::set<CString> names;
        for (auto& [key, road] : ProjectSet()->GetAlignments())
            names.insert(key);
        return names;
    }
    // The list with a road selected and the tool on that road, rendered.
    void RenderBoth(int w, int h)
    {
        Open(w, h);
        if (HasFatalFailure())
            return;
        AlignmentVL* road = AddRoad(L"Main Street", 100.0);
        AddRoad(L"Side Road", 60.0, kEast + 30.0);
        ShowList();
        TapRow(L"Main Street", 1);
        const std::string suffix = std::to_string(w) + "x" + std::to_string(h) + ".png";
        EXPECT_TRUE(vl::ui::RenderToPng(List(), ShotPath("road_list_" + suffix)));
        List()->HideModeless();
        ViewServices::Get().SetPickedRoad(road);
        m_frame->ShowRoadTool(1);
        vl::ui::test::ProcessEvents();
        EXPECT_TRUE(vl::ui::RenderToPng(m_frame, ShotPath("road_tool_" + suffix)));
    }
    void ShowList()
    {
        Stake()->ShowAlignmentManager();
        vl::ui::test::ProcessEvents();
    }
};

TEST_F(RoadListTest, ToolButtonsFollowTheCurrentRoadAndItsPlace)
{
    Open();
    if (HasFatalFailure())
        return;
    AlignmentVL* north = AddRoad(L"North", 100.0);
    AlignmentVL* south = AddRoad(L"South", 50.0, kEast + 20.0);
    struct Case {
        const char* name;
        AlignmentVL* picked;
        bool stake, offsets, previous, next;
    };
    const Case cases[] = {
        {"no road picked", nullptr, false, false, false, true},
        {"the first road", north, true, true, true, true},
        {"the last road", south, true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The map's pick records the road and opens the tool.
        ViewServices::Get().SetPickedRoad(c.picked);
        m_frame->ShowRoadTool(1);
        vl::ui::test::ProcessEvents();
        EXPECT_EQ(m_frame->GetCurrentMode(), 32);
        EXPECT_EQ(m_doc->GetActiveAlignment(), c.picked);
        EXPECT_TRUE(Enabled(CRoadTool::IDC_ROAD_MANAGER));
        EXPECT_EQ(Enabled(CRoadTool::IDC_STAKE_ROAD), c.stake);
        EXPECT_EQ(Enabled(CRoadTool::IDC_ROAD_OFFSETS), c.offsets);
        EXPECT_EQ(Enabled(CRoadTool::IDC_PREV_ROAD), c.previous);
        EXPECT_EQ(Enabled(CRoadTool::IDC_NEXT_ROAD), c.next);
        EXPECT_TRUE(Enabled(CRoadTool::IDC_ROAD_OPTIONS));
        EXPECT_TRUE(Enabled(CRoadTool::IDC_CLOSE));
        TapTool(CRoadTool::IDC_CLOSE);
        EXPECT_EQ(m_frame->GetCurrentMode(), 3);
    }

    // Stepping by taps: previous from the first road leaves none, next
    // from none is the first, next again the last.
    ViewServices::Get().SetPickedRoad(north);
    m_frame->ShowRoadTool(1);
    vl::ui::test::ProcessEvents();
    TapTool(CRoadTool::IDC_PREV_ROAD);
    EXPECT_EQ(m_doc->GetActiveAlignment(), nullptr);
    EXPECT_FALSE(Enabled(CRoadTool::IDC_STAKE_ROAD));
    TapTool(CRoadTool::IDC_NEXT_ROAD);
    EXPECT_EQ(m_doc->GetActiveAlignment(), north);
    TapTool(CRoadTool::IDC_NEXT_ROAD);
    EXPECT_EQ(m_doc->GetActiveAlignment(), south);
    EXPECT_FALSE(Enabled(CRoadTool::IDC_NEXT_ROAD));

    // Offsets: the offset bar on the road; Road Manager: the road's
    // settings.
    TapTool(CRoadTool::IDC_ROAD_OFFSETS);
    EXPECT_EQ(m_frame->GetCurrentMode(), 14);
    m_frame->ShowOffsetToolbar(0);
    ViewServices::Get().SetPickedRoad(south);
    m_frame->ShowRoadTool(1);
    TapTool(CRoadTool::IDC_ROAD_MANAGER);
    CAlignSettings* settings = Stake()->GetRoadSettingsDlg();
    EXPECT_TRUE(settings->IsWindowVisible());
    EXPECT_EQ(settings->GetAlignment(), south);
    settings->HideModeless();

    // Road Manager without a current road does nothing.
    TapTool(CRoadTool::IDC_PREV_ROAD);
    TapTool(CRoadTool::IDC_PREV_ROAD);
    ASSERT_EQ(m_doc->GetActiveAlignment(), nullptr);
    CPrompt::ResetTestHook();
    TapTool(CRoadTool::IDC_ROAD_MANAGER);
    EXPECT_TRUE(CPrompt::Shown().empty());
    EXPECT_EQ(m_frame->GetCurrentMode(), 32);
}

TEST_F(RoadListTest, AnEmptyProjectGetsARoadSetAndTheFirstRoadName)
{
    Open();
    if (HasFatalFailure())
        return;
    ShowList();
    // One set, named after the project, listed under the project's name.
    AlignmentsCollectionVL* sets = m_doc->GetLXDoc()->GetAlignments();
    ASSERT_EQ(sets->GetMap().GetCount(), 1);
    EXPECT_NE(sets->GetMap().Find(L"PtsP"), nullptr);
    ASSERT_EQ(List()->GetRowCount(), 1);
    EXPECT_EQ(List()->GetGrid().GetItemText(0, 0), CString(L"PtsP"));
    EXPECT_FALSE(List()->GetDlgItem(CAlignmentDlg::IDC_SELECT_ROAD)->IsWindowEnabled());
    EXPECT_FALSE(List()->GetDlgItem(CAlignmentDlg::IDC_DELETE_ROAD)->IsWindowEnabled());

    // The proposal is taken: the road is made, selected, and its settings
    // open on it in place of the list.
    CPrompt::ScriptAnswer(1);
    TapList(CAlignmentDlg::IDC_NEW_ROAD);
    ASSERT_GE(CPrompt::Shown().size(), 1u);
    EXPECT_EQ(CPrompt::Shown()[0].title, CString(L"New Road in PtsP"));
    EXPECT_EQ(CPrompt::Shown()[0].input, CString(L"Road 1"));
    EXPECT_EQ(RoadNames(), (std::set<CString>{L"Road 1"}));
    ASSERT_NE(List()->GetSelectedRoad(), nullptr);
    EXPECT_EQ(List()->GetSelectedRoad()->GetName(), CString(L"Road 1"));
    EXPECT_FALSE(List()->IsWindowVisible());
    CAlignSettings* settings = Stake()->GetRoadSettingsDlg();
    EXPECT_TRUE(settings->IsWindowVisible());
    EXPECT_EQ(settings->GetAlignment(), List()->GetSelectedRoad());
    settings->HideModeless();
}

TEST_F(RoadListTest, ADuplicateNameIsAskedAgainAndCancelMakesNothing)
{
    Open();
    if (HasFatalFailure())
        return;
    AddRoad(L"Road 1", 10.0);
    ShowList();
    CPrompt::ScriptAnswer(1, L"Road 1");   // the name is taken
    CPrompt::ScriptAnswer(0);              // the warning's OK
    CPrompt::ScriptAnswer(0);              // the second question cancelled
    TapList(CAlignmentDlg::IDC_NEW_ROAD);
    const auto& shown = CPrompt::Shown();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].input, CString(L"Road 2"));
    EXPECT_EQ(shown[1].title, CString(L"Road Name"));
    EXPECT_EQ(shown[1].message, CString(L"The road set already holds a road named Road 1."));
    EXPECT_EQ(shown[2].input, CString(L"Road 1"));
    EXPECT_EQ(RoadNames(), (std::set<CString>{L"Road 1"}));
    EXPECT_TRUE(List()->IsWindowVisible());
}

TEST_F(RoadListTest, TheSetOfTheSelectedRoadStaysOpen)
{
    Open();
    if (HasFatalFailure())
        return;
    AlignmentVL* road = AddRoad(L"Main", 10.0);
    ShowList();
    struct Case {
        const char* name;
        bool selectFirst;
        int rowsAfterTap;
    };
    const Case cases[] = {
        {"nothing selected: the set closes", false, 1},
        {"its road selected: the set stays open", true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectSet()->SetExpanded(1);
        List()->FillList();
        if (c.selectFirst) {
            TapRow(L"Main", 1);
            EXPECT_EQ(List()->GetSelectedRoad(), road);
            EXPECT_EQ(m_doc->GetActiveAlignment(), road);
            EXPECT_TRUE(List()->GetDlgItem(CAlignmentDlg::IDC_DELETE_ROAD)->IsWindowEnabled());
        }
        TapRow(L"PtsP", 0);
        EXPECT_EQ(List()->GetRowCount(), c.rowsAfterTap);
    }
}

TEST_F(RoadListTest, DeleteWritesAValidFileThatReadsBackWithoutTheRoad)
{
    Open();
    if (HasFatalFailure())
        return;
    AddRoad(L"A&B", 40.0);
    AddRoad(L"<C> \"D\"", 30.0, kEast + 5.0);
    AlignmentVL* gone = AddRoad(L"Gone", 20.0, kEast + 10.0);
    // Holders of the road: the document's and staking's current road, the
    // last pick on the map, the stake bar's road to return to.
    Stake()->m_pCurrentRoad = gone;
    ViewServices::Get().SetPickedRoad(gone);
    ShowList();
    TapRow(L"Gone", 1);
    ASSERT_EQ(m_doc->GetActiveAlignment(), gone);

    CPrompt::ScriptAnswer(1);
    TapList(CAlignmentDlg::IDC_DELETE_ROAD);
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_EQ(CPrompt::Shown()[0].title, CString(L"Delete Road"));
    EXPECT_EQ(CPrompt::Shown()[0].message, CString(L"Delete road \"Gone\" and write its file?"));
    EXPECT_EQ(RoadNames(), (std::set<CString>{L"A&B", L"<C> \"D\""}));
    EXPECT_EQ(List()->GetSelectedRoad(), nullptr);
    EXPECT_EQ(m_doc->GetActiveAlignment(), nullptr);
    EXPECT_EQ(Stake()->m_pCurrentRoad, nullptr);
    EXPECT_EQ(ViewServices::Get().GetPickedRoad(), nullptr);
    EXPECT_EQ(List()->GetRowCount(), 3);

    // The project's file: valid against the schema, read back without the
    // road, with the names as they were.
    const std::string host = vl::test::HostPath(std::wstring(m_doc->GetLXDoc()->GetUserXmlPath().GetString()));
    ASSERT_TRUE(std::filesystem::exists(host));
    bool ok = false;
    const std::string report = vl::test::RunCommand("xmllint --noout --schema '" + vl::test::SourceDir() +
                                                        "/testdata/landxml/LandXML-1.0.xsd' '" + host + "' 2>&1",
                                                    ok);
    EXPECT_TRUE(ok) << report << vl::test::ReadHostFile(host);
    LXDocVL back;
    LandXML reader;
    Units units;
    CString error, warnings;
    ASSERT_TRUE(reader.Load(m_doc->GetLXDoc()->GetUserXmlPath(), &back, &units, &error, &warnings))
        << CStringA(error).GetString();
    std::set<CString> names;
    for (auto& [setName, set] : back.GetAlignments()->GetMap())
        for (auto& [key, road] : set->GetAlignments())
            names.insert(road->GetName());
    EXPECT_EQ(names, (std::set<CString>{L"A&B", L"<C> \"D\""}));
}

TEST_F(RoadListTest, ARoadBeingStakedIsKept)
{
    Open();
    if (HasFatalFailure())
        return;
    AlignmentVL* road = AddRoad(L"Staked", 40.0);
    ASSERT_EQ(m_frame->ShowStakeBar(1, road, nullptr, 0), 1);
    vl::ui::test::ProcessEvents();
    ASSERT_EQ(m_frame->GetStakeBar()->GetAlignment(), road);
    ShowList();
    TapRow(L"Staked", 1);
    TapList(CAlignmentDlg::IDC_DELETE_ROAD);
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_EQ(CPrompt::Shown()[0].message,
              CString(L"Road \"Staked\" is being staked. Close road staking first, then delete the road."));
    EXPECT_EQ(RoadNames(), (std::set<CString>{L"Staked"}));

    // Staking closed: the road goes, and the bar no longer holds it.
    m_frame->ShowStakeBar(0);
    vl::ui::test::ProcessEvents();
    if (!List()->IsWindowVisible())
        ShowList();
    TapRow(L"Staked", 1);
    CPrompt::ResetTestHook();
    CPrompt::ScriptAnswer(1);
    TapList(CAlignmentDlg::IDC_DELETE_ROAD);
    EXPECT_TRUE(RoadNames().empty());
    EXPECT_EQ(m_frame->GetStakeBar()->GetAlignment(), nullptr);
    EXPECT_EQ(m_frame->GetStakeBar()->GetReturnAlignment(), nullptr);
}

TEST_F(RoadListTest, RendersInPortrait)
{
    RenderBoth(480, 640);
}

TEST_F(RoadListTest, RendersInLandscape)
{
    RenderBoth(640, 480);
}

} // namespace
