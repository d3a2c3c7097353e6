/*
 * Lets the surveyor pick one code from the project's automap collection and hands it to the topo
 * description. PickCode seeds m_Code and runs the dialog; OnInitDialog fills the grid, selects the
 * row of that code and leaves the layout to the first paint. Typing comes in through OnCommand and
 * rebuilds the grid by FillList, while clicks come in through OnNotify and set m_Code. While
 * m_Filling is true, change notices from the search box are ignored. Row 0 of the grid is the
 * header, so codes start at row 1.
 */
#include "AutomapDlg.h"

#include "AutomapCollectionVL.h"
#include "AutomapServices.h"
#include "CeButtonST.h"
#include "EdFcfDocBase.h"
#include "InspectionUi.h"
#include "LoadStr.h"
#include "ModelServices.h"
#include "VLBaseApp.h"

namespace {

constexpr int kAutomapInset = 2;


// The file name part of a device path.
CString FileNameOf(const CString& path)
{
    const int slash = path.ReverseFind(L'\\');
    return slash >= 0 ? path.Mid(slash + 1) : path;
}

} // namespace

CAutomapDlg::CAutomapDlg() : CKWDialog(vl::inspection::IsLandscapeScreen() ? IDD_LANDSCAPE : IDD, nullptr) {}

CAutomapDlg::~CAutomapDlg() = default;

// The caller's code changes only on IDOK; after a cancel it keeps its value, although a click may
// already have changed m_Code.
INT_PTR CAutomapDlg::PickCode(CString& code)
{
    m_Code = code;
    const INT_PTR result = DoModal();
    if (result == IDOK)
        code = m_Code;
    return result;
}

BOOL CAutomapDlg::OnInitDialog()
{
    AutomapCollectionVL* collection = ModelServices::Get().GetProjectAutomapCollection();
    const CString file = collection ? FileNameOf(collection->GetFilePath()) : CString();
    SetTitle(CString(CLoadStr(IDS_TITLE)) + (file.IsEmpty() ? CString(L"None") : file));
    SetButtonMode(3);
    SetOkButton(CString(CLoadStr(IDS_SELECT)));
    SetContentControl(&m_Grid);
    SetContentFill(0);
    CKWDialog::OnInitDialog();
    vl::inspection::PrepareRowList(m_Grid, FALSE);
    SetDlgItemText(IDC_SEARCH, m_Search);
    FillList();
    // Needs the filled grid, since it looks the code up among the rows; it also settles whether OK
    // starts enabled.
    SelectCode(m_Code);
    SetSearchMode(MODE_CODE);
    m_nLayoutPending = 1;
    // FALSE tells Windows that the focus is already set; SetSearchMode has put it in the search
    // box.
    return FALSE;
}

void CAutomapDlg::EnableOk(BOOL on)
{
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(on);
}

void CAutomapDlg::FillList()
{
    if (!m_Grid.GetSafeHwnd())
        return;
    m_Filling = true;
    m_Grid.DeleteAllItems();
    m_Grid.SetColumnCount(3);
    m_Grid.SetRowCount(1);
    m_Grid.SetFixedRowCount(1);
    m_Grid.SetFixedColumnCount(0);
    m_Grid.SetItemText(0, 0, CString(CLoadStr(IDS_CODE)));
    m_Grid.SetItemText(0, 1, CString(CLoadStr(IDS_DESCRIPTION)));
    m_Grid.SetItemText(0, 2, CString(CLoadStr(IDS_UNIT)));
    // The widths are -1 until Layout has measured them once; from then on a refill puts the
    // measured widths back.
    for (int c = 0; c < 3; ++c)
        if (m_Widths[c] >= 0)
            m_Grid.SetColumnWidth(c, m_Widths[c]);
    CString search = m_Search;
    search.MakeUpper();
    AutomapCollectionVL* collection = ModelServices::Get().GetProjectAutomapCollection();
    if (collection) {
        for (const auto& [key, entry] : collection->GetMap()) {
            FeatureControl* feature = entry ? entry->GetFeature() : nullptr;
            if (!feature)
                continue;
            if (!search.IsEmpty()) {
                CString code = feature->m_strCode;
                CString description = feature->m_strDescription;
                code.MakeUpper();
                description.MakeUpper();
                // Both sides are in upper case, so case does not count: "tr" lists code "TR1" but
                // not "STR" in code mode, and finds "Street" in description mode.
                const bool listed = m_SearchMode == MODE_CODE ? code.Find(search) == 0 : description.Find(search) >= 0;
                if (!listed)
                    continue;
            }
            const int row = m_Grid.InsertRow(feature->m_strCode);
            m_Grid.SetItemText(row, 1, feature->m_strDescription);
            m_Grid.SetItemText(row, 2, feature->m_strUnit);
            m_Grid.SetItemData(row, 0, reinterpret_cast<LPARAM>(entry));
        }
    }
    m_Grid.ExpandLastColumn();
    // Sorting moves rows, so it comes after the loop, which writes to the row number that
    // InsertRow returned.
    m_Grid.SortTextItems(0, TRUE);
    m_Grid.Refresh();
    m_Filling = false;
}

// The match is exact, case included. A code that is absent or filtered out leaves OK disabled and
// m_Code as it was.
void CAutomapDlg::SelectCode(const CString& code)
{
    for (int row = 1; row < m_Grid.GetRowCount(); ++row) {
        if (m_Grid.GetItemText(row, 0) == code) {
            m_Grid.SetSelectedRange(row, 0, row, 2);
            m_Grid.SetFocusCell(row, 0);
            m_Grid.EnsureVisible(row, 0);
            EnableOk(TRUE);
            return;
        }
    }
    EnableOk(FALSE);
}

void CAutomapDlg::SetSearchMode(int mode)
{
    m_SearchMode = mode == MODE_DESCRIPTION ? MODE_DESCRIPTION : MODE_CODE;
    if (auto* byCode = dynamic_cast<CButton*>(GetDlgItem(IDC_BY_CODE)))
        byCode->SetCheck(m_SearchMode == MODE_CODE ? BST_CHECKED : BST_UNCHECKED);
    if (auto* byDescription = dynamic_cast<CButton*>(GetDlgItem(IDC_BY_DESCRIPTION)))
        byDescription->SetCheck(m_SearchMode == MODE_DESCRIPTION ? BST_CHECKED : BST_UNCHECKED);
    if (CWnd* box = GetDlgItem(IDC_SEARCH))
        box->SetFocus();
}

void CAutomapDlg::OnModeButton(int mode)
{
    if (mode == m_SearchMode)
        return;
    SetSearchMode(mode);
    // An empty search gives the same list in both modes, so a refill is needed only when there is
    // text to drop. m_Filling keeps the resulting change notice from filling the list a second
    // time.
    if (!m_Search.IsEmpty()) {
        m_Search.Empty();
        m_Filling = true;
        SetDlgItemText(IDC_SEARCH, m_Search);
        m_Filling = false;
        FillList();
        EnableOk(FALSE);
    }
}

BOOL CAutomapDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = static_cast<int>(LOWORD(wParam));
    const UINT code = HIWORD(wParam);
    if (id == IDC_SEARCH && code == EN_CHANGE) {
        if (!m_Filling) {
            GetDlgItemText(IDC_SEARCH, m_Search);
            EnableOk(FALSE);
            FillList();
            if (CWnd* box = GetDlgItem(IDC_SEARCH))
                box->SetFocus();
        }
        return TRUE;
    }
    if (id == IDC_BY_CODE || id == IDC_BY_DESCRIPTION) {
        OnModeButton(id == IDC_BY_CODE ? MODE_CODE : MODE_DESCRIPTION);
        return TRUE;
    }
    return CKWDialog::OnCommand(wParam, lParam);
}

BOOL CAutomapDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (hdr && static_cast<int>(wParam) == IDC_GRID && (hdr->code == NM_CLICK || hdr->code == NM_DBLCLK)) {
        const auto* view = reinterpret_cast<const NM_GRIDVIEW*>(lParam);
        if (view->iRow >= 1 && view->iRow < m_Grid.GetRowCount()) {
            // m_Code is set before OnOK runs, because OnOK passes it on and closes.
            m_Code = m_Grid.GetItemText(view->iRow, 0);
            EnableOk(TRUE);
            if (hdr->code == NM_DBLCLK)
                OnOK();
        } else if (view->iRow == 0 && hdr->code == NM_CLICK) {
            m_Code.Empty();
            EnableOk(FALSE);
        }
        return TRUE;
    }
    return CKWDialog::OnNotify(wParam, lParam, pResult);
}

void CAutomapDlg::OnOK()
{
    // With no code picked the topo description stays as it was.
    if (!m_Code.IsEmpty())
        AutomapServices::Get().SetTopoDescription(m_Code);
    CKWDialog::OnOK();
}

void CAutomapDlg::Layout()
{
    CRect content;
    GetClientRect(&content);
    LayoutFrame(content);
    m_nLayoutPending = 0;
    content.DeflateRect(kAutomapInset, kAutomapInset);
    const int bar = GetButtonBarHeight();
    const CRect row(content.left, content.top, content.right, content.top + bar);
    int left = row.left;
    const auto place = [&](int id, int width) {
        CWnd* control = GetDlgItem(id);
        if (!control)
            return;
        CRect own;
        control->GetWindowRect(&own);
        // With a bar of 40, a control 24 high keeps its height and sits 8 below the row's top; one
        // of 50 is cut to 36 and sits 2 below.
        const int height = own.Height() > 0 && own.Height() < bar ? own.Height() : bar - 4;
        const int w = width > 0 ? width : row.right - left;
        control->MoveWindow(left, row.top + (bar - height) / 2, w, height);
        left += w + kAutomapInset;
    };
    // Each call starts where the last one ended, so the order here is the order on screen, and
    // width 0, the rest of the row, must come last. In a row of 240 the widths are 40, 40 and 60,
    // and three gaps of 2 leave 94 for the search box.
    place(IDC_LABEL, row.Width() / 6);
    place(IDC_BY_CODE, row.Width() / 6);
    place(IDC_BY_DESCRIPTION, row.Width() / 4);
    place(IDC_SEARCH, 0);
    const CRect grid(content.left, row.bottom + kAutomapInset, content.right, content.bottom);
    if (m_Grid.GetSafeHwnd()) {
        m_Grid.MoveWindow(grid.left, grid.top, grid.Width(), grid.Height());
        m_Grid.AutoSizeColumns();
        m_Grid.ExpandLastColumn();
        for (int c = 0; c < 3; ++c)
            m_Widths[c] = m_Grid.GetColumnWidth(c);
    }
}

void CAutomapDlg::OnPaint()
{
    if (m_nLayoutPending)
        Layout();
    CKWDialog::OnPaint();
}
