// The GNSS configuration object: the profile list, the selections per
// instrument kind, the active profile and the tolerance lines of the raw
// file.
#include "GPSConfig.h"

#include "ControlsList.h"
#include "G2.h"
#include "LoadStr.h"
#include "SurveyUtilityBase.h"
#include "TDSRaw.h"
#include "VLBaseApp.h"

#include <algorithm>

namespace {

enum : UINT {
    IDS_DEMO_PROFILE = 16542,
    IDS_TOLERANCE_SET1 = 26512,
    IDS_TOLERANCE_SET2 = 26518,
    IDS_TOLERANCE_SET3 = 26520,
};
constexpr std::uint32_t kNmeaModel = 0x00400001u;
constexpr int kMetres = 1;

CString Text(UINT id)
{
    return CString(CLoadStr(id));
}

} // namespace

CGPSConfig::CGPSConfig()
{
    Selected_Demo = Selected_Rover = Selected_Reference = 0;
    InitProfileDefaults();
    ResetLastToleranceLines();
    m_ActiveModel = LookupModel(m_ActiveProfile.Model);
}

CGPSConfig::~CGPSConfig()
{
    RemoveAllProfiles();
}

// ---- Reset -----------------------------------------------------------------------------

void CGPSConfig::InitProfileDefaults()
{
    auto lock = LockActive();
    structProfileG2& p = m_ActiveProfile;
    structProfileG2 r;
    r.Port.Baud = 38400;
    r.Correction.Port.Baud = 38400;
    r.GSM.UMTS = 0;
    static const struct {
        UINT text;
        int solution;
        double deviation;
    } sets[structProfileG2::kToleranceSets] = {
        {IDS_TOLERANCE_SET1, 8, 5.0}, {IDS_TOLERANCE_SET2, 2048, 0.1}, {IDS_TOLERANCE_SET3, 0x8000, 0.03}};
    for (int i = 0; i < structProfileG2::kToleranceSets; ++i) {
        r.Tolerances[i].Description = Text(sets[i].text);
        r.Tolerances[i].Solution = sets[i].solution;
        r.Tolerances[i].StdDevHorz = r.Tolerances[i].StdDevVert = sets[i].deviation;
    }
    // What a reset keeps.
    r.Antenna.Height = p.Antenna.Height;
    r.Antenna.User0APCL1 = p.Antenna.User0APCL1;
    r.Antenna.User0OffsetDesc = p.Antenna.User0OffsetDesc;
    r.Antenna.User0OffsetHorz = p.Antenna.User0OffsetHorz;
    r.Antenna.User0OffsetVert = p.Antenna.User0OffsetVert;
    CopyPortSettings(r.SerialRTK, p.SerialRTK);
    SetProfileText(r.NTRIP.Description, p.NTRIP.Description);
    SetProfileText(r.Network.Description, p.Network.Description);
    r.DynamicDNS = p.DynamicDNS;
    SetProfileText(r.intRTK.Description, p.intRTK.Description);
    r.Corvalux.SourceAutoSwitch = p.Corvalux.SourceAutoSwitch;
    r.Corvalux.SourceMP = p.Corvalux.SourceMP;
    r.NMEA = p.NMEA;
    r.RTCMTransformation = p.RTCMTransformation;
    r.DepthSounder = p.DepthSounder;
    p = r;
}

void CGPSConfig::ResetProfiles()
{
    RemoveAllProfiles();
    Selected_Demo = Selected_Rover = Selected_Reference = 0;
    InitProfileDefaults();
}

// ---- Profile list ----------------------------------------------------------------------

int CGPSConfig::SlotOf(int kind) const
{
    switch (kind) {
    case kKindRover:
        return 0;
    case kKindReference:
        return 1;
    case kKindDemo:
        return 2;
    default:
        return -1;
    }
}

int CGPSConfig::GetSelected(int kind) const
{
    switch (SlotOf(kind)) {
    case 0:
        return Selected_Rover;
    case 1:
        return Selected_Reference;
    case 2:
        return Selected_Demo;
    default:
        return -1;
    }
}

void CGPSConfig::SetSelected(int kind, int index)
{
    switch (SlotOf(kind)) {
    case 0:
        Selected_Rover = index;
        break;
    case 1:
        Selected_Reference = index;
        break;
    case 2:
        Selected_Demo = index;
        break;
    default:
        break;
    }
}

const structProfileG2* CGPSConfig::GetProfile(int n) const
{
    return n >= 0 && n < GetProfileCount() ? m_Profiles[static_cast<std::size_t>(n)].get() : nullptr;
}

CString CGPSConfig::GetSelectedProfileName(int kind) const
{
    const structProfileG2* p = GetProfile(GetSelected(kind));
    return p ? p->Description : CString();
}

int CGPSConfig::AddProfile(const CString& name, int kind)
{
    auto entry = std::make_unique<structProfileG2>();
    {
        auto lock = LockActive();
        m_ActiveProfile.Description = name;
        m_ActiveProfile.Mode = kind;
        *entry = m_ActiveProfile;
    }
    if (entry->Model == kNmeaModel && entry->Description == L"Demo")
        entry->Description = Text(IDS_DEMO_PROFILE);
    m_Profiles.push_back(std::move(entry));
    const int n = GetProfileCount() - 1;
    SelectProfile(n);
    return n;
}

std::uint32_t CGPSConfig::SelectProfile(int n)
{
    auto lock = LockActive();
    if (const structProfileG2* entry = GetProfile(n)) {
        m_ActiveProfile = *entry;
        SetSelected(entry->Mode, n);
    }
    if (m_DeferModel)
        return m_ActiveProfile.Model;
    return SelectReceiverModel(m_ActiveProfile.Model, 0);
}

void CGPSConfig::ActivateSelectedProfile(int kind)
{
    if (SlotOf(kind) < 0)
        return;
    const int n = GetSelected(kind);
    if (n != -1)
        SelectProfile(n);
}

void CGPSConfig::SaveActiveProfile()
{
    auto lock = LockActive();
    const int n = GetSelected(m_ActiveProfile.Mode);
    if (n < 0 || n >= GetProfileCount())
        return;
    structProfileG2& entry = *m_Profiles[static_cast<std::size_t>(n)];
    if (entry.Description == m_ActiveProfile.Description)
        entry = m_ActiveProfile;
}

void CGPSConfig::RemoveProfile(int n)
{
    if (n >= 0 && n < GetProfileCount())
        m_Profiles.erase(m_Profiles.begin() + n);
}

void CGPSConfig::RemoveAllProfiles()
{
    while (!m_Profiles.empty())
        m_Profiles.pop_back();
}

void CGPSConfig::FillProfileList(CComboBox* combo, int kind)
{
    if (!combo)
        return;
    combo->ResetContent();
    for (int n = 0; n < GetProfileCount(); ++n)
        if (m_Profiles[static_cast<std::size_t>(n)]->Mode == kind) {
            const int item = combo->AddString(m_Profiles[static_cast<std::size_t>(n)]->Description);
            if (item >= 0)
                combo->SetItemData(item, static_cast<DWORD_PTR>(n));
        }
    if (SlotOf(kind) < 0 || combo->GetCount() == 0)
        return;
    // The remembered entry, else the nearest one after it, else the last.
    const int wanted = GetSelected(kind);
    int chosen = combo->GetCount() - 1;
    for (int i = 0; i < combo->GetCount(); ++i)
        if (static_cast<int>(combo->GetItemData(i)) >= wanted) {
            chosen = i;
            break;
        }
    combo->SetCurSel(chosen);
    const int n = static_cast<int>(combo->GetItemData(chosen));
    SetSelected(kind, n);
    SelectProfile(n);
}

CString CGPSConfig::GetActiveProfileName()
{
    CVLBaseApp* app = GetVLBaseApp();
    const int kind = app ? app->GetInstrumentType() : 0;
    auto lock = LockActive();
    if (const structProfileG2* entry = GetProfile(GetSelected(kind)))
        m_ActiveProfile = *entry;
    if (kind == kKindDemo && m_ActiveProfile.Description != Text(IDS_DEMO_PROFILE))
        m_ActiveProfile.Description = Text(IDS_DEMO_PROFILE);
    return m_ActiveProfile.Description;
}

// ---- The instrument dialog's view of one kind ----------------------------------------

namespace {

// The list position of the entry at a position of a kind's view; -1 none.
int ListIndexAt(const std::vector<std::unique_ptr<structProfileG2>>& profiles, int kind, int position)
{
    int count = 0;
    for (std::size_t i = 0; i < profiles.size(); ++i) {
        if (profiles[i]->Mode != kind)
            continue;
        if (count++ == position)
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace

int CGPSConfig::FillProfileList(int kind, std::vector<CString>* names)
{
    if (names)
        names->clear();
    if (SlotOf(kind) < 0)
        return -1;
    int count = 0, selected = -1;
    for (int n = 0; n < GetProfileCount(); ++n) {
        const structProfileG2& p = *m_Profiles[static_cast<std::size_t>(n)];
        if (p.Mode != kind)
            continue;
        if (names)
            names->push_back(p.Description);
        if (n == GetSelected(kind))
            selected = count;
        ++count;
    }
    if (count == 0)
        return -1;
    if (selected < 0)
        selected = 0;
    SelectProfileAt(kind, selected);
    return selected;
}

void CGPSConfig::SelectProfileAt(int kind, int position)
{
    const int n = SlotOf(kind) < 0 || position < 0 ? -1 : ListIndexAt(m_Profiles, kind, position);
    if (n >= 0)
        SelectProfile(n);
}

int CGPSConfig::AddProfile(int kind, LPCTSTR name)
{
    if (SlotOf(kind) < 0 || !name || !*name)
        return -1;
    AddProfile(CString(name), kind);
    int position = -1;
    for (const auto& p : m_Profiles)
        if (p->Mode == kind)
            ++position;
    return position;
}

int CGPSConfig::DeleteProfileAt(int kind, int position)
{
    const int n = SlotOf(kind) < 0 || position < 0 ? -1 : ListIndexAt(m_Profiles, kind, position);
    if (n < 0)
        return 0;
    RemoveProfile(n);
    // The selections of every kind point into the list: those after the
    // deleted entry move up by one.
    for (int k : {kKindRover, kKindReference, kKindDemo})
        if (GetSelected(k) > n)
            SetSelected(k, GetSelected(k) - 1);
    SetSelected(kind, -1);
    SelectProfileAt(kind, position > 0 ? position - 1 : 0);
    return 1;
}

// ---- Active profile across threads -----------------------------------------------------

std::shared_ptr<const structProfileG2> CGPSConfig::CopyActiveProfile() const
{
    auto lock = LockActive();
    return std::make_shared<const structProfileG2>(m_ActiveProfile);
}

GNSSModelRecord CGPSConfig::CopyActiveModel() const
{
    auto lock = LockActive();
    return m_ActiveModel;
}

void CGPSConfig::StoreActiveBaud(int baud)
{
    ChangeActiveProfile([baud](structProfileG2& p) { p.Port.Baud = baud; });
}

// ---- Tolerance lines of the raw file ---------------------------------------------------

void CGPSConfig::BuildToleranceLines(CString& realTime, CString& postProcess) const
{
    auto lock = LockActive();
    const structProfileG2& p = m_ActiveProfile;
    const ProfileTolerance& t = p.GetTolerance();
    CVLBaseApp* app = GetVLBaseApp();
    CSurveyUtilityBase* util = app ? app->UtilBase() : nullptr;
    auto distance = [util](double metres) {
        DistanceFormat format;
        format.from = kMetres;
        if (util)
            return util->FormatDistance(metres, format);
        CString text;
        text.Format(L"%.3f", metres);
        return text;
    };
    if (t.RealTime == 1) {
        CString solution;
        if (const G2* manager = G2::GetActive(); manager && manager->GetConfigConst() == this)
            manager->GetSolutionTypeText(solution, static_cast<unsigned>(t.Solution), 0);
        else
            solution.Format(L"%d", t.Solution);
        CString reference = L"Any";
        if (p.Reference.ID != -1)
            reference.Format(L"%04d", p.Reference.ID);
        CString tilt;
        if (p.Tilt.Enable == 1) {
            if (p.Tilt.TiltReject == 1)
                tilt.Format(L",Tilt=%.2f", p.Tilt.TiltRejectValue);
            else
                tilt = L",Tilt=Off";
        }
        realTime.Format(L"GNSS Profile Tolerance RT: Obs=%d,Solution=%s,Elev=%d,PDOP=%.1f,SVs=%d,RefID=%s,"
                        L"StdDevH=%s,StdDevV=%s%s",
                        t.Observations, solution.GetString(), t.SVElevation, t.PDOP, t.SVComputed,
                        reference.GetString(), distance(t.StdDevHorz).GetString(),
                        distance(t.StdDevVert).GetString(), tilt.GetString());
    } else {
        realTime = L"GNSS Profile Tolerance RT: Not Active";
    }
    if (t.PostProcess == 1) {
        static const wchar_t* const kUsage[] = {L"Always", L"Auto Start", L"Manual Start"};
        const wchar_t* usage = t.PPUsage >= 0 && t.PPUsage <= 2 ? kUsage[t.PPUsage] : L"";
        postProcess.Format(L"GNSS Profile Tolerance PP: Usage=%s,TimeLessThan5SV=%d,TimeLessThan6SV=%d,"
                           L"TimeLessThan7SV=%d,TimeLessThan8SV=%d,Time8OrMoreSV=%d",
                           usage, t.PPTime4SV, t.PPTime5SV, t.PPTime6SV, t.PPTime7SV, t.PPTime8SV);
    } else {
        postProcess = L"GNSS Profile Tolerance PP: Not Active";
    }
}

void CGPSConfig::FormatToleranceText(CTDSRaw& raw)
{
    CString realTime, postProcess;
    BuildToleranceLines(realTime, postProcess);
    if (realTime == LastToleranceRT && postProcess == LastTolerancePP)
        return;
    raw.WriteComment(realTime);
    raw.WriteComment(postProcess);
    LastToleranceRT = realTime;
    LastTolerancePP = postProcess;
}

void CGPSConfig::FormatToleranceText()
{
    CVLBaseApp* app = GetVLBaseApp();
    if (CTDSRaw* raw = app ? app->GetZIRRaw() : nullptr)
        FormatToleranceText(*raw);
}
