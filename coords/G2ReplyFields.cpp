/*
 * Splits a receiver's text into fields and reads one of them as text or as a number. A single
 * look-up walks from the start of the text to the wanted field, strips one pair of wrapping braces
 * and hands the rest to a parser. The list class makes that walk once, keeps pointers into the
 * caller's text and answers later look-ups by index. Bounds and views point into the caller's
 * text, so it has to stay in place while they are in use.
 */
#include "G2ReplyFields.h"

#include "WinNumber.h"

#include <climits>
#include <cstdint>

namespace {

// Hands the bounds of each field of a text, in order, to take(begin, end),
// which answers false to stop the walk. ',' ';' and '*' separate fields
// outside braces and double quotes.
template <class Take>
void WalkFields(LPCTSTR text, Take take)
{
    const wchar_t* start = text;
    int depth = 0;
    bool quoted = false;
    for (const wchar_t* p = text;; ++p) {
        const wchar_t c = *p;
        // The last field ends at the terminator, so n separators outside braces and quotes yield n
        // + 1 fields, empty ones included.
        if (c == 0) {
            take(start, p);
            return;
        }
        if (quoted) {
            if (c == L'"')
                quoted = false;
        } else if (depth == 0 && (c == L',' || c == L';' || c == L'*')) {
            if (!take(start, p))
                return;
            start = p + 1;
        } else if (c == L'{') {
            ++depth;
        } else if (c == L'}') {
            --depth;
        } else if (c == L'"' && depth == 0) {
            // A quote opens only outside braces, and inside quotes braces lose their meaning, so
            // the two kinds of wrapping do not nest.
            quoted = true;
        }
    }
}

// Bounds of field n (from 1) of a reply; false when the reply has fewer
// fields. One pass, stopping at the field.
bool FindField(LPCTSTR text, int n, const wchar_t*& begin, const wchar_t*& end)
{
    if (!text || n < 1)
        return false;
    int field = 0;
    bool found = false;
    WalkFields(text, [&](const wchar_t* b, const wchar_t* e) {
        if (++field != n)
            return true;
        begin = b;
        end = e;
        found = true;
        return false;
    });
    return found;
}

// The field between begin and end without its wrapping braces; false when
// empty.
bool TrimmedView(const wchar_t* begin, const wchar_t* end, std::wstring_view& out)
{
    if (begin == end)
        return false;
    // One pair goes, not nested ones: {{a}} becomes {a}, and {} counts as an empty field.
    if (end - begin >= 2 && *begin == L'{' && end[-1] == L'}') {
        ++begin;
        --end;
    }
    if (begin == end)
        return false;
    out = std::wstring_view(begin, static_cast<std::size_t>(end - begin));
    return true;
}

// The field's text without its wrapping braces; false when missing or empty.
bool FieldView(LPCTSTR text, int n, std::wstring_view& out)
{
    const wchar_t* begin = nullptr;
    const wchar_t* end = nullptr;
    return FindField(text, n, begin, end) && TrimmedView(begin, end, out);
}

} // namespace

long long G2ReplyFields::LeadingInteger(std::wstring_view text, long long lowest, long long highest)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == L' ' || text[i] == L'\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-'))
        negative = text[i++] == L'-';
    // The magnitude saturates instead of wrapping.
    unsigned long long magnitude = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        const unsigned long long digit = static_cast<unsigned long long>(text[i] - L'0');
        // Once the next digit would pass ULLONG_MAX the value sticks there, since further digits
        // meet the same test.
        magnitude = magnitude > (ULLONG_MAX - digit) / 10 ? ULLONG_MAX : magnitude * 10 + digit;
    }
    if (negative) {
        // Adding 1 before negating keeps the lowest long long from overflowing; for -2147483648
        // the limit is 2147483647 + 1. With a lowest of 0 the limit is 0, so a negative number
        // gives 0.
        const unsigned long long limit = lowest < 0 ? static_cast<unsigned long long>(-(lowest + 1)) + 1ULL : 0ULL;
        return magnitude >= limit ? lowest : -static_cast<long long>(magnitude);
    }
    return magnitude >= static_cast<unsigned long long>(highest) ? highest : static_cast<long long>(magnitude);
}

int G2ReplyFields::CountFields(LPCTSTR text)
{
    if (!text || !*text)
        return 0;
    // Counting starts at 1 because separators lie between fields: a,,b has two separators and
    // three fields. The rules below must match those of WalkFields, or the count would disagree
    // with the fields found.
    int count = 1;
    int depth = 0;
    bool quoted = false;
    for (const wchar_t* p = text; *p; ++p) {
        const wchar_t c = *p;
        if (quoted) {
            if (c == L'"')
                quoted = false;
        } else if (depth == 0 && (c == L',' || c == L';' || c == L'*')) {
            ++count;
        } else if (c == L'{') {
            ++depth;
        } else if (c == L'}') {
            --depth;
        } else if (c == L'"' && depth == 0) {
            quoted = true;
        }
    }
    return count;
}

int G2ReplyFields::GetField(LPCTSTR text, int n, CString& out)
{
    std::wstring_view field;
    if (!FieldView(text, n, field))
        return 0;
    out = CString(field.data(), static_cast<int>(field.size()));
    return 1;
}

int G2ReplyFields::GetFieldText(LPCTSTR text, int n, char* buffer, int size)
{
    std::wstring_view field;
    // The test leaves room for the terminator: five characters need a size of 6. A size of zero or
    // less fails as well.
    if (!buffer || !FieldView(text, n, field) || static_cast<long long>(field.size()) >= size)
        return 0;
    for (std::size_t i = 0; i < field.size(); ++i)
        buffer[i] = static_cast<char>(field[i] & 0xFF);
    buffer[field.size()] = 0;
    return 1;
}

int G2ReplyFields::GetFieldDouble(LPCTSTR text, int n, double& out)
{
    std::wstring_view field;
    if (!FieldView(text, n, field))
        return 0;
    // The parser's own result is not looked at, so a field that is present gives 1 whatever it
    // holds.
    double value = 0.0;
    vl::num::ParseDouble(field, value);
    out = value;
    return 1;
}

int G2ReplyFields::GetFieldInt(LPCTSTR text, int n, int& out)
{
    std::wstring_view field;
    if (!FieldView(text, n, field))
        return 0;
    out = static_cast<int>(LeadingInteger(field, INT32_MIN, INT32_MAX));
    return 1;
}

int G2ReplyFields::GetFieldLong(LPCTSTR text, int n, long& out)
{
    // long is 32 bits on the device.
    std::wstring_view field;
    if (!FieldView(text, n, field))
        return 0;
    out = static_cast<long>(LeadingInteger(field, INT32_MIN, INT32_MAX));
    return 1;
}

int G2ReplyFields::GetFieldUInt(LPCTSTR text, int n, unsigned& out)
{
    std::wstring_view field;
    if (!FieldView(text, n, field))
        return 0;
    // As strtoul: a minus sign negates the value modulo 2^32.
    const long long value = LeadingInteger(field, -static_cast<long long>(UINT32_MAX), UINT32_MAX);
    // A field of -1 becomes 4294967295, and 4294967296 saturates at 4294967295.
    out = static_cast<unsigned>(value);
    return 1;
}

int G2ReplyFields::GetFieldInt64(LPCTSTR text, int n, long long& out)
{
    std::wstring_view field;
    if (!FieldView(text, n, field))
        return 0;
    constexpr long long kMax = 9223372036854775807LL;
    if (field.size() <= 9) {
        out = LeadingInteger(field, 0, kMax);
        return 1;
    }
    // For 123456789012 the head is 123 and the tail 456789012, giving 123 x 10^9 + 456789012.
    const std::wstring_view head = field.substr(0, field.size() - 9);
    const std::wstring_view tail = field.substr(field.size() - 9);
    // Capping the head one below the quotient leaves room for the largest tail, so the sum cannot
    // overflow: it is 9223372035999999999 at most.
    const long long high = LeadingInteger(head, 0, kMax / 1000000000LL - 1);
    out = high * 1000000000LL + LeadingInteger(tail, 0, 999999999LL);
    return 1;
}

G2ReplyFieldList::G2ReplyFieldList(LPCTSTR text)
{
    // An empty text has no fields here, where WalkFields alone would report one empty field; Count
    // then agrees with CountFields.
    if (!text || !*text)
        return;
    m_Bounds.reserve(24);
    WalkFields(text, [this](const wchar_t* begin, const wchar_t* end) {
        m_Bounds.emplace_back(begin, end);
        return true;
    });
}

bool G2ReplyFieldList::View(int n, std::wstring_view& out) const
{
    if (n < 1 || n > Count())
        return false;
    const auto& [begin, end] = m_Bounds[static_cast<std::size_t>(n - 1)];
    return TrimmedView(begin, end, out);
}

int G2ReplyFieldList::GetInt(int n, int& out) const
{
    std::wstring_view field;
    if (!View(n, field))
        return 0;
    out = static_cast<int>(G2ReplyFields::LeadingInteger(field, INT32_MIN, INT32_MAX));
    return 1;
}

int G2ReplyFieldList::GetDouble(int n, double& out) const
{
    std::wstring_view field;
    if (!View(n, field))
        return 0;
    double value = 0.0;
    vl::num::ParseDouble(field, value);
    out = value;
    return 1;
}
