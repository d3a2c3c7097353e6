// The line reader of the ASCII coordinate import: the input is a text file
// read line by line as the import reads it (lines over the limit refused
// whole), each line's empty comma fields filled and the line split at the
// comma (quoted fields read as one) and at the blank.
//
// Promises checked, for any input: the lines read and refused together
// account for every line end of the file (a long line is never read as two);
// filling only inserts blanks and keeps every other character in order; every field starts inside its line, the
// fields come in order, and a field read without quotes never holds the
// delimiter.
#include "FuzzSupport.h"

#include "TextFields.h"
#include "WinFile.h"

#include <algorithm>
#include <string>

namespace {

constexpr wchar_t kImportPath[] = L"\\VL Data\\fuzz-import.csv";
// A small limit, so that short inputs reach the refusal.
constexpr std::size_t kFuzzLineChars = 64;

void CheckSplit(const std::wstring& line, wchar_t delimiter, bool quoted)
{
    const auto fields = vl::textfields::SplitFields(line, delimiter, quoted);
    std::size_t last = 0;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const auto& f = fields[i];
        VL_FUZZ_CHECK(f.start < line.size());
        VL_FUZZ_CHECK(i == 0 || f.start > last);
        VL_FUZZ_CHECK(line[f.start] != delimiter);
        if (!quoted || line[f.start] != L'"')
            VL_FUZZ_CHECK(f.text.find(delimiter) == std::wstring::npos);
        last = f.start;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    vl::fuzz::WriteDeviceFile(kImportPath, bytes);
    FILE* file = _wfopen(kImportPath, L"rb");
    VL_FUZZ_CHECK(file != nullptr);
    std::size_t lines = 0;
    std::wstring line;
    for (;;) {
        const auto got = vl::textfields::ReadLine(file, line, kFuzzLineChars);
        if (got == vl::textfields::LineRead::End)
            break;
        ++lines;
        VL_FUZZ_CHECK(line.size() <= kFuzzLineChars);
        std::wstring filled = line;
        vl::textfields::FillEmptyFields(filled);
        VL_FUZZ_CHECK(filled.size() >= line.size());
        // Only blanks were inserted: without blanks both read the same.
        std::wstring a = line, b = filled;
        a.erase(std::remove(a.begin(), a.end(), L' '), a.end());
        b.erase(std::remove(b.begin(), b.end(), L' '), b.end());
        VL_FUZZ_CHECK(a == b);
        CheckSplit(filled, L',', true);
        CheckSplit(line, L' ', false);
    }
    std::fclose(file);
    const std::size_t ends = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
    const bool unterminated = !bytes.empty() && bytes.back() != '\n';
    VL_FUZZ_CHECK(lines == ends + (unterminated ? 1 : 0));
    return 0;
}
