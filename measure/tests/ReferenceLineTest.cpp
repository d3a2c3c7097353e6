// The reference-line setup's solution: from typed distances alone and from
// two shots (the station on the side the readings give, the misclosure,
// triangles that cannot close). The page itself, driven with the traverse
// controller, is tested with the setup.
#include "ReferenceLine.h"

#include "Pnt.h"
#include "Shot.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kRefPi = 3.14159265358979323846;

struct RefWorldPoint {
    double x, y, z;
};

double RefAzimuth(RefWorldPoint a, RefWorldPoint b)
{
    double az = std::atan2(b.x - a.x, b.y - a.y) * 180.0 / kRefPi;
    return az < 0.0 ? az + 360.0 : az;
}

// The shot an instrument at s (height hi, circle turned by `circle`
// degrees from grid north) reads on a target of height ht at p.
Shot RefShot(RefWorldPoint s, double hi, double circle, RefWorldPoint p, double ht)
{
    const double plan = std::hypot(p.x - s.x, p.y - s.y);
    const double rise = (p.z + ht) - (s.z + hi);
    Shot shot;
    shot.m_HzAngle = std::fmod(RefAzimuth(s, p) - circle + 360.0, 360.0);
    shot.m_VAngle = std::atan2(plan, rise) * 180.0 / kRefPi;
    shot.m_SlopeDist = std::hypot(plan, rise);
    shot.m_TargetHeight = ht;
    return shot;
}

Pnt RefAlong(const Pnt& from, double azimuth, double distance)
{
    Pnt p = from;
    p.x += distance * std::sin(azimuth * kRefPi / 180.0);
    p.y += distance * std::cos(azimuth * kRefPi / 180.0);
    return p;
}

void ExpectAt(const Pnt& p, double x, double y, double z)
{
    EXPECT_NEAR(p.x, x, 1e-6);
    EXPECT_NEAR(p.y, y, 1e-6);
    EXPECT_NEAR(p.z, z, 1e-6);
}

// 10, 20 and 10 without shots: the line from A at (5000, 5000, 100).
TEST(ReferenceLineSolution, TypedDistancesAlone)
{
    refline::Input in;
    in.d1 = 10.0;
    in.d2 = 20.0;
    in.d3 = 10.0;
    refline::Solution out = refline::Solve(in);
    EXPECT_EQ(out.computed, 0) << "nothing before an azimuth";
    in.azimuth = 90.0;
    out = refline::Solve(in);
    ASSERT_EQ(out.computed, 1);
    EXPECT_EQ(out.station, 0);
    ExpectAt(out.A, 5000, 5000, 100);
    ExpectAt(out.C, 5010, 5000, 100);
    ExpectAt(out.D, 5030, 5000, 100);
    ExpectAt(out.B, 5040, 5000, 100);
    // An azimuth of 0 is a value; a distance of 0 is not.
    in.azimuth = 0.0;
    EXPECT_EQ(refline::Solve(in).computed, 1);
    in.d2 = 0.0;
    EXPECT_EQ(refline::Solve(in).computed, 0);
}

// The station from two shots, left and right of the line: a third point of
// the line shot afterwards lands on the local line at its distance from A;
// the misclosure is the typed length minus the measured one.
TEST(ReferenceLineSolution, StationOnTheSideTheReadingsGive)
{
    const RefWorldPoint A{200.0, 300.0, 50.0}, B{230.0, 340.0, 51.0};   // 50.000 long
    const RefWorldPoint P{212.0, 316.0, 50.4};                            // 20 from A
    for (const RefWorldPoint S : {RefWorldPoint{180.0, 330.0, 49.0}, RefWorldPoint{240.0, 310.0, 49.5}}) {
        const double hi = 1.6, circle = 37.25;
        refline::Input in;
        in.height = hi;
        in.d1 = 10.0;
        in.d2 = 20.0;
        in.d3 = 20.02;
        in.azimuth = 120.0;
        in.shot1 = RefShot(S, hi, circle, A, 1.8);
        in.shot2 = RefShot(S, hi, circle, B, 1.3);
        in.received1 = in.received2 = 1;
        const refline::Solution out = refline::Solve(in);
        ASSERT_EQ(out.station, 1);
        EXPECT_NEAR(out.misclosure, 0.02, 1e-9);
        ExpectAt(out.B, RefAlong(out.A, 120.0, 50.0).x, RefAlong(out.A, 120.0, 50.0).y, 101.0);
        EXPECT_NEAR(out.S.z, 100.0 + (S.z - A.z), 1e-9);
        // Oriented with the azimuth S->A for shot 1's reading.
        const double dx = out.A.x - out.S.x, dy = out.A.y - out.S.y;
        const double toA = std::atan2(dx, dy) * 180.0 / kRefPi;
        const Shot third = RefShot(S, hi, circle, P, 1.5);
        const double plan = third.m_SlopeDist * std::sin(third.m_VAngle * kRefPi / 180.0);
        const Pnt landed = RefAlong(out.S, third.m_HzAngle + toA - in.shot1.m_HzAngle, plan);
        const Pnt expected = RefAlong(out.A, 120.0, 20.0);
        EXPECT_NEAR(landed.x, expected.x, 1e-6) << S.x;
        EXPECT_NEAR(landed.y, expected.y, 1e-6) << S.x;
    }
}

// A station needs both shots since the start; lengths that close no
// triangle or a zero side compute no station (and no NaN).
TEST(ReferenceLineSolution, NoStationWithoutATriangle)
{
    EXPECT_NEAR(refline::AngleAtA(3.0, 4.0, 5.0), 90.0, 1e-9);
    EXPECT_NEAR(refline::AngleAtA(1.0, 1.0, 2.0), 180.0, 1e-9);
    EXPECT_EQ(refline::AngleAtA(1.0, 1.0, 3.0), -1.0);
    EXPECT_EQ(refline::AngleAtA(0.0, 1.0, 1.0), -1.0);
    EXPECT_EQ(refline::AngleAtA(1.0, 0.0, 1.0), -1.0);
    refline::Input in;
    in.height = 1.5;
    in.d1 = in.d2 = in.d3 = 5.0;
    in.azimuth = 0.0;
    in.shot1 = Shot{0.0, 90.0, 10.0, 0.0};
    in.shot2 = Shot{90.0, 90.0, 10.0, 0.0};
    in.received2 = 1;
    EXPECT_EQ(refline::Solve(in).station, 0) << "shot 1 not received";
    in.received1 = 1;
    EXPECT_EQ(refline::Solve(in).station, 1);
    in.shot1.m_SlopeDist = 0.0;   // A on the station
    const refline::Solution out = refline::Solve(in);
    EXPECT_EQ(out.station, 0);
    EXPECT_EQ(out.computed, 1);
    EXPECT_FALSE(std::isnan(out.B.x));
}

} // namespace
