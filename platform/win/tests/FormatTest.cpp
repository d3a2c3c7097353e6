/*
 * Checks printf-style formatting and number parsing by comparing their results with literal text,
 * with the C library's own output and with limits such as INT_MAX. Most formatting tests build a
 * table of finished results and hand it to one helper, which compares row by row. The locale tests
 * first switch the process or the thread to a decimal comma, then run the same conversions and
 * expect a point. That switch is state shared by the whole process or thread, so it is undone
 * before later tests run; the tests comparing against snprintf depend on that.
 */
#include "WinFormat.h"
#include "WinNumber.h"
#include "WinString.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <locale.h>
#include <string>
#include <vector>

using vl::fmt::Format;
using vl::fmt::FormatA;

namespace {

// One table row. The result is an owned string, while the expected text points at a literal;
// comparing the two compares characters, not addresses.
struct WideCase {
    std::wstring got;
    const wchar_t* want;
};

// Every Format call in a table has already run when this is entered, so the loop only compares. A
// mismatch does not stop the loop, and the zero-based row number tells which entry failed.
void Check(const std::vector<WideCase>& cases)
{
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(cases[i].got, cases[i].want) << "row " << i;
}

// An unscoped enum, used to show that an enumerator passed for %d prints its number, here 3.
enum Colour { Red = 3 };

TEST(Format, StringsAndCharacters)
{
    // Typed null pointers keep their character type, so they take the string route and print as
    // (null). Precision then applies to that substitute text: %.3s gives "(nu".
    const char* nullNarrow = nullptr;
    const wchar_t* nullWide = nullptr;
    // Precision cuts before width pads, so %6.2s of "klm" becomes "kl" behind four spaces. The
    // zero flag pads text too: %05s of "ab" gives 000ab.
    Check({
        {Format(L"[%s]", L"abc"), L"[abc]"},
        {Format(L"[%s]", CString(L"cs")), L"[cs]"},
        {Format(L"[%s]", std::wstring(L"ws")), L"[ws]"},
        {Format(L"[%ls|%ws]", L"l", L"w"), L"[l|w]"},
        // %S and %hs take 8-bit text: UTF-8 when valid, else Windows-1252.
        {Format(L"[%S]", "\xC3\xA9t\xC3\xA9"), L"[\u00E9t\u00E9]"},
        {Format(L"[%S]", "\xE9t\xE9 \x80"), L"[\u00E9t\u00E9 \u20AC]"},
        {Format(L"[%hs]", std::string("N\xB0")), L"[N\u00B0]"},
        // A narrow string given for %s is still decoded, not misread.
        {Format(L"[%s]", "narrow"), L"[narrow]"},
        {Format(L"[%S]", reinterpret_cast<const BYTE*>("\xB0")), L"[\u00B0]"},
        {Format(L"[%6s|%-6s|%.3s|%6.2s]", L"ab", L"cd", L"efghij", L"klm"), L"[    ab|cd    |efg|    kl]"},
        {Format(L"[%05s]", L"ab"), L"[000ab]"},
        {Format(L"[%s|%S|%.3s]", nullWide, nullNarrow, nullWide), L"[(null)|(null)|(nu]"},
        {Format(L"[%c%c%C%hc%lc]", L'\u00E9', 'x', '\xE9', '\x80', L'\u20AC'), L"[\u00E9x\u00E9\u20AC\u20AC]"},
        {Format(L"[%3c|%-3c]", L'a', L'b'), L"[  a|b  ]"},
        {Format(L"100%% of %d%%", 5), L"100% of 5%"},
    });
}

TEST(Format, Integers)
{
    // A precision switches off zero padding, so %05.3d of 7 is two spaces and 007, and precision 0
    // prints nothing for the value 0. With %#08x the prefix counts towards the width: 0x plus six
    // digits. Narrowing keeps the low bits: 70000 - 65536 = 4464 for %hd, and 300 - 256 = 44 for
    // %hhd. The argument's own size decides how -1 looks under %u: ten digits for an int, twenty
    // for a long long.
    Check({
        {Format(L"%d|%i|%5d|%-5d|%05d", 42, -42, 42, 42, -42), L"42|-42|   42|42   |-0042"},
        {Format(L"%+d|% d|%+d|%.3d|%5.3d|%05.3d|%.0d", 7, 7, -7, 7, 7, 7, 0), L"+7| 7|-7|007|  007|  007|"},
        {Format(L"%u|%x|%X|%o", -1, -1, 255, 8), L"4294967295|ffffffff|FF|10"},
        {Format(L"%#x|%#X|%#o|%#x|%#o", 255, 255, 8, 0, 0), L"0xff|0XFF|010|0|0"},
        {Format(L"%#08x", 255), L"0x0000ff"},
        {Format(L"%I64d|%I64u", INT64_MIN, UINT64_MAX), L"-9223372036854775808|18446744073709551615"},
        {Format(L"%I64X|%012I64X|%I64x", 0x123456789ABCDEF0ULL, 0xABCULL, -1LL), L"123456789ABCDEF0|000000000ABC|ffffffffffffffff"},
        {Format(L"%lld|%I32d|%Id|%zu", -5LL, 6, std::size_t{7}, std::size_t{8}), L"-5|6|7|8"},
        {Format(L"%ld|%lu|%10ld|%.0ld", LONG(-9), DWORD(4000000000u), LONG(12), LONG(3)), L"-9|4000000000|        12|3"},
        // h and hh narrow the value as C does; a wider argument is never cut.
        {Format(L"%hd|%hu|%hhd", 70000, -1, 300), L"4464|65535|44"},
        {Format(L"%d", 5000000000LL), L"5000000000"},
        {Format(L"%d|%u", 4294967295u, -1LL), L"-1|18446744073709551615"},
        {Format(L"%d|%d|%d|%u", true, 'A', Red, static_cast<unsigned char>(200)), L"1|65|3|200"},
        {Format(L"%02X%02X", static_cast<unsigned char>(0x0A), static_cast<BYTE>(0xFF)), L"0AFF"},
    });
}

TEST(Format, FloatingPoint)
{
    // Rounding works on the exact binary value. 2.675 is stored slightly below its decimal form
    // and gives 2.67, while 0.05 is stored slightly above and gives 0.1. True halves go to the
    // even digit, so 2.5 gives 2 and 2.25f gives 2.2. Width also applies to inf and nan.
    Check({
        {Format(L"%f|%.3f|%.0f|%.1f", 1.5, 2.0, 2.5, 0.05), L"1.500000|2.000|2|0.1"},
        {Format(L"%+.3f|%+.3f|% .2f", 2.5, -0.0004, 1.0), L"+2.500|-0.000| 1.00"},
        {Format(L"%.2f|%.3lf|%.10lf", 2.675, 1.0005, 1.0 / 3), L"2.67|1.000|0.3333333333"},
        {Format(L"%10.4f|%-10.2f|%08.5lf|%07.4f", 3.14159, 3.14159, 3.14159, -1.5), L"    3.1416|3.14      |03.14159|-1.5000"},
        {Format(L"%e|%E|%.2e|% le", 12345.678, 0.00012, -5.0, 1.0), L"1.234568e+04|1.200000E-04|-5.00e+00| 1.000000e+00"},
        {Format(L"%g|%g|%g|%g|%g", 0.0001, 1e-5, 100000.0, 1000000.0, 2.5), L"0.0001|1e-05|100000|1e+06|2.5"},
        {Format(L"%.4g|%.14g|%G|%#g|%.3G", 3.14159, 0.1, 1e-10, 1.0, 123456.0), L"3.142|0.1|1E-10|1.00000|1.23E+05"},
        {Format(L"%a|%.0f", 1.0, 1e20), L"0x1p+0|100000000000000000000"},
        {Format(L"%f|%f|%5.1f", HUGE_VAL, -HUGE_VAL, std::numeric_limits<double>::quiet_NaN()), L"inf|-inf|  nan"},
        {Format(L"%.1f|%Lf", 2.25f, 1.25L), L"2.2|1.250000"},
    });
    const std::wstring huge = Format(L"%.2f", 1e300);   // long results are not cut
    // 1e300 has 301 digits before the point; the point and two decimals make 304.
    EXPECT_EQ(huge.size(), 304u);
    // Only the leading 17 digits are compared, because 1e300 has no exact binary form and the
    // later digits are not zeros.
    EXPECT_EQ(huge.substr(0, 17), L"10000000000000000");
}

// Fixed notation with a precision gives the C library's digits exactly:
// halves and near-halves (binary values just above or below), negative zero,
// large and tiny values, surveying coordinates and every precision to 17.
TEST(Format, FixedPrecisionMatchesTheCLibrary)
{
    // Several entries sit at the edge of what a double can hold. 4503599627370495.5 lies just
    // below 2^52, where one half is the last fraction bit left, and 18446744073.7095516155 times
    // 10^9 lands next to 2^64. 9.99995 and 99999999.99995 are near-halves at four decimals, where
    // rounding up carries through every digit.
    std::vector<double> values = {0.0, -0.0, 0.5, 1.5, 2.5, -2.5, 0.125, 0.00005, 0.00015, 1.00005, 2.675,
                                  -12.125, 1e-9, 123456789.123456789, 5000020.12345, 612452.23155, 9.99995,
                                  99999999.99995, -99999999.0, 1e16, 9.87654321e15, 0.1, 0.7, 1.0 / 3.0,
                                  std::numeric_limits<double>::denorm_min(), -std::numeric_limits<double>::min(),
                                  999999999999999.9, 1e15, 9007199254740993.0, 18446744073.7095516155,
                                  0.0000005, -0.0000015, 4503599627370495.5};
    // A fixed start value makes the sequence the same on each run, so a failure can be repeated.
    // The arithmetic is unsigned and wraps modulo 2^64 by definition.
    std::uint64_t state = 0x9E3779B97F4A7C15ULL;
    for (int i = 0; i < 2000; ++i) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // Dropping 11 bits leaves 53, which a double holds exactly; dividing by 2^53 gives a value
        // from 0 up to but not including 1.
        const double unit = static_cast<double>(state >> 11) / 9007199254740992.0;
        // Subtracting 0.3 makes roughly three in ten values negative. The remainder 0 to 18
        // becomes an exponent from -6 to 12; it is cast to int first, because 0 - 6 in unsigned
        // arithmetic would wrap to a huge number.
        values.push_back((unit - 0.3) * std::pow(10.0, static_cast<int>(state % 19) - 6));
    }
    for (const double v : values)
        for (int precision = 0; precision <= 17; ++precision) {
            // The longest text here has 17 digits, a sign, a point and 17 decimals, well inside
            // 128 characters. snprintf follows the current locale, so the comparison needs a
            // decimal point to be in force.
            char want[128];
            std::snprintf(want, sizeof want, "%.*f", precision, v);
            // A fatal check ends the test at the first difference, instead of reporting up to
            // 36,594 of them (2033 values at 18 precisions).
            ASSERT_EQ(FormatA("%.*f", precision, v), want) << precision << " " << v;
            char got[128];
            // The result is a pointer just past the last character written. The text length comes
            // from it, so nothing here relies on a terminating zero.
            const char* end = vl::num::FormatFixed(got, got + sizeof got, v, precision);
            ASSERT_NE(end, nullptr);
            ASSERT_EQ(std::string(got, static_cast<std::size_t>(end - got)), want) << precision << " " << v;
        }
    // A text that does not fit is refused, not cut.
    char small[8];
    // This needs 13 characters, "612452.231550", against a buffer of 8.
    EXPECT_EQ(vl::num::FormatFixed(small, small + sizeof small, 612452.23155, 6), nullptr);
    EXPECT_EQ(vl::num::FormatFixed(small, small + sizeof small, 1e300, 2), nullptr);
    EXPECT_EQ(Format(L"N %.4f,E %.4f", 5000020.12346, -0.0), L"N 5000020.1235,E -0.0000");
}

TEST(Format, WidthAndPrecisionFromArguments)
{
    // Starred arguments are taken in reading order, width, then precision, then the value: %0*.*f
    // with 8, 3 and 3.14159 gives 0003.142.
    Check({
        {Format(L"[%*d]", 5, 42), L"[   42]"},
        {Format(L"[%-*d]", 5, 42), L"[42   ]"},
        {Format(L"[%*d]", -5, 42), L"[42   ]"},      // negative width means left-justified
        {Format(L"[%.*f]", 2, 3.14159), L"[3.14]"},
        {Format(L"[%.*f]", -1, 0.5), L"[0.500000]"},  // negative precision is ignored
        {Format(L"[%0*.*f]", 8, 3, 3.14159), L"[0003.142]"},
        {Format(L"[%*.*s]", 6, 3, L"abcdef"), L"[   abc]"},
        {Format(L"[%.*G]", 3, 0.000123456), L"[0.000123]"},
    });
}

TEST(Format, MismatchedAndMissingArgumentsAreHandledSafely)
{
    // Only the address of this variable matters; it supplies a real pointer for the %p check
    // below.
    int value = 0;
    // The argument's real type wins over the conversion letter, so text given to %d prints as
    // text. A conversion that runs out of arguments is copied out as written: in %*d the star uses
    // up the 5 and no value remains. Unknown letters, %n among them, are copied too. U+0168 has
    // the low byte 0x68, the letter h, so cutting it to a byte would wrongly find a size prefix.
    Check({
        {Format(L"%d", 3.9), L"3"},                    // floating point for an integer: truncated
        {Format(L"%x", -1.0), L"ffffffffffffffff"},
        {Format(L"%.1f|%e", 3, 2u), L"3.0|2.000000e+00"}, // integer for floating point: converted
        {Format(L"[%d|%5x]", L"text", CString(L"cs")), L"[text|   cs]"},
        {Format(L"[%s|%s|%s]", 42, -1LL, 0.1), L"[42|-1|0.1]"},
        {Format(L"%s", nullptr), L"(null)"},
        {Format(L"%d and %d", 1), L"1 and %d"},
        {Format(L"%*d", 5), L"%*d"},
        {Format(L"%y %n %", 1), L"%y %n %"},
        {Format(L"%\u0168", 1), L"%\u0168"},           // no ASCII letter hides in a wide character
        {Format(L"%s", 1, 2, 3), L"1"},                // extra arguments are ignored
        {Format(L"%p", reinterpret_cast<void*>(0x1234)), L"0000000000001234"},
        {Format(L"[%20p]", static_cast<void*>(nullptr)), L"[    0000000000000000]"},
    });
    // The requested width does not fit in 32 bits; the result is padded to one million characters
    // instead.
    EXPECT_EQ(Format(L"%99999999999d", 1).size(), 1000000u);   // widths are capped
    // Pointers print as 16 upper-case hex digits, zero-padded and without a 0x prefix.
    EXPECT_EQ(Format(L"%p", &value), Format(L"%016llX", reinterpret_cast<std::uintptr_t>(&value)));
    EXPECT_EQ(Format(L"no conversions"), L"no conversions");
    EXPECT_EQ(Format(nullptr), L"");
}

TEST(Format, NarrowFormattingForByteProtocols)
{
    EXPECT_EQ(FormatA("%%ack%%event,\"_ANH=%.3f\"", 1.8), "%ack%event,\"_ANH=1.800\"");
    // Narrow arguments pass through byte for byte, even when they are not valid UTF-8. Wide ones
    // are converted to Windows-1252, so U+20AC becomes the byte 0x80 and U+4E2D, which has no
    // place there, becomes a question mark.
    EXPECT_EQ(FormatA("[%s|%S|%ls|%s]", "raw\xE9\x80", L"\u00E9\u20AC", L"\u4E2D", CString(L"\u00FC")),
              "[raw\xE9\x80|\xE9\x80|?|\xFC]");
    EXPECT_EQ(FormatA("[%c|%C|%lc|%5.2s]", 'A', L'\u00E9', L'\u20AC', "xyz"), "[A|\xE9|\x80|   xy]");
    // The length comes from the string object, so an embedded zero does not end the text. The
    // expected value needs its explicit 3 for the same reason.
    EXPECT_EQ(FormatA("%s", std::string("a\0b", 3)), std::string("a\0b", 3));
    EXPECT_EQ(FormatA("%08.3f|%I64d|%02X", -2.5, 1LL << 40, 0xAB), "-002.500|1099511627776|AB");
    EXPECT_EQ(FormatA("%s", static_cast<const char*>(nullptr)), "(null)");
}

// Switches the process (and this thread) to a locale whose decimal point is
// a comma, restoring the previous locale afterwards.
class CommaLocale {
public:
    // Tries the names in turn and keeps the first that loads and really uses a comma. When none
    // does, the name stays empty and the caller is expected to skip.
    CommaLocale()
    {
        const char* previous = std::setlocale(LC_ALL, nullptr);
        // The name is copied because later setlocale calls may overwrite the buffer behind the
        // returned pointer, and it is needed again for restoring.
        m_previous = previous ? previous : "C";
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8",
                                 "es_ES.UTF-8", "it_IT.UTF-8", "ru_RU.UTF-8"}) {
            if (std::setlocale(LC_ALL, name) && std::localeconv()->decimal_point[0] == ',') {
                m_name = name;
                return;
            }
        }
        // A candidate that loaded but has no decimal comma is still in force at this point, so the
        // old locale must be put back.
        std::setlocale(LC_ALL, m_previous.c_str());
    }
    // Skips and fatal checks return from the test body, so this runs on those paths as well.
    ~CommaLocale() { std::setlocale(LC_ALL, m_previous.c_str()); }
    bool Active() const { return !m_name.empty(); }
    const std::string& Name() const { return m_name; }

private:
    std::string m_previous;
    std::string m_name;
};

constexpr const char* kNoCommaLocale =
    "no locale with a decimal comma is installed (install Debian's 'locales' package and generate one, "
    "e.g. 'localedef -i de_DE -f UTF-8 de_DE.UTF-8')";

TEST(CLocaleNumbers, FormattingIgnoresACommaDecimalLocale)
{
    CommaLocale comma;
    if (!comma.Active())
        GTEST_SKIP() << kNoCommaLocale;
    // The C library really uses the comma now, so the checks below can fail.
    char probe[16];
    // Goes straight to the C library to prove that the comma is in force.
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    ASSERT_STREQ(probe, "1,5") << comma.Name();

    EXPECT_EQ(Format(L"%.2f|%g|%e", 1.5, 0.25, 1.5), L"1.50|0.25|1.500000e+00");
    EXPECT_EQ(FormatA("%.3f", 2.5), "2.500");
    // The CString member is checked separately from the free functions.
    CString s;
    s.Format(L"%.4f", -12.125);
    EXPECT_EQ(s, L"-12.1250");
    EXPECT_EQ(Format(L"%d", 1234567), L"1234567");     // no digit grouping either
}

TEST(CLocaleNumbers, FormattingIgnoresAThreadLocale)
{
    locale_t comma = static_cast<locale_t>(nullptr);
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8"}) {
        // Only the numeric category is taken from the named locale. A null result means the name
        // is not available, and the next one is tried.
        comma = newlocale(LC_NUMERIC_MASK, name, static_cast<locale_t>(nullptr));
        if (comma)
            break;
    }
    if (!comma)
        GTEST_SKIP() << kNoCommaLocale;
    // Results are gathered while the comma locale is active and checked after the old one is back.
    // The order matters: a locale object must not be freed while the thread still uses it.
    const locale_t before = uselocale(comma);
    const std::wstring text = Format(L"%.1f", 0.5);
    // Starting from 0 makes a failed parse show up in the later comparison with 0.75.
    double parsed = 0;
    vl::num::ParseDouble(L"0.75", parsed);
    const locale_t during = uselocale(before);
    freelocale(comma);
    EXPECT_EQ(text, L"0.5");
    EXPECT_EQ(parsed, 0.75);
    EXPECT_EQ(during, comma);                            // the thread's locale was put back
}

TEST(CLocaleNumbers, ParsingIgnoresACommaDecimalLocale)
{
    CommaLocale comma;
    if (!comma.Active())
        GTEST_SKIP() << kNoCommaLocale;
    ASSERT_EQ(std::strtod("1,5", nullptr), 1.5) << comma.Name();   // the C library reads the comma
    EXPECT_EQ(_wtof(L"1,5"), 1.0);
    EXPECT_EQ(_wtof(L"1.5"), 1.5);
    EXPECT_EQ(_tstof(L"-0.125e2"), -12.5);
    EXPECT_EQ(vl::num::AtofC("2.25"), 2.25);
    double v = 0;
    size_t used = 0;
    // Parsing stops at the comma and still succeeds; the count of 1 is how a caller learns that
    // text was left over.
    EXPECT_TRUE(vl::num::ParseDouble(L"3,75", v, &used));
    EXPECT_EQ(v, 3.0);
    EXPECT_EQ(used, 1u);
}

TEST(CLocaleNumbers, RuntimeIntegerConversions)
{
    // Each text has two expected values because the int and 64-bit functions clamp at different
    // limits: 2147483648 stays at INT_MAX in one and is exact in the other.
    struct Case { const wchar_t* text; int i; long long i64; };
    const Case cases[] = {
        {L"  +12abc", 12, 12},
        {L"\t\n-7", -7, -7},
        {L"-0", 0, 0},
        {L"abc", 0, 0},
        {L"+-1", 0, 0},
        {L"0x1A", 0, 0},
        {L"1.9", 1, 1},
        {L"2147483647", INT_MAX, 2147483647LL},
        {L"2147483648", INT_MAX, 2147483648LL},
        {L"-2147483649", INT_MIN, -2147483649LL},
        {L"9223372036854775807", INT_MAX, LLONG_MAX},
        {L"9223372036854775808", INT_MAX, LLONG_MAX},
        {L"-9223372036854775808", INT_MIN, LLONG_MIN},
        {L"-99999999999999999999", INT_MIN, LLONG_MIN},
        {L"\uFF11\uFF12", 0, 0},                 // full-width digits are not digits here
    };
    for (const Case& c : cases) {
        // Adds the input text to any failure message inside the loop, since the checks themselves
        // show only numbers.
        SCOPED_TRACE(CString(c.text).ToUtf8());
        EXPECT_EQ(_wtoi(c.text), c.i);
        EXPECT_EQ(_ttoi(c.text), c.i);
        EXPECT_EQ(_wtol(c.text), static_cast<long>(c.i));    // long is 32 bits on the device
        EXPECT_EQ(_wtoi64(c.text), c.i64);
    }
    EXPECT_EQ(_wtoi(nullptr), 0);
    // Library calls do not reset errno on success, so it is cleared first; otherwise an older
    // ERANGE could satisfy the check below.
    errno = 0;
    EXPECT_EQ(_wtoi(L"99999999999"), INT_MAX);
    EXPECT_EQ(errno, ERANGE);

    wchar_t* end = nullptr;
    const wchar_t* hex = L" 1Aq";
    EXPECT_EQ(_tcstol(hex, &end, 16), 26);
    // The leading space and the two hex digits are consumed, leaving the end pointer at the q.
    EXPECT_EQ(end, hex + 3);
    // Base 0 reads the base from the prefix: 0x means 16, a leading 0 means 8, so 017 is 15.
    EXPECT_EQ(_tcstol(L"0x7f", nullptr, 0), 127);
    EXPECT_EQ(_tcstol(L"017", nullptr, 0), 15);
    // A minus sign wraps the value within 32 bits, while a number that is too large clamps to the
    // same maximum.
    EXPECT_EQ(_tcstoul(L"-1", nullptr, 10), 4294967295ul);
    EXPECT_EQ(_tcstoul(L"99999999999", nullptr, 10), 4294967295ul);
    const wchar_t* none = L"zz";
    _tcstol(none, &end, 10);
    // With no digits found, the end pointer returns to the start of the text.
    EXPECT_EQ(end, none);
}

TEST(CLocaleNumbers, FloatingPointConversions)
{
    // The used count includes leading white space, so " -2.5x" uses 5 characters. An exponent
    // without digits is left unread, as in "1e+", where only the 1 counts. Overflow still reports
    // success, with an infinite value.
    struct Case { const wchar_t* text; double value; size_t used; };
    const Case cases[] = {
        {L"1.5e3", 1500.0, 5},
        {L" -2.5x", -2.5, 5},
        {L".5", 0.5, 2},
        {L"7.", 7.0, 2},
        {L"1e", 1.0, 1},
        {L"1e+", 1.0, 1},
        {L"2E-2;", 0.02, 4},
        {L"0x10", 16.0, 4},
        {L"1e400", HUGE_VAL, 5},
        {L"-inf", -HUGE_VAL, 4},
        {L"12\u00B034'", 12.0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.text).ToUtf8());
        // No row expects -1, so a value that was never written would be noticed.
        double v = -1;
        size_t used = 0;
        EXPECT_TRUE(vl::num::ParseDouble(c.text, v, &used));
        EXPECT_EQ(v, c.value);
        EXPECT_EQ(used, c.used);
        EXPECT_EQ(_wtof(c.text), c.value);
        wchar_t* end = nullptr;
        EXPECT_EQ(_tcstod(c.text, &end), c.value);
        EXPECT_EQ(end, c.text + c.used);
    }
    double v = -1;
    // Both outputs start away from zero to show that a failed parse resets them.
    size_t used = 9;
    EXPECT_FALSE(vl::num::ParseDouble(L"  x1", v, &used));
    EXPECT_EQ(v, 0.0);
    EXPECT_EQ(used, 0u);
    // NaN never equals itself, so an equality check could not pass here.
    EXPECT_TRUE(std::isnan(_wtof(L"nan")));
    EXPECT_EQ(_wtof(nullptr), 0.0);
    EXPECT_EQ(vl::num::AtofC(nullptr), 0.0);
    // Only the characters inside the view are read.
    EXPECT_TRUE(vl::num::ParseDouble(std::wstring_view(L"12345", 2), v));
    EXPECT_EQ(v, 12.0);
    EXPECT_TRUE(vl::num::ParseDouble(std::string_view("6.25e1"), v));
    EXPECT_EQ(v, 62.5);
}

TEST(CLocaleNumbers, ParseIntBasesAndRanges)
{
    long long big = 0;
    int small = 0;
    size_t used = 0;
    EXPECT_TRUE(vl::num::ParseInt(L" ff", big, &used, 16));
    EXPECT_EQ(big, 255);
    EXPECT_EQ(used, 3u);
    EXPECT_TRUE(vl::num::ParseInt(L"0x1f", big, nullptr, 0));
    EXPECT_EQ(big, 31);
    EXPECT_TRUE(vl::num::ParseInt(L"010", big, nullptr, 0));
    EXPECT_EQ(big, 8);
    EXPECT_TRUE(vl::num::ParseInt(L"0xg", big, &used, 16));   // "0" then a stray "xg"
    EXPECT_EQ(big, 0);
    EXPECT_EQ(used, 1u);
    // The type of the output variable sets the range: the same call form clamps to INT_MIN for an
    // int and still returns true.
    EXPECT_TRUE(vl::num::ParseInt(L"-3000000000", small));
    EXPECT_EQ(small, INT_MIN);
    EXPECT_TRUE(vl::num::ParseInt(std::wstring_view(L"123456", 3), small));
    EXPECT_EQ(small, 123);
    // A sign alone is not a number, and the count left over from the earlier call is reset to 0.
    EXPECT_FALSE(vl::num::ParseInt(L"-", small, &used));
    EXPECT_EQ(used, 0u);
    // Base 1 is refused although the text holds digits.
    EXPECT_FALSE(vl::num::ParseInt(L"12", small, nullptr, 1));
}

} // namespace
