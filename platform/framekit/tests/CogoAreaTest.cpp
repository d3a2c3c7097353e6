// Azimuths, arcs about a centre, the area of figures of straights and arcs,
// three-point curves, the station calculator's queries, the stored-point
// codes and the clothoid through five points, each against plain analytic
// geometry (or a numeric integration of the clothoid's direction) to
// 0.1 mm and 0.1 mm².
#include "Cogo.h"
#include "Encoding.h"
#include "ResourceLibrary.h"
#include "SurveyUtilityBase.h"
#include "TestSupport.h"
#include "VLBaseApp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

namespace {

// Serves coordinates, lengths and areas alike. At the site offset used here, a product of an
// easting and a northing is near 3.1e12, where neighbouring doubles are about 0.0005 apart. An
// area summed from raw coordinate products could therefore miss this tolerance, which makes the
// offset part of what the area tests check.
constexpr double kAreaTol = 1e-4;
// Works both ways: the tests write it into x or y to make a point unset, and expect exactly this
// value back from a Close that fails. That is why it is compared with EXPECT_EQ and not with a
// tolerance.
constexpr double kUnsetArea = -99999999.0;
// Far from the origin, as a national grid puts a site.
constexpr double kSiteE = 2600000.0, kSiteN = 1200000.0;

// Builds a point from offsets east and north of the site origin, so the expected figures can be
// worked out with small numbers. The point has no name and its elevation is unset, so plan
// geometry is all it can supply.
Pnt AreaPt(double e, double n)
{
    return Pnt(nullptr, kSiteE + e, kSiteN + n, Pnt::kUnset);
}

TEST(CogoAreaTest, AzimuthsInEveryQuadrantAndTurnsAcrossNorth)
{
    struct Row {
        double de, dn, azimuth;
    };
    // Azimuths count clockwise from north, so atan2 takes the easting difference first. (3, 4)
    // gives 36.87 degrees, and the other rows turn the same triangle into the remaining quadrants:
    // (-3, -4) is 180 + 36.87 = 216.87, (4, -3) is 180 - 53.13 = 126.87 and (-4, 3) is 360 - 53.13
    // = 306.87.
    const Row rows[] = {
        {0, 10, 0},     {10, 10, 45},   {10, 0, 90},    {10, -10, 135},
        {0, -10, 180},  {-10, -10, 225}, {-10, 0, 270}, {-10, 10, 315},
        {3, 4, std::atan2(3.0, 4.0) * 180 / M_PI},       {-3, -4, 180 + std::atan2(3.0, 4.0) * 180 / M_PI},
        {4, -3, 180 - std::atan2(4.0, 3.0) * 180 / M_PI}, {-4, 3, 360 - std::atan2(4.0, 3.0) * 180 / M_PI},
    };
    const Pnt from = AreaPt(0, 0);
    for (const Row& r : rows) {
        const Pnt to = AreaPt(r.de, r.dn);
        EXPECT_NEAR(azm(from, to), r.azimuth, 1e-9) << r.de << ", " << r.dn;
        EXPECT_NEAR(dist(from, to, 1), std::hypot(r.de, r.dn), kAreaTol);
        Pnt back;
        // Round trip: setting out the computed azimuth and distance from the first point must land
        // on the second, so an azimuth in the wrong quadrant would show here as well. The
        // assertion stops the test if no point was computed.
        ASSERT_EQ(trav(from, azm(from, to), dist(from, to, 1), back), 1);
        // back.z is handed in as its own expected value, so the comparison judges the plan
        // position alone, whatever elevation the traverse left.
        EXPECT_TRUE(back.CompareCoords(to.x, to.y, back.z, kAreaTol)) << r.de << ", " << r.dn;
    }
    // The turn from one azimuth to another, clockwise positive, the short
    // way round across north in either sense.
    EXPECT_NEAR(difazm(359.9, 0.1), 0.2, 1e-9);
    // Plain subtraction would give 359.8 here. The result has to be brought into the half turn
    // either side of zero, 359.8 - 360 = -0.2.
    EXPECT_NEAR(difazm(0.1, 359.9), -0.2, 1e-9);
    EXPECT_NEAR(difazm(315.0, 45.0), 90.0, 1e-9);
    EXPECT_NEAR(difazm(45.0, 315.0), -90.0, 1e-9);
}

// Published distance-distance intersections (easting, northing), the
// first result to the right of the line from the first centre to the
// second.
TEST(CogoAreaTest, PublishedCircleIntersections)
{
    struct Row {
        const char* name;
        double e1, n1, r1, e2, n2, r2;
        double firstE, firstN, secondE, secondN;
    };
    // The last row can be checked by hand: the centres are 4 apart on an east-west line, so the
    // foot of the common chord is (5.5² - 2.5² + 4²) / 8 = 5 east of the first centre, at 645,
    // beyond the second centre. The half chord is sqrt(5.5² - 5²) = 2.2913. Looking east, right is
    // south, so 372.7087 comes first.
    const Row rows[] = {
        {"simple", 50.177, 99.941, 87.752, 25.0, 55.0, 50.0, -24.9989, 54.6752, 50.8347, 12.1915},
        {"3.2.1.1", 600.0, 375.0, 5.5, 606.0, 374.0, 2.5, 604.5744, 371.9463, 605.3175, 376.4050},
        {"3.2.1.2", 620.0, 375.0, 2.5, 623.0, 374.0, 2.6, 620.7912, 372.6285, 622.0558, 376.4225},
        {"3.2.1.3", 640.0, 375.0, 5.5, 644.0, 375.0, 2.5, 645.0000, 372.7087, 645.0000, 377.2913},
    };
    for (const Row& row : rows) {
        const Pnt c1(L"1", row.e1, row.n1, 400.0), c2(L"2", row.e2, row.n2, 410.0);
        // The result points start with elevations 7 and 8, unlike the centres' 400 and 410, and
        // the comparisons below expect 7 and 8 again. The intersection may replace the plan
        // position but must leave the elevation alone.
        Pnt first(L"A", 0, 0, 7.0), second(L"B", 0, 0, 8.0);
        ASSERT_EQ(intersect(c1, c2, 3, first, second, row.r1, row.r2), 2) << row.name;
        // The checked values are given to 0.1 mm.
        EXPECT_TRUE(first.CompareCoords(row.firstE, row.firstN, 7.0, 0.00005 + 1e-9)) << row.name;
        EXPECT_TRUE(second.CompareCoords(row.secondE, row.secondN, 8.0, 0.00005 + 1e-9)) << row.name;
    }
}

TEST(CogoAreaTest, ArcsAboutACentre)
{
    const double r = 10.0;
    const Pnt centre = AreaPt(0, 0);
    const Pnt north = AreaPt(0, r);
    // The minor and major lengths of a row add up to the full circumference of the start's circle.
    // The angle is that of the shorter way in degrees, and clockwise is the sense of that shorter
    // way as seen from the start.
    struct Row {
        const char* name;
        Pnt end;
        double minor, major, angle;
        int clockwise;
    };
    const double s30 = r * std::sin(M_PI / 6), c30 = r * std::cos(M_PI / 6);
    // The start is due north of the centre, so an end's azimuth is also its clockwise turn. The
    // south-west end lies at 210 degrees: the short way is 150 degrees counter-clockwise, 26.18
    // long, and the long way 36.65. An end off the circle counts by its direction alone and the
    // start's radius is used, so the point at 2r gives 0 and a full circle of 62.83. For the half
    // circle both ways are equal and the answer is clockwise.
    const Row rows[] = {
        {"quarter to the east", AreaPt(r, 0), r * M_PI / 2, r * 3 * M_PI / 2, 90, 1},
        {"quarter to the west", AreaPt(-r, 0), r * M_PI / 2, r * 3 * M_PI / 2, 90, 0},
        {"thirty degrees", AreaPt(s30, c30), r * M_PI / 6, r * 11 * M_PI / 6, 30, 1},
        {"half circle", AreaPt(0, -r), r * M_PI, r * M_PI, 180, 1},
        {"end in the start's direction", AreaPt(0, 2 * r), 0, 2 * M_PI * r, 0, 1},
        {"three-quarter to the south-west", AreaPt(-s30, -c30), r * 5 * M_PI / 6, r * 7 * M_PI / 6, 150, 0},
    };
    for (const Row& row : rows) {
        EXPECT_NEAR(arc_len(north, centre, row.end), row.minor, kAreaTol) << row.name;
        EXPECT_NEAR(arc_longLen(north, centre, row.end), row.major, kAreaTol) << row.name;
        EXPECT_NEAR(shrtang(north, centre, row.end), row.angle, 1e-9) << row.name;
        EXPECT_EQ(crvdir(north, centre, row.end), row.clockwise) << row.name;
    }
    // No radius, or a point without a northing: nothing to count.
    Pnt unset = AreaPt(r, 0);
    unset.y = kUnsetArea;
    for (const Pnt& end : {AreaPt(r, 0), unset}) {
        // Each end is paired with the start that isolates one cause. The valid end gets the centre
        // as its start, which leaves no radius; the unset end gets the proper start, so only its
        // missing northing can produce the zeros.
        const Pnt& start = end.y == kUnsetArea ? north : centre;
        EXPECT_EQ(arc_len(start, centre, end), 0.0);
        EXPECT_EQ(arc_longLen(start, centre, end), 0.0);
        EXPECT_EQ(shrtang(start, centre, end), 0.0);
        // Zero is also crvdir's answer for a counter-clockwise arc, so a caller cannot tell the
        // two apart from this value alone.
        EXPECT_EQ(crvdir(start, centre, end), 0);
    }
}

// One figure: its steps on an accumulator, the area and perimeter it must
// enclose.
struct AreaCase {
    const char* name;
    // In the figures test this begins with Init and adds every segment. In the degenerate cases
    // further down it adds just one arc to a figure that has already been started.
    std::function<void(CogoAreaAccumulator&)> build;
    // The perimeter includes the straight from the last point back to the first, whether the steps
    // add it or leave it to Close.
    double area, perimeter;
};

TEST(CogoAreaTest, FiguresOfStraightsAndArcs)
{
    const double r = 10.0, pi = M_PI;
    const double diag = std::sqrt(50.0);   // radius of the square's bulge about its centre
    // Half the radius squared times (angle - sin angle): the radius squared is 50 and the angle a
    // quarter turn, giving 25 * (pi/2 - 1) = 14.27.
    const double bulge = 25.0 * (pi / 2 - 1);   // circular segment of a quarter turn
    // The published polygon (E, N) in order.
    const double published[8][2] = {{7.3959, 131.7282},  {9.226, 234.5983},    {169.3639, 262.9447},
                                    {315.7756, 223.6255}, {307.0824, 112.0686}, {167.9913, 69.0918},
                                    {148.7747, 171.5047}, {73.7387, 126.699}};
    // The steps capture r, diag and the published coordinates by reference, so they can run only
    // while this test's locals exist. The arc steps take the centre, the end and a flag: 0 goes
    // the shorter way round, 1 the longer.
    const AreaCase cases[] = {
        {"disc about its centre", [&](CogoAreaAccumulator& a) {
             a.Init(AreaPt(0, r));
             // The end equals the start, so the flag decides between nothing and everything: with
             // 1 the arc is the whole circle, while with 0 it vanishes, as a degenerate case below
             // shows.
             a.AddArc(AreaPt(0, 0), AreaPt(0, r), 1);
         }, pi * r * r, 2 * pi * r},
        {"disc through the opposite point", [&](CogoAreaAccumulator& a) {
             a.Init(AreaPt(0, -r));
             // The same start and end with a different point between them describe a full circle
             // having those two points as its diameter. Here that is 20, so the radius is 10.
             a.Add3ptArc(AreaPt(0, r), AreaPt(0, -r));
         }, pi * r * r, 2 * pi * r},
        {"half disc about its centre, closed by the diameter", [&](CogoAreaAccumulator& a) {
             a.Init(AreaPt(-r, 0));
             // No step adds the diameter. Close must supply it for both the area and the
             // perimeter: 31.42 of arc plus 20 of straight.
             a.AddArc(AreaPt(0, 0), AreaPt(r, 0), 0);
         }, pi * r * r / 2, pi * r + 2 * r},
        {"half disc through its top, closed explicitly", [&](CogoAreaAccumulator& a) {
             a.Init(AreaPt(-r, 0));
             a.Add3ptArc(AreaPt(0, r), AreaPt(r, 0));
             // Returning to the start by hand must change nothing against the previous case, since
             // the closing straight then has no length.
             a.AddLine(AreaPt(-r, 0));
         }, pi * r * r / 2, pi * r + 2 * r},
        {"half disc the long way round the other side", [&](CogoAreaAccumulator& a) {
             a.Init(AreaPt(-r, 0));
             a.AddArc(AreaPt(0, 0), AreaPt(r, 0), 1);
             a.AddLine(AreaPt(-r, 0));
         }, pi * r * r / 2, pi * r + 2 * r},
        {"square with its east side bulging out, about a centre", [&](CogoAreaAccumulator& a) {
             a.Init(AreaPt(0, 0));
             a.AddLine(AreaPt(10, 0));
             a.AddArc(AreaPt(5, 5), AreaPt(10, 10), 0);
             a.AddLine(AreaPt(0, 10));
         }, 100 + bulge, 30 + diag * pi / 2},
        {"square with its east side bulging out, through a point", [&](CogoAreaAccumulator& a) {
             a.Init(AreaPt(0, 0));
             a.AddLine(AreaPt(10, 0));
             // The outermost point of the bulge, about (12.07, 5), lies on the same quarter circle
             // that the preceding case describes by its centre, so both cases share their expected
             // values.
             a.Add3ptArc(AreaPt(5 + diag, 5), AreaPt(10, 10));
             a.AddLine(AreaPt(0, 10));
             a.AddLine(AreaPt(0, 0));
         }, 100 + bulge, 30 + diag * pi / 2},
        {"square with its east side bulging in, walked clockwise", [&](CogoAreaAccumulator& a) {
             a.Init(AreaPt(0, 0));
             a.AddLine(AreaPt(0, 10));
             a.AddLine(AreaPt(10, 10));
             // The centre now lies outside the square, so the short arc cuts into it and the
             // segment is taken off: 100 - 14.27 = 85.73. The perimeter is the same as for the
             // outward bulge because the arc is equally long.
             a.AddArc(AreaPt(15, 5), AreaPt(10, 0), 0);
         }, 100 - bulge, 30 + diag * pi / 2},
        {"published polygon", [&](CogoAreaAccumulator& a) {
             a.Init(AreaPt(published[0][0], published[0][1]));
             for (int i = 1; i < 8; ++i)
                 a.AddLine(AreaPt(published[i][0], published[i][1]));
         }, 39662.588308, 932.716327},
        {"published polygon walked backwards", [&](CogoAreaAccumulator& a) {
             a.Init(AreaPt(published[7][0], published[7][1]));
             // Reversing the order turns the sense of the figure, yet the expected area stays
             // positive. The sense is reported only by the signed area, the third output of Close.
             for (int i = 6; i >= 0; --i)
                 a.AddLine(AreaPt(published[i][0], published[i][1]));
         }, 39662.588308, 932.716327},
        {"arc ending off its circle reaches the end along its direction", [&](CogoAreaAccumulator& a) {
             a.Init(AreaPt(0, 0));
             a.AddLine(AreaPt(r, 0));
             // The perimeter adds the first side 10, the quarter arc 15.71, the stretch of 10 from
             // the circle out to the given end, and the closing 20 back to the origin. The outward
             // stretch runs back over itself, so the area is the quarter disc alone.
             a.AddArc(AreaPt(0, 0), AreaPt(0, 2 * r), 0);   // quarter of radius r, then r further north
         }, pi * r * r / 4, r + pi * r / 2 + r + 2 * r},
    };
    for (const AreaCase& c : cases) {
        CogoAreaAccumulator acc;
        c.build(acc);
        double area = 0, perimeter = 0;
        ASSERT_EQ(acc.Close(&area, &perimeter, nullptr, nullptr), 1) << c.name;
        EXPECT_NEAR(area, c.area, kAreaTol) << c.name;
        EXPECT_NEAR(perimeter, c.perimeter, kAreaTol) << c.name;
    }
}

// The free functions keep one figure per thread; asking for the area does
// not end the figure, as a chain of segments reports its area after every
// segment.
TEST(CogoAreaTest, FreeFunctionsFollowOneFigure)
{
    EXPECT_EQ(cogoArea_init(AreaPt(0, 0)), 1);
    EXPECT_EQ(cogoArea_addLine(AreaPt(20, 0)), 0) << "one straight encloses nothing";
    EXPECT_EQ(cogoArea_addLine(AreaPt(20, 10)), 1);
    double area = 0, perimeter = 0, signedArea = 0, chordArea = 0;
    // Measures the triangle as if it were closed: 20 * 10 / 2 = 100, with the hypotenuse in the
    // perimeter. That hypotenuse must not stay in the figure, or the next point would give a
    // perimeter other than 60.
    ASSERT_EQ(cogoArea_closeArea(&area, &perimeter, nullptr), 1);
    EXPECT_NEAR(area, 100.0, kAreaTol);
    EXPECT_NEAR(perimeter, 30.0 + std::hypot(20.0, 10.0), kAreaTol);
    EXPECT_EQ(cogoArea_addLine(AreaPt(0, 10)), 1);
    ASSERT_EQ(area_closeArea(&area, &perimeter, &signedArea, &chordArea), 1);
    EXPECT_NEAR(area, 200.0, kAreaTol);
    EXPECT_NEAR(perimeter, 60.0, kAreaTol) << "the second result is the perimeter";
    EXPECT_NEAR(signedArea, 200.0, kAreaTol) << "counter-clockwise on the map is positive";
    EXPECT_NEAR(chordArea, 200.0, kAreaTol);

    // One arc alone encloses its segment; the chord area leaves it out.
    EXPECT_EQ(cogoArea_init(AreaPt(0, 10)), 1);
    // A quarter turn clockwise from north to east. The sector of 78.54 less the triangle of 50
    // leaves 28.54. The chord out and back encloses nothing, hence the chord area of zero below.
    EXPECT_EQ(cogoArea_addArc(AreaPt(0, 0), AreaPt(10, 0), 0), 1);
    ASSERT_EQ(area_closeArea(&area, nullptr, &signedArea, &chordArea), 1);
    EXPECT_NEAR(area, 25.0 * M_PI - 50.0, kAreaTol);
    EXPECT_NEAR(signedArea, -(25.0 * M_PI - 50.0), kAreaTol) << "clockwise is negative";
    EXPECT_NEAR(chordArea, 0.0, kAreaTol);
}

// A run of straights in one call sums as the same straights one by one, a
// repeated point adding no segment; without the perimeter the area is the
// same and the perimeter 0.
TEST(CogoAreaTest, ARunOfStraightsSumsAsPointByPoint)
{
    const Pnt ring[] = {AreaPt(40, 0), AreaPt(40, 0), AreaPt(55, 30), AreaPt(10, 45), AreaPt(-5, 20)};
    // AddLines asks this function for the point held by each element of the range. The return type
    // is spelled out because a lambda would otherwise return a copy of the point.
    const auto self = [](const Pnt& p) -> const Pnt& { return p; };
    CogoAreaAccumulator one, run, areaOnly;
    one.Init(AreaPt(0, 0));
    run.Init(AreaPt(0, 0));
    areaOnly.Init(AreaPt(0, 0), 0);
    // The range is half open and covers both copies of (40, 0), so a run may end on a repeat. The
    // next call must carry on from that point as though the run had never been split.
    EXPECT_EQ(run.AddLines(ring, ring + 2, self), 0) << "one segment so far (the repeat adds none)";
    EXPECT_EQ(run.AddLines(ring + 2, std::end(ring), self), 1);
    EXPECT_EQ(areaOnly.AddLines(std::begin(ring), std::end(ring), self), 1);
    for (const Pnt& p : ring)
        one.AddLine(p);
    // p3 starts at -1 so that the zero expected at the end proves Close wrote it, even though this
    // figure was started without a perimeter.
    double a1 = 0, p1 = 0, a2 = 0, p2 = 0, a3 = 0, p3 = -1;
    ASSERT_EQ(one.Close(&a1, &p1, nullptr, nullptr), 1);
    ASSERT_EQ(run.Close(&a2, &p2, nullptr, nullptr), 1);
    ASSERT_EQ(areaOnly.Close(&a3, &p3, nullptr, nullptr), 1);
    EXPECT_NEAR(a1, 1900.0, kAreaTol);
    // Relative to 1900 this allows about 2e-6, far tighter than kAreaTol: the run and the single
    // steps have to agree almost to rounding.
    EXPECT_NEAR(a2, a1, 1e-9 * a1);
    EXPECT_NEAR(p2, p1, 1e-9 * p1);
    EXPECT_NEAR(a3, a1, 1e-9 * a1);
    EXPECT_EQ(p3, 0.0);
}

TEST(CogoAreaTest, UnsetPointsSpoilTheFigureAndDegenerateArcsStayFinite)
{
    Pnt noNorthing = AreaPt(5, 5);
    noNorthing.y = kUnsetArea;
    Pnt noEasting = AreaPt(5, 5);
    noEasting.x = kUnsetArea;
    struct Spoiler {
        const char* name;
        std::function<int(CogoAreaAccumulator&)> step;
    };
    const Spoiler spoilers[] = {
        {"first point", [&](CogoAreaAccumulator& a) { return a.Init(noNorthing); }},
        {"line end", [&](CogoAreaAccumulator& a) { return a.AddLine(noEasting); }},
        {"arc centre", [&](CogoAreaAccumulator& a) { return a.AddArc(noNorthing, AreaPt(0, 10), 0); }},
        {"arc end", [&](CogoAreaAccumulator& a) { return a.AddArc(AreaPt(0, 5), noEasting, 1); }},
        {"point on the arc", [&](CogoAreaAccumulator& a) { return a.Add3ptArc(noEasting, AreaPt(0, 10)); }},
        {"three-point arc end", [&](CogoAreaAccumulator& a) { return a.Add3ptArc(AreaPt(3, 5), noNorthing); }},
        {"a point of a run of straights", [&](CogoAreaAccumulator& a) {
             const Pnt run[] = {AreaPt(10, 5), noEasting, AreaPt(0, 5)};
             return a.AddLines(std::begin(run), std::end(run), [](const Pnt& p) -> const Pnt& { return p; });
         }},
        {"an endless coordinate in a run", [&](CogoAreaAccumulator& a) {
             Pnt endless = AreaPt(10, 5);
             // Infinity is not the unset value, so comparing with that value alone would let it
             // through. Valid points follow it in the run, and they must not hide it.
             endless.y = INFINITY;
             const Pnt run[] = {endless, AreaPt(0, 5)};
             return a.AddLines(std::begin(run), std::end(run), [](const Pnt& p) -> const Pnt& { return p; });
         }},
        {"a coordinate not a number, last in a run", [&](CogoAreaAccumulator& a) {
             Pnt notANumber = AreaPt(0, 5);
             // A NaN compares unequal to everything, including the unset value, and here it comes
             // last, so no later point of the run can reveal it.
             notANumber.x = NAN;
             const Pnt run[] = {AreaPt(10, 5), notANumber};
             return a.AddLines(std::begin(run), std::end(run), [](const Pnt& p) -> const Pnt& { return p; });
         }},
    };
    for (const Spoiler& s : spoilers) {
        CogoAreaAccumulator acc;
        acc.Init(AreaPt(0, 0));
        acc.AddLine(AreaPt(10, 0));
        // The figure is sound up to this step, so the zero comes from the bad point. A bad point
        // must also leave the accumulator failed, so the valid line after it is refused too and
        // all four outputs come back unset. Only a new Init, tried on the same object at the end
        // of the loop, clears that state.
        EXPECT_EQ(s.step(acc), 0) << s.name;
        EXPECT_EQ(acc.AddLine(AreaPt(10, 10)), 0) << s.name << ": later segments answer 0 too";
        double area = 0, perimeter = 0, signedArea = 0, chordArea = 0;
        EXPECT_EQ(acc.Close(&area, &perimeter, &signedArea, &chordArea), 0) << s.name;
        for (double v : {area, perimeter, signedArea, chordArea})
            EXPECT_EQ(v, kUnsetArea) << s.name;
        // A new figure starts clean.
        EXPECT_EQ(acc.Init(AreaPt(0, 0)), 1);
        acc.AddLine(AreaPt(1, 0));
        EXPECT_EQ(acc.AddLine(AreaPt(1, 1)), 1);
        ASSERT_EQ(acc.Close(&area, nullptr, nullptr, nullptr), 1);
        EXPECT_NEAR(area, 0.5, kAreaTol);
    }
    CogoAreaAccumulator never;
    double area = 0;
    EXPECT_EQ(never.Close(&area, nullptr, nullptr, nullptr), 0) << "no figure started";
    EXPECT_EQ(area, kUnsetArea);

    // Degenerate arcs: a centre on the start (no radius), a minor arc back
    // to its start, a three-point arc on a single point, three points in
    // line. Each leaves a finite area: the triangle (0,0) (10,0) (10,10).
    const AreaCase degenerate[] = {
        {"zero radius", [&](CogoAreaAccumulator& a) { a.AddArc(AreaPt(10, 10), AreaPt(0, 0), 0); }, 50.0,
         20 + std::hypot(10.0, 10.0)},
        {"minor arc back to its start", [&](CogoAreaAccumulator& a) { a.AddArc(AreaPt(5, 10), AreaPt(10, 10), 0); },
         50.0, 20 + std::hypot(10.0, 10.0)},
        {"three-point arc on one point", [&](CogoAreaAccumulator& a) { a.Add3ptArc(AreaPt(10, 10), AreaPt(10, 10)); },
         50.0, 20 + std::hypot(10.0, 10.0)},
        {"three points in line", [&](CogoAreaAccumulator& a) { a.Add3ptArc(AreaPt(5, 5), AreaPt(0, 0)); }, 50.0,
         20 + std::hypot(10.0, 10.0)},
    };
    for (const AreaCase& c : degenerate) {
        CogoAreaAccumulator acc;
        acc.Init(AreaPt(0, 0));
        acc.AddLine(AreaPt(10, 0));
        acc.AddLine(AreaPt(10, 10));
        // Each arc is added at (10, 10), after two sides of the triangle. It either runs straight
        // to (0, 0) or adds nothing and leaves that side to Close. Both give an area of 50 and a
        // perimeter of 20 + 14.14, which is why the four rows expect the same numbers.
        c.build(acc);
        double a = 0, p = 0;
        ASSERT_EQ(acc.Close(&a, &p, nullptr, nullptr), 1) << c.name;
        EXPECT_NEAR(a, c.area, kAreaTol) << c.name;
        EXPECT_NEAR(p, c.perimeter, kAreaTol) << c.name;
    }
}

TEST(CogoAreaTest, ThreePointCurveInfo)
{
    const double r = 10.0;
    struct Row {
        const char* name;
        Pnt start, onArc, end;
        double length, angle;
        int direction;
    };
    // The middle point decides which way round the curve goes. From north to east is 90 degrees
    // clockwise, but passing through the south point forces 270 degrees counter-clockwise, a
    // length of 47.12. The direction is 1 or -1 here, unlike crvdir, which answers 0 for
    // counter-clockwise.
    const Row rows[] = {
        {"half turn clockwise by the east", AreaPt(0, r), AreaPt(r, 0), AreaPt(0, -r), M_PI * r, 180, 1},
        {"three-quarter turn counter-clockwise", AreaPt(0, r), AreaPt(0, -r), AreaPt(r, 0), 1.5 * M_PI * r, 270, -1},
        {"short arc counter-clockwise", AreaPt(r, 0), AreaPt(r * std::cos(0.1), r * std::sin(0.1)),
         AreaPt(r * std::cos(0.3), r * std::sin(0.3)), 0.3 * r, 0.3 * 180 / M_PI, -1},
    };
    for (const Row& row : rows) {
        Pnt centre;
        ASSERT_EQ(tsc3ptc_calc3PntCurve(0, row.start, row.onArc, row.end, centre), 1) << row.name;
        EXPECT_TRUE(centre.CompareCoords(kSiteE, kSiteN, centre.z, kAreaTol)) << row.name;
        double length = 0, radius = 0, angle = 0;
        int direction = 0;
        // The query names no curve: it answers for the one computed last, so it has to follow its
        // calculation before another is made.
        ASSERT_EQ(c3ptc_getCurveInfo(&length, &radius, &direction, &angle), 1) << row.name;
        EXPECT_NEAR(length, row.length, kAreaTol) << row.name;
        EXPECT_NEAR(radius, r, kAreaTol) << row.name;
        EXPECT_NEAR(angle, row.angle, 1e-7) << row.name;
        EXPECT_EQ(direction, row.direction) << row.name;
    }
    Pnt centre;
    Pnt noEasting = AreaPt(0, -r);
    noEasting.x = kUnsetArea;
    EXPECT_EQ(tsc3ptc_calc3PntCurve(0, AreaPt(0, r), AreaPt(r, 0), noEasting, centre), 0);
    EXPECT_EQ(c3ptc_getCurveInfo(nullptr), 0) << "an unset point leaves no curve";
    EXPECT_EQ(tsc3ptc_calc3PntCurve(0, AreaPt(0, 0), AreaPt(5, 5), AreaPt(10, 10), centre), 0);
    // Starts at a value no curve has, to show that a failed query still writes its output. It
    // writes 0 here, not the unset value the area accumulator uses.
    double length = -1;
    EXPECT_EQ(c3ptc_getCurveInfo(&length), 0) << "points in line leave no curve";
    EXPECT_EQ(length, 0.0);
}

TEST(CogoAreaTest, StationCalculatorQueries)
{
    const Pnt start = AreaPt(0, 10), centre = AreaPt(0, 0), east = AreaPt(10, 0);
    StaCalc calc;
    ASSERT_EQ(stacalc_initWithPnts(calc, 1, 1, 0.0, &start, &centre, nullptr, nullptr, &east), 1);
    EXPECT_NEAR(stacalc_getTotallen(calc), 5 * M_PI, kAreaTol);
    EXPECT_NEAR(stacalc_endStation(calc), 5 * M_PI, kAreaTol);
    EXPECT_NEAR(stacalc_getRadius(calc), 10.0, kAreaTol);
    EXPECT_EQ(stacalc_getDir(calc), 1) << "clockwise";
    // Reuses the same object, so the new setup must replace the quarter arc completely. The points
    // are unchanged; with 2 in place of 1 the curve takes the other way round, 15 pi instead of 5
    // pi, and the direction changes sign.
    ASSERT_EQ(stacalc_initWithPnts(calc, 1, 2, 0.0, &start, &centre, nullptr, nullptr, &east), 1);
    EXPECT_NEAR(stacalc_getTotallen(calc), 15 * M_PI, kAreaTol);
    EXPECT_EQ(stacalc_getDir(calc), -1) << "counter-clockwise";
    // A straight has no centre, so null is passed for it. Radius and direction then read 0, the
    // same answers an object that was never set up gives for its length and direction.
    ASSERT_EQ(stacalc_initWithPnts(calc, 0, 0, 0.0, &start, nullptr, nullptr, nullptr, &east), 1);
    EXPECT_NEAR(stacalc_getTotallen(calc), std::hypot(10.0, 10.0), kAreaTol);
    EXPECT_EQ(stacalc_getRadius(calc), 0.0);
    EXPECT_EQ(stacalc_getDir(calc), 0);
    StaCalc none;
    EXPECT_EQ(stacalc_getTotallen(none), 0.0);
    EXPECT_EQ(stacalc_getDir(none), 0);
}

// The program's survey utility with only the length unit in use.
class CodesTestUtility : public CSurveyUtilityBase {
public:
    double ConvertAngle(double value, int, int) override { return value; }
    CString FormatDistance(double, DistanceFormat) override { return CString(); }
    CString FormatAngle(double, int, int, int, int) override { return CString(); }
    CString FormatArea(double, int, int) override { return CString(); }
    CString FormatVolume(double, int, int) override { return CString(); }
    double ParseDistanceEntry(CString, int, int, int, CString*, int, int) override { return 0.0; }
    double ParseDirectionEntry(CString, int, int, int, CString*, int, int, int) override { return 0.0; }
    double ParseNumber(CString) override { return 0.0; }
};

class CodesTestApp : public CVLBaseApp {
public:
    ~CodesTestApp() override { delete m_pUtil; }
    // The test does not call this itself; it goes straight from constructing the app to
    // UtilBase(). The destructor above releases the object made here.
    void CreateSurveyUtility() override { m_pUtil = new CodesTestUtility; }
};

TEST(CogoAreaTest, StoredPointCodes)
{
    // The codes name the entries of the point attribute lists.
    std::wstring error;
    std::unique_ptr<vl::res::ResourceLibrary> texts =
        vl::res::ResourceLibrary::LoadHost(vl::test::BuildDir() + "/bin/langbase.dll", &error);
    ASSERT_TRUE(texts) << vl::enc::ToUtf8(error);
    vl::res::SetBase(texts.get());
    // Comparing the text rather than the number ties each code to its place in the language
    // library's list: moving an entry or changing a code would break the match.
    EXPECT_EQ(CVLBaseApp::GetCgPntStringRole(crds_roleEntered()), CString(L"Keyed in"));
    EXPECT_EQ(CVLBaseApp::GetCgPntStringRole(crds_roleCalcd()), CString(L"Computed"));
    EXPECT_EQ(CVLBaseApp::GetCgPntStringRole(crds_roleNull()), CString(L"None"));
    EXPECT_EQ(CVLBaseApp::GetCgPntStringDTM(crds_dtmNull()), CString(L"None"));
    EXPECT_EQ(CVLBaseApp::GetCgPntStringPnt(crds_typeNull()), CString(L"None"));
    // SetBase was given a plain pointer to a library that the local unique_ptr owns, so it is
    // withdrawn before the library is destroyed at the end of the test.
    vl::res::SetBase(nullptr);
    EXPECT_EQ(crds_idToStr(1234), CString(L"1234"));
    EXPECT_EQ(crds_idToStr(0), CString());

    // Has to run before the app below is constructed, since the function takes no argument and
    // finds the running program by itself.
    EXPECT_EQ(crds_distUnits(), 2) << "metric without a program";
    CodesTestApp app;
    const int units[][2] = {{1, 2}, {23, 2}, {2, 1}, {3, 1}, {4, 3}, {25, 3}};
    for (const auto& u : units) {
        app.UtilBase()->SetUnitLen(u[0], 0);
        EXPECT_EQ(crds_distUnits(), u[1]) << "length unit " << u[0];
    }
}

// The position at s along a clothoid from (e0, n0) whose azimuth runs
// az(t) (degrees), by Simpson's rule on the direction, independent of the
// series the fit uses.
void SpiralSample(double e0, double n0, const std::function<double(double)>& az, double s, double* e, double* n)
{
    // Simpson's rule needs an even number of intervals. The weights run 1, 4, 2, ... 4, 1, and the
    // sum is scaled by h / 3 at the end.
    const int steps = 4000;
    const double h = s / steps;
    double se = 0, sn = 0;
    for (int i = 0; i <= steps; ++i) {
        const double w = (i == 0 || i == steps) ? 1 : (i % 2 ? 4 : 2);
        const double a = az(i * h) * M_PI / 180.0;
        // The azimuth counts from north, so the sine gives the easting and the cosine the
        // northing.
        se += w * std::sin(a);
        sn += w * std::cos(a);
    }
    *e = e0 + se * h / 3;
    *n = n0 + sn * h / 3;
}

TEST(CogoAreaTest, SpiralLengthsFromFivePoints)
{
    struct Row {
        const char* name;
        double k0, k1, length;   // curvatures, positive turning clockwise here
        double azimuth0;
        double at[5];            // stations of the five points
    };
    const Row rows[] = {
        {"entering, clockwise", 0.0, 1.0 / 150, 120, 30, {0, 20, 55, 90, 120}},
        {"leaving, counter-clockwise", -1.0 / 200, 0.0, 100, 200, {0, 25, 50, 75, 100}},
        {"partial, tightening", 1.0 / 600, 1.0 / 250, 90, 300, {0, 10, 40, 70, 90}},
        {"straight", 0.0, 0.0, 50, 75, {0, 12.5, 25, 37.5, 50}},
        {"sharp, a radian of turning", 0.0, 1.0 / 30, 60, 100, {0, 15, 30, 45, 60}},
    };
    for (const Row& row : rows) {
        auto az = [&](double t) {
            // Curvature changes evenly from k0 to k1, so its integral gives the turning k0 t + (k1
            // - k0) t² / (2 length), in radians before the conversion. The sharp row turns 0.5 *
            // (1/30) / 60 * 60² = 1 radian, or 57.3 degrees, over its length.
            return row.azimuth0 + (row.k0 * t + 0.5 * (row.k1 - row.k0) / row.length * t * t) * 180 / M_PI;
        };
        Pnt p[5];
        for (int i = 0; i < 5; ++i) {
            double e = 0, n = 0;
            SpiralSample(kSiteE, kSiteN, az, row.at[i], &e, &n);
            p[i] = Pnt(nullptr, e, n, 12.0);
        }
        ASSERT_EQ(spiral_calcFromPnts(p[0], p[1], p[2], p[3], p[4]), 1) << row.name;
        double total = 0, pieces[4] = {}, k0 = 0, k1 = 0;
        // Reads the result of the fit just made, including the four lengths between neighbouring
        // points, measured along the curve. For stations 0, 20, 55, 90 and 120 they are 20, 35, 35
        // and 30.
        ASSERT_EQ(spiral_getLengths(&total, pieces, &k0, &k1), 1);
        EXPECT_NEAR(total, row.length, kAreaTol) << row.name;
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(pieces[i], row.at[i + 1] - row.at[i], kAreaTol) << row.name << " piece " << i;
        // Clockwise turning is negative curvature in the fit's sense.
        EXPECT_NEAR(k0, -row.k0, 1e-6) << row.name;
        EXPECT_NEAR(k1, -row.k1, 1e-6) << row.name;
    }
    // A zigzag is no spiral; a repeated or unset point gives nothing to fit.
    Pnt unset = AreaPt(30, 0);
    unset.x = kUnsetArea;
    const Pnt sets[][5] = {
        {AreaPt(0, 0), AreaPt(10, 5), AreaPt(20, -5), AreaPt(30, 5), AreaPt(40, -5)},
        {AreaPt(0, 0), AreaPt(10, 0), AreaPt(10, 0), AreaPt(30, 0), AreaPt(40, 0)},
        {AreaPt(0, 0), AreaPt(10, 0), AreaPt(20, 0), unset, AreaPt(40, 0)},
    };
    // The fits above succeeded, so these sets also show that a failed fit does not leave the
    // earlier result readable: the total is set to 0 even though it was passed in as -1.
    for (const auto& s : sets) {
        EXPECT_EQ(spiral_calcFromPnts(s[0], s[1], s[2], s[3], s[4]), 0);
        double total = -1;
        EXPECT_EQ(spiral_getLengths(&total), 0);
        EXPECT_EQ(total, 0.0);
    }
}

} // namespace
