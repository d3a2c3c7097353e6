// CString, the program's wide string, and CStringA, its 8-bit counterpart for
// byte buffers. Both keep the Windows meanings of their members (clamping of
// Mid/Left/Right, -1 for "not found", Tokenize's end marker, GetBuffer /
// ReleaseBuffer) over a std::wstring / std::string.
//
// Null pointers are accepted wherever text is expected and mean empty text.
// Indexes out of range are clamped as noted per member; GetAt out of range
// returns 0 and SetAt out of range does nothing (the device's library would
// have stopped the program).
//
// Case mapping (MakeUpper, MakeLower, CompareNoCase) uses Unicode simple case
// mappings and never depends on the process locale.
#pragma once

#include "WinFormat.h"
#include "WinTypes.h"

#include <compare>
#include <concepts>
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

namespace vl::str {

// Simple (one-to-one) Unicode case mappings, locale independent.
wchar_t ToUpper(wchar_t c);
wchar_t ToLower(wchar_t c);
// Compares after mapping both texts to lower case; <0, 0 or >0.
int CompareNoCase(std::wstring_view a, std::wstring_view b);
// Unicode white space (ASCII tab..carriage return and space, NEL, no-break
// space and the other Zs characters, line and paragraph separators).
bool IsSpace(wchar_t c);
// Whether two NUL-ended texts are the same ignoring the case of A-Z only,
// whatever the locale (XML element and attribute names): a compare inline,
// for the readers that ask it for every element and attribute.
inline bool EqualNoCaseAscii(const char* a, const char* b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; };
    for (;; ++a, ++b) {
        if (lower(*a) != lower(*b))
            return false;
        if (*a == '\0')
            return true;
    }
}

namespace detail {
// The built-in table used when the system's C.UTF-8 locale is missing; it
// covers Latin-1 and Latin Extended-A. Exposed for the tests.
wchar_t TableUpper(wchar_t c);
wchar_t TableLower(wchar_t c);
bool HaveSystemCaseMapping();
wchar_t SystemUpper(wchar_t c);
wchar_t SystemLower(wchar_t c);
} // namespace detail

} // namespace vl::str

class CStringA;

class CString {
public:
    CString() = default;
    CString(const CString&) = default;
    CString(CString&&) noexcept = default;
    CString& operator=(const CString&) = default;
    CString& operator=(CString&&) noexcept = default;

    CString(std::nullptr_t) {}
    CString(const wchar_t* text) : m_s(text ? text : L"") {}
    // The first length characters of text (a negative length gives empty text).
    CString(const wchar_t* text, int length);
    CString(std::wstring text) : m_s(std::move(text)) {}
    CString(std::wstring_view text) : m_s(text) {}
    explicit CString(wchar_t ch, int repeat = 1) : m_s(repeat > 0 ? repeat : 0, ch) {}
    // 8-bit text: UTF-8 when valid, else Windows-1252 (vl::enc::FromNarrow).
    CString(const char* text);
    CString(const char* text, int length);
    CString(const std::string& text);
    CString(const CStringA& text);
    explicit CString(char ch, int repeat = 1);

    CString& operator=(wchar_t ch);
    CString& operator=(char ch);

    // Access.
    int GetLength() const { return static_cast<int>(m_s.size()); }
    bool IsEmpty() const { return m_s.empty(); }
    void Empty() { m_s.clear(); }
    const wchar_t* GetString() const { return m_s.c_str(); }
    operator const wchar_t*() const { return m_s.c_str(); }
    const std::wstring& wstr() const { return m_s; }
    wchar_t GetAt(int index) const;
    void SetAt(int index, wchar_t ch);
    // A template so that any integer index picks this over the built-in
    // subscript of the pointer conversion.
    template <std::integral I>
    wchar_t operator[](I index) const { return GetAt(static_cast<int>(index)); }

    // Assembly.
    void SetString(const wchar_t* text) { m_s.assign(text ? text : L""); }
    void SetString(const wchar_t* text, int length) { *this = CString(text, length); }
    void Append(const wchar_t* text) { if (text) m_s += text; }
    void Append(const wchar_t* text, int length);
    void AppendChar(wchar_t ch) { m_s.push_back(ch); }
    CString& operator+=(const CString& s) { m_s += s.m_s; return *this; }
    CString& operator+=(const wchar_t* s) { Append(s); return *this; }
    CString& operator+=(const char* s) { return *this += CString(s); }
    CString& operator+=(wchar_t ch) { m_s.push_back(ch); return *this; }
    CString& operator+=(char ch) { return *this += CString(ch); }

    friend CString operator+(const CString& a, const CString& b) { return CString(a.m_s + b.m_s); }
    friend CString operator+(const CString& a, const wchar_t* b) { CString r(a); r += b; return r; }
    friend CString operator+(const wchar_t* a, const CString& b) { CString r(a); r += b; return r; }
    friend CString operator+(const CString& a, const char* b) { return a + CString(b); }
    friend CString operator+(const char* a, const CString& b) { return CString(a) + b; }
    friend CString operator+(const CString& a, wchar_t b) { CString r(a); r += b; return r; }
    friend CString operator+(wchar_t a, const CString& b) { return CString(a) + b; }
    friend CString operator+(const CString& a, char b) { return a + CString(b); }
    friend CString operator+(char a, const CString& b) { return CString(a) + b; }

    // printf-style formatting with the Microsoft meanings (see WinFormat.h),
    // in the string's existing buffer when the text fits.
    template <class... A>
    void Format(const wchar_t* format, const A&... args) { vl::fmt::FormatInto(m_s, false, format, args...); }
    template <class... A>
    void AppendFormat(const wchar_t* format, const A&... args) { vl::fmt::FormatInto(m_s, true, format, args...); }

    // Extraction. Mid clamps first to [0, length] and count to what is left;
    // Left and Right clamp count to [0, length].
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Left(int count) const;
    CString Right(int count) const;
    // The leading characters that are (SpanIncluding) or are not
    // (SpanExcluding) in set.
    CString SpanIncluding(const wchar_t* set) const;
    CString SpanExcluding(const wchar_t* set) const;
    // The next token after start, skipping leading delimiters; start moves
    // past the token's delimiter. At the end it returns empty text and sets
    // start to -1. Without delimiters the rest of the text is one token.
    CString Tokenize(const wchar_t* delimiters, int& start) const;

    // Search; -1 when not found. Find(ch) gives -1 for start outside
    // [0, length); Find(text) for start outside [0, length].
    int Find(wchar_t ch, int start = 0) const;
    int Find(const wchar_t* text, int start = 0) const;
    int ReverseFind(wchar_t ch) const;
    int FindOneOf(const wchar_t* set) const;

    // Editing. Replace and Remove return the number of replacements or
    // removals (Replace of a character by itself reports 0); Insert and
    // Delete return the new length, clamping index to [0, length].
    int Replace(wchar_t from, wchar_t to);
    int Replace(const wchar_t* from, const wchar_t* to);
    int Remove(wchar_t ch);
    int Insert(int index, wchar_t ch);
    int Insert(int index, const wchar_t* text);
    int Delete(int index, int count = 1);
    CString& Trim();
    CString& Trim(wchar_t ch);
    CString& Trim(const wchar_t* set);
    CString& TrimLeft();
    CString& TrimLeft(wchar_t ch);
    CString& TrimLeft(const wchar_t* set);
    CString& TrimRight();
    CString& TrimRight(wchar_t ch);
    CString& TrimRight(const wchar_t* set);
    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();

    // Comparison by code point (Compare, Collate) or after case folding to
    // lower case (CompareNoCase, CollateNoCase); <0, 0 or >0.
    int Compare(const wchar_t* other) const;
    int CompareNoCase(const wchar_t* other) const;
    int Collate(const wchar_t* other) const { return Compare(other); }
    int CollateNoCase(const wchar_t* other) const { return CompareNoCase(other); }

    friend bool operator==(const CString& a, const CString& b) { return a.m_s == b.m_s; }
    friend bool operator==(const CString& a, const wchar_t* b) { return a.Compare(b) == 0; }
    friend std::strong_ordering operator<=>(const CString& a, const CString& b) { return a.m_s <=> b.m_s; }
    friend std::strong_ordering operator<=>(const CString& a, const wchar_t* b) { return a.Compare(b) <=> 0; }

    // Direct buffer access. GetBuffer returns room for at least minLength
    // characters plus the terminator; after writing, ReleaseBuffer sets the
    // length (-1: up to the first NUL). No other member may be used between
    // the two calls.
    wchar_t* GetBuffer();
    wchar_t* GetBuffer(int minLength);
    wchar_t* GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);
    void ReleaseBufferSetLength(int newLength) { ReleaseBuffer(newLength < 0 ? 0 : newLength); }

    // Byte encodings.
    std::string ToUtf8() const;
    static CString FromUtf8(std::string_view bytes);
    std::string ToAnsi() const;                            // Windows-1252, '?' for the unmappable
    static CString FromAnsi(std::string_view bytes);       // Windows-1252
    static CString FromLatin1(std::string_view bytes);

private:
    std::wstring m_s;
};

// 8-bit string for byte buffers and protocols. From wide text it converts to
// Windows-1252, the device's code page.
class CStringA {
public:
    CStringA() = default;
    CStringA(std::nullptr_t) {}
    CStringA(const char* text) : m_s(text ? text : "") {}
    CStringA(const char* text, int length);
    CStringA(std::string text) : m_s(std::move(text)) {}
    CStringA(std::string_view text) : m_s(text) {}
    CStringA(const CString& text);
    CStringA(const wchar_t* text);
    explicit CStringA(char ch, int repeat = 1) : m_s(repeat > 0 ? repeat : 0, ch) {}

    int GetLength() const { return static_cast<int>(m_s.size()); }
    bool IsEmpty() const { return m_s.empty(); }
    void Empty() { m_s.clear(); }
    const char* GetString() const { return m_s.c_str(); }
    operator const char*() const { return m_s.c_str(); }
    const std::string& str() const { return m_s; }
    char GetAt(int index) const;
    template <std::integral I>
    char operator[](I index) const { return GetAt(static_cast<int>(index)); }

    CStringA& operator+=(const CStringA& s) { m_s += s.m_s; return *this; }
    CStringA& operator+=(const char* s) { if (s) m_s += s; return *this; }
    CStringA& operator+=(char ch) { m_s.push_back(ch); return *this; }
    friend CStringA operator+(const CStringA& a, const CStringA& b) { return CStringA(a.m_s + b.m_s); }
    friend CStringA operator+(const CStringA& a, const char* b) { CStringA r(a); r += b; return r; }
    friend CStringA operator+(const char* a, const CStringA& b) { CStringA r(a); r += b; return r; }
    friend CStringA operator+(const CStringA& a, char b) { CStringA r(a); r += b; return r; }

    // Narrow formatting: "%s" is an 8-bit string (see WinFormat.h).
    template <class... A>
    void Format(const char* format, const A&... args) { vl::fmt::FormatIntoA(m_s, false, format, args...); }
    template <class... A>
    void AppendFormat(const char* format, const A&... args) { vl::fmt::FormatIntoA(m_s, true, format, args...); }

    CStringA Mid(int first) const;
    CStringA Mid(int first, int count) const;
    CStringA Left(int count) const;
    CStringA Right(int count) const;
    int Find(char ch, int start = 0) const;
    int Find(const char* text, int start = 0) const;

    int Compare(const char* other) const;
    friend bool operator==(const CStringA& a, const CStringA& b) { return a.m_s == b.m_s; }
    friend bool operator==(const CStringA& a, const char* b) { return a.Compare(b) == 0; }
    friend std::strong_ordering operator<=>(const CStringA& a, const CStringA& b) { return a.m_s <=> b.m_s; }
    friend std::strong_ordering operator<=>(const CStringA& a, const char* b) { return a.Compare(b) <=> 0; }

    char* GetBuffer();
    char* GetBuffer(int minLength);
    char* GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);

private:
    std::string m_s;
};

using CStringW = CString;

// Readable values in test failure messages.
void PrintTo(const CString& s, std::ostream* os);
void PrintTo(const CStringA& s, std::ostream* os);

template <>
struct std::hash<CString> {
    std::size_t operator()(const CString& s) const noexcept { return std::hash<std::wstring>()(s.wstr()); }
};

template <>
struct std::hash<CStringA> {
    std::size_t operator()(const CStringA& s) const noexcept { return std::hash<std::string>()(s.str()); }
};
