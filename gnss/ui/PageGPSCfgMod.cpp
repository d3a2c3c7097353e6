/*
 * Presents the active profile's settings for its correction link as an option tree and stores the
 * edited values when the page closes. BuildTree creates the rows from the profile and the model
 * record and keeps each in an m_Items slot; a null slot means that the row was not created for
 * this link or model. ApplyVisibility then hides the rows that the stored operating mode does not
 * use, so a mode change needs no rebuild. Mode and modem device picks are written at once, server
 * and Wi-Fi picks are written and saved at once, and the other edits wait for StoreAndValidate on
 * closing. Changes to the profile are made under LockActive, taken after dialogs have closed.
 */
#include "PageGPSCfgMod.h"

#include "App.h"
#include "G2.h"
#include "G2Base.h"
#include "G2CorrectionServerList.h"
#include "G2Internet.h"
#include "GPSConfig.h"
#include "GPSDlgCorrectionServers.h"
#include "GnssServices.h"
#include "LoadStr.h"
#include "Menu1Dlg.h"
#include "OptionTreeItems.h"
#include "Prompt.h"
#include "SysMetrics.h"

#include <algorithm>
#include <initializer_list>

namespace {

enum : UINT {
    IDS_MODE_DIAL = 15200,
    IDS_MODE_NETWORK = 15208,
    IDS_MODE_NTRIP_CLIENT = 15216,
    IDS_MODE_PPP = 15294,
    IDS_MODE_NETSERVER = 15151,
    IDS_MODE_DDNS = 16323,
    IDS_MODE_1024 = 16400,
    IDS_MODE_2048 = 16439,
    IDS_MODEM_GROUP = 15193,
    IDS_MODEM_DEVICE = 15194,
    IDS_MODEM_BUILT_IN = 72440,
    IDS_PIN = 15196,
    IDS_USER_GSM = 15197,
    IDS_PASSWORD_GSM = 15198,
    IDS_APN = 15199,
    IDS_DIAL_NUMBER = 15201,
    IDS_DIAL_RETRY = 15202,
    IDS_PROTOCOL = 15203,
    IDS_DATA_RATE = 15204,
    IDS_ELEMENT = 15205,
    IDS_ELEMENT_0 = 15206,
    IDS_ELEMENT_1 = 15207,
    IDS_NETWORK_TYPE = 15209,
    IDS_NETWORK_NONE = 72441,
    IDS_NETWORK_1 = 15211,
    IDS_USER = 15212,
    IDS_PASSWORD = 15213,
    IDS_ADDRESS = 15214,
    IDS_PORT = 15215,
    IDS_BASE_ID = 15162,
    IDS_MOUNT_POINT = 15306,
    IDS_ANTENNA_EXT = 15931,
    IDS_INTERNET_GROUP = 15932,
    IDS_DATA_PORT = 15933,
    IDS_DATA_PORT_NONE = 15934,
    IDS_SECOND_GROUP = 15935,
    IDS_MODE = 15936,
    IDS_SEND_NMEA = 15937,
    IDS_YES = 15938,
    IDS_NO = 15939,
    IDS_NTRIP_SETTINGS = 15940,
    IDS_PRESS_TO_CHOOSE = 15941,
    IDS_DESCRIPTION = 15942,
    IDS_ACCEPT_ANYWAY = 15945,
    IDS_NETWORK_CHILD = 15946,
    IDS_NTRIP_CHILD = 15947,
    IDS_BAD_ADDRESS = 15948,
    IDS_BAD_BASE_ID = 15949,
    IDS_DDNS_PROVIDER = 16324,
    IDS_DDNS_HOST = 16325,
    IDS_DDNS_CONNECTIONS = 16326,
    IDS_UMTS = 16363,
    IDS_RTK_CHILD = 16543,
    IDS_WIFI_SEARCH = 16714,
    IDS_WIFI_SEARCH_TEXT = 16715,
    IDS_WIFI_READ_ONLY = 16716,
    IDS_WIFI_LIST_TITLE = 16718,
    IDS_WIFI_FAILED_TITLE = 16719,
    IDS_WIFI_FAILED = 16720,
    IDS_WIFI_PASSWORD_ASK = 16721,
    IDS_WIFI_PASSWORD_TITLE = 16722,
    IDS_SEARCH_AGAIN = 27091,
    IDS_PORT_RANGE = 72442,
    IDS_DDNS_SERVICE_1 = 72446,
    IDS_DDNS_SERVICE_2 = 72447,
};
enum : int { kButtonsSecondOnly = 2, kIconOk = 594, kIconOkDisabled = 628, kPromptSound = 4 };
constexpr DWORD kTreeOptions = 24;
constexpr int kTreeInset = 20;
// Values of the profile's Mode. They are compared for equality, so a profile with any other value
// counts as neither rover nor reference and is offered none of the one-sided modes.
constexpr int kKindRover = 4;
constexpr int kKindReference = 16;
constexpr unsigned long kMaxPort = 65535;
// Modem capability bits of the model record.
enum : int {
    // Most of these bits decide in the Build methods whether a row is created. CAP_HOST_NAMES
    // creates nothing: it makes StoreAndValidate skip its test for a plain IP address.
    CAP_HOST_NAMES = 1, CAP_PUK = 2, CAP_PIN = 4, CAP_DATA_RATE = 8, CAP_ELEMENT = 16, CAP_PROTOCOL = 32,
    CAP_BAND = 64, CAP_UMTS = 128, CAP_DIAL_RETRY = 512, CAP_DEVICE_LIST = 1024, CAP_CONNECTIONS = 2048,
};
// This model gets two protocol entries instead of three, and the rate 14400 in place of the four
// rates from 19200 to 56000.
constexpr std::uint32_t kModelTwoProtocols = 0x80010001;

// The comparison is strict, so a square screen gets the portrait template.
bool Landscape()
{
    return GetSystemMetrics(SM_CXSCREEN) > GetSystemMetrics(SM_CYSCREEN);
}

CString Text(UINT id)
{
    return CString(CLoadStr(id));
}

// Port 0 stands for "not set" and becomes an empty text. ReadPort turns an empty text back into 0,
// so an unset port survives a round trip through its edit.
CString PortText(unsigned port)
{
    CString text;
    if (port != 0)
        text.Format(L"%d", static_cast<int>(port));
    return text;
}

// The row tells that a password is stored without showing it or its length; a null or empty field
// gives an empty row. This is for the static rows, while the password edits receive the real text
// and rely on OTI_EDIT_PASSWORD.
CString Secret(const char* field)
{
    return field && *field ? CString(CPageGPSCfgMod::kHiddenSecret) : CString();
}

// A typed port; false when it does not fit 16 bits (empty is 0).
bool ReadPort(const CString& text, std::uint16_t& port)
{
    unsigned long value = 0;
    for (int i = 0; i < text.GetLength(); ++i) {
        // Anything but a decimal digit is refused, including signs and blanks.
        if (text[i] < L'0' || text[i] > L'9')
            return false;
        value = value * 10 + static_cast<unsigned long>(text[i] - L'0');
        // Testing after each digit also bounds the arithmetic: value is at most 65535 before the
        // next step, so it never exceeds 655359 and a long row of digits cannot wrap. For 65536
        // the steps are 6, 65, 655, 6553 and 65536, and the last one fails.
        if (value > kMaxPort)
            return false;
    }
    // The output is written on success alone; after a failure the caller's variable still has its
    // earlier value.
    port = static_cast<std::uint16_t>(value);
    return true;
}

// Returns -1 for a null item, an item that is not a combo box and a list without a selection.
// Callers therefore test for data >= 0, which works because the entries on this page all carry
// data of 0 or more.
long SelectedData(const COptionTreeItem* item)
{
    const auto* list = dynamic_cast<const COptionTreeItemComboBox*>(item);
    const int index = list ? list->GetCurSel() : -1;
    return index < 0 ? -1 : static_cast<long>(list->GetItemData(index));
}

void AddEntry(COptionTreeItemComboBox* list, const CString& text, long data)
{
    const int index = list->AddString(text);
    // The data is attached to the index that AddString returned, so label and data stay paired
    // wherever the list places the string.
    list->SetItemData(index, static_cast<DWORD_PTR>(data));
}

// The label of an operating-mode code.
CString ModeLabel(int code)
{
    // The codes are single bits because OfferedModes masks them against the model's mode fields.
    // Codes 4 and 128 share a label, yet never meet in one list: 4 is offered to rovers and 128 to
    // reference stations.
    switch (code) {
    case 2: return Text(IDS_MODE_DIAL);
    case 4: return Text(IDS_MODE_NETWORK);
    case 8: return Text(IDS_MODE_NTRIP_CLIENT);
    case 16: return L"NTRIPv1";
    case 32: return Text(IDS_MODE_PPP);
    case 64: return Text(IDS_MODE_NETSERVER);
    case 128: return Text(IDS_MODE_NETWORK);
    case 256: return Text(IDS_MODE_DDNS);
    case 512: return L"NTRIPv2";
    case 1024: return Text(IDS_MODE_1024);
    case 2048: return Text(IDS_MODE_2048);
    case 4096: return L"intRTK";
    case 8192: return L"NTRIP";
    default: return CString();
    }
}

// A modem device of the receiver's list: offered when listed, and whether it
// takes the SIM settings.
bool DeviceListed(const G2DataMobileDeviceConfig& device)
{
    return device.m_Value == 1;
}
bool DeviceUsesSim(const G2DataMobileDeviceConfig& device)
{
    // ApplyVisibility reads this for the selected device, and any value other than 1 hides the SIM
    // rows.
    return device.m_A == 1;
}

} // namespace

// The template has to be chosen here because the base class takes it at construction. A null
// config is accepted at this point; OnInitDialog ends the dialog for it.
CPageGPSCfgMod::CPageGPSCfgMod(CGPSConfig* config, CWnd* parent)
    : CKWDialog(Landscape() ? IDD_LANDSCAPE : IDD, parent), m_pConfig(config)
{
    SetButtonMode(kButtonsSecondOnly);
    SetHelpTopic(L"gps_modem_network.htm");
}

CPageGPSCfgMod::~CPageGPSCfgMod() = default;

// Decides what the data of the modem list means. For these models it is an index into the driver's
// device list and a pick goes to SelectDeviceByIndex; for others it is a code kept in
// Mobile.ModelSubType. BuildFirstGroup, OnListChanged and StoreItems must agree on this, or an
// index would be stored as a subtype.
bool CPageGPSCfgMod::ListsReceiverModems(std::uint32_t model)
{
    static const std::uint32_t kModels[] = {0x100040,   0x100080,   0x100100,   0x100800,  0x101000,
                                            0x104000,   0x80010002, 0x80010008, 0x80010020};
    return std::find(std::begin(kModels), std::end(kModels), model) != std::end(kModels);
}

// Filters a fixed sequence of codes by the model's bits and by the profile kind. The order matters
// beyond display, since FillModeList falls back to the first code. With a modem link and
// MobileModes 30 (2, 4, 8 and 16), a rover gets 8, 4, 2 and a reference gets 16, 2.
std::vector<int> CPageGPSCfgMod::OfferedModes(int link, const GNSSModelRecord& model, int profileMode)
{
    const bool rover = profileMode == kKindRover;
    const bool reference = profileMode == kKindReference;
    std::vector<int> offered;
    if (link == LINK_MODEM) {
        const int bits = model.MobileModes;
        for (int code : {8, 16, 512, 8192, 4, 128, 32, 2, 64, 1024, 2048, 4096, 256}) {
            if (!(bits & code))
                continue;
            // Codes named in neither list (32, 2, 64, 1024, 2048 and 4096) pass for every profile
            // kind as long as the model has the bit.
            const bool roverOnly = code == 4 || code == 8;
            const bool referenceOnly = code == 16 || code == 128 || code == 256 || code == 512 || code == 8192;
            if ((roverOnly && !rover) || (referenceOnly && !reference))
                continue;
            offered.push_back(code);
        }
    } else if (link == LINK_INTERNET) {
        const int bits = model.InternetModes;
        for (int code : {8, 16, 512, 4, 128}) {
            // On the internet link each code belongs to one side: 8 and 4 to the rover, the other
            // three to the reference.
            const bool allowed = (code == 8 || code == 4) ? rover : reference;
            if ((bits & code) && allowed)
                offered.push_back(code);
        }
    } else if (link == LINK_WIFI) {
        // Mode 8 for a rover is the single Wi-Fi case, so a reference profile on Wi-Fi gets an
        // empty list.
        if ((model.WiFiModes & 8) && rover)
            offered.push_back(8);
    }
    return offered;
}

// Returns the driver whose device and Wi-Fi lists the page uses, or null; callers have to handle
// null.
G2Base* CPageGPSCfgMod::Driver() const
{
    // The flag, not the pointer, decides, so a driver that was set as null stays null instead of
    // falling back to the active manager.
    if (m_DriverSet)
        return m_pDriver;
    G2* manager = G2::GetActive();
    // The manager's driver counts only when the manager works on the same configuration as this
    // page. Otherwise a modem pick here would change the device selection of a receiver that
    // belongs to another configuration.
    return manager && manager->GetConfig() == m_pConfig ? manager->GetDriver() : nullptr;
}

G2CorrectionServerList* CPageGPSCfgMod::Servers() const
{
    // Unlike in Driver, a null pointer here means "not set" and falls through to the active
    // manager's list. The result may still be null and is handed to the server dialog as it is.
    if (m_pServers)
        return m_pServers;
    G2* manager = G2::GetActive();
    return manager ? manager->GetCorrectionServers() : nullptr;
}

int CPageGPSCfgMod::Link() const
{
    return m_pConfig ? m_pConfig->GetActiveProfile()->Correction.Mode : 0;
}

// Reads the mode from the profile, not from the list on screen. A new mode must therefore be in
// the profile before ApplyVisibility runs. Each link kind has its own mode field, so switching
// links does not disturb the mode of the other link.
int CPageGPSCfgMod::CurrentMode() const
{
    if (!m_pConfig)
        return 0;
    const structProfileG2& p = *m_pConfig->GetActiveProfile();
    switch (Link()) {
    case LINK_MODEM: return p.Mobile.Mode;
    case LINK_INTERNET: return p.Internet.Mode;
    case LINK_WIFI: return p.WiFi.Mode;
    default: return 0;
    }
}

BOOL CPageGPSCfgMod::OnInitDialog()
{
    SetTitle(Text(IDS_TITLE));
    SetCancelButton(GetStockCaption26296(), kIconOk, kIconOkDisabled);
    CKWDialog::OnInitDialog();
    CRect content;
    GetClientRect(&content);
    LayoutFrame(content);
    content.DeflateRect(kTreeInset, kTreeInset);
    if (!m_pConfig || !m_Tree.Create(WS_CHILD | WS_VISIBLE, content, this, kTreeOptions, IDC_TREE)) {
        // Ends the dialog directly instead of through OnCancel, so nothing is stored or saved from
        // a page that has no tree or no configuration.
        EndDialog(2);
        return TRUE;
    }
    m_Tree.SetNotify(TRUE, this);
    BuildTree();
    return TRUE;
}

void CPageGPSCfgMod::OnPaint()
{
    // Repeats the layout of OnInitDialog, so both places must keep the same inset. The window
    // handle is tested because a paint can come when the tree has not been created.
    if (m_nLayoutPending && m_Tree.GetSafeHwnd()) {
        CRect content;
        GetClientRect(&content);
        LayoutFrame(content);
        content.DeflateRect(kTreeInset, kTreeInset);
        m_Tree.MoveWindow(content.left, content.top, content.Width(), content.Height());
        PostOptionTreeUpdate(&m_Tree);
    }
    CKWDialog::OnPaint();
}

// ---- Building ---------------------------------------------------------------------------

COptionTreeItemStatic* CPageGPSCfgMod::AddStatic(Item id, COptionTreeItem* parent, const CString& label,
                                                 const CString& text, bool button)
{
    // The row is recorded under its id, and that slot is how the other methods find it. The button
    // look is appearance only: a tap on any static row reaches OnStaticTapped, which decides by
    // slot what to do.
    auto* item = static_cast<COptionTreeItemStatic*>(m_Tree.InsertItem(new COptionTreeItemStatic, parent, label));
    item->CreateStaticItem(0);
    item->SetStaticText(text);
    item->m_bButtonLook = button ? TRUE : FALSE;
    m_Items[id] = item;
    return item;
}

COptionTreeItemEdit* CPageGPSCfgMod::AddEdit(Item id, COptionTreeItem* parent, const CString& label,
                                             const CString& text, int limit, DWORD options)
{
    auto* item = static_cast<COptionTreeItemEdit*>(m_Tree.InsertItem(new COptionTreeItemEdit, parent, label));
    item->CreateEditItem(options, 0, limit);
    item->SetWindowText(text);
    m_Items[id] = item;
    return item;
}

COptionTreeItemEdit* CPageGPSCfgMod::AddPortEdit(Item id, COptionTreeItem* parent, unsigned port)
{
    // Five characters are enough for 65535 but also admit 99999, which is why FindOversizedPort
    // still has to check the range.
    return AddEdit(id, parent, Text(IDS_PORT), PortText(port), 5, OTI_EDIT_NUMBER);
}

COptionTreeItemComboBox* CPageGPSCfgMod::AddList(Item id, COptionTreeItem* parent, const CString& label)
{
    auto* item = static_cast<COptionTreeItemComboBox*>(m_Tree.InsertItem(new COptionTreeItemComboBox, parent, label));
    item->CreateComboItem(0);
    m_Items[id] = item;
    return item;
}

// Rebuilds the whole tree from the profile. Text typed into edits and not yet stored is lost,
// because the old items are deleted.
void CPageGPSCfgMod::BuildTree()
{
    if (!m_pConfig || !m_Tree.GetSafeHwnd())
        return;
    // While this is set, OnListChanged ignores notifications caused by filling the lists, and
    // ApplyVisibility leaves the tree's refresh to this method.
    m_Building = true;
    m_Tree.ShowWindow(SW_HIDE);
    m_Tree.DeleteAllItems();
    // The slots point to items that have just been deleted. Clearing them prevents use of dead
    // pointers and makes rows that are not created again for the present link read as missing.
    std::fill(std::begin(m_Items), std::end(m_Items), nullptr);
    BuildFirstGroup();
    BuildSecondGroup();
    // Must follow both groups: it works on rows of each, and FillModeList, called while the second
    // group is built, may replace the stored mode that the visibility depends on.
    ApplyVisibility();
    m_Tree.ExpandAllItems();
    PostOptionTreeUpdate(&m_Tree);
    m_Building = false;
}

// Creates the group that belongs to the link kind: the Wi-Fi network, the internet data port or
// the modem with its SIM settings. For any other link, FIRST_GROUP and its rows stay null.
void CPageGPSCfgMod::BuildFirstGroup()
{
    const structProfileG2& p = *m_pConfig->GetActiveProfile();
    const GNSSModelRecord& model = *m_pConfig->GetActiveModel();
    const int link = p.Correction.Mode;
    if (link == LINK_WIFI) {
        COptionTreeItem* group = m_Tree.InsertItem(new COptionTreeItem, nullptr, L"Wi-Fi");
        m_Items[FIRST_GROUP] = group;
        AddStatic(WIFI_SEARCH, group, Text(IDS_WIFI_SEARCH), Text(IDS_WIFI_SEARCH_TEXT), true);
        AddStatic(WIFI_SSID, group, L"SSID", ProfileText(p.WiFi.SSID));
        AddStatic(WIFI_PASSWORD, group, Text(IDS_PASSWORD), Secret(p.WiFi.Password));
        return;
    }
    if (link == LINK_INTERNET) {
        const bool rover = p.Mode == kKindRover;
        const int field = rover ? model.InternetRover : model.InternetReference;
        // Bit 1 of the model's field for this profile kind permits the group, and bit 2 adds the
        // "none" entry. A field of 3 gives the group with that entry, 1 gives it without, and 2
        // gives no group at all.
        if (!(rover || p.Mode == kKindReference) || !(field & 1))
            return;
        COptionTreeItem* group = m_Tree.InsertItem(new COptionTreeItem, nullptr, Text(IDS_INTERNET_GROUP));
        m_Items[FIRST_GROUP] = group;
        COptionTreeItemComboBox* list = AddList(DATA_PORT, group, Text(IDS_DATA_PORT));
        if (field & 2)
            AddEntry(list, Text(IDS_DATA_PORT_NONE), 0);
        for (int port = 1; port <= 10; ++port) {
            if (port == p.Port.Port)
                continue;   // the receiver's own port carries no corrections
            CString name;
            name.Format(L"COM%d", port);
            AddEntry(list, name, port);
        }
        // A stored port that is not in the list falls back to the first entry, for instance COM3
        // when the receiver itself is now on port 3. This changes the list alone; DataPort follows
        // when StoreItems runs.
        if (list->SelectByData(p.Internet.DataPort) < 0 && list->GetCount() > 0)
            list->SetCurSel(0);
        return;
    }
    if (link != LINK_MODEM)
        return;
    COptionTreeItem* group = m_Tree.InsertItem(new COptionTreeItem, nullptr, Text(IDS_MODEM_GROUP));
    m_Items[FIRST_GROUP] = group;
    const int caps = model.MobileCaps;
    if (caps & CAP_DEVICE_LIST) {
        COptionTreeItemComboBox* list = AddList(MODEM_DEVICE, group, Text(IDS_MODEM_DEVICE));
        if (ListsReceiverModems(model.ModelId)) {
            // Without a driver the list stays empty, SelectedData returns -1 for it and no device
            // selection is written.
            if (G2Base* driver = Driver()) {
                G2DataMobileConfig& devices = driver->GetMobileConfig();
                // The entry's data is the index in the device list, not the row in the combo box,
                // because unlisted devices are skipped. If device 1 of 0, 1 and 2 is unlisted, the
                // two rows carry 0 and 2.
                for (int i = 0; i < devices.m_Devices.GetCount(); ++i)
                    if (DeviceListed(*devices.m_Devices.GetAt(i)))
                        AddEntry(list, devices.m_Devices.GetAt(i)->m_Name, i);
                list->SelectByData(devices.GetSelectedDevice());
            }
        } else if (model.ModelId == 0x100001 || model.ModelId == 0x100002) {
            // The numbers are what the profile keeps in Mobile.ModelSubType. Renumbering an entry
            // would make profiles that hold the old number fall back to the first modem.
            static const struct {
                const wchar_t* name;
                int data;
            } kModems[] = {{L"AirLink CDMA", 50},    {L"Motorola", 51},      {L"MultiTech Bell", 13},
                           {L"MultiTech Verizon", 12}, {L"MultiTech AllTel", 15}, {L"Nokia", 52},
                           {L"Siemens MC45", 9},     {L"Siemens MC75", 14},  {L"Sony Ericsson", 53}};
            for (const auto& modem : kModems)
                AddEntry(list, modem.name, modem.data);
            if (list->SelectByData(p.Mobile.ModelSubType) < 0)
                list->SetCurSel(0);
        } else {
            // A single entry with data 0, so closing the page sets ModelSubType to 0 for these
            // models.
            AddEntry(list, Text(IDS_MODEM_BUILT_IN), 0);
            list->SetCurSel(0);
        }
    }
    if (model.MobileAntennaExt == 1) {
        auto* check = static_cast<COptionTreeItemCheckBox*>(
            m_Tree.InsertItem(new COptionTreeItemCheckBox, group, Text(IDS_ANTENNA_EXT)));
        check->CreateCheckBoxItem(p.Mobile.AntennaExt == 1, OTI_CHECK_SHOWBOX);
        m_Items[ANTENNA_EXT] = check;
    }
    // For other values of Mobile.Model the group ends here. The slots from BAND to GSM_PASSWORD
    // then stay null, and StoreItems leaves their profile fields untouched.
    if (p.Mobile.Model != 2 && p.Mobile.Model != 4)
        return;
    if (caps & CAP_BAND) {
        COptionTreeItemComboBox* list = AddList(BAND, group, L"Band");
        AddEntry(list, L"850/1900 MHz (NA)", 0);
        AddEntry(list, L"900/1800 MHz (EU)", 1);
        list->SelectByData(p.GSM.Band);
    }
    if (caps & CAP_UMTS) {
        auto* check = static_cast<COptionTreeItemCheckBox*>(
            m_Tree.InsertItem(new COptionTreeItemCheckBox, group, Text(IDS_UMTS)));
        check->CreateCheckBoxItem(p.GSM.UMTS == 1, OTI_CHECK_SHOWBOX);
        m_Items[UMTS] = check;
    }
    if (caps & CAP_PIN)
        AddEdit(PIN, group, Text(IDS_PIN), ProfileText(p.GSM.PIN), 99, OTI_EDIT_NUMBER | OTI_EDIT_PASSWORD);
    if (caps & CAP_PUK)
        AddEdit(PUK, group, L"PUK Code", ProfileText(p.GSM.PUK), 99, OTI_EDIT_NUMBER | OTI_EDIT_PASSWORD);
    AddEdit(APN, group, Text(IDS_APN), ProfileText(p.GSM.APN), 49);
    AddEdit(GSM_USER, group, Text(IDS_USER_GSM), ProfileText(p.GSM.Username), 99);
    AddEdit(GSM_PASSWORD, group, Text(IDS_PASSWORD_GSM), ProfileText(p.GSM.Password), 99, OTI_EDIT_PASSWORD);
}

// Fills the mode list and also makes the profile agree with it, so despite its name it can change
// stored data. The MODE row must already exist.
void CPageGPSCfgMod::FillModeList()
{
    auto* list = static_cast<COptionTreeItemComboBox*>(m_Items[MODE]);
    structProfileG2& p = *m_pConfig->GetActiveProfile();
    const int link = p.Correction.Mode;
    // Points at the mode field of the present link, the same choice that CurrentMode makes for
    // reading. It is null for other links, whose list stays empty.
    int* field = link == LINK_MODEM ? &p.Mobile.Mode
                 : link == LINK_INTERNET ? &p.Internet.Mode
                 : link == LINK_WIFI ? &p.WiFi.Mode
                                     : nullptr;
    const std::vector<int> offered = OfferedModes(link, *m_pConfig->GetActiveModel(), p.Mode);
    for (int code : offered)
        AddEntry(list, ModeLabel(code), code);
    if (!field)
        return;
    auto lock = m_pConfig->LockActive();
    // With nothing to offer the mode becomes -1, which matches no condition in ApplyVisibility, so
    // the mode's rows stay hidden. Otherwise a mode that is no longer offered is replaced: a
    // stored 16 in a rover profile that is offered 8, 4 and 2 becomes 8.
    if (offered.empty()) {
        *field = -1;
    } else if (list->SelectByData(*field) < 0) {
        list->SetCurSel(0);
        *field = offered.front();
    }
}

// Creates the rows of all operating modes together, whatever mode is stored, and leaves the choice
// to ApplyVisibility. Text typed for one mode thus survives a switch to another and back. Rows
// tied to a capability bit or to the profile kind are still left out when they do not apply.
void CPageGPSCfgMod::BuildSecondGroup()
{
    const structProfileG2& p = *m_pConfig->GetActiveProfile();
    const GNSSModelRecord& model = *m_pConfig->GetActiveModel();
    const int caps = model.MobileCaps;
    const bool reference = p.Mode == kKindReference;
    COptionTreeItem* group = m_Tree.InsertItem(new COptionTreeItem, nullptr, Text(IDS_SECOND_GROUP));
    m_Items[SECOND_GROUP] = group;

    AddList(MODE, group, Text(IDS_MODE));
    // Needs the slot that AddList has just filled.
    FillModeList();

    COptionTreeItemComboBox* network = AddList(NETWORK_TYPE, group, Text(IDS_NETWORK_TYPE));
    AddEntry(network, Text(IDS_NETWORK_NONE), 0);
    AddEntry(network, Text(IDS_NETWORK_1), 1);
    AddEntry(network, L"i-MAX", 2);
    AddEntry(network, L"MAX", 3);
    AddEntry(network, L"VRS", 4);
    AddEntry(network, L"FKP", 5);
    // The list data is the value kept in Correction.Network, so entries may be reordered but not
    // renumbered.
    network->SelectByData(p.Correction.Network);

    AddEdit(PPP_ADDRESS, group, Text(IDS_ADDRESS), ProfileText(p.PPP.IPAddress), 199)->SetReadOnly(reference);
    AddPortEdit(PPP_PORT, group, p.PPP.Port);
    if (p.Mode == kKindRover)
        AddEdit(DIAL_NUMBER, group, Text(IDS_DIAL_NUMBER), ProfileText(p.Mobile.DialNumber), 29);
    if (caps & CAP_DIAL_RETRY) {
        COptionTreeItemComboBox* list = AddList(DIAL_RETRY, group, Text(IDS_DIAL_RETRY));
        for (int n = 1; n <= 5; ++n) {
            CString text;
            text.Format(L"%d", n);
            AddEntry(list, text, n);
        }
        list->SelectByData(p.Mobile.DialRetry);
    }
    if (caps & CAP_PROTOCOL) {
        COptionTreeItemComboBox* list = AddList(PROTOCOL, group, Text(IDS_PROTOCOL));
        AddEntry(list, L"Analog", 0);
        AddEntry(list, L"ISDN v.110", 1);
        if (model.ModelId != kModelTwoProtocols)
            AddEntry(list, L"ISDN v.120", 2);
        list->SelectByData(p.GSM.Protocol);
    }
    if (caps & CAP_DATA_RATE) {
        COptionTreeItemComboBox* list = AddList(DATA_RATE, group, Text(IDS_DATA_RATE));
        // The numbers are stored codes, not rates: 9600 is kept as 7 and 14400 as 17.
        AddEntry(list, L"Autobauding", 0);
        AddEntry(list, L"2400", 5);
        AddEntry(list, L"4800", 6);
        AddEntry(list, L"9600", 7);
        if (model.ModelId == kModelTwoProtocols) {
            AddEntry(list, L"14400", 17);
        } else {
            AddEntry(list, L"19200", 8);
            AddEntry(list, L"38400", 9);
            AddEntry(list, L"48000", 10);
            AddEntry(list, L"56000", 11);
        }
        list->SelectByData(p.GSM.DataRate);
    }
    if (caps & CAP_ELEMENT) {
        COptionTreeItemComboBox* list = AddList(ELEMENT, group, Text(IDS_ELEMENT));
        AddEntry(list, Text(IDS_ELEMENT_0), 0);
        AddEntry(list, Text(IDS_ELEMENT_1), 1);
        list->SelectByData(p.GSM.Element);
    }

    // The detail rows are children of the button row. Hiding the parent hides them too, and
    // OnStaticTapped recognizes them by that parent. They start empty and get their text from
    // RewriteServerRows.
    COptionTreeItem* net = AddStatic(NET_SETTINGS, group, L"Network Settings", L"Press to Modify", true);
    AddStatic(NET_DESCRIPTION, net, L"Description", CString());
    AddStatic(NET_ADDRESS, net, Text(IDS_ADDRESS), CString());
    AddStatic(NET_PORT_TEXT, net, Text(IDS_PORT), CString());
    AddStatic(NET_NMEA, net, Text(IDS_SEND_NMEA), CString());
    AddStatic(NET_USER, net, Text(IDS_USER), CString());
    AddStatic(NET_PASSWORD, net, Text(IDS_PASSWORD), CString());
    AddPortEdit(NET_PORT, group, p.Network.Port);
    // This edit and MOUNT_POINT_2 hold the same profile field. They are shown in different modes,
    // 8 here and 16 or 512 there, and StoreItems takes the text of the visible one.
    AddEdit(MOUNT_POINT_1, group, Text(IDS_MOUNT_POINT), ProfileText(p.NTRIP.CasterMountpoint), 99);

    COptionTreeItem* ntrip =
        AddStatic(NTRIP_SETTINGS, group, Text(IDS_NTRIP_SETTINGS), Text(IDS_PRESS_TO_CHOOSE), true);
    AddStatic(NTRIP_DESCRIPTION, ntrip, Text(IDS_DESCRIPTION), CString());
    AddStatic(NTRIP_ADDRESS_TEXT, ntrip, Text(IDS_ADDRESS), CString());
    AddStatic(NTRIP_PORT_TEXT, ntrip, Text(IDS_PORT), CString());
    AddStatic(NTRIP_USER_TEXT, ntrip, Text(IDS_USER), CString());
    AddStatic(NTRIP_PASSWORD_TEXT, ntrip, Text(IDS_PASSWORD), CString());
    AddEdit(NTRIP_ADDRESS, group, Text(IDS_ADDRESS), ProfileText(p.NTRIP.IPAddress), 199);
    AddPortEdit(NTRIP_PORT, group, p.NTRIP.Port);
    AddEdit(MOUNT_POINT_2, group, Text(IDS_MOUNT_POINT), ProfileText(p.NTRIP.CasterMountpoint), 99);
    AddEdit(NTRIP_USER, group, Text(IDS_USER), ProfileText(p.NTRIP.Username), 99);
    AddEdit(NTRIP_PASSWORD, group, Text(IDS_PASSWORD), ProfileText(p.NTRIP.Password), 99, OTI_EDIT_PASSWORD);

    AddEdit(NETSERVER_ADDRESS, group, Text(IDS_ADDRESS), ProfileText(p.NetServer.IPAddress), 199);
    AddPortEdit(NETSERVER_PORT, group, p.NetServer.Port);
    AddEdit(NETSERVER_BASE_ID, group, Text(IDS_BASE_ID), ProfileText(p.NetServer.BaseID), 99);

    COptionTreeItem* rtk = AddStatic(RTK_SETTINGS, group, L"intRTK Settings", Text(IDS_PRESS_TO_CHOOSE), true);
    AddStatic(RTK_DESCRIPTION, rtk, Text(IDS_DESCRIPTION), CString());
    AddStatic(RTK_ADDRESS, rtk, Text(IDS_ADDRESS), CString());
    AddStatic(RTK_PORT, rtk, Text(IDS_PORT), CString());
    AddStatic(RTK_USER_ID, rtk, L"User ID", CString());
    AddStatic(RTK_STATION_ID, rtk, L"Station ID", CString());

    COptionTreeItemComboBox* provider = AddList(DDNS_PROVIDER, group, Text(IDS_DDNS_PROVIDER));
    AddEntry(provider, Text(IDS_DDNS_SERVICE_1), 1);
    AddEntry(provider, Text(IDS_DDNS_SERVICE_2), 2);
    provider->SelectByData(p.DynamicDNS.Provider);
    AddEdit(DDNS_HOST, group, Text(IDS_DDNS_HOST), ProfileText(p.DynamicDNS.HostName), 199);
    AddPortEdit(DDNS_PORT, group, p.DynamicDNS.Port);
    AddEdit(DDNS_USER, group, Text(IDS_USER), ProfileText(p.DynamicDNS.Username), 99);
    AddEdit(DDNS_PASSWORD, group, Text(IDS_PASSWORD), ProfileText(p.DynamicDNS.Password), 99, OTI_EDIT_PASSWORD);
    if (caps & CAP_CONNECTIONS) {
        COptionTreeItemComboBox* list = AddList(DDNS_CONNECTIONS, group, Text(IDS_DDNS_CONNECTIONS));
        for (int n = 1; n <= 10; ++n) {
            CString text;
            text.Format(L"%d", n);
            AddEntry(list, text, n);
        }
        list->SelectByData(p.DynamicDNS.ConnectionsMax);
    }
    // Comes last because it fills the detail rows created above; rows that do not exist yet would
    // be passed over.
    RewriteServerRows();
}

// Copies the server and Wi-Fi fields from the profile into their rows. It runs at the end of a
// build and again after a picker, since the pickers write to the profile and not to the tree.
void CPageGPSCfgMod::RewriteServerRows()
{
    const structProfileG2& p = *m_pConfig->GetActiveProfile();
    auto set = [this](Item id, const CString& text) {
        // Casting a null slot gives null, so rows missing for this link are skipped. The cast does
        // not check the type: ids passed to this helper must come from AddStatic, and those passed
        // to the edit helper below from AddEdit or AddPortEdit.
        if (auto* item = static_cast<COptionTreeItemStatic*>(m_Items[id]))
            item->SetStaticText(text);
    };
    set(NET_DESCRIPTION, ProfileText(p.Network.Description));
    set(NET_ADDRESS, ProfileText(p.Network.IPAddress));
    set(NET_PORT_TEXT, PortText(p.Network.Port));
    set(NET_NMEA, Text(p.Network.NMEA ? IDS_YES : IDS_NO));
    set(NET_USER, ProfileText(p.Network.Username));
    set(NET_PASSWORD, Secret(p.Network.Password));
    set(NTRIP_DESCRIPTION, ProfileText(p.NTRIP.Description));
    set(NTRIP_ADDRESS_TEXT, ProfileText(p.NTRIP.IPAddress));
    set(NTRIP_PORT_TEXT, PortText(p.NTRIP.Port));
    set(NTRIP_USER_TEXT, ProfileText(p.NTRIP.Username));
    set(NTRIP_PASSWORD_TEXT, Secret(p.NTRIP.Password));
    set(RTK_DESCRIPTION, ProfileText(p.intRTK.Description));
    set(RTK_ADDRESS, ProfileText(p.intRTK.IPAddress));
    set(RTK_PORT, PortText(p.intRTK.Port));
    set(RTK_USER_ID, ProfileText(p.intRTK.UserID));
    set(RTK_STATION_ID, ProfileText(p.intRTK.StationID));
    set(WIFI_SSID, ProfileText(p.WiFi.SSID));
    set(WIFI_PASSWORD, Secret(p.WiFi.Password));
    // The edits of the same fields follow a server picked from the list.
    auto edit = [this](Item id, const CString& text) {
        if (auto* item = static_cast<COptionTreeItemEdit*>(m_Items[id]))
            item->SetWindowText(text);
    };
    // StoreItems reads these edits on closing. If they kept their old text, a visible one would
    // overwrite the server that was just picked.
    edit(NET_PORT, PortText(p.Network.Port));
    edit(MOUNT_POINT_1, ProfileText(p.NTRIP.CasterMountpoint));
    edit(MOUNT_POINT_2, ProfileText(p.NTRIP.CasterMountpoint));
    edit(NTRIP_ADDRESS, ProfileText(p.NTRIP.IPAddress));
    edit(NTRIP_PORT, PortText(p.NTRIP.Port));
    edit(NTRIP_USER, ProfileText(p.NTRIP.Username));
    edit(NTRIP_PASSWORD, ProfileText(p.NTRIP.Password));
}

// ---- Visibility --------------------------------------------------------------------------

bool CPageGPSCfgMod::IsShown(Item id) const
{
    // Walks from the row up to its group, because hiding a parent leaves the child's own flag
    // unchanged. A null slot skips the loop and returns false below.
    for (const COptionTreeItem* item = m_Items[id]; item; item = item->GetParentItem())
        if (item->IsHidden())
            return false;
    return m_Items[id] != nullptr;
}

// Sets the hidden flag of each conditional row from the link, the stored mode, the model and the
// profile kind. It creates and deletes nothing, so it can run after every change.
void CPageGPSCfgMod::ApplyVisibility()
{
    if (!m_pConfig)
        return;
    const structProfileG2& p = *m_pConfig->GetActiveProfile();
    const GNSSModelRecord& model = *m_pConfig->GetActiveModel();
    const int link = Link();
    const int m = CurrentMode();
    const bool modem = link == LINK_MODEM;
    const bool wifi = link == LINK_WIFI;
    const bool dataLink = modem || link == LINK_INTERNET;
    const bool reference = p.Mode == kKindReference;
    auto show = [this](Item id, bool on) {
        // Rows that this model or profile kind does not have are passed over, so the conditions
        // below need not repeat the capability tests.
        if (m_Items[id])
            m_Items[id]->SetHidden(on ? FALSE : TRUE);
    };
    auto showAll = [&](std::initializer_list<Item> ids, bool on) {
        for (Item id : ids)
            show(id, on);
    };

    // The SIM settings follow the receiver's chosen modem device.
    bool sim = true;
    // Models without a receiver device list always show the SIM rows they have. For the others, a
    // missing driver or a missing selection hides them, just as a device that does not use the SIM
    // settings does.
    if (ListsReceiverModems(model.ModelId)) {
        G2Base* driver = Driver();
        const G2DataMobileDeviceConfig* device = driver ? driver->GetMobileConfig().m_Devices.GetSelected() : nullptr;
        sim = device && DeviceUsesSim(*device);
    }
    showAll({BAND, UMTS, PIN, PUK, APN, GSM_USER, GSM_PASSWORD}, sim);

    const std::uint32_t id = model.ModelId;
    const bool networkModels =
        (id & 0xFFFF0000u) == 0x100000u || id == 0x80010002u || id == 0x80010008u || id == 0x80010020u;
    show(NETWORK_TYPE, dataLink && (m == 4 || m == 8) && networkModels);
    show(PPP_ADDRESS, modem && m == 32 && !reference);
    show(PPP_PORT, modem && m == 32);
    showAll({DIAL_NUMBER, DIAL_RETRY, PROTOCOL, DATA_RATE, ELEMENT}, dataLink && m == 2);
    show(NET_SETTINGS, dataLink && m == 4);
    show(NET_PORT, modem && m == 128);
    show(NTRIP_SETTINGS, (dataLink || wifi) && m == 8);
    // The mount point is typed in mode 8 only when the model's menu field for this link is 0. On
    // the internet link this row stays hidden.
    show(MOUNT_POINT_1,
         m == 8 && ((modem && model.MobileMountPointMenu == 0) || (wifi && model.WiFiMountPointMenu == 0)));
    // Modes 16 and 512 take the full caster target: address, port, mount point and password, with
    // the user name added for 512. Mode 8192 on a modem link shares just the address and port
    // rows.
    const bool casterTarget = dataLink && (m == 16 || m == 512);
    showAll({NTRIP_ADDRESS, NTRIP_PORT}, casterTarget || (modem && m == 8192));
    showAll({MOUNT_POINT_2, NTRIP_PASSWORD}, casterTarget);
    show(NTRIP_USER, dataLink && m == 512);
    showAll({NETSERVER_ADDRESS, NETSERVER_PORT}, modem && (m == 64 || m == 1024 || m == 2048));
    // Mode 1024 asks a rover alone for the id. In mode 2048 both kinds see it, but a reference
    // cannot edit it.
    show(NETSERVER_BASE_ID, modem && (m == 64 || m == 2048 || (m == 1024 && p.Mode == kKindRover)));
    if (m_Items[NETSERVER_BASE_ID])
        m_Items[NETSERVER_BASE_ID]->SetReadOnly(m == 2048 && reference);
    show(RTK_SETTINGS, modem && m == 4096);
    showAll({DDNS_PROVIDER, DDNS_HOST, DDNS_PORT, DDNS_USER, DDNS_PASSWORD, DDNS_CONNECTIONS}, modem && m == 256);
    // During a build the tree is hidden and BuildTree posts the update itself once all rows are
    // ready.
    if (!m_Building && m_Tree.GetSafeHwnd()) {
        m_Tree.UpdateScrollBars();
        PostOptionTreeUpdate(&m_Tree);
    }
}

// ---- Changes -------------------------------------------------------------------------------

void CPageGPSCfgMod::OnListChanged(COptionTreeItem* item)
{
    if (m_Building || !item || !m_pConfig)
        return;
    structProfileG2& p = *m_pConfig->GetActiveProfile();
    if (item == m_Items[MODE]) {
        const long code = SelectedData(item);
        // With nothing selected the stored mode is kept.
        if (code >= 0) {
            auto lock = m_pConfig->LockActive();
            // Wi-Fi needs no branch: its list has at most the one mode 8, which FillModeList has
            // already stored.
            if (Link() == LINK_MODEM)
                p.Mobile.Mode = static_cast<int>(code);
            else if (Link() == LINK_INTERNET)
                p.Internet.Mode = static_cast<int>(code);
        }
        // Runs after the block that holds the lock has ended, and after the write, because it
        // reads the new mode back from the profile.
        ApplyVisibility();
    } else if (item == m_Items[MODEM_DEVICE]) {
        const long data = SelectedData(item);
        if (data >= 0) {
            if (ListsReceiverModems(m_pConfig->GetActiveModel()->ModelId)) {
                if (G2Base* driver = Driver())
                    driver->GetMobileConfig().SelectDeviceByIndex(static_cast<int>(data));
            } else {
                auto lock = m_pConfig->LockActive();
                p.Mobile.ModelSubType = static_cast<int>(data);
            }
        }
        ApplyVisibility();
    }
}

void CPageGPSCfgMod::ChooseNetworkServer()
{
    int kind = CGPSDlgCorrectionServers::KIND_NETWORK;
    CGPSDlgCorrectionServers dialog;
    dialog.SetServerList(Servers());
    const G2CorrectionServer* server = dialog.Run(&kind);
    // No server was picked, so the profile keeps its present one. The lock is taken after this
    // point and is not held while the user browses the list.
    if (!server)
        return;
    auto lock = m_pConfig->LockActive();
    structProfileG2& p = *m_pConfig->GetActiveProfile();
    SetProfileText(p.Network.Description, server->m_Description);
    SetProfileText(p.Network.IPAddress, server->m_Address);
    p.Network.Port = server->m_Port;
    SetProfileText(p.Network.Username, server->m_UserName);
    SetProfileText(p.Network.Password, server->m_Password);
    p.Network.NMEA = server->m_SendGGA;
}

void CPageGPSCfgMod::ChooseNtripCaster()
{
    int kind = CGPSDlgCorrectionServers::KIND_NTRIP;
    CGPSDlgCorrectionServers dialog;
    dialog.SetServerList(Servers());
    const G2CorrectionServer* server = dialog.Run(&kind);
    if (!server)
        return;
    auto lock = m_pConfig->LockActive();
    structProfileG2& p = *m_pConfig->GetActiveProfile();
    // The mount point belongs to the caster: another caster clears it.
    if (server->m_Address != ProfileText(p.NTRIP.IPAddress) || server->m_Port != p.NTRIP.Port)
        SetProfileText(p.NTRIP.CasterMountpoint, "");
    // The comparison above needs the old address and port, so they are replaced only now. Picking
    // the same caster again keeps the mount point, while the same address with port 2102 instead
    // of 2101 clears it.
    SetProfileText(p.NTRIP.Description, server->m_Description);
    SetProfileText(p.NTRIP.IPAddress, server->m_Address);
    p.NTRIP.Port = server->m_Port;
    SetProfileText(p.NTRIP.Username, server->m_UserName);
    SetProfileText(p.NTRIP.Password, server->m_Password);
}

void CPageGPSCfgMod::ChooseRtkServer()
{
    int kind = CGPSDlgCorrectionServers::KIND_RTK;
    CGPSDlgCorrectionServers dialog;
    dialog.SetServerList(Servers());
    const G2CorrectionServer* server = dialog.Run(&kind);
    if (!server)
        return;
    auto lock = m_pConfig->LockActive();
    structProfileG2& p = *m_pConfig->GetActiveProfile();
    SetProfileText(p.intRTK.Description, server->m_Description);
    SetProfileText(p.intRTK.IPAddress, server->m_Address);
    p.intRTK.Port = server->m_Port;
    // This kind of server is identified by a user id and a station id, where the other two kinds
    // take a user name and password.
    SetProfileText(p.intRTK.UserID, server->m_UserId);
    SetProfileText(p.intRTK.StationID, server->m_StationId);
}

// Each pass of the loop scans, lists the networks and handles one answer. The profile changes only
// at the end, when a network has been picked and its password prompt confirmed.
void CPageGPSCfgMod::SearchWiFi()
{
    G2Base* driver = Driver();
    for (;;) {
        int found = 0;
        {
            CWaitCursor wait;
            // Without a driver the scan counts as failed. The test for 1 below therefore also
            // guarantees that driver is not null when its network list is read.
            found = driver ? driver->SetWiFi() : 0;
        }
        if (found != 1) {
            CPrompt prompt(Text(IDS_WIFI_FAILED_TITLE), this, kPromptSound, 0);
            prompt.ShowSingleButton(Text(IDS_WIFI_FAILED), CString(), nullptr, kIconOk, kIconOkDisabled);
            return;
        }
        const G2DataWiFiList& networks = driver->GetWiFiList();
        CMenu1Dlg menu(this);
        menu.SetTitle(Text(IDS_WIFI_LIST_TITLE));
        menu.SetButtonMode(3);
        menu.SetOkButton(Text(IDS_SEARCH_AGAIN));
        // The action is the index of the network, which is used further down to look up its name.
        for (int i = 0; i < networks.GetCount(); ++i)
            menu.AddItem(networks.GetNameAt(i), i, 0, 0, 1);
        // The menu's OK button carries the "search again" label, so RESULT_OK starts another scan
        // and RESULT_PICKED is the actual choice.
        const int result = menu.ShowMenu(1);
        if (result == CMenu1Dlg::RESULT_OK)
            continue;   // search again
        if (result != CMenu1Dlg::RESULT_PICKED)
            return;
        const int picked = menu.GetSelectedAction();
        // Keeps an index outside the list from reaching GetNameAt.
        if (picked < 0 || picked >= networks.GetCount())
            return;
        const CString name = networks.GetNameAt(picked);
        CString question;
        question.Format(CString(CLoadStr(IDS_WIFI_PASSWORD_ASK)), name.GetString());
        CPrompt prompt(Text(IDS_WIFI_PASSWORD_TITLE), this, kPromptSound, 0);
        // Leaving the prompt discards the picked network too, so a new SSID is never stored beside
        // the password of the previous one.
        if (prompt.AskSecret(question, 99) != 1)
            return;
        auto lock = m_pConfig->LockActive();
        structProfileG2& p = *m_pConfig->GetActiveProfile();
        SetProfileText(p.WiFi.SSID, name);
        SetProfileText(p.WiFi.Password, prompt.GetInputText());
        return;
    }
}

// Button rows open their picker, while read-only rows explain with a message where their values
// come from. Any other static row is ignored without a refresh.
void CPageGPSCfgMod::OnStaticTapped(COptionTreeItem* item)
{
    if (!item || !m_pConfig)
        return;
    // The slot is tested first because a top-level item may have no parent, and that null would
    // otherwise equal the null slot of a missing row.
    auto childOf = [this, item](Item parent) { return m_Items[parent] && item->GetParentItem() == m_Items[parent]; };
    auto message = [this](UINT text) {
        CPrompt prompt(GetTitle(), this, kPromptSound, 0);
        prompt.ShowSingleButton(Text(text), CString(), nullptr, kIconOk, kIconOkDisabled);
    };
    bool save = true;
    if (item == m_Items[NET_SETTINGS]) {
        ChooseNetworkServer();
    } else if (item == m_Items[NTRIP_SETTINGS]) {
        ChooseNtripCaster();
    } else if (item == m_Items[RTK_SETTINGS]) {
        ChooseRtkServer();
    } else if (item == m_Items[WIFI_SEARCH]) {
        SearchWiFi();
    } else {
        save = false;
        if (childOf(NET_SETTINGS))
            message(IDS_NETWORK_CHILD);
        else if (childOf(NTRIP_SETTINGS))
            message(IDS_NTRIP_CHILD);
        else if (childOf(RTK_SETTINGS))
            message(IDS_RTK_CHILD);
        else if (item == m_Items[WIFI_SSID] || item == m_Items[WIFI_PASSWORD])
            message(IDS_WIFI_READ_ONLY);
        else
            return;
    }
    // The pickers changed only the profile in memory, so the rows are brought up to date and the
    // settings saved here, without waiting for the page to close.
    if (save) {
        RewriteServerRows();
        GnssServices::Get().SaveSettings();
    }
    PostOptionTreeUpdate(&m_Tree);
}

BOOL CPageGPSCfgMod::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // The pointer is read as a tree notification only after the control id has been checked, since
    // other controls send different structures.
    const auto* note = reinterpret_cast<const NMOPTIONTREE*>(lParam);
    if (note && static_cast<int>(wParam) == IDC_TREE) {
        // Commits in other rows are not handled here; StoreItems reads those rows on closing. A
        // commit goes on to the base class, while a tap on a static row is consumed.
        if (note->hdr.code == OTN_ITEMCOMMITTED && note->otiItem
            && (note->otiItem == m_Items[MODE] || note->otiItem == m_Items[MODEM_DEVICE])) {
            OnListChanged(note->otiItem);
        } else if (note->hdr.code == OTN_ITEMTAPPED && note->otiItem
                   && note->otiItem->GetItemType() == OTIT_STATIC) {
            OnStaticTapped(note->otiItem);
            if (pResult)
                *pResult = 0;
            return TRUE;
        }
    }
    return CKWDialog::OnNotify(wParam, lParam, pResult);
}

// ---- Closing -------------------------------------------------------------------------------

COptionTreeItemEdit* CPageGPSCfgMod::FindOversizedPort() const
{
    // Returns the first visible port edit whose text ReadPort refuses, or null. Hidden edits are
    // left out because the user could not see or correct them.
    for (Item id : {PPP_PORT, NET_PORT, NTRIP_PORT, NETSERVER_PORT, DDNS_PORT}) {
        auto* edit = static_cast<COptionTreeItemEdit*>(m_Items[id]);
        std::uint16_t port = 0;
        if (edit && IsShown(id) && !ReadPort(edit->GetEditText(), port))
            return edit;
    }
    return nullptr;
}

// Copies the rows into the profile. Missing rows and lists without a selection leave their fields
// as they were. StoreAndValidate calls it after the port check, so the visible ports are known to
// fit.
void CPageGPSCfgMod::StoreItems()
{
    structProfileG2& p = *m_pConfig->GetActiveProfile();
    auto lock = m_pConfig->LockActive();
    auto list = [this](Item id, int& field) {
        const long data = m_Items[id] ? SelectedData(m_Items[id]) : -1;
        if (data >= 0)
            field = static_cast<int>(data);
    };
    auto check = [this](Item id, int& field) {
        if (auto* item = dynamic_cast<COptionTreeItemCheckBox*>(m_Items[id]))
            field = item->GetCheck() ? 1 : 0;
    };
    // Does not test the slot itself; both helpers below check it before they call this.
    auto editText = [this](Item id) { return static_cast<COptionTreeItemEdit*>(m_Items[id])->GetEditText(); };
    // With onlyShown, the text of a hidden row is not stored. This is needed for the mount point,
    // whose two edits feed one field: in mode 16 the user types into MOUNT_POINT_2, and the old
    // text in the hidden MOUNT_POINT_1 must not win.
    auto text = [&](Item id, auto& field, bool onlyShown = false) {
        if (m_Items[id] && (!onlyShown || IsShown(id)))
            SetProfileText(field, editText(id));
    };
    auto port = [&](Item id, std::uint16_t& field, bool onlyShown = false) {
        std::uint16_t value = 0;
        // A hidden port beyond 16 bits keeps the stored one.
        if (m_Items[id] && (!onlyShown || IsShown(id)) && ReadPort(editText(id), value))
            field = value;
    };

    if (Link() == LINK_MODEM)
        list(MODE, p.Mobile.Mode);
    else if (Link() == LINK_INTERNET)
        list(MODE, p.Internet.Mode);
    // Makes the same distinction as OnListChanged: a device index goes to the driver, any other
    // data to the profile.
    if (m_Items[MODEM_DEVICE]) {
        const long data = SelectedData(m_Items[MODEM_DEVICE]);
        if (data >= 0 && ListsReceiverModems(m_pConfig->GetActiveModel()->ModelId)) {
            if (G2Base* driver = Driver())
                driver->GetMobileConfig().SelectDeviceByIndex(static_cast<int>(data));
        } else if (data >= 0) {
            p.Mobile.ModelSubType = static_cast<int>(data);
        }
    }
    list(DATA_PORT, p.Internet.DataPort);
    check(ANTENNA_EXT, p.Mobile.AntennaExt);
    list(BAND, p.GSM.Band);
    check(UMTS, p.GSM.UMTS);
    text(PIN, p.GSM.PIN);
    text(PUK, p.GSM.PUK);
    text(APN, p.GSM.APN);
    text(GSM_USER, p.GSM.Username);
    text(GSM_PASSWORD, p.GSM.Password);
    list(NETWORK_TYPE, p.Correction.Network);
    text(PPP_ADDRESS, p.PPP.IPAddress);
    port(PPP_PORT, p.PPP.Port);
    text(DIAL_NUMBER, p.Mobile.DialNumber);
    list(DIAL_RETRY, p.Mobile.DialRetry);
    list(PROTOCOL, p.GSM.Protocol);
    list(DATA_RATE, p.GSM.DataRate);
    list(ELEMENT, p.GSM.Element);
    // From here to NTRIP_PASSWORD only visible rows are stored, because a server picker can set
    // these fields as well. The rows without the flag are the one place on this page where their
    // field is edited, so they are stored even when hidden.
    port(NET_PORT, p.Network.Port, true);
    text(MOUNT_POINT_1, p.NTRIP.CasterMountpoint, true);
    text(NTRIP_ADDRESS, p.NTRIP.IPAddress, true);
    port(NTRIP_PORT, p.NTRIP.Port, true);
    text(MOUNT_POINT_2, p.NTRIP.CasterMountpoint, true);
    text(NTRIP_USER, p.NTRIP.Username, true);
    text(NTRIP_PASSWORD, p.NTRIP.Password, true);
    text(NETSERVER_ADDRESS, p.NetServer.IPAddress);
    port(NETSERVER_PORT, p.NetServer.Port);
    text(NETSERVER_BASE_ID, p.NetServer.BaseID);
    list(DDNS_PROVIDER, p.DynamicDNS.Provider);
    text(DDNS_HOST, p.DynamicDNS.HostName);
    port(DDNS_PORT, p.DynamicDNS.Port);
    text(DDNS_USER, p.DynamicDNS.Username);
    text(DDNS_PASSWORD, p.DynamicDNS.Password);
    list(DDNS_CONNECTIONS, p.DynamicDNS.ConnectionsMax);
}

void CPageGPSCfgMod::SelectItem(COptionTreeItem* item)
{
    // Null is allowed: StoreAndValidate passes it when no single row is to be marked.
    if (!item)
        return;
    // The old selection is cleared first so that the row in question is the only one marked.
    m_Tree.SetItemsSelected(nullptr, FALSE);
    m_Tree.EnsureVisible(item);
    item->Select(TRUE);
    m_Tree.SetFocusedItem(item);
    m_Tree.Invalidate();
}

// Returns true when the page may close. The port check comes before anything is stored; the later
// checks work on the values that StoreItems has put into the profile.
bool CPageGPSCfgMod::StoreAndValidate()
{
    if (!m_pConfig)
        return true;
    // A port beyond 16 bits would wrap into another port: refused.
    if (COptionTreeItemEdit* oversized = FindOversizedPort()) {
        CPrompt prompt(GetTitle(), this, kPromptSound, 0);
        prompt.ShowSingleButton(Text(IDS_PORT_RANGE), CString(), nullptr, kIconOk, kIconOkDisabled);
        SelectItem(oversized);
        return false;
    }
    StoreItems();
    const structProfileG2& p = *m_pConfig->GetActiveProfile();
    // The address and base id checks apply to the modem link; other links go straight to saving.
    if (Link() == LINK_MODEM) {
        const int m = p.Mobile.Mode;
        UINT failure = 0;
        COptionTreeItem* culprit = nullptr;
        // Models without CAP_HOST_NAMES are expected to get an IP address in these modes. An empty
        // address passes, while a host name raises the question.
        if ((m == 4 || m == 8 || m == 16 || m == 32 || m == 512)
            && !(m_pConfig->GetActiveModel()->MobileCaps & CAP_HOST_NAMES)) {
            // Mode 4 uses the network server, 32 the PPP address, and the remaining modes 8, 16
            // and 512 share the caster's address.
            const char* address = m == 4 ? p.Network.IPAddress : m == 32 ? p.PPP.IPAddress : p.NTRIP.IPAddress;
            if (*address && !G2Internet::IsIpAddress(address)) {
                failure = IDS_BAD_ADDRESS;
                culprit = m == 4 ? m_Items[NET_SETTINGS] : m == 32 ? m_Items[PPP_ADDRESS] : nullptr;
            }
        } else if (m == 64 && !(p.NetServer.BaseID[0] >= '0' && p.NetServer.BaseID[0] <= '9')) {
            // Mode 64 requires an id that begins with a digit: "12A" passes, "A12" and an empty id
            // do not.
            failure = IDS_BAD_BASE_ID;
            culprit = m_Items[NETSERVER_BASE_ID];
        }
        if (failure) {
            CPrompt prompt(GetTitle(), this, kPromptSound, 0);
            // Answer 1 returns to the page without saving the settings, though the entered values
            // are already in the profile. Any other answer accepts the value and goes on to save.
            if (prompt.AskTwoChoices(Text(failure) + L"\n\n" + Text(IDS_ACCEPT_ANYWAY), 1, CString()) == 1) {
                SelectItem(culprit);
                return false;
            }
        }
    }
    GnssServices::Get().SaveSettings();
    return true;
}

void CPageGPSCfgMod::OnCancel()
{
    // The bottom button (and the keypad's cancel) stores and closes with OK.
    if (StoreAndValidate())
        CKWDialog::OnOK();
}

void CPageGPSCfgMod::OnOK()
{
    CKWDialog::OnOK();
}
