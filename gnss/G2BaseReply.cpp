// The driver base's routines for receiver replies: the four checksum
// framings, byte order, NMEA coordinates, rate codes and the time-dependent
// Helmert transformation.
#include "G2Base.h"

#include "ReplyColumns.h"
#include "WinNumber.h"

#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <string_view>

namespace {

// Hexadecimal value of count characters; -1 when one is not a hex digit.
long long HexText(const BYTE* text, int count)
{
    // The value is built in a long long so that eight digits stay positive: FFFFFFFF gives
    // 4294967295 and cannot be mistaken for the -1 that marks bad text. Callers compare the result
    // with an unsigned checksum, so -1 never matches and bad digits fail the check by themselves.
    long long value = 0;
    for (int i = 0; i < count; ++i) {
        const int digit = vl::t2::HexDigitValue(static_cast<char>(text[i]));
        if (digit < 0)
            return -1;
        value = value * 16 + digit;
    }
    return value;
}

// Slicing-by-8 tables of the reflected polynomial 0xEDB88320.
struct CrcTables {
    // t[0] is the usual one-byte table; t[s][i] is the CRC of byte i followed by s zero bytes,
    // which lets Crc32 fold eight bytes in one step.
    DWORD t[8][256];
    CrcTables()
    {
        for (DWORD i = 0; i < 256; ++i) {
            DWORD c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
            t[0][i] = c;
        }
        // Needs t[0] complete, because any of its 256 entries may be looked up here. For each i
        // the tables are filled in rising s, each from the one before it.
        for (DWORD i = 0; i < 256; ++i)
            for (int s = 1; s < 8; ++s)
                t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFF];
    }
};
const CrcTables& Tables()
{
    // Built on the first call; the language guarantees that concurrent first calls construct it
    // once.
    static const CrcTables tables;
    return tables;
}

bool InRange(int length, int position, int width)
{
    // Compares with length - width rather than adding position and width, since that sum could
    // overflow for a large position. With length 10 and width 4, position 6 passes and 7 fails. A
    // width of 0 is accepted even at position == length.
    return position >= 0 && width >= 0 && length >= 0 && position <= length - width;
}

struct RateEntry {
    int code;
    int milliseconds;
};
// Each code is a single bit, with a gap between 1024 (one minute) and 0x10000 (two minutes).
// RateCodeToMilliseconds reads the whole table, MillisecondsToRateCode only the rows up to one
// minute.
constexpr std::array<RateEntry, 22> kRates{{{1, 50},          {2, 100},         {4, 200},          {8, 500},
                                            {16, 1000},       {32, 2000},       {64, 5000},        {128, 10000},
                                            {256, 15000},     {512, 30000},     {1024, 60000},     {0x10000, 120000},
                                            {0x20000, 180000}, {0x40000, 240000}, {0x80000, 300000}, {0x100000, 360000},
                                            {0x200000, 600000}, {0x400000, 720000}, {0x800000, 900000},
                                            {0x1000000, 1200000}, {0x2000000, 1800000}, {0x4000000, 3600000}}};

} // namespace

// ---- Checksums -----------------------------------------------------------------------

int G2Base::AppendNmeaChecksum(char* text, int size)
{
    if (!text || size <= 0)
        return 0;
    // size is the capacity of the buffer, not the text length. The search stops there, so a text
    // without a terminator is refused instead of read past its end.
    const void* zero = std::memchr(text, 0, static_cast<std::size_t>(size));
    if (!zero)
        return 0;
    const int length = static_cast<int>(static_cast<const char*>(zero) - text);
    // Five characters and a new terminator are added, so size must be at least length + 6: a text
    // of 10 characters fits in 16 bytes but not in 15.
    if (length + 5 >= size)
        return 0;
    BYTE sum = 0;
    // Starts at 1 because the leading '$' is not part of an NMEA checksum.
    for (int i = 1; i < length; ++i)
        sum ^= static_cast<BYTE>(text[i]);
    static const char kHex[] = "0123456789ABCDEF";
    char* p = text + length;
    p[0] = '*';
    p[1] = kHex[sum >> 4];
    p[2] = kHex[sum & 0x0F];
    p[3] = '\r';
    p[4] = '\n';
    p[5] = 0;
    return 1;
}

int G2Base::VerifyChecksum(const BYTE* frame, int length)
{
    if (!frame || length <= 0)
        return 0;
    // Binary STX frame. A frame of fewer than 4 bytes has no payload byte to
    // sum and fails.
    if (frame[0] == 0x02 && frame[length - 1] == 0x03) {
        if (length < 4)
            return 0;
        // The byte before the closing 0x03 holds the sum of everything between it and the opening
        // 0x02. For 02 10 20 30 03 the length is 5, two bytes are summed from index 1, and 10 + 20
        // = 30 matches.
        return ByteSum(frame, length, 1, length - 3) == frame[length - 2] ? 1 : 0;
    }
    // NMEA sentence.
    if (length > 9 && frame[0] == '$' && frame[length - 3] == '*') {
        // The '*' is looked for three bytes from the end, so the frame must come without its CR
        // LF. A line made by AppendNmeaChecksum passes only once those two bytes are left off.
        const long long expected = HexText(frame + length - 2, 2);
        BYTE sum = 0;
        for (int i = 1; i < length - 3; ++i)
            sum ^= frame[i];
        return expected == sum ? 1 : 0;
    }
    // Rotating-XOR reply.
    if (length > 9 && frame[5] == ',' && frame[length - 3] == '@') {
        const long long expected = HexText(frame + length - 2, 2);
        // Each step rotates the 8-bit value left by two and then XORs in the next byte; C1, for
        // example, rotates to 07. The loop includes the '@' itself.
        unsigned c = 0;
        for (int i = 0; i <= length - 3; ++i)
            c = ((((c << 2) | (c >> 6)) & 0xFF) ^ frame[i]) & 0xFF;
        // One more rotation follows the last byte, with nothing XORed in; without it the result
        // would not match.
        c = ((c << 2) | (c >> 6)) & 0xFF;
        return expected == static_cast<long long>(c) ? 1 : 0;
    }
    // NovAtel ASCII log.
    if (length > 30 && frame[0] == '#' && frame[length - 9] == '*') {
        // The CRC covers the text between '#' and '*', both left out. In a frame of 40 bytes the
        // '*' is at 31, so 30 bytes from index 1 are summed, which is length - 10.
        const long long expected = HexText(frame + length - 8, 8);
        return expected == static_cast<long long>(Crc32(length - 10, frame + 1)) ? 1 : 0;
    }
    return 0;
}

BYTE G2Base::ByteSum(const BYTE* bytes, int length, int start, int count)
{
    // The 0 returned for a bad range is also a possible sum, so a caller that must tell them apart
    // checks its range first, as VerifyChecksum does.
    if (!bytes || count < 1 || !InRange(length, start, count))
        return 0;
    unsigned sum = 0;
    for (int i = 0; i < count; ++i)
        sum += bytes[start + i];
    // Keeps the sum modulo 256.
    return static_cast<BYTE>(sum);
}

DWORD G2Base::Crc32(int length, const BYTE* bytes)
{
    if (!bytes || length <= 0)
        return 0;
    const auto& t = Tables().t;
    // Starts at 0 and is not inverted at the end, so the result differs from the common CRC-32
    // that uses the same polynomial with FFFFFFFF for both.
    DWORD crc = 0;
    const BYTE* p = bytes;
    std::size_t left = static_cast<std::size_t>(length);
    while (left >= 8) {
        DWORD a;
        DWORD b;
        // Copied rather than read through a cast pointer, as p may have any alignment. The swap on
        // big-endian hosts puts the first byte of the stream into the low byte of a, which the
        // table lookups below rely on.
        std::memcpy(&a, p, 4);
        std::memcpy(&b, p + 4, 4);
        if constexpr (std::endian::native == std::endian::big) {
            a = __builtin_bswap32(a);
            b = __builtin_bswap32(b);
        }
        // Only the first four bytes meet the running 32-bit CRC; b goes in unchanged. The first
        // byte has seven bytes after it in the block and so uses t[7], the last has none and uses
        // t[0].
        a ^= crc;
        crc = t[7][a & 0xFF] ^ t[6][(a >> 8) & 0xFF] ^ t[5][(a >> 16) & 0xFF] ^ t[4][a >> 24] ^ t[3][b & 0xFF] ^
              t[2][(b >> 8) & 0xFF] ^ t[1][(b >> 16) & 0xFF] ^ t[0][b >> 24];
        p += 8;
        left -= 8;
    }
    // The last zero to seven bytes go singly; the result is the same as if all bytes had gone this
    // way.
    while (left--)
        crc = (crc >> 8) ^ t[0][(crc ^ *p++) & 0xFF];
    return crc;
}

// ---- Byte order ------------------------------------------------------------------------

namespace {

unsigned long long ReadOrdered(const BYTE* buffer, int position, int width, int order)
{
    // Order 1 takes the most significant byte first, any other value the least significant first:
    // bytes 12 34 give 1234 or 3412. The range is not checked here, so callers do it beforehand.
    unsigned long long value = 0;
    for (int i = 0; i < width; ++i) {
        const int at = order == 1 ? position + i : position + width - 1 - i;
        value = (value << 8) | buffer[at];
    }
    return value;
}

void WriteOrdered(BYTE* buffer, int position, int width, unsigned long long value, int order)
{
    for (int i = 0; i < width; ++i) {
        // Takes the bytes from the most significant down; the order only decides where each one
        // lands, mirroring ReadOrdered.
        const BYTE b = static_cast<BYTE>(value >> (8 * (width - 1 - i)));
        const int at = order == 1 ? position + i : position + width - 1 - i;
        buffer[at] = b;
    }
}

} // namespace

BYTE G2Base::GetByte(const BYTE* buffer, int length, int position)
{
    // A bad position reads as 0, the same as a stored zero; this holds for the other numeric
    // getters too.
    return buffer && InRange(length, position, 1) ? buffer[position] : 0;
}

int G2Base::PutByte(BYTE* buffer, int length, int position, int value)
{
    if (!buffer || !InRange(length, position, 1))
        return 0;
    buffer[position] = static_cast<BYTE>(value);
    return 1;
}

WORD G2Base::GetUInt16(const BYTE* buffer, int length, int position, int order)
{
    return buffer && InRange(length, position, 2) ? static_cast<WORD>(ReadOrdered(buffer, position, 2, order)) : 0;
}

short G2Base::GetInt16(const BYTE* buffer, int length, int position, int order)
{
    // Reads the same 16 bits as signed, so FFFE becomes -2.
    return static_cast<short>(GetUInt16(buffer, length, position, order));
}

int G2Base::PutUInt16(BYTE* buffer, int length, int position, WORD value, int order)
{
    if (!buffer || !InRange(length, position, 2))
        return 0;
    WriteOrdered(buffer, position, 2, value, order);
    return 1;
}

DWORD G2Base::GetUInt32(const BYTE* buffer, int length, int position, int order)
{
    return buffer && InRange(length, position, 4) ? static_cast<DWORD>(ReadOrdered(buffer, position, 4, order)) : 0;
}

int G2Base::GetInt32(const BYTE* buffer, int length, int position, int order)
{
    return static_cast<int>(GetUInt32(buffer, length, position, order));
}

int G2Base::PutUInt32(BYTE* buffer, int length, int position, DWORD value, int order)
{
    if (!buffer || !InRange(length, position, 4))
        return 0;
    WriteOrdered(buffer, position, 4, value, order);
    return 1;
}

unsigned long long G2Base::GetUInt64(const BYTE* buffer, int length, int position, int order)
{
    return buffer && InRange(length, position, 8) ? ReadOrdered(buffer, position, 8, order) : 0;
}

double G2Base::GetDouble(const BYTE* buffer, int length, int position, int swap)
{
    // The bits are put together as an integer first and then copied into the double, so the result
    // does not depend on the host's byte order.
    const unsigned long long bits = GetUInt64(buffer, length, position, swap == 1 ? 1 : 0);
    double value = 0.0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

int G2Base::PutDouble(BYTE* buffer, int length, int position, DWORD low, DWORD high, int order)
{
    if (!buffer || !InRange(length, position, 8))
        return 0;
    // The halves change places along with their bytes, so the eight bytes form one double in the
    // chosen order. For 1.0, high is 3FF00000 and low 0: order 1 begins with 3F F0, the other
    // order ends with F0 3F.
    if (order == 1) {
        WriteOrdered(buffer, position, 4, high, 1);
        WriteOrdered(buffer, position + 4, 4, low, 1);
    } else {
        WriteOrdered(buffer, position, 4, low, 0);
        WriteOrdered(buffer, position + 4, 4, high, 0);
    }
    return 1;
}

int G2Base::GetBytes(BYTE* destination, int destinationSize, int n, const BYTE* source, int sourceLength,
                     int position, int reverse, int terminate)
{
    // The terminator counts against the destination size: ten bytes with terminate need room for
    // eleven.
    const int needed = terminate == 1 ? n + 1 : n;
    if (!destination || !source || n < 0 || needed > destinationSize || !InRange(sourceLength, position, n))
        return 0;
    // The buffers must not overlap: reversing in place would overwrite source bytes that are still
    // to be read.
    for (int i = 0; i < n; ++i)
        destination[i] = reverse == 1 ? source[position + n - 1 - i] : source[position + i];
    if (terminate == 1)
        destination[n] = 0;
    return 1;
}

int G2Base::PutBytes(const BYTE* source, int n, BYTE* destination, int destinationLength, int position, int reverse)
{
    if (!destination || !source || n < 0 || !InRange(destinationLength, position, n))
        return 0;
    for (int i = 0; i < n; ++i)
        destination[position + i] = reverse == 1 ? source[n - 1 - i] : source[i];
    return 1;
}

int G2Base::ExtractBytes(const BYTE* source, int sourceLength, BYTE* destination, int destinationSize, int index,
                         int n)
{
    // n must be smaller than the destination, not equal to it, so at least one zero always follows
    // the copied bytes.
    if (!source || !destination || n < 0 || n >= destinationSize || !InRange(sourceLength, index, n))
        return 0;
    // Clears the whole destination, not just the tail, before the source is read; the two must
    // therefore not overlap.
    std::memset(destination, 0, static_cast<std::size_t>(destinationSize));
    if (n > 0)
        std::memcpy(destination, source + index, static_cast<std::size_t>(n));
    return 1;
}

// ---- Conversions -----------------------------------------------------------------------

double G2Base::NmeaCoordToDegrees(LPCTSTR value, LPCTSTR hemisphere)
{
    if (!value)
        return 0.0;
    std::wstring_view text(value);
    while (!text.empty() && std::iswspace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && std::iswspace(text.back()))
        text.remove_suffix(1);
    const std::size_t dot = text.find(L'.');
    // A value with no dot, or with nothing before it, gives 0.0, which a caller cannot tell from a
    // real zero coordinate.
    if (dot == std::wstring_view::npos || dot == 0)
        return 0.0;
    // The two digits in front of the dot are minutes; fewer than two are all
    // minutes and the degrees 0.
    const std::size_t minutesAt = dot >= 2 ? dot - 2 : 0;
    const double degrees = static_cast<double>(LeadingInteger(text.substr(0, minutesAt), 0, 1000000));
    const double minutes = static_cast<double>(LeadingInteger(text.substr(minutesAt, dot - minutesAt), 0, 99));
    const std::wstring_view after = text.substr(dot + 1);
    // The digits are gathered in a double, so a long fraction cannot overflow. For "038" fraction
    // is 38 and scale 1000, giving 0.038; 4807.038 then becomes 48 + 7.038 / 60 = 48.1173.
    double fraction = 0.0;
    double scale = 1.0;
    for (wchar_t c : after) {
        if (c < L'0' || c > L'9')
            break;
        fraction = fraction * 10.0 + (c - L'0');
        scale *= 10.0;
    }
    double result = degrees + (minutes + fraction / scale) / 60.0;
    // Only an exact capital S or W negates; a null or any other text leaves the value positive.
    if (hemisphere && (std::wcscmp(hemisphere, L"S") == 0 || std::wcscmp(hemisphere, L"W") == 0))
        result = -result;
    return result;
}

int G2Base::RateCodeToMilliseconds(int code)
{
    for (const RateEntry& e : kRates)
        if (e.code == code)
            return e.milliseconds;
    return 0;
}

int G2Base::MillisecondsToRateCode(int milliseconds)
{
    // Longer intervals are refused, so the two conversions are not full inverses: 0x10000 gives
    // 120000 ms, but 120000 ms gives 0.
    for (const RateEntry& e : kRates)
        if (e.milliseconds == milliseconds && e.milliseconds <= 60000)
            return e.code;
    return 0;
}

void G2Base::ApplyHelmertWithRates(double referenceEpoch, double tx, double ty, double tz, double dtx, double dty,
                                   double dtz, double rx, double ry, double rz, double drx, double dry, double drz,
                                   double scale, double scaleRate, int reverse, double epoch, double& x, double& y,
                                   double& z)
{
    // The rates must be per the unit in which the two epochs are given.
    const double dt = epoch - referenceEpoch;
    // The reverse direction negates all seven parameters. That is a first-order inverse, close for
    // small rotations and scale but not exact.
    const double s = reverse == 1 ? -1.0 : 1.0;
    const double Tx = s * (tx + dtx * dt);
    const double Ty = s * (ty + dty * dt);
    const double Tz = s * (tz + dtz * dt);
    // The rotations are used directly in place of their sines, so they must be small angles in
    // radians. The scale is a plain ratio added to 1, not parts per million.
    const double Rx = s * (rx + drx * dt);
    const double Ry = s * (ry + dry * dt);
    const double Rz = s * (rz + drz * dt);
    const double m = 1.0 + s * (scale + scaleRate * dt);
    // All three outputs need the old coordinates, and x, y and z are overwritten one after
    // another.
    const double X = x;
    const double Y = y;
    const double Z = z;
    x = m * (X + Rz * Y - Ry * Z) + Tx;
    y = m * (Y - Rz * X + Rx * Z) + Ty;
    z = m * (Z + Ry * X - Rx * Y) + Tz;
}

int G2Base::FeedRtcmTransformationData(const BYTE* bytes, int length)
{
    // The answer is 1 whatever comes of the data.
    m_RtcmTransformation.AddData(bytes, length);
    return 1;
}
