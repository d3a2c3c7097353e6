// The "#sic" driver against a scripted receiver on the driver's clock: the
// dialect of every routed model, the commands of configuration, outputs,
// constellations, links, recording, tilt and radio as transcripts, and the
// reply parser's test chain as tables of lines and what they leave.
#include "../../tests/GnssTestSupport.h"
#include "Antenna.h"
#include "DriverScript.h"
#include "G2Ardeno.h"
#include "G2SharedBodies.h"
#include "GPSConfig.h"
#include "GPSPosition.h"
#include "GeoFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

class ArdenoProbe : public drvscript::ScriptProbe<G2Ardeno> {
public:
    G2DataRadioConfig& Radio() { return m_RadioConfig; }
    G2DataFileList& Files() { return m_FileList; }
    G2DataNTRIPSourcetable& Table() { return m_SourceTable; }
    int Enabled() const { return m_EnabledSystems; }
    void SetDialect(int d) { m_Dialect = d; }
    void SetSmc(int on) { m_SmcActive = on; }
    void SetRadioKind(int k) { m_RadioKind = k; }
};

// The receiver's echo of a command: "#sic,,set,a.b,1" -> "SIC,,SET,A.B,1,OK".
std::string Echo(const std::string& command, bool ok = true)
{
    std::string upper = command.substr(1);
    for (char& c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return upper + (ok ? ",OK" : ",ERROR");
}

struct ArdenoRig {
    explicit ArdenoRig(unsigned model = 0x80030800, int dialect = 5, int link = 1)
    {
        driver.AttachTo(clock);
        profile = config.GetActiveProfile();
        profile->Model = model;
        profile->Mode = 4;
        profile->Correction.Mode = link;
        profile->Tolerances[profile->Selected_Tolerance].SVElevation = 10;
        config.SelectReceiverModel();
        driver.SetConfig(&config);
        driver.SetDialect(dialect);
        clock.SetScript([this](const std::string& command) { return Answer(command); });
    }
    // Commands listed in `replies` (longest prefix) answer with their lines;
    // commands in `refused` get an error echo; all others an OK echo.
    drvscript::Reply Answer(const std::string& command)
    {
        std::string line = command;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        for (const std::string& r : refused)
            if (line.rfind(r, 0) == 0)
                return Verdict(Feed(Echo(line, false)));
        const std::vector<std::string>* best = nullptr;
        std::size_t bestLength = 0;
        for (const auto& [prefix, lines] : replies)
            if (line.rfind(prefix, 0) == 0 && prefix.size() >= bestLength) {
                best = &lines;
                bestLength = prefix.size();
            }
        if (!best)
            return Verdict(Feed(Echo(line)));
        int answer = -1;
        for (const std::string& reply : *best) {
            const int v = Feed(reply);
            if (v >= 0)
                answer = v;
        }
        return Verdict(answer);
    }
    static drvscript::Reply Verdict(int v)
    {
        return v == 0 ? drvscript::Reply::Ack : v == 1 ? drvscript::Reply::Nak : drvscript::Reply::Silent;
    }
    int Feed(const std::string& line)
    {
        int verdict = -1;
        const int r = driver.ParseData(line.data(), int(line.size()), verdict);
        return r == 1 ? verdict : -1;
    }
    int FeedAs(const std::string& pending, const std::string& line)
    {
        driver.SetPending(pending.empty() ? std::string() : pending + "\r\n");
        return Feed(line);
    }
    std::vector<std::string> Sent() { return clock.Lines(); }
    bool SentLine(const std::string& line)
    {
        const auto lines = Sent();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    bool SentPrefix(const std::string& prefix)
    {
        for (const auto& l : Sent())
            if (l.rfind(prefix, 0) == 0)
                return true;
        return false;
    }
    G2DataPosition& Position() { return driver.Working().m_Position; }

    gnsstest::ServicesScope scope;
    drvscript::ScriptClock clock;
    CGPSConfig config;
    structProfileG2* profile = nullptr;
    ArdenoProbe driver;
    std::vector<std::string> refused;
    std::map<std::string, std::vector<std::string>> replies = {
        {"#sic,,get,device.info", {"SIC,,GET,DEVICE.INFO,OK,A|SN123|C|D|E|F|Ardeno|X9|K|FW2.1"}},
        {"#sic,,get,device.cur_sysmode", {"SIC,,GET,DEVICE.CUR_SYSMODE,OK,ROVER"}},
        {"#sic,,get,device.sys_mode", {"SIC,,GET,DEVICE.SYS_MODE,OK,ROVER"}},
        {"#sic,,get,device.cur_datalink", {"SIC,,GET,DEVICE.CUR_DATALINK,OK,UHF"}},
        {"#sic,,get,device.power_free", {"SIC,,GET,DEVICE.POWER_FREE,OK,87"}},
        {"#sic,,log,gpxxx", {"$GPXXX,SN77,a,b,c,d,NETWORK,f,FW1.0,ROVER"}},
        {"#sic,,get,network.cellular_net.sim_status", {"SIC,,GET,NETWORK.CELLULAR_NET.SIM_STATUS,OK,1"}},
        {"#sic,,get,antenna.info", {"SIC,,GET,ANTENNA.INFO,OK,ANT|x|y|625|731"}}};
};

// ---- Dialects and configuration ----

TEST(ArdenoConfigure, DialectOfEveryRoutedModel)
{
    const struct {
        unsigned model;
        int dialect;
        const char* version;
    } rows[] = {{0x00030004, 1, "sic_1.2"}, {0x00030008, 2, nullptr},   {0x00030100, 3, "sic_1.2"},
                {0x80030002, 3, "sic_1.2"}, {0x80030008, 3, "sic_1.2"}, {0x80030080, 3, "sic_1.2"},
                {0x80040002, 3, "sic_1.2"}, {0x80240001, 3, "sic_1.2"}, {0x80280001, 3, "sic_1.2"},
                {0x80100004, 3, "sic_1.2"}, {0x00030080, 4, "sic_1.2"}, {0x80030010, 4, "sic_1.2"},
                {0x80040004, 4, "sic_1.2"}, {0x80240008, 4, "sic_1.2"}, {0x80030800, 5, "sic_2.0"},
                {0x00030200, 5, "sic_2.0"}, {0x80401000, 5, "sic_2.0"}, {0x80400080, 5, "sic_2.0"}};
    for (const auto& row : rows) {
        ArdenoRig rig(row.model, 0);
        EXPECT_EQ(rig.driver.ConfigureReceiver(), 1) << std::hex << row.model;
        EXPECT_EQ(rig.driver.GetDialect(), row.dialect) << std::hex << row.model;
        const bool versionSent = rig.SentPrefix("#sic,,set,device.sic_version,");
        EXPECT_EQ(versionSent, row.version != nullptr) << std::hex << row.model;
        if (row.version)
            EXPECT_TRUE(rig.SentLine(std::string("#sic,,set,device.sic_version,") + row.version)) << std::hex << row.model;
    }
}

TEST(ArdenoConfigure, RefusedVersionCommand)
{
    // The listed dialect-5 model goes on; an unlisted one is not recognised.
    ArdenoRig listed(0x80030800, 0);
    listed.refused = {"#sic,,set,device.sic_version"};
    EXPECT_EQ(listed.driver.ConfigureReceiver(), 1);
    EXPECT_EQ(listed.driver.GetDialect(), 5);

    ArdenoRig unlisted(0x00031000, 0);
    unlisted.refused = {"#sic,,set,device.sic_version"};
    EXPECT_EQ(unlisted.driver.ConfigureReceiver(), 0);
    EXPECT_EQ(unlisted.driver.GetDialect(), 0);
    EXPECT_EQ(unlisted.Sent().size(), 1u) << "nothing after the refused version command";
    // Every later operation fails and says why.
    unlisted.clock.Clear();
    EXPECT_EQ(unlisted.driver.StartDataOutput(), 0);
    EXPECT_EQ(unlisted.driver.SetRoverMode(2), 0);
    EXPECT_EQ(unlisted.driver.StartRawLogging(const_cast<char*>("P1"), 0x10, 1), 0);
    EXPECT_TRUE(unlisted.Sent().empty());
    ASSERT_FALSE(unlisted.scope.services.Errors().empty());
    EXPECT_NE(unlisted.scope.services.Errors()[0].Find(L"not recognised"), -1);
}

TEST(ArdenoConfigure, ReceiverInformationOfDialectFive)
{
    ArdenoRig rig;
    rig.refused = {"#sic,,get,device.power_free"};
    EXPECT_EQ(rig.driver.QueryReceiverInfo(), 0) << "one refused query fails the whole";
    const G2DataHardware& hw = rig.driver.HardwareTexts();
    EXPECT_EQ(hw.m_GroupB[0], CString(L"ARDENO - X9"));
    EXPECT_EQ(hw.m_GroupB[1], CString(L"SN123"));
    EXPECT_EQ(hw.m_GroupB[3], CString(L"FW2.1"));
    EXPECT_EQ(hw.m_GroupB[4], CString(L"ROVER"));
    EXPECT_EQ(hw.m_GroupB[5], CString(L"UHF"));
    EXPECT_EQ(rig.driver.GetReceiverName(), CString(L"X9"));
    rig.refused.clear();
    EXPECT_EQ(rig.driver.QueryReceiverInfo(), 1);
    EXPECT_EQ(hw.m_GroupA[0], CString(L"87%"));

    ArdenoRig older(0x00030100, 3);
    EXPECT_EQ(older.driver.QueryReceiverInfo(), 1);
    EXPECT_EQ(older.driver.HardwareTexts().m_GroupB[1], CString(L"SN77"));
    EXPECT_EQ(older.driver.HardwareTexts().m_GroupB[3], CString(L"FW1.0"));
    EXPECT_EQ(older.driver.HardwareTexts().m_GroupB[4], CString(L"ROVER"));
    EXPECT_EQ(older.driver.HardwareTexts().m_GroupB[5], CString(L"NETWORK"));
}

TEST(ArdenoConfigure, ElevationMaskPerDialect)
{
    for (int dialect = 1; dialect <= 5; ++dialect) {
        ArdenoRig rig(0x80030800, dialect);
        EXPECT_EQ(rig.driver.SetElevationMask(), 1);
        const auto sent = rig.Sent();
        if (dialect == 3)
            EXPECT_EQ(sent, std::vector<std::string>{"#sic,,set,gnss.static.cutangle,10"});
        else if (dialect == 5)
            EXPECT_EQ(sent, std::vector<std::string>{"#sic,,set,gnss.cutangle,10"});
        else
            EXPECT_TRUE(sent.empty()) << dialect;
    }
    ArdenoRig refused;
    refused.refused = {"#sic,,set,gnss.cutangle"};
    EXPECT_EQ(refused.driver.SetElevationMask(), 0);
}

TEST(ArdenoConfigure, OutputsByRateCode)
{
    const struct {
        int rate;
        const char* every;
    } rows[] = {{4, "0.2"}, {2, "0.5"}, {1, "1"}, {8, "1"}};
    for (const auto& row : rows) {
        ArdenoRig rig;
        rig.profile->PositionUpdateRate = row.rate;
        EXPECT_EQ(rig.driver.StartDataOutput(), 1);
        const std::string every = row.every;
        const std::vector<std::string> expected = {
            "#sic,,set,gnss.nmea.gga," + every, "#sic,,set,gnss.nmea.gsa," + every, "#sic,,set,gnss.nmea.zda," + every,
            "#sic,,set,gnss.nmea.gst," + every, "#sic,,set,gnss.psic.sicedp," + every,
            "#sic,,set,gnss.psic.sicvcv," + every, "#sic,,set,gnss.nmea.gsv,5", "#sic,,set,gnss.psic.sicbsi,10",
            "#sic,,set,gnss.psic.sicaat,onchanged"};
        EXPECT_EQ(rig.Sent(), expected) << row.rate;
    }
    // An inertial model with the tilt on asks for the compensated sentence;
    // the uncounted precision sentences may be refused.
    ArdenoRig imu(0x80401000);
    imu.driver.ConfigureReceiver();
    imu.clock.Clear();
    imu.refused = {"#sic,,set,gnss.psic.sicedp", "#sic,,set,gnss.psic.sicvcv"};
    EXPECT_EQ(imu.driver.StartDataOutput(), 1);
    EXPECT_EQ(imu.Sent().back(), "#sic,,set,gnss.psic.sictcm,1");
    // Dialect 2 logs each sentence; the GST and BPQ logs do not count.
    ArdenoRig two(0x00030008, 2);
    two.refused = {"#sic,,log,gst", "#sic,,log,bpq"};
    EXPECT_EQ(two.driver.StartDataOutput(), 1);
    EXPECT_EQ(two.Sent().size(), 8u);
    two.refused = {"#sic,,log,gsv"};
    EXPECT_EQ(two.driver.StartDataOutput(), 0);
}

TEST(ArdenoConfigure, ConstellationsSetAndRead)
{
    ArdenoRig rig;
    EXPECT_EQ(rig.driver.SetConstellations(0), 1);
    const std::vector<std::string> off = {
        "#sic,,set,gnss.satellite.untrack.gps,all",     "#sic,,set,gnss.satellite.disable.gps,all",
        "#sic,,set,gnss.satellite.untrack.glonass,all", "#sic,,set,gnss.satellite.disable.glonass,all",
        "#sic,,set,gnss.satellite.untrack.galileo,all", "#sic,,set,gnss.satellite.disable.galileo,all",
        "#sic,,set,gnss.satellite.untrack.bds,all",     "#sic,,set,gnss.satellite.disable.bds,all",
        "#sic,,set,gnss.satellite.untrack.sbas,all",    "#sic,,set,gnss.satellite.disable.sbas,all"};
    EXPECT_EQ(rig.Sent(), off);
    EXPECT_EQ(rig.driver.Enabled(), 0);
    rig.refused = {"#sic,,set,gnss.satellite.enable.bds"};
    EXPECT_EQ(rig.driver.SetConstellations(0x3C), 0);
    EXPECT_EQ(rig.driver.Enabled(), 0) << "the mask changes only when all ten succeed";

    rig.refused.clear();
    rig.replies["#sic,,get,gnss.satellite.track.gps"] = {"SIC,,GET,GNSS.SATELLITE.TRACK.GPS,OK,1|2|3"};
    rig.replies["#sic,,get,gnss.satellite.track.glonass"] = {"SIC,,GET,GNSS.SATELLITE.TRACK.GLONASS,OK,"};
    rig.replies["#sic,,get,gnss.satellite.track.galileo"] = {"SIC,,GET,GNSS.SATELLITE.TRACK.GALILEO,OK,4"};
    int systems = -1;
    EXPECT_EQ(rig.driver.GetConstellations(systems), 1);
    EXPECT_EQ(systems, 4 | 0x10) << "empty answers set no bit";
}

// ---- The reply parser's chain ----

TEST(ArdenoParse, VerdictsOnThePendingCommand)
{
    const struct {
        const char* pending;
        const char* line;
        int verdict;   // -1 nothing decided
    } rows[] = {
        {"#sic,,set,gnss.cutangle,10", "SIC,,SET,GNSS.CUTANGLE,", 1},
        {"#sic,,set,gnss.cutangle,10", "SIC,,SET,GNSS.CUTANGLE,OK", 0},
        {"", "SIC,,SET,GNSS.CUTANGLE,", -1},
        {"#sic,,get,device.power_free", "SIC,,GET,DEVICE.POWER_FREE,87", 1},
        {"#sic,,get,device.power_free", "SIC,,GET,DEVICE.POWER_FREE,OK,x", 1},
        {"#sic,,get,device.info", "SIC,,GET,DEVICE.INFO,OK,A|B|C", 1},
        {"#sic,,get,device.cur_datalink", "SIC,,GET,DEVICE.CUR_DATALINK,OK,", 1},
        {"#sic,,get,device.sys_mode", "SIC,,GET,DEVICE.SYSMODE,OK,BASE", 0},
        {"#sic,,set,network.init", "SIC,,GET,NETWORK.STATUS,OK,SUCCESS.DATASTREAM", 0},
        {"#sic,,set,network.init", "CONNECT IS DOWN! 2", 1},
        {"#sic,,set,network.init", "$GPGGA,1,2", -1},
        {"#sic,,set,device.cur_datalink,network", "SIC,,GET,NETWORK.CSQ,OK,99", -1},
        {"#sic,,set,device.cur_datalink,network", "SIC,,GET,NETWORK.CSQ,OK,17", 0},
        {"#sic,,get,network.sourcetable", "NO CARRIER", 1},
        {"#sic,,get,network.sourcetable", "ENDSOURCETABLE", 0},
        {"#sic,,get,gnss.satellite.track.xyz", "SIC,,GET,GNSS.SATELLITE.TRACK.XYZ,OK,1", 1},
        {"#sic,,set,gnss.base,single|rtk|rtcm30|1|10.000|22|20.000|", "SIC,,SET,GNSS.BASE,SINGLE|RTK|RTCM30,OK", 0},
        {"#sic,,set,sensor.acc", "SIC,,SET,SENSOR.ACC,OK", 0},
        {"#sic,,get,network.cellular_net.sim_status", "SIC,,GET,NETWORK.CELLULAR_NET.SIM_STATUS,OK,0", 1},
        {"#sic,,set,device.record.file_name,p1", "SIC,,SET,DEVICE.RECORD.FILE_NAME,P1,OK", 0},
        {"#sic,,get,uhf.power", "SIC,,GET,UHF.POWER,OK,", -1},
        {"#sic,,get,uhf.power", "SIC,,GET,UHF.POWER,OK,TURBO", 1},
    };
    for (const auto& row : rows) {
        ArdenoRig rig;
        EXPECT_EQ(rig.FeedAs(row.pending, row.line), row.verdict) << row.pending << " / " << row.line;
    }
}

TEST(ArdenoParse, GgaGstAndZda)
{
    ArdenoRig rig;
    const double antenna = rig.config.GetAntennaHeight(1);
    rig.Feed("$GPZDA,101112.00,5,3,2025,,");
    EXPECT_EQ(rig.driver.GetNmeaDate(), CString(L"050325"));
    rig.Feed("$GPGGA,101112.00,4807.0380,N,01131.0000,E,4,12,0.9,545.4,M,46.9,M,1.5,0031*47");
    const G2DataPosition& pos = rig.Position();
    EXPECT_NEAR(pos.m_Position.m_Latitude, 48.1173, 1e-9);
    EXPECT_NEAR(pos.m_Position.m_Longitude, 11.516666666666667, 1e-9);
    EXPECT_NEAR(pos.m_Position.m_Height, 545.4 + 46.9 - antenna, 1e-9);
    EXPECT_EQ(pos.m_SolutionType, G2_SOLUTION_FIXED);
    EXPECT_EQ(pos.m_AntennaHeightKind, 1);
    EXPECT_EQ(rig.driver.Working().m_Satellites.m_UsedCount, 12);
    EXPECT_EQ(rig.driver.Working().m_Correction.m_Age, 1.5);
    EXPECT_EQ(rig.driver.Working().m_Correction.m_StationId, CString(L"0031"));
    EXPECT_EQ(pos.GetTime().GetDay(), 5);
    EXPECT_EQ(pos.GetTime().GetMonth(), 3);
    EXPECT_EQ(rig.driver.Snapshot()->m_Position.m_SolutionType, G2_SOLUTION_FIXED) << "committed";

    const struct {
        int quality;
        int solution;
    } qualities[] = {{1, 8}, {7, 8}, {2, 0x20}, {3, 0x8000}, {5, 0x800}, {9, 0x40}, {6, 2}, {0, 2}, {10, 2}};
    for (const auto& q : qualities) {
        const std::string gga = "$GPGGA,101112.00,4807.0380,N,01131.0000,E," + std::to_string(q.quality) +
                                ",12,0.9,545.4,M,46.9,M,,*47";
        rig.Feed(gga);
        EXPECT_EQ(rig.Position().m_SolutionType, q.solution) << q.quality;
        EXPECT_EQ(rig.driver.Working().m_Correction.m_Age, -1.0);
    }
    // 15 fields, or the shake sentence on: nothing changes.
    rig.Feed("$GPGGA,101112.00,1000.0000,N,01000.0000,E,4,12,0.9,545.4,M,46.9,M,1.5*47");
    EXPECT_NEAR(rig.Position().m_Position.m_Latitude, 48.1173, 1e-9);
    rig.driver.SetSmc(1);
    rig.Feed("$GPGGA,101112.00,1000.0000,N,01000.0000,E,4,12,0.9,545.4,M,46.9,M,1.5,0031*47");
    EXPECT_NEAR(rig.Position().m_Position.m_Latitude, 48.1173, 1e-9);

    rig.Feed("$GPGST,101112.00,1.0,2.0,3.0,4.0,0,0.015,0*5A");
    EXPECT_EQ(rig.Position().m_Position.m_SigmaLatitude, 0.002);
    EXPECT_EQ(rig.Position().m_Position.m_SigmaLongitude, 0.015);
    EXPECT_EQ(rig.Position().m_Position.m_SigmaHeight, 0.002);
}

TEST(ArdenoParse, PsicErrorValuesCovarianceAndStation)
{
    ArdenoRig rig;
    rig.Feed("$PSIC,EDP,x,y,1,0.011,0.012,0.023*00");
    EXPECT_EQ(rig.Position().m_Baseline[0], 0.011);
    EXPECT_EQ(rig.Position().m_Baseline[2], 0.023);
    rig.Feed("$PSIC,EDP,x,y,0,0.011,0.012,0.023*00");
    EXPECT_EQ(rig.Position().m_Baseline[0], 0.0);
    rig.Feed("$PSIC,VCV,1,x,1.1,1.2,1.3,2.2,2.3,3.3*00");
    const double* c = rig.Position().m_Covariance;
    EXPECT_EQ(c[0], 1.1);
    EXPECT_EQ(c[1], 1.2);
    EXPECT_EQ(c[3], 1.2);
    EXPECT_EQ(c[4], 2.2);
    EXPECT_EQ(c[7], 2.3);
    EXPECT_EQ(c[8], 3.3);
    rig.Feed("$PSIC,BSI,x,4807.0380,N,01131.0000,W,512.5*00");
    const G2DataPosGeod& station = rig.driver.Working().m_Correction.m_StationPosition;
    EXPECT_NEAR(station.m_Latitude, 48.1173, 1e-9);
    EXPECT_NEAR(station.m_Longitude, -11.516666666666667, 1e-9);
    EXPECT_EQ(station.m_Height, 512.5);
}

TEST(ArdenoParse, BaselineAgainstCct)
{
    ArdenoRig rig;
    ASSERT_EQ(CS_geoctrSetUp("WGS84"), 0);
    CGPSPosition converter;
    CGPSPosition::SetActive(&converter);
    G2DataPosGeod& rover = rig.Position().m_Position;
    rover.m_Latitude = 20.0;
    rover.m_Longitude = 10.0;
    rover.m_Height = 100.0;
    // echo "10 20 100" and "10.001 20.001 105" | cct -d 5 +proj=cart +ellps=WGS84
    const double dx = 5904838.69831 - 5904787.86315, dy = 1041182.37924 - 1041279.67815,
                 dz = 2167730.98984 - 2167836.72934;
    // 11 fields: ignored.
    rig.Feed("$PTNL,BPQ,1,2,2000.0600,N,01000.0600,E,EHT105.000,x*00");
    EXPECT_EQ(rig.driver.Working().m_Correction.m_BaselineValid, 0);
    rig.Feed("$PTNL,BPQ,1,2,2000.0600,N,01000.0600,E,EHT105.000,x,y*00");
    const G2DataCorrection& corr = rig.driver.Working().m_Correction;
    EXPECT_EQ(corr.m_StationPosition.m_Height, 105.0);
    EXPECT_NEAR(corr.m_BaselineLength, std::sqrt(dx * dx + dy * dy + dz * dz), 1e-4);
    // A height without "EHT" keeps the one before.
    rig.Feed("$PTNL,BPQ,1,2,2000.0600,N,01000.0600,E,99.0,x,y*00");
    EXPECT_EQ(corr.m_StationPosition.m_Height, 105.0);
    CGPSPosition::SetActive(nullptr);
}

TEST(ArdenoParse, AntennaInformationToCatalogueEntry)
{
    ArdenoRig rig;
    rig.FeedAs("#sic,,get,device.info", "SIC,,GET,DEVICE.INFO,OK,A|SN1|C|D|E|F|Ardeno|X9|K|FW2");
    EXPECT_EQ(rig.FeedAs("#sic,,get,antenna.info", "SIC,,GET,ANTENNA.INFO,OK,ANT|x|y|625|731"), -1);
    Antenna* entry = rig.config.GetAntennaList().FindById(311);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->DisplayName, CString(L"X9"));
    EXPECT_NEAR(entry->L1Offset, 62.5, 1e-9);
    EXPECT_NEAR(entry->L2Offset, 73.1, 1e-9);
    const GNSSModelRecord model = rig.config.CopyActiveModel();
    EXPECT_EQ(model.Antennas[0], 311);
    EXPECT_EQ(model.Antennas[1], 100);
    EXPECT_EQ(model.Antennas[2], 0);
}

TEST(ArdenoParse, OverlongLinesAreNoFrames)
{
    ArdenoRig rig;
    std::string line = "SIC,,SET,GNSS.CUTANGLE,OK";
    line.append(2100, ',');
    EXPECT_EQ(rig.FeedAs("#sic,,set,gnss.cutangle,10", line), -1);
}

// ---- Links ----

TEST(ArdenoLink, NoLinkAndRoverAlready)
{
    ArdenoRig none(0x80030800, 5, 1);
    EXPECT_EQ(none.driver.SetupDataLink(1, 0, nullptr), 1);
    EXPECT_TRUE(none.Sent().empty());
    EXPECT_EQ(none.driver.GetDataLinkSetUp(), 1);

    ArdenoRig cable(0x80030800, 5, 2);
    EXPECT_EQ(cable.driver.SetupDataLink(1, 0, nullptr), 1);
    EXPECT_EQ(cable.Sent(), (std::vector<std::string>{"#sic,,set,device.cur_datalink,ext", "#sic,,get,device.cur_sysmode"}));

    ArdenoRig base(0x00030100, 3, 2);
    base.replies["#sic,,get,device.sys_mode"] = {"SIC,,GET,DEVICE.SYS_MODE,OK,BASE"};
    EXPECT_EQ(base.driver.SetRoverMode(2), 1);
    EXPECT_TRUE(base.SentLine("#sic,,set,device.sys_mode,rover"));
}

TEST(ArdenoLink, ModeSwitchesAreFiveSecondsApart)
{
    ArdenoRig rig(0x80030800, 5, 2);
    rig.driver.WaitModeSwitch();
    rig.clock.Clear();
    rig.clock.Advance(2000);
    rig.driver.WaitModeSwitch();
    const auto pauses = rig.clock.Pauses();
    ASSERT_EQ(pauses.size(), 1u);
    EXPECT_EQ(pauses[0], 3000u);
    rig.clock.Clear();
    rig.clock.Advance(6000);
    rig.driver.WaitModeSwitch();
    EXPECT_TRUE(rig.clock.Pauses().empty());
}

TEST(ArdenoLink, ModemClientOfDialectFive)
{
    ArdenoRig rig(0x80030800, 5, 8);
    rig.profile->Mobile.Mode = 8;
    SetProfileText(rig.profile->NTRIP.IPAddress, "127.0.0.1");
    rig.profile->NTRIP.Port = 2101;
    SetProfileText(rig.profile->NTRIP.Username, "user");
    SetProfileText(rig.profile->NTRIP.Password, "pass");
    SetProfileText(rig.profile->GSM.APN, "internet");
    rig.config.SelectReceiverModel();
    EXPECT_EQ(rig.driver.SetupDataLink(1, 0, nullptr), 1);
    EXPECT_TRUE(rig.SentLine("#sic,,set,network.cellular_net.apn,internet"));
    EXPECT_TRUE(rig.SentLine("#sic,,set,network.cellular_net.apn_user, "));
    EXPECT_TRUE(rig.SentLine("#sic,,set,transportation.ntrip.workpara,NTRIP|127.0.0.1|2101|user|pass|"));

    ArdenoRig nosim(0x80030800, 5, 8);
    nosim.profile->Mobile.Mode = 8;
    nosim.replies["#sic,,get,network.cellular_net.sim_status"] = {"SIC,,GET,NETWORK.CELLULAR_NET.SIM_STATUS,OK,0"};
    EXPECT_EQ(nosim.driver.SetupDataLink(1, 0, nullptr), 0);
    EXPECT_FALSE(nosim.SentPrefix("#sic,,set,network.cellular_net.apn"));
    EXPECT_FALSE(nosim.SentPrefix("#sic,,set,transportation.ntrip.workpara"));
    ASSERT_FALSE(nosim.scope.services.Errors().empty());
    EXPECT_EQ(nosim.scope.services.Errors()[0], CString(L"The GSM is missing a SIM card."));
}

TEST(ArdenoLink, CasterTextsThatWouldSplitACommandAreRefused)
{
    const struct {
        const char* user;
        const char* password;
        const char* apn;
    } rows[] = {{"us|er", "p", "a"}, {"us:er", "p", "a"}, {"user", "pa,ss", "a"}, {"user", "p", "ap\rn"}};
    for (const auto& row : rows) {
        ArdenoRig rig(0x00030100, 3, 8);
        rig.profile->Mobile.Mode = 8;
        SetProfileText(rig.profile->NTRIP.Username, row.user);
        SetProfileText(rig.profile->NTRIP.Password, row.password);
        SetProfileText(rig.profile->GSM.APN, row.apn);
        EXPECT_EQ(rig.driver.SetupDataLink(1, 0, nullptr), 0) << row.user;
        EXPECT_TRUE(rig.Sent().empty()) << row.user;
        EXPECT_FALSE(rig.scope.services.Errors().empty());
    }
}

TEST(ArdenoLink, SourceTableThroughTheReceiver)
{
    ArdenoRig partial(0x00030100, 3, 8);
    partial.replies["#sic,,get,network.sourcetable"] = {"SOURCETABLE 200 OK", "STR;MP1;id;RTCM 3.2;;2;GPS;net;DEU;48.1;11.5;1;0;x;none;B;N;9600",
                                                        "NO CARRIER"};
    EXPECT_EQ(partial.driver.GetNtripSourceTable(0), 1);
    EXPECT_EQ(partial.driver.Table().GetCount(), 1);
    EXPECT_EQ(partial.scope.services.result,
              CString(L"Failed to retrieve complete source table due to firmware issue, displaying partial table."));

    ArdenoRig empty(0x00030100, 3, 8);
    empty.replies["#sic,,get,network.sourcetable"] = {"NO CARRIER"};
    EXPECT_EQ(empty.driver.GetNtripSourceTable(0), 0);

    ArdenoRig encoded(0x80030800, 5, 8);
    encoded.refused = {"#sic,,get,transportation.ntrip.sourcetable"};
    encoded.replies["#sic,,get,transportation.ntrip.sourcetable_encode"] = {
        "SIC,,GET,TRANSPORTATION.NTRIP.SOURCETABLE_ENCODE,OK,MountA|MountB"};
    encoded.refused = {"#sic,,get,transportation.ntrip.sourcetable\r"};
    encoded.replies["#sic,,get,transportation.ntrip.sourcetable"] = {"NO CARRIER"};
    EXPECT_EQ(encoded.driver.GetNtripSourceTable(0), 1);
    ASSERT_EQ(encoded.driver.Table().GetCount(), 2);
    EXPECT_EQ(encoded.driver.Table().GetAt(0)->m_Mountpoint, CString(L"MountA")) << "the names keep their case";
}

TEST(ArdenoLink, ConnectNtripAndBase)
{
    ArdenoRig stop(0x80030800, 5, 8);
    EXPECT_EQ(stop.driver.ConnectNtrip(nullptr, 2, 1), 1);
    EXPECT_EQ(stop.Sent(), std::vector<std::string>{"#sic,,set,transportation.ntrip.stop_connect"});

    ArdenoRig older(0x00030100, 3, 2);
    older.profile->Correction.Message = 8;   // CMR+
    EXPECT_EQ(older.driver.SetBaseMode(48.1, 11.5, 500.0, 7, 8), 1);
    EXPECT_TRUE(older.SentLine("#sic,,set,gnss.base,single|rtk|rtcm30|1|10.000|22|20.000|"));

    const struct {
        int format;
        const char* word;
    } words[] = {{1, "rtcm23"}, {4, "cmr"}, {0x1000, "scmrx"}, {0x2000, "rtcm32"}, {2, "rtcm30"}};
    for (const auto& w : words)
        EXPECT_STREQ(G2Ardeno::BaseFormatWord(w.format), w.word);
}

// ---- Recording ----

TEST(ArdenoRecord, StartStopStatusAndMemory)
{
    ArdenoRig two(0x00030008, 2);
    EXPECT_EQ(two.driver.StartRawLogging(const_cast<char*>("P1"), 0x10, 1), 1);
    EXPECT_TRUE(two.SentLine("#sic,,set,gnss.static.interval,1.0"));
    ArdenoRig five;
    EXPECT_EQ(five.driver.StartRawLogging(const_cast<char*>("P1"), 0x10, 3), 1);
    EXPECT_TRUE(five.SentLine("#sic,,set,device.record.interval,1"));
    EXPECT_FALSE(five.SentPrefix("#sic,,set,device.record.file_type"));
    five.clock.Clear();
    EXPECT_EQ(five.driver.StartRawLogging(const_cast<char*>("P1"), 0x10, 2), 1);
    EXPECT_TRUE(five.SentLine("#sic,,set,device.record.file_type,RINEX2.10"));
    EXPECT_EQ(five.driver.StartRawLogging(const_cast<char*>("P|1"), 0x10, 2), 0) << "a | would shift the fields";

    ArdenoRig three(0x00030100, 3);
    three.replies["#sic,,get,device.record.point_name"] = {"SIC,,GET,DEVICE.RECORD.POINT_NAME,OK,STA1"};
    three.replies["#sic,,get,device.record.status"] = {"SIC,,GET,DEVICE.RECORD.STATUS,OK,RECORDING"};
    CString name;
    int value = 0;
    EXPECT_EQ(three.driver.GetLoggingStatus(name, value), 1);
    EXPECT_EQ(name, CString(L"STA1"));
    EXPECT_EQ(three.Sent().back(), "#sic,,set,device.sic_version,sic_1.2") << "back on sic_1.2";
    three.replies["#sic,,get,device.record.status"] = {"SIC,,GET,DEVICE.RECORD.STATUS,OK,IDLE"};
    EXPECT_EQ(three.driver.GetLoggingStatus(name, value), 1);
    EXPECT_EQ(name, CString());

    five.replies["#sic,,get,disk.info.freememory"] = {"SIC,,GET,DISK.INFO.FREEMEMORY,OK,1000"};
    five.replies["#sic,,get,disk.info.totalmemory"] = {"SIC,,GET,DISK.INFO.TOTALMEMORY,OK,"};
    EXPECT_EQ(five.driver.GetMemoryInfo(), 0) << "the empty total is refused";
    long long kilobytes = 0;
    ASSERT_EQ(five.driver.Files().GetFreeSpace(kilobytes), 1);
    EXPECT_EQ(kilobytes * 1024, 1024000);
}

TEST(ArdenoRecord, OccupationEpochCount)
{
    ArdenoRig rig;
    rig.profile->Tolerances[rig.profile->Selected_Tolerance].Observations = 60;
    rig.profile->RawLogging.Rate = 0x200;
    rig.config.SelectReceiverModel();
    const double antenna = rig.config.GetAntennaHeight(1);
    EXPECT_EQ(rig.driver.MarkOccupation(0, "PT7", ""), 1);
    char expected[100];
    std::snprintf(expected, sizeof expected, "#sic,,set,device.record.mark,PT7|%.0f|1|start", antenna * 1000.0);
    EXPECT_EQ(rig.Sent(), std::vector<std::string>{expected});
    rig.clock.Clear();
    EXPECT_EQ(rig.driver.MarkOccupation(2, "PT7", ""), 1);
    EXPECT_TRUE(rig.Sent().empty());
    EXPECT_EQ(rig.driver.MarkOccupation(0, "PT,7", ""), 0);
}

// ---- Tilt ----

TEST(ArdenoTilt, CalibrationsAndSensorQuestions)
{
    ArdenoRig imu(0x00038001);
    imu.driver.ConfigureReceiver();
    imu.clock.Clear();
    EXPECT_EQ(imu.driver.CalibrateLevel(), 0);
    EXPECT_TRUE(imu.Sent().empty());

    ArdenoRig noHeading(0x80040080);
    EXPECT_EQ(noHeading.driver.CalibrateMagnetometer(), 0);
    EXPECT_TRUE(noHeading.Sent().empty());
    EXPECT_EQ(noHeading.driver.CalibrateLevel(), 1);
    EXPECT_EQ(noHeading.Sent(), std::vector<std::string>{"#sic,,set,sensor.acc"});

    ArdenoRig base(0x00030200);
    base.profile->Mode = 16;
    EXPECT_EQ(base.driver.HasTiltSensor(), 0);
}

TEST(ArdenoTilt, ScreensOfferWhatTheSensorHas)
{
    // Electronic level, inertial and plain models: the main menu's tilt
    // offset and shake entries, the level dialog's buttons and rows.
    const struct {
        unsigned model;
        int tiltAvailable, shake, level, magnetic, imu, compensated;
    } rows[] = {{0x00030200, 1, 1, 1, 1, 0, 0}, {0x80401000, 0, 0, 0, 0, 1, 1}, {0x00030008, 0, 0, 0, 0, 0, 0},
                {0x80040080, 1, 1, 1, 0, 0, 0}};
    for (const auto& row : rows) {
        ArdenoRig rig(row.model);
        rig.driver.ConfigureReceiver();
        EXPECT_EQ(rig.driver.IsTiltAvailable(), row.tiltAvailable) << std::hex << row.model;
        EXPECT_EQ(rig.driver.HasShakeMeasure(), row.shake) << std::hex << row.model;
        EXPECT_EQ(rig.driver.HasLevelCalibration(), row.level) << std::hex << row.model;
        EXPECT_EQ(rig.driver.HasMagnetometerCalibration(), row.magnetic) << std::hex << row.model;
        EXPECT_EQ(rig.driver.HasImu(), row.imu) << std::hex << row.model;
        EXPECT_EQ(rig.driver.CompensatesTiltInternally(), row.compensated) << std::hex << row.model;
        EXPECT_EQ(rig.driver.AppliesDeclinationInternally(), 1);
    }
}

TEST(ArdenoTilt, LevelSentence)
{
    ArdenoRig rig(0x00030200);
    rig.driver.CalibrateLevel();
    rig.driver.CalibrateMagnetometer();
    ASSERT_EQ(rig.driver.IsLevelCalibrating(), 1);
    ASSERT_EQ(rig.driver.IsMagCalibrating(), 1);
    // Status 2, level progress 100: only the level calibration ends.
    rig.Feed("$PSIC,AAT,2,0,0,0,1.5,2.5,x,x,x,x,x,100,0,0*00");
    EXPECT_EQ(rig.driver.IsLevelCalibrating(), 0);
    EXPECT_EQ(rig.driver.IsMagCalibrating(), 1);
    EXPECT_EQ(rig.driver.HasTiltCompensation(), 0) << "status 2 has no heading";
    EXPECT_NEAR(rig.Position().m_TiltAngleX, 1.5, 1e-9);
    EXPECT_NEAR(rig.Position().m_TiltAngleY, -2.5, 1e-9);
    // Status 3 with heading 100: 280 for this model; magnetometer 100 ends both.
    rig.Feed("$PSIC,AAT,3,0,0,100,1.5,2.5,x,x,x,x,x,40,100,0*00");
    EXPECT_EQ(rig.driver.IsMagCalibrating(), 0);
    EXPECT_EQ(rig.driver.GetMagProgress(), 0);
    EXPECT_NEAR(rig.Position().m_Azimuth, 280.0, 1e-9);
    ArdenoRig other(0x00031000);
    other.Feed("$PSIC,AAT,3,0,0,100,1.5,2.5,x,x,x,x,x,40,100,0*00");
    EXPECT_NEAR(other.Position().m_Azimuth, 10.0, 1e-9);
    // Field 8 missing: angles and azimuth cleared, status kept, committed.
    other.Feed("$PSIC,AAT,2,0,0,0,1.5,,x,x,x,x,x,40,0,0*00");
    EXPECT_EQ(other.Position().m_TiltValid, 0);
    EXPECT_EQ(other.Position().m_AzimuthValid, 0);
    EXPECT_EQ(other.driver.GetTiltStatus(), 3);
    EXPECT_EQ(other.driver.Snapshot()->m_Position.m_AzimuthValid, 0);
}

TEST(ArdenoTilt, InertialAndShakeSentences)
{
    ArdenoRig rig(0x80401000);
    rig.Feed("$PSIC,TCM,x,48.1,11.5,500.5,x,x,x,1.0,2.0,x,0,0,0,x,2,0*00");
    EXPECT_EQ(rig.Position().m_SensorErrors, 0x200);
    EXPECT_EQ(rig.Position().m_CompensatedValid, 0);
    EXPECT_EQ(rig.driver.Snapshot()->m_Position.m_SensorErrors, 0) << "nothing committed";
    rig.Feed("$PSIC,TCM,x,48.1,11.5,500.5,x,x,x,1.0,2.0,x,0,0,0,x,2,1*00");
    EXPECT_EQ(rig.Position().m_SensorErrors, 0);
    EXPECT_EQ(rig.Position().m_CompensatedValid, 1);
    EXPECT_EQ(rig.Position().m_Compensated.m_Latitude, 48.1);
    EXPECT_EQ(rig.Position().m_Compensated.m_Height, 500.5);

    const std::string smc = "$PSIC,SMC,101112.00,4807.0380,N,01131.0000,E,4,12,545.4,1.0,0031,x,x,5*00";
    rig.Feed(smc);
    EXPECT_EQ(rig.Position().m_Position.m_Latitude, 0.0) << "ignored while shake is off";
    EXPECT_EQ(rig.driver.SetRtkFixModeSureFix(), 1);
    rig.Feed(smc + ",extra");
    EXPECT_EQ(rig.Position().m_Position.m_Latitude, 0.0) << "17 fields";
    rig.Feed(smc);
    EXPECT_NEAR(rig.Position().m_Position.m_Latitude, 48.1173, 1e-9);
    EXPECT_EQ(rig.Position().m_Position.m_Height, 545.4);
    EXPECT_EQ(rig.Position().m_ReceiverSolutionCode, 5);

    // The tilt switch is stored even when the outputs are refused.
    rig.refused = {"#sic,,set,gnss"};
    EXPECT_EQ(rig.driver.SetTilt(1), 1);
    int on = 0;
    rig.driver.GetTilt(on);
    EXPECT_EQ(on, 1);
}

// ---- Radio ----

TEST(ArdenoRadio, ReadAndWrite)
{
    const std::string freqs = "SIC,,GET,RADIO.FREQUENCY,OK,450.1|450.2|450.3|450.4|450.5|450.6|450.7|450.8";
    ArdenoRig sdl(0x00030100, 3, 4);
    sdl.replies["#sic,,get,radio.info.model"] = {"SIC,,GET,RADIO.INFO.MODEL,OK,SDL400"};
    sdl.replies["#sic,,get,radio.frequency"] = {freqs};
    sdl.replies["#sic,,get,radio.cur_channel"] = {"SIC,,GET,RADIO.CUR_CHANNEL,OK,3"};
    EXPECT_EQ(sdl.driver.SetupDataLink(3, 0, nullptr), 1);
    EXPECT_FALSE(sdl.SentLine("#sic,,get,radio.protocol"));
    EXPECT_EQ(sdl.driver.Radio().GetSelectedChannel(), 3);
    EXPECT_NEAR(sdl.driver.Radio().GetSelectedFrequency(), 450.3e6, 1);

    ArdenoRig xdl(0x00030100, 3, 4);
    xdl.replies["#sic,,get,radio.info.model"] = {"SIC,,GET,RADIO.INFO.MODEL,OK,XDL"};
    xdl.replies["#sic,,get,radio.frequency"] = {freqs};
    xdl.replies["#sic,,get,radio.protocol"] = {"SIC,,GET,RADIO.PROTOCOL,OK,TRIMTALK"};
    xdl.replies["#sic,,get,radio.cur_channel"] = {"SIC,,GET,RADIO.CUR_CHANNEL,OK,1"};
    EXPECT_EQ(xdl.driver.SetupDataLink(3, 0, nullptr), 1);
    EXPECT_TRUE(xdl.SentLine("#sic,,get,radio.protocol"));
    EXPECT_EQ(xdl.driver.Radio().m_Protocols.GetSelectedValue(-1), 1);

    ArdenoRig seven(0x00030100, 3, 4);
    seven.replies["#sic,,get,radio.info.model"] = {"SIC,,GET,RADIO.INFO.MODEL,OK,SDL400"};
    seven.replies["#sic,,get,radio.frequency"] = {"SIC,,GET,RADIO.FREQUENCY,OK,450.1|450.2|450.3|450.4|450.5|450.6|450.7"};
    EXPECT_EQ(seven.driver.SetupDataLink(3, 0, nullptr), 0);
    EXPECT_EQ(seven.driver.Radio().m_Channels.GetCount(), 0);
    ASSERT_FALSE(seven.scope.services.Errors().empty());

    ArdenoRig kind1(0x00030008, 2, 4);
    kind1.driver.SetRadioKind(1);
    kind1.driver.Radio().AddChannel(2, L"2", 0.0, 0);
    kind1.driver.Radio().SelectChannel(2);
    EXPECT_EQ(kind1.driver.SetupDataLink(4, 0, nullptr), 1);
    EXPECT_EQ(kind1.Sent(), (std::vector<std::string>{"#sic,,set,device.cur_datalink,uhf", "#sic,,set,radio.cur_channel,2"}));
}

TEST(ArdenoRadio, BandRadioComesBackOnItsProtocol)
{
    ArdenoRig rig(0x80030800, 5, 4);
    std::string twenty = "SIC,,GET,UHF.BAND_FREQUENCY,1,OK";
    for (int i = 0; i < 20; ++i)
        twenty += (i == 0 ? "," : "|") + std::to_string(440 + i) + ".125";
    rig.replies["#sic,,get,uhf.info.model"] = {"SIC,,GET,UHF.INFO.MODEL,OK,BERS01"};
    rig.replies["#sic,,get,uhf.power"] = {"SIC,,GET,UHF.POWER,OK,HIGH"};
    rig.replies["#sic,,get,uhf.available_protocol"] = {"SIC,,GET,UHF.AVAILABLE_PROTOCOL,OK,SATEL|FARLINK|QEL-MOR"};
    rig.replies["#sic,,get,uhf.protocol"] = {"SIC,,GET,UHF.PROTOCOL,OK,QEL-MOR"};
    rig.replies["#sic,,get,uhf.band_frequency,1"] = {twenty};
    rig.replies["#sic,,get,uhf.cur_channel"] = {"SIC,,GET,UHF.CUR_CHANNEL,OK,4"};
    EXPECT_EQ(rig.driver.SetupDataLink(3, 0, nullptr), 1);
    EXPECT_EQ(rig.driver.GetRadioKind(), 5);
    EXPECT_EQ(rig.Sent().back(), "#sic,,set,uhf.protocol,qel-mor");
    EXPECT_EQ(rig.driver.Radio().m_Protocols.GetCount(), 3);
    EXPECT_EQ(rig.driver.Radio().m_Powers.GetSelectedValue(-1), 2);
}

} // namespace
