// The proprietary-sentence reply parser and grammar: every reply the older
// Leica receivers send, as one table, and the angle, date and checksum forms
// worked by hand.
#include "../../tests/GnssTestSupport.h"
#include "DriverScript.h"
#include "G2Leica.h"
#include "G2LeicaGrammar.h"
#include "GPSConfig.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Besides the lists, this opens the state that normally comes from sending a query: the counters
// of a listing and the text an answer must hold. Tests can so start the parser in the middle of an
// exchange.
class LcParseProbe : public drvscript::ScriptProbe<G2Leica> {
public:
    G2DataFileList& Files() { return m_FileList; }
    G2DataNTRIPSourcetable& Table() { return m_SourceTable; }
    void SetFileCounter(int n) { m_FileCounter = n; }
    void SetMoreFiles(int n) { m_MoreFiles = n; }
    void Expect(const CString& text) { SetExpectedReply(text); }
};

// No clock is attached, since nothing is sent here: lines go straight into the parser. The 1.5 m
// antenna height matters, because it is taken off the heights of position replies.
struct LcParseRig {
    LcParseRig()
    {
        profile = config.GetActiveProfile();
        profile->Model = G2Leica::MODEL_GPS1200;
        profile->Antenna.Model = 100;
        profile->Antenna.Height = 1.5;
        driver.SetConfig(&config);
    }
    gnsstest::ServicesScope scope;
    CGPSConfig config;
    structProfileG2* profile = nullptr;
    LcParseProbe driver;
};

// A position reply of 27 fields (the checksum is the 27th): time, date, the
// fix gate (field 5), the position code (8), the no-position flag (10), the
// position, deviations, speed, course, DOPs and satellites. `extra` adds
// (or with a negative count removes) values before the checksum.
std::string LcTpv(long gate, int code, int noPosition, int extra = 0)
{
    // These are 26 values, and the checksum makes 27 fields. Fields are counted from 1 with
    // "$PLEIR" as the first, which puts the gate at 5, the code at 8 and the flag at 10.
    std::vector<std::string> values = {"$PLEIR", "TPV", "101530", "180226", std::to_string(gate), "0", "0",
                                       std::to_string(code), "0", std::to_string(noPosition), "0", "0",
                                       "-3330.0000", "-00745.0000", "101.500", "0.010", "0.020", "0.030",
                                       "10.0", "45.0", "0.9", "1.2", "0", "0", "0", "12"};
    // With 1 the reply has 28 fields. With -1 the loop below drops the satellite count and leaves
    // 26; the parser must ignore both lengths.
    for (int i = 0; i < extra; ++i)
        values.push_back("0");
    for (int i = 0; i < -extra; ++i)
        values.pop_back();
    std::string line;
    for (const std::string& v : values)
        line += (line.empty() ? "" : ",") + v;
    return line + "*00";
}

// The caller owns the snapshot. A reference into it is valid only while the returned pointer
// lives, so checks that keep one hold the pointer in a local first.
std::unique_ptr<G2Data> LcSnapshot(LcParseProbe& driver) { return driver.Snapshot(); }

TEST(LeicaParse, RepliesAsTheReceiverSendsThem)
{
    // The lines of a case go into one driver in order, so the earlier ones prepare the state that
    // the last one is judged in.
    struct Case {
        const char* what;
        std::vector<std::string> lines;   // fed in order; the last one's verdict counts
        int verdict;                      // -1: none left
        std::function<void(LcParseProbe&)> check;
    };
    const Case cases[] = {
        {"ACK with code 0 acknowledges", {"$PLEIR,ACK,STP,0*00"}, 0, nullptr},
        {"ACK with code 3 refuses", {"$PLEIR,ACK,STP,3*00"}, 1, nullptr},
        {"ACK without its code refuses", {"$PLEIR,ACK,STP*00"}, 1, nullptr},
        // The checksum is the last field, never a value: "0A" is no code 0.
        {"ACK whose checksum starts with 0 refuses", {"$PLEIR,ACK,STP*0A"}, 1, nullptr},
        {"MEM of 8 fields is ignored", {"$PLEIR,MEM,0,0,0,1000,4000*00"}, -1, nullptr},
        {"TPV with 26 fields is ignored", {LcTpv(100, 2, 0, -1)}, -1, nullptr},
        {"TPV with 28 fields is ignored", {LcTpv(100, 2, 0, 1)}, -1, nullptr},
        {"the first TPV after start gives no fix, the second does",
         {LcTpv(100, 2, 0), LcTpv(100, 2, 0)}, 0,
         [](LcParseProbe& d) {
             const auto snapshot = LcSnapshot(d);
             const G2Data& data = *snapshot;
             EXPECT_EQ(data.m_Position.m_SolutionType, G2_SOLUTION_FIXED);
             // -3330.0000 is 33 degrees 30 minutes south; the height less the
             // 1.5 m antenna.
             EXPECT_NEAR(data.m_Position.m_Position.m_Latitude, -33.5, 1e-12);
             // 00745.0000 is 7 degrees and 45 minutes, and 45 / 60 = 0.75. The minus sign applies
             // to the whole angle.
             EXPECT_NEAR(data.m_Position.m_Position.m_Longitude, -7.75, 1e-12);
             EXPECT_NEAR(data.m_Position.m_Position.m_Height, 100.0, 1e-9);
             EXPECT_NEAR(data.m_Position.m_AntennaHeight, 1.5, 1e-12);
             // The reply gives knots: 10.0 times 0.514444 is 5.1444 m/s.
             EXPECT_NEAR(data.m_Position.m_Speed, 5.144444444444445, 1e-9);
             // This value isn't in the reply but follows from the two DOPs that are: the root of
             // 0.9 squared plus 1.2 squared, 0.81 + 1.44 = 2.25, is 1.5.
             EXPECT_NEAR(data.m_Satellites.m_Pdop, 1.5, 1e-12);
             EXPECT_EQ(data.m_Satellites.m_UsedCount, 12);
             const COleDateTime time = data.m_Position.GetTime();
             // Folds the date into one number, so that a single comparison shows day, month or
             // year in the wrong place.
             EXPECT_EQ(time.GetYear() * 10000 + time.GetMonth() * 100 + time.GetDay(), 20260218);
             EXPECT_EQ(time.GetHour() * 100 + time.GetMinute(), 1015);
         }},
        {"field 5 above 1750 gives no fix, and so does the next",
         {LcTpv(100, 2, 0), LcTpv(1751, 2, 0), LcTpv(100, 2, 0)}, 0,
         [](LcParseProbe& d) { EXPECT_EQ(LcSnapshot(d)->m_Position.m_SolutionType, G2_SOLUTION_NONE); }},
        {"field 10 = 1 gives no fix", {LcTpv(100, 2, 0), LcTpv(100, 2, 1)}, 0,
         [](LcParseProbe& d) { EXPECT_EQ(LcSnapshot(d)->m_Position.m_SolutionType, G2_SOLUTION_NONE); }},
        {"ACK for TPV with code 4 is an acknowledged no-position", {"$PLEIR,ACK,TPV,4*00"}, 0,
         [](LcParseProbe& d) { EXPECT_EQ(LcSnapshot(d)->m_Position.m_SolutionType, G2_SOLUTION_NONE); }},
        {"SVP: 70 is GLONASS, 64 and 97 GPS, status 7 used",
         {"$PLEIR,SVP,0,0,3,70,120,45,7,64,200,30,0,97,10,5,7*00"}, 0,
         [](LcParseProbe& d) {
             const auto snapshot = LcSnapshot(d);
             const G2Data& data = *snapshot;
             ASSERT_EQ(data.m_Satellites.GetCount(), 3);
             // Satellites are recognised by number and not by position, so the test doesn't depend
             // on the order of the list.
             for (int i = 0; i < 3; ++i) {
                 const G2DataSatellite* s = data.m_Satellites.GetAt(i);
                 if (s->m_Number == 70)
                     EXPECT_TRUE(s->m_System == G2_SYSTEM_GLONASS && s->m_Used == 1 && s->m_Azimuth == 120);
                 else
                     EXPECT_EQ(s->m_System, G2_SYSTEM_GPS) << s->m_Number;
                 if (s->m_Number == 64)
                     EXPECT_EQ(s->m_Used, 0);
             }
         }},
        {"SVP counting more satellites than it carries lists those it carries",
         {"$PLEIR,SVP,0,0,40,5,120,45,7,6,200,30*00"}, 0,
         [](LcParseProbe& d) { EXPECT_EQ(LcSnapshot(d)->m_Satellites.GetCount(), 1); }},
        {"RTD format 22 is RTCM", {"$PLEIR,RTD,1,0,0,2500,9500,1,22*00"}, 0,
         [](LcParseProbe& d) {
             const auto snapshot = LcSnapshot(d);
             const G2DataCorrection& c = snapshot->m_Correction;
             EXPECT_EQ(c.m_Format, CString(L"RTCM"));
             // The age arrives in thousandths, 2500 for 2.5 s, and the quality in hundredths, 9500
             // for 95.
             EXPECT_NEAR(c.m_Age, 2.5, 1e-12);
             EXPECT_EQ(c.m_LinkQuality, 95);
         }},
        {"RTD format 21 is CMR", {"$PLEIR,RTD,1,0,0,0,0,1,21*00"}, 0,
         [](LcParseProbe& d) { EXPECT_EQ(LcSnapshot(d)->m_Correction.m_Format, CString(L"CMR")); }},
        {"RTD format 4 is Leica", {"$PLEIR,RTD,1,0,0,0,0,1,4*00"}, 0,
         [](LcParseProbe& d) { EXPECT_EQ(LcSnapshot(d)->m_Correction.m_Format, CString(L"Leica")); }},
        {"RTD format 24 is unknown", {"$PLEIR,RTD,1,0,0,0,0,1,24*00"}, 0,
         [](LcParseProbe& d) { EXPECT_EQ(LcSnapshot(d)->m_Correction.m_Format, CString(L"Unknown")); }},
        {"RTD without corrections", {"$PLEIR,RTD,1,0,0,0,0,1,4*00", "$PLEIR,RTD,0*00"}, 0,
         [](LcParseProbe& d) {
             // The Leica format set by the line before must be wiped, and an age of -1 stands for
             // no corrections, since 0 would be a valid age.
             EXPECT_TRUE(LcSnapshot(d)->m_Correction.m_Format.IsEmpty());
             EXPECT_EQ(LcSnapshot(d)->m_Correction.m_Age, -1.0);
         }},
        {"BAT levels 10, 11, -1", {"$PLEIR,BAT,0,10,11,-1,0,0,0*00"}, 0,
         [](LcParseProbe& d) {
             // Levels 0 to 10 are tenths, so 10 is 100% and 7 is 70%. Only -1 means no battery;
             // other values outside the range, such as 11 and -2, are errors.
             EXPECT_EQ(d.HardwareTexts().m_GroupA[0], CString(L"100%"));
             EXPECT_EQ(d.HardwareTexts().m_GroupA[1], CString(L"Error"));
             EXPECT_EQ(d.HardwareTexts().m_GroupA[2], CString(L"None"));
         }},
        {"BAT level -2 is an error, 7 is 70%", {"$PLEIR,BAT,0,-2,7,0,0,0,0*00"}, 0,
         [](LcParseProbe& d) {
             EXPECT_EQ(d.HardwareTexts().m_GroupA[0], CString(L"Error"));
             EXPECT_EQ(d.HardwareTexts().m_GroupA[1], CString(L"70%"));
         }},
        {"INF of an SR540: versions first.second", {"$PLEIR,INF,3,123456,5,2,0,4,1,2,3,7*00"}, 0,
         [](LcParseProbe& d) {
             EXPECT_EQ(d.HardwareTexts().m_GroupB[0], CString(L"SR540"));
             EXPECT_EQ(d.HardwareTexts().m_GroupB[1], CString(L"123456"));
             // The reply carries the groups 0,4,1 and 2,3,7. The first number chooses the slot, 2
             // + 0 and 2 + 2. In group 0 the parts are read as 4.01, but in group 2 as 7.03, so
             // the order depends on the group as well as on the model.
             EXPECT_EQ(d.HardwareTexts().m_GroupB[2], CString(L"4.01"));
             EXPECT_EQ(d.HardwareTexts().m_GroupB[4], CString(L"7.03"));
         }},
        {"INF of a GX1230: versions second.first", {"$PLEIR,INF,10,777,5,1,0,4,1*00"}, 0,
         [](LcParseProbe& d) {
             EXPECT_EQ(d.HardwareTexts().m_GroupB[0], CString(L"GX1230"));
             // The same 4,1 that reads 4.01 on the SR540 is 1.04 here. The part after the point is
             // padded to two digits.
             EXPECT_EQ(d.HardwareTexts().m_GroupB[2], CString(L"1.04"));
         }},
        {"INF counting more versions than it carries", {"$PLEIR,INF,10,777,5,9,1,4,1*00"}, 0,
         [](LcParseProbe& d) { EXPECT_EQ(d.HardwareTexts().m_GroupB[3], CString(L"1.04")); }},
        {"INF options with GLONASS", {"$PLEIR,INF,10,777,12,0,1*00"}, 0,
         [](LcParseProbe& d) { EXPECT_EQ(d.GetConstellationCapability(), 8); }},
        {"INF model index 35 is unknown", {"$PLEIR,INF,35,1,0,0,0*00"}, 0,
         [](LcParseProbe& d) { EXPECT_EQ(d.HardwareTexts().m_GroupB[0], CString(L"Unknown")); }},
        {"MST flags 7: total and used from fields 8 and 9", {"$PLEIR,MST,7,0,0,0,0,9000,2500*00"}, 0,
         [](LcParseProbe& d) {
             long long total = 0, free = 0;
             EXPECT_EQ(d.Files().GetTotalSpace(total), 1);
             EXPECT_EQ(d.Files().GetFreeSpace(free), 1);
             EXPECT_EQ(total, 9000);
             // The reply gives used space, not free space: 9000 - 2500 = 6500.
             EXPECT_EQ(free, 6500);
         }},
        {"MST flags 4: fields 4 and 5", {"$PLEIR,MST,4,800,300*00"}, 0,
         [](LcParseProbe& d) {
             long long free = 0;
             d.Files().GetFreeSpace(free);
             EXPECT_EQ(free, 500);
         }},
        {"MST flags 3: memory unknown, refused", {"$PLEIR,MST,4,800,300*00", "$PLEIR,MST,3,800,300*00"}, 1,
         [](LcParseProbe& d) {
             long long total = 0;
             // The first line made the memory known. The second must take that back, so that an
             // old figure isn't shown as current.
             EXPECT_EQ(d.Files().GetTotalSpace(total), 0);
         }},
        {"MEM: total and free", {"$PLEIR,MEM,0,0,0,0,1000,4000*00"}, 0,
         [](LcParseProbe& d) {
             long long free = 0;
             d.Files().GetFreeSpace(free);
             // Free space is again a difference, 4000 - 1000 = 3000.
             EXPECT_EQ(free, 3000);
         }},
        {"MSG without an expected text", {"$PLEIR,MSG,0,1,0,0,Link up*00"}, 0,
         [](LcParseProbe& d) { EXPECT_EQ(LcSnapshot(d)->m_Correction.m_LinkStatus, CString(L"Link up")); }},
        {"RTK 10 acknowledges, 3 refuses", {"$PLEIR,RTK,10*00", "$PLEIR,RTK,3*00"}, 1, nullptr},
        {"RTP: the reference position", {"$PLEIR,RTP,0,0,0,4722.2000,-00832.4000,450.0*00"}, 0,
         [](LcParseProbe& d) {
             const auto snapshot = LcSnapshot(d);
             const G2DataPosGeod& p = snapshot->m_Correction.m_StationPosition;
             // 22.2 minutes are 0.37 degrees and 32.4 minutes are 0.54. Unlike a position reply,
             // the height is kept as sent, with no antenna height taken off.
             EXPECT_NEAR(p.m_Latitude, 47.37, 1e-12);
             EXPECT_NEAR(p.m_Longitude, -8.54, 1e-12);
             EXPECT_NEAR(p.m_Height, 450.0, 1e-12);
         }},
        {"a sentence of another talker is not taken", {"$GPGGA,101530,4722.2,N*00"}, -1, nullptr},
    };
    for (const Case& c : cases) {
        LcParseRig rig;
        // The gate of the previous position reply is kept outside the driver, so a new rig doesn't
        // reset it. Without this line a case would inherit the gate of the one before, and the
        // rule that the first reply gives no fix would depend on the order of the table.
        leica::SetPreviousTpvGate(leica::kTpvGateAtStart);
        // Each line overwrites the verdict, so the last one counts. A line that the parser doesn't
        // take leaves -1.
        int verdict = -1;
        int taken = 0;
        for (const std::string& line : c.lines)
            verdict = drvscript::FeedLine(rig.driver, line, &taken);
        EXPECT_EQ(verdict, c.verdict) << c.what;
        if (c.check)
            c.check(rig.driver);
    }
}

// The expected text may stand anywhere in the message and in any case. It stays set after a
// mismatch, so a later message can still meet it, and a reply that carries no text is a refusal.
TEST(LeicaParse, MessageMustHoldTheExpectedText)
{
    LcParseRig rig;
    rig.driver.Expect(L"connected to the internet");
    EXPECT_EQ(drvscript::FeedLine(rig.driver, "$PLEIR,MSG,0,1,0,0,Dialling*00"), 1);
    EXPECT_EQ(drvscript::FeedLine(rig.driver, "$PLEIR,MSG,0,1,0,0,Modem Connected To The Internet*00"), 0);
    EXPECT_EQ(drvscript::FeedLine(rig.driver, "$PLEIR,MSG,0,0*00"), 1);
}

TEST(LeicaParse, DirectoryBlocksBuildOneListing)
{
    LcParseRig rig;
    // The state at the start of a listing: more blocks are expected and no file has been counted.
    rig.driver.SetMoreFiles(1);
    rig.driver.SetFileCounter(0);
    // The leading 0 says that another block follows, so the two entries are kept and the next
    // block adds to them.
    const std::string first = "$PLEIR,DIR,0,2,0,0601A.m00,2500,101500,180226,0,0,0,0,0,0,0,"
                              "0602B.m00,999,111500,180226,1,0,0,0,0,0,0*00";
    EXPECT_EQ(drvscript::FeedLine(rig.driver, first), 0);
    EXPECT_EQ(rig.driver.GetMoreFiles(), 1);
    // The last block counts three files but carries one.
    EXPECT_EQ(drvscript::FeedLine(rig.driver, "$PLEIR,DIR,1,3,0,0603C.m00,1000000,0,0,0*00"), 0);
    EXPECT_EQ(rig.driver.GetMoreFiles(), 0);
    // A reference to the driver's own list, so the last check sees it emptied without fetching it
    // again.
    G2DataFileList& files = rig.driver.Files();
    ASSERT_EQ(files.GetCount(), 3);
    EXPECT_EQ(files.GetAt(0)->m_Name, CString(L"0601A"));
    // Sizes are divided by 1000 and cut, not rounded: 2500 gives 2, 999 gives 0 and 1000000 gives
    // 1000.
    EXPECT_EQ(files.GetAt(0)->m_Size, 2);
    EXPECT_EQ(files.GetAt(0)->m_Time, COleDateTime(2026, 2, 18, 10, 15, 0));
    EXPECT_EQ(files.GetAt(1)->m_Size, 0);
    EXPECT_EQ(files.GetAt(1)->m_Current, 1);
    // This entry ends after its fifth value, yet it is listed; the missing ones are not required
    // of the last entry.
    EXPECT_EQ(files.GetAt(2)->m_Size, 1000);
    // A block with no entries empties the list.
    EXPECT_EQ(drvscript::FeedLine(rig.driver, "$PLEIR,DIR,1,0*00"), 0);
    EXPECT_EQ(files.GetCount(), 0);
}

TEST(LeicaParse, SourceTableNamesThenDetails)
{
    LcParseRig rig;
    EXPECT_EQ(drvscript::FeedLine(rig.driver, "$PLEIR,NET,103,3,MP1,MP2*00"), 0);
    G2DataNTRIPSourcetable& table = rig.driver.Table();
    // The reply counts three names but carries two. The table holds what arrived, not what was
    // announced.
    ASSERT_EQ(table.GetCount(), 2);
    EXPECT_EQ(drvscript::FeedLine(rig.driver, "$PLEIR,NET,104,MP2,Zurich,RTCM 3.2,1004(1),0,1,0,2,GPS+GLO,NET,CHE,"
                                              "47.37,8.54,1*00"),
              0);
    // The details are joined to the entry by its name. MP2 is the second name, so index 1 is
    // filled although its details are the first to arrive.
    const G2DataNTRIPMountpoint* mp2 = table.GetAt(1);
    EXPECT_EQ(mp2->m_Identifier, CString(L"Zurich"));
    EXPECT_EQ(mp2->m_Format, CString(L"RTCM 3.2"));
    EXPECT_EQ(mp2->m_NmeaRequired, 1);
    EXPECT_EQ(mp2->m_Carrier, 2);
    EXPECT_EQ(mp2->m_Country, CString(L"CHE"));
    // Already in decimal degrees. Read as degrees and minutes, as the position replies are, 8.54
    // would come out far too small.
    EXPECT_NEAR(mp2->m_Longitude, 8.54, 1e-12);
}

TEST(LeicaGrammar, AnglesDatesAndChecksums)
{
    // The last two digits before the point are minutes, the rest degrees: 3330.0 is 33 and 30 /
    // 60. The sign is applied to the sum, so -33.5 doesn't turn into -32.5.
    EXPECT_NEAR(leica::NmeaAngleToDegrees(-3330.0), -33.5, 1e-12);
    EXPECT_NEAR(leica::NmeaAngleToDegrees(4722.2), 47.37, 1e-12);
    EXPECT_NEAR(leica::NmeaAngleToDegrees(-12215.0), -122.25, 1e-12);
    EXPECT_NEAR(leica::NmeaAngleToDegrees(832.4), 8.54, 1e-12);
    // All four quadrants, and the sign of an angle above -1.
    EXPECT_EQ(G2Leica::FormatNmeaAngle(-33.5), "-3330.0000000000");
    EXPECT_EQ(G2Leica::FormatNmeaAngle(47.37), "4722.2000000000");
    EXPECT_EQ(G2Leica::FormatNmeaAngle(-122.25), "-12215.0000000000");
    EXPECT_EQ(G2Leica::FormatNmeaAngle(8.54), "832.4000000000");
    // 0.12 degrees are 7.2 minutes. The degrees are written without padding and the minutes with
    // two digits before the point, "0" and "07.2", so a reader can always split them; zero degrees
    // can't carry the sign, which is written separately.
    EXPECT_EQ(G2Leica::FormatNmeaAngle(-0.12), "-007.2000000000");
    EXPECT_EQ(G2Leica::FormatNmeaAngle(0.12), "007.2000000000");

    // The date comes first and reads day, month, year, and the two-digit year 26 becomes 2026. A
    // day that doesn't exist, or a date that is too short, must give an invalid time and not a
    // shifted one.
    EXPECT_EQ(leica::SentenceDateTime("180226", "101530"), COleDateTime(2026, 2, 18, 10, 15, 30));
    EXPECT_NE(leica::SentenceDateTime("310226", "101530").GetStatus(), COleDateTime::valid);
    EXPECT_NE(leica::SentenceDateTime("1802", "101530").GetStatus(), COleDateTime::valid);

    // Checksums worked by hand: the XOR of every character after "$".
    EXPECT_EQ(leica::WithChecksum("$PLEIQ,BAT,0,200"), "$PLEIQ,BAT,0,200*38\r\n");
    EXPECT_EQ(leica::WithChecksum("$PLEIS,RTK,1,13,1,65535,65535,0,0,4,1"),
              "$PLEIS,RTK,1,13,1,65535,65535,0,0,4,1*09\r\n");

    // Each of these either has a meaning in a sentence, such as the comma and the asterisk, or is
    // a control character that could end or upset it.
    for (const char* bad : {"a,b", "a*b", "$x", "a\\b", "a|b", "a\rb", "a\nb", "a\tb"})
        EXPECT_FALSE(leica::IsSentenceFieldValue(bad)) << bad;
    EXPECT_TRUE(leica::IsSentenceFieldValue("MP 1-a_b.c"));
    // The length 3 is given because a string made from the literal alone would stop at the zero
    // byte and hold just "a", which is a valid value.
    EXPECT_FALSE(leica::IsSentenceFieldValue(std::string("a\0b", 3)));
}

}   // namespace
