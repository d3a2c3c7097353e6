// Read-only viewer of a delimited text file (an exported coordinate file, for
// instance): one grid row per line, one column per field, an optional number
// of fixed header rows (a tap on them sorts the rows) and an optional
// reformatting of numeric fields to a number of decimals.
//
//     CCSVViewerDlg dlg(nullptr);
//     dlg.SetFile(path, L',', 1, -1);
//     dlg.DoModal();
//
// Splitting a line: when the separator is not a space, an empty field (two
// separators in a row, or a separator at the start of the line) shows as a
// single space; the fields are the texts between separators, and a trailing
// separator adds no field. A blank line is one empty field. Lines and fields
// of any length are read whole.
#pragma once

#include "GridCtrl.h"
#include "KWDialog.h"
#include "WinString.h"
#include "WinTypes.h"

#include <cstdio>
#include <vector>

class CCSVViewerDlg : public CKWDialog {
public:
    enum : UINT {
        IDD_CSV_VIEWER = 2627,
        IDD_CSV_VIEWER_1947 = 2639,   // device 1947
    };
    enum : UINT {
        IDS_VIEW_TITLE = 20829,       // title, "%s" is the file name
        IDS_OPEN_FAILED_TITLE = 20826,
        IDS_OPEN_FAILED = 20827,      // followed by the file name and "'"
    };

    explicit CCSVViewerDlg(CWnd* pParent = nullptr);
    ~CCSVViewerDlg() override;

    // The file to show, its field separator, how many lines at its top are
    // header rows, and the decimals numeric fields are shown with (below 0:
    // as read). The title becomes text 20829 with the file name.
    void SetFile(LPCTSTR path, wchar_t separator, int headerRows, int decimals);

    // Opens the file (its byte-order mark chooses UTF-8, UTF-16LE or 8-bit
    // text), counts its lines and the largest number of fields of a line.
    // 1 on success; the file stays open until initialisation ends.
    int OpenFile();
    // Fills the grid from the open file and sizes its columns.
    void FillGrid();

    // Field index (from 0) of a line: 1 with the field in *out when it
    // exists, else 0. The line is rewritten in place first (empty fields
    // become one space, line ends are removed).
    int GetField(CString& line, int index, CString* out) const;
    // How many fields the line has (a blank line has one, empty).
    int CountFields(CString& line) const;
    // With decimals of 0 or more, a field that is empty or starts with one
    // of "0123456789+-." is read as a number (0 when none can be read) and
    // written back with that many decimals; other fields stay.
    void FormatNumber(CString& field) const;

    CGridCtrl& GetGrid() { return m_Grid; }
    CString GetPath() const { return m_strPath; }
    CString GetFileName() const { return m_strFileName; }
    int GetRowCount() const { return m_nRowCount; }
    int GetColumnCount() const { return m_nColCount; }
    int GetHeaderRows() const { return m_nHeaderRows; }

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnPaint() override;

protected:
    DECLARE_MESSAGE_MAP()

    // Rewrites the line as GetField describes and splits it.
    std::vector<CString> SplitLine(CString& line) const;
    void CloseFile();

    CGridCtrl m_Grid;
    CString m_strPath;
    CString m_strFileName;
    wchar_t m_cSeparator = L',';
    int m_nHeaderRows = 0;
    int m_nDecimals = -1;
    FILE* m_pFile = nullptr;
    int m_nRowCount = 0;
    int m_nColCount = 0;
};
