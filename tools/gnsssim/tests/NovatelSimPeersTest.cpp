// The NovAtel board's output read by outside tools: the reference station
// of "#REFSTATIONA" through PROJ's cs2cs (geocentric EPSG:4978 to
// geographic 3D EPSG:4979) gives back the position the board was fixed to,
// and its NMEA answers pass gpsd's decoder with the board's satellites.
// The driver turns the same log into the base position the program shows.
#include "GnssSim.h"
#include "NovatelSim.h"

#include "../../../gnss/tests/GnssTestSupport.h"
#include "G2.h"
#include "G2Novatel5.h"
#include "GeoFrame.h"
#include "GPSConfig.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

bool PeerToolThere(const char* name)
{
    bool ok = false;
    vl::test::RunCommand(std::string("command -v ") + name + " >/dev/null 2>&1", ok);
    return ok;
}

// The fields between ';' and '*' of the first "#REFSTATIONA" in the bytes.
std::vector<std::string> RefStationFields(const std::string& bytes)
{
    const std::size_t at = bytes.find("#REFSTATIONA");
    const std::size_t body = bytes.find(';', at), star = bytes.find('*', at);
    std::vector<std::string> fields;
    if (at == std::string::npos || body == std::string::npos || star == std::string::npos)
        return fields;
    std::stringstream in(bytes.substr(body + 1, star - body - 1));
    for (std::string f; std::getline(in, f, ',');)
        fields.push_back(f);
    return fields;
}

// Fixed to each position, the board reports a station cs2cs takes back to
// that position (to the tenth of a millimetre of the four decimals it
// prints).
TEST(NovatelSimPeers, RefStationAgainstCs2cs)
{
    if (!PeerToolThere("cs2cs"))
        GTEST_SKIP() << "cs2cs (proj-bin) is not installed; scripts/setup installs it";
    struct Station {
        double lat, lon, h;
    };
    const Station stations[] = {{47.1234567891, 8.5432109876, 512.345},
                                {-33.8567844000, 151.2152967000, 39.120},
                                {89.9000000000, -179.5000000000, -25.500},
                                {0.0000000000, 0.0000000000, 0.000}};
    for (const Station& s : stations) {
        gnsssim::NovatelReceiver board;
        char fix[128];
        std::snprintf(fix, sizeof fix, "fix position %.10f %.10f %.3f\r\n", s.lat, s.lon, s.h);
        board.Feed(fix);
        const std::vector<std::string> fields = RefStationFields(board.Feed("log refstationa once\r\n"));
        ASSERT_GE(fields.size(), 4u);
        bool ok = false;
        const std::string out = vl::test::RunCommand(
            "echo '" + fields[1] + " " + fields[2] + " " + fields[3] + "' | cs2cs -f %.10f EPSG:4978 EPSG:4979", ok);
        ASSERT_TRUE(ok) << out;
        double lat = 0, lon = 0, h = 0;
        ASSERT_EQ(std::sscanf(out.c_str(), "%lf %lf %lf", &lat, &lon, &h), 3) << out;
        SCOPED_TRACE(fix);
        EXPECT_NEAR(lat, s.lat, 1e-9);
        // A tenth of a millimetre across the meridians, near the pole too.
        EXPECT_NEAR(lon, s.lon, 1e-9 / std::cos(s.lat * M_PI / 180.0));
        EXPECT_NEAR(h, s.h, 1e-4);
    }
}

// The board's "log gpgsa once" and "log gpgsv once" answers: every sentence
// passes gpsd's checksum test, and the sky it decodes holds the board's GPS
// satellites with their DOPs.
TEST(NovatelSimPeers, NmeaThroughGpsdecode)
{
    if (!PeerToolThere("gpsdecode"))
        GTEST_SKIP() << "gpsdecode (gpsd-clients) is not installed; scripts/setup installs it";
    gnsssim::NovatelReceiver board;
    const gnsssim::ReceiverState state = gnsssim::DefaultState();
    board.Epoch(state);
    std::string nmea;
    for (const char* command : {"log gpgsa once\r\n", "log gpgsv once\r\n"}) {
        const std::string answer = board.Feed(command);
        const std::size_t first = answer.find('$');
        ASSERT_NE(first, std::string::npos) << answer;
        nmea += answer.substr(first);
    }
    const std::string file = vl::test::DeviceRoot() + "/novatel.nmea";
    vl::test::WriteHostFile(file, nmea);
    bool ok = false;
    const std::string out = vl::test::RunCommand("gpsdecode -D 2 < '" + file + "' 2>&1", ok);
    ASSERT_TRUE(ok) << out;
    EXPECT_EQ(out.find("bad checksum"), std::string::npos) << out;
    const std::size_t sky = out.rfind("{\"class\":\"SKY\"");
    ASSERT_NE(sky, std::string::npos) << out;
    const std::string view = out.substr(sky, out.find('\n', sky) - sky);
    int gps = 0, used = 0;
    for (const gnsssim::Satellite& sat : state.Satellites)
        if (sat.Sys == gnsssim::System::Gps) {
            ++gps;
            used += sat.Used ? 1 : 0;
        }
    ASSERT_GT(gps, 0);
    EXPECT_NE(view.find("\"nSat\":" + std::to_string(gps) + ","), std::string::npos) << view;
    EXPECT_NE(view.find("\"uSat\":" + std::to_string(used) + ","), std::string::npos) << view;
    char hdop[32];
    std::snprintf(hdop, sizeof hdop, "\"hdop\":%.2f,", state.Hdop);
    EXPECT_NE(view.find(hdop), std::string::npos) << view;
}

// The driver reads the board's station through the GNSS configuration's
// position converter: the base position equals what cs2cs makes of the
// station's X, Y, Z, and without a manager to convert nothing is set.
TEST(NovatelSimPeers, DriverBasePositionThroughTheConverter)
{
    gnsstest::ServicesScope scope;
    gnsssim::NovatelReceiver board;
    board.Feed("fix position 47.1234567891 8.5432109876 512.345\r\n");
    const std::string log = board.Feed("log refstationa once\r\n");
    const std::string station = log.substr(log.find('#'));
    const auto baseOf = [&station](G2Novatel5& driver) {
        int verdict = -1;
        driver.ParseData(station.data(), int(station.size()), verdict);
        return driver.GetWorkingData().m_Correction;
    };
    {
        G2Novatel5 driver;
        CGPSConfig config;
        driver.SetConfig(&config);
        EXPECT_EQ(G2::GetActive(), nullptr);
        EXPECT_EQ(baseOf(driver).m_StationPosition.m_Latitude, 0.0) << "converted without the configuration's converter";
    }
    // The geocentric set-up the program makes as it opens its dictionaries.
    ASSERT_EQ(CS_geoctrSetUp("WGS84"), 0);
    G2 manager;
    ASSERT_EQ(G2::GetActive(), &manager);
    G2Novatel5 driver;
    driver.SetConfig(manager.GetConfig());
    const auto base = baseOf(driver);
    EXPECT_NEAR(base.m_StationPosition.m_Latitude, 47.1234567891, 1e-9);
    EXPECT_NEAR(base.m_StationPosition.m_Longitude, 8.5432109876, 1e-9);
    EXPECT_NEAR(base.m_StationPosition.m_Height, 512.345, 1e-4);
}

} // namespace
