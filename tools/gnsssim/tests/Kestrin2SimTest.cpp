// The extended SET/GET receiver of the simulator read by the driver: the
// transformation messages its "@GERTCM" frames carry reach the driver's
// decoder; its spoilt output (frames that never complete, a 50,000-byte
// header, a high byte, split chunks) holds up no later position; its NMEA
// passes gpsd's decoder, its binary logs and transformation messages
// RTKLIB's convbin.
#include "GnssSim.h"
#include "Kestrin2Sim.h"

#include "../../../gnss/tests/GnssTestSupport.h"
#include "../../rtcmenc/tests/ConvbinTrace.h"
#include "G2Kestrin2.h"
#include "GPSConfig.h"
#include "GPSPosition.h"
#include "GeoFrame.h"
#include "RtcmEncoder.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// A GGA receiver with the L-band service on, streaming positions and the
// service's lines; the driver of its model reads what it sends in chunks.
struct K2SimRig {
    K2SimRig() : receiver(0x80400100, gnsssim::Kestrin2Receiver::Board::P)
    {
        CS_geoctrSetUp("WGS84");
        CGPSPosition::SetActive(&position);
        config.GetActiveProfile()->Model = 0x80400100;
        config.GetActiveProfile()->Mode = 4;
        config.SelectReceiverModel();
        driver.SetConfig(&config);
        for (const char* line : {"LOG,GGA,ONTIME,1HZ\r\n", "LOG,GELBD,ONTIME,1HZ\r\n", "SET,LBAND.ENABLE,YES\r\n"})
            receiver.Feed(line);
    }
    ~K2SimRig() { CGPSPosition::ClearActive(&position); }
    // One epoch of the receiver through the driver, in chunks of `chunk`
    // bytes, then the part of a split epoch it held back, as a read of its own.
    void Epoch(std::size_t chunk = 4096)
    {
        const std::string epoch = receiver.Epoch(state);
        for (const std::string& bytes : {epoch, receiver.Deferred()})
            for (std::size_t at = 0; at < bytes.size(); at += chunk) {
                int verdict = 2;
                driver.ParseData(bytes.data() + at, int(std::min(chunk, bytes.size() - at)), verdict);
            }
        gnsssim::Advance(state, 1000);
    }
    double Latitude() { return driver.GetWorkingData().m_Position.m_Position.m_Latitude; }

    gnsstest::ServicesScope scope;
    CGPSPosition position;
    CGPSConfig config;
    G2Kestrin2 driver;
    gnsssim::Kestrin2Receiver receiver;
    gnsssim::ReceiverState state = gnsssim::DefaultState();
};

TEST(Kestrin2Sim, TransformationMessagesReachTheDecoder)
{
    K2SimRig rig;
    const std::size_t kinds = gnsssim::Kestrin2Receiver::TransformationBodies().size();
    ASSERT_EQ(kinds, 7u);
    for (std::size_t i = 0; i < kinds; ++i)
        rig.Epoch(97);
    // The datum message among them is held (presence bit 1 << (n - 1021)).
    const DWORD presence = rig.driver.GetRtcmTransformationMessages()->GetPresence();
    EXPECT_NE(presence & 1u, 0u) << presence;
    EXPECT_EQ(rig.driver.GetDatumShift(), 1);
}

// A board command's reply echoes the quoted command as the value that was
// set, so that the driver's pending "SET,GPS.COMMAND,..." takes it.
TEST(Kestrin2Sim, BoardCommandReplyEchoesTheCommand)
{
    for (const std::string command : {"NMEAVERSION V41", "$JAGE,1200"}) {
        SCOPED_TRACE(command);
        gnsssim::Kestrin2Receiver receiver(0x80400100, gnsssim::Kestrin2Receiver::Board::Novatel);
        const std::string body = "@GNSS,SET,GPS.COMMAND,\"" + command + "\",OK";
        unsigned sum = 0;
        for (std::size_t i = 1; i < body.size(); ++i)
            sum ^= static_cast<unsigned char>(body[i]);
        char tail[8];
        std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
        EXPECT_EQ(receiver.Feed("SET,GPS.COMMAND,\"" + command + "\"\r\n"), body + tail);
        ASSERT_FALSE(receiver.BoardCommands().empty());
        EXPECT_EQ(receiver.BoardCommands().back(), command);
    }
}

TEST(Kestrin2Sim, SpoiltOutputHoldsUpNoLaterPosition)
{
    const gnsssim::Kestrin2Fault faults[] = {gnsssim::Kestrin2Fault::RtcmLengthZero,
                                             gnsssim::Kestrin2Fault::RtcmBadTail, gnsssim::Kestrin2Fault::HugeHeader,
                                             gnsssim::Kestrin2Fault::HighByte, gnsssim::Kestrin2Fault::SplitChunks};
    for (const auto fault : faults) {
        SCOPED_TRACE(int(fault));
        K2SimRig rig;
        rig.Epoch();
        rig.receiver.AddFault(fault);
        rig.state.Latitude = 46.25;
        rig.Epoch();
        rig.state.Latitude = 46.5;
        rig.Epoch();
        EXPECT_NEAR(rig.Latitude(), 46.5, 1e-7);
        EXPECT_LT(rig.driver.GetFrameFill(), 100);
    }
}

TEST(Kestrin2Sim, NmeaPassesGpsdecode)
{
    bool ok = false;
    vl::test::RunCommand("command -v gpsdecode >/dev/null 2>&1", ok);
    if (!ok)
        GTEST_SKIP() << "gpsdecode (gpsd-clients) is not installed";
    K2SimRig rig;
    std::string nmea;
    for (int i = 0; i < 3; ++i) {
        const std::string epoch = rig.receiver.Epoch(rig.state);
        for (std::size_t at = epoch.find("$GP"); at != std::string::npos; at = epoch.find("$GP", at + 1))
            nmea += epoch.substr(at, epoch.find('\n', at) + 1 - at);
        gnsssim::Advance(rig.state, 1000);
    }
    const std::string path = vl::test::BuildDir() + "/kestrin2_sim_" + std::to_string(::getpid()) + ".nmea";
    std::ofstream(path) << nmea;
    const std::string out = vl::test::RunCommand("gpsdecode -D 2 < '" + path + "' 2>&1", ok);
    std::remove(path.c_str());
    ASSERT_TRUE(ok) << out;
    EXPECT_EQ(out.find("bad checksum"), std::string::npos) << out;
    EXPECT_NE(out.find("\"class\":\"TPV\""), std::string::npos) << out;
}

int K2Count(const std::string& text, const std::string& part)
{
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// convbin (RTKLIB) reads what the NovAtel-board receiver sends: its binary
// position logs pass their CRC (a copy of one with a changed byte is
// refused), and the bodies of its "@GERTCM" frames, framed as RTCM 3, are
// the transformation messages 1021 to 1027, each passing its parity.
TEST(Kestrin2Sim, ConvbinReadsTheLogsAndTheTransformationMessages)
{
    if (std::system("command -v convbin >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "convbin is not installed (Debian rtklib)";
    gnsssim::Kestrin2Receiver receiver(0x80010080, gnsssim::Kestrin2Receiver::Board::Novatel);
    for (const char* line : {"LOG,BESTPOSB,ONTIME,1HZ\r\n", "LOG,GELBD,ONTIME,1HZ\r\n", "SET,LBAND.ENABLE,YES\r\n"})
        receiver.Feed(line);
    gnsssim::ReceiverState state = gnsssim::DefaultState();
    std::string logs, frames;
    int logCount = 0, frameCount = 0;
    const std::string sync("\xAA\x44\x12", 3);
    for (int i = 0; i < 7; ++i) {
        const std::string epoch = receiver.Epoch(state);
        for (std::size_t at = epoch.find(sync); at != std::string::npos; at = epoch.find(sync, at + 1)) {
            const auto byte = [&epoch](std::size_t k) { return std::size_t(static_cast<unsigned char>(epoch[k])); };
            const std::size_t length = byte(at + 3) + (byte(at + 8) | byte(at + 9) << 8) + 4;
            ASSERT_LE(at + length, epoch.size());
            logs += epoch.substr(at, length);
            ++logCount;
            at += length - 1;
        }
        for (std::size_t at = epoch.find("@GERTCM"); at != std::string::npos; at = epoch.find("@GERTCM", at + 1)) {
            const std::size_t first = epoch.find(',', at), second = epoch.find(',', first + 1);
            const std::size_t n = std::stoul(epoch.substr(first + 1, second - first - 1));
            const std::string body = epoch.substr(second + 1, n);
            EXPECT_EQ(epoch.compare(second + 1 + n, 5, "*00\r\n"), 0) << "the frame's tail";
            const std::vector<std::uint8_t> frame = rtcmenc::Frame(std::vector<std::uint8_t>(body.begin(), body.end()));
            frames.append(reinterpret_cast<const char*>(frame.data()), frame.size());
            ++frameCount;
            at = second + n;
        }
        gnsssim::Advance(state, 1000);
    }
    ASSERT_GE(logCount, 7);
    ASSERT_EQ(frameCount, 7);
    std::string spoilt = logs.substr(0, logs.find(sync, 1));
    spoilt[spoilt.size() / 2] = char(spoilt[spoilt.size() / 2] ^ 0x01);
    const std::string novatel = vl::test::ConvbinScan(logs + spoilt, "nov", "kestrin2_convbin");
    EXPECT_EQ(K2Count(novatel, "decode_oem4:"), logCount + 1) << novatel;
    EXPECT_EQ(K2Count(novatel, "oem4 crc error"), 1) << novatel;
    const std::string rtcm = vl::test::ConvbinScan(frames, "rtcm3", "kestrin2_convbin");
    EXPECT_EQ(K2Count(rtcm, "decode_rtcm3:"), 7) << rtcm;
    EXPECT_EQ(K2Count(rtcm, "parity error"), 0) << rtcm;
    for (int message = 1021; message <= 1027; ++message)
        EXPECT_EQ(K2Count(rtcm, "type=" + std::to_string(message)), 1) << message << "\n" << rtcm;
}

}   // namespace
