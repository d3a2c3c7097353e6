/*
 * Runs the point list as a modal step between readings: a tap, an added id or the caller sets
 * m_pCurrent, and Measure, Review and the grid selection all work from that pointer. The records
 * belong to m_List and the pointer only refers to them, so changes to the list and to the pointer
 * go together, followed by RefreshGrid and EnableCommands. Leaving with Measure applies the target
 * and may turn the instrument before the dialog closes. The search window narrowed for turning
 * stays narrowed across Measure and is put back only when the observation is ended.
 */
#include "MultiSetListDlg.h"

#include "GridCtrl.h"
#include "HiDpi.h"
#include "Cogo.h"
#include "ControlsEdit.h"
#include "Gdi.h"
#include "MultiSetListSupport.h"
#include "MultiSetObsDlg.h"
#include "PntNames.h"
#include "Prompt.h"
#include "T2.h"
#include "TraverseCtrl.h"
#include "TraverseCtrlSupport.h"

using namespace travctl;

namespace {

constexpr int kButtonsThree = 4;
constexpr int kPromptSound = 4;
constexpr int kIdMax = 256;
constexpr int kWindowKindA = 1024;
constexpr int kWindowKindB = 4096;
constexpr int kWindowNarrow = 32;
constexpr int kTargetForesight = 1;
constexpr int kTargetBacksight = 2;
const wchar_t kHelp[] = L"measurement_mode_muti_set.htm";

} // namespace

CMultiSetListDlg::CMultiSetListDlg(CWnd* parent) : CKWDialog(IDD, parent), m_Grid(std::make_unique<CGridCtrl>())
{
    SetContentControl(m_Grid.get());
    SetContentFill(0);
}

CMultiSetListDlg::~CMultiSetListDlg() = default;

void CMultiSetListDlg::SetBacksightId(const CString& id)
{
    // The current record lives in m_List, so the pointer is dropped before the list changes its
    // backsight.
    m_pCurrent = nullptr;
    m_List.SetBacksightId(id);
}

CString CMultiSetListDlg::GetNextPointId() const
{
    return m_pCurrent ? m_pCurrent->m_Name : m_TypedId;
}

BOOL CMultiSetListDlg::OnInitDialog()
{
    SetTitle(CLoadStr(IDS_TITLE));
    SetOkButton(CLoadStr(IDS_MEASURE));
    SetCancelButton(GetStockCaption26296());
    SetThirdButton(CLoadStr(IDS_REVIEW));
    SetButtonMode(kButtonsThree);
    SetHelpTopic(kHelp);
    CKWDialog::OnInitDialog();
    SetDlgItemText(IDC_ADD, Text(IDS_ADD));
    SetDlgItemText(IDC_NEXT_ID, Text(IDS_NEXT_ID));
    T2* t2 = Driver();
    if (CWnd* check = GetDlgItem(IDC_AUTO_TURN))
        check->EnableWindow(t2 && t2->CanTurn() ? TRUE : FALSE);
    CheckDlgButton(IDC_AUTO_TURN, m_AutoTurn ? BST_CHECKED : BST_UNCHECKED);
    if (auto* edit = static_cast<CEdit*>(GetDlgItem(IDC_ID)))
        edit->SetLimitText(kIdMax);

    CGridCtrl& grid = *m_Grid;
    grid.ShowWindow(SW_SHOW);
    grid.SetEditable(FALSE);
    grid.SetColumnCount(kColumns);
    grid.SetFixedRowCount(1);
    grid.SetFixedColumnCount(0);
    grid.SetListMode(TRUE);
    grid.SetSingleRowSelection(TRUE);
    grid.SetHeaderSort(FALSE);
    for (int c = 0; c < kColumns; ++c)
        grid.SetItemText(0, c, Text(IDS_COLUMN_FIRST + static_cast<UINT>(c)));
    multiset::MakeGridIcons(grid, m_pIcons);
    RefreshGrid();
    if (m_pCurrent)
        m_RowToShow = m_List.IndexOf(m_pCurrent) + 1;
    if (m_RowToShow > 0)
        SelectRow(m_RowToShow);
    EnableCommands();
    m_TypedId.Empty();
    SetDlgItemText(IDC_ID, m_TypedId);
    if (!m_pCurrent)
        if (CWnd* edit = GetDlgItem(IDC_ID))
            edit->SetFocus();
    m_LayoutPending = 1;
    // With no current point the focus was put in the id field, and FALSE keeps it there; TRUE
    // leaves the first focus to the dialog manager.
    return m_pCurrent ? TRUE : FALSE;
}

// Rewrites every row from the records, with one row more than there are points for the header: 3
// points make 4 rows. Both branches of the status column set text and image, so a row that held
// another kind of point before keeps nothing of it.
void CMultiSetListDlg::RefreshGrid()
{
    CGridCtrl& grid = *m_Grid;
    grid.SetRowCount(m_List.GetCount() + 1);
    for (int i = 0; i < m_List.GetCount(); ++i) {
        const structMultiSetListRec& p = *m_List.GetAt(i);
        const int row = i + 1;
        CString count;
        grid.SetItemText(row, 0, p.m_Name);
        grid.SetItemText(row, 1, p.m_Kind);
        count.Format(L"%d", p.m_FaceICount);
        grid.SetItemText(row, 2, count);
        count.Format(L"%d", p.m_FaceIICount);
        grid.SetItemText(row, 3, count);
        if (p.IsBacksight()) {
            grid.SetItemText(row, 4, Text(IDS_BACKSIGHT_STATUS));
            grid.SetItemImage(row, 4, -1);
        } else {
            grid.SetItemText(row, 4, CString());
            grid.SetItemImage(row, 4, p.m_Done ? kIconDone : kIconOpen);
        }
    }
    grid.Invalidate();
}

void CMultiSetListDlg::SelectRow(int row)
{
    multiset::SelectGridRow(*m_Grid, row, kColumns - 1);
}

// Measure needs a current point that can be observed, while Review needs only a current point.
// Call it after every change of m_pCurrent or of the record's state, or the buttons show the
// previous choice.
void CMultiSetListDlg::EnableCommands()
{
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(m_pCurrent && m_pCurrent->m_Observable ? TRUE : FALSE);
    if (CWnd* third = GetDlgItem(IDC_THIRD_BUTTON))
        third->EnableWindow(m_pCurrent ? TRUE : FALSE);
}

void CMultiSetListDlg::ReadControls()
{
    multiset::ReadIdAndTurning(this, IDC_ID, IDC_AUTO_TURN, m_TypedId, m_AutoTurn);
}

BOOL CMultiSetListDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_ADD:
        OnAdd();
        return TRUE;
    case IDC_NEXT_ID:
        OnNextId();
        return TRUE;
    case IDC_AUTO_TURN:
        if (HIWORD(wParam) == BN_CLICKED) {
            ReadControls();
            // Only ticking the box acts on the instrument. Unticking it leaves a narrowed window
            // as it is until OnCancel restores it.
            if (m_AutoTurn)
                NarrowSearchWindow();
        }
        return TRUE;
    case IDC_THIRD_BUTTON:
        OnReview();
        return TRUE;
    default:
        return CKWDialog::OnCommand(wParam, lParam);
    }
}

BOOL CMultiSetListDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    bool doubleTap = false;
    const int tapped = multiset::TappedGridPoint(lParam, IDC_GRID, m_List.GetCount(), &doubleTap);
    // -2 means the notification is not a tap on this grid and belongs to the base class. A tap
    // beside the rows (-1) is consumed and leaves the current point alone.
    if (tapped == -2)
        return CKWDialog::OnNotify(wParam, lParam, pResult);
    if (tapped >= 0) {
        m_pCurrent = m_List.GetAt(tapped);
        EnableCommands();
        m_TypedId.Empty();
        SetDlgItemText(IDC_ID, m_TypedId);
        if (doubleTap)
            OnReview();
    }
    return TRUE;
}

BOOL CMultiSetListDlg::PreTranslateMessage(MSG* pMsg)
{
    // Enter is caught before the dialog manager sees it, which would otherwise turn it into a
    // press of the default button instead of adding the id.
    if (multiset::IsEnterInField(this, pMsg, IDC_ID)) {
        OnAdd();
        return TRUE;
    }
    return CKWDialog::PreTranslateMessage(pMsg);
}

void CMultiSetListDlg::OnAdd()
{
    ReadControls();
    if (m_TypedId.IsEmpty())
        return;
    // An id is refused when the project already has a point of that name or when the list returns
    // no record for it. The refused text stays in the field, selected for overtyping.
    structMultiSetListRec* point = FindPoint(m_TypedId) ? nullptr : m_List.AddPoint(m_TypedId);
    CWnd* edit = GetDlgItem(IDC_ID);
    if (!point) {
        CPrompt prompt(static_cast<LPCTSTR>(GetTitle()), this, kPromptSound, 0);
        prompt.ShowOk(Text(IDS_ID_REFUSED), CString(), nullptr, IDI_OK, IDI_OK_DISABLED);
        if (auto* e = static_cast<CEdit*>(edit)) {
            e->SetSel(0, -1);
            e->SetFocus();
        }
        return;
    }
    m_pCurrent = point;
    // The grid must have its new row before SelectRow runs, because a row outside the grid is
    // ignored.
    RefreshGrid();
    m_TypedId.Empty();
    SetDlgItemText(IDC_ID, m_TypedId);
    if (edit)
        edit->SetFocus();
    SelectRow(m_List.IndexOf(point) + 1);
    EnableCommands();
}

// Only fills the field with a proposal; nothing enters the list until OnAdd checks the id and adds
// it.
void CMultiSetListDlg::OnNextId()
{
    const CString id = multiset::NextFreeId(1, [this](const CString& v) { return m_List.Find(v) != nullptr; });
    m_TypedId = id;
    SetDlgItemText(IDC_ID, m_TypedId);
}

void CMultiSetListDlg::OnReview()
{
    if (!m_pCurrent)
        return;
    CMultiSetObsDlg review(this);
    review.SetRecords(m_pCurrent, m_List.GetBacksight());
    review.SetListLookup([this](const CString& v) { return m_List.Find(v) != nullptr; });
    review.DoModal();
    // The review works on the list's own records through pointers, so counts and done marks are
    // read again however it was closed.
    RefreshGrid();
    EnableCommands();
}

// The target of the point's role is applied before any turn. Turning also needs an instrument that
// can turn, the ticked box and at least one observation in use; without these the dialog just
// closes with OK and the surveyor aims by hand.
void CMultiSetListDlg::OnOK()
{
    if (!m_pCurrent)
        return;
    T2* t2 = Driver();
    if (t2)
        t2->ApplyTarget(m_pCurrent->IsBacksight() ? kTargetBacksight : kTargetForesight, 0, nullptr);
    ReadControls();
    if (t2 && t2->CanTurn() && m_AutoTurn && !m_pCurrent->m_Observations.empty()) {
        const structMultiSetObsRec* first = nullptr;
        for (const auto& o : m_pCurrent->m_Observations)
            if (o->m_InUse) {
                first = o.get();
                break;
            }
        if (first) {
            double hz = first->m_Reading.m_HzAngle;
            double v = first->m_Reading.m_VAngle;
            if (m_pCurrent->m_FaceICount > m_pCurrent->m_FaceIICount)
                MultiSetSwapFace(hz, v);
            NarrowSearchWindow();
            t2->TurnTo(normang(hz), v, 0, nullptr, nullptr);
        }
    }
    CKWDialog::OnOK();
}

// Every point not marked done counts as open, and one is enough to ask. An answer other than 1
// keeps the list up with the search window untouched, since the window is restored only after the
// question.
void CMultiSetListDlg::OnCancel()
{
    int open = 0;
    for (int i = 0; i < m_List.GetCount(); ++i)
        open += m_List.GetAt(i)->m_Done ? 0 : 1;
    if (open > 0) {
        CPrompt prompt(static_cast<LPCTSTR>(GetTitle()), this, kPromptSound, 0);
        if (prompt.AskTwoChoices(Text(IDS_END_QUESTION), 1, L"") != 1)
            return;
    }
    RestoreSearchWindow();
    CKWDialog::OnCancel();
}

void CMultiSetListDlg::NarrowSearchWindow()
{
    T2* t2 = Driver();
    if (!t2 || t2->GetModelId() != kNarrowedModel)
        return;
    SearchWindow window;
    t2->GetSearchWindow(&window);
    // Only these two kinds are narrowed. While the driver reports the narrow kind, a repeated call
    // returns here, so the saved window is not overwritten by the narrowed one.
    if (window.Mode != kWindowKindA && window.Mode != kWindowKindB)
        return;
    m_SavedWindow = window;
    m_SearchWindowChanged = 1;
    window.Mode = kWindowNarrow;
    t2->SetSearchWindow(window);
    CPrompt prompt(static_cast<LPCTSTR>(GetTitle()), this, kPromptSound, 0);
    prompt.ShowOk(Text(IDS_WINDOW_NARROWED), CString(), nullptr, IDI_OK, IDI_OK_DISABLED);
}

void CMultiSetListDlg::RestoreSearchWindow()
{
    T2* t2 = Driver();
    if (!m_SearchWindowChanged || !t2 || t2->GetModelId() != kNarrowedModel)
        return;
    SearchWindow window;
    t2->GetSearchWindow(&window);
    // If the window is no longer the narrow kind, something else has set it since, and that
    // setting is kept.
    if (window.Mode != kWindowNarrow)
        return;
    m_SearchWindowChanged = 0;
    t2->SetSearchWindow(m_SavedWindow);
    CPrompt prompt(static_cast<LPCTSTR>(GetTitle()), this, kPromptSound, 0);
    prompt.ShowOk(Text(IDS_WINDOW_RESTORED), CString(), nullptr, IDI_OK, IDI_OK_DISABLED);
}

// Runs from painting, but does its work only while m_LayoutPending is set and the grid has a
// window.
void CMultiSetListDlg::Layout()
{
    if (!m_LayoutPending || !m_Grid->GetSafeHwnd())
        return;
    const CHiDpi dpi = AppScaling();
    CRect rc;
    GetClientRect(&rc);
    LayoutFrame(rc);
    const int band = dpi.ScaleY(30);
    const int top = rc.top + band;
    // The band above the grid: the id field, add, next id and auto-turn.
    const int ids[4] = {IDC_ID, IDC_ADD, IDC_NEXT_ID, IDC_AUTO_TURN};
    const int shares[4] = {32, 20, 24, 24};
    int x = rc.left + 1;
    for (int i = 0; i < 4; ++i) {
        // The last control takes what rounding leaves. For a width of 482 the shares of 480 are
        // 153, 96 and 115, and the check box gets the remaining 116.
        const int w = i == 3 ? rc.right - 1 - x : (rc.Width() - 2) * shares[i] / 100;
        if (CWnd* item = GetDlgItem(ids[i]))
            item->MoveWindow(x, rc.top + 1, w - 2, band - 2);
        x += w;
    }
    m_Grid->MoveWindow(rc.left + 1, top, rc.Width() - 2, rc.bottom - top);
    m_Grid->ExpandColumnsToFit();
    if (m_RowToShow > 0) {
        m_Grid->EnsureVisible(m_RowToShow, 0);
        m_RowToShow = -1;
    }
    m_LayoutPending = 0;
}

void CMultiSetListDlg::OnPaintContent(CDC* pDC)
{
    Layout();
    CKWDialog::OnPaintContent(pDC);
}
