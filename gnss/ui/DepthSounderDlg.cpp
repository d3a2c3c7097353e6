/*
 * Shows the sounder settings as an option tree, writes committed edits back into them, and starts
 * or closes the sounder from the OK button. FillPage builds the tree from the settings; the tree
 * reports edits and taps through OnNotify, which passes them to OnItemChanged or OnChooseDevice.
 * Edits that affect other rows post CMD_REFILL, and OnCommand answers it with a new FillPage. A
 * change of link or sounder kind first closes a running sounder, so a connection does not outlive
 * the settings it was started with. Settings, sounder and device list are shared with the caller
 * through raw pointers.
 */
#include "DepthSounderDlg.h"

#include "App.h"
#include "BTDeviceCollection.h"
#include "BTDeviceListDlg.h"
#include "DepthSounder.h"
#include "LoadStr.h"
#include "OptionTreeItems.h"
#include "Prompt.h"
#include "SettingsXML.h"
#include "SurveyUtilityBase.h"
#include "SysMetrics.h"
#include "T2.h"
#include "VLBaseApp.h"

#include <cmath>

namespace {
enum : UINT {
    IDS_PORT = 15215,
    IDS_BAUD = 16623,
    IDS_DEVICE = 16190,
    IDS_REMEMBERED = 16191,
    IDS_CHOOSE = 16636,
    IDS_SOUNDER_GROUP = 16804,
    IDS_KIND = 16805,
    IDS_UNITS = 16806,
    IDS_FREQUENCY = 16807,
    IDS_USE_DISTANCE = 16809,
    IDS_DISTANCE = 16810,
    IDS_ENABLED = 16813,
    IDS_CONNECTED = 16814,
    IDS_NOT_CONNECTED = 16815,
    IDS_BAD_ADDRESS = 63893,
    IDS_LONG_PIN = 63894,
};
enum : int { IDI_OK = 594, IDI_OK_DISABLED = 628 };
// Order matters: the first rate is the fallback for a stored rate that is not in the list.
constexpr int kBauds[] = {4800, 9600, 19200, 38400, 115200};
// Takes the place of a COM number in Port.Port.
constexpr int kBluetoothPort = -1;
constexpr int kPromptSound = 4;
constexpr int kButtonsOkCancel = 3;
constexpr int kDistanceChars = 20;

// A square screen counts as portrait, since the width must be strictly greater.
bool Landscape()
{
    return GetSystemMetrics(SM_CXSCREEN) > GetSystemMetrics(SM_CYSCREEN);
}

// Null when there is no application object, so callers check it before they format or parse a
// distance.
CSurveyUtilityBase* Util()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->UtilBase() : nullptr;
}

// Gives the value AddEntry attached to the chosen row, or -1 for a null combo or no selection.
long SelectedData(COptionTreeItemComboBox* combo)
{
    const int index = combo ? combo->GetCurSel() : -1;
    return index < 0 ? -1 : static_cast<long>(combo->GetItemData(index));
}

// Binds the value to the index AddString returns, so text and value stay paired wherever the combo
// places the row. A negative value survives the round trip: -1 is stored with all bits set and
// SelectedData casts it back to -1.
void AddEntry(COptionTreeItemComboBox* combo, LPCTSTR text, long value)
{
    const int index = combo->AddString(text);
    combo->SetItemData(index, static_cast<DWORD_PTR>(value));
}
} // namespace

// Keeps the pointers without taking ownership, so the objects must outlive the dialog. The screen
// orientation is read once here to pick the template.
CDepthSounderDlg::CDepthSounderDlg(DepthSounderSettings* settings, DepthSounder* sounder,
                                   CBTDeviceCollection* devices, CSettingsXML* store, T2* searchDriver,
                                   CWnd* parent)
    : CKWDialog(Landscape() ? IDD_LANDSCAPE : IDD_PORTRAIT, parent),
      m_pSettings(settings),
      m_pSounder(sounder),
      m_pDevices(devices),
      m_pStore(store),
      m_pSearchDriver(searchDriver)
{
    SetButtonMode(kButtonsOkCancel);
}

CDepthSounderDlg::~CDepthSounderDlg() = default;

BOOL CDepthSounderDlg::OnInitDialog()
{
    SetTitle(CLoadStr(IDS_TITLE));
    SetCancelButton(GetStockCaption26296());
    CKWDialog::OnInitDialog();
    CRect content;
    GetClientRect(&content);
    // The frame is laid out before the tree is created, because the tree takes its size from the
    // same rectangle.
    LayoutFrame(content);
    m_Tree.Create(WS_CHILD | WS_VISIBLE, content, this, OTS_NOTIFY, IDC_TREE);
    m_Tree.SetNotify(TRUE, this);
    UpdateOkLabel();
    // Needs the tree window created above: FillPage returns at once without it.
    FillPage();
    return TRUE;
}

void CDepthSounderDlg::OnPaint()
{
    // The tree is moved before the base class paints, so that paint already meets the new layout.
    if (m_nLayoutPending && m_Tree.GetSafeHwnd()) {
        CRect content;
        GetClientRect(&content);
        LayoutFrame(content);
        m_Tree.MoveWindow(content.left, content.top, content.Width(), content.Height());
    }
    CKWDialog::OnPaint();
}

void CDepthSounderDlg::UpdateOkLabel()
{
    const bool running = m_pSounder && m_pSounder->IsRunning();
    SetOkButton(CLoadStr(running ? IDS_DISCONNECT : IDS_CONNECT), IDI_OK, IDI_OK_DISABLED);
    // Without a window there are no buttons to redraw; the new caption is still set.
    if (GetSafeHwnd())
        RefreshButtons();
}

// Rebuilds every row from the settings. It can also write to them: a stored port or rate missing
// from its list is replaced by the one the row then shows.
void CDepthSounderDlg::FillPage()
{
    if (!m_pSettings || !m_Tree.GetSafeHwnd())
        return;
    // Makes OnItemChanged ignore notifications raised while the rows are being set, which would
    // otherwise be taken for edits and written back.
    m_Filling = true;
    DepthSounderSettings& s = *m_pSettings;
    const bool bluetooth = s.Port.Port == kBluetoothPort;
    // The item pointers kept from the previous build are stale from here until each is assigned
    // again below.
    m_Tree.DeleteAllItems();
    auto add = [this](COptionTreeItem* item, COptionTreeItem* parent, UINT label) {
        return m_Tree.InsertItem(item, parent, CString(CLoadStr(label)));
    };
    COptionTreeItem* link = m_Tree.InsertItem(new COptionTreeItem, nullptr, L"Communication");

    m_pPort = static_cast<COptionTreeItemComboBox*>(add(new COptionTreeItemComboBox, link, IDS_PORT));
    m_pPort->CreateComboItem(0);
    AddEntry(m_pPort, L"Bluetooth", kBluetoothPort);
    for (int port = 1; port <= 10; ++port) {
        CString name;
        name.Format(L"COM%d", port);
        AddEntry(m_pPort, name, port);
    }
    if (m_pPort->SelectByData(s.Port.Port) < 0) {
        m_pPort->SetCurSel(0);
        s.Port.Port = kBluetoothPort;
    }

    m_pBaud = static_cast<COptionTreeItemComboBox*>(add(new COptionTreeItemComboBox, link, IDS_BAUD));
    m_pBaud->CreateComboItem(0);
    for (int baud : kBauds) {
        CString text;
        text.Format(L"%d", baud);
        AddEntry(m_pBaud, text, baud);
    }
    if (m_pBaud->SelectByData(s.Port.Baud) < 0 || SelectedData(m_pBaud) != s.Port.Baud) {
        // A rate the page does not offer becomes the first one.
        m_pBaud->SetCurSel(0);
        // Stores the fallback as well, so setting and row agree: 57600 is not offered and becomes
        // 4800.
        s.Port.Baud = kBauds[0];
    }
    m_pBaud->SetReadOnly(bluetooth);

    m_pDevice = static_cast<COptionTreeItemStatic*>(add(new COptionTreeItemStatic, link, IDS_DEVICE));
    m_pDevice->CreateStaticItem(0);
    // An empty device name shows the prompt to choose one instead.
    m_pDevice->SetStaticText(s.Port.BluetoothUserName.IsEmpty() ? CString(CLoadStr(IDS_CHOOSE))
                                                                : s.Port.BluetoothUserName);
    m_pDevice->SetReadOnly(!bluetooth);

    m_pRemembered = static_cast<COptionTreeItemComboBox*>(add(new COptionTreeItemComboBox, link, IDS_REMEMBERED));
    m_pRemembered->CreateComboItem(0);
    for (int i = 0; m_pDevices && i < m_pDevices->GetCount(); ++i)
        AddEntry(m_pRemembered, m_pDevices->GetAt(i)->UserName, i);
    // Devices are matched by user name, so with duplicate names the last one ends up selected.
    // Without a match this loop selects nothing.
    for (int i = 0; m_pDevices && i < m_pDevices->GetCount(); ++i)
        if (m_pDevices->GetAt(i)->UserName == s.Port.BluetoothUserName)
            m_pRemembered->SelectByData(i);
    m_pRemembered->SetReadOnly(!bluetooth);

    m_pEnabled = static_cast<COptionTreeItemCheckBox*>(add(new COptionTreeItemCheckBox, link, IDS_ENABLED));
    // Ticked for exactly 1; other stored values show as unticked.
    m_pEnabled->CreateCheckBoxItem(s.AutoConnect == 1, OTI_CHECK_SHOWBOX);

    COptionTreeItem* sounder = add(new COptionTreeItem, nullptr, IDS_SOUNDER_GROUP);
    m_pKind = static_cast<COptionTreeItemComboBox*>(add(new COptionTreeItemComboBox, sounder, IDS_KIND));
    m_pKind->CreateComboItem(0);
    AddEntry(m_pKind, L"NMEA Depth Sounder", 0);
    AddEntry(m_pKind, L"SonarMite", 1);
    m_pKind->SelectByData(s.Model);

    m_pUnits = static_cast<COptionTreeItemComboBox*>(add(new COptionTreeItemComboBox, sounder, IDS_UNITS));
    m_pUnits->CreateComboItem(0);
    AddEntry(m_pUnits, L"Meter", 0);
    AddEntry(m_pUnits, L"Centimeter", 1);
    AddEntry(m_pUnits, L"Decimeter", 2);
    AddEntry(m_pUnits, L"Foot", 3);
    m_pUnits->SelectByData(s.Unit);
    // Locked for kinds 0 and 1, the two offered above; the unit stays visible but cannot be
    // edited.
    m_pUnits->SetReadOnly(s.Model == 0 || s.Model == 1);

    m_pFrequency = static_cast<COptionTreeItemComboBox*>(add(new COptionTreeItemComboBox, sounder, IDS_FREQUENCY));
    m_pFrequency->CreateComboItem(0);
    AddEntry(m_pFrequency, L"High", 0);
    AddEntry(m_pFrequency, L"Low", 1);
    AddEntry(m_pFrequency, L"Both", 2);
    m_pFrequency->SelectByData(s.Frequency);
    m_pFrequency->SetReadOnly(s.Model == 0 || s.Model == 1);

    m_pUseDistance = static_cast<COptionTreeItemCheckBox*>(add(new COptionTreeItemCheckBox, sounder, IDS_USE_DISTANCE));
    m_pUseDistance->CreateCheckBoxItem(s.WaterElevationApply == 1, OTI_CHECK_SHOWBOX);

    m_pDistance = static_cast<COptionTreeItemEdit*>(add(new COptionTreeItemEdit, sounder, IDS_DISTANCE));
    m_pDistance->CreateEditItem(0, 0, kDistanceChars);
    CSurveyUtilityBase* util = Util();
    // The text is formatted by the survey utility and parsed by it again in OnItemChanged; without
    // that object the field stays empty.
    m_pDistance->SetWindowText(util ? util->FormatDistance(s.WaterElevationValue, DistanceFormat()) : CString());
    m_pDistance->SetReadOnly(s.WaterElevationApply != 1);

    m_Tree.ExpandAllItems();
    PostOptionTreeUpdate(&m_Tree);
    m_Filling = false;
}

// Called before a link setting or the kind is overwritten. Closing changes what OK would do next,
// so the button label is refreshed too; a stopped sounder is left alone.
void CDepthSounderDlg::StopForChange()
{
    if (m_pSounder && m_pSounder->IsRunning()) {
        m_pSounder->Close();
        UpdateOkLabel();
    }
}

// Finds the edited row by comparing pointers with those of the last FillPage, then copies its
// value into the settings. Rows that decide what other rows show or allow ask for a rebuild.
void CDepthSounderDlg::OnItemChanged(COptionTreeItem* item)
{
    if (!m_pSettings || m_Filling || !item)
        return;
    DepthSounderSettings& s = *m_pSettings;
    bool refill = false;
    if (item == m_pPort) {
        StopForChange();
        s.Port.Port = static_cast<int>(SelectedData(m_pPort));
        // The port decides which of the rate and device rows can be edited.
        refill = true;
    } else if (item == m_pBaud) {
        StopForChange();
        s.Port.Baud = static_cast<int>(SelectedData(m_pBaud));
    } else if (item == m_pRemembered) {
        StopForChange();
        const long index = SelectedData(m_pRemembered);
        if (m_pDevices && index >= 0)
            s.Port.SetBluetoothDevice(m_pDevices->GetAt(static_cast<int>(index)), m_pDevices);
        refill = true;
    } else if (item == m_pKind) {
        StopForChange();
        s.Model = static_cast<int>(SelectedData(m_pKind));
        // A new kind starts again from entry 0, metres, rather than keeping the unit of the
        // previous one.
        s.Unit = 0;
        refill = true;
    } else if (item == m_pUnits) {
        s.Unit = static_cast<int>(SelectedData(m_pUnits));
    } else if (item == m_pFrequency) {
        s.Frequency = static_cast<int>(SelectedData(m_pFrequency));
    } else if (item == m_pEnabled) {
        s.AutoConnect = m_pEnabled->GetCheck() ? 1 : 0;
    } else if (item == m_pUseDistance || item == m_pDistance) {
        // The check box and the distance are read together, whichever of them changed, so both
        // settings match the page.
        s.WaterElevationApply = m_pUseDistance->GetCheck() ? 1 : 0;
        if (CSurveyUtilityBase* util = Util()) {
            CString error;
            const double value = util->ParseDistanceEntry(m_pDistance->GetEditText(), 0, 0, 0, &error, 0, 0);
            // A text that does not read gives the unset value: keep the old.
            constexpr double kUnset = -99999999.0;
            // A value must pass all three tests to be stored: finite, not the unset marker, and
            // parsed without an error text.
            if (std::isfinite(value) && value != kUnset && error.IsEmpty())
                s.WaterElevationValue = value;
        }
        // The rebuild locks or unlocks the distance row and replaces a rejected text with the
        // distance still stored.
        refill = true;
    }
    // The tree is rebuilt after the notification, not under the item.
    if (refill && GetSafeHwnd())
        PostMessage(WM_COMMAND, CMD_REFILL, 0);
}

void CDepthSounderDlg::OnChooseDevice()
{
    if (!m_pSettings || m_pSettings->Port.Port != kBluetoothPort)
        return;
    // Preselects the device now in the settings; -1 means that none matched by name.
    int selected = -1;
    for (int i = 0; m_pDevices && i < m_pDevices->GetCount(); ++i)
        if (m_pDevices->GetAt(i)->UserName == m_pSettings->Port.BluetoothUserName)
            selected = i;
    CBTDeviceListDlg list(this);
    list.SetDevices(m_pDevices, selected, m_pSearchDriver ? m_pSearchDriver->GetPort() : nullptr);
    if (list.DoModal() == IDOK && m_pDevices) {
        int chosen = -1;
        list.GetSelectedIndex(&chosen);
        if (const CBTDevice* device = m_pDevices->GetAt(chosen)) {
            StopForChange();
            m_pSettings->Port.SetBluetoothDevice(device, m_pDevices);
        }
    }
    FillPage();
}

// Saves the store, then closes a running sounder or starts a stopped one with the current
// settings. Starting ends in a prompt with the result; closing shows none.
void CDepthSounderDlg::ToggleConnection()
{
    if (!m_pSettings || !m_pSounder)
        return;
    if (m_pStore)
        m_pStore->Save();
    // Cleared first, so that after a disconnect GetLastMessage does not repeat the result of an
    // earlier connect.
    m_LastMessage = 0;
    if (m_pSounder->IsRunning()) {
        m_pSounder->Close();
    } else {
        const PortSettings& port = m_pSettings->Port;
        // Kind and units are set before Start, whose arguments carry just the link parameters.
        m_pSounder->m_Kind = m_pSettings->Model;
        m_pSounder->m_Units = m_pSettings->Unit;
        int started = 0;
        {
            // The block ends the wait cursor before the result prompt opens.
            CWaitCursor wait;
            started = m_pSounder->Start(port.Port, port.Baud, 8, 1, 0, port.BluetoothAddress, port.BluetoothPIN,
                                        port.BluetoothParameter);
        }
        // The general result comes first, because a specific address or PIN error below has to
        // replace it.
        m_LastMessage = started ? IDS_CONNECTED : IDS_NOT_CONNECTED;
        // A device that was refused before anything was sent says why.
        if (m_pSounder->GetConnectError() == CGPSSerial::BT_ERROR_ADDRESS)
            m_LastMessage = IDS_BAD_ADDRESS;
        else if (m_pSounder->GetConnectError() == CGPSSerial::BT_ERROR_PIN)
            m_LastMessage = IDS_LONG_PIN;
        CPrompt prompt(CString(CLoadStr(IDS_TITLE)), this, kPromptSound, 0);
        prompt.ShowOk(CString(CLoadStr(m_LastMessage)), CString(), nullptr, IDI_OK, IDI_OK_DISABLED);
    }
    // The label follows IsRunning rather than the requested action, so after a failed start it
    // still offers to connect.
    UpdateOkLabel();
}

void CDepthSounderDlg::OnOK()
{
    // OK connects or disconnects; the page stays open.
    ToggleConnection();
}

BOOL CDepthSounderDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Receives the refill posted by OnItemChanged, by which time the tree has finished with the
    // edited item.
    if (LOWORD(wParam) == CMD_REFILL) {
        FillPage();
        return TRUE;
    }
    return CKWDialog::OnCommand(wParam, lParam);
}

BOOL CDepthSounderDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* note = reinterpret_cast<const NMOPTIONTREE*>(lParam);
    // The structure is read as a tree notification only once the control id confirms the sender.
    if (note && static_cast<int>(wParam) == IDC_TREE) {
        if (note->hdr.code == OTN_ITEMCOMMITTED) {
            OnItemChanged(note->otiItem);
        } else if (note->hdr.code == OTN_ITEMTAPPED && note->otiItem && note->otiItem == m_pDevice
                   && !m_pDevice->IsReadOnly()) {
            OnChooseDevice();
            return TRUE;
        }
    }
    return CKWDialog::OnNotify(wParam, lParam, pResult);
}
