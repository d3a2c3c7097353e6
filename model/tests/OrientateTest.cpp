// The station orientation: its orientation correction by face, what makes it
// complete, what a reset keeps, and which points it answers for.
#include "CgPoint.h"
#include "../../foundation/tests/FoundationTestApp.h"
#include "Orientate.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The foundation's application with an instrument kind.
class OrientateApp : public CFoundationTestApp {
public:
    // Read from the member on every call, so a test can switch m_Kind between two queries on the
    // same setup.
    int GetInstrumentType() const override { return m_Kind; }
    int m_Kind = 2;
};

// gtest builds a new fixture for each test, so a point moved in one test is back at its first
// coordinates in the next.
class OrientateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Easting, northing, elevation. Both points share easting 1000 and BS has the larger
        // northing, so the azimuth from STN to BS is exactly 0; the recomputed azimuth below
        // relies on this.
        m_app.AddPoint(std::make_unique<CgPoint>(L"STN", 1000.0, 2000.0, 100.0));
        m_app.AddPoint(std::make_unique<CgPoint>(L"BS", 1000.0, 2100.0, 101.0));
    }
    OrientateApp m_app;
};

TEST_F(OrientateTest, CorrectionByFace)
{
    struct Row {
        double azimuth, reading, zenith, correction;
    };
    // The correction is azimuth minus reading, plus 180 when the zenith is above 180, brought into
    // 0 to 360. Last row: 350 - 10 + 180 = 520, less 360 gives 160. Third row: 10 - 100 = -90,
    // plus 360 gives 270.
    const Row rows[] = {
        {100.0, 10.0, 270.0, 270.0},   // face II: 100 - 10 + 180
        {100.0, 10.0, 90.0, 90.0},     // face I
        {10.0, 100.0, 90.0, 270.0},    // negative: one turn added
        {10.0, 100.0, 180.0, 270.0},   // 180 is still face I
        {350.0, 10.0, 180.5, 160.0},   // face II past the turn
    };
    for (const Row& r : rows) {
        COrientate setup;
        setup.m_BacksightAzimuth = r.azimuth;
        setup.m_BacksightObs = Shot{r.reading, r.zenith, 50.0, 1.5};
        EXPECT_NEAR(setup.GetOrientationCorrection(), r.correction, 1e-9) << r.azimuth << " " << r.zenith;
    }
}

TEST_F(OrientateTest, CompleteWithPointsOrATypedAzimuth)
{
    COrientate setup;
    setup.SetStationPoint(CString(L"STN"));
    setup.m_BacksightAzimuth = 45.0;
    // The flags are separate from the values: storing an azimuth does not by itself mark it as
    // set.
    setup.m_AzimuthSet = setup.m_HeightSet = 1;
    EXPECT_EQ(setup.IsComplete(1), 0) << "no observation";
    EXPECT_EQ(setup.IsComplete(0), 1) << "azimuth only, no observation asked";
    EXPECT_DOUBLE_EQ(setup.m_BacksightAzimuth, 45.0) << "the typed azimuth stays";
    ASSERT_NE(setup.GetStationPnt(), nullptr);
    EXPECT_EQ(setup.GetBacksightPnt(), nullptr);

    // With both points known, the azimuth comes from their coordinates and the typed 45 is
    // overwritten.
    setup.SetBacksightPoint(CString(L"BS"));
    setup.m_ObservationSet = 1;
    EXPECT_EQ(setup.IsComplete(1), 1);
    EXPECT_NEAR(setup.m_BacksightAzimuth, 0.0, 1e-12) << "recomputed: the backsight lies north";

    // A reset clears points and flags; the azimuth value stays but counts no
    // more until it is set again.
    setup.m_BacksightAzimuth = 33.0;
    setup.m_InstrumentHeight = 1.6;
    setup.Reset();
    EXPECT_EQ(setup.GetStationPoint(), nullptr);
    EXPECT_EQ(setup.GetBacksightPoint(), nullptr);
    EXPECT_DOUBLE_EQ(setup.m_BacksightAzimuth, 33.0);
    EXPECT_DOUBLE_EQ(setup.m_InstrumentHeight, 1.6);
    setup.SetStationPoint(CString(L"STN"));
    // Station, height and observation are now all present and there is no backsight point, so only
    // the azimuth flag can make the setup incomplete.
    setup.m_HeightSet = setup.m_ObservationSet = 1;
    EXPECT_EQ(setup.IsComplete(0), 0) << "the azimuth flag was cleared";

    // Unknown and empty ids set nothing.
    setup.SetStationPoint(CString(L"NONE"));
    // STN was the station until this call, so a failed lookup drops the former point instead of
    // keeping it.
    EXPECT_EQ(setup.GetStationPoint(), nullptr);
    setup.SetBacksightPoint(CString());
    EXPECT_EQ(setup.GetBacksightPoint(), nullptr);
}

TEST_F(OrientateTest, PointsFollowTheStoreAndCopiesShareThem)
{
    COrientate setup;
    setup.SetStationPoint(CString(L"STN"));
    CgPoint* station = setup.GetStationPoint();
    ASSERT_NE(station, nullptr);
    station->setNorthing(2005.0);
    EXPECT_DOUBLE_EQ(setup.GetStationPnt()->y, 2005.0) << "the copy is refreshed";
    const COrientate copy = setup;
    // The copy holds the same pointer, not a clone; the point itself was handed to the
    // application's store in SetUp.
    EXPECT_EQ(copy.GetStationPoint(), station);
}

TEST_F(OrientateTest, StationPointOnlyForTotalStations)
{
    COrientate setup;
    setup.SetStationPoint(CString(L"STN"));
    setup.SetBacksightPoint(CString(L"BS"));
    struct Row {
        int kind;
        int answer;
    };
    for (const Row& r : {Row{2, 1}, Row{3, 1}, Row{256, 1}, Row{4, 0}, Row{16, 0}, Row{64, 0}}) {
        m_app.m_Kind = r.kind;
        EXPECT_EQ(setup.IsStationPoint(L"STN"), r.answer) << r.kind;
        EXPECT_EQ(setup.IsBacksightPoint(L"BS"), r.answer) << r.kind;
    }
    // The loop ends on kind 64, which answers 0 for any name. Back on kind 2, the zeros below come
    // from the wrong name and the absent station.
    m_app.m_Kind = 2;
    EXPECT_EQ(setup.IsStationPoint(L"BS"), 0);
    EXPECT_EQ(COrientate().IsStationPoint(L"STN"), 0) << "no station";
}

TEST_F(OrientateTest, NewSetupRecord)
{
    const structSetupRec record;
    EXPECT_EQ(record.m_Method, 0);
    EXPECT_EQ(record.m_CircleMode, 2);
    EXPECT_EQ(record.m_BacksightDistance, -99999999.0);
    // This residual starts at 0.0, while the elevation residual starts at -99999999.0, so one test
    // for a starting value does not fit both.
    EXPECT_EQ(record.m_DistanceResidual, 0.0);
    EXPECT_EQ(record.m_ElevationResidual, -99999999.0);
    EXPECT_EQ(record.m_HeightDifference, -99999999.0);
    EXPECT_EQ(record.m_Orientation.GetStationPoint(), nullptr);
    EXPECT_EQ(record.m_Orientation.m_AzimuthSet + record.m_Orientation.m_HeightSet +
                  record.m_Orientation.m_ObservationSet,
              0);
}

} // namespace
