// The OEM3 driver: its reading of the prompt and of the "$"-logs the
// simulator's third-generation board writes, the polling of the five
// one-shot requests on the driver's clock, and the radio link transcript.
#include "GnssSim.h"
#include "GnssSimSetup.h"
#include "Novatel3Sim.h"

#include "../../../gnss/tests/GnssTestSupport.h"
#include "../../../links/tests/LinkTestSupport.h"
#include "G2Novatel3.h"
#include "GPSConfig.h"
#include "LinkClock.h"
#include "Encoding.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <memory>

namespace {

// A connected OEM3 board on "COM5:" with the driver on a pinned clock.
struct Oem3Rig {
    explicit Oem3Rig(int port = 1)
    {
        receiver = std::make_shared<gnsssim::Novatel3Receiver>(port);
        sim.SetPeripheral(receiver);
        const std::string link = vl::test::DeviceRoot() + "/COM5";
        started = sim.StartPty(link) && gnsssim::MapComPort(5, link);
        structProfileG2* p = config.GetActiveProfile();
        p->Model = G2Novatel3::kModel;
        p->Port.Port = 5;
        p->Port.Baud = 9600;
        p->Mode = 4;
        driver.SetClock(&clock);
        driver.SetConfig(&config);
    }
    ~Oem3Rig()
    {
        driver.GetPort()->ClosePort();
        driver.StopThreads();
        sim.Stop();
    }
    std::vector<std::string> Take()
    {
        auto commands = receiver->Commands();
        receiver->ClearCommands();
        return commands;
    }
    // What was sent besides the polling thread's requests, which run on
    // their own and may fall anywhere between the commands of an operation.
    std::vector<std::string> TakeCommands()
    {
        std::vector<std::string> commands = Take();
        const std::vector<std::string> polls = {"log gpzda,once", "log gpgsa,once", "log spha,once", "log rtkoa,once",
                                                "log prtka,once"};
        commands.erase(std::remove_if(commands.begin(), commands.end(),
                                      [&](const std::string& c) {
                                          return std::find(polls.begin(), polls.end(), c) != polls.end();
                                      }),
                       commands.end());
        return commands;
    }

    gnsstest::ServicesScope scope;
    gnsssim::Simulator sim;
    std::shared_ptr<gnsssim::Novatel3Receiver> receiver;
    bool started = false;
    vl::links::test::PinnedClock clock;
    CGPSConfig config;
    G2Novatel3 driver;
};

// The driver with a reference station already known (as a "$RPSA" of an
// earlier epoch would leave it).
struct Oem3WithBase : G2Novatel3 {
    void SeedBase()
    {
        G2DataPosGeod& base = m_WorkingData.m_Correction.m_StationPosition;
        base.m_Latitude = 47.5;
        base.m_Longitude = 8.25;
        base.m_Height = 455.0;
        CommitPosition(0, 0);
    }
};

std::string Oem3Line(const std::string& line)
{
    return line.substr(0, line.find_first_of("\r\n"));
}

TEST(Novatel3, LinesAfterTheirCommands)
{
    gnsstest::ServicesScope scope;
    CGPSConfig config;
    Oem3WithBase driver;
    driver.SetConfig(&config);
    gnsssim::Novatel3Receiver board;
    gnsssim::ReceiverState fixed = gnsssim::DefaultState();
    gnsssim::ReceiverState floating = fixed;
    floating.Quality = 5;
    gnsssim::ReceiverState few = fixed;
    for (std::size_t i = 3; i < few.Satellites.size(); ++i)
        few.Satellites[i].Used = false;
    struct Case {
        const char* name;
        std::string command;
        std::string line;
        int handled;
        int solution = -1;   // the position record's solution type; -1 not checked
        const char* port = nullptr;
    };
    const Case cases[] = {
        {"prompt acknowledges a command", "datum wgs84\r\n", "com2>", 1, -1, "com2"},
        {"prompt does not answer a log request", "log prtka,once\r\n", "COM1>", 0, -1, "com1"},
        {"other line after a command", "datum wgs84\r\n", "$BATA,A,12400,11800*00", 0},
        {"fixed", "log prtka,once\r\n", Oem3Line(board.Log("prtka", fixed)), 1, G2_SOLUTION_FIXED},
        {"RTK status 2 with position type 4", "log prtka,once\r\n", Oem3Line(board.Log("prtka", floating)), 1,
         G2_SOLUTION_FLOAT},
        {"three satellites", "log prtka,once\r\n", Oem3Line(board.Log("prtka", few)), 1, G2_SOLUTION_NONE},
        {"a field short", "log prtka,once\r\n", "$PRTKA,1,2,3*00", 0},
        {"battery", "battery\r\n", Oem3Line(board.Log("bata", fixed)), 1},
        {"time", "log gpzda,once\r\n", Oem3Line(board.Log("gpzda", fixed)), 1},
    };
    for (const Case& c : cases) {
        int verdict = -1;
        EXPECT_EQ(driver.ParseLine(CString(vl::enc::FromUtf8(c.line).c_str()), c.command, verdict), c.handled)
            << c.name;
        if (c.handled)
            EXPECT_EQ(verdict, 0) << c.name;
        G2Data data;
        ASSERT_EQ(driver.GetCurrentData(data), 1);
        if (c.solution >= 0)
            EXPECT_EQ(data.m_Position.m_SolutionType, c.solution) << c.name;
        if (c.port)
            EXPECT_EQ(driver.GetConnectedPortName(), c.port) << c.name;
    }
    EXPECT_EQ(driver.GetHardware().m_GroupA[0], CString(L"12.4V"));
    auto read = [&](const std::string& command, const std::string& line) {
        int verdict = -1;
        return driver.ParseLine(CString(vl::enc::FromUtf8(Oem3Line(line)).c_str()), command, verdict);
    };
    // The fix after the time request carries its time (UTC, GPS leap
    // seconds added).
    EXPECT_EQ(read("log prtka,once", board.Log("prtka", fixed)), 1);
    G2Data data;
    driver.GetCurrentData(data);
    EXPECT_NEAR((data.m_Position.m_FixTime - COleDateTime(2026, 3, 14, 10, 0, 18)).GetTotalSeconds(), 0.0, 0.01);

    // The reference station's position, and its zeros clearing it.
    driver.SeedBase();
    driver.GetCurrentData(data);
    ASSERT_TRUE(data.m_Correction.HasStationPosition());
    board.SetBase(0.0, 0.0, 0.0);
    EXPECT_EQ(read("log rpsa,once", board.Log("rpsa", fixed)), 1);
    driver.GetCurrentData(data);
    EXPECT_FALSE(data.m_Correction.HasStationPosition());

    // Correction counters: a new RTCM count, then the same count (CMR bytes).
    struct Count {
        int rtcm, bytes;
        const wchar_t* format;
        int shown;
    };
    for (const Count& c : {Count{7, 100, L"RTCM", 7}, Count{7, 480, L"CMR", 480}, Count{9, 500, L"RTCM", 9}}) {
        board.SetCorrectionCounts(c.rtcm, c.bytes);
        EXPECT_EQ(read("log cdsa,once", board.Log("cdsa", fixed)), 1);
        driver.GetCurrentData(data);
        EXPECT_EQ(data.m_Correction.m_Format, CString(c.format));
        EXPECT_EQ(data.m_Correction.m_MessageCount, c.shown);
    }
    // The firmware text without its "SW" prefix.
    EXPECT_EQ(read("log vera,once", board.Log("vera", fixed)), 1);
    EXPECT_EQ(driver.GetHardware().m_GroupB[1], CString(L"4.52"));
}

TEST(Novatel3, PollsTheFiveRequestsEverySecondUntilStopped)
{
    Oem3Rig rig(2);
    ASSERT_TRUE(rig.started);
    ASSERT_EQ(rig.driver.Connect(), 1);
    // The prompt named the port the controller is cabled to.
    EXPECT_EQ(rig.driver.GetConnectedPortName(), "com2");
    // The connection's last command ("unfix") goes without a reply: the
    // commands are taken only once the simulator has read it, or it would
    // be counted with the polling requests.
    EXPECT_TRUE(rig.receiver->WaitForCommand("unfix", 1, std::chrono::milliseconds(5000)));
    std::vector<std::string> sent = rig.Take();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front(), "log vera,once");

    rig.driver.StartDataOutput();
    EXPECT_TRUE(rig.driver.IsPolling());
    const std::vector<std::string> round = {"log gpzda,once", "log gpgsa,once", "log spha,once", "log rtkoa,once",
                                            "log prtka,once"};
    // The driver's clock moves on in tenths of a second until a round has
    // begun: never before a whole second has passed. The clock then stands
    // while the round's five requests go out (each is answered), so that a
    // slow machine cannot let the next round begin before this one is
    // counted.
    for (int cycle = 1; cycle <= 2; ++cycle) {
        int steps = 0;
        while (!rig.receiver->WaitForCommand("log gpzda,once", cycle, std::chrono::milliseconds(20)) && steps < 400) {
            rig.clock.Advance(G2Novatel3::kPollIntervalMs / 10);
            ++steps;
        }
        ASSERT_LT(steps, 400) << cycle;
        EXPECT_GE(steps, 10) << cycle;
        ASSERT_TRUE(rig.receiver->WaitForCommand("log prtka,once", cycle, std::chrono::seconds(20))) << cycle;
    }
    sent = rig.Take();
    ASSERT_EQ(sent.size(), 10u);
    for (std::size_t i = 0; i < sent.size(); ++i)
        EXPECT_EQ(sent[i], round[i % 5]) << i;
    // The answers reached the data: an RTK fix from "$PRTKA" (read by the
    // reader thread once the request has gone, so waited for).
    G2Data data;
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(rig.driver.GetCurrentData(data), 1);
        if (data.m_Position.m_SolutionType == G2_SOLUTION_FIXED)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(data.m_Position.m_SolutionType, G2_SOLUTION_FIXED);
    EXPECT_NEAR(data.m_Position.m_Position.m_Latitude, 47.376887, 1e-9);

    // Base requests only while polling.
    // The simulator reads what was written on its own thread: each check
    // waits until the last request has arrived.
    rig.driver.QueryBaseInfo();
    EXPECT_TRUE(rig.receiver->WaitForCommand("log cdsa,once", 1, std::chrono::milliseconds(5000)));
    EXPECT_EQ(rig.TakeCommands(), (std::vector<std::string>{"log rpsa,once", "log cdsa,once"}));
    rig.driver.StopDataOutput();
    EXPECT_FALSE(rig.driver.IsPolling());
    EXPECT_TRUE(rig.receiver->WaitForCommand("unlogall com2", 1, std::chrono::milliseconds(5000)));
    EXPECT_EQ(rig.TakeCommands(), std::vector<std::string>{"unlogall com2"});
    rig.driver.QueryBaseInfo();
    EXPECT_EQ(rig.Take(), std::vector<std::string>{});
}

TEST(Novatel3, RadioRoverLinkTranscript)
{
    Oem3Rig rig;
    ASSERT_TRUE(rig.started);
    ASSERT_EQ(rig.driver.Connect(), 1);
    structProfileG2* p = rig.config.GetActiveProfile();
    p->Correction.Mode = 4;
    p->Correction.Port.Port = 1;
    p->Correction.Port.Baud = 9600;
    p->Correction.Port.DataBits = 8;
    p->Correction.Port.StopBits = 1;
    p->Correction.Message = 1;
    p->Radio.Model = 2;
    // The connection's last command ("unfix", the rover mode) goes without a
    // reply: it is taken only once the simulator has read it.
    EXPECT_TRUE(rig.receiver->WaitForCommand("unfix", 1, std::chrono::milliseconds(5000)));
    rig.Take();
    ASSERT_EQ(rig.driver.SetupDataLink(1, 0, nullptr), 1);
    rig.driver.StopDataOutput();
    EXPECT_TRUE(rig.receiver->WaitForCommand("accept com2,rtcm", 1, std::chrono::milliseconds(5000)));
    std::vector<std::string> sent = rig.TakeCommands();
    const std::vector<std::string> expected = {"unlogall com1", "com2 9600,n,8,1,n,off,on", "accept com2 none",
                                               "accept com2 commands", "dgpstimeout 30", "rtkmode default",
                                               "rtkmode enable", "rtkmode kinematic", "rtkmode fixed",
                                               "setdgpsid all", "rtcmrule 6cr", "accept com2,rtcm"};
    ASSERT_GE(sent.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(sent.begin(), sent.begin() + long(expected.size())), expected);
    EXPECT_EQ(rig.driver.IsLinkActive(), 1);
    EXPECT_EQ(rig.driver.StopDataLink(), 1);
    EXPECT_TRUE(rig.receiver->WaitForCommand("unlogall com2", 1, std::chrono::milliseconds(5000)));
    EXPECT_EQ(rig.TakeCommands(), (std::vector<std::string>{"accept com2 none", "unlogall com2"}));
}

// Each one-shot request of the polling round is answered by its sentence,
// the satellite sentences included; an unanswered one would hold the round
// for the whole reply time.
TEST(Novatel3, EveryPollingRequestIsAnswered)
{
    Oem3Rig rig;
    ASSERT_TRUE(rig.started);
    ASSERT_EQ(rig.driver.Connect(), 1);
    rig.driver.StopDataOutput();
    for (const char* request : {"log gpzda,once", "log gpgsa,once", "log spha,once", "log rtkoa,once", "log prtka,once",
                                "log gpgsv,once"})
        EXPECT_EQ(rig.driver.SendTextCommand(request), 0) << request;
}

}   // namespace
