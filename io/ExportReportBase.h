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
#pragma once

#include "WinCollections.h"
#include "WinString.h"
#include "WinTypes.h"

class CExportReportBase {
public:
    CExportReportBase();
    virtual ~CExportReportBase();

    // Sets the title, builds the body and writes the page to `path`. 1 when
    // the whole page was written, 0 when the file could not be created or
    // written (a command must not announce a file that is not there).
    // `flag` is not used (callers pass 1).
    virtual int Export(LPCTSTR path, LPCTSTR title, int flag = 1);
    // Fills the body lines; the base adds nothing and returns 0.
    virtual int BuildBody();                                         // base: adds nothing, 0

    // Appends one line (without line-end characters) to the body.
    void AddLine(LPCTSTR text);
    // Appends every line of `lines`, in their order, to the body.
    void AppendLines(const CStringArray& lines);
    // Empties the body; the title stays.
    void ClearLines();

    // `text` followed by as many copies of `pad` as there are characters
    // missing to `width`; a text already that long or longer comes back
    // unchanged (never cut). With a one-character pad the result is exactly
    // `width` characters long.
    static CString PadText(LPCTSTR text, LPCTSTR pad, unsigned width);

    // Writes the page with the current title and body to `path`: created or
    // emptied, UTF-8 text with a byte-order mark and CR LF line ends, written
    // in one piece. When the file cannot be opened nothing is written.
    // The title and the lines are written with HTML's markup characters
    // (& < > ") as entities, so the browser shows them as typed; each still
    // takes one column of the preformatted block.
    void WriteHtml(LPCTSTR path);
    // 1 when the last WriteHtml wrote the whole page, 0 when the file could
    // not be opened or a write failed.
    int IsWritten() const { return m_written; }

    const CStringArray& GetLines() const;
    CString GetTitle() const;
    void SetTitle(LPCTSTR title) { m_title = title ? title : L""; }

    // The two pad texts the reports use: a blank (gaps and columns) and a
    // dash (section rules).
    static LPCTSTR PadBlank();
    static LPCTSTR PadDash();

private:
    CStringArray m_lines;
    CString m_title;
    int m_written = 0;
};
