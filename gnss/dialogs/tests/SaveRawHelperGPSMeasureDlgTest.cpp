// A held-back GNSS measurement: its block of records is written only when
// the averaging is confirmed, after its PA record and under the averaged
// point's id, and the averaging reads its statistics through the base.
#include "SaveRawHelperGPSMeasureDlg.h"

#include "../../../points/tests/PointsTestSupport.h"
#include "G2.h"
#include "G2Data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using pointstest::PointsTest;

class HeldGnssMeasurementTest : public PointsTest {
protected:
    void SetUp() override
    {
        PointsTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(Store(L"1", 1000, 2000, 100), 1);
        ASSERT_EQ(Store(L"50", 1010, 2010, 101), 1);
    }
    // The averaging manager's records after the dialog's OK: PA, then the
    // held-back measurement's records for the averaged point.
    void ConfirmAveraging(CSaveRawHelper& held, const CString& averagedId)
    {
        Pnt measured;
        int source = -1, sideShot = -1;
        CString time;
        held.GetMeasurement(&measured, &source, &time, &sideShot);
        m_app.GetZIRRaw()->WritePointAverage(averagedId, L"1", source, measured, time, 0.0, 0, 0.0, 0.0, 0.0, L"");
        Pnt averaged = P(averagedId)->getPnt();
        held.WriteRaw(averaged, sideShot);
    }
    // The PA, SS, TR and BL records in file order (the shot's height
    // records and comments left out).
    static std::vector<std::string> Kinds(const std::vector<std::string>& lines)
    {
        std::vector<std::string> kinds;
        for (const std::string& line : lines) {
            const std::string kind = line.substr(0, 2);
            if (kind == "PA" || kind == "SS" || kind == "TR" || kind == "BL")
                kinds.push_back(kind);
        }
        return kinds;
    }
};

TEST_F(HeldGnssMeasurementTest, GnssMeasurementWritesItsBlockForTheAveragedPoint)
{
    G2 gnss;
    G2DataStatistics statistics;
    statistics.m_Position.m_Latitude = 49.5;
    statistics.m_Position.m_Longitude = -123.25;
    statistics.m_Position.m_Height = 80.0;
    statistics.m_Position.m_SigmaLatitude = 0.01;
    statistics.m_Position.m_SigmaLongitude = 0.02;
    statistics.m_Position.m_SigmaHeight = 0.03;
    statistics.m_PdopMax = 1.7;
    statistics.m_SatellitesMin = 14;
    statistics.m_Baseline[0] = 10.0;
    statistics.m_Baseline[1] = 20.0;
    statistics.m_Baseline[2] = 1.0;
    G2Data data;
    const int blockA[4] = {1, 2, 3, 4};
    CSaveRawHelper_GPSMeasureDlg held(3);
    held.SetGnssMeasurement(&gnss, Pnt(L"50", 1010.01, 2010.01, 101.0), &statistics, 0, &data, blockA, nullptr,
                            nullptr);
    statistics.m_PdopMax = 9.9;   // the held-back copy keeps its own values
    double pdop = 0, north = 0, east = 0, elevation = 0;
    int satellites = 0;
    CString solution = L"x";
    held.GetStatistics(&pdop, &satellites, &north, &east, nullptr, &solution);
    EXPECT_EQ(pdop, 0.0);
    // The averaging manager holds it as a plain held-back measurement.
    const CSaveRawHelper& asHeld = held;
    asHeld.GetStatistics(&pdop, &satellites, &north, &east, &elevation, &solution);
    EXPECT_EQ(pdop, 1.7);
    EXPECT_EQ(satellites, 14);
    EXPECT_EQ(north, 0.01);
    EXPECT_EQ(east, 0.02);
    EXPECT_EQ(elevation, 0.03);

    held.SetMeasurement(CSaveRawHelper::kAveraged, Pnt(L"50", 1010.01, 2010.01, 101.0), CSaveRawHelper::SOURCE_GNSS,
                        L"", 1);
    EXPECT_TRUE(RawLinesStartingWith("BL,").empty());
    ConfirmAveraging(held, L"50");
    const std::vector<std::string> baseline = RawLinesStartingWith("BL,");
    ASSERT_EQ(baseline.size(), 1u);
    EXPECT_NE(baseline[0].find(",PN50,"), std::string::npos);
    EXPECT_EQ(Kinds(RawLines()), (std::vector<std::string>{"PA", "BL"}));
    EXPECT_EQ(P(L"50")->HasGeodetic(), 1);
    EXPECT_EQ(P(L"50")->GetLat(), 49.5);
}

} // namespace
