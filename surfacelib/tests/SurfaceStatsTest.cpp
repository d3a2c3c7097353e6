// Prism volumes split at height zero, a surface's statistics (slopes,
// areas, volumes above and below 0 of its TIN and grid) and the small
// geometry routines; random triangles and TINs against numpy where python3
// has it.
#include "DfBuild.h"
#include "DfGeometry.h"
#include "DfMessages.h"
#include "DfPrism.h"
#include "DfSettings.h"
#include "DfStats.h"
#include "DfSurfaceStore.h"
#include "Mesaform.h"
#include "SurfaceFixture.h"
#include "SurfacePeer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>


using namespace vl::surf;

namespace {

using SurfaceStats = SurfaceEngineFixture;

bool StHasNumpy() { return SurfacePeerHas("numpy"); }

// Runs a numpy program on float64 values (argv[1]) that writes float64
// values (argv[2]).
std::vector<double> StNumpy(const std::string& program, const std::vector<double>& in, std::string& out)
{
    return SurfacePeerProgram<double>("import sys\nimport numpy as np\n" + program, in, out);
}

// The positive and negative volume of triangles (x, y, z rows of nine) by
// the closed form of a linear height over a triangle.
const char* kCutFillPeer =
    "def cutfill(t):\n"
    "    x, y, z = t[:, 0::3], t[:, 1::3], t[:, 2::3]\n"
    "    A = 0.5 * np.abs((x[:, 1] - x[:, 0]) * (y[:, 2] - y[:, 0]) - (x[:, 2] - x[:, 0]) * (y[:, 1] - y[:, 0]))\n"
    "    zs = np.sort(z, axis=1); lo, mid, hi = zs[:, 0], zs[:, 1], zs[:, 2]\n"
    "    net = A * z.sum(axis=1) / 3\n"
    "    with np.errstate(divide='ignore', invalid='ignore'):\n"
    "        one_up = A * hi**3 / (3 * (hi - lo) * (hi - mid))\n"
    "        one_down = A * lo**3 / (3 * (lo - mid) * (lo - hi))\n"
    "    pos = np.where(lo >= 0, net, np.where(hi <= 0, 0.0, np.where(mid <= 0, one_up, net - one_down)))\n"
    "    return A, pos, net - pos\n";

Surface& StTin(const char* name, const std::vector<structDFPoint>& pts)
{
    EXPECT_EQ(dfSetPoints(name, static_cast<unsigned>(pts.size()), pts.data()), 1);
    EXPECT_EQ(dfCallTri(), 1) << dfGetLastError();
    return *engine().current;
}

std::vector<structDFPoint> StGrid(int nx, int ny, double step, double (*z)(double, double))
{
    std::vector<structDFPoint> pts;
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i)
            pts.push_back({i * step, j * step, z(i * step, j * step)});
    return pts;
}

} // namespace

TEST_F(SurfaceStats, PrismVolumeCases)
{
    const structDFPoint o{0, 0, 0}, ex{1, 0, 0}, ey{0, 1, 0};
    auto at = [](structDFPoint p, double z) { return structDFPoint{p.x, p.y, z}; };
    struct Case {
        const char* name;
        structDFPoint a, b, c;
        int rule, pieces;
        double positive, negative;
    } cases[] = {
        {"all zero", o, ex, ey, 1, 0, 0.0, 0.0},
        {"0 0 -1 rule 0", o, at(ex, 0), at(ey, -1), 0, 0, 0.0, -1.0 / 6},
        {"1 -1 0", at(o, 1), at(ex, -1), at(ey, 0), 1, 2, 1.0 / 12, -1.0 / 12},
        {"1 -1 -1", at(o, 1), at(ex, -1), at(ey, -1), 1, 3, 1.0 / 24, -5.0 / 24},
        {"2 2 2 counter-clockwise", {0, 0, 2}, {2, 0, 2}, {0, 1, 2}, 1, 0, 2.0, 0.0},
        {"2 2 2 clockwise rule 1", {0, 0, 2}, {0, 1, 2}, {2, 0, 2}, 1, 0, 0.0, -2.0},
        {"2 2 2 clockwise rule 0", {0, 0, 2}, {0, 1, 2}, {2, 0, 2}, 0, 0, 2.0, 0.0},
        {"collinear", {0, 0, 1}, {1, 1, 1}, {2, 2, 1}, 1, 0, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        structDFPoint pieces[9];
        const int n = split_triangle_at_zero(c.a, c.b, c.c, pieces);
        EXPECT_EQ(n, c.pieces);
        double plan = 0.0;
        for (int i = 0; i < n; ++i) {
            const structDFPoint* t = &pieces[3 * i];
            const bool up = t[0].z >= 0 && t[1].z >= 0 && t[2].z >= 0;
            const bool down = t[0].z <= 0 && t[1].z <= 0 && t[2].z <= 0;
            EXPECT_TRUE(up || down) << "piece " << i << " crosses 0";
            plan += triangle_plan_area(t[0], t[1], t[2]);
        }
        if (n > 0) {
            EXPECT_NEAR(plan, triangle_plan_area(c.a, c.b, c.c), 1e-7);
        }
        double positive = 9, negative = 9;
        const double net = prism_cut_fill(c.a, c.b, c.c, positive, negative, c.rule);
        EXPECT_NEAR(positive, c.positive, 1e-12);
        EXPECT_NEAR(negative, c.negative, 1e-12);
        EXPECT_DOUBLE_EQ(net, positive + negative);
    }
    // The corner triangle at a is the positive piece of (1, -1, -1).
    structDFPoint pieces[9];
    split_triangle_at_zero(at(o, 1), at(ex, -1), at(ey, -1), pieces);
    EXPECT_EQ(pieces[0].z, 1.0);
    EXPECT_EQ(pieces[0].x, 0.0);
    EXPECT_DOUBLE_EQ(signed_prism_volume({0, 0, 2}, {2, 0, 2}, {0, 1, 2}), 2.0);
    EXPECT_DOUBLE_EQ(signed_prism_volume({0, 0, 2}, {0, 1, 2}, {2, 0, 2}), -2.0);
    EXPECT_EQ(triangle_plan_area({0, 0, 1}, {1, 1, 1}, {2, 2, 1}), 0.0);
    EXPECT_EQ(triangle_surface_area({0, 0, 1}, {1, 1, 1}, {2, 2, 1}), 0.0);
    EXPECT_NEAR(triangle_surface_area({0, 0, 0}, {1, 0, 1}, {0, 1, 0}), std::sqrt(2.0) / 2, 1e-12);
    structDFPoint centroid;
    EXPECT_EQ(triangle_centroid({0, 0, 0}, {3, 0, 3}, {0, 3, 6}, centroid), 0);
    EXPECT_EQ(centroid.x, 1.0);
    EXPECT_EQ(centroid.z, 3.0);

    // Quadrilaterals: equal third and fourth corners make one triangle; the
    // unit square at height 1 holds 1 (b is farthest from d: d, a, c).
    double p = 0, n = 0;
    EXPECT_NEAR(quad_cut_fill({0, 0, 1}, {1, 0, -1}, {0, 1, 0}, {0, 1, 0}, p, n), 0.0, 1e-15);
    EXPECT_NEAR(p, 1.0 / 12, 1e-12);
    EXPECT_DOUBLE_EQ(quad_cut_fill({0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}, p, n), 1.0);
    EXPECT_EQ(n, 0.0);
    EXPECT_NEAR(quad_cut_fill({0, 0, 0}, {1, 0, 1}, {1, 1, 0}, {0, 1, 1}, p, n), 1.0 / 3, 1e-12);

    // Too big: reported, still counted.
    clear_engine_log();
    prism_cut_fill({0, 0, 1e21}, {10, 0, 1e21}, {0, 10, 1e21}, p, n, 1);
    EXPECT_NEAR(p, 5e22, 5e22 * 1e-12);
    EXPECT_NE(engine_log().find("Volume Error? Value Too Big."), std::string::npos);
}

// Slivers 204 m long and 4.4 mm wide, crossing 0, above and below it: the
// centroid height of each piece is the mean of its heights, so the volumes
// hold to rounding (references from exact rational arithmetic in python3).
TEST(SurfacePrism, SliverVolumesAreExact)
{
    struct Case {
        structDFPoint a, b, c;
        double positive, negative;
    };
    const Case cases[] = {
        {{0.0, 0.0, 1.3}, {204.0, 0.0, -0.7}, {101.3, 0.0044, 0.4}, 0.17292400000000002, -0.023323999999999998},
        {{0.0, 0.0, 1.3}, {204.0, 0.0, 0.7}, {101.3, 0.0044, 0.4}, 0.35904, 0.0},
        {{0.0, 0.0, -1.3}, {204.0, 0.0, -0.7}, {101.3, 0.0044, -0.4}, 0.0, -0.35904},
        // The third corner near an end: the medians run almost parallel.
        {{0.0, 0.0, -0.80264487381199601}, {204.0, 0.0, 1.194977554694427},
         {200.36819573240635, 0.0044, 1.1581169380062128}, 0.251697106425178, -0.019749843439436848},
        {{0.0, 0.0, 2.2766659034159122}, {204.0, 0.0, 1.3187988998568905},
         {6.2957585118828767, 0.0044, 2.2464321765060262}, 0.8739477881749128, 0.0},
    };
    for (const Case& c : cases) {
        for (int rule : {0, 1}) {
            double p = 0, n = 0;
            prism_cut_fill(c.a, c.b, c.c, p, n, rule);
            EXPECT_NEAR(p, c.positive, 1e-11 * c.positive) << "rule " << rule;
            EXPECT_NEAR(n, c.negative, -1e-11 * c.negative) << "rule " << rule;
        }
    }
}

TEST_F(SurfaceStats, PrismVolumesOfRandomTrianglesMatchNumpy)
{
    if (!StHasNumpy())
        GTEST_SKIP() << "python3-numpy is not installed";
    std::mt19937 rng(41);
    std::uniform_real_distribution<double> xy(0, 100), z(-10, 10);
    std::vector<double> in;
    for (int i = 0; i < 10000; ++i)
        for (int k = 0; k < 3; ++k)
            in.insert(in.end(), {xy(rng), xy(rng), z(rng)});
    std::string out;
    const auto want = StNumpy(std::string(kCutFillPeer) +
                                  "A, pos, neg = cutfill(np.fromfile(sys.argv[1]).reshape(-1, 9))\n"
                                  "np.column_stack([A, pos, neg]).ravel().tofile(sys.argv[2])\n",
                              in, out);
    ASSERT_EQ(want.size(), 3u * 10000) << out;
    for (int i = 0; i < 10000; ++i) {
        const double* t = &in[9 * i];
        const structDFPoint a{t[0], t[1], t[2]}, b{t[3], t[4], t[5]}, c{t[6], t[7], t[8]};
        double p = 0, n = 0;
        prism_cut_fill(a, b, c, p, n, 0);
        const double scale = std::fabs(want[3 * i + 1]) + std::fabs(want[3 * i + 2]);
        ASSERT_NEAR(p, want[3 * i + 1], 1e-9 * scale) << "triangle " << i;
        ASSERT_NEAR(n, want[3 * i + 2], 1e-9 * scale) << "triangle " << i;
        ASSERT_NEAR(triangle_plan_area(a, b, c), want[3 * i], 1e-5 * want[3 * i] + 1e-3) << "triangle " << i;
    }
}

// A flat TIN at 5: slopes 0, plan area = sloped area, volume above 5 x
// plan (times the volume factor), nothing below; z = x - 5 over a 10 x 10
// square: +125 and -125, slopes 45 degrees. Asked again, nothing is
// measured.
TEST_F(SurfaceStats, TinStatisticsOfPlanes)
{
    engine().settings.volumeFactor = 2.0;
    StTin("FLAT", StGrid(11, 11, 1.0, [](double, double) { return 5.0; }));
    float v[6];
    unsigned int counts[3];
    ASSERT_EQ(dfGetStats("FLAT", nullptr, counts, v, nullptr, 0, nullptr), 1);
    EXPECT_EQ(v[0], 0.0f);
    EXPECT_EQ(v[1], 0.0f);
    EXPECT_FLOAT_EQ(v[2], 100.0f);
    EXPECT_FLOAT_EQ(v[3], v[2]);
    EXPECT_FLOAT_EQ(v[4], 2.0f * 5.0f * 100.0f);
    EXPECT_EQ(v[5], 0.0f);
    EXPECT_EQ(counts[2], 200u);
    EXPECT_NE(engine_log().find("Filling current surface statistics..."), std::string::npos);
    engine().settings.volumeFactor = 1.0;
    clear_engine_log();
    ASSERT_EQ(dfGetStats("FLAT", nullptr, counts, v, nullptr, 0, nullptr), 1);
    EXPECT_FLOAT_EQ(v[4], 1000.0f);   // kept from before
    EXPECT_EQ(engine_log(), "");

    StTin("TILT", StGrid(11, 11, 1.0, [](double x, double) { return x - 5; }));
    ASSERT_EQ(dfGetStats("TILT", nullptr, counts, v, nullptr, 0, nullptr), 1);
    EXPECT_FLOAT_EQ(v[0], 45.0f);
    EXPECT_FLOAT_EQ(v[1], 45.0f);
    EXPECT_FLOAT_EQ(v[2], 100.0f);
    EXPECT_FLOAT_EQ(v[3], static_cast<float>(100.0 * std::sqrt(2.0)));
    EXPECT_NEAR(v[4], 125.0f, 1e-3);
    EXPECT_NEAR(v[5], -125.0f, 1e-3);
}

// Faces the mask leaves out are not measured: all of them leave a plan
// area of 0 with the slope entries at their start values; long faces
// marked under the side limit stay out too.
TEST_F(SurfaceStats, FaceMaskKeepsFacesOutOfTheStatistics)
{
    Surface& s = StTin("MASK", StGrid(5, 5, 1.0, [](double x, double y) { return x + y; }));
    ASSERT_EQ(build_face_list(s), 0);
    for (FaceEntry& f : s.faces)
        f.flags = 1;
    float v[6];
    unsigned int counts[3];
    ASSERT_EQ(dfGetStats("MASK", nullptr, counts, v, nullptr, 0, nullptr), 1);
    EXPECT_EQ(v[0], 0.0f);
    EXPECT_EQ(v[1], 1.0f);
    EXPECT_EQ(v[2], 0.0f);
    EXPECT_EQ(counts[2], 0u);

    // A point far out makes long faces; with the limit on they drop out.
    auto pts = StGrid(5, 5, 1.0, [](double x, double y) { return x + y; });
    pts.push_back({50, 2, 52});
    StTin("LONG", pts);
    ASSERT_EQ(dfGetStats("LONG", nullptr, counts, v, nullptr, 0, nullptr), 1);
    const unsigned int all = counts[2];
    EXPECT_GT(v[2], 16.0f);
    dfSetMaxside(5.0);
    ASSERT_EQ(dfGetStats("LONG", nullptr, counts, v, nullptr, 0, nullptr), 1);
    EXPECT_LT(counts[2], all);
    EXPECT_FLOAT_EQ(v[2], 16.0f);
}

// A surface with only a grid gets the grid entries; the TIN entries keep
// their start values. The grid of z = x - 5 holds +125 and -125.
TEST_F(SurfaceStats, GridOnlySurface)
{
    Surface& s = engine().dot;
    s.grid_nx = s.grid_ny = 10;
    s.grid_cell_x = s.grid_cell_y = 1.0;
    s.grid_xmax = s.grid_ymax = 10.0;
    for (int j = 0; j <= 10; ++j)
        for (int i = 0; i <= 10; ++i)
            s.grid.push_back(static_cast<float>(i - 5));
    engine().current = &s;
    ASSERT_EQ(fill_surface_statistics(), 0);
    ASSERT_TRUE(s.stats);
    const auto& b = *s.stats;
    EXPECT_EQ(b[1], 1.0f);
    EXPECT_EQ(b[2], 0.0f);
    EXPECT_FLOAT_EQ(b[8], 100.0f);
    EXPECT_FLOAT_EQ(b[9], static_cast<float>(100.0 * std::sqrt(2.0)));
    EXPECT_NEAR(b[10], 125.0f, 1e-3);
    EXPECT_NEAR(b[11], -125.0f, 1e-3);
    EXPECT_FLOAT_EQ(b[6], 45.0f);
    EXPECT_FLOAT_EQ(b[7], 45.0f);
    // A node without value takes its four cells out.
    s.stats.reset();
    s.grid[5 * 11 + 5] = no_value();
    fill_surface_statistics();
    EXPECT_FLOAT_EQ((*s.stats)[8], 96.0f);
}

// From 7000 TIN vertices on, the lengthy-run question is put; at 6999 not.
TEST_F(SurfaceStats, LengthyRunQuestionFrom7000Vertices)
{
    for (const int n : {6999, 7000}) {
        SCOPED_TRACE(n);
        auto pts = StGrid(70, 100, 1.0, [](double x, double y) { return x * y / 100; });
        pts.resize(n);
        StTin(n == 7000 ? "BIG" : "SMALL", pts);
        clear_engine_log();
        ASSERT_EQ(dfGetStats(n == 7000 ? "BIG" : "SMALL", nullptr, nullptr, nullptr, nullptr, 0, nullptr), 1);
        const bool asked = engine_log().find("Proceed with statistics computation?") != std::string::npos;
        EXPECT_EQ(asked, n == 7000);
    }
}

// Random TINs: plan area, sloped area and the split volumes equal numpy's
// sums over the library's own triangles.
TEST_F(SurfaceStats, RandomTinsMatchNumpy)
{
    if (!StHasNumpy())
        GTEST_SKIP() << "python3-numpy is not installed";
    std::mt19937 rng(77);
    std::uniform_real_distribution<double> xy(0, 200);
    std::vector<structDFPoint> pts;
    for (int i = 0; i < 500; ++i) {
        const double x = xy(rng), y = xy(rng);
        pts.push_back({x, y, std::sin(x / 30) * 8 + y / 50 - 2});
    }
    Surface& s = StTin("RAND", pts);
    std::vector<double> in;
    s.ForEachTriangle([&](unsigned a, unsigned b, unsigned c) {
        for (const unsigned w : {a, b, c})
            in.insert(in.end(), {s.points[w].x, s.points[w].y, s.points[w].z});
    });
    std::string out;
    const auto want = StNumpy(std::string(kCutFillPeer) +
                                  "t = np.fromfile(sys.argv[1]).reshape(-1, 9)\n"
                                  "A, pos, neg = cutfill(t)\n"
                                  "p = t.reshape(-1, 3, 3)\n"
                                  "S = 0.5 * np.linalg.norm(np.cross(p[:, 1] - p[:, 0], p[:, 2] - p[:, 0]), axis=1)\n"
                                  "np.array([A.sum(), S.sum(), pos.sum(), neg.sum()]).tofile(sys.argv[2])\n",
                              in, out);
    ASSERT_EQ(want.size(), 4u) << out;
    float v[6];
    ASSERT_EQ(dfGetStats("RAND", nullptr, nullptr, v, nullptr, 0, nullptr), 1);
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(v[2 + k], want[k], 1e-5 * std::fabs(want[k])) << "entry " << 2 + k;
}

TEST_F(SurfaceStats, GeometryRoutines)
{
    struct SlopeCase {
        int mode;
        double slope, ratio;
    } slopes[] = {{0, 45.0, 1.0}, {1, 12.5, 0.125}, {2, 0.3, 0.3}};
    for (const SlopeCase& c : slopes) {
        engine().settings.slopeUnitMode = c.mode;
        EXPECT_NEAR(slope_to_ratio(c.slope), c.ratio, 1e-15) << c.mode;
    }
    Plane plane;
    EXPECT_EQ(plane_through_points({1, 2, 3}, {1, 2, 3}, {4, 5, 6}, plane), 24);
    EXPECT_EQ(plane_through_points({0, 0, 0}, {1, 1, 1}, {2, 2, 2}, plane), 25);
    EXPECT_EQ(plane_through_points({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, plane), 0);
    EXPECT_EQ(plane.a, 0.0);
    EXPECT_EQ(plane.b, 0.0);
    EXPECT_EQ(plane.c, 1.0);
    EXPECT_EQ(plane.d, 0.0);
    EXPECT_EQ(safe_reciprocal(1e-12), 0.0);
    EXPECT_EQ(safe_reciprocal(-4), -0.25);
    EXPECT_EQ(default_span(), 1.0);

    // Without a matrix the point stays; with one it is rotated, or (switch
    // off) the host's origin, unanswered here and so 0, 0, 0, comes off.
    structDFPoint out;
    transform_entity_point(out, {1, 2, 3});
    EXPECT_EQ(out.x, 1.0);
    EXPECT_EQ(out.z, 3.0);
    engine().hasEntityAxis = true;
    engine().entityAxis = {0, -1, 0, 1, 0, 0, 0, 0, 1};
    transform_entity_point(out, {1, 2, 3});
    EXPECT_EQ(out.x, -2.0);
    EXPECT_EQ(out.y, 1.0);
    engine().entityAxisSwitch = false;
    transform_entity_point(out, {1, 2, 3});
    EXPECT_EQ(out.x, 1.0);
    EXPECT_EQ(out.y, 2.0);
    engine().hasEntityAxis = false;
    engine().entityAxisSwitch = true;

    a_build();
    EXPECT_NE(engine_log().find("ERROR: No number given"), std::string::npos);
    EXPECT_EQ(engine_log().find("Error 25956P99"), std::string::npos);
    u_build();
    EXPECT_NE(engine_log().find("Error GHJBNSLPR"), std::string::npos);
}
