/*
 * Shows a device collection in a grid and lets the user search, edit and delete through three
 * buttons. The handlers change the collection directly and then call FillGrid, which rebuilds the
 * rows and the button states from it. The selection is kept as an index into the collection
 * together with a flag that says whether it counts, and the handlers keep both in step with the
 * list. The collection and the search port belong to the caller and must outlive the dialog.
 */
#include "BTDeviceListDlg.h"

#include "BTDeviceCollection.h"
#include "BTDeviceDlg.h"
#include "GPSSerial.h"
#include "HiDpi.h"
#include "LoadStr.h"
#include "ProgressWnd.h"
#include "SettingsXML.h"
#include "SysMetrics.h"
#include "VLBaseApp.h"

#include <atomic>

namespace {
enum : UINT {
    IDS_SEARCHING = 15905,
    IDS_TITLE = 15909,
    IDS_COL_USER = 15910,
    IDS_COL_NAME = 15911,
    IDS_COL_PIN = 15912,
    IDS_SEARCH = 15913,
    IDS_EDIT = 15914,
    IDS_DELETE = 15915,
};
constexpr int kSearchSeconds = 5;
constexpr int kButtonsOne = 2;
constexpr int kMargin = 4;
constexpr int kButtonHeight = 48;
// One search at a time across all device lists.
std::atomic<bool> g_searching{false};

bool Landscape()
{
    return GetSystemMetrics(SM_CXSCREEN) > GetSystemMetrics(SM_CYSCREEN);
}
} // namespace

CBTDeviceListDlg::CBTDeviceListDlg(CWnd* parent)
    : CKWDialog(Landscape() ? IDD_LANDSCAPE : IDD_PORTRAIT, parent)
{
    SetButtonMode(kButtonsOne);
}

CBTDeviceListDlg::~CBTDeviceListDlg() = default;

void CBTDeviceListDlg::SetDevices(CBTDeviceCollection* devices, int selected, CGPSSerial* searchPort)
{
    m_pDevices = devices;
    m_Selected = selected;
    // An index outside the list is stored but does not count as a selection, so Edit and Delete
    // start disabled.
    m_RowSelected = devices && selected >= 0 && selected < devices->GetCount();
    if (searchPort)
        m_pSearchPort = searchPort;
}

BOOL CBTDeviceListDlg::OnInitDialog()
{
    SetTitle(CLoadStr(IDS_TITLE));
    SetCancelButton(GetStockCaption26296());
    // The base takes the grid onto its template control; the dialog places it.
    SetContentControl(&m_Grid);
    SetContentFill(0);
    CKWDialog::OnInitDialog();
    m_Grid.ShowWindow(SW_SHOW);
    SetDlgItemText(IDC_SEARCH, CString(CLoadStr(IDS_SEARCH)));
    SetDlgItemText(IDC_EDIT, CString(CLoadStr(IDS_EDIT)));
    SetDlgItemText(IDC_DELETE, CString(CLoadStr(IDS_DELETE)));
    m_Grid.SetEditable(FALSE);
    m_Grid.SetListMode(TRUE);
    m_Grid.SetSingleRowSelection(TRUE);
    m_Grid.SetFixedRowSelection(FALSE);
    m_Grid.SetHeaderSort(FALSE);
    FillGrid();
    // Comes after FillGrid, so the columns are fitted again once the grid has its final width.
    Layout();
    return TRUE;
}

void CBTDeviceListDlg::FillGrid()
{
    const int count = m_pDevices ? m_pDevices->GetCount() : 0;
    if (m_Grid.GetSafeHwnd()) {
        m_Grid.DeleteAllItems();
        m_Grid.SetColumnCount(3);
        m_Grid.SetRowCount(1);
        m_Grid.SetFixedRowCount(1);
        m_Grid.SetItemText(0, 0, CString(CLoadStr(IDS_COL_USER)));
        m_Grid.SetItemText(0, 1, CString(CLoadStr(IDS_COL_NAME)));
        m_Grid.SetItemText(0, 2, CString(CLoadStr(IDS_COL_PIN)));
        m_Grid.SetRowCount(count + 1);
        int row = 1;
        for (int i = 0; i < count; ++i) {
            const CBTDevice* device = m_pDevices->GetAt(i);
            if (!device)
                continue;
            m_Grid.SetItemText(row, 0, device->UserName);
            m_Grid.SetItemText(row, 1, device->Name);
            // The same four dots stand for a PIN of any length, and an empty cell tells that there
            // is none.
            m_Grid.SetItemText(row, 2, device->PIN.IsEmpty() ? CString() : CString(kHiddenPin));
            // Rows carry the list index because the two can drift apart: a null entry gets no row,
            // so with A, null, B in the list, B stands in row 2 with index 2, where row minus one
            // would give 1.
            m_Grid.SetItemData(row, 0, i);
            if (m_RowSelected && i == m_Selected) {
                m_Grid.SetSelectedRange(row, 0, row, 2);
                m_Grid.SetFocusCell(row, 0);
                m_Grid.EnsureVisible(row, 0);
            }
            ++row;
        }
        m_Grid.ExpandColumnsToFit();
        m_Grid.Refresh();
    }
    UpdateButtons();
}

void CBTDeviceListDlg::UpdateButtons()
{
    // The index is tested against the present count, as the list may have shrunk since the row was
    // picked.
    const bool selected = m_RowSelected && m_pDevices && m_Selected >= 0 && m_Selected < m_pDevices->GetCount();
    if (CWnd* edit = GetDlgItem(IDC_EDIT))
        edit->EnableWindow(selected);
    if (CWnd* remove = GetDlgItem(IDC_DELETE))
        remove->EnableWindow(selected);
    if (CWnd* search = GetDlgItem(IDC_SEARCH))
        search->EnableWindow(m_pSearchPort != nullptr);
}

void CBTDeviceListDlg::Layout()
{
    if (!GetSafeHwnd())
        return;
    CRect content;
    GetClientRect(&content);
    LayoutFrame(content);
    CVLBaseApp* app = GetVLBaseApp();
    const CHiDpi dpi = app ? *app->GetHiDpi() : CHiDpi();
    const int margin = dpi.ScaleX(kMargin);
    const int height = dpi.ScaleY(kButtonHeight);
    // The buttons stand one margin above the bottom edge and the grid takes the rest. At scale 1
    // with a content area from 0 to 240, top is 240 - 48 - 4 = 188 and the grid runs from 4 to
    // 184, which leaves a margin of 4 between them.
    const int top = content.bottom - height - margin;
    if (m_Grid.GetSafeHwnd())
        m_Grid.MoveWindow(content.left + margin, content.top + margin, content.Width() - 2 * margin,
                          top - content.top - 2 * margin);
    // Three buttons need four margins: a width of 320 with margin 4 gives (320 - 16) / 3 = 101,
    // and the buttons start at 4, 109 and 214. The pixel lost by the division stays at the right.
    const int width = (content.Width() - 4 * margin) / 3;
    int x = content.left + margin;
    for (int id : {IDC_SEARCH, IDC_EDIT, IDC_DELETE}) {
        if (CWnd* button = GetDlgItem(id))
            button->MoveWindow(x, top, width, height);
        x += width + margin;
    }
    if (m_Grid.GetSafeHwnd())
        m_Grid.ExpandColumnsToFit();
}

void CBTDeviceListDlg::OnPaint()
{
    // A pending layout is done first, so that the base class paints with the controls in their new
    // places.
    if (m_nLayoutPending)
        Layout();
    CKWDialog::OnPaint();
}

BOOL CBTDeviceListDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (hdr && static_cast<int>(wParam) == IDC_GRID && (hdr->code == NM_CLICK || hdr->code == GVN_SELCHANGED)) {
        const auto* view = reinterpret_cast<const NM_GRIDVIEW*>(lParam);
        // Row 0 is the header and never becomes the selection. The message still goes on to the
        // base class below.
        if (view->iRow >= 1 && view->iRow < m_Grid.GetRowCount()) {
            m_Selected = static_cast<int>(m_Grid.GetItemData(view->iRow, 0));
            m_RowSelected = true;
            UpdateButtons();
        }
    }
    return CKWDialog::OnNotify(wParam, lParam, pResult);
}

BOOL CBTDeviceListDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_SEARCH:
        OnSearch();
        return TRUE;
    case IDC_EDIT:
        OnEdit();
        return TRUE;
    case IDC_DELETE:
        OnDelete();
        return TRUE;
    default:
        return CKWDialog::OnCommand(wParam, lParam);
    }
}

void CBTDeviceListDlg::OnSearch()
{
    // The exchange stands last on purpose: it sets the flag, and a return for a missing port or
    // list after that would leave the flag set and block later searches. A true result means
    // another search is running, which then keeps the flag.
    if (!m_pSearchPort || !m_pDevices || g_searching.exchange(true))
        return;
    CProgressWnd progress(this, CString(CLoadStr(IDS_SEARCHING)), FALSE, FALSE);
    CBTDevice* device = nullptr;
    if (m_pSearchPort->SearchBluetoothDevices(&device, kSearchSeconds, &progress, this) == 1 && device) {
        // A device that was found belongs to this method until AddDevice takes it. Taken, it is
        // the last entry and becomes the selection; refused, it has to be deleted here.
        if (m_pDevices->AddDevice(device)) {
            m_Selected = m_pDevices->GetCount() - 1;
            m_RowSelected = true;
        } else {
            delete device;
        }
    }
    progress.Hide();
    g_searching = false;
    FillGrid();
}

void CBTDeviceListDlg::OnEdit()
{
    CBTDevice* device = m_pDevices && m_RowSelected ? m_pDevices->GetAt(m_Selected) : nullptr;
    if (!device)
        return;
    CBTDeviceDlg dlg(this);
    dlg.SetDevice(CBTDeviceDlg::MODE_EDIT, device, m_pDevices);
    if (dlg.DoModal() == IDOK) {
        CString userName, pin;
        dlg.GetValues(&userName, &pin);
        // Copies are needed because SetValues assigns to these same members, and pointers into
        // them could be changed or freed while it still reads them.
        const CString name = device->Name, address = device->Address, param = device->Param;
        device->SetValues(userName, name, address, pin, param, nullptr);
    }
    FillGrid();
}

void CBTDeviceListDlg::OnDelete()
{
    if (!m_pDevices || !m_RowSelected || !m_pDevices->RemoveAt(m_Selected))
        return;
    const int count = m_pDevices->GetCount();
    if (count == 0) {
        m_Selected = 0;
        m_RowSelected = false;
    } else if (m_Selected >= count) {
        // Deleting the last entry moves the selection to the new last one: of 3 devices with index
        // 2 selected, 2 remain and the index becomes 1. Elsewhere the index stays and now means
        // the device that followed.
        m_Selected = count - 1;
    }
    FillGrid();
}

void CBTDeviceListDlg::OnOK()
{
    // The collection already holds the changes, so OK has just the settings store left to write. A
    // collection without an owner is not written.
    if (CSettingsXML* store = m_pDevices ? m_pDevices->GetOwner() : nullptr)
        store->Save();
    CKWDialog::OnOK();
}
