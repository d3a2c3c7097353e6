// The listen-only NMEA driver: the start-up scripts of the two scripted
// models with their pauses on the driver's clock, the ten waits for data,
// the sentences it takes (one commit per GGA, deviations estimated from the
// DOPs until a GST arrives, the VEC baseline), which models it may
// configure, and its correction links.
#include "../../../links/tests/LinkTestSupport.h"
#include "../../tests/GnssTestSupport.h"
#include "DriverScript.h"
#include "G2NMEA.h"
#include "GPSConfig.h"
#include "PtyWire.h"

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

using gnsstest::Nmea;

class ListenerProbe : public drvscript::ScriptProbe<G2NMEA> {
public:
    int RelayRunning() const { return m_SerialRelay.IsRunning() ? 1 : 0; }
};

struct ListenerRig {
    explicit ListenerRig(unsigned model = 0x400001, int link = 1)
    {
        driver.AttachTo(clock);
        profile = config.GetActiveProfile();
        profile->Model = model;
        profile->Mode = 4;
        profile->Correction.Mode = link;
        profile->Antenna.Model = 100;
        profile->Antenna.Height = 2.0;
        driver.SetConfig(&config);
    }
    ~ListenerRig() { driver.StopThreads(); }
    // One sentence (checksum added); its verdict, -1 when it left none.
    int Feed(const std::string& body, int* result = nullptr)
    {
        const std::string line = Nmea(body);
        return drvscript::FeedLine(driver, line.substr(0, line.size() - 2), result);
    }
    const G2DataPosition& Committed()
    {
        snapshot = driver.Snapshot();
        return snapshot->m_Position;
    }

    gnsstest::ServicesScope scope;
    drvscript::ScriptClock clock;
    CGPSConfig config;
    structProfileG2* profile = nullptr;
    ListenerProbe driver;
    std::unique_ptr<G2Data> snapshot;
};

std::string Gga(int quality, double hdop, const char* separation = "46.9")
{
    char body[160];
    std::snprintf(body, sizeof body, "$GNGGA,101009.40,4807.038,N,01131.000,W,%d,12,%.1f,545.4,M,%s,M,1.5,0123",
                  quality, hdop, separation);
    return body;
}

std::vector<std::string> WireLines(const std::string& wire)
{
    std::vector<std::string> lines;
    std::istringstream in(wire);
    for (std::string line; std::getline(in, line);) {
        EXPECT_FALSE(line.empty() || line.back() != '\r') << "a line without CR LF: " << line;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The two scripted models: every line, without a checksum, CR LF ended,
// 2 s after the first and 0.5 s after every other; the receiver's second
// port then is the controller's port 4 at 38400 baud, the mask 10. A
// silent receiver is waited for ten times a second. Any other model gets no
// script and keeps its profile.
TEST(NmeaListenerStartup, ScriptsPausesAndTheWaitForData)
{
    const struct {
        unsigned model;
        std::size_t lines;
        const char* first;
        const char* last;
    } rows[] = {
        {0x80000002, 16, "unlogall thisport", "saveconfig"},
        {0x80000004, 16, "$PASHS,NME,ALL,A,OFF", "$PASHS,NME,GSV,A,ON,5"},
        {0x400001, 0, nullptr, nullptr},
        {0x80820001, 0, nullptr, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.model);
        ListenerRig rig(row.model);
        rig.profile->Internet.DataPort = 0;
        rig.profile->Correction.Port.Baud = 9600;
        vl::links::test::Pty pty(9);
        drivertest::PtyWire wire;
        wire.Start(pty.master);
        ASSERT_EQ(rig.driver.GetPort()->OpenPort(9, 9600, 8, 1, 0, 0, 1, 0), CGPSSerial::OPEN_OK);
        rig.clock.Clear();
        EXPECT_EQ(rig.driver.InitConnection(), 0);
        rig.driver.GetPort()->ClosePort();
        std::vector<DWORD> pauses(row.lines, 500);
        if (row.lines)
            pauses[0] = 2000;
        pauses.insert(pauses.end(), 10, 1000);
        EXPECT_EQ(rig.clock.Pauses(), pauses);
        // The script's bytes may still be on their way: wait for its last
        // line whole, not for a byte count that a part of it already meets.
        const std::string lastLine = row.lines ? std::string(row.last) + "\r\n" : std::string();
        const std::vector<std::string> lines =
            WireLines(row.lines ? wire.WireHolding({lastLine.c_str()}) : wire.Wire(0));
        wire.Stop();
        ASSERT_EQ(lines.size(), row.lines);
        const auto profile = rig.config.CopyActiveProfile();
        if (row.lines) {
            EXPECT_EQ(lines.front(), row.first);
            EXPECT_EQ(lines.back(), row.last);
            for (const std::string& line : lines)
                EXPECT_EQ(line.find('*'), std::string::npos) << line;
            EXPECT_EQ(profile->Internet.DataPort, 4);
            EXPECT_EQ(profile->Correction.Port.Baud, 38400);
            EXPECT_EQ(rig.driver.GetCurrentElevationMask(), 10);
        } else {
            EXPECT_EQ(profile->Internet.DataPort, 0);
            EXPECT_EQ(profile->Correction.Port.Baud, 9600);
            EXPECT_EQ(rig.driver.GetCurrentElevationMask(), 0);
        }
    }
}

// A receiver that already talks is found without a single wait; one that
// sends only RMC and GSV connects but never commits a position.
TEST(NmeaListenerStartup, RmcAndGsvConnectButNeverCommit)
{
    ListenerRig rig;
    EXPECT_EQ(rig.Feed("$GPRMC,101100.00,A,4807.038,N,01131.000,W,10.0,84.4,230394,003.1,W"), -1);
    EXPECT_EQ(rig.Feed("$GPGSV,1,1,01,05,10,100,33"), -1);
    EXPECT_EQ(rig.driver.InitConnection(), 1);
    EXPECT_TRUE(rig.clock.Pauses().empty());
    EXPECT_EQ(rig.Committed().m_Position.m_Latitude, 0.0);
    EXPECT_EQ(rig.Committed().m_SolutionType, G2_SOLUTION_NONE);
}

// GGA quality to solution type; without GST the deviations are the
// quality's factor times HDOP, the height's times VDOP once a GSA gave one.
TEST(NmeaListenerSentences, QualityFactorsEstimateTheDeviations)
{
    const struct {
        int quality, solution;
        double factor;
    } rows[] = {{1, 8, 4.0},       {2, 32, 1.0},  {3, 0x8000, 0.01}, {4, 0x8000, 0.01}, {5, 0x800, 0.2},
                {9, 64, 1.0},      {0, 2, 4.0},   {6, 2, 4.0},       {7, 2, 4.0},       {8, 2, 4.0}};
    ListenerRig rig;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.quality);
        int result = 0;
        EXPECT_EQ(rig.Feed(Gga(row.quality, 0.9), &result), G2Base::VERDICT_ACK) << "a fix answers a waiting command";
        EXPECT_EQ(result, 1);
        const G2DataPosition& fix = rig.Committed();
        EXPECT_EQ(fix.m_SolutionType, row.solution);
        EXPECT_NEAR(fix.m_Position.m_SigmaLatitude, row.factor * 0.9, 1e-12);
        EXPECT_NEAR(fix.m_Position.m_SigmaLongitude, row.factor * 0.9, 1e-12);
        EXPECT_NEAR(fix.m_Position.m_SigmaHeight, row.factor * 0.9, 1e-12) << "no VDOP yet: HDOP";
    }
    rig.Feed("$GPGSA,A,3,02,05,07,09,,,,,,,,,1.6,0.9,1.3");
    rig.Feed(Gga(4, 0.8));
    EXPECT_NEAR(rig.Committed().m_Position.m_SigmaLatitude, 0.008, 1e-12);
    EXPECT_NEAR(rig.Committed().m_Position.m_SigmaHeight, 0.013, 1e-12);
}

// After the first GST a GGA keeps the GST's deviations, even when GST
// output stops.
TEST(NmeaListenerSentences, GstEndsTheEstimate)
{
    ListenerRig rig;
    rig.Feed(Gga(4, 0.9));
    EXPECT_EQ(rig.Feed("$GPGST,101009.40,0.8,0.02,0.01,45.0,0.012,0.010,0.021"), -1);
    EXPECT_EQ(rig.driver.IsGstSeen(), 1);
    for (double hdop : {0.9, 2.5}) {
        rig.Feed(Gga(1, hdop));
        const G2DataPosGeod& position = rig.Committed().m_Position;
        EXPECT_DOUBLE_EQ(position.m_SigmaLatitude, 0.012);
        EXPECT_DOUBLE_EQ(position.m_SigmaLongitude, 0.010);
        EXPECT_DOUBLE_EQ(position.m_SigmaHeight, 0.021);
    }
}

// Position, height with and without the geoid separation, the antenna
// height taken off and kept; the date of ZDA and RMC in the fix time, with
// the fraction of the second; motion of VTG and RMC with the next GGA;
// what is not recognised.
TEST(NmeaListenerSentences, GgaDateMotionAndRefusals)
{
    ListenerRig rig;
    EXPECT_EQ(rig.Feed("$GPZDA,101009.00,5,3,2023,00,00"), -1);
    EXPECT_EQ(rig.driver.GetLastNmeaDate(), CString(L"050323"));
    rig.Feed(Gga(4, 0.9));
    const G2DataPosition* fix = &rig.Committed();
    EXPECT_NEAR(fix->m_Position.m_Latitude, 48.1173, 1e-9);
    EXPECT_NEAR(fix->m_Position.m_Longitude, -11.516666666666667, 1e-9);
    EXPECT_NEAR(fix->m_Position.m_Height, 545.4 + 46.9 - 2.0, 1e-9);
    EXPECT_DOUBLE_EQ(fix->m_AntennaHeight, 2.0);
    EXPECT_EQ(rig.snapshot->m_Correction.m_Age, 1.5);
    EXPECT_EQ(rig.snapshot->m_Correction.m_StationId, CString(L"0123"));
    // The fix time is kept in GPS time: the leap seconds lie between.
    COleDateTime utc(2023, 3, 5, 10, 10, 9);
    utc.m_dt += 0.4 / 86400.0;
    EXPECT_NEAR((fix->m_FixTime.m_dt - utc.m_dt) * 86400.0, 18.0, 0.002);

    rig.Feed(Gga(4, 0.9, ""));
    EXPECT_NEAR(rig.Committed().m_Position.m_Height, 545.4 - 2.0, 1e-9) << "an empty separation adds nothing";

    const double before = rig.Committed().m_Speed;
    EXPECT_EQ(rig.Feed("$GPVTG,84.4,T,,M,10.0,N,18.0,K"), -1);
    EXPECT_EQ(rig.Committed().m_Speed, before) << "motion waits for the next GGA";
    rig.Feed(Gga(4, 0.9));
    EXPECT_NEAR(rig.Committed().m_Speed, 5.0, 1e-12);
    EXPECT_DOUBLE_EQ(rig.snapshot->m_Position.m_Course, 84.4);
    rig.Feed("$GPRMC,101100.00,A,4807.038,N,01131.000,W,10.0,90.0,230394,003.1,W");
    rig.Feed(Gga(4, 0.9));
    EXPECT_NEAR(rig.Committed().m_Speed, 5.144444444444445, 1e-12);
    EXPECT_EQ(rig.driver.GetLastNmeaDate(), CString(L"230394"));

    int result = 1;
    EXPECT_EQ(rig.Feed("$GNGGA,101009.40,1000.000,N,01131.000,W,4,12,0.9,545.4,M,46.9,M,1.5", &result), -1);
    EXPECT_EQ(result, 0) << "fifteen fields";
    std::string bad = Nmea(Gga(4, 0.9));
    bad[bad.size() - 3] = bad[bad.size() - 3] == '0' ? '1' : '0';
    EXPECT_EQ(drvscript::FeedLine(rig.driver, bad, &result), -1);
    EXPECT_EQ(result, 0) << "a wrong checksum";
    rig.Feed("$PASHR,POS,0,12,101009.40");
    rig.Feed("$GPTXT,01,01,02,hello", &result);
    EXPECT_EQ(result, 0);
    EXPECT_NEAR(rig.Committed().m_Position.m_Latitude, 48.1173, 1e-9);
}

// "$PASHR,VEC": the baseline and its covariance in row order, the
// baseline's length; another "$PASHR" is not recognised.
TEST(NmeaListenerSentences, VecBaselineAndCovariance)
{
    ListenerRig rig;
    int result = 0;
    rig.Feed("$PASHR,VEC,0,12,101009.40,+1234.567,-345.678,+890.123,0.0004,0.0009,0.0016,0.0001,-0.0002,0.0003,42",
             &result);
    EXPECT_EQ(result, 1);
    rig.Feed(Gga(4, 0.9));
    const G2DataPosition& fix = rig.Committed();
    EXPECT_DOUBLE_EQ(fix.m_Baseline[0], 1234.567);
    EXPECT_DOUBLE_EQ(fix.m_Baseline[1], -345.678);
    EXPECT_DOUBLE_EQ(fix.m_Baseline[2], 890.123);
    const double covariance[9] = {0.0004, 0.0001, -0.0002, 0.0001, 0.0009, 0.0003, -0.0002, 0.0003, 0.0016};
    for (int i = 0; i < 9; ++i)
        EXPECT_DOUBLE_EQ(fix.m_Covariance[i], covariance[i]) << i;
    EXPECT_DOUBLE_EQ(rig.snapshot->m_Correction.m_BaselineLength,
                     std::sqrt(1234.567 * 1234.567 + 345.678 * 345.678 + 890.123 * 890.123));
    rig.Feed("$PASHR,POS,0,12,101009.40,+1.0,+2.0,+3.0,0.1,0.1,0.1,0.0,0.0,0.0,42", &result);
    EXPECT_EQ(result, 0);
}

// The models that take no commands are not configurable; Shutdown with
// outputs to stop answers 0 (this receiver has none to stop).
TEST(NmeaListenerDriver, ConfigurabilityShutdownAndAntenna)
{
    const struct {
        unsigned model;
        int configurable;
    } rows[] = {{0x00200002, 0}, {0x00100400, 0}, {0x80400004, 0}, {0x400001, 1}, {0x80000002, 1}, {0x81110001, 1}};
    for (const auto& row : rows) {
        ListenerRig rig(row.model);
        EXPECT_EQ(rig.driver.IsConfigurable(), row.configurable) << std::hex << row.model;
    }
    ListenerRig rig;
    EXPECT_EQ(rig.driver.Shutdown(1, 0), 0);
    EXPECT_EQ(rig.driver.Shutdown(0, 0), 1);
    EXPECT_EQ(rig.driver.DefaultAntennaId(), 36);
    CString text;
    EXPECT_EQ(rig.driver.SetAntenna(text), 1);
    EXPECT_EQ(rig.driver.ConfigureReceiver(), 1);
    EXPECT_TRUE(rig.clock.Commands().empty()) << "nothing is sent";
}

// The correction links: the serial relay (kind 256) on the profile's relay
// port; the controller's internet (kind 1024) to the receiver's link
// (route 2) or to the controller port the profile names (route 1), its
// caster only tested until ConnectNtrip opens one stream; any other kind
// does nothing.
TEST(NmeaListenerLinks, RelayInternetRoutesAndNtrip)
{
    {
        ListenerRig rig(0x400001, G2NMEA::LINK_SERIAL_RELAY);
        vl::links::test::Pty pty(7);
        rig.profile->SerialRTK.Port = 7;
        rig.profile->SerialRTK.Baud = 19200;
        EXPECT_EQ(rig.driver.SetupDataLink(1, 0, nullptr), 1);
        EXPECT_EQ(rig.driver.RelayRunning(), 1);
        EXPECT_EQ(rig.driver.GetDataLinkSetUp(), 1);
        EXPECT_EQ(rig.driver.StopDataLink(), 1);
        EXPECT_EQ(rig.driver.RelayRunning(), 0);
        EXPECT_EQ(rig.driver.GetDataLinkSetUp(), 0);
    }
    for (const int port : {0, 3}) {
        SCOPED_TRACE(port);
        ListenerRig rig(0x400001, G2Base::LINK_INTERNET);
        rig.profile->Internet.DataPort = port;
        rig.profile->Internet.Mode = 8;
        std::strcpy(rig.profile->NTRIP.IPAddress, "127.0.0.1");
        rig.profile->NTRIP.Port = 1;   // nobody listens: the test fails
        std::strcpy(rig.profile->NTRIP.Username, "rover");
        EXPECT_EQ(rig.driver.SetupDataLink(1, 0, nullptr), 0);
        EXPECT_EQ(rig.driver.GetInternet()->GetRelayMode(),
                  port ? G2Internet::RELAY_PORT : G2Internet::RELAY_WRITE_DATA);
        EXPECT_EQ(rig.driver.GetDataLinkSetUp(), 1);
        EXPECT_EQ(rig.driver.GetInternet()->GetNtripClientCount(), 0) << "the table test opens no stream";
        EXPECT_EQ(rig.driver.ConnectNtrip(L"MP1", 2, 1), 0);
        EXPECT_EQ(rig.driver.GetInternet()->GetNtripClientCount(), 1);
        rig.driver.StopDataLink();
    }
    ListenerRig other(0x400001, G2Base::LINK_RADIO);
    EXPECT_EQ(other.driver.SetupDataLink(1, 0, nullptr), 0);
    EXPECT_EQ(other.driver.GetDataLinkSetUp(), 0);
    EXPECT_EQ(other.driver.ConnectNtrip(L"MP1", 2, 1), 1);
    EXPECT_EQ(other.driver.GetInternet()->GetNtripClientCount(), 0);
}

} // namespace
