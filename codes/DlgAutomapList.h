// The feature-code library list: every code of the project's automap
// collection with its marker symbol, description and line layer. The
// surveyor picks a code by tapping it or by typing its first letters (the
// list completes them), creates codes, edits a code's attributes and deletes
// codes; every change is written to the project's automap file at once. A
// code accepted with OK becomes the topo bar's description.
#pragma once

#include "ControlsEdit.h"
#include "GridCtrl.h"
#include "KWDialog.h"

#include <memory>
#include <vector>

class AutomapCollectionVL;
class AutomapObjectVL;
class CImageList;

class CDlgAutomapList : public CKWDialog {
public:
    enum : UINT { IDD = 2096, IDD_LANDSCAPE = 64730 };
    enum : int {
        IDC_CODE = 1286,
        IDC_GRID = 1150,
        IDC_FILTER = 1402,
        IDC_NEW = 1190,
        IDC_EDIT = 1184,
        IDC_DELETE = 1188,
    };
    // Most characters typed in the code edit, and most taken by the search.
    static constexpr int kMaxTyped = 512;
    static constexpr int kMaxSearched = 32;

    explicit CDlgAutomapList(CWnd* parent = nullptr);
    ~CDlgAutomapList() override;

    // Runs the list modally. An empty code, text 22087 or text 22088 opens it
    // without a code; any other opens it with that code typed. 1 when closed
    // with OK (GetCode then gives the code, which the topo bar's description
    // has become), 2 when cancelled.
    virtual int PickCode(const CString& code);
    CString GetCode() const { return m_strCode; }

    // The collection listed (null: the open project's).
    void SetCollection(AutomapCollectionVL* collection) { m_pCollection = collection; }
    AutomapCollectionVL* GetCollection() const;

    // The filter (only codes that points of the project use), kept for the
    // rest of the run.
    static int GetFilter();
    static void SetFilter(int on);

    CGridCtrl& GetGrid() { return m_Grid; }
    // The display entry of a grid row (null for the header or outside).
    AutomapObjectVL* EntryOfRow(int row) const;
    // Fills the grid from the collection (the filter applied).
    void FillGrid();
    // Completes the typed text to the first code in grid order that starts
    // with it (when typing forward), or just shows it.
    void TypeAhead(const CString& text);
    // The first grid row at or after row 1 whose code starts with the text;
    // -1 when none.
    int FindPrefix(const CString& text) const;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnPaint() override;
    void OnOK() override;
    void OnCancel() override;
    void OnClose() override;

private:
    static UINT TemplateId();
    void OnCodeChanged();
    void OnNewCode();
    void OnEditCode();
    void OnDeleteCode();
    void OnRowTapped(int row, bool twice);
    void SelectRow(int row);
    void ClearSelection();
    void SetCodeText(const CString& text, int selStart, int selEnd);
    void RefreshAfterChange(const CString& code);
    void LayoutBottomRow();
    void ShowMessage(UINT textId);

    CGridCtrl m_Grid;
    CEdit m_Edit;
    std::unique_ptr<CImageList> m_pSymbols;
    AutomapCollectionVL* m_pCollection = nullptr;
    CString m_strCode;
    // Codes of the grid rows, row 1 first, for the type-ahead search.
    std::vector<CString> m_rowCodes;
    int m_nFilter = 0;
    bool m_bCodeGiven = false;
    bool m_bTypingForward = true;
    bool m_bEditLeft = false;
    bool m_bSettingText = false;
    int m_nMatches = 0;
    int m_nNextRow = 1;
    int m_nLastRow = 0;
};
