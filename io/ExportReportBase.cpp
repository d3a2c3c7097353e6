#include "ExportReportBase.h"

#include "FrameKitRuntime.h"
#include "VLBaseApp.h"
#include "WinFile.h"

#include <cstdio>
#include <string>

namespace {

// The pad texts of every report, made once for the whole run.
constexpr const wchar_t* kPadBlank = L" ";
constexpr const wchar_t* kPadDash = L"-";

// Created or emptied, written as UTF-8 whatever the text-encoding setting.
constexpr const wchar_t* kOpenMode = L"w+c,ccs=UTF-8";

// Text as HTML shows it: the markup characters as entities. A report line
// that names a point "<A&B>" must come out as that name, not as markup that
// ends the preformatted block or runs in the browser.
CString EscapeHtml(const CString& text)
{
    std::wstring out;
    const std::wstring_view in(static_cast<LPCTSTR>(text), static_cast<std::size_t>(text.GetLength()));
    out.reserve(in.size());
    for (const wchar_t c : in) {
        switch (c) {
        case L'&': out += L"&amp;"; break;
        case L'<': out += L"&lt;"; break;
        case L'>': out += L"&gt;"; break;
        case L'"': out += L"&quot;"; break;
        default: out += c; break;
        }
    }
    return CString(out.c_str());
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
    CString result = text ? text : L"";
    const unsigned length = static_cast<unsigned>(result.GetLength());
    if (length >= width || !pad || !*pad)
        return result;
    for (unsigned missing = width - length; missing > 0; --missing)
        result += pad;
    return result;
}

void CExportReportBase::WriteHtml(LPCTSTR path)
{
    m_written = 0;
    const CString header = PageHeaderText();
    FILE* file = path && *path ? tfopen(path, kOpenMode) : nullptr;
    if (!file)
        return;

    const CString title = EscapeHtml(m_title);
    bool ok = true;
    auto put = [&](const CString& piece) {
        if (_ftprintf(file, L"%s", static_cast<LPCTSTR>(piece)) < 0)
            ok = false;
    };
    put(L"<html>\n");
    put(L"<head>\n");
    put(CString(L"<title>") + title + L"</title>\n");
    put(L"<style> html {min-width:800px;}\n");
    put(L"html {min-width:800px;}\n");
    put(L"body {font-size:14px;}\n");
    put(L".container {width:800px; margin:0 auto; position:relative; overflow:hidden;}</style>\n");
    put(L"</head>\n");
    put(L"<body>\n");
    put(CString(L"<div class='container'><h1><pre>") + title + L"<br><span style=\"font-size:60%\">" +
        EscapeHtml(header) + L"</span></pre></h1>\n");
    put(L"<pre>\n");
    for (INT_PTR i = 0; i < m_lines.GetSize(); ++i) {
        if (_ftprintf(file, L"%s\n", static_cast<LPCTSTR>(EscapeHtml(m_lines.GetAt(i)))) < 0)
            ok = false;
    }
    put(L"</pre>\n");
    put(L"</div>\n");
    put(L"</body>\n");
    put(L"</html>\n");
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
