/*
 * Provides the steps that turn delimited text into fields: reading a whole line, giving empty
 * comma fields a blank, and cutting the line at its delimiter. Filling has to come before
 * splitting, because the splitter skips runs of delimiters and would otherwise move later fields
 * to lower indexes. No state is kept between calls.
 */
#include "TextFields.h"

#include "WinFile.h"

namespace vl::textfields {

LineRead ReadLine(FILE* file, std::wstring& line, std::size_t maxChars)
{
    bool tooLong = false;
    const bool read = vl::file::ReadLine(file, line, maxChars, tooLong);
    if (tooLong) {
        // The rest of the line goes with it.
        while (tooLong)
            vl::file::ReadLine(file, line, maxChars, tooLong);
        line.clear();
        return LineRead::TooLong;
    }
    return read ? LineRead::Line : LineRead::End;
}

void FillEmptyFields(std::wstring& line)
{
    if (line.size() <= 2)
        return;
    std::wstring out;
    out.reserve(line.size() + line.size() / 2);
    bool inQuote = false;
    bool fieldStart = true;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const wchar_t c = line[i];
        out += c;
        if (inQuote) {
            if (c == L'"') {
                if (i + 1 < line.size() && line[i + 1] == L'"')
                    out += line[++i];
                else
                    inQuote = false;
            }
            continue;
        }
        // A quote further inside a field, as in 5"x, is plain text and does not shield the commas
        // after it.
        if (c == L'"' && fieldStart) {
            inQuote = true;
            fieldStart = false;
            continue;
        }
        fieldStart = c == L',';
        // Looks at the input, not the output, so overlapping pairs each get their blank: "a,,,b"
        // becomes "a, , ,b".
        if (c == L',' && i >= 1 && i + 1 < line.size() && line[i + 1] == L',')
            out += L' ';
    }
    line.swap(out);
}

std::vector<Field> SplitFields(const std::wstring& line, wchar_t delimiter, bool quoted)
{
    std::vector<Field> fields;
    std::size_t i = 0;
    const std::size_t n = line.size();
    while (i < n) {
        while (i < n && line[i] == delimiter)
            ++i;
        if (i >= n)
            break;
        Field field;
        field.start = i;
        if (quoted && line[i] == L'"') {
            ++i;
            for (; i < n; ++i) {
                if (line[i] != L'"') {
                    field.text += line[i];
                } else if (i + 1 < n && line[i + 1] == L'"') {
                    field.text += L'"';
                    ++i;
                } else {
                    ++i;
                    break;
                }
            }
        }
        // Reads an unquoted field whole; after a closing quote it appends whatever still precedes
        // the delimiter, so "a"b gives ab.
        while (i < n && line[i] != delimiter)
            field.text += line[i++];
        fields.push_back(std::move(field));
    }
    return fields;
}

} // namespace vl::textfields
