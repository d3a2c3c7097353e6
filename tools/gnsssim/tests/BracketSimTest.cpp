// The bracket-command receivers of the simulator as the drivers' parser
// reads them: the epoch's records cut by the port's bracket frame mode and
// decoded to the state's fix, the damaged ones dropped, the replies
// settling the commands they answer, and "[PACKB]" packets decoded back
// to the driver's correction bytes with every check.
#include "../../../gnss/tests/GnssTestSupport.h"
#include "BracketSim.h"
#include "FrameDelimiter.h"
#include "G2Geozone.h"
#include "G2Orvent.h"
#include "GPSConfig.h"
#include "GnssSim.h"
#include "GnssSimSetup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

template <class Driver> class BsProbe : public Driver {
public:
    // 0 acknowledged, 1 rejected, -1 no reply, with `pending` waiting.
    int Feed(const std::string& frame, const std::string& pending = std::string())
    {
        std::memset(this->m_LastCommand, 0, sizeof this->m_LastCommand);
        const std::string line = pending.empty() ? pending : pending + "\r\n";
        std::memcpy(this->m_LastCommand, line.data(), line.size());
        this->m_LastCommandLength = int(line.size());
        int verdict = -1;
        return this->ParseData(frame.data(), int(frame.size()), verdict) == 1 ? verdict : -1;
    }
    G2Data& Working() { return this->m_WorkingData; }
};

// The frames of a stream as the port cuts them in mode 256 with LF.
std::vector<std::string> BsFrames(const std::string& bytes)
{
    vl::links::PartialFrame frame;
    vl::links::Terminators lf;
    lf.chars[0] = '\n';
    std::vector<std::string> frames;
    for (unsigned char b : bytes)
        if (vl::links::DelimitByte(vl::links::kModeBracket, b, frame, lf)) {
            frames.emplace_back(reinterpret_cast<const char*>(frame.data), std::size_t(frame.length));
            frame.Clear();
        }
    return frames;
}

template <class Driver> struct BsRig {
    explicit BsRig(gnsssim::BracketReceiver::Family family, unsigned model)
        : receiver(family, model)
    {
        config.GetActiveProfile()->Model = model;
        config.GetActiveProfile()->Correction.Mode = 2;
        config.GetActiveProfile()->Correction.Message = 2;
        driver.SetConfig(&config);
    }
    // The receiver's answer to a command, each frame parsed; the last
    // verdict.
    int Ask(const std::string& command)
    {
        int verdict = -1;
        for (const std::string& frame : BsFrames(receiver.Feed(command + "\r\n"))) {
            const int v = driver.Feed(frame, command);
            if (v >= 0)
                verdict = v;
        }
        return verdict;
    }
    gnsstest::ServicesScope scope;
    CGPSConfig config;
    BsProbe<Driver> driver;
    gnsssim::BracketReceiver receiver;
};

TEST(BracketSim, EpochRecordsDecodeToTheStateAndFaultsAreDropped)
{
    for (auto family : {gnsssim::BracketReceiver::Family::Geozone, gnsssim::BracketReceiver::Family::Orvent}) {
        BsRig<G2Orvent> orvent(family, gnsssim::kOrventModelId);
        BsRig<G2Geozone> geozone(family, gnsssim::kGeozoneModelId);
        const bool isGeozone = family == gnsssim::BracketReceiver::Family::Geozone;
        auto ask = [&](const std::string& c) { return isGeozone ? geozone.Ask(c) : orvent.Ask(c); };
        auto& receiver = isGeozone ? geozone.receiver : orvent.receiver;
        auto& working = isGeozone ? geozone.driver.Working() : orvent.driver.Working();
        // "[OK]" and "[??]" only once asked for.
        EXPECT_EQ(ask("[DATUM]WGS84"), -1);
        ask("[OUTPUT]OK,ONCHANGE");
        ask("[OUTPUT]??,ONCHANGE");
        EXPECT_EQ(ask("[DATUM]WGS84"), 0);
        EXPECT_EQ(ask("[NOSUCH]"), 1);
        EXPECT_EQ(ask("[PING]"), 0);
        EXPECT_EQ(ask("[OUTPUT]PVT1B,ONTIME,1,"), 0);
        EXPECT_EQ(ask("[OUTPUT]CHNLSTATUS1B,ONTIME,1,"), 0);
        ASSERT_TRUE(receiver.OutputOn("PVT1B"));

        gnsssim::ReceiverState state = gnsssim::DefaultState();
        receiver.AddFault(gnsssim::BracketFault::LfInRecord);
        const std::string epoch = receiver.Epoch(state);
        const auto frames = BsFrames(epoch);
        ASSERT_EQ(frames.size(), 2u) << "a record with LF in it stays whole";
        for (const std::string& frame : frames)
            isGeozone ? geozone.driver.Feed(frame) : orvent.driver.Feed(frame);
        const G2DataPosition& pos = working.m_Position;
        EXPECT_NEAR(pos.m_Position.m_Latitude, state.Latitude, 1e-7);
        EXPECT_NEAR(pos.m_Position.m_Longitude, state.Longitude, 1e-7);
        EXPECT_NEAR(pos.m_Position.m_Height, state.Altitude + state.GeoidSeparation, 1e-3);
        EXPECT_EQ(pos.m_SolutionType, G2_SOLUTION_FLOAT);
        EXPECT_GT(working.m_Satellites.GetCount(), 8);

        // A bad CRC and a length past the frame are dropped; the next record
        // is read in step.
        receiver.AddFault(gnsssim::BracketFault::BadCrc);
        receiver.AddFault(gnsssim::BracketFault::LongLength);
        state.Latitude += 0.001;
        // The damaged epoch (it takes both faults) follows a sound one; the
        // epochs are made one after the other, as the order in which the
        // operands of a sum are evaluated is not fixed.
        const std::string damagedEpoch = receiver.Epoch(state);
        const std::string soundEpoch = receiver.Epoch(state);
        const auto damaged = BsFrames(soundEpoch + damagedEpoch);
        int taken = 0;
        for (const std::string& frame : damaged) {
            BracketRecord r;
            taken += SplitBracketRecord(reinterpret_cast<const unsigned char*>(frame.data()), int(frame.size()), r) ==
                     BRACKET_RECORD;
        }
        EXPECT_EQ(taken, 2) << "two damaged records of four";
    }
}

// The service status record says "Locked" until the state loses the lock
// (the script's "lose-lock"), then that the signal is searched for, in
// both families' layouts.
TEST(BracketSim, ServiceStatusFollowsTheStatesLock)
{
    for (auto family : {gnsssim::BracketReceiver::Family::Geozone, gnsssim::BracketReceiver::Family::Orvent}) {
        const bool isGeozone = family == gnsssim::BracketReceiver::Family::Geozone;
        BsRig<G2Orvent> orvent(family, gnsssim::kOrventModelId);
        BsRig<G2Geozone> geozone(family, gnsssim::kGeozoneModelId);
        auto& receiver = isGeozone ? geozone.receiver : orvent.receiver;
        auto& working = isGeozone ? geozone.driver.Working() : orvent.driver.Working();
        isGeozone ? geozone.Ask("[OUTPUT]CXSTATUS1B,ONTIME,1,") : orvent.Ask("[OUTPUT]CXSTATUS1B,ONTIME,1,");
        gnsssim::ReceiverState state = gnsssim::DefaultState();
        for (const bool locked : {true, false}) {
            state.ServiceLock = locked;
            const auto frames = BsFrames(receiver.Epoch(state));
            ASSERT_EQ(frames.size(), 1u);
            isGeozone ? geozone.driver.Feed(frames[0]) : orvent.driver.Feed(frames[0]);
            EXPECT_EQ(working.m_LBand.m_T10, CString(locked ? L"Locked" : L"Signal Detection")) << isGeozone;
        }
    }
}

TEST(BracketSim, PacketsDecodeToTheDriversBytes)
{
    BsRig<G2Orvent> rig(gnsssim::BracketReceiver::Family::Orvent, gnsssim::kOrventModelId);
    std::string rtcm;
    for (int i = 0; i < 1234; ++i)
        rtcm += char((i * 7) & 0xFF);
    rtcm[5] = '\n';
    std::string wire;
    BuildBracketPackets(reinterpret_cast<const unsigned char*>(rtcm.data()), rtcm.size(), 3,
                        [&](const char* p, int n) { wire.append(p, std::size_t(n)); });
    rig.receiver.Feed(wire.substr(0, 300));
    rig.receiver.Feed(wire.substr(300));
    EXPECT_EQ(rig.receiver.Corrections(), rtcm);
    EXPECT_EQ(rig.receiver.RefusedPackets(), 0);
    EXPECT_EQ(rig.receiver.LastPacketCode(), 3);
    // A damaged CRC and a wrong complement are refused.
    std::string bad = wire.substr(0, 505);
    bad[500] = bad[500] == '0' ? '1' : '0';
    std::string badComplement = wire.substr(0, 505);
    badComplement[9] ^= 1;
    rig.receiver.Feed(bad + badComplement);
    EXPECT_EQ(rig.receiver.RefusedPackets(), 2);
    EXPECT_EQ(rig.receiver.Corrections(), rtcm);
}

} // namespace
