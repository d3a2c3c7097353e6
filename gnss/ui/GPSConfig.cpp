// Minimal GNSS configuration until the GNSS profiles subsystem is built.
#include "GPSConfig.h"

#include "ConfigIni.h"
#include "LoadStr.h"
#include "Menu1Dlg.h"
#include "PageGPSCfgAnt.h"
#include "VLBaseApp.h"

#include <cmath>

// Takes over just the instrument type from the ini file; a null path means the file in the
// program's directory. Does nothing without an application object.
void CGPSConfig::MigrateIniProfiles(LPCTSTR path, CBTDeviceCollection* /*devices*/)
{
    CVLBaseApp* app = GetVLBaseApp();
    if (!app)
        return;
    CString file = path ? CString(path) : app->GetExeDir() + _T("\\Tessar.ini");
    config_freeAll();
    config_setIniFileName(file);
    if (config_openIniFile() == 1 && config_loadAllGroups() == 1) {
        // Zero, whether stored or returned for a missing entry, leaves the application's current
        // type alone.
        int type = config_getItemIntValue(_T("INSTRUMENT"), _T("Type"));
        if (type != 0)
            app->SetInstrumentType(type);
    }
    // Runs after a failed open or load as well, so nothing loaded here stays behind.
    config_freeAll();
    config_closeFile();
}

// ---- Profile selection ----

namespace {
constexpr int kKindRover = 4;
constexpr int kKindReference = 16;
constexpr int kKindRoverDemo = 32;

// Turns a kind into the index shared by m_Selected and m_SelectedIndex: 4 gives 0, 16 gives 1, 32
// gives 2. Other kinds give -1, which must be checked before indexing.
int SlotOf(int kind)
{
    switch (kind) {
    case kKindRover:
        return 0;
    case kKindReference:
        return 1;
    case kKindRoverDemo:
        return 2;
    default:
        return -1;
    }
}
} // namespace

CGPSConfig::Selection* CGPSConfig::FindSelection(int kind)
{
    const int slot = SlotOf(kind);
    return slot < 0 ? nullptr : &m_Selected[slot];
}

const CGPSConfig::Selection* CGPSConfig::FindSelection(int kind) const
{
    const int slot = SlotOf(kind);
    return slot < 0 ? nullptr : &m_Selected[slot];
}

void CGPSConfig::SelectProfile(int kind, LPCTSTR name, LPCTSTR modelName)
{
    // A kind without a slot is ignored; null names are stored as empty ones.
    if (Selection* s = FindSelection(kind)) {
        s->kind = kind;
        s->name = name ? name : L"";
        s->model = modelName ? modelName : L"";
    }
}

CString CGPSConfig::GetSelectedProfileName(int kind) const
{
    const Selection* s = FindSelection(kind);
    // A null selection means the kind has no slot, so past this check SlotOf can be used as an
    // index.
    if (!s)
        return CString();
    if (!s->name.IsEmpty())
        return s->name;
    // Not picked in this run: the stored profile "Settings.xml" selects for
    // the kind is the one in use, named by its description.
    const int index = m_SelectedIndex[SlotOf(kind)];
    return index >= 0 && index < static_cast<int>(m_Profiles.size()) ? CString(m_Profiles[index].profile.Description)
                                                                       : CString();
}

void CGPSConfig::ActivateSelectedProfile(int kind)
{
    // A kind without a slot clears the active kind and both names but leaves the active profile as
    // it was.
    const Selection* s = FindSelection(kind);
    m_ActiveKind = s ? kind : 0;
    m_ActiveProfileName = s ? s->name : CString();
    m_ActiveModelName = s ? s->model : CString();
    const int slot = SlotOf(kind);
    const int index = slot < 0 ? -1 : m_SelectedIndex[slot];
    if (index >= 0 && index < static_cast<int>(m_Profiles.size())) {
        SetActiveProfile(m_Profiles[index].profile, index);
        m_ActiveSounder = m_Profiles[index].sounder;
        // Read after SetActiveProfile, so the description comes from the profile just made active.
        if (m_ActiveProfileName.IsEmpty())
            m_ActiveProfileName = m_ActiveProfile.Description;
    } else if (slot >= 0) {
        // No stored profile for the kind: the active one serves it.
        m_ActiveProfile.Mode = kind;
    }
}

// ---- Active profile and model entry ----

void CGPSConfig::SetActiveProfile(const structProfileG2& profile, int listIndex)
{
    m_ActiveProfile = profile;
    m_ActiveModel = LookupModel(profile.Model);
    // An index outside the list becomes -1; later baud and tolerance changes then reach the active
    // copy alone.
    m_ActiveIndex = listIndex >= 0 && listIndex < static_cast<int>(m_Profiles.size()) ? listIndex : -1;
}

void CGPSConfig::StoreActiveBaud(int baud)
{
    m_ActiveProfile.Port.Baud = baud;
    // The active profile is a copy, so the list entry has to be updated separately.
    if (m_ActiveIndex >= 0 && m_ActiveIndex < static_cast<int>(m_Profiles.size())) {
        m_Profiles[m_ActiveIndex].profile.Port.Baud = baud;
        m_Profiles[m_ActiveIndex].baudChanged = true;
    }
}

// ---- Antenna ----

double CGPSConfig::GetAntennaHeight(int kind) const
{
    const structProfileG2::AntennaSettings& a = m_ActiveProfile.AntennaSetup;
    // Held until the return, because the antenna and its measuring point are used down to the last
    // line.
    auto guard = m_AntennaList.Lock();
    const Antenna* antenna =
        m_AntennaList.GetAntenna(a.Id, a.UserOffset, a.UserDescription, a.UserVertical, a.UserRadius);
    const AntennaOffset* point = antenna ? antenna->GetOffsetAt(a.MeasuringPoint) : nullptr;
    if (!point)
        return 0.0;
    const double h = a.Height;
    // The height as entered, though still 0 when the antenna or its measuring point is not found.
    if (kind == 0)
        return h;
    if (kind != 1 && kind != 2)
        return 0.0;
    const double radius = point->RadiusFromAxis * 0.001;
    // A slant height shorter than the radius has no vertical leg, and the root below would be of a
    // negative number.
    if (h * h < radius * radius)
        return 0.0;
    const double sign = h < 0.0 ? -1.0 : 1.0;
    const double millimetres = point->VerticalToArp + (kind == 1 ? antenna->L1Offset : 0.0);
    // Height 1.3 m with a 500 mm radius gives a vertical leg of 1.2 m. With 60 mm to the ARP, kind
    // 2 returns 1.26; a 90 mm L1 offset makes kind 1 return 1.35. The sign covers the whole sum,
    // so -1.3 gives -1.26 for kind 2.
    return sign * (std::sqrt(h * h - radius * radius) + millimetres * 0.001);
}

int CGPSConfig::ShowAntennaPage(CWnd* parent)
{
    CPageGPSCfgAnt page(parent);
    page.SetConfig(this);
    return page.DoModal() == IDOK ? 1 : 0;
}

// ---- Tolerance sets ----

int CGPSConfig::SelectToleranceMode(CWnd* parent)
{
    enum : UINT { IDS_TOLERANCE_TITLE = 26432, IDI_CURRENT = 594, IDI_OTHER = 561 };
    CMenu1Dlg page(parent);
    CString title;
    title.Format(CString(CLoadStr(IDS_TOLERANCE_TITLE)), m_ActiveProfile.GetTolerance().Description.GetString());
    page.SetTitle(title);
    // Each set's number doubles as its menu action, so the picked action is directly the index of
    // the set.
    for (int n = 0; n < structProfileG2::kToleranceSets; ++n)
        page.AddItem(m_ActiveProfile.Tolerances[n].Description, n,
                     n == m_ActiveProfile.SelectedTolerance ? IDI_CURRENT : IDI_OTHER, 0, 1);
    if (page.ShowMenu(0) != CMenu1Dlg::RESULT_PICKED)
        return 0;
    const int picked = page.GetSelectedAction();
    // Checked before storing, since the selected number later serves as an index into the sets.
    if (picked < 0 || picked >= structProfileG2::kToleranceSets)
        return 0;
    m_ActiveProfile.SelectedTolerance = picked;
    // Also recorded in the stored profile, so activating it again keeps the choice.
    if (m_ActiveIndex >= 0 && m_ActiveIndex < static_cast<int>(m_Profiles.size()))
        m_Profiles[m_ActiveIndex].profile.SelectedTolerance = picked;
    return 1;
}
