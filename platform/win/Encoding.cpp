#include "Encoding.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include <iconv.h>

namespace vl::enc {
namespace {

constexpr wchar_t kReplacement = 0xFFFD;

// Code points of bytes 0x80..0x9F in Windows-1252; the five undefined bytes
// keep their own value.
constexpr char32_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

void AppendCodePoint(std::wstring& out, char32_t cp)
{
    if constexpr (sizeof(wchar_t) == 2) {
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<wchar_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<wchar_t>(0xDC00 + (cp & 0x3FF)));
            return;
        }
    }
    out.push_back(static_cast<wchar_t>(cp));
}

// Reads one code point from wide text (combining surrogate pairs where wchar_t
// is 16 bits), advancing i.
char32_t NextCodePoint(std::wstring_view text, size_t& i)
{
    char32_t c = static_cast<char32_t>(text[i++]);
    if (c >= 0xD800 && c <= 0xDBFF && i < text.size()) {
        char32_t lo = static_cast<char32_t>(text[i]);
        if (lo >= 0xDC00 && lo <= 0xDFFF) {
            ++i;
            return 0x10000 + ((c - 0xD800) << 10) + (lo - 0xDC00);
        }
    }
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
        return kReplacement;
    return c;
}

} // namespace

std::wstring FromUtf8(std::string_view s)
{
    // Names and numbers are ASCII: the run of ASCII at the start is widened
    // at once.
    size_t i = 0;
    while (i < s.size() && static_cast<unsigned char>(s[i]) < 0x80)
        ++i;
    std::wstring out(i, L'\0');
    for (size_t k = 0; k < i; ++k)
        out[k] = static_cast<wchar_t>(static_cast<unsigned char>(s[k]));
    if (i == s.size())
        return out;
    out.reserve(s.size());
    while (i < s.size()) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        int extra;
        char32_t cp;
        char32_t min;
        if ((b & 0xE0) == 0xC0) { extra = 1; cp = b & 0x1F; min = 0x80; }
        else if ((b & 0xF0) == 0xE0) { extra = 2; cp = b & 0x0F; min = 0x800; }
        else if ((b & 0xF8) == 0xF0) { extra = 3; cp = b & 0x07; min = 0x10000; }
        else { out.push_back(kReplacement); ++i; continue; }
        size_t j = i + 1;
        bool ok = true;
        for (int k = 0; k < extra; ++k, ++j) {
            if (j >= s.size() || (static_cast<unsigned char>(s[j]) & 0xC0) != 0x80) { ok = false; break; }
            cp = (cp << 6) | (static_cast<unsigned char>(s[j]) & 0x3F);
        }
        if (!ok || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(kReplacement);
            i = ok ? j : i + 1;
            if (!ok) {
                // Skip the continuation bytes that belonged to the broken sequence.
                while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
            }
            continue;
        }
        AppendCodePoint(out, cp);
        i = j;
    }
    return out;
}

std::string ToUtf8(std::wstring_view text)
{
    // The run of ASCII at the start is narrowed at once (see FromUtf8).
    size_t i = 0;
    while (i < text.size() && static_cast<std::uint32_t>(text[i]) < 0x80)
        ++i;
    std::string out(i, '\0');
    for (size_t k = 0; k < i; ++k)
        out[k] = static_cast<char>(text[k]);
    if (i == text.size())
        return out;
    out.reserve(text.size());
    while (i < text.size()) {
        char32_t cp = NextCodePoint(text, i);
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

std::wstring FromUtf16LE(std::string_view s)
{
    std::wstring out;
    out.reserve(s.size() / 2);
    size_t n = s.size() / 2;
    for (size_t k = 0; k < n; ++k) {
        char32_t u = static_cast<unsigned char>(s[2 * k]) | (static_cast<unsigned char>(s[2 * k + 1]) << 8);
        if (u >= 0xD800 && u <= 0xDBFF && k + 1 < n) {
            char32_t lo = static_cast<unsigned char>(s[2 * k + 2]) | (static_cast<unsigned char>(s[2 * k + 3]) << 8);
            if (lo >= 0xDC00 && lo <= 0xDFFF) {
                AppendCodePoint(out, 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00));
                ++k;
                continue;
            }
        }
        if (u >= 0xD800 && u <= 0xDFFF)
            u = kReplacement;
        out.push_back(static_cast<wchar_t>(u));
    }
    return out;
}

std::string ToUtf16LE(std::wstring_view text)
{
    std::string out;
    out.reserve(text.size() * 2);
    auto put = [&out](char32_t u) {
        out.push_back(static_cast<char>(u & 0xFF));
        out.push_back(static_cast<char>((u >> 8) & 0xFF));
    };
    size_t i = 0;
    while (i < text.size()) {
        char32_t cp = NextCodePoint(text, i);
        if (cp >= 0x10000) {
            cp -= 0x10000;
            put(0xD800 + (cp >> 10));
            put(0xDC00 + (cp & 0x3FF));
        } else {
            put(cp);
        }
    }
    return out;
}

std::wstring FromCp1252(std::string_view s)
{
    std::wstring out;
    out.reserve(s.size());
    for (char ch : s) {
        unsigned char b = static_cast<unsigned char>(ch);
        if (b >= 0x80 && b <= 0x9F)
            out.push_back(static_cast<wchar_t>(kCp1252High[b - 0x80]));
        else
            out.push_back(b);
    }
    return out;
}

std::string ToCp1252(std::wstring_view text)
{
    // The run of ASCII at the start is narrowed at once (see ToUtf8).
    size_t i = 0;
    while (i < text.size() && static_cast<std::uint32_t>(text[i]) < 0x80)
        ++i;
    std::string out(i, '\0');
    for (size_t k = 0; k < i; ++k)
        out[k] = static_cast<char>(text[k]);
    if (i == text.size())
        return out;
    out.reserve(text.size());
    while (i < text.size()) {
        char32_t cp = NextCodePoint(text, i);
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            out.push_back(static_cast<char>(cp));
            continue;
        }
        char mapped = '?';
        for (int k = 0; k < 32; ++k) {
            if (kCp1252High[k] == cp) { mapped = static_cast<char>(0x80 + k); break; }
        }
        out.push_back(mapped);
    }
    return out;
}

namespace {

// One iconv conversion per thread and direction, opened at first use.
class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter()
    {
        if (m_cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool Ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    // Converts as much as it can; returns (size_t)-1 with errno on a stop.
    std::size_t Run(char** in, std::size_t* inLeft, char** out, std::size_t* outLeft)
    {
        return iconv(m_cd, in, inLeft, out, outLeft);
    }
    void Reset() { iconv(m_cd, nullptr, nullptr, nullptr, nullptr); }

private:
    iconv_t m_cd;
};

Converter& ToCp932Converter()
{
    thread_local Converter c("CP932", "WCHAR_T");
    return c;
}

Converter& FromCp932Converter()
{
    thread_local Converter c("WCHAR_T", "CP932");
    return c;
}

} // namespace

void AppendCp932(std::string& out, std::wstring_view text, std::size_t* replaced)
{
    if (std::all_of(text.begin(), text.end(), [](wchar_t c) { return c >= 0 && c < 0x80; })) {
        if (replaced)
            *replaced = 0;
        const std::size_t at = out.size();
        out.resize(at + text.size());
        std::transform(text.begin(), text.end(), out.begin() + static_cast<std::ptrdiff_t>(at),
                       [](wchar_t c) { return static_cast<char>(c); });
        return;
    }
    out += ToCp932(text, replaced);
}

std::string ToCp932(std::wstring_view text, std::size_t* replaced)
{
    std::string out;
    std::size_t lost = 0;
    // ASCII is the same in code page 932: no conversion needed.
    if (std::all_of(text.begin(), text.end(), [](wchar_t c) { return c >= 0 && c < 0x80; })) {
        if (replaced)
            *replaced = 0;
        return std::string(text.begin(), text.end());
    }
    Converter& c = ToCp932Converter();
    if (!c.Ok()) {
        // No CP932 table: ASCII alone survives.
        for (const wchar_t ch : text) {
            out.push_back(ch < 0x80 ? static_cast<char>(ch) : '?');
            lost += ch < 0x80 ? 0 : 1;
        }
    } else {
        c.Reset();
        out.resize(text.size() * 2 + 16);
        char* in = reinterpret_cast<char*>(const_cast<wchar_t*>(text.data()));
        std::size_t inLeft = text.size() * sizeof(wchar_t);
        char* dst = out.data();
        std::size_t outLeft = out.size();
        while (inLeft > 0) {
            if (c.Run(&in, &inLeft, &dst, &outLeft) != static_cast<std::size_t>(-1))
                break;
            const int err = errno;
            if (err == E2BIG) {
                const std::size_t used = static_cast<std::size_t>(dst - out.data());
                out.resize(out.size() * 2);
                dst = out.data() + used;
                outLeft = out.size() - used;
                continue;
            }
            // A character without a CP932 form (or a bad code point): '?'.
            if (outLeft == 0) {
                const std::size_t used = static_cast<std::size_t>(dst - out.data());
                out.resize(out.size() * 2);
                dst = out.data() + used;
                outLeft = out.size() - used;
            }
            *dst++ = '?';
            --outLeft;
            ++lost;
            in += sizeof(wchar_t);
            inLeft -= sizeof(wchar_t);
            c.Reset();
        }
        out.resize(static_cast<std::size_t>(dst - out.data()));
    }
    if (replaced)
        *replaced = lost;
    return out;
}

std::wstring FromCp932(std::string_view bytes)
{
    std::wstring out;
    Converter& c = FromCp932Converter();
    if (!c.Ok()) {
        for (const char ch : bytes)
            out.push_back(static_cast<unsigned char>(ch) < 0x80 ? static_cast<wchar_t>(ch) : L'\uFFFD');
        return out;
    }
    c.Reset();
    out.resize(bytes.size() + 4);
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char* dst = reinterpret_cast<char*>(out.data());
    std::size_t outLeft = out.size() * sizeof(wchar_t);
    while (inLeft > 0) {
        if (c.Run(&in, &inLeft, &dst, &outLeft) != static_cast<std::size_t>(-1))
            break;
        const int err = errno;
        if (outLeft < sizeof(wchar_t) || err == E2BIG) {
            const std::size_t used = static_cast<std::size_t>(dst - reinterpret_cast<char*>(out.data()));
            out.resize(out.size() * 2);
            dst = reinterpret_cast<char*>(out.data()) + used;
            outLeft = out.size() * sizeof(wchar_t) - used;
            if (err == E2BIG)
                continue;
        }
        // A byte that starts no character, or a cut double-byte character.
        const wchar_t bad = L'\uFFFD';
        std::memcpy(dst, &bad, sizeof bad);
        dst += sizeof bad;
        outLeft -= sizeof bad;
        ++in;
        --inLeft;
        c.Reset();
    }
    out.resize(static_cast<std::size_t>(dst - reinterpret_cast<char*>(out.data())) / sizeof(wchar_t));
    return out;
}

std::wstring FromLatin1(std::string_view s)
{
    std::wstring out;
    out.reserve(s.size());
    for (char ch : s)
        out.push_back(static_cast<unsigned char>(ch));
    return out;
}

bool IsValidUtf8(std::string_view s)
{
    size_t i = 0;
    while (i < s.size()) {
        // Runs of ASCII, which most texts are, eight bytes a step.
        while (i + 8 <= s.size()) {
            std::uint64_t word;
            std::memcpy(&word, s.data() + i, sizeof word);
            if (word & 0x8080808080808080ull)
                break;
            i += 8;
        }
        if (i >= s.size())
            break;
        unsigned char b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) { ++i; continue; }
        int extra;
        char32_t cp;
        char32_t min;
        if ((b & 0xE0) == 0xC0) { extra = 1; cp = b & 0x1F; min = 0x80; }
        else if ((b & 0xF0) == 0xE0) { extra = 2; cp = b & 0x0F; min = 0x800; }
        else if ((b & 0xF8) == 0xF0) { extra = 3; cp = b & 0x07; min = 0x10000; }
        else return false;
        for (int k = 1; k <= extra; ++k) {
            if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

std::wstring FromNarrow(std::string_view s)
{
    return IsValidUtf8(s) ? FromUtf8(s) : FromCp1252(s);
}

Bom DetectBom(std::string_view head)
{
    if (head.substr(0, 3) == kBomUtf8)
        return Bom::Utf8;
    if (head.substr(0, 2) == kBomUtf16LE)
        return Bom::Utf16LE;
    return Bom::None;
}

} // namespace vl::enc
