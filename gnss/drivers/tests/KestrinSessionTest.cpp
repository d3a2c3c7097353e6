// The SET/GET/LOG driver's operations as transcripts against a scripted
// receiver on the driver's clock: the language, configuration, antenna,
// outputs, recording with the receiver's statuses, the queries, and the
// correction link with its network module, radio, rover and reference
// station; the corrections in their packets; values that could break a
// command line refused.
#include "KestrinTranscript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace kestrintest;

using Lines = std::vector<std::string>;

// Matches a whole transcript line exactly and ignores its position, so a command with an extra
// field doesn't count as found. Tests that care about order compare the full list or use
// std::search instead.
bool KsHas(const Lines& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::size_t KsCount(const Lines& lines, const std::string& line)
{
    return std::size_t(std::count(lines.begin(), lines.end(), line));
}

TEST(KestrinSession, LanguageRetriedOnce)
{
    // The number is how many commands the script leaves silent before it starts accepting. With 0
    // the first send is accepted, so one line goes out. With 1 the repeat succeeds after two
    // lines. With 2 both sends stay silent and the driver gives up with 0, without a third try.
    for (int answered : {0, 1, 2}) {
        KsRig rig(kestrin::MODEL_LUMBRAC_1);
        int calls = 0;
        rig.clock.SetScript([&](const std::string& c) {
            return ++calls > answered ? Lines{KsAccept(c)} : Lines{};
        });
        EXPECT_EQ(rig.driver.InitConnection(), answered < 2 ? 1 : 0);
        EXPECT_EQ(rig.Sent().size(), answered == 0 ? 1u : 2u);
    }
}

TEST(KestrinSession, RoverModeSetOnlyWhenTheReceiverIsNotARover)
{
    for (const char* mode : {"ROVER", "BASE"}) {
        KsRig rig(kestrin::MODEL_LUMBRAC_1);
        rig.clock.SetScript([&](const std::string& c) {
            // Only this answer differs between the two passes. For BASE the SET to ROVER must
            // appear, and for ROVER it must be absent, so a receiver already in the right mode
            // isn't switched again.
            if (c == "GET,DEVICE.SYS_MODE")
                return Lines{KsAccept(c, mode)};
            // The hardware version arrives as a line of the GETALL dump, not as the answer to a
            // query of its own. The checks below on the NMEA command and the system bits depend on
            // the driver having picked it out of there.
            if (c == "GETALL")
                return Lines{KsReply("@GNSS,GET,DEVICE.INFO.HARDWARE_VER,OK,TVQ52")};
            return Lines{KsAccept(c)};
        });
        EXPECT_EQ(rig.driver.ConfigureReceiver(), 1);
        const auto pauses = rig.clock.Pauses();
        const Lines sent = rig.Sent();
        EXPECT_EQ(KsHas(sent, "SET,DEVICE.SYS_MODE,ROVER"), std::string(mode) != "ROVER") << mode;
        // The newer board: the two NMEA commands and BeiDou with SBAS.
        EXPECT_TRUE(KsHas(sent, "SET,GPS.COMMAND,\"NMEAVERSION V41\""));
        // Masking keeps the check to the two bits of interest. Other systems may be set as well
        // without failing the test.
        EXPECT_EQ(rig.driver.Systems() & 0x60, 0x60);
        EXPECT_EQ(rig.driver.Available() & 0x20, 0x20);
        // The configuration waits for the GETALL values.
        EXPECT_NE(std::find(pauses.begin(), pauses.end(), 3000u), pauses.end());
    }
}

TEST(KestrinSession, RecordingStatuses)
{
    // Each row is one start of a recording. Status 502 or 208 ends it well, while 501, 504 and 507
    // end it with 0. Status 503 means another poll: two of them followed by 502 still succeed,
    // seven in a row fail. An empty poll list fits only a row whose start is refused, because the
    // script indexes into the list on the first status query.
    const struct {
        const char* refusal;   // the status the STARTRECORD refusal carries ("" accepted)
        std::vector<int> polled;   // GET,DEVICE.RECORD.STATUS answers in turn
        int result;
        UINT text;   // the prompt's text, 0 none
    } cases[] = {
        {"", {502}, 1, 0},
        {"", {503, 503, 503, 503, 503, 503, 503}, 0, 35578},
        {"", {503, 503, 502}, 1, 0},
        {"107", {}, 0, 35591},
        {"", {208}, 1, 0},   // the receiver takes the name it already holds
        {"", {501}, 0, 35588},
        {"", {504}, 0, 35589},
        {"", {507}, 0, 35590},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal + std::string(" ") + std::to_string(c.polled.empty() ? 0 : c.polled[0]));
        KsRig rig(kestrin::MODEL_GINTEC);
        std::size_t poll = 0;
        rig.clock.SetScript([&](const std::string& c2) {
            // An empty refusal string makes the second condition false, so the command falls
            // through to the plain acceptance at the end of the script.
            if (c2 == "SET,DEVICE.RECORD.STARTRECORD" && *c.refusal)
                return Lines{KsReply(std::string("@GNSS,SET,DEVICE.RECORD.STARTRECORD,FAIL,") + c.refusal)};
            if (c2 == "GET,DEVICE.RECORD.STATUS") {
                // The last entry repeats once the list is used up. With {503, 503, 502} the polls
                // 0, 1 and 2 take their own entries and poll 3 would get 502 again, so extra polls
                // never run past the end.
                const int status = c.polled[std::min(poll, c.polled.size() - 1)];
                ++poll;
                return Lines{KsAccept(c2, std::to_string(status))};
            }
            return Lines{KsAccept(c2)};
        });
        char name[] = "PT1";
        // The rate code 0x10 is 16, the code that IntervalToRateCode gives for 1000 ms, which is
        // why the transcript below must show an interval of 1S.
        EXPECT_EQ(rig.driver.StartRawLogging(name, 0x10, 0), c.result);
        const Lines sent = rig.Sent();
        EXPECT_EQ(sent[0], "SET,DEVICE.RECORD.POINTNAME,PT1");
        EXPECT_EQ(sent[1], "SET,DEVICE.RECORD.INTERVAL,1S");
        // A failed start must be followed by a stop, including the row where the start itself was
        // refused. A successful one must not be, since the stop would end the recording just
        // begun.
        EXPECT_EQ(KsHas(sent, "SET,DEVICE.RECORD.STOPRECORD"), c.result == 0);
        // The file name is kept only after success, so a failed start leaves it empty instead of
        // naming a recording that doesn't exist.
        EXPECT_EQ(rig.driver.GetRecordFileName(), c.result == 1 ? CString(L"PT1") : CString());
        // Only the row with seven 503 answers has this size. As the script would go on repeating
        // 503, the count of seven is the driver's own limit and not the end of the data.
        if (c.polled.size() == 7)
            EXPECT_EQ(KsCount(sent, "GET,DEVICE.RECORD.STATUS"), 7u);
    }
}

TEST(KestrinSession, IntervalTexts)
{
    // Intervals are in milliseconds. Below one second the text is a rate, 1000 / 200 = 5 giving
    // 5HZ. From one second on it is a period, so 1000 becomes 1S and not 1HZ.
    EXPECT_EQ(G2Kestrin::IntervalText(200), "5HZ");
    EXPECT_EQ(G2Kestrin::IntervalText(500), "2HZ");
    EXPECT_EQ(G2Kestrin::IntervalText(15000), "15S");
    EXPECT_EQ(G2Kestrin::IntervalText(1000), "1S");
    // The codes double along the listed intervals from 16 to 1024. An interval without a code
    // gives 0, both below the range (200) and between two listed values (4000).
    const int codes[][2] = {{1000, 16}, {2000, 32}, {5000, 64}, {10000, 128}, {15000, 256},
                            {30000, 512}, {60000, 1024}, {200, 0}, {4000, 0}};
    for (const auto& c : codes)
        EXPECT_EQ(G2Kestrin::IntervalToRateCode(c[0]), c[1]) << c[0];
}

TEST(KestrinSession, BaseInformationOnceInTwentySixCalls)
{
    KsRig rig(kestrin::MODEL_KESTRIN);
    // The 27 calls pin down the period from both sides. If the first call sends, a period of 26
    // sends again on call 27. A period of 27 or more would leave one line, and one of 13 or fewer
    // would leave at least three.
    for (int i = 0; i < 27; ++i)
        rig.driver.QueryBaseInfo();
    EXPECT_EQ(rig.Sent(), (Lines{"GET,GPS.REFSTATION.ANTENNA_TYPE", "GET,GPS.REFSTATION.ANTENNA_TYPE"}));
}

TEST(KestrinSession, LinkInformationRowsByModelAndMode)
{
    // The mask depends on both inputs. The same model gives 0xF7 in mode 4 and nothing in mode 16,
    // while in mode 4 the other models lose bits: 0x66 is 0xF7 without 0x91, and 0x26 lacks 0x40
    // as well.
    const struct {
        unsigned model;
        int mode, rows;
    } cases[] = {{kestrin::MODEL_KESTRIN, 4, 0xF7}, {kestrin::MODEL_KESTRIN_OEM, 4, 0xF7},
                 {kestrin::MODEL_LUMBRAC_2, 4, 0x66}, {kestrin::MODEL_ACNOVO, 4, 0x66},
                 {kestrin::MODEL_KESTRIN, 16, 0},     {0x80010002, 4, 0x26}};
    for (const auto& c : cases) {
        KsRig rig(c.model, c.mode);
        EXPECT_EQ(rig.driver.GetLinkInfoMask(), c.rows) << std::hex << c.model;
    }
}

TEST(KestrinSession, AntennaOfTheCatalogue)
{
    KsRig rig(kestrin::MODEL_KESTRIN);
    rig.profile->Antenna.Model = 175;
    rig.profile->Antenna.ModelOffset = 0;
    // The entry is changed in place through the pointer into the configuration's list, so this has
    // to happen before SetAntenna reads the offsets. The assertion stops the test before a null
    // pointer is used.
    Antenna* own = rig.config.GetAntennaList().FindById(175);
    ASSERT_NE(own, nullptr);
    own->L1Offset = 91.1;
    own->L2Offset = 81.1;
    CString unused;
    EXPECT_EQ(rig.driver.SetAntenna(unused), 1);
    const Lines sent = rig.Sent();
    ASSERT_EQ(sent.size(), 6u);
    // Only the start of the height command is checked, since rfind with position 0 is a prefix
    // test. The other five lines are compared in full and in order. Their numbers fit the offsets
    // above in tenths: 911 - 711 = 200 for HL1 and 811 - 711 = 100 for HL2.
    EXPECT_EQ(sent[0].rfind("SET,DEVICE.ANT_HEIGHT,", 0), 0u);
    EXPECT_EQ(Lines(sent.begin() + 1, sent.end()),
              (Lines{"SET,ANTENNA.TYPE,BRASKOVIN", "SET,ANTENNA.HL2,100", "SET,ANTENNA.R,0", "SET,ANTENNA.H,711",
                     "SET,ANTENNA.HL1,200"}));
    // A refused height ends the antenna with 0 and nothing more is sent.
    rig.clock.SetScript([](const std::string& c) { return Lines{KsRefuse(c)}; });
    EXPECT_EQ(rig.driver.SetAntenna(unused), 0);
    // Sent() hands over the lines since its last call, so this 1 counts only the refused height
    // and not the six lines taken earlier. Other tests rely on the same draining when they read
    // the transcript in stages.
    EXPECT_EQ(rig.Sent().size(), 1u);
}

TEST(KestrinSession, OutputsByModel)
{
    // Both models get the same correction mode, so the difference between the two lists comes from
    // the model alone. Comparing whole lists also fixes the order and the rate of each output.
    KsRig binary(kestrin::MODEL_KESTRIN);
    binary.profile->Correction.Mode = 4;
    binary.driver.StartDataOutput();
    EXPECT_EQ(binary.Sent(), (Lines{"LOG,BESTPOSB,ONTIME,1HZ", "LOG,GEVCV,ONTIME,1S", "LOG,GSA,ONTIME,1HZ",
                                    "LOG,GSV,ONTIME,1HZ", "LOG,VTG,ONTIME,1HZ"}));
    KsRig nmea(kestrin::MODEL_ACNOVO);
    nmea.profile->Correction.Mode = 4;
    nmea.driver.StartDataOutput();
    EXPECT_EQ(nmea.Sent(), (Lines{"LOG,GEREF,ONTIME,10S", "LOG,GGA,ONTIME,1HZ", "LOG,ZDA,ONTIME,1HZ",
                                  "LOG,GST,ONTIME,1HZ", "LOG,GSA,ONTIME,1HZ", "LOG,GSV,ONTIME,1HZ",
                                  "LOG,VTG,ONTIME,1HZ"}));
    // Every output command is written without waiting.
    const auto timeouts = nmea.clock.Timeouts();
    EXPECT_TRUE(std::all_of(timeouts.begin(), timeouts.end(), [](DWORD t) { return t == 0; }));
}

TEST(KestrinSession, ConstellationsSetAndRead)
{
    KsRig rig(kestrin::MODEL_LUMBRAC_1);
    // 0x48 is 0x40 plus 0x08, which enables SBAS and GLONASS. BeiDou, whose bit 0x20 is clear, is
    // disabled by an explicit command and not just left out, so its former state in the receiver
    // doesn't survive.
    EXPECT_EQ(rig.driver.SetConstellations(0x48), 1);
    EXPECT_EQ(rig.Sent(), (Lines{"SET,GPS.SBAS,ENABLE", "SET,GPS.GLONASS,ENABLE", "SET,GPS.BEIDOU,DISABLE"}));
    rig.clock.SetScript([](const std::string& c) { return Lines{KsAccept(c, c == "GET,GPS.BEIDOU" ? "ENABLE" : "DISABLE")}; });
    // Starting from -1, with all bits set, shows that the driver assigns the result. If it only
    // added bits to the caller's value, the outcome would stay -1 instead of 0x20.
    int systems = -1;
    EXPECT_EQ(rig.driver.GetConstellations(systems), 1);
    EXPECT_EQ(systems, 0x20);
}

// ---- Correction link ----

TEST(KestrinLink, ReferenceStationFormatsAndStationId)
{
    // The message format chooses the correction type, and for 0x2000 the hardware kind decides
    // between RTCM32 (3) and RTCM32MSM (2). Format 0 sends no type and still succeeds. Format 0x20
    // sends none either and returns 0, yet the station id is still written.
    const struct {
        int format, station, hardware;
        const char* diff;   // "" none
        int result;
    } cases[] = {{0, 12, 0, "", 1},  {2, -5, 0, "SET,GPS.BASE.DIFF_TYPE,RTCM3", 1},
                 {0x2000, 3, 3, "SET,GPS.BASE.DIFF_TYPE,RTCM32", 1},
                 {0x2000, 3, 2, "SET,GPS.BASE.DIFF_TYPE,RTCM32MSM", 1}, {0x20, 3, 0, "", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        KsRig rig(kestrin::MODEL_LUMBRAC_1, 16);
        rig.profile->Correction.Message = c.format;
        rig.driver.SetHardwareKind(c.hardware);
        rig.clock.SetScript([](const std::string& cmd) {
            // Answering ROVER makes the driver see the wrong mode, which is why the expected
            // transcript has the switch to BASE right after the query.
            return Lines{KsAccept(cmd, cmd == "GET,DEVICE.SYS_MODE" ? "ROVER" : "1")};
        });
        EXPECT_EQ(rig.driver.SetBaseMode(47.4, 8.5, 500.0, c.station, c.format), c.result);
        const Lines sent = rig.Sent();
        Lines expected = {"GET,DEVICE.SYS_MODE", "SET,DEVICE.SYS_MODE,BASE"};
        char position[96];
        // SetBaseMode takes latitude before longitude, but the command carries longitude first:
        // 8.5 and then 47.4. The height sent is the given 500.0 plus the configured antenna
        // height, with three decimals against eight for the angles.
        std::snprintf(position, sizeof position, "SET,GPS.BASE.POSITION,REPEAT,%.8lf|%.8lf|%.3lf", 8.5, 47.4,
                      500.0 + rig.config.GetAntennaHeight(1));
        expected.push_back(position);
        if (*c.diff)
            expected.push_back(c.diff);
        // A negative station id is raised to 0, so -5 goes out as SITE_ID,0 while 12 and 3 pass
        // unchanged.
        expected.push_back("SET,GPS.BASE.SITE_ID," + std::to_string(std::max(0, c.station)));
        EXPECT_EQ(sent, expected);
    }
}

TEST(KestrinLink, NetworkModuleThatNeverStartsCostsAMinute)
{
    KsRig rig(kestrin::MODEL_LUMBRAC_1);
    rig.profile->Correction.Mode = 8;
    rig.profile->Correction.Message = 2;
    rig.profile->Mobile.Mode = 8;
    SetProfileText(rig.profile->GSM.APN, "internet");
    SetProfileText(rig.profile->GSM.Password, "apnsecret");
    SetProfileText(rig.profile->NTRIP.IPAddress, "caster.example");
    rig.profile->NTRIP.Port = 2101;
    // Each command is accepted, but the module's ready line never comes. The driver therefore
    // waits out its full limit.
    rig.clock.SetScript([](const std::string& c) {
        return Lines{KsAccept(c, c == "GET,DEVICE.SYS_MODE" ? "ROVER" : "1")};
    });
    EXPECT_EQ(rig.driver.SetupDataLink(1, 0, nullptr), 1);
    const auto pauses = rig.clock.Pauses();
    const Lines sent = rig.Sent();
    // Sixty pauses of 1000 ms make up the minute. Running out of time isn't an error: the network
    // values are still sent, the outputs are started last and the setup returns 1.
    EXPECT_EQ(std::count(pauses.begin(), pauses.end(), 1000u), 60);
    EXPECT_TRUE(KsHas(sent, "SET,NETWORK.APNPASS,apnsecret"));
    EXPECT_TRUE(KsHas(sent, "SET,NETWORK.ADDR,caster.example"));
    EXPECT_TRUE(KsHas(sent, "SET,NETWORK.PORT,2101"));
    EXPECT_EQ(sent.back(), "LOG,VTG,ONTIME,1HZ");
    EXPECT_EQ(rig.driver.GetDataLinkSetUp(), 1);
}

TEST(KestrinLink, ModuleReadyEndsTheWait)
{
    KsRig rig(kestrin::MODEL_LUMBRAC_1);
    rig.profile->Correction.Mode = 8;
    rig.profile->Mobile.Mode = 8;
    rig.clock.SetScript([](const std::string& c) {
        // The ready line comes ahead of the acceptance in the answer to the same command. The
        // driver has to notice it while reading that answer, or it would go on to wait for a line
        // that has already passed.
        if (c == "SET,DEVICE.CUR_DATALINK,NETWORK")
            return Lines{"-GPRS- INIT OK\r\n", KsAccept(c)};
        return Lines{KsAccept(c)};
    });
    EXPECT_EQ(rig.driver.SetupDataLink(0, 0, nullptr), 1);
    const auto pauses = rig.clock.Pauses();
    EXPECT_EQ(std::count(pauses.begin(), pauses.end(), 1000u), 0);
}

// Values that would add fields to a command line are refused with the
// field named, and nothing of them is sent.
TEST(KestrinLink, UnsafeValuesAreRefused)
{
    const struct {
        const char* apn;
        const char* password;
        const char* mount;
        const wchar_t* field;
    } cases[] = {{"net,SET", "ok", "M1", L"APN"},        {"net", "a|b", "M1", L"APN password"},
                 {"net", "x\r\nSET,DEVICE.FORMAT", "M1", L"APN password"},
                 {"net", "ok", "M1*", L"mount point"},  {"net", "ok", "M\"1", L"mount point"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        KsRig rig(kestrin::MODEL_LUMBRAC_1);
        rig.profile->Correction.Mode = 8;
        rig.profile->Mobile.Mode = 8;
        SetProfileText(rig.profile->GSM.APN, c.apn);
        SetProfileText(rig.profile->GSM.Password, c.password);
        rig.driver.SetupDataLink(0, 0, nullptr);
        // Taking the transcript here empties it, so the next one holds only what ConnectNtrip
        // sent. Without this the check that a refused mount point sends nothing would see the
        // lines of the link setup.
        std::vector<std::string> sent = rig.Sent();
        const int connected = rig.driver.ConnectNtrip(CString::FromUtf8(c.mount), 2, 0);
        const std::vector<std::string> connecting = rig.Sent();
        if (std::wstring(c.field) == L"mount point") {
            // Refused outright: the module is neither told nor reconnected.
            EXPECT_EQ(connected, 0);
            // The streamed front() is evaluated only when the expectation fails, that is when the
            // list has at least one line, so an empty list is never dereferenced.
            EXPECT_TRUE(connecting.empty()) << connecting.front();
        }
        sent.insert(sent.end(), connecting.begin(), connecting.end());
        for (const std::string& line : sent) {
            // Only the first row has a comma at index 3 of its APN and looks for "net,". For the
            // plain "net" that index is the terminating null, and the search uses a control byte
            // that no command line should contain.
            EXPECT_EQ(line.find(c.apn[3] == ',' ? "net," : "\x01"), std::string::npos) << line;
            // This is the command hidden behind the line break in the third row's password. If the
            // value were sent as it stands, it would reach the receiver as a line of its own.
            EXPECT_EQ(line.find("DEVICE.FORMAT"), std::string::npos) << line;
        }
        bool named = false;
        for (const CString& e : rig.scope.services.Errors())
            named = named || e.Find(CString(L"The ") + c.field + L" holds") == 0;
        EXPECT_TRUE(named);
    }
}

TEST(KestrinLink, NtripThroughTheModulePolledUpTo45Times)
{
    KsRig rig(kestrin::MODEL_LUMBRAC_1);
    rig.profile->Correction.Mode = 8;
    rig.profile->Correction.Message = 2;
    SetProfileText(rig.profile->NTRIP.Username, "rover");
    SetProfileText(rig.profile->NTRIP.Password, "s3cret");
    rig.clock.SetScript([](const std::string& c) {
        // The status stays at 400, which neither ends the wait nor fails the connection. The
        // driver polls up to its limit of 45 and still returns 1.
        return Lines{KsAccept(c, c == "GET,NETWORK.STATUS" ? "400" : c == "GET,DEVICE.SYS_MODE" ? "ROVER" : "1")};
    });
    EXPECT_EQ(rig.driver.ConnectNtrip(L"MOUNT1", 2, 1), 1);
    const Lines sent = rig.Sent();
    EXPECT_EQ(KsCount(sent, "GET,NETWORK.STATUS"), 45u);
    EXPECT_TRUE(KsHas(sent, "SET,NETWORK.MOUNTPOINT,MOUNT1"));
    EXPECT_TRUE(KsHas(sent, "SET,NETWORK.MOUNTPOINTUSERPASS,rover|s3cret"));
    EXPECT_TRUE(KsHas(sent, "SET,NETWORK.UPLOADGGA,5"));
    EXPECT_TRUE(KsHas(sent, "SET,GPS.BASE.DIFF_TYPE,RTCM3"));
    // A status of 437 ends the polls at once.
    rig.clock.SetScript([](const std::string& c) { return Lines{KsAccept(c, c == "GET,NETWORK.STATUS" ? "437" : "2")}; });
    EXPECT_EQ(rig.driver.ConnectNtrip(L"MOUNT1", 2, 0), 1);
    EXPECT_EQ(KsCount(rig.Sent(), "GET,NETWORK.STATUS"), 1u);
}

// The passwords travel masked in the port's trace.
TEST(KestrinLink, PasswordsAreSecretSends)
{
    drivertest::TraceEveryLink tracing;
    // The directory is made before the rig, whose last argument is the trace file's path inside
    // it.
    std::filesystem::create_directories(vl::test::HostPath(L"\\KsTrace"));
    KsRig rig(kestrin::MODEL_LUMBRAC_1, 4, true, L"\\KsTrace\\TraceGNSS.txt");
    ASSERT_TRUE(rig.opened);
    rig.profile->Correction.Mode = 8;
    rig.profile->Mobile.Mode = 0;
    SetProfileText(rig.profile->GSM.Password, "apnsecret");
    SetProfileText(rig.profile->NTRIP.Username, "rover");
    SetProfileText(rig.profile->NTRIP.Password, "casterpw");
    rig.driver.SetupDataLink(0, 0, nullptr);
    rig.driver.ConnectNtrip(L"M1", 2, 0);
    // The port is closed first so that the file is read after the link's last trace line has been
    // written.
    rig.driver.GetPort()->ClosePort();
    const std::string text = vl::test::ReadHostFile(vl::test::HostPath(L"\\KsTrace\\TraceGNSS.txt"));
    // An empty trace would pass both password checks below. Finding the APN command first proves
    // that the link was traced at all.
    EXPECT_NE(text.find("APN"), std::string::npos) << "nothing traced";
    EXPECT_EQ(text.find("apnsecret"), std::string::npos);
    EXPECT_EQ(text.find("casterpw"), std::string::npos);
}

TEST(KestrinLink, RadioReadAndWrite)
{
    KsRig rig(kestrin::MODEL_LUMBRAC_1);
    rig.profile->Correction.Mode = 4;
    rig.profile->Radio.Model = 0x1000000;
    rig.clock.SetScript([](const std::string& c) {
        if (c == "GET,RADIO.INFO.MODEL")
            return Lines{KsAccept(c, "XDL35")};
        if (c == "GET,RADIO.FREQUENCY")
            return Lines{KsAccept(c, "430.1250|464.5000")};
        if (c == "GET,RADIO.AVAILABLE_MODE")
            return Lines{KsAccept(c, "0|1|2")};
        if (c == "GET,RADIO.POWER")
            return Lines{KsAccept(c, "HIGH")};
        if (c == "GET,RADIO.CHANNEL_SPACING")
            return Lines{KsAccept(c, "12.5")};
        return Lines{KsAccept(c, c == "GET,RADIO.FEC" || c == "GET,RADIO.SCRAMBLER" ? "ON" : "2")};
    });
    // Operation 3 reads the radio's settings into the driver's Radio() object and operation 4
    // writes them back from there. The reading has to come first, since the later write takes its
    // mode, spacing, FEC and scrambler from these answers.
    EXPECT_EQ(rig.driver.SetupDataLink(3, 0, nullptr), 1);
    const Lines read = rig.Sent();
    const Lines order = {"GET,RADIO.FREQUENCY", "GET,RADIO.CHANNEL", "GET,RADIO.INFO.MODEL",
                         "GET,RADIO.CHANNEL_SPACING", "GET,RADIO.AVAILABLE_MODE", "GET,RADIO.MODE", "GET,RADIO.FEC",
                         "GET,RADIO.SCRAMBLER", "GET,RADIO.POWER"};
    // The search wants the nine queries as one unbroken run in this order, but lets other commands
    // stand before and after it.
    auto at = std::search(read.begin(), read.end(), order.begin(), order.end());
    EXPECT_NE(at, read.end());
    G2DataRadioConfig& radio = rig.driver.Radio();
    // The two selections differ from what was read, channel 2 and power HIGH. The write must then
    // show channel 1 and LOW, which proves that it uses the current selection and not the stored
    // answer.
    radio.SelectChannel(1);
    radio.m_Powers.SelectByValue(3);
    EXPECT_EQ(rig.driver.SetupDataLink(4, 0, nullptr), 1);
    const Lines written = rig.Sent();
    const Lines expected = {"SET,RADIO.CHANNEL,1",  "SET,RADIO.CHANNEL_SPACING,12.5", "SET,RADIO.MODE,2",
                            "SET,RADIO.FEC,ON",     "SET,RADIO.SCRAMBLER,ON",        "SET,RADIO.POWER,LOW"};
    EXPECT_NE(std::search(written.begin(), written.end(), expected.begin(), expected.end()), written.end());
    // With no power list no power is written.
    radio.m_Powers.RemoveAll();
    rig.driver.SetupDataLink(4, 0, nullptr);
    for (const std::string& line : rig.Sent())
        EXPECT_EQ(line.find("RADIO.POWER"), std::string::npos);
}

TEST(KestrinLink, StopWithoutPollThreadRunsEverything)
{
    KsRig rig(kestrin::MODEL_KESTRIN);
    rig.profile->Correction.Mode = 8;
    // The answer UHF reports a data link still selected, and the stop ends by switching it to
    // NO_DATALINK. The network disconnect comes first, and all of it runs although there is no
    // poll thread to end.
    rig.clock.SetScript([](const std::string& c) { return Lines{KsAccept(c, "UHF")}; });
    EXPECT_FALSE(rig.driver.IsCorrectionPollRunning());
    EXPECT_EQ(rig.driver.StopDataLink(), 1);
    EXPECT_EQ(rig.Sent(), (Lines{"SET,NETWORK.DISCONNECT", "GET,DEVICE.CUR_DATALINK",
                                 "SET,DEVICE.CUR_DATALINK,NO_DATALINK"}));
}

// The rover of a Kestrin-group model polls the reference station while
// corrections flow, on its own thread that the link's stop joins.
TEST(KestrinLink, PollThreadAsksForTheStationAndIsJoined)
{
    KsRig rig(kestrin::MODEL_KESTRIN);
    rig.profile->Correction.Mode = 4;
    // The script captures nothing, so it gives the same answer whichever thread calls it.
    rig.clock.SetScript([](const std::string& c) { return Lines{KsAccept(c, "ROVER")}; });
    EXPECT_EQ(rig.driver.SetRoverMode(2), 1);
    // The rest of the test follows the thread through pause, resume and join, so it is pointless
    // to go on if SetRoverMode didn't start it.
    ASSERT_TRUE(rig.driver.IsCorrectionPollRunning());
    EXPECT_EQ(rig.driver.CorrectionPollLevel(), vl::thread::kNormal);
    EXPECT_EQ(rig.driver.IsCorrectionPollPaused(), false);
    // Stopping the outputs only pauses the thread, and starting them lets the same thread go on.
    // Ending it is left to StopDataLink, after which the level reads 0.
    rig.driver.StopDataOutput();
    EXPECT_TRUE(rig.driver.IsCorrectionPollPaused());
    rig.driver.StartDataOutput();
    EXPECT_FALSE(rig.driver.IsCorrectionPollPaused());
    rig.driver.StopDataLink();
    EXPECT_FALSE(rig.driver.IsCorrectionPollRunning());
    EXPECT_EQ(rig.driver.CorrectionPollLevel(), 0);
}

TEST(KestrinCorrections, PacketsOfAtMost65535Bytes)
{
    KsRig rig(kestrin::MODEL_KESTRIN, 4, true);
    ASSERT_TRUE(rig.opened);
    std::string data(70000, '\0');
    // The pattern runs through all 256 byte values, since 7 is odd, so neighbouring bytes differ
    // and a lost or shifted byte shows up. It also contains zeros, which would cut the data short
    // if it were handled as a C string.
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = char((i * 7 + 3) & 0xFF);
    EXPECT_EQ(rig.driver.WriteCorrections(data.data(), int(data.size())), 1);
    // Each packet adds 12 bytes to its data: 8 in front and a 4-byte CRC behind. 70000 bytes need
    // two packets, 65535 + 4465, so 70024 bytes are expected on the wire.
    const std::string wire = rig.Wire(70000 + 2 * 12);
    ASSERT_EQ(wire.size(), 70000u + 24u);
    std::size_t at = 0;
    for (std::size_t length : {65535u, 4465u}) {
        SCOPED_TRACE(length);
        // The length 6 is given explicitly because the header contains zero bytes, at which a
        // plain literal would end.
        EXPECT_EQ(wire.substr(at, 6), std::string("\xCC\x33\x00\x00\x01\x00", 6));
        // The length field is 16 bits with the low byte first, which is what limits a packet to
        // 65535 bytes. The second packet's 4465 is 0x1171 and travels as 71 11.
        EXPECT_EQ(std::size_t(BYTE(wire[at + 6]) | BYTE(wire[at + 7]) << 8), length);
        const std::string chunk = wire.substr(at + 8, length);
        EXPECT_EQ(chunk, data.substr(at == 0 ? 0 : 65535, length));
        // The CRC covers the data alone, without the 8 header bytes.
        const DWORD crc = G2Base::Crc32(int(length), reinterpret_cast<const BYTE*>(chunk.data()));
        const std::string tail = wire.substr(at + 8 + length, 4);
        // The low byte comes first here too. The top byte is widened to DWORD before the shift by
        // 24, because as an int it could run into the sign bit.
        EXPECT_EQ(DWORD(BYTE(tail[0]) | BYTE(tail[1]) << 8 | BYTE(tail[2]) << 16 | DWORD(BYTE(tail[3])) << 24), crc);
        // The second packet starts at 12 + 65535 = 65547, directly behind the first one's CRC.
        at += 12 + length;
    }
}

// CRCs as python3-crcmod computes them with
// mkCrcFun(0x104C11DB7, initCrc=0, rev=True, xorOut=0): 0, 0x77073096 and
// 0x2DFD2D88.
TEST(KestrinCorrections, PacketCrcAsAPeerComputesIt)
{
    // A single zero byte giving 0 shows that the CRC starts from 0 and isn't inverted at the end.
    // The zero is built with a count because a literal "\0" would make an empty string.
    const struct {
        std::string data;
        DWORD crc;
    } cases[] = {{std::string(1, '\0'), 0x00000000}, {std::string(1, '\x01'), 0x77073096}, {"123456789", 0x2DFD2D88}};
    for (const auto& c : cases) {
        const std::string packet =
            G2Kestrin::BuildCorrectionPacket(reinterpret_cast<const BYTE*>(c.data.data()), int(c.data.size()));
        ASSERT_EQ(packet.size(), c.data.size() + 12);
        // The last four bytes are the CRC whatever the length of the data, so one check serves
        // both the one-byte rows and the nine-byte row.
        const std::string tail = packet.substr(packet.size() - 4);
        EXPECT_EQ(DWORD(BYTE(tail[0]) | BYTE(tail[1]) << 8 | BYTE(tail[2]) << 16 | DWORD(BYTE(tail[3])) << 24),
                  c.crc);
    }
}

}   // namespace
