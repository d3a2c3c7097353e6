// The SET/GET receivers' parser: replies matched to the awaited command,
// the GET values it stores, the position, reference-station, satellite and
// inertial-sensor records.
#include "Xyz1Transcript.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace xyz1test;

TEST(Xyz1Parse, RepliesAnswerOnlyTheAwaitedCommand)
{
    // The result is 1 when the line ends the wait for the pending command. The verdict is 0 for
    // accepted and 1 for refused, and it stays 2 when the line gives none. Lines with different
    // texts share a checksum, so these cases do not test checksums.
    const struct {
        const char* pending;
        const char* line;
        int result, verdict;
    } cases[] = {
        {"SET,CUTOFF,10", "#SET,CUTOFF,OK*3A", 1, 0},
        {"SET,CUTOFF,10", "#SET,CUTOFF,ERROR*3A", 1, 1},
        {"set,cutoff,10", "#SET,CUTOFF,OK*3A", 1, 0},        // the command is compared in upper case
        {"SET,CUTOFF,10", "#set,CUTOFF,OK*3A", 0, 2},        // the reply keeps its case
        {"SET,CUTOFF,10", "#SET,cutoff,OK*3A", 0, 2},
        {"SET,CUTOFF,10", "#SET,POWEROFF,OK*3A", 0, 2},      // another key
        {"SET,CUTOFF,10", "#GET,CUTOFF,10*3A", 0, 2},
        {"GET,MODE", "#GET,MODE,ROVER*11", 1, 0},
        {"GET,GPS.BASE.POSITION", "#GET,GPS.BASE.POSITION,1,2,3*11", 1, 2},   // not stored: no verdict
        {"GET,MODE", "#GET,DATALINK,RADIO*11", 0, 2},
        {"LOG,GSA,ONTIME,1", "#LOG,GSA,OK*11", 1, 0},
        {"LOG,GSA,ONTIME,1", "#LOG,VTG,OK*11", 0, 2},
        {"UNLOG,ALL", "#UNLOG,ALL,OK*11", 1, 0},
        {"UNLOG,ALL", "#UNLOG,ALL,FAIL*11", 1, 1},
        {"PPK,MARKER-STOP", "#PPK,MARKER-START,OK*11", 1, 0},   // any PPK reply
        {"SAVECONFIG", "#SAVECONFIG,OK*11", 1, 0},
        {"SAVECONFIG", "#SAVECONFIG*11", 1, 1},
        {"", "#SET,CUTOFF,OK*3A", 0, 2},                          // nothing awaited
    };
    Xyz1Rig rig;
    for (const auto& c : cases) {
        rig.driver.SetPending(c.pending);
        // Feed leaves the verdict alone when it has none to give, so it must be reset to 2 before
        // each line.
        int verdict = 2;
        EXPECT_EQ(rig.driver.Feed(c.line, verdict), c.result) << c.pending << " / " << c.line;
        EXPECT_EQ(verdict, c.verdict) << c.pending << " / " << c.line;
    }
}

// One GET reply for its pending command: the verdict (2 none).
int Xyz1Get(Xyz1Rig& rig, const std::string& key, const std::string& value)
{
    // The pending command is set for each reply, because a GET value is taken just when its own
    // key is awaited.
    rig.driver.SetPending("GET," + key);
    int verdict = 2;
    rig.driver.Feed(Xyz1Reply("#GET," + key + "," + value), verdict);
    return verdict;
}

TEST(Xyz1Parse, GetValuesAreStoredByKey)
{
    Xyz1Rig rig;
    EXPECT_EQ(Xyz1Get(rig, "VERSION", "HW2.1,FW5.0.3,BD0917"), 0);
    EXPECT_EQ(Xyz1Get(rig, "SERIAL", "XA1234567"), 0);
    EXPECT_EQ(Xyz1Get(rig, "POWER.BATTERYLEVEL", "87"), 0);
    EXPECT_EQ(Xyz1Get(rig, "POWER.SOURCE", "BATTERY"), 0);
    EXPECT_EQ(Xyz1Get(rig, "MANUFACTUREDATE", "2024-03-01"), 0);
    // This is the driver's own store, gathered from five replies: VERSION fills three entries of
    // group B, and the power values go to group A.
    const G2DataHardware& hw = rig.driver.Texts();
    EXPECT_EQ(hw.m_GroupB[0], CString(L"XA1234567"));
    EXPECT_EQ(hw.m_GroupB[1], CString(L"HW2.1"));
    EXPECT_EQ(hw.m_GroupB[2], CString(L"FW5.0.3"));
    EXPECT_EQ(hw.m_GroupB[3], CString(L"BD0917"));
    EXPECT_EQ(hw.m_GroupB[4], CString(L"2024-03-01"));
    EXPECT_EQ(hw.m_GroupA[0], CString(L"BATTERY"));
    EXPECT_EQ(hw.m_GroupA[1], CString(L"87"));
    EXPECT_EQ(Xyz1Get(rig, "VERSION", "HW2.1,FW5.0.3"), 1);   // a missing value field

    // The antenna's a, b, c, d become A = c + b, B = d + b, C = -b, D = a.
    EXPECT_EQ(Xyz1Get(rig, "ANTENNA", "HX-CSX601A,65.0,0.5,90.2,92.9"), 0);
    double values[4];
    rig.driver.GetAntennaValues(values);
    // Traced from the reply: 90.2 + 0.5 = 90.7 and 92.9 + 0.5 = 93.4, then -0.5 and 65.0.
    EXPECT_DOUBLE_EQ(values[0], 90.7);
    EXPECT_DOUBLE_EQ(values[1], 93.4);
    EXPECT_DOUBLE_EQ(values[2], -0.5);
    EXPECT_DOUBLE_EQ(values[3], 65.0);
    // With the last number missing the reply is refused as a whole, and the values stored before
    // it stay.
    EXPECT_EQ(Xyz1Get(rig, "ANTENNA", "HX-CSX601A,65.0,0.5,90.2"), 1);
    rig.driver.GetAntennaValues(values);
    EXPECT_DOUBLE_EQ(values[0], 90.7);

    // Used and total bytes become total and free kilobytes.
    EXPECT_EQ(Xyz1Get(rig, "DISKINFO", "1048576,8589934592"), 0);
    // The total in bytes, 8589934592, does not fit in 32 bits, hence the wide type.
    long long total = 0, free = 0;
    EXPECT_EQ(rig.driver.Files().GetTotalSpace(total), 1);
    EXPECT_EQ(rig.driver.Files().GetFreeSpace(free), 1);
    // 8589934592 / 1024 = 8388608 total. Used is 1048576 / 1024 = 1024, so free is 8388608 - 1024
    // = 8387584.
    EXPECT_EQ(total, 8388608);
    EXPECT_EQ(free, 8387584);
    EXPECT_EQ(Xyz1Get(rig, "DISKINFO", "1048576"), 1);

    // Fields one, three, four and seven are enabled and give four bits, 0x74 together. The empty
    // sixth field adds nothing and is no error.
    EXPECT_EQ(Xyz1Get(rig, "SATELLITESYSTEM", "ENABLE,DISABLE,ENABLE,ENABLE,DISABLE,,ENABLE"), 0);
    EXPECT_EQ(rig.driver.GetConstellationMask(), 4 | 0x20 | 0x10 | 0x40);
    EXPECT_EQ(Xyz1Get(rig, "SATELLITESYSTEM", "ENABLE,ENABLE,ENABLE,ENABLE,ENABLE"), 1);
    // Unlike the antenna values, the mask does not survive a short reply: the earlier 0x74 is gone
    // and 0 remains, although all five fields said ENABLE.
    EXPECT_EQ(rig.driver.GetConstellationMask(), 0);

    EXPECT_EQ(Xyz1Get(rig, "MODE", "ROVER"), 0);
    EXPECT_EQ(Xyz1Get(rig, "DATALINK", "NETWORK"), 0);
    EXPECT_EQ(rig.driver.GetModeText(), CString(L"ROVER"));
    EXPECT_EQ(rig.driver.GetDataLinkText(), CString(L"NETWORK"));

    EXPECT_EQ(Xyz1Get(rig, "MOUNTPOINTLIST", "0,caster.example.org,2101,user,RTCM32|VRS_CMR|NEAR"), 0);
    G2DataNTRIPSourcetable& table = rig.driver.Table();
    // The bars split the last field into three entries; the fields before it are not mount points.
    // ASSERT keeps GetAt from reaching past a shorter list.
    ASSERT_EQ(table.GetCount(), 3);
    EXPECT_EQ(table.GetAt(0)->m_Mountpoint, CString(L"RTCM32"));
    EXPECT_EQ(table.GetAt(2)->m_Identifier, CString(L"NEAR"));
}

TEST(Xyz1Parse, FeaturesAddTheReceiversLinksAndTheSensor)
{
    // LinkModes is a set of bits in which 1 stands for "none". Any added link clears it: 3 with
    // MOBILE loses 1, keeps 2 and gains 8, which gives 0xA. Bits already set stay, as 0x400 does
    // in the last case. INS switches tilt on.
    const struct {
        int before;
        const char* value;
        int after, tilt;
    } cases[] = {
        {1, "RADIO,MOBILE,BLUETOOTH,EXSERIAL,INS", 0x40E, 1},
        {1, "GNSS", 1, 0},                       // nothing added: "none" stays
        {3, "MOBILE", 0xA, 0},
        {1 | 0x400, "RADIO", 0x404, 0},
    };
    for (const auto& c : cases) {
        Xyz1Rig rig;
        // The starting links must be in the model before the reply arrives, because the parser
        // merges into them.
        rig.config.ChangeActiveModel([&](GNSSModelRecord& m) { m.LinkModes = c.before; });
        EXPECT_EQ(Xyz1Get(rig, "FEATURES", c.value), 0);
        EXPECT_EQ(rig.config.CopyActiveModel().LinkModes, c.after) << c.value;
        EXPECT_EQ(rig.driver.GetTiltAvailable(), c.tilt) << c.value;
    }
}

TEST(Xyz1Parse, RadioChannelsProtocolsAndPower)
{
    Xyz1Rig rig;
    // The fields are selected channel, selected protocol, power, model and firmware, then the
    // frequencies and the protocols as lists split by bars. Channels count from 1, so channel 2 is
    // 455.05.
    EXPECT_EQ(Xyz1Get(rig, "RADIO", "2,10,HIGH,HDL-460,V2.3,438.125|455.05|463.5,0|10|23|99"), 0);
    G2DataRadioConfig& radio = rig.driver.Radio();
    EXPECT_EQ(radio.m_ModelValue, CString(L"HDL-460"));
    EXPECT_EQ(radio.m_FirmwareValue, CString(L"V2.3"));
    ASSERT_EQ(radio.m_Channels.GetCount(), 3);
    EXPECT_EQ(radio.m_Channels.GetAt(0)->m_Name, CString(L"1: 438.1250MHz"));
    EXPECT_EQ(radio.m_Channels.GetAt(1)->m_Name, CString(L"2: 455.0500MHz"));
    EXPECT_EQ(radio.GetSelectedChannel(), 2);
    // The reply gives megahertz and the driver answers in hertz: 455.05 becomes 455050000. The
    // half hertz allows for rounding.
    EXPECT_NEAR(radio.GetSelectedFrequency(), 455050000.0, 0.5);
    ASSERT_EQ(radio.m_Protocols.GetCount(), 4);
    EXPECT_EQ(radio.m_Protocols.GetAt(1)->m_Name, CString(L"Ardeno 19200"));
    EXPECT_EQ(radio.m_Protocols.GetAt(2)->m_Name, CString(L"SATEL-4FSK"));
    // The unknown protocol 99 stays in the list with an empty name, so its value is not lost.
    EXPECT_EQ(radio.m_Protocols.GetAt(3)->m_Name, CString(L""));
    EXPECT_EQ(radio.m_Protocols.GetSelectedValue(-1), 10);
    EXPECT_EQ(radio.m_Powers.GetSelectedValue(-1), 1);
    // Empty lists are valid and replace the old ones, so the three channels from before must be
    // gone.
    EXPECT_EQ(Xyz1Get(rig, "RADIO", "1,0,LOW,HDL-460,V2.3,,"), 0);
    EXPECT_EQ(radio.m_Channels.GetCount(), 0);
    EXPECT_EQ(radio.m_Powers.GetSelectedValue(-1), 0);
    // The two list fields may be empty but not absent.
    EXPECT_EQ(Xyz1Get(rig, "RADIO", "1,0,LOW,HDL-460"), 1);
}

// A "#BESTPOSA" log with the given status and type.
std::string Xyz1BestPos(const std::string& status, const std::string& type)
{
    // The header ends at the semicolon, and the solution status and type are the first two fields
    // after it. The checksum is the same for every status and type.
    return "#BESTPOSA,COM1,0,55.0,FINESTEERING,2300,345600.500,02000000,b1f6,16248;" + status + "," + type +
           ",45.50000000000,-73.25000000000,120.3000,-32.1000,WGS84,0.0123,0.0098,0.0250,\"117\",1.000,0.000,18,16,"
           "16,16,00,21,3f,37*12345678";
}

TEST(Xyz1Parse, BestPosTypesAndStatus)
{
    // The status is decided before the type: NARROW_INT without SOL_COMPUTED gives 2, no solution,
    // just as the type NONE does.
    const struct {
        const char* status;
        const char* type;
        int solution;
    } cases[] = {
        {"SOL_COMPUTED", "FIXEDPOS", 8},          {"SOL_COMPUTED", "SINGLE", 8},
        {"SOL_COMPUTED", "PSRDIFF", 32},          {"SOL_COMPUTED", "NARROW_FLOAT", 0x800},
        {"SOL_COMPUTED", "IONOFREE_FLOAT", 0x800}, {"SOL_COMPUTED", "L1_INT", 0x8000},
        {"SOL_COMPUTED", "NARROW_INT", 0x8000},   {"SOL_COMPUTED", "SBAS", 64},
        {"SOL_COMPUTED", "PPP_CONVERGING", 0x400}, {"SOL_COMPUTED", "PPP", 0x1000},
        {"SOL_COMPUTED", "PPP_BASIC_CONVERGING", 0x100}, {"SOL_COMPUTED", "PPP_BASIC", 0x200},
        {"SOL_COMPUTED", "NONE", 2},              {"INSUFFICIENT_OBS", "NARROW_INT", 2},
    };
    for (const auto& c : cases) {
        // A new rig for each case keeps an earlier fix from passing for a later one.
        Xyz1Rig rig;
        rig.driver.Feed(Xyz1BestPos(c.status, c.type));
        const auto data = std::make_unique<G2Data>();
        ASSERT_EQ(rig.driver.GetCurrentData(*data), 1);
        const G2DataPosition& pos = data->m_Position;
        EXPECT_EQ(pos.m_SolutionType, c.solution) << c.status << " " << c.type;
        if (c.solution == 2)
            continue;
        EXPECT_DOUBLE_EQ(pos.m_Position.m_Latitude, 45.5);
        EXPECT_DOUBLE_EQ(pos.m_Position.m_Longitude, -73.25);
        // The height and the undulation add up to 120.3 - 32.1 = 88.2 above the ellipsoid; taking
        // off the antenna height brings it down to the point on the ground. The sum is not exact
        // in binary, hence the tolerance.
        EXPECT_NEAR(pos.m_Position.m_Height, 120.3 - 32.1 - rig.config.GetAntennaHeight(1), 1e-9);
        EXPECT_DOUBLE_EQ(pos.m_Position.m_SigmaHeight, 0.025);
        EXPECT_EQ(data->m_Correction.m_StationId, CString(L"117"));
        // The log carries 18 and then 16; the second is the number used in the solution.
        EXPECT_EQ(data->m_Satellites.m_UsedCount, 16);
        // The log's time is 345600.5 seconds of the week, and the half second is dropped.
        EXPECT_EQ(pos.GetTime(), G2Base::GpsTimeToDateTime(2300, 345600.0));
    }
}

TEST(Xyz1Parse, RefStationGivesTheReferencePosition)
{
    Xyz1Rig rig;
    // X, Y, Z of 45.5 N 73.25 W 101.8 m; the expected values are
    // cs2cs EPSG:4978 EPSG:4979 of the same three numbers.
    rig.driver.Feed("#REFSTATIONA,COM1,0,60.5,FINESTEERING,2300,345600.000,02000000,4e46,16248;00000000,"
                    "1290600.1065,-4288194.6677,4526541.8147,0,RTCA,\"117\"*12345678");
    const G2DataPosGeod& station = rig.driver.Working().m_Correction.m_StationPosition;
    // A tolerance of 1e-8 degrees is about a millimetre on the ground, in line with the 1e-3
    // metres allowed for the height.
    EXPECT_NEAR(station.m_Latitude, 45.5000000001, 1e-8);
    EXPECT_NEAR(station.m_Longitude, -73.2500000004, 1e-8);
    EXPECT_NEAR(station.m_Height, 101.7999611674, 1e-3);
}

TEST(Xyz1Parse, SatellitesInViewAndUsed)
{
    Xyz1Rig rig;
    // The systems by number; 100 keeps the default.
    rig.driver.Feed("$GPSAU,1,1,3,1,65,262*00");
    // This is message 1 of 2 with 8 satellites announced. The values come in threes of number,
    // elevation and azimuth, so six satellites arrive here and two in the second message.
    rig.driver.Feed("$GPSAV,2,1,8,1,45,120,65,30,200,100,10,10,161,50,300,262,60,40,331,70,80*00");
    G2DataSatelliteList& list = rig.driver.Working().m_Satellites;
    const int systems[][2] = {{1, 4}, {65, 8}, {100, 2}, {161, 0x20}, {262, 0x10}, {331, 0x100}};
    EXPECT_EQ(list.GetCount(), 6);
    // The search goes by satellite number, so the test does not depend on the order of the list.
    for (int i = 0; i < list.GetCount(); ++i)
        for (const auto& s : systems)
            if (list.GetAt(i)->m_Number == s[0])
                EXPECT_EQ(list.GetAt(i)->m_System, s[1]) << s[0];
    // The used marks come with the last message of the cycle.
    auto used = [&](int number) {
        for (int i = 0; i < list.GetCount(); ++i)
            if (list.GetAt(i)->m_Number == number)
                return list.GetAt(i)->m_Used;
        // An unlisted satellite gives -1, so it cannot pass for an unused one.
        return -1;
    };
    // The used numbers are already known from the SAU message, but the marks wait until message 2
    // completes the cycle.
    EXPECT_EQ(used(1), 0);
    rig.driver.Feed("$GPSAV,2,2,8,25,45,120,26,30,200*00");
    EXPECT_EQ(list.GetCount(), 8);
    EXPECT_EQ(used(1), 1);
    EXPECT_EQ(used(65), 1);
    EXPECT_EQ(used(262), 1);
    EXPECT_EQ(used(161), 0);
    // Message 1 starts the list afresh.
    rig.driver.Feed("$GPSAV,1,1,1,7,45,120*00");
    EXPECT_EQ(list.GetCount(), 1);
}

// An SAU message carrying the numbers from `first` on (18 at most, fewer for
// the last message of `total`).
std::string Xyz1Sau(int messages, int number, int total, int first)
{
    std::string line = "$GPSAU," + std::to_string(messages) + "," + std::to_string(number) + "," +
                       std::to_string(total);
    // With 40 in three messages the last carries 40 - 36 = 4 numbers; with 150 in nine it carries
    // 150 - 144 = 6.
    const int carried = number == messages ? total - (messages - 1) * 18 : 18;
    for (int n = 0; n < carried; ++n)
        line += "," + std::to_string(first + n);
    return line + "*00";
}

TEST(Xyz1Parse, UsedSatelliteCyclesStayWithinTheListsRoom)
{
    Xyz1Rig rig;
    rig.driver.Feed(Xyz1Sau(3, 1, 40, 1));
    rig.driver.Feed(Xyz1Sau(3, 2, 40, 19));
    // Numbers gather from message to message, 18 + 18 = 36, without waiting for the cycle to end.
    EXPECT_EQ(rig.driver.GetUsedCount(), 36);
    rig.driver.Feed(Xyz1Sau(3, 3, 40, 37));
    EXPECT_EQ(rig.driver.GetUsedCount(), 40);
    EXPECT_EQ(rig.driver.GetUsedAt(39), 40);
    // A cycle that announces 150: the list keeps its first 100.
    for (int m = 1; m <= 9; ++m)
        rig.driver.Feed(Xyz1Sau(9, m, 150, 1 + (m - 1) * 18));
    // Five messages bring 90 numbers, so the limit of 100 falls inside the sixth and the parser
    // has to stop partway through it. The later messages must add nothing.
    EXPECT_EQ(rig.driver.GetUsedCount(), G2XYZ1::kUsedRoom);
    EXPECT_EQ(rig.driver.GetUsedAt(99), 100);
    // Cycles whose first message is lost keep the list within its room too.
    for (int m = 2; m <= 9; ++m)
        rig.driver.Feed(Xyz1Sau(9, m, 150, 1));
    // Without message 1 nothing empties the list, so these numbers meet one that is already full.
    EXPECT_EQ(rig.driver.GetUsedCount(), G2XYZ1::kUsedRoom);
    // Message 1 always empties the list.
    rig.driver.Feed(Xyz1Sau(1, 1, 2, 5));
    EXPECT_EQ(rig.driver.GetUsedCount(), 2);
}

TEST(Xyz1Parse, DilutionAndVelocity)
{
    Xyz1Rig rig;
    // Seven satellites and five empty places make up the twelve slots. The empty ones must be
    // counted, or the three dilution values would be read from the wrong fields.
    rig.driver.Feed("$GNGSA,A,3,01,03,06,11,17,19,22,,,,,,1.8,0.9,1.5*00");
    // The speed comes from the km/h field: 36.0 / 3.6 = 10.0 metres per second. The knots field
    // holds 0.10, which does not agree, so reading it by mistake would fail the check.
    rig.driver.Feed("$GPVTG,87.5,T,,M,0.10,N,36.0,K,A*00");
    const G2Data& data = rig.driver.Working();
    EXPECT_DOUBLE_EQ(data.m_Satellites.m_Pdop, 1.8);
    EXPECT_DOUBLE_EQ(data.m_Satellites.m_Hdop, 0.9);
    EXPECT_DOUBLE_EQ(data.m_Satellites.m_Vdop, 1.5);
    EXPECT_DOUBLE_EQ(data.m_Position.m_Course, 87.5);
    EXPECT_DOUBLE_EQ(data.m_Position.m_Speed, 10.0);
}

TEST(Xyz1Parse, InertialRecordsTiltThePoleAndEndTheCalibration)
{
    Xyz1Rig rig;
    // Tilt needs both sides: the profile asks for it here and the FEATURES reply offers the
    // sensor. Both must be in place before ConfigureReceiver, and calibration starts after it.
    rig.profile->Tilt.Enable = 1;
    rig.AcceptAll({{"FEATURES", "INS"}});
    ASSERT_EQ(rig.driver.ConfigureReceiver(), 1);
    ASSERT_EQ(rig.driver.StartImuCalibration(), 1);
    EXPECT_EQ(rig.driver.IsCalibrating(), 1);
    // The last field is the sensor's state. With 1 the record gives no solution yet and the user
    // is told to shake the instrument; the same record with 1024 is taken as a solution.
    rig.driver.Feed("$INS.NAVI,1,45.5,-73.25,101.8,0,0,0,0.1,-0.2,0.5,0,0,0,0,0,0,0,0,1*00");
    EXPECT_EQ(rig.Fix().m_Message,
              CString(L"Shake the instrument back and forth to initialize orientation."));
    rig.driver.Feed("$INS.CAL,1,2,10,20,30,40,0*00");
    // The sum covers the four progress values: 10 + 20 + 30 + 40 = 100.
    EXPECT_EQ(rig.driver.GetCalibrationProgressSum(), 100);
    // The first solution record is taken, the angles in the receiver's sense.
    rig.driver.Feed("$INS.NAVI,1,45.5,-73.25,101.8,0,0,0,0.1,-0.2,0.5,0,0,0,0,0,0,0,0,1024*00");
    EXPECT_EQ(rig.driver.IsInsNavigating(), 1);
    const G2DataPosition fix = rig.Fix();
    // The angles arrive in radians and are stored in degrees. Both tilts change sign, so 0.1
    // becomes about -5.73 and -0.2 about 11.46, while the azimuth keeps its sign.
    EXPECT_NEAR(fix.m_TiltAngleX, -0.1 * 180.0 / M_PI, 1e-9);
    EXPECT_NEAR(fix.m_TiltAngleY, 0.2 * 180.0 / M_PI, 1e-9);
    EXPECT_NEAR(fix.m_Azimuth, 0.5 * 180.0 / M_PI, 1e-9);
    EXPECT_DOUBLE_EQ(fix.m_Compensated.m_Latitude, 45.5);
    // While the sensor navigates the fix comes from its records.
    rig.driver.Feed(Xyz1BestPos("SOL_COMPUTED", "NARROW_INT"));
    // The log carries latitude 45.5, so the 0.0 still found here shows that it was passed over.
    EXPECT_DOUBLE_EQ(rig.driver.Working().m_Position.m_Position.m_Latitude, 0.0);
    // The end is sent by the heartbeat thread, not by the reader.
    rig.driver.Feed("$INS.CAL,OK*00");
    // The calibration ends for the driver as soon as the OK record is read, before the command
    // that tells the receiver so has gone out.
    EXPECT_EQ(rig.driver.IsCalibrating(), 0);
    EXPECT_TRUE(Xyz1Has(rig.clock.Beats(1), "SET,INS.INSTALLANGLE,CANCLE"));
}

}   // namespace
