// Bluetooth links over the loopback back-end (and over BlueZ where the host
// has an adapter); BlueZ's library loaded on first use.
#include "BlueZLibrary.h"
#include "LinkTestSupport.h"
#include "LoaderTestSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace {

using namespace vl::links::test;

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

// BlueZ's library loads with every entry the back-end calls, or is refused
// with what is missing; the back-end is usable once it is loaded.
TEST(BlueZ, LoadsTheLibraryAndNamesWhatIsMissing)
{
    vl::test::ExpectLoaderNamesWhatIsMissing<vl::bluez::Functions>(vl::bluez::BlueZLoadFrom, vl::bluez::kLibrary,
                                                                   "libbluetooth3", "bt_free");
    EXPECT_EQ(vl::links::BlueZBackend()->Unavailable(), "");
}

} // namespace
