// The port object over pseudo-terminals, loopback TCP and recorded files.
#include "LinkTestSupport.h"

#include "TestSupport.h"
#include "WinSystem.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <fstream>

namespace {

using namespace vl::links::test;

constexpr int kCom = 3;

class PortTest : public ::testing::Test {
protected:
    void SetUp() override { port.SetClock(&clock); }
    // Opens the pseudo-terminal's COM port at 9600 8N1 with a reader.
    void Open() { ASSERT_EQ(port.OpenPort(kCom, 9600, 8, 1, 0, 0, 1, 7), 1); }

    RecordingHost host;
    vl::links::ScaledClock clock{100};
    PinnedClock pinned;   // for tests that move the time themselves
    Pty pty{kCom};
    CGPSSerial port;
};

TEST_F(PortTest, FramesOf1999BytesArriveAndLongerOnesOverrun)
{
    port.InactivitySeconds = 0;
    FrameOwner owner(port);
    Open();
    EXPECT_TRUE(port.HasReader());
    pty.Send(std::string(1999, 'A') + "\r");
    EXPECT_EQ(owner.Next(), std::string(1999, 'A'));
    pty.Send(std::string(2000, 'B') + "\r" + "NEXT\r");
    EXPECT_EQ(owner.Next(), "COM_OVERRUN_MESSAGE");
    EXPECT_EQ(owner.Next(), "NEXT");
    EXPECT_EQ(port.ClosePort(), 1);
    EXPECT_FALSE(port.HasReader());
    EXPECT_FALSE(port.IsOpen());
}

// Notices every 4 s of silence with the growing seconds; a frame resets
// them, and bytes without a terminator are no activity and are lost. The
// link's time moves only when the test moves it.
TEST_F(PortTest, InactivityNoticesGrowAndAFrameResetsThem)
{
    port.SetClock(&pinned);
    FrameOwner owner(port);
    Open();
    // The reader has taken its start time once it waits for the first time.
    ASSERT_TRUE(pinned.AwaitTimedWaits(1));
    pinned.Advance(3999);
    pty.Send("HALF");
    ASSERT_TRUE(Pty::Taken(port, 4));
    pinned.Advance(1);
    EXPECT_EQ(owner.Next(), "COM_INACTIVE 4");
    pinned.Advance(4000);
    EXPECT_EQ(owner.Next(), "COM_INACTIVE 8");
    pty.Send("GARBAGE");
    ASSERT_TRUE(Pty::Taken(port, 11));
    pinned.Advance(4000);
    EXPECT_EQ(owner.Next(), "COM_INACTIVE 12");
    pty.Send("OK\r");
    EXPECT_EQ(owner.Next(), "OK");
    pinned.Advance(3999);
    pty.Send("X\r");
    EXPECT_EQ(owner.Next(), "X");
    pinned.Advance(4000);
    EXPECT_EQ(owner.Next(), "COM_INACTIVE 4");
    EXPECT_EQ(port.ClosePort(), 1);
}

// A reply that ends a silence keeps its first byte: the notice and the drop
// of the stale half frame come before it, whether the reader saw the time
// pass or the bytes arrive first.
TEST_F(PortTest, AReplyAfterSilenceKeepsItsFirstByte)
{
    port.SetClock(&pinned);
    FrameOwner owner(port);
    Open();
    ASSERT_TRUE(pinned.AwaitTimedWaits(1));
    pty.Send("STALE");
    ASSERT_TRUE(Pty::Taken(port, 5));
    pinned.Advance(4000);
    pty.Send("<ERROR 12>\r");
    EXPECT_EQ(owner.Next(), "COM_INACTIVE 4");
    EXPECT_EQ(owner.Next(), "<ERROR 12>");
    EXPECT_EQ(port.ClosePort(), 1);
}

// Notices switched on while the line is quiet take effect without a frame:
// a silent device is noticed although nothing arrives after the switch.
TEST_F(PortTest, NoticesSwitchedOnDuringSilenceComeWithoutAFrame)
{
    vl::links::ScaledClock slow(20);
    port.SetClock(&slow);
    port.InactivityNotices = 0;
    FrameOwner owner(port);
    Open();
    EXPECT_EQ(owner.Next(300), std::nullopt);   // 6 s of link time: nothing while off
    port.InactivityNotices = 1;
    const std::optional<std::string> notice = owner.Next();
    ASSERT_TRUE(notice.has_value());
    EXPECT_EQ(notice->rfind("COM_INACTIVE ", 0), 0u) << *notice;
    EXPECT_EQ(port.ClosePort(), 1);
}

// With notices off (or 0 seconds) silence raises nothing.
TEST_F(PortTest, ZeroInactivitySecondsMeansNoNotices)
{
    port.InactivitySeconds = 0;
    FrameOwner owner(port);
    Open();
    EXPECT_EQ(owner.Next(200), std::nullopt);
    pty.Send("X\r");
    EXPECT_EQ(owner.Next(), "X");
    EXPECT_EQ(owner.Next(200), std::nullopt);
}

TEST_F(PortTest, ModeChangeMidFrameDropsTheHalfAndNoiseLosesNoLine)
{
    port.InactivitySeconds = 0;
    FrameOwner owner(port);
    Open();
    pty.Send("HALF");
    ASSERT_TRUE(Pty::Taken(port, 4));
    EXPECT_EQ(port.SetFrameMode(4, 0), 1);
    pty.Send("NEW\r");
    EXPECT_EQ(owner.Next(), "NEW\r");
    port.SetFrameMode(2, 0);
    pty.Send(std::string("\x01\xFF$GPGGA,1\r\x00\x80\x1B", 13) + "$GPGGA,2\r");
    EXPECT_EQ(owner.Next(), "$GPGGA,1");
    EXPECT_EQ(owner.Next(), "$GPGGA,2");
}

TEST_F(PortTest, WithoutDataEventNoReaderStarts)
{
    EXPECT_EQ(port.OpenPort(kCom, 9600, 8, 1, 0, 0, 1, 7), 1);
    EXPECT_TRUE(port.IsOpen());
    EXPECT_FALSE(port.HasReader());
    // Writes still go out; length 0 writes up to the zero.
    EXPECT_EQ(port.WritePort("%R1Q\r\0tail", 0), 1);
    EXPECT_EQ(pty.Receive(5), "%R1Q\r");
    port.SetBreak(1);   // a pseudo-terminal has no break: tolerated
    port.SetBreak(0);
    EXPECT_EQ(port.Reconfigure(19200, 7, 2, 2), 1);
    EXPECT_EQ(port.ClosePort(), 1);
}

TEST_F(PortTest, UnmappedOrNonDevicePortsFailToOpen)
{
    EXPECT_EQ(port.OpenPort(9, 9600, 8, 1, 0, 0, 1, 7), 4);
    vl::reg::SetString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Tessarine Software, Inc.\\Veltrano\\SerialPorts", L"COM9:",
                       L"/etc/hostname");
    EXPECT_EQ(port.OpenPort(9, 9600, 8, 1, 0, 0, 1, 7), 4);
    // An unsupported rate cannot be applied.
    EXPECT_EQ(port.OpenPort(kCom, 12345, 8, 1, 0, 0, 1, 7), 8);
    port.ClosePort();
    // The device is not shared.
    CGPSSerial second;
    second.SetClock(&clock);
    EXPECT_EQ(port.OpenPort(kCom, 9600, 8, 1, 0, 0, 0, 7), 1);
    EXPECT_EQ(second.OpenPort(kCom, 9600, 8, 1, 0, 0, 0, 7), 4);
    std::vector<int> numbers;
    CGPSSerial::GetPortNumbers(numbers);
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

TEST_F(PortTest, RemovedDeviceGivesOneDeadNotice)
{
    port.InactivitySeconds = 0;
    FrameOwner owner(port);
    Open();
    pty.Send("LAST\r");
    EXPECT_EQ(owner.Next(), "LAST");
    ::close(pty.slave);
    pty.slave = -1;
    pty.CloseMaster();
    EXPECT_EQ(owner.Next(), "COM_DEAD");
    EXPECT_EQ(owner.Next(200), std::nullopt);
    // The program hears that the link ended, once.
    ASSERT_EQ(WaitForSingleObject(host.postEvent, 5000), WAIT_OBJECT_0);
    EXPECT_EQ(port.ClosePort(), 1);
    EXPECT_EQ(host.posts.load(), 1);
}

// An owner that never acknowledges: the reader beeps 15 times and goes on;
// closing the port while it waits returns at once.
TEST_F(PortTest, UnacknowledgedFramesBeepAndCloseReturnsAtOnce)
{
    std::mutex lock;
    std::condition_variable beeped;
    int beeps = 0;
    vl::sys::SetSoundSink([&](const vl::sys::SoundRequest& r) {
        if (r.kind != vl::sys::SoundRequest::Kind::Beep)
            return;
        std::lock_guard<std::mutex> hold(lock);
        ++beeps;
        beeped.notify_all();
    });
    port.InactivitySeconds = 0;
    FrameOwner owner(port, false);
    Open();
    pty.Send("A\rB\r");
    {
        std::unique_lock<std::mutex> hold(lock);
        EXPECT_TRUE(beeped.wait_for(hold, std::chrono::seconds(5), [&] { return beeps >= 15; }));
        EXPECT_EQ(beeps, 15);
    }
    EXPECT_TRUE(owner.WaitSignalled(2));
    EXPECT_EQ(owner.Signalled(), 2);
    // The reader now waits for the second frame's acknowledgement.
    EXPECT_EQ(port.ClosePort(), 1);
    vl::sys::SetSoundSink(nullptr);
}

TEST_F(PortTest, ReadFrameTakesTheCallersSize)
{
    port.InactivitySeconds = 0;
    HANDLE event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    port.DataEvent = event;
    Open();
    pty.Send("ABCDEFGH\r");
    ASSERT_EQ(WaitForSingleObject(event, 5000), WAIT_OBJECT_0);
    char small[4];
    int length = -1;
    EXPECT_EQ(port.ReadFrame(small, sizeof(small), &length), 1);
    EXPECT_EQ(std::string(small), "ABC");
    EXPECT_EQ(length, 3);
    EXPECT_EQ(port.ClosePort(), 1);
    CloseHandle(event);
    EXPECT_EQ(port.ReadFrame(small, sizeof(small), &length), 0);
}

// ---- TCP ---------------------------------------------------------------------

struct Listener {
    int fd = -1;
    int port = 0;
    Listener()
    {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a));
        ::listen(fd, 4);
        socklen_t len = sizeof(a);
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
    }
    ~Listener() { ::close(fd); }
    int Accept() const { return ::accept(fd, nullptr, nullptr); }
};

TEST_F(PortTest, TcpPeerClosingPostsTheNoticeOnceAndWritesFailAfter)
{
    port.InactivitySeconds = 0;
    FrameOwner owner(port);
    Listener listener;
    ASSERT_TRUE(port.ConnectTcp(listener.port, L"127.0.0.1", 5));
    const int peer = listener.Accept();
    ASSERT_GE(peer, 0);
    EXPECT_TRUE(port.IsOpen());
    ASSERT_EQ(::send(peer, "$TCP\r", 5, 0), 5);
    EXPECT_EQ(owner.Next(), "$TCP");
    EXPECT_EQ(port.WritePort("hello", 5), 1);
    char got[8] = {};
    EXPECT_EQ(::recv(peer, got, 5, MSG_WAITALL), 5);
    ::close(peer);
    ASSERT_EQ(WaitForSingleObject(host.postEvent, 5000), WAIT_OBJECT_0);
    int result = 1;
    for (int i = 0; i < 100 && result == 1; ++i)
        result = port.WritePort("more", 4);
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(port.WritePort("again", 5), 0);
    EXPECT_EQ(port.ClosePort(), 1);
    EXPECT_EQ(host.posts.load(), 1);
    EXPECT_EQ(host.StopSockets(), 0);   // the link gave its sockets use back
}

TEST_F(PortTest, TcpToANonListeningPortFails)
{
    Listener listener;
    const int unused = listener.port;
    ::close(listener.fd);
    listener.fd = ::socket(AF_INET, SOCK_STREAM, 0);
    EXPECT_FALSE(port.ConnectTcp(unused, L"127.0.0.1", 5));
    EXPECT_FALSE(port.ConnectTcp(unused, L"not an address", 5));
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(host.StopSockets(), 0);
}

// ---- Playback ---------------------------------------------------------------

std::wstring WriteRecording(const std::string& text)
{
    const std::wstring path = L"\\recording.nmea";
    vl::test::WriteHostFile(vl::test::HostPath(path), text);
    return path;
}

TEST_F(PortTest, PlaybackWithoutZdaDeliversNothing)
{
    FrameOwner owner(port);
    const std::wstring path = WriteRecording("$GPGGA,1\r\n$GPGGA,2\r\n");
    ASSERT_EQ(port.OpenPlayback(path.c_str(), 3), 1);
    EXPECT_EQ(owner.Next(300), std::nullopt);
    EXPECT_EQ(port.ClosePort(), 1);
}

TEST_F(PortTest, PlaybackPacesBurstsByZdaAndLoops)
{
    // A slower clock than the others: the pacing is measured, and a busy
    // machine's delays must stay small against a recorded second.
    vl::links::ScaledClock slow(10);
    port.SetClock(&slow);
    FrameOwner owner(port);
    const std::wstring path = WriteRecording("$GPGGA,before\r\n"
                                             "$GPZDA,120000.00,14,12,2026,00,00*hh\r\n"
                                             "$GPGGA,a\r\n"
                                             "$GPZDA,bad time\r\n"
                                             "$GPGSA,b\r\n"
                                             "$GPZDA,120001.00,14,12,2026,00,00*hh\r\n"
                                             "$GPGGA,c\r\n"
                                             "$GPZDA,120002.00,14,12,2026,00,00*hh\r\n"
                                             "$GPGGA,after\r\n");
    const DWORD opened = slow.Now();
    ASSERT_EQ(port.OpenPlayback(path.c_str(), 3), 1);
    const std::vector<std::string> pass = {"$GPZDA,120000.00,14,12,2026,00,00*hh", "$GPGGA,a", "$GPGSA,b",
                                           "$GPZDA,120001.00,14,12,2026,00,00*hh", "$GPGGA,c"};
    for (int round = 0; round < 2; ++round)
        for (const std::string& line : pass)
            EXPECT_EQ(owner.Next(), line);
    EXPECT_EQ(port.ClosePort(), 1);
    owner.Stop();
    // The second burst came a recorded second after the first, which came
    // after the 4 s start pause. Measured from the open rather than from the
    // first arrival: a busy machine can only delay an arrival, so a late
    // first burst cannot make the pacing look short.
    ASSERT_GE(owner.arrivals.size(), 4u);
    EXPECT_GE(owner.arrivals[3] - opened, 4000u + 900u);
}

// A receiver sending 34 lines a second has every line delivered, the last
// of the second too; NUL bytes in the log (padding, or bytes of a binary
// message) are delivered as recorded and cut no line, and a line longer
// than a frame is cut to one.
TEST_F(PortTest, PlaybackKeepsEveryLineOfASecondAndItsNulBytes)
{
    FrameOwner owner(port);
    std::string recording = "$GPZDA,120000.00,14,12,2026,00,00*hh\r\n";
    std::vector<std::string> expected = {"$GPZDA,120000.00,14,12,2026,00,00*hh"};
    // A line longer than a frame keeps what a frame holds.
    recording += "$GPTXT," + std::string(2500, 'x') + "\r\n";
    expected.push_back(("$GPTXT," + std::string(2500, 'x')).substr(0, CGPSSerial::kFrameSize - 1));
    for (int i = 0; i < 30; ++i) {
        const std::string line = "$GPGSV," + std::to_string(i);
        recording += line + "\r\n";
        expected.push_back(line);
    }
    recording += std::string("\0\0$GPGSA,A,3\r\n", 14);
    expected.push_back(std::string("\0\0$GPGSA,A,3", 12));
    // A binary message whose length and checksum count its zero bytes.
    recording += std::string("\xB5\x62\x01\x07\x00\x00\x08\x19\r\n", 10);
    expected.push_back(std::string("\xB5\x62\x01\x07\x00\x00\x08\x19", 8));
    recording += "$GPZDA,120001.00,14,12,2026,00,00*hh\r\n$GPGGA,next\r\n$GPZDA,120002.00,14,12,2026,00,00*hh\r\n";
    expected.push_back("$GPZDA,120001.00,14,12,2026,00,00*hh");
    expected.push_back("$GPGGA,next");
    ASSERT_EQ(expected.size(), 36u);   // 34 lines in the first second
    const std::wstring path = WriteRecording(recording);
    ASSERT_EQ(port.OpenPlayback(path.c_str(), 3), 1);
    for (const std::string& line : expected)
        EXPECT_EQ(owner.Next(), line);
    EXPECT_EQ(port.ClosePort(), 1);
}

} // namespace
