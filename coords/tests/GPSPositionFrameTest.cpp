// The position converter's local east/north/up frame against PROJ's cct and
// GeographicLib's CartConvert, and automatic recording's filter on pinned
// ticks.
#include "MeasureFixSupport.h"
#include "G2Data.h"
#include "GPSPosition.h"

#include "LangbaseTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

namespace {

using namespace measuretest;

// The name goes into the shell command unquoted, so pass bare program names only. A false result
// makes the caller leave out that tool's comparison, while the captured values are still checked.
bool MeasureHaveTool(const char* name)
{
    bool ok = false;
    vl::test::RunCommand(std::string("command -v ") + name + " >/dev/null", ok);
    return ok;
}

// Reads the first three blank-separated numbers the command prints. On failure the array may be
// only partly filled, so callers assert on the result before they use it.
bool MeasureRun(const std::string& command, double out[3])
{
    bool ok = false;
    std::istringstream in(vl::test::RunCommand(command + " 2>/dev/null", ok));
    // Both tools' output is parsed with a decimal point here, whatever global locale the process
    // runs under.
    in.imbue(std::locale::classic());
    return ok && static_cast<bool>(in >> out[0] >> out[1] >> out[2]);
}

// Ten decimals hold every input below exactly. An angle with more digits would be rounded by up to
// 5e-11 degrees, about 6 micrometres on the ground, which is more than the 1e-6 m allowed against
// the tools.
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
    // Angles are in degrees, heights and offsets in metres. The base point has no height column
    // because it lies on the ellipsoid.
    struct Row {
        double lat0, lon0, lat, lon, h;
        double east, north, up;
    };
    // Up is measured from the plane tangent at the base point, so it falls below the height as
    // distance grows. In the third row the point is about 5.6 km away, and the curvature takes
    // about 2.49 m off the height of -15, giving -17.486809.
    const Row rows[] = {
        {45.0, 7.0, 45.0001, 7.0, 0.0, 0.0, 11.113178, -0.000010},
        {37.78, -122.41, 37.79, -122.40, 120.5, 880.839955, 1109.992238, 120.342385},
        {-34.0, -58.0, -33.95, -58.01, -15.0, -924.386620, 5546.037824, -17.486809},
    };
    const bool cct = MeasureHaveTool("cct");
    const bool cartConvert = MeasureHaveTool("CartConvert");
    // No coordinate system is set, so the local frame has to work without one.
    CGPSPosition position;
    for (const Row& r : rows) {
        double e = 0, n = 0, u = 0;
        ASSERT_EQ(position.GetLocalVector(r.lat0, r.lon0, r.lat, r.lon, r.h, &e, &n, &u), 1);
        // The captured values are rounded to six decimals, which alone can cost 5e-7 m. The tools
        // are asked for eight decimals below and get the tighter 1e-6.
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
            // Latitude comes first here, for the point and for the base, whereas cct above takes
            // longitude first. Both print east, north, up.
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
        // The inverse gets the computed offsets, not the rounded table values, so the angles can
        // be held to 1e-10 degrees.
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
    // A latitude beyond 90 degrees and a latitude that is not a number must both give 4. The
    // outputs are not looked at afterwards.
    EXPECT_EQ(position.OffsetGeodetic(91.0, 0.0, 1.0, 1.0, 1.0, &lat, &lon, &h), 4);
    EXPECT_EQ(position.GetLocalVector(0.0, 0.0, std::nan(""), 0.0, 0.0, &lat, &lon, &h), 4);
}

class AutoStoreTest : public LangbaseTest {
protected:
    void SetUp() override
    {
        LangbaseTest::SetUp();
        // A fatal assertion in the base set-up only returns from that function, so it has to be
        // asked for here.
        if (HasFatalFailure())
            return;
        // The converter reads its time from m_Tick, so a test moves the clock by assigning to it.
        // The lambda holds the fixture's address, and the converter is a member of the same
        // fixture.
        m_Position.m_Ticks = [this] { return m_Tick; };
    }
    CGPSPosition m_Position;
    DWORD m_Tick = 1000;
};

// Automatic recording's filter: each row breaks one tolerance, or names the
// exception that lets the epoch pass; an epoch whose grid conversion failed
// is never recorded.
TEST_F(AutoStoreTest, AutoStoreFilterRefusesAndRecordsByInterval)
{
    // One epoch object serves every call: the returned reference always names it, and the next
    // call overwrites what an earlier reference shows.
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
    // Each fix departs from the defaults in one field. Against the filter set below, 4 satellites
    // fall short of 5, 0.06 exceeds 0.05 and a PDOP of 6.5 exceeds 5.0.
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
        // With both intervals zero, the last two rows are recorded although they share the same
        // tick and position.
        m_Position.SetAutoStoreFilter(G2_SOLUTION_AUTONOMOUS, 5, 5.0, 0.05, 0.1, 0, 0.0, 0.0, 3);
        double n = -1, e = -1, z = -1;
        EXPECT_EQ(m_Position.AcceptAutoStorePosition(epoch(row.fix, 100.0, 200.0, row.grid, row.station), &n, &e, &z),
                  row.result);
        EXPECT_EQ(m_Position.GetLastAutoStoreRejection(), row.reason);
        // A refused epoch must leave the caller's northing at its initial -1.
        EXPECT_EQ(n, row.result == 1 ? 100.0 : -1.0);
    }

    // By distance: 5 m between recorded positions.
    m_Position.SetAutoStoreFilter(G2_SOLUTION_AUTONOMOUS, 5, 5.0, 0.05, 0.1, 1, 1.0, 5.0);
    // Distance counts from the last recorded position, and exactly 5 m is enough. (3,0) is 3 m
    // from (0,0) and refused; (3,4) is 5 m from (0,0) and recorded, though only 4 m from the
    // refused point. (0,4) is then 3 m away and refused, and (8,4) is 5 m from (3,4) and recorded.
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
    // This is 3.9 m from the recorded (8, 9.1), hence refused. Measured from (50, 50) it would be
    // about 56 m and pass.
    EXPECT_EQ(m_Position.AcceptAutoStorePosition(epoch(MeasureFix(), 8, 13.0, G2_GRID_CONVERTED, L""), &n, &e, &z), 4);

    // By time: 2 s on the pinned tick count.
    m_Position.SetAutoStoreFilter(G2_SOLUTION_AUTONOMOUS, 5, 5.0, 0.05, 0.1, 0, 2.0, 5.0);
    // The position stays the same throughout, so only the clock can let an epoch pass.
    const G2Data& still = epoch(MeasureFix(), 0, 0, G2_GRID_CONVERTED, L"");
    m_Tick = 10000;
    EXPECT_EQ(m_Position.AcceptAutoStorePosition(still, &n, &e, &z), 1);
    m_Tick = 11999;
    EXPECT_EQ(m_Position.AcceptAutoStorePosition(still, &n, &e, &z), 4);
    // 1999 ms after the recording at 10000 was too early, and 2000 ms is enough. The refusal in
    // between did not restart the interval, or only 1 ms would have passed.
    m_Tick = 12000;
    EXPECT_EQ(m_Position.AcceptAutoStorePosition(still, &n, &e, &z), 1);
}

} // namespace
