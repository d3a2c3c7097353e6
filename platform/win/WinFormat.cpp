/*
 * Turns a printf-style format and an array of tagged arguments into wide or narrow text. The four
 * functions at the end reach Run, two of them by way of RunInto, which first checks whether the
 * output string is also an input. Run parses each directive into a Spec, takes arguments strictly
 * left to right and picks a Put function by the conversion letter and by the argument's own kind,
 * so a mismatch such as text under "%d" still prints something sensible. The Put functions build a
 * body, and most leave padding to AppendField. Floating-point output beyond the plain fixed case
 * goes through snprintf under a thread-local "C" locale.
 */
#include "WinFormat.h"

#include "Encoding.h"
#include "WinNumber.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <locale.h>
#include <type_traits>

namespace vl::fmt {
namespace {

// Upper limit for width and precision. It bounds how much padding one directive can ask for and
// keeps later int arithmetic on these values far from overflow.
constexpr int kMaxField = 1000000;

// The "C" locale object, made once; uselocale() switches the calling thread
// only, so formatting never depends on (or disturbs) the process locale.
locale_t CLocale()
{
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

// Switches the calling thread to the "C" locale for the lifetime of the object, so the decimal
// separator is a point whatever the thread had set.
class CLocaleScope {
public:
    // m_old stays null when the locale object could not be made; the thread's locale is then left
    // as it was and the destructor has nothing to restore.
    CLocaleScope() : m_old(CLocale() ? uselocale(CLocale()) : static_cast<locale_t>(nullptr)) {}
    ~CLocaleScope()
    {
        if (m_old)
            uselocale(m_old);
    }
    // A copy would restore the old locale a second time, perhaps after another switch.
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t m_old;
};

// Size prefixes as parsed: "q" is stored as LL, while "z", "j" and "t" share Z.
enum class Size { None, HH, H, L, LL, LD, W, I, I32, I64, Z };

// One parsed directive. Width 0 means no padding, and a negative width argument is turned into
// left plus a positive width before it gets here. Precision -1 means none was given, which differs
// from an explicit 0.
struct Spec {
    bool left = false;
    bool plus = false;
    bool space = false;
    bool alt = false;
    bool zero = false;
    int width = 0;
    int precision = -1;
    Size size = Size::None;
    char conv = 0;
};

// Bytes an integer conversion reads for a size prefix (Microsoft sizes: long
// is 32 bits; I, z, j and t are pointer-sized).
int PrefixBytes(Size s)
{
    switch (s) {
    case Size::HH: return 1;
    case Size::H: return 2;
    case Size::LL: case Size::LD: case Size::I64: case Size::I: case Size::Z: return 8;
    default: return 4;
    }
}

// Converts toward zero and saturates, because casting a NaN or an out-of-range double to an
// integer is undefined behaviour in C++.
long long TruncateDouble(double d)
{
    if (std::isnan(d))
        return 0;
    // The limit is 2 to the power 63, one more than LLONG_MAX, which a double cannot hold exactly;
    // hence >= and not >.
    if (d >= 9.2233720368547758e18)
        return LLONG_MAX;
    if (d <= -9.2233720368547758e18)
        return LLONG_MIN;
    return static_cast<long long>(d);
}

// Reads an argument that supplies a "*" width or precision. Text and pointers count as 0, and
// larger numbers are clamped to the int range instead of wrapping.
int ArgAsInt(const Arg& a)
{
    long long v = 0;
    switch (a.kind) {
    case Arg::Kind::Int: v = static_cast<long long>(a.bits); break;
    // Saturate before the cast, or a huge unsigned value would turn negative and be taken as a
    // left-aligned width.
    case Arg::Kind::UInt: v = a.bits > static_cast<std::uint64_t>(LLONG_MAX) ? LLONG_MAX : static_cast<long long>(a.bits); break;
    case Arg::Kind::Double: v = TruncateDouble(a.d); break;
    default: break;
    }
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

// The character as ASCII, or 0 for anything else.
template <class Ch>
char Ascii(Ch c)
{
    // Compare the unsigned value before narrowing: U+0164 cut to a byte would be 0x64 and pass for
    // the letter "d".
    const auto u = static_cast<std::make_unsigned_t<Ch>>(c);
    return u < 128 ? static_cast<char>(u) : 0;
}

bool IsText(const Arg& a) { return a.kind == Arg::Kind::WStr || a.kind == Arg::Kind::NStr; }

template <class Ch>
void AppendAscii(std::basic_string<Ch>& out, std::string_view ascii)
{
    // Going through unsigned char keeps a byte of 0x80 or above from being sign-extended into a
    // large wide character.
    for (char c : ascii)
        out.push_back(static_cast<Ch>(static_cast<unsigned char>(c)));
}

// Appends body padded to the field width. Zero padding (the '0' flag) goes
// after the sign or radix prefix of a number.
// The prefix and body may be ASCII text (char) for wide output: they are
// widened as they are appended, without a wide temporary.
template <class Ch, class In = Ch>
void AppendField(std::basic_string<Ch>& out, const Spec& sp, std::type_identity_t<std::basic_string_view<In>> prefix,
                 std::type_identity_t<std::basic_string_view<In>> body, bool zeroPad)
{
    // The text parameters are non-deduced, so callers can pass {} or a std::string; In must
    // therefore be named explicitly whenever it differs from Ch.
    auto put = [&out](std::basic_string_view<In> text) {
        if constexpr (std::is_same_v<Ch, In>)
            out.append(text);
        else
            AppendAscii(out, text);
    };
    const size_t len = prefix.size() + body.size();
    // The comparison comes first because the unsigned subtraction would wrap when the text is
    // longer than the field. For "%06d" of -42 the length is 3 and the padding 3, giving "-00042".
    const size_t pad = static_cast<size_t>(sp.width) > len ? sp.width - len : 0;
    if (!sp.left && !zeroPad)
        out.append(pad, Ch(' '));
    put(prefix);
    // Left alignment wins over zero padding: with both flags the field is filled with spaces on
    // the right.
    if (!sp.left && zeroPad)
        out.append(pad, Ch('0'));
    put(body);
    if (sp.left)
        out.append(pad, Ch(' '));
}

template <class Ch>
void AppendPlain(std::basic_string<Ch>& out, const Spec& sp, std::basic_string_view<Ch> body)
{
    AppendField<Ch>(out, sp, {}, body, false);
}

// The text of a string argument in the output's character type.
std::wstring_view TextOf(const Arg& a, std::wstring& storage)
{
    // The returned view points either at the argument's own characters or into storage, so both
    // must outlive it. Text already in the output's type is not copied.
    if (a.kind == Arg::Kind::WStr)
        return {static_cast<const wchar_t*>(a.ptr), a.len};
    storage = vl::enc::FromNarrow({static_cast<const char*>(a.ptr), a.len});
    return storage;
}

std::string_view TextOf(const Arg& a, std::string& storage)
{
    if (a.kind == Arg::Kind::NStr)
        return {static_cast<const char*>(a.ptr), a.len};
    storage = vl::enc::ToCp1252({static_cast<const wchar_t*>(a.ptr), a.len});
    return storage;
}

// A number given for "%s" (or for "%c" as text): its natural decimal form.
std::string NaturalText(const Arg& a)
{
    // Enough for a 64-bit integer or for the shortest form of a double that reads back as the same
    // value, such as "0.1" or "-1.5e-300".
    char buf[64];
    // Starting at buf makes the result an empty string for a kind that has no case below.
    std::to_chars_result r{buf, std::errc()};
    switch (a.kind) {
    case Arg::Kind::Int: r = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(a.bits)); break;
    case Arg::Kind::UInt: r = std::to_chars(buf, buf + sizeof buf, a.bits); break;
    case Arg::Kind::Double: r = std::to_chars(buf, buf + sizeof buf, a.d); break;
    default: break;
    }
    return std::string(buf, r.ptr);
}

template <class Ch>
void PutString(std::basic_string<Ch>& out, const Spec& sp, const Arg& a, bool usePrecision)
{
    if constexpr (std::is_same_v<Ch, wchar_t>) {
        // ASCII 8-bit text decodes to itself: widened as it is appended.
        if (a.kind == Arg::Kind::NStr && a.ptr) {
            std::string_view text(static_cast<const char*>(a.ptr), a.len);
            if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
                if (usePrecision && sp.precision >= 0 && static_cast<size_t>(sp.precision) < text.size())
                    text = text.substr(0, sp.precision);
                AppendField<Ch, char>(out, sp, {}, text, sp.zero);
                return;
            }
        }
    }
    // Declared before text, which may point into it until the field has been appended.
    std::basic_string<Ch> storage;
    std::basic_string_view<Ch> text;
    if (IsText(a) && a.ptr) {
        text = TextOf(a, storage);
    } else if (IsText(a) || a.kind == Arg::Kind::Ptr) {
        // A null string pointer; another pointer has no text, so it prints
        // as its address would.
        if (!a.ptr) {
            AppendAscii(storage, "(null)");
        } else {
            char buf[32];
            // Sixteen upper-case hex digits with leading zeros, the same form PutPointer gives
            // where pointers are 64 bits wide.
            std::snprintf(buf, sizeof buf, "%016llX", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(a.ptr)));
            AppendAscii(storage, buf);
        }
        text = storage;
    } else {
        AppendAscii(storage, NaturalText(a));
        text = storage;
    }
    // Precision counts characters of the output, after any conversion, and cuts substitutes too:
    // "%.3s" of a null string gives "(nu", and "%.2s" of the number 1234 gives "12".
    if (usePrecision && sp.precision >= 0 && static_cast<size_t>(sp.precision) < text.size())
        text = text.substr(0, sp.precision);
    AppendField<Ch>(out, sp, {}, text, sp.zero);
}

// Whether a "%c"-type conversion takes a wide character.
template <class Ch>
bool WantsWideChar(const Spec& sp)
{
    // An explicit size prefix decides first. Without one, "c" means the output's own character
    // type and "C" the opposite one.
    if (sp.size == Size::H || sp.size == Size::HH)
        return false;
    if (sp.size == Size::L || sp.size == Size::W)
        return true;
    return std::is_same_v<Ch, wchar_t> ? sp.conv == 'c' : sp.conv == 'C';
}

template <class Ch>
void PutChar(std::basic_string<Ch>& out, const Spec& sp, const Arg& a)
{
    // Text given for "%c" is written whole, and precision does not shorten it.
    if (IsText(a)) {
        PutString(out, sp, a, false);
        return;
    }
    long long v = a.kind == Arg::Kind::Double ? TruncateDouble(a.d) : static_cast<long long>(a.bits);
    // A char argument is a byte of 8-bit text even where a wide character is expected.
    const bool wide = WantsWideChar<Ch>(sp) && !a.narrowChar;
    std::basic_string<Ch> body;
    if constexpr (std::is_same_v<Ch, wchar_t>) {
        if (wide) {
            // Pushed as one character, so a value of 0 puts a real NUL into the output instead of
            // ending it.
            body.push_back(static_cast<wchar_t>(v));
        } else {
            const char byte = static_cast<char>(v & 0xFF);
            body = vl::enc::FromCp1252(std::string_view(&byte, 1));
        }
    } else {
        if (wide) {
            const wchar_t wc = static_cast<wchar_t>(v);
            body = vl::enc::ToCp1252(std::wstring_view(&wc, 1));
        } else {
            body.push_back(static_cast<char>(v & 0xFF));
        }
    }
    AppendField<Ch>(out, sp, {}, body, sp.zero);
}

template <class Ch>
void PutInteger(std::basic_string<Ch>& out, const Spec& sp, const Arg& a)
{
    std::uint64_t raw = 0;
    // Doubles and pointers fill all 64 bits of raw, so they count as 8-byte arguments.
    int argBytes = 8;
    switch (a.kind) {
    case Arg::Kind::Int:
    case Arg::Kind::UInt: raw = a.bits; argBytes = a.bytes; break;
    case Arg::Kind::Double: raw = static_cast<std::uint64_t>(TruncateDouble(a.d)); break;
    case Arg::Kind::Ptr: raw = reinterpret_cast<std::uintptr_t>(a.ptr); break;
    default: break;
    }
    const bool narrowing = sp.size == Size::H || sp.size == Size::HH;
    // Only "h" and "hh" cut the value down. Otherwise the wider of prefix and argument is used, so
    // a 64-bit 5000000000 under plain "%d" prints in full, while 70000 under "%hd" becomes 70000 -
    // 65536 = 4464.
    const int bytes = narrowing ? PrefixBytes(sp.size) : std::max(PrefixBytes(sp.size), argBytes);
    const bool isSigned = sp.conv == 'd' || sp.conv == 'i';

    // Reinterpret the value at the conversion's width and signedness.
    bool negative = false;
    std::uint64_t magnitude;
    // The 8-byte case is handled apart because shifting a 64-bit value by 64 is undefined.
    if (bytes < 8) {
        const std::uint64_t mask = (std::uint64_t{1} << (bytes * 8)) - 1;
        raw &= mask;
        if (isSigned && (raw >> (bytes * 8 - 1)) != 0) {
            negative = true;
            // Two's complement negation within the mask: at 2 bytes, 0xFFFB gives 0x0004 + 1 = 5
            // and prints as "-5". Working unsigned also copes with the lowest value, whose
            // positive counterpart does not fit the signed type.
            magnitude = (~raw + 1) & mask;
        } else {
            magnitude = raw;
        }
    } else if (isSigned && static_cast<std::int64_t>(raw) < 0) {
        negative = true;
        magnitude = ~raw + 1;
    } else {
        magnitude = raw;
    }

    const int base = sp.conv == 'o' ? 8 : (sp.conv == 'x' || sp.conv == 'X') ? 16 : 10;
    const char* digitSet = sp.conv == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string digits;
    // Digits are collected lowest first and reversed later. Zero yields none here; the precision
    // step supplies its "0".
    for (std::uint64_t m = magnitude; m != 0; m /= base)
        digits.push_back(digitSet[m % base]);
    // The default minimum of one digit makes 0 print as "0", whereas "%.0d" of 0 prints no digits
    // at all.
    const int precision = sp.precision < 0 ? 1 : sp.precision;
    if (digits.size() < static_cast<size_t>(precision))
        digits.append(precision - digits.size(), '0');
    // The digits are still reversed, so back() is the leading one. "%#o" of 8 holds "01" here,
    // gains a "0" and ends as "010"; a number already led by a zero gets no second one.
    if (sp.conv == 'o' && sp.alt && (digits.empty() || digits.back() != '0'))
        digits.push_back('0');
    std::reverse(digits.begin(), digits.end());

    std::string_view prefix;
    if (isSigned) {
        if (negative)
            prefix = "-";
        else if (sp.plus)
            prefix = "+";
        else if (sp.space)
            prefix = " ";
    }
    // This cannot overwrite a sign, since base 16 belongs to unsigned conversions only. Zero gets
    // no radix prefix.
    if (sp.alt && magnitude != 0 && base == 16)
        prefix = sp.conv == 'X' ? "0X" : "0x";

    // A given precision switches the "0" flag off: "%05.3d" of 7 gives "  007", padded with
    // spaces.
    AppendField<Ch, char>(out, sp, prefix, digits, sp.zero && sp.precision < 0);
}

template <class Ch>
void PutDouble(std::basic_string<Ch>& out, const Spec& sp, const Arg& a)
{
    // Integers are accepted too, so "%.1f" of the integer 3 prints "3.0".
    double v = 0;
    switch (a.kind) {
    case Arg::Kind::Double: v = a.d; break;
    case Arg::Kind::Int: v = static_cast<double>(static_cast<std::int64_t>(a.bits)); break;
    case Arg::Kind::UInt: v = static_cast<double>(a.bits); break;
    default: break;
    }
    // The common plain "%.Nf" of a finite number: std::to_chars prints it as
    // printf does in the C locale (the same correctly rounded digits),
    // without printf's locale switch and its arbitrary-precision arithmetic.
    if (sp.conv == 'f' && !sp.left && !sp.plus && !sp.space && !sp.alt && !sp.zero && sp.width <= 0 &&
        sp.precision >= 0 && sp.precision <= 17 && std::isfinite(v) && std::fabs(v) < 1e17) {
        // The limits on value and precision keep the text to a sign, 17 integer digits, a point
        // and 17 decimals, well inside the buffer. The end passed below leaves one byte for the
        // terminator, and a null result falls through to snprintf.
        char fixed[64];
        if (char* end = vl::num::FormatFixed(fixed, fixed + sizeof fixed - 1, v, sp.precision)) {
            *end = 0;
            AppendAscii(out, fixed);
            return;
        }
    }
    // Rebuilds the directive for snprintf; at its longest it takes 11 characters with the
    // terminator. The size prefix is left out on purpose: v is a plain double, and an "L" would
    // make snprintf read a long double.
    char spec[16];
    char* s = spec;
    *s++ = '%';
    if (sp.left) *s++ = '-';
    if (sp.plus) *s++ = '+';
    if (sp.space) *s++ = ' ';
    if (sp.alt) *s++ = '#';
    if (sp.zero) *s++ = '0';
    *s++ = '*';
    // The number of stars must match the arguments passed in print below, which tests the same
    // condition.
    if (sp.precision >= 0) {
        *s++ = '.';
        *s++ = '*';
    }
    *s++ = sp.conv;
    *s = 0;

    char small[128];
    std::string big;
    const char* text = small;
    {
        // The inner block ends the locale switch as soon as printing is done.
        CLocaleScope c;
        auto print = [&](char* buf, size_t size) {
            return sp.precision >= 0 ? std::snprintf(buf, size, spec, sp.width, sp.precision, v)
                                     : std::snprintf(buf, size, spec, sp.width, v);
        };
        int n = print(small, sizeof small);
        if (n < 0)
            return;
        // snprintf returns the full length without the terminator, so 128 or more means small
        // holds cut-off text. The second pass gets n + 1 bytes, and the extra one is dropped
        // afterwards.
        if (static_cast<size_t>(n) >= sizeof small) {
            big.resize(n + 1);
            print(big.data(), big.size());
            big.resize(n);
            text = big.c_str();
        }
    }
    AppendAscii(out, text);
}

template <class Ch>
void PutPointer(std::basic_string<Ch>& out, const Spec& sp, const Arg& a)
{
    std::uint64_t v = 0;
    switch (a.kind) {
    case Arg::Kind::Double: v = static_cast<std::uint64_t>(TruncateDouble(a.d)); break;
    case Arg::Kind::Int:
    case Arg::Kind::UInt: v = a.bits; break;
    // Covers text arguments as well: "%p" of a string prints its address, not its characters.
    default: v = reinterpret_cast<std::uintptr_t>(a.ptr); break;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0*llX", static_cast<int>(2 * sizeof(void*)), static_cast<unsigned long long>(v));
    std::basic_string<Ch> body;
    AppendAscii(body, buf);
    // The digits already carry their leading zeros, so the field is padded with spaces even when
    // the "0" flag is set.
    AppendPlain<Ch>(out, sp, body);
}

// Appends the formatted text to out.
template <class Ch>
void Run(std::basic_string<Ch>& out, const Ch* format, const Arg* args, std::size_t count)
{
    // A null format appends nothing.
    if (!format)
        return;
    std::basic_string_view<Ch> f(format);
    out.reserve(out.size() + f.size() + 16);
    std::size_t next = 0;
    std::size_t i = 0;
    while (i < f.size()) {
        const Ch c = f[i];
        if (c != Ch('%')) {
            out.push_back(c);
            ++i;
            continue;
        }
        const std::size_t start = i++;
        // Only an immediate "%%" is an escape; "%5%" is an unknown conversion and is copied as it
        // stands.
        if (i < f.size() && f[i] == Ch('%')) {
            out.push_back(Ch('%'));
            ++i;
            continue;
        }
        Spec sp;
        bool missing = false;
        // Reads as 0 past the end, which matches no flag, digit or letter, so parsing of a cut-off
        // directive stops by itself.
        auto at = [&](std::size_t k) -> Ch { return k < f.size() ? f[k] : Ch(0); };
        auto readNumber = [&]() {
            long long n = 0;
            while (at(i) >= Ch('0') && at(i) <= Ch('9')) {
                // Clamping at every digit keeps n from overflowing however long the number is,
                // while all its digits are still consumed.
                n = std::min<long long>(n * 10 + (at(i) - Ch('0')), kMaxField);
                ++i;
            }
            return static_cast<int>(n);
        };
        // Flags may come in any order and repeat. A leading "0" is taken here, so it never becomes
        // part of the width: "%08d" is the zero flag and width 8.
        for (;; ++i) {
            const Ch fl = at(i);
            if (fl == Ch('-')) sp.left = true;
            else if (fl == Ch('+')) sp.plus = true;
            else if (fl == Ch(' ')) sp.space = true;
            else if (fl == Ch('#')) sp.alt = true;
            else if (fl == Ch('0')) sp.zero = true;
            else break;
        }
        if (at(i) == Ch('*')) {
            ++i;
            if (next < count) {
                // A star takes its argument before the value does, so the order is width,
                // precision, value.
                const int w = ArgAsInt(args[next++]);
                if (w < 0) {
                    sp.left = true;
                    // -8 means left-aligned in 8 columns. INT_MIN is tested first because negating
                    // it would overflow.
                    sp.width = w == INT_MIN ? kMaxField : std::min(-w, kMaxField);
                } else {
                    sp.width = std::min(w, kMaxField);
                }
            } else {
                missing = true;
            }
        } else {
            sp.width = readNumber();
        }
        if (at(i) == Ch('.')) {
            ++i;
            if (at(i) == Ch('*')) {
                ++i;
                if (next < count) {
                    const int p = ArgAsInt(args[next++]);
                    // A negative precision argument counts as not given, so the conversion's
                    // default applies.
                    sp.precision = p < 0 ? -1 : std::min(p, kMaxField);
                } else {
                    missing = true;
                }
            } else {
                // A point with no digits after it reads as precision 0.
                sp.precision = readNumber();
            }
        }
        switch (Ascii(at(i))) {
        case 'h':
            ++i;
            sp.size = Size::H;
            if (at(i) == Ch('h')) { ++i; sp.size = Size::HH; }
            break;
        case 'l':
            ++i;
            sp.size = Size::L;
            if (at(i) == Ch('l')) { ++i; sp.size = Size::LL; }
            break;
        case 'L': ++i; sp.size = Size::LD; break;
        case 'q': ++i; sp.size = Size::LL; break;
        case 'w': ++i; sp.size = Size::W; break;
        case 'z': case 'j': case 't': ++i; sp.size = Size::Z; break;
        case 'I':
            ++i;
            // The digits are consumed only as a full "64" or "32"; a lone "I" stands for pointer
            // size.
            if (at(i) == Ch('6') && at(i + 1) == Ch('4')) { i += 2; sp.size = Size::I64; }
            else if (at(i) == Ch('3') && at(i + 1) == Ch('2')) { i += 2; sp.size = Size::I32; }
            else sp.size = Size::I;
            break;
        default: break;
        }
        const char conv = Ascii(at(i));
        const bool known = conv != 0 && std::string_view("cCsSdiuoxXeEfFgGaAp").find(conv) != std::string_view::npos;
        // With the single argument 7, "%d%d" gives "7%d", and a lone "%" at the end of the format
        // is kept. Arguments already taken by a star are not given back.
        if (i >= f.size() || !known || missing || next >= count) {
            // Unknown conversion or no argument left: copy the directive as written.
            const std::size_t end = i < f.size() ? i + 1 : f.size();
            out.append(f.substr(start, end - start));
            i = end;
            continue;
        }
        ++i;
        sp.conv = conv;
        const Arg& a = args[next++];
        switch (sp.conv) {
        case 's': case 'S':
            PutString(out, sp, a, true);
            break;
        case 'c': case 'C':
            PutChar(out, sp, a);
            break;
        case 'p':
            PutPointer(out, sp, a);
            break;
        default:
            // Text under a numeric conversion prints as text, with width but without precision,
            // which was meant for digits.
            if (IsText(a)) {
                PutString(out, sp, a, false);
            } else if (sp.conv == 'd' || sp.conv == 'i' || sp.conv == 'u' || sp.conv == 'o' || sp.conv == 'x' || sp.conv == 'X') {
                PutInteger(out, sp, a);
            } else if (a.kind == Arg::Kind::Ptr) {
                // What is left here is the floating-point letters, and a pointer under one of them
                // prints as an address.
                PutPointer(out, sp, a);
            } else {
                PutDouble(out, sp, a);
            }
            break;
        }
    }
}

} // namespace

namespace {

// Whether the format or a text argument lies in out's own buffer (as in
// s.Format(L"(%s)", s)): out cannot then be written while it is read.
template <class Ch>
bool ReadsFrom(const std::basic_string<Ch>& out, const Ch* format, const Arg* args, std::size_t count)
{
    // Compared as integers, since ordering pointers into unrelated objects with < is not specified
    // by C++.
    const auto first = reinterpret_cast<std::uintptr_t>(out.data());
    // The whole capacity plus the terminator counts, so a pointer to the end of the string or to
    // its unused tail is caught as well.
    const auto last = first + (out.capacity() + 1) * sizeof(Ch);
    auto inside = [&](const void* p) {
        const auto at = reinterpret_cast<std::uintptr_t>(p);
        return p && at >= first && at < last;
    };
    if (inside(format))
        return true;
    // Only text arguments matter, because other pointers are printed by value and not read
    // through.
    for (std::size_t k = 0; k < count; ++k)
        if (IsText(args[k]) && inside(args[k].ptr))
            return true;
    return false;
}

template <class Ch>
void RunInto(std::basic_string<Ch>& out, bool append, const Ch* format, const Arg* args, std::size_t count)
{
    // Clearing or growing out would overwrite or free characters still to be read, so the result
    // is built in a separate string and only then added or moved in.
    if (ReadsFrom(out, format, args, count)) {
        std::basic_string<Ch> text;
        Run(text, format, args, count);
        if (append)
            out += text;
        else
            out = std::move(text);
        return;
    }
    if (!append)
        out.clear();
    Run(out, format, args, count);
}

} // namespace

std::wstring FormatArgs(const wchar_t* format, const Arg* args, std::size_t count)
{
    // A new string cannot overlap its inputs, so Run is called without the check in RunInto.
    std::wstring out;
    Run(out, format, args, count);
    return out;
}

std::string FormatArgsA(const char* format, const Arg* args, std::size_t count)
{
    std::string out;
    Run(out, format, args, count);
    return out;
}

// With append false the old contents are replaced, even by an empty result when format is null.
// The format and text arguments may point into out.
void FormatArgsInto(std::wstring& out, bool append, const wchar_t* format, const Arg* args, std::size_t count)
{
    RunInto(out, append, format, args, count);
}

void FormatArgsIntoA(std::string& out, bool append, const char* format, const Arg* args, std::size_t count)
{
    RunInto(out, append, format, args, count);
}

} // namespace vl::fmt
