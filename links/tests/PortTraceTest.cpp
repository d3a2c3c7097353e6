// The port's trace file.
#include "LinkTestSupport.h"

#include "TestSupport.h"
#include "WinTime.h"

#include <regex>
#include <sstream>

namespace {

using namespace vl::links::test;

class TraceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        port.SetClock(&clock);
        port.TracePath = kPath;
        host.traceOn = true;
        // No reader: the test writes the entries itself.
        ASSERT_EQ(port.OpenPort(4, 9600, 8, 1, 2, 0, 0, 0), 1);
    }
    std::string File() const { return vl::test::ReadHostFile(vl::test::HostPath(kPath)); }
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        std::istringstream in(File());
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    static constexpr const wchar_t* kPath = L"\\TraceTS.txt";
    RecordingHost host;
    ManualClock clock;
    Pty pty{4};
    CGPSSerial port;
};

TEST_F(TraceTest, HeaderAndEntriesWithGapsAndCodes)
{
    EXPECT_EQ(host.notices.load(), 1);   // the user was told at the open
    port.TraceBytes("AB\r", 3, CGPSSerial::TRACE_RX);
    clock.now = 1500;
    port.WritePort("%R1Q\r", 5);
    clock.now = 151500;
    port.TraceBytes("Station 1", -1, CGPSSerial::TRACE_USER);
    port.WritePort("secret", 6, true);
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_TRUE(std::regex_match(lines[0], std::regex(R"(\*\* TRACE STARTED \d{4}-\d\d-\d\d \d\d:\d\d \*\* )"
                                                      R"(COM4-9600-8-E-1 \*\* Veltrix v11\.5 \(Dec 14 2026\) \*\* )"
                                                      R"(Test Model \*\*)")))
        << lines[0];
    EXPECT_EQ(lines[1], "RX:00000.00:00.00:AB[0x0D]");
    EXPECT_EQ(lines[2], "TX:00001.50:01.50:%R1Q[0x0D]");
    EXPECT_EQ(lines[3], "US:00151.50:100.00:Station 1");
    EXPECT_EQ(lines[4], "TX:00151.50:00.00:[secret: 6 bytes]");
}

TEST_F(TraceTest, OffClosesTheFileAndOnAgainAppendsAHeader)
{
    port.TraceBytes("one", -1, CGPSSerial::TRACE_RX);
    host.traceOn = false;
    port.TraceBytes("two", -1, CGPSSerial::TRACE_RX);
    host.traceOn = true;
    port.TraceBytes("three", -1, CGPSSerial::TRACE_RX);
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], "RX:00000.00:00.00:one");
    EXPECT_EQ(lines[2].rfind("** TRACE STARTED", 0), 0u);
    EXPECT_EQ(lines[3], "RX:00000.00:00.00:three");
}

TEST_F(TraceTest, NoPathWritesNothingAndTheLinkWorks)
{
    port.ClosePort();
    port.TracePath = L"";
    ASSERT_EQ(port.OpenPort(4, 9600, 8, 1, 0, 0, 0, 0), 1);
    EXPECT_EQ(port.StartTrace(), 0);
    EXPECT_EQ(port.WritePort("X", 1), 1);
    EXPECT_EQ(pty.Receive(1), "X");
    port.ClosePort();
    // Only the header of the first open, which had a path.
    EXPECT_EQ(Lines().size(), 1u);
}

// Lines from the reader and from a writer never interleave.
TEST_F(TraceTest, TwoThreadsWriteWholeLines)
{
    const std::string a(120, 'a');
    const std::string b(120, 'b');
    HANDLE first = vl::thread::Start([&] {
        for (int i = 0; i < 300; ++i)
            port.TraceBytes(a.c_str(), -1, CGPSSerial::TRACE_RX);
        return DWORD(0);
    });
    for (int i = 0; i < 300; ++i)
        port.TraceBytes(b.c_str(), -1, CGPSSerial::TRACE_TX);
    WaitForSingleObject(first, INFINITE);
    CloseHandle(first);
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 601u);
    int rx = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const bool isRx = lines[i] == "RX:00000.00:00.00:" + a;
        EXPECT_TRUE(isRx || lines[i] == "TX:00000.00:00.00:" + b) << lines[i];
        rx += isRx;
    }
    EXPECT_EQ(rx, 300);
}

} // namespace
