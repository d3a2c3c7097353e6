// The serial correction relay, and Bluetooth links over the loopback
// back-end (and over BlueZ where the host has an adapter).
#include "G2Base.h"
#include "G2Serial.h"
#include "LinkTestSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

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

class LoopbackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previous = vl::links::SetBluetoothBackend(&loopback);
        listener = ListenAsBluetoothDevice(loopback, 0x00A0B1C2D3E4);
        port.SetClock(&clock);
    }
    void TearDown() override
    {
        port.ClosePort();
        ::close(listener);
        vl::links::SetBluetoothBackend(m_previous);
    }

    RecordingHost host;
    vl::links::LoopbackBluetooth loopback;
    vl::links::ScaledClock clock{100};
    CGPSSerial port;
    int listener = -1;

private:
    vl::links::BluetoothBackend* m_previous = nullptr;
};

TEST_F(LoopbackTest, AddressSpellingsReachOneDeviceAndFramesFlow)
{
    int error = -1;
    for (LPCTSTR address : {L"0x00A0B1C2D3E4", L"00a0b1c2d3e4"}) {
        ASSERT_EQ(port.ConnectBluetooth(address, L"", &error), 1);
        EXPECT_EQ(error, 0);
        std::string pin = "unset";
        EXPECT_TRUE(loopback.LastPin(0x00A0B1C2D3E4, &pin));
        EXPECT_EQ(pin, "");
        const int peer = ::accept(listener, nullptr, nullptr);
        ASSERT_GE(peer, 0);
        port.InactivitySeconds = 0;
        FrameOwner owner(port);
        ASSERT_EQ(port.OpenPort(0, 0, 0, 0, 0, 0, 1, 2), 1);
        ASSERT_EQ(::send(peer, "$BT\r", 4, 0), 4);
        EXPECT_EQ(owner.Next(), "$BT");
        // The second channel goes to the same device on channel 12.
        EXPECT_EQ(port.WriteSecondChannel("cfg", 3), 1);
        const int second = ::accept(listener, nullptr, nullptr);
        EXPECT_GE(second, 0);
        EXPECT_EQ(loopback.Channels().back(), 12);
        EXPECT_EQ(port.ClosePort(), 1);
        ::close(second);
        ::close(peer);
    }
    EXPECT_EQ(host.StopSockets(), 0);   // every connect gave its use back
    EXPECT_EQ(port.DisconnectBluetooth(), -1);
}

TEST_F(LoopbackTest, BadAddressesAndLongPinsAreRefused)
{
    int error = 0;
    for (LPCTSTR address : {L"00:A0:B1:C2:D3:E4", L"", L"0x", L"0x00A0B1C2D3E4F5A6", L"0"}) {
        EXPECT_EQ(port.ConnectBluetooth(address, L"", &error), 0);
        EXPECT_EQ(error, CGPSSerial::BT_ERROR_ADDRESS);
    }
    EXPECT_EQ(port.ConnectBluetooth(L"0x00A0B1C2D3E4", L"12345678901234567", &error), 0);
    EXPECT_EQ(error, CGPSSerial::BT_ERROR_PIN);
    EXPECT_TRUE(loopback.Channels().empty());   // nothing reached the stack
    ASSERT_EQ(port.ConnectBluetooth(L"0x00A0B1C2D3E4", L"1234567890123456", &error), 1);
    std::string pin;
    EXPECT_TRUE(loopback.LastPin(0x00A0B1C2D3E4, &pin));
    EXPECT_EQ(pin, "1234567890123456");
    EXPECT_EQ(port.ConnectBluetooth(L"0x0000000000AA", L"", &error), 0);
    EXPECT_NE(error, 0);
}

TEST_F(LoopbackTest, InquiryListsAtMostFiftyAndNamesTheNameless)
{
    std::list<BTFoundDevice*> found;
    loopback.SetInquiry({});
    EXPECT_EQ(port.DiscoverDevices(found, 5), 1);
    EXPECT_TRUE(found.empty());
    loopback.SetInquiry({BTFoundDevice{CString(), 0x1}});
    EXPECT_EQ(port.DiscoverDevices(found, 5), 1);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found.front()->m_Name, CString(L"<Empty>"));
    CGPSSerial::ClearFoundDevices(found);
    std::vector<BTFoundDevice> many;
    for (int i = 0; i < 51; ++i)
        many.push_back(BTFoundDevice{CString(L"Device"), static_cast<std::uint64_t>(i + 1)});
    loopback.SetInquiry(many);
    EXPECT_EQ(port.DiscoverDevices(found, 5), 1);
    EXPECT_EQ(found.size(), 50u);
    CGPSSerial::ClearFoundDevices(found);
    loopback.SetInquiry({}, true);
    EXPECT_EQ(port.DiscoverDevices(found, 5), 0);
    EXPECT_EQ(host.StopSockets(), 0);
}

TEST(BlueZ, InquiryWithAnAdapter)
{
    if (!vl::links::HasBluetoothAdapter())
        GTEST_SKIP() << "no Bluetooth adapter on this host: the BlueZ back-end is not exercised";
    std::vector<BTFoundDevice> found;
    EXPECT_EQ(vl::links::BlueZBackend()->Inquire(3, 50, found), 1);
    EXPECT_LE(found.size(), 50u);
}

} // namespace
