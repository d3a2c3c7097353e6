#include "ExportReportBase.h"

#include "Encoding.h"
#include "FrameKitRuntime.h"
#include "VLBaseApp.h"
#include "WinFile.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace {

// The pad texts of every report, made once for the whole run.
constexpr const wchar_t* kPadBlank = L" ";
constexpr const wchar_t* kPadDash = L"-";

// Created or emptied; the page is written as UTF-8 with its byte-order mark
// and CR LF line ends (as a text stream with "ccs=UTF-8" writes it),
// whatever the text-encoding setting.
constexpr const wchar_t* kOpenMode = L"wb+c";

// Text as HTML shows it, appended to the page: the markup characters as
// entities. A report line that names a point "<A&B>" must come out as that
// name, not as markup that ends the preformatted block or runs in the
// browser.
void AppendEscaped(std::wstring& out, const CString& text)
{
    std::wstring_view in(static_cast<LPCTSTR>(text), static_cast<std::size_t>(text.GetLength()));
    for (;;) {
        const std::size_t special = in.find_first_of(L"&<>\"");
        out.append(in.substr(0, special));
        if (special == std::wstring_view::npos)
            return;
        switch (in[special]) {
        case L'&': out += L"&amp;"; break;
        case L'<': out += L"&lt;"; break;
        case L'>': out += L"&gt;"; break;
        default: out += L"&quot;"; break;
        }
        in.remove_prefix(special + 1);
    }
}

// The small line under the title: the maker, the product name and the
// program's version text (which begins with a blank).
CString PageHeaderText()
{
    CString product, version;
    if (CVLBaseApp* app = GetVLBaseApp()) {
        product = app->GetProductName();
        version = app->GetVersionText();
    }
    return CString(L"Tessarine ") + product + L" Version: " + version;
}

} // namespace

CExportReportBase::CExportReportBase() = default;

CExportReportBase::~CExportReportBase() = default;

int CExportReportBase::Export(LPCTSTR path, LPCTSTR title, int /*flag*/)
{
    m_title = title ? title : L"";
    BuildBody();
    WriteHtml(path);
    return m_written;
}

int CExportReportBase::BuildBody()
{
    return 0;
}

void CExportReportBase::AddLine(LPCTSTR text)
{
    m_lines.Add(CString(text ? text : L""));
}

void CExportReportBase::AppendLines(const CStringArray& lines)
{
    // A copy first: appending a report's own lines to itself doubles them.
    const CStringArray copy = lines;
    for (INT_PTR i = 0; i < copy.GetSize(); ++i)
        m_lines.Add(copy.GetAt(i));
}

void CExportReportBase::ClearLines()
{
    m_lines.RemoveAll();
}

CString CExportReportBase::PadText(LPCTSTR text, LPCTSTR pad, unsigned width)
{
    const std::wstring_view in(text ? text : L"");
    if (in.size() >= width || !pad || !*pad)
        return CString(std::wstring(in).c_str());
    const std::wstring_view fill(pad);
    std::wstring result;
    result.reserve(in.size() + (width - in.size()) * fill.size());
    result += in;
    for (std::size_t missing = width - in.size(); missing > 0; --missing)
        result += fill;
    return CString(result.c_str());
}

void CExportReportBase::WriteHtml(LPCTSTR path)
{
    m_written = 0;
    const CString header = PageHeaderText();
    FILE* file = path && *path ? tfopen(path, kOpenMode) : nullptr;
    if (!file)
        return;

    // The whole page in one piece, written at once: the file is committed,
    // and a report of a large raw file has a million lines.
    std::wstring page;
    std::size_t size = 1024;
    for (INT_PTR i = 0; i < m_lines.GetSize(); ++i)
        size += static_cast<std::size_t>(m_lines.GetAt(i).GetLength()) + 1;
    page.reserve(size + size / 8);
    std::wstring title;
    AppendEscaped(title, m_title);
    page += L"<html>\r\n<head>\r\n<title>";
    page += title;
    page += L"</title>\r\n"
            L"<style> html {min-width:800px;}\r\n"
            L"html {min-width:800px;}\r\n"
            L"body {font-size:14px;}\r\n"
            L".container {width:800px; margin:0 auto; position:relative; overflow:hidden;}</style>\r\n"
            L"</head>\r\n"
            L"<body>\r\n"
            L"<div class='container'><h1><pre>";
    page += title;
    page += L"<br><span style=\"font-size:60%\">";
    AppendEscaped(page, header);
    page += L"</span></pre></h1>\r\n<pre>\r\n";
    for (INT_PTR i = 0; i < m_lines.GetSize(); ++i) {
        AppendEscaped(page, m_lines.GetAt(i));
        page += L"\r\n";
    }
    page += L"</pre>\r\n</div>\r\n</body>\r\n</html>\r\n";
    const std::string bytes = std::string(vl::enc::kBomUtf8) + vl::enc::ToUtf8(page);
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (fclose(file) != 0)
        ok = false;
    m_written = ok ? 1 : 0;
}

const CStringArray& CExportReportBase::GetLines() const
{
    return m_lines;
}

CString CExportReportBase::GetTitle() const
{
    return m_title;
}

LPCTSTR CExportReportBase::PadBlank()
{
    return kPadBlank;
}

LPCTSTR CExportReportBase::PadDash()
{
    return kPadDash;
}
