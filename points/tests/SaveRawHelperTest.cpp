// Held-back measurement records: a shot's SS or TR record and a GNSS block
// are written only when the averaging is confirmed, after its PA record and
// under the averaged point's id; a cancelled averaging writes none.
#include "PointsTestSupport.h"

#include "CoordAvCollectionManager.h"
#include "G2.h"
#include "G2Data.h"
#include "SaveRawHelper.h"
#include "TraverseCtrl.h"

#include <gtest/gtest.h>

namespace {

using pointstest::PointsTest;

class SaveRawHelperTest : public PointsTest {
protected:
    void SetUp() override
    {
        PointsTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(Store(L"1", 1000, 2000, 100), 1);
        ASSERT_EQ(Store(L"50", 1010, 2010, 101), 1);
        m_app.GetTraverseCtrl()->GetOrientation()->SetStationPoint(P(L"1"));
    }
    // The shot of point 50 from station 1, held back by the measuring bar.
    CSaveRawHelper_TraverseCtrl* HeldShot(int barMode)
    {
        auto* held = new CSaveRawHelper_TraverseCtrl(barMode);
        held->SetShot(m_app.GetTraverseCtrl(), 120, Shot{45.0, 90.0, 14.1421, 1.8}, 1.8);
        return held;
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

TEST_F(SaveRawHelperTest, MeasurementIsKeptAndHandedOut)
{
    CSaveRawHelper held;
    EXPECT_EQ(held.GetResult(), 1);
    EXPECT_EQ(held.GetSideShot(), 1);
    held.SetMeasurement(CSaveRawHelper::kAveraged, Pnt(L"50", 1, 2, 3), CSaveRawHelper::SOURCE_TS, L"12:00", 0);
    EXPECT_EQ(held.GetResult(), CSaveRawHelper::kAveraged);
    Pnt point;
    int source = -1, sideShot = -1;
    CString time;
    held.GetMeasurement(&point, &source, nullptr, &sideShot);   // an out argument missing: nothing
    EXPECT_EQ(source, -1);
    held.GetMeasurement(&point, &source, &time, &sideShot);
    EXPECT_EQ(point.GetIdTxt(), CString(L"50"));
    EXPECT_EQ(source, CSaveRawHelper::SOURCE_TS);
    EXPECT_EQ(time, CString(L"12:00"));
    EXPECT_EQ(sideShot, 0);
}

// Confirmed: the side shot's SS follows the PA, under the averaged id; a
// traverse point's TR likewise. Bar mode 27 restarts the point pick.
TEST_F(SaveRawHelperTest, ConfirmedAveragingWritesTheShotAfterThePA)
{
    std::unique_ptr<CSaveRawHelper_TraverseCtrl> held(HeldShot(2));
    held->SetMeasurement(CSaveRawHelper::kAveraged, Pnt(L"50", 1010.02, 2009.98, 101.0),
                         CSaveRawHelper::SOURCE_TS, L"2026-12-15T07:00:00", 1);
    ConfirmAveraging(*held, L"50");
    std::vector<std::string> lines = RawLines();
    EXPECT_EQ(Kinds(lines), (std::vector<std::string>{"PA", "SS"}));
    ASSERT_EQ(RawLinesStartingWith("SS,").size(), 1u);
    EXPECT_EQ(RawLinesStartingWith("SS,")[0].rfind("SS,OP1,FP50,", 0), 0u);
    EXPECT_EQ(m_app.GetTraverseCtrl()->m_PickStarts, 0);

    std::unique_ptr<CSaveRawHelper_TraverseCtrl> traverse(HeldShot(CSaveRawHelper_TraverseCtrl::kPickBarMode));
    traverse->SetMeasurement(CSaveRawHelper::kAveraged, Pnt(L"50", 1010.0, 2010.0, 101.0),
                             CSaveRawHelper::SOURCE_TS, L"2026-12-15T07:01:00", 0);
    ConfirmAveraging(*traverse, L"50");
    EXPECT_EQ(Kinds(RawLines()), (std::vector<std::string>{"PA", "SS", "PA", "TR"}));
    EXPECT_EQ(RawLinesStartingWith("TR,")[0].rfind("TR,OP1,FP50,", 0), 0u);
    EXPECT_EQ(m_app.GetTraverseCtrl()->m_PickStarts, 1);
}

// Cancelled: the held-back measurement goes with the next one or with the
// manager, unwritten.
TEST_F(SaveRawHelperTest, CancelledAveragingWritesNothing)
{
    CCoordAv_CollectionManager* manager = m_app.GetCoordAvManager();
    ASSERT_NE(manager, nullptr);
    CSaveRawHelper_TraverseCtrl* held = HeldShot(2);
    held->SetMeasurement(CSaveRawHelper::kAveraged, Pnt(L"50", 1010.0, 2010.0, 101.0), CSaveRawHelper::SOURCE_TS,
                         L"", 1);
    manager->SetSaveRawHelper(held);
    manager->SetSaveRawHelper(HeldShot(2));   // the next store replaces it
    manager->SetSaveRawHelper(nullptr);
    for (const std::string& line : RawLines())
        EXPECT_TRUE(line.rfind("SS,", 0) != 0 && line.rfind("TR,", 0) != 0 && line.rfind("PA,", 0) != 0) << line;

    // Without a controller or a shot there is nothing to write.
    CSaveRawHelper_TraverseCtrl empty(2);
    Pnt averaged = P(L"50")->getPnt();
    empty.WriteRaw(averaged, 1);
    EXPECT_TRUE(RawLinesStartingWith("SS,").empty());
}

TEST_F(SaveRawHelperTest, GnssMeasurementWritesItsBlockForTheAveragedPoint)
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
    held.GetStatistics(&pdop, &satellites, &north, &east, &elevation, &solution);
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
