// Conversions between the program's wide text and the byte encodings found in
// files and on links: UTF-8, UTF-16LE, the system 8-bit code page
// (Windows-1252), the Japanese code page 932 and ISO-8859-1.
#pragma once

#include <string>
#include <string_view>

namespace vl::enc {

// Invalid UTF-8 sequences decode to U+FFFD each.
std::wstring FromUtf8(std::string_view bytes);
std::string ToUtf8(std::wstring_view text);

// UTF-16 little-endian without byte-order mark. An unpaired surrogate decodes
// to U+FFFD; an odd trailing byte is dropped.
std::wstring FromUtf16LE(std::string_view bytes);
std::string ToUtf16LE(std::wstring_view text);

// Windows-1252. Bytes 0x81, 0x8D, 0x8F, 0x90, 0x9D map to the same code
// points (as the system code page does); characters with no 1252 form become '?'.
std::wstring FromCp1252(std::string_view bytes);
std::string ToCp1252(std::wstring_view text);

// Code page 932 (Japanese: ASCII, half-width katakana and the double-byte
// characters of Windows' Shift_JIS), through the C library's iconv. A
// character with no CP932 form becomes '?' (counted in *replaced when
// given); bytes that do not decode become U+FFFD each.
std::string ToCp932(std::wstring_view text, std::size_t* replaced = nullptr);
// The same bytes appended to out (ASCII text without a conversion).
void AppendCp932(std::string& out, std::wstring_view text, std::size_t* replaced = nullptr);
std::wstring FromCp932(std::string_view bytes);

// ISO-8859-1: every byte widens to the code point of the same value.
std::wstring FromLatin1(std::string_view bytes);

// 8-bit text of unknown origin (a narrow string handed to CString or to a
// "%S" format): decoded as UTF-8 when it is valid UTF-8 (Linux file names,
// Qt), else as the system code page Windows-1252 (files written on the
// device). Pure ASCII is the same either way.
bool IsValidUtf8(std::string_view bytes);
std::wstring FromNarrow(std::string_view bytes);

// Byte-order marks.
enum class Bom { None = 1, Utf8 = 2, Utf16LE = 3 };
Bom DetectBom(std::string_view head);
inline constexpr std::string_view kBomUtf8 = "\xEF\xBB\xBF";
inline constexpr std::string_view kBomUtf16LE = "\xFF\xFE";

} // namespace vl::enc
