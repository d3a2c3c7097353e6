// The exported surface interface: TIN arrays in fan layout and their
// capacities, break lines, display mesh, elevations, contours, statistics.
#include "DfSettings.h"
#include "Delaunay.h"
#include "Mesaform.h"
#include "Predicates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;

struct Tin {
    unsigned int n = 0;
    structDFPoint* v = nullptr;
    unsigned int* nb = nullptr;
    unsigned int* end = nullptr;

    unsigned int Begin(unsigned int i) const { return i == 0 ? 0 : end[i - 1]; }
    std::vector<std::array<unsigned int, 3>> Triangles() const
    {
        std::vector<std::array<unsigned int, 3>> t;
        for (unsigned int i = 0; i < n; ++i)
            for (unsigned int k = Begin(i) + 1; k < end[i]; ++k)
                t.push_back({i, nb[k - 1], nb[k]});
        return t;
    }
    std::set<std::pair<unsigned int, unsigned int>> Edges() const
    {
        std::set<std::pair<unsigned int, unsigned int>> e;
        for (unsigned int i = 0; i < n; ++i)
            for (unsigned int k = Begin(i); k < end[i]; ++k)
                e.insert({std::min(i, nb[k]), std::max(i, nb[k])});
        return e;
    }
    unsigned int IndexOf(double x, double y) const
    {
        for (unsigned int i = 0; i < n; ++i)
            if (v[i].x == x && v[i].y == y)
                return i;
        return n;
    }
};

Tin Triangulate(const char* name, const std::vector<structDFPoint>& pts)
{
    Tin t;
    EXPECT_EQ(dfSetPoints(name, static_cast<unsigned>(pts.size()), pts.data()), 1);
    EXPECT_EQ(dfCallTri(), 1) << dfGetLastError();
    EXPECT_EQ(dfGetTIN(&t.n, &t.v, &t.nb, &t.end), 1);
    return t;
}

// Checks the fan layout: vertices sorted by y then x and distinct; each
// list holds lower-numbered vertices; consecutive pairs are counter-
// clockwise triangles; vertex 0's list is empty.
void CheckFanLayout(const Tin& t)
{
    ASSERT_GT(t.n, 2u);
    EXPECT_EQ(t.end[0], 0u);
    for (unsigned int i = 1; i < t.n; ++i) {
        const bool ordered = t.v[i - 1].y < t.v[i].y || (t.v[i - 1].y == t.v[i].y && t.v[i - 1].x < t.v[i].x);
        ASSERT_TRUE(ordered) << "vertex " << i;
        ASSERT_GT(t.end[i], t.Begin(i)) << "vertex " << i << " has no lower neighbour";
        for (unsigned int k = t.Begin(i); k < t.end[i]; ++k)
            ASSERT_LT(t.nb[k], i);
    }
    for (const auto& tri : t.Triangles()) {
        const double a[2] = {t.v[tri[0]].x, t.v[tri[0]].y}, b[2] = {t.v[tri[1]].x, t.v[tri[1]].y},
                     c[2] = {t.v[tri[2]].x, t.v[tri[2]].y};
        ASSERT_GT(vl::surf::Orient2d(a, b, c), 0.0);
    }
}

std::vector<structDFPoint> Grid(int n, double step, double (*z)(double, double))
{
    std::vector<structDFPoint> pts;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            pts.push_back({j * step, i * step, z(j * step, i * step)});
    return pts;
}

struct Polyline {
    double level;
    std::vector<structDFPoint> v;
};

void Collect(void* ctx, double level, unsigned int count, const structDFPoint* v)
{
    static_cast<std::vector<Polyline>*>(ctx)->push_back({level, std::vector<structDFPoint>(v, v + count)});
}

std::vector<Polyline> Contours(const char* name, double interval, double x0 = 0, double y0 = 0, double z0 = 0)
{
    std::vector<Polyline> out;
    dfSetContourInterval(interval);
    dfSetPolylineSink(&Collect, &out);
    EXPECT_EQ(dfContour(name, 0, x0, y0, z0, 0), 1) << dfGetLastError();
    dfSetPolylineSink(nullptr, nullptr);
    return out;
}

class Surfaces : public ::testing::Test {
protected:
    void SetUp() override
    {
        dfSetMaxside(0);
        dfSetFilterElev(0);
        dfSetContourInterval(2.0);
    }
};

} // namespace

TEST_F(Surfaces, RandomPointsGiveTheDelaunayTinInFanLayout)
{
    std::mt19937_64 rng(3);
    std::uniform_real_distribution<double> d(0, 500);
    std::vector<structDFPoint> pts(3000);
    for (auto& p : pts)
        p = {d(rng), d(rng), d(rng) / 10};
    // Repeats of x, y keep the first point's elevation.
    pts.push_back({pts[10].x, pts[10].y, -99});
    pts.push_back({pts[20].x, pts[20].y, -99});
    const Tin t = Triangulate("Random", pts);
    ASSERT_EQ(t.n, 3000u);
    CheckFanLayout(t);
    EXPECT_EQ(t.v[t.IndexOf(pts[10].x, pts[10].y)].z, pts[10].z);
    // The same triangles as the triangulator's own (the Delaunay TIN of
    // points in general position is unique).
    vl::surf::Triangulation tri;
    ASSERT_TRUE(tri.Build(&t.v[0].x, t.n, 3));
    std::vector<std::uint32_t> abc;
    tri.Triangles(abc);
    std::set<std::array<unsigned int, 3>> expected, got;
    auto canonical = [](std::array<unsigned int, 3> x) {
        while (x[0] < x[1] || x[0] < x[2])
            x = {x[1], x[2], x[0]};
        return x;
    };
    for (std::size_t i = 0; i < abc.size(); i += 3)
        expected.insert(canonical({abc[i], abc[i + 1], abc[i + 2]}));
    for (const auto& x : t.Triangles())
        got.insert(canonical(x));
    EXPECT_EQ(got, expected);
    EXPECT_EQ(t.Triangles().size(), t.end[t.n - 1] - t.n + 1);
}

TEST_F(Surfaces, FirstPointsOnOneLineGetSingleNeighbours)
{
    // Bottom row 0..3 on one line, one apex: the row's points head no
    // triangle and each lists only its left neighbour.
    const Tin t = Triangulate("Row", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {1.5, 2, 1}});
    ASSERT_EQ(t.n, 5u);
    CheckFanLayout(t);
    for (unsigned int i = 1; i < 4; ++i) {
        ASSERT_EQ(t.end[i] - t.Begin(i), 1u);
        EXPECT_EQ(t.nb[t.Begin(i)], i - 1);
    }
    // The apex lists 0, 1, 2, 3: counter-clockwise, from the lower left.
    ASSERT_EQ(t.end[4] - t.Begin(4), 4u);
    for (unsigned int k = 0; k < 4; ++k)
        EXPECT_EQ(t.nb[t.Begin(4) + k], k);
}

TEST_F(Surfaces, NoTinForCollinearPointsAndOutputsUntouched)
{
    std::vector<structDFPoint> line;
    for (int i = 0; i < 10; ++i)
        line.push_back({1.0 * i, 2.0 * i, 0});
    ASSERT_EQ(dfSetPoints("Line", 10, line.data()), 1);
    EXPECT_EQ(dfCallTri(), 0);
    EXPECT_STREQ(dfGetLastError(), "All points in straight line");
    unsigned int n = 77;
    structDFPoint* v = nullptr;
    EXPECT_EQ(dfGetTIN(&n, &v, nullptr, nullptr), 0);
    EXPECT_EQ(n, 77u);
    EXPECT_EQ(v, nullptr);
    double z = 5;
    EXPECT_EQ(dfGetZ("Line", 1, 2, &z), 0);
    EXPECT_EQ(dfGetStats("Line", nullptr, nullptr, nullptr, nullptr, 0, nullptr), 0);
}

TEST_F(Surfaces, CapacitiesAreCheckedBeforeCountsAreTaken)
{
    const Tin t = Triangulate("Caps", Grid(5, 1.0, [](double, double) { return 0.0; }));
    unsigned int vcap = 0, ncap = 0;
    ASSERT_EQ(dfGetTINCapacity(&vcap, &ncap), 1);
    EXPECT_EQ(vcap, 25u);
    EXPECT_GE(ncap, 3u * 25u);
    // A caller's own layout: vertex 0 gets the single neighbour 0, as the
    // model's TIN import writes it; that fits and is accepted.
    t.nb[0] = 0;
    for (unsigned int i = 0; i < 25; ++i)
        t.end[i] += 1;
    std::copy_backward(t.nb, t.nb + t.end[24] - 1, t.nb + t.end[24]);
    t.nb[0] = 0;
    EXPECT_EQ(dfSetTIN(25, 32), 1) << dfGetLastError();
    // The walkers read that layout: the same 32 triangles, the same area.
    unsigned int counts[3];
    float values[6];
    ASSERT_EQ(dfGetStats("Caps", nullptr, counts, values, nullptr, 0, nullptr), 1);
    EXPECT_EQ(counts[2], 32u);
    EXPECT_FLOAT_EQ(values[2], 16.0f);
    // Counts or lists beyond the arrays, or neighbours that are no vertex,
    // are refused.
    EXPECT_EQ(dfSetTIN(26, 32), 0);
    const unsigned int saved = t.end[24];
    t.end[24] = ncap + 1;
    EXPECT_EQ(dfSetTIN(25, 32), 0);
    t.end[24] = saved;
    t.end[3] = t.end[4] + 1;   // decreasing
    EXPECT_EQ(dfSetTIN(25, 32), 0);
    EXPECT_EQ(dfCallTri(), 1);
    ASSERT_EQ(dfGetTIN(nullptr, nullptr, nullptr, nullptr), 1);
    unsigned int* nb = nullptr;
    dfGetTIN(nullptr, nullptr, &nb, nullptr);
    nb[3] = 25;
    EXPECT_EQ(dfSetTIN(25, 32), 0);
    EXPECT_STREQ(dfGetLastError(), "A TIN neighbour is not a vertex");
}

TEST_F(Surfaces, BreakLinesAreTinEdgesAndCrossingsAddVertices)
{
    // A 10 x 10 grid whose Delaunay diagonals run one way; break lines run
    // across them.
    dfSetPoints("Brk", 0, nullptr);
    const auto grid = Grid(10, 1.0, [](double x, double y) { return x + y; });
    ASSERT_EQ(dfAddListStart("Brk"), 1);
    for (const auto& p : grid)
        ASSERT_EQ(dfAddListPnt(p.x, p.y, p.z), 1);
    ASSERT_EQ(dfAddListEnd(), 1);
    ASSERT_EQ(dfAddBrkListStart_multiple("Brk", 1000), 1);
    const double first[][3] = {{0, 0.5, 7}, {9, 8.5, 7}};
    const double second[][3] = {{0.5, 9, 1}, {8.5, 0, 3}};
    int start = 1;
    for (const auto& p : first)
        start = dfAddBrkListPnt_multiple(start, p[0], p[1], p[2], 1000);
    start = 1;
    for (const auto& p : second)
        start = dfAddBrkListPnt_multiple(start, p[0], p[1], p[2], 1000);
    ASSERT_EQ(dfAddBrkListEnd_multiple(), 1);
    ASSERT_EQ(dfMakeCurrent("brk"), 1);   // names ignore case
    ASSERT_EQ(dfCallTri(), 1) << dfGetLastError();
    Tin t;
    ASSERT_EQ(dfGetTIN(&t.n, &t.v, &t.nb, &t.end), 1);
    ASSERT_EQ(t.n, 100u + 4u + 1u);
    CheckFanLayout(t);
    unsigned int crossing = t.n;
    for (unsigned int i = 0; i < t.n; ++i) {
        const bool onGrid = t.v[i].x == std::floor(t.v[i].x) && t.v[i].y == std::floor(t.v[i].y);
        const bool end = (t.v[i].x == 0 && t.v[i].y == 0.5) || (t.v[i].x == 9 && t.v[i].y == 8.5)
                         || (t.v[i].x == 0.5 && t.v[i].y == 9) || (t.v[i].x == 8.5 && t.v[i].y == 0);
        if (!onGrid && !end)
            crossing = i;
    }
    ASSERT_LT(crossing, t.n);
    EXPECT_DOUBLE_EQ(t.v[crossing].z, 7.0);   // on the first line, elevation 7 at both ends
    const auto edges = t.Edges();
    auto edge = [&](unsigned int a, unsigned int b) { return edges.count({std::min(a, b), std::max(a, b)}) == 1; };
    EXPECT_TRUE(edge(t.IndexOf(0, 0.5), crossing));
    EXPECT_TRUE(edge(crossing, t.IndexOf(9, 8.5)));
    EXPECT_TRUE(edge(t.IndexOf(0.5, 9), crossing));
    EXPECT_TRUE(edge(crossing, t.IndexOf(8.5, 0)));
    unsigned int counts[3];
    unsigned int breaks = 0;
    ASSERT_EQ(dfGetStats("BRK", nullptr, counts, nullptr, nullptr, 0, &breaks), 1);
    EXPECT_EQ(breaks, 2u);
    EXPECT_EQ(counts[0], 105u);   // the break lines' ends and their crossing joined the points
}

TEST_F(Surfaces, LongBreakLinesStayWholeAcrossBlocks)
{
    // A caller that starts a new line whenever a block is reported full
    // would cut the line; the library never reports one, so a 2,500-point
    // line arrives as one line.
    ASSERT_EQ(dfAddBrkListStart_multiple("Long", 1000), 1);
    int start = 1;
    for (int i = 0; i < 2500; ++i)
        start = dfAddBrkListPnt_multiple(start, i * 0.01, std::sin(i * 0.01), 0, 1000);
    EXPECT_EQ(start, 0);
    ASSERT_EQ(dfAddBrkListEnd_multiple(), 1);
    ASSERT_EQ(dfAddListStart("Long"), 1);
    dfAddListPnt(-1, -5, 0);
    dfAddListPnt(30, -5, 0);
    dfAddListPnt(10, 5, 0);
    dfAddListEnd();
    unsigned int breaks = 0, counts[3];
    ASSERT_EQ(dfGetStats("Long", nullptr, counts, nullptr, nullptr, 0, &breaks), 1);
    EXPECT_EQ(breaks, 1u);
    EXPECT_EQ(counts[1], 2503u);
}

TEST_F(Surfaces, ContoursOfAPlaneAreStraightAtTheirLevels)
{
    // z = 0.5 x + 0.25 y on a 21 x 21 grid of step 1: z runs 0 .. 15.
    Triangulate("Plane", Grid(21, 1.0, [](double x, double y) { return 0.5 * x + 0.25 * y; }));
    const auto lines = Contours("Plane", 2.0, 100, 200, 1);
    std::set<double> levels;
    for (const auto& l : lines) {
        levels.insert(l.level);
        ASSERT_GE(l.v.size(), 2u);
        for (const auto& p : l.v) {
            // Shifted by the origin (100, 200, 1).
            EXPECT_NEAR(0.5 * (p.x + 100) + 0.25 * (p.y + 200), l.level, 1e-9);
            EXPECT_DOUBLE_EQ(p.z, l.level - 1);
        }
    }
    // One polyline per level, levels 0 (the corner point) to 14.
    EXPECT_EQ(levels, (std::set<double>{2, 4, 6, 8, 10, 12, 14}));
    EXPECT_EQ(lines.size(), 7u);
}

TEST_F(Surfaces, ContoursOfAConeAreClosedCircles)
{
    // z = 10 - r: an apex and rings at radii 0.5, 1.5, ... 9.5 on 90 rays.
    std::vector<structDFPoint> pts{{0, 0, 10}};
    for (int ring = 0; ring < 10; ++ring) {
        const double r = ring + 0.5;
        for (int k = 0; k < 90; ++k)
            pts.push_back({r * std::cos(k * 2 * kPi / 90), r * std::sin(k * 2 * kPi / 90), 10 - r});
    }
    Triangulate("Cone", pts);
    auto lines = Contours("Cone", 1.0);
    // Levels 1 .. 9, and at 10 the contour collapses onto the apex: its
    // point once and the closing vertex.
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines.back().level, 10.0);
    ASSERT_EQ(lines.back().v.size(), 2u);
    for (const auto& p : lines.back().v) {
        EXPECT_EQ(p.x, 0.0);
        EXPECT_EQ(p.y, 0.0);
    }
    lines.pop_back();
    for (const auto& l : lines) {
        const double r = 10 - l.level;
        ASSERT_GT(l.v.size(), 80u);
        EXPECT_DOUBLE_EQ(l.v.front().x, l.v.back().x);
        EXPECT_DOUBLE_EQ(l.v.front().y, l.v.back().y);
        double area = 0;
        for (std::size_t i = 0; i + 1 < l.v.size(); ++i) {
            const double ri = std::hypot(l.v[i].x, l.v[i].y);
            // Between the rays the TIN is planar: the contour cuts the chord.
            EXPECT_LE(ri, r + 1e-9);
            EXPECT_GE(ri, r * std::cos(kPi / 90) - 1e-9);
            area += l.v[i].x * l.v[i + 1].y - l.v[i + 1].x * l.v[i].y;
        }
        EXPECT_NEAR(std::fabs(area) / 2, kPi * r * r, 0.01 * kPi * r * r);
    }
}

TEST_F(Surfaces, ElevationsAreInterpolatedInsideAndMissingOutside)
{
    Triangulate("Slope", Grid(11, 2.0, [](double x, double y) { return 100 + 0.1 * x - 0.3 * y; }));
    double z = 0;
    for (const auto& [x, y] : std::vector<std::pair<double, double>>{{3.3, 7.1}, {0, 0}, {20, 20}, {19.99, 0.01}}) {
        ASSERT_EQ(dfGetZ("SLOPE", x, y, &z), 1) << x << "," << y;
        EXPECT_NEAR(z, 100 + 0.1 * x - 0.3 * y, 1e-9);
    }
    EXPECT_EQ(dfGetZ("Slope", -0.1, 5, &z), 0);
    EXPECT_EQ(dfGetZ("Slope", 5, 20.5, &z), 0);
    EXPECT_EQ(dfGetZ("Nowhere", 5, 5, &z), 0);
}

TEST_F(Surfaces, StatisticsOfFlatSlopedAndZeroCrossingTins)
{
    struct Case {
        const char* name;
        double (*z)(double, double);
        float slopeMin, slopeMax, plan, surface, above, below;
    };
    const Case cases[] = {
        {"Flat", [](double, double) { return 5.0; }, 0, 0, 100, 100, 500, 0},
        {"Ramp", [](double x, double) { return x; }, 45, 45, 100, static_cast<float>(100 * std::sqrt(2.0)), 500, 0},
        {"Cross", [](double x, double) { return x - 5; }, 45, 45, 100, static_cast<float>(100 * std::sqrt(2.0)), 125, -125},
    };
    for (const Case& c : cases) {
        Triangulate(c.name, Grid(11, 1.0, c.z));
        ASSERT_EQ(dfSetDescription(c.name, "test surface"), 1);
        double ext[6];
        unsigned int counts[3], breaks = 9;
        float v[6];
        char desc[256];
        ASSERT_EQ(dfGetStats(c.name, ext, counts, v, desc, sizeof desc, &breaks), 1) << c.name;
        EXPECT_EQ(ext[0], 0);
        EXPECT_EQ(ext[4], 10);
        EXPECT_EQ(counts[0], 121u);
        EXPECT_EQ(counts[1], 121u);
        EXPECT_EQ(counts[2], 200u);
        EXPECT_EQ(breaks, 0u);
        EXPECT_STREQ(desc, "test surface");
        const float want[6] = {c.slopeMin, c.slopeMax, c.plan, c.surface, c.above, c.below};
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR(v[i], want[i], 1e-3) << c.name << " value " << i;
    }
    // The description is cut to the buffer.
    char small[5];
    dfGetStats("Flat", nullptr, nullptr, nullptr, small, sizeof small, nullptr);
    EXPECT_STREQ(small, "test");
}

TEST_F(Surfaces, DisplayMeshLeavesOutLongFaces)
{
    // A 5 x 5 grid of step 1 and one far point: the long faces to it drop
    // out of the mesh when the longest side is limited.
    LoadColorMapHardcoded();
    auto pts = Grid(5, 1.0, [](double x, double y) { return x * y; });
    pts.push_back({2, 50, 0});
    Triangulate("Mesh", pts);
    auto faces = [] {
        unsigned int n = 0, len = 0, colours = 0;
        structDFPoint* v = nullptr;
        unsigned int* f = nullptr;
        int* c = nullptr;
        EXPECT_EQ(dfTinNew("Mesh"), 1);
        EXPECT_EQ(dfGetPoints(&n, &v, &len, &f), 1);
        EXPECT_EQ(dfGetFaceColorList(&colours, &c), 1);
        EXPECT_EQ(n, 26u);
        EXPECT_EQ(colours * 3, len);
        // Colour map numbers of the elevation classes 1 to 21: five greys
        // (200 to 240), then hues 20 to 170.
        for (unsigned int i = 0; i < colours; ++i) {
            EXPECT_TRUE((c[i] >= 200 && c[i] <= 240) || (c[i] >= 20 && c[i] <= 170)) << c[i];
            EXPECT_EQ(c[i] % 10, 0);
        }
        return len / 3;
    };
    EXPECT_EQ(faces(), 32u + 4u);   // the grid's and the far point's over the top row
    dfSetMaxside(5.0);
    EXPECT_EQ(faces(), 32u);
}

TEST_F(Surfaces, ContoursWriteDxfRecordsWithOnlyValueConversions)
{
    Triangulate("Dxf", Grid(3, 1.0, [](double x, double) { return x; }));
    dfSetContourInterval(1.0);
    EXPECT_EQ(dfContour("Dxf", 0, 0, 0, 0, 1), 0);   // no output defined
    FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(dfContourDefineDXF(f, "H %d\n", "E\n", "V\n"), 0);
    EXPECT_EQ(dfContourDefineDXF(f, "H %f %f\n", "E\n", "V\n"), 0);
    ASSERT_EQ(dfContourDefineDXF(f, "POLYLINE %f 100%%\n", "SEQEND\n", "VERTEX %f %f %f\n"), 1);
    ASSERT_EQ(dfContour("Dxf", 0, 10, 20, 0.5, 1), 1);
    std::rewind(f);
    std::string text;
    char buf[256];
    while (std::fgets(buf, sizeof buf, f))
        text += buf;
    std::fclose(f);
    // Level 1 (x = 1) at the vertices' own coordinates (the offsets serve
    // the graphics output only); level 0 has no vertex below it, and at
    // level 2 the contour runs along the edge x = 2.
    EXPECT_NE(text.find("POLYLINE 1.000000 100%\nVERTEX 1.000000 "), std::string::npos) << text;
    EXPECT_NE(text.find("SEQEND\n"), std::string::npos);
}

TEST_F(Surfaces, ClearingAndUnreadableSurfaceFiles)
{
    Triangulate("Gone", Grid(3, 1.0, [](double, double) { return 0.0; }));
    ASSERT_EQ(dfClearSurface("gone"), 1);
    EXPECT_EQ(dfSurfaceExists("GONE"), 1);   // the entry stays
    EXPECT_EQ(dfGetStats("Gone", nullptr, nullptr, nullptr, nullptr, 0, nullptr), 0);
    // An unknown name clears the built-in surface.
    Triangulate(".", Grid(3, 1.0, [](double, double) { return 0.0; }));
    ASSERT_EQ(dfClearSurface("NeverMade"), 1);
    EXPECT_EQ(dfSurfaceExists("NeverMade"), 0);
    EXPECT_EQ(dfGetStats(".", nullptr, nullptr, nullptr, nullptr, 0, nullptr), 0);

}

TEST_F(Surfaces, PointStreamHonoursTheElevationFilterAndRefusesNonNumbers)
{
    dfSetFilterElev(1);
    dfSetMinElev(0);
    dfSetMaxElev(10);
    ASSERT_EQ(dfAddListStart("Filter"), 1);
    EXPECT_EQ(dfAddListPnt(0, 0, 5), 1);
    EXPECT_EQ(dfAddListPnt(1, 0, 11), 0);
    EXPECT_EQ(dfAddListPnt(1, 0, std::nan("")), 0);
    EXPECT_EQ(dfAddListPnt(1, 0, 1), 1);
    EXPECT_EQ(dfAddListEnd(), 1);
    EXPECT_EQ(dfAddListPnt(1, 1, 1), 0);   // no stream open
    EXPECT_EQ(dfAddPntToSurface("Filter", 0, 1, 2), 1);
    unsigned int counts[3];
    ASSERT_EQ(dfGetStats("Filter", nullptr, counts, nullptr, nullptr, 0, nullptr), 1);
    EXPECT_EQ(counts[0], 3u);
    const structDFPoint bad[] = {{0, 0, 0}, {1, std::nan(""), 0}, {0, 1, 0}};
    EXPECT_EQ(dfSetPoints("Filter", 3, bad), 0);
    dfSetFilterElev(0);
}

// The stream's own thread gathers points without the lock: a filter set
// in the middle of a block refuses at once and the block's earlier points
// are filtered when handed over; points another thread gives, and a stream
// started on one thread then fed and ended on another, lose nothing.
TEST_F(Surfaces, PointStreamFollowsFilterChangesAndOtherThreads)
{
    auto count = [](const char* name) {
        unsigned int counts[3] = {};
        EXPECT_EQ(dfGetStats(name, nullptr, counts, nullptr, nullptr, 0, nullptr), 1);
        return counts[0];
    };
    ASSERT_EQ(dfAddListStart("Threads"), 1);
    for (int i = 0; i < 1500; ++i)   // one block handed over, 500 gathered
        ASSERT_EQ(dfAddListPnt(i, i % 7, i < 1200 ? 50.0 : 5.0), 1);
    dfSetMaxElev(10);
    dfSetFilterElev(1);
    EXPECT_EQ(dfAddListPnt(0, 100, 11), 0);
    EXPECT_EQ(dfAddListPnt(1, 100, 9), 1);
    std::thread other([] {
        for (int i = 0; i < 1200; ++i)
            EXPECT_EQ(dfAddListPnt(i, 200 + i % 5, 1.0), 1);
    });
    other.join();
    EXPECT_EQ(dfAddListEnd(), 1);
    // 1000 from the first block, 300 of the gathered 500 pass the filter,
    // one more of the own thread's and 1200 of the other's.
    EXPECT_EQ(count("Threads"), 1000u + 300u + 1u + 1200u);
    dfSetFilterElev(0);
    dfSetMaxElev(90000);

    ASSERT_EQ(dfAddListStart("Handed over"), 1);
    std::thread feeder([] {
        for (int i = 0; i < 2500; ++i)
            EXPECT_EQ(dfAddListPnt(i % 50, i / 50, 2.0), 1);
        EXPECT_EQ(dfAddListEnd(), 1);
    });
    feeder.join();
    EXPECT_EQ(count("Handed over"), 2500u);
    EXPECT_EQ(dfAddListPnt(0, 0, 0), 0);   // no stream open

    // Points the starting thread gathered reach the surface when another
    // thread ends the stream, and when the starting thread ends first.
    ASSERT_EQ(dfAddListStart("Ended elsewhere"), 1);
    for (int i = 0; i < 1500; ++i)
        ASSERT_EQ(dfAddListPnt(i, 300 + i % 3, 3.0), 1);
    std::thread([] { EXPECT_EQ(dfAddListEnd(), 1); }).join();
    EXPECT_EQ(count("Ended elsewhere"), 1500u);
    std::thread([] {
        ASSERT_EQ(dfAddListStart("Left open"), 1);
        for (int i = 0; i < 700; ++i)
            ASSERT_EQ(dfAddListPnt(i % 20, 400 + i / 20, 4.0), 1);
    }).join();
    EXPECT_EQ(dfAddListEnd(), 1);
    EXPECT_EQ(count("Left open"), 700u);
}

TEST_F(Surfaces, EngineStartMakesTheBuiltInSurfaceCurrent)
{
    const structDFPoint pts[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    ASSERT_EQ(dfSetPoints("Start", 3, pts), 1);
    ASSERT_EQ(dfLoadDf(L"\\Programs\\Veltrano"), 1);
    EXPECT_STREQ(dfGetProgramFolder(), L"\\Programs\\Veltrano");
    EXPECT_EQ(dfCallTri(), 0);   // "." holds no points
    ASSERT_EQ(dfMakeCurrent("start"), 1);
    EXPECT_EQ(dfCallTri(), 1);
    // Later starts change nothing.
    EXPECT_EQ(dfLoadDf(L"\\Elsewhere"), 1);
    EXPECT_STREQ(dfGetProgramFolder(), L"\\Programs\\Veltrano");
    EXPECT_EQ(dfCallTri(), 1);
}

TEST_F(Surfaces, AddedPointJoinsAnExistingTin)
{
    Triangulate("Grow", Grid(3, 2.0, [](double, double) { return 0.0; }));
    ASSERT_EQ(dfAddPntToSurface("Grow", 1.0, 1.0, 7.0), 1);
    double z = 0;
    ASSERT_EQ(dfGetZ("Grow", 1.0, 1.0, &z), 1);
    EXPECT_DOUBLE_EQ(z, 7.0);
    Tin t;
    ASSERT_EQ(dfGetTIN(&t.n, &t.v, &t.nb, &t.end), 1);
    EXPECT_EQ(t.n, 10u);
    CheckFanLayout(t);
}
