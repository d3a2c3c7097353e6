// The grid control on screen: geometry, scrolling, drawing, taps, keys and
// the in-place text editor.
#include "GridCtrl.h"
#include "GridCtrlCells.h"

#include "ControlsEdit.h"
#include "Dc.h"
#include "SysMetrics.h"

#include <algorithm>

namespace {
constexpr UINT WM_GRID_DESTROY_EDITORS = WM_APP + 0x0A11;
constexpr UINT kEditorId = 0xFFFE;

bool ShiftDown() { return (GetKeyState(static_cast<int>(VK_SHIFT)) & 0x8000) != 0; }
bool ControlDown() { return (GetKeyState(static_cast<int>(VK_CONTROL)) & 0x8000) != 0; }

// The in-place editor of text cells: Enter or Tab keeps the text, Escape
// drops it, losing the focus keeps it; Up and Down keep it and move on.
class CGridInPlaceEdit : public CEdit {
public:
    CGridInPlaceEdit(CGridCtrl* grid, int row, int col) : m_pGrid(grid), m_nRow(row), m_nCol(col) {}

    void Finish(BOOL keep)
    {
        if (m_bDone)
            return;
        m_bDone = true;
        CString text;
        GetWindowText(text);
        m_pGrid->OnEndEditCell(m_nRow, m_nCol, text, keep);
    }

    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override
    {
        switch (nChar) {
        case VK_RETURN:
        case VK_TAB:
            Finish(TRUE);
            return;
        case VK_ESCAPE:
            Finish(FALSE);
            return;
        case VK_UP:
        case VK_DOWN: {
            CGridCtrl* grid = m_pGrid;
            Finish(TRUE);
            grid->SendMessage(WM_KEYDOWN, nChar, 0);
            return;
        }
        default:
            CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
        }
    }
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override
    {
        if (nChar == VK_RETURN || nChar == VK_TAB || nChar == VK_ESCAPE)
            return;
        CEdit::OnChar(nChar, nRepCnt, nFlags);
    }
    void OnKillFocus(CWnd* pNewWnd) override
    {
        CEdit::OnKillFocus(pNewWnd);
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

CString EditorText(CWnd* editor)
{
    CString text;
    if (editor && editor->GetSafeHwnd())
        editor->GetWindowText(text);
    return text;
}

int ScrollBarSize() { return std::max(8, GetSystemMetrics(SM_CXVSCROLL)); }
} // namespace

BEGIN_MESSAGE_MAP(CGridCtrl, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSEWHEEL()
    ON_WM_KEYDOWN()
    ON_WM_CHAR()
    ON_WM_GETDLGCODE()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_MESSAGE(WM_GRID_DESTROY_EDITORS, &CGridCtrl::OnDestroyRetiredEditors)
END_MESSAGE_MAP()

// ---- Cell drawing --------------------------------------------------------------------------

CRect CGridCellBase::DrawImageAndGetTextRect(CDC* pDC, const CRect& rect)
{
    CRect text = rect;
    const int margin = static_cast<int>(m_nMargin);
    text.DeflateRect(margin, 0);
    CImageList* images = m_pGrid ? m_pGrid->GetImageList() : nullptr;
    if (m_nImage >= 0 && images && m_nImage < images->GetImageCount()) {
        int cx = 0, cy = 0;
        images->GetIconSize(&cx, &cy);
        const CPoint at(text.left, rect.top + (rect.Height() - cy) / 2);
        images->Draw(pDC, m_nImage, at, ILD_TRANSPARENT);
        text.left += cx + margin;
    }
    return text;
}

void CGridCellBase::Draw(CDC* pDC, int row, int col, const CRect& rect)
{
    CGridCtrl* grid = m_pGrid;
    const COLORREF bk = grid ? grid->GetCellBkColour(row, col, this) : GetSysColor(COLOR_WINDOW);
    const COLORREF fg = grid ? grid->GetCellTextColour(row, col, this) : GetSysColor(COLOR_WINDOWTEXT);
    pDC->FillSolidRect(&rect, bk);
    CRect text = DrawImageAndGetTextRect(pDC, rect);
    // Sort marker of a header cell: a small triangle at the right.
    const bool lastFixedRow = grid && row == grid->GetFixedRowCount() - 1;
    bool ascending = (m_nState & GVIS_SORTASC) != 0;
    bool marker = (m_nState & (GVIS_SORTASC | GVIS_SORTDESC)) != 0;
    if (!marker && lastFixedRow && !grid->GetVirtualMode() && grid->GetHeaderSort() &&
        grid->GetSortColumn() == col) {
        marker = true;
        ascending = grid->GetSortAscending() != FALSE;
    }
    if (marker && text.Width() > 12) {
        const int size = std::max(4, std::min(rect.Height() / 3, 8));
        const int cx = text.right - size;
        const int cy = rect.top + rect.Height() / 2;
        POINT pts[3];
        if (ascending) {
            pts[0] = {cx - size / 2, cy + size / 4};
            pts[1] = {cx + size / 2, cy + size / 4};
            pts[2] = {cx, cy - size / 2};
        } else {
            pts[0] = {cx - size / 2, cy - size / 4};
            pts[1] = {cx + size / 2, cy - size / 4};
            pts[2] = {cx, cy + size / 2};
        }
        CBrush brush(GetSysColor(COLOR_BTNSHADOW));
        CPen pen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
        CBrush* oldBrush = pDC->SelectObject(&brush);
        CPen* oldPen = pDC->SelectObject(&pen);
        pDC->Polygon(pts, 3);
        pDC->SelectObject(oldBrush);
        pDC->SelectObject(oldPen);
        text.right = cx - size - 2;
    }
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(fg);
    const UINT format = m_nFormat ? m_nFormat : (DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    CString str = GetText();
    pDC->DrawText(str, &text, format & ~DT_CALCRECT);
}

CSize CGridCellBase::GetCellExtent(CDC* pDC)
{
    CString str = GetText();
    CSize size(0, 0);
    if (!str.IsEmpty()) {
        if (m_nFormat & DT_SINGLELINE || str.Find(L'\n') < 0) {
            size = pDC->GetTextExtent(str);
        } else {
            CRect calc(0, 0, 0, 0);
            pDC->DrawText(str, &calc, (m_nFormat & ~(DT_END_ELLIPSIS | DT_WORDBREAK)) | DT_CALCRECT);
            size = CSize(calc.Width(), calc.Height());
        }
    } else {
        TEXTMETRIC tm;
        pDC->GetTextMetrics(&tm);
        size.cy = tm.tmHeight;
    }
    const int margin = static_cast<int>(m_nMargin);
    CImageList* images = m_pGrid ? m_pGrid->GetImageList() : nullptr;
    if (m_nImage >= 0 && images) {
        int cx = 0, cy = 0;
        images->GetIconSize(&cx, &cy);
        size.cx += cx + margin;
        size.cy = std::max(size.cy, static_cast<LONG>(cy));
    }
    // Room for the sort marker of header cells (at most 2 x 8 + 2 pixels).
    if (m_pGrid && IsFixed() && (m_nState & GVIS_FIXEDROW) && m_pGrid->GetHeaderSort())
        size.cx += 18;
    size.cx += 2 * margin;
    size.cy += 2 * margin;
    return size;
}

BOOL CGridCell::Edit(int row, int col, const CRect& rect, UINT nChar)
{
    CGridCtrl* grid = GetGrid();
    if (!grid || !grid->GetSafeHwnd())
        return FALSE;
    auto* edit = new CGridInPlaceEdit(grid, row, col);
    DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL;
    if (m_nFormat & DT_RIGHT)
        style |= ES_RIGHT;
    else if (m_nFormat & DT_CENTER)
        style |= ES_CENTER;
    if (!edit->Create(style, rect, grid, kEditorId)) {
        delete edit;
        return FALSE;
    }
    edit->SetFont(grid->GetFont());
    grid->AttachEditor(edit, row, col, &EditorText);
    if (nChar >= 32 && nChar != 127) {
        const wchar_t typed[2] = {static_cast<wchar_t>(nChar), 0};
        edit->SetWindowText(typed);
        edit->SetSel(1, 1);
    } else {
        edit->SetWindowText(GetText());
        edit->SetSel(0, -1);
    }
    edit->SetFocus();
    return TRUE;
}

// ---- Geometry --------------------------------------------------------------------------------

CRect CGridCtrl::GetVScrollBarRect() const
{
    if (!GetSafeHwnd())
        return CRect();
    CRect client;
    GetClientRect(&client);
    const int sb = ScrollBarSize();
    const long totalH = GetVirtualHeight();
    const long totalW = GetVirtualWidth();
    bool v = totalH > client.Height();
    bool h = totalW > client.Width() - (v ? sb : 0);
    v = totalH > client.Height() - (h ? sb : 0);
    if (!v)
        return CRect();
    return CRect(client.right - sb, client.top, client.right, client.bottom - (h ? sb : 0));
}

CRect CGridCtrl::GetHScrollBarRect() const
{
    if (!GetSafeHwnd())
        return CRect();
    CRect client;
    GetClientRect(&client);
    const int sb = ScrollBarSize();
    const long totalH = GetVirtualHeight();
    const long totalW = GetVirtualWidth();
    bool v = totalH > client.Height();
    bool h = totalW > client.Width() - (v ? sb : 0);
    v = totalH > client.Height() - (h ? sb : 0);
    if (!h)
        return CRect();
    return CRect(client.left, client.bottom - sb, client.right - (v ? sb : 0), client.bottom);
}

CRect CGridCtrl::GetCellArea() const
{
    if (!GetSafeHwnd())
        return CRect();
    CRect client;
    GetClientRect(&client);
    if (!GetVScrollBarRect().IsRectEmpty())
        client.right -= ScrollBarSize();
    if (!GetHScrollBarRect().IsRectEmpty())
        client.bottom -= ScrollBarSize();
    return client;
}

void CGridCtrl::ClampScroll()
{
    if (!GetSafeHwnd()) {
        m_nScrollX = std::max(0, m_nScrollX);
        m_nScrollY = std::max(0, m_nScrollY);
        return;
    }
    const CRect area = GetCellArea();
    const long maxY = std::max(0L, GetVirtualHeight() - area.Height());
    const long maxX = std::max(0L, GetVirtualWidth() - area.Width());
    m_nScrollY = static_cast<int>(std::clamp<long>(m_nScrollY, 0, maxY));
    m_nScrollX = static_cast<int>(std::clamp<long>(m_nScrollX, 0, maxX));
}

void CGridCtrl::SetScrollPos(int x, int y)
{
    m_nScrollX = x;
    m_nScrollY = y;
    ClampScroll();
    if (m_pEditWnd)
        EndEditing(TRUE);
    InvalidateGrid();
}

BOOL CGridCtrl::GetCellRect(int nRow, int nCol, LPRECT pRect) const
{
    if (!IsValid(nRow, nCol) || !pRect)
        return FALSE;
    const int fixedW = GetFixedColumnWidth();
    const int fixedH = GetFixedRowHeight();
    int x = 0;
    if (nCol < m_nFixedCols) {
        for (int c = 0; c < nCol; ++c)
            x += m_colWidths[c];
    } else {
        x = fixedW - m_nScrollX;
        for (int c = m_nFixedCols; c < nCol; ++c)
            x += m_colWidths[c];
    }
    int y = 0;
    if (nRow < m_nFixedRows)
        y = static_cast<int>(RowOffset(nRow));
    else
        y = fixedH - m_nScrollY + static_cast<int>(RowOffset(nRow) - RowOffset(m_nFixedRows));
    ::SetRect(pRect, x, y, x + m_colWidths[nCol], y + m_rowHeights[nRow]);
    return IsCellVisible(nRow, nCol);
}

BOOL CGridCtrl::IsCellVisible(int nRow, int nCol) const
{
    if (!IsValid(nRow, nCol) || !GetSafeHwnd())
        return FALSE;
    const CRect area = GetCellArea();
    const int fixedW = GetFixedColumnWidth();
    const int fixedH = GetFixedRowHeight();
    // Horizontal extent in client coordinates and the band it must meet.
    int left = 0;
    if (nCol < m_nFixedCols) {
        for (int c = 0; c < nCol; ++c)
            left += m_colWidths[c];
    } else {
        left = fixedW - m_nScrollX;
        for (int c = m_nFixedCols; c < nCol; ++c)
            left += m_colWidths[c];
    }
    const int right = left + m_colWidths[nCol];
    const int bandLeft = nCol < m_nFixedCols ? area.left : area.left + fixedW;
    if (right <= bandLeft || left >= area.right || m_colWidths[nCol] == 0)
        return FALSE;
    int top = 0;
    if (nRow < m_nFixedRows)
        top = static_cast<int>(RowOffset(nRow));
    else
        top = fixedH - m_nScrollY + static_cast<int>(RowOffset(nRow) - RowOffset(m_nFixedRows));
    const int bottom = top + m_rowHeights[nRow];
    const int bandTop = nRow < m_nFixedRows ? area.top : area.top + fixedH;
    return (bottom > bandTop && top < area.bottom && m_rowHeights[nRow] > 0) ? TRUE : FALSE;
}

CCellID CGridCtrl::GetCellFromPt(CPoint point) const
{
    const CRect area = GetCellArea();
    if (!area.PtInRect(point))
        return CCellID();
    const int fixedW = GetFixedColumnWidth();
    const int fixedH = GetFixedRowHeight();
    int col = -1;
    if (point.x < fixedW) {
        int x = 0;
        for (int c = 0; c < m_nFixedCols; ++c) {
            x += m_colWidths[c];
            if (point.x < x) {
                col = c;
                break;
            }
        }
    } else {
        int x = fixedW - m_nScrollX;
        for (int c = m_nFixedCols; c < m_nCols; ++c) {
            x += m_colWidths[c];
            if (point.x < x) {
                col = c;
                break;
            }
        }
    }
    int row = -1;
    if (point.y < fixedH) {
        int y = 0;
        for (int r = 0; r < m_nFixedRows; ++r) {
            y += m_rowHeights[r];
            if (point.y < y) {
                row = r;
                break;
            }
        }
    } else {
        // Rows below the fixed ones, found in the table of row offsets.
        const long y = static_cast<long>(point.y) - fixedH + m_nScrollY + RowOffset(m_nFixedRows);
        const int r = RowAtOffset(y, m_nFixedRows);
        if (r >= m_nFixedRows && r < m_nRows)
            row = r;
    }
    if (row < 0 || col < 0)
        return CCellID();
    return CCellID(row, col);
}

void CGridCtrl::EnsureVisible(int nRow, int nCol)
{
    if (!GetSafeHwnd())
        return;
    const CRect area = GetCellArea();
    const int fixedW = GetFixedColumnWidth();
    const int fixedH = GetFixedRowHeight();
    int scrollX = m_nScrollX;
    int scrollY = m_nScrollY;
    if (nRow >= m_nFixedRows && nRow < m_nRows) {
        const int top = static_cast<int>(RowOffset(nRow) - RowOffset(m_nFixedRows));
        const int visible = area.Height() - fixedH;
        const int h = m_rowHeights[nRow];
        if (top < scrollY)
            scrollY = top;
        else if (top + h > scrollY + visible)
            scrollY = std::min(top, top + h - visible);
    }
    if (nCol >= m_nFixedCols && nCol < m_nCols) {
        int left = 0;
        for (int c = m_nFixedCols; c < nCol; ++c)
            left += m_colWidths[c];
        const int visible = area.Width() - fixedW;
        const int w = m_colWidths[nCol];
        if (left < scrollX)
            scrollX = left;
        else if (left + w > scrollX + visible)
            scrollX = std::min(left, left + w - visible);
    }
    if (scrollX != m_nScrollX || scrollY != m_nScrollY) {
        m_nScrollX = scrollX;
        m_nScrollY = scrollY;
        ClampScroll();
        InvalidateGrid();
    }
}

CCellRange CGridCtrl::GetVisibleNonFixedCellRange() const
{
    if (!GetSafeHwnd())
        return CCellRange();
    const CRect area = GetCellArea();
    int minRow = -1, maxRow = -1, minCol = -1, maxCol = -1;
    // Start at the first row in view (rows above it end above the band).
    const int first = FirstRowInView();
    int y = GetFixedRowHeight() - m_nScrollY + static_cast<int>(RowOffset(first) - RowOffset(m_nFixedRows));
    for (int r = first; r < m_nRows && y < area.bottom; ++r) {
        const int h = m_rowHeights[r];
        if (h > 0 && y + h > area.top + GetFixedRowHeight()) {
            if (minRow < 0)
                minRow = r;
            maxRow = r;
        }
        y += h;
    }
    int x = GetFixedColumnWidth() - m_nScrollX;
    for (int c = m_nFixedCols; c < m_nCols && x < area.right; ++c) {
        const int w = m_colWidths[c];
        if (w > 0 && x + w > area.left + GetFixedColumnWidth()) {
            if (minCol < 0)
                minCol = c;
            maxCol = c;
        }
        x += w;
    }
    return CCellRange(minRow, minCol, maxRow, maxCol);
}

// ---- Drawing -------------------------------------------------------------------------------------

void CGridCtrl::InvalidateGrid()
{
    if (GetSafeHwnd() && m_bAllowDraw)
        Invalidate(FALSE);
}

void CGridCtrl::SetRedraw(BOOL bAllowDraw, BOOL bResetScrollBars)
{
    m_bAllowDraw = bAllowDraw;
    if (bResetScrollBars) {
        m_nScrollX = m_nScrollY = 0;
    }
    if (bAllowDraw)
        InvalidateGrid();
}

void CGridCtrl::Refresh()
{
    // The repaint comes with the next paint message, as for any window: a
    // caller changing many rows pays for one paint, after it returns.
    ClampScroll();
    if (GetSafeHwnd() && m_bAllowDraw)
        Invalidate(FALSE);
}

BOOL CGridCtrl::RedrawCell(int nRow, int nCol, CDC*)
{
    if (!GetSafeHwnd() || !m_bAllowDraw || !IsValid(nRow, nCol))
        return FALSE;
    CRect rect;
    if (!GetCellRect(nRow, nCol, &rect))
        return FALSE;
    InvalidateRect(&rect, FALSE);
    return TRUE;
}

BOOL CGridCtrl::RedrawRow(int row)
{
    InvalidateGrid();
    return row >= 0 && row < m_nRows;
}

BOOL CGridCtrl::RedrawColumn(int col)
{
    InvalidateGrid();
    return col >= 0 && col < m_nCols;
}

int CGridCtrl::GetTextHeight() const
{
    CClientDC dc(GetSafeHwnd() ? const_cast<CGridCtrl*>(this) : nullptr);
    CFont* old = nullptr;
    if (GetSafeHwnd())
        if (CFont* f = GetFont())
            old = dc.SelectObject(f);
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    if (old)
        dc.SelectObject(old);
    return tm.tmHeight + tm.tmExternalLeading;
}

void CGridCtrl::UpdateFontMetrics()
{
    if (!GetSafeHwnd() || !m_bDefHeightFromFont)
        return;
    const int textHeight = GetTextHeight();
    if (textHeight <= 0)
        return;
    const int oldDefault = m_nDefCellHeight;
    const int height = textHeight + 2 * static_cast<int>(m_nDefCellMargin) + 2;
    if (height == oldDefault)
        return;
    m_nDefCellHeight = height;
    for (int& h : m_rowHeights)
        if (h == oldDefault)
            h = height;
    RowHeightsChanged();
    // Column default: room for about ten average characters.
    CClientDC dc(this);
    CFont* old = nullptr;
    if (CFont* f = GetFont())
        old = dc.SelectObject(f);
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    if (old)
        dc.SelectObject(old);
    if (tm.tmAveCharWidth > 0) {
        const int oldWidth = m_nDefCellWidth;
        m_nDefCellWidth = tm.tmAveCharWidth * 10 + 2 * static_cast<int>(m_nDefCellMargin);
        for (int& w : m_colWidths)
            if (w == oldWidth)
                w = m_nDefCellWidth;
    }
    ClampScroll();
}

void CGridCtrl::DrawCell(CDC* pDC, int nRow, int nCol, const CRect& rect)
{
    CGridCellBase* cell = GetCell(nRow, nCol);
    // A column of width 0 is hidden: nothing of it is drawn.
    if (!cell || rect.Width() <= 0)
        return;
    cell->Draw(pDC, nRow, nCol, rect);
    const bool fixed = IsCellFixed(nRow, nCol) != FALSE;
    if (fixed) {
        // Raised look of headings.
        pDC->Draw3dRect(&rect, GetSysColor(COLOR_3DHIGHLIGHT), GetSysColor(COLOR_3DSHADOW));
        return;
    }
    if (m_nGridLines != GVL_NONE) {
        CPen pen(PS_SOLID, 1, m_crGridLine);
        CPen* old = pDC->SelectObject(&pen);
        if (m_nGridLines & GVL_HORZ) {
            pDC->MoveTo(rect.left, rect.bottom - 1);
            pDC->LineTo(rect.right, rect.bottom - 1);
        }
        if (m_nGridLines & GVL_VERT) {
            pDC->MoveTo(rect.right - 1, rect.top);
            pDC->LineTo(rect.right - 1, rect.bottom);
        }
        pDC->SelectObject(old);
    }
    if (m_bFrameFocus && m_idCurrentCell == CCellID(nRow, nCol) && !m_bListMode) {
        CRect frame = rect;
        frame.right -= 1;
        frame.bottom -= 1;
        pDC->Draw3dRect(&frame, GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_WINDOWTEXT));
    }
}

void CGridCtrl::OnDraw(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, m_crGridBk);
    CFont* oldFont = nullptr;
    if (CFont* f = GetFont())
        oldFont = pDC->SelectObject(f);

    const CRect area = GetCellArea();
    const int fixedW = GetFixedColumnWidth();
    const int fixedH = GetFixedRowHeight();

    // Visible non-fixed rows and columns with their client positions.
    std::vector<std::pair<int, int>> rows;   // (row, top)
    {
        const int first = FirstRowInView();
        int y = fixedH - m_nScrollY + static_cast<int>(RowOffset(first) - RowOffset(m_nFixedRows));
        for (int r = first; r < m_nRows && y < area.bottom; ++r) {
            const int h = m_rowHeights[r];
            if (y + h > area.top + fixedH && h > 0)
                rows.push_back({r, y});
            y += h;
        }
    }
    std::vector<std::pair<int, int>> cols;   // (col, left)
    {
        int x = fixedW - m_nScrollX;
        for (int c = m_nFixedCols; c < m_nCols && x < area.right; ++c) {
            const int w = m_colWidths[c];
            if (x + w > area.left + fixedW && w > 0)
                cols.push_back({c, x});
            x += w;
        }
    }
    std::vector<std::pair<int, int>> fixedRows, fixedCols;
    {
        int y = 0;
        for (int r = 0; r < m_nFixedRows; ++r) {
            fixedRows.push_back({r, y});
            y += m_rowHeights[r];
        }
        int x = 0;
        for (int c = 0; c < m_nFixedCols; ++c) {
            fixedCols.push_back({c, x});
            x += m_colWidths[c];
        }
    }
    auto cellRect = [&](int r, int top, int c, int left) {
        return CRect(left, top, left + m_colWidths[c], top + m_rowHeights[r]);
    };

    // Ordinary cells.
    int saved = pDC->SaveDC();
    pDC->IntersectClipRect(area.left + fixedW, area.top + fixedH, area.right, area.bottom);
    for (const auto& [r, top] : rows)
        for (const auto& [c, left] : cols)
            DrawCell(pDC, r, c, cellRect(r, top, c, left));
    pDC->RestoreDC(saved);

    // Fixed rows over the scrolled columns.
    saved = pDC->SaveDC();
    pDC->IntersectClipRect(area.left + fixedW, area.top, area.right, std::min<int>(area.bottom, fixedH));
    for (const auto& [r, top] : fixedRows)
        for (const auto& [c, left] : cols)
            DrawCell(pDC, r, c, cellRect(r, top, c, left));
    pDC->RestoreDC(saved);

    // Fixed columns beside the scrolled rows.
    saved = pDC->SaveDC();
    pDC->IntersectClipRect(area.left, area.top + fixedH, std::min<int>(area.right, fixedW), area.bottom);
    for (const auto& [r, top] : rows)
        for (const auto& [c, left] : fixedCols)
            DrawCell(pDC, r, c, cellRect(r, top, c, left));
    pDC->RestoreDC(saved);

    // The corner.
    saved = pDC->SaveDC();
    pDC->IntersectClipRect(area.left, area.top, std::min<int>(area.right, fixedW), std::min<int>(area.bottom, fixedH));
    for (const auto& [r, top] : fixedRows)
        for (const auto& [c, left] : fixedCols)
            DrawCell(pDC, r, c, cellRect(r, top, c, left));
    pDC->RestoreDC(saved);

    DrawScrollBars(pDC);
    if (IsEmptyHintShown()) {
        // The hint under the header, in grey, broken onto lines.
        CRect hint(area.left + 8, area.top + fixedH + 12, area.right - 8, area.bottom - 8);
        pDC->SetBkMode(TRANSPARENT);
        pDC->SetTextColor(RGB(96, 96, 96));
        pDC->DrawText(m_strEmptyHint, &hint, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
    }
    if (oldFont)
        pDC->SelectObject(oldFont);
}

namespace {
// Thumb position and length along a bar's track.
struct ThumbGeometry {
    int trackStart = 0;
    int trackLength = 0;
    int thumbStart = 0;
    int thumbLength = 0;
    long maxScroll = 0;
};

ThumbGeometry ComputeThumb(int barStart, int barLength, int arrow, long total, long visible, long pos)
{
    ThumbGeometry g;
    g.trackStart = barStart + arrow;
    g.trackLength = std::max(0, barLength - 2 * arrow);
    g.maxScroll = std::max(0L, total - visible);
    if (total <= 0 || g.trackLength <= 0)
        return g;
    g.thumbLength = static_cast<int>(std::max<long>(arrow / 2 + 6, g.trackLength * visible / total));
    g.thumbLength = std::min(g.thumbLength, g.trackLength);
    const int room = g.trackLength - g.thumbLength;
    g.thumbStart = g.trackStart + (g.maxScroll > 0 ? static_cast<int>(room * pos / g.maxScroll) : 0);
    return g;
}

void DrawArrow(CDC* pDC, const CRect& box, int direction)
{
    // direction: 0 up, 1 down, 2 left, 3 right
    pDC->FillSolidRect(&box, GetSysColor(COLOR_BTNFACE));
    pDC->Draw3dRect(&box, GetSysColor(COLOR_3DHIGHLIGHT), GetSysColor(COLOR_3DSHADOW));
    const int s = std::max(2, std::min(box.Width(), box.Height()) / 4);
    const CPoint c = box.CenterPoint();
    POINT pts[3];
    switch (direction) {
    case 0:
        pts[0] = {c.x - s, c.y + s / 2};
        pts[1] = {c.x + s, c.y + s / 2};
        pts[2] = {c.x, c.y - s / 2 - 1};
        break;
    case 1:
        pts[0] = {c.x - s, c.y - s / 2};
        pts[1] = {c.x + s, c.y - s / 2};
        pts[2] = {c.x, c.y + s / 2 + 1};
        break;
    case 2:
        pts[0] = {c.x + s / 2, c.y - s};
        pts[1] = {c.x + s / 2, c.y + s};
        pts[2] = {c.x - s / 2 - 1, c.y};
        break;
    default:
        pts[0] = {c.x - s / 2, c.y - s};
        pts[1] = {c.x - s / 2, c.y + s};
        pts[2] = {c.x + s / 2 + 1, c.y};
        break;
    }
    CBrush brush(GetSysColor(COLOR_BTNTEXT));
    CPen pen(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT));
    CBrush* ob = pDC->SelectObject(&brush);
    CPen* op = pDC->SelectObject(&pen);
    pDC->Polygon(pts, 3);
    pDC->SelectObject(ob);
    pDC->SelectObject(op);
}
} // namespace

void CGridCtrl::DrawScrollBars(CDC* pDC)
{
    const CRect v = GetVScrollBarRect();
    const CRect h = GetHScrollBarRect();
    const CRect area = GetCellArea();
    const int sb = ScrollBarSize();
    const COLORREF track = RGB(232, 232, 232);
    if (!v.IsRectEmpty()) {
        pDC->FillSolidRect(&v, track);
        const int arrow = std::min(sb, v.Height() / 2);
        DrawArrow(pDC, CRect(v.left, v.top, v.right, v.top + arrow), 0);
        DrawArrow(pDC, CRect(v.left, v.bottom - arrow, v.right, v.bottom), 1);
        const ThumbGeometry g = ComputeThumb(v.top, v.Height(), arrow, GetVirtualHeight(), area.Height(), m_nScrollY);
        if (g.thumbLength > 0) {
            CRect thumb(v.left + 1, g.thumbStart, v.right - 1, g.thumbStart + g.thumbLength);
            pDC->FillSolidRect(&thumb, GetSysColor(COLOR_BTNFACE));
            pDC->Draw3dRect(&thumb, GetSysColor(COLOR_3DHIGHLIGHT), GetSysColor(COLOR_3DSHADOW));
        }
    }
    if (!h.IsRectEmpty()) {
        pDC->FillSolidRect(&h, track);
        const int arrow = std::min(sb, h.Width() / 2);
        DrawArrow(pDC, CRect(h.left, h.top, h.left + arrow, h.bottom), 2);
        DrawArrow(pDC, CRect(h.right - arrow, h.top, h.right, h.bottom), 3);
        const ThumbGeometry g = ComputeThumb(h.left, h.Width(), arrow, GetVirtualWidth(), area.Width(), m_nScrollX);
        if (g.thumbLength > 0) {
            CRect thumb(g.thumbStart, h.top + 1, g.thumbStart + g.thumbLength, h.bottom - 1);
            pDC->FillSolidRect(&thumb, GetSysColor(COLOR_BTNFACE));
            pDC->Draw3dRect(&thumb, GetSysColor(COLOR_3DHIGHLIGHT), GetSysColor(COLOR_3DSHADOW));
        }
    }
    if (!v.IsRectEmpty() && !h.IsRectEmpty()) {
        CRect corner(v.left, h.top, v.right, h.bottom);
        pDC->FillSolidRect(&corner, GetSysColor(COLOR_BTNFACE));
    }
}

void CGridCtrl::OnPaint()
{
    CPaintDC dc(this);
    OnDraw(&dc);
}

BOOL CGridCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

void CGridCtrl::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    if (m_pEditWnd)
        EndEditing(TRUE);
    ClampScroll();
    InvalidateGrid();
}

void CGridCtrl::PreSubclassWindow()
{
    CWnd::PreSubclassWindow();
    UpdateFontMetrics();
}

int CGridCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    const int result = CWnd::OnCreate(lpCreateStruct);
    UpdateFontMetrics();
    return result;
}

void CGridCtrl::OnDestroy()
{
    if (m_pEditWnd) {
        CWnd* w = m_pEditWnd;
        m_pEditWnd = nullptr;
        m_idEditCell = CCellID();
        if (w->GetSafeHwnd())
            w->DestroyWindow();
    }
    OnDestroyRetiredEditors(0, 0);
    CWnd::OnDestroy();
}

void CGridCtrl::OnSettingChange(UINT uFlags, LPCTSTR lpszSection)
{
    CWnd::OnSettingChange(uFlags, lpszSection);
    UpdateFontMetrics();
    InvalidateGrid();
}

// ---- Taps --------------------------------------------------------------------------------------

bool CGridCtrl::HandleScrollBarDown(CPoint point)
{
    const CRect v = GetVScrollBarRect();
    const CRect h = GetHScrollBarRect();
    const CRect area = GetCellArea();
    const int sb = ScrollBarSize();
    if (!v.IsRectEmpty() && v.PtInRect(point)) {
        const int arrow = std::min(sb, v.Height() / 2);
        const ThumbGeometry g = ComputeThumb(v.top, v.Height(), arrow, GetVirtualHeight(), area.Height(), m_nScrollY);
        const int page = std::max(m_nDefCellHeight, area.Height() - GetFixedRowHeight() - m_nDefCellHeight);
        if (point.y < v.top + arrow)
            SetScrollPos(m_nScrollX, m_nScrollY - m_nDefCellHeight);
        else if (point.y >= v.bottom - arrow)
            SetScrollPos(m_nScrollX, m_nScrollY + m_nDefCellHeight);
        else if (point.y < g.thumbStart)
            SetScrollPos(m_nScrollX, m_nScrollY - page);
        else if (point.y >= g.thumbStart + g.thumbLength)
            SetScrollPos(m_nScrollX, m_nScrollY + page);
        else {
            m_drag = Drag::VThumb;
            m_dragStart = point;
            m_dragScrollStart = m_nScrollY;
            SetCapture();
        }
        return true;
    }
    if (!h.IsRectEmpty() && h.PtInRect(point)) {
        const int arrow = std::min(sb, h.Width() / 2);
        const ThumbGeometry g = ComputeThumb(h.left, h.Width(), arrow, GetVirtualWidth(), area.Width(), m_nScrollX);
        const int page = std::max(m_nDefCellWidth, area.Width() - GetFixedColumnWidth() - m_nDefCellWidth);
        if (point.x < h.left + arrow)
            SetScrollPos(m_nScrollX - m_nDefCellWidth / 2, m_nScrollY);
        else if (point.x >= h.right - arrow)
            SetScrollPos(m_nScrollX + m_nDefCellWidth / 2, m_nScrollY);
        else if (point.x < g.thumbStart)
            SetScrollPos(m_nScrollX - page, m_nScrollY);
        else if (point.x >= g.thumbStart + g.thumbLength)
            SetScrollPos(m_nScrollX + page, m_nScrollY);
        else {
            m_drag = Drag::HThumb;
            m_dragStart = point;
            m_dragScrollStart = m_nScrollX;
            SetCapture();
        }
        return true;
    }
    // The corner between the bars.
    CRect client;
    GetClientRect(&client);
    return !area.PtInRect(point) && client.PtInRect(point);
}

void CGridCtrl::SelectFromAnchor(const CCellID& to)
{
    if (!m_bEnableSelection || !IsValid(to))
        return;
    CCellID from = IsValid(m_idSelectionStart) ? m_idSelectionStart : to;
    const int minRow = std::min(from.row, to.row);
    const int maxRow = std::max(from.row, to.row);
    if (m_bListMode) {
        SetSelectedRange(minRow, m_nFixedCols, maxRow, m_nCols - 1);
    } else {
        SetSelectedRange(minRow, std::min(from.col, to.col), maxRow, std::max(from.col, to.col));
    }
}

void CGridCtrl::MoveFocusTo(int nRow, int nCol, UINT nFlags, bool fromKey)
{
    if (!IsValid(nRow, nCol))
        return;
    const CCellID cell(nRow, nCol);
    SendMessageToParent(nRow, nCol, GVN_SELCHANGING);
    if (m_bEnableSelection) {
        const bool shift = (nFlags & MK_SHIFT) != 0;
        const bool control = (nFlags & MK_CONTROL) != 0 && !fromKey;
        const bool single = m_bListMode ? m_bSingleRowSelection != FALSE : false;
        if (control && !single) {
            if (m_bListMode) {
                const bool selected = IsCellSelected(nRow, m_nFixedCols) != FALSE;
                for (int c = m_nFixedCols; c < m_nCols; ++c) {
                    if (selected)
                        m_selected.erase({nRow, c});
                    else
                        m_selected.insert({nRow, c});
                }
            } else if (m_selected.count({nRow, nCol})) {
                m_selected.erase({nRow, nCol});
            } else {
                m_selected.insert({nRow, nCol});
            }
            m_idSelectionStart = cell;
        } else if (shift && !single && IsValid(m_idSelectionStart)) {
            SelectFromAnchor(cell);
        } else {
            m_idSelectionStart = cell;
            if (m_bListMode)
                SetSelectedRange(nRow, m_nFixedCols, nRow, m_nCols - 1);
            else
                SetSelectedRange(nRow, nCol, nRow, nCol);
        }
    }
    SetFocusCell(nRow, nCol);
    EnsureVisible(nRow, nCol);
    InvalidateGrid();
    SendMessageToParent(nRow, nCol, GVN_SELCHANGED);
}

void CGridCtrl::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (GetFocus() != this)
        SetFocus();
    if (m_pEditWnd)
        EndEditing(TRUE);
    m_idTapCell = CCellID();
    if (HandleScrollBarDown(point))
        return;
    const CCellID cell = GetCellFromPt(point);
    if (!cell.IsValid())
        return;
    m_idTapCell = cell;
    if (IsCellFixed(cell.row, cell.col))
        return;   // headings act when the tap ends
    m_tapOnFocused = m_idCurrentCell == cell;
    CRect rect;
    GetCellRect(cell.row, cell.col, &rect);
    MoveFocusTo(cell.row, cell.col, nFlags, false);
    if (CGridCellBase* c = GetCell(cell.row, cell.col))
        c->OnClick(cell.row, cell.col, rect, point);
    if (m_bEnableSelection && !(m_bListMode && m_bSingleRowSelection)) {
        m_drag = Drag::Select;
        SetCapture();
    }
}

void CGridCtrl::OnMouseMove(UINT nFlags, CPoint point)
{
    const CRect area = GetCellArea();
    switch (m_drag) {
    case Drag::VThumb: {
        const int sb = ScrollBarSize();
        const CRect v = GetVScrollBarRect();
        const int arrow = std::min(sb, v.Height() / 2);
        const ThumbGeometry g = ComputeThumb(v.top, v.Height(), arrow, GetVirtualHeight(), area.Height(), m_nScrollY);
        const int room = g.trackLength - g.thumbLength;
        if (room > 0)
            SetScrollPos(m_nScrollX, m_dragScrollStart +
                                         static_cast<int>((point.y - m_dragStart.y) * g.maxScroll / room));
        return;
    }
    case Drag::HThumb: {
        const int sb = ScrollBarSize();
        const CRect h = GetHScrollBarRect();
        const int arrow = std::min(sb, h.Width() / 2);
        const ThumbGeometry g = ComputeThumb(h.left, h.Width(), arrow, GetVirtualWidth(), area.Width(), m_nScrollX);
        const int room = g.trackLength - g.thumbLength;
        if (room > 0)
            SetScrollPos(m_dragScrollStart + static_cast<int>((point.x - m_dragStart.x) * g.maxScroll / room),
                         m_nScrollY);
        return;
    }
    case Drag::Select: {
        if (!(nFlags & MK_LBUTTON))
            return;
        CPoint p = point;
        p.x = std::clamp<LONG>(p.x, area.left + GetFixedColumnWidth(), area.right - 1);
        p.y = std::clamp<LONG>(p.y, area.top + GetFixedRowHeight(), area.bottom - 1);
        const CCellID cell = GetCellFromPt(p);
        if (cell.IsValid() && !IsCellFixed(cell.row, cell.col) && cell != m_idCurrentCell) {
            SelectFromAnchor(cell);
            m_idCurrentCell = cell;
            EnsureVisible(cell.row, cell.col);
            InvalidateGrid();
        }
        return;
    }
    case Drag::None:
        break;
    }
    CWnd::OnMouseMove(nFlags, point);
}

void CGridCtrl::OnLButtonUp(UINT nFlags, CPoint point)
{
    const Drag drag = m_drag;
    m_drag = Drag::None;
    if (GetCapture() == this)
        ReleaseCapture();
    if (drag == Drag::VThumb || drag == Drag::HThumb)
        return;
    const CCellID tap = m_idTapCell;
    m_idTapCell = CCellID();
    if (!tap.IsValid())
        return;
    const CCellID cell = GetCellFromPt(point);
    if (IsCellFixed(tap.row, tap.col)) {
        if (cell != tap)
            return;
        if (tap.row < m_nFixedRows) {
            SendMessageToParent(tap.row, tap.col, GVN_COLUMNCLICK);
            if (m_bSortOnClick) {
                const BOOL ascending = (m_nSortColumn == tap.col) ? !m_bAscending : TRUE;
                SortItems(tap.col, ascending);
            } else if (m_bFixedRowSelection && m_bEnableSelection && tap.col >= m_nFixedCols && m_nRows > m_nFixedRows) {
                m_idSelectionStart = CCellID(m_nFixedRows, tap.col);
                SetSelectedRange(m_nFixedRows, tap.col, m_nRows - 1, tap.col);
                SetFocusCell(m_nFixedRows, tap.col);
            }
        } else if (tap.col < m_nFixedCols && m_bFixedColumnSelection && m_bEnableSelection &&
                   m_nCols > m_nFixedCols) {
            m_idSelectionStart = CCellID(tap.row, m_nFixedCols);
            SetSelectedRange(tap.row, m_nFixedCols, tap.row, m_nCols - 1);
            SetFocusCell(tap.row, m_nFixedCols);
        }
        SendMessageToParent(tap.row, tap.col, NM_CLICK);
        return;
    }
    (void)nFlags;
    const bool again = m_tapOnFocused;
    m_tapOnFocused = false;
    SendMessageToParent(m_idCurrentCell.row, m_idCurrentCell.col, NM_CLICK);
    // A second tap on a focused drop-down cell opens its list, as a double
    // tap does: a stylus cannot be relied on for a double tap. Other cells
    // keep a second tap as a tap.
    if (again && cell == tap && m_idCurrentCell == tap && !m_pEditWnd && IsCellEditable(tap.row, tap.col) &&
        dynamic_cast<CGridCellCombo*>(GetCell(tap.row, tap.col)))
        EditCell(tap.row, tap.col);
}

void CGridCtrl::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    const CCellID cell = GetCellFromPt(point);
    if (!cell.IsValid() || IsCellFixed(cell.row, cell.col)) {
        // A quick second tap on a heading counts as another tap.
        OnLButtonDown(nFlags, point);
        return;
    }
    m_idTapCell = CCellID();
    if (m_idCurrentCell != cell)
        MoveFocusTo(cell.row, cell.col, nFlags, false);
    SendMessageToParent(cell.row, cell.col, NM_DBLCLK);
    if (IsCellEditable(cell.row, cell.col))
        EditCell(cell.row, cell.col);
}

BOOL CGridCtrl::OnMouseWheel(UINT, short zDelta, CPoint)
{
    const int rows = -zDelta / WHEEL_DELTA * 3;
    SetScrollPos(m_nScrollX, m_nScrollY + rows * m_nDefCellHeight);
    return TRUE;
}

// ---- Keys ----------------------------------------------------------------------------------------

UINT CGridCtrl::OnGetDlgCode() { return DLGC_WANTARROWS | DLGC_WANTCHARS; }

void CGridCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == VK_ESCAPE) {
        if (m_pEditWnd)
            EndEditing(FALSE);
        return;
    }
    if (m_nRows <= m_nFixedRows || m_nCols <= m_nFixedCols) {
        CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    CCellID next = m_idCurrentCell;
    if (!IsValid(next) || IsCellFixed(next.row, next.col))
        next = CCellID(m_nFixedRows, m_nFixedCols);
    const CRect area = GetCellArea();
    const int pageRows = std::max(1, (area.Height() - GetFixedRowHeight()) / std::max(1, m_nDefCellHeight) - 1);
    bool move = true;
    switch (nChar) {
    case VK_F2:
    case VK_RETURN:
        if (IsValid(m_idCurrentCell))
            EditCell(m_idCurrentCell.row, m_idCurrentCell.col);
        return;
    case VK_SPACE:
        if (IsValid(m_idCurrentCell) && !IsCellFixed(m_idCurrentCell.row, m_idCurrentCell.col))
            if (CGridCellBase* c = GetCell(m_idCurrentCell.row, m_idCurrentCell.col))
                if (c->OnSpace(m_idCurrentCell.row, m_idCurrentCell.col))
                    return;
        move = false;
        break;
    case VK_UP:
        if (IsValid(m_idCurrentCell))
            next.row = std::max(m_nFixedRows, next.row - 1);
        break;
    case VK_DOWN:
        if (IsValid(m_idCurrentCell))
            next.row = std::min(m_nRows - 1, next.row + 1);
        break;
    case VK_LEFT:
        if (IsValid(m_idCurrentCell))
            next.col = std::max(m_nFixedCols, next.col - 1);
        break;
    case VK_RIGHT:
        if (IsValid(m_idCurrentCell))
            next.col = std::min(m_nCols - 1, next.col + 1);
        break;
    case VK_PRIOR:
        next.row = std::max(m_nFixedRows, next.row - pageRows);
        break;
    case VK_NEXT:
        next.row = std::min(m_nRows - 1, next.row + pageRows);
        break;
    case VK_HOME:
        next.col = m_nFixedCols;
        if (ControlDown())
            next.row = m_nFixedRows;
        break;
    case VK_END:
        next.col = m_nCols - 1;
        if (ControlDown())
            next.row = m_nRows - 1;
        break;
    default:
        move = false;
    }
    if (!move) {
        CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    MoveFocusTo(next.row, next.col, ShiftDown() ? MK_SHIFT : 0, true);
}

void CGridCtrl::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar >= 32 && nChar != 127 && nChar != VK_SPACE && !m_pEditWnd && IsValid(m_idCurrentCell) &&
        IsCellEditable(m_idCurrentCell.row, m_idCurrentCell.col)) {
        EditCell(m_idCurrentCell.row, m_idCurrentCell.col, nChar);
        return;
    }
    CWnd::OnChar(nChar, nRepCnt, nFlags);
}

void CGridCtrl::OnSetFocus(CWnd* pOldWnd)
{
    CWnd::OnSetFocus(pOldWnd);
    InvalidateGrid();
}

void CGridCtrl::OnKillFocus(CWnd* pNewWnd)
{
    CWnd::OnKillFocus(pNewWnd);
    InvalidateGrid();
}

void CGridCtrl::OnCaptureChanged(CWnd* pWnd)
{
    if (pWnd != this)
        m_drag = Drag::None;
    CWnd::OnCaptureChanged(pWnd);
}
