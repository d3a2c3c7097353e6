// The option tree: the tree window, its list window and description pane,
// and the item base (see OptionTree.h).
#include "OptionTree.h"

#include "HiDpi.h"
#include "SysMetrics.h"
#include "VLBaseApp.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Shorthands for the scaled distances of the layout.
inline int SX(int v) { return COptionTree::ScaleX(v); }
inline int SY(int v) { return COptionTree::ScaleY(v); }

// The height of one scroll line, whatever the row heights.
int LineStep() { return SY(21); }

BOOL IsAllSpaces(const CString& text)
{
    for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] != L' ')
            return FALSE;
    return TRUE;
}

} // namespace

// ---- Registered messages -----------------------------------------------------------

UINT GetOptionTreeUpdateMessage()
{
    static const UINT id = ::RegisterWindowMessage(L"OptionTreeUpdate");
    return id;
}

UINT GetOptionTreeComboBoxUpdateMessage()
{
    static const UINT id = ::RegisterWindowMessage(L"OptionTreeComboBoxUpdate_Message");
    return id;
}

void PostOptionTreeUpdate(HWND hTree)
{
    if (hTree)
        ::PostMessage(hTree, GetOptionTreeUpdateMessage(), 0, 0);
}

void PostOptionTreeUpdate(CWnd* pTree)
{
    if (pTree)
        PostOptionTreeUpdate(pTree->GetSafeHwnd());
}

// ---- COptionTreeItem ------------------------------------------------------------------

COptionTreeItem::COptionTreeItem()
    : m_lItemHeight(SY(21)),
      m_crBackground(::GetSysColor(COLOR_WINDOW)),
      m_crText(::GetSysColor(COLOR_BTNTEXT)),
      m_crTopLevel(::GetSysColor(COLOR_BTNFACE)),
      m_crLabelText(::GetSysColor(COLOR_BTNTEXT)),
      m_crLabelBack(::GetSysColor(COLOR_WINDOW))
{
}

COptionTreeItem::~COptionTreeItem() = default;

void COptionTreeItem::DrawAttribute(CDC*, const RECT&) {}
void COptionTreeItem::OnActivate() {}
void COptionTreeItem::OnMove() {}
void COptionTreeItem::OnRefresh() {}
void COptionTreeItem::OnCommit() {}
void COptionTreeItem::OnDeleteItem() {}
void COptionTreeItem::OnDeSelect() {}
void COptionTreeItem::OnSelect() {}
void COptionTreeItem::OnExpand(BOOL) {}

void COptionTreeItem::Activate()
{
    m_bActivated = TRUE;
    m_bCommitted = FALSE;
    OnActivate();
}

void COptionTreeItem::CommitChanges()
{
    m_bActivated = FALSE;
    if (m_bCommitted)
        return;
    m_bCommitted = TRUE;
    if (m_otOption) {
        OnCommit();
        m_otOption->Notify(OTN_ITEMCOMMITTED, this);
        m_otOption->RefreshItems(this);
    }
}

void COptionTreeItem::Select(BOOL bSelect)
{
    m_bSelected = bSelect;
    if (bSelect)
        OnSelect();
    else
        OnDeSelect();
}

namespace {
void ExpandHookBelow(COptionTreeItem* item, BOOL bExpand)
{
    item->OnExpand(bExpand);
    for (COptionTreeItem* c = item->GetChild(); c; c = c->GetNextSibling())
        ExpandHookBelow(c, bExpand);
}
} // namespace

void COptionTreeItem::Expand(BOOL bExpand)
{
    m_bExpanded = bExpand;
    ExpandHookBelow(this, bExpand);
}

BOOL COptionTreeItem::IsRootLevel() const
{
    return m_otOption && m_otiParent == m_otOption->GetRootItem();
}

BOOL COptionTreeItem::IsTreeEnabled() const { return m_otOption && m_otOption->IsTreeEnabled(); }

COLORREF COptionTreeItem::ValueTextColour() const
{
    if (m_bReadOnly || !IsTreeEnabled())
        return ::GetSysColor(COLOR_GRAYTEXT);
    return m_crText;
}

int COptionTreeItem::GetVisibleHeight() const
{
    if (m_bHidden)
        return 0;
    int height = m_lItemHeight;
    if (m_bExpanded && !m_bNoChildren)
        for (const COptionTreeItem* c = m_otiChild; c; c = c->m_otiSibling)
            if (!c->m_bHidden)
                height += c->GetVisibleHeight();
    return height;
}

CString COptionTreeItem::FitLabel(CDC* pDC, const CString& text, int width)
{
    constexpr int kMargin = 1;
    if (pDC->GetTextExtent(text).cx + kMargin <= width)
        return text;
    const int dots = pDC->GetTextExtent(CString(L"...")).cx;
    // The longest prefix that fits beside the dots: the extent grows with
    // the prefix, so a binary search finds what removing characters one by
    // one from the end would.
    int lo = 0;                       // fits (the empty prefix always counts)
    int hi = text.GetLength() - 1;    // the whole text did not fit
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (pDC->GetTextExtent(text.Left(mid)).cx + dots + kMargin <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    return text.Left(lo) + L"...";
}

int COptionTreeItem::DrawItem(CDC* pDC, const RECT& rcClient, int x, int y)
{
    if (!m_otOption)
        return 0;
    COptionTree* tree = m_otOption;
    tree->AddToVisibleList(this);
    m_ptLocation = CPoint(x, y);

    const BOOL rootLevel = IsRootLevel();
    const BOOL enabled = tree->IsTreeEnabled();
    const int margin = SX(16);
    const int column = tree->GetColumn();
    const int top = y - tree->GetScrollOffset();
    const int bottom = top + m_lItemHeight;

    // Value area (where the kind's control sits), value fill and label.
    m_rcAttribute = CRect(column + SX(5), top, rcClient.right, bottom - 1);
    const CRect rcValueFill(column, top, rcClient.right - 2, bottom);
    CRect rcLabel(margin + x, top, rootLevel ? rcClient.right : column, bottom);

    // Background.
    if (rootLevel) {
        const COLORREF fill = (tree->IsOption(OTS_SHADETOPLEVEL) || !enabled) ? m_crTopLevel
                                                                                : ::GetSysColor(COLOR_WINDOW);
        pDC->FillSolidRect(CRect(margin, top, rcClient.right, bottom), fill);
    } else {
        pDC->FillSolidRect(rcValueFill, m_bReadOnly ? ::GetSysColor(COLOR_BTNFACE) : m_crBackground);
        pDC->FillSolidRect(rcLabel, m_crLabelBack);
    }

    // Expand box.
    const BOOL hasBox = m_otiChild && !m_bNoChildren;
    const int box = SX(9);
    m_rcExpand = CRect(margin / 2 - box / 2, top + SY(5), margin / 2 - box / 2 + box, top + SY(5) + SY(9));
    if (hasBox) {
        if (!rootLevel)
            pDC->FillSolidRect(m_rcExpand, ::GetSysColor(COLOR_WINDOW));
        CBrush frame(::GetSysColor(COLOR_BTNSHADOW));
        pDC->FrameRect(m_rcExpand, &frame);
        CPen black(PS_SOLID, 1, RGB(0, 0, 0));
        CPen* old = pDC->SelectObject(&black);
        const int midY = m_rcExpand.top + m_rcExpand.Height() / 2;
        const int midX = m_rcExpand.left + m_rcExpand.Width() / 2;
        pDC->MoveTo(m_rcExpand.left + 2, midY);
        pDC->LineTo(m_rcExpand.right - 2, midY);
        if (!m_bExpanded) {
            pDC->MoveTo(midX, m_rcExpand.top + 2);
            pDC->LineTo(midX, m_rcExpand.bottom - 2);
        }
        pDC->SelectObject(old);
    } else {
        m_rcExpand.SetRectEmpty();
    }

    // Label.
    m_rcLabelRect.SetRectEmpty();
    if (!m_strLabel.IsEmpty() && !IsAllSpaces(m_strLabel)) {
        CFont* font = (rootLevel || m_bBoldLabel) ? COptionTree::GetBoldFont() : COptionTree::GetNormalFont();
        CFont* oldFont = pDC->SelectObject(font);
        const CSize full = pDC->GetTextExtent(m_strLabel);
        CRect rcText = rcLabel;
        rcText.left += SX(5);
        const CString shown = FitLabel(pDC, m_strLabel, rcText.Width());
        const CSize extent = pDC->GetTextExtent(shown);
        COLORREF textColour = m_crLabelText;
        if (!enabled) {
            textColour = ::GetSysColor(COLOR_GRAYTEXT);
        } else if (tree->IsOption(OTS_HIGHLIGHTSELECTED) && m_bSelected) {
            const int barRight = std::min<int>(rcText.left + extent.cx + SX(5), rcLabel.right);
            pDC->FillSolidRect(CRect(margin, top, barRight, bottom - 1), ::GetSysColor(COLOR_HIGHLIGHT));
            textColour = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
        }
        pDC->SetBkMode(TRANSPARENT);
        pDC->SetTextColor(textColour);
        UINT format = DT_SINGLELINE | DT_NOPREFIX | DT_LEFT;
        if (m_bLabelAtTop) {
            rcText.top += SY(5);
            format |= DT_TOP;
        } else {
            format |= DT_VCENTER;
        }
        pDC->DrawText(shown, rcText, format);
        pDC->SelectObject(oldFont);
        m_lLabelExtent = full.cx + x;
        m_lLabelHeight = full.cy;
        m_rcLabelRect = CRect(rcText.left, rcText.top, rcText.left + extent.cx, rcText.bottom);
    }

    // Grid.
    {
        CPen shadow(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
        CPen* old = pDC->SelectObject(&shadow);
        pDC->MoveTo(margin, bottom - 1);
        pDC->LineTo(rcClient.right, bottom - 1);
        if (rootLevel) {
            pDC->MoveTo(margin, top);
            pDC->LineTo(rcClient.right, top);
        }
        pDC->MoveTo(margin, top);
        pDC->LineTo(margin, bottom);
        if (!rootLevel && !m_bBoldLabel) {
            pDC->MoveTo(column, top);
            pDC->LineTo(column, bottom);
        }
        pDC->SelectObject(old);
    }

    // Value.
    if (ShowsValue()) {
        const int saved = pDC->SaveDC();
        pDC->IntersectClipRect(m_rcAttribute);
        DrawAttribute(pDC, m_rcAttribute);
        pDC->RestoreDC(saved);
    }

    // Children.
    int height = m_lItemHeight;
    if (m_otiChild && m_bExpanded && !m_bNoChildren) {
        const int childX = rootLevel ? x : x + margin;
        for (COptionTreeItem* c = m_otiChild; c; c = c->m_otiSibling)
            if (!c->m_bHidden)
                height += c->DrawItem(pDC, rcClient, childX, y + height);
    }
    return height;
}

// ---- COptionTreeList --------------------------------------------------------------------

COptionTreeList::COptionTreeList() = default;
COptionTreeList::~COptionTreeList() = default;

BOOL COptionTreeList::OnEraseBkgnd(CDC*) { return TRUE; }

BOOL COptionTreeList::CreateScrollBar()
{
    if (!m_wndScroll.Create(WS_CHILD | SBS_VERT, CRect(0, 0, 0, 0), this, 1))
        return FALSE;
    // Hidden explicitly, so that showing the tree does not show it too.
    m_wndScroll.ShowWindow(SW_HIDE);
    return TRUE;
}

void COptionTreeList::GetRowsRect(CRect& rc) const
{
    rc.SetRectEmpty();
    if (!GetSafeHwnd())
        return;
    GetClientRect(&rc);
    if (m_bScrollShown)
        rc.right = std::max<LONG>(rc.left, rc.right - ::GetSystemMetrics(SM_CXVSCROLL));
}

void COptionTreeList::PlaceScrollBar()
{
    if (!m_wndScroll.GetSafeHwnd())
        return;
    CRect rc;
    GetClientRect(&rc);
    const int width = ::GetSystemMetrics(SM_CXVSCROLL);
    m_wndScroll.MoveWindow(std::max<int>(0, rc.right - width), 0, std::min<int>(width, rc.Width()), rc.Height());
}

void COptionTreeList::SetScrollState(long total, long page, long pos)
{
    if (!m_wndScroll.GetSafeHwnd())
        return;
    const BOOL show = total >= page && page > 1;
    if (show != m_bScrollShown) {
        m_bScrollShown = show;
        PlaceScrollBar();
        m_wndScroll.ShowWindow(show ? SW_SHOW : SW_HIDE);
    }
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    si.nMax = total;
    si.nPage = static_cast<UINT>(page);
    si.nPos = pos;
    m_wndScroll.SetScrollInfo(&si, TRUE);
}

void COptionTreeList::OnPaint()
{
    CPaintDC dc(this);
    if (!m_otOption)
        return;
    CRect rc;
    GetRowsRect(rc);
    if (rc.IsRectEmpty())
        return;
    // Painted off-screen and copied in one transfer.
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, rc.Width(), rc.Height());
    CBitmap* old = mem.SelectObject(&bitmap);
    m_otOption->PaintList(&mem, rc);
    if (m_bDragging) {
        // The drag bar: a 4-pixel 50% checker inverted over the list.
        static const WORD pattern[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
        CBitmap patternBitmap;
        patternBitmap.CreateBitmap(8, 8, 1, 1, pattern);
        CBrush brush;
        brush.CreatePatternBrush(&patternBitmap);
        CBrush* oldBrush = mem.SelectObject(&brush);
        mem.PatBlt(m_lDragX - SX(5) / 2, 0, 4, rc.Height(), PATINVERT);
        mem.SelectObject(oldBrush);
    }
    dc.BitBlt(0, 0, rc.Width(), rc.Height(), &mem, 0, 0, SRCCOPY);
    mem.SelectObject(old);
}

void COptionTreeList::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    PlaceScrollBar();
    if (m_otOption && cx > 0 && cy > 0) {
        m_otOption->UpdateScrollBars();
        m_otOption->MoveAllItems();
    }
}

void COptionTreeList::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    if (m_otOption)
        m_otOption->ListVScroll(nSBCode, nPos);
}

BOOL COptionTreeList::OnMouseWheel(UINT, short zDelta, CPoint)
{
    if (!m_otOption)
        return FALSE;
    const int lines = zDelta / WHEEL_DELTA;
    for (int i = 0; i < std::abs(lines); ++i)
        m_otOption->ListVScroll(lines > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
    return TRUE;
}

void COptionTreeList::OnLButtonDown(UINT, CPoint point)
{
    if (!m_otOption || !m_otOption->IsTreeEnabled())
        return;
    SetFocus();
    if (m_otOption->HitTest(point) == OTHT_SPLITTER) {
        if (m_otOption->Notify(OTN_SPLITTERDRAG, nullptr))
            return;
        m_bDragging = TRUE;
        m_lDragX = m_otOption->GetColumn();
        SetCapture();
        Invalidate(FALSE);
        return;
    }
    m_otOption->ListLButtonDown(point);
}

void COptionTreeList::OnMouseMove(UINT, CPoint point)
{
    if (!m_bDragging)
        return;
    m_lDragX = point.x;
    Invalidate(FALSE);
}

void COptionTreeList::OnLButtonUp(UINT, CPoint point)
{
    if (!m_bDragging)
        return;
    m_bDragging = FALSE;
    m_lDragX = -1;
    if (GetCapture() == this)
        ::ReleaseCapture();
    if (m_otOption)
        m_otOption->EndSplitterDrag(point.x);
}

void COptionTreeList::OnCaptureChanged(CWnd* pWnd)
{
    if (m_bDragging && pWnd != this) {
        m_bDragging = FALSE;
        m_lDragX = -1;
        Invalidate(FALSE);
    }
    CWnd::OnCaptureChanged(pWnd);
}

void COptionTreeList::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (m_otOption && m_otOption->IsTreeEnabled()) {
        switch (nChar) {
        case VK_TAB:
        case VK_RETURN:
        case VK_HOME:
        case VK_END:
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
            m_otOption->ListKeyDown(nChar);
            return;
        default:
            break;
        }
    }
    CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

UINT COptionTreeList::OnGetDlgCode() { return DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTALLKEYS; }

// ---- COptionTreeInfo ----------------------------------------------------------------------

COptionTreeInfo::COptionTreeInfo() = default;
COptionTreeInfo::~COptionTreeInfo() = default;

BOOL COptionTreeInfo::CreatePane(const RECT& rect, CWnd* pParent, UINT nID)
{
    // A plain child window in the role of a static control, painted here.
    return CWnd::Create(L"OptionTreeInfo", L"", WS_CHILD, rect, pParent, nID);
}

BOOL COptionTreeInfo::OnEraseBkgnd(CDC*) { return TRUE; }

void COptionTreeInfo::OnPaint()
{
    CPaintDC dc(this);
    if (!m_otOption)
        return;
    CRect rc;
    GetClientRect(&rc);
    if (rc.IsRectEmpty())
        return;
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, rc.Width(), rc.Height());
    CBitmap* old = mem.SelectObject(&bitmap);
    m_otOption->PaintInfo(&mem, rc);
    dc.BitBlt(0, 0, rc.Width(), rc.Height(), &mem, 0, 0, SRCCOPY);
    mem.SelectObject(old);
}

// ---- COptionTree ------------------------------------------------------------------------------

CFont* COptionTree::s_pNormalFont = nullptr;
CFont* COptionTree::s_pBoldFont = nullptr;
int COptionTree::s_nTreeCount = 0;

namespace {
// The application's display scaling; the standard screen without one.
CHiDpi CurrentScaling()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? *app->GetHiDpi() : CHiDpi();
}
} // namespace

int COptionTree::ScaleX(int value) { return CurrentScaling().ScaleX(value); }
int COptionTree::ScaleY(int value) { return CurrentScaling().ScaleY(value); }
int COptionTree::ScaleFont(int value) { return CurrentScaling().ScaleY2(value); }

void COptionTree::MakeFonts()
{
    if (!s_pNormalFont)
        s_pNormalFont = new CFont;
    if (!s_pBoldFont)
        s_pBoldFont = new CFont;
    // Re-made in place, so that controls holding the objects keep valid ones.
    s_pNormalFont->DeleteObject();
    s_pBoldFont->DeleteObject();
    s_pNormalFont->CreatePointFont(ScaleFont(80), L"Tahoma");
    LOGFONT lf;
    s_pNormalFont->GetLogFont(&lf);
    lf.lfWeight = FW_BOLD;
    s_pBoldFont->CreateFontIndirect(&lf);
}

void COptionTree::DeleteFonts()
{
    delete s_pNormalFont;
    delete s_pBoldFont;
    s_pNormalFont = nullptr;
    s_pBoldFont = nullptr;
}

CFont* COptionTree::GetNormalFont()
{
    if (!s_pNormalFont || !s_pNormalFont->GetSafeHandle())
        MakeFonts();
    return s_pNormalFont;
}

CFont* COptionTree::GetBoldFont()
{
    if (!s_pBoldFont || !s_pBoldFont->GetSafeHandle())
        MakeFonts();
    return s_pBoldFont;
}

COptionTree::COptionTree()
    : m_lColumn(SX(160))
{
    ++s_nTreeCount;
    m_otiRoot.SetOptionsOwner(this);
    m_otInfo.SetOptionsOwner(this);
    m_otlList.SetOptionsOwner(this);
}

COptionTree::~COptionTree()
{
    m_bDeleting = TRUE;
    DeleteAllItems();
    if (--s_nTreeCount == 0)
        DeleteFonts();
    if (m_otlList.GetSafeHwnd())
        m_otlList.DestroyWindow();
    if (m_otInfo.GetSafeHwnd())
        m_otInfo.DestroyWindow();
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL COptionTree::Create(DWORD dwStyle, const RECT& rcRect, CWnd* pParentWnd, DWORD dwTreeOptions, UINT nID)
{
    m_dwTreeOptions = dwTreeOptions;
    m_uControlID = nID;
    if (!CWnd::Create(L"OptionTree", L"", dwStyle | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, rcRect, pParentWnd, nID))
        return FALSE;
    const CRect none(0, 0, 0, 0);
    if (!m_otInfo.CreatePane(none, this, OTC_DESCRIPTIONPANE)
        || !m_otlList.CWnd::Create(L"OptionTreeList", L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL, none, this,
                                   OTC_LIST)
        || !m_otlList.CreateScrollBar()) {
        DestroyWindow();
        return FALSE;
    }
    Layout();
    return TRUE;
}

void COptionTree::Layout()
{
    if (!GetSafeHwnd() || !m_otlList.GetSafeHwnd())
        return;
    CRect rc;
    GetClientRect(&rc);
    if (rc.Width() < 1 || rc.Height() < 1)
        return;
    if (IsOption(OTS_DESCRIPTIONPANE)) {
        const int pane = SY(50);
        m_otInfo.MoveWindow(0, rc.Height() - pane, rc.Width(), pane);
        m_otInfo.ShowWindow(SW_SHOW);
        m_otlList.MoveWindow(0, 0, rc.Width(), rc.Height() - pane);
    } else {
        m_otInfo.ShowWindow(SW_HIDE);
        m_otlList.MoveWindow(0, 0, rc.Width(), rc.Height());
    }
}

void COptionTree::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    if (cx < 1 || cy < 1)
        return;
    Layout();
    if (m_bColumnPending) {
        LayoutItems();
        if (AutoSizeColumn())
            m_bColumnPending = FALSE;
    }
}

BOOL COptionTree::OnEraseBkgnd(CDC*) { return TRUE; }

void COptionTree::OnPaint()
{
    // The list and the pane cover the tree; nothing of its own to draw.
    CPaintDC dc(this);
}

void COptionTree::OnEnable(BOOL bEnable)
{
    CWnd::OnEnable(bEnable);
    if (m_otlList.GetSafeHwnd())
        m_otlList.Invalidate(FALSE);
    if (m_otInfo.GetSafeHwnd())
        m_otInfo.Invalidate(FALSE);
}

LRESULT COptionTree::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == GetOptionTreeUpdateMessage()) {
        m_otlList.Invalidate(FALSE);
        LayoutItems();
        AutoSizeColumn();
        m_bColumnPending = FALSE;
        Invalidate(FALSE);
        UpdateWindow();
        ShowWindow(SW_SHOW);
        return 0;
    }
    if (message == WM_SYSCOLORCHANGE) {
        MakeFonts();
        if (m_otlList.GetSafeHwnd())
            m_otlList.Invalidate(FALSE);
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

BOOL COptionTree::IsTreeEnabled() const { return GetSafeHwnd() && IsWindowEnabled(); }

// ---- Items ----

COptionTreeItem* COptionTree::InsertItem(COptionTreeItem* otiItem, COptionTreeItem* otiParent, LPCTSTR label)
{
    if (!otiItem)
        return nullptr;
    if (!otiParent)
        otiParent = &m_otiRoot;
    if (!otiParent->GetChild()) {
        otiParent->SetChild(otiItem);
    } else {
        COptionTreeItem* last = otiParent->GetChild();
        while (last->GetNextSibling())
            last = last->GetNextSibling();
        last->SetNextSibling(otiItem);
    }
    otiItem->SetNextSibling(nullptr);
    otiItem->SetCtrlID(++m_uLastUID);
    otiItem->SetParentItem(otiParent);
    otiItem->SetOptionsOwner(this);
    if (label)
        otiItem->SetLabelText(label);
    Notify(OTN_ITEMINSERTED, otiItem);
    UpdateScrollBars();
    return otiItem;
}

void COptionTree::DeleteChildren(COptionTreeItem* otiItem)
{
    COptionTreeItem* child = otiItem->GetChild();
    while (child) {
        COptionTreeItem* next = child->GetNextSibling();
        DeleteItem(child);
        child = next;
    }
}

void COptionTree::UnlinkItem(COptionTreeItem* otiItem)
{
    COptionTreeItem* parent = otiItem->GetParentItem();
    if (!parent)
        return;
    if (parent->GetChild() == otiItem) {
        parent->SetChild(otiItem->GetNextSibling());
    } else {
        for (COptionTreeItem* c = parent->GetChild(); c; c = c->GetNextSibling())
            if (c->GetNextSibling() == otiItem) {
                c->SetNextSibling(otiItem->GetNextSibling());
                break;
            }
    }
    otiItem->SetNextSibling(nullptr);
    otiItem->SetParentItem(nullptr);
}

void COptionTree::DeleteItem(COptionTreeItem* otiItem)
{
    if (!otiItem || otiItem == &m_otiRoot) {
        DeleteChildren(&m_otiRoot);
        m_otiVisibleList = m_otiVisibleTail = nullptr;
        m_otiFocus = nullptr;
        if (!m_bDeleting)
            UpdateScrollBars();
        return;
    }
    Notify(OTN_DELETINGITEM, otiItem);
    DeleteChildren(otiItem);
    UnlinkItem(otiItem);
    if (m_otiFocus == otiItem)
        m_otiFocus = nullptr;
    // The chain of drawn rows is rebuilt before it is used again.
    m_otiVisibleList = m_otiVisibleTail = nullptr;
    otiItem->OnDeleteItem();
    delete otiItem;
    if (!m_bDeleting)
        UpdateScrollBars();
}

void COptionTree::DeleteAllItems()
{
    DeleteItem(nullptr);
    m_uLastUID = 1;
}

// ---- Walks ----

void COptionTree::ForEachItem(COptionTreeItem* otiItem, void (*fn)(COptionTreeItem*, void*), void* ctx)
{
    fn(otiItem, ctx);
    for (COptionTreeItem* c = otiItem->GetChild(); c; c = c->GetNextSibling())
        ForEachItem(c, fn, ctx);
}

void COptionTree::SetItemsSelected(COptionTreeItem* otiItem, BOOL bSelected)
{
    ForEachItem(otiItem ? otiItem : &m_otiRoot,
                [](COptionTreeItem* item, void* on) {
                    if (item->GetOptionsOwner() && item != item->GetOptionsOwner()->GetRootItem())
                        item->Select(*static_cast<BOOL*>(on));
                },
                &bSelected);
}

void COptionTree::ExpandAllItems()
{
    ForEachItem(&m_otiRoot, [](COptionTreeItem* item, void*) { item->Expand(TRUE); }, nullptr);
    UpdateScrollBars();
}

void COptionTree::ExpandAndScrollTo(COptionTreeItem* otiItem)
{
    if (!otiItem)
        return;
    ForEachItem(otiItem, [](COptionTreeItem* item, void*) { item->Expand(TRUE); }, nullptr);
    UpdateScrollBars();
    if (IsItemDrawn(otiItem))
        SetScrollOffset(otiItem->GetLocation().y);
}

void COptionTree::EnsureVisible(COptionTreeItem* otiItem)
{
    if (!otiItem || otiItem == &m_otiRoot)
        return;
    if (!IsItemDrawn(otiItem)) {
        for (COptionTreeItem* p = otiItem->GetParentItem(); p && p != &m_otiRoot; p = p->GetParentItem())
            if (!p->IsExpanded())
                p->Expand(TRUE);
        UpdateScrollBars();
        if (!IsItemDrawn(otiItem))
            return;
    }
    CRect rc;
    if (m_otlList.GetSafeHwnd())
        m_otlList.GetRowsRect(rc);
    const long top = otiItem->GetLocation().y;
    const long bottom = top + otiItem->GetHeight();
    long offset = m_lScrollOffset;
    if (top < offset)
        offset = top;
    else if (bottom > offset + rc.Height())
        offset = bottom - rc.Height();
    if (offset != m_lScrollOffset) {
        m_lScrollOffset = std::max(0L, offset);
        UpdateScrollBars();
    }
}

void COptionTree::RefreshItems(COptionTreeItem* otiItem)
{
    ForEachItem(otiItem ? otiItem : &m_otiRoot, [](COptionTreeItem* item, void*) { item->OnRefresh(); }, nullptr);
    UpdateScrollBars();
}

void COptionTree::MoveAllItems()
{
    LayoutItems();
    ForEachItem(&m_otiRoot, [](COptionTreeItem* item, void*) { item->OnMove(); }, nullptr);
}

// ---- Layout of the rows ----

void COptionTree::AddToVisibleList(COptionTreeItem* otiItem)
{
    otiItem->SetNextVisible(nullptr);
    if (!m_otiVisibleList)
        m_otiVisibleList = otiItem;
    else
        m_otiVisibleTail->SetNextVisible(otiItem);
    m_otiVisibleTail = otiItem;
}

void COptionTree::ClearVisibleList()
{
    m_otiVisibleList = m_otiVisibleTail = nullptr;
}

BOOL COptionTree::IsItemDrawn(const COptionTreeItem* otiItem) const
{
    for (const COptionTreeItem* v = m_otiVisibleList; v; v = v->GetNextVisible())
        if (v == otiItem)
            return TRUE;
    return FALSE;
}

long COptionTree::LayoutChain(COptionTreeItem* item, CDC* pDC, int x, int y)
{
    AddToVisibleList(item);
    item->SetLocation(x, y);
    const int margin = SX(16);
    const int top = y - m_lScrollOffset;
    const int bottom = top + item->GetHeight();
    CRect rcClient;
    m_otlList.GetRowsRect(rcClient);
    item->SetAttributeRect(CRect(m_lColumn + SX(5), top, rcClient.right, bottom - 1));
    const int box = SX(9);
    if (item->GetChild() && !item->GetNoChildren())
        item->SetExpandRect(CRect(margin / 2 - box / 2, top + SY(5), margin / 2 - box / 2 + box, top + SY(5) + SY(9)));
    else
        item->SetExpandRect(CRect());
    const CString label = item->GetLabelText();
    if (pDC && !label.IsEmpty() && !IsAllSpaces(label)) {
        CFont* font = (item->IsRootLevel() || item->GetBoldLabel()) ? GetBoldFont() : GetNormalFont();
        CFont* old = pDC->SelectObject(font);
        const CSize size = pDC->GetTextExtent(label);
        pDC->SelectObject(old);
        item->SetLabelExtent(size.cx + x, size.cy);
    }
    long height = item->GetHeight();
    if (item->GetChild() && item->IsExpanded() && !item->GetNoChildren()) {
        const int childX = item->IsRootLevel() ? x : x + margin;
        for (COptionTreeItem* c = item->GetChild(); c; c = c->GetNextSibling())
            if (!c->IsHidden())
                height += LayoutChain(c, pDC, childX, y + height);
    }
    return height;
}

void COptionTree::LayoutItems()
{
    ClearVisibleList();
    CClientDC measure(nullptr);
    int y = 0;
    for (COptionTreeItem* c = m_otiRoot.GetChild(); c; c = c->GetNextSibling())
        if (!c->IsHidden())
            y += LayoutChain(c, &measure, 0, y);
}

void COptionTree::PaintList(CDC* pDC, const CRect& rcClient)
{
    // Size the label column once, from the labels, as soon as it can be.
    if (m_bColumnPending) {
        LayoutItems();
        if (AutoSizeColumn())
            m_bColumnPending = FALSE;
    }
    ClearVisibleList();
    ForEachItem(&m_otiRoot, [](COptionTreeItem* item, void*) { item->SetLabelRect(CRect()); }, nullptr);

    const BOOL enabled = IsTreeEnabled();
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    const COLORREF window = ::GetSysColor(COLOR_WINDOW);
    pDC->FillSolidRect(rcClient, face);
    CRect inner = rcClient;
    inner.DeflateRect(2, 2);
    pDC->FillSolidRect(inner, enabled ? window : face);
    const int margin = SX(16);
    pDC->FillSolidRect(CRect(rcClient.left, rcClient.top, margin, rcClient.bottom),
                       (IsOption(OTS_SHADEMARGIN) || !enabled) ? face : window);

    const int saved = pDC->SaveDC();
    pDC->IntersectClipRect(rcClient);
    int y = 0;
    for (COptionTreeItem* c = m_otiRoot.GetChild(); c; c = c->GetNextSibling())
        if (!c->IsHidden())
            y += c->DrawItem(pDC, rcClient, 0, y);
    pDC->RestoreDC(saved);

    CPen shadow(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
    CPen* old = pDC->SelectObject(&shadow);
    pDC->MoveTo(margin, rcClient.top);
    pDC->LineTo(margin, rcClient.bottom);
    pDC->SelectObject(old);
    CRect edge = rcClient;
    pDC->DrawEdge(&edge, EDGE_SUNKEN, BF_RECT);
}

void COptionTree::PaintInfo(CDC* pDC, const CRect& rcClient)
{
    const BOOL enabled = IsTreeEnabled();
    pDC->FillSolidRect(rcClient, ::GetSysColor(COLOR_BTNFACE));
    CRect rc = rcClient;
    pDC->DrawEdge(&rc, EDGE_SUNKEN, BF_RECT);
    rc.DeflateRect(4, 4);

    CString title;
    CString text;
    if (m_otiFocus) {
        title = m_otiFocus->GetLabelText();
        text = m_otiFocus->GetInfoText();
    } else if (IsOption(OTS_DEFAULTINFOTEXT)) {
        title = L"No Item Selected";
        text = L"Select an item to see its description.";
    } else {
        return;
    }
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(::GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    CFont* old = pDC->SelectObject(GetBoldFont());
    CRect rcTitle = rc;
    const int titleHeight = pDC->DrawText(title, rcTitle, DT_SINGLELINE | DT_NOPREFIX | DT_LEFT | DT_TOP);
    pDC->SelectObject(GetNormalFont());
    CRect rcText = rc;
    rcText.top += titleHeight;
    pDC->DrawText(text, rcText, DT_WORDBREAK | DT_NOPREFIX | DT_LEFT | DT_TOP);
    pDC->SelectObject(old);
}

// ---- Scrolling ----

long COptionTree::GetTotalHeight() const
{
    long total = 0;
    for (const COptionTreeItem* c = m_otiRoot.GetChild(); c; c = c->GetNextSibling())
        if (!c->IsHidden())
            total += c->GetVisibleHeight();
    return total;
}

long COptionTree::GetPageHeight() const
{
    CRect rc;
    if (m_otlList.GetSafeHwnd())
        m_otlList.GetRowsRect(rc);
    return rc.Height() + 1;
}

void COptionTree::ClampScrollOffset()
{
    const long maxOffset = GetTotalHeight() - GetPageHeight();
    m_lScrollOffset = std::max(0L, std::min(m_lScrollOffset, maxOffset));
}

void COptionTree::UpdateScrollBars()
{
    const long total = GetTotalHeight();
    const long page = GetPageHeight();
    ClampScrollOffset();
    if (m_otlList.GetSafeHwnd()) {
        m_otlList.SetScrollState(total, page, m_lScrollOffset);
        m_otlList.Invalidate(FALSE);
    }
    LayoutItems();
}

void COptionTree::SetScrollOffset(long offset)
{
    m_lScrollOffset = offset;
    ClampScrollOffset();
    UpdateScrollBars();
}

void COptionTree::ListVScroll(UINT nSBCode, UINT nPos)
{
    long offset = m_lScrollOffset;
    const long page = GetPageHeight();
    switch (nSBCode) {
    case SB_LINEUP: offset -= LineStep(); break;
    case SB_LINEDOWN: offset += LineStep(); break;
    case SB_PAGEUP: offset -= page; break;
    case SB_PAGEDOWN: offset += page; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: offset = static_cast<long>(nPos); break;
    case SB_TOP: offset = 0; break;
    case SB_BOTTOM: offset = GetTotalHeight(); break;
    default: return;
    }
    SetScrollOffset(offset);
}

// ---- Column ----

void COptionTree::SetColumn(long lColumn)
{
    const long minimum = SX(16);
    if (lColumn < minimum)
        lColumn = minimum;
    CRect rc;
    if (GetSafeHwnd())
        GetClientRect(&rc);
    if (!rc.IsRectEmpty() && lColumn > rc.Width() - minimum)
        lColumn = rc.Width() - minimum;
    m_lColumn = lColumn;
    LayoutItems();
    if (m_otlList.GetSafeHwnd())
        m_otlList.Invalidate(FALSE);
}

BOOL COptionTree::AutoSizeColumn()
{
    long widest = 0;
    for (COptionTreeItem* v = m_otiVisibleList; v; v = v->GetNextVisible())
        if (v->GetItemType() != OTIT_PLAIN)
            widest = std::max(widest, v->GetLabelExtent());
    if (widest < 1)
        return FALSE;
    SetColumn(SX(16) + 2 * SX(5) + widest);
    return TRUE;
}

void COptionTree::EndSplitterDrag(int x)
{
    CRect rc;
    m_otlList.GetRowsRect(rc);
    const int low = SX(16) + SX(25);
    const int high = rc.right - SX(25);
    x = std::max(low, std::min(x, high));
    SetColumn(x);
    MoveAllItems();
    m_otlList.Invalidate(FALSE);
}

// ---- Hit tests ----

COptionTreeItem* COptionTree::FindItem(const POINT& pt) const
{
    const long y = pt.y + m_lScrollOffset;
    for (COptionTreeItem* v = m_otiVisibleList; v; v = v->GetNextVisible()) {
        const long top = v->GetLocation().y;
        if (y >= top && y < top + v->GetHeight())
            return v;
    }
    return nullptr;
}

int COptionTree::HitTest(const POINT& pt) const
{
    const COptionTreeItem* item = FindItem(pt);
    if (!item)
        return OTHT_NOWHERE;
    if (item->ShowsValue()) {
        if (pt.x >= m_lColumn - SX(5) && pt.x <= m_lColumn + SX(5))
            return OTHT_SPLITTER;
        if (pt.x > m_lColumn + SX(5))
            return OTHT_VALUE;
    }
    if (item->GetChild() && !item->GetNoChildren() && item->GetExpandRect().PtInRect(pt))
        return OTHT_EXPANDBOX;
    return OTHT_LABEL;
}

// ---- Notifications ----

LRESULT COptionTree::Notify(UINT uNotifyCode, COptionTreeItem* otiItem)
{
    if (!IsOption(OTS_NOTIFY) || !m_wndNotify || !::IsWindow(m_wndNotify->GetSafeHwnd()) || !::IsWindow(m_hWnd))
        return 0;
    NMOPTIONTREE nm;
    nm.hdr.hwndFrom = m_hWnd;
    nm.hdr.idFrom = m_uControlID;
    nm.hdr.code = uNotifyCode;
    nm.otiItem = otiItem;
    return m_wndNotify->SendMessage(WM_NOTIFY, m_uControlID, reinterpret_cast<LPARAM>(&nm));
}

void COptionTree::SetNotify(BOOL bNotify, CWnd* pWnd)
{
    if (bNotify)
        m_dwTreeOptions |= OTS_NOTIFY;
    else
        m_dwTreeOptions &= ~static_cast<DWORD>(OTS_NOTIFY);
    m_wndNotify = pWnd;
    Layout();
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

// ---- Focus moves ----

void COptionTree::MoveFocusTo(COptionTreeItem* otiNew)
{
    SetItemsSelected(nullptr, FALSE);
    if (otiNew)
        otiNew->Select(TRUE);
    if (otiNew != m_otiFocus) {
        m_otiFocus = otiNew;
        Notify(OTN_FOCUSCHANGED, otiNew);
    }
    if (otiNew)
        EnsureVisible(otiNew);
    if (m_otlList.GetSafeHwnd())
        m_otlList.Invalidate(FALSE);
    if (m_otInfo.GetSafeHwnd())
        m_otInfo.Invalidate(FALSE);
}

BOOL COptionTree::FocusFirst()
{
    if (!m_otiVisibleList)
        return FALSE;
    MoveFocusTo(m_otiVisibleList);
    return TRUE;
}

BOOL COptionTree::FocusLast()
{
    if (!m_otiVisibleTail)
        return FALSE;
    MoveFocusTo(m_otiVisibleTail);
    return TRUE;
}

BOOL COptionTree::FocusPrevious()
{
    if (!m_otiFocus)
        return FocusLast();
    COptionTreeItem* previous = nullptr;
    for (COptionTreeItem* v = m_otiVisibleList; v && v != m_otiFocus; v = v->GetNextVisible())
        previous = v;
    if (!previous || !IsItemDrawn(m_otiFocus))
        return FALSE;
    MoveFocusTo(previous);
    return TRUE;
}

BOOL COptionTree::FocusNext()
{
    if (!m_otiFocus)
        return FocusFirst();
    if (!IsItemDrawn(m_otiFocus))
        return FALSE;
    for (COptionTreeItem* v = m_otiFocus->GetNextVisible(); v; v = v->GetNextVisible())
        if (v->GetItemType() != OTIT_PLAIN && !v->IsReadOnly()) {
            MoveFocusTo(v);
            return TRUE;
        }
    return FALSE;
}

void COptionTree::CheckFocusStillDrawn()
{
    LayoutItems();
    if (m_otiFocus && !IsItemDrawn(m_otiFocus)) {
        m_otiFocus->Select(FALSE);
        m_otiFocus = nullptr;
        Notify(OTN_FOCUSCHANGED, nullptr);
    }
}

BOOL COptionTree::ToggleExpand(COptionTreeItem* otiItem, BOOL bExpand)
{
    if (!otiItem || !otiItem->GetChild())
        return FALSE;
    if (Notify(OTN_EXPANDING, otiItem))
        return FALSE;
    otiItem->Expand(bExpand);
    UpdateScrollBars();
    CheckFocusStillDrawn();
    if (m_otlList.GetSafeHwnd())
        m_otlList.Invalidate(FALSE);
    return TRUE;
}

void COptionTree::ListLButtonDown(CPoint point)
{
    const int hit = HitTest(point);
    COptionTreeItem* item = FindItem(point);
    if (hit == OTHT_LABEL || hit == OTHT_EXPANDBOX) {
        // A tap on a label or box expands or collapses; on the label of an
        // item without children it does nothing.
        if (item && item->GetChild() && ToggleExpand(item, !item->IsExpanded()))
            AutoSizeColumn();
        return;
    }
    if (hit == OTHT_SPLITTER)
        return;   // the list starts the drag
    SetItemsSelected(nullptr, FALSE);
    if (item) {
        item->Select(TRUE);
        Notify(OTN_ITEMTAPPED, item);
        if (item != m_otiFocus) {
            m_otiFocus = item;
            Notify(OTN_FOCUSCHANGED, item);
        }
        if (hit == OTHT_VALUE && item->ShowsValue() && !Notify(OTN_ACTIVATING, item) && !item->IsReadOnly()) {
            item->Activate();
            item->OnValueTapped();
        }
    } else {
        m_otiFocus = nullptr;
        Notify(OTN_FOCUSCHANGED, nullptr);
    }
    if (m_otlList.GetSafeHwnd())
        m_otlList.Invalidate(FALSE);
    if (m_otInfo.GetSafeHwnd())
        m_otInfo.Invalidate(FALSE);
}

void COptionTree::ListKeyDown(UINT nChar)
{
    // An item that may be edited from the keys: a row with a value that is
    // not read-only.
    auto editable = [this](COptionTreeItem* item) { return item && item != &m_otiRoot && !item->IsRootLevel() && !item->IsReadOnly(); };
    // Up and Down carry an activated edit on to the newly focused row; when
    // that row cannot be edited the list takes the keyboard focus, so that
    // the control left behind commits and hides.
    auto moveCarrying = [this, editable](BOOL down) {
        COptionTreeItem* before = m_otiFocus;
        const BOOL wasActive = before && before->IsActivated();
        const BOOL moved = down ? FocusNext() : FocusPrevious();
        if (!moved || !wasActive)
            return;
        if (editable(m_otiFocus))
            m_otiFocus->Activate();
        else if (m_otlList.GetSafeHwnd())
            m_otlList.SetFocus();
    };

    switch (nChar) {
    case VK_TAB: {
        COptionTreeItem* before = m_otiFocus;
        const BOOL wasActive = before && before->IsActivated();
        if (m_otiFocus && !m_otiFocus->IsRootLevel()) {
            if (::GetKeyState(VK_SHIFT) < 0)
                FocusPrevious();
            else
                FocusNext();
        }
        if (editable(m_otiFocus))
            m_otiFocus->Activate();
        else if (wasActive && m_otiFocus != before && m_otlList.GetSafeHwnd())
            m_otlList.SetFocus();
        break;
    }
    case VK_RETURN:
        if (editable(m_otiFocus))
            m_otiFocus->Activate();
        break;
    case VK_HOME: FocusFirst(); break;
    case VK_END: FocusLast(); break;
    case VK_LEFT:
    case VK_RIGHT: {
        if (!m_otiFocus)
            break;
        COptionTreeItem* item = m_otiFocus;
        const BOOL expand = nChar == VK_RIGHT;
        const BOOL vetoed = Notify(OTN_EXPANDING, item) != 0;
        if (!vetoed && item->GetChild() && item->IsExpanded() != expand) {
            item->Expand(expand);
            UpdateScrollBars();
            CheckFocusStillDrawn();
            if (m_otlList.GetSafeHwnd())
                m_otlList.Invalidate(FALSE);
        } else {
            moveCarrying(expand);
        }
        break;
    }
    case VK_UP: moveCarrying(FALSE); break;
    case VK_DOWN: moveCarrying(TRUE); break;
    default: break;
    }
}
