// The driver's instrument profiles: the total-station and laser-device
// lists with their "Settings.xml" sections, selecting, adding and deleting
// entries, the multi-set settings, the accessors of the working profile, the
// auto-location tests, the tolerance check of repeated shots and the driver
// reset.
#include "T2.h"

#include "Controls.h"
#include "FileXML.h"
#include "InstrumentModelTable.h"
#include "MultiSetRoboticRecords.h"
#include "Orientate.h"
#include "Prompt.h"
#include "SettingsXML.h"
#include "SurveyUtility.h"
#include "T2Host.h"
#include "TraverseCtrlBase.h"
#include "VLBaseApp.h"

#include <tinyxml.h>

#include <cmath>

namespace {

using X = CSettingsXML;

// Instrument modes as the host reports them. Layout mode makes SyncProfileWithList work on the
// laser list, and the two modes together are the ones in which CanAutoLocate can succeed.
constexpr int kTotalStationMode = 2;
constexpr int kLayoutMode = 256;
constexpr wchar_t kSampleName[] = L"Sample";
constexpr wchar_t kDistoSampleName[] = L"Disto Sample";
constexpr wchar_t kDefaultDemoName[] = L"Total Station Demo";
// Model ids given to or tested on laser profiles. AddLaserProfile assigns the first and
// AddLaserProfile3D the third, while the auto-location tests single out the second, so the two 3D
// ids are not interchangeable.
constexpr std::uint32_t k2DLaserDevice = 0x20000002;
constexpr std::uint32_t k3DLaserDevice = 0x20000004;
constexpr std::uint32_t k3DLaserDevice2 = 0x20000008;
// Texts of the tolerance check.
constexpr UINT kTextHzExceeded = 16817, kTextVExceeded = 16818, kTextDistanceExceeded = 16819;
constexpr UINT kTextStoreAnyway = 35511;
constexpr UINT kTextDemoName = 16541;

// Gives a bare pointer to an entry that the list still owns, or null for an index outside it, such
// as the -1 of a combo box without a selection. The pointer survives growth of the list, because
// the entries are held by smart pointers, but not the removal of its entry.
template <class List>
typename List::value_type::element_type* At(List& list, int index)
{
    return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(index)].get() : nullptr;
}

} // namespace

CProfileT2* T2::GetProfileAt(int index)
{
    return At(ProfileList, index);
}

CProfileDisto* T2::GetLaserProfileAt(int index)
{
    return At(LaserProfileList, index);
}

// ---- Selecting, adding, deleting ----------------------------------------------------

void T2::SelectProfile(int index)
{
    // An index without an entry leaves the working profile, the selected indices and the model as
    // they were.
    CProfileT2* entry = GetProfileAt(index);
    if (!entry || !m_WorkingProfile)
        return;
    // The working profile is a copy of the entry, not a reference to it. Later edits reach the
    // list only through SyncProfileWithList(0), and edits not yet written back are overwritten
    // here.
    m_WorkingProfile->CopyKeepingEdmMode(*entry);
    // Demo and real instruments share one list but remember their selection separately. With the
    // demo at 0 and two instruments at 1 and 2, selecting 2 sets SelectedTsIndex to 2 and leaves
    // SelectedDemoIndex alone.
    if (entry->Model == kDemoModelId)
        SelectedDemoIndex = index;
    else
        SelectedTsIndex = index;
    // The model is switched only when the entry names one and it differs from the current one, so
    // selecting a second profile of the same model does not call SelectModel.
    if (entry->Model != 0 && entry->Model != Model.ModelId)
        SelectModel(static_cast<int>(entry->Model), 0);
}

void T2::SelectLaserProfile(int index)
{
    CProfileDisto* entry = GetLaserProfileAt(index);
    if (!entry || !m_WorkingLaserProfile)
        return;
    *m_WorkingLaserProfile = *entry;
    // Laser profiles have one selected index, with no separate demo selection, and the whole entry
    // is copied, unlike in SelectProfile.
    SelectedLaserIndex = index;
    if (entry->Model != 0 && entry->Model != Laser.ModelId)
        SelectModel(static_cast<int>(entry->Model), 0);
}

void T2::AddProfile(LPCTSTR name)
{
    auto profile = std::make_unique<CProfileT2>();
    profile->SetDescription(name ? name : L"");
    // The demo is recognised by its name alone, so DemoProfileName has to be filled before this
    // call; EnsureDemoProfile sees to that for its own call.
    if (profile->Description == DemoProfileName)
        profile->MarkDemo();
    // A name already in the list ends the call without adding or selecting anything. The new
    // profile is then destroyed with its unique_ptr, and the current selection stays.
    for (const auto& p : ProfileList)
        if (p->Description == profile->Description)
            return;
    ProfileList.push_back(std::move(profile));
    // The new entry is the last one, so it is selected by size minus one. This moves the selected
    // index, which is why LoadProfiles keeps the file's indices aside while it adds defaults.
    SelectProfile(static_cast<int>(ProfileList.size()) - 1);
}

// Adds a profile with the 2D model id and selects it. Names are not compared here, so two laser
// profiles may carry the same one.
void T2::AddLaserProfile(LPCTSTR name)
{
    auto profile = std::make_unique<CProfileDisto>();
    profile->SetDescription(name ? name : L"");
    profile->Model = k2DLaserDevice;
    LaserProfileList.push_back(std::move(profile));
    SelectLaserProfile(static_cast<int>(LaserProfileList.size()) - 1);
}

void T2::AddLaserProfile3D(LPCTSTR name)
{
    auto profile = std::make_unique<CProfileDisto>();
    profile->SetDescription(name ? name : L"");
    profile->Model = k3DLaserDevice2;
    profile->ConnType = 0;
    LaserProfileList.push_back(std::move(profile));
    SelectLaserProfile(static_cast<int>(LaserProfileList.size()) - 1);
}

void T2::DeleteProfile(int index)
{
    // The lookup doubles as the range check for the erase. Entries behind the erased one move down
    // by one place, so the old selected index can no longer be relied on and the first entry is
    // selected instead.
    if (m_WorkingProfile && GetProfileAt(index))
        ProfileList.erase(ProfileList.begin() + index);
    SelectProfile(0);
}

void T2::DeleteLaserProfile(int index)
{
    if (m_WorkingLaserProfile && GetLaserProfileAt(index))
        LaserProfileList.erase(LaserProfileList.begin() + index);
    SelectLaserProfile(0);
}

// Empties both lists, the laser one included. The working profiles are separate objects and keep
// their contents, so ResetState initialises them itself.
void T2::DeleteAllProfiles()
{
    while (!ProfileList.empty())
        ProfileList.pop_back();
    LaserProfileList.clear();
}

void T2::ClearLaserProfiles()
{
    LaserProfileList.clear();
}

// Returns 1 when no entry has the profile's name. With replace set, an entry of that name is
// overwritten completely, EDM mode included, and the result is still 0, so 0 means the name was
// found and not that nothing changed.
int T2::IsProfileNameFree(const CProfileT2& profile, int replace)
{
    for (auto& entry : ProfileList) {
        if (entry->Description != profile.Description)
            continue;
        if (replace)
            *entry = profile;
        return 0;
    }
    return 1;
}

// Copies between the working profile and its list entry: from the list when fromList is set,
// otherwise back into it. The instrument mode decides whether the laser or the total-station pair
// is meant, and without a matching entry nothing is copied.
void T2::SyncProfileWithList(int fromList)
{
    if (GetT2Host()->GetInstrumentMode() == kLayoutMode) {
        CProfileDisto* entry = GetLaserProfileAt(SelectedLaserIndex);
        if (!entry)
            return;
        if (fromList)
            *m_WorkingLaserProfile = *entry;
        else
            *entry = *m_WorkingLaserProfile;
        return;
    }
    // The working profile's own model chooses the index, matching the way SelectProfile recorded
    // it. A demo profile therefore goes back to the demo entry and never over the selected
    // instrument.
    CProfileT2* entry = GetProfileAt(m_WorkingProfile->Model == kDemoModelId ? SelectedDemoIndex : SelectedTsIndex);
    if (!entry)
        return;
    // The EDM mode is left out in both directions, so the entry and the working profile can each
    // hold a different one after the copy.
    if (fromList)
        m_WorkingProfile->CopyKeepingEdmMode(*entry);
    else
        entry->CopyKeepingEdmMode(*m_WorkingProfile);
}

// Renames the active profile and changes its model id in place. SelectModel is not called, so the
// driver's Model and Laser records are not switched by this.
void T2::SetActiveProfile(LPCTSTR name, int modelId)
{
    CProfileBase* profile = GetActiveProfile();
    profile->SetDescription(name ? name : L"");
    profile->Model = static_cast<std::uint32_t>(modelId);
}

// ---- Combo boxes ----------------------------------------------------------------------

void T2::FillLaserProfileCombo(CComboBox* combo)
{
    if (!combo)
        return;
    combo->ResetContent();
    for (std::size_t i = 0; i < LaserProfileList.size(); ++i) {
        if (IsDisto3DModelId(LaserProfileList[i]->Model))
            continue;
        const int item = combo->AddString(LaserProfileList[i]->Description);
        // Skipped 3D profiles make combo positions differ from list positions, so each item
        // carries its list index. With a 3D profile at 0 and a 2D one at 1, the 2D item stands at
        // position 0 and carries 1.
        combo->SetItemData(item, static_cast<DWORD_PTR>(i));
    }
    combo->SetCurSel(SelectedLaserIndex);
    SelectedLaserIndex = combo->GetCurSel();
}

void T2::FillProfileCombo(CComboBox* combo, int kind)
{
    if (!combo)
        return;
    // Kind 3 appends the demo profile to what the combo already holds; other kinds start from an
    // empty box. Kind 2 lists the entries whose model is not the demo's.
    if (kind != 3)
        combo->ResetContent();
    for (std::size_t i = 0; i < ProfileList.size(); ++i) {
        CProfileT2& profile = *ProfileList[i];
        if (profile.Model == kDemoModelId) {
            // The text is loaded on first need and then kept, since AddProfile and
            // EnsureDemoProfile compare descriptions with the same string.
            if (DemoProfileName.IsEmpty())
                DemoProfileName = GetT2Host()->LoadText(kTextDemoName);
            if (kind == 3 && profile.Description == DemoProfileName) {
                combo->AddString(profile.Description);
                SelectedDemoIndex = static_cast<int>(i);
            }
        } else if (kind == 2) {
            combo->AddString(profile.Description);
        }
    }
    int& selected = kind == 3 ? SelectedDemoIndex : SelectedTsIndex;
    combo->SetCurSel(selected);
    selected = combo->GetCurSel();
}

// ---- The settings sections --------------------------------------------------------------

void T2::EnsureDemoProfile()
{
    if (DemoProfileName.IsEmpty())
        DemoProfileName = kDefaultDemoName;
    int demos = 0;
    for (auto it = ProfileList.begin(); it != ProfileList.end();) {
        // An entry with the demo's name but no model would make AddProfile stop at its duplicate
        // test, so it is removed before the demo is added.
        if ((*it)->Description == DemoProfileName && (*it)->Model == kNoModelId) {
            it = ProfileList.erase(it);
            continue;
        }
        if ((*it)->Model == kDemoModelId)
            ++demos;
        ++it;
    }
    if (demos == 0) {
        AddProfile(DemoProfileName);
        SelectModel(static_cast<int>(kDemoModelId), 0);
    }
    if (ProfileList.size() == 1)
        AddProfile(kSampleName);
}

void T2::EnsureLaserProfiles()
{
    if (!LaserProfileList.empty())
        return;
    // Adding the laser profiles selects their models; the total-station
    // profile selected before keeps its model (a settings file with total
    // station profiles but no laser section, as the simulator writes it,
    // would otherwise lose its selected profile at the next save).
    const std::uint32_t stationModel = m_WorkingProfile ? m_WorkingProfile->Model : kNoModelId;
    // Only reached with an empty list. The two additions below leave the second profile, at index
    // 1, selected.
    SelectedLaserIndex = 0;
    AddLaserProfile(L"3D Disto");
    AddLaserProfile3D(L"Disto S910");
    if (stationModel != kNoModelId)
        SelectModel(static_cast<int>(stationModel), 0);
}

// Appends the section's profiles to the list without clearing it; ReadTSProfilesXml does that
// first. A null element is allowed and leads to the default profiles alone, which is how
// ApplySelectedProfile uses it.
void T2::LoadProfiles(const TiXmlElement* element)
{
    X::ReadInt(element, L"Selected_TS", &SelectedTsIndex);
    X::ReadInt(element, L"Selected_Demo", &SelectedDemoIndex);
    // Kept aside because EnsureDemoProfile may add entries, and every successful addition selects
    // the new entry and overwrites one of these indices.
    const int selected = SelectedTsIndex;
    const int selectedDemo = SelectedDemoIndex;
    for (const TiXmlElement* p = element ? element->FirstChildElement("Profile") : nullptr; p;
         p = p->NextSiblingElement("Profile")) {
        auto profile = std::make_unique<CProfileT2>();
        profile->Reset();
        profile->Read(p);
        // The driver holds one pole model for all profiles. The last profile in the file that
        // supplies a value decides it, and SaveProfiles writes that value into every profile it
        // saves.
        if (const TiXmlElement* pole = p->FirstChildElement("AutoPole"))
            X::ReadInt(pole, L"Model", &m_AutoPoleModel);
        // Names read from the file are remembered even after their entries are deleted.
        // AdoptProfilesAddedToFile can then tell a profile deleted here from one that was added to
        // the file.
        m_ProfileNamesSeen.push_back(profile->Description);
        ProfileList.push_back(std::move(profile));
    }
    EnsureDemoProfile();
    // The profiles that had to be added do not move the file's selection:
    // a file saved and loaded again then saves the same.
    SelectedTsIndex = selected;
    SelectedDemoIndex = selectedDemo;
    if (!ProfileList.empty())
        SelectProfile(selected);
    else {
        AddProfile(kSampleName);
        SelectModel(static_cast<int>(m_WorkingProfile->Model), 0);
    }
    // Fills the laser list only if it is empty. LoadLaserProfiles clears the list when it starts,
    // so these defaults do not mix with profiles it reads later.
    EnsureLaserProfiles();
}

int T2::SaveProfiles(TiXmlElement* root)
{
    EnsureDemoProfile();
    TiXmlElement* section = X::AddElement(L"TS_Profiles", root);
    if (!section)
        return 0;
    X::WriteInt(section, L"Selected_TS", SelectedTsIndex);
    X::WriteInt(section, L"Selected_Demo", SelectedDemoIndex);
    int index = 0;
    for (auto it = ProfileList.begin(); it != ProfileList.end();) {
        // Invalid profiles are dropped from the list itself, not just from the file. The number
        // passed to Write grows only for written entries, so the numbers have no gaps.
        if (!(*it)->IsValid()) {
            it = ProfileList.erase(it);
            continue;
        }
        (*it)->AutoPoleModel = m_AutoPoleModel;
        (*it)->Write(section, index++);
        // A saved name counts as known from now on, so deleting the profile later does not let the
        // file bring it back at the next store.
        m_ProfileNamesSeen.push_back((*it)->Description);
        ++it;
    }
    return 1;
}

void T2::LoadLaserProfiles(const TiXmlElement* element)
{
    // Clearing here lets a second load replace the first one, and a section without a selected
    // index falls back to entry 0.
    LaserProfileList.clear();
    SelectedLaserIndex = 0;
    X::ReadInt(element, L"Selected_Disto", &SelectedLaserIndex);
    for (const TiXmlElement* p = element ? element->FirstChildElement("Profile") : nullptr; p;
         p = p->NextSiblingElement("Profile")) {
        auto profile = std::make_unique<CProfileDisto>();
        profile->Reset();
        profile->Read(p);
        // A total-station model does not belong in this list.
        if (IsDistoProfileModelId(profile->Model))
            LaserProfileList.push_back(std::move(profile));
    }
    if (!LaserProfileList.empty())
        SelectLaserProfile(SelectedLaserIndex);
    else
        AddLaserProfile(kDistoSampleName);
}

int T2::SaveLaserProfiles(TiXmlElement* root)
{
    TiXmlElement* section = X::AddElement(L"Disto_Profiles", root);
    if (!section)
        return 0;
    // Must come before the index is written, because filling an empty list also changes
    // SelectedLaserIndex.
    EnsureLaserProfiles();
    X::WriteInt(section, L"Selected_Disto", SelectedLaserIndex);
    for (std::size_t i = 0; i < LaserProfileList.size(); ++i)
        LaserProfileList[i]->Write(section, static_cast<int>(i));
    return 1;
}

// Writes the edits in the working profile back to its list entry, as saving reads the list and not
// the working copy. An empty list gets a sample, with both indices set to 0 first.
void T2::PrepareProfilesForSave()
{
    SyncProfileWithList(0);
    if (ProfileList.empty()) {
        SelectedTsIndex = SelectedDemoIndex = 0;
        AddProfile(kSampleName);
    }
}

void T2::ReadTSProfilesXml(TiXmlElement* section)
{
    ProfileList.clear();
    LoadProfiles(section);
}

void T2::ReadDistoProfilesXml(TiXmlElement* section)
{
    LoadLaserProfiles(section);
}

int T2::WriteTSProfilesXml(TiXmlElement* root)
{
    return SaveProfiles(root);
}

int T2::WriteDistoProfilesXml(TiXmlElement* root)
{
    return SaveLaserProfiles(root);
}

// Zero stores the working profile in its list entry. Any other value only fills lists that are
// empty and does not copy an entry that already exists.
void T2::ApplySelectedProfile(int toActive)
{
    if (!toActive) {
        SyncProfileWithList(0);
        return;
    }
    // A settings file without the sections still gets the demo profile, a
    // sample and the default laser profiles.
    if (ProfileList.empty())
        LoadProfiles(nullptr);
    EnsureLaserProfiles();
}

// Profiles added to the file are merged in before saving, so the save does not drop them. The
// merge also comes before PrepareProfilesForSave, which would otherwise put a sample into an empty
// list first.
void T2::StoreSettings()
{
    CVLBaseApp* app = GetVLBaseApp();
    CSettingsXML* store = app ? app->GetSettingsXML() : nullptr;
    // A file as this driver read it has no profile it does not know.
    if (app) {
        const CString path = app->GetExeDir() + L"\\Settings.xml";
        if (!store || !store->IsFileAsLoaded(path, this))
            AdoptProfilesAddedToFile(path);
    }
    PrepareProfilesForSave();
    if (store)
        store->Save();
}

// Takes over valid profiles from the file whose names this driver has neither seen nor listed, and
// returns how many. A file that cannot be loaded or has no profile section gives 0 and changes
// nothing.
int T2::AdoptProfilesAddedToFile(LPCTSTR path)
{
    TiXmlDocument document;
    if (!path || !vl::xml::LoadDocument(document, path))
        return 0;
    const TiXmlElement* root = document.FirstChildElement("TSettings");
    const TiXmlElement* section = root ? root->FirstChildElement("TS_Profiles") : nullptr;
    if (!section)
        return 0;
    // Both places are searched: the seen names cover deleted profiles, and the list covers
    // profiles created here that have not been saved yet.
    auto known = [&](const CString& name) {
        for (const CString& seen : m_ProfileNamesSeen)
            if (seen == name)
                return true;
        for (const auto& p : ProfileList)
            if (p->Description == name)
                return true;
        return false;
    };
    // Starts at -1, which matches no file position, so a file without a selected index never
    // changes the selection.
    int fileSelected = -1;
    X::ReadInt(section, L"Selected_TS", &fileSelected);
    int added = 0;
    int adoptSelected = -1;
    int fileIndex = 0;
    // The file index advances for skipped profiles too, because the file's selection counts all
    // its profiles.
    for (const TiXmlElement* p = section->FirstChildElement("Profile"); p;
         p = p->NextSiblingElement("Profile"), ++fileIndex) {
        auto profile = std::make_unique<CProfileT2>();
        profile->Reset();
        profile->Read(p);
        if (!profile->IsValid() || known(profile->Description))
            continue;
        m_ProfileNamesSeen.push_back(profile->Description);
        // The size before the append is the index the profile is about to get. If the file selects
        // its entry 2 and the list holds 4 profiles, adoptSelected becomes 4. A selected profile
        // that was already known leaves the current selection alone.
        if (fileIndex == fileSelected)
            adoptSelected = static_cast<int>(ProfileList.size());
        ProfileList.push_back(std::move(profile));
        ++added;
    }
    if (adoptSelected >= 0) {
        // The working profile goes back to its entry before another is taken.
        SyncProfileWithList(0);
        SelectProfile(adoptSelected);
    }
    return added;
}

// ---- Multi-set settings ------------------------------------------------------------------

void T2::ReadMultiSetSettings(const TiXmlElement* element)
{
    X::ReadBool(element, L"MultiSetAutoRun", &MultiSetAutoRun);
    X::ReadBool(element, L"MultiSetAutoRead", &MultiSetAutoRead);
    X::ReadBool(element, L"MultiSetAutoComplete", &MultiSetAutoComplete);
    X::ReadBool(element, L"MultiSetReviewReading", &MultiSetReviewReading);
    X::ReadBool(element, L"MultiSetReviewNManageSet", &MultiSetReviewNManageSet);
    X::ReadBool(element, L"MultiSetSetOnlyRawDataForDupPnt", &MultiSetSetOnlyRawDataForDupPnt);
    X::ReadInt(element, L"MultiSetNumOfSets", &MultiSetNumOfSets);
    X::ReadInt(element, L"MultiSetMethod", &MultiSetMethod);
}

void T2::WriteMultiSetSettings(TiXmlElement* parent)
{
    TiXmlElement* e = X::AddElement(L"MultiSetSetting", parent);
    if (!e)
        return;
    X::WriteBool(e, L"MultiSetAutoRun", MultiSetAutoRun);
    X::WriteBool(e, L"MultiSetAutoRead", MultiSetAutoRead);
    X::WriteBool(e, L"MultiSetAutoComplete", MultiSetAutoComplete);
    X::WriteBool(e, L"MultiSetReviewReading", MultiSetReviewReading);
    X::WriteBool(e, L"MultiSetReviewNManageSet", MultiSetReviewNManageSet);
    X::WriteBool(e, L"MultiSetSetOnlyRawDataForDupPnt", MultiSetSetOnlyRawDataForDupPnt);
    X::WriteInt(e, L"MultiSetNumOfSets", MultiSetNumOfSets);
    // Writing the settings also sets the set count of the run, so a changed number of sets takes
    // effect there at this point. If the section cannot be created, the count stays as it was.
    MultiSetSetsInRun = MultiSetNumOfSets;
    X::WriteInt(e, L"MultiSetMethod", MultiSetMethod);
}

// Choosing a number of sets also switches on automatic running and reading, whatever their
// previous values.
void T2::SetMultiSetNumOfSets(int n)
{
    MultiSetNumOfSets = n;
    MultiSetAutoRun = 1;
    MultiSetAutoRead = 1;
}

// ---- Accessors of the working profile -------------------------------------------------------

int T2::GetEdmModeIndex() { return m_WorkingProfile->EdmModeIndex; }
void T2::SetEdmTimeout(int seconds) { m_WorkingProfile->EdmTimeout = seconds; }
int T2::GetEdmTimeout() { return m_WorkingProfile->EdmTimeout; }

// Kinds 1 to 3 are the EDM limits, 4 to 6 the limits for repeated shots and 7 to 9 those for
// multi-sets. A missing working profile gives -1, while an unknown kind gives 0.
double T2::GetProfileTolerance(int kind)
{
    if (!m_WorkingProfile)
        return -1.0;
    const CProfileT2& p = *m_WorkingProfile;
    switch (kind) {
    case 1: return p.EdmMin;
    case 2: return p.EdmMax;
    case 3: return p.EdmDistStdDev;
    case 4: return p.HorzAngle;
    case 5: return p.VertAngle;
    case 6: return p.Distance;
    case 7: return p.MultiSetHorzAngle;
    case 8: return p.MultiSetVertAngle;
    case 9: return p.MultiSetDistance;
    default: return 0.0;
    }
}

// Lets only the multi-set kinds through. Kind 6, for example, gives 0 here although
// GetProfileTolerance has a value for it.
double T2::GetMultiSetTolerance(int kind)
{
    return kind >= 7 && kind <= 9 ? GetProfileTolerance(kind) : 0.0;
}

// Returns 1 only when all three spreads are within tolerance. The record is optional and receives
// the three results separately, so a caller can see which one failed.
int T2::CheckMultiSetTolerance(structMSRoboticListRec* record, double directionSpread, double zenithSpread,
                               double distanceSpread)
{
    // The distance tolerance is stored in metres and converted here, so the distance spread has to
    // come in project units.
    const double tolerances[3] = {GetProfileTolerance(7), GetProfileTolerance(8),
                                  GetT2Host()->MetresToProjectLength(GetProfileTolerance(9))};
    const double spreads[3] = {directionSpread, zenithSpread, distanceSpread};
    int within[3] = {1, 1, 1};
    for (int i = 0; i < 3; ++i) {
        // A spread that was never computed (no distance, one reading) or
        // is not a number exceeds nothing.
        if (spreads[i] != kUnsetValue && std::isfinite(spreads[i]) && std::fabs(spreads[i]) > tolerances[i])
            within[i] = 0;
    }
    if (record) {
        record->m_DirectionInTolerance = within[0];
        record->m_ZenithInTolerance = within[1];
        record->m_DistanceInTolerance = within[2];
    }
    return within[0] && within[1] && within[2] ? 1 : 0;
}

void T2::SetProfileTolerance(double value, int kind)
{
    if (!m_WorkingProfile)
        return;
    CProfileT2& p = *m_WorkingProfile;
    // The order has to match the kinds in GetProfileTolerance, since kind minus one is the index:
    // kind 4 reaches element 3, HorzAngle. Kinds 4 to 9 are stored without their sign, so -0.01
    // for kind 6 becomes 0.01, while kinds 1 to 3 keep theirs.
    double* fields[] = {&p.EdmMin,    &p.EdmMax,            &p.EdmDistStdDev,     &p.HorzAngle,       &p.VertAngle,
                        &p.Distance,  &p.MultiSetHorzAngle, &p.MultiSetVertAngle, &p.MultiSetDistance};
    if (kind < 1 || kind > 9)
        return;
    *fields[kind - 1] = kind <= 3 ? value : std::fabs(value);
}

double T2::GetHorzAngleTolerance() { return m_WorkingProfile ? m_WorkingProfile->HorzAngle : -1.0; }
double T2::GetMultiSetHorzAngleTolerance() { return m_WorkingProfile ? m_WorkingProfile->MultiSetHorzAngle : -1.0; }
double T2::GetMultiSetVertAngleTolerance() { return m_WorkingProfile ? m_WorkingProfile->MultiSetVertAngle : -1.0; }
double T2::GetMultiSetDistanceTolerance() { return m_WorkingProfile ? m_WorkingProfile->MultiSetDistance : -1.0; }
void T2::SetSearchWindow(const SearchWindow& record) { m_WorkingProfile->Search = record; }
void T2::GetSearchWindow(SearchWindow* out)
{
    if (out)
        *out = m_WorkingProfile->Search;
}
int T2::IsSearchStyle64Or8192() { return m_WorkingProfile->Search.Mode == 64 || m_WorkingProfile->Search.Mode == 8192; }
int T2::IsSearchStyle64() { return m_WorkingProfile->Search.Mode == 64; }

int T2::SetEglLevel(int level)
{
    // The null in front lets the level serve as the index. The range test has to stay ahead of the
    // length test, which would otherwise read through that null or past the array. A level whose
    // command is empty is refused, and the stored level stays.
    const CommandSlot* slots[] = {nullptr, &Model.GuideLightCommand1, &Model.GuideLightCommand2,
                                  &Model.GuideLightCommand3};
    if (level < 1 || level > 3 || slots[level]->Length == 0)
        return 0;
    m_WorkingProfile->EGLLevel = level;
    return 1;
}

int T2::GetEglLevel() { return m_WorkingProfile->EGLLevel; }
void T2::SetPrismOffsetApply(int apply) { m_WorkingProfile->PrismOffsetApply = apply; }
int T2::GetPrismOffsetApply() { return m_WorkingProfile->PrismOffsetApply; }
int T2::GetDistOffsetReference() { return m_WorkingProfile->DistOffsetReference; }
// Any nonzero value is stored as 1, so a reference of 5 reads back as 1.
void T2::SetDistOffsetReference(int reference) { m_WorkingProfile->DistOffsetReference = reference ? 1 : 0; }

// Kind 1 sets PrismOffsetFS and kind 2 PrismOffsetBS; any other kind changes nothing.
void T2::SetPrismOffset(double value, int kind)
{
    if (kind == 1)
        m_WorkingProfile->PrismOffsetFS = value;
    else if (kind == 2)
        m_WorkingProfile->PrismOffsetBS = value;
}

void T2::SetUserAtInstrument(int at) { m_WorkingProfile->UserAtInstrument = at; }
int T2::GetUserAtInstrument() { return m_WorkingProfile->UserAtInstrument; }

void T2::GetPortSettings(int index, PortSettings* out)
{
    const PortSettings* port = GetActiveProfile()->GetPortSetting(index);
    // If the active profile has no port settings for the index, the caller's structure keeps its
    // contents, so it should hold sensible values beforehand.
    if (port && out)
        *out = *port;
}

// ---- Auto-location and target family ----------------------------------------------------------

int T2::CanAutoLocate(int strict)
{
    const int mode = GetT2Host()->GetInstrumentMode();
    if (mode != kTotalStationMode && mode != kLayoutMode)
        return 0;
    const std::uint32_t model = GetActiveProfile()->Model;
    if (strict)
        return model == k3DLaserDevice;
    switch (model) {
    case 0x00010001: case 0x00010020: case 0x00010080: case 0x00010100: case 0x00040001: case 0x00040002:
    case 0x10000002: case 0x10000008: case 0x10000020: case 0x10000040: case k3DLaserDevice:
        return 1;
    default:
        return 0;
    }
}

// In layout mode the 3D laser device counts as enabled whatever the stored flag says, so switching
// the flag off has no effect on this answer there.
int T2::IsAutoLocationEnabled()
{
    if (GetT2Host()->GetInstrumentMode() == kLayoutMode && GetActiveProfile()->Model == k3DLaserDevice)
        return 1;
    return AutoLocationEnabled;
}

void T2::SetAutoLocationEnabled(int on)
{
    // The old value is kept only to notify the measuring bar of a real change. Targets and laser
    // pointer are set even when the flag stays the same.
    const int old = AutoLocationEnabled;
    AutoLocationEnabled = on;
    // Instruments that are pointed by the auto-locator measure to its
    // reflectorless targets, and their laser pointer shows the aim.
    if (!CanAutoLocate(1)) {
        GetT2Host()->SetAutoLocationTargets(on, GetTargetCollection());
        SetLaserPointer(on, nullptr);
    }
    if (old != on)
        GetT2Host()->NotifyMeasuringBar();
}

// Sorts the active model into a target family, with 0 for none. The model of family 6 is tested
// before the mode and so keeps its family in every mode; the others have one only in total-station
// mode.
int T2::GetTargetFamily()
{
    const std::uint32_t model = GetActiveProfile()->Model;
    if (model == 0x00010002)
        return 6;
    if (GetT2Host()->GetInstrumentMode() != kTotalStationMode)
        return 0;
    switch (model) {
    case 0x00010001: case 0x00010008: case 0x00010010: case 0x00010020: case 0x00010040: case 0x00010080:
    case 0x00010100: case 0x00010200:
        return 1;
    case 0x10000002: case 0x10000008: case 0x10000020: case 0x10000040:
        return 2;
    case 0x10000001:
        return 3;
    case 0x10000004:
        return 4;
    case 0x00010400:
        return 5;
    case 0x00040001: case 0x00040002:
        return 7;
    default:
        return 0;
    }
}

// Returns 1 when all differences are within tolerance or the user chooses to store the shot
// anyway, and 0 otherwise. Exceeded limits are gathered into one message, so the user is asked
// once.
int T2::CheckShotTolerance(const CString& title, double dHz, double dV, double dDistance)
{
    const CProfileT2& p = *m_WorkingProfile;
    CVLBaseApp* app = GetVLBaseApp();
    CSurveyUtilityBase* util = app ? app->UtilBase() : nullptr;
    constexpr int kMetre = 1, kProjectUnit = 0;
    double distanceTolerance = p.Distance;
    // The difference is compared in project units: 0.01 m becomes about 0.033 in a project in
    // feet, so a difference of 0.02 ft passes. Without a survey utility the tolerance is used
    // unconverted.
    if (auto* survey = dynamic_cast<CSurveyUtility*>(util))
        distanceTolerance = survey->ConvertLength(p.Distance, kMetre, kProjectUnit);
    CString message;
    auto addLine = [&](UINT textId, const CString& value) {
        CString line;
        line.Format(GetT2Host()->LoadText(textId), static_cast<LPCTSTR>(value));
        message += line + L"\n";
    };
    auto number = [](double v) {
        CString text;
        text.Format(L"%g", v);
        return text;
    };
    if (std::fabs(dHz) > p.HorzAngle)
        addLine(kTextHzExceeded, number(p.HorzAngle));
    if (std::fabs(dV) > p.VertAngle)
        addLine(kTextVExceeded, number(p.VertAngle));
    // The message gets the stored value in metres and not the converted one, because
    // FormatDistance is told to convert from metres itself.
    if (std::fabs(dDistance) > distanceTolerance)
        addLine(kTextDistanceExceeded, util ? util->FormatDistance(p.Distance, DistanceFormat {0, kMetre, kProjectUnit, -1})
                                            : number(p.Distance));
    if (message.IsEmpty())
        return 1;
    message += GetT2Host()->LoadText(kTextStoreAnyway);
    constexpr int kSoundQuestion = 4;
    CPrompt prompt(static_cast<LPCTSTR>(title), GetT2Host()->GetMainWindow(), kSoundQuestion, 0);
    return prompt.AskTwoChoices(message, 1, CString()) == 1 ? 1 : 0;
}

int T2::IsStationOriented()
{
    CVLBaseApp* app = GetVLBaseApp();
    TraverseCtrlBase* traverse = app ? app->GetTraverseCtrlBase() : nullptr;
    COrientate* setup = traverse ? traverse->GetOrientation() : nullptr;
    if (!setup)
        return 0;
    // A 3D laser device passes 0 to the completeness test and other models pass 1. Without an
    // application, traverse or orientation the answer is 0.
    return setup->IsComplete(IsDisto3DModelId(GetActiveProfile()->Model) ? 0 : 1);
}

// ---- The driver reset -----------------------------------------------------------------------------

void T2::ResetState()
{
    MeasuredInstrumentHeight = 0.0;
    InstrumentHeightSupported = 0;
    LockState = 0;
    MeasureModeState = 0;
    LaserPointerOn = 0;
    GuideLightOn = 0;
    LevelModeActive = 0;
    // These two start at 1, unlike the switches around them.
    LevelReadingOk = 1;
    CompensatorOn = 1;
    // Readings become kUnsetValue and not 0, because 0 is a possible reading.
    Status.ReadingHz = Status.ReadingV = Status.ReadingSlope = kUnsetValue;
    Status.TrackHz = Status.TrackV = Status.TrackSlope = kUnsetValue;
    Status.TrackFresh = 0;
    JogSpeedHz = 0.0;
    JogSpeedV = 0.0;
    SetTargetKind(1);
    m_PreviousTargetKind = 1;
    SetLevelDialog(nullptr);
    Status.ReplyStatus = 0;
    LastAppliedEdmMode = -1;
    EdmModeLabel.Empty();
    CurrentTargetKind = 1;
    AutoLocationBusy = 0;
    AtrOn = 0;
    LockRequested = 0;
    AppliedTarget = {};
    TraverseHeight = 0.0;
    SetLastError(0, 0);

    DeleteAllProfiles();
    SelectedTsIndex = SelectedDemoIndex = SelectedLaserIndex = 0;
    // Both working profiles must exist here, as they are initialised in place without a null test.
    // Emptying the lists does not affect them.
    m_WorkingProfile->Init();
    m_WorkingLaserProfile->Init();

    // With no current model recorded, the next selected profile that has a model differs from it
    // and so goes through SelectModel, even if it is the model used before the reset.
    Model.ModelId = kNoModelId;
    Laser.ModelId = kNoModelId;
    m_PrismHeight = m_ReflectorlessHeight = m_TemporaryHeight = 0.0;
}
