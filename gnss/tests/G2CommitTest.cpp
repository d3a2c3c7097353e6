// The position commit: speed and course from successive fixes, the
// receiver's own values, status commits, tilt compensation and the grid.
#include "GnssTestSupport.h"

#include "GPSConfig.h"

#include <proj.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {

using gnsstest::ServicesScope;
using gnsstest::SignallingG2;

// A driver whose working record the test fills, as a parser does.
class CommitDriver : public G2Base {
public:
    G2DataPosition& Working() { return m_WorkingData.m_Position; }
    G2Data& WorkingData() { return m_WorkingData; }
};

// A grid of one metre per 1e-5 degree, so that fixes are easy to place.
int FlatGrid(double lat, double lon, double h, double* n, double* e, double* z)
{
    *n = lat * 1e5;
    *e = lon * 1e5;
    *z = h;
    return 1;
}

class CommitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        manager.GetPosition()->m_Converter = FlatGrid;
        driver.SetClock(&clock);
        driver.SetConfig(manager.GetConfig());
        manager.GetConfig()->GetActiveProfile()->Mode = 4;
    }
    void TearDown() override { driver.StopThreads(); }
    void Fix(double lat, double lon, DWORD at)
    {
        clock.now = at;
        G2DataPosition& p = driver.Working();
        p.m_Position.m_Latitude = lat;
        p.m_Position.m_Longitude = lon;
        p.m_SolutionType = G2_SOLUTION_AUTONOMOUS;
        driver.CommitPosition(1, 0);
    }
    G2Data& Snapshot()
    {
        EXPECT_EQ(driver.GetCurrentData(snapshot), 1);
        return snapshot;
    }

    ServicesScope scope;
    vl::links::test::ManualClock clock;
    SignallingG2 manager;
    CommitDriver driver;
    G2Data snapshot;
};

// Fixes 500 ms and 1 m apart: 2.0 m/s along their azimuth; the first has 0
// and 0; a second fix in the same millisecond keeps the last speed and
// course; a receiver's own speed and course stay.
TEST_F(CommitTest, SpeedAndCourseFromSuccessiveFixes)
{
    Fix(10.0, 20.0, 1000);
    EXPECT_EQ(Snapshot().m_Position.m_Speed, 0.0);
    EXPECT_EQ(snapshot.m_Position.m_Course, 0.0);
    EXPECT_EQ(snapshot.m_Position.m_Grid.m_Status, G2_GRID_CONVERTED);
    Fix(10.00001, 20.0, 1500);
    EXPECT_NEAR(Snapshot().m_Position.m_Speed, 2.0, 1e-6);
    EXPECT_NEAR(snapshot.m_Position.m_Course, 0.0, 1e-6);
    Fix(10.00001, 20.00002, 1500);
    EXPECT_NEAR(Snapshot().m_Position.m_Speed, 2.0, 1e-6);
    EXPECT_NEAR(snapshot.m_Position.m_Course, 0.0, 1e-6);
    Fix(10.00001, 20.00003, 2000);
    EXPECT_NEAR(Snapshot().m_Position.m_Course, 90.0, 1e-6);
    EXPECT_TRUE(std::isfinite(snapshot.m_Position.m_Speed));

    driver.Working().m_Speed = 0.7;
    driver.Working().m_Course = 12.0;
    Fix(10.1, 20.1, 3000);
    EXPECT_EQ(Snapshot().m_Position.m_Speed, 0.7);
    EXPECT_EQ(snapshot.m_Position.m_Course, 12.0);
    EXPECT_EQ(manager.Count(), 5);
}

// A status commit keeps the last fix but takes the new satellites and
// correction state, and still tells the manager; a commit without either
// flag tells nobody.
TEST_F(CommitTest, StatusCommitKeepsTheFix)
{
    Fix(10.0, 20.0, 1000);
    driver.Working().m_Position.m_Latitude = 50.0;
    driver.Working().m_SolutionType = G2_SOLUTION_NONE;
    driver.WorkingData().m_Satellites.m_UsedCount = 9;
    driver.WorkingData().m_Correction.m_Age = 3.0;
    driver.CommitPosition(0, 1);
    EXPECT_EQ(Snapshot().m_Position.m_Position.m_Latitude, 10.0);
    EXPECT_EQ(snapshot.m_Position.m_SolutionType, G2_SOLUTION_AUTONOMOUS);
    EXPECT_EQ(snapshot.m_Satellites.m_UsedCount, 9);
    EXPECT_EQ(snapshot.m_Correction.m_Age, 3.0);
    EXPECT_EQ(manager.Count(), 2);
    driver.CommitPosition(0, 0);
    EXPECT_EQ(manager.Count(), 2);
}

// Tilt: a rover with compensation uses a compensated position once; during
// the tilt-offset measurement nothing is compensated and tilt exceeded is 0;
// a reference station keeps no tilt.
TEST_F(CommitTest, TiltCompensation)
{
    structProfileG2* profile = manager.GetConfig()->GetActiveProfile();
    profile->Tilt.Enable = 1;
    profile->Tilt.TiltCompensated = 1;
    auto compensated = [&] {
        G2DataPosition& p = driver.Working();
        p.m_Compensated.m_Latitude = 11.0;
        p.m_Compensated.m_Longitude = 21.0;
        p.m_Compensated.m_Height = 5.0;
        p.m_CompensatedValid = 1;
        p.m_TiltValid = 1;
        p.m_TiltAngleX = 2.0;
        p.m_TiltExceeded = 1;
    };
    compensated();
    Fix(10.0, 20.0, 1000);
    EXPECT_EQ(Snapshot().m_Position.m_Position.m_Latitude, 11.0);
    EXPECT_EQ(snapshot.m_Position.m_Position.m_Height, 5.0);
    Fix(10.0, 20.0, 2000);
    EXPECT_EQ(Snapshot().m_Position.m_Position.m_Latitude, 10.0);

    scope.services.measureMode = 37;
    EXPECT_EQ(driver.IsTiltOffsetScreenActive(), 1);
    compensated();
    Fix(10.0, 20.0, 3000);
    EXPECT_EQ(Snapshot().m_Position.m_Position.m_Latitude, 10.0);
    EXPECT_EQ(snapshot.m_Position.m_TiltExceeded, 0);
    scope.services.measureMode = 0;

    profile->Mode = 16;
    compensated();
    Fix(10.0, 20.0, 4000);
    EXPECT_EQ(Snapshot().m_Position.m_TiltValid, 0);
    EXPECT_EQ(snapshot.m_Position.m_TiltAngleX, 0.0);
    EXPECT_EQ(snapshot.m_Position.m_CompensatedValid, 0);
    EXPECT_EQ(snapshot.m_Position.m_Position.m_Latitude, 10.0);
}

// The grid through a PROJ UTM converter equals what cs2cs gives for the
// same zone; without a converter the status is 4.
TEST_F(CommitTest, GridEqualsCs2cs)
{
    if (std::system("cs2cs >/dev/null 2>&1 </dev/null") == 127)
        GTEST_SKIP() << "cs2cs (proj-bin) is not installed";
    PJ_CONTEXT* context = proj_context_create();
    PJ* utm = proj_create_crs_to_crs(context, "EPSG:4326", "EPSG:32637", nullptr);
    ASSERT_NE(utm, nullptr);
    manager.GetPosition()->m_Converter = [utm](double lat, double lon, double h, double* n, double* e, double* z) {
        PJ_COORD c = proj_trans(utm, PJ_FWD, proj_coord(lat, lon, h, 0));
        *e = c.xyz.x;
        *n = c.xyz.y;
        *z = c.xyz.z;
        return 1;
    };
    const double lat = 55.0 + 41.1956 / 60.0, lon = 37.0 + 37.2877 / 60.0;
    Fix(lat, lon, 1000);
    std::unique_ptr<FILE, int (*)(FILE*)> cs2cs(
        popen("echo '55.686593333333 37.621461666667' | cs2cs -f %.4f EPSG:4326 EPSG:32637", "r"), pclose);
    ASSERT_NE(cs2cs, nullptr);
    double east = 0, north = 0;
    ASSERT_EQ(std::fscanf(cs2cs.get(), "%lf %lf", &east, &north), 2);
    EXPECT_NEAR(Snapshot().m_Position.m_Grid.m_X, east, 0.001);
    EXPECT_NEAR(snapshot.m_Position.m_Grid.m_Y, north, 0.001);
    manager.GetPosition()->m_Converter = nullptr;
    proj_destroy(utm);
    proj_context_destroy(context);

    Fix(lat, lon, 2000);
    EXPECT_EQ(Snapshot().m_Position.m_Grid.m_Status, G2_GRID_NOT_CONVERTED);
}

} // namespace
