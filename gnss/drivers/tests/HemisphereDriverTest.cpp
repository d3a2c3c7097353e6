// The "$J" command driver: which replies settle which commands, the
// application switch of the correction links, the NMEA it reads and the
// shared command line and NMEA date-time bodies.
#include "../../tests/GnssTestSupport.h"
#include "DriverScript.h"
#include "G2Hemisphere.h"
#include "G2SharedBodies.h"
#include "GPSConfig.h"

#include <cstring>
#include <memory>

namespace {

using HsProbe = drvscript::ScriptProbe<G2Hemisphere>;

// The driver is declared last, so it is destroyed first, while the clock and the configuration
// handed to it still exist.
struct HsRig {
    explicit HsRig(int link = 16)
    {
        driver.AttachTo(clock);
        profile = config.GetActiveProfile();
        profile->Model = 0x40001;
        profile->Mode = 4;
        // The tests use 16 for the satellite-based "WAAS" link and 32 for "LBAND". The value can
        // be changed later through profile, which points into config.
        profile->Correction.Mode = link;
        driver.SetConfig(&config);
    }
    int Feed(const std::string& line) { return drvscript::FeedLine(driver, line); }

    gnsstest::ServicesScope scope;
    drvscript::ScriptClock clock;
    CGPSConfig config;
    structProfileG2* profile = nullptr;
    HsProbe driver;
};

// Verdict 0 settles the pending command and -1 leaves it waiting. A bare prompt fits a whole
// "$JOFF" but not "$JOFF,1", and an application switch waits for the reboot text, so an early "$>"
// must not end it. The last row shows that stray line ends around the prompt don't matter.
TEST(HemisphereReplies, PromptSettlesOnlyTheListedCommands)
{
    HsRig rig;
    const struct {
        const char* pending;
        const char* line;
        int verdict;
    } rows[] = {
        {"$JOFF\r\n", "$>", 0},
        {"$JNP,7\r\n", "$>", 0},
        {"$JMASK,10\r\n", "$>", 0},
        {"$JASC,GPGGA,1\r\n", "$>", 0},
        {"$JDIFF,WAAS\r\n", "$>", 0},
        {"$JFREQ,1545,1200\r\n", "$>", 0},
        {"$JI\r\n", "$>", -1},
        {"", "$>", -1},
        {"$JOFF,1\r\n", "$>", -1},
        {"$JAPP,2\r\n", "$>", -1},
        {"$JAPP,2\r\n", "$> Rebooting to Application 2", 0},
        {"$JOFF\r\n", "$> Rebooting to Application 2", -1},
        {"$JOFF\r\n", "\n$>\r", 0},
    };
    // One rig serves the whole table, so each row must set its own pending command, the empty one
    // included.
    for (const auto& row : rows) {
        rig.driver.SetPending(row.pending);
        EXPECT_EQ(rig.Feed(row.line), row.verdict) << row.pending << " / " << row.line;
    }
}

TEST(HemisphereReplies, IdentityApplicationsAndLBandValues)
{
    HsRig rig(32);
    // Names and numbers pair up by position: WAAS is 1 and LBAND is 3. The first pair is the
    // running application, hence current application 1.
    EXPECT_EQ(rig.Feed("$>JAPP,WAAS,LBAND,1,3"), 0);
    EXPECT_EQ(rig.driver.GetCurrentApplication(), 1);
    EXPECT_EQ(rig.driver.GetWaasApplication(), 1);
    EXPECT_EQ(rig.driver.GetLBandApplication(), 3);
    // A reply without its four fields still settles the command.
    EXPECT_EQ(rig.Feed("$>JAPP,WAAS"), 0);
    // The short reply had no numbers, so the values of the full one must survive.
    EXPECT_EQ(rig.driver.GetCurrentApplication(), 1);

    // Of the eight values the first, third, fourth, seventh and eighth are kept, in that order.
    // The second value and the two dates are skipped.
    EXPECT_EQ(rig.Feed("$>JI,81234,1,3,13042012,01/01/1900,01/01/3007,6.3,46"), 0);
    // Held by reference, so the "$>JT" reply fed further down shows up in the same object.
    const G2DataHardware& ids = rig.driver.HardwareTexts();
    EXPECT_EQ(ids.m_GroupB[0], CString(L"81234"));
    EXPECT_EQ(ids.m_GroupB[1], CString(L"3"));
    EXPECT_EQ(ids.m_GroupB[2], CString(L"13042012"));
    EXPECT_EQ(ids.m_GroupB[3], CString(L"6.3"));
    EXPECT_EQ(ids.m_GroupB[4], CString(L"46"));
    EXPECT_EQ(rig.Feed("$>JT,DGPS"), 0);
    EXPECT_EQ(ids.m_GroupB[5], CString(L"DGPS"));

    // The line gives MHz and the record holds Hz: 1551.4890 becomes 1551489000. Sent and Used are
    // equal here, so this case doesn't tell them apart; the link test below uses two different
    // values.
    EXPECT_EQ(rig.Feed("$>JLBEAM,Sent 1551.4890 Used 1551.4890 Bitrate 1200"), 0);
    const G2DataLBandInfo& lband = rig.driver.Working().m_LBand;
    EXPECT_DOUBLE_EQ(lband.m_D1, 1551489000.0);
    EXPECT_DOUBLE_EQ(lband.m_D2, 1551489000.0);
    EXPECT_EQ(lband.m_I1, 1200);
    EXPECT_DOUBLE_EQ(lband.m_D4, -1.0);

    // The date is month first. With 31 as the second part, a day-first reading could not give this
    // result.
    EXPECT_EQ(rig.Feed("$>JOMS,Active,,,,,12/31/2027"), 0);
    EXPECT_EQ(lband.m_Time1, COleDateTime(2027, 12, 31, 0, 0, 0));
    EXPECT_EQ(lband.m_T2, CString(L"OmniSTAR"));
    EXPECT_EQ(lband.m_T5, CString(L"Active"));

    // The fifth value after the tag decides the text. 20 and 21 sit on either side of the limit
    // between excellent and poor, 500 means no lock, and an empty value is an error rather than
    // zero.
    const struct {
        const char* line;
        const wchar_t* status;
    } signal[] = {{"$RD1,1,2,3,4,500,88", L"No Lock"}, {"$RD1,1,2,3,4,21,88", L"Poor Data"},
                  {"$RD1,1,2,3,4,20,88", L"Excellent Data"}, {"$RD1,1,2,3,4,,88", L"Error"}};
    for (const auto& row : signal) {
        rig.Feed(row.line);
        EXPECT_EQ(lband.m_T1, CString(row.status)) << row.line;
    }
}

TEST(HemisphereNmea, GgaNeedsSixteenFieldsAndGstAnnouncesTheFix)
{
    HsRig rig;
    // Asked from the configuration, so the height checks hold whatever offset it derives for the
    // antenna.
    const double antenna = rig.config.GetAntennaHeight(1);
    const struct {
        int quality;
        int solution;
    } qualities[] = {{1, 8}, {2, 32}, {3, 0x8000}, {4, 0x8000}, {5, 0x800}, {6, 2}, {7, 2}, {8, 2}, {9, 64}, {0, 2}};
    for (const auto& row : qualities) {
        // Just the quality digit varies. 4807.038 reads as 48 + 7.038/60 = 48.1173 degrees, and
        // 01131.000 with W as -(11 + 31/60). The height is 545.4 plus the separation 46.9, less
        // the antenna height.
        const std::string gga = "$GPGGA,120000.00,4807.038,N,01131.000,W," + std::to_string(row.quality) +
                                ",08,0.9,545.4,M,46.9,M,2.0,0031*47";
        rig.Feed(gga);
        EXPECT_EQ(rig.driver.Working().m_Position.m_SolutionType, row.solution) << row.quality;
    }
    const G2DataPosition& working = rig.driver.Working().m_Position;
    EXPECT_NEAR(working.m_Position.m_Latitude, 48.1173, 1e-9);
    EXPECT_NEAR(working.m_Position.m_Longitude, -11.516666666666667, 1e-9);
    EXPECT_NEAR(working.m_Position.m_Height, 545.4 + 46.9 - antenna, 1e-9);
    EXPECT_DOUBLE_EQ(working.m_AntennaHeight, antenna);
    EXPECT_DOUBLE_EQ(rig.driver.Working().m_Correction.m_Age, 2.0);
    EXPECT_EQ(rig.driver.Working().m_Correction.m_StationId, CString(L"0031"));
    // Published, but no fix announced: the snapshot keeps its position.
    EXPECT_EQ(rig.driver.Snapshot()->m_Position.m_Position.m_Latitude, 0.0);

    // An empty geoid separation leaves the field-10 height.
    rig.Feed("$GPGGA,120001.00,4807.038,N,01131.000,E,4,08,0.9,545.4,M,,M,,*47");
    EXPECT_NEAR(working.m_Position.m_Height, 545.4 - antenna, 1e-9);
    // An empty age field gives -1.0, which keeps "unknown" apart from an age of zero.
    EXPECT_DOUBLE_EQ(rig.driver.Working().m_Correction.m_Age, -1.0);
    // Fifteen fields: skipped.
    rig.Feed("$GPGGA,120002.00,1000.000,N,01131.000,E,4,08,0.9,545.4,M,,M,*47");
    // Counting the checksum after the star as a field, this sentence has one field too few. Had it
    // been read, the latitude would be 10 degrees.
    EXPECT_NEAR(working.m_Position.m_Latitude, 48.1173, 1e-9);

    // GST carries the deviations and no position. The snapshot therefore combines its 0.012, 0.011
    // and 0.025 with the position and solution left by the last GGA that was accepted.
    rig.Feed("$GPGST,120001.00,0.5,0.1,0.1,0,0.012,0.011,0.025*4F");
    const auto snapshot = rig.driver.Snapshot();
    EXPECT_NEAR(snapshot->m_Position.m_Position.m_Latitude, 48.1173, 1e-9);
    EXPECT_DOUBLE_EQ(snapshot->m_Position.m_Position.m_SigmaLatitude, 0.012);
    EXPECT_DOUBLE_EQ(snapshot->m_Position.m_Position.m_SigmaLongitude, 0.011);
    EXPECT_DOUBLE_EQ(snapshot->m_Position.m_Position.m_SigmaHeight, 0.025);
    EXPECT_EQ(snapshot->m_Position.m_SolutionType, 0x8000);
}

TEST(HemisphereNmea, DatesFromRmcAndZda)
{
    HsRig rig;
    const int thisYear = COleDateTime::GetCurrentTime().GetYear();
    // Ten knots are 10 × 1852 / 3600 = 5.1444 m/s. The date 311299 is kept for the sentences that
    // follow, because GGA brings a time without a date.
    rig.Feed("$GPRMC,235959,A,4807.038,N,01131.000,E,10.0,84.4,311299,003.1,W*6A");
    EXPECT_NEAR(rig.driver.Working().m_Position.m_Speed, 5.144444444444445, 1e-12);
    EXPECT_DOUBLE_EQ(rig.driver.Working().m_Position.m_Course, 84.4);
    rig.Feed("$GPGGA,120000.00,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47");
    // Year 2099 lies outside 1970..2038: the current year replaces it.
    EXPECT_EQ(rig.driver.Working().m_Position.GetTime().GetYear(), thisYear);
    // The year alone is replaced; the month from the RMC date stays.
    EXPECT_EQ(rig.driver.Working().m_Position.GetTime().GetMonth(), 12);

    // ZDA lists day, month and four-digit year, so this is 5 March 2023. It takes over from the
    // RMC date.
    rig.Feed("$GPZDA,101010.00,5,3,2023,00,00*6A");
    rig.Feed("$GPGGA,101010.00,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47");
    const COleDateTime time = rig.driver.Working().m_Position.GetTime();
    EXPECT_EQ(time.GetYear(), 2023);
    EXPECT_EQ(time.GetMonth(), 3);
    EXPECT_EQ(time.GetDay(), 5);

    // The speed comes from the km/h field, 36.0 / 3.6 = 10.0; the 5.5 knots would give about 2.83.
    // The course is the true one, 54.7, not the magnetic 34.4.
    rig.Feed("$GPVTG,054.7,T,034.4,M,005.5,N,036.0,K*48");
    EXPECT_DOUBLE_EQ(rig.driver.Working().m_Position.m_Course, 54.7);
    EXPECT_NEAR(rig.driver.Working().m_Position.m_Speed, 10.0, 1e-12);
}

TEST(HemisphereLink, SbasWaitsEvenWhenRunningAndLBandFrequency)
{
    HsRig rig(16);
    std::string japp = "$>JAPP,WAAS,LBAND,1,2";
    // The reply is fed while the command is being sent, so the driver has its values before the
    // acknowledgement returns. japp is captured by reference, which lets a later step change the
    // reply without a new script.
    rig.clock.SetScript([&](const std::string& command) {
        if (command == "$JAPP\r\n")
            rig.Feed(japp);
        if (command == "$JFREQ\r\n")
            rig.Feed("$>JLBEAM,Sent 1545.5300 Used 1545.5400 Bitrate 1200");
        return drvscript::Reply::Ack;
    });
    // Application 1 is already running, so no "$JAPP,1" is sent, yet the 3000 ms pause after
    // choosing the correction source still happens.
    EXPECT_EQ(rig.driver.SetupDataLink(1, 0, nullptr), 1);
    const std::vector<std::string> sbas = rig.clock.Lines();
    ASSERT_GE(sbas.size(), 4u);
    EXPECT_EQ(sbas[0], "$JOFF");
    EXPECT_EQ(sbas[1], "$JAPP");
    EXPECT_EQ(sbas[2], "$JDIFF,WAAS");
    EXPECT_EQ(rig.clock.Pauses(), std::vector<DWORD>{3000});
    EXPECT_EQ(rig.driver.GetDataLinkSetUp(), 1);

    // L-band: the switch to application 2, then the frequency read.
    rig.clock.Clear();
    // The record was cleared above, so the indexes below count from the start of this second
    // set-up.
    rig.profile->Correction.Mode = 32;
    EXPECT_EQ(rig.driver.SetupDataLink(G2Hemisphere::LBAND_READ, 0, nullptr), 1);
    std::vector<std::string> lband = rig.clock.Lines();
    ASSERT_GE(lband.size(), 5u);
    EXPECT_EQ(lband[2], "$JAPP,2");
    EXPECT_EQ(lband[3], "$JDIFF,LBAND");
    EXPECT_EQ(lband[4], "$JFREQ");
    // The radio state takes the Used frequency, 1545.5400 MHz, and not the Sent one, 1545.5300.
    EXPECT_DOUBLE_EQ(rig.driver.GetRadioState().Frequency, 1545540000.0);
    EXPECT_EQ(rig.driver.GetRadioState().DataRate(), 1200);

    rig.clock.Clear();
    // With LBAND named first, application 2 is the running one. The switch command drops out and
    // "$JDIFF,LBAND" moves up to index 2.
    japp = "$>JAPP,LBAND,WAAS,2,1";
    // The command wants kHz, so 1557855000 Hz is sent as 1557855. The rate 1200 is still the one
    // stored by the read before.
    rig.driver.GetRadioState().Frequency = 1557855000.0;
    EXPECT_EQ(rig.driver.SetupDataLink(G2Hemisphere::LBAND_WRITE, 0, nullptr), 1);
    lband = rig.clock.Lines();
    ASSERT_GE(lband.size(), 4u);
    EXPECT_EQ(lband[2], "$JDIFF,LBAND");
    EXPECT_EQ(lband[3], "$JFREQ,1557855,1200");

}

TEST(HemisphereLink, UnlistedApplicationFailsBeforeAnySwitch)
{
    HsRig rig(16);
    // The receiver offers LBAND and OTHER but no WAAS, which the link of this rig needs.
    rig.clock.SetScript([&](const std::string& command) {
        if (command == "$JAPP\r\n")
            rig.Feed("$>JAPP,LBAND,OTHER,2,5");
        return drvscript::Reply::Ack;
    });
    EXPECT_EQ(rig.driver.SetupDataLink(1, 0, nullptr), 0);
    // The comma matters: the bare "$JAPP" query is expected, while "$JAPP," followed by a number
    // would be a switch.
    for (const std::string& line : rig.clock.Lines())
        EXPECT_TRUE(line.rfind("$JAPP,", 0) != 0 && line != "$JDIFF,WAAS") << line;
    EXPECT_TRUE(rig.clock.Pauses().empty());
    // The outputs run again and the link counts as set up.
    EXPECT_EQ(rig.clock.Lines().back(), "$JASC,GPGGA,1");
    EXPECT_EQ(rig.driver.GetDataLinkSetUp(), 1);
}

// Sixty is the highest mask sent. The stored mask follows an acknowledged command, so the silent
// receiver leaves it at 60.
TEST(HemisphereLink, ElevationMaskAboveSixtyIsNotSent)
{
    HsRig rig;
    EXPECT_EQ(rig.driver.SendElevationMask(61), 0);
    EXPECT_TRUE(rig.clock.Commands().empty());
    EXPECT_EQ(rig.driver.SendElevationMask(60), 1);
    EXPECT_EQ(rig.clock.Lines(), std::vector<std::string>{"$JMASK,60"});
    EXPECT_EQ(rig.driver.GetElevationMaskSet(), 60);
    rig.clock.SetScript([](const std::string&) { return drvscript::Reply::Silent; });
    EXPECT_EQ(rig.driver.SendElevationMask(15), 0);
    EXPECT_EQ(rig.driver.GetElevationMaskSet(), 60);
}

TEST(SharedCommandLine, RefusesWhatDoesNotFitTheCommandBuffer)
{
    HsRig rig;
    // The limit counts the text without its CR LF, so the longest line goes out two characters
    // longer than kMaxCommandLine.
    const std::string longest(kMaxCommandLine, 'A');
    EXPECT_EQ(SendCommandLine(rig.driver, longest.c_str(), 0, -1, 1, 1000), 0);
    ASSERT_EQ(rig.clock.Commands().size(), 1u);
    EXPECT_EQ(rig.clock.Commands()[0], longest + "\r\n");
    // The clock records 5000 although the call ends with 1000, so that last argument is not the
    // wait for the reply.
    EXPECT_EQ(rig.clock.Timeouts()[0], 5000u);
    rig.clock.Clear();
    const std::string tooLong(kMaxCommandLine + 1, 'A');
    // Here 1 reports the refusal and 0 above the success, the reverse of what most driver methods
    // in these tests return.
    EXPECT_EQ(SendCommandLine(rig.driver, tooLong.c_str(), 0, -1, 1, 1000), 1);
    EXPECT_TRUE(rig.clock.Commands().empty());
}

TEST(SharedNmeaDateTime, DateAndTimeTexts)
{
    const COleDateTime now = COleDateTime::GetCurrentTime();
    // The text is day, month, year; the fraction of the second is dropped.
    EXPECT_EQ(ParseNmeaDateTime(L"050323", L"101112.55"), COleDateTime(2023, 3, 5, 10, 11, 12));
    // Out-of-range parts take today's.
    const COleDateTime late = ParseNmeaDateTime(L"311299", L"000000");
    EXPECT_EQ(late.GetYear(), now.GetYear());
    EXPECT_EQ(late.GetMonth(), 12);
    EXPECT_EQ(ParseNmeaDateTime(L"051323", L"000000").GetMonth(), now.GetMonth());
    // A missing or short date is today's; a short time gives no time.
    for (LPCTSTR date : {L"", L"0503"}) {
        // The date depends on the day of the run, so the checks are limited to the status and the
        // seconds.
        const COleDateTime t = ParseNmeaDateTime(date, L"235958");
        EXPECT_EQ(t.GetStatus(), COleDateTime::valid);
        EXPECT_EQ(t.GetSecond(), 58);
    }
    EXPECT_EQ(ParseNmeaDateTime(L"050323", L"1011").GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(ParseNmeaDateTime(L"050323", L"").GetStatus(), COleDateTime::invalid);
}

}   // namespace
