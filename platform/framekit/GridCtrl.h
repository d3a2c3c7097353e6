// The program's grid control: a table of cells with optional fixed (header)
// rows and columns, drawn by the grid itself.
//
// Cells. Each cell has a text, an image (index into the grid's image list,
// -1 none), 32-bit item data, a state (GVIS_* bits), a DrawText format, a
// text and a background colour (CLR_DEFAULT: the grid's colours) and a
// margin. A cell is a CGridCellBase object; the grid makes CGridCell unless a
// cell type is set (SetCellType with RUNTIME_CLASS(CGridCellCheck) or
// RUNTIME_CLASS(CGridCellCombo), see GridCtrlCells.h).
//
// Virtual mode. With SetVirtualMode(TRUE) the grid keeps no cells: whenever
// it needs a cell it asks the callback set with SetCallbackFunc (or, without
// one, its parent through WM_NOTIFY GVN_GETDISPINFO) to fill a GV_DISPINFO
// record for that row and column. The record arrives with the defaults
// filled in (empty text, image -1, the fixed state bits, CLR_DEFAULT colours,
// the default format and margin).
//
// Selection. A tap selects the cell (in list mode the whole row) and makes
// it the focus cell; a drag or a tap with Shift extends the selection from
// the first cell, a tap with Ctrl adds or removes. With selection disabled
// only the focus cell moves. Taps on fixed cells select the column (fixed
// row) or the row (fixed column) when fixed-row or fixed-column selection is
// on; with header sorting on, a tap on a fixed row sorts by that column
// (again: the other direction).
//
// Editing. When the grid is editable, a cell that is neither fixed nor
// read-only (GVIS_READONLY) is edited in place on a double tap, F2, Enter or
// a typed character. Enter, Tab, a tap elsewhere or the focus leaving keep
// the edit; Escape drops it, also when it is sent to the grid itself.
//
// Notifications (WM_NOTIFY to the parent, NM_GRIDVIEW with row and column):
// NM_CLICK and NM_DBLCLK for taps on cells, GVN_SELCHANGING / GVN_SELCHANGED
// around focus moves, GVN_BEGINLABELEDIT (a result of 1 refuses the edit)
// and GVN_ENDLABELEDIT (a result of -1 refuses the new text), GVN_COLUMNCLICK
// for a tap on a fixed row, GVN_CHECKCHANGED when a check cell is toggled by
// the user.
//
// Scrolling. The grid draws its own scroll bars (the fixed rows and columns
// stay in place); the wheel scrolls three rows.
#pragma once

#include "Dc.h"
#include "Gdi.h"
#include "Wnd.h"
#include "WinCollections.h"
#include "WinGeometry.h"
#include "WinString.h"
#include "WinTypes.h"

#include <memory>
#include <set>
#include <utility>
#include <vector>

class CDC;
class CEdit;
class CGridCtrl;
class CImageList;

// ---- Cell states (GV_ITEM::nState) ----------------------------------------------
enum : UINT {
    GVIS_FOCUSED = 0x0001,
    GVIS_SELECTED = 0x0002,
    GVIS_DROPHILITED = 0x0004,
    GVIS_READONLY = 0x0008,
    GVIS_FIXED = 0x0010,
    GVIS_FIXEDROW = 0x0020,
    GVIS_FIXEDCOL = 0x0040,
    GVIS_MODIFIED = 0x0080,
    // Sort markers of a header cell: an up or down triangle at its right.
    GVIS_SORTASC = 0x0100,
    GVIS_SORTDESC = 0x0200,
    // The cell carries its row's icon: the image keeps its place when the
    // column is too narrow for image and text (the text is cut first).
    GVIS_ROWICON = 0x0400,
};

// ---- Item masks (GV_ITEM::mask) -------------------------------------------------
enum : UINT {
    GVIF_TEXT = 0x0001,
    GVIF_IMAGE = 0x0002,
    GVIF_PARAM = 0x0004,
    GVIF_STATE = 0x0008,
    GVIF_BKCLR = 0x0010,
    GVIF_FGCLR = 0x0020,
    GVIF_FORMAT = 0x0040,
    GVIF_MARGIN = 0x0080,
    GVIF_ALL = 0x00FF,
};

// ---- Grid lines (SetGridLines) --------------------------------------------------
enum : int { GVL_NONE = 0, GVL_HORZ = 1, GVL_VERT = 2, GVL_BOTH = 3 };

// ---- Auto-size styles (AutoSizeColumn, AutoSizeRow) -----------------------------
enum : UINT { GVS_DEFAULT = 0, GVS_HEADER = 1, GVS_DATA = 2, GVS_BOTH = 3 };

// ---- GetNextItem flags ------------------------------------------------------------
enum : UINT {
    GVNI_FOCUSED = 0x0001,
    GVNI_SELECTED = 0x0002,
    GVNI_READONLY = 0x0008,
    GVNI_FIXED = 0x0010,
    GVNI_ALL = 0x0000,
    GVNI_ABOVE = 0x0100,
    GVNI_BELOW = 0x0200,
    GVNI_TOLEFT = 0x0400,
    GVNI_TORIGHT = 0x0800,
    GVNI_AREA = GVNI_BELOW | GVNI_TORIGHT,
};

// ---- Notification codes -----------------------------------------------------------
inline constexpr UINT GVN_FIRST = 0u - 1100u;
inline constexpr UINT GVN_BEGINLABELEDIT = GVN_FIRST - 1u;
inline constexpr UINT GVN_ENDLABELEDIT = GVN_FIRST - 2u;
inline constexpr UINT GVN_SELCHANGING = GVN_FIRST - 3u;
inline constexpr UINT GVN_SELCHANGED = GVN_FIRST - 4u;
inline constexpr UINT GVN_GETDISPINFO = GVN_FIRST - 5u;
inline constexpr UINT GVN_COLUMNCLICK = GVN_FIRST - 6u;
inline constexpr UINT GVN_CHECKCHANGED = GVN_FIRST - 7u;

// The window class of grids (dialog templates name it for their placeholder).
inline constexpr const wchar_t* GRIDCTRL_CLASSNAME = L"MFCGridCtrl";

// One cell's attributes, for SetItem / GetItem and the virtual-mode callback.
struct GV_ITEM {
    int row = 0;
    int col = 0;
    UINT mask = 0;
    UINT nState = 0;
    UINT nFormat = 0;
    int iImage = -1;
    COLORREF crBkClr = CLR_DEFAULT;
    COLORREF crFgClr = CLR_DEFAULT;
    LPARAM lParam = 0;
    UINT nMargin = 0;
    CString strText;
};

// WM_NOTIFY parameter of the grid's notifications.
struct NM_GRIDVIEW {
    NMHDR hdr;
    int iRow = -1;
    int iColumn = -1;
};

// Virtual-mode request: item.row and item.col name the cell; fill the rest.
struct GV_DISPINFO {
    NMHDR hdr;
    GV_ITEM item;
};

// Virtual-mode callback; the result is not used.
using GRIDCALLBACK = BOOL (*)(GV_DISPINFO* pDispInfo, LPARAM lParam);
// Row comparison for sorting: the two cells of the sort column (as
// CGridCellBase pointers) and the caller's value; negative, 0 or positive.
using PFNLVCOMPARE = int (*)(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);

// A cell address.
class CCellID {
public:
    int row = -1;
    int col = -1;
    CCellID() = default;
    CCellID(int nRow, int nCol) : row(nRow), col(nCol) {}
    bool IsValid() const { return row >= 0 && col >= 0; }
    bool operator==(const CCellID& o) const { return row == o.row && col == o.col; }
    bool operator!=(const CCellID& o) const { return !(*this == o); }
};

// An inclusive block of cells; invalid (-1) when empty.
class CCellRange {
public:
    CCellRange(int minRow = -1, int minCol = -1, int maxRow = -1, int maxCol = -1)
        : m_nMinRow(minRow), m_nMinCol(minCol), m_nMaxRow(maxRow), m_nMaxCol(maxCol) {}
    void Set(int minRow = -1, int minCol = -1, int maxRow = -1, int maxCol = -1)
    {
        m_nMinRow = minRow;
        m_nMinCol = minCol;
        m_nMaxRow = maxRow;
        m_nMaxCol = maxCol;
    }
    bool IsValid() const { return m_nMinRow >= 0 && m_nMinCol >= 0 && m_nMaxRow >= m_nMinRow && m_nMaxCol >= m_nMinCol; }
    bool InRange(int row, int col) const
    {
        return row >= m_nMinRow && row <= m_nMaxRow && col >= m_nMinCol && col <= m_nMaxCol;
    }
    bool InRange(const CCellID& id) const { return InRange(id.row, id.col); }
    int GetMinRow() const { return m_nMinRow; }
    int GetMinCol() const { return m_nMinCol; }
    int GetMaxRow() const { return m_nMaxRow; }
    int GetMaxCol() const { return m_nMaxCol; }
    int GetRowSpan() const { return IsValid() ? m_nMaxRow - m_nMinRow + 1 : 0; }
    int GetColSpan() const { return IsValid() ? m_nMaxCol - m_nMinCol + 1 : 0; }
    CCellID GetTopLeft() const { return CCellID(m_nMinRow, m_nMinCol); }
    bool operator==(const CCellRange& o) const
    {
        return m_nMinRow == o.m_nMinRow && m_nMinCol == o.m_nMinCol && m_nMaxRow == o.m_nMaxRow &&
               m_nMaxCol == o.m_nMaxCol;
    }

private:
    int m_nMinRow;
    int m_nMinCol;
    int m_nMaxRow;
    int m_nMaxCol;
};

// ---- Cells ----------------------------------------------------------------------------

// The base of every cell: attributes, drawing, measuring and in-place
// editing. The grid owns its cells.
class CGridCellBase : public CObject {
    DECLARE_DYNCREATE(CGridCellBase)
public:
    CGridCellBase() = default;
    ~CGridCellBase() override = default;

    virtual void SetText(LPCTSTR text) { m_strText = text ? text : L""; }
    virtual LPCTSTR GetText() const { return m_strText; }
    void SetImage(int image) { m_nImage = image; }
    int GetImage() const { return m_nImage; }
    void SetData(LPARAM data) { m_lParam = data; }
    LPARAM GetData() const { return m_lParam; }
    void SetState(UINT state) { m_nState = state; }
    UINT GetState() const { return m_nState; }
    void SetFormat(UINT format) { m_nFormat = format; }
    UINT GetFormat() const { return m_nFormat; }
    void SetTextClr(COLORREF colour) { m_crFg = colour; }
    COLORREF GetTextClr() const { return m_crFg; }
    void SetBackClr(COLORREF colour) { m_crBk = colour; }
    COLORREF GetBackClr() const { return m_crBk; }
    void SetMargin(UINT margin) { m_nMargin = margin; }
    UINT GetMargin() const { return m_nMargin; }

    void SetGrid(CGridCtrl* grid) { m_pGrid = grid; }
    CGridCtrl* GetGrid() const { return m_pGrid; }
    bool IsFixed() const { return (m_nState & (GVIS_FIXED | GVIS_FIXEDROW | GVIS_FIXEDCOL)) != 0; }
    bool IsReadOnly() const { return (m_nState & GVIS_READONLY) != 0; }

    // Copies the attributes (text, image, data, state, format, colours,
    // margin), not the kind.
    void CopyAttributes(const CGridCellBase& other);
    void ToItem(GV_ITEM& item) const;
    void FromItem(const GV_ITEM& item);

    // Draws the cell into rect (its background, image and text).
    virtual void Draw(CDC* pDC, int row, int col, const CRect& rect);
    // The size the cell needs for its text and image, margins included.
    virtual CSize GetCellExtent(CDC* pDC);
    // Starts the in-place editor over rect (the grid's client coordinates)
    // and hands it to the grid (CGridCtrl::AttachEditor); nChar is the
    // character that started the edit (0: none). FALSE when the cell has no
    // editor.
    virtual BOOL Edit(int row, int col, const CRect& rect, UINT nChar);
    // A tap at point (grid client coordinates) inside rect; TRUE when the
    // cell handled it (a check box toggled).
    virtual BOOL OnClick(int row, int col, const CRect& rect, CPoint point);
    // Space on the focus cell; TRUE when handled.
    virtual BOOL OnSpace(int row, int col);

protected:
    // The rectangle the text is drawn in after the image and margins.
    CRect DrawImageAndGetTextRect(CDC* pDC, const CRect& rect);

    CString m_strText;
    int m_nImage = -1;
    LPARAM m_lParam = 0;
    UINT m_nState = 0;
    UINT m_nFormat = 0;
    COLORREF m_crFg = CLR_DEFAULT;
    COLORREF m_crBk = CLR_DEFAULT;
    UINT m_nMargin = 0;
    CGridCtrl* m_pGrid = nullptr;
};

// The ordinary text cell, edited with an in-place edit box.
class CGridCell : public CGridCellBase {
    DECLARE_DYNCREATE(CGridCell)
public:
    CGridCell() = default;
    BOOL Edit(int row, int col, const CRect& rect, UINT nChar) override;
};

// ---- The grid ---------------------------------------------------------------------------

class CGridCtrl : public CWnd {
    DECLARE_DYNCREATE(CGridCtrl)
public:
    CGridCtrl(int nRows = 0, int nCols = 0, int nFixedRows = 0, int nFixedCols = 0);
    ~CGridCtrl() override;

    BOOL Create(const RECT& rect, CWnd* pParentWnd, UINT nID, DWORD dwStyle = WS_CHILD | WS_TABSTOP | WS_VISIBLE);

    // ---- Size ----
    BOOL SetRowCount(int nRows = 10);
    BOOL SetColumnCount(int nCols = 10);
    BOOL SetFixedRowCount(int nFixedRows = 1);
    BOOL SetFixedColumnCount(int nFixedCols = 1);
    int GetRowCount() const { return m_nRows; }
    int GetColumnCount() const { return m_nCols; }
    int GetFixedRowCount() const { return m_nFixedRows; }
    int GetFixedColumnCount() const { return m_nFixedCols; }
    // Inserts a row before nRow (-1: at the end) with the heading in column
    // 0; returns its index or -1.
    int InsertRow(LPCTSTR strHeading, int nRow = -1);
    int InsertColumn(LPCTSTR strHeading, UINT nFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE, int nColumn = -1);
    BOOL DeleteRow(int nRow);
    BOOL DeleteColumn(int nColumn);
    // Removes every row and column.
    BOOL DeleteAllItems();
    BOOL DeleteNonFixedRows();

    // ---- Row heights and column widths ----
    int GetRowHeight(int nRow) const;
    BOOL SetRowHeight(int row, int height);
    int GetColumnWidth(int nCol) const;
    BOOL SetColumnWidth(int col, int width);
    int GetDefCellHeight() const { return m_nDefCellHeight; }
    void SetDefCellHeight(int height);
    int GetDefCellWidth() const { return m_nDefCellWidth; }
    void SetDefCellWidth(int width) { m_nDefCellWidth = width; }
    UINT GetDefCellMargin() const { return m_nDefCellMargin; }
    void SetDefCellMargin(UINT margin) { m_nDefCellMargin = margin; }
    int GetFixedRowHeight() const;
    int GetFixedColumnWidth() const;
    // Sum of all row heights / column widths.
    long GetVirtualHeight() const;
    long GetVirtualWidth() const;

    // Width of the column to fit its cells (GVS_HEADER fixed rows only,
    // GVS_DATA the other rows, GVS_BOTH / GVS_DEFAULT all).
    BOOL AutoSizeColumn(int nCol, UINT nAutoSizeStyle = GVS_DEFAULT, BOOL bResetScroll = TRUE);
    BOOL AutoSizeRow(int nRow, BOOL bResetScroll = TRUE);
    void AutoSizeColumns(UINT nAutoSizeStyle = GVS_DEFAULT);
    void AutoSizeRows();
    void AutoSize(UINT nAutoSizeStyle = GVS_DEFAULT);
    // Widens the columns (the fixed ones too with bExpandFixed) to fill the
    // client width, sharing the spare width equally; never narrows.
    void ExpandColumnsToFit(BOOL bExpandFixed = TRUE);
    // The last column takes the spare width.
    void ExpandLastColumn();
    void ExpandRowsToFit(BOOL bExpandFixed = TRUE);
    void ExpandToFit(BOOL bExpandFixed = TRUE);

    // ---- Cells ----
    // The cell object; in virtual mode a temporary filled by the callback,
    // valid until the next call. nullptr outside the grid.
    CGridCellBase* GetCell(int nRow, int nCol) const;
    // Replaces the cell with a new one of the class, keeping its attributes.
    BOOL SetCellType(int nRow, int nCol, CRuntimeClass* pRuntimeClass);
    BOOL SetDefaultCellType(CRuntimeClass* pRuntimeClass);
    BOOL SetItem(const GV_ITEM* pItem);
    BOOL GetItem(GV_ITEM* pItem) const;
    BOOL SetItemText(int nRow, int nCol, LPCTSTR str);
    CString GetItemText(int nRow, int nCol) const;
    BOOL SetItemData(int nRow, int nCol, LPARAM lParam);
    LPARAM GetItemData(int nRow, int nCol) const;
    BOOL SetItemImage(int nRow, int nCol, int iImage);
    int GetItemImage(int nRow, int nCol) const;
    // The stored state bits; GetItemState adds GVIS_SELECTED and
    // GVIS_FOCUSED from the selection and the focus cell. In virtual mode
    // only the selected bit is taken (into the selection) and the answer is
    // FALSE, as for every other cell write there.
    BOOL SetItemState(int nRow, int nCol, UINT state);
    UINT GetItemState(int nRow, int nCol) const;
    BOOL SetItemFormat(int nRow, int nCol, UINT nFormat);
    UINT GetItemFormat(int nRow, int nCol) const;
    BOOL SetItemBkColour(int nRow, int nCol, COLORREF cr = CLR_DEFAULT);
    COLORREF GetItemBkColour(int nRow, int nCol) const;
    BOOL SetItemFgColour(int nRow, int nCol, COLORREF cr = CLR_DEFAULT);
    COLORREF GetItemFgColour(int nRow, int nCol) const;
    BOOL IsCellFixed(int nRow, int nCol) const { return nRow < m_nFixedRows || nCol < m_nFixedCols; }
    BOOL IsValid(int nRow, int nCol) const { return nRow >= 0 && nRow < m_nRows && nCol >= 0 && nCol < m_nCols; }
    BOOL IsValid(const CCellID& cell) const { return IsValid(cell.row, cell.col); }

    // ---- Virtual mode ----
    void SetVirtualMode(BOOL bVirtual);
    BOOL GetVirtualMode() const { return m_bVirtualMode; }
    void SetCallbackFunc(GRIDCALLBACK pCallback, LPARAM lParam);
    GRIDCALLBACK GetCallbackFunc() const { return m_pfnCallback; }

    // ---- Look ----
    void SetImageList(CImageList* pList) { m_pImageList = pList; }
    CImageList* GetImageList() const { return m_pImageList; }
    void SetGridLines(int nWhichLines = GVL_BOTH);
    int GetGridLines() const { return m_nGridLines; }
    void SetGridBkColor(COLORREF clr) { m_crGridBk = clr; }
    COLORREF GetGridBkColor() const { return m_crGridBk; }
    // A line drawn in the body of a grid without data rows, saying what
    // the empty list is and how it fills; empty (the default) draws none.
    void SetEmptyHint(const CString& text) { m_strEmptyHint = text; }
    const CString& GetEmptyHint() const { return m_strEmptyHint; }
    // Whether the hint shows: set, and no rows but the fixed ones.
    bool IsEmptyHintShown() const { return !m_strEmptyHint.IsEmpty() && m_nRows <= m_nFixedRows; }
    void SetGridLineColor(COLORREF clr) { m_crGridLine = clr; }
    COLORREF GetGridLineColor() const { return m_crGridLine; }
    void SetTextColor(COLORREF clr) { m_crText = clr; }
    COLORREF GetTextColor() const { return m_crText; }
    void SetTextBkColor(COLORREF clr) { m_crTextBk = clr; }
    COLORREF GetTextBkColor() const { return m_crTextBk; }
    void SetFixedTextColor(COLORREF clr) { m_crFixedText = clr; }
    COLORREF GetFixedTextColor() const { return m_crFixedText; }
    void SetFixedBkColor(COLORREF clr) { m_crFixedBk = clr; }
    COLORREF GetFixedBkColor() const { return m_crFixedBk; }
    void SetSelectedBkColor(COLORREF clr) { m_crSelBk = clr; }
    void SetSelectedTextColor(COLORREF clr) { m_crSelText = clr; }
    // Colours a cell is drawn in (its own or the grid's defaults), with
    // the selection taken into account.
    COLORREF GetCellBkColour(int nRow, int nCol, const CGridCellBase* cell) const;
    COLORREF GetCellTextColour(int nRow, int nCol, const CGridCellBase* cell) const;

    // ---- Behaviour ----
    void SetEditable(BOOL bEditable = TRUE) { m_bEditable = bEditable; }
    BOOL IsEditable() const { return m_bEditable; }
    // List mode: a tap selects whole rows.
    void SetListMode(BOOL bEnableListMode = TRUE);
    BOOL GetListMode() const { return m_bListMode; }
    void SetSingleRowSelection(BOOL bSing = TRUE) { m_bSingleRowSelection = bSing; }
    BOOL GetSingleRowSelection() const { return m_bSingleRowSelection; }
    void SetSingleColSelection(BOOL bSing = TRUE) { m_bSingleColSelection = bSing; }
    BOOL GetSingleColSelection() const { return m_bSingleColSelection; }
    void EnableSelection(BOOL bEnable = TRUE);
    BOOL IsSelectable() const { return m_bEnableSelection; }
    void SetFixedRowSelection(BOOL bSelect) { m_bFixedRowSelection = bSelect; }
    BOOL GetFixedRowSelection() const { return m_bFixedRowSelection; }
    void SetFixedColumnSelection(BOOL bSelect) { m_bFixedColumnSelection = bSelect; }
    BOOL GetFixedColumnSelection() const { return m_bFixedColumnSelection; }
    // Focus-cell tracking: the fixed cells of the focus cell's row and
    // column are drawn highlighted.
    void SetTrackFocusCell(BOOL bTrack) { m_bTrackFocusCell = bTrack; }
    BOOL GetTrackFocusCell() const { return m_bTrackFocusCell; }
    void SetFrameFocusCell(BOOL bFrame) { m_bFrameFocus = bFrame; }
    BOOL GetFrameFocusCell() const { return m_bFrameFocus; }
    // A tap on a fixed row sorts by its column.
    void SetHeaderSort(BOOL bSortOnClick = TRUE) { m_bSortOnClick = bSortOnClick; }
    BOOL GetHeaderSort() const { return m_bSortOnClick; }
    void SetRowResize(BOOL bResize = TRUE) { m_bAllowRowResize = bResize; }
    void SetColumnResize(BOOL bResize = TRUE) { m_bAllowColumnResize = bResize; }
    void EnableDragAndDrop(BOOL) {}
    void SetDoubleBuffering(BOOL) {}

    // ---- Selection and focus ----
    CCellID GetFocusCell() const { return m_idCurrentCell; }
    // Moves the focus cell (nothing outside the grid; (-1, -1) clears it).
    CCellID SetFocusCell(int nRow, int nCol);
    CCellID SetFocusCell(CCellID cell) { return SetFocusCell(cell.row, cell.col); }
    void ResetSelectedRange();
    // Selects exactly the block (with bSelectCells; FALSE only clears).
    void SetSelectedRange(int nMinRow, int nMinCol, int nMaxRow, int nMaxCol, BOOL bForceRepaint = FALSE,
                          BOOL bSelectCells = TRUE);
    void SetSelectedRange(const CCellRange& range, BOOL bForceRepaint = FALSE, BOOL bSelectCells = TRUE);
    // The smallest block holding every selected cell (invalid when none).
    CCellRange GetSelectedCellRange() const;
    CCellRange GetSelectedRange() const { return GetSelectedCellRange(); }
    BOOL IsCellSelected(int nRow, int nCol) const;
    // The rows whose cell in column nCol is selected, in ascending order.
    std::vector<int> GetSelectedRows(int nCol) const;
    BOOL IsCellSelected(const CCellID& cell) const { return IsCellSelected(cell.row, cell.col); }
    int GetSelectedCount() const { return static_cast<int>(m_selected.size()); }
    void SelectAllCells();
    void SelectRows(CCellID currentCell, BOOL bForceRedraw = FALSE, BOOL bSelectCells = TRUE);
    // The next cell from cell in the direction of nFlags (GVNI_BELOW, ...)
    // whose state has the GVNI_* bits asked for; (-1, -1) when none.
    CCellID GetNextItem(CCellID& cell, int nFlags) const;

    // ---- Position ----
    BOOL GetCellRect(int nRow, int nCol, LPRECT pRect) const;
    BOOL GetCellRect(const CCellID& cell, LPRECT pRect) const { return GetCellRect(cell.row, cell.col, pRect); }
    BOOL IsCellVisible(int nRow, int nCol) const;
    BOOL IsCellVisible(CCellID cell) const { return IsCellVisible(cell.row, cell.col); }
    // Row and column under a point of the client area ((-1, -1) outside).
    CCellID GetCellFromPt(CPoint point) const;
    // Scrolls so that the cell is in view.
    void EnsureVisible(int nRow, int nCol);
    void EnsureVisible(CCellID cell) { EnsureVisible(cell.row, cell.col); }
    CCellRange GetVisibleNonFixedCellRange() const;
    int GetScrollPosY() const { return m_nScrollY; }
    int GetScrollPosX() const { return m_nScrollX; }

    // ---- Editing ----
    BOOL IsCellEditable(int nRow, int nCol) const;
    BOOL IsCellEditable(const CCellID& cell) const { return IsCellEditable(cell.row, cell.col); }
    // Starts editing the cell (see above); FALSE when it cannot be edited.
    BOOL EditCell(int nRow, int nCol, UINT nChar = 0);
    // Ends an edit in progress (keep: write the new text).
    void EndEditing(BOOL keep = TRUE);
    BOOL IsEditing() const;
    CCellID GetEditCell() const { return m_idEditCell; }
    // The in-place editor of the cell being edited (null when none).
    CWnd* GetEditWnd() const { return m_pEditWnd; }
    // For cells: takes the editor window a cell made for (nRow, nCol);
    // getText reads its value when the edit ends.
    void AttachEditor(CWnd* pEditor, int nRow, int nCol, CString (*getText)(CWnd*));
    // Called by an editor when it is done; sends GVN_ENDLABELEDIT and, with
    // keep, stores the text unless the parent refuses it (result -1).
    void OnEndEditCell(int nRow, int nCol, const CString& text, BOOL keep);
    // The text of the edit that ended last; a virtual grid's parent reads
    // it while it handles GVN_ENDLABELEDIT.
    CString GetEditText() const { return m_strEditText; }

    // ---- Sorting ----
    // Sorts the non-fixed rows by column nCol with the compare function set
    // (SetCompareFunction; the text comparison by default).
    BOOL SortItems(int nCol, BOOL bAscending, LPARAM data = 0);
    BOOL SortItems(PFNLVCOMPARE pfnCompare, int nCol, BOOL bAscending, LPARAM data = 0);
    BOOL SortTextItems(int nCol, BOOL bAscending, LPARAM data = 0);
    void SetCompareFunction(PFNLVCOMPARE pfnCompare) { m_pfnCompare = pfnCompare; }
    int GetSortColumn() const { return m_nSortColumn; }
    void SetSortColumn(int nCol) { m_nSortColumn = nCol; }
    BOOL GetSortAscending() const { return m_bAscending; }
    void SetSortAscending(BOOL bAscending) { m_bAscending = bAscending; }
    // Compare functions: text without regard to case, text with regard to
    // case, numbers (C locale), item data (signed), and texts whose runs of
    // digits compare as numbers ("P2" before "P10").
    static int pfnCellTextCompare(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);
    static int pfnCellTextCaseCompare(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);
    static int pfnCellNumericCompare(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);
    static int pfnCellItemCompare(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);
    // Point ids in the point-name order (CPntNames::CompareNames).
    static int pfnCellAlphaNumCompare(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);

    // ---- Drawing ----
    // bAllowDraw FALSE holds back repainting until it is TRUE again.
    void SetRedraw(BOOL bAllowDraw, BOOL bResetScrollBars = FALSE);
    BOOL GetRedraw() const { return m_bAllowDraw; }
    void Refresh();
    BOOL RedrawCell(int nRow, int nCol, CDC* pDC = nullptr);
    BOOL RedrawRow(int row);
    BOOL RedrawColumn(int col);
    // Draws the whole grid into pDC (the paint handler and screenshots).
    void OnDraw(CDC* pDC);
    // The text height of the grid's font.
    int GetTextHeight() const;

    // ---- Notifications ----
    // Sends WM_NOTIFY with NM_GRIDVIEW to the parent; its result.
    LRESULT SendMessageToParent(int nRow, int nCol, UINT nMessage) const;

    // ---- Window messages ----
    void PreSubclassWindow() override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    UINT OnGetDlgCode() override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    void OnCaptureChanged(CWnd* pWnd) override;
    void OnSettingChange(UINT uFlags, LPCTSTR lpszSection) override;

    // Scroll bar geometry in client coordinates (empty when not shown).
    CRect GetVScrollBarRect() const;
    CRect GetHScrollBarRect() const;
    // The client area the cells use (without the scroll bars).
    CRect GetCellArea() const;
    void SetScrollPos(int x, int y);

protected:
    DECLARE_MESSAGE_MAP()

    std::unique_ptr<CGridCellBase> NewCell(int nRow, int nCol) const;
    UINT FixedStateFor(int nRow, int nCol) const;
    void RefreshFixedStates();
    void FillVirtualCell(int nRow, int nCol) const;
    void AfterStructureChange();
    void UpdateFontMetrics();
    void ClampScroll();
    void InvalidateGrid();
    void DrawScrollBars(CDC* pDC);
    void DrawCell(CDC* pDC, int nRow, int nCol, const CRect& rect);
    // Moves the focus (keyboard or tap) and updates the selection.
    void MoveFocusTo(int nRow, int nCol, UINT nFlags, bool fromKey);
    void SelectFromAnchor(const CCellID& to);
    void RemapRows(const std::vector<int>& newIndexOfOld);
    // Row geometry of large (virtual) grids: the sum of the heights of rows
    // [0, row) from a table of offsets, rebuilt after the heights change
    // (every change of m_rowHeights calls RowHeightsChanged).
    long RowOffset(int row) const;
    // The first row at or after from whose bottom lies below offset y
    // (m_nRows when none).
    int RowAtOffset(long y, int from) const;
    // The first non-fixed row that reaches below the top of the scrolled band.
    int FirstRowInView() const { return RowAtOffset(RowOffset(m_nFixedRows) + m_nScrollY, m_nFixedRows); }
    void RowHeightsChanged() { m_rowTopsValid = false; }
    bool HandleScrollBarDown(CPoint point);

    int m_nRows = 0;
    int m_nCols = 0;
    int m_nFixedRows = 0;
    int m_nFixedCols = 0;
    std::vector<int> m_rowHeights;
    mutable std::vector<long> m_rowTops;   // offsets of the rows (see RowOffset)
    mutable bool m_rowTopsValid = false;
    std::vector<int> m_colWidths;
    std::vector<std::vector<std::unique_ptr<CGridCellBase>>> m_cells;   // [row][col]
    CRuntimeClass* m_pDefaultCellType = nullptr;

    int m_nDefCellHeight = 20;
    int m_nDefCellWidth = 60;
    UINT m_nDefCellMargin = 3;
    bool m_bDefHeightFromFont = true;

    BOOL m_bVirtualMode = FALSE;
    GRIDCALLBACK m_pfnCallback = nullptr;
    LPARAM m_lParamCallback = 0;
    mutable std::unique_ptr<CGridCellBase> m_pVirtualCell;

    CImageList* m_pImageList = nullptr;
    int m_nGridLines = GVL_BOTH;
    COLORREF m_crGridBk;
    CString m_strEmptyHint;
    COLORREF m_crGridLine;
    COLORREF m_crText;
    COLORREF m_crTextBk;
    COLORREF m_crFixedText;
    COLORREF m_crFixedBk;
    COLORREF m_crSelBk;
    COLORREF m_crSelText;

    BOOL m_bEditable = TRUE;
    BOOL m_bListMode = FALSE;
    BOOL m_bSingleRowSelection = FALSE;
    BOOL m_bSingleColSelection = FALSE;
    BOOL m_bEnableSelection = TRUE;
    BOOL m_bFixedRowSelection = TRUE;
    BOOL m_bFixedColumnSelection = TRUE;
    BOOL m_bTrackFocusCell = TRUE;
    BOOL m_bFrameFocus = TRUE;
    BOOL m_bSortOnClick = FALSE;
    BOOL m_bAllowRowResize = TRUE;
    BOOL m_bAllowColumnResize = TRUE;
    BOOL m_bAllowDraw = TRUE;

    CCellID m_idCurrentCell;
    CCellID m_idSelectionStart;
    CCellID m_idEditCell;
    std::set<std::pair<int, int>> m_selected;

    PFNLVCOMPARE m_pfnCompare = nullptr;
    int m_nSortColumn = -1;
    BOOL m_bAscending = TRUE;

    int m_nScrollX = 0;
    int m_nScrollY = 0;

    // Mouse tracking.
    enum class Drag { None, Select, VThumb, HThumb };
    Drag m_drag = Drag::None;
    CPoint m_dragStart;
    int m_dragScrollStart = 0;
    CCellID m_idTapCell;
    bool m_tapOnFocused = false;

    // In-place editing.
    CWnd* m_pEditWnd = nullptr;
    CString (*m_pfnEditText)(CWnd*) = nullptr;
    CString m_strEditText;
    std::vector<CWnd*> m_retiredEditors;   // hidden, destroyed on the next message turn
    afx_msg LRESULT OnDestroyRetiredEditors(WPARAM, LPARAM);
};
