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
    std::size_t pos = 0;
    int token = -1;
    while (pos < text.size()) {
        while (pos < text.size() && text[pos] == L',')
            ++pos;
        if (pos >= text.size())
            break;
        const std::size_t end = std::min(text.find(L',', pos), text.size());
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

// The value without its CR and LF characters: the view itself when it has
// none, else a copy in `room`.
inline std::wstring_view WithoutLineEnds(std::wstring_view value, std::wstring& room)
{
    if (value.find_first_of(L"\r\n") == std::wstring_view::npos)
        return value;
    room.assign(value);
    std::erase(room, L'\r');
    std::erase(room, L'\n');
    return room;
}

} // namespace vl::raw
