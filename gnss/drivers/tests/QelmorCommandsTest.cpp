// The Qelmor driver's commands against a scripted receiver: the "$$" frame
// and its checksum, the three senders' tries and pauses, identification,
// the output stop depth, satellite systems, NMEA port output, recording,
// the recording status, the file list, deleting files and the link
// information rows.
#include "QelmorTranscript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace qelmortest;

constexpr unsigned kPacketModel = 0x80000020;
constexpr unsigned kNovatelModel = 0x80480008;

TEST(QelmorFrames, OwnFrameAndChecksum)
{
    // "$$VC" without a body: XOR of 'V', 'C', 0, 0.
    const std::vector<BYTE> vc = G2Qelmor::BuildOwnFrame("VC", nullptr, 0);
    EXPECT_EQ(std::string(vc.begin(), vc.end()), QmBytes({'$', '$', 'V', 'C', 0, 0, 'V' ^ 'C', '\r', '\n'}));
    const BYTE kb[2] = {1, 2};
    const std::vector<BYTE> tilt = G2Qelmor::BuildOwnFrame("KB", kb, 2);
    EXPECT_EQ(std::string(tilt.begin(), tilt.end()),
              QmBytes({'$', '$', 'K', 'B', 2, 0, 1, 2, 'K' ^ 'B' ^ 2 ^ 1 ^ 2, '\r', '\n'}));
    // The length is 16-bit little-endian: 0x186 = 390 bytes of body.
    const std::vector<BYTE> body(392, 0x41);
    const std::vector<BYTE> longest = G2Qelmor::BuildOwnFrame("GI", body.data(), 390);
    ASSERT_EQ(longest.size(), 399u);
    EXPECT_EQ(longest[4], 0x86);
    EXPECT_EQ(longest[5], 0x01);
    EXPECT_TRUE(G2Qelmor::BuildOwnFrame("GI", body.data(), 392).empty()) << "more than the 400-byte frame buffer";

    BYTE frame[16] = {'$', '$', 'F', 'S', 0, 0};
    EXPECT_EQ(G2Qelmor::AppendFrameChecksum(frame, 5, 16), 0) << "shorter than a header";
    EXPECT_EQ(G2Qelmor::AppendFrameChecksum(frame, 6, 8), 0) << "no room for the three bytes";
    EXPECT_EQ(G2Qelmor::AppendFrameChecksum(frame, 6, 9), 9);
    EXPECT_EQ(frame[6], 'F' ^ 'S');
}

// The NovAtel-style line: nine tries, then after a second five more; a
// packet of more than 255 data bytes is not sent; a packet carries the
// application-file header and its sum.
TEST(QelmorSenders, TriesPausesAndLimits)
{
    QmRig rig(kNovatelModel);
    ASSERT_TRUE(rig.opened);
    rig.clock.SetScript([](const std::string&) { return QmReply::Silent; });
    EXPECT_EQ(rig.driver.SendNovatelCommand("log versiona once"), 2);
    EXPECT_EQ(rig.clock.Pauses(), (std::vector<DWORD>{300, 300, 300, 300, 300, 300, 300, 300, 1000, 300, 300, 300,
                                                      300}));
    EXPECT_EQ(rig.Sent(), std::vector<std::string>(14, "log versiona once"));

    rig.clock.Clear();
    int calls = 0;
    rig.clock.SetScript([&calls](const std::string&) { return ++calls < 3 ? QmReply::Nak : QmReply::Ack; });
    EXPECT_EQ(rig.driver.SendDcolPacket(0x06, nullptr, 0, 0, 0xFF, -1), 0);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(rig.clock.Pauses(), (std::vector<DWORD>{500, 500}));

    rig.clock.Clear();
    const std::vector<BYTE> big(256, 1);
    EXPECT_EQ(rig.driver.SendDcolPacket(0x64, big.data(), 256, 0, 0xFF, -1), 1);
    EXPECT_TRUE(rig.clock.Commands().empty());

    const BYTE off[6] = {7, 4, 0xFF, 0, 0, 0};
    rig.clock.SetScript(nullptr);
    EXPECT_EQ(rig.driver.SendApplicationFile(off, 6), 0);
    const std::string packet = rig.clock.Commands().back();
    // STX, status, type, length, header 0 0 0 3 0 1 0, data, sum, ETX.
    BYTE sum = 0;
    for (std::size_t i = 1; i + 2 < packet.size(); ++i)
        sum = BYTE(sum + BYTE(packet[i]));
    EXPECT_EQ(packet, QmBytes({2, 0, 0x64, 13, 0, 0, 0, 3, 0, 1, 0, 7, 4, 0xFF, 0, 0, 0, sum, 3}));
}

// A packet model that does not answer its identification is asked again
// after two seconds; a NovAtel-style model first hears "$$MH".
TEST(QelmorConnection, IdentificationIsRetriedOnce)
{
    QmRig rig(kPacketModel);
    ASSERT_TRUE(rig.opened);
    int identifications = 0;
    rig.clock.SetScript([&](const std::string& c) {
        if (QmLabel(c) == "dcol 0x06")
            return ++identifications == 10 ? QmReply::Ack : QmReply::Silent;
        return QmReply::Ack;
    });
    EXPECT_EQ(rig.driver.InitConnection(), 1);
    EXPECT_EQ(identifications, 10) << "nine tries, then one more after the pause";
    const auto pauses = rig.clock.Pauses();
    ASSERT_FALSE(pauses.empty());
    EXPECT_EQ(pauses.back(), 2000u);
    EXPECT_EQ(rig.driver.GetOutputStopDepth(), 0);

    QmRig novatel(kNovatelModel);
    novatel.clock.SetScript([](const std::string& c) {
        return c.rfind("log versiona", 0) == 0 ? QmReply::Silent : QmReply::Ack;
    });
    EXPECT_EQ(novatel.driver.InitConnection(), 0);
    const auto sent = novatel.Sent();
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(sent[0], "unlogall thisport");
    EXPECT_EQ(sent[1], "$$MH/1");
    EXPECT_EQ(sent[2], "log versiona once");
}

// Nested stops cost one output request: stop, stop, start, start sends the
// outputs only with the second start.
TEST(QelmorOutputs, StopDepth)
{
    QmRig rig(kPacketModel);
    EXPECT_EQ(rig.driver.StopDataOutput(), 1);
    EXPECT_EQ(rig.driver.StopDataOutput(), 1);
    EXPECT_EQ(rig.driver.GetOutputStopDepth(), 2);
    EXPECT_EQ(rig.Sent(), (std::vector<std::string>{"app 7", "app 7"}));
    EXPECT_EQ(rig.driver.StartDataOutput(), 1);
    EXPECT_EQ(rig.driver.GetOutputStopDepth(), 1);
    EXPECT_TRUE(rig.Sent().empty());
    EXPECT_EQ(rig.driver.StartDataOutput(), 1);
    EXPECT_EQ(rig.driver.GetOutputStopDepth(), 0);
    const auto commands = rig.clock.Commands();
    ASSERT_EQ(commands.size(), 2u);
    // Nine GSOF records on the board port (0 until the receiver names it),
    // then the output type 6 record.
    std::string records;
    for (int n : {1, 6, 8, 9, 11, 12, 34, 35, 2})
        records += QmBytes({7, 6, 10, 0, 3, 0, n, 0});
    EXPECT_EQ(QmData(commands[0]), records);
    EXPECT_EQ(QmData(commands[1]), QmBytes({7, 8, 6, 0, 3, 0, 0, 0, 0, 0}));
    EXPECT_EQ(rig.clock.Timeouts(), (std::vector<DWORD>{1000, 1000}));

    QmRig novatel(kNovatelModel);
    EXPECT_EQ(novatel.driver.StartDataOutput(), 1);
    const std::vector<std::string> six = {"log psrdopb ontime 1.0",         "log bslnxyzb ontime 1.0",
                                          "log bestposb ontime 1.0",        "log refstationinfob ontime 1.0",
                                          "log gpgsa ontime 5.0",           "log gpgsv ontime 5.0"};
    std::vector<std::string> twice = six;
    twice.insert(twice.end(), six.begin(), six.end());
    EXPECT_EQ(novatel.Sent(), twice);
}

// 0x6C: GLONASS and BeiDou in use, Galileo not, SBAS on (first byte 3).
TEST(QelmorSystems, PacketModelFile)
{
    QmRig rig(kPacketModel);
    EXPECT_EQ(rig.driver.SetConstellations(0x6C), 1);
    const auto commands = rig.clock.Commands();
    ASSERT_EQ(commands.size(), 1u);
    const std::string file = QmData(commands[0]);
    std::string expected = QmBytes({0x37, 24}) + std::string(24, '\0');
    expected += QmBytes({0x4F, 52}) + std::string(52, '\1');
    expected += QmBytes({0x50, 30}) + std::string(30, '\0');
    expected += QmBytes({0x5F, 5}) + std::string(5, '\0');
    expected += QmBytes({0x16, 44, 3, 0, 0, 0, 0}) + std::string(39, '\1');
    ASSERT_EQ(file.size(), 165u);
    EXPECT_EQ(file, expected);
    EXPECT_EQ(rig.driver.Selected(), 0x6C);

    // A refused file leaves the selection as it was.
    rig.clock.SetScript([](const std::string&) { return QmReply::Nak; });
    EXPECT_EQ(rig.driver.SetConstellations(0x04), 0);
    EXPECT_EQ(rig.driver.Selected(), 0x6C);
}

// Each model's satellite systems after configuring: what it supports, what
// can be switched and which systems it is set to.
TEST(QelmorSystems, ByModelWhenConfiguring)
{
    struct Case {
        unsigned model;
        int supported, configurable;
        const char* systemsCommand;   // the first command of slot 20, or none
    } cases[] = {
        {0x80000010, 108, 0, nullptr},
        {0x80000020, 124, 120, "app 55 79 80 95 22"},
        {0x80480001, 124, 108, "assignall gps auto"},
        {0x80480008, 124, 124, "assignall gps auto"},
        {0x80000001, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        QmRig rig(c.model);
        rig.config.GetActiveModel()->CorrectionFormats = 0x803;
        EXPECT_EQ(rig.driver.ConfigureReceiver(), 1);
        // A NovAtel-style rover offers only the one correction format.
        EXPECT_EQ(rig.config.GetActiveModel()->CorrectionFormats,
                  G2Qelmor::IsNovatelModel(c.model) ? 0x800 : 0x803) << std::hex << c.model;
        EXPECT_EQ(rig.driver.GetSupportedSystems(), c.supported) << std::hex << c.model;
        EXPECT_EQ(rig.driver.GetConfigurableSystems(), c.configurable) << std::hex << c.model;
        const auto sent = rig.Sent();
        const bool called =
            std::find_if(sent.begin(), sent.end(), [&](const std::string& s) {
                return c.systemsCommand && s == c.systemsCommand;
            }) != sent.end();
        EXPECT_EQ(called, c.systemsCommand != nullptr) << std::hex << c.model;
        if (G2Qelmor::IsNovatelModel(c.model)) {
            // Galileo and BeiDou are switched only where configurable.
            const bool galileo = std::find(sent.begin(), sent.end(), "assignall galileo auto") != sent.end();
            EXPECT_EQ(galileo, (c.configurable & 0x10) != 0);
            EXPECT_NE(std::find(sent.begin(), sent.end(), "nmeatalker auto"), sent.end());
        }
    }
}

// NMEA output: the serial record, then eight output records with the
// frequency codes of the chosen intervals; GLL and GNS are not sent.
TEST(QelmorPortOutput, EightRecords)
{
    QmRig rig(0x80000001);
    // ZDA, GGA, GSA, GSV, VTG, GLL, GNS, RMC, GST
    const int intervals[9] = {0x10, 8, 0x20, 0x40, 0, 0x10, 0x10, 0x80, 0x100};
    EXPECT_EQ(rig.driver.ConfigurePortOutput(0, 2, 0, intervals), 1);
    const auto commands = rig.clock.Commands();
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(QmData(commands[0]), QmBytes({2, 6, 1, 4, 0, 0, 0, 0}));
    std::string expected;
    const int outputs[8][2] = {{0xFF, 0}, {6, 11}, {18, 5}, {12, 0}, {40, 6}, {38, 4}, {8, 3}, {13, 12}};
    for (const auto& o : outputs)
        expected += QmBytes({7, 8, o[0], 0, o[1], 0, 0, 0, 0, 0});
    EXPECT_EQ(QmData(commands[1]), expected);

    int a = 7, b = 0, baud = 0, rates[9];
    std::fill(std::begin(rates), std::end(rates), 5);
    EXPECT_EQ(rig.driver.GetPortOutput(a, b, baud, rates), 1);
    EXPECT_EQ(a, 7);
    EXPECT_EQ(b, 4);
    EXPECT_EQ(baud, 8192);
    EXPECT_EQ(std::count(std::begin(rates), std::end(rates), 0), 9);
}

// Recording: the interval byte of each interval bit, the name in eight
// bytes padded with blanks, the height in millimetres, ten seconds after.
TEST(QelmorRecording, StartBodies)
{
    QmRig rig(kPacketModel);
    rig.profile->Antenna.Model = 100;
    rig.profile->Antenna.Height = 1.5;
    ASSERT_DOUBLE_EQ(rig.config.GetAntennaHeight(0), 1.5);
    struct Case {
        int interval;
        int byte;
        const char* name;
        std::string body;
    } cases[] = {
        {8, 0xFE, "JOB1", "JOB1    "},
        {16, 1, "JOB1", "JOB1    "},
        {4, 0xFB, "ABCDEFGHIJKL", "ABCDEFGH"},
        {1024, 60, "X", "X       "},
    };
    for (const Case& c : cases) {
        rig.clock.Clear();
        std::string name = c.name;
        EXPECT_EQ(rig.driver.StartRawLogging(name.data(), c.interval, 0), 1);
        const auto commands = rig.clock.Commands();
        ASSERT_EQ(commands.size(), 2u);
        EXPECT_EQ(QmData(commands[0]), QmBytes({c.byte, 0})) << c.interval;
        const std::string body = QmData(commands[1]);
        ASSERT_EQ(body.size(), 10u);
        EXPECT_EQ(body.substr(0, 8), c.body);
        const int height = BYTE(body[8]) | (BYTE(body[9]) << 8);
        EXPECT_EQ(height, 1500);
        EXPECT_EQ(rig.clock.Pauses().back(), 10000u);
    }
}

// The recording status is asked until two answers agree.
TEST(QelmorRecording, StatusNeedsTwoEqualAnswers)
{
    struct Case {
        std::vector<std::string> answers;
        int result;
        const wchar_t* name;
        std::size_t asked;
    } cases[] = {
        {{"A", "A"}, 1, L"A", 2},
        {{"A", "B", "B"}, 1, L"B", 3},
        {{"A", "B", "A"}, 1, L"A", 3},
        {{"A", "B", "C"}, 0, L"", 3},
        {{"", ""}, 1, L"", 2},
    };
    for (const Case& c : cases) {
        QmRig rig(kPacketModel);
        std::size_t asked = 0;
        rig.clock.SetScript([&](const std::string&) {
            rig.driver.SetRecording(c.answers[asked++]);
            return QmReply::Ack;
        });
        CString name = L"old";
        int value = 0;
        EXPECT_EQ(rig.driver.GetLoggingStatus(name, value), c.result);
        EXPECT_EQ(asked, c.asked);
        if (c.result == 1)
            EXPECT_EQ(name, CString(c.name));
    }
}

// The list is asked page by page (first entries 0, 8, 16 ...) until a page
// is refused, between a stop and a start of the outputs.
TEST(QelmorFiles, ListPagesUntilRefused)
{
    QmRig rig(kPacketModel);
    std::vector<std::string> pages;
    rig.clock.SetScript([&](const std::string& c) {
        if (QmLabel(c) != "$$FM/3")
            return QmReply::Ack;
        pages.push_back(QmData(c));
        return pages.size() < 3 ? QmReply::Ack : QmReply::Nak;
    });
    EXPECT_EQ(rig.driver.ListFiles(), 1);
    EXPECT_EQ(pages, (std::vector<std::string>{QmBytes({8, 0, 0}), QmBytes({8, 8, 0}), QmBytes({8, 16, 0})}));
    const auto sent = rig.Sent();
    EXPECT_EQ(sent.front(), "app 7");
    EXPECT_EQ(sent.back(), "app 7");

    // A receiver that never ends the list is asked 32 pages at most (the
    // first entry travels in one byte).
    pages.clear();
    rig.clock.SetScript([&](const std::string& c) {
        if (QmLabel(c) == "$$FM/3")
            pages.push_back(QmData(c));
        return QmReply::Ack;
    });
    EXPECT_EQ(rig.driver.ListFiles(), 1);
    EXPECT_EQ(pages.size(), 32u);
}

// Every delete names its file: one file by its name up to the ".", all
// files by "*". Nothing is sent without a name.
TEST(QelmorFiles, DeleteSendsTheName)
{
    QmRig rig(kPacketModel);
    struct Case {
        const char* name;
        std::string body;
    } cases[] = {
        {"ABC.DAT", "ABC     "},
        {"LONGNAME9.DAT", "LONGNAME"},
        {"*", "*       "},
        {"*.*", "*       "},
    };
    for (const Case& c : cases) {
        rig.clock.Clear();
        EXPECT_EQ(rig.driver.DeleteFile(c.name, int(std::strlen(c.name))), 1);
        const auto commands = rig.clock.Commands();
        ASSERT_EQ(commands.size(), 1u);
        EXPECT_EQ(QmLabel(commands[0]), "$$FD/8");
        EXPECT_EQ(QmData(commands[0]), c.body) << c.name;
        EXPECT_EQ(rig.clock.Timeouts(), (std::vector<DWORD>{60000}));
    }
    rig.clock.Clear();
    EXPECT_EQ(rig.driver.DeleteFile("", 0), 0);
    EXPECT_EQ(rig.driver.DeleteFile(nullptr, 0), 0);
    EXPECT_TRUE(rig.clock.Commands().empty());
    rig.clock.SetScript([](const std::string&) { return QmReply::Nak; });
    EXPECT_EQ(rig.driver.DeleteFile("ABC.DAT", 7), 0);
}

// The receiver information: "$$VC" between a stop and a start; a receiver
// that does not answer leaves no old texts behind.
TEST(QelmorInfo, UnansweredClearsTheTexts)
{
    QmRig rig(kPacketModel);
    EXPECT_EQ(rig.driver.QueryReceiverInfo(), 1);
    EXPECT_EQ(rig.Sent(), (std::vector<std::string>{"app 7", "$$VC/0", "app 7 7 7 7 7 7 7 7 7", "app 7"}));
    rig.driver.HardwareTexts().m_GroupB[0] = L"1.2";
    rig.clock.SetScript([](const std::string& c) {
        return QmLabel(c) == "$$VC/0" ? QmReply::Silent : QmReply::Ack;
    });
    EXPECT_EQ(rig.driver.QueryReceiverInfo(), 0);
    EXPECT_TRUE(rig.driver.HardwareTexts().m_GroupB[0].IsEmpty());
    EXPECT_EQ(rig.Sent().size(), 3u + 3u) << "three tries of $$VC";
}

// The rows of the link information window; none (and no menu entry) for a
// reference station.
TEST(QelmorInfo, LinkInfoRows)
{
    struct Case {
        unsigned model;
        int mode;
        int rows;
    } cases[] = {
        {0x80480001, 4, 0x65}, {0x80480008, 4, 0x65}, {0x80000020, 4, 0x64},
        {0x80840001, 4, 0x64}, {0x80480001, 16, 0},   {0x80000020, 16, 0},
    };
    for (const Case& c : cases) {
        QmRig rig(c.model, c.mode);
        EXPECT_EQ(rig.driver.DefaultAntennaId(), c.rows) << std::hex << c.model << " " << c.mode;
    }
}

}   // namespace
