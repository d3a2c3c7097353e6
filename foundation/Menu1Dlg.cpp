#include "Menu1Dlg.h"

#include "Dc.h"
#include "Gdi.h"
#include "HiDpi.h"
#include "Sip.h"
#include "SysMetrics.h"
#include "VLBaseApp.h"
#include "WinTime.h"

#include <algorithm>

namespace {

// Design sizes (scaled pixels).
constexpr int kButtonHeightPortrait = 40;
constexpr int kButtonHeightLandscape = 35;
constexpr int kLargeFontExtra = 10;
constexpr int kMinShrunkHeight = 26;
constexpr int kIconSize = 32;
constexpr int kRowGap = 1;
// Grid inset in the page's content area (unscaled pixels).
constexpr int kInsetX = 3;
constexpr int kInsetTop = 2;
constexpr int kInsetBottom = 3;

const CHiDpi& Dpi()
{
    static const CHiDpi standard;
    CVLBaseApp* app = GetVLBaseApp();
    return app ? *app->GetHiDpi() : standard;
}

// Key of entry e for the key labels and shortcuts: 1-9, then A, B, C.
wchar_t KeyOfEntry(int e)
{
    return e < 9 ? static_cast<wchar_t>(L'1' + e) : static_cast<wchar_t>(L'A' + (e - 9));
}

// The entry a key picks (-1: none).
int EntryOfKey(UINT vk)
{
    if (vk >= '1' && vk <= '9')
        return static_cast<int>(vk - '1');
    if (vk >= 'A' && vk <= 'C')
        return 9 + static_cast<int>(vk - 'A');
    return -1;
}

DWORD DefaultTicks()
{
    return GetTickCount();
}

} // namespace

// ---- CMenuButton -------------------------------------------------------------

void CMenuButton::DrawContent(CDC* dc, const CRect& rcButton, bool pressed, bool disabled)
{
    const CHiDpi& dpi = Dpi();
    CRect rc = rcButton;
    if (!m_KeyLabel.IsEmpty()) {
        // A small key cap at the left edge, the key that picks this entry.
        const int side = std::min(dpi.ScaleY(18), rc.Height() - dpi.ScaleY(6));
        CRect cap(rc.left + dpi.ScaleX(4), rc.top + (rc.Height() - side) / 2, 0, 0);
        cap.right = cap.left + side;
        cap.bottom = cap.top + side;
        CPen pen(PS_SOLID, 1, RGB(96, 110, 128));
        CBrush brush(disabled ? RGB(236, 238, 240) : RGB(250, 246, 226));
        CPen* oldPen = dc->SelectObject(&pen);
        CBrush* oldBrush = dc->SelectObject(&brush);
        dc->RoundRect(cap.left, cap.top, cap.right, cap.bottom, dpi.ScaleX(5), dpi.ScaleY(5));
        dc->SelectObject(oldPen);
        dc->SelectObject(oldBrush);
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(disabled ? RGB(150, 154, 158) : RGB(40, 48, 60));
        if (CFont* font = GetFont())
            dc->SelectObject(font);
        dc->DrawText(m_KeyLabel, &cap, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        rc.left = cap.right;
    }
    if (m_SubMenu) {
        // A chevron at the right edge: this entry opens another page.
        const int w = dpi.ScaleX(7);
        const int h = dpi.ScaleY(12);
        const int x = rc.right - dpi.ScaleX(10) - w;
        const int y = rc.top + (rc.Height() - h) / 2;
        const COLORREF colour = disabled ? RGB(160, 164, 168) : RGB(52, 84, 128);
        CPen pen(PS_SOLID, std::max(2, dpi.ScaleX(2)), colour);
        CPen* old = dc->SelectObject(&pen);
        dc->MoveTo(x, y);
        dc->LineTo(x + w, y + h / 2);
        dc->LineTo(x, y + h);
        dc->SelectObject(old);
        rc.right = x - dpi.ScaleX(4);
    }
    // A text too long for the large font takes the dialog's font, so that
    // the whole text shows rather than a cut one.
    const BOOL large = m_bLargeFont;
    if (large) {
        CString text;
        GetWindowText(text);
        if (CFont* font = GetLargeButtonFont())
            dc->SelectObject(font);
        const int iconWidth = HasIcon() ? m_IconSize.cx + dpi.ScaleX(4) : 0;
        if (dc->GetTextExtent(text).cx + iconWidth > rc.Width() - dpi.ScaleX(6))
            m_bLargeFont = FALSE;
    }
    CBtn::DrawContent(dc, rc, pressed, disabled);
    m_bLargeFont = large;
}

// ---- CMenu2Dlg: the button grid ---------------------------------------------

CMenu2Dlg::CMenu2Dlg(CMenu1Dlg* page)
    : CDialog(IDD_MENU_GRID, page), m_pPage(page), m_Ticks(&DefaultTicks)
{
    m_LastTrack = m_Ticks();
}

CMenu2Dlg::~CMenu2Dlg()
{
    for (CMenuButton*& b : m_pButtons) {
        if (b) {
            b->Clear();
            if (b->m_hWnd)
                b->DestroyWindow();
            delete b;
            b = nullptr;
        }
    }
}

BOOL CMenu2Dlg::CreateGrid()
{
    return Create(IDD_MENU_GRID, m_pPage);
}

BOOL CMenu2Dlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (CWnd* bar = GetDlgItem(IDC_GRID_SCROLL))
        m_ScrollBar.SubclassWindow(bar->m_hWnd);
    m_ScrollBar.ShowWindow(SW_HIDE);
    return TRUE;
}

int CMenu2Dlg::EntryOfSlot(int slot) const
{
    const int count = m_pPage->GetItemCount();
    if (m_pPage->m_TwoColumnOrder && m_Columns == 2) {
        const int left = (count + 1) / 2;
        return slot % 2 == 0 ? slot / 2 : left + (slot - 1) / 2;
    }
    return slot;
}

int CMenu2Dlg::SlotOfEntry(int entry) const
{
    const int count = m_pPage->GetItemCount();
    for (int i = 0; i < count; ++i)
        if (EntryOfSlot(i) == entry)
            return i;
    return -1;
}

CMenuButton* CMenu2Dlg::GetButton(int slot) const
{
    return slot >= 0 && slot < MAX_BUTTONS ? m_pButtons[slot] : nullptr;
}

void CMenu2Dlg::CreateButtons()
{
    const int count = std::min(m_pPage->GetItemCount(), static_cast<int>(MAX_BUTTONS));
    for (int i = 0; i < count; ++i) {
        const int e = EntryOfSlot(i);
        auto* b = new CMenuButton;
        if (!b->AddButton(this, IDC_FIRST_ITEM + i, WS_TABSTOP, CRect(0, 0, 10, 10), m_pPage->GetItemIcon(e), nullptr,
                          0, kIconSize, 0)) {
            delete b;
            continue;
        }
        if (m_pPage->m_KeyShortcuts && e < CMenu1Dlg::KEY_LABEL_COUNT)
            b->SetKeyLabel(CString(KeyOfEntry(e)));
        b->EnableLargeFont(TRUE);
        b->SetFlat(FALSE, FALSE);
        b->SetWindowText(m_pPage->GetItemText(e));
        b->SetSubMenu(m_pPage->IsItemSubMenu(e));
        b->EnableWindow(m_pPage->IsItemEnabled(e) ? TRUE : FALSE);
        m_pButtons[i] = b;
    }
    m_ButtonsCreated = 1;
}

void CMenu2Dlg::LayoutButtons()
{
    CRect client;
    GetClientRect(&client);
    if (!m_ButtonsCreated) {
        // The column count decides which entry each slot shows, so it is
        // settled before the buttons are made.
        m_RelayoutNeeded = 1;
    }
    if (m_RelayoutNeeded || client != m_LastContent) {
        const CHiDpi& dpi = Dpi();
        CVLBaseApp* app = GetVLBaseApp();
        const int landscape = app ? app->IsLandscape() : (client.Width() > client.Height() ? 1 : 0);
        int height = dpi.ScaleY(landscape ? kButtonHeightLandscape : kButtonHeightPortrait);
        if (app && app->IsLargeFont())
            height += dpi.ScaleY(kLargeFontExtra);
        const int count = m_pPage->GetItemCount();
        const int rowsTwo = (count + 1) / 2;
        const int available = client.Height();
        if (count * (height + kRowGap) + kRowGap <= available) {
            m_Columns = 1;
        } else {
            m_Columns = 2;
            if (rowsTwo * (height + kRowGap) + kRowGap > available && m_pPage->m_ShrinkToFit && rowsTwo > 0) {
                // Smaller buttons, down to a height that still takes a
                // finger; below that the grid scrolls after all.
                const int fitting = (available - kRowGap) / rowsTwo - kRowGap;
                height = std::max(fitting, dpi.ScaleY(kMinShrunkHeight));
            }
        }
        m_ButtonHeight = height;
        m_LastContent = client;
        if (!m_ButtonsCreated)
            CreateButtons();
        PlaceButtons();
        m_RelayoutNeeded = 0;
    }
}

void CMenu2Dlg::PlaceButtons()
{
    CRect client = m_LastContent;
    const int count = m_pPage->GetItemCount();
    const int row = m_ButtonHeight + kRowGap;
    const int rows = m_Columns == 1 ? count : (count + 1) / 2;
    const int total = rows * row + kRowGap;
    m_ScrollShown = m_Columns == 2 && total > client.Height() ? 1 : 0;

    int width = client.Width();
    if (m_ScrollShown) {
        const int barWidth = GetSystemMetrics(SM_CXVSCROLL);
        m_ScrollBar.MoveWindow(client.right - barWidth, client.top, barWidth, client.Height());
        width -= barWidth;
        SCROLLINFO si{};
        si.cbSize = sizeof si;
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        si.nMin = 0;
        si.nMax = total;
        si.nPage = static_cast<UINT>(client.Height());
        m_ScrollPos = std::clamp(m_ScrollPos, 0, std::max(0, total - client.Height()));
        si.nPos = m_ScrollPos;
        m_ScrollBar.SetScrollInfo(&si, TRUE);
        m_ScrollBar.ShowWindow(SW_SHOW);
    } else {
        m_ScrollBar.ShowWindow(SW_HIDE);
        m_ScrollPos = 0;
    }
    m_ContentHeight = total;

    // Rows centred vertically unless the grid scrolls.
    const int top = m_ScrollShown ? kRowGap - m_ScrollPos : std::max(0, (client.Height() - total) / 2) + kRowGap;
    for (int i = 0; i < count && i < MAX_BUTTONS; ++i) {
        CMenuButton* b = m_pButtons[i];
        if (!b)
            continue;
        CRect r;
        if (m_Columns == 1) {
            const int w = width * 3 / 4;
            r.left = (width - w) / 2;
            r.right = r.left + w;
            r.top = top + i * row;
        } else {
            const int w = width / 2 - 1;
            r.left = 1 + (i % 2) * (w + 1);
            r.right = r.left + w - 1;
            r.top = top + (i / 2) * row;
        }
        r.bottom = r.top + m_ButtonHeight;
        b->MoveWindow(&r, FALSE);
    }
    Invalidate(TRUE);
}

void CMenu2Dlg::ScrollTo(int position)
{
    if (!m_ScrollShown)
        return;
    const int maxPos = std::max(0, m_ContentHeight - m_LastContent.Height());
    position = std::clamp(position, 0, maxPos);
    if (position == m_ScrollPos)
        return;
    m_ScrollPos = position;
    m_ScrollBar.SetScrollPos(position, TRUE);
    PlaceButtons();
}

void CMenu2Dlg::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    const int row = m_ButtonHeight + kRowGap;
    const int page = m_LastContent.Height();
    switch (nSBCode) {
    case SB_LINEUP:
        ScrollTo(m_ScrollPos - row);
        break;
    case SB_LINEDOWN:
        ScrollTo(m_ScrollPos + row);
        break;
    case SB_PAGEUP:
        ScrollTo(m_ScrollPos - page);
        break;
    case SB_PAGEDOWN:
        ScrollTo(m_ScrollPos + page);
        break;
    case SB_THUMBPOSITION:
        ScrollTo(static_cast<int>(nPos));
        break;
    case SB_THUMBTRACK: {
        // Dragging the thumb moves the buttons in steps, not at every
        // pointer move.
        const DWORD now = m_Ticks();
        if (now - m_LastTrack < TRACK_INTERVAL_MS)
            break;
        m_LastTrack = now;
        ScrollTo(static_cast<int>(nPos));
        break;
    }
    default:
        break;
    }
}

int CMenu2Dlg::FocusedSlot() const
{
    CWnd* focus = CWnd::GetFocus();
    for (int i = 0; i < MAX_BUTTONS; ++i)
        if (m_pButtons[i] && focus == m_pButtons[i])
            return i;
    return -1;
}

void CMenu2Dlg::MoveFocus(int rows, int columns)
{
    const int count = std::min(m_pPage->GetItemCount(), static_cast<int>(MAX_BUTTONS));
    if (count == 0)
        return;
    const int slot = FocusedSlot();
    if (slot < 0) {
        if (m_pButtons[0])
            m_pButtons[0]->SetFocus();
        return;
    }
    int next = slot;
    if (m_Columns == 1) {
        next = slot + rows;
    } else {
        next = slot + rows * 2;
        if (columns != 0) {
            const int column = slot % 2;
            const int target = std::clamp(column + columns, 0, 1);
            next = slot - column + target;
        }
    }
    if (next >= count && rows > 0) {
        // Down from the last row reaches the page's first bottom button.
        if (CBtn* first = m_pPage->GetBottomButton(0); first && first->IsWindowVisible()) {
            first->SetFocus();
            return;
        }
        if (CBtn* second = m_pPage->GetBottomButton(1); second && second->IsWindowVisible()) {
            second->SetFocus();
            return;
        }
    }
    if (next < 0 || next >= count || !m_pButtons[next])
        return;
    m_pButtons[next]->SetFocus();
    // Keep the focused button in view.
    if (m_ScrollShown) {
        CRect r;
        m_pButtons[next]->GetWindowRect(&r);
        ScreenToClient(&r);
        if (r.top < 0)
            ScrollTo(m_ScrollPos + r.top);
        else if (r.bottom > m_LastContent.Height())
            ScrollTo(m_ScrollPos + r.bottom - m_LastContent.Height());
    }
}

BOOL CMenu2Dlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (id >= IDC_FIRST_ITEM && id < IDC_FIRST_ITEM + MAX_BUTTONS && code == BN_CLICKED) {
        m_pPage->SelectItem(EntryOfSlot(id - IDC_FIRST_ITEM));
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CMenu2Dlg::PreTranslateMessage(MSG* pMsg)
{
    if ((pMsg->message == WM_KEYDOWN || pMsg->message == WM_HOTKEY) && m_pPage)
        if (m_pPage->HandleKey(static_cast<UINT>(pMsg->wParam)))
            return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

void CMenu2Dlg::OnPaint()
{
    CPaintDC dc(this);
    LayoutButtons();
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
}

void CMenu2Dlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    m_RelayoutNeeded = 1;
    Invalidate(TRUE);
}

// ---- CMenu1Dlg: the page -----------------------------------------------------

CMenu1Dlg::CMenu1Dlg(CWnd* parent)
    : CKWDialog(IDD_MENU_PAGE, parent)
{
}

CMenu1Dlg::~CMenu1Dlg()
{
    DestroyGrid();
}

int CMenu1Dlg::AddItem(LPCTSTR text, int action, int icon, int subMenu, int enabled)
{
    if (GetItemCount() >= MAX_ITEMS)
        return -1;
    m_Texts.emplace_back(text ? text : L"");
    m_Actions.push_back(action);
    m_Icons.push_back(icon);
    m_SubMenus.push_back(subMenu);
    m_Enabled.push_back(enabled);
    return GetItemCount() - 1;
}

int CMenu1Dlg::ShowMenu(int keepButtons)
{
    m_KeepButtons = keepButtons;
    m_Selection = -1;
    return static_cast<int>(DoModal());
}

int CMenu1Dlg::GetSelectedAction() const
{
    if (m_Selection == SELECTION_THIRD_BUTTON)
        return SELECTION_THIRD_BUTTON;
    if (m_Selection < 0 || m_Selection >= GetItemCount())
        return -1;
    return m_Actions[m_Selection];
}

void CMenu1Dlg::SelectItem(int index)
{
    if (index < 0 || index >= GetItemCount())
        return;
    m_Selection = index;
    DestroyGrid();
    EndDialog(RESULT_PICKED);
}

BOOL CMenu1Dlg::OnInitDialog()
{
    if (!m_KeepButtons)
        SetButtonMode(2);
    CKWDialog::OnInitDialog();
    SIP_Close();
    m_pGrid = new CMenu2Dlg(this);
    if (!m_pGrid->CreateGrid()) {
        delete m_pGrid;
        m_pGrid = nullptr;
    }
    m_GridPlacementPending = 1;
    return TRUE;
}

void CMenu1Dlg::PlaceGrid()
{
    if (!m_pGrid || !m_pGrid->m_hWnd)
        return;
    CRect client;
    GetClientRect(&client);
    CRect content = ComputeContentRect(client, GetButtonMode(), Dpi());
    content.DeflateRect(kInsetX, kInsetTop, kInsetX, kInsetBottom);
    CRect now;
    m_pGrid->GetWindowRect(&now);
    ScreenToClient(&now);
    if (m_GridPlacementPending || now != content) {
        m_pGrid->MoveWindow(&content, TRUE);
        m_pGrid->ShowWindow(SW_SHOW);
        m_GridPlacementPending = 0;
    }
}

void CMenu1Dlg::OnPaint()
{
    CKWDialog::OnPaint();
    PlaceGrid();
}

void CMenu1Dlg::DestroyGrid()
{
    if (!m_pGrid)
        return;
    CMenu2Dlg* grid = m_pGrid;
    m_pGrid = nullptr;
    if (grid->m_hWnd)
        grid->DestroyWindow();
    delete grid;
}

BOOL CMenu1Dlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_THIRD_BUTTON && HIWORD(wParam) == BN_CLICKED) {
        m_Selection = SELECTION_THIRD_BUTTON;
        DestroyGrid();
        EndDialog(RESULT_PICKED);
        return TRUE;
    }
    return CKWDialog::OnCommand(wParam, lParam);
}

BOOL CMenu1Dlg::HandleKey(UINT vk)
{
    switch (vk) {
    case VK_ESCAPE:
        OnCancel();
        return TRUE;
    case VK_F1:
        OnOK();
        return TRUE;
    case VK_RETURN:
        if (m_pGrid) {
            const int slot = m_pGrid->FocusedSlot();
            if (slot >= 0) {
                SelectItem(m_pGrid->EntryOfSlot(slot));
                return TRUE;
            }
        }
        return FALSE;
    case VK_UP:
    case VK_DOWN:
    case VK_LEFT:
    case VK_RIGHT:
        if (m_pGrid && m_pGrid->FocusedSlot() >= 0) {
            m_pGrid->MoveFocus(vk == VK_UP ? -1 : vk == VK_DOWN ? 1 : 0,
                               vk == VK_LEFT ? -1 : vk == VK_RIGHT ? 1 : 0);
            return TRUE;
        }
        return FALSE;
    default:
        break;
    }
    if (m_KeyShortcuts) {
        const int entry = EntryOfKey(vk);
        if (entry >= 0) {
            SelectItem(entry);   // beyond the entries: nothing
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CMenu1Dlg::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN || pMsg->message == WM_HOTKEY) {
        // Keys meant for the grid's buttons reach the grid's own filter.
        const bool inGrid = m_pGrid && pMsg->hwnd && m_pGrid->m_hWnd &&
                            (pMsg->hwnd == m_pGrid->m_hWnd || ::IsChild(m_pGrid->m_hWnd, pMsg->hwnd));
        if (!inGrid && HandleKey(static_cast<UINT>(pMsg->wParam)))
            return TRUE;
    }
    return CKWDialog::PreTranslateMessage(pMsg);
}

void CMenu1Dlg::OnOK()
{
    // The station orientation's azimuth is recomputed here once the total
    // station's orientation exists.
    DestroyGrid();
    CKWDialog::OnOK();
}

void CMenu1Dlg::OnCancel()
{
    DestroyGrid();
    EndDialog(RESULT_BACK);
}
