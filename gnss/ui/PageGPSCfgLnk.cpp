/*
 * Shows the correction link settings of the active profile as an option tree and starts or stops
 * that link on the receiver. FillItems is the centre: it rebuilds the lists from the profile and
 * the receiver model, has UpdateVisibility hide what does not apply and sets the first button's
 * role. Notifications from the tree reach OnItemChanged or OnItemClicked, which write to the
 * profile and come back to FillItems. m_Filling and m_Filled keep those fills from looking like
 * user edits or stopping a link. OnOK saves the profile and runs the link operation, or stops the
 * link, depending on m_ApplyRole.
 */
#include "PageGPSCfgLnk.h"

#include "App.h"
#include "BTDeviceCollection.h"
#include "BTDeviceListDlg.h"
#include "G2.h"
#include "G2Base.h"
#include "GPSConfig.h"
#include "GPSDlgLBand.h"
#include "GPSDlgNTRIP.h"
#include "GPSProfilePages.h"
#include "GnssServices.h"
#include "LoadStr.h"
#include "Menu1Dlg.h"
#include "OptionTreeItems.h"
#include "ProfilePageSupport.h"
#include "T2.h"
#include "VLBaseApp.h"

#include <algorithm>
#include <initializer_list>

namespace {

enum : UINT {
    IDS_LINK_GROUP = 16619,
    IDS_LINK_KIND = 16620,
    IDS_RECEIVER_PORT = 16621,
    IDS_CONFIGURE = 16652,
    IDS_PORT_GROUP = 16622,
    IDS_BAUD = 16623,
    IDS_DATA_BITS = 16624,
    IDS_PARITY = 16625,
    IDS_STOP_BITS = 16626,
    IDS_FLOW = 16627,
    IDS_CONTROLLER_PORT = 15215,
    IDS_CHOOSE_DEVICE = 16190,
    IDS_DEVICE = 16191,
    IDS_FORMAT_GROUP = 16628,
    IDS_FORMAT = 16629,
    IDS_RTCM_USE = 16630,
    IDS_STATION_ID = 16631,
    IDS_TRANSFORMATION_GROUP = 16135,
    IDS_ENABLE = 16632,
    IDS_USE_GEOID = 16633,
    IDS_USE_DATUM = 16634,
    IDS_USE_PROJECTION = 16635,
    IDS_LOGGING_GROUP = 16656,
    IDS_LOG_FILE = 26859,
    IDS_TAP_TO_CHOOSE = 16636,
    // This id and the flow one below each start a run of three consecutive texts: FillPortSettings
    // adds 0, 1 or 2 to them, so the resources have to keep that order.
    IDS_PARITY_NONE = 27171,
    IDS_FLOW_NONE = 27178,
    // Link kinds.
    IDS_KIND_WIFI = 16717,
    IDS_KIND_INTERNET = 27197,
    IDS_KIND_0x10 = 27161,
    IDS_KIND_BEAMS = 27166,
    IDS_KIND_0x80 = 27168,
    IDS_KIND_0x80000000 = 27167,
    IDS_KIND_NONE = 27163,
    IDS_KIND_CONTROLLER = 27181,
    IDS_KIND_SERIAL = 27174,
    IDS_KIND_SERVICE_0x40000 = 72800,
    IDS_KIND_SERVICE_0x20000 = 72801,
};
enum : int { kIconOk = 594, kIconOkDisabled = 628 };
constexpr DWORD kTreeOptions = 24;
constexpr int kTreeInset = 20;
// Values of the profile's Mode; UpdateVisibility compares the application's instrument type with
// them too.
constexpr int kKindRover = 4;
constexpr int kKindReference = 16;
constexpr int kLongestLogName = 79;   // the profile's field holds 80 bytes

// Correction link kinds.
enum : std::uint32_t {
    // Each kind is a single bit, so the model's LinkModes can hold several at once while a
    // profile's Correction.Mode holds one.
    LINK_NONE = 1, LINK_SERIAL = 2, LINK_RADIO = 4, LINK_MODEM = 8, LINK_0x10 = 0x10, LINK_BEAMS = 0x20,
    LINK_0x80 = 0x80, LINK_CONTROLLER = 0x100, LINK_INTERNET = 0x400, LINK_RTX = 0x2000, LINK_WIFI = 0x4000,
    LINK_ATLAS = 0x8000, LINK_0x20000 = 0x20000, LINK_0x40000 = 0x40000, LINK_0x80000000 = 0x80000000u,
};

CString Text(UINT id)
{
    return CString(CLoadStr(id));
}

// The link kind as the unsigned bit it is (0x80000000 is stored as a
// negative int).
std::uint32_t KindBits(int mode)
{
    return static_cast<std::uint32_t>(mode);
}

// A receiver port's bit in the model's port masks.
int PortBit(int index)
{
    // Port 0 gives 2, port 3 gives 16 and port 9 gives 1024. Anything outside 0 to 9, such as the
    // -1 stored when no port is offered, gives 1, a bit that belongs to no port.
    return index >= 0 && index <= 9 ? 2 << index : 1;
}

void AddEntry(COptionTreeItemComboBox* list, const CString& text, long data)
{
    const int index = list->AddString(text);
    // Going through 32 unsigned bits keeps a negative value from being sign-extended in a 64-bit
    // item: -1 is stored as 0xFFFFFFFF, and EntryValue turns it back into -1.
    list->SetItemData(index, static_cast<DWORD_PTR>(static_cast<std::uint32_t>(data)));
}

// The entry data as the 32-bit signed value the profile stores.
int EntryValue(const COptionTreeItemComboBox* list, int index)
{
    return static_cast<int>(static_cast<std::uint32_t>(list->GetItemData(index)));
}

int SelectedValue(const COptionTreeItemComboBox* list, int fallback)
{
    // The list may be null: OnItemChanged passes the result of a dynamic_cast, which is null for
    // check boxes and text items.
    const int index = list ? list->GetCurSel() : -1;
    return index < 0 ? fallback : EntryValue(list, index);
}

// Selects the entry whose data is the value; with fallback the first entry
// when none is.
void Select(COptionTreeItemComboBox* list, int value, bool fallback)
{
    // Cleared first, so that a value without an entry leaves the list with nothing selected when
    // no fallback is wanted.
    list->SetCurSel(-1);
    for (int i = 0; i < list->GetCount(); ++i)
        if (EntryValue(list, i) == value) {
            list->SetCurSel(i);
            return;
        }
    if (fallback && list->GetCount() > 0)
        list->SetCurSel(0);
}

// The label of a receiver radio model.
CString RadioLabel(int bit)
{
    // Several models share one text, so two entries of the list can read the same and differ only
    // in their data. Models without a case, such as 0x80000, get the general text at the end.
    switch (bit) {
    case 2: return Text(27276);
    case 0x2000000:
    case 0x200000: return Text(27200);
    case 0x4000: return Text(27281);
    case 4: return Text(27282);
    case 0x10000: return Text(27198);
    case 8:
    case 0x10:
    case 0x4000000:
    case 0x20:
    case 0x40:
    case 0x20000: return Text(27279);
    case 0x800:
    case 0x2000: return Text(27277);
    case 0x1000: return L"Tervane I";
    case 0x40000: return L"Tervane II";
    case 0x80: return Text(27274);
    case 0x100: return Text(27278);
    case 0x200: return Text(27280);
    default: return Text(35558);
    }
}

} // namespace

using gnsspage::ManagerOf;

CPageGPSCfgLnk::CPageGPSCfgLnk(CWnd* parent)
    : CKWDialog(gnsspage::TemplateFor(IDD, IDD_LANDSCAPE), parent)
{
}

CPageGPSCfgLnk::~CPageGPSCfgLnk() = default;

// ---- What the page offers ---------------------------------------------------------------

std::vector<CPageGPSCfgLnk::LinkEntry> CPageGPSCfgLnk::LinkEntries(const GNSSModelRecord& model, int profileMode,
                                                                   std::uint32_t profileModel)
{
    // Uses only its arguments, so the result depends on the model's masks and the profile's mode
    // and model. The order of the steps below is the order of the list, and as Select falls back
    // to the first entry, it also decides which kind is shown when the stored one is not offered.
    const bool rover = profileMode == kKindRover;
    const bool reference = profileMode == kKindReference;
    const std::uint32_t links = KindBits(model.LinkModes);
    std::vector<LinkEntry> entries;
    auto add = [&entries](const CString& label, long data) { entries.push_back({label, data}); };
    // For kinds a base is never offered: both the rover mode and the model's bit are needed.
    auto roverKind = [&](std::uint32_t kind, const CString& label) {
        if (rover && (links & kind))
            add(label, static_cast<long>(kind));
    };
    constexpr int kBaseModemModes = 2 | 0x10 | 0x40 | 0x80 | 0x200 | 0x400 | 0x800 | 0x1000 | 0x2000;
    // A rover needs only the model's modem bit. A base also needs one of the listed modes: a model
    // whose MobileModes is just 8 offers no modem to a base.
    if ((links & LINK_MODEM) && (rover || (reference && (model.MobileModes & kBaseModemModes)))) {
        for (const auto& [bit, text] : {std::pair{2, 27176u}, std::pair{4, 27175u}, std::pair{8, 27165u}})
            if (model.MobileModels & bit)
                add(Text(text), kModemEntry + bit);
    }
    if (links & LINK_RADIO) {
        // The sequence is the display order, not the numeric one; a new model's bit has to be
        // added here to be offered at all.
        static const int kRadios[] = {2,     0x2000000, 0x4000, 4,     0x200000, 0x10000, 8,      0x10,
                                      0x4000000, 0x20,  0x40,   0x20000, 0x800,  0x1000,  0x40000, 0x2000,
                                      0x80,  0x100,     0x200,  0x80000, 0x8000000, 0x1000000};
        for (int bit : kRadios)
            if (model.RadioModels & bit)
                add(RadioLabel(bit), kRadioEntry + bit);
    }
    roverKind(LINK_WIFI, Text(IDS_KIND_WIFI));
    if ((links & LINK_INTERNET) && (rover || (reference && (model.InternetModes & (0x10 | 0x200 | 0x80 | 0x40)))))
        add(Text(IDS_KIND_INTERNET), LINK_INTERNET);
    roverKind(LINK_0x10, Text(IDS_KIND_0x10));
    if (profileModel != 0x800008)
        roverKind(LINK_BEAMS, Text(IDS_KIND_BEAMS));
    roverKind(LINK_ATLAS, L"Atlas");
    roverKind(LINK_0x40000, Text(IDS_KIND_SERVICE_0x40000));
    roverKind(LINK_0x80, Text(IDS_KIND_0x80));
    roverKind(LINK_RTX, L"RTX");
    roverKind(LINK_0x20000, Text(IDS_KIND_SERVICE_0x20000));
    roverKind(LINK_0x80000000, Text(IDS_KIND_0x80000000));
    roverKind(LINK_NONE, Text(IDS_KIND_NONE));
    roverKind(LINK_CONTROLLER, Text(IDS_KIND_CONTROLLER));
    // Like the radios, serial is offered without regard to the mode. Radio, modem, internet and
    // serial are the only kinds a base can get.
    if (links & LINK_SERIAL)
        add(Text(IDS_KIND_SERIAL), LINK_SERIAL);
    return entries;
}

std::vector<int> CPageGPSCfgLnk::ReceiverPorts(const GNSSModelRecord& model, const structProfileG2& profile)
{
    // Returns port indices, not bits. Each link kind has its own port mask in the model, and the
    // kind is taken from the profile, so the result changes with the link chosen.
    std::vector<int> ports;
    const int radio = profile.Radio.Model;
    for (int i = 0; i <= 8; ++i) {
        const int bit = PortBit(i);
        bool allowed = false;
        switch (KindBits(profile.Correction.Mode)) {
        case LINK_SERIAL: allowed = (model.SerialPorts & bit) != 0; break;
        case LINK_MODEM: allowed = (model.MobilePorts & bit) != 0; break;
        case LINK_INTERNET: allowed = (model.InternetPorts & bit) != 0; break;
        case LINK_RADIO:
            // An internal port counts only if the model ties the chosen radio to internal ports;
            // an external one serves every radio but 0x1000000. With radio 4 and
            // InternalPortRadios 6, for example, an internal port in RadioPorts is allowed because
            // 6 & 4 is not zero.
            allowed = (model.RadioPorts & bit) != 0
                      && ((model.InternalPorts & bit) ? (model.InternalPortRadios & radio) != 0 : radio != 0x1000000);
            break;
        // The remaining kinds have no port of their own, so the list is empty and FillReceiverPort
        // stores -1.
        default: break;
        }
        if (allowed)
            ports.push_back(i);
    }
    return ports;
}

std::pair<int, int> CPageGPSCfgLnk::StationIdRange(int format)
{
    // Both ends are included: format 0x200 gives the 31 ids 1 to 31. An unlisted format gives {0,
    // 0}, which leaves 0 as the only number to choose.
    switch (format) {
    case 1:
    case 0x4000: return {0, 1023};
    case 2:
    case 0x20:
    case 0x40:
    case 0x800:
    case 0x2000: return {0, 4095};
    case 4:
    case 8:
    case 0x1000: return {0, 31};
    case 0x10:
    case 0x200: return {1, 31};
    case 0x80: return {1, 1023};
    default: return {0, 0};
    }
}

// ---- Access ------------------------------------------------------------------------------

G2* CPageGPSCfgLnk::Manager() const
{
    // Can be null, as Driver allows for; callers have to test the result.
    return ManagerOf(m_pConfig);
}

G2Base* CPageGPSCfgLnk::Driver() const
{
    G2* g2 = Manager();
    return g2 ? g2->GetDriver() : nullptr;
}

structProfileG2& CPageGPSCfgLnk::Profile() const
{
    // Needs a configuration with an active profile; OnInitDialog closes the page when no
    // configuration was set. UpdateVisibility holds this reference across ChangeActiveProfile and
    // relies on seeing the edited values through it.
    return *m_pConfig->GetActiveProfile();
}

const GNSSModelRecord& CPageGPSCfgLnk::Model() const
{
    return *m_pConfig->GetActiveModel();
}

int CPageGPSCfgLnk::Link() const
{
    return Profile().Correction.Mode;
}

bool CPageGPSCfgLnk::IsReference() const
{
    return Profile().Mode == kKindReference;
}

COptionTreeItemComboBox* CPageGPSCfgLnk::List(Item id) const
{
    // Null for an item that is not built or is of another type. The fill methods use the result
    // untested, which is why they run only once BuildTree has made the whole tree.
    return dynamic_cast<COptionTreeItemComboBox*>(m_Items[id]);
}

COptionTreeItemCheckBox* CPageGPSCfgLnk::Check(Item id) const
{
    return dynamic_cast<COptionTreeItemCheckBox*>(m_Items[id]);
}

bool CPageGPSCfgLnk::IsShown(Item id) const
{
    // An item under a hidden group is not visible even if its own flag is clear, so the parents
    // are walked too. An item that was never built skips the loop and yields false.
    for (const COptionTreeItem* item = m_Items[id]; item; item = item->GetParentItem())
        if (item->IsHidden())
            return false;
    return m_Items[id] != nullptr;
}

// ---- Window ------------------------------------------------------------------------------

BOOL CPageGPSCfgLnk::OnInitDialog()
{
    SetTitle(Text(IDS_TITLE));
    SetButtonMode(3);
    SetOkButton(Text(IDS_APPLY), IDI_APPLY, IDI_APPLY);
    SetCancelButton(GetStockCaption26296(), kIconOk, kIconOkDisabled);
    SetHelpTopic(L"gps_correction_link.htm");
    CKWDialog::OnInitDialog();
    CRect content;
    GetClientRect(&content);
    content.DeflateRect(kTreeInset, kTreeInset);
    // Ending the dialog directly bypasses OnCancel, which would try to save a configuration that
    // may be null.
    if (!m_pConfig || !m_Tree.Create(WS_CHILD | WS_VISIBLE, content, this, kTreeOptions, IDC_TREE)) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    // Without this the tree's edits would not arrive in OnNotify. The selections made by the first
    // fill are filtered out there by m_Filling.
    m_Tree.SetNotify(TRUE, this);
    if (!BuildTree())
        EndDialog(IDCANCEL);
    return TRUE;
}

void CPageGPSCfgLnk::OnPaint()
{
    // The tree is moved only when a layout is pending, so ordinary repaints cost nothing extra. It
    // is set 1 pixel in from the left, top and right and 2 from the bottom: a 240 by 300 area
    // gives a tree of 238 by 297.
    if (m_nLayoutPending && m_Tree.GetSafeHwnd()) {
        CRect content;
        GetClientRect(&content);
        LayoutFrame(content);
        m_Tree.SetWindowPos(nullptr, content.left + 1, content.top + 1, content.Width() - 2, content.Height() - 3,
                            SWP_NOZORDER);
        PostOptionTreeUpdate(&m_Tree);
    }
    CKWDialog::OnPaint();
}

// ---- Building and filling ----------------------------------------------------------------

bool CPageGPSCfgLnk::BuildTree()
{
    // Hidden while its items are replaced. DeleteAllItems leaves the old pointers in m_Items
    // stale, so they are cleared before anything can compare with or call through them.
    m_Tree.ShowWindow(SW_HIDE);
    m_Tree.DeleteAllItems();
    std::fill(std::begin(m_Items), std::end(m_Items), nullptr);
    COptionTreeItem* group = nullptr;
    bool ok = true;
    auto insert = [&](Item id, COptionTreeItem* item, COptionTreeItem* parent, UINT label) {
        COptionTreeItem* inserted = ok ? m_Tree.InsertItem(item, parent, Text(label)) : nullptr;
        if (!inserted) {
            if (ok)
                delete item;
            ok = false;
            return inserted;
        }
        // This table is how the rest of the page finds an item, and how a notification's item
        // pointer is matched to its meaning.
        m_Items[id] = inserted;
        return inserted;
    };
    // Sets the group that the add calls after it use as parent, so the sequence of calls below is
    // also the structure of the tree.
    auto addGroup = [&](Item id, UINT label) { group = insert(id, new COptionTreeItem, nullptr, label); };
    auto addList = [&](Item id, UINT label) {
        auto* list = static_cast<COptionTreeItemComboBox*>(insert(id, new COptionTreeItemComboBox, group, label));
        if (list && !list->CreateComboItem(0))
            ok = false;
    };
    auto addCheck = [&](Item id, UINT label) {
        auto* check = static_cast<COptionTreeItemCheckBox*>(insert(id, new COptionTreeItemCheckBox, group, label));
        if (check && !check->CreateCheckBoxItem(FALSE, OTI_CHECK_SHOWBOX))
            ok = false;
    };
    auto addButton = [&](Item id, UINT label) {
        auto* item = static_cast<COptionTreeItemStatic*>(insert(id, new COptionTreeItemStatic, group, label));
        if (item && !item->CreateStaticItem(0))
            ok = false;
        if (item) {
            item->SetStaticText(Text(IDS_TAP_TO_CHOOSE));
            // A static item made to look like a button: a tap on it arrives as OTN_ITEMTAPPED and
            // is handled in OnItemClicked.
            item->m_bButtonLook = TRUE;
        }
    };
    addGroup(LINK_GROUP, IDS_LINK_GROUP);
    addList(LINK_KIND, IDS_LINK_KIND);
    addList(RECEIVER_PORT, IDS_RECEIVER_PORT);
    addButton(CONFIGURE, IDS_CONFIGURE);
    addGroup(PORT_GROUP, IDS_PORT_GROUP);
    addList(BAUD, IDS_BAUD);
    addList(DATA_BITS, IDS_DATA_BITS);
    addList(PARITY, IDS_PARITY);
    addList(STOP_BITS, IDS_STOP_BITS);
    addList(FLOW, IDS_FLOW);
    addGroup(CONTROLLER_GROUP, IDS_PORT_GROUP);
    addList(CONTROLLER_PORT, IDS_CONTROLLER_PORT);
    addList(CONTROLLER_BAUD, IDS_BAUD);
    addButton(CHOOSE_DEVICE, IDS_CHOOSE_DEVICE);
    addList(DEVICE, IDS_DEVICE);
    addGroup(FORMAT_GROUP, IDS_FORMAT_GROUP);
    addList(FORMAT, IDS_FORMAT);
    addList(RTCM_USE, IDS_RTCM_USE);
    addList(STATION_ID, IDS_STATION_ID);
    addGroup(TRANSFORMATION_GROUP, IDS_TRANSFORMATION_GROUP);
    addCheck(USE_TRANSFORMATION, IDS_ENABLE);
    addCheck(USE_GEOID, IDS_USE_GEOID);
    addCheck(USE_DATUM, IDS_USE_DATUM);
    addCheck(USE_PROJECTION, IDS_USE_PROJECTION);
    addGroup(LOGGING_GROUP, IDS_LOGGING_GROUP);
    addCheck(LOG_ACTIVE, IDS_ENABLE);
    if (auto* edit = static_cast<COptionTreeItemEdit*>(insert(LOG_FILE, new COptionTreeItemEdit, group, IDS_LOG_FILE))) {
        // The shorter of the receiver's limit and the profile's applies: 8 stays 8 and 200 becomes
        // 79. A model that gives 0 or less sets no limit of its own, and 79 is used.
        const int limit = std::min(Model().LogFileNameLength, kLongestLogName);
        if (!edit->CreateEditItem(0, 0, limit > 0 ? limit : kLongestLogName))
            ok = false;
    }
    // A partly built tree is never filled; on false OnInitDialog closes the page.
    if (!ok)
        return false;
    m_Tree.ExpandAllItems();
    // No format has the range -1 to -1, so this makes FillStationIds fill the newly created, still
    // empty list.
    m_StationFirst = m_StationLast = -1;
    FillItems();
    PostOptionTreeUpdate(&m_Tree);
    return true;
}

void CPageGPSCfgLnk::FillItems()
{
    // Callers may get here before the tree has its items; there is nothing to fill then.
    if (!m_Items[LINK_KIND])
        return;
    CWaitCursor wait;
    // While m_Filled is 0 StopLinkIfRunning does nothing, and while m_Filling is set OnNotify
    // drops the tree's messages. Both are restored only after the last step.
    m_Filled = 0;
    m_Filling = true;
    // The order matters: FillReceiverPort may change the stored port, and UpdateVisibility then
    // looks at that port to decide on the serial settings. UpdateVisibility may in turn clear
    // transformation flags, so it comes after FillChecks and sets those boxes again itself.
    FillLinkKinds();
    FillReceiverPort();
    FillPortSettings();
    FillControllerPort();
    FillFormats();
    FillStationIds();
    FillChecks();
    UpdateVisibility();
    PostOptionTreeUpdate(&m_Tree);
    UpdateOkRole();
    m_Filling = false;
    m_Filled = 1;
}

void CPageGPSCfgLnk::FillLinkKinds()
{
    const structProfileG2& p = Profile();
    COptionTreeItemComboBox* list = List(LINK_KIND);
    list->ResetContent();
    for (const LinkEntry& entry : LinkEntries(Model(), p.Mode, p.Model))
        AddEntry(list, entry.label, entry.data);
    // Radio and modem entries carry kind and model in one number, so the stored pair is joined the
    // same way before the search: a radio link with Radio.Model 4 looks for kRadioEntry + 4.
    int stored = p.Correction.Mode;
    if (stored == LINK_RADIO)
        stored = kRadioEntry + p.Radio.Model;
    else if (stored == LINK_MODEM)
        stored = kModemEntry + p.Mobile.Model;
    Select(list, stored, true);
}

void CPageGPSCfgLnk::FillReceiverPort()
{
    const GNSSModelRecord& m = Model();
    COptionTreeItemComboBox* list = List(RECEIVER_PORT);
    list->ResetContent();
    // The entry's data is the port index, not its place in the list: if only ports 0 and 3 are
    // allowed, the second entry holds 3.
    for (int i : ReceiverPorts(m, Profile()))
        AddEntry(list, m.PortNames[i], i);
    Select(list, Profile().Correction.Port.Port, true);
    // The shown port is the one the link uses: written back at once.
    const int shown = SelectedValue(list, -1);
    // With no port offered the list is empty and -1 is stored, so a port left over from another
    // link kind does not linger in the profile.
    m_pConfig->ChangeActiveProfile([shown](structProfileG2& p) { p.Correction.Port.Port = shown; });
}

void CPageGPSCfgLnk::FillPortSettings()
{
    const GNSSModelRecord& m = Model();
    const PortSettings& port = Profile().Correction.Port;
    COptionTreeItemComboBox* baud = List(BAUD);
    baud->ResetContent();
    // Pairs the bit in the model's BaudRates with the rate stored in the profile. A mask of 0x2800
    // offers 9600 and 19200. The table's order is the list's order, and the bits do not all rise
    // with the rate.
    static const std::pair<int, int> kBauds[] = {
        {0x10, 300},     {0x20, 600},     {0x40, 1200},    {0x100, 2400},  {0x200, 4800},
        {0x800, 9600},   {0x1000, 14400}, {0x2000, 19200}, {0x4000, 38400}, {0x8000, 56000},
        {0x40000, 57600}, {0x10000, 128000}, {0x20000, 115200}};
    for (const auto& [bit, rate] : kBauds)
        if (m.BaudRates & bit)
            AddEntry(baud, gnsspage::Number(rate), rate);
    Select(baud, port.Baud, true);
    COptionTreeItemComboBox* parity = List(PARITY);
    parity->ResetContent();
    for (int i = 0; i < 3; ++i)
        AddEntry(parity, Text(IDS_PARITY_NONE + static_cast<UINT>(i)), i);
    // No fallback here or for the next three lists: a stored value that is not offered leaves the
    // list without a selection instead of showing a setting the profile does not have.
    Select(parity, port.Parity, false);
    COptionTreeItemComboBox* dataBits = List(DATA_BITS);
    dataBits->ResetContent();
    for (int bits : {7, 8})
        AddEntry(dataBits, gnsspage::Number(bits), bits);
    Select(dataBits, port.DataBits, false);
    COptionTreeItemComboBox* stopBits = List(STOP_BITS);
    stopBits->ResetContent();
    for (int bits : {1, 2})
        AddEntry(stopBits, gnsspage::Number(bits), bits);
    Select(stopBits, port.StopBits, false);
    COptionTreeItemComboBox* flow = List(FLOW);
    flow->ResetContent();
    // The bit position is the value stored: a mask of 5 offers the settings 0 and 2.
    for (int i = 0; i < 3; ++i)
        if (m.FlowControls & (1 << i))
            AddEntry(flow, Text(IDS_FLOW_NONE + static_cast<UINT>(i)), i);
    Select(flow, port.Flow, false);
}

void CPageGPSCfgLnk::FillControllerPort()
{
    const PortSettings& relay = Profile().SerialRTK;
    COptionTreeItemComboBox* port = List(CONTROLLER_PORT);
    port->ResetContent();
    // -1 stands for Bluetooth in SerialRTK.Port; UpdateVisibility tests for it to show the device
    // items in place of the baud rate.
    AddEntry(port, L"Bluetooth", -1);
    for (int n = 1; n <= 10; ++n) {
        CString name;
        name.Format(L"COM%d", n);
        AddEntry(port, name, n);
    }
    Select(port, relay.Port, false);
    COptionTreeItemComboBox* baud = List(CONTROLLER_BAUD);
    baud->ResetContent();
    for (int rate : {4800, 9600, 19200, 38400, 115200})
        AddEntry(baud, gnsspage::Number(rate), rate);
    Select(baud, relay.Baud, true);
    COptionTreeItemComboBox* devices = List(DEVICE);
    devices->ResetContent();
    devices->SetCurSel(-1);
    CBTDeviceCollection* store = gnsspage::RememberedDevices();
    // The entry's data is the device's index in the remembered collection, and entry i is taken to
    // sit at position i of the list. The profile's device is found by user name; if two share it,
    // the first one is selected. Without a collection the list stays empty.
    for (int i = 0; store && i < store->GetCount(); ++i) {
        AddEntry(devices, store->GetAt(i)->UserName, i);
        if (store->GetAt(i)->UserName == relay.BluetoothUserName && devices->GetCurSel() < 0)
            devices->SetCurSel(i);
    }
}

void CPageGPSCfgLnk::FillFormats()
{
    const structProfileG2& p = Profile();
    COptionTreeItemComboBox* format = List(FORMAT);
    format->ResetContent();
    m_pConfig->FillCorrectionFormats(format);
    Select(format, p.Correction.Message, true);
    COptionTreeItemComboBox* use = List(RTCM_USE);
    use->ResetContent();
    // Each usage's bit in the model's mask is also the value stored in MsgRTCM, so a mask of 3
    // offers the first two entries.
    const int usages = Model().RtcmUsages;
    if (usages & 1)
        AddEntry(use, L"RTK", 1);
    if (usages & 2)
        AddEntry(use, L"DGPS", 2);
    if (usages & 4)
        AddEntry(use, L"RTK and DGPS", 4);
    Select(use, p.Correction.MsgRTCM, true);
}

void CPageGPSCfgLnk::FillStationIds()
{
    // The widest range, 0 to 4095, means 4096 entries. Every edit ends in FillItems, so rebuilding
    // the list each time would be slow for nothing.
    const auto [first, last] = StationIdRange(Profile().Correction.Message);
    if (first == m_StationFirst && last == m_StationLast)
        return;   // same range: the list and its selection stay
    COptionTreeItemComboBox* list = List(STATION_ID);
    list->ResetContent();
    // Only a rover can accept any station, stored as -1; a base has to have a number of its own.
    if (!IsReference())
        AddEntry(list, Text(IDS_ANY_STATION), -1);
    for (int id = first; id <= last; ++id)
        AddEntry(list, gnsspage::Number(id), id);
    Select(list, Profile().Reference.ID, true);
    m_StationFirst = first;
    m_StationLast = last;
}

void CPageGPSCfgLnk::FillChecks()
{
    const structProfileG2& p = Profile();
    const std::pair<Item, int> checks[] = {
        {USE_TRANSFORMATION, p.RTCMTransformation.Enable}, {USE_GEOID, p.RTCMTransformation.UseGeoid},
        {USE_DATUM, p.RTCMTransformation.UseTransformation}, {USE_PROJECTION, p.RTCMTransformation.UseProjection},
        {LOG_ACTIVE, p.RawLogging.Active}};
    // The boxes show the flags as stored; where UpdateVisibility clears one, it corrects the box
    // afterwards.
    for (const auto& [id, value] : checks)
        Check(id)->SetCheck(value != 0);
    static_cast<COptionTreeItemEdit*>(m_Items[LOG_FILE])->SetWindowText(ProfileText(p.RawLogging.Filename));
}

// ---- Visibility and the first button -----------------------------------------------------

void CPageGPSCfgLnk::UpdateVisibility()
{
    // Works out the whole picture anew each time. All flags start as shown and the numbered rules
    // only ever add hiding, so a rule cannot undo an earlier one. Some rules also clear profile
    // flags, and later rules read the result through p, which is why their order counts.
    if (!m_Items[LINK_KIND])
        return;
    bool hide[ITEM_COUNT] = {};
    const GNSSModelRecord& m = Model();
    const structProfileG2& p = Profile();
    const std::uint32_t link = KindBits(p.Correction.Mode);
    const bool rover = p.Mode == kKindRover;
    const bool reference = IsReference();
    G2Base* driver = Driver();
    auto hideAll = [&hide](std::initializer_list<Item> items) {
        for (Item id : items)
            hide[id] = true;
    };
    // Clears only the main switch; rule 9 sees it at 0 and clears the flags that depend on it.
    auto clearTransformation = [this] {
        m_pConfig->ChangeActiveProfile([](structProfileG2& q) { q.RTCMTransformation.Enable = 0; });
    };
    // Links over the receiver's own modem or Wi-Fi: the receiver says whether
    // the transformation messages apply. Without a receiver there is nobody
    // to ask, and the group stays hidden below.
    auto askTransformation = [&] {
        if (driver && !driver->SupportsRtcmTransformation(&p, 1)) {
            clearTransformation();
            hide[TRANSFORMATION_GROUP] = true;
        }
    };
    const std::initializer_list<Item> serial = {BAUD, DATA_BITS, PARITY, STOP_BITS, FLOW};

    // 1. The configure item.
    switch (link) {
    // The kinds left out of this list are the ones ConfigureLink has a page or dialog for; the two
    // switches have to be kept in step.
    case LINK_NONE: case LINK_SERIAL: case LINK_0x10: case LINK_0x80: case LINK_CONTROLLER: case LINK_RTX:
    case LINK_0x20000: case LINK_0x40000: case LINK_0x80000000:
        hide[CONFIGURE] = true;
        break;
    default:
        break;
    }
    // 2. By kind.
    switch (link) {
    // Nothing about a port, a format or a transformation is set for these kinds, so hiding the
    // groups is enough: their items go with them.
    case LINK_NONE: case LINK_0x10: case LINK_BEAMS: case LINK_RTX: case LINK_ATLAS: case LINK_0x20000:
    case LINK_0x40000: case LINK_0x80000000:
        hideAll({RECEIVER_PORT, PORT_GROUP, CONTROLLER_GROUP, FORMAT_GROUP, TRANSFORMATION_GROUP});
        break;
    case LINK_CONTROLLER:
        hideAll({RECEIVER_PORT, TRANSFORMATION_GROUP});
        hideAll(serial);
        // Bluetooth needs a device but no baud rate, a COM port the reverse.
        if (p.SerialRTK.Port == -1)
            hide[CONTROLLER_BAUD] = true;
        else
            hideAll({DEVICE, CHOOSE_DEVICE});
        break;
    case LINK_SERIAL:
    case LINK_RADIO:
        hideAll({CONTROLLER_GROUP, TRANSFORMATION_GROUP});
        break;
    case LINK_MODEM:
        hide[CONTROLLER_GROUP] = true;
        askTransformation();
        break;
    case LINK_INTERNET:
        hide[CONTROLLER_GROUP] = true;
        // In these cases the receiver's port is not for the user to choose. InternetPorts equal to
        // 1 holds none of the bits PortBit gives a port, so ReceiverPorts would be empty anyway.
        if (p.Internet.DataPort == 0 || (rover && m.InternetRover == 2) || (reference && m.InternetReference == 2)
            || m.InternetPorts == 1) {
            hide[RECEIVER_PORT] = true;
            hideAll(serial);
        }
        break;
    case LINK_WIFI:
        hideAll({CONTROLLER_GROUP, RECEIVER_PORT});
        hideAll(serial);
        askTransformation();
        break;
    default:
        break;
    }
    // 3. An internal receiver port has no serial settings (a radio's rate
    // may be settable).
    if (m.InternalPorts & PortBit(p.Correction.Port.Port)) {
        hideAll({DATA_BITS, PARITY, STOP_BITS, FLOW});
        // The baud rate stays only for a radio link on a model that lets the rate be set; any
        // other link on an internal port loses it as well.
        if (!(link == LINK_RADIO && m.RadioBaudSettable != 0))
            hide[BAUD] = true;
    }
    // 4. What the model cannot set.
    hide[BAUD] = hide[BAUD] || m.BaudRates == 0;
    hide[PARITY] = hide[PARITY] || m.ParitySettable == 0;
    hide[DATA_BITS] = hide[DATA_BITS] || m.DataBitsSettable == 0;
    hide[STOP_BITS] = hide[STOP_BITS] || m.StopBitsSettable == 0;
    hide[FLOW] = hide[FLOW] || m.FlowControls == 0;
    // Without this a group heading with nothing under it would remain.
    if (std::all_of(serial.begin(), serial.end(), [&hide](Item id) { return hide[id]; }))
        hide[PORT_GROUP] = true;
    // 5.
    if (hide[CONTROLLER_GROUP] && hide[CONTROLLER_BAUD] && hide[CHOOSE_DEVICE] && hide[DEVICE])
        hide[CONTROLLER_PORT] = true;
    // 6. RTCM 2 use for a base sending RTCM 2.
    if (!(reference && p.Correction.Message == 1))
        hide[RTCM_USE] = true;
    // 7. Station ids the receiver cannot take.
    CVLBaseApp* app = GetVLBaseApp();
    // The role the application is running in decides here, not the profile's mode. With no
    // application object the value is 0, neither test applies and the station id stays.
    const int instrument = app ? app->GetInstrumentType() : 0;
    if ((instrument == kKindRover && m.ReferenceIdCapable == 0)
        || (instrument == kKindReference && m.ReferenceIdForBase == 0))
        hide[STATION_ID] = true;
    // 8. A base sends no transformation messages it would use.
    if (reference) {
        clearTransformation();
        hide[TRANSFORMATION_GROUP] = true;
    }
    if (!driver)
        hide[TRANSFORMATION_GROUP] = true;
    // 9. Dependent transformation flags.
    if (p.RTCMTransformation.Enable == 0) {
        // Has to follow every rule that can clear Enable. Flags are cleared as well as hidden, so
        // that no invisible setting stays switched on in the profile.
        m_pConfig->ChangeActiveProfile([](structProfileG2& q) {
            q.RTCMTransformation.UseGeoid = 0;
            q.RTCMTransformation.UseTransformation = 0;
            q.RTCMTransformation.UseProjection = 0;
        });
        hideAll({USE_GEOID, USE_DATUM, USE_PROJECTION});
    }
    if (p.RTCMTransformation.UseTransformation == 0) {
        // A projection is used only along with the datum transformation: with Enable 1,
        // UseTransformation 0 and UseProjection 1, the last is reset to 0 and its box hidden.
        m_pConfig->ChangeActiveProfile([](structProfileG2& q) { q.RTCMTransformation.UseProjection = 0; });
        hide[USE_PROJECTION] = true;
    }
    // 10. The receiver's own logging.
    if (m.LogFormats != 8 && m.LogFormats != 16 && m.LogFormats != 32)
        hide[LOGGING_GROUP] = true;
    // The formats are compared as whole values, so a model with 24, that is 8 and 16 together,
    // shows no logging group. A file name is asked for only with format 8, with logging switched
    // on, and not on a base.
    if (!(m.LogFormats == 8 && p.RawLogging.Active != 0 && !reference))
        hide[LOG_FILE] = true;

    // All flags are applied in one pass at the end, so no item is shown and hidden again while the
    // rules run.
    for (int id = 0; id < ITEM_COUNT; ++id)
        if (m_Items[id])
            m_Items[id]->SetHidden(hide[id] ? TRUE : FALSE);
    // Cleared flags show cleared.
    Check(USE_TRANSFORMATION)->SetCheck(p.RTCMTransformation.Enable != 0);
    Check(USE_GEOID)->SetCheck(p.RTCMTransformation.UseGeoid != 0);
    Check(USE_DATUM)->SetCheck(p.RTCMTransformation.UseTransformation != 0);
    Check(USE_PROJECTION)->SetCheck(p.RTCMTransformation.UseProjection != 0);
}

void CPageGPSCfgLnk::UpdateOkRole()
{
    // Caption and m_ApplyRole are set together, because OnOK acts on the role: 0 stops the link, 1
    // saves and starts it. Called after each operation that can change the driver's link state.
    G2Base* driver = Driver();
    const bool stop = driver
                      && (driver->GetDataLinkSetUp() != 0 || (IsReference() && driver->GetReferencePositionSet() == 0));
    if (stop) {
        SetOkButton(Text(IDS_STOP), IDI_STOP, IDI_STOP);
        m_ApplyRole = 0;
    } else if (Link() == static_cast<int>(LINK_NONE)) {
        // With no link there is nothing to stop later, so the caption differs, but the role is the
        // same as for Apply.
        SetOkButton(Text(IDS_CONTINUE), kIconOk, kIconOkDisabled);
        m_ApplyRole = 1;
    } else {
        SetOkButton(Text(IDS_APPLY), IDI_APPLY, IDI_APPLY);
        m_ApplyRole = 1;
    }
    if (GetSafeHwnd())
        RefreshButtons();
}

// ---- The receiver's link -----------------------------------------------------------------

int CPageGPSCfgLnk::StartLink()
{
    // Returns what the driver's operation returns, 1 being success, or 0 when there is no driver.
    // The setup mode has to be set before the operation runs; a profile that is neither rover nor
    // base leaves the driver's mode as it was.
    G2Base* driver = Driver();
    if (!driver)
        return 0;
    const int kind = Profile().Mode;
    if (kind == kKindRover)
        driver->SetLinkSetupMode(1, 0);
    else if (kind == kKindReference)
        driver->SetLinkSetupMode(2, 0);
    return driver->RunOperation(2, L"");
}

void CPageGPSCfgLnk::StopLinkIfRunning()
{
    // Called ahead of changes to the link's settings. Does nothing during a fill, without a driver
    // or when no link is set up, so callers need no test of their own.
    G2Base* driver = Driver();
    if (m_Filled != 1 || !driver || driver->GetDataLinkSetUp() == 0)
        return;
    // The flag is cleared only if the stop succeeded; after a refused stop the button still offers
    // Stop.
    if (driver->RunOperation(3, L"") == 1)
        driver->SetDataLinkSetUp(0);
}

// ---- Notifications -----------------------------------------------------------------------

BOOL CPageGPSCfgLnk::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* note = reinterpret_cast<const NMOPTIONTREE*>(lParam);
    // The header may be read for any notification, but otiItem exists only in the tree's own
    // messages, so control and code are tested before it is touched.
    if (!note || static_cast<int>(wParam) != IDC_TREE
        || (note->hdr.code != OTN_ITEMCOMMITTED && note->hdr.code != OTN_ITEMTAPPED))
        return CKWDialog::OnNotify(wParam, lParam, pResult);
    if (pResult)
        *pResult = 0;
    // Filling the lists selects entries; that is no change of the user's.
    if (!note->otiItem || m_Filling)
        return TRUE;
    if (note->hdr.code == OTN_ITEMTAPPED)
        OnItemClicked(note->otiItem);
    else
        OnItemChanged(note->otiItem);
    return TRUE;
}

void CPageGPSCfgLnk::OnItemClicked(COptionTreeItem* item)
{
    if (!item)
        return;
    if (item == m_Items[CONFIGURE])
        ConfigureLink();
    else if (item == m_Items[CHOOSE_DEVICE])
        ChooseBluetoothDevice();
}

void CPageGPSCfgLnk::ConfigureLink()
{
    // The link is stopped before its settings are opened for editing.
    StopLinkIfRunning();
    switch (KindBits(Link())) {
    case LINK_RADIO:
    case LINK_BEAMS:
        CGPSProfilePages(*m_pConfig).ShowRadioSetup(Link(), this);
        break;
    case LINK_MODEM:
    case LINK_INTERNET:
    case LINK_WIFI:
        CGPSProfilePages(*m_pConfig).ShowModemPage(this);
        break;
    case LINK_ATLAS:
        RunLBandDialog(this, LINK_ATLAS);
        GnssServices::Get().SaveSettings();
        break;
    default:
        break;
    }
    // Marks the link as not set up, so that the driver's link state no longer makes UpdateOkRole,
    // called in the fill below, show Stop.
    if (G2Base* driver = Driver())
        driver->SetDataLinkSetUp(0);
    FillItems();
}

void CPageGPSCfgLnk::ChooseBluetoothDevice()
{
    StopLinkIfRunning();
    CVLBaseApp* app = GetVLBaseApp();
    CBTDeviceCollection* store = gnsspage::RememberedDevices();
    CBTDeviceListDlg list(this);
    // Starts the list at the device now selected, or at the first one when none is. The port is
    // passed as null when the application or its T2 object does not exist.
    list.SetDevices(store, std::max(0, SelectedValue(List(DEVICE), 0)),
                    app && app->GetT2() ? app->GetT2()->GetPort() : nullptr);
    if (list.DoModal() != IDOK)
        return;
    int index = 0;
    list.GetSelectedIndex(&index);
    const CBTDevice* device = store ? store->GetAt(index) : nullptr;
    // The index from the dialog refers to the same collection the dialog was given, so it is
    // looked up there and not in the DEVICE list of the page.
    m_pConfig->ChangeActiveProfile([device, store](structProfileG2& p) { p.SerialRTK.SetBluetoothDevice(device, store); });
    FillItems();
}

void CPageGPSCfgLnk::OnItemChanged(COptionTreeItem* item)
{
    // Items are recognised by pointer, so the chain below needs no ids from the tree. A recognised
    // edit goes into the profile and ends in FillItems, since one setting can change what the
    // others offer; an item of no interest returns without a refill.
    auto is = [this, item](Item id) { return item == m_Items[id]; };
    auto* list = dynamic_cast<COptionTreeItemComboBox*>(item);
    const int value = SelectedValue(list, -1);
    auto change = [this](auto edit) { m_pConfig->ChangeActiveProfile(edit); };
    if (is(LINK_KIND)) {
        StopLinkIfRunning();
        // The selection is tested and not the value, because negative data is valid: the
        // 0x80000000 kind is a negative int and Bluetooth is -1, the same as the fallback.
        if (list->GetCurSel() >= 0) {
            change([value](structProfileG2& p) {
                // Undoes the joining of FillLinkKinds: kRadioEntry + 4 becomes LINK_RADIO with
                // Radio.Model 4. The model of the kind not chosen is left alone, so it is still
                // there when the user goes back.
                if (value < kRadioEntry) {
                    p.Correction.Mode = value;
                } else if (value < kModemEntry) {
                    p.Correction.Mode = LINK_RADIO;
                    p.Radio.Model = value - static_cast<int>(kRadioEntry);
                } else {
                    p.Correction.Mode = LINK_MODEM;
                    p.Mobile.Model = value - static_cast<int>(kModemEntry);
                }
            });
        }
    } else if (is(RECEIVER_PORT) || is(BAUD) || is(DATA_BITS) || is(PARITY) || is(STOP_BITS) || is(FLOW)) {
        StopLinkIfRunning();
        if (list->GetCurSel() >= 0) {
            change([&](structProfileG2& p) {
                PortSettings& port = p.Correction.Port;
                // The last alternative takes whatever is left, so an item added to the condition
                // above but not here would be written into Flow.
                int& field = is(RECEIVER_PORT) ? port.Port
                             : is(BAUD)        ? port.Baud
                             : is(DATA_BITS)   ? port.DataBits
                             : is(PARITY)      ? port.Parity
                             : is(STOP_BITS)   ? port.StopBits
                                               : port.Flow;
                field = value;
            });
        }
    } else if (is(FORMAT)) {
        StopLinkIfRunning();
        if (list->GetCurSel() >= 0) {
            change([value](structProfileG2& p) {
                p.Correction.Message = value;
                // A change to format 1 resets its usage to 1, so a value chosen earlier does not
                // carry over unnoticed.
                if (value == 1)
                    p.Correction.MsgRTCM = 1;
            });
        }
    } else if (is(RTCM_USE)) {
        StopLinkIfRunning();
        if (list->GetCurSel() >= 0)
            change([value](structProfileG2& p) { p.Correction.MsgRTCM = value; });
    } else if (is(STATION_ID)) {
        // A rover's link is left running, since here the id only selects the station it listens
        // to.
        if (IsReference())
            StopLinkIfRunning();
        if (list->GetCurSel() >= 0)
            change([value](structProfileG2& p) { p.Reference.ID = value; });
        const structProfileG2& p = Profile();
        G2Base* driver = Driver();
        // On these two models a rover's mode is set again straight away; the profile is read after
        // the edit, so the new id is already stored.
        if (driver && p.Mode == kKindRover && (p.Model == 0x20000001 || p.Model == 0x20000002))
            driver->SetRoverMode(p.Correction.Message);
    } else if (is(USE_TRANSFORMATION) || is(USE_GEOID) || is(USE_DATUM) || is(USE_PROJECTION) || is(LOG_ACTIVE)) {
        const int on = static_cast<COptionTreeItemCheckBox*>(item)->GetCheck() ? 1 : 0;
        change([&](structProfileG2& p) {
            // As with the port settings, the last alternative catches the rest, here the logging
            // switch, so this chain and the condition above have to list the same items.
            int& field = is(USE_TRANSFORMATION) ? p.RTCMTransformation.Enable
                         : is(USE_GEOID)        ? p.RTCMTransformation.UseGeoid
                         : is(USE_DATUM)        ? p.RTCMTransformation.UseTransformation
                         : is(USE_PROJECTION)   ? p.RTCMTransformation.UseProjection
                                                : p.RawLogging.Active;
            field = on;
        });
        StopLinkIfRunning();
        // Applies the dependent rules at once: switching off the datum box, for example, clears
        // and hides the projection too.
        UpdateVisibility();
    } else if (is(LOG_FILE)) {
        const CString text = static_cast<COptionTreeItemEdit*>(item)->GetEditText();
        change([&text](structProfileG2& p) { SetProfileText(p.RawLogging.Filename, text); });
        StopLinkIfRunning();
        UpdateVisibility();
    } else if (is(CONTROLLER_PORT) || is(CONTROLLER_BAUD)) {
        StopLinkIfRunning();
        if (list->GetCurSel() >= 0)
            change([&](structProfileG2& p) { (is(CONTROLLER_PORT) ? p.SerialRTK.Port : p.SerialRTK.Baud) = value; });
        UpdateVisibility();
    } else if (is(DEVICE)) {
        StopLinkIfRunning();
        CBTDeviceCollection* store = gnsspage::RememberedDevices();
        // With no selection or no collection there is no device, and the profile keeps the one it
        // has.
        if (const CBTDevice* device = store && value >= 0 ? store->GetAt(value) : nullptr)
            change([device, store](structProfileG2& p) { p.SerialRTK.SetBluetoothDevice(device, store); });
        UpdateVisibility();
    } else {
        return;
    }
    FillItems();
}

// ---- Bottom buttons ----------------------------------------------------------------------

bool CPageGPSCfgLnk::NeedsMountPoint() const
{
    const structProfileG2& p = Profile();
    const GNSSModelRecord& m = Model();
    // Mode 8 is the case in which a mount point has to be chosen. Over the internet link that is
    // enough; over the modem or Wi-Fi the model must also have the menu.
    switch (KindBits(p.Correction.Mode)) {
    case LINK_INTERNET: return p.Internet.Mode == 8;
    case LINK_MODEM: return p.Mobile.Mode == 8 && m.MobileMountPointMenu == 1;
    case LINK_WIFI: return p.WiFi.Mode == 8 && m.WiFiMountPointMenu == 1;
    default: return false;
    }
}

void CPageGPSCfgLnk::OnOK()
{
    // As a Stop button it only stops the link and takes on its new role; the page stays open and
    // nothing is saved here.
    if (m_ApplyRole == 0) {
        StopLinkIfRunning();
        UpdateOkRole();
        return;
    }
    // Saved before the driver is looked at, so the settings are kept whether or not a receiver is
    // there and whether or not the link starts.
    gnsspage::ValidateAndSave(m_pConfig);
    G2Base* driver = Driver();
    if (!driver) {
        // No receiver to start a link on: the settings are kept for the
        // next connection.
        CKWDialog::OnOK();
        return;
    }
    if (StartLink() != 1) {
        // The wait window told why; the settings stay saved.
        UpdateOkRole();
        return;
    }
    if (Link() == static_cast<int>(LINK_NONE)) {
        // The operation has run, but with no link kind there is no link to stop, so the driver
        // must not report one the next time the page opens.
        driver->SetDataLinkSetUp(0);
        CKWDialog::OnOK();
        return;
    }
    // The link is up from here on, so the button changes to Stop before the menu appears; if the
    // menu is dismissed, the page stays open in that state.
    UpdateOkRole();
    if (!NeedsMountPoint()) {
        CKWDialog::OnOK();
        return;
    }
    OfferMountPoints();
}

void CPageGPSCfgLnk::OfferMountPoints()
{
    const CString last = ProfileText(Profile().NTRIP.CasterMountpoint);
    CMenu1Dlg menu(this);
    menu.SetTitle(Text(IDS_MOUNT_MENU_TITLE));
    menu.AddItem(Text(IDS_MOUNT_PICK), 0, 0, 0, 1);
    // The second choice is offered only when the profile remembers a mount point; on first use the
    // menu has one entry.
    if (!last.IsEmpty())
        menu.AddItem(Text(IDS_MOUNT_LAST) + last + L"'", 1, 0, 0, 1);
    if (menu.ShowMenu(0) != CMenu1Dlg::RESULT_PICKED)
        return;
    const int action = menu.GetSelectedAction();
    // The actions are the numbers given to AddItem above: 0 opens the mount point dialog, 1 reuses
    // the last one.
    if (action == 0) {
        if (RunNtripMountPointDialog(this) == IDOK)
            CKWDialog::OnOK();
        else
            UpdateOkRole();
        return;
    }
    if (action != 1)
        return;
    G2* g2 = Manager();
    G2Base* driver = Driver();
    const structProfileG2& p = Profile();
    // A refused position check leaves the page open, with the link as it is and no mount point
    // requested.
    if (!g2 || !driver || g2->CheckPositionForNtrip(p.NTRIP.CasterNMEA) != 1)
        return;
    // A separate copy, so the text handed to the driver does not depend on the profile's own
    // buffer.
    const std::string mountPoint = p.NTRIP.CasterMountpoint;
    // The mount point has to be selected first; the operation that follows takes no argument
    // naming it. The page closes only when that operation returns 1.
    driver->SelectNtripMountpoint(mountPoint.c_str(), p.NTRIP.CasterFormat, p.NTRIP.CasterNMEA);
    if (driver->RunOperation(6, L"") == 1)
        CKWDialog::OnOK();
    else
        UpdateOkRole();
}

void CPageGPSCfgLnk::OnCancel()
{
    // This button does not undo anything: edits went into the active profile as they were made,
    // and here they are saved without starting the link.
    gnsspage::ValidateAndSave(m_pConfig);
    CKWDialog::OnCancel();
}
