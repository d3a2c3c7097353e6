// The extended SET/GET receiver of the simulator read by the driver: the
// transformation messages its "@GERTCM" frames carry reach the driver's
// decoder; its spoilt output (frames that never complete, a 50,000-byte
// header, a high byte, split chunks) holds up no later position; its NMEA
// passes gpsd's decoder.
#include "GnssSim.h"
#include "Kestrin2Sim.h"

#include "../../../gnss/tests/GnssTestSupport.h"
#include "G2Kestrin2.h"
#include "GPSConfig.h"
#include "GPSPosition.h"
#include "GeoFrame.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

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
    const std::string path = vl::test::BuildDir() + "/kestrin2_sim.nmea";
    std::ofstream(path) << nmea;
    const std::string out = vl::test::RunCommand("gpsdecode -D 2 < '" + path + "' 2>&1", ok);
    std::remove(path.c_str());
    ASSERT_TRUE(ok) << out;
    EXPECT_EQ(out.find("bad checksum"), std::string::npos) << out;
    EXPECT_NE(out.find("\"class\":\"TPV\""), std::string::npos) << out;
}

}   // namespace
