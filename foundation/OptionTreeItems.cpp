// The item kinds of the option tree (see OptionTreeItems.h).
#include "OptionTreeItems.h"

#include "FrameControl.h"
#include "SysMetrics.h"
#include "WinNumber.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Shorthands for the tree's scaling, so literal sizes in this code are unscaled pixels. A bare
// number such as the 1 in DeflateRect stays one device pixel at any scale.
inline int SX(int v) { return COptionTree::ScaleX(v); }
inline int SY(int v) { return COptionTree::ScaleY(v); }

// The side of the drawn check box: 14.2 scaled pixels.
int CheckBoxSide() { return COptionTree::ScaleX(142) / 10; }

// Prepares pDC for drawing a value: the tree's normal font, the value
// colours. Returns the font selected before.
CFont* BeginValue(CDC* pDC, COLORREF back, COLORREF text)
{
    // Callers must select the returned font back once they have drawn, as each DrawAttribute does
    // last. The colours and the background mode are not put back.
    CFont* old = pDC->SelectObject(COptionTree::GetNormalFont());
    pDC->SetBkColor(back);
    pDC->SetTextColor(text);
    // With a transparent background, DrawText leaves the pixels around the glyphs alone, so the
    // push-button face under a static text stays visible.
    pDC->SetBkMode(TRANSPARENT);
    return old;
}

} // namespace

// ---- COptionTreeItemStatic ------------------------------------------------------------

COptionTreeItemStatic::COptionTreeItemStatic() { SetItemType(OTIT_STATIC); }
COptionTreeItemStatic::~COptionTreeItemStatic() = default;

// No window is made here, unlike in the other create operations: a static item is only drawn,
// never edited.
BOOL COptionTreeItemStatic::CreateStaticItem(DWORD dwOptions)
{
    if (!GetOptionsOwner())
        return FALSE;
    m_dwOptions = dwOptions;
    return TRUE;
}

void COptionTreeItemStatic::DrawAttribute(CDC* pDC, const RECT& rcRect)
{
    if (IsActivated() || !GetOptionsOwner())
        return;
    CFont* old = BeginValue(pDC, GetBackColor(), ValueTextColour());
    CRect rc(rcRect);
    UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    if (m_bButtonLook) {
        // The shrunken rectangle serves both the face and the text, so the text is centred on the
        // face and not in the whole value area. At scale 1, an area of 200 by 20 gives a face from
        // 0 to 195 and from 1 to 19.
        rc.right -= SX(5);
        rc.top += 1;
        rc.bottom -= 1;
        ::DrawFrameControl(pDC->GetSafeHdc(), rc, DFC_BUTTON, DFCS_BUTTONPUSH);
        format |= DT_CENTER;
    } else {
        format |= DT_LEFT;
    }
    pDC->DrawText(m_strStaticText, rc, format);
    pDC->SelectObject(old);
}

// ---- COptionTreeCheckButton ------------------------------------------------------------

COptionTreeCheckButton::COptionTreeCheckButton()
    : m_strUnChecked(L"UnChecked"), m_strChecked(L"Checked")
{
}

COptionTreeCheckButton::~COptionTreeCheckButton() = default;

// TRUE tells Windows that the background is done. OnPaint fills the whole client area itself, and
// erasing first would only add flicker.
BOOL COptionTreeCheckButton::OnEraseBkgnd(CDC*) { return TRUE; }

// Painting also sets m_rcCheck, the area OnLButtonUp tests, so what can be tapped follows what was
// last painted.
void COptionTreeCheckButton::OnPaint()
{
    // CPaintDC validates the update region; without it Windows would keep sending WM_PAINT.
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    // A button with no owner set is painted as disabled.
    const BOOL enabled = m_otCheckOption && m_otCheckOption->IsTreeEnabled();
    dc.FillSolidRect(rc, ::GetSysColor(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
    // The helper's integer division drops the fraction: where ScaleX returns 142 unchanged the
    // side is 14, and where it returns 213 the side is 21.
    const int side = CheckBoxSide();
    // At scale 1 the box runs from 1 to 15 across and from 4 to 18 down.
    CRect box(1, COptionTree::ScaleY(5) - 1, 1 + side, COptionTree::ScaleY(5) - 1 + side);
    ::DrawFrameControl(dc.GetSafeHdc(), box, DFC_BUTTON, DFCS_BUTTONCHECK | (m_bCheck ? DFCS_CHECKED : 0));
    m_rcCheck = box;
    if (m_dwCheckOptions & OTI_CHECK_SHOWTEXT) {
        CFont* old = dc.SelectObject(COptionTree::GetNormalFont());
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(::GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
        CRect text(box.right + SX(5), rc.top, rc.right, rc.bottom);
        dc.DrawText(m_bCheck ? m_strChecked : m_strUnChecked, text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        dc.SelectObject(old);
        // Tapping the text toggles too. Only the right edge moves, so the tappable strip keeps the
        // height of the box.
        m_rcCheck.right = rc.right;
    }
}

// Acts on the release alone; where the mouse button went down plays no part.
void COptionTreeCheckButton::OnLButtonUp(UINT, CPoint point)
{
    if (!m_rcCheck.PtInRect(point))
        return;
    ToggleCheck();
}

// The state flips before OnCheckToggled runs, so the commit made there already sees the new value.
// The window handle is tested only afterwards, because the flip itself needs no window. SetCheck
// does not come through here, so a change made by the program commits nothing.
void COptionTreeCheckButton::ToggleCheck()
{
    m_bCheck = m_bCheck ? 0 : 1;
    OnCheckToggled();
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

// ---- COptionTreeItemCheckBox -------------------------------------------------------------

COptionTreeItemCheckBox::COptionTreeItemCheckBox() { SetItemType(OTIT_CHECKBOX); }

// Destroying the window here, while the object is still a complete item, lets the messages sent
// during destruction reach this class's overrides. In a base destructor they would no longer be
// called.
COptionTreeItemCheckBox::~COptionTreeItemCheckBox()
{
    if (CWnd::GetSafeHwnd())
        CWnd::DestroyWindow();
}

BOOL COptionTreeItemCheckBox::CreateCheckBoxItem(BOOL bChecked, DWORD dwOptions)
{
    COptionTree* tree = GetOptionsOwner();
    // A second call fails and leaves the existing button as it is, whereas the combo box and the
    // edit replace theirs.
    if (!tree || CWnd::GetSafeHwnd())
        return FALSE;
    // The button is a child of the tree's list window, so GetAttributeRect is taken as client
    // coordinates of that window, here and in PlaceControl.
    const BOOL ok = CWnd::Create(L"OptionTreeCheckButton", L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                                 GetAttributeRect(), tree->GetListWnd(), GetCtrlID());
    if (ok) {
        SetFont(COptionTree::GetNormalFont(), FALSE);
        SetCheckOptions(dwOptions);
        // Set directly and not through ToggleCheck, so the initial state is not reported as a
        // commit.
        SetCheck(bChecked);
        SetCheckOptionsOwner(tree);
        PlaceControl();
        // The window is created with WS_VISIBLE and stays hidden from here until OnActivate shows
        // it.
        ShowWindow(SW_HIDE);
    }
    return ok;
}

void COptionTreeItemCheckBox::PlaceControl()
{
    if (CWnd::GetSafeHwnd())
        MoveWindow(GetAttributeRect(), FALSE);
}

void COptionTreeItemCheckBox::DrawAttribute(CDC* pDC, const RECT& rcRect)
{
    // While the item is activated the child control shows the value, so the row draws nothing
    // beneath it.
    if (IsActivated() || !GetOptionsOwner())
        return;
    // Each drawing of the row also realigns the hidden button, which keeps it in place for the
    // next activation.
    PlaceControl();
    CFont* old = BeginValue(pDC, GetBackColor(), ValueTextColour());
    const DWORD options = GetCheckOptions();
    // Without the box the text starts at the left edge. With it, at scale 1 and a left edge of
    // 100, the box ends at 114 and the text starts at 119.
    int textLeft = rcRect.left;
    if (options & OTI_CHECK_SHOWBOX) {
        const int side = CheckBoxSide();
        CRect box(rcRect.left, rcRect.top + SY(5) - 2, rcRect.left + side, rcRect.top + SY(5) - 2 + side);
        UINT state = DFCS_BUTTONCHECK;
        if (m_bCheck == 1)
            state |= DFCS_CHECKED;
        if (IsReadOnly())
            state |= DFCS_INACTIVE;
        ::DrawFrameControl(pDC->GetSafeHdc(), box, DFC_BUTTON, state);
        textLeft = box.right + SX(5);
    }
    if (options & OTI_CHECK_SHOWTEXT) {
        CRect text(textLeft, rcRect.top, rcRect.right, rcRect.bottom);
        pDC->DrawText(m_bCheck ? m_strChecked : m_strUnChecked, text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    pDC->SelectObject(old);
}

void COptionTreeItemCheckBox::OnActivate()
{
    if (!CWnd::GetSafeHwnd())
        return;
    ShowWindow(SW_SHOW);
    PlaceControl();
    // Taking the focus leads to OnSetFocus, which sets m_bFocus; that flag keeps OnMove from
    // hiding the button during the edit.
    SetFocus();
}

void COptionTreeItemCheckBox::OnMove()
{
    if (!CWnd::GetSafeHwnd())
        return;
    PlaceControl();
    // A button being edited travels with its row; one without the focus is hidden, and the row's
    // own drawing stands in for it.
    if (!m_bFocus)
        ShowWindow(SW_HIDE);
}

void COptionTreeItemCheckBox::OnRefresh() { PlaceControl(); }

void COptionTreeItemCheckBox::OnCommit()
{
    if (CWnd::GetSafeHwnd())
        ShowWindow(SW_HIDE);
}

void COptionTreeItemCheckBox::OnDeleteItem()
{
    // The item is going: its focus loss must not commit into the tree.
    SetOptionsOwner(nullptr);
    if (CWnd::GetSafeHwnd())
        CWnd::DestroyWindow();
}

void COptionTreeItemCheckBox::OnSetFocus(CWnd* pOldWnd)
{
    CWnd::OnSetFocus(pOldWnd);
    m_bFocus = TRUE;
}

void COptionTreeItemCheckBox::OnKillFocus(CWnd* pNewWnd)
{
    CWnd::OnKillFocus(pNewWnd);
    COptionTree* tree = GetOptionsOwner();
    // Commits only when the focus goes to the tree or a window inside it. If it goes elsewhere, or
    // to no window, m_bFocus stays TRUE and nothing is committed here. A null owner, as
    // OnDeleteItem leaves it, also ends up doing nothing.
    if (tree && pNewWnd && tree->GetSafeHwnd() && (pNewWnd == tree || tree->IsChild(pNewWnd))) {
        m_bFocus = FALSE;
        CommitChanges();
    }
}

// Every flip commits at once, whether it came from a click on the button or a tap on the value,
// without waiting for the focus to leave.
void COptionTreeItemCheckBox::OnCheckToggled() { CommitChanges(); }

void COptionTreeItemCheckBox::OnValueTapped()
{
    if (CWnd::GetSafeHwnd())
        ToggleCheck();
}

// ---- COptionTreeItemComboBox -----------------------------------------------------------------

COptionTreeItemComboBox::COptionTreeItemComboBox()
    : m_lDropDownHeight(SY(100))
{
    SetItemType(OTIT_COMBOBOX);
}

COptionTreeItemComboBox::~COptionTreeItemComboBox()
{
    if (CWnd::GetSafeHwnd())
        CWnd::DestroyWindow();
}

BOOL COptionTreeItemComboBox::CreateComboItem(DWORD dwAddStyle)
{
    COptionTree* tree = GetOptionsOwner();
    // Tested before the old list is destroyed, so a call that fails here leaves an existing list
    // intact.
    if (!tree)
        return FALSE;
    // The entries and their data live in the window, so creating it again empties the list and the
    // caller must fill it afresh.
    if (CWnd::GetSafeHwnd())
        CWnd::DestroyWindow();
    CRect rc = GetAttributeRect();
    // The height given to a drop-down combo box includes its opened list. At scale 1 a value area
    // 20 high becomes 120 with the default drop height of 100.
    rc.bottom += m_lDropDownHeight;
    const BOOL ok = CComboBox::Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST | dwAddStyle, rc,
                                      tree->GetListWnd(), GetCtrlID());
    if (ok) {
        SetFont(COptionTree::GetNormalFont(), FALSE);
        ShowWindow(SW_HIDE);
    }
    return ok;
}

// With data 10, 20, 30 and value 25, the nearest search finds differences 15, 5, 5 and picks index
// 1, while the exact search leaves the selection alone. SetCurSel sends no CBN_SELCHANGE, so
// selecting this way does not commit.
int COptionTreeItemComboBox::SelectByData(long value, BOOL exact)
{
    const int count = GetCount();
    if (exact) {
        for (int i = 0; i < count; ++i)
            if (static_cast<long>(GetItemData(i)) == value) {
                SetCurSel(i);
                return i;
            }
        // On a miss this is the old selection, so a result other than CB_ERR does not prove that
        // value was found.
        return GetCurSel();
    }
    // Without this exit an empty list would report index 0, which does not exist.
    if (count <= 0) {
        SetCurSel(-1);
        return CB_ERR;
    }
    int best = 0;
    // No difference is below zero, so -1 marks that no entry has been compared yet and the first
    // one is always taken.
    long long bestDiff = -1;
    for (int i = 0; i < count; ++i) {
        // The cast to long restores the sign of negative data, which GetItemData returns unsigned.
        // The step to long long keeps the subtraction from overflowing: 2000000000 against
        // -2000000000 differs by 4000000000, too much for a 32-bit long.
        const long long diff = std::llabs(static_cast<long long>(static_cast<long>(GetItemData(i))) - value);
        if (bestDiff < 0 || diff < bestDiff) {
            bestDiff = diff;
            best = i;
        }
    }
    SetCurSel(best);
    return best;
}

void COptionTreeItemComboBox::PlaceControl()
{
    if (!CWnd::GetSafeHwnd())
        return;
    CRect rc = GetAttributeRect();
    // The drop height is read at each placement, so a new SetDropDownHeight takes effect the next
    // time the control is placed.
    rc.bottom += m_lDropDownHeight;
    MoveWindow(rc, FALSE);
}

CString COptionTreeItemComboBox::SelectedText() const
{
    CString text;
    // Needs an existing control, which DrawAttribute checks before calling. With nothing selected
    // the text stays empty.
    const int sel = GetCurSel();
    if (sel != CB_ERR)
        GetLBText(sel, text);
    return text;
}

void COptionTreeItemComboBox::DrawAttribute(CDC* pDC, const RECT& rcRect)
{
    if (IsActivated() || !GetOptionsOwner())
        return;
    PlaceControl();
    CFont* old = BeginValue(pDC, GetBackColor(), ValueTextColour());
    CRect rc(rcRect);
    // The arrow is a square as wide as the row is high. For a value area from 100 to 300 and 20
    // high, it shrinks to 281 to 299 and the text ends at 281.
    CRect button(rc.right - rc.Height(), rc.top, rc.right, rc.bottom);
    button.DeflateRect(1, 1);
    rc.right = button.left;
    if (CWnd::GetSafeHwnd())
        pDC->DrawText(SelectedText(), rc, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT);
    // A read-only item shows no arrow, though its text still stops short of that space.
    if (!IsReadOnly())
        ::DrawFrameControl(pDC->GetSafeHdc(), button, DFC_SCROLL, DFCS_SCROLLCOMBOBOX);
    pDC->SelectObject(old);
}

void COptionTreeItemComboBox::OnActivate()
{
    if (!CWnd::GetSafeHwnd())
        return;
    // The dropped list is at least as wide as its widest entry.
    int widest = 0;
    {
        CClientDC dc(this);
        // A fresh DC holds the system's default font, so the control's own font must be selected
        // for the widths to match the list.
        CFont* old = dc.SelectObject(GetFont());
        CString text;
        for (int i = 0; i < GetCount(); ++i) {
            GetLBText(i, text);
            widest = std::max<int>(widest, dc.GetTextExtent(text).cx);
        }
        dc.SelectObject(old);
    }
    // The scroll bar and both edges take room beside the text: a widest entry of 150 with a bar of
    // 17 and edges of 2 needs 171.
    const int dropWidth = widest + ::GetSystemMetrics(SM_CXVSCROLL) + 2 * ::GetSystemMetrics(SM_CXEDGE);
    if (GetAttributeRect().Width() < dropWidth)
        SetDroppedWidth(static_cast<UINT>(dropWidth));
    ShowWindow(SW_SHOW);
    PlaceControl();
    // Posted and not called, so that taking the focus and opening the list wait until the message
    // now being handled has finished. WindowProc does both.
    PostMessage(GetOptionTreeComboBoxUpdateMessage());
}

void COptionTreeItemComboBox::OnMove()
{
    if (!CWnd::GetSafeHwnd())
        return;
    PlaceControl();
    if (!m_bFocus)
        ShowWindow(SW_HIDE);
}

void COptionTreeItemComboBox::OnRefresh() { PlaceControl(); }

void COptionTreeItemComboBox::OnCommit()
{
    if (CWnd::GetSafeHwnd())
        ShowWindow(SW_HIDE);
}

void COptionTreeItemComboBox::OnDeleteItem()
{
    SetOptionsOwner(nullptr);
    if (CWnd::GetSafeHwnd())
        CWnd::DestroyWindow();
}

void COptionTreeItemComboBox::OnDeSelect()
{
    if (CWnd::GetSafeHwnd())
        ShowWindow(SW_HIDE);
}

LRESULT COptionTreeItemComboBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The message number comes from a function at run time, so it is compared here and not in a
    // message table or a switch.
    if (message == GetOptionTreeComboBoxUpdateMessage()) {
        SetFocus();
        if (!GetDroppedState())
            ShowDropDown(TRUE);
        return 0;
    }
    return CComboBox::WindowProc(message, wParam, lParam);
}

// MFC reflects the WM_COMMAND a control sends to its parent back to the control, so the item
// follows its own focus and selection here. The high word of wParam is the notification code.
BOOL COptionTreeItemComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_COMMAND) {
        switch (HIWORD(wParam)) {
        case CBN_SETFOCUS:
            m_bFocus = TRUE;
            break;
        case CBN_KILLFOCUS:
            // Losing the focus only hides the list; the value was already committed when the
            // selection changed.
            ShowWindow(SW_HIDE);
            m_bFocus = FALSE;
            break;
        case CBN_SELCHANGE:
            // Sent for the user's changes, including those by arrow keys, so one edit can commit
            // more than once.
            CommitChanges();
            break;
        case CBN_CLOSEUP:
            // A choice cancelled: nothing was committed, the list goes away.
            if (IsActivated())
                ShowWindow(SW_HIDE);
            break;
        default:
            break;
        }
    }
    return CComboBox::OnChildNotify(message, wParam, lParam, pResult);
}

// ---- COptionTreeItemEdit -----------------------------------------------------------------------

COptionTreeItemEdit::COptionTreeItemEdit() { SetItemType(OTIT_EDIT); }

COptionTreeItemEdit::~COptionTreeItemEdit()
{
    if (CWnd::GetSafeHwnd())
        CWnd::DestroyWindow();
}

BOOL COptionTreeItemEdit::CreateEditItem(DWORD dwOptions, DWORD dwAddStyle, int nLimit)
{
    COptionTree* tree = GetOptionsOwner();
    if (!tree)
        return FALSE;
    // The text goes with the old window, so it must be set again after a repeated create.
    if (CWnd::GetSafeHwnd())
        CWnd::DestroyWindow();
    BOOL ok = FALSE;
    if (!CWnd::GetSafeHwnd()) {
        DWORD style = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | dwAddStyle;
        // ES_NUMBER restrains typing only; SetEditDouble can still write a decimal point into such
        // a field.
        if (dwOptions & OTI_EDIT_NUMBER)
            style |= ES_NUMBER;
        if (dwOptions & OTI_EDIT_PASSWORD)
            style |= ES_PASSWORD;
        if (dwOptions & OTI_EDIT_MULTILINE)
            style |= ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL;
        ok = CEdit::Create(style, GetAttributeRect(), tree->GetListWnd(), GetCtrlID());
        if (ok) {
            SetFont(COptionTree::GetNormalFont(), FALSE);
            m_dwOptions = dwOptions;
            m_bNoSpace = (dwOptions & OTI_EDIT_NOSPACE) != 0;
            SetSel(0, 0);
            if (dwOptions & OTI_EDIT_MULTILINE)
                SetItemHeight(SY(75));
            if (dwOptions & OTI_EDIT_READONLY)
                SetReadOnly(TRUE);
            if (nLimit > 0)
                LimitText(nLimit);
            // Placed again because SetItemHeight may have changed the row since the edit was
            // created.
            PlaceControl();
            ShowWindow(SW_HIDE);
        }
    }
    Init(EDK_TEXT, tree);
    return ok;
}

// Before the edit exists only the item's flag is set, so nothing but the row's own state changes.
void COptionTreeItemEdit::SetReadOnly(BOOL bReadOnly)
{
    COptionTreeItem::SetReadOnly(bReadOnly);
    if (CWnd::GetSafeHwnd())
        CEditEx::SetReadOnly(bReadOnly);
}

CString COptionTreeItemEdit::GetEditText() const
{
    CString text;
    if (CWnd::GetSafeHwnd())
        GetWindowText(text);
    return text;
}

BOOL COptionTreeItemEdit::ReadEditDouble(double& value) const
{
    if (!CWnd::GetSafeHwnd())
        return FALSE;
    double v = 0;
    // Text that does not parse still counts as a successful read with the value 0; FALSE is kept
    // for a missing control.
    if (!vl::num::ParseDouble(GetEditText().GetString(), v))
        v = 0;
    value = v;
    return TRUE;
}

BOOL COptionTreeItemEdit::ReadEditLong(long& value) const
{
    if (!CWnd::GetSafeHwnd())
        return FALSE;
    int v = 0;
    if (!vl::num::ParseInt(GetEditText().GetString(), v))
        v = 0;
    value = v;
    return TRUE;
}

// A missing control and a typed 0 both give 0 here; ReadEditDouble tells them apart.
double COptionTreeItemEdit::GetEditDouble() const
{
    double v = 0;
    ReadEditDouble(v);
    return v;
}

long COptionTreeItemEdit::GetEditLong() const
{
    long v = 0;
    ReadEditLong(v);
    return v;
}

void COptionTreeItemEdit::SetEditDouble(double value, int decimals)
{
    if (!CWnd::GetSafeHwnd())
        return;
    CString text;
    // The value 1.5 with 3 decimals is written as "1.500".
    text.Format(L"%.*f", decimals, value);
    SetWindowText(text);
}

void COptionTreeItemEdit::SetEditLong(long value)
{
    if (!CWnd::GetSafeHwnd())
        return;
    CString text;
    text.Format(L"%d", value);
    SetWindowText(text);
}

void COptionTreeItemEdit::SetEditLongBlankZero(long value)
{
    if (!CWnd::GetSafeHwnd())
        return;
    CString text;
    // A precision of 0 prints no digits for zero, so 0 gives empty text and 7 gives "7". Reading
    // the empty field back yields 0 again.
    text.Format(L"%.0ld", value);
    SetWindowText(text);
}

void COptionTreeItemEdit::PlaceControl()
{
    if (CWnd::GetSafeHwnd())
        MoveWindow(GetAttributeRect(), FALSE);
}

void COptionTreeItemEdit::DrawAttribute(CDC* pDC, const RECT& rcRect)
{
    if (IsActivated() || !GetOptionsOwner())
        return;
    PlaceControl();
    CString text = GetEditText();
    // Text beyond the limit (set by the program) is cut, in the control too.
    const UINT limit = CWnd::GetSafeHwnd() ? GetLimitText() : 0;
    // A limit of 8 turns "123456789" into "12345678". Drawing the row can thus change what the
    // getters return afterwards.
    if (limit > 0 && static_cast<UINT>(text.GetLength()) > limit) {
        text = text.Left(static_cast<int>(limit));
        SetWindowText(text);
    }
    // Only the local copy is masked, and after the cut, so the control keeps the real text.
    if (m_dwOptions & OTI_EDIT_PASSWORD)
        text = CString(L'*', text.GetLength());
    CFont* old = BeginValue(pDC, GetBackColor(), ValueTextColour());
    CRect rc(rcRect);
    if (m_dwOptions & OTI_EDIT_MULTILINE) {
        // The edit separates lines with "\r\n"; this leaves the line feed as the only break for
        // DrawText.
        text.Remove(L'\r');
        pDC->DrawText(text, rc, DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOPREFIX);
    } else {
        pDC->DrawText(text, rc, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT);
    }
    pDC->SelectObject(old);
}

void COptionTreeItemEdit::OnActivate()
{
    if (!CWnd::GetSafeHwnd())
        return;
    ShowWindow(SW_SHOW);
    // Everything is selected, so the first character typed replaces the old value.
    SetSel(0, -1);
    ScrollCaret();
    PlaceControl();
    SetFocus();
}

void COptionTreeItemEdit::OnMove()
{
    if (!CWnd::GetSafeHwnd())
        return;
    PlaceControl();
    if (!m_bFocus)
        ShowWindow(SW_HIDE);
}

void COptionTreeItemEdit::OnRefresh() { PlaceControl(); }

void COptionTreeItemEdit::OnCommit()
{
    if (CWnd::GetSafeHwnd())
        ShowWindow(SW_HIDE);
}

void COptionTreeItemEdit::OnDeleteItem()
{
    SetOptionsOwner(nullptr);
    if (CWnd::GetSafeHwnd())
        CWnd::DestroyWindow();
}

void COptionTreeItemEdit::OnDeSelect()
{
    if (CWnd::GetSafeHwnd())
        ShowWindow(SW_HIDE);
}

void COptionTreeItemEdit::OnSetFocus(CWnd* pOldWnd)
{
    CEditEx::OnSetFocus(pOldWnd);
    m_bFocus = TRUE;
}

void COptionTreeItemEdit::OnKillFocus(CWnd* pNewWnd)
{
    CEditEx::OnKillFocus(pNewWnd);
    m_bFocus = FALSE;
    // Every focus loss commits, so the tree always hears of the value.
    SetCommitted(FALSE);
    CommitChanges();
}

// Reads the window's live style, so ES_MULTILINE passed through dwAddStyle counts as much as
// OTI_EDIT_MULTILINE. The edit must exist.
BOOL COptionTreeItemEdit::KeepsEnter() const { return (GetStyle() & ES_MULTILINE) != 0; }

// SendMessage returns only after the list has handled the key, which may move the focus and end
// this edit. Callers therefore return at once and do not pass the key to the edit as well.
void COptionTreeItemEdit::PassToList(UINT nChar)
{
    if (COptionTree* tree = GetOptionsOwner())
        if (tree->GetListWnd()->GetSafeHwnd())
            tree->GetListWnd()->SendMessage(WM_KEYDOWN, nChar, 0);
}

// Keys that would move the caret out of the text move between rows instead; the others go to the
// edit.
void COptionTreeItemEdit::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    const BOOL multi = KeepsEnter();
    int start = 0;
    int end = 0;
    switch (nChar) {
    case VK_TAB:
        PassToList(VK_TAB);
        return;
    case VK_RETURN:
        if (!multi) {
            // In a single-line edit Enter acts as Tab for the list.
            PassToList(VK_TAB);
            return;
        }
        break;
    case VK_LEFT:
        GetSel(start, end);
        // Leaves only with the caret at the very start and nothing selected; otherwise the key
        // first works within the text.
        if (start == 0 && end == 0) {
            PassToList(VK_UP);
            return;
        }
        break;
    case VK_UP:
        // LineFromChar(-1) gives the line of the caret, counted from 0, so the key leaves a
        // multi-line edit only from its first line.
        if (!multi || LineFromChar(-1) == 0) {
            PassToList(VK_UP);
            return;
        }
        break;
    case VK_RIGHT:
        GetSel(start, end);
        // For "abc" the caret must stand at 3, the text length, with nothing selected.
        if (start == end && start == GetWindowTextLength()) {
            PassToList(VK_DOWN);
            return;
        }
        break;
    case VK_DOWN:
        if (!multi || LineFromChar(-1) >= GetLineCount() - 1) {
            PassToList(VK_DOWN);
            return;
        }
        break;
    default:
        break;
    }
    CEditEx::OnKeyDown(nChar, nRepCnt, nFlags);
}

void COptionTreeItemEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // The character message arrives apart from the key press, so Tab and Enter handled in
    // OnKeyDown must be dropped here too or they would still reach the edit.
    if (nChar == L'\t')
        return;
    if (nChar == L'\r' && !KeepsEnter())
        return;
    // Stops typed spaces only; text set by the program may contain them.
    if (nChar == L' ' && m_bNoSpace)
        return;
    CEditEx::OnChar(nChar, nRepCnt, nFlags);
}

// Without this flag a dialog would take Tab, Enter and the arrows for its own navigation, and
// OnKeyDown would never see them.
UINT COptionTreeItemEdit::OnGetDlgCode() { return CEditEx::OnGetDlgCode() | DLGC_WANTALLKEYS; }
