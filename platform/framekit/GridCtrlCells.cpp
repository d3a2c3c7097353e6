// Check-box and combo-box cells of the grid.
#include "GridCtrlCells.h"

#include "ControlsList.h"
#include "Dc.h"
#include "SysMetrics.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CGridCellCheck, CGridCell)
IMPLEMENT_DYNCREATE(CGridCellCombo, CGridCell)

// ---- CGridCellCheck -------------------------------------------------------------------

BOOL CGridCellCheck::SetCheck(BOOL bChecked)
{
    const BOOL previous = m_bChecked;
    m_bChecked = bChecked ? TRUE : FALSE;
    return previous;
}

CRect CGridCellCheck::GetCheckBoxRect(const CRect& cellRect) const
{
    const int margin = static_cast<int>(m_nMargin);
    int size = std::min(cellRect.Height() - 2 * std::max(1, margin / 2), 16);
    size = std::max(size, 9);
    const int top = cellRect.top + (cellRect.Height() - size) / 2;
    const int left = cellRect.left + margin;
    return CRect(left, top, left + size, top + size);
}

void CGridCellCheck::Draw(CDC* pDC, int row, int col, const CRect& rect)
{
    CGridCtrl* grid = GetGrid();
    const COLORREF bk = grid ? grid->GetCellBkColour(row, col, this) : GetSysColor(COLOR_WINDOW);
    const COLORREF fg = grid ? grid->GetCellTextColour(row, col, this) : GetSysColor(COLOR_WINDOWTEXT);
    pDC->FillSolidRect(&rect, bk);
    const CRect box = GetCheckBoxRect(rect);
    const bool enabled = grid ? grid->IsCellEditable(row, col) != FALSE : true;
    pDC->FillSolidRect(&box, enabled ? RGB(255, 255, 255) : GetSysColor(COLOR_BTNFACE));
    pDC->Draw3dRect(&box, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNSHADOW));
    if (m_bChecked) {
        // A tick drawn with a two-pixel pen.
        CPen pen(PS_SOLID, std::max(2, box.Width() / 7), enabled ? RGB(0, 0, 0) : GetSysColor(COLOR_GRAYTEXT));
        CPen* old = pDC->SelectObject(&pen);
        const int w = box.Width();
        pDC->MoveTo(box.left + w * 2 / 9, box.top + w / 2);
        pDC->LineTo(box.left + w * 4 / 9, box.top + w * 13 / 18);
        pDC->LineTo(box.left + w * 7 / 9, box.top + w * 5 / 18);
        pDC->SelectObject(old);
    }
    CRect text = rect;
    text.left = box.right + static_cast<int>(m_nMargin);
    text.right -= static_cast<int>(m_nMargin);
    CString str = GetText();
    if (!str.IsEmpty() && text.Width() > 0) {
        pDC->SetBkMode(TRANSPARENT);
        pDC->SetTextColor(fg);
        const UINT format = m_nFormat ? m_nFormat : (DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        pDC->DrawText(str, &text, format & ~DT_CALCRECT);
    }
}

CSize CGridCellCheck::GetCellExtent(CDC* pDC)
{
    CSize size = CGridCell::GetCellExtent(pDC);
    size.cx += 16 + static_cast<int>(m_nMargin);
    size.cy = std::max(size.cy, static_cast<LONG>(16 + m_nMargin));
    return size;
}

void CGridCellCheck::Toggle(int row, int col)
{
    CGridCtrl* grid = GetGrid();
    if (!grid || !grid->IsCellEditable(row, col))
        return;
    m_bChecked = !m_bChecked;
    m_nState |= GVIS_MODIFIED;
    grid->RedrawCell(row, col);
    grid->SendMessageToParent(row, col, GVN_CHECKCHANGED);
}

BOOL CGridCellCheck::Edit(int row, int col, const CRect&, UINT)
{
    Toggle(row, col);
    return FALSE;
}

BOOL CGridCellCheck::OnClick(int row, int col, const CRect& rect, CPoint point)
{
    // The box and the space around it up to the cell's height take the tap.
    CRect target = GetCheckBoxRect(rect);
    target.left = rect.left;
    target.top = rect.top;
    target.bottom = rect.bottom;
    target.right = std::max(target.right + static_cast<int>(m_nMargin), static_cast<int>(rect.left + rect.Height()));
    if (!target.PtInRect(point))
        return FALSE;
    Toggle(row, col);
    return TRUE;
}

BOOL CGridCellCheck::OnSpace(int row, int col)
{
    Toggle(row, col);
    return TRUE;
}

// ---- CGridCellCombo ----------------------------------------------------------------------------

namespace {
constexpr UINT kComboId = 0xFFFD;

// The in-place combo box: choosing an entry keeps it at once; Escape drops
// the edit; losing the focus keeps the shown text.
class CGridInPlaceCombo : public CComboBox {
public:
    CGridInPlaceCombo(CGridCtrl* grid, int row, int col) : m_pGrid(grid), m_nRow(row), m_nCol(col) {}

    void Finish(BOOL keep)
    {
        if (m_bDone)
            return;
        m_bDone = true;
        m_pGrid->OnEndEditCell(m_nRow, m_nCol, CurrentText(this), keep);
    }

    static CString CurrentText(CWnd* wnd)
    {
        auto* combo = static_cast<CGridInPlaceCombo*>(wnd);
        CString text;
        if (!combo || !combo->GetSafeHwnd())
            return text;
        const int sel = combo->GetCurSel();
        if (sel >= 0)
            combo->GetLBText(sel, text);
        else
            combo->GetWindowText(text);
        return text;
    }

    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        if (message == WM_COMMAND && HIWORD(wParam) == CBN_SELENDOK) {
            Finish(TRUE);
            return TRUE;
        }
        if (message == WM_COMMAND && HIWORD(wParam) == CBN_SELENDCANCEL) {
            return TRUE;
        }
        return CComboBox::OnChildNotify(message, wParam, lParam, pResult);
    }
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override
    {
        if (nChar == VK_ESCAPE) {
            Finish(FALSE);
            return;
        }
        if (nChar == VK_RETURN || nChar == VK_TAB) {
            Finish(TRUE);
            return;
        }
        CComboBox::OnKeyDown(nChar, nRepCnt, nFlags);
    }
    void OnKillFocus(CWnd* pNewWnd) override
    {
        CComboBox::OnKillFocus(pNewWnd);
        // Focus moving into the combo's own parts does not end the edit, nor
        // does focus taken by its open drop-down list (a window of its own).
        if (pNewWnd && (pNewWnd == this || IsChild(pNewWnd)))
            return;
        if (!pNewWnd && GetDroppedState())
            return;
        Finish(TRUE);
    }
    UINT OnGetDlgCode() override { return DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTCHARS; }
    void PostNcDestroy() override { delete this; }

private:
    CGridCtrl* m_pGrid;
    int m_nRow;
    int m_nCol;
    bool m_bDone = false;
};
} // namespace

void CGridCellCombo::SetOptions(const CStringArray& options)
{
    m_options.clear();
    for (INT_PTR i = 0; i < options.GetSize(); ++i)
        m_options.push_back({options[i], 0});
}

void CGridCellCombo::AddOption(LPCTSTR text, DWORD_PTR data) { m_options.push_back({CString(text), data}); }

void CGridCellCombo::ResetOptions() { m_options.clear(); }

CString CGridCellCombo::GetOptionText(int index) const
{
    return (index >= 0 && index < GetOptionCount()) ? m_options[index].text : CString();
}

DWORD_PTR CGridCellCombo::GetOptionData(int index) const
{
    return (index >= 0 && index < GetOptionCount()) ? m_options[index].data : 0;
}

int CGridCellCombo::GetCurSel() const
{
    for (int i = 0; i < GetOptionCount(); ++i)
        if (m_options[i].text == m_strText)
            return i;
    return -1;
}

DWORD_PTR CGridCellCombo::GetSelectedData() const { return GetOptionData(GetCurSel()); }

BOOL CGridCellCombo::SetCurSel(int index)
{
    if (index < 0 || index >= GetOptionCount())
        return FALSE;
    SetText(m_options[index].text);
    return TRUE;
}

BOOL CGridCellCombo::SelectByData(DWORD_PTR data)
{
    for (int i = 0; i < GetOptionCount(); ++i)
        if (m_options[i].data == data)
            return SetCurSel(i);
    return FALSE;
}

void CGridCellCombo::Draw(CDC* pDC, int row, int col, const CRect& rect)
{
    // The text as an ordinary cell, then a drop-down arrow at the right
    // while the cell can be edited.
    CGridCtrl* grid = GetGrid();
    const bool editable = grid && grid->IsCellEditable(row, col);
    if (!editable) {
        CGridCell::Draw(pDC, row, col, rect);
        return;
    }
    const int arrowW = std::min(rect.Height(), 16);
    CRect textRect = rect;
    textRect.right -= arrowW;
    const COLORREF bk = grid->GetCellBkColour(row, col, this);
    pDC->FillSolidRect(&rect, bk);
    CGridCell::Draw(pDC, row, col, textRect);
    CRect arrow(rect.right - arrowW, rect.top + 1, rect.right - 1, rect.bottom - 2);
    const CPoint c = arrow.CenterPoint();
    const int s = std::max(2, arrowW / 5);
    POINT pts[3] = {{c.x - s, c.y - s / 2}, {c.x + s, c.y - s / 2}, {c.x, c.y + s / 2 + 1}};
    CBrush brush(GetSysColor(COLOR_BTNSHADOW));
    CPen pen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    CBrush* ob = pDC->SelectObject(&brush);
    CPen* op = pDC->SelectObject(&pen);
    pDC->Polygon(pts, 3);
    pDC->SelectObject(ob);
    pDC->SelectObject(op);
}

CSize CGridCellCombo::GetCellExtent(CDC* pDC)
{
    CSize size = CGridCell::GetCellExtent(pDC);
    size.cx += 16;
    return size;
}

BOOL CGridCellCombo::Edit(int row, int col, const CRect& rect, UINT)
{
    CGridCtrl* grid = GetGrid();
    if (!grid || !grid->GetSafeHwnd())
        return FALSE;
    auto* combo = new CGridInPlaceCombo(grid, row, col);
    // The drop-down list hangs below the cell.
    CRect place = rect;
    place.bottom = rect.top + std::max(rect.Height(), 20) * 8;
    const DWORD kind = (m_dwStyle & 0x3) == CBS_DROPDOWN ? CBS_DROPDOWN : CBS_DROPDOWNLIST;
    if (!combo->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | kind, place, grid, kComboId)) {
        delete combo;
        return FALSE;
    }
    combo->SetFont(grid->GetFont());
    for (const Option& o : m_options) {
        const int i = combo->AddString(o.text);
        if (i >= 0)
            combo->SetItemData(i, o.data);
    }
    const int sel = GetCurSel();
    if (sel >= 0)
        combo->SetCurSel(sel);
    else if (kind == CBS_DROPDOWN)
        combo->SetWindowText(GetText());
    grid->AttachEditor(combo, row, col, &CGridInPlaceCombo::CurrentText);
    combo->SetFocus();
    combo->ShowDropDown(TRUE);
    return TRUE;
}
