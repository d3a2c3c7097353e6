// Common base of the program's HTML text reports.
//
// A derived report fills an ordered list of plain-text lines (the body) in
// BuildBody; the base wraps the body in a fixed HTML page and writes it as
// UTF-8. The body is preformatted text, so columns are laid out with blanks:
// PadText fills a label or value out to its column width.
//
//     CMyReport report;                       // derives from CExportReportBase
//     report.Export(path, CLoadStr(16519));   // BuildBody, then WriteHtml
//
// Reports write plain text: the page escapes HTML's markup characters in the
// title and the lines when it writes them (see WriteHtml).
//
// A report of many lines can stream its page instead of keeping the body:
// between BeginPage and EndPage every added line goes straight to the file.
#pragma once

#include "WinCollections.h"
#include "WinString.h"
#include "WinTypes.h"

#include <memory>
#include <string_view>

class CExportReportBase {
public:
    CExportReportBase();
    virtual ~CExportReportBase();
    CExportReportBase(const CExportReportBase&) = delete;
    CExportReportBase& operator=(const CExportReportBase&) = delete;

    // Sets the title, builds the body and writes the page to `path`. 1 when
    // the whole page was written, 0 when the file could not be created or
    // written (a command must not announce a file that is not there).
    // `flag` is not used (callers pass 1).
    virtual int Export(LPCTSTR path, LPCTSTR title, int flag = 1);
    // Fills the body lines; the base adds nothing and returns 0.
    virtual int BuildBody();                                         // base: adds nothing, 0

    // Appends one line (without line-end characters) to the body, or, while a
    // page is open (BeginPage), writes it to the page.
    void AddLine(LPCTSTR text);
    void AddLine(std::wstring_view text);
    // Appends every line of `lines`, in their order, to the body.
    void AppendLines(const CStringArray& lines);
    // Empties the body; the title stays.
    void ClearLines();

    // `text` followed by as many copies of `pad` as there are characters
    // missing to `width`; a text already that long or longer comes back
    // unchanged (never cut). With a one-character pad the result is exactly
    // `width` characters long.
    static CString PadText(LPCTSTR text, LPCTSTR pad, unsigned width);

    // Writes the page with the current title and body to `path`: UTF-8 text
    // with a byte-order mark and CR LF line ends. The page is written into a
    // temporary file beside `path` and takes the place of any file there only
    // once it is whole; when anything fails, `path` is left as it was.
    // The title and the lines are written with HTML's markup characters
    // (& < > ") as entities, so the browser shows them as typed; each still
    // takes one column of the preformatted block.
    void WriteHtml(LPCTSTR path);
    // 1 when the last page (WriteHtml, EndPage) was written whole, 0 when the
    // file could not be opened or a write failed.
    int IsWritten() const { return m_written; }

    // The page of WriteHtml, streamed: BeginPage opens it (false when the
    // temporary file cannot be made) and writes its head with the current
    // title; until EndPage, AddLine writes each line to the page and the
    // body stays as it is. EndPage writes the tail and puts the page at the
    // path: true when the whole page is there.
    bool BeginPage(LPCTSTR path);
    bool EndPage();

    const CStringArray& GetLines() const;
    CString GetTitle() const;
    void SetTitle(LPCTSTR title) { m_title = title ? title : L""; }

    // The two pad texts the reports use: a blank (gaps and columns) and a
    // dash (section rules).
    static LPCTSTR PadBlank();
    static LPCTSTR PadDash();

private:
    class PageFile;
    // One line and its line end to the open page.
    void PutLine(std::wstring_view text);

    CStringArray m_lines;
    CString m_title;
    int m_written = 0;
    std::unique_ptr<PageFile> m_page;
};
