/*
 * Creates a dialog of code buttons, keeps it fitted to the map view and turns taps into code
 * selections. Open builds the window once; after that Update copies names, line labels and the
 * check mark out of the engine, and Relayout handles geometry alone. Nothing is cached between
 * refreshes except the button texts, so a change to the active group shows only after Update.
 * Button i stands for item i of the group, in drawing and in tapping alike.
 */
#include "GroupCodePanel.h"

#include "GroupCodeEngine.h"
#include "GroupCodeToolbar.h"
#include "HiDpi.h"
#include "KWDialog.h"
#include "TopoServices.h"
#include "VLBaseMainFrame.h"

IMPLEMENT_DYNAMIC(CGroupCodePanel, CDialog)

namespace {

// Margins, grid and button rectangles of the panel over a view of W by H.
struct PanelGrid {
    int margin;
    int columns;
    int rows;
    int width;
    int height;
};

// A square view counts as portrait. For a view of 1200 by 700 at scale 1 the margin is 10, the
// width (1200 - 40) / 3 = 386 and the height (700 - 50) / 4 = 162; the pixels lost in the
// divisions stay free at the right and bottom edges.
PanelGrid GridFor(int W, int H, const CHiDpi& dpi)
{
    PanelGrid grid{};
    grid.margin = dpi.ScaleX(W > 1500 ? 15 : W > 1000 ? 10 : 5);
    grid.columns = W > H ? 3 : 2;
    grid.rows = W > H ? 4 : 6;
    grid.width = (W - grid.margin * (grid.columns + 1)) / grid.columns;
    grid.height = (H - grid.margin * (grid.rows + 1)) / grid.rows;
    return grid;
}

} // namespace

CGroupCodePanel::CGroupCodePanel(CWnd* frame) : m_pFrame(frame) {}

// The window is destroyed here, while the button objects still exist; the members go only after
// this body has run.
CGroupCodePanel::~CGroupCodePanel()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

void CGroupCodePanel::Open()
{
    if (!m_Created) {
        // When creation fails m_Created stays 0, so the next call tries again.
        if (!CDialog::Create(IDD, m_pFrame))
            return;
        ShowWindow(SW_SHOW);
        for (int i = 0; i < kButtons; ++i) {
            m_Buttons[i] = std::make_unique<CBtn>();
            m_Buttons[i]->AddButton(this, IDC_FIRST_CODE + i, WS_BORDER, CRect(0, 0, 10, 10), 0, nullptr, 1, 0, 0);
            m_Buttons[i]->SetAlign(CCeButtonST::ST_ALIGN_HORIZ, FALSE);
            m_Buttons[i]->EnableLargeFont(TRUE);
            m_Buttons[i]->SetFlat(FALSE, FALSE);
        }
        m_Created = 1;
        Relayout();
    }
    Update();
}

CBtn* CGroupCodePanel::GetButton(int index) const
{
    return index >= 0 && index < kButtons ? m_Buttons[index].get() : nullptr;
}

void CGroupCodePanel::Update()
{
    CGroupCodeEngine* engine = TopoServices::Get().GetGroupCodeEngine();
    CGroupCodeGroup* group = engine ? engine->GetActiveGroup() : nullptr;
    // Before Open has finished, the button slots are null, so m_Created guards the loop below.
    // Without an active group the old captions stay.
    if (!group || !m_Created)
        return;
    const CGroupCodeItem* current = group->GetCurrentItem();
    for (int i = 0; i < kButtons; ++i) {
        CBtn* button = m_Buttons[i].get();
        // The panel's codes are not scrolled: a 13th code is not shown.
        CGroupCodeItem* item = group->GetItem(i);
        CString caption;
        if (item) {
            CString label;
            // This call can change the item: a figure that is gone or closed is dropped before the
            // label is made.
            item->GetLineLabel(label, engine->m_MultiCode);
            caption = item->GetName() + L"\r\n" + label;
        }
        button->EnableWindow(item ? TRUE : FALSE);
        CString shown;
        button->GetWindowText(shown);
        if (shown != caption)
            button->SetWindowText(caption);
        // The test of item keeps empty buttons unchecked when there is no current item, since two
        // null pointers would compare equal.
        button->SetCheck(item && item == current ? BST_CHECKED : BST_UNCHECKED);
        button->Invalidate();
    }
}

void CGroupCodePanel::Show(int show)
{
    if (show) {
        Open();
        Relayout();
        ShowWindow(SW_SHOW);
    } else if (GetSafeHwnd()) {
        ShowWindow(SW_HIDE);
    }
}

int CGroupCodePanel::IsShown() const
{
    return GetSafeHwnd() && IsWindowVisible() ? 1 : 0;
}

void CGroupCodePanel::Relayout()
{
    if (!GetSafeHwnd())
        return;
    auto* frame = dynamic_cast<CVLBaseMainFrame*>(m_pFrame);
    CWnd* view = frame ? frame->GetMapView() : nullptr;
    CRect viewClient(0, 0, 0, 0);
    if (view && view->GetSafeHwnd()) {
        view->GetClientRect(&viewClient);
        CRect own;
        GetClientRect(&own);
        if (own.Size() != viewClient.Size()) {
            CRect onScreen;
            view->GetWindowRect(&onScreen);
            // The view's rectangle is in screen coordinates, but a child window is moved in those
            // of its parent.
            if (GetParent())
                GetParent()->ScreenToClient(&onScreen);
            MoveWindow(&onScreen, TRUE);
        }
    } else {
        GetClientRect(&viewClient);
    }
    const PanelGrid grid = GridFor(viewClient.Width(), viewClient.Height(), CKWDialog::AppScaling());
    for (int i = 0; i < kButtons; ++i) {
        // OnPaint comes here without looking at m_Created, so a slot may still be empty.
        if (!m_Buttons[i] || !m_Buttons[i]->GetSafeHwnd())
            continue;
        // Filled row by row: with three columns, button 7 lands in row 2, column 1. Both grids
        // hold exactly kButtons cells, so a smaller grid would hide the surplus buttons.
        const int row = i / grid.columns;
        const int column = i % grid.columns;
        const int x = grid.margin + column * (grid.width + grid.margin);
        const int y = grid.margin + row * (grid.height + grid.margin);
        m_Buttons[i]->MoveWindow(x, y, grid.width, grid.height, TRUE);
        m_Buttons[i]->ShowWindow(row < grid.rows ? SW_SHOW : SW_HIDE);
    }
}

BOOL CGroupCodePanel::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED && id >= IDC_FIRST_CODE && id <= IDC_FIRST_CODE + kButtons) {
        CTopoServices& services = TopoServices::Get();
        CGroupCodeEngine* engine = services.GetGroupCodeEngine();
        if (!engine)
            return TRUE;
        // The bar is preferred because ChooseCode also shows a refusal and applies the code's
        // figure and line kind; the direct call only selects the item.
        if (CGroupCodeToolbar* bar = services.GetGroupCodeToolbar()) {
            bar->ChooseCode(static_cast<int>(id - IDC_FIRST_CODE));
        } else {
            CString error;
            engine->SelectItem(static_cast<int>(id - IDC_FIRST_CODE), &error);
        }
        Update();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CGroupCodePanel::OnPaint()
{
    Relayout();
    CDialog::OnPaint();
}
