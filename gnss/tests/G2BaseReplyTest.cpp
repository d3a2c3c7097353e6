// The driver base's reply routines: checksums, byte order, NMEA
// coordinates, rate codes and the time-dependent Helmert transformation
// (checked against PROJ's cct).
#include "G2Base.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Codes are single bits, so 3 (two bits set) and the bit 2048, which has no rate, both give 0. The
// two directions are not mirror images: 0x10000 decodes to 120000 ms, yet 120000 ms encodes to 0.
TEST(G2BaseReply, RateCodes)
{
    EXPECT_EQ(G2Base::RateCodeToMilliseconds(1), 50);
    EXPECT_EQ(G2Base::RateCodeToMilliseconds(1024), 60000);
    EXPECT_EQ(G2Base::RateCodeToMilliseconds(0x10000), 120000);
    EXPECT_EQ(G2Base::RateCodeToMilliseconds(0x4000000), 3600000);
    EXPECT_EQ(G2Base::RateCodeToMilliseconds(2048), 0);
    EXPECT_EQ(G2Base::RateCodeToMilliseconds(3), 0);
    EXPECT_EQ(G2Base::MillisecondsToRateCode(50), 1);
    EXPECT_EQ(G2Base::MillisecondsToRateCode(60000), 1024);
    EXPECT_EQ(G2Base::MillisecondsToRateCode(120000), 0);
    EXPECT_EQ(G2Base::MillisecondsToRateCode(51), 0);
}

// The getters take the buffer, its size, an index and an order flag, where 1 puts the high byte
// first and 0 the low byte first. The last byte is 0x88, so the signed reads also cover a set top
// bit.
TEST(G2BaseReply, ByteOrderBothWays)
{
    const BYTE bytes[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x88};
    const int n = sizeof bytes;
    EXPECT_EQ(G2Base::GetByte(bytes, n, 7), 0x88);
    EXPECT_EQ(G2Base::GetUInt8(bytes, n, 8), 0);   // past the end
    EXPECT_EQ(G2Base::GetUInt16(bytes, n, 0, 1), 0x0102);
    EXPECT_EQ(G2Base::GetUInt16At(bytes, n, 0, 0), 0x0201);
    EXPECT_EQ(G2Base::GetInt16(bytes, n, 6, 1), static_cast<short>(0x0788));
    // Low byte first, bytes 6 and 7 (0x07, 0x88) form 0x8807, which is -30713 as a short. Line
    // them up high byte first and the result, 0x0788, stays positive.
    EXPECT_EQ(G2Base::GetInt16At(bytes, n, 6, 0), static_cast<short>(0x8807));
    EXPECT_EQ(G2Base::GetUInt32(bytes, n, 4, 1), 0x05060788u);
    // Flag 2 reads low byte first just as 0 does, so this getter does not treat every nonzero flag
    // as high byte first.
    EXPECT_EQ(G2Base::GetUInt32At(bytes, n, 4, 2), 0x88070605u);
    EXPECT_EQ(G2Base::GetInt32(bytes, n, 4, 0), static_cast<int>(0x88070605u));
    EXPECT_EQ(G2Base::GetUInt64(bytes, n, 0, 1), 0x0102030405060788ull);
    EXPECT_EQ(G2Base::GetUInt64(bytes, n, 0, 0), 0x8807060504030201ull);
    // A read that would leave the buffer gives 0.
    EXPECT_EQ(G2Base::GetUInt16(bytes, n, 7, 1), 0);
    // Four bytes from index 5 would end at 9 in a buffer of 8. The next two reads fail for the
    // same kind of reason: 1 + 8 is also 9, and a negative index is refused.
    EXPECT_EQ(G2Base::GetUInt32(bytes, n, 5, 1), 0u);
    EXPECT_EQ(G2Base::GetUInt64(bytes, n, 1, 1), 0u);
    EXPECT_EQ(G2Base::GetUInt32(bytes, n, -1, 1), 0u);

    BYTE out[8] = {};
    EXPECT_EQ(G2Base::PutUInt16(out, 8, 0, 0xA1B2, 1), 1);
    EXPECT_EQ(G2Base::PutUInt16(out, 8, 2, 0xA1B2, 0), 1);
    EXPECT_EQ(G2Base::PutUInt32(out, 8, 4, 0xC1C2C3C4, 1), 1);
    const BYTE expected[] = {0xA1, 0xB2, 0xB2, 0xA1, 0xC1, 0xC2, 0xC3, 0xC4};
    EXPECT_EQ(std::memcmp(out, expected, 8), 0);
    // Again 5 + 4 exceeds 8. The value 1 would have put zeros over 0xC2 to 0xC4, so the comparison
    // below shows that a refused write changes nothing, not even the bytes that would fit.
    EXPECT_EQ(G2Base::PutUInt32(out, 8, 5, 1, 1), 0);
    EXPECT_EQ(G2Base::PutByte(out, 8, 8, 1), 0);
    EXPECT_EQ(std::memcmp(out, expected, 8), 0);

    // A double as two halves, both orders, read back.
    const double value = -1234.5678;
    // The halves are taken from the bit pattern by memcpy, not by converting the number. The bytes
    // are only moved around after that, which is why the read-back can be compared exactly,
    // without a tolerance.
    unsigned long long bits = 0;
    std::memcpy(&bits, &value, 8);
    const DWORD low = static_cast<DWORD>(bits);
    const DWORD high = static_cast<DWORD>(bits >> 32);
    BYTE big[8];
    BYTE little[8];
    EXPECT_EQ(G2Base::PutDouble(big, 8, 0, low, high, 1), 1);
    EXPECT_EQ(G2Base::PutDouble(little, 8, 0, low, high, 0), 1);
    EXPECT_EQ(big[0], static_cast<BYTE>(high >> 24));
    EXPECT_EQ(big[7], static_cast<BYTE>(low));
    EXPECT_EQ(little[0], static_cast<BYTE>(low));
    EXPECT_EQ(little[7], static_cast<BYTE>(high >> 24));
    EXPECT_EQ(G2Base::GetDouble(big, 8, 0, 1), value);
    EXPECT_EQ(G2Base::GetDouble(little, 8, 0, 0), value);
    // With a size of 7 the eighth byte has no place, so the whole write is refused.
    EXPECT_EQ(G2Base::PutDouble(big, 7, 0, low, high, 1), 0);
}

TEST(G2BaseReply, ByteCopies)
{
    const BYTE source[] = {'a', 'b', 'c', 'd'};
    BYTE destination[5] = {9, 9, 9, 9, 9};
    // The arguments after the source's size are the start index, the reversal flag and the
    // terminator flag. Three bytes from index 1 are "bcd", reversed to "dcb". The destination was
    // filled with 9s, so the string ends there only because the call writes the 0.
    EXPECT_EQ(G2Base::GetBytes(destination, 5, 3, source, 4, 1, 1, 1), 1);
    EXPECT_STREQ(reinterpret_cast<char*>(destination), "dcb");
    EXPECT_EQ(G2Base::GetBytes(destination, 3, 3, source, 4, 0, 0, 1), 0);   // no room for the 0
    EXPECT_EQ(G2Base::GetBytes(destination, 5, 3, source, 4, 2, 0, 0), 0);  // leaves the source

    BYTE target[4] = {};
    // Two bytes go to index 2 in reverse, giving 'b' then 'a'. The later call at index 3 would
    // need 5 places in a target of 4 and fails.
    EXPECT_EQ(G2Base::PutBytes(source, 2, target, 4, 2, 1), 1);
    EXPECT_EQ(target[2], 'b');
    EXPECT_EQ(target[3], 'a');
    EXPECT_EQ(G2Base::PutBytes(source, 2, target, 4, 3, 0), 0);

    // n equal to the destination's size: 0 and the destination untouched.
    BYTE extract[4] = {7, 7, 7, 7};
    EXPECT_EQ(G2Base::ExtractBytes(source, 4, extract, 4, 0, 4), 0);
    EXPECT_EQ(extract[0], 7);
    EXPECT_EQ(G2Base::ExtractBytes(source, 4, extract, 4, 2, 3), 0);   // index + n past the source
    EXPECT_EQ(extract[0], 7);
    // The 7s left by the refused calls make the clearing visible: after 'b' and 'c' the remaining
    // two bytes become 0, so the extract also reads as a terminated string.
    EXPECT_EQ(G2Base::ExtractBytes(source, 4, extract, 4, 1, 2), 1);
    EXPECT_EQ(extract[0], 'b');
    EXPECT_EQ(extract[1], 'c');
    EXPECT_EQ(extract[2], 0);
    EXPECT_EQ(extract[3], 0);
}

std::vector<std::string> CaptureSentences()
{
    std::ifstream in(vl::test::SourceDir() + "/testdata/gnss/bu353-glonass.log");
    std::vector<std::string> sentences;
    std::string line;
    // getline splits at the line feed only, so a carriage return from the log must be removed
    // here. A log that cannot be opened yields an empty list, which the caller's minimum of 100
    // sentences turns into a failure.
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line[0] == '$')
            sentences.push_back(line);
    }
    return sentences;
}

int Verify(const std::string& frame)
{
    // The length comes from the string's size, not from a terminator, so binary frames with zero
    // bytes inside are passed whole.
    return G2Base::VerifyChecksum(reinterpret_cast<const BYTE*>(frame.data()), static_cast<int>(frame.size()));
}

TEST(G2BaseReply, RecordedSentencesPassTheirChecksum)
{
    const std::vector<std::string> sentences = CaptureSentences();
    ASSERT_GT(sentences.size(), 100u);
    for (const std::string& sentence : sentences) {
        SCOPED_TRACE(sentence);
        EXPECT_EQ(Verify(sentence), 1);
        std::string changed = sentence;
        // The replacement always differs from the character it replaces. Changing a single summed
        // character always changes an XOR checksum, so each altered sentence must fail.
        changed[7] = changed[7] == '1' ? '2' : '1';
        EXPECT_EQ(Verify(changed), 0);
    }
    EXPECT_EQ(Verify("$GP*00\r\n"), 0);   // 9 characters or fewer

    // The checksum appended to a command is the one the sentence carries.
    char command[80] = "$GPZDA,081411.000,26,05,2014,,";
    EXPECT_EQ(G2Base::AppendNmeaChecksum(command, sizeof command), 1);
    EXPECT_STREQ(command, "$GPZDA,081411.000,26,05,2014,,*5D\r\n");
    char tight[12] = "$PXYZ,1";
    EXPECT_EQ(G2Base::AppendNmeaChecksum(tight, 12), 0);   // needs 13 bytes
    // The 7 characters need 5 more for the star, two hex digits, CR and LF, plus the terminator:
    // 13. On refusal the command keeps its text, with no partial checksum.
    EXPECT_STREQ(tight, "$PXYZ,1");
}

TEST(G2BaseReply, BinaryRotatingXorAndCrcFramings)
{
    // STX frames of 2 and 3 bytes have nothing to sum and fail.
    EXPECT_EQ(Verify(std::string("\x02\x03", 2)), 0);
    EXPECT_EQ(Verify(std::string("\x02\x00\x03", 3)), 0);
    std::string stx("\x02\x10\x20\x30\x40\x50\x60", 7);
    // The sum covers the bytes after STX and keeps its low 8 bits: 0x150 becomes 0x50. Changing
    // 0x30 to 0x31 below makes it 0x51, which no longer matches. This valid frame has 9 bytes, so
    // the minimum length that applies to '$' sentences does not apply here.
    stx += static_cast<char>(0x10 + 0x20 + 0x30 + 0x40 + 0x50 + 0x60);
    stx += '\x03';
    ASSERT_EQ(stx.size(), 9u);
    EXPECT_EQ(Verify(stx), 1);
    stx[3] = '\x31';
    EXPECT_EQ(Verify(stx), 0);

    // A rotating-XOR reply built from its rule.
    std::string body = "RE012,hello world@";
    // Before each character the 8-bit value is rotated left by 2, then XORed with it. For "RE",
    // 0x52 rotates to 0x49, and XOR with 0x45 gives 0x0C. The closing '@' is part of the sum, and
    // one more rotation follows the last character.
    unsigned c = 0;
    for (char ch : body)
        c = (((c << 2) | (c >> 6)) & 0xFF) ^ static_cast<BYTE>(ch);
    c = ((c << 2) | (c >> 6)) & 0xFF;
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", c);
    EXPECT_EQ(Verify(body + hex), 1);
    hex[1] = hex[1] == '0' ? '1' : '0';
    EXPECT_EQ(Verify(body + hex), 0);

    const std::string check = "123456789";
    // The common CRC-32 gives 0xCBF43926 for this string. The value here belongs to the same
    // polynomial started at zero and without the final inversion, so a stock CRC-32 routine would
    // not be a drop-in replacement.
    EXPECT_EQ(G2Base::Crc32(9, reinterpret_cast<const BYTE*>(check.data())), 0x2DFD2D88u);
    // A NovAtel ASCII log: CRC of the text between '#' and '*'.
    const std::string log = "BESTPOSA,COM1,0,78.5,FINESTEERING,1419,336208.000;SOL_COMPUTED";
    char crc[9];
    std::snprintf(crc, sizeof crc, "%08x",
                  G2Base::Crc32(static_cast<int>(log.size()), reinterpret_cast<const BYTE*>(log.data())));
    EXPECT_EQ(Verify("#" + log + "*" + crc), 1);
    EXPECT_EQ(Verify("#" + log + "X*" + crc), 0);

    const BYTE sum[] = {1, 2, 3, 250};
    EXPECT_EQ(G2Base::ByteSum(sum, 4, 0, 4), 0);   // 256 wraps
    EXPECT_EQ(G2Base::ByteSum(sum, 4, 1, 2), 5);
    EXPECT_EQ(G2Base::ByteSum(sum, 4, 1, 0), 0);
    // An out-of-range request gives 0, the same as an empty range or a sum that wraps to 256, so
    // the result alone does not tell a caller which one happened.
    EXPECT_EQ(G2Base::ByteSum(sum, 4, 3, 2), 0);   // past the end
}

TEST(G2BaseReply, NmeaCoordinates)
{
    struct Case {
        const wchar_t* value;
        const wchar_t* hemisphere;
        double degrees;
    };
    // The two digits before the point belong to the minutes and those ahead of them to the
    // degrees: 4807.038 is 48 degrees and 7.038 minutes. Surrounding spaces are ignored, and only
    // a capital S or W makes the result negative. Text without a point, or with no digit before
    // it, gives 0.0, which is also a valid coordinate.
    const Case cases[] = {
        {L"4807.038", L"S", -(48 + 7.038 / 60)},
        {L"4807.038", L"N", 48 + 7.038 / 60},
        {L" 01131.000 ", L"W", -(11 + 31.0 / 60)},
        {L"4807.038", L"s", 48 + 7.038 / 60},
        {L"5.3", L"N", 5.3 / 60},   // fewer than two digits: all minutes
        {L".5", L"N", 0.0},
        {L"4807", L"N", 0.0},
        {L"", L"N", 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CStringA(c.value).GetString());
        EXPECT_NEAR(G2Base::NmeaCoordToDegrees(c.value, c.hemisphere), c.degrees, 1e-12);
    }
}

// PROJ's cct on one point; empty when cct is not installed.
std::vector<double> RunCct(const std::string& args, double x, double y, double z, double t)
{
    const std::string command = "printf '%.6f %.6f %.6f %.6f\\n' " + std::to_string(x) + " " + std::to_string(y) +
                                " " + std::to_string(z) + " " + std::to_string(t) + " | cct -d 8 " + args +
                                " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return {};
    char buffer[512] = {};
    const std::size_t read = std::fread(buffer, 1, sizeof buffer - 1, pipe);
    pclose(pipe);
    std::istringstream out(std::string(buffer, read));
    std::vector<double> values(3);
    // cct prints the time as a fourth column, which is left unread. Output that does not start
    // with three numbers gives an empty vector, and the caller's size check reports it.
    if (!(out >> values[0] >> values[1] >> values[2]))
        return {};
    return values;
}

TEST(G2BaseReply, HelmertWithRatesAgreesWithProj)
{
    if (std::system("command -v cct >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "PROJ's cct is not installed (Debian proj-bin; scripts/setup installs it)";
    // Translations in metres, rotations in arc-seconds and scale in ppm for
    // PROJ; radians and a factor for the routine.
    const double arcsec = 3.14159265358979323846 / (180.0 * 3600.0);
    // These numbers appear again in the PROJ string below, so both must be changed together. Over
    // the 10.5 years between the epochs the x translation grows from 0.5 to 0.605 m and the scale
    // from 1.5 to 2.55 ppm, so ignoring the rates would show clearly.
    const double tx = 0.5, ty = -0.3, tz = 0.2, dtx = 0.01, dty = -0.02, dtz = 0.005;
    const double rx = 0.01, ry = -0.02, rz = 0.015, drx = 0.001, dry = -0.0005, drz = 0.002;
    const double ppm = 1.5, dppm = 0.1;
    const double referenceEpoch = 2010.0;
    const double epoch = 2020.5;
    const std::string helmert =
        "+proj=helmert +convention=coordinate_frame +x=0.5 +y=-0.3 +z=0.2 +dx=0.01 +dy=-0.02 +dz=0.005 "
        "+rx=0.01 +ry=-0.02 +rz=0.015 +drx=0.001 +dry=-0.0005 +drz=0.002 +s=1.5 +ds=0.1 +t_epoch=2010.0";
    const double points[][3] = {{4027894.006, 307045.600, 4919474.910}, {-2694685.473, -4293642.366, 3857878.924}};
    for (const auto& p : points) {
        for (int reverse = 0; reverse <= 1; ++reverse) {
            SCOPED_TRACE(reverse ? "reverse" : "forward");
            const std::vector<double> proj = RunCct(reverse ? "-I " + helmert : helmert, p[0], p[1], p[2], epoch);
            ASSERT_EQ(proj.size(), 3u) << "cct gave no result";
            // The routine transforms x, y and z in place, so each direction starts again from the
            // original point.
            double x = p[0], y = p[1], z = p[2];
            G2Base::ApplyHelmertWithRates(referenceEpoch, tx, ty, tz, dtx, dty, dtz, rx * arcsec, ry * arcsec,
                                          rz * arcsec, drx * arcsec, dry * arcsec, drz * arcsec, ppm * 1e-6,
                                          dppm * 1e-6, reverse, epoch, x, y, z);
            // The tolerance is 0.1 mm. A rotation of 0.01 arc-seconds moves a point at the Earth's
            // surface by up to about 0.3 m, so a rotation with the wrong sign convention cannot
            // pass.
            EXPECT_NEAR(x, proj[0], 1e-4);
            EXPECT_NEAR(y, proj[1], 1e-4);
            EXPECT_NEAR(z, proj[2], 1e-4);
        }
    }
}

} // namespace
