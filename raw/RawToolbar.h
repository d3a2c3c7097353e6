// The raw file viewer and editor: the project's raw file line by line in a
// grid, the setup and shot of the selected line sketched beside it (map
// mode), and the editing of one line at a time: correct a record, insert a
// height record, insert or add a comment. Every accepted change rewrites the
// whole raw file after a numbered backup; reprocessing then recomputes the
// points. A modeless dialog made once by the main frame and reused; closing
// only hides it.
//
// An edited record is checked by the record interpreter without touching the
// project, then confirmed, then written; only a confirmed and written record
// is applied to the current state (orientation, heights, localisation,
// averaging), as a replay of that line would apply it. Before writing, the
// file's size and time are compared with those it had when the list was
// read: records appended since (a shot stored meanwhile) are never lost, the
// list is read again and the surveyor is asked again.
#pragma once

#include "Btn.h"
#include "EditEx.h"
#include "GridCtrl.h"
#include "KWDialog.h"
#include "Pnt.h"
#include "WinString.h"

#include <cstdint>
#include <vector>

class CRawToolbar;

// The small map of the selected line in the picture control: the station,
// the backsight direction and the shot or traverse foresight, scaled to fit.
class CRawSketch : public CWnd {
public:
    explicit CRawSketch(CRawToolbar* owner) : m_pOwner(owner) {}

protected:
    DECLARE_MESSAGE_MAP()
    void OnPaint() override;

private:
    CRawToolbar* m_pOwner;
};

class CRawToolbar : public CKWDialog {
    friend class CRawSketch;
public:
    enum : UINT {
        IDD_RAW_TOOLBAR = 2115,
        IDD_RAW_TOOLBAR_1947 = 2638,
        IDD_RAW_TOOLBAR_LANDSCAPE = 62971,
    };
    enum : UINT {
        IDC_EDIT_LINE = 1015,
        IDC_INSERT_LS = 1017,
        IDC_INSERT_LINE = 2714,
        IDC_ADD_LINE = 2715,
        IDC_APPLY = 1601,
        IDC_CANCEL_EDIT = 2384,
        IDC_LINE_EDIT = 2023,
        IDC_GRID = 1150,
        IDC_PICTURE = 2611,
        ID_CLEAR_SETUP_MARKS = 52,
        ID_RESUME_MENU = 2589,
    };
    enum : UINT {
        IDS_TITLE = 24087,
        IDS_APPLY_LABEL = 24088, IDS_APPLY_CAPTION = 24089,
        IDS_CANCEL_LABEL = 24090, IDS_CANCEL_CAPTION = 24091,
        IDS_EDIT_LABEL = 24092, IDS_EDIT_CAPTION = 24093,
        IDS_INSERT_LS_LABEL = 24094, IDS_INSERT_LS_CAPTION = 24095,
        IDS_INSERT_LABEL = 24096, IDS_ADD_LABEL = 24097,
        IDS_INSERT_SHORT = 24100, IDS_ADD_SHORT = 24101,
        IDS_MAP_MODE = 24102, IDS_LIST_MODE = 24103,
        IDS_REPROCESS = 24104, IDS_REPROCESS_TIP = 24105,
        IDS_REFUSED = 24107,
        IDS_CONFIRM = 24108,
        IDS_NOT_REPLAYED = 24109,
        IDS_EDITED_MARKER = 24110,
        IDS_INSERTED_LS_MARKER = 24111,
        IDS_COMMENT_MESSAGE = 24112,
        IDS_COMMENT_TITLE = 24113,
        IDS_FILE_CHANGED = 62970,
    };
    // Marker kind and construction-line group of the selected line's points.
    enum : int { kMarkerKind = 6, kLineGroup = 98 };

    CRawToolbar();
    ~CRawToolbar() override;

    // Fills the screen from the current raw file (the list is read by a
    // processing run in the raw-list mode).
    void LoadRawFile();
    // Appends one line (trailing line ends cut off; an empty line too).
    void AddLine(const CString& text);
    int GetLineCount() const { return static_cast<int>(m_Lines.size()); }
    // The line at a 0-based index, or an empty text.
    CString GetLine(int index) const;
    const std::vector<CString>& GetLines() const { return m_Lines; }

    // ---- Operations of the buttons ----
    void OnEditLine();
    void OnInsertLS();
    void OnInsertLine();
    void OnAddLine();
    void OnApplyEdit();
    void OnCancelEdit();
    void OnReprocess();
    void ClearSetupMarks();
    void ShowSelectedLine();
    void UpdateButtons();

    // ---- State (tests and the main frame) ----
    CGridCtrl& GetGrid() { return m_Grid; }
    CEditEx& GetEdit() { return m_Edit; }
    int IsEditing() const { return m_bEditing; }
    int IsModified() const { return m_bModified; }
    int IsMapMode() const { return m_bMapMode; }
    int GetTargetRow() const { return m_nTargetRow; }
    CString GetSavedPointId() const { return m_strSavedPointId; }
    // The points of the selected line, as last shown.
    const Pnt& GetShownStation() const { return m_Station; }
    const Pnt& GetShownShot() const { return m_Shot; }
    // The template the dialog takes on this device and screen.
    static UINT ChooseTemplate(int device1947, int landscape);
    // The selected single row, or -1.
    int GetSelectedRow() const;

    // The one viewer of the program (the grid's cell callback reads it).
    static CRawToolbar* s_pRawToolbar;

protected:
    DECLARE_MESSAGE_MAP()
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnPaint() override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    afx_msg void OnGridClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnEditUpdate();
    afx_msg void OnClearSetupMarksCommand();

private:
    static BOOL GridCallback(GV_DISPINFO* info, LPARAM lParam);
    void BeginEdit(int row, const CString& text, const CString& marker, int mode);
    void EndEdit();
    void Layout();
    void DrawSketch(CDC& dc, const CRect& area) const;
    void RememberFileState();
    int FileChangedSinceLoad() const;
    CRect PictureRect() const;
    int IsLandscapeScreen() const;
    CString LineCode(const CString& line) const;

    enum EditMode : int { EDIT_NONE = 0, EDIT_EXISTING = 1, EDIT_INSERT_LS = 2, EDIT_INSERT = 3, EDIT_ADD = 4 };

    CEditEx m_Edit;
    CBtn m_btnEdit, m_btnInsertLS, m_btnInsert, m_btnAdd, m_btnApply, m_btnCancelEdit;
    CGridCtrl m_Grid;
    CRawSketch m_Sketch{this};
    CString m_strLine;             // the edit's text
    std::vector<CString> m_Lines;  // the raw file, in file order
    int m_nTargetRow = -1;
    CString m_strMarker;
    CString m_strSavedPointId;
    int m_nEditMode = EDIT_NONE;
    int m_bEditing = 0;
    int m_bModified = 0;
    int m_bMapMode = 0;
    int m_bScrollToEnd = 0;
    int m_bLayoutPending = 0;
    int m_bHasPicture = 0;
    // The sketch of the selected line: station, backsight and shot points.
    Pnt m_Station, m_Backsight, m_Shot, m_Foresight;
    int m_bSketch = 0;
    // The raw file as the list was read: path, size and time of last write.
    CString m_strLoadedPath;
    std::uint64_t m_LoadedSize = 0;
    std::uint64_t m_LoadedTime = 0;
};

// Asks the surveyor for a comment and writes it to the raw file as one
// comment record; 1 when written, 0 when cancelled.
int AddRawComment();
