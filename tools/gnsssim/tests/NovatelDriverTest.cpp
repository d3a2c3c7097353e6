// The OEM4/5 driver against the simulator's NovAtel board on a
// pseudo-terminal that "COM5:" reaches: the commands it sends (transcripts
// as tables), the names it refuses, the replies it takes through faults, and
// the positions it reads from the ASCII and binary logs.
#include "GnssSim.h"
#include "GnssSimSetup.h"
#include "NovatelSim.h"

#include "../../../gnss/tests/GnssTestSupport.h"
#include "G2Novatel5.h"
#include "GPSConfig.h"
#include "LinkClock.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

constexpr double kAntenna = 1.5625;   // 1.500 to the reference point + 0.0625 to the phase centre

// A connected OEM4 board: the simulator, its NovAtel receiver, the
// configuration and the driver.
struct NovatelRig {
    explicit NovatelRig(unsigned model = 0x00800004)
    {
        receiver = std::make_shared<gnsssim::NovatelReceiver>();
        sim.SetPeripheral(receiver);
        const std::string link = vl::test::DeviceRoot() + "/COM5";
        started = sim.StartPty(link) && gnsssim::MapComPort(5, link);
        structProfileG2* profile = config.GetActiveProfile();
        profile->Model = model;
        profile->Port.Port = 5;
        profile->Port.Baud = 9600;
        profile->Mode = 4;
        profile->RawLogging.Active = 1;
        profile->PhaseCentreOffset = 0.0625;
        config.m_AntennaHeight = 1.5;
        driver.SetClock(&clock);
        driver.SetConfig(&config);
    }
    ~NovatelRig()
    {
        driver.GetPort()->ClosePort();
        driver.StopThreads();
        sim.Stop();
    }
    // The commands since the last call.
    std::vector<std::string> Take()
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
    G2Novatel5 driver;
};

using Commands = std::vector<std::string>;

TEST(NovatelDriver, ConnectsAndConfigures)
{
    NovatelRig rig;
    ASSERT_TRUE(rig.started);
    ASSERT_EQ(rig.driver.Connect(), 1);
    const Commands expected = {
        "log versiona once", "unlogall thisport", "datum wgs84", "dynamics foot", "magvar auto", "posave off",
        "unlockoutall", "undulation user 0", "nmeatalker auto", "interfacemode novatel novatel on",
        "rtkantenna unknown disable", "ecutoff 10", "gloecutoff 10", "rtkelevmask user 10", "rtkdynamics dynamic",
        // The version log named a GLONASS card: every system stays assigned.
        "unassignall", "log assignlbanda", "saveconfig", "unlogall thisport", "log rxhwlevelsa once",
        "log rxstatusa once", "log versiona once"};
    const Commands sent = rig.Take();
    ASSERT_GE(sent.size(), expected.size());
    EXPECT_EQ(Commands(sent.begin(), sent.begin() + long(expected.size())), expected);
    EXPECT_EQ(rig.driver.GetElevationMaskApplied(), 10);
    EXPECT_EQ(rig.driver.GetHardware().m_GroupB[1], CString(L"3.800"));
}

// Each operation's commands and result against the board; faults on the
// board's side where a case names one.
TEST(NovatelDriver, OperationTranscripts)
{
    struct Case {
        const char* name;
        std::function<int(G2Novatel5&)> run;
        int result;
        Commands commands;
        int errors = 0;   // texts on the wait window
        std::vector<std::pair<gnsssim::NovatelFault, int>> faults = {};
    };
    G2DataPosGeod seed;
    seed.m_Latitude = 47.5;
    seed.m_Longitude = 8.25;
    seed.m_Height = 400.0;
    seed.m_SigmaLatitude = seed.m_SigmaLongitude = 0.5;
    seed.m_SigmaHeight = 1.0;
    const std::string seedCommand =
        "hpseed set 47.50000000000 8.25000000000 401.5625 0.5000 0.5000 1.0000 wgs84 user";
    const Case cases[] = {
        {"stop stop start start",
         [](G2Novatel5& d) { return d.StopDataOutput() + d.StopDataOutput() + d.StartDataOutput() + d.StartDataOutput(); },
         4,
         {"unlogall thisport", "unlogall thisport", "log psrdopa ontime 1.0", "log bslnxyza ontime 1.0",
          "log bestposa ontime 1.0"}},
        {"dynamics not applied", [](G2Novatel5& d) { return d.SetDynamics(1, 0); }, 0, {}},
        {"dynamics static", [](G2Novatel5& d) { return d.SetDynamics(0, 1); }, 1, {"rtkdynamics static"}},
        {"delete all", [](G2Novatel5& d) { return d.DeleteFile("*", 1); }, 1, {"del all"}},
        {"delete a file with a blank", [](G2Novatel5& d) { return d.DeleteFile("SITE 2.GPS", 0); }, 1,
         {"del file \"SITE 2.GPS\""}},
        {"delete a name with a quote", [](G2Novatel5& d) { return d.DeleteFile("A\" B", 0); }, 0, {}, 1},
        {"delete a name with a line end", [](G2Novatel5& d) { return d.DeleteFile("A\r\nreset", 0); }, 0, {}, 1},
        {"delete a name with a NUL", [](G2Novatel5& d) { return d.DeleteFile("A\0reset", 7); }, 0, {}, 1},
        {"GLONASS kept", [](G2Novatel5& d) { return d.SetConstellations(8); }, 1, {"unassignall"}},
        {"GLONASS idle", [](G2Novatel5& d) { return d.SetConstellations(1); }, 1,
         {"assignall glol1l2 idle", "assignall glonass idle"}},
        {"site left", [](G2Novatel5& d) { return d.MarkOccupation(1, "PT17", ""); }, 1,
         {"siteupdatename set PT17", "siteupdateantheight set 1.562", "siteupdateanttype clear", "site leave"}},
        {"site name with a blank", [](G2Novatel5& d) { return d.MarkOccupation(1, "PT 17", ""); }, 0, {}, 1},
        {"site entered", [](G2Novatel5& d) { return d.MarkOccupation(0, "", ""); }, 1,
         {"site cancel", "site enter temp"}},
        {"seed twice",
         [&seed](G2Novatel5& d) { return d.SetPppSeed(seed, 0) + d.SetPppSeed(seed, 0); }, 2,
         {seedCommand, seedCommand}},
        {"raw logging to a named file",
         [](G2Novatel5& d) {
             char name[] = "DAY 1.GPS";
             return d.StartRawLogging(name, 1, 0);
         },
         1,
         {"groupuse stop veltrano", "group clear", "grouplog add veltrano file almanacb onchanged 0.0",
          "grouplog add veltrano file ionutcb onchanged 0.0", "grouplog add veltrano file bestposb onchanged 30.0",
          // Rate code 1: 20 epochs a second.
          "grouplog add veltrano file rangecmpb ontime 0.050", "grouplog add veltrano file rawephemb onchanged 0.0",
          "groupecutoff set veltrano 0", "groupantheight set veltrano 1.562", "groupantsn clear veltrano",
          "groupsitename clear veltrano", "groupmode set veltrano kinematic", "groupposave clear veltrano",
          "groupuse start veltrano file \"DAY 1.GPS\""}},
        {"raw logging to a quoted name",
         [](G2Novatel5& d) {
             char name[] = "X\" file";
             return d.StartRawLogging(name, 1, 0);
         },
         0, {}, 1},
        {"stop logging closes the log file", [](G2Novatel5& d) { return d.StopRawLogging(); }, 1,
         {"log filechannela once", "logfile close \"VELTRANO.GPS\""}},
        {"refused reset", [](G2Novatel5& d) { return d.ColdReset(); }, 0, {"reset"}, 0,
         {{gnsssim::NovatelFault::Error, 1}}},
        {"reset behind the prompt", [](G2Novatel5& d) { return d.ColdReset(); }, 1, {"reset"}, 0,
         {{gnsssim::NovatelFault::PromptFirst, 1}}},
        {"reset answer split over two reads", [](G2Novatel5& d) { return d.ColdReset(); }, 1, {"reset"}, 0,
         {{gnsssim::NovatelFault::Split, 1}}},
        {"RTK reset refused", [](G2Novatel5& d) { return d.ResetRtk(); }, 0, {"rtkcommand reset"}, 0,
         {{gnsssim::NovatelFault::Error, 1}}},
        {"RTK reset unanswered still done", [](G2Novatel5& d) { return d.ResetRtk(); }, 1, {"rtkcommand reset"}, 0,
         {{gnsssim::NovatelFault::Silence, 1}}},
        {"satellites", [](G2Novatel5& d) { return d.RequestSatelliteInfo(0); }, 1,
         {"log gpgsa once", "log gpgsv once"}},
    };
    NovatelRig rig;
    ASSERT_TRUE(rig.started);
    ASSERT_EQ(rig.driver.Connect(), 1);
    rig.driver.StartDataOutput();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rig.Take();
        rig.scope.services.BeginWaitOperation();
        for (const auto& [fault, count] : c.faults)
            rig.receiver->AddFault(fault, count);
        EXPECT_EQ(c.run(rig.driver), c.result);
        EXPECT_EQ(rig.Take(), c.commands);
        EXPECT_EQ(int(rig.scope.services.errors.size()), c.errors);
    }
}

// The same fix with position type 19 (propagated): the binary log keeps the
// previous solution type, the ASCII log has no such type and gives none.
// PSRDOP in binary hands over a new fix; the position is the antenna's less
// its phase-centre height.
TEST(NovatelDriver, BinaryAndAsciiPositions)
{
    gnsssim::NovatelReceiver board(19);
    board.Feed("log bestposa ontime 1.0\r\nlog bestposb ontime 1.0\r\n");
    const gnsssim::ReceiverState state = gnsssim::DefaultState();
    const std::string logs = board.Epoch(state);
    const std::size_t binary = logs.find("\xAA\x44\x12");
    ASSERT_NE(binary, std::string::npos);
    const std::string ascii = logs.substr(0, binary), frame = logs.substr(binary);

    struct Case {
        const char* name;
        std::string bytes;
        int solution;
    };
    const Case cases[] = {{"binary", frame, G2_SOLUTION_FIXED}, {"ASCII", ascii, G2_SOLUTION_NONE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGPSConfig config;
        config.m_AntennaHeight = 1.5;
        config.GetActiveProfile()->PhaseCentreOffset = 0.0625;
        G2Novatel5 driver;
        driver.SetConfig(&config);
        driver.GetWorkingData().m_Position.m_SolutionType = G2_SOLUTION_FIXED;
        int verdict = -1;
        EXPECT_EQ(driver.ParseData(c.bytes.data(), int(c.bytes.size()), verdict), 0);
        G2Data data;
        ASSERT_EQ(driver.GetCurrentData(data), 1);
        EXPECT_EQ(data.m_Position.m_SolutionType, c.solution);
        EXPECT_NEAR(data.m_Position.m_Position.m_Latitude, state.Latitude, 1e-9);
        EXPECT_NEAR(data.m_Position.m_Position.m_Height, state.Altitude + state.GeoidSeparation - kAntenna, 1e-4);
        EXPECT_EQ(verdict, -1);
    }
}

// The periodic logs reach the position hand-over; a log with a bad CRC is
// still read (its line is whole), one that lost a field is dropped.
TEST(NovatelDriver, StreamedFixesThroughFaults)
{
    NovatelRig rig;
    ASSERT_TRUE(rig.started);
    ASSERT_EQ(rig.driver.Connect(), 1);
    rig.driver.StartDataOutput();
    ASSERT_TRUE(rig.sim.WaitForEpochs(rig.sim.EpochCount() + 2, std::chrono::seconds(10)));
    G2Data data;
    ASSERT_EQ(rig.driver.GetCurrentData(data), 1);
    const gnsssim::ReceiverState state = rig.sim.GetState();
    EXPECT_EQ(data.m_Position.m_SolutionType, G2_SOLUTION_FIXED);
    EXPECT_NEAR(data.m_Position.m_Position.m_Height, state.Altitude + state.GeoidSeparation - kAntenna, 1e-3);
    EXPECT_NEAR(data.m_Satellites.m_Hdop, state.Hdop, 1e-6);

    // Moving the board: the next fix shows where it went.
    rig.sim.UpdateState([](gnsssim::ReceiverState& s) { s.Latitude = 46.0; });
    rig.receiver->AddFault(gnsssim::NovatelFault::BadCrc, 3);
    ASSERT_TRUE(rig.sim.WaitForEpochs(rig.sim.EpochCount() + 2, std::chrono::seconds(10)));
    ASSERT_EQ(rig.driver.GetCurrentData(data), 1);
    EXPECT_NEAR(data.m_Position.m_Position.m_Latitude, 46.0, 1e-6);

    rig.receiver->AddFault(gnsssim::NovatelFault::FieldCount, 1000);
    ASSERT_TRUE(rig.sim.WaitForEpochs(rig.sim.EpochCount() + 1, std::chrono::seconds(10)));
    rig.sim.UpdateState([](gnsssim::ReceiverState& s) { s.Latitude = 45.0; });
    ASSERT_TRUE(rig.sim.WaitForEpochs(rig.sim.EpochCount() + 2, std::chrono::seconds(10)));
    ASSERT_EQ(rig.driver.GetCurrentData(data), 1);
    EXPECT_NEAR(data.m_Position.m_Position.m_Latitude, 46.0, 0.01) << "a short BESTPOSA is not read";
}

} // namespace
