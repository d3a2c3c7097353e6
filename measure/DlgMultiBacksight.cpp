// The multiple-backsight orientation dialog (see the header).
#include "DlgMultiBacksight.h"

#include "Btn.h"
#include "CgPoint.h"
#include "EditEx.h"
#include "GridCtrlCells.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "SetupDlgSupport.h"
#include "T2.h"
#include "T2DialogBar.h"
#include "Orientate.h"
#include "TraverseCtrlBase.h"
#include "VLBaseApp.h"
#include "VLBaseMainFrame.h"

#include <cmath>
#include <numbers>

using namespace setupdlg;

namespace {

// Edit kinds of the program's edits: point ids, distances.
constexpr UINT kPointEntry = 312;
constexpr UINT kDistanceEntry = 512;
constexpr int kOkAndCancel = 3;
constexpr int kPromptSound = 4;
// Setup actions of the traverse controller.
constexpr int kActionNextBacksight = 4;
constexpr int kActionDone = 7;
constexpr int kActionCancel = 8;
// The main frame's mode while its point tool is open.
constexpr int kPointToolMode = 5;
// The check-box column of both phases.
constexpr int kCheckColumn = 1;

// The dialog constructed last. The map's pick callback finds the dialog through it instead of
// holding a pointer that could go stale.
CDlgMultiBacksight* g_pOpen = nullptr;

CString Text(UINT id)
{
    return CString(CLoadStr(id));
}

CVLBaseMainFrame* Frame()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->FindBaseFrame() : nullptr;
}

} // namespace

BEGIN_MESSAGE_MAP(CDlgMultiBacksight, CKWDialog)
    ON_WM_PAINT()
    ON_BN_CLICKED(IDC_ADD, &CDlgMultiBacksight::OnAddPoint)
    ON_BN_CLICKED(IDC_DELETE, &CDlgMultiBacksight::OnDeletePoint)
    ON_BN_CLICKED(IDC_REMEASURE, &CDlgMultiBacksight::OnRemeasure)
    ON_BN_CLICKED(IDC_MEASURE_HEIGHT, &CDlgMultiBacksight::OnMeasureHeight)
    ON_EN_KILLFOCUS(IDC_HEIGHT, &CDlgMultiBacksight::OnHeightKillFocus)
    ON_NOTIFY(NM_CLICK, IDC_GRID, &CDlgMultiBacksight::OnGridClick)
END_MESSAGE_MAP()

CDlgMultiBacksight::CDlgMultiBacksight(CWnd* parent)
    : CKWDialog(GetVLBaseApp() && GetVLBaseApp()->IsLandscape() ? IDD_LANDSCAPE : IDD_PORTRAIT, parent)
    , m_HeightButton(std::make_unique<CBtn>())
{
    for (auto& edit : m_Edits)
        edit = std::make_unique<CEditEx>();
    g_pOpen = this;
}

CDlgMultiBacksight::~CDlgMultiBacksight()
{
    // A newer dialog may have registered itself already; destroying the older one must not clear
    // that entry.
    if (g_pOpen == this)
        g_pOpen = nullptr;
}

CDlgMultiBacksight* CDlgMultiBacksight::Current()
{
    return g_pOpen;
}

int CDlgMultiBacksight::ShowModeless(int show, int phase)
{
    // Set before the base call because OnInitDialog picks the title by the phase. Any value other
    // than kResultState means the entry phase.
    m_Phase = phase == kResultState ? kResultState : kEntryState;
    return CKWDialog::ShowModeless(show);
}

BOOL CDlgMultiBacksight::DestroyWindow()
{
    // The computation is dropped even when no window exists; FALSE then only says that there was
    // none to destroy.
    m_MultiBacksight = CMultiBacksight();
    m_RowCount = 0;
    if (!GetSafeHwnd())
        return FALSE;
    return CKWDialog::DestroyWindow();
}

void CDlgMultiBacksight::DoDataExchange(CDataExchange* pDX)
{
    CKWDialog::DoDataExchange(pDX);
    const int ids[4] = {IDC_STATION, IDC_HEIGHT, IDC_MEAN, IDC_RMS};
    // The edits are attached at the first exchange; later exchanges find their window handles set
    // and move only the texts.
    for (int i = 0; i < 4; ++i)
        if (!m_Edits[i]->GetSafeHwnd())
            DDX_Control(pDX, ids[i], *m_Edits[i]);
    DDX_Text(pDX, IDC_STATION, m_StationId);
    DDX_Text(pDX, IDC_HEIGHT, m_strHeight);
    DDX_Text(pDX, IDC_MEAN, m_strMean);
    DDX_Text(pDX, IDC_RMS, m_strRms);
}

BOOL CDlgMultiBacksight::OnInitDialog()
{
    SetHelpTopic(L"Multi_Backsight.htm");
    SetButtonMode(kOkAndCancel);
    SetTitle(Text(m_Phase == kResultState ? IDS_TITLE_RESULTS : IDS_TITLE_SELECT));
    m_strHeight = FormatLength(m_InstrumentHeight);
    CKWDialog::OnInitDialog();
    if (!m_Grid.GetSafeHwnd())
        m_Grid.SubclassDlgItem(IDC_GRID, this);
    m_Edits[0]->Init(kPointEntry);
    m_Edits[1]->Init(kDistanceEntry);
    m_HeightButton->Initialize(this, IDC_MEASURE_HEIGHT, -1, L"", 0, 0, 0);
    m_Grid.SetEditable(FALSE);
    m_Grid.SetListMode(TRUE);
    m_Grid.SetSingleRowSelection(TRUE);
    m_Grid.SetHeaderSort(FALSE);

    int measurable = 0;
    {
        CWaitCursor wait;
        T2* t2 = Driver();
        measurable = t2 ? t2->SupportsInstrumentHeightMeasurement() : 0;
    }
    // Only an answer of exactly 1 keeps the measure button; without a driver the value stays 0 and
    // the height can only be typed.
    if (measurable != 1)
        if (CWnd* button = GetDlgItem(IDC_MEASURE_HEIGHT))
            button->ShowWindow(SW_HIDE);
    UpdateData(FALSE);
    return TRUE;
}

void CDlgMultiBacksight::OnPaint()
{
    // The layout waits for the first paint and runs once. The grid is shown only after it has been
    // given its place.
    if (!m_LayoutDone && GetSafeHwnd()) {
        CRect rc;
        GetClientRect(&rc);
        LayoutFrame(rc);
        m_LayoutDone = 1;
        m_Grid.ShowWindow(SW_SHOW);
    }
    CKWDialog::OnPaint();
}

// ---- Phases and the grid ----------------------------------------------------------------

void CDlgMultiBacksight::ComputeMean()
{
    // Takes the mean and its rms from the points marked as used and keeps the mean both as a
    // number and as text. The texts reach the boxes only with the caller's UpdateData(FALSE).
    double mean = 0.0;
    double rms = 0.0;
    m_MultiBacksight.ComputeCorrection(1, mean, rms);
    m_CircleCorrection = mean;
    m_strMean = FormatDirection(mean);
    m_strRms = FormatPlainAngle(rms);
}

// Brings the whole window in line with m_Phase and the lists, and is called after the phase or the
// lists change. It does nothing without a window, so OnPointPicked shows the dialog first.
void CDlgMultiBacksight::UpdatePhase()
{
    if (!GetSafeHwnd())
        return;
    auto show = [this](int id, bool on) {
        if (CWnd* w = GetDlgItem(id))
            w->ShowWindow(on ? SW_SHOW : SW_HIDE);
    };
    auto enable = [this](int id, bool on) {
        if (CWnd* w = GetDlgItem(id))
            w->EnableWindow(on ? TRUE : FALSE);
    };
    const bool results = m_Phase == kResultState;
    SetTitle(Text(results ? IDS_TITLE_RESULTS : IDS_TITLE_SELECT));
    for (int id : {IDC_REMEASURE, IDC_MEAN, IDC_MEAN_LABEL, IDC_RMS, IDC_RMS_LABEL})
        show(id, results);
    show(IDC_ADD, !results);
    show(IDC_DELETE, !results);
    enable(IDC_STATION, !results);
    enable(IDC_HEIGHT, !results);
    enable(IDC_MEASURE_HEIGHT, !results);
    // Has to come before FillGrid, which reads corrections and residuals from the same
    // m_MultiBacksight, and before UpdateData, which shows the two texts.
    if (results)
        ComputeMean();
    else
        enable(IDC_DELETE, m_RowCount != 0);
    // Results of the computation, so they are closed to typing in both phases.
    enable(IDC_MEAN, false);
    enable(IDC_RMS, false);
    SetupGridColumns();
    FillGrid();
    UpdateData(FALSE);
}

void CDlgMultiBacksight::SetupGridColumns()
{
    static const UINT kSelection[] = {IDS_COL_POINT, IDS_COL_REFERENCE, IDS_COL_NORTHING, IDS_COL_EASTING};
    static const UINT kResults[] = {IDS_COL_POINT,  IDS_COL_USE,      IDS_COL_ORIENTATION,  IDS_COL_RESIDUAL,
                                    IDS_COL_HZ,     IDS_COL_DISTANCE, IDS_COL_DISTANCE_DIFF};
    // Both header tables keep the check box second, as kCheckColumn expects: the reference mark in
    // the entry phase, the use mark in the results. The counts 7 and 4 must match the lengths of
    // the tables.
    const bool results = m_Phase == kResultState;
    const UINT* headers = results ? kResults : kSelection;
    const int columns = results ? 7 : 4;
    // Cutting back to the header row drops the rows of the other phase; FillGrid adds the rows
    // again.
    m_Grid.SetRowCount(1);
    m_Grid.SetColumnCount(columns);
    m_Grid.SetFixedRowCount(1);
    m_Grid.SetFixedColumnCount(0);
    for (int c = 0; c < columns; ++c)
        m_Grid.SetItemText(0, c, Text(headers[c]));
}

void CDlgMultiBacksight::FillGrid()
{
    const bool results = m_Phase == kResultState;
    const std::size_t count = m_BacksightPoints.size();
    m_Grid.SetRowCount(static_cast<int>(count) + 1);
    const Pnt& station = m_MultiBacksight.m_Station;
    for (std::size_t i = 0; i < count; ++i) {
        // Grid row 0 is the header, so point i stands in row i + 1. SelectedRow and OnGridClick
        // take the 1 off again.
        const int r = static_cast<int>(i) + 1;
        const Pnt& p = m_BacksightPoints[i];
        m_Grid.SetItemText(r, 0, p.GetIdTxt());
        // The type must be set before the cell is fetched, because the grid replaces the cell
        // object when its type changes.
        m_Grid.SetCellType(r, kCheckColumn, RUNTIME_CLASS(CGridCellCheck));
        auto* check = dynamic_cast<CGridCellCheck*>(m_Grid.GetCell(r, kCheckColumn));
        const std::vector<int>& flags = results ? m_MultiBacksight.m_Used : m_MultiBacksight.m_Selected;
        if (check)
            check->SetCheck(i < flags.size() && flags[i] == 1);
        if (!results) {
            // In a point y is the northing and x the easting, and the northing column comes first.
            m_Grid.SetItemText(r, 2, FormatLength(p.y));
            m_Grid.SetItemText(r, 3, FormatLength(p.x));
            continue;
        }
        const auto& k = m_MultiBacksight.m_Corrections;
        const auto& v = m_MultiBacksight.m_Residuals;
        // Corrections, residuals and observations can be shorter than the list of points; a row
        // beyond their end gets an empty cell instead of an access past the end.
        m_Grid.SetItemText(r, 2, i < k.size() ? FormatDirection(k[i]) : CString());
        m_Grid.SetItemText(r, 3, i < v.size() ? FormatPlainAngle(v[i]) : CString());
        const bool observed = i < m_BacksightObs.size();
        m_Grid.SetItemText(r, 4, observed ? FormatDirection(m_BacksightObs[i].m_HzAngle) : CString());
        const double dE = p.x - station.x;
        const double dN = p.y - station.y;
        const double computed = std::sqrt(dE * dE + dN * dN);
        m_Grid.SetItemText(r, 5, FormatLength(computed));
        CString difference = L"N/A";
        if (observed && m_BacksightObs[i].m_SlopeDist != Pnt::kUnset) {
            const Shot& s = m_BacksightObs[i];
            // Slope distance reduced to the horizontal by the zenith angle: 100.000 at 60 degrees
            // gives 86.603. In the second face the angle is 300 degrees and the sine negative, and
            // fabs gives the same 86.603. Against a computed 86.610 the column shows 0.007.
            const double measured = std::fabs(s.m_SlopeDist * std::sin(s.m_VAngle * std::numbers::pi / 180.0));
            difference = FormatLength(computed - measured);
        }
        m_Grid.SetItemText(r, 6, difference);
    }
    m_Grid.AutoSizeColumns();
    m_Grid.ExpandLastColumn();
    m_Grid.Invalidate();
}

int CDlgMultiBacksight::SelectedRow() const
{
    const CCellRange range = m_Grid.GetSelectedCellRange();
    // A range over several rows counts as no selection, since delete and remeasure work on one
    // point.
    if (!range.IsValid() || range.GetMinRow() != range.GetMaxRow())
        return -1;
    // Grid row 3 becomes index 2. A selected header gives -1 and fails the range test, so callers
    // get either a valid index or -1.
    const int row = range.GetMinRow() - 1;
    return row >= 0 && row < m_RowCount ? row : -1;
}

void CDlgMultiBacksight::Message(UINT title, UINT text)
{
    CPrompt prompt(Text(title), this, kPromptSound, 0);
    prompt.ShowSingleButton(Text(text), CString(), L"", IDI_OK, IDI_OK_DISABLED);
}

// ---- Backsights ---------------------------------------------------------------------------

void CDlgMultiBacksight::OnAddPoint()
{
    // Saves what has been typed so far: after the pick UpdatePhase writes the members back into
    // the boxes and would otherwise overwrite it with older text.
    UpdateData(TRUE);
    CVLBaseMainFrame* frame = Frame();
    if (!frame)
        return;
    // Nothing is captured. The pick may end long after this call returns, so the dialog is looked
    // up when the callback runs.
    frame->SetPickMode(Text(IDS_PICK_PROMPT), [](UINT command, CgPoint* point) {
        // The dialog may have gone while the map waited.
        if (CDlgMultiBacksight* dialog = Current())
            dialog->OnPointPicked(command, point);
    });
    HideModeless();
}

void CDlgMultiBacksight::OnPointPicked(UINT command, CgPoint* point)
{
    // Pick mode ends whatever came back. Any other command, or no point, adds nothing, but the
    // dialog still returns below.
    if (CVLBaseMainFrame* frame = Frame())
        frame->EndPickMode();
    if (command == kPickedPoint && point) {
        // A copy, so the list keeps the coordinates as they were when the point was picked.
        const Pnt picked = point->getPnt();
        const CString id = picked.GetIdTxt();
        bool listed = false;
        // Points are told apart by id, not by coordinates. m_Station is only set at OK, so a
        // station typed since then is compared with the list there.
        for (const Pnt& p : m_BacksightPoints)
            if (p.GetIdTxt() == id || m_MultiBacksight.m_Station.GetIdTxt() == id)
                listed = true;
        if (listed) {
            CPrompt prompt(L"Multi Backsight Error.", this, kPromptSound, 0);
            prompt.ShowSingleButton(L"The point you are trying to add is already in the list.", CString(), L"",
                                    IDI_OK, IDI_OK_DISABLED);
        } else {
            // Must precede the push_back of the point: the first point becomes the reference
            // because the list is still empty here. Each point starts as used, and m_Selected,
            // m_Used, m_BacksightPoints and m_RowCount grow together so that one index fits them
            // all.
            m_MultiBacksight.m_Selected.push_back(m_BacksightPoints.empty() ? 1 : 0);
            m_BacksightPoints.push_back(picked);
            m_MultiBacksight.m_Used.push_back(1);
            ++m_RowCount;
        }
    }
    ShowModeless(1, kEntryState);
    UpdatePhase();
}

void CDlgMultiBacksight::OnDeletePoint()
{
    if (m_RowCount == 0 || m_Phase != kEntryState)
        return;
    const int row = SelectedRow();
    if (row < 0) {
        Message(IDS_ERROR_TITLE, IDS_DELETE_ONE_ROW);
    } else {
        auto& selected = m_MultiBacksight.m_Selected;
        auto& used = m_MultiBacksight.m_Used;
        const auto at = static_cast<std::size_t>(row);
        // Noted before the erase, after which the index belongs to the next point.
        const bool wasReference = at < selected.size() && selected[at] == 1;
        m_BacksightPoints.erase(m_BacksightPoints.begin() + row);
        if (at < selected.size())
            selected.erase(selected.begin() + row);
        if (at < used.size())
            used.erase(used.begin() + row);
        // The observation goes with its point; otherwise the later shots would slide onto the
        // wrong points.
        if (at < m_BacksightObs.size())
            m_BacksightObs.erase(m_BacksightObs.begin() + row);
        // Hands the reference on to the first remaining point. Deleting B, the reference, from A,
        // B, C leaves A and C with A marked.
        if (wasReference && !selected.empty())
            selected[0] = 1;
        --m_RowCount;
        // Clears the selection, so another delete needs a new choice instead of taking the row
        // that moved up.
        m_Grid.SetSelectedRange(-1, -1, -1, -1);
    }
    UpdatePhase();
}

void CDlgMultiBacksight::OnGridClick(NMHDR* pNMHDR, LRESULT* pResult)
{
    if (pResult)
        *pResult = 0;
    const auto* item = reinterpret_cast<NM_GRIDVIEW*>(pNMHDR);
    const int row = item ? item->iRow - 1 : -1;
    // Only clicks on a check box in a point's row count; the header gives row -1.
    if (!item || item->iColumn != kCheckColumn || row < 0 || row >= m_RowCount)
        return;
    const auto at = static_cast<std::size_t>(row);
    if (m_Phase == kEntryState) {
        // The reference marks work like radio buttons: all are cleared, then the clicked one is
        // set, so clicking the marked row keeps it marked.
        for (int& flag : m_MultiBacksight.m_Selected)
            flag = 0;
        if (at < m_MultiBacksight.m_Selected.size())
            m_MultiBacksight.m_Selected[at] = 1;
        FillGrid();
        return;
    }
    auto& used = m_MultiBacksight.m_Used;
    if (used.size() != m_BacksightPoints.size())
        return;
    // In the results the marks are independent: each click takes a point into the mean or out of
    // it, and the mean, rms and residuals are worked out again at once.
    used[at] = used[at] == 1 ? 0 : 1;
    ComputeMean();
    FillGrid();
    UpdateData(FALSE);
}

void CDlgMultiBacksight::OnRemeasure()
{
    if (m_Phase != kResultState)
        return;
    const int row = SelectedRow();
    if (row < 0) {
        Message(IDS_REMEASURE_TITLE, IDS_REMEASURE_ONE_ROW);
        return;
    }
    TraverseCtrlBase* ctrl = Ctrl();
    structSetupRec* record = ctrl ? ctrl->GetSetupRecord() : nullptr;
    // Without a setup record nothing has been changed yet, and the dialog stays open.
    if (!record)
        return;
    COrientate& setup = record->m_Orientation;
    // The setup is pointed at the station and the chosen backsight before the controller starts
    // the observation.
    setup.SetStationPoint(m_StationId);
    setup.SetBacksightPoint(m_BacksightPoints[static_cast<std::size_t>(row)].GetIdTxt());
    // The mode and the row are set before DoSetupAction, so they already hold when the controller
    // acts. OnOK clears the mode again for a full round.
    m_ReplaceMode = 1;
    m_ReplaceIndex = row;
    HideModeless();
    ctrl->DoSetupAction(kActionNextBacksight);
}

// ---- Instrument height --------------------------------------------------------------------

void CDlgMultiBacksight::OnHeightKillFocus()
{
    UpdateData(TRUE);
    // Parsed and formatted again, so the box shows the height as it was understood, in the
    // project's format.
    m_InstrumentHeight = ParseLength(m_strHeight);
    m_strHeight = FormatLength(m_InstrumentHeight);
    UpdateData(FALSE);
}

void CDlgMultiBacksight::OnMeasureHeight()
{
    double height = 0.0;
    if (!MeasureInstrumentHeight(this, &height))
        return;
    // Fetches the other boxes first; the UpdateData(FALSE) below would otherwise wipe a station id
    // that was just typed.
    UpdateData(TRUE);
    m_InstrumentHeight = height;
    m_strHeight = FormatLength(height);
    UpdateData(FALSE);
}

// ---- OK and Cancel ------------------------------------------------------------------------

void CDlgMultiBacksight::OnOK()
{
    UpdateData(TRUE);
    TraverseCtrlBase* ctrl = Ctrl();
    // Done in both phases and before any setup action, so the controller does not start from an
    // orientation left by an earlier step.
    if (structSetupRec* record = ctrl ? ctrl->GetSetupRecord() : nullptr)
        record->m_Orientation.Reset();
    // In the results phase OK only reports that the setup is done. The base OnOK is called in
    // neither phase, since it would end a modal dialog and this one is modeless.
    if (m_Phase == kResultState) {
        if (ctrl)
            ctrl->DoSetupAction(kActionDone);
        return;
    }
    m_StationId.Trim();
    // The typed height counts even when the box was never left.
    if (!m_strHeight.IsEmpty())
        m_InstrumentHeight = ParseLength(m_strHeight);
    CgPoint* station = m_StationId.IsEmpty() ? nullptr : FindPoint(m_StationId);
    // Only an id that was typed but not found is reported here; an empty one gets its own message
    // at the end.
    if (!m_StationId.IsEmpty() && !station) {
        Message(IDS_ERROR_TITLE, IDS_STATION_UNKNOWN);
        return;
    }
    bool stationListed = false;
    if (station) {
        // The station is copied here; the computed distances in the grid and GetReferenceAzimuth
        // start from this copy.
        m_MultiBacksight.m_Station = station->getPnt();
        for (const Pnt& p : m_BacksightPoints) {
            if (p.GetIdTxt() == m_StationId) {
                Message(IDS_ERROR_TITLE, IDS_STATION_IS_BACKSIGHT);
                stationListed = true;
                break;
            }
        }
    }
    // A round starts only with at least two backsights, a known station that is not one of them,
    // and a height.
    if (m_RowCount >= 2 && !m_StationId.IsEmpty() && !m_strHeight.IsEmpty() && !stationListed) {
        HideModeless();
        // The map's point tool (mode 5) closes when it is open.
        if (CVLBaseMainFrame* frame = Frame(); frame && frame->GetCurrentMode() == kPointToolMode)
            frame->ShowPointTool(0);
        // Shots of an earlier round would no longer match the points by index, so a full round
        // starts with none and outside replace mode.
        m_BacksightObs.clear();
        m_ReplaceMode = 0;
        if (ctrl)
            ctrl->DoSetupAction(kActionNextBacksight);
        MarkAssistantDone();
        return;
    }
    if (stationListed)
        return;
    // Reports one reason at a time: with one point and no station only the message about too few
    // points appears.
    if (m_RowCount < 2)
        Message(IDS_ERROR_TITLE, IDS_TOO_FEW);
    else if (m_StationId.IsEmpty())
        Message(IDS_ERROR_TITLE, IDS_NO_STATION);
    else if (m_strHeight.IsEmpty())
        Message(IDS_ERROR_TITLE, IDS_NO_HEIGHT);
}

void CDlgMultiBacksight::OnCancel()
{
    // A modeless dialog is closed by destroying its window, not by the base OnCancel. This also
    // drops the computation before the controller hears of the cancel.
    DestroyWindow();
    if (TraverseCtrlBase* ctrl = Ctrl())
        ctrl->DoSetupAction(kActionCancel);
    if (CT2DialogBar* bar = Bar())
        bar->RestoreMeasureMode();
    MarkAssistantDone();
}

// ---- What the controller takes -------------------------------------------------------------

int CDlgMultiBacksight::ReferenceIndex() const
{
    // Finds the point marked as reference, or -1 when none is marked. The loop stops at the
    // shorter list, so the result is always a valid index into m_BacksightPoints.
    const std::vector<int>& selected = m_MultiBacksight.m_Selected;
    for (std::size_t i = 0; i < selected.size() && i < m_BacksightPoints.size(); ++i)
        if (selected[i] == 1)
            return static_cast<int>(i);
    return -1;
}

CgPoint* CDlgMultiBacksight::GetStationPoint()
{
    return m_StationId.IsEmpty() ? nullptr : FindPoint(m_StationId);
}

CgPoint* CDlgMultiBacksight::GetReferencePoint()
{
    const int index = ReferenceIndex();
    // Looked up in the project by id, so the caller gets the project's point and not the copy in
    // the list.
    return index >= 0 ? FindPoint(m_BacksightPoints[static_cast<std::size_t>(index)].GetIdTxt()) : nullptr;
}

void CDlgMultiBacksight::GetReferenceShot(Shot& shot)
{
    const int index = ReferenceIndex();
    // Without a reference, or before its shot exists, the caller's shot is left untouched.
    if (index < 0 || index >= static_cast<int>(m_BacksightObs.size()))
        return;
    shot = m_BacksightObs[static_cast<std::size_t>(index)];
    const std::vector<double>& residuals = m_MultiBacksight.m_Residuals;
    // Takes the reference's own residual out of its direction: 45.0020 with a residual of 0.0020
    // is handed over as 45.0000. The stored observation stays as measured, because only the copy
    // is changed.
    if (index < static_cast<int>(residuals.size()))
        shot.m_HzAngle -= residuals[static_cast<std::size_t>(index)];
}

double CDlgMultiBacksight::GetReferenceAzimuth()
{
    const int index = ReferenceIndex();
    if (index < 0)
        return Pnt::kUnset;
    // Comes from the coordinates alone, so it is available before anything has been observed.
    // Easting goes before northing in the call.
    const Pnt& station = m_MultiBacksight.m_Station;
    const Pnt& point = m_BacksightPoints[static_cast<std::size_t>(index)];
    return CMultiBacksight::Azimuth(station.x, station.y, point.x, point.y);
}
