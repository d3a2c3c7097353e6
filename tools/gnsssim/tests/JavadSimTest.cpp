// The simulator's parameter-tree receiver: its line ends, replies, records,
// modem states, pass-through and faults, read back by the driver's own
// parser where the driver reads them.
#include "G2Javad.h"
#include "GnssSim.h"
#include "JavadSim.h"
#include "RadioSim.h"
#include "SimFamilies.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Ends the command with LF CR, the only ending the receiver takes, and returns what Feed gives
// back at once. Whatever the receiver holds back has to be fetched with Deferred().
std::string JsAsk(gnsssim::JavadReceiver& receiver, const std::string& command)
{
    return receiver.Feed(command + "\n\r");
}

// Splits at LF, drops one trailing CR and skips empty lines, so "A\r\n\r\nB\r\n" gives "A" and
// "B". The size is therefore a count of messages, and the parser sees lines without their endings.
std::vector<std::string> JsLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            lines.push_back(line);
    }
    return lines;
}

// The driver's parser on every line the receiver sent, the command waiting
// as the driver would have it; the last verdict (-1 none).
class JsParser : public G2Javad {
public:
    // Plants `command` as the one awaiting its reply, then parses `text` line by line. In these
    // tests 0 means answered and 1 refused; a line that settles nothing leaves the earlier verdict
    // standing, so a reply of several messages gives the verdict of its last deciding line.
    int Take(const std::string& command, const std::string& text)
    {
        {
            // Held only while the command is planted: the mutex is not recursive, and the inner
            // scope frees it before ParseData runs.
            std::lock_guard<std::mutex> lock(m_CommandLock);
            const std::string pending = command + "\n\r";
            std::snprintf(m_LastCommand, sizeof m_LastCommand, "%s", pending.c_str());
            m_LastCommandLength = static_cast<int>(pending.size());
        }
        int last = -1;
        for (const std::string& line : JsLines(text)) {
            // 2 stands for "undecided" and is set anew for each line, so one line's verdict cannot
            // be counted again for the next.
            int verdict = 2;
            if (ParseData(line.c_str(), static_cast<int>(line.size()), verdict) == 1 && verdict != 2)
                last = verdict;
        }
        return last;
    }
    G2Data& Working() { return m_WorkingData; }
    G2DataHardware& Hardware() { return m_Hardware; }
    G2DataFileList& Files() { return m_FileList; }
};

// One receiver and one parser serve the whole test, so the order counts: each fault is spent on
// the next command, and the file checks build on the files left by the steps before.
TEST(JavadSim, RepliesTheDriverReads)
{
    ASSERT_NE(gnsssim::FindSimFamily("--javad", "tree"), nullptr);
    gnsssim::JavadReceiver receiver;
    JsParser parser;
    // Only LF CR ends a command: the first line gets no answer.
    EXPECT_EQ(receiver.Feed("%ack%set,/par/pos/elm,15\r\n%ack%dm,/cur/term\n\r"), "RE005%ack%\r\n");
    EXPECT_EQ(receiver.BadEndings(), 1);
    // The digits are the length of what follows, in hexadecimal: "%ack%" is 5 characters, 005. The
    // 15 stored here is the value the refused command below must leave alone.
    EXPECT_EQ(JsAsk(receiver, "%ack%set,/par/pos/elm,15"), "RE005%ack%\r\n");
    receiver.AddFault(gnsssim::JavadFault::Refuse);
    EXPECT_EQ(parser.Take("%ack%set,/par/pos/elm,10", JsAsk(receiver, "%ack%set,/par/pos/elm,10")), 1);
    EXPECT_EQ(receiver.Parameter("/par/pos/elm"), "15");
    receiver.AddFault(gnsssim::JavadFault::Silence);
    EXPECT_TRUE(JsAsk(receiver, "%ack%set,/par/pos/elm,10").empty());

    // The identity in two messages, joined by the driver.
    const std::string identity = JsAsk(receiver, "%req%print,/par/rcv:on");
    EXPECT_EQ(JsLines(identity).size(), 2u);
    EXPECT_EQ(parser.Take("%req%print,/par/rcv:on", identity), 0);
    EXPECT_EQ(parser.Hardware().m_GroupB[0], L"00417");
    EXPECT_EQ(parser.Hardware().m_GroupB[2], L"3.7 Mar 2026");
    // A reply cut inside a group still reads whole.
    receiver.AddFault(gnsssim::JavadFault::SplitMidGroup);
    // Asked in a statement of its own because Deferred() holds the rest only after the command has
    // run; inside one sum the order of the two calls would not be fixed.
    const std::string first = JsAsk(receiver, "%req%print,/par/pwr:on");
    EXPECT_EQ(parser.Take("%req%print,/par/pwr:on", first + receiver.Deferred()), 0);
    EXPECT_EQ(parser.Hardware().m_GroupA[2], L"12.3V");

    EXPECT_EQ(parser.Take("%req%print,/log:on", JsAsk(receiver, "%req%print,/log:on")), 0);
    ASSERT_EQ(parser.Files().GetCount(), 2);
    EXPECT_EQ(parser.Files().GetAt(0)->m_Size, 120);
    JsAsk(receiver, "%ack%create,/log/day3");
    JsAsk(receiver, "%ack%em,/cur/log,/msg/def:1.000000");
    EXPECT_TRUE(receiver.Recording());
    // "%req%/cur/log=/log/day3" is 23 characters, hexadecimal 17. Recording goes to the file
    // created last.
    EXPECT_EQ(JsAsk(receiver, "%req%print,/cur/log:on"), "RE017%req%/cur/log=/log/day3\r\n");
    EXPECT_EQ(JsAsk(receiver, "%ack%remove,day1"), "RE005%ack%\r\n");
    EXPECT_EQ(JsAsk(receiver, "%ack%remove,nope"), "ER005%ack%\r\n");
    // The bare directory removes every file left: two at the start, plus day3, less day1, makes
    // two here.
    JsAsk(receiver, "%ack%remove,/log/");
    EXPECT_TRUE(receiver.Files().empty());
}

TEST(JavadSim, RecordsAndSatellitesReadByTheDriver)
{
    gnsssim::JavadReceiver receiver;
    JsParser parser;
    gnsssim::ReceiverState state = gnsssim::DefaultState();
    // South and west, so that a sign lost on the way shows up.
    state.Latitude = -33.5;
    state.Longitude = -70.25;
    state.Speed = 10.0;
    EXPECT_TRUE(receiver.Epoch(state).empty());   // nothing until switched on
    for (const char* stream : {"DL", "AB", "AP", "NP"})
        JsAsk(receiver, std::string("%ack%em,/cur/term,/msg/jps/") + stream + ":1");
    EXPECT_TRUE(receiver.OutputsOn());
    const std::string records = receiver.Epoch(state);
    EXPECT_EQ(JsLines(records).size(), 4u);
    // The records decide no waiting command.
    EXPECT_EQ(parser.Take("%ack%set,/par/pos/elm,15", records), -1);
    const G2Data& data = parser.Working();
    EXPECT_NEAR(data.m_Position.m_Position.m_Latitude, -33.5, 1e-8);
    EXPECT_NEAR(data.m_Position.m_Position.m_Longitude, -70.25, 1e-8);
    // The state's altitude is above the geoid while the driver's height is above the ellipsoid,
    // hence the separation added.
    EXPECT_NEAR(data.m_Position.m_Position.m_Height, state.Altitude + state.GeoidSeparation, 1e-3);
    EXPECT_EQ(data.m_Position.m_SolutionType, G2_SOLUTION_FIXED);
    EXPECT_NEAR(data.m_Position.m_Speed, 10.0, 1e-9);
    EXPECT_EQ(data.m_Correction.m_StationId, L"0042");
    EXPECT_TRUE(data.m_Correction.m_BaselineValid);

    // The one-shot satellite answer: GSA, then the GSV group.
    EXPECT_EQ(parser.Take("out,/cur/term,/msg/nmea/GSA:0", JsAsk(receiver, "out,/cur/term,/msg/nmea/GSA:0")), 0);
    EXPECT_EQ(parser.Take("out,/cur/term,/msg/nmea/GSV:0", JsAsk(receiver, "out,/cur/term,/msg/nmea/GSV:0")), 0);
    EXPECT_GT(parser.Working().m_Satellites.CountSystem(G2_SYSTEM_GPS), 0);

    JsAsk(receiver, "%ack%dm,/cur/term");
    EXPECT_TRUE(receiver.Epoch(state).empty());
}

// gpsd's decoder reads the one-shot satellite answer: every sentence passes
// its checksum, and its sky holds every satellite in view and in use.
TEST(JavadSim, SatelliteAnswerReadByGpsdecode)
{
    bool ok = false;
    vl::test::RunCommand("command -v gpsdecode >/dev/null 2>&1", ok);
    if (!ok)
        GTEST_SKIP() << "gpsdecode (gpsd-clients) is not installed";
    gnsssim::JavadReceiver receiver;
    const gnsssim::ReceiverState state = gnsssim::DefaultState();
    // No stream is on, so the returned text is empty and ignored; the call gives the receiver the
    // state its satellite answers are checked against.
    receiver.Epoch(state);
    const std::string answer =
        JsAsk(receiver, "out,/cur/term,/msg/nmea/GSA:0") + JsAsk(receiver, "out,/cur/term,/msg/nmea/GSV:0");
    ASSERT_FALSE(answer.empty());
    const std::string file = vl::test::DeviceRoot() + "/js_satellites.nmea";
    vl::test::WriteHostFile(file, answer);
    const std::string out = vl::test::RunCommand("gpsdecode -D 2 < '" + file + "' 2>&1", ok);
    ASSERT_TRUE(ok) << out;
    EXPECT_EQ(out.find("bad checksum"), std::string::npos) << out;
    // The last sky report is taken, as the decoder may print others before all sentences are in.
    const std::size_t sky = out.rfind("{\"class\":\"SKY\"");
    ASSERT_NE(sky, std::string::npos) << out;
    const std::string view = out.substr(sky, out.find('\n', sky) - sky);
    int used = 0;
    for (const gnsssim::Satellite& sat : state.Satellites)
        used += sat.Used ? 1 : 0;
    // The comma closes the number: without it a count of 1 would also match 12.
    EXPECT_NE(view.find("\"nSat\":" + std::to_string(state.Satellites.size()) + ","), std::string::npos) << view;
    EXPECT_NE(view.find("\"uSat\":" + std::to_string(used) + ","), std::string::npos) << view;
}

TEST(JavadSim, ModemStatesAndPassThrough)
{
    gnsssim::JavadReceiver receiver;
    JsParser parser;
    const std::string connect = "%req-connect%print,/par/modem/c/state:on";
    EXPECT_EQ(parser.Take(connect, JsAsk(receiver, connect)), 1);   // off
    JsAsk(receiver, "%ack%set,/par/modem/c/mode,gprs");
    // Starts at 1 because the loop condition itself polls: three polls that fail raise it to 4,
    // and the fourth connects. The limit of 10 ends the loop if the modem never does.
    int tries = 1;
    while (parser.Take(connect, JsAsk(receiver, connect)) != 0 && tries < 10)
        ++tries;
    EXPECT_EQ(tries, 4);   // detect, registration, ready, connect

    gnsssim::JavadReceiver stuck;
    stuck.AddFault(gnsssim::JavadFault::ModemNeverConnects);
    JsAsk(stuck, "%ack%set,/par/modem/c/mode,gprs");
    for (int i = 0; i < 10; ++i)
        EXPECT_NE(parser.Take(connect, JsAsk(stuck, connect)), 0);

    // The terminal hands the bytes to the radio on port b until "QUIT".
    auto radio = std::make_shared<gnsssim::RadioSim>(gnsssim::RadioKind::Satel);
    receiver.SetPortRadio("b", radio);
    // The order matters: the port's side and the "QUIT" that ends the pass-through are set while
    // the terminal still takes commands. Its output is parked on /dev/null until the last command
    // points it at the port, and even that one is still acknowledged.
    for (const char* c : {"%ack%set,/par/dev/ser/b/echo,/cur/term", "%ack%set,/par/dev/ser/b/imode,echo",
                          "%ack%set,/par/cur/term/eoff,QUIT", "%ack%set,/par/cur/term/echo,/dev/null",
                          "%ack%set,/par/cur/term/imode,echo", "%ack%set,/par/cur/term/echo,/dev/ser/b"})
        EXPECT_EQ(JsAsk(receiver, c), "RE005%ack%\r\n");
    EXPECT_TRUE(receiver.PassThrough());
    // Fed directly, since these bytes are the radio's and must not gain an LF CR.
    receiver.Feed("SL@F?\r\n");
    EXPECT_FALSE(radio->Received().empty());
    receiver.Feed("QUIT\n\r");
    EXPECT_FALSE(receiver.PassThrough());
    EXPECT_EQ(JsAsk(receiver, "%ack%set,/par/cur/term/imode,cmd"), "RE005%ack%\r\n");
}

}   // namespace
