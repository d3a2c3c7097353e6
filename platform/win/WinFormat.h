// printf-style formatting with the Microsoft meanings of the conversions, in
// the C locale whatever the process locale is.
//
// The arguments are taken with their C++ types (a variadic template, not C
// varargs), so a CString, std::wstring or std::string can be passed for "%s"
// and a mismatch between a conversion and its argument is handled without
// undefined behaviour.
//
// Conversions: %% %c %C %s %S %d %i %u %o %x %X %e %E %f %F %g %G %a %A %p,
// flags "-+ 0#", width and precision (digits or '*'), size prefixes hh h l ll
// L w q I I32 I64 z j t.
//
// Wide text (Format): "%s" "%ls" "%ws" mean a wide string, "%S" and "%hs" a
// narrow one; "%c" a wide character, "%C" and "%hc" a narrow one. Because the
// argument types are known, a string argument is printed correctly whichever
// of these is used: narrow text is decoded as vl::enc::FromNarrow does
// (UTF-8 when valid, else Windows-1252). Narrow text (FormatA): "%s" means a
// narrow string and "%S"/"%ls" a wide one; wide text and wide characters are
// written in Windows-1252 (the device's code page), narrow strings byte for
// byte.
//
// Rules where the argument does not fit its conversion:
// - An integer conversion takes the argument's value at the width of the size
//   prefix ("%x" of -1 gives ffffffff, "%hd" of 70000 gives 4464). An argument
//   wider than the prefix is not cut ("%d" of a 64-bit 5000000000 prints
//   5000000000), except under the narrowing prefixes h and hh.
// - A floating-point argument for an integer conversion is truncated towards
//   zero (saturating); an integer for a floating-point conversion is converted
//   to double.
// - A string for a numeric or character conversion is printed as text; a
//   number for "%s" is printed in decimal (integers) or in the shortest form
//   that reads back exactly (doubles, as std::to_chars writes them).
// - "%p" prints the address in 16 upper-case hex digits, as on Windows; a null
//   string pointer prints "(null)" for "%s".
// - A conversion without a matching argument, and an unknown conversion
//   (including "%n"), is copied to the output as written.
// - Widths and precisions are limited to 1,000,000.
// - The '0' flag pads strings and characters with zeros too, as the Microsoft
//   runtime does; with integers it is ignored when a precision is given.
// Floating-point text follows C99 (two-digit exponents "1e+06", "inf", "nan").
#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <string>
#include <string_view>
#include <type_traits>

namespace vl::fmt {

// One argument with its type recorded.
struct Arg {
    enum class Kind : unsigned char { Int, UInt, Double, WStr, NStr, Ptr };
    Kind kind = Kind::Int;
    unsigned char bytes = 4;       // width of an integer argument
    bool narrowChar = false;       // the argument was a char (a byte of 8-bit text)
    std::uint64_t bits = 0;        // Int: two's complement value; UInt: value
    double d = 0;                  // Double
    const void* ptr = nullptr;     // WStr/NStr text (null for a null pointer), Ptr address
    std::size_t len = 0;           // WStr/NStr length in characters
};

namespace detail {

template <class T>
concept WideStringObject = requires(const T& v) {
    { v.GetString() } -> std::convertible_to<const wchar_t*>;
    { v.GetLength() } -> std::convertible_to<int>;
};
template <class T>
concept NarrowStringObject = requires(const T& v) {
    { v.GetString() } -> std::convertible_to<const char*>;
    { v.GetLength() } -> std::convertible_to<int>;
};

template <class T>
constexpr bool kIsNarrowChar = std::is_same_v<T, char> || std::is_same_v<T, signed char> ||
                               std::is_same_v<T, unsigned char> || std::is_same_v<T, char8_t>;

template <class T>
Arg IntegerArg(T v)
{
    Arg a;
    if constexpr (std::is_signed_v<T>) {
        a.kind = Arg::Kind::Int;
        a.bits = static_cast<std::uint64_t>(static_cast<long long>(v));
    } else {
        a.kind = Arg::Kind::UInt;
        a.bits = static_cast<std::uint64_t>(v);
    }
    // Types narrower than int are promoted, as C varargs would.
    a.bytes = static_cast<unsigned char>(sizeof(T) < sizeof(int) ? sizeof(int) : sizeof(T));
    a.narrowChar = kIsNarrowChar<T>;
    return a;
}

inline Arg WideText(const wchar_t* s, std::size_t n)
{
    Arg a;
    a.kind = Arg::Kind::WStr;
    a.ptr = s;
    a.len = n;
    return a;
}

inline Arg NarrowText(const char* s, std::size_t n)
{
    Arg a;
    a.kind = Arg::Kind::NStr;
    a.ptr = s;
    a.len = n;
    return a;
}

} // namespace detail

// Turns one argument into its tagged form. Strings are referenced, not copied:
// the Arg lives only while the call that formats it runs.
template <class T>
Arg MakeArg(const T& v)
{
    using D = std::decay_t<T>;
    if constexpr (std::is_same_v<D, std::nullptr_t>) {
        Arg a;
        a.kind = Arg::Kind::Ptr;
        return a;
    } else if constexpr (std::is_same_v<D, bool>) {
        return detail::IntegerArg(static_cast<int>(v));
    } else if constexpr (std::is_enum_v<D>) {
        return detail::IntegerArg(static_cast<std::underlying_type_t<D>>(v));
    } else if constexpr (std::is_integral_v<D>) {
        return detail::IntegerArg(v);
    } else if constexpr (std::is_floating_point_v<D>) {
        Arg a;
        a.kind = Arg::Kind::Double;
        a.d = static_cast<double>(v);
        return a;
    } else if constexpr (std::is_pointer_v<D> && detail::kIsNarrowChar<std::remove_cv_t<std::remove_pointer_t<D>>>) {
        // char, signed char, unsigned char (BYTE) and char8_t buffers are 8-bit text.
        const char* s = reinterpret_cast<const char*>(v);
        return detail::NarrowText(s, s ? std::strlen(s) : 0);
    } else if constexpr (std::is_same_v<D, const wchar_t*> || std::is_same_v<D, wchar_t*>) {
        const wchar_t* s = v;
        return detail::WideText(s, s ? std::wcslen(s) : 0);
    } else if constexpr (detail::WideStringObject<D>) {
        return detail::WideText(v.GetString(), static_cast<std::size_t>(v.GetLength()));
    } else if constexpr (detail::NarrowStringObject<D>) {
        return detail::NarrowText(v.GetString(), static_cast<std::size_t>(v.GetLength()));
    } else if constexpr (std::is_convertible_v<const D&, const wchar_t*>) {
        const wchar_t* s = v;
        return detail::WideText(s, s ? std::wcslen(s) : 0);
    } else if constexpr (std::is_convertible_v<const D&, const char*>) {
        const char* s = v;
        return detail::NarrowText(s, s ? std::strlen(s) : 0);
    } else if constexpr (std::is_convertible_v<const D&, std::wstring_view>) {
        std::wstring_view s = v;
        return detail::WideText(s.data(), s.size());
    } else if constexpr (std::is_convertible_v<const D&, std::string_view>) {
        std::string_view s = v;
        return detail::NarrowText(s.data(), s.size());
    } else if constexpr (std::is_pointer_v<D>) {
        Arg a;
        a.kind = Arg::Kind::Ptr;
        a.ptr = reinterpret_cast<const void*>(v);
        return a;
    } else {
        static_assert(std::is_pointer_v<D>, "this argument type cannot be formatted");
        return {};
    }
}

// The engines, on already tagged arguments.
std::wstring FormatArgs(const wchar_t* format, const Arg* args, std::size_t count);
std::string FormatArgsA(const char* format, const Arg* args, std::size_t count);
// Formats into out, replacing its text (or appending to it), in the capacity
// out already has when the text fits. The format and the arguments may be
// out's own text.
void FormatArgsInto(std::wstring& out, bool append, const wchar_t* format, const Arg* args, std::size_t count);
void FormatArgsIntoA(std::string& out, bool append, const char* format, const Arg* args, std::size_t count);

// Wide formatting: vl::fmt::Format(L"%s=%.3f", name, value).
template <class... A>
std::wstring Format(const wchar_t* format, const A&... args)
{
    const std::array<Arg, sizeof...(A)> tagged{MakeArg(args)...};
    return FormatArgs(format, tagged.data(), tagged.size());
}

// Narrow formatting for byte protocols: "%s" is a narrow string.
template <class... A>
std::string FormatA(const char* format, const A&... args)
{
    const std::array<Arg, sizeof...(A)> tagged{MakeArg(args)...};
    return FormatArgsA(format, tagged.data(), tagged.size());
}

// Into an existing string: FormatInto(text, false, L"%d", n) replaces text.
template <class... A>
void FormatInto(std::wstring& out, bool append, const wchar_t* format, const A&... args)
{
    const std::array<Arg, sizeof...(A)> tagged{MakeArg(args)...};
    FormatArgsInto(out, append, format, tagged.data(), tagged.size());
}

template <class... A>
void FormatIntoA(std::string& out, bool append, const char* format, const A&... args)
{
    const std::array<Arg, sizeof...(A)> tagged{MakeArg(args)...};
    FormatArgsIntoA(out, append, format, tagged.data(), tagged.size());
}

} // namespace vl::fmt
