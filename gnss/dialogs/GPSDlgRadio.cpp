/*
 * Shows the radio settings in the driver's G2DataRadioConfig as an option tree and has the driver
 * write them back to the radio. The record is read on opening; BuildTree turns it into items
 * chosen by m_Family, UpdateDependentItems hides those the selected protocol or channel rules out,
 * ApplyTree copies the items into the record, and OK runs the write. m_Items points at the items
 * in the tree and holds null for those the family or record lacks, so test a pointer before using
 * it. A rebuild replaces the items, so edits must be applied before it to survive.
 */
#include "GPSDlgRadio.h"

#include "G2.h"
#include "G2Base.h"
#include "G2DataRadioConfig.h"
#include "GPSConfig.h"
#include "LoadStr.h"
#include "Menu1Dlg.h"
#include "OptionTree.h"
#include "OptionTreeItems.h"
#include "Prompt.h"
#include "VLBaseApp.h"

#include <cmath>
#include <cstdio>
#include <cwchar>
#include <utility>

namespace {

enum : int { kButtonsOkCancel = 3, kButtonsWithThird = 4, kPromptSound = 4 };
constexpr DWORD kTreeOptions = OTS_SHADEMARGIN | OTS_SHADETOPLEVEL;
enum : int { kActionAdd = 1, kActionEdit = 2, kActionDelete = 3 };
constexpr int kKindReference = 16;

UINT RadioDlgTemplate()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app && app->IsLandscape() ? CGPSDlgRadio::IDD_LANDSCAPE : CGPSDlgRadio::IDD;
}

// Windows hands out the number for a registered message at run time. It is therefore no constant
// and is compared in WindowProc; the static keeps it after the first call.
UINT RefreshMessage()
{
    static const UINT message = ::RegisterWindowMessage(L"G2_Message");
    return message;
}

CString Fmt(LPCTSTR format, double value)
{
    CString text;
    text.Format(format, value);
    return text;
}

CString FmtInt(LPCTSTR format, int value)
{
    CString text;
    text.Format(format, value);
    return text;
}

// Gives -1 when the item does not exist or has no selection. No protocol tested in
// UpdateDependentItems has that value, and ApplyTree checks the selection first so that -1 is not
// stored.
long ItemData(COptionTreeItemComboBox* combo)
{
    const int index = combo ? combo->GetCurSel() : -1;
    return index < 0 ? -1 : static_cast<long>(combo->GetItemData(index));
}

// The value travels as item data, so the code reading a combo does not depend on the order or
// number of its rows.
void AddEntry(COptionTreeItemComboBox* combo, LPCTSTR text, long value)
{
    const int index = combo->AddString(text);
    combo->SetItemData(index, static_cast<DWORD_PTR>(value));
}

// A text read as "%lf" in the C locale; 0 when it holds no number (or
// one no channel can have).
double TextNumber(const CString& text)
{
    // Reads a leading number and ignores what follows: "12abc" gives 12, "abc" gives 0. The bound
    // of 1e9 also keeps the result within an int, to which OnChannelSetup casts a channel number.
    double value = 0.0;
    return std::swscanf(text.GetString(), L"%lf", &value) == 1 && std::isfinite(value) && std::fabs(value) < 1e9 ? value
                                                                                                              : 0.0;
}

// An edit's megahertz as hertz; a text such as "nan" gives 0, which the
// radio refuses, rather than a value no radio can take.
double EditHertz(const COptionTreeItemEdit* edit)
{
    // The edit holds megahertz and the record hertz: "450.5" becomes 450500000.
    const double hertz = edit->GetEditDouble() * 1000000.0;
    return std::isfinite(hertz) ? hertz : 0.0;
}

// Fills the combo in list order and selects the entry carrying the list's selected value, with -1
// as the fallback value.
template <class List>
void FillFromList(COptionTreeItemComboBox* combo, const List& list)
{
    for (int i = 0; i < list.GetCount(); ++i)
        AddEntry(combo, list.GetAt(i)->m_Name, list.GetAt(i)->m_Value);
    combo->SelectByData(list.GetSelectedValue(-1));
}

} // namespace

// m_pRadio points at the driver's own record, not at a copy, so the values ApplyTree stores are at
// once in the driver's configuration.
CGPSDlgRadio::CGPSDlgRadio(CWnd* parent)
    : CKWDialog(RadioDlgTemplate(), parent), m_pTree(std::make_unique<COptionTree>())
{
    G2* g2 = G2::GetActive();
    m_pConfig = g2 ? g2->GetConfig() : nullptr;
    G2Base* driver = Driver();
    m_pRadio = driver ? &driver->GetRadioConfig() : nullptr;
}

CGPSDlgRadio::~CGPSDlgRadio() = default;

G2Base* CGPSDlgRadio::Driver() const
{
    G2* g2 = G2::GetActive();
    return g2 ? g2->GetDriver() : nullptr;
}

// Without an application object the answer is no, which leaves out the transmit power in the
// families that ask here.
bool CGPSDlgRadio::IsReferenceStation() const
{
    CVLBaseApp* app = GetVLBaseApp();
    return app && app->GetInstrumentType() == kKindReference;
}

// Both limits belong to the valid range. A NaN would fail both comparisons and pass as inside;
// EditHertz turns typed ones into 0 beforehand.
bool CGPSDlgRadio::OutsideRange(double hertz, double minimum, double maximum)
{
    return hertz < minimum || hertz > maximum;
}

// The selector tells the driver whether the operation that follows reads or writes, so it must be
// set first. Callers take 1 as success; the 0 returned without a driver counts as failure.
int CGPSDlgRadio::RunSelector(int selector, LPCTSTR caption)
{
    G2Base* driver = Driver();
    if (!driver)
        return 0;
    driver->SetLinkSetupMode(selector, 0);
    return driver->RunOperation(4, caption);
}

BOOL CGPSDlgRadio::OnInitDialog()
{
    // The family comes from the profile and must be known before UpdateButtons and BuildTree,
    // which both branch on it.
    if (m_pConfig)
        m_Family = m_pConfig->GetActiveProfile()->Radio.Model;
    int read = 0;
    if (Driver() && m_pRadio)
        read = RunSelector(SELECT_READ, m_pRadio->m_Title);
    // Without a driver there is no radio record to take the title from.
    SetTitle(m_pRadio && Driver() ? m_pRadio->m_Title : CString(CLoadStr(IDS_NO_RADIO_TITLE)));
    SetHelpTopic(L"gps_lband_configuration.htm");
    UpdateButtons();
    CKWDialog::OnInitDialog();
    // Without a driver nothing was read and the result is still 0, so a failed read and a missing
    // driver both close the dialog as cancelled, before the tree is created.
    if (read != 1) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    CRect rc;
    GetClientRect(&rc);
    rc.DeflateRect(20, 20);
    m_pTree->Create(WS_CHILD | WS_VISIBLE, rc, this, kTreeOptions | OTS_NOTIFY, IDC_TREE);
    // The dialog depends on the tree's notifications: they bring the commits that OnItemCommitted
    // uses to hide, show or rebuild items.
    m_pTree->SetNotify(TRUE, this);
    BuildTree();
    return TRUE;
}

// Channel Setup is offered for one family, and there only while the record lists channel spacings.
// Since a newly read record can change that, OnRefresh calls this again.
void CGPSDlgRadio::UpdateButtons()
{
    if (m_Family == 0x8000000 && m_pRadio && m_pRadio->m_ChannelSpacings.GetCount() > 0) {
        SetButtonMode(kButtonsWithThird);
        SetThirdButton(L"Channel Setup");
    } else {
        SetButtonMode(kButtonsOkCancel);
    }
    // Buttons already on screen have to be redrawn and placed anew when their number changes.
    if (GetSafeHwnd()) {
        RefreshButtons();
        OnMoveOrSize();
    }
}

// Builds the whole tree from the record, on opening and again whenever the record changed in a way
// that affects which items exist. It takes nothing over from the old tree.
void CGPSDlgRadio::BuildTree()
{
    if (!m_pRadio || !m_pTree->GetSafeHwnd())
        return;
    G2DataRadioConfig& rc = *m_pRadio;
    COptionTree& tree = *m_pTree;
    tree.ShowWindow(SW_HIDE);
    tree.DeleteAllItems();
    // The old pointers lead to deleted items from here on, so all are set to null before the first
    // new one is stored.
    m_Items = Items();
    Items& it = m_Items;
    it.settings = tree.InsertItem(new COptionTreeItem, nullptr, L"Settings");

    auto combo = [&](LPCTSTR label) {
        auto* item = static_cast<COptionTreeItemComboBox*>(tree.InsertItem(new COptionTreeItemComboBox, it.settings, label));
        item->CreateComboItem(0);
        return item;
    };
    // An empty list gives no item and a null pointer. ApplyTree then leaves that list alone, and
    // the user sees just the settings the radio reported.
    auto listCombo = [&](LPCTSTR label, const G2DataOptionList<G2DataRadioValueConfig>& list) {
        if (list.GetCount() == 0)
            return static_cast<COptionTreeItemComboBox*>(nullptr);
        COptionTreeItemComboBox* item = combo(label);
        FillFromList(item, list);
        return item;
    };
    auto edit = [&](COptionTreeItem* parent, LPCTSTR label, const CString& text, DWORD options) {
        auto* item = static_cast<COptionTreeItemEdit*>(tree.InsertItem(new COptionTreeItemEdit, parent, label));
        item->CreateEditItem(options, 0, 0);
        item->SetWindowText(text);
        return item;
    };
    auto text = [&](const CString& label, const CString& value) {
        auto* item = static_cast<COptionTreeItemStatic*>(tree.InsertItem(new COptionTreeItemStatic, it.settings, label));
        item->CreateStaticItem(0);
        item->SetStaticText(value);
        return item;
    };
    // Model and firmware are shown as plain text if the record marks them valid, with a default
    // label where the radio gave none.
    auto modelTexts = [&](bool firmware) {
        if (rc.m_ModelValid == 1)
            it.modelText = text(rc.m_ModelLabel.IsEmpty() ? CString(L"Model") : rc.m_ModelLabel, rc.m_ModelValue);
        if (firmware && rc.m_FirmwareValid == 1)
            it.firmwareText = text(rc.m_FirmwareLabel.IsEmpty() ? CString(L"Firmware") : rc.m_FirmwareLabel,
                                   rc.m_FirmwareValue);
    };
    // The item data is the channel's number, not its place in the list, because the record selects
    // channels by number.
    auto channels = [&](const G2DataOptionList<G2DataRadioChannelConfig>& list, int selected) {
        COptionTreeItemComboBox* item = combo(L"Channel");
        for (int i = 0; i < list.GetCount(); ++i)
            AddEntry(item, list.GetAt(i)->m_Name, list.GetAt(i)->m_Number);
        item->SelectByData(selected);
        return item;
    };
    // The entries carry 0 and 1, the form in which the record keeps these switches.
    auto offOn = [&](LPCTSTR label, LPCTSTR off, LPCTSTR on, int value) {
        COptionTreeItemComboBox* item = combo(label);
        AddEntry(item, off, 0);
        AddEntry(item, on, 1);
        item->SelectByData(value);
        return item;
    };
    const int channelCount = rc.m_Channels.GetCount();
    const int f = m_Family;

    // The family decides which items exist and how channels are shown. Families not named in these
    // branches, among them 0x1000000 and 0x8000000, take the last one, which goes by what the
    // record contains.
    if (f == 8 || f == 0x4000000) {
        modelTexts(true);
        // With one channel the user edits its number, and the frequency beside it is for display:
        // 450100000 Hz on channel 3 shows as "450.1000MHz (CH 3)".
        if (channelCount == 1) {
            const G2DataRadioChannelConfig* only = rc.m_Channels.GetAt(0);
            it.channelNumber = edit(it.settings, L"Channel", FmtInt(L"%d", only->m_Number), OTI_EDIT_NUMBER);
            CString shown;
            shown.Format(L"%.4fMHz (CH %d)", only->m_Frequency / 1e6, only->m_Number);
            it.frequency = edit(it.settings, L"Frequency", shown, OTI_EDIT_READONLY);
            it.frequency->SetReadOnly(TRUE);
        } else if (channelCount > 1) {
            it.channel = channels(rc.m_Channels, rc.GetSelectedChannel());
        } else {
            // With no channels the radio is tuned by frequency, so this edit can be changed and
            // ApplyTree stores it as the start value.
            it.frequency = edit(it.settings, L"Frequency (MHz)", Fmt(L"%.4f", rc.m_StartValue / 1e6), 0);
        }
        it.spacing = listCombo(L"Channel Spacing", rc.m_ChannelSpacings);
        it.protocol = listCombo(L"Protocol", rc.m_Protocols);
        if (rc.m_FecValid == 1)
            it.fec = offOn(L"FEC", L"Disable", L"Enable", rc.m_Fec);
        it.power = listCombo(L"Transmit Power", rc.m_Powers);
    } else if (f == 0x80) {
        // This family has a channel number and nothing else. An empty channel list shows 0, and
        // ApplyTree then has no channel to store an entry in.
        const G2DataRadioChannelConfig* first = rc.m_Channels.GetAt(0);
        it.channelNumber = edit(it.settings, L"Channel", FmtInt(L"%d", first ? first->m_Number : 0), OTI_EDIT_NUMBER);
    } else if (f == 0x800 || f == 0x1000 || f == 0x2000) {
        modelTexts(false);
        if (channelCount > 0) {
            it.channel = combo(L"Channel");
            for (int i = 0; i < channelCount; ++i) {
                const G2DataRadioChannelConfig* c = rc.m_Channels.GetAt(i);
                CString shown;
                // Name and frequency together make the entry: a channel named "5" at 461025000 Hz
                // reads "5 - 461.02500 MHz".
                shown.Format(L"%s - %.5f MHz", c->m_Name.GetString(), c->m_Frequency / 1e6);
                AddEntry(it.channel, shown, c->m_Number);
            }
            it.channel->SelectByData(rc.GetSelectedChannel());
        }
        it.spacing = listCombo(L"Channel Spacing", rc.m_ChannelSpacings);
        it.protocol = listCombo(L"Protocol", rc.m_Protocols);
        if (rc.m_ScramblerValid == 1) {
            it.scrambling = combo(L"Scrambling");
            AddEntry(it.scrambling, L"Off", 0);
            // Each entry's data equals its number, with 0 for off, so the record's value selects
            // the right row directly. Other families use the same item pointer with just off and
            // on.
            for (int n = 1; n <= 255; ++n)
                AddEntry(it.scrambling, FmtInt(L"%d", n), n);
            it.scrambling->SelectByData(rc.m_Scrambler);
        }
        if (rc.m_FecValid == 1)
            it.fec = offOn(L"FEC", L"Disable", L"Enable", rc.m_Fec);
        it.power = listCombo(L"Transmit Power", rc.m_Powers);
    } else if (f == 0x80000) {
        modelTexts(false);
        it.channel = channels(rc.m_Channels, rc.GetSelectedChannel());
        // Both channel combos carry the same label because UpdateDependentItems leaves one of them
        // visible at a time in this family.
        it.secondChannel = combo(L"Channel");
        for (int i = 0; i < rc.m_SecondChannels.GetCount(); ++i)
            AddEntry(it.secondChannel, rc.m_SecondChannels.GetAt(i)->m_Name, rc.m_SecondChannels.GetAt(i)->m_Number);
        it.secondChannel->SelectByData(rc.GetSelectedSecondChannel());
        it.protocol = listCombo(L"Protocol", rc.m_Protocols);
        if (IsReferenceStation())
            it.power = listCombo(L"Transmit Power", rc.m_Powers);
        // Frequencies can be edited here as soon as one channel is flagged; the group then lists
        // all channels, not just the flagged ones.
        if (rc.AnyChannelFlagged()) {
            it.frequencies = tree.InsertItem(new COptionTreeItem, nullptr, L"Channel Frequencies");
            const int second = rc.m_SecondChannels.GetCount();
            // The edits live in arrays of fixed size. A list longer than its array gets no edits
            // at all rather than a part of them, and slot i belongs to channel i when ApplyTree
            // reads it back.
            if (channelCount >= 1 && channelCount <= kMaxFirstFrequencies)
                for (int i = 0; i < channelCount; ++i)
                    it.firstFrequencies[i] = edit(it.frequencies, FmtInt(L"Channel %d (MHz)", rc.m_Channels.GetAt(i)->m_Number),
                                                  Fmt(L"%.3f", rc.m_Channels.GetAt(i)->m_Frequency / 1e6), 0);
            if (second >= 1 && second <= kMaxSecondFrequencies)
                for (int i = 0; i < second; ++i)
                    it.secondFrequencies[i] =
                        edit(it.frequencies, FmtInt(L"Channel %d (MHz)", rc.m_SecondChannels.GetAt(i)->m_Number),
                             Fmt(L"%.3f", rc.m_SecondChannels.GetAt(i)->m_Frequency / 1e6), 0);
        }
    } else {
        if (rc.m_Devices.GetCount() > 0) {
            it.model = combo(L"Model");
            // Devices with m_A equal to 0 are left out, but the data stays the index in the full
            // list: if device 1 of three is skipped, the second row carries 2. ApplyTree hands
            // that index to SelectDeviceByIndex.
            for (int i = 0; i < rc.m_Devices.GetCount(); ++i)
                if (rc.m_Devices.GetAt(i)->m_A != 0)
                    AddEntry(it.model, rc.m_Devices.GetAt(i)->m_Name, i);
            it.model->SelectByData(rc.GetSelectedDevice());
        }
        modelTexts(true);
        it.region = listCombo(L"Region", rc.m_HoppingRegions);
        if (channelCount > 0)
            it.channel = channels(rc.m_Channels, rc.GetSelectedChannel());
        if (rc.m_SecondChannels.GetCount() > 0) {
            it.secondChannel = combo(L"Channel");
            for (int i = 0; i < rc.m_SecondChannels.GetCount(); ++i)
                AddEntry(it.secondChannel, rc.m_SecondChannels.GetAt(i)->m_Name, rc.m_SecondChannels.GetAt(i)->m_Number);
            it.secondChannel->SelectByData(rc.GetSelectedSecondChannel());
        }
        // A frequency can be entered when there are no channels to choose from or the selected
        // channel's flag permits it.
        if (rc.m_FrequencyValid == 1 && (channelCount == 0 || rc.GetChannelFlag(rc.GetSelectedChannel()) != 0))
            it.frequency = edit(it.settings, L"Frequency (MHz)", Fmt(L"%.4f", rc.m_StartValue / 1e6), 0);
        it.networkId = listCombo(L"Network ID", rc.m_NetworkIds);
        it.protocol = listCombo(L"Protocol", rc.m_Protocols);
        it.modulation = listCombo(L"Modulation", rc.m_Modulations);
        // A list without a selection takes its first entry.
        auto firstIfNone = [](COptionTreeItemComboBox* item, G2DataOptionList<G2DataRadioValueConfig>& list) {
            // The selection is made in the record as well as in the combo, so both agree on the
            // entry shown. An empty list has no combo and is passed over.
            if (item && list.GetSelectedIndex() < 0 && list.GetCount() > 0) {
                list.SelectByValue(list.GetAt(0)->m_Value);
                item->SetCurSel(0);
            }
        };
        it.spacing = listCombo(L"Channel Spacing", rc.m_ChannelSpacings);
        firstIfNone(it.spacing, rc.m_ChannelSpacings);
        it.linkRate = listCombo(L"Link Rate", rc.m_LinkRates);
        firstIfNone(it.linkRate, rc.m_LinkRates);
        it.sensitivity = listCombo(L"Sensitivity", rc.m_Sensitivities);
        if (rc.m_FecValid == 1)
            it.fec = offOn(L"FEC", L"Off", L"On", rc.m_Fec);
        if (rc.m_ScramblerValid == 1)
            it.scrambling = offOn(L"Scrambling", L"Off", L"On", rc.m_Scrambler);
        if (IsReferenceStation())
            it.power = listCombo(L"Transmit Power", rc.m_Powers);
    }
    // Has to wait until the items exist and have their selections, since it reads the protocol and
    // channel from them.
    UpdateDependentItems();
    tree.ExpandAllItems();
    PostOptionTreeUpdate(m_pTree.get());
}

// Hides items without deleting them, so a value typed earlier is still there when the protocol is
// switched back. Called after a build and after commits that can change what applies.
void CGPSDlgRadio::UpdateDependentItems()
{
    Items& it = m_Items;
    const long protocol = ItemData(it.protocol);
    // FEC applies to protocols 12 and 13 in these two families. Without a protocol item the value
    // is -1 and FEC is hidden.
    if ((m_Family == 0x800 || m_Family == 0x2000) && it.fec)
        it.fec->SetHidden(!(protocol == 12 || protocol == 13));
    if (m_Family == 0x4000000 && it.fec)
        it.fec->SetHidden(!(protocol == 20 || protocol == 21 || protocol == 22));
    // Protocol 99 works with the second channel list. The channel combo and the frequency edits of
    // one list are hidden as those of the other appear.
    if (m_Family == 0x80000) {
        const bool second = protocol == 99;
        if (it.channel)
            it.channel->SetHidden(second);
        if (it.secondChannel)
            it.secondChannel->SetHidden(!second);
        for (COptionTreeItemEdit* e : it.firstFrequencies)
            if (e)
                e->SetHidden(second);
        for (COptionTreeItemEdit* e : it.secondFrequencies)
            if (e)
                e->SetHidden(!second);
    }
    // A radio without channel lists is tuned by its frequency alone, which
    // stays shown; otherwise the selected channel decides.
    if (m_Family == 0x1000000 && it.frequency && m_pRadio && (it.channel || it.secondChannel)) {
        bool settable = it.channel && m_pRadio->GetChannelFlag(static_cast<int>(ItemData(it.channel))) != 0;
        // If there is a second channel combo, its channel's flag replaces the answer found for the
        // first.
        if (it.secondChannel)
            settable = m_pRadio->GetChannelFlag(static_cast<int>(ItemData(it.secondChannel))) != 0;
        it.frequency->SetHidden(!settable);
    }
    if (m_pTree->GetSafeHwnd())
        m_pTree->UpdateScrollBars();
}

// Copies the tree into the record and is the counterpart of BuildTree. Items that do not exist and
// combos without a selection leave their setting as the radio reported it.
void CGPSDlgRadio::ApplyTree()
{
    if (!m_pRadio)
        return;
    G2DataRadioConfig& rc = *m_pRadio;
    const Items& it = m_Items;
    if (it.model && it.model->GetCurSel() >= 0)
        rc.SelectDeviceByIndex(static_cast<int>(ItemData(it.model)));
    if (it.channel && it.channel->GetCurSel() >= 0)
        rc.SelectChannel(static_cast<int>(ItemData(it.channel)));
    if (it.secondChannel && it.secondChannel->GetCurSel() >= 0)
        rc.SelectSecondChannel(static_cast<int>(ItemData(it.secondChannel)));
    // Pairs the plain value lists with their combos, so a new setting of this kind needs one more
    // entry here besides its item in BuildTree.
    const std::pair<COptionTreeItemComboBox*, G2DataOptionList<G2DataRadioValueConfig>*> lists[] = {
        {it.spacing, &rc.m_ChannelSpacings}, {it.networkId, &rc.m_NetworkIds}, {it.protocol, &rc.m_Protocols},
        {it.modulation, &rc.m_Modulations},  {it.linkRate, &rc.m_LinkRates},   {it.region, &rc.m_HoppingRegions},
        {it.power, &rc.m_Powers},            {it.sensitivity, &rc.m_Sensitivities}};
    for (const auto& list : lists)
        if (list.first && list.first->GetCurSel() >= 0)
            list.second->SelectByValue(static_cast<int>(ItemData(list.first)));
    // The read-only form holds a display text such as "450.1000MHz (CH 3)" and is no input, so it
    // must not reach the start value.
    if (it.frequency && !it.frequency->IsReadOnly()) {
        rc.m_StartValue = EditHertz(it.frequency);
        rc.m_FrequencyValid = 1;
    }
    // The number edit exists when one channel stands for the radio, so the entry renumbers the
    // first channel rather than selecting another.
    if (it.channelNumber)
        if (G2DataRadioChannelConfig* first = rc.m_Channels.GetAt(0))
            first->m_Number = static_cast<int>(it.channelNumber->GetEditLong());
    if (it.fec && it.fec->GetCurSel() >= 0) {
        rc.m_Fec = static_cast<int>(ItemData(it.fec));
        rc.m_FecValid = 1;
    }
    if (it.scrambling && it.scrambling->GetCurSel() >= 0) {
        rc.m_Scrambler = static_cast<int>(ItemData(it.scrambling));
        rc.m_ScramblerValid = 1;
    }
    // Slots and channels share an index. The null checks skip slots without an edit and slots
    // beyond the end of the list.
    for (int i = 0; i < kMaxFirstFrequencies; ++i)
        if (it.firstFrequencies[i])
            if (G2DataRadioChannelConfig* c = rc.m_Channels.GetAt(i))
                c->m_Frequency = EditHertz(it.firstFrequencies[i]);
    for (int i = 0; i < kMaxSecondFrequencies; ++i)
        if (it.secondFrequencies[i])
            if (G2DataRadioChannelConfig* c = rc.m_SecondChannels.GetAt(i))
                c->m_Frequency = EditHertz(it.secondFrequencies[i]);
}

// True lets OnOK go on to write. It compares the stored start value, so ApplyTree has to run
// first; with no frequency item or no known range there is nothing to check.
bool CGPSDlgRadio::CheckFrequency()
{
    if (m_Family == 0x800 || m_Family == 0x2000 || !m_Items.frequency || !m_RangeKnown || !m_pRadio)
        return true;
    if (!OutsideRange(m_pRadio->m_StartValue, m_RangeMin, m_RangeMax))
        return true;
    CString message;
    // The limits are kept in hertz and shown in megahertz: 403000000 and 473000000 read "403.0000
    // - 473.0000 MHz".
    message.Format(L"The entered frequency is outside the valid range (%.4f - %.4f MHz).", m_RangeMin / 1e6,
                   m_RangeMax / 1e6);
    message += L"\n";
    message += CString(CLoadStr(IDS_KEEP_FREQUENCY));
    CPrompt prompt(GetTitle(), this, kPromptSound, 0);
    // Answer 1 takes the user back to the frequency item, which is selected and scrolled into
    // view. Any other answer accepts the value although it lies outside the range.
    if (prompt.AskTwoChoices(message, 1, CString()) != 1)
        return true;
    m_pTree->SetItemsSelected(nullptr, FALSE);
    m_Items.frequency->Select(TRUE);
    m_pTree->SetFocusedItem(m_Items.frequency);
    m_pTree->EnsureVisible(m_Items.frequency);
    return false;
}

// The dialog closes after a successful write. If the write fails, it stays open with the entries
// intact for another try.
void CGPSDlgRadio::OnOK()
{
    ApplyTree();
    if (!CheckFrequency())
        return;
    if (RunSelector(SELECT_WRITE, GetTitle()) == 1)
        EndDialog(IDOK);
}

// Decides by family what a changed item affects. Families not listed need no action, as OnOK
// collects their values.
void CGPSDlgRadio::OnItemCommitted(COptionTreeItem* item)
{
    const Items& it = m_Items;
    switch (m_Family) {
    case 0x800:
    case 0x2000:
    case 0x80000:
        if (item == it.protocol) {
            UpdateDependentItems();
            m_pTree->Invalidate();
        }
        break;
    case 0x1000000:
        // The refresh rebuilds the tree and deletes its items, including the one now being
        // reported. It is posted so that it runs after the tree has finished this notification.
        if (item == it.protocol || item == it.spacing)
            PostMessage(RefreshMessage(), 0, 0);
        else if (item == it.channel || item == it.secondChannel)
            UpdateDependentItems();
        break;
    case 0x4000000:
        UpdateDependentItems();
        break;
    case 0x8000000:
        // Another model can have other settings, so the choice is written to the radio and the
        // record read again before the tree is rebuilt from it.
        if (item == it.model) {
            ApplyTree();
            RunSelector(SELECT_WRITE, GetTitle());
            RunSelector(SELECT_READ, GetTitle());
            PostMessage(RefreshMessage(), 0, 0);
        }
        break;
    default:
        break;
    }
}

void CGPSDlgRadio::OnRefresh()
{
    switch (m_Family) {
    case 0x1000000:
        // The first pass saves the edits before the rebuild discards the items; the second stores
        // the selections of the rebuilt tree.
        ApplyTree();
        BuildTree();
        ApplyTree();
        break;
    // The record has just been read for the new model while the tree still shows the old one.
    // Applying the tree first would overwrite the new values.
    case 0x8000000: BuildTree(); break;
    default: ApplyTree(); break;
    }
    m_pTree->Invalidate();
    UpdateButtons();
}

// Works on the record directly and then rebuilds the tree, so the channel combo shows the changed
// list. Leaving the menu without a pick changes no channel.
void CGPSDlgRadio::OnChannelSetup()
{
    if (!m_Items.channel || !m_pRadio)
        return;
    G2DataRadioConfig& rc = *m_pRadio;
    const int number = static_cast<int>(ItemData(m_Items.channel));
    // Stores the combo's channel in the record, so the rebuild at the end selects it again. If the
    // record does not accept the number, the menu offers neither edit nor delete.
    const bool selected = rc.SelectChannel(number);
    int index = -1;
    // Editing and removing work by position in the list, so the channel number is turned into an
    // index here. It stays -1 when no channel has the number.
    for (int i = 0; i < rc.m_Channels.GetCount(); ++i)
        if (rc.m_Channels.GetAt(i)->m_Number == number)
            index = i;
    CMenu1Dlg menu(this);
    menu.SetTitle(L"Channel Setup");
    menu.AddItem(L"Add Channel", kActionAdd, -1, 0, 1);
    if (selected)
        menu.AddItem(L"Edit Current Channel", kActionEdit, -1, 0, 1);
    // The last remaining channel cannot be deleted, so this menu never empties the list.
    if (selected && rc.m_Channels.GetCount() > 1)
        menu.AddItem(L"Delete Current Channel", kActionDelete, -1, 0, 1);
    if (menu.ShowMenu(0) != CMenu1Dlg::RESULT_PICKED)
        return;
    const int action = menu.GetSelectedAction();
    const CString askFrequency = L"Enter new channel frequency (403 - 473 MHz)";
    if (action == kActionAdd) {
        CPrompt askNumber(GetTitle(), this, 0, 0);
        if (askNumber.AskText(L"Enter new channel number", CString(), 0) == 1) {
            const int added = static_cast<int>(TextNumber(askNumber.GetInputText()));
            CPrompt askHz(GetTitle(), this, 0, 0);
            // The channel is added after both questions are answered; cancelling either one leaves
            // the list as it was.
            if (askHz.AskText(askFrequency, CString(), 0) == 1) {
                const double mhz = TextNumber(askHz.GetInputText());
                CString name;
                // The name is what the combo displays: channel 7 at 450.5 MHz becomes "7 -
                // 450.5000 MHz", while the record gets the frequency in hertz.
                name.Format(L"%d - %.4f MHz", added, mhz);
                rc.AddChannel(added, name, mhz * 1e6, 0);
                rc.SelectChannel(added);
            }
        }
    } else if (action == kActionEdit && index >= 0) {
        G2DataRadioChannelConfig* c = rc.m_Channels.GetAt(index);
        CPrompt ask(GetTitle(), this, 0, 0);
        if (ask.AskText(askFrequency, Fmt(L"%.4f", c->m_Frequency / 1e6), 0) == 1) {
            const double mhz = TextNumber(ask.GetInputText());
            c->m_Frequency = mhz * 1e6;
            // The name contains the frequency and has to be made anew with it, or the combo would
            // go on showing the old one.
            c->m_Name.Format(L"%d - %.4f MHz", c->m_Number, mhz);
        }
    } else if (action == kActionDelete && index >= 0) {
        CString question;
        question.Format(L"Delete \"%s\"?", rc.m_Channels.GetAt(index)->m_Name.GetString());
        CPrompt ask(GetTitle(), this, 0, 0);
        if (ask.AskTwoChoices(question, 1, CString()) == 1)
            rc.RemoveChannelAt(index);
    }
    BuildTree();
}

BOOL CGPSDlgRadio::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == CMD_CHANNEL_SETUP && HIWORD(wParam) == BN_CLICKED) {
        OnChannelSetup();
        return TRUE;
    }
    return CKWDialog::OnCommand(wParam, lParam);
}

// Commits are passed on to OnItemCommitted. Notifications not handled here go to the base class,
// including those of other controls.
BOOL CGPSDlgRadio::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* note = reinterpret_cast<const NMOPTIONTREE*>(lParam);
    if (note && static_cast<int>(wParam) == IDC_TREE) {
        if (note->hdr.code == OTN_ITEMCOMMITTED) {
            OnItemCommitted(note->otiItem);
            return TRUE;
        }
        // A tap on an empty part of the tree carries no item. It is answered with 0 and goes no
        // further.
        if (note->hdr.code == OTN_ITEMTAPPED && !note->otiItem) {
            if (pResult)
                *pResult = 0;
            return TRUE;
        }
    }
    return CKWDialog::OnNotify(wParam, lParam, pResult);
}

LRESULT CGPSDlgRadio::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == RefreshMessage()) {
        OnRefresh();
        return 0;
    }
    return CKWDialog::WindowProc(message, wParam, lParam);
}

void CGPSDlgRadio::OnPaint()
{
    // The tree has no window before the settings were read, so a paint that comes earlier must not
    // try to move it.
    if (m_nLayoutPending && m_pTree->GetSafeHwnd()) {
        CRect rc;
        GetClientRect(&rc);
        LayoutFrame(rc);
        m_pTree->MoveWindow(rc.left, rc.top, rc.Width(), rc.Height());
    }
    CKWDialog::OnPaint();
}
