// The triangulator: exact predicates, Delaunay property, degenerate inputs
// and constraint segments.
#include "Delaunay.h"
#include "Predicates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <vector>

using vl::surf::InCircle;
using vl::surf::InCircleExact;
using vl::surf::Orient2d;
using vl::surf::Orient2dExact;
using vl::surf::Triangulation;

namespace {

struct Pt {
    double x, y;
};

// Checks a triangulation of `pts` completely: every triangle counter-
// clockwise, every edge shared by at most two triangles and consistently
// oriented, the triangles' area equal to the hull's (so they cover it without
// overlap), and no input point strictly inside any triangle's circumcircle
// (brute force for small sets, across every inner edge otherwise; each inner
// edge being locally Delaunay makes the whole triangulation Delaunay).
void CheckDelaunay(const std::vector<Pt>& pts, const Triangulation& tri, bool bruteForce)
{
    std::vector<std::uint32_t> abc;
    tri.Triangles(abc);
    ASSERT_FALSE(abc.empty());
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> opposite;
    long double area = 0;
    auto p = [&](std::uint32_t i) { return &pts[i].x; };
    for (std::size_t t = 0; t < abc.size(); t += 3) {
        const std::uint32_t a = abc[t], b = abc[t + 1], c = abc[t + 2];
        ASSERT_GT(Orient2d(p(a), p(b), p(c)), 0.0) << "triangle " << t / 3 << " is not counter-clockwise";
        const std::uint32_t v[3] = {a, b, c};
        for (int k = 0; k < 3; ++k) {
            auto key = std::make_pair(v[k], v[(k + 1) % 3]);
            ASSERT_EQ(opposite.count(key), 0u) << "directed edge used twice";
            opposite[key] = v[(k + 2) % 3];
        }
        area += 0.5L * ((static_cast<long double>(pts[b].x) - pts[a].x) * (static_cast<long double>(pts[c].y) - pts[a].y)
                        - (static_cast<long double>(pts[b].y) - pts[a].y) * (static_cast<long double>(pts[c].x) - pts[a].x));
    }
    // Hull area (monotone chain on the distinct points).
    std::vector<Pt> s = pts;
    std::sort(s.begin(), s.end(), [](const Pt& l, const Pt& r) { return l.x < r.x || (l.x == r.x && l.y < r.y); });
    std::vector<Pt> hull(2 * s.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        while (k >= 2 && Orient2d(&hull[k - 2].x, &hull[k - 1].x, &s[i].x) <= 0)
            --k;
        hull[k++] = s[i];
    }
    for (std::size_t i = s.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && Orient2d(&hull[k - 2].x, &hull[k - 1].x, &s[i].x) <= 0)
            --k;
        hull[k++] = s[i];
    }
    long double hullArea = 0;
    for (std::size_t i = 0; i + 1 < k; ++i) {
        const long double x0 = hull[i].x - hull[0].x, y0 = hull[i].y - hull[0].y;
        const long double x1 = hull[i + 1].x - hull[0].x, y1 = hull[i + 1].y - hull[0].y;
        hullArea += 0.5L * (x0 * y1 - x1 * y0);
    }
    EXPECT_NEAR(static_cast<double>(area), static_cast<double>(hullArea), 1e-9 * std::fabs(static_cast<double>(hullArea)));

    for (std::size_t t = 0; t < abc.size(); t += 3) {
        const std::uint32_t v[3] = {abc[t], abc[t + 1], abc[t + 2]};
        if (bruteForce) {
            for (std::uint32_t i = 0; i < pts.size(); ++i)
                ASSERT_LE(InCircle(p(v[0]), p(v[1]), p(v[2]), p(i)), 0.0) << "point " << i << " inside a circumcircle";
        } else {
            for (int e = 0; e < 3; ++e) {
                auto it = opposite.find({v[(e + 1) % 3], v[e]});
                if (it != opposite.end() && !tri.IsConstrained(v[e], v[(e + 1) % 3])) {
                    ASSERT_LE(InCircle(p(v[0]), p(v[1]), p(v[2]), p(it->second)), 0.0);
                }
            }
        }
    }
}

Triangulation Build(const std::vector<Pt>& pts)
{
    Triangulation tri;
    tri.Build(&pts[0].x, static_cast<std::uint32_t>(pts.size()));
    return tri;
}

std::vector<Pt> RandomPoints(std::size_t n, unsigned seed, double scale = 1000.0)
{
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> d(0.0, scale);
    std::vector<Pt> pts(n);
    for (auto& q : pts)
        q = {d(rng), d(rng)};
    return pts;
}

} // namespace

TEST(Predicates, SignsAreExactWherePlainArithmeticFails)
{
    // Points on the line y = x scaled far beyond the precision of the plain
    // products: the plain determinant is rounding noise, the exact one 0.
    const double a[2] = {0.5, 0.5}, b[2] = {12.0, 12.0}, c[2] = {24.0, 24.0};
    EXPECT_EQ(Orient2d(a, b, c), 0.0);
    for (int i = 0; i < 200; ++i) {
        // Nudge c by one unit in the last place either side of the line.
        const double cx = 24.0 + i * 1e-3;
        const double up[2] = {cx, std::nextafter(cx, 1e9)}, down[2] = {cx, std::nextafter(cx, -1e9)}, on[2] = {cx, cx};
        EXPECT_GT(Orient2d(a, b, up), 0.0);
        EXPECT_LT(Orient2d(a, b, down), 0.0);
        EXPECT_EQ(Orient2d(a, b, on), 0.0);
    }
    // Four points of the unit circle shifted far from the origin: exactly
    // cocircular, and one ulp inward or outward decides.
    const double o = 1e6;
    const double p1[2] = {o + 1, o}, p2[2] = {o, o + 1}, p3[2] = {o - 1, o};
    const double on[2] = {o, o - 1};
    const double in[2] = {o, std::nextafter(o - 1, 1e9)};
    const double out[2] = {o, std::nextafter(o - 1, -1e9)};
    EXPECT_EQ(InCircle(p1, p2, p3, on), 0.0);
    EXPECT_GT(InCircle(p1, p2, p3, in), 0.0);
    EXPECT_LT(InCircle(p1, p2, p3, out), 0.0);
}

TEST(Predicates, FilteredAndExactAgreeOnRandomAndNearDegenerateInput)
{
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> d(-1.0, 1.0);
    auto sign = [](double v) { return (v > 0) - (v < 0); };
    for (int i = 0; i < 20000; ++i) {
        double a[2] = {d(rng), d(rng)}, b[2] = {d(rng), d(rng)}, c[2], e[2] = {d(rng), d(rng)};
        // Every other case puts c almost on the line a-b.
        const double s = d(rng);
        if (i % 2) {
            c[0] = a[0] + s * (b[0] - a[0]);
            c[1] = a[1] + s * (b[1] - a[1]);
        } else {
            c[0] = d(rng);
            c[1] = d(rng);
        }
        ASSERT_EQ(sign(Orient2d(a, b, c)), sign(Orient2dExact(a, b, c)));
        ASSERT_EQ(sign(InCircle(a, b, c, e)), sign(InCircleExact(a, b, c, e)));
    }
}

TEST(Triangulation, RandomPointsAreDelaunay)
{
    for (unsigned seed : {1u, 2u, 3u}) {
        const auto pts = RandomPoints(seed == 1 ? 300 : 5000, seed);
        const Triangulation tri = Build(pts);
        ASSERT_FALSE(tri.Empty());
        CheckDelaunay(pts, tri, seed == 1);
    }
}

TEST(Triangulation, DuplicatesAreMergedIntoTheFirst)
{
    auto pts = RandomPoints(500, 11);
    const std::size_t distinct = pts.size();
    for (std::size_t i = 0; i < 200; ++i)
        pts.push_back(pts[(i * 37) % distinct]);
    const Triangulation tri = Build(pts);
    for (std::size_t i = 0; i < 200; ++i)
        EXPECT_EQ(tri.Representative(static_cast<std::uint32_t>(distinct + i)), (i * 37) % distinct);
    std::vector<std::uint32_t> abc;
    tri.Triangles(abc);
    for (std::uint32_t v : abc)
        EXPECT_LT(v, distinct);
    CheckDelaunay(pts, tri, true);
    // Same triangle count as without the repeats.
    EXPECT_EQ(tri.TriangleCount(), Build(std::vector<Pt>(pts.begin(), pts.begin() + distinct)).TriangleCount());
}

TEST(Triangulation, CollinearAndTooFewPointsGiveNoTriangles)
{
    std::vector<Pt> line;
    for (int i = 0; i < 100; ++i)
        line.push_back({0.5 * i, 0.25 * i + 7.0});
    EXPECT_TRUE(Build(line).Empty());
    EXPECT_TRUE(Build({{1, 1}, {1, 1}, {1, 1}, {1, 1}}).Empty());
    EXPECT_TRUE(Build({{0, 0}, {1, 1}}).Empty());
    // One point off the line is enough.
    line.push_back({5.0, 0.0});
    const Triangulation tri = Build(line);
    ASSERT_FALSE(tri.Empty());
    EXPECT_EQ(tri.TriangleCount(), 99u);
    CheckDelaunay(line, tri, true);
}

TEST(Triangulation, GridsOfCocircularPointsStayValid)
{
    for (int n : {2, 3, 17, 60}) {
        std::vector<Pt> pts;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                pts.push_back({100.0 + 0.25 * j, 200.0 + 0.25 * i});
        const Triangulation tri = Build(pts);
        EXPECT_EQ(tri.TriangleCount(), static_cast<std::size_t>(2 * (n - 1) * (n - 1)));
        CheckDelaunay(pts, tri, n <= 17);
    }
}

TEST(Triangulation, SegmentsBecomeConstrainedEdges)
{
    auto pts = RandomPoints(2000, 5);
    Triangulation tri = Build(pts);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> segs;
    // A polyline of long segments right across the set, none crossing.
    std::vector<std::uint32_t> byX(pts.size());
    for (std::uint32_t i = 0; i < byX.size(); ++i)
        byX[i] = i;
    std::sort(byX.begin(), byX.end(), [&](auto l, auto r) { return pts[l].x < pts[r].x; });
    for (std::size_t k = 0; k + 200 < byX.size(); k += 200)
        segs.push_back({byX[k], byX[k + 200]});
    for (auto [a, b] : segs)
        ASSERT_TRUE(tri.InsertSegment(a, b));
    for (auto [a, b] : segs) {
        EXPECT_TRUE(tri.HasEdge(a, b));
        EXPECT_TRUE(tri.IsConstrained(b, a));
    }
    EXPECT_TRUE(tri.AddedPoints().empty());
    // Still a triangulation of the hull, Delaunay away from the constraints.
    CheckDelaunay(pts, tri, false);
}

TEST(Triangulation, CrossingSegmentsAddTheirIntersection)
{
    std::vector<Pt> pts = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {2, 3}, {7, 6}, {3, 8}, {8, 1}};
    Triangulation tri = Build(pts);
    ASSERT_TRUE(tri.InsertSegment(0, 2));
    ASSERT_TRUE(tri.InsertSegment(1, 3));
    ASSERT_EQ(tri.AddedPoints().size(), 1u);
    const auto& x = tri.AddedPoints()[0];
    EXPECT_DOUBLE_EQ(x.x, 5.0);
    EXPECT_DOUBLE_EQ(x.y, 5.0);
    EXPECT_DOUBLE_EQ(x.t, 0.5);
    const std::uint32_t w = 8;
    for (std::uint32_t end : {0u, 1u, 2u, 3u})
        EXPECT_TRUE(tri.IsConstrained(end, w)) << end;
    EXPECT_FALSE(tri.HasEdge(0, 2));
    // A segment through an existing vertex is split there.
    std::vector<Pt> row = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {1.5, 1}, {1.5, -1}};
    Triangulation tri2 = Build(row);
    ASSERT_TRUE(tri2.InsertSegment(0, 3));
    EXPECT_TRUE(tri2.IsConstrained(0, 1));
    EXPECT_TRUE(tri2.IsConstrained(1, 2));
    EXPECT_TRUE(tri2.IsConstrained(2, 3));
}

TEST(Triangulation, SurveyCoordinatesOnAMillimetreLattice)
{
    // Large coordinates with few significant digits between points: many
    // exactly collinear and cocircular sets, and plain determinants that
    // lose every digit.
    std::mt19937_64 rng(21);
    std::uniform_int_distribution<int> mm(0, 2000);
    std::vector<Pt> pts(1500);
    for (auto& q : pts)
        q = {512345.0 + mm(rng) * 0.001, 4987654.0 + mm(rng) * 0.001};
    const Triangulation tri = Build(pts);
    ASSERT_FALSE(tri.Empty());
    CheckDelaunay(pts, tri, true);
}

TEST(Triangulation, ManyCrossingSegments)
{
    auto pts = RandomPoints(600, 31, 100.0);
    Triangulation tri = Build(pts);
    std::mt19937 rng(17);
    std::uniform_int_distribution<std::uint32_t> pick(0, 599);
    // After every segment: still a Delaunay triangulation of the hull away
    // from the constraints, the crossings included.
    for (int i = 0; i < 40; ++i) {
        const std::uint32_t a = pick(rng), b = pick(rng);
        ASSERT_TRUE(tri.InsertSegment(a, b)) << i;
        auto all = pts;
        for (const auto& x : tri.AddedPoints())
            all.push_back({x.x, x.y});
        SCOPED_TRACE(i);
        CheckDelaunay(all, tri, false);
        ASSERT_FALSE(HasFailure());
    }
    EXPECT_FALSE(tri.AddedPoints().empty());
}

// Points whose extent is sub-normal, zero or overflowing: the products in
// the orientation tests underflow, so nothing is triangulated, and ordering
// the points along the curve stays within its cells (a sanitizer build with
// float-cast-overflow checks reports any conversion of a value that is not a
// number).
TEST(Triangulation, SubnormalAndZeroExtentsGiveNoTriangles)
{
    for (double scale : {1e-300, 1e-307, 1e-310, 1e-320}) {
        SCOPED_TRACE(scale);
        EXPECT_TRUE(Build(RandomPoints(200, 5, scale)).Empty());
    }
    EXPECT_TRUE(Build(std::vector<Pt>(50, Pt{1e-310, -1e-310})).Empty());
    // The same extent away from the origin is a set of coincident points.
    std::vector<Pt> near;
    for (const Pt& p : RandomPoints(100, 6, 1e-310))
        near.push_back({500000.0 + p.x, 4000000.0 + p.y});
    EXPECT_TRUE(Build(near).Empty());
}
