// The station calculator by element type (straight, arc about a centre the
// shorter or longer way, arc through a point) with a start station, against
// plain analytic geometry to 0.1 mm, on a site far from the origin; its
// failures on unset and degenerate elements; and the station curve of the
// map, which runs on the same calculator.
#include "Cogo.h"
#include "Curves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

constexpr double kScTol = 1e-4;
constexpr double kScE = 2600000.0, kScN = 1200000.0;
const double kScDiag = 10.0 / std::sqrt(2.0);   // a 45-degree point on a circle of radius 10

Pnt ScPt(double e, double n, double z = Pnt::kUnset)
{
    return Pnt(nullptr, kScE + e, kScN + n, z);
}

struct ScRow {
    std::string name;
    int type, flag;
    double startStation;
    Pnt start, middle, end;
    double length, radius;
    int dir;
    double midE, midN;   // the point half way along, relative to the site
};

TEST(StationCalculatorTest, ElementsAgainstAnalyticGeometry)
{
    const Pnt north = ScPt(0, 10), centre = ScPt(0, 0);
    const ScRow rows[] = {
        {"straight from station 1000", 0, 0, 1000.0, ScPt(0, 0), Pnt(), ScPt(30, 40), 50.0, 0.0, 0, 15, 20},
        {"north to east, shorter: clockwise quarter", 1, 0, 200.0, north, centre, ScPt(10, 0), 5 * M_PI, 10, 1,
         kScDiag, kScDiag},
        {"north to east, longer: counter-clockwise three quarters", 1, 1, 200.0, north, centre, ScPt(10, 0),
         15 * M_PI, 10, -1, -kScDiag, -kScDiag},
        {"north to west, shorter: counter-clockwise quarter", 1, 0, 200.0, north, centre, ScPt(-10, 0), 5 * M_PI, 10,
         -1, -kScDiag, kScDiag},
        {"north to west, longer: clockwise three quarters", 1, 1, 200.0, north, centre, ScPt(-10, 0), 15 * M_PI, 10,
         1, kScDiag, -kScDiag},
        {"end off the circle: its direction counts", 1, 0, 0.0, north, centre, ScPt(25, 0), 5 * M_PI, 10, 1,
         kScDiag, kScDiag},
        {"half circle, shorter: clockwise", 1, 0, 0.0, north, centre, ScPt(0, -10), 10 * M_PI, 10, 1, 10, 0},
        {"half circle, longer: counter-clockwise", 1, 1, 0.0, north, centre, ScPt(0, -10), 10 * M_PI, 10, -1, -10,
         0},
        {"end in the start's direction, longer: full circle", 1, 1, 0.0, north, centre, ScPt(0, 30), 20 * M_PI, 10,
         -1, 0, -10},
        {"through a point: clockwise three quarters", 2, 0, 50.0, north, ScPt(kScDiag, -kScDiag), ScPt(-10, 0),
         15 * M_PI, 10, 1, kScDiag, -kScDiag},
        {"through a point, the flag has no say", 2, 1, 50.0, north, ScPt(kScDiag, -kScDiag), ScPt(-10, 0),
         15 * M_PI, 10, 1, kScDiag, -kScDiag},
        {"through a point: counter-clockwise half", 2, 0, 0.0, ScPt(10, 0), north, ScPt(-10, 0), 10 * M_PI, 10, -1, 0,
         10},
    };
    for (const ScRow& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(stacalc_initWithPnts(row.type, row.flag, row.startStation, &row.start, nullptr, &row.middle, nullptr,
                                       &row.end),
                  1);
        EXPECT_NEAR(stacalc_getTotallen(), row.length, kScTol);
        EXPECT_NEAR(stacalc_getArclen(), row.length, kScTol);
        EXPECT_NEAR(stacalc_endStation(), row.startStation + row.length, kScTol);
        EXPECT_NEAR(stacalc_getRadius(), row.radius, kScTol);
        EXPECT_EQ(stacalc_getDir(), row.dir);
        Pnt p;
        ASSERT_EQ(stacalc_xy(row.startStation, 0.0, p), 1);
        EXPECT_NEAR(p.x, row.start.x, kScTol);
        EXPECT_NEAR(p.y, row.start.y, kScTol);
        ASSERT_EQ(stacalc_xy(row.startStation + row.length / 2, 0.0, p), 1);
        EXPECT_NEAR(p.x - kScE, row.midE, kScTol);
        EXPECT_NEAR(p.y - kScN, row.midN, kScTol);
        // Round trips: the point at a station and offset gives them back.
        for (double f : {0.0, 0.3, 0.5, 1.0}) {
            for (double offset : {-3.0, 0.0, 4.0}) {
                const double station = row.startStation + f * row.length;
                ASSERT_EQ(stacalc_xy(station, offset, p), 1);
                double s = 0, o = 0;
                ASSERT_EQ(stacalc_staoff(p, &s, &o), 1) << f << " " << offset;
                // The full circle's end is its start again.
                const double expected = f == 1.0 && row.length > 19 * M_PI ? row.startStation : station;
                EXPECT_NEAR(s, expected, kScTol) << f << " " << offset;
                EXPECT_NEAR(o, offset, kScTol) << f << " " << offset;
            }
        }
    }
}

TEST(StationCalculatorTest, OffsetsAndPointsOffTheElement)
{
    // Straight east-north-east from station 1000: offsets to the right of
    // travel, extended before its start and past its end.
    const Pnt a = ScPt(0, 0, 100.0), b = ScPt(30, 40, 110.0);
    ASSERT_EQ(stacalc_initWithPnts(0, 0, 1000.0, &a, nullptr, nullptr, nullptr, &b), 1);
    Pnt p;
    ASSERT_EQ(stacalc_xy(1025.0, 5.0, p), 1);
    EXPECT_NEAR(p.x - kScE, 19.0, kScTol);
    EXPECT_NEAR(p.y - kScN, 17.0, kScTol);
    EXPECT_NEAR(p.z, 105.0, kScTol) << "heights run with the station";
    ASSERT_EQ(stacalc_xy(990.0, 0.0, p), 1);
    EXPECT_NEAR(p.x - kScE, -6.0, kScTol);
    EXPECT_NEAR(p.y - kScN, -8.0, kScTol);
    double s = 0, o = 0;
    ASSERT_EQ(stacalc_staoff(ScPt(-6, -8), &s, &o), 1) << "before the start";
    EXPECT_NEAR(s, 990.0, kScTol);
    ASSERT_EQ(stacalc_staoff(ScPt(36 - 4, 48 + 3), &s, &o), 1) << "beyond the end";
    EXPECT_NEAR(s, 1060.0, kScTol);
    EXPECT_NEAR(o, -5.0, kScTol);

    // Clockwise quarter from north to east from station 200: the inside is
    // to the right; past the end the circle goes on for stacalc_xy, but a
    // point off the arc has no station.
    const Pnt north = ScPt(0, 10), centre = ScPt(0, 0), east = ScPt(10, 0);
    ASSERT_EQ(stacalc_initWithPnts(1, 0, 200.0, &north, nullptr, &centre, nullptr, &east), 1);
    ASSERT_EQ(stacalc_xy(200.0 + 2.5 * M_PI, 2.0, p), 1);
    EXPECT_NEAR(p.x - kScE, 8.0 / std::sqrt(2.0), kScTol);
    EXPECT_NEAR(p.y - kScN, 8.0 / std::sqrt(2.0), kScTol);
    EXPECT_EQ(p.z, Pnt::kUnset) << "no heights at the ends: none on the arc";
    ASSERT_EQ(stacalc_xy(200.0 + 7.5 * M_PI, 0.0, p), 1);
    EXPECT_NEAR(p.x - kScE, kScDiag, kScTol);
    EXPECT_NEAR(p.y - kScN, -kScDiag, kScTol);
    EXPECT_EQ(stacalc_staoff(p, &s, &o), 0) << "beyond the end";
    EXPECT_EQ(stacalc_staoff(ScPt(-3, 10), &s, &o), 0) << "before the start";
    ASSERT_EQ(stacalc_staoff(ScPt(-0.00005, 12), &s, &o), 1) << "within 0.1 mm of the start";
    EXPECT_NEAR(s, 200.0, kScTol);
    EXPECT_LT(s, 200.0);
    EXPECT_NEAR(o, -2.0, kScTol);
    s = o = 7.0;
    EXPECT_EQ(stacalc_staoff(centre, &s, &o), 0) << "the centre has no station";
    EXPECT_EQ(s, 7.0);
    EXPECT_EQ(o, 7.0);
}

TEST(StationCalculatorTest, UnsetAndDegenerateElementsFail)
{
    const Pnt north = ScPt(0, 10), centre = ScPt(0, 0), east = ScPt(10, 0);
    Pnt noNorthing = ScPt(5, 5);
    noNorthing.y = Pnt::kUnset;
    struct Row {
        std::string name;
        int type, flag;
        double startStation;
        const Pnt *start, *middle, *end;
    };
    const Pnt inLine = ScPt(0, 20), farNorth = ScPt(0, 30);
    const Row rows[] = {
        {"unset start", 0, 0, 0.0, &noNorthing, nullptr, &east},
        {"unset end", 1, 0, 0.0, &north, &centre, &noNorthing},
        {"unset centre", 1, 0, 0.0, &north, &noNorthing, &east},
        {"unset middle", 2, 0, 0.0, &north, &noNorthing, &east},
        {"unset start station", 0, 0, Pnt::kUnset, &north, nullptr, &east},
        {"no centre", 1, 0, 0.0, &north, nullptr, &east},
        {"no start", 0, 0, 0.0, nullptr, nullptr, &east},
        {"zero-length straight", 0, 0, 0.0, &north, nullptr, &north},
        {"zero radius", 1, 0, 0.0, &centre, &centre, &east},
        {"end at the centre", 1, 1, 0.0, &north, &centre, &centre},
        {"shorter arc to the start's direction", 1, 0, 0.0, &north, &centre, &farNorth},
        {"three points in line", 2, 0, 0.0, &north, &inLine, &farNorth},
        {"start and end coincide through a point", 2, 0, 0.0, &north, &east, &north},
        {"unknown type", 3, 0, 0.0, &north, &centre, &east},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A good element first, so that the failure must clear it.
        ASSERT_EQ(stacalc_initWithPnts(1, 0, 100.0, &north, nullptr, &centre, nullptr, &east), 1);
        EXPECT_EQ(stacalc_initWithPnts(row.type, row.flag, row.startStation, row.start, nullptr, row.middle, nullptr,
                                       row.end),
                  0);
        Pnt p = ScPt(1, 2);
        EXPECT_EQ(stacalc_xy(0.0, 0.0, p), 0);
        EXPECT_EQ(p.x, kScE + 1) << "left alone";
        double s = 0, o = 0;
        EXPECT_EQ(stacalc_staoff(east, &s, &o), 0);
        EXPECT_EQ(stacalc_getTotallen(), 0.0);
        EXPECT_EQ(stacalc_getArclen(), 0.0);
        EXPECT_EQ(stacalc_endStation(), 0.0);
        EXPECT_EQ(stacalc_getRadius(), 0.0);
        EXPECT_EQ(stacalc_getDir(), 0);
    }
    // Nothing that is not a number gets in or out.
    ASSERT_EQ(stacalc_initWithPnts(0, 0, 0.0, &north, nullptr, nullptr, nullptr, &east), 1);
    Pnt p;
    EXPECT_EQ(stacalc_xy(std::nan(""), 0.0, p), 0);
    EXPECT_EQ(stacalc_xy(1.0, INFINITY, p), 0);
    double s = 0, o = 0;
    EXPECT_EQ(stacalc_staoff(noNorthing, &s, &o), 0);
}

TEST(StationCalculatorTest, StationCurveRunsOnTheCalculator)
{
    // The map's station curve: a counter-clockwise arc (direction 1) from
    // north to east, heights from 0 (unset start) to 30 along it.
    const Pnt north = ScPt(0, 10), centre = ScPt(0, 0), east = ScPt(10, 0, 30.0);
    StationCurve curve;
    ASSERT_EQ(stacalc_initWithPnts(curve, 1, north, centre, east, 1), 1);
    EXPECT_NEAR(stacalc_endStation(curve), 15 * M_PI, kScTol);
    double x = 0, y = 0, z = 0;
    stacalc_xy(curve, 7.5 * M_PI, x, y, z);
    EXPECT_NEAR(x - kScE, -kScDiag, kScTol);
    EXPECT_NEAR(y - kScN, -kScDiag, kScTol);
    EXPECT_NEAR(z, 15.0, kScTol);
    // Three points in line: the straight start-end, heights along it.
    ASSERT_EQ(stacalc_initWithPnts(curve, 2, ScPt(0, 0, 10.0), ScPt(5, 0), ScPt(20, 0, 20.0), 0), 0);
    EXPECT_TRUE(curve.straight);
    EXPECT_NEAR(stacalc_endStation(curve), 20.0, kScTol);
    stacalc_xy(curve, 5.0, x, y, z);
    EXPECT_NEAR(x - kScE, 5.0, kScTol);
    EXPECT_NEAR(y - kScN, 0.0, kScTol);
    EXPECT_NEAR(z, 12.5, kScTol);
    // Start and end together, no arc: the start point at every station.
    ASSERT_EQ(stacalc_initWithPnts(curve, 1, north, north, north, 0), 0);
    EXPECT_EQ(stacalc_endStation(curve), 0.0);
    stacalc_xy(curve, 3.0, x, y, z);
    EXPECT_EQ(x, north.x);
    EXPECT_EQ(y, north.y);
    EXPECT_EQ(z, 0.0);
}

} // namespace
