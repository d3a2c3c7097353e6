// The option tree: the program's property-sheet control. Settings dialogs
// show their values in it as a scrolling tree of rows, each with a label
// column and a value column separated by a movable splitter, and an optional
// description pane below the list. Items (OptionTreeItems.h) edit their value
// in place with a child control shown over the value column while they are
// activated; otherwise the tree draws the value itself.
//
// Typical use in a dialog:
//     m_tree.Create(WS_CHILD | WS_VISIBLE, rect, this, OTS_DESCRIPTIONPANE | OTS_NOTIFY, IDC_TREE);
//     m_tree.SetNotify(TRUE, this);
//     auto* group = m_tree.InsertItem(new COptionTreeItem, nullptr, L"Units");
//     auto* edit = static_cast<COptionTreeItemEdit*>(m_tree.InsertItem(new COptionTreeItemEdit, group, L"Scale"));
//     edit->CreateEditItem(0, 0, 0);
//     m_tree.ExpandAllItems();
//     PostOptionTreeUpdate(&m_tree);
//
// All sizes are pixels scaled for the screen density ("16s" below means
// COptionTree::ScaleX(16) for widths, ScaleY for heights). The tree owns its
// items: it deletes them in DeleteItem, DeleteAllItems and its destructor.
// User-interface thread only.
#pragma once

#include "ControlsButton.h"
#include "ControlsRange.h"
#include "Dc.h"
#include "Gdi.h"
#include "Wnd.h"
#include "WinGeometry.h"
#include "WinString.h"
#include "WinTypes.h"

class COptionTree;

// Options of the tree (Create).
enum : DWORD {
    OTS_DESCRIPTIONPANE = 0x01,      // description pane, 50s high, at the bottom
    OTS_NOTIFY = 0x02,               // send notifications to the notify window
    OTS_DEFAULTINFOTEXT = 0x04,      // pane shows a default text when nothing is focused
    OTS_SHADEMARGIN = 0x08,          // left margin in the face colour
    OTS_SHADETOPLEVEL = 0x10,        // top-level rows in their top-level row colour
    OTS_HIGHLIGHTSELECTED = 0x20,    // selected label on a highlight bar
};

// Notification codes (NMOPTIONTREE::hdr.code, negative numbers as UINT).
inline constexpr UINT OTN_ITEMINSERTED = static_cast<UINT>(-1101);
inline constexpr UINT OTN_DELETINGITEM = static_cast<UINT>(-1102);
inline constexpr UINT OTN_ITEMCOMMITTED = static_cast<UINT>(-1105);
inline constexpr UINT OTN_FOCUSCHANGED = static_cast<UINT>(-1107);
inline constexpr UINT OTN_EXPANDING = static_cast<UINT>(-1108);      // veto
inline constexpr UINT OTN_SPLITTERDRAG = static_cast<UINT>(-1109);   // veto
inline constexpr UINT OTN_ACTIVATING = static_cast<UINT>(-1110);     // veto
inline constexpr UINT OTN_ITEMTAPPED = static_cast<UINT>(-1111);

// Hit codes of COptionTree::HitTest.
enum : int {
    OTHT_LABEL = 2024,
    OTHT_SPLITTER = 2025,
    OTHT_EXPANDBOX = 2026,
    OTHT_VALUE = 2027,
    OTHT_NOWHERE = 2028,
};

// Item types (COptionTreeItem::GetItemType).
enum : int {
    OTIT_PLAIN = 0,
    OTIT_STATIC = 1,
    OTIT_CHECKBOX = 2,
    OTIT_COMBOBOX = 4,
    OTIT_EDIT = 6,
};

// Child control ids of the tree.
enum : UINT {
    OTC_DESCRIPTIONPANE = 65535,
    OTC_LIST = 30000,
};

class COptionTreeItem;

// The second parameter of the tree's WM_NOTIFY.
struct NMOPTIONTREE {
    NMHDR hdr;
    COptionTreeItem* otiItem = nullptr;
};
using LPNMOPTIONTREE = NMOPTIONTREE*;

// Posts the registered message "OptionTreeUpdate" to the tree; the tree then
// redraws, sizes its label column from the labels and shows itself.
// Dialogs call it after filling their tree.
void PostOptionTreeUpdate(CWnd* pTree);
void PostOptionTreeUpdate(HWND hTree);
// The ids of the tree's registered messages.
UINT GetOptionTreeUpdateMessage();
UINT GetOptionTreeComboBoxUpdateMessage();

// ---- Items --------------------------------------------------------------------
// The base of every row. A plain COptionTreeItem is a heading row without a
// value; the kinds of OptionTreeItems.h add a value and its editing control.
class COptionTreeItem {
public:
    COptionTreeItem();
    virtual ~COptionTreeItem();
    COptionTreeItem(const COptionTreeItem&) = delete;
    COptionTreeItem& operator=(const COptionTreeItem&) = delete;

    // ---- What a kind implements (the base does nothing) ----
    // Draws the value into the value area (list coordinates).
    virtual void DrawAttribute(CDC* pDC, const RECT& rcRect);
    // Shows the kind's control over the value area and focuses it.
    virtual void OnActivate();
    // Moves the control to the value area; hides it unless it has the focus.
    virtual void OnMove();
    // Moves the control to the value area.
    virtual void OnRefresh();
    // Hides the control when editing ended.
    virtual void OnCommit();
    // Destroys the control window before the item is deleted.
    virtual void OnDeleteItem();
    virtual void OnDeSelect();
    virtual void OnSelect();
    // The item or an ancestor was expanded (TRUE) or collapsed.
    virtual void OnExpand(BOOL bExpand);
    // A tap on the value area activated the item (a check box flips on it).
    virtual void OnValueTapped() {}

    // ---- State changes ----
    // Sets activated, clears committed, calls OnActivate.
    void Activate();
    // Ends editing: clears activated; unless already committed, sets
    // committed and (in a tree) calls OnCommit, sends OTN_ITEMCOMMITTED and
    // refreshes the item.
    void CommitChanges();
    void Select(BOOL bSelect = TRUE);
    // Sets the expanded flag and calls OnExpand for this item and every item
    // below it.
    void Expand(BOOL bExpand = TRUE);

    // Draws the row (and its expanded children) at indent x, top y (list
    // coordinates before scrolling); returns the height drawn. Does nothing
    // without an owning tree.
    int DrawItem(CDC* pDC, const RECT& rcClient, int x, int y);
    // 0 for a hidden item; else its height plus, when expanded (and children
    // are shown), the visible heights of its children.
    int GetVisibleHeight() const;

    // ---- Links ----
    COptionTreeItem* GetParentItem() const { return m_otiParent; }
    void SetParentItem(COptionTreeItem* parent) { m_otiParent = parent; }
    COptionTreeItem* GetNextSibling() const { return m_otiSibling; }
    void SetNextSibling(COptionTreeItem* sibling) { m_otiSibling = sibling; }
    COptionTreeItem* GetChild() const { return m_otiChild; }
    void SetChild(COptionTreeItem* child) { m_otiChild = child; }
    COptionTreeItem* GetNextVisible() const { return m_otiNextVisible; }
    void SetNextVisible(COptionTreeItem* next) { m_otiNextVisible = next; }
    COptionTree* GetOptionsOwner() const { return m_otOption; }
    void SetOptionsOwner(COptionTree* tree) { m_otOption = tree; }
    // True when the parent is the tree's root.
    BOOL IsRootLevel() const;

    // ---- Texts ----
    CString GetLabelText() const { return m_strLabel; }
    void SetLabelText(LPCTSTR label) { m_strLabel = label ? label : L""; }
    CString GetInfoText() const { return m_strInfo; }
    void SetInfoText(LPCTSTR info) { m_strInfo = info ? info : L""; }

    // ---- Geometry ----
    UINT GetCtrlID() const { return m_uCtrlID; }
    void SetCtrlID(UINT id) { m_uCtrlID = id; }
    // Indent (x) and top (y) of the row, unscrolled list coordinates.
    CPoint GetLocation() const { return m_ptLocation; }
    void SetLocation(int x, int y) { m_ptLocation = CPoint(x, y); }
    long GetHeight() const { return m_lItemHeight; }
    void SetItemHeight(long height) { m_lItemHeight = height; }
    // The value area (list coordinates, scrolled) where the kind's control sits.
    CRect GetAttributeRect() const { return m_rcAttribute; }
    void SetAttributeRect(const RECT& rc) { m_rcAttribute = rc; }
    CRect GetExpandRect() const { return m_rcExpand; }
    void SetExpandRect(const RECT& rc) { m_rcExpand = rc; }
    CRect GetLabelRect() const { return m_rcLabelRect; }
    void SetLabelRect(const RECT& rc) { m_rcLabelRect = rc; }
    // Label text width plus indent, and text height, as last measured.
    long GetLabelExtent() const { return m_lLabelExtent; }
    long GetLabelTextHeight() const { return m_lLabelHeight; }
    void SetLabelExtent(long width, long height)
    {
        m_lLabelExtent = width;
        m_lLabelHeight = height;
    }

    // ---- Flags ----
    BOOL IsSelected() const { return m_bSelected; }
    BOOL IsExpanded() const { return m_bExpanded; }
    BOOL IsActivated() const { return m_bActivated; }
    BOOL IsCommitted() const { return m_bCommitted; }
    void SetActivated(BOOL on) { m_bActivated = on; }
    void SetCommitted(BOOL on) { m_bCommitted = on; }
    BOOL IsReadOnly() const { return m_bReadOnly; }
    virtual void SetReadOnly(BOOL bReadOnly = TRUE) { m_bReadOnly = bReadOnly; }
    int GetItemType() const { return m_nItemType; }
    void SetItemType(int type) { m_nItemType = type; }
    BOOL GetLabelAtTop() const { return m_bLabelAtTop; }
    void SetLabelAtTop(BOOL on) { m_bLabelAtTop = on; }
    BOOL GetBoldLabel() const { return m_bBoldLabel; }
    void SetBoldLabel(BOOL on) { m_bBoldLabel = on; }
    BOOL GetValueOnTopLevel() const { return m_bValueOnTopLevel; }
    void SetValueOnTopLevel(BOOL on) { m_bValueOnTopLevel = on; }
    BOOL IsHidden() const { return m_bHidden; }
    void SetHidden(BOOL on) { m_bHidden = on; }
    BOOL GetNoChildren() const { return m_bNoChildren; }
    void SetNoChildren(BOOL on) { m_bNoChildren = on; }
    // The row shows a value column: not top-level, or flagged to show one.
    BOOL ShowsValue() const { return !IsRootLevel() || m_bValueOnTopLevel; }

    // ---- Colours ----
    COLORREF GetBackColor() const { return m_crBackground; }
    void SetBackColor(COLORREF colour) { m_crBackground = colour; }
    COLORREF GetTextColor() const { return m_crText; }
    void SetTextColor(COLORREF colour) { m_crText = colour; }
    COLORREF GetTopLevelColor() const { return m_crTopLevel; }
    void SetTopLevelColor(COLORREF colour) { m_crTopLevel = colour; }
    COLORREF GetLabelTextColor() const { return m_crLabelText; }
    void SetLabelTextColor(COLORREF colour) { m_crLabelText = colour; }
    COLORREF GetLabelBackColor() const { return m_crLabelBack; }
    void SetLabelBackColor(COLORREF colour) { m_crLabelBack = colour; }

    // A label cut to fit width pixels in pDC's font: unchanged when it fits
    // with a one-pixel margin, else shortened from the end with "..."
    // appended ("..." alone when nothing else fits). Any length is handled.
    static CString FitLabel(CDC* pDC, const CString& text, int width);

protected:
    // The colour values text is drawn with: grey when the item is read-only
    // or the tree is disabled, else the value text colour.
    COLORREF ValueTextColour() const;
    BOOL IsTreeEnabled() const;

    CString m_strLabel;
    CString m_strInfo;
    UINT m_uCtrlID = 0;
    COptionTreeItem* m_otiParent = nullptr;
    COptionTreeItem* m_otiSibling = nullptr;
    COptionTreeItem* m_otiChild = nullptr;
    COptionTreeItem* m_otiNextVisible = nullptr;
    CRect m_rcExpand;
    COptionTree* m_otOption = nullptr;
    CPoint m_ptLocation;
    CRect m_rcAttribute;
    BOOL m_bCommitted = FALSE;
    long m_lItemHeight = 0;
    CRect m_rcLabelRect;
    BOOL m_bSelected = FALSE;
    BOOL m_bExpanded = FALSE;
    BOOL m_bActivated = FALSE;
    BOOL m_bReadOnly = FALSE;
    int m_nItemType = OTIT_PLAIN;
    BOOL m_bLabelAtTop = FALSE;
    COLORREF m_crBackground = 0;
    COLORREF m_crText = 0;
    COLORREF m_crTopLevel = 0;
    COLORREF m_crLabelText = 0;
    COLORREF m_crLabelBack = 0;
    BOOL m_bBoldLabel = FALSE;
    BOOL m_bValueOnTopLevel = FALSE;
    BOOL m_bHidden = FALSE;
    BOOL m_bNoChildren = FALSE;
    long m_lLabelExtent = 0;
    long m_lLabelHeight = 0;
};

// ---- The list window: rows, splitter, keys --------------------------------------
class COptionTreeList : public CWnd {
public:
    COptionTreeList();
    ~COptionTreeList() override;

    void SetOptionsOwner(COptionTree* tree) { m_otOption = tree; }
    BOOL IsDraggingSplitter() const { return m_bDragging; }
    int GetDragX() const { return m_lDragX; }

    // The list's vertical scroll bar is a child scroll-bar control at its
    // right edge, shown while the rows are taller than the list.
    BOOL CreateScrollBar();
    // The client area the rows use: the client area less a shown scroll bar.
    void GetRowsRect(CRect& rc) const;
    // Range 0 to total with page, at pos; shows the bar when total >= page.
    void SetScrollState(long total, long page, long pos);
    CScrollBar* GetScrollBarCtrl() { return &m_wndScroll; }

    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    UINT OnGetDlgCode() override;
    void OnCaptureChanged(CWnd* pWnd) override;

private:
    void PlaceScrollBar();

    COptionTree* m_otOption = nullptr;
    BOOL m_bDragging = FALSE;
    int m_lDragX = -1;
    CScrollBar m_wndScroll;
    BOOL m_bScrollShown = FALSE;
};

// ---- The description pane ---------------------------------------------------------
class COptionTreeInfo : public CStatic {
public:
    COptionTreeInfo();
    ~COptionTreeInfo() override;

    void SetOptionsOwner(COptionTree* tree) { m_otOption = tree; }
    // The window is a plain child window the tree paints (a static control
    // in role, drawn by the program).
    BOOL CreatePane(const RECT& rect, CWnd* pParent, UINT nID);

    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;

private:
    COptionTree* m_otOption = nullptr;
};

// ---- The tree -------------------------------------------------------------------------
class COptionTree : public CWnd {
public:
    COptionTree();
    ~COptionTree() override;

    // Creates the window (style plus clip-children and clip-siblings) with
    // its description pane and list; FALSE when either cannot be made.
    BOOL Create(DWORD dwStyle, const RECT& rcRect, CWnd* pParentWnd, DWORD dwTreeOptions, UINT nID);

    // ---- Items ----
    // Appends item as the last child of parent (null: the root), gives it
    // the next id, links it to the tree, sets the label (when given), sends
    // OTN_ITEMINSERTED, updates the scroll range and redraws. Returns item
    // (null for a null item). The tree owns the item from now on.
    COptionTreeItem* InsertItem(COptionTreeItem* otiItem, COptionTreeItem* otiParent = nullptr,
                                LPCTSTR label = nullptr);
    // Sends OTN_DELETINGITEM, deletes the item's children depth first,
    // unlinks and deletes it (after its OnDeleteItem). Null or the root:
    // the root is only emptied.
    void DeleteItem(COptionTreeItem* otiItem);
    // Empties the root and restarts the id counter at 1.
    void DeleteAllItems();
    COptionTreeItem* GetRootItem() { return &m_otiRoot; }
    const COptionTreeItem* GetRootItem() const { return &m_otiRoot; }

    // ---- Focus, selection, expansion ----
    void SetFocusedItem(COptionTreeItem* otiItem) { m_otiFocus = otiItem; }
    COptionTreeItem* GetFocusedItem() const { return m_otiFocus; }
    // Sets or clears the selected flag of the item (null: the root) and of
    // every item below it.
    void SetItemsSelected(COptionTreeItem* otiItem, BOOL bSelected);
    void ExpandAllItems();
    // Expands the item and everything below it and scrolls its row to the top.
    void ExpandAndScrollTo(COptionTreeItem* otiItem);
    // Expands the ancestors of an item that is not drawn, then scrolls the
    // least distance that shows its whole row.
    void EnsureVisible(COptionTreeItem* otiItem);
    // OnRefresh for the item (null: the root) and everything below it, then
    // UpdateScrollBars.
    void RefreshItems(COptionTreeItem* otiItem = nullptr);
    // Recomputes the list's scroll range and redraws.
    void UpdateScrollBars();
    // Moves the focus as the keys of the list do; returns TRUE when it moved.
    BOOL FocusPrevious();
    BOOL FocusNext();
    BOOL FocusFirst();
    BOOL FocusLast();

    // ---- Column ----
    // Keeps x at least 16s and, with a non-empty client area, at most the
    // client width - 16s; then redraws.
    void SetColumn(long lColumn);
    long GetColumn() const { return m_lColumn; }
    // Column = 16s + 2 x 5s + the widest label extent of the drawn items
    // with a value kind; FALSE (unchanged) when there is none.
    BOOL AutoSizeColumn();

    // ---- Hit tests (list client coordinates) ----
    int HitTest(const POINT& pt) const;
    COptionTreeItem* FindItem(const POINT& pt) const;

    // ---- Notifications ----
    // With OTS_NOTIFY, a notify window and a tree window: sends WM_NOTIFY
    // (control id, NMOPTIONTREE) and returns the answer; else 0.
    LRESULT Notify(UINT uNotifyCode, COptionTreeItem* otiItem);
    void SetNotify(BOOL bNotify, CWnd* pWnd);
    CWnd* GetNotify() const { return m_wndNotify; }

    // ---- State ----
    DWORD GetTreeOptions() const { return m_dwTreeOptions; }
    BOOL IsOption(DWORD option) const { return (m_dwTreeOptions & option) != 0; }
    BOOL IsTreeEnabled() const;
    long GetScrollOffset() const { return m_lScrollOffset; }
    // Scrolls to an offset (clamped to the range) and redraws.
    void SetScrollOffset(long offset);
    // Sum of the visible heights of the top-level items.
    long GetTotalHeight() const;
    // The list's client height + 1.
    long GetPageHeight() const;
    // The drawn rows in drawing order, and whether an item is one of them.
    COptionTreeItem* GetVisibleList() const { return m_otiVisibleList; }
    BOOL IsItemDrawn(const COptionTreeItem* otiItem) const;
    // Rebuilds the chain of drawn rows and their places without painting.
    void LayoutItems();
    COptionTreeList* GetListWnd() { return &m_otlList; }
    COptionTreeInfo* GetInfoWnd() { return &m_otInfo; }
    UINT GetNextItemID() const { return m_uLastUID; }

    // The fonts shared by all trees: "Tahoma" 8 points, normal and bold.
    static CFont* GetNormalFont();
    static CFont* GetBoldFont();
    // Distances designed for the standard screen, scaled for this one.
    static int ScaleX(int value);
    static int ScaleY(int value);
    // A font size in tenths of a point, scaled.
    static int ScaleFont(int value);

    // ---- Used by the list and the items ----
    void PaintList(CDC* pDC, const CRect& rcClient);
    void PaintInfo(CDC* pDC, const CRect& rcClient);
    void AddToVisibleList(COptionTreeItem* otiItem);
    void ClearVisibleList();
    // Pen and key handling of the list window.
    void ListLButtonDown(CPoint point);
    void ListKeyDown(UINT nChar);
    void ListVScroll(UINT nSBCode, UINT nPos);
    // End of a splitter drag at x.
    void EndSplitterDrag(int x);
    // Expands or collapses from the list (tap or key); FALSE when vetoed or
    // the item has no children.
    BOOL ToggleExpand(COptionTreeItem* otiItem, BOOL bExpand);
    // Calls OnMove for every item.
    void MoveAllItems();

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnEnable(BOOL bEnable) override;

private:
    friend class COptionTreeList;
    void Layout();
    void DeleteChildren(COptionTreeItem* otiItem);
    void UnlinkItem(COptionTreeItem* otiItem);
    void ForEachItem(COptionTreeItem* otiItem, void (*fn)(COptionTreeItem*, void*), void* ctx);
    // Moves the focus to otiNew as a key or tap does: deselects all,
    // selects it, sends OTN_FOCUSCHANGED when it changed, scrolls it into view.
    void MoveFocusTo(COptionTreeItem* otiNew);
    // After expanding or collapsing: drops the focus from an item that is no
    // longer drawn.
    void CheckFocusStillDrawn();
    long LayoutChain(COptionTreeItem* otiItem, CDC* pDC, int x, int y);
    void ClampScrollOffset();
    static void MakeFonts();
    static void DeleteFonts();

    DWORD m_dwTreeOptions = 0;
    COptionTreeInfo m_otInfo;
    COptionTreeItem m_otiRoot;
    COptionTreeItem* m_otiVisibleList = nullptr;
    COptionTreeItem* m_otiVisibleTail = nullptr;
    COptionTreeItem* m_otiFocus = nullptr;
    long m_lColumn = 0;
    long m_lScrollOffset = 0;
    COptionTreeList m_otlList;
    UINT m_uLastUID = 0;
    CWnd* m_wndNotify = nullptr;
    UINT m_uControlID = 0;
    BOOL m_bColumnPending = TRUE;
    BOOL m_bDeleting = FALSE;

    static CFont* s_pNormalFont;
    static CFont* s_pBoldFont;
    static int s_nTreeCount;
};
