/*
 * Computes points from distances measured to two known base points: each record holds two
 * distances and a choice between the two places where the circles meet. CTrilaterationAddDlg edits
 * the id, description and solution of one record in place, while CTrilaterationDlg owns the list,
 * shows it in a grid, takes the distances, draws the map preview and stores the result. The base
 * ids lead to copies of the base points through ResolveBasePoints, which has to run before
 * ComputePoint whenever an id or the project may have changed. The grid shows record i in row i +
 * 1, and m_Current carries the selection over a refill. Closing only hides the dialog, so the
 * records survive until Prepare is told to start afresh.
 */
#include "TrilaterationDlg.h"

#include "Btn.h"
#include "CgPoint.h"
#include "Cogo.h"
#include "DlgEditPnts.h"
#include "EditEx.h"
#include "GridCtrl.h"
#include "HiDpi.h"
#include "LoadStr.h"
#include "ManualDistanceDlg.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "PntNames.h"
#include "PointsServices.h"
#include "Prompt.h"
#include "SurveyUtility.h"
#include "T2BarServices.h"
#include "T2DialogBar.h"
#include "TDSRaw.h"
#include "TraverseCtrl.h"
#include "VLBaseApp.h"
#include "VLBaseMainFrame.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kButtonsOkCancel = 3;
constexpr int kButtonsThree = 4;
constexpr int kPromptSound = 4;
// Any other result of the store call leaves the record marked as not stored.
constexpr int kStored = 1;
// The store dialog keeps the record's id and description, shows no extras
// and stores a new point as measured.
constexpr int kStoreFlags = CDlgEditPnts::FLAG_MEASURED | CDlgEditPnts::FLAG_KEEP_ID | CDlgEditPnts::FLAG_NO_EXTRAS;
// Point id fields: a point, point lists, text, picked on the map.
constexpr UINT kBaseEditKind = 4408;
constexpr int kButtonIconSize = 32;
const wchar_t kHelpPage[] = L"Trilateration.htm";

// Map drawing: the line between the base points and the circles.
constexpr int kBaseLineColour = 1;
constexpr int kCircleColour = 5;
constexpr int kSolid = 0;
// Refresh inserts the base line under 0 and the circles under 1, and clears both numbers before it
// draws. Lines inserted under a further number would need a clear of their own there.
constexpr int kAllConstruction = 0;
constexpr int kCircleSegment = 1;
constexpr UINT kBase1Bitmap = 2742, kBase1BitmapLegacy = 3186;
constexpr UINT kBase2Bitmap = 2743, kBase2BitmapLegacy = 3187;
constexpr UINT kPointBitmap = 521, kPointBitmapLegacy = 3175;

// The grid below the upper controls (pixels of the standard screen).
constexpr int kGridTopLandscape = 70;
constexpr int kGridTopPortrait = 79;
constexpr int kIdColumnWidth = 70;
constexpr int kFlagColumnWidth = 50;

CString Text(UINT id)
{
    return CString(CLoadStr(id));
}

// The marker is matched exactly, and NaN or infinity counts as not set too, so a failed
// calculation is neither drawn nor used as a radius.
bool Set(double value)
{
    return value != Pnt::kUnset && std::isfinite(value);
}

// Without an application object the answer is portrait. Both constructors use it to pick the
// dialog template, and the painting uses it to place the grid.
bool Landscape()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app && app->IsLandscape();
}

CSurveyUtility* Util()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetUtil() : nullptr;
}

CVLBaseMainFrame* Frame()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->FindBaseFrame() : nullptr;
}

// An unset length gives an empty text, which leaves its grid cell blank. Without the survey
// utility the value is written with three decimals and no unit conversion: 12.5 becomes 12.500.
CString FormatLength(double value)
{
    if (!Set(value))
        return CString();
    if (CSurveyUtility* util = Util())
        return util->FormatDistance(value, DistanceFormat {});
    CString text;
    text.Format(L"%.3f", value);
    return text;
}

} // namespace

// ---- The record dialog ----------------------------------------------------------------------

CTrilaterationAddDlg::CTrilaterationAddDlg(structObsRec* record, CWnd* parent)
    : CKWDialog(Landscape() ? IDD_LANDSCAPE : IDD, parent), m_Record(record), m_IdEdit(std::make_unique<CEditEx>()),
      m_CodeButton(std::make_unique<CBtn>())
{
}

// Defined here, where CEditEx and CBtn are complete types, as unique_ptr needs to delete them.
CTrilaterationAddDlg::~CTrilaterationAddDlg() = default;

BOOL CTrilaterationAddDlg::OnInitDialog()
{
    SetTitle(CLoadStr(IDS_TITLE));
    SetButtonMode(kButtonsOkCancel);
    CKWDialog::OnInitDialog();
    m_CodeButton->Initialize(this, IDC_CODE, 0, CLoadStr(IDS_CODE), 0, kButtonIconSize, 1);
    m_CodeButton->SetFlat(FALSE);
    if (m_IdEdit->SubclassDlgItem(IDC_ID, this))
        m_IdEdit->Init(EDK_POINT | EDK_TEXT);
    RefreshFields();
    return TRUE;
}

// Writes the record into the controls, so text typed but not yet taken over by OnIdEntered is
// overwritten. A solution of 1 checks the first button, any other value the second.
void CTrilaterationAddDlg::RefreshFields()
{
    if (!m_Record)
        return;
    SetDlgItemText(IDC_ID, m_Record->m_Point.GetIdTxt());
    const CString description = m_Record->m_Point.GetDesc();
    // The placeholder for an empty description is display only. The control is not read back, so
    // the placeholder cannot end up in the point.
    SetDlgItemText(IDC_CODE, description.IsEmpty() ? Text(IDS_NO_CODE) : description);
    CheckDlgButton(IDC_SOLUTION_FIRST, m_Record->m_Solution == 1 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_SOLUTION_SECOND, m_Record->m_Solution == 1 ? BST_UNCHECKED : BST_CHECKED);
}

void CTrilaterationAddDlg::OnIdEntered()
{
    if (!m_Record || !m_IdEdit->GetSafeHwnd())
        return;
    CString id;
    GetDlgItemText(IDC_ID, id);
    id.Trim();
    m_Record->m_Point.SetIdTxt(id);
}

void CTrilaterationAddDlg::OnPickCode()
{
    CString code;
    // A pick that does not return 1 leaves the description as it was.
    if (m_Record && PointsServices::Get().PickFeatureCode(code) == 1)
        m_Record->m_Point.SetDesc(code);
    RefreshFields();
}

// Sets the value 0, which is shown as the second solution; OnSolution2 sets 1, the first.
// OnCommand pairs the buttons with the handlers accordingly, so the 1 and 2 in the handler names
// do not match the button order.
void CTrilaterationAddDlg::OnSolution1()
{
    if (m_Record)
        m_Record->m_Solution = 0;
    RefreshFields();
}

void CTrilaterationAddDlg::OnSolution2()
{
    if (m_Record)
        m_Record->m_Solution = 1;
    RefreshFields();
}

// The id field still being typed in counts as left.
void CTrilaterationAddDlg::OnOK()
{
    OnIdEntered();
    CKWDialog::OnOK();
}

BOOL CTrilaterationAddDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (id == IDC_ID && code == EN_KILLFOCUS) {
        OnIdEntered();
        // The message still goes on to the base class, unlike the clicks below, which end here.
        return CKWDialog::OnCommand(wParam, lParam);
    }
    if (code == BN_CLICKED) {
        switch (id) {
        case IDC_CODE:
            // The typed id is saved first because OnPickCode ends in RefreshFields, which rewrites
            // the id field from the record.
            OnIdEntered();
            OnPickCode();
            return TRUE;
        case IDC_SOLUTION_SECOND:
            OnSolution1();
            return TRUE;
        case IDC_SOLUTION_FIRST:
            OnSolution2();
            return TRUE;
        default:
            break;
        }
    }
    return CKWDialog::OnCommand(wParam, lParam);
}

// ---- The list -------------------------------------------------------------------------------

CTrilaterationDlg::CTrilaterationDlg(CWnd* parent)
    : CKWDialog(Landscape() ? IDD_LANDSCAPE : IDD, parent), m_Grid(std::make_unique<CGridCtrl>())
{
    for (auto& edit : m_BaseEdits)
        edit = std::make_unique<CEditEx>();
    for (auto& button : m_Buttons)
        button = std::make_unique<CBtn>();
    // The base class gets a plain pointer; the grid stays owned by this dialog.
    SetContentControl(m_Grid.get());
    SetContentFill(0);
}

CTrilaterationDlg::~CTrilaterationDlg()
{
    // The window is closed while the grid, edits and buttons still exist, since members are
    // destroyed only after this body has run.
    CloseModeless();
}

// An index outside the list, including the -1 of no current record, gives null, so callers may
// pass an index that has gone stale. The list keeps ownership: the pointer survives appends,
// because each record is allocated separately, but not ClearRecords.
structObsRec* CTrilaterationDlg::GetRecord(int index) const
{
    return index >= 0 && index < GetRecordCount() ? m_Records[static_cast<std::size_t>(index)].get() : nullptr;
}

structObsRec* CTrilaterationDlg::AppendRecord(const structObsRec& record)
{
    m_Records.push_back(std::make_unique<structObsRec>(record));
    // The copy must not hold on to a point of the project that could be deleted while the record
    // stays in the list.
    m_Records.back()->m_Point.m_pPoint = nullptr;
    m_Current = GetRecordCount() - 1;
    return m_Records.back().get();
}

void CTrilaterationDlg::ClearRecords()
{
    m_Records.clear();
    m_Current = -1;
}

int CTrilaterationDlg::IndexOf(const structObsRec* record) const
{
    for (int i = 0; i < GetRecordCount(); ++i)
        if (m_Records[static_cast<std::size_t>(i)].get() == record)
            return i;
    return -1;
}

// Offers the id for a new record. An empty list takes the controller's current id; otherwise the
// id of the last record is stepped by the interval until no record in the list has it. With an
// interval of 1 and records 3 and 2 in that order, 3 is taken and 4 is offered.
CString CTrilaterationDlg::NextObservationId() const
{
    CVLBaseApp* app = GetVLBaseApp();
    TraverseCtrl* traverse = app ? app->GetTraverseCtrl() : nullptr;
    const CString controllerId = traverse ? traverse->GetPointId() : CString();
    if (m_Records.empty())
        return controllerId;
    int interval = PointsServices::Get().GetPointIDInterval();
    // A step of 0 would try the same used id again and again.
    if (interval == 0)
        interval = 1;
    auto used = [this](const CString& id) {
        return std::any_of(m_Records.begin(), m_Records.end(),
                           [&id](const auto& record) { return record->m_Point.GetIdTxt() == id; });
    };
    // Each step gives another id; among as many distinct ids as the list
    // has records plus one, one is free. Steps that come round again (a
    // negative interval at 0) end at the bound.
    CString candidate = m_Records.back()->m_Point.GetIdTxt();
    // The bound is inclusive: three records allow four tries.
    for (std::size_t tries = 0; tries <= m_Records.size(); ++tries) {
        CPntNames::IncrementName(candidate, interval);
        if (!used(candidate))
            return candidate;
    }
    return controllerId;
}

// ---- Base points ----------------------------------------------------------------------------

void CTrilaterationDlg::SetBaseId(int which, const CString& id)
{
    CString text = id;
    text.Trim();
    // The mask keeps the index at 0 or 1 whatever is passed.
    m_BaseId[which & 1] = text;
    WriteBaseControls();
    ResolveBasePoints();
}

// Looks both ids up again and rebuilds everything derived from them: the point copies, the known
// flags, the same-point flag and the prepared circle centres. An id that is empty or not found
// leaves its point cleared and its flag false, without a message; OnBaseEntered does the telling.
void CTrilaterationDlg::ResolveBasePoints()
{
    CSurveyUtility* util = Util();
    for (int i = 0; i < 2; ++i) {
        m_BaseKnown[i] = false;
        m_BasePnt[i].Clear();
        // The look-up starts from no point: a pointer kept from an earlier
        // look-up may point at a point deleted since.
        CgPoint* found = nullptr;
        if (m_BaseId[i].IsEmpty() || !util || !util->FindPointById(m_BaseId[i], &found, 0) || !found)
            continue;
        found->getPnt(m_BasePnt[i]);
        // Only the coordinates and attributes are kept, as the project's point may be deleted
        // before the next look-up.
        m_BasePnt[i].m_pPoint = nullptr;
        m_BaseKnown[i] = m_BasePnt[i].IsDefined();
    }
    // Two ids of one point (letter case, when ids ignore it) find it under
    // one name.
    m_SameBase = m_BaseKnown[0] && m_BaseKnown[1] && m_BasePnt[0].GetIdTxt() == m_BasePnt[1].GetIdTxt();
    // This runs even when a base point is unknown; ComputePoint tests the flags before it uses the
    // centres.
    m_Centres = PrepareCircleCentres(m_BasePnt[0], m_BasePnt[1]);
}

// Returns 1 and writes the position into the record, or returns 0 and leaves the record untouched
// when a base point or distance is missing, both bases are one point, or the circles do not meet.
int CTrilaterationDlg::ComputePoint(structObsRec* record) const
{
    if (!record || !m_BaseKnown[0] || !m_BaseKnown[1] || m_SameBase)
        return 0;
    if (!Set(record->m_Distance1) || !Set(record->m_Distance2))
        return 0;
    // intersect kind 3, with the line between the base points worked out
    // at the look-up.
    double solutions[4];
    const int found = IntersectCircles(m_Centres, record->m_Distance1, record->m_Distance2, solutions);
    if (found < 1)
        return 0;
    // Circles that touch meet once: both solutions are that point.
    const double* chosen = record->m_Solution == 1 || found == 1 ? solutions : solutions + 2;
    record->m_Point.x = chosen[0];
    record->m_Point.y = chosen[1];
    // The circles are intersected in plan only, so the height is simply that of the first base
    // point.
    record->m_Point.z = m_BasePnt[0].z;
    return 1;
}

void CTrilaterationDlg::ReadBaseControls()
{
    if (!GetSafeHwnd())
        return;
    const int ids[2] = {IDC_BASE1, IDC_BASE2};
    for (int i = 0; i < 2; ++i) {
        GetDlgItemText(ids[i], m_BaseId[i]);
        m_BaseId[i].Trim();
    }
}

void CTrilaterationDlg::WriteBaseControls()
{
    if (!GetSafeHwnd())
        return;
    SetDlgItemText(IDC_BASE1, m_BaseId[0]);
    SetDlgItemText(IDC_BASE2, m_BaseId[1]);
}

// Takes over both fields, not just the one that was left, and then checks the one that was left.
// An unknown id is reported and emptied; an empty field is accepted silently. The final Refresh
// looks the points up again, so the derived state follows the emptied id.
void CTrilaterationDlg::OnBaseEntered(int which)
{
    if (CVLBaseMainFrame* frame = Frame())
        frame->SetViewControlState(1);
    ReadBaseControls();
    ResolveBasePoints();
    if (!m_BaseKnown[which]) {
        if (!m_BaseId[which].IsEmpty()) {
            CPrompt prompt(static_cast<LPCTSTR>(GetTitle()), this, kPromptSound, 0);
            prompt.ShowOk(Text(IDS_NOT_FOUND), CString(), nullptr, IDI_OK, IDI_OK_DISABLED);
        }
        m_BaseId[which].Empty();
        WriteBaseControls();
        if (m_BaseEdits[which]->GetSafeHwnd())
            m_BaseEdits[which]->Init(kBaseEditKind);
    }
    Refresh(false);
}

// ---- Showing --------------------------------------------------------------------------------

void CTrilaterationDlg::Prepare()
{
    if (!m_Records.empty()) {
        CPrompt prompt(static_cast<LPCTSTR>(Text(IDS_TITLE)), this, kPromptSound, 0);
        // Any answer but 1 keeps the base ids and the records, and work goes on with the old list.
        if (prompt.AskTwoChoices(Text(IDS_START_AFRESH), 1, L"") == 1) {
            m_BaseId[0].Empty();
            m_BaseId[1].Empty();
            m_DistanceIndex = -1;
            WriteBaseControls();
            ClearRecords();
        }
    }
    ResolveBasePoints();
    SetupGrid();
    FillGrid();
}

int CTrilaterationDlg::ShowModeless(int show)
{
    // The project may have changed while the dialog was hidden.
    ResolveBasePoints();
    const int shown = CKWDialog::ShowModeless(show);
    // The grid is placed at the next paint, when the content rectangle is worked out for the
    // current screen.
    m_LayoutPending = 1;
    if (m_Grid->GetSafeHwnd())
        FillGrid();
    return shown;
}

BOOL CTrilaterationDlg::OnInitDialog()
{
    SetTitle(CLoadStr(IDS_TITLE));
    SetButtonMode(kButtonsThree);
    SetOkButton(CLoadStr(IDS_DISTANCE1_BUTTON));
    SetThirdButton(CLoadStr(IDS_DISTANCE2_BUTTON));
    SetHelpTopic(kHelpPage);
    CKWDialog::OnInitDialog();
    const int edits[2] = {IDC_BASE1, IDC_BASE2};
    for (int i = 0; i < 2; ++i)
        if (m_BaseEdits[i]->SubclassDlgItem(edits[i], this))
            m_BaseEdits[i]->Init(kBaseEditKind);
    WriteBaseControls();
    const int ids[4] = {IDC_ADD, IDC_STORE, IDC_SHOW_MAP, IDC_FLIP};
    const UINT labels[4] = {IDS_ADD, IDS_STORE, IDS_SHOW_MAP, IDS_FLIP};
    for (int i = 0; i < 4; ++i) {
        m_Buttons[i]->Initialize(this, static_cast<UINT>(ids[i]), 0, CLoadStr(labels[i]), 0, kButtonIconSize, 1);
        m_Buttons[i]->SetFlat(FALSE);
    }
    SetupGrid();
    FillGrid();
    m_LayoutPending = 1;
    return TRUE;
}

void CTrilaterationDlg::SetupGrid()
{
    CGridCtrl& grid = *m_Grid;
    if (grid.GetSafeHwnd())
        grid.ShowWindow(SW_SHOW);
    grid.SetEditable(FALSE);
    grid.SetColumnCount(kColumns);
    grid.SetFixedRowCount(1);
    grid.SetFixedColumnCount(0);
    grid.SetListMode(TRUE);
    grid.SetSingleRowSelection(TRUE);
    grid.SetHeaderSort(FALSE);
    if (grid.GetRowCount() < 1)
        grid.SetRowCount(1);
    // The header texts are loaded by counting up from the first id, so the column strings need
    // consecutive ids in column order.
    for (int c = 0; c < kColumns; ++c)
        grid.SetItemText(0, c, Text(IDS_COLUMN_FIRST + static_cast<UINT>(c)));
}

void CTrilaterationDlg::FillGrid()
{
    CGridCtrl& grid = *m_Grid;
    // Indexed by the solution value, so the second solution's text comes first, at 0.
    const CString solutionText[2] = {Text(IDS_SECOND_SOLUTION), Text(IDS_FIRST_SOLUTION)};
    const CString storedText[2] = {Text(IDS_NOT_STORED), Text(IDS_STORED)};
    grid.SetRowCount(GetRecordCount() + 1);
    for (int i = 0; i < GetRecordCount(); ++i) {
        const structObsRec& record = *m_Records[static_cast<std::size_t>(i)];
        const int row = i + 1;
        grid.SetItemText(row, 0, record.m_Point.GetIdTxt());
        grid.SetItemText(row, 1, FormatLength(record.m_Distance1));
        grid.SetItemText(row, 2, FormatLength(record.m_Distance2));
        grid.SetItemText(row, 3, solutionText[record.m_Solution == 1 ? 1 : 0]);
        grid.SetItemText(row, 4, storedText[record.m_Stored ? 1 : 0]);
    }
    // Refilling sets the selection again from m_Current, so callers set that index before they
    // call. With no current record the old selection is removed.
    if (m_Current >= 0 && m_Current < GetRecordCount()) {
        const int row = m_Current + 1;
        grid.SetSelectedRange(row, 0, row, kColumns - 1, FALSE);
        grid.SetFocusCell(row, 0);
    } else {
        grid.ResetSelectedRange();
    }
    if (grid.GetSafeHwnd())
        grid.Invalidate();
}

// Row 0 is the header, so 0 can stand for no selection. A row beyond the list counts as none as
// well.
int CTrilaterationDlg::GetSelectedRow() const
{
    const CCellRange range = m_Grid->GetSelectedCellRange();
    const int row = range.IsValid() ? range.GetMinRow() : -1;
    return row >= 1 && row <= GetRecordCount() ? row : 0;
}

structObsRec* CTrilaterationDlg::SelectedRecord()
{
    const int row = GetSelectedRow();
    return row > 0 ? GetRecord(row - 1) : nullptr;
}

void CTrilaterationDlg::OnPaintContent(CDC* pDC)
{
    if (m_LayoutPending && m_Grid->GetSafeHwnd()) {
        m_LayoutPending = 0;
        const CHiDpi dpi = AppScaling();
        CRect content = GetContentRect(dpi);
        const int top = content.top + dpi.ScaleY(Landscape() ? kGridTopLandscape : kGridTopPortrait);
        const int width = content.Width() - dpi.ScaleX(2);
        m_Grid->MoveWindow(content.left + dpi.ScaleX(1), top, width,
                           std::max(0, content.bottom - dpi.ScaleY(2) - top));
        // The id column and the two flag columns have their widths; the
        // distances share what is left.
        const int fixed = dpi.ScaleX(kIdColumnWidth) + 2 * dpi.ScaleX(kFlagColumnWidth);
        const int rest = std::max(dpi.ScaleX(kFlagColumnWidth), (width - fixed) / 2);
        m_Grid->SetColumnWidth(0, dpi.ScaleX(kIdColumnWidth));
        m_Grid->SetColumnWidth(1, rest);
        m_Grid->SetColumnWidth(2, rest);
        m_Grid->SetColumnWidth(3, dpi.ScaleX(kFlagColumnWidth));
        m_Grid->SetColumnWidth(4, dpi.ScaleX(kFlagColumnWidth));
        if (m_Current >= 0)
            m_Grid->EnsureVisible(m_Current + 1, 0);
    }
    CKWDialog::OnPaintContent(pDC);
}

// ---- Commands -------------------------------------------------------------------------------

BOOL CTrilaterationDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (code == EN_KILLFOCUS && (id == IDC_BASE1 || id == IDC_BASE2)) {
        if (id == IDC_BASE1)
            OnBase1Entered();
        else
            OnBase2Entered();
        return CKWDialog::OnCommand(wParam, lParam);
    }
    if (code == BN_CLICKED) {
        switch (id) {
        case IDC_ADD:
            OnAdd();
            return TRUE;
        case IDC_SHOW_MAP:
            OnShowMap();
            return TRUE;
        case IDC_STORE:
            OnStore();
            return TRUE;
        case IDC_THIRD_BUTTON:
            OnMeasure2();
            return TRUE;
        case IDC_FLIP:
            OnFlipSolution();
            return TRUE;
        default:
            break;
        }
    }
    return CKWDialog::OnCommand(wParam, lParam);
}

void CTrilaterationDlg::OnAdd()
{
    // The dialog edits this local record, and a copy joins the list only on OK. Cancelling
    // therefore also leaves the remembered solution and description unchanged.
    structObsRec record;
    record.m_Point.SetIdTxt(NextObservationId());
    CString description;
    if (PointsServices::Get().GetTopoDescription(description))
        record.m_Point.SetDesc(description);
    record.m_Distance1 = Pnt::kUnset;
    record.m_Distance2 = Pnt::kUnset;
    record.m_Solution = m_LastSolution;
    CTrilaterationAddDlg dialog(&record, this);
    if (dialog.DoModal() == IDOK) {
        m_LastSolution = record.m_Solution;
        PointsServices::Get().SetTopoDescription(record.m_Point.GetDesc());
        AppendRecord(record);
    }
    FillGrid();
    if (m_Grid->GetSafeHwnd() && GetRecordCount() > 0)
        m_Grid->EnsureVisible(GetRecordCount(), 0);
}

// Takes one distance for the selected record, 0 for the first and 1 for the second. Stored records
// are left alone, so their distances keep matching the stored point.
void CTrilaterationDlg::TakeDistance(int which)
{
    structObsRec* record = SelectedRecord();
    if (!record || record->m_Stored)
        return;
    m_Current = IndexOf(record);
    m_DistanceIndex = which;
    CManualDistanceDlg dialog(this);
    dialog.SetCaption(Text(which == 0 ? IDS_DISTANCE1_TITLE : IDS_DISTANCE2_TITLE));
    dialog.SetDistanceKind(0);
    dialog.SetShowSlope(0);
    if (dialog.DoModal() == IDOK) {
        // The list may have changed under the modal run: the record is
        // looked up again.
        if (structObsRec* taken = GetRecord(m_Current)) {
            (which == 0 ? taken->m_Distance1 : taken->m_Distance2) = dialog.GetDistance();
        }
    }
    FillGrid();
}

// The OK button carries the first distance here. The base class is not called, so the dialog stays
// open.
void CTrilaterationDlg::OnOK()
{
    TakeDistance(0);
}

void CTrilaterationDlg::OnFlipSolution()
{
    structObsRec* record = SelectedRecord();
    if (!record || record->m_Stored)
        return;
    // Only the choice changes here; the position follows when ComputePoint next runs, for the map
    // or for storing.
    record->m_Solution = record->m_Solution == 1 ? 0 : 1;
    m_Current = IndexOf(record);
    FillGrid();
}

void CTrilaterationDlg::OnStore()
{
    // The base points are looked up afresh so that the position rests on the project as it is now,
    // not on copies from an earlier look-up.
    ResolveBasePoints();
    structObsRec* record = SelectedRecord();
    if (!record || record->m_Stored || !ComputePoint(record))
        return;
    // The index is kept because the record is looked up again after the store dialog, like in
    // TakeDistance.
    const int index = IndexOf(record);
    // Storing works on a copy. If it is given up, the record keeps its id and description and
    // stays unstored, though ComputePoint has already written the position.
    Pnt point = record->m_Point;
    point.m_pPoint = nullptr;
    CDlgEditPnts dialog(nullptr);
    const CString title = GetTitle();
    if (PointsServices::Get().StorePointWithAveraging(nullptr, &dialog, point, kStoreFlags, nullptr, nullptr,
                                                      title) != kStored)
        return;
    structObsRec* stored = GetRecord(index);
    if (!stored)
        return;
    point.m_pPoint = nullptr;
    stored->m_Point = point;
    stored->m_Stored = 1;
    m_Current = index;
    CVLBaseApp* app = GetVLBaseApp();
    if (CTDSRaw* raw = app ? app->GetZIRRaw() : nullptr) {
        CString comment;
        comment.Format(Text(IDS_COMMENT), static_cast<LPCTSTR>(m_BasePnt[0].GetIdTxt()),
                       static_cast<LPCTSTR>(FormatLength(stored->m_Distance1)),
                       static_cast<LPCTSTR>(m_BasePnt[1].GetIdTxt()),
                       static_cast<LPCTSTR>(FormatLength(stored->m_Distance2)),
                       static_cast<LPCTSTR>(Text(stored->m_Solution == 1 ? IDS_COMMENT_FIRST : IDS_COMMENT_SECOND)));
        // The comment with the base points, distances and solution goes in ahead of the point
        // record it explains. Without a raw file the point still counts as stored.
        raw->WriteCommentString(comment);
        raw->WriteStorePoint(point);
    }
    FillGrid();
}

// Removes the previous drawing and, unless closing, draws what is known now: markers, the base
// line, the circles and the computed point. Clearing first keeps repeated calls from piling up
// lines and markers.
void CTrilaterationDlg::Refresh(bool closing)
{
    ResolveBasePoints();
    CVLBaseApp* app = GetVLBaseApp();
    NDCModel* model = app ? app->GetNDCModel() : nullptr;
    if (model) {
        model->ClearConstructionLines(kAllConstruction);
        model->ClearConstructionLines(kCircleSegment);
        for (int kind : {kMarkerBase1, kMarkerBase2, kMarkerPoint})
            model->ClearMarkers(kind);
    }
    if (model && !closing) {
        const bool legacy = app->UsesLegacyBitmaps() == 1;
        if (m_BaseKnown[0])
            model->InsertMarker(m_BasePnt[0], legacy ? kBase1BitmapLegacy : kBase1Bitmap, kMarkerBase1, 1);
        if (m_BaseKnown[1])
            model->InsertMarker(m_BasePnt[1], legacy ? kBase2BitmapLegacy : kBase2Bitmap, kMarkerBase2, 1);
        if (m_BaseKnown[0] && m_BaseKnown[1] && !m_SameBase)
            model->InsertConstructionLine(m_BasePnt[0], m_BasePnt[1], kBaseLineColour, kSolid, kAllConstruction);
        if (structObsRec* record = SelectedRecord()) {
            const double radii[2] = {record->m_Distance1, record->m_Distance2};
            // Each circle needs only its own base point and distance, so one appears as soon as
            // the first distance is taken.
            for (int i = 0; i < 2; ++i) {
                if (!m_BaseKnown[i] || !Set(radii[i]))
                    continue;
                const Pnt& centre = m_BasePnt[i];
                // For a centre x of 100 and a radius of 30 the ends lie at 70 and 130, with the
                // same y as the centre.
                const Pnt west(nullptr, centre.x - radii[i], centre.y, centre.z);
                const Pnt east(nullptr, centre.x + radii[i], centre.y, centre.z);
                // A full circle: the upper and the lower half.
                model->InsertConstructionArc(west, centre, east, 0, kCircleColour, kSolid, kCircleSegment);
                model->InsertConstructionArc(west, centre, east, 1, kCircleColour, kSolid, kCircleSegment);
            }
            if (Set(record->m_Distance1) && Set(record->m_Distance2) && ComputePoint(record))
                model->InsertMarker(record->m_Point, legacy ? kPointBitmapLegacy : kPointBitmap, kMarkerPoint, 1);
        }
    }
    if (NDCView* view = app ? app->GetNDCView() : nullptr)
        view->Update(0);
}

void CTrilaterationDlg::OnShowMap()
{
    CVLBaseMainFrame* frame = Frame();
    if (frame)
        frame->SetViewControlState(0);
    Refresh(false);
    HideModeless();
    if (frame)
        frame->ShowMapViewBar(1, this);
}

// Asks before closing while any record is not stored, and any answer but 1 keeps the dialog open.
// Closing does not delete those records.
void CTrilaterationDlg::OnCancel()
{
    const auto unstored = std::count_if(m_Records.begin(), m_Records.end(),
                                        [](const auto& record) { return !record->m_Stored; });
    if (unstored > 0) {
        CPrompt prompt(static_cast<LPCTSTR>(GetTitle()), this, kPromptSound, 0);
        if (prompt.AskTwoChoices(Text(IDS_CLOSE_UNSTORED), 1, L"") != 1)
            return;
    }
    Close();
}

void CTrilaterationDlg::Close()
{
    if (CT2DialogBar* bar = T2BarServices().GetFrameBar())
        bar->RestoreMeasureMode();
    if (CVLBaseMainFrame* frame = Frame())
        frame->SetViewControlState(1);
    // Passing true only clears the map drawing, so no circles or markers remain once the dialog is
    // hidden.
    Refresh(true);
    HideModeless();
}
