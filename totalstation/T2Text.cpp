// Text helpers shared by the reply readers and the commands: fields split at
// a separator, numbers read from fields and columns, the two block checks,
// and commands composed into bounded texts. Every number is read and written
// with a decimal point whatever the process locale.
#include "T2.h"
#include "T2Host.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <locale.h>

namespace {
// Longest text the field helpers accept. CountFields and FieldSpan treat 2000 characters or more
// like an empty text, as having no fields at all.
constexpr int kMaxFieldText = 1999;

// Checks only which characters occur, not their order: "1-2" passes here and is refused later in
// ParseNumber. It keeps spaces, exponents, "inf" and "nan" away from the conversion.
bool NumericCharacters(const std::string& text)
{
    return !text.empty() && text.find_first_not_of("0123456789.-+") == std::string::npos;
}

// The "C" locale for formatting commands.
locale_t CLocale()
{
    // Built once on first use and kept for the life of the process, because threads may be
    // formatting under it at any time.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// Measures first, then writes, so a text is delivered whole or not at all. When it would exceed
// capacity, *out ends up empty instead of cut short.
bool FormatBounded(std::string* out, std::size_t capacity, const char* format, va_list args)
{
    // uselocale switches the calling thread only, so other threads keep their own number format
    // meanwhile.
    const locale_t previous = uselocale(CLocale());
    va_list copy;
    // The measuring pass uses up its argument list, so it gets a copy and args stays intact for
    // the writing pass.
    va_copy(copy, args);
    const int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // needed leaves out the terminating zero, and so does capacity: a text of exactly capacity
    // characters still fits.
    bool ok = needed >= 0 && static_cast<std::size_t>(needed) <= capacity;
    if (ok) {
        // One character more than the text, for the terminating zero that vsnprintf writes; the
        // resize below drops it again.
        std::string text(static_cast<std::size_t>(needed) + 1, '\0');
        std::vsnprintf(text.data(), text.size(), format, args);
        text.resize(static_cast<std::size_t>(needed));
        *out = std::move(text);
    } else {
        out->clear();
    }
    // Reached on success and on failure alike; otherwise the thread would go on in the "C" locale.
    uselocale(previous);
    return ok;
}
} // namespace

// Succeeds only if the whole text is one finite number. On failure *out keeps its old value; a
// null out just tests the text.
bool T2::ParseNumber(const std::string& text, double* out)
{
    if (!NumericCharacters(text))
        return false;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // A leading plus sign is allowed once; from_chars does not take one.
    if (*first == '+')
        ++first;
    // first has moved off the start only if a plus was skipped, so "+-5" is refused while "-5"
    // passes. "+" alone and "++5" fail here too.
    if (first == last || *first == '+' || (*first == '-' && first != text.data()))
        return false;
    double value = 0.0;
    // from_chars ignores the locale and stops at the first character it can't use. For "1.2.3" it
    // stops at the second point, so ptr falls short of last and the text is refused.
    const auto result = std::from_chars(first, last, value, std::chars_format::fixed);
    if (result.ec != std::errc() || result.ptr != last || !std::isfinite(value))
        return false;
    if (out)
        *out = value;
    return true;
}

// Counts separators plus one, so empty fields count: "a,,b" has 3 fields and "a," has 2. An empty
// text has 0, not 1.
int T2::CountFields(const char* text, char separator)
{
    if (!text)
        return 0;
    const std::size_t length = std::strlen(text);
    if (length == 0 || length > kMaxFieldText)
        return 0;
    int count = 1;
    for (std::size_t i = 0; i < length; ++i)
        if (text[i] == separator)
            ++count;
    return count;
}

namespace {
// Where field `index` lies in text; false when there is no such field (or
// the text is empty or longer than a reply can be). One pass over the text up
// to the field's end.
bool FieldSpan(const char* text, char separator, int index, const char** start, std::size_t* length)
{
    if (!text || index < 0)
        return false;
    // The scan stops after 2000 characters, which is enough to tell that a text is too long
    // without reading the rest.
    const std::size_t size = strnlen(text, static_cast<std::size_t>(kMaxFieldText) + 1);
    if (size == 0 || size > static_cast<std::size_t>(kMaxFieldText))
        return false;
    const char* at = text;
    const char* const last = text + size;
    // Each round steps past one separator. In "a,b,c" with index 2, at moves to "b" and then to
    // "c"; running out of separators means the field doesn't exist.
    for (int i = 0; i < index; ++i) {
        const void* next = std::memchr(at, separator, static_cast<std::size_t>(last - at));
        if (!next)
            return false;
        at = static_cast<const char*>(next) + 1;
    }
    // The last field has no separator behind it and runs to the end of the text. For "a," and
    // index 1 the result is a field of length 0, which still counts as found.
    const void* end = std::memchr(at, separator, static_cast<std::size_t>(last - at));
    *start = at;
    *length = static_cast<std::size_t>((end ? static_cast<const char*>(end) : last) - at);
    return true;
}
} // namespace

// The return value tells an empty field (1) from a missing one (0); *out is empty in both cases.
// text must not point into *out, which is cleared before text is read.
int T2::GetField(const char* text, char separator, int index, std::string* out)
{
    if (out)
        out->clear();
    const char* start = nullptr;
    std::size_t length = 0;
    if (!FieldSpan(text, separator, index, &start, &length))
        return 0;
    if (out)
        out->assign(start, length);
    return 1;
}

// The pointer leads into m_formatText, which each call fills anew. Use it before calling again,
// and don't pass two results to one format call.
const wchar_t* T2::HostFormat(unsigned id)
{
    GetT2Host()->CopyText(id, m_formatText);
    return m_formatText.GetString();
}

// Adds to what *target already holds and leaves it unchanged when the field is missing.
int T2::AppendField(CString* target, const char* text, char separator, int index)
{
    const char* start = nullptr;
    std::size_t length = 0;
    if (!FieldSpan(text, separator, index, &start, &length))
        return 0;
    // One byte outside ASCII sends the whole field through CString's conversion, since a character
    // may span several bytes. Pure ASCII has the same values in wide characters and is appended
    // directly below.
    for (std::size_t i = 0; i < length; ++i)
        if (static_cast<unsigned char>(start[i]) >= 0x80) {
            *target += CString(start, static_cast<int>(length));
            return 1;
        }
    for (std::size_t i = 0; i < length; ++i)
        target->AppendChar(static_cast<wchar_t>(start[i]));
    return 1;
}

// An empty field gives 0 just as a missing one does, because ParseNumber refuses empty text. *out
// is written only on success.
int T2::GetFieldDouble(const char* text, char separator, int index, double* out)
{
    std::string field;
    if (!GetField(text, separator, index, &field))
        return 0;
    return ParseNumber(field, out) ? 1 : 0;
}

bool T2::NumberToInt(double value, int* out)
{
    if (!(value > -2147483649.0 && value < 2147483648.0))
        return false;
    if (out)
        *out = static_cast<int>(value);
    return true;
}

// Accepts decimals and cuts them: "12.9" gives 12 and "-0.5" gives 0. The local value keeps *out
// untouched unless both steps succeed.
int T2::GetFieldInt(const char* text, char separator, int index, int* out)
{
    double value = 0.0;
    return GetFieldDouble(text, separator, index, &value) && NumberToInt(value, out) ? 1 : 0;
}

// first and last are zero-based and both included: 1 to 3 of "ABCDE" is "BCD". A range reaching
// past the end fails instead of being shortened.
int T2::Substring(const char* text, int first, int last, std::string* out)
{
    if (out)
        out->clear();
    if (!text || first < 0 || last < first)
        return 0;
    const std::size_t length = std::strlen(text);
    if (static_cast<std::size_t>(last) >= length)
        return 0;
    if (out)
        out->assign(text + first, static_cast<std::size_t>(last - first + 1));
    return 1;
}

// The columns must hold nothing but the number; one padded with spaces is refused by ParseNumber.
int T2::SubstringDouble(const char* text, int first, int last, double* out)
{
    std::string part;
    if (!Substring(text, first, last, &part))
        return 0;
    return ParseNumber(part, out) ? 1 : 0;
}

// XORs all bytes, then appends three decimal digits and the byte 0x03, which isn't part of the
// check. "AB" gives 0x41 ^ 0x42 = 3, so "003" is added.
void T2::AppendXorChecksum(std::string* text)
{
    unsigned check = 0;
    // Without the cast, bytes from 0x80 up could be sign-extended where char is signed, and check
    // would no longer stay within 255 and three digits.
    for (const char c : *text)
        check ^= static_cast<unsigned char>(c);
    char digits[8];
    std::snprintf(digits, sizeof digits, "%03u", check);
    text->append(digits);
    text->push_back('\x03');
}

void T2::AppendSumChecksum(std::string* text)
{
    unsigned sum = 0;
    for (const char c : *text)
        sum += static_cast<unsigned char>(c);
    char digits[8];
    // The order of the two remainders matters. "ABCD" sums to 266, 266 % 256 is 10, and "10" is
    // appended; 266 % 100 alone would give 66.
    std::snprintf(digits, sizeof digits, "%02u", (sum % 256) % 100);
    text->append(digits);
    text->push_back('\x03');
}

// The third character of the reply names the unit: 'M' leaves *number as it is, 'F' turns feet
// into metres, so 100 becomes 30.48. For other characters it returns 0 and *number stays
// unconverted.
int T2::ConvertUnitValue(const char* reply, double* number)
{
    if (!reply || !number || std::strlen(reply) < 3)
        return 0;
    constexpr double kFootMetres = 0.3048;
    switch (reply[2]) {
    case 'M':
        return 1;
    case 'F':
        *number *= kFootMetres;
        return 1;
    default:
        return 0;
    }
}

// Replaces the first occurrence only. Equal lengths are required, so everything behind it keeps
// its position.
int T2::ReplaceSameLength(std::string* text, const char* find, const char* replace)
{
    if (!text || !find || !replace)
        return 0;
    const std::size_t length = std::strlen(find);
    if (length == 0 || length != std::strlen(replace))
        return 0;
    const std::size_t at = text->find(find);
    if (at == std::string::npos)
        return 0;
    text->replace(at, length, replace);
    return 1;
}

// The arguments must match format as for printf. On false, *out is empty.
bool T2::ComposeCommand(std::string* out, std::size_t capacity, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const bool ok = FormatBounded(out, capacity, format, args);
    va_end(args);
    return ok;
}

bool T2::ComposeSlot(CommandSlot* slot, const char* format, ...)
{
    // Formatted on the stack: a slot's text is bounded.
    char text[kSlotTextSize + 1];
    va_list args;
    va_start(args, format);
    const locale_t previous = uselocale(CLocale());
    const int needed = std::vsnprintf(text, sizeof text, format, args);
    uselocale(previous);
    va_end(args);
    // needed is the full length even when the buffer cut the text, so an overlong command is
    // refused here and never reaches the slot shortened.
    if (needed < 0 || needed > kSlotTextSize || !slot)
        return false;
    return slot->Set(text, needed);
}
