// Special cells of the grid (GridCtrl.h), set on a cell with
// CGridCtrl::SetCellType(row, col, RUNTIME_CLASS(...)):
//
// CGridCellCheck: a check box at the cell's left, the text after it. A tap
// on the box (or Space on the focus cell) toggles it when the cell is
// editable (grid editable, cell neither fixed nor read-only) and sends
// GVN_CHECKCHANGED to the grid's parent.
//
// CGridCellCombo: a cell whose value is picked from a list of options; each
// option has a text and a 32-bit data value. Editing opens a combo box over
// the cell: CBS_DROPDOWNLIST (3, the default) allows only the options,
// CBS_DROPDOWN (2) also typed text. Picking an option keeps it at once.
#pragma once

#include "GridCtrl.h"

class CGridCellCheck : public CGridCell {
    DECLARE_DYNCREATE(CGridCellCheck)
public:
    CGridCellCheck() = default;

    // Returns the previous state.
    BOOL SetCheck(BOOL bChecked = TRUE);
    BOOL GetCheck() const { return m_bChecked; }

    void Draw(CDC* pDC, int row, int col, const CRect& rect) override;
    CSize GetCellExtent(CDC* pDC) override;
    // A check cell has no text editor: editing toggles it.
    BOOL Edit(int row, int col, const CRect& rect, UINT nChar) override;
    BOOL OnClick(int row, int col, const CRect& rect, CPoint point) override;
    BOOL OnSpace(int row, int col) override;

    // The box inside a cell rectangle.
    CRect GetCheckBoxRect(const CRect& cellRect) const;

protected:
    void Toggle(int row, int col);
    BOOL m_bChecked = FALSE;
};

class CGridCellCombo : public CGridCell {
    DECLARE_DYNCREATE(CGridCellCombo)
public:
    CGridCellCombo() = default;

    // The options; SetOptions gives each the data 0.
    void SetOptions(const CStringArray& options);
    void AddOption(LPCTSTR text, DWORD_PTR data = 0);
    void ResetOptions();
    int GetOptionCount() const { return static_cast<int>(m_options.size()); }
    CString GetOptionText(int index) const;
    DWORD_PTR GetOptionData(int index) const;
    // CBS_DROPDOWN or CBS_DROPDOWNLIST.
    void SetStyle(DWORD dwStyle) { m_dwStyle = dwStyle; }
    DWORD GetStyle() const { return m_dwStyle; }

    // The option whose text equals the cell's text (-1: none) and its data
    // (0 when none).
    int GetCurSel() const;
    DWORD_PTR GetSelectedData() const;
    // Shows the option; FALSE when the index or data is unknown.
    BOOL SetCurSel(int index);
    BOOL SelectByData(DWORD_PTR data);

    void Draw(CDC* pDC, int row, int col, const CRect& rect) override;
    CSize GetCellExtent(CDC* pDC) override;
    BOOL Edit(int row, int col, const CRect& rect, UINT nChar) override;

protected:
    struct Option {
        CString text;
        DWORD_PTR data = 0;
    };
    std::vector<Option> m_options;
    DWORD m_dwStyle = 3;   // CBS_DROPDOWNLIST
};
