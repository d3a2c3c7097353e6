// The newer Hemisphere driver against a scripted receiver on the driver's
// clock: "$BIN" block 1 built as Python's struct packs it; the replies that
// settle or reject commands and the records they fill, as tables; the
// commands of connection, configuration, outputs, storage, logging and the
// correction links as transcripts; profile texts that would split a
// command refused.
#include "../../../links/tests/LinkTestSupport.h"
#include "../../tests/GnssTestSupport.h"
#include "DriverScript.h"
#include "G2Hemisphere2.h"
#include "G2SharedBodies.h"
#include "GPSConfig.h"
#include "App.h"
#include "Prompt.h"
#include "PtyWire.h"
#include "TestSupport.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

// Opens the protected records that the parser fills to the tests, which can then compare them
// directly and need no command to read them out.
class Hs2Probe : public drvscript::ScriptProbe<G2Hemisphere2> {
public:
    G2DataRadioConfig& Radio() { return m_RadioConfig; }
    G2DataFileList& Files() { return m_FileList; }
    G2DataNTRIPSourcetable& Table() { return m_SourceTable; }
    int Systems() const { return m_ConstellationSettings; }
    // Puts the parser into the listing state in which the directory replies of the storage test
    // are entered in the file list.
    void SetFileListing(int on) { m_FileListing = on; }
};

// One block 1 as struct.pack("<BBHdddfffffHH", ...) lays it out, framed
// with "$BIN", id 1, the length, the 16-bit sum and CR LF.
struct Block1 {
    // The defaults form a good block, so a test changes just the field it is about. Age,
    // satellites used and week take 1 + 1 + 2 bytes.
    unsigned age = 3, used = 14, week = 2300;
    double seconds = 345600.4, latitude = 34.05, longitude = -117.6;
    float height = 250.5f, north = 0.0f, east = -1.0f;
    unsigned mode = 0x86, extendedAge = 0;
    // The fields add up to 4 + 3 x 8 + 5 x 4 + 2 x 2 = 52 bytes. A larger value also pads the
    // data, so header and data still agree.
    int length = 52;   // the data length written in the header

    // The delta is added to the sum only, so a block can be given a wrong sum while its data stay
    // readable.
    std::string Bytes(int checksumDelta = 0) const
    {
        std::string data;
        // Copies the value in the machine's own byte order. The result matches the expected bytes
        // on a little-endian machine, as "<" in the Python format demands.
        auto put = [&data](const void* p, std::size_t n) { data.append(static_cast<const char*>(p), n); };
        auto u8 = [&](unsigned v) { data += char(v & 0xFF); };
        auto u16 = [&](unsigned v) { u8(v); u8(v >> 8); };
        u8(age);
        u8(used);
        u16(week);
        put(&seconds, 8);
        put(&latitude, 8);
        put(&longitude, 8);
        put(&height, 4);
        put(&north, 4);
        put(&east, 4);
        // Two floats of the layout that no test reads; they must be there, or mode and extended
        // age would move forward by eight bytes.
        const float unused = 0.0f;
        put(&unused, 4);
        put(&unused, 4);
        u16(mode);
        u16(extendedAge);
        // Length 60 gets eight zero bytes here. They add nothing to the sum, so the length is the
        // one thing wrong with that frame.
        while (int(data.size()) < length)
            data += char(0);
        // The sum covers the data and not the eight header bytes. Changing the id in a finished
        // frame therefore leaves the sum valid, which the test of damaged blocks uses.
        unsigned sum = 0;
        for (unsigned char c : data)
            sum += c;
        sum += unsigned(checksumDelta);
        std::string frame = "$BIN";
        // Id and length are written low byte first: 01 00 for the id and 34 00 for the 52 bytes.
        frame += char(1);
        frame += char(0);
        frame += char(length & 0xFF);
        frame += char(length >> 8);
        frame += data;
        frame += char(sum & 0xFF);
        frame += char((sum >> 8) & 0xFF);
        frame += "\r\n";
        return frame;
    }
};

// Joins a driver, its profile and a scripted receiver. A command the driver waits on reaches
// Answer, whose reply lines go through the real parser; the parser's verdict then ends the wait. A
// test can thus check the bytes sent and the records filled in one run.
struct Hs2Rig {
    explicit Hs2Rig(unsigned model = G2Hemisphere2::MODEL_RELAY, int link = 1)
    {
        // The script keeps a pointer to this rig, so a rig must not be copied or moved. The reply
        // table is ready by now, as members are initialised before the constructor body runs.
        profile = drvscript::AttachScripted(driver, clock, config, model, link,
                                            [this](const std::string& command) { return Answer(command); });
    }
    // The receiver: the reply lines of a command (matched by the longest
    // prefix listed), fed to the parser; its verdict answers the command.
    drvscript::Reply Answer(const std::string& command)
    {
        // The fallback list is empty, so a command that matches no prefix stays unanswered and its
        // wait times out on the scripted clock.
        return drvscript::AnswerByPrefix(replies, command, {}, [this](const std::string& line) { return Feed(line); });
    }
    // 0 acknowledged, 1 rejected, -1 no reply.
    int Feed(const std::string& frame) { return drvscript::Settles(driver, frame); }
    // The pending command is given without its line end, which is added here; an empty text means
    // that the driver waits for nothing.
    int FeedAs(const std::string& pending, const std::string& frame) { return drvscript::SettlesAs(driver, pending, frame); }
    std::vector<std::string> Sent() { return clock.Lines(); }
    bool SentLine(const std::string& line) { return clock.SentLine(line); }
    G2DataPosition& Position() { return driver.Working().m_Position; }

    // The order matters: members are destroyed from the last to the first, so the driver goes
    // before the configuration and the clock it points to, and the services outlive all three.
    gnsstest::ServicesScope scope;
    drvscript::ScriptClock clock;
    CGPSConfig config;
    structProfileG2* profile = nullptr;
    Hs2Probe driver;
    // The longest prefix wins. "$JRTK,28,0" matches "$J" as well but gets "$>JRTK,28,OK", while a
    // command like "$JOFF" falls through to the bare "$>". Tests replace or clear entries to make
    // single commands fail.
    std::map<std::string, std::vector<std::string>> replies = {{"$J", {"$>"}},
                                                               {"$JSHOW", {"$>JSHOW,THISPORT,PORTA"}},
                                                               {"$JRELAY", {"$>"}},
                                                               {"$JRTK,1,", {"$>JRTK,1,OK"}},
                                                               {"$JRTK,5,", {"$>JRTK,5,OK"}},
                                                               {"$JRTK,28,", {"$>JRTK,28,OK"}},
                                                               {"$JRELAY,PORTC,$POWERSTATE", {"$>POWERSTATE,OK"}},
                                                               {"$JRELAY,PORTC,$APNCFG", {"$>APNCFG,OK"}},
                                                               {"$JRELAY,PORTC,$JSD", {"$>JSD,OK"}},
                                                               {"$JRELAY,PORTC,$JRADIO", {"$>JRADIO,BASEOUTPUT"}}};
};

// ---- Block 1 ----

TEST(Hemisphere2Block, BytesMatchPythonStructAndDecode)
{
    // python3: struct.pack('<BBHdddfffffHH', 3, 14, 2300, 345600.4, 34.05,
    // -117.6, 250.5, 0.0, -1.0, 0, 0, 0x86, 0) framed as above.
    EXPECT_EQ(drvscript::HexText(Block1().Bytes()),
              "2442494e01003400030efc089a9999990118154166666666660641406666666666665dc000807a4300000000000080bf"
              "000000000000000086000000f10c0d0a");
    Hs2Rig rig;
    // The block gives the height of the antenna, the record that of the point below it. The height
    // for the profile is read from the configuration, so the test does not depend on its value.
    const double antenna = rig.config.GetAntennaHeight(1);
    EXPECT_EQ(rig.Feed(Block1().Bytes()), -1) << "a block settles no command";
    const G2DataPosition& pos = rig.Position();
    EXPECT_DOUBLE_EQ(pos.m_Position.m_Latitude, 34.05);
    EXPECT_DOUBLE_EQ(pos.m_Position.m_Longitude, -117.6);
    EXPECT_NEAR(pos.m_Position.m_Height, 250.5 - antenna, 1e-9);
    EXPECT_EQ(pos.m_SolutionType, G2_SOLUTION_FIXED);
    EXPECT_EQ(rig.driver.Working().m_Satellites.m_UsedCount, 14);
    // datetime(1980, 1, 6) + timedelta(weeks=2300, seconds=345600): the
    // seconds rounded to whole ones.
    const COleDateTime time = pos.GetTime();
    // 2300 weeks are 16100 days and 345600 s are 4 more; 16104 days after 6 January 1980 is 8
    // February 2024, midnight. The 0.4 s is rounded off and no leap seconds are taken away.
    EXPECT_EQ(time.GetYear(), 2024);
    EXPECT_EQ(time.GetMonth(), 2);
    EXPECT_EQ(time.GetDay(), 8);
    EXPECT_EQ(time.GetHour(), 0);
    EXPECT_EQ(time.GetSecond(), 0);
    // The working record is what the parser writes into; the snapshot is what GetCurrentData hands
    // to other code. Both must show the solution after one block.
    EXPECT_EQ(rig.driver.Snapshot()->m_Position.m_SolutionType, G2_SOLUTION_FIXED) << "the fix is committed";
}

TEST(Hemisphere2Block, ModesCoursesAndAges)
{
    // 0x83 reads like 3, so the high bit does not make it another mode. Mode 2 has a solution type
    // but shares its text with 3, so text and type have to be compared separately. 16, beyond the
    // listed modes, gives no solution.
    const struct {
        unsigned mode;
        int solution;
        const wchar_t* text;
    } modes[] = {{2, G2_SOLUTION_AUTONOMOUS, L"No solution"}, {3, G2_SOLUTION_NONE, L"No solution"},
                 {0x83, G2_SOLUTION_NONE, L"No solution"},    {4, G2_SOLUTION_DIFFERENTIAL, L"DGPS"},
                 {5, G2_SOLUTION_FLOAT, L"RTK float"},        {0x86, G2_SOLUTION_FIXED, L"RTK fixed"},
                 {9, G2_SOLUTION_FIXED, L"RTK SureFixed"},    {10, 0x400, L"aRTK integer fixed"},
                 {15, 0x200, L"Atlas un-converged"},          {16, G2_SOLUTION_NONE, L"No solution"}};
    for (const auto& row : modes) {
        // A new rig per mode, or a mode that sets nothing could pass on what the row before had
        // left.
        Hs2Rig rig;
        Block1 block;
        block.mode = row.mode;
        rig.Feed(block.Bytes());
        EXPECT_EQ(rig.Position().m_SolutionType, row.solution) << row.mode;
        EXPECT_EQ(rig.driver.Working().m_LBand.m_T1, CString(row.text)) << row.mode;
    }
    // Course is 90 - atan2(north, east), not folded into 0..360.
    const struct {
        // North -1 and east -1 give atan2 = -135 degrees and a course of 90 + 135 = 225. North 1
        // and east -1 give 135 and a course of -45. Negative courses are thus expected values
        // here.
        float north, east;
        double course;
    } courses[] = {{0, -1, -90}, {-1, -1, 225}, {1, -1, -45}, {1, 1, 45}, {0, 1, 90}, {-1, 1, 135}};
    for (const auto& row : courses) {
        Hs2Rig rig;
        Block1 block;
        block.north = row.north;
        block.east = row.east;
        rig.Feed(block.Bytes());
        EXPECT_NEAR(rig.Position().m_Course, row.course, 1e-4) << row.north << "," << row.east;
        EXPECT_NEAR(rig.Position().m_Speed, std::hypot(row.north, row.east), 1e-6);
    }
    // Ages: the extended age wins; 0 is none (-1); an age not above the
    // previous one counts an update.
    Hs2Rig rig;
    // These rows run in order on one rig, since each count depends on the age before it. 2 after 3
    // counts; 40 after 2 does not; 0 stores -1 and counts nothing; 5 is above -1, so it does not
    // count either; the second 5 is not above the first and makes the count 2.
    const struct {
        unsigned age, extended;
        double stored;
        int updates;
    } ages[] = {{3, 0, 3, 0}, {2, 0, 2, 1}, {9, 40, 40, 1}, {0, 0, -1, 1}, {5, 0, 5, 1}, {5, 0, 5, 2}};
    for (const auto& row : ages) {
        Block1 block;
        block.age = row.age;
        block.extendedAge = row.extended;
        rig.Feed(block.Bytes());
        EXPECT_EQ(rig.driver.Working().m_Correction.m_Age, row.stored);
        EXPECT_EQ(rig.driver.Working().m_Correction.m_MessageCount, row.updates) << row.age << "/" << row.extended;
        // The age is kept twice, in the correction record and in the L-band record, and the two
        // must stay equal.
        EXPECT_EQ(rig.driver.Working().m_LBand.m_D6, row.stored);
    }
}

TEST(Hemisphere2Block, DamagedBlocksChangeNothing)
{
    Hs2Rig rig;
    Block1 wrongLength;
    // This frame is well formed with a correct sum, so it can be turned down for its length alone.
    wrongLength.length = 60;
    Block1 otherId;
    std::string other = otherId.Bytes();
    // Turns the id into 2 while the sum stays right. Such a block is passed over as one of another
    // kind and is not counted as dropped.
    other[4] = 2;
    const std::string whole = Block1().Bytes();
    // The last two are cut inside the data and directly behind the header, where a reader that
    // trusted the announced length would run past the end.
    const std::string cases[] = {Block1().Bytes(1), wrongLength.Bytes(), other, whole.substr(0, 30),
                                 whole.substr(0, 8)};
    // The cases share one rig so that the dropped count adds up; the latitude must still be 0
    // after each of them.
    for (const std::string& bytes : cases) {
        EXPECT_EQ(rig.Feed(bytes), -1);
        EXPECT_EQ(rig.Position().m_Position.m_Latitude, 0.0) << drvscript::HexText(bytes);
    }
    EXPECT_EQ(rig.driver.GetDroppedBlocks(), 4) << "bad sum, length 60, two truncated frames";
}

// ---- Replies ----

TEST(Hemisphere2Replies, WhichLinesSettleWhichCommands)
{
    // A bare "$>" settles commands that have no reply text of their own. It does not settle "$JI",
    // the GSV outputs or the relayed output to PORTT, which stay pending. A reply that names a
    // command settles it, and FAILED, MISSING or "Unknown Command" reject it.
    const struct {
        const char* pending;
        // Relay prefixes echoed in front of the reply are taken off, even when repeated, and what
        // is left is judged as if it had come directly. A line that breaks off inside the prefix
        // is no reply.
        const char* line;
        // For GSMCFG the reply must repeat the values that were sent: another mount point or port
        // belongs to another request and leaves the command pending (-1). "Please Wait..." is
        // likewise no answer yet.
        int verdict;
    } rows[] = {
        {"$JOFF", "$>", 0},
        {"$JMASK,10", "$>", 0},
        {"$JASC,GPGGA,1", "$>", 0},
        {"$JASC,GPGSV,1", "$>", -1},
        {"$JASC,GLGSV,1", "$>", -1},
        {"$JDIFFX,INCLUDE,ATLAS", "$>", 0},
        {"$JRELAY,PORTC,$JBIN,94,1.0,PORTM", "$>", 0},
        {"$JRELAY,PORTC,$JBIN,94,1.0,PORTT", "$>", -1},
        {"$JI", "$>", -1},
        {"$JOFF", "$JRELAY,PORTC,$JRELAY,PORTC,$>", 0},
        {"$JI", "$JRELAY,PORTC,$JRELAY,PORTC,$>", -1},
        {"$JOFF", "$JRELAY,PORT", -1},
        {"$JNP,7", "$>Unknown Command: $JNP", 1},
        {"$JHP,SEED,1,2,3", "$>JHP MISSING L2", 1},
        {"$JRTK,12,1", "$>JRTK,12,FAILED", 1},
        {"$JRTK,12,1", "$>JRTK,12,OK", 0},
        {"$JRTK,17", "$>JRTK,17,FAILED", 1},
        {"$JBAUD,19200", "$>JBAUD,OK", 0},
        {"$JRELAY,PORTC,$GSMCFG,NTRIP,caster,2101,MNT1", "$>GSMCFG,NTRIP,caster,2101,MNT1", 0},
        {"$JRELAY,PORTC,$GSMCFG,NTRIP,caster,2101,MNT1", "$>GSMCFG,NTRIP,caster,2101,OTHER", -1},
        {"$JRELAY,PORTC,$GSMCFG,DIRECT,host,9000", "$>GSMCFG,DIRECT,host,9000", 0},
        {"$JRELAY,PORTC,$GSMCFG,DIRECT,host,9000", "$>GSMCFG,DIRECT,host,9001", -1},
        {"$JRELAY,PORTC,$JRADIO,VERSION", "$>JRADIO,VERSION,Please Wait...", -1},
        {"$JRELAY,PORTC,$JRADIO,BASEOUTPUT,ROX", "$>JRADIO,BASEOUTPUT,ROX", 0},
        {"$JRELAY,PORTC,$POWERSTATE,GSM,ON", "$>POWERSTATE,GSM,ON", 0},
        {"$JSAVE", "$> Save Complete", 0},
    };
    for (const auto& row : rows) {
        // Each row gets a new rig, so no earlier reply can have changed the parser's state.
        Hs2Rig rig;
        EXPECT_EQ(rig.FeedAs(row.pending, row.line), row.verdict) << row.pending << " / " << row.line;
    }
}

TEST(Hemisphere2Replies, RecordsTheRepliesFill)
{
    Hs2Rig rig;
    // Base positions by label; this port and the identity texts.
    EXPECT_EQ(rig.FeedAs("$JRTK,17", "$>JRTK,17,34.1,-117.5,300.25,LOCAL"), 0);
    // Both lines answer the same command; the label in the last field decides whether the position
    // is the own base or the station the corrections come from.
    EXPECT_EQ(rig.FeedAs("$JRTK,17", "$>JRTK,17,34.2,-117.4,310.5,REMOTE"), 0);
    EXPECT_DOUBLE_EQ(rig.driver.GetOwnBasePosition().m_Height, 300.25);
    EXPECT_DOUBLE_EQ(rig.driver.Working().m_Correction.m_StationPosition.m_Latitude, 34.2);
    EXPECT_EQ(rig.FeedAs("$JSHOW,THISPORT", "$>JSHOW,THISPORT,PORTB"), 0);
    EXPECT_EQ(rig.driver.GetThisPort(), CString(L"PORTB"));
    // The value must be turned down whole and not shortened: a cut port name would be used in
    // later commands. The next line shows that the old name stays.
    EXPECT_EQ(rig.FeedAs("$JSHOW,THISPORT", "$>JSHOW,THISPORT," + std::string(40, 'P')), -1)
        << "a port name longer than its field is no reply";
    EXPECT_EQ(rig.driver.GetThisPort(), CString(L"PORTB"));
    EXPECT_EQ(rig.FeedAs("$JI", "$>JI,81234,1,3,13042012,01/01/1900,01/01/3007,6.3,46"), 0);
    EXPECT_EQ(rig.driver.HardwareTexts().m_GroupB[0], CString(L"81234"));
    EXPECT_EQ(rig.driver.HardwareTexts().m_GroupB[4], CString(L"46"));
    // The date goes into its own slot; the options behind "OPT=" are joined with commas into
    // another, without the empty one in front.
    EXPECT_EQ(rig.FeedAs("$JK,SHOW", "$>JK,1,2,3,12/31/2027,OPT=,GLO,ATLAS"), 0);
    EXPECT_EQ(rig.driver.HardwareTexts().m_GroupB[7], CString(L"12/31/2027"));
    EXPECT_EQ(rig.driver.HardwareTexts().m_GroupB[6], CString(L"GLO,ATLAS"));

    // GSM states, constellation flags and the Atlas selection.
    EXPECT_EQ(rig.FeedAs("$JRELAY,PORTC,$GSM,STATUS", "$JRELAY,PORTC,$>GSM,STATUS,23,x,8"), 0);
    EXPECT_EQ(rig.driver.GetGsmState(), 23);
    EXPECT_EQ(rig.driver.GetGsmNtripState(), 8);
    EXPECT_EQ(rig.FeedAs("$JPRN,EXCLUDE", "$>JPRN,EXCLUDE,GPS,NONE,GLO,ALL,GAL,NONE,BDS,ALL"), 0);
    // The reply lists what is excluded, so NONE means in use: GPS and GAL set 4 and 16, while ALL
    // clears the bits of GLO and BDS. The mask 60 takes just these four systems, as 64 stands for
    // Atlas.
    EXPECT_EQ(rig.driver.Systems() & 60, 4 | 16);
    EXPECT_EQ(rig.FeedAs("$JDIFFX,INCLUDE", "$>JDIFFX,INCLUDE,SBAS,ATLAS"), 0);
    EXPECT_EQ(rig.driver.Systems() & 64, 64);
    EXPECT_EQ(rig.driver.GetAtlasSelected(), 1);

    // RTKSTAT: field 4, then the two parenthesised groups joined.
    rig.FeedAs("", "$PSAT,RTKSTAT,MFA,FIX,L1L2,2,12,(,G,R,),(,E,C,)*3A");
    EXPECT_EQ(rig.driver.Working().m_Correction.m_LinkStatus, CString(L"FIX"));
    EXPECT_EQ(rig.driver.Working().m_Correction.m_StationDescription, CString(L"G,R / E,C"));

    // The subscription: durations, dates, service.
    EXPECT_EQ(rig.FeedAs("$JOMS", "$>JOMS,OmniSTAR,12,VBS,1,01/02/2026,12/31/2027,90061,0,x,Renewed"), 0);
    const G2DataLBandInfo& lband = rig.driver.Working().m_LBand;
    // 90061 s is 86400 + 3600 + 60 + 1, one of each unit. A duration of 0 stays a plain "0",
    // without units.
    EXPECT_EQ(lband.m_T7, CString(L"1D 1h 1m 1s"));
    EXPECT_EQ(lband.m_T8, CString(L"0"));
    EXPECT_EQ(lband.m_T3, CString(L"12"));
    EXPECT_EQ(lband.m_T6, CString(L"Renewed"));
    // The dates are written month first. The first record time takes the end date (2027) and the
    // second the start date, whose month is 1 and whose day is 2.
    EXPECT_EQ(lband.m_Time1.GetYear(), 2027);
    EXPECT_EQ(lband.m_Time2.GetMonth(), 1);

    // PDOP 9999 clears the three DOPs.
    rig.FeedAs("", "$GNGSA,A,3,01,02,03,,,,,,,,,,1.8,0.9,1.5*33");
    EXPECT_DOUBLE_EQ(rig.driver.Working().m_Satellites.m_Hdop, 0.9);
    // The HDOP field still says 0.9; it is the PDOP of 9999 that makes the parser discard the
    // whole set.
    rig.FeedAs("", "$GNGSA,A,3,01,02,03,,,,,,,,,,9999,0.9,1.5*33");
    EXPECT_EQ(rig.driver.Working().m_Satellites.m_Hdop, 0.0);
}

TEST(Hemisphere2Replies, RadioBeamsAndStorage)
{
    Hs2Rig rig;
    const std::string radio = "$JRELAY,PORTC,$JRADIO,";
    EXPECT_EQ(rig.FeedAs(radio + "VERSION", "$JRELAY,PORTC,$>JRADIO,VERSION,UHF400,2.1,B"), 0);
    // The model text joins the name with the last field and leaves out the version number between
    // them.
    EXPECT_EQ(rig.driver.Radio().m_ModelValue, CString(L"UHF400 B"));
    // This list has to come first: a mode is selected by finding its name among the listed ones,
    // so SATEL is taken and UNKNOWN gives no reply.
    EXPECT_EQ(rig.FeedAs(radio + "MODES", "$>JRADIO,MODES,TRIMTALK,TRANSEOT,SATEL"), 0);
    EXPECT_EQ(rig.FeedAs(radio + "MODE", "$>JRADIO,MODE,SATEL"), 0);
    EXPECT_EQ(rig.driver.Radio().GetSelectedProtocolName(), CString(L"SATEL"));
    EXPECT_EQ(rig.FeedAs(radio + "MODE", "$>JRADIO,MODE,UNKNOWN"), -1);
    EXPECT_EQ(rig.FeedAs(radio + "POWER", "$>JRADIO,POWER,27"), 0);
    EXPECT_EQ(rig.driver.Radio().m_Powers.GetSelectedValue(0), 27);
    EXPECT_EQ(rig.FeedAs(radio + "FREQUENCY", "$>JRADIO,FREQUENCY,450.125,12.5"), 0);
    // The reply is in MHz and the record in Hz, hence the factor of a million.
    EXPECT_DOUBLE_EQ(rig.driver.Radio().m_StartValue, 450125000.0);

    // Beams: the table starts afresh for "$JLBEAM"; a repeated beam is not
    // added; the thirteenth distinct one is dropped.
    rig.driver.SetPending("$JLBEAM\r\n");
    rig.Feed("$>JLBEAM,Sent 1557.8450 Used 1557.8450 Bitrate 1200");
    EXPECT_DOUBLE_EQ(rig.driver.Working().m_LBand.m_D2, 1557845000.0);
    // Another command is made pending so that the beam lines below add to the table; with
    // "$JLBEAM" still pending they would start it afresh.
    rig.driver.SetPending("$JI\r\n");
    // A frequency whose hertz lie beyond an int is no beam.
    rig.Feed("$>JLBEAM,3090.8/650,x,y,13,(-98)");
    // 2147.4837 MHz is 2147483700 Hz, just 53 above the largest 32-bit int.
    rig.Feed("$>JLBEAM,2147.4837,x,y,13,(-98)");
    EXPECT_EQ(rig.driver.GetBeamCount(), 0);
    // The beams run from 1530.1 to 1543.1 MHz with signals from -100 upwards. The table holds
    // twelve, so the last one kept is number 11 with -100 + 11 = -89.
    for (int i = 0; i < 14; ++i)
        rig.Feed("$>JLBEAM,15" + std::to_string(30 + i) + ".1,x,y,40,(" + std::to_string(-100 + i) + ")");
    rig.Feed("$>JLBEAM,1530.1,x,y,40,(-100)");
    EXPECT_EQ(rig.driver.GetBeamCount(), 12);
    EXPECT_EQ(rig.driver.Working().m_LBand.m_A3[11], -89);

    // Storage: the SD card's and the flash's replies read alike.
    EXPECT_EQ(rig.FeedAs("$JRELAY,PORTC,$JSD,QUERYCONNECT", "$>JSD,CONNECTED"), 0);
    EXPECT_EQ(rig.driver.GetStorageConnected(), 1);
    EXPECT_EQ(rig.FeedAs("$JFLASH,QUERYCONNECT", "$>JFLASH,DISCONNECTED"), 0);
    EXPECT_EQ(rig.driver.GetStorageConnected(), 0);
    EXPECT_EQ(rig.FeedAs("$JRELAY,PORTC,$JSD,FREESPACE", "$>JSD,FREESPACE,2097152"), 0);
    // The card reports bytes and the list keeps units of 1024: 2097152 / 1024 = 2048. The file
    // size further down is taken over unchanged.
    long long free = 0;
    rig.driver.Files().GetFreeSpace(free);
    EXPECT_EQ(free, 2048);
    EXPECT_EQ(rig.FeedAs("$JRELAY,PORTC,$JSD,FILE,NAME", "$>JSD,FILE,NAME,day1.bin"), 0);
    EXPECT_EQ(rig.driver.GetRecordingName(), CString(L"day1.bin"));
    EXPECT_EQ(rig.FeedAs("$JRELAY,PORTC,$JSD,FILE,NAME", "$>JSD,FILE,NAME," + std::string(300, 'n')), -1)
        << "a name longer than its field is no reply";
    EXPECT_EQ(rig.driver.GetRecordingName(), CString(L"day1.bin"));
    rig.driver.SetFileListing(1);
    EXPECT_EQ(rig.FeedAs("$JRELAY,PORTC,$JSD,DIR", "$>JSD,DIR,a.bin,2048"), 0);
    // Without a size the line is no complete entry; it settles nothing and adds no file, so the
    // count stays at 1.
    EXPECT_EQ(rig.FeedAs("$JRELAY,PORTC,$JSD,DIR", "$>JSD,DIR,b.bin"), -1);
    EXPECT_EQ(rig.driver.Files().GetCount(), 1);
    EXPECT_EQ(rig.driver.Files().GetAt(0)->m_Size, 2048);
}

// The quality sentences read as gpsd reads them: its JSON for the same
// sentences gives the deviations, the DOPs and the sky.
TEST(Hemisphere2Replies, QualitySentencesAsGpsdecodeReadsThem)
{
    bool ok = false;
    // The shell looks for the program first, so a machine without it skips the test and does not
    // fail it.
    vl::test::RunCommand("command -v gpsdecode", ok);
    if (!ok)
        GTEST_SKIP() << "gpsdecode (gpsd-clients) is not installed";
    // The check value is the XOR of the characters between "$" and "*", written as two hexadecimal
    // digits. Both readers get the same correct sentences, so a difference lies in how they read
    // the fields.
    auto sentence = [](const std::string& body) {
        unsigned char sum = 0;
        for (char c : body)
            sum ^= static_cast<unsigned char>(c);
        char tail[8];
        std::snprintf(tail, sizeof tail, "*%02X", sum);
        return "$" + body + tail;
    };
    // The sky is split over two GSV sentences with four and one satellites; the count of five is
    // right only if the second part is added to the first.
    const std::vector<std::string> lines = {
        sentence("GPGGA,101530.00,3403.0000000,N,11736.0000000,W,4,20,0.9,408.251,M,-32.402,M,1.0,0042"),
        sentence("GPGST,101530.00,0.8,0.02,0.01,45.0,0.012,0.010,0.021"),
        sentence("GNGSA,A,3,01,02,03,04,05,06,07,08,09,10,11,12,1.6,0.9,1.3"),
        sentence("GPGSV,2,1,05,01,45,090,40,02,45,120,41,03,30,200,38,04,60,300,44"),
        sentence("GPGSV,2,2,05,05,20,045,35")};
    std::string bytes;
    for (const std::string& line : lines)
        bytes += line + "\r\n";
    const std::string file = vl::test::BuildDir() + "/hemisphere2-quality.nmea";
    vl::test::WriteHostFile(file, bytes);
    const std::string json = vl::test::RunCommand("gpsdecode < '" + file + "'", ok);
    ASSERT_TRUE(ok) << json;
    // A plain text search is enough for this flat JSON: the value starts behind the key, its two
    // quotes and the colon, hence size + 3. The start offset lets a key that repeats for each
    // satellite be read from the right one.
    auto number = [&](const std::string& key, std::size_t from = 0) {
        const std::size_t at = json.find("\"" + key + "\":", from);
        EXPECT_NE(at, std::string::npos) << key;
        return at == std::string::npos ? -1.0 : std::atof(json.c_str() + at + key.size() + 3);
    };
    Hs2Rig rig;
    // These sentences arrive by themselves and must not settle a command, so -1 is the expected
    // result.
    for (const std::string& line : lines)
        EXPECT_EQ(rig.FeedAs("", line), -1) << line;
    const G2DataPosGeod& position = rig.Position().m_Position;
    EXPECT_NEAR(position.m_SigmaLatitude, number("lat"), 1e-9);
    EXPECT_NEAR(position.m_SigmaLongitude, number("lon"), 1e-9);
    EXPECT_NEAR(position.m_SigmaHeight, number("alt"), 1e-9);
    const G2DataSatelliteList& sky = rig.driver.Working().m_Satellites;
    EXPECT_NEAR(sky.m_Pdop, number("pdop"), 1e-9);
    EXPECT_NEAR(sky.m_Hdop, number("hdop"), 1e-9);
    EXPECT_NEAR(sky.m_Vdop, number("vdop"), 1e-9);
    // The station id is kept as text; as a number it would lose its leading zeros.
    EXPECT_EQ(rig.driver.Working().m_Correction.m_StationId, CString(L"0042"));
    // The loop runs over the driver's list, so a satellite missing from it would go unnoticed
    // without this count.
    ASSERT_EQ(sky.GetCount(), int(number("nSat")));
    for (int i = 0; i < sky.GetCount(); ++i) {
        const G2DataSatellite* sat = sky.GetAt(i);
        // The comma behind the number keeps satellite 1 from matching 10 or 12. Elevation, azimuth
        // and signal are then searched from this position onwards.
        const std::size_t at = json.find("{\"PRN\":" + std::to_string(sat->m_Number) + ",");
        ASSERT_NE(at, std::string::npos) << sat->m_Number;
        EXPECT_EQ(sat->m_Elevation, int(number("el", at)));
        EXPECT_EQ(sat->m_Azimuth, int(number("az", at)));
        EXPECT_EQ(sat->m_Signal[0], number("ss", at));
    }
}

// ---- Commands ----

TEST(Hemisphere2Commands, ConnectionRetriesAndConfigurationPerModel)
{
    {
        Hs2Rig rig;
        // With no replies listed every wait times out: the driver sends "$JOFF" a second time,
        // gives up and returns 0. The wait of 2000 ms passes on the scripted clock and costs no
        // real time.
        rig.replies.clear();
        EXPECT_EQ(rig.driver.InitConnection(), 0);
        EXPECT_EQ(rig.Sent(), (std::vector<std::string>{"$JOFF", "$JOFF"}));
        EXPECT_EQ(rig.clock.Timeouts()[0], 2000u);
    }
    {
        Hs2Rig rig;
        rig.driver.ConfigureReceiver();
        // These four must follow each other without a gap, whatever is sent before and after them,
        // so the list is searched as a run.
        const std::vector<std::string> relay = {"$JRELAY,PORTC,$POWERSTATE,GSM,OFF",
                                                "$JRELAY,PORTC,$POWERSTATE,UHFRADIO,OFF",
                                                "$JRELAY,PORTC,$GSM,MOUNTSELECT,MANUAL",
                                                "$JRELAY,PORTC,$JAUTOUPGRADE,OFF"};
        const auto sent = rig.Sent();
        EXPECT_EQ(sent.front(), "$JSHOW,THISPORT");
        EXPECT_TRUE(std::search(sent.begin(), sent.end(), relay.begin(), relay.end()) != sent.end());
        EXPECT_TRUE(rig.SentLine("$JMASK,10"));
        EXPECT_TRUE(rig.SentLine("$JMODE,GPSONLY,NO"));
    }
    {
        Hs2Rig rig(G2Hemisphere2::MODEL_ATLAS);
        // 6 is bits 2 and 4. Configuring this model takes bit 2 out and leaves 4.
        rig.config.ChangeActiveModel([](GNSSModelRecord& m) { m.PortMask = 6; });
        rig.driver.ConfigureReceiver();
        EXPECT_TRUE(rig.SentLine("$JDIFFX,INCLUDE,ATLAS"));
        EXPECT_FALSE(rig.SentLine("$JRELAY,PORTC,$GSM,MOUNTSELECT,MANUAL"));
        EXPECT_EQ(rig.config.CopyActiveModel().PortMask, 4) << "the controller's port A is no correction port";
    }
    {
        Hs2Rig rig(G2Hemisphere2::MODEL_WEMBRIC);
        rig.driver.ConfigureReceiver();
        const auto sent = rig.Sent();
        const std::vector<std::string> lband = {"$JDIFFX,INCLUDE", "$JFREQ,AUTO", "$JDIFF,LBAND,SAVE",
                                                "$JDISNAVMODE,PHOENIX"};
        EXPECT_TRUE(std::search(sent.begin(), sent.end(), lband.begin(), lband.end()) != sent.end());
        // 124 is 4 + 8 + 16 + 32 + 64: the four systems and Atlas, set by the configuration itself
        // without a reply that lists them.
        EXPECT_EQ(rig.driver.Systems() & 124, 124);
    }
    {
        Hs2Rig rig;
        // A mask of 61 degrees is not sent, yet the call still returns 1. A caller cannot tell
        // from the result whether the receiver got the mask.
        rig.profile->Tolerances[rig.profile->Selected_Tolerance].SVElevation = 61;
        EXPECT_EQ(rig.driver.SetElevationMask(), 1);
        EXPECT_TRUE(rig.Sent().empty());
    }
}

TEST(Hemisphere2Commands, OutputPathsAndPolling)
{
    // The whole list is compared in order. Link 32 puts D1 and RTKSTAT in front of the relay
    // model's outputs, and two models on the same link 2 differ in their satellite sentences and
    // in D1.
    const struct {
        unsigned model;
        int link;
        std::vector<std::string> outputs;
        bool polls;
    } rows[] = {
        {G2Hemisphere2::MODEL_RELAY, 1, {"$JBIN,1,1", "$JASC,GPGST,1", "$JASC,GPGGA,1", "$JASC,GNGSA,1"}, true},
        {G2Hemisphere2::MODEL_RELAY,
         32,
         {"$JASC,D1,1", "$JASC,PSAT,RTKSTAT,1", "$JBIN,1,1", "$JASC,GPGST,1", "$JASC,GPGGA,1", "$JASC,GNGSA,1"},
         true},
        {G2Hemisphere2::MODEL_CHC,
         2,
         {"$JASC,PSAT,RTKSTAT,1", "$JBIN,1,1", "$JASC,GPGGA,1", "$JASC,GPGST,1", "$JASC,GNGSA,1", "$JASC,GPGSV,1",
          "$JASC,GLGSV,1"},
         false},
        {G2Hemisphere2::MODEL_DT,
         2,
         {"$JASC,PSAT,RTKSTAT,1", "$JBIN,1,1", "$JASC,D1,1", "$JASC,GPGGA,1", "$JASC,GPGST,1", "$JASC,GNGSA,1",
          "$JASC,GPGSV,1", "$JASC,GLGSV,1", "$JASC,GAGSV,1", "$JASC,GBGSV,1"},
         true},
    };
    for (const auto& row : rows) {
        Hs2Rig rig(row.model, row.link);
        EXPECT_EQ(rig.driver.StartDataOutput(), 1);
        EXPECT_EQ(rig.Sent(), row.outputs) << std::hex << row.model << " link " << std::dec << row.link;
        // Polling starts with the outputs and depends on the model. It must end with
        // StopDataOutput, or the poll would go on sending commands between other ones.
        EXPECT_EQ(rig.driver.IsPolling(), row.polls);
        rig.driver.StopDataOutput();
        EXPECT_FALSE(rig.driver.IsPolling());
    }
}

TEST(Hemisphere2Commands, StorageLoggingAndSeed)
{
    Hs2Rig rig;
    // An empty list deletes nothing; a name that would split the command
    // is refused before anything is sent.
    EXPECT_EQ(rig.driver.DeleteFile("*", 1), 1);
    EXPECT_TRUE(rig.Sent().empty());
    // The name is placed at the end of a command line, so a comma would add a field and a line end
    // would start another command. A plain name, below, passes.
    EXPECT_EQ(rig.driver.DeleteFile("a.bin,FORMAT", 12), 0);
    EXPECT_EQ(rig.driver.DeleteFile("a.bin\r\n$JRESET", 15), 0);
    EXPECT_TRUE(rig.Sent().empty());
    EXPECT_EQ(rig.driver.DeleteFile("a.bin", 5), 1);
    EXPECT_EQ(rig.Sent().back(), "$JRELAY,PORTC,$JSD,FILE,DELETE,a.bin");

    // Logging at interval code 0x10 (1000 ms) runs at "1.0"; the site
    // record carries the two characters "\n".
    rig.clock.Clear();
    // The call takes a modifiable text, hence an array and no literal.
    char name[] = "day1";
    EXPECT_EQ(rig.driver.StartRawLogging(name, 0x10, 0), 1);
    const auto sent = rig.Sent();
    EXPECT_EQ(sent[0], "$JRELAY,PORTC,$JSD,FILE,NAME,day1.bin,APPEND");
    EXPECT_EQ(sent[1], "$JRELAY,PORTC,$JSD,FILE,OPEN");
    // The first 38 characters end with the equals sign; the height behind it depends on the
    // configuration and is left out. The record goes straight to PORTM, while the file commands
    // address PORTC.
    EXPECT_EQ(sent[2].substr(0, 38), "$JRELAY,PORTM,$JSITERECORD,AntHt(APC)=");
    EXPECT_EQ(sent[2].substr(sent[2].size() - 3), "m\\n");
    EXPECT_TRUE(rig.SentLine("$JRELAY,PORTC,$JASC,GPGGA,1.0,PORTM"));
    EXPECT_TRUE(rig.SentLine("$JRELAY,PORTC,$JBIN,66,1.0,PORTM"));

    // A refused start closes the file again and tells the person.
    rig.clock.Clear();
    // The file has been named by then but cannot be opened. The driver must then turn off the
    // outputs to PORTM and close the file, so that a later start does not meet a half-open one.
    rig.replies["$JRELAY,PORTC,$JSD,FILE,OPEN"] = {"$>Unknown Command: FILE"};
    ASSERT_TRUE(vl::ui::HasDisplay()) << "the prompt needs the window layer";
    CPrompt::ResetTestHook();
    // The answer is queued before the call, because the prompt blocks until it is answered.
    CPrompt::ScriptAnswer(0);
    EXPECT_EQ(rig.driver.StartRawLogging(name, 0x10, 0), 0);
    ASSERT_EQ(CPrompt::Shown().size(), 1u) << "no prompt was shown";
    EXPECT_EQ(CPrompt::Shown()[0].message, CString(L"The receiver could not start recording."));
    EXPECT_EQ(rig.Sent(), (std::vector<std::string>{"$JRELAY,PORTC,$JSD,FILE,NAME,day1.bin,APPEND",
                                                    "$JRELAY,PORTC,$JSD,FILE,OPEN", "$JOFF,PORTM",
                                                    "$JRELAY,PORTC,$JSD,FILE,CLOSE"}));
    // An interval without a code gives no rate: nothing is sent.
    rig.clock.Clear();
    CPrompt::ScriptAnswer(0);
    // 0x3 sets two bits and is no single interval code. The prompts are counted from the reset
    // above, so the count goes up by one with each refusal.
    EXPECT_EQ(rig.driver.StartRawLogging(name, 0x3, 0), 0);
    EXPECT_EQ(CPrompt::Shown().size(), 2u) << "no prompt was shown";
    // From a worker thread the prompt is shown on the user-interface thread
    // and the worker waits until it was answered.
    CPrompt::ScriptAnswer(0);
    // -1 is a value the call does not return in this test, so it marks a worker that is still
    // running. It is atomic because two threads use it.
    std::atomic<int> workerResult{-1};
    std::thread worker([&] { workerResult = rig.driver.StartRawLogging(name, 0x3, 0); });
    // This thread has to run the window loop, since the worker waits for a prompt that is shown
    // here. Joining first would leave both waiting for each other. The limit of 20000 ms ends a
    // test that hangs.
    EXPECT_TRUE(vl::ui::test::PumpUntil([&] { return workerResult.load() != -1; }, 20000));
    worker.join();
    EXPECT_EQ(workerResult.load(), 0);
    EXPECT_EQ(CPrompt::Shown().size(), 3u) << "the worker's prompt was not shown";
    // A name that would split the file command is refused before anything
    // is sent, and named on the wait window.
    rig.clock.Clear();
    CPrompt::ScriptAnswer(0);
    char split[] = "day1,APPEND\r\n$JRESET";
    EXPECT_EQ(rig.driver.StartRawLogging(split, 0x10, 0), 0);
    EXPECT_TRUE(rig.Sent().empty());
    // This refusal is read from the recorded service errors; the message must name the file name
    // as the cause.
    ASSERT_FALSE(rig.scope.services.errors.empty());
    EXPECT_GE(rig.scope.services.errors.back().Find(L"file name"), 0);
    CPrompt::ResetTestHook();
    EXPECT_TRUE(rig.Sent().empty());

    // The seed at the phase centre with nine decimals; the caller's record
    // stays as given, so a second seed is the same.
    rig.clock.Clear();
    G2DataPosGeod position;
    position.m_Latitude = 34.123456789;
    position.m_Longitude = -117.5;
    position.m_Height = 100.0;
    EXPECT_EQ(rig.driver.SetPppSeed(position, 1), 1);
    // The antenna height is added to a copy. If the caller's record were changed, the second seed
    // would be higher by the antenna height once more.
    EXPECT_EQ(rig.driver.SetPppSeed(position, 1), 1);
    EXPECT_EQ(position.m_Height, 100.0);
    const auto seeds = rig.Sent();
    ASSERT_EQ(seeds.size(), 2u);
    EXPECT_EQ(seeds[0], seeds[1]);
    char expected[80];
    std::snprintf(expected, sizeof expected, "$JHP,SEED,34.123456789,-117.500000000,%.3f",
                  100.0 + rig.config.GetAntennaHeight(1));
    EXPECT_EQ(seeds[0], expected);
}

// ---- Correction links ----

TEST(Hemisphere2Links, GsmStatesDecideTheModemLink)
{
    // In mobile mode 1 state 23 means connected, and 27 ends the attempt at once. A modem that
    // stays at 12 is given up after 90 polls. In mode 4 state 23 is a step on the way and 24 is
    // needed: with 22 repeated, one poll for 23 and 45 for 22 make 46.
    const struct {
        std::vector<std::string> states;   // one status reply per poll, the last repeated
        int mobileMode;
        int result;
        int polls;   // status polls sent
    } rows[] = {
        {{"0", "0", "12", "23"}, 1, 1, 4},
        {{"27"}, 1, 0, 1},
        {{"12"}, 1, 0, 90},
        {{"23", "22"}, 4, 0, 46},
        {{"23", "22", "24"}, 4, 1, 3},
    };
    for (const auto& row : rows) {
        Hs2Rig rig(G2Hemisphere2::MODEL_RELAY, 8);
        std::snprintf(rig.profile->GSM.APN, sizeof rig.profile->GSM.APN, "%s", "internet");
        std::snprintf(rig.profile->Network.IPAddress, sizeof rig.profile->Network.IPAddress, "%s", "10.0.0.1");
        rig.profile->Network.Port = 9000;
        rig.profile->Mobile.Mode = row.mobileMode;
        // The reply must repeat host and port of the profile, or the parser would not accept it
        // for this command.
        rig.replies["$JRELAY,PORTC,$GSMCFG,DIRECT"] = {"$>GSMCFG,DIRECT,10.0.0.1,9000"};
        std::size_t poll = 0;
        // Status polls are answered here from the row, everything else by the rig's table. The
        // time between polls passes on the scripted clock, so 90 polls finish quickly.
        rig.clock.SetScript([&](const std::string& command) {
            if (command.rfind("$JRELAY,PORTC,$GSM,STATUS", 0) == 0) {
                // Once the list is used up its last state is repeated, which is how a modem that
                // is stuck looks to the driver.
                const std::string state = row.states[std::min(poll++, row.states.size() - 1)];
                rig.driver.SetPending(command);
                return rig.Feed("$>GSM,STATUS," + state + ",x,0") == 0 ? drvscript::Reply::Ack
                                                                          : drvscript::Reply::Silent;
            }
            return rig.Answer(command);
        });
        EXPECT_EQ(rig.driver.SetupDataLink(9, 0, nullptr), row.result) << row.states.front();
        EXPECT_EQ(int(poll), row.polls) << row.states.front();
        const auto& services = rig.scope.services;
        const bool gsmError = std::find(services.errors.begin(), services.errors.end(),
                                        std::wstring(L"GSM error")) != services.errors.end();
        EXPECT_EQ(gsmError, row.states.front() == "27") << row.states.front();
        if (row.states.size() > 2 && row.states[2] == "12")
            EXPECT_NE(std::find(services.statuses.begin(), services.statuses.end(),
                                std::wstring(L"Waiting for network registration")),
                      services.statuses.end());
        // The states 0, 0, 12, 23 give the registration text once, for 12; a second entry would
        // mean that 0 had shown it too.
        if (row.states.front() == "0")
            EXPECT_EQ(std::count(services.statuses.begin(), services.statuses.end(),
                                 std::wstring(L"Waiting for network registration")),
                      1)
                << "state 0 shows nothing";
        EXPECT_EQ(rig.driver.GetDataLinkSetUp(), 1) << "set again, whatever the result";
    }
}

TEST(Hemisphere2Links, PortsLBandBaseAndRadio)
{
    {
        Hs2Rig rig(G2Hemisphere2::MODEL_DT, 2);
        // Port 2 is the Bluetooth port, which has no line speed to set, so no "$JBAUD" may be sent
        // although the profile has one. Port 1 is PORTB and gets it.
        rig.profile->Correction.Port.Port = 2;
        rig.profile->Correction.Port.Baud = 19200;
        rig.driver.SetupDataLink(9, 0, nullptr);
        EXPECT_TRUE(rig.SentLine("$JDIFF,BT"));
        for (const std::string& line : rig.Sent())
            EXPECT_EQ(line.rfind("$JBAUD", 0), std::string::npos) << line;
        rig.clock.Clear();
        rig.profile->Correction.Port.Port = 1;
        rig.driver.SetupDataLink(9, 0, nullptr);
        EXPECT_TRUE(rig.SentLine("$JBAUD,19200,PORTB"));
    }
    {
        Hs2Rig rig(G2Hemisphere2::MODEL_WEMBRIC, 32);
        // 0.4 Hz rounds to zero and is sent as a plain 0 without a data rate. A real frequency
        // goes out in kHz with one decimal: 1545865000 Hz becomes 1545865.0.
        rig.driver.GetRadioState().Frequency = 0.4;
        rig.driver.SetupDataLink(G2Hemisphere2::OP_WRITE, 0, nullptr);
        EXPECT_TRUE(rig.SentLine("$JFREQ,0"));
        rig.clock.Clear();
        rig.driver.GetRadioState().Frequency = 1545865000.0;
        rig.driver.GetRadioState().DataRate() = 1200;
        rig.driver.SetupDataLink(G2Hemisphere2::OP_WRITE, 0, nullptr);
        EXPECT_TRUE(rig.SentLine("$JFREQ,1545865.0,1200"));
    }
    {
        Hs2Rig rig(G2Hemisphere2::MODEL_RELAY, 4);
        rig.profile->Correction.Message = 1024;
        EXPECT_EQ(rig.driver.SetBaseMode(34.0, -117.0, 100.0, -1, 0), 1);
        const auto sent = rig.Sent();
        ASSERT_GE(sent.size(), 3u);
        // A station id of -1 is sent as 0, while 7 in the next block is sent as it is.
        EXPECT_EQ(sent[1], "$JRTK,28,0");
        // The order counts: the four correction formats are turned off on both ports, then the
        // radio gets its format, and base operation is switched on last, so no old output runs
        // along with the new one.
        const std::vector<std::string> outputs = {
            "$JASC,RTCM,0,PORTA", "$JASC,RTCM,0,PORTB", "$JASC,RTCM3,0,PORTA", "$JASC,RTCM3,0,PORTB",
            "$JASC,CMR,0,PORTA",  "$JASC,CMR,0,PORTB",  "$JASC,ROX,0,PORTA",   "$JASC,ROX,0,PORTB",
            "$JRELAY,PORTC,$JRADIO,BASEOUTPUT,ROX", "$JRTK,5,1"};
        EXPECT_EQ(std::vector<std::string>(sent.begin() + 3, sent.end()), outputs);
    }
    {
        Hs2Rig rig(G2Hemisphere2::MODEL_RELAY, 2);
        rig.profile->Correction.Message = 2;
        rig.profile->Correction.Port.Port = 1;
        EXPECT_EQ(rig.driver.SetBaseMode(34.0, -117.0, 100.0, 7, 0), 1);
        // Here the corrections leave by cable: PORTB gets the RTCM3 output of the profile and
        // PORTA has it turned off.
        EXPECT_TRUE(rig.SentLine("$JRTK,28,7"));
        EXPECT_TRUE(rig.SentLine("$JASC,RTCM3,1,PORTB"));
        EXPECT_TRUE(rig.SentLine("$JASC,RTCM3,0,PORTA"));
    }
    // The internal radio read (operation 3) and written back (operation 4)
    // through the relay port.
    {
        Hs2Rig rig(G2Hemisphere2::MODEL_RELAY, 4);
        rig.profile->Radio.Model = G2Hemisphere2::kInternalRadio;
        const std::string radio = "$JRELAY,PORTC,$JRADIO,";
        // Two lines for one query: the first settles nothing, the second brings the model, and the
        // last verdict answers the command.
        rig.replies[radio + "VERSION"] = {"$>JRADIO,VERSION,Please Wait...", "$>JRADIO,VERSION,UHF400,2.1,B"};
        rig.replies[radio + "MODES"] = {"$>JRADIO,MODES,TRIMTALK,SATEL"};
        // "MODE" is also the beginning of "MODES". The table's rule of the longest prefix keeps
        // the two queries apart.
        rig.replies[radio + "MODE"] = {"$>JRADIO,MODE,SATEL"};
        rig.replies[radio + "POWER"] = {"$>JRADIO,POWER,24"};
        rig.replies[radio + "FREQUENCY"] = {"$>JRADIO,FREQUENCY,450.125,12.5"};
        EXPECT_EQ(rig.driver.SetupDataLink(G2Hemisphere2::OP_READ, 0, nullptr), 1);
        EXPECT_TRUE(rig.SentLine("$JRELAY,PORTC,$POWERSTATE,UHFRADIO,ON"));
        EXPECT_EQ(rig.driver.Radio().m_ModelValue, CString(L"UHF400 B"));
        EXPECT_EQ(rig.driver.Radio().GetSelectedProtocolName(), CString(L"SATEL"));
        EXPECT_EQ(rig.driver.Radio().m_Powers.GetSelectedValue(0), 24);
        EXPECT_DOUBLE_EQ(rig.driver.Radio().m_StartValue, 450125000.0);
        rig.clock.Clear();
        // The settings are changed in the record that the read has filled. The spacing of 12.5 in
        // the written command therefore comes from the radio's own reply, and the protocol stays
        // SATEL.
        rig.driver.Radio().m_StartValue = 445500000.0;
        rig.driver.Radio().m_Powers.SelectByValue(30);
        EXPECT_EQ(rig.driver.SetupDataLink(G2Hemisphere2::OP_WRITE, 0, nullptr), 1);
        EXPECT_TRUE(rig.SentLine("$JRELAY,PORTC,$JRADIO,FREQUENCY,445.500000,12.5"));
        EXPECT_TRUE(rig.SentLine("$JRELAY,PORTC,$JRADIO,POWER,30"));
        EXPECT_TRUE(rig.SentLine("$JRELAY,PORTC,$JRADIO,MODE,SATEL"));
    }
    // Radio power-on: both version queries (four tries each) unanswered
    // fail; the repeated query answered at its first try succeeds.
    for (int answered : {0, 5}) {
        Hs2Rig rig;
        int versions = 0;
        rig.clock.SetScript([&](const std::string& command) {
            // The count starts at 1, so 0 is never matched and all eight queries stay unanswered:
            // two rounds of four. 5 is the first try of the second round.
            if (command.find("$JRADIO,VERSION") != std::string::npos)
                return ++versions == answered ? drvscript::Reply::Ack : drvscript::Reply::Silent;
            return drvscript::Reply::Ack;
        });
        // Unlike the other calls tested here, this one returns 0 for success and 1 for failure.
        EXPECT_EQ(rig.driver.SwitchInternalRadio(true), answered ? 0 : 1);
        EXPECT_EQ(versions, answered ? 5 : 8);
    }
}

TEST(Hemisphere2Links, ProfileTextsThatWouldSplitACommandAreRefused)
{
    // A comma adds a field, "*" starts a checksum, "$" starts a command and a line end finishes
    // one.
    const char* bad[] = {"inter,net", "inter*net", "a$b", "a\r\nb"};
    for (const char* text : bad) {
        Hs2Rig rig(G2Hemisphere2::MODEL_RELAY, 8);
        std::snprintf(rig.profile->GSM.APN, sizeof rig.profile->GSM.APN, "%s", text);
        EXPECT_EQ(rig.driver.SetupDataLink(1, 0, nullptr), 0) << text;
        // Commands sent before the access point, such as those for power, may go out; the line
        // with the refused text may not.
        for (const std::string& line : rig.Sent())
            EXPECT_EQ(line.find("APNCFG"), std::string::npos) << text;
        Hs2Rig ntrip(G2Hemisphere2::MODEL_RELAY, 8);
        std::snprintf(ntrip.profile->NTRIP.IPAddress, sizeof ntrip.profile->NTRIP.IPAddress, "%s", "caster");
        std::snprintf(ntrip.profile->NTRIP.Password, sizeof ntrip.profile->NTRIP.Password, "%s", text);
        std::snprintf(ntrip.profile->NTRIP.Username, sizeof ntrip.profile->NTRIP.Username, "%s", "user");
        EXPECT_EQ(ntrip.driver.ConnectNtrip(L"MNT", 0, 1), 0) << text;
        EXPECT_EQ(ntrip.driver.ConnectNtrip(L"M,NT", 0, 1), 0) << text;
        // For the caster the texts are checked before the first command, so nothing at all has
        // been sent.
        EXPECT_TRUE(ntrip.Sent().empty()) << text;
    }
}

// The modem's APN log-in and the caster's password reach the receiver
// whole but are traced masked; correction bytes leave as they came (an
// RTCM 3 frame with bytes added would fail its check at the receiver).
TEST(Hemisphere2Links, SecretsMaskedAndCorrectionsAsTheyCame)
{
    // Declared before the port is opened and kept to the end of the test, so the whole exchange is
    // traced.
    drivertest::TraceEveryLink tracing;
    std::filesystem::create_directories(vl::test::HostPath(L"\\Hs2Trace"));
    Hs2Rig rig(G2Hemisphere2::MODEL_RELAY, 8);
    // State 23 with NTRIP state 8 lets both the modem link and the caster connection succeed. The
    // caster's reply further down has to repeat host, port and mount point.
    rig.replies["$JRELAY,PORTC,$GSM,STATUS"] = {"$>GSM,STATUS,23,x,8"};
    rig.replies["$JRELAY,PORTC,$GSM,NTRIPGGA"] = {"$>GSM,NTRIPGGA,YES"};
    rig.replies["$JRELAY,PORTC,$GSMCFG,NTRIP"] = {"$>GSMCFG,NTRIP,caster.example,2101,HEM1"};
    // A pseudo terminal takes the receiver's place on the wire: the driver opens port 9 and the
    // helper collects at the other end what really leaves. The answers still come from the script.
    vl::links::test::Pty pty(9);
    drivertest::PtyWire wire;
    wire.Start(pty.master);
    // The path is set before the port is opened, so the commands that follow go to a file of this
    // test.
    rig.driver.GetPort()->TracePath = L"\\Hs2Trace\\TraceGNSS.txt";
    ASSERT_EQ(rig.driver.GetPort()->OpenPort(9, 115200, 8, 1, 0, 0, 1, 0), CGPSSerial::OPEN_OK);
    std::strcpy(rig.profile->GSM.APN, "apn.example");
    std::strcpy(rig.profile->GSM.Username, "field");
    std::strcpy(rig.profile->GSM.Password, "gsmsecret");
    std::strcpy(rig.profile->NTRIP.IPAddress, "caster.example");
    rig.profile->NTRIP.Port = 2101;
    std::strcpy(rig.profile->NTRIP.Username, "rover");
    std::strcpy(rig.profile->NTRIP.Password, "castersecret");
    EXPECT_EQ(rig.driver.SetupDataLink(1, 0, nullptr), 1);
    EXPECT_EQ(rig.driver.ConnectNtrip(L"HEM1", 2, 1), 1);
    EXPECT_TRUE(rig.SentLine("$JRELAY,PORTC,$GSM,NTRIPGGA,YES"));
    // The poll stopped, two pieces of three bytes leave after the last
    // command line as the six bytes, nothing between or after them.
    rig.driver.StopDataOutput();
    // The bytes contain a NUL, so each piece is passed with its count. The split stands for a
    // network that delivers a frame in parts.
    EXPECT_EQ(rig.driver.WriteCorrections("\xD3\x00\x13", 3), 0);
    EXPECT_EQ(rig.driver.WriteCorrections("\x02\x00\x13", 3), 0);
    // A null pointer and a count of zero are accepted and must put nothing on the wire; the search
    // for a second 0xD3 below proves it.
    EXPECT_EQ(rig.driver.WriteCorrections(nullptr, 3), 0);
    EXPECT_EQ(rig.driver.WriteCorrections("\xD3", 0), 0);
    const std::string frame("\xD3\x00\x13\x02\x00\x13", 6);
    std::string sent;
    // The bytes arrive with a delay, so the loop asks for one byte more than it has until the
    // frame is there, and gives up after 50 rounds.
    for (int i = 0; i < 50 && sent.find(frame) == std::string::npos; ++i)
        sent = wire.Wire(sent.size() + 1);
    rig.driver.GetPort()->ClosePort();
    const std::size_t at = sent.find(frame);
    ASSERT_NE(at, std::string::npos) << "the pieces did not leave as they came";
    // "$JOFF" with CR LF is seven bytes. Finding it directly in front of the frame shows that
    // neither a line end nor another command got in between.
    EXPECT_EQ(sent.substr(at - 7, 7), "$JOFF\r\n") << "after the last command";
    EXPECT_EQ(sent.find("\xD3", at + 1), std::string::npos) << "the empty writes sent nothing";
    // The receiver needs the real passwords; masking must touch the trace and not the command.
    for (const char* secret : {"gsmsecret", "castersecret"})
        EXPECT_NE(sent.find(secret), std::string::npos) << secret << " does not reach the receiver";
    // Read after the port was closed, when no more lines are added.
    const std::string trace = vl::test::ReadHostFile(vl::test::HostPath(L"\\Hs2Trace\\TraceGNSS.txt"));
    // An empty trace would pass the two searches for the passwords below, so it must first be
    // shown that lines were written at all.
    EXPECT_NE(trace.find("$POWERSTATE,GSM,ON"), std::string::npos) << "nothing traced";
    EXPECT_NE(trace.find("[secret: "), std::string::npos) << "the secret lines are not marked";
    EXPECT_EQ(trace.find("gsmsecret"), std::string::npos);
    EXPECT_EQ(trace.find("castersecret"), std::string::npos);
}

// The controller's internet: a named controller data port takes the
// corrections (route 1, the receiver's correction port switched over);
// without one, or on a model whose data port is not used, they go down the
// receiver link (route 4, "$JDIFF,THIS").
TEST(Hemisphere2Links, InternetRoutes)
{
    // The relay to a port needs both a data port in the profile and a model whose data port kind
    // is 0; if one of them is missing, the corrections take the receiver link.
    const struct {
        int dataPort, dataPortKind, route;
        bool jdiffThis;
    } rows[] = {{4, 0, G2Internet::RELAY_PORT, false},
                {0, 0, G2Internet::RELAY_CORRECTIONS, true},
                {4, 2, G2Internet::RELAY_CORRECTIONS, true}};
    for (const auto& row : rows) {
        Hs2Rig rig(G2Hemisphere2::MODEL_DT, 1024);
        rig.profile->Internet.DataPort = row.dataPort;
        rig.profile->Internet.Mode = 0;
        rig.profile->Correction.Port.Port = 1;
        // The kind is a property of the model, so it is changed there and not in the profile, and
        // before the link is set up.
        rig.config.ChangeActiveModel([&](GNSSModelRecord& m) { m.DataPortKind = row.dataPortKind; });
        rig.driver.SetupDataLink(9, 0, nullptr);
        EXPECT_EQ(rig.driver.GetInternet()->GetRelayMode(), row.route) << row.dataPort << "/" << row.dataPortKind;
        // Exactly one of the two commands may be sent: THIS makes the receiver read corrections
        // from its command link, PORTB from the port chosen in the profile.
        EXPECT_EQ(rig.SentLine("$JDIFF,THIS"), row.jdiffThis);
        EXPECT_EQ(rig.SentLine("$JDIFF,PORTB"), !row.jdiffThis);
    }
}

} // namespace
