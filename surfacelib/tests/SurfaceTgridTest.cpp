// The triangulated grid of a surface: its lattice sizes and placements,
// its points (kept break-line vertices, nodes with elevations, boundary
// vertices that are no node), node elevations against matplotlib's linear
// interpolator on the source's own triangles, the refusals, and its use by
// the display and by contours.
#include "DfBuild.h"
#include "DfContour.h"
#include "DfMessages.h"
#include "DfSettings.h"
#include "DfSurfaceStore.h"
#include "DfTgrid.h"
#include "Mesaform.h"
#include "SurfaceFixture.h"
#include "SurfacePeer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <set>
#include <vector>

using namespace vl::surf;

namespace {

using SurfaceTgrid = SurfaceEngineFixture;

// Points over [0, w] x [0, h], the corners included, z(x, y).
std::vector<structDFPoint> TgPoints(int n, double w, double h, const std::function<double(double, double)>& z)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::vector<structDFPoint> pts{{0, 0, z(0, 0)}, {w, 0, z(w, 0)}, {0, h, z(0, h)}, {w, h, z(w, h)}};
    while (static_cast<int>(pts.size()) < n) {
        const double x = w * u(rng), y = h * u(rng);
        pts.push_back({x, y, z(x, y)});
    }
    return pts;
}

// The named surface from points, triangulated, current; its child built.
Surface* TgBuild(const char* name, const std::vector<structDFPoint>& pts)
{
    EXPECT_EQ(dfSetPoints(name, static_cast<unsigned>(pts.size()), pts.data()), 1);
    if (pts.size() >= 3)
        EXPECT_EQ(dfCallTri(), 1);
    std::lock_guard<std::recursive_mutex> guard(engine_lock());
    Surface* s = engine().current;
    build_tgrid();
    return s;
}

bool OnLattice(const Surface& child, const structDFPoint& p)
{
    const double c = (p.x - child.grid_xmin) / child.grid_cell_x, r = (p.y - child.grid_ymin) / child.grid_cell_y;
    return std::fabs(c - std::round(c)) < 1e-9 && std::fabs(r - std::round(r)) < 1e-9;
}

} // namespace

// Lattice sizes and placements: automatic for 100 points over a square
// (the node target raised to 500: 22 x 23 cells), requested counts (10,
// 0) over 100 x 50 (10 x 5), a fixed cell of 10 over 95 (9 cells, centred
// 2.5 in), and alignment on multiples of the cell from the base point.
TEST_F(SurfaceTgrid, LatticeSizesAndPlacements)
{
    struct Case {
        const char* what;
        double w, h, cell;
        int requestX;
        bool aligned;
        double shift;   // of the points in x
        int nx, ny;
        double xmin;
    };
    const Case cases[] = {
        {"automatic", 100, 100, 0, 0, false, 0, 22, 23, 0},
        {"requested", 100, 50, 0, 10, false, 0, 10, 5, 0},
        {"fixed", 95, 95, 10, 0, false, 0, 9, 9, 2.5},
        {"aligned from 3", 95, 95, 10, 0, true, 3, 8, 9, 10},   // 100 > 98: one cell less
        {"aligned from -3", 95, 95, 10, 0, true, -3, 9, 9, -10},
        {"aligned from 0", 95, 95, 10, 0, true, 0, 9, 9, 0},
    };
    for (const Case& c : cases) {
        {
            std::lock_guard<std::recursive_mutex> guard(engine_lock());
            EngineSettings& set = engine().settings;
            set.gridCellX = set.gridCellY = c.cell;
            set.requestedCellsX = c.requestX;
            set.latticeAligned = c.aligned;
        }
        auto pts = TgPoints(100, c.w, c.h, [](double x, double y) { return x + y; });
        for (auto& p : pts)
            p.x += c.shift;
        Surface* s = TgBuild("Lattice", pts);
        ASSERT_TRUE(s->tgrid) << c.what;
        const Surface& child = *s->tgrid;
        EXPECT_EQ(child.grid_nx, c.nx) << c.what;
        EXPECT_EQ(child.grid_ny, c.ny) << c.what;
        EXPECT_DOUBLE_EQ(child.grid_xmin, c.xmin) << c.what;
        EXPECT_EQ(engine().gridNodeColumns, static_cast<std::uint32_t>(c.nx + 1)) << c.what;
        EXPECT_EQ(engine().gridNodeRows, static_cast<std::uint32_t>(c.ny + 1)) << c.what;
        EXPECT_TRUE(s->flags & kFlagTgridBuilt);
        EXPECT_EQ(child.point_count, child.vertex_count);
    }
}

// The child's points: every node inside the TIN with the elevation
// matplotlib's linear interpolator gives on the source's own triangles (to
// 1e-9), no node outside; then the boundary vertices that are no node.
TEST_F(SurfaceTgrid, NodesAreTheTinsElevations)
{
    if (!SurfacePeerHas("matplotlib.tri"))
        GTEST_SKIP() << "python3-matplotlib is not installed";
    // A disc of points: lattice nodes in the window's corners lie off the TIN.
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::vector<structDFPoint> pts;
    while (pts.size() < 300) {
        const double x = 50 * u(rng), y = 50 * u(rng);
        if (x * x + y * y < 2500)
            pts.push_back({x, y, 20 + 0.1 * x * y / 50 + std::sin(x / 7)});
    }
    Surface* s = TgBuild("Disc", pts);
    ASSERT_TRUE(s->tgrid);
    const Surface& child = *s->tgrid;
    std::vector<double> in{double(s->vertex_count)};
    for (std::uint32_t i = 0; i < s->vertex_count; ++i)
        in.insert(in.end(), {s->points[i].x, s->points[i].y, s->points[i].z});
    std::vector<double> tris;
    s->ForEachTriangle([&](std::uint32_t v, std::uint32_t a, std::uint32_t b) { tris.insert(tris.end(), {double(v), double(a), double(b)}); });
    in.push_back(double(tris.size() / 3));
    in.insert(in.end(), tris.begin(), tris.end());
    // The whole lattice, to see which nodes matplotlib finds outside.
    std::vector<std::pair<double, double>> nodes;
    for (int r = 0; r <= child.grid_ny; ++r) {
        double x = child.grid_xmin;
        for (int c = 0; c <= child.grid_nx; ++c, x += child.grid_cell_x)
            nodes.push_back({x, child.grid_ymin + r * child.grid_cell_y});
    }
    for (const auto& [x, y] : nodes)
        in.insert(in.end(), {x, y});
    const char* program = R"(
import sys, numpy as np
import matplotlib.tri as mtri
d = np.fromfile(sys.argv[1], dtype=np.float64)
n = int(d[0]); xyz = d[1:1 + 3 * n].reshape(n, 3); at = 1 + 3 * n
t = int(d[at]); tris = d[at + 1:at + 1 + 3 * t].reshape(t, 3).astype(np.int64); at += 1 + 3 * t
q = d[at:].reshape(-1, 2)
f = mtri.LinearTriInterpolator(mtri.Triangulation(xyz[:, 0], xyz[:, 1], tris), xyz[:, 2])
z = f(q[:, 0], q[:, 1])
np.where(np.ma.getmaskarray(z), np.nan, np.ma.getdata(z)).astype(np.float64).tofile(sys.argv[2])
)";
    std::string log;
    const std::vector<double> peer = SurfacePeerProgram<double>(program, in, log);
    ASSERT_EQ(peer.size(), nodes.size()) << log;
    std::size_t inside = 0, matched = 0;
    std::set<std::pair<double, double>> childNodes;
    for (std::uint32_t i = 0; i < child.vertex_count; ++i)
        if (OnLattice(child, child.points[i]))
            childNodes.insert({child.points[i].x, child.points[i].y});
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (std::isnan(peer[i]))
            continue;
        ++inside;
        for (std::uint32_t k = 0; k < child.vertex_count; ++k) {
            const structDFPoint& p = child.points[k];
            if (p.x == nodes[i].first && p.y == nodes[i].second) {
                EXPECT_NEAR(p.z, peer[i], 1e-9);
                ++matched;
                break;
            }
        }
    }
    EXPECT_GT(inside, 100u);
    EXPECT_EQ(matched, inside);
    EXPECT_EQ(childNodes.size(), inside);   // and no node outside the TIN
    // The rest of the child: boundary vertices of the source, each once.
    std::size_t boundary = 0;
    for (std::uint32_t k = 0; k < child.vertex_count; ++k)
        if (!childNodes.count({child.points[k].x, child.points[k].y}))
            ++boundary;
    EXPECT_GT(boundary, 10u);
}

// Break-line vertices come first in the child with their codes, renumbered
// in its break lines; a node on a break-line vertex is dropped; a surface
// all of whose vertices lie on break lines is copied with its TIN and gets
// no nodes.
TEST_F(SurfaceTgrid, BreakLineVerticesAreKept)
{
    {
        std::lock_guard<std::recursive_mutex> guard(engine_lock());
        engine().settings.gridCellX = engine().settings.gridCellY = 10.0;
    }
    auto pts = TgPoints(60, 100, 100, [](double x, double) { return x / 10; });
    ASSERT_EQ(dfSetPoints("Ditch", static_cast<unsigned>(pts.size()), pts.data()), 1);
    ASSERT_EQ(dfCallTri(), 1);
    ASSERT_EQ(dfAddBrkListStart_multiple("Ditch", 100), 1);
    dfAddBrkListPnt_multiple(1, 10.0, 50.0, 1.0, 100);   // on the node (10, 50)
    dfAddBrkListPnt_multiple(0, 55.5, 47.5, 5.55, 100);
    dfAddBrkListPnt_multiple(0, 90.0, 50.5, 9.0, 100);
    ASSERT_EQ(dfAddBrkListEnd_multiple(), 1);
    std::lock_guard<std::recursive_mutex> guard(engine_lock());
    Surface* s = engine().current;
    build_tgrid();
    ASSERT_TRUE(s->tgrid);
    const Surface& child = *s->tgrid;
    ASSERT_EQ(child.BreakCount(), 1u);
    ASSERT_GE(child.BreakVertexCount(), 3u);
    std::set<std::pair<double, double>> breakXY;
    for (std::uint32_t b : child.break_vertices) {
        ASSERT_LT(b, child.vertex_count);
        EXPECT_NE(child.VertexCode(b), 0);
        breakXY.insert({child.points[b].x, child.points[b].y});
    }
    EXPECT_TRUE(breakXY.count({10.0, 50.0}));
    EXPECT_TRUE(breakXY.count({90.0, 50.5}));
    int atNode = 0;
    for (std::uint32_t k = 0; k < child.vertex_count; ++k)
        atNode += child.points[k].x == 10.0 && child.points[k].y == 50.0;
    EXPECT_EQ(atNode, 1);   // the break-line vertex, not the node too
    EXPECT_TRUE(child.HasTin());   // densified with its break lines

    // Every vertex on a break line: the source's points, codes and TIN.
    const std::uint32_t columns = engine().gridNodeColumns;
    const std::vector<structDFPoint> corners{{0, 0, 1}, {10, 0, 2}, {10, 10, 3}, {0, 10, 4}};
    ASSERT_EQ(dfSetPoints("Ring", 4, corners.data()), 1);
    ASSERT_EQ(dfCallTri(), 1);
    ASSERT_EQ(dfAddBrkListStart_multiple("Ring", 100), 1);
    for (std::size_t i = 0; i <= corners.size(); ++i) {
        const structDFPoint& p = corners[i % corners.size()];
        dfAddBrkListPnt_multiple(i == 0, p.x, p.y, p.z, 100);
    }
    ASSERT_EQ(dfAddBrkListEnd_multiple(), 1);
    Surface* ring = engine().current;
    ASSERT_TRUE(ring->HasTin());
    build_tgrid();
    ASSERT_TRUE(ring->tgrid);
    EXPECT_EQ(ring->tgrid->vertex_count, ring->vertex_count);
    EXPECT_EQ(ring->tgrid->adjacency_start, ring->adjacency_start);
    EXPECT_EQ(ring->tgrid->break_vertices, ring->break_vertices);
    EXPECT_EQ(engine().gridNodeColumns, columns);
}

// Refusals: two points (message 20721), no points (20059), a window of no
// height and a cell so small that the lattice's points exceed 32 bits
// (20127); none builds a child.
TEST_F(SurfaceTgrid, RefusalsBuildNoChild)
{
    std::vector<structDFPoint> two{{0, 0, 1}, {5, 5, 2}};
    EXPECT_FALSE(TgBuild("Two", two)->tgrid);
    EXPECT_NE(engine_log().find("Not enough points to define a surface"), std::string::npos);
    clear_engine_log();
    EXPECT_FALSE(TgBuild("None", {})->tgrid);
    EXPECT_NE(engine_log().find("No points in current surface"), std::string::npos);
    auto pts = TgPoints(50, 100, 100, [](double x, double) { return x; });
    {
        std::lock_guard<std::recursive_mutex> guard(engine_lock());
        EngineSettings& set = engine().settings;
        set.limitsMode = 1;
        set.limitsWindow = {structDFPoint{0, 20, 0}, {100, 20, 0}, {100, 20, 0}, {0, 20, 0}};
    }
    clear_engine_log();
    EXPECT_FALSE(TgBuild("Thin", pts)->tgrid);
    EXPECT_NE(engine_log().find("triangulated grid cells"), std::string::npos);
    {
        std::lock_guard<std::recursive_mutex> guard(engine_lock());
        engine().settings.limitsMode = 2;
        engine().settings.gridCellX = engine().settings.gridCellY = 0.0015;
    }
    clear_engine_log();
    EXPECT_FALSE(TgBuild("Fine", pts)->tgrid);
    EXPECT_NE(engine_log().find("triangulated grid cells"), std::string::npos);
}

// The triangulated-grid mode: the display shows the child's mesh and the
// contours are traced on its triangles.
TEST_F(SurfaceTgrid, DisplayAndContoursInTriangulatedGridMode)
{
    auto pts = TgPoints(80, 100, 100, [](double x, double y) { return 0.05 * x + 0.02 * y; });
    ASSERT_EQ(dfSetPoints("Mode", static_cast<unsigned>(pts.size()), pts.data()), 1);
    dfSetTinOrTgrid(1);
    ASSERT_EQ(dfTinNew("Mode"), 1) << dfGetLastError();
    unsigned int n = 0, len = 0;
    structDFPoint* v = nullptr;
    unsigned int* f = nullptr;
    ASSERT_EQ(dfGetPoints(&n, &v, &len, &f), 1);
    const Surface* s = find_surface("MODE");
    ASSERT_TRUE(s->tgrid);
    EXPECT_EQ(n, s->tgrid->vertex_count);
    EXPECT_GT(len / 3, 2u * 22u * 22u);
    std::vector<double> levels;
    dfSetPolylineSink([](void* ctx, double level, unsigned int, const structDFPoint*) {
        static_cast<std::vector<double>*>(ctx)->push_back(level);
    }, &levels);
    restore_contour_interval(1.0);
    ASSERT_EQ(dfContour("Mode", 0, 0, 0, 0, 0), 1);
    EXPECT_EQ(engine().contourMethod, 2);
    EXPECT_EQ(levels, (std::vector<double>{1, 2, 3, 4, 5, 6, 7}));
    dfSetTinOrTgrid(0);
}
