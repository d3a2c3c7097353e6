// The automap code dialog: the project's code library (code, description,
// unit) in a grid filtered as the surveyor types, by the start of the code
// or anywhere in the description; OK (or a double tap on a row) puts the
// picked code into the topo bar.
#pragma once

#include "GridCtrl.h"
#include "KWDialog.h"

class CAutomapDlg : public CKWDialog {
public:
    enum : UINT { IDD = 3818, IDD_LANDSCAPE = 65318 };
    enum : int {
        IDC_LABEL = 1564,
        IDC_SEARCH = 1286,
        IDC_BY_CODE = 3828,
        IDC_BY_DESCRIPTION = 3829,
        IDC_GRID = 1150,
    };
    enum : UINT { IDS_TITLE = 21036, IDS_SELECT = 16855, IDS_CODE = 16431, IDS_DESCRIPTION = 16878, IDS_UNIT = 16863 };
    enum : int { MODE_CODE = 0, MODE_DESCRIPTION = 1 };

    CAutomapDlg();
    ~CAutomapDlg() override;

    // Runs the dialog with the code preselected; on IDOK the code is the
    // picked one.
    INT_PTR PickCode(CString& code);
    void FillList();
    void SelectCode(const CString& code);
    void SetSearchMode(int mode);
    int GetSearchMode() const { return m_SearchMode; }
    const CString& GetCode() const { return m_Code; }
    CGridCtrl& GetGrid() { return m_Grid; }

protected:
    BOOL OnInitDialog() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    void OnOK() override;

private:
    void Layout();
    void EnableOk(BOOL on);
    void OnModeButton(int mode);

    CGridCtrl m_Grid;
    CString m_Search;
    CString m_Code;
    int m_SearchMode = MODE_CODE;
    int m_Widths[3] = {-1, -1, -1};
    bool m_Filling = false;
};
