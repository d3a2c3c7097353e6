// The resection's point list: one row per observation with check boxes for
// the backsight mark and the horizontal and vertical use, and the residuals
// of the last computation. Every change of a check box recomputes at once.
#pragma once

#include "KWDialog.h"

#include <memory>

class CGridCtrl;
class CResection;

class CResectionDlg : public CKWDialog {
public:
    enum : UINT { IDD = 2973 };
    enum : UINT { IDC_STATUS = 2799, IDC_GRID = 1150 };
    enum : int { kColumns = 7, COL_ID = 0, COL_BACKSIGHT = 1, COL_HORIZONTAL = 2, COL_VERTICAL = 3 };

    explicit CResectionDlg(CWnd* parent = nullptr);
    ~CResectionDlg() override;

    virtual INT_PTR DoModalFor(CResection* resection);

    CGridCtrl* GetGrid() const { return m_Grid.get(); }
    CString GetStatusText() const { return m_StatusText; }
    // Rebuilds the rows from the resection (after a new computation).
    void FillGrid();
    // What a tap on a check cell does: the flag follows the cell's state.
    void OnCheckChanged(int row, int col);

protected:
    BOOL OnInitDialog() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnPaint() override;

private:
    void SetupGrid();

    std::unique_ptr<CGridCtrl> m_Grid;
    CResection* m_pResection = nullptr;
    CString m_StatusText;
};
