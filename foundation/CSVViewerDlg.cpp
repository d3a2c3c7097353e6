/*
 * Shows a delimited text file as a read-only grid in a modal page. SetFile only stores the path
 * and format, so it has to run before the dialog opens; OnInitDialog then does all the file work.
 * The file is read twice through one handle: OpenFile counts rows and the widest row, and FillGrid
 * rewinds and fills a grid of exactly that size. Both passes split lines with SplitLine, so the
 * counted columns match the filled ones. The handle is closed once the grid holds the texts, and
 * the first paint places the grid.
 */
#include "CSVViewerDlg.h"

#include "Dc.h"
#include "HiDpi.h"
#include "LoadStr.h"
#include "ProjectFiles.h"
#include "Prompt.h"
#include "VLBaseApp.h"
#include "WinFile.h"
#include "WinNumber.h"

#include <cmath>
#include <cwchar>

namespace {
CHiDpi& Dpi()
{
    // The fallback is static because a reference to it is returned; it serves when there is no
    // application object.
    static CHiDpi standard;
    CVLBaseApp* app = GetVLBaseApp();
    return app ? *app->GetHiDpi() : standard;
}

// A free function, so the constructor can call it to choose the dialog template before the base
// class exists.
int IsDevice1947()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->IsDevice1947() : 0;
}
} // namespace

BEGIN_MESSAGE_MAP(CCSVViewerDlg, CKWDialog)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CCSVViewerDlg::CCSVViewerDlg(CWnd* pParent)
    : CKWDialog(IsDevice1947() ? IDD_CSV_VIEWER_1947 : IDD_CSV_VIEWER, pParent)
{
}

CCSVViewerDlg::~CCSVViewerDlg() { CloseFile(); }

void CCSVViewerDlg::SetFile(LPCTSTR path, wchar_t separator, int headerRows, int decimals)
{
    m_strPath = path ? path : L"";
    m_cSeparator = separator;
    m_nHeaderRows = headerRows;
    m_nDecimals = decimals;
    // For "C:\data\a.csv" the last backslash is at index 7 and the name is "a.csv"; a path without
    // one is used whole.
    const int slash = m_strPath.ReverseFind(L'\\');
    m_strFileName = slash >= 0 ? m_strPath.Mid(slash + 1) : m_strPath;
    CString title;
    title.Format(CLoadStr(IDS_VIEW_TITLE), m_strFileName);
    SetTitle(title);
}

void CCSVViewerDlg::DoDataExchange(CDataExchange*) {}

void CCSVViewerDlg::CloseFile()
{
    if (m_pFile) {
        fclose(m_pFile);
        // Clearing the pointer makes a repeated call harmless; OpenFile, OnInitDialog and the
        // destructor all call this.
        m_pFile = nullptr;
    }
}

int CCSVViewerDlg::OpenFile()
{
    CloseFile();
    CString mode = L"r";
    // The byte order mark selects the decoding the C runtime applies while reading; without a
    // recognised mark the file opens in plain text mode.
    switch (CProjectFiles::CheckBOM(m_strPath)) {
    case CProjectFiles::BOM_UTF8:
        mode += L",ccs=UTF-8";
        break;
    case CProjectFiles::BOM_UTF16LE:
        mode += L",ccs=UTF-16LE";
        break;
    default:
        break;
    }
    m_pFile = _wfopen(m_strPath, mode);
    if (!m_pFile)
        return 0;
    m_nRowCount = 0;
    m_nColCount = 0;
    std::wstring text;
    while (vl::file::ReadLine(m_pFile, text)) {
        CString line(text);
        ++m_nRowCount;
        const int fields = CountFields(line);
        if (fields > m_nColCount)
            m_nColCount = fields;
    }
    return 1;
}

// Changes the caller's line too: it comes back with the filler spaces inserted and its line ends
// removed.
std::vector<CString> CCSVViewerDlg::SplitLine(CString& line) const
{
    const wchar_t sep = m_cSeparator;
    if (sep != L' ') {
        // An empty field becomes one space: before a separator that starts
        // the line and between two separators in a row.
        std::wstring rewritten;
        const std::wstring& s = line.wstr();
        rewritten.reserve(s.size() + 8);
        for (std::size_t i = 0; i < s.size(); ++i) {
            // With a comma, "a,,b" becomes "a, ,b" and yields three fields, so later values stay
            // in their column. A separator at the end adds no field: "a," yields one.
            if (s[i] == sep && (i == 0 || s[i - 1] == sep))
                rewritten.push_back(L' ');
            rewritten.push_back(s[i]);
        }
        line = CString(std::move(rewritten));
    }
    // Line ends belong to no field.
    std::wstring s = line.wstr();
    while (!s.empty() && (s.back() == L'\n' || s.back() == L'\r'))
        s.pop_back();
    if (s.size() != static_cast<std::size_t>(line.GetLength()))
        line = CString(s);

    std::vector<CString> fields;
    if (s.empty() || s[0] == L'\n' || s[0] == L'\r') {
        // A blank line is one empty field.
        fields.emplace_back();
        return fields;
    }
    // Fields are the non-empty runs between separators.
    std::size_t start = 0;
    while (start <= s.size()) {
        std::size_t end = s.find(sep, start);
        if (end == std::wstring::npos)
            end = s.size();
        // Skipping empty runs lets a space-separated file align its columns with several spaces:
        // "1  2" gives two fields.
        if (end > start)
            fields.emplace_back(std::wstring_view(s).substr(start, end - start));
        start = end + 1;
    }
    return fields;
}

// Returns 0 and leaves out untouched when the index is out of range; a null out just tests whether
// the field exists.
int CCSVViewerDlg::GetField(CString& line, int index, CString* out) const
{
    const std::vector<CString> fields = SplitLine(line);
    if (index < 0 || index >= static_cast<int>(fields.size()))
        return 0;
    if (out)
        *out = fields[static_cast<std::size_t>(index)];
    return 1;
}

int CCSVViewerDlg::CountFields(CString& line) const
{
    return static_cast<int>(SplitLine(line).size());
}

void CCSVViewerDlg::FormatNumber(CString& field) const
{
    // A negative decimal count shows the fields as they are in the file.
    if (m_nDecimals < 0)
        return;
    // Text such as a column heading is left alone, and so is the single space that stands for an
    // empty field.
    if (!field.IsEmpty() && !std::wcschr(L"01234567890+-.", field.GetAt(0)))
        return;
    double value = 0.0;
    if (!vl::num::ParseDouble(field.wstr(), value))
        value = 0.0;
    // "inf" and "nan" are no numbers to show.
    if (!std::isfinite(value))
        return;
    // With two decimals, "3.14159" becomes "3.14".
    field.Format(L"%.*f", m_nDecimals, value);
}

void CCSVViewerDlg::FillGrid()
{
    m_Grid.DeleteAllItems();
    m_Grid.SetRowCount(m_nRowCount);
    // The header count is clamped to the rows present: three header rows on a one-row file fix one
    // row, and a negative count fixes none.
    m_Grid.SetFixedRowCount(std::min(std::max(m_nHeaderRows, 0), m_nRowCount));
    m_Grid.SetColumnCount(m_nColCount);
    m_Grid.SetFixedColumnCount(0);
    m_Grid.SetEditable(FALSE);
    m_Grid.SetListMode(FALSE);
    m_Grid.EnableSelection(FALSE);
    m_Grid.SetFixedRowSelection(FALSE);
    m_Grid.SetFixedColumnSelection(FALSE);
    m_Grid.SetTrackFocusCell(FALSE);
    m_Grid.EnableSelection(TRUE);
    m_Grid.SetHeaderSort(m_nHeaderRows >= 1 ? TRUE : FALSE);

    if (m_pFile) {
        rewind(m_pFile);
        std::wstring text;
        for (int row = 0; row < m_nRowCount; ++row) {
            CString line;
            if (vl::file::ReadLine(m_pFile, text))
                line = CString(text);
            const std::vector<CString> fields = SplitLine(line);
            // Rows may be shorter than the widest one; their remaining cells get no text.
            for (int col = 0; col < m_nColCount && col < static_cast<int>(fields.size()); ++col) {
                CString field = fields[static_cast<std::size_t>(col)];
                FormatNumber(field);
                m_Grid.SetItemText(row, col, field);
            }
        }
    }

    // Each column as wide as its widest text, plus a little air.
    if (m_Grid.GetSafeHwnd()) {
        const int air = Dpi().ScaleX(12);
        for (int col = 0; col < m_nColCount; ++col) {
            int widest = 0;
            CDC* dc = m_Grid.GetDC();
            CFont* old = nullptr;
            // Text is measured in the grid's own font, since a fresh device context has another
            // one selected; the old font goes back before the context is released.
            if (CFont* font = m_Grid.GetFont())
                old = dc->SelectObject(font);
            for (int row = 0; row < m_nRowCount; ++row) {
                const CSize size = dc->GetTextExtent(m_Grid.GetItemText(row, col));
                if (size.cx > widest)
                    widest = size.cx;
            }
            if (old)
                dc->SelectObject(old);
            m_Grid.ReleaseDC(dc);
            m_Grid.SetColumnWidth(col, widest + air);
        }
    }
    m_Grid.Refresh();
}

BOOL CCSVViewerDlg::OnInitDialog()
{
    SetButtonMode(2);
    SetCancelButton(GetStockCaption26296());
    SetContentControl(&m_Grid);
    SetContentFill(1);
    CKWDialog::OnInitDialog();

    if (OpenFile()) {
        FillGrid();
    } else {
        CPrompt prompt(IDS_OPEN_FAILED_TITLE, nullptr, 4, 0);
        prompt.ShowOk(CString(CLoadStr(IDS_OPEN_FAILED)) + m_strFileName + L"'", CString(), nullptr, 594, 628);
        // The page cannot stay open without data, so it ends as cancelled after the message.
        EndDialog(IDCANCEL);
    }
    CloseFile();
    return TRUE;
}

void CCSVViewerDlg::OnPaint()
{
    CPaintDC dc(this);
    // Layout waits for a paint and runs once per request; clearing the flag keeps later paints
    // from moving the grid again.
    if (m_nLayoutPending) {
        CRect content;
        GetClientRect(&content);
        LayoutFrame(content);
        if (m_Grid.GetSafeHwnd()) {
            m_Grid.MoveWindow(content.left + 2, content.top + 1, content.Width() - 4, content.Height() - 2);
            if (IsDevice1947())
                m_Grid.ExpandColumnsToFit();
        }
        m_nLayoutPending = 0;
    }
    OnPaintContent(&dc);
}
