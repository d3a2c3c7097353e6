// The simulator's Qelmor receiver as the rover of a receiver end-to-end
// test: on a pseudo-terminal that "COM<n>:" reaches, with the rover profile
// of its model.
#pragma once

#include "GnssSim.h"
#include "GnssSimSetup.h"
#include "QelmorSim.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// Plugs the receiver of the family (with or without its tilt sensor) into
// the simulator and makes the profile "Simulator (Qelmor)" of the model the
// selected rover on COM<com>; the receiver goes to *out.
inline void PlugQelmorRover(gnsssim::Simulator& sim, int com, gnsssim::QelmorReceiver::Family family, bool tilt,
                            unsigned model, std::shared_ptr<gnsssim::QelmorReceiver>* out)
{
    auto receiver = std::make_shared<gnsssim::QelmorReceiver>(family, tilt);
    sim.SetPeripheral(receiver);
    const std::string link = vl::test::DeviceRoot() + "/COM" + std::to_string(com);
    ASSERT_TRUE(sim.StartPty(link));
    ASSERT_TRUE(gnsssim::MapComPort(com, link));
    std::string error;
    ASSERT_TRUE(gnsssim::AddRoverProfile(com, error, model, 9600, gnsssim::kQelmorProfileName)) << error;
    *out = receiver;
}
