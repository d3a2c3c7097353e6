// The simulator's newer Leica receiver against the newer driver's parser:
// the transformation messages of an RTM reply as RTKLIB's convbin reads
// them and as the driver's decoder takes them, the streamed positions with
// a latency above the tolerance, and the device listing's faults.
#include "GnssSim.h"
#include "LeicaSim.h"

#include "../../../gnss/tests/GnssTestSupport.h"
#include "../../rtcmenc/tests/ConvbinTrace.h"
#include "G2Leica2.h"
#include "GPSConfig.h"
#include "RtcmEncoder.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

using gnsssim::LeicaFault;
using gnsssim::LeicaReceiver;

struct L2SimRig {
    L2SimRig()
    {
        config.GetActiveProfile()->Model = gnsssim::kLeica2TiltModelId;
        config.GetActiveProfile()->Mode = G2Base::KIND_ROVER;
        driver.SetConfig(&config);
        leica::SetPreviousTpvGate(0);
    }
    ~L2SimRig() { driver.StopThreads(); }
    // What the receiver answers the sentence with, handed to the driver.
    std::string Ask(const std::string& body)
    {
        const std::string reply = receiver->Feed(gnsssim::Sentence(body));
        Parse(reply);
        return reply;
    }
    void Parse(const std::string& bytes)
    {
        int verdict = 2;
        driver.ParseData(bytes.data(), int(bytes.size()), verdict);
    }

    gnsstest::ServicesScope scope;
    CGPSConfig config;
    G2Leica2 driver;
    std::shared_ptr<LeicaReceiver> receiver = LeicaReceiver::Newer(gnsssim::kLeica2TiltModelId);
};

// The RTM reply carries the frames after its fifth comma with their length
// in field 5: convbin finds every one of 1021 to 1027 in them (it logs
// "decode_rtcm3: ... type=N" for each frame whose CRC holds), and the
// driver's decoder holds all seven.
TEST(Leica2Sim, TransformationMessagesOfTheRtmReply)
{
    const std::vector<std::uint8_t> frames = rtcmenc::AllTypesFrames();
    L2SimRig rig;
    rig.receiver->SetTransformationMessages(std::string(frames.begin(), frames.end()));
    const std::string reply = rig.Ask("PLEIQ,RTM,0,201,896");
    const std::string head = "$PLEIR,RTM,0,896," + std::to_string(frames.size()) + ",";
    const std::size_t at = reply.find(head);
    ASSERT_NE(at, std::string::npos) << reply.substr(0, 40);
    const std::string payload = reply.substr(at + head.size(), frames.size());
    EXPECT_EQ(payload, std::string(frames.begin(), frames.end()));
    EXPECT_EQ(rig.driver.GetRtcmTransformationMessages()->GetPresence(), 0x7Fu);

    if (std::system("command -v convbin >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "convbin is not installed (Debian rtklib)";
    std::istringstream trace(vl::test::ConvbinScan(payload, "rtcm3", "leica2_convbin"));
    std::vector<int> types;
    for (std::string line; std::getline(trace, line);) {
        const std::size_t decode = line.find("decode_rtcm3:");
        const std::size_t type = decode == std::string::npos ? decode : line.find("type=", decode);
        if (type != std::string::npos)
            types.push_back(std::atoi(line.c_str() + type + 5));
    }
    EXPECT_EQ(types, (std::vector<int>{1021, 1022, 1023, 1024, 1025, 1026, 1027}));
}

// Streamed positions: fixed at the receiver's latency; a latency of 3000 ms
// is refused at the moving tolerance of 1200 ms and kept at the measuring
// one of 5000 ms.
TEST(Leica2Sim, StreamedPositionsAndTheLatencyGate)
{
    L2SimRig rig;
    rig.Ask("PLEIQ,POS,0,4,10,449");
    EXPECT_TRUE(rig.receiver->Streaming());
    const gnsssim::ReceiverState state = gnsssim::DefaultState();
    rig.Parse(rig.receiver->Epoch(state));
    const G2DataPosition& p = rig.driver.GetWorkingData().m_Position;
    EXPECT_EQ(p.m_SolutionType, G2_SOLUTION_FIXED);
    EXPECT_NEAR(p.m_Position.m_Latitude, state.Latitude, 1e-7);
    EXPECT_NEAR(p.m_TiltAngleX, -2.05507, 1e-4);
    rig.receiver->AddFault(LeicaFault::LateLatency);
    rig.Parse(rig.receiver->Epoch(state));
    EXPECT_EQ(rig.driver.GetWorkingData().m_Position.m_SolutionType, G2_SOLUTION_NONE);
    rig.driver.SetDynamics(0, 0);
    leica::SetPreviousTpvGate(0);
    rig.receiver->AddFault(LeicaFault::LateLatency);
    rig.Parse(rig.receiver->Epoch(state));
    EXPECT_EQ(rig.driver.GetWorkingData().m_Position.m_SolutionType, G2_SOLUTION_FIXED);
    // Stopped, the receiver streams nothing more.
    rig.Ask("PLEIS,STP,0,0");
    EXPECT_TRUE(rig.receiver->Epoch(state).empty());
}

// The device listing: three devices, then the refusal that ends it; with
// the endless fault the last device repeats; a refused device setting.
TEST(Leica2Sim, DeviceListingAndItsFaults)
{
    L2SimRig rig;
    EXPECT_NE(rig.Ask("PLEIQ,DPM,0,200,200,201,0").find("Satel M3-TR4"), std::string::npos);
    EXPECT_NE(rig.Ask("PLEIQ,DPM,0,200,200,201,1").find("Cinterion PLS8"), std::string::npos);
    EXPECT_NE(rig.Ask("PLEIQ,DPM,0,200,200,201,1").find("Pac Crest ADL"), std::string::npos);
    EXPECT_NE(rig.Ask("PLEIQ,DPM,0,200,200,201,1").find("ACK,DPM,1"), std::string::npos);
    EXPECT_EQ(rig.driver.GetRadioConfig().m_Devices.GetCount(), 2);
    EXPECT_EQ(rig.driver.GetMobileConfig().m_Devices.GetCount(), 1);
    rig.receiver->AddFault(LeicaFault::EndlessDpm, 2);
    EXPECT_NE(rig.Ask("PLEIQ,DPM,0,200,200,201,1").find("Pac Crest ADL"), std::string::npos);
    EXPECT_NE(rig.Ask("PLEIQ,DPM,0,200,200,201,1").find("Pac Crest ADL"), std::string::npos);
    EXPECT_NE(rig.Ask("PLEIQ,DPM,0,200,200,201,1").find("ACK,DPM,1"), std::string::npos);
    rig.receiver->AddFault(LeicaFault::RejectDpm);
    EXPECT_NE(rig.Ask("PLEIS,DPM,102,Satel M3-TR4,3").find("ACK,DPM,3"), std::string::npos);
    EXPECT_NE(rig.Ask("PLEIS,DPM,102,Satel M3-TR4,3").find("ACK,DPM,0"), std::string::npos);
}

}   // namespace
