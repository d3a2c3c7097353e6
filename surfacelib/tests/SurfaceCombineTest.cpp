// Surface arithmetic: the operation table against a transcription in
// Python's math, slope grids against gdaldem, and the combination of
// surfaces with constants, with each other (points, grids, the point
// union with numpy and shapely as the peer) and its messages.
#include "DfBuild.h"
#include "DfCadHost.h"
#include "DfCombine.h"
#include "DfMessages.h"
#include "DfSurfaceStore.h"
#include "Mesaform.h"
#include "SurfaceFixture.h"
#include "SurfacePeer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <vector>

using namespace vl::surf;

namespace {

using SurfaceCombine = SurfaceEngineFixture;

const double kNone = static_cast<double>(no_value());

// A named surface of these points with its TIN.
Surface* CombTin(const char* name, const std::vector<structDFPoint>& pts)
{
    EXPECT_EQ(dfSetPoints(name, static_cast<unsigned>(pts.size()), pts.data()), 1);
    // The tests hold this lock already when they call the helper, which works only because the
    // mutex is recursive.
    std::lock_guard<std::recursive_mutex> guard(engine_lock());
    Surface* s = find_surface(name);
    // triangulate_surface takes no argument, so the new surface is made the current one for the
    // call and the former one is put back. A test that checks engine().current afterwards relies
    // on that.
    Surface* before = engine().current;
    engine().current = s;
    EXPECT_EQ(triangulate_surface(), 0);
    engine().current = before;
    return s;
}

// A named surface of one break line over a square of corners at height zc.
Surface* CombBreakSquare(const char* name, double zc, const std::vector<structDFPoint>& line)
{
    const std::vector<structDFPoint> corners{{0, 0, zc}, {10, 0, zc}, {0, 10, zc}, {10, 10, zc}};
    EXPECT_EQ(dfSetPoints(name, 4, corners.data()), 1);
    EXPECT_EQ(dfAddBrkListStart_multiple(name, 100), 1);
    // The first argument is true for the opening point alone. With an empty line no point is
    // added, and the count of one break line below would not hold.
    for (std::size_t i = 0; i < line.size(); ++i)
        dfAddBrkListPnt_multiple(i == 0, line[i].x, line[i].y, line[i].z, 100);
    EXPECT_EQ(dfAddBrkListEnd_multiple(), 1);
    Surface* s = find_surface(name);
    // This helper does not triangulate by itself: the TIN has to come out of the calls above, and
    // tests that compare adjacency depend on it.
    EXPECT_TRUE(s->HasTin());
    EXPECT_EQ(s->BreakCount(), 1u);
    return s;
}

// A named grid-only surface: nodes (nx + 1) x (ny + 1) from (x0, y0) at
// cell size d, z(x, y).
Surface* CombGrid(const char* name, double x0, double y0, int nx, int ny, double d,
                  const std::function<double(double, double)>& z)
{
    auto s = std::make_unique<Surface>();
    s->name = name;
    s->grid_xmin = x0;
    s->grid_ymin = y0;
    // nx and ny count cells, not nodes, so the far edge lies nx cells away: 12 cells of 2 from 100
    // end at 124, with 13 nodes in a row.
    s->grid_xmax = x0 + nx * d;
    s->grid_ymax = y0 + ny * d;
    s->grid_cell_x = s->grid_cell_y = d;
    s->grid_nx = nx;
    s->grid_ny = ny;
    // Rows run from y0 upwards and x varies fastest, so node (c, r) sits at index r * (nx + 1) +
    // c. The tests index the grid by this rule. Heights are rounded to float here, which sets the
    // tolerances of the grid tests.
    for (int r = 0; r <= ny; ++r)
        for (int c = 0; c <= nx; ++c)
            s->grid.push_back(static_cast<float>(z(x0 + c * d, y0 + r * d)));
    // The surface has no points and no TIN, so combining it exercises the grid path alone.
    s->flags = kFlagGridSurface;
    update_extents(*s);
    // Ownership moves into the store with the call; the pointer handed back does not own the
    // surface and must not be deleted by a test.
    return insert_named(std::move(s));
}

// Points spread at random over the rectangle from (x0, y0) of size w x h. The generator is seeded
// by the caller, so a run repeats the same points with the same standard library.
std::vector<structDFPoint> CombRandom(int n, double x0, double y0, double w, double h, unsigned seed,
                                      const std::function<double(double, double)>& z)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::vector<structDFPoint> pts;
    for (int i = 0; i < n; ++i) {
        // x is drawn before y, since the declarators of one declaration are evaluated in order.
        // Swapping them would give other points for the same seed.
        const double x = x0 + w * u(rng), y = y0 + h * u(rng);
        pts.push_back({x, y, z(x, y)});
    }
    return pts;
}

std::string CombLog() { return engine_log(); }

} // namespace

// Each case goes both through apply_operation and through the Python program, and the two results
// must agree to within a few units in the last place.
TEST_F(SurfaceCombine, OperationTableMatchesPythonTranscription)
{
    struct Case {
        int code;
        double z1, z2;
        // Whether there is a second operand. It changes the meaning of some codes: code 2 with 2.5
        // and no second operand gives -2.5, and code 11 then takes the arctangent of z1 alone.
        int has;
    };
    // The cases sit on both sides of each limit: 100 and 100.5 for the exponential, -30 and -31
    // for the power of ten, 0 and negative input for roots and logarithms. The values near 1e12
    // and 1e15 would go wrong if the truncation went through a 32-bit integer.
    const std::vector<Case> cases{
        {1, 2.5, 4, 1},      {2, 2.5, 4, 1},      {2, 2.5, 0, 0},      {3, 2.5, -4, 1},   {4, 7, 2, 1},
        {4, 7, 0, 1},        {5, 7.5, 2, 1},      {5, -7.5, 2, 1},     {5, 7.5, 0, 1},    {5, 1e12 + 0.5, 3, 1},
        {6, 16, 0, 0},       {6, 0, 0, 0},        {6, -1e-9, 0, 0},    {7, 100, 0, 0},    {7, 100.5, 0, 0},
        {7, -100, 0, 0},     {8, 1, 0, 0},        {8, 0, 0, 0},        {8, -2, 0, 0},     {9, 0.5, 0, 0},
        {10, 0.5, 0, 0},     {11, 0, 0, 1},       {11, 1, 1, 1},       {11, -1, -1, 1},   {11, 1, 0, 0},
        {12, -2.5, 0, 0},    {12, 2.5, 0, 0},     {12, -1e15 - 0.5, 0, 0},
        {13, 1000, 0, 0},    {13, 0, 0, 0},       {14, 30, 0, 0},      {14, -31, 0, 0},   {14, -30, 0, 0},
        {21, 3, 3, 1},       {21, 2, 3, 1},       {22, 2, 3, 1},       {25, -4, 0, 0},    {26, 1, 9, 1},
        {27, 4, 0, 0},       {27, 0, 0, 0},
    };
    if (!SurfacePeerHas("math"))
        GTEST_SKIP() << "no python3";
    std::vector<double> in;
    // Four doubles for a case, in the order the program unpacks them with its step of 4.
    for (const Case& c : cases)
        in.insert(in.end(), {static_cast<double>(c.code), c.z1, c.z2, static_cast<double>(c.has)});
    // The program reads doubles from its first argument's file and writes one result per case to
    // the second. The remainder is written with trunc because Python's own % takes the sign of the
    // divisor: -7.5 % 2 is 0.5 there, while the engine gives -1.5.
    const std::string program = R"(
import math, struct, sys
NONE = -1.7014118346046923e38
D = 57.29577951308232
d = open(sys.argv[1], 'rb').read()
v = struct.unpack('%dd' % (len(d) // 8), d)
out = []
for i in range(0, len(v), 4):
    code, z1, z2, has = int(v[i]), v[i + 1], v[i + 2], v[i + 3] != 0
    z = NONE
    if code == 1: z = z1 + z2
    elif code == 2: z = z1 - z2 if has else -z1
    elif code == 3: z = z1 * z2
    elif code == 4: z = z1 / z2 if z2 != 0 else NONE
    elif code == 5: z = z1 - z2 * math.trunc(z1 / z2) if z2 != 0 else NONE
    elif code == 6: z = math.sqrt(z1) if z1 >= 0 else NONE
    elif code == 7: z = math.exp(z1) if abs(z1) <= 100 else NONE
    elif code == 8: z = math.log(z1) if z1 > 0 else NONE
    elif code == 9: z = math.sin(z1)
    elif code == 10: z = math.cos(z1)
    elif code == 11: z = math.atan2(z1, z2) * D if has and not (z1 == 0 and z2 == 0) else math.atan(z1) * D
    elif code == 12: z = float(math.trunc(z1))
    elif code == 13: z = math.log10(z1) if z1 > 0 else NONE
    elif code == 14: z = math.pow(10, z1) if abs(z1) <= 30 else NONE
    elif code == 21: z = z1 if z1 < z2 else z2
    elif code == 22: z = z1 if z1 > z2 else z2
    elif code == 25: z = abs(z1)
    elif code == 26: z = z2
    elif code == 27: z = 1 / z1 if z1 != 0 else NONE
    out.append(z)
open(sys.argv[2], 'wb').write(struct.pack('%dd' % len(out), *out))
)";
    std::string log;
    const std::vector<double> want = SurfacePeerProgram<double>(program, in, log);
    // A program that fails gives a list of another length, and the loop below would then read past
    // its end. The log tells why it failed.
    ASSERT_EQ(want.size(), cases.size()) << log;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // z starts as "no value", so an operation without a result must end with exactly that,
        // whether it writes the value or leaves z alone.
        structDFPoint p{0, 0, kNone};
        // A return of 0 means the code is known, not that a height came out: the root of -1e-9
        // also returns 0 and leaves "no value".
        ASSERT_EQ(apply_operation(cases[i].code, cases[i].has, p, cases[i].z1, cases[i].z2), 0);
        EXPECT_DOUBLE_EQ(p.z, want[i]) << "code " << cases[i].code << " z1 " << cases[i].z1;
    }
    // The values the operations are known by.
    structDFPoint p{0, 0, kNone};
    apply_operation(5, 1, p, 7.5, 2);
    EXPECT_EQ(p.z, 1.5);
    // The quotient -3.75 is cut towards zero to -3, and -7.5 + 6 leaves -1.5.
    apply_operation(5, 1, p, -7.5, 2);
    EXPECT_EQ(p.z, -1.5);
    apply_operation(12, 0, p, -2.5, 0);
    EXPECT_EQ(p.z, -2.0);
    apply_operation(11, 1, p, 1, 1);
    EXPECT_NEAR(p.z, 45.0, 1e-12);
    // An unknown code leaves z alone.
    p.z = 3;
    EXPECT_EQ(apply_operation(104, 1, p, 1, 2), -1);
    EXPECT_EQ(p.z, 3);
}

TEST_F(SurfaceCombine, SlopeGridsMatchGdaldemInsideAndAreOneSidedAtTheEdge)
{
    std::lock_guard<std::recursive_mutex> guard(engine_lock());
    // Cells 2 x 3 so that the two axes are told apart.
    auto z = [](double x, double y) { return 0.02 * x * x + 0.3 * y - 0.01 * x * y + std::sin(y * 0.2); };
    Surface* g = CombGrid("G", 100, 200, 12, 9, 2.0, z);
    // CombGrid makes square cells, so the y cell size, the upper edge and the heights, which were
    // sampled at a step of 2 in y, are all set again. The 13 in the index is the number of nodes
    // in a row, 12 + 1.
    g->grid_cell_y = 3.0;
    g->grid_ymax = 200 + 9 * 3.0;
    for (int r = 0; r <= 9; ++r)
        for (int c = 0; c <= 12; ++c)
            g->grid[r * 13 + c] = static_cast<float>(z(100 + c * 2.0, 200 + r * 3.0));
    std::vector<float> as, ds, xs, ys;
    // Code 28 gives the slope as a ratio, 29 the x and 30 the y difference quotient. The output
    // has one value per node, in the order of the grid.
    ASSERT_EQ(slope_grid(28, *g, as), 1);
    ASSERT_EQ(slope_grid(31, *g, ds), 1);
    ASSERT_EQ(slope_grid(29, *g, xs), 1);
    ASSERT_EQ(slope_grid(30, *g, ys), 1);
    for (std::size_t k = 0; k < as.size(); ++k)
        EXPECT_FLOAT_EQ(ds[k], static_cast<float>(static_cast<double>(as[k]) * 57.29577951308232));
    // One-sided at the corner (0, 0), central at (1, 1), in single
    // precision differences.
    const auto& n = g->grid;
    // Node 0 has no left neighbour, so the difference to node 1 is divided by one cell width. The
    // subtraction is done in float and only the division in double; doing it all in double could
    // round differently.
    EXPECT_FLOAT_EQ(xs[0], static_cast<float>(static_cast<double>(n[1] - n[0]) / 2.0));
    EXPECT_FLOAT_EQ(ys[0], static_cast<float>(static_cast<double>(n[13] - n[0]) / 3.0));
    // Node 14 is (1, 1), as 1 * 13 + 1 = 14. Its x neighbours are 13 and 15 and its y neighbours 1
    // and 27, two cells apart, hence the factor of a half.
    EXPECT_FLOAT_EQ(xs[14], static_cast<float>(static_cast<double>((n[15] - n[13]) * 0.5f) / 2.0));
    EXPECT_FLOAT_EQ(ys[14], static_cast<float>(static_cast<double>((n[27] - n[1]) * 0.5f) / 3.0));

    // The skip comes after the checks that need no GDAL, so those run on every machine.
    if (!SurfacePeerHas("osgeo.gdal"))
        GTEST_SKIP() << "no GDAL for python3";
    // A header of columns, rows and the two cell sizes, then the 130 heights, which the program
    // reshapes to rows by columns.
    std::vector<double> in{13, 10, 2.0, 3.0};
    for (float v : n)
        in.push_back(v);
    // The grid is stored from south to north and the raster from north to south, so rows are
    // flipped on the way in and again on the way out. Setting ds to None closes the file, without
    // which gdaldem could read it unfinished. The ZevenbergenThorne formula uses the four direct
    // neighbours, like the central differences here; gdaldem's default uses all eight.
    const std::string program = R"(
import struct, sys, subprocess, os, tempfile
from osgeo import gdal
import numpy as np
v = np.fromfile(sys.argv[1], dtype=np.float64)
cols, rows, dx, dy = int(v[0]), int(v[1]), v[2], v[3]
a = v[4:].reshape(rows, cols)[::-1].astype(np.float32)   # north up
d = tempfile.mkdtemp()
src, dst = os.path.join(d, 'g.tif'), os.path.join(d, 's.tif')
ds = gdal.GetDriverByName('GTiff').Create(src, cols, rows, 1, gdal.GDT_Float32)
ds.SetGeoTransform((0, dx, 0, rows * dy, 0, -dy))
ds.GetRasterBand(1).WriteArray(a)
ds = None
subprocess.run(['gdaldem', 'slope', '-q', '-alg', 'ZevenbergenThorne', '-p', src, dst], check=True)
out = gdal.Open(dst)   # kept while its band is read
s = out.GetRasterBand(1).ReadAsArray().astype(np.float64)[::-1]
s.tofile(sys.argv[2])
)";
    std::string log;
    const std::vector<double> gdal = SurfacePeerProgram<double>(program, in, log);
    ASSERT_EQ(gdal.size(), as.size()) << log;
    // Only inner nodes are compared, because gdaldem writes no slope on the outer ring unless told
    // to compute edges.
    for (int r = 1; r < 9; ++r)
        for (int c = 1; c < 12; ++c) {
            const std::size_t k = static_cast<std::size_t>(r * 13 + c);
            // gdaldem reports percent with -p, hence the factor 100. The tolerance is relative
            // above one percent and absolute below it.
            EXPECT_NEAR(as[k] * 100.0, gdal[k], 1e-4 * std::max(1.0, gdal[k])) << r << "," << c;
        }
}

TEST_F(SurfaceCombine, SlopeOfALoneNodeIsZeroAndAGridlessSurfaceHasNone)
{
    std::lock_guard<std::recursive_mutex> guard(engine_lock());
    Surface* g = CombGrid("G", 0, 0, 2, 2, 1.0, [](double x, double y) { return x + y; });
    // In a 3 x 3 grid these are the four direct neighbours of the centre node 4. The corners keep
    // their heights, but do not count towards the centre's slope.
    for (int k : {1, 3, 5, 7})
        g->grid[k] = no_value();
    std::vector<float> out;
    ASSERT_EQ(slope_grid(28, *g, out), 1);
    EXPECT_EQ(out[4], 0.0f);
    // A node without a height gets no slope either, unlike the lone centre node, which gets 0.
    EXPECT_EQ(out[1], no_value());
    Surface none;
    EXPECT_EQ(slope_grid(28, none, out), 0);
    EXPECT_NE(CombLog().find("No grid in selected surface"), std::string::npos);
}

TEST_F(SurfaceCombine, MinusAConstantKeepsTheTinAndTheBreakLines)
{
    std::lock_guard<std::recursive_mutex> guard(engine_lock());
    Surface* a = CombBreakSquare("A", 3, {{2, 5, 2}, {8, 5, 8}});
    // A copy taken before the operation, so that the checks can show both what "." holds
    // afterwards and that the source did not change.
    const Surface before = [&] {
        Surface c;
        copy_surface_record(c, *a, "A");
        return c;
    }();
    // The fifth argument says that a constant takes the place of the second surface, which is
    // therefore null.
    combine_surfaces(2, 2, a, nullptr, 1, 10.0);
    const Surface& dot = engine().dot;
    ASSERT_EQ(dot.points.size(), before.points.size());
    for (std::size_t i = 0; i < dot.points.size(); ++i) {
        EXPECT_EQ(dot.points[i].x, before.points[i].x);
        EXPECT_EQ(dot.points[i].z, before.points[i].z - 10.0);
    }
    // Adjacency and break lists refer to points by number. They can be carried over unchanged only
    // because no point was dropped and the order stayed the same, as checked above.
    EXPECT_EQ(dot.adjacency_start, before.adjacency_start);
    EXPECT_EQ(dot.adjacency_list, before.adjacency_list);
    EXPECT_EQ(dot.break_vertices, before.break_vertices);
    EXPECT_EQ(dot.break_list, before.break_list);
    EXPECT_EQ(dot.vertex_flags, before.vertex_flags);
    // The source is untouched.
    EXPECT_EQ(a->points[0].z, before.points[0].z);
    EXPECT_EQ(engine().current, a);
}

TEST_F(SurfaceCombine, SquareRootOfANegativeBreakVertexDropsTinAndBreakLines)
{
    std::lock_guard<std::recursive_mutex> guard(engine_lock());
    Surface* a = CombBreakSquare("A", 4, {{2, 5, -1}, {8, 5, 9}});
    combine_surfaces(6, 1, a, nullptr, 1, 0.0);
    const Surface& dot = engine().dot;
    EXPECT_NE(CombLog().find("First surface break lines could not be retained"), std::string::npos);
    // Of the six points the break end at -1 has no root and is dropped. The corners go from 4 to 2
    // and the other end from 9 to 3. With a break vertex gone the vertex numbers no longer fit, so
    // the break lines go as well.
    EXPECT_EQ(dot.points.size(), 5u);
    EXPECT_EQ(dot.BreakCount(), 0u);
    EXPECT_TRUE(dot.vertex_flags.empty());
    for (const structDFPoint& p : dot.points)
        EXPECT_TRUE(p.z == 2.0 || p.z == 3.0) << p.z;
    // One-surface results are not triangulated here (the command rebuilds).
    EXPECT_FALSE(dot.HasTin());
}

TEST_F(SurfaceCombine, CrossingBreakLinesAddOnePointAndATouchAddsNone)
{
    std::lock_guard<std::recursive_mutex> guard(engine_lock());
    Surface* a = CombBreakSquare("A", 0, {{2, 5, 2}, {8, 5, 8}});
    Surface* b = CombBreakSquare("B", 100, {{5, 2, 10}, {5, 8, 40}});
    combine_surfaces(2, 3, a, b, 0, 0.0);
    const Surface& dot = engine().dot;
    // The two lines have the same vertex numbers in their surfaces, which
    // does not hide the crossing. A's six points, none of B's (its corners coincide with A's, its
    // break ends lie inside A) missing, plus the crossing at (5, 5) where A's
    // line is 5 high and B's 25.
    std::map<std::pair<double, double>, double> at;
    // Exact coordinates serve as keys, which works because the points looked up have coordinates
    // that doubles hold exactly.
    for (const structDFPoint& p : dot.points)
        at[{p.x, p.y}] = p.z;
    // The check must come before the lookup, since operator[] on a map would add a missing key
    // with height 0.
    ASSERT_TRUE(at.count({5, 5}));
    EXPECT_DOUBLE_EQ(at[std::make_pair(5.0, 5.0)], 5.0 - 25.0);
    EXPECT_EQ(at[std::make_pair(0.0, 0.0)], -100.0);
    // Four shared corners taken once, two ends of A's line, two of B's, and the crossing.
    EXPECT_EQ(dot.points.size(), 4u + 2u + 2u + 1u);
    EXPECT_TRUE(dot.HasTin());
    EXPECT_NE(CombLog().find("Finding new intersections..."), std::string::npos);

    // B's line ends on A's line: no crossing of kind 11.
    Surface* c = CombBreakSquare("C", 100, {{5, 1, 10}, {5, 5, 30}});
    combine_surfaces(2, 3, a, c, 0, 0.0);
    // The next combination has replaced the contents of ".", so the heights of the first one must
    // be cleared out before the map is filled again.
    at.clear();
    for (const structDFPoint& p : engine().dot.points)
        at[{p.x, p.y}] = p.z;
    EXPECT_EQ(engine().dot.points.size(), 4u + 2u + 2u);
    // C's own end point, looked up on A's break line there.
    EXPECT_DOUBLE_EQ(at[std::make_pair(5.0, 5.0)], 5.0 - 30.0);
}

TEST_F(SurfaceCombine, CoincidentPointsAreTakenOnceUnderTheUnion)
{
    std::lock_guard<std::recursive_mutex> guard(engine_lock());
    std::vector<structDFPoint> pa = CombRandom(40, 0, 0, 50, 50, 3, [](double x, double) { return x; });
    // Both surfaces have the same plan positions but different heights, so the result shows that a
    // shared position is kept once, 40 points and not 80, and which surface was subtracted from
    // which.
    std::vector<structDFPoint> pb = pa;
    for (structDFPoint& p : pb)
        p.z = 1000 + p.y;
    Surface* a = CombTin("A", pa);
    Surface* b = CombTin("B", pb);
    combine_surfaces(2, 3, a, b, 0, 0.0);
    const Surface& dot = engine().dot;
    ASSERT_EQ(dot.points.size(), pa.size());
    for (const structDFPoint& p : dot.points)
        EXPECT_DOUBLE_EQ(p.z, p.x - (1000 + p.y));
}

TEST_F(SurfaceCombine, PartialOverlapMatchesShapelyWithAndWithoutTheUnion)
{
    if (!SurfacePeerHas("shapely"))
        GTEST_SKIP() << "no shapely";
    std::lock_guard<std::recursive_mutex> guard(engine_lock());
    // Both heights are planes, so a lookup in the TIN gives the plane's height however the points
    // are triangulated, and the difference can be checked closely.
    auto za = [](double x, double y) { return 0.1 * x + 0.2 * y; };
    auto zb = [](double x, double y) { return 0.3 * x - 0.1 * y + 5; };
    const std::vector<structDFPoint> pa = CombRandom(300, 0, 0, 100, 100, 5, za);
    const std::vector<structDFPoint> pb = CombRandom(300, 50, 20, 100, 100, 6, zb);
    Surface* a = CombTin("A", pa);
    Surface* b = CombTin("B", pb);
    // The count of A's points comes first so that the program can tell where B's points begin.
    std::vector<double> in{static_cast<double>(pa.size())};
    for (const auto* set : {&pa, &pb})
        for (const structDFPoint& p : *set)
            in.insert(in.end(), {p.x, p.y});
    // 1 for each point of A inside B's hull, then each of B inside A's.
    const std::string program = R"(
import sys
import numpy as np
from shapely.geometry import MultiPoint, Point
v = np.fromfile(sys.argv[1], dtype=np.float64)
n = int(v[0]); xy = v[1:].reshape(-1, 2); a, b = xy[:n], xy[n:]
ha, hb = MultiPoint([tuple(p) for p in a]).convex_hull, MultiPoint([tuple(p) for p in b]).convex_hull
out = [1.0 if hb.contains(Point(*p)) else 0.0 for p in a] + [1.0 if ha.contains(Point(*p)) else 0.0 for p in b]
np.array(out, dtype=np.float64).tofile(sys.argv[2])
)";
    std::string log;
    const std::vector<double> inside = SurfacePeerProgram<double>(program, in, log);
    ASSERT_EQ(inside.size(), pa.size() + pb.size()) << log;
    // The expected positions are A's points inside B's hull and, with the union, B's points inside
    // A's hull. Sets are compared because the order of the resulting points is not part of the
    // test.
    auto expected = [&](bool unite) {
        std::set<std::pair<double, double>> want;
        for (std::size_t i = 0; i < pa.size(); ++i)
            if (inside[i] != 0)
                want.insert({pa[i].x, pa[i].y});
        if (unite)
            for (std::size_t j = 0; j < pb.size(); ++j)
                if (inside[pa.size() + j] != 0)
                    want.insert({pb[j].x, pb[j].y});
        return want;
    };
    for (int unite : {1, 0}) {
        // The setting is read during the combination, so it has to be set before the call.
        engine().settings.pointUnion = unite;
        combine_surfaces(2, 2, a, b, 0, 0.0);
        const Surface& dot = engine().dot;
        std::set<std::pair<double, double>> got;
        for (const structDFPoint& p : dot.points) {
            got.insert({p.x, p.y});
            EXPECT_NEAR(p.z, za(p.x, p.y) - zb(p.x, p.y), 1e-9);
        }
        EXPECT_EQ(got, expected(unite != 0)) << "union " << unite;
        EXPECT_TRUE(dot.HasTin());
    }
}

TEST_F(SurfaceCombine, GridsOfOneGeometryCombineNodeByNode)
{
    std::lock_guard<std::recursive_mutex> guard(engine_lock());
    Surface* a = CombGrid("A", 0, 0, 4, 3, 2.0, [](double x, double y) { return x * y; });
    Surface* b = CombGrid("B", 0, 0, 4, 3, 2.0, [](double x, double) { return x; });
    // Node 5 has no height in B, and node 6 is a zero divisor. Both must end as "no value", though
    // for different reasons.
    b->grid[5] = no_value();
    b->grid[6] = 0.0f;
    combine_surfaces(4, 2, a, b, 0, 0.0);
    const Surface& dot = engine().dot;
    EXPECT_TRUE(dot.points.empty());
    ASSERT_EQ(dot.grid.size(), a->grid.size());
    EXPECT_EQ(dot.grid_nx, 4);
    EXPECT_EQ(dot.grid_ymax, 6.0);
    EXPECT_EQ(dot.grid[5], no_value());
    EXPECT_EQ(dot.grid[6], no_value());   // divided by 0
    EXPECT_EQ(dot.grid[7], 2.0f);   // 4 x 2 / 4
    EXPECT_EQ(dot.grid[0], no_value());   // 0 / 0
    // Differences and sums with a constant the same way.
    combine_surfaces(2, 2, a, b, 0, 0.0);
    // "No value" in either operand has to carry through; subtracting it as a number would leave a
    // huge height. The equality is exact, as both sides are float differences.
    for (std::size_t k = 0; k < a->grid.size(); ++k)
        EXPECT_EQ(engine().dot.grid[k], b->grid[k] == no_value() ? no_value() : a->grid[k] - b->grid[k]) << k;
    combine_surfaces(1, 2, b, nullptr, 1, 0.5);
    for (std::size_t k = 0; k < b->grid.size(); ++k)
        EXPECT_EQ(engine().dot.grid[k], b->grid[k] == no_value() ? no_value() : b->grid[k] + 0.5f) << k;
}

TEST_F(SurfaceCombine, GridsOfTwoGeometriesGoThroughPointsOrLookups)
{
    std::lock_guard<std::recursive_mutex> guard(engine_lock());
    auto za = [](double x, double y) { return 2 * x + y; };
    auto zb = [](double x, double y) { return x - 3 * y + 1; };
    Surface* a = CombGrid("A", 0, 0, 10, 10, 1.0, za);
    // The offset of half a cell keeps nodes of the two grids from coinciding. A's nodes 5 to 10
    // lie within B's range from 4.5, and B's nodes 4.5 to 9.5 within A's range up to 10, six along
    // each axis.
    Surface* b = CombGrid("B", 4.5, 4.5, 10, 10, 1.0, zb);
    combine_surfaces(1, 2, a, b, 0, 0.0);
    const Surface& dot = engine().dot;
    EXPECT_TRUE(dot.grid.empty());
    EXPECT_TRUE(dot.HasTin());
    // A's nodes in B (6 x 6 of them) and B's nodes in A (6 x 6).
    EXPECT_EQ(dot.points.size(), 72u);
    for (const structDFPoint& p : dot.points)
        EXPECT_NEAR(p.z, za(p.x, p.y) + zb(p.x, p.y), 1e-4);

    // Without the union the result keeps A's grid, and B is looked up at each of A's nodes.
    engine().settings.pointUnion = 0;
    combine_surfaces(1, 2, a, b, 0, 0.0);
    EXPECT_TRUE(engine().dot.points.empty());
    ASSERT_EQ(engine().dot.grid.size(), a->grid.size());
    // Node 0 is (0, 0), outside B. Node 10 * 11 + 10 is (10, 10), inside both: 30 - 19 gives 11.
    EXPECT_EQ(engine().dot.grid[0], no_value());
    EXPECT_NEAR(engine().dot.grid[10 * 11 + 10], za(10, 10) + zb(10, 10), 1e-3);
}

TEST_F(SurfaceCombine, AloneMinusNegatesAndArctangentTakesDegrees)
{
    std::lock_guard<std::recursive_mutex> guard(engine_lock());
    Surface* a = CombGrid("A", 0, 0, 2, 2, 1.0, [](double x, double y) { return x - y; });
    // Neither a constant nor a second surface is given, so minus has one operand and changes its
    // sign.
    combine_surfaces(2, 3, a, nullptr, 0, 0.0);
    for (std::size_t k = 0; k < a->grid.size(); ++k)
        EXPECT_EQ(engine().dot.grid[k], -a->grid[k]);
    combine_surfaces(11, 3, a, nullptr, 0, 0.0);
    // Node 1 is (1, 0) with height 1, whose arctangent is 45 degrees.
    EXPECT_FLOAT_EQ(engine().dot.grid[1], 45.0f);
}

TEST_F(SurfaceCombine, MessagesOfOperationsWithoutResult)
{
    std::lock_guard<std::recursive_mutex> guard(engine_lock());
    Surface* a = CombTin("A", {{0, 0, 1}, {10, 0, 2}, {0, 10, 3}, {10, 10, 4}});
    // The surface gets a grid of one cell besides its points, so both the point worker and the
    // grid worker run and each leaves its own message.
    a->grid.assign(4, 1.0f);
    a->grid_nx = a->grid_ny = 1;
    a->grid_cell_x = a->grid_cell_y = 10;
    a->grid_xmax = a->grid_ymax = 10;
    // "CSize" is no operation: both workers say so and "." is left empty.
    dfSetPoints(".", 3, a->points.data());
    clear_engine_log();
    combine_surfaces(104, 1, a, nullptr, 1, 0.0);
    EXPECT_EQ(CombLog(), "\nNot implemented\nResultant surface has only 0 points, surface not defined\n"
                         "\nNot implemented" "No resulting surface");
    EXPECT_TRUE(engine().dot.points.empty());

    // "Offset" does nothing at all.
    dfSetPoints(".", 3, a->points.data());
    // The log is cleared after the setup, so the exact comparison sees only what the combination
    // writes.
    clear_engine_log();
    combine_surfaces(157, 1, a, nullptr, 1, 0.0);
    EXPECT_EQ(CombLog(), "");
    EXPECT_EQ(engine().dot.points.size(), 3u);

    // Merge and splice need a second surface.
    for (int code : {150, 151}) {
        clear_engine_log();
        // The constant 5 is given, but it does not stand in for the missing surface, and the three
        // points in "." stay as they were.
        combine_surfaces(code, 2, a, nullptr, 1, 5.0);
        EXPECT_EQ(CombLog(), "\nNo second surface specified");
        EXPECT_EQ(engine().dot.points.size(), 3u);
    }

    // A user break at the first point leaves no point; the grid is
    // combined on its own.
    clear_engine_log();
    cad_script_break(1);
    combine_surfaces(1, 2, a, nullptr, 1, 5.0);
    EXPECT_EQ(CombLog(), "\nResultant surface has only 0 points, surface not defined\n");
    EXPECT_TRUE(engine().dot.points.empty());
    // The break stops the points but not the grid: each of the four nodes goes from 1 to 1 + 5 =
    // 6.
    EXPECT_EQ(engine().dot.grid, std::vector<float>(4, 6.0f));
    // The break has to be taken back, or the combinations that follow would stop as well.
    cad_script_break(0);

    // Two points left.
    clear_engine_log();
    // C's triangle is bounded by x + y = 1, so (0, 0) and (0.3, 0) lie inside it and (0, 5)
    // outside. With the union off only B's points are tried, which leaves two, too few for a
    // triangle.
    Surface* b = CombTin("B", {{0, 0, 0}, {0.3, 0, 0}, {0, 5, 0}});
    Surface* c = CombTin("C", {{-1, -1, 5}, {2, -1, 5}, {-1, 2, 5}});
    engine().settings.pointUnion = 0;
    clear_engine_log();
    combine_surfaces(2, 2, b, c, 0, 0.0);
    EXPECT_NE(CombLog().find("Resultant surface has only 2 points, surface not defined"), std::string::npos);
    EXPECT_EQ(engine().dot.points.size(), 2u);
    EXPECT_FALSE(engine().dot.HasTin());
}

TEST_F(SurfaceCombine, BucketedCrossingSearchFindsWhatEveryPairGives)
{
    std::lock_guard<std::recursive_mutex> guard(engine_lock());
    // Two surfaces of random polylines (their points only: the search needs
    // no TIN).
    auto lines = [](unsigned seed, int count) {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<double> u(0.0, 100.0), step(-8.0, 8.0);
        Surface s;
        for (int l = 0; l < count; ++l) {
            // A line's entry is the index of its first vertex in break_vertices. Each line has six
            // vertices, a length the comparison loops below rely on.
            s.break_list.push_back(static_cast<std::uint32_t>(s.break_vertices.size()));
            double x = u(rng), y = u(rng);
            for (int k = 0; k < 6; ++k) {
                s.break_vertices.push_back(static_cast<std::uint32_t>(s.points.size()));
                s.points.push_back({x, y, u(rng)});
                x += step(rng);
                y += step(rng);
            }
        }
        s.vertex_count = s.point_count = static_cast<std::uint32_t>(s.points.size());
        return s;
    };
    const Surface a = lines(1, 60), b = lines(2, 60);
    // Set explicitly because these surfaces are built by hand and no call on them has set a
    // tolerance for this test.
    engine().coordinateTolerance = 1e-12;
    std::vector<BreakCrossing> found;
    ASSERT_TRUE(break_line_crossings(a, b, found));
    std::vector<BreakCrossing> want;
    // The plain search over every pair: 60 lines of five segments on each side, 300 x 300 pairs.
    for (std::size_t la = 0; la < a.break_list.size(); ++la)
        for (std::size_t i = a.break_list[la]; i + 1 < a.break_list[la] + 6u; ++i) {
            // The end with the lower vertex number goes first. The results are compared for exact
            // equality, and swapping the ends of a segment could change the last bits of the
            // crossing.
            const std::uint32_t p = std::min(a.break_vertices[i], a.break_vertices[i + 1]);
            const std::uint32_t q = std::max(a.break_vertices[i], a.break_vertices[i + 1]);
            for (std::size_t lb = 0; lb < b.break_list.size(); ++lb)
                for (std::size_t j = b.break_list[lb]; j + 1 < b.break_list[lb] + 6u; ++j) {
                    const std::uint32_t r = std::min(b.break_vertices[j], b.break_vertices[j + 1]);
                    const std::uint32_t t = std::max(b.break_vertices[j], b.break_vertices[j + 1]);
                    BreakCrossing c;
                    structDFPoint other{};
                    int kind = 0;
                    intersect_segments(a.points[p], a.points[q], b.points[r], b.points[t], 0, c.point, other, c.z2, kind);
                    // Kind 11 is a crossing within both segments; a mere touch has another kind
                    // and is not counted.
                    if (kind == 11)
                        want.push_back(c);
                }
        }
    // Guards against a comparison of two nearly empty lists, which would pass without showing
    // anything.
    ASSERT_GT(want.size(), 20u);
    ASSERT_EQ(found.size(), want.size());
    // The comparison goes by position, so the bucketed search must also return the crossings in
    // the order of these loops: by A's segments first, then by B's.
    for (std::size_t k = 0; k < want.size(); ++k) {
        EXPECT_EQ(found[k].point.x, want[k].point.x);
        EXPECT_EQ(found[k].point.y, want[k].point.y);
        EXPECT_EQ(found[k].point.z, want[k].point.z);
        EXPECT_EQ(found[k].z2, want[k].z2);
    }
}
