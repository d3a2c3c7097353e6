// The parameter-tree driver: its parser against the receiver's replies,
// records and NMEA answers (as tables), and its commands against a scripted
// receiver on the driver's clock, the script answering each command with the
// lines the receiver would send and the parser judging them.
#include "../../../links/tests/LinkTestSupport.h"
#include "../../tests/GnssTestSupport.h"
#include "DriverScript.h"
#include "G2Javad.h"
#include "G2SharedBodies.h"
#include "GPSConfig.h"
#include "PtyWire.h"
#include "TestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using drvscript::Reply;
using JvLines = std::vector<std::string>;

// Gives the tests the driver's own lists by reference, so they can inspect what the parser stored
// and also seed a list beforehand.
class JvProbe : public drvscript::ScriptProbe<G2Javad> {
public:
    G2DataFileList& Files() { return m_FileList; }
    G2DataNTRIPSourcetable& Table() { return m_SourceTable; }
};

// The script set by Answer holds a pointer to the rig, so a rig must stay where it was built. The
// driver is declared last and is destroyed before the clock and configuration it was given.
struct JvRig {
    JvRig()
    {
        driver.AttachTo(clock);
        profile = config.GetActiveProfile();
        profile->Mode = 4;
        // This 15 is the mask that turns up in the "elm" commands of the configuration transcript.
        profile->Tolerances[profile->Selected_Tolerance].SVElevation = 15;
        profile->Antenna.Model = 100;
        // A zero height with this model gives the "0.000" antenna offsets in the configuration
        // transcript. Tests that need a real offset set their own height.
        profile->Antenna.Height = 0.0;
        driver.SetConfig(&config);
        // Every command is answered as an acknowledging receiver would.
        Answer([](const std::string& command) -> JvLines {
            // Requests such as "%req%print" get no line and so count as unanswered. A test that
            // needs a value must install its own script.
            if (command.rfind("%ack%", 0) == 0)
                return {"RE005%ack%"};
            return {};
        });
    }
    // The script: the lines the receiver sends for a command (without its
    // LF CR); the parser's verdict on them answers the command.
    void Answer(std::function<JvLines(const std::string&)> answer)
    {
        // Takes the place of the receiver. The parser judges the fed lines against the command the
        // driver is waiting for, so a test exercises sending and parsing together.
        clock.SetScript([this, answer](const std::string& sent) {
            std::string command = sent;
            EXPECT_GE(command.size(), 2u);
            // This driver ends its commands with LF CR, in that order. The ending is checked here
            // for each command sent and then cut off, so scripts compare plain text.
            EXPECT_EQ(command.substr(command.size() - 2), "\n\r") << command;
            command.resize(command.size() - 2);
            // The last line that decides something wins, and lines with -1 change nothing. If none
            // decides, the command is treated as unanswered: 0 becomes Ack, 1 becomes Nak and -1
            // becomes Silent.
            int verdict = -1;
            for (const std::string& line : answer(command)) {
                const int v = Feed(line);
                if (v >= 0)
                    verdict = v;
            }
            return verdict == 0 ? Reply::Ack : verdict == 1 ? Reply::Nak : Reply::Silent;
        });
    }
    // Returns the commands without their LF CR and empties the record, so each call covers what
    // was sent since the previous one. The recorded timeouts go with them, so read those first.
    JvLines Sent()
    {
        JvLines lines;
        for (std::string c : clock.Commands())
            lines.push_back(c.substr(0, c.size() - 2));
        clock.Clear();
        return lines;
    }
    int Feed(const std::string& line) { return drvscript::FeedLine(driver, line); }
    // Plays a command that is waiting while one line arrives. The pending text is cleared
    // afterwards, so a later plain Feed is judged with nothing waiting.
    int FeedWaiting(const std::string& command, const std::string& line)
    {
        driver.SetPending(command + "\n\r");
        const int verdict = Feed(line);
        driver.SetPending("");
        return verdict;
    }

    gnsstest::ServicesScope scope;
    drvscript::ScriptClock clock;
    CGPSConfig config;
    structProfileG2* profile = nullptr;
    JvProbe driver;
};

// Returns the working record by reference, so a reference kept by a test shows the effect of later
// lines.
const G2DataPosition& JvPos(JvRig& rig) { return rig.driver.Working().m_Position; }
const G2DataCorrection& JvCorr(JvRig& rig) { return rig.driver.Working().m_Correction; }

std::string JvNavpos(const std::string& status, const std::string& solution, const std::string& speed = "0.0")
{
    // Fields: 1 tag, 2 name, 3 epoch, 4 time, 5 status, 6 solution, 7 used
    // counts, 8 datum, 9-11 position, 12-13 spare, 14-15 HDOP VDOP, 16-17
    // deviations, 18 speed km/h, 19 spare, 20 course, 21-25 spare, 26 age.
    return "NP,NAVPOS,1,101530," + status + "," + solution +
           ",{7,5},W84,S33d30m00.00000s,E151d15m00.00000s,45.250,,,1.2,1.6,0.012,0.020," + speed +
           ",,123.5,,,,,,2.0";
}

// ---- Parser ----

TEST(JavadParse, SplitReplyJoinedAndRepeatedIdDropped)
{
    JvRig rig;
    // The outer brace is still open, so the part is held back: no verdict, and the empty text
    // below shows that nothing of it is stored yet.
    EXPECT_EQ(rig.FeedWaiting("%req%print,/par/rcv:on", "RE020%req%/par/rcv={id=\"JV-7\","), -1);
    EXPECT_EQ(rig.driver.HardwareTexts().m_GroupB[0], L"");
    // The repeated "RE...%req%" head must be cut before joining, or it would land in the middle of
    // the list. The last brace closes the reply, which is then read as one.
    EXPECT_EQ(rig.FeedWaiting("%req%print,/par/rcv:on",
                              "RE030%req% sn=00417,model=Rover A,ver={main=\"3.7 Mar 2026\",boot=1}}"),
              0);
    G2DataHardware& hw = rig.driver.HardwareTexts();
    EXPECT_EQ(hw.m_GroupB[0], L"00417");   // "sn" after "id" stays
    EXPECT_EQ(hw.m_GroupB[1], L"Rover A");
    EXPECT_EQ(hw.m_GroupB[2], L"3.7 Mar 2026");
    // A completed reply must leave nothing behind, or the next one would be joined to it.
    EXPECT_TRUE(rig.driver.GetPendingReply().empty());
}

// A position record and a data-link record that arrive between the parts
// of a split reply are read as themselves; the reply, joined from its two
// "RE" parts, still lists its three files.
TEST(JavadParse, RecordsBetweenThePartsOfASplitReplyAreReadOnTheirOwn)
{
    JvRig rig;
    const std::string request = "%req%print,/log:on";
    // The inner braces of day1 close but those of the list don't, so the reply stays open after
    // this part.
    EXPECT_EQ(rig.FeedWaiting(request, "RE040%req%/log={day1={120500,2026Y12M18D09h05m07s},"), -1);
    // Fed while half a reply is held. Were it joined to that text, both the position and the file
    // list would be lost.
    rig.Feed(JvNavpos("0", "R"));
    EXPECT_EQ(JvPos(rig).m_SolutionType, 0x8000);
    EXPECT_NEAR(JvPos(rig).m_Position.m_Latitude, -33.5, 1e-12);
    rig.Feed("DL,DLINK,0");
    // Neither record may end or empty the held reply.
    EXPECT_FALSE(rig.driver.GetPendingReply().empty());
    EXPECT_EQ(rig.FeedWaiting(request, "RE050%req%day2={999,2026Y12M17D16h00m00s},day3={2048,2026Y12M16D08h00m00s}}"),
              0);
    ASSERT_EQ(rig.driver.Files().GetCount(), 3);
    EXPECT_EQ(rig.driver.Files().GetAt(0)->m_Name, L"day1");
    EXPECT_EQ(rig.driver.Files().GetAt(2)->m_Name, L"day3");
    // 2048 bytes are shown as 2: sizes are cut to whole thousands.
    EXPECT_EQ(rig.driver.Files().GetAt(2)->m_Size, 2);
    EXPECT_TRUE(rig.driver.GetPendingReply().empty());
}

// An acknowledgement settles a command sent with "%ack%" and nothing else. With no command
// waiting, or with a "%req%" request waiting, it gives -1, so a late one can't pass for the answer
// to a request. The "ER" head turns the same text into a refusal, 1.
TEST(JavadParse, AcknowledgementJudgedByTheWaitingCommand)
{
    struct Row {
        const char* pending;
        const char* line;
        int verdict;
    };
    const Row rows[] = {
        {"%ack%set,/par/pos/elm,15", "RE005%ack%", 0},
        {"", "RE005%ack%", -1},
        {"%ack%set,/par/pos/elm,15", "ER005%ack%", 1},
        {"%req%print,/par/pwr:on", "RE005%ack%", -1},
    };
    for (const Row& r : rows) {
        // A fresh rig for each row, so no held reply or value carries over.
        JvRig rig;
        EXPECT_EQ(rig.FeedWaiting(r.pending, r.line), r.verdict) << r.pending << " / " << r.line;
    }
}

TEST(JavadParse, EndlessSplitReplyIsDroppedWithoutVerdict)
{
    JvRig rig;
    // Fills the held reply exactly to its limit. The first line opens the list and no later line
    // closes it, so each one is kept and gives no verdict.
    for (int i = 0; i < G2Javad::kMaxPendingLines; ++i)
        rig.FeedWaiting("%req%print,/log:on", i == 0 ? "RE010%req%/log={a={1,2}," : "RE010%req%b={1,2},");
    EXPECT_FALSE(rig.driver.GetPendingReply().empty());
    // One line beyond kMaxPendingLines: the whole held text is discarded, not just this line.
    rig.FeedWaiting("%req%print,/log:on", "RE010%req%c={1,2},");
    EXPECT_TRUE(rig.driver.GetPendingReply().empty());
    // The tail that follows is no reply of its own.
    EXPECT_EQ(rig.FeedWaiting("%req%print,/log:on", "RE010%req%d={1,2}}"), -1);
    // The closing tail must not be taken for a list of its own, so no file named "d" may appear.
    EXPECT_EQ(rig.driver.Files().GetCount(), 0);
}

TEST(JavadParse, NavposSolutionLetters)
{
    // C and D share one solution type, and X, with a good status, still gives none.
    const std::map<std::string, int> letters = {
        {"A", G2_SOLUTION_AUTONOMOUS}, {"C", G2_SOLUTION_DIFFERENTIAL}, {"D", G2_SOLUTION_DIFFERENTIAL},
        {"F", G2_SOLUTION_FLOAT},      {"R", G2_SOLUTION_FIXED},        {"X", G2_SOLUTION_NONE}};
    for (const auto& [letter, solution] : letters) {
        JvRig rig;
        int result = -1;
        const std::string line = JvNavpos("0", letter);
        // The record reports success through result while the verdict stays -1: it was read, but
        // it answers no command. Starting result at -1 shows that the parser set it.
        EXPECT_EQ(drvscript::FeedLine(rig.driver, line, &result), -1);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(JvPos(rig).m_SolutionType, solution) << letter;
    }
}

TEST(JavadParse, NavposValues)
{
    JvRig rig;
    rig.profile->Antenna.Height = 1.5;
    // The expected height uses the driver's own source for the offset rather than the 1.5 set
    // above.
    const double antenna = rig.config.GetAntennaHeight(1);
    // The speed is in km/h, so 36.0 becomes 10.0 m/s.
    rig.Feed(JvNavpos("0", "R", "36.0"));
    const G2DataPosition& pos = JvPos(rig);
    const G2DataSatelliteList& sats = rig.driver.Working().m_Satellites;
    EXPECT_NEAR(pos.m_Position.m_Latitude, -33.5, 1e-12);
    EXPECT_NEAR(pos.m_Position.m_Longitude, 151.25, 1e-12);
    EXPECT_NEAR(pos.m_Position.m_Height, 45.25 - antenna, 1e-9);
    EXPECT_NEAR(pos.m_AntennaHeight, antenna, 1e-12);
    EXPECT_NEAR(pos.m_Speed, 10.0, 1e-12);
    EXPECT_NEAR(pos.m_Course, 123.5, 1e-12);
    // The record has no PDOP; it is derived from the other two as sqrt(1.2² + 1.6²) = 2.0.
    EXPECT_NEAR(sats.m_Pdop, 2.0, 1e-12);
    // The counts in braces are added up, 7 + 5 = 12.
    EXPECT_EQ(sats.m_UsedCount, 12);
    EXPECT_NEAR(pos.m_Position.m_SigmaLatitude, 0.012, 1e-12);
    // The record carries one horizontal deviation, which is used for latitude and longitude alike.
    EXPECT_NEAR(pos.m_Position.m_SigmaLongitude, 0.012, 1e-12);
    EXPECT_NEAR(pos.m_Position.m_SigmaHeight, 0.020, 1e-12);
    EXPECT_NEAR(JvCorr(rig).m_Age, 2.0, 1e-12);
    EXPECT_EQ(pos.GetTime().GetHour(), 10);
    EXPECT_EQ(pos.GetTime().GetMinute(), 15);

    // A status other than "0" overrules the letter: R alone would mean a fixed solution.
    rig.Feed(JvNavpos("1", "R"));
    EXPECT_EQ(JvPos(rig).m_SolutionType, G2_SOLUTION_NONE);
}

TEST(JavadParse, BaselineAndCovarianceWithAndWithoutValidity)
{
    JvRig rig;
    rig.Feed(JvNavpos("0", "R"));   // a baseline stands beside an RTK fix
    // The "V" marks the vector as valid. Its length is derived: sqrt(9 + 16 + 144) = 13.
    rig.Feed("AB,BASLIN,1,101530,V,W84,3.0,4.0,12.0");
    EXPECT_DOUBLE_EQ(JvPos(rig).m_Baseline[2], 12.0);
    EXPECT_TRUE(JvCorr(rig).m_BaselineValid);
    EXPECT_DOUBLE_EQ(JvCorr(rig).m_BaselineLength, 13.0);
    // The diagonal 1.0, 2.0, 3.0 comes first. After a blank field come 0.4 and 0.5, then another
    // blank and 0.6. The record gives one half of the matrix and the parser mirrors it, so 0.4
    // lands at indexes 1 and 3, 0.5 at 2 and 6, and 0.6 at 5 and 7.
    rig.Feed("AP,POSCOV,1,101530,V,W84,1.0,2.0,3.0,,0.4,0.5,,0.6");
    const double* c = JvPos(rig).m_Covariance;
    const double expected[9] = {1.0, 0.4, 0.5, 0.4, 2.0, 0.6, 0.5, 0.6, 3.0};
    for (int i = 0; i < 9; ++i)
        EXPECT_DOUBLE_EQ(c[i], expected[i]) << i;

    // With "N" the numbers are present but must not be used. The old vector is cleared too, so no
    // stale baseline stays beside a newer position.
    rig.Feed("AB,BASLIN,1,101531,N,W84,3.0,4.0,12.0");
    EXPECT_DOUBLE_EQ(JvPos(rig).m_Baseline[0], 0.0);
    EXPECT_FALSE(JvCorr(rig).m_BaselineValid);
    // The same rule for the covariance: the values of the valid record must go, not just be left
    // alone.
    rig.Feed("AP,POSCOV,1,101531,N,W84,1.0,2.0,3.0,,0.4,0.5,,0.6");
    for (int i = 0; i < 9; ++i)
        EXPECT_DOUBLE_EQ(JvPos(rig).m_Covariance[i], 0.0) << i;
}

TEST(JavadParse, DataLinkGroupsAndNoLinks)
{
    struct Row {
        const char* code;
        const wchar_t* text;
    };
    // Q stands for a letter outside the parser's list, which gives "Unknown" instead of keeping an
    // older format.
    const Row formats[] = {{"R", L"RTCM2"}, {"T", L"RTCM3"}, {"C", L"CMR"}, {"J", L"JPS"}, {"Q", L"Unknown"}};
    for (const Row& f : formats) {
        JvRig rig;
        // Two links: the second has the smaller age and wins.
        const std::string line = std::string("DL,DLINK,2,{A@J@0001@5.0@11@0@40},{B@") + f.code +
                                 "@0042@1.0@345@0@98}";
        // A link report arriving while a command waits decides nothing.
        EXPECT_EQ(rig.FeedWaiting("%ack%set,/par/pos/elm,15", line), -1);
        // The second group is the fresher one, age 1.0 against 5.0. Had the first been taken, the
        // station would be 0001, the count 11 and the quality 40.
        EXPECT_EQ(JvCorr(rig).m_Format, f.text);
        EXPECT_EQ(JvCorr(rig).m_StationId, L"0042");
        EXPECT_EQ(JvCorr(rig).m_MessageCount, 345);
        EXPECT_EQ(JvCorr(rig).m_LinkQuality, 98);
    }
    JvRig rig;
    // Fills the correction record first, so that the report without links has something to clear.
    rig.Feed("DL,DLINK,1,{B@R@0042@1.0@345@0@98}");
    // Starts at 0 because the report without links must set it to 1; an untouched value would
    // show.
    int result = 0;
    EXPECT_EQ(drvscript::FeedLine(rig.driver, "DL,DLINK,0", &result), -1);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(JvCorr(rig).m_Format, L"None");
    EXPECT_EQ(JvCorr(rig).m_StationId, L"");
    // The age goes to -1.0, not 0, since zero would look like a perfectly fresh correction.
    EXPECT_DOUBLE_EQ(JvCorr(rig).m_Age, -1.0);
    EXPECT_EQ(JvCorr(rig).m_MessageCount, 0);
}

TEST(JavadParse, SatelliteAnswersCompleteOnTheirLastSentence)
{
    // The pending command is what tells the parser which sentences count as an answer, so the two
    // requests are kept apart.
    const std::string gsa = "out,/cur/term,/msg/nmea/GSA:0";
    const std::string gsv = "out,/cur/term,/msg/nmea/GSV:0";
    JvRig rig;
    // A GSA sentence answers the GSA request only.
    EXPECT_EQ(rig.FeedWaiting("%ack%set,/par/pos/elm,15", "$GPGSA,A,3,05,07,,,,,,,,,,,1.9,1.2,1.5*00"), -1);
    // GSA fills in the satellites used, here 05, 07 and 13. It has to come before GSV, whose
    // entries are marked from it.
    EXPECT_EQ(rig.FeedWaiting(gsa, "$GPGSA,A,3,05,07,13,,,,,,,,,,1.9,1.2,1.5*00"), 0);
    EXPECT_EQ(rig.driver.GetUsedCount(), 3);
    // GSV gives its total and its own number first. Sentences 1 and 2 of 3 add four satellites
    // each without a verdict, and the third adds one and completes the answer: 4 + 4 + 1 = 9.
    EXPECT_EQ(rig.FeedWaiting(gsv, "$GPGSV,3,1,09,05,40,100,45,07,30,200,40,13,20,300,35,15,10,050,30*00"), -1);
    EXPECT_EQ(rig.FeedWaiting(gsv, "$GPGSV,3,2,09,17,40,100,45,19,30,200,40,21,20,300,35,23,10,050,30*00"), -1);
    EXPECT_EQ(rig.FeedWaiting(gsv, "$GPGSV,3,3,09,25,40,100,45*00"), 0);
    G2DataSatelliteList& sats = rig.driver.Working().m_Satellites;
    EXPECT_EQ(sats.GetCount(), 9);
    // Adds up the marks in the list, which shows that the three satellites from GSA were matched
    // to their GSV entries.
    int used = 0;
    for (int i = 0; i < sats.GetCount(); ++i)
        used += sats.GetAt(i)->m_Used;
    EXPECT_EQ(used, 3);
    // A new answer clears the list on its first sentence.
    rig.FeedWaiting(gsv, "$GPGSV,1,1,01,30,40,100,45*00");
    // One, not ten: the earlier nine are gone as soon as a sentence numbered 1 arrives.
    EXPECT_EQ(sats.GetCount(), 1);

    // Mixed talkers: two GNGSA, the GPS sentences do not complete, the last
    // GLONASS one does.
    JvRig mixed;
    mixed.driver.RequestSatelliteInfo(0);   // clears the mixed-talker flag
    // With the GN talker the answer comes as two sentences. The first counts its two satellites
    // but leaves the request waiting for the second, and the count then reaches 2 + 2 = 4.
    EXPECT_EQ(mixed.FeedWaiting(gsa, "$GNGSA,A,3,05,07,,,,,,,,,,,1.9,1.2,1.5*00"), -1);
    EXPECT_EQ(mixed.FeedWaiting(gsa, "$GNGSA,A,3,70,71,,,,,,,,,,,1.9,1.2,1.5*00"), 0);
    EXPECT_EQ(mixed.driver.GetUsedCount(), 4);
    // This sentence is 1 of 1 and would complete the answer from a GPS-only receiver. After GN
    // sentences the GLONASS part is still to come, so it must not settle the request.
    EXPECT_EQ(mixed.FeedWaiting(gsv, "$GPGSV,1,1,02,05,40,100,45,07,30,200,40*00"), -1);
    EXPECT_EQ(mixed.FeedWaiting(gsv, "$GLGSV,2,1,05,70,40,100,45,71,30,200,40,72,20,300,35,73,10,050,30*00"), -1);
    EXPECT_EQ(mixed.FeedWaiting(gsv, "$GLGSV,2,2,05,74,40,100,45*00"), 0);
    // Both GLONASS sentences are counted, 4 + 1. The second one adds to the list rather than
    // starting it again.
    EXPECT_EQ(mixed.driver.Working().m_Satellites.CountSystem(G2_SYSTEM_GLONASS), 5);
}

TEST(JavadParse, ParameterReplies)
{
    JvRig rig;
    // The parts are found by name, not by order: a and b go first, the external supply third,
    // though it leads the reply. Values are rounded to one decimal, so 7.46 reads 7.5V.
    rig.FeedWaiting("%req%print,/par/pwr:on", "RE030%req%/par/pwr={ext=12.34,bat={a=7.46,b=7.02}}");
    EXPECT_EQ(rig.driver.HardwareTexts().m_GroupA[0], L"7.5V");
    EXPECT_EQ(rig.driver.HardwareTexts().m_GroupA[1], L"7.0V");
    EXPECT_EQ(rig.driver.HardwareTexts().m_GroupA[2], L"12.3V");

    // An option counts when its current value is above zero. The GPS entry is set in both replies
    // and adds nothing to the mask, so the result depends on GLONASS alone.
    EXPECT_EQ(rig.FeedWaiting("%req%print,/par/opts:on", "RE020%req%/par/opts={_GPS={cur=1},_GLO={cur=0}}"), 0);
    EXPECT_EQ(rig.driver.GetReceiverOptions(), 0);
    rig.FeedWaiting("%req%print,/par/opts:on", "RE020%req%/par/opts={_GPS={cur=1},_GLO={cur=2}}");
    EXPECT_EQ(rig.driver.GetReceiverOptions(), G2Javad::kOptionGlonass);

    // These figures are bytes shown in units of 1024: 1048576 becomes 1024 and 524288 becomes 512.
    rig.FeedWaiting("%req%print,/par/dev/blk/a:on", "RE020%req%/par/dev/blk/a={size=1048576,free=524288}");
    long long kb = 0;
    EXPECT_TRUE(rig.driver.Files().GetTotalSpace(kb));
    EXPECT_EQ(kb, 1024);
    EXPECT_TRUE(rig.driver.Files().GetFreeSpace(kb));
    EXPECT_EQ(kb, 512);

    EXPECT_EQ(rig.FeedWaiting("%req%print,/log:on",
                              "RE040%req%/log={day1={120500,2026Y12M18D09h05m07s},day2={999,2026Y12M17D16h00m00s}}"),
              0);
    ASSERT_EQ(rig.driver.Files().GetCount(), 2);
    G2DataFile* first = rig.driver.Files().GetAt(0);
    EXPECT_EQ(first->m_Name, L"day1");
    // File sizes are cut to thousands, unlike the memory figures above: 120500 gives 120, and the
    // 999 of the second file gives 0.
    EXPECT_EQ(first->m_Size, 120);
    EXPECT_EQ(first->m_Time.GetYear(), 2026);
    EXPECT_EQ(first->m_Time.GetDay(), 18);
    EXPECT_EQ(first->m_Time.GetSecond(), 7);
    EXPECT_EQ(rig.driver.Files().GetAt(1)->m_Size, 0);
    // The "/log/" in front is dropped to get a bare name, which is then looked up in the list. The
    // list must therefore be read first for a file to be marked as current.
    rig.FeedWaiting("%req%print,/cur/log:on", "RE010%req%/cur/log=/log/day2");
    CString current;
    rig.driver.Files().GetCurrentFile(current);
    EXPECT_EQ(current, L"day2");
    EXPECT_EQ(rig.driver.Files().GetAt(1)->m_Current, 1);

    // The hemisphere letter sets the sign, so S and W both give negative values. The leading zero
    // of W070 has no effect: 70 + 15/60 = 70.25.
    rig.FeedWaiting("%req%print,/par/pos/pd/ref/pos/geo:on",
                    "RE040%req%/par/pos/pd/ref/pos/geo={W84,S33d30m00.00000s,W070d15m00.00000s,+12.500}");
    EXPECT_NEAR(JvCorr(rig).m_StationPosition.m_Latitude, -33.5, 1e-12);
    EXPECT_NEAR(JvCorr(rig).m_StationPosition.m_Longitude, -70.25, 1e-12);
    EXPECT_NEAR(JvCorr(rig).m_StationPosition.m_Height, 12.5, 1e-12);
}

TEST(JavadParse, ModemAndClientStatesByRequestId)
{
    struct Row {
        const char* command;
        const char* line;
        int verdict;
    };
    // The word in the request id is the state being waited for. A reply with that state gives 0,
    // and a different state gives 1, which tells the caller to ask again. The same state can thus
    // be a success for one id and a failure for another, as "ready" is here.
    const Row rows[] = {
        {"%req-off%print,/par/modem/c/state:on", "RE010%req-off%/par/modem/c/state=off", 0},
        {"%req-off%print,/par/modem/c/state:on", "RE010%req-off%/par/modem/c/state=ready", 1},
        {"%req-ready%print,/par/modem/c/state:on", "RE010%req-ready%/par/modem/c/state=ready", 0},
        {"%req-connect%print,/par/modem/c/state:on", "RE010%req-connect%/par/modem/c/state=connect", 0},
        {"%req-connect%print,/par/modem/c/state:on", "RE010%req-connect%/par/modem/c/state=detect", 1},
        {"%req-detect%print,/par/modem/c/state:on", "RE010%req-detect%/par/modem/c/state=detect", 0},
        {"%req-connected%print,/par/net/tcpcl/state:on", "RE010%req-connected%/par/net/tcpcl/state=connected", 0},
        {"%req-connected%print,/par/net/tcpcl/state:on", "RE010%req-connected%/par/net/tcpcl/state=off", 1},
        {"%req-off%print,/par/net/tcpcl/state:on", "RE010%req-off%/par/net/tcpcl/state=off", 0},
    };
    for (const Row& r : rows) {
        JvRig rig;
        EXPECT_EQ(rig.FeedWaiting(r.command, r.line), r.verdict) << r.line;
    }
    JvRig rig;
    // While a connection is awaited, the states on the way are passed to the user as progress
    // texts, though each still counts as not there yet.
    rig.FeedWaiting("%req-connect%print,/par/modem/c/state:on", "RE010%req-connect%/par/modem/c/state=detect");
    rig.FeedWaiting("%req-connect%print,/par/modem/c/state:on",
                    "RE010%req-connect%/par/modem/c/state=registration");
    // The texts go to the services object that the rig's scope puts in place, which records them
    // in order.
    const std::vector<CString> statuses = rig.scope.services.Statuses();
    ASSERT_EQ(statuses.size(), 2u);
    EXPECT_EQ(statuses[0], L"The receiver's modem is looking for the network...");
    EXPECT_EQ(statuses[1], L"The receiver's modem is registering with the network...");

    // The error text loses its quotes and is shown behind "Errors: ". Reading it settles the
    // request even though it reports a failure of the link.
    EXPECT_EQ(rig.FeedWaiting("%req%print,/par/net/tcpcl/error:on", "RE010%req%/par/net/tcpcl/error=\"no route\""), 0);
    EXPECT_EQ(JvCorr(rig).m_LinkStatus, L"Errors: no route");
}

TEST(JavadParse, SourceTableLines)
{
    JvRig rig;
    const std::string table = "%req%print,/par/net/tcpcl/ntrip/table:on";
    // Seeds one entry, so the count of zero below proves that the header line empties the table.
    rig.driver.Table().AddMountpoint(G2DataNTRIPMountpoint());
    EXPECT_EQ(rig.FeedWaiting(table, "RE010%req%/par/net/tcpcl/ntrip/table=SOURCETABLE 200 OK"), -1);
    EXPECT_EQ(rig.driver.Table().GetCount(), 0);
    // An entry line gives no verdict that matters here; the table arrives line by line and the
    // request stays open until the end mark.
    rig.FeedWaiting(table, "RE080%req%/par/net/tcpcl/ntrip/table=STR;PARK1;Park;RTCM 3.2;1004(1);2;GPS+GLO;Net;AUS;"
                           "-33.50;151.25;1;0;sim;none;N;N;9600;");
    // The end mark settles the request and is not itself stored, so the count stays at one.
    EXPECT_EQ(rig.FeedWaiting(table, "RE010%req%/par/net/tcpcl/ntrip/table=ENDSOURCETABLE"), 0);
    ASSERT_EQ(rig.driver.Table().GetCount(), 1);
    EXPECT_EQ(rig.driver.Table().GetAt(0)->m_Mountpoint, L"PARK1");
}

// ---- Commands ----

TEST(JavadCommands, ConnectionSendsQuitWithoutWaitingFirst)
{
    JvRig rig;
    // "QUIT" gets no answer from this script, and the connection must succeed all the same.
    rig.Answer([](const std::string& command) -> JvLines {
        if (command == "%req%print,/par/rcv:on")
            return {"RE010%req%/par/rcv={id=JV-7,model=Rover A}"};
        return {};
    });
    EXPECT_EQ(rig.driver.InitConnection(), 1);
    EXPECT_EQ(rig.Sent(), (JvLines{"QUIT", "%req%print,/par/rcv:on"}));
    EXPECT_EQ(rig.clock.Timeouts().size(), 0u);   // cleared with the commands
    // Runs again because Sent() emptied the timeouts of the first run.
    rig.driver.InitConnection();
    // "QUIT" goes first with a wait of zero, and the identity request then waits up to 5000 ms.
    EXPECT_EQ(rig.clock.Timeouts().front(), 0u);
    EXPECT_EQ(rig.clock.Timeouts().back(), 5000u);
}

TEST(JavadCommands, SimpleTranscripts)
{
    JvRig rig;
    // Setting the dynamics this way is not supported: it returns 0 and nothing reaches the
    // receiver.
    EXPECT_EQ(rig.driver.SetDynamics(1, 0), 0);
    EXPECT_TRUE(rig.Sent().empty());
    EXPECT_EQ(rig.driver.QueryBaseInfo(), 1);   // outputs stopped
    EXPECT_TRUE(rig.Sent().empty());
    // The star stands for the whole log directory. A plain name, as below, is put into the command
    // unchanged.
    EXPECT_EQ(rig.driver.DeleteFile("*", 0), 1);
    EXPECT_EQ(rig.Sent(), (JvLines{"%ack%remove,/log/"}));
    EXPECT_EQ(rig.driver.DeleteFile("day2", 0), 1);
    EXPECT_EQ(rig.Sent(), (JvLines{"%ack%remove,day2"}));
    // The parameter is a non-const char*, hence the cast. The file is created before messages are
    // directed to it, since the second command works on the current log.
    EXPECT_EQ(rig.driver.StartRawLogging(const_cast<char*>("day3"), 16, 0), 1);
    EXPECT_EQ(rig.Sent(), (JvLines{"%ack%create,/log/day3", "%ack%em,/cur/log,/msg/def:1.000000"}));
    // Starting the outputs sets the flag that QueryBaseInfo looks at. The same call that sent
    // nothing above now asks for the reference position.
    EXPECT_EQ(rig.driver.StartDataOutput(), 1);
    EXPECT_EQ(rig.driver.GetOutputsRunning(), 1);
    // Throws away the commands of the start, so that the next comparison sees the query alone.
    rig.Sent();
    rig.driver.QueryBaseInfo();
    EXPECT_EQ(rig.Sent(), (JvLines{"%req%print,/par/pos/pd/ref/pos/geo:on"}));
}

TEST(JavadCommands, RefusedMaskCommandKeepsTheOldMask)
{
    JvRig rig;
    EXPECT_EQ(rig.driver.ApplyElevationMask(10), 1);
    EXPECT_EQ(rig.driver.GetAppliedMask(), 10);
    // Refuses just the mask of the terminal output, so the call fails although the receiver
    // accepts its other commands.
    rig.Answer([](const std::string& command) -> JvLines {
        if (command == "%ack%set,/par/out/elm/cur/term,15")
            return {"ER005%ack%"};
        return {"RE005%ack%"};
    });
    EXPECT_EQ(rig.driver.ApplyElevationMask(15), 0);
    // The applied mask changes when the whole sequence has been accepted. A partial success leaves
    // it at 10, so it never claims a mask the receiver refused.
    EXPECT_EQ(rig.driver.GetAppliedMask(), 10);
}

TEST(JavadCommands, ConfigurationFollowsTheGlonassOption)
{
    // 0 is a receiver without the GLONASS option, 2 one with it.
    for (const int glonass : {0, 2}) {
        JvRig rig;
        // The solution type asked for decides the last command of the transcript: differential
        // ends in "mode/cur,cd".
        rig.profile->Tolerances[rig.profile->Selected_Tolerance].Solution = G2_SOLUTION_DIFFERENTIAL;
        rig.Answer([glonass](const std::string& command) -> JvLines {
            if (command == "%req%print,/par/opts:on")
                return {"RE020%req%/par/opts={_GLO={cur=" + std::to_string(glonass) + "}}"};
            return {"RE005%ack%"};
        });
        EXPECT_EQ(rig.driver.ConfigureReceiver(), 1);
        // The option decides whether the list of GLONASS channels is all on or all off.
        const std::string list = glonass ? "y,y,y,y,y,y,y,y,y,y,y,y,y,y,y,y,y,y,y,y"
                                         : "n,n,n,n,n,n,n,n,n,n,n,n,n,n,n,n,n,n,n,n";
        // The order counts: the outputs stop first, and the options are read before the channel
        // list that depends on them. The mask 15 goes to the position, the log and the terminal
        // output separately.
        EXPECT_EQ(rig.Sent(), (JvLines{"%ack%dm,/cur/term", "%ack%set,/par/pos/minsnr,30",
                                       "%ack%set,/par/pos/datum/cur,W84", "%ack%set,/par/nmea/gp,off",
                                       "%req%print,/par/opts:on", "%ack%set,/par/lock/glo/fcn,{" + list + "}",
                                       "%ack%set,/par/pos/pd/dyn,1", "%ack%set,/par/ref/ant/offs,{0,0,0.000}",
                                       "%ack%set,/par/ref/ant/arpoffs,{0,0,0.000}", "%ack%set,/par/pos/elm,15",
                                       "%ack%set,/par/out/elm/cur/log,15", "%ack%set,/par/out/elm/cur/term,15",
                                       "%ack%set,/par/pos/mode/cur,cd"}));
    }
}

TEST(JavadCommands, LinkInformationRows)
{
    struct Row {
        int kind;
        int link;
        int mask;
    };
    // 111 is 127 without the bit worth 16, so links 4 and 1024 lack one item that links 8 and 1
    // have. Mode 16 shows no items, whatever the link.
    const Row rows[] = {{16, 4, 0}, {4, 4, 111}, {4, 1024, 111}, {4, 8, 127}, {4, 1, 127}};
    for (const Row& r : rows) {
        JvRig rig;
        rig.profile->Mode = r.kind;
        rig.profile->Correction.Mode = r.link;
        EXPECT_EQ(rig.driver.GetLinkInfoMask(), r.mask) << r.kind << " " << r.link;
    }
}

TEST(JavadCommands, OccupationEventsWithAndWithoutCatalogueAntenna)
{
    JvRig rig;
    rig.profile->Antenna.Model = 101;
    rig.profile->Antenna.Height = 1.5;
    const double h = rig.config.GetAntennaHeight(1);
    char height[32];
    // Formatted with three decimals, as the driver writes the height into its command.
    std::snprintf(height, sizeof height, "%.3f", h);
    EXPECT_EQ(rig.driver.MarkOccupation(0, "P17", "fence corner"), 1);
    EXPECT_EQ(rig.Sent(), (JvLines{"%ack%event,\"_SIT=P17\"", "%ack%event,\"_DSC=fence corner\"",
                                   "%ack%event,\"_ANT=APSAPS-3        NONE\"",
                                   std::string("%ack%event,\"_ANH=") + height + "\"", "%ack%event,\"_DYN=STATIC\""}));
    // A model outside the catalogue has no name to send, so the "_ANT" event is left out. The
    // height event then comes third of four, which shows that the empty description keeps its
    // place.
    rig.profile->Antenna.Model = 9999;
    rig.driver.MarkOccupation(0, "P18", "");
    const JvLines sent = rig.Sent();
    EXPECT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[2].rfind("%ack%event,\"_ANH=", 0), 0u);
    // The kind 2 call sends just the name, under another tag, and the change to moving. Antenna
    // and description are left out.
    rig.driver.MarkOccupation(2, "P18", "");
    EXPECT_EQ(rig.Sent(), (JvLines{"%ack%event,\"_CAN=P18\"", "%ack%event,\"_DYN=DYNAMIC\""}));
}

TEST(JavadCommands, TextsThatWouldBreakACommandAreRefused)
{
    struct Row {
        int what;   // 0 create, 1 remove, 2 site
        const char* text;
    };
    // These characters have a meaning in the command language or end a line: comma, slash, space,
    // quote, brace, percent and line ends. A slash in a new file's name would also change the
    // directory in "/log/".
    const Row rows[] = {{0, "a,b"}, {0, "a/b"}, {0, "a b"}, {0, "a\rb"}, {1, "a\"b"}, {1, "x y"},
                        {1, "%ack%"}, {2, "P\"1"}, {2, "P}1"}, {2, "P\n1"}};
    for (const Row& r : rows) {
        JvRig rig;
        if (r.what == 0)
            EXPECT_EQ(rig.driver.StartRawLogging(const_cast<char*>(r.text), 16, 0), 0);
        else if (r.what == 1)
            EXPECT_EQ(rig.driver.DeleteFile(r.text, 0), 0);
        else
            rig.driver.MarkOccupation(1, r.text, "");
        // Commands may still be sent for the call, but none may contain the refused text.
        for (const std::string& line : rig.Sent())
            EXPECT_EQ(line.find(r.text), std::string::npos) << line;
        // An assertion that stops the test, because front() on an empty list is undefined.
        ASSERT_FALSE(rig.scope.services.Errors().empty()) << r.text;
        // The message names the kind of text that was refused. Find returns -1 when the words are
        // missing.
        EXPECT_NE(rig.scope.services.Errors().front().Find(r.what == 2 ? L"point name" : L"file name"), -1);
    }
}

TEST(JavadCommands, GreisCommandLimit)
{
    JvRig rig;
    const std::string longest(kMaxCommandLine, 'x');
    // A silent receiver separates the two outcomes: the longest command is sent and ends without a
    // reply, while one character more is refused before sending.
    rig.Answer([](const std::string&) -> JvLines { return {}; });
    EXPECT_EQ(SendGreisCommand(rig.driver, longest.c_str(), -1, 1, 1000), G2Base::VERDICT_NO_REPLY);
    // The limit counts the text alone; the LF CR comes on top and Sent() has already removed it.
    EXPECT_EQ(rig.Sent().front().size(), longest.size());
    const std::string tooLong(kMaxCommandLine + 1, 'x');
    EXPECT_EQ(SendGreisCommand(rig.driver, tooLong.c_str(), -1, 1, 1000), G2Base::VERDICT_REFUSED);
    EXPECT_TRUE(rig.Sent().empty());
}

// ---- Correction link ----

TEST(JavadLink, NoLinkOnlyRestartsTheOutputs)
{
    JvRig rig;
    // Mode 1 means no correction link, so no port, modem or caster command may appear.
    rig.profile->Correction.Mode = 1;
    EXPECT_EQ(rig.driver.SetupDataLink(1, 0, nullptr), 1);
    // The outputs are stopped once and then started one by one. Success is recorded as a finished
    // link set-up although nothing was configured.
    EXPECT_EQ(rig.Sent(), (JvLines{"%ack%dm,/cur/term", "%ack%em,/cur/term,/msg/jps/DL:1",
                                   "%ack%em,/cur/term,/msg/jps/AB:1", "%ack%em,/cur/term,/msg/jps/AP:1",
                                   "%ack%em,/cur/term,/msg/jps/NP:1"}));
    EXPECT_EQ(rig.driver.GetDataLinkSetUp(), 1);
}

TEST(JavadLink, PortDTakesNoSerialParametersAndRoverModeOffIsOneCommand)
{
    JvRig rig;
    // -1 stands for no base messages at all, which needs the base mode off and nothing more.
    EXPECT_EQ(rig.driver.SetRoverMode(-1), 1);
    EXPECT_EQ(rig.Sent(), (JvLines{"%ack%set,/par/base/mode/,off"}));
    rig.profile->Correction.Mode = 4;
    rig.profile->Radio.Model = 1;   // no radio the driver configures
    // The numbers 0, 1 and 2 mean the ports a, b and d, so 2 is not c.
    for (const int port : {0, 1, 2}) {
        rig.profile->Correction.Port.Port = port;
        rig.driver.SetupDataLink(0, 0, nullptr);
        const JvLines sent = rig.Sent();
        const std::string path = port == 1 ? "dev/ser/b" : port == 2 ? "dev/ser/d" : "dev/ser/a";
        // Searches for the beginning of the command, so the check doesn't depend on the rate that
        // is set.
        const bool rate = std::find_if(sent.begin(), sent.end(), [&path](const std::string& c) {
                              return c.rfind("%ack%set,/par/" + path + "/rate,", 0) == 0;
                          }) != sent.end();
        EXPECT_EQ(rate, port != 2) << port;
        EXPECT_EQ(rig.driver.GetInputPortPath(), path);
    }
}

TEST(JavadLink, StateWaitsTryTheirCounts)
{
    JvRig rig;
    // A modem that never reaches the state asked for: every wait uses all
    // its tries, a second apart on the driver's clock.
    rig.Answer([](const std::string& command) -> JvLines {
        if (command.find("/par/modem/c/state") != std::string::npos) {
            // Copies the request id from the command, "%req-off%" for example: the search starts
            // at 1 to skip the first percent sign, and + 1 keeps the second. A reply with another
            // id would not be matched to the waiting request.
            const std::string id = command.substr(0, command.find('%', 1) + 1);
            return {"RE010" + id + "/par/modem/c/state=registration"};
        }
        if (command.find("/par/net/tcpcl/state") != std::string::npos) {
            const std::string id = command.substr(0, command.find('%', 1) + 1);
            return {"RE010" + id + "/par/net/tcpcl/state=error"};
        }
        if (command.rfind("%ack%", 0) == 0)
            return {"RE005%ack%"};
        return {};
    });
    auto count = [](const JvLines& sent, const std::string& command) {
        return static_cast<int>(std::count(sent.begin(), sent.end(), command));
    };
    // The mode change ends with 2, not 0, when the modem never gets to the state. The ready state
    // is asked for once before the change and then up to 25 times, and the off state 25 times.
    EXPECT_EQ(rig.driver.SetInternalModemMode(1), 2);
    JvLines sent = rig.Sent();
    EXPECT_EQ(count(sent, "%req-off%print,/par/modem/c/state:on"), 25);
    EXPECT_EQ(count(sent, "%req-ready%print,/par/modem/c/state:on"), 1 + 25);

    rig.profile->Correction.Mode = 8;
    rig.profile->Mobile.Mode = 4;
    EXPECT_EQ(rig.driver.SetupDataLink(1, 0, nullptr), 0);
    sent = rig.Sent();
    // One look checks whether the modem is connected already; the wait after dialling then tries
    // 75 times.
    EXPECT_EQ(count(sent, "%req-connect%print,/par/modem/c/state:on"), 1 + 75);
    EXPECT_EQ(count(sent, "%req-off%print,/par/modem/c/state:on"), 25);

    rig.profile->Correction.Mode = 8;
    EXPECT_EQ(rig.driver.ConnectNtrip(L"JAV1", 0, 1), 0);
    sent = rig.Sent();
    // Fifteen failed tries at seeing the client off don't end the call: it goes on to connect and
    // asks 30 times more before it gives up.
    EXPECT_EQ(count(sent, "%req-off%print,/par/net/tcpcl/state:on"), 15);
    EXPECT_EQ(count(sent, "%req-connected%print,/par/net/tcpcl/state:on"), 30);
}

// The GSM log-in and PIN and the caster's log-in cross the port masked in
// its trace; the rest of the set-up is traced as sent.
TEST(JavadLink, LogInsAreSecretSends)
{
    // Switches tracing on for this test and must exist before the port is opened.
    drivertest::TraceEveryLink tracing;
    std::filesystem::create_directories(vl::test::HostPath(L"\\JvTrace"));
    JvRig rig;
    // The port number 7 has to match the one in OpenPort below, as the pseudo-terminal stands
    // behind that port.
    vl::links::test::Pty pty(7);
    drivertest::PtyWire wire;
    wire.Start(pty.master);
    // The path is set before the port opens, so the trace goes into this test's own directory.
    rig.driver.GetPort()->TracePath = L"\\JvTrace\\TraceGNSS.txt";
    ASSERT_EQ(rig.driver.GetPort()->OpenPort(7, 115200, 8, 1, 0, 0, 1, 0), CGPSSerial::OPEN_OK);
    // Reports the modem connected and the client off at the first question, so the set-up runs
    // through without using up its tries.
    rig.Answer([](const std::string& command) -> JvLines {
        if (command == "%req-connect%print,/par/modem/c/state:on")
            return {"RE020%req-connect%/par/modem/c/state=connect"};
        if (command == "%req-off%print,/par/net/tcpcl/state:on")
            return {"RE020%req-off%/par/net/tcpcl/state=off"};
        if (command.rfind("%ack%", 0) == 0)
            return {"RE005%ack%"};
        return {};
    });
    rig.profile->Correction.Mode = 8;
    rig.profile->Mobile.Mode = 8;
    // Stops the test if a text does not go into the profile. Otherwise its absence from the trace
    // would prove nothing.
    ASSERT_TRUE(SetProfileText(rig.profile->GSM.APN, "web.example"));
    ASSERT_TRUE(SetProfileText(rig.profile->GSM.Username, "fielduser"));
    ASSERT_TRUE(SetProfileText(rig.profile->GSM.Password, "gsmpass"));
    ASSERT_TRUE(SetProfileText(rig.profile->GSM.PIN, "4711"));
    ASSERT_TRUE(SetProfileText(rig.profile->NTRIP.IPAddress, "192.0.2.7"));
    ASSERT_TRUE(SetProfileText(rig.profile->NTRIP.Username, "casteruser"));
    ASSERT_TRUE(SetProfileText(rig.profile->NTRIP.Password, "casterpw"));
    EXPECT_EQ(rig.driver.SetupDataLink(1, 0, nullptr), 1);
    const JvLines sent = rig.Sent();
    // The clock's record holds the real text. The log-in was therefore sent, and its absence from
    // the trace is due to masking, not to a missing command.
    EXPECT_NE(std::find(sent.begin(), sent.end(), "%ack%set,/par/net/tcpcl/ntrip/user,\"casteruser\""), sent.end());
    // The port is closed and the wire stopped before the file is read, so that the trace is
    // complete.
    rig.driver.GetPort()->ClosePort();
    wire.Stop();
    const std::string trace = vl::test::ReadHostFile(vl::test::HostPath(L"\\JvTrace\\TraceGNSS.txt"));
    // Guards the checks that follow: an empty trace would also contain no secret.
    EXPECT_NE(trace.find("web.example"), std::string::npos) << "nothing traced";
    EXPECT_NE(trace.find("192.0.2.7"), std::string::npos);
    for (const char* secret : {"fielduser", "gsmpass", "4711", "casteruser", "casterpw"})
        EXPECT_EQ(trace.find(secret), std::string::npos) << secret;
}

// A modem or caster text that would break its command stops the set-up
// before any modem command carries it, the wait window naming the field.
TEST(JavadLink, ModemTextsThatWouldBreakACommandAreRefused)
{
    using Field = char* (*)(structProfileG2&);
    // Each row picks its profile field through a lambda without captures, which converts to the
    // plain function pointer type Field. One loop can so cover fields of different sizes.
    const struct {
        Field field;
        const char* text;
        const wchar_t* named;
    } rows[] = {
        {[](structProfileG2& p) { return p.GSM.Username; }, "field user", L"GSM user name"},
        {[](structProfileG2& p) { return p.GSM.Password; }, "pw,x", L"GSM password"},
        {[](structProfileG2& p) { return p.GSM.APN; }, "web{1}", L"APN"},
        {[](structProfileG2& p) { return p.GSM.PIN; }, "12\"34", L"PIN"},
        {[](structProfileG2& p) { return p.NTRIP.Username; }, "rover%ack%", L"NTRIP user name"},
        {[](structProfileG2& p) { return p.NTRIP.Password; }, "pw\r1", L"NTRIP password"},
        {[](structProfileG2& p) { return p.NTRIP.IPAddress; }, "192.0.2.7 x", L"network address"},
    };
    for (const auto& r : rows) {
        JvRig rig;
        rig.profile->Correction.Mode = 8;
        rig.profile->Mobile.Mode = 8;
        // strcpy copies without a length, so the text of a new row must fit its field.
        std::strcpy(r.field(*rig.profile), r.text);
        // The set-up fails as a whole; it doesn't go on with the faulty field left out.
        EXPECT_EQ(rig.driver.SetupDataLink(1, 0, nullptr), 0) << r.text;
        for (const std::string& line : rig.Sent())
            EXPECT_EQ(line.find(r.text), std::string::npos) << line;
        ASSERT_FALSE(rig.scope.services.Errors().empty()) << r.text;
        // The message must name the very field of the row, so the user knows which entry to
        // correct.
        EXPECT_NE(rig.scope.services.Errors().front().Find(r.named), -1) << r.text;
    }
}

TEST(JavadLink, EmptyMountPointOnlyStopsTheClient)
{
    JvRig rig;
    rig.profile->Correction.Mode = 8;
    rig.Answer([](const std::string& command) -> JvLines {
        if (command == "%req-off%print,/par/net/tcpcl/state:on")
            return {"RE010%req-off%/par/net/tcpcl/state=off"};
        if (command.rfind("%ack%", 0) == 0)
            return {"RE005%ack%"};
        return {};
    });
    // An empty name is a request to disconnect and succeeds once the client is off. The "mode,off"
    // command is sent and "mode,ntrip" is not.
    EXPECT_EQ(rig.driver.ConnectNtrip(L"", 0, 1), 1);
    const JvLines sent = rig.Sent();
    EXPECT_EQ(std::find(sent.begin(), sent.end(), "%ack%set,/par/net/tcpcl/mode,ntrip"), sent.end());
    EXPECT_NE(std::find(sent.begin(), sent.end(), "%ack%set,/par/net/tcpcl/mode,off"), sent.end());
    // A mount point that would break the command is not sent.
    EXPECT_EQ(rig.driver.ConnectNtrip(L"JAV 1", 0, 1), 0);
    // The name is checked before the first command, so not even the running client is stopped.
    EXPECT_TRUE(rig.Sent().empty());
}

TEST(JavadLink, BaseCommandsAndMessages)
{
    JvRig rig;
    rig.profile->Correction.Mode = 4;
    rig.profile->Correction.Message = 1;
    rig.profile->Correction.MsgRTCM = 8;   // no message set the receiver knows
    // An unknown message set is not a failure: the base is set up and returns 1, just without RTCM
    // output commands.
    EXPECT_EQ(rig.driver.SetBaseMode(-33.5, -70.25, 12.5, 7, 1), 1);
    JvLines sent = rig.Sent();
    // The signs become letters and the degrees carry no leading zero: -70.25 is sent as W70d15m,
    // while the receiver writes W070 in its replies.
    EXPECT_NE(std::find(sent.begin(), sent.end(),
                        "%ack%set,/par/ref/pos/gps/geo,{W84,S33d30m00.00000s,W70d15m00.00000s,+12.500}"),
              sent.end());
    for (const std::string& c : sent)
        EXPECT_EQ(c.find("/msg/rtcm"), std::string::npos) << c;
    rig.profile->Correction.MsgRTCM = 1;
    rig.driver.SetBaseMode(33.5, 70.25, 12.5, 7, 1);
    sent = rig.Sent();
    // The message commands come last, after the position and the base mode, so output starts from
    // a base that is already set up.
    EXPECT_EQ(sent.back(), "%ack%em,/,/msg/rtcm{/18:1,/19:1,/22:15,/3:15}");
}

TEST(JavadLink, PowerConversionsAndMissingRadioRecord)
{
    struct Row {
        int mw;
        int dbm;
    };
    // The conversion is 10 × log10(mW), kept between 15 and 30 dBm. 100 mW gives 20; 10 mW would
    // give 10 and is raised to 15; 2000 mW would give about 33 and is lowered to 30.
    for (const Row& r : {Row{100, 20}, Row{1000, 30}, Row{10, 15}, Row{2000, 30}})
        EXPECT_EQ(G2Javad::MilliwattsToDbm(r.mw), r.dbm) << r.mw;
    EXPECT_EQ(G2Javad::DbmToMilliwatts(30), 1000);
    EXPECT_EQ(G2Javad::DbmToMilliwatts(20), 100);
    JvRig rig;
    // Without a record neither call sends a command. Note the differing results: 1 here reports a
    // failed read, 0 below a failed write.
    EXPECT_EQ(rig.driver.ReadInternalModem(nullptr), 1);
    EXPECT_EQ(rig.driver.WriteInternalModem(nullptr), 0);
    EXPECT_TRUE(rig.Sent().empty());
}

TEST(JavadLink, InternalModemReadIntoTheRecord)
{
    JvRig rig;
    rig.Answer([](const std::string& command) -> JvLines {
        // Answers five separate requests, one for each path; a path outside the map gets no reply.
        const std::map<std::string, std::string> values = {
            {"freq", "438125000"}, {"pwr", "27"}, {"prot", "trmtx"}, {"protst/trm/scr", "3"}, {"protst/trm/space", "25000"}};
        for (const auto& [path, value] : values)
            if (command == "%req%print,/par/modem/c/uhf/link/" + path + ":on")
                return {"RE020%req%/par/modem/c/uhf/link/" + path + "=" + value};
        return {};
    });
    G2UhfRadioSettings radio;
    // Starts at a value other than the expected 8, so the check shows that the reply changed it.
    radio.Protocol = 7;
    EXPECT_EQ(rig.driver.ReadInternalModem(&radio), 0);
    EXPECT_DOUBLE_EQ(radio.Frequency, 438125000.0);
    // The receiver gives dBm and the record holds milliwatts: 10 to the power of 2.7 is about 501.
    EXPECT_EQ(radio.Power, 501);
    EXPECT_EQ(radio.Protocol, 8);
    EXPECT_EQ(radio.ProtocolCount, 6);
    EXPECT_EQ(radio.ScramblingCode, 3);
    EXPECT_EQ(radio.ChannelSpacing, 25000);
    // Outside a read the replies change no record.
    radio.Power = 0;
    // If this were stored, the power would become 1000. The driver writes to the record just for
    // the length of the read call, as the caller's record may be gone afterwards.
    rig.Feed("RE020%req%/par/modem/c/uhf/link/pwr=30");
    EXPECT_EQ(radio.Power, 0);
}

TEST(JavadLink, BasePositionReadBack)
{
    JvRig rig;
    // The base mode is asked for as well as the position, since coordinates count only while the
    // receiver is running as a base.
    rig.Answer([](const std::string& command) -> JvLines {
        if (command == "%req%print,/par/base/mode:on")
            return {"RE010%req%/par/base/mode=on"};
        if (command == "%req%print,/par/ref/pos/gps/geo:on")
            return {"RE040%req%/par/ref/pos/gps/geo={W84,S33d30m00.00000s,W070d15m00.00000s,+12.500}"};
        return {};
    });
    double latitude = 0.0, longitude = 0.0, height = 0.0;
    EXPECT_EQ(rig.driver.GetBasePosition(latitude, longitude, height), 1);
    EXPECT_NEAR(latitude, -33.5, 1e-12);
    EXPECT_NEAR(longitude, -70.25, 1e-12);
    EXPECT_NEAR(height, 12.5, 1e-12);
    // With base mode off the call returns 0, so stored coordinates are not passed off as those of
    // an active base.
    rig.Answer([](const std::string&) -> JvLines { return {"RE010%req%/par/base/mode=off"}; });
    EXPECT_EQ(rig.driver.GetBasePosition(latitude, longitude, height), 0);
}

}   // namespace
