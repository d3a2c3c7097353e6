// Decoding the RTCM 3 transformation messages 1021 to 1027 from frames
// written field by field: every field at its extreme raw values, the
// utilized-message flags, replacement by system id, framing with the check
// value, short messages, the display texts and readers beside a feeder.
#include "G2Base.h"
#include "RTCMTransformaitonMessages.h"
#include "RtcmEncoder.h"

#include "LangbaseTestSupport.h"
#include "LoadStr.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::int64_t RawMax(int bits, bool isSigned) { return isSigned ? (std::int64_t{1} << (bits - 1)) - 1 : (std::int64_t{1} << bits) - 1; }
constexpr std::int64_t RawMin(int bits, bool isSigned) { return isSigned ? -(std::int64_t{1} << (bits - 1)) : 0; }

void DecodeFeed(CRTCMTransformaitonMessages& messages, const Bytes& bytes)
{
    messages.AddData(bytes.data(), static_cast<int>(bytes.size()));
}

// Every field of 1021/1022 at its highest (high) or lowest raw value.
rtcmenc::Datum DecodeExtremeDatum(bool high)
{
    rtcmenc::Datum d;
    auto u = [high](int bits) { return static_cast<std::uint64_t>(high ? RawMax(bits, false) : 0); };
    auto s = [high](int bits) { return high ? RawMax(bits, true) : RawMin(bits, true); };
    d.Source = high ? std::string(31, '\xFF') : "";
    d.Target = high ? std::string(31, 'z') : "";
    d.SystemId = u(8);
    d.Utilized = u(10);
    d.Plate = u(5);
    d.Indicator = u(4);
    d.Height = u(2);
    d.LatitudeV = s(19);
    d.LongitudeV = s(20);
    d.ExtentLatitude = u(14);
    d.ExtentLongitude = u(14);
    d.dX = d.dY = d.dZ = s(23);
    d.R1 = d.R2 = d.R3 = s(32);
    d.dS = s(25);
    d.XP = d.YP = d.ZP = s(35);
    d.SourceA = d.TargetA = u(24);
    d.SourceB = d.TargetB = u(25);
    d.HorizontalQuality = d.VerticalQuality = u(3);
    return d;
}

TEST(RTCMDecode, EveryDatumFieldAtItsExtremes)
{
    for (bool high : {false, true})
        for (bool is1022 : {false, true}) {
            SCOPED_TRACE(std::string(high ? "high " : "low ") + (is1022 ? "1022" : "1021"));
            CRTCMTransformaitonMessages messages;
            DecodeFeed(messages, rtcmenc::Frame(rtcmenc::DatumBody(DecodeExtremeDatum(high), is1022)));
            const auto held = messages.Snapshot();
            const CRTCM1021* m = is1022 ? held->M1022.get() : held->M1021.get();
            ASSERT_NE(m, nullptr);
            const RtcmDatumFields& f = m->m_Fields;
            auto s = [high](int bits, double scale) { return (high ? RawMax(bits, true) : RawMin(bits, true)) * scale; };
            auto u = [high](int bits, double scale) { return (high ? RawMax(bits, false) : 0) * scale; };
            EXPECT_EQ(f.SourceName, high ? std::wstring(31, L'\xFF') : L"");
            EXPECT_EQ(f.TargetName, high ? std::wstring(31, L'z') : L"");
            EXPECT_EQ(f.SystemId, high ? 255 : 0);
            EXPECT_EQ(f.UtilizedMessages, high ? 0x7C : 0);   // bits 5 to 9 dropped
            EXPECT_EQ(f.PlateNumber, high ? 31 : 0);
            EXPECT_EQ(f.ComputationIndicator, high ? 15 : 0);
            EXPECT_EQ(f.HeightIndicator, high ? 3 : 0);
            EXPECT_DOUBLE_EQ(f.LatitudeV, s(19, 2));
            EXPECT_DOUBLE_EQ(f.LongitudeV, s(20, 2));
            EXPECT_DOUBLE_EQ(f.ExtentLatitudeV, u(14, 2));
            EXPECT_DOUBLE_EQ(f.ExtentLongitudeV, u(14, 2));
            for (double v : {f.dX, f.dY, f.dZ})
                EXPECT_DOUBLE_EQ(v, s(23, 0.001));
            for (double v : {f.R1, f.R2, f.R3})
                EXPECT_DOUBLE_EQ(v, s(32, 0.00002));
            EXPECT_DOUBLE_EQ(f.dS, s(25, 0.00001));
            for (double v : {f.XP, f.YP, f.ZP})
                EXPECT_DOUBLE_EQ(v, is1022 ? s(35, 0.001) : 0.0);
            EXPECT_DOUBLE_EQ(f.SourceA, u(24, 0.001) + 6370000.0);
            EXPECT_DOUBLE_EQ(f.TargetA, u(24, 0.001) + 6370000.0);
            EXPECT_DOUBLE_EQ(f.SourceB, u(25, 0.001) + 6350000.0);
            EXPECT_DOUBLE_EQ(f.TargetB, u(25, 0.001) + 6350000.0);
            EXPECT_EQ(f.HorizontalQuality, high ? 7 : 0);
            EXPECT_EQ(f.VerticalQuality, high ? 7 : 0);
            // Indicator 15 is no transformation; 0 suits 1021 only.
            EXPECT_EQ(messages.GetPresence(), (!high && !is1022) ? DWORD{kRtcm1021} : 0u);
        }
}

TEST(RTCMDecode, EveryResidualFieldAtItsExtremes)
{
    for (bool high : {false, true})
        for (bool is1024 : {false, true}) {
            SCOPED_TRACE(std::string(high ? "high " : "low ") + (is1024 ? "1024" : "1023"));
            auto u = [high](int bits) { return high ? RawMax(bits, false) : 0; };
            auto s = [high](int bits) { return high ? RawMax(bits, true) : RawMin(bits, true); };
            rtcmenc::Residuals r;
            r.SystemId = u(8);
            r.HorizontalShift = r.VerticalShift = u(1);
            r.Origin1 = s(is1024 ? 25 : 21);
            r.Origin2 = is1024 ? u(26) : s(22);
            r.Spacing1 = r.Spacing2 = u(12);
            r.Mean1 = r.Mean2 = s(is1024 ? 10 : 8);
            r.MeanHeight = s(15);
            for (int i = 0; i < 16; ++i) {
                // The top bit alone (raw 256) is -256; 255 is +255.
                r.First[i] = s(9);
                r.Second[i] = (i % 2) ? 255 : -256;
                r.Height[i] = s(9);
            }
            r.HorizontalMethod = r.VerticalMethod = u(2);
            r.HorizontalQuality = r.VerticalQuality = u(3);
            r.Trailing = u(6);
            CRTCMTransformaitonMessages messages;
            DecodeFeed(messages, rtcmenc::Frame(rtcmenc::ResidualBody(r, is1024)));
            const auto held = messages.Snapshot();
            const CRTCM1023* m = is1024 ? held->M1024.get() : held->M1023.get();
            ASSERT_NE(m, nullptr);
            const RtcmResidualFields& f = m->m_Fields;
            const double big = is1024 ? 10 : 0.5, mean = is1024 ? 0.01 : 0.001, fine = is1024 ? 0.001 : 0.00003;
            EXPECT_EQ(f.SystemId, high ? 255 : 0);
            EXPECT_EQ(f.HorizontalShift, high ? 1 : 0);
            EXPECT_EQ(f.VerticalShift, high ? 1 : 0);
            EXPECT_DOUBLE_EQ(f.Origin1, s(is1024 ? 25 : 21) * big);
            EXPECT_DOUBLE_EQ(f.Origin2, (is1024 ? u(26) : s(22)) * big);
            EXPECT_DOUBLE_EQ(f.Spacing1, u(12) * big);
            EXPECT_DOUBLE_EQ(f.Spacing2, u(12) * big);
            EXPECT_DOUBLE_EQ(f.MeanShift1, s(is1024 ? 10 : 8) * mean);
            EXPECT_DOUBLE_EQ(f.MeanShift2, s(is1024 ? 10 : 8) * mean);
            EXPECT_DOUBLE_EQ(f.MeanHeightShift, s(15) * 0.01);
            ASSERT_EQ(f.Residuals1.size(), 16u);
            ASSERT_EQ(f.Residuals2.size(), 16u);
            ASSERT_EQ(f.HeightResiduals.size(), 16u);
            for (int i = 0; i < 16; ++i) {
                EXPECT_DOUBLE_EQ(f.Residuals1[i], s(9) * fine);
                EXPECT_DOUBLE_EQ(f.Residuals2[i], ((i % 2) ? 255 : -256) * fine);
                EXPECT_DOUBLE_EQ(f.HeightResiduals[i], s(9) * 0.001);
            }
            EXPECT_EQ(f.HorizontalMethod, high ? 3 : 0);
            EXPECT_EQ(f.VerticalMethod, high ? 3 : 0);
            EXPECT_EQ(f.HorizontalQuality, high ? 7 : 0);
            EXPECT_EQ(f.VerticalQuality, high ? 7 : 0);
            EXPECT_EQ(f.Trailing, high ? 63 : 0);
            // The grid: x from the second coordinate, y from the first.
            EXPECT_DOUBLE_EQ(m->m_Grid.GetX0(), f.Origin2);
            EXPECT_DOUBLE_EQ(m->m_Grid.GetY0(), f.Origin1);
            EXPECT_DOUBLE_EQ(m->m_Grid.GetDx(), f.Spacing2);
            EXPECT_DOUBLE_EQ(m->m_Grid.GetDy(), f.Spacing1);
            EXPECT_EQ(messages.GetPresence(), is1024 ? DWORD{kRtcm1024} : DWORD{kRtcm1023});
        }
}

TEST(RTCMDecode, EveryProjectionFieldAtItsExtremes)
{
    for (bool high : {false, true})
        for (int message : {1025, 1026, 1027}) {
            SCOPED_TRACE(std::string(high ? "high " : "low ") + std::to_string(message));
            auto u = [high](int bits) { return high ? RawMax(bits, false) : 0; };
            auto s = [high](int bits) { return high ? RawMax(bits, true) : RawMin(bits, true); };
            rtcmenc::Projection p;
            p.SystemId = u(8);
            p.Type = u(6);
            p.Rectification = u(1);
            p.Latitude = s(34);
            p.Longitude = s(35);
            p.Parallel1 = p.Parallel2 = s(34);
            p.Azimuth = u(35);
            p.Skew = s(26);
            p.Scale = u(30);
            p.Easting = u(36);
            p.Northing = s(35);
            CRTCMTransformaitonMessages messages;
            DecodeFeed(messages, rtcmenc::Frame(rtcmenc::ProjectionBody(p, message)));
            const auto held = messages.Snapshot();
            const CRTCM1025* m = message == 1025   ? held->M1025.get()
                                 : message == 1026 ? static_cast<const CRTCM1025*>(held->M1026.get())
                                                   : held->M1027.get();
            ASSERT_NE(m, nullptr);
            const RtcmProjectionFields& f = m->m_Fields;
            EXPECT_EQ(f.SystemId, high ? 255 : 0);
            EXPECT_EQ(f.ProjectionType, high ? 63 : 0);
            EXPECT_EQ(f.Rectification, message == 1027 && high ? 1 : 0);
            EXPECT_DOUBLE_EQ(f.Latitude, s(34) * 1.1e-8);
            EXPECT_DOUBLE_EQ(f.Longitude, s(35) * 1.1e-8);
            EXPECT_DOUBLE_EQ(f.Parallel1, message == 1026 ? s(34) * 1.1e-8 : 0.0);
            EXPECT_DOUBLE_EQ(f.Parallel2, message == 1026 ? s(34) * 1.1e-8 : 0.0);
            EXPECT_DOUBLE_EQ(f.Azimuth, message == 1027 ? u(35) * 1.1e-8 : 0.0);
            EXPECT_DOUBLE_EQ(f.SkewAngle, message == 1027 ? s(26) * 1.1e-8 : 0.0);
            const double scale = message == 1025 ? (u(30) * 0.00001 + 993000.0) * 0.000001
                                 : message == 1027 ? u(30) * 0.00001 + 993000.0
                                                   : 0.0;
            EXPECT_DOUBLE_EQ(f.Scale, scale);
            EXPECT_DOUBLE_EQ(f.Easting, u(36) * 0.001);
            EXPECT_DOUBLE_EQ(f.Northing, s(35) * 0.001);
            EXPECT_EQ(m->m_Valid, 0);   // types 0 and 63 are no projection
            EXPECT_EQ(messages.GetPresence(), 0u);
        }
}

rtcmenc::Datum DecodeHelmertDatum(int systemId, double dX)
{
    rtcmenc::Datum d;
    d.Target = "LOCAL";
    d.SystemId = static_cast<std::uint64_t>(systemId);
    d.Indicator = 1;
    d.dX = rtcmenc::Raw(dX, 0.001);
    d.SourceA = d.TargetA = static_cast<std::uint64_t>(rtcmenc::Raw(6378137.0, 0.001, 6370000.0));
    d.SourceB = d.TargetB = static_cast<std::uint64_t>(rtcmenc::Raw(6356752.314, 0.001, 6350000.0));
    return d;
}

TEST(RTCMDecode, UtilizedIndicatorFiveAnnounces1023And1025)
{
    rtcmenc::Datum d = DecodeHelmertDatum(1, 0.0);
    d.Utilized = 5;
    CRTCMTransformaitonMessages messages;
    DecodeFeed(messages, rtcmenc::Frame(rtcmenc::DatumBody(d, false)));
    EXPECT_EQ(messages.Snapshot()->M1021->m_Fields.UtilizedMessages, kRtcm1023 | kRtcm1025);
    EXPECT_TRUE(messages.IsMessageUtilized(kRtcm1023 | kRtcm1025));
    EXPECT_FALSE(messages.IsMessageUtilized(kRtcm1024));
}

TEST(RTCMDecode, OnlyAnotherSystemIdReplacesAHeldMessage)
{
    CRTCMTransformaitonMessages messages;
    DecodeFeed(messages, rtcmenc::Frame(rtcmenc::DatumBody(DecodeHelmertDatum(1, 10.0), false)));
    DecodeFeed(messages, rtcmenc::Frame(rtcmenc::DatumBody(DecodeHelmertDatum(1, 20.0), false)));
    EXPECT_DOUBLE_EQ(messages.Snapshot()->M1021->m_Fields.dX, 10.0);
    DecodeFeed(messages, rtcmenc::Frame(rtcmenc::DatumBody(DecodeHelmertDatum(2, 30.0), false)));
    EXPECT_DOUBLE_EQ(messages.Snapshot()->M1021->m_Fields.dX, 30.0);

    // An unknown computation indicator with a new id replaces it and stays
    // invalid: the presence bit stays and the datum step fails.
    rtcmenc::Datum odd = DecodeHelmertDatum(3, 40.0);
    odd.Indicator = 2;
    DecodeFeed(messages, rtcmenc::Frame(rtcmenc::DatumBody(odd, false)));
    EXPECT_EQ(messages.GetPresence(), DWORD{kRtcm1021});
    EXPECT_EQ(messages.Snapshot()->M1021->m_Valid, 0);
    double lat = 47, lon = 8, h = 500;
    EXPECT_EQ(messages.ApplyDatum(lat, lon, h), 0);

    messages.Reset();
    EXPECT_EQ(messages.GetPresence(), 0u);
    EXPECT_EQ(messages.Snapshot()->M1021, nullptr);
}

TEST(RTCMDecode, FramingKeepsOnlyWholeFramesWithAGoodCheck)
{
    const Bytes first = rtcmenc::Frame(rtcmenc::DatumBody(DecodeHelmertDatum(1, 10.0), false));
    const Bytes second = rtcmenc::Frame(rtcmenc::DatumBody(DecodeHelmertDatum(2, 20.0), false));
    struct Case {
        const char* name;
        std::vector<Bytes> chunks;
        double dX;   // of the held 1021; 0: none held
        int result;  // of the last AddData
    };
    Bytes two = first;
    two.insert(two.end(), second.begin(), second.end());
    Bytes garbage = {0x00, 0xD3, 0x00, 0x01, 0x17, 0x42};   // a false preamble among the noise
    garbage.insert(garbage.end(), second.begin(), second.end());
    Bytes damaged = second;
    damaged[10] ^= 0x01;   // inside the system id
    // A 0xD3 inside the damaged frame may announce a long frame: the search
    // goes on from the byte after it once that many bytes are held.
    Bytes damagedThenGood = damaged;
    for (int i = 0; i < 8; ++i)
        damagedThenGood.insert(damagedThenGood.end(), first.begin(), first.end());
    const Case cases[] = {
        {"two frames in a chunk", {two}, 20.0, 1},
        {"a split frame", {Bytes(first.begin(), first.begin() + 7), Bytes(first.begin() + 7, first.end())}, 10.0, 1},
        {"half a frame", {Bytes(first.begin(), first.begin() + 7)}, 0.0, 1},
        {"garbage before a frame", {garbage}, 20.0, 0},
        {"a bad check", {damaged}, 0.0, 0},
        {"a bad check, then a frame", {damagedThenGood}, 10.0, 0},
        {"short noise waits", {Bytes{0x01, 0x02}}, 0.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRTCMTransformaitonMessages messages;
        int result = -1;
        for (const Bytes& chunk : c.chunks)
            result = messages.AddData(chunk.data(), static_cast<int>(chunk.size()));
        EXPECT_EQ(result, c.result);
        const auto held = messages.Snapshot();
        if (c.dX == 0.0) {
            EXPECT_EQ(messages.GetPresence(), 0u);
        } else {
            ASSERT_NE(held->M1021, nullptr);
            EXPECT_DOUBLE_EQ(held->M1021->m_Fields.dX, c.dX);
        }
    }

    // A damaged copy of a new system id never replaces the held message.
    CRTCMTransformaitonMessages messages;
    DecodeFeed(messages, first);
    DecodeFeed(messages, damaged);
    EXPECT_DOUBLE_EQ(messages.Snapshot()->M1021->m_Fields.dX, 10.0);
}

TEST(RTCMDecode, AShortMessageIsRefused)
{
    rtcmenc::Datum d = DecodeHelmertDatum(1, 10.0);
    d.Source = "ITRF2014";
    const Bytes body = rtcmenc::DatumBody(d, false);
    CRTCMTransformaitonMessages messages;
    // A body that starts with the message number: fields from bit 12.
    EXPECT_EQ(messages.DecodeMessage(1021, 12, body.data(), static_cast<int>(body.size()) - 1), 0);
    EXPECT_EQ(messages.Snapshot()->M1021, nullptr);
    // The names count: a body cut inside the source name.
    EXPECT_EQ(messages.DecodeMessage(1021, 12, body.data(), 4), 0);
    EXPECT_EQ(messages.Snapshot()->M1021, nullptr);
    EXPECT_EQ(messages.DecodeMessage(1021, 12, body.data(), static_cast<int>(body.size())), 1);
    EXPECT_EQ(messages.GetPresence(), DWORD{kRtcm1021});
    EXPECT_EQ(messages.Snapshot()->M1021->m_Fields.SourceName, L"ITRF2014");
    // Other message numbers are ignored.
    EXPECT_EQ(messages.DecodeMessage(1005, 12, body.data(), 2), 1);

    // A frame whose length leaves out the last field is refused too.
    Bytes cut(body.begin(), body.end() - 1);
    CRTCMTransformaitonMessages framed;
    DecodeFeed(framed, rtcmenc::Frame(cut));
    EXPECT_EQ(framed.GetFrameCount(), 1);
    EXPECT_EQ(framed.Snapshot()->M1021, nullptr);
}

class RTCMDecodeTexts : public LangbaseTest {};

TEST_F(RTCMDecodeTexts, NameTheHeldMessages)
{
    CRTCMTransformaitonMessages messages;
    const std::wstring notReceived = CLoadStr(69810).wstr();
    const std::wstring none = CLoadStr(69809).wstr();
    EXPECT_FALSE(notReceived.empty());
    EXPECT_EQ(messages.GetDatumText(), notReceived);
    EXPECT_EQ(messages.GetProjectionText(), notReceived);

    DecodeFeed(messages, rtcmenc::DemoFrames());   // 1021 (announcing 1023 and 1027), 1023 heights only, 1027
    EXPECT_EQ(messages.GetTargetName(), L"LOCAL BESSEL");
    EXPECT_EQ(messages.GetDatumText(), CLoadStr(69801).wstr() + L" (1021)");
    EXPECT_EQ(messages.GetHorizontalResidualText(), none);
    EXPECT_EQ(messages.GetVerticalResidualText(), CLoadStr(69808).wstr() + L" (1023)");
    EXPECT_EQ(messages.GetProjectionText(), CLoadStr(69807).wstr() + L" (1027)");

    // A datum message announcing nothing: no residuals, no projection.
    CRTCMTransformaitonMessages bare;
    DecodeFeed(bare, rtcmenc::Frame(rtcmenc::DatumBody(DecodeHelmertDatum(1, 0.0), false)));
    EXPECT_EQ(bare.GetHorizontalResidualText(), none);
    EXPECT_EQ(bare.GetProjectionText(), none);
    // A 1025 of type 2 is stored but never named.
    rtcmenc::Projection odd;
    odd.Type = 2;
    DecodeFeed(bare, rtcmenc::Frame(rtcmenc::ProjectionBody(odd, 1025)));
    EXPECT_EQ(bare.GetProjectionText(), none);
}

TEST(RTCMDecode, TheDriverFeedsItsMessages)
{
    G2Base driver;
    const Bytes frames = rtcmenc::DemoFrames();
    EXPECT_EQ(driver.FeedRtcmTransformationData(frames.data(), static_cast<int>(frames.size())), 1);
    EXPECT_EQ(driver.GetRtcmTransformationMessages()->GetPresence(), DWORD{kRtcm1021 | kRtcm1023 | kRtcm1027});
}

// A conversion beside a feeder that keeps replacing the 1021 sees one whole
// message each time: its shift and its target ellipsoid belong together.
TEST(RTCMDecode, AConversionSeesOneWholeMessage)
{
    auto datum = [](int id) {
        rtcmenc::Datum d = DecodeHelmertDatum(id, id == 1 ? 100.0 : -100.0);
        d.Height = 1;
        d.TargetA = static_cast<std::uint64_t>(rtcmenc::Raw(id == 1 ? 6378137.0 : 6377397.155, 0.001, 6370000.0));
        d.TargetB = static_cast<std::uint64_t>(rtcmenc::Raw(id == 1 ? 6356752.314 : 6356078.963, 0.001, 6350000.0));
        return rtcmenc::Frame(rtcmenc::DatumBody(d, false));
    };
    const Bytes one = datum(1), two = datum(2);
    CRTCMTransformaitonMessages messages;
    DecodeFeed(messages, one);
    double expected[2][3];
    for (int id = 0; id < 2; ++id) {
        CRTCMTransformaitonMessages alone;
        DecodeFeed(alone, id == 0 ? one : two);
        expected[id][0] = 47.0, expected[id][1] = 8.0, expected[id][2] = 500.0;
        ASSERT_EQ(alone.ApplyDatum(expected[id][0], expected[id][1], expected[id][2]), 1);
    }
    std::atomic<bool> stop{false};
    std::thread feeder([&] {
        for (int i = 0; i < 400; ++i)
            DecodeFeed(messages, (i % 2) ? one : two);
        stop = true;
    });
    int mixed = 0, converted = 0;
    while (!stop || converted == 0) {
        double lat = 47.0, lon = 8.0, h = 500.0;
        if (messages.ApplyDatum(lat, lon, h) != 1) {
            ++mixed;
            continue;
        }
        ++converted;
        const bool first = lat == expected[0][0] && lon == expected[0][1] && h == expected[0][2];
        const bool second = lat == expected[1][0] && lon == expected[1][1] && h == expected[1][2];
        if (!first && !second)
            ++mixed;
    }
    feeder.join();
    EXPECT_EQ(mixed, 0);
}

// RTKLIB's convbin, tracing at level 3, logs "decode_rtcm3: ... type=N"
// for every frame whose CRC-24Q holds (it does not decode these types): it
// must find the same frames in the encoder's output, damaged frames and
// noise included, as the decoder does.
TEST(RTCMDecode, RtklibCountsTheSameFrames)
{
    bool ok = false;
    vl::test::RunCommand("command -v convbin >/dev/null 2>&1", ok);
    ASSERT_TRUE(ok) << "rtklib (convbin) is missing";
    const Bytes set = rtcmenc::AllTypesFrames();
    Bytes stream = {0x00, 0x11, 0x42};
    for (int i = 0; i < 3; ++i)
        stream.insert(stream.end(), set.begin(), set.end());
    stream[3 + 20] ^= 0x01;               // the first 1021
    stream[3 + set.size() + 300] ^= 0x04;   // a frame of the second set
    const std::string dir = vl::test::DeviceRoot() + "/rtklib";
    std::filesystem::create_directories(dir);
    vl::test::WriteHostFile(dir + "/stream.rtcm3", std::string(stream.begin(), stream.end()));
    // convbin may end badly on a stream without observations; its trace is
    // written by then.
    vl::test::RunCommand("cd " + dir + " && rm -f convbin.trace && convbin -r rtcm3 -trace 3 -d " + dir +
                             " stream.rtcm3 >/dev/null 2>&1",
                         ok);
    std::ifstream trace(dir + "/convbin.trace");
    ASSERT_TRUE(trace) << "convbin wrote no trace";
    std::vector<int> rtklib;
    for (std::string line; std::getline(trace, line);) {
        const std::size_t at = line.find("decode_rtcm3:");
        const std::size_t type = line.find("type=", at == std::string::npos ? line.size() : at);
        if (at != std::string::npos && type != std::string::npos)
            rtklib.push_back(std::atoi(line.c_str() + type + 5));
    }
    std::vector<int> ours;
    CRTCMTransformaitonMessages messages;
    messages.OnFrame = [&](int type, const BYTE*, int) { ours.push_back(type); };
    for (std::size_t at = 0; at < stream.size(); at += 100)
        messages.AddData(stream.data() + at, static_cast<int>(std::min<std::size_t>(100, stream.size() - at)));
    EXPECT_EQ(ours.size(), 19u);   // 21 frames, 2 damaged
    EXPECT_EQ(ours, rtklib);
}

} // namespace
