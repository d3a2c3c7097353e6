// Elevations of a surface at a point: the TIN search and its order, planar
// and smoothed interpolation, the lookup modes, the grid lookup's methods
// and gap filling; matplotlib's and scipy's interpolators where python3
// has them.
#include "DfBlend.h"
#include "DfBuild.h"
#include "DfLookup.h"
#include "DfMessages.h"
#include "DfSurfaceStore.h"
#include "Mesaform.h"
#include "SurfaceFixture.h"
#include "SurfacePeer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>


using namespace vl::surf;

namespace {

using SurfaceLookup = SurfaceEngineFixture;

// The named surface from points, triangulated and current.
Surface& LkTin(const char* name, const std::vector<structDFPoint>& pts)
{
    EXPECT_EQ(dfSetPoints(name, static_cast<unsigned>(pts.size()), pts.data()), 1);
    EXPECT_EQ(dfCallTri(), 1) << dfGetLastError();
    return *engine().current;
}

std::vector<structDFPoint> LkRandom(int n, unsigned seed, double span, const std::function<double(double, double)>& z)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0.0, span);
    std::vector<structDFPoint> pts;
    for (int i = 0; i < n; ++i) {
        const double x = u(rng), y = u(rng);
        pts.push_back({x, y, z(x, y)});
    }
    return pts;
}

std::vector<structDFPoint> LkGrid(int n, double step, const std::function<double(double, double)>& z)
{
    std::vector<structDFPoint> pts;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            pts.push_back({i * step, j * step, z(i * step, j * step)});
    return pts;
}

// The fan triangle the literal search accepts first (apex, position), or
// (0, 0) for none.
std::pair<std::uint32_t, std::uint32_t> LkExhaustive(const Surface& s, const structDFPoint& p)
{
    std::uint32_t begin = 0;
    for (std::uint32_t v = 0; v < s.vertex_count; ++v) {
        const std::uint32_t end = s.adjacency_start[v];
        for (std::uint32_t k = begin + 1; k < end; ++k) {
            if (test_fan_triangle(v, k, p))
                return {v, k};
        }
        begin = end;
    }
    return {0, 0};
}

} // namespace

// matplotlib's linear interpolator on the library's own triangles
// (dfGetTIN) gives the same elevations; outside the TIN dfGetZ answers 0
// with 0.0.
TEST_F(SurfaceLookup, TinElevationsMatchMatplotlibOnTheLibrarysTriangles)
{
    if (!SurfacePeerHas("matplotlib.tri"))
        GTEST_SKIP() << "python3-matplotlib is not installed";
    for (const unsigned seed : {3u, 17u}) {
        SCOPED_TRACE(seed);
        const auto pts = LkRandom(300, seed, 500.0, [](double x, double y) { return 100 + std::sin(x / 40) * y / 9; });
        LkTin("MPL", pts);
        unsigned int n = 0;
        structDFPoint* v = nullptr;
        unsigned int *nb = nullptr, *end = nullptr;
        ASSERT_EQ(dfGetTIN(&n, &v, &nb, &end), 1);
        // Input: n, the vertices, the triangle count, the triangles, the queries.
        std::vector<double> in{static_cast<double>(n)};
        for (unsigned int i = 0; i < n; ++i)
            in.insert(in.end(), {v[i].x, v[i].y, v[i].z});
        std::vector<double> tris;
        for (unsigned int i = 1, begin = end[0]; i < n; begin = end[i++])
            for (unsigned int k = begin + 1; k < end[i]; ++k)
                tris.insert(tris.end(), {double(i), double(nb[k - 1]), double(nb[k])});
        in.push_back(static_cast<double>(tris.size() / 3));
        in.insert(in.end(), tris.begin(), tris.end());
        std::mt19937 rng(seed + 1);
        std::uniform_real_distribution<double> q(-20.0, 520.0);
        std::vector<std::pair<double, double>> queries;
        for (int i = 0; i < 2000; ++i)
            queries.emplace_back(q(rng), q(rng));
        for (const auto& [x, y] : queries)
            in.insert(in.end(), {x, y});
        std::string out;
        const auto want = SurfacePeerProgram<double>("import sys\n"
                                   "import numpy as np\n"
                                   "import matplotlib.tri as mtri\n"
                                   "a = np.fromfile(sys.argv[1])\n"
                                   "n = int(a[0]); p = a[1:1 + 3 * n].reshape(-1, 3)\n"
                                   "m = int(a[1 + 3 * n]); t = a[2 + 3 * n:2 + 3 * n + 3 * m].reshape(-1, 3).astype(int)\n"
                                   "q = a[2 + 3 * n + 3 * m:].reshape(-1, 2)\n"
                                   "f = mtri.LinearTriInterpolator(mtri.Triangulation(p[:, 0], p[:, 1], t), p[:, 2])\n"
                                   "z = f(q[:, 0], q[:, 1])\n"
                                   "np.ma.filled(z.astype(float), np.nan).tofile(sys.argv[2])\n",
                                   in, out);
        ASSERT_EQ(want.size(), queries.size()) << out;
        int inside = 0;
        for (std::size_t i = 0; i < queries.size(); ++i) {
            double z = 7.0;
            const int found = dfGetZ("MPL", queries[i].first, queries[i].second, &z);
            if (std::isnan(want[i])) {
                // Outside (matplotlib's masked values): the library finds
                // nothing either, and says 0.0.
                EXPECT_EQ(found, 0) << queries[i].first << ", " << queries[i].second;
                EXPECT_EQ(z, 0.0);
                continue;
            }
            ++inside;
            ASSERT_EQ(found, 1) << queries[i].first << ", " << queries[i].second;
            EXPECT_NEAR(z, want[i], 1e-9 * std::max(1.0, std::fabs(want[i])));
        }
        EXPECT_GT(inside, 1000);
    }
}

// Points on shared edges and at vertices take the first triangle of the
// literal search order (lowest apex, then lowest list position), the
// bucket index notwithstanding; the value is the same either way.
TEST_F(SurfaceLookup, EdgesAndVerticesTakeTheFirstTriangleInSearchOrder)
{
    Surface& s = LkTin("ORDER", LkGrid(9, 2.0, [](double x, double y) { return 3 * x - 2 * y + 50; }));
    int checked = 0;
    for (double y = 0.0; y <= 16.0; y += 1.0) {
        for (double x = 0.0; x <= 16.0; x += 1.0) {
            structDFPoint p{x, y, 0};
            const auto first = LkExhaustive(s, p);
            ASSERT_NE(first.first, 0u) << x << "," << y;
            ASSERT_EQ(locate_in_tin(p), 1);
            EXPECT_EQ(engine().tri.v, first.first) << x << "," << y;
            EXPECT_EQ(engine().tri.k, first.second) << x << "," << y;
            EXPECT_DOUBLE_EQ(p.z, 3 * x - 2 * y + 50);
            ++checked;
        }
    }
    EXPECT_EQ(checked, 17 * 17);
}

// A fan triangle of no area is never accepted, even under the point; the
// point outside everything keeps the no-hit elevation.
TEST_F(SurfaceLookup, CollinearFanTrianglesAreNeverAccepted)
{
    Surface& s = engine().dot;
    s.points = {{0, 0, 1}, {1, 0, 2}, {2, 0, 3}, {1, 1, 4}};
    s.point_count = s.vertex_count = 4;
    // Vertex 2's fan (0, 1) lies on one line; vertex 3's fan is proper.
    s.adjacency_start = {0, 1, 3, 6};
    s.adjacency_list = {0, 0, 1, 0, 1, 2};
    engine().current = &s;
    structDFPoint on{0.5, 0.0, 0};
    EXPECT_EQ(test_fan_triangle(2, 2, on), 0);
    structDFPoint p{1.5, 0.0, 0};
    ASSERT_EQ(z_at_point(p), 1);   // the proper triangle (3, 1, 2) holds it
    EXPECT_EQ(engine().tri.v, 3u);
    EXPECT_DOUBLE_EQ(p.z, 2.5);
    LookupSettings set;
    set.noHitElevation = -9;
    set_lookup_settings(set);
    structDFPoint out{5, 5, 0};
    EXPECT_EQ(z_at_point(out), 0);
    EXPECT_EQ(out.z, -9.0);
}

// Mode 2 reads the triangulated-grid child with planar interpolation and
// gives the current surface and the derivative order back; without a
// child it finds nothing. Mode 1 reads the grid and shows its box once for
// each setting of the mode, not once a lookup.
TEST_F(SurfaceLookup, LookupModesRestoreTheSurfaceAndShowTheGridBoxOnce)
{
    Surface& s = LkTin("MODES", LkGrid(3, 10.0, [](double x, double) { return x; }));
    LookupSettings set;
    set.lookupMode = 2;
    set.derivativeOrder = 1;
    set_lookup_settings(set);
    structDFPoint p{5, 5, 0};
    EXPECT_EQ(z_at_point(p), 0);
    EXPECT_EQ(engine().current, &s);
    s.tgrid = std::make_unique<Surface>();
    engine().current = s.tgrid.get();
    s.tgrid->points = {{0, 0, 7}, {20, 0, 7}, {0, 20, 7}, {20, 20, 7}};
    s.tgrid->point_count = s.tgrid->vertex_count = 4;
    ASSERT_EQ(triangulate_surface(), 0);
    engine().current = &s;
    ASSERT_EQ(z_at_point(p), 1);
    EXPECT_DOUBLE_EQ(p.z, 7.0);
    EXPECT_EQ(engine().current, &s);
    EXPECT_EQ(engine().lookup.derivativeOrder, 1);
    EXPECT_TRUE(s.tgrid->derivatives.empty());

    set = LookupSettings{};
    set.lookupMode = 1;
    set_lookup_settings(set);
    ASSERT_EQ(grid_current_surface(0), 0);
    for (int i = 0; i < 5; ++i) {
        structDFPoint q{4.0 + i, 3, 0};
        ASSERT_EQ(z_at_point(q), 1);
        EXPECT_NEAR(q.z, 4.0 + i, 1e-5);
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Error 234PGHED");
    set_lookup_settings(set);   // the next operation that chooses the grid
    structDFPoint q{1, 1, 0};
    z_at_point(q);
    EXPECT_EQ(boxes.size(), 2u);
}

// Smoothed interpolation with the slopes of a plane gives the plane for
// every blend type; at a vertex every setting gives the vertex's z, break
// codes included.
TEST_F(SurfaceLookup, SmoothedInterpolationKeepsPlanesAndVertices)
{
    auto plane = [](double x, double y) { return 0.5 * x - 0.25 * y + 3; };
    Surface& s = LkTin("SMOOTH", LkRandom(60, 5, 64.0, plane));
    for (int blend = 0; blend <= 2; ++blend) {
        LookupSettings set;
        set.derivativeOrder = 1;
        set.blendType = blend;
        set_lookup_settings(set);
        for (const auto& q : LkRandom(200, 9, 64.0, plane)) {
            structDFPoint p{q.x, q.y, 0};
            if (!z_at_point(p))
                continue;
            EXPECT_NEAR(p.z, q.z, 1e-5) << "blend " << blend;
        }
    }
    ASSERT_FALSE(s.derivatives.empty());

    // A bent surface with a break line: vertex codes 1 and 2, one set to 3.
    auto bent = [](double x, double y) { return x * x / 10 + std::cos(y / 7); };
    auto pts = LkRandom(80, 11, 50.0, bent);
    ASSERT_EQ(dfSetPoints("BENT", static_cast<unsigned>(pts.size()), pts.data()), 1);
    ASSERT_EQ(dfAddBrkListStart_multiple("BENT", 10), 1);
    for (int i = 0; i <= 4; ++i)
        dfAddBrkListPnt_multiple(i == 0, 5 + 10 * i, 25 + i, bent(5 + 10 * i, 25 + i), 10);
    dfAddBrkListEnd_multiple();
    ASSERT_EQ(dfCallTri(), 1);
    Surface& b = *engine().current;
    b.SetVertexCode(0, 3);
    int codes[4] = {};
    for (std::uint32_t v = 0; v < b.vertex_count; ++v)
        ++codes[b.VertexCode(v)];
    EXPECT_GT(codes[1], 0);
    EXPECT_GT(codes[2], 0);
    for (int order = 0; order <= 2; ++order) {
        for (int blend = 0; blend <= 2; ++blend) {
            LookupSettings set;
            set.derivativeOrder = order;
            set.blendType = blend;
            set_lookup_settings(set);
            std::vector<float>().swap(b.derivatives);
            for (std::uint32_t v = 0; v < b.vertex_count; ++v) {
                structDFPoint p{b.points[v].x, b.points[v].y, 0};
                ASSERT_EQ(z_at_point(p), 1);
                ASSERT_EQ(p.z, b.points[v].z) << "vertex " << v << " order " << order << " blend " << blend;
            }
            EXPECT_EQ(b.derivatives.empty(), order == 0);
        }
    }
}

namespace {

// A grid surface made current: nodes from f at (i, j), cells of 2 by 0.5
// from (100, 200).
Surface& LkGridSurface(int nx, int ny, const std::function<float(int, int)>& f)
{
    Surface& s = engine().dot;
    free_surface_data(s);
    s.grid_nx = nx;
    s.grid_ny = ny;
    s.grid_xmin = 100;
    s.grid_ymin = 200;
    s.grid_cell_x = 2;
    s.grid_cell_y = 0.5;
    s.grid_xmax = 100 + 2.0 * nx;
    s.grid_ymax = 200 + 0.5 * ny;
    s.grid.clear();
    for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i)
            s.grid.push_back(f(i, j));
    engine().current = &s;
    return s;
}

double LkGridZ(int method, double x, double y, int* found = nullptr, int filling = 0)
{
    LookupSettings set;
    set.gridMethod = method;
    set.gapFilling = filling;
    set_lookup_settings(set);
    structDFPoint p{x, y, -777};
    const int r = grid_z_at_point(p);
    if (found)
        *found = r;
    return p.z;
}

} // namespace

// A plane stored in the grid is given back by methods 1 to 4 anywhere,
// borders and the upper limits included (the last cell); methods 3 and 4
// agree; a hair outside finds nothing and leaves z; nearest takes 0.5 up;
// huge or broken node positions find nothing.
TEST_F(SurfaceLookup, GridMethodsOnAPlaneAndAtTheLimits)
{
    auto plane = [](int i, int j) { return static_cast<float>(1.5 * i - 0.75 * j + 10); };
    Surface& s = LkGridSurface(6, 5, plane);
    auto truth = [](double x, double y) { return 1.5 * (x - 100) / 2 - 0.75 * (y - 200) / 0.5 + 10; };
    const double xs[] = {100, 100.3, 101, 103.9, 107, 111.99, 112};
    const double ys[] = {200, 200.1, 201.25, 202.4, 202.5};
    for (int method = 1; method <= 4; ++method)
        for (double x : xs)
            for (double y : ys) {
                int found = 0;
                const double z = LkGridZ(method, x, y, &found);
                ASSERT_EQ(found, 1) << method << " " << x << "," << y;
                EXPECT_NEAR(z, truth(x, y), 1e-9) << "method " << method << " at " << x << "," << y;
            }
    EXPECT_EQ(engine().gridLookupFlag, 1);

    // Methods 3 and 4 on a curved grid.
    LkGridSurface(6, 5, [](int i, int j) { return static_cast<float>(i * i - j * j * j + i * j); });
    for (double x : xs)
        for (double y : ys)
            EXPECT_EQ(LkGridZ(3, x, y), LkGridZ(4, x, y));

    struct Case {
        int method;
        double x, y;
        int found;
        double z;
    } cases[] = {
        {1, 112.0 + 1e-12, 201, 0, -777},   // a hair beyond grid_xmax
        {1, 105, 199.999999, 0, -777},      // a hair below grid_ymin
        {0, 101.0, 200.25, 1, 1 * 1 - 1 * 1 * 1 + 1},   // fractions of exactly 0.5: the next node
        {0, 100.99, 200.24, 1, 0},
        {5, 105, 201, 0, -777},             // no such method
    };
    for (const Case& c : cases) {
        int found = -1;
        const double z = LkGridZ(c.method, c.x, c.y, &found);
        EXPECT_EQ(found, c.found) << c.method << " " << c.x << "," << c.y;
        EXPECT_EQ(z, c.z) << c.method << " " << c.x << "," << c.y;
    }
    // A grid record whose cell is tiny for its extent: node numbers beyond
    // any integer find nothing.
    s.grid_cell_x = 1e-300;
    int found = -1;
    LkGridZ(1, 105, 201, &found);
    EXPECT_EQ(found, 0);
}

// Missing corners: without filling a cell with one gives 0 (z untouched);
// with filling every combination of present corners fills as its row says.
TEST_F(SurfaceLookup, GridGapFillingRows)
{
    const float none = no_value();
    // Corner values d (0, 0), c (1, 0), a (0, 1), b (1, 1) of a 1 x 1 grid.
    const double D = 2, C = 5, A = 11, B = 17;
    struct Row {
        int present;            // bits: 1 d, 2 c, 4 a, 8 b
        double d, c, a, b;      // filled corners
    } rows[] = {
        {1, D, D, D, D},          {2, C, C, C, C},          {4, A, A, A, A},          {8, B, B, B, B},
        {3, D, C, D, C},          {5, D, D, A, A},          {10, C, C, B, B},         {12, A, B, A, B},
        {6, (C + A) / 2, C, A, (C + A) / 2},                {9, D, (D + B) / 2, (D + B) / 2, B},
        {7, D, C, A, C + A - D},  {11, D, C, D + B - C, B}, {13, D, D + B - A, A, B}, {14, C + A - B, C, A, B},
        {15, D, C, A, B},
    };
    auto build = [&](int present) {
        LkGridSurface(1, 1, [&](int i, int j) {
            const int bit = i == 0 ? (j == 0 ? 1 : 4) : (j == 0 ? 2 : 8);
            const double v = i == 0 ? (j == 0 ? D : A) : (j == 0 ? C : B);
            return present & bit ? static_cast<float>(v) : none;
        });
    };
    const double fu = 0.25, fr = 0.75, x = 100 + 2 * fu, y = 200 + 0.5 * fr;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.present);
        build(r.present);
        const double want = r.d + fu * (r.c - r.d) + fr * (r.a - r.d + fu * (r.d + r.b - r.c - r.a));
        int found = 0;
        EXPECT_NEAR(LkGridZ(1, x, y, &found, 1), want, 1e-12);
        EXPECT_EQ(found, 1);
        EXPECT_EQ(LkGridZ(1, x, y, &found, 0), r.present == 15 ? want : -777.0);
    }
    build(0);
    int found = -1;
    EXPECT_EQ(LkGridZ(1, x, y, &found, 1), -777.0);
    EXPECT_EQ(found, 0);
    // Nearest node with filling: left, below, right, above.
    LkGridSurface(2, 2, [&](int i, int j) { return i == 1 && j == 1 ? none : static_cast<float>(10 * i + j); });
    EXPECT_EQ(LkGridZ(0, 102, 200.5, &found, 0), -777.0);
    EXPECT_EQ(LkGridZ(0, 102, 200.5, &found, 1), 1.0);   // node (0, 1), the left one
}

// Bilinear lookups equal scipy's RegularGridInterpolator on random grids;
// along a cell edge method 2 is the parabola and method 3 the Hermite cubic
// of its corners and corner slopes, as numpy works them out.
TEST_F(SurfaceLookup, GridMethodsMatchScipyAndNumpyCurves)
{
    if (!SurfacePeerHas("scipy.interpolate"))
        GTEST_SKIP() << "python3-scipy is not installed";
    std::mt19937 rng(23);
    std::uniform_real_distribution<double> val(-50, 50), fx(100, 112), fy(200, 202.5);
    Surface& s = LkGridSurface(6, 5, [&](int, int) { return static_cast<float>(val(rng)); });
    std::vector<double> in{6, 5};
    for (float g : s.grid)
        in.push_back(g);
    std::vector<std::pair<double, double>> q;
    for (int i = 0; i < 500; ++i)
        q.emplace_back(fx(rng), fy(rng));
    for (const auto& [x, y] : q)
        in.insert(in.end(), {x, y});
    std::string out;
    const auto want = SurfacePeerProgram<double>("import sys\n"
                               "import numpy as np\n"
                               "from scipy.interpolate import RegularGridInterpolator\n"
                               "a = np.fromfile(sys.argv[1])\n"
                               "nx, ny = int(a[0]), int(a[1])\n"
                               "g = a[2:2 + (nx + 1) * (ny + 1)].reshape(ny + 1, nx + 1)\n"
                               "q = a[2 + (nx + 1) * (ny + 1):].reshape(-1, 2)\n"
                               "xs = 100 + 2.0 * np.arange(nx + 1); ys = 200 + 0.5 * np.arange(ny + 1)\n"
                               "f = RegularGridInterpolator((ys, xs), g)\n"
                               "f(np.column_stack([q[:, 1], q[:, 0]])).astype(float).tofile(sys.argv[2])\n",
                               in, out);
    ASSERT_EQ(want.size(), q.size()) << out;
    for (std::size_t i = 0; i < q.size(); ++i)
        EXPECT_NEAR(LkGridZ(1, q[i].first, q[i].second), want[i], 1e-9) << q[i].first << "," << q[i].second;

    // Along the lower edge of cell (2, 1): corners d, c and their slopes.
    std::vector<double> edge{s.grid[1 * 7 + 1], s.grid[1 * 7 + 2], s.grid[1 * 7 + 3], s.grid[1 * 7 + 4]};
    const auto curves = SurfacePeerProgram<double>("import sys\n"
                                 "import numpy as np\n"
                                 "l, d, c, r = np.fromfile(sys.argv[1])\n"
                                 "h, I = c - l, r - d\n"   // doubled slopes at d and c
                                 "t = np.linspace(0, 1, 11)\n"
                                 "mid = (d + c) / 2 + (h - I) / 12\n"
                                 "par = np.polyval(np.polyfit([0, 0.5, 1], [d, mid, c], 2), t)\n"
                                 "h00 = 2*t**3 - 3*t**2 + 1; h10 = t**3 - 2*t**2 + t; h01 = -2*t**3 + 3*t**2; h11 = t**3 - t**2\n"
                                 "her = h00 * d + h10 * h / 2 + h01 * c + h11 * I / 2\n"
                                 "np.concatenate([par, her]).tofile(sys.argv[2])\n",
                                 edge, out);
    ASSERT_EQ(curves.size(), 22u) << out;
    for (int k = 0; k <= 10; ++k) {
        const double x = 100 + 2 * (2 + k / 10.0), y = 200.5;
        EXPECT_NEAR(LkGridZ(2, x, y), curves[k], 1e-9) << k;
        EXPECT_NEAR(LkGridZ(3, x, y), curves[11 + k], 1e-9) << k;
    }
}

namespace {

LookupSettings LkBlended(int method = 7)
{
    LookupSettings set;
    set.optionBits = 2;
    set.surfaceInterpolation = method;
    return set;
}

bool LkTableRestored(const TriangleTable& t)
{
    return t.records.size() == t.saved.size() &&
           std::memcmp(t.records.data(), t.saved.data(), t.records.size() * sizeof(TriRecord)) == 0;
}

} // namespace

// Inside a regular TIN the blended estimate is the TIN's own elevation;
// far outside two estimates agree and the centroid table is restored byte
// for byte, having touched only what the insertion changed.
TEST_F(SurfaceLookup, BlendedEstimateInsideIsTheTinAndOutsideRepeats)
{
    LkTin("BLEND", LkGrid(12, 5.0, [](double x, double y) { return 20 + x / 4 + std::sin(y / 9) * 3; }));
    for (double y = 12.3; y < 42; y += 3.7) {
        for (double x = 11.1; x < 44; x += 4.3) {
            set_lookup_settings(LookupSettings{});
            structDFPoint plain{x, y, 0};
            ASSERT_EQ(z_at_point(plain), 1);
            set_lookup_settings(LkBlended());
            structDFPoint blended{x, y, 0};
            ASSERT_EQ(z_at_point(blended), 1) << x << "," << y;
            EXPECT_EQ(blended.z, plain.z) << x << "," << y;
        }
    }
    const TriangleTable* table = centroid_triangle_table();
    ASSERT_NE(table, nullptr);
    for (const auto& far : {structDFPoint{-200, 30, 0}, structDFPoint{300, 400, 0}, structDFPoint{25, -90, 0}}) {
        structDFPoint a = far, b = far;
        ASSERT_EQ(z_at_point(a), 1);
        EXPECT_TRUE(LkTableRestored(*table));
        EXPECT_GT(table->touched, 0u);
        EXPECT_LT(table->touched, table->records.size() / 4) << "restoring touched most of the table";
        ASSERT_EQ(z_at_point(b), 1);
        EXPECT_EQ(a.z, b.z);
        EXPECT_TRUE(std::isfinite(a.z));
    }
}

// A plane is extended as that plane; the estimate follows the surface when
// its TIN changes (the centroid surface is built again).
TEST_F(SurfaceLookup, BlendedEstimateFollowsTheSurfaceItWasBuiltFor)
{
    const auto grid = LkGrid(6, 10.0, [](double x, double y) { return 0.5 * x - 0.2 * y + 7; });
    LkTin("PLANE", grid);
    set_lookup_settings(LkBlended());
    structDFPoint p{130, 20, 0};
    ASSERT_EQ(z_at_point(p), 1);
    EXPECT_NEAR(p.z, 0.5 * 130 - 0.2 * 20 + 7, 1e-9);
    auto steeper = grid;
    for (auto& q : steeper)
        q.z = 2 * q.x;
    LkTin("PLANE", steeper);
    structDFPoint again{130, 20, 0};
    ASSERT_EQ(z_at_point(again), 1);
    EXPECT_NEAR(again.z, 260.0, 1e-9);

    // Without the blending method every neighbour is left out: no
    // estimate, and one alert for it rather than one a neighbour.
    set_lookup_settings(LkBlended(0));
    boxes.clear();
    structDFPoint none{130, 20, 0};
    EXPECT_EQ(z_at_point(none), 0);
    EXPECT_EQ(boxes.size(), 1u);
}

// Insertion by itself: a point inside a triangle makes three triangles
// (two listed with the point) and, on a neighbour's circle, flips nothing;
// a point outside gets one triangle for each outline edge it sees.
TEST_F(SurfaceLookup, TemporaryInsertionSplitsFlipsAndAttaches)
{
    // (1, -3), (0, 0), (2, 0), (1, 1): the circle of the upper triangle has
    // its centre at (1, 0) and radius 1; (1, -1) lies on it.
    Surface& s = LkTin("FLIP", {{1, -3, 0}, {0, 0, 0}, {2, 0, 0}, {1, 1, 0}});
    TriangleTable table;
    ASSERT_EQ(prepare_triangle_table(table), 0);
    ASSERT_EQ(table.records.size(), 2u);
    TriRecord* lower = nullptr;
    for (TriRecord& t : table.records)
        if (s.points[t.I].y + s.points[t.J0].y + s.points[t.J1].y < 0)
            lower = &t;
    ASSERT_NE(lower, nullptr);
    insert_point_with_flips(s, table, {1, -1, 0}, lower);
    EXPECT_EQ(table.used, 3u);     // no flip
    EXPECT_EQ(table.fresh.size(), 2u);
    EXPECT_TRUE(lower->flags & kTriRemoved);
    restore_triangle_table(table);
    EXPECT_TRUE(LkTableRestored(table));
    // A point inside that is not on the circle flips the shared edge.
    insert_point_with_flips(s, table, {1, -0.5, 0}, lower);
    EXPECT_EQ(table.used, 5u);
    restore_triangle_table(table);
    EXPECT_TRUE(LkTableRestored(table));

    // Outside a 4 x 4 grid: far to the west the point sees the west side
    // (3 edges); at a corner's diagonal it sees two sides (6 edges); on the
    // line of the south side it sees only the west side's edges.
    Surface& g = LkTin("HULL", LkGrid(4, 1.0, [](double, double) { return 0.0; }));
    TriangleTable hull;
    ASSERT_EQ(prepare_triangle_table(hull), 0);
    struct Case {
        structDFPoint p;
        std::size_t edges;
    } cases[] = {{{-5, 1.5, 0}, 3}, {{-5, -5, 0}, 6}, {{-5, 0, 0}, 3}};
    for (const Case& c : cases) {
        attach_to_hull(g, hull, c.p);
        EXPECT_EQ(hull.used, c.edges) << c.p.x << "," << c.p.y;
        restore_triangle_table(hull);
        EXPECT_TRUE(LkTableRestored(hull));
    }
}
