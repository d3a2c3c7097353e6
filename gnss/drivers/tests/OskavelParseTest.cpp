// The Oskavel drivers without a receiver: the receive splitter (lines,
// binary frames, junk, overflow, frames that never complete), the reply
// lines that answer the pending command in both command sets, the binary
// logs, the reply logs, the radio record, and the tilt replies with the
// propagated pole-tip deviations.
#include "G2Oskavel.h"

#include "../../tests/GnssTestSupport.h"
#include "DictionaryTestSupport.h"
#include "G2.h"
#include "GPSConfig.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Copies the value in the machine's own byte order. The type sets the field width, so callers name
// it instead of letting a literal choose, and the offset plus that width must lie inside the
// string.
template <class T>
void OskPut(std::string& out, std::size_t at, T value)
{
    std::memcpy(&out[at], &value, sizeof(T));
}

// A binary frame: 28-byte header, body, 4 CRC bytes (not checked).
std::string OskFrame(int id, const std::string& body, int headerLength = 28)
{
    // Written in full, then cut to the header length a short-header case
    // names.
    std::string f(std::max<std::size_t>(std::size_t(headerLength), 28), '\0');
    f[0] = char(0xAA);
    f[1] = 0x44;
    f[2] = 0x12;
    f[3] = char(headerLength);
    // The length covers the body alone, low byte first, without header or checksum.
    f[4] = char(id & 0xFF);
    f[5] = char(id >> 8);
    f[8] = char(body.size() & 0xFF);
    f[9] = char(body.size() >> 8);
    // Week and time reach up to byte 19, so a header needs at least 20 bytes to hold them. The
    // 12-byte header cut below loses both.
    OskPut<std::uint16_t>(f, 14, 2410);
    OskPut<std::uint32_t>(f, 16, 345600000u);
    // Byte 3 already names the shortened length, so the header is consistent in itself and merely
    // too short.
    f.resize(std::size_t(headerLength));
    return f + body + std::string(4, '\0');
}

// Latitude 47.5 and longitude 8.5 are fixed; cases vary what decides solution type, age and
// height. The default of 12 satellites keeps the count from spoiling a solution.
std::string OskBestPos(int status, int type, double height, float undulation, float age, int used = 12)
{
    std::string b(72, '\0');
    OskPut<std::uint32_t>(b, 0, std::uint32_t(status));
    OskPut<std::uint32_t>(b, 4, std::uint32_t(type));
    OskPut<double>(b, 8, 47.5);
    OskPut<double>(b, 16, 8.5);
    OskPut<double>(b, 24, height);
    OskPut<float>(b, 32, undulation);
    OskPut<float>(b, 40, 0.01f);
    OskPut<float>(b, 44, 0.02f);
    OskPut<float>(b, 48, 0.03f);
    OskPut<float>(b, 56, age);
    b[65] = char(used);
    return OskFrame(42, b);
}

// The messages the splitter hands on, as "L:text" or "B:id".
std::vector<std::string> OskCut(OskavelSplitter& splitter, const std::vector<std::string>& chunks)
{
    // The splitter is passed by reference and keeps its unfinished bytes between calls, which the
    // capacity test relies on.
    std::vector<std::string> out;
    OskavelSplitter::Sink sink;
    sink.Line = [&out](const BYTE* b, int n, int&) {
        // Copied with the given length, so zero bytes inside a line survive into the comparison.
        out.push_back("L:" + std::string(reinterpret_cast<const char*>(b), std::size_t(n)));
        return 0;
    };
    sink.Log = [&out](int id, int, double, const BYTE*, int) { out.push_back("B:" + std::to_string(id)); };
    int verdict = 2;
    for (const std::string& c : chunks)
        splitter.Feed(reinterpret_cast<const BYTE*>(c.data()), int(c.size()), sink, verdict);
    return out;
}

TEST(OskavelSplitter, CutsLinesAndFrames)
{
    const std::string frame = OskFrame(42, std::string(72, '\0'));
    std::string badSync = frame;
    // The first two sync bytes stay right, so only the check of the third can reject this frame.
    badSync[2] = 0x13;
    // A header announcing a frame longer than the buffer: it could never
    // complete and would hold back every later message.
    std::string endless = OskFrame(42, "");
    // The length becomes 65535. With a 28-byte header and 4 CRC bytes the frame would need 65567
    // bytes, more than the 40,000 the splitter keeps.
    endless[8] = char(0xFF);
    endless[9] = char(0xFF);
    // A 12-byte header with an 8-byte body: complete by its own lengths, so it has to be dropped
    // because of the header and not for lack of data.
    std::string shortHeader = OskFrame(42, std::string(8, '\0'), 12);
    struct Case {
        const char* what;
        // Passed to the splitter's constructor. The same #version bytes stay one line with it and
        // are broken at the zeros without it.
        bool versionZeros;
        // The chunk borders are part of the case. The split frame is cut after byte 5, inside the
        // header, and after byte 35, inside the body. Strings with embedded zeros are given an
        // explicit length, 18 for the #version line, as the constructor would otherwise stop at
        // the first zero.
        std::vector<std::string> chunks;
        // Expected in order of arrival. Lines come without their CR and LF, so the 18-byte
        // #version line is handed on as 16 bytes.
        std::vector<std::string> messages;
    } cases[] = {
        {"two frames back to back, then an <OK line", false, {frame + frame + "<OK\r\n"}, {"B:42", "B:42", "L:<OK"}},
        {"a frame split anywhere", false, {frame.substr(0, 5), frame.substr(5, 30), frame.substr(35)}, {"B:42"}},
        {"a line split before its CR", false, {"<O", "K\r\n"}, {"L:<OK"}},
        {"junk between messages is dropped", false, {std::string("\x01\x02\x80", 3) + "<OK\r\n"}, {"L:<OK"}},
        {"a line broken by a control byte is discarded", false, {"<O\x01<OK\r\n"}, {"L:<OK"}},
        {"a wrong third sync byte drops the frame's start", false, {badSync + "<OK\r\n"}, {"L:<OK"}},
        {"a frame that can never complete is dropped", false, {endless + frame + "<OK\r\n"}, {"B:42", "L:<OK"}},
        {"a header too short for the time fields is dropped", false, {shortHeader + "<OK\r\n"}, {"L:<OK"}},
        {"zero bytes stay in a #version line (own set)", true,
         {std::string("#version,R4\0\0,SN\r\n", 18)}, {"L:" + std::string("#version,R4\0\0,SN", 16)}},
        {"zero bytes end other lines", true, {std::string("#radiocfg\0,x\r\n", 14)}, {"L:,x"}},
        {"zero bytes end a version line in the NovAtel set", false,
         {std::string("#version,R4\0\0,SN\r\n", 18)}, {"L:,SN"}},
    };
    for (const Case& c : cases) {
        // A new splitter for each row, so leftovers of one case cannot complete or spoil a message
        // in the next.
        OskavelSplitter splitter(c.versionZeros);
        EXPECT_EQ(OskCut(splitter, c.chunks), c.messages) << c.what;
    }
}

TEST(OskavelSplitter, KeepsTheLast40000Bytes)
{
    // A 50,000-byte chunk keeps its last 40,000 bytes.
    OskavelSplitter splitter;
    std::string chunk(50000, 'a');
    // The word fills positions 9995 to 9999, the last five of the 10,000 bytes that must go.
    // Keeping even one byte too many would leave a T at the front.
    chunk.replace(9995, 5, "FIRST");
    OskCut(splitter, {chunk});
    EXPECT_EQ(splitter.Pending(), OskavelSplitter::kCapacity);
    EXPECT_EQ(splitter.PendingBytes().find("FIRST"), std::string::npos);
    EXPECT_EQ(splitter.PendingBytes(), std::string(40000, 'a'));
    // A further chunk drops the oldest bytes first.
    OskCut(splitter, {"tail"});
    // Already full, so four new bytes push out the four oldest, and the new text sits at 39996 to
    // 39999.
    EXPECT_EQ(splitter.Pending(), OskavelSplitter::kCapacity);
    EXPECT_EQ(splitter.PendingBytes().substr(39996), "tail");
    // The CR pushes out one more a. What remains is 39995 times a, then tail, then the CR, so the
    // line has 39,999 characters and is still delivered whole from a full buffer.
    EXPECT_EQ(OskCut(splitter, {"\r"}), std::vector<std::string>{"L:" + std::string(39996 - 1, 'a') + "tail"});
}

// The drivers with the command they wait for set as a sent command leaves it.
template <class Driver>
class OskProbe : public Driver {
public:
    // Replaces the pending command. The buffer is zeroed first so that a shorter command leaves no
    // tail of a longer one. There is no size check: the command must fit m_LastCommand.
    void Waiting(const std::string& command)
    {
        std::memset(this->m_LastCommand, 0, sizeof this->m_LastCommand);
        std::memcpy(this->m_LastCommand, command.data(), command.size());
        this->m_LastCommandLength = int(command.size());
    }
    int Parse(const std::string& bytes, int& verdict)
    {
        // Starts from 2, nothing answered, so an earlier answer held by the caller cannot pass for
        // the result of these bytes.
        verdict = 2;
        return this->ParseData(bytes.data(), int(bytes.size()), verdict);
    }
    // Returns the live record, not a copy. References taken from it keep showing what later Parse
    // calls store.
    G2Data& Working() { return this->m_WorkingData; }
};

// Shared set-up for the parse tests: an active profile with a 2.0 antenna, the amount by which the
// position tests expect heights to be reduced.
struct OskRig {
    OskRig()
    {
        structProfileG2* p = config.GetActiveProfile();
        p->Antenna.Model = 100;
        p->Antenna.Height = 2.0;
        p->Mode = 4;
        p->Model = 0x80840008;
    }
    // Declared before the configuration, so the services are in place when it is constructed and
    // are still there when it is destroyed.
    gnsstest::ServicesScope scope;
    CGPSConfig config;
};

TEST(OskavelParse, NovatelRepliesAnswerOnlyTheirCommand)
{
    OskRig rig;
    struct Case {
        const char* what;
        // What the driver waits for decides whether a reply counts: the same OK line settles
        // ecutoff but leaves the version request and an unknown command open.
        const char* waiting;
        std::string reply;
        int verdict;   // 2: nothing answered
    } cases[] = {
        {"<OK answers a log request", "log bestposb ontime 1.0\r\n", "<OK\r\n", 0},
        {"<OK answers rtkcommand", "rtkcommand reset\r\n", "<OK\r\n", 0},
        {"<OK answers ecutoff", "ecutoff 10\r\n\r\n", "<OK\r\n", 0},
        {"<OK does not answer the version request", "log versiona\r\n\r\n", "<OK\r\n", 2},
        {"<OK does not answer an unknown command", "frobnicate\r\n", "<OK\r\n", 2},
        {"the version log answers it", "log versiona\r\n\r\n",
         "#VERSIONA,COM2,0,55.0,FINESTEERING,2410,345600.000,00000000,3681,15823;1,GPSCARD,\"M\",\"SN1\",\"HW\","
         "\"FW\",\"BOOT\",\"DATE\",\"TIME\"*12345678\r\n",
         0},
    };
    for (const Case& c : cases) {
        // A new driver for each row, so no row inherits a pending command or stored data from the
        // one before.
        OskProbe<G2Oskavel> probe;
        probe.SetConfig(&rig.config);
        probe.Waiting(c.waiting);
        int verdict = 2;
        probe.Parse(c.reply, verdict);
        EXPECT_EQ(verdict, c.verdict) << c.what;
    }
}

TEST(OskavelParse, NovatelVersionBaselineAndBestPos)
{
    OskRig rig;
    OskProbe<G2Oskavel> probe;
    probe.SetConfig(&rig.config);
    int verdict = 2;
    probe.Waiting("log versiona\r\n\r\n");
    probe.Parse("#VERSIONA,COM1,0,55.0,FINESTEERING,2410,345600.000,00000000,3681,15823;1,GPSCARD,\"M\",\"SN1\","
                "\"HW\",\"FW\",\"BOOT\",\"DATE\",\"TIME\"*12345678\r\n",
                verdict);
    EXPECT_EQ(verdict, 0);
    // Follows from the port named in the reply's header, COM1 here.
    EXPECT_EQ(probe.GetControllerOnCom1(), 1);
    G2DataHardware hw;
    // The slots do not follow the order of the reply, and the quotation marks are kept as part of
    // the text. The second quoted field and the time do not appear in these six slots.
    const CString expected[] = {L"\"SN1\"", L"GPSCARD", L"\"FW\"", L"\"DATE\"", L"\"BOOT\"", L"\"HW\""};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(probe.GetHardware().m_GroupB[i], expected[i]) << i;

    probe.Parse("$GPNTR,000000.00,4,AUTO,3,4,0,5,0000*00\r\n", verdict);
    EXPECT_EQ(probe.Working().m_Correction.m_BaselineValid, 1);
    EXPECT_DOUBLE_EQ(probe.Working().m_Correction.m_BaselineLength, 5.0);
    // The field after the 3 is empty. That makes the whole baseline invalid instead of counting as
    // zero.
    probe.Parse("$GPNTR,000000.00,4,AUTO,3,,0,5,0000*00\r\n", verdict);
    EXPECT_EQ(probe.Working().m_Correction.m_BaselineValid, 0);

    // Status 13 with type 50 is fixed; an age of 250 s is unknown; the height
    // is ellipsoidal less the antenna.
    probe.Parse(OskBestPos(13, 50, 100.0, 0.0f, 250.0f), verdict);
    // A reference into the working record, so the checks after the second BESTPOS see its values
    // without fetching it again.
    const G2DataPosition& pos = probe.Working().m_Position;
    EXPECT_EQ(pos.m_SolutionType, G2_SOLUTION_FIXED);
    EXPECT_EQ(probe.Working().m_Correction.m_Age, -1.0);
    // 100.0 less the profile's antenna height of 2.0; the undulation in this log is 0.
    EXPECT_NEAR(pos.m_Position.m_Height, 98.0, 1e-9);
    probe.Parse(OskBestPos(1, 50, 100.0, 0.0f, 2.0f), verdict);
    // Type 50 gave a fixed solution before, so here it is status 1 that takes the solution away.
    EXPECT_EQ(pos.m_SolutionType, G2_SOLUTION_NONE);
    // The age is stored even though there is no solution, and it replaces the -1 left by the log
    // before.
    EXPECT_NEAR(probe.Working().m_Correction.m_Age, 2.0, 1e-6);
}

TEST(OskavelParse, OwnRepliesAnswerOnlyTheirCommand)
{
    OskRig rig;
    struct Case {
        const char* what;
        // The word in the reply must belong to this command. With mode pending, a TILT reply
        // leaves the verdict at 2, even though it is a well-formed acknowledgement.
        const char* waiting;
        std::string reply;
        // 0 is accepted, 1 refused and 2 not answered. The version log stays at 2 although its
        // command is pending, and a source table without entries counts as a refusal.
        int verdict;
    } cases[] = {
        {"MODE, dash, OK", "mode rover radio\r\n", "<MODE-OK\r\n", 0},
        {"MODE, dash, ERROR", "mode rover radio\r\n", "<MODE-ERROR\r\n", 1},
        {"MODE, blank, OK", "mode rover radio\r\n", "<MODE OK\r\n", 0},
        {"another word", "mode rover radio\r\n", "<TILT-OK\r\n", 2},
        {"an unknown word", "mode rover radio\r\n", "<FROBNICATE-OK\r\n", 2},
        {"no dash, no blank", "mode rover radio\r\n", "<MODEOK\r\n", 2},
        {"RADIOFREQ is no acknowledgement", "radiofreq clear\r\n", "<RADIOFREQ-OK\r\n", 2},
        {"the #radiofreq log is", "radiofreq clear\r\n", "#radiofreq,ERROR*00\r\n", 0},
        {"the #version log is not", "version\r\n", "#version,R4,SN,87,FW,HW*00\r\n", 2},
        {"an empty source table refuses", "reqsrctbl c 2101\r\n", "#ntripsrctbl,c,2101*00\r\n", 1},
        {"a malformed #radiocfg refuses", "radiocfg\r\n", "#radiocfg,OK,SATEL,x,459.050,9600*00\r\n", 1},
        {"a whole #radiocfg answers", "radiocfg\r\n", "#radiocfg,OK,SATEL,3,459.050,9600*00\r\n", 0},
    };
    for (const Case& c : cases) {
        OskProbe<G2Oskavel2> probe;
        probe.SetConfig(&rig.config);
        probe.Waiting(c.waiting);
        int verdict = 2;
        probe.Parse(c.reply, verdict);
        EXPECT_EQ(verdict, c.verdict) << c.what;
    }
}

TEST(OskavelParse, OwnReplyLogs)
{
    OskRig rig;
    OskProbe<G2Oskavel2> probe;
    probe.SetConfig(&rig.config);
    int verdict = 2;
    // The version reply with zero bytes in its model field.
    probe.Parse(std::string("#version,OSK-R4\0\0\0,SN7,87,FW-2,HW-3*00\r\n", 40), verdict);
    G2DataHardware hw;
    // No command was pending when the version line came in, so the hardware data is stored whether
    // or not anyone asked for it.
    probe.CopyHardware(hw);
    // The zero bytes that pad the model are not part of the stored name, and the fields behind
    // them are still found.
    EXPECT_EQ(hw.m_GroupB[0], L"OSK-R4");
    EXPECT_EQ(hw.m_GroupB[1], L"SN7");
    EXPECT_EQ(hw.m_GroupB[2], L"FW-2");
    EXPECT_EQ(hw.m_GroupB[3], L"HW-3");
    // The bare number 87 from the reply is stored as a percentage, in the other text group.
    EXPECT_EQ(hw.m_GroupA[0], L"87%");

    probe.Waiting("reqsrctbl c 2101\r\n");
    // The first two fields are not mountpoints. Each later one is split at its bracket, so
    // MP1(RTCM3) gives the name MP1 and the format RTCM3.
    probe.Parse("#ntripsrctbl,a,b,MP1(RTCM3),MP2(CMR)*5A\r\n", verdict);
    EXPECT_EQ(verdict, 0);
    const std::vector<G2DataNTRIPMountpoint> table = probe.CopySourceTable();
    // Asserted, because the lines below index both entries.
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0].m_Mountpoint, L"MP1");
    EXPECT_EQ(table[0].m_Format, L"RTCM3");
    EXPECT_EQ(table[1].m_Mountpoint, L"MP2");
    EXPECT_EQ(table[1].m_Format, L"CMR");

    // Two logs in one block: both must be handled within the same call.
    probe.Parse("#staticcfg,manual*00\r\n#STATICFILEA,T1NLMDc1MUEuZGF0*00\r\n", verdict);
    EXPECT_EQ(probe.GetStaticManual(), 1);
    // The name arrives encoded in the second log and is kept as plain text.
    EXPECT_EQ(probe.GetStaticFileName(), L"OSK0751A.dat");

    // BESTPOS: height 50 with undulation -30 and antenna 2 gives 18.
    ASSERT_DOUBLE_EQ(rig.config.GetAntennaHeight(1), 2.0);
    probe.Parse(OskBestPos(0, 50, 50.0, -30.0f, 1.0f), verdict);
    // 50 + (-30) - 2 = 18: this command set adds the undulation, then takes off the antenna.
    EXPECT_NEAR(probe.Working().m_Position.m_Position.m_Height, 18.0, 1e-9);
    EXPECT_FLOAT_EQ(probe.GetUndulation(), -30.0f);
}

TEST(OskavelParse, RadioConfigurationRecord)
{
    struct Case {
        std::string reply;
        bool reference;
        // -1 stands for nothing selected. It is also what the selection queries are told to return
        // when there is no selection.
        int filled, protocol, selectedProtocol, channel, rate, power;
        double megahertz;
    } cases[] = {
        {"#radiocfg,OK,SATEL,3,459.050,9600,1", true, 1, 4, 4, 3, 9600, 1, 459.05},
        {"#radiocfg,OK,OSKAVEL,12,453.100,19200", false, 1, 2, -1, 12, 19200, 0, 453.1},
        {"#radiocfg,OK,SATEL,3,459.050", false, 0, -1, -1, -1, -1, 0, 0.0},
    };
    for (const Case& c : cases) {
        G2DataRadioConfig radio;
        // Static, so the record can be filled without a driver. A reply one field short returns 0.
        EXPECT_EQ(G2Oskavel2::FillRadioSettings(radio, OskavelFields(c.reply), c.reference), c.filled) << c.reply;
        // The choice lists are checked before looking at filled: they are complete even when the
        // reply was not, so there is always something to choose from.
        EXPECT_EQ(radio.m_Protocols.GetCount(), 5);
        EXPECT_EQ(radio.m_Channels.GetCount(), 19);
        // Power choices exist only for a reference station.
        EXPECT_EQ(radio.m_Powers.GetCount(), c.reference ? 3 : 0);
        // The second row has protocol 2 in its settings but no selected entry, so a protocol can
        // be recognised without being among the five on offer.
        EXPECT_EQ(radio.m_Protocols.GetSelectedValue(-1), c.selectedProtocol) << c.reply;
        if (c.filled) {
            EXPECT_EQ(radio.m_SettingInts[0], c.protocol) << c.reply;
            EXPECT_EQ(radio.GetSelectedChannel(), c.channel);
            EXPECT_EQ(radio.m_LinkRates.GetSelectedValue(-1), c.rate);
            // The reply gives megahertz and the record holds hertz: 459.050 becomes 459,050,000.
            EXPECT_NEAR(radio.m_StartValue, c.megahertz * 1e6, 1e-3);
            EXPECT_EQ(radio.m_FrequencyValid, 1);
        }
    }
    G2DataRadioConfig radio;
    G2Oskavel2::FillRadioSettings(radio, OskavelFields("#radiocfg,OK,SATEL,3,459.050,9600"), false);
    EXPECT_EQ(radio.m_Channels.GetAt(3)->m_Name, L"3 - 459.050MHz");
    EXPECT_EQ(radio.m_Channels.GetAt(17)->m_Name, L"17 - 464.050MHz");
    // The last entry sits at index 18 but carries the number 255, so an index cannot be used as a
    // channel number throughout the list.
    EXPECT_EQ(radio.m_Channels.GetAt(18)->m_Number, 255);
    EXPECT_EQ(radio.m_Channels.GetAt(18)->m_Flag, 1);
}

// The count written in the head and the number of records really present are separate arguments,
// so a test can announce more than the body holds. The slots count up from the given one.
std::string OskSatVis(std::uint32_t system, std::uint32_t count, std::size_t records, std::uint16_t slot)
{
    std::string b(16 + 40 * records, '\0');
    OskPut<std::uint32_t>(b, 0, system);
    OskPut<std::uint32_t>(b, 4, 1);
    OskPut<std::uint32_t>(b, 12, count);
    for (std::size_t i = 0; i < records; ++i) {
        // The number goes into the second 16-bit half of the record's first word; the first half
        // stays zero.
        OskPut<std::uint16_t>(b, 16 + 40 * i + 2, std::uint16_t(slot + i));
        OskPut<double>(b, 16 + 40 * i + 8, 35.7);
        OskPut<double>(b, 16 + 40 * i + 16, 271.9);
    }
    return OskFrame(1043, b);
}

TEST(OskavelParse, SatelliteVisibility)
{
    OskRig rig;
    OskProbe<G2Oskavel2> probe;
    probe.SetConfig(&rig.config);
    int verdict = 2;
    probe.Parse(OskSatVis(1, 2, 2, 5), verdict);
    const G2DataSatelliteList& sats = probe.Working().m_Satellites;
    ASSERT_EQ(sats.GetCount(), 2);
    // GLONASS slots are stored with 64 added: 5 becomes 69, which keeps them apart from the GPS
    // numbers.
    EXPECT_EQ(sats.GetAt(0)->m_Number, 69);
    EXPECT_EQ(sats.GetAt(0)->m_System, G2_SYSTEM_GLONASS);
    // Truncated, not rounded: 35.7 gives 35, and 271.9 below gives 271.
    EXPECT_EQ(sats.GetAt(0)->m_Elevation, 35);
    EXPECT_EQ(sats.GetAt(0)->m_Azimuth, 271);
    // Counts the body cannot hold leave the list as it was.
    for (std::uint32_t hostile : {3u, 0x06666667u, 0xFFFFFFFFu, 0x80000000u}) {
        // The body has room for 2 records of 40 bytes. 3 is one too many. 0x06666667 times 40 is
        // 4294967320, which wraps to 24 in 32 bits and would seem to fit. 0x80000000 times 40
        // wraps to 0, and the last two values are negative when read as a signed int. The system
        // is GPS, so an accepted count would change the list.
        probe.Parse(OskSatVis(0, hostile, 2, 1), verdict);
        EXPECT_EQ(sats.GetCount(), 2) << hostile;
    }
}

// A GSA sentence with an empty system-id field: the GL talker names
// GLONASS in it, the GN talker leaves it to the satellite numbers.
TEST(OskavelParse, GsaTalkersFillTheSystemId)
{
    OskRig rig;
    OskProbe<G2Oskavel2> probe;
    probe.SetConfig(&rig.config);
    int verdict = 2;
    probe.Parse(OskSatVis(0, 2, 2, 5), verdict);   // GPS 5 and 6
    probe.Parse(OskSatVis(1, 2, 2, 5), verdict);   // GLONASS 69 and 70
    const G2DataSatelliteList& sats = probe.Working().m_Satellites;
    // Both systems are present, so the second log replaced only the satellites of its own system.
    ASSERT_EQ(sats.GetCount(), 4);
    // Compares system and number together and returns -1 when there is no such satellite, which
    // keeps missing apart from the 0 of unused.
    auto used = [&sats](int system, int number) {
        for (int i = 0; i < sats.GetCount(); ++i)
            if (sats.GetAt(i)->m_System == system && sats.GetAt(i)->m_Number == number)
                return sats.GetAt(i)->m_Used;
        return -1;
    };
    auto gsa = [](const char* talker, const char* satellite) {
        // One satellite and eleven empty places make the usual twelve, followed by the three DOPs.
        // The trailing comma opens the system-id field and leaves it empty.
        std::string body = std::string(talker) + "GSA,A,3," + satellite + ",,,,,,,,,,,,1.5,0.9,1.2,";
        unsigned char sum = 0;
        for (char c : body)
            sum ^= static_cast<unsigned char>(c);
        char tail[8];
        std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
        return "$" + body + tail;
    };
    probe.Parse(gsa("GN", "05"), verdict);
    EXPECT_EQ(used(G2_SYSTEM_GPS, 5), 1);
    probe.Parse(gsa("GL", "69"), verdict);
    EXPECT_EQ(used(G2_SYSTEM_GLONASS, 69), 1);
    // Named GLONASS, a list without 69 clears it and leaves GPS 5 alone;
    // read by its numbers alone it would have been taken for GPS.
    probe.Parse(gsa("GL", "05"), verdict);
    EXPECT_EQ(used(G2_SYSTEM_GLONASS, 69), 0);
    EXPECT_EQ(used(G2_SYSTEM_GPS, 5), 1);
}

// f1 to f3 of the pole vector, for the numeric derivative.
void OskPole(double L, double r, double p, double y, double f[3])
{
    // The three components always have length L together, whatever the angles. The third is the
    // part along the vertical, so it equals L for a level attitude.
    f[0] = L * (std::cos(r) * std::sin(p) * std::cos(y) + std::sin(r) * std::sin(y));
    f[1] = L * (std::cos(r) * std::sin(p) * std::sin(y) - std::sin(r) * std::cos(y));
    f[2] = L * std::cos(r) * std::cos(p);
}

TEST(OskavelTilt, BubbleAndPoleTip)
{
    OskRig rig;
    G2 manager;
    vl::test::InstallDictionaries(L"", true);
    // Asserted before any tilt log is parsed, because the geocentric tip below is checked as
    // latitude, longitude and height.
    ASSERT_EQ(manager.GetPosition()->OpenCoordSysDictionaries(0), 1);
    OskProbe<G2Oskavel2> probe;
    probe.SetConfig(&rig.config);
    int verdict = 2;
    const G2DataPosition& pos = probe.Working().m_Position;
    rig.config.GetActiveProfile()->Tilt.Mode = 2;
    probe.Parse("#bubdata,1,25,-10*00\r\n", verdict);
    EXPECT_EQ(pos.m_TiltMode, 1);
    // The fields are tenths with the sign turned: 25 gives -2.5 and -10 gives 1.0.
    EXPECT_DOUBLE_EQ(pos.m_TiltAngleX, -2.5);
    EXPECT_DOUBLE_EQ(pos.m_TiltAngleY, 1.0);
    probe.Parse("#bubdata,1,x,-10*00\r\n", verdict);
    EXPECT_DOUBLE_EQ(pos.m_TiltAngleX, -2.5) << "a non-numeric field: ignored";
    rig.config.GetActiveProfile()->Tilt.Mode = 4;
    probe.Parse("#bubdata,1,50,-20*00\r\n", verdict);
    // Had the line been taken, the angle would now be -5.0.
    EXPECT_DOUBLE_EQ(pos.m_TiltAngleX, -2.5) << "ignored in IMU mode";

    // The tip at a known geocentric point. The tilt angle is the pole's lean
    // in every quadrant of its direction: the angle between the pole, as the
    // tip's offset below the antenna gives it from roll and pitch, and the
    // vertical (6.4 degrees for pitch 0.1117 rad and no roll).
    const std::string xyz = "4331297.3480,567555.6390,4633133.5120";
    struct Case {
        // One case without roll, one for each combination of signs, and the upright pole, where
        // the direction of the lean is undefined.
        double roll, pitch;
    } cases[] = {{0.0, 0.1117}, {0.06, 0.09}, {-0.06, 0.09}, {0.06, -0.09}, {-0.06, -0.09}, {0.0, 0.0}};
    for (const Case& c : cases) {
        char line[256];
        // Six decimals reproduce these angles exactly, so the line brings in no rounding that the
        // 1e-9 tolerance below would notice. The yaw stays at 0.5.
        std::snprintf(line, sizeof line, "#tiltdata,0,1,%s,0,0,0,%.6f,%.6f,0.5,0.001,0.002,0.003*00\r\n", xyz.c_str(),
                      c.roll, c.pitch);
        probe.Parse(line, verdict);
        double f[3];
        // The length 2.0 must equal the antenna height set in OskRig.
        OskPole(2.0, c.roll, c.pitch, 0.5, f);
        // The horizontal part against the vertical part. As the horizontal part is a length, the
        // lean is never negative, whichever way the pole points; the factor turns radians into
        // degrees.
        const double lean = std::atan2(std::hypot(f[0], f[1]), f[2]) * 57.295779513082195;
        EXPECT_NEAR(pos.GetTiltAngle(), lean, 1e-6) << c.roll << " " << c.pitch;
        // Unlike the lean, this one keeps the sign of the pitch.
        EXPECT_NEAR(pos.m_TiltAngleX, c.pitch * 57.295779513082195, 1e-9);
        EXPECT_EQ(pos.m_TiltMode, 2);
        EXPECT_EQ(pos.m_CompensatedValid, 1);
    }
    // Checks the 6.4 degrees quoted above from plain trigonometry, without using the driver.
    EXPECT_NEAR(std::atan2(std::hypot(0.0, 2.0 * std::sin(0.1117)), 2.0 * std::cos(0.1117)) * 57.295779513082195, 6.4,
                0.01);
    // The last case was the upright pole, and the azimuth is still the yaw from the log.
    EXPECT_NEAR(pos.m_Azimuth, 0.5 * 57.295779513082195, 1e-9);
    // As PROJ converts it: "cs2cs -f %.9f EPSG:4978 EPSG:4979" gives
    // 46.877093278 7.465273195 956.194771288.
    EXPECT_NEAR(pos.m_Compensated.m_Latitude, 46.877093278, 1e-8);
    EXPECT_NEAR(pos.m_Compensated.m_Longitude, 7.465273195, 1e-8);
    EXPECT_NEAR(pos.m_Compensated.m_Height, 956.194771288, 1e-4);
    // A status other than 1 invalidates the compensated point.
    probe.Parse("#tiltdata,0,3," + xyz + ",0,0,0,0,0.1,0.5,0.001,0.002,0.003*00\r\n", verdict);
    EXPECT_EQ(pos.m_CompensatedValid, 0);
    EXPECT_EQ(pos.m_MessageKind, 4);
}

TEST(OskavelTilt, TipSigmasPropagateTheAttitude)
{
    double s[3];
    // Level pole, yaw 0: closed forms.
    G2Oskavel2::ComputeTipSigmas(2.0, 0, 0, 0, 0.01, 0.02, 0.03, 0.004, 0.005, 0.006, s);
    // At level with yaw 0 the first component changes by L for each radian of pitch: 0.02 * 2.0 =
    // 0.04, combined with the GNSS share of 0.004 as the root of the sum of squares.
    EXPECT_NEAR(s[0], std::hypot(0.02 * 2.0, 0.004), 1e-12);
    // The second component depends on roll in the same way: 0.01 * 2.0 = 0.02, combined with
    // 0.005.
    EXPECT_NEAR(s[1], std::hypot(0.01 * 2.0, 0.005), 1e-12);
    // The vertical component is at its maximum when the pole is level in roll and pitch, so small
    // angle errors do not move it to first order and only the GNSS share is left.
    EXPECT_NEAR(s[2], 0.006, 1e-12);
    // Other attitudes against a central difference of f1-f3.
    const double L = 1.8, sig[3] = {0.01, 0.02, 0.03}, gnss[3] = {0.004, 0.005, 0.006};
    for (const auto& a : {std::array<double, 3>{0.3, -0.2, 1.1}, std::array<double, 3>{-1.0, 0.7, -2.5}}) {
        G2Oskavel2::ComputeTipSigmas(L, a[0], a[1], a[2], sig[0], sig[1], sig[2], gnss[0], gnss[1], gnss[2], s);
        // Sums are kept as variances and start with the GNSS part; the loop adds one share for
        // each angle.
        double sum[3] = {gnss[0] * gnss[0], gnss[1] * gnss[1], gnss[2] * gnss[2]};
        for (int k = 0; k < 3; ++k) {
            // Only one angle is moved at a time, so the difference is the partial derivative for
            // that angle.
            std::array<double, 3> plus = a, minus = a;
            // The error of a central difference shrinks with the square of the step, so 1e-6 stays
            // well within the 1e-8 tolerance.
            const double h = 1e-6;
            plus[std::size_t(k)] += h;
            minus[std::size_t(k)] -= h;
            double fp[3], fm[3];
            OskPole(L, plus[0], plus[1], plus[2], fp);
            OskPole(L, minus[0], minus[1], minus[2], fm);
            for (int i = 0; i < 3; ++i) {
                const double d = (fp[i] - fm[i]) / (2 * h) * sig[k];
                // Adding squares treats roll, pitch and yaw as independent, without cross terms,
                // and ComputeTipSigmas has to agree with that.
                sum[i] += d * d;
            }
        }
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(s[i], std::sqrt(sum[i]), 1e-8) << i;
    }
}

}   // namespace
