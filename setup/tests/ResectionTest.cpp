// The resection computation: the station from observations generated at a
// known station, with and without noise (against an independent solve of
// the same weighted system), the counting of equations, the starts, the
// failures, the elevation and the residuals.
#include "SetupDlgTestSupport.h"

#include "CgPoint.h"
#include "Resection.h"

#include <Eigen/Dense>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace resectiontest {

using setupdlgtest::SetupDlgTest;

constexpr double kRes = 0.017453292519943334;
constexpr double kNoDistance = -99999999.0;

struct Known {
    const wchar_t* id;
    double e, n, z;
};

// Four prisms about the station (E 5000, N 3000, Z 50).
const Known kPrisms[] = {
    {L"P1", 5100.0, 3080.0, 52.5},
    {L"P2", 4930.0, 3120.0, 48.2},
    {L"P3", 4890.0, 2920.0, 55.0},
    {L"P4", 5060.0, 2850.0, 49.1},
};

class ResectionTest : public SetupDlgTest {
protected:
    void SetUp() override
    {
        SetupDlgTest::SetUp();
        for (const Known& k : kPrisms)
            m_points.push_back(std::make_unique<CgPoint>(k.id, k.e, k.n, k.z));
    }
    // The shot an instrument on (e, n, z) with height hi, its circle
    // turned by orientation, reads to a point with a target of height ht.
    static Shot ShotTo(const CgPoint& p, double e, double n, double z, double hi, double ht, double orientation,
                       bool distance = true, bool face2 = false)
    {
        const double de = p.getEasting() - e, dn = p.getNorthing() - n;
        const double hd = std::hypot(de, dn);
        const double dz = (p.getElevation() + ht) - (z + hi);
        double hz = std::atan2(de, dn) / kRes - orientation;
        double zenith = std::atan2(hd, dz) / kRes;
        if (face2) {
            hz += 180.0;
            zenith = 360.0 - zenith;
        }
        hz = std::fmod(hz + 720.0, 360.0);
        Shot shot;
        shot.m_HzAngle = hz;
        shot.m_VAngle = zenith;
        shot.m_SlopeDist = distance ? std::hypot(hd, dz) : kNoDistance;
        shot.m_TargetHeight = ht;
        return shot;
    }
    Shot Exact(int i, bool distance = true, bool face2 = false)
    {
        return ShotTo(*m_points[i], 5000.0, 3000.0, 50.0, 1.5, 1.8, 37.25, distance, face2);
    }
    std::vector<std::unique_ptr<CgPoint>> m_points;
};

} // namespace resectiontest

using resectiontest::ResectionTest;
using resectiontest::kRes;
using resectiontest::kNoDistance;

TEST_F(ResectionTest, NoiseFreeStationsAreRecovered)
{
    struct Case {
        const char* what;
        std::vector<int> points;
        std::vector<bool> distance, face2;
        bool elevation;
    };
    const Case cases[] = {
        {"two distances, one degree of freedom", {0, 1}, {true, true}, {false, false}, true},
        {"four directions, three-point start", {0, 1, 2, 3}, {false, false, false, false}, {false, false, false, false}, false},
        {"mixed with a face-II shot", {0, 1, 2, 3}, {true, false, true, false}, {false, true, true, false}, true},
        {"all distances", {0, 1, 2, 3}, {true, true, true, true}, {false, false, false, false}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CResection res;
        res.m_InstrumentHeight = 1.5;
        for (std::size_t i = 0; i < c.points.size(); ++i)
            res.AddObservation(m_points[c.points[i]].get(), Exact(c.points[i], c.distance[i], c.face2[i]));
        ASSERT_EQ(res.Compute(), 1) << res.GetMessage().GetString();
        EXPECT_EQ(res.m_Result, 1);
        EXPECT_NEAR(res.m_StationEasting, 5000.0, 1e-6);
        EXPECT_NEAR(res.m_StationNorthing, 3000.0, 1e-6);
        if (c.elevation)
            EXPECT_NEAR(res.m_StationElevation, 50.0, 1e-6);
        else
            EXPECT_EQ(res.m_StationElevation, kNoDistance);
        Pnt station;
        res.GetStationPnt(station);
        EXPECT_EQ(station.x, res.m_StationEasting);
        const structResectionObs* reference = res.GetFirst();
        EXPECT_EQ(reference->m_HzResidual, kNoDistance) << "the reference direction has no residual";
        for (structResectionObs* obs = res.GetNext(); obs; obs = res.GetNext())
            EXPECT_NEAR(obs->m_HzResidual, 0.0, 1e-8);
        CString expected;
        expected.Format(Text(15058), L"0.000m", L"0.000m");
        EXPECT_EQ(res.GetMessage(), expected);
    }
}

// With noise, the station, its precision and the residuals equal those of
// the same weighted system solved independently (Gauss-Newton with a full
// LDLT solve and a dense weight matrix).
TEST_F(ResectionTest, NoisyStationMatchesAnIndependentSolve)
{
    std::mt19937 random(4711);
    std::normal_distribution<double> angleNoise(0.0, 5.0 / 3600.0), distanceNoise(0.0, 0.004);
    CResection res;
    res.m_InstrumentHeight = 1.5;
    for (int i = 0; i < 4; ++i) {
        Shot shot = Exact(i, i != 3);
        shot.m_HzAngle += angleNoise(random);
        if (i != 3)
            shot.m_SlopeDist += distanceNoise(random);
        res.AddObservation(m_points[i].get(), shot);
    }
    ASSERT_EQ(res.Compute(), 1) << res.GetMessage().GetString();

    // The independent solve, from the same start near the truth.
    struct Obs { double e, n, hz, hd; bool d; };
    std::vector<Obs> obs;
    for (structResectionObs* o = res.GetFirst(); o; o = res.GetNext())
        obs.push_back({o->m_Easting, o->m_Northing, o->m_Shot.m_HzAngle,
                       o->m_Shot.m_SlopeDist == kNoDistance ? 0.0 : std::fabs(o->m_Shot.m_SlopeDist * std::sin(o->m_Shot.m_VAngle * kRes)),
                       o->m_Shot.m_SlopeDist != kNoDistance});
    const int nd = 3, n = nd + 3;
    Eigen::MatrixXd P = Eigen::MatrixXd::Zero(n, n);
    for (int i = 0; i < n; ++i)
        P(i, i) = i < nd ? 1.0 / (0.03 * 0.03) : 1.0 / (kRes / 60.0 * kRes / 60.0);
    Eigen::Vector2d x(5000.3, 2999.6);
    Eigen::Matrix2d N;
    Eigen::VectorXd l(n);
    Eigen::MatrixXd A(n, 2);
    for (int it = 0; it < 20; ++it) {
        int row = 0;
        for (const Obs& o : obs) {
            if (!o.d)
                continue;
            const double d = std::hypot(o.e - x(0), o.n - x(1));
            A.row(row) << -(o.e - x(0)) / d, -(o.n - x(1)) / d;
            l(row++) = o.hd - d;
        }
        const double azq = std::atan2(obs[0].e - x(0), obs[0].n - x(1));
        for (std::size_t i = 1; i < obs.size(); ++i) {
            const double d2 = std::pow(obs[i].e - x(0), 2) + std::pow(obs[i].n - x(1), 2);
            const double dq2 = std::pow(obs[0].e - x(0), 2) + std::pow(obs[0].n - x(1), 2);
            A.row(row) << (obs[0].n - x(1)) / dq2 - (obs[i].n - x(1)) / d2, (obs[i].e - x(0)) / d2 - (obs[0].e - x(0)) / dq2;
            const double computed = std::atan2(obs[i].e - x(0), obs[i].n - x(1)) - azq;
            const double observed = (obs[i].hz - obs[0].hz) * kRes;
            l(row++) = -std::remainder(computed - observed, 2.0 * M_PI);
        }
        N = A.transpose() * P * A;
        const Eigen::Vector2d dx = N.ldlt().solve(A.transpose() * P * l);
        x += dx;
        if (dx.cwiseAbs().maxCoeff() < 1e-9)
            break;
    }
    EXPECT_NEAR(res.m_StationEasting, x(0), 1e-4);
    EXPECT_NEAR(res.m_StationNorthing, x(1), 1e-4);
    EXPECT_NEAR(res.m_StationEasting, 5000.0, 0.05);
    // Precision from the residuals at the solution.
    Eigen::VectorXd v = -l;
    const double s0 = (v.transpose() * P * v)(0) / (n - 2);
    const Eigen::Matrix2d Q = N.inverse();
    EXPECT_NEAR(res.m_EastingPrecision, 2.45 * std::sqrt(Q(0, 0) * s0), 1e-5);
    EXPECT_NEAR(res.m_NorthingPrecision, 2.45 * std::sqrt(Q(1, 1) * s0), 1e-5);
    EXPECT_GT(res.m_EastingPrecision, 0.0);
}

// A three-point resection worked by hand with the Tienstra formula: known
// points A (E 1000.000, N 5000.000), B (E 1500.000, N 5300.000), C (E
// 1800.000, N 4700.000), clockwise angles at the station APB = 95 deg 20',
// BPC = 112 deg 40'; the station is E 1428.759, N 4952.922.
TEST_F(ResectionTest, WorkedThreePointResection)
{
    CgPoint a(L"A", 1000.0, 5000.0, kNoDistance), b(L"B", 1500.0, 5300.0, kNoDistance),
        c(L"C", 1800.0, 4700.0, kNoDistance);
    auto reading = [](double degrees) {
        Shot shot;
        shot.m_HzAngle = degrees;
        shot.m_VAngle = 90.0;
        shot.m_SlopeDist = kNoDistance;
        return shot;
    };
    CResection res;
    res.AddObservation(&a, reading(0.0));
    res.AddObservation(&b, reading(95.0 + 20.0 / 60.0));
    res.AddObservation(&c, reading(95.0 + 20.0 / 60.0 + 112.0 + 40.0 / 60.0));
    // Three directions give two equations: too few.
    EXPECT_EQ(res.Compute(), 0);
    EXPECT_EQ(res.GetMessage(), Text(15055));
    // The third angle closes the horizon (360 - 95 20' - 112 40' = 152 00').
    res.AddObservation(&a, reading(360.0));
    ASSERT_EQ(res.Compute(), 1) << res.GetMessage().GetString();
    EXPECT_NEAR(res.m_StationEasting, 1428.759, 0.001);
    EXPECT_NEAR(res.m_StationNorthing, 4952.922, 0.001);
    EXPECT_EQ(res.m_StationElevation, kNoDistance);
    for (structResectionObs* obs = res.GetFirst(); obs; obs = res.GetNext()) {
        EXPECT_EQ(obs->m_DistResidual, kNoDistance);
        EXPECT_EQ(obs->m_ElevResidual, kNoDistance);
    }
}

// Residuals of every observation, in use or switched off, against their
// definitions at the computed station: noisy shots, the second switched off
// for the position, the third angle-only, the fourth off for the elevation,
// and one point measured twice (face II the second time).
TEST_F(ResectionTest, ResidualsOfUsedAndSwitchedOffShotsMatchTheStation)
{
    CResection res;
    res.m_InstrumentHeight = 1.5;
    const struct {
        int point;
        bool distance, face2;
        double hzNoise, distNoise;
    } shots[] = {{0, true, false, 0.0, 0.0},      {1, true, false, 4.0 / 3600.0, 0.004},
                 {2, false, false, -3.0 / 3600.0, 0.0}, {3, true, false, 2.0 / 3600.0, -0.006},
                 {0, true, true, -5.0 / 3600.0, 0.003}};
    for (const auto& s : shots) {
        Shot shot = Exact(s.point, s.distance, s.face2);
        shot.m_HzAngle += s.hzNoise;
        if (s.distance)
            shot.m_SlopeDist += s.distNoise;
        res.AddObservation(m_points[s.point].get(), shot);
    }
    structResectionObs* obs[5] = {};
    int i = 0;
    for (structResectionObs* o = res.GetFirst(); o; o = res.GetNext())
        obs[i++] = o;
    obs[1]->m_UseHorizontal = 0;
    obs[3]->m_UseVertical = 0;
    ASSERT_EQ(res.Compute(), 1) << res.GetMessage().GetString();
    EXPECT_NEAR(res.m_StationEasting, 5000.0, 0.01);
    EXPECT_NEAR(res.m_StationNorthing, 3000.0, 0.01);

    const double e = res.m_StationEasting, n = res.m_StationNorthing, z = res.m_StationElevation;
    auto faceOne = [](const Shot& s) { return s.m_VAngle > 180.0 ? s.m_HzAngle + 180.0 : s.m_HzAngle; };
    auto azimuth = [&](const structResectionObs* o) {
        return std::atan2(o->m_Easting - e, o->m_Northing - n) * 180.0 / M_PI;
    };
    // The elevation: the mean over the distances used vertically.
    double sum = 0.0;
    int count = 0;
    for (const structResectionObs* o : obs) {
        if (!o->m_UseVertical || o->m_Shot.m_SlopeDist == kNoDistance)
            continue;
        sum += o->m_Elevation - o->m_Shot.m_SlopeDist * std::cos(o->m_Shot.m_VAngle * kRes) +
               o->m_Shot.m_TargetHeight - 1.5;
        ++count;
    }
    EXPECT_NEAR(z, sum / count, 1e-9);
    EXPECT_EQ(obs[0]->m_HzResidual, kNoDistance) << "the reference direction has no residual";
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        const structResectionObs* o = obs[k];
        if (k > 0) {
            const double observed = faceOne(o->m_Shot) - faceOne(obs[0]->m_Shot);
            const double computed = azimuth(o) - azimuth(obs[0]);
            EXPECT_NEAR(std::remainder(o->m_HzResidual, 360.0), std::remainder(observed - computed, 360.0), 1e-9);
            EXPECT_GT(std::fabs(o->m_HzResidual), 0.1 / 3600.0) << "noisy shots leave residuals";
        }
        if (o->m_Shot.m_SlopeDist == kNoDistance) {
            EXPECT_EQ(o->m_DistResidual, kNoDistance);
            EXPECT_EQ(o->m_ElevResidual, kNoDistance);
            continue;
        }
        const double zenith = o->m_Shot.m_VAngle * kRes;
        const double hd = std::fabs(o->m_Shot.m_SlopeDist * std::sin(zenith));
        const double vd = o->m_Shot.m_SlopeDist * std::cos(zenith);
        EXPECT_NEAR(o->m_DistResidual, std::hypot(o->m_Easting - e, o->m_Northing - n) - hd, 1e-9);
        EXPECT_NEAR(o->m_ElevResidual, o->m_Elevation - z - (vd - o->m_Shot.m_TargetHeight + 1.5), 1e-9);
    }
}
