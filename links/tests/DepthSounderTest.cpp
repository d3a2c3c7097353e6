// The echo sounder: sentences, extrapolation, and the sounder over a
// pseudo-terminal.
#include "DepthSounder.h"
#include "LinkTestSupport.h"

namespace {

using namespace vl::links::test;

// The sum is the XOR of the characters behind the leading "$", so body must not be empty:
// substr(1) throws on an empty string.
std::string WithChecksum(const std::string& body)
{
    unsigned sum = 0;
    for (char c : body.substr(1))
        sum ^= static_cast<unsigned char>(c);
    // XOR of bytes never exceeds 0xFF, so the text is "*", two hex digits and the closing zero,
    // four characters in all.
    char tail[8];
    std::snprintf(tail, sizeof(tail), "*%02X", sum);
    return body + tail;
}

TEST(DepthSounderParse, NmeaSentences)
{
    struct Row {
        std::string line;
        bool parsed;
        double depth;
    } rows[] = {
        {WithChecksum("$SDDBT,32.8,f,10.0,M,5.5,F"), true, 10.0},
        {WithChecksum("$SDDPT,7.25,0.5"), true, 7.25},
        {"$SDDPT,7.25,0.5", true, 7.25},   // no checksum given
        {WithChecksum("$SDDBK,32.8,f,10.0,M,5.5,F"), false, 0},
        {"$SDDPT,7.25,0.5*00", false, 0},   // wrong checksum
        {"$SDDPT,7.25,0.5*4", false, 0},
        {"SDDPT,7.25", false, 0},
        {"$SDDPT,nan,0.5", false, 0},
        {"$SDDPT", false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        double depth = -1;
        EXPECT_EQ(DepthSounder::ParseNmea(row.line, &depth), row.parsed);
        // The depth of a rejected row is only a filler and is not compared.
        if (row.parsed) {
            EXPECT_DOUBLE_EQ(depth, row.depth);
        }
    }
}

// The second field is the depth, the sixth the battery voltage and the seventh the QA figure. The
// voltage is rounded to one decimal, so 11.96 reads 12.0. QA 0 gives status 1, QA 3 gives 2 and QA
// 7 gives 0. Seven fields instead of eight, or a first field that is no number, reject the line.
TEST(DepthSounderParse, SonarMiteLines)
{
    double depth = 0;
    CString text;
    int status = -1;
    ASSERT_TRUE(DepthSounder::ParseSonarMite("1 12.34 0.5 0.6 0.7 12.3 0 5", &depth, &text, &status));
    EXPECT_DOUBLE_EQ(depth, 12.34);
    EXPECT_EQ(text, CString(L"QA=0, Bat=12.3V"));
    EXPECT_EQ(status, 1);
    ASSERT_TRUE(DepthSounder::ParseSonarMite("1 2.5 0 0 0 11.96 3 5", &depth, &text, &status));
    EXPECT_EQ(status, 2);
    EXPECT_EQ(text, CString(L"QA=3, Bat=12.0V"));
    ASSERT_TRUE(DepthSounder::ParseSonarMite("1 2.5 0 0 0 11.9 7 5", &depth, &text, &status));
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(DepthSounder::ParseSonarMite("1 2.5 0 0 0 11.9 7", &depth, &text, &status));
    EXPECT_FALSE(DepthSounder::ParseSonarMite("x 2.5 0 0 0 11.9 7 5", &depth, &text, &status));
}

// The first argument is the number of readings held: none gives no depth, one gives that depth
// unchanged.
TEST(DepthSounderParse, Extrapolation)
{
    double depth = -1;
    EXPECT_FALSE(DepthSounder::DepthAt(0, 0, 0, 0, 0, 2500, &depth));
    EXPECT_TRUE(DepthSounder::DepthAt(1, 0, 0, 10.0, 1000, 2500, &depth));
    EXPECT_DOUBLE_EQ(depth, 10.0);
    // Two readings with the same time have no slope to divide out; the newer depth is expected.
    EXPECT_TRUE(DepthSounder::DepthAt(2, 10.0, 1000, 11.0, 1000, 2500, &depth));
    EXPECT_DOUBLE_EQ(depth, 11.0);
    // One unit of depth in 1000 of time, carried 500 past the newer reading: 11.0 + 0.5 = 11.5.
    EXPECT_TRUE(DepthSounder::DepthAt(2, 10.0, 1000, 11.0, 2000, 2500, &depth));
    EXPECT_DOUBLE_EQ(depth, 11.5);
}

// The sounder's waits end on its events: its link time stands still.
class SounderTest : public ::testing::Test {
protected:
    void SetUp() override { sounder.m_Port.SetClock(&clock); }
    RecordingHost host;
    PinnedClock clock;
    Pty pty{6};
    // Declared last and so destroyed first, while the clock and pseudo-terminal it uses still
    // exist.
    DepthSounder sounder;
};

TEST_F(SounderTest, ConnectsOverAPortAndGivesDepths)
{
    DeviceSimulator device(pty, WithChecksum("$SDDPT,7.25,0.5") + "\r\n", 5);
    ASSERT_EQ(sounder.Start(6, 4800, 8, 1, 0, L"", L"", L""), 1);
    EXPECT_TRUE(sounder.IsRunning());
    double depth = 0;
    // Starts non-empty so that the later check proves GetDepth cleared it.
    CString text = L"x";
    int status = -1;
    EXPECT_EQ(sounder.GetDepth(&depth, &text, &status), 1);
    EXPECT_DOUBLE_EQ(depth, 7.25);
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(status, 0);
    sounder.Close();
    EXPECT_FALSE(sounder.IsRunning());
    EXPECT_FALSE(sounder.m_Port.IsOpen());
}

TEST_F(SounderTest, SilentSounderFailsAfterFiveSeconds)
{
    // Time that passes by itself: nothing comes to end the wait.
    vl::links::ScaledClock fast(100);
    sounder.m_Port.SetClock(&fast);
    const DWORD before = fast.Now();
    EXPECT_EQ(sounder.Start(6, 4800, 8, 1, 0, L"", L"", L""), 0);
    // Unsigned subtraction stays right even if the tick count wraps between the two readings.
    EXPECT_GE(fast.Now() - before, 5000u);
    EXPECT_FALSE(sounder.IsRunning());
    EXPECT_FALSE(sounder.m_Port.IsOpen());
    double depth = 0;
    CString text;
    int status = 0;
    EXPECT_EQ(sounder.GetDepth(&depth, &text, &status), 0);
    EXPECT_EQ(status, 1);
}

TEST_F(SounderTest, SonarMiteIsStartedWithItsByte)
{
    // Has to be set before Start, which sends the start byte 0x03 checked below.
    sounder.m_Kind = DepthSounder::KIND_SONARMITE;
    DeviceSimulator device(pty, "1 3.5 0 0 0 12.3 0 5\r\n", 5);
    ASSERT_EQ(sounder.Start(6, 9600, 8, 1, 0, L"", L"", L""), 1);
    EXPECT_EQ(pty.Receive(1), "\x03");
    double depth = 0;
    CString text;
    int status = 0;
    EXPECT_EQ(sounder.GetDepth(&depth, &text, &status), 1);
    EXPECT_EQ(text, CString(L"QA=0, Bat=12.3V"));
    EXPECT_EQ(status, 1);
}

TEST_F(SounderTest, UnreachableBluetoothSounderFailsWithoutAThread)
{
    vl::links::LoopbackBluetooth loopback;
    vl::links::BluetoothBackend* previous = vl::links::SetBluetoothBackend(&loopback);
    EXPECT_EQ(sounder.Start(-1, 9600, 8, 1, 0, L"0x00A0B1C2D3E4", L"", L""), 0);
    EXPECT_FALSE(sounder.IsRunning());
    EXPECT_EQ(sounder.Start(-1, 9600, 8, 1, 0, L"00:A0", L"", L""), 0);
    EXPECT_EQ(sounder.GetConnectError(), CGPSSerial::BT_ERROR_ADDRESS);
    // The loopback backend is a local object, so the previous one must be back before it goes. The
    // checks above are EXPECT, not ASSERT, so a failed one still reaches this line.
    vl::links::SetBluetoothBackend(previous);
}

} // namespace
