// Volumes of a surface against an elevation or a second surface, over the
// whole surface and inside a boundary, with analytic cases worked out by
// hand (planar pieces, so the prism sums are exact), the volume exports'
// messages, the report's lines, the grid report and the draping of
// segments and arcs onto a TIN.
#include "DfBuild.h"
#include "DfCadHost.h"
#include "DfDrape.h"
#include "DfLookup.h"
#include "DfMessages.h"
#include "DfSettings.h"
#include "DfSurfaceStore.h"
#include "DfVolume.h"
#include "DfVolumeReport.h"
#include "Mesaform.h"
#include "SurfaceFixture.h"
#include "SurfacePeer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace vl::surf;

namespace {

using SurfaceVolume = SurfaceEngineFixture;

// A named surface of points at the integer nodes of [0, size]^2 with the
// height f(x, y), triangulated.
void VolGridSurface(const char* name, const std::function<double(double, double)>& f, int size = 10,
                    double offset = 0.0)
{
    std::vector<structDFPoint> pts;
    for (int j = 0; j <= size; ++j)
        for (int i = 0; i <= size; ++i)
            pts.push_back({double(i), double(j), f(i, j) + offset});
    ASSERT_EQ(dfSetPoints(name, static_cast<unsigned>(pts.size()), pts.data()), 1);
    ASSERT_EQ(dfCallTri(), 1);
}

struct VolOut {
    double r[6] = {-1, -1, -1, -1, -1, -1};
};

int VolWhole(const char* first, const char* second, double elevation, VolOut& o)
{
    return dfVolSurface(first, second, elevation, &o.r[0], &o.r[1], &o.r[2], &o.r[3], &o.r[4]);
}

// The area volume inside the polygon of (x, y) vertices.
int VolArea(const char* first, const char* second, double elevation, const std::vector<std::pair<double, double>>& ring,
            VolOut& o)
{
    dfVolAreaResetVertexList();
    dfVolAreaStart(first, second, elevation);
    for (const auto& [x, y] : ring)
        dfVolAreaAddVertex(y, x, 0.0);
    const int r = dfVolAreaEnd(&o.r[0], &o.r[1], &o.r[2], &o.r[3], &o.r[4], &o.r[5]);
    dfVolAreaResetVertexList();
    return r;
}

std::string VolDotDescription()
{
    std::lock_guard<std::recursive_mutex> guard(engine_lock());
    return engine().dot.description;
}

TEST_F(SurfaceVolume, TiltedPlaneAgainstZeroOverTheWholeSquareAndInsideBoxes)
{
    VolGridSurface("TILT", [](double x, double) { return x - 5.0; });
    VolOut o;
    ASSERT_EQ(VolWhole("TILT", "", 0.0, o), 1);
    EXPECT_NEAR(o.r[0], 125.0, 1e-9);
    EXPECT_NEAR(o.r[1], -125.0, 1e-9);
    EXPECT_NEAR(o.r[2], 0.0, 1e-9);
    EXPECT_NEAR(o.r[3], 0.0, 1e-12);
    EXPECT_NEAR(o.r[4], 100.0, 1e-9);
    EXPECT_EQ(VolDotDescription(), "Volume of TILT based on a planar tin.");

    // Along the TIN's own edges.
    ASSERT_EQ(VolArea("TILT", "", 0.0, {{2, 2}, {8, 2}, {8, 8}, {2, 8}}, o), 1);
    EXPECT_NEAR(o.r[0], 27.0, 1e-9);
    EXPECT_NEAR(o.r[1], -27.0, 1e-9);
    EXPECT_NEAR(o.r[2], 0.0, 1e-9);
    EXPECT_NEAR(o.r[4], 36.0, 1e-6);
    EXPECT_NEAR(o.r[5], 50.91168824543143, 1e-9);

    // Across them: the triangles the boundary crosses are clipped by it.
    ASSERT_EQ(VolArea("TILT", "", 0.0, {{2.5, 2.5}, {7.5, 2.5}, {7.5, 7.5}, {2.5, 7.5}}, o), 1);
    EXPECT_NEAR(o.r[0], 15.625, 1e-9);
    EXPECT_NEAR(o.r[1], -15.625, 1e-9);
    EXPECT_NEAR(o.r[4], 25.0, 1e-6);
    EXPECT_NEAR(o.r[5], 25.0 * std::sqrt(2.0), 1e-9);
    {
        // The volume surface keeps the TIN's own points and triangles.
        std::lock_guard<std::recursive_mutex> guard(engine_lock());
        const Surface& d = engine().dot;
        ASSERT_TRUE(d.HasTin());
        EXPECT_EQ(d.points.size(), 121u);
        std::size_t triangles = 0;
        d.ForEachTriangle([&](std::uint32_t, std::uint32_t, std::uint32_t) { ++triangles; });
        EXPECT_EQ(triangles, 200u);
    }

    // Against an elevation: the same plane 2 higher, less 2.
    VolGridSurface("HIGH", [](double x, double) { return x - 3.0; });
    ASSERT_EQ(VolWhole("HIGH", "", 2.0, o), 1);
    EXPECT_NEAR(o.r[0], 125.0, 1e-9);
    EXPECT_NEAR(o.r[1], -125.0, 1e-9);
    EXPECT_EQ(VolDotDescription(), "Volume of HIGH-2 based on a planar tin.");
}

TEST_F(SurfaceVolume, PyramidAndLShapedBoundary)
{
    const std::vector<structDFPoint> pyramid{{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, 0}, {5, 5, 10}};
    ASSERT_EQ(dfSetPoints("PYR", 5, pyramid.data()), 1);
    VolOut o;
    ASSERT_EQ(VolWhole("PYR", "", 0.0, o), 1);
    EXPECT_NEAR(o.r[0], 333.3333333333333, 1e-9);
    EXPECT_NEAR(o.r[1], 0.0, 1e-12);
    EXPECT_NEAR(o.r[3], 3.333333333333333, 1e-12);

    // Flat at 2: twice the L's area (8 x 3 + 3 x 5 = 39).
    VolGridSurface("FLAT", [](double, double) { return 2.0; });
    ASSERT_EQ(VolArea("FLAT", "", 0.0, {{1, 1}, {9, 1}, {9, 4}, {4, 4}, {4, 9}, {1, 9}}, o), 1);
    EXPECT_NEAR(o.r[0], 78.0, 1e-9);
    EXPECT_NEAR(o.r[4], 39.0, 1e-6);
    EXPECT_NEAR(o.r[3], 2.0, 1e-9);
    // The same off the TIN's nodes.
    ASSERT_EQ(VolArea("FLAT", "", 0.0, {{1.5, 1.5}, {8.5, 1.5}, {8.5, 4.5}, {4.5, 4.5}, {4.5, 8.5}, {1.5, 8.5}}, o),
              1);
    EXPECT_NEAR(o.r[0], 2.0 * (7.0 * 3.0 + 3.0 * 4.0), 1e-9);
}

// Corners tapped out of order make a boundary that crosses itself: on
// z = x - 5 the bow tie (1, 1), (9, 9), (9, 1), (1, 9) holds two triangles
// of 16 m2 meeting at (5, 5), their centroids at x = 23/3 and x = 7/3, so
// 16 x 8/3 of cut and as much fill, whichever way round it runs.
TEST_F(SurfaceVolume, SelfCrossingBoundaryCountsBothLobes)
{
    VolGridSurface("TILT", [](double x, double) { return x - 5.0; });
    const std::vector<std::pair<double, double>> bow{{1, 1}, {9, 9}, {9, 1}, {1, 9}};
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "reversed" : "as tapped");
        VolOut o;
        auto ring = bow;
        if (reversed)
            std::reverse(ring.begin(), ring.end());
        ASSERT_EQ(VolArea("TILT", "", 0.0, ring, o), 1);
        EXPECT_NEAR(o.r[0], 16.0 * 8.0 / 3.0, 1e-9);
        EXPECT_NEAR(o.r[1], -16.0 * 8.0 / 3.0, 1e-9);
        EXPECT_NEAR(o.r[4], 32.0, 1e-6);
        EXPECT_NEAR(o.r[5], 32.0 * std::sqrt(2.0), 1e-6);
    }
}

TEST_F(SurfaceVolume, SurfaceAgainstSurface)
{
    // Random points and the same 1 higher: net is minus the plan area.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(0.0, 100.0);
    std::vector<structDFPoint> pts, up;
    for (int i = 0; i < 200; ++i) {
        const double x = u(rng), y = u(rng);
        pts.push_back({x, y, std::sin(x / 9.0) * 4.0 + y / 20.0});
        up.push_back({x, y, pts.back().z + 1.0});
    }
    ASSERT_EQ(dfSetPoints("LOW", 200, pts.data()), 1);
    ASSERT_EQ(dfSetPoints("UP", 200, up.data()), 1);
    VolOut o;
    ASSERT_EQ(VolWhole("LOW", "UP", 0.0, o), 1);
    EXPECT_GT(o.r[4], 5000.0);
    EXPECT_NEAR(o.r[0], 0.0, 1e-9);
    EXPECT_NEAR(o.r[2], -o.r[4], 1e-6 * o.r[4]);
    EXPECT_NEAR(o.r[3], -1.0, 1e-6);
    EXPECT_EQ(VolDotDescription(), "Volume of LOW-UP based on a planar tin.");

    // Two planes crossing: z1 = x, z2 = 10 - x over the square; z1 - z2 =
    // 2x - 10, so 250 above, 250 below.
    VolGridSurface("RISE", [](double x, double) { return x; });
    VolGridSurface("FALL", [](double x, double) { return 10.0 - x; });
    ASSERT_EQ(VolWhole("RISE", "FALL", 0.0, o), 1);
    EXPECT_NEAR(o.r[0], 250.0, 1e-9);
    EXPECT_NEAR(o.r[1], -250.0, 1e-9);
}

TEST_F(SurfaceVolume, FillOnlyFlatAndMaskedCases)
{
    // Wholly below 0: the area results are still given.
    VolGridSurface("DEEP", [](double, double) { return -1.0; });
    VolOut o;
    ASSERT_EQ(VolArea("DEEP", "", 0.0, {{2, 2}, {8, 2}, {8, 8}, {2, 8}}, o), 1);
    EXPECT_NEAR(o.r[0], 0.0, 1e-12);
    EXPECT_NEAR(o.r[1], -36.0, 1e-9);
    EXPECT_NEAR(o.r[3], -1.0, 1e-9);
    EXPECT_NEAR(o.r[4], 36.0, 1e-6);

    // Where the two agree the plan area still counts; the depth is 0.
    VolGridSurface("SAME", [](double x, double y) { return x * 0.3 + y; });
    VolGridSurface("TWIN", [](double x, double y) { return x * 0.3 + y; });
    ASSERT_EQ(VolWhole("SAME", "TWIN", 0.0, o), 1);
    EXPECT_NEAR(o.r[4], 100.0, 1e-9);
    EXPECT_EQ(o.r[2], 0.0);
    EXPECT_EQ(o.r[3], 0.0);
    ASSERT_EQ(VolArea("SAME", "TWIN", 0.0, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, o), 1);
    EXPECT_NEAR(o.r[4], 100.0, 1e-6);
    EXPECT_NEAR(o.r[5], 100.0, 1e-9);

    // Every face masked: nothing counts, the depth is 0 and printed "-".
    {
        std::lock_guard<std::recursive_mutex> guard(engine_lock());
        dfSetMaxside(0.5);
    }
    clear_engine_log();
    ASSERT_EQ(VolWhole("DEEP", "", 0.0, o), 1);
    EXPECT_EQ(o.r[4], 0.0);
    EXPECT_EQ(o.r[3], 0.0);
    const std::string log = engine_log();
    const std::size_t row = log.find("----\n");
    ASSERT_NE(row, std::string::npos);
    const std::string line = log.substr(row + 5, log.find('\n', row + 5) - row - 5);
    ASSERT_GE(line.size(), 78u);
    EXPECT_EQ(line[77], '-') << line;
    EXPECT_EQ(line[53], '0') << line;
}

TEST_F(SurfaceVolume, BoundaryOffTheSurfaceAndRepeatedFirstVertex)
{
    VolGridSurface("TILT", [](double x, double) { return x - 5.0; });
    {
        // After a grid lookup the boundary still follows the TIN's edges.
        std::lock_guard<std::recursive_mutex> guard(engine_lock());
        engine().gridLookupFlag = 1;
    }
    VolOut o;
    // Two vertices outside the surface: the part inside still measures
    // [5, 10] x [2, 8] above 0 and [2, 5] x [2, 8] below.
    ASSERT_EQ(VolArea("TILT", "", 0.0, {{2, 2}, {14, 2}, {14, 8}, {2, 8}}, o), 1);
    EXPECT_NEAR(o.r[0], 75.0, 1e-9);
    EXPECT_NEAR(o.r[1], -27.0, 1e-9);
    EXPECT_NEAR(o.r[4], 48.0, 1e-6);
    // The caller's own closing vertex changes nothing.
    ASSERT_EQ(VolArea("TILT", "", 0.0, {{2, 2}, {8, 2}, {8, 8}, {2, 8}, {2, 2}}, o), 1);
    EXPECT_NEAR(o.r[0], 27.0, 1e-9);
    EXPECT_NEAR(o.r[4], 36.0, 1e-6);
    // A boundary lying through the centroid bound of a row of triangles:
    // centroids on the extent box's edge are still tested.
    ASSERT_EQ(VolArea("TILT", "", 0.0, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, o), 1);
    EXPECT_NEAR(o.r[4], 100.0, 1e-6);
}

TEST_F(SurfaceVolume, StaleBreakLinesAndTheElevationFilterStayOut)
{
    VolGridSurface("TILT", [](double x, double) { return x + 2.0; });
    {
        // A break line left in the engine's list.
        std::lock_guard<std::recursive_mutex> guard(engine_lock());
        start_break_line(1);
        append_break_point({0.5, 0.5, 0});
        append_break_point({9.5, 7.3, 0});
    }
    VolOut o;
    ASSERT_EQ(VolWhole("TILT", "", 7.0, o), 1);
    {
        std::lock_guard<std::recursive_mutex> guard(engine_lock());
        EXPECT_EQ(engine().dot.BreakCount(), 0u);
        EXPECT_TRUE(engine().breakLines.empty());
        EXPECT_EQ(engine().dot.points.size(), 121u);
    }
    // The filter bounds are elevations; the draped heights are differences.
    dfSetFilterElev(1);
    dfSetMinElev(0.0);
    dfSetMaxElev(20.0);
    ASSERT_EQ(VolArea("TILT", "", 7.0, {{2.5, 2.5}, {7.5, 2.5}, {7.5, 7.5}, {2.5, 7.5}}, o), 1);
    EXPECT_NEAR(o.r[0], 15.625, 1e-9);
    EXPECT_NEAR(o.r[1], -15.625, 1e-9);
    EXPECT_NEAR(o.r[4], 25.0, 1e-6);
    dfSetFilterElev(0);
}

TEST_F(SurfaceVolume, EntryPointMessagesAndDescriptions)
{
    VolGridSurface("ABCDEFGHIJKLMNO", [](double x, double) { return x; });
    VolGridSurface("REF", [](double, double) { return 1.0; });
    VolOut o;
    ASSERT_EQ(VolWhole("ABCDEFGHIJKLMNO", "", 0.5, o), 1);
    EXPECT_EQ(VolDotDescription(), "Volume of ABCDEFGHIJKL-0.5 based on a planar tin.");
    ASSERT_EQ(VolWhole("ABCDEFGHIJKLMNO", "REF", 0.5, o), 1);
    EXPECT_EQ(VolDotDescription(), "Volume of ABCDEFGHIJKL-REF based on a planar tin.");
    EXPECT_NEAR(o.r[2], 500.0 - 100.0, 1e-9);
    EXPECT_EQ(volume_state().mode, 2);

    // A 2-point surface: no volume surface, a failure with zeros.
    const std::vector<structDFPoint> two{{0, 0, 1}, {1, 1, 1}};
    ASSERT_EQ(dfSetPoints("TWO", 2, two.data()), 1);
    ASSERT_EQ(VolWhole("TWO", "", 0.0, o), 0);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(o.r[i], 0.0);

    boxes.clear();
    EXPECT_EQ(VolWhole("NOPE", "", 0.0, o), 0);
    EXPECT_EQ(VolWhole("REF", "REF", 0.0, o), 0);
    EXPECT_EQ(VolWhole("REF", "NONE", 0.0, o), 0);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0], "You need to load this surface:\nNOPE");
    EXPECT_EQ(boxes[1], message_text(21690, ""));
    EXPECT_EQ(boxes[2], "You need to load this surface:\nNONE");

    boxes.clear();
    VolumeResults results;
    {
        std::lock_guard<std::recursive_mutex> guard(engine_lock());
        EXPECT_EQ(start_surface_volume("NOPE", "", 0.0, results), 0);
        EXPECT_EQ(start_surface_volume("REF", "NONE", 0.0, results), 0);
        const structDFPoint ring[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}};
        EXPECT_EQ(start_area_volume(ring, 4, "NOPE", "", 0.0, results), 0);
        EXPECT_EQ(start_area_volume(ring, 4, "REF", "NONE", 0.0, results), 0);
        // Mode 2 was set before the second surface was missed; none kept.
        EXPECT_EQ(volume_state().second, nullptr);
    }
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0], "Error 4AA5TTPU-98\nDid not find first surface.");
    EXPECT_EQ(boxes[1], "Error 6A5TTPU-98\nDid not find second surface");
    EXPECT_EQ(boxes[2], "Error 45TTPU-98.\nDid not find the first surface.");
    EXPECT_EQ(boxes[3], "Error 65TTPU-98.\nDid not find the second surface.");

    boxes.clear();
    dfVolAreaResetVertexList();
    EXPECT_EQ(dfVolAreaEnd(&o.r[0], &o.r[1], &o.r[2], &o.r[3], &o.r[4], &o.r[5]), 0);
    dfVolAreaStart("REF", "", 0.0);
    dfVolAreaAddVertex(0, 0, 0);
    dfVolAreaAddVertex(0, 5, 0);
    EXPECT_EQ(dfVolAreaEnd(&o.r[0], &o.r[1], &o.r[2], &o.r[3], &o.r[4], &o.r[5]), 0);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], message_text(21691, ""));
    EXPECT_EQ(boxes[1], message_text(21692, ""));
    // The boundary grows 25 vertices at a time; northing comes first.
    for (int i = 0; i < 30; ++i)
        dfVolAreaAddVertex(100.0 + i, 7.0, 0);
    // A vertex that is not a finite point is refused and leaves the list
    // as it was.
    const double inf = HUGE_VAL, nan = std::nan("");
    const std::size_t listed = [] {
        std::lock_guard<std::recursive_mutex> guard(engine_lock());
        return volume_state().boundary.size();
    }();
    for (const auto& bad : {std::array{nan, 1.0, 0.0}, std::array{1.0, inf, 0.0}, std::array{1.0, 1.0, -inf},
                            std::array{-inf, nan, nan}})
        EXPECT_EQ(dfVolAreaAddVertex(bad[0], bad[1], bad[2]), 0);
    {
        std::lock_guard<std::recursive_mutex> guard(engine_lock());
        const VolumeState& v = volume_state();
        EXPECT_EQ(v.boundary.capacity() % 25, 0u);
        EXPECT_EQ(v.boundary[2].x, 7.0);
        EXPECT_EQ(v.boundary[2].y, 100.0);
        EXPECT_EQ(v.boundary.size(), listed);
    }
    dfVolAreaResetVertexList();
}

TEST_F(SurfaceVolume, ReportLinesAndTheGridReport)
{
    // A layout-1 row: the fields end in columns 3, 29, 53, 77, 101, 125.
    std::string row = report_row(1, "1", true, 27.0, -27.5, 36.0);
    ASSERT_EQ(row.size(), 128u);
    EXPECT_EQ(row.substr(0, 4), "   1");
    EXPECT_EQ(row.substr(26, 4), "-0.5");
    EXPECT_EQ(row.substr(52, 2), "36");
    EXPECT_EQ(row.substr(70, 8), "-0.01389");
    EXPECT_EQ(row.substr(100, 2), "27");
    EXPECT_EQ(row.substr(121, 5), "-27.5");
    EXPECT_EQ(row.find_last_not_of(' '), 125u);
    // Other layouts: positive, negative, then net.
    row = report_row(0, "Total", false, 2.0, -1.0, 4.0);
    EXPECT_EQ(row.substr(0, 5), "Total");
    EXPECT_EQ(row[29], '2');
    EXPECT_EQ(row.substr(52, 2), "-1");
    EXPECT_EQ(row[77], '1');

    // The whole block in the log: heading, factor line, blank plan lines,
    // description, the console headings, the row cut after column 78.
    VolGridSurface("TILT", [](double x, double) { return x - 5.0; });
    clear_engine_log();
    VolOut o;
    ASSERT_EQ(VolWhole("TILT", "", 0.0, o), 1);
    const std::string log = engine_log();
    const std::string blank(79, ' ');
    const std::string expected =
        "\n\nVOLUMES:\n\n" + blank + "\n" + report_text_line("Using conversion factor of 1").substr(0, 79) +
        "\n\n" + blank + "\n" + blank + "\n\nVolume of TILT based on a planar tin.\n\n" +
        "Area                Net Volume               Plan Area               Average Z\n"
        "----                ----------               ---------               ---------\n" +
        report_row(1, "", false, 125.0, -125.0, 100.0).substr(0, 79) + "\n";
    const std::size_t at = log.find("\n\nVOLUMES:");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(log.substr(at, expected.size()), expected);

    // A grid of 4 x 5 cells of 2 by 3 at height 1: 120 each way.
    {
        std::lock_guard<std::recursive_mutex> guard(engine_lock());
        Surface grid;
        grid.grid_nx = 4;
        grid.grid_ny = 5;
        grid.grid_cell_x = 2;
        grid.grid_cell_y = 3;
        grid.grid_xmax = 8;
        grid.grid_ymax = 15;
        grid.grid.assign(5 * 6, 1.0f);
        grid.description = "Grid";
        Surface* was = engine().current;
        engine().current = &grid;
        clear_engine_log();
        volume_state().reportLayout = 1;
        grid_volume_report();
        const std::string g = engine_log();
        EXPECT_NE(g.find(report_row(1, "", false, 120.0, 0.0, 120.0).substr(0, 79)), std::string::npos) << g;
        EXPECT_NE(g.find("Using conversion factor of 1"), std::string::npos);
        // A no-value node leaves its four cells out.
        grid.grid[7] = no_value();
        clear_engine_log();
        grid_volume_report();
        EXPECT_NE(engine_log().find(report_row(1, "", false, 96.0, 0.0, 96.0).substr(0, 79)), std::string::npos);
        engine().current = was;
    }
}

// The prism of a linear piece above (sign 1) or below (-1) height 0:
// the triangle clipped at 0 and its fan's plan areas times mean heights.
const char kVolClipPeer[] = R"PY(
import sys
import numpy as np
def clip(t, sign):
    out = []
    for i in range(3):
        p, q = t[i], t[(i + 1) % 3]
        ip, iq = sign * p[2] >= 0, sign * q[2] >= 0
        if ip:
            out.append(p)
        if ip != iq:
            s = p[2] / (p[2] - q[2])
            out.append(p + s * (q - p))
    return out
def prism(p):
    vol = 0.0
    for i in range(1, len(p) - 1):
        x, y, z = p[0], p[i], p[i + 1]
        vol += 0.5 * abs((y[0] - x[0]) * (z[1] - x[1]) - (z[0] - x[0]) * (y[1] - x[1])) * (x[2] + y[2] + z[2]) / 3.0
    return vol
def cut_fill(t):
    up, down = clip(t, 1.0), clip(t, -1.0)
    return (prism(up) if len(up) >= 3 else 0.0), (prism(down) if len(down) >= 3 else 0.0)
)PY";

// The surveyor's triangles clipped by the boundary with shapely: each
// triangle's part above 0 and its part below (clipped at 0 in 3D) is
// intersected with the boundary polygon, and each piece holds its area
// times the height of its centroid on the triangle's plane; the sloped area
// is the plan area over the cosine of the plane's slope.
const char kVolPeer[] = R"PY(
from shapely.geometry import Polygon
v = np.fromfile(sys.argv[1])
nt = int(v[0]); nr = int(v[1])
tris = v[2:2 + 9 * nt].reshape(nt, 3, 3)
poly = Polygon(v[2 + 9 * nt:2 + 9 * nt + 2 * nr].reshape(nr, 2))
def pieces(g):
    found = [g] if g.geom_type == 'Polygon' else [h for h in getattr(g, 'geoms', []) if h.geom_type == 'Polygon']
    return [h for h in found if h.area > 0]
pos = neg = plan = surf = 0.0
for t in tris:
    n = np.cross(t[1] - t[0], t[2] - t[0])
    if n[2] == 0:
        continue
    def z(x, y):
        return t[0][2] - (n[0] * (x - t[0][0]) + n[1] * (y - t[0][1])) / n[2]
    for part, sign in ((clip(t, 1.0), 1), (clip(t, -1.0), -1)):
        if len(part) < 3:
            continue
        shape = Polygon([(p[0], p[1]) for p in part])
        if shape.area == 0:
            continue
        for piece in pieces(shape.intersection(poly)):
            c = piece.centroid
            vol = piece.area * z(c.x, c.y)
            if sign > 0:
                pos += vol
            else:
                neg += vol
    cut = Polygon(t[:, :2]).intersection(poly)
    plan += cut.area
    surf += cut.area * np.linalg.norm(n) / abs(n[2])
np.array([pos, neg, plan, surf]).tofile(sys.argv[2])
)PY";

// The volume, plan and sloped area inside a boundary against the clipped
// triangles: random surfaces, a star partly beyond the hull and L-shaped
// boundaries (concave) in both orientations, one reaching off the surface.
TEST_F(SurfaceVolume, RandomSurfacesInsideBoundariesAgainstClippedTriangles)
{
    if (!SurfacePeerHas("numpy") || !SurfacePeerHas("shapely"))
        GTEST_SKIP() << "python3 with numpy and shapely is needed for the reference";
    using Ring = std::vector<std::pair<double, double>>;
    std::vector<Ring> rings;
    Ring star;
    for (int k = 0; k < 14; ++k) {
        const double a = k * 2.0 * M_PI / 14.0, r = k % 2 ? 22.0 : 48.0;
        star.push_back({60.0 + r * std::cos(a), 55.0 + r * std::sin(a)});
    }
    rings.push_back(star);
    const Ring ell{{12.3, 8.7}, {81.9, 14.2}, {77.4, 41.6}, {44.1, 38.8}, {38.6, 88.3}, {9.4, 85.1}};
    rings.push_back(ell);
    rings.push_back(Ring(ell.rbegin(), ell.rend()));
    rings.push_back({{55.5, -10.0}, {112.0, -10.0}, {112.0, 70.2}, {90.1, 70.2}, {90.1, 20.7}, {55.5, 20.7}});
    for (unsigned seed : {11u, 12u}) {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<double> u(0.0, 100.0), h(-3.0, 3.0);
        std::vector<structDFPoint> pts;
        for (int i = 0; i < 300; ++i)
            pts.push_back({u(rng), u(rng), h(rng)});
        ASSERT_EQ(dfSetPoints("RND", 300, pts.data()), 1);
        ASSERT_EQ(dfCallTri(), 1);
        // The surveyor's triangles, read before the volume.
        ASSERT_EQ(dfMakeCurrent("RND"), 1);
        unsigned int n = 0;
        structDFPoint* v = nullptr;
        unsigned int *nb = nullptr, *ends = nullptr;
        ASSERT_EQ(dfGetTIN(&n, &v, &nb, &ends), 1);
        std::vector<double> tris;
        for (unsigned int i = 1; i < n; ++i)
            for (unsigned int k = ends[i - 1] + 1; k < ends[i]; ++k)
                for (const structDFPoint* p : {&v[i], &v[nb[k - 1]], &v[nb[k]]})
                    tris.insert(tris.end(), {p->x, p->y, p->z});
        const std::size_t triangles = tris.size() / 9;
        const unsigned int listSize = ends[n - 1];
        for (std::size_t r = 0; r < rings.size(); ++r) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " ring " + std::to_string(r));
            VolOut o;
            ASSERT_EQ(VolArea("RND", "", 0.0, rings[r], o), 1);
            std::vector<double> in{static_cast<double>(triangles), static_cast<double>(rings[r].size())};
            in.insert(in.end(), tris.begin(), tris.end());
            for (const auto& [x, y] : rings[r])
                in.insert(in.end(), {x, y});
            std::string out;
            const std::vector<double> want =
                SurfacePeerProgram<double>(std::string(kVolClipPeer) + kVolPeer, in, out);
            ASSERT_EQ(want.size(), 4u) << out;
            const double scale = want[0] - want[1];
            EXPECT_NEAR(o.r[0], want[0], 1e-9 * scale);
            EXPECT_NEAR(o.r[1], want[1], 1e-9 * scale);
            EXPECT_NEAR(o.r[2], want[0] + want[1], 1e-9 * scale);
            EXPECT_NEAR(o.r[4], want[2], 1e-6 * want[2]);
            EXPECT_NEAR(o.r[3], o.r[2] / o.r[4], 1e-9);
            EXPECT_NEAR(o.r[5], want[3], 1e-6 * want[3]);
            // The volume surface left in "." is the surveyor's TIN.
            ASSERT_EQ(dfMakeCurrent("."), 1);
            unsigned int dn = 0;
            structDFPoint* dv = nullptr;
            unsigned int *dnb = nullptr, *dends = nullptr;
            ASSERT_EQ(dfGetTIN(&dn, &dv, &dnb, &dends), 1);
            ASSERT_EQ(dn, n);
            EXPECT_EQ(dends[dn - 1], listSize);
        }
    }
}

// Surface minus surface by scipy: each surface's points valued on the
// other's Delaunay TIN (linear), the union triangulated, its prisms split at
// 0 by clipping.
const char kVolPairPeer[] = R"PY(
from scipy.interpolate import LinearNDInterpolator
from scipy.spatial import Delaunay
v = np.fromfile(sys.argv[1])
na = int(v[0]); a = v[1:1 + 3 * na].reshape(na, 3); b = v[1 + 3 * na:].reshape(-1, 3)
fa = LinearNDInterpolator(a[:, :2], a[:, 2]); fb = LinearNDInterpolator(b[:, :2], b[:, 2])
pts = np.vstack([np.column_stack([a[:, :2], a[:, 2] - fb(a[:, :2])]), np.column_stack([b[:, :2], fa(b[:, :2]) - b[:, 2]])])
tri = Delaunay(pts[:, :2])
pos = neg = 0.0
for s in tri.simplices:
    p, n = cut_fill(pts[s])
    pos += p
    neg += n
np.array([pos, neg]).tofile(sys.argv[2])
)PY";

TEST_F(SurfaceVolume, RandomSurfaceAgainstSurfaceAgainstScipy)
{
    if (!SurfacePeerHas("scipy"))
        GTEST_SKIP() << "python3 with scipy is needed for the reference";
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(0.0, 100.0);
    // Both over the same square (its corners in each), heights crossing.
    std::vector<structDFPoint> a{{0, 0, 1}, {100, 0, -2}, {0, 100, 0.5}, {100, 100, 3}};
    std::vector<structDFPoint> b{{0, 0, 0}, {100, 0, 0.5}, {0, 100, 1}, {100, 100, -1}};
    for (int i = 0; i < 150; ++i) {
        const double x = u(rng), y = u(rng);
        a.push_back({x, y, std::sin(x / 13.0) * 3.0 + std::cos(y / 17.0)});
    }
    for (int i = 0; i < 150; ++i) {
        const double x = u(rng), y = u(rng);
        b.push_back({x, y, std::cos(x / 11.0 + y / 23.0) * 2.0});
    }
    ASSERT_EQ(dfSetPoints("PA", static_cast<unsigned>(a.size()), a.data()), 1);
    ASSERT_EQ(dfSetPoints("PB", static_cast<unsigned>(b.size()), b.data()), 1);
    VolOut o;
    ASSERT_EQ(VolWhole("PA", "PB", 0.0, o), 1);
    std::vector<double> in{static_cast<double>(a.size())};
    for (const auto* set : {&a, &b})
        for (const structDFPoint& p : *set)
            in.insert(in.end(), {p.x, p.y, p.z});
    std::string out;
    const std::vector<double> want = SurfacePeerProgram<double>(std::string(kVolClipPeer) + kVolPairPeer, in, out);
    ASSERT_EQ(want.size(), 2u) << out;
    EXPECT_NEAR(o.r[0], want[0], 1e-9);
    EXPECT_NEAR(o.r[1], want[1], 1e-9);
    EXPECT_NEAR(o.r[4], 10000.0, 1e-6 * 10000.0);   // plan areas in single precision
}

// Drapes a segment on the current surface into a fresh drape point list.
std::vector<structDFPoint> VolDrape(structDFPoint a, structDFPoint b, double bulge, int clip)
{
    DrapeState& d = drape_state();
    std::vector<structDFPoint>().swap(d.list);
    d.clip = clip;
    std::uint32_t count = 0;
    drape_arc_segment(a, b, bulge, 1, &count, 1);
    d.clip = 0;
    std::vector<structDFPoint> out(d.list.begin(), d.list.begin() + count);
    std::vector<structDFPoint>().swap(d.list);
    return out;
}

TEST_F(SurfaceVolume, DrapingSegmentsAndArcs)
{
    // Two triangles over the unit square [0, 4]^2: (0,0), (4,0), (0,4),
    // (4,4) with z = x + y; the diagonal runs from (4,0) to (0,4).
    const std::vector<structDFPoint> sq{{0, 0, 0}, {4, 0, 4}, {0, 4, 4}, {4, 4, 8}};
    ASSERT_EQ(dfSetPoints("SQ", 4, sq.data()), 1);
    ASSERT_EQ(dfCallTri(), 1);
    std::lock_guard<std::recursive_mutex> guard(engine_lock());
    engine().current = find_surface("SQ");
    drape_state().step = 1.0;
    // No grid lookup has run: segments follow the TIN's edges.
    engine().gridLookupFlag = 0;

    // Wholly off the surface: nothing with the clip switch, the start alone
    // without it.
    EXPECT_TRUE(VolDrape({10, 10, 0}, {12, 11, 0}, 0.0, 1).empty());
    std::vector<structDFPoint> d = VolDrape({10, 10, 0}, {12, 11, 0}, 0.0, 0);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].x, 10.0);

    // Entering from outside: the first point lies on the hull (x = 0),
    // then the diagonal crossing at (2, 2).
    d = VolDrape({-2, 2, 0}, {3, 2, 0}, 0.0, 1);
    ASSERT_EQ(d.size(), 2u);
    EXPECT_NEAR(d[0].x, 0.0, 1e-12);
    EXPECT_NEAR(d[0].z, 2.0, 1e-12);
    EXPECT_NEAR(d[1].x, 2.0, 1e-12);
    EXPECT_NEAR(d[1].z, 4.0, 1e-12);

    // Without the triangle buckets the search walks the neighbour lists
    // and finds the same crossings.
    {
        find_surface("SQ")->index.reset();
        DrapeState& ds = drape_state();
        std::vector<structDFPoint>().swap(ds.list);
        std::uint32_t count = 0;
        drape_segment_on_edges({-2, 2, 0}, {3, 2, 0}, 1, &count, 1, 0, 0);
        ASSERT_EQ(count, 2u);
        EXPECT_NEAR(ds.list[0].x, 0.0, 1e-12);
        EXPECT_NEAR(ds.list[1].x, 2.0, 1e-12);
        std::vector<structDFPoint>().swap(ds.list);
    }

    // Along the bottom edge, longer than it: the edge's ends strictly
    // inside the segment.
    d = VolDrape({-1, 0, 0}, {6, 0, 0}, 0.0, 1);
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0].x, 0.0);
    EXPECT_EQ(d[1].x, 4.0);
    EXPECT_EQ(d[1].z, 4.0);

    // Through the vertex (4, 0) only: no point there (edges only touch).
    d = VolDrape({3, -1, 0}, {5, 1, 0}, 0.0, 0);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].x, 3.0);

    // Bulge 0 never touches the arc buffer.
    EXPECT_EQ(drape_state().arcCapacity, 0);
    // A half circle of radius 5 off the surface, clip off: each
    // sub-segment gives its start; halved until a half chord is at most 1
    // and the bulge at most 0.25: 16 pieces, all on the circle.
    d = VolDrape({20, 0, 0}, {30, 0, 0}, 1.0, 0);
    EXPECT_EQ(drape_state().arcCapacity, 257);
    ASSERT_EQ(d.size(), 16u);
    for (const structDFPoint& p : d)
        EXPECT_NEAR(std::hypot(p.x - 25.0, p.y), 5.0, 1e-9);
    // Counter-clockwise from start to end: the middle lies below the chord.
    EXPECT_LT(d[8].y, -4.9);

    // The triangle under a point.
    structDFPoint p{1, 1, 0}, c1, c2, c3;
    ASSERT_EQ(drapetin(p, c1, c2, c3), 1);
    EXPECT_NEAR(p.z, 2.0, 1e-12);
    structDFPoint off{9, 9, 0};
    EXPECT_EQ(drapetin(off, c1, c2, c3), 0);
    engine().current = &engine().dot;
}

} // namespace
