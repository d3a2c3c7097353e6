// Decoding the RTCM 3 transformation messages 1021 to 1027 from frames
// written field by field: every field at its extreme raw values, the
// utilized-message flags, replacement by system id, framing with the check
// value, short messages, the display texts and readers beside a feeder.
#include "RTCMTransformaitonMessages.h"
#include "RTCMTestFrames.h"

#include "LangbaseTestSupport.h"
#include "LoadStr.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace rtcmtest;

// For 9 signed bits the range is -256 to 255, for 8 unsigned bits 0 to 255. The shift is done on
// 64 bits because some fields are 35 or 36 bits wide, too many for an int.
constexpr std::int64_t RawMax(int bits, bool isSigned) { return isSigned ? (std::int64_t{1} << (bits - 1)) - 1 : (std::int64_t{1} << bits) - 1; }
constexpr std::int64_t RawMin(int bits, bool isSigned) { return isSigned ? -(std::int64_t{1} << (bits - 1)) : 0; }

// Every field of a message at its highest (high) or lowest raw value.
Raw Extremes(int message, bool high)
{
    // A negative width marks a signed field, so the sign selects the range and the absolute value
    // gives the number of bits.
    Raw raw;
    for (int width : Widths(message))
        raw.push_back(high ? RawMax(std::abs(width), width < 0) : RawMin(std::abs(width), width < 0));
    return raw;
}

// Feeds a 1021 and a 1022 with every field at one end of its range and compares each decoded field
// with raw value times resolution. A wrong width, sign or scale in the decoder shows up in one of
// the two runs.
TEST(RTCMDecode, EveryDatumFieldAtItsExtremes)
{
    for (bool high : {false, true})
        for (bool is1022 : {false, true}) {
            SCOPED_TRACE(std::string(high ? "high " : "low ") + (is1022 ? "1022" : "1021"));
            CRTCMTransformaitonMessages messages;
            Feed(messages, Message(is1022 ? 1022 : 1021, Extremes(is1022 ? 1022 : 1021, high),
                                   high ? std::string(31, '\xFF') : "", high ? std::string(31, 'z') : ""));
            const auto held = messages.Snapshot();
            const CRTCM1021* m = is1022 ? held->M1022.get() : held->M1021.get();
            ASSERT_NE(m, nullptr);
            const RtcmDatumFields& f = m->m_Fields;
            // Expected value of a signed field in this run: the highest or lowest raw number of
            // that width times its resolution. The next helper does the same for unsigned fields,
            // whose lowest value is 0.
            auto s = [high](int bits, double scale) { return (high ? RawMax(bits, true) : RawMin(bits, true)) * scale; };
            auto u = [high](int bits, double scale) { return (high ? RawMax(bits, false) : 0) * scale; };
            // Character 0xFF must become the wide character 255. A plain char may be signed, and
            // widening it directly would then give a different value.
            EXPECT_EQ(f.SourceName, high ? std::wstring(31, L'\xFF') : L"");
            EXPECT_EQ(f.TargetName, high ? std::wstring(31, L'z') : L"");
            EXPECT_EQ(f.SystemId, high ? 255 : 0);
            // The five low bits, 0x1F, come out two places higher: 0x1F shifted left by 2 is 0x7C.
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
            // A 1021 has no rotation point, so these fields must read 0 there and not keep bits of
            // a neighbouring field.
            for (double v : {f.XP, f.YP, f.ZP})
                EXPECT_DOUBLE_EQ(v, is1022 ? s(35, 0.001) : 0.0);
            // The axes are sent as millimetres above an offset. The highest 24-bit value gives
            // 16777.215 + 6370000 = 6386777.215 m.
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
            const int message = is1024 ? 1024 : 1023;
            // All fields at one end of their range. The loop below then replaces the second
            // residual of each grid point by alternating extremes, so that neighbouring points
            // carry different values and an exchange between them would show.
            Raw r = Extremes(message, high);
            for (int i = 0; i < 16; ++i)   // the top bit alone (raw 256) is -256; 255 is +255
                r[ResidualAt(i, 1)] = (i % 2) ? 255 : 256;
            CRTCMTransformaitonMessages messages;
            Feed(messages, Message(message, r));
            const auto held = messages.Snapshot();
            const CRTCM1023* m = is1024 ? held->M1024.get() : held->M1023.get();
            ASSERT_NE(m, nullptr);
            const RtcmResidualFields& f = m->m_Fields;
            // Resolutions of the origin and spacing, of the mean shifts and of the residuals. A
            // 1023 counts in arc seconds, a 1024 in metres. The height fields use the same steps
            // in both.
            const double big = is1024 ? 10 : 0.5, mean = is1024 ? 0.01 : 0.001, fine = is1024 ? 0.001 : 0.00003;
            EXPECT_EQ(f.SystemId, high ? 255 : 0);
            EXPECT_EQ(f.HorizontalShift, high ? 1 : 0);
            EXPECT_EQ(f.VerticalShift, high ? 1 : 0);
            EXPECT_DOUBLE_EQ(f.Origin1, s(is1024 ? 25 : 21) * big);
            // The second coordinate is signed in a 1023, where it is a longitude and may be west,
            // and unsigned in a 1024.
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
            // Presence does not depend on usable contents: the bit is set for a spacing of 0 in
            // the low run and for method 3 in the high run, which the residual step refuses.
            EXPECT_EQ(messages.GetPresence(), is1024 ? DWORD{kRtcm1024} : DWORD{kRtcm1023});
        }
}

// The three messages decode into one field structure. A field that a message does not carry must
// read 0, which is why many expected values below depend on the message number.
TEST(RTCMDecode, EveryProjectionFieldAtItsExtremes)
{
    for (bool high : {false, true})
        for (int message : {1025, 1026, 1027}) {
            SCOPED_TRACE(std::string(high ? "high " : "low ") + std::to_string(message));
            auto u = [high](int bits) { return high ? RawMax(bits, false) : 0; };
            auto s = [high](int bits) { return high ? RawMax(bits, true) : RawMin(bits, true); };
            CRTCMTransformaitonMessages messages;
            Feed(messages, Message(message, Extremes(message, high)));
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
            // The azimuth is unsigned over 35 bits, while the skew angle is signed over 26, so in
            // the low run one is 0 and the other negative.
            EXPECT_DOUBLE_EQ(f.Azimuth, message == 1027 ? u(35) * 1.1e-8 : 0.0);
            EXPECT_DOUBLE_EQ(f.SkewAngle, message == 1027 ? s(26) * 1.1e-8 : 0.0);
            // A 1025 stores the factor itself, a 1027 keeps millionths, and a 1026 has no scale.
            // The highest raw value makes 10737.41823 + 993000 millionths, a factor of
            // 1.00373741823 in a 1025.
            const double scale = message == 1025 ? (u(30) * 0.00001 + 993000.0) * 0.000001
                                 : message == 1027 ? u(30) * 0.00001 + 993000.0
                                                   : 0.0;
            EXPECT_DOUBLE_EQ(f.Scale, scale);
            EXPECT_DOUBLE_EQ(f.Easting, u(36) * 0.001);
            EXPECT_DOUBLE_EQ(f.Northing, s(35) * 0.001);
            // The message is held all the same, since m was not null. Validity is a separate mark
            // on it.
            EXPECT_EQ(m->m_Valid, 0);   // types 0 and 63 are no projection
            EXPECT_EQ(messages.GetPresence(), 0u);
        }
}

// A seven-parameter 1021 with the given id and X shift.
Bytes HelmertFrame(int systemId, double dX, const std::string& target = "LOCAL", int indicator = 1)
{
    // The tests below recognise the held message by its X shift, so each frame gets its own value.
    // Indicator 1 is valid for a 1021, and another one makes a frame that decodes but cannot be
    // applied.
    Raw raw = DatumMessage(false, systemId, indicator, 0);
    raw[kDX] = Scaled(dX, 0.001);
    return Message(1021, raw, "", target);
}

TEST(RTCMDecode, UtilizedIndicatorFiveAnnounces1023And1025)
{
    Raw raw = DatumMessage(false, 1, 1, 0);
    // Five is binary 101: bit 0 stands for the 1023 and bit 2 for the 1025. Bit 1, for the 1024,
    // stays clear.
    raw[kUtilized] = 5;
    CRTCMTransformaitonMessages messages;
    Feed(messages, Message(1021, raw));
    EXPECT_EQ(messages.Snapshot()->M1021->m_Fields.UtilizedMessages, kRtcm1023 | kRtcm1025);
    EXPECT_TRUE(messages.IsMessageUtilized(kRtcm1023 | kRtcm1025));
    EXPECT_FALSE(messages.IsMessageUtilized(kRtcm1024));
}

// Follows one object through a repeated id, a new id, an invalid message and a reset. The steps
// depend on each other, because whether a frame is taken depends on the id held at that moment.
TEST(RTCMDecode, OnlyAnotherSystemIdReplacesAHeldMessage)
{
    CRTCMTransformaitonMessages messages;
    Feed(messages, HelmertFrame(1, 10.0));
    Feed(messages, HelmertFrame(1, 20.0));
    // The second frame has id 1 again, so its 20 m are ignored although its check value is good.
    EXPECT_DOUBLE_EQ(messages.Snapshot()->M1021->m_Fields.dX, 10.0);
    Feed(messages, HelmertFrame(2, 30.0));
    EXPECT_DOUBLE_EQ(messages.Snapshot()->M1021->m_Fields.dX, 30.0);

    // An unknown computation indicator with a new id replaces it and stays
    // invalid: the presence bit stays and the datum step fails.
    const Bytes odd = HelmertFrame(3, 40.0, "LOCAL", 2);
    Feed(messages, odd);
    // Here the bit was set by the valid messages before. An invalid message does not clear it,
    // whereas one that arrives first does not set it. A presence bit is therefore no proof that
    // the datum step will work.
    EXPECT_EQ(messages.GetPresence(), DWORD{kRtcm1021});
    EXPECT_EQ(messages.Snapshot()->M1021->m_Valid, 0);
    double lat = 47, lon = 8, h = 500;
    // The step fails with the invalid message and does not go back to the 1021 with id 2 that it
    // replaced.
    EXPECT_EQ(messages.ApplyDatum(lat, lon, h), 0);

    // The reset also forgets the id. Without it, the same frame with id 3 would be ignored as a
    // repetition.
    messages.Reset();
    EXPECT_EQ(messages.GetPresence(), 0u);
    EXPECT_EQ(messages.Snapshot()->M1021, nullptr);
    // After a reset the same frame is taken again.
    Feed(messages, odd);
    EXPECT_EQ(messages.Snapshot()->M1021->m_Fields.SystemId, 3);
}

TEST(RTCMDecode, FramingKeepsOnlyWholeFramesWithAGoodCheck)
{
    // The ids differ, so when both frames arrive in one chunk the second replaces the first and
    // the held shift is 20.
    const Bytes first = HelmertFrame(1, 10.0);
    const Bytes second = HelmertFrame(2, 20.0);
    struct Case {
        const char* name;
        std::vector<Bytes> chunks;
        double dX;   // of the held 1021; 0: none held
        // AddData answers 1 when the bytes formed good frames or the start of one, and 0 when some
        // had to be skipped, even if a good frame followed and was taken.
        int result;  // of the last AddData
    };
    Bytes two = first;
    two.insert(two.end(), second.begin(), second.end());
    // The false preamble announces a body of one byte, a frame of 3 + 1 + 3 = 7 bytes. Five of
    // them are noise and two already belong to the real frame. Dropping all seven after the failed
    // check would lose that frame.
    Bytes garbage = {0x00, 0xD3, 0x00, 0x01, 0x17, 0x42};   // a false preamble among the noise
    garbage.insert(garbage.end(), second.begin(), second.end());
    Bytes damaged = second;
    // Byte 10 is byte 7 of the body, behind the three header bytes. Its lowest bit is the second
    // highest of the system id, so id 2 would read as 66, a new id that would replace a held
    // message if the check value were not compared.
    damaged[10] ^= 0x01;   // inside the system id
    // A 0xD3 inside the damaged frame may announce a long frame: the search
    // goes on from the byte after it once that many bytes are held.
    Bytes damagedThenGood = damaged;
    // The copies share id 1, so the first one found is kept and the others change nothing. Their
    // number only provides enough bytes.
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
        // Chunks go into the same object one after the other, since a split frame has to be joined
        // across calls. Only the last answer is kept.
        for (const Bytes& chunk : c.chunks)
            result = messages.AddData(chunk.data(), static_cast<int>(chunk.size()));
        EXPECT_EQ(result, c.result);
        const auto held = messages.Snapshot();
        // 0 marks the cases where nothing may be held. No frame here has a shift of 0, so the two
        // meanings cannot clash.
        if (c.dX == 0.0) {
            EXPECT_EQ(messages.GetPresence(), 0u);
        } else {
            ASSERT_NE(held->M1021, nullptr);
            EXPECT_DOUBLE_EQ(held->M1021->m_Fields.dX, c.dX);
        }
    }

    // A damaged copy of a new system id never replaces the held message.
    CRTCMTransformaitonMessages messages;
    Feed(messages, first);
    Feed(messages, damaged);
    EXPECT_DOUBLE_EQ(messages.Snapshot()->M1021->m_Fields.dX, 10.0);
}

TEST(RTCMDecode, AShortMessageIsRefused)
{
    // The bare message without header and check value, as DecodeMessage takes it.
    const Bytes body = Body(1021, DatumMessage(false, 1, 1, 0), "ITRF2014", "LOCAL");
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
    // Frame builds the header and check value for the shortened body, so the framing accepts it.
    // The count of 1 below shows that the frame arrived and that the decoding refused it.
    Feed(framed, Frame(cut));
    EXPECT_EQ(framed.GetFrameCount(), 1);
    EXPECT_EQ(framed.Snapshot()->M1021, nullptr);
}

// These tests look up their expected texts with CLoadStr, which is why they have a fixture of
// their own.
class RTCMDecodeTexts : public LangbaseTest {};

TEST_F(RTCMDecodeTexts, NameTheHeldMessages)
{
    CRTCMTransformaitonMessages messages;
    const std::wstring notReceived = CLoadStr(69810).wstr();
    const std::wstring none = CLoadStr(16646).wstr();
    // Guards the comparisons that follow: if the texts were not loaded, empty strings would be
    // compared with empty strings and pass.
    EXPECT_FALSE(notReceived.empty());
    EXPECT_EQ(messages.GetDatumText(), notReceived);
    EXPECT_EQ(messages.GetProjectionText(), notReceived);

    // A 1021 announcing 1023 and 1027, a 1023 with heights only, a 1027.
    Raw datum = DatumMessage(false, 7, 1, 1);
    // Bit 0 announces the 1023 and bit 4 the 1027, which are the two messages fed below.
    datum[kUtilized] = 0x01 | 0x10;
    Raw grid(ResidualWidths(false).size(), 0);
    // Only the height flag is set. The same 1023 must then be named for the vertical residuals
    // while the horizontal text says that there are none.
    grid[kVerticalShift] = 1;
    Raw oblique(ProjectionWidths(1027).size(), 0);
    oblique[1] = 7;   // projection type
    Feed(messages, Message(1021, datum, "ETRF89", "LOCAL BESSEL"));
    Feed(messages, Message(1023, grid));
    Feed(messages, Message(1027, oblique));
    EXPECT_EQ(messages.GetTargetName(), L"LOCAL BESSEL");
    // The expected text is the name from the string table followed by the number of the message
    // that supplies it.
    EXPECT_EQ(messages.GetDatumText(), CLoadStr(69801).wstr() + L" (1021)");
    EXPECT_EQ(messages.GetHorizontalResidualText(), none);
    EXPECT_EQ(messages.GetVerticalResidualText(), CLoadStr(16645).wstr() + L" (1023)");
    EXPECT_EQ(messages.GetProjectionText(), CLoadStr(69807).wstr() + L" (1027)");

    // A datum message announcing nothing: no residuals, no projection.
    CRTCMTransformaitonMessages bare;
    Feed(bare, HelmertFrame(1, 0.0));
    // Once a datum message is held, a message it does not announce is reported as none. Before
    // that, the datum and projection texts say that nothing was received.
    EXPECT_EQ(bare.GetHorizontalResidualText(), none);
    EXPECT_EQ(bare.GetProjectionText(), none);
    // A 1025 of type 2 is stored but never named.
    Feed(bare, Message(1025, Raw{0, 2}));
    EXPECT_EQ(bare.GetProjectionText(), none);
}

// A conversion beside a feeder that keeps replacing the 1021 sees one whole
// message each time: its shift and its target ellipsoid belong together.
TEST(RTCMDecode, AConversionSeesOneWholeMessage)
{
    // The two frames differ in the sign of the shift and in the target ellipsoid. The shift of one
    // combined with the axes of the other would give a third position, which the loop below
    // recognises.
    auto datum = [](int id) {
        Raw raw = id == 1 ? DatumMessage(false, 1, 1, 1) : DatumMessage(false, 2, 1, 1, 6377397.155, 6356078.963);
        raw[kDX] = Scaled(id == 1 ? 100.0 : -100.0, 0.001);
        return Message(1021, raw);
    };
    const Bytes one = datum(1), two = datum(2);
    CRTCMTransformaitonMessages messages;
    // Held before the feeder starts, so there is no moment without a 1021 and a failed conversion
    // cannot be excused by an empty object.
    Feed(messages, one);
    // The two permitted results, calculated by the same code on objects that no other thread
    // touches. That makes the exact comparisons below possible.
    double expected[2][3];
    for (int id = 0; id < 2; ++id) {
        CRTCMTransformaitonMessages alone;
        Feed(alone, id == 0 ? one : two);
        expected[id][0] = 47.0, expected[id][1] = 8.0, expected[id][2] = 500.0;
        ASSERT_EQ(alone.ApplyDatum(expected[id][0], expected[id][1], expected[id][2]), 1);
    }
    std::atomic<bool> stop{false};
    // The ids alternate, and the first frame fed is the one not yet held. Every feed therefore
    // replaces the message, where a repeated id would be ignored and leave nothing to race with.
    std::thread feeder([&] {
        for (int i = 0; i < 400; ++i)
            Feed(messages, (i % 2) ? one : two);
        stop = true;
    });
    int mixed = 0, converted = 0;
    // The feeder may finish before the first conversion has run. The second condition makes sure
    // that at least one result is compared.
    while (!stop || converted == 0) {
        double lat = 47.0, lon = 8.0, h = 500.0;
        // The loop counts failures instead of asserting: a fatal assertion would return from the
        // test while the thread still runs, and destroying a thread that was not joined ends the
        // program.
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
    // The thread uses messages and stop by reference, so it must have ended before they go out of
    // scope.
    feeder.join();
    EXPECT_EQ(mixed, 0);
}

} // namespace
