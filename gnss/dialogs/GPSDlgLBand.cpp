/*
 * Edits the L-band correction settings in an option tree whose content depends on the link kind.
 * Opening reads the receiver's settings into the driver's configuration, and BuildTree turns that
 * and the active profile into tree items. ApplyItems copies the items back into both, and OnOK
 * checks the user channel before writing to the receiver. Committed items and the registered G2
 * message update the tree in between. Items a kind does not use stay null in m_Items, which is how
 * the other methods know what to leave alone.
 */
#include "GPSDlgLBand.h"

#include "G2.h"
#include "G2Base.h"
#include "G2Data.h"
#include "GPSConfig.h"
#include "GnssServices.h"
#include "LoadStr.h"
#include "OptionTree.h"
#include "OptionTreeItems.h"
#include "Prompt.h"
#include "SurveyUtility.h"
#include "VLBaseApp.h"

#include <cmath>
#include <cstring>

namespace lband_config {
// These functions give names to the numbered slots of the configuration. They return references,
// so BuildTree reads and ApplyItems writes through the same function, and changing an index here
// changes both directions at once.
CString& UserId(G2DataLBandConfig& c) { return c.m_Texts[0]; }
CString& ServiceStatus(G2DataLBandConfig& c) { return c.m_Texts[1]; }
int& Enabled(G2DataLBandConfig& c) { return c.m_Value2[2]; }
int& Source(G2DataLBandConfig& c) { return c.m_Value1; }
int& ArtkEnabled(G2DataLBandConfig& c) { return c.m_Value2[0]; }
int& RtkFeature(G2DataLBandConfig& c) { return c.m_Value2[1]; }
int& RtkFeatureThirdParty(G2DataLBandConfig& c) { return c.m_Value2[3]; }
int& RecoveryFeature(G2DataLBandConfig& c) { return c.m_Value2[4]; }
int& RecoveryFom(G2DataLBandConfig& c) { return c.m_Value3; }
int& PrimaryCasterAvailable(G2DataLBandConfig& c) { return c.m_Value6[0]; }
int& BackupCasterAvailable(G2DataLBandConfig& c) { return c.m_Value6[1]; }
// The meaning depends on the kind. For 0x20 it is a frequency in Hz, or the markers 0 and 1 for
// automatic and user-defined. For 0x200 it is an index into the beam list.
double& SelectedBeam(G2DataLBandConfig& c) { return c.m_Value5; }
int& SelectedBeamRate(G2DataLBandConfig& c) { return c.m_Value4[0]; }
double& UserFrequency(G2DataLBandConfig& c) { return c.m_Value11[0]; }
int& UserDataRate(G2DataLBandConfig& c) { return c.m_Value4[1]; }
int& AutoSeedMode(G2DataLBandConfig& c) { return c.m_Value7; }
// Slot 0 of this array is the user frequency, so the three axes use slots 1 to 3. The axis is
// clamped: -1 gives slot 1 and 5 gives slot 3.
double& DatumOffset(G2DataLBandConfig& c, int axis) { return c.m_Value11[1 + (axis < 0 ? 0 : axis > 2 ? 2 : axis)]; }
} // namespace lband_config

namespace {

namespace lb = lband_config;

enum : UINT {
    IDS_TITLE = 15305,
    IDS_SERVICE_GROUP = 15307,
    IDS_ON = 15309,
    IDS_OFF = 15310,
    IDS_BEAM = 15311,
    IDS_OFFSET_GROUP = 15312,
    IDS_DATUM_MODE = 15313,
    IDS_SEED_0 = 15314,
    IDS_SEED_1 = 15315,
    IDS_USER_ID = 15340,
    IDS_CHANNEL_AUTO = 15342,
    IDS_CHANNEL_USER = 15343,
    IDS_SATELLITE_ID = 15344,
    IDS_SATELLITE_MHZ = 15345,
    IDS_DATUM_NONE = 15357,
    IDS_DATUM_USER = 15358,
    IDS_DATUM_GROUP_CORVALUX = 15361,
    IDS_OFFSET_FIRST = 15389,
    IDS_STATUS = 15499,
    IDS_SEED_GROUP = 15522,
    IDS_SEED_MODE = 15523,
    IDS_SEED_2 = 15524,
    IDS_CHANNEL = 25569,
    IDS_DATUM_GROUP = 16726,
    IDS_SATELLITE_ID_RANGE = 35576,
    IDS_SATELLITE_MHZ_RANGE = 35574,
    // Our own texts.
    IDS_SERVICE = 73000,
    IDS_SEED_3 = 73001,
    IDS_AUTO_SWITCH = 73002,
    IDS_RTK_FEATURE = 73003,
    IDS_RTK_THIRD_PARTY = 73004,
    IDS_RECOVERY = 73005,
    IDS_RECOVERY_FOM = 73006,
    IDS_MOUNT_POINT_FIRST = 73010,   // five names
    IDS_CASTER_HOST = 77006,
};
constexpr DWORD kTreeOptions = OTS_SHADEMARGIN | OTS_SHADETOPLEVEL;
enum : int { kButtonsDefault = 3 };
constexpr int kMetres = 1;

struct KindInfo {
    int kind;
    UINT title;
    const wchar_t* help;
};
// The kinds the dialog accepts. A kind that is not listed makes OnInitDialog cancel, and an empty
// help name leaves the help topic unset.
const KindInfo kKinds[] = {
    {0x20, 27271, L"gps_lband_configuration.htm"}, {0x40, 35560, L""},
    {0x200, 27286, L"gps_lband_configuration.htm"}, {0x800, 35559, L"GPS_OrventCorvaluxSetup.htm"},
    {0x1000, 27286, L""}, {0x8000, 35560, L""}, {0x10000, 35560, L""},
};

const KindInfo* FindKind(int kind)
{
    for (const KindInfo& k : kKinds)
        if (k.kind == kind)
            return &k;
    return nullptr;
}

// The presets of the datum transformation, in display values.
struct DatumPreset {
    // This number is stored in the profile as the datum mode. The modes 0 (none) and 2 (user) have
    // no preset.
    int mode;
    const wchar_t* label;
    double values[CGPSDlgLBand::kDatumParameters];
};
const DatumPreset kPresets[] = {
    {3, L"NAD83", {995.6, -1901.3, -521.4, 25.915, 9.426, 11.599, 0.615, 1997, 0.7, -0.7, 0.5, 0.067, -0.757, -0.051, -0.182}},
    {4, L"GDA94", {-45.91, -29.85, -20.37, -1.6705, 0.4594, 1.9356, 7.07, 1994, -4.66, 3.55, 11.24, 1.7454, 1.4868, 1.224, 0.249}},
    {5, L"ETRS89", {52.1, 49.3, -58.5, -0.891, -5.39, 8.712, 1.34, 2000, 0.1, 0.1, -1.8, -0.081, -0.49, 0.792, 0.08}},
    {7, L"ETRF2000", {53.1, 50.3, -76.5, -1.701, -10.29, 16.632, 2.14, 2010, 0.1, 0.1, -1.8, -0.081, -0.49, 0.792, 0.08}},
};
// The labels in display order. The presets' values, StoredParameter and DisplayScale use the same
// index, so all four must change together.
const UINT kDatumLabels[CGPSDlgLBand::kDatumParameters] = {15316, 15317, 15318, 15346, 15347, 15348, 15349, 15360,
                                                            15350, 15351, 15352, 15353, 15354, 15355, 15356};
// The reference year is an integer in the profile, while the other parameters are doubles, so each
// loop over the parameters treats this index separately.
const int kEpoch = 7;

// Returns null for modes without a preset. ShowDatumParameters takes that as the sign to show the
// stored user values.
const DatumPreset* FindPreset(int mode)
{
    for (const DatumPreset& p : kPresets)
        if (p.mode == mode)
            return &p;
    return nullptr;
}

// The stored datum parameters in display order.
double* StoredParameter(structProfileG2::LBandDatumSettings& d, int index)
{
    // The entry for kEpoch is null because the year is not a double. Callers must handle that
    // index before they dereference the result.
    double* fields[] = {&d.DatumTransX,     &d.DatumTransY,     &d.DatumTransZ,     &d.DatumTransRx,
                        &d.DatumTransRy,    &d.DatumTransRz,    &d.DatumTransScale, nullptr,
                        &d.DatumTransXRate, &d.DatumTransYRate, &d.DatumTransZRate, &d.DatumTransRxRate,
                        &d.DatumTransRyRate, &d.DatumTransRzRate, &d.DatumTransScaleRate};
    return fields[index];
}

CString Text(UINT id)
{
    return CString(CLoadStr(id));
}

CString Fmt(LPCTSTR format, double value)
{
    CString text;
    text.Format(format, value);
    return text;
}

UINT LBandTemplate()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app && app->IsLandscape() ? CGPSDlgLBand::IDD_LANDSCAPE : CGPSDlgLBand::IDD;
}

UINT G2Message()
{
    // The number is assigned by Windows at run time and is the same for every window that
    // registers this name. The static keeps it after the first call.
    static const UINT message = ::RegisterWindowMessage(L"G2_Message");
    return message;
}

// Returns -1 both for a combo that was not created and for one without a selection.
long ItemData(const COptionTreeItemComboBox* combo)
{
    const int index = combo ? combo->GetCurSel() : -1;
    return index < 0 ? -1 : static_cast<long>(combo->GetItemData(index));
}

void AddEntry(COptionTreeItemComboBox* combo, const CString& text, long value)
{
    const int index = combo->AddString(text);
    combo->SetItemData(index, static_cast<DWORD_PTR>(value));
}

// The combo data of a beam: its frequency in Hz, plus 1 at 600 baud or 2 at
// 1200 baud.
long BeamData(double hertz, int rate)
{
    // The small offset carries the data rate inside the frequency, so 1535137500 Hz at 600 baud
    // becomes 1535137501. ApplyItems takes the two apart again by rounding down to a multiple of
    // 10, which works for frequencies that are themselves multiples of 10 Hz.
    return static_cast<long>(std::llround(hertz)) + (rate == 600 ? 1 : rate == 1200 ? 2 : 0);
}

CSurveyUtility* Util()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetUtil() : nullptr;
}

// Needs an exact match of the beam's text. The result points into the configuration itself, so
// writing through it changes the driver's data, and it is null when no beam matches.
G2DataLBandBeamConfig* BeamById(G2DataLBandConfig& c, LPCTSTR id)
{
    for (int i = 0; i < c.GetBeamCount(); ++i)
        if (c.GetBeamAt(i)->m_Text == id)
            return c.GetBeamAt(i);
    return nullptr;
}

const wchar_t* const kUserBeams[3] = {L"User1", L"User2", L"User3"};

} // namespace

// Gives IDCANCEL without opening a window when there is no active driver to read from or write to.
INT_PTR RunLBandDialog(CWnd* parent, int linkKind)
{
    G2* g2 = G2::GetActive();
    if (!g2 || !g2->GetDriver())
        return IDCANCEL;
    CGPSDlgLBand dialog(parent);
    return dialog.DoModalForKind(linkKind);
}

// The template is chosen from the screen orientation at construction. Both pointers are borrowed:
// m_pLBand refers to the driver's own configuration, so ApplyItems changes that directly and not a
// copy. Either may be null.
CGPSDlgLBand::CGPSDlgLBand(CWnd* parent)
    : CKWDialog(LBandTemplate(), parent), m_pTree(std::make_unique<COptionTree>())
{
    G2* g2 = G2::GetActive();
    m_pConfig = g2 ? g2->GetConfig() : nullptr;
    G2Base* driver = g2 ? g2->GetDriver() : nullptr;
    m_pLBand = driver ? &driver->GetLBandConfig() : nullptr;
}

CGPSDlgLBand::~CGPSDlgLBand()
{
    // The tree's window is destroyed while its object still exists, as the unique_ptr deletes the
    // object only afterwards.
    if (m_pTree && m_pTree->GetSafeHwnd())
        m_pTree->DestroyWindow();
}

// The factor between stored and displayed values, used in both directions. Parameters 0 to 5 and
// 11 to 13 are shown a thousand times larger, so a stored 0.9956 appears as 995.6.
// ShowDatumParameters multiplies by it and ApplyItems divides.
double CGPSDlgLBand::DisplayScale(int parameter)
{
    switch (parameter) {
    case 0: case 1: case 2: case 3: case 4: case 5: case 11: case 12: case 13:
        return 1000.0;
    default:
        return 1.0;
    }
}

INT_PTR CGPSDlgLBand::DoModalForKind(int kind)
{
    // Must be set before DoModal, because OnInitDialog picks the title, the help topic and the
    // tree's content by kind.
    m_Kind = kind;
    return DoModal();
}

BOOL CGPSDlgLBand::OnInitDialog()
{
    const KindInfo* info = FindKind(m_Kind);
    CString title = Text(IDS_TITLE);
    G2* g2 = G2::GetActive();
    G2Base* driver = g2 ? g2->GetDriver() : nullptr;
    if (!info || !driver || !m_pConfig || !m_pLBand) {
        // The base class is initialised even on this path, before the dialog is ended.
        CKWDialog::OnInitDialog();
        EndDialog(IDCANCEL);
        return TRUE;
    }
    title = Text(info->title);
    // Runs before the tree is built, because BuildTree shows what this read left in the driver's
    // configuration. The result is acted on only after the base class has been initialised.
    const int read = driver->RunOperation(OP_READ, title);
    SetTitle(title);
    SetButtonMode(kButtonsDefault);
    if (*info->help)
        SetHelpTopic(info->help);
    CKWDialog::OnInitDialog();
    if (read != 1) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    CRect rc;
    GetClientRect(&rc);
    // A provisional size, which OnPaint replaces once a layout is pending.
    rc.DeflateRect(20, 20);
    if (!m_pTree->Create(WS_CHILD | WS_VISIBLE, rc, this, kTreeOptions | OTS_NOTIFY, IDC_TREE)) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    // Makes this dialog the receiver of the tree's notifications, which arrive in OnNotify.
    m_pTree->SetNotify(TRUE, this);
    BuildTree();
    return TRUE;
}

// Discards all items and creates them again from the configuration and the profile. Values typed
// but not yet applied would be lost, so OnG2Message calls ApplyItems first.
void CGPSDlgLBand::BuildTree()
{
    if (!m_pLBand || !m_pConfig || !m_pTree->GetSafeHwnd())
        return;
    G2DataLBandConfig& c = *m_pLBand;
    structProfileG2& p = *m_pConfig->GetActiveProfile();
    COptionTree& tree = *m_pTree;
    // The tree stays hidden until it is complete, so the intermediate states are not drawn.
    tree.ShowWindow(SW_HIDE);
    tree.DeleteAllItems();
    // Deleting the items leaves the old pointers in m_Items dangling, so all are reset before
    // anything can use them.
    m_Items = Items();
    Items& it = m_Items;

    auto group = [&](const CString& label) { return tree.InsertItem(new COptionTreeItem, nullptr, label); };
    auto combo = [&](COptionTreeItem* parent, const CString& label) {
        auto* item = static_cast<COptionTreeItemComboBox*>(tree.InsertItem(new COptionTreeItemComboBox, parent, label));
        item->CreateComboItem(0);
        return item;
    };
    // The entries carry 1 and 0 as data, so the stored value selects the entry and ItemData gives
    // it back unchanged.
    auto onOff = [&](COptionTreeItem* parent, const CString& label, int value) {
        COptionTreeItemComboBox* item = combo(parent, label);
        AddEntry(item, Text(IDS_ON), 1);
        AddEntry(item, Text(IDS_OFF), 0);
        item->SelectByData(value);
        return item;
    };
    auto edit = [&](COptionTreeItem* parent, const CString& label, const CString& value, DWORD options) {
        auto* item = static_cast<COptionTreeItemEdit*>(tree.InsertItem(new COptionTreeItemEdit, parent, label));
        item->CreateEditItem(options, 0, 0);
        item->SetWindowText(value);
        return item;
    };
    auto text = [&](COptionTreeItem* parent, const CString& label, const CString& value) {
        auto* item = static_cast<COptionTreeItemStatic*>(tree.InsertItem(new COptionTreeItemStatic, parent, label));
        item->CreateStaticItem(0);
        item->SetStaticText(value);
        return item;
    };
    auto check = [&](COptionTreeItem* parent, const CString& label, bool on) {
        auto* item = static_cast<COptionTreeItemCheckBox*>(tree.InsertItem(new COptionTreeItemCheckBox, parent, label));
        item->CreateCheckBoxItem(on ? TRUE : FALSE, OTI_CHECK_SHOWBOX);
        return item;
    };

    switch (m_Kind) {
    case 0x20:
        // For another receiver model the tree stays empty. it.frequency then remains null, and
        // UpdateItemStates and ApplyItems skip this kind's items because of it.
        if (p.Model != kOmniModel)
            break;
        it.service = group(Text(IDS_SERVICE_GROUP));
        it.onOff = onOff(it.service, Text(IDS_SERVICE), lb::Enabled(c));
        it.userId = text(it.service, L"OmniSTAR ID", lb::UserId(c));
        it.frequency = combo(it.service, L"Frequency (MHz)");
        for (int i = 0; i < c.GetBeamCount(); ++i) {
            const G2DataLBandBeamConfig* beam = c.GetBeamAt(i);
            CString shown;
            shown.Format(L"%.4f (%s)", beam->m_Frequency / 1e6, beam->m_Name.GetString());
            // The data holds frequency and rate together, while the text shows MHz: 1535137500 Hz
            // appears as 1535.1375.
            AddEntry(it.frequency, shown, BeamData(beam->m_Frequency, beam->m_DataRate));
        }
        // The data values 0 and 1 are markers, not frequencies. Anything above 1 is a beam.
        AddEntry(it.frequency, L"Auto Select", 0);
        AddEntry(it.frequency, L"User Defined", 1);
        {
            const double selected = lb::SelectedBeam(c);
            // A stored value of 0 or 1 is already such a marker and is used as it is. Only a real
            // frequency is combined with its rate.
            const long data = selected > 1.0 ? BeamData(selected, lb::SelectedBeamRate(c)) : static_cast<long>(selected);
            // A stored beam that is no longer in the list falls back to "User Defined". The
            // selection is read back as well, so an entry with other data does not pass for a
            // match.
            if (it.frequency->SelectByData(data) < 0 || ItemData(it.frequency) != data)
                it.frequency->SelectByData(1);
        }
        it.userFrequency = edit(it.service, L"User Frequency (MHz)", Fmt(L"%.4f", lb::UserFrequency(c) / 1e6), 0);
        it.dataRate = combo(it.service, L"Data Rate");
        AddEntry(it.dataRate, L"1200", 1200);
        AddEntry(it.dataRate, L"600", 600);
        it.dataRate->SelectByData(lb::UserDataRate(c));
        // Bit 2 of the mode stands for VBS and bit 4 for HP, so a mode of 6 ticks both boxes.
        it.vbs = check(it.service, L"VBS", (p.OmniSTAR.Mode & 2) != 0);
        it.hp = check(it.service, L"HP", (p.OmniSTAR.Mode & 4) != 0);
        {
            COptionTreeItem* masks = group(L"HP Reference Masks");
            for (int i = 0; i < 6; ++i) {
                CString label, value;
                label.Format(L"Station %d", i + 1);
                // An unused mask is stored as 0 and shown as an empty field.
                if (p.OmniSTAR.HPReferenceMask[i] != 0)
                    value.Format(L"%d", p.OmniSTAR.HPReferenceMask[i]);
                it.stations[i] = edit(masks, label, value, OTI_EDIT_NUMBER);
            }
        }
        // Called only now because it hides or shows items that must all exist.
        UpdateItemStates();
        break;
    case 0x40:
    case 0x1000:
        it.service = group(Text(IDS_SERVICE_GROUP));
        it.onOff = onOff(it.service, Text(IDS_SERVICE), lb::Enabled(c));
        break;
    case 0x200: {
        it.service = group(Text(IDS_SERVICE_GROUP));
        it.onOff = onOff(it.service, Text(IDS_SERVICE), lb::Enabled(c));
        it.userId = text(it.service, Text(IDS_USER_ID), lb::UserId(c));
        it.status = text(it.service, Text(IDS_STATUS), lb::ServiceStatus(c));
        it.beam = combo(it.service, Text(IDS_BEAM));
        for (int i = 0; i < c.GetBeamCount(); ++i) {
            const G2DataLBandBeamConfig* beam = c.GetBeamAt(i);
            // Only beams with this mark and the user beams are offered. The entry's data is the
            // index i in the full beam list, so it stays correct although other beams are left
            // out.
            if (beam->m_Text.Find(L"LBAS1|") >= 0) {
                CString shown;
                shown.Format(L"%.4f MHz (%s)", beam->m_Frequency / 1e6, beam->m_Name.GetString());
                AddEntry(it.beam, shown, i);
            } else if (beam->m_Text.Find(L"User") >= 0) {
                AddEntry(it.beam, beam->m_Text, i);
            }
        }
        it.beam->SelectByData(static_cast<long>(lb::SelectedBeam(c)));
        for (int i = 0; i < 3; ++i) {
            CString label;
            label.Format(L"Band - User%d", i + 1);
            // Created empty, like the offsets below. RefreshValues fills both, here and after each
            // G2 message.
            it.bands[i] = edit(it.service, label, CString(), 0);
        }
        COptionTreeItem* seed = group(Text(IDS_SEED_GROUP));
        it.autoSeed = combo(seed, Text(IDS_SEED_MODE));
        const UINT seedTexts[4] = {IDS_SEED_0, IDS_SEED_1, IDS_SEED_2, IDS_SEED_3};
        for (int i = 0; i < 4; ++i)
            AddEntry(it.autoSeed, Text(seedTexts[i]), i);
        it.autoSeed->SelectByData(lb::AutoSeedMode(c));
        COptionTreeItem* offsets = group(Text(IDS_OFFSET_GROUP));
        for (int i = 0; i < 3; ++i)
            it.offsets[i] = edit(offsets, Text(IDS_OFFSET_FIRST + i), CString(), 0);
        UpdateItemStates();
        RefreshValues();
        break;
    }
    case 0x800: {
        // With a source of 2 there is nothing to choose. The source, the automatic switch and the
        // whole IP group are then not created, and their pointers stay null.
        const bool choice = lb::Source(c) != 2;
        it.service = group(L"General");
        it.onOff = onOff(it.service, Text(IDS_SERVICE), lb::Enabled(c));
        if (choice) {
            it.source = combo(it.service, L"Source");
            AddEntry(it.source, L"Corvalux", 0);
            AddEntry(it.source, L"Corvalux Over IP", 1);
            it.source->SelectByData(lb::Source(c));
            it.autoSwitch = check(it.service, Text(IDS_AUTO_SWITCH), p.Corvalux.SourceAutoSwitch != 0);
        }
        it.rtkFeature = onOff(it.service, Text(IDS_RTK_FEATURE), lb::RtkFeature(c));
        it.rtkThirdParty = onOff(it.service, Text(IDS_RTK_THIRD_PARTY), lb::RtkFeatureThirdParty(c));
        it.recovery = onOff(it.service, Text(IDS_RECOVERY), lb::RecoveryFeature(c));
        it.recoveryFom = combo(it.service, Text(IDS_RECOVERY_FOM));
        for (int n = 1; n <= 255; ++n) {
            CString shown;
            shown.Format(L"%d", n);
            AddEntry(it.recoveryFom, shown, n);
        }
        it.recoveryFom->SelectByData(lb::RecoveryFom(c));
        COptionTreeItem* channels = group(L"Corvalux");
        it.channel = combo(channels, Text(IDS_CHANNEL));
        AddEntry(it.channel, Text(IDS_CHANNEL_AUTO), 0);
        AddEntry(it.channel, Text(IDS_CHANNEL_USER), 1);
        // The snapshot serves only to list the satellites in view. If none is available, the
        // channel list has just the automatic and the user entry.
        G2Data data;
        G2* g2 = G2::GetActive();
        if (g2 && g2->GetCurrentData(data) == 1) {
            const G2DataLBandInfo& info = data.m_LBand;
            // The count is limited to 0 to 12 before it is used as an array bound: 15 gives 12 and
            // -1 gives 0.
            const int inView = info.m_I7 < 0 ? 0 : info.m_I7 > 12 ? 12 : info.m_I7;
            for (int i = 0; i < inView; ++i)
                if (info.m_F1[i] > 0.0f) {
                    CString shown;
                    shown.Format(L"%d", info.m_A4[i]);
                    AddEntry(it.channel, shown, info.m_A4[i]);
                }
        }
        it.channel->SelectByData(p.Corvalux.ChannelSelection);
        CString id;
        id.Format(L"%d", p.Corvalux.UserDefSatID);
        it.satelliteId = edit(channels, Text(IDS_SATELLITE_ID), id, OTI_EDIT_NUMBER);
        it.satelliteMHz = edit(channels, Text(IDS_SATELLITE_MHZ), Fmt(L"%.4f", p.Corvalux.UserDefSatFreq), 0);
        if (choice) {
            COptionTreeItem* ip = group(L"Corvalux Over IP");
            it.primaryCaster = text(ip, L"Primary Caster",
                                    lb::PrimaryCasterAvailable(c) == 1 ? L"Available" : L"Not Available");
            it.backupCaster = text(ip, L"Backup Caster", lb::BackupCasterAvailable(c) == 1 ? L"Available" : L"Not Available");
            it.mountPoint = combo(ip, L"Mountpoint");
            for (int i = 0; i < 5; ++i)
                AddEntry(it.mountPoint, Text(IDS_MOUNT_POINT_FIRST + i), i);
            // An unknown mount point number falls back to the first entry.
            if (it.mountPoint->SelectByData(p.Corvalux.SourceMP) < 0 || ItemData(it.mountPoint) != p.Corvalux.SourceMP)
                it.mountPoint->SetCurSel(0);
            const auto& host = p.Corvalux.CasterHost;
            // The host array may be full without a closing zero, so strnlen keeps the conversion
            // inside it.
            it.casterHost = edit(ip, Text(IDS_CASTER_HOST),
                                 CString(CStringA(host, static_cast<int>(strnlen(host, sizeof host)))), 0);
        }
        AddDatumGroup();
        ShowDatumParameters();
        break;
    }
    case 0x10000:
        it.service = group(Text(IDS_SERVICE_GROUP));
        it.artk = onOff(it.service, L"aRTK", lb::ArtkEnabled(c));
        AddDatumGroup();
        ShowDatumParameters();
        break;
    case 0x8000:
        AddDatumGroup();
        ShowDatumParameters();
        break;
    default:
        break;
    }
    // Common to all kinds: the finished tree is opened up, shown and then asked to update.
    tree.ExpandAllItems();
    tree.ShowWindow(SW_SHOW);
    PostOptionTreeUpdate(m_pTree.get());
}

// Adds the datum mode and its 15 parameters. The fields are created empty, so callers follow up
// with ShowDatumParameters.
void CGPSDlgLBand::AddDatumGroup()
{
    COptionTree& tree = *m_pTree;
    structProfileG2& p = *m_pConfig->GetActiveProfile();
    COptionTreeItem* datum =
        tree.InsertItem(new COptionTreeItem, nullptr, Text(m_Kind == 0x800 ? IDS_DATUM_GROUP_CORVALUX : IDS_DATUM_GROUP));
    auto* mode = static_cast<COptionTreeItemComboBox*>(tree.InsertItem(new COptionTreeItemComboBox, datum, Text(IDS_DATUM_MODE)));
    mode->CreateComboItem(0);
    AddEntry(mode, Text(IDS_DATUM_NONE), 0);
    AddEntry(mode, Text(IDS_DATUM_USER), 2);
    for (const DatumPreset& preset : kPresets) {
        // The service's own offer: ETRS89 beside the older presets, or
        // ETRF2000 for the others.
        if (m_Kind == 0x800 ? preset.mode == 7 : preset.mode == 5)
            continue;
        AddEntry(mode, preset.label, preset.mode);
    }
    mode->SelectByData(p.LBandDatum.DatumTransMode);
    m_Items.datumMode = mode;
    for (int i = 0; i < kDatumParameters; ++i) {
        auto* item = static_cast<COptionTreeItemEdit*>(tree.InsertItem(new COptionTreeItemEdit, datum, Text(kDatumLabels[i])));
        item->CreateEditItem(i == kEpoch ? OTI_EDIT_NUMBER : 0, 0, 0);
        m_Items.datum[i] = item;
    }
}

void CGPSDlgLBand::ShowDatumParameters()
{
    if (!m_Items.datumMode || !m_pConfig)
        return;
    structProfileG2::LBandDatumSettings& d = m_pConfig->GetActiveProfile()->LBandDatum;
    const long mode = ItemData(m_Items.datumMode);
    // With mode 0 the fields are hidden by UpdateItemStates, so their texts need no update.
    if (mode != 0) {
        const DatumPreset* preset = FindPreset(static_cast<int>(mode));
        for (int i = 0; i < kDatumParameters; ++i) {
            CString shown;
            // The year is formatted as an integer. Presets keep it as a double among the other
            // values, hence the cast.
            if (i == kEpoch)
                shown.Format(L"%d", preset ? static_cast<int>(preset->values[i]) : d.DatumRefYear);
            else
                shown = Fmt(L"%.4f", preset ? preset->values[i] : *StoredParameter(d, i) * DisplayScale(i));
            // Preset values are already in display units, while stored ones were scaled first:
            // 0.9956 is shown as 995.6000.
            m_Items.datum[i]->SetWindowText(shown);
        }
    }
    UpdateItemStates();
}

// Sets only visibility and write protection from the current selections and changes no value. It
// needs the items of the current kind to exist.
void CGPSDlgLBand::UpdateItemStates()
{
    Items& it = m_Items;
    if (m_Kind == 0x20 && it.frequency) {
        // The entry with data 1 is "User Defined", and only then are the frequency and data rate
        // fields of use.
        const bool user = ItemData(it.frequency) == 1;
        it.userFrequency->SetHidden(!user);
        it.dataRate->SetHidden(!user);
    }
    if (m_Kind == 0x800) {
        // The automatic switch and the source are created together, so testing one covers both. It
        // is shown only for source 0.
        if (it.autoSwitch)
            it.autoSwitch->SetHidden(ItemData(it.source) != 0);
        const bool user = ItemData(it.channel) == 1;
        it.satelliteId->SetHidden(!user);
        it.satelliteMHz->SetHidden(!user);
        it.recoveryFom->SetHidden(ItemData(it.recovery) == 0);
    }
    if (IsDatumKind() && it.datumMode) {
        const long mode = ItemData(it.datumMode);
        for (COptionTreeItemEdit* item : it.datum) {
            item->SetHidden(mode == 0);
            // Preset values can be seen but not edited. Only the user mode, 2, opens the fields.
            item->SetReadOnly(mode != 2);
        }
    }
    // Hiding and showing items changes the height of the tree's content.
    if (m_pTree->GetSafeHwnd())
        m_pTree->UpdateScrollBars();
}

// Copies the items into the driver's configuration and the profile. It may run at any time and for
// each kind, because a null pointer means that the tree does not offer the setting, which is then
// left as it was.
void CGPSDlgLBand::ApplyItems()
{
    if (!m_pLBand || !m_pConfig)
        return;
    G2DataLBandConfig& c = *m_pLBand;
    structProfileG2& p = *m_pConfig->GetActiveProfile();
    Items& it = m_Items;
    if (it.onOff)
        lb::Enabled(c) = static_cast<int>(ItemData(it.onOff));
    if (it.artk)
        lb::ArtkEnabled(c) = static_cast<int>(ItemData(it.artk));
    if (it.source)
        lb::Source(c) = static_cast<int>(ItemData(it.source));
    if (it.rtkFeature)
        lb::RtkFeature(c) = static_cast<int>(ItemData(it.rtkFeature));
    if (it.rtkThirdParty)
        lb::RtkFeatureThirdParty(c) = static_cast<int>(ItemData(it.rtkThirdParty));
    if (it.recovery)
        lb::RecoveryFeature(c) = static_cast<int>(ItemData(it.recovery));
    if (it.recoveryFom)
        lb::RecoveryFom(c) = static_cast<int>(ItemData(it.recoveryFom));
    if (it.autoSwitch)
        p.Corvalux.SourceAutoSwitch = it.autoSwitch->GetCheck() ? 1 : 0;
    if (it.channel)
        p.Corvalux.ChannelSelection = static_cast<int>(ItemData(it.channel));
    if (it.satelliteId)
        p.Corvalux.UserDefSatID = static_cast<int>(it.satelliteId->GetEditLong());
    if (it.satelliteMHz) {
        const double mhz = it.satelliteMHz->GetEditDouble();
        // A number that is not finite is stored as 0 rather than passed on.
        p.Corvalux.UserDefSatFreq = std::isfinite(mhz) ? mhz : 0.0;
    }
    if (it.mountPoint)
        p.Corvalux.SourceMP = static_cast<int>(ItemData(it.mountPoint));
    if (it.casterHost) {
        // A host name only: spaces and controls would not reach a caster.
        CString host = it.casterHost->GetEditText();
        host.Trim();
        const CStringA narrow(host);
        auto& stored = p.Corvalux.CasterHost;
        // Clearing the array first, and stopping one character short of its size, guarantees a
        // closing zero. Characters outside 0x21 to 0x7E are dropped, inner spaces included, so "my
        // host" is stored as "myhost".
        std::memset(stored, 0, sizeof stored);
        for (int i = 0, n = 0; i < narrow.GetLength() && n + 1 < static_cast<int>(sizeof stored); ++i)
            if (static_cast<unsigned char>(narrow[i]) > 0x20 && static_cast<unsigned char>(narrow[i]) < 0x7F)
                stored[n++] = narrow[i];
    }

    if (m_Kind == 0x20 && it.frequency) {
        const long d = ItemData(it.frequency);
        if (d > 1) {
            // Undoes BeamData: 1535137501 is rounded down to 1535137500, and the remainder 1 means
            // 600 baud. Any other remainder counts as 1200.
            lb::SelectedBeam(c) = std::floor(d * 0.1) * 10.0;
            lb::SelectedBeamRate(c) = d - static_cast<long>(lb::SelectedBeam(c)) == 1 ? 600 : 1200;
        } else {
            // The markers 0 and 1 are stored as they are, and no selection counts as 0, automatic.
            // The beam's rate is not touched here.
            lb::SelectedBeam(c) = d < 0 ? 0.0 : static_cast<double>(d);
        }
        const double hertz = it.userFrequency->GetEditDouble() * 1e6;
        lb::UserFrequency(c) = std::isfinite(hertz) ? hertz : 0.0;
        lb::UserDataRate(c) = static_cast<int>(ItemData(it.dataRate));
        // Clears only the two bits with check boxes and keeps the rest. A mode of 9 with only HP
        // ticked becomes 13.
        p.OmniSTAR.Mode = (p.OmniSTAR.Mode & ~6) | (it.vbs->GetCheck() ? 2 : 0) | (it.hp->GetCheck() ? 4 : 0);
        for (int i = 0; i < 6; ++i)
            p.OmniSTAR.HPReferenceMask[i] = static_cast<int>(it.stations[i]->GetEditLong());
        // Only this kind saves the settings here, and it does so on every apply, not just on OK.
        GnssServices::Get().SaveSettings();
    }
    if (m_Kind == 0x200) {
        if (it.beam)
            lb::SelectedBeam(c) = static_cast<double>(ItemData(it.beam));
        if (it.autoSeed)
            lb::AutoSeedMode(c) = static_cast<int>(ItemData(it.autoSeed));
        // The offsets are typed in the user's unit and need the utility to become metres. Without
        // it the stored offsets stay as they are.
        if (CSurveyUtility* util = Util())
            for (int i = 0; i < 3; ++i) {
                CString error;
                const CString typed = it.offsets[i]->GetEditText();
                // An empty field means an offset of 0 and is not given to the parser.
                const double metres =
                    typed.IsEmpty() ? 0.0 : util->ParseDistanceEntry(typed, util->GetUnitLen(0), kMetres, 0, &error, 0, 0);
                lb::DatumOffset(c, i) = std::isfinite(metres) ? metres : 0.0;
            }
        for (int i = 0; i < 3; ++i)
            if (G2DataLBandBeamConfig* beam = BeamById(c, kUserBeams[i])) {
                // The field is in MHz and the beam in Hz. A user beam missing from the
                // configuration is skipped, and what was typed for it is not stored.
                const double hertz = it.bands[i]->GetEditDouble() * 1e6;
                beam->m_Frequency = std::isfinite(hertz) ? hertz : 0.0;
            }
    }
    if (IsDatumKind() && it.datumMode) {
        structProfileG2::LBandDatumSettings& d = p.LBandDatum;
        // User parameters are kept only while they are what is shown, so
        // that choosing a preset leaves them stored.
        if (d.DatumTransMode == 2)
            for (int i = 0; i < kDatumParameters; ++i) {
                if (i == kEpoch) {
                    // Read as an integer and skipped below, as StoredParameter has no address for
                    // this index.
                    d.DatumRefYear = static_cast<int>(it.datum[i]->GetEditLong());
                    continue;
                }
                // Turns the display value back into the stored one, so 995.6 becomes 0.9956. An
                // entry that is not finite leaves the old value in place.
                const double value = it.datum[i]->GetEditDouble() / DisplayScale(i);
                if (std::isfinite(value))
                    *StoredParameter(d, i) = value;
            }
        // The mode is replaced only after the fields were read, as the test above needs the mode
        // they were shown for. Going from 2 to 3 stores the user's values first, while going from
        // 3 to 2 does not mistake the preset's values for the user's.
        const long mode = ItemData(it.datumMode);
        if (mode >= 0)
            d.DatumTransMode = static_cast<int>(mode);
    }
}

// Rewrites the band and offset texts from the configuration, so typed entries appear in their
// normal format. Only kind 0x200 has these items, and for the others the pointers would be null.
void CGPSDlgLBand::RefreshValues()
{
    if (m_Kind != 0x200 || !m_pLBand)
        return;
    G2DataLBandConfig& c = *m_pLBand;
    for (int i = 0; i < 3; ++i) {
        const G2DataLBandBeamConfig* beam = BeamById(c, kUserBeams[i]);
        // A user beam that is missing or has a frequency of 0 is shown as an empty field.
        m_Items.bands[i]->SetWindowText(beam && beam->m_Frequency != 0.0 ? Fmt(L"%.4f MHz", beam->m_Frequency / 1e6)
                                                                         : CString());
    }
    CSurveyUtility* util = Util();
    for (int i = 0; i < 3; ++i)
        m_Items.offsets[i]->SetWindowText(util ? util->FormatDistance(lb::DatumOffset(c, i), DistanceFormat{0, kMetres, 0, -1})
                                               : Fmt(L"%.3f", lb::DatumOffset(c, i)));
}

// Checks the values in the profile, not the texts in the tree, so ApplyItems must have run before.
// Returns false after telling the user and moving to the field in question.
bool CGPSDlgLBand::ValidateUserChannel()
{
    if (m_Kind != 0x800 || !m_pConfig)
        return true;
    const structProfileG2& p = *m_pConfig->GetActiveProfile();
    CString message;
    COptionTreeItem* offending = nullptr;
    if (p.Corvalux.UserDefSatID < kMinSatelliteId || p.Corvalux.UserDefSatID > kMaxSatelliteId) {
        message.Format(Text(IDS_SATELLITE_ID_RANGE), kMinSatelliteId, kMaxSatelliteId);
        offending = m_Items.satelliteId;
    } else if (!(p.Corvalux.UserDefSatFreq >= kMinSatelliteMHz && p.Corvalux.UserDefSatFreq <= kMaxSatelliteMHz)) {
        // The range test above is written as a negation, so a frequency that is not a number is
        // refused as well.
        message.Format(Text(IDS_SATELLITE_MHZ_RANGE), kMinSatelliteMHz, kMaxSatelliteMHz);
        message += L" Please confirm the frequency of User-Defined Corvalux channel is within this range.";
        offending = m_Items.satelliteMHz;
    } else {
        return true;
    }
    CPrompt prompt(GetTitle(), this, 4, 0);
    prompt.ShowOk(message, CString(), nullptr, 594, 628);
    if (offending && m_pTree->GetSafeHwnd()) {
        // Scrolls to the field and makes it the only selected and focused item, so the user can
        // correct it directly.
        m_pTree->EnsureVisible(offending);
        m_pTree->SetItemsSelected(nullptr, FALSE);
        offending->Select(TRUE);
        m_pTree->SetFocusedItem(offending);
        m_pTree->Invalidate();
    }
    return false;
}

// Applies, checks and then writes, in that order, since both later steps use what ApplyItems
// stored. If the check or the write fails, the dialog stays open with its entries.
void CGPSDlgLBand::OnOK()
{
    ApplyItems();
    if (!ValidateUserChannel())
        return;
    G2* g2 = G2::GetActive();
    G2Base* driver = g2 ? g2->GetDriver() : nullptr;
    if (driver && driver->RunOperation(OP_WRITE, GetTitle()) == 1)
        EndDialog(IDOK);
}

// Reacts to a finished edit by updating the items that depend on it. Most values are not collected
// here but by the next ApplyItems.
void CGPSDlgLBand::OnItemCommitted(COptionTreeItem* item)
{
    Items& it = m_Items;
    bool update = false;
    switch (m_Kind) {
    case 0x200:
        for (int i = 0; i < 3; ++i)
            if (item == it.offsets[i] || item == it.bands[i])
                PostMessage(G2Message(), 0, 0);
        break;
    case 0x20:
        if (item == it.frequency) {
            UpdateItemStates();
            update = true;
        }
        break;
    case 0x800:
        if (item == it.datumMode) {
            // Must come before the fields are filled again, because it saves the user's parameters
            // while they are still on display.
            ApplyItems();
            ShowDatumParameters();
            update = true;
        } else if (item == it.channel) {
            ApplyItems();
            UpdateItemStates();
            update = true;
        } else if (item && (item == it.source || item == it.recovery)) {
            // Only the visibility depends on these two. The test for a null item above matters
            // because it.source may itself be null and would otherwise match.
            UpdateItemStates();
            update = true;
        }
        break;
    case 0x8000:
    case 0x10000:
        if (item == it.datumMode) {
            ApplyItems();
            ShowDatumParameters();
            update = true;
        }
        break;
    default:
        break;
    }
    if (update)
        PostOptionTreeUpdate(m_pTree.get());
}

// Handles the registered message, which other parts of the program can send as well as this
// dialog. Entries are applied first in both branches, so that neither the new texts nor the
// rebuilt tree discards what the user typed.
LRESULT CGPSDlgLBand::OnG2Message()
{
    switch (m_Kind) {
    case 0x20:
    case 0x200:
        ApplyItems();
        RefreshValues();
        break;
    case 0x800:
    case 0x1000:
    case 0x8000:
    case 0x10000:
        ApplyItems();
        // These kinds are rebuilt completely, so lists such as the satellites in view are taken
        // from the latest data.
        BuildTree();
        break;
    default:
        break;
    }
    PostOptionTreeUpdate(m_pTree.get());
    return 0;
}

BOOL CGPSDlgLBand::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* note = reinterpret_cast<const NMOPTIONTREE*>(lParam);
    // The structure is read only after the control id has shown that the notification comes from
    // the tree.
    if (note && static_cast<int>(wParam) == IDC_TREE) {
        if (note->hdr.code == OTN_ITEMCOMMITTED) {
            OnItemCommitted(note->otiItem);
            return TRUE;
        }
        if (note->hdr.code == OTN_ITEMTAPPED) {
            // Marks the tap as handled with a result of 0, so it does not reach the base class.
            if (pResult)
                *pResult = 0;
            return TRUE;
        }
    }
    return CKWDialog::OnNotify(wParam, lParam, pResult);
}

LRESULT CGPSDlgLBand::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The message number is known only at run time, so it is compared here and cannot be a case
    // label.
    if (message == G2Message())
        return OnG2Message();
    return CKWDialog::WindowProc(message, wParam, lParam);
}

void CGPSDlgLBand::OnPaint()
{
    // The tree has no window until OnInitDialog has created it, and none at all when that was
    // cancelled early.
    if (m_nLayoutPending && m_pTree->GetSafeHwnd()) {
        CRect rc;
        GetClientRect(&rc);
        LayoutFrame(rc);
        m_pTree->MoveWindow(rc.left + 1, rc.top + 1, rc.Width() - 2, rc.Height() - 3);
    }
    CKWDialog::OnPaint();
}
