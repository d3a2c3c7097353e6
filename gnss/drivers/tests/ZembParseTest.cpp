// The ZEMB driver without a receiver: the packets it builds, the control
// replies it takes for the packet it waits for (as tables), the walk that
// cuts control frames, GSOF packets, ACK/NAK bytes and binary logs from the
// chunks, the GSOF records, and the tilt sensor frames.
#include "G2ZEMB.h"

#include "../../tests/GnssTestSupport.h"
#include "GPSConfig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using ZbBytes = std::vector<BYTE>;

// The driver with a control packet pending, as G2Base::SendCommand leaves it
// while it waits.
class ZembProbe : public G2ZEMB {
public:
    ZembProbe(unsigned model = 0x20004)
    {
        m_Config.GetActiveProfile()->Model = model;
        m_Config.GetActiveProfile()->Mode = 4;
        SetConfig(&m_Config);
    }
    void Pending(int id)
    {
        const ZbBytes p = BuildControlPacket(id, nullptr, 0);
        std::memcpy(m_LastCommand, p.data(), p.size());
        m_LastCommandLength = int(p.size());
    }
    structProfileG2* ActiveProfile() { return m_Config.GetActiveProfile(); }
    // Reply 6 to packet 6, as the receiver gives its board kind.
    void SetBoard(int code)
    {
        Pending(6);
        int out = -1;
        Reply(6, std::string(1, char(code)), out);
    }
    int Reply(int id, const std::string& payload, int& out)
    {
        const ZbBytes f = BuildControlPacket(id, reinterpret_cast<const BYTE*>(payload.data()), int(payload.size()));
        return ParseControlReply(f.data(), int(f.size()), out);
    }
    int Feed(const std::string& chunk, int& out) { return ParseData(chunk.data(), int(chunk.size()), out); }

private:
    CGPSConfig m_Config;
};

std::string ZbFrame(int id, const std::string& payload)
{
    const ZbBytes f =
        G2ZEMB::BuildControlPacket(id, reinterpret_cast<const BYTE*>(payload.data()), int(payload.size()));
    return std::string(f.begin(), f.end());
}

std::string ZbPage(int transmission, int page, int last, const std::string& records)
{
    const std::string data = std::string{char(transmission), char(page), char(last)} + records;
    BYTE out[300];
    const int n = G2ZEMB::BuildDcolPacket(out, 0x40, reinterpret_cast<const BYTE*>(data.data()), int(data.size()), 0,
                                          0xFF);
    return std::string(reinterpret_cast<char*>(out), std::size_t(n));
}

std::string ZbRecord(int type, const std::string& data)
{
    return std::string{char(type), char(data.size())} + data;
}

template <class T> std::string ZbBe(T value)
{
    unsigned char b[sizeof(T)];
    std::memcpy(b, &value, sizeof(T));
    std::string out;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        out.push_back(char(b[sizeof(T) - 1 - i]));
    return out;
}

// Record 1: milliseconds of week, week, satellites, flags 1 and 2.
std::string ZbTime(int flags1, int flags2)
{
    return ZbRecord(1, ZbBe<std::uint32_t>(345600500) + ZbBe<std::uint16_t>(2400) + std::string{char(14), char(flags1),
                                                                                                  char(flags2)});
}

std::string ZbPosition(double latitude, double longitude, double height)
{
    return ZbRecord(2, ZbBe(latitude / 57.295779513082195) + ZbBe(longitude / 57.295779513082195) + ZbBe(height));
}

// A NovAtel binary log: 28-byte header, body, CRC-32 (wrong when asked).
std::string ZbLog(int id, const std::string& body, bool badCrc = false)
{
    std::string f(28, '\0');
    f[0] = char(0xAA);
    f[1] = 0x44;
    f[2] = 0x12;
    f[3] = 28;
    f[4] = char(id & 0xFF);
    f[5] = char(id >> 8);
    f[8] = char(body.size() & 0xFF);
    f[9] = char(body.size() >> 8);
    f += body;
    DWORD crc = G2Base::Crc32(int(f.size()), reinterpret_cast<const BYTE*>(f.data()));
    if (badCrc)
        crc ^= 1;
    for (int i = 0; i < 4; ++i)
        f.push_back(char(crc >> (8 * i)));
    return f;
}

TEST(ZembPackets, DataCollectorAndControlPackets)
{
    BYTE out[300];
    const int n = G2ZEMB::BuildDcolPacket(out, 0x64, nullptr, 0, 1, 1);
    EXPECT_EQ(ZbBytes(out, out + n), (ZbBytes{0x02, 0, 0x64, 15, 0, 0, 0, 3, 0, 1, 0, 7, 6, 10, 0, 3, 0, 1, 0, 0x92,
                                              0x03}));
    const ZbBytes big(256);
    EXPECT_EQ(G2ZEMB::BuildDcolPacket(out, 0x64, big.data(), 256, 0, 0xFF), 0);
    // Header plus data beyond the length byte: nothing built.
    EXPECT_EQ(G2ZEMB::BuildDcolPacket(out, 0x64, big.data(), 250, 1, 0xFF), 0);
    EXPECT_EQ(G2ZEMB::BuildControlPacket(24, ZbBytes{1}.data(), 1), (ZbBytes{0x5E, 24, 0xE7, 1, 1, 0x5E ^ 24 ^ 0xE7 ^ 1 ^ 1}));
    EXPECT_TRUE(G2ZEMB::BuildControlPacket(56, big.data(), 256).empty());
}

TEST(ZembPackets, CountedTextsAreRefusedNotWrapped)
{
    ZbBytes p = {0};
    EXPECT_TRUE(G2ZEMB::AppendCounted(p, "caster.example"));
    EXPECT_EQ(p.size(), 16u);
    EXPECT_EQ(p[1], 14);
    ZbBytes q;
    EXPECT_FALSE(G2ZEMB::AppendCounted(q, std::string(256, 'u')));
    EXPECT_TRUE(q.empty());
    // Each text fits, the payload does not.
    ZbBytes r;
    EXPECT_TRUE(G2ZEMB::AppendCounted(r, std::string(200, 'a')));
    EXPECT_FALSE(G2ZEMB::AppendCounted(r, std::string(60, 'b')));
    EXPECT_EQ(r.size(), 201u);
}

TEST(ZembReplies, WhichFrameAnswersThePendingPacket)
{
    struct Case {
        const char* what;
        int pending, id;
        std::string payload;
        int result, out;
    } cases[] = {
        {"text 51 while 50 waits: belongs to it, does not end it", 50, 51, "STR;", 0, -1},
        {"50 with byte 1: more to come", 50, 50, "\x01", 0, -1},
        {"50 with byte 0: the table is complete", 50, 50, std::string(1, '\0'), 1, 0},
        {"50 of another length is ignored", 50, 50, std::string(2, '\0'), 0, -1},
        {"68 with 1, 0 rejects", 68, 68, "\x01", 1, 1},
        {"68 with 1, 1 acknowledges", 68, 68, "\x01\x01", 1, 0},
        {"115 with 0x80 rejects", 115, 115, "\x80", 1, 1},
        {"115 with 5 acknowledges", 115, 115, "\x05", 1, 0},
        {"67 with 0 acknowledges", 67, 67, std::string(1, '\0'), 1, 0},
        {"67 with 3 rejects", 67, 67, "\x03", 1, 1},
        {"a reply of another id is ignored", 8, 24, std::string(1, '\0'), 0, -1},
        {"117 while 118 waits acknowledges", 118, 117, std::string(37, '\0'), 1, 0},
        {"117 while 8 waits is sensor data", 8, 117, std::string(37, '\0'), 0, -1},
        {"an unlisted id gives no answer", 200, 200, "", 0, -1},
        {"11 is answered by the board only", 11, 11, "", 0, -1},
    };
    for (const Case& c : cases) {
        ZembProbe zemb;
        zemb.Pending(c.pending);
        int out = -1;
        EXPECT_EQ(zemb.Reply(c.id, c.payload, out), c.result) << c.what;
        EXPECT_EQ(out, c.out) << c.what;
    }
    // Nothing pending but a board packet: no control frame answers.
    ZembProbe idle;
    int out = -1;
    EXPECT_EQ(idle.Reply(1, "x", out), 0);
}

TEST(ZembReplies, BoardKindRadioKindAndCopiedReplies)
{
    const struct {
        int code, kind;
    } boards[] = {{0, 1}, {11, 1}, {1, 2}, {7, 0}};
    for (const auto& b : boards) {
        ZembProbe zemb;
        zemb.SetBoard(b.code);
        EXPECT_EQ(zemb.GetBoardKind(), b.kind) << b.code;
    }
    ZembProbe zemb;
    zemb.Pending(26);
    int out = -1;
    EXPECT_EQ(zemb.Reply(26, "\xFE", out), 1);
    EXPECT_EQ(zemb.GetRadioKind(), -2);
}

TEST(ZembReplies, InformationAndPowerTextsByModel)
{
    const struct {
        unsigned model;
        std::vector<CString> texts;
        CString power0, power1;
    } cases[] = {
        {0x20004, {L"MH", L"MF", L"SH", L"SF", L"PN", L"SN"}, L"7.88V", L""},
        {0x40000008, {L"MH", L"MF", L"PN", L"SN", L"", L""}, L"7.88 V", L"8.01 V"},
        {0x20010, {L"MH", L"MF", L"SH", L"SF", L"PN", L"SN"}, L"-3%", L""},
    };
    for (const auto& c : cases) {
        ZembProbe zemb(c.model);
        const struct {
            int id;
            const char* text;
        } replies[] = {{2, "MH"}, {1, "MF"}, {18, "SH"}, {17, "SF"}, {4, "PN"}, {3, "SN"}};
        for (const auto& r : replies) {
            zemb.Pending(r.id);
            int out = -1;
            zemb.Reply(r.id, r.text, out);
        }
        zemb.Pending(5);
        int out = -1;
        // 634 big-endian at byte 4, 644 little-endian at byte 6, -3 at 12.
        EXPECT_EQ(zemb.Reply(5, std::string("\x02\x7A\x84\x02\0\0\0\0\xFD", 9), out), 1);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(zemb.GetHardware().m_GroupB[i], c.texts[std::size_t(i)]) << std::hex << c.model << " " << i;
        EXPECT_EQ(zemb.GetHardware().m_GroupA[0], c.power0) << std::hex << c.model;
        EXPECT_EQ(zemb.GetHardware().m_GroupA[1], c.power1) << std::hex << c.model;
    }
}

TEST(ZembReplies, SourceTableAcrossFramesAndItsCap)
{
    ZembProbe zemb;
    zemb.Pending(50);
    int out = -1;
    zemb.Reply(50, "\x01", out);
    zemb.Reply(51, "SOURCETABLE 200 OK\r\nSTR;RTCM3;Town;RTCM 3.2;;2;GPS;SIM;DEU;47.50;8.25;1;0;sim;none;B;N;96", out);
    EXPECT_EQ(zemb.GetSourceTable()->GetCount(), 0);
    EXPECT_EQ(zemb.GetSourceTableText().rfind("STR;RTCM3", 0), 0u) << "the partial line is kept";
    zemb.Reply(51, "00;\r\nSTR;CMRX;Town;CMRx;;2;GPS;SIM;DEU;47.50;8.25;1;0;sim;none;B;N;9600;\r\nENDSOURCETABLE\r\n",
               out);
    EXPECT_EQ(zemb.GetSourceTable()->GetCount(), 2);
    EXPECT_EQ(zemb.Reply(50, std::string(1, '\0'), out), 1);
    // A line that never ends is dropped once it passes the cap.
    const std::string piece = "STR;" + std::string(250, 'x');
    for (int i = 0; i < 300; ++i)
        zemb.Reply(51, i == 0 ? piece : std::string(254, 'y'), out);
    EXPECT_LE(zemb.GetSourceTableText().size(), G2ZEMB::kSourceTableTextCap);
    // 50 with byte 1 empties the table.
    zemb.Reply(50, "\x01", out);
    EXPECT_EQ(zemb.GetSourceTable()->GetCount(), 0);
}

TEST(ZembWalk, SplitFramesBoardKindsAndAnswers)
{
    const std::string ack1 = ZbFrame(1, "ZB 3.1");
    const std::string gsof = ZbPage(4, 0, 0, ZbTime(1, 7) + ZbPosition(47.5, 8.25, 402.0));
    std::string badSum = gsof;
    badSum[badSum.size() - 2] = char(badSum[badSum.size() - 2] ^ 0x10);
    struct Case {
        const char* what;
        int board;   // reply-6 code, -1 none
        int pending;
        std::vector<std::string> chunks;
        std::vector<int> results;
        int out;
        double latitude;
    } cases[] = {
        {"a control frame split over two chunks is parsed once, when whole", -1, 1,
         {ack1.substr(0, 5), ack1.substr(5)}, {0, 1}, 0, 0.0},
        {"a GSOF packet split over chunks", 11, 8, {gsof.substr(0, 9), gsof.substr(9)}, {0, 0}, -1, 47.5},
        {"board unknown: GSOF passes unread, the frame behind it is taken", -1, 1, {gsof + ack1}, {1}, 0, 0.0},
        {"a reply and a GSOF transmission in one chunk: the reply still answers", 11, 1, {ack1 + gsof}, {1}, 0, 47.5},
        {"a bad-sum packet answers nothing", 11, 11, {badSum}, {0}, -1, 0.0},
        {"NAK rejects", 11, 11, {"\x15"}, {1}, 1, 0.0},
        {"ACK after junk acknowledges", 11, 11, {"\x10\x20\x06"}, {1}, 0, 0.0},
        {"an incomplete log does not block the frame behind it", 1, 1, {ZbLog(42, std::string(72, '\0')).substr(0, 40) + ack1},
         {1}, 0, 0.0},
        {"a log with a bad CRC answers nothing", 1, 11, {ZbLog(42, std::string(72, '\0'), true)}, {0}, -1, 0.0},
    };
    for (const Case& c : cases) {
        ZembProbe zemb;
        if (c.board >= 0)
            zemb.SetBoard(c.board);
        zemb.Pending(c.pending);
        int out = -1;
        std::vector<int> results;
        for (const std::string& chunk : c.chunks)
            results.push_back(zemb.Feed(chunk, out));
        EXPECT_EQ(results, c.results) << c.what;
        EXPECT_EQ(out, c.out) << c.what;
        EXPECT_NEAR(zemb.GetWorkingData().m_Position.m_Position.m_Latitude, c.latitude, 1e-9) << c.what;
    }
}

TEST(ZembWalk, NovatelLogsByTheirCrc)
{
    // The CRC-32 of a fixed frame as an independent implementation
    // (crcmod, reflected 0x04C11DB7, start 0, no final XOR) gives it.
    std::string f(28, '\0');
    f[0] = char(0xAA);
    f[1] = 0x44;
    f[2] = 0x12;
    f[3] = 28;
    f[4] = 42;
    f[8] = 8;
    f += std::string("\x00\x01\x02\x03\x04\x05\x06\x07", 8);
    EXPECT_EQ(G2Base::Crc32(int(f.size()), reinterpret_cast<const BYTE*>(f.data())), 0x901c5272u);

    // BESTPOS: solution computed, narrow integer, 47.5 / 8.25.
    std::string body(72, '\0');
    body[65] = 12;   // satellites in the solution
    const std::uint32_t type = 50;
    std::memcpy(&body[4], &type, 4);
    const double lat = 47.5, lon = 8.25, h = 400.0;
    std::memcpy(&body[8], &lat, 8);
    std::memcpy(&body[16], &lon, 8);
    std::memcpy(&body[24], &h, 8);
    ZembProbe zemb;
    zemb.SetBoard(1);
    int out = -1;
    EXPECT_EQ(zemb.Feed(ZbLog(42, body, true), out), 0);
    EXPECT_EQ(zemb.GetWorkingData().m_Position.m_Position.m_Latitude, 0.0);
    EXPECT_EQ(zemb.Feed(ZbLog(42, body), out), 0);
    EXPECT_NEAR(zemb.GetWorkingData().m_Position.m_Position.m_Latitude, 47.5, 1e-9);
    EXPECT_EQ(zemb.GetWorkingData().m_Position.m_SolutionType, G2_SOLUTION_FIXED);
}

TEST(ZembGsof, PagesTransmissionsAndRecords)
{
    ZembProbe zemb;
    zemb.SetBoard(11);
    int out = -1;
    G2Data& data = zemb.GetWorkingData();
    // Two pages of transmission 9: read when the last arrives.
    zemb.Feed(ZbPage(9, 0, 1, ZbTime(1, 5)), out);
    EXPECT_EQ(data.m_Satellites.m_UsedCount, 0);
    zemb.Feed(ZbPage(9, 1, 1, ZbPosition(10.0, 20.0, 100.0)), out);
    EXPECT_EQ(data.m_Satellites.m_UsedCount, 14);
    EXPECT_EQ(data.m_Position.m_SolutionType, G2_SOLUTION_AUTONOMOUS) << "flags 2 = 5";
    EXPECT_NEAR(data.m_Position.m_Position.m_Latitude, 10.0, 1e-9);
    // Page 1 of another transmission does not complete transmission 3.
    zemb.Feed(ZbPage(3, 0, 1, ZbTime(0, 7)), out);
    zemb.Feed(ZbPage(4, 1, 1, ZbPosition(11.0, 20.0, 100.0)), out);
    EXPECT_NEAR(data.m_Position.m_Position.m_Latitude, 10.0, 1e-9);
    zemb.Feed(ZbPage(3, 1, 1, ZbPosition(12.0, 20.0, 100.0)), out);
    EXPECT_EQ(data.m_Position.m_SolutionType, G2_SOLUTION_NONE) << "flags 1 = 0, whatever flags 2";

    // Record 35 with flags 0x08 and id 12; record 6 gives the baseline length.
    std::string base = std::string{char(0x08)} + std::string(8, '\0') + ZbBe<std::uint16_t>(12) +
                       ZbBe(0.8290313946973066) + ZbBe(0.143989) + ZbBe(455.5);
    zemb.Feed(ZbPage(5, 0, 0, ZbRecord(35, base) + ZbRecord(6, ZbBe(3.0) + ZbBe(4.0) + ZbBe(12.0))), out);
    EXPECT_EQ(data.m_Correction.m_StationId, CString(L"12"));
    EXPECT_NEAR(data.m_Correction.m_StationPosition.m_Latitude, 47.5, 1e-6);
    EXPECT_NEAR(data.m_Correction.m_BaselineLength, 13.0, 1e-9);

    // Record 34: signed elevation; a count beyond the record is bounded.
    std::string sats = {char(3)};
    sats += std::string{char(7), char(0), char(0x40), char(0), char(-5)} + ZbBe<std::uint16_t>(270) +
            std::string{char(160), 0, 0};
    sats += std::string{char(21), char(5), char(0), char(0), char(40)} + ZbBe<std::uint16_t>(90) +
            std::string{char(100), 0, 0};
    zemb.Feed(ZbPage(6, 0, 0, ZbRecord(34, sats)), out);
    ASSERT_EQ(data.m_Satellites.GetCount(), 2);
    EXPECT_EQ(data.m_Satellites.GetAt(0)->m_Elevation, -5);
    EXPECT_EQ(data.m_Satellites.GetAt(0)->m_Used, 1);
    EXPECT_EQ(data.m_Satellites.GetAt(1)->m_System, G2_SYSTEM_BEIDOU);
    EXPECT_DOUBLE_EQ(data.m_Satellites.GetAt(1)->m_Signal[0], 25.0);

    // A page shorter than its page bytes, and a record longer than the
    // joined bytes, read nothing and overrun nothing.
    BYTE shortPage[16];
    const BYTE two[2] = {7, 0};
    const int n = G2ZEMB::BuildDcolPacket(shortPage, 0x40, two, 2, 0, 0xFF);
    EXPECT_EQ(zemb.Feed(std::string(reinterpret_cast<char*>(shortPage), std::size_t(n)), out), 0);
    zemb.Feed(ZbPage(8, 0, 0, std::string{char(2), char(200)} + std::string(10, 'z')), out);
    EXPECT_NEAR(data.m_Position.m_Position.m_Latitude, 12.0, 1e-9);
}

// Sensor frame 117 with the accelerometer and magnetometer readings.
std::string ZbSensor(int a1, int b1, int scale, int a2, int b2, int m1 = 200, int m2 = -50, int m3 = 120)
{
    std::string p(1, '\0');
    for (int v : {a1, b1, 0, scale, a2, b2}) {
        p.push_back(char(v & 0xFF));
        p.push_back(char((v >> 8) & 0xFF));
    }
    for (int v : {m1, m2, m3}) {
        p.push_back(char((v >> 8) & 0xFF));
        p.push_back(char(v & 0xFF));
    }
    p.append(18, '\0');
    return ZbFrame(117, p);
}

TEST(ZembTilt, AnglesHeadingAndSkippedFrames)
{
    struct Case {
        const char* what;
        unsigned model;
        int enable;
        std::string frame;
        double angle1, angle2;
    } cases[] = {
        {"equal readings: both angles 0", 0x20004, 0, ZbSensor(1300, 900, 1000, 1300, 900), 0.0, 0.0},
        {"0x20004: P then Q", 0x20004, 0, ZbSensor(1524, 1024, 1000, 1024, 1324), 30.0, -17.457603123722095},
        {"0x20010: -Q then P", 0x20010, 0, ZbSensor(1524, 1024, 1000, 1024, 1324), 17.457603123722095, 30.0},
    };
    for (const Case& c : cases) {
        ZembProbe zemb(c.model);
        zemb.ActiveProfile()->Tilt.Enable = c.enable;
        int out = -1;
        EXPECT_EQ(zemb.Feed(c.frame, out), 0) << c.what;
        const G2DataPosition& pos = zemb.GetWorkingData().m_Position;
        EXPECT_EQ(pos.m_TiltValid, 1) << c.what;
        EXPECT_NEAR(pos.m_TiltAngleX, c.angle1, 1e-9) << c.what;
        EXPECT_NEAR(pos.m_TiltAngleY, c.angle2, 1e-9) << c.what;
    }
    // The azimuth with Tilt/Enable 1 is 90 degrees less than with 0.
    double azimuth[2] = {};
    for (int enable : {0, 1}) {
        ZembProbe zemb;
        zemb.ActiveProfile()->Tilt.Enable = enable;
        zemb.ActiveProfile()->Tilt.MagneticDeclinationComputed = 0;
        zemb.ActiveProfile()->Tilt.MagneticDeclinationValue = 0.0;
        int out = -1;
        zemb.Feed(ZbSensor(1100, 1000, 1000, 1024, 1024), out);
        azimuth[enable] = zemb.GetWorkingData().m_Position.m_Azimuth;
    }
    EXPECT_NEAR(std::fmod(azimuth[0] - azimuth[1] + 360.0, 360.0), 90.0, 1e-9);

    // Scale 0 or a ratio outside -1 to 1: no angle, the frame is skipped.
    for (const std::string& frame : {ZbSensor(1300, 900, 0, 1300, 900), ZbSensor(3000, 1024, 1000, 1024, 1024)}) {
        ZembProbe zemb;
        int out = -1;
        zemb.Feed(frame, out);
        const G2DataPosition& pos = zemb.GetWorkingData().m_Position;
        EXPECT_EQ(pos.m_TiltValid, 0);
        EXPECT_FALSE(std::isnan(pos.m_TiltAngleX));
    }
    // A frame 117 that answers packet 118 leaves the tilt untouched.
    ZembProbe zemb;
    zemb.Pending(118);
    int out = -1;
    EXPECT_EQ(zemb.Feed(ZbSensor(1524, 1024, 1000, 1024, 1324), out), 1);
    EXPECT_EQ(zemb.GetWorkingData().m_Position.m_TiltValid, 0);
}

TEST(ZembTilt, BubbleSlotsByModelAndMode)
{
    const struct {
        unsigned model;
        int mode, bubble, compensation;
    } cases[] = {{0x20004, 4, 1, 1}, {0x20004, 16, 0, 1}, {0x40000100, 4, 1, 1}, {0x40000008, 4, 0, 0}};
    for (const auto& c : cases) {
        ZembProbe zemb(c.model);
        zemb.ActiveProfile()->Mode = c.mode;
        EXPECT_EQ(zemb.IsTiltAvailable(), c.bubble) << std::hex << c.model << " " << c.mode;
        EXPECT_EQ(zemb.HasTiltSensor(), c.compensation) << std::hex << c.model;
    }
}

}   // namespace
