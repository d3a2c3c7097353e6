/*
 * Converts text to numbers and back without regard to the process locale. Integer text passes
 * through ScanInt, which gathers sign and magnitude, and then usually through Saturate, which fits
 * them to the target range; the ParseInt functions report success as a bool, while the
 * runtime-named functions return just the value and signal overflow through errno. Floating-point
 * text goes through ScanDouble, which copies the candidate characters and leaves the reading to
 * strtod_l under one shared C locale handle. In the other direction FormatFixed writes decimals
 * with 128-bit integer arithmetic where it can and otherwise calls std::to_chars.
 */
#include "WinNumber.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <limits>
#include <locale.h>
#include <stdlib.h>
#include <string>

namespace vl::num {
namespace {

locale_t CLocale()
{
    // Made on the first call and kept for the rest of the process; the language guarantees a
    // single initialisation even when threads race to it.
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

// White space as the C locale's isspace has it.
template <class Ch>
bool IsSpace(Ch c)
{
    // The range from '\t' to '\r' covers tab, line feed, vertical tab, form feed and carriage
    // return. Unicode spaces such as U+00A0 are not skipped and end the scan.
    return c == Ch(' ') || (c >= Ch('\t') && c <= Ch('\r'));
}

template <class Ch>
int DigitValue(Ch c)
{
    if (c >= Ch('0') && c <= Ch('9')) return static_cast<int>(c - Ch('0'));
    if (c >= Ch('a') && c <= Ch('z')) return static_cast<int>(c - Ch('a')) + 10;
    if (c >= Ch('A') && c <= Ch('Z')) return static_cast<int>(c - Ch('A')) + 10;
    // Larger than any permitted base (at most 36), so the caller's "d >= base" test also stops at
    // characters that are no digits.
    return 99;
}

// Sign and magnitude stay apart so that 2^63, the magnitude of the lowest long long, can be held,
// and so that _tcstoul can apply the sign in its own way. Test overflow before using magnitude,
// which is not the number read once overflow is set.
struct ScannedInt {
    bool ok = false;
    bool negative = false;
    bool overflow = false;              // the magnitude did not fit 64 bits
    unsigned long long magnitude = 0;
    std::size_t consumed = 0;
};

template <class Ch>
ScannedInt ScanInt(std::basic_string_view<Ch> s, int base)
{
    ScannedInt r;
    if (base < 0 || base == 1 || base > 36)
        return r;
    std::size_t i = 0;
    while (i < s.size() && IsSpace(s[i]))
        ++i;
    if (i < s.size() && (s[i] == Ch('+') || s[i] == Ch('-')))
        r.negative = s[i++] == Ch('-');
    // The prefix counts only when a hex digit follows. "0xg" in base 16 therefore reads as the
    // number 0 with one character consumed, stopping at the 'x'.
    const bool hexPrefix = i + 2 < s.size() && s[i] == Ch('0') && (s[i + 1] == Ch('x') || s[i + 1] == Ch('X')) &&
                           DigitValue(s[i + 2]) < 16;
    if ((base == 0 || base == 16) && hexPrefix) {
        i += 2;
        base = 16;
    } else if (base == 0) {
        // The leading 0 is not skipped, so it counts as a digit and a lone "0" is a valid number.
        // "089" in base 0 is octal and gives 0, stopping at the 8.
        base = (i < s.size() && s[i] == Ch('0')) ? 8 : 10;
    }
    const std::size_t first = i;
    for (; i < s.size(); ++i) {
        const int d = DigitValue(s[i]);
        if (d >= base)
            break;
        // Tested before multiplying, since unsigned arithmetic would wrap silently. In base 10,
        // 1844674407370955161 still accepts a 5 (giving 2^64 - 1) but not a 6. The loop runs on
        // after an overflow so that consumed covers all the digits.
        if (r.magnitude > (ULLONG_MAX - d) / base)
            r.overflow = true;
        else
            r.magnitude = r.magnitude * base + d;
    }
    // Without digits a fresh result is returned, dropping any sign and white space read: "  -"
    // reports consumed = 0.
    if (i == first)
        return ScannedInt{};
    r.ok = true;
    r.consumed = i;
    return r;
}

// The value of a scanned integer within [lo, hi], saturating.
long long Saturate(const ScannedInt& r, long long lo, long long hi, bool& clipped)
{
    clipped = false;
    if (r.negative) {
        // The magnitude of lo, found without negating lo itself, which would overflow for
        // LLONG_MIN. For the int range: -(-2147483648 + 1) + 1 = 2147483648.
        const unsigned long long limit = static_cast<unsigned long long>(-(lo + 1)) + 1;
        if (r.overflow || r.magnitude > limit) {
            clipped = true;
            return lo;
        }
        // A magnitude equal to limit returns lo directly, because 2^63 does not fit a long long
        // and could not be negated there.
        return r.magnitude == limit ? lo : -static_cast<long long>(r.magnitude);
    }
    if (r.overflow || r.magnitude > static_cast<unsigned long long>(hi)) {
        clipped = true;
        return hi;
    }
    return static_cast<long long>(r.magnitude);
}

template <class Ch>
bool ScanDouble(std::basic_string_view<Ch> s, double& out, std::size_t* consumed)
{
    out = 0;
    if (consumed)
        *consumed = 0;
    std::size_t i = 0;
    while (i < s.size() && IsSpace(s[i]))
        ++i;
    // Copy the characters a number can be made of; strtod then decides how
    // many of them form the number.
    std::string buf;
    // Letters are let through for exponents, hex digits, "inf" and "nan", and brackets and
    // underscore for the "nan(...)" form. A comma ends the copy. The copy is also what gives
    // strtod_l its terminating zero, which a string_view does not promise.
    for (std::size_t k = i; k < s.size(); ++k) {
        const Ch c = s[k];
        const bool allowed = (c >= Ch('0') && c <= Ch('9')) || (c >= Ch('a') && c <= Ch('z')) ||
                             (c >= Ch('A') && c <= Ch('Z')) || c == Ch('.') || c == Ch('+') || c == Ch('-') ||
                             c == Ch('(') || c == Ch(')') || c == Ch('_');
        if (!allowed)
            break;
        buf.push_back(static_cast<char>(c));
    }
    if (buf.empty())
        return false;
    char* end = nullptr;
    const double v = strtod_l(buf.c_str(), &end, CLocale());
    // The buffer can hold permitted characters and still no number, as with "mm"; out and
    // *consumed then keep the zeros set at the start.
    if (end == buf.c_str())
        return false;
    out = v;
    // Each input character became exactly one byte, so the offset in buf is also a count of input
    // characters. "  12.5mm" gives 2 + 4 = 6.
    if (consumed)
        *consumed = i + static_cast<std::size_t>(end - buf.c_str());
    return true;
}

template <class T>
bool ParseIntAs(std::wstring_view text, T& out, std::size_t* consumed, int base)
{
    const ScannedInt r = ScanInt(text, base);
    if (consumed)
        *consumed = r.consumed;
    // Clipping is not passed on: "99999999999" read as int yields 2147483647 and true. On failure
    // out is set to 0, so it never keeps its earlier value.
    bool clipped;
    out = r.ok ? static_cast<T>(Saturate(r, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), clipped)) : T(0);
    return r.ok;
}

std::wstring_view ViewOf(const wchar_t* text)
{
    // A null pointer becomes empty text, which the scanners report as no number; building a view
    // from null directly would read through it.
    return text ? std::wstring_view(text) : std::wstring_view();
}

// Integer conversion of the Microsoft runtime: saturates within [lo, hi],
// setting errno on overflow.
long long RuntimeInt(const wchar_t* text, long long lo, long long hi, wchar_t** end = nullptr, int base = 10)
{
    const ScannedInt r = ScanInt(ViewOf(text), base);
    // Set before the outcome is examined, so the caller gets it in each case. With no number
    // consumed is 0 and *end equals text.
    if (end)
        *end = const_cast<wchar_t*>(text) + r.consumed;
    if (!r.ok)
        return 0;
    bool clipped;
    const long long v = Saturate(r, lo, hi, clipped);
    // errno is written only on overflow and never cleared, so a caller who wants to detect
    // overflow must set it to 0 beforehand.
    if (clipped)
        errno = ERANGE;
    return v;
}

} // namespace

bool ParseDouble(std::wstring_view text, double& out, std::size_t* consumed)
{
    return ScanDouble(text, out, consumed);
}

bool ParseDouble(const wchar_t* text, double& out, std::size_t* consumed)
{
    return ScanDouble(ViewOf(text), out, consumed);
}

bool ParseDouble(std::string_view text, double& out, std::size_t* consumed)
{
    return ScanDouble(text, out, consumed);
}

bool ParseInt(std::wstring_view text, long long& out, std::size_t* consumed, int base)
{
    return ParseIntAs(text, out, consumed, base);
}

bool ParseInt(std::wstring_view text, int& out, std::size_t* consumed, int base)
{
    return ParseIntAs(text, out, consumed, base);
}

bool ParseInt(const wchar_t* text, long long& out, std::size_t* consumed, int base)
{
    return ParseIntAs(ViewOf(text), out, consumed, base);
}

bool ParseInt(const wchar_t* text, int& out, std::size_t* consumed, int base)
{
    return ParseIntAs(ViewOf(text), out, consumed, base);
}

double AtofC(const char* text)
{
    double v = 0;
    if (text)
        ScanDouble(std::string_view(text), v, nullptr);
    return v;
}

namespace {

// Indexed by precision, so its ten entries go with the "precision <= 9" condition in FormatFixed;
// raising that limit needs more entries here.
constexpr std::uint64_t kPowersOfTen[] = {1ull,
                                          10ull,
                                          100ull,
                                          1000ull,
                                          10000ull,
                                          100000ull,
                                          1000000ull,
                                          10000000ull,
                                          100000000ull,
                                          1000000000ull};

// How many decimal digits v has (1 for 0).
int DigitCount(std::uint64_t v)
{
    int n = 1;
    // n is tested first, because after the 20th digit bound has wrapped past 64 bits and must not
    // be compared.
    for (std::uint64_t bound = 10; n < 20 && v >= bound; bound *= 10)
        ++n;
    return n;
}

// "00" to "99": digits are put two at a time.
constexpr char kDigitPairs[] = "00010203040506070809101112131415161718192021222324"
                               "25262728293031323334353637383940414243444546474849"
                               "50515253545556575859606162636465666768697071727374"
                               "75767778798081828384858687888990919293949596979899";

// The last n digits of v (zeros in front), ending just before stop: put from
// the last backwards straight where they go, two a step, so that no scratch
// text is copied (a call of its own for each number a log writes).
void PutDigitsBefore(char* stop, std::uint64_t v, int n)
{
    // The caller must have room for n characters before stop. With v = 507 and n = 3 the loop puts
    // "07" and the last step puts '5'; with v = 5 and n = 2 the result is "05".
    char* at = stop;
    for (; n >= 2; n -= 2) {
        const std::size_t pair = static_cast<std::size_t>(v % 100) * 2;
        v /= 100;
        at -= 2;
        at[0] = kDigitPairs[pair];
        at[1] = kDigitPairs[pair + 1];
    }
    if (n == 1)
        at[-1] = static_cast<char>('0' + v % 10);
}

} // namespace

char* FormatFixed(char* out, char* end, double value, int precision)
{
    if (precision < 0 || precision > 17)
        return nullptr;
    // The exact path: |value| = mantissa * 2^exponent, scaled by 10^precision
    // in 128-bit integers and rounded to the nearest integer, a tie to the
    // even one, as printf rounds the exact binary value.
    if (std::isfinite(value) && precision <= 9 && std::fabs(value) < 1e15) {
        // Takes the double apart. Normal numbers get the implied bit 52 added, and 1075 is the
        // bias 1023 plus 52 fraction bits; a zero exponent field means zero or a subnormal, with
        // no implied bit and a fixed exponent of -1074. For 2.5 the field is 1024, so the exponent
        // is -51 and the mantissa 1.25 * 2^52.
        const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
        const int biased = static_cast<int>((bits >> 52) & 0x7ff);
        const std::uint64_t fraction = bits & ((std::uint64_t(1) << 52) - 1);
        const std::uint64_t mantissa = biased == 0 ? fraction : fraction | (std::uint64_t(1) << 52);
        const int exponent = biased == 0 ? -1074 : biased - 1075;
        const std::uint64_t scale = kPowersOfTen[precision];
        unsigned __int128 scaled = 0;
        if (exponent >= 0) {
            // An integer below 10^15: shifting it keeps it below 2^50.
            scaled = static_cast<unsigned __int128>(mantissa << exponent) * scale;
        } else if (-exponent < 120) {
            // The product stays below 2^53 * 10^9, well within 128 bits, so nothing is lost before
            // rounding. 0.125 with precision 2 scales to 12.5, a tie, and stays at the even 12
            // ("0.12"); 0.375 scales to 37.5 and goes up to 38 ("0.38").
            const int shift = -exponent;
            const unsigned __int128 exact = static_cast<unsigned __int128>(mantissa) * scale;
            scaled = exact >> shift;
            const unsigned __int128 rest = exact - (scaled << shift);
            const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
            if (rest > half || (rest == half && (scaled & 1) != 0))
                ++scaled;
        }
        // (A value below 2^-67 times 10^9 rounds to zero.)
        if (scaled <= std::numeric_limits<std::uint64_t>::max()) {
            const std::uint64_t digits = static_cast<std::uint64_t>(scaled);
            // The whole part and the decimals, each converted on its own.
            const std::uint64_t whole = digits / scale;
            const std::uint64_t decimals = digits - whole * scale;
            // Taken from value because digits has lost the sign: -0.001 with precision 2 has
            // digits 0 and prints "-0.00", as printf does.
            const bool negative = std::signbit(value);
            const int wholeDigits = DigitCount(whole);
            // Computed before anything is written, so out stays untouched when the text does not
            // fit. For -3.14159 with precision 2, digits is 314, split into 3 and 14, and the
            // length is 1 + 1 + 3 = 5.
            const std::ptrdiff_t length = (negative ? 1 : 0) + wholeDigits + (precision > 0 ? precision + 1 : 0);
            if (length > end - out)
                return nullptr;
            char* at = out;
            if (negative)
                *at++ = '-';
            // Stepped over first, since PutDigitsBefore fills backwards from the position it is
            // given.
            at += wholeDigits;
            PutDigitsBefore(at, whole, wholeDigits);
            if (precision > 0) {
                *at++ = '.';
                at += precision;
                // The width is precision, not the digit count, to keep the zeros after the point:
                // 5 with precision 3 is written as "005".
                PutDigitsBefore(at, decimals, precision);
            }
            return at;
        }
    }
    // Takes infinities and NaN, precisions 10 to 17, and products above 64 bits, such as 2e10 with
    // precision 9.
    const auto [last, error] = std::to_chars(out, end, value, std::chars_format::fixed, precision);
    return error == std::errc() ? last : nullptr;
}

bool TruncateToInt(double value, int& out)
{
    // Every int is exactly a double; the open bounds keep NaN out too.
    if (!(value > double(INT_MIN) - 1.0 && value < double(INT_MAX) + 1.0))
        return false;
    // Converting an out-of-range double to int is undefined, so the test must come first.
    // 2147483647.9 passes and is cut to INT_MAX.
    out = static_cast<int>(value);
    return true;
}

bool RoundToInt(double value, int& out)
{
    // Rounding comes before the range test, so 2147483647.5 is refused here although TruncateToInt
    // accepts it.
    return TruncateToInt(std::round(value), out);
}

bool NarrowToInt(long long value, int& out)
{
    if (value < INT_MIN || value > INT_MAX)
        return false;
    out = static_cast<int>(value);
    return true;
}

} // namespace vl::num

double _wtof(const wchar_t* text)
{
    double v = 0;
    vl::num::ParseDouble(text, v);
    return v;
}

int _wtoi(const wchar_t* text)
{
    return static_cast<int>(vl::num::RuntimeInt(text, INT_MIN, INT_MAX));
}

long _wtol(const wchar_t* text)
{
    // The bounds are the 32-bit ones rather than LONG_MIN and LONG_MAX, so the result does not
    // depend on how wide long is on the platform.
    return static_cast<long>(vl::num::RuntimeInt(text, INT32_MIN, INT32_MAX));
}

long long _wtoi64(const wchar_t* text)
{
    return vl::num::RuntimeInt(text, LLONG_MIN, LLONG_MAX);
}

double _tcstod(const wchar_t* text, wchar_t** end)
{
    double v = 0;
    std::size_t used = 0;
    vl::num::ParseDouble(text, v, &used);
    // When no number is found used is 0, so *end equals text and the caller can tell this apart
    // from a real 0.
    if (end)
        *end = const_cast<wchar_t*>(text) + used;
    return v;
}

long _tcstol(const wchar_t* text, wchar_t** end, int base)
{
    return static_cast<long>(vl::num::RuntimeInt(text, INT32_MIN, INT32_MAX, end, base));
}

unsigned long _tcstoul(const wchar_t* text, wchar_t** end, int base)
{
    // As strtoul with a 32-bit unsigned long: a minus sign negates modulo 2^32,
    // a magnitude above 32 bits gives the maximum.
    const vl::num::ScannedInt r = vl::num::ScanInt(vl::num::ViewOf(text), base);
    if (end)
        *end = const_cast<wchar_t*>(text) + r.consumed;
    if (!r.ok)
        return 0;
    // The sign plays no part in this test: "-4294967296" also gives the maximum and ERANGE.
    // Saturate is not used because a negative number must wrap here instead of stopping at a lower
    // bound.
    if (r.overflow || r.magnitude > UINT32_MAX) {
        errno = ERANGE;
        return UINT32_MAX;
    }
    const std::uint32_t v = static_cast<std::uint32_t>(r.magnitude);
    // "-1" gives 4294967295. The cast back to 32 bits keeps the result in that range even where
    // unsigned long has 64.
    return r.negative ? static_cast<std::uint32_t>(0u - v) : v;
}
