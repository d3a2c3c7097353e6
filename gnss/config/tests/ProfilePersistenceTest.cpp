// "GNSS_Profiles" of "Settings.xml": the samples against a golden file and
// a RELAX NG schema of the element, a round trip with every field changed,
// the reading rules of older files, overlong texts, and the migration of
// the old "Tessar.ini".
#include "GPSConfig.h"

#include "ConfigIni.h"
#include "FileXML.h"
#include "G2CorrectionServerList.h"
#include "GnssServices.h"
#include "LangbaseTestSupport.h"
#include "LoadStr.h"
#include "ServiceSlot.h"
#include "SettingsXML.h"
#include "TestSupport.h"
#include "VLBaseApp.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <filesystem>
#include <fstream>

namespace {

// The slashes at both ends belong to the value: FixturePath joins its three parts as they are and
// adds no separator.
const std::string kFixtures = "/testdata/gnss_profiles/";

std::string FixturePath(const std::string& name)
{
    return vl::test::SourceDir() + kFixtures + name;
}

// Gives the text of the profiles as a whole document, built with the same declaration and root as
// ControllerServices::SaveSettings builds. The check on the return value is non-fatal, so a failed
// save still returns the text and the caller's comparison shows what was written.
std::string ProfilesText(CGPSConfig& config)
{
    TiXmlDocument document;
    // LinkEndChild takes ownership of the node it is given, so the declaration and the root are
    // freed with the document and must not be deleted here.
    document.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
    auto* root = new TiXmlElement("TSettings");
    document.LinkEndChild(root);
    EXPECT_EQ(config.SaveProfilesXml(root), 1);
    return vl::xml::PrintDocument(document);
}

// Loads a "GNSS_Profiles" given as the text of its children.
void LoadProfiles(CGPSConfig& config, const std::string& children, CBTDeviceCollection* devices = nullptr)
{
    TiXmlDocument document;
    // The children are pasted in unescaped, so callers write real markup and must escape texts
    // themselves. The joined string is a temporary; this is enough, as the parser copies what it
    // needs into the nodes.
    document.Parse(("<TSettings><GNSS_Profiles>" + children + "</GNSS_Profiles></TSettings>").c_str());
    // A fatal check in a helper leaves only the helper. The calling test goes on with nothing
    // loaded, which is why callers assert the profile count next.
    ASSERT_FALSE(document.Error()) << document.ErrorDesc();
    config.LoadProfilesXml(document.RootElement(), 2.2, devices);
}

// The services the configuration reaches through GnssServices during a test. It answers which
// controller the program runs on and counts the saves asked for; with a configuration set, a save
// also writes a real file.
class ControllerServices : public CGnssServices {
public:
    int GetControllerType() override { return controller; }
    // The settings store: "GNSS_Profiles" into the file, owner-only.
    int SaveSettings() override
    {
        // Counted before the check for a configuration, so a test can tell that a save was asked
        // for even when nothing can be written.
        ++saves;
        if (!config)
            return 0;
        TiXmlDocument document;
        document.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
        auto* root = new TiXmlElement("TSettings");
        document.LinkEndChild(root);
        config->SaveProfilesXml(root);
        // The flag asks for the owner-only file whose permissions the migration test checks at its
        // end. A failed write comes back as 0, the same value as a save without a configuration.
        return vl::xml::SaveDocument(document, settingsPath, true) ? 1 : 0;
    }
    // 0 stands for a controller without a receiver of its own: the samples are then three instead
    // of four.
    int controller = 0;
    int saves = 0;
    // Borrowed, not owned. A test that sets it must not let a save come through after its
    // configuration has gone out of scope.
    CGPSConfig* config = nullptr;
    std::wstring settingsPath = L"\\Programs\\Veltrano\\Settings.xml";
};

// Puts the test's own services in place for the length of each test. They go in after the base
// fixture is up and come out before it is taken down, so the two nest.
class ProfilePersistenceTest : public LangbaseTest {
protected:
    void SetUp() override
    {
        LangbaseTest::SetUp();
        // Install hands back the services that were in place; they are kept so that TearDown can
        // restore them and no later test sees a pointer to this fixture's member.
        m_previous = GnssServices::Install(&m_services);
    }
    void TearDown() override
    {
        GnssServices::Install(m_previous);
        LangbaseTest::TearDown();
    }
    ControllerServices m_services;
    CGnssServices* m_previous = nullptr;
};

// The samples of a settings reset on a controller without a receiver of
// its own, written as the golden file holds them (order, "%.12f",
// "TRUE"/"FALSE", "Profile%02d"); the element passes the schema.
TEST_F(ProfilePersistenceTest, SamplesMatchTheGoldenFileAndTheSchema)
{
    CGPSConfig config;
    // The starting point has to be fixed first, as the samples are compared byte for byte below.
    config.ResetProfiles();
    config.CreateSampleProfiles();
    // Fatal, because the lines below read profiles by position.
    ASSERT_EQ(config.GetProfileCount(), 3);
    EXPECT_EQ(config.GetProfile(0)->Description, CString(CLoadStr(16542)));
    // The three kinds are told apart by number: 32 is the demo at position 0, 4 the rover at 1 and
    // 16 the base at 2. Each kind keeps its own selection.
    EXPECT_EQ(config.GetSelected(32), 0);
    EXPECT_EQ(config.GetSelected(4), 1);
    EXPECT_EQ(config.GetSelected(16), 2);
    const std::string written = ProfilesText(config);
    // The schema check runs in another program, so the text needs a file on the host and not only
    // a string.
    const std::string file = vl::test::DeviceRoot() + "/gnss_profiles_samples.xml";
    vl::test::WriteHostFile(file, written);
    // Compares every byte, so a change in element order, number format or a default value fails
    // here. The golden file and the schema have to be changed along with the writer.
    EXPECT_EQ(written, vl::test::ReadHostFile(FixturePath("samples.xml")));

    bool ok = false;
    // The error stream is folded into the output, so that a failure prints the validator's own
    // message. The test needs xmllint on the machine that runs it.
    const std::string out = vl::test::RunCommand("xmllint --noout --relaxng '" + FixturePath("gnss_profiles.rng") +
                                                     "' '" + file + "' 2>&1",
                                                 ok);
    EXPECT_TRUE(ok) << out;
}

// A controller with a receiver of its own gets its rover first; types 20
// and 21 get no samples besides.
TEST_F(ProfilePersistenceTest, SamplesByController)
{
    // One row for each controller tried. A model of 0 marks the row without a receiver of its own,
    // for which only the count is checked. A count of 4 is the three usual samples and the
    // controller's rover; 21 has just the demo and its rover, which makes 2.
    const struct {
        int controller;
        int count;
        std::uint32_t model;
        int port, baud;
    } cases[] = {{1, 4, 0x00400001, 4, 0}, {11, 4, 0x00200002, 2, 115200}, {21, 2, 0x80000002, 3, 38400},
                 {26, 4, 0x00400001, 2, 9600}, {0, 3, 0, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.controller);
        // Must be set before the samples are made, since the type is asked for through the
        // installed services.
        m_services.controller = c.controller;
        CGPSConfig config;
        config.ResetProfiles();
        config.CreateSampleProfiles();
        ASSERT_EQ(config.GetProfileCount(), c.count);
        if (c.model == 0)
            continue;
        // The demo stays at position 0 and the controller's own rover follows at 1, ahead of the
        // general samples.
        const structProfileG2& own = *config.GetProfile(1);
        EXPECT_EQ(own.Mode, 4);
        EXPECT_EQ(own.Model, c.model);
        EXPECT_EQ(own.Port.Port, c.port);
        EXPECT_EQ(own.Port.Baud, c.baud);
        // 2048 is what a reset gives the second tolerance set; of the controllers in the table
        // only type 1 has another value, 32.
        EXPECT_EQ(own.Tolerances[1].Solution, c.controller == 1 ? 32 : 2048);
        // Adding a profile selects it for its kind, so the last rover added wins. With four
        // profiles that is the general rover at position 2; with two, the controller's own at 1 is
        // the only one.
        EXPECT_EQ(config.GetSelected(4), c.count == 2 ? 1 : 2);
    }
}

// Every field changed in two profiles survives writing and reading.
TEST_F(ProfilePersistenceTest, RoundTripOfEveryField)
{
    CGPSConfig config;
    config.ResetProfiles();
    // The active profile is a working copy, apart from the entries in the list. AddProfile stores
    // its present state, and the same reference is then altered further for the second profile.
    structProfileG2& p = *config.GetActiveProfile();
    p.Model = 0x80000004;
    p.PortID = 2;
    p.PositionUpdateRate = 4;
    // Starts the port from constructed values, so that what follows does not depend on what the
    // reset left in it.
    p.Port = PortSettings();
    p.Port.Port = -1;
    p.Port.Baud = 115200;
    p.Port.Parity = 2;
    p.Port.DataBits = 7;
    p.Port.StopBits = 2;
    p.Port.Flow = 1;
    p.Port.SetBluetoothStrings(L"My rover", L"GNSS-7", L"0x0000000000AB", L"1234", L"x", nullptr);
    // Filled by position, as are the other braced records below. The values must follow the
    // declaration order of the struct; a member inserted in the middle shifts the rest, and one
    // added at the end is left at its default and goes untested until a value is put here.
    p.Antenna = {123, 2, 1.805, 61.5, L"Bottom \u00e9", 80.0, 12.25};
    // The latitude has 14 significant digits, 12 of them decimals. "%.12f" writes them all, and a
    // double holds 15, so the value read back is exactly equal and can be compared without a
    // tolerance.
    p.Reference = {L"Pillar 3", 12, 47.123456789012, 8.987654321098, 432.1};
    p.Correction.Mode = 0x400;
    p.Correction.Port.Port = 3;
    p.Correction.Port.Baud = 19200;
    p.Correction.Port.Parity = 1;
    p.Correction.Port.DataBits = 7;
    p.Correction.Port.StopBits = 2;
    p.Correction.Port.Flow = 2;
    p.Correction.Message = 0x2000;
    p.Correction.MsgRTCM = 4;
    p.Correction.Network = 1;
    p.SerialRTK.Port = 6;
    p.SerialRTK.Baud = 57600;
    p.SerialRTK.SetBluetoothStrings(L"Relay", L"R", L"0x0000000000CD", L"0000", L"", nullptr);
    p.Radio = {16, 3, 438.125, 2, 5, 1};
    p.Mobile.Model = 4;
    p.Mobile.ModelSubType = 2;
    p.Mobile.Mode = 16;
    p.Mobile.DialDelay = 7;
    p.Mobile.DialRetry = 9;
    p.Mobile.AntennaExt = 1;
    // Collected in a fixed order so that each text gets its own number. ATEscape is last, at index
    // 7, and is expected further down as "AT+7<&>"; the angle brackets and the ampersand come back
    // only if they are escaped in the file.
    char* mobileTexts[] = {p.Mobile.ATDial1, p.Mobile.ATDial2, p.Mobile.ATDial3, p.Mobile.ATDial4,
                           p.Mobile.ATDial5, p.Mobile.ATDial, p.Mobile.ATHangup, p.Mobile.ATEscape};
    for (int i = 0; i < 8; ++i)
        std::snprintf(mobileTexts[i], 70, "AT+%d<&>", i);
    SetProfileText(p.Mobile.DialNumber, "*99#");
    SetProfileText(p.GSM.PIN, "1234");
    SetProfileText(p.GSM.PUK, "87654321");
    SetProfileText(p.GSM.APN, "apn.example");
    SetProfileText(p.GSM.Username, "gsm user");
    SetProfileText(p.GSM.Password, "gsm pass");
    p.GSM.DataRate = 1;
    p.GSM.Protocol = 2;
    p.GSM.Element = 3;
    p.GSM.Band = 4;
    p.GSM.UMTS = 1;
    p.Internet = {2, 4};
    p.WiFi.Mode = 2;
    SetProfileText(p.WiFi.SSID, "site wifi");
    SetProfileText(p.WiFi.Password, "wifi pw");
    SetProfileText(p.PPP.IPAddress, "ppp.example");
    p.PPP.Port = 5000;
    SetProfileText(p.NTRIP.Description, "User01");
    SetProfileText(p.NTRIP.IPAddress, "caster.example.org");
    p.NTRIP.Port = 2101;
    SetProfileText(p.NTRIP.Username, "rover");
    SetProfileText(p.NTRIP.Password, "s3cret");
    SetProfileText(p.NTRIP.CasterMountpoint, "MOUNT_1");
    p.NTRIP.CasterFormat = 2;
    p.NTRIP.CasterNMEA = 1;
    SetProfileText(p.Network.Description, "User02");
    SetProfileText(p.Network.IPAddress, "10.0.0.7");
    p.Network.Port = 9000;
    SetProfileText(p.Network.Username, "u7");
    SetProfileText(p.Network.Password, "p7");
    p.Network.NMEA = 1;
    p.DynamicDNS.Provider = 3;
    SetProfileText(p.DynamicDNS.HostName, "base.example.org");
    p.DynamicDNS.Port = 4000;
    SetProfileText(p.DynamicDNS.Username, "dd");
    SetProfileText(p.DynamicDNS.Password, "ddp");
    p.DynamicDNS.ConnectionsMax = 9;
    SetProfileText(p.NetServer.IPAddress, "net.example");
    // The highest port number. Kept in a signed 16-bit value on the way it would come back as -1.
    p.NetServer.Port = 65535;
    SetProfileText(p.NetServer.BaseID, "B1");
    SetProfileText(p.intRTK.Description, "Service");
    SetProfileText(p.intRTK.IPAddress, "rtk.example");
    p.intRTK.Port = 7000;
    SetProfileText(p.intRTK.UserID, "uid");
    SetProfileText(p.intRTK.StationID, "sid");
    // Two whole numbers, seven datum values and their seven rates. No two of the fourteen reals
    // are alike, so a swapped pair shows; the last, 0.07, is checked as DatumTransScaleRate.
    p.LBandDatum = {3, 2014, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.01, 0.02, 0.03, 0.04, 0.05, 0.06, 0.07};
    p.Corvalux = {1, 2, 1545.525, 3, 4, 1539.9825};
    p.OmniSTAR.Mode = 6;
    // Twelve different values, 100 to 111, so that a shifted or dropped entry cannot pass for its
    // neighbour.
    for (int i = 0; i < 12; ++i)
        p.OmniSTAR.HPReferenceMask[i] = 100 + i;
    SetProfileText(p.RawLogging.Filename, "day1.dat");
    p.RawLogging.Rate = 32;
    p.RawLogging.Active = 1;
    p.Selected_Tolerance = 2;
    // The index goes into the text and into one of the numbers, which becomes 7, 8 and 9, so that
    // sets read into the wrong place are noticed. The umlaut checks that the texts pass through
    // UTF-8.
    for (int i = 0; i < 3; ++i)
        p.Tolerances[i] = {L"Set \u00fc" + CString(std::to_wstring(i).c_str()), 0, 7 + i, 32, 6, 15, 2.5, 0.02, 0.04, 9.5,
                           1, 2, 31, 26, 21, 16, 11, 1, 1, 1};
    // The mode is 1 both when constructed and after a reset, so 0 comes back only if it was really
    // written and read.
    p.AutoRecord = {0, 2.5, 11};
    // Nine different powers of two, so that each rate can be told from the others; GST is the
    // last, 256.
    p.NMEA = {1, 2, 4, 8, 16, 32, 64, 128, 256};
    p.Tilt = {0, 2, 0, 1, 1.25, 0, -3.5, 55.0};
    p.RTCMTransformation = {1, 0, 1, 0};
    p.DepthSounder.AutoConnect = 1;
    p.DepthSounder.Port.Port = -1;
    p.DepthSounder.Port.Baud = 4800;
    p.DepthSounder.Port.SetBluetoothStrings(L"Echo", L"E", L"0x0000000000EF", L"", L"p", nullptr);
    p.DepthSounder.Model = 1;
    p.DepthSounder.Unit = 3;
    p.DepthSounder.Frequency = 2;
    p.DepthSounder.WaterElevationApply = 1;
    p.DepthSounder.WaterElevationValue = 101.5;
    config.AddProfile(CString(L"Everything \u00e9"), 4);
    // Taken by value, so that the comparisons below do not depend on what later happens to the
    // list.
    const structProfileG2 first = *config.GetProfile(0);
    // A second profile differing in a few fields, so that inheritance from
    // the one before cannot hide a field the reader misses.
    p.PortID = 5;
    // Differs from the 1.805 of the first profile. A reader that skipped the height would show the
    // inherited value in the second.
    p.Antenna.Height = 2.0;
    config.AddProfile(CString(L"Second"), 16);
    const structProfileG2 second = *config.GetProfile(1);
    // "None selected" has to be written as such: a selection missing from the file is read as 0,
    // which is the first profile.
    config.SetSelected(32, -1);

    const std::string written = ProfilesText(config);
    TiXmlDocument document;
    document.Parse(written.c_str());
    CGPSConfig loaded;
    loaded.LoadProfilesXml(document.RootElement(), 2.2, nullptr);
    ASSERT_EQ(loaded.GetProfileCount(), 2);
    EXPECT_EQ(loaded.GetSelected(4), 0);
    EXPECT_EQ(loaded.GetSelected(16), 1);
    EXPECT_EQ(loaded.GetSelected(32), -1);
    // An empty report means that no text was refused as too long for its field.
    EXPECT_TRUE(loaded.GetLoadReport().IsEmpty());
    // Written again, the loaded list gives the same bytes.
    EXPECT_EQ(ProfilesText(loaded), written);
    // Equal bytes do not prove a field that neither the writer nor the reader handles, as it would
    // be absent from both texts. The values are therefore also compared directly with those set
    // above.
    const structProfileG2& a = *loaded.GetProfile(0);
    EXPECT_EQ(a.Description, first.Description);
    EXPECT_EQ(a.Model, 0x80000004u);
    EXPECT_EQ(a.Port, first.Port);
    EXPECT_EQ(a.Antenna.User0OffsetDesc, CString(L"Bottom \u00e9"));
    EXPECT_EQ(a.Reference.Latitude, 47.123456789012);
    EXPECT_EQ(a.Correction.Port.Flow, 2);
    EXPECT_EQ(a.SerialRTK.BluetoothAddress, CString(L"0x0000000000CD"));
    EXPECT_STREQ(a.Mobile.ATEscape, "AT+7<&>");
    EXPECT_STREQ(a.GSM.Password, "gsm pass");
    EXPECT_EQ(a.GSM.UMTS, 1);
    EXPECT_EQ(a.NetServer.Port, 65535);
    EXPECT_EQ(a.LBandDatum.DatumTransScaleRate, 0.07);
    EXPECT_EQ(a.Corvalux.UserDefSatFreq, 1539.9825);
    EXPECT_EQ(a.OmniSTAR.HPReferenceMask[11], 111);
    EXPECT_EQ(a.Tolerances[2].Description, first.Tolerances[2].Description);
    EXPECT_EQ(a.Tolerances[1].Override, 1);
    EXPECT_EQ(a.AutoRecord.Mode, 0);
    EXPECT_EQ(a.NMEA.GST, 256);
    EXPECT_EQ(a.Tilt.MagneticDeclinationValue, -3.5);
    EXPECT_EQ(a.DepthSounder.Port, first.DepthSounder.Port);
    EXPECT_EQ(a.DepthSounder.WaterElevationValue, 101.5);
    EXPECT_EQ(loaded.GetProfile(1)->PortID, 5);
    EXPECT_EQ(loaded.GetProfile(1)->Antenna.Height, 2.0);
    EXPECT_EQ(loaded.GetProfile(1)->Mode, second.Mode);
}

// Reading older and partial files: the list ends at a gap; a profile
// without "Tolerances" inherits the sets of the one before; "WistromNet"
// wins over "NetServer"; the datum values inside "L-Band" are read; missing
// Bluetooth texts of a present port group are empty; "FALSE" reads as 0.
TEST_F(ProfilePersistenceTest, ReadingRules)
{
    CGPSConfig config;
    LoadProfiles(config, R"(
        <Selected_Rover>9</Selected_Rover>
        <Profile00><Description>First</Description><Mode>4</Mode>
          <Tolerances><Tolerance02><Description>Own</Description><Solution>32</Solution></Tolerance02></Tolerances>
          <Port><Port>3</Port><BluetoothName>Kept</BluetoothName><BluetoothAddress>0x0000000000AB</BluetoothAddress></Port>
          <AutoRecord><Mode>FALSE</Mode></AutoRecord>
          <NetServer><IPAddress>new.example</IPAddress></NetServer>
          <WistromNet><IPAddress>old.example</IPAddress><Port>2102</Port></WistromNet>
          <L-Band><BeamFrequency>1545.5</BeamFrequency><DatumTransX>1.5</DatumTransX><DatumRefYear>2008</DatumRefYear></L-Band>
        </Profile00>
        <Profile01><Description>Second</Description><Mode>4</Mode>
          <Port><Port>4</Port></Port>
        </Profile01>
        <Profile03><Description>After the gap</Description></Profile03>)");
    // "Profile02" is absent, so reading stops there and "Profile03" is not reached although it is
    // well formed.
    ASSERT_EQ(config.GetProfileCount(), 2);
    const structProfileG2& first = *config.GetProfile(0);
    const structProfileG2& second = *config.GetProfile(1);
    // Tolerance sets are numbered from 1 in the file and profiles from 0: "Tolerance02" is index
    // 1, while "Profile00" is position 0.
    EXPECT_EQ(first.Tolerances[1].Description, CString(L"Own"));
    EXPECT_EQ(first.Tolerances[0].Description, CString(CLoadStr(26512))) << "the first profile has the reset sets";
    EXPECT_EQ(second.Tolerances[1].Description, CString(L"Own")) << "inherited";
    EXPECT_EQ(second.Tolerances[1].Solution, 32);
    EXPECT_EQ(first.Port.BluetoothName, CString(L"Kept"));
    EXPECT_TRUE(second.Port.BluetoothName.IsEmpty()) << "a present port group empties missing Bluetooth texts";
    EXPECT_EQ(second.Port.Port, 4);
    EXPECT_EQ(first.AutoRecord.Mode, 0);
    EXPECT_STREQ(first.NetServer.IPAddress, "old.example");
    EXPECT_EQ(first.NetServer.Port, 2102);
    // One "L-Band" element fills two records: the beam frequency goes to Corvalux, the datum
    // values to LBandDatum.
    EXPECT_EQ(first.Corvalux.BeamFrequency, 1545.5);
    EXPECT_EQ(first.LBandDatum.DatumTransX, 1.5);
    EXPECT_EQ(first.LBandDatum.DatumRefYear, 2008);
    // The selection beyond the list is kept as read; the others as stored
    // (missing: 0).
    EXPECT_EQ(config.GetSelected(4), 9);
    EXPECT_EQ(config.GetSelected(16), 0);

    // A file without the element leaves the list alone.
    TiXmlDocument empty;
    empty.Parse("<TSettings/>");
    // Loading does not clear the list first; without the element the two profiles read above must
    // still be there.
    config.LoadProfilesXml(empty.RootElement(), 2.2, nullptr);
    EXPECT_EQ(config.GetProfileCount(), 2);
}

// A stored text longer than its field is not cut: the field keeps its
// value, and the load names it once.
TEST_F(ProfilePersistenceTest, OverlongTextsAreRefusedAndReportedOnce)
{
    CGPSConfig config;
    // One byte too long: the field has 100 bytes and the closing zero takes one, so 99 is the
    // longest text that fits.
    const std::string password(100, 'p');
    LoadProfiles(config, "<Profile00><Description>A</Description><NTRIP><Password>" + password +
                             "</Password><CasterMountpoint>MP1</CasterMountpoint></NTRIP></Profile00>"
                             "<Profile01><Description>B</Description><NTRIP><Password>short</Password></NTRIP>"
                             "<Mobile><GSM><APN>" + std::string(50, 'a') + "</APN></GSM></Mobile></Profile01>");
    ASSERT_EQ(config.GetProfileCount(), 2);
    // Empty is the value from before the load. The refusal concerns this field alone, so the
    // mountpoint beside it in the same group is still read.
    EXPECT_STREQ(config.GetProfile(0)->NTRIP.Password, "");
    EXPECT_STREQ(config.GetProfile(0)->NTRIP.CasterMountpoint, "MP1");
    EXPECT_STREQ(config.GetProfile(1)->NTRIP.Password, "short");
    // The second profile starts from the values of the first. Its refused APN keeps what was
    // inherited, which is also empty.
    EXPECT_STREQ(config.GetProfile(1)->GSM.APN, "");
    const CString report = config.GetLoadReport();
    // The report names a field by its path in the file, including the profile, so that the user
    // can find it. Find gives -1 when the text is absent.
    EXPECT_NE(report.Find(L"Profile00/NTRIP/Password"), -1) << report.ToUtf8();
    EXPECT_NE(report.Find(L"Profile01/Mobile/GSM/APN"), -1) << report.ToUtf8();
    EXPECT_EQ(report.Find(L"pppp"), -1) << "the report never holds the text";
}

// After a profile is removed from the middle, the entries written are
// numbered without a gap, so that the reader finds all of them.
TEST_F(ProfilePersistenceTest, WrittenEntriesAreNumberedWithoutGaps)
{
    CGPSConfig config;
    config.ResetProfiles();
    for (const wchar_t* name : {L"A", L"B", L"C", L"D"})
        config.AddProfile(CString(name), 4);
    // Takes out "B". The remaining A, C and D must be written as 00, 01 and 02; with their old
    // numbers 00, 02 and 03 the reader would stop at the gap and find only A.
    config.RemoveProfile(1);
    const std::string written = ProfilesText(config);
    EXPECT_NE(written.find("<Profile02>"), std::string::npos);
    EXPECT_EQ(written.find("<Profile03>"), std::string::npos);
    TiXmlDocument document;
    document.Parse(written.c_str());
    CGPSConfig loaded;
    loaded.LoadProfilesXml(document.RootElement(), 2.2, nullptr);
    ASSERT_EQ(loaded.GetProfileCount(), 3);
    EXPECT_EQ(loaded.GetProfile(2)->Description, CString(L"D"));
}

// ---- Migration of "Tessar.ini" ---------------------------------------------------------

class MigrationApp : public CVLBaseApp {
public:
    // The migration reports the instrument type of the old file here. The tests hand this object
    // to nobody, so it has to be constructed before the migration runs.
    void SetInstrumentType(int type) override { instrumentType = type; }
    int GetInstrumentType() const override { return instrumentType; }
    // 64 is neither of the types the two tests expect, 4 and 2, so a value left untouched is
    // noticed.
    int instrumentType = 64;
};

// The fixture's two groups become two profiles and, for the rover, two
// correction servers named "User01" and "User02"; unset reals keep their
// values, times of 0 take the defaults, a missing selection selects none.
// The settings file cannot be written (the disk is full): the one before
// stays readable, and so does "Tessar.ini".
TEST_F(ProfilePersistenceTest, MigrationOfTheOldSettingsFile)
{
    MigrationApp app;
    const std::wstring ini = L"\\Programs\\Veltrano\\Tessar.ini";
    // Kept to show at the end that the migration has not altered the old file.
    const std::string iniBytes = vl::test::ReadHostFile(FixturePath("Tessar.ini"));
    std::filesystem::create_directories(vl::test::HostPath(L"\\Programs\\Veltrano"));
    vl::test::WriteHostFile(vl::test::HostPath(ini), iniBytes);

    CGPSConfig config;
    G2CorrectionServerList servers;
    // The list is only borrowed. The migration puts the correction servers found in the old file
    // into it.
    config.SetCorrectionServers(&servers);
    m_services.config = &config;
    config.ResetProfiles();
    config.CreateSampleProfiles();
    // Writes a good settings file first. The failing save below needs one in place to show that it
    // survives.
    ASSERT_EQ(m_services.SaveSettings(), 1);
    const std::string before = vl::test::ReadHostFile(vl::test::HostPath(m_services.settingsPath));
    ASSERT_FALSE(before.empty());
    // The save above was preparation; from here only the saves made by the migration count.
    m_services.saves = 0;

    {
        // The limit holds for this block only. Half the size is chosen to be too small: the old
        // file holds three profiles and the migrated list two, so the new text is well over half
        // as long and cannot be written whole.
        vl::test::FileSizeLimit full(before.size() / 2);
        // The result tells that profiles were taken over, not that they were saved: it is 1
        // although the write fails, and the profiles stay in memory.
        EXPECT_EQ(config.MigrateIniProfiles(ini.c_str(), nullptr), 1);
    }
    EXPECT_EQ(m_services.saves, 1);
    // The same bytes as before, neither cut short nor emptied, so a start after a failed save
    // still finds valid settings.
    EXPECT_EQ(vl::test::ReadHostFile(vl::test::HostPath(m_services.settingsPath)), before);
    EXPECT_EQ(vl::test::ReadHostFile(vl::test::HostPath(ini)), iniBytes);
    EXPECT_EQ(app.instrumentType, 4);

    // The two migrated profiles take the place of the three samples.
    ASSERT_EQ(config.GetProfileCount(), 2);
    const structProfileG2& base = *config.GetProfile(0);
    EXPECT_EQ(base.Description, CString(L"Office base"));
    EXPECT_EQ(base.Model, 0x00400001u) << "model 0 is the generic NMEA model";
    EXPECT_EQ(base.Mode, 16);
    EXPECT_EQ(base.Port.Port, 2);
    EXPECT_EQ(base.Antenna.Height, 0.0) << "an unset real keeps the value";
    EXPECT_EQ(base.Antenna.User0APCL1, 61.5);
    EXPECT_EQ(base.Reference.ID, 12);
    EXPECT_EQ(base.Tolerances[0].Description, CString(L"Base tolerance"));
    EXPECT_EQ(base.Tolerances[0].PPTime4SV, 30) << "time 0";
    EXPECT_EQ(base.Tolerances[0].RealTime, 1) << "missing RealTime";
    EXPECT_EQ(base.LBandDatum.DatumRefYear, 2000) << "year 0 is not taken";
    EXPECT_EQ(base.Mobile.AntennaExt, 0);

    const structProfileG2& rover = *config.GetProfile(1);
    EXPECT_EQ(rover.Model, 0x00800008u);
    EXPECT_STREQ(rover.NTRIP.Description, "User01");
    EXPECT_STREQ(rover.Network.Description, "User02");
    EXPECT_STREQ(rover.GSM.APN, "apn.example") << "read again from the GSM keys";
    EXPECT_STREQ(rover.GSM.Password, "gp");
    EXPECT_STREQ(rover.Mobile.ATDial1, "AT&F");
    EXPECT_EQ(rover.Tolerances[1].PPTime5SV, 25);
    ASSERT_EQ(servers.CountByType(0), 2);
    // The second argument counts from 1: 1 gives "User01" and 2 gives "User02". Both pointers are
    // asserted before use, as a null here would end the whole test program.
    const G2CorrectionServer* caster = servers.GetAtByType(0, 1);
    ASSERT_NE(caster, nullptr);
    EXPECT_EQ(caster->m_Description, CString(L"User01"));
    EXPECT_EQ(caster->m_Address, CString(L"caster.example.org"));
    EXPECT_EQ(caster->m_Port, 2101);
    EXPECT_EQ(caster->m_Password, CString(L"s3cret"));
    const G2CorrectionServer* network = servers.GetAtByType(0, 2);
    ASSERT_NE(network, nullptr);
    EXPECT_EQ(network->m_Description, CString(L"User02"));
    EXPECT_EQ(network->m_SendGGA, 1);

    // "GNSSProfileRov" 2 selects the second; "GNSSProfileRef" -1 (what a
    // missing key read as) and "GNSSProfileDem" 0 select none.
    EXPECT_EQ(config.GetSelected(4), 1);
    // The old file counts profiles from 1 and the list from 0, so 2 becomes 1 and 0 becomes -1. A
    // stored -1 also ends as -1 and is not lowered further.
    EXPECT_EQ(config.GetSelected(16), -1);
    EXPECT_EQ(config.GetSelected(32), -1);

    // With room on the disk the next save writes the migrated profiles.
    ASSERT_EQ(m_services.SaveSettings(), 1);
    // Read back from the disk into a new document and a new configuration, so that nothing left in
    // memory can stand in for the file.
    TiXmlDocument saved;
    ASSERT_TRUE(saved.LoadFile(vl::test::HostPath(m_services.settingsPath).c_str()));
    CGPSConfig reloaded;
    reloaded.LoadProfilesXml(saved.RootElement(), 2.2, nullptr);
    EXPECT_EQ(reloaded.GetProfileCount(), 2);
    // Owner-only: the file holds passwords.
    const auto perms = std::filesystem::status(vl::test::HostPath(m_services.settingsPath)).permissions();
    // Only the bits of the group and of others are looked at, and none may be set; the owner's own
    // bits are left open.
    EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);
}

// A file without the group of profile 1 only gives its instrument type.
TEST_F(ProfilePersistenceTest, MigrationWithoutProfiles)
{
    MigrationApp app;
    const std::wstring ini = L"\\Programs\\Veltrano\\NoGnss.ini";
    std::filesystem::create_directories(vl::test::HostPath(L"\\Programs\\Veltrano"));
    // Has a second group but not the first. The migration starts at profile 1, so "[GNSS02]" alone
    // is not taken over.
    vl::test::WriteHostFile(vl::test::HostPath(ini), "[INSTRUMENT]\r\nType=2\r\n[GNSS02]\r\nGNSSProfile=X\r\n");
    CGPSConfig config;
    config.ResetProfiles();
    // The samples are there to show that a migration which finds nothing leaves the list as it
    // was.
    config.CreateSampleProfiles();
    EXPECT_EQ(config.MigrateIniProfiles(ini.c_str(), nullptr), 0);
    EXPECT_EQ(config.GetProfileCount(), 3);
    EXPECT_EQ(app.instrumentType, 2);
    // Without migrated profiles there is no reason to write the settings. No configuration is set
    // in the services here, but an attempt would still be counted.
    EXPECT_EQ(m_services.saves, 0);
    // A file that does not exist gives the same 0 as one without profiles, so the caller cannot
    // tell the two apart by the result.
    EXPECT_EQ(config.MigrateIniProfiles(L"\\Programs\\Veltrano\\Missing.ini", nullptr), 0);
}

} // namespace
