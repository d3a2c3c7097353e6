// The trilateration list on a project of points: the published circle
// pairs and analytic intersections with the first solution right of base
// point 1 to base point 2, the records that have no solution, the ids of
// later records, and base points deleted or read anew while the list lives.
#include "../../totalstation/tests/InstrumentsTestSupport.h"
#include "../../setup/tests/LentTraverseCtrl.h"

#include "CgPoint.h"
#include "Cogo.h"
#include "GridCtrl.h"
#include "TraverseCtrl.h"
#include "TrilaterationDlg.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

structObsRec TriRecord(double d1, double d2, int solution)
{
    structObsRec record;
    record.m_Point.SetIdTxt(L"N");
    record.m_Point.SetCoords(777.0, 777.0, 777.0);
    record.m_Distance1 = d1;
    record.m_Distance2 = d2;
    record.m_Solution = solution;
    return record;
}

class TrilaterationDlgTest : public pointstest::InstrumentsTest {
protected:
    CLentTraverseCtrl m_traverse{m_app};

    void Bases(const wchar_t* first, const wchar_t* second)
    {
        m_dialog.SetBaseId(0, first);
        m_dialog.SetBaseId(1, second);
    }
    // The record's point by solution 1 (first) or 0 (second).
    bool Solve(double d1, double d2, int solution, Pnt* out)
    {
        structObsRec record = TriRecord(d1, d2, solution);
        if (m_dialog.ComputePoint(&record) != 1)
            return false;
        *out = record.m_Point;
        return true;
    }
    void AddIds(std::initializer_list<const wchar_t*> ids)
    {
        for (const wchar_t* id : ids) {
            structObsRec record = TriRecord(Pnt::kUnset, Pnt::kUnset, 1);
            record.m_Point.SetIdTxt(id);
            m_dialog.AppendRecord(record);
        }
    }

    CTrilaterationDlg m_dialog;
};

// Centre 1, radius 1, centre 2, radius 2 (E, N), the first and the second
// intersection as published to 1 mm (see the cogo examples' source).
struct PublishedPair {
    const char* name;
    double e1, n1, r1, e2, n2, r2;
    double firstE, firstN, secondE, secondN;
};
const PublishedPair kPublishedPairs[] = {
    {"simple", 50.177, 99.941, 87.752, 25.0, 55.0, 50.0, -24.999, 54.675, 50.835, 12.191},
    {"TD-NK 3.2.1.1", 600.0, 375.0, 5.5, 606.0, 374.0, 2.5, 604.574, 371.946, 605.318, 376.405},
    {"TD-NK 3.2.1.2", 620.0, 375.0, 2.5, 623.0, 374.0, 2.6, 620.791, 372.628, 622.056, 376.423},
    {"TD-NK 3.2.1.3", 640.0, 375.0, 5.5, 644.0, 375.0, 2.5, 645.000, 372.709, 645.000, 377.291},
};

} // namespace

TEST_F(TrilaterationDlgTest, PublishedCirclePairsGiveTheFirstSolutionRightOfBaseOneToBaseTwo)
{
    int i = 0;
    for (const PublishedPair& c : kPublishedPairs) {
        SCOPED_TRACE(c.name);
        const CString a = CString(L"A") + CString(std::to_wstring(i).c_str());
        const CString b = CString(L"B") + CString(std::to_wstring(i).c_str());
        const double elevation = 400.0 + i++;
        ASSERT_EQ(Store(a, c.e1, c.n1, elevation), 1);
        ASSERT_EQ(Store(b, c.e2, c.n2, 12.0), 1);
        Bases(a, b);
        Pnt first, second;
        ASSERT_TRUE(Solve(c.r1, c.r2, 1, &first));
        ASSERT_TRUE(Solve(c.r1, c.r2, 0, &second));
        EXPECT_NEAR(first.x, c.firstE, 0.001);
        EXPECT_NEAR(first.y, c.firstN, 0.001);
        EXPECT_NEAR(second.x, c.secondE, 0.001);
        EXPECT_NEAR(second.y, c.secondN, 0.001);
        // The new point takes base point 1's elevation.
        EXPECT_DOUBLE_EQ(first.z, elevation);
        EXPECT_DOUBLE_EQ(second.z, elevation);
        EXPECT_EQ(first.GetIdTxt(), CString(L"N"));
    }
}

// Points placed on purpose, their distances computed from them: the point
// comes back to 0.1 mm as the solution on its side of base 1 -> base 2.
TEST_F(TrilaterationDlgTest, AnalyticPointsComeBackOnTheirSide)
{
    ASSERT_EQ(Store(L"A", 1000.0, 2000.0, 100.0), 1);
    ASSERT_EQ(Store(L"B", 1040.0, 2030.0, 101.0), 1);
    Bases(L"A", L"B");
    struct Case {
        double e, n;
        int side;   // 1 right of A->B, 0 left
    };
    // The 3-4-5 triangle on both sides, and two points of no special form.
    const Case cases[] = {{1028.8, 1991.6, 1}, {1000.0, 2030.0, 0}, {1012.3456, 2021.9876, 0}, {1061.0001, 1977.25, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.e);
        const double d1 = std::hypot(c.e - 1000.0, c.n - 2000.0);
        const double d2 = std::hypot(c.e - 1040.0, c.n - 2030.0);
        // The side by the cross product of A->B and A->P: negative is right.
        const double cross = 40.0 * (c.n - 2000.0) - 30.0 * (c.e - 1000.0);
        ASSERT_EQ(cross < 0 ? 1 : 0, c.side);
        Pnt own, other;
        ASSERT_TRUE(Solve(d1, d2, c.side, &own));
        ASSERT_TRUE(Solve(d1, d2, 1 - c.side, &other));
        EXPECT_NEAR(own.x, c.e, 1e-4);
        EXPECT_NEAR(own.y, c.n, 1e-4);
        // The other solution is the mirror image through the base line.
        EXPECT_GT(std::hypot(other.x - c.e, other.y - c.n), 1.0);
        EXPECT_NEAR(std::hypot(other.x - 1000.0, other.y - 2000.0), d1, 1e-4);
        EXPECT_NEAR(std::hypot(other.x - 1040.0, other.y - 2030.0), d2, 1e-4);
    }
}

// Solving a record is intersect kind 3 on the base points, to the bit, for
// circles that cross, touch, miss and lie inside each other.
TEST_F(TrilaterationDlgTest, RecordsSolveAsIntersectDoes)
{
    ASSERT_EQ(Store(L"A", 1000.25, 2000.5, 10.0), 1);
    ASSERT_EQ(Store(L"B", 1033.125, 1987.75, 11.0), 1);
    Bases(L"A", L"B");
    const Pnt a(L"A", 1000.25, 2000.5, 10.0), b(L"B", 1033.125, 1987.75, 11.0);
    std::mt19937 random(22116);
    std::uniform_real_distribution<double> distance(0.0, 60.0);
    int solvedCount = 0;
    for (int i = 0; i < 2000; ++i) {
        const double d1 = distance(random), d2 = distance(random);
        Pnt out1, out2;
        const int found = intersect(a, b, 3, out1, out2, d1, d2);
        Pnt first, second;
        const bool solved = Solve(d1, d2, 1, &first);
        ASSERT_EQ(Solve(d1, d2, 0, &second), solved);
        ASSERT_EQ(solved, found >= 1) << d1 << " " << d2;
        if (!solved)
            continue;
        ++solvedCount;
        const Pnt& other = found == 2 ? out2 : out1;
        EXPECT_EQ(first.x, out1.x);
        EXPECT_EQ(first.y, out1.y);
        EXPECT_EQ(second.x, other.x);
        EXPECT_EQ(second.y, other.y);
    }
    EXPECT_GT(solvedCount, 500);
    EXPECT_LT(solvedCount, 1900);
}

TEST_F(TrilaterationDlgTest, RecordsWithoutASolutionStayAsTheyWere)
{
    ASSERT_EQ(Store(L"A", 1000.0, 2000.0, 100.0), 1);
    ASSERT_EQ(Store(L"B", 1040.0, 2030.0, 101.0), 1);
    ASSERT_EQ(Store(L"A2", 1000.0, 2000.0, 100.0), 1);
    struct Case {
        const char* what;
        const wchar_t* base1;
        const wchar_t* base2;
        double d1, d2;
    };
    const Case cases[] = {
        {"circles apart", L"A", L"B", 30.0, 10.0},
        {"one circle inside the other", L"A", L"B", 100.0, 10.0},
        {"distance 1 not taken", L"A", L"B", Pnt::kUnset, 40.0},
        {"distance 2 not taken", L"A", L"B", 30.0, Pnt::kUnset},
        {"the same point twice", L"A", L"A", 30.0, 40.0},
        {"two points at one place", L"A", L"A2", 30.0, 40.0},
        {"base point 1 not in the project", L"X", L"B", 30.0, 40.0},
        {"base point 2 not given", L"A", L"", 30.0, 40.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bases(c.base1, c.base2);
        for (int solution : {0, 1}) {
            structObsRec record = TriRecord(c.d1, c.d2, solution);
            EXPECT_EQ(m_dialog.ComputePoint(&record), 0);
            EXPECT_EQ(record.m_Point.x, 777.0);
            EXPECT_EQ(record.m_Point.y, 777.0);
            EXPECT_EQ(record.m_Point.z, 777.0);
        }
    }
    // Circles that touch meet once: both solutions are that point.
    Bases(L"A", L"B");
    Pnt first, second;
    ASSERT_TRUE(Solve(20.0, 30.0, 1, &first));
    ASSERT_TRUE(Solve(20.0, 30.0, 0, &second));
    EXPECT_NEAR(first.x, 1016.0, 1e-6);
    EXPECT_NEAR(first.y, 2012.0, 1e-6);
    EXPECT_EQ(second.x, first.x);
    EXPECT_EQ(second.y, first.y);
}

// The first record takes the traverse controller's next id; later ones the
// last record's id advanced by the interval past the ids of the list. An
// interval of 0 counts as 1; ids that come round again (a step back from 0
// is taken forwards) end at the bound with the controller's id.
TEST_F(TrilaterationDlgTest, NextIdsFollowTheLastRecordAndAlwaysEnd)
{
    TraverseCtrl* traverse = m_traverse.Get();
    ASSERT_NE(traverse, nullptr);
    const CString controllerId = traverse->GetPointId();
    ASSERT_FALSE(controllerId.IsEmpty());
    EXPECT_EQ(m_dialog.NextObservationId(), controllerId);

    struct Case {
        std::initializer_list<const wchar_t*> ids;
        int interval;
        const wchar_t* next;   // null: the controller's id
    };
    const Case cases[] = {
        {{L"10"}, 1, L"11"},
        {{L"11", L"10"}, 1, L"12"},
        {{L"A1"}, 2, L"A3"},
        {{L"P009"}, 1, L"P010"},
        {{L"7"}, 0, L"8"},
        {{L"20", L"30"}, -10, L"10"},
        {{L"1", L"0"}, -1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CStringA(*c.ids.begin()).GetString());
        m_dialog.ClearRecords();
        AddIds(c.ids);
        m_app.m_PointIDInterval = c.interval;
        EXPECT_EQ(m_dialog.NextObservationId(), c.next ? CString(c.next) : controllerId);
    }
}

// The dialog keeps ids, not points: after the project's points were read
// anew (every stored point object replaced) the next show finds them again,
// a deleted base point is none (no solution, nothing stored), and a point
// stored again under its id is taken where it now lies.
TEST_F(TrilaterationDlgTest, BasePointsAreLookedUpAgainAtEveryShow)
{
    ASSERT_EQ(Store(L"A", 1000.0, 2000.0, 100.0), 1);
    ASSERT_EQ(Store(L"B", 1040.0, 2030.0, 101.0), 1);
    m_dialog.ShowModeless();
    m_dialog.Prepare();
    Bases(L"A", L"B");
    m_dialog.AppendRecord(TriRecord(30.0, 40.0, 0));
    structObsRec* record = m_dialog.GetRecord(0);
    ASSERT_EQ(m_dialog.ComputePoint(record), 1);
    EXPECT_NEAR(record->m_Point.y, 2030.0, 1e-9);

    // The project closed and opened again.
    m_dialog.HideModeless();
    m_points.CloseDatabase();
    ASSERT_EQ(m_points.OpenDatabase(kDbf), 1);
    ASSERT_NE(P(L"A"), nullptr);
    m_dialog.ShowModeless();
    EXPECT_EQ(m_dialog.IsBaseKnown(0), 1);
    ASSERT_EQ(m_dialog.ComputePoint(record), 1);
    EXPECT_NEAR(record->m_Point.x, 1000.0, 1e-9);
    EXPECT_NEAR(record->m_Point.z, 100.0, 1e-9);

    // Base point 1 deleted while the dialog was away.
    m_dialog.HideModeless();
    ASSERT_EQ(m_store.DeletePoint(P(L"A"), 0), 1);
    ASSERT_EQ(P(L"A"), nullptr);
    m_dialog.ShowModeless();
    EXPECT_EQ(m_dialog.IsBaseKnown(0), 0);
    EXPECT_EQ(m_dialog.GetBaseId(0), CString(L"A"));
    record->m_Point.SetCoords(777.0, 777.0, 777.0);
    EXPECT_EQ(m_dialog.ComputePoint(record), 0);
    // Store finds nothing to store: no store dialog opens, no record is written.
    vl::ui::test::ClearModalLog();
    m_dialog.GetGrid()->SetSelectedRange(1, 0, 1, CTrilaterationDlg::kColumns - 1);
    m_dialog.OnStore();
    EXPECT_TRUE(vl::ui::test::ModalLog().empty());
    EXPECT_EQ(record->m_Stored, 0);
    EXPECT_EQ(record->m_Point.x, 777.0);

    // Stored again elsewhere under its id: the next show takes it there.
    m_dialog.HideModeless();
    ASSERT_EQ(Store(L"A", 1010.0, 2000.0, 90.0), 1);
    m_dialog.ShowModeless();
    ASSERT_EQ(m_dialog.ComputePoint(record), 1);
    EXPECT_NEAR(std::hypot(record->m_Point.x - 1010.0, record->m_Point.y - 2000.0), 30.0, 1e-6);
    EXPECT_NEAR(record->m_Point.z, 90.0, 1e-9);
    m_dialog.HideModeless();
}
