// Geometry that stakeout and the road editors take from the library:
// clothoid station and offset against an independent reading (Fresnel
// integrals and numerical integration in scipy, testdata/geometry), the
// circular curve from each of its fifteen given-value masks and the spiral
// from its mask against closed forms computed outside the program, the
// slope-staking catch point on hand-computed grounds, the line distance and
// offset, the aim at a point, and the staked and stakable tests of a point.
#include "AlignmentBase.h"
#include "CgPoint.h"
#include "Cogo.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One CSV file of testdata/geometry as rows of named numbers (an empty cell
// is NaN: the value does not exist).
using SgRow = std::map<std::string, double>;

std::vector<SgRow> SgReadCsv(const std::string& name)
{
    std::istringstream in(vl::test::ReadHostFile(vl::test::SourceDir() + "/testdata/geometry/" + name));
    std::vector<SgRow> rows;
    std::string line;
    std::vector<std::string> header;
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::stringstream ls(line);
        std::string cell;
        while (std::getline(ls, cell, ','))
            cells.push_back(cell);
        if (!line.empty() && line.back() == ',')
            cells.emplace_back();
        if (header.empty()) {
            header = cells;
            continue;
        }
        SgRow row;
        for (std::size_t i = 0; i < header.size(); ++i)
            row[header[i]] = i < cells.size() && !cells[i].empty() ? std::stod(cells[i]) : NAN;
        rows.push_back(row);
    }
    return rows;
}

std::unique_ptr<Spiral> SgSpiral(const SgRow& r)
{
    auto s = std::make_unique<Spiral>();
    s->setStart(new PointType(r.at("easting"), r.at("northing"), Pnt::kUnset));
    s->setLength(r.at("length"));
    if (r.at("radius_start") == 0)
        s->setRadiusStartInfinite();
    else
        s->setRadiusStartValue(r.at("radius_start"));
    if (r.at("radius_end") == 0)
        s->setRadiusEndInfinite();
    else
        s->setRadiusEndValue(r.at("radius_end"));
    s->setRot(static_cast<int>(r.at("rot")));
    s->setDirStartAttr(r.at("azimuth"));
    return s;
}

TEST(StakeoutGeometryTest, ClothoidStationAndOffsetMatchTheFresnelReading)
{
    std::map<int, std::unique_ptr<Spiral>> spirals;
    for (const SgRow& r : SgReadCsv("clothoid-spirals.csv"))
        spirals[static_cast<int>(r.at("spiral"))] = SgSpiral(r);
    const std::vector<SgRow> points = SgReadCsv("clothoid-points.csv");
    ASSERT_EQ(points.size(), 1000u);
    double worst = 0;
    for (const SgRow& p : points) {
        Spiral& s = *spirals.at(static_cast<int>(p.at("spiral")));
        double station = 0, offset = 0;
        ASSERT_EQ(s.getDistanceOffsetAtPnt(&station, &offset, p.at("easting"), p.at("northing"), 1), 1);
        EXPECT_NEAR(station, p.at("station"), 0.0005) << "spiral " << p.at("spiral");
        EXPECT_NEAR(offset, p.at("offset"), 0.0005) << "spiral " << p.at("spiral");
        Pnt back;
        ASSERT_EQ(s.getPntAtDistanceOffset(back, p.at("station"), p.at("offset"), 1), 1);
        const double miss = std::hypot(back.x - p.at("easting"), back.y - p.at("northing"));
        EXPECT_LT(miss, 0.0005) << "spiral " << p.at("spiral") << " at " << p.at("station");
        worst = std::max({worst, std::fabs(station - p.at("station")), std::fabs(offset - p.at("offset")), miss});
    }
    RecordProperty("worst_mm", std::to_string(worst * 1000));
}

// Compares a computed value with the reference within 1e-9 relative (of the
// value, or of the curve's size for coordinates near zero differences).
void SgExpectRel(double got, double want, double scale, const std::string& what)
{
    EXPECT_NEAR(got, want, 1e-9 * std::max(std::fabs(want), scale)) << what;
}

struct SgMask {
    int mask;
    const char* given;
};

// The fifteen solve modes of the curve calculator.
const SgMask kSgMasks[] = {
    {3097, "radius, delta"},          {2137, "radius, chord"},          {2105, "radius, length"},
    {3337, "arc degree, delta"},      {2377, "arc degree, chord"},      {2345, "arc degree, length"},
    {3593, "chord degree, delta"},    {2633, "chord degree, chord"},    {2601, "chord degree, length"},
    {3145, "chord, delta"},           {3113, "length, delta"},          {15, "start, radius point, end"},
    {3083, "radius point, delta"},    {2123, "radius point, chord"},    {2091, "radius point, length"},
};

TEST(StakeoutGeometryTest, EveryCurveMaskGivesBackTheOtherQuantities)
{
    for (const SgRow& r : SgReadCsv("curves.csv")) {
        const double R = r.at("radius");
        for (const SgMask& m : kSgMasks) {
            const std::string what =
                "curve " + std::to_string(static_cast<int>(r.at("curve"))) + ", mask " + m.given;
            // A curve whose every value is wrong except the given ones (and a
            // delta on the right side of 180 degrees, which picks the arc a
            // chord stands for).
            Curve c;
            c.Init();
            c.setStart(new PointType(r.at("easting"), r.at("northing"), Pnt::kUnset));
            c.setRot(static_cast<int>(r.at("rot")));
            c.setRadius(R * 1.37);
            c.setLength(r.at("length") * 0.61);
            c.setChord(r.at("chord") * 0.77);
            c.setDelta(r.at("delta") > 180 ? 200.0 : 20.0);
            c.setDegreeArc(3.0);
            c.setDegreeChord(4.0);
            c.setDirStartAttr(r.at("dir_start") + 11.0);
            c.setCenter(new PointType(r.at("centre_easting") + 5, r.at("centre_northing") - 3, Pnt::kUnset));
            c.setEnd(new PointType(r.at("end_easting") - 2, r.at("end_northing") + 7, Pnt::kUnset));
            const int k = m.mask;
            if (k & Curve::GIVEN_RADIUS)
                c.setRadius(R);
            if (k & Curve::GIVEN_LENGTH)
                c.setLength(r.at("length"));
            if (k & Curve::GIVEN_CHORD)
                c.setChord(r.at("chord"));
            if (k & Curve::GIVEN_DELTA)
                c.setDelta(r.at("delta"));
            if (k & Curve::GIVEN_DEGREE_ARC)
                c.setDegreeArc(r.at("degree_arc"));
            if (k & Curve::GIVEN_DEGREE_CHORD)
                c.setDegreeChord(r.at("degree_chord"));
            if (k & Curve::GIVEN_DIR_START)
                c.setDirStartAttr(r.at("dir_start"));
            if (k & Curve::GIVEN_RADIUS_POINT)
                c.setCenter(new PointType(r.at("centre_easting"), r.at("centre_northing"), Pnt::kUnset));
            if (k & Curve::GIVEN_END)
                c.setEnd(new PointType(r.at("end_easting"), r.at("end_northing"), Pnt::kUnset));
            c.givenMask = k;
            ASSERT_EQ(c.CalcCurv(), 1) << what;

            SgExpectRel(c.getRadius(), R, 0, what + ": radius");
            SgExpectRel(c.getLength(), r.at("length"), 0, what + ": length");
            SgExpectRel(c.getChord(), r.at("chord"), 0, what + ": chord");
            SgExpectRel(c.getDelta(), r.at("delta"), 0, what + ": delta");
            SgExpectRel(c.getDegreeArc(), r.at("degree_arc"), 0, what + ": arc degree");
            SgExpectRel(c.getDegreeChord(), r.at("degree_chord"), 0, what + ": chord degree");
            SgExpectRel(c.getMidOrd(), r.at("mid_ord"), 0, what + ": middle ordinate");
            SgExpectRel(c.getDirStartAttr(), r.at("dir_start"), 1, what + ": start direction");
            SgExpectRel(c.getDirEndAttr(), r.at("dir_end"), 1, what + ": end direction");
            SgExpectRel(c.getDirStart(), r.at("dir_start"), 1, what + ": start direction of the arc");
            SgExpectRel(c.getDirEnd(), r.at("dir_end"), 1, what + ": end direction of the arc");
            SgExpectRel(c.getChordDir(), r.at("chord_dir"), 1, what + ": chord direction");
            Pnt centre, end;
            ASSERT_TRUE(c.getCenter()->GetPnt(centre, nullptr));
            ASSERT_TRUE(c.getEnd()->GetPnt(end, nullptr));
            SgExpectRel(centre.x, r.at("centre_easting"), R, what + ": radius point easting");
            SgExpectRel(centre.y, r.at("centre_northing"), R, what + ": radius point northing");
            SgExpectRel(end.x, r.at("end_easting"), R, what + ": end easting");
            SgExpectRel(end.y, r.at("end_northing"), R, what + ": end northing");
            if (std::isnan(r.at("tangent"))) {
                EXPECT_EQ(c.getPI(), nullptr) << what << ": a curve of 180 degrees or more has no PI";
                EXPECT_FALSE(c.hasValue_Tangent()) << what;
            } else {
                SgExpectRel(c.getTangent(), r.at("tangent"), 0, what + ": tangent");
                SgExpectRel(c.getExternal(), r.at("external"), 0, what + ": external");
                Pnt pi;
                ASSERT_NE(c.getPI(), nullptr) << what;
                ASSERT_TRUE(c.getPI()->GetPnt(pi, nullptr));
                SgExpectRel(pi.x, r.at("pi_easting"), R, what + ": PI easting");
                SgExpectRel(pi.y, r.at("pi_northing"), R, what + ": PI northing");
            }
            // The computed curve walks as the element it is.
            Pnt at;
            ASSERT_EQ(c.getPntAtDistanceOffset(at, r.at("length"), 0, 1), 1);
            EXPECT_NEAR(at.x, r.at("end_easting"), 1e-7) << what;
            EXPECT_NEAR(at.y, r.at("end_northing"), 1e-7) << what;
        }
    }
}

TEST(StakeoutGeometryTest, CurveRefusesValuesThatMakeNoCurve)
{
    struct Case {
        const char* name;
        int mask;
        double radius, chord, delta, length;
    };
    const Case cases[] = {
        {"radius 0 (a new calculator curve)", 2105, 0, 0, 0, 50},
        {"chord longer than the diameter", 2137, 10, 20.5, 0, 0},
        {"delta above a full turn", 3097, 10, 0, 361, 0},
        {"chord with a full-turn delta", 3145, 0, 10, 360, 0},
        {"chord and length alone", 1 | 8 | 32 | 64 | 2048, 0, 10, 0, 12},
        {"no start direction", 1 | 8 | 16 | 32, 10, 0, 0, 5},
        {"negative length", 2105, 10, 0, 0, -5},
    };
    for (const Case& k : cases) {
        Curve c;
        c.Init();
        c.setRadius(k.radius);
        c.setChord(k.chord);
        c.setDelta(k.delta);
        c.setLength(k.length);
        c.givenMask = k.mask;
        EXPECT_EQ(c.CalcCurv(), 0) << k.name;
        EXPECT_EQ(c.getRadius(), k.radius) << k.name << ": left unchanged";
    }
    // The radius point and an end in its start's direction make no arc.
    Curve c;
    c.Init();
    c.setCenter(new PointType(10, 0, Pnt::kUnset));
    c.setEnd(new PointType(-5, 0, Pnt::kUnset));
    c.givenMask = 15;
    EXPECT_EQ(c.CalcCurv(), 0);
}

TEST(StakeoutGeometryTest, SpiralFromItsMaskGivesBackTheOtherQuantities)
{
    for (const SgRow& r : SgReadCsv("spirals.csv")) {
        const std::string what = "spiral " + std::to_string(static_cast<int>(r.at("spiral")));
        std::unique_ptr<Spiral> s = SgSpiral(r);
        // Stale derived values that the computation must replace.
        s->setEnd(new PointType(1, 2, Pnt::kUnset));
        s->setPI(new PointType(3, 4, Pnt::kUnset));
        s->setTheta(1);
        s->givenMask = Spiral::kMaskStartRadiiLength;
        int status = 1;
        ASSERT_EQ(s->CalcSpiral(&status), 1) << what;
        const double L = r.at("length");
        Pnt end, pi;
        ASSERT_TRUE(s->getEnd()->GetPnt(end, nullptr));
        ASSERT_TRUE(s->getPI()->GetPnt(pi, nullptr));
        SgExpectRel(end.x, r.at("end_easting"), L, what + ": end easting");
        SgExpectRel(end.y, r.at("end_northing"), L, what + ": end northing");
        SgExpectRel(s->getDirEndAttr(), r.at("end_azimuth"), 1, what + ": end direction");
        SgExpectRel(s->getTheta(), r.at("theta"), 0, what + ": spiral angle");
        SgExpectRel(s->getTotalX(), r.at("total_x"), 0, what + ": total X");
        SgExpectRel(s->getTotalY(), r.at("total_y"), 0, what + ": total Y");
        SgExpectRel(s->getChord(), r.at("chord"), 0, what + ": chord");
        SgExpectRel(pi.x, r.at("pi_easting"), L, what + ": PI easting");
        SgExpectRel(pi.y, r.at("pi_northing"), L, what + ": PI northing");
        SgExpectRel(s->getTanLong(), r.at("tan_long"), 0, what + ": long tangent");
        SgExpectRel(s->getTanShort(), r.at("tan_short"), 0, what + ": short tangent");
        SgExpectRel(s->getConstant(), r.at("constant"), 0, what + ": constant");
    }
}

TEST(StakeoutGeometryTest, SpiralCurveSpiralChainsFromOneStart)
{
    // A transition group computed as the road editors do: the entry spiral
    // from its start, the curve (new, without an arc yet) moved to the
    // spiral's end and computed from its radius and length, the exit spiral
    // moved to the curve's end.
    const double R = 250, Ls = 60, Lc = 80, dir0 = 20;
    for (int rot : {1, 2}) {
        Spiral entry, exit;
        entry.setStart(new PointType(500000, 6000000, Pnt::kUnset));
        entry.setDirStartAttr(dir0);
        entry.setRadiusStartInfinite();
        entry.setRadiusEndValue(R);
        entry.setLength(Ls);
        entry.setRot(rot);
        exit.setRadiusStartValue(R);
        exit.setRadiusEndInfinite();
        exit.setLength(Ls);
        exit.setRot(rot);
        Curve curve;
        curve.setRot(rot);
        curve.setRadius(R);
        curve.setLength(Lc);
        curve.givenMask = Curve::kMaskRadiusLength;
        int status = 1;
        ASSERT_EQ(entry.CalcSpiral(&status), 1);
        curve.UpdateStart(entry.getEnd(), entry.getDirEnd(), 1);
        ASSERT_EQ(curve.CalcCurv(), 1);
        exit.UpdateStart(curve.getEnd(), curve.getDirEnd(), 1);
        ASSERT_EQ(exit.CalcSpiral(&status), 1);
        Pnt spiralEnd, curveStart, curveEnd, exitStart;
        entry.getEnd()->GetPnt(spiralEnd, nullptr);
        curve.getStart()->GetPnt(curveStart, nullptr);
        curve.getEnd()->GetPnt(curveEnd, nullptr);
        exit.getStart()->GetPnt(exitStart, nullptr);
        EXPECT_NEAR(dist(spiralEnd, curveStart, 1), 0, 1e-9) << rot;
        EXPECT_NEAR(dist(curveEnd, exitStart, 1), 0, 1e-9) << rot;
        // Turned by both spirals (L / 2R each) and the curve (L / R).
        const double turn = (Ls / R + Lc / R) * 180 / M_PI;
        EXPECT_NEAR(exit.getDirEnd(), NormalizeAzimuth(dir0 + (rot == 1 ? turn : -turn)), 1e-9) << rot;
    }
}

TEST(StakeoutGeometryTest, SpiralStatusTellsIncompleteFromImpossible)
{
    struct Case {
        const char* name;
        double r0, r1, length;   // r: 0 infinite, -1 finite 0.0 (not entered)
        int mask;
        int result, status;
    };
    const Case cases[] = {
        {"entry spiral", 0, 200, 80, 369, 1, 1},
        {"end radius not entered yet", 0, -1, 80, 369, 0, 0},
        {"length not entered yet", 0, 200, 0, 369, 0, 0},
        {"both radii infinite: a straight", 0, 0, 80, 369, 0, 1},
        {"equal radii: a circle", 300, 300, 80, 369, 0, 1},
        {"negative length", 0, 200, -5, 369, 0, 1},
        {"a mask without the length", 0, 200, 80, 369 & ~32, 0, 1},
    };
    for (const Case& k : cases) {
        Spiral s;
        s.setStart(new PointType(100, 200, Pnt::kUnset));
        s.setDirStartAttr(45);
        s.setLength(k.length);
        auto radius = [](double v, auto inf, auto value) {
            if (v == 0)
                inf();
            else
                value(v < 0 ? 0.0 : v);
        };
        radius(k.r0, [&] { s.setRadiusStartInfinite(); }, [&](double v) { s.setRadiusStartValue(v); });
        radius(k.r1, [&] { s.setRadiusEndInfinite(); }, [&](double v) { s.setRadiusEndValue(v); });
        s.givenMask = k.mask;
        int status = 1;
        EXPECT_EQ(s.CalcSpiral(&status), k.result) << k.name;
        EXPECT_EQ(status, k.status) << k.name;
    }
}

// ---- Slope staking --------------------------------------------------------------

// The hinge at (1000, 2000, 50), the slope running east (azimuth 90): a rod
// at easting 1000 + t stands t out from the hinge.
Pnt SgRod(double t, double z, double across = 0)
{
    return Pnt(nullptr, 1000 + t, 2000 + across, z);
}

TEST(StakeoutGeometryTest, SlopeStakingCatchPointsByHand)
{
    struct Case {
        const char* name;
        double cut, fill;             // ratios (vertical per horizontal)
        std::vector<Pnt> rods;
        double t, z;                  // expected catch: distance out, elevation
        int usingCut;
        double cutFillAtLast;         // slope minus ground at the last rod
    };
    const Case cases[] = {
        // Level ground 4 above the hinge, cut 1:2 (ratio 0.5): the slope
        // reaches 54 at 8 out, wherever the rod stands.
        {"level ground in cut", 0.5, 0.5, {SgRod(3, 54)}, 8, 54, 1, 1.5 - 4},
        // Level ground 3 below, fill 1:1.5 (ratio 2/3): 4.5 out at 47.
        {"level ground in fill", 0.5, 2.0 / 3, {SgRod(10, 47)}, 4.5, 47, 0, 50 - 10 * 2.0 / 3 - 47},
        // Ground rising 1 in 10 from 51 at the hinge, cut ratio 0.5: the rod
        // at 2 (51.2) stands above the slope (51), the one at 6 (51.6) below
        // it (53); between them the ground meets the slope at
        // 2 + 0.2 * 4 / 1.6 = 2.5, where both are at 51.25.
        {"rising ground, two rods either side", 0.5, 0.5, {SgRod(2, 51.2), SgRod(6, 51.6)}, 2.5, 51.25, 1,
         53 - 51.6},
        // Ground falling 1 in 5 from 49 at the hinge, fill ratio 0.5: the
        // rods at 1 (48.8, 0.7 below the slope) and 3 (48.4, 0.1 below) lie
        // on one side; their secant (grade 0.3 against the slope, above a
        // tenth of its ratio) meets it at 3 + 0.1 / 0.3 = 3.333, at
        // 50 - 1.667 = 48.333, where the ground is too.
        {"falling ground, two rods on one side", 0.5, 0.5, {SgRod(1, 48.8), SgRod(3, 48.4)}, 10.0 / 3,
         50 - 5.0 / 3, 0, 48.5 - 48.4},
        // Ground parallel to the slope: the secant is useless and the level
        // estimate from the last rod stands (54.5 - 50) / 0.5 = 9.
        {"ground parallel to the cut slope", 0.5, 0.5, {SgRod(5, 54), SgRod(6, 54.5)}, 9, 54.5, 1, 53 - 54.5},
        // A vertical face (slope 0 made a huge ratio): the catch is at the
        // hinge's line, at the ground's elevation.
        {"vertical cut face", 99999999999.0, 0.5, {SgRod(2, 53)}, 0, 53, 1, 50 + 99999999999.0 * 2 - 53},
        // The rod 2 off the slope's line counts only by its distance out.
        {"rod beside the line", 0.5, 0.5, {SgRod(3, 54, 2.0)}, 8, 54, 1, 1.5 - 4},
        // The rod standing still refreshes its reading: only the latest counts.
        {"rod re-read in place", 0.5, 0.5, {SgRod(3, 60), SgRod(3.0004, 54)}, 8, 54, 1, 51.5002 - 54},
        // A rod that crosses from cut to fill starts the fill's own samples.
        {"from cut ground to fill ground", 0.5, 1.0, {SgRod(4, 52), SgRod(7, 47)}, 3, 47, 0, 43 - 47},
    };
    for (const Case& k : cases) {
        ASSERT_EQ(slopestk_activate(1, Pnt(nullptr, 1000, 2000, 50), 90.0, k.cut, k.fill), 1) << k.name;
        for (const Pnt& rod : k.rods)
            EXPECT_EQ(slopestk_pnt(rod), 1) << k.name;
        Pnt c;
        ASSERT_EQ(slopestk_getCalcdCatchPnt(c), 1) << k.name;
        EXPECT_NEAR(c.x, 1000 + k.t, 1e-9) << k.name;
        EXPECT_NEAR(c.y, 2000, 1e-9) << k.name;
        EXPECT_NEAR(c.z, k.z, 1e-9) << k.name;
        EXPECT_EQ(slopestk_getUsingCutSlope(), k.usingCut) << k.name;
        EXPECT_NEAR(slopestk_getCutFillToSlope(k.rods.back()), k.cutFillAtLast,
                    1e-9 * std::max(1.0, std::fabs(k.cutFillAtLast)))
            << k.name;
        slopestk_done();
    }
}

TEST(StakeoutGeometryTest, SlopeStakingConvergesAsTheRodFollowsIt)
{
    // Ground rising 1 in 4 from 51 at the hinge (z = 51 + t / 4), cut 1:1:
    // the catch is at t = 4/3, z = 51.333... The rod starts 10 out and goes
    // where each answer sends it.
    ASSERT_EQ(slopestk_activate(-1, Pnt(nullptr, 0, 0, 50), 270.0, 1.0, 1.0), 1);
    double t = 10;
    for (int i = 0; i < 4; ++i) {
        slopestk_pnt(Pnt(nullptr, -t, 0, 51 + t / 4));
        Pnt c;
        ASSERT_EQ(slopestk_getCalcdCatchPnt(c), 1);
        t = -c.x;
    }
    EXPECT_NEAR(t, 4.0 / 3, 1e-9);
    slopestk_done();
}

TEST(StakeoutGeometryTest, SlopeStakingRefusesWhatItCannotUse)
{
    Pnt c;
    slopestk_done();
    EXPECT_EQ(slopestk_getCalcdCatchPnt(c), 0) << "not started";
    EXPECT_EQ(slopestk_getCutFillToSlope(SgRod(1, 50)), kCogoUnset);
    EXPECT_EQ(slopestk_activate(1, Pnt(nullptr, 1000, 2000, Pnt::kUnset), 90, 1, 1), 0) << "hinge without elevation";
    EXPECT_EQ(slopestk_activate(1, Pnt(nullptr, 1000, 2000, 50), 90, 0, 1), 0) << "a flat cut never meets";
    ASSERT_EQ(slopestk_activate(1, Pnt(nullptr, 1000, 2000, 50), 90, 1, 1), 1);
    EXPECT_EQ(slopestk_getCalcdCatchPnt(c), 0) << "no rod yet";
    EXPECT_EQ(slopestk_pnt(SgRod(1, Pnt::kUnset)), 0) << "a rod without elevation is no sample";
    EXPECT_EQ(slopestk_getCalcdCatchPnt(c), 0);
    EXPECT_EQ(slopestk_getCutFillToSlope(SgRod(1, Pnt::kUnset)), kCogoUnset);
    EXPECT_EQ(slopestk_getUsingCutSlope(), 0);
    slopestk_done();
}

// ---- Lines, aims, points ----------------------------------------------------------

TEST(StakeoutGeometryTest, LineDistanceAndOffset)
{
    const Pnt a(nullptr, 1000, 1000, Pnt::kUnset), b(nullptr, 1030, 1040, Pnt::kUnset);   // 50 long, 3-4-5
    struct Case {
        const char* name;
        Pnt p;
        int result;
        double along, offset;
    };
    const Case cases[] = {
        {"on the line half way", Pnt(nullptr, 1015, 1020, 0), 1, 25, 0},
        {"right of the line", Pnt(nullptr, 1015 + 4, 1020 - 3, 0), 1, 25, 5},
        {"left of the line, before the start", Pnt(nullptr, 1000 - 6 - 4, 1000 - 8 + 3, 0), 1, -10, -5},
        {"beyond the end", Pnt(nullptr, 1036, 1048, 0), 1, 60, 0},
        {"the start itself", a, 1, 0, 0},
        {"no easting", Pnt(nullptr, Pnt::kUnset, 1020, 0), 0, -7, -7},
    };
    for (const Case& k : cases) {
        double along = -7, offset = -7;
        EXPECT_EQ(stacalc_lineDistOff(a, b, k.p, &along, &offset), k.result) << k.name;
        EXPECT_NEAR(along, k.along, 1e-9) << k.name;
        EXPECT_NEAR(offset, k.offset, 1e-9) << k.name;
    }
    double along = -7;
    EXPECT_EQ(stacalc_lineDistOff(a, a, b, &along, nullptr), 0) << "a line of no length";
    EXPECT_EQ(along, -7);
}

TEST(StakeoutGeometryTest, AimAtAPoint)
{
    // Station at (5000, 5000, 100), instrument 1.5 up; backsight azimuth 45
    // read as 10.
    const Pnt station(nullptr, 5000, 5000, 100);
    struct Case {
        const char* name;
        Pnt target;
        double ht;
        int result;
        double hz, zenith, slope;
    };
    const double h = std::hypot(30.0, 40.0);   // 50
    const Case cases[] = {
        // Azimuth 36.87 (3-4-5 to the north-east): 10 + 36.87 - 45.
        {"target up the hill", Pnt(nullptr, 5030, 5040, 106.5), 2.0, 1, 10 + std::atan2(30, 40) * 180 / M_PI - 45,
         std::atan2(h, 7.0) * 180 / M_PI, std::hypot(h, 7.0)},
        // Due south-west: 10 + 225 - 45 = 190.
        {"target level", Pnt(nullptr, 5000 - 30, 5000 - 30, 99.5), 2.0, 1, 190, 90, std::hypot(30.0, 30.0)},
        {"target without elevation: aimed level", Pnt(nullptr, 5000, 4990, Pnt::kUnset), 2.0, 1, 10 + 180 - 45, 90,
         10},
        {"target on the station", Pnt(nullptr, 5000, 5000, 120), 2.0, 0, -1, -1, -1},
        {"target without northing", Pnt(nullptr, 5000, Pnt::kUnset, 120), 2.0, 0, -1, -1, -1},
    };
    for (const Case& k : cases) {
        Shot shot;
        shot.m_HzAngle = shot.m_VAngle = shot.m_SlopeDist = -1;
        EXPECT_EQ(shotcalc_shotToPnt(shot, 10.0, 45.0, station, 1.5, k.ht, k.target), k.result) << k.name;
        if (k.result == 0) {
            EXPECT_EQ(shot.m_HzAngle, -1) << k.name << ": the shot is left as it was";
            continue;
        }
        EXPECT_NEAR(shot.m_HzAngle, NormalizeAzimuth(k.hz), 1e-9) << k.name;
        EXPECT_NEAR(shot.m_VAngle, k.zenith, 1e-9) << k.name;
        EXPECT_NEAR(shot.m_SlopeDist, k.slope, 1e-9) << k.name;
    }
    // The aim and the library's own reduction of a shot agree.
    Shot shot;
    ASSERT_EQ(shotcalc_shotToPnt(shot, 0, 0, station, 1.5, 2.0, Pnt(nullptr, 5030, 5040, 106.5)), 1);
    EXPECT_NEAR(hdist(shot), 50, 1e-9);
    EXPECT_NEAR(vdist(shot), 7, 1e-9);
}

TEST(StakeoutGeometryTest, StakedAndStakablePoints)
{
    struct Case {
        const char* name;
        int role, order;
        double easting;
        int stakedNoList, stakedList, stakableNoList, stakableList;
    };
    const Case cases[] = {
        {"plain point", 0, 0, 10, 0, 0, 1, 0},
        {"listed to stake", 2, 3, 10, 0, 0, 1, 1},
        {"staked", 3, 3, 10, 1, 1, 0, 0},
        {"kept off the list", 8, 4, 10, 0, 1, 1, 0},
        {"listed but without coordinates", 2, 1, Pnt::kUnset, 0, 0, 0, 0},
    };
    for (const Case& k : cases) {
        CgPoint p(L"P", k.easting, 20, 1);
        p.setRole(k.role);
        p.SetStakeOrder(k.order);
        EXPECT_EQ(PointType::IsPointStaked(&p, 0), k.stakedNoList) << k.name;
        EXPECT_EQ(PointType::IsPointStaked(&p, 1), k.stakedList) << k.name;
        EXPECT_EQ(PointType::IsPointStakable(&p, 0), k.stakableNoList) << k.name;
        EXPECT_EQ(PointType::IsPointStakable(&p, 1), k.stakableList) << k.name;
    }
    EXPECT_EQ(PointType::IsPointStaked(nullptr, 1), 0);
    EXPECT_EQ(PointType::IsPointStakable(nullptr, 0), 0);
}

TEST(StakeoutGeometryTest, DifazmTurnsFromTheFirstToTheSecond)
{
    // b - a within a half turn: callers that want a - b negate it.
    EXPECT_DOUBLE_EQ(difazm(10, 30), 20);
    EXPECT_DOUBLE_EQ(difazm(350, 10), 20);
    EXPECT_DOUBLE_EQ(difazm(10, 350), -20);
    EXPECT_DOUBLE_EQ(difazm(0, 180), 180);
    EXPECT_EQ(difazm(kCogoUnset, 10), kCogoUnset);
}

} // namespace
