/*
 * Runs a dialog around a grid that the caller owns and must keep alive while the dialog uses it.
 * SetGrid has to come before the dialog opens, since OnInitDialog shows the grid, sizes its
 * columns and selects the starting row. Resizing only marks the layout as pending; the next paint
 * places the grid.
 */
#include "SmartMenu.h"

#include "Dc.h"
#include "GridCtrl.h"
#include "HiDpi.h"
#include "VLBaseApp.h"

#include <algorithm>

namespace {
constexpr int kKeyClick = 6;

CHiDpi Dpi()
{
    CVLBaseApp* app = GetVLBaseApp();
    // Returns a copy, so drawing code also works without an application, on a default-constructed
    // scale.
    return app ? *app->GetHiDpi() : CHiDpi();
}

void Click()
{
    if (CVLBaseApp* app = GetVLBaseApp())
        app->PlayEventSound(kKeyClick);
}
} // namespace

CSmartMenu::CSmartMenu(CWnd* parent)
    : CKWDialog(IDD, parent)
{
    SetCancelButton(GetStockCaption26296(), -1, -1);
}

CSmartMenu::~CSmartMenu() = default;

void CSmartMenu::SetGrid(void* context, CGridCtrl* grid, LPCTSTR title, int value)
{
    m_pContext = context;
    m_pGrid = grid;
    m_nValue = value;
    SetContentControl(grid);
    SetTitle(title);
}

BOOL CSmartMenu::OnInitDialog()
{
    CVLBaseApp* app = GetVLBaseApp();
    if (app && app->IsDevice1947())
        m_bFullScreen = 1;
    SetButtonMode(3);
    CKWDialog::OnInitDialog();
    // Without a grid window the dialog still opens, just with no grid set up.
    if (!m_pGrid || !m_pGrid->GetSafeHwnd())
        return TRUE;
    m_pGrid->ShowWindow(SW_SHOW);
    if (m_bSizeColumnsToText)
        SizeColumnsToText();
    // The default of -1 and rows past the end select nothing. The range includes both ends, hence
    // the last column is the count less one.
    if (m_nRowToSelect >= 0 && m_nRowToSelect < m_pGrid->GetRowCount()) {
        m_pGrid->SetSelectedRange(m_nRowToSelect, 0, m_nRowToSelect, m_pGrid->GetColumnCount() - 1, TRUE, TRUE);
        m_pGrid->EnsureVisible(m_nRowToSelect, 0);
    }
    return TRUE;
}

void CSmartMenu::SizeColumnsToText()
{
    const CHiDpi dpi = Dpi();
    CClientDC dc(m_pGrid);
    // Text must be measured in the grid's own font, or the widths would not match what it draws.
    CFont* old = dc.SelectObject(m_pGrid->GetFont());
    for (int col = 0; col < m_pGrid->GetColumnCount(); ++col) {
        int widest = 0;
        for (int row = 0; row < m_pGrid->GetRowCount(); ++row) {
            const CString text = m_pGrid->GetItemText(row, col);
            if (!text.IsEmpty())
                widest = std::max(widest, static_cast<int>(dc.GetTextExtent(text).cx));
        }
        // The scaled 24 is added to the widest text: at a scale of 1, text 80 wide gives a column
        // of 104, and an empty column gets 24.
        m_pGrid->SetColumnWidth(col, widest + dpi.ScaleX(24));
    }
    if (old)
        dc.SelectObject(old);
    m_pGrid->Refresh();
}

void CSmartMenu::OnSize(UINT nType, int cx, int cy)
{
    CKWDialog::OnSize(nType, cx, cy);
    // Several size messages before a paint thus cost one layout.
    m_nLayoutPending = 1;
}

void CSmartMenu::OnPaint()
{
    // While the grid has no window the mark stays set, and a later paint tries again.
    if (m_nLayoutPending && m_pGrid && m_pGrid->GetSafeHwnd())
        Layout();
    CKWDialog::OnPaint();
}

void CSmartMenu::Layout()
{
    CRect area;
    GetClientRect(&area);
    LayoutFrame(area);
    m_nLayoutPending = 0;
    const CHiDpi dpi = Dpi();
    // The grid is inset on all four sides: at a scale of 1, an area 240 wide leaves 238. The lower
    // limit of 1 keeps a tiny area from giving a zero or negative size.
    m_pGrid->SetWindowPos(nullptr, area.left + dpi.ScaleX(1), area.top + dpi.ScaleY(2),
                          std::max(area.Width() - dpi.ScaleX(2), 1), std::max(area.Height() - dpi.ScaleY(4), 1),
                          SWP_NOZORDER | SWP_NOACTIVATE);
    // Has to follow the resize, as the columns are fitted to the grid's new width.
    if (m_bFitColumns)
        m_pGrid->ExpandColumnsToFit();
}

BOOL CSmartMenu::PreTranslateMessage(MSG* pMsg)
{
    // Digit keys never reach the grid; they click.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam >= '0' && pMsg->wParam <= '9') {
        Click();
        return TRUE;
    }
    return CKWDialog::PreTranslateMessage(pMsg);
}

BOOL CSmartMenu::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
    // The click is only a sound; the notification goes on to the base class either way.
    if (header && static_cast<int>(header->idFrom) == IDC_GRID && header->code == static_cast<UINT>(NM_CLICK) &&
        m_pContext)
        Click();
    return CKWDialog::OnNotify(wParam, lParam, pResult);
}

BOOL CSmartMenu::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Two commands reach the page and do nothing.
    const UINT id = LOWORD(wParam);
    if (id == ID_COMMAND_A || id == ID_COMMAND_B)
        return TRUE;
    return CKWDialog::OnCommand(wParam, lParam);
}
