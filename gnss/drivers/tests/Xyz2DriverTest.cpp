// The dollar-sentence driver against a scripted receiver on the driver's
// clock: the parser's NMEA, replies, receiver state, radio lists and source
// table as tables; connection, configuration, constellations, calibration
// and the correction links as transcripts; the "$$GI" packets as a peer
// reads them; profile texts that would break a sentence refused.
#include "../../../links/tests/LinkTestSupport.h"
#include "../../tests/GnssTestSupport.h"
#include "DriverScript.h"
#include "G2XYZ2.h"
#include "GeoFrame.h"
#include "GPSConfig.h"
#include "PtyWire.h"
#include "TestSupport.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr unsigned kXyz2Model = 0x81140008;

// Opens the driver's inner records to the tests. Radio and Table hand out references to the live
// members, so one taken before a reply is parsed shows the result afterwards. SetSystems stores
// the setting without sending anything.
class Xyz2Probe : public drvscript::ScriptProbe<G2XYZ2> {
public:
    G2DataRadioConfig& Radio() { return m_RadioConfig; }
    G2DataNTRIPSourcetable& Table() { return m_SourceTable; }
    void SetSystems(int systems) { m_ConstellationSettings = systems; }
    int Systems() const { return m_ConstellationSettings; }
};

// The receiver: the reply lines of each command (by its first word), fed
// to the driver's parser; the parser's verdict answers the command. A word
// without replies stays unanswered.
struct Xyz2Rig {
    // Model, mode and link must stand in the profile before SelectReceiverModel and SetConfig, so
    // that the driver meets a complete configuration. Mode 4 makes the rig a rover, 16 a reference
    // station.
    explicit Xyz2Rig(int mode = 4, int link = 0)
    {
        driver.AttachTo(clock);
        profile = config.GetActiveProfile();
        profile->Model = kXyz2Model;
        profile->Mode = mode;
        profile->Correction.Mode = link;
        // This is the 10 that appears as the elevation mask in the "$rtk_rover" and "$rtk_base"
        // sentences expected below.
        profile->Tolerances[profile->Selected_Tolerance].SVElevation = 10;
        config.SelectReceiverModel();
        driver.SetConfig(&config);
        // The script reads the reply map anew at each command, so a test may change or erase
        // entries between two operations. It holds this rig's address, so the rig must stay where
        // it was built.
        clock.SetScript([this](const std::string& command) { return Answer(command); });
    }
    drvscript::Reply Answer(const std::string& command)
    {
        // The key ends at the first comma or star: "$YQPZ,1*1F" looks up "$YQPZ", and a sentence
        // without parameters is cut at its checksum.
        std::string word = command.substr(0, command.find_first_of(",*"));
        const auto it = replies.find(word);
        if (it == replies.end())
            return drvscript::Reply::Silent;
        int verdict = -1;
        // With several reply lines the verdict of the last one counts. An entry whose lines give
        // no verdict (-1) leaves the command as unanswered as a missing entry does.
        for (const std::string& line : it->second)
            verdict = drvscript::FeedLine(driver, line);
        return verdict == 0 ? drvscript::Reply::Ack : verdict == 1 ? drvscript::Reply::Nak : drvscript::Reply::Silent;
    }
    // The sentences sent, without their checksums and line ends.
    std::vector<std::string> Sent()
    {
        // The cut is at the last star, so a star inside the text would survive. The clock's list
        // is not emptied here; a test that wants only the newest sentences clears the clock first.
        std::vector<std::string> out;
        for (const std::string& line : clock.Lines())
            out.push_back(line.substr(0, line.rfind('*')));
        return out;
    }
    // Parses a line as if the given command waited for its reply.
    int Feed(const std::string& line, const std::string& pending = std::string(), int* result = nullptr)
    {
        // An empty pending text means that no command waits. The return value is the verdict on
        // the command, while "result" tells whether the parser took the sentence at all; the two
        // are independent.
        driver.SetPending(pending);
        return drvscript::FeedLine(driver, line, result);
    }
    // The record the parser is still filling. What the driver has committed is read through
    // Snapshot instead, and several tests depend on the difference.
    G2DataPosition& Position() { return driver.Working().m_Position; }

    gnsstest::ServicesScope scope;
    drvscript::ScriptClock clock;
    CGPSConfig config;
    structProfileG2* profile = nullptr;
    Xyz2Probe driver;
    // The answers of a willing receiver. The state reply carries the elevation mask 5 where the
    // profile has 10, so by default the rover step finds a difference and sends its sentence. Some
    // replies start with another word than their command, such as "$GPSver" for "$gps".
    std::map<std::string, std::vector<std::string>> replies = {
        {"$YQPZ", {"$YQPZ,ok,0,<0:0:5:0:0:2>,<0:0:5:0:0:1:17:0:0:0:2>"}},
        {"$hc_gnss_nmea", {"$hc_gnss_nmea,set,gpgga,1,ok"}},
        {"$get_features", {"$get_features,RTK|INS|UHF"}},
        {"$set_INS_AntennaHeight", {"$setAntennaHeight,ok"}},
        {"$rtk_rover", {"$rtk_rover,ok"}},
        {"$rtk_base", {"$rtk_base,ok"}},
        {"$set_INS_calibrate", {"$set_INS_calibrate,start,ok"}},
        {"$gps", {"$GPSver,FW 3.2.1"}},
        {"$3G", {"$3G,ok,ok"}},
        {"$NZDT", {"$NZDT,ok"}},
        {"$WZDT", {"$WZDT,ok"}},
        {"$SBCF", {"$SBCF,ok"}},
        {"$hc_apn_config", {"$hc_apn_config,1,ok"}},
        {"$uhf_get_avail_pro", {"$uhf_avail_pro,TRANSEOT|TRIMTALK|ARDENO"}},
        {"$uhf_get_pro", {"$uhf_pro,TRIMTALK"}},
        {"$uhf_get_freq_list", {"$uhf_get_freq_list,438.125|455.05"}},
        {"$uhf_get_use_fre", {"$uhf_use_fre,455050"}},
        {"$uhf_get_baund", {"$uhf_baund,19200"}},
        {"$uhf_get_power", {"$uhf_power,2"}},
    };
};

std::string Xyz2Gga(const std::string& quality, const std::string& hdop, const std::string& altitude,
                    const std::string& tail = ",1.0,0042*47")
{
    // The position is 45 degrees 30 minutes north and 73 degrees 15 minutes west, thus 45.5 and
    // -73.25. The default tail carries the correction age 1.0 and the station 0042. The checksum
    // stays 47 whatever the fields are, so these tests rest on a parser that does not judge a GGA
    // by it.
    return "$GPGGA,101500.00,4530.0000,N,07315.0000,W," + quality + ",12," + hdop + "," + altitude + ",M,-32.0,M" +
           tail;
}

// ---- Parser: NMEA ----

TEST(Xyz2Parse, GgaSolutionPrecisionAndHeight)
{
    Xyz2Rig rig;
    const double antenna = rig.config.GetAntennaHeight(1);
    // Quality to solution type, and the DOP factor before any GST (HDOP
    // 1.2, no VDOP yet: the height takes the HDOP).
    const struct {
        // Each sigma is the HDOP 1.2 times a factor for the quality: 0.2 for float gives 0.24,
        // 0.01 for fixed gives 0.012, 1 for differential and SBAS gives 1.2, and 4 for the rest
        // gives 4.8. An empty quality counts as no solution.
        const char* quality;
        int solution;
        double sigma;
    } cases[] = {{"5", G2_SOLUTION_FLOAT, 0.24},      {"4", G2_SOLUTION_FIXED, 0.012},
                 {"3", G2_SOLUTION_FIXED, 0.012},     {"2", G2_SOLUTION_DIFFERENTIAL, 1.2},
                 {"1", G2_SOLUTION_AUTONOMOUS, 4.8},  {"7", G2_SOLUTION_AUTONOMOUS, 4.8},
                 {"9", G2_SOLUTION_SBAS, 1.2},        {"0", G2_SOLUTION_NONE, 4.8},
                 {"", G2_SOLUTION_NONE, 4.8}};
    for (const auto& c : cases) {
        int result = 0;
        EXPECT_EQ(rig.Feed(Xyz2Gga(c.quality, "1.2", "100.5"), "", &result), -1) << "GGA gives no verdict";
        EXPECT_EQ(result, 1);
        EXPECT_EQ(rig.Position().m_SolutionType, c.solution) << c.quality;
        EXPECT_NEAR(rig.Position().m_Position.m_SigmaLatitude, c.sigma, 1e-9) << c.quality;
        EXPECT_NEAR(rig.Position().m_Position.m_SigmaLongitude, c.sigma, 1e-9) << c.quality;
        EXPECT_NEAR(rig.Position().m_Position.m_SigmaHeight, c.sigma, 1e-9) << c.quality;
    }
    EXPECT_NEAR(rig.Position().m_Position.m_Latitude, 45.5, 1e-9);
    EXPECT_NEAR(rig.Position().m_Position.m_Longitude, -73.25, 1e-9);
    // The ellipsoidal height is the altitude plus the geoid separation, less the antenna height:
    // 100.5 - 32.0 = 68.5 before the antenna is taken off.
    EXPECT_NEAR(rig.Position().m_Position.m_Height, 100.5 - 32.0 - antenna, 1e-9);
    EXPECT_DOUBLE_EQ(rig.Position().m_AntennaHeight, antenna);
    EXPECT_DOUBLE_EQ(rig.driver.Working().m_Correction.m_Age, 1.0);
    EXPECT_EQ(rig.driver.Working().m_Correction.m_StationId, CString(L"0042"));

    // A VDOP from GSA takes over the height; a GST ends the DOP estimate.
    rig.Feed("$GNGSA,A,3,01,02,03,04,05,,,,,,,,1.9,1.2,1.5*22");
    rig.Feed(Xyz2Gga("5", "1.2", "100.5"));
    // The float factor 0.2 now meets the VDOP 1.5 of the GSA: 0.3. The horizontal sigmas would
    // still come from the HDOP.
    EXPECT_NEAR(rig.Position().m_Position.m_SigmaHeight, 0.3, 1e-9);
    // The last three fields are the sigmas of latitude, longitude and height. The GGA after it
    // must keep 0.015 and 0.027 instead of putting its own estimates of 0.24 and 0.3 over them.
    rig.Feed("$GPGST,101500.00,0.8,0.02,0.01,45.0,0.015,0.011,0.027*69");
    rig.Feed(Xyz2Gga("5", "1.2", "100.5"));
    EXPECT_DOUBLE_EQ(rig.Position().m_Position.m_SigmaLatitude, 0.015);
    EXPECT_DOUBLE_EQ(rig.Position().m_Position.m_SigmaHeight, 0.027);
    EXPECT_EQ(rig.driver.GetGstSeen(), 1);

    // An empty altitude keeps the height and still commits; no field 14
    // makes the age unknown.
    const double height = rig.Position().m_Position.m_Height;
    // Fed twice, because taking the antenna height off a height that was merely kept would lower
    // it with each sentence.
    for (int i = 0; i < 2; ++i)
        rig.Feed(Xyz2Gga("4", "0.9", "", ",,*47"));
    EXPECT_DOUBLE_EQ(rig.Position().m_Position.m_Height, height);
    EXPECT_EQ(rig.driver.Snapshot()->m_Position.m_SolutionType, G2_SOLUTION_FIXED);
    EXPECT_DOUBLE_EQ(rig.driver.Working().m_Correction.m_Age, -1.0);

    // A GGA of fifteen fields is no sentence of this receiver.
    int result = 1;
    // Its quality 1 would turn the solution into an autonomous one if it were taken, so the fixed
    // solution checked below proves that nothing was stored. The result starts at 1 to make the 0
    // visible.
    rig.Feed("$GNGGA,101500.00,4530.0000,N,07315.0000,W,1,12,1.2,100.5,M,-32.0,M,1.0*47", "", &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(rig.Position().m_SolutionType, G2_SOLUTION_FIXED);
}

TEST(Xyz2Parse, DateSpeedAndCourse)
{
    Xyz2Rig rig;
    rig.Feed("$GPZDA,101500.00,4,3,2026,,*62");
    // A GGA carries the time of day but no date, so the date of the last ZDA or RMC shows in the
    // position once the next GGA has been read.
    rig.Feed(Xyz2Gga("4", "0.9", "100.5"));
    const COleDateTime zda = rig.Position().GetTime();
    EXPECT_EQ(zda.GetYear(), 2026);
    EXPECT_EQ(zda.GetMonth(), 3);
    EXPECT_EQ(zda.GetDay(), 4);
    rig.Feed("$GPRMC,101500.00,A,4530.0000,N,07315.0000,W,10.0,45.5,150326,,,D*48");
    // RMC gives knots: 10.0 times 1852/3600 is 5.1444 metres per second.
    EXPECT_NEAR(rig.Position().m_Speed, 5.144444444444445, 1e-12);
    EXPECT_DOUBLE_EQ(rig.Position().m_Course, 45.5);
    rig.Feed(Xyz2Gga("4", "0.9", "100.5"));
    EXPECT_EQ(rig.Position().GetTime().GetDay(), 15);
    rig.Feed("$GPVTG,120.0,T,,M,1.0,N,36.0,K,D*3F");
    // VTG is taken from its km/h field: 36.0 / 3.6 = 10 metres per second. The knots field says
    // 1.0 on purpose; reading that one would give about 0.51.
    EXPECT_NEAR(rig.Position().m_Speed, 10.0, 1e-12);
    EXPECT_DOUBLE_EQ(rig.Position().m_Course, 120.0);
}

// The reference station's geocentric position as PROJ turns it into
// latitude, longitude and ellipsoidal height.
TEST(Xyz2Parse, ReferenceStationAgainstCs2cs)
{
    Xyz2Rig rig;
    // The program's coordinate system sets the ellipsoid up; here WGS 84.
    ASSERT_EQ(CS_geoctrSetUp("WGS84"), 0);
    const char* xyz = "1290599.7429 -4288193.4596 4526540.5309";
    rig.Feed(std::string("#REFSTATIONA,COM1,0,66.5,FINESTEERING,2000,0.0,00000000,0000,0;00000000,") +
             "1290599.7429,-4288193.4596,4526540.5309,0,RTCMV3,\"42\"*8c5e1ba4");
    bool ok = false;
    const std::string out = vl::test::RunCommand(
        std::string("echo '") + xyz + "' | cs2cs -f %.10f EPSG:4978 EPSG:4979 2>/dev/null", ok);
    // Without the PROJ tool there is no independent value to compare with, so the test is skipped
    // rather than failed.
    if (!ok || out.empty())
        GTEST_SKIP() << "cs2cs (proj-bin) is not there";
    std::istringstream fields(out);
    double latitude = 0, longitude = 0, height = 0;
    // EPSG:4979 puts latitude before longitude, and cs2cs prints in that order.
    fields >> latitude >> longitude >> height;
    const G2DataPosGeod& station = rig.driver.Working().m_Correction.m_StationPosition;
    // 1e-9 degrees is about a tenth of a millimetre on the ground, in line with the 1e-4 metres
    // allowed for the height. The ten decimals asked of cs2cs are enough for it.
    EXPECT_NEAR(station.m_Latitude, latitude, 1e-9);
    EXPECT_NEAR(station.m_Longitude, longitude, 1e-9);
    EXPECT_NEAR(station.m_Height, height, 1e-4);
}

// ---- Parser: replies ----

TEST(Xyz2Parse, RepliesJudgeOnlyTheCommandTheyAnswer)
{
    Xyz2Rig rig;
    // Each row is a line, the command waiting for it, whether the parser takes the line, and the
    // verdict: 0 accepted, 1 refused, -1 none. The upper-case "OK" counts as a refusal for
    // "$hc_gnss_nmea". For "$3G" the second word decides: "no,ok" accepts, "no,no" refuses, and a
    // lone "no" says nothing.
    const struct {
        const char* line;
        const char* pending;
        int result, verdict;
    } cases[] = {
        {"$rtk_rover,ok*00", "$rtk_rover,0,0,10,99,0,2", 1, 0},
        {"$rtk_rover,fail*00", "$rtk_rover,0,0,10,99,0,2", 1, 1},
        {"$rtk_rover,ok*00", "$YQPZ,1", 0, -1},   // another command waits
        {"$rtk_base", "$rtk_base,1", 1, -1},      // no "ok" field: no verdict
        {"$hc_gnss_nmea,set,gpgga,1,ok", "$hc_gnss_nmea,set,gpgga,1", 1, 0},
        {"$hc_gnss_nmea,set,gpgga,1,OK", "$hc_gnss_nmea,set,gpgga,1", 1, 1},
        {"$hc_apn_config,1,ok", "$hc_apn_config,1,a,b,c", 1, 0},
        {"$setAntennaHeight,ok", "$set_INS_AntennaHeight,1.800", 1, 0},
        {"$set_INS_calibrate,start,ok", "$set_INS_calibrate,start", 1, 0},
        {"$SBCF,no", "$SBCF,h,1,m,u,p", 1, 1},
        {"$WZDT,ok", "$WZDT,1", 1, 0},
        {"$NZDT,ok", "$uhf_get_power,hc_uhf_power", 1, 0},   // any command
        {"$NZDT", "$NZDT,1,438125,9600,2,1", 1, 1},          // missing: refused
        {"$3G,no,ok", "$3G,cancel", 1, 0},
        {"$3G,no,no", "$3G,cancel", 1, 1},
        {"$3G,no", "$3G,cancel", 1, -1},
        {"$GPSver,FW 3.2.1", "$gps,ver", 1, 0},
        {"$SYDL,85", "$YQPZ,1", 1, -1},
        {"$unknown,ok", "$YQPZ,1", 0, -1},
        {"GPGGA,1", "", 0, -1},
    };
    for (const auto& c : cases) {
        // Starts at -1, a value no row expects, so a parser that fails to set it is noticed.
        int result = -1;
        EXPECT_EQ(rig.Feed(c.line, c.pending, &result), c.verdict) << c.line << " / " << c.pending;
        EXPECT_EQ(result, c.result) << c.line << " / " << c.pending;
    }
    // One rig serves all rows, so the texts left by the "$GPSver" and "$SYDL" rows can be checked
    // after the loop. The charge 85 is stored with its percent sign.
    EXPECT_EQ(rig.driver.HardwareTexts().m_GroupB[0], CString(L"FW 3.2.1"));
    EXPECT_EQ(rig.driver.HardwareTexts().m_GroupA[0], CString(L"85%"));
}

// The "$YQPZ" reply: the rover half for a rover profile, the base half for
// a reference profile.
TEST(Xyz2Parse, ReceiverStateFromTheProfilesHalf)
{
    // The two halves differ in nearly every value, so a value read from the wrong one shows up.
    // The rover half ends with its logging value in sixth place; the base half is longer and has
    // it as the eleventh.
    const std::string reply = "$YQPZ,ok,1,<1:0:15:99:0:1>,<0:1:20:99.000:0:1:17:-73.25:45.5:101.8:2>*00";
    Xyz2Rig rover(4);
    EXPECT_EQ(rover.Feed(reply, "$YQPZ,1"), 0);
    EXPECT_EQ(rover.driver.GetReceiverMode(), 1);
    EXPECT_EQ(rover.driver.GetReceiverBeiDou(), 1);
    EXPECT_EQ(rover.driver.GetReceiverGlonass(), 0);
    EXPECT_EQ(rover.driver.GetReceiverMask(), 15);
    EXPECT_EQ(rover.driver.GetReceiverFixed(), 99);
    EXPECT_EQ(rover.driver.GetReceiverLogging(), 1);
    Xyz2Rig base(16);
    EXPECT_EQ(base.Feed(reply, "$YQPZ,1"), 0);
    EXPECT_EQ(base.driver.GetReceiverBeiDou(), 0);
    EXPECT_EQ(base.driver.GetReceiverGlonass(), 1);
    EXPECT_EQ(base.driver.GetReceiverMask(), 20);
    EXPECT_EQ(base.driver.GetReceiverLogging(), 2);
    // A half with a value missing changes nothing.
    EXPECT_EQ(base.Feed("$YQPZ,ok,0,<1:1>,<1:1:5>", "$YQPZ,1"), 0);
    // The base half "1:1:5" is too short, so the mask stays 20 and does not become 5. The reply
    // still accepts the command, because the verdict comes from its "ok".
    EXPECT_EQ(base.driver.GetReceiverMask(), 20);
}

TEST(Xyz2Parse, RadioListsAndSourceTable)
{
    Xyz2Rig rig;
    G2DataRadioConfig& radio = rig.driver.Radio();
    rig.Feed("$uhf_avail_pro,ARDENO|TRIMTALK", "$uhf_get_avail_pro,hc_uhf_avail_protocol");
    ASSERT_EQ(radio.m_Protocols.GetCount(), 2);
    // The list follows the protocol values, not the order of the reply: TRIMTALK is 1 and comes
    // first although the receiver named ARDENO first.
    EXPECT_EQ(radio.m_Protocols.GetAt(0)->m_Value, 1);
    EXPECT_EQ(radio.m_Protocols.GetAt(1)->m_Value, 3);
    EXPECT_EQ(radio.m_Protocols.GetAt(1)->m_Name, CString(L"ARDENO"));
    rig.Feed("$uhf_pro,ARDENO", "$uhf_get_pro,hc_uhf_protocol");
    EXPECT_EQ(radio.m_Protocols.GetSelectedValue(-1), 3);
    rig.Feed("$uhf_get_freq_list,438.125|455.05", "$uhf_get_freq_list");
    ASSERT_EQ(radio.m_Channels.GetCount(), 2);
    EXPECT_EQ(radio.m_Channels.GetAt(0)->m_Name, CString(L"1: 438.1250MHz"));
    // The frequency list is in MHz and is kept in Hz: 438.125 becomes 438125000.
    EXPECT_DOUBLE_EQ(radio.m_Channels.GetAt(0)->m_Frequency, 438125000.0);
    EXPECT_EQ(radio.m_Channels.GetAt(1)->m_Name, CString(L"2: 455.0500MHz"));
    EXPECT_DOUBLE_EQ(radio.m_Channels.GetAt(1)->m_Frequency, 455050000.0);
    rig.Feed("$uhf_use_fre,455050", "$uhf_get_use_fre,hc_uhf_frequency");
    // The frequency in use comes in kHz. 455050 times 1000 is 455050000 Hz, which matches the
    // second channel; channel numbers start at 1.
    EXPECT_EQ(radio.GetSelectedChannel(), 2);
    rig.Feed("$uhf_baund,19200", "$uhf_get_baund,air_baund");
    EXPECT_EQ(radio.m_LinkRates.GetSelectedValue(-1), 19200);
    rig.Feed("$uhf_power,1", "$uhf_get_power,hc_uhf_power");
    // The reply names one power, yet three are offered: the choices are the driver's own and the
    // reply merely selects among them.
    EXPECT_EQ(radio.m_Powers.GetCount(), 3);
    EXPECT_EQ(radio.m_Powers.GetSelectedValue(-1), 1);

    // The receiver's source table: "name:format" fields before the checksum.
    EXPECT_EQ(rig.Feed("$cors_tables,ok,AAA:RTCM3,BBB:CMR*13", "$3G,1,caster,2101,0,+,+,+,1,1"), 0);
    G2DataNTRIPSourcetable& table = rig.driver.Table();
    ASSERT_EQ(table.GetCount(), 2);
    EXPECT_NE(table.FindMountpoint(L"AAA"), nullptr);
    EXPECT_EQ(table.FindMountpoint(L"AAA")->m_Format, CString(L"RTCM3"));
    // The last entry touches the checksum; "CMR*13" must be stored as CMR.
    EXPECT_EQ(table.FindMountpoint(L"BBB")->m_Format, CString(L"CMR"));
    EXPECT_EQ(rig.Feed("$cors_tables,error*00", "$3G,1,caster,2101,0,+,+,+,1,1"), 1);
    // A refused request keeps the table received before.
    EXPECT_EQ(table.GetCount(), 2);
}

// ---- Parser: the inertial sensor ----

std::string Xyz2Navi(unsigned flags)
{
    // Ground point, then the angles 3 and 2 degrees and the heading 10
    // degrees, in radians.
    return "$INS.NAVI,1,45.500001,-73.250002,98.5,0,0,0,0.0523598776,0.0349065850,0.1745329252,0,0,0,0,0,0,0,0," +
           std::to_string(flags) + "*00";
}

TEST(Xyz2Parse, InertialRecordsTakeTheSixthSolution)
{
    Xyz2Rig rig;
    rig.profile->Tilt.Enable = 1;
    rig.Feed(Xyz2Navi(1));
    // The flag 0x400 is missing from this record, so there is no solution yet and the operator is
    // told to start the calibration.
    EXPECT_EQ(rig.Position().m_CompensationStatus, 0x400);
    EXPECT_NE(rig.Position().m_Message.Find(L"Press the 'Start Calibration' button"), -1);
    // 0x401 carries the solution flag. Five such records in a row change nothing visible yet; the
    // sixth, after the loop, makes the tilt valid.
    for (int i = 1; i <= 5; ++i) {
        rig.Feed(Xyz2Navi(0x401));
        EXPECT_EQ(rig.Position().m_CompensationStatus, 0x400) << i;
        EXPECT_EQ(rig.Position().m_TiltValid, 0) << i;
        EXPECT_EQ(rig.driver.GetInsNavigating(), 0) << i;
    }
    rig.Feed(Xyz2Navi(0x401));
    EXPECT_EQ(rig.Position().m_CompensationStatus, 0);
    EXPECT_EQ(rig.Position().m_Message, CString(L"Calibration complete."));
    // The sensor's heading of 10 degrees is turned by half a circle: 10 + 180 = 190.
    EXPECT_NEAR(rig.Position().m_Azimuth, 190.0, 1e-6);
    EXPECT_NEAR(rig.Position().m_TiltAngleX, 3.0, 1e-6);
    EXPECT_NEAR(rig.Position().m_TiltAngleY, 2.0, 1e-6);
    EXPECT_EQ(rig.driver.GetInsNavigating(), 1);
    const std::unique_ptr<G2Data> tilted = rig.driver.Snapshot();
    EXPECT_NEAR(tilted->m_Position.m_Position.m_Latitude, 45.500001, 1e-9) << "the ground point is the fix";
    // While the sensor navigates GGA updates the record without a commit.
    rig.Feed(Xyz2Gga("4", "0.9", "100.5"));
    // The GGA's latitude is 45.5, a millionth of a degree away from the ground point, so the
    // tolerance of 1e-9 tells which of the two was committed.
    EXPECT_NEAR(rig.driver.Snapshot()->m_Position.m_Position.m_Latitude, 45.500001, 1e-9);
    // A record without the solution starts the count again.
    rig.Feed(Xyz2Navi(0x8));
    EXPECT_EQ(rig.Position().m_CompensationStatus, 0x20);
    EXPECT_EQ(rig.driver.GetNavigationCount(), 0);
    rig.Feed(Xyz2Navi(0x401));
    // One good record after the interruption is not enough; six in a row are needed again.
    EXPECT_EQ(rig.Position().m_TiltValid, 0);
}

TEST(Xyz2Parse, CalibrationProgressAndItsEnd)
{
    Xyz2Rig rig;
    // With the calibration running, the record that asked for the start button in the test above
    // now asks for the shaking.
    EXPECT_EQ(rig.driver.StartImuCalibration(), 1);
    rig.Feed(Xyz2Navi(1));
    EXPECT_EQ(rig.Position().m_Message, CString(L"Shake the instrument back and forth to initialize orientation."));
    int result = 0;
    rig.Feed("$INS_calibrate,1,2,10,20,30,40,0*00", "", &result);
    EXPECT_EQ(result, 1);
    // The four quadrant counts add up, 10 + 20 + 30 + 40 = 100, and each is shown doubled as a
    // percentage, so 10 reads 20%.
    EXPECT_EQ(rig.driver.GetCalibrationSum(), 100);
    EXPECT_EQ(rig.Position().m_Message, CString(L"Continue shaking in the direction of each quadrant.\n\n"
                                                L"Quadrant 1:   20%\nQuadrant 2:   40%\nQuadrant 3: > 60%\n"
                                                L"Quadrant 4:   80%"));
    // The receiver's end: the calibration stops and its cancel sentence
    // goes out from a thread of its own.
    rig.Feed("$INS_calibrate,$INS.CAL,OK*00");
    // The running flag is already down when the parser returns; only the cancel sentence comes
    // later.
    EXPECT_EQ(rig.driver.GetCalibrationRunning(), 0);
    bool cancelled = false;
    // The other thread sends at a time of its own, so the pending command is polled for up to
    // about five seconds, 500 times 10 ms.
    for (int i = 0; i < 500 && !cancelled; ++i) {
        cancelled = rig.driver.Pending().rfind("$set_INS_calibrate,cancel*", 0) == 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(cancelled) << rig.driver.Pending();
}

// ---- Connection, configuration, queries ----

TEST(Xyz2Session, SilentReceiverFailsTheConnection)
{
    Xyz2Rig rig;
    rig.replies.clear();
    for (int baud = 0; baud < 3; ++baud)
        EXPECT_EQ(rig.driver.InitConnection(), 0);
    // Each call asks once and gives up; there is no second request within a call.
    EXPECT_EQ(rig.Sent(), (std::vector<std::string>{"$YQPZ,1", "$YQPZ,1", "$YQPZ,1"}));
    // Commands keeps the raw bytes that Sent strips. The XOR over "YQPZ,1" runs 59, 08, 58, 02, 2E
    // and ends at 1F.
    const std::string sent = rig.clock.Commands().at(0);
    EXPECT_EQ(sent, "$YQPZ,1*1F\r\n") << "checksum over the text after \"$\"";
}

TEST(Xyz2Session, RoverConfigurationNarrowsThisConnectionsModel)
{
    Xyz2Rig rig(4);
    const GNSSModelRecord catalogue = CGPSConfig::LookupModel(kXyz2Model);
    // If the catalogue entry had no external radio bit, the check that the rover loses it would
    // pass without proving anything.
    ASSERT_NE(catalogue.LinkModes & 2, 0) << "the catalogue offers the external radio";
    EXPECT_EQ(rig.driver.InitConnection(), 1);
    EXPECT_EQ(rig.driver.ConfigureReceiver(), 1);
    char antenna[64];
    std::snprintf(antenna, sizeof antenna, "$set_INS_AntennaHeight,%.3f", rig.config.GetAntennaHeight(1));
    const std::vector<std::string> expected = {
        "$YQPZ,1", "$hc_gnss_nmea,set,gpgga,1", "$hc_gnss_nmea,set,gpgsa,1", "$hc_gnss_nmea,set,gpgsv,5",
        "$hc_gnss_nmea,set,gpgst,1", "$hc_gnss_nmea,set,gpzda,1", "$get_features", antenna};
    // The list was not cleared after InitConnection, so its "$YQPZ,1" leads. The antenna height
    // comes after the feature query, whose reply tells the driver that there is an inertial
    // sensor.
    EXPECT_EQ(rig.Sent(), expected);
    EXPECT_EQ(rig.driver.HasTilt(), 1) << "the feature list names INS";
    // The change is made to this connection's copy of the record; the catalogue entry read above
    // is compared as it stands.
    EXPECT_EQ(rig.config.GetActiveModel()->LinkModes, catalogue.LinkModes & ~2);
    EXPECT_EQ(rig.config.GetActiveModel()->CorrectionFormats, 0x800);
    // The next connection takes the catalogue's entry afresh.
    rig.config.SelectReceiverModel();
    EXPECT_EQ(rig.config.GetActiveModel()->LinkModes, catalogue.LinkModes);
}

TEST(Xyz2Session, ReferenceConfigurationEndsInRoverForm)
{
    Xyz2Rig rig(16);
    // Copied by value, because ConfigureReceiver works on the active record and a pointer would
    // show the values after it.
    const GNSSModelRecord before = *rig.config.GetActiveModel();
    rig.driver.InitConnection();
    // Drops the state query of InitConnection, so the two sentences checked at the end belong to
    // the configuration.
    rig.clock.Clear();
    EXPECT_EQ(rig.driver.ConfigureReceiver(), 1);
    std::vector<std::string> sent = rig.Sent();
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[sent.size() - 2], "$YQPZ,1");
    // Even with a reference profile the receiver is left as a rover; the base sentence belongs to
    // the setup of the correction link.
    EXPECT_EQ(sent.back(), "$rtk_rover,0,0,10,99,0,2");
    EXPECT_EQ(rig.config.GetActiveModel()->LinkModes, before.LinkModes);
    EXPECT_EQ(rig.config.GetActiveModel()->CorrectionFormats, before.CorrectionFormats);
}

TEST(Xyz2Session, RoverSentenceOnlyWhenTheReceiverDiffers)
{
    Xyz2Rig rig(4);
    // The rover half agrees with the profile in every value: both systems of 0x28 on, mask 10, and
    // 2 for logging off. The driver asks for the state, finds no difference and sends nothing
    // more.
    rig.replies["$YQPZ"] = {"$YQPZ,ok,1,<1:1:10:99:0:2>,<0:0:5:0:0:1:17:0:0:0:2>"};
    rig.driver.SetSystems(0x28);
    EXPECT_EQ(rig.driver.SetRoverMode(-1), 1);
    EXPECT_EQ(rig.Sent(), (std::vector<std::string>{"$YQPZ,1"}));
    rig.clock.Clear();
    // Active logging changes the wanted last value from 2 to 1. That one difference is enough to
    // send the whole rover sentence.
    rig.profile->RawLogging.Active = 1;
    EXPECT_EQ(rig.driver.SetRoverMode(-1), 1);
    EXPECT_EQ(rig.Sent(), (std::vector<std::string>{"$YQPZ,1", "$rtk_rover,1,1,10,99,0,1"}));
    rig.clock.Clear();
    // Without the state reply there is nothing to compare with, so the step fails and no rover
    // sentence goes out on a guess.
    rig.replies.erase("$YQPZ");
    EXPECT_EQ(rig.driver.SetRoverMode(-1), 0);
    EXPECT_EQ(rig.Sent(), (std::vector<std::string>{"$YQPZ,1"}));
}

TEST(Xyz2Session, ConstellationsShutdownAndQueries)
{
    Xyz2Rig base(16);
    EXPECT_EQ(base.driver.SetConstellations(0x28), 1);
    // A reference station only stores the systems; they reach the receiver later within the base
    // sentence.
    EXPECT_TRUE(base.Sent().empty());
    EXPECT_EQ(base.driver.Systems(), 0x28);
    base.replies["$YQPZ"] = {"$YQPZ,ok,0,<0:0:5:0:0:2>,<1:0:5:99:0:1:17:0:0:0:2>"};
    int systems = -1;
    EXPECT_EQ(base.driver.GetConstellations(systems), 1);
    // The base half begins 1:0, BeiDou on and GLONASS off, which gives 0x20. The rover half of the
    // same reply would have given 0.
    EXPECT_EQ(systems, 0x20);

    Xyz2Rig rover(4);
    EXPECT_EQ(rover.driver.SetConstellations(0x8), 1);
    // A rover applies the choice at once. 0x8 is GLONASS alone, hence 0 and then 1 at the front of
    // the sentence.
    EXPECT_EQ(rover.Sent(), (std::vector<std::string>{"$YQPZ,1", "$rtk_rover,0,1,10,99,0,2"}));
    rover.replies.erase("$YQPZ");
    systems = -1;
    EXPECT_EQ(rover.driver.GetConstellations(systems), 0);
    EXPECT_EQ(systems, -1);

    Xyz2Rig rig;
    EXPECT_EQ(rig.driver.Shutdown(1, 0), 1);
    EXPECT_TRUE(rig.Sent().empty());
    // The script has no reply for "$GBJSJ", yet the shutdown succeeds: a receiver that is
    // switching off need not answer.
    EXPECT_EQ(rig.driver.Shutdown(0, 1), 1);
    EXPECT_EQ(rig.Sent(), (std::vector<std::string>{"$GBJSJ,1"}));
    EXPECT_EQ(rig.driver.QueryReceiverInfo(), 1);
    rig.replies.erase("$gps");
    EXPECT_EQ(rig.driver.QueryReceiverInfo(), 0);
}

TEST(Xyz2Session, CalibrationStartRefusedStillRuns)
{
    Xyz2Rig rig;
    rig.replies["$set_INS_calibrate"] = {"$set_INS_calibrate,start,error"};
    EXPECT_EQ(rig.driver.StartImuCalibration(), 0);
    std::vector<std::string> sent = rig.Sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], "$set_INS_calibrate,start");
    // The antenna height follows the start sentence even though the start was refused.
    EXPECT_EQ(sent[1].rfind("$set_INS_AntennaHeight,", 0), 0u);
    // The running state does not depend on the receiver's answer. The same holds below for the
    // cancel, which returns 0 on the refusing reply and still ends the calibration.
    EXPECT_EQ(rig.driver.GetCalibrationRunning(), 1);
    EXPECT_EQ(rig.driver.CancelImuCalibration(), 0);
    EXPECT_EQ(rig.driver.GetCalibrationRunning(), 0);
    EXPECT_EQ(rig.driver.GetStartCalibrationCaption(), CString(L"Start Calibration"));
}

// ---- Correction links ----

TEST(Xyz2Links, BaseSentenceAndFormats)
{
    Xyz2Rig rig(16);
    rig.driver.SetSystems(0x28);
    rig.profile->Correction.Message = 2;
    rig.config.ChangeActiveProfile([](structProfileG2&) {});
    const double antenna = rig.config.GetAntennaHeight(1);
    // The height is passed without the antenna and the driver adds it again, so the sentence
    // carries 101.8000 whatever height the profile gives. Longitude stands before latitude in it.
    EXPECT_EQ(rig.driver.SetBaseMode(45.5, -73.25, 101.8 - antenna, 0, 2), 1);
    // The checksum was worked out by hand: XOR of the characters after "$".
    ASSERT_EQ(rig.clock.Commands().size(), 1u);
    EXPECT_EQ(rig.clock.Commands()[0], "$rtk_base,1,1,10,99.000,0,1,17,-73.25000000,45.50000000,101.8000,2*1D\r\n");
    // The correction format of the profile and its code in the sentence. Formats 8 and 1 have no
    // code: a 0 is sent and the call returns 0 although the receiver accepts the sentence.
    const struct {
        int message, code, result;
    } formats[] = {{4, 1, 1}, {0x20, 4, 1}, {0x1000, 2, 1}, {8, 0, 0}, {1, 0, 0}};
    for (const auto& f : formats) {
        rig.clock.Clear();
        rig.profile->Correction.Message = f.message;
        EXPECT_EQ(rig.driver.SetBaseMode(45.5, -73.25, 100.0, 0, f.message), f.result) << f.message;
        ASSERT_EQ(rig.Sent().size(), 1u);
        EXPECT_EQ(rig.Sent()[0].substr(0, 27), "$rtk_base,1,1,10,99.000,0,1") << f.message;
        // The first 27 characters end just before the comma of the format code, so the search from
        // 28 finds the comma that closes that field.
        EXPECT_EQ(rig.Sent()[0].substr(27, rig.Sent()[0].find(',', 28) - 27), "," + std::to_string(f.code));
    }
}

TEST(Xyz2Links, InternalRadioByLinkCode)
{
    Xyz2Rig rig(4, 4);
    const std::vector<std::string> queries = {"$uhf_get_avail_pro,hc_uhf_avail_protocol", "$uhf_get_pro,hc_uhf_protocol",
                                              "$uhf_get_freq_list", "$uhf_get_use_fre,hc_uhf_frequency",
                                              "$uhf_get_baund,air_baund", "$uhf_get_power,hc_uhf_power"};
    // Reading: the six queries, the lists and the matrix, nothing else.
    EXPECT_EQ(rig.driver.SetupDataLink(3, 0, nullptr), 1);
    EXPECT_EQ(rig.Sent(), queries);
    G2DataRadioConfig& radio = rig.driver.Radio();
    EXPECT_EQ(radio.m_Protocols.GetCount(), 3);
    EXPECT_EQ(radio.m_Matrix.size(), 4u);
    // The matrix ties the link rate to the protocol: 19200 is allowed with protocol 3, ARDENO, but
    // not with 1, TRIMTALK.
    EXPECT_TRUE(radio.IsThirdKeyAllowed(3, 0, 19200));
    EXPECT_FALSE(radio.IsThirdKeyAllowed(1, 0, 19200));
    EXPECT_EQ(rig.driver.GetDataLinkSetUp(), 1);

    // The rover: the queries again, "$NZDT" with the selections (channel 2
    // at 455,050 kHz, 19200, high power, TRIMTALK), then the rover step.
    rig.clock.Clear();
    EXPECT_EQ(rig.driver.SetupDataLink(1, 0, nullptr), 1);
    std::vector<std::string> expected = queries;
    expected.insert(expected.end(), {"$NZDT,1,455050,19200,2,1", "$YQPZ,1", "$rtk_rover,0,0,10,99,0,2"});
    EXPECT_EQ(rig.Sent(), expected);

    // A radio that leaves a query unanswered: no matrix, "$NZDT" still goes.
    rig.clock.Clear();
    rig.replies.erase("$uhf_get_power");
    EXPECT_EQ(rig.driver.SetupDataLink(1, 0, nullptr), 1);
    EXPECT_TRUE(radio.m_Matrix.empty());
    // The six queries take the places 0 to 5, the unanswered one included, so "$NZDT" is at 6.
    // With no power reported its field is 0.
    EXPECT_EQ(rig.Sent().at(6), "$NZDT,1,455050,19200,0,1");

    // Link code 0: nothing sent, the link flagged.
    rig.clock.Clear();
    // The flag is still up from the calls before and must be lowered, or the check below would
    // pass without the call doing anything.
    rig.driver.SetDataLinkSetUp(0);
    EXPECT_EQ(rig.driver.SetupDataLink(0, 0, nullptr), 1);
    EXPECT_TRUE(rig.Sent().empty());
    EXPECT_EQ(rig.driver.GetDataLinkSetUp(), 1);
}

TEST(Xyz2Links, ExternalRadioModemAndStop)
{
    Xyz2Rig rig(16, 2);
    rig.profile->Correction.Message = 8;   // CMR+: the base fails
    // The receiver accepts both sentences; the 0 comes from format 8, which has no code. The radio
    // is started all the same.
    EXPECT_EQ(rig.driver.SetupDataLink(2, 0, nullptr), 0);
    std::vector<std::string> sent = rig.Sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].rfind("$rtk_base,", 0), 0u);
    EXPECT_EQ(sent[1], "$WZDT,1");
    EXPECT_EQ(rig.driver.GetDataLinkSetUp(), 1) << "flagged also when it failed";

    Xyz2Rig modem(4, 8);
    std::strcpy(modem.profile->GSM.APN, "internet.test");
    std::strcpy(modem.profile->GSM.Username, "field");
    std::strcpy(modem.profile->GSM.Password, "apn-pw");
    std::strcpy(modem.profile->NTRIP.IPAddress, "127.0.0.1");
    modem.profile->NTRIP.Port = 2101;
    std::strcpy(modem.profile->NTRIP.Username, "rover");
    std::strcpy(modem.profile->NTRIP.Password, "s3cret");
    EXPECT_EQ(modem.driver.SetupDataLink(1, 0, nullptr), 1);
    // Setting up the modem sends the access data alone. The caster and the rover sentence wait for
    // ConnectNtrip.
    EXPECT_EQ(modem.Sent(), (std::vector<std::string>{"$hc_apn_config,1,internet.test,field,apn-pw"}));
    modem.clock.Clear();
    modem.replies["$3G"] = {"$cors_tables,ok,AAA:RTCM3,BBB:CMR*13"};
    EXPECT_EQ(modem.driver.GetNtripSourceTable(0), 1);
    // The table request has a plus sign in place of the mount point, the user name and the
    // password.
    EXPECT_EQ(modem.Sent(), (std::vector<std::string>{"$3G,1,127.0.0.1,2101,0,+,+,+,1,1"}));
    // The table request is given ten seconds to be answered.
    EXPECT_EQ(modem.clock.Timeouts().at(0), 10000u);
    EXPECT_EQ(modem.driver.Table().GetCount(), 2);
    // A table already held is not asked for again.
    modem.clock.Clear();
    EXPECT_EQ(modem.driver.GetNtripSourceTable(0), 1);
    EXPECT_TRUE(modem.Sent().empty());
    modem.replies["$3G"] = {"$3G,ok,ok"};
    EXPECT_EQ(modem.driver.ConnectNtrip(L"AAA", 2, 1), 1);
    // Once the caster is connected the rover step follows, with its usual state query first.
    EXPECT_EQ(modem.Sent(), (std::vector<std::string>{"$3G,1,127.0.0.1,2101,0,AAA,rover,s3cret,1,1", "$YQPZ,1",
                                                      "$rtk_rover,0,0,10,99,0,2"}));
    modem.clock.Clear();
    EXPECT_EQ(modem.driver.StopDataLink(), 1);
    EXPECT_EQ(modem.Sent(), (std::vector<std::string>{"$3G,cancel"}));
    EXPECT_EQ(modem.driver.GetDataLinkSetUp(), 0);
}

// Texts that would end a field or the sentence are refused with the field
// named; nothing of the link is sent.
TEST(Xyz2Links, SentenceBreakingTextsAreRefused)
{
    // Each case spoils one text of the profile and names the field the message must mention. A
    // password with a line end, for instance, would close its own sentence and let the rest go out
    // as a second command.
    const struct {
        const char* what;
        int link;
        std::function<void(structProfileG2&)> set;
        const wchar_t* field;
    } cases[] = {
        {"APN comma", 8, [](structProfileG2& p) { std::strcpy(p.GSM.APN, "inter,net"); }, L"APN"},
        {"APN password star", 8, [](structProfileG2& p) { std::strcpy(p.GSM.Password, "pw*1"); }, L"APN password"},
        {"caster dollar", 0x400, [](structProfileG2& p) { std::strcpy(p.NTRIP.IPAddress, "$host"); },
         L"caster address"},
        {"mount bar", 0x400, [](structProfileG2& p) { std::strcpy(p.NTRIP.CasterMountpoint, "A|B"); },
         L"mount point"},
        {"password line end", 0x400, [](structProfileG2& p) { std::strcpy(p.NTRIP.Password, "pw\r\n$3G,cancel"); },
         L"caster password"},
        {"user tab", 0x400, [](structProfileG2& p) { std::strcpy(p.NTRIP.Username, "a\tb"); }, L"caster user name"},
    };
    for (const auto& c : cases) {
        Xyz2Rig rig(4, c.link);
        rig.profile->Internet.Mode = 0;
        c.set(*rig.profile);
        EXPECT_EQ(rig.driver.SetupDataLink(1, 0, nullptr), 0) << c.what;
        // The loop looks for the two sentences that carry these texts instead of asking for an
        // empty list, so other sentences are allowed.
        for (const std::string& line : rig.Sent())
            EXPECT_TRUE(line.rfind("$hc_apn_config", 0) != 0 && line.rfind("$SBCF", 0) != 0) << c.what << ": " << line;
        ASSERT_FALSE(rig.scope.services.errors.empty()) << c.what;
        // The message must open its statement with the field's name, so the operator knows which
        // entry to correct.
        EXPECT_NE(CString(rig.scope.services.errors.back()).Find(CString(L"The ") + c.field + L" holds"), -1)
            << c.what;
    }
    // ConnectNtrip puts the same texts into "$3G" and must check them itself, since it can be
    // called without SetupDataLink. Both calls fail before a sentence leaves.
    Xyz2Rig modem(4, 8);
    std::strcpy(modem.profile->NTRIP.Password, "a,b");
    EXPECT_EQ(modem.driver.ConnectNtrip(L"AAA", 2, 1), 0);
    EXPECT_EQ(modem.driver.ConnectNtrip(L"A*A", 2, 1), 0);
    EXPECT_TRUE(modem.Sent().empty());
}

// The sentences that carry the modem's and the caster's passwords reach
// the receiver whole but are traced masked.
TEST(Xyz2Links, PasswordSentencesAreSecretInTheTrace)
{
    drivertest::TraceEveryLink tracing;
    std::filesystem::create_directories(vl::test::HostPath(L"\\Xyz2Trace"));
    Xyz2Rig rig(4, 8);
    vl::links::test::Pty pty(9);
    drivertest::PtyWire wire;
    wire.Start(pty.master);
    // The trace path has to be set before the port opens, and the folder made above must be there
    // by then.
    rig.driver.GetPort()->TracePath = L"\\Xyz2Trace\\TraceGNSS.txt";
    ASSERT_EQ(rig.driver.GetPort()->OpenPort(9, 115200, 8, 1, 0, 0, 1, 0), CGPSSerial::OPEN_OK);
    std::strcpy(rig.profile->GSM.APN, "apn.example");
    std::strcpy(rig.profile->GSM.Password, "gsmsecret");
    std::strcpy(rig.profile->NTRIP.IPAddress, "caster.example");
    std::strcpy(rig.profile->NTRIP.Password, "castersecret");
    EXPECT_EQ(rig.driver.SetupDataLink(1, 0, nullptr), 1);
    EXPECT_EQ(rig.driver.ConnectNtrip(L"XYZ1", 2, 0), 1);
    // The second link type sends the caster's password in another sentence, "$SBCF", so that the
    // masking is tried on that one as well as on the modem's and the "$3G" sentence.
    rig.profile->Correction.Mode = 0x400;
    rig.profile->Internet.Mode = 0;
    EXPECT_EQ(rig.driver.SetupDataLink(1, 0, nullptr), 1);
    rig.driver.GetPort()->ClosePort();
    const std::string sent = wire.WireHolding({"gsmsecret", "castersecret"});
    for (const char* secret : {"gsmsecret", "castersecret"})
        EXPECT_NE(sent.find(secret), std::string::npos) << secret << " does not reach the receiver";
    const std::string trace = vl::test::ReadHostFile(vl::test::HostPath(L"\\Xyz2Trace\\TraceGNSS.txt"));
    // An empty trace would hold no password either; a sentence that carries none must therefore be
    // found in it.
    EXPECT_NE(trace.find("YQPZ"), std::string::npos) << "nothing traced";
    EXPECT_EQ(trace.find("gsmsecret"), std::string::npos);
    EXPECT_EQ(trace.find("castersecret"), std::string::npos);
}

// 70,000 bytes leave in two packets whose length fields and XOR a peer
// checks; their payloads join to the bytes.
TEST(Xyz2Links, CorrectionPacketsAsAPeerReadsThem)
{
    std::string bytes(70000, '\0');
    // 131 is odd, so each run of 256 bytes holds every byte value once, among them "$", CR and LF,
    // which must pass through the packets unchanged.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 131 + 7) & 0xFF);
    Xyz2Rig rig;
    vl::links::test::Pty pty(9);
    drivertest::PtyWire wire;
    wire.Start(pty.master);
    ASSERT_EQ(rig.driver.GetPort()->OpenPort(9, 115200, 8, 1, 0, 0, 1, 0), CGPSSerial::OPEN_OK);
    EXPECT_EQ(rig.driver.WriteCorrections(bytes.data(), int(bytes.size())), 1);
    // An empty block counts as success and sends no packet; the size checked below would show one.
    EXPECT_EQ(rig.driver.WriteCorrections(bytes.data(), 0), 1);
    // Ten bytes surround each payload: four of marker, two of length, one of type, one of XOR and
    // two of line end.
    const std::string sent = wire.Wire(70000 + 2 * 10);
    rig.driver.GetPort()->ClosePort();
    wire.Stop();
    ASSERT_EQ(sent.size(), 70000u + 2 * 10);
    const std::string path = vl::test::DeviceRoot() + "/gi.bin";
    vl::test::WriteHostFile(path, sent);
    // The reader is written apart from the driver's code, so an error in the packet layout cannot
    // cancel out between writer and reader.
    const std::string script =
        "import sys\n"
        "d=open(sys.argv[1],'rb').read()\n"
        "i=0\n"
        "out=b''\n"
        "while i<len(d):\n"
        " assert d[i:i+4]==b'$$GI' and d[i+6]==2\n"
        " n=d[i+4]|d[i+5]<<8\n"
        " x=0\n"
        " for b in d[i:i+6+n]: x^=b\n"
        " assert x==d[i+6+n] and d[i+7+n:i+9+n]==b'\\r\\n'\n"
        " print(n-1,n)\n"
        " out+=d[i+7:i+6+n]\n"
        " i+=9+n\n"
        "open(sys.argv[1]+'.out','wb').write(out)\n";
    vl::test::WriteHostFile(path + ".py", script);
    bool ok = false;
    const std::string out = vl::test::RunCommand("python3 " + path + ".py " + path, ok);
    if (!ok && out.empty())
        GTEST_SKIP() << "python3 is not there to read the packets";
    // The length field counts the type byte as well, hence 65531 for 65530 bytes of payload, which
    // still fits its 16 bits. The rest is 70000 - 65530 = 4470.
    EXPECT_EQ(out, "65530 65531\n4470 4471\n");
    // Compared as a truth value, so a failure does not print 70,000 bytes.
    EXPECT_TRUE(vl::test::ReadHostFile(path + ".out") == bytes) << "the payloads do not join to the bytes";
}

// The payloads of the "$$GI" packets that follow `from` in the bytes, each
// checked as a peer checks it (length field, type, XOR of every byte before
// the check, CR LF); false at the first packet that is cut or spoilt.
bool Xyz2Packets(const std::string& wire, std::size_t from, std::vector<std::string>& payloads)
{
    std::size_t i = from;
    while (i < wire.size()) {
        // Nine bytes are the packet without its type and payload. Checking for them first keeps
        // the reads of the length and type fields inside the text.
        if (wire.size() - i < 9 || wire.compare(i, 4, "$$GI") != 0 || wire[i + 6] != 2)
            return false;
        // Low byte first. The casts matter where char is signed: a byte such as 0xFB would
        // otherwise spread its sign over the whole length.
        const std::size_t n = std::size_t(static_cast<unsigned char>(wire[i + 4])) |
                              std::size_t(static_cast<unsigned char>(wire[i + 5])) << 8;
        // The type byte and at least one byte of payload make two. The whole packet must be there
        // before its check byte is read.
        if (n < 2 || wire.size() - i < 9 + n)
            return false;
        unsigned char x = 0;
        // The XOR runs over the marker, the length, the type and the payload, which together are 6
        // + n bytes.
        for (std::size_t k = i; k < i + 6 + n; ++k)
            x ^= static_cast<unsigned char>(wire[k]);
        if (x != static_cast<unsigned char>(wire[i + 6 + n]) || wire.compare(i + 7 + n, 2, "\r\n") != 0)
            return false;
        // The payload starts after the type byte and is one shorter than n. A payload of one byte
        // has n = 2 and fills 9 + 2 = 11 bytes on the wire.
        payloads.push_back(wire.substr(i + 7, n - 1));
        i += 9 + n;
    }
    return true;
}

// A command waits for a reply that does not come (the receiver's clock
// stands still) while two relays hand over corrections: every packet
// leaves at once, whole, each relay's in its order, the command still
// waiting; none is dropped for the send lock the command holds.
TEST(Xyz2Links, CorrectionsLeaveWhileACommandWaitsForItsReply)
{
    gnsstest::ServicesScope scope;
    // Time moves only through Advance, so the wait for the reply cannot run out while the
    // corrections are sent.
    vl::links::test::PinnedClock clock;
    CGPSConfig config;
    config.GetActiveProfile()->Model = kXyz2Model;
    config.SelectReceiverModel();
    G2XYZ2 driver;
    driver.SetClock(&clock);
    driver.SetConfig(&config);
    vl::links::test::Pty pty(9);
    drivertest::PtyWire wire;
    wire.Start(pty.master);
    ASSERT_EQ(driver.GetPort()->OpenPort(9, 115200, 8, 1, 0, 0, 1, 0), CGPSSerial::OPEN_OK);
    // -1 stands for a command that has not returned yet.
    std::atomic<int> verdict{-1};
    std::thread command([&] { verdict = driver.SendSentence("$YQPZ,1"); });
    const std::string sentence = "$YQPZ,1*" + [] {
        unsigned char x = 0;
        for (char c : std::string("YQPZ,1"))
            x ^= static_cast<unsigned char>(c);
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X", x);
        return std::string(hex);
    }() + "\r\n";
    // Waiting for the sentence on the wire makes sure the command is already in its wait when the
    // relays start, and that nothing went out before it.
    ASSERT_EQ(wire.WireHolding({sentence.c_str()}).find(sentence), 0u) << "the command did not go";

    // Each relay's pieces lead with its letter and count up; sizes from 1
    // byte to a few kilobytes.
    std::string streams[2];
    std::size_t total = sentence.size();
    std::vector<std::vector<std::string>> pieces(2);
    for (int r = 0; r < 2; ++r)
        for (int k = 0; k < 60; ++k) {
            // The sizes run through 1 to 4000 bytes: 1 for the first relay's first piece, 312 for
            // the second's. All are far below the limit of one packet, so each piece adds exactly
            // ten bytes to the total.
            std::string piece(1 + (k * 977 + r * 311) % 4000, '\0');
            piece[0] = char('A' + r);
            for (std::size_t b = 1; b < piece.size(); ++b)
                piece[b] = char((b * 7 + k * 13 + r) & 0xFF);
            streams[r] += piece;
            total += piece.size() + 10;
            pieces[r].push_back(piece);
        }
    std::thread relays[2];
    // The relay's number is captured by value, because the loop changes it while the thread runs.
    for (int r = 0; r < 2; ++r)
        relays[r] = std::thread([&, r] {
            for (const std::string& piece : pieces[r])
                EXPECT_EQ(driver.WriteCorrections(piece.data(), int(piece.size())), 1);
        });
    // Returns with all the bytes while the clock still stands, so the corrections cannot have
    // waited for the command's timeout.
    const std::string sent = wire.Wire(total);
    EXPECT_EQ(verdict.load(), -1) << "the command ended before the corrections left";
    // The stuck waits of a driver that dropped them end now, and so does the
    // command's.
    clock.Advance(60000);
    for (std::thread& relay : relays)
        relay.join();
    command.join();
    driver.GetPort()->ClosePort();
    wire.Stop();
    EXPECT_EQ(verdict.load(), G2Base::VERDICT_NO_REPLY);
    ASSERT_EQ(sent.size(), total) << "bytes were dropped";
    std::vector<std::string> payloads;
    ASSERT_TRUE(Xyz2Packets(sent, sentence.size(), payloads)) << "a packet was cut or spoilt";
    // The relays may alternate in any order on the wire. Sorting the payloads by their first
    // letter restores each stream, and a piece out of order within one relay would make the
    // comparison fail.
    std::string joined[2];
    for (const std::string& p : payloads) {
        ASSERT_FALSE(p.empty());
        ASSERT_TRUE(p[0] == 'A' || p[0] == 'B');
        joined[p[0] - 'A'] += p;
    }
    EXPECT_TRUE(joined[0] == streams[0]) << "the first relay's corrections were altered";
    EXPECT_TRUE(joined[1] == streams[1]) << "the second relay's corrections were altered";
    // Nothing may stay behind in the driver's queue once the bytes have been counted on the wire.
    EXPECT_EQ(driver.QueuedCorrectionBytes(), 0u);
}

} // namespace
