// The traverse and intersection computations on exact 3-4-5 geometry, the
// construction lines drawn before and after a solution, and the report's
// screen and log forms line by line.
#include "TravIntersectCalc.h"

#include "SetupDlgTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace travint;

// The azimuth whose sine is 0.6 and cosine 0.8.
const double kA345 = std::atan2(3.0, 4.0) / 0.017453292519943295;

Pnt TiPoint(LPCTSTR id, double e, double n, double z = 100.0)
{
    return Pnt(id, e, n, z);
}

void ExpectAt(const Pnt& p, double e, double n, double z)
{
    EXPECT_NEAR(p.x, e, 1e-9);
    EXPECT_NEAR(p.y, n, 1e-9);
    EXPECT_NEAR(p.z, z, 1e-9);
}

TEST(TravIntersectCalc, EachModeOnExactGeometry)
{
    struct Case {
        const char* name;
        int mode;
        Pnt p2;
        double dir1, dir2, dist1, dist2;
        int two;
        double e1, n1, e2, n2;
    };
    const Pnt far = TiPoint(L"2", 1006, 2000, 90);
    const Case cases[] = {
        {"leg", kLeg, Pnt(), kA345, kUnset, kUnset, 5.0, 0, 1003, 2004, 0, 0},
        // A direction north from 1 cut by a circle of 5 about a point 3 east:
        // the nearer along the direction first.
        {"direction-distance", kDirDist, TiPoint(L"2", 1003, 2000), 0.0, kUnset, kUnset, 5.0, 1, 1000, 1996, 1000,
         2004},
        // Circles of 5 about points 6 apart: the one right of 1->2 first.
        {"distance-distance", kDistDist, far, kUnset, kUnset, 5.0, 5.0, 1, 1003, 1996, 1003, 2004},
        {"direction-direction", kDirDir, far, kA345, 360.0 - kA345, kUnset, kUnset, 0, 1003, 2004, 0, 0},
        // Backsight due north; the angle turns clockwise from it.
        {"angle", kAngleLeg, TiPoint(L"2", 1000, 2010), kA345, kUnset, kUnset, 5.0, 0, 1003, 2004, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Inputs in;
        in.mode = c.mode;
        in.p1 = TiPoint(L"1", 1000, 2000, 100);
        in.p2 = c.p2;
        in.dir1 = c.dir1;
        in.dir2 = c.dir2;
        in.dist1 = c.dist1;
        in.dist2 = c.dist2;
        const Solution s = Solve(in);
        ASSERT_EQ(s.solved, 1);
        EXPECT_EQ(s.two, c.two);
        // Every computed point keeps the first point's elevation.
        ExpectAt(s.sol1, c.e1, c.n1, 100.0);
        ExpectAt(s.result, c.e1, c.n1, 100.0);
        if (c.two)
            ExpectAt(s.sol2, c.e2, c.n2, 100.0);
        else
            EXPECT_FALSE(s.sol2.IsDefined());
    }
}

TEST(TravIntersectCalc, MissingInputsOrNoIntersectionLeaveItUnsolved)
{
    Inputs in;
    in.mode = kDistDist;
    in.p1 = TiPoint(L"1", 1000, 2000);
    in.p2 = TiPoint(L"2", 1020, 2000);
    in.dist1 = 5.0;
    EXPECT_EQ(Solve(in).solved, 0);   // no second distance
    in.dist2 = 5.0;                   // circles 20 apart do not meet
    const Solution apart = Solve(in);
    EXPECT_EQ(apart.solved, 0);
    EXPECT_EQ(apart.two, 0);

    in.mode = kDirDir;                // parallel directions
    in.dir1 = in.dir2 = 0.0;
    EXPECT_EQ(Solve(in).solved, 0);

    in.mode = kDirDist;               // a second point without coordinates
    in.p2 = Pnt();
    in.dist2 = 5.0;
    EXPECT_EQ(Solve(in).solved, 0);
}

TEST(TravIntersectCalc, DirectionConventionTurnsEnteredDirections)
{
    // A south-azimuth project enters directions half a turn round.
    const Convention south = [](double a) { return std::fmod(a + 180.0, 360.0); };
    Inputs in;
    in.mode = kLeg;
    in.p1 = TiPoint(L"1", 1000, 2000);
    in.dir1 = 180.0 + kA345;
    in.dist2 = 5.0;
    ExpectAt(Solve(in, south).result, 1003, 2004, 100);
    // The angle of the angle mode is turned too, from the backsight azimuth.
    in.mode = kAngleLeg;
    in.p2 = TiPoint(L"2", 1000, 2010);
    EXPECT_NEAR(AngleModeDirection(in, south), kA345, 1e-9);
}

TEST(TravIntersectCalc, ConstructionLines)
{
    const Pnt p = TiPoint(L"1", 1000, 2000);
    Solution none;
    // A direction alone: a ray of 1000 with an arrow head.
    Construction ray = ConstructionFrom(p, 90.0, kUnset, none);
    EXPECT_EQ(ray.kind, Construction::kLine);
    ExpectAt(ray.to, 2000, 2000, 100);
    EXPECT_EQ(ray.arrow, 1);
    // With the distance the line ends there.
    Construction leg = ConstructionFrom(p, kA345, 5.0, none);
    ExpectAt(leg.to, 1003, 2004, 100);
    // A distance alone: the circle about the point.
    Construction circle = ConstructionFrom(p, kUnset, 5.0, none);
    EXPECT_EQ(circle.kind, Construction::kCircle);
    EXPECT_EQ(circle.radius, 5.0);
    ExpectAt(circle.from, 1000, 2000, 100);
    // Solved without a distance: reaching the farther candidate, no arrow.
    Solution two;
    two.solved = two.two = 1;
    two.sol1 = TiPoint(L"", 1000, 1996);
    two.sol2 = TiPoint(L"", 1000, 2004);
    Construction reach = ConstructionFrom(p, 0.0, kUnset, two);
    ExpectAt(reach.to, 1000, 2004, 100);
    EXPECT_EQ(reach.arrow, 0);
    // No coordinates, nothing drawn.
    EXPECT_EQ(ConstructionFrom(Pnt(), 0.0, 5.0, none).kind, Construction::kNone);
}

// Fixed-decimal values so the lines can be compared as text.
class TiFixedFormat : public ReportFormat {
public:
    CString Direction(double v) override { return Fmt(L"D%.4f", v); }
    CString Angle(double v) override { return Fmt(L"A%.4f", v); }
    CString Distance(double v) override { return Fmt(L"%.3f", v); }
    std::array<std::pair<CString, CString>, 3> Coordinates(const Pnt& p) override
    {
        return {{{L"N:", Fmt(L"%.3f", p.y)}, {L"E:", Fmt(L"%.3f", p.x)}, {L"Z:", Fmt(L"%.3f", p.z)}}};
    }

private:
    static CString Fmt(LPCTSTR f, double v)
    {
        CString s;
        s.Format(f, v);
        return s;
    }
};

std::vector<std::wstring> TiLines(const CString& text)
{
    std::vector<std::wstring> lines;
    std::wstring all(static_cast<LPCTSTR>(text)), line;
    for (wchar_t ch : all) {
        if (ch == L'\r')
            continue;
        if (ch == L'\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += ch;
        }
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

// The report texts come from the program's language library.
class TravIntersectReport : public setupdlgtest::SetupDlgTest {};

TEST_F(TravIntersectReport, LegAndAngle)
{
    TiFixedFormat fmt;
    Inputs in;
    in.mode = kLeg;
    in.p1 = TiPoint(L"1", 1000, 2000);
    in.dir1 = 36.87;
    in.dist2 = 5.0;
    Solution s;
    s.solved = 1;
    s.result = TiPoint(L"7", 1003, 2004);
    EXPECT_EQ(TiLines(BuildReport(in, s, kScreen, fmt)),
              (std::vector<std::wstring>{L"From point:        1", L"Direction:         D36.8700",
                                         L"Distance:          5.000", L"Computed point", L"N: 2004.000",
                                         L"E: 1003.000", L"Z: 100.000"}));
    EXPECT_EQ(TiLines(BuildReport(in, s, kLog, fmt)),
              (std::vector<std::wstring>{L"Traverse", L"From point:        1", L"Direction:         D36.8700",
                                         L"Distance:          5.000", L"Stored point:      7", L"N: 2004.000",
                                         L"E: 1003.000", L"Z: 100.000"}));
    // The angle mode prints its value as an angle, with the backsight.
    in.mode = kAngleLeg;
    in.p2 = TiPoint(L"2", 1000, 2010);
    EXPECT_EQ(TiLines(BuildReport(in, s, kLog, fmt)),
              (std::vector<std::wstring>{L"Angle from a backsight", L"From point:        1",
                                         L"Backsight point:   2", L"Angle:             A36.8700",
                                         L"Distance:          5.000", L"Stored point:      7", L"N: 2004.000",
                                         L"E: 1003.000", L"Z: 100.000"}));
}

TEST_F(TravIntersectReport, TwoCandidatesAndTheStoredOne)
{
    TiFixedFormat fmt;
    Inputs in;
    in.mode = kDistDist;
    in.p1 = TiPoint(L"1", 1000, 2000);
    in.p2 = TiPoint(L"2", 1006, 2000);
    in.dist1 = in.dist2 = 5.0;
    Solution s = Solve(in);
    ASSERT_EQ(s.two, 1);
    // The screen lists both candidates, each with its own block.
    const std::vector<std::wstring> one{L"Distance from:     1", L"  Direction:       D143.1301",
                                        L"  Distance:        5.000", L"Distance from:     2",
                                        L"  Direction:       D216.8699", L"  Distance:        5.000",
                                        L"Solution point"};
    std::vector<std::wstring> screen{L"Two solutions"};
    screen.insert(screen.end(), one.begin(), one.end());
    screen.insert(screen.end(), {L"  N: 1996.000", L"  E: 1003.000", L"  Z: 100.000", L"", L"Second solution",
                                 L"Distance from:     1", L"  Direction:       D36.8699", L"  Distance:        5.000",
                                 L"Distance from:     2", L"  Direction:       D323.1301",
                                 L"  Distance:        5.000", L"Solution point", L"  N: 2004.000", L"  E: 1003.000",
                                 L"  Z: 100.000"});
    EXPECT_EQ(TiLines(BuildReport(in, s, kScreen, fmt)), screen);
    // The log lists the inputs once, towards the stored point only.
    s.result = s.sol2;
    s.result.SetIdTxt(L"8");
    EXPECT_EQ(TiLines(BuildReport(in, s, kLog, fmt)),
              (std::vector<std::wstring>{L"Intersection of two distances", L"From point:        1",
                                         L"Direction:         D36.8699", L"Distance:          5.000",
                                         L"From point:        2", L"Direction:         D323.1301",
                                         L"Distance:          5.000", L"Stored point:      8", L"N: 2004.000",
                                         L"E: 1003.000", L"Z: 100.000"}));
    // Direction and distance: the computed distance and direction to the
    // stored point.
    in.mode = kDirDist;
    in.p2 = TiPoint(L"2", 1003, 2000);
    in.dir1 = 0.0;
    s = Solve(in);
    s.result = s.sol1;
    s.result.SetIdTxt(L"9");
    EXPECT_EQ(TiLines(BuildReport(in, s, kLog, fmt)),
              (std::vector<std::wstring>{L"Intersection of a direction and a distance", L"Direction from:    1",
                                         L"Direction:         D0.0000", L"Distance:          4.000",
                                         L"Distance from:     2", L"Direction:         D216.8699",
                                         L"Distance:          5.000", L"Stored point:      9", L"N: 1996.000",
                                         L"E: 1000.000", L"Z: 100.000"}));
}

} // namespace
