/*
 * Runs the staking list window. A button click arrives in OnCommand and its handler changes the
 * list object obtained from StakeServices; the grid is then refilled or reordered from it, with
 * the points' addresses kept as item data of the rows. The sort flags live in the StkManager, so
 * SetList can apply the same order again when the window is next shown. Adding from the map hides
 * the window, and a callback later brings it back through ShowAgain. UpdateButtons has to run
 * after a change, because it sets the enabled buttons and carries out the selection left pending
 * in m_SelectLast.
 */
#include "StakeListDlg.h"

#include "CgPoint.h"
#include "HiDpi.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "StakeServices.h"
#include "StakingListVL.h"
#include "StkManager.h"
#include "VLBaseApp.h"
#include "VLBaseMainFrame.h"

namespace {

constexpr const wchar_t* kHelpPage = L"staking_list.htm";
constexpr int kButtonsCancelOnly = 2;
constexpr int kPromptSound = 4;
constexpr int kStakeIcon = 637;
// Top of the grid below the button rows (template pixels).
constexpr int kPortraitGridTop = 158;
constexpr int kLandscapeGridTop = 106;

struct ListButton {
    int id;
    UINT text;
    int check;
    int icon;
};
// The count 9 is repeated in m_Buttons and in the loop of OnInitDialog, so all three change
// together. A nonzero icon also raises the size passed to Initialize from 0 to 32.
constexpr ListButton kListButtons[9] = {
    {CStakeListDlg::IDC_CLEAR, 24760, 0, 0},      {CStakeListDlg::IDC_ADD, 24761, 0, 0},
    {CStakeListDlg::IDC_REMOVE, 24762, 0, 0},     {CStakeListDlg::IDC_ADD_FROM_MAP, 24763, 0, 0},
    {CStakeListDlg::IDC_UP, 24764, 0, 0},         {CStakeListDlg::IDC_DOWN, 24765, 0, 0},
    {CStakeListDlg::IDC_STAKE, 24766, 0, kStakeIcon}, {CStakeListDlg::IDC_SORT_ID, 24776, 1, 0},
    {CStakeListDlg::IDC_SORT_PATH, 24777, 1, 0},
};

bool ListLandscape()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app && app->IsLandscape();
}

CVLBaseMainFrame* ListFrame()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->FindBaseFrame() : nullptr;
}

// The item data of the name column is read as a CgPoint address. Callers pass data rows only, from
// 1 up, since row 0 holds the header texts.
CgPoint* RowPoint(const CGridCtrl& grid, int row)
{
    return reinterpret_cast<CgPoint*>(grid.GetItemData(row, StakingListVL::COL_NAME));
}

// True only for an answer of 1; any other result counts as a refusal, so the caller leaves the
// list alone.
bool Ask(LPCTSTR title, const CString& text, int firstDefault)
{
    CPrompt prompt(title, nullptr, kPromptSound, 0);
    return prompt.AskTwoChoices(text, firstDefault, CString()) == 1;
}

} // namespace

CStakeListDlg::CStakeListDlg(CWnd* parent) : CKWDialog(ListLandscape() ? IDD_LANDSCAPE : IDD, parent)
{
    SetTitle(CLoadStr(IDS_TITLE));
    SetButtonMode(kButtonsCancelOnly);
    SetHelpTopic(kHelpPage);
    SetContentControl(&m_Grid);
}

CStakeListDlg::~CStakeListDlg() = default;

StkManager* CStakeListDlg::Manager() const
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetStakeManager() : nullptr;
}

StakingListVL* CStakeListDlg::GetStakingList() const { return StakeServices::Get().GetStakingList(); }

BOOL CStakeListDlg::OnInitDialog()
{
    // The grid fills the page below the rows of buttons.
    CVLBaseApp* app = GetVLBaseApp();
    const CHiDpi dpi = app ? *app->GetHiDpi() : CHiDpi();
    // The orientation test is the one that picked the template in the constructor, so the grid top
    // fits the button rows of that template.
    SetContentTop(dpi.ScaleY(ListLandscape() ? kLandscapeGridTop : kPortraitGridTop));
    CKWDialog::OnInitDialog();
    for (int i = 0; i < 9; ++i) {
        const ListButton& b = kListButtons[i];
        m_Buttons[i].Initialize(this, b.id, b.icon, CLoadStr(b.text), b.check, b.icon ? 32 : 0, 0);
    }
    // This sets m_Owner to null, so a caller with an owner has to call SetList after the window is
    // created, not before.
    SetList(nullptr, nullptr);
    // SetList has already put the focus on the grid; TRUE would let the dialog manager move it to
    // the first control.
    return FALSE;
}

// Sets the grid up again from nothing: one fixed header row, then the rows of the staking list.
// Without a list only the header remains. Does nothing before the grid window exists, so SetList
// can be called early.
void CStakeListDlg::InitGrid()
{
    if (!m_Grid.GetSafeHwnd())
        return;
    m_Grid.DeleteAllItems();
    m_Grid.SetColumnCount(StakingListVL::COL_COUNT);
    m_Grid.SetRowCount(1);
    m_Grid.SetFixedRowCount(1);
    m_Grid.SetFixedColumnCount(0);
    // List mode makes a click select the whole row, which fits the functions below: they look only
    // at the rows of the selected range.
    m_Grid.SetListMode(TRUE);
    m_Grid.SetEditable(FALSE);
    m_Grid.SetGridLines(GVL_BOTH);
    const UINT headers[StakingListVL::COL_COUNT] = {IDS_COL_POINT, IDS_COL_CODE, IDS_COL_STATE, IDS_COL_ORDER};
    for (int c = 0; c < StakingListVL::COL_COUNT; ++c)
        m_Grid.SetItemText(0, c, CLoadStr(headers[c]));
    if (StakingListVL* list = GetStakingList())
        list->FillGrid(&m_Grid);
    // The order column stays in the grid but gets no width, so the user does not see it.
    m_Grid.SetColumnWidth(StakingListVL::COL_ORDER, 0);
}

void CStakeListDlg::SetList(CWnd* owner, CgPoint* point)
{
    m_Owner = owner;
    InitGrid();
    if (m_Grid.GetSafeHwnd())
        m_Grid.SetFocus();
    StakingListVL* list = GetStakingList();
    StkManager* manager = Manager();
    // The header is not counted: a grid of one row gives 0 data rows.
    const int rows = m_Grid.GetSafeHwnd() ? m_Grid.GetRowCount() - 1 : 0;
    // The path flag wins if both flags are set. With neither, the rows stay as FillGrid left them.
    if (list && manager && manager->m_SortStakeListByPath) {
        const int selected = SelectedRowCount() == 1 ? GetSelectedRow() : -1;
        if (selected >= 1) {
            CgPoint* start = RowPoint(m_Grid, selected);
            list->OrderByNearestFrom(&m_Grid, selected);
            SelectPointRow(start);
        } else if (rows > 0) {
            // Without a start row the tour begins at data row 1. Ordering moves rows, so the
            // caller's point is looked up by its address afterwards.
            list->OrderByNearestFrom(&m_Grid, 1);
            SelectPointRow(point);
        }
    } else if (list && manager && manager->m_SortStakeListById) {
        list->OrderByName(&m_Grid);
        SelectPointRow(point);
    } else {
        SelectPointRow(point);
    }
    UpdateButtons();
}

int CStakeListDlg::GetSelectedRow() const
{
    if (!m_Grid.GetSafeHwnd())
        return -1;
    const CCellRange range = m_Grid.GetSelectedCellRange();
    // A range that begins in the header row counts as no selection.
    return range.IsValid() && range.GetMinRow() >= 1 ? range.GetMinRow() : -1;
}

// Rows 3 to 5 give 5 - 3 + 1 = 3. Callers test for exactly 1 where an action needs a single point,
// as moving and staking do.
int CStakeListDlg::SelectedRowCount() const
{
    if (!m_Grid.GetSafeHwnd())
        return 0;
    const CCellRange range = m_Grid.GetSelectedCellRange();
    if (!range.IsValid() || range.GetMinRow() < 1)
        return 0;
    return range.GetMaxRow() - range.GetMinRow() + 1;
}

// Falls back to data row 1 when the point is null, has an empty name or is not in the grid. Rows
// are matched by address, so a copy of a listed point is not found.
void CStakeListDlg::SelectPointRow(CgPoint* point)
{
    if (!m_Grid.GetSafeHwnd() || m_Grid.GetRowCount() < 2)
        return;
    int row = 1;
    if (point && !point->getName().IsEmpty())
        for (int r = 1; r < m_Grid.GetRowCount(); ++r)
            if (RowPoint(m_Grid, r) == point) {
                row = r;
                break;
            }
    m_Grid.SetSelectedRange(row, 0, row, StakingListVL::COL_COUNT - 1, TRUE, TRUE);
    m_Grid.SetFocusCell(row, 0);
    m_Grid.EnsureVisible(row, 0);
}

void CStakeListDlg::UpdateButtons()
{
    if (!GetSafeHwnd())
        return;
    const int last = m_Grid.GetSafeHwnd() ? m_Grid.GetRowCount() - 1 : 0;
    // Carries out the request made before points were added. It comes before the selection is
    // counted below, since the buttons depend on the new selection, and it stays pending while the
    // grid has no data row.
    if (m_SelectLast && last >= 1) {
        m_Grid.SetFocusCell(last, 0);
        m_Grid.EnsureVisible(last, 0);
        m_Grid.SetSelectedRange(last, 0, last, 2, TRUE, TRUE);
        m_SelectLast = 0;
    }
    const int one = SelectedRowCount() == 1;
    const int row = GetSelectedRow();
    bool stakeable = one && row >= 1;
    // A single selected row is not enough: the point the manager reports as the station cannot be
    // staked.
    if (stakeable) {
        StkManager* manager = Manager();
        Pnt value;
        if (CgPoint* p = RowPoint(m_Grid, row))
            p->getPnt(value);
        stakeable = !(manager && manager->IsStationPoint(value));
    }
    // With five data rows and only row 1 selected, Down is on and Up is off. With rows 2 and 3
    // selected, only Clear and Remove stay on.
    const struct {
        int id;
        bool on;
    } rules[] = {
        {IDC_CLEAR, last >= 1},      {IDC_REMOVE, row >= 1},        {IDC_UP, one && row > 1},
        {IDC_DOWN, one && row >= 1 && row < last}, {IDC_STAKE, stakeable},
    };
    for (const auto& r : rules)
        if (CWnd* w = GetDlgItem(r.id))
            w->EnableWindow(r.on ? TRUE : FALSE);
    StkManager* manager = Manager();
    // The check marks are copied from the manager's flags, overwriting whatever state a click left
    // on the buttons.
    CheckDlgButton(IDC_SORT_ID, manager && manager->m_SortStakeListById ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_SORT_PATH, manager && manager->m_SortStakeListByPath ? BST_CHECKED : BST_UNCHECKED);
}

BOOL CStakeListDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // The base class goes first; the buttons are then set again, because the selection may have
    // changed without a button being pressed.
    const BOOL handled = CKWDialog::OnNotify(wParam, lParam, pResult);
    if (static_cast<int>(wParam) == IDC_GRID)
        UpdateButtons();
    return handled;
}

BOOL CStakeListDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    // OK and Cancel are left to the base class, so closing still runs through OnCancel.
    if (HIWORD(wParam) != BN_CLICKED || id == IDOK || id == IDCANCEL)
        return CKWDialog::OnCommand(wParam, lParam);
    switch (id) {
    case IDC_CLEAR: Clear(); break;
    case IDC_ADD: Add(); break;
    case IDC_REMOVE: Remove(); break;
    case IDC_ADD_FROM_MAP: AddFromMap(); break;
    case IDC_UP: Move(true); break;
    case IDC_DOWN: Move(false); break;
    case IDC_SORT_ID: SortById(); break;
    case IDC_SORT_PATH: SortByPath(); break;
    case IDC_STAKE: Stake(); break;
    default: return CKWDialog::OnCommand(wParam, lParam);
    }
    return TRUE;
}

void CStakeListDlg::Clear()
{
    StakingListVL* list = GetStakingList();
    if (!list || m_Grid.GetRowCount() < 2)
        return;
    if (!Ask(CLoadStr(IDS_CLEAR_TITLE), CString(CLoadStr(IDS_CLEAR_ASK)), 0))
        return;
    list->Clear();
    InitGrid();
    UpdateButtons();
}

void CStakeListDlg::Add()
{
    StakingListVL* list = GetStakingList();
    if (!list)
        return;
    // Set before the search, so the last row is selected however the search ends, including after
    // an area selection on the map.
    m_SelectLast = 1;
    const int found = StakeServices::Get().RunFindForStakingList(list->GetNextOrder());
    // A result of 2 continues on the map, 1 means the grid has to be refilled, and any other value
    // leaves the grid as it is.
    if (found == 2) {
        StartAreaSelection();
        return;
    }
    if (found != 1) {
        UpdateButtons();
        return;
    }
    InitGrid();
    StkManager* manager = Manager();
    if (manager && manager->m_SortStakeListByPath && m_Grid.GetRowCount() > 1) {
        list->OrderByNearestFrom(&m_Grid, 1);
        // In path order the new point need not be in the last row, so the pending selection is
        // dropped.
        m_SelectLast = 0;
    }
    UpdateButtons();
}

void CStakeListDlg::Remove()
{
    StakingListVL* list = GetStakingList();
    const int first = GetSelectedRow();
    if (!list || first < 1)
        return;
    if (!Ask(GetTitle(), CString(CLoadStr(IDS_REMOVE_ASK)), 1))
        return;
    const CCellRange range = m_Grid.GetSelectedCellRange();
    // RemovePoint is not given the grid, so row numbers and item data stay put during the loop;
    // InitGrid refills the rows afterwards.
    for (int r = range.GetMaxRow(); r >= range.GetMinRow(); --r)
        if (CgPoint* p = RowPoint(m_Grid, r))
            list->RemovePoint(p);
    InitGrid();
    StkManager* manager = Manager();
    // Taking points out can break the nearest-neighbour chain, so the tour is worked out again
    // from row 1.
    if (manager && manager->m_SortStakeListByPath && m_Grid.GetRowCount() > 1)
        list->OrderByNearestFrom(&m_Grid, 1);
    UpdateButtons();
}

void CStakeListDlg::AddFromMap()
{
    CVLBaseMainFrame* frame = ListFrame();
    if (!frame)
        return;
    m_SelectLast = 1;
    // The callback runs later, while the window is hidden, and holds this, so the dialog must
    // outlive the pick.
    frame->SetPickMode(CLoadStr(IDS_PICK_PROMPT), [this](UINT code, CgPoint* point) {
        if (CVLBaseMainFrame* f = ListFrame())
            f->EndPickMode();
        // Pick mode has ended by now whatever the code was. A refused point is reported, and the
        // dialog comes back in either case.
        if (code == kPickCode && point)
            if (StakingListVL* list = GetStakingList()) {
                if (!list->AddPoint(point, nullptr))
                    TellRefused();
                InitGrid();
            }
        ShowAgain();
    });
    HideModeless();
    if (m_Owner && m_Owner->GetSafeHwnd())
        m_Owner->ShowWindow(SW_HIDE);
}

void CStakeListDlg::Move(bool up)
{
    StakingListVL* list = GetStakingList();
    const int row = GetSelectedRow();
    const int last = m_Grid.GetRowCount() - 1;
    // The same limits as the button rules in UpdateButtons. With four data rows, row 4 can go up
    // but not down.
    if (!list || SelectedRowCount() != 1 || (up && row <= 1) || (!up && (row < 1 || row >= last)))
        return;
    list->MoveRow(&m_Grid, row, up);
    if (StkManager* manager = Manager()) {
        // An order made by hand is neither by id nor by path. If a flag stayed set, the next
        // SetList would sort the move away.
        manager->SetSortById(0);
        manager->SetSortByPath(0);
    }
    UpdateButtons();
}

void CStakeListDlg::SortById()
{
    StakingListVL* list = GetStakingList();
    if (!list)
        return;
    // Taken before sorting, because the same row number may hold another point afterwards.
    CgPoint* selected = SelectedRowCount() == 1 ? RowPoint(m_Grid, GetSelectedRow()) : nullptr;
    list->OrderByName(&m_Grid);
    SelectPointRow(selected);
    if (StkManager* manager = Manager())
        manager->SetSortById(1);
    UpdateButtons();
}

void CStakeListDlg::SortByPath()
{
    StakingListVL* list = GetStakingList();
    if (!list)
        return;
    const int row = SelectedRowCount() == 1 ? GetSelectedRow() : -1;
    if (row >= 1)
        list->OrderByNearestFrom(&m_Grid, row);
    else if (m_Grid.GetRowCount() > 1)
        list->OrderByNearestFrom(&m_Grid, 1);
    // With no point given, row 1 is selected, the head of the new tour.
    SelectPointRow(nullptr);
    if (StkManager* manager = Manager())
        manager->SetSortByPath(1);
    UpdateButtons();
}

void CStakeListDlg::Stake()
{
    StkManager* manager = Manager();
    const int row = GetSelectedRow();
    CgPoint* point = SelectedRowCount() == 1 && row >= 1 ? RowPoint(m_Grid, row) : nullptr;
    if (!manager || !point)
        return;
    // The stake points dialog takes its list setting from this flag, so stepping on from there
    // stays within the list.
    manager->m_UseStakeList = 1;
    Pnt value;
    point->getPnt(value);
    // The manager checks the instrument and its setup and asks before a
    // staked point is staked again.
    HideModeless();
    // Only a result of 1 keeps the list hidden; any other brings it back together with its owner.
    if (manager->StakePoint(&value, 0) != 1)
        ShowAgain();
}

// Closing returns to the owner if it still has a window. Only without one is the menu command sent
// to the frame, and it is posted so that it runs after this handler has returned.
void CStakeListDlg::OnCancel()
{
    CKWDialog::OnCancel();
    if (m_Owner && m_Owner->GetSafeHwnd()) {
        m_Owner->ShowWindow(SW_SHOW);
        return;
    }
    if (CVLBaseMainFrame* frame = ListFrame(); frame && frame->GetSafeHwnd())
        frame->PostMessage(WM_COMMAND, kResumeMenuCommand, 0);
}

void CStakeListDlg::ShowAgain()
{
    if (m_Owner && m_Owner->GetSafeHwnd())
        m_Owner->ShowWindow(SW_SHOW);
    ShowModeless(1);
    // Needed here because it carries out the last-row selection requested before the window was
    // hidden.
    UpdateButtons();
}

void CStakeListDlg::TellRefused()
{
    CPrompt prompt(GetTitle(), nullptr, kPromptSound, 0);
    prompt.ShowSingleButton(CString(CLoadStr(IDS_ALREADY_LISTED)), CString(), nullptr, 594, 628);
}

void CStakeListDlg::StartAreaSelection()
{
    CVLBaseMainFrame* frame = ListFrame();
    if (!frame)
        return;
    m_SelectLast = 1;
    // The frame gets the address of a member, so the receiver lives as long as the dialog. The
    // result comes back through AreaReceiver::Notify.
    frame->ShowSelectedAreaToolbar(1, &m_Area);
    HideModeless();
    if (m_Owner && m_Owner->GetSafeHwnd())
        m_Owner->ShowWindow(SW_HIDE);
}

int CStakeListDlg::AddSelectedPoints(const std::vector<CgPoint*>& points)
{
    StakingListVL* list = GetStakingList();
    if (!list)
        return 0;
    CString text;
    int whole = 0, matchCase = 0;
    StakeServices::Get().GetFindCodeCriteria(&text, &whole, &matchCase);
    // When case does not count, both sides are lowered: the search text once here, the codes
    // inside the loop.
    if (!matchCase)
        text.MakeLower();
    int added = 0;
    bool told = false;
    for (CgPoint* p : points) {
        CString code = p ? p->getCode() : CString();
        if (!p)
            continue;
        if (!matchCase)
            code.MakeLower();
        // An empty text lets any code through. With the text "ep" and case ignored, the code
        // "EP-1" passes as a partial match but fails as a whole one.
        if (!text.IsEmpty() && (whole ? code != text : code.Find(text) < 0))
            continue;
        if (list->AddPoint(p, nullptr)) {
            ++added;
        } else if (!told) {
            told = true;
            TellRefused();
        }
    }
    InitGrid();
    return added;
}

int CStakeListDlg::AreaReceiver::Notify(int code, void* thing, void* extra, int kind)
{
    (void)extra;
    (void)kind;
    // The bar is taken down whatever the code, and the dialog is shown again below, so a selection
    // that ends without points does not leave it hidden.
    if (CVLBaseMainFrame* frame = ListFrame())
        frame->ShowSelectedAreaToolbar(0);
    // The cast is unchecked: whoever sends kPickCode must pass a vector of CgPoint pointers.
    if (code == kPickCode && thing)
        m_Dlg.AddSelectedPoints(*static_cast<const std::vector<CgPoint*>*>(thing));
    m_Dlg.ShowAgain();
    return 1;
}
