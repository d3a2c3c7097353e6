// A modal pop-up that shows a grid prepared by its caller over the whole
// content area, lets the user tap a row and confirm; the caller then reads
// the selected row from its own grid.
//
//     CSmartMenu picker(nullptr);
//     picker.SetGrid(points, &grid, CLoadStr(27612), 0);
//     picker.m_nRowToSelect = 3;
//     if (picker.DoModal() == IDOK) ... grid.GetSelectedCellRange() ...
#pragma once

#include "KWDialog.h"

class CGridCtrl;

class CSmartMenu : public CKWDialog {
public:
    enum : UINT { IDD = 520 };
    enum : int { IDC_GRID = 1150, ID_COMMAND_A = 1716, ID_COMMAND_B = 1717 };

    explicit CSmartMenu(CWnd* parent);
    ~CSmartMenu() override;

    // The caller's grid (not owned), the object whose items it lists (while
    // set, a tap in the grid clicks), the title and a value kept for the caller.
    void SetGrid(void* context, CGridCtrl* grid, LPCTSTR title, int value);
    CGridCtrl* GetGrid() const { return m_pGrid; }
    int GetValue() const { return m_nValue; }
    int IsFullScreen() const { return m_bFullScreen; }

    // Options, set after construction.
    bool m_bSizeColumnsToText = false;   // column widths from their widest text
    int m_nRowToSelect = -1;             // selected and scrolled into view at opening
    bool m_bFitColumns = true;           // columns widened to the grid's width
    bool m_bCommandsEnabled = false;     // state shown for commands 1716 and 1717

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    void OnSize(UINT nType, int cx, int cy) override;

private:
    void SizeColumnsToText();
    void Layout();

    CGridCtrl* m_pGrid = nullptr;
    void* m_pContext = nullptr;
    int m_nValue = 0;
    int m_bFullScreen = 0;
};
