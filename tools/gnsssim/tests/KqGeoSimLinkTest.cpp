// The KQ GEO driver against the simulated receiver on a pseudo-terminal
// that "COM3:" reaches, streaming its sentences before the driver opens the
// port: the connection's first identity request is answered, not asked
// again after its time-out.
#include "GnssSim.h"
#include "GnssSimSetup.h"
#include "KqGeoSim.h"

#include "G2KQGEO.h"
#include "GPSConfig.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(KqGeoSimLink, TheFirstIdentityRequestIsAnswered)
{
    gnsssim::Simulator sim;
    auto receiver = std::make_shared<gnsssim::KqGeoReceiver>(1);
    sim.SetPeripheral(receiver);
    const std::string link = vl::test::DeviceRoot() + "/COM3";
    ASSERT_TRUE(sim.StartPty(link));
    ASSERT_TRUE(gnsssim::MapComPort(3, link));
    // The receiver talks before the port is opened.
    ASSERT_TRUE(sim.WaitForEpochs(1, std::chrono::seconds(10)));
    CGPSConfig config;
    config.GetActiveProfile()->Port.Port = 3;
    config.GetActiveProfile()->Port.Baud = 9600;
    config.GetActiveProfile()->Mode = 4;
    config.GetActiveProfile()->Model = gnsssim::kKqGeoPlainModelId;
    G2KQGEO driver;
    driver.SetConfig(&config);
    EXPECT_EQ(driver.Connect(), 1);
    int identities = 0;
    for (const auto& packet : receiver->Commands())
        identities += packet.Type == 203 ? 1 : 0;
    EXPECT_EQ(identities, 1) << "the identity was asked again";
    EXPECT_EQ(driver.GetHardware().m_GroupB[1], CString(L"KQ-M10"));
    driver.GetPort()->ClosePort();
    driver.StopThreads();
}

} // namespace
