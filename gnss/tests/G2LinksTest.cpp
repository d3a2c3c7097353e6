// The receiver's links: the serial correction relay hands the radio's
// stream to the driver, and a GNSS connection starts the profile's echo
// sounder.
#include "../../links/tests/LinkTestSupport.h"
#include "DepthSounder.h"
#include "G2.h"
#include "G2Base.h"
#include "G2Serial.h"

#include <mutex>
#include <vector>

namespace {

using namespace vl::links::test;

// A receiver driver whose correction entry records the chunks it gets.
class RecordingDriver : public G2Base {
public:
    int WriteCorrections(const void*, int length) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        chunks.push_back(length);
        return 1;
    }
    std::vector<int> Chunks()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return chunks;
    }

private:
    std::mutex m_lock;
    std::vector<int> chunks;
};

// A stream of 1000 bytes per second reaches the receiver unchanged, in
// chunks of what arrived in about 200 ms.
TEST(CorrectionRelay, RelaysTheStreamUnchangedInChunks)
{
    RecordingHost host;
    vl::links::ScaledClock clock(10);
    Pty radio(7);
    Pty receiver(8);
    RecordingDriver driver;
    driver.GetPort()->SetClock(&clock);
    ASSERT_EQ(driver.GetPort()->OpenPort(8, 115200, 8, 1, 0, 0, 0, 0), 1);
    G2Serial relay;
    relay.m_pDriver = &driver;
    relay.m_Port.SetClock(&clock);
    ASSERT_EQ(relay.Start(7, 9600, 8, 1, 0, L"", L"", L"", G2Serial::RELAY_CORRECTIONS), 1);
    std::string pattern;
    for (int i = 0; i < 20; ++i)
        pattern.push_back(static_cast<char>(0xD3 + i * 7));
    // 20 bytes every 2 ms real = 1000 bytes per second of link time.
    DeviceSimulator base(radio, pattern, 2);
    const std::string received = receiver.Receive(3000);
    base.Stop();
    const std::string sent = base.Sent();
    relay.Stop();
    EXPECT_FALSE(relay.IsRunning());
    ASSERT_GE(received.size(), 3000u);
    EXPECT_EQ(received, sent.substr(0, received.size()));
    const std::vector<int> chunks = driver.Chunks();
    ASSERT_GE(chunks.size(), 5u);
    long long total = 0;
    for (std::size_t i = 0; i + 1 < chunks.size(); ++i)
        total += chunks[i];
    const double mean = static_cast<double>(total) / static_cast<double>(chunks.size() - 1);
    EXPECT_GT(mean, 100.0);
    EXPECT_LT(mean, 400.0);
}

TEST(CorrectionRelay, UnreachableBluetoothSourceFailsAndLeavesNoThread)
{
    RecordingHost host;
    vl::links::LoopbackBluetooth loopback;
    vl::links::BluetoothBackend* previous = vl::links::SetBluetoothBackend(&loopback);
    G2Serial relay;
    EXPECT_EQ(relay.Start(-1, 9600, 8, 1, 0, L"0x0012", L"", L"", 2), 0);
    EXPECT_FALSE(relay.IsRunning());
    EXPECT_EQ(host.StopSockets(), 0);
    vl::links::SetBluetoothBackend(previous);
}

// The sounder's waits end on its events: its link time stands still.
class G2SounderTest : public ::testing::Test {
protected:
    RecordingHost host;
    PinnedClock clock;
    Pty pty{6};
};

class ConnectingDriver : public G2Base {
public:
    int Connect() override { return 1; }
};

// A GNSS connection with the profile's sounder switched on starts it; off,
// nothing starts.
TEST_F(G2SounderTest, GnssConnectionStartsAnEnabledSounder)
{
    DeviceSimulator device(pty, "$SDDPT,2.0,0.0\r\n", 5);
    ConnectingDriver driver;
    driver.GetDepthSounder()->m_Port.SetClock(&clock);
    G2 gnss;
    gnss.SetDriver(&driver);
    DepthSounderSettings& s = gnss.GetConfig()->GetActiveProfile()->DepthSounder;
    s.Port.Port = 6;
    s.Port.Baud = 4800;
    EXPECT_EQ(gnss.Connect(), 1);
    EXPECT_FALSE(driver.GetDepthSounder()->IsRunning());
    s.AutoConnect = 1;
    EXPECT_EQ(gnss.Connect(), 1);
    EXPECT_TRUE(driver.GetDepthSounder()->IsRunning());
    gnss.SetDriver(nullptr);
}

} // namespace
