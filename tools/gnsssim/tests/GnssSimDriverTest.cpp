// The driver base's rate search against the simulated receiver on a
// pseudo-terminal that "COM3:" reaches: a driver of the NMEA family that
// switches the receiver's rate with the simulator's rate query.
#include "GnssSim.h"
#include "GnssSimSetup.h"

#include "../../../links/tests/LinkTestSupport.h"

#include "G2NMEA.h"
#include "GPSConfig.h"
#include "LinkClock.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class QueryingDriver : public G2NMEA {
public:
    // Only the receiver's answers to its queries judge the command awaiting
    // its reply; its sentences (a GGA answers a listened-to receiver's
    // waiting command) judge none here.
    int ParseData(const char* frame, int length, int& verdict) override
    {
        std::string text(frame, static_cast<std::size_t>(length));
        text.erase(0, text.find_first_not_of("\r\n"));
        if (text.rfind("$PVLSR,", 0) == 0) {
            verdict = text.find(",ACK") != std::string::npos ? VERDICT_ACK : VERDICT_REFUSED;
            return 1;
        }
        int sentenceVerdict = verdict;
        return G2NMEA::ParseData(frame, length, sentenceVerdict);
    }
    int SetBaudRate(int baud) override
    {
        const std::string query = gnsssim::MakeQuery("b", "BAUD," + std::to_string(baud));
        return SendCommand(query.c_str(), 0, 1, 1, 0) == VERDICT_ACK ? 1 : 0;
    }
};

// Baud value 1 finds the receiver at 9600 and switches it to the preferred
// 115200, which is stored; a refused switch stores the 9600 in use; baud
// value 0 with the receiver silent tries every rate and fails. A profile
// rate the receiver does not answer at is followed by the search of the
// others: the rate found replaces it, and a silent receiver leaves it.
TEST(GnssSimDriver, RateSearchAgainstTheReceiver)
{
    struct Case {
        int baudValue;
        bool refuse;
        bool silent;
        int connected;
        int stored;     // the profile's baud value afterwards
        int receiver;   // the receiver's rate afterwards
        int receiverAt = 9600;   // the receiver's rate before
    };
    const Case cases[] = {
        {1, false, false, 1, 115200, 115200},
        {1, true, false, 1, 9600, 9600},
        {0, false, true, 0, 0, 9600},
        {19200, false, false, 1, 38400, 38400, 38400},
        {19200, false, true, 0, 19200, 9600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.baudValue) + (c.refuse ? " refused" : "") + (c.silent ? " silent" : ""));
        gnsssim::ReceiverState state = gnsssim::DefaultState();
        state.Baud = c.receiverAt;
        state.RateHz = 5;
        state.Output = !c.silent;
        gnsssim::Simulator sim(state);
        if (c.refuse)
            sim.AddFault({gnsssim::FaultKind::RefuseBaud, 1, 0, 0});
        const std::string link = vl::test::DeviceRoot() + "/COM3";
        ASSERT_TRUE(sim.StartPty(link));
        ASSERT_TRUE(gnsssim::MapComPort(3, link));

        // A receiver that talks is found by its sentences, after the rates
        // it does not talk at have each waited out their time, ten times
        // faster than real time. A silent receiver answers at no rate: on a
        // clock that stands still each rate's wait for it ends at once, as
        // its time-out would.
        vl::links::ScaledClock scaled {10};
        vl::links::test::ManualClock silent;
        vl::links::LinkClock& clock = c.silent ? static_cast<vl::links::LinkClock&>(silent) : scaled;
        CGPSConfig config;
        config.GetActiveProfile()->Port.Port = 3;
        config.GetActiveProfile()->Port.Baud = c.baudValue;
        config.GetActiveProfile()->Mode = 4;
        config.GetActiveModel()->AutoBaudRate = 115200;
        QueryingDriver driver;
        driver.SetClock(&clock);
        driver.SetConfig(&config);
        EXPECT_EQ(driver.Connect(), c.connected);
        EXPECT_EQ(config.GetActiveProfile()->Port.Baud, c.stored);
        EXPECT_EQ(sim.GetState().Baud, c.receiver);
        if (c.connected == 1) {
            // The port is at the receiver's rate: it talks on.
            const long long epochs = sim.EpochCount();
            EXPECT_TRUE(sim.WaitForEpochs(epochs + 2, std::chrono::milliseconds(3000)));
        } else {
            EXPECT_EQ(sim.GetTranscript().Count('>', "$PVLSQ"), 0) << "nothing is asked of a silent receiver";
        }
        driver.GetPort()->ClosePort();
        driver.StopThreads();
    }
}

} // namespace
