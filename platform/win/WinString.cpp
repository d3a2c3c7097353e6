#include "WinString.h"

#include "Encoding.h"

#include <algorithm>
#include <cwctype>
#include <locale.h>
#include <ostream>
#include <wctype.h>

namespace vl::str {
namespace detail {
namespace {

// Case mappings of the glibc C.UTF-8 locale, loaded once for this purpose
// only (the process locale is never consulted).
locale_t Utf8Ctype()
{
    static const locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return loc;
}

} // namespace

bool HaveSystemCaseMapping() { return Utf8Ctype() != static_cast<locale_t>(nullptr); }
wchar_t SystemUpper(wchar_t c) { return static_cast<wchar_t>(towupper_l(static_cast<wint_t>(c), Utf8Ctype())); }
wchar_t SystemLower(wchar_t c) { return static_cast<wchar_t>(towlower_l(static_cast<wint_t>(c), Utf8Ctype())); }

wchar_t TableUpper(wchar_t c)
{
    if (c >= L'a' && c <= L'z')
        return c - 0x20;
    if (c < 0xB5)
        return c;
    if (c == 0xB5)
        return 0x39C;                       // micro sign -> capital mu
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return c - 0x20;
    if (c == 0xFF)
        return 0x178;
    if (c == 0x131)
        return L'I';                        // dotless i
    if (c == 0x17F)
        return L'S';                        // long s
    const bool odd = (c & 1) != 0;
    if ((c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
        return odd ? c - 1 : c;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
        return odd ? c : c - 1;
    return c;
}

wchar_t TableLower(wchar_t c)
{
    if (c >= L'A' && c <= L'Z')
        return c + 0x20;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return c + 0x20;
    if (c == 0x130)
        return L'i';                        // capital I with dot
    if (c == 0x178)
        return 0xFF;
    const bool odd = (c & 1) != 0;
    if ((c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
        return odd ? c : c + 1;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
        return odd ? c + 1 : c;
    return c;
}

} // namespace detail

wchar_t ToUpper(wchar_t c)
{
    if (c < 0x80)
        return (c >= L'a' && c <= L'z') ? c - 0x20 : c;
    return detail::HaveSystemCaseMapping() ? detail::SystemUpper(c) : detail::TableUpper(c);
}

wchar_t ToLower(wchar_t c)
{
    if (c < 0x80)
        return (c >= L'A' && c <= L'Z') ? c + 0x20 : c;
    return detail::HaveSystemCaseMapping() ? detail::SystemLower(c) : detail::TableLower(c);
}

int CompareNoCase(std::wstring_view a, std::wstring_view b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const wchar_t x = ToLower(a[i]);
        const wchar_t y = ToLower(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool IsSpace(wchar_t c)
{
    if (c == L' ' || (c >= L'\t' && c <= L'\r'))
        return true;
    if (c < 0x85)
        return false;
    return c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 ||
           c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

} // namespace vl::str

namespace {

std::wstring_view View(const wchar_t* s) { return s ? std::wstring_view(s) : std::wstring_view(); }
std::string_view View(const char* s) { return s ? std::string_view(s) : std::string_view(); }

int ToInt(size_t n) { return n == std::wstring::npos ? -1 : static_cast<int>(n); }

// Mid/Left/Right clamping shared by both string classes.
template <class S>
S MidOf(const S& s, int first, int count)
{
    const int len = static_cast<int>(s.size());
    if (first < 0)
        first = 0;
    if (count < 0 || first >= len)
        return S();
    if (count > len - first)
        count = len - first;
    return s.substr(first, count);
}

template <class S>
S MidOf(const S& s, int first)
{
    const int len = static_cast<int>(s.size());
    if (first < 0)
        first = 0;
    return first >= len ? S() : s.substr(first);
}

template <class S>
S LeftOf(const S& s, int count)
{
    return s.substr(0, count < 0 ? 0 : static_cast<size_t>(count));
}

template <class S>
S RightOf(const S& s, int count)
{
    const size_t n = count < 0 ? 0 : std::min(static_cast<size_t>(count), s.size());
    return s.substr(s.size() - n);
}

template <class Ch>
int FindChar(const std::basic_string<Ch>& s, Ch ch, int start)
{
    if (start < 0 || start >= static_cast<int>(s.size()))
        return -1;
    return ToInt(s.find(ch, start));
}

template <class Ch>
int FindText(const std::basic_string<Ch>& s, const Ch* text, int start)
{
    if (!text || start < 0 || start > static_cast<int>(s.size()))
        return -1;
    // Nothing left to search: only an empty text is found, and the text's
    // length need not be measured (parsers ask an empty pending command
    // about many texts a line).
    if (static_cast<std::size_t>(start) == s.size())
        return *text ? -1 : start;
    return ToInt(s.find(text, start));
}

// Buffer hand-out shared by both string classes.
template <class Ch>
Ch* BufferOf(std::basic_string<Ch>& s, int minLength)
{
    if (minLength > static_cast<int>(s.size()))
        s.resize(minLength);
    return s.data();
}

template <class Ch>
void Release(std::basic_string<Ch>& s, int newLength)
{
    if (newLength < 0) {
        const Ch* nul = std::char_traits<Ch>::find(s.data(), s.size(), Ch(0));
        if (nul)
            s.resize(nul - s.data());
    } else if (static_cast<size_t>(newLength) < s.size())
        s.resize(newLength);
}

} // namespace

// ---- CString -----------------------------------------------------------

CString::CString(const wchar_t* text, int length)
{
    if (text && length > 0)
        m_s.assign(text, length);
}

CString::CString(const char* text) : m_s(vl::enc::FromNarrow(View(text))) {}

CString::CString(const char* text, int length)
{
    if (text && length > 0)
        m_s = vl::enc::FromNarrow(std::string_view(text, length));
}

CString::CString(const std::string& text) : m_s(vl::enc::FromNarrow(text)) {}

CString::CString(const CStringA& text) : m_s(vl::enc::FromNarrow(text.str())) {}

CString::CString(char ch, int repeat)
{
    const std::wstring one = vl::enc::FromNarrow(std::string_view(&ch, 1));
    for (int i = 0; i < repeat; ++i)
        m_s += one;
}

CString& CString::operator=(wchar_t ch)
{
    m_s.assign(1, ch);
    return *this;
}

CString& CString::operator=(char ch)
{
    return *this = CString(ch);
}

wchar_t CString::GetAt(int index) const
{
    return index >= 0 && index < GetLength() ? m_s[index] : wchar_t(0);
}

void CString::SetAt(int index, wchar_t ch)
{
    if (index >= 0 && index < GetLength())
        m_s[index] = ch;
}

void CString::Append(const wchar_t* text, int length)
{
    if (text && length > 0)
        m_s.append(text, length);
}

CString CString::Mid(int first) const { return MidOf(m_s, first); }
CString CString::Mid(int first, int count) const { return MidOf(m_s, first, count); }
CString CString::Left(int count) const { return LeftOf(m_s, count); }
CString CString::Right(int count) const { return RightOf(m_s, count); }

CString CString::SpanIncluding(const wchar_t* set) const
{
    const size_t n = m_s.find_first_not_of(View(set));
    return n == std::wstring::npos ? *this : Left(static_cast<int>(n));
}

CString CString::SpanExcluding(const wchar_t* set) const
{
    const size_t n = m_s.find_first_of(View(set));
    return n == std::wstring::npos ? *this : Left(static_cast<int>(n));
}

CString CString::Tokenize(const wchar_t* delimiters, int& start) const
{
    const std::wstring_view delims = View(delimiters);
    const int len = GetLength();
    if (start >= 0 && start < len) {
        if (delims.empty()) {
            // The rest is one token; the next call ends.
            CString rest = Mid(start);
            start = len;
            return rest;
        }
        const size_t first = m_s.find_first_not_of(delims, start);
        if (first != std::wstring::npos) {
            size_t end = m_s.find_first_of(delims, first);
            if (end == std::wstring::npos)
                end = m_s.size();
            start = static_cast<int>(end) + 1;
            return CString(m_s.substr(first, end - first));
        }
    }
    start = -1;
    return CString();
}

int CString::Find(wchar_t ch, int start) const { return FindChar(m_s, ch, start); }
int CString::Find(const wchar_t* text, int start) const { return FindText(m_s, text, start); }
int CString::ReverseFind(wchar_t ch) const { return ToInt(m_s.rfind(ch)); }

int CString::FindOneOf(const wchar_t* set) const
{
    const std::wstring_view chars = View(set);
    return chars.empty() ? -1 : ToInt(m_s.find_first_of(chars));
}

int CString::Replace(wchar_t from, wchar_t to)
{
    if (from == to)
        return 0;
    int count = 0;
    for (wchar_t& c : m_s) {
        if (c == from) {
            c = to;
            ++count;
        }
    }
    return count;
}

int CString::Replace(const wchar_t* from, const wchar_t* to)
{
    const std::wstring_view f = View(from);
    const std::wstring_view t = View(to);
    if (f.empty())
        return 0;
    int count = 0;
    std::wstring out;
    size_t pos = 0;
    for (size_t hit; (hit = m_s.find(f, pos)) != std::wstring::npos; pos = hit + f.size()) {
        out.append(m_s, pos, hit - pos);
        out.append(t);
        ++count;
    }
    if (count > 0) {
        out.append(m_s, pos, std::wstring::npos);
        m_s = std::move(out);
    }
    return count;
}

int CString::Remove(wchar_t ch)
{
    const size_t before = m_s.size();
    std::erase(m_s, ch);
    return static_cast<int>(before - m_s.size());
}

int CString::Insert(int index, wchar_t ch)
{
    return Insert(index, std::wstring(1, ch).c_str());
}

int CString::Insert(int index, const wchar_t* text)
{
    index = std::clamp(index, 0, GetLength());
    m_s.insert(index, View(text));
    return GetLength();
}

int CString::Delete(int index, int count)
{
    const int len = GetLength();
    if (index < 0)
        index = 0;
    if (index < len && count > 0)
        m_s.erase(index, std::min(count, len - index));
    return GetLength();
}

namespace {

template <class Pred>
void TrimLeftIf(std::wstring& s, Pred p)
{
    size_t i = 0;
    while (i < s.size() && p(s[i]))
        ++i;
    s.erase(0, i);
}

template <class Pred>
void TrimRightIf(std::wstring& s, Pred p)
{
    size_t n = s.size();
    while (n > 0 && p(s[n - 1]))
        --n;
    s.resize(n);
}

} // namespace

CString& CString::TrimLeft() { TrimLeftIf(m_s, vl::str::IsSpace); return *this; }
CString& CString::TrimRight() { TrimRightIf(m_s, vl::str::IsSpace); return *this; }
CString& CString::Trim() { return TrimRight().TrimLeft(); }

CString& CString::TrimLeft(wchar_t ch) { TrimLeftIf(m_s, [ch](wchar_t c) { return c == ch; }); return *this; }
CString& CString::TrimRight(wchar_t ch) { TrimRightIf(m_s, [ch](wchar_t c) { return c == ch; }); return *this; }
CString& CString::Trim(wchar_t ch) { return TrimRight(ch).TrimLeft(ch); }

CString& CString::TrimLeft(const wchar_t* set)
{
    const std::wstring_view chars = View(set);
    TrimLeftIf(m_s, [chars](wchar_t c) { return chars.find(c) != std::wstring_view::npos; });
    return *this;
}

CString& CString::TrimRight(const wchar_t* set)
{
    const std::wstring_view chars = View(set);
    TrimRightIf(m_s, [chars](wchar_t c) { return chars.find(c) != std::wstring_view::npos; });
    return *this;
}

CString& CString::Trim(const wchar_t* set) { return TrimRight(set).TrimLeft(set); }

CString& CString::MakeUpper()
{
    for (wchar_t& c : m_s)
        c = vl::str::ToUpper(c);
    return *this;
}

CString& CString::MakeLower()
{
    for (wchar_t& c : m_s)
        c = vl::str::ToLower(c);
    return *this;
}

CString& CString::MakeReverse()
{
    std::reverse(m_s.begin(), m_s.end());
    return *this;
}

int CString::Compare(const wchar_t* other) const
{
    const int r = std::wstring_view(m_s).compare(View(other));
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int CString::CompareNoCase(const wchar_t* other) const
{
    return vl::str::CompareNoCase(m_s, View(other));
}

wchar_t* CString::GetBuffer() { return m_s.data(); }
wchar_t* CString::GetBuffer(int minLength) { return BufferOf(m_s, minLength); }

wchar_t* CString::GetBufferSetLength(int length)
{
    m_s.resize(length < 0 ? 0 : length);
    return m_s.data();
}

void CString::ReleaseBuffer(int newLength) { Release(m_s, newLength); }

std::string CString::ToUtf8() const { return vl::enc::ToUtf8(m_s); }
CString CString::FromUtf8(std::string_view bytes) { return CString(vl::enc::FromUtf8(bytes)); }
std::string CString::ToAnsi() const { return vl::enc::ToCp1252(m_s); }
CString CString::FromAnsi(std::string_view bytes) { return CString(vl::enc::FromCp1252(bytes)); }
CString CString::FromLatin1(std::string_view bytes) { return CString(vl::enc::FromLatin1(bytes)); }

void PrintTo(const CString& s, std::ostream* os)
{
    *os << "L\"" << s.ToUtf8() << '"';
}

// ---- CStringA ----------------------------------------------------------

CStringA::CStringA(const char* text, int length)
{
    if (text && length > 0)
        m_s.assign(text, length);
}

CStringA::CStringA(const CString& text) : m_s(vl::enc::ToCp1252(text.wstr())) {}
CStringA::CStringA(const wchar_t* text) : m_s(vl::enc::ToCp1252(View(text))) {}

char CStringA::GetAt(int index) const
{
    return index >= 0 && index < GetLength() ? m_s[index] : '\0';
}

CStringA CStringA::Mid(int first) const { return MidOf(m_s, first); }
CStringA CStringA::Mid(int first, int count) const { return MidOf(m_s, first, count); }
CStringA CStringA::Left(int count) const { return LeftOf(m_s, count); }
CStringA CStringA::Right(int count) const { return RightOf(m_s, count); }
int CStringA::Find(char ch, int start) const { return FindChar(m_s, ch, start); }
int CStringA::Find(const char* text, int start) const { return FindText(m_s, text, start); }

int CStringA::Compare(const char* other) const
{
    // Bytes compare as unsigned, as strcmp does.
    const std::string_view a = m_s;
    const std::string_view b = View(other);
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

char* CStringA::GetBuffer() { return m_s.data(); }
char* CStringA::GetBuffer(int minLength) { return BufferOf(m_s, minLength); }

char* CStringA::GetBufferSetLength(int length)
{
    m_s.resize(length < 0 ? 0 : length);
    return m_s.data();
}

void CStringA::ReleaseBuffer(int newLength) { Release(m_s, newLength); }

void PrintTo(const CStringA& s, std::ostream* os)
{
    *os << '"' << s.str() << '"';
}
