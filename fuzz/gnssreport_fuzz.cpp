// The GNSS survey report's reading of raw lines: the input is split into
// lines as the raw file hands them on, and each line goes to
// CExportGnssReport::Write; the body is then written as the report's page.
//
// Promises checked, for any input: no body line holds a line end (a field
// can never start a line of its own in the page); the body grows by a
// bounded number of lines per record and per comma-separated token (no
// block is repeated without a record asking for it); the page is written and holds no markup of the
// input (every "<" of a body line is escaped).
#include "FuzzSupport.h"

#include "Encoding.h"
#include "ExportGnssReport.h"
#include "WinFile.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr wchar_t kPage[] = L"\\VL Data\\report.html";
// The most lines one record or one token of a note writes: the project
// block and the three parameter sections of a system without parameters, a
// detailed point with its heading and antenna block, or a reference block.
constexpr INT_PTR kLinesPerPiece = 40;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::wstring text = vl::enc::FromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
    CExportGnssReport report;
    INT_PTR pieces = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos)
            end = text.size();
        const std::wstring line = text.substr(start, end - start);
        report.Write(CString(line.c_str()));
        pieces += 1 + static_cast<INT_PTR>(std::count(line.begin(), line.end(), L','));
        VL_FUZZ_CHECK(report.GetLines().GetSize() <= pieces * kLinesPerPiece);
        start = end + 1;
    }
    for (INT_PTR i = 0; i < report.GetLines().GetSize(); ++i)
        VL_FUZZ_CHECK(report.GetLines().GetAt(i).FindOneOf(L"\r\n") < 0);
    vl::fuzz::WriteDeviceFile(kPage, "");   // the folder of the page
    report.WriteHtml(kPage);
    VL_FUZZ_CHECK(report.IsWritten() == 1);
    FILE* file = _wfopen(kPage, L"rb");
    VL_FUZZ_CHECK(file != nullptr);
    std::string page;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        page.append(buffer, n);
    std::fclose(file);
    // Between the body's "<pre>" and its "</pre>" no tag is left.
    const std::size_t body = page.find("<pre>\r\n");
    const std::size_t close = page.rfind("</pre>");
    VL_FUZZ_CHECK(body != std::string::npos && close != std::string::npos && close > body);
    VL_FUZZ_CHECK(page.substr(body + 7, close - body - 7).find('<') == std::string::npos);
    return 0;
}
