// The UBX driver: its frames against RTKLIB's encoder, its reading of the
// navigation messages against gpsd's decoder, the stream parser (frames
// split over reads, NMEA between them, false lengths) and the GNSS
// configuration round trip.
#include "../../tests/GnssTestSupport.h"
#include "DriverScript.h"
#include "G2Ublox.h"
#include "GPSConfig.h"
#include "TestSupport.h"

#include <cmath>
#include <memory>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

std::string UbHexBytes(const std::string& text)
{
    std::string bytes;
    int high = -1;
    for (char c : text) {
        const int v = std::isxdigit(static_cast<unsigned char>(c)) ? std::stoi(std::string(1, c), nullptr, 16) : -1;
        if (v < 0)
            continue;
        if (high < 0) {
            high = v;
        } else {
            bytes += char(high * 16 + v);
            high = -1;
        }
    }
    return bytes;
}

std::string UbData(const std::string& name) { return vl::test::SourceDir() + "/testdata/gnss/ubx/" + name; }

std::string UbSample(const std::string& name)
{
    return UbHexBytes(vl::test::ReadHostFile(UbData(name + ".ubx.hex")));
}

std::string UbFrame(int cls, int id, const std::string& payload)
{
    return G2ublox::BuildUbx(cls, id, reinterpret_cast<const BYTE*>(payload.data()), int(payload.size()));
}

using UbProbe = drvscript::ScriptProbe<G2ublox>;

struct UbRig {
    UbRig()
    {
        driver.AttachTo(clock);
        profile = config.GetActiveProfile();
        profile->Model = 0x80480002;
        profile->Mode = 4;
        profile->Tolerances[profile->Selected_Tolerance].SVElevation = 10;
        driver.SetConfig(&config);
    }
    // Feeds the bytes in one chunk; the verdict left, -1 none.
    int Feed(const std::string& bytes, int* result = nullptr)
    {
        return drvscript::FeedLine(driver, bytes, result);
    }

    gnsstest::ServicesScope scope;
    drvscript::ScriptClock clock;
    CGPSConfig config;
    structProfileG2* profile = nullptr;
    UbProbe driver;
};

// The GNSS configuration reply of the blocks (gnssId, enabled).
std::string UbGnssReply(std::initializer_list<std::pair<int, int>> blocks, int announced = -1)
{
    std::string payload = {0, 32, 32, char(announced >= 0 ? announced : int(blocks.size()))};
    for (const auto& [gnss, enabled] : blocks)
        payload += std::string{char(gnss), 8, 16, 0, char(enabled), 0, 1, 1};
    return UbFrame(0x06, 0x3E, payload);
}

// The configuration frames, byte for byte those RTKLIB's encoder writes for
// the same settings.
TEST(UbloxFrames, ConfigurationAsRtklibEncodesIt)
{
    std::vector<std::string> reference;
    std::istringstream lines(vl::test::ReadHostFile(UbData("gen_ubx.hex")));
    for (std::string line; std::getline(lines, line);)
        if (!line.empty())
            reference.push_back(UbHexBytes(line));
    ASSERT_EQ(reference.size(), 4u);

    UbRig rig;
    rig.driver.StartDataOutput();
    rig.driver.Shutdown(1, 0);
    rig.driver.SetElevationMask();
    // One GLONASS block, 8 of 14 channels, enabled.
    rig.Feed(UbFrame(0x06, 0x3E, std::string{0, 0, char(0xFF), 1, 6, 8, 14, 0, 1, 0, 1, 0}));
    rig.driver.SetConstellations(G2_SYSTEM_GLONASS);
    const std::vector<std::string> sent = rig.clock.Commands();
    ASSERT_EQ(sent.size(), 8u);
    EXPECT_EQ(sent[0], reference[0]);
    EXPECT_EQ(sent[5], reference[1]);
    EXPECT_EQ(sent[6], reference[2]);
    EXPECT_EQ(sent[7], reference[3]);
    // The rate messages: class, id and rate, navigation messages first.
    EXPECT_EQ(sent[1], UbFrame(0x06, 0x01, std::string{1, 7, 1}));
    EXPECT_EQ(sent[4], UbFrame(0x06, 0x01, std::string{1, 0x35, 1}));
    EXPECT_EQ(G2ublox::BuildUbx(0x0A, 0x04, nullptr, 0), UbHexBytes("B5 62 0A 04 00 00 0E 34"));
}

// The navigation samples read as gpsd reads them (its JSON for the same
// bytes); the satellite below the horizon is skipped.
TEST(UbloxNavigation, FixDopsAndSatellitesAsGpsdDecodesThem)
{
    bool ok = false;
    vl::test::RunCommand("command -v gpsdecode", ok);
    if (!ok)
        GTEST_SKIP() << "gpsdecode (gpsd-clients) is not installed";
    const std::string pvt = UbSample("nav-pvt-sample"), sky = UbSample("nav-dop-sat-sample");
    const std::string file = vl::test::BuildDir() + "/ublox-sample.ubx";
    vl::test::WriteHostFile(file, pvt + sky);
    const std::string json = vl::test::RunCommand("gpsdecode < '" + file + "'", ok);
    ASSERT_TRUE(ok) << json;
    auto number = [&](const std::string& key) {
        const std::size_t at = json.find("\"" + key + "\":");
        EXPECT_NE(at, std::string::npos) << key;
        return at == std::string::npos ? -1.0 : std::atof(json.c_str() + at + key.size() + 3);
    };

    UbRig rig;
    const double antenna = rig.config.GetAntennaHeight(1);
    // DOP, then SAT, which starts the sky afresh (DOPs cleared).
    const std::string dop = sky.substr(0, 26), sat = sky.substr(26);
    rig.Feed(pvt + dop);
    const G2DataSatelliteList& list = rig.driver.Working().m_Satellites;
    EXPECT_NEAR(list.m_Pdop, number("pdop"), 1e-9);
    EXPECT_NEAR(list.m_Hdop, number("hdop"), 1e-9);
    EXPECT_NEAR(list.m_Vdop, number("vdop"), 1e-9);
    rig.Feed(sat);
    EXPECT_EQ(list.m_Pdop, 0.0);
    const auto fix = rig.driver.Snapshot();
    EXPECT_NEAR(fix->m_Position.m_Position.m_Latitude, number("lat"), 1e-9);
    EXPECT_NEAR(fix->m_Position.m_Position.m_Longitude, number("lon"), 1e-9);
    EXPECT_NEAR(fix->m_Position.m_Position.m_Height + antenna, number("altHAE"), 1e-6);
    EXPECT_NEAR(fix->m_Position.m_Position.m_SigmaLatitude, number("eph"), 1e-9);
    EXPECT_NEAR(fix->m_Position.m_Position.m_SigmaHeight, number("epv"), 1e-9);
    EXPECT_NEAR(fix->m_Position.m_Speed, number("speed"), 1e-9);
    EXPECT_NEAR(fix->m_Position.m_Course, number("track"), 1e-9);
    EXPECT_EQ(fix->m_Position.m_SolutionType, G2_SOLUTION_FIXED);
    EXPECT_EQ(fix->m_Satellites.m_UsedCount, 14);

    ASSERT_EQ(list.GetCount(), 3);
    const struct {
        int system, number, elevation, azimuth, used;
        double cno;
    } expected[] = {{G2_SYSTEM_GPS, 5, 45, 120, 1, 40}, {G2_SYSTEM_GLONASS, 7, 30, -60, 0, 35},
                    {G2_SYSTEM_QZSS, 3, 20, 200, 0, 30}};
    for (int i = 0; i < 3; ++i) {
        const G2DataSatellite* s = list.GetAt(i);
        EXPECT_EQ(s->m_System, expected[i].system);
        EXPECT_EQ(s->m_Number, expected[i].number);
        EXPECT_EQ(s->m_Elevation, expected[i].elevation);
        EXPECT_EQ(s->m_Azimuth, expected[i].azimuth);
        EXPECT_EQ(s->m_Used, expected[i].used);
        EXPECT_EQ(s->m_Signal[4], expected[i].cno);
        EXPECT_NE(json.find("\"gnssid\":" + std::to_string(i == 0 ? 0 : i == 1 ? 6 : 5) + ",\"svid\":" +
                            std::to_string(expected[i].number)),
                  std::string::npos);
    }
    EXPECT_EQ(int(number("uSat")), 2) << "gpsd also counts the used satellite below the horizon";
}

// The solution of the fix type, the differential flag and the carrier
// solution.
TEST(UbloxNavigation, SolutionTypes)
{
    UbRig rig;
    std::string pvt = UbSample("nav-pvt-sample");
    const struct {
        int fixType, flags, solution;
    } rows[] = {{3, 0x01, 8}, {2, 0x03, 2}, {0, 0x00, 2}, {3, 0x03, 32}, {3, 0x43, 0x800},
                {3, 0x83, 0x8000}, {3, 0xC3, 32}, {4, 0x83, 2}};
    for (const auto& row : rows) {
        std::string payload = pvt.substr(6, 92);
        payload[20] = char(row.fixType);
        payload[21] = char(row.flags);
        rig.Feed(UbFrame(0x01, 0x07, payload));
        EXPECT_EQ(rig.driver.Snapshot()->m_Position.m_SolutionType, row.solution) << row.fixType << "/" << row.flags;
    }
    // Correction age and station.
    std::string dgps(16, '\0');
    dgps[4] = char(0xD0);
    dgps[5] = 0x07;   // 2000 ms
    dgps[8] = char(0x39);
    dgps[9] = 0x05;   // 1337
    rig.Feed(UbFrame(0x01, 0x31, dgps));
    EXPECT_DOUBLE_EQ(rig.driver.Working().m_Correction.m_Age, 2.0);
    EXPECT_EQ(rig.driver.Working().m_Correction.m_StationId, CString(L"1337"));
}

// NMEA between frames is skipped (a sentence cut short too), a frame split
// over reads is handled when its rest arrives, a bad checksum or an empty payload refuses the pending
// command, and a length no frame can have is a false sync dropped at once.
TEST(UbloxStream, SplitFramesNmeaAndFalseLengths)
{
    UbRig rig;
    const std::string ack = UbFrame(0x05, 0x01, std::string{6, 8});
    rig.driver.SetPending(UbFrame(0x06, 0x08, std::string(6, '\0')));
    int result = 0;
    EXPECT_EQ(rig.Feed("$GNGGA,1,2,3*00\r\n" + ack.substr(0, 5), &result), -1);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(rig.Feed(ack.substr(5), &result), 0);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(rig.driver.GetBufferFill(), 0);

    // An ACK of another message, a NAK of the pending one.
    EXPECT_EQ(rig.Feed(UbFrame(0x05, 0x01, std::string{6, 0x24})), -1);
    EXPECT_EQ(rig.Feed(UbFrame(0x05, 0x00, std::string{6, 8})), 1);
    std::string bad = ack;
    bad.back() = char(bad.back() ^ 1);
    EXPECT_EQ(rig.Feed(bad), 1);
    EXPECT_EQ(rig.Feed(UbFrame(0x01, 0x04, "")), 1);

    // A sync with a length beyond the buffer does not hold back the frame
    // behind it.
    const std::string falseSync = UbHexBytes("B5 62 01 07 FF FF");
    EXPECT_EQ(rig.Feed(falseSync + ack), 0);
    EXPECT_EQ(rig.driver.GetBufferFill(), 0);
    // A partial sentence waits for its end.
    rig.Feed("$GPGSV,1,1,0");
    EXPECT_GT(rig.driver.GetBufferFill(), 0);
    EXPECT_EQ(rig.Feed("4*00\r\n" + ack), 0);
    EXPECT_EQ(rig.driver.GetBufferFill(), 0);
    // A sentence cut short (no CR) does not swallow the frame after it.
    rig.Feed("$GPGGA,123519,4807.03");
    EXPECT_EQ(rig.Feed(ack + "8,N*47\r\n", &result), 0);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(rig.driver.GetBufferFill(), 0);
}

// A UBX frame laid out here, not by the driver: sync B5 62, class, id,
// little-endian length, payload, then the 8-bit Fletcher sums over class to
// payload end.
std::string UbOwnFrame(int cls, int id, const std::string& payload)
{
    std::string frame = {char(0xB5), 0x62, char(cls), char(id), char(payload.size() & 0xFF),
                         char(payload.size() >> 8)};
    frame += payload;
    unsigned a = 0, b = 0;
    for (std::size_t i = 2; i < frame.size(); ++i) {
        a = (a + static_cast<unsigned char>(frame[i])) & 0xFF;
        b = (b + a) & 0xFF;
    }
    frame += char(a);
    frame += char(b);
    return frame;
}

// A sentence, a DOP message and the acknowledgement of the waiting command,
// cut into two reads at every offset: the DOPs are read and the command is
// acknowledged whatever the cut, a cut right after a frame's first byte too.
TEST(UbloxStream, EveryCutOfTheStreamKeepsItsFrames)
{
    std::string dop(18, '\0');
    dop[6] = char(150);   // PDOP 1.50
    dop[10] = char(120);  // VDOP 1.20
    dop[12] = char(90);   // HDOP 0.90
    const std::string stream = "$GNGSA,A,3,01,02,03,,,,,,,,,,1.5,0.9,1.2*2D\r\n" + UbOwnFrame(0x01, 0x04, dop) +
                               UbOwnFrame(0x05, 0x01, std::string{6, 8});
    for (std::size_t cut = 1; cut < stream.size(); ++cut) {
        UbRig rig;
        rig.driver.SetPending(UbOwnFrame(0x06, 0x08, std::string(6, '\0')));
        const int first = rig.Feed(stream.substr(0, cut));
        const int second = rig.Feed(stream.substr(cut));
        EXPECT_TRUE(first == G2Base::VERDICT_ACK || second == G2Base::VERDICT_ACK) << "cut at " << cut;
        EXPECT_DOUBLE_EQ(rig.driver.Working().m_Satellites.m_Pdop, 1.5) << "cut at " << cut;
        EXPECT_DOUBLE_EQ(rig.driver.Working().m_Satellites.m_Hdop, 0.9) << "cut at " << cut;
        EXPECT_EQ(rig.driver.GetBufferFill(), 0) << "cut at " << cut;
    }
}

// The version reply names firmware, hardware and model.
TEST(UbloxStream, VersionReply)
{
    UbRig rig;
    std::string payload(40, '\0');
    payload.replace(0, 9, "EXT CORE ");
    payload.replace(30, 8, "00190000");
    std::string mod(30, '\0');
    mod.replace(0, 11, "MOD SIM-RX1");
    std::string other(30, '\0');
    other.replace(0, 10, "PROTVER=27");
    EXPECT_EQ(rig.Feed(UbFrame(0x0A, 0x04, payload + other + mod)), 0);
    EXPECT_EQ(rig.driver.HardwareTexts().m_GroupB[2], CString(L"EXT CORE "));
    EXPECT_EQ(rig.driver.HardwareTexts().m_GroupB[3], CString(L"00190000"));
    EXPECT_EQ(rig.driver.HardwareTexts().m_GroupB[1], CString(L"SIM-RX1"));
}

// The receiver's blocks come back with the wanted systems enabled; QZSS
// follows bit 2 and sets no bit of its own; a reply whose length does not
// match, or that announces more blocks than the table holds, stores
// nothing, and without blocks nothing is sent.
TEST(UbloxConstellations, BlocksRoundTrip)
{
    UbRig rig;
    std::string reply = UbGnssReply({{0, 1}, {5, 1}, {6, 0}, {2, 1}});
    rig.clock.SetScript([&](const std::string& command) {
        if (command == UbFrame(0x06, 0x3E, ""))
            rig.Feed(reply);
        return drvscript::Reply::Ack;
    });
    int systems = -1;
    EXPECT_EQ(rig.driver.GetConstellations(systems), 1);
    EXPECT_EQ(systems, G2_SYSTEM_GPS | G2_SYSTEM_GALILEO);
    rig.clock.Clear();
    EXPECT_EQ(rig.driver.SetConstellations(systems), 1);
    const std::string sent = rig.clock.Commands().at(0);
    ASSERT_EQ(sent.size(), 8u + 4 + 32);
    EXPECT_EQ(BYTE(sent[9]), 4);
    const int enabled[] = {1, 0, 0, 1};   // GPS, QZSS, GLONASS, Galileo
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(BYTE(sent[6 + 4 + 8 * i + 4]) & 1, enabled[i]) << i;
    rig.clock.Clear();
    EXPECT_EQ(rig.driver.SetConstellations(systems | 2), 1);
    EXPECT_EQ(BYTE(rig.clock.Commands().at(0)[6 + 4 + 8 + 4]) & 1, 1);

    for (const std::string& wrong :
         {UbGnssReply({{0, 1}, {6, 1}}, 3), UbGnssReply({{0, 1}, {1, 1}, {2, 1}, {3, 1}, {5, 1}, {6, 1}, {0, 1}, {1, 1},
                                                         {2, 1}, {3, 1}, {5, 1}, {6, 1}, {0, 1}, {1, 1}, {2, 1}, {3, 1}})}) {
        UbRig fresh;
        reply = wrong;
        fresh.clock.SetScript([&](const std::string&) {
            fresh.Feed(reply);
            return drvscript::Reply::Ack;
        });
        int mask = -1;
        fresh.driver.GetConstellations(mask);
        EXPECT_EQ(mask, 0);
        EXPECT_EQ(fresh.driver.GetGnssBlockCount(), 0);
        fresh.clock.Clear();
        EXPECT_EQ(fresh.driver.SetConstellations(G2_SYSTEM_GPS), 0);
        EXPECT_TRUE(fresh.clock.Commands().empty());
    }
}

// No reply to the poll: the mask stays 0 and the configuration sends the
// receiver's defaults back with it.
TEST(UbloxConstellations, UnansweredPollLeavesMaskZero)
{
    UbRig rig;
    rig.clock.SetScript([](const std::string& command) {
        return command == UbFrame(0x06, 0x3E, "") ? drvscript::Reply::Silent : drvscript::Reply::Ack;
    });
    int systems = -1;
    EXPECT_EQ(rig.driver.GetConstellations(systems), 0);
    EXPECT_EQ(systems, 0);
}

}   // namespace
