// The raw record field reader without copies: the field is a view into the
// line. CTDSRaw::GetField reads its fields through it; a report that reads
// every field of a large raw file uses it directly.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace vl::raw {

// Field `index` of a raw record line, read as CTDSRaw::GetField reads it:
// field 0 is the record tag; runs of commas separate fields (empty fields
// are not counted); with checkTag 1 the two tag characters are cut off and
// the result is 0 when they differ from a non-empty `tag`. A note line
// ("--...") gives "--" for field 0 and the text after "--" for every other
// field. An empty line, or one that begins with a line end, gives an empty
// value and 1. The result is 1 for a field read, 0 for a field whose tag
// differs (its value is still given) and -1 (the value empty) when the line
// has no such field. Only the first maxChars characters of a record are read.
// The value may still hold CR or LF characters: see WithoutLineEnds.
// The next field of a record from pos on: false when there is none, else
// pos moved to its first character and end just past its last. Runs of
// commas are one separator. Fields are short: a plain loop finds their
// commas faster than a library search started for each one.
inline bool NextField(std::wstring_view text, std::size_t& pos, std::size_t& end)
{
    const std::size_t size = text.size();
    while (pos < size && text[pos] == L',')
        ++pos;
    if (pos >= size)
        return false;
    end = pos + 1;
    while (end < size && text[end] != L',')
        ++end;
    return true;
}

inline int FieldView(std::wstring_view text, int index, std::wstring_view tag, int checkTag,
                     std::wstring_view& value, std::size_t maxChars)
{
    value = std::wstring_view();
    if (text.empty() || text[0] == L'\n' || text[0] == L'\r')
        return 1;
    if (text.size() >= 2 && text[0] == L'-' && text[1] == L'-') {
        value = index == 0 ? text.substr(0, 2) : text.substr(2);
        return 1;
    }
    if (text.size() > maxChars)
        text = text.substr(0, maxChars);
    std::size_t pos = 0, end = 0;
    int token = -1;
    while (NextField(text, pos, end)) {
        if (++token == index) {
            const std::wstring_view found = text.substr(pos, end - pos);
            if (checkTag != 1) {
                value = found;
                return 1;
            }
            value = found.size() > 2 ? found.substr(2) : std::wstring_view();
            return tag.empty() || found.substr(0, 2) == tag ? 1 : 0;
        }
        pos = end;
    }
    return -1;
}

// A line's fields found once, for a reader that asks for several of them:
// Field gives what FieldView gives for the same line, without walking the
// fields before the one asked for again.
class FieldSplit {
public:
    // Finds the fields of `text` (kept as a view: the text must outlive the
    // split).
    void Split(std::wstring_view text, std::size_t maxChars)
    {
        m_text = text;
        m_maxChars = maxChars;
        m_count = 0;
        m_whole = text.empty() || text[0] == L'\n' || text[0] == L'\r' ||
                  (text.size() >= 2 && text[0] == L'-' && text[1] == L'-');
        if (m_whole)
            return;
        if (text.size() > maxChars)
            text = text.substr(0, maxChars);
        std::size_t pos = 0, end = 0;
        while (m_count < kFields && NextField(text, pos, end)) {
            m_fields[m_count++] = text.substr(pos, end - pos);
            pos = end;
        }
    }
    // True when this split was made of exactly that text.
    bool Holds(std::wstring_view text) const
    {
        return text.data() == m_text.data() && text.size() == m_text.size();
    }
    // FieldView(text, index, tag, checkTag, value, maxChars) of the split text.
    int Field(int index, std::wstring_view tag, int checkTag, std::wstring_view& value) const
    {
        if (m_whole || index < 0 || index >= kFields)
            return FieldView(m_text, index, tag, checkTag, value, m_maxChars);
        value = std::wstring_view();
        if (index >= m_count)
            return -1;
        const std::wstring_view found = m_fields[index];
        if (checkTag != 1) {
            value = found;
            return 1;
        }
        value = found.size() > 2 ? found.substr(2) : std::wstring_view();
        return tag.empty() || found.substr(0, 2) == tag ? 1 : 0;
    }

private:
    // Fields past these are read with FieldView.
    static constexpr int kFields = 24;
    std::wstring_view m_text;
    std::size_t m_maxChars = 0;
    bool m_whole = true;
    int m_count = 0;
    std::wstring_view m_fields[kFields];
};

// The value without its CR and LF characters: the view itself when it has
// none, else a copy in `room`.
inline std::wstring_view WithoutLineEnds(std::wstring_view value, std::wstring& room)
{
    // One look at each character (find_first_of searches the two-character
    // set once per character).
    if (std::none_of(value.begin(), value.end(), [](wchar_t c) { return c == L'\r' || c == L'\n'; }))
        return value;
    room.assign(value);
    std::erase(room, L'\r');
    std::erase(room, L'\n');
    return room;
}

} // namespace vl::raw
