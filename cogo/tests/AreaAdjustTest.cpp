// The area of point and arc boundaries and the adjustment to a target
// area: against analytic geometry, a published polygon, and an independent
// root search with SciPy; the failures in bounded time.
#include "AreaAdjust.h"
#include "Cogo.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double kAdjustPi = 3.14159265358979323846;

structAreaRec Rec(double east, double north, int kind = 0, const wchar_t* id = L"")
{
    structAreaRec r;
    r.point = Pnt(id, east, north, Pnt::kUnset);
    r.kind = kind;
    return r;
}

double Shoelace(const std::vector<std::pair<double, double>>& p)
{
    double twice = 0.0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const auto& a = p[i];
        const auto& b = p[(i + 1) % p.size()];
        twice += a.first * b.second - b.first * a.second;
    }
    return std::fabs(twice) / 2.0;
}

// Areas and perimeters of boundaries with and without arcs, against
// analytic values; the published polygon to 0.1 mm².
TEST(AreaAdjustTest, AreaOfStraightAndArcBoundaries)
{
    struct Case {
        const char* name;
        std::vector<structAreaRec> records;
        double area, perimeter;
    };
    const double r = 10.0;
    const Case cases[] = {
        {"rectangle", {Rec(0, 0), Rec(40, 0), Rec(40, 30), Rec(0, 30)}, 1200.0, 140.0},
        // Half disc: the arc about the centre (20, 0) from (30, 0) to (10, 0)
        // through the north, closed by the diameter.
        {"half disc by centre, longer way",
         {Rec(10, 0), Rec(30, 0), Rec(20, 0, 2), Rec(10, 0)}, kAdjustPi * r * r / 2.0, 20.0 + kAdjustPi * r},
        // A square with a quarter-circle bulge: (0,0) (10,0), arc about (10,10)
        // the shorter way (through the south-east) to (20,10), then (20,20), (0,20).
        {"square with a quarter arc by centre",
         {Rec(0, 0), Rec(10, 0), Rec(10, 10, 1), Rec(20, 10), Rec(20, 20), Rec(0, 20)},
         300.0 + kAdjustPi * 100.0 / 4.0, 10.0 + kAdjustPi * 5.0 + 10.0 + 20.0 + 20.0},
        // The same quarter arc given by a point on it.
        {"square with a quarter arc through a point",
         {Rec(0, 0), Rec(10, 0), Rec(10.0 + 10.0 * std::sin(kAdjustPi / 4), 10.0 - 10.0 * std::cos(kAdjustPi / 4), 3),
          Rec(20, 10), Rec(20, 20), Rec(0, 20)},
         300.0 + kAdjustPi * 100.0 / 4.0, 10.0 + kAdjustPi * 5.0 + 10.0 + 20.0 + 20.0},
        {"published polygon",
         {Rec(7.3959, 131.7282), Rec(9.226, 234.5983), Rec(169.3639, 262.9447), Rec(315.7756, 223.6255),
          Rec(307.0824, 112.0686), Rec(167.9913, 69.0918), Rec(148.7747, 171.5047), Rec(73.7387, 126.699)},
         39662.588308, 932.716327},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double area = 0, perimeter = 0;
        ASSERT_EQ(area_adjust::ComputeArea(c.records, &area, &perimeter), 1);
        EXPECT_NEAR(area, c.area, 1e-4);
        EXPECT_NEAR(perimeter, c.perimeter, 1e-4);
    }
    // Fewer than two records: nothing.
    double area = 1, perimeter = 1;
    EXPECT_EQ(area_adjust::ComputeArea({Rec(0, 0)}, &area, &perimeter), 0);
    EXPECT_EQ(area, 0.0);
    EXPECT_EQ(perimeter, 0.0);
}

// A hinge on a rectangle-like boundary, where the area is linear in the
// station: solved to 0.1 mm of the analytic point, either end fixed.
TEST(AreaAdjustTest, HingeOnAStraightSolvesToTheAnalyticPoint)
{
    // (0,0) (100,0) (100,60) (40,60): the last vertex moving west along
    // y = 60 from (100,60) gives 3000 + 30 s; the first vertex moving west
    // along y = 0 from (100,0) gives the polygon's shoelace area.
    const std::vector<structAreaRec> records = {Rec(0, 0, 0, L"A"), Rec(100, 0), Rec(100, 60), Rec(40, 60, 0, L"D")};
    auto last = area_adjust::SolveHinged(records, 4500.0, 0);
    ASSERT_EQ(last.valid, 1);
    EXPECT_NEAR(last.first.x, 50.0, 1e-4);
    EXPECT_NEAR(last.first.y, 60.0, 1e-4);
    EXPECT_EQ(last.second.GetIdTxt(), CString(L"A"));   // the fixed vertex
    EXPECT_EQ(last.first.GetIdTxt(), CString());       // a new point
    // Item 1: the first vertex moves along the first segment; at x = a the
    // area is the shoelace of (a,0) (100,0) (100,60) (40,60).
    auto first = area_adjust::SolveHinged(records, 4200.0, 1);
    ASSERT_EQ(first.valid, 1);
    EXPECT_NEAR(first.first.y, 0.0, 1e-9);
    EXPECT_NEAR(Shoelace({{first.first.x, 0}, {100, 0}, {100, 60}, {40, 60}}), 4200.0, 0.5);
    // 4200 = 60 * ((100 - a) + 60) / 2  ->  a = 20.
    EXPECT_NEAR(first.first.x, 20.0, 1e-4);
    EXPECT_EQ(first.second.GetIdTxt(), CString(L"D"));

    // The same in project coordinates with elevations.
    std::vector<structAreaRec> far = records;
    for (structAreaRec& r : far) {
        r.point.x += 1000.0;
        r.point.y += 5000.0;
        r.point.z = 100.0;
    }
    auto moved = area_adjust::SolveHinged(far, 4500.0, 0);
    ASSERT_EQ(moved.valid, 1) << moved.score;
    EXPECT_NEAR(moved.first.x, 1050.0, 1e-4);
    EXPECT_NEAR(moved.first.y, 5060.0, 1e-4);
}

// Along an arc the station stays on the arc: a target the arc cannot give
// fails; one it can is met.
TEST(AreaAdjustTest, HingeAlongAnArcStaysOnTheArc)
{
    // (0,0) (20,0), a quarter arc about (20,10) to (30,10), then the closing line.
    const std::vector<structAreaRec> records = {Rec(0, 0), Rec(20, 0), Rec(20, 10, 1), Rec(30, 10)};
    double full = 0;
    area_adjust::ComputeArea(records, &full, nullptr);
    auto met = area_adjust::SolveHinged(records, full - 20.0, 0);
    ASSERT_EQ(met.valid, 1);
    EXPECT_NEAR(std::hypot(met.first.x - 20.0, met.first.y - 10.0), 10.0, 1e-6) << "on the circle";
    auto beyond = area_adjust::SolveHinged(records, full + 200.0, 0);
    EXPECT_EQ(beyond.valid, 0);
}

// Targets out of reach, and boundaries whose area cannot change (two
// vertices; an end moving along the closing line), fail in bounded time.
TEST(AreaAdjustTest, UnreachableAndDegenerateTargetsFailInBoundedTime)
{
    struct Case {
        const char* name;
        std::vector<structAreaRec> records;
        double target;
    };
    const Case cases[] = {
        {"two vertices", {Rec(0, 0), Rec(50, 0)}, 100.0},
        {"end along the closing line", {Rec(0, 0), Rec(100, 50), Rec(50, 25)}, 100.0},
        {"negative target", {Rec(0, 0), Rec(100, 0), Rec(100, 60), Rec(40, 60)}, -50.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int end = 0; end < 2; ++end) {
            const auto hinge = area_adjust::SolveHinged(c.records, c.target, end);
            EXPECT_EQ(hinge.valid, 0);
            EXPECT_LT(hinge.evaluations, 200000);
        }
        const auto direction = area_adjust::SolveDirection(c.records, c.target, 45.0);
        EXPECT_EQ(direction.valid, 0);
    }
}

// The direction method against SciPy's root search of the same geometry:
// the first vertex moves along the first segment, the last along the last,
// the closing line at azimuth 10 degrees.
TEST(AreaAdjustTest, DirectionMethodAgreesWithAnIndependentRootSearch)
{
    const std::vector<structAreaRec> records = {Rec(0, 0), Rec(120, -10), Rec(130, 90), Rec(10, 70)};
    const double target = 10000.0, azimuth = 10.0;
    const std::string script =
        "import numpy as np\n"
        "from scipy.optimize import brentq\n"
        "A0=np.array([0.,0.]);B=np.array([120.,-10.]);C=np.array([130.,90.]);D0=np.array([10.,70.])\n"
        "uA=(A0-B)/np.linalg.norm(A0-B);uD=(D0-C)/np.linalg.norm(D0-C)\n"
        "th=np.radians(10.0);d=np.array([np.sin(th),np.cos(th)])\n"
        "cr=lambda a,b:a[0]*b[1]-a[1]*b[0]\n"
        "def ends(t):\n"
        "    A=B+t*uA\n"
        "    u=brentq(lambda u: cr(C+u*uD-A,d),0,2000)\n"
        "    return A,C+u*uD\n"
        "def area(t):\n"
        "    A,D=ends(t);P=[A,B,C,D]\n"
        "    return abs(sum(cr(P[i],P[(i+1)%4]) for i in range(4)))/2\n"
        "t=brentq(lambda t: area(t)-10000.0,20,200)\n"
        "A,D=ends(t)\n"
        "print('%.9f %.9f %.9f %.9f'%(A[0],A[1],D[0],D[1]))\n";
    const std::string file = vl::test::DeviceRoot() + "/direction_root.py";
    vl::test::WriteHostFile(file, script);
    bool ok = false;
    const std::string out = vl::test::RunCommand("/usr/bin/python3 '" + file + "' 2>&1", ok);
    if (!ok || out.find("No module") != std::string::npos)
        GTEST_SKIP() << "python3-scipy is not installed: " << out;
    std::istringstream in(out);
    in.imbue(std::locale::classic());
    double ax = 0, ay = 0, dx = 0, dy = 0;
    ASSERT_TRUE(in >> ax >> ay >> dx >> dy) << out;

    const auto result = area_adjust::SolveDirection(records, target, azimuth);
    ASSERT_EQ(result.valid, 1);
    EXPECT_NEAR(result.first.x, ax, 0.001);
    EXPECT_NEAR(result.first.y, ay, 0.001);
    EXPECT_NEAR(result.second.x, dx, 0.001);
    EXPECT_NEAR(result.second.y, dy, 0.001);
    const double solved =
        Shoelace({{result.first.x, result.first.y}, {120, -10}, {130, 90}, {result.second.x, result.second.y}});
    EXPECT_NEAR(solved, target, 0.5);
    // The closing line holds the direction.
    EXPECT_NEAR(std::fabs(difazm(azimuth, azm(result.first, result.second))), 0.0, 0.0001);
}

} // namespace
