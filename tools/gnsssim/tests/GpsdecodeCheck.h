// A simulator's stream read by gpsd's decoder (Debian gpsd-clients): no
// sentence has a bad checksum and its position report carries the latitude
// the state's GGA printed.
#pragma once

#include "GnssSim.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

inline bool GpsdecodeInstalled()
{
    bool ok = false;
    vl::test::RunCommand("command -v gpsdecode >/dev/null 2>&1", ok);
    return ok;
}

// `file` names the stream's file under the test's device root.
inline void ExpectGpsdecodeReadsFix(const std::string& stream, const gnsssim::ReceiverState& state,
                                    const std::string& file)
{
    const std::string path = vl::test::DeviceRoot() + "/" + file;
    vl::test::WriteHostFile(path, stream);
    bool ok = false;
    const std::string out = vl::test::RunCommand("gpsdecode -D 2 < '" + path + "' 2>&1", ok);
    ASSERT_TRUE(ok) << out;
    EXPECT_EQ(out.find("bad checksum"), std::string::npos) << out;
    const std::size_t tpv = out.find("{\"class\":\"TPV\"");
    ASSERT_NE(tpv, std::string::npos) << out;
    const gnsssim::SentFix sent = gnsssim::FixOf(state);
    char lat[64];
    std::snprintf(lat, sizeof lat, "\"lat\":%.9f,", sent.Latitude);
    EXPECT_NE(out.find(lat, tpv), std::string::npos) << out.substr(tpv, 300);
}
