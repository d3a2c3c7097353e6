// Contours of a surface and their output: tracing on the TIN against
// matplotlib's triangle contour generator, the levels of a run with and
// without an interval, the colour cycle, the polyline output to the sink
// and to DXF text, the record texts accepted, and clipping at a polygon
// against shapely.
#include "DfBuild.h"
#include "DfCadHost.h"
#include "DfContour.h"
#include "DfMessages.h"
#include "DfPolyline.h"
#include "DfSettings.h"
#include "DfSurfaceStore.h"
#include "DfText.h"
#include "Mesaform.h"
#include "SurfaceFixture.h"
#include "SurfacePeer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace vl::surf;

namespace {

struct Line {
    double level = 0;
    int colour = 0;
    std::vector<structDFPoint> v;
    bool Closed() const { return v.size() > 2 && v.front().x == v.back().x && v.front().y == v.back().y; }
};

void CtCollect(void* ctx, double level, unsigned int count, const structDFPoint* v)
{
    static_cast<std::vector<Line>*>(ctx)->push_back({level, dfGetPolylineColour(), {v, v + count}});
}

class SurfaceContour : public SurfaceEngineFixture {
protected:
    // Contours to the sink at the interval (0: automatic), by dfContour.
    std::vector<Line> Run(const char* name, double interval, double x0 = 0, double y0 = 0, double z0 = 0)
    {
        std::vector<Line> out;
        restore_contour_interval(interval);
        dfSetPolylineSink(&CtCollect, &out);
        EXPECT_EQ(dfContour(name, 0, x0, y0, z0, 0), 1) << dfGetLastError();
        dfSetPolylineSink(nullptr, nullptr);
        return out;
    }
};

void CtSurface(const char* name, const std::vector<structDFPoint>& pts)
{
    ASSERT_EQ(dfSetPoints(name, static_cast<unsigned>(pts.size()), pts.data()), 1);
    ASSERT_EQ(dfCallTri(), 1) << dfGetLastError();
}

std::vector<structDFPoint> CtGrid(int n, double step, double (*z)(double, double), double x0 = 0, double y0 = 0)
{
    std::vector<structDFPoint> pts;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            pts.push_back({x0 + i * step, y0 + j * step, z(i * step, j * step)});
    return pts;
}

// A segment with its ends in a fixed order.
struct Seg {
    double x0, y0, x1, y1;
};

Seg MakeSeg(double ax, double ay, double bx, double by)
{
    if (std::make_pair(ax, ay) > std::make_pair(bx, by)) {
        std::swap(ax, bx);
        std::swap(ay, by);
    }
    return {ax, ay, bx, by};
}

// Whether two sets of segments are equal, ends within `tol`.
::testing::AssertionResult SameSegments(std::vector<Seg> a, std::vector<Seg> b, double tol)
{
    if (a.size() != b.size())
        return ::testing::AssertionFailure() << a.size() << " segments against " << b.size();
    auto less = [](const Seg& p, const Seg& q) { return p.x0 < q.x0; };
    std::sort(b.begin(), b.end(), less);
    std::vector<char> used(b.size(), 0);
    for (const Seg& s : a) {
        auto it = std::lower_bound(b.begin(), b.end(), Seg{s.x0 - 2 * tol, 0, 0, 0}, less);
        bool found = false;
        for (; it != b.end() && it->x0 <= s.x0 + 2 * tol; ++it) {
            const std::size_t i = static_cast<std::size_t>(it - b.begin());
            if (!used[i] && std::fabs(it->y0 - s.y0) <= tol && std::fabs(it->x1 - s.x1) <= tol
                && std::fabs(it->y1 - s.y1) <= tol && std::fabs(it->x0 - s.x0) <= tol) {
                used[i] = 1;
                found = true;
                break;
            }
        }
        if (!found)
            return ::testing::AssertionFailure() << "no peer segment for (" << s.x0 << ", " << s.y0 << ") - (" << s.x1
                                                 << ", " << s.y1 << ")";
    }
    return ::testing::AssertionSuccess();
}

constexpr const char* kTricontourPeer = R"(
import sys, numpy as np
import matplotlib.tri as mtri
import matplotlib._tri as ctri
d = np.fromfile(sys.argv[1], dtype=np.float64)
n, t, m = int(d[0]), int(d[1]), int(d[2])
at = 3
xyz = d[at:at + 3 * n].reshape(n, 3); at += 3 * n
tris = d[at:at + 3 * t].reshape(t, 3).astype(np.int64); at += 3 * t
levels = d[at:at + m]
tri = mtri.Triangulation(xyz[:, 0], xyz[:, 1], tris)
gen = ctri.TriContourGenerator(tri.get_cpp_triangulation(), xyz[:, 2])
out = []
for i, level in enumerate(levels):
    segs, codes = gen.create_contour(level)
    for line in segs:
        out.append([i, len(line)])
        for p in line:
            out.append([p[0], p[1]])
np.array([v for row in out for v in row], dtype=np.float64).tofile(sys.argv[2])
)";

// The TIN's triangles as the fan layout gives them.
std::vector<std::array<std::uint32_t, 3>> CtTriangles(const Surface& s)
{
    std::vector<std::array<std::uint32_t, 3>> t;
    s.ForEachTriangle([&](std::uint32_t v, std::uint32_t a, std::uint32_t b) { t.push_back({v, a, b}); });
    return t;
}

} // namespace

// On a TIN of scattered points, at levels no vertex lies on, the contours
// are matplotlib's segment for segment (to 1e-9) and polyline for
// polyline; open ones run from outline to outline, closed ones repeat their
// first vertex, and all levels are multiples of the interval.
TEST_F(SurfaceContour, TrianglesMatchMatplotlibsContourGenerator)
{
    if (!SurfacePeerHas("matplotlib._tri"))
        GTEST_SKIP() << "python3-matplotlib is not installed";
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(0.0, 100.0);
    std::vector<structDFPoint> pts;
    for (int i = 0; i < 1500; ++i) {
        const double x = u(rng), y = u(rng);
        // Hills and a pit: closed and open contours.
        const double z = 50.0 + 20.0 * std::sin(x / 13.0) * std::cos(y / 11.0) + 0.001 * u(rng)
                         - 30.0 * std::exp(-((x - 60) * (x - 60) + (y - 40) * (y - 40)) / 200.0);
        pts.push_back({x, y, z});
    }
    CtSurface("Hills", pts);
    const std::vector<Line> lines = Run("Hills", 2.5);
    const Surface& s = *find_surface("HILLS");
    std::set<double> levels;
    for (double z = std::ceil(s.point_min.z / 2.5) * 2.5; z <= s.point_max.z; z += 2.5)
        levels.insert(z);
    for (const Line& l : lines)
        EXPECT_EQ(levels.count(l.level), 1u) << l.level;
    ASSERT_GE(levels.size(), 12u);
    for (const structDFPoint& p : s.points)
        ASSERT_EQ(levels.count(p.z), 0u) << "a vertex lies on a level";

    const auto tris = CtTriangles(s);
    std::vector<double> in{double(s.vertex_count), double(tris.size()), double(levels.size())};
    for (std::uint32_t i = 0; i < s.vertex_count; ++i)
        in.insert(in.end(), {s.points[i].x, s.points[i].y, s.points[i].z});
    for (const auto& t : tris)
        in.insert(in.end(), {double(t[0]), double(t[1]), double(t[2])});
    const std::vector<double> levelList(levels.begin(), levels.end());
    in.insert(in.end(), levelList.begin(), levelList.end());
    std::string log;
    const std::vector<double> out = SurfacePeerProgram<double>(kTricontourPeer, in, log);
    ASSERT_FALSE(out.empty()) << log;

    std::map<double, std::vector<Seg>> peer, ours;
    std::map<double, int> peerLines, ourLines;
    for (std::size_t at = 0; at + 1 < out.size();) {
        const double level = levelList[static_cast<std::size_t>(out[at])];
        const auto count = static_cast<std::size_t>(out[at + 1]);
        at += 2;
        ++peerLines[level];
        for (std::size_t i = 0; i + 1 < count; ++i, at += 2)
            peer[level].push_back(MakeSeg(out[at], out[at + 1], out[at + 2], out[at + 3]));
        at += 2;
    }
    Outline hull;
    ASSERT_EQ(build_surface_outline(s, hull), 0);
    auto onHull = [&](const structDFPoint& p) {
        for (std::size_t i = 0; i < hull.points.size(); ++i) {
            const structDFPoint &a = hull.points[i], &b = hull.points[(i + 1) % hull.points.size()];
            const double cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
            const double len = std::hypot(b.x - a.x, b.y - a.y);
            if (len > 0 && std::fabs(cross) / len < 1e-9 && std::min(a.x, b.x) - 1e-9 <= p.x
                && p.x <= std::max(a.x, b.x) + 1e-9 && std::min(a.y, b.y) - 1e-9 <= p.y && p.y <= std::max(a.y, b.y) + 1e-9)
                return true;
        }
        return false;
    };
    int closed = 0, open = 0;
    for (const Line& l : lines) {
        ++ourLines[l.level];
        for (std::size_t i = 0; i + 1 < l.v.size(); ++i)
            ours[l.level].push_back(MakeSeg(l.v[i].x, l.v[i].y, l.v[i + 1].x, l.v[i + 1].y));
        for (const structDFPoint& p : l.v)
            ASSERT_EQ(p.z, l.level);
        if (l.Closed()) {
            ++closed;
        } else {
            ++open;
            EXPECT_TRUE(onHull(l.v.front()) && onHull(l.v.back())) << "open contour at " << l.level;
        }
    }
    EXPECT_GT(closed, 3);
    EXPECT_GT(open, 10);
    for (double level : levelList) {
        EXPECT_TRUE(SameSegments(ours[level], peer[level], 1e-9)) << "level " << level;
        EXPECT_EQ(ourLines[level], peerLines[level]) << "level " << level;
    }
}

// Vertices on a level: a level at the lowest point draws nothing, one
// through a vertex passes through it, and an edge lying on the level is
// never crossed; every contour runs with the lower ground on one side.
TEST_F(SurfaceContour, VerticesOnTheLevelCountAsAbove)
{
    // z = x on a 5 x 5 grid of step 1: levels 0 to 4 run along grid lines.
    CtSurface("Ramp", CtGrid(5, 1.0, [](double x, double) { return x; }));
    const std::vector<Line> lines = Run("Ramp", 1.0);
    std::map<double, const Line*> byLevel;
    for (const Line& l : lines)
        byLevel[l.level] = &l;
    // Level 0: no vertex below. Levels 1 to 4: one line along x = level,
    // through the grid's vertices.
    EXPECT_EQ(byLevel.count(0.0), 0u);
    ASSERT_EQ(lines.size(), 4u);
    const bool down = lines[0].v.front().y > lines[0].v.back().y;
    for (const Line& l : lines) {
        ASSERT_EQ(l.v.size(), 5u);
        for (const structDFPoint& p : l.v) {
            EXPECT_EQ(p.x, l.level);
            EXPECT_EQ(p.y, std::round(p.y));   // on the vertices
        }
        // Lower ground on the same side of every contour: all run one way.
        EXPECT_EQ(l.v.front().y > l.v.back().y, down) << l.level;
    }
}

// The run's levels: with an interval the multiples in the range; without
// one a tidy interval of the range over 16 (70 gives 5, 37.5 gives 2.5),
// the closing status texts saying so, and each level's colour the next in
// the cycle of 24 colour map entries.
TEST_F(SurfaceContour, LevelsAndTheColourCycle)
{
    struct Case {
        double top, interval, step;
    };
    for (const Case& c : {Case{70.0, 0.0, 5.0}, Case{37.5, 0.0, 2.5}, Case{70.0, 0.5, 0.5}}) {
        const double top = c.top;
        static double s_top;
        s_top = top;
        CtSurface("Steps", CtGrid(11, 10.0, [](double x, double) { return s_top * x / 100.0; }));
        const std::vector<Line> lines = Run("Steps", c.interval);
        ASSERT_FALSE(lines.empty());
        std::vector<double> levels;
        for (const Line& l : lines)
            if (levels.empty() || levels.back() != l.level)
                levels.push_back(l.level);
        // From the step (the lowest level, 0, has nothing below it) to the
        // top, which is traced along the surface's edge.
        ASSERT_EQ(levels.size(), static_cast<std::size_t>(top / c.step)) << top;
        for (std::size_t i = 0; i < levels.size(); ++i)
            EXPECT_EQ(levels[i], (i + 1) * c.step);
        // Colours: the run's first level (0, with nothing to draw) takes
        // cycle position 1, each further level the next (1 to 24, then 1
        // again); position p draws colour map entry p - 1.
        for (const Line& l : lines)
            EXPECT_EQ(l.colour, colour_of_class(static_cast<int>(std::lround(l.level / c.step)) % 24 + 1)) << l.level;
    }
    EXPECT_EQ(engine().settings.autoLevelCount, 16);
    // The current colour index is kept across the run.
    EXPECT_EQ(engine().settings.currentColourIndex, -1);
}

// A mode passed to dfContourX outside 0 to 3 is stored as 3 (automatic),
// which the setting's getter reports as 1; automatic contours a surface
// without break lines on its grid and one with break lines, a grid and a
// TIN on the TIN; an unknown surface or a missing output refuses.
TEST_F(SurfaceContour, ModesAndRefusals)
{
    CtSurface("Pad", CtGrid(6, 2.0, [](double x, double y) { return x + y; }));
    std::vector<Line> out;
    dfSetPolylineSink(&CtCollect, &out);
    restore_contour_interval(1.0);
    EXPECT_EQ(dfContourX("Nowhere", 0, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(dfContourX("Pad", 0, 0, 0, 0, 0, 1), 0);   // no DXF file defined
    ASSERT_EQ(dfContourX("Pad", 0, 0, 0, 0, 0, 0), 1);
    EXPECT_EQ(engine().contourMethod, 0);
    EXPECT_FALSE(out.empty());
    // Automatic without break lines: on the grid, gridded first.
    out.clear();
    ASSERT_EQ(dfContourX("Pad", 0, 3, 0, 0, 0, 0), 1);
    EXPECT_EQ(engine().contourMethod, 1);
    EXPECT_FALSE(find_surface("PAD")->grid.empty());
    EXPECT_FALSE(out.empty());
    // With break lines, a grid and a TIN the automatic choice is the TIN.
    ASSERT_EQ(dfAddBrkListStart_multiple("Pad", 100), 1);
    dfAddBrkListPnt_multiple(1, 1.0, 1.0, 2.0, 100);
    dfAddBrkListPnt_multiple(0, 9.0, 1.0, 10.0, 100);
    ASSERT_EQ(dfAddBrkListEnd_multiple(), 1);
    {
        std::lock_guard<std::recursive_mutex> guard(engine_lock());
        engine().current = find_surface("PAD");
        ASSERT_EQ(grid_current_surface(0), 0);
    }
    ASSERT_EQ(dfContourX("Pad", 0, 7, 0, 0, 0, 0), 1);
    EXPECT_EQ(engine().settings.tinOrTgrid, 3);
    EXPECT_EQ(dfGetTinOrTgrid(), 1);
    EXPECT_EQ(engine().contourMethod, 0);
    dfSetPolylineSink(nullptr, nullptr);
    dfSetTinOrTgrid(0);
}

// A flat surface and one of fewer than three points draw nothing; a step
// too small for the elevations' magnitude is refused, not looped over.
TEST_F(SurfaceContour, NothingToContour)
{
    CtSurface("Flat", CtGrid(4, 1.0, [](double, double) { return 12.0; }));
    EXPECT_TRUE(Run("Flat", 1.0).empty());
    EXPECT_NE(engine_log().find("No contours - surface is at a constant of 12"), std::string::npos)
        << engine_log();
    CtSurface("High", CtGrid(4, 1.0, [](double x, double) { return 1.0e14 + x; }));
    EXPECT_TRUE(Run("High", 0.001).empty());
    EXPECT_NE(engine_log().find("the interval does not fit"), std::string::npos);
}

// The polyline output. Graphics: every vertex carries the level minus z0
// whatever its own z, offsets taken off, a closed contour closed with the
// first vertex's double-precision copy (at survey coordinates), a vertex
// equal to the last one emitted (by any contour) left out. DXF: the
// vertex's own coordinates, a closed contour's extra vertex at the level,
// the end record. Display mode 0 draws nothing.
TEST_F(SurfaceContour, PolylineOutputToTheSinkAndToDxf)
{
    std::lock_guard<std::recursive_mutex> guard(engine_lock());
    Engine& e = engine();
    std::vector<Line> out;
    e.sink = &CtCollect;
    e.sinkContext = &out;
    e.displayMode = 2;
    e.contourX0 = 500000.0;
    e.contourY0 = 5000000.0;
    e.contourZ0 = 100.0;
    const double level = 123.456789;
    const structDFPoint a{500001.123456789, 5000002.987654321, 7.0}, b{500003.5, 5000002.25, 8.0},
        c{500002.0, 5000004.0, 9.0};
    contour_polyline_begin(1, 0, level);
    for (const structDFPoint& p : {a, b, c})
        contour_polyline_vertex(p);
    contour_polyline_end();
    contour_polyline_begin(0, 0, level);
    contour_polyline_vertex(c);   // the last vertex emitted: left out
    contour_polyline_vertex(a);
    contour_polyline_end();
    ASSERT_EQ(out.size(), 2u);
    ASSERT_EQ(out[0].v.size(), 4u);
    for (const structDFPoint& p : out[0].v)
        EXPECT_EQ(p.z, level - 100.0);
    EXPECT_EQ(out[0].v[0].x, a.x - 500000.0);
    EXPECT_EQ(out[0].v[3].x, a.x - 500000.0);
    EXPECT_EQ(out[0].v[3].y, a.y - 5000000.0);
    ASSERT_EQ(out[1].v.size(), 1u);
    EXPECT_EQ(out[1].v[0].x, a.x - 500000.0);

    FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    e.dxfFile = f;
    e.dxfHeader = "H %.2f\n";
    e.dxfEnd = "E\n";
    e.dxfVertex = "V %.3f %.3f %g\n";
    e.contourDxf = 1;
    contour_polyline_begin(1, 0, 12.5);
    contour_polyline_vertex({1, 2, 12.5});
    contour_polyline_vertex({3, 2, 12.5});
    contour_polyline_vertex({2, 4, 99});   // its own z
    contour_polyline_end();
    contour_polyline_begin(0, 0, 13);
    contour_polyline_vertex({5, 6, 13});
    contour_polyline_vertex({7, 6, 13});
    contour_polyline_end();
    e.displayMode = 0;
    contour_polyline_begin(1, 0, 14);
    contour_polyline_vertex({8, 8, 14});
    contour_polyline_end();   // no end record without its header
    std::rewind(f);
    std::string text;
    char buf[256];
    while (std::fgets(buf, sizeof buf, f))
        text += buf;
    std::fclose(f);
    e.dxfFile = nullptr;
    e.contourDxf = 0;
    e.sink = nullptr;
    EXPECT_EQ(text, "H 12.50\nV 1.000 2.000 12.5\nV 3.000 2.000 12.5\nV 2.000 4.000 99\nV 1.000 2.000 12.5\nE\n"
                    "H 13.00\nV 5.000 6.000 13\nV 7.000 6.000 13\nE\n");
}

// Record texts: flags, width and precision of f, F, e, E, g and G, "%%",
// at most the values given; anything else is refused by dfContourDefineDXF.
TEST_F(SurfaceContour, RecordTextsAcceptOnlyValueConversions)
{
    struct Case {
        const char* text;
        int values;
        bool ok;
    };
    const Case cases[] = {
        {"%f", 1, true},        {" 30\n%.3f\n", 1, true}, {"%-+12.4e %G %#g", 3, true}, {"100%%", 0, true},
        {"%f %f", 1, false},    {"%d", 1, false},          {"%s", 1, false},            {"%n", 3, false},
        {"%*f", 1, false},      {"%.*f", 1, false},        {"%1234f", 1, false},        {"%.1234f", 1, false},
        {"%lf", 1, false},      {"%Lf", 1, false},         {"%", 1, false},             {"%10", 1, false},
        {"%a", 1, false},       {"", 0, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckRecordFormat(c.text, c.values), c.ok) << c.text;
    const double v[3] = {1.5, -2.25, 1e-7};
    EXPECT_EQ(FormatRecord("%-+8.2f|%E|%g|%%", v, 3), "+1.50   |-2.250000E+00|1e-07|%");
    FILE* f = std::tmpfile();
    EXPECT_EQ(dfContourDefineDXF(f, "%s", "", "%f %f %f"), 0);
    EXPECT_EQ(dfContourDefineDXF(f, "%f", "%f", "%f %f %f"), 0);
    EXPECT_EQ(dfContourDefineDXF(f, "%f", "", "%f %f %f %f"), 0);
    EXPECT_EQ(dfContourDefineDXF(f, "%.3f", "", "%.3f %.3f %.3f"), 1);
    std::fclose(f);
}

// Clipping at the engine's polygon: each piece of a line inside an
// L-shaped polygon becomes its own polyline, cut on the outline; the
// pieces are shapely's intersection of the line with the polygon.
TEST_F(SurfaceContour, ClippedOutputIsTheLineInsideThePolygon)
{
    if (!SurfacePeerHas("shapely"))
        GTEST_SKIP() << "python3-shapely is not installed";
    std::vector<Line> out;
    // In, out at the inner corner's arm, in again, out across the left side.
    std::vector<structDFPoint> line{{-1, 1, 5}, {3, 1, 5}, {3, 5, 5}, {1.5, 5.5, 5}, {1, 3, 5}, {-1, 3.5, 5}};
    {
        std::lock_guard<std::recursive_mutex> guard(engine_lock());
        Engine& e = engine();
        e.sink = &CtCollect;
        e.sinkContext = &out;
        e.displayMode = 2;
        e.polygon = {{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {2, 2, 0}, {2, 6, 0}, {0, 6, 0}};
        e.polygonClip = true;
        contour_polyline_begin(0, 0, 5.0);
        for (const structDFPoint& p : line)
            contour_polyline_vertex(p);
        contour_polyline_end();
        e.polygonClip = false;
        e.sink = nullptr;
        flush_graphics_polyline();
    }
    const char* program = R"(
import sys, numpy as np
from shapely.geometry import LineString, Polygon
d = np.fromfile(sys.argv[1], dtype=np.float64).reshape(-1, 2)
poly = Polygon([(0, 0), (4, 0), (4, 2), (2, 2), (2, 6), (0, 6)])
g = LineString(d).intersection(poly)
parts = list(g.geoms) if hasattr(g, 'geoms') else [g]
out = []
for p in parts:
    c = list(p.coords)
    out += [len(c)] + [v for xy in c for v in xy]
np.array(out, dtype=np.float64).tofile(sys.argv[2])
)";
    std::vector<double> in;
    for (const structDFPoint& p : line)
        in.insert(in.end(), {p.x, p.y});
    std::string log;
    const std::vector<double> peer = SurfacePeerProgram<double>(program, in, log);
    ASSERT_FALSE(peer.empty()) << log;
    std::vector<std::vector<std::pair<double, double>>> pieces;
    for (std::size_t at = 0; at < peer.size();) {
        const auto n = static_cast<std::size_t>(peer[at++]);
        pieces.emplace_back();
        for (std::size_t i = 0; i < n; ++i, at += 2)
            pieces.back().push_back({peer[at], peer[at + 1]});
    }
    ASSERT_EQ(out.size(), pieces.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        ASSERT_EQ(out[i].v.size(), pieces[i].size()) << "piece " << i;
        for (std::size_t j = 0; j < pieces[i].size(); ++j) {
            EXPECT_NEAR(out[i].v[j].x, pieces[i][j].first, 1e-9);
            EXPECT_NEAR(out[i].v[j].y, pieces[i][j].second, 1e-9);
        }
    }
}
