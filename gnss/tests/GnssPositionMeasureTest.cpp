// Measuring a GNSS point with the position converter: the tolerance checks
// in their order, the weighted mean of at most ten entries, completion, the
// post-processing clock on pinned ticks and the profile's reference-station
// rules.
#include "../../coords/tests/MeasureFixSupport.h"
#include "G2.h"
#include "G2Data.h"
#include "GNSSProfile.h"
#include "GPSConfig.h"
#include "GPSPosition.h"
#include "GnssPositionMeasure.h"

#include "LangbaseTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace measuretest;

class MeasureTest : public LangbaseTest {
protected:
    void SetUp() override
    {
        LangbaseTest::SetUp();
        if (HasFatalFailure())
            return;
        m_Position.m_Converter = MeasureGrid;
        m_Position.m_Ticks = [this] { return m_Tick; };
    }
    // Feeds one fix; the result of the step.
    int Feed(const MeasureFix& f, int started = 0, int receiverControlled = 0)
    {
        G2Data d;
        FillMeasureEpoch(d, f);
        return m_Measure.ProcessMeasurementEpoch(&d, &m_Stats, started, receiverControlled);
    }
    CGPSPosition m_Position;
    CGnssPositionMeasure m_Measure{m_Position};
    G2DataStatistics m_Stats;
    DWORD m_Tick = 1000;
};

// Each row breaks one check (and some also a later one): the first failing
// check in the order names the refusal, and no refused epoch is counted.
TEST_F(MeasureTest, RefusalsFollowTheirOrder)
{
    struct Row {
        const char* name;
        void (*change)(MeasureFix&, G2Data&);
        CString text;
    };
    const std::vector<Row> rows = {
        {"satellites before PDOP",
         [](MeasureFix& f, G2Data&) {
             f.satellites = 4;
             f.pdop = 9.0;
         },
         MeasureTestText(27044)},
        {"sensor error while tilting",
         [](MeasureFix&, G2Data& d) {
             d.m_Position.m_TiltValid = 1;
             d.m_Position.m_TiltExceeded = 1;
             d.m_Position.m_SensorErrors = 0x20;
         },
         CString(L"Tilt Too Large")},
        {"tilt over the limit",
         [](MeasureFix&, G2Data& d) {
             d.m_Position.m_TiltValid = 1;
             d.m_Position.m_TiltExceeded = 1;
         },
         MeasureTestText(27038)},
        {"old corrections before solution", [](MeasureFix& f, G2Data&) { f.age = 6.0; f.solution = 0; },
         MeasureTestText(27045)},
        {"solution", [](MeasureFix& f, G2Data&) { f.solution = 0; }, MeasureTestText(27047)},
        {"PDOP", [](MeasureFix& f, G2Data&) { f.pdop = 4.5; }, MeasureTestText(27048)},
        {"precision", [](MeasureFix& f, G2Data&) { f.su = 5.5; }, MeasureTestText(27049)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_FALSE(row.text.IsEmpty());
        m_Measure.ResetMeasurement(ProfileTolerance());
        MeasureFix f;
        G2Data d;
        FillMeasureEpoch(d, f);
        row.change(f, d);
        const G2DataPosition tilt = d.m_Position;
        FillMeasureEpoch(d, f);
        d.m_Position.m_TiltValid = tilt.m_TiltValid;
        d.m_Position.m_TiltExceeded = tilt.m_TiltExceeded;
        d.m_Position.m_SensorErrors = tilt.m_SensorErrors;
        EXPECT_EQ(m_Measure.ProcessMeasurementEpoch(&d, &m_Stats, 0, 0), 4);
        EXPECT_EQ(MeasureUtf8(m_Stats.m_RealTimeText), MeasureUtf8(row.text));
        EXPECT_EQ(m_Stats.m_EpochCount, 0);
    }
    // A refused precision shows the epoch's deviations.
    EXPECT_DOUBLE_EQ(m_Stats.m_Position.m_SigmaHeight, 5.5);
}

// Ages the receiver does not know (-1) pass, and service solutions are not
// held to the age limit.
TEST_F(MeasureTest, CorrectionAgeExceptions)
{
    ProfileTolerance t;
    t.Observations = 1;
    MeasureFix unknown;
    unknown.age = -1.0;
    m_Measure.ResetMeasurement(t);
    EXPECT_EQ(Feed(unknown), 1);

    t.Solution = 1024;
    MeasureFix service;
    service.solution = 1024;
    service.age = 60.0;
    m_Measure.ResetMeasurement(t);
    EXPECT_EQ(Feed(service), 1);
}

// Five fixes complete the default set: the count-down text, the statistics
// of all five, and the grid of the mean.
TEST_F(MeasureTest, FiveFixesComplete)
{
    m_Measure.ResetMeasurement(ProfileTolerance());
    const double north[5] = {0.0, 0.01, -0.01, 0.005, -0.005};
    for (int i = 0; i < 5; ++i) {
        MeasureFix f;
        f.lat = 45.0 + north[i] / 111132.0;
        f.second = i;
        f.satellites = i == 2 ? 7 : 10;
        f.pdop = i == 3 ? 2.5 : 1.5;
        f.solution = i == 1 ? G2_SOLUTION_FLOAT : G2_SOLUTION_FIXED;
        G2Data d;
        FillMeasureEpoch(d, f);
        d.m_Position.m_Baseline[0] = i;
        d.m_Position.m_Covariance[8] = 2.0 * i;
        const int result = m_Measure.ProcessMeasurementEpoch(&d, &m_Stats, 0, 0);
        if (i < 4) {
            EXPECT_EQ(result, 4);
            CString expect;
            expect.Format(CString(MeasureTestText(27054)), 4 - i);
            EXPECT_EQ(MeasureUtf8(m_Stats.m_RealTimeText), MeasureUtf8(expect));
        } else {
            EXPECT_EQ(result, 1);
        }
    }
    EXPECT_EQ(MeasureUtf8(m_Stats.m_RealTimeText), MeasureUtf8(MeasureTestText(27056)));
    EXPECT_EQ(m_Stats.m_RealTimeValid, 1);
    EXPECT_EQ(m_Stats.m_EpochCount, 5);
    EXPECT_EQ(m_Stats.m_SatellitesMin, 7);
    EXPECT_DOUBLE_EQ(m_Stats.m_PdopMax, 2.5);
    EXPECT_EQ(m_Stats.m_SolutionType, G2_SOLUTION_FLOAT);
    EXPECT_TRUE(m_Stats.m_StartTime == COleDateTime(2026, 5, 1, 10, 0, 0));
    EXPECT_TRUE(m_Stats.m_EndTime == COleDateTime(2026, 5, 1, 10, 0, 4));
    EXPECT_NEAR(m_Stats.m_Position.m_Latitude, 45.0, 1e-9);
    EXPECT_NEAR(m_Stats.m_GridA.m_Y, m_Stats.m_Position.m_Latitude * 1e5, 1e-6);
    EXPECT_EQ(m_Stats.m_GridA.m_Status, 1);
    // Baseline and covariance of carrier solutions are running means.
    EXPECT_DOUBLE_EQ(m_Stats.m_Baseline[0], 2.0);
    EXPECT_DOUBLE_EQ(m_Stats.m_Covariance[8], 4.0);
    // Completed: a further epoch changes nothing.
    MeasureFix late;
    late.lat = 46.0;
    EXPECT_EQ(Feed(late), 1);
    EXPECT_EQ(m_Stats.m_EpochCount, 5);
}

// Fixes each within the limit but scattered beyond it: the variance
// factor widens the mean's deviations and the occupation does not end.
TEST_F(MeasureTest, ScatterKeepsTheMeanOutsideTheLimit)
{
    ProfileTolerance t;
    t.Observations = 3;
    t.StdDevHorz = 0.05;
    m_Measure.ResetMeasurement(t);
    for (int i = 0; i < 3; ++i) {
        MeasureFix f;
        f.sn = f.se = 0.04;
        f.lat = 45.0 + (i == 1 ? 1.0 : -1.0) / 111132.0;
        EXPECT_EQ(Feed(f), 4);
    }
    EXPECT_EQ(MeasureUtf8(m_Stats.m_RealTimeText), MeasureUtf8(MeasureTestText(27049)));
    EXPECT_GT(m_Stats.m_Position.m_SigmaLatitude, 0.05);
    EXPECT_EQ(m_Stats.m_RealTimeValid, 0);
}

TEST_F(MeasureTest, FailedGridConversionCountsTheEpochOnly)
{
    m_Position.m_Converter = [](double, double, double, double*, double*, double*) { return 4; };
    ProfileTolerance t;
    t.Observations = 1;
    m_Measure.ResetMeasurement(t);
    EXPECT_EQ(Feed(MeasureFix()), 4);
    EXPECT_EQ(MeasureUtf8(m_Stats.m_RealTimeText), MeasureUtf8(MeasureTestText(27051)));
    EXPECT_EQ(m_Stats.m_EpochCount, 1);
    EXPECT_EQ(m_Stats.m_RealTimeValid, 0);
}

TEST_F(MeasureTest, ReceiverControlledCompletesAtFullProgress)
{
    ProfileTolerance t;
    t.Observations = 5;
    m_Measure.ResetMeasurement(t);
    G2Data d;
    FillMeasureEpoch(d, MeasureFix());
    d.m_Position.m_CompensationStatus = 40;
    EXPECT_EQ(m_Measure.ProcessMeasurementEpoch(&d, &m_Stats, 0, 1), 4);
    EXPECT_EQ(MeasureUtf8(m_Stats.m_RealTimeText), "SMC Progress 40%");
    d.m_Position.m_CompensationStatus = 100;
    EXPECT_EQ(m_Measure.ProcessMeasurementEpoch(&d, &m_Stats, 0, 1), 1);
    EXPECT_EQ(m_Stats.m_EpochCount, 1);
    EXPECT_EQ(m_Stats.m_ReceiverCompensation, 1);
}

TEST_F(MeasureTest, TiltOfAcceptedEpochsIsKept)
{
    ProfileTolerance t;
    t.Observations = 2;
    m_Measure.ResetMeasurement(t);
    for (double angle : {3.0, 5.0}) {
        G2Data d;
        FillMeasureEpoch(d, MeasureFix());
        d.m_Position.SetTilt(1, angle, 0.0, 1, 10.0);
        // Only the second fix was compensated.
        d.m_Position.m_CompensatedValid = angle > 4.0 ? 1 : 0;
        m_Measure.ProcessMeasurementEpoch(&d, &m_Stats, 0, 0);
        EXPECT_EQ(m_Stats.m_TiltCompensated, d.m_Position.m_CompensatedValid);
    }
    EXPECT_EQ(m_Stats.m_TiltCompensated, 1);
    EXPECT_EQ(m_Stats.m_TiltPresent, 1);
    EXPECT_EQ(m_Stats.m_TiltSamples, 2u);
    EXPECT_NEAR(m_Stats.m_TiltMaximum, 5.0, 1e-9);
    EXPECT_NEAR(m_Stats.m_TiltMean, 4.0, 1e-9);
}

TEST_F(MeasureTest, NoEpochAnswersFourWithTheStatistics)
{
    m_Measure.ResetMeasurement(ProfileTolerance());
    m_Stats.m_EpochCount = 7;
    EXPECT_EQ(m_Measure.ProcessMeasurementEpoch(nullptr, &m_Stats, 0, 0), 4);
    EXPECT_EQ(m_Stats.m_EpochCount, 0);
}

// The weighted mean: weights 1/sd², the variance factor from the residuals,
// zero deviations refused, and the list never above ten entries.
TEST_F(MeasureTest, WeightedMeanOfTheList)
{
    std::vector<G2DataPosGeod> list;
    G2DataPosGeod mean;
    G2Data d;

    // One entry: the mean is the epoch with its own deviations.
    MeasureFix first;
    FillMeasureEpoch(d, first);
    ASSERT_EQ(m_Measure.AveragePositions(d, list, &mean), 1);
    EXPECT_NEAR(mean.m_Latitude, 45.0, 1e-11);
    EXPECT_NEAR(mean.m_Height, 100.0, 1e-6);
    EXPECT_NEAR(mean.m_SigmaLatitude, 0.01, 1e-12);
    EXPECT_NEAR(mean.m_SigmaHeight, 0.02, 1e-12);

    // 1 m north at sd 0.02 against sd 0.01: weights 2500 and 10000, the
    // mean 0.2 m north, s0² = (10000·0.2² + 2500·0.8²) / 1 = 2000, so the
    // deviation is sqrt(2000 / 12500) = 0.4 m.
    MeasureFix second;
    second.sn = 0.02;
    second.lat = 45.0 + 1.0 / 111131.745;
    FillMeasureEpoch(d, second);
    ASSERT_EQ(m_Measure.AveragePositions(d, list, &mean), 1);
    double east = 0, north = 0, up = 0;
    ASSERT_EQ(m_Position.GetLocalVector(45.0, 7.0, mean.m_Latitude, mean.m_Longitude, mean.m_Height, &east, &north,
                                        &up),
              1);
    EXPECT_NEAR(north, 0.2, 1e-4);
    EXPECT_NEAR(east, 0.0, 1e-6);
    EXPECT_NEAR(mean.m_SigmaLatitude, 0.4, 1e-4);

    // Two equal fixes leave no residual: the variance factor stays 1.
    std::vector<G2DataPosGeod> equal;
    FillMeasureEpoch(d, first);
    ASSERT_EQ(m_Measure.AveragePositions(d, equal, &mean), 1);
    ASSERT_EQ(m_Measure.AveragePositions(d, equal, &mean), 1);
    EXPECT_NEAR(mean.m_SigmaLatitude, 0.01 / std::sqrt(2.0), 1e-9);

    // Up to the tenth entry: the two oldest make way for the mean.
    for (int i = 2; i < 9; ++i) {
        FillMeasureEpoch(d, first);
        ASSERT_EQ(m_Measure.AveragePositions(d, list, &mean), 1);
    }
    EXPECT_EQ(list.size(), 9u);
    FillMeasureEpoch(d, first);
    ASSERT_EQ(m_Measure.AveragePositions(d, list, &mean), 1);
    ASSERT_EQ(list.size(), 9u);
    EXPECT_DOUBLE_EQ(list.front().m_Latitude, mean.m_Latitude);
    EXPECT_DOUBLE_EQ(list.front().m_SigmaLatitude, mean.m_SigmaLatitude);
}

// Epochs without deviations (plain NMEA without GST): averaged with equal
// weights, the combined entry at ten entries weighing as the epochs it
// stands for, so that twelve epochs give their plain mean; the mean's
// precision is unknown (0), and so it is once one epoch of a list lacks
// deviations. A fix that is no position is still refused.
TEST_F(MeasureTest, EpochsWithoutPrecisionAverageEqually)
{
    std::vector<G2DataPosGeod> list;
    G2DataPosGeod mean;
    G2Data d;
    for (int i = 0; i < 12; ++i) {
        MeasureFix f;
        f.sn = f.se = f.su = 0.0;
        f.lat = 45.0 + 0.01 * i / 111131.745;
        FillMeasureEpoch(d, f);
        ASSERT_EQ(m_Measure.AveragePositions(d, list, &mean), 1) << i;
        EXPECT_LE(list.size(), 9u);
    }
    double east = 0, north = 0, up = 0;
    ASSERT_EQ(m_Position.GetLocalVector(45.0, 7.0, mean.m_Latitude, mean.m_Longitude, mean.m_Height, &east, &north,
                                        &up),
              1);
    EXPECT_NEAR(north, 0.055, 1e-5) << "the mean of the twelve epochs";
    EXPECT_FALSE(mean.HasPrecision());
    EXPECT_EQ(mean.m_SigmaLatitude, 0.0);
    EXPECT_EQ(mean.m_SigmaHeight, 0.0);

    // A fix with deviations beside one without: equal weights, unknown.
    std::vector<G2DataPosGeod> mixed;
    MeasureFix known;
    known.sn = 0.001;
    FillMeasureEpoch(d, known);
    ASSERT_EQ(m_Measure.AveragePositions(d, mixed, &mean), 1);
    MeasureFix none = known;
    none.sn = none.se = none.su = 0.0;
    none.lat = 45.0 + 1.0 / 111131.745;
    FillMeasureEpoch(d, none);
    ASSERT_EQ(m_Measure.AveragePositions(d, mixed, &mean), 1);
    ASSERT_EQ(m_Position.GetLocalVector(45.0, 7.0, mean.m_Latitude, mean.m_Longitude, mean.m_Height, &east, &north,
                                        &up),
              1);
    EXPECT_NEAR(north, 0.5, 1e-4);
    EXPECT_FALSE(mean.HasPrecision());

    MeasureFix noFix = none;
    noFix.solution = G2_SOLUTION_NONE;
    FillMeasureEpoch(d, noFix);
    EXPECT_EQ(m_Measure.AveragePositions(d, mixed, &mean), 0);
    EXPECT_EQ(mixed.size(), 2u);
}

// Five epochs without deviations complete the real-time part: the text
// says the precision is unknown and the statistics mark it.
TEST_F(MeasureTest, FixesWithoutPrecisionCompleteWithItUnknown)
{
    m_Measure.ResetMeasurement(ProfileTolerance());
    int result = 0;
    for (int i = 0; i < 5; ++i) {
        MeasureFix f;
        f.sn = f.se = f.su = 0.0;
        f.second = i;
        result = Feed(f);
    }
    EXPECT_EQ(result, 1);
    EXPECT_EQ(m_Stats.m_RealTimeValid, 1);
    EXPECT_EQ(m_Stats.m_PrecisionUnknown, 1);
    EXPECT_EQ(m_Stats.m_EpochCount, 5);
    EXPECT_EQ(MeasureUtf8(m_Stats.m_RealTimeText), MeasureUtf8(MeasureTestText(72644)));
    EXPECT_NEAR(m_Stats.m_Position.m_Latitude, 45.0, 1e-11);
}

// The timed occupation on pinned ticks: the minutes by the least
// satellites, seconds below a minute, the restart under four satellites
// and completion.
TEST_F(MeasureTest, OccupationClock)
{
    ProfileTolerance t;
    t.RealTime = 0;
    t.PostProcess = 1;
    t.PPTime8SV = 1;
    t.PPTime6SV = 6;
    m_Measure.ResetMeasurement(t);
    EXPECT_EQ(Feed(MeasureFix()), 4);
    EXPECT_EQ(MeasureUtf8(m_Stats.m_PostProcessingText), "1 min Remain");
    EXPECT_EQ(m_Stats.m_PostProcessingStarted, 1);
    m_Tick += 1;
    Feed(MeasureFix());
    EXPECT_EQ(MeasureUtf8(m_Stats.m_PostProcessingText), "60 sec Remain");
    m_Tick += 59999;
    EXPECT_EQ(Feed(MeasureFix()), 4);
    EXPECT_EQ(MeasureUtf8(m_Stats.m_PostProcessingText), "0 sec Remain");
    EXPECT_EQ(m_Stats.m_PostProcessingTime, 60000u);
    m_Tick += 1;
    EXPECT_EQ(Feed(MeasureFix()), 1);
    EXPECT_EQ(MeasureUtf8(m_Stats.m_PostProcessingText), MeasureUtf8(MeasureTestText(27056)));
    EXPECT_EQ(m_Stats.m_PostProcessingValid, 1);
    // Without real-time averaging the occupation's mean is the point.
    EXPECT_EQ(m_Stats.m_EpochCount, 0);
    EXPECT_NEAR(m_Stats.m_Position.m_Latitude, 45.0, 1e-9);

    // Six satellites seen once: six minutes; three restart the clock.
    m_Measure.ResetMeasurement(t);
    MeasureFix six;
    six.satellites = 6;
    Feed(six);
    m_Tick += 60000;
    Feed(MeasureFix());
    EXPECT_EQ(MeasureUtf8(m_Stats.m_PostProcessingText), "5 min Remain");
    MeasureFix three;
    three.satellites = 3;
    m_Tick += 1000;
    Feed(three);
    EXPECT_EQ(MeasureUtf8(m_Stats.m_PostProcessingText), MeasureUtf8(MeasureTestText(27044)));
    m_Tick += 1000;
    Feed(MeasureFix());
    // The least count is now three: thirty minutes from the restart.
    EXPECT_EQ(MeasureUtf8(m_Stats.m_PostProcessingText), "30 min Remain");
    EXPECT_EQ(m_Stats.m_PostProcessingTime, 1000u);
}

// Automatic start waits for more than five refused epochs in a row while
// real-time averaging is on; an accepted epoch no longer resets the count
// then. Manual start waits for the surveyor.
TEST_F(MeasureTest, OccupationStart)
{
    ProfileTolerance t;
    t.PostProcess = 1;
    t.PPUsage = 1;
    t.Observations = 100;
    m_Measure.ResetMeasurement(t);
    MeasureFix bad;
    bad.pdop = 9.0;
    for (int i = 0; i < 6; ++i) {
        Feed(bad);
        EXPECT_EQ(MeasureUtf8(m_Stats.m_PostProcessingText), i < 5 ? "Not Required" : "10 min Remain");
    }
    Feed(MeasureFix());
    EXPECT_EQ(m_Stats.m_PostProcessingStarted, 1);

    // Four refusals and an accepted epoch start over.
    m_Measure.ResetMeasurement(t);
    for (int i = 0; i < 4; ++i)
        Feed(bad);
    Feed(MeasureFix());
    Feed(bad);
    Feed(bad);
    EXPECT_EQ(MeasureUtf8(m_Stats.m_PostProcessingText), "Not Required");

    t.PPUsage = 2;
    m_Measure.ResetMeasurement(t);
    Feed(MeasureFix(), 0);
    EXPECT_EQ(MeasureUtf8(m_Stats.m_PostProcessingText), "Waiting to start");
    EXPECT_EQ(m_Stats.m_PostProcessingStarted, 0);
    Feed(MeasureFix(), 1);
    EXPECT_EQ(m_Stats.m_PostProcessingStarted, 1);
}

// The active profile's reference station and L-band stations, through the
// manager that owns the converter.
TEST_F(MeasureTest, ProfileStationRules)
{
    G2 manager;
    CGPSPosition* position = manager.GetPosition();
    position->m_Converter = MeasureGrid;
    CGnssPositionMeasure* measure = manager.GetPositionMeasure();
    CGPSConfig* config = manager.GetConfig();
    config->ChangeActiveProfile([](structProfileG2& p) {
        p.Mode = 4;
        p.Reference.ID = 12;
        p.OmniSTAR.HPReferenceMask[0] = 55;
    });
    ProfileTolerance t;
    t.Observations = 1;
    G2DataStatistics s;
    const auto feed = [&](const wchar_t* station, int solution, const ProfileTolerance& tolerance) {
        measure->ResetMeasurement(tolerance);
        G2Data d;
        MeasureFix f;
        f.solution = solution;
        FillMeasureEpoch(d, f);
        d.m_Correction.m_StationId = station;
        return measure->ProcessMeasurementEpoch(&d, &s, 0, 0);
    };
    EXPECT_EQ(feed(L"0012", G2_SOLUTION_FIXED, t), 1);
    EXPECT_EQ(feed(L"12 Main St", G2_SOLUTION_FIXED, t), 1);
    EXPECT_EQ(feed(L"7", G2_SOLUTION_FIXED, t), 4);
    EXPECT_EQ(MeasureUtf8(s.m_RealTimeText), MeasureUtf8(MeasureTestText(27046)));
    EXPECT_EQ(feed(L"7", G2_SOLUTION_SBAS, t), 1);
    EXPECT_EQ(feed(L"", G2_SOLUTION_FIXED, t), 1);
    config->ChangeActiveProfile([](structProfileG2& p) { p.Mode = 16; });
    EXPECT_EQ(feed(L"7", G2_SOLUTION_FIXED, t), 1);

    // The service's stations must all be listed by the fix.
    ProfileTolerance service = t;
    service.Solution = 1024;
    config->ChangeActiveModel([](GNSSModelRecord& m) { m.LinkModes |= 0x20; });
    EXPECT_EQ(feed(L"", 1024, service), 4);
    EXPECT_EQ(MeasureUtf8(s.m_RealTimeText), MeasureUtf8(MeasureTestText(27046)));
    measure->ResetMeasurement(service);
    G2Data d;
    MeasureFix f;
    f.solution = 1024;
    FillMeasureEpoch(d, f);
    d.m_LBand.m_A1[3] = 55;
    EXPECT_EQ(measure->ProcessMeasurementEpoch(&d, &s, 0, 0), 1);
}

} // namespace
