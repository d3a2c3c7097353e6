/*
 * Edits the receiver model, its port and the serial or Bluetooth settings of the active profile,
 * and connects or disconnects the receiver. OnCommand writes a choice into the profile, and
 * Refresh rebuilds the controls from it, so the profile holds the page's state. Choices that
 * affect the link, apart from the data bits, first end the connection. m_Filling keeps Refresh
 * from nesting and OnCommand from reacting to it, and m_Busy does the same for OnOK. A successful
 * connection closes the page through OnCancel, which validates and saves.
 */
#include "PageGPSCfgSen.h"

#include "BTDeviceCollection.h"
#include "BTDeviceListDlg.h"
#include "ControlsEdit.h"
#include "ControlsList.h"
#include "G2.h"
#include "GPSConfig.h"
#include "LoadStr.h"
#include "ProfilePageSupport.h"
#include "SettingsXML.h"
#include "StaticEx.h"
#include "SurveyUtility.h"
#include "T2.h"
#include "VLBaseApp.h"

#include <algorithm>
#include <cmath>

using namespace gnsspage;

namespace {

constexpr int kTwoButtons = 3;
constexpr int kConnectIcon = 2998, kConnectDisabledIcon = 3127, kDisconnectIcon = 2997;
constexpr int kCloseIcon = 595, kCloseDisabledIcon = 3153;
constexpr int kComPorts = 10;
constexpr int kBauds[] = {4800, 9600, 19200, 38400, 57600, 115200};
// The largest value of a 32-bit int, so that a number accepted by CustomPortFromNumber can be
// converted without overflow.
constexpr int kLargestPort = 0x7FFFFFFF;

} // namespace

CPageGPSCfgSen::CPageGPSCfgSen(CWnd* parent)
    : CKWDialog(TemplateFor(IDD, IDD_LANDSCAPE), parent)
    , m_StatusLine(std::make_unique<CStaticEx>())
{
    SetTitle(CLoadStr(IDS_TITLE));
    SetButtonMode(kTwoButtons);
    SetCancelButton(CLoadStr(IDS_STOCK_26296), kCloseIcon, kCloseDisabledIcon);
    SetHelpTopic(L"gps_model_and_communication.htm");
}

CPageGPSCfgSen::~CPageGPSCfgSen() = default;

// Drops the fraction, so 12.9 becomes port 12. Zero, negative, non-finite and too large numbers
// give CUSTOM_DEFAULT. The range is tested before the cast because converting a double outside an
// int's range is undefined.
int CPageGPSCfgSen::CustomPortFromNumber(double value)
{
    if (!std::isfinite(value) || value < 1.0 || value > static_cast<double>(kLargestPort))
        return CUSTOM_DEFAULT;
    return static_cast<int>(value);
}

// Before the status line is attached to its window there is no text colour to ask for, so the page
// counts as offline.
COLORREF CPageGPSCfgSen::GetStatusColour() const
{
    return m_StatusLine->GetSafeHwnd() ? m_StatusLine->GetTextColor() : kOffline;
}

BOOL CPageGPSCfgSen::OnInitDialog()
{
    CKWDialog::OnInitDialog();
    if (!m_pConfig)
        m_pConfig = ProgramConfig();
    m_StatusLine->SubclassDlgItem(IDC_STATUS, this);
    m_StatusLine->SetBold(TRUE);
    // Ten characters are enough for the largest port number, 2147483647.
    if (auto* edit = dynamic_cast<CEdit*>(GetDlgItem(IDC_CUSTOM_PORT)))
        edit->SetLimitText(10);
    Refresh();
    return TRUE;
}

// Rebuilds the controls from the active profile. The order matters: the selected make decides
// which models are listed, and the stored port decides which rows are shown.
void CPageGPSCfgSen::Refresh()
{
    if (!m_pConfig || !GetSafeHwnd() || m_Filling)
        return;
    m_Filling = 1;
    const structProfileG2& p = *m_pConfig->GetActiveProfile();
    // 1. The connection status and the first button.
    const bool online = IsOnline(m_pConfig) == 1;
    m_Status = CString(CLoadStr(online ? IDS_CONNECTED : IDS_NOT_CONNECTED));
    m_StatusLine->SetBold(TRUE);
    m_StatusLine->SetTextColor(online ? kOnline : kOffline);
    m_StatusLine->SetWindowText(m_Status);
    if (online)
        SetOkButton(CLoadStr(IDS_DISCONNECT), kDisconnectIcon);
    else
        SetOkButton(CLoadStr(IDS_CONNECT), kConnectIcon, kConnectDisabledIcon);
    RefreshButtons();
    // 2, 3. Make and model.
    CComboBox* makes = Combo(this, IDC_MAKE);
    m_pConfig->FillManufacturerList(makes);
    // The upper 16 bits of a model id are its make: model 0x00040004 belongs to make 0x00040000.
    SelectData(makes, static_cast<long>(p.Model & 0xFFFF0000u));
    m_pConfig->FillModelList(Combo(this, IDC_MODEL), p.Mode,
                             static_cast<std::uint32_t>(SelectedData(makes, static_cast<long>(p.Model & 0xFFFF0000u))));
    const GNSSModelRecord& model = *m_pConfig->GetActiveModel();
    // 4. The receiver's port names.
    CComboBox* receiverPorts = Combo(this, IDC_RECEIVER_PORT);
    receiverPorts->ResetContent();
    // Port i exists when bit value 2 << i is set in the mask. A mask of 6 lists ports 0 and 1,
    // from 2 and 4; the lowest bit is not used here.
    for (int i = 0; i < 4; ++i)
        if (model.PortMask & (2 << i))
            AddEntry(receiverPorts, model.PortNames[i], i);
    // For a model without named ports the list and its label are both hidden.
    const bool receiverPortShown = receiverPorts->GetCount() > 0;
    if (receiverPortShown)
        SelectData(receiverPorts, p.PortID);
    Show(this, IDC_RECEIVER_PORT, receiverPortShown);
    Show(this, IDC_RECEIVER_PORT_LABEL, receiverPortShown);
    // 5. The controller's port.
    CComboBox* ports = Combo(this, IDC_PORT);
    ports->ResetContent();
    AddEntry(ports, L"Bluetooth", PORT_BLUETOOTH);
    for (int n = 1; n <= kComPorts; ++n) {
        CString text;
        text.Format(L"COM%d", n);
        AddEntry(ports, text, n);
    }
    AddEntry(ports, L"Custom COM", PORT_CUSTOM);
    // A stored port that matches no entry is a custom number: the list then shows Custom COM and
    // the number goes into the edit beside it.
    const bool custom = SelectData(ports, p.Port.Port) < 0;
    if (custom) {
        SelectData(ports, PORT_CUSTOM);
        m_CustomText = Number(p.Port.Port);
    }
    // 6, 7. Which rows show, and whether the serial settings may change.
    const bool bluetooth = p.Port.Port == PORT_BLUETOOTH;
    // With a fixed port the settings stay visible but cannot be changed; the Bluetooth device
    // controls are not affected.
    const bool fixed = model.FixedPort != 0;
    for (int id : {IDC_BAUD, IDC_BAUD_LABEL, IDC_PARITY, IDC_PARITY_LABEL, IDC_DATA_BITS, IDC_DATA_BITS_LABEL,
                   IDC_STOP_BITS, IDC_STOP_BITS_LABEL})
        Show(this, id, !bluetooth);
    for (int id : {IDC_DEVICE, IDC_DEVICE_LABEL, IDC_DEVICES})
        Show(this, id, bluetooth);
    for (int id : {IDC_PORT, IDC_BAUD, IDC_DATA_BITS, IDC_STOP_BITS, IDC_PARITY})
        Enable(this, id, !fixed);
    // 8-10. The serial settings.
    CComboBox* bauds = Combo(this, IDC_BAUD);
    bauds->ResetContent();
    // 0 and 1 are stored in the baud field as choices and not as speeds, so the item data can go
    // into the profile as it is. The entry for 1 exists only when the model has an automatic rate.
    AddEntry(bauds, CString(CLoadStr(IDS_BAUD_DETECT)), 0);
    if (model.AutoBaudRate != 0) {
        CString text;
        text.Format(L"Auto Set (%d)", model.AutoBaudRate);
        AddEntry(bauds, text, 1);
    }
    for (int baud : kBauds)
        AddEntry(bauds, Number(baud), baud);
    SelectData(bauds, p.Port.Baud);
    CComboBox* parity = Combo(this, IDC_PARITY);
    parity->ResetContent();
    // i is both the stored parity value and the offset of the text, so the three strings need
    // consecutive ids in the order of those values.
    for (int i = 0; i < 3; ++i)
        AddEntry(parity, CString(CLoadStr(IDS_PARITY_NONE + static_cast<UINT>(i))), i);
    SelectData(parity, p.Port.Parity);
    CComboBox* dataBits = Combo(this, IDC_DATA_BITS);
    dataBits->ResetContent();
    for (int bits : {7, 8})
        AddEntry(dataBits, Number(bits), bits);
    SelectData(dataBits, p.Port.DataBits);
    CComboBox* stopBits = Combo(this, IDC_STOP_BITS);
    stopBits->ResetContent();
    for (int bits : {1, 2})
        AddEntry(stopBits, Number(bits), bits);
    SelectData(stopBits, p.Port.StopBits);
    // 11. The remembered devices: the last one of the profile's name.
    CComboBox* devices = Combo(this, IDC_DEVICE);
    devices->ResetContent();
    // The first entry is selected when no remembered device has the profile's name. Without a
    // store the list stays empty and nothing is selected.
    int chosen = 0;
    CBTDeviceCollection* store = RememberedDevices();
    for (int i = 0; store && i < store->GetCount(); ++i) {
        AddEntry(devices, store->GetAt(i)->UserName, i);
        if (store->GetAt(i)->UserName == p.Port.BluetoothUserName)
            chosen = i;
    }
    devices->SetCurSel(devices->GetCount() > 0 ? chosen : -1);
    // 12. The custom number and the row's layout at the next paint.
    SetDlgItemText(IDC_CUSTOM_PORT, custom ? m_CustomText : CString());
    m_Relayout = 1;
    Invalidate();
    m_Filling = 0;
}

void CPageGPSCfgSen::OnPaint()
{
    if (m_Relayout) {
        // Cleared at once, so the row is placed once for each Refresh and not at every paint.
        m_Relayout = 0;
        PlacePortRow();
    }
    CKWDialog::OnPaint();
}

// The port list and the custom edit share one row, and the edit's unmoved rectangle sets the
// list's right end. With an edit from 200 to 260 and 20 high, the list ends at 195 for Custom COM.
// Otherwise the edit is hidden and the list reaches 260.
void CPageGPSCfgSen::PlacePortRow()
{
    CWnd* list = GetDlgItem(IDC_PORT);
    CWnd* edit = GetDlgItem(IDC_CUSTOM_PORT);
    if (!list || !edit)
        return;
    CRect rl, re;
    list->GetWindowRect(&rl);
    edit->GetWindowRect(&re);
    ScreenToClient(&rl);
    ScreenToClient(&re);
    const bool custom = SelectedData(Combo(this, IDC_PORT), 0) == PORT_CUSTOM;
    const int right = custom ? re.left - re.Height() / 4 : re.right;
    list->MoveWindow(rl.left, rl.top, right - rl.left, rl.Height());
    edit->ShowWindow(custom ? SW_SHOW : SW_HIDE);
}

// Does nothing when the configuration has no manager. Callers run it before they change the
// profile, so the old link does not outlive its settings.
void CPageGPSCfgSen::EndConnection()
{
    if (G2* g2 = ManagerOf(m_pConfig))
        g2->Disconnect(1, 0);
}

void CPageGPSCfgSen::ChooseModel(std::uint32_t id)
{
    EndConnection();
    // The chosen model (a make: its first model of any kind) becomes the
    // active model record; the antenna starts again from the model's.
    const std::uint32_t chosen = m_pConfig->SelectReceiverModel(id, 0);
    // A result of 0xFFFFFFFF means that no model was found: the profile then keeps its model, but
    // the antenna is reset in either case.
    m_pConfig->ChangeActiveProfile([chosen](structProfileG2& p) {
        if (chosen != 0xFFFFFFFFu)
            p.Model = chosen;
        p.Antenna.Model = 0;
        p.Antenna.ModelOffset = 0;
    });
    // Runs before Refresh so that the page shows the profile as validation leaves it.
    m_pConfig->ValidateProfile();
    Refresh();
}

// The item data is the device's position in the store, as Refresh assigned it, so store and list
// must not have changed since. Without a store a null device is passed on.
void CPageGPSCfgSen::TakeSelectedDevice()
{
    CBTDeviceCollection* store = RememberedDevices();
    const long index = SelectedData(Combo(this, IDC_DEVICE), -1);
    const CBTDevice* device = store ? store->GetAt(static_cast<int>(index)) : nullptr;
    m_pConfig->ChangeActiveProfile([device, store](structProfileG2& p) { p.Port.SetBluetoothDevice(device, store); });
}

// The connection ends before the device list opens, so it stays closed even if the user cancels
// there.
void CPageGPSCfgSen::ChooseDevice()
{
    EndConnection();
    CVLBaseApp* app = GetVLBaseApp();
    CBTDeviceListDlg list(this);
    // The dialog is given a starting index of at least 0, also when the list has no selection.
    list.SetDevices(RememberedDevices(), static_cast<int>(std::max(0L, SelectedData(Combo(this, IDC_DEVICE), 0))),
                    app && app->GetT2() ? app->GetT2()->GetPort() : nullptr);
    if (list.DoModal() != IDOK)
        return;
    int index = 0;
    list.GetSelectedIndex(&index);
    CBTDeviceCollection* store = RememberedDevices();
    const CBTDevice* device = store ? store->GetAt(index) : nullptr;
    m_pConfig->ChangeActiveProfile([device, store](structProfileG2& p) { p.Port.SetBluetoothDevice(device, store); });
    Refresh();
}

// Without the number parser the value is 0, which becomes CUSTOM_DEFAULT. A typed 5 equals the
// entry COM5, so Refresh selects that entry and the custom edit disappears.
void CPageGPSCfgSen::ReadCustomPort()
{
    CString text;
    GetDlgItemText(IDC_CUSTOM_PORT, text);
    CSurveyUtility* util = Util();
    const double value = util ? util->ParseNumber(text) : 0.0;
    const int port = CustomPortFromNumber(value);
    m_pConfig->ChangeActiveProfile([port](structProfileG2& p) { p.Port.Port = port; });
    Refresh();
}

BOOL CPageGPSCfgSen::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    // Commands with no control handle in lParam, and those sent while Refresh fills the controls,
    // are left to the base class.
    if (!m_pConfig || m_Filling || lParam == 0)
        return CKWDialog::OnCommand(wParam, lParam);
    if (code == CBN_SELCHANGE) {
        const long data = SelectedData(Combo(this, id), -1);
        switch (id) {
        case IDC_MAKE:
        case IDC_MODEL:
            // ChooseModel takes the id of a make as well as of a model, so both lists come here;
            // -1 means that nothing is selected.
            if (data != -1)
                ChooseModel(static_cast<std::uint32_t>(data));
            return TRUE;
        case IDC_RECEIVER_PORT:
            EndConnection();
            m_pConfig->ChangeActiveProfile([data](structProfileG2& p) { p.PortID = static_cast<int>(data); });
            Refresh();
            return TRUE;
        case IDC_PORT:
            EndConnection();
            m_pConfig->ChangeActiveProfile([data](structProfileG2& p) {
                // The profile field holds a port number, so the list's marker for Custom COM is
                // replaced by a default number that the user can then edit.
                p.Port.Port = data == PORT_CUSTOM ? static_cast<int>(CUSTOM_DEFAULT) : static_cast<int>(data);
            });
            Refresh();
            return TRUE;
        case IDC_BAUD:
        case IDC_PARITY:
        case IDC_STOP_BITS:
            EndConnection();
            m_pConfig->ChangeActiveProfile([id, data](structProfileG2& p) {
                // The reference picks the field for the list that changed, so one piece of code
                // serves the three settings.
                int& field = id == IDC_BAUD ? p.Port.Baud : id == IDC_PARITY ? p.Port.Parity : p.Port.StopBits;
                field = static_cast<int>(data);
            });
            Refresh();
            return TRUE;
        case IDC_DATA_BITS:
            // The connection keeps running and the page stays as it is.
            m_pConfig->ChangeActiveProfile([data](structProfileG2& p) { p.Port.DataBits = static_cast<int>(data); });
            return TRUE;
        case IDC_DEVICE:
            EndConnection();
            TakeSelectedDevice();
            Refresh();
            return TRUE;
        default:
            break;
        }
    }
    if (code == EN_KILLFOCUS && id == IDC_CUSTOM_PORT) {
        ReadCustomPort();
        return TRUE;
    }
    if (code == BN_CLICKED && id == IDC_DEVICES) {
        ChooseDevice();
        return TRUE;
    }
    return CKWDialog::OnCommand(wParam, lParam);
}

// The button works as a switch: it disconnects a receiver that is online and otherwise connects.
// Presses that arrive while an earlier one is still being handled are ignored.
void CPageGPSCfgSen::OnOK()
{
    if (!m_pConfig || m_Busy)
        return;
    m_Busy = 1;
    G2* g2 = ManagerOf(m_pConfig);
    if (IsOnline(m_pConfig)) {
        g2->Disconnect(1, 0);
        Refresh();
        m_Busy = 0;
        return;
    }
    // Connect is given no settings, so they have to be in place beforehand: the selected device
    // goes into the profile, the old link ends, the model is selected again and the profile is
    // saved.
    TakeSelectedDevice();
    EndConnection();
    m_pConfig->SelectReceiverModel(m_pConfig->GetActiveProfile()->Model, 0);
    ValidateAndSave(m_pConfig);
    // Without a manager the attempt counts as failed.
    const int connected = g2 ? g2->Connect(this) : 0;
    Refresh();
    m_Busy = 0;
    // Any result other than 1 leaves the page open with its status refreshed, so the user can
    // change the settings and try again.
    if (connected == 1)
        OnCancel();
}

// Closing the page this way does not undo the edits: they are in the profile already and are
// validated and saved here.
void CPageGPSCfgSen::OnCancel()
{
    ValidateAndSave(m_pConfig);
    CKWDialog::OnCancel();
}
