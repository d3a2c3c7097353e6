// The bracket-command drivers (Geozone, Orvent) against a scripted receiver
// on the driver's clock: the CRC and the "[PACKB]" packets against Python's
// binascii.crc_hqx, the binary records built as Python's struct packs them,
// the settling rules, the text replies as tables, and the commands of
// configuration, links, base, logging and the correction service.
#include "../../../links/tests/LinkTestSupport.h"
#include "../../tests/GnssTestSupport.h"
#include "DriverScript.h"
#include "FrameDelimiter.h"
#include "App.h"
#include "G2Geozone.h"
#include "G2Orvent.h"
#include "GPSConfig.h"
#include "GeoFrame.h"
#include "Prompt.h"
#include "PtyWire.h"
#include "TestSupport.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

// Writes the low byte first, so Le(2048, 2) gives 00 08. Higher bytes are cut without notice,
// which the 3-byte velocities use: a negative number goes through unsigned first, and -1024 in
// three bytes becomes 00 FC FF. The count must stay within 8, the width of the value in bytes.
std::string Le(unsigned long long value, int bytes)
{
    std::string out;
    for (int i = 0; i < bytes; ++i)
        out += char((value >> (8 * i)) & 0xFF);
    return out;
}

// The "[PVT1B]" record of the Python script in the comment of its test.
std::string PvtBody(int flags = 1, int kind = 3, int source = 9, int usedMaskGps = 0xB)
{
    // The first 50 bytes are the fixed part and the satellite masks follow it. Fields that are not
    // set below stay zero.
    std::string b(50, '\0');
    // Overwrites in place with as many bytes as it takes out, so the fixed part stays 50 bytes and
    // no later offset moves.
    auto put = [&b](int at, const std::string& bytes) { b.replace(std::size_t(at), bytes.size(), bytes); };
    b[0] = char(flags);
    // Latitude in units of 2^-11 arc-second: 251043839 / 2048 / 3600 is just under 34.05 degrees.
    put(1, Le(unsigned(251043839), 4));
    // Longitude in the same unit: -867041280 / 2048 = -423360 arc-seconds, which is -117.6 degrees
    // exactly.
    put(5, Le(unsigned(-867041280), 4));
    // The high nibble extends the latitude by 15/16 of a unit. The low nibble is 0, so the
    // longitude gets no extension.
    b[9] = char(0xF0);
    // Height in millimetres: 250500 reads back as 250.5 m.
    put(10, Le(250500, 4));
    // Three sigmas in 1/1024 m, latitude first and height last: 1, 2 and 3 m.
    put(17, Le(1024, 2) + Le(2048, 2) + Le(3072, 2));
    // Three DOP components in tenths. The horizontal value joins the first two, sqrt(1.2^2 +
    // 1.6^2) = 2.0, the vertical one is 2.0, and both together give sqrt(8).
    b[23] = 12;
    b[24] = 16;
    b[25] = 20;
    // North velocity, then east, in 1/1024 m/s: +1 and -1 m/s, so the speed is sqrt(2) and the
    // course 315 degrees.
    put(26, Le(1024, 3));
    put(29, Le(unsigned(-1024), 3));
    // The solution kind sits in the high nibble and the correction source in the low one, so the
    // defaults give 0x39. Both must stay below 16 or they run into each other.
    b[36] = char((kind << 4) | source);
    // Correction age in tenths of a second: 15 reads back as 1.5.
    put(37, Le(15, 2));
    b[41] = 7;
    b[42] = 6;
    // Bits 0, 1 and 4 announce which masks follow: GPS, GLONASS and SBAS. The masks are packed
    // without gaps, so this byte must agree with what is appended on return.
    b[49] = 0x13;
    // One 8-byte mask for each bit set above, in bit order. The default GPS mask 0xB has bits 0, 1
    // and 3 set, which stand for satellites 1, 2 and 4.
    return b + Le(unsigned(usedMaskGps), 8) + Le(3, 8) + Le(1, 8);
}

// Opens protected driver state to the tests. The base class depends on the template parameter, so
// members are reached through "this->"; without it the names would not be found.
template <class Driver> class BrProbe : public drvscript::ScriptProbe<Driver> {
public:
    void SetTick(DWORD tick) { this->m_LBandLockTick = tick; }
    G2DataFileList& FileList() { return this->m_FileList; }
    G2DataWiFiList& Wifi() { return this->m_WiFiList; }
    int DataLink() const { return this->m_DataLinkSetUp; }
    void SetDataLink(int on) { this->m_DataLinkSetUp = on; }
};

// One driver, its scripted receiver and its profile. Commands the driver sends arrive in Answer,
// whose reply list is fed back through Feed, while the clock keeps the lines, timeouts and pauses
// for the test to check. The callback holds the rig's address, so a rig must not be copied or
// moved.
template <class Driver> struct BrRig {
    explicit BrRig(unsigned model, int link = 1)
    {
        profile = drvscript::AttachScripted(driver, clock, config, model, link,
                                            [this](const std::string& command) { return Answer(command); });
        // Starts the lock timer at the rig's own time, so a test that advances the clock measures
        // the time without lock from here.
        driver.SetTick(clock.Now());
    }
    // The receiver: "[OK]" unless a reply list is given for the longest
    // matching prefix ("" lists nothing: silence).
    drvscript::Reply Answer(const std::string& command)
    {
        // The list is looked up at each command, so a test may change "replies" between two calls.
        // An entry with an empty list means silence, while a missing entry means "[OK]"; the two
        // must not be confused. Replies go through Feed, as frames handed in directly by a test
        // do.
        return drvscript::AnswerByPrefix(replies, command, {"[OK]"},
                                         [this](const std::string& frame) { return Feed(frame); });
    }
    // 0 acknowledged, 1 rejected, -1 no reply.
    int Feed(const std::string& frame) { return drvscript::Settles(driver, frame); }
    // As Feed, but with the given command pending. Whether a reply settles depends on that
    // command, so most reply tests need this form.
    int FeedAs(const std::string& pending, const std::string& frame) { return drvscript::SettlesAs(driver, pending, frame); }
    std::vector<std::string> Sent() { return clock.Lines(); }
    bool SentLine(const std::string& line) { return clock.SentLine(line); }
    bool SentPrefix(const std::string& prefix)
    {
        // Sent returns a fresh list by value; the range loop keeps that temporary alive until it
        // ends.
        for (const auto& line : Sent())
            if (line.rfind(prefix, 0) == 0)
                return true;
        return false;
    }
    // The driver's live data, not a snapshot: a reference taken before a frame is fed shows the
    // values after it.
    G2Data& Data() { return driver.Working(); }

    // Declared first, so the services exist before the driver is built and outlive it. Members are
    // destroyed in reverse order, and moving this line down would change that.
    gnsstest::ServicesScope scope;
    drvscript::ScriptClock clock;
    CGPSConfig config;
    structProfileG2* profile = nullptr;
    BrProbe<Driver> driver;
    std::map<std::string, std::vector<std::string>> replies;
};
using GzRig = BrRig<G2Geozone>;
using OvRig = BrRig<G2Orvent>;

// ---- Protocol ----

TEST(BracketProtocol, CrcAndPacketsMatchPythonCrcHqx)
{
    // python3: binascii.crc_hqx(b"123456789", 0) == 0x31C3
    EXPECT_EQ(BracketCrc16(reinterpret_cast<const unsigned char*>("123456789"), 9), 0x31C3);
    // Eight bytes a step give what one byte a step gives, at every length
    // and start value.
    std::string mixed;
    // 37 is odd, so no byte value repeats within the 100 bytes; a byte skipped or taken twice
    // changes the input of the checksum.
    for (int i = 0; i < 100; ++i)
        mixed += char((i * 37 + 11) & 0xFF);
    // Lengths 0 to 100 cover the empty input, which must return the start value itself, and each
    // possible remainder after steps of eight bytes.
    for (std::size_t n = 0; n <= mixed.size(); ++n) {
        std::uint16_t slow = 0x1D0F;
        for (std::size_t i = 0; i < n; ++i) {
            // The cast to unsigned char matters: a plain char above 0x7F may be negative, and its
            // sign bits would spill into the upper byte.
            slow ^= std::uint16_t(static_cast<unsigned char>(mixed[i]) << 8);
            for (int bit = 0; bit < 8; ++bit)
                slow = (slow & 0x8000) ? std::uint16_t((slow << 1) ^ 0x1021) : std::uint16_t(slow << 1);
        }
        ASSERT_EQ(BracketCrc16(reinterpret_cast<const unsigned char*>(mixed.data()), n, 0x1D0F), slow) << n;
    }
    // 1000 bytes i % 251, RTCM 3 (code 3): three packets; the CRCs from
    // crc_hqx(struct.pack('<HH', n, ~n & 0xFFFF) + 5 * b'\0' + b'\3\0' +
    // bytes(b ^ 0x55 for b in d), 0).
    std::string data;
    // The period of 251 does not divide the packet size, so each packet begins with another byte:
    // 0, then 480 % 251 = 229, then 960 % 251 = 207. A wrong offset into the data therefore shows.
    for (int i = 0; i < 1000; ++i)
        data += char(i % 251);
    std::vector<std::string> packets;
    // Profile format 2 gives code 3 on the wire. The callback copies each packet at once, so
    // nothing rests on the pointer after it returns.
    BuildBracketPackets(reinterpret_cast<const unsigned char*>(data.data()), data.size(), BracketFormatCode(2),
                        [&](const char* p, int n) { packets.emplace_back(p, std::size_t(n)); });
    ASSERT_EQ(packets.size(), 3u);
    // Data bytes and checksum text of each packet; 480 is the most one packet takes here, and 480
    // + 480 + 40 makes the 1000.
    const struct { int d; const char* crc; } rows[] = {{480, "FB4B"}, {480, "C702"}, {40, "9337"}};
    int offset = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        const std::string& p = packets[i];
        const int d = rows[i].d;
        // The fixed 25 bytes are the 7 of the tag, an 11-byte header, the "*" with four hex
        // digits, and CR LF.
        ASSERT_EQ(int(p.size()), 25 + d);
        EXPECT_EQ(p.substr(0, 7), "[PACKB]");
        // Length and complement are read low byte first, through unsigned char so that bytes above
        // 0x7F do not turn negative.
        const unsigned n = unsigned(static_cast<unsigned char>(p[7])) | (unsigned(static_cast<unsigned char>(p[8])) << 8);
        const unsigned c = unsigned(static_cast<unsigned char>(p[9])) | (unsigned(static_cast<unsigned char>(p[10])) << 8);
        // The stated length covers the header and the data but neither the tag nor the checksum.
        // For 480 bytes it is 491, and its complement is 65044.
        EXPECT_EQ(n, unsigned(d + 11));
        EXPECT_EQ(c, ~n & 0xFFFF);
        EXPECT_EQ(p[16], 3);
        // Data goes out XORed with 0x55. The first data byte is compared here; the checksum below
        // covers the rest.
        EXPECT_EQ(static_cast<unsigned char>(p[18]) ^ 0x55, static_cast<unsigned char>(data[std::size_t(offset)]));
        EXPECT_EQ(p.substr(std::size_t(18 + d), 5), std::string("*") + rows[i].crc);
        EXPECT_EQ(p.substr(p.size() - 2), "\r\n");
        offset += d;
    }
    // Format codes of the profile's correction formats.
    const int codes[][2] = {{1, 2}, {2, 3}, {4, 4}, {8, 4}, {128, 1}, {16, 0}, {0, 0}};
    // Formats 4 and 8 share code 4, and a format without a code of its own gives 0.
    for (const auto& row : codes)
        EXPECT_EQ(BracketFormatCode(row[0]), row[1]) << row[0];
}

// CRC-24Q bit by bit (polynomial 0x1864CFB, start 0), apart from the
// program's table.
unsigned BrCrc24q(const std::string& bytes)
{
    // An independent reference: it shares no code with the driver, so an error in the program's
    // table cannot cancel itself out in the test.
    unsigned crc = 0;
    for (unsigned char c : bytes) {
        // The byte enters at the top of the 24-bit register, so the highest bit is worked first.
        crc ^= unsigned(c) << 16;
        for (int b = 0; b < 8; ++b) {
            crc <<= 1;
            // Bit 24 is the bit just shifted out. The polynomial contains that bit too, so the XOR
            // also clears it and the register stays within 24 bits.
            if (crc & 0x1000000)
                crc ^= 0x1864CFB;
        }
    }
    return crc & 0xFFFFFF;
}

// An RTCM 3 frame: preamble, 10-bit length, the payload, CRC-24Q.
std::string BrRtcm3Frame(const std::string& payload)
{
    // The two bytes after the preamble hold the length, high part first. Payloads must stay below
    // 1024 bytes, or the length runs into the six bits above it.
    std::string f = "\xD3" + std::string(1, char(payload.size() >> 8)) + std::string(1, char(payload.size() & 0xFF)) + payload;
    // The checksum covers the preamble and the length as well as the payload, and is appended high
    // byte first.
    const unsigned crc = BrCrc24q(f);
    return f + char(crc >> 16) + char((crc >> 8) & 0xFF) + char(crc & 0xFF);
}

// A CMR frame: STX, status, type, length, data, the low byte of the sum of
// status to data, ETX.
std::string BrCmrFrame(const std::string& data)
{
    // The zero status byte is built by count, since the literal "\0" would convert to an empty
    // string. The length has one byte, so the data must not exceed 255 bytes.
    std::string body = std::string(1, '\0') + std::string(1, '\x01') + char(data.size()) + data;
    // For "abcdef" the characters add up to 597. With type 1 and length 6 that makes 604, and the
    // low byte is 0x5C.
    unsigned sum = 0;
    for (unsigned char c : body)
        sum += c;
    return "\x02" + body + char(sum & 0xFF) + "\x03";
}

// The packets of a wire: (code, decoded data) each, the length, complement
// and CRC checked on the way.
std::vector<std::pair<int, std::string>> BrPackets(const std::string& wire)
{
    std::vector<std::pair<int, std::string>> packets;
    // Looks for the tag again from the next byte on. A cut-off packet ends the loop, so the caller
    // sees it as a missing entry instead of a read past the end.
    for (std::size_t at = wire.find("[PACKB]"); at != std::string::npos; at = wire.find("[PACKB]", at + 1)) {
        if (at + 11 > wire.size())
            break;
        const unsigned n = unsigned((unsigned char)wire[at + 7]) | (unsigned((unsigned char)wire[at + 8]) << 8);
        const unsigned c = unsigned((unsigned char)wire[at + 9]) | (unsigned((unsigned char)wire[at + 10]) << 8);
        EXPECT_EQ(c, ~n & 0xFFFF);
        // The 7 bytes of the tag, the stated length and the 7 bytes of the trailer must all be
        // present before any of them is used.
        if (at + 7 + n + 7 > wire.size())
            break;
        // Seven characters and the terminating zero fill this exactly.
        char crc[8];
        // The checksum runs from just after the tag over header and data, in their form on the
        // wire, so it is taken before the XOR is undone.
        std::snprintf(crc, sizeof crc, "*%04X\r\n", unsigned(BracketCrc16(
                          reinterpret_cast<const unsigned char*>(wire.data() + at + 7), n)));
        EXPECT_EQ(wire.substr(at + 7 + n, 7), crc);
        std::string data;
        // Data starts 18 bytes in, after the 7-byte tag and the 11-byte header.
        for (std::size_t i = at + 18; i < at + 7 + n; ++i)
            data += char(wire[i] ^ 0x55);
        packets.emplace_back((unsigned char)wire[at + 16], data);
    }
    return packets;
}

// The receiver answers no packet: they leave one after another without a
// wait (the driver's clock stays where it was, no reply is waited for),
// 1000 bytes as 480, 480 and 40. The code is the profile's (CMR, 4) until
// the stream shows its format by a whole frame: RTCM 3 gives 3, CMR 4;
// the other route always writes 1.
TEST(BracketProtocol, CorrectionPacketsLeaveWithoutWaitingUnderTheStreamsCode)
{
    OvRig rig(G2Orvent::MODEL_RADIO);
    // Format 4 gives code 4, which holds for the first block because no frame has been seen yet.
    rig.profile->Correction.Message = 4;
    vl::links::test::Pty pty(9);
    drivertest::PtyWire wire;
    wire.Start(pty.master);
    // Opened on the pseudo-terminal made above, so the packets cross a real serial path and are
    // read back from its other end.
    ASSERT_EQ(rig.driver.GetPort()->OpenPort(9, 115200, 8, 1, 0, 0, 1, 0), CGPSSerial::OPEN_OK);
    // Time on this clock is scripted. If a packet waited for a reply or paused, the comparison
    // further down would show it.
    const DWORD before = rig.clock.Now();
    std::string block;
    // Multiplying by 7 reaches each byte value, 0xD3 and 0x02 included. Bytes that only look like
    // the start of a frame must not change the code.
    for (int i = 0; i < 1000; ++i)
        block += char(i * 7);
    // A payload beginning 3E D0 carries message number 0x3ED, which is 1005. With header and
    // checksum the frame has 11 bytes.
    const std::string rtcm = BrRtcm3Frame(std::string("\x3E\xD0\x01\x02\x03", 5));
    const std::string cmr = BrCmrFrame("abcdef");
    // A null pointer and a zero length both return 0 and send nothing; the packet list at the end
    // would show an extra entry otherwise.
    EXPECT_EQ(rig.driver.WriteCorrections(nullptr, 10), 0);
    EXPECT_EQ(rig.driver.WriteCorrections(block.data(), 0), 0);
    EXPECT_EQ(rig.driver.WriteCorrections(block.data(), int(block.size())), 1);
    EXPECT_EQ(rig.driver.WriteCorrections(rtcm.data(), int(rtcm.size())), 1);
    EXPECT_EQ(rig.driver.WriteCorrections("xyz", 3), 1);   // no frame: the code seen last
    EXPECT_EQ(rig.driver.WriteCorrections(cmr.data(), int(cmr.size())), 1);
    // This route ignores both the profile and the frames seen, so the same three bytes that went
    // out under code 3 go out under 1.
    EXPECT_EQ(rig.driver.WriteCorrectionsAlt("xyz", 3), 1);
    EXPECT_EQ(rig.clock.Now(), before) << "a packet waited";
    EXPECT_TRUE(rig.clock.Commands().empty()) << "a reply was waited for";
    // Seven packets of 25 bytes around their data.
    const std::size_t bytes = 7 * 25 + block.size() + rtcm.size() + 3 + cmr.size() + 3;
    const auto packets = BrPackets(wire.Wire(bytes));
    rig.driver.GetPort()->ClosePort();
    // The bare "xyz" sits between the two frames on purpose: its code 3 shows that the format is
    // remembered from one write to the next.
    const std::vector<std::pair<int, std::string>> expected = {
        {4, block.substr(0, 480)}, {4, block.substr(480, 480)}, {4, block.substr(960)}, {3, rtcm}, {3, "xyz"},
        {4, cmr},                  {1, "xyz"}};
    EXPECT_EQ(packets, expected);
}

TEST(BracketProtocol, FieldRules)
{
    // Field 1 is the name with its brackets. A trailing comma still makes a field, which is
    // present but empty. Commas inside quotes or braces do not split; the quotes stay in the text
    // and the braces are dropped. ";" and "*" separate as a comma does.
    const struct { const char* line; int n; const char* field; } rows[] = {
        {"[OUTPUT]PVT1B,ONCE", 1, "[OUTPUT]"},
        {"[OUTPUT]PVT1B,ONCE", 2, "PVT1B"},
        {"[OUTPUT]PVT1B,ONCE", 3, "ONCE"},
        {"[OUTPUT]PVT1B,ONTIME,1,", 5, ""},
        {"[USEPROFILE]\"A,B\";x", 2, "\"A,B\""},
        {"[USEPROFILE]\"A,B\";x", 3, "x"},
        {"[X]{a,b}*12", 2, "a,b"},
        {"[X]{a,b}*12", 3, "12"},
    };
    for (const auto& row : rows) {
        std::string out;
        ASSERT_TRUE(GetBracketField(row.line, row.n, out)) << row.line << " " << row.n;
        EXPECT_EQ(out, row.field) << row.line << " " << row.n;
    }
    std::string out;
    // A field past the end returns false, unlike the empty field 5 above, so callers can tell
    // "missing" from "empty".
    EXPECT_FALSE(GetBracketField("[OUTPUT]PVT1B,ONCE", 4, out));
    EXPECT_EQ(CountBracketFields("[BATSTAT]BAT1,2,12.1,7.4,25,CHG,7.3,26,OK"), 10);
    EXPECT_EQ(CountBracketFields("[PING]"), 1);
    double d = 0;
    // Success is reported apart from the value: a field that reads 0 is still a number.
    EXPECT_TRUE(GetBracketFieldDouble("[REFSTNPOS]-12,30,0", 4, d));
    EXPECT_EQ(d, 0.0);
    // An integer field beyond an int is no integer.
    int i = 7;
    EXPECT_TRUE(GetBracketFieldInt("[X]2147483647,-2147483648", 2, i));
    EXPECT_EQ(i, 2147483647);
    EXPECT_TRUE(GetBracketFieldInt("[X]2147483647,-2147483648", 3, i));
    // Written as a subtraction because 2147483648 does not fit an int, so the plain literal would
    // have a wider type.
    EXPECT_EQ(i, -2147483647 - 1);
    // 4294967297 is 2^32 + 1. Cut to 32 bits it would pass for 1, so the range must be checked
    // before the value is narrowed.
    EXPECT_FALSE(GetBracketFieldInt("[X]4294967297", 2, i));
    EXPECT_FALSE(GetBracketFieldInt("[X]-2147483649", 2, i));
    // A refused field leaves the caller's variable alone; it still holds the last good value.
    EXPECT_EQ(i, -2147483647 - 1);
    EXPECT_EQ(BracketReplyName("[PVT1B]xx", 9), "[PVT1B]");
    // A name of 62 characters gives an empty result instead of a cut name, which could match some
    // other reply.
    EXPECT_EQ(BracketReplyName(("[" + std::string(60, 'A') + "]").c_str(), 62), "");
}

// The radio's channel spacing: 12.5 kHz read, one whose tenths of a kHz lie
// beyond an int selects none.
TEST(BracketReplies, RadioChannelSpacing)
{
    GzRig rig(0x81000001, G2BracketDriver::LINK_RADIO);
    // The spacing is the sixth value after the name. It is kept in tenths of a kHz, so 12.5
    // becomes 125.
    rig.FeedAs("[RADIO]", "[RADIO]UHF,438.12500,500,-118,1,12.5,1,ON");
    EXPECT_EQ(rig.driver.Radio().m_ChannelSpacings.GetSelectedValue(-1), 125);
    // In tenths this is 4294967421, which is 2^32 + 125. Wrapped to 32 bits it would select 12.5
    // kHz again, so the figure separates a range check from a lucky overflow. The earlier
    // selection must go as well.
    rig.FeedAs("[RADIO]", "[RADIO]UHF,438.12500,500,-118,1,429496742.1,1,ON");
    EXPECT_EQ(rig.driver.Radio().m_ChannelSpacings.GetSelectedValue(-1), -1);
}

TEST(BracketProtocol, DelimiterTakesRecordsWholeAndDropsBadOnes)
{
    // A record whose payload holds LF is one frame; so is the text after it.
    std::string body(20, '\0');
    // A byte equal to the line end within the payload. Frames of this kind must be cut by their
    // stated length and not by the terminator.
    body[3] = '\n';
    const std::string record = MakeBracketRecord("[CXSATLIST1B]", 1, 2, 3, body);
    vl::links::PartialFrame frame;
    vl::links::Terminators lf;
    lf.chars[0] = '\n';
    std::vector<std::string> frames;
    // Four frames in one stream: the record with no line end after it, a text line, a record
    // stating a length of 2, which is less than its own 9-byte header, and a text line that must
    // be found directly behind it.
    for (unsigned char b : record + "[OK]\n" + "[PVT1B]" + Le(2, 2) + std::string(7, '\0') + "[PING]\n") {
        if (vl::links::DelimitByte(vl::links::kModeBracket, b, frame, lf)) {
            // The frame is copied before it is cleared, since the next byte starts a new frame in
            // the same buffer.
            frames.emplace_back(reinterpret_cast<const char*>(frame.data), std::size_t(frame.length));
            frame.Clear();
        }
    }
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[0], record);
    EXPECT_EQ(frames[1], "[OK]") << "the line end is not kept";
    // A stated length the frame has passed ends it at once; the next line
    // is found in step.
    EXPECT_EQ(frames[3], "[PING]");

    GzRig rig(0x81000001);
    BracketRecord r;
    EXPECT_EQ(SplitBracketRecord(reinterpret_cast<const unsigned char*>(record.data()), int(record.size()), r),
              BRACKET_RECORD);
    std::string bad = record;
    // Swaps the last checksum digit for one that is sure to differ, whatever the digit was.
    bad[bad.size() - 1] = bad.back() == '0' ? '1' : '0';
    // A wrong checksum, a record one byte short, and the frame with the impossible length.
    const std::string cases[] = {bad, record.substr(0, record.size() - 1), frames[2]};
    for (const std::string& c : cases) {
        EXPECT_EQ(SplitBracketRecord(reinterpret_cast<const unsigned char*>(c.data()), int(c.size()), r),
                  BRACKET_BAD_RECORD);
        // The pending command asks for exactly this record, so only the damage can be the reason
        // that nothing settles.
        EXPECT_EQ(rig.FeedAs("[OUTPUT]CXSATLIST1B,ONCE", c), -1) << "a corrupt record settles nothing";
    }
}

TEST(BracketProtocol, SettlingRules)
{
    const std::string pvt = MakeBracketRecord("[PVT1B]", 2300, 345600400, 3, PvtBody());
    const struct { const char* pending; std::string reply; int verdict; } rows[] = {
        {"[PING]", "[PING]", 0},
        {"[RTKMODE]", "[PING]", -1},
        {"[RTKMODE]", "[OK]", 0},
        {"[OUTPUT]PVT1B,ONCE", "[OK]OUTPUT", -1},
        {"[OUTPUT]PVT1B,ONCE", pvt, 0},
        {"[OUTPUT]PVT1B,ONCE,,FH1", "[OK]OUTPUT", 0},
        {"[OUTPUT]CHNLSTATUS1B,ONCE", pvt, -1},
        {"[LOGFILE]A:,START", "[OK]LOGFILE", -1},
        {"[LOGFILE]A:,STOP", "[OK]LOGFILE", 0},
        {"[FSFORMAT]A:,FAT", "[OK]FSFORMAT", -1},
        {"[DATUM]WGS84", "[??]", 1},
        {"[DATUM]WGS84", "??", 1},
        {"[DATUM]WGS84", "[UNRELATED]x", -1},
    };
    for (const auto& row : rows) {
        // A new rig for each row, so that no pending command or decoded state reaches the next
        // one.
        OvRig rig(G2Orvent::MODEL_RADIO);
        EXPECT_EQ(rig.FeedAs(row.pending, row.reply), row.verdict) << row.pending << " / " << row.reply.substr(0, 12);
    }
    // The Geozone leaves its network, radio and logging commands to their
    // status replies.
    for (const char* pending : {"[WLAN]ON,net,key", "[NTRIP]LIST,h,1,u,p", "[GSM]", "[RADIO]ON", "[SDLOG]"}) {
        GzRig gz(0x81000001);
        EXPECT_EQ(gz.FeedAs(pending, "[??]"), -1) << pending;
        OvRig ov(G2Orvent::MODEL_RADIO);
        EXPECT_EQ(ov.FeedAs(pending, "[??]"), 1) << pending;
    }
}

TEST(BracketProtocol, ThreePingsWithTheWaitBeforeTheLast)
{
    GzRig rig(0x81000001);
    // An empty list is silence, so each ping runs into its timeout.
    rig.replies["[PING]"] = {};
    EXPECT_EQ(rig.driver.InitConnection(), 0);
    EXPECT_EQ(rig.Sent(), (std::vector<std::string>{"[PING]", "[PING]", "[PING]"}));
    const auto timeouts = rig.clock.Timeouts();
    ASSERT_EQ(timeouts.size(), 3u);
    EXPECT_EQ(timeouts[0], 1000u);
    EXPECT_EQ(timeouts[1], 1000u);
    const auto pauses = rig.clock.Pauses();
    EXPECT_NE(std::find(pauses.begin(), pauses.end(), 1500u), pauses.end()) << "the 1.5 s wait";
    // Drops the lines recorded so far; the count below then belongs to the second attempt alone,
    // where the first answer ends the pinging.
    rig.clock.Clear();
    rig.replies["[PING]"] = {"[PING]"};
    EXPECT_EQ(rig.driver.InitConnection(), 1);
    EXPECT_EQ(rig.Sent().size(), 1u);
}

TEST(BracketProtocol, ElevationMasksAndSharedCommands)
{
    // Tracking is set two degrees below the navigation mask: 10 gives 8, and 2 gives 0.
    for (const auto& row : std::vector<std::pair<int, std::vector<std::string>>>{
             {2, {"[NAVELEVMASK]2", "[TRACKELEVMASK]0"}}, {10, {"[NAVELEVMASK]10", "[TRACKELEVMASK]8"}}}) {
        OvRig rig(G2Orvent::MODEL_RADIO);
        rig.profile->Tolerances[rig.profile->Selected_Tolerance].SVElevation = row.first;
        EXPECT_EQ(rig.driver.SetElevationMask(), 1);
        EXPECT_EQ(rig.Sent(), row.second);
    }
    OvRig rig(G2Orvent::MODEL_RADIO);
    // The first argument chooses on (1), automatic (2) or off (0), and the second the make. Only
    // the manual make carries a value, with four decimals. Off drops the make altogether, and a
    // make outside the list is sent as UNKNOWN.
    rig.driver.SetThirdPartyRtkGlonass(1, 1, 0.25);
    rig.driver.SetThirdPartyRtkGlonass(2, 4, 0);
    rig.driver.SetThirdPartyRtkGlonass(0, 4, 0);
    rig.driver.SetThirdPartyRtkGlonass(1, 9, 0);
    EXPECT_EQ(rig.Sent(), (std::vector<std::string>{"[3RDPARTYRTKGLONASS]ON,MANUAL,0.2500",
                                                    "[3RDPARTYRTKGLONASS]AUTO,TRI", "[3RDPARTYRTKGLONASS]OFF",
                                                    "[3RDPARTYRTKGLONASS]ON,UNKNOWN"}));
}

// The antenna's result means what it means for every driver: 1 when the
// receiver took the height ("[OK]"), 0 when it refused it ("[??]").
TEST(BracketProtocol, AntennaIsAcceptedOnOkAndRefusedOnUnknown)
{
    for (const auto& [reply, result] : std::vector<std::pair<std::string, int>>{{"[OK]", 1}, {"[??]", 0}}) {
        OvRig rig(G2Orvent::MODEL_RADIO);
        // The entry matches by prefix, so it answers the command whatever height follows.
        rig.replies["[ANTENNAHEIGHT]"] = {reply};
        CString message;
        EXPECT_EQ(rig.driver.SetAntenna(message), result) << reply;
        ASSERT_FALSE(rig.Sent().empty());
        EXPECT_EQ(rig.Sent().front().rfind("[ANTENNAHEIGHT]ON,0,", 0), 0u) << rig.Sent().front();
    }
}

// ---- Records ----

TEST(BracketRecords, PvtFromPythonStruct)
{
    // python3: body as PvtBody() builds it; struct.pack('<HHIB', len+9,
    // 2300, 345600400, 3) + body, then "*%04X" % crc_hqx(payload, 0).
    const std::string record = MakeBracketRecord("[PVT1B]", 2300, 345600400, 3, PvtBody());
    // After the 7-byte tag comes 5300, low byte first: 83, made of the 9-byte header and the
    // 74-byte body. Then come week 2300 (fc08), the milliseconds, the 3 and the body. The last
    // five bytes are "*" and the checksum in hex digits.
    EXPECT_EQ(drvscript::HexText(record),
              "5b50565431425d5300fc08907199140301ff9ff60e000052ccf084d2030000000000040008000c0c101400040000fcff"
              "00000000390f0000000706000000000000130b00000000000000030000000000000001000000000000002a4535374"
              "1");
    GzRig rig(0x81000001);
    // No command was pending, so the record settles nothing. It is decoded all the same, and the
    // checks below depend on that.
    EXPECT_EQ(rig.Feed(record), -1);
    const G2DataPosition& pos = rig.Data().m_Position;
    // (251043839 + 15/16) * 2^-11 / 3600 by hand; the longitude has no
    // extension.
    EXPECT_NEAR(pos.m_Position.m_Latitude, 34.049999991522895, 1e-12);
    EXPECT_NEAR(pos.m_Position.m_Longitude, -117.6, 1e-12);
    EXPECT_NEAR(pos.m_Position.m_Height, 250.5, 1e-9);
    EXPECT_EQ(pos.m_SolutionType, G2_SOLUTION_FLOAT);
    EXPECT_EQ(rig.Data().m_Correction.m_LinkStatus, CString(L"RTCM3 Dual-Full"));
    EXPECT_DOUBLE_EQ(pos.m_Position.m_SigmaLatitude, 1.0);
    EXPECT_DOUBLE_EQ(pos.m_Position.m_SigmaHeight, 3.0);
    EXPECT_DOUBLE_EQ(rig.Data().m_Correction.m_Age, 1.5);
    const G2DataSatelliteList& sats = rig.Data().m_Satellites;
    EXPECT_NEAR(sats.m_Hdop, 2.0, 1e-12);
    EXPECT_NEAR(sats.m_Vdop, 2.0, 1e-12);
    EXPECT_NEAR(sats.m_Pdop, std::sqrt(8.0), 1e-12);
    // The second count comes straight from byte 41 of the body, whereas the used count below comes
    // from the masks.
    EXPECT_EQ(sats.m_SecondCount, 7);
    // Masks: GPS 0b1011 gives 1, 2, 4; GLONASS 0b11 gives 38, 39; SBAS 1
    // gives 120.
    EXPECT_EQ(rig.driver.GetUsedList(), (std::vector<int>{1, 2, 4, 38, 39, 120}));
    EXPECT_EQ(sats.m_UsedCount, 6);
    EXPECT_NEAR(pos.m_Speed, std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(pos.m_Course, 315.0, 1e-9) << "north-west";
    // The course in all four quadrants, from 0 to 360.
    const double quadrants[][3] = {{1, 1, 45}, {-1, 1, 135}, {-1, -1, 225}, {1, -1, 315}, {1, 0, 0}};
    // The arguments are north and east, in that order. Due north must give 0, not 360.
    for (const auto& q : quadrants)
        EXPECT_NEAR(G2BracketDriver::CourseOf(q[0], q[1]), q[2], 1e-9) << q[0] << " " << q[1];
    EXPECT_EQ(rig.driver.GetGpsWeekText(), "2300");
    // The record's time is 345600400 ms, but the stored time is the whole second 345600; the 400
    // ms do not show in it.
    EXPECT_EQ(pos.GetTime(), G2Base::GpsTimeToDateTime(2300, 345600.0));
}

TEST(BracketRecords, PvtCases)
{
    // The program sets the WGS84 geocentric conversion up at start.
    ASSERT_EQ(CS_geoctrSetUp("WGS84"), 0);
    auto feed = [](GzRig& rig, const std::string& body) {
        rig.Feed(MakeBracketRecord("[PVT1B]", 2300, 1000, 3, body));
    };
    {   // No position: failure code 6; the position is still stored.
        GzRig rig(0x81000001);
        feed(rig, PvtBody(0));
        EXPECT_EQ(rig.Data().m_Position.m_SolutionType, G2_SOLUTION_NONE);
        EXPECT_EQ(rig.Data().m_LBand.m_T1, CString(L"Navigation PDOP too high"));
        EXPECT_NEAR(rig.Data().m_Position.m_Position.m_Latitude, 34.05, 1e-7);
    }
    {   // Unknown DOPs are 0, not 25.5.
        GzRig rig(0x81000001);
        std::string body = PvtBody();
        // 0xFF marks an unknown DOP. Read as tenths it would be 25.5.
        body[23] = body[24] = body[25] = char(0xFF);
        feed(rig, body);
        EXPECT_EQ(rig.Data().m_Satellites.m_Pdop, 0.0);
        EXPECT_EQ(rig.Data().m_Satellites.m_Hdop, 0.0);
    }
    {   // Three used satellites force "no solution" whatever the kind.
        GzRig rig(0x81000001);
        std::string body = PvtBody(1, 3, 9, 0);
        // Now only the GPS mask is announced, so the body is cut back to its fixed part and a
        // single mask is appended.
        body[49] = 1;   // GPS only: mask 0 ... then fill three
        // 0x7 stands for satellites 1, 2 and 3. Kind 3 would otherwise be a float solution, so the
        // count alone decides the result.
        body = body.substr(0, 50) + Le(0x7, 8);
        feed(rig, body);
        EXPECT_EQ(rig.Data().m_Satellites.m_UsedCount, 3);
        EXPECT_EQ(rig.Data().m_Position.m_SolutionType, G2_SOLUTION_NONE);
    }
    {   // Masks the payload does not hold are dropped, not read past it.
        GzRig rig(0x81000001);
        // 58 bytes are the fixed part and one mask, while the next line announces five. Just the
        // GPS mask can be read in full.
        std::string body = PvtBody().substr(0, 58);
        body[49] = 0x1F;
        feed(rig, body);
        EXPECT_EQ(rig.driver.GetUsedList(), (std::vector<int>{1, 2, 4}));
    }
    {   // Kind 2 is a service position: transformed into the profile's
        // datum (set 5 moves it by centimetres).
        GzRig rig(0x81000001);
        rig.profile->LBandDatum.DatumTransMode = 5;
        feed(rig, PvtBody(1, 2, 0));
        EXPECT_EQ(rig.Data().m_Position.m_SolutionType, 0x1000);
        EXPECT_EQ(rig.Data().m_Correction.m_LinkStatus, CString(L"Corvalux Dual"));
        // Turns degrees into metres with about 111 km to the degree and adds the change in height.
        // More than a millimetre shows that the transformation ran, and less than a metre rules
        // out a wrong unit or datum set.
        const double moved = std::fabs(rig.Data().m_Position.m_Position.m_Latitude - 34.049999991522895) * 111000.0 +
                             std::fabs(rig.Data().m_Position.m_Position.m_Height - 250.5);
        EXPECT_GT(moved, 0.001);
        EXPECT_LT(moved, 1.0);
    }
}

TEST(BracketRecords, ChannelsBaselineEchoAndService)
{
    GzRig rig(0x81000001);
    // The position must come first: its used list decides m_Used for the channels, and its
    // latitude and longitude turn the baseline further down.
    rig.Feed(MakeBracketRecord("[PVT1B]", 2300, 1000, 3, PvtBody()));
    // Channels: GPS 2 tracked (state 12, code 0 and code 26), GLONASS 40
    // only state 4 (not added), SBAS 120 always, GPS 3 at 0/0 (not added),
    // and a last channel whose signals run past the payload.
    auto signal = [](int code, int state, int cn0) {
        // Six bytes: the code sits from bit 2 of the second, the state from bit 3 of the third,
        // and the fourth is the signal strength in quarters, so 180 is 45.0 and 160 is 40.0.
        return std::string(1, '\0') + char(code << 2) + char(state << 3) + char(cn0) + std::string(2, '\0');
    };
    auto channel = [](int number, int signals, int elevation, int azimuth) {
        // Elevation takes the low 7 bits and azimuth the bits above. For 45 and 300 the word is 45
        // + 300 * 128 = 38445, which fits in 16 bits.
        return std::string(1, char(number)) + char(signals) + Le(unsigned(elevation | (azimuth << 7)), 2);
    };
    std::string head(9, '\0');
    // The last byte of the 9-byte head is the number of channels.
    head[8] = 5;
    // The last channel states three signals but carries one, so it ends beyond the payload and
    // must be dropped without disturbing those before it.
    const std::string body = head + channel(2, 2, 45, 300) + signal(0, 12, 180) + signal(26, 12, 160) +
                             channel(40, 1, 30, 10) + signal(0, 4, 100) + channel(120, 0, 20, 200) +
                             channel(3, 1, 0, 0) + signal(0, 12, 100) + channel(4, 3, 10, 10) + signal(0, 12, 1);
    rig.Feed(MakeBracketRecord("[CHNLSTATUS1B]", 2300, 1000, 3, body));
    const G2DataSatelliteList& sats = rig.Data().m_Satellites;
    // GPS 2 and SBAS 120 remain. The next line looks for the GPS entry by number, so the test does
    // not depend on the order of the list.
    ASSERT_EQ(sats.GetCount(), 2);
    const G2DataSatellite* gps = sats.GetAt(0)->m_Number == 2 ? sats.GetAt(0) : sats.GetAt(1);
    EXPECT_EQ(gps->m_Azimuth, 300);
    EXPECT_EQ(gps->m_Elevation, 45);
    EXPECT_DOUBLE_EQ(gps->m_Signal[0], 45.0);
    // Signal code 26 is stored in slot 4 and code 0 in slot 0, so both signals of one satellite
    // are kept.
    EXPECT_DOUBLE_EQ(gps->m_Signal[4], 40.0);
    EXPECT_EQ(gps->m_Used, 1);

    // Baseline: east 1 m, north 2 m, up 3 m in 2^-11 m, at the fix's
    // latitude 34.05 and longitude -117.6; Python:
    // dX = -sin(p)cos(l)N - sin(l)E + cos(p)cos(l)U, ...
    std::string rtk(15, '\0');
    rtk[0] = 1;
    rtk[14] = 1;
    // East, north and up follow 12 further bytes: 2048, 4096 and 6144 units of 2^-11 m are 1, 2
    // and 3 m.
    rtk += std::string(12, '\0') + Le(2048, 4) + Le(4096, 4) + Le(6144, 4) + std::string(2, '\0');
    rig.Feed(MakeBracketRecord("[RTKSTATUS1B]", 2300, 1000, 3, rtk));
    const double p = 34.049999991522895 * M_PI / 180, l = -117.6 * M_PI / 180;
    const double dx = -std::sin(p) * std::cos(l) * 2 - std::sin(l) * 1 + std::cos(p) * std::cos(l) * 3;
    const double dz = std::cos(p) * 2 + std::sin(p) * 3;
    EXPECT_NEAR(rig.Data().m_Position.m_Baseline[0], dx, 1e-9);
    EXPECT_NEAR(rig.Data().m_Position.m_Baseline[2], dz, 1e-9);
    // The length does not depend on the rotation: sqrt(1 + 4 + 9).
    EXPECT_NEAR(rig.Data().m_Correction.m_BaselineLength, std::sqrt(14.0), 1e-9);

    // Echo: RTCM 3 message 1004 from station 2047 sets the id; 1019 does not.
    auto rtcm3 = [](int message, int station) {
        std::string b(12, '\0');
        // Message number and station are 12 bits each, packed from byte 4 on. For 1004 (0x3EC) and
        // 2047 (0x7FF) the three bytes are 3E C7 FF.
        b[0] = 0x70;
        b[4] = char(message >> 4);
        b[5] = char(((message & 15) << 4) | ((station >> 8) & 15));
        b[6] = char(station & 0xFF);
        return b;
    };
    EXPECT_EQ(rig.Feed(MakeBracketRecord("[ECHODGPSB]", 1, 1, 3, rtcm3(1004, 2047))), -1);
    EXPECT_EQ(rig.Data().m_Correction.m_StationId, CString(L"2047"));
    // Message 1019 is a satellite ephemeris, so the bits where others carry a station mean
    // something else. The message is still counted, but the id stays.
    rig.Feed(MakeBracketRecord("[ECHODGPSB]", 1, 1, 3, rtcm3(1019, 5)));
    EXPECT_EQ(rig.Data().m_Correction.m_StationId, CString(L"2047"));
    EXPECT_EQ(rig.Data().m_Correction.m_MessageCount, 2);

    // Orvent's service status: a 32-bit identification above 0x200000 keeps
    // its top ten bits.
    OvRig ov(G2Orvent::MODEL_RADIO);
    std::string cx(35, '\0');
    // Shifting 0x12345678 right by 22 bits leaves 72, the number that the satellite's name is then
    // found by.
    cx.replace(0, 4, Le(0x12345678, 4));
    cx[4] = 2;
    // Byte 5 is the tracking state: 9 reads as locked, and the fall-back test further down uses 4
    // for no lock.
    cx[5] = 9;
    cx[30] = 1;
    ov.Feed(MakeBracketRecord("[CXSTATUS1B]", 1, 1, 3, cx));
    EXPECT_EQ(ov.Data().m_LBand.m_I2, 72);
    EXPECT_EQ(ov.Data().m_LBand.m_T2, CString(L"PAC-W, 143.5E"));
    EXPECT_EQ(ov.Data().m_LBand.m_T10, CString(L"Locked"));
    EXPECT_EQ(ov.Data().m_LBand.m_T3, CString(L"Licensed/Enabled"));
}

TEST(BracketRecords, LicenceAndSatelliteList)
{
    // One 16-byte licence entry. Start and end are day numbers: day 100 is 11 April 1999, which
    // puts day 0 at 1 January 1999, and day 20000 falls in 2053. The coverage word of the calendar
    // entry reads as a global licence.
    auto entry = [](int network, int flags, int start, int end, int coverage, int remaining) {
        std::string e(16, '\0');
        e[0] = char(network);
        e[1] = char(flags);
        e.replace(6, 2, Le(unsigned(start), 2));
        e.replace(8, 2, Le(unsigned(end), 2));
        e.replace(10, 2, Le(unsigned(coverage), 2));
        e.replace(14, 2, Le(unsigned(remaining), 2));
        return e;
    };
    // A calendar subscription ending in 2053 beats a run-time one of 10 days,
    // whatever their order; an unused entry is skipped.
    const std::string calendar = entry(1, 1, 100, 20000, 0x8000, 0);
    const std::string runtime = entry(0, 2, 200, 0, 0x4000, 10);
    // Its end day lies after that of the calendar entry, so it would win if entries marked unused
    // were compared at all.
    const std::string unused = entry(2, 4, 0, 30000, 0, 0);
    for (const std::string& entries : {calendar + runtime + unused, unused + runtime + calendar}) {
        GzRig rig(0x81000001);
        std::string head(6, '\0');
        head[0] = 3;
        // Three entries are announced, and five bytes of a fourth follow. The fragment must be
        // neither read as an entry nor allowed to spoil the record.
        rig.Feed(MakeBracketRecord("[CXLICENSEB]", 1, 1, 3, head + entries + entry(0, 0, 0, 0, 0, 0).substr(0, 5)));
        const G2DataLBandInfo& info = rig.Data().m_LBand;
        EXPECT_EQ(info.m_T12, CString(L"Calendar"));
        EXPECT_EQ(info.m_T11, CString(L"Precise"));
        EXPECT_EQ(info.m_T13, CString(L"Net 1"));
        EXPECT_EQ(info.m_T14, CString(L"Global License"));
        EXPECT_EQ(info.m_Time4.GetYear(), 2053);
        EXPECT_EQ(info.m_Time3, COleDateTime(1999, 4, 11, 0, 0, 0));
    }
    GzRig rig(0x81000001);
    std::string list(1, char(40));   // 40 entries announced, two present
    for (int i = 0; i < 2; ++i) {
        // The eight bytes are copied as they lie in memory, so this builds the right record on a
        // little-endian machine.
        const double d = 1.5 + i;
        std::string e = Le(unsigned(600 + i), 2);
        e.append(reinterpret_cast<const char*>(&d), 8);
        e += char(7);
        e += char(9);
        list += e;
    }
    rig.Feed(MakeBracketRecord("[CXSATLIST1B]", 1, 1, 3, list));
    // The count kept is that of the entries present, not the 40 announced; the loop is bounded by
    // the payload.
    EXPECT_EQ(rig.Data().m_LBand.m_I6, 2);
    EXPECT_EQ(rig.Data().m_LBand.m_A4[1], 601);
    EXPECT_FLOAT_EQ(rig.Data().m_LBand.m_F2[1], 2.5f);
}

TEST(BracketRecords, LockLossStartsTheFallbackOnce)
{
    OvRig rig(G2Orvent::MODEL_RADIO);
    // The fall-back must be allowed in the profile before a loss of lock can start it.
    rig.profile->Corvalux.SourceAutoSwitch = 1;
    rig.replies["[PRODUCTINFO]"] = {};   // the fall-back's set-up gets no answer
    std::string cx(35, '\0');
    cx[5] = 4;   // signal detection: no lock
    const std::string record = MakeBracketRecord("[CXSTATUS1B]", 1, 1, 3, cx);
    // One millisecond short of five minutes since the rig set the lock tick. The next step reaches
    // 300000 ms exactly, which is the first moment that counts as lost.
    rig.clock.Advance(299999);
    rig.Feed(record);
    EXPECT_EQ(rig.driver.GetFallbackStarts(), 0);
    rig.clock.Advance(1);
    rig.Feed(record);
    EXPECT_EQ(rig.driver.GetFallbackStarts(), 1);
    EXPECT_EQ(rig.driver.GetServiceState().source, 1);
    rig.clock.Advance(1000);
    rig.Feed(record);
    EXPECT_EQ(rig.driver.GetFallbackStarts(), 1) << "once the source is the internet it does not start again";
    // Joins the fall-back before the rig is destroyed, since it works on the rig's driver.
    rig.driver.JoinCorvaluxFallback();
}

// ---- Replies ----

TEST(BracketReplies, Table)
{
    OvRig rig(G2Orvent::MODEL_RADIO);
    // A live reference, so each check below sees what the reply just before it stored.
    const G2DataCorrection& c = rig.Data().m_Correction;
    // Degrees, minutes and seconds: 12 and 30/60 make 12.5, and the sign applies to the whole.
    // With "-0" the number itself has no sign left, so it must be taken from the text.
    EXPECT_EQ(rig.FeedAs("[REFSTNPOS]", "[REFSTNPOS]-12,30,0,-0,30,0,101.5"), 0);
    EXPECT_DOUBLE_EQ(c.m_StationPosition.m_Latitude, -12.5);
    EXPECT_DOUBLE_EQ(c.m_StationPosition.m_Longitude, -0.5) << "the sign of \"-0\" is kept";
    EXPECT_DOUBLE_EQ(c.m_StationPosition.m_Height, 101.5);
    // Here the values are decimal degrees with hemisphere letters; S and W make them negative.
    EXPECT_EQ(rig.FeedAs("[OUTPUT]BASEINFOA,ONCE", "[BASEINFOA]45.25,S,7.5,W,12.0"), 0);
    EXPECT_DOUBLE_EQ(c.m_StationPosition.m_Latitude, -45.25);
    EXPECT_DOUBLE_EQ(c.m_StationPosition.m_Longitude, -7.5);

    // Profiles: "[PROFILE]" names only while the name is "NONE".
    EXPECT_EQ(rig.FeedAs("[PROFILE]", "[PROFILE]\"SURVEY\""), 0);
    EXPECT_EQ(rig.driver.GetProfileName(), "SURVEY");
    // A name is already known, so this reply changes nothing and settles nothing. "[USEPROFILE]"
    // does replace the name.
    EXPECT_EQ(rig.FeedAs("[PROFILE]", "[PROFILE]\"OTHER\""), -1);
    EXPECT_EQ(rig.FeedAs("[USEPROFILE]", "[USEPROFILE]\"B\""), 0);
    EXPECT_EQ(rig.driver.GetProfileName(), "B");
    EXPECT_EQ(rig.FeedAs("[DATUM]WGS84", "[USEPROFILE]\"C\""), -1) << "a group B reply needs its own command";

    // GLONASS bias of bases of other makes.
    int mode = -1, make = -1;
    double value = -1;
    // Automatic mode together with a manual make is rejected as a reply, and the getter below
    // fails on the same pair.
    EXPECT_EQ(rig.FeedAs("[3RDPARTYRTKGLONASS]", "[3RDPARTYRTKGLONASS]AUTO,MANUAL"), 1);
    rig.replies["[3RDPARTYRTKGLONASS]"] = {"[3RDPARTYRTKGLONASS]ON,MANUAL,0.75"};
    EXPECT_EQ(rig.driver.GetThirdPartyRtkGlonass(mode, make, value), 1);
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(make, 1);
    EXPECT_DOUBLE_EQ(value, 0.75);
    rig.replies["[3RDPARTYRTKGLONASS]"] = {"[3RDPARTYRTKGLONASS]AUTO,MANUAL"};
    EXPECT_EQ(rig.driver.GetThirdPartyRtkGlonass(mode, make, value), 0);

    // Options, masks and the rates text.
    EXPECT_EQ(rig.FeedAs("[INPUTSWOPTION]", "[INPUTSWOPTION]OPTION_L1: 1,OPTION_L2: 1,OPTION_L5: 0,OPTION_G1: 1,"
                                            "OPTION_SBAS: 1,OPTION_DATARATE: 5,OPTION_NAVRATE: 10,OPTION_CX: 1"),
              0);
    EXPECT_EQ(rig.driver.GetRatesText(), CString(L"5Hz / 10Hz"));
    // A rate beyond an int reads as none.
    rig.FeedAs("[INPUTSWOPTION]", "[INPUTSWOPTION]OPTION_DATARATE: 4294967301,OPTION_NAVRATE: 10");
    EXPECT_EQ(rig.driver.GetRatesText(), CString(L"0Hz / 10Hz"));
    // The full list is fed again, so that the masks and texts below rest on it and not on the
    // two-option reply before.
    rig.FeedAs("[INPUTSWOPTION]", "[INPUTSWOPTION]OPTION_L1: 1,OPTION_L2: 1,OPTION_L5: 0,OPTION_G1: 1,"
                                  "OPTION_SBAS: 1,OPTION_DATARATE: 5,OPTION_NAVRATE: 10,OPTION_CX: 1");
    EXPECT_EQ(rig.driver.GetOptionalMask(), G2_SYSTEM_GLONASS | G2_SYSTEM_SBAS);
    EXPECT_EQ(rig.driver.HardwareTexts().m_GroupC[0], CString(L"L1 L2"));
    EXPECT_EQ(rig.driver.HardwareTexts().m_GroupC[1], CString(L"Enabled"));
    EXPECT_EQ(rig.FeedAs("[NAVMEASUSE]", "[NAVMEASUSE]L1,ON,GLONASS,ON"), 0);
    EXPECT_EQ(rig.driver.GetEnabledMask() & G2_SYSTEM_GLONASS, G2_SYSTEM_GLONASS);
    EXPECT_EQ(rig.driver.GetSystemValue(), 0x37);

    // Files: "<DIR>" lines add nothing; the end line names the current file.
    rig.driver.FileList().RemoveAll();
    // Lines in the middle of a listing return -1: the command stays pending until the line with
    // the totals ends it.
    EXPECT_EQ(rig.FeedAs("[FSDIR]A:", "[FSDIR] VOLUME SERIAL NUMBER IS 1234"), -1);
    EXPECT_EQ(rig.FeedAs("[FSDIR]A:", "[FSDIR]01/02/2024 10:11:12 0 <DIR> LOGS"), -1);
    EXPECT_EQ(rig.FeedAs("[FSDIR]A:", "[FSDIR]03/04/2024 10:11:12 20480 DAY1.BIN"), -1);
    EXPECT_EQ(rig.FeedAs("[FSDIR]A:", "[FSDIR]03/05/2024 10:11:12 4096 " + std::string(400, 'N')), -1);
    EXPECT_EQ(rig.FeedAs("[FSDIR]A:", "[FSDIR]03/06/2024 10:11:12 2048 DAY2.BIN"), -1);
    EXPECT_EQ(rig.FeedAs("[FSDIR]A:", "[FSDIR] 3 FILE(S) 1 DIR(S)"), 0);
    ASSERT_EQ(rig.driver.FileList().GetCount(), 3);
    // Sizes are kept in kilobytes: 20480 / 1024 = 20.
    EXPECT_EQ(rig.driver.FileList().GetAt(0)->m_Size, 20);
    EXPECT_EQ(rig.driver.FileList().GetAt(1)->m_Name.GetLength(), 255) << "a long name is cut, not overrun";
    CString current;
    rig.driver.FileList().GetCurrentFile(current);
    // The current file is the last one listed. Choosing the log name and sparing the running file
    // both rest on this.
    EXPECT_EQ(current, CString(L"DAY2.BIN"));
    EXPECT_EQ(rig.FeedAs("[FSDIR]A:", "[FSDIR] DRIVE NOT SELECTED"), 1);

    // Logging state and drive space.
    EXPECT_EQ(rig.FeedAs("[LOGFILE]", "[LOGFILE]A: RUNNING"), 0);
    // The drive in the reply must be the one asked for when the command names one; without a drive
    // either is taken.
    EXPECT_EQ(rig.FeedAs("[LOGFILE]B:", "[LOGFILE]A: RUNNING"), -1);
    EXPECT_EQ(rig.FeedAs("[LOGFILE]", "[LOGFILE]A: ERROR"), -1);
    EXPECT_EQ(rig.FeedAs("[FSDRIVE]A:", "[FSDRIVE]A:,FAT,x,1000 KB,y,500 KB"), 0);
    long long kb = 0;
    rig.driver.FileList().GetFreeSpace(kb);
    EXPECT_EQ(kb, 500);
    EXPECT_EQ(rig.FeedAs("[FSDELETE]\"X\"", "[FSDELETE]UNKNOWN FILE"), 1);
    EXPECT_EQ(rig.FeedAs("[LOGFILEAUTOSTART]", "[LOGFILEAUTOSTART]ON"), 0);
    EXPECT_EQ(rig.driver.GetLogAutoStartFlag(), 1);
    EXPECT_EQ(rig.FeedAs("[RTGQUICKSTART]", "[RTGQUICKSTART]2,1.5,2.5,0,0,0"), 0);
    EXPECT_EQ(rig.Data().m_LBand.m_T5, CString(L"In Progress"));
    // Too few fields for this reply: it is passed over and does not settle the command.
    EXPECT_EQ(rig.FeedAs("[RTGQUICKSTART]", "[RTGQUICKSTART]2,1.5"), -1);

    // Sizes come out in kilobytes: 512 * 1024 for M and 2 * 1024 * 1024 for G. A number without a
    // unit gives 0 because its scale is unknown.
    EXPECT_EQ(G2BracketDriver::ParseMemorySize("512M"), 524288);
    EXPECT_EQ(G2BracketDriver::ParseMemorySize("512"), 0);
    EXPECT_EQ(G2BracketDriver::ParseMemorySize("2G"), 2097152);
    EXPECT_EQ(G2BracketDriver::ParseMemorySize("300K"), 300);
}

TEST(BracketReplies, GeozoneStatusReplies)
{
    GzRig rig(0x81000001);
    EXPECT_EQ(rig.FeedAs("[SDLOG]SPACE", "[SDLOGSTATUS]SPACE,512M,2G"), 0);
    long long free = 0, total = 0;
    rig.driver.FileList().GetFreeSpace(free);
    rig.driver.FileList().GetTotalSpace(total);
    EXPECT_EQ(free, 524288);
    EXPECT_EQ(total, 2097152);
    // A missing card is still an answer to the query, so the command settles.
    EXPECT_EQ(rig.FeedAs("[SDLOG]", "[SDLOGSTATUS]NOSDCARD"), 0);
    CString name;
    int missing = 0;
    rig.replies["[SDLOG]"] = {"[SDLOGSTATUS]ON,SITE1"};
    EXPECT_EQ(rig.driver.GetLoggingStatus(name, missing), 1);
    EXPECT_EQ(name, CString(L"SITE1"));
    EXPECT_EQ(missing, 0);
    // The Wi-Fi list keeps at most 64 names.
    std::string list = "[WLANSTATUS]";
    // Names and signal levels alternate. The reply settles as usual even though the names past the
    // 64th are dropped, and the levels do not enter the list of names.
    for (int i = 0; i < 100; ++i)
        list += "NET" + std::to_string(i) + ",-50,";
    EXPECT_EQ(rig.FeedAs("[WLAN]LIST", list), 0);
    EXPECT_EQ(rig.driver.Wifi().GetCount(), 64);
    EXPECT_EQ(rig.driver.Wifi().GetNameAt(1), CString(L"NET1"));
    EXPECT_EQ(rig.FeedAs("[NTRIP]LIST,h,1,u,p", "[NTRIPSTATUS]MOUNT1,MOUNT2"), 0);
    EXPECT_EQ(rig.driver.SourceTable().GetCount(), 2);
    EXPECT_EQ(rig.FeedAs("[GSM]", "[GSMSTATUS]ON,CONNECTED"), 0);
    EXPECT_EQ(rig.driver.GetGsmConnected(), 1);
    EXPECT_EQ(rig.FeedAs("[PRDGPSMODE]CX", "[PRDGPSMODE]CX,ON,X"), 0);
    // Source 2 is the satellite; the internet is source 1, as the fall-back test shows.
    EXPECT_EQ(rig.driver.GetServiceState().source, 2);
    EXPECT_EQ(rig.FeedAs("[PRDGPSMODE]RTCM1", "[PRDGPSMODE]RTCM1,OFF"), 0);
}

// ---- Correction service ----

TEST(BracketService, AltSatelliteReadSettingsAndLogin)
{
    // With mode 1 the profile's own satellite is used, but only if id and frequency are in range:
    // 681 and 1524.9 MHz each stop the call before anything is sent. Other modes ignore both
    // fields, so zeros there do no harm.
    const struct { int mode, id; double mhz; bool sends; } rows[] = {
        {1, 681, 1546.0, false}, {1, 600, 1524.9, false}, {1, 600, 1545.5, true}, {0, 0, 0, true}, {642, 0, 0, true}};
    for (const auto& row : rows) {
        GzRig rig(0x81000001);
        rig.profile->Corvalux.ChannelSelection = row.mode;
        rig.profile->Corvalux.UserDefSatID = row.id;
        rig.profile->Corvalux.UserDefSatFreq = row.mhz;
        EXPECT_EQ(rig.driver.SetCorvaluxAltSatellite(), row.sends ? 1 : 0) << row.id;
        EXPECT_EQ(!rig.Sent().empty(), row.sends) << row.id;
        // The satellite is defined before it is selected, and the frequency goes out in kHz:
        // 1545.5 MHz becomes 1545500.0.
        if (row.mode == 1 && row.sends)
            EXPECT_EQ(rig.Sent(), (std::vector<std::string>{"[DEFINECXSAT]DEFINE,600,1545500.0", "[CORVALUXALTSAT]ON,600"}));
        if (row.mode == 642)
            EXPECT_EQ(rig.Sent(), (std::vector<std::string>{"[CORVALUXALTSAT]ON,642"}));
    }
    // Reading the settings first resets the user satellite; the reply then
    // sets it.
    GzRig rig(0x81000001);
    // A value unlike the default, so that the reset is visible even when the receiver stays
    // silent.
    rig.profile->Corvalux.UserDefSatID = 400;
    rig.replies["[DEFINECXSAT]"] = {};
    EXPECT_EQ(rig.driver.GetLBandService(), 0);
    EXPECT_EQ(rig.config.GetActiveProfile()->Corvalux.UserDefSatID, 680);
    EXPECT_DOUBLE_EQ(rig.config.GetActiveProfile()->Corvalux.UserDefSatFreq, 1546.66);
    // The reply gives kHz, and the profile keeps MHz: 1540000 becomes 1540.0.
    rig.replies["[DEFINECXSAT]"] = {"[DEFINECXSAT]DEFINE,500,1540000"};
    EXPECT_EQ(rig.driver.GetLBandService(), 1);
    EXPECT_EQ(rig.config.GetActiveProfile()->Corvalux.UserDefSatID, 500);
    EXPECT_DOUBLE_EQ(rig.config.GetActiveProfile()->Corvalux.UserDefSatFreq, 1540.0);

    // Without the service host there is no internet service.
    G2BracketDriver::ServiceState state;
    state.on = 1;
    state.source = 1;
    rig.driver.SetServiceState(state);
    EXPECT_EQ(rig.driver.StartCorvaluxIp(false), 0);
    // With it: five clients with the derived login; index 7 uses the first.
    rig.replies["[PRODUCTINFO]"] = {"[PRODUCTINFO]GZ100,SN42,x"};
    // Supplies the GPS week, which is part of the derived login together with the model and serial
    // number from "[PRODUCTINFO]". Both must be known before the service starts.
    rig.Feed(MakeBracketRecord("[PVT1B]", 2301, 1000, 3, PvtBody()));
    std::snprintf(rig.profile->Corvalux.CasterHost, sizeof rig.profile->Corvalux.CasterHost, "127.0.0.1");
    // Beyond the five mountpoints, so the choice falls back to the first instead of reading past
    // the table.
    rig.profile->Corvalux.SourceMP = 7;
    rig.driver.CorvaluxInternet().Shutdown();   // no caster in a unit test
    rig.driver.StartCorvaluxIp(false);
    G2Internet& net = rig.driver.CorvaluxInternet();
    // Stops the test here if the count is wrong, before clients 0 and 4 are used.
    ASSERT_EQ(net.GetNtripClientCount(), 5);
    EXPECT_EQ(std::string(net.GetClientAt(0)->Mountpoint), "CXGNSSCOMPACT.1");
    EXPECT_EQ(std::string(net.GetClientAt(4)->Mountpoint), "CXGNSS.60");
    EXPECT_EQ(std::string(net.GetClientAt(0)->User), "GZ100.SN42");
    EXPECT_EQ(std::string(net.GetClientAt(0)->Password), "GZ100SN422301");
    EXPECT_EQ(net.GetRelayMode(), G2Internet::RELAY_CORRECTIONS_ALT);
}

TEST(BracketService, CasterHostComesFromTheProfile)
{
    GzRig rig(0x81000001);
    // A port is split off only if one colon is followed by digits alone and the number fits 16
    // bits. In the other cases the text is kept whole as the host, and the port is the default
    // 2101.
    const struct { const char* stored; const char* host; unsigned short port; } cases[] = {
        {"", "", 2101},
        {"caster.example.net", "caster.example.net", 2101},
        {"127.0.0.1:2102", "127.0.0.1", 2102},
        {"::1", "::1", 2101},                          // an IPv6 address is taken whole
        {"caster:99999", "caster:99999", 2101},        // no port past 65535
        {"caster:", "caster:", 2101},
        {"caster:21x", "caster:21x", 2101},
    };
    for (const auto& c : cases) {
        std::snprintf(rig.profile->Corvalux.CasterHost, sizeof rig.profile->Corvalux.CasterHost, "%s", c.stored);
        // Cleared for each case, so a port that was not written cannot pass on the value of the
        // case before.
        unsigned short port = 0;
        EXPECT_EQ(rig.driver.GetCorvaluxHost(&port), c.host) << c.stored;
        EXPECT_EQ(port, c.port) << c.stored;
    }
}

TEST(BracketService, EpochSeedAndTransformAgainstCct)
{
    ASSERT_EQ(CS_geoctrSetUp("WGS84"), 0);
    // The day of the year counts from 1 and is divided by 365 in leap years too, so 31 December
    // 2024 comes out slightly above 2025. The hour plays no part.
    EXPECT_DOUBLE_EQ(G2BracketDriver::EpochOf(COleDateTime(2024, 12, 31, 12, 0, 0)), 2024 + 366.0 / 365.0);
    EXPECT_DOUBLE_EQ(G2BracketDriver::EpochOf(COleDateTime(2023, 1, 1, 0, 0, 0)), 2023 + 1.0 / 365.0);

    // The seed: the caller's position is not changed, and two calls send
    // the same command.
    GzRig rig(0x81000001);
    // A latitude between -1 and 0 has no whole degrees to carry its sign, so the command must read
    // "-0,30".
    G2DataPosGeod seed;
    seed.m_Latitude = -0.5;
    seed.m_Longitude = 10.25;
    seed.m_Height = 100.0;
    EXPECT_EQ(rig.driver.SetPppSeed(seed, 1), 1);
    // If the first call had written a converted height back into the seed, the second command
    // would differ.
    EXPECT_EQ(rig.driver.SetPppSeed(seed, 1), 1);
    EXPECT_EQ(seed.m_Height, 100.0);
    const auto sent = rig.Sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], sent[1]);
    EXPECT_EQ(sent[0].rfind("[CXQUICKSTART]START,-0,30,0.00000,10,15,0.00000,", 0), 0u) << sent[0];
    EXPECT_EQ(rig.driver.SetPppSeed(seed, 2), 1);
    EXPECT_EQ(rig.Sent().back(), "[CXQUICKSTART]CANCEL");
    EXPECT_EQ(rig.driver.SetPppSeed(seed, 9), 1);

    // The transformation against PROJ's cct (coordinate-frame Helmert with
    // rates at the same epoch), sets 3 to 5 in arc-seconds and ppm.
    if (std::system("cct --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "PROJ's cct is not installed";
    // The parameters drift with time, so cct must get the epoch of the day the test runs. Since
    // only the date enters, the moments that pass between this call and the driver's make no
    // difference.
    const double epoch = G2BracketDriver::EpochOf(COleDateTime::GetCurrentTime());
    for (int choice : {3, 4, 5}) {
        // Element 0 is the reference epoch. Then come three shifts and their rates, three
        // rotations and their rates, and last the scale and its rate.
        double p[15];
        ASSERT_TRUE(G2BracketDriver::BuiltInDatumSet(choice, p));
        // Arc-seconds in a radian, 180 * 3600 / pi. The set holds radians and plain ratios, while
        // cct expects arc-seconds and parts per million.
        const double as = 206264.80624709636;
        char command[1024];
        // The point goes to earth-centred coordinates, through the Helmert step and back again.
        // cct takes longitude before latitude, the other way round from the driver's call below,
        // and reads the epoch as the fourth number.
        std::snprintf(command, sizeof command,
                      "echo '10.25 -33.5 120.0 %.6f' | cct -d 9 +proj=pipeline +step +proj=cart +ellps=WGS84 "
                      "+step +proj=helmert +convention=coordinate_frame +x=%.10g +y=%.10g +z=%.10g +dx=%.10g "
                      "+dy=%.10g +dz=%.10g +rx=%.12g +ry=%.12g +rz=%.12g +drx=%.12g +dry=%.12g +drz=%.12g "
                      "+s=%.10g +ds=%.10g +t_epoch=%.1f +step +inv +proj=cart +ellps=WGS84",
                      epoch, p[1], p[2], p[3], p[4], p[5], p[6], p[7] * as, p[8] * as, p[9] * as, p[10] * as,
                      p[11] * as, p[12] * as, p[13] * 1e6, p[14] * 1e6, p[0]);
        FILE* pipe = ::popen(command, "r");
        ASSERT_TRUE(pipe);
        double lon = 0, lat = 0, h = 0;
        const int read = std::fscanf(pipe, "%lf %lf %lf", &lon, &lat, &h);
        ::pclose(pipe);
        // If cct printed no coordinates, the test stops with the command shown, and the zeros set
        // above are not compared.
        ASSERT_EQ(read, 3) << command;
        rig.profile->LBandDatum.DatumTransMode = choice;
        double la = -33.5, lo = 10.25, he = 120.0;
        rig.driver.TransformLBandPosition(la, lo, he);
        EXPECT_NEAR(la, lat, 1e-9) << choice;   // 0.1 mm
        EXPECT_NEAR(lo, lon, 1e-9) << choice;
        EXPECT_NEAR(he, h, 1e-4) << choice;
    }
}

// ---- Drivers ----

TEST(BracketDrivers, GeozoneRoverBaseAndLinks)
{
    {   // Rover formats; 128 sends nothing and succeeds.
        // Format 128 has no rover command, and that is not an error: the caller gets success and
        // the receiver hears nothing.
        GzRig rig(0x81000001);
        EXPECT_EQ(rig.driver.SetRoverMode(128), 1);
        EXPECT_TRUE(rig.Sent().empty());
        EXPECT_EQ(rig.driver.SetRoverMode(8), 1);
        EXPECT_EQ(rig.Sent(), (std::vector<std::string>{"[RTKMODE]ROVER,CMR+,0,,STATIC"}));
    }
    {   // Base: -0.5 degrees gives "-" with 0 and 30; port 2 gives "1".
        GzRig rig(0x81000001, G2BracketDriver::LINK_PORT);
        rig.profile->Correction.Port.Port = 2;
        rig.profile->Correction.Message = 2;
        // Station id, latitude, longitude and height after an empty name. The 12 comes back in the
        // "[RTKMODE]" line.
        rig.profile->Reference = {L"", 12, -0.5, 10.25, 100.0};
        EXPECT_EQ(rig.driver.SetupDataLink(G2BracketDriver::OP_BASE, 0, nullptr), 1);
        EXPECT_TRUE(rig.SentPrefix("[REFSTNPOS]-0,30,00.00000,10,15,00.00000,")) << rig.Sent().size();
        EXPECT_TRUE(rig.SentLine("[OUTPUT]NONE,,,1"));
        EXPECT_TRUE(rig.SentLine("[RTKMODE]BaseRTCM1003,,12,1,STATIC,Auto"));
        EXPECT_TRUE(rig.SentPrefix("[PORT]3,"));
    }
    {   // GSM: 20 queries 4 s apart, then the error; no "[RTKMODE]".
        GzRig rig(0x81000001, G2BracketDriver::LINK_GSM);
        std::strcpy(rig.profile->GSM.APN, "internet");
        // The modem answers each query but stays in search, so the loop ends by its count and not
        // by a timeout. The 20 pauses of 4 s run on the scripted clock, so the test does not take
        // 80 s.
        rig.replies["[GSM]"] = {"[GSMSTATUS]ON,SEARCHING"};
        EXPECT_EQ(rig.driver.SetupDataLink(G2BracketDriver::OP_ROVER, 0, nullptr), 0);
        const auto sent = rig.Sent();
        EXPECT_EQ(std::count(sent.begin(), sent.end(), "[GSM]"), 20);
        EXPECT_TRUE(rig.SentLine("[GSM]ON,internet,"));
        // The receiver mode comes only after the link stands; a failed link must not leave the
        // rover set up for it.
        EXPECT_FALSE(rig.SentPrefix("[RTKMODE]"));
        const auto pauses = rig.clock.Pauses();
        EXPECT_EQ(std::count(pauses.begin(), pauses.end(), 4000u), 20);
        const auto errors = rig.scope.services.errors;
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors.back(), CString(L"Unable to connect to mobile network."));
    }
    {   // A text that would split a command is refused before sending.
        GzRig rig(0x81000001, G2BracketDriver::LINK_WIFI);
        // The line break would end "[WLAN]ON" early, and the rest would reach the receiver as a
        // command of its own.
        std::strcpy(rig.profile->WiFi.SSID, "home\r\n[SHUTDOWN]HALT");
        std::strcpy(rig.profile->WiFi.Password, "key");
        EXPECT_EQ(rig.driver.SetupDataLink(G2BracketDriver::OP_ROVER, 0, nullptr), 0);
        EXPECT_FALSE(rig.SentPrefix("[WLAN]ON"));
        ASSERT_FALSE(rig.scope.services.errors.empty());
        // The message names the field at fault, so the user knows what to change.
        EXPECT_NE(rig.scope.services.errors.back().Find(L"Wi-Fi network name"), -1);
    }
    {   // The refusal of an access point name says which characters and
        // what to do.
        GzRig rig(0x81000001, G2BracketDriver::LINK_GSM);
        std::strcpy(rig.profile->GSM.APN, "inter\"net");
        EXPECT_EQ(rig.driver.SetupDataLink(G2BracketDriver::OP_ROVER, 0, nullptr), 0);
        EXPECT_FALSE(rig.SentPrefix("[GSM]ON"));
        ASSERT_FALSE(rig.scope.services.errors.empty());
        EXPECT_EQ(rig.scope.services.errors.front(),
                  CString(L"The access point name holds a character the receiver's commands cannot carry (a comma, a "
                          L"double quote, \"*\", \"[\", \"]\" or a line break). Remove it in the profile's settings."));
    }
    {   // The Wi-Fi key goes as a secret write.
        GzRig rig(0x81000001, G2BracketDriver::LINK_WIFI);
        std::strcpy(rig.profile->WiFi.SSID, "home");
        std::strcpy(rig.profile->WiFi.Password, "s3cret");
        // Connected at the first query, so the set-up goes through to its end.
        rig.replies["[WLAN]"] = {"[WLANSTATUS]ON,CONNECTED"};
        EXPECT_EQ(rig.driver.SetupDataLink(G2BracketDriver::OP_ROVER, 0, nullptr), 1);
        EXPECT_TRUE(rig.SentLine("[WLAN]ON,home,s3cret"));
        EXPECT_EQ(rig.driver.GetWifiConnected(), 1);
    }
}

TEST(BracketDrivers, OrventLoggingFilesAndStation)
{
    {   // Station -1 is sent as 0.
        OvRig rig(G2Orvent::MODEL_RADIO);
        rig.profile->Reference.ID = -1;
        EXPECT_EQ(rig.driver.SetRoverMode(4), 1);
        EXPECT_EQ(rig.Sent(), (std::vector<std::string>{"[RTKMODE]ROVER,CMR,0,,STATIC"}));
        EXPECT_EQ(rig.driver.DefaultAntennaId(), 119) << "a rover without a link";
    }
    ASSERT_TRUE(vl::ui::HasDisplay()) << "the message box needs the window layer";
    // The last file listed is the current one, so day3.bin is the log in use in the blocks below.
    const std::vector<std::string> listing = {
        "[FSDIR] VOLUME SERIAL NUMBER IS 1", "[FSDIR]03/04/2024 10:11:12 20480 day1.bin",
        "[FSDIR]03/05/2024 10:11:12 20480 day2.bin", "[FSDIR]03/06/2024 10:11:12 20480 day3.bin",
        "[FSDIR] 3 FILE(S) 0 DIR(S)"};
    {   // 5 Hz raises an interval of 0.1 s to 0.2 s, after the message.
        OvRig rig(G2Orvent::MODEL_RADIO);
        rig.FeedAs("[INPUTSWOPTION]", "[INPUTSWOPTION]OPTION_DATARATE: 5,OPTION_NAVRATE: 5");
        rig.replies["[FSDIR]"] = listing;
        // Two replies to one command: "[OK]LOGFILE" leaves the start pending, and the running
        // state then settles it.
        rig.replies["[LOGFILE]A:,START"] = {"[OK]LOGFILE", "[LOGFILE]A: RUNNING"};
        CPrompt::ResetTestHook();
        // The answer must be waiting before the call, because the message box opens inside it.
        CPrompt::ScriptAnswer(0);
        char name[256] = {};
        // 100 ms is 10 Hz, above the 5 Hz the receiver's options allow, so the interval becomes
        // 200 ms and is sent as 0.20.
        EXPECT_EQ(rig.driver.StartRawLogging(name, G2Base::MillisecondsToRateCode(100), 0), 1);
        ASSERT_EQ(CPrompt::Shown().size(), 1u);
        EXPECT_NE(CPrompt::Shown()[0].message.Find(L"5 Hz"), -1);
        EXPECT_TRUE(rig.SentLine("[OUTPUT]PVT1B,ONTIME,0.20,FH1"));
        EXPECT_TRUE(rig.SentLine("[OUTPUT]BATSTAT,ONTIME,30,FH1"));
        EXPECT_STREQ(name, "day3.bin");
    }
    {   // "*" while logging spares the current file and says so.
        OvRig rig(G2Orvent::MODEL_RADIO);
        rig.replies["[FSDIR]"] = listing;
        CPrompt::ResetTestHook();
        CPrompt::ScriptAnswer(0);
        EXPECT_EQ(rig.driver.DeleteFile("*", 1), 1);
        // The names were listed in lower case; the delete command carries them in capitals.
        EXPECT_TRUE(rig.SentLine("[FSDELETE]\"DAY1.BIN\""));
        EXPECT_TRUE(rig.SentLine("[FSDELETE]\"DAY2.BIN\""));
        EXPECT_FALSE(rig.SentLine("[FSDELETE]\"DAY3.BIN\""));
        ASSERT_EQ(CPrompt::Shown().size(), 1u);
        // A name the receiver reported that would split the command.
        rig.clock.Clear();
        // A file name with a quote, a comma and brackets. Placed between the quotes of the delete
        // command it would close them and add a second command.
        rig.replies["[FSDIR]"] = {"[FSDIR]03/04/2024 10:11:12 20480 a\",\"[SHUTDOWN]", "[FSDIR] 1 FILE(S) 0 DIR(S)"};
        rig.replies["[LOGFILE]"] = {"[LOGFILE]A: STOPPED"};
        // The refused name makes the whole call fail, and no delete command at all is sent.
        EXPECT_EQ(rig.driver.DeleteFile("*", 1), 0);
        EXPECT_FALSE(rig.SentPrefix("[FSDELETE]"));
    }
    {   // Radio status on the first call and every tenth.
        OvRig rig(G2Orvent::MODEL_RADIO, G2BracketDriver::LINK_RADIO);
        rig.profile->Radio.Model = G2BracketDriver::kInternalRadio;
        // The counter is shared by all drivers of this type, so without the reset the calls of
        // other tests would shift the count.
        G2Orvent::ResetRadioStatusCounter();
        // Eleven calls reach past one interval of ten, so the status is asked for twice.
        for (int i = 0; i < 11; ++i)
            rig.driver.QueryBaseInfo();
        const auto sent = rig.Sent();
        EXPECT_EQ(std::count(sent.begin(), sent.end(), "[OUTPUT]RADIOSTAT,ONCE"), 2);
    }
    {   // The profile selection: none running, none stored: "A" is made.
        OvRig rig(G2Orvent::MODEL_SERIAL);
        rig.replies["[USEPROFILE]"] = {"[USEPROFILE]\"NONE\""};
        // No answer means no stored profile, which together with the running "NONE" leads to a new
        // one being saved.
        rig.replies["[PROFILE]"] = {};
        rig.driver.ConfigureReceiver();
        EXPECT_TRUE(rig.SentLine("[PROFILE]SAVEAS,\"A\""));
        EXPECT_EQ(rig.driver.GetProfileName(), "A");
        EXPECT_TRUE(rig.SentLine("[SERIALMODE]RS232"));
        EXPECT_TRUE(rig.SentLine("[RTKSYNCMODE]LOWLATENCY"));
        // A copy of the messages so far; it must be fetched again after the second configuration.
        auto statuses = rig.scope.services.statuses;
        EXPECT_EQ(std::find(statuses.begin(), statuses.end(), CString(L"Corvalux IP Error")), statuses.end())
            << "with the service off its connection is only closed";
        // The service over the internet without a caster host set.
        rig.clock.Clear();
        // On with an external source: now the service is to come over the internet, and with no
        // host in the profile the start fails and reports it.
        rig.replies["[PRDGPSMODE]"] = {"[PRDGPSMODE]CXRTG,ON,EXTERNAL"};
        rig.driver.ConfigureReceiver();
        statuses = rig.scope.services.statuses;
        EXPECT_NE(std::find(statuses.begin(), statuses.end(), CString(L"Corvalux IP Error")), statuses.end());
        const auto pauses = rig.clock.Pauses();
        EXPECT_NE(std::find(pauses.begin(), pauses.end(), 3000u), pauses.end());
    }
}

} // namespace
