// The values of the inverse's straight and arc steps against analytic
// geometry: directions, the angle turned, vertical values (and none for
// plumb or coincident points), arcs by centre both ways and through a
// point on the longer side.
#include "InverseToolbar.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kInvPi = 3.14159265358979323846;
constexpr double kInvUnset = -99999999.0;

TEST(InverseValuesTest, StraightStepsAgainstAnalyticGeometry)
{
    struct Case {
        Pnt from, to;
        double previous;
        double hd, direction, turned, dZ;
    };
    const Case cases[] = {
        // North-east 3-4-5, up 2; the first step turns from 180 (backwards south).
        {Pnt(L"A", 100, 200, 10), Pnt(L"B", 103, 204, 12), 180.0, 5.0, std::atan2(3.0, 4.0) * 180 / kInvPi,
         std::atan2(3.0, 4.0) * 180 / kInvPi, 2.0},
        // The angle turned is measured clockwise from the line back: due
        // west after a step north is 90 from south.
        {Pnt(L"B", 0, 0, 5), Pnt(L"C", -10, 0, 5), 0.0, 10.0, 270.0, 90.0, 0.0},
        // Without an elevation at one end: no vertical values; south after
        // east is 270 clockwise from west.
        {Pnt(L"C", 0, 0, kInvUnset), Pnt(L"D", 0, -7, 3), 90.0, 7.0, 180.0, 270.0, kInvUnset},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CStringA(c.to.GetIdTxt()).GetString());
        const InverseLineValues v = CInverseToolbar::LineValues(c.from, c.to, c.previous);
        EXPECT_NEAR(v.hd, c.hd, 1e-9);
        EXPECT_NEAR(v.direction, c.direction, 1e-9);
        EXPECT_NEAR(v.angleTurned, c.turned, 1e-9);
        EXPECT_EQ(v.vertical, c.dZ != kInvUnset ? 1 : 0);
        if (v.vertical)
            EXPECT_NEAR(v.dZ, c.dZ, 1e-9);
    }
}

// Zenith, slope and grade; plumb points have no grade and a zenith of 0 or
// 180 by the height difference; coincident points have neither.
TEST(InverseValuesTest, VerticalValuesNeverDivideByAZeroDistance)
{
    struct Case {
        double hd, dZ, scale;
        double zenith, grade;
    };
    const Case cases[] = {
        {10.0, 10.0, 1.0, 45.0, 100.0},
        {10.0, -5.0, 2.0, 90.0 + std::atan(0.25) * 180 / kInvPi, -25.0},
        {0.0, 3.0, 1.0, 0.0, kInvUnset},
        {0.0005, -3.0, 1.0, 180.0, kInvUnset},
        {0.0, 0.0, 1.0, kInvUnset, kInvUnset},
        {10.0, 1.0, 0.0, 0.0, kInvUnset},   // a zero scale factor
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hd << " " << c.dZ << " " << c.scale);
        const double zenith = InverseLineValues::Zenith(c.hd, c.dZ, c.scale);
        const double grade = InverseLineValues::Grade(c.hd, c.dZ, c.scale);
        EXPECT_TRUE(std::isfinite(zenith) && std::isfinite(grade));
        EXPECT_NEAR(zenith, c.zenith, 1e-9);
        EXPECT_NEAR(grade, c.grade, 1e-9);
        EXPECT_NEAR(InverseLineValues::Slope(c.hd, c.dZ, c.scale), std::hypot(c.scale * c.hd, c.dZ), 1e-12);
    }
}

// Arcs of radius 10 about (0, 0) from (0, 10) (north) to (10, 0) (east):
// clockwise the quarter, counter-clockwise three quarters; through a point
// on the longer side (west) the three quarters too, counter-clockwise.
TEST(InverseValuesTest, ArcsByCentreBothWaysAndThroughAPoint)
{
    const Pnt start(L"S", 0, 10, kInvUnset), end(L"E", 10, 0, kInvUnset);
    struct Case {
        int kind;
        Pnt third;
        int ccw, major;
        double length, delta;
    };
    const Case cases[] = {
        {2, Pnt(L"O", 0, 0, kInvUnset), 0, 0, 10 * kInvPi / 2, 90.0},
        {3, Pnt(L"O", 0, 0, kInvUnset), 1, 1, 10 * 3 * kInvPi / 2, 270.0},
        {4, Pnt(L"W", -10, 0, kInvUnset), 1, 1, 10 * 3 * kInvPi / 2, 270.0},
        {4, Pnt(L"NE", 10 * std::sqrt(0.5), 10 * std::sqrt(0.5), kInvUnset), 0, 0, 10 * kInvPi / 2, 90.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " " << CStringA(c.third.GetIdTxt()).GetString());
        InverseArcValues v;
        const int found = CInverseToolbar::ArcValues(start, end, c.third, c.kind, 180.0, &v);
        ASSERT_EQ(found, 1 + c.major);
        EXPECT_EQ(v.counterClockwise, c.ccw);
        EXPECT_NEAR(v.arcLength, c.length, 1e-6);
        EXPECT_NEAR(v.centralAngle, c.delta, 1e-6);
        EXPECT_NEAR(v.radius, 10.0, 1e-9);
        EXPECT_NEAR(v.chord, std::sqrt(200.0), 1e-9);
        EXPECT_NEAR(v.chordDirection, 135.0, 1e-9);
        EXPECT_NEAR(v.centre.x, 0.0, 1e-6);
        EXPECT_NEAR(v.centre.y, 0.0, 1e-6);
    }
    // Three points in line make no arc.
    InverseArcValues none;
    EXPECT_EQ(CInverseToolbar::ArcValues(start, end, Pnt(L"M", 5, 5, kInvUnset), 4, 180.0, &none), 0);
}

} // namespace
