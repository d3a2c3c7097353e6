// The newer Hemisphere receiver of the simulator as the driver's parser
// reads it: its epoch (block 1 beside the quality sentences and RTKSTAT)
// decoded to the state's fix, its damaged blocks dropped, its "$>" replies
// settling the commands they answer, and the modem behind relay port C
// rising to ready.
#include "../../../gnss/tests/GnssTestSupport.h"
#include "G2Hemisphere2.h"
#include "GPSConfig.h"
#include "GnssSim.h"
#include "Hemisphere2Sim.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class Hs2SimProbe : public G2Hemisphere2 {
public:
    // 0 acknowledged, 1 rejected, -1 no reply, with `pending` waiting.
    int Feed(const std::string& frame, const std::string& pending = std::string())
    {
        std::memset(m_LastCommand, 0, sizeof m_LastCommand);
        const std::string line = pending.empty() ? pending : pending + "\r\n";
        std::memcpy(m_LastCommand, line.data(), line.size());
        m_LastCommandLength = int(line.size());
        int verdict = -1;
        return ParseData(frame.data(), int(frame.size()), verdict) == 1 ? verdict : -1;
    }
    G2Data& Working() { return m_WorkingData; }
};

// The frames of a stream as the port cuts them in frame mode 4096: whole
// "$BIN" blocks and text lines without their line ends.
std::vector<std::string> Hs2Frames(const std::string& bytes)
{
    std::vector<std::string> frames;
    std::size_t at = 0;
    while (at < bytes.size()) {
        if (bytes.compare(at, 4, "$BIN") == 0 && at + 8 <= bytes.size()) {
            const std::size_t n = std::size_t(static_cast<unsigned char>(bytes[at + 6])) |
                                  (std::size_t(static_cast<unsigned char>(bytes[at + 7])) << 8);
            frames.push_back(bytes.substr(at, n + 12));
            at += n + 12;
            continue;
        }
        const std::size_t end = bytes.find("\r\n", at);
        frames.push_back(bytes.substr(at, end - at));
        at = end == std::string::npos ? bytes.size() : end + 2;
    }
    return frames;
}

struct Hs2SimRig {
    Hs2SimRig()
    {
        config.GetActiveProfile()->Model = gnsssim::kHemisphere2ModelId;
        config.GetActiveProfile()->Correction.Mode = 8;
        driver.SetConfig(&config);
    }
    ~Hs2SimRig() { driver.StopThreads(); }
    // The receiver's answer to a command, each frame fed with the command
    // pending; the last verdict given.
    int Exchange(const std::string& command)
    {
        int verdict = -1;
        for (const std::string& frame : Hs2Frames(receiver.Feed(command + "\r\n"))) {
            const int v = driver.Feed(frame, command);
            if (v >= 0)
                verdict = v;
        }
        return verdict;
    }
    gnsstest::ServicesScope scope;
    CGPSConfig config;
    Hs2SimProbe driver;
    gnsssim::Hemisphere2Receiver receiver;
};

TEST(Hemisphere2Sim, EpochDecodesToTheStatesFixAndDamagedBlocksAreDropped)
{
    Hs2SimRig rig;
    for (const char* output :
         {"$JBIN,1,1", "$JASC,GPGGA,1", "$JASC,GPGST,1", "$JASC,GNGSA,1", "$JASC,PSAT,RTKSTAT,1", "$JASC,D1,1"})
        EXPECT_EQ(rig.Exchange(output), 0) << output;
    // The plain prompt settles no satellite-view request: it waits out its
    // time-out.
    EXPECT_EQ(rig.Exchange("$JASC,GPGSV,1"), -1);
    gnsssim::ReceiverState state = gnsssim::DefaultState();
    for (const std::string& frame : Hs2Frames(rig.receiver.Epoch(state)))
        rig.driver.Feed(frame);
    const G2Data& data = rig.driver.Working();
    EXPECT_NEAR(data.m_Position.m_Position.m_Latitude, state.Latitude, 1e-9);
    EXPECT_NEAR(data.m_Position.m_Position.m_Longitude, state.Longitude, 1e-9);
    EXPECT_NEAR(data.m_Position.m_Position.m_Height + rig.config.GetAntennaHeight(1),
                state.Altitude + state.GeoidSeparation, 1e-3);
    EXPECT_EQ(data.m_Position.m_SolutionType, G2_SOLUTION_FIXED);
    EXPECT_NEAR(data.m_Position.m_Position.m_SigmaHeight, 0.021, 1e-9);
    EXPECT_NEAR(data.m_Satellites.m_Hdop, state.Hdop, 1e-9);
    EXPECT_EQ(data.m_Correction.m_LinkStatus, CString(L"FIX"));
    EXPECT_DOUBLE_EQ(data.m_LBand.m_D1, 1545865000.0);
    EXPECT_EQ(rig.driver.GetDroppedBlocks(), 0);

    for (const auto fault : {gnsssim::Hemisphere2Fault::BadBlockSum, gnsssim::Hemisphere2Fault::LongBlock}) {
        rig.receiver.AddFault(fault);
        state.Latitude += 0.001;
        for (const std::string& frame : Hs2Frames(rig.receiver.Epoch(state)))
            if (frame.rfind("$BIN", 0) == 0)
                rig.driver.Feed(frame);
    }
    EXPECT_EQ(rig.driver.GetDroppedBlocks(), 2);
    EXPECT_NEAR(rig.driver.Working().m_Position.m_Position.m_Latitude, gnsssim::DefaultState().Latitude, 1e-9);
}

TEST(Hemisphere2Sim, RepliesAndFaultsSettleTheirCommands)
{
    Hs2SimRig rig;
    EXPECT_EQ(rig.Exchange("$JOFF"), 0);
    EXPECT_EQ(rig.Exchange("$JSHOW,THISPORT"), 0);
    EXPECT_EQ(rig.driver.GetThisPort(), CString(L"PORTA"));
    EXPECT_EQ(rig.Exchange("$JOMS"), 0);
    EXPECT_EQ(rig.driver.Working().m_LBand.m_T7, CString(L"1D 1h 1m 1s"));
    EXPECT_EQ(rig.Exchange("$JLBEAM"), 0);
    EXPECT_EQ(rig.driver.GetBeamCount(), 1);
    EXPECT_EQ(rig.Exchange("$JRELAY,PORTC,$JSD,QUERYCONNECT"), 0);
    EXPECT_EQ(rig.driver.GetStorageConnected(), 1);
    EXPECT_EQ(rig.Exchange("$JRELAY,PORTC,$JRADIO,VERSION"), 0);
    rig.receiver.AddFault(gnsssim::Hemisphere2Fault::UnknownCommand);
    EXPECT_EQ(rig.Exchange("$JNP,7"), 1);
    rig.receiver.AddFault(gnsssim::Hemisphere2Fault::MissingL2);
    EXPECT_EQ(rig.Exchange("$JHP,SEED,1,2,3"), 1);
    rig.receiver.AddFault(gnsssim::Hemisphere2Fault::RtkFailed);
    EXPECT_EQ(rig.Exchange("$JRTK,17"), 1);
    rig.receiver.AddFault(gnsssim::Hemisphere2Fault::Silence);
    EXPECT_EQ(rig.Exchange("$JOFF"), -1);
    EXPECT_EQ(rig.Exchange("$JRTK,17"), 0) << "REMOTE";

    // The modem rises to ready over the polls once powered.
    EXPECT_EQ(rig.Exchange("$JRELAY,PORTC,$POWERSTATE,GSM,ON"), 0);
    std::vector<int> states;
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(rig.Exchange("$JRELAY,PORTC,$GSM,STATUS"), 0);
        states.push_back(rig.driver.GetGsmState());
    }
    EXPECT_EQ(states, (std::vector<int>{8, 16, 23, 23, 23}));
    EXPECT_EQ(rig.Exchange("$JRELAY,PORTC,$GSMCFG,DIRECT,10.0.0.1,9000"), 0);
    EXPECT_EQ(rig.Exchange("$JRELAY,PORTC,$GSM,STATUS"), 0);
    EXPECT_EQ(rig.driver.GetGsmState(), 24);
}

} // namespace
