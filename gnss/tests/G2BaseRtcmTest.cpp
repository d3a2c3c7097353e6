// The driver base hands received correction bytes to its RTCM
// transformation-message decoder.
#include "../../coords/tests/RTCMTestFrames.h"
#include "G2Base.h"

#include <gtest/gtest.h>

namespace {

using namespace rtcmtest;

TEST(RTCMDecode, TheDriverFeedsItsMessages)
{
    G2Base driver;
    // A seven-parameter 1021 of system 1 without a shift, then a 1025.
    Raw datum = DatumMessage(false, 1, 1, 0);
    datum[kDX] = Scaled(0.0, 0.001);
    Bytes frames = Message(1021, datum, "", "LOCAL");
    const Bytes tm = Message(1025, Raw{0, 1});
    frames.insert(frames.end(), tm.begin(), tm.end());
    EXPECT_EQ(driver.FeedRtcmTransformationData(frames.data(), static_cast<int>(frames.size())), 1);
    EXPECT_EQ(driver.GetRtcmTransformationMessages()->GetPresence(), DWORD{kRtcm1021 | kRtcm1025});
}

} // namespace
