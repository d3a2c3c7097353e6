// Long operations behind the wait dialog, polling, and the small
// receiver-state operations of the driver base.
#include "GnssTestSupport.h"

#include "GPSConfig.h"
#include "LoadStr.h"

#include <cstring>

namespace {

using gnsstest::ScriptedReceiver;
using gnsstest::ServicesScope;

// A receiver whose operations answer as the test says; its parser takes
// "OK" lines as acknowledgements.
class OperationsDriver : public G2Base {
public:
    int satelliteAnswer = 0;
    int stopAnswer = 0;
    int startAnswer = 1;
    int ParseData(const char* frame, int length, int& verdict) override
    {
        return gnsstest::JudgeReply(frame, length, verdict);
    }
    int SetConstellations(int) override { return satelliteAnswer; }
    int SetLBandService() override { return 1; }
    int StopRawLogging() override { return stopAnswer; }
    int StartRawLogging(char* name, int, int) override
    {
        std::strcat(name, ".T02");   // the receiver completes the name
        return startAnswer;
    }
    void SetReceiverSystems(int bits) { m_ReceiverSystems = bits; }
};

class OperationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        driver.SetClock(&clock);
        driver.SetConfig(&config);
    }
    void TearDown() override { driver.StopThreads(); }
    CString Text(UINT id) { return CString(CLoadStr(id)); }

    ServicesScope scope;
    vl::links::ScaledClock clock{20};
    CGPSConfig config;
    OperationsDriver driver;
};

// The caller's title replaces the table's (operations 8 and 9 have only the
// caller's); a refused satellite-system change ends with the refusal text and
// 0; a changed output rate of 0 is stored as 1.
TEST_F(OperationsTest, OperationTable)
{
    EXPECT_EQ(driver.RunOperation(8, L"L-Band"), 1);
    EXPECT_EQ(scope.services.title, CString(L"L-Band"));
    EXPECT_EQ(scope.services.firstStatus, Text(15155));
    EXPECT_EQ(scope.services.cancelAllowed, 1);
    EXPECT_EQ(driver.RunOperation(8, L""), 1);
    EXPECT_EQ(scope.services.title, CString());

    EXPECT_EQ(driver.RunOperation(10, L""), 0);
    EXPECT_EQ(scope.services.title, Text(28818));
    EXPECT_EQ(scope.services.cancelAllowed, 0);
    EXPECT_EQ(scope.services.Errors(), std::vector<CString>{Text(39990)});
    driver.satelliteAnswer = 1;
    EXPECT_EQ(driver.RunOperation(10, L""), 1);
    EXPECT_EQ(scope.services.Statuses().back(), Text(26484));

    config.GetActiveProfile()->PositionUpdateRate = 4;
    driver.ChangeOutputRate(0);
    EXPECT_EQ(config.GetActiveProfile()->PositionUpdateRate, 1);
    EXPECT_EQ(scope.services.saves.load(), 1);
    EXPECT_EQ(scope.services.title, Text(26559));

    // Satellite systems the receiver reports.
    EXPECT_EQ(driver.HasSatelliteSystems(0), 1);
    driver.SetReceiverSystems(4);
    EXPECT_EQ(driver.HasSatelliteSystems(0), 0);
    EXPECT_EQ(driver.HasSatelliteSystems(12), 0);
    driver.SetReceiverSystems(4 | 8 | 64);
    EXPECT_EQ(driver.HasSatelliteSystems(12), 1);
}

// A second operation while the worker runs starts nothing.
TEST(OperationsWorker, OneWorkerAtATime)
{
    ServicesScope scope;
    class SlowDriver : public OperationsDriver {
    public:
        HANDLE release = CreateEvent(nullptr, TRUE, FALSE, nullptr);
        ~SlowDriver() override
        {
            SetEvent(release);
            StopThreads();
            CloseHandle(release);
        }
        int FormatMemory() override { return WaitForSingleObject(release, 10000) == WAIT_OBJECT_0 ? 1 : 0; }
    };
    SlowDriver slow;
    std::thread first([&] { slow.RunOperation(7, L""); });
    while (!slow.IsWorkerRunning()) {
        std::this_thread::yield();
    }
    EXPECT_EQ(slow.RunOperation(8, L""), 0);
    SetEvent(slow.release);
    first.join();
    slow.JoinWorker();
    EXPECT_FALSE(slow.IsWorkerRunning());
}

// Three polled commands go out in slot order once per interval, the first
// pass one interval after the start; a stop while a command waits for its
// reply ends the thread at once.
TEST_F(OperationsTest, PollingThread)
{
    vl::links::test::Pty pty(3);
    ASSERT_EQ(driver.GetPort()->OpenPort(3, 9600, 8, 1, 0, 0, 1, 0), CGPSSerial::OPEN_OK);
    std::mutex lock;
    std::condition_variable arrived;
    std::vector<std::pair<std::string, DWORD>> seen;
    ScriptedReceiver receiver(pty, 9600, "", [&](const std::string& command, ScriptedReceiver&) {
        {
            std::lock_guard<std::mutex> guard(lock);
            seen.emplace_back(command, clock.Now());
        }
        arrived.notify_all();
        return command == "$PC" ? std::string() : std::string("OK\r");
    });
    const void* commands[3] = {"$PA\r\n", "$PB\r\n", "$PC\r\n"};
    const int lengths[3] = {5, 5, 5};
    ASSERT_EQ(driver.SetPollingCommands(commands, lengths, 3), 1);
    const DWORD start = clock.Now();
    ASSERT_EQ(driver.StartPollingThread(1000, 600), 1);
    {
        std::unique_lock<std::mutex> guard(lock);
        ASSERT_TRUE(arrived.wait_for(guard, std::chrono::seconds(10), [&] { return seen.size() >= 3; }));
        EXPECT_EQ(seen[0].first, "$PA");
        EXPECT_EQ(seen[1].first, "$PB");
        EXPECT_EQ(seen[2].first, "$PC");
        EXPECT_GE(seen[0].second - start, 1000u);
    }
    // "$PC" is never answered: its 600 s wait ends with the stop.
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(driver.StopPollingThread(), 1);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
    EXPECT_FALSE(driver.IsPolling());
}

// Raw logging: a started recording takes the name the receiver completed;
// a refused stop keeps the receiver recording and is returned.
TEST_F(OperationsTest, RawLoggingFollowsTheReceiver)
{
    EXPECT_EQ(driver.StartRawLoggingAndNote(L"JOB1", 1, 0), 1);
    EXPECT_EQ(driver.IsReceiverRecording(), 1);
    EXPECT_EQ(driver.GetRecordingFileName(), CString(L"JOB1.T02"));
    EXPECT_EQ(driver.StopRawLoggingAndNote(L"JOB1.T02"), 0);
    EXPECT_EQ(driver.IsReceiverRecording(), 1);
    EXPECT_EQ(driver.GetRecordingFileName(), CString(L"JOB1.T02"));
    driver.stopAnswer = 1;
    EXPECT_EQ(driver.StopRawLoggingAndNote(L"JOB1.T02"), 1);
    EXPECT_EQ(driver.IsReceiverRecording(), 0);
    EXPECT_EQ(driver.GetRecordingFileName(), CString());
    driver.startAnswer = 0;
    EXPECT_EQ(driver.StartRawLoggingAndNote(L"JOB2", 1, 0), 0);
    EXPECT_EQ(driver.IsReceiverRecording(), 0);
}

} // namespace
