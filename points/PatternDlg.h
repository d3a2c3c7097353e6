// The point-pattern editor: a modeless page with a two-column grid of plane
// offsets (X, Y), a preview drawing of the pattern, and buttons to open and
// save ".pattern" files. The pattern bar creates it on its first edit command
// and keeps it; hiding it keeps the path, the pattern and the modified flag
// for the next showing.
//
// Grid: one header row, one row per pattern point (complete or not) and an
// empty last row; an offset typed into the last row starts a new point, and
// completing a point (both X and Y entered) adds a new empty row. Offsets are
// distances in the project's unit. The preview marks every complete point
// with X to the right and Y up, over the two axes.
//
// A save that cannot be written says why and keeps the pattern marked as
// modified; the old file stays as it was (the file is written whole or not
// at all).
#pragma once

#include "Btn.h"
#include "GridCtrl.h"
#include "KWDialog.h"
#include "NDCControl.h"
#include "PatternFile.h"
#include "WinString.h"

class CPatternDlg : public CKWDialog {
    DECLARE_DYNCREATE(CPatternDlg)
public:
    enum : UINT { IDD = 2907 };
    enum : UINT { IDC_GRID = 1150, IDC_DELETE_ROW = 1188, IDC_PREVIEW = 2957 };
    enum : UINT {
        IDS_TITLE = 15043,
        IDS_OPEN = 15044,
        IDS_SAVE = 15045,
        IDS_ASK_CLOSE = 15046,
        IDS_SAVE_FAILED = 15049,   // "%s" the file, "%s" the reason
        IDS_SAVE_TITLE = 20945,
        IDS_OPEN_TITLE = 20946,
    };

    explicit CPatternDlg(CWnd* parent = nullptr);
    ~CPatternDlg() override;

    // Takes the path, reads the file, fills the grid and draws the preview.
    void LoadPattern(const CString& path);
    // Writes the pattern to the path; on success the path is the editor's
    // and the modified flag is cleared, on failure the surveyor is told why
    // and nothing changes. 1 when written.
    int SavePattern(const CString& path);

    const PatternPoints& GetPoints() const { return m_Points; }
    CString GetPath() const { return m_Path; }
    int IsModified() const { return m_Modified; }
    CGridCtrl& GetGrid() { return m_Grid; }
    CNDCControl& GetPreview() { return m_Preview; }
    // The extents the preview shows (half widths along X and Y).
    void GetPreviewExtents(double* ex, double* ey) const;

    // Cut back to the header, one row per point and the empty last row.
    void FillGrid();
    // The grid cell (row >= 1) was edited to text.
    void EndCellEdit(int row, int col, const CString& text);
    // Deletes the point of the first selected row (not the header or the
    // empty last row).
    void DeleteSelectedRow();
    void DrawPreview();

    BOOL OnInitDialog() override;
    BOOL DestroyWindow() override;
    void OnOK() override;       // open a pattern file
    void OnCancel() override;   // close, asking first when modified
    void OnPaint() override;

protected:
    DECLARE_MESSAGE_MAP()
    afx_msg void OnSave();
    afx_msg void OnDeleteRow();
    afx_msg void OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);

private:
    void Layout();
    CString FormatOffset(double value) const;

    CBtn m_DeleteRow;
    CGridCtrl m_Grid;
    CNDCControl m_Preview;
    CString m_Path;
    int m_Modified = 0;
    PatternPoints m_Points;
};
