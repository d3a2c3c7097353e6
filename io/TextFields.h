// Reading delimited text lines that a person hands the program: one whole
// line at a time (a line longer than the input limit is refused whole, never
// read as two), empty comma fields kept as one blank, fields split at a
// delimiter with double-quoted fields read as one field.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace vl::textfields {

// One field of a split line: its text and where it starts in the line.
struct Field {
    std::wstring text;
    std::size_t start = 0;
};

enum class LineRead { Line, TooLong, End };

// Reads the next line without its line end. A line of more than maxChars
// characters is read to its end and answered TooLong (its text is empty).
LineRead ReadLine(FILE* file, std::wstring& line, std::size_t maxChars);

// Puts a blank between every two commas that stand side by side, from the
// pair that begins at the second character on (the pair of the first two
// characters is not looked at), so that an empty comma field becomes a
// field of one blank. Commas inside a double-quoted field are left alone.
void FillEmptyFields(std::wstring& line);

// The fields of the line at the delimiter: consecutive delimiters count as
// one and delimiters at the start or end make no field. With quoted, a
// field that begins with a double quote runs to its closing quote (a doubled
// quote inside stands for one) and its text is without the quotes.
std::vector<Field> SplitFields(const std::wstring& line, wchar_t delimiter, bool quoted);

} // namespace vl::textfields

// The comma routine shared by the text imports (see vl::textfields).
inline void FillEmptyFields(std::wstring& line)
{
    vl::textfields::FillEmptyFields(line);
}
