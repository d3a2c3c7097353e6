// The point database grid: columns, the row -> record mapping in both
// filter modes, sorting by header taps, station, offset and cut/fill against
// the current alignment, and deleting rows.
#include "CgPointGridModel.h"

#include "../../model/tests/AlignmentTestSupport.h"
#include "CgPointDB.h"
#include "CgPointsVL.h"
#include "CoordAvCollectionManager.h"
#include "GridCtrl.h"
#include "LoadStr.h"
#include "ProfileVL.h"
#include "SysMetrics.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr double kUnsetPointGridModel = -99999999.0;
const wchar_t* const kPathPointGridModel = L"\\VL Projects\\Job1\\Job1.dbf";

// A window holding the grid; header taps reach the model as the point
// database dialog passes them on.
class GridHost : public CWnd {
public:
    GridHost(CgPointGridModel& model, int cx, int cy) : m_Model(model)
    {
        EXPECT_TRUE(CreateEx(0, nullptr, L"Points", WS_POPUP | WS_VISIBLE, CRect(0, 0, cx, cy), nullptr, 0));
        EXPECT_TRUE(grid.Create(CRect(0, 0, cx, cy), this, 1150));
        grid.SetHeaderSort(FALSE);
    }
    ~GridHost() override
    {
        if (grid.GetSafeHwnd())
            grid.DestroyWindow();
        if (m_hWnd)
            DestroyWindow();
    }
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) override
    {
        auto* nm = reinterpret_cast<NM_GRIDVIEW*>(lParam);
        if (nm->hdr.code == GVN_COLUMNCLICK)
            m_Model.OnGridHeaderClick(&grid, nm->iRow, nm->iColumn);
        *pResult = 0;
        return TRUE;
    }
    CGridCtrl grid;

private:
    CgPointGridModel& m_Model;
};

class PointGridModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vl::ui::SetScreenSize(480, 640);
        vl::test::WriteHostFile(vl::test::HostPath(L"\\VL Projects\\Job1\\Job1.ini"), "");
        std::filesystem::remove(vl::test::HostPath(kPathPointGridModel));
        ASSERT_EQ(points.OpenDatabase(kPathPointGridModel), 1);
        CCgPointDB* db = points.GetDatabase();
        // name, easting, northing, elevation, code
        struct P {
            const wchar_t* name;
            double e, n, z;
            const wchar_t* code;
        };
        for (const P& p : std::vector<P>{{L"2", 5, 100, 50, L"IP"},
                                          {L"10", -3, 300, kUnsetPointGridModel, L"TREE"},
                                          {L"1", 2, 200, 52, L"FENCE"},
                                          {L"b3", 400, -50, 10, L"IP"},
                                          {L"A5", 1, 400, 61, L"CURB"}}) {
            CgPointRecord r;
            r.name = p.name;
            r.east = p.e;
            r.north = p.n;
            r.elev = p.z;
            r.code = p.code;
            ASSERT_EQ(db->RecAdd(r, 0), 1);
        }
        ASSERT_EQ(points.LoadPoints(), 1);
        model.SetServices(Services());
        // An alignment due north from station 0, and a profile rising 1 in 100.
        AlignmentBuilder b(road, 0);
        b.Line(At(0, 0), At(0, 1000));
        auto* profile = new Profile(road.GetProfiles());
        road.GetProfiles()->GetMap().SetAt(L"Design", profile);
        auto* vertical = new ProfAlignVL(profile->ProfAlign());
        vertical->setName(L"FG");
        profile->ProfAlign()->GetMap().SetAt(L"FG", vertical);
        for (double s : {0.0, 1000.0}) {
            auto* pvi = new PVI(vertical);
            pvi->setStation(s);
            pvi->setElevation(50.0 + s / 100.0);
            vertical->PVIElements().push_back(pvi);
        }
    }
    void TearDown() override { vl::ui::SetScreenSize(480, 640); }

    CgPointGridModel::Services Services()
    {
        CgPointGridModel::Services s;
        s.currentAlignment = [this] { return current; };
        s.averagingList = [this] { return &averaging; };
        s.deletePoint = [this](CgPoint* p) {
            deletedNames.push_back(p->getName());
            points.DeletePoint(p);
            return 1;
        };
        s.writeDeletedRecord = [this](const CString& name) { rawDeleted.push_back(name); };
        s.deleteProgress = [this](int done, int) { return cancelAfter > 0 && done >= cancelAfter; };
        return s;
    }
    std::vector<CString> Column(const CGridCtrl& grid, int col)
    {
        std::vector<CString> texts;
        for (int r = 1; r < grid.GetRowCount(); ++r)
            texts.push_back(grid.GetItemText(r, col));
        return texts;
    }
    static std::vector<CString> Names(std::initializer_list<const wchar_t*> names)
    {
        return std::vector<CString>(names.begin(), names.end());
    }
    void Select(CGridCtrl& grid, int first, int last)
    {
        grid.SetSelectedRange(first, 0, last, grid.GetColumnCount() - 1);
    }

    AlignmentTestApp app;
    CgPointsVL points;
    CgPointGridModel model{&points};
    AlignmentVL road;
    AlignmentVL* current = nullptr;
    CCoordAv_CollectionManager averaging;
    std::vector<CString> deletedNames, rawDeleted;
    int cancelAfter = 0;
};

TEST_F(PointGridModelTest, ColumnsRowsAndNameOrder)
{
    GridHost host(model, 480, 640);
    model.SetupGrid(&host.grid, 1, 0);
    EXPECT_EQ(host.grid.GetColumnCount(), 10);
    EXPECT_EQ(host.grid.GetRowCount(), 6);
    EXPECT_EQ(host.grid.GetItemText(0, 0), CString(CLoadStr(27551)));
    // Coordinate headers follow the unit settings' order (north, east, elevation).
    CSurveyUtilityBase* util = app.UtilBase();
    EXPECT_EQ(host.grid.GetItemText(0, 1), util->GetCoordLabel(0));
    EXPECT_EQ(host.grid.GetItemState(0, 0) & (GVIS_SORTASC | GVIS_SORTDESC), UINT(GVIS_SORTASC));
    // Names in the point-name order: numbers by value, letters without case.
    EXPECT_EQ(Column(host.grid, 0), Names({L"1", L"2", L"10", L"A5", L"b3"}));
    EXPECT_EQ(host.grid.GetItemText(1, 1), CString(L"200.000000"));   // north of 1
    EXPECT_EQ(host.grid.GetItemText(3, 3), CString());                // 10 has no elevation
    EXPECT_EQ(host.grid.GetItemText(1, 4), CString(L"FENCE"));
    EXPECT_EQ(host.grid.GetItemBkColour(1, 1), CgPointGridModel::kOddRowColour);
    EXPECT_EQ(host.grid.GetItemBkColour(2, 1), CgPointGridModel::kEvenRowColour);

    current = &road;
    model.SetupGrid(&host.grid, 1, 0);
    EXPECT_EQ(host.grid.GetColumnCount(), 13);
    host.grid.EnsureVisible(1, 12);
    EXPECT_EQ(host.grid.GetItemText(0, 10), CString(CLoadStr(23897)));
    EXPECT_EQ(host.grid.GetItemText(0, 12), CString(CLoadStr(16229)));
    EXPECT_EQ(model.UpdateAlignmentColumns(nullptr), 10);
}

TEST_F(PointGridModelTest, HeaderTapsSortAndReverse)
{
    current = &road;
    GridHost host(model, 480, 640);
    model.SetupGrid(&host.grid, 1, 0);
    vl::ui::test::ProcessEvents();
    const auto tapHeader = [&](int col) {
        host.grid.EnsureVisible(1, col);
        CRect cell;
        ASSERT_TRUE(host.grid.GetCellRect(0, col, &cell));
        vl::ui::test::Tap(&host.grid, POINT{cell.CenterPoint().x, cell.CenterPoint().y});
        vl::ui::test::ProcessEvents();
    };
    tapHeader(1);   // northing
    EXPECT_EQ(model.GetSortField(), CCgPointDB::FLD_NORTH);
    EXPECT_EQ(Column(host.grid, 0), Names({L"b3", L"2", L"1", L"10", L"A5"}));
    EXPECT_EQ(host.grid.GetItemState(0, 1) & (GVIS_SORTASC | GVIS_SORTDESC), UINT(GVIS_SORTASC));
    EXPECT_EQ(host.grid.GetItemState(0, 0) & (GVIS_SORTASC | GVIS_SORTDESC), 0u);
    tapHeader(1);
    EXPECT_EQ(model.GetSortField(), -CCgPointDB::FLD_NORTH);
    EXPECT_EQ(Column(host.grid, 0), Names({L"A5", L"10", L"1", L"2", L"b3"}));
    EXPECT_EQ(host.grid.GetItemState(0, 1) & (GVIS_SORTASC | GVIS_SORTDESC), UINT(GVIS_SORTDESC));
    // Station, offset and cut/fill headers do not sort.
    for (int col : {10, 11, 12}) {
        tapHeader(col);
        EXPECT_EQ(model.GetSortField(), -CCgPointDB::FLD_NORTH);
    }
    // Elevation ascending: the point without one comes last.
    tapHeader(3);
    EXPECT_EQ(Column(host.grid, 0), Names({L"b3", L"2", L"1", L"A5", L"10"}));
    // Back to names, then reversed: the name order turns round.
    tapHeader(0);
    EXPECT_EQ(Column(host.grid, 0), Names({L"1", L"2", L"10", L"A5", L"b3"}));
    tapHeader(0);
    EXPECT_EQ(Column(host.grid, 0), Names({L"b3", L"A5", L"10", L"2", L"1"}));
    EXPECT_EQ(model.GetNameOrderAscending(), 0);
    // A tap on a row selects it; the selected point is the row's.
    host.grid.EnsureVisible(2, 1);
    CRect cell;
    ASSERT_TRUE(host.grid.GetCellRect(2, 2, &cell));
    vl::ui::test::Tap(&host.grid, POINT{cell.CenterPoint().x, cell.CenterPoint().y});
    vl::ui::test::ProcessEvents();
    CgPoint* picked = model.GetSelectedPoint(&host.grid, 0);
    ASSERT_NE(picked, nullptr);
    EXPECT_EQ(picked->getName(), CString(L"A5"));

    const std::string dir = vl::test::BuildDir() + "/screenshots";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(vl::ui::RenderToPng(&host, dir + "/point_grid_480x640.png"));
    vl::ui::SetScreenSize(640, 480);
    GridHost wide(model, 640, 480);
    model.SetupGrid(&wide.grid, 1, 0);
    EXPECT_TRUE(vl::ui::RenderToPng(&wide, dir + "/point_grid_640x480.png"));
}

TEST_F(PointGridModelTest, StationOffsetAndCutFill)
{
    current = &road;
    GridHost host(model, 1100, 640);
    model.SetupGrid(&host.grid, 1, 0);
    CSurveyUtilityBase* util = app.UtilBase();
    DistanceFormat station;
    station.station = 1;
    struct Row {
        int row;
        const wchar_t* name;
        double station, offset, cutFill;   // kUnsetPointGridModel: empty
    };
    // Rows in name order 1, 2, 10, A5, b3. The profile is at 50 + station/100.
    const std::vector<Row> rows = {
        {1, L"1", 200, 2, 52 - 52},
        {2, L"2", 100, 5, 51 - 50},
        {3, L"10", 300, -3, kUnsetPointGridModel},       // no elevation: no cut/fill
        {4, L"A5", 400, 1, 54 - 61},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        EXPECT_EQ(host.grid.GetItemText(r.row, 0), CString(r.name));
        EXPECT_EQ(host.grid.GetItemText(r.row, 10), util->FormatDistance(r.station, station));
        EXPECT_EQ(host.grid.GetItemText(r.row, 11), util->FormatDistance(r.offset, DistanceFormat{}));
        EXPECT_EQ(host.grid.GetItemText(r.row, 12),
                  r.cutFill == kUnsetPointGridModel ? CString() : util->FormatDistance(r.cutFill, DistanceFormat{}));
    }
    // b3 lies before the alignment's start: no station, offset or cut/fill.
    EXPECT_EQ(host.grid.GetItemText(5, 0), CString(L"b3"));
    for (int col : {10, 11, 12})
        EXPECT_EQ(host.grid.GetItemText(5, col), CString());
    // A changed profile is met at the next fill (the cache follows it).
    ProfAlignVL* vertical = road.GetProfiles()->GetMap().Find(L"Design")->ProfAlign()->GetMap().Find(L"FG");
    ProfAlignVL other;
    for (double s : {0.0, 1000.0}) {
        auto* pvi = new PVI(&other);
        pvi->setStation(s);
        pvi->setElevation(60.0);
        other.PVIElements().push_back(pvi);
    }
    road.m_pCurrentProfile = &other;
    EXPECT_EQ(host.grid.GetItemText(2, 12), util->FormatDistance(10, DistanceFormat{}));
    road.m_pCurrentProfile = vertical;
    EXPECT_EQ(host.grid.GetItemText(2, 12), util->FormatDistance(1, DistanceFormat{}));
}

TEST_F(PointGridModelTest, DeletingWalksBottomUpAndStopsOnCancel)
{
    GridHost host(model, 480, 640);
    model.SetupGrid(&host.grid, 1, 0);
    // A selection that starts at the header deletes nothing.
    Select(host.grid, 0, 2);
    model.DeleteSelectedRows(&host.grid);
    EXPECT_TRUE(deletedNames.empty());
    EXPECT_EQ(points.GetDatabase()->RecCount(), 5);

    // Rows 2-4 (2, 10, A5) from the bottom up.
    Select(host.grid, 2, 4);
    model.DeleteSelectedRows(&host.grid);
    EXPECT_EQ(deletedNames, Names({L"A5", L"10", L"2"}));
    EXPECT_EQ(rawDeleted, deletedNames);
    EXPECT_EQ(points.GetDatabase()->RecCount(), 2);
    EXPECT_EQ(host.grid.GetRowCount(), 3);
    EXPECT_EQ(Column(host.grid, 0), Names({L"1", L"b3"}));
    EXPECT_EQ(points.FindByName(L"2"), nullptr);

    // Cancelled after the first row: only the last row goes.
    deletedNames.clear();
    cancelAfter = 1;
    Select(host.grid, 1, 2);
    model.DeleteSelectedRows(&host.grid);
    EXPECT_EQ(deletedNames, Names({L"b3"}));
    EXPECT_EQ(Column(host.grid, 0), Names({L"1"}));

    // What is left reads back from the file.
    points.CloseDatabase();
    CgPointsVL again;
    ASSERT_EQ(again.OpenDatabase(kPathPointGridModel), 1);
    ASSERT_EQ(again.LoadPoints(), 1);
    EXPECT_EQ(again.GetCount(), 1u);
    EXPECT_NE(again.FindByName(L"1"), nullptr);
}

TEST_F(PointGridModelTest, DeletingUnderAColumnSortKeepsTheOrder)
{
    GridHost host(model, 480, 640);
    model.SetupGrid(&host.grid, 1, 0);
    model.OnGridHeaderClick(&host.grid, 0, 1);   // northing: b3 2 1 10 A5
    Select(host.grid, 2, 3);
    model.DeleteSelectedRows(&host.grid);
    EXPECT_EQ(deletedNames, Names({L"1", L"2"}));
    EXPECT_EQ(Column(host.grid, 0), Names({L"b3", L"10", L"A5"}));
    model.OnGridHeaderClick(&host.grid, 0, 0);
    EXPECT_EQ(Column(host.grid, 0), Names({L"10", L"A5", L"b3"}));
}

// Without the point store the collection deletes the rows' points itself
// (the grid reads the rows' names and records from memory, ahead of the
// row in hand): after a rename, after a reload, the table's last record,
// and a second batch on a table that holds the first one's deleted records.
TEST_F(PointGridModelTest, DeletingWithoutThePointStore)
{
    CgPointGridModel::Services s = Services();
    s.deletePoint = nullptr;
    model.SetServices(s);
    GridHost host(model, 480, 640);
    const auto deleteRows = [&](int first, int last) {
        Select(host.grid, first, last);
        model.DeleteSelectedRows(&host.grid);
    };

    // "2" renamed "Z9" (the caller moves the map entry): the row shows and
    // deletes the new name.
    CgPoint* renamed = points.FindByName(L"2");
    ASSERT_NE(renamed, nullptr);
    ASSERT_EQ(points.RenameRecord(renamed, L"Z9"), 1);
    MapRemoveKey(points.GetMap(), L"2");
    MapSetPoint(points.GetMap(), L"Z9", renamed);
    model.SetupGrid(&host.grid, 1, 0);
    EXPECT_EQ(Column(host.grid, 0), Names({L"1", L"10", L"A5", L"b3", L"Z9"}));
    deleteRows(5, 5);
    EXPECT_EQ(rawDeleted, Names({L"Z9"}));
    EXPECT_EQ(points.FindByName(L"Z9"), nullptr);
    EXPECT_EQ(points.GetCount(), 4u);

    // Reloaded from the table: the new points are the ones deleted. "A5" is
    // the table's last record.
    ASSERT_EQ(points.LoadPoints(), 1);
    model.SetupGrid(&host.grid, 1, 0);
    deleteRows(3, 3);
    EXPECT_EQ(rawDeleted, Names({L"Z9", L"A5"}));
    EXPECT_EQ(points.FindByName(L"A5"), nullptr);
    EXPECT_EQ(Column(host.grid, 0), Names({L"1", L"10", L"b3"}));

    // Sorted by northing (b3 1 10), deleted twice, then by name: the name
    // order takes both deletions.
    model.OnGridHeaderClick(&host.grid, 0, 1);
    EXPECT_EQ(Column(host.grid, 0), Names({L"b3", L"1", L"10"}));
    deleteRows(2, 2);
    deleteRows(1, 1);
    EXPECT_EQ(Column(host.grid, 0), Names({L"10"}));
    model.OnGridHeaderClick(&host.grid, 0, 0);
    EXPECT_EQ(Column(host.grid, 0), Names({L"10"}));
    EXPECT_EQ(model.GetNameOrder(), (std::vector<long>{1}));
    EXPECT_EQ(rawDeleted, Names({L"Z9", L"A5", L"1", L"b3"}));
    // The last row: nothing left.
    deleteRows(1, 1);
    EXPECT_EQ(host.grid.GetRowCount(), 1);
    EXPECT_EQ(points.GetCount(), 0u);
    EXPECT_EQ(points.GetDatabase()->RecCount(), 0);

    points.CloseDatabase();
    CgPointsVL again;
    ASSERT_EQ(again.OpenDatabase(kPathPointGridModel), 1);
    ASSERT_EQ(again.LoadPoints(), 1);
    EXPECT_EQ(again.GetCount(), 0u);
}

// Sorted by another column, the name order waits for the deletions (two
// batches here); sorted by name again, its rows are the remaining records.
TEST_F(PointGridModelTest, NameOrderAfterDeletionsUnderAColumnSort)
{
    CgPointGridModel::Services s = Services();
    s.deletePoint = nullptr;
    model.SetServices(s);
    GridHost host(model, 480, 640);
    model.SetupGrid(&host.grid, 1, 0);
    model.OnGridHeaderClick(&host.grid, 0, 4);   // code: CURB FENCE IP IP TREE
    EXPECT_EQ(Column(host.grid, 0), Names({L"A5", L"1", L"2", L"b3", L"10"}));
    Select(host.grid, 1, 1);
    model.DeleteSelectedRows(&host.grid);
    Select(host.grid, 3, 4);
    model.DeleteSelectedRows(&host.grid);
    EXPECT_EQ(rawDeleted, Names({L"A5", L"10", L"b3"}));
    EXPECT_EQ(Column(host.grid, 0), Names({L"1", L"2"}));
    model.OnGridHeaderClick(&host.grid, 0, 0);   // by name
    EXPECT_EQ(Column(host.grid, 0), Names({L"1", L"2"}));
    // Records in table order: "2" is 1, "1" is 2.
    EXPECT_EQ(model.GetNameOrder(), (std::vector<long>{2, 1}));
    model.OnGridHeaderClick(&host.grid, 0, 0);   // descending
    EXPECT_EQ(Column(host.grid, 0), Names({L"2", L"1"}));
}

// Filter mode 1: the rows are the averaged points, in the averaging list's
// (point-name) order; the row shown is the row selected, edited and deleted.
TEST_F(PointGridModelTest, AveragedRowsShowAndDeleteTheSamePoint)
{
    for (const wchar_t* name : {L"b3", L"10", L"2"}) {
        CgPoint* p = points.FindByName(name);
        ASSERT_NE(p, nullptr);
        averaging.AddReplayedAverager(p, p->getPnt(), 1, L"");
    }
    GridHost host(model, 480, 640);
    model.SetupGrid(&host.grid, 1, 1);
    EXPECT_EQ(host.grid.GetRowCount(), 4);
    // The averaging list keeps its entries in point-name order.
    EXPECT_EQ(Column(host.grid, 0), Names({L"2", L"10", L"b3"}));
    for (int row = 1; row <= 3; ++row) {
        Select(host.grid, row, row);
        CgPoint* p = model.GetSelectedPoint(&host.grid, 1);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->getName(), host.grid.GetItemText(row, 0));
    }
    // The point store is asked about the row's point (the user declines).
    CgPointGridModel::Services s = Services();
    s.deletePoint = [this](CgPoint* p) {
        deletedNames.push_back(p->getName());
        return 0;
    };
    model.SetServices(s);
    Select(host.grid, 2, 2);
    model.DeleteSelectedRows(&host.grid);
    EXPECT_EQ(deletedNames, Names({L"10"}));
    EXPECT_TRUE(rawDeleted.empty());
    EXPECT_EQ(points.GetDatabase()->RecCount(), 5);
}

} // namespace
