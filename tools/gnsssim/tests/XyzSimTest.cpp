// The OEM SET/GET receiver of the simulator against independent readers
// and the driver's own parser: its NMEA through gpsdecode, its reference
// station through PROJ, its logs' CRC-32, its scripted inertial sensor and
// its faults.
#include "GnssSim.h"
#include "XyzSim.h"

#include "../../../gnss/tests/GnssTestSupport.h"
#include "G2XYZ1.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using gnsssim::XyzOemFault;
using gnsssim::XyzOemReceiver;

bool XyzToolThere(const char* name)
{
    bool ok = false;
    vl::test::RunCommand(std::string("command -v ") + name + " >/dev/null 2>&1", ok);
    return ok;
}

std::string XyzStream(XyzOemReceiver& receiver, const std::vector<std::string>& commands, int epochs)
{
    for (const std::string& command : commands)
        receiver.Feed(command + "\r\n");
    gnsssim::ReceiverState state = gnsssim::DefaultState();
    std::string out;
    for (int i = 0; i < epochs; ++i) {
        out += receiver.Epoch(state);
        gnsssim::Advance(state, 1000);
    }
    return out;
}

std::vector<std::string> XyzLines(const std::string& bytes, const std::string& start)
{
    std::vector<std::string> lines;
    for (std::size_t at = bytes.find(start); at != std::string::npos; at = bytes.find(start, at + 1))
        lines.push_back(bytes.substr(at, bytes.find("\r\n", at) - at));
    return lines;
}

TEST(XyzOemSim, RepliesRepeatTheVerbAndFaultsSpoilThem)
{
    XyzOemReceiver receiver(0x80400800);
    EXPECT_EQ(receiver.Feed("\r\nGET,VERSION\r\n").rfind("#GET,VERSION,XYZ-80400800,2.4.1,B0612*", 0), 0u);
    EXPECT_EQ(receiver.Feed("SET,CUTOFF,15\r\n").rfind("#SET,CUTOFF,OK*", 0), 0u);
    EXPECT_EQ(receiver.Value("CUTOFF"), "15");
    EXPECT_EQ(receiver.Feed("LOG,GSA,ONTIME,1\r\n").rfind("#LOG,GSA,OK*", 0), 0u);
    EXPECT_EQ(receiver.Feed("SAVECONFIG\r\n").rfind("#SAVECONFIG,OK*", 0), 0u);
    receiver.Feed("SET,HEART,60\r\nSET,HEART,60\r\n");
    EXPECT_EQ(receiver.Heartbeats(), 2);
    receiver.AddFault(XyzOemFault::MissingOk);
    EXPECT_EQ(receiver.Feed("SET,POWEROFF\r\n").rfind("#SET,POWEROFF*", 0), 0u);
    receiver.AddFault(XyzOemFault::ShortFields);
    EXPECT_EQ(receiver.Feed("GET,ANTENNA\r\n").rfind("#GET,ANTENNA,XYZ-ANT1,64.5,0.0,86.2*", 0), 0u);
    receiver.AddFault(XyzOemFault::Silence);
    EXPECT_EQ(receiver.Feed("GET,MODE\r\n"), "");
    EXPECT_EQ(receiver.Commands().back(), "GET,MODE");
}

// Command lines come out of the corrections wherever they fall, split over
// reads too; the bytes around them are the corrections, whole and in order.
TEST(XyzOemSim, CommandLinesComeOutOfTheCorrections)
{
    std::string binary[3];
    for (int k = 0; k < 3; ++k)
        for (int b = 0; b < 300; ++b)
            binary[k] += char((b * 37 + k * 11) & 0xFF);
    binary[2] += "xyz";   // printable, but no command's start
    XyzOemReceiver receiver;
    EXPECT_EQ(receiver.Feed(binary[0] + "SE"), "");
    EXPECT_EQ(receiver.Corrections(), binary[0]) << "a command's start was taken for corrections";
    EXPECT_EQ(receiver.Feed("T,HEART,6"), "");
    EXPECT_EQ(receiver.Feed("0\r\n" + binary[1] + "GET").rfind("#SET,HEART,OK*", 0), 0u);
    EXPECT_EQ(receiver.Feed(",MODE\r\n" + binary[2]).rfind("#GET,MODE,ROVER*", 0), 0u);
    EXPECT_EQ(receiver.Heartbeats(), 1);
    EXPECT_EQ(receiver.Commands(), (std::vector<std::string>{"SET,HEART,60", "GET,MODE"}));
    EXPECT_TRUE(receiver.Corrections() == binary[0] + binary[1] + binary[2]) << receiver.Corrections().size();
}

// Its logs pass the driver's own check of their CRC-32 and make a fix in
// the driver; its SAV and SAU cycles mark the used satellites, also when a
// cycle announces 150.
TEST(XyzOemSim, LogsAndCyclesThroughTheDriver)
{
    gnsstest::ServicesScope scope;
    XyzOemReceiver receiver;
    const std::string bytes = XyzStream(receiver, {"LOG,BESTPOS,ONTIME,1", "LOG,SAV,ONTIME,10", "LOG,SAU,ONTIME,10"}, 2);
    const std::vector<std::string> logs = XyzLines(bytes, "#BESTPOSA");
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_EQ(G2Base::VerifyChecksum(reinterpret_cast<const BYTE*>(logs[0].data()), int(logs[0].size())), 1);
    std::string damaged = logs[0];
    damaged[20] = char(damaged[20] ^ 0x11);
    EXPECT_EQ(G2Base::VerifyChecksum(reinterpret_cast<const BYTE*>(damaged.data()), int(damaged.size())), 0);
    G2XYZ1 driver;
    const gnsssim::ReceiverState state = gnsssim::DefaultState();
    for (const std::string& start : {std::string("$GPSAU"), std::string("$GPSAV"), std::string("#BESTPOSA")})
        for (const std::string& line : XyzLines(bytes, start)) {
            int verdict = 2;
            driver.ParseData(line.data(), int(line.size()), verdict);
        }
    G2Data data;
    ASSERT_EQ(driver.GetCurrentData(data), 1);
    EXPECT_EQ(data.m_Position.m_SolutionType, 0x8000);
    EXPECT_NEAR(data.m_Position.m_Position.m_Latitude, state.Latitude, 1e-9);
    int used = 0, expected = 0;
    for (const auto& s : state.Satellites)
        expected += s.Used ? 1 : 0;
    for (int i = 0; i < data.m_Satellites.GetCount(); ++i)
        used += data.m_Satellites.GetAt(i)->m_Used;
    EXPECT_EQ(data.m_Satellites.GetCount(), int(state.Satellites.size()));
    EXPECT_EQ(used, expected);
    receiver.AddFault(XyzOemFault::WideSau);
    const std::vector<std::string> wide = XyzLines(receiver.Epoch(state), "$GPSAU");
    ASSERT_EQ(wide.size(), 9u);
    EXPECT_EQ(wide[0].rfind("$GPSAU,9,1,150,", 0), 0u);
    for (const std::string& line : wide) {
        int verdict = 2;
        driver.ParseData(line.data(), int(line.size()), verdict);
    }
    EXPECT_EQ(driver.GetUsedCount(), G2XYZ1::kUsedRoom);
}

TEST(XyzOemSim, CalibrationScriptEndsInATiltSolution)
{
    XyzOemReceiver receiver;
    std::string bytes = XyzStream(receiver, {"LOG,INS.NAVI,ONTIME,1"}, 1);
    EXPECT_NE(bytes.find(",1*"), std::string::npos) << "the sensor waits for its calibration";
    receiver.Feed("SET,INS.INSTALLANGLE,CALIBRATE\r\n");
    EXPECT_EQ(receiver.CalibrationState(), 1);
    bytes = XyzStream(receiver, {}, 8);
    const std::vector<std::string> reports = XyzLines(bytes, "$INS.CAL");
    ASSERT_EQ(reports.size(), 9u);
    EXPECT_EQ(reports[0].rfind("$INS.CAL,1,0,25,0,0,0,0*", 0), 0u) << reports[0];
    EXPECT_EQ(reports[7].rfind("$INS.CAL,1,3,50,50,50,50,0*", 0), 0u) << reports[7];
    EXPECT_EQ(reports[8].rfind("$INS.CAL,OK*", 0), 0u);
    EXPECT_EQ(receiver.CalibrationState(), 2);
    const std::vector<std::string> navi = XyzLines(XyzStream(receiver, {}, 1), "$INS.NAVI");
    ASSERT_EQ(navi.size(), 1u);
    EXPECT_NE(navi[0].find(",1024*"), std::string::npos) << navi[0];
}

// gpsd's packet layer takes every sentence (it drops one whose checksum
// fails) and its NMEA driver reads the GSA.
TEST(XyzOemSim, NmeaThroughGpsdecode)
{
    if (!XyzToolThere("gpsdecode"))
        GTEST_SKIP() << "gpsdecode (gpsd-clients) is not installed";
    XyzOemReceiver receiver;
    const std::string bytes = XyzStream(
        receiver, {"LOG,GSA,ONTIME,1", "LOG,VTG,ONTIME,1", "LOG,ZDA,ONTIME,1", "LOG,SAV,ONTIME,10", "LOG,SAU,ONTIME,10"},
        3);
    const std::string file = vl::test::DeviceRoot() + "/xyz_oem_nmea.txt";
    vl::test::WriteHostFile(file, bytes);
    bool ok = false;
    const std::string trace = vl::test::RunCommand("gpsdecode -D 5 < '" + file + "' 2>&1", ok);
    ASSERT_TRUE(ok) << trace;
    std::size_t sentences = 0, taken = 0;
    for (std::size_t at = bytes.find('$'); at != std::string::npos; at = bytes.find('$', at + 1))
        ++sentences;
    for (std::size_t at = trace.find("<= GPS: $"); at != std::string::npos; at = trace.find("<= GPS: $", at + 1))
        ++taken;
    EXPECT_GT(sentences, 20u);
    EXPECT_EQ(taken, sentences) << trace;
    EXPECT_NE(trace.find("xxGSA sets mode 3"), std::string::npos) << trace;
}

TEST(XyzOemSim, RefStationThroughCs2cs)
{
    if (!XyzToolThere("cs2cs"))
        GTEST_SKIP() << "cs2cs (proj-bin) is not installed";
    XyzOemReceiver receiver;
    receiver.SetStation(-33.8567844, 151.2152967, 39.12, "ST1");
    const std::vector<std::string> logs = XyzLines(XyzStream(receiver, {"LOG,REFSTATION,ONTIME,5"}, 1), "#REFSTATIONA");
    ASSERT_EQ(logs.size(), 1u);
    double x = 0, y = 0, z = 0;
    const std::string body = logs[0].substr(logs[0].find(';') + 1);
    ASSERT_EQ(std::sscanf(body.c_str(), "%*[^,],%lf,%lf,%lf", &x, &y, &z), 3) << body;
    char line[160];
    std::snprintf(line, sizeof line, "echo '%.4f %.4f %.4f' | cs2cs -f %%.10f EPSG:4978 EPSG:4979", x, y, z);
    bool ok = false;
    const std::string out = vl::test::RunCommand(line, ok);
    double lat = 0, lon = 0, h = 0;
    ASSERT_EQ(std::sscanf(out.c_str(), "%lf %lf %lf", &lat, &lon, &h), 3) << out;
    EXPECT_NEAR(lat, -33.8567844, 1e-8);
    EXPECT_NEAR(lon, 151.2152967, 1e-8);
    EXPECT_NEAR(h, 39.12, 1e-3);
}

}   // namespace
