// The check values of a backsight shot (with and without a distance, face
// II, plumb sights) and the reciprocal shot of a forward traverse setup.
#include "CgPoint.h"
#include "../../foundation/tests/FoundationTestApp.h"
#include "Cogo.h"
#include "TraverseCtrl.h"
#include "TscStat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

constexpr double kChecksUnset = Pnt::kUnset;

// Station A at (1000, 2000, 100), backsight B 100 m north at 101; the
// instrument 1.5 high, the prism 1.6: the line of sight rises 1.1 m.
class SetupChecksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_app.AddPoint(std::make_unique<CgPoint>(L"A", 1000.0, 2000.0, 100.0));
        m_app.AddPoint(std::make_unique<CgPoint>(L"B", 1000.0, 2100.0, 101.0));
        m_zenith = std::atan2(100.0, 1.1) / kDegToRad;
        m_slope = std::hypot(100.0, 1.1);
    }
    structSetupRec Record(const wchar_t* station, const wchar_t* backsight, Shot shot, double height = 1.5)
    {
        structSetupRec record;
        record.m_Orientation.SetStationPoint(CString(station));
        record.m_Orientation.SetBacksightPoint(CString(backsight));
        record.m_Orientation.m_InstrumentHeight = height;
        record.m_Orientation.m_BacksightObs = shot;
        return record;
    }
    CFoundationTestApp m_app;
    TraverseCtrl m_ctrl;
    double m_zenith = 0.0;
    double m_slope = 0.0;
};

} // namespace

TEST_F(SetupChecksTest, ChecksWithAndWithoutDistance)
{
    struct Row {
        const char* name;
        double zenith;
        double slope;
        double distance, residual, heightDifference, elevation, elevationResidual;
    };
    const Row rows[] = {
        {"measured", m_zenith, m_slope, 100.0, 0.0, 1.0, 101.0, 0.0},
        {"measured face II", 360.0 - m_zenith, m_slope, 100.0, 0.0, 1.0, 101.0, 0.0},
        {"angles only", m_zenith, kChecksUnset, kChecksUnset, kChecksUnset, 1.0, 101.0, 0.0},
        {"angles only face II", 360.0 - m_zenith, kChecksUnset, kChecksUnset, kChecksUnset, 1.0, 101.0, 0.0},
        {"zenith 0", 0.0, kChecksUnset, kChecksUnset, kChecksUnset, kChecksUnset, kChecksUnset, kChecksUnset},
        {"zenith 180", 180.0, kChecksUnset, kChecksUnset, kChecksUnset, kChecksUnset, kChecksUnset, kChecksUnset},
        {"zenith 360", 360.0, kChecksUnset, kChecksUnset, kChecksUnset, kChecksUnset, kChecksUnset, kChecksUnset},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        structSetupRec record = Record(L"A", L"B", Shot{0.0, r.zenith, r.slope, 1.6});
        record.m_ForwardTraverse = 1;   // left from another setup
        m_ctrl.ComputeSetupChecks(&record);
        auto expect = [](double actual, double expected) {
            if (expected == kChecksUnset)
                EXPECT_EQ(actual, kChecksUnset);
            else
                EXPECT_NEAR(actual, expected, 1e-6);
        };
        expect(record.m_BacksightDistance, r.distance);
        expect(record.m_DistanceResidual, r.residual);
        expect(record.m_HeightDifference, r.heightDifference);
        expect(record.m_BacksightElevation, r.elevation);
        expect(record.m_ElevationResidual, r.elevationResidual);
        EXPECT_EQ(record.m_ForwardTraverse, 0);
    }
}

TEST_F(SetupChecksTest, NoChecksWithoutBothPoints)
{
    structSetupRec record = Record(L"A", L"", Shot{0.0, m_zenith, m_slope, 1.6});
    m_ctrl.ComputeSetupChecks(&record);
    EXPECT_EQ(record.m_BacksightDistance, kChecksUnset);
    EXPECT_EQ(record.m_DistanceResidual, kChecksUnset);
    EXPECT_EQ(record.m_HeightDifference, kChecksUnset);
}

// The traverse shot from B to A; the new setup occupies A back-sighting B.
// The reciprocal shot rebuilds the foresight B to A from the backsight
// shot: its zenith says which way the leg goes.
TEST_F(SetupChecksTest, ReciprocalShotOfAForwardSetup)
{
    struct Row {
        const char* name;
        double instrumentHeight;     // at A now
        double targetHeight;         // on B now
        double oldInstrumentHeight;  // at B when A was shot
        double oldTargetHeight;      // on A then
    };
    const Row rows[] = {
        {"A below B: downhill from B", 1.5, 1.6, 1.5, 1.5},
        {"heights make it uphill", 1.5, 3.8, 0.2, 2.0},
        {"level", 1.5, 1.6, 1.5, 2.5},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TscStat* stat = m_ctrl.GetTscStat();
        stat->m_OccupiedPoint = Pnt(L"B", 1000.0, 2100.0, 101.0);
        stat->m_ForesightPoint = Pnt(L"A", 1000.0, 2000.0, 100.0);
        stat->m_InstrumentHeight = r.oldInstrumentHeight;
        stat->m_ForesightShot = Shot{180.0, 90.0, 100.0, r.oldTargetHeight};
        // The backsight shot A to B as the instrument reads it exactly.
        const double rise = 101.0 + r.targetHeight - (100.0 + r.instrumentHeight);
        const double zenith = std::atan2(100.0, rise) / kDegToRad;
        structSetupRec record =
            Record(L"A", L"B", Shot{0.0, zenith, std::hypot(100.0, rise), r.targetHeight}, r.instrumentHeight);
        m_ctrl.ComputeSetupChecks(&record);
        ASSERT_EQ(record.m_ForwardTraverse, 1);
        const double h = (r.oldTargetHeight - r.oldInstrumentHeight) - record.m_HeightDifference;
        const Shot& reciprocal = record.m_ReciprocalShot;
        EXPECT_NEAR(reciprocal.m_SlopeDist, std::hypot(100.0, h), 1e-9);
        EXPECT_GE(reciprocal.m_SlopeDist, 100.0);
        if (h < 0.0) {
            EXPECT_GT(reciprocal.m_VAngle, 90.0);
            EXPECT_LT(reciprocal.m_VAngle, 180.0);
        } else if (h > 0.0) {
            EXPECT_LT(reciprocal.m_VAngle, 90.0);
        } else {
            EXPECT_NEAR(reciprocal.m_VAngle, 90.0, 1e-12);
        }
        EXPECT_EQ(reciprocal.m_HzAngle, 180.0);
        EXPECT_EQ(reciprocal.m_TargetHeight, r.oldTargetHeight);
        // From B with the old heights the reciprocal shot reaches A's
        // elevation again.
        const double vertical = reciprocal.m_SlopeDist * std::cos(reciprocal.m_VAngle * kDegToRad);
        EXPECT_NEAR(101.0 + r.oldInstrumentHeight + vertical - r.oldTargetHeight, 100.0, 1e-6);
    }
}

// Without a distance and in face II the reciprocal shot still gets the
// sign of the face-I height; a plumb backsight gives no reciprocal shot.
TEST_F(SetupChecksTest, ReciprocalShotFromAnglesOnly)
{
    TscStat* stat = m_ctrl.GetTscStat();
    stat->m_OccupiedPoint = Pnt(L"B", 1000.0, 2100.0, 101.0);
    stat->m_ForesightPoint = Pnt(L"A", 1000.0, 2000.0, 100.0);
    stat->m_InstrumentHeight = 1.5;
    stat->m_ForesightShot = Shot{180.0, 90.0, 100.0, 1.5};
    structSetupRec faceTwo = Record(L"A", L"B", Shot{180.0, 360.0 - m_zenith, kChecksUnset, 1.6});
    m_ctrl.ComputeSetupChecks(&faceTwo);
    ASSERT_EQ(faceTwo.m_ForwardTraverse, 1);
    EXPECT_GT(faceTwo.m_ReciprocalShot.m_VAngle, 90.0);   // B to A goes down
    EXPECT_NEAR(faceTwo.m_ReciprocalShot.m_SlopeDist, std::hypot(100.0, 1.0), 1e-9);

    structSetupRec plumb = Record(L"A", L"B", Shot{180.0, 0.0, kChecksUnset, 1.6});
    m_ctrl.ComputeSetupChecks(&plumb);
    EXPECT_EQ(plumb.m_ForwardTraverse, 0);
    EXPECT_EQ(plumb.m_HeightDifference, kChecksUnset);
}
