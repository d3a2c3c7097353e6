#include "StakeListDlg.h"

#include "CgPoint.h"
#include "HiDpi.h"
#include "LoadStr.h"
#include "StakingListVL.h"
#include "VLBaseApp.h"

namespace {
// Height of the button row above the grid (unscaled).
constexpr int kButtonRow = 44;
} // namespace

CStakeListDlg::CStakeListDlg(CWnd* parent)
    : CKWDialog(IDD, parent)
{
    SetTitle(CLoadStr(IDS_TITLE));
    SetContentControl(&m_Grid);
}

CStakeListDlg::~CStakeListDlg() = default;

BOOL CStakeListDlg::OnInitDialog()
{
    CVLBaseApp* app = GetVLBaseApp();
    const CHiDpi dpi = app ? *app->GetHiDpi() : CHiDpi();
    SetContentTop(GetHeaderHeight() + dpi.ScaleY(kButtonRow) + dpi.ScaleY(2));
    CKWDialog::OnInitDialog();
    m_Grid.SetColumnCount(StakingListVL::COL_COUNT);
    m_Grid.SetRowCount(1);
    m_Grid.SetFixedRowCount(1);
    m_Grid.SetFixedColumnCount(0);
    m_Grid.SetListMode(TRUE);
    m_Grid.SetSingleRowSelection(TRUE);
    m_Grid.SetEditable(FALSE);
    m_Grid.SetGridLines(GVL_BOTH);
    const UINT headers[StakingListVL::COL_COUNT] = {IDS_COL_POINT, IDS_COL_CODE, IDS_COL_STATE, IDS_COL_ORDER};
    for (int c = 0; c < StakingListVL::COL_COUNT; ++c)
        m_Grid.SetItemText(0, c, CLoadStr(headers[c]));
    Fill();
    return FALSE;
}

void CStakeListDlg::SetList(StakingListVL* list, CgPoint* point)
{
    m_pList = list;
    m_pPoint = point;
    Fill();
}

void CStakeListDlg::Fill()
{
    if (!m_Grid.GetSafeHwnd())
        return;
    if (m_pList) {
        m_pList->FillGrid(&m_Grid);
    } else {
        m_Grid.DeleteNonFixedRows();
        // Without a list, the point to stake is shown alone.
        if (m_pPoint) {
            const int row = m_Grid.InsertRow(m_pPoint->getName());
            m_Grid.SetItemText(row, StakingListVL::COL_CODE, m_pPoint->getCode());
        }
        m_Grid.ExpandColumnsToFit(FALSE);
        m_Grid.Refresh();
    }
    if (m_pPoint) {
        for (int r = 1; r < m_Grid.GetRowCount(); ++r)
            if (m_Grid.GetItemText(r, StakingListVL::COL_NAME) == m_pPoint->getName()) {
                m_Grid.SetSelectedRange(r, 0, r, StakingListVL::COL_COUNT - 1, TRUE, TRUE);
                m_Grid.SetFocusCell(r, 0);
                m_Grid.EnsureVisible(r, 0);
                break;
            }
    }
    UpdateButtons();
}

int CStakeListDlg::GetSelectedRow() const
{
    const CCellRange range = m_Grid.GetSelectedCellRange();
    return range.IsValid() && range.GetMinRow() >= 1 ? range.GetMinRow() : -1;
}

void CStakeListDlg::UpdateButtons()
{
    const bool any = m_pList && m_Grid.GetRowCount() > 1;
    for (int id : {IDC_UP, IDC_DOWN, IDC_BY_NAME, IDC_NEAREST})
        if (CWnd* button = GetDlgItem(id))
            button->EnableWindow(any ? TRUE : FALSE);
}

BOOL CStakeListDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED && m_pList && id >= IDC_UP && id <= IDC_NEAREST) {
        const int row = GetSelectedRow();
        const int last = m_Grid.GetRowCount() - 1;
        switch (id) {
        case IDC_UP:
            // From the second data row on.
            if (row >= 2)
                m_pList->MoveRow(&m_Grid, row, true);
            break;
        case IDC_DOWN:
            if (row >= 1 && row < last)
                m_pList->MoveRow(&m_Grid, row, false);
            break;
        case IDC_BY_NAME:
            m_pList->OrderByName(&m_Grid);
            break;
        case IDC_NEAREST:
            if (row >= 1)
                m_pList->OrderByNearestFrom(&m_Grid, row);
            break;
        }
        UpdateButtons();
        return TRUE;
    }
    return CKWDialog::OnCommand(wParam, lParam);
}
