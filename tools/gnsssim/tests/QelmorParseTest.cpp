// The Qelmor driver's parser without a port: chunks that the simulator's
// Qelmor receiver (or the frame builders of its peers) produce go straight
// into ParseData, with the command the driver would be waiting for set as
// G2Base::SendCommand leaves it. Tables of walks (what is cut out of the
// stream, what answers the pending command) and of replies.
#include "ChcSim.h"
#include "GnssSim.h"
#include "NovatelSim.h"
#include "QelmorSim.h"

#include "../../../gnss/tests/GnssTestSupport.h"
#include "G2Qelmor.h"
#include "GPSConfig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using gnsssim::QelmorFrame;
using gnsssim::QelmorReceiver;

// Opens the driver's protected parser and the records it fills to the tests, so a chunk can be
// parsed with no port, thread or clock. The default model is a packet model; the text tests pass
// 0x80480001 for the NovAtel-style one.
class QlProbe : public G2Qelmor {
public:
    explicit QlProbe(unsigned model = 0x80000020)
    {
        // Model and mode go into the profile before SetConfig hands the configuration over, so the
        // driver never sees a half-filled profile.
        m_Config.GetActiveProfile()->Model = model;
        m_Config.GetActiveProfile()->Mode = 4;
        SetConfig(&m_Config);
    }
    // The command SendCommand would be waiting for (empty: none).
    void Pending(const std::string& bytes)
    {
        // Clearing the whole buffer first keeps the tail of a longer earlier command from showing
        // behind a shorter new one. The copy has no bounds check, so the bytes must fit
        // m_LastCommand.
        std::memset(m_LastCommand, 0, sizeof m_LastCommand);
        std::memcpy(m_LastCommand, bytes.data(), bytes.size());
        // The length is kept apart from the bytes because frames and packets contain zero bytes,
        // where a string length would stop early.
        m_LastCommandLength = int(bytes.size());
    }
    // Returns ParseData's result: 1 when the chunk answered the pending command, 0 when it did
    // not. Bytes of an unfinished message stay in the driver, so consecutive calls act as one
    // stream.
    int Feed(const std::string& chunk, int& out)
    {
        // Preset to 2, which means no verdict, so a value from an earlier chunk cannot pass for
        // this one's. The parser sets 0 for accepted and 1 for refused; for file pages 0 means go
        // on and 1 means the list has ended.
        out = 2;
        return ParseData(chunk.data(), int(chunk.size()), out);
    }
    G2Data& Data() { return m_WorkingData; }
    G2DataNTRIPSourcetable& Table() { return m_SourceTable; }

private:
    CGPSConfig m_Config;
};

// Builds a body from numbers, so it can hold zero bytes that would end a plain literal. Each value
// is narrowed to one byte: 0x90 keeps its bit pattern even where char is signed.
std::string QlBody(std::initializer_list<int> bytes)
{
    std::string s;
    for (int b : bytes)
        s.push_back(char(b));
    return s;
}

// Gives the value's bytes in big-endian order by reversing its memory, which holds on a
// little-endian host. The uint16 2400 is 0x0960 and comes out as 09 60.
template <class T> std::string QlBe(T value)
{
    unsigned char b[sizeof(T)];
    std::memcpy(b, &value, sizeof(T));
    std::string out;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        out.push_back(char(b[sizeof(T) - 1 - i]));
    return out;
}

// One GSOF record: type byte, length byte, data. The length has a single byte, so data must stay
// within 255 bytes; the time record below has 4 + 2 + 3 = 9.
std::string QlRecord(int type, const std::string& data)
{
    return std::string{char(type), char(data.size())} + data;
}

// GSOF record 1: milliseconds of week, week, satellites, flags 1 and 2.
std::string QlTimeRecord(int flags1, int flags2)
{
    // 345600500 ms is four whole days (4 x 86400000) and half a second into the week. The explicit
    // template types fix the field widths at 4 and 2 bytes.
    return QlRecord(1, QlBe<std::uint32_t>(345600500) + QlBe<std::uint16_t>(2400) +
                           std::string{char(14), char(flags1), char(flags2)});
}

// GSOF record 2 carries latitude and longitude in radians and the height as three doubles. The
// parameter is in degrees, hence the division by 180/pi; longitude 8.5 degrees and height 400 are
// fixed.
std::string QlPositionRecord(double latitude)
{
    return QlRecord(2, QlBe(latitude / 57.295779513082195) + QlBe(8.5 / 57.295779513082195) + QlBe(400.0));
}

// What the simulator's receiver answers to one frame.
std::string QlAnswer(QelmorReceiver& receiver, const std::string& letters, const std::string& body = "")
{
    // The receiver keeps its state between calls, so an earlier frame can decide what a later one
    // is answered.
    return receiver.Feed(QelmorFrame(letters, body));
}

// The first binary log of the NovAtel-style receiver's epoch: BESTPOS.
std::string QlBestPos()
{
    const std::string out = gnsssim::ChcBoardOutput(false, gnsssim::DefaultState());
    // Total size of the log: 28 header bytes, the body length stored low byte first at offset 8,
    // and 4 CRC bytes. BESTPOS has a 72-byte body, so 28 + 72 + 4 = 104. The unsigned casts keep a
    // length byte of 0x80 or more from turning negative.
    const int length = 28 + (static_cast<unsigned char>(out[8]) | (static_cast<unsigned char>(out[9]) << 8)) + 4;
    return out.substr(0, std::size_t(length));
}

// A pending packet rather than a "$$" frame: only for such a command do the single bytes ACK and
// NAK count as answers in the table below.
const std::string kDcolPending = gnsssim::TrimblePacket(0x64, std::string(13, '\0'));

// One row: the chunks go in order to one fresh driver, and the results, the last verdict and the
// driver's data are then compared.
struct QlWalkCase {
    const char* name;
    std::string pending;
    std::vector<std::string> chunks;
    // Needs one entry per chunk, since the loop indexes it with the chunk number.
    std::vector<int> results;   // ParseData's result for each chunk
    int verdict;                // after the last chunk (2: none)
    // Looks at what the driver stored; nullptr where result and verdict say enough.
    std::function<void(QlProbe&)> check;
};

TEST(QelmorWalk, CutsEveryKindOfMessageAndAnswersThePendingCommand)
{
    gnsstest::ServicesScope scope;
    // One simulated receiver makes all the replies, so the order of the QlAnswer calls matters.
    QelmorReceiver sim;
    const std::string info = QlAnswer(sim, "VC");
    const std::string vcPending = QelmorFrame("VC", "");
    // Starts a recording under this name and drops the reply; the empty "FC" that follows then
    // asks for the name, and that reply is the one tested.
    QlAnswer(sim, "FC", "RAW00123" + std::string(2, '\0'));
    const std::string recording = QlAnswer(sim, "FC");
    const std::string bestpos = QlBestPos();
    const double latitude = gnsssim::DefaultState().Latitude;
    std::string withReply = bestpos;
    // Offset 24 is still inside the log's 28-byte header, so the log is whole again only after the
    // reply has been cut out. Splitting the result at 60 later leaves 24 log bytes and the start
    // of the reply in the first chunk.
    withReply.insert(24, info);
    std::string negative = QelmorFrame("VC", "");
    negative[4] = char(0xEC);   // -20: a total below an empty frame's
    // The length is stored low byte first: EC FF is 0xFFEC, which is -20 as a signed 16-bit number
    // but 65516 if read as unsigned.
    negative[5] = char(0xFF);
    std::string noEnd = QelmorFrame("GS", QlBody({0}));
    // Only the final LF is spoilt; length and XOR stay right, so the frame looks complete until
    // its end is checked.
    noEnd[noEnd.size() - 1] = 'x';
    std::string badSum = QelmorFrame("VC", "");
    // In a frame without a body the XOR byte follows directly after the marks, the letters and the
    // two length bytes, at offset 6.
    badSum[6] ^= 0x21;
    const std::string gga = gnsssim::MakeGga(gnsssim::DefaultState());

    // The junk rows put a good reply behind the bad bytes, so a parser that waited for them would
    // return 0. The sizes are chosen for that: 90 01 is 0x0190 = 400, above the limit of 300, and
    // FF FF announces a 65535-byte log. The damaged BESTPOS is changed at offset 50, in its body,
    // so its length still holds and only the CRC fails. Signal value 99 means "not known", so it
    // answers nothing.
    const QlWalkCase cases[] = {
        {"an \"$$FC\" reply in two chunks is read once its CR LF has come", QelmorFrame("FC", ""),
         {recording.substr(0, 20), recording.substr(20)}, {0, 1}, 0,
         [](QlProbe& d) { EXPECT_EQ(d.GetRecordingName(), "RAW00123"); }},
        {"a \"$$VC\" reply inside BESTPOS answers, then the log is read", vcPending, {withReply}, {1}, 0,
         [latitude](QlProbe& d) {
             // Reply and log are both checked: cutting one out must not cost the other.
             EXPECT_EQ(d.GetDeviceInfo()[0], 'Q');
             EXPECT_NEAR(d.Data().m_Position.m_Position.m_Latitude, latitude, 1e-9);
         }},
        {"the log with the reply still coming waits for it", vcPending,
         {withReply.substr(0, 60), withReply.substr(60)}, {0, 1}, 0,
         [latitude](QlProbe& d) { EXPECT_NEAR(d.Data().m_Position.m_Position.m_Latitude, latitude, 1e-9); }},
        {"a damaged log without a reply is dropped unread", "", {bestpos.substr(0, 50) + "\x01" + bestpos.substr(51)},
         {0}, 2, [](QlProbe& d) { EXPECT_EQ(d.Data().m_Position.m_Position.m_Latitude, 0.0); }},
        {"a length of -20 is no frame: the reply behind it is read", vcPending, {negative + info}, {1}, 0,
         [](QlProbe& d) { EXPECT_EQ(d.GetDeviceInfo()[1], 'L'); }},
        {"a length above 300 is no frame", vcPending, {"$$VC" + QlBody({0x90, 0x01}) + info}, {1}, 0, nullptr},
        {"a whole frame without CR LF holds up nothing behind it", vcPending, {noEnd + info}, {1}, 0, nullptr},
        {"a log header announcing more than the buffer holds up nothing", vcPending,
         {std::string("\xAA\x44\x12\x1C\x2A\x00\x00\x00\xFF\xFF", 10) + info}, {1}, 0, nullptr},
        {"a bad XOR refuses the pending command", vcPending, {badSum}, {1}, 1, nullptr},
        {"a NAK refuses a pending packet", kDcolPending, {"\x15"}, {1}, 1, nullptr},
        {"an ACK accepts it", kDcolPending, {"\x06"}, {1}, 0, nullptr},
        {"a NAK byte while a \"$$\" command waits is skipped", vcPending, {"\x15"}, {0}, 2, nullptr},
        {"a reply followed by NMEA output still answers", vcPending, {info + gga}, {1}, 0, nullptr},
        {"\"+CSQ: \" 31 answers the signal query", QelmorFrame("GQ", QlBody({3})), {"+CSQ: 31,99\r\n"}, {1}, 0,
         nullptr},
        {"\"+CSQ: \" 99 does not", QelmorFrame("GQ", QlBody({3})), {"+CSQ: 99,99\r\n"}, {0}, 2, nullptr},
        {"a line without its end waits", "log versiona once",
         {"#VERSIONA,COM1,0;1,GPSCARD", ",\"QLN-1\"*00000000\r\n"}, {0, 1}, 0, nullptr},
        {"GGA sets the correction age", "", {gga}, {0}, 2,
         [](QlProbe& d) { EXPECT_NEAR(d.Data().m_Correction.m_Age, 1.0, 1e-9); }},
        {"packet 0x4B gives the board port", gnsssim::TrimblePacket(0x4A, ""),
         {gnsssim::TrimblePacket(0x4B, QlBody({0, 0, 0, 0, 0, 0, 3, 0}))}, {1}, 0,
         [](QlProbe& d) { EXPECT_EQ(d.GetBoardPortIndex(), 2); }},
    };
    for (const QlWalkCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new driver for each row, so that no bytes or data left by one case reach the next.
        QlProbe driver;
        driver.Pending(c.pending);
        int out = 2;
        for (std::size_t i = 0; i < c.chunks.size(); ++i)
            EXPECT_EQ(driver.Feed(c.chunks[i], out), c.results[i]) << "chunk " << i;
        // Feed presets the verdict before each chunk, so this is the last chunk's alone.
        EXPECT_EQ(out, c.verdict);
        if (c.check)
            c.check(driver);
    }
}

TEST(QelmorWalk, TheTestLogIsWholeByAnIndependentCrc)
{
    // crcmod (reflected 0x04C11DB7, start 0, no final XOR) over the BESTPOS
    // the walk repairs above gives its stored CRC.
    const std::string f = QlBestPos();
    // The CRC is stored low byte first, here as E5 97 4E D9. Without the unsigned casts D9 would
    // be sign-extended.
    const std::uint32_t stored = std::uint32_t(static_cast<unsigned char>(f[f.size() - 4])) |
                                 (std::uint32_t(static_cast<unsigned char>(f[f.size() - 3])) << 8) |
                                 (std::uint32_t(static_cast<unsigned char>(f[f.size() - 2])) << 16) |
                                 (std::uint32_t(static_cast<unsigned char>(f[f.size() - 1])) << 24);
    // The constant belongs to this exact log. A change to DefaultState or to the simulated BESTPOS
    // needs a new value, calculated outside the simulator, or the check is no longer independent.
    EXPECT_EQ(stored, 0xd94e97e5u);
}

TEST(QelmorWalk, AFullBufferOfOpenLinesAndBrokenHeadersStaysBounded)
{
    gnsstest::ServicesScope scope;
    QlProbe driver;
    driver.Pending(QelmorFrame("VC", ""));
    std::string junk;
    while (junk.size() < 4000)
        junk += "$$\x01\x02&&\xAA\x44\x12\x10\x00\x00\x00\x00\x00\xFF\x0F#GSA";
    int out = 2;
    // The junk must not answer the "VC" command, which stays pending for the real reply in the
    // next chunk.
    EXPECT_EQ(driver.Feed(junk, out), 0);
    QelmorReceiver sim;
    // The reply still comes through once the junk has gone.
    EXPECT_EQ(driver.Feed(std::string(2000, 'x') + QlAnswer(sim, "VC"), out), 1);
    EXPECT_EQ(out, 0);
}

// ---- GSOF ----

TEST(QelmorGsof, PagesJoinAndRecordsAreBounded)
{
    gnsstest::ServicesScope scope;
    QlProbe driver;
    int out = 2;
    // Three pages: the position counts only when the last has come.
    driver.Feed(gnsssim::GsofPage(5, 0, 2, QlTimeRecord(1, 7) + QlPositionRecord(47.25)), out);
    // The arguments are the transmission number, the page index and the index of the last page;
    // pages belong together by the first. Record 9 holds the DOP values, with HDOP second.
    driver.Feed(gnsssim::GsofPage(5, 1, 2, QlRecord(9, QlBe(1.5f) + QlBe(0.8f) + QlBe(1.2f))), out);
    // The position came in page 0, yet nothing may show while page 2 is outstanding.
    EXPECT_EQ(driver.Data().m_Position.m_Position.m_Latitude, 0.0);
    // An empty last page still completes the set. The result is 0 because no command is pending,
    // not because the page failed.
    EXPECT_EQ(driver.Feed(gnsssim::GsofPage(5, 2, 2, ""), out), 0);
    EXPECT_NEAR(driver.Data().m_Position.m_Position.m_Latitude, 47.25, 1e-9);
    EXPECT_EQ(driver.Data().m_Position.m_SolutionType, G2_SOLUTION_FIXED);
    // Compared as float because the record carries 4-byte floats, and 0.8f widened to double is
    // not equal to 0.8.
    EXPECT_FLOAT_EQ(float(driver.Data().m_Satellites.m_Hdop), 0.8f);

    // Flags 1 bit 0 clear: no solution, whatever flags 2 say.
    driver.Feed(gnsssim::GsofPage(6, 0, 0, QlTimeRecord(0, 7)), out);
    // The fixed solution of transmission 5 must not survive this one; page 0 with last page 0 is
    // complete by itself.
    EXPECT_EQ(driver.Data().m_Position.m_SolutionType, G2_SOLUTION_NONE);

    // A satellite count beyond its record and a record beyond the page.
    const std::string entry = QlBody({12, 0, 0x40, 0, 45, 0, 90, 160, 0, 0});
    // Record 34 announces 20 satellites but has room for a single 10-byte entry. The record after
    // it claims 200 bytes with two left in the page, so reading must stop there.
    driver.Feed(gnsssim::GsofPage(7, 0, 0, QlRecord(34, QlBody({20}) + entry) + QlBody({2, 200, 1, 2})), out);
    EXPECT_EQ(driver.Data().m_Satellites.GetCount(), 1);
    // A page without its page bytes.
    EXPECT_EQ(driver.Feed(gnsssim::TrimblePacket(0x40, QlBody({1})), out), 0);
}

// ---- "$$" replies ----

struct QlReplyCase {
    const char* name;
    std::string pending;
    std::string reply;
    // 1 when the reply answers the pending command, whether it accepts or refuses it; 0 when it is
    // passed over, and then the verdict stays 2.
    int result;
    int verdict;
};

TEST(QelmorReplies, LettersAndPendingCommandDecide)
{
    gnsstest::ServicesScope scope;
    // A "GB" with a body selects a mount point, while an empty one asks for the source table. The
    // same reply byte 2 therefore accepts this command but is no answer to the empty one.
    const std::string mount = QelmorFrame("GB", QlBody({0}) + std::string(30, 'M'));
    // The pending body matters as much as the letters. An empty "VC" reply confirms a "VC" that
    // carried data, whereas an empty "VC" asks for the device information and refuses a 10-byte
    // body as too short.
    const QlReplyCase cases[] = {
        {"VC write confirmed", QelmorFrame("VC", "1234567"), QelmorFrame("VC", ""), 1, 0},
        {"VC too short", QelmorFrame("VC", ""), QelmorFrame("VC", std::string(10, '\0')), 1, 1},
        {"GB mount point accepted", mount, QelmorFrame("GB", QlBody({2})), 1, 0},
        {"GB refused", mount, QelmorFrame("GB", QlBody({0})), 1, 1},
        {"GB otherwise no reply", QelmorFrame("GB", ""), QelmorFrame("GB", QlBody({2})), 0, 2},
        {"GQ to its query", QelmorFrame("GQ", QlBody({0})), QelmorFrame("GQ", QlBody({0})), 1, 0},
        {"GK on", QelmorFrame("GK", QlBody({1})), QelmorFrame("GK", QlBody({1})), 1, 0},
        {"GK other value", QelmorFrame("GK", QlBody({1})), QelmorFrame("GK", QlBody({7})), 1, 1},
        {"GT link up", QelmorFrame("GT", ""), QelmorFrame("GT", QlBody({1})), 1, 0},
        {"GT link down", QelmorFrame("GT", ""), QelmorFrame("GT", QlBody({0})), 1, 1},
        {"GT not asked", QelmorFrame("VC", ""), QelmorFrame("GT", QlBody({1})), 0, 2},
        {"FD done", QelmorFrame("FD", ""), QelmorFrame("FD", QlBody({0})), 1, 0},
        {"FC started", QelmorFrame("FC", "RAW0"), QelmorFrame("FC", QlBody({0})), 1, 0},
        {"FC refused", QelmorFrame("FC", "RAW0"), QelmorFrame("FC", QlBody({3})), 1, 1},
        {"unknown letters", QelmorFrame("VC", ""), QelmorFrame("ZZ", QlBody({0})), 0, 2},
        {"&& frames as $$", QelmorFrame("FS", ""), QelmorFrame("FS", QlBody({0}), '&'), 1, 0},
    };
    for (const QlReplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        QlProbe driver;
        driver.Pending(c.pending);
        int out = 2;
        EXPECT_EQ(driver.Feed(c.reply, out), c.result);
        EXPECT_EQ(out, c.verdict);
    }
}

TEST(QelmorReplies, DeviceInformationFillsTheReceiverTexts)
{
    gnsstest::ServicesScope scope;
    QelmorReceiver sim;
    QlProbe driver;
    driver.Pending(QelmorFrame("VC", ""));
    int out = 2;
    ASSERT_EQ(driver.Feed(QlAnswer(sim, "VC"), out), 1);
    EXPECT_EQ(out, 0);
    const G2DataHardware& h = driver.GetHardware();
    EXPECT_EQ(h.m_GroupA[0], CString(L"7.8V (64%)"));
    EXPECT_EQ(h.m_GroupB[0], CString(L"3.5"));
    EXPECT_EQ(h.m_GroupB[1], CString(L"2.1"));
    EXPECT_EQ(h.m_GroupB[2], CString(L"2026-03-14"));
    EXPECT_EQ(h.m_GroupB[3], CString(L"QL70412"));
    EXPECT_EQ(h.m_GroupB[4], CString(L"Modem type 2 (v1.2)"));
    const auto block = driver.GetDeviceInfo();
    EXPECT_EQ(block[G2Qelmor::RADIO_CHANNEL], 3);
    // 0x81 is above 127, so this also proves that the block's bytes are read as unsigned.
    EXPECT_EQ(block[G2Qelmor::RADIO_POWER], 0x81);
}

TEST(QelmorReplies, FilePagesGiveNamesDatesAndSizesUntilTheListEnds)
{
    gnsstest::ServicesScope scope;
    QelmorReceiver sim;
    // Sizes are in bytes here and in KB in the driver's list: 204800 / 1024 = 200. The second name
    // is shorter and has no extension, and its date lies before 2000.
    sim.SetFiles({{"RAW00001.DAT", 204800, 2026, 3, 12, 8, 30, 4}, {"BASE", 1536100, 1999, 12, 31, 23, 59, 58}});
    QlProbe driver;
    driver.Pending(QelmorFrame("FM", QlBody({8, 0, 0})));
    int out = 2;
    EXPECT_EQ(driver.Feed(QlAnswer(sim, "FM", QlBody({8, 0, 0})), out), 1);
    // Verdict 0 keeps the listing going.
    EXPECT_EQ(out, 0);   // ask for the next page
    G2DataFileList& files = driver.GetFileList();
    ASSERT_EQ(files.GetCount(), 2);
    EXPECT_EQ(files.GetAt(0)->m_Name, CString(L"RAW00001.DAT"));
    EXPECT_EQ(files.GetAt(0)->m_Size, 200);
    EXPECT_EQ(files.GetAt(0)->m_Time, COleDateTime(2026, 3, 12, 8, 30, 4));
    EXPECT_EQ(files.GetAt(1)->m_Name, CString(L"BASE"));
    EXPECT_EQ(files.GetAt(1)->m_Size, 1500);   // 1500.1 KB
    EXPECT_EQ(files.GetAt(1)->m_Time, COleDateTime(1999, 12, 31, 23, 59, 58));
    // The short page ends the list.
    EXPECT_EQ(driver.Feed(QlAnswer(sim, "FM", QlBody({8, 2, 0})), out), 1);
    // Here 1 means the end of the list, not a refusal. The request started at 2, behind the two
    // files already listed.
    EXPECT_EQ(out, 1);
    // A receiver that starts again: the repeated file ends it.
    sim.SetFileListWraps(true);
    EXPECT_EQ(driver.Feed(QlAnswer(sim, "FM", QlBody({8, 2, 0})), out), 1);
    EXPECT_EQ(out, 1);
    // The repeated file ends the listing without being added a second time.
    EXPECT_EQ(files.GetCount(), 2);
}

// ---- Text lines ----

TEST(QelmorText, RepliesSourceTableAndErrors)
{
    gnsstest::ServicesScope scope;
    // The wording of both command and line decides: "<OK" answers a log or assignall command but
    // not freset, which the invalid message error does refuse. With nothing pending, an error line
    // answers nothing.
    struct Case {
        const char* pending;
        const char* line;
        int result, verdict;
    } cases[] = {
        {"log bestposb ontime 1.0\r\n", "<OK\r\n", 1, 0},
        {"assignall gps auto\r\n", "<OK\r\n", 1, 0},
        {"log versiona once\r\n", "#VERSIONA,COM1,0;1\r\n", 1, 0},
        {"freset\r\n", "<OK\r\n", 0, 2},
        {"freset\r\n", "<ERROR:Invalid Message ID\r\n", 1, 1},
        {"", "<ERROR:Invalid Message ID\r\n", 0, 2},
        {"log psrdopb ontime 1.0\r\n", "<ERROR:Invalid Parameter\r\n", 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pending) + " / " + c.line);
        QlProbe driver(0x80480001);
        driver.Pending(c.pending);
        int out = 2;
        EXPECT_EQ(driver.Feed(c.line, out), c.result);
        EXPECT_EQ(out, c.verdict);
    }
    // "$$" pending: the error line is not its answer.
    QlProbe driver(0x80480001);
    driver.Pending(QelmorFrame("VC", ""));
    int out = 2;
    EXPECT_EQ(driver.Feed("<ERROR:Invalid Message ID\r\n", out), 0);

    // The source table the modem relays, in uneven chunks.
    QelmorReceiver sim;
    // Switches the modem on in the simulator before the table is asked for; the reply is not fed
    // to the driver.
    QlAnswer(sim, "GK", QlBody({1}));
    const std::string table = QlAnswer(sim, "GB");
    driver.Pending(QelmorFrame("GB", ""));
    // The first 47 bytes do not complete the table, so the command stays unanswered and the driver
    // must keep them for the next chunk.
    EXPECT_EQ(driver.Feed(table.substr(0, 47), out), 0);
    EXPECT_EQ(driver.Feed(table.substr(47), out), 1);
    EXPECT_EQ(out, 0);
    // Both entries arrive once each: the cut neither loses a line nor makes one count twice.
    EXPECT_EQ(driver.Table().GetCount(), 2);
}

}   // namespace
