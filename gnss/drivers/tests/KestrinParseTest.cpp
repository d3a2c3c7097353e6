// The SET/GET/LOG parser on frames as the receivers send them: replies
// judged against the awaited command, the binary position and
// reference-station logs (also short, split or lying about their length),
// NMEA, the GET values and the file-write notice.
#include "KestrinTranscript.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using namespace kestrintest;

// Which position source the driver accepts depends on the model: tests with this one feed binary
// logs, and a GGA sentence sent to it leaves the position alone. The other model takes its
// position from GGA.
constexpr unsigned kKsBinaryModel = kestrin::MODEL_KESTRIN;
constexpr unsigned kKsNmeaModel = kestrin::MODEL_LUMBRAC_1;

// Builds the body of a position log by writing each value at its byte offset. The integer casts
// and float suffixes fix the width of a field: the doubles at 8, 16 and 24 are spaced eight bytes
// apart, the floats at 40, 44 and 48 four. Changing a parameter's type would run one field into
// the next.
std::string KsBestPosBody(unsigned status, unsigned type, int used, double height = 400.0, float undulation = 48.0f,
                          float age = 2.0f)
{
    // Every byte not written below stays zero, so the fields these tests do not care about have a
    // fixed value.
    std::string b(72, '\0');
    KsPut(b, 0, std::uint32_t(status));
    KsPut(b, 4, std::uint32_t(type));
    KsPut(b, 8, 47.4);
    KsPut(b, 16, 8.5);
    KsPut(b, 24, height);
    KsPut(b, 32, undulation);
    KsPut(b, 40, 0.011f);
    KsPut(b, 44, 0.012f);
    KsPut(b, 48, 0.025f);
    KsPut(b, 56, age);
    // The satellite count is a single byte, so it is set directly; it sits behind the age field at
    // 56.
    b[65] = char(used);
    return b;
}

// Builds the body of a reference-station log. It is packed: the doubles start at offset 4, right
// behind the status word, so none of them is aligned to eight bytes.
std::string KsRefStationBody(unsigned status, unsigned health, unsigned type, const std::string& id = "ABCDE",
                             double x = 4277886.123, double y = 639334.456, double z = 4672347.789)
{
    std::string b(44, '\0');
    KsPut(b, 0, std::uint32_t(status));
    KsPut(b, 4, x);
    KsPut(b, 12, y);
    KsPut(b, 20, z);
    KsPut(b, 28, std::uint32_t(health));
    KsPut(b, 32, std::uint32_t(type));
    // At most five id characters are written, and a shorter id leaves zeros behind it. The length
    // comes from the string object, so an id with a zero byte in its middle is written whole.
    for (std::size_t i = 0; i < id.size() && i < 5; ++i)
        b[36 + i] = id[i];
    return b;
}

// Each row sets the awaited command, feeds one line and checks both what Feed returns and the
// verdict. A return of 1 means the line answered the command; the verdict is then 0 for accepted
// or 1 for refused. An error reply therefore still returns 1, because it ends the wait.
TEST(KestrinReplies, GetSetAndLogRepliesAnswerOnlyTheirCommand)
{
    KsRig rig(kKsNmeaModel);
    KsProbe& d = rig.driver;
    const std::string serial = KsReply("@GNSS,GET,DEVICE.INFO.SERIAL,OK,12345");
    const struct {
        const char* pending;
        std::string line;
        int result;
        int verdict;
    } cases[] = {
        {"GET,DEVICE.INFO.SERIAL", serial, 1, 0},
        {"", serial, 0, 2},
        {"GETALL", serial, 1, 0},
        {"GET,DEVICE.INFO.SERIAL", KsReply("@GNSS,GET,DEVICE.INFO.SERIAL,ERROR,5"), 1, 1},
        {"GET,DEVICE.INFO.SERIAL", KsReply("@GNSS,GET,DEVICE.INFO.SERIAL"), 0, 2},
        // A SET echoing another value is not its reply: the command waits on.
        {"SET,GPS.SBAS,DISABLE", KsReply("@GNSS,SET,GPS.SBAS,ENABLE,OK"), 0, 2},
        {"SET,GPS.SBAS,DISABLE", KsReply("@GNSS,SET,GPS.SBAS,DISABLE,OK"), 1, 0},
        {"SET,GPS.SBAS,DISABLE", KsReply("@GNSS,SET,GPS.SBAS,DISABLE,FAIL"), 1, 1},
        {"SET,GPS.RTKRESET", KsReply("@GNSS,SET,GPS.RTKRESET,OK"), 1, 0},
        // Commands sent in lower case meet the receiver's upper-case reply.
        {"set,gps.rtkreset", KsReply("@GNSS,SET,GPS.RTKRESET,OK"), 1, 0},
        {"LOG,GGA,ONTIME,1HZ", KsReply("@GNSS,LOG,GGA,ONTIME,1HZ,OK"), 1, 0},
        {"LOG,GGA,ONTIME,1HZ", KsReply("@GNSS,LOG,GGA,ONTIME,5HZ,OK"), 0, 2},
        {"UNLOG,GGA", KsReply("@GNSS,UNLOG,GGA,OK"), 1, 0},
        {"UNLOGALL", KsReply("@GNSS,UNLOGALL,OK"), 1, 0},
        {"UNLOGALL", KsReply("@GNSS,UNLOGALL,FAIL"), 1, 1},
        // A one-shot GSV is answered by the sentence, not by the echo.
        {"LOG,GSV,ONCE", KsReply("@GNSS,LOG,GSV,ONCE,OK"), 0, 2},
        {"LOG,GSV,ONCE", "$GPGSV,1,1,01,05,40,083,46*4F\r\n", 1, 0},
        {"LOG,GSA,ONCE", "$GNGSA,A,3,05,,,,,,,,,,,,2.5,1.3,2.1*2E\r\n", 1, 0},
        {"SET,NETWORK.RESET", "@SET,NETWORK.RESET,OK\r\n", 1, 0},
        {"GET,NETWORK.STATUS", "@SET,NETWORK.RESET,OK\r\n", 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pending) + " <- " + c.line);
        // The rows share one driver, so the awaited command is set anew for each; otherwise a row
        // would be judged against whatever the row before it left.
        d.SetPending(c.pending);
        // Preset to 2, which is neither accepted nor refused, so a line that answers nothing is
        // expected to leave 2 here.
        int verdict = 2;
        EXPECT_EQ(d.Feed(c.line, verdict), c.result);
        EXPECT_EQ(verdict, c.verdict);
    }
    // The value was stored whether or not a GET awaited it.
    EXPECT_EQ(d.GetHardware().m_GroupB[0], CString(L"12345"));
}

// Here both the command and the reply are in lower case. The reply must still match, and its value
// "user" is stored as "USER".
TEST(KestrinReplies, ValuesAreStoredInUpperCase)
{
    KsRig rig(kKsNmeaModel);
    rig.driver.SetPending("get,antenna.type");
    EXPECT_EQ(rig.driver.Feed(KsReply("@gnss,get,antenna.type,ok,user")), 1);
    EXPECT_EQ(rig.driver.GetHardware().m_GroupB[9], CString(L"USER"));
}

// The number behind FAIL is kept as the record status, while the refusal itself is reported
// through the verdict as for other SET commands.
TEST(KestrinReplies, RefusedStartRecordingCarriesTheRecordStatus)
{
    KsRig rig(kKsNmeaModel);
    rig.driver.SetPending("SET,DEVICE.RECORD.STARTRECORD");
    int verdict = 2;
    EXPECT_EQ(rig.driver.Feed(KsReply("@GNSS,SET,DEVICE.RECORD.STARTRECORD,FAIL,107"), verdict), 1);
    EXPECT_EQ(verdict, 1);
    EXPECT_EQ(rig.driver.GetRecordStatus(), 107);
}

// Both the solution type and the satellite count decide the result: type 50 with 9 satellites
// gives 0x8000, but with 3 it falls to 2. For type 18 the age of 2 in the log is replaced by -1.
TEST(KestrinBestPos, SolutionTypesAgesAndSatellites)
{
    KsRig rig(kKsBinaryModel);
    KsProbe& d = rig.driver;
    // The previous column is the solution type put in place before the log is fed. It differs from
    // the expected one wherever the log must change it, and equals it in the last row, where type
    // 99 must leave 0x800 standing.
    const struct {
        unsigned status, type;
        int used, previous, solution;
        double age;
    } cases[] = {
        {0, 50, 3, 8, 2, 2},          // too few satellites
        {0, 18, 9, 8, 32, -1},        // SBAS shows as differential without an age
        {0, 1, 9, 2, 8, 2},          {0, 16, 9, 2, 8, 2},  {0, 17, 9, 2, 32, 2},  {0, 20, 9, 2, 0x200, 2},
        {0, 32, 9, 2, 0x800, 2},     {0, 33, 9, 2, 0x800, 2}, {0, 34, 9, 2, 0x800, 2}, {0, 48, 9, 2, 0x8000, 2},
        {0, 49, 9, 2, 0x8000, 2},    {0, 50, 9, 2, 0x8000, 2}, {0, 64, 9, 2, 0x400, 2}, {0, 65, 9, 2, 0x400, 2},
        {13, 50, 9, 2, 0x8000, 2},   // status 13 still carries a position
        {1, 50, 9, 0x8000, 2, 2},    // any other status: none
        {0, 99, 9, 0x800, 0x800, 2}, // a type outside the table keeps the last
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // Written straight into the working data so that each row starts from a known solution
        // type and not from the result of the row before.
        d.Working().m_Position.m_SolutionType = c.previous;
        d.Feed(KsBinary(kestrin::ID_BESTPOS, KsBestPosBody(c.status, c.type, c.used)));
        EXPECT_EQ(d.Working().m_Position.m_SolutionType, c.solution);
        EXPECT_DOUBLE_EQ(d.Working().m_Correction.m_Age, c.age);
        // The count is stored even when the status denies a position: the row with status 1 still
        // expects 9.
        EXPECT_EQ(d.Working().m_Satellites.m_UsedCount, c.used);
    }
}

// The log gives a height above the geoid and the undulation. The driver adds the two and takes off
// the antenna height, so the result refers to the ground mark.
TEST(KestrinBestPos, HeightIsEllipsoidalAtTheMark)
{
    KsRig rig(kKsBinaryModel);
    rig.profile->Antenna.Model = 100;
    rig.profile->Antenna.Height = 1.8;
    const double antenna = rig.config.GetAntennaHeight(2);
    // Without a real antenna height the expected value would be the same whether or not the driver
    // subtracted it, so the test stops here if the setup gives none.
    ASSERT_GT(antenna, 1.0);
    // 48.25 is exact as a float, so the height can be compared to 1e-9. The sigma 0.025 is not
    // exact as a float and gets the wider tolerance of 1e-7.
    rig.driver.Feed(KsBinary(kestrin::ID_BESTPOS, KsBestPosBody(0, 50, 12, 400.0, 48.25f)));
    G2Data data;
    ASSERT_EQ(rig.driver.GetCurrentData(data), 1);
    const G2DataPosition& pos = data.m_Position;
    EXPECT_NEAR(pos.m_Position.m_Height, 400.0 + 48.25 - antenna, 1e-9);
    EXPECT_EQ(pos.m_AntennaHeightKind, 2);
    EXPECT_DOUBLE_EQ(pos.m_Position.m_Latitude, 47.4);
    EXPECT_NEAR(pos.m_Position.m_SigmaHeight, 0.025, 1e-7);
    // GPS week 2300, 345600 s: 2024-02-01 00:00:00 GPS time.
    EXPECT_EQ(pos.m_TimeSystem, 2);
}

// Logs that do not hold what their header claims change nothing.
TEST(KestrinBestPos, ShortOrLyingFramesAreSkipped)
{
    KsRig rig(kKsBinaryModel);
    const std::string whole = KsBinary(kestrin::ID_BESTPOS, KsBestPosBody(0, 50, 12));
    // Cut to 60 of 72 bytes. The latitude at offset 8 is still there, so only a length check keeps
    // it from being stored.
    std::string shortBody = KsBinary(kestrin::ID_BESTPOS, KsBestPosBody(0, 50, 12).substr(0, 60));
    std::string shortHeader = whole;
    // Byte 3 is the header length; 12 is below the 20 that the framing rules require.
    shortHeader[3] = 12;
    std::string longClaim = whole;
    // Byte 8 is the low byte of the body length. It claims 255 instead of 72, which is 183 bytes
    // more than are fed.
    longClaim[8] = char(0xFF);
    const std::string split = whole.substr(0, 50);
    // 40 of 44 bytes keep the status, coordinates and format but cut the station id, which starts
    // at 36, after its fourth character.
    const std::string refShort = KsBinary(kestrin::ID_REFSTATION, KsRefStationBody(0, 0, 4).substr(0, 40));
    for (const std::string& frame : {shortBody, shortHeader, longClaim, split, refShort}) {
        // Marker values that none of the frames would produce: a parsed position log would store
        // 47.4, and a parsed station log would replace the format text. They are set again for
        // each frame.
        rig.driver.Working().m_Position.m_Position.m_Latitude = 1.0;
        rig.driver.Working().m_Correction.m_Format = L"before";
        EXPECT_EQ(rig.driver.Feed(frame), 0);
        EXPECT_DOUBLE_EQ(rig.driver.Working().m_Position.m_Position.m_Latitude, 1.0);
        EXPECT_EQ(rig.driver.Working().m_Correction.m_Format, CString(L"before"));
    }
}

TEST(KestrinRefStation, HealthFormatAndStation)
{
    KsRig rig(kKsBinaryModel);
    // The link text depends on the correction age already in the working data, which a position
    // log stores there. Health 2 with a stored age of 60 reads "Suspect", while health 3 at age 12
    // still reads as a percentage.
    G2DataCorrection& c = rig.driver.Working().m_Correction;
    const struct {
        unsigned status, health, type;
        double storedAge;
        const wchar_t* text;
        const wchar_t* format;
        bool position;
    } cases[] = {
        {0, 3, 4, 12, L"Health: 33%", L"RTCMv3", true}, {0, 0, 1, 2, L"Health: 100%", L"RTCMv2", true},
        {0, 5, 3, 2, L"Health: 10%", L"CMR", true},     {0, 6, 5, 2, L"Un-monitored", L"Novatel X", true},
        {0, 7, 0, 2, L"Not Working", L"None", false},   {0, 2, 9, 60, L"Suspect", L"Unknown", true},
        {3, 0, 2, 2, L"INVALID", L"RTCA", false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.text);
        // Cleared for each row, so that a station position found afterwards can only come from the
        // log just fed.
        c.m_StationPosition.Clear();
        c.m_Age = k.storedAge;
        rig.driver.Feed(KsBinary(kestrin::ID_REFSTATION, KsRefStationBody(k.status, k.health, k.type)));
        EXPECT_EQ(c.m_LinkStatus, CString(k.text));
        EXPECT_EQ(c.m_Format, CString(k.format));
        EXPECT_EQ(c.HasStationPosition(), k.position);
    }
    // The five id bytes stand without a terminator in the log.
    EXPECT_EQ(c.m_StationId, CString(L"ABCDE"));
    // The explicit length of 5 keeps the zero byte and the "XY" behind it in the test string. The
    // stored id must end at that zero.
    rig.driver.Feed(KsBinary(kestrin::ID_REFSTATION, KsRefStationBody(0, 0, 4, std::string("12\0XY", 5))));
    EXPECT_EQ(c.m_StationId, CString(L"12"));
}

// The station's geocentric position as PROJ converts it:
// "echo 4277886.123 639334.456 4672347.789 | cs2cs -f %.10f EPSG:4978
// EPSG:4979" gives 47.4000048829 8.5000011956 499.9487631787.
TEST(KestrinRefStation, GeocentricPositionAsProjConvertsIt)
{
    KsRig rig(kKsBinaryModel);
    rig.driver.Feed(KsBinary(kestrin::ID_REFSTATION, KsRefStationBody(0, 0, 4)));
    const G2DataPosGeod& s = rig.driver.Working().m_Correction.m_StationPosition;
    // 1e-9 degrees of latitude is about 0.1 mm on the ground, the same order as the 1e-4 m allowed
    // for the height.
    EXPECT_NEAR(s.m_Latitude, 47.4000048829, 1e-9);
    EXPECT_NEAR(s.m_Longitude, 8.5000011956, 1e-9);
    EXPECT_NEAR(s.m_Height, 499.9487631787, 1e-4);
}

// The baseline of a fix against the station: geocentric differences, both
// converted as PROJ does ("cs2cs -f %.6f EPSG:4979 EPSG:4978"; the station
// 47.4 8.5 500 gives 4277886.565893 639334.430931 4672347.459226), in all
// four directions from the station.
TEST(KestrinRefStation, BaselineInEveryQuadrant)
{
    KsRig rig(kKsNmeaModel);
    rig.profile->Correction.Mode = 4;
    G2Data& data = rig.driver.Working();
    data.m_Correction.m_StationPosition.m_Latitude = 47.4;
    data.m_Correction.m_StationPosition.m_Longitude = 8.5;
    data.m_Correction.m_StationPosition.m_Height = 500.0;
    const struct {
        double lat, lon;
        double dx, dy, dz;   // fix minus station, from PROJ
    } cases[] = {{47.41, 8.52, -1032.910852, 1371.958584, 752.529801},
                   {47.41, 8.48, -586.655690, -1614.004426, 752.529801},
                   {47.39, 8.48, 1032.342731, -1372.621220, -752.671328},
                   {47.39, 8.52, 585.918657, 1614.472005, -752.671328}};
    // At equal heights the Z difference depends on latitude alone, so rows with the same latitude
    // share it: 0.01 degrees is about 1112 m along the meridian, times the cosine of 47.4 degrees
    // gives about 752.5 m. The longitude's side shows in the sign of Y.
    for (const auto& k : cases) {
        data.m_Position.m_Position.m_Latitude = k.lat;
        data.m_Position.m_Position.m_Longitude = k.lon;
        data.m_Position.m_Position.m_Height = 500.0;
        kestrin::UpdateBaseline(data, data.m_Correction.m_StationPosition, true);
        EXPECT_NEAR(data.m_Position.m_Baseline[0], k.dx, 1e-4);
        EXPECT_NEAR(data.m_Position.m_Baseline[1], k.dy, 1e-4);
        EXPECT_NEAR(data.m_Position.m_Baseline[2], k.dz, 1e-4);
        EXPECT_EQ(data.m_Correction.m_BaselineValid, 1);
    }
    // Called while a valid baseline from the last row is still stored, so the zeros show that
    // passing false clears it and does not merely skip the calculation.
    kestrin::UpdateBaseline(data, data.m_Correction.m_StationPosition, false);
    EXPECT_EQ(data.m_Position.m_Baseline[0], 0.0);
    EXPECT_EQ(data.m_Correction.m_BaselineValid, 0);
}

// The version text gives the kind, and the board model can refine it: "Q3-11" is 3 alone but 4
// with a NOVATEL board, while "TVQ52" stays 2 with the same board. "WOLN8" counts behind a prefix,
// whereas "XQ3" gives 0.
TEST(KestrinValues, HardwareKindsFromTheVersionTexts)
{
    KsRig rig(kKsNmeaModel);
    KsProbe& d = rig.driver;
    const struct {
        const char* version;
        const char* board;
        int kind;
    } cases[] = {
        {"TVQ52-1.2", "", 2},        {"X-WOLN8", "", 2},           {"WOLN7", "", 1},  {"TVQ51", "", 1},
        {"Q3-11", "", 3},            {"Q3-11", "OEM NOVATEL", 4},  {"XQ3", "NOVATEL", 0},
        {"HVTR-K-2", "NOVATEL", 4},  {"TVQ52", "NOVATEL", 2},      {"OTHER", "", 0},
    };
    // The driver is shared and a row with an empty board feeds no model reply. The plain "Q3-11"
    // row therefore has to stand before the first row that names a board.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        d.Feed(KsReply(std::string("@GNSS,GET,DEVICE.INFO.HARDWARE_VER,OK,") + c.version));
        if (*c.board)
            d.Feed(KsReply(std::string("@GNSS,GET,GPS.INFO.MODEL,OK,") + c.board));
        EXPECT_EQ(d.GetHardwareKind(), c.kind);
    }
}

TEST(KestrinValues, ModesLinksLogListAndBaud)
{
    KsRig rig(kKsNmeaModel);
    KsProbe& d = rig.driver;
    d.Feed(KsReply("@GNSS,GET,DEVICE.SYS_MODE,OK,BASE"));
    EXPECT_EQ(d.GetSystemMode(), 1);
    d.Feed(KsReply("@GNSS,GET,DEVICE.SYS_MODE,OK,SOMETHING"));
    // An unknown mode name gives -1 and does not leave the earlier BASE in place.
    EXPECT_EQ(d.GetSystemMode(), -1);
    d.Feed(KsReply("@GNSS,GET,DEVICE.CUR_DATALINK,OK,BLUE"));
    EXPECT_EQ(d.GetCurrentDataLink(), 4);
    d.Feed(KsReply("@GNSS,GET,EXTERNAL.BAUD,OK,57600"));
    EXPECT_EQ(d.GetExternalBaudCode(), 0x40000);
    // Pairs in their order; a name out of place or a rate that is no number
    // leaves its code alone.
    d.Feed(KsReply("@GNSS,GET,DEVICE.LOGLIST,OK,GGA:1000|GSA:5000|GSV:X|ZDA:60000|RMC:1000|GLL:2000|RMC:15000|"
                   "VTG:30000"));
    // The code follows from the interval in milliseconds: 1000 gives 16, 2000 gives 32, 5000 gives
    // 64, 15000 gives 256. Slot 2 stays 0 because X is no number, slot 4 because RMC is not the
    // name expected there; RMC is accepted in slot 6.
    const int expected[8] = {16, 64, 0, 1024, 0, 32, 256, 512};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(d.GetNmeaRateCode(i), expected[i]) << i;
    // The reply puts longitude before latitude, so 8.5 and 47.4 must change places on their way
    // into the position.
    d.Feed(KsReply("@GNSS,GET,GPS.BASE.POSITION,OK,REPEAT|8.50000000|47.40000000|512.250"));
    const G2DataPosGeod r = d.GetReceiverReference();
    EXPECT_DOUBLE_EQ(r.m_Latitude, 47.4);
    EXPECT_DOUBLE_EQ(r.m_Longitude, 8.5);
    EXPECT_DOUBLE_EQ(r.m_Height, 512.25);
}

TEST(KestrinValues, RadioKeysByRadioKind)
{
    KsRig rig(kKsNmeaModel);
    KsProbe& d = rig.driver;
    G2DataRadioConfig& radio = d.Radio();
    // The radio kind decides which spacings and powers are offered, so the model reply has to be
    // fed before the other two. The counts are the sizes of the offered lists.
    const struct {
        const char* model;
        int kind;
        int spacings;
        const char* power;
        int selectedPower;
        int powers;
    } cases[] = {
        {"XDL35", 1, 3, "MID", 2, 3},
        {"SATEL-UHF", 2, 3, "LOW", 3, 3},
        {"TRM-UHF", 3, 2, "MID", 3, 2},   // no medium power: MID becomes low
        {"TRM-UHF", 3, 2, "MAX", 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        d.Feed(KsReply(std::string("@GNSS,GET,RADIO.INFO.MODEL,OK,") + c.model));
        EXPECT_EQ(d.GetRadioKind(), c.kind);
        d.Feed(KsReply("@GNSS,GET,RADIO.CHANNEL_SPACING,OK,25.0"));
        EXPECT_EQ(radio.m_ChannelSpacings.GetCount(), c.spacings);
        // The reply is in kilohertz and the list holds hertz: 25.0 becomes 25000.
        EXPECT_EQ(radio.m_ChannelSpacings.GetSelectedValue(0), 25000);
        d.Feed(KsReply(std::string("@GNSS,GET,RADIO.POWER,OK,") + c.power));
        EXPECT_EQ(radio.m_Powers.GetCount(), c.powers);
        EXPECT_EQ(radio.m_Powers.GetSelectedValue(0), c.selectedPower);
    }
    // A spacing whose hertz lie beyond an int selects none.
    d.Feed(KsReply("@GNSS,GET,RADIO.CHANNEL_SPACING,OK,1e300"));
    // The argument is what comes back when nothing is selected, so -1 shows that the earlier
    // choice of 25000 is gone.
    EXPECT_EQ(radio.m_ChannelSpacings.GetSelectedValue(-1), -1);
    // The offered modes, in the receiver's order of protocols.
    d.Feed(KsReply("@GNSS,GET,RADIO.AVAILABLE_MODE,OK,12|0|4|6|99|3"));
    // Each protocol number sets the bit of that number; 99 has no bit in an int and is left out.
    EXPECT_EQ(d.GetRadioProtocolMask(), (1 << 12) | 1 | (1 << 4) | (1 << 6) | (1 << 3));
    d.Feed(KsReply("@GNSS,GET,RADIO.MODE,OK,4"));
    std::vector<int> order;
    for (int i = 0; i < radio.m_Protocols.GetCount(); ++i)
        order.push_back(radio.m_Protocols.GetAt(i)->m_Value);
    // The list follows neither the numbers nor the reply, which began with 12: protocol 12 comes
    // second, between 0 and 3.
    EXPECT_EQ(order, (std::vector<int>{0, 12, 3, 4, 6}));
    EXPECT_EQ(radio.m_Protocols.GetSelectedValue(-1), 4);
    EXPECT_EQ(radio.GetSelectedProtocolName(), CString(L"Ardeno"));
    // FEC and scrambler only from an XDL radio.
    d.Feed(KsReply("@GNSS,GET,RADIO.FEC,OK,ON"));
    // The radio is still the TRM-UHF of the last row, so the ON is not taken over until an XDL
    // model has been reported.
    EXPECT_EQ(radio.m_FecValid, 0);
    d.Feed(KsReply("@GNSS,GET,RADIO.INFO.MODEL,OK,XDL"));
    d.Feed(KsReply("@GNSS,GET,RADIO.FEC,OK,ON"));
    EXPECT_EQ(radio.m_FecValid, 1);
    EXPECT_EQ(radio.m_Fec, 1);
    d.Feed(KsReply("@GNSS,GET,RADIO.FREQUENCY,OK,\"430.1250|X|464.5000\""));
    d.Feed(KsReply("@GNSS,GET,RADIO.CHANNEL,OK,3"));
    // The entry that is no number is dropped but still uses up its channel number, so two channels
    // remain and the second is number 3. The test must stop on a wrong count, because the next
    // line dereferences that entry.
    ASSERT_EQ(radio.m_Channels.GetCount(), 2);
    EXPECT_EQ(radio.m_Channels.GetAt(1)->m_Name, CString(L"3: 464.5000MHz"));
    EXPECT_EQ(radio.GetSelectedChannel(), 3);
    EXPECT_DOUBLE_EQ(radio.GetSelectedFrequency(), 464500000.0);
}

// The sentences go to one driver in turn and fill the same position. The expected height is 450
// plus the geoid separation of 48, less the antenna height.
TEST(KestrinNmea, GgaGstZdaAndVtgOfTheNmeaModels)
{
    KsRig rig(kKsNmeaModel);
    rig.profile->Antenna.Model = 100;
    rig.profile->Antenna.Height = 1.5;
    const double antenna = rig.config.GetAntennaHeight(1);
    KsProbe& d = rig.driver;
    G2DataPosition& pos = d.Working().m_Position;
    // 15 fields (the checksum missing): ignored.
    d.Feed("$GPGGA,101010.00,4724.0000,N,00830.0000,E,4,12,0.8,450.0,M,48.0,M,1.5,0042\r\n");
    EXPECT_EQ(pos.m_Position.m_Latitude, 0.0);
    d.Feed("$GPGGA,101010.00,4724.0000,S,00830.0000,W,4,12,0.8,450.0,M,48.0,M,1.5,0042*5A\r\n");
    // Degrees and minutes are joined in the field: 4724.0000 is 47 + 24/60 = 47.4, and the S makes
    // it negative.
    EXPECT_DOUBLE_EQ(pos.m_Position.m_Latitude, -47.4);
    EXPECT_DOUBLE_EQ(pos.m_Position.m_Longitude, -8.5);
    EXPECT_NEAR(pos.m_Position.m_Height, 498.0 - antenna, 1e-9);
    EXPECT_EQ(pos.m_AntennaHeightKind, 1);
    EXPECT_EQ(pos.m_SolutionType, 0x8000);
    EXPECT_EQ(d.Working().m_Correction.m_StationId, CString(L"0042"));
    d.Feed("$GNGST,101010.00,1.0,0.5,0.4,10.0,0.012,0.013,0.031*55\r\n");
    EXPECT_NEAR(pos.m_Position.m_SigmaHeight, 0.031, 1e-12);
    d.Feed("$GNVTG,45.0,T,,M,3.6,N,36.0,K,A*00\r\n");
    EXPECT_DOUBLE_EQ(pos.m_Course, 45.0);
    // The speed comes from the km/h field: 36.0 / 3.6 = 10 m/s. The knots field holds 3.6, which
    // would give about 1.85 m/s, so reading the wrong one would fail here.
    EXPECT_DOUBLE_EQ(pos.m_Speed, 10.0);
    d.Feed("$GPZDA,101011.00,01,02,2024,00,00*6A\r\n");
    EXPECT_EQ(pos.GetTime().GetYear(), 2024);
    // Day comes before month in ZDA, so 01,02 is the first of February.
    EXPECT_EQ(pos.GetTime().GetMonth(), 2);
}

TEST(KestrinNmea, TheBinaryModelsTakeNoGga)
{
    KsRig rig(kKsBinaryModel);
    rig.driver.Feed("$GPGGA,101010.00,4724.0000,N,00830.0000,E,4,12,0.8,450.0,M,48.0,M,1.5,0042*5A\r\n");
    // The sentence has all its fields and differs only in its hemispheres from one the NMEA model
    // accepts, so it is the model that keeps the latitude at zero.
    EXPECT_EQ(rig.driver.Working().m_Position.m_Position.m_Latitude, 0.0);
}

// The free space is 3937768 less the bytes used: 1000 leaves 3936768, 3937768 leaves exactly 0,
// and 4000000 would give -62232 and is held at 0. No command is awaited, yet the notice returns 1
// with verdict 0.
TEST(KestrinFiles, WrittenFileLeavesFreeMemoryNeverBelowZero)
{
    KsRig rig(kKsNmeaModel);
    const struct {
        const char* used;
        long long free;
    } cases[] = {{"1000", 3937768 - 1000}, {"4000000", 0}, {"3937768", 0}};
    for (const auto& c : cases) {
        int verdict = 2;
        EXPECT_EQ(rig.driver.Feed(std::string("WRITE FILE SUCCESSFUL ") + c.used + " BYTES\r\n", verdict), 1);
        EXPECT_EQ(verdict, 0);
        // Preset to -1, so that an expected free space of 0 cannot be met by a value that was
        // never written.
        long long free = -1, total = -1;
        ASSERT_EQ(rig.driver.Files().GetFreeSpace(free), 1);
        ASSERT_EQ(rig.driver.Files().GetTotalSpace(total), 1);
        EXPECT_EQ(free, c.free) << c.used;
        EXPECT_EQ(total, 3859968);
    }
}

TEST(KestrinNetwork, ModuleLinesAndTheRelayedSourceTable)
{
    KsRig rig(kKsNmeaModel);
    KsProbe& d = rig.driver;
    d.Feed("-GPRS- MODULE STARTING\r\n");
    EXPECT_EQ(d.GetNetworkReady(), 0);
    d.Feed("-GPRS- INIT OK\r\n");
    EXPECT_EQ(d.GetNetworkReady(), 1);
    // An entry put in beforehand, so that the zero count after the table's header line shows the
    // old list was emptied.
    d.Table().AddMountpoint(G2DataNTRIPMountpoint());
    d.SetPending("GET,NETWORK.MOUNTPOINTLIST");
    d.Feed("SOURCETABLE 200 OK\r\n");
    EXPECT_EQ(d.Table().GetCount(), 0);
    d.Feed("STR;MixedCase;Test;RTCM 3.2;1004(1);2;GPS;NET;CHE;47.40;8.50;1;0;gen;none;B;N;9600;\r\n");
    ASSERT_EQ(d.Table().GetCount(), 1);
    // The mount point keeps its case: the caster compares it exactly.
    EXPECT_EQ(d.Table().GetAt(0)->m_Mountpoint, CString(L"MixedCase"));
    d.Feed(KsReply("@GNSS,GET,NETWORK.MOUNTPOINTLIST,ERROR,3"));
    EXPECT_EQ(d.GetMountListError(), 3);
    // With no mount point list awaited, an STR line is ignored. The count stays at 1, which also
    // shows that the error reply did not empty the table.
    d.SetPending("");
    d.Feed("STR;Other;Test;RTCM 3.2;1004(1);2;GPS;NET;CHE;47.40;8.50;1;0;gen;none;B;N;9600;\r\n");
    EXPECT_EQ(d.Table().GetCount(), 1);
}

}   // namespace
