// The geometry of the line measuring modes: the elevation along a line,
// and the new point of the angle offset, the intersection, the
// perpendicular point and the distance offset, each on a worked example.
#include "LineModeGeometry.h"

#include "Cogo.h"
#include "Pnt.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace linemode;

Pnt LinePnt(double x, double y, double z)
{
    return Pnt(L"", x, y, z);
}

struct ElevationCase {
    const char* name;
    Pnt p1, p2, at;
    bool ok;
    double elevation;
};

TEST(LineModeGeometryTest, ElevationFollowsTheSignedPositionAlongTheLine)
{
    // A 10 m line due north from 100.000 to 101.000, and the same line
    // measured the other way about.
    const Pnt a = LinePnt(500, 1000, 100.0), b = LinePnt(500, 1010, 101.0);
    const ElevationCase cases[] = {
        {"beyond P2, 15 from P1 and 5 from P2", a, b, LinePnt(500, 1015, 0), true, 101.5},
        {"beyond P2, slots exchanged", b, a, LinePnt(500, 1015, 0), true, 101.5},
        {"between, 4 of 10 m", a, b, LinePnt(500, 1004, 0), true, 100.4},
        {"between, slots exchanged", b, a, LinePnt(500, 1004, 0), true, 100.4},
        {"behind P1", a, b, LinePnt(500, 995, 0), true, 99.5},
        {"the midpoint", a, b, LinePnt(500, 1005, 0), true, 100.5},
        {"off the line: its foot counts", a, b, LinePnt(503, 1004, 0), true, 100.4},
        {"coincident in plan", a, LinePnt(500, 1000, 105.0), LinePnt(500, 1004, 0), false, 0.0},
    };
    for (const ElevationCase& c : cases) {
        double z = -1.0;
        EXPECT_EQ(ElevationOnLine(c.p1, c.p2, c.at, &z), c.ok) << c.name;
        if (c.ok) {
            EXPECT_NEAR(z, c.elevation, 1e-9) << c.name;
        }
    }
    double z = 0.0;
    ASSERT_TRUE(ElevationOnLine(LinePnt(0, 0, Pnt::kUnset), b, a, &z));
    EXPECT_EQ(z, Pnt::kUnset);
}

TEST(LineModeGeometryTest, AngleOffsetMeetsTheLineAlongTheSight)
{
    // Line x = 510 rising 1 m per 10 m northwards from (510, 1000, 100);
    // from the station at (500, 1000) a sight at 45 degrees meets it at
    // (510, 1010), 10 m along: 101.000.
    const Pnt p1 = LinePnt(510, 1000, 100), p2 = LinePnt(510, 1020, 102), station = LinePnt(500, 1000, 0);
    Pnt out;
    ASSERT_TRUE(AngleOffsetPoint(p1, p2, station, 45.0, out));
    EXPECT_NEAR(out.x, 510.0, 1e-9);
    EXPECT_NEAR(out.y, 1010.0, 1e-9);
    EXPECT_NEAR(out.z, 101.0, 1e-9);
    // A sight parallel to the line never meets it.
    EXPECT_FALSE(AngleOffsetPoint(p1, p2, station, 180.0, out));
}

TEST(LineModeGeometryTest, IntersectionTakesTheMeanOfTheTwoLinesElevations)
{
    // Line 1 due north along x = 0 from 100.000 (y 0) to 101.000 (y 10):
    // at y 15 it gives 101.500. Line 2 due east along y = 15 from
    // (-10, 15, 101.1) to (10, 15, 101.5): at x 0 it gives 101.300. Mean
    // 101.400.
    const Pnt p1 = LinePnt(0, 0, 100), p2 = LinePnt(0, 10, 101);
    const Pnt p3 = LinePnt(-10, 15, 101.1), p4 = LinePnt(10, 15, 101.5);
    Pnt out;
    ASSERT_TRUE(IntersectionPoint(p1, p2, p3, p4, out));
    EXPECT_NEAR(out.x, 0.0, 1e-9);
    EXPECT_NEAR(out.y, 15.0, 1e-9);
    EXPECT_NEAR(out.z, 101.4, 1e-9);
    // Parallel lines, and a second line without direction.
    EXPECT_FALSE(IntersectionPoint(p1, p2, LinePnt(5, 0, 0), LinePnt(5, 10, 0), out));
    EXPECT_FALSE(IntersectionPoint(p1, p2, p3, LinePnt(-10, 15, 90), out));
}

TEST(LineModeGeometryTest, PerpendicularPointIsTheFootOnTheLine)
{
    // Line from (0, 0, 100) towards (10, 10, 102); the third point (0, 10,
    // 50) drops onto (5, 5), halfway along: 101.000 (its own 50 is unused).
    Pnt out;
    ASSERT_TRUE(PerpendicularPoint(LinePnt(0, 0, 100), LinePnt(10, 10, 102), LinePnt(0, 10, 50), out));
    EXPECT_NEAR(out.x, 5.0, 1e-9);
    EXPECT_NEAR(out.y, 5.0, 1e-9);
    EXPECT_NEAR(out.z, 101.0, 1e-9);
    EXPECT_FALSE(PerpendicularPoint(LinePnt(0, 0, 100), LinePnt(0, 0, 102), LinePnt(0, 10, 50), out));
}

struct OffsetCase {
    const char* name;
    double reading1, reading2;   // circle readings of P1 and P2
    LineOffsets offsets;
    double x, y, z;
};

TEST(LineModeGeometryTest, DistanceOffsetAlongAcrossAndUp)
{
    // Line from P1 (100, 100, 10) to P2 (100, 110, 10), level, due north;
    // the station (90, 105) lies west, left of P1->P2. Across +1 points
    // away from the station: east.
    const Pnt p1 = LinePnt(100, 100, 10), p2 = LinePnt(100, 110, 10), station = LinePnt(90, 105, 0);
    const OffsetCase cases[] = {
        {"zero offsets give P1", 10, 20, {0, 0, 0, 1, 1, 1}, 100, 100, 10},
        {"along 2 forward", 10, 20, {2, 0, 0, 1, 1, 1}, 100, 102, 10},
        {"along 2 with sign -1", 10, 20, {2, 0, 0, -1, 1, 1}, 100, 98, 10},
        // P2's reading anticlockwise of P1's: the line runs from P2 to P1,
        // still measured from P1, so forward moves away from P2.
        {"readings reversed", 20, 10, {2, 0, 0, 1, 1, 1}, 100, 98, 10},
        {"across away from the station", 10, 20, {0, 3, 0, 1, 1, 1}, 103, 100, 10},
        {"across towards the station", 10, 20, {0, 3, 0, 1, -1, 1}, 97, 100, 10},
        // Reversed line (south): the station now lies right of it, and
        // across +1 still points away from it.
        {"across, readings reversed", 20, 10, {0, 3, 0, 1, 1, 1}, 103, 100, 10},
        {"down 1.5", 10, 20, {0, 0, 1.5, 1, 1, -1}, 100, 100, 8.5},
    };
    for (const OffsetCase& c : cases) {
        Pnt out;
        DistanceOffsetPoint(p1, p2, c.reading1, c.reading2, station, c.offsets, out);
        EXPECT_NEAR(out.x, c.x, 1e-9) << c.name;
        EXPECT_NEAR(out.y, c.y, 1e-9) << c.name;
        EXPECT_NEAR(out.z, c.z, 1e-9) << c.name;
    }
    // Along a rising line the along distance is a slope distance: 5 m
    // along a 3-4-5 grade rises 3 m and runs 4 m.
    Pnt out;
    DistanceOffsetPoint(LinePnt(0, 0, 0), LinePnt(0, 8, 6), 0, 10, LinePnt(-5, 0, 0), {5, 0, 0, 1, 1, 1}, out);
    EXPECT_NEAR(out.y, 4.0, 1e-9);
    EXPECT_NEAR(out.z, 3.0, 1e-9);
}

TEST(LineModeGeometryTest, CogoLegsAndSides)
{
    EXPECT_NEAR(CCogo::ComputeVerticalAngle(0, 0, 0, 10, 0, 0), 90.0, 1e-9);
    EXPECT_NEAR(CCogo::ComputeVerticalAngle(0, 0, 0, 10, 0, 10), 45.0, 1e-9);
    EXPECT_NEAR(CCogo::ComputeVerticalAngle(0, 0, 0, 0, 0, -3), 180.0, 1e-9);
    EXPECT_NEAR(CCogo::ComputeVerticalAngle(1, 1, 1, 1, 1, 1), 90.0, 1e-9);
    double x = 0, y = 0, z = 0;
    CCogo::Traverse3D(10, 20, 30, 90.0, 60.0, 2.0, &x, &y, &z);
    EXPECT_NEAR(x, 10 + std::sqrt(3.0), 1e-12);
    EXPECT_NEAR(y, 20.0, 1e-12);
    EXPECT_NEAR(z, 31.0, 1e-12);
    EXPECT_EQ(CCogo::IsLeft(LinePnt(0, 0, 0), LinePnt(0, 10, 0), LinePnt(-1, 5, 0)), 1);
    EXPECT_EQ(CCogo::IsLeft(LinePnt(0, 0, 0), LinePnt(0, 10, 0), LinePnt(1, 5, 0)), 0);
}

} // namespace
