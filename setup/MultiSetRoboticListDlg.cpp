// The robotic multi-set list: entry and results phases, adding and deleting
// points, the review, and storing the points with their raw blocks.
#include "MultiSetRoboticListDlg.h"

#include "CgPointDBFDlg.h"
#include "CgPoint.h"
#include "Cogo.h"
#include "ControlsEdit.h"
#include "Gdi.h"
#include "GridCtrl.h"
#include "HiDpi.h"
#include "MultiSetListSupport.h"
#include "MultiSetRoboticObsDlg.h"
#include "PntNames.h"
#include "PointsServices.h"
#include "Prompt.h"
#include "SetupServices.h"
#include "T2.h"
#include "TDSRaw.h"
#include "TraverseCtrl.h"
#include "TraverseCtrlSupport.h"

#include <cmath>

using namespace travctl;

namespace {

constexpr int kButtonsFour = 6;
constexpr int kPromptSound = 4;
// The map picker passes this command when a point was tapped; OnFromMap's callback treats a
// different command as a pick without a point and just shows the list again.
constexpr UINT kPickCommand = 2382;
constexpr int kIdMax = 256;
constexpr int kEntryColumns = 2;
constexpr int kResultColumns = 5;
constexpr UINT kCentred = 37;   // centred both ways, single line
const wchar_t kHelp[] = L"measurement_mode_muti_set.htm";
// Hidden when ShowListPage builds the results page. The automatic-turning check box is not listed
// because OnInitDialog has hidden it already.
const int kEntryControls[] = {CMultiSetRoboticListDlg::IDC_ID,
                              CMultiSetRoboticListDlg::IDC_ADD,
                              CMultiSetRoboticListDlg::IDC_NEXT_ID,
                              CMultiSetRoboticListDlg::IDC_FROM_DATABASE,
                              CMultiSetRoboticListDlg::IDC_FROM_MAP,
                              CMultiSetRoboticListDlg::IDC_ENTRY_LABEL};

// Set by the constructor and cleared by the destructor. The map pick callback finds the list
// through it, as it may run after the list has gone.
CMultiSetRoboticListDlg* g_pInstance = nullptr;

// Hands a step of the run to the traverse controller; without a controller the action is dropped
// silently.
void Dispatch(int action)
{
    if (TraverseCtrl* ctrl = TraverseCtrl::GetInstance())
        ctrl->DoMultiSetAction(action);
}

// Takes decimal degrees, so callers holding arc-seconds divide by 3600 first. Without the survey
// utility the text is plain degrees with four decimals.
CString AngleText(double degrees)
{
    if (CSurveyUtility* util = Util())
        return util->FormatAngle(degrees, 0, 0, 0, -1);
    CString text;
    text.Format(L"%.4f", degrees);
    return text;
}

CString DistanceText(double length)
{
    if (CSurveyUtility* util = Util())
        return util->FormatDistance(length, DistanceFormat {0, 0, 0, -1});
    CString text;
    text.Format(L"%.3f", length);
    return text;
}

// The multi-set tolerances: arc-seconds for the angles, the project's
// length unit for the distance; -1 each without an instrument profile.
MultiSetTolerances Tolerances()
{
    MultiSetTolerances t {-1.0, -1.0, -1.0};
    if (T2* t2 = Driver(); t2 && t2->GetProfile()) {
        t.direction = t2->GetMultiSetHorzAngleTolerance();
        t.zenith = t2->GetMultiSetVertAngleTolerance();
        // Only the distance is converted. The two angles stay in arc-seconds, the unit ReducePoint
        // also uses for the spreads it has checked.
        t.distance = ProjectLength(t2->GetMultiSetDistanceTolerance());
    }
    return t;
}

} // namespace

CMultiSetRoboticListDlg::CMultiSetRoboticListDlg(CWnd* parent)
    : CKWDialog(IDD, parent), m_Grid(std::make_unique<CGridCtrl>())
{
    // The dialog base gets a plain pointer; the grid stays owned by m_Grid.
    SetContentControl(m_Grid.get());
    SetContentFill(0);
    g_pInstance = this;
}

CMultiSetRoboticListDlg::~CMultiSetRoboticListDlg()
{
    // The database dialog is a plain owning pointer, created on first use in OnFromDatabase and
    // kept until here.
    delete m_pDatabase;
    // A list constructed later has already taken over the instance pointer, so it is cleared only
    // when it still names this object.
    if (g_pInstance == this)
        g_pInstance = nullptr;
}

CMultiSetRoboticListDlg* CMultiSetRoboticListDlg::GetInstance()
{
    return g_pInstance;
}

CString CMultiSetRoboticListDlg::OrderName(int order)
{
    static const wchar_t* const names[] = {L"B1-B2/F2-F1", L"B1-B2/F1-F2", L"B1-F1/B2-F2", L"B1-F1/F2-B2"};
    // An order outside 0 to 3 gives an empty string, which then appears as an empty name in the
    // raw file's order comment.
    return order >= 0 && order < 4 ? CString(names[order]) : CString();
}

// ---- Records --------------------------------------------------------------------------------

void CMultiSetRoboticListDlg::SetBacksightId(const CString& id)
{
    // Destroys the records, so pointers to them taken earlier become invalid. The current point is
    // reset here and stays null until a foresight is added or tapped.
    m_Points.clear();
    m_pCurrent = nullptr;
    // The list has just been emptied, so AddPoint cannot refuse the id and the result is used
    // without a test. The backsight therefore sits at index 0, which DeletePoint relies on.
    m_pBacksight = AddPoint(id.IsEmpty() ? Text(IDS_UNNAMED_BACKSIGHT) : id);
    m_pBacksight->m_Kind = L"BS";
    m_pBacksight->m_Done = 1;
}

structMSRoboticListRec* CMultiSetRoboticListDlg::AddPoint(const CString& id)
{
    // Ids are unique within the list, the backsight's included. The comparison is exact, so "a1"
    // and "A1" count as two points.
    if (Find(id))
        return nullptr;
    // Each record has its own allocation, so m_pCurrent and m_pBacksight stay valid when the
    // vector grows.
    m_Points.push_back(std::make_unique<structMSRoboticListRec>());
    m_Points.back()->m_Name = id;
    return m_Points.back().get();
}

void CMultiSetRoboticListDlg::DeletePoint(const CString& id)
{
    if (m_Points.empty())
        return;
    // The current pointer moves to the backsight before the erase because it may name the record
    // about to be destroyed. It moves even when the id is not found.
    m_pCurrent = m_Points.front().get();
    // The search starts at the second record, so the backsight's id matches nothing here and the
    // backsight stays.
    for (auto it = m_Points.begin() + 1; it != m_Points.end(); ++it)
        if ((*it)->m_Name == id) {
            m_Points.erase(it);
            return;
        }
}

structMSRoboticListRec* CMultiSetRoboticListDlg::Find(const CString& id) const
{
    for (const auto& p : m_Points)
        if (p->m_Name == id)
            return p.get();
    return nullptr;
}

// ---- Results and storing --------------------------------------------------------------------

void CMultiSetRoboticListDlg::ReducePoint(structMSRoboticListRec& point)
{
    // The reduction has to come first, since the tolerance check below works on the reduced
    // record.
    MultiSetReduce(point);
    const Shot& s = point.m_Spread;
    // The angular spreads are in degrees and are checked in arc-seconds: 0.002 degrees is passed
    // as 7.2. Without a driver m_WithinTolerance keeps its former value.
    if (T2* t2 = Driver())
        point.m_WithinTolerance =
            t2->CheckMultiSetTolerance(&point, s.m_HzAngle * 3600.0, s.m_VAngle * 3600.0, s.m_SlopeDist);
}

// Asks about each exceeded tolerance, then hands the mean reading to the controller and takes over
// the id it was stored under. The caller must have reduced the point and made it current, as
// StoreAll does, because WriteRawRecords works on the current point.
int CMultiSetRoboticListDlg::StorePoint(structMSRoboticListRec& point)
{
    TraverseCtrl* ctrl = TraverseCtrl::GetInstance();
    if (!ctrl)
        return 0;
    const MultiSetTolerances t = Tolerances();
    const Shot& s = point.m_Spread;
    const double meanDistance = m_pCurrent ? m_pCurrent->m_Mean.m_SlopeDist : point.m_Mean.m_SlopeDist;
    struct Check {
        int within;
        UINT text;
        CString spread;
        CString tolerance;
    };
    const Check checks[3] = {
        {point.m_DirectionInTolerance, IDS_DIRECTION_QUESTION, AngleText(s.m_HzAngle), AngleText(t.direction / 3600.0)},
        {point.m_ZenithInTolerance, IDS_ZENITH_QUESTION, AngleText(s.m_VAngle), AngleText(t.zenith / 3600.0)},
        {point.m_DistanceInTolerance, IDS_DISTANCE_QUESTION, DistanceText(s.m_SlopeDist), DistanceText(t.distance)},
    };
    int accepted = 1;
    // Each failed check is asked, even after an earlier one was declined, and a single answer
    // other than 1 rejects the point. A point within all three tolerances passes without a
    // question.
    for (const Check& c : checks) {
        if (c.within)
            continue;
        CString question;
        // The text resources must take four strings in this order: point name, spread, tolerance,
        // mean distance. The casts are needed because a CString object should not go through a
        // variable argument list.
        question.Format(Text(c.text), static_cast<LPCTSTR>(point.m_Name), static_cast<LPCTSTR>(c.spread),
                        static_cast<LPCTSTR>(c.tolerance), static_cast<LPCTSTR>(DistanceText(meanDistance)));
        CPrompt prompt(IDS_STORE_TITLE, this, kPromptSound, 0);
        if (prompt.AskTwoChoices(question, 1, L"") != 1)
            accepted = 0;
    }
    if (!accepted)
        Dispatch(kActionResults);
    // The orientation in force receives the mean backsight reading before the store is called.
    // This also happens when the point was declined, as the way out comes after it.
    COrientate* inForce = ctrl->GetOrientation();
    if (m_pBacksight)
        inForce->m_BacksightObs = m_pBacksight->m_Mean;
    inForce->m_ObservationSet = 1;
    if (!accepted) {
        if (GetSafeHwnd())
            HideModeless();
        return 0;
    }
    // The store answers 1 also when the surveyor cancelled its dialog (the
    // shot is then logged as a comment): only a point handed back was stored.
    Pnt stored;
    // A configured interval of zero or less becomes 1, so the search for a free id always has a
    // forward step.
    const int interval = std::max(1, PointsServices::Get().GetPointIDInterval());
    // The callback reports which ids this list already uses, so the id chosen for storing can
    // differ from the point's name.
    const CString id =
        multiset::StoreIdFor(point.m_Name, interval, [this](const CString& v) { return Find(v) != nullptr; });
    const int result = ctrl->StoreObservation(point.m_Mean, TraverseCtrl::kStoreMultiSet, id, &stored);
    if (result != 1 || stored.GetIdTxt().IsEmpty())
        return 0;
    // From here StoreAll passes over the point, and the review leaves the OK button disabled for
    // it. The record takes the stored id, so the list shows the name the point really has.
    point.m_Done = 1;
    point.m_Observable = 0;
    point.m_Name = stored.GetIdTxt();
    return 1;
}

// Works through the foresights in list order and stops at the first one not stored. Stored points
// keep their done mark, so a later call resumes: if the second of three is declined, the first
// stays stored and the next call starts with the second.
void CMultiSetRoboticListDlg::StoreAll()
{
    int all = 1;
    for (const auto& p : m_Points) {
        // Must precede StorePoint, since the raw block is written for the current point. After a
        // stop, the point that failed is still the current one.
        m_pCurrent = p.get();
        if (p->IsBacksight()) {
            m_pBacksight = p.get();
            continue;
        }
        // Points stored from the review are stored once only.
        if (p->m_Done)
            continue;
        ReducePoint(*p);
        if (!StorePoint(*p)) {
            all = 0;
            break;
        }
    }
    if (GetSafeHwnd())
        HideModeless();
    if (!all) {
        // Also covers a store that did not complete, for which StorePoint itself dispatches
        // nothing.
        Dispatch(kActionResults);
        return;
    }
    T2* t2 = Driver();
    // Target recognition is switched off only if the instrument has it and it is on, and only when
    // the whole list is stored. After a stop it stays as it was.
    if (t2 && t2->HasAtr() && t2->GetAtrOn())
        t2->SetAtr(0, nullptr);
    Dispatch(kActionEnd);
}

// Does nothing without a raw file, a controller or a current point. The tolerance and order
// comments lead the block, followed by what MultiSetWriteRawBlock makes of the current point and
// the backsight.
void CMultiSetRoboticListDlg::WriteRawRecords(Pnt& stored)
{
    CTDSRaw* raw = Raw();
    TraverseCtrl* ctrl = TraverseCtrl::GetInstance();
    if (!raw || !ctrl || !m_pCurrent)
        return;
    const MultiSetTolerances t = Tolerances();
    CString tolerance, order;
    tolerance.Format(Text(IDS_TOLERANCE_COMMENT), static_cast<LPCTSTR>(AngleText(t.direction / 3600.0)),
                     static_cast<LPCTSTR>(AngleText(t.zenith / 3600.0)), static_cast<LPCTSTR>(DistanceText(t.distance)));
    order.Format(Text(IDS_ORDER_COMMENT), static_cast<LPCTSTR>(OrderName(m_RawOrder)));
    MultiSetRawBlock block;
    block.leadingComments = {tolerance, order};
    block.spreadsText = IDS_SPREADS_COMMENT;
    // The orientation comes from the controller's orientation in force, but the instrument height
    // from its separate multi-set orientation.
    MultiSetWriteRawBlock(*raw, *m_pCurrent, m_pBacksight, stored, *ctrl->GetOrientation(),
                          ctrl->GetMultiSetOrientation()->m_InstrumentHeight, t, block);
}

// ---- The window -----------------------------------------------------------------------------

BOOL CMultiSetRoboticListDlg::OnInitDialog()
{
    SetTitle(CLoadStr(IDS_TITLE));
    SetFourButtonVariant(0);
    CVLBaseApp* app = App();
    const bool landscape = app && app->IsLandscape();
    // The button roles are swapped against their ids: the cancel button carries Start, later Store
    // all, and the OK button carries the cancel icons. OnCancel therefore moves the run forward
    // and OnOK finishes it.
    SetCancelButton(CLoadStr(IDS_START), IDI_OK, IDI_OK_DISABLED);
    SetOkButton(landscape ? GetStockCaption26291() : CString(), IDI_CANCEL, IDI_CANCEL_DISABLED);
    SetThirdButton(CLoadStr(m_Phase ? IDS_REVIEW : IDS_DELETE));
    SetFourthButton(CLoadStr(IDS_ADD_SET));
    SetButtonMode(kButtonsFour);
    T2* t2 = Driver();
    const int canTurn = t2 && t2->CanTurn();
    // Automatic turning is taken from the driver's setting only when the instrument can turn;
    // otherwise it is off.
    m_AutoTurn = canTurn ? t2->MultiSetAutoRun : 0;
    SetHelpTopic(kHelp);
    CKWDialog::OnInitDialog();
    if (m_Phase)
        SetFourButtonVariant(1);
    SetDlgItemText(IDC_ADD, Text(IDS_ADD));
    SetDlgItemText(IDC_NEXT_ID, Text(IDS_NEXT_ID));
    SetDlgItemText(IDC_FROM_DATABASE, Text(IDS_FROM_DATABASE));
    SetDlgItemText(IDC_FROM_MAP, Text(IDS_FROM_MAP));
    if (CWnd* check = GetDlgItem(IDC_AUTO_TURN)) {
        check->EnableWindow(canTurn ? TRUE : FALSE);
        check->ShowWindow(SW_HIDE);
    }
    // The box is hidden but still has to hold the right state, because ReadControls works on it
    // together with m_AutoTurn.
    CheckDlgButton(IDC_AUTO_TURN, m_AutoTurn ? BST_CHECKED : BST_UNCHECKED);
    if (auto* edit = static_cast<CEdit*>(GetDlgItem(IDC_ID)))
        edit->SetLimitText(kIdMax);

    CGridCtrl& grid = *m_Grid;
    grid.ShowWindow(SW_SHOW);
    grid.SetEditable(FALSE);
    grid.SetColumnCount(kEntryColumns);
    // Row 0 is the header, so record i is shown in row i + 1.
    grid.SetFixedRowCount(1);
    grid.SetFixedColumnCount(0);
    grid.SetListMode(TRUE);
    grid.SetHeaderSort(FALSE);
    grid.SetRowCount(1);
    grid.SetItemText(0, 0, Text(IDS_COLUMN_ID));
    grid.SetItemText(0, 1, Text(IDS_COLUMN_KIND));
    multiset::MakeGridIcons(grid, m_pIcons);
    // A results phase set before the window existed was only noted by ShowListPage. With the grid
    // now created at two columns, the same call builds the results page.
    if (m_Phase) {
        const int phase = m_Phase;
        m_Phase = 0;
        ShowListPage(phase);
    }
    FillGrid();
    if (m_pCurrent) {
        m_RowToShow = GetCurrentIndex();
        SelectRow(m_RowToShow, 4);
    }
    UpdateButtons();
    m_TypedId.Empty();
    SetDlgItemText(IDC_ID, m_TypedId);
    // Positions are not set here; the next paint runs Layout.
    m_LayoutPending = 1;
    if (!m_pCurrent) {
        if (CWnd* edit = GetDlgItem(IDC_ID))
            edit->SetFocus();
        // FALSE tells the dialog manager that the focus has been set already; TRUE would let it
        // move the focus to the first control.
        return FALSE;
    }
    return TRUE;
}

// Records the phase in every case, but rebuilds the page only for phase 1, with a window, and
// once: five columns mean it is done. Nothing here leads back to the entry page.
void CMultiSetRoboticListDlg::ShowListPage(int phase)
{
    m_Phase = phase;
    SetFourButtonVariant(1);
    if (!GetSafeHwnd() || phase != 1 || m_Grid->GetColumnCount() >= kResultColumns)
        return;
    SetCancelButton(CLoadStr(IDS_STORE_ALL));
    SetThirdButton(CLoadStr(IDS_REVIEW));
    SetFourthButton(CLoadStr(IDS_ADD_SET));
    RefreshButtons();
    for (int id : kEntryControls)
        if (CWnd* item = GetDlgItem(id))
            item->ShowWindow(SW_HIDE);
    CGridCtrl& grid = *m_Grid;
    grid.SetColumnCount(kResultColumns);
    const UINT headers[3] = {IDS_COLUMN_FACE_I, IDS_COLUMN_FACE_II, IDS_COLUMN_TOLERANCE};
    for (int c = 2; c < kResultColumns; ++c) {
        grid.SetItemText(0, c, Text(headers[c - 2]));
        grid.SetItemFormat(0, c, kCentred);
    }
    // The five widths add up to 5c, twice the old first column. With a first column of 200, c is
    // 80 and the widths are 40, 80, 80, 80 and 120, together 400. Layout later stretches them to
    // the window.
    const int c = (2 * grid.GetColumnWidth(0)) / 5;
    grid.SetColumnWidth(0, c / 2);
    for (int col = 1; col <= 3; ++col)
        grid.SetColumnWidth(col, c);
    grid.SetColumnWidth(4, static_cast<int>(c * 1.5));
    m_LayoutPending = 1;
    Invalidate();
}

void CMultiSetRoboticListDlg::FillGrid()
{
    if (!m_Grid->GetSafeHwnd())
        return;
    CGridCtrl& grid = *m_Grid;
    // The column count decides whether results are shown, not the phase, so cells are never
    // written to columns that do not exist yet.
    const int results = grid.GetColumnCount() >= kResultColumns;
    grid.SetRowCount(GetCount() + 1);
    CString count;
    for (int i = 0; i < GetCount(); ++i) {
        structMSRoboticListRec& p = *GetAt(i);
        const int row = i + 1;
        grid.SetItemText(row, 0, p.m_Name);
        grid.SetItemText(row, 1, p.m_Kind);
        if (!results)
            continue;
        // Each refresh reduces every point again, the backsight included, so the tolerance image
        // follows readings changed in the review.
        ReducePoint(p);
        count.Format(L"%d", p.m_FaceICount);
        grid.SetItemText(row, 2, count);
        count.Format(L"%d", p.m_FaceIICount);
        grid.SetItemText(row, 3, count);
        for (int c = 2; c < kResultColumns; ++c)
            grid.SetItemFormat(row, c, kCentred);
        grid.SetItemImage(row, 4, p.m_WithinTolerance ? kIconWithinTolerance : kIconOutOfTolerance);
    }
    grid.Invalidate();
    UpdateButtons();
}

void CMultiSetRoboticListDlg::UpdateView()
{
    FillGrid();
    if (m_pCurrent && m_pCurrent->IsBacksight() && m_Grid->GetSafeHwnd())
        m_Grid->SetSelectedRange(0, 0, 0, 0, TRUE);
    UpdateButtons();
}

void CMultiSetRoboticListDlg::SelectRow(int row, int lastColumn)
{
    multiset::SelectGridRow(*m_Grid, row, lastColumn);
}

void CMultiSetRoboticListDlg::UpdateButtons()
{
    if (!GetSafeHwnd())
        return;
    // The third button needs both a selected cell and a current point, since it deletes by
    // selection but reviews the current point.
    const int selected = m_Grid->GetSafeHwnd() && m_Grid->GetSelectedCount() > 0 && m_pCurrent;
    if (CWnd* third = GetDlgItem(IDC_THIRD_BUTTON))
        third->EnableWindow(selected ? TRUE : FALSE);
    // Two records mean the backsight and at least one foresight, the least a run can start with.
    // OnCancel applies the same limit.
    if (CWnd* start = GetDlgItem(IDCANCEL))
        start->EnableWindow(m_Phase == 1 || GetCount() >= 2 ? TRUE : FALSE);
}

void CMultiSetRoboticListDlg::ReadControls()
{
    multiset::ReadIdAndTurning(this, IDC_ID, IDC_AUTO_TURN, m_TypedId, m_AutoTurn);
}

void CMultiSetRoboticListDlg::Message(UINT text)
{
    CPrompt prompt(static_cast<LPCTSTR>(GetTitle().IsEmpty() ? Text(IDS_TITLE) : GetTitle()), this, kPromptSound, 0);
    prompt.ShowOk(Text(text), CString(), nullptr, IDI_OK, IDI_OK_DISABLED);
}

BOOL CMultiSetRoboticListDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_ADD:
        OnAdd();
        return TRUE;
    case IDC_NEXT_ID:
        OnNextId();
        return TRUE;
    case IDC_FROM_DATABASE:
        OnFromDatabase();
        return TRUE;
    case IDC_FROM_MAP:
        OnFromMap();
        return TRUE;
    case IDC_THIRD_BUTTON:
        OnThirdButton();
        return TRUE;
    case IDC_FOURTH_BUTTON:
        // The list is hidden before the action runs, so it does not stand over what the action
        // shows.
        HideModeless();
        Dispatch(kActionAddSet);
        return TRUE;
    default:
        return CKWDialog::OnCommand(wParam, lParam);
    }
}

BOOL CMultiSetRoboticListDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    bool doubleTap = false;
    const int tapped = multiset::TappedGridPoint(lParam, IDC_GRID, GetCount(), &doubleTap);
    // -2 means the message is not a tap for this grid and goes to the base class. Other negative
    // values are consumed without changing the current point.
    if (tapped == -2)
        return CKWDialog::OnNotify(wParam, lParam, pResult);
    if (tapped >= 0) {
        m_pCurrent = GetAt(tapped);
        UpdateButtons();
        m_TypedId.Empty();
        SetDlgItemText(IDC_ID, m_TypedId);
        // A double tap acts as the third button, so it opens the review in the results phase and
        // deletes the selected rows in the entry phase.
        if (doubleTap)
            OnThirdButton();
    }
    return TRUE;
}

BOOL CMultiSetRoboticListDlg::PreTranslateMessage(MSG* pMsg)
{
    if (multiset::IsEnterInField(this, pMsg, IDC_ID)) {
        // Enter in the id field becomes a posted Add command. Consuming the key keeps it from
        // pressing the dialog's default button.
        PostMessage(WM_COMMAND, IDC_ADD, 0);
        return TRUE;
    }
    return CKWDialog::PreTranslateMessage(pMsg);
}

void CMultiSetRoboticListDlg::OnAdd()
{
    ReadControls();
    if (m_TypedId.IsEmpty())
        return;
    structMSRoboticListRec* point = AddPoint(m_TypedId);
    auto* edit = static_cast<CEdit*>(GetDlgItem(IDC_ID));
    // A refused id stays in the field, fully selected, so the next typing replaces it.
    if (!point) {
        Message(IDS_ID_REFUSED);
        if (edit) {
            edit->SetSel(0, -1);
            edit->SetFocus();
        }
        return;
    }
    m_pCurrent = point;
    FillGrid();
    m_TypedId.Empty();
    SetDlgItemText(IDC_ID, m_TypedId);
    if (edit)
        edit->SetFocus();
    SelectRow(GetCurrentIndex(), 4);
    UpdateButtons();
}

// The return value tells only whether a point was given: 0 for null, and 1 also when the point was
// refused with a message.
int CMultiSetRoboticListDlg::AddPointFromProject(CgPoint* point)
{
    if (!point)
        return 0;
    m_TypedId = point->getName();
    TraverseCtrl* ctrl = TraverseCtrl::GetInstance();
    const Pnt* occupied = ctrl ? ctrl->GetOrientation()->GetStationPnt() : nullptr;
    // The instrument stands on this point, so it cannot be observed as a foresight. The comparison
    // is by id.
    if (occupied && occupied->GetIdTxt() == m_TypedId) {
        Message(IDS_OCCUPIED_POINT);
        return 1;
    }
    structMSRoboticListRec* record = AddPoint(m_TypedId);
    if (!record) {
        Message(IDS_ID_REFUSED);
        // The list may have no window here, so the field is looked up only when one exists.
        if (auto* edit = GetSafeHwnd() ? static_cast<CEdit*>(GetDlgItem(IDC_ID)) : nullptr) {
            SetDlgItemText(IDC_ID, m_TypedId);
            edit->SetSel(0, -1);
            edit->SetFocus();
        }
        return 1;
    }
    m_pCurrent = record;
    FillGrid();
    m_TypedId.Empty();
    if (GetSafeHwnd())
        SetDlgItemText(IDC_ID, m_TypedId);
    m_RowToShow = GetCurrentIndex();
    SelectRow(m_RowToShow, 4);
    return 1;
}

void CMultiSetRoboticListDlg::AddPickedPoint(CgPoint* point)
{
    if (point)
        AddPointFromProject(point);
    ShowModeless();
}

void CMultiSetRoboticListDlg::OnNextId()
{
    const int interval = std::max(1, PointsServices::Get().GetPointIDInterval());
    const CString id = multiset::NextFreeId(interval, [this](const CString& v) { return Find(v) != nullptr; });
    // The id is only proposed in the field; the point is added when the surveyor presses Add.
    m_TypedId = id;
    SetDlgItemText(IDC_ID, m_TypedId);
}

void CMultiSetRoboticListDlg::OnThirdButton()
{
    if (m_Phase == 1) {
        if (!m_pCurrent)
            return;
        CMultiSetRoboticObsDlg review(this);
        // The review gets pointers to the list's own records, not copies, which is why the grid is
        // filled again afterwards.
        review.SetRecords(m_pCurrent, m_pBacksight);
        review.DoModal();
        FillGrid();
        if (CWnd* ok = GetDlgItem(IDOK))
            ok->EnableWindow(m_pCurrent->m_Observable ? TRUE : FALSE);
        return;
    }
    CGridCtrl& grid = *m_Grid;
    // Deletion goes by id, since indices would shift with each record removed. If the backsight's
    // row is selected, DeletePoint leaves that record in place.
    std::vector<CString> ids;
    for (int row = 1; row < grid.GetRowCount(); ++row)
        if (grid.IsCellSelected(row, 0))
            ids.push_back(grid.GetItemText(row, 0));
    for (const CString& id : ids)
        DeletePoint(id);
    UpdateView();
}

void CMultiSetRoboticListDlg::OnFromDatabase()
{
    if (!m_pDatabase)
        m_pDatabase = new CCgPointDBFDlg(this);
    if (m_pDatabase->DoModalPick(1, 0) == 1)
        AddPointFromProject(m_pDatabase->GetPickedPoint());
}

void CMultiSetRoboticListDlg::OnFromMap()
{
    HideModeless();
    CVLBaseMainFrame* frame = Frame();
    if (!frame) {
        ShowModeless();
        return;
    }
    // The callback captures nothing and looks the list up when it runs, because the list can be
    // destroyed while the map waits for a tap. Pick mode is ended first, so the map leaves it even
    // when there is no list.
    frame->SetPickMode(static_cast<LPCTSTR>(Text(IDS_TAP_POINT)), [](UINT command, CgPoint* point) {
        CMultiSetRoboticListDlg* list = CMultiSetRoboticListDlg::GetInstance();
        if (CVLBaseMainFrame* f = Frame())
            f->EndPickMode();
        if (!list)
            return;
        if (command == kPickCommand && point)
            list->AddPointFromProject(point);
        list->ShowModeless();
    });
}

void CMultiSetRoboticListDlg::OnOK()
{
    // The base handler is not called, so the button does not close the dialog by itself; the
    // finish action decides what follows.
    Dispatch(kActionFinish);
}

void CMultiSetRoboticListDlg::OnCancel()
{
    // The same button stores everything in the results phase and starts the sets in the entry
    // phase.
    if (m_Phase == 1) {
        StoreAll();
        return;
    }
    if (GetCount() < 2)
        return;
    Start();
}

void CMultiSetRoboticListDlg::Layout()
{
    // Runs from painting but works only when a layout was requested. Without a grid window the
    // request stays pending for a later paint.
    if (!m_LayoutPending || !m_Grid->GetSafeHwnd())
        return;
    const CHiDpi dpi = AppScaling();
    CRect rc;
    GetClientRect(&rc);
    LayoutFrame(rc);
    const int gap = dpi.ScaleY(2);
    int top = rc.top + dpi.ScaleY(5);
    if (m_Phase == 0) {
        // Two rows above the grid: the id with add and next id, then the
        // database and map picks side by side.
        const int h = dpi.ScaleY(22);
        const int w = rc.Width() - dpi.ScaleX(10);
        const int x = rc.left + dpi.ScaleX(4);
        const int y = rc.top + gap;
        const int ids[3] = {IDC_ID, IDC_ADD, IDC_NEXT_ID};
        const int shares[3] = {44, 26, 30};
        int at = x;
        for (int i = 0; i < 3; ++i) {
            // The last field takes what is left, so rounding leaves no gap at the edge. With w =
            // 203 the first two get 89 and 52, and the third gets 62 plus the scaled 2.
            const int width = i == 2 ? x + w + dpi.ScaleX(2) - at : w * shares[i] / 100;
            if (CWnd* item = GetDlgItem(ids[i]))
                item->MoveWindow(at, y, width - gap, h);
            at += width;
        }
        const int half = w / 2;
        if (CWnd* db = GetDlgItem(IDC_FROM_DATABASE))
            db->MoveWindow(x, y + h + gap, half, h);
        if (CWnd* map = GetDlgItem(IDC_FROM_MAP))
            map->MoveWindow(x + half + dpi.ScaleX(2), y + h + gap, half, h);
        // Skips both button rows and their gaps. Unscaled, with h = 22 and gap = 2, the grid
        // starts 52 below the top of the frame area.
        top = y + 2 * (h + gap) + gap;
    }
    m_Grid->MoveWindow(rc.left + 1, top, rc.Width() - 2, rc.bottom - top - 1);
    m_Grid->ExpandColumnsToFit();
    // Scrolling has to wait until the grid has its final size. The request is then cleared, so
    // later layouts leave the surveyor's scroll position alone.
    if (m_RowToShow > 0) {
        m_Grid->EnsureVisible(m_RowToShow, 0);
        m_RowToShow = -1;
    }
    m_LayoutPending = 0;
}

void CMultiSetRoboticListDlg::OnPaintContent(CDC* pDC)
{
    // The controls are moved before the base class paints, so the content is drawn at the new
    // positions.
    Layout();
    CKWDialog::OnPaintContent(pDC);
}
