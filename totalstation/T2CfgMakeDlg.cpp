#include "T2CfgMakeDlg.h"

#include "BTDeviceCollection.h"
#include "BTDeviceListDlg.h"
#include "ComPorts.h"
#include "InstrumentModelTable.h"
#include "LoadStr.h"
#include "ProfileT2.h"
#include "SettingsXML.h"
#include "StaticEx.h"
#include "SurveyUtility.h"
#include "T2.h"
#include "T2CfgPageSupport.h"
#include "T2CfgPages.h"
#include "T2Host.h"
#include "VLBaseApp.h"
#include "WinNumber.h"

#include <algorithm>
#include <cwctype>

using namespace t2cfg;

namespace {

constexpr int kLayoutMode = 256;
constexpr int kDemoMode = 3;
constexpr int kThreeButtons = 5;
constexpr int kOkAndCancel = 3;
constexpr int kConnectIcon = 2998;
constexpr int kDisconnectIcon = 2997;
constexpr COLORREF kGreen = 0x8000;
constexpr COLORREF kRed = 255;
constexpr int kPortNumberLimit = 256;
constexpr int kConnTypeCount = 3;

// Makes in the order the list offers them.
constexpr std::uint32_t kMakes[] = {
    0x10000,    0x400000,   0x100000,   0x80010000, 0x40000,    0x2000000,  0x20000,
    0x800000,   0x4000000,  0x80020000, 0x8000000,  0x10000000, 0x40000000, 0x80000000,
    0x80040000, 0x80080000, 0x80090000, 0x80100000, 0x80200000,
};
constexpr std::uint32_t kDemoMake = 0;
constexpr std::uint32_t kLaserMake = 0x20000000;

constexpr int kBauds[] = {1200, 2400, 4800, 9600, 19200, 38400, 115200};

// The models whose radio page has choices.
bool HasRadioPage(std::uint32_t id)
{
    return IsLongRangeModel(id) || id == 0x20001 || id == 0x20008;
}

constexpr std::uint32_t kSecondPortModel = 0x20001;
constexpr std::uint32_t kSecondDeviceModel = 0x40001;

int g_controllerModel = 0;

bool LongRangeUsable()
{
    return CProfileT2::LongRangeRadioAvailable && CProfileT2::LongRangeRadioAvailable();
}

// Where the controller keeps the utility that powers its radio pack.
const wchar_t* const kUtilityPaths[] = {
    L"\\SystemCF\\PackEnable\\PackEnable.exe",
    L"\\SystemCF\\Utilities\\PackEnable.exe",
};

CString ComText(int n)
{
    CString text;
    text.Format(CString(CLoadStr(CT2CfgMakeDlg::IDS_COM_PORT)), n);
    return text;
}

CString Plain(int n)
{
    CString text;
    text.Format(L"%d", n);
    return text;
}

bool StartsWithNoCase(const CString& text, const CString& start)
{
    return !start.IsEmpty() && text.GetLength() >= start.GetLength()
           && text.Left(start.GetLength()).CompareNoCase(start) == 0;
}

} // namespace

int CT2CfgMakeDlg::GetControllerModel()
{
    return g_controllerModel;
}

void CT2CfgMakeDlg::SetControllerModel(int model)
{
    g_controllerModel = model;
}

CT2CfgMakeDlg::CT2CfgMakeDlg(CWnd* parent, T2* driver)
    : CKWDialog(Landscape() ? IDD_LANDSCAPE : IDD_PORTRAIT, parent)
    , m_pDriver(driver)
    , m_ModelId(kNoModelId)
    , m_Status(std::make_unique<CStaticEx>())
{
}

CT2CfgMakeDlg::~CT2CfgMakeDlg() = default;

int CT2CfgMakeDlg::InstrumentMode() const
{
    return GetT2Host()->GetInstrumentMode();
}

CBTDeviceCollection* CT2CfgMakeDlg::Devices() const
{
    CVLBaseApp* app = GetVLBaseApp();
    CSettingsXML* settings = app ? app->GetSettingsXML() : nullptr;
    return settings ? settings->GetBTDeviceCollection() : CBTDeviceCollection::GetProgramDevices();
}

bool CT2CfgMakeDlg::UtilityProgramPresent() const
{
    // The utility is only looked for, never run.
    CSurveyUtility* util = Util();
    return util && std::any_of(std::begin(kUtilityPaths), std::end(kUtilityPaths),
                               [util](const wchar_t* path) { return util->FileExists(CString(path)); });
}

bool CT2CfgMakeDlg::ExternalRadioPresent() const
{
    return m_pDriver && m_pDriver->GetPs236Radio() && m_pDriver->GetPs236Radio()->IsAvailable();
}

BOOL CT2CfgMakeDlg::OnInitDialog()
{
    SetTitle(CLoadStr(IDS_TITLE));
    if (InstrumentMode() == kLayoutMode) {
        SetButtonMode(kOkAndCancel);
    } else {
        SetButtonMode(kThreeButtons);
        SetThirdButton(CLoadStr(IDS_RADIO_BUTTON));
    }
    SetCancelButton(CLoadStr(IDS_STOCK_26296));
    SetHelpTopic(L"model_and_communication.htm");
    CKWDialog::OnInitDialog();
    m_Status->SubclassDlgItem(IDC_STATUS, this);
    m_Status->SetBold(TRUE);
    if (auto* edit = dynamic_cast<CEdit*>(GetDlgItem(IDC_PORT_NUMBER)))
        edit->SetLimitText(kPortNumberLimit);
    ListComPorts(m_ComPorts);
    m_pDriver = m_pDriver ? m_pDriver : AppDriver();
    if (m_pDriver) {
        m_ModelId = m_pDriver->GetModelId();
        m_pDriver->GetPortSettings(0, &m_Main);
        m_pDriver->GetPortSettings(1, &m_Second);
        if (IsDisto3DModelId(m_ModelId) && m_pDriver->GetLaserProfile())
            m_ConnType = m_pDriver->GetLaserProfile()->GetConnType();
    }
    FillMakeList();
    RefreshPage();
    return TRUE;
}

void CT2CfgMakeDlg::FillMakeList()
{
    CComboBox* makes = Combo(this, IDC_MAKE);
    if (!makes || !m_pDriver)
        return;
    makes->ResetContent();
    const int mode = InstrumentMode();
    if (mode == kDemoMode || mode == kLayoutMode) {
        const std::uint32_t make = mode == kDemoMode ? kDemoMake : kLaserMake;
        AddEntry(makes, m_pDriver->GetMakeName(static_cast<int>(make)), static_cast<int>(make));
    } else {
        // A make without a name has no models in the table this program
        // carries: it is not offered.
        for (std::uint32_t make : kMakes) {
            const CString name = m_pDriver->GetMakeName(static_cast<int>(make));
            if (!name.IsEmpty())
                AddEntry(makes, name, static_cast<int>(make));
        }
    }
    const CString current = m_pDriver->GetMakeName(static_cast<int>(m_ModelId & 0xFFFF0000u));
    int found = -1;
    for (int i = 0; i < makes->GetCount() && found < 0; ++i) {
        CString text;
        makes->GetLBText(i, text);
        if (StartsWithNoCase(text, current))
            found = i;
    }
    makes->SetCurSel(found < 0 ? 0 : found);
    FillModelList();
}

void CT2CfgMakeDlg::FillModelList()
{
    CComboBox* models = Combo(this, IDC_MODEL);
    if (!models || !m_pDriver)
        return;
    models->ResetContent();
    const int make = SelectedData(Combo(this, IDC_MAKE), static_cast<int>(kDemoMake));
    const auto addFrom = [&](auto next) {
        // The table is finite; the bound only guards against a table that
        // names a model twice.
        int id = make;
        for (int guard = 0; guard < 1000; ++guard) {
            id = next(id);
            if (id == -1)
                break;
            if (!IsDisto3DModelId(static_cast<std::uint32_t>(id)))
                AddEntry(models, m_pDriver->GetModelName(id), id);
        }
    };
    addFrom([this](int id) { return m_pDriver->NextModelOfMake(id); });
    addFrom([this](int id) { return m_pDriver->NextLaserModelOfMake(id); });
    const CString current = m_pDriver->GetModelName(static_cast<int>(m_ModelId));
    int selected = -1;
    for (int i = 0; i < models->GetCount() && selected < 0; ++i) {
        CString text;
        models->GetLBText(i, text);
        if (StartsWithNoCase(text, current))
            selected = std::max(0, SelectData(models, static_cast<int>(m_ModelId)));
    }
    // A 3D laser device is not offered for choosing (its profiles are made
    // as such), but a profile that has one shows it.
    if (selected < 0 && IsDisto3DModelId(m_ModelId) && static_cast<int>(m_ModelId & 0xFFFF0000u) == make) {
        models->SetCurSel(AddEntry(models, current, static_cast<int>(m_ModelId)));
        RefreshPage();
        return;
    }
    models->SetCurSel(models->GetCount() > 0 ? std::max(0, selected) : -1);
    if (models->GetCount() > 0)
        m_ModelId = static_cast<std::uint32_t>(SelectedData(models, static_cast<int>(m_ModelId)));
    RefreshPage();
}

void CT2CfgMakeDlg::BuildLinkChoices(std::vector<CString>* texts, std::vector<int>* values) const
{
    texts->clear();
    values->clear();
    const auto add = [&](const wchar_t* text, int value) {
        texts->emplace_back(text);
        values->push_back(value);
    };
    add(L"Bluetooth", PORT_BLUETOOTH);
    switch (GetControllerModel()) {
    case 5:
        add(L"Radio", 2);
        break;
    case 6:
    case 7:
        add(L"Radio", 3);
        break;
    case 8:
        if (UtilityProgramPresent())
            add(L"Radio", 2);
        break;
    case 9:
        if (IsLongRangeModel(m_ModelId)) {
            add(L"Bluetooth (LR)", PORT_LONG_RANGE);
            add(L"Radio", 2);
        }
        break;
    case 23:
        if (IsLongRangeModel(m_ModelId))
            add(L"Bluetooth (LR)", PORT_LONG_RANGE);
        break;
    default:
        if (ExternalRadioPresent())
            add(L"Radio", 0);
        // The long-range radio the radio page chose (or that this system
        // can reach) shows as itself, not as a typed port.
        if (IsLongRangeModel(m_ModelId) && (m_Main.Port == PORT_LONG_RANGE || LongRangeUsable()))
            add(L"Bluetooth (LR)", PORT_LONG_RANGE);
        break;
    }
    for (int n : m_ComPorts) {
        texts->push_back(ComText(n));
        values->push_back(n);
    }
    add(L"COMXX", PORT_COMXX);
}

void CT2CfgMakeDlg::SelectLinkChoice(int port)
{
    std::vector<CString> texts;
    BuildLinkChoices(&texts, &m_LinkValues);
    CComboBox* links = Combo(this, IDC_LINK);
    if (!links)
        return;
    links->ResetContent();
    for (std::size_t i = 0; i < texts.size(); ++i)
        AddEntry(links, texts[i], m_LinkValues[i]);
    const auto match = std::find(m_LinkValues.begin(), m_LinkValues.end(), port);
    if (match != m_LinkValues.end() && port != PORT_COMXX) {
        links->SetCurSel(static_cast<int>(match - m_LinkValues.begin()));
        Show(this, IDC_PORT_NUMBER, false);
        SetDlgItemText(IDC_PORT_NUMBER, L"");
    } else {
        // A port the list has no entry for is a typed one.
        SelectData(links, PORT_COMXX);
        Show(this, IDC_PORT_NUMBER, true);
        SetDlgItemText(IDC_PORT_NUMBER, Plain(port));
    }
}

int CT2CfgMakeDlg::ParseComNumber(CString text)
{
    if (text.GetLength() > 2)
        text = text.Left(2);
    bool digits = !text.IsEmpty();
    for (int i = 0; i < text.GetLength(); ++i)
        digits = digits && std::iswdigit(static_cast<wint_t>(text[i]));
    return digits ? _wtoi(text) : 66;
}

int CT2CfgMakeDlg::PortFromChoice() const
{
    const int value = SelectedData(Combo(const_cast<CT2CfgMakeDlg*>(this), IDC_LINK), m_Main.Port);
    if (value != PORT_COMXX)
        return value;
    CString typed;
    GetDlgItemText(IDC_PORT_NUMBER, typed);
    return ParseComNumber(typed);
}

bool CT2CfgMakeDlg::CanConfigureRadio() const
{
    const int controller = GetControllerModel();
    if (controller == 23)
        return false;
    if (controller == 9)
        return m_Main.Port == 2;
    return HasRadioPage(m_ModelId);
}

bool CT2CfgMakeDlg::IsControllerRadio() const
{
    const int port = m_Main.Port;
    switch (GetControllerModel()) {
    case 8:
        if (port == 2 && UtilityProgramPresent())
            return true;
        break;
    case 6:
    case 7:
        if (port == 3)
            return true;
        break;
    case 5:
        if (port == 2)
            return true;
        break;
    case 9:
        if (port == 2 || port == PORT_LONG_RANGE)
            return true;
        break;
    case 23:
        if (port == PORT_LONG_RANGE)
            return true;
        break;
    default:
        break;
    }
    return ExternalRadioPresent() && port == 0;
}

void CT2CfgMakeDlg::SetSerialRow(int listId, int labelId, bool show, bool enable)
{
    Show(this, listId, show);
    Show(this, labelId, show);
    Enable(this, listId, enable);
}

void CT2CfgMakeDlg::FillDevices(int listId, const PortSettings& record)
{
    CComboBox* list = Combo(this, listId);
    if (!list)
        return;
    list->ResetContent();
    CBTDeviceCollection* devices = Devices();
    int selected = 0;
    for (int i = 0; devices && i < devices->GetCount(); ++i) {
        AddEntry(list, devices->GetAt(i)->UserName, i);
        if (devices->GetAt(i)->UserName == record.BluetoothUserName)
            selected = i;
    }
    list->SetCurSel(list->GetCount() > 0 ? selected : -1);
}

void CT2CfgMakeDlg::RefreshPage()
{
    if (!GetSafeHwnd() || !m_pDriver || m_Filling)
        return;
    m_Filling = 1;
    T2& t2 = *m_pDriver;
    // 1. The connection status and the first button.
    const bool connected = t2.IsConnected() == 1;
    if (m_Status->GetSafeHwnd()) {
        m_Status->SetTextColor(connected ? kGreen : kRed);
        m_Status->SetWindowText(CString(CLoadStr(connected ? IDS_CONNECTED : IDS_NOT_CONNECTED)));
    }
    if (connected)
        SetOkButton(CLoadStr(IDS_DISCONNECT), kDisconnectIcon);
    else
        SetOkButton(CLoadStr(IDS_CONNECT), kConnectIcon, kConnectIcon);
    RefreshButtons();
    // 2. The radio page's button.
    if (CWnd* third = GetDlgItem(IDC_THIRD_BUTTON))
        third->EnableWindow(CanConfigureRadio() ? TRUE : FALSE);
    // 3. The link list.
    SelectLinkChoice(m_Main.Port);
    // 4. The serial parameters: not for Bluetooth, nor for a radio of the
    // controller.
    bool serialShown = m_Main.Port >= 0;
    bool serialEnabled = true;
    if (IsControllerRadio()) {
        serialShown = false;
        serialEnabled = false;
    }
    // 5. The link rows by the kind of device.
    const bool laser3d = IsDisto3DModelId(m_ModelId);
    const int laserRows[] = {IDC_CONN_TYPE, IDC_CONN_TYPE_LABEL, IDC_LASER_REFRESH, IDC_WIFI, IDC_WIFI_LABEL};
    for (int id : laserRows)
        Show(this, id, laser3d);
    if (laser3d) {
        for (int id : {IDC_LINK, IDC_LINK_LABEL, IDC_PORT_NUMBER, IDC_DEVICES, IDC_DEVICE_LABEL, IDC_DEVICE})
            Show(this, id, false);
        serialShown = false;
        CComboBox* types = Combo(this, IDC_CONN_TYPE);
        types->ResetContent();
        for (int i = 0; i < kConnTypeCount; ++i)
            AddEntry(types, CString(CLoadStr(IDS_CONN_TYPE_FIRST + i)), i);
        types->SetCurSel(m_ConnType >= 0 && m_ConnType < kConnTypeCount ? m_ConnType : -1);
        // The stored network is the one the list offers, selected: leaving
        // the page keeps it.
        CComboBox* networks = Combo(this, IDC_WIFI);
        networks->ResetContent();
        CProfileDisto* laser = t2.GetLaserProfile();
        if (laser && !laser->GetWifiNetwork()->Ssid.IsEmpty()) {
            AddEntry(networks, laser->GetWifiNetwork()->Ssid, 0);
            networks->SetCurSel(0);
        }
    } else {
        Show(this, IDC_LINK, true);
        Show(this, IDC_LINK_LABEL, true);
        const bool bluetooth = m_Main.Port == PORT_BLUETOOTH;
        for (int id : {IDC_DEVICES, IDC_DEVICE_LABEL, IDC_DEVICE})
            Show(this, id, bluetooth);
        if (bluetooth)
            FillDevices(IDC_DEVICE, m_Main);
    }
    // 6. The serial lists with the record's values.
    SetSerialRow(IDC_BAUD, IDC_BAUD_LABEL, serialShown, serialEnabled);
    SetSerialRow(IDC_PARITY, IDC_PARITY_LABEL, serialShown, serialEnabled);
    SetSerialRow(IDC_DATA_BITS, IDC_DATA_BITS_LABEL, serialShown, serialEnabled);
    SetSerialRow(IDC_STOP_BITS, IDC_STOP_BITS_LABEL, serialShown, serialEnabled);
    CComboBox* bauds = Combo(this, IDC_BAUD);
    bauds->ResetContent();
    for (int baud : kBauds)
        AddEntry(bauds, Plain(baud), baud);
    SelectData(bauds, m_Main.Baud);
    CComboBox* parity = Combo(this, IDC_PARITY);
    parity->ResetContent();
    for (int p = 0; p < 3; ++p)
        AddEntry(parity, CString(CLoadStr(IDS_PARITY_NONE + p)), p);
    SelectData(parity, m_Main.Parity);
    CComboBox* dataBits = Combo(this, IDC_DATA_BITS);
    dataBits->ResetContent();
    for (int bits : {7, 8})
        AddEntry(dataBits, Plain(bits), bits);
    SelectData(dataBits, m_Main.DataBits);
    CComboBox* stopBits = Combo(this, IDC_STOP_BITS);
    stopBits->ResetContent();
    for (int bits : {1, 2})
        AddEntry(stopBits, Plain(bits), bits);
    SelectData(stopBits, m_Main.StopBits);
    // 7. The second port.
    const bool secondPort = m_ModelId == kSecondPortModel;
    Show(this, IDC_SECOND_PORT, secondPort);
    Show(this, IDC_SECOND_PORT_LABEL, secondPort);
    if (secondPort) {
        CComboBox* ports = Combo(this, IDC_SECOND_PORT);
        ports->ResetContent();
        AddEntry(ports, L"None", 0);
        AddEntry(ports, L"Bluetooth", PORT_BLUETOOTH);
        for (int n : m_ComPorts)
            AddEntry(ports, ComText(n), n);
        SelectData(ports, m_Second.Port);
    }
    const bool secondDevice =
        (m_ModelId == kSecondPortModel || m_ModelId == kSecondDeviceModel) && m_Second.Port < 0 && !laser3d;
    for (int id : {IDC_SECOND_DEVICES, IDC_SECOND_DEVICE_LABEL, IDC_SECOND_DEVICE})
        Show(this, id, secondDevice);
    if (secondDevice)
        FillDevices(IDC_SECOND_DEVICE, m_Second);
    m_Relayout = 1;
    Invalidate();
    m_Filling = 0;
}

void CT2CfgMakeDlg::OnPaint()
{
    if (m_Relayout) {
        m_Relayout = 0;
        CWnd* links = GetDlgItem(IDC_LINK);
        CWnd* number = GetDlgItem(IDC_PORT_NUMBER);
        if (links && number) {
            CRect list, edit;
            links->GetWindowRect(&list);
            number->GetWindowRect(&edit);
            ScreenToClient(&list);
            ScreenToClient(&edit);
            // The list reaches the right edge of the number box, or stops
            // just before the box when "COMXX" shows it.
            const bool typed = SelectedData(Combo(this, IDC_LINK), 0) == PORT_COMXX;
            const int right = typed ? edit.left - AppScaling().ScaleX(1) : edit.right;
            links->MoveWindow(list.left, list.top, right - list.left, list.Height());
        }
    }
    CKWDialog::OnPaint();
}

void CT2CfgMakeDlg::WriteRecord(int index)
{
    if (PortSettings* record = m_pDriver->GetActivePortSetting(index))
        *record = index == 0 ? m_Main : m_Second;
}

void CT2CfgMakeDlg::ApplyLink()
{
    T2& t2 = *m_pDriver;
    m_Main.Port = PortFromChoice();
    WriteRecord(0);
    t2.Disconnect(0);
    CRadio* radio = t2.GetRadio();
    const int controller = GetControllerModel();
    const int port = m_Main.Port;
    const auto serial = [&](int baud) {
        m_Main.Baud = baud;
        m_Main.DataBits = 8;
        m_Main.StopBits = 1;
        m_Main.Parity = 0;
        WriteRecord(0);
    };
    const bool radioCap = t2.GetCtr16Radio() && t2.GetCtr16Radio()->IsAvailable();
    if ((controller == 8 && port == 2 && UtilityProgramPresent()) || ((controller == 6 || controller == 7) && port == 3)) {
        serial(9600);
        radio->SetKind(6);
    } else if (controller == 9 && port == 2) {
        if (!radioCap) {
            serial(115200);
            radio->SetKind(4);
        }
    } else if (controller == 9 && port == PORT_LONG_RANGE) {
        if (radioCap)
            radio->SetKind(CRadio::KindCtr16);
    } else if (port == PORT_LONG_RANGE && controller != 9) {
        radio->SetKind(CRadio::KindLongRange);
    } else {
        radio->SetKind(ExternalRadioPresent() && port == 0 ? CRadio::KindPs236 : CRadio::KindCable);
    }
}

void CT2CfgMakeDlg::ApplyModel()
{
    if (!m_pDriver || m_ModelId == m_pDriver->GetModelId())
        return;
    // A new model sets the profile up afresh with its defaults, the main
    // link among them; the page shows that link from now on, and keeps its
    // second port.
    m_pDriver->SelectModel(static_cast<int>(m_ModelId), 1);
    m_pDriver->Disconnect(0);
    WriteRecord(1);
    m_pDriver->GetPortSettings(0, &m_Main);
}

void CT2CfgMakeDlg::ApplyLaserSettings()
{
    CProfileDisto* laser = m_pDriver ? m_pDriver->GetLaserProfile() : nullptr;
    if (!laser || !IsDisto3DModelId(m_ModelId))
        return;
    laser->SetConnType(m_ConnType);
    CString ssid;
    if (CComboBox* networks = Combo(this, IDC_WIFI); networks && networks->GetCurSel() != CB_ERR)
        networks->GetLBText(networks->GetCurSel(), ssid);
    laser->GetWifiNetwork()->Ssid = ssid;
}

void CT2CfgMakeDlg::ChooseDevice(int which)
{
    T2& t2 = *m_pDriver;
    (void)(which == 0 ? t2.GetPort() : t2.GetSecondPort());
    t2.Disconnect(0);
    const int listId = which == 0 ? IDC_DEVICE : IDC_SECOND_DEVICE;
    CBTDeviceListDlg list(this);
    list.SetDevices(Devices(), std::max(0, SelectedData(Combo(this, listId), 0)), t2.GetPort());
    if (list.DoModal() != IDOK)
        return;
    int index = 0;
    list.GetSelectedIndex(&index);
    CBTDeviceCollection* devices = Devices();
    PortSettings& record = which == 0 ? m_Main : m_Second;
    record.SetBluetoothDevice(devices ? devices->GetAt(index) : nullptr, devices);
    WriteRecord(which);
    RefreshPage();
    if (which == 0)
        SelectData(Combo(this, IDC_DEVICE), index);
}

BOOL CT2CfgMakeDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (!m_pDriver || lParam == 0 || m_Filling)
        return CKWDialog::OnCommand(wParam, lParam);
    T2& t2 = *m_pDriver;
    if (code == CBN_SELCHANGE) {
        switch (id) {
        case IDC_MAKE:
        case IDC_MODEL:
            // The chosen model takes effect at once, so that the link the
            // surveyor picks next is the one the connection uses.
            if (id == IDC_MAKE)
                FillModelList();
            else
                m_ModelId = static_cast<std::uint32_t>(SelectedData(Combo(this, id), static_cast<int>(m_ModelId)));
            ApplyModel();
            RefreshPage();
            return TRUE;
        case IDC_LINK:
            ApplyLink();
            RefreshPage();
            return TRUE;
        case IDC_BAUD:
        case IDC_PARITY:
        case IDC_DATA_BITS:
        case IDC_STOP_BITS: {
            int& field = id == IDC_BAUD ? m_Main.Baud : id == IDC_PARITY ? m_Main.Parity
                                                      : id == IDC_DATA_BITS ? m_Main.DataBits : m_Main.StopBits;
            field = SelectedData(Combo(this, id), field);
            WriteRecord(0);
            t2.Disconnect(0);
            RefreshPage();
            return TRUE;
        }
        case IDC_SECOND_PORT:
            m_Second.Port = SelectedData(Combo(this, id), m_Second.Port);
            WriteRecord(1);
            t2.Disconnect(0);
            RefreshPage();
            return TRUE;
        case IDC_DEVICE:
        case IDC_SECOND_DEVICE: {
            CBTDeviceCollection* devices = Devices();
            PortSettings& record = id == IDC_DEVICE ? m_Main : m_Second;
            record.SetBluetoothDevice(devices ? devices->GetAt(SelectedData(Combo(this, id), -1)) : nullptr,
                                      devices);
            WriteRecord(id == IDC_DEVICE ? 0 : 1);
            t2.Disconnect(0);
            RefreshPage();
            return TRUE;
        }
        case IDC_CONN_TYPE:
            m_ConnType = std::max(0, Combo(this, id)->GetCurSel());
            RefreshPage();
            return TRUE;
        default:
            break;
        }
    }
    if (code == EN_KILLFOCUS && id == IDC_PORT_NUMBER) {
        ApplyLink();
        RefreshPage();
        return TRUE;
    }
    if (code == BN_CLICKED) {
        switch (id) {
        case IDC_DEVICES:
            ChooseDevice(0);
            return TRUE;
        case IDC_SECOND_DEVICES:
            ChooseDevice(1);
            return TRUE;
        case IDC_LASER_REFRESH:
            RefreshPage();
            return TRUE;
        case IDC_THIRD_BUTTON: {
            CT2CfgRadioDlg radio(this, m_pDriver);
            radio.DoModal();
            // The radio page may have changed the port (long-range radio,
            // external radio): the page goes on from the stored record, so
            // that its next change does not put the old port back.
            t2.GetPortSettings(0, &m_Main);
            RefreshPage();
            return TRUE;
        }
        default:
            break;
        }
    }
    return CKWDialog::OnCommand(wParam, lParam);
}

void CT2CfgMakeDlg::OnOK()
{
    ApplyModel();
    if (m_Busy || !m_pDriver)
        return;
    m_Busy = 1;
    T2& t2 = *m_pDriver;
    CBTDeviceCollection* devices = Devices();
    if (devices && GetDlgItem(IDC_DEVICE)->IsWindowVisible()) {
        m_Main.SetBluetoothDevice(devices->GetAt(SelectedData(Combo(this, IDC_DEVICE), -1)), devices);
        WriteRecord(0);
    }
    if (devices && GetDlgItem(IDC_SECOND_DEVICE)->IsWindowVisible()) {
        m_Second.SetBluetoothDevice(devices->GetAt(SelectedData(Combo(this, IDC_SECOND_DEVICE), -1)), devices);
        WriteRecord(1);
    }
    ApplyLaserSettings();
    bool close = false;
    if (t2.IsConnected() == 1) {
        t2.Disconnect(0);
    } else {
        t2.Disconnect(0);
        t2.SelectModel(static_cast<int>(m_ModelId), 0);
        close = t2.Connect(nullptr, 0) == 1;
    }
    m_Busy = 0;
    if (close) {
        OnCancel();
        return;
    }
    RefreshPage();
}

void CT2CfgMakeDlg::OnCancel()
{
    ApplyModel();
    ApplyLaserSettings();
    CKWDialog::OnCancel();
}
