// The staking list: adding and removing points, orders written to the point
// database, renumbering by name and by nearest neighbour, next, previous and
// nearest point for the stakeout.
#include "StakingListVL.h"

#include "AlignmentTestSupport.h"
#include "CgPointDB.h"
#include "CgPointsVL.h"
#include "GridCtrl.h"
#include "Pnt.h"
#include "SysMetrics.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

const wchar_t* const kStakingPath = L"\\VL Projects\\Job1\\Job1.dbf";

class StakingListVLTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vl::ui::SetScreenSize(480, 640);
        vl::test::WriteHostFile(vl::test::HostPath(L"\\VL Projects\\Job1\\Job1.ini"), "");
        std::filesystem::remove(vl::test::HostPath(kStakingPath));
        ASSERT_EQ(points.OpenDatabase(kStakingPath), 1);
        // name, easting, northing
        struct P {
            const wchar_t* name;
            double e, n;
        };
        for (const P& p : std::vector<P>{{L"C", 0, 0}, {L"A", 10, 0}, {L"B", 3, 0}, {L"D", 20, 0}}) {
            CgPointRecord r;
            r.name = p.name;
            r.east = p.e;
            r.north = p.n;
            r.elev = 1.0;
            r.code = L"IP";
            ASSERT_EQ(points.GetDatabase()->RecAdd(r, 0), 1);
        }
        ASSERT_EQ(points.LoadPoints(), 1);
        StakingListVL::Services s;
        s.occupiedStation = [this] { return occupied; };
        list.SetServices(s);
    }
    void TearDown() override { vl::ui::SetScreenSize(480, 640); }

    CgPoint* P(const wchar_t* name) { return points.FindByName(name); }
    // Stake order and role as the database holds them.
    std::pair<int, int> Stored(const wchar_t* name)
    {
        CCgPointDB* db = points.GetDatabase();
        CgPointRecord r;
        EXPECT_EQ(db->RecFind(name), 1);
        EXPECT_EQ(db->RecGet(r), 1);
        return {r.survOrder, r.role};
    }
    std::vector<CString> Column(CGridCtrl& grid, int col)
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
    CString NameOf(const Pnt& pnt) { return pnt.GetIdTxt(); }
    static Pnt Id(const wchar_t* name) { return Pnt(name, 0.0, 0.0, 0.0); }

    AlignmentTestApp app;
    CgPointsVL points;
    StakingListVL list{&points};
    CString occupied;
};

TEST_F(StakingListVLTest, AddRemoveAndClear)
{
    EXPECT_TRUE(list.AddPoint(P(L"A"), nullptr));
    EXPECT_TRUE(list.AddPoint(P(L"B"), nullptr));
    EXPECT_FALSE(list.AddPoint(P(L"A"), nullptr));   // already listed
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(Stored(L"A"), std::make_pair(1, 2));
    EXPECT_EQ(Stored(L"B"), std::make_pair(2, 2));
    EXPECT_EQ(list.GetStakeOrder(Id(L"B")), 2);
    EXPECT_FALSE(list.AddPointById(Id(L"nope"), nullptr));

    // Staked points keep role 3 when added and when removed.
    list.MarkStaked(Id(L"B"));
    EXPECT_EQ(Stored(L"B"), std::make_pair(2, 3));
    P(L"C")->setRole(StakingListVL::ROLE_STAKED);
    EXPECT_TRUE(list.AddPoint(P(L"C"), nullptr));
    EXPECT_EQ(P(L"C")->getRole(), 3);
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(Stored(L"A"), std::make_pair(0, 0));
    EXPECT_EQ(Stored(L"B"), std::make_pair(0, 3));
    EXPECT_EQ(Stored(L"C"), std::make_pair(0, 3));
    EXPECT_TRUE(list.AddPoint(P(L"D"), nullptr));
    EXPECT_EQ(P(L"D")->GetStakeOrder(), 1);

    // The orders come back with the points.
    points.CloseDatabase();
    CgPointsVL again;
    ASSERT_EQ(again.OpenDatabase(kStakingPath), 1);
    ASSERT_EQ(again.LoadPoints(), 1);
    EXPECT_EQ(again.FindByName(L"D")->GetStakeOrder(), 1);
    EXPECT_EQ(again.FindByName(L"D")->getRole(), 2);
    EXPECT_EQ(again.FindByName(L"B")->getRole(), 3);
}

TEST_F(StakingListVLTest, NextPreviousAndNearest)
{
    for (const wchar_t* name : {L"A", L"B", L"C", L"D"})
        list.AddPoint(P(name), nullptr);   // orders A1 B2 C3 D4
    Pnt out;
    ASSERT_TRUE(list.GetNext(P(L"B"), out));
    EXPECT_EQ(NameOf(out), CString(L"C"));
    ASSERT_TRUE(list.GetNext(P(L"D"), out));   // wraps
    EXPECT_EQ(NameOf(out), CString(L"A"));
    ASSERT_TRUE(list.GetPrevious(P(L"B"), out));
    EXPECT_EQ(NameOf(out), CString(L"A"));
    ASSERT_TRUE(list.GetPrevious(P(L"A"), out));   // wraps
    EXPECT_EQ(NameOf(out), CString(L"D"));
    // Staked points and the occupied station are passed over.
    list.MarkStaked(Id(L"C"));
    occupied = L"D";
    ASSERT_TRUE(list.GetNext(P(L"B"), out));
    EXPECT_EQ(NameOf(out), CString(L"A"));
    EXPECT_EQ(list.GetNearest(0.0, 21.0), P(L"A"));   // D occupied, C staked
    occupied.Empty();
    EXPECT_EQ(list.GetNearest(0.0, 21.0), P(L"D"));

    // The occupied station alone gives no next point.
    list.Clear();
    list.AddPoint(P(L"D"), nullptr);
    occupied = L"D";
    EXPECT_FALSE(list.GetNext(nullptr, out));
    EXPECT_FALSE(list.GetPrevious(nullptr, out));
}

TEST_F(StakingListVLTest, OrderAllByNearestLeavesAFarPointMarked)
{
    CgPointRecord far;
    far.name = L"FAR";
    far.east = 2e8;
    far.north = 0;
    ASSERT_EQ(points.GetDatabase()->RecAdd(far, 1), 1);
    points.CacheUnload();
    ASSERT_EQ(points.LoadPoints(), 1);
    for (const wchar_t* name : {L"D", L"FAR", L"A", L"B"})
        list.AddPoint(P(name), nullptr);
    // From C (not listed): B (3 away), A, D; FAR is out of reach.
    list.OrderAllByNearest(P(L"C"));
    EXPECT_EQ(P(L"C")->GetStakeOrder(), 1);
    EXPECT_EQ(P(L"B")->GetStakeOrder(), 2);
    EXPECT_EQ(P(L"A")->GetStakeOrder(), 3);
    EXPECT_EQ(P(L"D")->GetStakeOrder(), 4);
    EXPECT_EQ(P(L"FAR")->GetStakeOrder(), StakingListVL::kMarked);
    EXPECT_EQ(Stored(L"FAR").first, StakingListVL::kMarked);
    EXPECT_EQ(Stored(L"D").first, 4);
    // The mark is never offered as the next point.
    Pnt out;
    ASSERT_TRUE(list.GetNext(P(L"D"), out));
    EXPECT_EQ(NameOf(out), CString(L"B"));
}

// The grid in stake order, and the tour by path: a point without a plan
// position goes after every positioned one; the orders reach the database.
TEST_F(StakingListVLTest, GridAndTourByPath)
{
    for (const wchar_t* name : {L"D", L"A", L"C", L"B"})
        list.AddPoint(P(name), nullptr);
    P(L"A")->setEasting(Pnt::kUnset);
    CGridCtrl grid;
    grid.SetColumnCount(StakingListVL::COL_COUNT);
    grid.SetRowCount(1);
    grid.SetFixedRowCount(1);
    list.FillGrid(&grid);
    EXPECT_EQ(Column(grid, 0), Names({L"D", L"A", L"C", L"B"}));
    EXPECT_EQ(Column(grid, 3), Names({L"1", L"2", L"3", L"4"}));
    EXPECT_EQ(list.GetNextOrder(), 5);
    // From D (x 20): B (3), C (0), then A, which has no position.
    list.OrderByNearestFrom(&grid, 1);
    EXPECT_EQ(Column(grid, 0), Names({L"D", L"B", L"C", L"A"}));
    EXPECT_EQ(Stored(L"A").first, 4);
    EXPECT_EQ(Stored(L"B").first, 2);
    // From A, without a position: the rows in grid order.
    list.OrderByNearestFrom(&grid, 4);
    EXPECT_EQ(Column(grid, 0), Names({L"A", L"D", L"B", L"C"}));
}

} // namespace
