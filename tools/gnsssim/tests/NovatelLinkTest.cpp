// The OEM4/5 driver's correction links against the simulator's boards: the
// ZEMB board whose text commands travel in modem packets, the Ardeno board
// whose modem answers come from the framework's modem simulation, the radio
// behind a receiver port reached by pass-through commands, and the caster's
// source table relayed by the network module.
#include "GnssSim.h"
#include "GnssSimSetup.h"
#include "NovatelSim.h"
#include "RadioSim.h"

#include "../../../gnss/tests/GnssTestSupport.h"
#include "../../../gnss/tests/NtripPeers.h"
#include "G2Novatel5.h"
#include "GPSConfig.h"
#include "LinkClock.h"
#include "LinkHost.h"
#include "LoadStr.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace {

// 1.500 m to the reference point of the user antenna, its phase centre
// 62.5 mm above.
constexpr double kLinkAntenna = 1.5625;

// A board of the given model on a pseudo-terminal that "COM6:" reaches.
struct LinkBoardRig {
    // speed: how much faster than the wall clock the driver's waits run.
    LinkBoardRig(unsigned model, std::shared_ptr<gnsssim::Peripheral> board, unsigned speed = 10)
        : clock(speed)
    {
        sim.SetPeripheral(board);
        const std::string link = vl::test::DeviceRoot() + "/COM6";
        started = sim.StartPty(link) && gnsssim::MapComPort(6, link);
        structProfileG2* p = config.GetActiveProfile();
        p->Model = model;
        p->Port.Port = 6;
        p->Port.Baud = 9600;
        p->Mode = 4;
        p->Antenna.Model = 100;
        p->Antenna.ModelOffset = 0;
        p->Antenna.Height = 1.5;
        p->Antenna.User0APCL1 = 62.5;
        driver.SetClock(&clock);
        driver.SetConfig(&config);
    }
    ~LinkBoardRig()
    {
        driver.GetPort()->ClosePort();
        driver.StopThreads();
        sim.Stop();
    }
    structProfileG2* profile() { return config.GetActiveProfile(); }

    gnsstest::ServicesScope scope;
    gnsssim::Simulator sim;
    bool started = false;
    vl::links::ScaledClock clock;
    CGPSConfig config;
    G2Novatel5 driver;
};

// Traces every link while it lives.
class LinkTraceHost : public vl::links::LinkHost {
public:
    LinkTraceHost() : m_previous(vl::links::SetLinkHost(this)) {}
    ~LinkTraceHost() override { vl::links::SetLinkHost(m_previous); }
    bool IsTraceOn() override { return true; }

private:
    vl::links::LinkHost* m_previous;
};

std::string Bytes(std::initializer_list<int> values)
{
    std::string out;
    for (int v : values)
        out.push_back(char(v));
    return out;
}

std::vector<int> PacketIds(const std::vector<gnsssim::ZembBoard::Packet>& packets, std::size_t from = 0)
{
    std::vector<int> ids;
    for (std::size_t i = from; i < packets.size(); ++i)
        ids.push_back(packets[i].Id);
    return ids;
}

// Model 0x20001: every text command goes out inside modem packet 11 with
// its CR LF; the board's own operations are numbered packets. The GSM link
// waits for a signal, the rover and base modes, the source table and the
// caster go in packets too, the passwords as secret writes.
TEST(NovatelLinks, ZembBoardThroughModemPackets)
{
    LinkTraceHost tracing;
    std::filesystem::create_directories(vl::test::HostPath(L"\\ZembTrace"));
    auto receiver = std::make_shared<gnsssim::NovatelReceiver>();
    auto board = std::make_shared<gnsssim::ZembBoard>(receiver);
    LinkBoardRig rig(0x00020001, board);
    rig.driver.SetProgramDir(L"\\ZembTrace");
    ASSERT_TRUE(rig.started);
    ASSERT_EQ(rig.driver.Connect(), 1);

    const std::vector<std::string> texts = board->Texts();
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts[0], "\r\nlog versiona once\r\n");
    for (const std::string& text : texts)
        EXPECT_EQ(text.substr(text.size() - 2), "\r\n") << text;
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "interfacemode novatel novatel on\r\n"), 0)
        << "the board's interface mode is packet 26";
    // The configuration's interface mode is packet 26; the receiver's
    // identity comes in packets too.
    EXPECT_EQ(PacketIds(board->Packets()), (std::vector<int>{26}));
    EXPECT_EQ(rig.driver.QueryReceiverInfo(), 1);
    EXPECT_EQ(PacketIds(board->Packets()), (std::vector<int>{26, 1, 2, 17, 18, 3, 4, 5}));
    EXPECT_EQ(rig.driver.GetHardware().m_GroupA[0], CString(L"ZB-RX5"));
    rig.driver.StartDataOutput();
    EXPECT_EQ(board->Texts().back(), "log bestposb ontime 1.0\r\n");

    // Nothing to set for a rover without a format.
    std::size_t sent = board->Texts().size(), packets = board->Packets().size();
    EXPECT_EQ(rig.driver.SetRoverMode(-1), 1);
    EXPECT_EQ(board->Texts().size(), sent);
    EXPECT_EQ(board->Packets().size(), packets);

    structProfileG2* p = rig.profile();
    p->Correction.Mode = 8;
    p->Correction.Port.Port = 1;
    p->Correction.Port.Baud = 115200;
    p->Correction.Message = 2;
    SetProfileText(p->GSM.APN, CString(L"web.example"));
    SetProfileText(p->GSM.Username, CString(L"field"));
    SetProfileText(p->GSM.Password, CString(L"gsmpass"));
    SetProfileText(p->NTRIP.IPAddress, CString(L"caster.example.org"));
    p->NTRIP.Port = 2101;
    SetProfileText(p->NTRIP.Username, CString(L"rover7"));
    SetProfileText(p->NTRIP.Password, CString(L"ntrippass"));
    p->Reference = {L"", 12, 47.25, 8.5, 400.0};
    EXPECT_EQ(rig.driver.SetupDataLink(1, 0, nullptr), 1);
    auto all = board->Packets();
    // Baud code 5, the modem off and on around its settings, two signal
    // polls (the first too weak), then the rover mode: GSM on port 1,
    // RTCM 3, mask 10.
    EXPECT_EQ(PacketIds(all, packets), (std::vector<int>{115, 25, 53, 35, 33, 34, 24, 53, 40, 40, 8}));
    EXPECT_EQ(all[packets].Data, Bytes({5}));
    EXPECT_EQ(all[packets + 4].Data, Bytes({5}) + "field" + Bytes({7}) + "gsmpass");
    EXPECT_EQ(all[packets + 5].Data, Bytes({11}) + "web.example");
    EXPECT_EQ(all.back().Data, Bytes({0x02, 1, 0xFF, 10, 99}));
    EXPECT_EQ(rig.driver.GetCorrectionPortName(), "com2");

    // The caster's table in packets 51, and its mount point.
    packets = all.size();
    EXPECT_EQ(rig.driver.GetNtripSourceTable(0), 1);
    all = board->Packets();
    EXPECT_EQ(PacketIds(all, packets), (std::vector<int>{53, 8, 50}));
    EXPECT_EQ(all.back().Data,
              Bytes({0, 18}) + "caster.example.org" + Bytes({0x08, 0x35, 6}) + "rover7" + Bytes({9}) + "ntrippass");
    EXPECT_EQ(rig.driver.GetSourceTable()->GetCount(), 2);
    packets = all.size();
    EXPECT_EQ(rig.driver.ConnectNtrip(L"MP2", 2, 1), 1);
    all = board->Packets();
    EXPECT_EQ(PacketIds(all, packets), (std::vector<int>{53, 8, 56, 8}));
    EXPECT_EQ(all[packets + 2].Data, Bytes({0, 18}) + "caster.example.org" + Bytes({0x08, 0x35, 3}) + "MP2" +
                                         Bytes({6}) + "rover7" + Bytes({9}) + "ntrippass" + Bytes({0}));

    // A base on the ground height plus the antenna's: position, then mode.
    packets = all.size();
    EXPECT_EQ(rig.driver.SetBaseMode(47.25, 8.5, 400.0, 12, 2), 1);
    all = board->Packets();
    ASSERT_EQ(PacketIds(all, packets), (std::vector<int>{114, 8}));
    const std::string position = "47.25000000 8.50000000 401.562";
    EXPECT_EQ(all[packets].Data, Bytes({1, 12, int(position.size())}) + position + Bytes({0}));
    EXPECT_EQ(all[packets + 1].Data, Bytes({0x01}));

    // An APN the profile cannot hold is refused there; the one before stays.
    EXPECT_FALSE(SetProfileText(p->GSM.APN, std::string(256, 'a').c_str()));
    EXPECT_STREQ(p->GSM.APN, "web.example");

    packets = board->Packets().size();
    EXPECT_EQ(rig.driver.StopDataLink(), 1);
    EXPECT_EQ(PacketIds(board->Packets(), packets), (std::vector<int>{8, 25, 24}));
    const std::string trace = vl::test::ReadHostFile(vl::test::HostPath(L"\\ZembTrace\\TraceGNSS.txt"));
    EXPECT_EQ(trace.find("gsmpass"), std::string::npos);
    EXPECT_EQ(trace.find("ntrippass"), std::string::npos);
    EXPECT_NE(trace.find("[secret: "), std::string::npos);
}

// A GSM modem that never reports a usable signal fails the link after 30
// polls, a second apart.
TEST(NovatelLinks, ZembModemWithoutSignalGivesUp)
{
    auto receiver = std::make_shared<gnsssim::NovatelReceiver>();
    gnsssim::ZembModemSettings settings;
    settings.SignalReplies = {99};
    auto board = std::make_shared<gnsssim::ZembBoard>(receiver, settings);
    LinkBoardRig rig(0x00020001, board, 100);
    ASSERT_TRUE(rig.started);
    ASSERT_EQ(rig.driver.Connect(), 1);
    rig.profile()->Correction.Mode = 8;
    rig.profile()->Correction.Port.Port = 2;
    const DWORD start = rig.clock.Now();
    EXPECT_EQ(rig.driver.SetupDataLink(1, 0, nullptr), 0);
    const auto packets = board->Packets();
    EXPECT_EQ(std::count_if(packets.begin(), packets.end(), [](const auto& p) { return p.Id == 40; }), 30);
    EXPECT_EQ(std::count_if(packets.begin(), packets.end(), [](const auto& p) { return p.Id == 8; }), 0)
        << "no rover mode without a link";
    EXPECT_GE(rig.clock.Now() - start, 30000u);
}

// Model 0x30010 asks its modem for the work mode while it is configured: a
// board in the wrong mode for the instrument kind is switched (module
// command '=') and the wait window says it must be power cycled.
TEST(NovatelLinks, ArdenoWorkModeSwitch)
{
    struct Case {
        const char* reported;
        int instrument;
        const char* requested;
        UINT text;
    };
    const Case cases[] = {
        {"BASE", 4, "ROVER", 69954},
        {"ROVER", 16, "BASE", 69955},
        {"ROVER", 4, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.reported) + " as " + std::to_string(c.instrument));
        auto receiver = std::make_shared<gnsssim::NovatelReceiver>();
        auto modem = std::make_shared<gnsssim::ModemSim>();
        auto board = std::make_shared<gnsssim::ArdenoBoard>(receiver, modem, c.reported);
        LinkBoardRig rig(0x00030010, board);
        ASSERT_TRUE(rig.started);
        rig.profile()->Mode = c.instrument;
        rig.scope.services.BeginWaitOperation();
        ASSERT_EQ(rig.driver.Connect(), 1);
        EXPECT_EQ(board->RequestedWorkMode(), c.requested);
        EXPECT_EQ(rig.driver.GetHardware().m_GroupC[4], CString(CString::FromLatin1(c.reported)));
        std::vector<CString> expected;
        if (c.text)
            expected.push_back(CString(CLoadStr(c.text)));
        EXPECT_EQ(rig.scope.services.errors, expected);
        // The board's own identity went through its modem, not as text.
        const auto commands = receiver->Commands();
        EXPECT_EQ(std::count(commands.begin(), commands.end(), "log assignlbanda"), 0);
    }
}

// The Ardeno modem fetches the caster's table; a caster the modem cannot
// open fails with the source-table error.
TEST(NovatelLinks, ArdenoSourceTable)
{
    struct Case {
        const wchar_t* host;
        int result;
        int count;
        UINT error;
    };
    const Case cases[] = {{L"caster.example.net", 1, 3, 0}, {L"other.example.net", 0, 0, 70201}};
    for (const Case& c : cases) {
        auto receiver = std::make_shared<gnsssim::NovatelReceiver>();
        auto modem = std::make_shared<gnsssim::ModemSim>();
        auto board = std::make_shared<gnsssim::ArdenoBoard>(receiver, modem, "ROVER");
        // The modem's waits of 10 s run in a blink.
        LinkBoardRig rig(0x00030010, board, 100);
        ASSERT_TRUE(rig.started);
        ASSERT_EQ(rig.driver.Connect(), 1);
        structProfileG2* p = rig.profile();
        p->Correction.Mode = 8;
        p->Internet.Mode = 8;
        SetProfileText(p->NTRIP.IPAddress, CString(c.host));
        p->NTRIP.Port = 2101;
        rig.scope.services.BeginWaitOperation();
        EXPECT_EQ(rig.driver.GetNtripSourceTable(0), c.result);
        EXPECT_EQ(rig.driver.GetSourceTable()->GetCount(), c.count);
        std::vector<CString> expected;
        if (c.error)
            expected.push_back(CString(CLoadStr(c.error)));
        EXPECT_EQ(rig.scope.services.errors, expected);
    }
}

// The Ardeno board's GSM link: the link kind goes to the modem (module
// command ';' with 3), the modem is set up for the caster, the mount point
// opened, and stopping closes it and lets the board take any source again.
TEST(NovatelLinks, ArdenoModemLink)
{
    auto receiver = std::make_shared<gnsssim::NovatelReceiver>();
    auto modem = std::make_shared<gnsssim::ModemSim>();
    auto board = std::make_shared<gnsssim::ArdenoBoard>(receiver, modem, "ROVER");
    LinkBoardRig rig(0x00030010, board, 100);
    ASSERT_TRUE(rig.started);
    ASSERT_EQ(rig.driver.Connect(), 1);
    structProfileG2* p = rig.profile();
    p->Correction.Mode = 8;
    p->Correction.Message = 2;
    p->Internet.Mode = 8;
    SetProfileText(p->GSM.APN, CString(L"internet"));
    SetProfileText(p->NTRIP.IPAddress, CString(L"caster.example.net"));
    p->NTRIP.Port = 2101;
    SetProfileText(p->NTRIP.Username, CString(L"rover7"));
    SetProfileText(p->NTRIP.Password, CString(L"pw"));
    const std::size_t before = modem->Received().size();
    EXPECT_EQ(rig.driver.SetupDataLink(1, 0, nullptr), 1);
    auto received = modem->Received();
    ASSERT_GT(received.size(), before);
    // ';' with 3: "$" ';' its complement, one data byte 3.
    EXPECT_EQ(received[before].rfind("$24 3B C4 01 00 03", 0), 0u) << received[before];
    EXPECT_EQ(modem->StoredHost(), "caster.example.net");
    EXPECT_EQ(rig.driver.GetCorrectionPortName(), "com2");
    receiver->ClearCommands();
    EXPECT_EQ(rig.driver.ConnectNtrip(L"MP2", 2, 0), 1);
    EXPECT_EQ(modem->StoredMount(), "MP2");
    auto commands = receiver->Commands();
    EXPECT_NE(std::find(commands.begin(), commands.end(), "interfacemode com2 rtcmv3 novatel"), commands.end());
    EXPECT_EQ(std::find(commands.begin(), commands.end(), "unlog com2 gpgga"), commands.end())
        << "the Ardeno board has no GGA log to switch";
    receiver->ClearCommands();
    EXPECT_EQ(rig.driver.StopDataLink(), 1);
    commands = receiver->Commands();
    EXPECT_EQ(commands, (std::vector<std::string>{"rtksource auto", "psrdiffsource auto \"any\""}));
    EXPECT_EQ(modem->Received().back().rfind("$24 3B C4 01 00 05", 0), 0u) << modem->Received().back();
}

// A radio behind receiver port "com2" of model 0x1000002: the radio's
// command mode, channel 10 as 01 03 0A F2 (the channel, then 252 less it),
// two settings, all relayed with "sendhex" while the port's pass-through
// log is on.
TEST(NovatelLinks, RadioBehindAReceiverPort)
{
    auto receiver = std::make_shared<gnsssim::NovatelReceiver>();
    LinkBoardRig rig(0x01000002, receiver);
    ASSERT_TRUE(rig.started);
    ASSERT_EQ(rig.driver.Connect(), 1);
    structProfileG2* p = rig.profile();
    p->Correction.Mode = 4;
    p->Correction.Port.Port = 1;
    p->Correction.Port.Baud = 38400;
    p->Correction.Message = 2;
    p->Radio.Model = 4;
    p->Radio.Channel = 10;
    receiver->ClearCommands();
    EXPECT_EQ(rig.driver.SetupDataLink(1, 0, nullptr), 1);
    const auto commands = receiver->Commands();
    const std::vector<std::string> radio = {"log passcom2a onnew", "sendhex com2 3 2B2B2B",
                                            "sendhex com2 4 01030AF2", "sendhex com2 3 011EE1",
                                            "sendhex com2 4 011D00E2", "unlog passcom2a"};
    ASSERT_GE(commands.size(), 3 + radio.size());
    EXPECT_EQ(std::vector<std::string>(commands.begin() + 1, commands.begin() + 3),
              (std::vector<std::string>{"com com2 38400 n 8 1 n off on", "interfacemode com2 novatel novatel"}));
    EXPECT_EQ(std::vector<std::string>(commands.begin() + 3, commands.begin() + 3 + long(radio.size())), radio);
    EXPECT_EQ(receiver->RelayedToDevice(), (std::vector<std::string>{"2B2B2B", "01030AF2", "011EE1", "011D00E2"}));
}

// A Satel radio behind the port, read through "send" commands whose answers
// come back in the port's pass-through log.
TEST(NovatelLinks, SatelRadioReadThroughThePort)
{
    auto receiver = std::make_shared<gnsssim::NovatelReceiver>();
    receiver->SetPortDevice(std::make_shared<gnsssim::RadioSim>(gnsssim::RadioKind::Satel));
    LinkBoardRig rig(0x00800004, receiver);
    ASSERT_TRUE(rig.started);
    ASSERT_EQ(rig.driver.Connect(), 1);
    structProfileG2* p = rig.profile();
    p->Correction.Mode = 4;
    p->Correction.Port.Port = 3;
    p->Correction.Port.Baud = 19200;
    p->Radio.Model = 32;
    EXPECT_EQ(rig.driver.SetupDataLink(3, 0, nullptr), 1);
    EXPECT_DOUBLE_EQ(rig.driver.GetRadioState().Frequency, 438.125e6);
    EXPECT_EQ(rig.driver.GetRadioState().CurrentPower, 500);
    const auto relayed = receiver->RelayedToDevice();
    ASSERT_GE(relayed.size(), 2u);
    EXPECT_EQ(relayed[0], "SL&F?");
    const auto commands = receiver->Commands();
    EXPECT_NE(std::find(commands.begin(), commands.end(), "send xcom2 \"SL&F?\""), commands.end());
    EXPECT_NE(std::find(commands.begin(), commands.end(), "unlog passxcom2a"), commands.end());
}

// The caster's table through the network module of model 0x1000002: the
// module opens the socket, takes the request and relays the answer line by
// line in the port's pass-through logs (lines over 80 bytes in several);
// "ENDSOURCETABLE" ends the wait. A last line without its CR LF is lost.
TEST(NovatelLinks, SourceTableRelayedByTheModule)
{
    struct Case {
        bool lastLineEnd;
        int count;
    };
    for (const Case& c : {Case{true, 3}, Case{false, 2}}) {
        SCOPED_TRACE(c.lastLineEnd);
        auto receiver = std::make_shared<gnsssim::NovatelReceiver>();
        receiver->SetRelayedSourceTable({"MP1", "MP2", "MP3"}, c.lastLineEnd);
        LinkBoardRig rig(0x01000002, receiver);
        ASSERT_TRUE(rig.started);
        ASSERT_EQ(rig.driver.Connect(), 1);
        structProfileG2* p = rig.profile();
        p->Correction.Mode = 8;
        p->Correction.Port.Port = 1;
        p->Correction.Port.Baud = 115200;
        p->Correction.Message = 2;
        p->Mobile.Mode = 8;
        SetProfileText(p->GSM.APN, CString(L"internet.example"));
        SetProfileText(p->NTRIP.IPAddress, CString(L"caster.example.org"));
        p->NTRIP.Port = 2101;
        ASSERT_EQ(rig.driver.SetupDataLink(1, 0, nullptr), 1);
        const std::size_t before = receiver->ModulePackets().size();
        EXPECT_EQ(rig.driver.GetNtripSourceTable(0), 1);
        const auto packets = receiver->ModulePackets();
        ASSERT_EQ(packets.size(), before + 3);
        EXPECT_EQ(packets[before].Kind, 1u);
        EXPECT_EQ(packets[before + 1].Kind, 27u);
        EXPECT_EQ(packets[before + 2].Kind, 4u);
        EXPECT_EQ(packets[before + 2].Data,
                  "GET / HTTP/1.0\r\nUser-Agent: NTRIP Tessarine\r\nAccept: */*\r\nConnection: close\r\n\r\n");
        G2DataNTRIPSourcetable* table = rig.driver.GetSourceTable();
        ASSERT_EQ(table->GetCount(), c.count);
        EXPECT_EQ(table->GetAt(0)->m_Mountpoint, CString(L"MP1"));
        EXPECT_EQ(table->GetAt(0)->m_FormatDetails, CString(L"1004(1) 1012(1)"));
        EXPECT_DOUBLE_EQ(table->GetAt(1)->m_Latitude, 50.10);
        EXPECT_EQ(rig.driver.GetAsciiReader().SourceTableActive, 0);
        const auto commands = receiver->Commands();
        EXPECT_NE(std::find(commands.begin(), commands.end(), "unlog passcom2a"), commands.end());
    }
}

// A binary fix damaged on the link (its CRC no longer matches) is dropped;
// the same frame whole is read.
TEST(NovatelLinks, BinaryFixWithABadCrcIsDropped)
{
    gnsstest::ServicesScope scope;
    gnsssim::NovatelReceiver board;
    board.Feed("log bestposb ontime 1.0\r\n");
    const gnsssim::ReceiverState state = gnsssim::DefaultState();
    const std::string frame = board.Epoch(state);
    ASSERT_EQ(frame.rfind("\xAA\x44\x12", 0), 0u);
    std::string damaged = frame;
    damaged[28 + 14] ^= 0x01;   // a bit of the latitude's exponent
    struct Case {
        const char* name;
        const std::string& bytes;
        bool taken;
    };
    for (const Case& c : {Case{"damaged", damaged, false}, Case{"whole", frame, true}}) {
        SCOPED_TRACE(c.name);
        CGPSConfig config;
        G2Novatel5 driver;
        driver.SetConfig(&config);
        int verdict = -1;
        EXPECT_EQ(driver.ParseData(c.bytes.data(), int(c.bytes.size()), verdict), 0);
        G2Data data;
        ASSERT_EQ(driver.GetCurrentData(data), 1);
        // Nothing committed leaves the snapshot without a position.
        EXPECT_DOUBLE_EQ(data.m_Position.m_Position.m_Latitude, c.taken ? state.Latitude : 0.0);
    }
}

// The L-band service as the receiver is told it (the beam, automatic, or
// the frequency it reported) and as a surveyor reads it back: the service
// flag that keeps the L-band page in the bar, the tracking and service
// states of the status logs, and the accepted characters of the correction
// port.
TEST(NovatelLinks, LBandServiceSetAndRead)
{
    namespace lb = novatel::lband;
    auto receiver = std::make_shared<gnsssim::NovatelReceiver>();
    LinkBoardRig rig(0x00800008, receiver);
    ASSERT_TRUE(rig.started);
    ASSERT_EQ(rig.driver.Connect(), 1);
    rig.driver.StartDataOutput();
    G2DataLBandConfig& c = rig.driver.GetLBandConfig();
    struct Case {
        const char* name;
        int enabled;
        double frequency;
        int omnistar;
        std::vector<std::string> commands;
    };
    const Case cases[] = {
        {"off", 0, 0.0, 0, {"assignlband idle", "rtksource none", "psrdiffsource none", "saveconfig"}},
        {"automatic", 1, 0.0, 6,
         {"assignlband omnistarauto", "rtksource auto \"any\"", "psrdiffsource auto \"any\"", "saveconfig"}},
        {"as reported", 1, 1.0, 2,
         {"assignlband omnistar 1545485000 1200", "rtksource none", "psrdiffsource auto \"any\"", "saveconfig"}},
        {"a beam", 1, 1535185000.0, 0,
         {"assignlband omnistar 1535185000 600", "rtksource none", "psrdiffsource none", "saveconfig"}},
    };
    lb::ReportedFrequency(c) = 1545485000.0;
    lb::ReportedBaudRate(c) = 1200;
    lb::BaudRate(c) = 600;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        lb::Enabled(c) = k.enabled;
        lb::Frequency(c) = k.frequency;
        rig.profile()->OmniSTAR.Mode = k.omnistar;
        receiver->ClearCommands();
        EXPECT_EQ(rig.driver.SetLBandService(), 1);
        const auto sent = receiver->Commands();
        ASSERT_GE(sent.size(), 5u);
        EXPECT_EQ(sent[0], "unlogall thisport");
        EXPECT_EQ(std::vector<std::string>(sent.begin() + 1, sent.begin() + 5), k.commands);
    }

    // The receiver now runs the beam: reading the service turns the flag on.
    EXPECT_EQ(rig.driver.GetLBandService(), 1);
    EXPECT_EQ(rig.driver.GetLBandServiceFlag(), 1);
    EXPECT_EQ(lb::Frequency(c), 1535185000.0);
    EXPECT_EQ(c.GetBeamCount(), 2);
    EXPECT_EQ(rig.driver.QueryLBandInfo(), 1);
    G2Data data;
    ASSERT_EQ(rig.driver.GetCurrentData(data), 1);
    EXPECT_EQ(lb::Provider(data.m_LBand), CString(L"User"));
    EXPECT_EQ(lb::TrackingText(data.m_LBand), CString(L"Tracking - Locked"));
    EXPECT_EQ(lb::VbsStatusText(data.m_LBand), CString(L"No Errors"));
    EXPECT_EQ(lb::HpConvergenceText(data.m_LBand), CString(L"Coverged"));
    EXPECT_DOUBLE_EQ(lb::CarrierToNoise(data.m_LBand), 43.2);
    EXPECT_EQ(lb::HpDebugValues(data.m_LBand)[2], 103);
    EXPECT_EQ(lb::SerialNumber(c), CString(L"\"OS7000123\""));

    // The correction port's statistics while a link runs on "aux".
    structProfileG2* p = rig.profile();
    p->Correction.Mode = 4;
    p->Correction.Port.Port = 2;
    p->Correction.Port.Baud = 9600;
    ASSERT_EQ(rig.driver.SetupDataLink(1, 0, nullptr), 1);
    EXPECT_EQ(rig.driver.QueryBaseInfo(), 1);
    ASSERT_EQ(rig.driver.GetCurrentData(data), 1);
    EXPECT_EQ(data.m_Correction.m_MessageCount, 2000);
}

}   // namespace

namespace {

// Corrections over the controller's internet that the OEM4 driver leaves to
// the controller: a rover's NTRIP client on the profile's caster and its TCP
// client on the profile's correction server, each stream written to the
// receiver port unchanged; nothing for a reference station, another link
// kind or another internet mode.
TEST(NovatelLinks, ControllerTakesTheCorrectionsTheDriverLeaves)
{
    std::string stream;
    for (const std::string& frame : ntriptest::RtcmFrames(ntriptest::RecordingBytes("testglo.rtcm3.hex"))) {
        stream += frame;
        if (stream.size() >= 3000)
            break;
    }
    const std::string data = vl::test::DeviceRoot() + "/controller.rtcm3";
    vl::test::WriteHostFile(data, stream);
    ntriptest::Peer caster, server;
    const int casterPort = ntriptest::StartTestCaster(
        caster, {"--mode", "basic", "--mount", "OEM4", "--user", "rover", "--password", "field", "--data", data,
                 "--block", "400", "--interval", "0.01", "--hold"});
    const int serverPort = ntriptest::StartTestCaster(
        server, {"--mode", "stream", "--data", data, "--block", "400", "--interval", "0.01", "--hold"});
    ASSERT_NE(casterPort, 0);
    ASSERT_NE(serverPort, 0);

    auto board = std::make_shared<gnsssim::NovatelReceiver>();
    LinkBoardRig rig(0x00800004, board);
    ASSERT_TRUE(rig.started);
    rig.scope.services.yesNoAnswer = 1;   // the loopback peers speak no TLS
    ASSERT_EQ(rig.driver.Connect(), 1);
    structProfileG2* p = rig.profile();
    SetProfileText(p->NTRIP.CasterMountpoint, CString(L"OEM4"));
    SetProfileText(p->NTRIP.IPAddress, CString(L"127.0.0.1"));
    p->NTRIP.Port = casterPort;
    SetProfileText(p->NTRIP.Username, CString(L"rover"));
    SetProfileText(p->NTRIP.Password, CString(L"field"));
    SetProfileText(p->Network.IPAddress, CString(L"127.0.0.1"));
    p->Network.Port = serverPort;
    G2Internet* net = rig.driver.GetInternet();

    struct Case {
        int kind, link, mode, service;
    };
    const Case idle[] = {{16, 1024, 8, 8}, {4, 4, 8, 8}, {4, 1024, 4, 8}, {4, 1024, 8, 4}};
    for (const Case& c : idle) {
        p->Mode = c.kind;
        p->Correction.Mode = c.link;
        p->Internet.Mode = c.mode;
        EXPECT_EQ(rig.driver.StartControllerCorrections(c.service), 1);
        EXPECT_EQ(net->IsRunning(), 0) << c.kind << " " << c.link << " " << c.mode << " " << c.service;
    }

    p->Mode = 4;
    p->Correction.Mode = 1024;
    for (int service : {8, 4}) {
        p->Internet.Mode = service;
        const std::size_t before = board->Corrections().size();
        ASSERT_EQ(rig.driver.StartControllerCorrections(service), 1) << service;
        EXPECT_EQ(net->IsRunning(), 1);
        EXPECT_EQ(net->GetServiceType(), service);
        EXPECT_EQ(net->GetRelayMode(), G2Internet::RELAY_WRITE_DATA);
        ASSERT_TRUE(board->WaitForCorrections(before + stream.size(), std::chrono::seconds(20)))
            << service << ": " << board->Corrections().size() - before << " of " << stream.size() << " bytes";
        const std::string got = board->Corrections().substr(before);
        const auto differ = std::mismatch(got.begin(), got.end(), stream.begin(), stream.end());
        EXPECT_TRUE(got == stream) << service << ": the stream was altered: " << got.size() << " bytes for "
                                   << stream.size() << ", the first difference at byte "
                                   << (differ.first - got.begin());
        if (service == 8) {
            // A service already running (as a driver's own would be) is
            // left as it is.
            p->Internet.Mode = 4;
            EXPECT_EQ(rig.driver.StartControllerCorrections(4), 1);
            EXPECT_EQ(net->GetServiceType(), 8);
        }
        net->Close();
    }
}

} // namespace
