// The Halvorind-command parser on blocks built here with their CRC and on
// the text lines the receiver, its power board, modem, a caster and a radio
// send: what each fills, which replies settle the awaited command, and that
// blocks whose counts or lengths overrun what arrived are dropped whole.
#include "AltusRig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace {

using namespace altustest;

// Pi / 180. The position blocks carry radians, while the tests and the driver's data use degrees.
constexpr double kAlDeg = 0.017453292519943295;

// Builds a position block; the first number in each Put is the offset from the block's start. The
// time is in milliseconds of the week, so 345600500 is 345600.5 s, and the age is in hundredths of
// a second, so 150 is 1.5 s. The fixed velocities 3 and 4 m/s give a speed of 5. A field's type
// comes from its argument, so the f suffixes and casts matter.
std::string AlPvt(int mode, double latitude = 47.376887, double longitude = 8.541694, double height = 455.653,
                  float cog = 123.5f, std::uint16_t age = 150, std::uint16_t ppp = 0)
{
    return SbfBuilder(4007, 96)
        .Put<std::uint32_t>(8, 345600500)
        .Put<std::uint16_t>(12, 2410)
        .Put<std::uint8_t>(14, std::uint8_t(mode))
        .Put(16, latitude * kAlDeg)
        .Put(24, longitude * kAlDeg)
        .Put(32, height)
        .Put(44, 3.0f)
        .Put(48, 4.0f)
        .Put(56, cog)
        .Put(78, age)
        .Put(86, ppp)
        .Finish();
}

// Ends an epoch: without it, what the blocks before it filled stays in the working data and does
// not reach the snapshot.
std::string AlEnd() { return SbfBuilder(5921, 16).Finish(); }

// The antenna and the usage bits go into the first state sub-block only; further ones are filled
// with zeros.
struct AlSat {
    int svid, azimuth, elevation, antenna, states;
    std::uint16_t pvt;
};

// Lays out a 20 byte head, then for each satellite its sub-block followed by its states. One
// satellite with one state gives 20 + 12 + 8 = 40 bytes. The sizes and the extra count let a test
// announce something other than what is there.
std::string AlChannels(const std::vector<AlSat>& sats, int satSize = 12, int stateSize = 8, int countExtra = 0)
{
    SbfBuilder b(4013, 20);
    // With a nonzero extra the head claims more satellites than the block holds.
    b.Put<std::uint8_t>(14, std::uint8_t(sats.size() + countExtra))
        .Put<std::uint8_t>(15, std::uint8_t(satSize))
        .Put<std::uint8_t>(16, std::uint8_t(stateSize));
    std::size_t at = 20;
    for (const AlSat& s : sats) {
        b.Put<std::uint8_t>(at, std::uint8_t(s.svid))
            .Put<std::uint16_t>(at + 4, std::uint16_t(s.azimuth))
            .Put<std::int8_t>(at + 8, std::int8_t(s.elevation))
            .Put<std::uint8_t>(at + 9, std::uint8_t(s.states));
        for (int k = 0; k < s.states; ++k) {
            // The states follow directly after their satellite, so the next satellite's place
            // depends on this one's state count.
            const std::size_t state = at + std::size_t(satSize) + std::size_t(k * stateSize);
            b.Put<std::uint8_t>(state, std::uint8_t(k == 0 ? s.antenna : 0))
                .Put<std::uint16_t>(state + 4, k == 0 ? s.pvt : std::uint16_t(0));
            // The fields end at byte 6; writing the last byte brings the block up to the full size
            // of the sub-block. Smaller sizes are for the tests of sub-blocks that are too short.
            if (stateSize > 6)
                b.Put<std::uint8_t>(state + std::size_t(stateSize) - 1, 0);
        }
        at += std::size_t(satSize) + std::size_t(s.states * stateSize);
    }
    return b.Finish();
}

// Wraps a line of text as the receiver passes it on from a port: the length at byte 18, the text
// from byte 80. A length field of 0 or more replaces the true length, so that it can contradict
// the block.
std::string AlAsciiIn(const std::string& text, int lengthField = -1)
{
    return SbfBuilder(4075, 80)
        .Put<std::uint16_t>(18, std::uint16_t(lengthField >= 0 ? lengthField : int(text.size())))
        .Text(80, text)
        .Finish();
}

// Polls every 10 ms for up to 1000 rounds, about ten seconds, and returns true once the work has
// ended. A thread that hangs thus fails the test and does not stop it for good.
bool PumpWhile(const std::function<bool()>& busy)
{
    for (int i = 0; i < 1000 && busy(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return !busy();
}

// The block with one byte changed and its CRC made good again.
std::string AlPatched(std::string block, std::size_t at, int value)
{
    block[at] = char(value);
    const std::uint16_t crc = sbf::Crc16(reinterpret_cast<const BYTE*>(block.data()) + 4, block.size() - 4);
    block[2] = char(crc & 0xFF);
    block[3] = char(crc >> 8);
    return block;
}

// The CRC of the blocks is the one crcmod calls "xmodem".
TEST(AltusBlocks, CrcIsCrcmodsXmodem)
{
    // The length 6 is given because the second sample contains a zero byte that would otherwise
    // end the string. The third is a real block without its first four bytes, the range the CRC
    // covers.
    const std::string samples[] = {"123456789", std::string("\x0f\xa7\x60\x00\x01\x02", 6), AlPvt(4).substr(4)};
    for (const std::string& s : samples) {
        // As hex digits the bytes pass through the shell and Python's quotes unchanged, whatever
        // their value.
        std::string hex;
        for (unsigned char c : s) {
            char two[3];
            std::snprintf(two, sizeof two, "%02x", c);
            hex += two;
        }
        const std::string command = "/usr/bin/python3 -c \"import crcmod.predefined as p; print(p.mkCrcFun('xmodem')(bytes.fromhex('" +
                                    hex + "')))\"";
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        unsigned expected = 0;
        const int read = std::fscanf(pipe, "%u", &expected);
        // Closed before the result is checked, as a failed assertion leaves the function at once.
        pclose(pipe);
        ASSERT_EQ(read, 1) << "python3-crcmod did not answer";
        EXPECT_EQ(sbf::Crc16(reinterpret_cast<const BYTE*>(s.data()), s.size()), expected);
    }
}

TEST(AltusBlocks, SolutionTypeOfEveryModeKindWithAndWithout2D)
{
    // Indexed by the low four bits of the mode; numbers without a solution of their own give 2.
    // Bit 0x80 marks a 2-D fix and overrides the kind: 4 gives 0x8000, but 0x84 gives 2.
    const int kinds[16] = {2, 8, 32, 8, 0x8000, 0x800, 64, 2, 2, 0x400, 0x200, 2, 2, 2, 2, 2};
    AltusRig rig;
    for (int kind = 0; kind < 16; ++kind) {
        rig.driver.Feed(AlPvt(kind));
        EXPECT_EQ(rig.driver.Working().m_Position.m_SolutionType, kinds[kind]) << "kind " << kind;
        rig.driver.Feed(AlPvt(kind | 0x80));
        EXPECT_EQ(rig.driver.Working().m_Position.m_SolutionType, 2) << "2-D kind " << kind;
    }
}

// Feeds a position and its variances, looks at the published snapshot before and after the end of
// the epoch, and uses the values a receiver sends for "unknown" along the way.
TEST(AltusBlocks, EpochReachesUsersOnlyAtItsEnd)
{
    AltusRig rig;
    AltusProbe& d = rig.driver;
    // The last value packs two numbers: 3 in the top three bits and 42 in the low thirteen, found
    // again in m_I2 and m_D5.
    d.Feed(AlPvt(4, 47.5, -8.25, 455.5, -2e10f, 65535, std::uint16_t(3 << 13 | 42)));
    // Variances become standard deviations: the root of 0.0004 is 0.02 and that of 0.0009 is 0.03.
    // The third is do-not-use and must give 0, not the root of a negative number.
    d.Feed(SbfBuilder(5906, 32).Put(16, 0.0004f).Put(20, 0.0009f).Put(24, -2e10f).Finish());
    EXPECT_EQ(d.Snapshot()->m_Position.m_SolutionType, G2_SOLUTION_NONE) << "published before the epoch ended";
    d.Feed(AlEnd());
    const auto s = d.Snapshot();
    const G2DataPosition& p = s->m_Position;
    EXPECT_EQ(p.m_SolutionType, 0x8000);
    EXPECT_NEAR(p.m_Position.m_Latitude, 47.5, 1e-12);
    EXPECT_NEAR(p.m_Position.m_Longitude, -8.25, 1e-12);
    EXPECT_DOUBLE_EQ(p.m_Position.m_Height, 455.5);
    EXPECT_NEAR(p.m_Position.m_SigmaLatitude, 0.02, 1e-7);
    EXPECT_NEAR(p.m_Position.m_SigmaLongitude, 0.03, 1e-7);
    EXPECT_EQ(p.m_Position.m_SigmaHeight, 0.0);
    EXPECT_DOUBLE_EQ(p.m_Speed, 5.0);
    EXPECT_EQ(p.m_Course, 0.0) << "a do-not-use course is 0";
    EXPECT_EQ(s->m_Correction.m_Age, -1.0) << "age 65535 is unknown";
    EXPECT_EQ(s->m_LBand.m_I2, 3);
    EXPECT_EQ(s->m_LBand.m_D5, 42.0);
    // GPS week 2410, 345600.5 s: 2026-03-19 00:00:00 in GPS time, whole seconds.
    EXPECT_EQ(p.GetTime().GetYear(), 2026);
    EXPECT_EQ(p.GetTime().GetMonth(), 3);
    EXPECT_EQ(p.GetTime().GetDay(), 19);
    EXPECT_EQ(p.GetTime().GetSecond(), 0);
    EXPECT_NEAR(d.GetLastFix().m_Latitude, 47.5, 1e-12);
    // No end of epoch follows, so the new age is read from the working data.
    d.Feed(AlPvt(4, 47.5, -8.25, 455.5, 10.0f, 150));
    EXPECT_DOUBLE_EQ(d.Working().m_Correction.m_Age, 1.5);
    // A velocity the receiver marks do-not-use gives no speed, not 2.8e10 m/s.
    std::string unknownVelocity = AlPvt(4);
    const float doNotUse = -2e10f;
    // Writes the unknown value over the first velocity at byte 44. The call below then puts the
    // same byte back, just to have the CRC recomputed.
    std::memcpy(&unknownVelocity[44], &doNotUse, sizeof doNotUse);
    d.Feed(AlPatched(unknownVelocity, 44, unknownVelocity[44]));
    EXPECT_EQ(d.Working().m_Position.m_Speed, -99.0);
}

// Builds one block of 17 satellites, twelve to check the numbering and five for the filters, and
// expects 14 of them in the list, in the order sent.
TEST(AltusBlocks, ChannelStatusNumbersSystemsAndFilters)
{
    AltusRig rig;
    // Each system has its own offset: 38 becomes 1 after the 37 numbers of the first system, 71 -
    // 70 = 1, 120 - 100 = 20, 198 - 157 = 41. 62 has no known number and gives 0, and from 63 on
    // the offset is 38, so 63 gives 25.
    const struct {
        int svid, number, system;
    } rows[] = {{1, 1, 4},       {37, 37, 4},     {38, 1, 8},     {62, 0, 8},       {63, 25, 8},
                {71, 1, 0x10},   {107, 107, 0x80}, {120, 20, 0x40}, {141, 1, 0x20},  {181, 1, 0x100},
                {198, 41, 0x40}, {215, 58, 0x40}};
    std::vector<AlSat> sats;
    for (const auto& r : rows)
        sats.push_back({r.svid, 100, 30, 0, 1, 0x0002});
    // The usage field holds two bits per signal, and the value 2 in a pair means used. 0x0002 is
    // the first signal in use, while 0x0001 is not use.
    sats.push_back({250, 10, 10, 0, 1, 0x0001});   // unknown system, not used
    sats.push_back({5, 10, 10, 1, 1, 0x0002});     // antenna 1: left out
    sats.push_back({6, 10, -1, 0, 1, 0x0002});     // below the horizon: left out
    sats.push_back({7, 360, 10, 0, 1, 0x0002});    // azimuth 360: left out
    // The azimuth sits in the low nine bits, so 0x1000 must not disturb 359. An elevation of 0 is
    // still kept, and 0x8000 puts the value 2 in the highest pair.
    sats.push_back({8, 359 | 0x1000, 0, 0, 3, 0x8000});   // rise/set bits, three states, used by the last signal
    rig.driver.Feed(AlChannels(sats));
    const G2DataSatelliteList& list = rig.driver.Working().m_Satellites;
    // The unknown system stays in the list and follows the rows; the other antenna, the negative
    // elevation and the azimuth of 360 are gone.
    ASSERT_EQ(list.GetCount(), int(std::size(rows)) + 2);
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const G2DataSatellite* s = list.GetAt(int(i));
        EXPECT_EQ(s->m_Number, rows[i].number) << "svid " << rows[i].svid;
        EXPECT_EQ(s->m_System, rows[i].system) << "svid " << rows[i].svid;
        EXPECT_EQ(s->m_Used, 1);
        EXPECT_EQ(s->m_Elevation, 30);
        EXPECT_EQ(s->m_Azimuth, 100);
    }
    EXPECT_EQ(list.GetAt(int(std::size(rows)))->m_System, G2_SYSTEM_UNKNOWN);
    EXPECT_EQ(list.GetAt(int(std::size(rows)))->m_Used, 0);
    const G2DataSatellite* last = list.GetAt(int(std::size(rows)) + 1);
    EXPECT_EQ(last->m_Number, 8) << "the state sub-blocks of the satellite before were stepped over";
    EXPECT_EQ(last->m_Azimuth, 359);
    EXPECT_EQ(last->m_Used, 1);
}

// Satellite 3 is stored first. Each bad block names satellite 4 or none, so any part of it that
// got through would show as another count or number.
TEST(AltusBlocks, CountsPastTheBlockDropItWhole)
{
    AltusRig rig;
    AltusProbe& d = rig.driver;
    d.Feed(AlChannels({{3, 10, 20, 0, 1, 2}}));
    ASSERT_EQ(d.Working().m_Satellites.GetCount(), 1);
    // In the second row, byte 49 is the state count of the second satellite: 20 + 12 + 8 + 9.
    // Forty states of 8 bytes run far past the block's end, and the good first satellite must be
    // dropped too. Sizes 8 and 4 end before the state count at byte 9 and the usage field at bytes
    // 4 and 5.
    const struct {
        const char* what;
        std::string block;
    } bad[] = {
        {"satellites past the end", AlChannels({{4, 10, 20, 0, 1, 2}}, 12, 8, 3)},
        {"state sub-blocks past the end", AlPatched(AlChannels({{4, 10, 20, 0, 1, 2}, {9, 10, 20, 0, 1, 2}}), 49, 40)},
        {"satellite sub-block shorter than its fields", AlChannels({{4, 10, 20, 0, 1, 2}}, 8, 8)},
        {"state sub-block shorter than its fields", AlChannels({{4, 10, 20, 0, 1, 2}}, 12, 4)},
        {"length beyond the bytes delivered", AlChannels({{4, 10, 20, 0, 1, 2}}).substr(0, 36)},
        {"damaged on the way", SbfBuilder(4013, 40).Put<std::uint8_t>(14, 1).Finish(-1, false)},
    };
    for (const auto& b : bad) {
        d.Feed(b.block);
        // An assertion, because the next line reads the first entry and needs it to exist.
        ASSERT_EQ(d.Working().m_Satellites.GetCount(), 1) << b.what;
        EXPECT_EQ(d.Working().m_Satellites.GetAt(0)->m_Number, 3) << b.what;
    }
    // A short position block and a string longer than its block change nothing.
    d.Feed(AlPvt(4, 10.0));
    std::string shortPvt = AlPvt(1, 20.0);
    shortPvt.resize(64);
    // The length field says 64, matching the shortened block, and the CRC is renewed over 64 - 4 =
    // 60 bytes. Only the missing fields are left as a reason to reject it.
    shortPvt[6] = 64;
    shortPvt[7] = 0;
    const std::uint16_t crc = sbf::Crc16(reinterpret_cast<const BYTE*>(shortPvt.data()) + 4, 60);
    shortPvt[2] = char(crc & 0xFF);
    shortPvt[3] = char(crc >> 8);
    d.Feed(shortPvt);
    EXPECT_NEAR(d.Working().m_Position.m_Position.m_Latitude, 10.0, 1e-9);
    // The text is 13 characters long but claims 500, more than the whole block.
    d.Feed(AlAsciiIn("+MIPSTAT: 1,1", 500));
    EXPECT_EQ(d.ReconnectStarts(), 0);
}

TEST(AltusBlocks, PosCartBaselineDopsAndUnknowns)
{
    AltusRig rig;
    AltusProbe& d = rig.driver;
    // Builds the Cartesian position block with a chosen first baseline component and satellite
    // count; the rest stays the same between the two calls.
    auto cart = [](double dx, std::uint8_t used) {
        return SbfBuilder(4044, 104)
            .Put(40, dx)
            .Put(48, 4.0)
            .Put(56, 12.0)
            .Put(64, 0.01f)
            .Put(68, 0.02f)
            .Put(72, 0.03f)
            .Put(76, 0.004f)
            .Put(80, 0.005f)
            .Put(84, 0.006f)
            .Put<std::uint16_t>(88, 180)
            .Put<std::uint16_t>(90, 95)
            .Put<std::uint16_t>(92, 150)
            .Put<std::uint8_t>(98, used)
            .Finish();
    };
    d.Feed(cart(3.0, 14));
    // A reference to the live working data, so the checks after the second block need no new read.
    const G2Data& w = d.Working();
    // Length of (3, 4, 12): the root of 9 + 16 + 144 is 13.
    EXPECT_DOUBLE_EQ(w.m_Correction.m_BaselineLength, 13.0);
    EXPECT_EQ(w.m_Correction.m_BaselineValid, 1);
    // The covariances form a 3 by 3 matrix row by row: the diagonal is at 0, 4 and 8, and index 5
    // is the second row's third value, which the block stores last.
    EXPECT_NEAR(w.m_Position.m_Covariance[0], 0.01, 1e-8);
    EXPECT_NEAR(w.m_Position.m_Covariance[1], 0.004, 1e-8);
    EXPECT_NEAR(w.m_Position.m_Covariance[5], 0.006, 1e-8);
    EXPECT_NEAR(w.m_Position.m_Covariance[8], 0.03, 1e-8);
    // The dilutions of precision arrive in hundredths, so 180 is 1.8.
    EXPECT_DOUBLE_EQ(w.m_Satellites.m_Pdop, 1.8);
    EXPECT_DOUBLE_EQ(w.m_Satellites.m_Hdop, 0.95);
    EXPECT_DOUBLE_EQ(w.m_Satellites.m_Vdop, 1.5);
    EXPECT_EQ(w.m_Satellites.m_UsedCount, 14);
    // One do-not-use component makes the whole baseline invalid and clears the covariances too,
    // although their values are unchanged. A count of 255 means unknown and gives 0.
    d.Feed(cart(-2e10, 255));
    EXPECT_EQ(w.m_Correction.m_BaselineValid, 0);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(w.m_Position.m_Covariance[i], 0.0);
    EXPECT_EQ(w.m_Position.m_Baseline[0], 0.0);
    EXPECT_EQ(w.m_Satellites.m_UsedCount, 0);
}

// The reference position against PROJ's geocentric conversion.
TEST(AltusBlocks, BaseStationFormatsAndPositionAgainstCs2cs)
{
    // The same three numbers stand as text in the command below; both must be changed together.
    const double x = 4331297.348, y = 567555.639, z = 4633133.728;
    // EPSG:4978 is the geocentric system and 4979 the geographic one with height, so the output
    // reads latitude, longitude, height.
    FILE* pipe = popen(("echo 4331297.348 567555.639 4633133.728 | cs2cs -f %.10f EPSG:4978 EPSG:4979"), "r");
    ASSERT_NE(pipe, nullptr);
    double lat = 0, lon = 0, h = 0;
    const int read = std::fscanf(pipe, "%lf %lf %lf", &lat, &lon, &h);
    pclose(pipe);
    ASSERT_EQ(read, 3);
    AltusRig rig;
    AltusProbe& d = rig.driver;
    // Several source codes share a format, and a code without one, here 3, gives Unknown. Every
    // block carries the same station and position, so the checks after the loop may use the last
    // one.
    const struct {
        int source;
        const wchar_t* format;
    } formats[] = {{0, L"RTCM2"}, {2, L"RTCM2"}, {4, L"CMR"}, {8, L"RTCM3"}, {9, L"RTCMV"}, {10, L"CMR+"}, {3, L"Unknown"}};
    for (const auto& f : formats) {
        d.Feed(SbfBuilder(5949, 48)
                   .Put<std::uint16_t>(14, 1234)
                   .Put<std::uint8_t>(17, std::uint8_t(f.source))
                   .Put(20, x)
                   .Put(28, y)
                   .Put(36, z)
                   .Finish());
        EXPECT_EQ(d.Working().m_Correction.m_Format, CString(f.format)) << f.source;
    }
    const G2DataCorrection& c = d.Working().m_Correction;
    EXPECT_EQ(c.m_StationId, CString(L"1234"));
    EXPECT_NEAR(c.m_StationPosition.m_Latitude, lat, 1e-9);
    EXPECT_NEAR(c.m_StationPosition.m_Longitude, lon, 1e-9);
    EXPECT_NEAR(c.m_StationPosition.m_Height, h, 1e-4);
    // The coordinates are left out here and remain zero in the block.
    d.Feed(SbfBuilder(5949, 48).Put<std::uint16_t>(14, 7).Finish());
    EXPECT_FALSE(c.HasStationPosition()) << "X = Y = Z = 0 is no position";
}

TEST(AltusBlocks, CorrectionCountsLBandAndReceiverSetup)
{
    AltusRig rig;
    AltusProbe& d = rig.driver;
    // Room for three links of 20 bytes after a head of 16. Each link has its type at byte 1 and
    // its message count at byte 16.
    SbfBuilder links(4090, 16 + 3 * 20);
    links.Put<std::uint8_t>(14, 3).Put<std::uint8_t>(15, 20);
    const int types[3] = {96, 12, 99};
    const std::uint32_t counts[3] = {40, 900, 77};
    for (int i = 0; i < 3; ++i)
        links.Put<std::uint8_t>(16 + 20 * i + 1, std::uint8_t(types[i])).Put(16 + 20 * i + 16, counts[i]);
    d.Feed(links.Finish());
    // Type 12 and its 900 messages are passed over, and a later match replaces an earlier one: 77,
    // not 40 + 77.
    EXPECT_EQ(d.Working().m_Correction.m_MessageCount, 77) << "the last link of types 96 to 99";
    d.Feed(SbfBuilder(5919, 16).Finish());
    // This block adds one to the count that the link block has set.
    EXPECT_EQ(d.Working().m_Correction.m_MessageCount, 78);

    // The frequency is in hertz, the signal to noise value in hundredths, so 4250 is 42.5, and
    // state 7 reads as Error.
    d.Feed(SbfBuilder(4201, 40)
               .Put<std::uint8_t>(14, 1)
               .Put<std::uint32_t>(16, 1545845000)
               .Put<std::uint16_t>(20, 2400)
               .Put(24, -2e10f)
               .Put<std::uint16_t>(28, 4250)
               .Put<std::uint8_t>(34, 7)
               .Put<std::uint16_t>(36, 600)
               .Finish());
    const G2DataLBandInfo& l = d.Working().m_LBand;
    EXPECT_EQ(l.m_D1, 1545845000.0);
    EXPECT_EQ(l.m_D2, 1545845000.0) << "a do-not-use offset adds nothing";
    EXPECT_EQ(l.m_I1, 2400);
    EXPECT_DOUBLE_EQ(l.m_D3, 42.5);
    EXPECT_EQ(l.m_D4, 600.0);
    EXPECT_EQ(l.m_T1, CString(L"Error"));
    EXPECT_FALSE(l.m_T2.IsEmpty()) << "the decoder's status shows its empty mark";
    // The expiry year counts from 2000, so 27 is 2027. A month of -128 is unknown, and the whole
    // date then falls back to January 2000.
    auto decoder = [](std::int8_t year, std::int8_t month) {
        return SbfBuilder(4202, 68)
            .Put<std::uint8_t>(16, 2)
            .Put<std::uint8_t>(17, 1)
            .Put(44, year)
            .Put(45, month)
            .Put<std::int8_t>(46, 30)
            .Text(48, "LBAS1 Basic")
            .Finish();
    };
    d.Feed(decoder(27, 6));
    EXPECT_EQ(l.m_T2, CString(L"Locked - Access enabled"));
    EXPECT_EQ(l.m_Time4.GetYear(), 2027);
    EXPECT_EQ(l.m_Time4.GetMonth(), 6);
    EXPECT_EQ(l.m_T13, CString(L"LBAS1 Basic"));
    d.Feed(decoder(27, -128));
    EXPECT_EQ(l.m_Time4.GetYear(), 2000);
    EXPECT_EQ(l.m_Time4.GetMonth(), 1);

    // 2 stands for a command still waiting for its verdict; 0 means accepted and 1 refused.
    int verdict = 2;
    d.Feed(SbfBuilder(5902, 224).Text(156, "3021-0457").Text(176, "Rx-SIM").Text(196, "4.14.4").Finish(), verdict);
    // The texts are stored in another order than in the block: the serial number comes first there
    // but goes into the last slot.
    EXPECT_EQ(d.HardwareTexts().m_GroupB[0], CString(L"Rx-SIM"));
    EXPECT_EQ(d.HardwareTexts().m_GroupB[1], CString(L"4.14.4"));
    EXPECT_EQ(d.HardwareTexts().m_GroupB[2], CString(L"3021-0457"));
    // The status block also settles the awaited reply, so the call returns 1 and the verdict turns
    // from 2 to 0.
    EXPECT_EQ(d.Feed(SbfBuilder(4014, 32).Put<std::uint32_t>(16, 19).Finish(), verdict), 1);
    EXPECT_EQ(verdict, 0);
    EXPECT_EQ(d.GetUpTime(), 19u);
}

// Services that hold the reconnection's first status text until the test
// lets it go on.
class AlHeldServices : public gnsstest::RecordingGnssServices {
public:
    // Runs on the reconnection's thread. It reports that it has arrived, then waits for the
    // release or ten seconds, so that a failed test cannot hang here. The wait gives up the lock
    // meanwhile, which the release needs.
    void SetWaitStatus(LPCTSTR text) override
    {
        {
            std::unique_lock<std::mutex> guard(m_HoldLock);
            ++m_Opened;
            m_HoldWake.notify_all();
            m_HoldWake.wait_for(guard, std::chrono::seconds(10), [this] { return m_Released; });
        }
        // Passed on after the lock is gone, so recording the text does not hold up the test.
        RecordingGnssServices::SetWaitStatus(text);
    }
    // Returns false if no reconnection has reached its status text within ten seconds.
    bool WaitOpened()
    {
        std::unique_lock<std::mutex> guard(m_HoldLock);
        return m_HoldWake.wait_for(guard, std::chrono::seconds(10), [this] { return m_Opened > 0; });
    }
    // The release is permanent: a later reconnection passes straight through.
    void Release()
    {
        std::lock_guard<std::mutex> guard(m_HoldLock);
        m_Released = true;
        m_HoldWake.notify_all();
    }

private:
    // Guards both the count and the flag, since the test's thread and the reconnection's thread
    // use them.
    std::mutex m_HoldLock;
    std::condition_variable m_HoldWake;
    int m_Opened = 0;
    bool m_Released = false;
};

// Holds the first reconnection at a known point, sends a second notice meanwhile and checks that
// no second thread starts. Once the first has finished, a new notice must start another.
TEST(AltusBlocks, ConnectionEndedStartsOneReconnectionAtATime)
{
    AltusRig rig;
    AlHeldServices held;
    CGnssServices* previous = GnssServices::Install(&held);
    AltusProbe& d = rig.driver;
    d.Feed(AlAsciiIn("+MIPOPEN: 1,1,\"10.0.0.5\""));
    EXPECT_EQ(d.Working().m_Correction.m_LinkStatus, CString(L"Connection established"));
    d.Working().m_Correction.m_ServerHost = L"10.0.0.5";
    d.Feed(AlAsciiIn("+MIPSTAT: 1,2"));
    // Only from here on is the first reconnection known to be under way, so the next notice really
    // arrives during it.
    ASSERT_TRUE(held.WaitOpened());
    d.Feed(AlAsciiIn("+MIPSTAT: 1,2"));
    EXPECT_EQ(d.ReconnectStarts(), 1) << "a second notice started a second thread";
    EXPECT_EQ(d.IsReconnecting(), 1);
    EXPECT_EQ(d.Working().m_Correction.m_LinkStatus, CString(L"Connection terminated"));
    held.Release();
    // The flag falls only when the thread is done; checking earlier would race with it.
    EXPECT_TRUE(PumpWhile([&] { return d.IsReconnecting() == 1; }));
    EXPECT_EQ(d.Working().m_Correction.m_ServerHost, CString(L"10.0.0.5")) << "the modem's address was kept";
    d.Feed(AlAsciiIn("+MIPSTAT: 1,2"));
    EXPECT_EQ(d.ReconnectStarts(), 2) << "a later notice reconnects again";
    // The threads may still be using the held services, so they have to end before the earlier
    // services return and this object goes out of scope.
    d.StopThreads();
    GnssServices::Install(previous);
}

// ---- Text lines ----


TEST(AltusReplies, EchoErrorPromptAndNotices)
{
    AltusRig rig;
    AltusProbe& d = rig.driver;
    // The result is what the last line's call returned, the status the verdict after all lines. A
    // prompt alone returns 1 yet leaves 2, as no echo has shown that the command was taken.
    const struct {
        const char* what;
        std::vector<std::string> lines;
        int result, status;
    } cases[] = {
        {"accepted", AltusReply("setPVTMode, Rover, all"), 1, 0},
        {"refused", {"$R? setPVTMode, Rover, bogus: Argument 'bogus' is invalid!"}, 1, 1},
        {"refused, then its prompt", {"$R? setFoo: Invalid command!", "COM3>"}, 1, 1},
        {"discarded notice settles nothing", {"$R? ASCII commands between prompts were discarded!"}, 0, 2},
        {"a prompt without echo leaves the command waiting", {"COM3>"}, 1, 2},
        {"USB and IP prompts", {"$R; setPVTMode", "USB1>"}, 1, 0},
        {"NMEA once is no reply", {"$R: exeNMEAOnce, COM3, GGA"}, 0, 2},
    };
    for (const auto& c : cases) {
        d.Await("setPVTMode, Rover, all");
        // Puts the verdict back to undecided, so the case before cannot decide this one.
        d.SetReplyVerdict(2);
        int result = 0, status = 2;
        for (const std::string& line : c.lines)
            result = d.Feed(line, status);
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(status, c.status) << c.what;
    }
}

// Voltages arrive in millivolts and the charge as remaining against full capacity: 2400 of 3000 is
// 80%. The last field gives the state: 0 not present, 1 in use, 2 on stand by. A full capacity of
// 0 gives 0% and no division by zero. @BD and @BS share the third slot.
TEST(AltusReplies, PowerBoardTexts)
{
    AltusRig rig;
    AltusProbe& d = rig.driver;
    d.Await("#BAFG\n");
    const struct {
        const char* line;
        int slot;
        const wchar_t* text;
    } cases[] = {
        {"@BA,3000,2400,7800,0,1", 0, L"7.8 V (80%) In Use"},
        {"@BB,3000,1500,7400,0,2", 1, L"7.4 V (50%) Stand By"},
        {"@BA,3000,2400,7800,0,0", 0, L"Not Present"},
        {"@BD,12100,1", 2, L"12.1 V In Use"},
        {"@BS,4000,1000,8200,0,1", 2, L"8.2 V (%25) In Use"},
        {"@BB,0,0,7000,0,1", 1, L"7.0 V (0%) In Use"},
    };
    for (const auto& c : cases) {
        int status = 2;
        EXPECT_EQ(d.Feed(c.line, status), 1) << c.line;
        EXPECT_EQ(status, 0) << c.line;
        EXPECT_EQ(d.GetHardware().m_GroupA[c.slot], CString(c.text)) << c.line;
    }
}

// A signal query takes two lines: +CSQ brings the value and leaves the verdict open, then OK
// settles it by that value. 99 and 0 both count as no signal, 31 as good. An unknown module name
// settles nothing, while H24 sets kind 4.
TEST(AltusReplies, ModemLines)
{
    AltusRig rig;
    AltusProbe& d = rig.driver;
    rig.profile->Network.Port = 2101;
    const struct {
        const char* pending;
        const char* line;
        int result, status;
        const wchar_t* linkStatus;
    } cases[] = {
        {"at+csq", "+CSQ: 99,0", 1, 2, nullptr},
        {"at+csq", "OK", 1, 1, L"No signal"},
        {"at+csq", "+CSQ: 0,0", 1, 2, nullptr},
        {"at+csq", "OK", 1, 1, L"No signal"},
        {"at+csq", "+csq: 31,0", 1, 2, nullptr},
        {"at+csq", "OK", 1, 0, nullptr},
        {"ati7", "OEM Module: X24", 1, 2, nullptr},
        {"ati7", "OEM Module: H24", 1, 0, nullptr},
        {"at+mipcall=1,\"apn\"", "+MIPCALL: 1,2,\"10.1.2.3\"", 1, 0, nullptr},
        {"at+cpin?", "+CPIN: READY", 1, 0, nullptr},
        {"at+cgdcont=1", "OK", 1, 0, nullptr},
        {"at*e2ipo=1", "CONNECT", 1, 0, nullptr},
        {"at+mipopen=1,0,\"0.0.0.0\",0,0", "OK", 1, 0, nullptr},
        {"at+mipodm=1", "ERROR", 1, 1, L"Connection error"},
    };
    for (const auto& c : cases) {
        // The value read from +CSQ has to outlast this call, as its OK comes in the next row.
        d.Await(c.pending);
        int status = 2;
        EXPECT_EQ(d.Feed(c.line, status), c.result) << c.pending << " / " << c.line;
        EXPECT_EQ(status, c.status) << c.pending << " / " << c.line;
        if (c.linkStatus)
            EXPECT_EQ(d.Working().m_Correction.m_LinkStatus, CString(c.linkStatus)) << c.line;
    }
    EXPECT_EQ(d.GetModemKind(), 4);
    EXPECT_EQ(d.Working().m_Correction.m_ServerHost, CString(L"10.1.2.3")) << "kind 4: field 4 without quotes";
    // The port is taken from the profile, as the modem's answer has none.
    EXPECT_EQ(d.Working().m_Correction.m_ServerPort, 2101);
    for (const char* kind : {"OEM Module: G24", "OEM Module: C24"}) {
        d.Await("ati7");
        d.Feed(kind);
    }
    // Both names have been fed by now; only the kind after the last is checked.
    EXPECT_EQ(d.GetModemKind(), 3);
}

TEST(AltusReplies, BodiesOfGetCommands)
{
    AltusRig rig;
    AltusProbe& d = rig.driver;
    d.Await("getReceiverCapabilities");
    d.Feed("ReceiverCapabilities, COM1+COM2+COM3, GPSL1CA+GLOL1CA+GALL1BC+BDSB1I+GEOL1, +LBAND");
    // The signal names reduce to one bit per system, the same bits as in the channel status; LBAND
    // adds none.
    EXPECT_EQ(d.Capabilities(), 4 | 8 | 0x10 | 0x20 | 0x40);

    // The receiver's protocol texts are kept whole, however long.
    const std::string longOutput = "SBF+NMEA+RTCMv3+CMRv2+ASCIIDisplay+Encapsulate+SBFOnce+Stream4+Stream9+Extra";
    d.Await("getDataInOut, COM3");
    d.Feed("DataInOut, COM3, CMD+RTCMv2+RTCMv3+CMRv2+ASCIIIn, " + longOutput);
    EXPECT_EQ(d.GetPortProtocol(3, true), longOutput);
    EXPECT_EQ(d.GetPortProtocol(3, false), "CMD+RTCMv2+RTCMv3+CMRv2+ASCIIIn");
    d.Await("getDataInOut, COM1");
    d.Feed("DataInOut, COM1, DC1");
    EXPECT_EQ(d.GetPortProtocol(1, false), "DC1");
    EXPECT_EQ(d.GetPortProtocol(1, true), "") << "a missing field leaves its text";

    d.Await("getPVTMode");
    d.Feed("PVTMode, Rover, StandAlone+DGPS+PPP, auto");
    EXPECT_EQ(d.GetPvtModeText(), CString(L"StandAlone+DGPS+PPP"));
    // PPP among the modes is what shows the service as enabled here.
    EXPECT_EQ(d.GetLBandConfig().GetServiceEnabled(), 1);

    d.Await("getSatelliteTracking");
    int status = 2;
    d.Feed("SatelliteTracking, G01+G02+R01+E11+S120", status);
    // The first letter of each satellite names its system: G 4, R 8, E 0x10 and S 0x40. Two G
    // satellites still give one bit.
    EXPECT_EQ(d.Tracked(), 4 | 8 | 0x10 | 0x40);
    EXPECT_EQ(status, 0);

    d.Await("getStaticPosGeodetic, Geodetic1");
    d.Feed("StaticPosGeodetic, Geodetic1, 47.12345678, 8.87654321, 412.345, WGS84");
    EXPECT_DOUBLE_EQ(d.GetStaticPosition().m_Latitude, 47.12345678);
    EXPECT_DOUBLE_EQ(d.GetStaticPosition().m_Height, 412.345);

    d.Await("getFileNaming");
    d.Feed("FileNaming, DSK1, Incremental, \"vel tr\"");
    EXPECT_EQ(d.GetFileNamingType(), "Incremental");
    // The quotes and the blank inside the name are both removed.
    EXPECT_EQ(d.GetFileNamingName(), "veltr");
}

// Feeds the lines of each L-band query under its own awaited command, as the same kind of line may
// be kept for one command and dropped for another: User1 is dropped in the list, User2 is kept
// from the get command.
TEST(AltusReplies, LBandBodies)
{
    AltusRig rig;
    AltusProbe& d = rig.driver;
    G2DataLBandConfig& c = d.GetLBandConfig();
    d.Await("lstLBandBeams");
    d.Feed("LBandBeams, LBAS1|Beam1, 1545865000, baud1200, \"AORE\", 98W, 0");
    d.Feed("LBandBeams, LBAS1|Beam 2, 1545845000, baud2400, \"AOR W\", 54W, 0");
    d.Feed("LBandBeams, User1, 1545500000, baud1200, User1, , Enabled");   // not a satellite beam
    d.Feed("LBandBeams, LBAS1|Beam 3, 1545845000, baud2400");               // six fields
    d.Feed("LBandBeams, LBAS1|Beam 4, 1545845000, baud" + std::string(60, '9') + ", \"AORE\", 98W, 0");   // no rate
    d.Await("getLBandBeams");
    d.Feed("LBandBeams, User2, 1545600000, baud1200, User2, , Enabled");
    // Beam 1, Beam 2 and User2 remain. The line with too few fields and the one whose rate does
    // not fit a number add no entry.
    ASSERT_EQ(c.GetBeamCount(), 3);
    EXPECT_EQ(c.GetBeamAt(0)->m_Name, CString(L"AORE"));
    EXPECT_EQ(c.GetBeamAt(1)->m_Name, CString(L"AORW"));
    EXPECT_EQ(c.GetBeamAt(1)->m_DataRate, 2400);
    EXPECT_EQ(c.GetBeamAt(1)->m_Frequency, 1545845000.0);
    EXPECT_EQ(c.GetBeamAt(1)->m_Text, CString(L"LBAS1|Beam2"));
    EXPECT_EQ(c.GetBeamAt(2)->m_Text, CString(L"User2"));
    d.Await("getLBandSelectMode");
    d.Feed("LBandSelectMode, manual, LBAS1, LBAS1|Beam 2");
    // The selection is the beam's index in the list. Blanks are removed before comparing, so
    // "LBAS1|Beam 2" finds the second entry.
    EXPECT_EQ(c.m_Value5, 1.0);
    d.Feed("LBandSelectMode, manual, LBAS1, LBAS1|Beam9");
    EXPECT_EQ(c.m_Value5, 1.0) << "no beam of that id: the selection stays";
    d.Await("getPPPDatumOffset");
    d.Feed("PPPDatumOffset, Manual , 0.1, -0.2, 0.3");
    EXPECT_EQ(c.m_Value9, 2);
    // The second of the three offsets lands at index 2.
    EXPECT_DOUBLE_EQ(c.m_Value11[2], -0.2);
    // The two names act as bits, 1 and 2, so both together give 3 and any other word gives 0.
    const struct {
        const char* value;
        int mode;
    } seeds[] = {{"none", 0}, {"DGPS", 1}, {"RTKFixed", 2}, {"DGPS+RTKFixed", 3}, {"other", 0}};
    for (const auto& s : seeds) {
        d.Await("getPPPAutoSeed");
        d.Feed(std::string("PPPAutoSeed, ") + s.value);
        EXPECT_EQ(c.m_Value7, s.mode) << s.value;
    }
    d.Await("getLBAS1AccessCtrl");
    d.Feed("LBAS1AccessCtrl,   \"Granted\"");
    EXPECT_EQ(c.m_Texts[1], CString(L"Granted"));
    d.Await("lstInternalFile, LBAS1Access");
    d.Feed("-LBAS1-Access, Granted, 2027/cpx");
    EXPECT_EQ(c.m_Texts[2], CString(L"None"));
    // Reading the access file has a side effect on the model: it adds this link mode.
    EXPECT_NE(rig.config.GetActiveModel()->LinkModes & 0x200, 0) << "the L-band service is offered";
    d.Await("lstInternalFile, Identification");
    d.Feed("<augm_data_dec userid=\"VL-41877\" version=\"2\"/>");
    EXPECT_EQ(c.m_Texts[0], CString(L"VL-41877"));
}

// The antenna passes only with exactly two offset lines; one or three are a refusal. The verdict
// falls at the closing prompt, when all lines have been counted.
TEST(AltusReplies, AntennaCheckByItsOffsetLines)
{
    AltusRig rig;
    AltusProbe& d = rig.driver;
    const std::string offset = "    <offset north=\"0.0000\" east=\"0.0000\" up=\"0.0906\" band=\"L1\"/>";
    const struct {
        int offsets;
        int status;
    } cases[] = {{1, 1}, {2, 0}, {3, 1}};
    for (const auto& c : cases) {
        // Starting a new query must also restart the count, or the second case would carry on from
        // the first.
        d.Await("lstAntennaInfo, Main");
        d.SetReplyVerdict(2);
        int status = 2;
        d.Feed("$R: lstAntennaInfo, Main", status);
        EXPECT_EQ(d.GetReplyVerdict(), 2) << "the echo does not judge the antenna";
        d.Feed("<AntennaInfo version=\"0.1\">");
        d.Feed("  <Antenna ID=\"APSAPS-3        NONE\">");
        for (int i = 0; i < c.offsets; ++i)
            d.Feed(offset);
        d.Feed("</AntennaInfo>");
        EXPECT_EQ(d.Feed("COM3>", status), 1);
        EXPECT_EQ(status, c.status) << c.offsets << " offset lines";
        EXPECT_EQ(d.GetAntennaName(), CString(L"APSAPS-3        NONE"));
    }
}

TEST(AltusReplies, DiskFilesRadioAndSourceTable)
{
    AltusRig rig;
    AltusProbe& d = rig.driver;
    d.Await("lstDiskInfo, DSK1");
    d.Feed("<Disk name=\"DSK1\" size=\"1073741824\" free=\"1071488000\" mounted=\"true\">");
    d.Feed("  <File name=\"VELT0010.26_\" size=\"1843200\" current=\"no\" kind=\"sbf\"/>");
    d.Feed("  <File name=\"ROAD.26_\" size=\"2047\" current=\"yes\" kind=\"sbf\"/>");
    // A size beyond an int of kilobytes is no size.
    d.Feed("  <File name=\"HUGE.26_\" size=\"9999999999999999999\" current=\"no\" kind=\"sbf\"/>");
    G2DataFileList& files = d.GetFileList();
    long long total = 0, free = 0;
    ASSERT_TRUE(files.GetTotalSpace(total));
    ASSERT_TRUE(files.GetFreeSpace(free));
    // Sizes are kept in kilobytes: 1073741824 / 1024 = 1048576. Fractions are cut off, so the file
    // of 2047 bytes counts as 1.
    EXPECT_EQ(total, 1048576);
    EXPECT_EQ(free, 1071488000LL >> 10);
    // The file with the impossible size is still listed, with size 0.
    ASSERT_EQ(files.GetCount(), 3);
    EXPECT_EQ(files.GetAt(2)->m_Size, 0);
    EXPECT_EQ(files.GetAt(0)->m_Size, 1800);
    EXPECT_EQ(files.GetAt(1)->m_Size, 1);
    EXPECT_EQ(files.GetAt(1)->m_Current, 1);
    CString current;
    files.GetCurrentFile(current);
    EXPECT_EQ(current, CString(L"ROAD.26_"));

    int status = 2;
    d.Await("CH?");
    EXPECT_EQ(d.Feed("7", status), 1);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(d.GetRadioConfig().GetSelectedChannel(), 7);
    // Only the number is judged here: 7 is selected above, while 21 and a number of 56 digits are
    // refused.
    d.Await("CH?");
    d.Feed("21", status);
    EXPECT_EQ(status, 1) << "channel 21 does not exist";
    d.Await("CH?");
    d.Feed("89" + std::string(54, '0'), status);
    EXPECT_EQ(status, 1) << "a channel number beyond an int selects none";
    // When setting a channel the answer has to repeat the number in the command: 12 settles it as
    // accepted, 11 as refused.
    d.Await("CH12");
    d.Feed("12", status);
    EXPECT_EQ(status, 0);
    d.Feed("11", status);
    EXPECT_EQ(status, 1);
}

}   // namespace
