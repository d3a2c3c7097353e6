/*
 * Runs a modal list over a resection that the caller owns. FillGrid is the centre: it computes the
 * resection, writes the status line and then brings the rows up to date. The ID cell of a row
 * carries the pointer to its observation, and OnCheckChanged follows that pointer to set a flag
 * and then calls FillGrid again. The edits therefore land directly in the caller's resection, with
 * no copy and no way back through cancel. SetupGrid has to run before the first FillGrid of a
 * showing.
 */
#include "ResectionDlg.h"

#include "CgPoint.h"
#include "GridCtrl.h"
#include "GridCtrlCells.h"
#include "HiDpi.h"
#include "LoadStr.h"
#include "Resection.h"
#include "SurveyUtility.h"
#include "VLBaseApp.h"

namespace {

// Column headers use consecutive ids from 15060, so column 6 reads 15066. The next id, 15067, is
// already the solved text, so an eighth column cannot simply continue the run.
enum : UINT {
    IDS_TITLE = 15059,
    IDS_FIRST_HEADER = 15060,
    IDS_SOLVED = 15067,
    IDS_NOT_SOLVED = 15068,
};
constexpr int kButtonsOne = 2;
constexpr int kWidths[CResectionDlg::kColumns] = {50, 55, 50, 50, 80, 80, 80};

CSurveyUtility* Util()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetUtil() : nullptr;
}

// Gives an empty string for a residual that still holds kUnset. The exact comparison works because
// the marker is assigned and not calculated.
CString Residual(double value, bool angle)
{
    CSurveyUtility* util = Util();
    if (value == CResection::kUnset || !util)
        return CString();
    if (angle)
        return util->FormatAngle(util->NormalizeAngleSigned(value, 6), 0, 0, 0, -1);
    return util->FormatDistance(value, DistanceFormat());
}

} // namespace

CResectionDlg::CResectionDlg(CWnd* parent) : CKWDialog(IDD, parent), m_Grid(std::make_unique<CGridCtrl>())
{
    SetContentControl(m_Grid.get());
    SetContentFill(0);
}

// Defined here because the header only forward-declares CGridCtrl, and unique_ptr needs the
// complete type to delete it.
CResectionDlg::~CResectionDlg() = default;

INT_PTR CResectionDlg::DoModalFor(CResection* resection)
{
    // Must be set before DoModal, since OnInitDialog already reads it. The pointer is borrowed.
    m_pResection = resection;
    return DoModal();
}

BOOL CResectionDlg::OnInitDialog()
{
    SetTitle(CLoadStr(IDS_TITLE));
    SetHelpTopic(L"measurement-mode-reference-point.htm");
    SetButtonMode(kButtonsOne);
    SetCancelButton(GetStockCaption26296());
    CKWDialog::OnInitDialog();
    m_Grid->ShowWindow(SW_SHOW);
    SetupGrid();
    FillGrid();
    return TRUE;
}

void CResectionDlg::SetupGrid()
{
    CGridCtrl& grid = *m_Grid;
    grid.DeleteAllItems();
    // Editable for the check cells; the text cells are read-only.
    grid.SetEditable(TRUE);
    grid.SetListMode(FALSE);
    grid.SetColumnCount(kColumns);
    grid.SetRowCount(1);
    grid.SetFixedRowCount(1);
    grid.SetFixedColumnCount(0);
    const CHiDpi dpi = AppScaling();
    for (int c = 0; c < kColumns; ++c) {
        grid.SetColumnWidth(c, dpi.ScaleX(kWidths[c]));
        grid.SetItemText(0, c, CString(CLoadStr(IDS_FIRST_HEADER + static_cast<UINT>(c))));
    }
    // Row numbers from an earlier showing point into a grid that has just been emptied. If they
    // stayed, FillGrid would skip InsertRow and write to rows that no longer exist.
    if (m_pResection)
        m_pResection->ResetRows();
}

void CResectionDlg::FillGrid()
{
    if (!m_pResection)
        return;
    const int solved = m_pResection->Compute();
    m_StatusText = CString(CLoadStr(solved ? IDS_SOLVED : IDS_NOT_SOLVED)) + m_pResection->GetMessage();
    SetDlgItemText(IDC_STATUS, m_StatusText);
    CGridCtrl& grid = *m_Grid;
    for (structResectionObs* obs = m_pResection->GetFirst(); obs; obs = m_pResection->GetNext()) {
        // A row is inserted once per showing; later calls, after a check box changes, rewrite it
        // in place.
        if (obs->m_Row < 0)
            obs->m_Row = grid.InsertRow(obs->m_pPoint ? obs->m_pPoint->getName() : obs->m_Name);
        const int row = obs->m_Row;
        // OnCheckChanged casts this back, so the observation must stay alive while the dialog is
        // open.
        grid.SetItemData(row, COL_ID, reinterpret_cast<LPARAM>(obs));
        grid.SetItemText(row, COL_ID, obs->m_pPoint ? obs->m_pPoint->getName() : obs->m_Name);
        const int flags[3] = {obs->m_Backsight, obs->m_UseHorizontal, obs->m_UseVertical};
        for (int c = 0; c < 3; ++c) {
            grid.SetCellType(row, COL_BACKSIGHT + c, RUNTIME_CLASS(CGridCellCheck));
            if (auto* cell = dynamic_cast<CGridCellCheck*>(grid.GetCell(row, COL_BACKSIGHT + c)))
                cell->SetCheck(flags[c] ? TRUE : FALSE);
        }
        // Without a solution the residual cells are blanked, so figures from an earlier solution
        // do not linger.
        grid.SetItemText(row, 4, solved ? Residual(obs->m_HzResidual, true) : CString());
        grid.SetItemText(row, 5, solved ? Residual(obs->m_DistResidual, false) : CString());
        grid.SetItemText(row, 6, solved ? Residual(obs->m_ElevResidual, false) : CString());
        for (int c : {static_cast<int>(COL_ID), 4, 5, 6})
            grid.SetItemState(row, c, GVIS_READONLY);
    }
    grid.Refresh();
}

void CResectionDlg::OnCheckChanged(int row, int col)
{
    if (!m_pResection || row < 1 || row >= m_Grid->GetRowCount() || col < COL_BACKSIGHT || col > COL_VERTICAL)
        return;
    auto* obs = reinterpret_cast<structResectionObs*>(m_Grid->GetItemData(row, COL_ID));
    auto* cell = dynamic_cast<CGridCellCheck*>(m_Grid->GetCell(row, col));
    if (!obs || !cell)
        return;
    const int checked = cell->GetCheck() ? 1 : 0;
    switch (col) {
    case COL_BACKSIGHT:
        // Clearing comes first, or it would wipe the new mark. Ticking a second row moves the
        // mark, and unticking the marked row leaves no backsight.
        m_pResection->ClearBacksight();
        obs->m_Backsight = checked;
        break;
    case COL_HORIZONTAL: obs->m_UseHorizontal = checked; break;
    default: obs->m_UseVertical = checked; break;
    }
    FillGrid();
}

BOOL CResectionDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (hdr && hdr->idFrom == static_cast<UINT_PTR>(IDC_GRID) && hdr->code == GVN_CHECKCHANGED) {
        const auto* nm = reinterpret_cast<const NM_GRIDVIEW*>(lParam);
        OnCheckChanged(nm->iRow, nm->iColumn);
        return TRUE;
    }
    return CKWDialog::OnNotify(wParam, lParam, pResult);
}

void CResectionDlg::OnPaint()
{
    // Unscaled, with the content starting at 0, the status line spans 10 to 40 and the grid runs
    // from 41 to one pixel above the bottom.
    if (m_nLayoutPending && m_Grid->GetSafeHwnd()) {
        const CHiDpi dpi = AppScaling();
        const CRect content = GetContentRect(dpi);
        const int statusTop = content.top + dpi.ScaleY(10);
        const int statusBottom = statusTop + dpi.ScaleY(30);
        if (CWnd* status = GetDlgItem(IDC_STATUS))
            status->MoveWindow(content.left + dpi.ScaleX(5), statusTop, content.Width() - dpi.ScaleX(6),
                               statusBottom - statusTop);
        m_Grid->MoveWindow(content.left + dpi.ScaleX(1), statusBottom + dpi.ScaleY(1),
                           content.Width() - dpi.ScaleX(2), content.bottom - statusBottom - dpi.ScaleY(2));
    }
    CKWDialog::OnPaint();
}
