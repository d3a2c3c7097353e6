// The extended SET/GET driver against a scripted receiver on the driver's
// clock: the frames cut from the byte stream (split, overlong, stuck or
// spoilt frames among them), the replies and values, the session's
// transcripts, the correction link with its bounded waits and refused
// values, and the L-band service, RTK options and sensor.
#include "KestrinTranscript.h"

#include "G2Kestrin2.h"
#include "G2Time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace kestrintest;
using K2Probe = KsProbeOf<G2Kestrin2>;
using K2Rig = KsRigOf<K2Probe>;
using K2Lines = std::vector<std::string>;

constexpr unsigned kK2Novatel = kestrin2::MODEL_KESTRIN_C;   // binary logs
constexpr unsigned kK2Older = kestrin2::MODEL_KESTRIN_A;
constexpr unsigned kK2Lumbrac = 0x02000020;                 // GGA, bytes up to 0xFF in lines
constexpr unsigned kK2Lite = kestrin2::MODEL_LUMBRAC_LITE;

bool K2Has(const K2Lines& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::size_t K2Count(const K2Lines& lines, const std::string& line)
{
    return std::size_t(std::count(lines.begin(), lines.end(), line));
}

// Builds a 72-byte position body and has KsBinary wrap it as log 42. Offset 0 is the solution
// status, 0 meaning computed. Offset 4 is the position type, and 50 must come out as a fixed
// solution. Three doubles follow from offset 8: latitude, longitude and height. Byte 65 is the
// count of satellites used. The body is zeroed first, so the remaining fields read as zero.
std::string K2BestPos(double latitude)
{
    std::string b(72, '\0');
    KsPut(b, 0, std::uint32_t(0));
    KsPut(b, 4, std::uint32_t(50));
    KsPut(b, 8, latitude);
    KsPut(b, 16, 8.5);
    KsPut(b, 24, 400.0);
    b[65] = 12;
    return KsBinary(42, b);
}

// The coordinates are in degrees and minutes: 4722.6132 is 47 + 22.6132/60 = 47.376887 degrees.
// The height comes in two parts, 408.251 above the geoid and 47.402 of geoid separation. Only the
// quality digit and the optional correction age vary between calls.
std::string K2Gga(int quality, const std::string& age = "")
{
    return "$GPGGA,100000.00,4722.6132,N,00832.5016,E," + std::to_string(quality) +
           ",12,0.9,408.251,M,47.402,M," + age + ",0042*00\r\n";
}

// ---- Frames ----

TEST(Kestrin2Frames, BestPosSplitOverTwoChunksIsParsedOnceAndRemovedWithItsCrc)
{
    K2Rig rig(kK2Novatel);
    const std::string log = K2BestPos(47.25);
    // With a 28-byte header the latitude occupies bytes 36 to 43, so it has already arrived in
    // these 50 bytes. The zero expected next shows that the parser waits for the whole log and
    // does not read fields as they come in.
    rig.driver.Feed(log.substr(0, 50));
    EXPECT_EQ(rig.driver.Working().m_Position.m_Position.m_Latitude, 0.0);
    EXPECT_EQ(rig.driver.GetFrameFill(), 50);
    rig.driver.Feed(log.substr(50));
    EXPECT_DOUBLE_EQ(rig.driver.Working().m_Position.m_Position.m_Latitude, 47.25);
    EXPECT_EQ(rig.driver.Working().m_Position.m_SolutionType, G2_SOLUTION_FIXED);
    // The CRC follows the body. If only header and body were removed, its four bytes would remain
    // here and be taken for the start of the next frame.
    EXPECT_EQ(rig.driver.GetFrameFill(), 0);
}

TEST(Kestrin2Frames, OverlongCallKeepsItsLastBytes)
{
    K2Rig rig(kK2Novatel);
    // One byte more than the buffer holds. The letters contain no frame start and no line end, so
    // nothing is consumed and only the size limit can remove bytes. The distinct 'Z' and 'B' at
    // the front show exactly how many were dropped: 'B' in first place means one.
    std::string call(G2Kestrin2::kFrameBufferSize + 1, 'A');
    call[0] = 'Z';
    call[1] = 'B';
    rig.driver.Feed(call);
    ASSERT_EQ(rig.driver.GetFrameFill(), G2Kestrin2::kFrameBufferSize);
    EXPECT_EQ(rig.driver.GetFrameBytes()[0], 'B');
    // Older bytes make way for new ones: the buffer keeps its newest 40,000.
    rig.driver.Feed("CD");
    EXPECT_EQ(rig.driver.GetFrameFill(), G2Kestrin2::kFrameBufferSize);
    EXPECT_EQ(rig.driver.GetFrameBytes()[G2Kestrin2::kFrameBufferSize - 1], 'D');
}

TEST(Kestrin2Frames, HighByteKeptByLumbracAndDiscardsTheLineForOlderKestrin)
{
    // The literal is split after \xB0 because a hex escape takes every hex digit that follows, and
    // the C would become part of it. The value is four characters: A, B, 0xB0 and C.
    const std::string line = KsReply("@GNSS,GET,DEVICE.INFO.SERIAL,OK,AB\xB0" "C");
    for (unsigned model : {kK2Lumbrac, kK2Older}) {
        SCOPED_TRACE(model);
        K2Rig rig(model);
        rig.driver.SetPending("GET,DEVICE.INFO.SERIAL");
        // A kept line answers the pending command and gives 1. A discarded line gives 0 and stores
        // nothing, not even the two good characters ahead of the high byte.
        EXPECT_EQ(rig.driver.Feed(line), model == kK2Lumbrac ? 1 : 0);
        EXPECT_EQ(rig.driver.Texts().m_GroupB[0].GetLength(), model == kK2Lumbrac ? 4 : 0);
    }
}

// Frames that could never complete used to hold up every later position
// until 40,000 bytes had pushed them out; now they lose their first byte
// and the next log is read at once. Unusable runs go in one move, and a
// single one at the end waits as it would byte by byte.
TEST(Kestrin2Frames, FramesThatCannotCompleteNoLongerStallTheStream)
{
    // A binary header with its three sync bytes, header length 28 in byte 3, message number 42 in
    // byte 4 and the body length in bytes 8 and 9, low byte first. A body of 49968 needs 28 +
    // 49968 + 4 = 50000 bytes with its CRC, which the 40,000-byte buffer can never hold, so
    // waiting for the rest would never end.
    std::string huge(28, '\0');
    huge[0] = char(0xAA), huge[1] = 0x44, huge[2] = 0x12, huge[3] = 28, huge[4] = 42;
    huge[8] = char(49968 & 0xFF), huge[9] = char(49968 >> 8);
    // The same sync bytes and message number, but with a header length of 12 and a body of 10.
    // This frame would fit the buffer easily, so it can only be turned down for its header length.
    std::string shortHeader = huge;
    shortHeader[3] = 12;
    shortHeader[8] = 10, shortHeader[9] = 0;
    const struct {
        const char* name;
        std::string junk;
    } cases[] = {
        {"length zero", "@GERTCM1021,0,*00\r\n"},
        {"length not a number", "@GERTCM1021,1X,A*00\r\n"},
        {"wrong tail", "@GERTCM1021,4,ABCDxx00\r\n"},
        {"no commas", "@GERTCM1021000000000000000000000000\r\n"},
        {"binary log longer than the buffer", huge},
        {"header shorter than 20", shortHeader},
        {"run of control bytes", std::string("\x01\x02\x03\x04\x05", 5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        K2Rig rig(kK2Novatel);
        // Junk and log arrive in one call, so the parser has to get past the junk and read the log
        // without being prompted by further data. The empty buffer checked below shows that
        // nothing of the junk stays behind.
        rig.driver.Feed(c.junk + K2BestPos(46.5));
        EXPECT_DOUBLE_EQ(rig.driver.Working().m_Position.m_Position.m_Latitude, 46.5);
        EXPECT_EQ(rig.driver.GetFrameFill(), 0);
    }
    K2Rig rig(kK2Novatel);
    // No frame follows this time. The first two bytes go, while the last one stays because the
    // byte after it is not yet known.
    rig.driver.Feed(std::string("\x01\x02\x03", 3));
    EXPECT_EQ(rig.driver.GetFrameFill(), 1);
}

TEST(Kestrin2Frames, RtcmFrameIsConsumedWholeAndTheNextLineRead)
{
    K2Rig rig(kK2Lumbrac);
    // The payload holds a CR LF, a zero byte and the first two bytes of a binary sync. A parser
    // that looked for line ends or sync bytes inside it would cut the frame short, so it has to
    // step over the payload by the declared length of 10. The explicit size is needed here too,
    // since the string constructor would otherwise stop at the zero byte.
    const std::string payload("\x3F\xD0\x01\x02\x03\r\n\x00\xAA\x44", 10);
    rig.driver.Feed("@GERTCM1021,10," + payload + "*5A\r\n" + K2Gga(4));
    // Only the line's LF waits, as a lone byte that starts nothing does.
    EXPECT_EQ(rig.driver.GetFrameFill(), 1);
    EXPECT_EQ(rig.driver.Working().m_Position.m_SolutionType, G2_SOLUTION_FIXED);
}

// ---- Lines ----

TEST(Kestrin2Lines, GetRepliesStoreOnlyWhatTheyAccept)
{
    // An error still answers the pending command, so Feed returns 1 in all three cases and only
    // the verdict separates them: 0 for OK, 1 for ERROR. The starting value 2 is neither, which
    // shows that Feed really wrote the verdict. After an error the mask keeps its earlier value,
    // here 0.
    const struct {
        const char* status;
        int verdict, bit;
    } cases[] = {{"OK,ENABLE", 0, 0x40}, {"OK,DISABLE", 0, 0}, {"ERROR,1", 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        K2Rig rig(kK2Lumbrac);
        rig.driver.SetPending("GET,GPS.SBAS");
        int verdict = 2;
        EXPECT_EQ(rig.driver.Feed(KsReply(std::string("@GNSS,GET,GPS.SBAS,") + c.status), verdict), 1);
        EXPECT_EQ(verdict, c.verdict);
        EXPECT_EQ(rig.driver.GetConstellationMask(), c.bit);
    }
    // A reply to another command stores its value but answers nothing.
    K2Rig rig(kK2Lumbrac);
    rig.driver.SetPending("GET,GPS.GLONASS");
    EXPECT_EQ(rig.driver.Feed(KsReply("@GNSS,GET,GPS.SBAS,OK,ENABLE")), 0);
    EXPECT_EQ(rig.driver.GetConstellationMask(), 0x40);
}

TEST(Kestrin2Lines, WiFiScanWaitsForTheSecondReplyAndKeepsTheNamesCase)
{
    K2Rig rig(kK2Lumbrac);
    rig.driver.SetPending("GET,DEVICE.WIFI.SCANLIST");
    int verdict = 2;
    // The first reply carries only a number. Feed counts it as belonging to the command but leaves
    // the verdict at 2, so the caller has to keep waiting for the names.
    EXPECT_EQ(rig.driver.Feed(KsReply("@GNSS,GET,DEVICE.WIFI.SCANLIST,OK,2"), verdict), 1);
    EXPECT_EQ(verdict, 2);
    EXPECT_EQ(rig.driver.Feed(KsReply("@GNSS,GET,DEVICE.WIFI.SCANLIST,OK,FieldNet|Caf\xE9|Office-5G"), verdict), 1);
    EXPECT_EQ(verdict, 0);
    // Three names were sent and two are kept: the one with the byte 0xE9 is left out of the list,
    // and the name after it moves up to index 1.
    ASSERT_EQ(rig.driver.GetWiFiList().GetCount(), 2);
    EXPECT_EQ(rig.driver.GetWiFiList().GetNameAt(0), CString(L"FieldNet"));
    EXPECT_EQ(rig.driver.GetWiFiList().GetNameAt(1), CString(L"Office-5G"));
}

TEST(Kestrin2Lines, GgaQualityToSolutionType)
{
    // Pairs of GGA quality and expected solution type. Qualities 3 and 4 both count as fixed, 7 is
    // treated like 1, and 0, 6 and 8 share the type 2. One rig serves all rows, so each line must
    // also replace the type left by the one before.
    const int cases[][2] = {{1, 8},      {2, 0x20}, {3, 0x8000}, {4, 0x8000}, {5, 0x800},
                            {7, 8},      {9, 0x40}, {0, 2},      {6, 2},      {8, 2}};
    K2Rig rig(kK2Lumbrac);
    for (const auto& c : cases) {
        rig.driver.Feed(K2Gga(c[0]));
        EXPECT_EQ(rig.driver.Working().m_Position.m_SolutionType, c[1]) << "quality " << c[0];
    }
    EXPECT_NEAR(rig.driver.Working().m_Position.m_Position.m_Latitude, 47.376887, 1e-6);
    // The stored height is above the ellipsoid, the sum of the two GGA fields: 408.251 + 47.402 =
    // 455.653.
    EXPECT_NEAR(rig.driver.Working().m_Position.m_Position.m_Height, 408.251 + 47.402, 1e-9);
}

TEST(Kestrin2Lines, BestPosTextOnlyWhileTheBoardDeliversPositions)
{
    const std::string line =
        "#BESTPOSA,COM1,0,55.0,FINESTEERING,2400,345600.000,02000000,cdba,16809;SOL_COMPUTED,NARROW_FLOAT,"
        "47.1,8.2,455.6,47.4,WGS84,0.008,0.007,0.015,\"42\",1.000,0.000,24,20,20,20,00,02,11,33*12345678\r\n";
    K2Rig rig(kK2Novatel);
    // Before the receiver is configured this line must change nothing. The same text is fed again
    // afterwards, so the configuration alone makes the difference.
    rig.driver.Feed(line);
    EXPECT_EQ(rig.driver.Working().m_Position.m_Position.m_Latitude, 0.0);
    // The Kestrin configuration switches positions to the board's logs.
    rig.driver.ConfigureReceiver();
    rig.driver.Feed(line);
    EXPECT_DOUBLE_EQ(rig.driver.Working().m_Position.m_Position.m_Latitude, 47.1);
    EXPECT_EQ(rig.driver.Working().m_Position.m_SolutionType, G2_SOLUTION_FLOAT);
    // The station name is quoted in the log and stored without its quotes.
    EXPECT_EQ(rig.driver.Working().m_Correction.m_StationId, CString(L"42"));
}

TEST(Kestrin2Lines, BoardKindsAdaptTheModelsCapabilities)
{
    // linksAdded is OR-ed into the model's link modes, while formats is the complete mask expected
    // afterwards. Kind 1 loses the bits 0x1000 and 0x400, leaving 0x280F. Kinds 2 and 3 end with
    // 0x800 alone. The unknown board in the last row leaves both masks as they were.
    const struct {
        const char* board;
        int kind;
        int linksAdded, formats;
    } cases[] = {
        {"NOVATEL OEM729", 1, 0, 0x3C0F & ~0x1400},
        {"P328", 2, 0x18000, 0x800},
        {"UB4B0-BD990", 3, 0x2000, 0x800},
        {"GNSS-X", 0, 0, 0x3C0F},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.board);
        K2Rig rig(0x80400100);
        // The masks have to be in place before the reply is fed, because the reply modifies the
        // active model's record. For P328 the links become 0x440F | 0x18000 = 0x1C40F.
        rig.config.ChangeActiveModel([](GNSSModelRecord& m) {
            m.LinkModes = 0x440F;
            m.CorrectionFormats = 0x3C0F;
        });
        rig.driver.Feed(KsReply(std::string("@GNSS,GET,GPS.INFO.MODEL,OK,") + c.board));
        EXPECT_EQ(rig.driver.GetBoardKind(), c.kind);
        EXPECT_EQ(rig.config.CopyActiveModel().LinkModes, 0x440F | c.linksAdded);
        EXPECT_EQ(rig.config.CopyActiveModel().CorrectionFormats, c.formats);
    }
}

TEST(Kestrin2Lines, PowerLevelsAndAvailableLinks)
{
    // One number is a single battery, and a bar separates batteries A and B. An empty part after
    // the bar is shown as 0% and not left out.
    const struct {
        const char* value;
        const wchar_t* text;
    } levels[] = {{"78", L"78%"}, {"80|65", L"A:80% B:65%"}, {"80|", L"A:80% B:0%"}};
    for (const auto& l : levels) {
        K2Rig rig(kK2Lumbrac);
        rig.driver.Feed(KsReply(std::string("@GNSS,GET,DEVICE.POWER_LEVEL,OK,") + l.value));
        EXPECT_EQ(rig.driver.Texts().m_GroupA[1], CString(l.text)) << l.value;
    }
    K2Rig rig(kK2Lumbrac);
    rig.config.ChangeActiveModel([](GNSSModelRecord& m) { m.LinkModes = 0x440F; });
    rig.driver.Feed(KsReply("@GNSS,GET,DEVICE.AVAILABLE_DATALINK,OK,UHF|BLUE"));
    // The reply names the links that exist, and the bits of missing ones are cleared from the
    // model: 0x440F without 0x4008 and 0x2 leaves 0x0405.
    EXPECT_EQ(rig.config.CopyActiveModel().LinkModes, 0x440F & ~(0x4008 | 0x2));
}

// ---- Session ----

TEST(Kestrin2Session, LiteModelHandshakeConfigurationAndOutputs)
{
    K2Rig rig(kK2Lite);
    int calls = 0;
    // The first query gets no answer at all and later ones are accepted, so InitConnection has to
    // repeat the same question once before it succeeds.
    rig.clock.SetScript([&](const std::string& c) { return ++calls == 1 ? K2Lines{} : K2Lines{KsAccept(c)}; });
    EXPECT_EQ(rig.driver.InitConnection(), 1);
    // Sent() returns the commands since the previous call and empties the record. Each comparison
    // therefore covers one step, and the order of these calls matters.
    EXPECT_EQ(rig.Sent(), (K2Lines{"GET,GPS.INFO.MODEL", "GET,GPS.INFO.MODEL"}));
    rig.clock.SetScript(nullptr);
    EXPECT_EQ(rig.driver.ConfigureReceiver(), 1);
    const K2Lines sent = rig.Sent();
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(K2Lines(sent.begin(), sent.begin() + 3), (K2Lines{"UNLOGALL", "SET,NETWORK.UPLOADGGA,0", "GETALL"}));
    EXPECT_FALSE(K2Has(sent, "SET,DEVICE.ANT_HEIGHT,0"));
    rig.driver.StartDataOutput();
    EXPECT_EQ(rig.Sent(), (K2Lines{"LOGALL"}));
    EXPECT_EQ(rig.driver.CanResetRtk(), 0);
}

TEST(Kestrin2Session, AutoConnectNovatelBoardWithoutVorastelAnswer)
{
    K2Rig rig(0x40000400);
    // Bit 0x1000 is set on purpose, so that its absence further down shows that the unanswered
    // VORASTEL query removed it.
    rig.config.ChangeActiveModel([](GNSSModelRecord& m) { m.LinkModes = 0x140F; });
    rig.clock.SetScript([&](const std::string& c) {
        // The board's name arrives within the answer to GETALL. It makes this a NovAtel board, and
        // the later steps of the configuration depend on it.
        if (c == "GETALL")
            return K2Lines{KsReply("@GNSS,GET,GPS.INFO.MODEL,OK,NOVATEL OEM7")};
        if (c == "GET,VORASTEL.INFO.PAC")
            return K2Lines{};
        return K2Lines{KsAccept(c)};
    });
    rig.driver.ConfigureReceiver();
    const auto timeouts = rig.clock.Timeouts();
    const K2Lines sent = rig.Sent();
    const auto at = std::find(sent.begin(), sent.end(), "GET,VORASTEL.INFO.PAC");
    ASSERT_NE(at, sent.end());
    // Both lists follow the order of the commands, so the query's index in one finds its timeout
    // in the other. This query is given 15 s.
    EXPECT_EQ(timeouts[std::size_t(at - sent.begin())], 15000u);
    EXPECT_TRUE(K2Has(sent, "SET,GPS.COMMAND,\"UNDULATION USER 0\""));
    EXPECT_EQ(rig.config.CopyActiveModel().LinkModes & 0x1000, 0);
    EXPECT_EQ(rig.driver.GetPositionSource(), 1);
    rig.driver.StartDataOutput();
    EXPECT_TRUE(K2Has(rig.Sent(), "LOG,GGA,ONTIME,1HZ"));
}

TEST(Kestrin2Session, AgeLimitModelsTimeoutByArtk)
{
    for (int artk : {1, 0}) {
        K2Rig rig(0x02000010);
        // The option must be set before ConfigureReceiver, which chooses the timeout from it: 6
        // when it is 1, 30 when it is 0.
        rig.driver.GetLBandConfig().m_Value2[0] = artk;
        rig.driver.ConfigureReceiver();
        const K2Lines sent = rig.Sent();
        const auto at = std::find(sent.begin(), sent.end(), artk ? "SET,GPS.RTKTIMEOUT,6" : "SET,GPS.RTKTIMEOUT,30");
        ASSERT_NE(at, sent.end()) << artk;
        // The age command has to come directly after the timeout, whichever of the two values was
        // chosen.
        EXPECT_EQ(*(at + 1), "SET,GPS.COMMAND,\"$JAGE,1200\"");
    }
}

TEST(Kestrin2Session, PortOutputNamesEveryLogInOrder)
{
    K2Rig rig(kK2Lumbrac);
    // The slots do not follow the order of the receiver's list: slot 1 is GGA, which goes out
    // first. The code 16 stands for 1000 ms. Logs with a zero interval are still named with :0,
    // which turns off what an earlier setup left on. The baud is a code as well, 0x40000 for
    // 57600.
    const int intervals[9] = {0, 16, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(rig.driver.ConfigurePortOutput(0, 2, 0x40000, intervals), 1);
    const K2Lines sent = rig.Sent();
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(sent[0], "SET,DEVICE.LOGLIST,GGA:1000|GSA:0|GSV:0|ZDA:0|GST:0|GLL:0|RMC:0|VTG:0|GEDOP:0|GEREF:0|GESNR:0|GEVCV:0");
    EXPECT_EQ(sent[1], "SET,EXTERNAL.BAUD,57600");
    EXPECT_EQ(sent[2], "SET,DEVICE.CUR_DATALINK,NO_DATALINK");
    // Read back: the receiver's list and baud in the page's order.
    rig.clock.SetScript([](const std::string& c) {
        if (c == "GET,DEVICE.LOGLIST")
            return K2Lines{KsAccept(c, "GGA:1000|GSA:0|GSV:5000|ZDA:2000|GST:0|GLL:0|RMC:0|VTG:0")};
        if (c == "GET,EXTERNAL.BAUD")
            return K2Lines{KsAccept(c, "57600")};
        return K2Lines{KsAccept(c)};
    });
    int a = -1, b = -1, baud = 0, read[9] = {};
    EXPECT_EQ(rig.driver.GetPortOutput(a, b, baud, read), 1);
    EXPECT_EQ(baud, 0x40000);
    // The three non-zero intervals of the reply return as codes in slots 0, 1 and 3. GGA's 1000
    // becomes 16 again in slot 1, the reverse of what was sent above.
    EXPECT_EQ(read[0], 32);
    EXPECT_EQ(read[1], 16);
    EXPECT_EQ(read[3], 64);
}

TEST(Kestrin2Session, RecordingGivesUpAfterSixStartingStatuses)
{
    K2Rig rig(kK2Lumbrac);
    // The status stays at 503 for good, so only the driver's own limit can end the loop.
    rig.clock.SetScript([](const std::string& c) {
        if (c == "GET,DEVICE.RECORD.STATUS")
            return K2Lines{KsAccept(c, "503")};
        return K2Lines{KsAccept(c)};
    });
    char name[] = "PT1";
    EXPECT_EQ(rig.driver.StartRawLogging(name, 16, 4), 0);
    const K2Lines sent = rig.Sent();
    EXPECT_EQ(sent[1], "SET,DEVICE.RECORD.INTERVAL,1S");
    EXPECT_TRUE(K2Has(sent, "SET,DEVICE.RECORD.RINEX,RINEX3"));
    EXPECT_EQ(K2Count(sent, "GET,DEVICE.RECORD.STATUS"), 7u);
    // After the seventh query the driver sends a stop before it returns 0, so a recording that
    // starts late does not go on unnoticed.
    EXPECT_EQ(sent.back(), "SET,DEVICE.RECORD.STOPRECORD");
}

TEST(Kestrin2Session, BaseInformationAskedOnceInTwentySix)
{
    K2Rig rig(kK2Lumbrac);
    std::vector<int> asked;
    for (int call = 1; call <= 27; ++call) {
        rig.driver.QueryBaseInfo();
        // Reading Sent() on each turn also empties it, so a call is listed only if it sent
        // something itself. Calls 2 to 26 stay silent, and the loop runs to 27 to catch the second
        // query.
        if (!rig.Sent().empty())
            asked.push_back(call);
    }
    EXPECT_EQ(asked, (std::vector<int>{1, 27}));
}

TEST(Kestrin2Session, DayOfYearOfALeapYearsLastDay)
{
    EXPECT_EQ(GetDayOfYear(COleDateTime(2024, 12, 31, 12, 0, 0)), 366);
    EXPECT_EQ(GetDayOfYear(COleDateTime(2023, 12, 31, 12, 0, 0)), 365);
}

// ---- Correction link ----

TEST(Kestrin2Link, RadioKeys)
{
    K2Rig rig(0x02000080);   // a model with the spacing matrix
    rig.driver.Feed(KsReply("@GNSS,GET,RADIO.AVAILABLE_MODE,OK,0|18|21"));
    rig.driver.Feed(KsReply("@GNSS,GET,RADIO.MODE,OK,21"));
    // Each protocol number is a bit of the mask: 1 << 21 and 1 << 0 give 0x200001. Number 18 was
    // in the reply too but is not taken over, or 0x40000 would be set.
    EXPECT_EQ(rig.driver.GetRadioProtocolMask(), 0x200001);
    EXPECT_EQ(rig.driver.Radio().GetSelectedProtocolName(), CString(L"SATEL-8FSK"));
    // For this model the second key is the channel spacing, and which spacings are allowed depends
    // on the protocol: 21 takes 25000 but not 12500.
    EXPECT_TRUE(rig.driver.Radio().IsSecondKeyAllowed(21, 25000));
    EXPECT_FALSE(rig.driver.Radio().IsSecondKeyAllowed(21, 12500));
    rig.driver.Feed(KsReply("@GNSS,GET,RADIO.CALLSIGN,OK,1|10|ABC"));
    EXPECT_EQ(rig.driver.Radio().GetCallSignMessage(), CString(L"ABC"));
    EXPECT_EQ(rig.driver.Radio().GetCallSignInterval(), 10);
    // The reply carries the interval 10 and the text but no maximum, so the 30 comes from the
    // driver.
    EXPECT_EQ(rig.driver.Radio().GetCallSignMaximum(), 30);
}

TEST(Kestrin2Link, WaitsForTheNetworkAreBounded)
{
    {
        // Wi-Fi: 20 status queries 4 s apart, then the failure.
        K2Rig rig(kK2Lumbrac);
        rig.profile->Correction.Mode = 0x4000;
        std::strcpy(rig.profile->WiFi.SSID, "FieldNet");
        rig.clock.SetScript([](const std::string& c) {
            return K2Lines{KsAccept(c, c == "GET,DEVICE.WIFI.STATUS" ? "DISCONNECT" : "1")};
        });
        EXPECT_EQ(rig.driver.SetupDataLink(1, 0, nullptr), 0);
        const auto pauses = rig.clock.Pauses();
        // Twenty queries have 19 gaps, so there is no pause after the last one and the wait ends
        // after 19 x 4 = 76 s on the driver's clock.
        EXPECT_EQ(std::count(pauses.begin(), pauses.end(), 4000u), 19);
        EXPECT_EQ(K2Count(rig.Sent(), "GET,DEVICE.WIFI.STATUS"), 20u);
    }
    {
        // NTRIP client: 60 signal queries, then the message.
        K2Rig rig(kK2Lumbrac);
        rig.profile->Correction.Mode = 8;
        rig.profile->Mobile.Mode = 0x10;
        // Every other command is accepted, so the signal level of 0 is what makes the setup fail.
        rig.clock.SetScript([](const std::string& c) {
            return K2Lines{KsAccept(c, c == "GET,NETWORK.SIGNAL_LEVEL" ? "0" : "1")};
        });
        EXPECT_EQ(rig.driver.SetupDataLink(1, 0, nullptr), 0);
        EXPECT_EQ(K2Count(rig.Sent(), "GET,NETWORK.SIGNAL_LEVEL"), 60u);
        ASSERT_FALSE(rig.scope.services.errors.empty());
        EXPECT_EQ(rig.scope.services.errors.back(), CString(L"Unable to obtain signal from service provider."));
    }
}

TEST(Kestrin2Link, TcpServerWaitsFor433Then12Seconds)
{
    K2Rig rig(kK2Lumbrac, 16);
    rig.profile->Correction.Mode = 8;
    rig.profile->Mobile.Mode = 0x20;
    int polls = 0;
    rig.clock.SetScript([&](const std::string& c) {
        if (c == "GET,NETWORK.STATUS")
            return K2Lines{KsAccept(c, ++polls < 5 ? "431" : "433")};
        return K2Lines{KsAccept(c)};
    });
    EXPECT_EQ(rig.driver.SetupDataLink(2, 0, nullptr), 1);
    const auto pauses = rig.clock.Pauses();
    const K2Lines sent = rig.Sent();
    EXPECT_EQ(K2Count(sent, "GET,NETWORK.STATUS"), 5u);
    EXPECT_TRUE(K2Has(sent, "GET,NETWORK.LOCAL_IP"));
    EXPECT_TRUE(K2Has(sent, "SET,NETWORK.DYNAMIC_DNS.ENABLE,NO"));
    EXPECT_NE(std::find(pauses.begin(), pauses.end(), 12000u), pauses.end());
}

TEST(Kestrin2Link, RoverAndBaseFormats)
{
    K2Rig rig(kK2Lumbrac);
    EXPECT_EQ(rig.driver.SetRoverMode(0x800), 1);
    K2Lines sent = rig.Sent();
    EXPECT_EQ(sent.front(), "GET,DEVICE.SYS_MODE");
    EXPECT_TRUE(K2Has(sent, "SET,GPS.RTKRESET"));
    EXPECT_EQ(rig.driver.SetRoverMode(0x3), 0);
    // Empties the record of whatever the refused call sent, so that the next transcript holds the
    // base's commands alone.
    rig.Sent();
    rig.profile->Correction.Message = 0x2000;
    EXPECT_EQ(rig.driver.SetBaseMode(47.0, 8.0, 400.0, -5, 0), 1);
    sent = rig.Sent();
    EXPECT_TRUE(K2Has(sent, "SET,GPS.BASE.DIFF_TYPE,RTCM32"));
    EXPECT_EQ(sent.back(), "SET,GPS.BASE.SITE_ID,0");
}

// Values that would end the command or add fields to it are refused with
// the field's name; nothing of the step is sent.
TEST(Kestrin2Link, UnsafeValuesAreRefused)
{
    // These characters have a meaning in the protocol: a comma separates fields, a bar separates
    // parts of a value, an asterisk starts the checksum, and CR or LF ends the line. Sent as it
    // stands, "a,b" would reach the receiver as two fields.
    for (const char* value : {"a,b", "a|b", "a\"b", "a*b", "a;b", "a\rb", "a\nb"}) {
        SCOPED_TRACE(value);
        // A fresh rig for each value, so the last error can only come from this value.
        K2Rig rig(kK2Lumbrac);
        rig.profile->Correction.Mode = 0x4000;
        std::strcpy(rig.profile->WiFi.SSID, value);
        EXPECT_EQ(rig.driver.SetupDataLink(1, 0, nullptr), 0);
        for (const std::string& line : rig.Sent())
            EXPECT_EQ(line.find("DEVICE.WIFI.SSID"), std::string::npos) << line;
        ASSERT_FALSE(rig.scope.services.errors.empty());
        // The message names the field and the semicolon among what it refuses.
        const CString message = rig.scope.services.errors.back();
        EXPECT_NE(message.Find(L"Wi-Fi network name"), -1) << CStringA(message).GetString();
        EXPECT_NE(message.Find(L"\";\""), -1) << CStringA(message).GetString();
    }
}

// ---- L-band, RTK options, sensor ----

TEST(Kestrin2Services, SensorKindsChooseTheTiltOutputs)
{
    // The flags are, in order: has a tilt sensor, tilt available, level calibration, and
    // compensation inside the receiver. TILT-SURVEY is a prefix of TILT-SURVEY3, so a plain search
    // for the shorter name would match both; the two rows keep them apart. The sensor that
    // compensates internally is the one that gets GEINS in place of GEPOSE.
    const struct {
        const char* value;
        int flags[4];
        const char* output;
    } cases[] = {{"E-BUBBLE", {0, 1, 1, 0}, "LOG,GEPOSE,ONTIME,5HZ"},
                 {"SENSOR-A", {1, 1, 1, 0}, "LOG,GEPOSE,ONTIME,5HZ"},
                 {"TILT-SURVEY3", {1, 1, 0, 1}, "LOG,GEINS,ONTIME,5HZ"},
                 {"TILT-SURVEY", {1, 1, 1, 0}, "LOG,GEPOSE,ONTIME,5HZ"},
                 {"NONE", {0, 0, 0, 0}, "LOG,GEPOSE,ONTIME,5HZ"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        K2Rig rig(kK2Lumbrac);
        rig.driver.Feed(KsReply(std::string("@GNSS,GET,SENSOR.INFO.MODEL,OK,") + c.value));
        EXPECT_EQ(rig.driver.HasTiltSensor(), c.flags[0]);
        EXPECT_EQ(rig.driver.IsTiltAvailable(), c.flags[1]);
        EXPECT_EQ(rig.driver.HasLevelCalibration(), c.flags[2]);
        EXPECT_EQ(rig.driver.CompensatesTiltInternally(), c.flags[3]);
        rig.driver.StartDataOutput();
        EXPECT_EQ(rig.Sent().front(), c.output);
    }
    // On this model the sensor's rate has to be set before anything else is sent.
    K2Rig rig(0x00040010);
    rig.driver.Feed(KsReply("@GNSS,GET,SENSOR.INFO.MODEL,OK,TILT-SURVEY3"));
    rig.driver.StartDataOutput();
    EXPECT_EQ(rig.Sent().front(), "SET,SENSOR.FREQUENCY,5");
}

TEST(Kestrin2Services, AtlasStatusShiftsTheNextFix)
{
    K2Rig rig(kK2Lumbrac);
    rig.profile->LBandDatum.DatumTransMode = 7;
    rig.driver.Feed(K2Gga(1));
    // A copy and not a reference, since the next fix overwrites the working position it is
    // compared with.
    const G2DataPosGeod plain = rig.driver.Working().m_Position.m_Position;
    // This line and the later one differ in a single field, 14 against 6, and that alone switches
    // the shift on or off. The frequency arrives in MHz and is stored in Hz.
    rig.driver.Feed("@GELBD,1545.5300,AORE,1,2,14,3,4*00\r\n");
    EXPECT_EQ(rig.driver.GetDatumShift(), 1);
    EXPECT_EQ(rig.driver.Working().m_LBand.m_T1, CString(L"Atlas converged"));
    EXPECT_DOUBLE_EQ(rig.driver.Working().m_LBand.m_D1, 1545530000.0);
    rig.driver.Feed(K2Gga(1));
    const G2DataPosGeod shifted = rig.driver.Working().m_Position.m_Position;
    // A shift of some centimetres, mostly in height.
    EXPECT_GT(std::fabs(shifted.m_Latitude - plain.m_Latitude) * 111000.0 +
                  std::fabs(shifted.m_Height - plain.m_Height),
              0.01);
    EXPECT_LT(std::fabs(shifted.m_Height - plain.m_Height), 0.5);
    rig.driver.Feed("@GELBD,1545.5300,AORE,1,2,6,3,4*00\r\n");
    EXPECT_EQ(rig.driver.GetDatumShift(), 0);
    rig.driver.Feed(K2Gga(1));
    // Exactly the first height again: the shift is applied to each new fix and does not build up
    // in the stored position.
    EXPECT_DOUBLE_EQ(rig.driver.Working().m_Position.m_Position.m_Height, plain.m_Height);
}

TEST(Kestrin2Services, LevelCalibrationLastsFiveSeconds)
{
    K2Rig rig(kK2Lumbrac);
    EXPECT_EQ(rig.driver.CalibrateLevel(), 1);
    // Drops what CalibrateLevel sent itself, so the checks below see only what the progress query
    // sends.
    rig.Sent();
    int percent = -1, timedOut = 0;
    // Wait moves the driver's clock, which the progress is measured on: 2500 of 5000 ms is 50
    // percent.
    rig.driver.Wait(2500);
    EXPECT_EQ(rig.driver.GetLevelCalibrationProgress(percent, timedOut), 1);
    EXPECT_EQ(percent, 50);
    EXPECT_TRUE(rig.Sent().empty());
    rig.driver.Wait(2500);
    EXPECT_EQ(rig.driver.GetLevelCalibrationProgress(percent, timedOut), 0);
    EXPECT_EQ(percent, 100);
    // The calibration command goes out only when the five seconds are over. Asking halfway sends
    // nothing, so the caller must keep asking until the result is 0.
    EXPECT_EQ(rig.Sent(), (K2Lines{"SET,SENSOR.CALIBRATE.LEVEL"}));
}

TEST(Kestrin2Services, RtkOptionsSentLowerAndMatchedUpper)
{
    K2Rig rig(kK2Lumbrac);
    rig.clock.SetScript([](const std::string& c) {
        if (c == "get,gps.rtkfixmode")
            return K2Lines{KsReply("@GNSS,GET,GPS.RTKFIXMODE,OK,SUREFIX")};
        if (c == "get,gps.rtkqualitylevel")
            return K2Lines{KsReply("@GNSS,GET,GPS.RTKQUALITYLEVEL,OK,NORMAL")};
        // Builds the echo of a set command. Position 4 skips "set,", and the last comma separates
        // name from value: "set,gps.rtkfixmode,surefix" gives the name gps.rtkfixmode and the
        // value surefix. Here OK comes after the value, while in the answers to get it comes
        // before. The echo stays in lower case, so the driver must match it regardless of case.
        return K2Lines{KsReply("@GNSS,SET," + c.substr(4, c.rfind(',') - 4) + "," + c.substr(c.rfind(',') + 1) + ",OK")};
    });
    EXPECT_EQ(rig.driver.SetRtkFixModeSureFix(), 1);
    EXPECT_EQ(rig.driver.SetRtkQualityExtraSafe(), 1);
    EXPECT_EQ(rig.driver.GetRtkFixMode(), 1);
    // The receiver reports NORMAL although extra_safe was accepted just before, and the result is
    // 0. The getter returns the receiver's answer and not the last value set.
    EXPECT_EQ(rig.driver.GetRtkQuality(), 0);
    // Asked again after the quality reply, which must not disturb the fix mode. The transcript
    // shows that this call sends its own query and does not reuse the earlier answer.
    EXPECT_EQ(rig.driver.GetRtkFixMode(), 1);
    EXPECT_EQ(rig.Sent(), (K2Lines{"set,gps.rtkfixmode,surefix", "set,gps.rtkqualitylevel,extra_safe",
                                   "get,gps.rtkfixmode", "get,gps.rtkqualitylevel", "get,gps.rtkfixmode"}));
}

// The pole's tilt and the heading less the tilt direction, in all four
// quadrants of the tilt.
TEST(Kestrin2Services, PoseAnglesAndTiltDirection)
{
    const struct {
        double a, b, direction;
    } cases[] = {{1.0, 1.0, 315.0}, {1.0, -1.0, 225.0}, {-1.0, -1.0, 135.0}, {-1.0, 1.0, 45.0}};
    for (const auto& c : cases) {
        K2Rig rig(kK2Lumbrac);
        rig.driver.Feed(KsReply("@GNSS,GET,SENSOR.INFO.MODEL,OK,TILT-SURVEY"));
        char line[128];
        // Field 3 angle B, field 4 angle A, field 6 heading 200, status 1.
        std::snprintf(line, sizeof line, "@GEPOSE,1,%.2f,%.2f,0,200.0,0,1,0,0,1.0*00\r\n", c.b, c.a);
        rig.driver.Feed(line);
        const G2DataPosition& pos = rig.driver.Working().m_Position;
        EXPECT_DOUBLE_EQ(pos.m_TiltAngleX, c.a);
        EXPECT_DOUBLE_EQ(pos.m_TiltAngleY, c.b);
        // Adding 360 before fmod keeps the result from going negative. With a direction of 315 it
        // is 200 - 315 + 360 = 245; with 45 it is 515, reduced to 155. The driver's azimuth is
        // brought into the same range before the comparison.
        double expected = std::fmod(200.0 - c.direction + 360.0, 360.0);
        EXPECT_NEAR(std::fmod(pos.m_Azimuth + 360.0, 360.0), expected, 1e-9) << c.a << " " << c.b;
    }
    // The two models whose sensor is mounted the other way.
    K2Rig rig(0x02000008);
    rig.driver.Feed("@GEPOSE,1,1.5,2.5,0,0,0,1,0,0,1.0*00\r\n");
    // On other models field 4 gives X and field 3 gives Y, so this line would read 2.5 and 1.5.
    // Here the axes are exchanged and X changes sign.
    EXPECT_DOUBLE_EQ(rig.driver.Working().m_Position.m_TiltAngleX, -1.5);
    EXPECT_DOUBLE_EQ(rig.driver.Working().m_Position.m_TiltAngleY, 2.5);
}

TEST(Kestrin2Services, InertialLineStatusBits)
{
    // Bit 0x2 alone marks the position as inertial. Bits 0x1 and 0x8 become the warnings 0x4 and
    // 0x10, and 0x9 shows that they add up to 0x14. With no bit set there is neither a position
    // nor a warning.
    const struct {
        unsigned bits;
        int inertial, warnings;
    } cases[] = {{0x2, 1, 0}, {0x1, 0, 0x4}, {0x8, 0, 0x10}, {0x9, 0, 0x14}, {0x0, 0, 0}};
    for (const auto& c : cases) {
        K2Rig rig(kK2Lumbrac);
        char line[200];
        std::snprintf(line, sizeof line, "@GEINS,1,47.1,8.2,455.0,0,0,0,2.5,1.2,135.0,0,0,0,0,0,0,0,0,0,%u*00\r\n",
                      c.bits);
        rig.driver.Feed(line);
        EXPECT_EQ(rig.driver.GetInertialPosition(), c.inertial) << c.bits;
        EXPECT_EQ(rig.driver.Working().m_Position.m_CompassWarnings, c.warnings) << c.bits;
        if (c.inertial) {
            EXPECT_DOUBLE_EQ(rig.driver.Working().m_Position.m_Position.m_Latitude, 47.1);
        }
    }
}

// The built-in datum shift against PROJ's cct (rotations in arc-seconds,
// scale in ppm for PROJ).
TEST(Kestrin2Services, BuiltInDatumShiftAgreesWithProj)
{
    // PROJ is an outside program, so a machine without it skips the test and does not fail it.
    if (std::system("command -v cct >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "PROJ's cct is not installed (Debian proj-bin)";
    const double x0 = 4027894.006, y0 = 307045.600, z0 = 4919474.910, epoch = 2025.5;
    char command[1024];
    // The parameters hold for 2010.0 and change by their yearly rates over 15.5 years. For z the
    // shift is -0.0765 + 15.5 x -0.0018 = -0.1044 m. The rotation convention has to be stated,
    // because PROJ's other one reverses the signs of the rotations.
    std::snprintf(command, sizeof command,
                  "printf '%.4f %.4f %.4f %.4f\\n' | cct -d 8 +proj=helmert +convention=coordinate_frame +x=0.0531 "
                  "+y=0.0503 +z=-0.0765 +dx=0.0001 +dy=0.0001 +dz=-0.0018 +rx=-0.001701 +ry=-0.01029 +rz=0.016632 "
                  "+drx=-0.00049 +dry=0.000792 +drz=0.00044141 +s=-0.00039270 +ds=0.00008 +t_epoch=2010.0 2>/dev/null",
                  x0, y0, z0, epoch);
    FILE* pipe = popen(command, "r");
    ASSERT_NE(pipe, nullptr);
    double px = 0, py = 0, pz = 0;
    const int read = std::fscanf(pipe, "%lf %lf %lf", &px, &py, &pz);
    pclose(pipe);
    // Checked only after pclose, because a failed ASSERT leaves the test at once and the pipe
    // would stay open.
    ASSERT_EQ(read, 3);
    double x = x0, y = y0, z = z0;
    // Changes its arguments in place, hence the copies of the starting coordinates.
    kestrin2::ApplyBuiltInServiceDatum(epoch, x, y, z);
    EXPECT_NEAR(x, px, 1e-4);
    EXPECT_NEAR(y, py, 1e-4);
    EXPECT_NEAR(z, pz, 1e-4);
}

}   // namespace
