/*
 * Shows the events of a project in a grid and hands back the one picked. Run stores the collection
 * and clears the pick, OnInitDialog builds and fills the grid, and OnNotify turns a tap into the
 * pick by reading the event pointer kept in the row's first cell. The grid holds bare pointers, so
 * the events must outlive the dialog and the use of GetSelected.
 */
#include "EventSelectDlg.h"

#include "ConstInspEvents.h"
#include "InspectionUi.h"
#include "LoadStr.h"
#include "VLBaseApp.h"

namespace {

constexpr int kSelectColumns = 5;
constexpr int kSelectInset = 2;


} // namespace

CEventSelectDlg::CEventSelectDlg() : CKWDialog(vl::inspection::IsLandscapeScreen() ? IDD_LANDSCAPE : IDD, nullptr) {}

CEventSelectDlg::~CEventSelectDlg() = default;

INT_PTR CEventSelectDlg::Run(ConstInspEvents* events)
{
    m_pEvents = events;
    // A tap followed by Cancel leaves the pick set, so the result of DoModal, not a non-null
    // GetSelected, tells whether it was confirmed.
    m_pSelected = nullptr;
    return DoModal();
}

BOOL CEventSelectDlg::OnInitDialog()
{
    SetTitle(CString(CLoadStr(IDS_TITLE)));
    SetButtonMode(3);
    SetOkButton(CString(CLoadStr(IDS_SELECT)));
    SetContentControl(&m_Grid);
    SetContentFill(0);
    CKWDialog::OnInitDialog();
    vl::inspection::PrepareRowList(m_Grid, FALSE);
    FillList();
    // Nothing is picked yet, so OK stays disabled until OnNotify sees a tap on an event row.
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(FALSE);
    return FALSE;
}

void CEventSelectDlg::FillList()
{
    if (!m_Grid.GetSafeHwnd())
        return;
    const int count = m_pEvents ? m_pEvents->GetCount() : 0;
    m_Grid.DeleteAllItems();
    m_Grid.SetColumnCount(kSelectColumns);
    // One row more than there are events, for the header: 3 events give 4 rows, and event 0 sits
    // in row 1.
    m_Grid.SetRowCount(count + 1);
    m_Grid.SetFixedRowCount(1);
    m_Grid.SetFixedColumnCount(0);
    for (int c = 0; c < kSelectColumns; ++c)
        m_Grid.SetItemText(0, c, CString(CLoadStr(IDS_FIRST_HEADER + static_cast<UINT>(c))));
    for (int i = 0; i < count; ++i) {
        ConstInspEvent* event = m_pEvents->GetAt(i);
        const int row = i + 1;
        m_Grid.SetItemData(row, 0, reinterpret_cast<LPARAM>(event));
        m_Grid.SetItemText(row, 0, event->GetId());
        m_Grid.SetItemText(row, 1, event->GetDateStart());
        m_Grid.SetItemText(row, 2, event->GetDateUpdate());
        m_Grid.SetItemText(row, 3, event->GetUser());
        m_Grid.SetItemText(row, 4, event->GetReportCreatedLabel());
    }
    m_Grid.Refresh();
}

BOOL CEventSelectDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (hdr && static_cast<int>(wParam) == IDC_GRID && (hdr->code == NM_CLICK || hdr->code == NM_DBLCLK)) {
        const auto* view = reinterpret_cast<const NM_GRIDVIEW*>(lParam);
        // Row 0 is the header, and a tap outside the cells has no valid row; neither changes the
        // pick.
        if (view->iRow >= 1 && view->iRow < m_Grid.GetRowCount()) {
            m_pSelected = reinterpret_cast<ConstInspEvent*>(m_Grid.GetItemData(view->iRow, 0));
            if (CWnd* ok = GetDlgItem(IDOK))
                ok->EnableWindow(TRUE);
            if (hdr->code == NM_DBLCLK) {
                CKWDialog::OnOK();
                return TRUE;
            }
        }
    }
    return CKWDialog::OnNotify(wParam, lParam, pResult);
}

void CEventSelectDlg::Layout()
{
    CRect content;
    GetClientRect(&content);
    LayoutFrame(content);
    m_nLayoutPending = 0;
    content.DeflateRect(kSelectInset, kSelectInset);
    if (m_Grid.GetSafeHwnd()) {
        m_Grid.MoveWindow(content.left, content.top, content.Width(), content.Height());
        m_Grid.AutoSizeColumns();
        m_Grid.ExpandLastColumn();
    }
}

void CEventSelectDlg::OnPaint()
{
    if (m_nLayoutPending)
        Layout();
    CKWDialog::OnPaint();
}
