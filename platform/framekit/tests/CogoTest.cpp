// Plane geometry of the model: the station calculator, circular curves and
// clothoid spirals (checked against a numeric integration of the clothoid's
// direction, independent of the series), lines, and station texts.
#include "AlignmentBase.h"
#include "Cogo.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

Pnt P(double e, double n, double z = Pnt::kUnset)
{
    return Pnt(nullptr, e, n, z);
}

// The position at s of a curve with azimuth a(t) (degrees), integrated by
// Simpson's rule in world coordinates.
template <class Azimuth>
void Integrate(double e0, double n0, Azimuth az, double s, double* e, double* n)
{
    const int steps = 20000;
    const double h = s / steps;
    double se = 0, sn = 0;
    for (int i = 0; i <= steps; ++i) {
        const double w = (i == 0 || i == steps) ? 1 : (i % 2 ? 4 : 2);
        const double a = az(i * h) * M_PI / 180.0;
        se += w * std::sin(a);
        sn += w * std::cos(a);
    }
    *e = e0 + se * h / 3;
    *n = n0 + sn * h / 3;
}

struct SpiralCase {
    const char* name;
    double r0, r1;   // 0: infinite
    double length;
    int rot;         // 1 clockwise, 2 counter-clockwise
};

Spiral* MakeSpiral(const SpiralCase& c, double dirStart)
{
    auto* s = new Spiral;
    s->setStart(new PointType(1000.0, 5000.0, 10.0));
    s->setLength(c.length);
    if (c.r0 == 0)
        s->setRadiusStartInfinite();
    else
        s->setRadiusStartValue(c.r0);
    if (c.r1 == 0)
        s->setRadiusEndInfinite();
    else
        s->setRadiusEndValue(c.r1);
    s->setRot(c.rot);
    s->setDirStartAttr(dirStart);
    return s;
}

TEST(CogoTest, SpiralsFollowTheClothoid)
{
    const SpiralCase cases[] = {
        {"entering clockwise", 0, 200, 100, 1},
        {"leaving counter-clockwise", 150, 0, 120, 2},
        {"partial, tightening", 500, 300, 80, 2},
        {"sharp entering", 0, 30, 60, 1},   // one radian of turning
        {"long partial of nearly equal radii", 1000, 999, 400, 1},
    };
    const double dir0 = 30.0;
    for (const SpiralCase& c : cases) {
        std::unique_ptr<Spiral> s(MakeSpiral(c, dir0));
        const double k0 = c.r0 == 0 ? 0 : 1 / c.r0, k1 = c.r1 == 0 ? 0 : 1 / c.r1;
        const double sign = c.rot == 1 ? 1 : -1;
        auto az = [&](double t) { return dir0 + sign * (k0 * t + 0.5 * (k1 - k0) / c.length * t * t) * 180 / M_PI; };
        for (double f : {0.0, 0.25, 0.5, 0.9, 1.0}) {
            const double at = f * c.length;
            double e, n;
            Integrate(1000.0, 5000.0, az, at, &e, &n);
            Pnt p;
            ASSERT_EQ(s->getPntAtDistanceOffset(p, at, 0.0, 1), 1) << c.name;
            EXPECT_NEAR(p.x, e, 1e-6) << c.name << " at " << at;
            EXPECT_NEAR(p.y, n, 1e-6) << c.name << " at " << at;
            // 2.5 to the right: perpendicular to the direction there.
            Pnt q;
            s->getPntAtDistanceOffset(q, at, 2.5, 1);
            const double a = az(at) * M_PI / 180;
            EXPECT_NEAR(q.x, e + 2.5 * std::cos(a), 1e-6) << c.name;
            EXPECT_NEAR(q.y, n - 2.5 * std::sin(a), 1e-6) << c.name;
            // And back to the distance and offset.
            double d = 0, off = 0;
            ASSERT_EQ(s->getDistanceOffsetAtPnt(&d, &off, q.x, q.y, 1), 1);
            EXPECT_NEAR(d, at, 1e-6) << c.name;
            EXPECT_NEAR(off, 2.5, 1e-6) << c.name;
        }
        EXPECT_NEAR(s->getDirEnd(), NormalizeAzimuth(az(c.length)), 1e-9) << c.name;
        // Validate derives the end point and the PI from the geometry.
        ASSERT_TRUE(s->Validate());
        Pnt end;
        ASSERT_TRUE(s->getEnd()->GetPnt(end, nullptr));
        double e, n;
        Integrate(1000.0, 5000.0, az, c.length, &e, &n);
        EXPECT_NEAR(end.x, e, 1e-6) << c.name;
        EXPECT_NEAR(end.y, n, 1e-6) << c.name;
    }
}

TEST(CogoTest, SpiralStartDirectionFromItsEndPoint)
{
    // A spiral read with start and end points but no direction: the
    // direction comes from the chord and the spiral's own chord angle.
    std::unique_ptr<Spiral> a(MakeSpiral({"", 0, 200, 100, 1}, 47.0));
    ASSERT_TRUE(a->Validate());
    Pnt end;
    ASSERT_TRUE(a->getEnd()->GetPnt(end, nullptr));
    std::unique_ptr<Spiral> b(MakeSpiral({"", 0, 200, 100, 1}, 0.0));
    b->resetValue_DirStartAttr();
    b->setEnd(new PointType(end.x, end.y, Pnt::kUnset));
    EXPECT_NEAR(b->getDirStart(), 47.0, 1e-9);
}

TEST(CogoTest, SpiralWithoutUsableValuesGivesNoGeometry)
{
    Spiral s;
    s.setStart(new PointType(0, 0, Pnt::kUnset));
    s.setRadiusStartInfinite();
    s.setRadiusEndValue(100);
    s.setDirStartAttr(0);
    Pnt p;
    EXPECT_EQ(s.getPntAtDistanceOffset(p, 1, 0, 1), 0);   // no length
    s.setLength(0.0);
    EXPECT_EQ(s.getPntAtDistanceOffset(p, 1, 0, 1), 0);   // zero length
    s.setLength(50);
    s.setRadiusEndValue(0.0);                             // zero radius read as a number
    s.setRadiusEnd(0.0);
    EXPECT_EQ(s.getPntAtDistanceOffset(p, 1, 0, 1), 0);
}

TEST(CogoTest, CurveDistanceOffsetBothWays)
{
    // A quarter circle of radius 100 about (0, 0) from north to east,
    // clockwise: it starts heading east (90).
    Curve c;
    c.Init(P(0, 100), P(0, 0), P(100, 0), 1);
    EXPECT_NEAR(c.getLength(), 50 * M_PI, 1e-9);
    EXPECT_NEAR(c.getDirStart(), 90.0, 1e-9);
    EXPECT_NEAR(c.getDirEnd(), 180.0, 1e-9);
    Pnt p;
    ASSERT_EQ(c.getPntAtDistanceOffset(p, 25 * M_PI, 10.0, 1), 1);   // half way, 10 right (inside)
    EXPECT_NEAR(p.x, 90 / std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(p.y, 90 / std::sqrt(2.0), 1e-9);
    double d, off;
    ASSERT_EQ(c.getDistanceOffsetAtPnt(&d, &off, p.x, p.y, 1), 1);
    EXPECT_NEAR(d, 25 * M_PI, 1e-9);
    EXPECT_NEAR(off, 10.0, 1e-9);
    // Just before the start (west of north) and just past the end.
    c.getDistanceOffsetAtPnt(&d, &off, -10, 100, 1);
    EXPECT_LT(d, 0);
    c.getDistanceOffsetAtPnt(&d, &off, 100, -10, 1);
    EXPECT_GT(d, c.getLength());
    // The centre has no station; a curve without radius has no geometry.
    EXPECT_EQ(c.getDistanceOffsetAtPnt(&d, &off, 0, 0, 1), 0);
    Curve degenerate;
    degenerate.setStart(new PointType(0, 0, Pnt::kUnset));
    degenerate.setCenter(new PointType(0, 0, Pnt::kUnset));
    degenerate.setEnd(new PointType(0, 0, Pnt::kUnset));
    EXPECT_EQ(degenerate.getPntAtDistanceOffset(p, 1, 0, 1), 0);
    EXPECT_FALSE(degenerate.Validate());
    // Ray from the centre heading north-east meets the arc once.
    Pnt h1, h2;
    EXPECT_EQ(c.getIntersect(P(0, 0), 45.0, h1, h2), 1);
    EXPECT_NEAR(h1.x, 100 / std::sqrt(2.0), 1e-9);
    EXPECT_EQ(c.getIntersect(P(0, 0), 225.0, h1, h2), 0);
}

TEST(CogoTest, CurveUpdateStartKeepsItsShape)
{
    Curve c;
    c.Init(P(0, 100), P(0, 0), P(100, 0), 1);
    PointType anchor(500, 500, Pnt::kUnset);
    c.UpdateStart(&anchor, 0.0, 1);   // now heading north
    Pnt end;
    ASSERT_TRUE(c.getEnd()->GetPnt(end, nullptr));
    EXPECT_NEAR(end.x, 600, 1e-9);
    EXPECT_NEAR(end.y, 600, 1e-9);
    EXPECT_NEAR(c.getDirEnd(), 90.0, 1e-9);
    EXPECT_NEAR(c.getLength(), 50 * M_PI, 1e-9);
}

TEST(CogoTest, StationCalculator)
{
    // A straight with neighbours answers only between the bisectors.
    StaCalc calc;
    const Pnt a = P(0, 0), b = P(100, 0), prev = P(-100, -100), next = P(200, 100);
    ASSERT_EQ(stacalc_initWithPnts(calc, 0, 0, 0.0, &a, nullptr, nullptr, nullptr, &b), 1);
    double d, off;
    EXPECT_EQ(stacalc_staoff(calc, P(-50, 5), &d, &off), 1);   // no neighbours: any point
    EXPECT_NEAR(d, -50, 1e-12);
    EXPECT_NEAR(off, -5, 1e-12);   // north of an eastward line: left
    stacalc_initPrevNext(calc, &prev, &next);
    EXPECT_EQ(stacalc_staoff(calc, P(-5, 10), &d, &off), 0);   // behind the bisector at the start
    EXPECT_EQ(stacalc_staoff(calc, P(5, -10), &d, &off), 1);
    EXPECT_EQ(stacalc_staoff(calc, P(105, 10), &d, &off), 0);
    // A three-point arc answers only on its sweep.
    const Pnt s = P(-100, 0), m = P(0, 100), e = P(100, 0);
    ASSERT_EQ(stacalc_initWithPnts(calc, 2, 0, 0.0, &s, nullptr, &m, nullptr, &e), 1);
    EXPECT_NEAR(stacalc_getArclen(calc), 100 * M_PI, 1e-9);
    EXPECT_EQ(stacalc_staoff(calc, P(0, 90), &d, &off), 1);
    EXPECT_NEAR(d, 50 * M_PI, 1e-9);
    EXPECT_NEAR(off, 10, 1e-9);   // clockwise arc: inside is right
    EXPECT_EQ(stacalc_staoff(calc, P(0, -90), &d, &off), 0);
    Pnt q;
    ASSERT_EQ(stacalc_xy(calc, 50 * M_PI, 0, q), 1);
    EXPECT_NEAR(q.y, 100, 1e-9);
    // Collinear points make no arc; coincident points no straight.
    const Pnt c = P(50, 0);
    EXPECT_EQ(stacalc_initWithPnts(calc, 2, 0, 0.0, &s, nullptr, &c, nullptr, &e), 0);
    EXPECT_EQ(stacalc_initWithPnts(calc, 0, 0, 0.0, &a, nullptr, nullptr, nullptr, &a), 0);
    EXPECT_EQ(stacalc_lineXYZ(1, 0, a, a, q), 0);
}

TEST(CogoTest, StationTexts)
{
    const struct {
        const wchar_t* text;
        bool ok;
        double value;
    } cases[] = {
        {L"12+34.5", true, 1234.5}, {L"1+234.5", true, 1234.5}, {L"1234.5", true, 1234.5},
        {L" 0+050 ", true, 50.0},   {L"-0+50", true, -50.0},   {L"+", false, 0},
        {L"1+2+3", false, 0},       {L"12+", false, 0},        {L"abc", false, 0},
        {L"", false, 0},            {L"1,5", false, 0},
    };
    for (const auto& c : cases) {
        double v = -1;
        CString error;
        EXPECT_EQ(StaEquation::ConvertStationStr(c.text, &v, &error), c.ok) << CStringA(c.text).GetString();
        if (c.ok)
            EXPECT_DOUBLE_EQ(v, c.value);
        else
            EXPECT_FALSE(error.IsEmpty());
    }
    EXPECT_EQ(d2sta(1234.5), L"1+234.500");
    EXPECT_EQ(d2sta(5.25), L"0+005.250");
}

TEST(CogoTest, CircleThroughThreePoints)
{
    Pnt c;
    ASSERT_EQ(tsc3ptc_calc3PntCurve(0, P(1e6 + 10, 2e6), P(1e6, 2e6 + 10), P(1e6 - 10, 2e6), c), 1);
    EXPECT_NEAR(c.x, 1e6, 1e-6);
    EXPECT_NEAR(c.y, 2e6, 1e-6);
    EXPECT_EQ(tsc3ptc_calc3PntCurve(0, P(0, 0), P(1, 1), P(2, 2), c), 0);
    Pnt x;
    EXPECT_EQ(intersect(P(0, 0), 45, P(10, 0), 315, x, 1), 1);
    EXPECT_NEAR(x.x, 5, 1e-9);
    EXPECT_NEAR(x.y, 5, 1e-9);
    EXPECT_EQ(intersect(P(0, 0), 45, P(10, 0), 225, x, 1), 0);
}

// Offset lines: right of the direction for a positive offset, left for a
// negative one; parallel lines and a point without a position give none.
TEST(CogoTest, OffsetLinesCross)
{
    const struct {
        Pnt p1;
        double dir1, off1;
        Pnt p2;
        double dir2, off2;
        int found;
        double e, n;
    } cases[] = {
        // North through (0, 0) 5 right (e = 5); east through (0, 50) 10
        // left (n = 60).
        {P(0, 0, 12.5), 0, 5, P(0, 50), 90, -10, 1, 5, 60},
        // South through (0, 0) 5 right is e = -5; west through (0, 0) 3
        // right is n = 3.
        {P(0, 0, 12.5), 180, 5, P(0, 0), 270, 3, 1, -5, 3},
        // North-east and north-west through the origin, no offsets.
        {P(100, 200, 12.5), 45, 0, P(100, 200), 315, 0, 1, 100, 200},
        // Parallel, and the reverse direction is parallel as well.
        {P(0, 0, 12.5), 0, 5, P(10, 0), 0, -5, 0, 0, 0},
        {P(0, 0, 12.5), 0, 5, P(10, 0), 180, 1, 0, 0, 0},
        {P(Pnt::kUnset, 0), 0, 5, P(10, 0), 90, 1, 0, 0, 0},
    };
    for (const auto& c : cases) {
        Pnt out;
        ASSERT_EQ(intersect_offx(c.p1, c.dir1, c.off1, c.p2, c.dir2, c.off2, out), c.found) << c.dir1 << " " << c.dir2;
        if (!c.found)
            continue;
        EXPECT_NEAR(out.x, c.e, 1e-9);
        EXPECT_NEAR(out.y, c.n, 1e-9);
        EXPECT_EQ(out.z, 12.5) << "the crossing takes the first point's elevation";
    }
}

} // namespace
