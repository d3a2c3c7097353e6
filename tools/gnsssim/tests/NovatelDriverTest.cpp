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
#include "LinkHost.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

namespace {

// The user-defined catalogue antenna measured 1.500 m to its reference
// point, its L1 phase centre 62.5 mm above.
constexpr double kAntenna = 1.5625;

// Changes the active profile in place. The 1.5 m plus 62.5 mm make the 1.5625 m of kAntenna, so a
// change here must go along with that constant and with the literal heights in the expected
// commands, such as 1.562 and 401.5625.
void UseUserAntenna(CGPSConfig& config)
{
    ProfileAntenna& a = config.GetActiveProfile()->Antenna;
    a.Model = 100;
    a.ModelOffset = 0;
    a.Height = 1.5;
    a.User0APCL1 = 62.5;
}

// A connected OEM4 board: the simulator, its NovAtel receiver, the
// configuration and the driver.
struct NovatelRig {
    // Fatal gtest assertions cannot be used in a constructor, so the outcome of the link is kept
    // in started, which each test asserts before it connects. The profile is filled before the
    // driver is given the configuration.
    explicit NovatelRig(unsigned model = 0x00800004)
    {
        receiver = std::make_shared<gnsssim::NovatelReceiver>();
        sim.SetPeripheral(receiver);
        const std::string link = vl::test::DeviceRoot() + "/COM5";
        // The COM port is mapped only once the pseudo-terminal is up; a failure of either leaves
        // started false.
        started = sim.StartPty(link) && gnsssim::MapComPort(5, link);
        structProfileG2* profile = config.GetActiveProfile();
        profile->Model = model;
        profile->Port.Port = 5;
        profile->Port.Baud = 9600;
        profile->Mode = 4;
        profile->RawLogging.Active = 1;
        UseUserAntenna(config);
        driver.SetClock(&clock);
        driver.SetConfig(&config);
    }
    ~NovatelRig()
    {
        // The port is closed and the driver's threads are ended before the simulator stops. All
        // this runs before any member is destroyed, so the threads are told to stop while the
        // clock and the configuration still exist.
        driver.GetPort()->ClosePort();
        driver.StopThreads();
        sim.Stop();
    }
    // The commands since the last call.
    std::vector<std::string> Take()
    {
        // The list is a copy, which the clearing below leaves intact. Tests also call this just
        // before an operation and drop the result, so that the next call returns that operation's
        // commands alone.
        auto commands = receiver->Commands();
        receiver->ClearCommands();
        return commands;
    }

    // The order of the members matters: the driver holds the addresses of clock and config, so it
    // stands last and is destroyed first, and the services scope outlives everything else.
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
    // Guards the range below, which would run past the end of a shorter list. Only the first 22
    // commands are compared; more may follow them.
    ASSERT_GE(sent.size(), expected.size());
    EXPECT_EQ(Commands(sent.begin(), sent.begin() + long(expected.size())), expected);
    // The same 10 degrees that the ecutoff, gloecutoff and rtkelevmask commands carried.
    EXPECT_EQ(rig.driver.GetElevationMaskApplied(), 10);
    EXPECT_EQ(rig.driver.GetHardware().m_GroupB[1], CString(L"3.800"));
}

// Each operation's commands and result against the board; faults on the
// board's side where a case names one.
TEST(NovatelDriver, OperationTranscripts)
{
    // One row of the table: run gets the connected driver, and its return value, the commands the
    // board received and the number of error texts are compared. Rows without errors or faults
    // leave the last two fields at their defaults.
    struct Case {
        const char* name;
        std::function<int(G2Novatel5&)> run;
        int result;
        Commands commands;
        int errors = 0;   // texts on the wait window
        std::vector<std::pair<gnsssim::NovatelFault, int>> faults = {};
    };
    // The height sent is the ground height plus the antenna's: 400.0 + 1.5625 = 401.5625. The
    // sigmas go out unchanged, with four decimals.
    G2DataPosGeod seed;
    seed.m_Latitude = 47.5;
    seed.m_Longitude = 8.25;
    seed.m_Height = 400.0;
    seed.m_SigmaLatitude = seed.m_SigmaLongitude = 0.5;
    seed.m_SigmaHeight = 1.0;
    const std::string seedCommand =
        "hpseed set 47.50000000000 8.25000000000 401.5625 0.5000 0.5000 1.0000 wgs84 user";
    // The rows share one connected board and run in this order. In the first, two stops send
    // unlogall twice, but two starts send the three logs once: a start while output is on succeeds
    // without a command. In the delete rows the last argument is a length: 7 takes in the NUL and
    // the text behind it, while 0 still sends the whole of "SITE 2.GPS". A refused name sends
    // nothing and leaves one error text.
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
             // A blank is allowed in this name because the command that starts the logging puts
             // the name in quotes. The range log's period follows from the rate: 1 / 20 = 0.050
             // seconds.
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
             // The quote would end the quoted name early and leave the rest as further command
             // text. The name is refused before the first group command, so the board's existing
             // logging group is not touched.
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
    // The first row needs the output running, so that its stops and starts begin from a known
    // state. These commands are dropped by the Take at the head of the loop.
    rig.driver.StartDataOutput();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rig.Take();
        // Starts the error texts anew, so that a row counts its own and not those of the rows
        // before it.
        rig.scope.services.BeginWaitOperation();
        // Faults are queued just before the operation so that they meet its commands. Each row
        // with a fault sends a single command and queues a single fault, which leaves none over
        // for the next row.
        for (const auto& [fault, count] : c.faults)
            rig.receiver->AddFault(fault, count);
        // These checks are not fatal, so one failing row does not hide the results of those after
        // it.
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
    gnsstest::ServicesScope scope;   // the base library with the antenna catalogue
    // No pseudo-terminal or simulator here: the board is fed its log requests and asked for one
    // epoch directly, which gives the exact bytes to parse without threads or timing.
    gnsssim::NovatelReceiver board(19);
    board.Feed("log bestposa ontime 1.0\r\nlog bestposb ontime 1.0\r\n");
    const gnsssim::ReceiverState state = gnsssim::DefaultState();
    const std::string logs = board.Epoch(state);
    // These three bytes open a binary NovAtel message. The first lies outside ASCII, so the search
    // cannot stop inside the text log. The split relies on the ASCII log coming first, the order
    // in which the logs were requested above.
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
        UseUserAntenna(config);
        // A new driver for each form of the log, so that a position read from one cannot satisfy
        // the checks of the other.
        G2Novatel5 driver;
        driver.SetConfig(&config);
        // Gives the driver a previous solution type to keep. The two forms then differ visibly:
        // the binary log leaves it at fixed, the ASCII log replaces it with none.
        driver.GetWorkingData().m_Position.m_SolutionType = G2_SOLUTION_FIXED;
        // A value to recognise afterwards: a position log is no answer to a command, so parsing it
        // must leave the verdict at -1.
        int verdict = -1;
        EXPECT_EQ(driver.ParseData(c.bytes.data(), int(c.bytes.size()), verdict), 0);
        G2Data data;
        ASSERT_EQ(driver.GetCurrentData(data), 1);
        EXPECT_EQ(data.m_Position.m_SolutionType, c.solution);
        EXPECT_NEAR(data.m_Position.m_Position.m_Latitude, state.Latitude, 1e-9);
        // The altitude plus the geoid separation is the ellipsoidal height of the antenna; taking
        // off its 1.5625 m gives the ground point.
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
    // The count is read here, so the wait is for two further epochs, however many passed while
    // connecting.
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
    // An epoch may already be under way when the latitude changes; waiting for a second one gives
    // the new position time to arrive.
    ASSERT_TRUE(rig.sim.WaitForEpochs(rig.sim.EpochCount() + 2, std::chrono::seconds(10)));
    ASSERT_EQ(rig.driver.GetCurrentData(data), 1);
    EXPECT_NEAR(data.m_Position.m_Position.m_Latitude, 46.0, 1e-6);

    // Far more faults than the logs of the few epochs awaited below, so no whole log gets through
    // for the rest of the test.
    rig.receiver->AddFault(gnsssim::NovatelFault::FieldCount, 1000);
    // Lets an epoch pass under the fault before the board moves; otherwise a whole log could still
    // carry the new latitude and the check at the end would fail.
    ASSERT_TRUE(rig.sim.WaitForEpochs(rig.sim.EpochCount() + 1, std::chrono::seconds(10)));
    rig.sim.UpdateState([](gnsssim::ReceiverState& s) { s.Latitude = 45.0; });
    ASSERT_TRUE(rig.sim.WaitForEpochs(rig.sim.EpochCount() + 2, std::chrono::seconds(10)));
    // Dropped logs do not take the fix away: the driver still hands over the last one it read.
    ASSERT_EQ(rig.driver.GetCurrentData(data), 1);
    // The wide tolerance is enough, since a log read by mistake would show 45.0, a whole degree
    // away.
    EXPECT_NEAR(data.m_Position.m_Position.m_Latitude, 46.0, 0.01) << "a short BESTPOSA is not read";
}

// The correction link of an OEM4 board as rover and as reference station on
// the receiver's "aux" port (Correction/Port 2), and the base position read
// back: the height set is the ground height plus the antenna's.
TEST(NovatelDriver, CorrectionLinkTranscripts)
{
    NovatelRig rig;
    ASSERT_TRUE(rig.started);
    ASSERT_EQ(rig.driver.Connect(), 1);
    // With the output running, the link's set-up has to stop it first and start it again at the
    // end, which is why both lists below begin with unlogall and close with the three position
    // logs.
    rig.driver.StartDataOutput();
    structProfileG2* profile = rig.config.GetActiveProfile();
    profile->Correction.Mode = 4;
    // The port settings return in the com command: port 2 is "aux", parity 2 is "e" and flow 2 is
    // "cts", giving "com aux 19200 e 8 1 cts off on".
    profile->Correction.Port.Port = 2;
    profile->Correction.Port.Baud = 19200;
    profile->Correction.Port.Parity = 2;
    profile->Correction.Port.Flow = 2;
    profile->Correction.Message = 2;
    // The 7 becomes the station number in the dgpstxid command, and the height goes out as 400.0 +
    // 1.5625, written with three decimals as 401.562.
    profile->Reference = {L"", 7, 47.25, 8.5, 400.0};
    // The rover lets go of any fixed position and takes RTCM 3 in on the port, so its
    // interfacemode names rtcmv3 first.
    const Commands rover = {"unlogall thisport", "com aux 19200 e 8 1 cts off on",
                            "interfacemode aux novatel novatel", "unlogall thisport", "fix none", "dgpstimeout 10",
                            "rtktimeout 10", "rtksolution auto", "rtkbaseline unknown", "rtkdynamics dynamic",
                            "rtknetwork auto", "rtksource auto \"any\"", "psrdiffsource auto \"any\"",
                            "interfacemode aux rtcmv3 novatel", "unlog aux gpgga", "log psrdopa ontime 1.0",
                            "log bslnxyza ontime 1.0", "log bestposa ontime 1.0"};
    // The base is fixed to its known position and sends RTCM 3 out, so rtcmv3 stands second in its
    // interfacemode, and the messages are requested only after the station number is set.
    const Commands base = {"unlogall thisport", "com aux 19200 e 8 1 cts off on",
                           "interfacemode aux novatel novatel", "unlogall thisport",
                           "fix position 47.2500000000 8.5000000000 401.562", "interfacemode aux none rtcmv3 off",
                           "dgpstxid rtcmv3 \"7\"", "log aux rtcm1006 ontime 10", "log aux rtcm1004 ontime 1",
                           "log aux rtcm1012 ontime 1", "log psrdopa ontime 1.0", "log bslnxyza ontime 1.0",
                           "log bestposa ontime 1.0"};
    struct Case {
        int mode;
        const Commands& commands;
    };
    // The base comes last because the position read back after the loop is the one its set-up gave
    // the board; the rover's "fix none" would remove it.
    for (const Case& c : {Case{1, rover}, Case{2, base}}) {
        SCOPED_TRACE(c.mode);
        rig.Take();
        EXPECT_EQ(rig.driver.SetupDataLink(c.mode, 0, nullptr), 1);
        EXPECT_EQ(rig.Take(), c.commands);
        EXPECT_EQ(rig.driver.GetCorrectionPortName(), "aux");
        EXPECT_EQ(rig.driver.IsLinkActive(), 1);
    }
    double latitude = 0.0, longitude = 0.0, height = 0.0;
    EXPECT_EQ(rig.driver.GetBasePosition(latitude, longitude, height), 1);
    EXPECT_DOUBLE_EQ(latitude, 47.25);
    EXPECT_DOUBLE_EQ(longitude, 8.5);
    // The tolerance allows for the three decimals of the command: 401.562 is 0.0005 below
    // 401.5625.
    EXPECT_NEAR(height, 400.0 + kAntenna, 0.001);
    rig.Take();
    EXPECT_EQ(rig.driver.StopDataLink(), 1);
    // The outer parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(rig.Take(), (Commands{"rtksource none", "psrdiffsource none", "unlogall all_ports"}));
    EXPECT_EQ(rig.driver.IsLinkActive(), 0);
}

// The network module of model 0x1000002 behind "com2": the GSM link sets it
// up with module packets the simulated module decodes (magic, length and
// sum checked); the dial settings carry the password as a secret write.
// Traces every link for the test's life.
class TracingLinkHost : public vl::links::LinkHost {
public:
    // Installs itself and remembers the host it replaces, which the destructor puts back, so later
    // tests run with the host they expect.
    TracingLinkHost() : m_previous(vl::links::SetLinkHost(this)) {}
    ~TracingLinkHost() override { vl::links::SetLinkHost(m_previous); }
    bool IsTraceOn() override { return true; }

private:
    vl::links::LinkHost* m_previous;
};

TEST(NovatelDriver, ModuleModemThroughPassThroughPackets)
{
    // Declared before the rig, so the connection is traced from its start and the host is still in
    // place while the rig closes its port.
    TracingLinkHost tracing;
    std::filesystem::create_directories(vl::test::HostPath(L"\\NovatelTrace"));
    NovatelRig rig(0x01000002);
    // Set before connecting, so that the trace file lands in the folder created above, where the
    // end of the test reads it.
    rig.driver.SetProgramDir(L"\\NovatelTrace");
    ASSERT_TRUE(rig.started);
    ASSERT_EQ(rig.driver.Connect(), 1);
    rig.driver.StartDataOutput();
    structProfileG2* profile = rig.config.GetActiveProfile();
    profile->Correction.Mode = 8;
    // Port 1 is the board's "com2", as port 2 is "aux" in the test before.
    profile->Correction.Port.Port = 1;
    profile->Correction.Port.Baud = 115200;
    profile->Correction.Message = 2;
    profile->Mobile.Mode = 8;
    SetProfileText(profile->GSM.APN, CString(L"internet.example"));
    SetProfileText(profile->GSM.Username, CString(L"field"));
    SetProfileText(profile->GSM.Password, CString(L"s3cret"));
    SetProfileText(profile->NTRIP.IPAddress, CString(L"caster.example.org"));
    profile->NTRIP.Port = 2101;
    rig.Take();
    EXPECT_EQ(rig.driver.SetupDataLink(1, 0, nullptr), 1);
    const Commands sent = rig.Take();
    // Guards the indexes below. Entries 0 to 4 prepare the port and turn on the log of the
    // module's answers, 5 to 7 carry the three packets, and 8 turns that log off again.
    ASSERT_GE(sent.size(), 9u);
    EXPECT_EQ(Commands(sent.begin(), sent.begin() + 5),
              (Commands{"unlogall thisport", "com com2 115200 n 8 1 n off on", "interfacemode com2 novatel novatel",
                        "log passcom2a onnew", "appcontrol USERGPIO 1 0"}));
    EXPECT_EQ(sent[8], "unlog passcom2a");
    // n + 35 bytes for a host of n characters and a four-digit port.
    const std::string host = "caster.example.org";
    EXPECT_EQ(sent[7].rfind("sendhex com2 " + std::to_string(host.size() + 35) + " ", 0), 0u) << sent[7];
    const auto packets = rig.receiver->ModulePackets();
    ASSERT_EQ(packets.size(), 3u);
    EXPECT_EQ(packets[0].Kind, 5u);
    EXPECT_EQ(packets[0].Data, "");
    EXPECT_EQ(packets[1].Kind, 23u);
    // The fields are separated by line ends and closed by a NUL, which is added as a character
    // because a string literal would end before it.
    EXPECT_EQ(packets[1].Data, std::string("field\ns3cret\ninternet.example\n0\n") + '\0');
    EXPECT_EQ(packets[2].Kind, 1u);
    EXPECT_EQ(packets[2].Data, "socket://" + host + ":2101" + '\0');
    G2Data data;
    ASSERT_EQ(rig.driver.GetCurrentData(data), 1);
    EXPECT_EQ(data.m_Correction.m_LinkStatus, CString(L"Connected to internet"));

    // The caster's mount point through the module (its password a secret
    // write too), then the disconnect of an empty mount point.
    SetProfileText(profile->NTRIP.Username, CString(L"rover7"));
    SetProfileText(profile->NTRIP.Password, CString(L"c4ster"));
    rig.Take();
    EXPECT_EQ(rig.driver.ConnectNtrip(L"MOUNT1", 2, 1), 1);
    // Take clears the commands but not the decoded packets, so their number runs on through the
    // test: 3 after the link, then 4, 5 and 6.
    auto module = rig.receiver->ModulePackets();
    ASSERT_EQ(module.size(), 4u);
    EXPECT_EQ(module[3].Kind, 35u);
    EXPECT_EQ(module[3].Data, "rover7\nc4ster\n" + host + "\n2101\nMOUNT1\n1\n10\n" + '\0');
    Commands sentNtrip = rig.Take();
    ASSERT_GE(sentNtrip.size(), 6u);
    EXPECT_EQ(Commands(sentNtrip.begin(), sentNtrip.begin() + 3),
              (Commands{"unlogall thisport", "interfacemode com2 novatel novatel", "log passcom2a onnew"}));
    EXPECT_EQ(sentNtrip[4], "unlog passcom2a");
    EXPECT_EQ(rig.driver.ConnectNtrip(L"", 2, 0), 1);
    module = rig.receiver->ModulePackets();
    ASSERT_EQ(module.size(), 5u);
    EXPECT_EQ(module[4].Kind, 5u);
    sentNtrip = rig.Take();
    ASSERT_GE(sentNtrip.size(), 6u);
    EXPECT_EQ(Commands(sentNtrip.begin() + 4, sentNtrip.begin() + 6),
              (Commands{"unlog passcom2a", "unlog com2 gpgga"}));

    // A password with a line end would add a field: the step fails with a
    // message, nothing goes to the module.
    rig.scope.services.BeginWaitOperation();
    SetProfileText(profile->GSM.Password, CString(L"s3\ncret"));
    rig.Take();
    EXPECT_EQ(rig.driver.SetupDataLink(1, 0, nullptr), 0);
    // Five packets were there before. The set-up sends its disconnect first and then fails at the
    // dial settings, so no socket address follows.
    EXPECT_EQ(rig.receiver->ModulePackets().size(), 6u) << "only the disconnect went";
    EXPECT_EQ(rig.scope.services.errors.size(), 1u);

    // The trace shows the dial packet's length, never its password
    // ("s3cret" is 733363726574 in the packet's digits).
    const std::string trace = vl::test::ReadHostFile(vl::test::HostPath(L"\\NovatelTrace\\TraceGNSS.txt"));
    // Shows that secret writes were traced at all; without it the two searches for password digits
    // would also succeed on an empty trace.
    EXPECT_NE(trace.find("[secret: "), std::string::npos);
    EXPECT_EQ(trace.find("733363726574"), std::string::npos);
    // The digits are the bytes of "c4ster" in hexadecimal: 63 34 73 74 65 72.
    EXPECT_EQ(trace.find("633473746572"), std::string::npos) << "the caster's password is in the trace";
    EXPECT_NE(trace.find("appcontrol USERGPIO"), std::string::npos) << "the trace holds the other commands";
}

// The packets as built: header fields, sums, the 979-byte limit of the
// hexadecimal command, fields with line ends, and which kinds are secret.
TEST(NovatelDriver, ModulePacketLimits)
{
    gnsstest::ServicesScope scope;
    // A refused packet is checked as closely as a good one: it keeps its kind and its secrecy but
    // has no data, so length and sum are zero.
    struct Case {
        const char* name;
        std::function<int(ModulePacket&)> make;
        int result;
        DWORD kind;
        int length;
        bool secret;
    };
    // The longest data allowed and one byte more. The lambdas in the table refer to these strings,
    // so they must outlive it.
    const std::string longest(ModulePacket::kMaxData, 'x'), tooLong(ModulePacket::kMaxData + 1, 'x');
    // The lengths count each field with its line end, plus the closing NUL. Dial: "u", "p", "apn"
    // and "7" take 2 + 2 + 4 + 2 + 1 = 11. Socket address: 9 + 3 + 5 + 1 = 18 for the host "abc".
    const Case cases[] = {
        {"socket address", [](ModulePacket& p) { return ModulePacket_MakeSocketAddress(p, "abc", 2101); }, 1, 1,
         3 + 15, false},
        {"raw 979", [&](ModulePacket& p) { return ModulePacket_MakeRawData(p, longest.data(), 979); }, 1, 4, 979,
         false},
        {"raw 980", [&](ModulePacket& p) { return ModulePacket_MakeRawData(p, tooLong.data(), 980); }, 0, 4, 0,
         false},
        {"raw empty", [](ModulePacket& p) { return ModulePacket_MakeRawData(p, "", 0); }, 1, 4, 0, false},
        {"dial", [](ModulePacket& p) { return ModulePacket_MakeDialSettings(p, "u", "p", "apn", 7); }, 1, 23, 11,
         true},
        {"dial with CR", [](ModulePacket& p) { return ModulePacket_MakeDialSettings(p, "u", "p\r", "apn", 7); }, 0,
         23, 0, true},
        {"TCP", [](ModulePacket& p) { return ModulePacket_MakeTcpClient(p, "u", "p", "h", 80, ""); }, 1, 34, 15,
         true},
        {"NTRIP with LF in the mount point",
         [](ModulePacket& p) { return ModulePacket_MakeNtripClient(p, "u", "p", "h", 80, "M\nX", 1); }, 0, 35, 0,
         true},
        {"NTRIP", [](ModulePacket& p) { return ModulePacket_MakeNtripClient(p, "u", "p", "h", 2101, "MP", 1); }, 1,
         35, 20, true},
        {"connect", [](ModulePacket& p) { return ModulePacket_MakeConnect(p); }, 1, 27, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModulePacket packet;
        EXPECT_EQ(c.make(packet), c.result);
        EXPECT_EQ(packet.Magic, ModulePacket::kMagic);
        EXPECT_EQ(packet.Kind, c.kind);
        EXPECT_EQ(int(packet.Length), c.length);
        EXPECT_EQ(int(packet.Data.size()), c.length);
        // The packet's sum is the plain sum of its data bytes; the header does not count, and
        // empty data gives 0.
        DWORD sum = 0;
        for (BYTE b : packet.Data)
            sum += b;
        EXPECT_EQ(packet.Sum, sum);
        EXPECT_EQ(packet.IsSecret(), c.secret);
    }
    // The longest packet fits the 2000-character command with its terminator.
    G2Novatel5 driver;
    ModulePacket packet;
    ASSERT_EQ(ModulePacket_MakeRawData(packet, longest.data(), 979), 1);
    const std::string command = driver.FormatPassThroughPacket(packet);
    // Two digits a byte: 979 bytes of data and 20 around them make 999 bytes, hence 1998 digits.
    EXPECT_EQ(command.substr(command.rfind(' ') + 1).size(), 1998u);
    // The two blanks enclose an empty port name, since this driver was given no configuration and
    // never connected; on the rig the same place holds "com2".
    EXPECT_EQ(command.substr(0, 16), "sendhex  999 bb8");
}

} // namespace
