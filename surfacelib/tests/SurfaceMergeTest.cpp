// Surfaces made from two without new elevations: merging (coincident
// points, stacked points, break lines mapped by position), splicing (inside
// and outside the outline, break lines cut at the outline against
// shapely's intersections, crossings in order along a level segment), and
// the moved, rotated and scaled copies of one surface.
#include "DfBuild.h"
#include "DfColours.h"
#include "DfLookup.h"
#include "DfCombine.h"
#include "DfMerge.h"
#include "DfMessages.h"
#include "DfSurfaceStore.h"
#include "Mesaform.h"
#include "SurfaceFixture.h"
#include "SurfacePeer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sstream>
#include <vector>

using namespace vl::surf;

namespace {

using SurfaceMerge = SurfaceEngineFixture;

// Stores the points under the name and triangulates them at once. triangulate_surface works on
// engine().current, so the new surface is made current for that one call. The pointer put back is
// read after dfSetPoints, so whatever that call left current is current again on return.
Surface* MrgTin(const char* name, const std::vector<structDFPoint>& pts)
{
    EXPECT_EQ(dfSetPoints(name, static_cast<unsigned>(pts.size()), pts.data()), 1);
    Surface* s = find_surface(name);
    Surface* before = engine().current;
    engine().current = s;
    EXPECT_EQ(triangulate_surface(), 0);
    engine().current = before;
    return s;
}

// A surface of these points and one break line (made a TIN with it).
Surface* MrgWithBreak(const char* name, const std::vector<structDFPoint>& pts, const std::vector<structDFPoint>& line)
{
    EXPECT_EQ(dfSetPoints(name, static_cast<unsigned>(pts.size()), pts.data()), 1);
    EXPECT_EQ(dfAddBrkListStart_multiple(name, 100), 1);
    // The first argument is true for the first vertex alone, so the whole vector goes in as one
    // break line.
    for (std::size_t i = 0; i < line.size(); ++i)
        dfAddBrkListPnt_multiple(i == 0, line[i].x, line[i].y, line[i].z, 100);
    EXPECT_EQ(dfAddBrkListEnd_multiple(), 1);
    return find_surface(name);
}

// The corners come lower left, lower right, upper left, upper right. For a positive side that is
// already the order by y then x that a TIN's points have.
std::vector<structDFPoint> MrgSquare(double x0, double y0, double side, double z)
{
    return {{x0, y0, z}, {x0 + side, y0, z}, {x0, y0 + side, z}, {x0 + side, y0 + side, z}};
}

// The break lines of a surface as point chains.
std::vector<std::vector<structDFPoint>> MrgLines(const Surface& s)
{
    std::vector<std::vector<structDFPoint>> lines;
    for (std::size_t l = 0; l < s.break_list.size(); ++l) {
        // break_list holds the index in break_vertices where each line starts. A line ends where
        // the next one starts, and the last ends with the array: starts {0, 3} and five vertices
        // give 0 to 2 and 3 to 4.
        const std::size_t hi = l + 1 < s.break_list.size() ? s.break_list[l + 1] : s.break_vertices.size();
        lines.emplace_back();
        for (std::size_t k = s.break_list[l]; k < hi; ++k)
            lines.back().push_back(s.points[s.break_vertices[k]]);
    }
    return lines;
}

// Points sorted by y then x and every fan triangle counter-clockwise.
void MrgExpectValidTin(const Surface& s, std::size_t triangles)
{
    // A failed ASSERT here returns from this helper alone; the calling test goes on with its next
    // statement.
    ASSERT_TRUE(s.HasTin());
    for (std::size_t i = 1; i < s.vertex_count; ++i) {
        const structDFPoint &p = s.points[i - 1], &q = s.points[i];
        // The comparison is strict, so two vertices at the same x and y fail as well as two out of
        // order.
        EXPECT_TRUE(p.y < q.y || (p.y == q.y && p.x < q.x)) << i;
    }
    std::size_t count = 0;
    s.ForEachTriangle([&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const structDFPoint &p = s.points[a], &q = s.points[b], &r = s.points[c];
        // This is twice the signed plan area: positive for a counter-clockwise triangle, negative
        // for a clockwise one and 0 for a collinear one, so flat triangles fail too.
        EXPECT_GT((q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x), 0.0);
        ++count;
    });
    EXPECT_EQ(count, triangles);
}

std::size_t MrgTriangles(const Surface& s)
{
    std::size_t n = 0;
    s.ForEachTriangle([&](std::uint32_t, std::uint32_t, std::uint32_t) { ++n; });
    return n;
}

} // namespace

TEST_F(SurfaceMerge, FindPointXyIsExactOnSortedPoints)
{
    // The mutex is recursive, so this thread can take it again inside a library call without
    // blocking itself.
    std::lock_guard<std::recursive_mutex> guard(engine_lock());
    Surface s;
    // A surface without points gives the not-found answer, -1.
    EXPECT_EQ(find_point_xy(s, {0, 0, 0}), -1);
    // Three points share y = 2, so a search has to tell them apart by x after it has found the
    // row.
    s.points = {{0, 0, 0}, {3, 0, 0}, {1, 2, 0}, {2, 2, 0}, {5, 2, 0}, {0, 7, 0}};
    s.vertex_count = s.point_count = 6;
    for (long i = 0; i < 6; ++i)
        EXPECT_EQ(find_point_xy(s, s.points[static_cast<std::size_t>(i)]), i);
    // Both 3 and 2 occur as coordinates, but not together: the place falls between (2, 2) and (5,
    // 2) in its row.
    EXPECT_EQ(find_point_xy(s, {3, 2, 0}), -1);
    // The match has no tolerance; a difference of 1e-7 in y is already another point.
    EXPECT_EQ(find_point_xy(s, {2, 2.0000001, 0}), -1);
    EXPECT_EQ(find_point_xy(s, {9, 9, 0}), -1);
}

TEST_F(SurfaceMerge, MergeAddsOnlyWhatTheFirstLacks)
{
    std::lock_guard<std::recursive_mutex> guard(engine_lock());
    Surface* a = MrgTin("A", MrgSquare(0, 0, 10, 1));
    // Itself: nothing added.
    combine_surfaces(150, 2, a, a, 0, 0.0);
    EXPECT_EQ(engine().dot.points.size(), 4u);
    // The merge yields points without triangles, so the result needs a triangulation before
    // anything that reads a TIN.
    EXPECT_FALSE(engine().dot.HasTin());
    EXPECT_NE(engine().dot.flags & kFlagModified, 0u);

    // One point at a first point's place with another z, one new point, and
    // two stacked new points: all but the first appended.
    Surface* b = MrgTin("B", {{0, 0, 50}, {5, 5, 7}, {20, 0, 3}, {20, 20, 3}});
    // Appended by hand after the triangulation, so B holds two points at (20, 20), with heights 3
    // and 9. The counts are raised by hand to match the vector.
    b->points.push_back({20, 20, 9});
    b->vertex_count = b->point_count = 5;
    Surface result;
    // The result starts as a copy of A, and the merge then appends to it. A's four points
    // therefore keep indices 0 to 3.
    copy_surface_record(result, *a, nullptr);
    merge_surfaces(*a, *b, result);
    ASSERT_EQ(result.points.size(), 8u);
    EXPECT_EQ(result.points[0].z, 1.0);   // (0, 0) keeps the first's z
    // B's points in its order (sorted by its TIN), then the stacked one.
    EXPECT_EQ(result.points[4].x, 20.0);
    // B sorted by y then x reads (0, 0), (20, 0), (5, 5), (20, 20), (20, 20). The first is dropped
    // because A has that place, and the other four take indices 4 to 7.
    EXPECT_EQ(result.points[5].z, 7.0);
    EXPECT_EQ(result.points[6].z, 3.0);
    EXPECT_EQ(result.points[7].z, 9.0);
    engine().current = &engine().dot;
}

TEST_F(SurfaceMerge, BreakLinesOfTheSecondAreMappedByPosition)
{
    std::lock_guard<std::recursive_mutex> guard(engine_lock());
    Surface* a = MrgTin("A", {{0, 0, 1}, {10, 0, 1}, {0, 10, 1}, {10, 10, 1}, {5, 5, 1}});
    // The break line runs through A's ordinary point (5, 5).
    Surface* b = MrgWithBreak("B", MrgSquare(20, 20, 5, 2), {{2, 5, 3}, {5, 5, 4}, {8, 5, 5}});
    // The code picks the operation: 150 merges, 151 splices, 152 rotates, 153 and 154 move in x
    // and y, 155 and 156 scale in x and y. The last argument is the distance, angle or factor for
    // the codes that work on one surface.
    combine_surfaces(150, 2, a, b, 0, 0.0);
    const Surface& dot = engine().dot;
    const auto lines = MrgLines(dot);
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0].size(), 3u);
    EXPECT_EQ(lines[0][0].x, 2.0);
    EXPECT_EQ(lines[0][1].x, 5.0);
    EXPECT_EQ(lines[0][1].z, 1.0);   // A's point, its z kept
    EXPECT_EQ(lines[0][2].z, 5.0);
    // A's five points, B's four corners and the two ends of the break line. The middle vertex
    // falls on A's (5, 5), so the line refers to that point and adds none.
    EXPECT_EQ(dot.points.size(), 5u + 4u + 2u);
}

TEST_F(SurfaceMerge, SpliceInsideAddsNothingAndOutsideAddsAll)
{
    std::lock_guard<std::recursive_mutex> guard(engine_lock());
    Surface* a = MrgTin("A", MrgSquare(0, 0, 100, 1));
    // The square spans 10 to 30 both ways, wholly within A's outline of 0 to 100, so all its
    // corners are dropped.
    Surface* in = MrgTin("IN", MrgSquare(10, 10, 20, 5));
    combine_surfaces(151, 2, a, in, 0, 0.0);
    EXPECT_EQ(engine().dot.points.size(), 4u);
    EXPECT_EQ(engine().current, &engine().dot);

    Surface* out = MrgWithBreak("OUT", MrgSquare(200, 0, 50, 5), {{210, 10, 1}, {220, 20, 2}, {230, 10, 3}});
    combine_surfaces(151, 2, a, out, 0, 0.0);
    const Surface& dot = engine().dot;
    // Four corners and three break line vertices lie beyond A's outline, so the line survives in
    // one piece.
    EXPECT_EQ(dot.points.size(), 4u + 7u);
    const auto lines = MrgLines(dot);
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0].size(), 3u);
    EXPECT_EQ(lines[0][1].x, 220.0);
    EXPECT_EQ(lines[0][1].z, 2.0);
}

TEST_F(SurfaceMerge, SpliceCutsABreakLineAtTheOutlineAsShapelyDoes)
{
    std::lock_guard<std::recursive_mutex> guard(engine_lock());
    Surface* a = MrgTin("A", {{0, 0, 1}, {40, 0, 1}, {50, 30, 1}, {10, 40, 1}, {-10, 20, 1}});
    // The middle vertex (20, 15) lies inside A's outline and both ends outside. The first segment
    // enters through the edge from (-10, 20) to (0, 0) at about (-6.19, 12.38), and the second
    // leaves through the edge from (40, 0) to (50, 30) at about (46.79, 20.36).
    const std::vector<structDFPoint> line{{-30, 10, 0}, {20, 15, 50}, {70, 25, 100}};
    Surface* b = MrgWithBreak("B", MrgSquare(-40, -20, 120, 0), line);
    combine_surfaces(151, 2, a, b, 0, 0.0);
    const Surface& dot = engine().dot;
    const auto lines = MrgLines(dot);
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_EQ(lines[0].size(), 2u);
    ASSERT_EQ(lines[1].size(), 2u);
    // The pieces: from the line's start to where it enters, and from where
    // it leaves to its end.
    EXPECT_EQ(lines[0][0].x, -30.0);
    EXPECT_EQ(lines[1][1].x, 70.0);
    // z along the segment it was cut from.
    auto zOn = [&](const structDFPoint& p) {
        // The middle vertex at x = 20 divides the two segments, so x tells which one a cut point
        // lies on. At the entry t = 23.81 / 50 = 0.476 in x, which gives z = 0 + 0.476 * 50 =
        // 23.81.
        const structDFPoint &s0 = p.x < 20 ? line[0] : line[1], &s1 = p.x < 20 ? line[1] : line[2];
        const double t = std::hypot(p.x - s0.x, p.y - s0.y) / std::hypot(s1.x - s0.x, s1.y - s0.y);
        return s0.z + t * (s1.z - s0.z);
    };
    EXPECT_NEAR(lines[0][1].z, zOn(lines[0][1]), 1e-9);
    EXPECT_NEAR(lines[1][0].z, zOn(lines[1][0]), 1e-9);
    // No vertex of the line inside the outline is left; the corners of B
    // are all outside.
    EXPECT_EQ(dot.points.size(), 5u + 4u + 2u + 2u);
    // The checks above need no Python, so they have run by the time the test is skipped.
    if (!SurfacePeerHas("shapely"))
        GTEST_SKIP() << "no shapely";
    // One flat list of x, y pairs: five rows of outline, then the line's three. The program splits
    // it at row 5, so the outline has to go in first and keep five corners.
    std::vector<double> in;
    for (const structDFPoint& p : {structDFPoint{0, 0, 0}, {40, 0, 0}, {50, 30, 0}, {10, 40, 0}, {-10, 20, 0}})
        in.insert(in.end(), {p.x, p.y});
    for (const structDFPoint& p : line)
        in.insert(in.end(), {p.x, p.y});
    // The line is intersected with the ring, not the filled polygon, so the answer is crossing
    // points and not the stretch inside. A single point has no geoms, hence the fallback to a list
    // of one. Sorting by x puts the entry before the exit.
    const std::string program = R"(
import sys
import numpy as np
from shapely.geometry import Polygon, LineString
v = np.fromfile(sys.argv[1], dtype=np.float64).reshape(-1, 2)
cut = Polygon(v[:5]).exterior.intersection(LineString(v[5:]))
pts = sorted([(p.x, p.y) for p in getattr(cut, 'geoms', [cut])])
np.array(pts, dtype=np.float64).tofile(sys.argv[2])
)";
    std::string log;
    const std::vector<double> want = SurfacePeerProgram<double>(program, in, log);
    // Two crossings of two coordinates each. On any other count the log shows what Python printed.
    ASSERT_EQ(want.size(), 4u) << log;
    EXPECT_NEAR(lines[0][1].x, want[0], 1e-9);
    EXPECT_NEAR(lines[0][1].y, want[1], 1e-9);
    EXPECT_NEAR(lines[1][0].x, want[2], 1e-9);
    EXPECT_NEAR(lines[1][0].y, want[3], 1e-9);
}

TEST_F(SurfaceMerge, LevelSegmentCrossingsComeInItsDirection)
{
    std::lock_guard<std::recursive_mutex> guard(engine_lock());
    // The crossing routine reads its outline from the engine, so the square is set there directly.
    engine().polygon = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    std::vector<structDFPoint> c;
    ASSERT_EQ(segment_polygon_crossings({15, 5, 1}, {-5, 5, 3}, c), 2u);
    EXPECT_EQ(c[0].x, 10.0);
    EXPECT_EQ(c[1].x, 0.0);
    // The segment runs from x = 15 to -5 and meets x = 10 after 5 of 20 units: z = 1 + 0.25 * (3 -
    // 1) = 1.5. The height comes from the segment, not from the outline, whose z is 0.
    EXPECT_NEAR(c[0].z, 1.5, 1e-12);
    // The same segment reversed, into the same vector: the earlier crossings are replaced, and x =
    // 0 now comes first.
    ASSERT_EQ(segment_polygon_crossings({-5, 5, 3}, {15, 5, 1}, c), 2u);
    EXPECT_EQ(c[0].x, 0.0);
    // Rising and falling.
    ASSERT_EQ(segment_polygon_crossings({5, 15, 0}, {6, -5, 0}, c), 2u);
    // Going down from y = 15 to -5, the segment meets the top edge at y = 10 before the bottom
    // edge at y = 0.
    EXPECT_GT(c[0].y, c[1].y);
}

TEST_F(SurfaceMerge, TranslationMovesPointsExtentsAndGrid)
{
    std::lock_guard<std::recursive_mutex> guard(engine_lock());
    Surface* a = MrgTin("A", {{0, 0, 1}, {10, 0, 2}, {0, 10, 3}, {10, 10, 4}, {4, 6, 5}});
    // Gridding works on the current surface, so A is made current for it and the engine's own
    // surface afterwards.
    engine().current = a;
    grid_current_surface(0);
    engine().current = &engine().dot;
    ASSERT_FALSE(a->grid.empty());
    combine_surfaces(153, 4, a, nullptr, 1, 100.0);
    const Surface& dot = engine().dot;
    ASSERT_EQ(dot.points.size(), a->points.size());
    for (std::size_t i = 0; i < dot.points.size(); ++i) {
        // Exact comparison holds because these small whole numbers add without rounding.
        EXPECT_EQ(dot.points[i].x, a->points[i].x + 100);
        EXPECT_EQ(dot.points[i].y, a->points[i].y);
        EXPECT_EQ(dot.points[i].z, a->points[i].z);
    }
    EXPECT_EQ(dot.point_min.x, 100.0);
    EXPECT_EQ(dot.point_max.x, 110.0);
    EXPECT_EQ(dot.grid_xmin, a->grid_xmin + 100);
    EXPECT_EQ(dot.grid_xmax, a->grid_xmax + 100);
    // Grid values belong to nodes, so shifting the extents moves the whole grid and leaves the
    // values as they are.
    EXPECT_EQ(dot.grid, a->grid);
    // A shift changes neither the order by y then x nor the turning sense, so the adjacency
    // carries over unchanged.
    EXPECT_EQ(dot.adjacency_list, a->adjacency_list);
}

TEST_F(SurfaceMerge, RotationTurnsTheSurfaceAndKeepsAValidTin)
{
    std::lock_guard<std::recursive_mutex> guard(engine_lock());
    Surface* a = MrgWithBreak("A", {{1, 0, 1}, {10, 0, 2}, {0, 10, 3}, {10, 10, 4}, {-3, -4, 5}},
                              {{2, 2, 6}, {8, 7, 7}});
    engine().current = a;
    grid_current_surface(0);
    LookupSettings smooth;
    // Derivatives are estimated on the source so that their absence from the turned copy, checked
    // below, means something.
    smooth.derivativeOrder = 1;
    set_lookup_settings(smooth);
    estimate_derivatives();
    ASSERT_FALSE(a->derivatives.empty());
    engine().current = &engine().dot;
    const std::size_t triangles = MrgTriangles(*a);
    // The angle is in radians and turns counter-clockwise: (x, y) goes to (-y, x), so (1, 0) lands
    // on (0, 1).
    combine_surfaces(152, 4, a, nullptr, 1, M_PI / 2);
    const Surface& dot = engine().dot;
    // Grid rows and columns run along the axes and a turned grid would not, so the copy has none
    // and its extents are back at 0.
    EXPECT_TRUE(dot.grid.empty());
    EXPECT_EQ(dot.grid_xmin, 0.0);
    EXPECT_TRUE(dot.derivatives.empty());
    bool turned = false;
    // The turned point is searched for by place because the new order by y then x gives it another
    // index. The tolerance is for cos(pi / 2), which is not exactly 0 in floating point.
    for (const structDFPoint& p : dot.points)
        turned = turned || (std::fabs(p.x) < 1e-12 && std::fabs(p.y - 1) < 1e-12 && p.z == 1);
    EXPECT_TRUE(turned);
    MrgExpectValidTin(dot, triangles);
    const auto lines = MrgLines(dot);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NEAR(lines[0].front().x, -2, 1e-12);
    EXPECT_NEAR(lines[0].front().y, 2, 1e-12);
    // The new x is -y, so the greatest y of 10 becomes the least x of -10; the new y is x, so its
    // greatest stays 10.
    EXPECT_NEAR(dot.point_min.x, -10, 1e-12);
    EXPECT_NEAR(dot.point_max.y, 10, 1e-12);
}

TEST_F(SurfaceMerge, ScalingStretchesAndMirroringKeepsOrder)
{
    std::lock_guard<std::recursive_mutex> guard(engine_lock());
    Surface* a = MrgTin("A", {{0, 0, 1}, {10, 0, 2}, {0, 10, 3}, {10, 10, 4}, {3, 6, 5}});
    engine().current = a;
    grid_current_surface(0);
    engine().current = &engine().dot;
    combine_surfaces(155, 4, a, nullptr, 1, 2.0);
    // A reference to the engine's own surface, so after the second combine below it shows that
    // result.
    const Surface& dot = engine().dot;
    EXPECT_EQ(dot.grid_xmax, a->grid_xmax * 2);
    EXPECT_EQ(dot.grid_cell_x, a->grid_cell_x * 2);
    // Scaling widens the cells and keeps their number, so the grid needs no new values.
    EXPECT_EQ(dot.grid_nx, a->grid_nx);
    EXPECT_EQ(dot.point_max.x, 20.0);

    const std::size_t triangles = MrgTriangles(*a);
    combine_surfaces(155, 4, a, nullptr, 1, -1.0);
    EXPECT_EQ(dot.point_min.x, -10.0);
    EXPECT_EQ(dot.point_max.x, 0.0);
    // A negative factor swaps the ends: the old maximum gives the new minimum. The cell size stays
    // positive, so the columns have to be reversed instead.
    EXPECT_EQ(dot.grid_xmin, -a->grid_xmax);
    EXPECT_EQ(dot.grid_xmax, -a->grid_xmin);
    EXPECT_EQ(dot.grid_cell_x, a->grid_cell_x);
    // Node (r, c) of the mirror is node (r, nx - c) of the source.
    const int columns = a->grid_nx + 1;
    // Values lie row by row with nx + 1 nodes in each. With nx = 10, column 0 of the mirror takes
    // column 10 of the source and column 10 takes column 0.
    for (int r = 0; r <= a->grid_ny; ++r)
        for (int c = 0; c < columns; ++c)
            EXPECT_EQ(dot.grid[r * columns + c], a->grid[r * columns + (columns - 1 - c)]);
    // Mirroring turns each counter-clockwise triangle clockwise and reverses x within a row. The
    // copy passes only if both the vertex order and the turning sense are restored.
    MrgExpectValidTin(dot, triangles);
}

TEST_F(SurfaceMerge, AGridOnlySurfaceMovesItsGridAlone)
{
    std::lock_guard<std::recursive_mutex> guard(engine_lock());
    auto g = std::make_unique<Surface>();
    g->name = "G";
    // Two cells each way need 3 x 3 = 9 nodes.
    g->grid.assign(9, 1.0f);
    g->grid_nx = g->grid_ny = 2;
    g->grid_xmin = 5;
    g->grid_xmax = 9;
    g->grid_ymax = 4;
    g->grid_cell_x = g->grid_cell_y = 2;
    // The store takes ownership by the move, so g is empty from here on and s is the pointer to
    // use.
    Surface* s = insert_named(std::move(g));
    combine_surfaces(154, 4, s, nullptr, 1, -3.0);
    EXPECT_TRUE(engine().dot.points.empty());
    // The lower y was left at its start value of 0, so the extent 0 to 4 moved by -3 becomes -3 to
    // 1.
    EXPECT_EQ(engine().dot.grid_ymin, -3.0);
    EXPECT_EQ(engine().dot.grid_ymax, 1.0);
    combine_surfaces(152, 4, s, nullptr, 1, 1.0);
    // Rotation drops the grid, and this surface has no points to turn in its place.
    EXPECT_TRUE(engine().dot.grid.empty());
}

// Turning or mirroring carries the surface's own triangles: on a square
// lattice (every cell cocircular, so a new triangulation may take the other
// diagonal) with a break line across it, the height at each triangle's
// turned centroid is the mean of that triangle's three heights. Rotations
// in all four quadrants and mirrors in x and in y.
TEST_F(SurfaceMerge, TurnedAndMirroredSurfacesKeepTheirTriangles)
{
    std::lock_guard<std::recursive_mutex> guard(engine_lock());
    std::vector<structDFPoint> pts;
    for (int j = 0; j < 7; ++j)
        for (int i = 0; i < 7; ++i)
            pts.push_back({10.0 * i, 10.0 * j, 100.0 + ((i * 7 + j * 3) % 5) * 0.8 - (i * j % 3) * 0.5});
    Surface* a = MrgWithBreak("LAT", pts, {{5, 3, 101}, {47, 58, 103}});
    engine().current = a;
    ASSERT_EQ(triangulate_surface(), 0);
    // A triangle's height is linear, so at its centroid it is the mean of its corners. In the cell
    // from (50, 0) to (60, 10) the corners are 100, 101.6, 101.4 and 100. The triangle without
    // (60, 10) gives 101 at its centroid, while the other diagonal gives 100 there, so a flipped
    // diagonal shows far above the 1e-9 limit.
    struct Centroid {
        double x, y, z;
    };
    std::vector<Centroid> centroids;
    a->ForEachTriangle([&](std::uint32_t i, std::uint32_t j, std::uint32_t k) {
        const structDFPoint &p = a->points[i], &q = a->points[j], &r = a->points[k];
        centroids.push_back({(p.x + q.x + r.x) / 3, (p.y + q.y + r.y) / 3, (p.z + q.z + r.z) / 3});
    });
    const std::size_t triangles = centroids.size();
    struct Move {
        int code;
        double c;
    };
    for (const Move m : {Move{152, 0.5}, Move{152, 2.0}, Move{152, -2.5}, Move{152, -0.7}, Move{155, -1.0},
                         Move{156, -1.0}}) {
        SCOPED_TRACE("code " + std::to_string(m.code) + " by " + std::to_string(m.c));
        engine().current = &engine().dot;
        combine_surfaces(m.code, 4, a, nullptr, 1, m.c);
        Surface& dot = engine().dot;
        MrgExpectValidTin(dot, triangles);
        // z_at_point reads the current surface, so the copy has to be current before the centroids
        // are looked up.
        engine().current = &dot;
        double worst = 0.0;
        for (const Centroid& c : centroids) {
            structDFPoint p{c.x, c.y, 0.0};
            if (m.code == 152)
                p = {c.x * std::cos(m.c) - c.y * std::sin(m.c), c.x * std::sin(m.c) + c.y * std::cos(m.c), 0.0};
            else if (m.code == 155)
                p.x = -c.x;
            else
                p.y = -c.y;
            // A result of 0 means no height was found. Otherwise the call has written the height
            // into p.z, which the next line compares with the source's mean.
            ASSERT_NE(z_at_point(p), 0);
            worst = std::max(worst, std::fabs(p.z - c.z));
        }
        EXPECT_LT(worst, 1e-9);
        const auto lines = MrgLines(dot);
        // The break line crosses many cells, yet it must come through each move as one line and
        // not as pieces.
        ASSERT_EQ(lines.size(), 1u);
    }
}
