// The mean orientation of several backsights: corrections on both sides of
// north, one, none used and none at all, distance weights (and backsights
// at the station), a negative mean reported within the turn, and the
// azimuths of the four quarters.
#include "MultiBacksight.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kArcSecond = 1.0 / 3600.0;

// A backsight at (east, north) from a station at the origin whose reading
// gives the correction (degrees, may be negative).
void AddWithCorrection(CMultiBacksight& mean, double east, double north, double correction)
{
    const double azimuth = CMultiBacksight::Azimuth(0.0, 0.0, east, north);
    mean.AddBacksight(Pnt(L"B", east, north, 0.0), Shot{azimuth - correction, 90.0, 100.0, 0.0});
}

class MultiBacksightTest : public ::testing::Test {
protected:
    void SetUp() override { m_mean.m_Station = Pnt(L"S", 0.0, 0.0, 0.0); }
    CMultiBacksight m_mean;
    double m_result = -1.0;
    double m_sd = -1.0;
};

} // namespace

TEST_F(MultiBacksightTest, CorrectionsEitherSideOfNorthMeanToNorth)
{
    AddWithCorrection(m_mean, 0.0, 100.0, -10.0 * kArcSecond);   // 359°59'50"
    AddWithCorrection(m_mean, 100.0, 0.0, 10.0 * kArcSecond);    // 0°00'10"
    EXPECT_TRUE(m_mean.ComputeCorrection(1, m_result, m_sd));
    EXPECT_NEAR(m_result < 180.0 ? m_result : m_result - 360.0, 0.0, 1e-9);
    ASSERT_EQ(m_mean.m_Residuals.size(), 2u);
    EXPECT_NEAR(m_mean.m_Corrections[0], 360.0 - 10.0 * kArcSecond, 1e-9);
    EXPECT_NEAR(m_mean.m_Residuals[0], 10.0 * kArcSecond, 1e-9);
    EXPECT_NEAR(m_mean.m_Residuals[1], -10.0 * kArcSecond, 1e-9);
    EXPECT_NEAR(m_sd, 10.0 * kArcSecond, 1e-9);
}

TEST_F(MultiBacksightTest, OneNoneUsedAndNone)
{
    // None at all.
    EXPECT_FALSE(m_mean.ComputeCorrection(1, m_result, m_sd));
    EXPECT_EQ(m_result, 0.0);
    EXPECT_EQ(m_sd, 0.0);
    EXPECT_TRUE(m_mean.m_Corrections.empty());
    EXPECT_TRUE(m_mean.m_Residuals.empty());

    // One: the mean is its correction, its residual 0, no spread.
    AddWithCorrection(m_mean, 30.0, 40.0, 0.25);
    EXPECT_FALSE(m_mean.ComputeCorrection(1, m_result, m_sd));
    EXPECT_NEAR(m_result, 0.25, 1e-9);
    EXPECT_NEAR(m_mean.m_Residuals[0], 0.0, 1e-12);
    EXPECT_EQ(m_sd, 0.0);

    // None used: mean 0, every backsight still gets its values against it.
    AddWithCorrection(m_mean, -50.0, 0.0, -0.5);
    m_mean.m_Used = {0, 0};
    EXPECT_FALSE(m_mean.ComputeCorrection(1, m_result, m_sd));
    EXPECT_EQ(m_result, 0.0);
    EXPECT_EQ(m_sd, 0.0);
    ASSERT_EQ(m_mean.m_Corrections.size(), 2u);
    EXPECT_NEAR(m_mean.m_Corrections[1], 359.5, 1e-9);
    EXPECT_NEAR(m_mean.m_Residuals[0], -0.25, 1e-9);
    EXPECT_NEAR(m_mean.m_Residuals[1], 0.5, 1e-9);
    // A backsight without its flags does not take part.
    m_mean.m_Used = {1};
    EXPECT_FALSE(m_mean.ComputeCorrection(1, m_result, m_sd));
    EXPECT_NEAR(m_result, 0.25, 1e-9);
}

TEST_F(MultiBacksightTest, WeightsByDistance)
{
    AddWithCorrection(m_mean, 10.0, 0.0, 10.0 * kArcSecond);    // near
    AddWithCorrection(m_mean, 0.0, -30.0, 50.0 * kArcSecond);   // far
    ASSERT_TRUE(m_mean.ComputeCorrection(1, m_result, m_sd));
    EXPECT_NEAR(m_result, 40.0 * kArcSecond, 1e-9);   // (10 x 10 + 50 x 30) / 40
    ASSERT_TRUE(m_mean.ComputeCorrection(0, m_result, m_sd));
    EXPECT_NEAR(m_result, 30.0 * kArcSecond, 1e-9);
    EXPECT_NEAR(m_sd, 20.0 * kArcSecond, 1e-9);
}

TEST_F(MultiBacksightTest, BacksightsAtTheStationWeighEqually)
{
    // All used backsights on the station: no distance to weight by, and no
    // 0/0 in the mean.
    m_mean.AddBacksight(Pnt(L"B1", 0.0, 0.0, 0.0), Shot{350.0, 90.0, 0.0, 0.0});
    m_mean.AddBacksight(Pnt(L"B2", 0.0, 0.0, 0.0), Shot{10.0, 90.0, 0.0, 0.0});
    EXPECT_TRUE(m_mean.ComputeCorrection(1, m_result, m_sd));
    EXPECT_TRUE(std::isfinite(m_result));
    EXPECT_NEAR(m_result, 0.0, 1e-9);
    EXPECT_NEAR(m_sd, 10.0, 1e-9);
}

TEST_F(MultiBacksightTest, NegativeMeanIsReportedWithinTheTurn)
{
    AddWithCorrection(m_mean, 0.0, 100.0, -10.0 * kArcSecond);
    AddWithCorrection(m_mean, 0.0, -100.0, 0.0);
    ASSERT_TRUE(m_mean.ComputeCorrection(0, m_result, m_sd));
    EXPECT_NEAR(m_result, 360.0 - 5.0 * kArcSecond, 1e-9);   // 359°59'55"
    EXPECT_NEAR(m_mean.m_Residuals[0], 5.0 * kArcSecond, 1e-9);
    EXPECT_NEAR(m_mean.m_Residuals[1], -5.0 * kArcSecond, 1e-9);
}

TEST(MultiBacksightAzimuth, FourQuarters)
{
    struct Row {
        double east, north, azimuth;
    };
    for (const Row& r : {Row{0.0, 5.0, 0.0}, Row{5.0, 0.0, 90.0}, Row{0.0, -5.0, 180.0}, Row{-5.0, 0.0, 270.0},
                         Row{-5.0, 5.0, 315.0}}) {
        EXPECT_NEAR(CMultiBacksight::Azimuth(100.0, 200.0, 100.0 + r.east, 200.0 + r.north), r.azimuth, 1e-9)
            << r.east << " " << r.north;
    }
}
