// The OEM6 and OEM7 drivers against the simulator's NovAtel board of their
// generation on a pseudo-terminal that "COM5:" reaches: the commands they
// send (transcripts as tables), the correction relay the OEM7 driver pauses,
// and what their parsers make of the board's lines.
#include "GnssSim.h"
#include "GnssSimSetup.h"
#include "NovatelSim.h"

#include "../../../gnss/tests/GnssTestSupport.h"
#include "../../../gnss/tests/NtripPeers.h"
#include "AntennaNGS.h"
#include "Encoding.h"
#include "G2Novatel6.h"
#include "GPSConfig.h"
#include "LinkClock.h"
#include "LinkHost.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

using Oem67Commands = std::vector<std::string>;

// A connected OEM6 or OEM7 board: the simulator, its receiver, the
// configuration and the driver.
template <typename Driver> struct Oem67Rig {
    explicit Oem67Rig(int generation)
    {
        receiver = std::make_shared<gnsssim::NovatelReceiver>();
        receiver->SetGeneration(generation);
        receiver->SetCard(generation == 7 ? "OEM729" : "OEM615");
        sim.SetPeripheral(receiver);
        const std::string link = vl::test::DeviceRoot() + "/COM5";
        started = sim.StartPty(link) && gnsssim::MapComPort(5, link);
        structProfileG2* p = profile();
        p->Model = generation == 7 ? G2Novatel7::kModel : G2Novatel6::kModel;
        p->Port.Port = 5;
        p->Port.Baud = 9600;
        p->Mode = 4;
        p->RawLogging.Active = 1;
        ProfileAntenna& a = p->Antenna;
        a.Model = 100;
        a.ModelOffset = 0;
        a.Height = 1.5;
        a.User0APCL1 = 62.5;
        driver.SetClock(&clock);
        driver.SetConfig(&config);
    }
    ~Oem67Rig()
    {
        driver.GetPort()->ClosePort();
        driver.StopThreads();
        sim.Stop();
    }
    structProfileG2* profile() { return config.GetActiveProfile(); }
    Oem67Commands Take()
    {
        auto commands = receiver->Commands();
        receiver->ClearCommands();
        return commands;
    }

    gnsstest::ServicesScope scope;
    gnsssim::Simulator sim;
    std::shared_ptr<gnsssim::NovatelReceiver> receiver;
    bool started = false;
    vl::links::ScaledClock clock{10};
    CGPSConfig config;
    Driver driver;
};

// The board may read the rest of a correction frame that a pause cut
// short in front of the next command: the command ends the line.
bool Oem67EndsWith(const std::string& line, const std::string& command)
{
    return line.size() >= command.size() && line.compare(line.size() - command.size(), command.size(), command) == 0;
}

// The line as the board sends it: "#NAME,<header>;body*crc".
std::string Oem67Log(const std::string& name, const std::string& body)
{
    return gnsssim::NovatelAsciiLog(name, 2409, 367200.0, body);
}

TEST(NovatelOem6, ConnectsConfiguresAndSwitchesEveryOfferedSystem)
{
    Oem67Rig<G2Novatel6> rig(6);
    ASSERT_TRUE(rig.started);
    ASSERT_EQ(rig.driver.Connect(), 1);
    const Oem67Commands expected = {
        "log versiona once", "unlogall thisport", "datum wgs84", "dynamics foot", "magvar auto", "posave off",
        "unlockoutall", "undulation user 0", "nmeatalker auto", "nmeaversion v41",
        "interfacemode thisport novatel novatel on", "rtkantenna unknown disable", "elevationcutoff all 10",
        "rtkelevmask user 10", "rtkdynamics dynamic", "log versiona once", "sbascontrol disable none 0 none"};
    const Oem67Commands sent = rig.Take();
    ASSERT_GE(sent.size(), expected.size());
    EXPECT_EQ(Oem67Commands(sent.begin(), sent.begin() + long(expected.size())), expected);
    // The second component is the card: its five texts.
    const G2DataHardware& hw = rig.driver.GetHardware();
    EXPECT_EQ(hw.m_GroupB[0], CString(L"OEM615"));
    EXPECT_EQ(hw.m_GroupB[1], CString(L"BMHR15470120X"));
    EXPECT_EQ(hw.m_GroupB[4], CString(L"OM7BR0001RBG000"));
    EXPECT_EQ(rig.driver.GetConfigurableSystems(), 0x6C);
    EXPECT_EQ(rig.driver.HasSatelliteSystems(0x6C), 1);

    // The offered systems are the switched ones: a change reaches the board
    // (Galileo is not offered and gets no command).
    rig.Take();
    EXPECT_EQ(rig.driver.SetConstellations(0x6C), 1);
    EXPECT_EQ(rig.Take(), (Oem67Commands{"assignall gps auto", "assignall glonass auto", "assignall beidou auto",
                                         "sbascontrol enable auto", "assignall sbas auto"}));
    EXPECT_EQ(rig.driver.SetConstellations(0x04), 1);
    EXPECT_EQ(rig.Take(), (Oem67Commands{"assignall gps auto", "assignall glonass idle", "assignall beidou idle",
                                         "sbascontrol disable", "assignall sbas idle"}));
    int systems = 0;
    ASSERT_EQ(rig.driver.GetConstellations(systems), 1);
    EXPECT_EQ(systems, 0x04);
}

// Each operation's commands and result; faults on the board's side where a
// case names one.
TEST(NovatelOem6, OperationTranscripts)
{
    struct Case {
        const char* name;
        std::function<int(G2Novatel6&)> run;
        int result;
        Oem67Commands commands;
        std::vector<std::pair<gnsssim::NovatelFault, int>> faults = {};
    };
    const Case cases[] = {
        {"baud rate after a rejection", [](G2Novatel6& d) { return d.SetBaudRate(115200); }, 0,
         {"serialconfig thisport 115200 n", "saveconfig"}, {{gnsssim::NovatelFault::Error, 1}}},
        {"baud rate", [](G2Novatel6& d) { return d.SetBaudRate(115200); }, 1,
         {"serialconfig thisport 115200 n", "saveconfig"}},
        {"dynamics not applied", [](G2Novatel6& d) { return d.SetDynamics(1, 0); }, 0, {}},
        {"RTK reset refused", [](G2Novatel6& d) { return d.ResetRtk(); }, 0, {"rtkcommand reset"},
         {{gnsssim::NovatelFault::Error, 1}}},
        {"delete all", [](G2Novatel6& d) { return d.DeleteFile("*", 1); }, 1, {"del all"}},
        {"delete a name with a quote", [](G2Novatel6& d) { return d.DeleteFile("A\" B", 0); }, 0, {}},
        {"delete a name with a line end", [](G2Novatel6& d) { return d.DeleteFile("A\r\nreset", 0); }, 0, {}},
        {"delete a name with a NUL", [](G2Novatel6& d) { return d.DeleteFile("A\0reset", 7); }, 0, {}},
        {"site name with a line end", [](G2Novatel6& d) { return d.MarkOccupation(1, "P\nreset", ""); }, 0, {}},
        {"log file with a quote", [](G2Novatel6& d) {
             char name[] = "A\".GPS";
             return d.StartRawLogging(name, 1, 0);
         }, 0, {}},
        {"no nesting", [](G2Novatel6& d) { return d.StopDataOutput() + d.StopDataOutput() + d.StartDataOutput(); }, 3,
         {"unlogall thisport", "unlogall thisport", "log psrdopa ontime 1.0", "log bslnxyza ontime 1.0",
          "log bestposa ontime 1.0", "log gpgsa ontime 2.0", "log gpgsv ontime 2.0"}},
        {"satellites arrive by themselves", [](G2Novatel6& d) { return d.RequestSatelliteInfo(0); }, 1, {}},
        {"correction mode kept", [](G2Novatel6& d) { return d.ClearCorrectionMode(); }, 1, {}},
        {"elevation mask", [](G2Novatel6& d) { return d.SendElevationMask(15) * 100 + d.GetElevationMaskApplied(); },
         115, {"elevationcutoff all 15", "rtkelevmask user 15"}},
        {"RTK reset unanswered", [](G2Novatel6& d) { return d.ResetRtk(); }, 1, {"rtkcommand reset"},
         {{gnsssim::NovatelFault::Silence, 1}}},
    };
    Oem67Rig<G2Novatel6> rig(6);
    ASSERT_TRUE(rig.started);
    ASSERT_EQ(rig.driver.Connect(), 1);
    for (const Case& c : cases) {
        rig.Take();
        for (const auto& [fault, count] : c.faults)
            rig.receiver->AddFault(fault, count);
        EXPECT_EQ(c.run(rig.driver), c.result) << c.name;
        EXPECT_EQ(rig.Take(), c.commands) << c.name;
    }
    EXPECT_EQ(rig.driver.CanResetRtk(), 1);
    EXPECT_EQ(rig.driver.GetLinkInfoRows(), 0x77);
}

TEST(NovatelOem6, CorrectionLinkAndStation)
{
    Oem67Rig<G2Novatel6> rig(6);
    ASSERT_TRUE(rig.started);
    ASSERT_EQ(rig.driver.Connect(), 1);
    structProfileG2* p = rig.profile();

    // A radio on the receiver's "aux" port.
    p->Correction.Mode = 4;
    p->Correction.Port.Port = 2;
    p->Correction.Port.Baud = 19200;
    p->Correction.Port.Parity = 2;
    p->Correction.Port.DataBits = 8;
    p->Correction.Port.StopBits = 1;
    p->Correction.Port.Flow = 0;
    p->Correction.Message = 2;
    rig.Take();
    ASSERT_EQ(rig.driver.SetupDataLink(1, 0, nullptr), 1);
    Oem67Commands sent = rig.Take();
    EXPECT_NE(std::find(sent.begin(), sent.end(), "com aux 19200 e 8 1 n off on"), sent.end());
    EXPECT_NE(std::find(sent.begin(), sent.end(), "interfacemode aux novatel novatel"), sent.end());
    EXPECT_NE(std::find(sent.begin(), sent.end(), "interfacemode aux rtcmv3 novatel"), sent.end());
    EXPECT_EQ(rig.driver.IsLinkActive(), 1);
    rig.Take();
    EXPECT_EQ(rig.driver.QueryBaseInfo(), 1);
    EXPECT_EQ(rig.Take(), (Oem67Commands{"log refstationa once", "log portstatsa once"}));

    // The station: RTCM 3 with station id 17 on that port.
    EXPECT_EQ(rig.driver.SetBaseMode(47.5, 8.25, 400.0, 17, 2), 1);
    sent = rig.Take();
    EXPECT_NE(std::find(sent.begin(), sent.end(), "dgpstxid rtcmv3 \"17\""), sent.end());
    EXPECT_NE(std::find(sent.begin(), sent.end(), "fix position 47.5000000000 8.2500000000 401.562"), sent.end());

    // The controller's internet: com1 takes any input, the port name is
    // empty and the rover sets no input format.
    p->Correction.Mode = 1024;
    p->Internet.Mode = 0;
    ASSERT_EQ(rig.driver.SetupDataLink(1, 0, nullptr), 1);
    sent = rig.Take();
    EXPECT_NE(std::find(sent.begin(), sent.end(), "serialconfig com1 38400 n 8 1 n on"), sent.end());
    EXPECT_NE(std::find(sent.begin(), sent.end(), "interfacemode com1 auto none"), sent.end());
    EXPECT_EQ(std::count_if(sent.begin(), sent.end(),
                            [](const std::string& c) { return c.rfind("interfacemode ", 0) == 0; }),
              1);
    EXPECT_EQ(rig.driver.GetCorrectionPortName(), "");
    EXPECT_EQ(rig.driver.GetInternet()->GetRelayMode(), G2Internet::RELAY_PORT);

    EXPECT_EQ(rig.driver.StopDataLink(), 1);
    EXPECT_EQ(rig.Take(), (Oem67Commands{"rtksource none", "psrdiffsource none", "fix none"}));
    EXPECT_EQ(rig.driver.IsLinkActive(), 0);
}

// An internet rover: the caster's corrections reach the receiver's com1
// through the controller's serial port 6 ("COM6:", a pseudo-terminal here)
// unchanged, the receiver set to take any input there.
TEST(NovatelOem6, CasterCorrectionsThroughTheControllerPort)
{
    std::string stream;
    for (const std::string& frame : ntriptest::RtcmFrames(ntriptest::RecordingBytes("testglo.rtcm3.hex"))) {
        stream += frame;
        if (stream.size() >= 3000)
            break;
    }
    const std::string data = vl::test::DeviceRoot() + "/oem6.rtcm3";
    vl::test::WriteHostFile(data, stream);
    const std::string table = vl::test::DeviceRoot() + "/oem6.table";
    vl::test::WriteHostFile(table, "STR;OEM6;Test;RTCM 3.2;1004(1);2;GPS;TEST;CHE;47.37;8.54;0;0;test;none;B;N;"
                                   "9600;\r\nENDSOURCETABLE\r\n");
    ntriptest::Peer caster;
    const int casterPort = ntriptest::StartTestCaster(
        caster, {"--mode", "basic", "--mount", "OEM6", "--user", "rover", "--password", "field", "--data", data,
                 "--table", table, "--block", "400", "--interval", "0.01", "--hold"});
    ASSERT_NE(casterPort, 0);
    // The receiver's com1 behind the controller's port 6.
    gnsssim::Simulator relaySim;
    auto com1 = std::make_shared<gnsssim::NovatelReceiver>();
    relaySim.SetPeripheral(com1);
    const std::string relayLink = vl::test::DeviceRoot() + "/COM6";
    ASSERT_TRUE(relaySim.StartPty(relayLink) && gnsssim::MapComPort(6, relayLink));

    Oem67Rig<G2Novatel6> rig(6);
    ASSERT_TRUE(rig.started);
    rig.scope.services.yesNoAnswer = 1;   // the loopback caster speaks no TLS
    ASSERT_EQ(rig.driver.Connect(), 1);
    rig.Take();
    structProfileG2* p = rig.profile();
    p->Correction.Mode = 1024;
    p->Internet.Mode = 8;
    p->Correction.Message = 2;
    SetProfileText(p->NTRIP.IPAddress, CString(L"127.0.0.1"));
    p->NTRIP.Port = casterPort;
    SetProfileText(p->NTRIP.Username, CString(L"rover"));
    SetProfileText(p->NTRIP.Password, CString(L"field"));
    ASSERT_EQ(rig.driver.SetupDataLink(1, 0, nullptr), 1);
    ASSERT_GE(rig.driver.GetSourceTable()->GetCount(), 1);
    ASSERT_EQ(rig.driver.ConnectNtrip(L"OEM6", 2, 0), 1);
    ASSERT_TRUE(com1->WaitForCorrections(stream.size(), std::chrono::seconds(20)))
        << com1->Corrections().size() << " of " << stream.size() << " bytes";
    EXPECT_TRUE(com1->Corrections().substr(0, stream.size()) == stream) << "the stream was altered";
    // No input format for an empty port name: only com1's automatic input.
    const Oem67Commands sent = rig.Take();
    EXPECT_EQ(std::count_if(sent.begin(), sent.end(),
                            [](const std::string& c) { return c.rfind("interfacemode ", 0) == 0; }),
              1);
    rig.driver.GetInternet()->Close();
    relaySim.Stop();
}

// The parsers of both generations on lines as the boards send them.
TEST(NovatelOem67Parse, ConfigurationEchoSatellitesAndVersion)
{
    gnsstest::ServicesScope scope;
    CGPSConfig config;
    G2Novatel6 oem6;
    oem6.SetConfig(&config);
    int verdict = -1;
    auto feed = [&](G2Novatel6& d, const std::string& line) {
        verdict = -1;
        return d.ParseData(line.data(), int(line.size()), verdict);
    };
    struct Echo {
        const char* body;
        int remaining;
    };
    const std::string inner = "#ASSIGNALLA,COM1,0,55.0,FINESTEERING,0,0.000,00000000,0000,2724;";
    const Echo echoes[] = {
        {"GLONASS,IDLE,0,0;SBAS,IDLE,0,0", 0x7C & ~0x48},
        {"GPS,AUTO,0,0", 0x7C},
    };
    for (const Echo& e : echoes) {
        ASSERT_EQ(oem6.SetConstellations(0x7C), 1);
        EXPECT_EQ(feed(oem6, Oem67Log("RXCONFIGA", inner + e.body)), 0);
        EXPECT_EQ(verdict, -1);
        EXPECT_EQ(oem6.GetSelectedSystems(), e.remaining) << e.body;
    }
    // The same texts echoing another command change nothing.
    EXPECT_EQ(feed(oem6, Oem67Log("RXCONFIGA", "#SBASCONTROLA,COM1,0;GLONASS,IDLE,0,0")), 0);
    EXPECT_EQ(oem6.GetSelectedSystems(), 0x7C);

    // Any talker's GSA marks satellites used and completes no command.
    const std::string gsa = gnsstest::Nmea("$GNGSA,A,3,05,07,13,,,,,,,,,,1.6,0.9,1.3,1");
    EXPECT_EQ(feed(oem6, gsa), 0);
    const std::string gsv = gnsstest::Nmea("$GPGSV,1,1,03,05,45,120,44,07,30,200,40,13,60,300,47");
    EXPECT_EQ(feed(oem6, gsv), 0);

    // Two components, the second the card; then a count that does not fit.
    const std::string two = Oem67Log(
        "VERSIONA", "2,ENCLOSURE,\"E1\",\"S1\",\"H1\",\"W1\",\"B1\",\"D1\",\"T1\",GPSCARD,\"OEM615\",\"SN6\","
                    "\"HW6\",\"SW6\",\"BOOT6\",\"2015/Jan/28\",\"15:27:29\"");
    EXPECT_EQ(feed(oem6, two), 1);
    EXPECT_EQ(verdict, 0);
    const G2DataHardware& hw = oem6.GetHardware();
    const wchar_t* expected6[] = {L"OEM615", L"SN6", L"HW6", L"SW6", L"BOOT6"};
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(hw.m_GroupB[k], CString(expected6[k])) << k;
    const std::string shortOne = Oem67Log("VERSIONA", "2,GPSCARD,\"OEM615\",\"SN6\",\"HW6\",\"SW6\",\"BOOT6\",\"D\",\"T\"");
    EXPECT_EQ(feed(oem6, shortOne), 0);

    // The OEM7 parser takes the hardware, software and compile date only.
    G2Novatel7 oem7;
    oem7.SetConfig(&config);
    EXPECT_EQ(feed(oem7, two), 1);
    const wchar_t* expected7[] = {L"HW6", L"SW6", L"2015/Jan/28", L"", L""};
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(oem7.GetHardware().m_GroupB[k], CString(expected7[k])) << k;
}

TEST(NovatelOem67Parse, SatellitesOfAQuietSystemDropAfterTenSeconds)
{
    SYSTEMTIME noon{};
    noon.wYear = 2026;
    noon.wMonth = 3;
    noon.wDay = 14;
    noon.wHour = 12;
    vl::time::ScopedClockForTests pinned(noon);
    gnsstest::ServicesScope scope;
    CGPSConfig config;
    G2Novatel6 oem6;
    oem6.SetConfig(&config);
    int verdict = 0;
    auto feed = [&](const std::string& line) { return oem6.ParseData(line.data(), int(line.size()), verdict); };
    const std::string bestpos = Oem67Log(
        "BESTPOSA", "SOL_COMPUTED,NARROW_INT,47.37688700000,8.54169400000,455.6530,0.0000,WGS84,0.0123,0.0098,"
                    "0.0211,\"42\",1.000,0.000,12,10,10,10,0,0,0,03");
    auto usedGps = [&] {
        G2Data data;
        oem6.GetCurrentData(data);
        int used = 0;
        for (int i = 0; i < data.m_Satellites.GetCount(); ++i)
            if (data.m_Satellites.GetAt(i)->m_Used && data.m_Satellites.GetAt(i)->m_System == G2_SYSTEM_GPS)
                ++used;
        return used;
    };
    feed(gnsstest::Nmea("$GPGSV,1,1,03,05,45,120,44,07,30,200,40,13,60,300,47"));
    feed(gnsstest::Nmea("$GPGSA,A,3,05,07,13,,,,,,,,,,1.6,0.9,1.3"));
    feed(bestpos);
    EXPECT_EQ(usedGps(), 3);
    // GPS goes quiet: kept for 10 s, dropped after.
    vl::time::AdvanceClockForTests(9000);
    feed(bestpos);
    EXPECT_EQ(usedGps(), 3);
    vl::time::AdvanceClockForTests(2000);
    feed(bestpos);
    feed(bestpos);
    EXPECT_EQ(usedGps(), 0);
}

TEST(NovatelOem7, ConfiguresWithSbasOffAndRatesOfTheProfile)
{
    Oem67Rig<G2Novatel7> rig(7);
    ASSERT_TRUE(rig.started);
    rig.profile()->PositionUpdateRate = 4;
    ASSERT_EQ(rig.driver.Connect(), 1);
    const Oem67Commands expected = {
        "log versiona once", "unlogall thisport", "rtkantenna l1pc disable", "thisantennatype none",
        "baseantennatype none", "datum wgs84", "dynamics foot", "magvar auto", "posave off", "unlockoutall",
        "undulation user 0", "nmeatalker auto", "nmeaversion v41", "interfacemode thisport novatel novatel on",
        "elevationcutoff all 10", "rtkelevmask user 10", "assignall gps auto", "assignall glonass auto",
        "assignall galileo auto", "assignall beidou auto", "sbascontrol disable", "assignall sbas idle"};
    Oem67Commands sent = rig.Take();
    ASSERT_GE(sent.size(), expected.size());
    EXPECT_EQ(Oem67Commands(sent.begin(), sent.begin() + long(expected.size())), expected);
    EXPECT_EQ(rig.driver.GetConfigurableSystems(), 0x7C);
    EXPECT_EQ(rig.driver.GetSelectedSystems(), 0x3C);
    EXPECT_EQ(rig.driver.GetLinkInfoRows(), 0x1E5);

    struct Rate {
        int rate;
        const char* interval;
    };
    for (const Rate& r : {Rate{4, "0.2"}, Rate{3, "1.0"}, Rate{2, "0.5"}}) {
        rig.profile()->PositionUpdateRate = r.rate;
        rig.Take();
        ASSERT_EQ(rig.driver.StartDataOutput(), 1);
        const std::string i = r.interval;
        EXPECT_EQ(rig.Take(), (Oem67Commands{"log psrdopa ontime " + i, "log bslnxyza ontime " + i,
                                             "log bestposa ontime " + i, "log gpgsa ontime 2.0",
                                             "log gpgsv ontime 2.0", "log refstationinfoa ontime 2.0"}))
            << r.rate;
    }
    // No files, logging or baud rate on this board.
    char name[] = "A.GPS";
    EXPECT_EQ(rig.driver.ListFiles(), 0);
    EXPECT_EQ(rig.driver.StartRawLogging(name, 1, 0), 0);
    EXPECT_EQ(rig.Take(), Oem67Commands{});
}

TEST(NovatelOem7, LinkStationAndRoverTranscripts)
{
    Oem67Rig<G2Novatel7> rig(7);
    ASSERT_TRUE(rig.started);
    ASSERT_EQ(rig.driver.Connect(), 1);
    structProfileG2* p = rig.profile();
    struct Network {
        int network;
        const char* word;
    };
    for (const Network& n : {Network{4, "vrs"}, Network{7, "disable"}, Network{2, "imax"}}) {
        p->Correction.Network = n.network;
        EXPECT_STREQ(G2Novatel7::NetworkWord(n.network), n.word);
    }
    // A radio link on com2: port settings, then the rover with its network.
    p->Correction.Mode = 2;
    p->Correction.Port.Port = 1;
    p->Correction.Port.Baud = 38400;
    p->Correction.Port.Parity = 1;
    p->Correction.Port.DataBits = 8;
    p->Correction.Port.StopBits = 1;
    p->Correction.Port.Flow = 2;
    p->Correction.Message = 4;
    p->Correction.Network = 4;
    rig.Take();
    ASSERT_EQ(rig.driver.SetupDataLink(1, 0, nullptr), 1);
    EXPECT_EQ(rig.Take(), (Oem67Commands{"serialconfig com2 38400 o 8 1 cts off", "fix none", "psrdifftimeout 60",
                                         "psrdiffsource auto \"any\"", "rtkreset", "rtktimeout 10",
                                         "rtkdynamics dynamic", "rtksource auto \"any\"", "rtknetwork vrs",
                                         "interfacemode com2 cmr novatel"}));
    // Port 3 keeps the name.
    p->Correction.Port.Port = 3;
    p->Correction.Message = 16;
    ASSERT_EQ(rig.driver.SetupDataLink(2, 0, nullptr), 1);
    EXPECT_EQ(rig.driver.GetCorrectionPortName(), "com2");

    struct Station {
        int message;
        Oem67Commands tail;
    };
    const Station stations[] = {
        {32,
         {"interfacemode com2 none rtcmv3 off", "dgpstxid rtcmv3 \"17\"", "log com2 rtcm1006 ontime 10",
          "log com2 rtcm1033 ontime 10 2", "log com2 rtcm1074 ontime 1", "log com2 rtcm1084 ontime 1",
          "log com2 rtcm1094 ontime 1", "log com2 rtcm1124 ontime 1"}},
        {16, {}},
    };
    for (const Station& s : stations) {
        p->Correction.Message = s.message;
        rig.Take();
        EXPECT_EQ(rig.driver.SetBaseMode(47.5, 8.25, 400.0, 17, s.message), 1);
        Oem67Commands expected = {"fix position 47.5000000000 8.2500000000 401.562", "unlogall com2"};
        expected.insert(expected.end(), s.tail.begin(), s.tail.end());
        EXPECT_EQ(rig.Take(), expected) << s.message;
    }
    EXPECT_EQ(rig.driver.StopDataLink(), 1);
    EXPECT_EQ(rig.Take(), (Oem67Commands{"rtksource none", "psrdiffsource none", "fix none",
                                         "interfacemode thisport novatel novatel on"}));
}

// The relay into the receiver's own port: an internet rover on a TCP
// correction server; configuration pauses it only while it runs, a board
// that stops answering or a cancel ends the pause in bounded time.
TEST(NovatelOem7, RelayPausedAroundConfiguration)
{
    std::string stream, lastFrame;
    for (const std::string& frame : ntriptest::RtcmFrames(ntriptest::RecordingBytes("testglo.rtcm3.hex"))) {
        stream += frame;
        lastFrame = frame;
        if (stream.size() >= 20000)
            break;
    }
    const std::string data = vl::test::DeviceRoot() + "/oem7.rtcm3";
    vl::test::WriteHostFile(data, stream);
    ntriptest::Peer server;
    const int serverPort = ntriptest::StartTestCaster(
        server, {"--mode", "stream", "--data", data, "--block", "200", "--interval", "0.05", "--hold"});
    ASSERT_NE(serverPort, 0);

    Oem67Rig<G2Novatel7> rig(7);
    ASSERT_TRUE(rig.started);
    rig.scope.services.yesNoAnswer = 1;
    ASSERT_EQ(rig.driver.Connect(), 1);
    structProfileG2* p = rig.profile();

    // No relay yet: nothing paused, no version requests.
    rig.Take();
    ASSERT_EQ(rig.driver.SetElevationMask(), 1);
    EXPECT_EQ(rig.Take(), (Oem67Commands{"elevationcutoff all 10", "rtkelevmask user 10"}));

    p->Correction.Mode = 1024;
    p->Internet.Mode = 4;
    p->Correction.Message = 2;
    SetProfileText(p->Network.IPAddress, CString(L"127.0.0.1"));
    p->Network.Port = serverPort;
    ASSERT_EQ(rig.driver.SetupDataLink(1, 0, nullptr), 1);
    EXPECT_EQ(rig.driver.GetCorrectionPortName(), "thisport");
    EXPECT_EQ(rig.profile()->Correction.Message, 2048);
    EXPECT_EQ(rig.driver.IsRelayRunning(), 1);
    Oem67Commands sent = rig.Take();
    EXPECT_EQ(sent.back(), "interfacemode thisport auto novatel on");
    // The stream flows while the receiver is configured.
    ASSERT_TRUE(rig.receiver->WaitForCorrections(2000, std::chrono::seconds(20)));

    // A running relay is paused, the board's answer awaited (a request that
    // met the rest of a cut frame is not), and resumed: no correction frame
    // reaches the board between the first clean version request and the
    // last constellation command.
    const std::size_t transcriptBefore = rig.receiver->Transcript().size();
    ASSERT_EQ(rig.driver.SetConstellations(0x0C), 1);
    sent = rig.Take();
    const auto firstGroup = std::find(sent.begin(), sent.end(), "assignall gps auto");
    ASSERT_NE(firstGroup, sent.end());
    EXPECT_GE(firstGroup - sent.begin(), 2);
    for (auto it = sent.begin(); it != firstGroup; ++it)
        EXPECT_TRUE(Oem67EndsWith(*it, "log versiona once")) << *it;
    EXPECT_EQ(sent.back(), "assignall sbas idle");
    const std::vector<std::string> transcript = rig.receiver->Transcript();
    const std::vector<std::string> during(transcript.begin() + long(transcriptBefore), transcript.end());
    const auto clean = std::find(during.begin(), during.end(), "log versiona once");
    const auto last = std::find(during.begin(), during.end(), "assignall sbas idle");
    ASSERT_TRUE(clean < last);
    EXPECT_EQ(std::count(clean, last, std::string("<rtcm>")), 0);
    EXPECT_EQ(rig.driver.IsRelayRunning(), 1);
    EXPECT_EQ(rig.driver.GetInternet()->IsPaused(), 0);
    // Resumed: the stream goes on.
    EXPECT_TRUE(rig.receiver->WaitForCorrections(rig.receiver->Corrections().size() + 200, std::chrono::seconds(20)));

    // The whole stream reaches the board before the service changes: the
    // server sends it in blocks that end anywhere inside a frame, and a
    // close between two blocks would leave the head of a frame in the
    // board's input that, as long as it is, takes in the requests after it.
    const auto streamEnded = [&] {
        const std::string c = rig.receiver->Corrections();
        return c.size() >= lastFrame.size() && c.compare(c.size() - lastFrame.size(), lastFrame.size(), lastFrame) == 0;
    };
    for (int frames = 0; frames < 1000 && !streamEnded(); ++frames)
        rig.receiver->WaitForCorrections(rig.receiver->Corrections().size() + 1, std::chrono::seconds(20));
    ASSERT_TRUE(streamEnded());

    // NTRIP while the relay runs: no rover commands.
    p->Internet.Mode = 8;
    SetProfileText(p->NTRIP.IPAddress, CString(L"127.0.0.1"));
    p->NTRIP.Port = serverPort;
    rig.Take();
    rig.driver.ConnectNtrip(L"MP1", 0, 0);
    sent = rig.Take();
    EXPECT_EQ(std::count_if(sent.begin(), sent.end(), [](const std::string& c) { return c.find("rtk") != std::string::npos; }), 0);
    rig.driver.GetInternet()->Close();
    // The board answers a request at once (no frame was cut short). The
    // answer is awaited before the fault is set, so that it does not use
    // up a silence.
    EXPECT_EQ(rig.driver.SendTextCommand("log versiona once"), 0);
    EXPECT_TRUE(rig.receiver->WaitForCommand("log versiona once", 1, std::chrono::seconds(20)));
    rig.Take();

    // A board that stops answering: ten one-second requests, then the
    // operation fails and the relay goes on.
    rig.receiver->AddFault(gnsssim::NovatelFault::Silence, G2Novatel7::kSuspendTries);
    EXPECT_EQ(rig.driver.SetConstellations(0x04), 0);
    sent = rig.Take();
    EXPECT_EQ(sent.size(), std::size_t(G2Novatel7::kSuspendTries));
    for (const std::string& c : sent)
        EXPECT_TRUE(Oem67EndsWith(c, "log versiona once")) << c;
    EXPECT_EQ(rig.driver.IsRelayRunning(), 1);
    EXPECT_EQ(rig.driver.GetInternet()->IsPaused(), 0);

    // With cancel set nothing is sent at all.
    rig.driver.SetCancel(1);
    EXPECT_EQ(rig.driver.SetConstellations(0x04), 0);
    EXPECT_EQ(rig.Take(), Oem67Commands{});
    rig.driver.SetCancel(0);

    // The link stopped: later configuration pauses nothing.
    ASSERT_EQ(rig.driver.StopDataLink(), 1);
    EXPECT_EQ(rig.driver.IsRelayRunning(), 0);
    rig.Take();
    ASSERT_EQ(rig.driver.SetElevationMask(), 1);
    EXPECT_EQ(rig.Take(), (Oem67Commands{"elevationcutoff all 10", "rtkelevmask user 10"}));
}

TEST(NovatelOem7Parse, StationAntennaOffsetAndUsedSatellites)
{
    gnsstest::ServicesScope scope;
    CGPSConfig config;
    ProfileAntenna& a = config.GetActiveProfile()->Antenna;
    a.Model = 100;
    a.ModelOffset = 0;
    a.Height = 1.5;
    a.User0APCL1 = 62.5;
    G2Novatel7 oem7;
    oem7.SetConfig(&config);
    int verdict = 0;
    auto feed = [&](const std::string& line) { return oem7.ParseData(line.data(), int(line.size()), verdict); };
    auto station = [](const char* id, const char* antenna) {
        return Oem67Log("REFSTATIONINFOA", std::string("47.3770000000,8.5410000000,455.6500,WGS84,0.0000,0,RTCMV3,") +
                                               id + ",\"" + antenna + "\",\"\"");
    };
    const std::string bestpos = Oem67Log(
        "BESTPOSA", "SOL_COMPUTED,NARROW_INT,47.37688700000,8.54169400000,500.0000,0.0000,WGS84,0.0123,0.0098,"
                    "0.0211,\"42\",1.000,0.000,12,3,3,3,0,0,0,03");
    G2Data data;
    auto current = [&]() -> G2Data& {
        oem7.GetCurrentData(data);
        return data;
    };
    // Three GPS satellites used, fewer than four: the fixed solution stays.
    feed(gnsstest::Nmea("$GPGSV,1,1,03,05,45,120,44,07,30,200,40,13,60,300,47"));
    feed(gnsstest::Nmea("$GPGSA,A,3,05,07,13,,,,,,,,,,1.6,0.9,1.3"));
    EXPECT_EQ(feed(bestpos), 0);
    current();
    EXPECT_EQ(data.m_Position.m_SolutionType, 0x8000);
    EXPECT_EQ(data.m_Satellites.m_UsedCount, 3);
    EXPECT_NEAR(data.m_Position.m_Position.m_Height, 500.0 - 1.5625, 1e-9);

    AntennaNGSList names;
    double trimble = 0.0;
    ASSERT_EQ(names.FindOffset(L"TRM55971.00     NONE", trimble), 1);
    struct Report {
        const char* id;
        const char* antenna;
        double offset;
        const wchar_t* shown;
        bool cleared;
    };
    const Report reports[] = {
        {"\"42\"", "TRM55971.00     NONE", trimble, L"TRM55971.00     NONE", false},
        {"\"42\"", "TRM55971.00     NONE", trimble, L"TRM55971.00     NONE", false},
        {"\"42\"", "NOT AN IGS NAME     ", 0.0, L"NOT AN IGS NAME     ", false},
        {"\"42\"", "", 0.0, L"None", false},
        {"", "TRM55971.00     NONE", trimble, L"", true},
    };
    for (const Report& r : reports) {
        EXPECT_EQ(feed(station(r.id, r.antenna)), 0);
        feed(bestpos);
        current();
        EXPECT_EQ(oem7.GetBaseAntennaName(), CString(vl::enc::FromUtf8(r.antenna).c_str()));
        EXPECT_NEAR(oem7.GetBaseAntennaOffset(), r.offset, 1e-12) << r.antenna;
        EXPECT_NEAR(data.m_Position.m_Position.m_Height, 500.0 - 1.5625 + r.offset, 1e-9) << r.antenna;
        EXPECT_NEAR(data.m_Position.m_AntennaHeight, 1.5625, 1e-9);
        EXPECT_EQ(data.m_Correction.m_StationAntenna, CString(r.shown)) << r.antenna;
        EXPECT_EQ(data.m_Correction.m_StationId.IsEmpty(), r.cleared) << r.antenna;
    }
    // Lines this board is not asked for change nothing.
    EXPECT_EQ(feed(Oem67Log("REFSTATIONA", "00000000,4331300.160,567537.081,4633133.510,0,RTCA,\"AAAA\"")), 0);
}

}   // namespace
