// The GNSS profile record and the configuration object: constructed and
// reset values, what a reset keeps, copies, the profile list and its
// selections, the tolerance lines of the raw file and the lock the drivers'
// copies are taken under.
#include "GPSConfig.h"

#include "LangbaseTestSupport.h"
#include "LoadStr.h"
#include "G2Data.h"
#include "TDSRaw.h"

#include "../../../raw/tests/RawTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <thread>

namespace {

using Getter = std::function<double(const structProfileG2&)>;

class ProfileRecordTest : public LangbaseTest {};

// Every field whose constructed and reset values the record fixes, the
// tolerance sets included; the texts and ports below.
TEST_F(ProfileRecordTest, ConstructedAndResetValues)
{
    const structProfileG2 constructed;
    CGPSConfig config;
    const structProfileG2& reset = *config.GetActiveProfile();
    const struct {
        const char* field;
        Getter get;
        double made;
        double afterReset;
    } rows[] = {
        {"Model", [](const structProfileG2& p) { return double(p.Model); }, 0x400001, 0x400001},
        {"Mode", [](const structProfileG2& p) { return double(p.Mode); }, 1, 1},
        {"PortID", [](const structProfileG2& p) { return double(p.PortID); }, 0, 0},
        {"Port.Port", [](const structProfileG2& p) { return double(p.Port.Port); }, 1, 1},
        {"Port.Baud", [](const structProfileG2& p) { return double(p.Port.Baud); }, 9600, 38400},
        {"Port.DataBits", [](const structProfileG2& p) { return double(p.Port.DataBits); }, 8, 8},
        {"Antenna.Model", [](const structProfileG2& p) { return double(p.Antenna.Model); }, 0, 0},
        {"PositionUpdateRate", [](const structProfileG2& p) { return double(p.PositionUpdateRate); }, 1, 1},
        {"Reference.ID", [](const structProfileG2& p) { return double(p.Reference.ID); }, -1, -1},
        {"Correction.Mode", [](const structProfileG2& p) { return double(p.Correction.Mode); }, 1, 1},
        {"Correction.Port.Baud", [](const structProfileG2& p) { return double(p.Correction.Port.Baud); }, 9600, 38400},
        {"Correction.Message", [](const structProfileG2& p) { return double(p.Correction.Message); }, 4, 4},
        {"Correction.MsgRTCM", [](const structProfileG2& p) { return double(p.Correction.MsgRTCM); }, 1, 1},
        {"Radio.Model", [](const structProfileG2& p) { return double(p.Radio.Model); }, 1, 1},
        {"Mobile.Model", [](const structProfileG2& p) { return double(p.Mobile.Model); }, 1, 1},
        {"Mobile.Mode", [](const structProfileG2& p) { return double(p.Mobile.Mode); }, 1, 1},
        {"Mobile.DialDelay", [](const structProfileG2& p) { return double(p.Mobile.DialDelay); }, 1, 1},
        {"Mobile.DialRetry", [](const structProfileG2& p) { return double(p.Mobile.DialRetry); }, 3, 3},
        {"GSM.UMTS", [](const structProfileG2& p) { return double(p.GSM.UMTS); }, 1, 0},
        {"Internet.Mode", [](const structProfileG2& p) { return double(p.Internet.Mode); }, 8, 8},
        {"WiFi.Mode", [](const structProfileG2& p) { return double(p.WiFi.Mode); }, 8, 8},
        {"DynamicDNS.Provider", [](const structProfileG2& p) { return double(p.DynamicDNS.Provider); }, 1, 1},
        {"DynamicDNS.ConnectionsMax", [](const structProfileG2& p) { return double(p.DynamicDNS.ConnectionsMax); }, 5, 5},
        {"LBandDatum.DatumRefYear", [](const structProfileG2& p) { return double(p.LBandDatum.DatumRefYear); }, 2000, 2000},
        {"OmniSTAR.Mode", [](const structProfileG2& p) { return double(p.OmniSTAR.Mode); }, 1, 1},
        {"RawLogging.Rate", [](const structProfileG2& p) { return double(p.RawLogging.Rate); }, 16, 16},
        {"Selected_Tolerance", [](const structProfileG2& p) { return double(p.Selected_Tolerance); }, 0, 0},
        {"AutoRecord.Mode", [](const structProfileG2& p) { return double(p.AutoRecord.Mode); }, 1, 1},
        {"AutoRecord.Distance", [](const structProfileG2& p) { return p.AutoRecord.Distance; }, 5.0, 5.0},
        {"AutoRecord.Time", [](const structProfileG2& p) { return double(p.AutoRecord.Time); }, 5, 5},
        {"Tilt.Enable", [](const structProfileG2& p) { return double(p.Tilt.Enable); }, 1, 1},
        {"Tilt.TiltCompensated", [](const structProfileG2& p) { return double(p.Tilt.TiltCompensated); }, 1, 1},
        {"Tilt.TiltRejectValue", [](const structProfileG2& p) { return p.Tilt.TiltRejectValue; }, 0.5, 0.5},
        {"Tilt.MagneticDeclinationComputed",
         [](const structProfileG2& p) { return double(p.Tilt.MagneticDeclinationComputed); }, 1, 1},
        {"Tilt.MagneticFieldMax", [](const structProfileG2& p) { return p.Tilt.MagneticFieldMax; }, 70.0, 70.0},
        {"RTCMTransformation.UseGeoid", [](const structProfileG2& p) { return double(p.RTCMTransformation.UseGeoid); }, 1, 1},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(r.get(constructed), r.made) << r.field;
        EXPECT_EQ(r.get(reset), r.afterReset) << r.field;
    }
    // The tolerance sets: one set three times when made, three kinds after
    // a reset.
    const struct {
        UINT name;
        int solution;
        double deviation;
    } sets[] = {{26512, 8, 5.0}, {26518, 2048, 0.1}, {26520, 0x8000, 0.03}};
    for (int i = 0; i < 3; ++i) {
        const ProfileTolerance& made = constructed.Tolerances[i];
        EXPECT_EQ(made.Solution, 2);
        EXPECT_EQ(made.StdDevHorz, 5.0);
        EXPECT_TRUE(made.Description.IsEmpty());
        EXPECT_EQ(made.PPTime4SV + made.PPTime8SV, 40);
        const ProfileTolerance& t = reset.Tolerances[i];
        EXPECT_EQ(t.Description, CString(CLoadStr(sets[i].name))) << i;
        EXPECT_FALSE(t.Description.IsEmpty());
        EXPECT_EQ(t.Solution, sets[i].solution) << i;
        EXPECT_EQ(t.StdDevHorz, sets[i].deviation) << i;
        EXPECT_EQ(t.StdDevVert, sets[i].deviation) << i;
        EXPECT_EQ(t.RealTime, 1);
        EXPECT_EQ(t.Observations, 5);
        EXPECT_EQ(t.PDOP, 4.0);
        EXPECT_EQ(t.CorrectionAge, 5.0);
        EXPECT_EQ(t.PPTime5SV, 25);
    }
    const DepthSounderSettings& sounder = constructed.DepthSounder;
    EXPECT_EQ(sounder.Port.Port, 1);
    EXPECT_EQ(sounder.Port.Baud, 9600);
    EXPECT_EQ(sounder.AutoConnect + sounder.Model + sounder.Unit + sounder.Frequency, 0);
}

// A reset keeps the antenna height and the user antenna, the serial relay,
// the service labels, dynamic DNS, the L-band source flags, the NMEA rates,
// the RTCM transformation switches and the echo sounder; all else resets.
TEST_F(ProfileRecordTest, ResetKeepsItsFields)
{
    CGPSConfig config;
    structProfileG2& p = *config.GetActiveProfile();
    p.Antenna.Height = 1.8;
    p.Antenna.User0APCL1 = 61.0;
    p.Antenna.User0OffsetDesc = L"Bottom of mount";
    p.Antenna.User0OffsetHorz = 80.0;
    p.Antenna.User0OffsetVert = 12.0;
    p.Antenna.Model = 123;
    p.SerialRTK.Port = 7;
    ASSERT_TRUE(SetProfileText(p.NTRIP.Description, "Caster A"));
    ASSERT_TRUE(SetProfileText(p.NTRIP.IPAddress, "caster.example.org"));
    ASSERT_TRUE(SetProfileText(p.Network.Description, "Server B"));
    ASSERT_TRUE(SetProfileText(p.intRTK.Description, "Service C"));
    ASSERT_TRUE(SetProfileText(p.DynamicDNS.HostName, "base.example.org"));
    p.DynamicDNS.ConnectionsMax = 9;
    p.Corvalux.SourceAutoSwitch = 1;
    p.Corvalux.SourceMP = 3;
    p.Corvalux.BeamFrequency = 1545.5;
    p.NMEA.GGA = 16;
    p.RTCMTransformation.Enable = 1;
    p.DepthSounder.AutoConnect = 1;
    p.DepthSounder.WaterElevationValue = 2.5;
    p.Description = L"Mine";
    p.GSM.UMTS = 1;
    config.InitProfileDefaults();

    EXPECT_EQ(p.Antenna.Height, 1.8);
    EXPECT_EQ(p.Antenna.User0APCL1, 61.0);
    EXPECT_EQ(p.Antenna.User0OffsetDesc, CString(L"Bottom of mount"));
    EXPECT_EQ(p.Antenna.User0OffsetHorz, 80.0);
    EXPECT_EQ(p.Antenna.User0OffsetVert, 12.0);
    EXPECT_EQ(p.SerialRTK.Port, 7);
    EXPECT_STREQ(p.NTRIP.Description, "Caster A");
    EXPECT_STREQ(p.Network.Description, "Server B");
    EXPECT_STREQ(p.intRTK.Description, "Service C");
    EXPECT_STREQ(p.DynamicDNS.HostName, "base.example.org");
    EXPECT_EQ(p.DynamicDNS.ConnectionsMax, 9);
    EXPECT_EQ(p.Corvalux.SourceAutoSwitch, 1);
    EXPECT_EQ(p.Corvalux.SourceMP, 3);
    EXPECT_EQ(p.NMEA.GGA, 16);
    EXPECT_EQ(p.RTCMTransformation.Enable, 1);
    EXPECT_EQ(p.DepthSounder.AutoConnect, 1);
    EXPECT_EQ(p.DepthSounder.WaterElevationValue, 2.5);
    // Reset.
    EXPECT_EQ(p.Antenna.Model, 0);
    EXPECT_STREQ(p.NTRIP.IPAddress, "");
    EXPECT_EQ(p.Corvalux.BeamFrequency, 0.0);
    EXPECT_TRUE(p.Description.IsEmpty());
    EXPECT_EQ(p.GSM.UMTS, 0);
}

// A copy is exact, text buffers included, onto itself and onto a profile
// with longer texts; a text that does not fit its field is refused whole.
TEST(ProfileRecord, CopiesAndBoundedTexts)
{
    structProfileG2 source;
    source.Description = L"Rover";
    ASSERT_TRUE(SetProfileText(source.NTRIP.Password, "pw"));
    ASSERT_TRUE(SetProfileText(source.Mobile.ATDial, "ATD*99#"));
    source.Port.BluetoothName = L"GNSS 7";
    source.Tolerances[2].Description = L"Fine";

    structProfileG2 longer;
    longer.Description = L"A much longer profile name";
    ASSERT_TRUE(SetProfileText(longer.NTRIP.Password, std::string(99, 'x').c_str()));
    ASSERT_TRUE(SetProfileText(longer.Mobile.ATDial, std::string(69, 'y').c_str()));
    longer = source;
    structProfileG2& alias = longer;
    longer = alias;
    EXPECT_EQ(longer.Description, CString(L"Rover"));
    EXPECT_EQ(std::memcmp(longer.NTRIP.Password, source.NTRIP.Password, sizeof source.NTRIP.Password), 0);
    EXPECT_EQ(std::memcmp(longer.Mobile.ATDial, source.Mobile.ATDial, sizeof source.Mobile.ATDial), 0);
    EXPECT_EQ(longer.Port.BluetoothName, CString(L"GNSS 7"));
    EXPECT_EQ(longer.Tolerances[2].Description, CString(L"Fine"));

    PortSettings to;
    CopyPortSettings(to, source.Port);
    EXPECT_EQ(to, source.Port);

    // 99 bytes fit a field of 100; 100 do not, and the field keeps its text.
    char field[100] = "kept";
    EXPECT_FALSE(SetProfileText(field, std::string(100, 'p').c_str()));
    EXPECT_STREQ(field, "kept");
    EXPECT_TRUE(SetProfileText(field, std::string(99, 'p').c_str()));
    EXPECT_EQ(std::strlen(field), 99u);
    // Wide texts are stored as UTF-8, counted in bytes.
    char small[4] = {};
    EXPECT_FALSE(SetProfileText(small, CString(L"\u00e9\u00e9")));
    EXPECT_TRUE(SetProfileText(small, CString(L"\u00e9")));
    EXPECT_EQ(ProfileText(small), CString(L"\u00e9"));
}

// ---- The object ------------------------------------------------------------------------

class ConfigObjectTest : public LangbaseTest {};

TEST_F(ConfigObjectTest, ListSelectionAndSaving)
{
    CGPSConfig config;
    EXPECT_EQ(config.AddProfile(CString(L"Base"), 16), 0);
    config.GetActiveProfile()->Model = 0x00800008;
    EXPECT_EQ(config.AddProfile(CString(L"Rover"), 4), 1);
    EXPECT_EQ(config.GetSelected(16), 0);
    EXPECT_EQ(config.GetSelected(4), 1);
    EXPECT_EQ(config.GetActiveModel()->ModelId, 0x00800008u);

    // Renamed, the active profile no longer matches its entry: nothing is
    // written back. With its name, it is.
    config.GetActiveProfile()->Description = L"Rover 2";
    config.GetActiveProfile()->PortID = 3;
    config.SaveActiveProfile();
    EXPECT_EQ(config.GetProfile(1)->PortID, 0);
    EXPECT_EQ(config.GetProfile(1)->Description, CString(L"Rover"));
    config.GetActiveProfile()->Description = L"Rover";
    config.SaveActiveProfile();
    EXPECT_EQ(config.GetProfile(1)->PortID, 3);

    // A position beyond the list changes neither the active profile nor the
    // selections, but the model is chosen again from the active profile.
    config.GetActiveModel()->ModelId = 0;
    EXPECT_EQ(config.SelectProfile(7), 0x00800008u);
    EXPECT_EQ(config.GetActiveProfile()->Description, CString(L"Rover"));
    EXPECT_EQ(config.GetSelected(4), 1);
    EXPECT_EQ(config.GetActiveModel()->ModelId, 0x00800008u);

    // "Selected_Rover" beyond the list: activating the kind changes nothing.
    config.SetSelected(4, 5);
    config.ActivateSelectedProfile(4);
    EXPECT_EQ(config.GetActiveProfile()->PortID, 3);
    config.ActivateSelectedProfile(16);
    EXPECT_EQ(config.GetActiveProfile()->Description, CString(L"Base"));
}

// "Demo" on the generic NMEA model is stored under the demo profile's text;
// on any other model the name stays.
TEST_F(ConfigObjectTest, DemoProfileName)
{
    const CString demo(CLoadStr(16542));
    ASSERT_FALSE(demo.IsEmpty());
    CGPSConfig config;
    config.AddProfile(CString(L"Demo"), 32);
    EXPECT_EQ(config.GetProfile(0)->Description, demo);
    config.GetActiveProfile()->Model = 0x00800008;
    config.AddProfile(CString(L"Demo"), 32);
    EXPECT_EQ(config.GetProfile(1)->Description, CString(L"Demo"));
}

// The drivers' copies are taken under the lock: a copy taken before a page
// changes the profile keeps what it held, and copies taken while the user
// interface switches profiles are never half of one and half of another.
TEST_F(ConfigObjectTest, DriversReadCopies)
{
    CGPSConfig config;
    SetProfileText(config.GetActiveProfile()->NTRIP.CasterMountpoint, "MOUNT_A");
    config.AddProfile(CString(L"A"), 4);
    SetProfileText(config.GetActiveProfile()->NTRIP.CasterMountpoint, "MOUNT_B_LONGER");
    config.AddProfile(CString(L"B"), 4);

    const auto held = config.CopyActiveProfile();
    config.SelectProfile(0);
    EXPECT_EQ(held->Description, CString(L"B"));
    EXPECT_STREQ(held->NTRIP.CasterMountpoint, "MOUNT_B_LONGER");

    std::atomic<bool> stop{false};
    std::atomic<int> torn{0}, copies{0};
    std::thread driver([&] {
        while (!stop.load()) {
            const auto p = config.CopyActiveProfile();
            const bool a = p->Description == L"A" && std::strcmp(p->NTRIP.CasterMountpoint, "MOUNT_A") == 0;
            const bool b = p->Description == L"B" && std::strcmp(p->NTRIP.CasterMountpoint, "MOUNT_B_LONGER") == 0;
            if (!a && !b)
                ++torn;
            ++copies;
        }
    });
    for (int i = 0; i < 2000 || copies.load() < 100; ++i)
        config.SelectProfile(i % 2);
    stop = true;
    driver.join();
    EXPECT_EQ(torn.load(), 0);
}

// ---- Tolerance lines in the raw file ---------------------------------------------------

constexpr const wchar_t* kToleranceRaw = L"\\VL Projects\\Job1\\Tolerance.raw";

class ToleranceServices : public rawtest::TestServices {
public:
    void WriteToleranceComments(CTDSRaw& raw) override { config->FormatToleranceText(raw); }
    CGPSConfig* config = nullptr;
};

class ToleranceLinesTest : public rawtest::RawTest {};

// Two points stored with the same tolerance set: the lines only before the
// first; a changed set writes them again.
TEST_F(ToleranceLinesTest, WrittenOncePerChange)
{
    CGPSConfig config;
    ToleranceServices services;
    services.config = &config;
    NewFile(kToleranceRaw);
    m_raw.SetServices(&services);
    structProfileG2& p = *config.GetActiveProfile();
    p.Reference.ID = 17;
    p.Tilt.Enable = 1;
    p.Tilt.TiltReject = 1;
    p.Tilt.TiltRejectValue = 0.5;
    G2DataStatistics stats;
    Pnt point(L"1", 100.0, 200.0, 10.0);
    m_raw.WriteGnssPoint(point, 2.0, 2.0, 0.0, &stats, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    m_raw.WriteGnssPoint(point, 2.0, 2.0, 0.0, &stats, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    p.Selected_Tolerance = 2;
    p.Tolerances[2].PostProcess = 1;
    p.Tolerances[2].PPUsage = 1;
    m_raw.WriteGnssPoint(point, 2.0, 2.0, 0.0, &stats, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    m_raw.SetServices(&m_services);

    std::vector<std::string> tolerance;
    for (const std::string& line : Lines(kToleranceRaw))
        if (line.rfind("--GNSS Profile Tolerance", 0) == 0)
            tolerance.push_back(line);
    const std::vector<std::string> expected = {
        "--GNSS Profile Tolerance RT: Obs=5,Solution=8,Elev=10,PDOP=4.0,SVs=5,RefID=0017,StdDevH=5.000m,"
        "StdDevV=5.000m,Tilt=0.50",
        "--GNSS Profile Tolerance PP: Not Active",
        "--GNSS Profile Tolerance RT: Obs=5,Solution=32768,Elev=10,PDOP=4.0,SVs=5,RefID=0017,StdDevH=0.030m,"
        "StdDevV=0.030m,Tilt=0.50",
        "--GNSS Profile Tolerance PP: Usage=Auto Start,TimeLessThan5SV=30,TimeLessThan6SV=25,TimeLessThan7SV=20,"
        "TimeLessThan8SV=15,Time8OrMoreSV=10",
    };
    EXPECT_EQ(tolerance, expected);
}

} // namespace
