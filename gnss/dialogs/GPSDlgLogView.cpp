// The receiver's file list (see GPSDlgLogView.h).
#include "GPSDlgLogView.h"

#include "App.h"
#include "Btn.h"
#include "G2.h"
#include "G2Base.h"
#include "G2DataStatus.h"
#include "GNSSModels.h"
#include "GNSSProfile.h"
#include "GPSConfig.h"
#include "HiDpi.h"
#include "LoadStr.h"
#include "Prompt.h"

#include <string>

namespace {

// Lists the files stored in the receiver and deletes one or all of them. OnInitDialog enables the
// delete buttons as the model allows, sets up the columns from the driver's mask and calls Fill,
// which asks the receiver for its list. Fill runs again after a deletion, so the grid is rebuilt
// from the driver's list instead of being edited locally; when there is no list, Fill reports it
// and its caller ends the dialog. The button clicks arrive in OnCommand, where OK means delete and
// not close.
enum : int { kPromptSound = 4, kIconOk = 594, kIconOkDisabled = 628 };
enum : int { kNameWidth = 115, kDateWidth = 100, kInset = 2 };

CString ViewText(UINT id)
{
    return CString(CLoadStr(id));
}

// Keeps the low byte of each character, so an ASCII name passes unchanged: "A1.dat" gives the same
// six bytes. Names have to consist of characters up to 0xFF, as higher bits are dropped.
std::string NameBytes(const CString& name)
{
    std::string bytes;
    for (int i = 0; i < name.GetLength(); ++i)
        bytes.push_back(static_cast<char>(name[i] & 0xFF));
    return bytes;
}

} // namespace

CGPSDlgLogView::CGPSDlgLogView(CWnd* parent) : CKWDialog(IDD, parent), m_pG2(G2::GetActive())
{
    SetButtonMode(4);
}

CGPSDlgLogView::~CGPSDlgLogView() = default;

// An invalid time also gives an empty text. 31 December 1980 gives nothing, 5 March 2024 gives
// "2024-03-05".
CString CGPSDlgLogView::DateText(const COleDateTime& time)
{
    CString text;
    if (time.GetStatus() == COleDateTime::valid && time.GetYear() >= 1981)
        text.Format(L"%4d-%02d-%02d", time.GetYear(), time.GetMonth(), time.GetDay());
    return text;
}

// Uses the same conditions as DateText, so the date and time texts of a file are either both empty
// or both filled.
CString CGPSDlgLogView::TimeText(const COleDateTime& time)
{
    CString text;
    if (time.GetStatus() == COleDateTime::valid && time.GetYear() >= 1981)
        text.Format(L"%02d:%02d:%02d", time.GetHour(), time.GetMinute(), time.GetSecond());
    return text;
}

BOOL CGPSDlgLogView::OnInitDialog()
{
    SetTitle(ViewText(IDS_TITLE));
    SetButtonMode(4);
    SetOkButton(ViewText(IDS_DELETE));
    SetThirdButton(L"Delete All");
    SetContentControl(&m_Grid);
    SetContentFill(0);
    CKWDialog::OnInitDialog();
    SetCancelButton(GetStockCaption26296());
    RefreshButtons();
    G2Base* driver = m_pG2 ? m_pG2->GetDriver() : nullptr;
    // Without a driver there is neither a column mask nor a list. Returning here also keeps the
    // model lookup below from using a null m_pG2.
    if (!driver) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    const GNSSModelRecord& model = *m_pG2->GetConfig()->GetActiveModel();
    if (CBtn* ok = GetBottomButton(0))
        ok->EnableWindow(model.LogDeleteOne == 1);
    if (CBtn* all = GetBottomButton(2))
        all->EnableWindow(model.LogDeleteAll == 1);

    const CHiDpi dpi = AppScaling();
    const int mask = driver->GetFileList().m_Columns;
    m_Grid.ShowWindow(SW_SHOW);
    m_Grid.SetEditable(FALSE);
    m_Grid.SetListMode(TRUE);
    // Several rows can be selected, but OnDelete accepts exactly one.
    m_Grid.SetSingleRowSelection(FALSE);
    m_Grid.SetFixedRowSelection(FALSE);
    m_Grid.SetHeaderSort(FALSE);
    int columns = 0;
    // Each set bit adds one column: a mask of 7 (1 + 2 + 4) gives three, for name, size and date.
    for (int bit : {1, 2, 4, 8})
        if (mask & bit)
            ++columns;
    m_Grid.SetColumnCount(columns);
    m_Grid.SetRowCount(1);
    m_Grid.SetFixedRowCount(1);
    m_Grid.SetFixedColumnCount(0);
    const struct {
        int bit;
        UINT text;
        int width;
    } headers[] = {{1, IDS_NAME, kNameWidth}, {2, IDS_SIZE, 0}, {4, IDS_DATE, kDateWidth}, {8, IDS_TIME, 0}};
    int column = 0;
    for (const auto& h : headers) {
        if ((mask & h.bit) == 0)
            continue;
        m_Grid.SetItemText(0, column, ViewText(h.text));
        // Widths are scaled to the display; an entry of 0 leaves the column's width as it is.
        if (h.width)
            m_Grid.SetColumnWidth(column, dpi.ScaleX(h.width));
        ++column;
    }
    if (!Fill())
        EndDialog(IDCANCEL);
    return TRUE;
}

// Returns 1 with the grid refilled, or 0 after telling the user that there is no list. Ending the
// dialog on 0 is left to the caller.
int CGPSDlgLogView::Fill()
{
    G2Base* driver = m_pG2 ? m_pG2->GetDriver() : nullptr;
    int listed = 0;
    {
        CWaitCursor wait;
        listed = driver ? driver->ListFiles() : 0;
    }
    // A missing driver also gives 0, so the driver is not null past this return.
    if (listed == 0) {
        CPrompt prompt(GetTitle(), this, kPromptSound, 0);
        prompt.ShowSingleButton(ViewText(IDS_LIST_FAILED), CString(), nullptr, kIconOk, kIconOkDisabled);
        return 0;
    }
    G2DataFileList& files = driver->GetFileList();
    // Only the rows below the header go; the captions set in OnInitDialog stay.
    m_Grid.DeleteNonFixedRows();
    const int count = files.GetCount();
    m_Grid.SetRowCount(count + 1);
    const int columns = m_Grid.GetColumnCount();
    auto cell = [&](int row, int column, const CString& text) {
        if (column < columns)
            m_Grid.SetItemText(row, column, text);
    };
    for (int i = 0; i < count; ++i) {
        const G2DataFile* file = files.GetAt(i);
        // A missing entry leaves its row blank instead of moving the others up, which keeps row =
        // index + 1. OnDelete relies on that.
        if (!file)
            continue;
        const int row = i + 1;
        cell(row, 0, file->m_Name);
        CString size;
        // A size of -1 marks a missing value and leaves the text empty, while a size of 0 is
        // printed.
        if (file->m_Size != -1)
            size.Format(ViewText(IDS_SIZE_FORMAT), file->m_Size);
        cell(row, 1, size);
        cell(row, 2, DateText(file->m_Time));
        cell(row, 3, TimeText(file->m_Time));
        m_Grid.SetItemData(row, 0, i);
    }
    m_Grid.Refresh();
    return 1;
}

void CGPSDlgLogView::OnDelete()
{
    const std::vector<int> rows = m_Grid.GetSelectedRows(0);
    std::vector<int> data;
    for (int row : rows)
        if (row >= 1)
            data.push_back(row);
    // The header row was left out of the count above. With no row or several rows selected,
    // nothing is deleted.
    if (data.size() != 1) {
        CPrompt prompt(GetTitle(), this, kPromptSound, 0);
        prompt.ShowSingleButton(ViewText(IDS_SELECT_ONE), CString(), nullptr, kIconOk, kIconOkDisabled);
        return;
    }
    const int row = data.front();
    const CString name = m_Grid.GetItemText(row, 0);
    CString question;
    question.Format(ViewText(IDS_DELETE_ASK), name.GetString());
    CPrompt ask(GetTitle(), this, kPromptSound, 0);
    if (ask.AskTwoChoices(question, 1, CString()) == 1) {
        G2Base* driver = m_pG2->GetDriver();
        int deleted = 0;
        {
            CWaitCursor wait;
            // The driver gets the name together with the zero-based index in its list: row 3 is
            // index 2.
            deleted = driver ? driver->DeleteFile(NameBytes(name).c_str(), row - 1) : 0;
        }
        if (deleted == 0) {
            CPrompt failed(GetTitle(), this, kPromptSound, 0);
            failed.ShowSingleButton(ViewText(IDS_DELETE_FAILED), CString(), nullptr, kIconOk, kIconOkDisabled);
        }
    }
    // Reached after a refusal, a failure and a success alike, so the rows agree with the driver's
    // list before the next deletion uses row - 1.
    if (!Fill())
        EndDialog(IDCANCEL);
}

void CGPSDlgLogView::OnDeleteAll()
{
    const GNSSModelRecord& model = *m_pG2->GetConfig()->GetActiveModel();
    const structProfileG2& profile = *m_pG2->GetConfig()->GetActiveProfile();
    // Where the model does not report its logging state, the profile's flag is what tells of a
    // running recording, and deleting is refused. For other models this check does not apply.
    if (model.LogStatusFromReceiver == 0 && profile.RawLogging.Active == 1) {
        CPrompt prompt(GetTitle(), this, kPromptSound, 0);
        prompt.ShowSingleButton(ViewText(IDS_LOGGING), CString(), nullptr, kIconOk, kIconOkDisabled);
        return;
    }
    CPrompt ask(GetTitle(), this, kPromptSound, 0);
    if (ask.AskTwoChoices(ViewText(IDS_DELETE_ALL_ASK), 0, CString()) != 1)
        return;
    int deleted = 0;
    {
        CWaitCursor wait;
        G2Base* driver = m_pG2->GetDriver();
        // The pattern "*" with index -1 asks for all files instead of one entry.
        deleted = driver ? driver->DeleteFile("*", -1) : 0;
    }
    if (deleted == 0) {
        CPrompt failed(GetTitle(), this, kPromptSound, 0);
        failed.ShowSingleButton(ViewText(IDS_DELETE_FAILED), CString(), nullptr, kIconOk, kIconOkDisabled);
    }
    if (!Fill())
        EndDialog(IDCANCEL);
}

BOOL CGPSDlgLogView::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    // BN_CLICKED is 0, so commands from menus pass as well as button clicks. IDOK is consumed here
    // and does not reach the base class, which would treat it as closing; Cancel does go to the
    // base class.
    if (HIWORD(wParam) == BN_CLICKED || lParam == 0) {
        if (id == IDOK) {
            OnDelete();
            return TRUE;
        }
        if (id == IDC_THIRD_BUTTON) {
            OnDeleteAll();
            return TRUE;
        }
    }
    return CKWDialog::OnCommand(wParam, lParam);
}

void CGPSDlgLogView::Layout()
{
    CRect content;
    GetClientRect(&content);
    LayoutFrame(content);
    // Cleared here so that OnPaint does not repeat the layout on each repaint.
    m_nLayoutPending = 0;
    content.DeflateRect(kInset, kInset);
    if (m_Grid.GetSafeHwnd()) {
        m_Grid.MoveWindow(content.left, content.top, content.Width(), content.Height());
        m_Grid.ExpandLastColumn();
    }
}

void CGPSDlgLogView::OnPaint()
{
    if (m_nLayoutPending)
        Layout();
    CKWDialog::OnPaint();
}
