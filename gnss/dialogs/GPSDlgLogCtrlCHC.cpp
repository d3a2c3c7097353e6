// The receiver's recording tasks (see GPSDlgLogCtrlCHC.h).
#include "GPSDlgLogCtrlCHC.h"

#include "App.h"
#include "Btn.h"
#include "G2.h"
#include "G2Base.h"
#include "G2DataStatus.h"
#include "LoadStr.h"
#include "OptionTreeItems.h"

// Shows the receiver's recording tasks in a grid and edits one task at a time in an option tree,
// two pages that share the dialog's area. OnInitDialog does not ask the receiver: a layout posts
// WM_LOAD_TASKS, LoadTasks then lets the driver read the tasks, and ShowPage shows the fitting
// page. m_pSelected points into the driver's list and links the pages: a row click sets it,
// BuildTree fills the tree from it, and OnOK stores the choices in the same object before sending
// it. With exactly one task the list page is skipped both on loading and on closing.
IMPLEMENT_DYNCREATE(CGPSDlgLogCtrlCHC, CKWDialog)

namespace {

enum : int { kIconOk = 594, kIconCancel = 595 };
constexpr DWORD kTreeOptions = 24;

CString TaskText(UINT id)
{
    return CString(CLoadStr(id));
}

// The settings combos' entries: text and value.
struct TaskEntry {
    // A null text means that the caption is loaded from textId; otherwise textId is not used.
    const wchar_t* text;
    UINT textId;
    int value;
};
const TaskEntry kFormats[] = {{L"HCN", 0, 1}, {L"RINEX 2.11", 0, 2}, {L"RINEX 3.02", 0, 3}};
// Each value is a single bit, doubling from entry to entry: 5 s is 0x40 and 60 s is 0x400. The
// codes agree with those for the same intervals in CGPSDlgNMEA::kRates.
const TaskEntry kIntervals[] = {{L"1 s", 0, 0x10},  {L"2 s", 0, 0x20},   {L"5 s", 0, 0x40},  {L"10 s", 0, 0x80},
                                {L"15 s", 0, 0x100}, {L"30 s", 0, 0x200}, {L"60 s", 0, 0x400}};
const TaskEntry kYesNo[] = {{nullptr, 16364, 1}, {nullptr, 16365, 0}};

// Stores each entry's value as item data, so SelectedValue depends on the data and not on the
// position in the list. Returns null when the insertion fails; SelectedValue accepts that null.
template <std::size_t N>
COptionTreeItemComboBox* AddCombo(COptionTree& tree, COptionTreeItem* root, UINT label, const TaskEntry (&entries)[N],
                                  int value)
{
    auto* item = static_cast<COptionTreeItemComboBox*>(tree.InsertItem(new COptionTreeItemComboBox, root,
                                                                       TaskText(label)));
    if (!item)
        return nullptr;
    item->CreateComboItem(0);
    for (const TaskEntry& e : entries) {
        const int index = item->AddString(e.text ? CString(e.text) : TaskText(e.textId));
        item->SetItemData(index, static_cast<DWORD_PTR>(e.value));
    }
    item->SelectByData(value, TRUE);
    return item;
}

// Gives the fallback for a missing combo or one without a selection. OnOK passes the task's
// present value, so a field without an item is kept: an interval of 0x40 stays 0x40.
int SelectedValue(COptionTreeItemComboBox* combo, int fallback)
{
    const int index = combo ? combo->GetCurSel() : -1;
    return index < 0 ? fallback : static_cast<int>(combo->GetItemData(index));
}

} // namespace

CGPSDlgLogCtrlCHC::CGPSDlgLogCtrlCHC(CWnd* parent) : CKWDialog(IDD, parent), m_pG2(G2::GetActive())
{
    SetButtonMode(3);
}

CGPSDlgLogCtrlCHC::~CGPSDlgLogCtrlCHC() = default;

// Gives null without a receiver or driver; callers count that as zero tasks.
G2DataFileListCHC* CGPSDlgLogCtrlCHC::Tasks() const
{
    G2Base* driver = m_pG2 ? m_pG2->GetDriver() : nullptr;
    return driver ? &driver->GetFileListCHC() : nullptr;
}

BOOL CGPSDlgLogCtrlCHC::OnInitDialog()
{
    SetTitle(TaskText(IDS_TITLE));
    SetButtonMode(3);
    SetContentControl(&m_Grid);
    SetContentFill(0);
    CKWDialog::OnInitDialog();
    m_Grid.SetEditable(FALSE);
    m_Grid.SetListMode(TRUE);
    m_Grid.SetSingleRowSelection(TRUE);
    m_Grid.SetFixedRowSelection(FALSE);
    m_Grid.SetHeaderSort(FALSE);
    CRect content;
    GetClientRect(&content);
    if (m_Tree.Create(WS_CHILD, content, this, kTreeOptions, IDC_TREE))
        m_Tree.SetNotify(TRUE, this);
    m_Tree.ShowWindow(SW_HIDE);
    // Lists what the driver already holds, if anything, until LoadTasks has read the receiver.
    ShowPage(PAGE_LIST);
    return TRUE;
}

void CGPSDlgLogCtrlCHC::LoadTasks()
{
    if (m_Loaded)
        return;
    // Set before the read, so that a message handled during a slow read cannot start a second one.
    // Each layout posts WM_LOAD_TASKS again, and this flag makes the later ones do nothing.
    m_Loaded = 1;
    G2Base* driver = m_pG2 ? m_pG2->GetDriver() : nullptr;
    {
        CWaitCursor wait;
        if (driver)
            driver->ReadLogTasks();
    }
    G2DataFileListCHC* tasks = Tasks();
    const int count = tasks ? tasks->GetCount() : 0;
    // The settings page needs the selection first, because BuildTree returns early without one.
    if (count == 1)
        m_pSelected = tasks->GetAt(0);
    ShowPage(count == 1 ? PAGE_SETTINGS : PAGE_LIST);
}

// The page is rebuilt on each switch, so the list shows the values OnOK has just put into a task.
// UpdateOk has to follow FillList, which can clear m_pSelected.
void CGPSDlgLogCtrlCHC::ShowPage(int page)
{
    m_Page = page;
    if (page == PAGE_LIST) {
        FillList();
        SetOkButton(TaskText(IDS_SETTINGS), kIconOk);
        SetCancelButton(GetStockCaption26296(), kIconCancel);
    } else {
        BuildTree();
        SetOkButton(TaskText(IDS_OK_CAPTION), kIconOk);
        SetCancelButton(TaskText(IDS_CANCEL_CAPTION), kIconCancel);
    }
    if (m_Grid.GetSafeHwnd())
        m_Grid.ShowWindow(page == PAGE_LIST ? SW_SHOW : SW_HIDE);
    if (m_Tree.GetSafeHwnd())
        m_Tree.ShowWindow(page == PAGE_LIST ? SW_HIDE : SW_SHOW);
    if (GetSafeHwnd())
        RefreshButtons();
    UpdateOk();
    OnMoveOrSize();
}

void CGPSDlgLogCtrlCHC::FillList()
{
    if (!m_Grid.GetSafeHwnd())
        return;
    G2DataFileListCHC* tasks = Tasks();
    const int count = tasks ? tasks->GetCount() : 0;
    m_Grid.DeleteAllItems();
    m_Grid.SetColumnCount(4);
    // Row 0 is the header, so task i stands in row i + 1: three tasks make four rows.
    m_Grid.SetRowCount(count + 1);
    m_Grid.SetFixedRowCount(1);
    m_Grid.SetFixedColumnCount(0);
    const UINT headers[4] = {IDS_NUMBER, IDS_NAME, IDS_RECORDING, IDS_AUTO_START};
    for (int c = 0; c < 4; ++c)
        m_Grid.SetItemText(0, c, TaskText(headers[c]));
    if (count == 1)
        m_pSelected = tasks->GetAt(0);
    bool listed = false;
    for (int i = 0; i < count; ++i) {
        G2DataFileCHC* task = tasks->GetAt(i);
        const int row = i + 1;
        CString number;
        number.Format(L"%d", task->m_Number);
        m_Grid.SetItemText(row, 0, number);
        m_Grid.SetItemText(row, 1, task->m_Name);
        // A recording state other than 1 or 0 shows as unknown, while automatic start below shows
        // yes for 1 and no for everything else.
        m_Grid.SetItemText(row, 2,
                           TaskText(task->m_Recording == 1   ? IDS_YES
                                    : task->m_Recording == 0 ? IDS_NO
                                                             : IDS_UNKNOWN));
        m_Grid.SetItemText(row, 3, TaskText(task->m_AutoStart == 1 ? IDS_YES : IDS_NO));
        // The row keeps its task index, which OnRowClick reads back.
        m_Grid.SetItemData(row, 0, i);
        // The old selection is matched by address and not dereferenced here. If no row holds it,
        // it is dropped below, and UpdateOk then disables the button.
        if (task == m_pSelected) {
            listed = true;
            m_Grid.SetSelectedRange(row, 0, row, 3);
            m_Grid.SetFocusCell(row, 0);
            m_Grid.EnsureVisible(row, 0);
        }
    }
    if (!listed) {
        m_pSelected = nullptr;
        m_Grid.ResetSelectedRange();
    }
    m_Grid.AutoSizeColumns();
    m_Grid.ExpandLastColumn();
    m_Grid.Refresh();
}

void CGPSDlgLogCtrlCHC::BuildTree()
{
    // Cleared before the early return, so that OnOK finds no items of an earlier tree and each
    // field keeps the task's own value.
    m_pRoot = nullptr;
    m_pRecording = m_pFormat = m_pInterval = m_pAutoStart = nullptr;
    m_pName = nullptr;
    if (!m_Tree.GetSafeHwnd() || !m_pSelected)
        return;
    const G2DataFileCHC& task = *m_pSelected;
    m_Tree.DeleteAllItems();
    CString rootText;
    rootText.Format(TaskText(IDS_TASK), task.m_Number);
    m_pRoot = m_Tree.InsertItem(new COptionTreeItem, nullptr, rootText);
    m_pRecording = AddCombo(m_Tree, m_pRoot, IDS_RECORDING, kYesNo, task.m_Recording);
    m_pName = static_cast<COptionTreeItemEdit*>(m_Tree.InsertItem(new COptionTreeItemEdit, m_pRoot,
                                                                  TaskText(IDS_NAME)));
    if (m_pName) {
        m_pName->CreateEditItem(OTI_EDIT_READONLY, 0, kNameLimit);
        m_pName->SetReadOnly(TRUE);
        m_pName->SetWindowText(task.m_Name.Left(kNameLimit));
    }
    m_pFormat = AddCombo(m_Tree, m_pRoot, IDS_FORMAT, kFormats, task.m_Format);
    m_pInterval = AddCombo(m_Tree, m_pRoot, IDS_INTERVAL, kIntervals, task.m_Interval);
    m_pAutoStart = AddCombo(m_Tree, m_pRoot, IDS_AUTO_START, kYesNo, task.m_AutoStart);
    m_Tree.ExpandAllItems();
    PostOptionTreeUpdate(&m_Tree);
}

void CGPSDlgLogCtrlCHC::UpdateOk()
{
    // On the list page the button needs a task to open; on the settings page it is enabled
    // regardless.
    if (CBtn* ok = GetBottomButton(0))
        ok->EnableWindow(m_Page == PAGE_SETTINGS || m_pSelected != nullptr ? TRUE : FALSE);
}

// Ignores the header row, rows past the end and calls on the settings page; the earlier selection
// then stays.
void CGPSDlgLogCtrlCHC::OnRowClick(int row)
{
    G2DataFileListCHC* tasks = Tasks();
    if (m_Page != PAGE_LIST || !tasks || row < 1 || row >= m_Grid.GetRowCount())
        return;
    m_pSelected = tasks->GetAt(static_cast<int>(m_Grid.GetItemData(row, 0)));
    UpdateOk();
}

// On the list page this opens the selected task instead of closing. On the settings page it stores
// and sends the task, then closes only if there is a single task; with three tasks it returns to
// the list.
void CGPSDlgLogCtrlCHC::OnOK()
{
    G2DataFileListCHC* tasks = Tasks();
    const int count = tasks ? tasks->GetCount() : 0;
    if (m_Page == PAGE_LIST) {
        if (m_pSelected)
            ShowPage(PAGE_SETTINGS);
        return;
    }
    if (m_pSelected) {
        G2DataFileCHC& task = *m_pSelected;
        // The name is read-only and shown cut to 19 characters: the task
        // keeps its own, so that a longer name is not renamed by the cut.
        task.m_Recording = SelectedValue(m_pRecording, task.m_Recording);
        task.m_Format = SelectedValue(m_pFormat, task.m_Format);
        task.m_Interval = SelectedValue(m_pInterval, task.m_Interval);
        task.m_AutoStart = SelectedValue(m_pAutoStart, task.m_AutoStart);
        CWaitCursor wait;
        if (G2Base* driver = m_pG2 ? m_pG2->GetDriver() : nullptr)
            driver->WriteLogTask(&task);
    }
    if (count != 1) {
        ShowPage(PAGE_LIST);
        return;
    }
    CKWDialog::OnOK();
}

// Leaving the settings page this way drops the choices made in the tree, since only OnOK copies
// them into the task. With one task there is no list to go back to, so the dialog closes.
void CGPSDlgLogCtrlCHC::OnCancel()
{
    G2DataFileListCHC* tasks = Tasks();
    const int count = tasks ? tasks->GetCount() : 0;
    if (m_Page == PAGE_SETTINGS && count != 1) {
        ShowPage(PAGE_LIST);
        return;
    }
    CKWDialog::OnCancel();
}

BOOL CGPSDlgLogCtrlCHC::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (hdr && static_cast<int>(wParam) == IDC_GRID) {
        const auto* view = reinterpret_cast<const NM_GRIDVIEW*>(lParam);
        // A selection change counts like a click, so m_pSelected also follows a move made without
        // the mouse.
        if (hdr->code == NM_CLICK || hdr->code == GVN_SELCHANGED) {
            OnRowClick(view->iRow);
        } else if (hdr->code == NM_DBLCLK) {
            // The row is taken over first, because OnOK opens whatever m_pSelected holds.
            OnRowClick(view->iRow);
            OnOK();
            return TRUE;
        }
    }
    return CKWDialog::OnNotify(wParam, lParam, pResult);
}

LRESULT CGPSDlgLogCtrlCHC::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_LOAD_TASKS) {
        LoadTasks();
        return 0;
    }
    return CKWDialog::WindowProc(message, wParam, lParam);
}

void CGPSDlgLogCtrlCHC::Layout()
{
    CRect content;
    GetClientRect(&content);
    LayoutFrame(content);
    m_nLayoutPending = 0;
    content.DeflateRect(1, 1);
    if (m_Grid.GetSafeHwnd()) {
        m_Grid.MoveWindow(content.left, content.top, content.Width(), content.Height());
        m_Grid.ExpandLastColumn();
    }
    if (m_Tree.GetSafeHwnd())
        m_Tree.MoveWindow(content.left, content.top, content.Width(), content.Height() - 1);
    // Posted rather than called, so that the painting in progress can finish before the receiver
    // is asked.
    PostMessage(WM_LOAD_TASKS, 0, 0);
}

void CGPSDlgLogCtrlCHC::OnPaint()
{
    if (m_nLayoutPending)
        Layout();
    CKWDialog::OnPaint();
}
