// Measuring a GNSS point with the position converter: the tolerance checks
// in their order, the weighted mean of at most ten entries, completion, the
// post-processing clock on pinned ticks, the profile's reference-station
// rules, and the local east/north/up frame against PROJ's cct and
// GeographicLib's CartConvert.
#include "G2.h"
#include "G2Data.h"
#include "GNSSProfile.h"
#include "GPSConfig.h"
#include "GPSPosition.h"

#include "LangbaseTestSupport.h"
#include "ResourceLibrary.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

CString MeasureTestText(UINT id)
{
    return CString(vl::res::LoadText(id).c_str());
}

std::string MeasureUtf8(const CString& text)
{
    return vl::enc::ToUtf8(text.GetString());
}

// One receiver epoch; the defaults pass the default tolerance set.
struct MeasureFix {
    double lat = 45.0, lon = 7.0, h = 100.0;
    double sn = 0.01, se = 0.01, su = 0.02;
    int solution = G2_SOLUTION_FIXED;
    int satellites = 10;
    double pdop = 1.5, hdop = 0.8, vdop = 1.2;
    double age = 1.0;
    int second = 0;
};

void FillMeasureEpoch(G2Data& d, const MeasureFix& f)
{
    d.Reset();
    G2DataPosGeod& g = d.m_Position.m_Position;
    g.m_Latitude = f.lat;
    g.m_Longitude = f.lon;
    g.m_Height = f.h;
    g.m_SigmaLatitude = f.sn;
    g.m_SigmaLongitude = f.se;
    g.m_SigmaHeight = f.su;
    d.m_Position.m_SolutionType = f.solution;
    d.m_Position.m_FixTime = COleDateTime(2026, 5, 1, 10, 0, f.second);
    d.m_Satellites.m_UsedCount = f.satellites;
    d.m_Satellites.m_Pdop = f.pdop;
    d.m_Satellites.m_Hdop = f.hdop;
    d.m_Satellites.m_Vdop = f.vdop;
    d.m_Correction.m_Age = f.age;
}

// Grid coordinates that show which position was converted.
int MeasureGrid(double lat, double lon, double h, double* n, double* e, double* z)
{
    *n = lat * 1e5;
    *e = lon * 1e5;
    *z = h;
    return 1;
}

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
        return m_Position.ProcessMeasurementEpoch(&d, &m_Stats, started, receiverControlled);
    }
    CGPSPosition m_Position;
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
        m_Position.ResetMeasurement(ProfileTolerance());
        MeasureFix f;
        G2Data d;
        FillMeasureEpoch(d, f);
        row.change(f, d);
        const G2DataPosition tilt = d.m_Position;
        FillMeasureEpoch(d, f);
        d.m_Position.m_TiltValid = tilt.m_TiltValid;
        d.m_Position.m_TiltExceeded = tilt.m_TiltExceeded;
        d.m_Position.m_SensorErrors = tilt.m_SensorErrors;
        EXPECT_EQ(m_Position.ProcessMeasurementEpoch(&d, &m_Stats, 0, 0), 4);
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
    m_Position.ResetMeasurement(t);
    EXPECT_EQ(Feed(unknown), 1);

    t.Solution = 1024;
    MeasureFix service;
    service.solution = 1024;
    service.age = 60.0;
    m_Position.ResetMeasurement(t);
    EXPECT_EQ(Feed(service), 1);
}

// Five fixes complete the default set: the count-down text, the statistics
// of all five, and the grid of the mean.
TEST_F(MeasureTest, FiveFixesComplete)
{
    m_Position.ResetMeasurement(ProfileTolerance());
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
        const int result = m_Position.ProcessMeasurementEpoch(&d, &m_Stats, 0, 0);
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
    m_Position.ResetMeasurement(t);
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
    m_Position.ResetMeasurement(t);
    EXPECT_EQ(Feed(MeasureFix()), 4);
    EXPECT_EQ(MeasureUtf8(m_Stats.m_RealTimeText), MeasureUtf8(MeasureTestText(27051)));
    EXPECT_EQ(m_Stats.m_EpochCount, 1);
    EXPECT_EQ(m_Stats.m_RealTimeValid, 0);
}

TEST_F(MeasureTest, ReceiverControlledCompletesAtFullProgress)
{
    ProfileTolerance t;
    t.Observations = 5;
    m_Position.ResetMeasurement(t);
    G2Data d;
    FillMeasureEpoch(d, MeasureFix());
    d.m_Position.m_CompensationStatus = 40;
    EXPECT_EQ(m_Position.ProcessMeasurementEpoch(&d, &m_Stats, 0, 1), 4);
    EXPECT_EQ(MeasureUtf8(m_Stats.m_RealTimeText), "SMC Progress 40%");
    d.m_Position.m_CompensationStatus = 100;
    EXPECT_EQ(m_Position.ProcessMeasurementEpoch(&d, &m_Stats, 0, 1), 1);
    EXPECT_EQ(m_Stats.m_EpochCount, 1);
    EXPECT_EQ(m_Stats.m_ReceiverCompensation, 1);
}

TEST_F(MeasureTest, TiltOfAcceptedEpochsIsKept)
{
    ProfileTolerance t;
    t.Observations = 2;
    m_Position.ResetMeasurement(t);
    for (double angle : {3.0, 5.0}) {
        G2Data d;
        FillMeasureEpoch(d, MeasureFix());
        d.m_Position.SetTilt(1, angle, 0.0, 1, 10.0);
        // Only the second fix was compensated.
        d.m_Position.m_CompensatedValid = angle > 4.0 ? 1 : 0;
        m_Position.ProcessMeasurementEpoch(&d, &m_Stats, 0, 0);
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
    m_Position.ResetMeasurement(ProfileTolerance());
    m_Stats.m_EpochCount = 7;
    EXPECT_EQ(m_Position.ProcessMeasurementEpoch(nullptr, &m_Stats, 0, 0), 4);
    EXPECT_EQ(m_Stats.m_EpochCount, 0);
}

// The weighted mean: weights 1/sd², the variance factor from the residuals,
// zero deviations refused, and the list never above ten entries.
TEST_F(MeasureTest, WeightedMeanOfTheList)
{
    std::vector<G2DataPosGeod> list;
    G2DataPosGeod mean;
    G2Data d;
    MeasureFix zero;
    zero.se = 0.0;
    FillMeasureEpoch(d, zero);
    EXPECT_EQ(m_Position.AveragePositions(d, list, &mean), 0);
    EXPECT_TRUE(list.empty());

    // One entry: the mean is the epoch with its own deviations.
    MeasureFix first;
    FillMeasureEpoch(d, first);
    ASSERT_EQ(m_Position.AveragePositions(d, list, &mean), 1);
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
    ASSERT_EQ(m_Position.AveragePositions(d, list, &mean), 1);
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
    ASSERT_EQ(m_Position.AveragePositions(d, equal, &mean), 1);
    ASSERT_EQ(m_Position.AveragePositions(d, equal, &mean), 1);
    EXPECT_NEAR(mean.m_SigmaLatitude, 0.01 / std::sqrt(2.0), 1e-9);

    // Up to the tenth entry: the two oldest make way for the mean.
    for (int i = 2; i < 9; ++i) {
        FillMeasureEpoch(d, first);
        ASSERT_EQ(m_Position.AveragePositions(d, list, &mean), 1);
    }
    EXPECT_EQ(list.size(), 9u);
    FillMeasureEpoch(d, first);
    ASSERT_EQ(m_Position.AveragePositions(d, list, &mean), 1);
    ASSERT_EQ(list.size(), 9u);
    EXPECT_DOUBLE_EQ(list.front().m_Latitude, mean.m_Latitude);
    EXPECT_DOUBLE_EQ(list.front().m_SigmaLatitude, mean.m_SigmaLatitude);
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
    m_Position.ResetMeasurement(t);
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
    m_Position.ResetMeasurement(t);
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
    m_Position.ResetMeasurement(t);
    MeasureFix bad;
    bad.pdop = 9.0;
    for (int i = 0; i < 6; ++i) {
        Feed(bad);
        EXPECT_EQ(MeasureUtf8(m_Stats.m_PostProcessingText), i < 5 ? "Not Required" : "10 min Remain");
    }
    Feed(MeasureFix());
    EXPECT_EQ(m_Stats.m_PostProcessingStarted, 1);

    // Four refusals and an accepted epoch start over.
    m_Position.ResetMeasurement(t);
    for (int i = 0; i < 4; ++i)
        Feed(bad);
    Feed(MeasureFix());
    Feed(bad);
    Feed(bad);
    EXPECT_EQ(MeasureUtf8(m_Stats.m_PostProcessingText), "Not Required");

    t.PPUsage = 2;
    m_Position.ResetMeasurement(t);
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
        position->ResetMeasurement(tolerance);
        G2Data d;
        MeasureFix f;
        f.solution = solution;
        FillMeasureEpoch(d, f);
        d.m_Correction.m_StationId = station;
        return position->ProcessMeasurementEpoch(&d, &s, 0, 0);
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
    position->ResetMeasurement(service);
    G2Data d;
    MeasureFix f;
    f.solution = 1024;
    FillMeasureEpoch(d, f);
    d.m_LBand.m_A1[3] = 55;
    EXPECT_EQ(position->ProcessMeasurementEpoch(&d, &s, 0, 0), 1);
}

bool MeasureHaveTool(const char* name)
{
    bool ok = false;
    vl::test::RunCommand(std::string("command -v ") + name + " >/dev/null", ok);
    return ok;
}

bool MeasureRun(const std::string& command, double out[3])
{
    bool ok = false;
    std::istringstream in(vl::test::RunCommand(command + " 2>/dev/null", ok));
    in.imbue(std::locale::classic());
    return ok && static_cast<bool>(in >> out[0] >> out[1] >> out[2]);
}

std::string MeasureNum(double v)
{
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.10f", v);
    return buffer;
}

// East, north and up from a base point at height 0. The expected values
// were captured with
//   echo "lon lat h" | cct -d 6 +proj=pipeline +step +proj=cart +ellps=WGS84
//     +step +proj=topocentric +ellps=WGS84 +lon_0=LON0 +lat_0=LAT0 +h_0=0
//   echo "lat lon h" | CartConvert -l LAT0 LON0 0 -p 6
// and the tools are asked again when they are installed.
TEST(MeasureLocalFrame, MatchesCctAndCartConvert)
{
    struct Row {
        double lat0, lon0, lat, lon, h;
        double east, north, up;
    };
    const Row rows[] = {
        {45.0, 7.0, 45.0001, 7.0, 0.0, 0.0, 11.113178, -0.000010},
        {37.78, -122.41, 37.79, -122.40, 120.5, 880.839955, 1109.992238, 120.342385},
        {-34.0, -58.0, -33.95, -58.01, -15.0, -924.386620, 5546.037824, -17.486809},
    };
    const bool cct = MeasureHaveTool("cct");
    const bool cartConvert = MeasureHaveTool("CartConvert");
    CGPSPosition position;
    for (const Row& r : rows) {
        double e = 0, n = 0, u = 0;
        ASSERT_EQ(position.GetLocalVector(r.lat0, r.lon0, r.lat, r.lon, r.h, &e, &n, &u), 1);
        EXPECT_NEAR(e, r.east, 2e-6);
        EXPECT_NEAR(n, r.north, 2e-6);
        EXPECT_NEAR(u, r.up, 2e-6);
        double tool[3];
        if (cct) {
            ASSERT_TRUE(MeasureRun("echo '" + MeasureNum(r.lon) + " " + MeasureNum(r.lat) + " " + MeasureNum(r.h) +
                                       "' | cct -d 8 +proj=pipeline +step +proj=cart +ellps=WGS84 +step "
                                       "+proj=topocentric +ellps=WGS84 +lon_0=" +
                                       MeasureNum(r.lon0) + " +lat_0=" + MeasureNum(r.lat0) + " +h_0=0",
                                   tool));
            EXPECT_NEAR(e, tool[0], 1e-6);
            EXPECT_NEAR(n, tool[1], 1e-6);
            EXPECT_NEAR(u, tool[2], 1e-6);
        }
        if (cartConvert) {
            ASSERT_TRUE(MeasureRun("echo '" + MeasureNum(r.lat) + " " + MeasureNum(r.lon) + " " + MeasureNum(r.h) +
                                       "' | CartConvert -p 8 -l " + MeasureNum(r.lat0) + " " + MeasureNum(r.lon0) +
                                       " 0",
                                   tool));
            EXPECT_NEAR(e, tool[0], 1e-6);
            EXPECT_NEAR(n, tool[1], 1e-6);
            EXPECT_NEAR(u, tool[2], 1e-6);
        }
        // And back.
        double lat = 0, lon = 0, h = 0;
        ASSERT_EQ(position.OffsetGeodetic(r.lat0, r.lon0, e, n, u, &lat, &lon, &h), 1);
        EXPECT_NEAR(lat, r.lat, 1e-10);
        EXPECT_NEAR(lon, r.lon, 1e-10);
        EXPECT_NEAR(h, r.h, 1e-6);
    }
}

// The inverse on its own, against
//   echo "10 3 -2" | CartConvert -r -l 51.5 -0.12 0 -p 9
TEST(MeasureLocalFrame, OffsetMatchesCartConvert)
{
    CGPSPosition position;
    double lat = 0, lon = 0, h = 0;
    ASSERT_EQ(position.OffsetGeodetic(51.5, -0.12, 10.0, 3.0, -2.0, &lat, &lon, &h), 1);
    EXPECT_NEAR(lat, 51.50002696431343, 1e-12);
    EXPECT_NEAR(lon, -0.11985599172480, 1e-12);
    EXPECT_NEAR(h, -1.999991470, 2e-9);
    EXPECT_EQ(position.OffsetGeodetic(91.0, 0.0, 1.0, 1.0, 1.0, &lat, &lon, &h), 4);
    EXPECT_EQ(position.GetLocalVector(0.0, 0.0, std::nan(""), 0.0, 0.0, &lat, &lon, &h), 4);
}

} // namespace

namespace {

// Automatic recording's filter: each row breaks one tolerance, or names the
// exception that lets the epoch pass; an epoch whose grid conversion failed
// is never recorded.
TEST_F(MeasureTest, AutoStoreFilterRefusesAndRecordsByInterval)
{
    auto held = std::make_unique<G2Data>();
    const auto epoch = [&held](const MeasureFix& f, double north, double east, int grid,
                               const wchar_t* station) -> const G2Data& {
        G2Data& d = *held;
        FillMeasureEpoch(d, f);
        d.m_Position.m_Grid.m_Y = north;
        d.m_Position.m_Grid.m_X = east;
        d.m_Position.m_Grid.m_Z = 12.5;
        d.m_Position.m_Grid.m_Status = grid;
        d.m_Correction.m_StationId = station;
        return d;
    };
    struct Row {
        const char* name;
        MeasureFix fix;
        int grid;
        const wchar_t* station;
        int result;
        int reason;
    };
    MeasureFix few, wide, low, pdop, autonomous;
    few.satellites = 4;
    wide.se = 0.06;
    low.solution = 2;
    pdop.pdop = 6.5;
    autonomous.solution = G2_SOLUTION_AUTONOMOUS;
    const Row rows[] = {
        {"satellites", few, G2_GRID_CONVERTED, L"", 4, CGPSPosition::AUTOSTORE_SATELLITES},
        {"precision", wide, G2_GRID_CONVERTED, L"", 4, CGPSPosition::AUTOSTORE_PRECISION},
        {"other station", MeasureFix(), G2_GRID_CONVERTED, L"9 ref", 4, CGPSPosition::AUTOSTORE_STATION},
        {"solution", low, G2_GRID_CONVERTED, L"", 4, CGPSPosition::AUTOSTORE_SOLUTION},
        {"pdop", pdop, G2_GRID_CONVERTED, L"", 4, CGPSPosition::AUTOSTORE_PDOP},
        {"no grid", MeasureFix(), G2_GRID_NOT_CONVERTED, L"", 4, CGPSPosition::AUTOSTORE_NO_GRID},
        {"autonomous from any station", autonomous, G2_GRID_CONVERTED, L"9 ref", 1, CGPSPosition::AUTOSTORE_ACCEPTED},
        {"own station", MeasureFix(), G2_GRID_CONVERTED, L"3", 1, CGPSPosition::AUTOSTORE_ACCEPTED},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_Position.SetAutoStoreFilter(G2_SOLUTION_AUTONOMOUS, 5, 5.0, 0.05, 0.1, 0, 0.0, 0.0, 3);
        double n = -1, e = -1, z = -1;
        EXPECT_EQ(m_Position.AcceptAutoStorePosition(epoch(row.fix, 100.0, 200.0, row.grid, row.station), &n, &e, &z),
                  row.result);
        EXPECT_EQ(m_Position.GetLastAutoStoreRejection(), row.reason);
        EXPECT_EQ(n, row.result == 1 ? 100.0 : -1.0);
    }

    // By distance: 5 m between recorded positions.
    m_Position.SetAutoStoreFilter(G2_SOLUTION_AUTONOMOUS, 5, 5.0, 0.05, 0.1, 1, 1.0, 5.0);
    const double steps[][2] = {{0, 0}, {3, 0}, {3, 4}, {3, 4}, {0, 4}, {8, 4}, {8, 9.1}};
    const int expected[] = {1, 4, 1, 4, 4, 1, 1};
    for (size_t i = 0; i < std::size(steps); ++i) {
        double n = 0, e = 0, z = 0;
        EXPECT_EQ(m_Position.AcceptAutoStorePosition(epoch(MeasureFix(), steps[i][0], steps[i][1], G2_GRID_CONVERTED, L""),
                                                     &n, &e, &z),
                  expected[i])
            << "step " << i;
    }
    // A failed conversion between them is refused and does not move the last position.
    double n = 0, e = 0, z = 0;
    EXPECT_EQ(m_Position.AcceptAutoStorePosition(epoch(MeasureFix(), 50, 50, G2_GRID_NOT_CONVERTED, L""), &n, &e, &z), 4);
    EXPECT_EQ(m_Position.AcceptAutoStorePosition(epoch(MeasureFix(), 8, 13.0, G2_GRID_CONVERTED, L""), &n, &e, &z), 4);

    // By time: 2 s on the pinned tick count.
    m_Position.SetAutoStoreFilter(G2_SOLUTION_AUTONOMOUS, 5, 5.0, 0.05, 0.1, 0, 2.0, 5.0);
    const G2Data& still = epoch(MeasureFix(), 0, 0, G2_GRID_CONVERTED, L"");
    m_Tick = 10000;
    EXPECT_EQ(m_Position.AcceptAutoStorePosition(still, &n, &e, &z), 1);
    m_Tick = 11999;
    EXPECT_EQ(m_Position.AcceptAutoStorePosition(still, &n, &e, &z), 4);
    m_Tick = 12000;
    EXPECT_EQ(m_Position.AcceptAutoStorePosition(still, &n, &e, &z), 1);
}

} // namespace
