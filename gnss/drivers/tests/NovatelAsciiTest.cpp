// The ASCII reader: replies, "#...A" logs, NMEA satellites and pass-through
// logs as a receiver sends them, prompt, header and checksum included.
#include "NovatelLogTestSupport.h"

#include <string>

using namespace novateltest;

namespace {

const char* const kHeader = "COM1,0,55.0,FINESTEERING,1419,340033.500,00000040,6145,2724;";

std::string AsciiLog(const std::string& name, const std::string& body, const char* checksum = "1a2b3c4d")
{
    return "#" + name + "," + kHeader + body + "*" + checksum + "\r\n";
}

// A "#BESTPOSA" body of 21 fields (status, type, position, ..., 12
// satellites in solution), with fields added or removed at its end.
std::string BestPosAsciiBody(const std::string& status, const std::string& type, int used, int extra = 0)
{
    std::string body = status + "," + type +
                       ",51.11636418888,-114.03832502118,1064.9520,-16.2712,WGS84,0.0085,0.0069,0.0150,\"AAAA\","
                       "1.000,0.000,12," + std::to_string(used) + ",12,12,0,01,0";
    if (extra >= 0) {
        body += ",33";
        for (int i = 0; i < extra; ++i)
            body += ",0";
    }
    return body;
}

struct AsciiFixture {
    AsciiFixture() : reader(host) { host.antenna = 2.0; }
    int Feed(const std::string& line, const char* command = "", int* verdictOut = nullptr)
    {
        int verdict = 2;
        const int handled = reader.Parse(line.data(), static_cast<int>(line.size()), command, verdict);
        if (verdictOut)
            *verdictOut = verdict;
        lastVerdict = verdict;
        return handled;
    }
    LogHostDouble host;
    NovatelAsciiReader reader;
    int lastVerdict = 2;
};

TEST(NovatelAsciiReplies, OkErrorAndTheOneShotLogRequest)
{
    AsciiFixture f;
    EXPECT_EQ(f.Feed("[COM1]<OK\r\n", "fix none\r\n"), 1);
    EXPECT_EQ(f.lastVerdict, 0);
    EXPECT_EQ(f.Feed("<ERROR:Invalid Message. Field = 1\r\n", "fix none\r\n"), 1);
    EXPECT_EQ(f.lastVerdict, 1);
    EXPECT_EQ(f.Feed("<OK\r\n", ""), 0);
    EXPECT_EQ(f.Feed("<OK\r\n", "send com2 \"AT\"\r\n"), 0);

    // The prompt-prefixed OK of a one-shot request waits for the log itself.
    const char* request = "log versiona once\r\n";
    EXPECT_EQ(f.Feed("[COM1]<OK\r\n", request), 0);
    const std::string version = AsciiLog(
        "VERSIONA", "2,GPSCARD,\"OEMV3G\",\"DZZ06040010\",\"OEMV3G-3.00-22T\",\"3.000A19\",\"3.000A9\",\"2006/Feb/ 9\","
                    "\"17:14:33\",ENCLOSURE,\"\",\"NMJC06040023\",\"\",\"\",\"\",\"\",\"\"");
    EXPECT_EQ(f.Feed(version, request), 1);
    EXPECT_EQ(f.lastVerdict, 0);
    EXPECT_EQ(f.host.hardware.m_GroupB[1], CString(L"3.000A19"));
    EXPECT_EQ(f.host.hardware.m_GroupB[0], CString(L"NMJC06040023"));
    EXPECT_EQ(f.host.systems, G2_SYSTEM_GLONASS);
}

TEST(NovatelAsciiLogs, BestPosNeedsExactly23Fields)
{
    for (int extra : {-1, 1}) {
        SCOPED_TRACE(extra);
        AsciiFixture f;
        EXPECT_EQ(f.Feed(AsciiLog("BESTPOSA", BestPosAsciiBody("SOL_COMPUTED", "NARROW_INT", 12, extra))), 0);
        EXPECT_EQ(f.host.commits, 0);
        EXPECT_EQ(f.host.data.m_Position.m_Position.m_Latitude, 0.0);
    }
    AsciiFixture f;
    // A checksum that does not match the line does not stop it being read.
    EXPECT_EQ(f.Feed(AsciiLog("BESTPOSA", BestPosAsciiBody("SOL_COMPUTED", "NARROW_INT", 12), "00000000")), 0);
    EXPECT_EQ(f.host.commits, 1);
    EXPECT_EQ(f.host.lastNewFix, 1);
    const G2DataPosition& p = f.host.data.m_Position;
    EXPECT_EQ(p.m_SolutionType, G2_SOLUTION_FIXED);
    EXPECT_DOUBLE_EQ(p.m_Position.m_Latitude, 51.11636418888);
    EXPECT_DOUBLE_EQ(p.m_Position.m_Height, 1064.9520 - 2.0);
    EXPECT_DOUBLE_EQ(p.m_Position.m_SigmaHeight, 0.0150);
    EXPECT_DOUBLE_EQ(f.host.data.m_Correction.m_Age, 1.0);
    EXPECT_EQ(f.host.data.m_Satellites.m_UsedCount, 12);
    // Week 1419, 340033 s (the fraction dropped).
    EXPECT_EQ(p.GetTime(), G2Base::GpsTimeToDateTime(1419, 340033.0));
}

TEST(NovatelAsciiLogs, NarrowIntWithThreeSatellitesIsNoPositionButStored)
{
    AsciiFixture f;
    f.Feed(AsciiLog("BESTPOSA", BestPosAsciiBody("SOL_COMPUTED", "NARROW_INT", 3)));
    EXPECT_EQ(f.host.data.m_Position.m_SolutionType, G2_SOLUTION_NONE);
    EXPECT_DOUBLE_EQ(f.host.data.m_Position.m_Position.m_Longitude, -114.03832502118);
    EXPECT_EQ(f.host.commits, 1);
}

TEST(NovatelAsciiLogs, PsrDopClearsOn9999AndNeverGivesNaN)
{
    AsciiFixture f;
    f.Feed(AsciiLog("PSRDOPA", "1.5,1.2,1.3,0.5,0.7,5.0,4,3,5,6"));
    EXPECT_EQ(f.host.data.m_Satellites.m_Vdop, 0.0);
    EXPECT_DOUBLE_EQ(f.host.data.m_Satellites.m_Hdop, 1.3);
    f.Feed(AsciiLog("PSRDOPA", "1.2,9999.0,1.3,0.5,0.7,5.0,4,3,5,6"));
    EXPECT_EQ(f.host.data.m_Satellites.m_Pdop, 0.0);
    EXPECT_EQ(f.host.data.m_Satellites.m_Hdop, 0.0);
    EXPECT_EQ(f.host.commits, 2);
}

TEST(NovatelAsciiLogs, DirectoryEntriesCompleteOnSequenceZero)
{
    AsciiFixture f;
    f.Feed(AsciiLog("FILECHANNELA", "2048000,0,0,4096000,0,0,0,0,0,0,\"DAY1.LOG\""));
    f.reader.LogFileName = L"B.LOG";
    const char* entries[][2] = {{"2", "\"A.LOG\",5120,0,20240131,93015"},
                                {"1", "\"B.LOG\",2048,0,20240201,120000"},
                                {"0", "\"C.LOG\",1023,0,20241301,120000"}};
    int handled[3] = {};
    for (int i = 0; i < 3; ++i) {
        const std::string line = "#DIRENTA,COM1," + std::string(entries[i][0]) +
                                 ",55.0,FINESTEERING,1419,340033.5,00000040,6145,2724;" + entries[i][1] + "*12345678";
        handled[i] = f.Feed(line);
    }
    EXPECT_EQ(handled[0], 0);
    EXPECT_EQ(handled[1], 0);
    EXPECT_EQ(handled[2], 1);
    G2DataFileList& files = f.host.files;
    ASSERT_EQ(files.GetCount(), 3);
    EXPECT_EQ(files.GetAt(0)->m_Size, 5);
    EXPECT_EQ(files.GetAt(2)->m_Size, 0);
    EXPECT_EQ(files.GetAt(0)->m_Time.GetHour(), 9);
    EXPECT_EQ(files.GetAt(0)->m_Time.GetMinute(), 30);
    EXPECT_EQ(files.GetAt(2)->m_Time.GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(files.GetAt(1)->m_Current, 1);
    EXPECT_EQ(files.GetAt(0)->m_Current, 0);
}

TEST(NovatelAsciiLogs, ParseFileDateTimePadsTheTime)
{
    const COleDateTime t = ParseFileDateTime(L"20240229", L"5");
    EXPECT_EQ(t.GetStatus(), COleDateTime::valid);
    EXPECT_EQ(t, COleDateTime(2024, 2, 29, 0, 0, 5));
    EXPECT_EQ(ParseFileDateTime(L"20230229", L"000000").GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(ParseFileDateTime(L"2024", L"000000").GetStatus(), COleDateTime::invalid);
}

TEST(NovatelAsciiNmea, CombinedGsaAndGlonassGsvCompleteTheRequest)
{
    AsciiFixture f;
    const char* command = "log gpgsv once\r\n";
    EXPECT_EQ(f.Feed("$GNGSA,A,3,01,03,,,,,,,,,,,1.9,1.0,1.6*2A\r\n", command), 0);
    EXPECT_EQ(f.reader.GnGsaPending, 1);
    EXPECT_EQ(f.Feed("$GNGSA,A,3,65,,,,,,,,,,,,1.9,1.0,1.6*2A\r\n", command), 1);
    EXPECT_EQ(f.reader.GsaCount, 3);
    // With the combined GSA pending, the GPS GSV only adds satellites.
    EXPECT_EQ(f.Feed("$GPGSV,1,1,02,01,40,083,46,03,20,200,40*7F\r\n", command), 0);
    EXPECT_EQ(f.host.data.m_Satellites.GetCount(), 2);
    EXPECT_EQ(f.Feed("$GLGSV,1,1,02,65,50,100,42,66,10,300,30*6A\r\n", command), 1);
    EXPECT_EQ(f.lastVerdict, 0);
    const G2DataSatelliteList& sats = f.host.data.m_Satellites;
    ASSERT_EQ(sats.GetCount(), 4);
    int used = 0, glonass = 0;
    for (int i = 0; i < sats.GetCount(); ++i) {
        used += sats.GetAt(i)->m_Used;
        glonass += sats.GetAt(i)->m_System == G2_SYSTEM_GLONASS ? 1 : 0;
        if (sats.GetAt(i)->m_System == G2_SYSTEM_GLONASS && sats.GetAt(i)->m_Number == 1)
            EXPECT_EQ(sats.GetAt(i)->m_Used, 1);
    }
    EXPECT_EQ(used, 3);
    EXPECT_EQ(glonass, 2);
    EXPECT_EQ(f.host.commits, 1);
}

std::string PassLog(const std::string& data)
{
    return "#PASSCOM2A,COM2,0,81.0,FINESTEERING,1337,400.000,00000000,2b2a,2724;" +
           std::to_string(data.size()) + "," + data + "*0badcafe\r\n";
}

TEST(NovatelAsciiPassThrough, ConfirmationSplitOverTwoLogs)
{
    AsciiFixture f;
    const char* command = "send com2 \"AT+TCP\"\r\n";
    EXPECT_EQ(f.Feed(PassLog("TCP Connection r"), command), 0);
    EXPECT_EQ(f.Feed(PassLog("equest succeeded!"), command), 1);
    EXPECT_EQ(f.lastVerdict, 0);
    EXPECT_TRUE(f.reader.PassReplyText.IsEmpty());
    EXPECT_EQ(f.Feed(PassLog("Error 12"), command), 1);
    EXPECT_EQ(f.lastVerdict, 1);
    // Not read unless a pass-through command waits.
    EXPECT_EQ(f.Feed(PassLog("OK"), "log bestposa once\r\n"), 0);
}

TEST(NovatelAsciiPassThrough, RelayedSourceTableAndTheCapOfAnEndlessLine)
{
    AsciiFixture f;
    const char* command = "send com2 \"GET /\"\r\n";
    f.Feed(PassLog("SOURCETABLE 200 OK"), command);
    EXPECT_EQ(f.reader.SourceTableActive, 1);
    // The record arrives in two pieces.
    f.Feed(PassLog("STR;MP1;Town;RTCM 3.2;1004(1);2;GPS;NE"), command);
    f.Feed(PassLog("T;DEU;52.50;13.40;1;0;sNTRIP;none;B;N;9600;\\x0d\\x0a"), command);
    ASSERT_EQ(f.host.table.GetCount(), 1);
    const G2DataNTRIPMountpoint* mount = f.host.table.GetAt(0);
    EXPECT_EQ(mount->m_Mountpoint, CString(L"MP1"));
    EXPECT_EQ(mount->m_Format, CString(L"RTCM 3.2"));
    EXPECT_EQ(mount->m_Carrier, 2);
    EXPECT_DOUBLE_EQ(mount->m_Longitude, 13.40);
    EXPECT_TRUE(f.reader.PendingSourceLine.IsEmpty());

    // A relayed line that never ends is dropped at 8 KB.
    f.Feed(PassLog("STR;LONG;"), command);
    const std::string chunk(1000, 'x');
    size_t longest = 0;
    for (int i = 0; i < 20; ++i) {
        f.Feed(PassLog(chunk), command);
        longest = std::max<size_t>(longest, static_cast<size_t>(f.reader.PendingSourceLine.GetLength()));
    }
    EXPECT_LE(longest, static_cast<size_t>(NovatelAsciiReader::kPendingLimit));
    EXPECT_LE(f.reader.PassReplyText.GetLength(), NovatelAsciiReader::kPendingLimit);
    EXPECT_EQ(f.Feed(PassLog("ENDSOURCETABLE"), command), 1);
    EXPECT_EQ(f.host.table.GetCount(), 1);
}

TEST(NovatelAsciiLogs, StatusLogs)
{
    AsciiFixture f;
    EXPECT_EQ(f.Feed(AsciiLog("BATSTATUSA", "1,12.04,11.96,0,0,0,0,0,0,0,0,0,0,0")), 1);
    EXPECT_EQ(f.host.hardware.m_GroupA[0], CString(L"12.0V"));
    EXPECT_EQ(f.host.hardware.m_GroupA[1], CString(L"12.0V"));
    EXPECT_EQ(f.Feed(AsciiLog("RXSTATUSA", "00000000,4,0,0,0,0,0,0,0,0,00001000,0,0")), 1);
    EXPECT_EQ(f.host.hardware.m_Value, 1);
    EXPECT_EQ(f.Feed(AsciiLog("FIXA", "NONE,0,0,0")), 1);
    EXPECT_EQ(f.lastVerdict, 1);
    EXPECT_EQ(f.Feed(AsciiLog("FIXA", "POSITION,51.1,-114.0,1048.2")), 1);
    EXPECT_EQ(f.lastVerdict, 0);
    EXPECT_DOUBLE_EQ(f.reader.FixedHeight, 1048.2);
    EXPECT_EQ(f.Feed(AsciiLog("REFSTATIONA", "00000000,-1634531.5,-3664618.0,4942496.3,0,RTCM,\"119\"")), 1);
    EXPECT_EQ(f.host.data.m_Correction.m_StationId, CString(L"119"));
    EXPECT_EQ(f.host.data.m_Correction.m_Format, CString(L"RTCM"));
    EXPECT_DOUBLE_EQ(f.host.data.m_Correction.m_StationPosition.m_Latitude, -1634531.5);
}

// The L-band service logs: the beams the receiver sees, the service it is
// assigned to, and the status a surveyor reads (subscriptions, tracking,
// service states, convergence).
TEST(NovatelAsciiLogs, LBandServiceLogs)
{
    namespace lb = novatel::lband;
    AsciiFixture f;
    // Two visible beams of three: one record not of type 0 is skipped.
    // Records of ten fields: type, name, two more, frequency, rate, four more.
    const std::string omnivis =
        AsciiLog("OMNIVISA", "TRUE,3,x,0,\"AM_SAT\",a,b,1545485000,1200,p,q,r,s,0,\"EA_SAT\",a,b,1535185000,600,p,"
                             "q,r,s,1,\"NO_SAT\",a,b,1,1,p,q,r,s");
    EXPECT_EQ(f.Feed(omnivis, "log omnivisa\r\n"), 1);
    ASSERT_EQ(f.host.lband.GetBeamCount(), 2);
    EXPECT_EQ(f.host.lband.GetBeamAt(0)->m_Name, CString(L"AMSAT"));
    EXPECT_DOUBLE_EQ(f.host.lband.GetBeamAt(1)->m_Frequency, 1535185000.0);
    EXPECT_EQ(f.host.lband.GetBeamAt(1)->m_DataRate, 600);
    // A count beyond the records the line holds reads only those.
    EXPECT_EQ(f.Feed(AsciiLog("OMNIVISA", "TRUE,4000,x,0,\"AM\",a,b,1545485000,1200"), "log omnivisa\r\n"), 1);
    EXPECT_EQ(f.host.lband.GetBeamCount(), 1);

    struct Assign {
        const char* body;
        int enabled;
        double frequency;
    };
    for (const Assign& a : {Assign{"OMNISTAR,1545485000,1200", 1, 1545485000.0},
                            Assign{"OMNISTARAUTO,1545485000,1200", 1, 0.0}, Assign{"IDLE,0,0", 0, 0.0}}) {
        SCOPED_TRACE(a.body);
        EXPECT_EQ(f.Feed(AsciiLog("ASSIGNLBANDA", a.body), "log assignlbanda\r\n"), 1);
        EXPECT_EQ(lb::Enabled(f.host.lband), a.enabled);
        EXPECT_DOUBLE_EQ(lb::Frequency(f.host.lband), a.frequency);
    }
    EXPECT_DOUBLE_EQ(lb::ReportedFrequency(f.host.lband), 0.0);

    f.host.linkKind = 32;
    const int commits = f.host.commits;
    EXPECT_EQ(f.Feed(AsciiLog("LBANDINFOA", "1545485000,1200,898,0,\"OSTAR123\",VBS,1500,0,HP,,86400"),
                     "log lbandinfoa once\r\n"),
              1);
    G2DataLBandInfo& info = f.host.data.m_LBand;
    EXPECT_EQ(lb::Provider(info), CString(L"OmniSTAR"));
    EXPECT_EQ(lb::ReceiverSerial(info), CString(L"\"OSTAR123\""));
    EXPECT_EQ(lb::SerialNumber(f.host.lband), lb::ReceiverSerial(info));
    EXPECT_EQ(lb::VbsExpiry(info), G2Base::GpsTimeToDateTime(1500, 0));
    EXPECT_EQ(lb::HpExpiry(info), G2GpsEpoch()) << "an expiry without its week is not set";
    EXPECT_EQ(f.host.commits, commits + 1);

    struct Stat {
        const char* words;   // tracking, VBS status, HP status, convergence
        const wchar_t* tracking;
        const wchar_t* vbs;
        const wchar_t* hp;
        const wchar_t* convergence;
    };
    const Stat stats[] = {
        {"0082,0000,0,0,0,0000,0000", L"Tracking - Locked", L"No Errors", L"No Errors", L"Coverged"},
        {"0001,8001,0,0,0,0006,0001", L"Pull-in", L"Updating", L"Region Error", L"Not Converged"},
        {"8082,0040,0,0,0,0080,0011", L"Error", L"No Position", L"No Time", L"Not Enabled"},
        {"0003,0000,0,0,0,0000,0000", L"", L"No Errors", L"No Errors", L"Coverged"},
    };
    for (const Stat& s : stats) {
        SCOPED_TRACE(s.words);
        const std::string body = std::string("1545485000.0,42.5,3600.0,0,") + s.words + ",0,0,0,0,0,0,0,0,0,77";
        EXPECT_EQ(f.Feed(AsciiLog("LBANDSTATA", body), "log lbandstata once\r\n"), 1);
        EXPECT_EQ(lb::TrackingText(info), CString(s.tracking));
        EXPECT_EQ(lb::VbsStatusText(info), CString(s.vbs));
        EXPECT_EQ(lb::HpStatusText(info), CString(s.hp));
        EXPECT_EQ(lb::HpConvergenceText(info), CString(s.convergence));
        EXPECT_DOUBLE_EQ(lb::CarrierToNoise(info), 42.5);
        EXPECT_EQ(lb::LastCounter(info), 77);
    }

    // Fourteen values announced, twelve kept; fewer announced leave zeros.
    std::string debug = "0,0,0,0,14";
    for (int j = 0; j < 14; ++j)
        debug += "," + std::to_string(j + 1) + ",x";
    EXPECT_EQ(f.Feed(AsciiLog("HPDEBUGA", debug), "log hpdebuga once\r\n"), 1);
    EXPECT_EQ(lb::HpDebugValues(info)[11], 12);
    EXPECT_EQ(f.Feed(AsciiLog("HPDEBUGA", "0,0,0,0,2,5,x,6,x,7,x"), "log hpdebuga once\r\n"), 1);
    EXPECT_EQ(lb::HpDebugValues(info)[1], 6);
    EXPECT_EQ(lb::HpDebugValues(info)[2], 0);
}

// The characters the correction port accepted, found by the port's name
// in any case; without a correction port the log is not read.
TEST(NovatelAsciiLogs, PortStatisticsOfTheCorrectionPort)
{
    AsciiFixture f;
    const std::string log = AsciiLog("PORTSTATSA", "2,COM1,1000,500,980,0,0,0,0,0,0,AUX,4096,0,4000,0,0,0,0,0,0");
    EXPECT_EQ(f.Feed(log, "log portstatsa once\r\n"), 0);
    f.reader.CorrectionPortName = "aux";
    EXPECT_EQ(f.Feed(log, "log portstatsa once\r\n"), 1);
    EXPECT_EQ(f.host.data.m_Correction.m_MessageCount, 4000);
    // A count past the records given reads what is there.
    f.reader.CorrectionPortName = "com1";
    EXPECT_EQ(f.Feed(AsciiLog("PORTSTATSA", "999,COM1,1000,500,980,0,0,0,0,0,0"), "log portstatsa once\r\n"), 1);
    EXPECT_EQ(f.host.data.m_Correction.m_MessageCount, 980);
}

}   // namespace
