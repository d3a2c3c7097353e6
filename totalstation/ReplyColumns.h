// Reading fixed columns and fields of an instrument reply without copying
// it: every read is checked against the frame's length, so a frame that is
// shorter than its record reads as "no value" instead of reading past its end.
// Numbers follow the driver's rule: only "0123456789.-+" characters, read in
// the C locale.
#pragma once

#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

namespace vl::t2 {

// The characters of columns first..last (both included); false when the
// frame does not reach the last column.
inline bool Columns(std::string_view frame, int first, int last, std::string_view* out)
{
    if (first < 0 || last < first || static_cast<std::size_t>(last) >= frame.size())
        return false;
    *out = frame.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(last - first + 1));
    return true;
}

// The character of a column, 0 when the frame is shorter.
inline char Column(std::string_view frame, int index)
{
    return index >= 0 && static_cast<std::size_t>(index) < frame.size() ? frame[static_cast<std::size_t>(index)] : '\0';
}

// A whole text as a decimal number (one leading sign).
inline bool Number(std::string_view text, double* out)
{
    if (text.empty() || text.find_first_not_of("0123456789.-+") != std::string_view::npos)
        return false;
    const char* first = text.data();
    const char* last = first + text.size();
    if (*first == '+')
        ++first;
    if (first == last || *first == '+' || (*first == '-' && first != text.data()))
        return false;
    double value = 0.0;
    const auto result = std::from_chars(first, last, value, std::chars_format::fixed);
    if (result.ec != std::errc() || result.ptr != last || !std::isfinite(value))
        return false;
    *out = value;
    return true;
}

// Digits only (no sign, no point), as a whole number.
inline bool Digits(std::string_view text, double* out)
{
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos)
        return false;
    return Number(text, out);
}

inline bool ColumnsNumber(std::string_view frame, int first, int last, double* out)
{
    std::string_view part;
    return Columns(frame, first, last, &part) && Number(part, out);
}

// Field `index` of the text split at `separator` (fields numbered from 0).
inline bool Field(std::string_view text, char separator, int index, std::string_view* out)
{
    if (text.empty() || index < 0)
        return false;
    std::size_t start = 0;
    for (int i = 0; i < index; ++i) {
        const std::size_t next = text.find(separator, start);
        if (next == std::string_view::npos)
            return false;
        start = next + 1;
    }
    const std::size_t end = text.find(separator, start);
    *out = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    return true;
}

inline bool FieldInt(std::string_view text, char separator, int index, int* out)
{
    std::string_view field;
    double value = 0.0;
    if (!Field(text, separator, index, &field) || !Number(field, &value) || value <= -2147483649.0 ||
        value >= 2147483648.0)
        return false;
    *out = static_cast<int>(value);
    return true;
}

// The value of a hexadecimal digit (either case); -1 for any other
// character, so a damaged digit is never read as 0.
inline int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

inline bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// Degrees, minutes and seconds (seconds in tenths when `tenths`) read from
// three column ranges; false when one does not read as digits.
inline bool DmsColumns(std::string_view frame, int d0, int d1, int m0, int m1, int s0, int s1, bool tenths,
                       double* out)
{
    std::string_view part;
    double d = 0, m = 0, s = 0;
    if (!Columns(frame, d0, d1, &part) || !Digits(part, &d) || !Columns(frame, m0, m1, &part) ||
        !Digits(part, &m) || !Columns(frame, s0, s1, &part) || !Digits(part, &s))
        return false;
    *out = d + m / 60.0 + (tenths ? s * 0.1 : s) / 3600.0;
    return true;
}

} // namespace vl::t2
