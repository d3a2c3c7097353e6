// The station-and-offset geometry of figure segments (straight, arcs about
// a centre node, arcs through a point) and the figures offset to a side:
// corners of straight runs, collinear runs, arcs meeting lines, closed
// figures, and the check that an offset toward an arc's centre stays inside
// its radius.
#include "Figures.h"
#include "OffsetFigures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

namespace {

struct FigNode {
    double x, y;
    int kind;
    const wchar_t* id;
};

void FillFigure(FigInfo& f, std::initializer_list<FigNode> nodes)
{
    for (const FigNode& n : nodes) {
        SegmentPnt* v = f.Append(n.x, n.y, 0.0, static_cast<short>(n.kind), 0, 0);
        v->point.SetIdTxt(n.id);
    }
}

void ExpectNode(const SegmentPnt* v, double x, double y)
{
    ASSERT_NE(v, nullptr);
    EXPECT_NEAR(v->point.x, x, 1e-9);
    EXPECT_NEAR(v->point.y, y, 1e-9);
}

// A segment northwards: right is east; an arc clockwise about a centre on
// the right; an arc through a point.
TEST(FigureSegmentGeometry, StationAndOffsetBothWays)
{
    FigInfo f;
    FillFigure(f, {{0, 0, 0, L"1"}, {0, 10, 0, L"2"}, {10, 10, 1, L""}, {10, 20, 0, L"3"}});
    Pnt p;
    ASSERT_EQ(CFigures::StationOffsetToPoint(f.First(), 4.0, 2.5, p), 1);
    EXPECT_NEAR(p.x, 2.5, 1e-9);
    EXPECT_NEAR(p.y, 4.0, 1e-9);
    double s = 0, o = 0;
    ASSERT_EQ(CFigures::PointToStationOffset(f.First(), p, &s, &o), 1);
    EXPECT_NEAR(s, 4.0, 1e-9);
    EXPECT_NEAR(o, 2.5, 1e-9);
    // The arc from (0,10) clockwise about (10,10) to (10,20): a quarter
    // turn of radius 10; its middle, 2 to the right (toward the centre).
    const SegmentPnt* arc = f.First()->next;
    EXPECT_NEAR(CFigures::GetSegmentLength(arc, 1), 10.0 * M_PI / 2.0, 1e-9);
    ASSERT_EQ(CFigures::StationOffsetToPoint(arc, 10.0 * M_PI / 4.0, 2.0, p), 1);
    EXPECT_NEAR(p.x, 10.0 - 8.0 / std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(p.y, 10.0 + 8.0 / std::sqrt(2.0), 1e-9);
    ASSERT_EQ(CFigures::PointToStationOffset(arc, p, &s, &o), 1);
    EXPECT_NEAR(s, 10.0 * M_PI / 4.0, 1e-9);
    EXPECT_NEAR(o, 2.0, 1e-9);
    Pnt centre;
    ASSERT_EQ(CFigures::GetArcCentre(arc, centre), 1);
    EXPECT_NEAR(centre.x, 10.0, 1e-9);
    EXPECT_NEAR(centre.y, 10.0, 1e-9);
    EXPECT_EQ(CFigures::GetArcCentre(f.First(), centre), 0);
    // The same arc given by a point on it: the same centre and points.
    FigInfo g;
    const double r = 10.0 / std::sqrt(2.0);
    FillFigure(g, {{0, 10, 0, L"2"}, {10 - r, 10 + r, 3, L"M"}, {10, 20, 0, L"3"}});
    ASSERT_EQ(CFigures::GetArcCentre(g.First(), centre), 1);
    EXPECT_NEAR(centre.x, 10.0, 1e-9);
    EXPECT_NEAR(centre.y, 10.0, 1e-9);
    ASSERT_EQ(CFigures::StationOffsetToPoint(g.First(), 10.0 * M_PI / 4.0, 2.0, p), 1);
    EXPECT_NEAR(p.x, 10.0 - 8.0 / std::sqrt(2.0), 1e-9);
}

TEST(FigureSegmentGeometry, ClosedByIdOrPosition)
{
    FigInfo byId, byPlace, open;
    FillFigure(byId, {{0, 0, 0, L"1"}, {5, 0, 0, L"2"}, {0.5, 0, 0, L"1"}});
    FillFigure(byPlace, {{0, 0, 0, L""}, {5, 0, 0, L""}, {0.0005, 0, 0, L""}});
    FillFigure(open, {{0, 0, 0, L"1"}, {5, 0, 0, L"2"}, {0, 0, 0, L"3"}});
    EXPECT_EQ(CFigures::IsClosed(&byId), 1);
    EXPECT_EQ(CFigures::IsClosed(&byPlace), 1);
    EXPECT_EQ(CFigures::IsClosed(&open), 0);
}

TEST(FigureSegmentGeometry, PointsJoinTheFigureByCommand)
{
    CFigures figures;
    Pnt a(L"1", 0, 0, 0), c(L"", 5, 0, 0), b(L"2", 5, 5, 0);
    FigInfo* f = figures.AddPointToFigure(a, 2332, nullptr, nullptr);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(figures.AddPointToFigure(c, 2336, nullptr, f), f);
    EXPECT_EQ(figures.AddPointToFigure(b, 2332, nullptr, f), f);
    EXPECT_EQ(figures.AddPointToFigure(b, 0, nullptr, f), nullptr);
    ASSERT_EQ(f->Count(), 3);
    EXPECT_EQ(f->First()->next->nodeKind, CFigures::SEG_ARC_SHORT);
    EXPECT_EQ(f->Last()->point.GetIdTxt(), CString(L"2"));
    EXPECT_NE(figures.AddPointToFigure(a, 2332, nullptr, nullptr), f);
    EXPECT_EQ(figures.GetFigureCount(), 2);
}

// Straight runs: the corner is where the offset lines cross; a collinear
// pair gives the first segment's offset end point; open ends sit square to
// their segments.
TEST(OffsetFigureCorners, StraightRuns)
{
    FigInfo l;
    FillFigure(l, {{0, 0, 0, L"1"}, {0, 10, 0, L"2"}, {10, 10, 0, L"3"}, {20, 10, 0, L"4"}});
    FigInfo right, left;
    ASSERT_EQ(offsetfig::BuildOffsetFigure(l, 2.0, right), 1);
    ASSERT_EQ(right.Count(), 4);
    ExpectNode(right.First(), 2, 0);
    ExpectNode(right.First()->next, 2, 8);
    ExpectNode(right.First()->next->next, 10, 8);   // collinear: A's offset end
    ExpectNode(right.Last(), 20, 8);
    EXPECT_TRUE(right.First()->point.GetIdTxt().IsEmpty());
    ASSERT_EQ(offsetfig::BuildOffsetFigure(l, -2.0, left), 1);
    ExpectNode(left.First()->next, -2, 12);
}

// A closed square offset both ways: two closed figures, outside and inside.
TEST(OffsetFigureCorners, ClosedFigureBothSides)
{
    FigInfo square;
    FillFigure(square, {{0, 0, 0, L"1"}, {0, 10, 0, L"2"}, {10, 10, 0, L"3"}, {10, 0, 0, L"4"}, {0, 0, 0, L"1"}});
    FigInfo inside, outside;
    ASSERT_EQ(offsetfig::BuildOffsetFigure(square, 1.0, inside), 1);
    ASSERT_EQ(offsetfig::BuildOffsetFigure(square, -1.0, outside), 1);
    ExpectNode(inside.First(), 1, 1);
    ExpectNode(inside.Last(), 1, 1);
    ExpectNode(inside.First()->next->next, 9, 9);
    ExpectNode(outside.First(), -1, -1);
    ExpectNode(outside.Last(), -1, -1);
    EXPECT_EQ(CFigures::IsClosed(&outside), 1);
}

// An arc meeting a line: the corner is where the line's offset meets the
// arc's offset circle, the one nearer the arc's offset end.
TEST(OffsetFigureCorners, ArcMeetingALine)
{
    FigInfo f;
    // Quarter turn clockwise about (10,10) from (0,10) to (10,20), then a
    // line turning further right to (20,10).
    FillFigure(f, {{0, 10, 0, L"1"}, {10, 10, 1, L""}, {10, 20, 0, L"2"}, {20, 10, 0, L"3"}});
    Pnt corner;
    ASSERT_EQ(offsetfig::Corner(f.First(), f.First()->next->next, 2.0, corner), 1);
    // The offset circle: radius 8 about (10,10). The line x + y = 30 runs
    // south-east; 2 to its right (south-west) it is x + y = 30 - 2*sqrt(2).
    // Of the two crossings, the one near the arc's offset end (10,18).
    EXPECT_NEAR(std::hypot(corner.x - 10.0, corner.y - 10.0), 8.0, 1e-9);
    EXPECT_NEAR(corner.x + corner.y, 30.0 - 2.0 * std::sqrt(2.0), 1e-9);
    EXPECT_LT(corner.x, 10.0);
    EXPECT_GT(corner.y, 17.0);
}

// The first segment an arc with its centre on the right: an offset to the
// right (or both sides) must stay inside the radius; left is free; other
// modes and figures starting straight always pass.
TEST(OffsetFigureCorners, ArcLimit)
{
    FigInfo f;
    FillFigure(f, {{0, 10, 0, L"1"}, {10, 10, 1, L""}, {10, 20, 0, L"2"}});
    const struct {
        int mode, side;
        double offset;
        int passes, limitSide;
    } rows[] = {{2, 1, 9.9, 1, 0}, {2, 1, 10.0, 0, 0}, {2, 2, 12.0, 0, 0}, {2, 0, 50.0, 1, -1}, {0, 1, 50.0, 1, -1}};
    for (const auto& row : rows) {
        int limitSide = -1;
        EXPECT_EQ(offsetfig::ArcLimitCheck(f, row.mode, row.side, row.offset, &limitSide), row.passes) << row.offset;
        EXPECT_EQ(limitSide, row.limitSide) << row.offset;
    }
    // From east of the centre to north of it the shorter way turns
    // counter-clockwise: the centre is on the left.
    FigInfo ccw;
    FillFigure(ccw, {{20, 10, 0, L"1"}, {10, 10, 1, L""}, {10, 20, 0, L"2"}});
    int limitSide = -1;
    EXPECT_EQ(offsetfig::ArcLimitCheck(ccw, 2, 0, 10.0, &limitSide), 0);
    EXPECT_EQ(limitSide, 1);
    EXPECT_EQ(offsetfig::ArcLimitCheck(ccw, 2, 1, 10.0, nullptr), 1);
}

} // namespace
