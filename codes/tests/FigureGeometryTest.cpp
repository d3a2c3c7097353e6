// Geometry of figures: segment ends and lengths, the arc tests, stations and
// offsets along a figure (checked against GEOS on the same line), direction
// at a node, and the plan and surface areas of closed figures.
#include "Cogo.h"
#include "Figures.h"

#include <geos_c.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <initializer_list>
#include <vector>

namespace {

constexpr double kUnsetZ = -99999999.0;

struct GeomNode {
    double x, y, z;
    int kind;
};

// A figure of the nodes (ids "1", "2", ...); closed when asked.
void MakeGeomFigure(FigInfo& f, std::initializer_list<GeomNode> nodes, int closed = 0)
{
    int id = 0;
    for (const GeomNode& n : nodes) {
        SegmentPnt* v = f.Append(n.x, n.y, n.z, static_cast<short>(n.kind), 0, 0);
        CString text;
        text.Format(L"%d", ++id);
        v->point.SetIdTxt(text);
    }
    f.closed = closed;
}

TEST(FigureGeometry, ANodeWithoutANextNodeStartsNoSegment)
{
    FigInfo f;
    MakeGeomFigure(f, {{0, 0, 0, 0}, {3, 4, 0, 0}});
    const SegmentPnt* last = f.Last();
    Pnt p;
    double s = 0, o = 0;
    EXPECT_EQ(CFigures::GetSegmentLength(last, 1), 0.0);
    EXPECT_EQ(CFigures::InitStationCalc(last), 0);
    EXPECT_EQ(CFigures::StationOffsetToPoint(last, 1.0, 0.0, p), 0);
    EXPECT_EQ(CFigures::PointToStationOffset(last, Pnt(L"", 1, 1, 0), &s, &o), 0);
    EXPECT_EQ(CFigures::GetSegmentEnd(last), nullptr);
    EXPECT_EQ(CFigures::GetNextSegmentStart(f.First()), nullptr);
    EXPECT_EQ(CFigures::GetSegmentLength(f.First(), 1), 5.0);
}

// Straight and spline kinds sit on the node a segment ends at, so reversing
// moves them one node back; an arc's kind stays on its middle node.
TEST(FigureGeometry, ReversingKeepsEachSegmentsKind)
{
    struct Case {
        const char* name;
        std::vector<int> kinds;     // in figure order, before
        std::vector<int> reversed;  // in the new figure order, after
    };
    const Case cases[] = {
        {"spline run then straight", {0, 6, 6, 0}, {0, 0, 6, 6}},
        {"started in spline mode", {6, 6, 0}, {0, 0, 6}},
        {"arc about a centre then straight", {0, 1, 0, 0}, {0, 0, 1, 0}},
        {"long arc", {0, 2, 0}, {0, 2, 0}},
        {"straight then arc through a point", {0, 0, 3, 0}, {0, 3, 0, 0}},
        {"arc not yet ended", {0, 6, 1}, {0, 0, 6}},
    };
    for (const Case& c : cases) {
        FigInfo f;
        int id = 0;
        for (int kind : c.kinds) {
            SegmentPnt* v = f.Append(id, id * 2.0, 0, static_cast<short>(kind), static_cast<short>(kind == 3 ? 2 : 0), 0);
            v->point.SetIdTxt(std::to_wstring(++id).c_str());
        }
        CFigures::ReverseFigure(&f, nullptr);
        std::vector<int> got;
        for (const SegmentPnt* v = f.First(); v; v = v->next)
            got.push_back(v->nodeKind);
        EXPECT_EQ(got, c.reversed) << c.name;
        EXPECT_EQ(f.First()->point.GetIdTxt(), CString(std::to_wstring(c.kinds.size()).c_str())) << c.name;
        for (const SegmentPnt* v = f.First(); v; v = v->next)
            EXPECT_EQ(v->calcType, v->nodeKind == 3 ? 2 : 0) << c.name;
    }
}

// Kind 1 is the shorter and kind 2 the longer way about the centre,
// whichever way round that turns.
TEST(FigureGeometry, ArcKindsAreTheShorterAndTheLongerWay)
{
    FigInfo shortArc, longArc;
    // From north of the centre to west of it: the short way turns
    // counter-clockwise (a quarter), the long way clockwise (three quarters).
    MakeGeomFigure(shortArc, {{0, 10, 0, 0}, {0, 0, 0, 1}, {-10, 0, 0, 0}});
    MakeGeomFigure(longArc, {{0, 10, 0, 0}, {0, 0, 0, 2}, {-10, 0, 0, 0}});
    EXPECT_NEAR(CFigures::GetSegmentLength(shortArc.First(), 1), 10 * M_PI / 2, 1e-9);
    EXPECT_NEAR(CFigures::GetSegmentLength(longArc.First(), 1), 10 * M_PI * 1.5, 1e-9);
    ASSERT_EQ(CFigures::InitStationCalc(shortArc.First()), 1);
    EXPECT_EQ(stacalc_getDir(), -1);
    ASSERT_EQ(CFigures::InitStationCalc(longArc.First()), 1);
    EXPECT_EQ(stacalc_getDir(), 1);
    // The long arc's middle lies south-east of the centre.
    Pnt p;
    ASSERT_EQ(CFigures::StationOffsetToPoint(longArc.First(), 10 * M_PI * 0.75, 0.0, p), 1);
    EXPECT_NEAR(p.x, 10 / std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(p.y, -10 / std::sqrt(2.0), 1e-9);
    double radius = 0;
    ASSERT_EQ(CFigures::GetArcRadius(longArc.First(), &radius), 1);
    EXPECT_NEAR(radius, 10.0, 1e-12);
}

TEST(FigureGeometry, IsMajorArcAtAQuarterAndAHalfTurn)
{
    const Pnt centre(L"C", 100, 100, 0), north(L"N", 100, 110, 0), east(L"E", 110, 100, 0), south(L"S", 100, 90, 0);
    struct Case {
        const Pnt* end;
        int direction, major;
    } cases[] = {
        {&east, 0, 0}, {&east, 1, 1},     // 90 degrees clockwise, 270 counter-clockwise
        {&south, 0, 0}, {&south, 1, 1},   // exactly 180: 0 clockwise, 1 counter-clockwise
        {&east, 2, 0},                    // no such direction
    };
    for (const Case& c : cases)
        EXPECT_EQ(CFigures::IsMajorArc(north, centre, *c.end, c.direction), c.major) << c.direction;
}

TEST(FigureGeometry, IsArcCounterClockwiseOfTheShortAndTheLongArc)
{
    const Pnt centre(L"C", 0, 0, 0), north(L"N", 0, 10, 0), east(L"E", 10, 0, 0);
    EXPECT_EQ(CFigures::IsArcCounterClockwise(north, centre, east, 0), 0);
    EXPECT_EQ(CFigures::IsArcCounterClockwise(north, centre, east, 1), 1);
    EXPECT_EQ(CFigures::IsArcCounterClockwise(east, centre, north, 0), 1);
    EXPECT_EQ(CFigures::IsArcCounterClockwise(east, centre, north, 1), 0);
}

// The slope length takes the height difference to the segment's end node:
// for an arc the next node is its centre, whose elevation says nothing.
TEST(FigureGeometry, SlopeLengthRunsToTheSegmentsEndNode)
{
    FigInfo arc;
    MakeGeomFigure(arc, {{0, 10, 100, 0}, {0, 0, 500, 1}, {10, 0, 103, 0}});
    const double plan = 10 * M_PI / 2;
    EXPECT_NEAR(CFigures::GetSegmentLength(arc.First(), 0), std::sqrt(plan * plan + 9.0), 1e-9);
    EXPECT_NEAR(CFigures::GetFigureLength(&arc, 0), std::sqrt(plan * plan + 9.0), 1e-9);
    EXPECT_NEAR(CFigures::GetFigureLength(&arc, 1), plan, 1e-9);
    // An unset elevation at either end gives the plan length.
    FigInfo line;
    MakeGeomFigure(line, {{0, 0, kUnsetZ, 0}, {30, 40, 10, 0}, {30, 40, 10, 0}});
    EXPECT_EQ(CFigures::GetSegmentLength(line.First(), 0), 50.0);
    line.First()->point.z = 0.0;
    EXPECT_NEAR(CFigures::GetSegmentLength(line.First(), 0), std::sqrt(2600.0), 1e-12);
}

TEST(FigureGeometry, DirectionArrivingAtANode)
{
    FigInfo f;
    // A straight east, then the arc from (10,0) about (10,-10) the short
    // way to (20,-10).
    MakeGeomFigure(f, {{0, 0, 0, 0}, {10, 0, 0, 0}, {10, -10, 0, 1}, {20, -10, 0, 0}});
    EXPECT_EQ(CFigures::GetDirectionAtNode(f.First()), kUnsetZ);
    EXPECT_NEAR(CFigures::GetDirectionAtNode(f.First()->next), 90.0, 1e-9);
    // Leaving (10,0) eastward and turning clockwise: arriving heading south.
    EXPECT_NEAR(CFigures::GetDirectionAtNode(f.Last()), 180.0, 1e-9);
}

// Areas: the closed square of side 10; an arc about a centre the longer
// way counts three quarters of its circle; an open figure has none; spline
// nodes are passed over by the plan area but carry the surface.
TEST(FigureGeometry, AreasOfClosedFigures)
{
    FigInfo square, open;
    MakeGeomFigure(square, {{0, 0, 5, 0}, {0, 10, 5, 0}, {10, 10, 5, 0}, {10, 0, 5, 0}, {0, 0, 5, 0}}, 1);
    MakeGeomFigure(open, {{0, 0, 5, 0}, {0, 10, 5, 0}, {10, 10, 5, 0}, {10, 0, 5, 0}, {0, 0, 5, 0}}, 0);
    double area = 0, perimeter = 0, surface = 0;
    ASSERT_EQ(CFigures::GetFigureArea(&square, &area, &perimeter), 1);
    EXPECT_NEAR(area, 100.0, 1e-9);
    EXPECT_NEAR(perimeter, 40.0, 1e-9);
    ASSERT_EQ(CFigures::GetFigureSurfaceArea(&square, &surface), 1);
    EXPECT_NEAR(surface, 100.0, 1e-6);
    EXPECT_EQ(CFigures::GetFigureArea(&open, &area, &perimeter), 0);
    EXPECT_EQ(CFigures::GetFigureSurfaceArea(&open, &surface), 0);

    FigInfo longArc;
    MakeGeomFigure(longArc, {{10, 0, 0, 0}, {0, 0, 0, 2}, {0, 10, 0, 0}, {10, 0, 0, 0}}, 1);
    ASSERT_EQ(CFigures::GetFigureArea(&longArc, &area, &perimeter), 1);
    EXPECT_NEAR(area, 75 * M_PI + 50, 1e-4);
    EXPECT_NEAR(perimeter, 15 * M_PI + 10 * std::sqrt(2.0), 1e-4);

    // A plane rising one in one eastward: the surface is sqrt(2) times the plan.
    FigInfo tilted;
    MakeGeomFigure(tilted, {{0, 0, 0, 0}, {0, 10, 0, 0}, {10, 10, 10, 0}, {10, 0, 10, 0}, {0, 0, 0, 0}}, 1);
    ASSERT_EQ(CFigures::GetFigureSurfaceArea(&tilted, &surface), 1);
    EXPECT_NEAR(surface, 100 * std::sqrt(2.0), 1e-6);

    // An L-shaped figure whose triangulation's hull covers its notch: only
    // triangles inside count.
    FigInfo ell;
    MakeGeomFigure(ell, {{0, 0, 0, 0}, {0, 20, 0, 0}, {10, 20, 0, 0}, {10, 10, 0, 0}, {20, 10, 0, 0}, {20, 0, 0, 0},
                         {0, 0, 0, 0}}, 1);
    ASSERT_EQ(CFigures::GetFigureSurfaceArea(&ell, &surface), 1);
    EXPECT_NEAR(surface, 300.0, 1e-6);

    // Spline nodes: the plan area goes straight past (10,12); the surface
    // takes it as a node.
    FigInfo spline;
    MakeGeomFigure(spline, {{0, 0, 0, 0}, {0, 10, 0, 0}, {5, 12, 0, 6}, {10, 10, 0, 0}, {10, 0, 0, 0}, {0, 0, 0, 0}},
                   1);
    ASSERT_EQ(CFigures::GetFigureArea(&spline, &area, &perimeter), 1);
    ASSERT_EQ(CFigures::GetFigureSurfaceArea(&spline, &surface), 1);
    EXPECT_NEAR(area, 100.0, 1e-9);
    EXPECT_NEAR(surface, 110.0, 1e-6);
}

// ---- Stations and offsets against GEOS ------------------------------------------

void GeosNotice(const char*, ...) {}

class FigureStationsVsGeos : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_ctx = GEOS_init_r();
        GEOSContext_setNoticeHandler_r(m_ctx, GeosNotice);
        // A winding line of straight segments on grid coordinates.
        std::vector<std::pair<double, double>> xy;
        for (int i = 0; i < 40; ++i) {
            const double t = i * 0.35;
            xy.emplace_back(500000.0 + 37.0 * t + 11.0 * std::sin(3 * t), 4200000.0 + 23.0 * std::cos(t) * t);
        }
        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(m_ctx, static_cast<unsigned>(xy.size()), 2);
        for (size_t i = 0; i < xy.size(); ++i) {
            GEOSCoordSeq_setXY_r(m_ctx, seq, static_cast<unsigned>(i), xy[i].first, xy[i].second);
            m_figure.Append(xy[i].first, xy[i].second, 0.0, 0, 0, 0);
        }
        m_line = GEOSGeom_createLineString_r(m_ctx, seq);
    }
    void TearDown() override
    {
        GEOSGeom_destroy_r(m_ctx, m_line);
        GEOS_finish_r(m_ctx);
    }

    GEOSContextHandle_t m_ctx = nullptr;
    GEOSGeometry* m_line = nullptr;
    FigInfo m_figure;
};

TEST_F(FigureStationsVsGeos, PointsAtStationsAndStationsOfPointsAgreeToATenthOfAMillimetre)
{
    double length = 0.0;
    ASSERT_EQ(GEOSLength_r(m_ctx, m_line, &length), 1);
    EXPECT_NEAR(CFigures::GetFigureLength(&m_figure, 1), length, 1e-4);
    for (int i = 0; i <= 50; ++i) {
        const double station = length * i / 50.0;
        Pnt ours;
        ASSERT_EQ(CFigures::PointAtFigureStation(&m_figure, station, 0.0, ours), 1);
        GEOSGeometry* theirs = GEOSInterpolate_r(m_ctx, m_line, station);
        double x = 0, y = 0;
        GEOSGeomGetX_r(m_ctx, theirs, &x);
        GEOSGeomGetY_r(m_ctx, theirs, &y);
        GEOSGeom_destroy_r(m_ctx, theirs);
        EXPECT_NEAR(ours.x, x, 1e-4) << station;
        EXPECT_NEAR(ours.y, y, 1e-4) << station;

        // A point beside the line: its station is GEOS's projection and its
        // offset the distance to the line.
        Pnt beside;
        ASSERT_EQ(CFigures::PointAtFigureStation(&m_figure, station, i % 2 ? 0.75 : -0.5, beside), 1);
        GEOSGeometry* point = GEOSGeom_createPointFromXY_r(m_ctx, beside.x, beside.y);
        const double projected = GEOSProject_r(m_ctx, m_line, point);
        double distance = 0;
        GEOSDistance_r(m_ctx, m_line, point, &distance);
        GEOSGeom_destroy_r(m_ctx, point);
        double s = 0, o = 0;
        ASSERT_EQ(CFigures::PointToFigureStationOffset(&m_figure, beside, &s, &o), 1) << station;
        EXPECT_NEAR(s, projected, 1e-4) << station;
        EXPECT_NEAR(std::fabs(o), distance, 1e-4) << station;
    }
}

// Points scattered about the line, near corners and beyond the ends too.
TEST_F(FigureStationsVsGeos, StationsOfScatteredPointsAreGeosProjections)
{
    for (int i = 0; i < 200; ++i) {
        const double x = 499990.0 + std::fmod(i * 37.31, 540.0), y = 4199800.0 + std::fmod(i * 91.7, 500.0);
        GEOSGeometry* point = GEOSGeom_createPointFromXY_r(m_ctx, x, y);
        const double projected = GEOSProject_r(m_ctx, m_line, point);
        double distance = 0;
        GEOSDistance_r(m_ctx, m_line, point, &distance);
        GEOSGeom_destroy_r(m_ctx, point);
        double s = 0, o = 0;
        ASSERT_EQ(CFigures::PointToFigureStationOffset(&m_figure, Pnt(L"", x, y, 0), &s, &o), 1);
        // Points equally near two places may project to either.
        EXPECT_NEAR(std::fabs(o), distance, 1e-4) << x << " " << y;
        Pnt back;
        ASSERT_EQ(CFigures::PointAtFigureStation(&m_figure, s, 0.0, back), 1);
        GEOSGeometry* theirs = GEOSInterpolate_r(m_ctx, m_line, projected);
        double gx = 0, gy = 0;
        GEOSGeomGetX_r(m_ctx, theirs, &gx);
        GEOSGeomGetY_r(m_ctx, theirs, &gy);
        GEOSGeom_destroy_r(m_ctx, theirs);
        if (std::fabs(s - projected) > 1e-4)   // a tie: both feet are as near
            EXPECT_NEAR(std::hypot(back.x - x, back.y - y), std::hypot(gx - x, gy - y), 1e-4);
        else
            EXPECT_NEAR(s, projected, 1e-4);
    }
}

TEST_F(FigureStationsVsGeos, StationsBeyondTheEndsLieOnTheEndSegmentsExtensions)
{
    double length = 0.0;
    GEOSLength_r(m_ctx, m_line, &length);
    const SegmentPnt* a = m_figure.First();
    const SegmentPnt* z = m_figure.Last();
    Pnt before, after;
    ASSERT_EQ(CFigures::PointAtFigureStation(&m_figure, -5.0, 0.0, before), 1);
    ASSERT_EQ(CFigures::PointAtFigureStation(&m_figure, length + 5.0, 0.0, after), 1);
    EXPECT_NEAR(dist(before, a->point, 1), 5.0, 1e-9);
    EXPECT_NEAR(azm(before, a->point), azm(a->point, a->next->point), 1e-7);
    EXPECT_NEAR(dist(after, z->point, 1), 5.0, 1e-7);
    EXPECT_NEAR(azm(z->point, after), azm(z->prev->point, z->point), 1e-7);
    FigInfo empty;
    EXPECT_EQ(CFigures::PointAtFigureStation(&empty, 0.0, 0.0, before), 0);
}

} // namespace
