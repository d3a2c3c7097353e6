// The simulator's dollar-sentence receiver on its own: its sentences pass
// gpsd's decoder with good checksums and the position it was given; the
// "$$GI" packets are taken only with their XOR; commands with a wrong
// checksum go unanswered; its faults refuse or silence the next command.
#include "G2XYZ2.h"
#include "GnssSim.h"
#include "GpsdecodeCheck.h"
#include "TestSupport.h"
#include "XyzDollarSim.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

std::string Xyz2SimCommand(const std::string& body) { return gnsssim::Sentence(body); }

TEST(Xyz2DollarSim, EpochPassesGpsdecode)
{
    if (!GpsdecodeInstalled())
        GTEST_SKIP() << "gpsdecode is not installed (Debian gpsd-clients; scripts/setup installs it)";
    gnsssim::XyzDollarReceiver receiver;
    gnsssim::ReceiverState s = gnsssim::DefaultState();
    std::string stream = receiver.Epoch(s);
    gnsssim::Advance(s, 1000);
    stream += receiver.Epoch(s);
    ASSERT_NO_FATAL_FAILURE(ExpectGpsdecodeReadsFix(stream, s, "xyz2.nmea"));
}

TEST(Xyz2DollarSim, PacketsCommandsAndFaults)
{
    gnsssim::XyzDollarReceiver receiver;
    std::string bytes(70000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7);
    std::string packets;
    for (std::size_t at = 0; at < bytes.size(); at += G2XYZ2::kCorrectionChunk) {
        const std::string chunk = bytes.substr(at, G2XYZ2::kCorrectionChunk);
        packets += G2XYZ2::BuildCorrectionPacket(reinterpret_cast<const BYTE*>(chunk.data()), int(chunk.size()));
    }
    // Split anywhere, with a command between the packets.
    EXPECT_EQ(receiver.Feed(packets.substr(0, 100)), "");
    EXPECT_EQ(receiver.Feed(packets.substr(100) + Xyz2SimCommand("YQPZ,1")).rfind("$YQPZ,ok,1,<", 0), 0u);
    EXPECT_TRUE(receiver.Corrections() == bytes);
    std::string bad = G2XYZ2::BuildCorrectionPacket(reinterpret_cast<const BYTE*>("abc"), 3);
    bad[8] = 'x';
    receiver.Feed(bad);
    EXPECT_EQ(receiver.BadPackets(), 1);
    EXPECT_EQ(receiver.Corrections().size(), bytes.size());

    // A wrong checksum: no answer, not taken.
    EXPECT_EQ(receiver.Feed("$YQPZ,1*00\r\n"), "");
    EXPECT_EQ(receiver.Commands().size(), 1u);
    // The rover sentence becomes the rover half; a refusal, then silence.
    EXPECT_EQ(receiver.Feed(Xyz2SimCommand("rtk_rover,1,0,15,99,0,1")), Xyz2SimCommand("rtk_rover,ok"));
    EXPECT_NE(receiver.Feed(Xyz2SimCommand("YQPZ,1")).find("<1:0:15:99:0:1>"), std::string::npos);
    receiver.AddFault(gnsssim::XyzDollarFault::Refuse);
    EXPECT_EQ(receiver.Feed(Xyz2SimCommand("WZDT,1")), Xyz2SimCommand("WZDT,fail"));
    receiver.AddFault(gnsssim::XyzDollarFault::Silence);
    EXPECT_EQ(receiver.Feed(Xyz2SimCommand("WZDT,1")), "");
    EXPECT_EQ(receiver.Feed(Xyz2SimCommand("WZDT,1")), Xyz2SimCommand("WZDT,ok"));
}

} // namespace
