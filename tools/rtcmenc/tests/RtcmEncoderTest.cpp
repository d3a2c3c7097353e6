// The test encoder of the RTCM transformation messages: RTKLIB's convbin
// finds the same frames with a good CRC-24Q in its output as the decoder,
// and the simulator's set (tools/rtcmenc without options) gives through the
// decoder the grid and heights PROJ gives for the same parameters.
#include "RTCMTransformaitonMessages.h"
#include "RtcmEncoder.h"

#include "ConvbinTrace.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr double kMillimetre = 0.001;

bool EncoderHasTool(const std::string& command)
{
    bool ok = false;
    vl::test::RunCommand(command + " >/dev/null 2>&1", ok);
    return ok;
}

std::string EncoderNum(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

std::string EncoderCart(double a, double b)
{
    return "+proj=cart +a=" + EncoderNum(a) + " +b=" + EncoderNum(b);
}

bool EncoderCct(const std::string& definition, double x, double y, double z, double& ox, double& oy, double& oz)
{
    const std::string command =
        "echo '" + EncoderNum(x) + " " + EncoderNum(y) + " " + EncoderNum(z) + "' | cct -d 10 " + definition;
    bool ok = false;
    const std::string out = vl::test::RunCommand(command, ok);
    return ok && std::sscanf(out.c_str(), "%lf %lf %lf", &ox, &oy, &oz) == 3;
}

void EncoderFeed(CRTCMTransformaitonMessages& messages, const Bytes& bytes)
{
    messages.AddData(bytes.data(), static_cast<int>(bytes.size()));
}

// RTKLIB's convbin, tracing at level 3, logs "decode_rtcm3: ... type=N" for
// every frame whose CRC-24Q holds (it does not decode these types); a
// damaged frame gives "rtcm3 parity error" instead.
TEST(RtcmEncoder, RtklibCountsTheSameFrames)
{
    ASSERT_TRUE(EncoderHasTool("command -v convbin")) << "rtklib (convbin) is missing";
    const Bytes set = rtcmenc::AllTypesFrames();
    Bytes stream = {0x00, 0x11, 0x42};   // noise first
    for (int i = 0; i < 3; ++i)
        stream.insert(stream.end(), set.begin(), set.end());
    stream[3 + 20] ^= 0x01;                 // the first 1021
    stream[3 + set.size() + 300] ^= 0x04;   // a frame of the second set
    std::istringstream trace(vl::test::ConvbinScan(std::string(stream.begin(), stream.end()), "rtcm3", "rtklib"));
    ASSERT_FALSE(trace.str().empty()) << "convbin traced no scan";
    std::vector<int> rtklib;
    int parity = 0;
    for (std::string line; std::getline(trace, line);) {
        const std::size_t at = line.find("decode_rtcm3:");
        const std::size_t type = at == std::string::npos ? at : line.find("type=", at);
        if (type != std::string::npos)
            rtklib.push_back(std::atoi(line.c_str() + type + 5));
        if (line.find("parity error") != std::string::npos)
            ++parity;
    }
    EXPECT_EQ(parity, 2);
    std::vector<int> ours;
    CRTCMTransformaitonMessages messages;
    messages.OnFrame = [&](int type, const BYTE*, int) { ours.push_back(type); };
    for (std::size_t at = 0; at < stream.size(); at += 100)
        messages.AddData(stream.data() + at, static_cast<int>(std::min<std::size_t>(100, stream.size() - at)));
    EXPECT_EQ(ours.size(), 19u);   // 21 frames, 2 damaged
    EXPECT_EQ(ours, rtklib);
    EXPECT_EQ(messages.GetPresence(), 0x7Fu);
}

// The simulator's message set through the whole path: the 1021 datum,
// the 1027 projection and the 1023 heights; the same from PROJ.
TEST(RtcmEncoder, TheSimulatorSetDefinesTheGrid)
{
    ASSERT_TRUE(EncoderHasTool("cct --version")) << "proj-bin (cct) is missing";
    CRTCMTransformaitonMessages messages;
    const RtcmSwitches all;
    EXPECT_FALSE(messages.IsAvailable(all));
    RtcmGrid grid;
    EXPECT_EQ(messages.ConvertToGrid(47.376887, 8.541694, 500.0, all, nullptr, grid), 0);
    EXPECT_EQ(grid.Failure, RtcmFailure::Datum);

    EncoderFeed(messages, rtcmenc::DemoFrames());
    EXPECT_TRUE(messages.IsAvailable(all));
    ASSERT_EQ(messages.ConvertToGrid(47.376887, 8.541694, 500.0, all, nullptr, grid), 1);

    const auto held = messages.Snapshot();
    const RtcmDatumFields& d = held->M1021->m_Fields;
    const RtcmProjectionFields& p = held->M1027->m_Fields;
    const std::string chain =
        "+proj=pipeline +step " + EncoderCart(d.SourceA, d.SourceB) + " +step +proj=helmert +x=" + EncoderNum(d.dX) +
        " +y=" + EncoderNum(d.dY) + " +z=" + EncoderNum(d.dZ) + " +convention=coordinate_frame +step +inv " +
        EncoderCart(d.TargetA, d.TargetB) + " +step +proj=omerc +lat_0=" + EncoderNum(p.Latitude) + " +lonc=" +
        EncoderNum(p.Longitude) + " +alpha=" + EncoderNum(p.Azimuth) + " +k_0=" + EncoderNum(p.Scale / 1e6) + " +x_0=" + EncoderNum(p.Easting) +
        " +y_0=" + EncoderNum(p.Northing) + " +a=" + EncoderNum(d.TargetA) + " +b=" + EncoderNum(d.TargetB);
    double e = 0, n = 0, h = 0;
    ASSERT_TRUE(EncoderCct(chain, 8.541694, 47.376887, 500.0, e, n, h));
    EXPECT_NEAR(grid.Easting, e, kMillimetre);
    EXPECT_NEAR(grid.Northing, n, kMillimetre);
    EXPECT_NEAR(grid.Height, h, kMillimetre);   // height indicator 1
    EXPECT_TRUE(grid.HasUndulation);
    EXPECT_DOUBLE_EQ(grid.Undulation, 49.55);
    EXPECT_DOUBLE_EQ(grid.Elevation, grid.Height - 49.55);
    EXPECT_EQ(grid.Failure, RtcmFailure::None);

    // Without the messages' projection the library gives the grid.
    RtcmSwitches noProjection;
    noProjection.UseProjection = false;
    const RtcmLibraryConversion library = [](double lat, double lon, double& height, double& north, double& east) {
        north = lat * 1000;
        east = lon * 1000;
        height += 1;
        return true;
    };
    ASSERT_EQ(messages.ConvertToGrid(47.376887, 8.541694, 500.0, noProjection, library, grid), 1);
    EXPECT_NEAR(grid.Northing, grid.Latitude * 1000, 1e-9);
    EXPECT_NEAR(grid.Height, h + 1, kMillimetre);

    // Outside the 1023 grid its residual step fails already: the heights
    // are interpolated with the shifts.
    ASSERT_EQ(messages.ConvertToGrid(46.0, 8.541694, 500.0, all, nullptr, grid), 0);
    EXPECT_EQ(grid.Failure, RtcmFailure::HorizontalShift);
    // Without the datum step only the heights are missing there.
    RtcmSwitches projectionAndHeights;
    projectionAndHeights.UseTransformation = false;
    ASSERT_EQ(messages.ConvertToGrid(46.0, 8.541694, 500.0, projectionAndHeights, nullptr, grid), 0);
    EXPECT_EQ(grid.Failure, RtcmFailure::Undulation);
}

} // namespace
