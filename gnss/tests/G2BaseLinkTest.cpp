// The receiver link: connecting with rate detection against a receiver on a
// pseudo-terminal, the demo receiver, the reader thread's link-alive rule and
// the command exchange.
#include "GnssTestSupport.h"

#include "G2NMEA.h"
#include "GPSConfig.h"
#include "LoadStr.h"
#include "WinFile.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include <poll.h>
#include <unistd.h>

namespace {

using gnsstest::Nmea;
using gnsstest::ScriptedReceiver;
using gnsstest::ServicesScope;
using vl::links::test::Pty;

const std::string kLinkGga = Nmea("$GPGGA,081412.000,5541.1956,N,03737.2877,E,1,5,4.87,66.2,M,14.5,M,,");

// A driver of the NMEA family with a small command set of its own: only
// "OK" and "NO" lines judge the command awaiting its reply (its sentences
// answer none), and the rate switch is a command the receiver acknowledges.
class ExchangeDriver : public G2NMEA {
public:
    int ParseData(const char* frame, int length, int& verdict) override
    {
        if (gnsstest::JudgeReply(frame, length, verdict) == 1)
            return 1;
        int sentenceVerdict = verdict;
        return G2NMEA::ParseData(frame, length, sentenceVerdict);
    }
    int SetBaudRate(int baud) override
    {
        char command[64];
        std::snprintf(command, sizeof command, "$PSETBAUD,%d\r\n", baud);
        return SendCommand(command, 0, 1, 1, 0) == VERDICT_ACK ? 1 : 0;
    }
    // A frame as the port hands it to the reader thread.
    void Feed(const char* frame) { HandleFrame(frame, static_cast<int>(std::strlen(frame))); }
    HANDLE SendMutex() const { return m_hSendMutex; }
};

class LinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        structProfileG2* profile = config.GetActiveProfile();
        profile->Port.Port = 3;
        profile->Mode = 4;
        driver.SetClock(&clock);
        driver.SetConfig(&config);
    }
    CString Text(UINT id) { return CString(CLoadStr(id)); }

    ServicesScope scope;
    vl::links::ScaledClock clock{10};
    CGPSConfig config;
    Pty pty{3};
    ExchangeDriver driver;
};

// What the receiver's side of the pseudo-terminal has read once it holds
// `expected` (or after 10 s without it).
std::string ReadMasterUntil(int master, std::string& read, const std::string& expected)
{
    for (int rounds = 0; rounds < 1000 && read.find(expected) == std::string::npos; ++rounds) {
        pollfd p{master, POLLIN, 0};
        if (::poll(&p, 1, 10) > 0) {
            char buffer[4096];
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n > 0)
                read.append(buffer, std::size_t(n));
        }
    }
    return read;
}

// Data written while a command waits for its reply (a heartbeat that the
// receiver answers late or not at all) leaves at once after the command,
// whole: it neither waits for the reply nor is dropped. The driver runs on
// the real clock, so the command's wait lasts its full 5 s.
TEST_F(LinkTest, DataLeavesWhileACommandWaitsForItsReply)
{
    ExchangeDriver waiting;
    waiting.SetConfig(&config);
    ASSERT_EQ(waiting.GetPort()->OpenPort(3, 115200, 8, 1, 0, 0, 1, 0), CGPSSerial::OPEN_OK);
    std::atomic<int> verdict{-1};
    std::thread heartbeat([&] { verdict = waiting.SendCommand("SET,HEART,60\r\n", 0, 5, 1, 0); });
    std::string read;
    ASSERT_NE(ReadMasterUntil(pty.master, read, "SET,HEART,60\r\n").find("SET,HEART,60\r\n"), std::string::npos);
    std::string data;
    for (int i = 0; i < 1200; ++i)
        data += char(i * 13);
    EXPECT_EQ(waiting.WriteData(data.data(), int(data.size())), 1);
    EXPECT_EQ(verdict.load(), -1) << "the data waited for the command's reply";
    ReadMasterUntil(pty.master, read, data);
    waiting.SetCancel(1);
    heartbeat.join();
    waiting.GetPort()->ClosePort();
    EXPECT_TRUE(read == "SET,HEART,60\r\n" + data) << read.size() << " bytes read";
}

// Baud value 1 finds the receiver at 9600 and switches it to the model's
// preferred 115200, which is stored; a refused switch stores the 9600 in use.
TEST_F(LinkTest, RateDetectionSwitchesToThePreferredRate)
{
    struct Case {
        bool accept;
        int stored;
    };
    for (const Case& c : {Case{true, 115200}, Case{false, 9600}}) {
        SCOPED_TRACE(c.stored);
        // Each connection has a driver of its own, as the program makes one.
        ExchangeDriver fresh;
        fresh.SetClock(&clock);
        fresh.SetConfig(&config);
        config.GetActiveProfile()->Port.Baud = 1;
        config.GetActiveModel()->AutoBaudRate = 115200;
        ScriptedReceiver receiver(pty, 9600, kLinkGga, [&c](const std::string& command, ScriptedReceiver& self) {
            if (command.rfind("$PSETBAUD,115200", 0) != 0)
                return std::string();
            if (!c.accept)
                return std::string("NO\r");
            self.SetRate(115200);
            return std::string("OK\r");
        });
        EXPECT_EQ(fresh.Connect(), 1);
        EXPECT_EQ(config.GetActiveProfile()->Port.Baud, c.stored);
        EXPECT_EQ(gnsstest::LineSpeed(pty), c.stored);
        const std::vector<CString> statuses = scope.services.Statuses();
        CString tried;
        tried.Format(Text(26491), 9600);
        EXPECT_NE(std::find(statuses.begin(), statuses.end(), tried), statuses.end());
        EXPECT_NE(std::find(statuses.begin(), statuses.end(), CString(L"Switching connection to 115200 baud")),
                  statuses.end());
        EXPECT_TRUE(scope.services.Errors().empty());
        receiver.Stop();
        fresh.GetPort()->ClosePort();
    }
}

// Baud value 0 without a receiver: six rates from 115200 down to 4800, then
// "not answering"; a port that cannot open ends at the first rate.
TEST_F(LinkTest, RateDetectionFailures)
{
    // Nothing answers: on a clock that stands still each rate's wait for
    // the receiver ends at once, as its time-out would.
    vl::links::test::ManualClock silent;
    driver.SetClock(&silent);
    config.GetActiveProfile()->Port.Baud = 0;
    EXPECT_EQ(driver.Connect(), 0);
    std::vector<CString> tried;
    for (const CString& s : scope.services.Statuses())
        if (s.Find(L"baud") >= 0)
            tried.push_back(s);
    ASSERT_EQ(tried.size(), 6u);
    CString first, last;
    first.Format(Text(26491), 115200);
    last.Format(Text(26491), 4800);
    EXPECT_EQ(tried.front(), first);
    EXPECT_EQ(tried.back(), last);
    EXPECT_EQ(scope.services.Errors(), std::vector<CString>{Text(35503)});
    EXPECT_FALSE(driver.GetPort()->IsOpen());

}

// A port that cannot open says which port, why, and what to try: no device
// assigned to it, its device missing or not a terminal, another program
// holding it.
TEST_F(LinkTest, PortThatCannotOpenIsNamedWithTheReason)
{
    const std::string missing = std::string(std::getenv("VELTRANO_ROOT")) + "/no-such-tty";
    const std::string plain = std::string(std::getenv("VELTRANO_ROOT")) + "/plain-file";
    FILE* f = std::fopen(plain.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    vl::links::test::Pty held{7};
    CGPSSerial holder;
    ASSERT_EQ(holder.OpenPort(7, 9600, 8, 1, 0, 0, 0, 0), CGPSSerial::OPEN_OK);
    auto map = [](int com, const std::string& device) {
        CString value;
        value.Format(L"COM%d:", com);
        vl::reg::SetString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Tessarine Software, Inc.\\Veltrano\\SerialPorts", value,
                           std::wstring(CString(device.c_str())));
    };
    map(5, missing);
    map(6, plain);
    struct Case {
        int port;
        std::wstring expected;
    } cases[] = {
        {9, L"The receiver's port COM9 could not be opened: no device is assigned to it. Start the receiver, or "
            L"its simulator, before the program, or choose the receiver's port in the profile."},
        {5, L"The receiver's port COM5 could not be opened: its device " + std::wstring(CString(missing.c_str())) +
                L" is not there. Check that the receiver is connected and switched on."},
        {6, L"The receiver's port COM6 could not be opened: its device " + std::wstring(CString(plain.c_str())) +
                L" is not there. Check that the receiver is connected and switched on."},
        {7, L"The receiver's port COM7 could not be opened: another program is using " +
                std::wstring(CString(held.SlaveName().c_str())) +
                L". Close that program, or choose another port in the profile."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port);
        scope.services.BeginWaitOperation();
        config.GetActiveProfile()->Port.Port = c.port;
        config.GetActiveProfile()->Port.Baud = 9600;
        EXPECT_EQ(driver.Connect(), 0);
        EXPECT_EQ(scope.services.Errors(), std::vector<CString>{CString(c.expected.c_str())});
        EXPECT_EQ(scope.services.Statuses().size(), 0u);
    }
    holder.ClosePort();
}

// The demo receiver replays "\DemoNMEA.txt" and its fixes reach the snapshot.
TEST_F(LinkTest, DemoReceiverReplaysItsFile)
{
    FILE* file = _wfopen(L"\\DemoNMEA.txt", L"wb");
    ASSERT_NE(file, nullptr);
    // The playback hands on the lines of each second at the next ZDA.
    const std::string demo = Nmea("$GPZDA,081411.000,26,05,2014,,") + kLinkGga +
                             Nmea("$GPZDA,081412.000,26,05,2014,,") + kLinkGga +
                             Nmea("$GPZDA,081413.000,26,05,2014,,");
    std::fwrite(demo.data(), 1, demo.size(), file);
    std::fclose(file);
    gnsstest::SignallingG2 manager;
    config.GetActiveProfile()->Mode = 32;
    EXPECT_EQ(driver.Connect(), 1);
    ASSERT_TRUE(manager.WaitFor(1));
    G2Data data;
    ASSERT_EQ(driver.GetCurrentData(data), 1);
    EXPECT_NEAR(data.m_Position.m_Position.m_Latitude, 55.0 + 41.1956 / 60.0, 1e-9);
    EXPECT_EQ(data.m_Position.m_SolutionType, G2_SOLUTION_AUTONOMOUS);
    EXPECT_FALSE(driver.GetPort()->IsOpen());   // no COM port was opened
    driver.StopThreads();
}

// "COM_INACTIVE" takes the link down once and tells the bar once; the next
// frame brings it back.
TEST_F(LinkTest, InactivityTakesTheLinkDownOnce)
{
    EXPECT_EQ(driver.IsLinkAlive(), 1);
    driver.Feed("COM_INACTIVE 4");
    EXPECT_EQ(driver.IsLinkAlive(), 0);
    EXPECT_EQ(scope.services.Refreshes(), 1);
    driver.Feed("COM_INACTIVE 4");
    EXPECT_EQ(scope.services.Refreshes(), 1);
    driver.Feed("HELLO");
    EXPECT_EQ(driver.IsLinkAlive(), 1);
    EXPECT_EQ(scope.services.Refreshes(), 2);
}

// Commands: three unanswered tries take three time-outs and two delays; a
// late reply does not acknowledge the next command; a busy send mutex and an
// oversized command send nothing; a cancel ends a wait at once.
// Two drivers alive at once (a reconnect makes the new one before the old
// one goes): the other receiver's acknowledgement does not answer this
// driver's command, which waits for its own receiver's reply.
TEST_F(LinkTest, TwoLiveDriversKeepTheirOwnReplies)
{
    ExchangeDriver other;
    other.SetClock(&clock);
    ASSERT_EQ(driver.GetPort()->OpenPort(3, 9600, 8, 1, 0, 0, 1, 0), CGPSSerial::OPEN_OK);
    std::atomic<int> verdict{-1};
    std::thread sender([&] { verdict = driver.SendCommand("$PQ\r\n", 0, 600, 1, 0); });
    EXPECT_EQ(pty.Receive(5), "$PQ\r\n");
    other.Feed("OK");
    driver.Feed("NO");
    sender.join();
    EXPECT_EQ(verdict.load(), G2Base::VERDICT_REFUSED) << "the other driver's reply answered this one's command";
}

TEST_F(LinkTest, CommandExchange)
{
    ASSERT_EQ(driver.GetPort()->OpenPort(3, 9600, 8, 1, 0, 0, 1, 0), CGPSSerial::OPEN_OK);
    const DWORD start = clock.Now();
    EXPECT_EQ(driver.SendCommand("$PQ\r\n", 0, 1, 3, 1000), G2Base::VERDICT_NO_REPLY);
    const DWORD took = clock.Now() - start;
    EXPECT_GE(took, 5000u);
    EXPECT_LT(took, 7000u);
    EXPECT_EQ(pty.Receive(15), "$PQ\r\n$PQ\r\n$PQ\r\n");

    // The reply to the first command comes after its time-out.
    driver.Feed("OK");
    EXPECT_EQ(driver.SendCommand("$PQ\r\n", 0, 1, 1, 0), G2Base::VERDICT_NO_REPLY);
    EXPECT_EQ(pty.Receive(5), "$PQ\r\n");

    // Another exchange holds the send mutex for longer than 2 s.
    std::atomic<int> verdict{-1};
    {
        HANDLE mutex = driver.SendMutex();
        ASSERT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
        std::thread sender([&] { verdict = driver.SendCommand("$PBUSY\r\n", 0, 1, 1, 0); });
        sender.join();
        ReleaseMutex(mutex);
    }
    EXPECT_EQ(verdict.load(), G2Base::VERDICT_NO_REPLY);
    const std::string longCommand(2001, 'A');
    EXPECT_EQ(driver.SendCommand(longCommand.data(), 2001, 1, 1, 0), G2Base::VERDICT_REFUSED);
    EXPECT_EQ(pty.Receive(1), "");

    // A cancel during a long wait; then every command is refused unsent.
    std::thread canceller([&] {
        while (pty.Receive(1).empty()) {
        }
        driver.SetCancel(1);
    });
    const DWORD before = clock.Now();
    EXPECT_EQ(driver.SendCommand("$PLONG\r\n", 0, 600, 1, 0), G2Base::VERDICT_REFUSED);
    canceller.join();
    EXPECT_LT(clock.Now() - before, 60000u);
    EXPECT_EQ(driver.SendCommand("$PQ\r\n", 0, 1, 1, 0), G2Base::VERDICT_REFUSED);
    EXPECT_EQ(pty.Receive(1), "");
    driver.SetCancel(0);

    // An acknowledged and a refused command.
    ScriptedReceiver receiver(pty, 9600, "", [](const std::string& command, ScriptedReceiver&) {
        return command == "$PYES" ? std::string("OK\r") : std::string("NO\r");
    });
    EXPECT_EQ(driver.SendCommand("$PYES\r\n", 0, -1, 1, 0), G2Base::VERDICT_ACK);
    EXPECT_EQ(driver.SendCommand("$PNO\r\n", 0, -1, 1, 0), G2Base::VERDICT_REFUSED);
}

} // namespace
