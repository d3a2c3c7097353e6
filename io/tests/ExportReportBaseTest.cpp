// The common report page: padding of columns, the body lines and the HTML
// page written around them.
#include "ExportReportBase.h"

#include "TestSupport.h"
#include "VLBaseApp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// The product name and version text the page header shows.
class ReportApp : public CVLBaseApp {
public:
    CString GetProductName() override { return L"Veltrano"; }
    CString GetVersionText() override { return L" 3.1.0.2046"; }
};

// A report with a body of its own.
class LinesReport : public CExportReportBase {
public:
    int BuildBody() override
    {
        ++builds;
        AddLine(PadText(L"Point", PadBlank(), 8) + L"Höhe");
        AddLine(PadText(L"", PadDash(), 10));
        AddLine(L"A<B & \"C\">D");
        return 1;
    }
    int builds = 0;
};

// The file of a page with the given title, header text and body: UTF-8 with
// its byte-order mark, written in text mode, so every line ends in CR LF as
// on the device.
std::string Page(const std::string& title, const std::string& header, const std::string& body)
{
    const std::string page = "<html>\n"
           "<head>\n"
           "<title>" + title + "</title>\n"
           "<style> html {min-width:800px;}\n"
           "html {min-width:800px;}\n"
           "body {font-size:14px;}\n"
           ".container {width:800px; margin:0 auto; position:relative; overflow:hidden;}</style>\n"
           "</head>\n"
           "<body>\n"
           "<div class='container'><h1><pre>" + title + "<br><span style=\"font-size:60%\">" + header +
           "</span></pre></h1>\n"
           "<pre>\n" + body + "</pre>\n"
           "</div>\n"
           "</body>\n"
           "</html>\n";
    std::string crlf = "\xEF\xBB\xBF";
    for (const char c : page) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    return crlf;
}

std::string ReadPage(const std::wstring& devicePath)
{
    return vl::test::ReadHostFile(vl::test::HostPath(devicePath));
}

TEST(ExportReportBaseTest, PadTextFillsToTheWidthAndNeverCuts)
{
    struct Case {
        const wchar_t* text;
        const wchar_t* pad;
        unsigned width;
        const wchar_t* expected;
    } cases[] = {
        {L"N", L" ", 4, L"N   "},
        {L"Label:", L" ", 16, L"Label:          "},
        {L"", L"-", 6, L"------"},
        {nullptr, L" ", 2, L"  "},
        {L"abcd", L" ", 4, L"abcd"},              // already as wide
        {L"abcdefgh", L" ", 4, L"abcdefgh"},      // longer: unchanged
        {L"abc", L" ", 0, L"abc"},
        {L"x", L"ab", 3, L"xabab"},               // one copy per missing character
        {L"x", L"", 5, L"x"},
        {L"Northing:", L" ", 16, L"Northing:       "},
        {L"123456789012345678901234567890", L" ", 26, L"123456789012345678901234567890"},
        {L"", L" ", 6, L"      "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(CExportReportBase::PadText(c.text, c.pad, c.width), CString(c.expected));
    }
    EXPECT_EQ(CExportReportBase::PadText(L"", CExportReportBase::PadDash(), 61).GetLength(), 61);
    EXPECT_EQ(CString(CExportReportBase::PadBlank()), CString(L" "));
}

TEST(ExportReportBaseTest, ExportWritesThePageAroundTheBody)
{
    ReportApp app;
    std::filesystem::create_directories(vl::test::HostPath(L"\\VL Projects\\Job1"));
    const std::wstring path = L"\\VL Projects\\Job1\\report.html";

    LinesReport report;
    EXPECT_EQ(report.Export(path.c_str(), L"Average <Point> Report", 1), 1);
    EXPECT_EQ(report.builds, 1);
    EXPECT_EQ(report.IsWritten(), 1);
    EXPECT_EQ(report.GetTitle(), CString(L"Average <Point> Report"));
    ASSERT_EQ(report.GetLines().GetSize(), 3);
    // The lines are kept as built; only the page escapes them.
    EXPECT_EQ(report.GetLines().GetAt(2), CString(L"A<B & \"C\">D"));

    const std::string body = "Point   H\xC3\xB6he\n"
                             "----------\n"
                             "A&lt;B &amp; &quot;C&quot;&gt;D\n";
    EXPECT_EQ(ReadPage(path),
              Page("Average &lt;Point&gt; Report", "Tessarine Veltrano Version:  3.1.0.2046", body));
}

TEST(ExportReportBaseTest, BaseBodyIsEmptyAndASecondExportAppends)
{
    ReportApp app;
    std::filesystem::create_directories(vl::test::HostPath(L"\\Reports"));

    CExportReportBase base;
    EXPECT_EQ(base.BuildBody(), 0);
    EXPECT_EQ(base.Export(L"\\Reports\\empty.html", L"Empty", 1), 1);
    EXPECT_EQ(ReadPage(L"\\Reports\\empty.html"),
              Page("Empty", "Tessarine Veltrano Version:  3.1.0.2046", ""));

    // The body keeps its lines until cleared: a second export on the same
    // object builds on top of them and rewrites the whole file.
    LinesReport report;
    report.Export(L"\\Reports\\twice.html", L"T", 1);
    report.Export(L"\\Reports\\twice.html", L"T", 1);
    EXPECT_EQ(report.GetLines().GetSize(), 6);
    report.ClearLines();
    EXPECT_EQ(report.GetLines().GetSize(), 0);
    EXPECT_EQ(report.GetTitle(), CString(L"T"));

    CStringArray more;
    more.Add(L"one");
    more.Add(L"two");
    report.AddLine(L"zero");
    report.AppendLines(more);
    report.AppendLines(report.GetLines());
    ASSERT_EQ(report.GetLines().GetSize(), 6);
    EXPECT_EQ(report.GetLines().GetAt(0), CString(L"zero"));
    EXPECT_EQ(report.GetLines().GetAt(2), CString(L"two"));
    EXPECT_EQ(report.GetLines().GetAt(5), CString(L"two"));
    report.WriteHtml(L"\\Reports\\lines.html");
    EXPECT_EQ(ReadPage(L"\\Reports\\lines.html"),
              Page("T", "Tessarine Veltrano Version:  3.1.0.2046", "zero\none\ntwo\nzero\none\ntwo\n"));
}

TEST(ExportReportBaseTest, UnwritableFileIsReportedByExport)
{
    ReportApp app;
    LinesReport report;
    // The folder does not exist: nothing is written, and Export says so.
    EXPECT_EQ(report.Export(L"\\No Such Folder\\r.html", L"R", 1), 0);
    EXPECT_EQ(report.IsWritten(), 0);
    EXPECT_FALSE(std::filesystem::exists(vl::test::HostPath(L"\\No Such Folder\\r.html")));
}

} // namespace
