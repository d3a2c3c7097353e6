// The grid control: structure, cells, selection, sorting and editing.
// Drawing and mouse/keyboard handling are in GridCtrlView.cpp.
#include "GridCtrl.h"

#include "Dc.h"
#include "PntNames.h"
#include "SysMetrics.h"
#include "WinNumber.h"

#include <algorithm>
#include <cwctype>
#include <numeric>

IMPLEMENT_DYNCREATE(CGridCellBase, CObject)
IMPLEMENT_DYNCREATE(CGridCell, CGridCellBase)
IMPLEMENT_DYNCREATE(CGridCtrl, CWnd)

namespace {
constexpr UINT kDefaultFormat = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
constexpr UINT kFixedBits = GVIS_FIXED | GVIS_FIXEDROW | GVIS_FIXEDCOL;
} // namespace

// ---- CGridCellBase ------------------------------------------------------------------

void CGridCellBase::CopyAttributes(const CGridCellBase& other)
{
    m_strText = other.GetText();
    m_nImage = other.m_nImage;
    m_lParam = other.m_lParam;
    m_nState = other.m_nState;
    m_nFormat = other.m_nFormat;
    m_crFg = other.m_crFg;
    m_crBk = other.m_crBk;
    m_nMargin = other.m_nMargin;
    m_pGrid = other.m_pGrid;
}

void CGridCellBase::ToItem(GV_ITEM& item) const
{
    if (item.mask & GVIF_TEXT)
        item.strText = GetText();
    if (item.mask & GVIF_IMAGE)
        item.iImage = m_nImage;
    if (item.mask & GVIF_PARAM)
        item.lParam = m_lParam;
    if (item.mask & GVIF_STATE)
        item.nState = m_nState;
    if (item.mask & GVIF_FORMAT)
        item.nFormat = m_nFormat;
    if (item.mask & GVIF_BKCLR)
        item.crBkClr = m_crBk;
    if (item.mask & GVIF_FGCLR)
        item.crFgClr = m_crFg;
    if (item.mask & GVIF_MARGIN)
        item.nMargin = m_nMargin;
}

void CGridCellBase::FromItem(const GV_ITEM& item)
{
    if (item.mask & GVIF_TEXT)
        SetText(item.strText);
    if (item.mask & GVIF_IMAGE)
        m_nImage = item.iImage;
    if (item.mask & GVIF_PARAM)
        m_lParam = item.lParam;
    if (item.mask & GVIF_STATE)
        m_nState = item.nState;
    if (item.mask & GVIF_FORMAT)
        m_nFormat = item.nFormat;
    if (item.mask & GVIF_BKCLR)
        m_crBk = item.crBkClr;
    if (item.mask & GVIF_FGCLR)
        m_crFg = item.crFgClr;
    if (item.mask & GVIF_MARGIN)
        m_nMargin = item.nMargin;
}

BOOL CGridCellBase::Edit(int, int, const CRect&, UINT) { return FALSE; }

BOOL CGridCellBase::OnClick(int, int, const CRect&, CPoint) { return FALSE; }

BOOL CGridCellBase::OnSpace(int, int) { return FALSE; }

// ---- CGridCtrl: construction ----------------------------------------------------------

CGridCtrl::CGridCtrl(int nRows, int nCols, int nFixedRows, int nFixedCols)
    : m_crGridBk(GetSysColor(COLOR_WINDOW)),
      m_crGridLine(RGB(192, 192, 192)),
      m_crText(GetSysColor(COLOR_WINDOWTEXT)),
      m_crTextBk(GetSysColor(COLOR_WINDOW)),
      m_crFixedText(GetSysColor(COLOR_BTNTEXT)),
      m_crFixedBk(GetSysColor(COLOR_BTNFACE)),
      m_crSelBk(GetSysColor(COLOR_HIGHLIGHT)),
      m_crSelText(GetSysColor(COLOR_HIGHLIGHTTEXT))
{
    m_pDefaultCellType = RUNTIME_CLASS(CGridCell);
    SetRowCount(nRows);
    SetColumnCount(nCols);
    SetFixedRowCount(nFixedRows);
    SetFixedColumnCount(nFixedCols);
}

CGridCtrl::~CGridCtrl()
{
    if (m_pEditWnd) {
        CWnd* w = m_pEditWnd;
        m_pEditWnd = nullptr;
        if (w->GetSafeHwnd())
            w->DestroyWindow();
    }
    for (CWnd* w : m_retiredEditors)
        if (w->GetSafeHwnd())
            w->DestroyWindow();
    m_retiredEditors.clear();
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CGridCtrl::Create(const RECT& rect, CWnd* pParentWnd, UINT nID, DWORD dwStyle)
{
    return CWnd::Create(GRIDCTRL_CLASSNAME, L"", dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

std::unique_ptr<CGridCellBase> CGridCtrl::NewCell(int nRow, int nCol) const
{
    CObject* object = m_pDefaultCellType ? m_pDefaultCellType->CreateObject() : nullptr;
    auto* cell = dynamic_cast<CGridCellBase*>(object);
    if (!cell) {
        delete object;
        cell = new CGridCell;
    }
    std::unique_ptr<CGridCellBase> p(cell);
    p->SetGrid(const_cast<CGridCtrl*>(this));
    p->SetFormat(kDefaultFormat);
    p->SetMargin(m_nDefCellMargin);
    p->SetState(FixedStateFor(nRow, nCol));
    return p;
}

UINT CGridCtrl::FixedStateFor(int nRow, int nCol) const
{
    UINT s = 0;
    if (nRow < m_nFixedRows)
        s |= GVIS_FIXED | GVIS_FIXEDROW;
    if (nCol < m_nFixedCols)
        s |= GVIS_FIXED | GVIS_FIXEDCOL;
    return s;
}

void CGridCtrl::RefreshFixedStates()
{
    for (int r = 0; r < static_cast<int>(m_cells.size()); ++r)
        for (int c = 0; c < static_cast<int>(m_cells[r].size()); ++c) {
            CGridCellBase* cell = m_cells[r][c].get();
            cell->SetState((cell->GetState() & ~kFixedBits) | FixedStateFor(r, c));
        }
}

void CGridCtrl::AfterStructureChange()
{
    // Drop selection entries and the focus outside the grid.
    for (auto it = m_selected.begin(); it != m_selected.end();) {
        if (!IsValid(it->first, it->second))
            it = m_selected.erase(it);
        else
            ++it;
    }
    if (!IsValid(m_idCurrentCell))
        m_idCurrentCell = CCellID();
    if (!IsValid(m_idSelectionStart))
        m_idSelectionStart = CCellID();
    ClampScroll();
    InvalidateGrid();
}

// ---- Size ----------------------------------------------------------------------------------

BOOL CGridCtrl::SetRowCount(int nRows)
{
    if (nRows < 0)
        return FALSE;
    if (nRows == m_nRows && static_cast<int>(m_rowHeights.size()) == nRows)
        return TRUE;
    EndEditing(FALSE);
    m_rowHeights.resize(nRows, m_nDefCellHeight);
    RowHeightsChanged();
    if (!m_bVirtualMode) {
        const int old = static_cast<int>(m_cells.size());
        m_cells.resize(nRows);
        for (int r = old; r < nRows; ++r) {
            m_cells[r].reserve(m_nCols);
            for (int c = 0; c < m_nCols; ++c)
                m_cells[r].push_back(NewCell(r, c));
        }
    }
    m_nRows = nRows;
    if (m_nFixedRows > m_nRows)
        m_nFixedRows = m_nRows;
    AfterStructureChange();
    return TRUE;
}

BOOL CGridCtrl::SetColumnCount(int nCols)
{
    if (nCols < 0)
        return FALSE;
    if (nCols == m_nCols && static_cast<int>(m_colWidths.size()) == nCols)
        return TRUE;
    EndEditing(FALSE);
    m_colWidths.resize(nCols, m_nDefCellWidth);
    if (!m_bVirtualMode) {
        for (int r = 0; r < static_cast<int>(m_cells.size()); ++r) {
            auto& row = m_cells[r];
            const int old = static_cast<int>(row.size());
            if (nCols < old)
                row.resize(nCols);
            for (int c = old; c < nCols; ++c)
                row.push_back(NewCell(r, c));
        }
    }
    m_nCols = nCols;
    if (m_nFixedCols > m_nCols)
        m_nFixedCols = m_nCols;
    AfterStructureChange();
    return TRUE;
}

BOOL CGridCtrl::SetFixedRowCount(int nFixedRows)
{
    if (nFixedRows < 0)
        return FALSE;
    if (nFixedRows > m_nRows)
        SetRowCount(nFixedRows);
    m_nFixedRows = nFixedRows;
    RefreshFixedStates();
    AfterStructureChange();
    return TRUE;
}

BOOL CGridCtrl::SetFixedColumnCount(int nFixedCols)
{
    if (nFixedCols < 0)
        return FALSE;
    if (nFixedCols > m_nCols)
        SetColumnCount(nFixedCols);
    m_nFixedCols = nFixedCols;
    RefreshFixedStates();
    AfterStructureChange();
    return TRUE;
}

int CGridCtrl::InsertRow(LPCTSTR strHeading, int nRow)
{
    if (nRow >= m_nRows)
        nRow = -1;
    if (nRow < -1)
        return -1;
    EndEditing(FALSE);
    const int at = nRow < 0 ? m_nRows : nRow;
    std::vector<int> remap(m_nRows);
    for (int r = 0; r < m_nRows; ++r)
        remap[r] = r < at ? r : r + 1;
    m_rowHeights.insert(m_rowHeights.begin() + at, m_nDefCellHeight);
    RowHeightsChanged();
    if (!m_bVirtualMode) {
        std::vector<std::unique_ptr<CGridCellBase>> row;
        row.reserve(m_nCols);
        for (int c = 0; c < m_nCols; ++c)
            row.push_back(NewCell(at, c));
        m_cells.insert(m_cells.begin() + at, std::move(row));
    }
    ++m_nRows;
    if (at < m_nFixedRows)
        ++m_nFixedRows;
    RefreshFixedStates();
    RemapRows(remap);
    if (strHeading && m_nCols > 0 && !m_bVirtualMode)
        m_cells[at][0]->SetText(strHeading);
    AfterStructureChange();
    return at;
}

int CGridCtrl::InsertColumn(LPCTSTR strHeading, UINT nFormat, int nColumn)
{
    if (nColumn >= m_nCols)
        nColumn = -1;
    if (nColumn < -1)
        return -1;
    EndEditing(FALSE);
    const int at = nColumn < 0 ? m_nCols : nColumn;
    m_colWidths.insert(m_colWidths.begin() + at, m_nDefCellWidth);
    ++m_nCols;
    if (at < m_nFixedCols)
        ++m_nFixedCols;
    if (!m_bVirtualMode)
        for (int r = 0; r < m_nRows; ++r)
            m_cells[r].insert(m_cells[r].begin() + at, NewCell(r, at));
    RefreshFixedStates();
    // Selected cells and the focus at or right of the new column move right.
    std::set<std::pair<int, int>> moved;
    for (const auto& s : m_selected)
        moved.insert({s.first, s.second >= at ? s.second + 1 : s.second});
    m_selected.swap(moved);
    if (m_idCurrentCell.col >= at)
        ++m_idCurrentCell.col;
    if (m_idSelectionStart.col >= at)
        ++m_idSelectionStart.col;
    if (!m_bVirtualMode && m_nRows > 0) {
        if (strHeading)
            m_cells[0][at]->SetText(strHeading);
        m_cells[0][at]->SetFormat(nFormat);
    }
    AfterStructureChange();
    return at;
}

BOOL CGridCtrl::DeleteRow(int nRow)
{
    if (nRow < 0 || nRow >= m_nRows)
        return FALSE;
    EndEditing(FALSE);
    std::vector<int> remap(m_nRows);
    for (int r = 0; r < m_nRows; ++r)
        remap[r] = r < nRow ? r : (r == nRow ? -1 : r - 1);
    m_rowHeights.erase(m_rowHeights.begin() + nRow);
    RowHeightsChanged();
    if (!m_bVirtualMode)
        m_cells.erase(m_cells.begin() + nRow);
    --m_nRows;
    if (nRow < m_nFixedRows)
        --m_nFixedRows;
    RefreshFixedStates();
    RemapRows(remap);
    AfterStructureChange();
    return TRUE;
}

BOOL CGridCtrl::DeleteColumn(int nColumn)
{
    if (nColumn < 0 || nColumn >= m_nCols)
        return FALSE;
    EndEditing(FALSE);
    m_colWidths.erase(m_colWidths.begin() + nColumn);
    if (!m_bVirtualMode)
        for (auto& row : m_cells)
            row.erase(row.begin() + nColumn);
    --m_nCols;
    if (nColumn < m_nFixedCols)
        --m_nFixedCols;
    RefreshFixedStates();
    std::set<std::pair<int, int>> moved;
    for (const auto& s : m_selected)
        if (s.second != nColumn)
            moved.insert({s.first, s.second > nColumn ? s.second - 1 : s.second});
    m_selected.swap(moved);
    if (m_idCurrentCell.col == nColumn)
        m_idCurrentCell = CCellID();
    else if (m_idCurrentCell.col > nColumn)
        --m_idCurrentCell.col;
    if (m_nSortColumn == nColumn)
        m_nSortColumn = -1;
    else if (m_nSortColumn > nColumn)
        --m_nSortColumn;
    AfterStructureChange();
    return TRUE;
}

BOOL CGridCtrl::DeleteAllItems()
{
    EndEditing(FALSE);
    m_cells.clear();
    m_rowHeights.clear();
    RowHeightsChanged();
    m_colWidths.clear();
    m_nRows = m_nCols = m_nFixedRows = m_nFixedCols = 0;
    m_selected.clear();
    m_idCurrentCell = m_idSelectionStart = CCellID();
    m_nSortColumn = -1;
    m_nScrollX = m_nScrollY = 0;
    InvalidateGrid();
    return TRUE;
}

BOOL CGridCtrl::DeleteNonFixedRows()
{
    EndEditing(FALSE);
    const int keep = m_nFixedRows;
    m_rowHeights.resize(keep);
    RowHeightsChanged();
    if (!m_bVirtualMode)
        m_cells.resize(keep);
    m_nRows = keep;
    AfterStructureChange();
    return TRUE;
}

// ---- Heights and widths -------------------------------------------------------------------

int CGridCtrl::GetRowHeight(int nRow) const
{
    return (nRow >= 0 && nRow < m_nRows) ? m_rowHeights[nRow] : -1;
}

BOOL CGridCtrl::SetRowHeight(int row, int height)
{
    if (row < 0 || row >= m_nRows || height < 0)
        return FALSE;
    m_rowHeights[row] = height;
    RowHeightsChanged();
    ClampScroll();
    InvalidateGrid();
    return TRUE;
}

int CGridCtrl::GetColumnWidth(int nCol) const
{
    return (nCol >= 0 && nCol < m_nCols) ? m_colWidths[nCol] : -1;
}

BOOL CGridCtrl::SetColumnWidth(int col, int width)
{
    if (col < 0 || col >= m_nCols || width < 0)
        return FALSE;
    m_colWidths[col] = width;
    ClampScroll();
    InvalidateGrid();
    return TRUE;
}

void CGridCtrl::SetDefCellHeight(int height)
{
    if (height <= 0)
        return;
    m_nDefCellHeight = height;
    m_bDefHeightFromFont = false;
}

int CGridCtrl::GetFixedRowHeight() const
{
    return static_cast<int>(RowOffset(m_nFixedRows));
}

int CGridCtrl::GetFixedColumnWidth() const
{
    int w = 0;
    for (int c = 0; c < m_nFixedCols; ++c)
        w += m_colWidths[c];
    return w;
}

long CGridCtrl::GetVirtualHeight() const
{
    return RowOffset(m_nRows);
}

long CGridCtrl::RowOffset(int row) const
{
    if (!m_rowTopsValid || m_rowTops.size() != m_rowHeights.size() + 1) {
        m_rowTops.resize(m_rowHeights.size() + 1);
        m_rowTops[0] = 0;
        for (std::size_t r = 0; r < m_rowHeights.size(); ++r)
            m_rowTops[r + 1] = m_rowTops[r] + m_rowHeights[r];
        m_rowTopsValid = true;
    }
    row = std::clamp(row, 0, static_cast<int>(m_rowHeights.size()));
    return m_rowTops[static_cast<std::size_t>(row)];
}

int CGridCtrl::RowAtOffset(long y, int from) const
{
    RowOffset(0);   // the table is current
    from = std::clamp(from, 0, static_cast<int>(m_rowHeights.size()));
    // The first row whose bottom lies below y.
    const auto it = std::upper_bound(m_rowTops.begin() + from + 1, m_rowTops.end(), y);
    return static_cast<int>(it - m_rowTops.begin()) - 1;
}

long CGridCtrl::GetVirtualWidth() const
{
    return std::accumulate(m_colWidths.begin(), m_colWidths.end(), 0L);
}

namespace {
// A device context for measuring with the grid's font.
class MeasureDC {
public:
    explicit MeasureDC(CGridCtrl* grid) : m_grid(grid), m_dc(grid->GetSafeHwnd() ? grid : nullptr)
    {
        if (grid->GetSafeHwnd())
            if (CFont* f = grid->GetFont())
                m_old = m_dc.SelectObject(f);
    }
    ~MeasureDC()
    {
        if (m_old)
            m_dc.SelectObject(m_old);
    }
    CDC* operator->() { return &m_dc; }
    CDC* get() { return &m_dc; }

private:
    CGridCtrl* m_grid;
    CClientDC m_dc;
    CFont* m_old = nullptr;
};
} // namespace

BOOL CGridCtrl::AutoSizeColumn(int nCol, UINT nAutoSizeStyle, BOOL bResetScroll)
{
    if (nCol < 0 || nCol >= m_nCols)
        return FALSE;
    const bool header = nAutoSizeStyle == GVS_DEFAULT || (nAutoSizeStyle & GVS_HEADER);
    const bool data = nAutoSizeStyle == GVS_DEFAULT || (nAutoSizeStyle & GVS_DATA);
    MeasureDC dc(this);
    int width = 0;
    for (int r = 0; r < m_nRows; ++r) {
        const bool fixedRow = r < m_nFixedRows;
        if ((fixedRow && !header) || (!fixedRow && !data))
            continue;
        if (CGridCellBase* cell = GetCell(r, nCol))
            width = std::max(width, static_cast<int>(cell->GetCellExtent(dc.get()).cx));
    }
    m_colWidths[nCol] = width;
    if (bResetScroll)
        m_nScrollX = 0;
    ClampScroll();
    InvalidateGrid();
    return TRUE;
}

BOOL CGridCtrl::AutoSizeRow(int nRow, BOOL bResetScroll)
{
    if (nRow < 0 || nRow >= m_nRows)
        return FALSE;
    MeasureDC dc(this);
    int height = 0;
    for (int c = 0; c < m_nCols; ++c)
        if (CGridCellBase* cell = GetCell(nRow, c))
            height = std::max(height, static_cast<int>(cell->GetCellExtent(dc.get()).cy));
    m_rowHeights[nRow] = height;
    RowHeightsChanged();
    if (bResetScroll)
        m_nScrollY = 0;
    ClampScroll();
    InvalidateGrid();
    return TRUE;
}

void CGridCtrl::AutoSizeColumns(UINT nAutoSizeStyle)
{
    for (int c = 0; c < m_nCols; ++c)
        AutoSizeColumn(c, nAutoSizeStyle, FALSE);
}

void CGridCtrl::AutoSizeRows()
{
    for (int r = 0; r < m_nRows; ++r)
        AutoSizeRow(r, FALSE);
}

void CGridCtrl::AutoSize(UINT nAutoSizeStyle)
{
    AutoSizeColumns(nAutoSizeStyle);
    AutoSizeRows();
}

void CGridCtrl::ExpandColumnsToFit(BOOL bExpandFixed)
{
    if (m_nCols <= 0 || !GetSafeHwnd())
        return;
    const int first = bExpandFixed ? 0 : m_nFixedCols;
    const int count = m_nCols - first;
    if (count <= 0)
        return;
    const long spare = GetCellArea().Width() - GetVirtualWidth();
    if (spare <= 0)
        return;
    const int share = static_cast<int>(spare / count);
    int rest = static_cast<int>(spare - static_cast<long>(share) * count);
    for (int c = first; c < m_nCols; ++c) {
        m_colWidths[c] += share;
        if (rest > 0 && c == m_nCols - 1)
            m_colWidths[c] += rest;
    }
    ClampScroll();
    InvalidateGrid();
}

void CGridCtrl::ExpandLastColumn()
{
    if (m_nCols <= 0 || !GetSafeHwnd())
        return;
    const long spare = GetCellArea().Width() - GetVirtualWidth();
    if (spare > 0)
        m_colWidths[m_nCols - 1] += static_cast<int>(spare);
    ClampScroll();
    InvalidateGrid();
}

void CGridCtrl::ExpandRowsToFit(BOOL bExpandFixed)
{
    if (m_nRows <= 0 || !GetSafeHwnd())
        return;
    const int first = bExpandFixed ? 0 : m_nFixedRows;
    const int count = m_nRows - first;
    if (count <= 0)
        return;
    const long spare = GetCellArea().Height() - GetVirtualHeight();
    if (spare <= 0)
        return;
    const int share = static_cast<int>(spare / count);
    const int rest = static_cast<int>(spare - static_cast<long>(share) * count);
    for (int r = first; r < m_nRows; ++r)
        m_rowHeights[r] += share;
    m_rowHeights[m_nRows - 1] += rest;
    RowHeightsChanged();
    ClampScroll();
    InvalidateGrid();
}

void CGridCtrl::ExpandToFit(BOOL bExpandFixed)
{
    ExpandColumnsToFit(bExpandFixed);
    ExpandRowsToFit(bExpandFixed);
}

// ---- Cells ------------------------------------------------------------------------------------

void CGridCtrl::FillVirtualCell(int nRow, int nCol) const
{
    if (!m_pVirtualCell) {
        m_pVirtualCell = std::make_unique<CGridCell>();
        m_pVirtualCell->SetGrid(const_cast<CGridCtrl*>(this));
    }
    GV_DISPINFO info;
    info.hdr.hwndFrom = GetSafeHwnd();
    info.hdr.idFrom = GetSafeHwnd() ? static_cast<UINT_PTR>(GetDlgCtrlID()) : 0;
    info.hdr.code = GVN_GETDISPINFO;
    info.item.row = nRow;
    info.item.col = nCol;
    info.item.mask = GVIF_ALL;
    info.item.nState = FixedStateFor(nRow, nCol);
    info.item.nFormat = kDefaultFormat;
    info.item.iImage = -1;
    info.item.nMargin = m_nDefCellMargin;
    if (m_pfnCallback) {
        m_pfnCallback(&info, m_lParamCallback);
    } else if (GetSafeHwnd()) {
        if (CWnd* parent = GetParent())
            parent->SendMessage(WM_NOTIFY, info.hdr.idFrom, reinterpret_cast<LPARAM>(&info));
    }
    info.item.mask = GVIF_ALL;
    if (info.item.nFormat == 0)
        info.item.nFormat = kDefaultFormat;
    m_pVirtualCell->FromItem(info.item);
}

CGridCellBase* CGridCtrl::GetCell(int nRow, int nCol) const
{
    if (!IsValid(nRow, nCol))
        return nullptr;
    if (m_bVirtualMode) {
        FillVirtualCell(nRow, nCol);
        return m_pVirtualCell.get();
    }
    return m_cells[nRow][nCol].get();
}

BOOL CGridCtrl::SetCellType(int nRow, int nCol, CRuntimeClass* pRuntimeClass)
{
    if (m_bVirtualMode || !IsValid(nRow, nCol) || !pRuntimeClass)
        return FALSE;
    if (!pRuntimeClass->IsDerivedFrom(RUNTIME_CLASS(CGridCellBase)))
        return FALSE;
    CObject* object = pRuntimeClass->CreateObject();
    auto* cell = dynamic_cast<CGridCellBase*>(object);
    if (!cell) {
        delete object;
        return FALSE;
    }
    if (m_idEditCell == CCellID(nRow, nCol))
        EndEditing(FALSE);
    cell->CopyAttributes(*m_cells[nRow][nCol]);
    cell->SetGrid(this);
    m_cells[nRow][nCol].reset(cell);
    RedrawCell(nRow, nCol);
    return TRUE;
}

BOOL CGridCtrl::SetDefaultCellType(CRuntimeClass* pRuntimeClass)
{
    if (!pRuntimeClass || !pRuntimeClass->IsDerivedFrom(RUNTIME_CLASS(CGridCellBase)))
        return FALSE;
    m_pDefaultCellType = pRuntimeClass;
    return TRUE;
}

BOOL CGridCtrl::SetItem(const GV_ITEM* pItem)
{
    if (!pItem || m_bVirtualMode || !IsValid(pItem->row, pItem->col))
        return FALSE;
    CGridCellBase* cell = m_cells[pItem->row][pItem->col].get();
    cell->FromItem(*pItem);
    if (pItem->mask & GVIF_STATE) {
        // The fixed bits follow the grid's fixed rows and columns; the
        // selection and focus bits are the grid's.
        cell->SetState((pItem->nState & ~(kFixedBits | GVIS_SELECTED | GVIS_FOCUSED)) |
                       FixedStateFor(pItem->row, pItem->col));
        if (pItem->nState & GVIS_SELECTED)
            m_selected.insert({pItem->row, pItem->col});
        else
            m_selected.erase({pItem->row, pItem->col});
    }
    RedrawCell(pItem->row, pItem->col);
    return TRUE;
}

BOOL CGridCtrl::GetItem(GV_ITEM* pItem) const
{
    if (!pItem)
        return FALSE;
    CGridCellBase* cell = GetCell(pItem->row, pItem->col);
    if (!cell)
        return FALSE;
    cell->ToItem(*pItem);
    if (pItem->mask & GVIF_STATE)
        pItem->nState = GetItemState(pItem->row, pItem->col);
    return TRUE;
}

BOOL CGridCtrl::SetItemText(int nRow, int nCol, LPCTSTR str)
{
    if (m_bVirtualMode || !IsValid(nRow, nCol))
        return FALSE;
    m_cells[nRow][nCol]->SetText(str);
    RedrawCell(nRow, nCol);
    return TRUE;
}

CString CGridCtrl::GetItemText(int nRow, int nCol) const
{
    CGridCellBase* cell = GetCell(nRow, nCol);
    return cell ? CString(cell->GetText()) : CString();
}

BOOL CGridCtrl::SetItemData(int nRow, int nCol, LPARAM lParam)
{
    if (m_bVirtualMode || !IsValid(nRow, nCol))
        return FALSE;
    m_cells[nRow][nCol]->SetData(lParam);
    return TRUE;
}

LPARAM CGridCtrl::GetItemData(int nRow, int nCol) const
{
    CGridCellBase* cell = GetCell(nRow, nCol);
    return cell ? cell->GetData() : 0;
}

BOOL CGridCtrl::SetItemImage(int nRow, int nCol, int iImage)
{
    if (m_bVirtualMode || !IsValid(nRow, nCol))
        return FALSE;
    m_cells[nRow][nCol]->SetImage(iImage);
    RedrawCell(nRow, nCol);
    return TRUE;
}

int CGridCtrl::GetItemImage(int nRow, int nCol) const
{
    CGridCellBase* cell = GetCell(nRow, nCol);
    return cell ? cell->GetImage() : -1;
}

BOOL CGridCtrl::SetItemState(int nRow, int nCol, UINT state)
{
    if (m_bVirtualMode) {
        // A virtual grid keeps no cells, but its selection is its own: the
        // selected bit selects or clears the cell all the same.
        if (!IsValid(nRow, nCol))
            return FALSE;
        if (state & GVIS_SELECTED)
            m_selected.insert({nRow, nCol});
        else
            m_selected.erase({nRow, nCol});
        RedrawCell(nRow, nCol);
        return FALSE;
    }
    GV_ITEM item;
    item.row = nRow;
    item.col = nCol;
    item.mask = GVIF_STATE;
    item.nState = state;
    return SetItem(&item);
}

UINT CGridCtrl::GetItemState(int nRow, int nCol) const
{
    CGridCellBase* cell = GetCell(nRow, nCol);
    if (!cell)
        return 0;
    UINT state = cell->GetState() & ~(GVIS_SELECTED | GVIS_FOCUSED);
    if (m_selected.count({nRow, nCol}))
        state |= GVIS_SELECTED;
    if (m_idCurrentCell == CCellID(nRow, nCol))
        state |= GVIS_FOCUSED;
    return state;
}

BOOL CGridCtrl::SetItemFormat(int nRow, int nCol, UINT nFormat)
{
    if (m_bVirtualMode || !IsValid(nRow, nCol))
        return FALSE;
    m_cells[nRow][nCol]->SetFormat(nFormat);
    RedrawCell(nRow, nCol);
    return TRUE;
}

UINT CGridCtrl::GetItemFormat(int nRow, int nCol) const
{
    CGridCellBase* cell = GetCell(nRow, nCol);
    return cell ? cell->GetFormat() : 0;
}

BOOL CGridCtrl::SetItemBkColour(int nRow, int nCol, COLORREF cr)
{
    if (m_bVirtualMode || !IsValid(nRow, nCol))
        return FALSE;
    m_cells[nRow][nCol]->SetBackClr(cr);
    RedrawCell(nRow, nCol);
    return TRUE;
}

COLORREF CGridCtrl::GetItemBkColour(int nRow, int nCol) const
{
    CGridCellBase* cell = GetCell(nRow, nCol);
    return cell ? cell->GetBackClr() : CLR_DEFAULT;
}

BOOL CGridCtrl::SetItemFgColour(int nRow, int nCol, COLORREF cr)
{
    if (m_bVirtualMode || !IsValid(nRow, nCol))
        return FALSE;
    m_cells[nRow][nCol]->SetTextClr(cr);
    RedrawCell(nRow, nCol);
    return TRUE;
}

COLORREF CGridCtrl::GetItemFgColour(int nRow, int nCol) const
{
    CGridCellBase* cell = GetCell(nRow, nCol);
    return cell ? cell->GetTextClr() : CLR_DEFAULT;
}

// ---- Virtual mode ---------------------------------------------------------------------------

void CGridCtrl::SetVirtualMode(BOOL bVirtual)
{
    if (!!bVirtual == !!m_bVirtualMode)
        return;
    EndEditing(FALSE);
    m_bVirtualMode = bVirtual;
    m_cells.clear();
    if (!m_bVirtualMode) {
        m_cells.resize(m_nRows);
        for (int r = 0; r < m_nRows; ++r)
            for (int c = 0; c < m_nCols; ++c)
                m_cells[r].push_back(NewCell(r, c));
    }
    m_selected.clear();
    InvalidateGrid();
}

void CGridCtrl::SetCallbackFunc(GRIDCALLBACK pCallback, LPARAM lParam)
{
    m_pfnCallback = pCallback;
    m_lParamCallback = lParam;
}

// ---- Look and behaviour -------------------------------------------------------------------

void CGridCtrl::SetGridLines(int nWhichLines)
{
    m_nGridLines = nWhichLines;
    InvalidateGrid();
}

void CGridCtrl::SetListMode(BOOL bEnableListMode)
{
    ResetSelectedRange();
    m_bListMode = bEnableListMode;
    InvalidateGrid();
}

void CGridCtrl::EnableSelection(BOOL bEnable)
{
    ResetSelectedRange();
    m_bEnableSelection = bEnable;
}

COLORREF CGridCtrl::GetCellBkColour(int nRow, int nCol, const CGridCellBase* cell) const
{
    const bool fixed = IsCellFixed(nRow, nCol);
    if (!fixed && m_selected.count({nRow, nCol}) && m_bEnableSelection)
        return m_crSelBk;
    COLORREF own = cell ? cell->GetBackClr() : CLR_DEFAULT;
    if (own != CLR_DEFAULT)
        return own;
    if (fixed) {
        if (m_bTrackFocusCell && m_idCurrentCell.IsValid() &&
            ((nRow < m_nFixedRows && nCol == m_idCurrentCell.col && nCol >= m_nFixedCols) ||
             (nCol < m_nFixedCols && nRow == m_idCurrentCell.row && nRow >= m_nFixedRows))) {
            // A lighter shade of the fixed colour marks the focus cell's
            // row and column headings.
            return RGB((GetRValue(m_crFixedBk) + 255) / 2, (GetGValue(m_crFixedBk) + 255) / 2,
                       (GetBValue(m_crFixedBk) + 255) / 2);
        }
        return m_crFixedBk;
    }
    return m_crTextBk;
}

COLORREF CGridCtrl::GetCellTextColour(int nRow, int nCol, const CGridCellBase* cell) const
{
    const bool fixed = IsCellFixed(nRow, nCol);
    if (!fixed && m_selected.count({nRow, nCol}) && m_bEnableSelection)
        return m_crSelText;
    COLORREF own = cell ? cell->GetTextClr() : CLR_DEFAULT;
    if (own != CLR_DEFAULT)
        return own;
    return fixed ? m_crFixedText : m_crText;
}

// ---- Selection and focus ----------------------------------------------------------------------

CCellID CGridCtrl::SetFocusCell(int nRow, int nCol)
{
    CCellID previous = m_idCurrentCell;
    CCellID next(nRow, nCol);
    if (!IsValid(next))
        next = CCellID();
    if (next == previous)
        return previous;
    if (IsEditing())
        EndEditing(TRUE);
    m_idCurrentCell = next;
    InvalidateGrid();
    return previous;
}

void CGridCtrl::ResetSelectedRange()
{
    if (m_selected.empty())
        return;
    m_selected.clear();
    InvalidateGrid();
}

void CGridCtrl::SetSelectedRange(int nMinRow, int nMinCol, int nMaxRow, int nMaxCol, BOOL, BOOL bSelectCells)
{
    m_selected.clear();
    if (bSelectCells && m_bEnableSelection) {
        nMinRow = std::max(nMinRow, 0);
        nMinCol = std::max(nMinCol, 0);
        nMaxRow = std::min(nMaxRow, m_nRows - 1);
        nMaxCol = std::min(nMaxCol, m_nCols - 1);
        for (int r = nMinRow; r <= nMaxRow; ++r)
            for (int c = nMinCol; c <= nMaxCol; ++c)
                m_selected.insert({r, c});
    }
    InvalidateGrid();
}

void CGridCtrl::SetSelectedRange(const CCellRange& range, BOOL bForceRepaint, BOOL bSelectCells)
{
    SetSelectedRange(range.GetMinRow(), range.GetMinCol(), range.GetMaxRow(), range.GetMaxCol(), bForceRepaint,
                     bSelectCells);
}

CCellRange CGridCtrl::GetSelectedCellRange() const
{
    if (m_selected.empty())
        return CCellRange();
    int minRow = m_nRows, minCol = m_nCols, maxRow = -1, maxCol = -1;
    for (const auto& s : m_selected) {
        minRow = std::min(minRow, s.first);
        maxRow = std::max(maxRow, s.first);
        minCol = std::min(minCol, s.second);
        maxCol = std::max(maxCol, s.second);
    }
    return CCellRange(minRow, minCol, maxRow, maxCol);
}

BOOL CGridCtrl::IsCellSelected(int nRow, int nCol) const
{
    return m_selected.count({nRow, nCol}) ? TRUE : FALSE;
}

std::vector<int> CGridCtrl::GetSelectedRows(int nCol) const
{
    std::vector<int> rows;
    for (const auto& cell : m_selected)
        if (cell.second == nCol)
            rows.push_back(cell.first);
    return rows;
}

void CGridCtrl::SelectAllCells()
{
    if (!m_bEnableSelection)
        return;
    SetSelectedRange(m_nFixedRows, m_nFixedCols, m_nRows - 1, m_nCols - 1);
}

void CGridCtrl::SelectRows(CCellID currentCell, BOOL, BOOL bSelectCells)
{
    if (!IsValid(currentCell))
        return;
    SetSelectedRange(currentCell.row, m_nFixedCols, currentCell.row, m_nCols - 1, FALSE, bSelectCells);
}

CCellID CGridCtrl::GetNextItem(CCellID& cell, int nFlags) const
{
    const UINT want = static_cast<UINT>(nFlags) & 0xFF;
    auto matches = [&](int r, int c) {
        const UINT s = GetItemState(r, c);
        return (s & want) == want;
    };
    if ((nFlags & GVNI_AREA) == GVNI_AREA) {
        // Every cell below and right of cell, row by row.
        for (int r = std::max(cell.row, 0); r < m_nRows; ++r)
            for (int c = (r == cell.row ? cell.col + 1 : 0); c < m_nCols; ++c)
                if (matches(r, c))
                    return CCellID(r, c);
        return CCellID();
    }
    if (nFlags & GVNI_ABOVE) {
        for (int r = cell.row - 1; r >= 0; --r)
            if (matches(r, cell.col))
                return CCellID(r, cell.col);
        return CCellID();
    }
    if (nFlags & GVNI_BELOW) {
        for (int r = cell.row + 1; r < m_nRows; ++r)
            if (matches(r, cell.col))
                return CCellID(r, cell.col);
        return CCellID();
    }
    if (nFlags & GVNI_TOLEFT) {
        for (int c = cell.col - 1; c >= 0; --c)
            if (matches(cell.row, c))
                return CCellID(cell.row, c);
        return CCellID();
    }
    if (nFlags & GVNI_TORIGHT) {
        for (int c = cell.col + 1; c < m_nCols; ++c)
            if (matches(cell.row, c))
                return CCellID(cell.row, c);
        return CCellID();
    }
    // No direction: the first matching cell of the grid.
    for (int r = 0; r < m_nRows; ++r)
        for (int c = 0; c < m_nCols; ++c)
            if (matches(r, c))
                return CCellID(r, c);
    return CCellID();
}

void CGridCtrl::RemapRows(const std::vector<int>& newIndexOfOld)
{
    auto map = [&](int r) { return (r >= 0 && r < static_cast<int>(newIndexOfOld.size())) ? newIndexOfOld[r] : -1; };
    std::set<std::pair<int, int>> moved;
    for (const auto& s : m_selected) {
        const int r = map(s.first);
        if (r >= 0)
            moved.insert({r, s.second});
    }
    m_selected.swap(moved);
    if (m_idCurrentCell.IsValid()) {
        const int r = map(m_idCurrentCell.row);
        m_idCurrentCell = r >= 0 ? CCellID(r, m_idCurrentCell.col) : CCellID();
    }
    if (m_idSelectionStart.IsValid()) {
        const int r = map(m_idSelectionStart.row);
        m_idSelectionStart = r >= 0 ? CCellID(r, m_idSelectionStart.col) : CCellID();
    }
}

// ---- Editing -------------------------------------------------------------------------------------

BOOL CGridCtrl::IsCellEditable(int nRow, int nCol) const
{
    if (!m_bEditable || !IsValid(nRow, nCol) || IsCellFixed(nRow, nCol))
        return FALSE;
    return (GetItemState(nRow, nCol) & GVIS_READONLY) ? FALSE : TRUE;
}

BOOL CGridCtrl::IsEditing() const { return m_pEditWnd != nullptr; }

BOOL CGridCtrl::EditCell(int nRow, int nCol, UINT nChar)
{
    if (!IsCellEditable(nRow, nCol) || !GetSafeHwnd())
        return FALSE;
    if (IsEditing()) {
        if (m_idEditCell == CCellID(nRow, nCol))
            return TRUE;
        EndEditing(TRUE);
    }
    EnsureVisible(nRow, nCol);
    if (SendMessageToParent(nRow, nCol, GVN_BEGINLABELEDIT) != 0)
        return FALSE;
    CRect rect;
    if (!GetCellRect(nRow, nCol, &rect))
        return FALSE;
    CGridCellBase* cell = GetCell(nRow, nCol);
    if (!cell)
        return FALSE;
    return cell->Edit(nRow, nCol, rect, nChar);
}

void CGridCtrl::AttachEditor(CWnd* pEditor, int nRow, int nCol, CString (*getText)(CWnd*))
{
    m_pEditWnd = pEditor;
    m_pfnEditText = getText;
    m_idEditCell = CCellID(nRow, nCol);
}

void CGridCtrl::EndEditing(BOOL keep)
{
    if (!m_pEditWnd)
        return;
    CString text = m_pfnEditText ? m_pfnEditText(m_pEditWnd) : CString();
    OnEndEditCell(m_idEditCell.row, m_idEditCell.col, text, keep);
}

void CGridCtrl::OnEndEditCell(int nRow, int nCol, const CString& text, BOOL keep)
{
    if (!m_pEditWnd || m_idEditCell != CCellID(nRow, nCol))
        return;
    CWnd* editor = m_pEditWnd;
    m_pEditWnd = nullptr;
    m_pfnEditText = nullptr;
    m_idEditCell = CCellID();
    const bool editorHadFocus = editor->GetSafeHwnd() && CWnd::GetFocus() == editor;
    // The editor may be in the middle of handling its own message: hide it
    // now and destroy it on the next turn of the message loop.
    if (editor->GetSafeHwnd()) {
        editor->ShowWindow(SW_HIDE);
        m_retiredEditors.push_back(editor);
        if (GetSafeHwnd())
            PostMessage(WM_APP + 0x0A11);
    }
    if (editorHadFocus && GetSafeHwnd())
        SetFocus();
    m_strEditText = text;
    if (keep && IsValid(nRow, nCol)) {
        const bool changed = GetItemText(nRow, nCol) != text;
        if (!m_bVirtualMode) {
            CGridCellBase* cell = m_cells[nRow][nCol].get();
            const CString before = cell->GetText();
            cell->SetText(text);
            const LRESULT answer = SendMessageToParent(nRow, nCol, GVN_ENDLABELEDIT);
            // The parent may have rebuilt the grid while it handled the end
            // of the edit: the cell is touched only when it is still there.
            const bool still = IsValid(nRow, nCol) && nRow < static_cast<int>(m_cells.size()) &&
                               nCol < static_cast<int>(m_cells[nRow].size()) && m_cells[nRow][nCol].get() == cell;
            if (still && answer == -1)
                cell->SetText(before);
            else if (still && changed)
                cell->SetState(cell->GetState() | GVIS_MODIFIED);
        } else {
            SendMessageToParent(nRow, nCol, GVN_ENDLABELEDIT);
        }
    }
    RedrawCell(nRow, nCol);
}

LRESULT CGridCtrl::OnDestroyRetiredEditors(WPARAM, LPARAM)
{
    std::vector<CWnd*> editors;
    editors.swap(m_retiredEditors);
    for (CWnd* w : editors)
        if (w->GetSafeHwnd())
            w->DestroyWindow();
    return 0;
}

// ---- Sorting -----------------------------------------------------------------------------------------

namespace {
const CGridCellBase* CellOf(LPARAM p) { return reinterpret_cast<const CGridCellBase*>(p); }

} // namespace

int CGridCtrl::pfnCellTextCompare(LPARAM lParam1, LPARAM lParam2, LPARAM)
{
    const CGridCellBase* a = CellOf(lParam1);
    const CGridCellBase* b = CellOf(lParam2);
    if (!a || !b)
        return 0;
    return CString(a->GetText()).CompareNoCase(b->GetText());
}

int CGridCtrl::pfnCellTextCaseCompare(LPARAM lParam1, LPARAM lParam2, LPARAM)
{
    const CGridCellBase* a = CellOf(lParam1);
    const CGridCellBase* b = CellOf(lParam2);
    if (!a || !b)
        return 0;
    return CString(a->GetText()).Compare(b->GetText());
}

int CGridCtrl::pfnCellNumericCompare(LPARAM lParam1, LPARAM lParam2, LPARAM)
{
    const CGridCellBase* a = CellOf(lParam1);
    const CGridCellBase* b = CellOf(lParam2);
    if (!a || !b)
        return 0;
    const double x = _wtof(a->GetText());
    const double y = _wtof(b->GetText());
    return x < y ? -1 : (x > y ? 1 : 0);
}

int CGridCtrl::pfnCellItemCompare(LPARAM lParam1, LPARAM lParam2, LPARAM)
{
    const CGridCellBase* a = CellOf(lParam1);
    const CGridCellBase* b = CellOf(lParam2);
    if (!a || !b)
        return 0;
    const LPARAM x = a->GetData();
    const LPARAM y = b->GetData();
    return x < y ? -1 : (x > y ? 1 : 0);
}

int CGridCtrl::pfnCellAlphaNumCompare(LPARAM lParam1, LPARAM lParam2, LPARAM)
{
    const CGridCellBase* a = CellOf(lParam1);
    const CGridCellBase* b = CellOf(lParam2);
    if (!a || !b)
        return 0;
    return CPntNames::CompareNames(a->GetText(), b->GetText());
}

BOOL CGridCtrl::SortTextItems(int nCol, BOOL bAscending, LPARAM data)
{
    return SortItems(pfnCellTextCompare, nCol, bAscending, data);
}

BOOL CGridCtrl::SortItems(int nCol, BOOL bAscending, LPARAM data)
{
    return SortItems(m_pfnCompare ? m_pfnCompare : pfnCellTextCompare, nCol, bAscending, data);
}

BOOL CGridCtrl::SortItems(PFNLVCOMPARE pfnCompare, int nCol, BOOL bAscending, LPARAM data)
{
    if (nCol < 0 || nCol >= m_nCols || !pfnCompare)
        return FALSE;
    EndEditing(TRUE);
    m_nSortColumn = nCol;
    m_bAscending = bAscending;
    if (m_bVirtualMode) {
        // The owner of a virtual grid sorts its own data.
        InvalidateGrid();
        return TRUE;
    }
    const int first = m_nFixedRows;
    const int count = m_nRows - first;
    if (count > 1) {
        std::vector<int> order(count);
        std::iota(order.begin(), order.end(), first);
        std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
            const int c = pfnCompare(reinterpret_cast<LPARAM>(m_cells[x][nCol].get()),
                                     reinterpret_cast<LPARAM>(m_cells[y][nCol].get()), data);
            return bAscending ? c < 0 : c > 0;
        });
        std::vector<std::vector<std::unique_ptr<CGridCellBase>>> rows(count);
        std::vector<int> heights(count);
        std::vector<int> remap(m_nRows);
        for (int r = 0; r < first; ++r)
            remap[r] = r;
        for (int i = 0; i < count; ++i) {
            rows[i] = std::move(m_cells[order[i]]);
            heights[i] = m_rowHeights[order[i]];
            remap[order[i]] = first + i;
        }
        for (int i = 0; i < count; ++i) {
            m_cells[first + i] = std::move(rows[i]);
            m_rowHeights[first + i] = heights[i];
        }
        RowHeightsChanged();
        RemapRows(remap);
    }
    InvalidateGrid();
    return TRUE;
}

// ---- Notifications -------------------------------------------------------------------------------

LRESULT CGridCtrl::SendMessageToParent(int nRow, int nCol, UINT nMessage) const
{
    if (!GetSafeHwnd())
        return 0;
    CWnd* parent = GetParent();
    if (!parent)
        return 0;
    NM_GRIDVIEW nm;
    nm.hdr.hwndFrom = GetSafeHwnd();
    nm.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    nm.hdr.code = nMessage;
    nm.iRow = nRow;
    nm.iColumn = nCol;
    return parent->SendMessage(WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
}
