// The SET/GET receiver's correction link as transcripts: the data link
// chosen by the profile, the internal radio read and written, the modem's
// NTRIP settings and mount points, rover and reference station, and the
// texts refused before they could break a command.
#include "Xyz1Transcript.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {

using namespace xyz1test;

// The outputs every set-up ends with (tilt off).
const Xyz1Lines kXyz1Outputs{"LOG,BESTPOS,ONTIME,1", "LOG,GSA,ONTIME,1",  "LOG,SAV,ONTIME,10",
                             "LOG,SAU,ONTIME,10",    "LOG,VTG,ONTIME,1",  "LOG,ZDA,ONTIME,1",
                             "LOG,REFSTATION,ONTIME,5"};

// The head is taken by value, so a caller can pass a braced list or a named one that stays
// unchanged. Order matters, because the tests compare whole transcripts.
Xyz1Lines Xyz1With(Xyz1Lines head, const Xyz1Lines& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// These texts hold none of the characters the driver refuses, so a test that spoils one field
// knows which one caused the refusal. The trace test searches for "s3cret" and ",pw", so changing
// a password here means changing those searches too.
void Xyz1Caster(structProfileG2& p)
{
    std::strcpy(p.NTRIP.IPAddress, "caster.example.org");
    p.NTRIP.Port = 2101;
    std::strcpy(p.NTRIP.Username, "rover1");
    std::strcpy(p.NTRIP.Password, "s3cret");
    std::strcpy(p.GSM.APN, "internet");
    std::strcpy(p.GSM.Username, "web");
    std::strcpy(p.GSM.Password, "pw");
}

TEST(Xyz1Link, RoverOnTheModemKeepsAMatchingDataLink)
{
    // Each pass builds its own rig, so no state carries over. With NETWORK reported the link is
    // left alone; with RADIO a SET,DATALINK,NETWORK must come before the network settings.
    for (const char* current : {"NETWORK", "RADIO"}) {
        Xyz1Rig rig;
        rig.profile->Correction.Mode = 8;
        Xyz1Caster(*rig.profile);
        // The pairs are the values given back to GET commands. MODE already answers ROVER, so no
        // SET,MODE,ROVER is expected; the next test answers BASE and gets one.
        rig.AcceptAll({{"DATALINK", current}, {"MODE", "ROVER"}});
        EXPECT_EQ(rig.driver.SetupDataLink(1, 0, nullptr), 1) << current;
        char rover[32];
        // The mask is read from the driver, so the expected line follows the configuration, while
        // the 60 is fixed.
        std::snprintf(rover, sizeof rover, "SET,ROVER,%d,60", rig.driver.GetElevationMask());
        Xyz1Lines expected{"UNLOG,ALL", "GET,DATALINK"};
        // The std::string makes this a comparison of text; two char pointers would compare
        // addresses.
        if (std::string(current) != "NETWORK")
            expected.push_back("SET,DATALINK,NETWORK");
        // Set-up has no mount point yet, so the user name directly follows the port. ConnectNtrip
        // puts the mount point between the two.
        expected = Xyz1With(expected, {"SET,NETWORK,NTRIP,caster.example.org,2101,rover1,s3cret,internet,web,pw",
                                       "GET,MODE", rover, "SAVECONFIG"});
        EXPECT_EQ(rig.Sent(), Xyz1With(expected, kXyz1Outputs)) << current;
        EXPECT_EQ(rig.driver.GetDataLinkSetUp(), 1);
        const auto statuses = rig.scope.services.Statuses();
        EXPECT_FALSE(statuses.empty());
    }
}

TEST(Xyz1Link, NoLinkStillSetsTheRoverAndAFailedQueryOnlyRestartsOutputs)
{
    Xyz1Rig rig;
    // With mode 1 and a receiver that already reports NONE, neither a link nor a network command
    // is expected, yet the rover settings still go out and are saved.
    rig.profile->Correction.Mode = 1;
    rig.AcceptAll({{"DATALINK", "NONE"}, {"MODE", "BASE"}});
    EXPECT_EQ(rig.driver.SetupDataLink(1, 0, nullptr), 1);
    char rover[32];
    std::snprintf(rover, sizeof rover, "SET,ROVER,%d,60", rig.driver.GetElevationMask());
    EXPECT_EQ(rig.Sent(), Xyz1With({"UNLOG,ALL", "GET,DATALINK", "GET,MODE", "SET,MODE,ROVER", rover, "SAVECONFIG"},
                                   kXyz1Outputs));
    // Clearing the flag first makes the last check meaningful: the 1 found there must come from
    // the second run, although that run returns 0.
    rig.driver.SetDataLinkSetUp(0);
    // An empty list means no reply at all, unlike a refusal. Every other command is accepted, so
    // the missing data link answer alone ends the set-up.
    rig.clock.SetScript([](const std::string& c) {
        return c == "GET,DATALINK" ? Xyz1Lines{} : Xyz1Lines{Xyz1Accept(c)};
    });
    EXPECT_EQ(rig.driver.SetupDataLink(1, 0, nullptr), 0);
    EXPECT_EQ(rig.Sent(), Xyz1With({"UNLOG,ALL", "GET,DATALINK"}, kXyz1Outputs));
    EXPECT_EQ(rig.driver.GetDataLinkSetUp(), 1);
}

// The first argument of SetupDataLink picks the task: 3 reads the radio into the driver's Radio
// object and 4 writes that object's selections back. The read must come first, since it fills the
// lists the selections are made from.
TEST(Xyz1Link, InternalRadioReadAndWritten)
{
    Xyz1Rig rig;
    rig.profile->Correction.Mode = 4;
    rig.AcceptAll({{"DATALINK", "RADIO"}, {"RADIO", "2,10,HIGH,HDL-460,V2.3,438.125|455.05,0|10"}});
    EXPECT_EQ(rig.driver.SetupDataLink(3, 0, nullptr), 1);
    EXPECT_EQ(rig.Sent(), Xyz1With({"UNLOG,ALL", "GET,DATALINK", "GET,RADIO"}, kXyz1Outputs));
    G2DataRadioConfig& radio = rig.driver.Radio();
    EXPECT_EQ(radio.GetSelectedChannel(), 2);
    // The surveyor picks channel 1, protocol 0 and low power.
    radio.SelectChannel(1);
    radio.m_Protocols.SelectByValue(0);
    // Power 0 goes out as LOW in the command below.
    radio.m_Powers.SelectByValue(0);
    EXPECT_EQ(rig.driver.SetupDataLink(4, 0, nullptr), 1);
    EXPECT_EQ(rig.Sent(), Xyz1With({"UNLOG,ALL", "GET,DATALINK", "SET,RADIO,1,0,LOW"}, kXyz1Outputs));
    // A receiver that refuses the radio link is neither read nor written.
    rig.clock.SetScript([](const std::string& c) {
        // EXTEND differs from RADIO, so the driver has to ask for the switch, and that request is
        // the one refused.
        if (c == "GET,DATALINK")
            return Xyz1Lines{Xyz1Accept(c, "EXTEND")};
        return Xyz1Lines{c == "SET,DATALINK,RADIO" ? Xyz1Refuse(c) : Xyz1Accept(c)};
    });
    EXPECT_EQ(rig.driver.SetupDataLink(3, 0, nullptr), 0);
    // No GET,RADIO follows the refusal, but the outputs stopped by UNLOG,ALL are started again.
    EXPECT_EQ(rig.Sent(), Xyz1With({"UNLOG,ALL", "GET,DATALINK", "SET,DATALINK,RADIO"}, kXyz1Outputs));
}

TEST(Xyz1Link, ReferenceStationFormats)
{
    // Formats 4 and 8 have no word in the base command: the mode is still queried, then the call
    // returns 0 and sends nothing more.
    const struct {
        int format;
        const char* word;   // null: no base command
    } cases[] = {{1, "RTCM23"}, {2, "RTCM30"}, {0x2000, "RTCM32"}, {4, nullptr}, {8, nullptr}};
    for (const auto& c : cases) {
        Xyz1Rig rig(16);
        rig.profile->Correction.Message = c.format;
        rig.AcceptAll({{"MODE", "BASE"}});
        EXPECT_EQ(rig.driver.SetBaseMode(45.5, -73.25, 101.8, 17, c.format), c.word ? 1 : 0) << c.format;
        Xyz1Lines expected{"GET,MODE"};
        if (c.word) {
            char base[160];
            // SetBaseMode takes latitude before longitude, but the command carries longitude
            // first. The height sent is the given 101.8 plus the antenna height.
            std::snprintf(base, sizeof base, "SET,BASE,17,%d,0,-73.250000000|45.500000000|%.4f,%s,REPEAT",
                          rig.driver.GetElevationMask(), 101.8 + rig.config.GetAntennaHeight(1), c.word);
            expected.push_back(base);
        }
        EXPECT_EQ(rig.Sent(), expected) << c.format;
    }
}

TEST(Xyz1Link, BasePositionFailsAtOnceWithItsReason)
{
    Xyz1Rig rig;
    rig.AcceptAll();
    // Distinct starting values show whether a failed call writes to its outputs; the latitude must
    // still be 1 afterwards.
    double latitude = 1, longitude = 2, height = 3;
    EXPECT_EQ(rig.driver.GetBasePosition(latitude, longitude, height), 0);
    EXPECT_TRUE(rig.Sent().empty());
    EXPECT_EQ(rig.scope.services.Errors().size(), 1u);
    EXPECT_DOUBLE_EQ(latitude, 1);
}

TEST(Xyz1Link, MountPointsThroughTheModem)
{
    Xyz1Rig rig;
    rig.profile->Correction.Mode = 8;
    Xyz1Caster(*rig.profile);
    rig.AcceptAll({{"MOUNTPOINTLIST", "0,caster.example.org,2101,rover1,NEAR|VRS"}});
    EXPECT_EQ(rig.driver.GetNtripSourceTable(0), 1);
    // The list request is sent with a timeout of 10000, and it is the sole command timed here.
    EXPECT_EQ(rig.clock.Timeouts(), (std::vector<DWORD>{10000}));
    EXPECT_EQ(rig.Sent(), (Xyz1Lines{"GET,MOUNTPOINTLIST,caster.example.org,2101,rover1,s3cret"}));
    EXPECT_EQ(rig.driver.Table().GetCount(), 2);
    // A filled list is not asked for again.
    EXPECT_EQ(rig.driver.GetNtripSourceTable(0), 1);
    EXPECT_TRUE(rig.Sent().empty());
    // The mount point goes after the port, and the setting is saved at once.
    EXPECT_EQ(rig.driver.ConnectNtrip(L"NEAR", 0, 1), 1);
    EXPECT_EQ(rig.Sent(), (Xyz1Lines{"SET,NETWORK,NTRIP,caster.example.org,2101,NEAR,rover1,s3cret,internet,web,pw",
                                     "SAVECONFIG"}));
    // Other links: nothing to do.
    rig.profile->Correction.Mode = 2;
    EXPECT_EQ(rig.driver.ConnectNtrip(L"NEAR", 0, 1), 1);
    EXPECT_EQ(rig.driver.GetNtripSourceTable(0), 1);
    EXPECT_TRUE(rig.Sent().empty());
}

TEST(Xyz1Link, TextsThatWouldBreakACommandAreRefused)
{
    // Each spoiled text holds a character with a meaning in the protocol: a comma splits fields, a
    // line end closes the command, '*' precedes the checksum, '$' opens a message and '|' splits a
    // list.
    const struct {
        void (*spoil)(structProfileG2&);
        const wchar_t* field;
    } cases[] = {
        {[](structProfileG2& p) { std::strcpy(p.GSM.APN, "inter,net"); }, L"APN"},
        {[](structProfileG2& p) { std::strcpy(p.GSM.Password, "pw\r\nSET,POWEROFF"); }, L"APN password"},
        {[](structProfileG2& p) { std::strcpy(p.NTRIP.Password, "a*b"); }, L"caster password"},
        {[](structProfileG2& p) { std::strcpy(p.NTRIP.Username, "$u"); }, L"caster user name"},
        {[](structProfileG2& p) { std::strcpy(p.NTRIP.IPAddress, "host|x"); }, L"caster address"},
    };
    for (const auto& c : cases) {
        Xyz1Rig rig;
        rig.profile->Correction.Mode = 8;
        Xyz1Caster(*rig.profile);
        // Spoiling must follow Xyz1Caster, which would otherwise overwrite the bad text.
        c.spoil(*rig.profile);
        rig.AcceptAll({{"DATALINK", "NETWORK"}});
        EXPECT_EQ(rig.driver.SetupDataLink(1, 0, nullptr), 0);
        // Other commands may still go out; rfind from position 0 tests just the start of each
        // line.
        for (const std::string& line : rig.Sent())
            EXPECT_EQ(line.rfind("SET,NETWORK", 0), std::string::npos) << line;
        // ASSERT is needed because back() on an empty list is undefined.
        ASSERT_FALSE(rig.scope.services.Errors().empty());
        // Including " holds" keeps the fields apart: a message about the APN password does not
        // match the search for "APN".
        EXPECT_NE(rig.scope.services.Errors().back().Find(CString(L"The ") + c.field + L" holds"), -1)
            << vl::enc::ToUtf8(c.field);
    }
    // The mount point comes as an argument and not from the profile, so ConnectNtrip has to check
    // it itself.
    Xyz1Rig rig;
    rig.profile->Correction.Mode = 8;
    Xyz1Caster(*rig.profile);
    rig.AcceptAll();
    EXPECT_EQ(rig.driver.ConnectNtrip(L"NE,AR", 0, 1), 0);
    EXPECT_TRUE(rig.Sent().empty());
}

// The caster's and the APN's passwords travel masked in the port's trace.
TEST(Xyz1Link, PasswordsAreSecretSends)
{
    drivertest::TraceEveryLink tracing;
    std::filesystem::create_directories(vl::test::HostPath(L"\\Xyz1Trace"));
    kestrintest::KsRigOf<Xyz1Probe> rig(0x81140001, 4, true, L"\\Xyz1Trace\\TraceGNSS.txt");
    ASSERT_TRUE(rig.opened);
    rig.profile->Correction.Mode = 8;
    Xyz1Caster(*rig.profile);
    // Every command gets the same value, even where it makes no sense as a reply. The results
    // below are ignored, as the test is about what reaches the trace.
    rig.clock.SetScript([](const std::string& c) { return Xyz1Lines{Xyz1Accept(c, "NETWORK")}; });
    // These three calls cover the commands that carry passwords: the network settings without and
    // with a mount point, and the mount point request.
    rig.driver.SetupDataLink(1, 0, nullptr);
    rig.driver.GetNtripSourceTable(0);
    rig.driver.ConnectNtrip(L"M1", 2, 0);
    rig.driver.GetPort()->ClosePort();
    const std::string text = vl::test::ReadHostFile(vl::test::HostPath(L"\\Xyz1Trace\\TraceGNSS.txt"));
    // Without this check an empty trace would pass the two searches below.
    EXPECT_NE(text.find("GET,DATALINK"), std::string::npos) << "nothing traced";
    EXPECT_EQ(text.find("s3cret"), std::string::npos);
    EXPECT_EQ(text.find(",pw"), std::string::npos);
}

TEST(Xyz1Link, StopLeavesNoLink)
{
    Xyz1Rig rig;
    rig.AcceptAll();
    // The flag starts at 1, so the 0 at the end shows that StopDataLink cleared it.
    rig.driver.SetDataLinkSetUp(1);
    EXPECT_EQ(rig.driver.StopDataLink(), 1);
    EXPECT_EQ(rig.Sent(), (Xyz1Lines{"SET,DATALINK,NONE"}));
    EXPECT_EQ(rig.driver.GetDataLinkSetUp(), 0);
}

}   // namespace
