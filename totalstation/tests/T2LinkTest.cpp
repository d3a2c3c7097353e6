// Connecting over a COM port to an instrument on a pseudo-terminal: the wake
// and set-up requests, the status thread's lock polls, link loss and return,
// a second connect, disconnecting without leaving a thread, the reply loop's
// parts, pauses and resends, and the radio set-up of two models.
#include "T2TestSupport.h"

#include "GPSSerial.h"
#include "LRBTConfig.h"
#include "LinkClock.h"
#include "ProgressWnd.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using vl::t2::test::AnsweringT2;
using vl::t2::test::ChunkPeer;
using vl::t2::test::GeoComPeer;
using vl::t2::test::GeoComRecord;
using vl::t2::test::PrepareDriver;
using vl::t2::test::RecordingT2Host;

namespace {

// Waits (real time, bounded) until the condition holds.
template <typename F>
bool Eventually(F condition, int timeoutMs = 10000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return condition();
}

bool Contains(const std::vector<std::string>& requests, const std::string& line)
{
    for (const std::string& r : requests)
        if (r == line)
            return true;
    return false;
}

} // namespace

TEST(T2Connect, WakesSetsUpPollsAndDisconnectsCleanly)
{
    RecordingT2Host host;
    GeoComPeer peer(5);
    T2 driver;
    // A motorised GeoCOM model with the radio left on automatic: the radio
    // reports the long-range link, yet without a handed-over handle the
    // driver connects by cable.
    PrepareDriver(driver, GeoComRecord(), 5);
    ASSERT_EQ(driver.GetRadio()->GetKind(), 0);
    peer.SetValues(6021, ",1");
    ASSERT_EQ(driver.Connect(nullptr, 0), 1);
    EXPECT_EQ(driver.IsConnected(), 1);
    const std::vector<std::string> requests = peer.Requests();
    for (const char* line : {"%R1Q,5004,5004:\r\n", "%R1Q,109,109:0\r\n", "%R1Q,5035,5035:\r\n",
                             "%R1Q,2008,2008:0,1\r\n", "%R1Q,18005,18005:0\r\n", "%R1Q,1004,1004:0\r\n",
                             "%R1Q,1059,1059:0\r\n"})
        EXPECT_TRUE(Contains(requests, line)) << line;
    EXPECT_TRUE(driver.HasStatusThread());
    ASSERT_TRUE(peer.WaitFor(6021, 3));
    EXPECT_TRUE(Eventually([&] { return driver.GetLockState() == 1; }));

    // A second connect without a disconnect fails and leaves the link alone.
    EXPECT_EQ(driver.Connect(nullptr, 0), 0);
    EXPECT_TRUE(driver.HasReceiveThread());
    EXPECT_TRUE(driver.HasStatusThread());
    EXPECT_EQ(driver.IsConnected(), 1);

    driver.Disconnect(1);
    EXPECT_FALSE(driver.HasReceiveThread());
    EXPECT_FALSE(driver.HasStatusThread());
    EXPECT_EQ(driver.IsConnected(), 0);
    EXPECT_EQ(driver.GetLockState(), 0);
    // And it connects again.
    ASSERT_EQ(driver.Connect(nullptr, 0), 1);
    driver.Disconnect(1);
}

TEST(T2Connect, NoProfileDemoAndMissingInstrument)
{
    RecordingT2Host host;
    T2 driver;
    // No model in the profile: refused, and the surveyor told why.
    EXPECT_EQ(driver.Connect(nullptr, 0), 0);
    EXPECT_FALSE(driver.HasReceiveThread());
    ASSERT_EQ(host.Notices().size(), 1u);
    EXPECT_EQ(host.Notices()[0], CString(L"T35502"));

    host.mode = 3;
    driver.GetProfile()->MarkDemo();
    EXPECT_EQ(driver.Connect(nullptr, 0), 1);
    EXPECT_EQ(driver.IsConnected(), 1);
    EXPECT_FALSE(driver.HasReceiveThread());
    driver.Disconnect(1);

    // A port with no instrument on it: the wake gets no reply.
    host.mode = 2;
    GeoComPeer peer(6);
    peer.silent = true;
    PrepareDriver(driver, GeoComRecord(), 6);
    EXPECT_EQ(driver.Connect(nullptr, 0), 0);
    EXPECT_FALSE(driver.HasReceiveThread());
    ASSERT_EQ(host.Notices().size(), 2u);
    EXPECT_EQ(host.Notices()[1], CString(L"T35503"));
    // A COM port that does not exist.
    PrepareDriver(driver, GeoComRecord(), 9);
    EXPECT_EQ(driver.Connect(nullptr, 0), 0);
    EXPECT_EQ(host.Notices().back(), CString(L"T35501"));
}

TEST(T2Connect, ABusyInstrumentEarnsThreeMoreWakeAttempts)
{
    RecordingT2Host host;
    GeoComPeer peer(10);
    T2 driver;
    PrepareDriver(driver, GeoComRecord(), 10);
    peer.SetCode(5004, 13, 3);
    ASSERT_EQ(driver.Connect(nullptr, 0), 1);
    EXPECT_EQ(peer.CountOf(5004), 4);
    driver.Disconnect(1);

    peer.SetCode(5004, 13, 4);
    const int before = peer.CountOf(5004);
    EXPECT_EQ(driver.Connect(nullptr, 0), 0);
    EXPECT_EQ(peer.CountOf(5004), before + 4);
}

TEST(T2Connect, RadioLinks)
{
    RecordingT2Host host;
    // The long-range radio: found, paired and tested, then its handle is
    // the port.
    {
        GeoComPeer peer(13);
        LRBT::LRBTConfiguratorC::SetDeviceForTests(ttyname(peer.pty.slave), "LR 1");
        T2 driver;
        driver.GetLongRangeRadio()->OpenPauseMs = 0;
        driver.GetLongRangeRadio()->TestWaitMs = 200;
        PrepareDriver(driver, GeoComRecord(), -3);
        driver.GetRadio()->Kind = CRadio::KindLongRange;
        ASSERT_EQ(driver.Connect(nullptr, 0), 1);
        ASSERT_EQ(host.offered.size(), 1u);
        EXPECT_EQ(host.offered[0], CString(L"LR 1"));
        EXPECT_TRUE(Contains(peer.Requests(), "%R1Q,5004:\r\n"));   // the radio's test request
        EXPECT_GE(peer.CountOf(5004), 1);                             // the wake on its handle
        driver.Disconnect(1);
        EXPECT_EQ(driver.GetLongRangeRadio()->GetHandle(), -1);

        // Nothing picked from the list: the attempt ends without a message.
        host.pick = -1;
        const std::size_t notices = host.Notices().size();
        EXPECT_EQ(driver.Connect(nullptr, 0), 0);
        EXPECT_EQ(host.Notices().size(), notices);
        LRBT::LRBTConfiguratorC::SetDeviceForTests("", "");
        // No radio anywhere: the radio's reason is shown.
        host.pick = 0;
        EXPECT_EQ(driver.Connect(nullptr, 0), 0);
        EXPECT_EQ(host.Notices().back(), CString(L"T16313"));
    }
    // The external radio on port 0: COM 6 at 115200 baud, or COM 1 on the
    // controller with the internal radio.
    for (const int internal : {0, 1}) {
        host.internalRadio = internal;
        GeoComPeer peer(internal ? 1 : 6);
        T2 driver;
        PrepareDriver(driver, GeoComRecord(), 0);
        driver.GetPs236Radio()->SetAvailable(1);
        driver.GetRadio()->Kind = CRadio::KindPs236;
        ASSERT_EQ(driver.Connect(nullptr, 0), 1) << internal;
        EXPECT_GE(peer.CountOf(5004), 1);
        driver.Disconnect(1);
    }
}

TEST(T2Connect, SilenceDropsTheLinkOnceAndAFrameRestoresIt)
{
    RecordingT2Host host;
    GeoComPeer peer(4);
    // Link time ten times faster: the 3 s inactivity limit passes in 0.3 s.
    vl::links::ScaledClock fast(10);
    T2 driver;
    driver.SetClock(&fast);
    driver.SetPortClock(&fast);
    PrepareDriver(driver, GeoComRecord(), 4);
    peer.SetValues(6021, ",1");
    ASSERT_EQ(driver.Connect(nullptr, 0), 1);
    // The instrument answers a lock poll after the notices are on, then
    // falls silent.
    ASSERT_TRUE(Eventually([&] { return driver.GetLockState() == 1; }));
    peer.silent = true;
    ASSERT_TRUE(Eventually([&] { return driver.IsConnected() == 0; }));
    EXPECT_EQ(driver.LinkLosses(), 1);
    const int barNotices = host.barNotices.load();
    // Further silence while down is not a new loss, and the bar hears nothing.
    const int polls = peer.CountOf(6021);
    ASSERT_TRUE(peer.WaitFor(6021, polls + 8));
    EXPECT_EQ(driver.LinkLosses(), 1);
    EXPECT_EQ(host.barNotices.load(), barNotices);
    EXPECT_EQ(driver.IsConnected(), 0);
    peer.silent = false;
    ASSERT_TRUE(Eventually([&] { return driver.IsConnected() == 1; }));
    EXPECT_EQ(driver.LinkLosses(), 1);
    driver.Disconnect(1);
    EXPECT_FALSE(driver.HasStatusThread());
}

TEST(T2Connect, DisconnectEndsAWaitingStatusThread)
{
    RecordingT2Host host;
    GeoComPeer peer(8);
    T2 driver;
    InstrumentModelRecord record = GeoComRecord();
    record.ReplyTimeout = 30;   // a poll that waits long for a silent instrument
    PrepareDriver(driver, record, 8);
    peer.Mute(6021);
    ASSERT_EQ(driver.Connect(nullptr, 0), 1);
    ASSERT_TRUE(peer.WaitFor(6021, 1));
    driver.Disconnect(1);
    EXPECT_FALSE(driver.HasStatusThread());
    EXPECT_FALSE(driver.HasReceiveThread());
    EXPECT_EQ(driver.GetLastCommand(), "");
}

TEST(ReplyLoop, PartsPausesAndLateReplies)
{
    RecordingT2Host host;
    GeoComPeer peer(3);
    T2 driver;
    InstrumentModelRecord record = GeoComRecord();
    record.LockStatusCommand.Clear();
    record.IsRobotic = 0;
    record.PauseMarker = 'P';
    record.PauseMs = 1;
    PrepareDriver(driver, record, 3);
    ASSERT_EQ(driver.Connect(nullptr, 0), 1);
    EXPECT_FALSE(driver.HasStatusThread());
    peer.Mute(9999);

    const std::string answeredFirst = "%R1Q,5004,5004:\r\n%R1Q,9999,9999:\r\n";
    EXPECT_EQ(driver.SendCommand(answeredFirst.data(), static_cast<int>(answeredFirst.size()), '\n', 1, nullptr,
                                 CString(), nullptr, 1, nullptr), 1);
    const std::string mutedFirst = "%R1Q,9999,9999:\r\n%R1Q,5003,5003:\r\n";
    int timedOut = 0;
    EXPECT_EQ(driver.SendCommand(mutedFirst.data(), static_cast<int>(mutedFirst.size()), '\n', 1, nullptr,
                                 CString(), nullptr, 1, &timedOut), 0);
    EXPECT_TRUE(peer.WaitFor(5003, 1));

    const std::string paused = "P\n%R1Q,5034,5034:\r\n";
    EXPECT_EQ(driver.SendCommand(paused.data(), static_cast<int>(paused.size()), '\n', 1, nullptr, CString(),
                                 nullptr, 1, nullptr), 0);
    EXPECT_TRUE(peer.WaitFor(5034, 1));
    for (const std::string& r : peer.Requests())
        EXPECT_NE(r.substr(0, 1), "P");

    // A slot composed at run time is never sent from the record.
    CommandSlot composed;
    composed.Set("%R1Q,9027,9027:0,0\r\n");
    composed.Length = -1;
    const std::size_t sent = peer.Requests().size();
    EXPECT_EQ(driver.SendSlot(composed), 0);
    EXPECT_EQ(peer.Requests().size(), sent);

    // A reply that comes after the sender gave up changes nothing.
    peer.pty.Send("%R1P,0,6021:0,1\r\n");
    peer.pty.Send("%R1P,0,5004:0,\"X\"\r\n");
    EXPECT_TRUE(peer.WaitFor(5004, 1));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(driver.GetLockState(), 0);
    EXPECT_EQ(driver.GetLastCommand(), "");
    driver.Disconnect(1);
}

TEST(ReplyLoop, ResendsWhileWaiting)
{
    RecordingT2Host host;
    GeoComPeer peer(2);
    T2 driver;
    InstrumentModelRecord record = GeoComRecord();
    record.LockStatusCommand.Clear();
    record.IsRobotic = 0;
    record.DistanceCommand.Set("%R1Q,2008,2008:1,1\r\n");
    record.DistanceResend = 1;
    record.SearchCommand.Set("%R1Q,9037,9037:\r\n");
    record.SearchResend = 1;
    PrepareDriver(driver, record, 2);
    ASSERT_EQ(driver.Connect(nullptr, 0), 1);
    peer.Mute(2008);
    peer.Mute(9037);
    // Waits end at once on this clock: each second of the wait passes
    // without a reply.
    const int singleModeWrites = peer.CountOf(2008);
    vl::links::test::ManualClock clock;
    driver.SetClock(&clock);
    CProgressWnd progress;
    ASSERT_TRUE(progress.Create(nullptr, L"Measuring", FALSE, TRUE));
    const CommandSlot& distance = driver.GetModelRecord().DistanceCommand;
    int timedOut = 0;
    EXPECT_EQ(driver.SendCommand(distance.Text, distance.Length, '\n', 5, &progress, CString(), nullptr, 1,
                                 &timedOut), 0);
    EXPECT_EQ(timedOut, 1);
    EXPECT_TRUE(peer.WaitFor(2008, singleModeWrites + 5));   // written, then again after seconds 1 to 4
    const CommandSlot& search = driver.GetModelRecord().SearchCommand;
    EXPECT_EQ(driver.SendCommand(search.Text, search.Length, '\n', 6, &progress, CString(), nullptr, 1, &timedOut),
              0);
    EXPECT_TRUE(peer.WaitFor(9037, 3));   // written, then after seconds 2 and 4
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(peer.CountOf(2008), singleModeWrites + 5);
    EXPECT_EQ(peer.CountOf(9037), 3);
    driver.SetClock(nullptr);
    progress.DestroyWindow();
    driver.Disconnect(1);
}

TEST(ModelSetup, InternalRadioModemChannels)
{
    RecordingT2Host host;
    host.modemPower = 1;
    struct Row {
        int channel;
        const char* reg02;
        const char* reg06;
    };
    const Row rows[] = {{12, "@REG02:0CH\r\n", "@REG06:02H\r\n"}, {5, "@REG02:05H\r\n", "@REG06:00H\r\n"}};
    for (const Row& r : rows) {
        ChunkPeer peer(11, "OK\r");
        // Replies end the driver's and the port's waits; pauses pass at once.
        vl::links::test::PinnedClock pinned;
        AnsweringT2 driver;
        driver.SetClock(&pinned);
        driver.SetPortClock(&pinned);
        InstrumentModelRecord record;
        record.ModelId = 0x20001;
        record.CommandSeparator = '\x03';
        record.ReplyTerminators[0] = '\x03';
        record.ReplyTimeout = 2;
        PrepareDriver(driver, record, 11);
        driver.GetProfile()->GetPortSetting(1)->Port = 0;   // no second link
        driver.GetRadio()->Kind = 6;
        driver.GetRadio()->Channel = r.channel;
        ASSERT_EQ(driver.Connect(nullptr, 0), 1) << r.channel;
        EXPECT_EQ(peer.Received(), std::string("@REG11:00H\r\n@REG18:C2H\r\n") + r.reg02 + r.reg06 + "@RST\r\n");
        for (const std::string& seen : driver.Terminators())
            EXPECT_EQ(seen, "\r");
        char terminators[5] = {};
        driver.GetPort()->GetTerminators(terminators);
        EXPECT_STREQ(terminators, "\x03");
        driver.Disconnect(1);
    }
    // Without the controller's power program the modem cannot be used.
    host.modemPower = 0;
    ChunkPeer peer(11, "OK\r");
    AnsweringT2 driver;
    InstrumentModelRecord record;
    record.ModelId = 0x20001;
    PrepareDriver(driver, record, 11);
    driver.GetRadio()->Kind = 6;
    EXPECT_EQ(driver.Connect(nullptr, 0), 0);
    EXPECT_EQ(peer.Received(), "");
}

TEST(ModelSetup, RadioChannelWithBlockCheck)
{
    RecordingT2Host host;
    ChunkPeer peer(14, "OK\x03");
    // Replies end the driver's and the port's waits; pauses pass at once.
    vl::links::test::PinnedClock pinned;
    AnsweringT2 driver;
    driver.SetClock(&pinned);
    driver.SetPortClock(&pinned);
    InstrumentModelRecord record;
    record.ModelId = 0x20001;
    record.CommandSeparator = '\x03';
    record.ReplyTerminators[0] = '\x03';
    PrepareDriver(driver, record, 14);
    driver.GetProfile()->GetPortSetting(1)->Port = 0;
    driver.GetRadio()->Kind = 7;
    driver.GetRadio()->Channel = 5;
    ASSERT_EQ(driver.Connect(nullptr, 0), 1);
    // Sums 140 and 240: both checks read "40".
    EXPECT_EQ(peer.Received(), std::string("\x02V440\x03\x02V30540\x03"));
    driver.Disconnect(1);
}

TEST(ModelSetup, RadioChannelCharacter)
{
    RecordingT2Host host;
    struct Row {
        int channel;
        const char* sent;
    };
    const Row rows[] = {{10, "SLC0A"}, {16, "SLC0 "}, {3, "SLC03"}};
    for (const Row& r : rows) {
        ChunkPeer peer(12, "OK");
        AnsweringT2 driver;
        InstrumentModelRecord record;
        record.ModelId = 0x20008;
        record.CommandSeparator = '\x03';
        record.ReplyTerminators[0] = '\x03';
        PrepareDriver(driver, record, 12);
        driver.GetRadio()->Kind = 2;
        driver.GetRadio()->Channel = r.channel;
        ASSERT_EQ(driver.Connect(nullptr, 0), 1) << r.channel;
        EXPECT_EQ(peer.Received(), r.sent);
        ASSERT_FALSE(driver.Terminators().empty());
        EXPECT_EQ(driver.Terminators()[0], "K");
        char terminators[5] = {};
        driver.GetPort()->GetTerminators(terminators);
        EXPECT_STREQ(terminators, "\x03");
        driver.Disconnect(1);
    }
    EXPECT_EQ(T2::ChannelCharacter(0), '0');
    EXPECT_EQ(T2::ChannelCharacter(15), 'F');
    EXPECT_EQ(T2::ChannelCharacter(-1), ' ');
}
