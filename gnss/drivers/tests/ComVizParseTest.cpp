// The ComViz driver without a receiver: the splitter's cuts (lines, "$$"
// frames, binary logs, junk, chunks split anywhere, hostile headers), the
// frames it builds, the model table, the replies its parser takes for the
// command it waits for, and the date comparison other subsystems use.
#include "G2ComViz.h"

#include "../../tests/GnssTestSupport.h"
#include "GPSConfig.h"
#include "LinkClock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using CvBytes = std::vector<BYTE>;

// The string is built from the frame's byte range and not from a C string, so NUL bytes in a
// payload survive, and the tests can join frames and text lines into one chunk.
std::string CvFrame(const char* letters, const std::string& payload)
{
    const CvBytes f =
        G2ComViz::BuildFrame(letters, reinterpret_cast<const BYTE*>(payload.data()), int(payload.size()));
    return std::string(f.begin(), f.end());
}

// Builds a log whose end can be found from its two length fields: header, body and four more
// bytes. Id 42 with a 72-byte body makes 28 + 72 + 4 = 104 bytes. Bytes not set below stay zero,
// the last four included.
std::string CvBinary(int id, int bodyLength, int headerLength = 28)
{
    std::string f(std::size_t(headerLength + bodyLength + 4), '\0');
    f[0] = char(0xAA);
    f[1] = 0x44;
    f[2] = 0x12;
    f[3] = char(headerLength);
    f[4] = char(id);
    // The body length goes in low byte first, so 0xFFFF fills both bytes. The id above gets a
    // single byte and must therefore stay below 256.
    f[8] = char(bodyLength & 0xFF);
    f[9] = char(bodyLength >> 8);
    return f;
}

// The messages cut from the chunks, as "L:text", "F:letters" or "B:id".
std::vector<std::string> CvCut(ComVizSplitter& splitter, const std::vector<std::string>& chunks)
{
    std::vector<std::string> out;
    for (const std::string& chunk : chunks)
        splitter.Feed(reinterpret_cast<const BYTE*>(chunk.data()), int(chunk.size()),
                      [&out](int kind, const BYTE* b, int n) {
                          // The callback gets a pointer and a count, so a line is copied by its
                          // length and not up to a terminator. A board frame still carries its
                          // "$$", which puts the two letters at offset 2.
                          if (kind == ComVizSplitter::LINE)
                              out.push_back("L:" + std::string(reinterpret_cast<const char*>(b), std::size_t(n)));
                          else if (kind == ComVizSplitter::BOARD_FRAME)
                              out.push_back("F:" + std::string(reinterpret_cast<const char*>(b) + 2, 2));
                          else
                              out.push_back("B:" + std::to_string(b[4] | (b[5] << 8)));
                      });
    return out;
}

std::vector<std::string> CvCut(const std::vector<std::string>& chunks)
{
    // A splitter keeps unfinished bytes between calls. A fresh one here stops one case's leftovers
    // from joining the next case's messages; the overflow test passes its own splitter because it
    // wants them kept.
    ComVizSplitter splitter;
    return CvCut(splitter, chunks);
}

TEST(ComVizSplitter, CutsLinesFramesAndLogs)
{
    const std::string badSum = [] {
        std::string f = CvFrame("SW", "4501250031");
        // A frame ends with its sum, CR and LF, so size - 3 is the sum. One flipped bit makes it
        // wrong while letters, length and payload stay well formed.
        f[f.size() - 3] ^= 0x01;
        return f;
    }();
    // Where the letter C follows 0xFF the literal is broken in two, since C is a hexadecimal digit
    // and would be drawn into the escape. The literal with a NUL is given its length, or the
    // string would end there. Its count of eight stops at the CR, so the line is cut without an
    // LF.
    struct Case {
        const char* what;
        std::vector<std::string> chunks;
        std::vector<std::string> messages;
    } cases[] = {
        {"a line split before its CR: taken when the CR comes", {"OK!", "\r\n"}, {"L:OK!"}},
        {"a binary log then a line, in one chunk", {CvBinary(42, 72) + "OK!\r\n"}, {"B:42", "L:OK!"}},
        {"0xFF and NUL inside a # line are deleted", {std::string("#AB\xFF" "C\0D\r\n", 8)}, {"L:#ABCD"}},
        {"0xFF as the chunk's last byte waits for the next", {"#AB\xFF", "C\r\n"}, {"L:#ABC"}},
        {"0xFF in another line ends it; the rest is a line", {"AB\xFF" "C\r\n"}, {"L:C"}},
        {"a board frame, its sum checked", {CvFrame("SI", std::string(40, 'x')) + badSum + "OK!\r\n"},
         {"F:SI", "L:OK!"}},
        {"a lone $ waits for its next byte", {"$", "GPNTR,1\r\n"}, {"L:$GPNTR,1"}},
        {"junk between messages is dropped", {std::string("\x01\x02\x80\x90", 4) + "OK!\r\n\n" + CvBinary(177, 8)},
         {"L:OK!", "B:177"}},
        {"a header announcing more than the buffer holds is dropped at once",
         {CvBinary(42, 0xFFFF).substr(0, 12) + "OK!\r\n"}, {"L:OK!"}},
        {"a header too short for its fields is dropped at once", {CvBinary(42, 0, 4) + "OK!\r\n"}, {"L:OK!"}},
        {"a wrong second or third sync byte", {"\xAA\x01OK!\r\n\xAA\x44\x13OK!\r\n"}, {"L:OK!", "L:OK!"}},
    };
    // The damaged cases end with a good line, which shows that the damage gives no message and
    // that the splitter finds its place again. The 0xFFFF header would need 28 + 65535 + 4 = 65567
    // bytes; waiting for them would hold back the "OK!" behind it.
    for (const Case& c : cases)
        EXPECT_EQ(CvCut(c.chunks), c.messages) << c.what;
}

TEST(ComVizSplitter, ChunksSplitAnywhereGiveTheSameMessages)
{
    // Logs, lines and a board frame stand side by side so that a cut can fall inside a header, a
    // body, a sum, a line end or next to the 0xFF of a # line.
    const std::string stream = CvBinary(42, 72) + "OK!\r\n" + CvFrame("SR", "OK") + std::string("#VER\xFFSIONA,1\r\n") +
                               "Modified Cpu Frequency to 624 MHz\r\n" + CvBinary(12, 80) + "$GPNTR,1,2\r\n";
    const std::vector<std::string> whole = CvCut({stream});
    // Without this count, a splitter that lost the same message in each run would still pass the
    // comparisons below.
    ASSERT_EQ(whole.size(), 7u);
    for (std::size_t cut = 1; cut < stream.size(); ++cut)
        EXPECT_EQ(CvCut({stream.substr(0, cut), stream.substr(cut)}), whole) << "cut at " << cut;
    // One byte per chunk is the hardest split: no message ever arrives whole, and each must be put
    // together from what the splitter kept.
    std::vector<std::string> bytes;
    for (char c : stream)
        bytes.emplace_back(1, c);
    EXPECT_EQ(CvCut(bytes), whole);
}

TEST(ComVizSplitter, KeepsTheNewestBytesOnOverflow)
{
    // A chunk longer than the buffer: its last 40000 bytes stay, so the
    // line at its end is read, the one at its start is lost.
    const std::string line = "OK!\r\n";
    // The bytes that stay are kCapacity - 6 of the "x", the 0x01 and the five of the line. The
    // 0x01 ends the run of "x"; without it they would be read as the beginning of the "OK!" line.
    std::string big = "LOST\r\n" + std::string(ComVizSplitter::kCapacity, 'x') + "\x01" + line;
    EXPECT_EQ(CvCut({big}), (std::vector<std::string>{"L:OK!"}));
    // Chunks that pile up past the buffer: the oldest bytes go first.
    ComVizSplitter splitter;
    const std::string pending(30000, 'y');
    // Neither chunk holds a line end, so nothing is cut and the bytes can only pile up.
    EXPECT_TRUE(CvCut(splitter, {pending, pending}).empty());
    EXPECT_EQ(splitter.Pending(), ComVizSplitter::kCapacity);
    // The two bytes of the line end need room as well and push out the two oldest "y", which is
    // why the line is kCapacity - 2 long.
    EXPECT_EQ(CvCut(splitter, {"\r\n"}),
              (std::vector<std::string>{"L:" + std::string(ComVizSplitter::kCapacity - 2, 'y')}));
}

TEST(ComVizFrames, BytesAsSent)
{
    const CvBytes sj = {'1', 1, 0x0A};
    // After the letters come 0x18, the payload length, the payload, the sum and CR LF. The sum is
    // the XOR of what precedes it: 53, 4A, 18, 03, 31, 01 and 0A give 38. The two "$" cancel each
    // other, so counting them or not makes no difference.
    EXPECT_EQ(G2ComViz::BuildFrame("SJ", sj.data(), 3),
              (CvBytes{0x24, 0x24, 0x53, 0x4A, 0x18, 0x03, 0x31, 0x01, 0x0A, 0x38, 0x0D, 0x0A}));
    EXPECT_EQ(G2ComViz::BuildFrame("SJ", nullptr, 0), (CvBytes{0x24, 0x24, 0x53, 0x4A, 0x18, 0x00, 0x01, 0x0D, 0x0A}));
    EXPECT_EQ(G2ComViz::BuildFrame("SI", nullptr, 0), (CvBytes{0x24, 0x24, 0x53, 0x49, 0x18, 0x00, 0x02, 0x0D, 0x0A}));
    // The length has one byte, so 255 is the longest payload it can state; one byte more gives no
    // frame at all instead of one with a wrapped length.
    EXPECT_TRUE(G2ComViz::BuildFrame("VD", CvBytes(256).data(), 256).empty());
    // The XOR of every character from the first "$".
    BYTE x = 0;
    // Worked out here independently of the driver: the pairs of "$", "0" and "1" cancel, and the
    // "8" with the letters leaves 28 in hexadecimal.
    for (char c : std::string("$$00118readpara"))
        x ^= BYTE(c);
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", x);
    EXPECT_EQ(G2ComViz::RadioLine("$$00118readpara"), std::string("$$00118readpara*") + hex);
    // The codes are single bits. 3 sets two of them and 0x100 lies above the last one, so both
    // give 0.
    const struct {
        int code, rate;
    } rates[] = {{1, 0xFD}, {2, 0xFC}, {4, 0xFB}, {8, 0xFA}, {0x10, 1}, {0x20, 2}, {0x40, 5}, {0x80, 10}, {3, 0}, {0x100, 0}};
    for (const auto& r : rates)
        EXPECT_EQ(G2ComViz::RawRateByte(r.code), r.rate) << r.code;
}

TEST(ComVizModels, BoardCodesGiveTheModel)
{
    // The index does not identify a board: T36 and T42 share 4 and differ in radio port, IMU and
    // tilt sensor. A change to one row of the table must therefore be checked field by field.
    const struct {
        const char* code;
        const char* format;
        int index;
        const char* radio;
        int imu, tilt, fixed, antenna;
    } rows[] = {
        {"T36", "T30 (%s)", 4, "com2", 0, 1, 0, 290}, {"A07", "G200 (%s)", 2, "", 0, 0, 0, 333},
        {"A27", "T300 (%s)", 1, "com3", 0, 0, 1, 187}, {"T42", "T30 IMU (%s)", 4, "com6", 1, 0, 0, 290},
        {"N01", "T300 Plus 2022 (%s)", 3, "com3", 1, 0, 1, 289}, {"N20", "N2 (%s)", 7, "com3", 1, 0, 1, 341},
    };
    for (const auto& r : rows) {
        const G2ComViz::ModelEntry* m = G2ComViz::FindModel(r.code);
        // The entry is dereferenced below, so a missing code has to end the test here.
        ASSERT_NE(m, nullptr) << r.code;
        EXPECT_STREQ(m->Format, r.format);
        EXPECT_EQ(m->Index, r.index);
        EXPECT_STREQ(m->RadioPort, r.radio);
        EXPECT_EQ(m->Imu, r.imu);
        EXPECT_EQ(m->TiltSensor, r.tilt);
        EXPECT_EQ(m->FixedRate, r.fixed);
        EXPECT_EQ(m->AntennaId, r.antenna);
    }
    // The lookup takes the whole code in its exact case: a lower-case letter, a mere beginning of
    // a code and an empty text find nothing.
    for (const char* unknown : {"X99", "t36", "T3", ""})
        EXPECT_EQ(G2ComViz::FindModel(unknown), nullptr) << unknown;
}

// The parser with the command it waits for set as a sent command leaves it.
class ComVizProbe : public G2ComViz {
public:
    // The command must fit into m_LastCommand, as the copy does not check its length.
    void Waiting(const std::string& command)
    {
        // Clearing the whole buffer first keeps the tail of a longer earlier command from staying
        // behind a shorter one.
        std::memset(m_LastCommand, 0, sizeof m_LastCommand);
        std::memcpy(m_LastCommand, command.data(), command.size());
        m_LastCommandLength = int(command.size());
    }
    int Parse(const std::string& bytes, int& verdict)
    {
        // 2 is neither accepted (0) nor refused (1), so a verdict the parser did not touch can be
        // told from one it gave.
        verdict = 2;
        return ParseData(bytes.data(), int(bytes.size()), verdict);
    }
};

TEST(ComVizParse, RepliesAnswerOnlyTheirCommand)
{
    gnsstest::ServicesScope scope;
    const std::string si = [] {
        // The board code stands at offset 23 of the payload. The 20-byte reply in the table below
        // ends before it, which is why that one must be ignored.
        std::string payload(40, '\0');
        payload.replace(23, 3, "T36");
        return CvFrame("SI", payload);
    }();
    struct Case {
        const char* what;
        const char* waiting;
        std::string reply;
        int verdict;   // 2: nothing answered
    } cases[] = {
        {"OK! answers saveconfig", "saveconfig\r\n", "OK!\r\n", 0},
        {"OK! does not answer the version request", "log versiona\r\n\r\n", "OK!\r\n", 2},
        {"OK! answers a log request", "log bestposb ontime 1.0\r\n", "OK!\r\n", 0},
        {"OK! answers a lockout", "unlockoutsystem gps\r\n", "OK!\r\n", 0},
        {"the rate reply answers cpufreq", "set cpufreq 624\r\n", "Modified Cpu Frequency to 624 MHz\r\n", 0},
        {"the rate reply answers nothing else", "set pvtfreq 5\r\n", "Modified Cpu Frequency to 624 MHz\r\n", 2},
        {"the caster parameters wait for the source table", "set datalink gprs cors param a b 2101 TCP Client\r\n",
         "OK!\r\n", 2},
        {"tst setcors waits outside the net-server setup", "tst setcors h 1 s s\r\n", "OK!\r\n", 2},
        {"OK! with nothing waited for", "", "OK!\r\n", 2},
        {"SI while it is waited for", "$$SI", si, 0},
        {"SI not waited for", "saveconfig\r\n", si, 2},
        {"a short SI reply is ignored", "$$SI", CvFrame("SI", std::string(20, 'T')), 2},
        {"a short SW reply is ignored", "$$00118readpara*3D\r\n", CvFrame("SW", "45"), 2},
        {"SR answers the radio setting", "$$0000A4501250131*00\r\n", CvFrame("SR", "OK"), 0},
    };
    for (const Case& c : cases) {
        // A new probe for each case, because an accepted SI reply sets the model and would change
        // how the driver reads later ones.
        ComVizProbe probe;
        probe.Waiting(c.waiting);
        int verdict = 2;
        probe.Parse(c.reply, verdict);
        EXPECT_EQ(verdict, c.verdict) << c.what;
    }
}

TEST(ComVizParse, BoardCodeVersionPortsAndRadio)
{
    gnsstest::ServicesScope scope;
    ComVizProbe probe;
    int verdict = 2;
    // The first system-information reply sets the model; a second is not read.
    std::string payload(40, '\0');
    payload.replace(23, 3, "X99");
    probe.Waiting("$$SI");
    probe.Parse(CvFrame("SI", payload), verdict);
    EXPECT_EQ(verdict, 1) << "an unknown board code is refused";
    EXPECT_EQ(probe.GetModelIndex(), 0);
    EXPECT_EQ(probe.GetBoardCode(), "X99");
    payload.replace(23, 3, "T36");
    // The pending command is still "$$SI", since a verdict does not clear it. The refused X99 set
    // no model, so this reply is still read.
    probe.Parse(CvFrame("SI", payload), verdict);
    EXPECT_EQ(verdict, 0);
    EXPECT_EQ(probe.GetModelText(), "T30 (T36)");
    EXPECT_EQ(probe.GetRadioPort(), "com2");
    EXPECT_EQ(probe.GetTiltSensorModel(), 1);
    // T42 has an IMU and T36 has none, so the IMU value of 0 below shows that this reply was
    // answered but not taken over.
    payload.replace(23, 3, "T42");
    probe.Parse(CvFrame("SI", payload), verdict);
    EXPECT_EQ(verdict, 0) << "a later reply still answers the request";
    EXPECT_EQ(probe.GetModelText(), "T30 (T36)");
    EXPECT_EQ(probe.GetImuModel(), 0);

    // The version log: the serial number without quotes and leading zeros.
    probe.Waiting("log versiona\r\n\r\n");
    probe.Parse("#VERSIONA,COM1,0,55.0,FINESTEERING,2410,345600.000,00000000,3681,15823;1,GPSCARD,\"M\","
                "\"00012345\",\"HW-2\",\"FW-5\",\"BOOT-1\"*12345678\r\n",
                verdict);
    EXPECT_EQ(verdict, 0);
    // Only the serial text loses its zeros; the hardware record below keeps "00012345" as the
    // receiver sent it, without the quotes.
    EXPECT_EQ(probe.GetSerialText(), "12345");
    EXPECT_EQ(probe.GetHardware().m_GroupB[1], L"00012345");
    EXPECT_EQ(probe.GetHardware().m_GroupB[3], L"FW-5");
    EXPECT_EQ(probe.GetHardware().m_GroupB[0], L"T30 (T36)");

    // The port's line speed and the NMEA logs on COM1.
    probe.Waiting("log comconfiga\r\n");
    probe.Parse("#COMCONFIGA,COM1,0;3\r\nCOM1,38400,N,8,1,N,OFF,ON\r\n", verdict);
    EXPECT_EQ(probe.GetPortBaudCode(), 0x4000);
    probe.Waiting("log loglista\r\n");
    // The period is in seconds: 0.5 becomes 500 ms for GPGGA (slot 1) and 5.0 becomes 5000 ms for
    // GPGST (slot 7). BESTPOSB has no NMEA slot and is counted as a binary log.
    probe.Parse("COM1,GPGGA,ASCII,ONTIME,0.500000\r\nCOM1,GPGST,ASCII,ONTIME,5.0\r\nCOM1,BESTPOSB,BINARY,ONTIME,1\r\n",
                verdict);
    EXPECT_EQ(probe.GetNmeaRateCode(1), G2Base::MillisecondsToRateCode(500));
    EXPECT_EQ(probe.GetNmeaRateCode(7), G2Base::MillisecondsToRateCode(5000));
    // A period beyond an int of milliseconds is no known rate.
    probe.Parse("COM1,GPGGA,ASCII,ONTIME,1e300\r\n", verdict);
    EXPECT_EQ(probe.GetNmeaRateCode(1), 0);
    EXPECT_EQ(probe.GetCom1BinaryLogs(), 1);

    // The radio's parameters: seven frequency digits x 100, protocol, power.
    probe.Waiting(G2ComViz::RadioLine("$$00118readpara") + "\r\n");
    // "4501250" times 100 is 450125000 Hz; the remaining "021" gives protocol 2 and power 1.
    probe.Parse(CvFrame("SW", "4501250021"), verdict);
    EXPECT_EQ(verdict, 0);
    const G2DataRadioConfig& radio = probe.GetRadioConfig();
    EXPECT_EQ(radio.m_StartValue, 450125000.0);
    EXPECT_EQ(radio.m_Protocols.GetSelectedValue(-1), 2);
    EXPECT_EQ(radio.m_Powers.GetSelectedValue(-1), 1);
    EXPECT_EQ(radio.m_Protocols.GetCount(), 4) << "a rover profile offers four protocols";
}

std::string CvSystemInfo(const char* board)
{
    std::string payload(40, '\0');
    payload.replace(23, 3, board);
    return CvFrame("SI", payload);
}

TEST(ComVizTilt, SlotsByBoardAndProfile)
{
    gnsstest::ServicesScope scope;
    // HasTilt, CompensatesTiltInternally (IMU tilt), HasMagnetometerCalibration
    // (IMU calibration), IsTiltAvailable (electronic bubble),
    // HasLevelCalibration, HasTiltSensor (tilt compensation), HasImu
    // (magnetic calibration), UsesMagneticFieldLimit.
    const struct {
        const char* board;
        int mode;
        std::vector<int> slots;
    } rows[] = {
        {"T36", 4, {0, 0, 0, 1, 1, 1, 1, 1}},
        {"T36", 16, {0, 0, 0, 0, 0, 1, 0, 1}},
        {"T42", 4, {1, 1, 1, 1, 0, 1, 0, 0}},
        {"T42", 16, {0, 0, 1, 0, 0, 1, 0, 0}},
        {"A07", 4, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& r : rows) {
        CGPSConfig config;
        // The mode is set before the driver gets the configuration, since the slots depend on
        // both. T36 in mode 16 loses the bubble, the level calibration and the magnetic
        // calibration but keeps tilt compensation and the field limit.
        config.GetActiveProfile()->Mode = r.mode;
        ComVizProbe d;
        d.SetConfig(&config);
        d.Waiting("$$SI");
        int verdict = 2;
        d.Parse(CvSystemInfo(r.board), verdict);
        ASSERT_EQ(verdict, 0);
        EXPECT_EQ((std::vector<int>{d.HasTilt(), d.CompensatesTiltInternally(), d.HasMagnetometerCalibration(),
                                    d.IsTiltAvailable(), d.HasLevelCalibration(), d.HasTiltSensor(), d.HasImu(),
                                    d.UsesMagneticFieldLimit()}),
                  r.slots)
            << r.board << " mode " << r.mode;
    }
}

// Link time standing still at 100 s.
class CvFrozenClock : public vl::links::LinkClock {
public:
    // With a fixed time the elapsed time in the progress test is exactly the row's startedAgo,
    // however slowly the test runs.
    DWORD Now() override { return 100000; }
    DWORD Wait(const HANDLE* handles, DWORD count, DWORD ms) override
    {
        return vl::links::RealClock()->Wait(handles, count, ms);
    }
    void ToRealTime(DWORD ms, timespec* out) override { vl::links::RealClock()->ToRealTime(ms, out); }
};

TEST(ComVizTilt, CalibrationProgressFromTheStatusByte)
{
    gnsstest::ServicesScope scope;
    CvFrozenClock frozen;
    // The tilt sensor status log: magnetic status in byte 0, level status
    // in byte 1.
    const auto statusLog = [](int magnetic, int level) {
        // The header is 28 bytes long, so body byte 0 is at 28 and byte 1 at 29. A status of -2 is
        // stored as 0xFE and has to be read back as a signed byte.
        std::string log = CvBinary(10, 24);
        log[28] = char(magnetic);
        log[29] = char(level);
        return log;
    };
    const struct {
        int magnetic, level;
        DWORD startedAgo;
        int levelResult, levelFailed, magneticResult, magneticFailed;
    } rows[] = {
        {-2, -2, 3000, 1, 0, 1, 0},   // under 5 s: running whatever the status
        {-2, 1, 6000, 0, 0, 0, 1},    // -2 fails; 1 is done
        {-4, 7, 6000, 1, 0, 1, 0},    // below -3 and other values: running
    };
    for (const auto& r : rows) {
        ComVizProbe d;
        d.SetClock(&frozen);
        int verdict = 2;
        d.Parse(statusLog(r.magnetic, r.level), verdict);
        // Set after the parse, so that the status is already there and only the age differs: 3000
        // ms lies below the 5 s limit, 6000 ms above it.
        d.SetCalibrationStartTickForTest(frozen.Now() - r.startedAgo);
        int percent = 0, failed = 0;
        EXPECT_EQ(d.GetLevelCalibrationProgress(percent, failed), r.levelResult) << r.level;
        EXPECT_EQ(failed, r.levelFailed) << r.level;
        // 3000 ms gives 12 percent and 6000 ms gives 24; the level bar would reach 100 after 25 s.
        EXPECT_EQ(percent, int(r.startedAgo * 0.004));
        failed = 0;
        EXPECT_EQ(d.GetMagnetometerCalibrationProgress(percent, failed), r.magneticResult) << r.magnetic;
        EXPECT_EQ(failed, r.magneticFailed) << r.magnetic;
        // Integer division: 3000 / 350 is 8 and 6000 / 350 is 17, so this bar would need 35 s to
        // reach 100.
        EXPECT_EQ(percent, int(r.startedAgo / 350));
    }
}

TEST(ComVizDates, IsLaterDateTime)
{
    const COleDateTime early(2026, 3, 10, 0, 0, 0), late(2026, 3, 11, 0, 0, 0);
    COleDateTime broken = late;
    // The date itself stays the later one, so a false result below can come from the status alone.
    broken.SetStatus(COleDateTime::invalid);
    EXPECT_TRUE(IsLaterDateTime(&late, &early));
    EXPECT_FALSE(IsLaterDateTime(&early, &late));
    // The comparison is strict: equal dates are not later.
    EXPECT_FALSE(IsLaterDateTime(&late, &late));
    EXPECT_FALSE(IsLaterDateTime(&broken, &early));
    EXPECT_FALSE(IsLaterDateTime(&late, nullptr));
}

}   // namespace
