/*
 * Shows how the readings of one point differ from their mean and turns the result into a stored
 * foresight or a recorded traverse leg. SetRecords must come before the dialog is initialised,
 * because the number of grid rows is taken from the point there. Refresh is the hub: it reduces
 * the records, refills m_SetupCopy, writes the summary, enables OK and fills the grid, and a
 * toggled reading runs it again. When point and backsight are the same record, the dialog is in
 * backsight mode, which changes OK's caption, its condition and its effect.
 */
#include "MultiSetObsDlg.h"

#include "Cogo.h"
#include "ControlsEdit.h"
#include "GridCtrl.h"
#include "GridCtrlCells.h"
#include "HiDpi.h"
#include "MultiSetListSupport.h"
#include "PointsServices.h"
#include "Prompt.h"
#include "T2.h"
#include "TraverseCtrl.h"
#include "TraverseCtrlSupport.h"

#include <algorithm>
#include <cmath>

using namespace travctl;

namespace {

constexpr int kButtonsOkCancel = 3;
constexpr int kPromptSound = 4;
constexpr int kTargetHeightInstrument = 4;
const wchar_t kHelp[] = L"measurement_mode_muti_set.htm";
const int kHiddenControls[] = {1801, 1803, 1806, 1807};
// Widths for the layout with a set column; without it the lookup starts one entry later, so the
// five columns take 42, 42, 75, 75, 75.
const int kColumnWidths[] = {42, 42, 42, 75, 75, 75};

bool IsSet(double v)
{
    return v != kMultiSetUnset;
}

CString Angle(double degrees, int isDirection)
{
    if (CSurveyUtility* util = Util())
        return util->FormatAngle(degrees, isDirection, 0, 0, -1);
    CString text;
    text.Format(L"%.4f", degrees);
    return text;
}

CString Distance(double length)
{
    if (CSurveyUtility* util = Util())
        return util->FormatDistance(length, DistanceFormat {0, 0, 0, -1});
    CString text;
    text.Format(L"%.3f", length);
    return text;
}

} // namespace

CMultiSetObsDlg::CMultiSetObsDlg(CWnd* parent) : CMultiSetObsDlg(IDD, 0, parent) {}

CMultiSetObsDlg::CMultiSetObsDlg(UINT templateId, int showSets, CWnd* parent)
    : CKWDialog(templateId, parent), m_Grid(std::make_unique<CGridCtrl>()), m_ShowSets(showSets)
{
    SetContentControl(m_Grid.get());
    SetContentFill(0);
}

CMultiSetObsDlg::~CMultiSetObsDlg() = default;

// Keeps both pointers without owning them, so the records must outlive the review. Passing the
// same record twice selects backsight mode.
void CMultiSetObsDlg::SetRecords(structMultiSetListRec* point, structMultiSetListRec* backsight)
{
    m_pPoint = point;
    m_pBacksight = backsight;
}

BOOL CMultiSetObsDlg::OnInitDialog()
{
    SetTitle(CLoadStr(IDS_TITLE));
    SetButtonMode(kButtonsOkCancel);
    SetCancelButton(GetStockCaption26296());
    const bool backsight = m_pPoint && m_pPoint == m_pBacksight;
    SetOkButton(CLoadStr(backsight ? IDS_RECORD_LEG : IDS_STORE));
    SetHelpTopic(kHelp);
    CKWDialog::OnInitDialog();
    CGridCtrl& grid = *m_Grid;
    grid.ShowWindow(SW_SHOW);
    // Only the check cells take taps; the values are read-only.
    grid.SetEditable(TRUE);
    const int columns = GetColumnCount();
    grid.SetColumnCount(columns);
    grid.SetFixedRowCount(1);
    grid.SetFixedColumnCount(0);
    grid.SetHeaderSort(FALSE);
    // One header row plus one row per reading: three readings give four rows. FillGrid writes into
    // these rows and does not add any, so the list must not grow while the dialog is open.
    grid.SetRowCount((m_pPoint ? static_cast<int>(m_pPoint->m_Observations.size()) : 0) + 1);
    grid.SetItemText(0, 0, Text(IDS_COLUMN_USE));
    if (m_ShowSets)
        grid.SetItemText(0, 1, Text(IDS_COLUMN_SET));
    grid.SetItemText(0, 1 + m_ShowSets, Text(IDS_COLUMN_FACE));
    const UINT deltas[3] = {IDS_COLUMN_HZ, IDS_COLUMN_V, IDS_COLUMN_SD};
    for (int i = 0; i < 3; ++i)
        grid.SetItemText(0, columns - 3 + i, CString(L"\u0394") + Text(deltas[i]));
    const CHiDpi dpi = AppScaling();
    for (int c = 0; c < columns; ++c)
        grid.SetColumnWidth(c, dpi.ScaleX(kColumnWidths[c + 1 - m_ShowSets]));
    for (int row = 1; row < grid.GetRowCount(); ++row) {
        grid.SetCellType(row, 0, RUNTIME_CLASS(CGridCellCheck));
        for (int c = 1; c < columns; ++c)
            grid.SetItemState(row, c, grid.GetItemState(row, c) | GVIS_READONLY);
    }
    Refresh();
    m_LayoutPending = 1;
    return TRUE;
}

// Reduces the record, then rebuilds the orientation in m_SetupCopy from the multi-set orientation
// and the backsight's mean and has the controller compute its checks. Working on the copy leaves
// the orientation in force alone until StoreForesight.
void CMultiSetObsDlg::ReducePoint(structMultiSetListRec& point)
{
    MultiSetReduce(point);
    TraverseCtrl* ctrl = TraverseCtrl::GetInstance();
    if (!ctrl)
        return;
    m_SetupCopy.m_Orientation = *ctrl->GetMultiSetOrientation();
    if (m_pBacksight)
        m_SetupCopy.m_Orientation.m_BacksightObs = m_pBacksight->m_Mean;
    m_SetupCopy.m_Orientation.m_ObservationSet = 1;
    ctrl->ComputeSetupChecks(&m_SetupCopy);
}

// Looks at m_SetupCopy as the last ReducePoint left it, so it is meaningful after a Refresh. Once
// m_BacksightRecorded is set the answer is false whatever the readings say, which makes recording
// a one-time step.
bool CMultiSetObsDlg::CanRecordBacksight()
{
    TraverseCtrl* ctrl = TraverseCtrl::GetInstance();
    return m_pPoint && m_pPoint == m_pBacksight && IsSet(m_pPoint->m_Mean.m_HzAngle) &&
           IsSet(m_pPoint->m_Mean.m_VAngle) && m_SetupCopy.m_Orientation.IsComplete(0) &&
           m_SetupCopy.m_ForwardTraverse && !m_pBacksight->m_BacksightRecorded && ctrl && ctrl->m_TraverseReciprocate;
}

void CMultiSetObsDlg::Refresh()
{
    if (!m_pPoint)
        return;
    // The backsight goes first because ReducePoint copies its mean into the setup; in the other
    // order the point would be checked against an outdated mean.
    if (m_pBacksight)
        ReducePoint(*m_pBacksight);
    ReducePoint(*m_pPoint);
    const structMultiSetListRec& p = *m_pPoint;
    const Shot& mean = p.m_Mean;
    CString summary;
    summary.Format(Text(IDS_HEADER), static_cast<LPCTSTR>(p.m_Kind), static_cast<LPCTSTR>(p.m_Name), p.m_FaceICount,
                   p.m_FaceIICount);
    const bool backsight = m_pPoint == m_pBacksight;
    if (!IsSet(mean.m_HzAngle) || !IsSet(mean.m_VAngle)) {
        summary += Text(IDS_NO_MEAN);
    } else {
        CString line;
        const Shot& s = p.m_Spread;
        line.Format(Text(IDS_SPREADS), static_cast<LPCTSTR>(Angle(s.m_HzAngle, 0)),
                    static_cast<LPCTSTR>(Angle(s.m_VAngle, 0)), static_cast<LPCTSTR>(Distance(s.m_SlopeDist)));
        summary += line;
        line.Format(Text(IDS_MEANS), static_cast<LPCTSTR>(Angle(mean.m_HzAngle, 1)),
                    static_cast<LPCTSTR>(Angle(mean.m_VAngle, 0)),
                    static_cast<LPCTSTR>(IsSet(mean.m_SlopeDist) ? Distance(mean.m_SlopeDist) : Text(IDS_NO_SD)));
        summary += line;
        if (!backsight) {
            if (m_pBacksight && m_pBacksight->InUseCount() > 0) {
                // The absolute value drops the side: means of 30 and 75 degrees give 45 with
                // either of them as the backsight.
                line.Format(Text(IDS_FROM_BACKSIGHT),
                            static_cast<LPCTSTR>(Angle(std::fabs(difazm(m_pBacksight->m_Mean.m_HzAngle, mean.m_HzAngle)), 0)));
                summary += line;
            } else {
                summary += Text(IDS_NO_BACKSIGHT_READING);
            }
        }
        if (CanRecordBacksight()) {
            line.Format(Text(IDS_ELEVATION), static_cast<LPCTSTR>(Distance(m_SetupCopy.m_ElevationResidual)));
            summary += line;
        }
    }
    m_Summary = summary;
    if (GetSafeHwnd())
        SetDlgItemText(IDC_SUMMARY, m_Summary);
    const bool canStore = backsight ? CanRecordBacksight()
                                    : !p.m_Done && IsSet(mean.m_HzAngle) && IsSet(mean.m_VAngle) && IsSet(mean.m_SlopeDist);
    if (CWnd* ok = GetSafeHwnd() ? GetDlgItem(IDOK) : nullptr)
        ok->EnableWindow(canStore ? TRUE : FALSE);
    FillGrid();
}

void CMultiSetObsDlg::FillGrid()
{
    if (!m_Grid->GetSafeHwnd() || !m_pPoint)
        return;
    CGridCtrl& grid = *m_Grid;
    const Shot& mean = m_pPoint->m_Mean;
    int row = 0;
    // Rows follow the order of m_Observations, which ToggleReading relies on when it turns a row
    // back into an index.
    for (const auto& o : m_pPoint->m_Observations) {
        ++row;
        const Shot& r = o->m_Reading;
        if (auto* check = dynamic_cast<CGridCellCheck*>(grid.GetCell(row, 0)))
            check->SetCheck(o->m_InUse ? TRUE : FALSE);
        CString number;
        int c = 1;
        if (m_ShowSets) {
            number.Format(L"%d", o->m_Set + 1);
            grid.SetItemText(row, c++, number);
        }
        number.Format(L"%d", o->m_Face + 1);
        grid.SetItemText(row, c++, number);
        grid.SetItemText(row, c++,
                         IsSet(mean.m_HzAngle) && IsSet(r.m_HzAngle) ? Angle(difazm(r.m_HzAngle, mean.m_HzAngle), 0)
                                                                     : Text(IDS_NO_HZ));
        grid.SetItemText(row, c++,
                         IsSet(mean.m_VAngle) && IsSet(r.m_VAngle) ? Angle(difazm(r.m_VAngle, mean.m_VAngle), 0)
                                                                   : Text(IDS_NO_V));
        // The distance difference is mean minus reading: a mean of 50.012 and a reading of 50.010
        // give 0.002.
        grid.SetItemText(row, c,
                         IsSet(mean.m_SlopeDist) && IsSet(r.m_SlopeDist) ? Distance(mean.m_SlopeDist - r.m_SlopeDist)
                                                                         : Text(IDS_NO_SD));
    }
    grid.Invalidate();
}

void CMultiSetObsDlg::ToggleReading(int row, int inUse)
{
    if (!m_pPoint || row < 1 || row > static_cast<int>(m_pPoint->m_Observations.size()))
        return;
    // A tap may arrive both as a check change and as a click; the second finds the state already
    // set and stops here, which spares another reduction.
    if (m_pPoint->m_Observations[static_cast<std::size_t>(row - 1)]->m_InUse == (inUse ? 1 : 0))
        return;
    m_pPoint->SetInUse(row - 1, inUse);
    Refresh();
}

// Takes the new state from the check cell and not from the notification. Both grid codes are
// consumed even when the header or another column was hit.
BOOL CMultiSetObsDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (hdr && hdr->idFrom == static_cast<UINT_PTR>(IDC_GRID) &&
        (hdr->code == GVN_CHECKCHANGED || hdr->code == NM_CLICK)) {
        const auto* nm = reinterpret_cast<const NM_GRIDVIEW*>(lParam);
        if (nm->iColumn == 0 && nm->iRow > 0)
            if (auto* check = dynamic_cast<CGridCellCheck*>(m_Grid->GetCell(nm->iRow, 0)))
                ToggleReading(nm->iRow, check->GetCheck() ? 1 : 0);
        return TRUE;
    }
    return CKWDialog::OnNotify(wParam, lParam, pResult);
}

// The base class handler is not called, so OK by itself does not close the dialog. Recording the
// leg keeps it open with the button disabled by Refresh; a foresight closes it from StoreForesight
// once stored.
void CMultiSetObsDlg::OnOK()
{
    if (!m_pPoint)
        return;
    TraverseCtrl* ctrl = TraverseCtrl::GetInstance();
    if (m_pPoint == m_pBacksight) {
        if (!CanRecordBacksight() || !ctrl)
            return;
        ctrl->RecordTraverseLeg(&m_SetupCopy);
        m_pBacksight->m_BacksightRecorded = 1;
        Refresh();
        return;
    }
    StoreForesight();
}

// Checks the backsight mean and the tolerances first, since the steps after them change the
// orientation in force. OnOK has already made sure that there is a point.
void CMultiSetObsDlg::StoreForesight()
{
    TraverseCtrl* ctrl = TraverseCtrl::GetInstance();
    if (!ctrl || m_pPoint->m_Done)
        return;
    if (!m_pBacksight || !IsSet(m_pBacksight->m_Mean.m_HzAngle)) {
        CPrompt prompt(static_cast<LPCTSTR>(GetTitle()), this, kPromptSound, 0);
        prompt.ShowOk(Text(IDS_NO_BACKSIGHT_MEAN), CString(), nullptr, IDI_OK, IDI_OK_DISABLED);
        return;
    }
    if (!PassesTolerances())
        return;
    T2* t2 = Driver();
    COrientate* inForce = ctrl->GetOrientation();
    COrientate* multiSet = ctrl->GetMultiSetOrientation();
    // A complete setup replaces the orientation in force with the multi-set's; Reset comes first
    // so the values copied afterwards are not lost. An incomplete one leaves station, backsight
    // and instrument height in force as they were.
    if (m_SetupCopy.m_Orientation.IsComplete(0)) {
        inForce->Reset();
        inForce->SetStationPoint(multiSet->GetStationPoint());
        inForce->SetBacksightPoint(multiSet->GetBacksightPoint());
        inForce->m_BacksightAzimuth = multiSet->m_BacksightAzimuth;
        inForce->m_AzimuthSet = 1;
        inForce->m_InstrumentHeight = multiSet->m_InstrumentHeight;
        inForce->m_HeightSet = 1;
        if (t2)
            t2->SetTargetHeight(Metres(multiSet->m_InstrumentHeight), kTargetHeightInstrument);
    }
    inForce->m_BacksightObs = m_pBacksight->m_Mean;
    inForce->m_ObservationSet = 1;
    // The controller holds a pointer to this dialog for the length of the store call; it is taken
    // back before the result is looked at, so none is left when the dialog ends.
    ctrl->SetMultiSetReview(this);
    Pnt stored;
    const int interval = std::max(1, PointsServices::Get().GetPointIDInterval());
    const CString id = multiset::StoreIdFor(m_pPoint->m_Name, interval,
                                            [this](const CString& v) { return m_Listed && m_Listed(v); });
    const int result = ctrl->StoreObservation(m_pPoint->m_Mean, TraverseCtrl::kStoreMultiSet, id, &stored);
    ctrl->SetMultiSetReview(nullptr);
    // A cancelled store dialog answers 1 too: only a point handed back was
    // stored.
    if (result == 1 && !stored.GetIdTxt().IsEmpty()) {
        m_pPoint->m_Done = 1;
        m_pPoint->m_Observable = 0;
        // The stored point may carry another id than the one proposed, so the record takes its
        // name from there.
        m_pPoint->m_Name = stored.GetIdTxt();
        Refresh();
        // Closes with IDCANCEL even after a store; success shows in m_Done, not in the dialog's
        // result.
        EndDialog(IDCANCEL);
        return;
    }
    Refresh();
}

// Spreads are kept in degrees and tested in seconds: 0.002 degrees become 7.2. Without an
// instrument driver the test passes; with one, only the answer 1 does.
int CMultiSetObsDlg::PassesTolerances()
{
    const Shot& spread = m_pPoint->m_Spread;
    T2* t2 = Driver();
    return !t2 || t2->CheckShotTolerance(GetTitle(), spread.m_HzAngle * 3600.0, spread.m_VAngle * 3600.0,
                                         spread.m_SlopeDist) == 1;
}

// Takes the orientation in force, but the instrument height from the multi-set orientation.
// Without a driver the tolerances keep their defaults.
void CMultiSetObsDlg::WriteRawRecords(Pnt& stored)
{
    CTDSRaw* raw = Raw();
    TraverseCtrl* ctrl = TraverseCtrl::GetInstance();
    if (!raw || !ctrl || !m_pPoint)
        return;
    T2* t2 = Driver();
    MultiSetTolerances tolerances;
    if (t2) {
        tolerances.direction = t2->GetProfileTolerance(4);
        tolerances.zenith = t2->GetProfileTolerance(5);
        tolerances.distance = ProjectLength(t2->GetProfileTolerance(6));
    }
    MultiSetWriteRawBlock(*raw, *m_pPoint, m_pBacksight, stored, *ctrl->GetOrientation(),
                          ctrl->GetMultiSetOrientation()->m_InstrumentHeight, tolerances);
}

// Lays the controls out once, at the first paint with a grid window, then clears m_LayoutPending
// so that later paints go straight to the base class.
void CMultiSetObsDlg::OnPaintContent(CDC* pDC)
{
    if (m_LayoutPending && m_Grid->GetSafeHwnd()) {
        const CHiDpi dpi = AppScaling();
        CRect rc;
        GetClientRect(&rc);
        LayoutFrame(rc);
        const int boxHeight = dpi.ScaleY(80);
        if (CWnd* box = GetDlgItem(IDC_SUMMARY)) {
            box->MoveWindow(rc.left + 1, rc.top + 1, rc.Width() - 2, boxHeight);
            static_cast<CEdit*>(box)->SetReadOnly(TRUE);
        }
        // With the content at 0, 0, 240, 300 and no scaling, the summary takes 1 to 81 and the
        // grid starts at 82, 217 high.
        const int top = rc.top + 1 + boxHeight + 1;
        m_Grid->MoveWindow(rc.left + 1, top, rc.Width() - 2, rc.bottom - 1 - top);
        m_Grid->ExpandLastColumn();
        for (int id : kHiddenControls)
            if (CWnd* w = GetDlgItem(id))
                w->ShowWindow(SW_HIDE);
        m_LayoutPending = 0;
    }
    CKWDialog::OnPaintContent(pDC);
}
