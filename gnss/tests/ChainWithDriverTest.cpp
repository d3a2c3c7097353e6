// The position converter's chain beside a receiver driver: the depth-sounder
// step with a sounder on a pseudo-terminal feeding the driver's reader (the
// elevation is the water level's minus the depth when the profile fixes the
// water elevation, else the GNSS elevation minus the depth, and the GNSS
// elevation while no sounder runs), and the Helmert step's epoch from the
// receiver's latest fix.
#include "../../links/tests/LinkTestSupport.h"
#include "../../totalstation/tests/InstrumentsTestSupport.h"
#include "DepthSounder.h"
#include "DictionaryTestSupport.h"
#include "G2.h"
#include "G2Base.h"
#include "GPSConfig.h"
#include "GPSPosition.h"
#include "ReceiverCoordsServices.h"
#include "Transform.h"
#include "WinTime.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ChainWithDriverTest : public pointstest::InstrumentsTest {
protected:
    void SetUp() override
    {
        InstrumentsTest::SetUp();
        if (HasFatalFailure())
            return;
        vl::test::InstallDictionaries(std::wstring(m_app.GetExeDir().GetString()), true);
        m_g2 = m_app.GetG2();
        ASSERT_EQ(G2::GetActive(), m_g2);
        m_driver.SetConfig(m_g2->GetConfig());
        m_driver.GetDepthSounder()->m_Port.SetClock(&m_clock);
        m_g2->SetDriver(&m_driver);
        CGPSPosition* position = m_g2->GetPosition();
        position->m_Converter = nullptr;
        ASSERT_EQ(position->OpenCoordSysDictionaries(0), 1);
        ASSERT_TRUE(position->SetCoordinateSystem(L"UTM83-11", 0, L"", nullptr));
    }
    void TearDown() override
    {
        m_driver.GetDepthSounder()->Close();
        if (m_g2)
            m_g2->SetDriver(nullptr);
        InstrumentsTest::TearDown();
    }
    gnsstest::ReceiverCoordsServices m_coords;
    ScopedServices<CCoordsServices> m_installedCoords{&m_coords};
    vl::links::test::RecordingHost m_host;
    vl::links::test::PinnedClock m_clock;
    vl::links::test::Pty m_pty{6};
    G2Base m_driver;
    G2* m_g2 = nullptr;
};

TEST_F(ChainWithDriverTest, ElevationFromTheWaterLevelOrTheGnssHeight)
{
    CGPSPosition* position = m_g2->GetPosition();
    auto& water = m_g2->GetConfig()->GetActiveProfile()->DepthSounder;
    water.WaterElevationValue = 120.0;
    const double lat = 33.07, lon = -117.1;
    double n = 0, e = 0, z = 0;

    // No sounder running: the GNSS elevation, whatever the profile says.
    water.WaterElevationApply = 1;
    ASSERT_EQ(position->GeodeticToGrid(lat, lon, 100.0, &n, &e, &z), 1);
    EXPECT_DOUBLE_EQ(z, 100.0);
    const double north = n, east = e;

    vl::links::test::DeviceSimulator sounder(m_pty, "$SDDPT,7.25,0.5\r\n", 5);
    ASSERT_EQ(m_driver.GetDepthSounder()->Start(6, 4800, 8, 1, 0, L"", L"", L""), 1);
    const struct {
        int apply;
        double height, elevation;
    } cases[] = {
        {1, 100.0, 112.75},   // the water level less the depth, whatever the antenna's height
        {1, 250.0, 112.75},
        {0, 100.0, 92.75},    // the GNSS elevation less the depth
        {0, 250.0, 242.75},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("apply " + std::to_string(c.apply) + " height " + std::to_string(c.height));
        water.WaterElevationApply = c.apply;
        ASSERT_EQ(position->GeodeticToGrid(lat, lon, c.height, &n, &e, &z), 1);
        EXPECT_NEAR(z, c.elevation, 1e-9);
        EXPECT_NEAR(n, north, 1e-6);   // the grid stays the receiver's
        EXPECT_NEAR(e, east, 1e-6);
    }
}

// The epoch of the Helmert step: year + day of year / 365 of the latest
// dated fix; before the receiver's first dated fix the snapshot holds the
// GPS epoch, and the controller's clock gives the date instead.
TEST_F(ChainWithDriverTest, HelmertEpochFromTheLatestFixElseTheClock)
{
    SYSTEMTIME now{};
    now.wYear = 2024, now.wMonth = 3, now.wDay = 1, now.wHour = 12;
    vl::time::ScopedClockForTests clock(now);
    m_driver.CommitPosition(1, 0);
    EXPECT_DOUBLE_EQ(CTransHelmert::CurrentEpoch(), 2024.0 + 61.0 / 365.0);
    m_driver.GetWorkingData().m_Position.SetTime(COleDateTime(2025, 7, 2, 12, 0, 0), 2);
    m_driver.CommitPosition(1, 0);
    EXPECT_DOUBLE_EQ(CTransHelmert::CurrentEpoch(), 2025.0 + 183.0 / 365.0);
}

} // namespace
