// The survey library's shot, angle, intersection, resection and matrix
// operations, on exact 3-4-5 geometry where a result can be checked by hand.
#include "Cogo.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kUnsetValueLib = -99999999.0;

TEST(SurveyLibrary, AngleReductions)
{
    struct Row {
        double a, b, difference;
    };
    const Row rows[] = {
        {10.0, 20.0, 10.0},   {20.0, 10.0, -10.0}, {350.0, 10.0, 20.0},
        {10.0, 350.0, -20.0}, {0.0, 180.0, 180.0}, {180.0, 0.0, 180.0},
        {90.0, 450.0, 0.0},   {0.0, -190.0, 170.0},
    };
    for (const Row& r : rows)
        EXPECT_NEAR(difazm(r.a, r.b), r.difference, 1e-12) << r.a << " -> " << r.b;
    EXPECT_EQ(difazm(kUnsetValueLib, 10.0), kUnsetValueLib);

    EXPECT_DOUBLE_EQ(normang(-90.0), 270.0);
    EXPECT_DOUBLE_EQ(normang(720.5), 0.5);
    EXPECT_EQ(normang(kUnsetValueLib), kUnsetValueLib) << "the unset value is kept";
    EXPECT_DOUBLE_EQ(rvrs_azm(10.0), 190.0);
    EXPECT_DOUBLE_EQ(rvrs_azm(270.0), 90.0);
    EXPECT_EQ(rvrs_azm(kUnsetValueLib), kUnsetValueLib);
    EXPECT_TRUE(defined(0.0));
    EXPECT_FALSE(defined(kUnsetValueLib));
    EXPECT_EQ(crds_xyDefined(Pnt(L"A", 1.0, 2.0, kUnsetValueLib)), 1);
    EXPECT_EQ(crds_xyDefined(Pnt(L"A", kUnsetValueLib, 2.0, 3.0)), 0);
}

TEST(SurveyLibrary, ShotComponentsAndLegs)
{
    // A 5 m shot rising 3 m over 4 m: zenith atan2(4, 3).
    const double zenith = std::atan2(4.0, 3.0) * 180.0 / M_PI;
    const Shot up{0.0, zenith, 5.0, 0.0};
    EXPECT_NEAR(hdist(up), 4.0, 1e-12);
    EXPECT_NEAR(vdist(up), 3.0, 1e-12);
    EXPECT_EQ(hdist(Shot{0.0, 90.0, kUnsetValueLib, 0.0}), kUnsetValueLib);
    // The same line read on face II (zenith 360 - z) lies as far away.
    const Shot faceTwo{180.0, 360.0 - zenith, 5.0, 0.0};
    EXPECT_NEAR(hdist(faceTwo), 4.0, 1e-12);
    EXPECT_NEAR(vdist(faceTwo), 3.0, 1e-12);
    EXPECT_NEAR(hdist(Shot{0.0, 300.0, 100.0, 0.0}), 86.6025, 1e-4);

    double z = 0.0, slope = 0.0;
    ASSERT_EQ(tscalc_zenithAndSlopeFromHV(&z, &slope, 4.0, 3.0), 1);
    EXPECT_NEAR(z, zenith, 1e-12) << "uphill: below 90";
    EXPECT_NEAR(slope, 5.0, 1e-12);
    ASSERT_EQ(tscalc_zenithAndSlopeFromHV(&z, &slope, 4.0, -3.0), 1);
    EXPECT_NEAR(z, 180.0 - zenith, 1e-12) << "downhill: between 90 and 180";
    EXPECT_NEAR(slope, 5.0, 1e-12);
    ASSERT_EQ(tscalc_zenithAndSlopeFromHV(&z, &slope, 4.0, 0.0), 1);
    EXPECT_DOUBLE_EQ(z, 90.0);
    EXPECT_EQ(tscalc_zenithAndSlopeFromHV(&z, &slope, 0.0, 0.0), 0) << "no leg, no angle";
    EXPECT_EQ(tscalc_zenithAndSlopeFromHV(&z, &slope, kUnsetValueLib, 1.0), 0);

    Pnt out;
    ASSERT_EQ(trav(Pnt(L"S", 100.0, 200.0, 10.0), std::atan2(3.0, 4.0) * 180.0 / M_PI, 5.0, out), 1);
    EXPECT_NEAR(out.x, 103.0, 1e-9);
    EXPECT_NEAR(out.y, 204.0, 1e-9);
    EXPECT_DOUBLE_EQ(out.z, 10.0);
    EXPECT_EQ(trav(Pnt(L"S", 100.0, 200.0, 10.0), kUnsetValueLib, 5.0, out), 0);
}

TEST(SurveyLibrary, IntersectionKinds)
{
    // A at the origin, B 5 m east; C of the 3-4-5 triangle north of AB:
    // AC = 4, BC = 3.
    const Pnt a(L"A", 0.0, 0.0, kUnsetValueLib);
    const Pnt b(L"B", 5.0, 0.0, kUnsetValueLib);
    // C: along AB 3.2, off it 2.4 (north).
    const double cx = 3.2, cy = 2.4;
    const double fromA = std::atan2(cx, cy) * 180.0 / M_PI;
    const double fromB = std::atan2(cx - 5.0, cy) * 180.0 / M_PI + 360.0;
    Pnt r[2];

    ASSERT_EQ(intersect(r, 1, a, fromA, b, fromB), 1);
    EXPECT_NEAR(r[0].x, cx, 1e-9);
    EXPECT_NEAR(r[0].y, cy, 1e-9);
    EXPECT_EQ(intersect(r, 1, a, 0.0, b, 180.0), 0) << "parallel";

    // Due east from A, 3 m from B: the nearer crossing first.
    ASSERT_EQ(intersect(r, 2, a, 90.0, b, 3.0), 2);
    EXPECT_NEAR(r[0].x, 2.0, 1e-9);
    EXPECT_NEAR(r[1].x, 8.0, 1e-9);
    EXPECT_NEAR(r[1].y, 0.0, 1e-9);
    // Towards C, the line touches the circle about B at C.
    ASSERT_GE(intersect(r, 2, a, fromA, b, 3.0), 1);
    EXPECT_NEAR(r[0].x, cx, 1e-6);
    EXPECT_NEAR(r[0].y, cy, 1e-6);
    EXPECT_EQ(intersect(r, 2, a, 0.0, b, 3.0), 0) << "the northward line misses the circle";

    // Distances 4 and 3: C north of AB (left of A->B) and its mirror south.
    ASSERT_EQ(intersect(r, 3, a, 4.0, b, 3.0), 2);
    EXPECT_NEAR(r[0].x, cx, 1e-9);
    EXPECT_NEAR(r[0].y, -cy, 1e-9) << "right of A->B first";
    EXPECT_NEAR(r[1].x, cx, 1e-9);
    EXPECT_NEAR(r[1].y, cy, 1e-9);
    ASSERT_EQ(intersect(r, 3, a, 2.0, b, 3.0), 1) << "touching circles";
    EXPECT_NEAR(r[0].x, 2.0, 1e-9);
    EXPECT_EQ(intersect(r, 3, a, 1.0, b, 1.0), 0) << "too short to meet";
    EXPECT_EQ(intersect(r, 3, a, 1.0, a, 1.0), 0) << "concentric";
    EXPECT_LT(intersect(r, 4, a, 1.0, b, 1.0), 1);
    EXPECT_LT(intersect(r, 2, Pnt(), 1.0, b, 1.0), 1) << "an unset point";
}

TEST(SurveyLibrary, TwoPointResection)
{
    // Station C of the 3-4-5 triangle sees A at 4 m and B at 3 m, level.
    const Pnt a(L"A", 0.0, 0.0, 0.0);
    const Pnt b(L"B", 5.0, 0.0, 0.0);
    const double cx = 3.2, cy = 2.4;
    // Circle readings are the azimuths plus an unknown orientation (37).
    const double toA = std::atan2(-cx, -cy) * 180.0 / M_PI + 360.0;
    const double toB = std::atan2(5.0 - cx, -cy) * 180.0 / M_PI + 360.0;
    const Shot shotA{normang(toA + 37.0), 90.0, 4.0, 0.0};
    const Shot shotB{normang(toB + 37.0), 90.0, 3.0, 0.0};
    Pnt station;
    ASSERT_EQ(resect_twoPnt(station, nullptr, nullptr, nullptr, nullptr, shotA, shotB, a, b, 0, 0), 1);
    EXPECT_NEAR(station.x, cx, 1e-9);
    EXPECT_NEAR(station.y, cy, 1e-9);
    // The same shots taken in the other order give the same station.
    ASSERT_EQ(resect_twoPnt(station, nullptr, nullptr, nullptr, nullptr, shotB, shotA, b, a, 0, 0), 1);
    EXPECT_NEAR(station.y, cy, 1e-9);
    ASSERT_EQ(resect_twoPnt(station, nullptr, nullptr, nullptr, nullptr, shotA,
                            Shot{0.0, 90.0, kUnsetValueLib, 0.0}, a, b, 0, 0),
              0)
        << "a shot without a distance";
}

TEST(SurveyLibrary, Matrices)
{
    double** m = dalloc2d(2, 2);
    m[0][0] = 4.0;
    m[0][1] = 3.0;
    m[1][0] = 6.0;
    m[1][1] = 3.0;
    double** copy = dalloc2d(2, 2);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            copy[r][c] = m[r][c];
    ASSERT_EQ(dinvert2d(m, 2), 0);
    double** product = dalloc2d(2, 2);
    ASSERT_EQ(dmult2d(copy, 2, 2, m, 2, 2, product, 0), 0);
    EXPECT_NEAR(product[0][0], 1.0, 1e-12);
    EXPECT_NEAR(product[0][1], 0.0, 1e-12);
    EXPECT_NEAR(product[1][0], 0.0, 1e-12);
    EXPECT_NEAR(product[1][1], 1.0, 1e-12);
    // Transposed: A^T A of [[1, 2], [3, 4]] is [[10, 14], [14, 20]].
    double** a = dalloc2d(2, 2);
    a[0][0] = 1.0;
    a[0][1] = 2.0;
    a[1][0] = 3.0;
    a[1][1] = 4.0;
    ASSERT_EQ(dmult2d(a, 2, 2, a, 2, 2, product, 1), 0);
    EXPECT_DOUBLE_EQ(product[0][0], 10.0);
    EXPECT_DOUBLE_EQ(product[0][1], 14.0);
    EXPECT_DOUBLE_EQ(product[1][1], 20.0);
    double* v = dalloc1d(2);
    double* out = dalloc1d(2);
    v[0] = 1.0;
    v[1] = -1.0;
    dmult2d1d(a, 2, 2, v, out);
    EXPECT_DOUBLE_EQ(out[0], -1.0);
    EXPECT_DOUBLE_EQ(out[1], -1.0);
    EXPECT_NE(dmult2d(a, 2, 2, a, 3, 2, product, 0), 0) << "sizes that do not fit";
    dclear2d(a, 2, 2);
    EXPECT_NE(dinvert2d(a, 2), 0) << "singular";
    a[0][0] = 1.0;
    a[0][1] = 2.0;
    a[1][0] = 2.0;
    a[1][1] = 4.0;
    EXPECT_NE(dinvert2d(a, 2), 0) << "dependent rows";
    dfree1d(v);
    dfree1d(out);
    dfree2d(a, 2);
    dfree2d(m, 2);
    dfree2d(copy, 2);
    dfree2d(product, 2);
}

} // namespace
