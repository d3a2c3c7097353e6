// The CHC driver against the simulator's CHC receiver on a pseudo-terminal
// that "COM7:" reaches, with either board: the frames and packets it
// builds, the commands it sends while connecting (as tables), the replies
// it takes or refuses, and the positions it reads from the board output the
// receiver hands over in batches. Hostile board output goes straight to
// the parser.
#include "ChcSim.h"
#include "GnssSim.h"
#include "GnssSimSetup.h"
#include "NovatelSim.h"

#include "../../../gnss/tests/GnssTestSupport.h"
#include "../../../gnss/tests/NtripPeers.h"
#include "G2CHC.h"
#include "GPSConfig.h"
#include "LinkClock.h"
#include "LinkHost.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using ChcBytes = std::vector<BYTE>;
using gnsssim::ChcReceiver;

// Each test builds its own rig: a simulated receiver on a pseudo-terminal, a profile pointing at
// port 7 and a driver bound to both. The test must check started before it connects, because the
// constructor can only note a failed setup and not end the test.
struct ChcRig {
    // The defaults suit tests that do not care about time. Battery value 73 is read back as 50%,
    // and clock scale 10 makes the driver's own time-outs pass faster than real time. A test that
    // reasons about real time passes 1 instead.
    explicit ChcRig(ChcReceiver::Board board = ChcReceiver::Board::Gsof, int battery = 73, int clockScale = 10,
                    ChcReceiver::Radio radio = ChcReceiver::Radio::Chc)
        : clock(clockScale)
    {
        receiver = std::make_shared<ChcReceiver>(board, battery, radio);
        sim.SetPeripheral(receiver);
        const std::string link = vl::test::DeviceRoot() + "/COM7";
        // The port is mapped only once the pseudo-terminal has come up, and started is true only
        // when both worked.
        started = sim.StartPty(link) && gnsssim::MapComPort(7, link);
        structProfileG2* profile = config.GetActiveProfile();
        profile->Model = 0x80080001;
        profile->Port.Port = 7;
        profile->Port.Baud = 9600;
        profile->Mode = 4;
        // The driver is handed bare pointers to the rig's clock and configuration, so both have to
        // outlive it. The order of the members below takes care of that.
        driver.SetClock(&clock);
        driver.SetConfig(&config);
    }
    // The driver gives up the port and ends its threads while the simulator is still running, and
    // the simulator stops last. Keep this order, since the driver's threads use the link the
    // simulator serves.
    ~ChcRig()
    {
        driver.GetPort()->ClosePort();
        driver.StopThreads();
        sim.Stop();
    }
    // Joins the received command codes with blanks, so that a test can compare a whole exchange as
    // one string. "RG" also shows its first payload byte, the number of outputs asked for: a
    // request for 100 reads "RG100", a stop "RG0", and one with no payload "RG-1".
    std::string Codes()
    {
        std::string codes;
        for (const auto& c : receiver->Commands()) {
            codes += codes.empty() ? "" : " ";
            codes += c.Code;
            // The cast to BYTE keeps counts above 127 from turning negative where char is signed.
            if (c.Code == "RG")
                codes += std::to_string(c.Payload.empty() ? -1 : int(BYTE(c.Payload[0])));
        }
        return codes;
    }
    // Waits until the driver has published a fix.
    bool WaitForFix(G2Data& data)
    {
        // The limit is 20 s of real time whatever the scale of the driver's clock, so a slow
        // machine gets the same patience in each test.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < end) {
            // A latitude of exactly 0.0 stands for "no position yet", because the driver can hand
            // out data before it has a fix. A simulated position on the equator would therefore
            // never be accepted here.
            if (driver.GetCurrentData(data) && data.m_Position.m_Position.m_Latitude != 0.0)
                return true;
            // Sleeps until the simulator has produced one more epoch instead of spinning. The 2 s
            // bound lets the loop look at its deadline again even when no epochs come, so the
            // whole wait can run over by about that much.
            sim.WaitForEpochs(sim.EpochCount() + 1, std::chrono::seconds(2));
        }
        return false;
    }

    // Members are destroyed from the last to the first: the driver goes before the configuration
    // and clock it points to, and these go before the receiver and the simulator. Moving the
    // driver up would leave it with dangling pointers while it shuts down.
    gnsstest::ServicesScope scope;
    gnsssim::Simulator sim;
    std::shared_ptr<ChcReceiver> receiver;
    bool started = false;
    vl::links::ScaledClock clock;
    CGPSConfig config;
    G2CHC driver;
};

TEST(ChcDriver, FramesAndPackets)
{
    // "$$", code, route (side, target), length, payload, XOR of code to
    // payload, CR LF.
    EXPECT_EQ(G2CHC::BuildFrame("ST", 1, 8, ChcBytes{0}.data(), 1),
              (ChcBytes{'$', '$', 'S', 'T', 0x18, 0x01, 0x00, 0x1E, '\r', '\n'}));
    // Side 3 and target 8 share one route byte, 0x38. The sum follows: 'S' XOR 'T' is 0x07, and
    // with 0x38, length 1 and payload 0 it becomes 0x3E.
    EXPECT_EQ(G2CHC::BuildFrame("ST", 3, 8, ChcBytes{0}.data(), 1),
              (ChcBytes{'$', '$', 'S', 'T', 0x38, 0x01, 0x00, 0x3E, '\r', '\n'}));
    // The length has one byte, so 256 would wrap to 0. The builder answers with an empty frame,
    // which callers have to take as a refusal.
    EXPECT_TRUE(G2CHC::BuildFrame("VD", 1, 8, ChcBytes(256).data(), 256).empty());
    // The simulator takes the driver's frame as sent.
    std::string input(reinterpret_cast<const char*>(G2CHC::BuildFrame("SJ", 1, 11, ChcBytes{0x60, 0}.data(), 2).data()), 11);
    // The input above is 11 bytes long: two each for "$$", code, payload and line end, and one
    // each for route, length and sum. Target 11 on side 1 gives the route 0x1B expected below.
    std::string code, payload;
    int route = 0;
    ASSERT_EQ(gnsssim::TakeChcFrame(input, code, route, payload), 1);
    EXPECT_EQ(code, "SJ");
    EXPECT_EQ(route, 0x1B);
    EXPECT_EQ(payload, std::string("\x60\x00", 2));

    // Application file with record type 10: header 0 0 0 3 0 1 0, sum of
    // status to data.
    EXPECT_EQ(G2CHC::BuildBoardPacket(0x64, ChcBytes{10, 1, 0}.data(), 3, true),
              (ChcBytes{0x02, 0x00, 0x64, 0x0A, 0, 0, 0, 3, 0, 1, 0, 10, 1, 0, 0x7D, 0x03}));
    // The packet's length byte counts the seven header bytes as well as the data. 249 and 7 make
    // 256, one more than it can hold, so 248 is the most data that a packet with this header can
    // carry.
    EXPECT_TRUE(G2CHC::BuildBoardPacket(0x64, ChcBytes(249).data(), 249, true).empty());
    // The record number is copied into the seventh byte, but the second argument is translated
    // into a code: 4 becomes 2, and 2 becomes 11. The two cases together show that the code does
    // not simply grow with the argument.
    EXPECT_EQ(G2CHC::BuildOutputRecord(35, 4), (ChcBytes{7, 6, 10, 1, 2, 0, 35, 0}));
    EXPECT_EQ(G2CHC::BuildOutputRecord(1, 2), (ChcBytes{7, 6, 10, 1, 11, 0, 1, 0}));

    // Mark packet: 41 bytes of head, the data, and their 16-bit sum low
    // byte first (well above 255 here).
    const ChcBytes data = {2, 0xFF, 0xFF, 0xFF, 0xFF};
    const ChcBytes mark = G2CHC::BuildMarkPacket(12, 2410, 345600.5, 47.5, 8.25, 400.0, data);
    ASSERT_EQ(mark.size(), 41u + data.size() + 2u);
    // The length byte leaves out the first four bytes and the sum. Of the 41 bytes of head 37 are
    // counted, and 5 bytes of data bring it to 42.
    EXPECT_EQ(mark[3], 37 + 5);
    EXPECT_EQ(mark[4], 12);
    // Week 2410 is 0x096A, stored as 0x6A and then 0x09.
    EXPECT_EQ(mark[5] | (mark[6] << 8), 2410);
    double seconds = 0.0;
    // The seconds start at offset 9, which is not aligned for a double, so the value is copied out
    // and not read through a cast pointer.
    std::memcpy(&seconds, &mark[9], 8);
    EXPECT_EQ(seconds, 345600.5);
    unsigned sum = 0;
    // The bound leaves out the last two bytes, which hold the sum itself. Writing it as i + 2
    // avoids an unsigned subtraction that would wrap on a packet shorter than two bytes.
    for (std::size_t i = 0; i + 2 < mark.size(); ++i)
        sum += mark[i];
    // Makes sure the sample data exercises both bytes of the sum. With a total below 256 the high
    // byte would be zero, and a driver that wrote only the low one would still pass.
    EXPECT_GT(sum, 255u);
    EXPECT_EQ(mark[mark.size() - 2] | (mark[mark.size() - 1] << 8), int(sum & 0xFFFF));
}

// Follows one connection from the commands on the wire, through the packets the board got out of
// them, to the values the driver publishes. The receiver keeps commands and board input apart,
// since one board packet can be spread over several "RZ" commands.
TEST(ChcDriver, ConnectsToTheGsofBoardAndReadsItsOutput)
{
    ChcRig rig;
    ASSERT_TRUE(rig.started);
    ASSERT_EQ(rig.driver.Connect(), 1);
    // (The bump thread may have asked for further batches since.)
    const std::string connect = "ST SI RG0 SJ RZ RZ RZ RZ RZ RG0 SD SI RG100";
    // Only the beginning is compared, as later requests may have been added by the time the list
    // is read.
    EXPECT_EQ(rig.Codes().substr(0, connect.size()), connect);
    // The output file (nine records, 85 bytes) went as pieces of 55 and 30.
    const auto commands = rig.receiver->Commands();
    // Stops the test before the indexes below can run past the end of a short list.
    ASSERT_GE(commands.size(), 6u);
    EXPECT_EQ(commands[4].Payload.size(), 55u);
    EXPECT_EQ(commands[5].Payload.size(), 30u);
    EXPECT_EQ(commands[4].Route, 0x18);
    const auto board = rig.receiver->BoardInput();
    // Outputs, antenna, elevation mask, record 10, then the rover mode's two
    // correction outputs switched off.
    ASSERT_EQ(board.size(), 6u);
    // Offset 11 is where a packet's records begin: four bytes of packet head and seven of
    // application file header come first. The other offsets into board input in these tests build
    // on the same 11.
    EXPECT_EQ(board[4].substr(11, 4), std::string("\x07\x08\x02\x01", 4));
    EXPECT_EQ(board[5].substr(11, 4), std::string("\x07\x08\x03\x01", 4));
    // The size adds up as 11 bytes before the records, nine records of 8 bytes, and 2 bytes of sum
    // and end mark: 11 + 72 + 2 = 85.
    EXPECT_EQ(board[0].size(), 85u);
    std::string records;
    // Picks the seventh byte of each 8-byte record, the output number that BuildOutputRecord puts
    // there. For the second record that is 11 + 8 + 6 = 25. The string below therefore fixes both
    // the set of outputs and their order.
    for (int r = 0; r < 9; ++r)
        records += char(board[0][11 + 8 * r + 6]);
    EXPECT_EQ(records, std::string("\x01\x06\x08\x09\x0B\x0C\x30\x23\x02"));
    // A record starts with its type and its length, at offsets 11 and 12, so 13 is its first
    // value.
    EXPECT_EQ(BYTE(board[2][13]), 10);   // the profile's elevation mask
    EXPECT_EQ(rig.driver.GetElevationMaskApplied(), 10);

    EXPECT_EQ(rig.driver.GetBoardKind(), G2CHC::BOARD_GSOF);
    EXPECT_EQ(rig.driver.GetRadioKind(), 1);
    EXPECT_EQ(rig.driver.DefaultAntennaId(), 0x64);
    const G2DataHardware& hw = rig.driver.GetHardware();
    EXPECT_EQ(hw.m_GroupA[0], CString(L"50%"));
    EXPECT_EQ(hw.m_GroupB[0], CString(L"X91B2201457"));
    EXPECT_EQ(hw.m_GroupB[1], CString(L"HV2.1"));
    EXPECT_EQ(hw.m_GroupB[2], CString(L"4.1.3"));

    G2Data data;
    ASSERT_TRUE(rig.WaitForFix(data));
    const gnsssim::ReceiverState s = rig.sim.GetState();
    EXPECT_NEAR(data.m_Position.m_Position.m_Latitude, s.Latitude, 1e-9);
    EXPECT_NEAR(data.m_Position.m_Position.m_Longitude, s.Longitude, 1e-9);
    // The driver publishes the height of the point on the ground. The simulator's altitude plus
    // its geoid separation is the height of the antenna above the ellipsoid, and the antenna
    // height comes off that.
    EXPECT_NEAR(data.m_Position.m_Position.m_Height, s.Altitude + s.GeoidSeparation - rig.config.GetAntennaHeight(1),
                1e-6);
    EXPECT_EQ(data.m_Position.m_SolutionType, G2_SOLUTION_FIXED);
    // The sigmas travel as 4-byte floats, so 0.009 does not come back as the exact double. The
    // position is sent in doubles and can be held to 1e-9.
    EXPECT_NEAR(data.m_Position.m_Position.m_SigmaLatitude, 0.009, 1e-6);
    EXPECT_NEAR(data.m_Satellites.m_Hdop, s.Hdop, 1e-6);
    EXPECT_EQ(data.m_Satellites.GetCount(), int(s.Satellites.size()));
}

// The same connection with the other board, which is set up with text commands instead of binary
// packets, so BoardInput holds whole lines here.
TEST(ChcDriver, ConnectsToTheNovatelStyleBoard)
{
    ChcRig rig(ChcReceiver::Board::Novatel);
    ASSERT_TRUE(rig.started);
    ASSERT_EQ(rig.driver.Connect(), 1);
    // The list is compared as a whole, so an extra, missing or moved command fails the test. The
    // profile's elevation mask of 10 appears in three commands, and "fix none" belongs to the
    // rover mode, as a base sends "fix position" instead.
    const std::vector<std::string> expected = {
        "posave off", "unlogall thisport", "unlogall com2", "nmeatalker auto", "log gpgga ontime 1",
        "log gpgsv ontime 10", "log rangecmpb ontime 5", "log psrdopb ontime 1", "log refstationb ontime 10",
        "log bestposb ontime 1.0", "ecutoff 10", "gloecutoff 10", "rtkelevmask user 10", "fix none"};
    EXPECT_EQ(rig.receiver->BoardInput(), expected);
    EXPECT_EQ(rig.driver.DefaultAntennaId(), 0x65);
    G2Data data;
    ASSERT_TRUE(rig.WaitForFix(data));
    const gnsssim::ReceiverState s = rig.sim.GetState();
    EXPECT_NEAR(data.m_Position.m_Position.m_Latitude, s.Latitude, 1e-9);
    EXPECT_EQ(data.m_Position.m_SolutionType, G2_SOLUTION_FIXED);
    EXPECT_NEAR(data.m_Correction.m_Age, s.CorrectionAge, 1e-6);
}

TEST(ChcDriver, BatteryAndInformationReplies)
{
    struct Case {
        int battery;
        const wchar_t* text;
    };
    // The steps from raw value to text do not lie on a straight line: halfway between 66 (10%) and
    // 80 (100%) lies 73, which reads 50% and not 55%. The value is fixed when the receiver is
    // built, so each case needs its own rig.
    for (const Case& c : {Case{66, L"10%"}, Case{73, L"50%"}, Case{80, L"100%"}}) {
        ChcRig rig(ChcReceiver::Board::Gsof, c.battery);
        ASSERT_TRUE(rig.started);
        ASSERT_EQ(rig.driver.Connect(), 1);
        EXPECT_EQ(rig.driver.GetHardware().m_GroupA[0], CString(c.text)) << c.battery;
    }
    // A last "SI" piece of 17 bytes, or the last piece first, leave "SI"
    // unanswered; when every try fails the receiver texts are emptied.
    for (gnsssim::ChcFault fault : {gnsssim::ChcFault::ShortInfo, gnsssim::ChcFault::InfoOrder}) {
        ChcRig rig;
        ASSERT_TRUE(rig.started);
        ASSERT_EQ(rig.driver.Connect(), 1);
        // The fault is added after connecting, because Connect sends "SI" itself and would use it
        // up.
        rig.receiver->AddFault(fault, 1);
        // SendFrame tells its outcomes apart by number: 2 here for a command left without a usable
        // answer, 0 for one that was answered.
        EXPECT_EQ(rig.driver.SendFrame("SI", nullptr, 0), 2);
    }
    {
        ChcRig rig;
        ASSERT_TRUE(rig.started);
        ASSERT_EQ(rig.driver.Connect(), 1);
        // Three faults cover the three tries of "SI". With fewer, a later try would succeed and
        // the texts would be filled again.
        rig.receiver->AddFault(gnsssim::ChcFault::ShortInfo, 3);
        EXPECT_EQ(rig.driver.QueryReceiverInfo(), 0);
        // Connect had filled this text, so finding it empty shows that a failed query clears old
        // values and does not leave them standing as if they were current.
        EXPECT_TRUE(rig.driver.GetHardware().m_GroupB[0].IsEmpty());
    }
    // Answers with a bad sum are dropped: the three tries of "SD" (after
    // "RG") go unanswered.
    ChcRig rig;
    ASSERT_TRUE(rig.started);
    ASSERT_EQ(rig.driver.Connect(), 1);
    // With the outputs stopped the bump thread asks for no further batches. Otherwise one of its
    // requests could use up a fault meant for the query, whose "RG" and three tries of "SD" need
    // exactly four.
    rig.driver.StopDataOutput();
    rig.receiver->AddFault(gnsssim::ChcFault::BadSum, 4);
    EXPECT_EQ(rig.driver.QueryReceiverInfo(), 0);
    EXPECT_TRUE(rig.driver.GetHardware().m_GroupA[0].IsEmpty());
}

TEST(ChcDriver, AsksForTheNextBatchBeforeTheLastRunsOut)
{
    // A clock at real speed: the bump thread's 10 s time-out cannot be what
    // sends the next request.
    ChcRig rig(ChcReceiver::Board::Gsof, 73, 1);
    ASSERT_TRUE(rig.started);
    rig.sim.UpdateState([](gnsssim::ReceiverState& s) { s.RateHz = 10; });
    ASSERT_EQ(rig.driver.Connect(), 1);
    // At 10 epochs a second and two messages an epoch, 14 messages last 0.7 s. The mark of 10 left
    // is reached after four of them, or about 0.2 s, far ahead of the time-out.
    const BYTE batch = 14;   // two board messages an epoch
    ASSERT_EQ(rig.driver.SendFrame("RG", &batch, 1), 0);
    // Drops the test's own "RG" from the list, so the first command seen afterwards is the one the
    // driver sent by itself.
    rig.receiver->ClearCommands();
    // With 10 messages left the parser wakes the bump thread, which asks for
    // a full batch again while the old one still runs.
    ASSERT_TRUE(rig.receiver->WaitForOutputsLeft(100, std::chrono::seconds(5)));
    EXPECT_EQ(rig.Codes().substr(0, 5), "RG100");
    EXPECT_EQ(rig.driver.GetBumpRequests(), 1);
    // Stopped outputs are not asked for again.
    EXPECT_EQ(rig.driver.StopDataOutput(), 1);
    // Wakes the bump thread by hand while the outputs are stopped. It has to go back to sleep
    // without sending anything.
    rig.driver.SignalBump();
    EXPECT_EQ(rig.driver.RestartDataOutput(1), 1);
    // After the automatic "RG100" come the "RG0" of the stop and the "RG0" with which the restart
    // begins. A request sent by the woken thread would show up as an "RG100" between these two.
    EXPECT_EQ(rig.Codes().substr(0, 17), "RG100 RG0 RG0 RZ ");
}

// Three calls lead to four "FY" commands: the begin mark, the antenna height, a short command of
// five bytes, and the end mark. A fix is needed first, because the marks carry its week and
// position.
TEST(ChcDriver, MarksOccupationsInTheReceiversFile)
{
    ChcRig rig;
    ASSERT_TRUE(rig.started);
    ASSERT_EQ(rig.driver.Connect(), 1);
    G2Data data;
    ASSERT_TRUE(rig.WaitForFix(data));
    rig.receiver->ClearCommands();
    ASSERT_EQ(rig.driver.MarkOccupation(0, "P12", ""), 1);
    ASSERT_EQ(rig.driver.MarkOccupation(1, "P12", ""), 1);
    EXPECT_EQ(rig.driver.MarkOccupation(5, "P12", ""), 1);
    const auto commands = rig.receiver->Commands();
    ASSERT_EQ(commands.size(), 4u);
    for (const auto& c : commands)
        EXPECT_EQ(c.Code, "FY");
    // Each mark: its kind, the fix's week and position, the data and the
    // 16-bit sum of every byte before.
    const std::string& begin = commands[0].Payload;
    ASSERT_EQ(begin.size(), 41u + 4u + 2u);
    EXPECT_EQ(BYTE(begin[4]), 6);
    // The point name is stored with its length in front, so "P12" takes four bytes.
    EXPECT_EQ(begin.substr(41, 4), std::string("\x03P12", 4));
    double latitude = 0.0;
    // Latitude follows the 8-byte seconds that start at offset 9, hence 17. The simulator's state
    // is read only after the mark was made, so the comparison is looser than elsewhere.
    std::memcpy(&latitude, begin.data() + 17, 8);
    EXPECT_NEAR(latitude, rig.sim.GetState().Latitude, 1e-6);
    // Index 2 is left out because the short command has neither the 41-byte head nor the 16-bit
    // sum.
    for (int i : {0, 1, 3}) {
        const std::string& p = commands[std::size_t(i)].Payload;
        unsigned sum = 0;
        for (std::size_t k = 0; k + 2 < p.size(); ++k)
            sum += BYTE(p[k]);
        EXPECT_EQ(BYTE(p[p.size() - 2]) | (BYTE(p[p.size() - 1]) << 8), int(sum & 0xFFFF)) << i;
    }
    const std::string& height = commands[1].Payload;
    ASSERT_EQ(height.size(), 41u + 12u + 2u);
    EXPECT_EQ(BYTE(height[4]), 12);
    float antenna = 0.0f;
    // The height is a float one byte into the 12 bytes of data, at 41 + 1, and again not aligned.
    std::memcpy(&antenna, height.data() + 42, 4);
    EXPECT_FLOAT_EQ(antenna, float(rig.config.GetAntennaHeight(1)));
    EXPECT_EQ(commands[2].Payload, std::string("\x00\x00\x00\x89\x10", 5));
    const std::string& end = commands[3].Payload;
    ASSERT_EQ(end.size(), 41u + 4u + 2u);
    EXPECT_EQ(BYTE(end[4]), 7);
    EXPECT_LE(BYTE(end[41]), 1);   // the fix has not moved on by more than a second
}

TEST(ChcDriver, LinkInformationRowsByBoardAndKind)
{
    // A driver that has never connected knows no board and must not guess an antenna id.
    G2CHC unknown;
    EXPECT_EQ(unknown.DefaultAntennaId(), 0);
    ChcRig rig(ChcReceiver::Board::Novatel);
    ASSERT_TRUE(rig.started);
    ASSERT_EQ(rig.driver.Connect(), 1);
    EXPECT_EQ(rig.driver.DefaultAntennaId(), 0x65);
    // The mode is changed without connecting again: DefaultAntennaId looks at the profile on each
    // call, so its answer follows the change at once.
    rig.config.GetActiveProfile()->Mode = 16;
    EXPECT_EQ(rig.driver.DefaultAntennaId(), 0);
}

// ---- The parser on hand-made board output ----

std::string ChcRgFrame(const std::string& payload)
{
    return gnsssim::ChcFrame("RG", 0x18, payload);
}

// Feeds one frame to the parser without a port. The result is the verdict if the parser came to
// one and -1 if it did not. Board output decides no pending command, so the tests below expect -1
// for it even when it was read successfully.
int ChcParse(G2CHC& driver, const std::string& frame)
{
    int verdict = -1;
    const int decided = driver.ParseData(frame.data(), int(frame.size()), verdict);
    return decided ? verdict : -1;
}

// Writes a double with its high byte first. Going through an integer and shifting makes the result
// independent of the byte order of the machine: 1.0 becomes 3F F0 and six zero bytes.
std::string ChcBe(double v)
{
    unsigned long long bits = 0;
    std::memcpy(&bits, &v, 8);
    std::string out;
    for (int i = 7; i >= 0; --i)
        out.push_back(char(bits >> (8 * i)));
    return out;
}

// Type, length and data, as the records follow one another within a page. The length is a single
// byte, so data must stay at or below 255 bytes. Starting from a std::string makes each plus
// append a character instead of adding numbers.
std::string ChcGsofRecord(int type, const std::string& data)
{
    return std::string(1, char(type)) + char(data.size()) + data;
}

// Angles travel in radians, so the latitude given in degrees is divided by 180/pi. Longitude is
// fixed at 0.1 rad and height at 500 m, 24 bytes in all.
std::string ChcPositionRecord(double latitude)
{
    return ChcGsofRecord(2, ChcBe(latitude / 57.295779513082195) + ChcBe(0.1) + ChcBe(500.0));
}

// The fixed bytes are 1000 ms of the week (0x000003E8), week 2410 (0x096A) and 12 satellites. The
// two flag bytes decide the solution: 1 and 7 read as fixed, 1 and 3 as float, and a first flag of
// 0 as none whatever the second says.
std::string ChcTimeRecord(int flags1, int flags2)
{
    return ChcGsofRecord(1, std::string("\x00\x00\x03\xE8\x09\x6A\x0C", 7) + char(flags1) + char(flags2));
}

TEST(ChcParser, PassThroughAcknowledgement)
{
    // An "<OK" counts as an acknowledgement only once the port prompt follows it. Without the
    // prompt the parser has to keep waiting, since more of the answer may be on its way.
    G2CHC driver;
    EXPECT_EQ(ChcParse(driver, "\r\n<OK\r\n[COM1]"), 0);
    EXPECT_EQ(ChcParse(driver, "\r\n<OK\r\n"), -1);
    EXPECT_EQ(ChcParse(driver, "<OK"), -1);
}

TEST(ChcParser, GsofPagesAndRecords)
{
    struct Case {
        const char* name;
        std::vector<std::string> pages;
        double latitude;   // 0: nothing committed
        int solution;
    };
    const std::string fixed = ChcTimeRecord(1, 7) + ChcPositionRecord(47.25);
    // GsofPage takes the number of the transmission, the page and the last page, so 2, 0, 2 is the
    // first of three. In the last case the stray record claims 48 bytes and has one: it is
    // dropped, while the complete records before it still count.
    const Case cases[] = {
        {"one page", {gnsssim::GsofPage(1, 0, 0, fixed)}, 47.25, G2_SOLUTION_FIXED},
        {"three pages read at the last",
         {gnsssim::GsofPage(2, 0, 2, ChcTimeRecord(1, 3)), gnsssim::GsofPage(2, 1, 2, ""),
          gnsssim::GsofPage(2, 2, 2, ChcPositionRecord(46.5))},
         46.5, G2_SOLUTION_FLOAT},
        {"no position over a fixed flag", {gnsssim::GsofPage(3, 0, 0, ChcTimeRecord(0, 7) + ChcPositionRecord(45.0))}, 45.0,
         G2_SOLUTION_NONE},
        {"bad sum", {[&] { std::string p = gnsssim::GsofPage(4, 0, 0, fixed); p[p.size() - 2] ^= 1; return p; }()},
         0.0, 0},
        {"page shorter than its header", {gnsssim::TrimblePacket(0x40, std::string("\x01\x00", 2))}, 0.0, 0},
        {"record running past the page", {gnsssim::GsofPage(5, 0, 0, fixed + std::string("\x22\x30\x05", 3))},
         47.25, G2_SOLUTION_FIXED},
    };
    for (const Case& c : cases) {
        // A new driver for each case, so that neither waiting pages nor a committed position can
        // leak from one case into the next.
        G2CHC driver;
        for (const std::string& page : c.pages)
            EXPECT_EQ(ChcParse(driver, ChcRgFrame(page)), -1) << c.name;
        G2Data data;
        ASSERT_TRUE(driver.GetCurrentData(data));
        // The latitude went from degrees to radians and back, which can cost the last bits.
        // EXPECT_DOUBLE_EQ allows for that, where a plain comparison might not. A case that
        // commits nothing leaves 0.0.
        EXPECT_DOUBLE_EQ(data.m_Position.m_Position.m_Latitude, c.latitude) << c.name;
        if (c.latitude != 0.0) {
            EXPECT_EQ(data.m_Position.m_SolutionType, c.solution) << c.name;
        }
    }
}

TEST(ChcParser, BigEndianValuesAsAnIndependentPackerWritesThem)
{
    // Bytes from Python's struct.pack: '>ddd' of 47.376887 and 8.541694
    // degrees in radians and 455.653 m; '>fffff' of 0, 0.012, 0.009, 0,
    // 0.021; '>Bff' of 1, 1.5 m/s and 90 degrees in radians.
    const std::string position(
        "\x3F\xEA\x75\xD2\xA3\xD0\xB0\x8B\x3F\xC3\x15\x13\x6B\x1E\x36\xFA\x40\x7C\x7A\x72\xB0\x20\xC4\x9C", 24);
    // East comes before north in this record: the second float is the longitude's sigma (0.012),
    // the third the latitude's (0.009) and the fifth the height's (0.021). Three different values
    // make a swap visible.
    const std::string sigma("\x00\x00\x00\x00\x3C\x44\x9B\xA6\x3C\x13\x74\xBC\x00\x00\x00\x00\x3C\xAC\x08\x31", 20);
    const std::string velocity("\x01\x3F\xC0\x00\x00\x3F\xC9\x0F\xDB", 9);
    // The expected bytes were packed outside this program on purpose of comparison: if ChcBe and
    // the parser shared a mistake in byte order, the tests built on ChcBe alone would not notice.
    G2CHC driver;
    ChcParse(driver, ChcRgFrame(gnsssim::GsofPage(1, 0, 0,
                                                  ChcGsofRecord(12, sigma) + ChcGsofRecord(8, velocity) +
                                                      ChcGsofRecord(2, position))));
    const G2DataPosition& p = driver.GetWorkingData().m_Position;
    EXPECT_NEAR(p.m_Position.m_Latitude, 47.376887, 1e-12);
    EXPECT_NEAR(p.m_Position.m_Longitude, 8.541694, 1e-12);
    EXPECT_NEAR(p.m_Position.m_Height, 455.653, 1e-9);   // no antenna configured
    EXPECT_FLOAT_EQ(float(p.m_Position.m_SigmaLongitude), 0.012f);
    EXPECT_FLOAT_EQ(float(p.m_Position.m_SigmaLatitude), 0.009f);
    EXPECT_FLOAT_EQ(float(p.m_Position.m_SigmaHeight), 0.021f);
    EXPECT_DOUBLE_EQ(p.m_Speed, 1.5);
    // Pi/2 as a 4-byte float is off by about 4e-8 rad, or 2.5e-6 degrees, so a tolerance much
    // tighter than 1e-5 would fail.
    EXPECT_NEAR(p.m_Course, 90.0, 1e-5);
}

TEST(ChcParser, HostileSatelliteCounts)
{
    // Counts far beyond the record's own bytes read only the entries there.
    std::string entry = {char(5), char(0), char(0x40), char(0), char(30), char(0), char(90), char(160), 0, 0};
    // Both records claim 250 satellites. The first holds one entry; the second holds the same
    // satellite twice, which still has to give one satellite and not two.
    for (const std::string& record : {ChcGsofRecord(34, std::string(1, char(250)) + entry),
                                      ChcGsofRecord(48, std::string("\x10\x00", 2) + char(250) + entry + entry)}) {
        G2CHC driver;
        ChcParse(driver, ChcRgFrame(gnsssim::GsofPage(1, 0, 0, record)));
        EXPECT_EQ(driver.GetWorkingData().m_Satellites.GetCount(), 1);
        EXPECT_EQ(driver.GetWorkingData().m_Satellites.GetAt(0)->m_Elevation, 30);
    }
}

TEST(ChcParser, NovatelLogs)
{
    // PSRDOP: PDOP 9999 clears the DOPs; numbers 38 to 61 move up by 27;
    // a count beyond the log reads only the numbers in it.
    std::string body;
    // Appends a value in the machine's own byte order, which has to be low byte first to match
    // these logs. The width comes from the argument's type, so whole numbers need the explicit
    // uint32_t.
    auto put = [&body](auto v) { body.append(reinterpret_cast<const char*>(&v), sizeof v); };
    for (float v : {10.0f, 9999.0f, 5.0f, 1.0f, 1.0f, 1.0f})
        put(v);
    // A count of 1000 with only two numbers behind it. 45 lies between 38 and 61 and becomes 72,
    // while 7 stays as it is.
    put(std::uint32_t(1000));
    put(std::uint32_t(45));
    put(std::uint32_t(7));
    G2CHC driver;
    // Set beforehand so that the 0.0 checked below proves the value was cleared and not merely
    // never written.
    driver.GetWorkingData().m_Satellites.m_Pdop = 3.0;
    ChcParse(driver, ChcRgFrame(gnsssim::NovatelBinaryLog(174, 2400, 1000, body)));
    EXPECT_EQ(driver.GetWorkingData().m_Satellites.m_Pdop, 0.0);
    EXPECT_EQ(driver.GetUsedList(), (std::vector<int>{72, 7}));
}

// Builds the 72-byte body of a BESTPOS log field by field, in the order the log defines. Status,
// solution type, latitude and satellites used can be chosen; the rest is fixed. Adding or dropping
// a field shifts all that follow.
std::string ChcBestPos(std::uint32_t status, std::uint32_t type, double latitude, int used)
{
    std::string b;
    auto put = [&b](auto v) { b.append(reinterpret_cast<const char*>(&v), sizeof v); };
    put(status);
    put(type);
    put(latitude);
    put(8.5);
    put(500.0);
    put(0.0f);
    put(std::uint32_t(61));
    // Latitude, longitude and height in this order, unlike the GSOF record, which has east first.
    for (float v : {0.01f, 0.02f, 0.03f})
        put(v);
    b.append("7\0\0\0", 4);
    put(0.0f);   // age 0: unknown
    put(0.0f);
    // Satellites tracked, then satellites used. The two differ by 2, so a parser that took the
    // wrong byte would see 5 in the case with three satellites and accept the solution.
    b.push_back(char(used + 2));
    b.push_back(char(used));
    b.append(6, '\0');
    return gnsssim::NovatelBinaryLog(42, 2400, 3000, b);
}

TEST(ChcParser, BestPosAndReferenceStation)
{
    struct Case {
        const char* name;
        std::uint32_t status, type;
        int used;
        int solution;   // after a fixed solution before
    };
    const Case cases[] = {
        {"fixed", 0, 50, 12, G2_SOLUTION_FIXED},
        {"status 13 still used", 13, 34, 12, G2_SOLUTION_FLOAT},
        {"type 19 keeps the solution", 0, 19, 12, G2_SOLUTION_FIXED},
        {"other status", 1, 50, 12, G2_SOLUTION_NONE},
        {"three satellites", 0, 50, 3, G2_SOLUTION_NONE},
    };
    for (const Case& c : cases) {
        G2CHC driver;
        // Starting from a fixed solution makes each outcome visible: type 19 has to leave it
        // alone, and the refused cases have to take it away.
        driver.GetWorkingData().m_Position.m_SolutionType = G2_SOLUTION_FIXED;
        ChcParse(driver, ChcRgFrame(ChcBestPos(c.status, c.type, 46.0, c.used)));
        const G2Data& data = driver.GetWorkingData();
        EXPECT_EQ(data.m_Position.m_SolutionType, c.solution) << c.name;
        // The coordinates are taken over even when the solution is refused, so a reader has to
        // look at the solution type before using them.
        EXPECT_EQ(data.m_Position.m_Position.m_Latitude, 46.0) << c.name;
        EXPECT_EQ(data.m_Correction.m_Age, -1.0) << c.name;
        EXPECT_FLOAT_EQ(float(data.m_Position.m_Position.m_SigmaLongitude), 0.02f) << c.name;
    }
    // A log cut short stays unread until the rest comes; a piece that
    // starts otherwise drops it.
    G2CHC driver;
    // The body alone has 72 bytes, so the cut at 60 falls inside the log. Nothing may be read from
    // the first piece, although it already starts with a valid head.
    const std::string log = ChcBestPos(0, 50, 45.5, 10);
    ChcParse(driver, ChcRgFrame(log.substr(0, 60)));
    EXPECT_EQ(driver.GetWorkingData().m_Position.m_Position.m_Latitude, 0.0);
    ChcParse(driver, ChcRgFrame(log.substr(60)));
    EXPECT_EQ(driver.GetWorkingData().m_Position.m_Position.m_Latitude, 45.5);

    // REFSTATION: station type 0 clears what the log itself set.
    for (std::uint32_t type : {4u, 0u}) {
        std::string body;
        auto put = [&body](auto v) { body.append(reinterpret_cast<const char*>(&v), sizeof v); };
        put(std::uint32_t(0));
        for (double v : {4321000.0, 600000.0, 4620000.0})
            put(v);
        put(std::uint32_t(0));
        put(type);
        body.append("300\0\0\0\0\0", 8);
        G2CHC refDriver;
        ChcParse(refDriver, ChcRgFrame(gnsssim::NovatelBinaryLog(175, 2400, 1000, body)));
        const G2DataCorrection& c = refDriver.GetWorkingData().m_Correction;
        EXPECT_EQ(c.m_StationId, CString(type ? L"300" : L"")) << type;
        EXPECT_EQ(c.m_Format, CString(type ? L"RTCM3" : L"")) << type;
    }
}

TEST(ChcParser, NmeaAndReceiverRecords)
{
    G2CHC driver;
    G2Data& data = driver.GetWorkingData();
    // A value the driver would not produce from this line, so an age that is still 7.0 shows that
    // the sentence was passed over.
    data.m_Correction.m_Age = 7.0;
    // A GGA of 15 fields does nothing; the GSOF board's 16-field GGA takes
    // the age only on that board (unknown here).
    ChcParse(driver, ChcRgFrame("$GPGGA,100000.00,4722.61,N,00832.50,E,4,20,0.9,408.2,M,47.4,M,1.0*00\r\n"));
    EXPECT_EQ(data.m_Correction.m_Age, 7.0);
    // GSA then GNGSA gather the used numbers.
    ChcParse(driver, ChcRgFrame("$GPGSA,A,3,01,05,12,,,,,,,,,,1.6,0.9,1.3*00\r\n"));
    ChcParse(driver, ChcRgFrame("$GNGSA,A,3,70,71,,,,,,,,,,,1.6,0.9,1.3*00\r\n"));
    EXPECT_EQ(driver.GetUsedList(), (std::vector<int>{1, 5, 12, 70, 71}));
    // A GPGSV line split before its CR LF is read once whole.
    const std::string gsv = "$GPGSV,1,1,02,01,40,083,46,05,17,308,41*00\r\n";
    // The cut comes after the first satellite's elevation. Reading the piece at once would give a
    // satellite with missing fields, and the rest would not start like a sentence.
    ChcParse(driver, ChcRgFrame(gsv.substr(0, 20)));
    EXPECT_EQ(data.m_Satellites.GetCount(), 0);
    ChcParse(driver, ChcRgFrame(gsv.substr(20)));
    EXPECT_EQ(data.m_Satellites.GetCount(), 2);
    // Receiver records ("RH") are only counted; switching kinds empties the
    // joined bytes.
    const BYTE batch = 5;
    driver.SendFrame("RG", &batch, 1);   // no port: sets the count only
    ChcParse(driver, gnsssim::ChcFrame("RH", 0x18, std::string("\x01", 1) + std::string(9, 'x')));
    // The first "RH" frame leaves the count at 5 and the second brings it to 4, so the two pieces
    // together use up one output.
    EXPECT_EQ(driver.GetOutputsLeft(), 5);
    ChcParse(driver, gnsssim::ChcFrame("RH", 0x18, std::string(8, 'y')));
    EXPECT_EQ(driver.GetOutputsLeft(), 4);
}

}   // namespace

// ---- Correction link and reference station ----

namespace {

using ChcModule = gnsssim::ChcReceiver::ModuleCommand;

// Makes a byte string from numbers. Zeros inside are kept, which a plain literal without a length
// would cut off.
std::string ChcText(std::initializer_list<int> values)
{
    std::string out;
    for (int v : values)
        out.push_back(char(v));
    return out;
}

// The codes the driver sent, without the board-output requests (the bump
// thread may ask for a batch at any time).
std::string ChcLinkCodes(ChcReceiver& receiver)
{
    std::string codes;
    for (const auto& c : receiver.Commands())
        if (c.Code != "RG")
            codes += (codes.empty() ? "" : " ") + c.Code;
    return codes;
}

std::vector<int> ChcModuleIds(const std::vector<ChcModule>& modules)
{
    std::vector<int> ids;
    for (const ChcModule& m : modules)
        ids.push_back(m.Id);
    return ids;
}

// Traces every link while it lives.
class ChcTraceHost : public vl::links::LinkHost {
public:
    // SetLinkHost hands back the host it replaces, which is kept for the destructor. The object
    // has to be declared before the rig, so that links are still traced while the driver shuts
    // down.
    ChcTraceHost() : m_previous(vl::links::SetLinkHost(this)) {}
    ~ChcTraceHost() override { vl::links::SetLinkHost(m_previous); }
    bool IsTraceOn() override { return true; }

private:
    vl::links::LinkHost* m_previous;
};

TEST(ChcLink, PacketsAsBytes)
{
    // Module packet: 0x40, id, id inverted, length, 0, data, XOR of all.
    // 450 MHz is 36 000 steps of 12.5 kHz, low byte first.
    EXPECT_EQ(G2CHC::FrequencyBytes(450000000.0), (ChcBytes{0xA0, 0x8C}));
    // 433.5 MHz is 34 680 steps, and 135 * 256 + 120 gives the two bytes.
    EXPECT_EQ(G2CHC::FrequencyBytes(433500000.0), (ChcBytes{120, 135}));
    // Worked through: 0x40, 0x6D and 0x92 give 0xBF, length 2 makes 0xBD, and the data bytes 0xA0
    // and 0x8C lead to 0x91.
    EXPECT_EQ(G2CHC::BuildModulePacket(109, ChcBytes{0xA0, 0x8C}.data(), 2),
              (ChcBytes{0x40, 0x6D, 0x92, 0x02, 0x00, 0xA0, 0x8C, 0x91}));
    // An id and its inverse always cancel to 0xFF, so a packet without data ends in 0xBF whatever
    // its id.
    EXPECT_EQ(G2CHC::BuildModulePacket(99, nullptr, 0), (ChcBytes{0x40, 0x63, 0x9C, 0x00, 0x00, 0xBF}));
    // The whole packet must fit one frame: never wrapped into the length byte.
    EXPECT_EQ(G2CHC::BuildModulePacket(86, ChcBytes(249, 'a').data(), 249).size(), 255u);
    EXPECT_TRUE(G2CHC::BuildModulePacket(86, ChcBytes(250, 'a').data(), 250).empty());

    // Station 300: text in bytes 4-11, big-endian in 36-37, low byte in 38.
    const ChcBytes record = G2CHC::BuildReferenceRecord(300, 47.5, 8.25, 401.5);
    // Two bytes of type and length, then the 37 the length byte announces.
    ASSERT_EQ(record.size(), 39u);
    EXPECT_EQ(ChcBytes(record.begin(), record.begin() + 4), (ChcBytes{3, 37, 0, 0}));
    EXPECT_EQ(ChcBytes(record.begin() + 4, record.begin() + 12), (ChcBytes{'3', '0', '0', 0, 0, 0, 0, 0}));
    EXPECT_EQ(ChcBytes(record.begin() + 36, record.end()), (ChcBytes{0x01, 0x2C, 0x2C}));
    // '>d' of 401.5 from Python's struct.
    EXPECT_EQ(ChcBytes(record.begin() + 28, record.begin() + 36),
              (ChcBytes{0x40, 0x79, 0x18, 0x00, 0x00, 0x00, 0x00, 0x00}));
    EXPECT_EQ(G2CHC::BuildReferenceRecord(65535, 0, 0, 0)[36], 0xFF);
    // The id has to fit the two bytes at 36, so 65535 is the last one accepted. Anything else
    // gives an empty record and not a shortened id, which would name another station.
    for (int id : {-1, 65536, 123456789})
        EXPECT_TRUE(G2CHC::BuildReferenceRecord(id, 0, 0, 0).empty()) << id;

    struct Address {
        const char* text;
        bool valid;
    };
    // The whole text has to be four decimal parts from 0 to 255. A trailing blank, an empty part
    // and a part of four digits are refused, even where the number itself would be in range.
    for (const Address& a : {Address{"192.0.2.10", true}, Address{"0.0.0.0", true}, Address{"255.255.255.255", true},
                             Address{"256.1.1.1", false}, Address{"1.2.3", false}, Address{"1.2.3.4.5", false},
                             Address{"caster.example.org", false}, Address{"1.2.3.4 ", false},
                             Address{"", false}, Address{"1..2.3", false}, Address{"0001.2.3.4", false}}) {
        BYTE octets[4] = {};
        EXPECT_EQ(G2CHC::ParseIpv4(a.text, octets), a.valid) << a.text;
    }
}

TEST(ChcLink, CorrectionsGoInVdFrames)
{
    ChcRig rig;
    ASSERT_TRUE(rig.started);
    ASSERT_EQ(rig.driver.Connect(), 1);
    rig.receiver->ClearCommands();
    std::string bytes;
    // 7 has no factor in common with 256, so the 120 bytes all differ, and a lost, doubled or
    // swapped byte shows up in the comparison.
    for (int i = 0; i < 120; ++i)
        bytes.push_back(char(i * 7));
    // An empty write succeeds and sends no frame, which the list of piece sizes below confirms.
    EXPECT_EQ(rig.driver.WriteCorrections(bytes.data(), 0), 1);
    EXPECT_EQ(rig.driver.WriteCorrections(bytes.data(), int(bytes.size())), 1);
    ASSERT_TRUE(rig.receiver->WaitForCorrections(bytes.size(), std::chrono::seconds(10)));
    EXPECT_EQ(rig.receiver->Corrections(), bytes);
    std::vector<std::size_t> pieces;
    for (const auto& c : rig.receiver->Commands()) {
        if (c.Code == "VD") {
            pieces.push_back(c.Payload.size());
            EXPECT_EQ(c.Route, 0x18);
        }
    }
    EXPECT_EQ(pieces, (std::vector<std::size_t>{55, 55, 10}));
}

TEST(ChcLink, RoverLinksByKindAndBoard)
{
    struct Case {
        ChcReceiver::Board board;
        int link, message;
        const char* codes;
        std::vector<std::string> boardLines;   // NovAtel-style board only
    };
    // The codes column leaves out "RG". Link 1 needs no routing on either board, yet the
    // NovAtel-style board still gets its "saveconfig". With links 4 and 2 that board also gets an
    // "RM", whose payload depends on the message.
    const Case cases[] = {
        // Radio link on the GSOF board: routing, module 105, then the two
        // correction outputs switched off.
        {ChcReceiver::Board::Gsof, 4, 2, "SJ SG VR VS RZ RZ", {}},
        {ChcReceiver::Board::Gsof, 1, 2, "", {}},
        {ChcReceiver::Board::Novatel, 1, 2, "RZ", {"saveconfig"}},
        {ChcReceiver::Board::Novatel, 4, 1, "SJ SG VR VS RZ RM RZ", {"fix none", "saveconfig"}},
        {ChcReceiver::Board::Novatel, 2, 8, "SJ SG VR VS RZ RM RZ", {"fix none", "saveconfig"}},
    };
    for (const Case& c : cases) {
        ChcRig rig(c.board);
        ASSERT_TRUE(rig.started);
        ASSERT_EQ(rig.driver.Connect(), 1);
        structProfileG2* p = rig.config.GetActiveProfile();
        p->Correction.Mode = c.link;
        p->Correction.Message = c.message;
        rig.receiver->ClearCommands();
        EXPECT_EQ(rig.driver.SetupDataLink(1, 0, nullptr), 1) << c.codes;
        EXPECT_EQ(ChcLinkCodes(*rig.receiver), c.codes);
        const auto commands = rig.receiver->Commands();
        ASSERT_FALSE(commands.empty());
        // Board output is stopped before the link is set up and asked for again at the end, even
        // in the case where nothing lies between the two.
        EXPECT_EQ(rig.Codes().substr(0, 3), "RG0") << c.codes;
        EXPECT_EQ(rig.Codes().substr(rig.Codes().size() - 5), "RG100") << c.codes;
        EXPECT_EQ(rig.driver.GetDataLinkSetUp(), 1);
        if (c.link == 4) {
            const auto modules = rig.receiver->ModuleCommands();
            ASSERT_EQ(modules.size(), 1u);
            EXPECT_EQ(modules[0].Id, 105);
            EXPECT_EQ(modules[0].Data, ChcText({0}));
        }
        if (c.board == ChcReceiver::Board::Novatel) {
            EXPECT_EQ(rig.receiver->BoardInput(), c.boardLines) << c.codes;
            for (const auto& command : commands) {
                if (command.Code == "RM") {
                    EXPECT_EQ(command.Payload, c.message == 1 ? "J" : "*");
                }
            }
        } else if (c.link == 4) {
            const auto board = rig.receiver->BoardInput();
            ASSERT_EQ(board.size(), 2u);
            EXPECT_EQ(board[0].substr(11, 10), ChcText({7, 8, 2, 1, 0, 0, 0, 0, 0, 0}));
            EXPECT_EQ(board[1].substr(11, 10), ChcText({7, 8, 3, 1, 0, 0, 0x21, 0, 0, 0}));
        }
        rig.receiver->ClearCommands();
        EXPECT_EQ(rig.driver.StopDataLink(), 1);
        EXPECT_EQ(rig.driver.GetDataLinkSetUp(), 0);
        // Stopping sends the same commands whatever the link was: the GSOF board gets its two
        // output packets even after link 1, whose setup sent none. The other board needs only
        // "SG".
        EXPECT_EQ(ChcLinkCodes(*rig.receiver), c.board == ChcReceiver::Board::Gsof ? "SG RZ RZ" : "SG");
    }
}

TEST(ChcLink, ReferenceStationOnEitherBoard)
{
    {
        ChcRig rig;
        ASSERT_TRUE(rig.started);
        ASSERT_EQ(rig.driver.Connect(), 1);
        structProfileG2* p = rig.config.GetActiveProfile();
        p->Mode = 16;
        p->Correction.Mode = 4;
        p->Correction.Message = 0x1000;
        p->Reference.ID = 300;
        p->Reference.Latitude = 47.5;
        p->Reference.Longitude = 8.25;
        p->Reference.Height = 400.0;
        rig.receiver->ClearCommands();
        ASSERT_EQ(rig.driver.SetupDataLink(2, 0, nullptr), 1);
        const auto board = rig.receiver->BoardInput();
        ASSERT_EQ(board.size(), 4u);   // two outputs off, the station, its output
        const std::string station = board[2].substr(11, 39);
        EXPECT_EQ(station.substr(4, 8), std::string("300\0\0\0\0\0", 8));
        EXPECT_EQ(station.substr(36), ChcText({0x01, 0x2C, 0x2C}));
        // The record carries the height of the antenna, so the antenna height is added to that of
        // the point. This is the reverse of what the driver does with a position it reads.
        EXPECT_EQ(station, std::string(reinterpret_cast<const char*>(G2CHC::BuildReferenceRecord(
                                           300, 47.5, 8.25, 400.0 + rig.config.GetAntennaHeight(1)).data()),
                                       39));
        EXPECT_EQ(board[3].substr(11, 10), ChcText({7, 8, 2, 1, 3, 0, 3, 0, 0, 0}));   // sCMRx

        // An id the record cannot hold is refused before anything is sent.
        rig.scope.services.BeginWaitOperation();
        rig.receiver->ClearCommands();
        p->Reference.ID = 70000;
        // SetBaseMode is called directly with the same oversized id. It has to fail with one error
        // message and no command, so the board keeps the station it had.
        EXPECT_EQ(rig.driver.SetBaseMode(47.5, 8.25, 400.0, 70000, 2), 0);
        EXPECT_TRUE(rig.receiver->Commands().empty());
        EXPECT_EQ(rig.scope.services.errors.size(), 1u);
    }
    ChcRig rig(ChcReceiver::Board::Novatel);
    ASSERT_TRUE(rig.started);
    ASSERT_EQ(rig.driver.Connect(), 1);
    structProfileG2* p = rig.config.GetActiveProfile();
    p->Correction.Message = 1;
    p->Correction.MsgRTCM = 4;
    rig.receiver->ClearCommands();
    ASSERT_EQ(rig.driver.SetBaseMode(47.5, 8.25, 400.0, 300, 1), 1);
    const std::vector<std::string> lines = rig.receiver->BoardInput();
    char fix[96];
    // Builds the expected line with ten decimals for the angles and four for the height, again
    // with the antenna height added.
    std::snprintf(fix, sizeof fix, "fix position %.10lf %.10lf %.4lf", 47.5, 8.25, 400.0 + rig.config.GetAntennaHeight(1));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], fix);
    // Only the end of the list is compared, the interface mode, station id and RTCM outputs. What
    // comes between these and the fix is not checked here.
    const std::vector<std::string> tail(lines.end() - 6, lines.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"interfacemode com2 novatel rtcm off", "dgpstxid rtcm \"300\"",
                                              "log com2 rtcm3b ontime 15.0", "log com2 rtcm22b ontime 15.0",
                                              "log com2 rtcm1b ontime 1.0", "log com2 rtcm1819b ontime 1.0"}));
}

TEST(ChcLink, InternalRadioReadAndWritten)
{
    {
        ChcRig rig(ChcReceiver::Board::Gsof, 73, 10, ChcReceiver::Radio::Satel);
        ASSERT_TRUE(rig.started);
        ASSERT_EQ(rig.driver.Connect(), 1);
        EXPECT_EQ(rig.driver.GetRadioKind(), 2);
        rig.receiver->SetRadio({8, 36040, 4, 1, 5, 2});
        structProfileG2* p = rig.config.GetActiveProfile();
        p->Correction.Mode = 4;
        ASSERT_EQ(rig.driver.SetupDataLink(3, 0, nullptr), 1);
        // The ids are compared in order. A read uses the id one above the matching write: 110,
        // 118, 137, 131 and 135 here against 109, 117, 136, 130 and 134 in the writes further
        // down.
        EXPECT_EQ(ChcModuleIds(rig.receiver->ModuleCommands()),
                  (std::vector<int>{105, 110, 118, 137, 131, 133, 135}));
        G2DataRadioConfig& rc = rig.driver.GetRadioConfig();
        EXPECT_EQ(rc.GetSelectedProtocolName(), CString(L"Satel 3AS"));
        // 36 040 steps of 12.5 kHz are 450.5 MHz.
        EXPECT_DOUBLE_EQ(rc.m_StartValue, 450500000.0);
        EXPECT_EQ(rc.m_FrequencyValid, 1);
        EXPECT_EQ(rc.m_Powers.GetSelected()->m_Name, CString(L"1 W"));
        EXPECT_EQ(rc.m_ChannelSpacings.GetSelected()->m_Name, CString(L"25 kHz"));
        EXPECT_EQ(rc.m_Fec, 1);
        ASSERT_EQ(rc.m_Channels.GetCount(), 16);
        // Channel names count from 1 and the list from 0, so index 1 is channel 2.
        EXPECT_EQ(rc.m_Channels.GetAt(1)->m_Name, CString(L"2 - 450.0250 MHz"));
        EXPECT_EQ(rc.GetSelectedChannel(), 5);

        // Written back as the radio dialog left the selections.
        rc.m_Protocols.SelectByValue(9);
        rc.m_Powers.SelectByValue(2);
        rc.m_ChannelSpacings.SelectByValue(0);
        rc.m_Fec = 0;
        rc.SelectChannel(7);
        rig.receiver->ClearCommands();
        ASSERT_EQ(rig.driver.SetupDataLink(4, 0, nullptr), 1);
        // There is no 109 among these: this radio gets its channel number and no frequency.
        EXPECT_EQ(ChcModuleIds(rig.receiver->ModuleCommands()), (std::vector<int>{105, 96, 117, 136, 130, 134}));
        const ChcReceiver::RadioSettings radio = rig.receiver->GetRadio();
        EXPECT_EQ(radio.Protocol, 9);
        EXPECT_EQ(radio.Power, 2);
        EXPECT_EQ(radio.Spacing, 0);
        EXPECT_EQ(radio.Fec, 0);
        EXPECT_EQ(radio.Channel, 7);
    }
    {
        ChcRig rig;
        ASSERT_TRUE(rig.started);
        ASSERT_EQ(rig.driver.Connect(), 1);
        rig.config.GetActiveProfile()->Correction.Mode = 4;
        ASSERT_EQ(rig.driver.SetupDataLink(3, 0, nullptr), 1);
        G2DataRadioConfig& rc = rig.driver.GetRadioConfig();
        EXPECT_EQ(rc.GetSelectedProtocolName(), CString(L"CHC"));
        rc.m_StartValue = 433500000.0;
        rc.m_Protocols.SelectByValue(6);
        ASSERT_EQ(rig.driver.SetupDataLink(4, 0, nullptr), 1);
        // The packets of the read before are still in the list, so the test looks at the last one,
        // which is the frequency.
        const auto modules = rig.receiver->ModuleCommands();
        ASSERT_GE(modules.size(), 2u);
        EXPECT_EQ(modules.back().Id, 109);
        EXPECT_EQ(modules.back().Data, ChcText({120, 135}));
        EXPECT_EQ(rig.receiver->GetRadio().Steps, 34680);
        EXPECT_EQ(rig.receiver->GetRadio().Protocol, 6);
    }
    // A receiver without a known radio: reading fails at once.
    ChcRig rig(ChcReceiver::Board::Gsof, 73, 10, ChcReceiver::Radio::None);
    ASSERT_TRUE(rig.started);
    ASSERT_EQ(rig.driver.Connect(), 1);
    rig.config.GetActiveProfile()->Correction.Mode = 4;
    EXPECT_EQ(rig.driver.SetupDataLink(3, 0, nullptr), 0);
    // Only the routing packet goes out. With no known radio the driver asks it nothing and so does
    // not sit through time-outs.
    EXPECT_EQ(ChcModuleIds(rig.receiver->ModuleCommands()), (std::vector<int>{105}));
    EXPECT_EQ(rig.driver.GetDataLinkSetUp(), 0);
}

TEST(ChcLink, GsmModuleConnectsToTheCaster)
{
    ChcTraceHost tracing;
    std::filesystem::create_directories(vl::test::HostPath(L"\\ChcTrace"));
    ChcRig rig;
    // Set before connecting, so that the trace is written to this directory from the first command
    // on.
    rig.driver.SetProgramDir(L"\\ChcTrace");
    ASSERT_TRUE(rig.started);
    ASSERT_EQ(rig.driver.Connect(), 1);
    // The module reports these five states one after another before the connected one, which makes
    // six queries with id 99 in the list below.
    rig.receiver->SetGsmStates({7, 6, 5, 3, 2});
    structProfileG2* p = rig.config.GetActiveProfile();
    p->Correction.Mode = 8;
    p->Mobile.Mode = 8;
    ASSERT_TRUE(SetProfileText(p->GSM.APN, CString(L"web.example")));
    ASSERT_TRUE(SetProfileText(p->GSM.Username, CString(L"field")));
    ASSERT_TRUE(SetProfileText(p->GSM.Password, CString(L"gsmpass")));
    ASSERT_TRUE(SetProfileText(p->NTRIP.IPAddress, CString(L"192.0.2.10")));
    p->NTRIP.Port = static_cast<std::uint16_t>(2101);
    ASSERT_TRUE(SetProfileText(p->NTRIP.Username, CString(L"rover7")));
    ASSERT_TRUE(SetProfileText(p->NTRIP.Password, CString(L"ntrippass")));
    rig.scope.services.BeginWaitOperation();
    ASSERT_EQ(rig.driver.SetupDataLink(1, 0, nullptr), 1) << ChcLinkCodes(*rig.receiver) << " modules "
                                                          << ::testing::PrintToString(ChcModuleIds(rig.receiver->ModuleCommands()));
    const auto modules = rig.receiver->ModuleCommands();
    // Five states before the module reports itself connected.
    EXPECT_EQ(ChcModuleIds(modules), (std::vector<int>{96, 86, 87, 82, 93, 105, 107, 116, 43, 99, 99, 99, 99, 99, 99}));
    ASSERT_GE(modules.size(), 7u);
    EXPECT_EQ(modules[1].Data, "web.example");
    // Name and password are split by a zero byte: 5 + 1 + 7 = 13. The explicit length keeps the
    // literal from ending at that zero.
    EXPECT_EQ(modules[2].Data, std::string("field\0gsmpass", 13));
    // Four address bytes, then the port with its high byte first: 2101 is 0x0835. Frequencies in
    // the other module packets go low byte first.
    EXPECT_EQ(modules[3].Data, ChcText({192, 0, 2, 10, 0x08, 0x35, 1}));
    EXPECT_EQ(modules[6].Data, std::string("RTCM3\0m\0rover7\0ntrippass\0", 25));
    EXPECT_EQ(rig.driver.GetExpectedModuleStatus(), 4);
    const auto statuses = rig.scope.services.statuses;
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), CString(L"Waiting for signal")), statuses.end());
    EXPECT_EQ(statuses.back(), CString(L"Connected to NTRIP caster"));
    const std::string trace = vl::test::ReadHostFile(vl::test::HostPath(L"\\ChcTrace\\TraceGNSS.txt"));
    EXPECT_EQ(trace.find("gsmpass"), std::string::npos);
    EXPECT_EQ(trace.find("ntrippass"), std::string::npos);
    // Shows that the packets with the passwords did reach the trace in masked form. Without this
    // check an empty trace would satisfy the two before it.
    EXPECT_NE(trace.find("[secret: "), std::string::npos);

    // A caster given by name fails the link at once with a message and
    // leaves the module untouched. (A module text longer than a packet
    // carries cannot come from the profile, whose text fields are shorter.)
    struct Refusal {
        const wchar_t* host;
        std::size_t apnLength;
    };
    for (const Refusal& r : {Refusal{L"caster.example.org", 11}, Refusal{L"caster", 49}}) {
        ASSERT_TRUE(SetProfileText(p->NTRIP.IPAddress, CString(r.host)));
        ASSERT_TRUE(SetProfileText(p->GSM.APN, CString(CString(std::wstring(r.apnLength, L'a').c_str()))));
        rig.scope.services.BeginWaitOperation();
        rig.receiver->ClearCommands();
        // The count is taken after clearing and compared after the call, so a single packet to the
        // module would be noticed.
        const std::size_t before = rig.receiver->ModuleCommands().size();
        EXPECT_EQ(rig.driver.SetupDataLink(1, 0, nullptr), 0) << r.apnLength;
        EXPECT_EQ(rig.receiver->ModuleCommands().size(), before);
        EXPECT_EQ(ChcLinkCodes(*rig.receiver), "");
        EXPECT_EQ(rig.scope.services.errors.size(), 1u);
        EXPECT_EQ(rig.driver.GetDataLinkSetUp(), 0);
    }
}

// A rover on the controller's internet: the caster's source table, then
// its stream handed to the receiver in "VD" frames, byte for byte.
TEST(ChcLink, ControllerInternetRoverFedByTheCaster)
{
    std::string stream;
    // Collects whole frames until there are at least 3000 bytes, so the stream never ends inside a
    // frame and needs well over fifty "VD" frames.
    for (const std::string& frame : ntriptest::RtcmFrames(ntriptest::RecordingBytes("testglo.rtcm3.hex"))) {
        stream += frame;
        if (stream.size() >= 3000)
            break;
    }
    const std::string data = vl::test::DeviceRoot() + "/chc.rtcm3";
    vl::test::WriteHostFile(data, stream);
    const std::string table = vl::test::DeviceRoot() + "/chc.table";
    vl::test::WriteHostFile(table, "STR;CHC;Test;RTCM 3.2;1004(1);2;GPS;TEST;DEU;50.10;8.60;0;0;test;none;B;N;9600;\r\n"
                                   "ENDSOURCETABLE\r\n");
    ntriptest::Peer caster;
    const int casterPort = ntriptest::StartTestCaster(
        caster, {"--mode", "basic", "--mount", "CHC", "--user", "rover", "--password", "field", "--data", data,
                 "--table", table, "--block", "400", "--interval", "0.01", "--hold"});
    ASSERT_NE(casterPort, 0);

    ChcRig rig;
    ASSERT_TRUE(rig.started);
    rig.scope.services.yesNoAnswer = 1;   // the loopback caster speaks no TLS
    ASSERT_EQ(rig.driver.Connect(), 1);
    structProfileG2* p = rig.config.GetActiveProfile();
    p->Correction.Mode = 1024;
    p->Correction.Message = 2;
    p->Internet.Mode = 8;
    ASSERT_TRUE(SetProfileText(p->NTRIP.IPAddress, CString(L"127.0.0.1")));
    p->NTRIP.Port = static_cast<std::uint16_t>(casterPort);
    ASSERT_TRUE(SetProfileText(p->NTRIP.Username, CString(L"rover")));
    ASSERT_TRUE(SetProfileText(p->NTRIP.Password, CString(L"field")));
    rig.receiver->ClearCommands();
    ASSERT_EQ(rig.driver.SetupDataLink(1, 0, nullptr), 1);
    EXPECT_EQ(ChcLinkCodes(*rig.receiver), "SJ SG VR VS");
    // Setting up the link has already fetched the source table, before a mount point has been
    // chosen. The corrections start only with ConnectNtrip.
    EXPECT_GE(rig.driver.GetSourceTable()->GetCount(), 1);
    EXPECT_EQ(rig.driver.GetInternet()->GetRelayMode(), G2Internet::RELAY_CORRECTIONS);

    ASSERT_EQ(rig.driver.GetNtripSourceTable(0), 1);
    ASSERT_EQ(rig.driver.ConnectNtrip(L"CHC", 2, 0), 1);
    ASSERT_TRUE(rig.receiver->WaitForCorrections(stream.size(), std::chrono::seconds(20)))
        << rig.receiver->Corrections().size() << " of " << stream.size() << " bytes";
    // Only the first stream.size() bytes are compared, as more may have arrived. Comparing inside
    // EXPECT_TRUE keeps a failure from printing thousands of binary bytes.
    EXPECT_TRUE(rig.receiver->Corrections().substr(0, stream.size()) == stream) << "the stream was altered";
    for (const auto& c : rig.receiver->Commands()) {
        if (c.Code == "VD") {
            EXPECT_LE(c.Payload.size(), 55u);
        }
    }
    EXPECT_EQ(rig.driver.StopDataLink(), 1);
    // Stopping the link also has to end the internet connection, or it would go on feeding a
    // receiver that no longer expects corrections.
    EXPECT_EQ(rig.driver.GetInternet()->IsRunning(), 0);
}

TEST(ChcLink, CapabilitiesOfTheConnectedReceiver)
{
    struct Case {
        ChcReceiver::Board board;
        ChcReceiver::Radio radio;
        int kind;
        int links, formats;
    };
    // The link modes are bits with the same values as Correction.Mode. From 0x40F a rover loses 2,
    // giving 0x40D. A base with the CHC radio loses 4, the internal radio, giving 0x40B, while
    // with the Satel radio it keeps them all. The GSOF board adds format 0x1000.
    const Case cases[] = {
        {ChcReceiver::Board::Gsof, ChcReceiver::Radio::Chc, 4, 0x40D, 0x1002},
        {ChcReceiver::Board::Novatel, ChcReceiver::Radio::Chc, 4, 0x40D, 0x2},
        {ChcReceiver::Board::Gsof, ChcReceiver::Radio::Chc, 16, 0x40B, 0x1002},
        {ChcReceiver::Board::Gsof, ChcReceiver::Radio::Satel, 16, 0x40F, 0x1002},
    };
    for (const Case& c : cases) {
        ChcRig rig(c.board, 73, 10, c.radio);
        ASSERT_TRUE(rig.started);
        // Mode and model have to be set before Connect, which is what narrows or widens the
        // model's entries to fit the receiver it finds.
        rig.config.GetActiveProfile()->Mode = c.kind;
        GNSSModelRecord* model = rig.config.GetActiveModel();
        model->LinkModes = 0x40F;
        model->CorrectionFormats = 0x2;
        ASSERT_EQ(rig.driver.Connect(), 1);
        EXPECT_EQ(model->LinkModes, c.links) << c.kind << " " << int(c.radio);
        EXPECT_EQ(model->CorrectionFormats, c.formats) << c.kind << " " << int(c.board);
    }
}

}   // namespace
