// The "$$KQ1" packet driver: checksums and packets byte for byte, the
// refusals of oversized payloads and overlong profile texts, the split of
// corrections, the stream parser with its replies, NMEA and the other
// families' packets, tilt records and the calibrations on the driver's
// clock.
#include "../../../links/tests/LinkTestSupport.h"
#include "../../tests/GnssTestSupport.h"
#include "DriverScript.h"
#include "G2KQGEO.h"
#include "GPSConfig.h"
#include "PtyWire.h"
#include "TestSupport.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <tuple>
#include <unistd.h>

namespace {

std::string KqHex(const std::string& bytes)
{
    std::string out;
    char two[4];
    for (unsigned char c : bytes) {
        std::snprintf(two, sizeof two, "%02X ", c);
        out += two;
    }
    if (!out.empty())
        out.pop_back();
    return out;
}

// Trimble-framed: STX, status, 0x40, length, data, 8-bit sum of status to
// data, ETX.
std::string KqTrimblePacket()
{
    std::string trimble = {0x02, 0x00, 0x40, 0x02, 0x11, 0x22};
    BYTE sum = 0;
    for (std::size_t i = 1; i < trimble.size(); ++i)
        sum = BYTE(sum + BYTE(trimble[i]));
    trimble += char(sum);
    trimble += char(0x03);
    return trimble;
}

std::string KqPacket(int type, const std::string& payload)
{
    return G2KQGEO::BuildPacket(type, reinterpret_cast<const BYTE*>(payload.data()), int(payload.size()));
}

class KqProbe : public drvscript::ScriptProbe<G2KQGEO> {
public:
    G2DataRadioConfig& Radio() { return m_RadioConfig; }
    G2DataNTRIPSourcetable& Table() { return m_SourceTable; }
};

struct KqRig {
    explicit KqRig(unsigned model = 0x80180001, int link = 4)
    {
        driver.AttachTo(clock);
        profile = config.GetActiveProfile();
        profile->Model = model;
        profile->Mode = 4;
        profile->Correction.Mode = link;
        profile->Tolerances[profile->Selected_Tolerance].SVElevation = 10;
        driver.SetConfig(&config);
    }
    int Feed(const std::string& bytes, int* result = nullptr) { return drvscript::FeedLine(driver, bytes, result); }
    // The payload of the n-th packet sent.
    std::string SentPayload(std::size_t index)
    {
        const std::string packet = clock.Commands().at(index);
        return packet.substr(8, packet.size() - 10);
    }

    gnsstest::ServicesScope scope;
    drvscript::ScriptClock clock;
    CGPSConfig config;
    structProfileG2* profile = nullptr;
    KqProbe driver;
};

// Checksums as Python's reference computes them: 16-bit little-endian words,
// an odd last byte as byte x 256, the carries folded, the complement.
TEST(KqGeoPackets, ChecksumsAndRefusals)
{
    EXPECT_EQ(KqHex(KqPacket(203, "")), "24 24 4B 51 31 CB 00 00 5E BF");
    EXPECT_EQ(KqHex(KqPacket(134, std::string(1, '\x02'))), "24 24 4B 51 31 86 01 00 02 5E 02");

    KqRig rig;
    const std::string most(1024, 'x'), tooMany(1025, 'x');
    EXPECT_EQ(rig.driver.SendKq(109, reinterpret_cast<const BYTE*>(tooMany.data()), 1025), 1);
    const BYTE one = 1;
    EXPECT_EQ(rig.driver.SendKq(110, &one, 0), 1);
    EXPECT_EQ(rig.driver.SendKq(110, nullptr, 1), 1);
    EXPECT_TRUE(rig.clock.Commands().empty());
    EXPECT_EQ(rig.driver.SendKq(109, reinterpret_cast<const BYTE*>(most.data()), 1024), 0);
    EXPECT_EQ(rig.clock.Commands().at(0).size(), 1034u);
}

// Rover and base packets, field by field.
TEST(KqGeoPackets, RoverAndBaseLayouts)
{
    KqRig rig(0x80180001, 8);
    rig.profile->Mobile.Mode = 8;
    std::strcpy(rig.profile->GSM.APN, "internet.example");
    std::strcpy(rig.profile->GSM.Username, "gsmuser");
    std::strcpy(rig.profile->GSM.Password, "gsmpass");
    std::strcpy(rig.profile->NTRIP.IPAddress, "192.168.10.20");
    rig.profile->NTRIP.Port = 2101;
    std::strcpy(rig.profile->NTRIP.CasterMountpoint, "MOUNT1");
    std::strcpy(rig.profile->NTRIP.Username, "ntripuser");
    std::strcpy(rig.profile->NTRIP.Password, "ntrippass");
    const float antenna = float(rig.config.GetAntennaHeight(1));
    EXPECT_EQ(rig.driver.SetRoverMode(2), 1);
    std::string p = rig.SentPayload(0);
    ASSERT_EQ(p.size(), 182u);
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[1], 10);
    float height = 0;
    std::memcpy(&height, &p[2], 4);
    EXPECT_EQ(height, antenna);
    EXPECT_EQ(p[6], 0);   // link code of the modem
    EXPECT_EQ(std::string(&p[7]), "internet.example");
    EXPECT_EQ(std::string(&p[38]), "192.168.10.20");
    EXPECT_EQ(BYTE(p[54]) | (BYTE(p[55]) << 8), 2101);
    EXPECT_EQ(std::string(&p[56]), "MOUNT1");
    EXPECT_EQ(std::string(&p[77]), "RTCM 3");
    EXPECT_EQ(std::string(&p[98]), "ntripuser");
    EXPECT_EQ(std::string(&p[119]), "ntrippass");
    EXPECT_EQ(std::string(&p[140]), "gsmuser");
    EXPECT_EQ(std::string(&p[161]), "gsmpass");
    EXPECT_EQ(rig.driver.GetModeState(), 6);

    // Network server: packet 106 with the network fields.
    rig.clock.Clear();
    rig.profile->Mobile.Mode = 1024;
    rig.profile->Correction.Message = 4;
    std::strcpy(rig.profile->NetServer.IPAddress, "10.0.0.5");
    rig.profile->NetServer.Port = 9000;
    std::strcpy(rig.profile->NetServer.BaseID, "BASE7");
    rig.profile->RawLogging.Active = 1;
    EXPECT_EQ(rig.driver.SetRoverMode(4), 1);
    p = rig.SentPayload(0);
    ASSERT_EQ(p.size(), 115u);
    EXPECT_EQ(BYTE(rig.clock.Commands().at(0)[5]), 106);
    EXPECT_EQ(p[6], 2);   // CMR
    EXPECT_EQ(p[7], 0);
    EXPECT_EQ(std::string(&p[10]), "internet.example");
    EXPECT_EQ(std::string(&p[41]), "10.0.0.5");
    EXPECT_EQ(BYTE(p[57]) | (BYTE(p[58]) << 8), 9000);
    EXPECT_EQ(std::string(&p[59]), "BASE7");
    EXPECT_EQ(std::string(&p[72]), "gsmuser");
    EXPECT_EQ(std::string(&p[93]), "gsmpass");
    EXPECT_EQ(p[114], 1);

    // Base over the modem: 126 bytes.
    rig.clock.Clear();
    EXPECT_EQ(rig.driver.SetBaseMode(47.5, 8.25, 400.0, 0, 4), 1);
    p = rig.SentPayload(0);
    ASSERT_EQ(p.size(), 126u);
    double value = 0;
    std::memcpy(&value, &p[6], 8);
    EXPECT_EQ(value, 47.5);
    std::memcpy(&value, &p[14], 8);
    EXPECT_EQ(value, 8.25);
    std::memcpy(&value, &p[22], 8);
    EXPECT_DOUBLE_EQ(value, 400.0 + antenna);
    EXPECT_EQ(p[30], 3);
    EXPECT_EQ(p[31], 0);
    EXPECT_EQ(std::string(&p[34]), "internet.example");
    EXPECT_EQ(std::string(&p[65]), "10.0.0.5");
    EXPECT_EQ(std::string(&p[104]), "gsmpass");
    EXPECT_EQ(p[125], 1);
    EXPECT_EQ(rig.driver.GetModeState(), 5);
}

// Passwords that the packets would cut are refused with the field named;
// nothing is sent.
TEST(KqGeoPackets, OverlongProfileTextsAreRefused)
{
    KqRig rig(0x80180001, 8);
    rig.profile->Mobile.Mode = 8;
    std::strcpy(rig.profile->NTRIP.Password, "a-password-of-22-chars");
    EXPECT_EQ(rig.driver.SetRoverMode(2), 0);
    EXPECT_TRUE(rig.clock.Commands().empty());
    ASSERT_FALSE(rig.scope.services.errors.empty());
    EXPECT_NE(CString(rig.scope.services.errors.back()).Find(L"NTRIP password"), -1);
    std::strcpy(rig.profile->NTRIP.Password, "exactly-21-characters");
    EXPECT_EQ(rig.driver.SetRoverMode(2), 1);
}

// The packets that carry the modem's and the caster's passwords (the
// rover's network set-up 104, its radio relay over the modem 106, the
// base over the modem 105 and the source-table request 211) travel as
// secret writes: the port's trace never holds a password.
TEST(KqGeoPackets, PasswordPacketsAreSecretInTheTrace)
{
    drivertest::TraceEveryLink tracing;
    std::filesystem::create_directories(vl::test::HostPath(L"\\KqTrace"));
    KqRig rig(0x80180001, KqProbe::LINK_MODEM);
    vl::links::test::Pty pty(9);
    drivertest::PtyWire wire;
    wire.Start(pty.master);
    rig.driver.GetPort()->TracePath = L"\\KqTrace\\TraceGNSS.txt";
    ASSERT_EQ(rig.driver.GetPort()->OpenPort(9, 115200, 8, 1, 0, 0, 1, 0), CGPSSerial::OPEN_OK);
    std::strcpy(rig.profile->GSM.APN, "apn.example");
    std::strcpy(rig.profile->GSM.Password, "gsmsecret");
    std::strcpy(rig.profile->NTRIP.IPAddress, "caster.example");
    std::strcpy(rig.profile->NTRIP.Username, "rover");
    std::strcpy(rig.profile->NTRIP.Password, "castersecret");
    std::strcpy(rig.profile->NTRIP.CasterMountpoint, "KQ01");
    std::strcpy(rig.profile->NetServer.IPAddress, "10.0.0.1");
    rig.clock.SetScript([&rig](const std::string& command) {
        // The table comes while the modem's state is polled.
        if (command.size() > 5 && BYTE(command[5]) == 202)
            rig.Feed(KqPacket(211, "STR;KQ01;RTCM 3"));
        return drvscript::Reply::Ack;
    });
    EXPECT_EQ(rig.driver.SendKq(203, nullptr, 0), 0) << "a plain packet, traced as it is";
    rig.profile->Mobile.Mode = 8;
    EXPECT_EQ(rig.driver.SetRoverMode(2), 1);
    rig.profile->Mobile.Mode = 1024;
    EXPECT_EQ(rig.driver.SetRoverMode(2), 1);
    EXPECT_EQ(rig.driver.GetNtripSourceTable(0), 1);
    rig.driver.SetBaseMode(47.5, 8.5, 500.0, 1, 2);
    rig.driver.GetPort()->ClosePort();
    std::vector<int> types;
    for (const std::string& c : rig.clock.Commands())
        types.push_back(c.size() > 5 ? BYTE(c[5]) : -1);
    for (int type : {104, 106, 211, 105})
        EXPECT_NE(std::find(types.begin(), types.end(), type), types.end()) << type;
    const std::string sent = wire.WireHolding({"castersecret"});
    EXPECT_NE(sent.find("castersecret"), std::string::npos) << "the passwords reach the receiver";
    const std::string trace = vl::test::ReadHostFile(vl::test::HostPath(L"\\KqTrace\\TraceGNSS.txt"));
    EXPECT_NE(trace.find("KQ1"), std::string::npos) << "nothing traced";
    EXPECT_EQ(trace.find("gsmsecret"), std::string::npos);
    EXPECT_EQ(trace.find("castersecret"), std::string::npos);
}

// A long correction chunk leaves as type-109 packets of at most 1,024 bytes
// whose payloads join to the chunk.
TEST(KqGeoPackets, CorrectionsSplitIntoPackets)
{
    std::string chunk(3000, '\0');
    for (std::size_t i = 0; i < chunk.size(); ++i)
        chunk[i] = char(i * 7);
    KqRig rig;
    vl::links::test::Pty pty(9);
    ASSERT_EQ(rig.driver.GetPort()->OpenPort(9, 115200, 8, 1, 0, 0, 1, 0), CGPSSerial::OPEN_OK);
    EXPECT_EQ(rig.driver.WriteCorrections(chunk.data(), int(chunk.size())), 1);
    std::string wire;
    while (wire.size() < 3000 + 30) {
        char buffer[4096];
        const ssize_t n = ::read(pty.master, buffer, sizeof buffer);
        ASSERT_GT(n, 0);
        wire.append(buffer, std::size_t(n));
    }
    rig.driver.GetPort()->ClosePort();
    std::vector<std::size_t> sizes;
    std::string joined;
    for (std::size_t at = 0; at < wire.size();) {
        ASSERT_EQ(wire.compare(at, 6, std::string("$$KQ1") + char(109)), 0);
        const std::size_t n = BYTE(wire[at + 6]) | (BYTE(wire[at + 7]) << 8);
        sizes.push_back(n);
        joined += wire.substr(at + 8, n);
        at += n + 10;
    }
    EXPECT_EQ(sizes, (std::vector<std::size_t>{1024, 1024, 952}));
    EXPECT_EQ(joined, chunk);
}

// Replies: acknowledgements by their byte, battery, identity, modem state,
// a bad checksum and an unknown type refuse the pending command.
TEST(KqGeoReplies, RepliesSettleThePendingCommand)
{
    KqRig rig;
    const std::string one(1, '\x01'), zero(1, '\x00');
    const struct {
        std::string packet;
        int verdict;
    } rows[] = {
        {KqPacket(101, one), 0}, {KqPacket(104, zero), 1}, {KqPacket(131, one), 0},
        {KqPacket(221, std::string(1, char(87))), 0}, {KqPacket(221, "ab"), 1},
        {KqPacket(203, std::string(47, 'x')), 1}, {KqPacket(250, one), 1},
    };
    for (const auto& row : rows)
        EXPECT_EQ(rig.Feed(row.packet), row.verdict) << KqHex(row.packet.substr(0, 8));
    EXPECT_EQ(rig.driver.HardwareTexts().m_GroupA[0], CString(L"87%"));
    std::string bad = KqPacket(101, one);
    bad.back() = char(bad.back() ^ 0x10);
    int result = 0;
    EXPECT_EQ(rig.Feed(bad, &result), 1);
    EXPECT_EQ(result, 1);

    std::string battery(10, '\0');
    const unsigned raw = 6300 + 2100;   // 100 %
    std::memcpy(&battery[1], &raw, 4);
    EXPECT_EQ(rig.Feed(KqPacket(201, battery)), 0);
    EXPECT_EQ(rig.driver.HardwareTexts().m_GroupA[0], CString(L"100%"));

    std::string identity(48, '\0');
    identity.replace(0, 8, "SN123456");
    identity.replace(12, 5, "HW1.2");
    identity.replace(20, 5, "FW3.4");
    identity.replace(28, 6, "KQ-100");
    identity.replace(40, 4, "2026");
    EXPECT_EQ(rig.Feed(KqPacket(203, identity)), 0);
    EXPECT_EQ(rig.driver.HardwareTexts().m_GroupB[1], CString(L"KQ-100"));
    EXPECT_EQ(rig.driver.HardwareTexts().m_GroupB[2], CString(L"SN123456"));
    EXPECT_EQ(rig.driver.HardwareTexts().m_GroupB[3], CString(L"HW1.2"));
    EXPECT_EQ(rig.driver.HardwareTexts().m_GroupB[4], CString(L"FW3.4"));
    EXPECT_EQ(rig.driver.HardwareTexts().m_GroupB[5], CString(L"2026"));

    EXPECT_EQ(rig.Feed(KqPacket(202, std::string("\x06\x00\x00\x00", 4))), 0);
    EXPECT_EQ(rig.driver.GetModemState(), 6);
    EXPECT_EQ(G2KQGEO::ModemStateText(6), CString(L"Connected to internet"));
    EXPECT_EQ(G2KQGEO::ModemStateText(7), CString(L"Unknown GSM state"));

    EXPECT_EQ(rig.Feed(KqPacket(211, "STR;MOUNT1;RTCM 3;STR;;CMR;STR;MOUNT2;CMR")), 0);
    ASSERT_EQ(rig.driver.Table().GetCount(), 2);
    EXPECT_EQ(rig.driver.Table().GetAt(1)->m_Mountpoint, CString(L"MOUNT2"));
    EXPECT_EQ(rig.driver.GetSourceTableReceived(), 1);
}

// A modem that answers the source-table request with the table at once:
// the table is kept and the wait ends without a modem poll.
TEST(KqGeoReplies, ASourceTableAnsweringItsRequestIsKept)
{
    KqRig rig(0x80180001, KqProbe::LINK_MODEM);
    std::strcpy(rig.profile->NTRIP.IPAddress, "127.0.0.1");
    rig.clock.SetScript([&rig](const std::string& command) {
        if (command.size() > 5 && BYTE(command[5]) == 211)
            rig.Feed(KqPacket(211, "STR;KQ07;RTCM 3"));
        return drvscript::Reply::Ack;
    });
    EXPECT_EQ(rig.driver.GetNtripSourceTable(0), 1);
    ASSERT_EQ(rig.driver.Table().GetCount(), 1);
    EXPECT_EQ(rig.driver.Table().GetAt(0)->m_Mountpoint, CString(L"KQ07"));
    for (const std::string& c : rig.clock.Commands())
        EXPECT_NE(c.size() > 5 ? BYTE(c[5]) : -1, 202) << "the modem was polled for a table it had sent";
}

// Radio settings: a reply shorter than the bytes read is refused; channel
// byte 0 selects channel 1.
TEST(KqGeoReplies, RadioSettingsLengths)
{
    for (const auto& [model, n, verdict] : std::vector<std::tuple<unsigned, int, int>>{
             {0x80180004, 39, 1}, {0x80180004, 40, 0}, {0x80180004, 44, 1},
             {0x80180001, 195, 1}, {0x80180001, 196, 0}, {0x80180001, 66, 1}}) {
        KqRig rig(model);
        std::string payload(std::size_t(n), '\0');
        payload[0] = 6;
        if (n > 39) {
            payload[37] = char(109);
            payload[38] = 2;
            payload[39] = 1;
        }
        if (n == 196) {
            payload[65] = 1;
            payload[66] = 3;
            payload[195] = 1;
        }
        EXPECT_EQ(rig.Feed(KqPacket(210, payload)), verdict) << model << "/" << n;
        if (verdict != 0)
            continue;
        EXPECT_EQ(rig.driver.GetModeState(), 6);
        if (model == 0x80180004) {
            EXPECT_EQ(rig.driver.Radio().GetSelectedChannel(), 1);
            EXPECT_EQ(rig.driver.Radio().m_Powers.GetSelectedValue(0), 109);
            EXPECT_EQ(rig.driver.Radio().m_Protocols.GetSelectedValue(-1), 2);
            EXPECT_EQ(rig.driver.Radio().m_ChannelSpacings.GetSelectedValue(0), 1);
        } else {
            EXPECT_EQ(rig.driver.Radio().GetSelectedChannel(), 3);
            EXPECT_EQ(rig.driver.Radio().m_Powers.GetSelectedValue(0), 104);
            EXPECT_EQ(rig.config.GetActiveProfile()->RawLogging.Active, 1);
        }
    }
}

// NMEA: quality 7 is autonomous, three zero deviations become 0.001, a
// line is read from its second "$"; the other families' packets clear
// their status bits once.
TEST(KqGeoStream, NmeaAndOtherFamiliesPackets)
{
    KqRig rig;
    rig.Feed("$GNZDA,101010.00,05,03,2023,,*7F\r\n");
    rig.Feed("junk$GNGGA,101010.00,4807.038,N,01131.000,E,7,08,0.9,545.4,M,46.9,M,,*47\r\n");
    const auto fix = rig.driver.Snapshot();
    EXPECT_EQ(fix->m_Position.m_SolutionType, G2_SOLUTION_AUTONOMOUS);
    EXPECT_NEAR(fix->m_Position.m_Position.m_Latitude, 48.1173, 1e-9);
    EXPECT_EQ(fix->m_Position.GetTime().GetYear(), 2023);
    rig.Feed("$GNGST,101010.00,0.5,0,0,0,0,0,0*4F\r\n");
    EXPECT_DOUBLE_EQ(rig.driver.Working().m_Position.m_Position.m_SigmaHeight, 0.001);

    EXPECT_EQ(rig.config.StatusFlags.load() & 0x5000u, 0x5000u);
    const std::string trimble = KqTrimblePacket();
    rig.Feed(trimble);
    EXPECT_EQ(rig.driver.GetOutputDetection(), 1);
    EXPECT_EQ(rig.config.StatusFlags.load() & 0x5000u, 0x1000u);
    std::string log = {char(0xAA), 0x44, 0x12, 0x1C};
    log += std::string(4, '\0') + std::string("\x04\x00", 2) + std::string(0x1C - 10 + 4 + 4, '\0');
    rig.Feed(log);
    EXPECT_EQ(rig.driver.GetBufferFill(), 0);
    EXPECT_EQ(rig.config.StatusFlags.load() & 0x5000u, 0x1000u) << "the detection changes once";
}

// A "$$KQ1" packet laid out here, not by the driver: the start, the type,
// a spare byte, the little-endian payload length, the payload, then the
// checksum (16-bit little-endian words, an odd last byte as byte x 256, the
// carries folded back, the complement).
std::string KqOwnPacket(int type, const std::string& payload)
{
    std::string packet = "$$KQ1";
    packet += char(type);
    packet += char(payload.size() & 0xFF);
    packet += char(payload.size() >> 8);
    packet += payload;
    unsigned long sum = 0;
    for (std::size_t i = 0; i < packet.size(); i += 2) {
        const unsigned low = static_cast<unsigned char>(packet[i]);
        sum += i + 1 < packet.size() ? low | (unsigned(static_cast<unsigned char>(packet[i + 1])) << 8) : low << 8;
    }
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    sum = ~sum & 0xFFFF;
    packet += char(sum & 0xFF);
    packet += char(sum >> 8);
    return packet;
}

// A GGA sentence, a Trimble-framed packet and the reply to the waiting
// command, cut into two reads at every offset: the fix, the detection and
// the reply all arrive whatever the cut, one that leaves only the first
// bytes of a start at the end of a read too.
TEST(KqGeoStream, EveryCutOfTheStreamKeepsItsFrames)
{
    const std::string trimble = KqTrimblePacket();
    const std::string stream = "$GNGGA,101010.00,4807.038,N,01131.000,E,4,08,0.9,545.4,M,46.9,M,,*47\r\n" + trimble +
                               KqOwnPacket(101, std::string(1, '\x01'));
    EXPECT_EQ(stream.substr(stream.size() - 11), KqPacket(101, std::string(1, '\x01')));
    for (std::size_t cut = 1; cut < stream.size(); ++cut) {
        KqRig rig;
        rig.driver.SetPending(KqOwnPacket(101, std::string(1, '\x01')));
        const int first = rig.Feed(stream.substr(0, cut));
        const int second = rig.Feed(stream.substr(cut));
        EXPECT_TRUE(first == G2Base::VERDICT_ACK || second == G2Base::VERDICT_ACK) << "cut at " << cut;
        EXPECT_EQ(rig.driver.Snapshot()->m_Position.m_SolutionType, G2_SOLUTION_FIXED) << "cut at " << cut;
        EXPECT_EQ(rig.driver.GetOutputDetection(), 1) << "cut at " << cut;
        EXPECT_EQ(rig.driver.GetBufferFill(), 0) << "cut at " << cut;
    }
}

// Sentences the port cut into text frames before the link went raw come
// without their carriage returns: the identity reply after them still
// answers the request.
TEST(KqGeoStream, AReplyAfterLinesWithoutTheirEndsIsTaken)
{
    KqRig rig;
    rig.driver.SetPending(KqPacket(203, ""));
    for (const char* line : {"$GNZDA,101010.00,05,03,2023,,*7F", "$GNGGA,101010.00,4807.038,N,01131.000,E,4,08,"
                                                                  "0.9,545.4,M,46.9,M,,*47"})
        EXPECT_EQ(rig.Feed(line), -1);
    std::string identity(48, '\0');
    identity.replace(28, 6, "KQ-M10");
    int result = 0;
    EXPECT_EQ(rig.Feed(KqPacket(203, identity), &result), 0);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(rig.driver.HardwareTexts().m_GroupB[1], CString(L"KQ-M10"));
    EXPECT_EQ(rig.driver.GetBufferFill(), 0);
}

// Calibrations run on the driver's clock: the level grows 5 % a second until
// the receiver ends it; the magnetometer times out after 85 s.
TEST(KqGeoTilt, CalibrationsAndTiltRecords)
{
    KqRig rig(0x80180002);
    EXPECT_EQ(rig.driver.CalibrateLevel(), 1);
    int percent = 0, timedOut = 0;
    EXPECT_EQ(rig.driver.GetLevelCalibrationProgress(percent, timedOut), 1);
    EXPECT_EQ(percent, 1);
    rig.clock.Advance(4200);
    rig.Feed("$GNZDA,1,2,3*00\r\n");
    rig.driver.GetLevelCalibrationProgress(percent, timedOut);
    EXPECT_EQ(percent, 20);
    rig.Feed(KqPacket(132, std::string(1, '\x01')));
    EXPECT_EQ(rig.driver.GetLevelCalibrationProgress(percent, timedOut), 0);
    EXPECT_EQ(percent, 100);

    EXPECT_EQ(rig.driver.CalibrateMagnetometer(), 1);
    rig.clock.Advance(84999);
    EXPECT_EQ(rig.driver.GetMagnetometerCalibrationProgress(percent, timedOut), 1);
    EXPECT_EQ(timedOut, 0);
    rig.clock.Advance(1);
    EXPECT_EQ(rig.driver.GetMagnetometerCalibrationProgress(percent, timedOut), 0);
    EXPECT_EQ(timedOut, 1);
    rig.Feed(KqPacket(133, std::string(1, char(100))));
    timedOut = 0;
    EXPECT_EQ(rig.driver.GetMagnetometerCalibrationProgress(percent, timedOut), 0);
    EXPECT_EQ(percent, 100);
    EXPECT_EQ(timedOut, 0);

    // A tilt record: the bubble model sets heading and tilt.
    std::string record(40, '\0');
    const double lat = 47.1, lon = 8.2;
    const float height = 500.0f, x = 1.5f, y = 2.5f, heading = 100.0f;
    std::memcpy(&record[0], &lat, 8);
    std::memcpy(&record[8], &lon, 8);
    std::memcpy(&record[16], &height, 4);
    std::memcpy(&record[20], &x, 4);
    std::memcpy(&record[24], &y, 4);
    std::memcpy(&record[28], &heading, 4);
    rig.Feed(KqPacket(130, record));
    EXPECT_DOUBLE_EQ(rig.driver.Working().m_Position.m_Azimuth, 10.0);
    EXPECT_DOUBLE_EQ(rig.driver.Working().m_Position.m_TiltAngleX, 1.5);
    EXPECT_DOUBLE_EQ(rig.driver.Working().m_Position.m_TiltAngleY, -2.5);

    // The plain model takes nothing from it.
    KqRig plain(0x80180001);
    plain.Feed(KqPacket(130, record));
    EXPECT_EQ(plain.driver.Working().m_Position.m_AzimuthValid, 0);
    EXPECT_EQ(plain.driver.Working().m_Position.m_TiltValid, 0);
    EXPECT_EQ(plain.driver.Snapshot()->m_Position.m_AzimuthValid, 0);
    EXPECT_EQ(plain.driver.CalibrateLevel(), 0);
}

}   // namespace
