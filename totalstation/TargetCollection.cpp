#include "TargetCollection.h"

#include "Encoding.h"
#include "FileXML.h"
#include "LoadStr.h"
#include "ProfileT2.h"
#include "SettingsXML.h"
#include "T2.h"
#include "T2BarServices.h"
#include "T2DialogBar.h"
#include "TargetUnits.h"
#include "VLBaseApp.h"

#include <tinyxml.h>

#include <cmath>
#include <string>
#include <unordered_map>

using namespace vl::targets;

namespace {

// The characters a target name may not hold (the instrument and the file
// formats that carry the name use them as separators).
constexpr const wchar_t* kNameForbidden = L",.*?\\/:\"'<>|";

// Instrument types that take targets: total station, its demo, laser device.
constexpr int kTypeTotalStation = 2;
constexpr int kTypeTotalStationDemo = 3;
constexpr int kTypeLaser = 256;
// Models whose EDM mode goes with the target (no separate EDM command).
constexpr unsigned kModelsWithoutEdmSend[] = {0x40001, 0x40002, 0x20001};
// The bar's measure mode that shows no progress window.
constexpr int kModeWithoutProgress = 4;
constexpr int kApplyProgressRange = 4;

CTargetCollection* StoreCollection()
{
    CVLBaseApp* app = GetVLBaseApp();
    CSettingsXML* store = app ? app->GetSettingsXML() : nullptr;
    return store ? store->GetTargetCollection() : nullptr;
}

// Whether a target suits the family when indices are validated and shortcuts
// counted: that family, or a user-icon target that is not a family-5 slot.
bool CountsForFamily(const CTarget& t, int family)
{
    return t.GetManufacturer() == family ||
           (t.GetIcon() == kIconUser && t.GetManufacturer() != kFamilyLeicaSlots);
}

bool BelongsWhenValidating(const CTarget& t, int family)
{
    return family == kFamilyGeneric ? t.GetManufacturer() == kFamilyGeneric : CountsForFamily(t, family);
}

bool IsFamily5Slot(int define)
{
    return define == 4 || define == 5 || define == 6;
}

// Text of a "Settings.xml" value: UTF-8 as this program writes it; a file of
// the older program holds Windows-1252 bytes, which are not valid UTF-8.
CString XmlText(const char* bytes)
{
    return bytes ? CString(vl::enc::FromNarrow(bytes).c_str()) : CString();
}

// The leading number of a child element's text (0 when the text holds
// none, as the settings store reads numbers); false without the child or
// its text, or for a real that is not a finite number.
bool ChildInt(const TiXmlElement* parent, const char* name, int* value)
{
    const TiXmlElement* e = parent->FirstChildElement(name);
    const char* text = e ? e->GetText() : nullptr;
    if (!text)
        return false;
    if (!vl::xml::ParseLeadingInt(text, value))
        *value = 0;
    return true;
}

bool ChildReal(const TiXmlElement* parent, const char* name, double* value)
{
    const TiXmlElement* e = parent->FirstChildElement(name);
    const char* text = e ? e->GetText() : nullptr;
    if (!text)
        return false;
    if (!vl::xml::ParseLeadingDouble(text, value))
        *value = 0.0;
    return std::isfinite(*value);
}

// A real as "%f" in the C locale (a value that is not a number is left out).
void WriteReal(TiXmlElement* parent, LPCTSTR name, double value)
{
    if (std::isfinite(value))
        CSettingsXML::WriteCharString(parent, name, vl::xml::FormatFixed(value, 6).c_str());
}

CString ChildText(const TiXmlElement* parent, const char* name)
{
    const TiXmlElement* e = parent->FirstChildElement(name);
    return e ? XmlText(e->GetText()) : CString();
}

struct BuiltIn {
    int family;
    const wchar_t* name;
    int type;
    int icon;
    int define;
    double constant;
    double aperture;
};

// The built-in targets in list order; their positions are the indices that
// profiles and the driver store.
constexpr BuiltIn kBuiltIns[] = {
    {0, kDefaultPrismName, 0, 1, 9, 0.0, 0.0},
    {0, kDefaultReflectorlessName, 1, 2, 9, 0.0, 0.0},
    {1, L"Leica Round Prism", 0, 1, 0, 0.0, 0.0},
    {1, L"Leica 360 Prism", 0, 0, 3, 23.1, 0.0},
    {1, L"Leica Mini Zero", 0, 9, 8, 0.0, 0.0},
    {1, L"Leica Mini Prism", 0, 3, 1, 17.5, 0.0},
    {1, L"Leica Mini 360", 0, 5, 7, 30.0, 0.0},
    {1, L"MPR122", 0, 8, 12, 28.1, 0.0},
    {1, L"Leica HDS Target", 2, 7, 10, 34.4, 0.0},
    {1, L"Leica Reflective Tape", 2, 6, 2, 34.4, 0.0},
    {1, L"Reflectorless", 1, 2, 13, 34.4, 0.0},
    {2, L"Circular Prism", 0, 1, 0, 0.0, 0.0},
    {2, L"360 Prism", 0, 0, 3, 23.1, 0.0},
    {2, L"Mini Zero", 0, 9, 8, 0.0, 0.0},
    {2, L"Mini Prism", 0, 3, 1, 17.5, 0.0},
    {2, L"Mini 360", 0, 5, 7, 30.0, 0.0},
    {2, L"Reflective Tape", 2, 6, 2, 34.4, 0.0},
    {2, L"Reflectorless", 1, 2, 13, 34.4, 0.0},
    {4, L"Circular Prism", 0, 1, 1, 0.0, 0.0},
    {4, L"360 Prism", 0, 0, 3, 23.1, 0.0},
    {4, L"Mini(JP)", 0, 3, 6, 34.4, 0.0},
    {4, L"Mini Prism", 0, 3, 2, 17.5, 0.0},
    {4, L"Mini 360", 0, 5, 7, 30.0, 0.0},
    {4, L"Foil", 2, 6, 0, 34.4, 0.0},
    {4, L"Reflectorless", 1, 2, 13, 34.4, 0.0},
    {3, L"Circular", 0, 1, 0, 0.0, 0.0},
    {3, L"Mini", 0, 3, 1, 17.5, 0.0},
    {3, L"360", 0, 0, 3, 23.1, 0.0},
    {3, L"360 Mini", 0, 5, 7, 30.0, 0.0},
    {3, L"Foil", 2, 6, 2, 34.4, 0.0},
    {3, L"Reflectorless", 1, 2, 13, 34.4, 0.0},
    {5, L"Leica Round Prism", 0, 1, 0, 0.0, 0.0},
    {5, L"Leica Mini Prism", 0, 3, 1, 17.5, 0.0},
    {5, L"Reflective Tape", 2, 6, 2, 34.4, 0.0},
    {5, L"Leica 360 Prism", 0, 0, 3, 23.1, 0.0},
    {5, L"Leica User1", 0, 4, 4, 0.0, 0.0},
    {5, L"Leica User2", 0, 4, 5, 0.0, 0.0},
    {5, L"Leica User3", 0, 4, 6, 0.0, 0.0},
    {5, L"Leica 360 Mini Prism", 0, 5, 7, 30.0, 0.0},
    {5, L"Reflectorless", 1, 2, 13, 34.4, 0.0},
    {6, L"Leica Round Prism", 0, 1, 0, 0.0, 0.0},
    {6, L"Leica Mini Prism", 0, 3, 1, 17.5, 0.0},
    {6, L"Reflective Tape", 2, 6, 2, 34.4, 0.0},
    {6, L"Leica 360 Prism", 0, 0, 3, 23.1, 0.0},
    {6, L"Leica 360 Mini Prism", 0, 5, 7, 30.0, 0.0},
    {6, L"Reflectorless", 1, 2, 13, 34.4, 0.0},
    {7, L"Circular 58", 0, 1, 0, -40.0, 58.0},
    {7, L"360\u00B0 Prism", 0, 0, 3, -7.0, 34.0},
    {7, L"Pole Prism 25", 0, 1, 0, -30.0, 25.0},
    {7, L"Dual Target", 2, 1, 0, 0.0, 50.0},
    {7, L"Sheet Target 20", 2, 6, 1, 0.0, 20.0},
    {7, L"Sheet Target 50", 2, 6, 1, 0.0, 50.0},
    {7, L"Reflectorless", 1, 2, 2, 0.0, 0.0},
};
static_assert(sizeof kBuiltIns / sizeof kBuiltIns[0] == 53);

struct IconLook {
    const wchar_t* name;
    unsigned picture;
};
constexpr IconLook kIcons[] = {
    {L"360", kPicture360},
    {L"Circular", kPictureCircular},
    {L"Reflectorless", kPictureReflectorless},
    {L"Mini", kPictureMini},
    {L"User Defined", kPictureUser},
    {L"360 Mini", kPicture360Mini},
    {L"Reflective Tape", kPictureTape},
    {L"HDS Tape", kPictureTape},
    {L"MPR122", kPicture360},
    {L"Mini Zero", kPictureMini},
};
constexpr IconLook kUndefinedIcon = {L"Undefined", kPictureCircular};

const IconLook& LookOf(int icon)
{
    return icon >= 0 && icon <= kIconMax ? kIcons[icon] : kUndefinedIcon;
}

} // namespace

bool IsTargetListedInFamily(const CTarget& target, int family)
{
    return target.GetManufacturer() == family ||
           (target.GetManufacturer() == kFamilyGeneric && target.GetIcon() == kIconUser);
}

// ---- CTarget --------------------------------------------------------------------------

CTarget::CTarget(LPCTSTR name, int type, int icon, int define, double prismConstant, double aperture,
                 int manufacturer)
    : m_Manufacturer(manufacturer), m_Name(name ? name : L""), m_Type(type), m_Icon(icon), m_Define(define),
      m_PrismConstant(prismConstant), m_PrismAperture(aperture)
{
}

int CTarget::SetManufacturer(int family)
{
    if (family < 0 || family > kFamilyMax)
        return 0;
    m_Manufacturer = family;
    return 1;
}

int CTarget::SetType(int type)
{
    if (type < 0 || type > kTypeMax)
        return 0;
    m_Type = type;
    return 1;
}

int CTarget::SetIcon(int icon)
{
    if (icon < 0 || icon > kIconMax)
        return 0;
    m_Icon = icon;
    return 1;
}

int CTarget::SetNameChecked(LPCTSTR name, CString* error, int uniqueWanted, int uniqueAllowed, int maxLength)
{
    CString trimmed(name ? name : L"");
    trimmed.Trim();
    auto fail = [&](const CString& text) {
        if (error)
            *error = text;
        return 0;
    };
    if (trimmed.IsEmpty())
        return fail(CString(CLoadStr(IDS_NAME_EMPTY)));
    if (maxLength > 0 && trimmed.GetLength() > maxLength) {
        CString text;
        text.Format(static_cast<LPCTSTR>(CLoadStr(IDS_NAME_TOO_LONG)), maxLength);
        return fail(text);
    }
    if (trimmed.FindOneOf(kNameForbidden) >= 0)
        return fail(CString(CLoadStr(IDS_NAME_BAD_CHARACTER)));
    if (uniqueWanted == 1 && uniqueAllowed == 1) {
        if (const CTargetCollection* store = StoreCollection()) {
            for (const CTarget& t : store->GetTargets()) {
                if (t.GetName() == trimmed) {
                    CString text;
                    text.Format(static_cast<LPCTSTR>(CLoadStr(IDS_NAME_EXISTS)), static_cast<LPCTSTR>(trimmed));
                    return fail(text);
                }
            }
        }
    }
    m_Name = trimmed;
    return 1;
}

CString CTarget::GetTypeText() const
{
    switch (m_Type) {
    case kTypeReflectorless: return L"RL";
    case kTypeTape: return L"Tape";
    default: return L"Prism";
    }
}

CString CTarget::GetIconText() const
{
    return LookOf(m_Icon).name;
}

int CTarget::GetReflectorType() const
{
    switch (m_Type) {
    case kTypePrism: return 1;
    case kTypeTape: return 2;
    default: return 0;
    }
}

int CTarget::IsFactoryTarget() const
{
    if (m_Name == kDefaultPrismName || m_Name == kDefaultReflectorlessName)
        return 1;
    switch (m_Manufacturer) {
    case 1: case 2: case 3: case 4: case 7:
        return 1;
    case kFamilyLeicaSlots:
        return IsFamily5Slot(m_Define) ? 0 : 1;
    case kFamilyLeicaOther:
        switch (m_Define) {
        case 0: case 1: case 2: case 3: case 7: case kDefineNone: return 1;
        default: return 0;
        }
    default:
        return 0;
    }
}

int CTarget::SetEdmMode(int index, int send, CProgressWnd* progress)
{
    m_EdmMode = index;
    T2* t2 = Driver();
    return t2 ? t2->SetEdmMode(index, send, progress) : 1;
}

int CTarget::FindEdmModeForType() const
{
    T2* t2 = Driver();
    if (!t2)
        return 0;
    int n = 0;
    for (; n < kTargetEdmModes && !t2->GetEdmLongName(n).IsEmpty(); ++n) {
        const bool reflectorless = t2->IsReflectorlessEdmMode(n) == 1;
        const bool tape = t2->IsTapeOrFoilEdmMode(n) == 1;
        switch (m_Type) {
        case kTypePrism:
            if (!reflectorless && !tape)
                return n;
            break;
        case kTypeTape:
            if (tape)
                return n;
            break;
        default:
            if (reflectorless)
                return n;
            break;
        }
    }
    return n;
}

int CTarget::EnsureEdmModeForType()
{
    T2* t2 = Driver();
    if (!t2)
        return 1;
    const bool valid = m_EdmMode >= 0 && m_EdmMode < kTargetEdmModes && t2->IsValidEdmIndex(m_EdmMode);
    const bool reflectorless = valid && t2->IsReflectorlessEdmMode(m_EdmMode) == 1;
    if (valid && reflectorless == (m_Type != kTypePrism))
        return 1;
    SetEdmMode(FindEdmModeForType(), 0, nullptr);
    return 1;
}

int CTarget::Equals(const CTarget& o) const
{
    return m_Manufacturer == o.m_Manufacturer && m_Name == o.m_Name && m_Type == o.m_Type && m_Height == o.m_Height &&
                   m_EdmMode == o.m_EdmMode && m_Icon == o.m_Icon && m_Define == o.m_Define &&
                   m_PrismConstant == o.m_PrismConstant && m_PrismAperture == o.m_PrismAperture
               ? 1
               : 0;
}

// ---- CTargetCollection ----------------------------------------------------------------

CTargetCollection& CTargetCollection::operator=(const CTargetCollection& other)
{
    if (this != &other) {
        m_Targets = other.m_Targets;
        m_BacksightIndex = other.m_BacksightIndex;
        m_ForesightIndex = other.m_ForesightIndex;
    }
    return *this;
}

CTarget* CTargetCollection::GetAt(int index)
{
    if (m_Targets.empty())
        return nullptr;
    if (index < 0 || index >= GetCount())
        index = 0;
    return &m_Targets[static_cast<std::size_t>(index)];
}

const CTarget* CTargetCollection::GetAt(int index) const
{
    return const_cast<CTargetCollection*>(this)->GetAt(index);
}

CTarget* CTargetCollection::GetActiveTarget(int foresight, int ensureEdm)
{
    CTarget* target = GetAt(foresight == 1 ? m_ForesightIndex : m_BacksightIndex);
    if (target && ensureEdm == 1)
        target->EnsureEdmModeForType();
    return target;
}

int CTargetCollection::SetForesightIndex(int index)
{
    const int previous = m_ForesightIndex;
    m_ForesightIndex = index;
    return previous;
}

int CTargetCollection::SetBacksightIndex(int index)
{
    const int previous = m_BacksightIndex;
    m_BacksightIndex = index;
    return previous;
}

CTarget* CTargetCollection::FindByName(LPCTSTR name, int family)
{
    const CString wanted(name ? name : L"");
    for (CTarget& t : m_Targets)
        if (t.GetManufacturer() == family && t.GetName().GetLength() == wanted.GetLength() &&
            t.GetName().CompareNoCase(wanted) == 0)
            return &t;
    return nullptr;
}

int CTargetCollection::IndexOf(const CTarget& target) const
{
    for (int i = 0; i < GetCount(); ++i) {
        const CTarget& t = m_Targets[static_cast<std::size_t>(i)];
        if (t.GetName() == target.GetName() && t.GetType() == target.GetType() &&
            t.GetPrismConstant() == target.GetPrismConstant() &&
            t.GetPrismAperture() == target.GetPrismAperture() && t.GetEdmMode() == target.GetEdmMode())
            return i;
    }
    return -1;
}

int CTargetCollection::AddTarget(LPCTSTR name, int type, int icon, int define, double prismConstant, double aperture,
                                 int manufacturer)
{
    const CTarget target(name, type, icon, define, prismConstant, aperture, manufacturer);
    return Merge(&target);
}

int CTargetCollection::Merge(const CTarget* target)
{
    if (!target)
        return 0;
    return MergeInto(FindByName(target->GetName(), target->GetManufacturer()), *target);
}

int CTargetCollection::MergeInto(CTarget* found, const CTarget& merged)
{
    const CTarget* target = &merged;
    if (!found || found->GetName() != target->GetName()) {
        m_Targets.push_back(*target);
        return 1;
    }
    if (found->GetHeight() != target->GetHeight())
        found->SetHeight(target->GetHeight());
    if (found->GetEdmMode() != target->GetEdmMode())
        found->KeepEdmMode(target->GetEdmMode());
    const int family = found->GetManufacturer();
    const bool replace = family == kFamilyGeneric || (family == kFamilyLeicaSlots && IsFamily5Slot(found->GetDefine())) ||
                         (family == kFamilyLeicaOther && !FindByName(target->GetName(), kFamilyLeica));
    if (replace)
        *found = *target;
    return 0;
}

int CTargetCollection::ReplaceAt(const CTarget* target, int index)
{
    if (!target || index < 0 || index >= GetCount())
        return 0;
    m_Targets[static_cast<std::size_t>(index)] = *target;
    return 1;
}

int CTargetCollection::RemoveAt(int index)
{
    if (index < 0 || index >= GetCount())
        return 0;
    m_Targets.erase(m_Targets.begin() + index);
    return 1;
}

void CTargetCollection::BuildDefaults()
{
    for (const BuiltIn& b : kBuiltIns)
        AddTarget(b.name, b.type, b.icon, b.define, b.constant, b.aperture, b.family);
}

int CTargetCollection::FirstInFamily(int family) const
{
    for (int i = 0; i < GetCount(); ++i) {
        const CTarget& t = m_Targets[static_cast<std::size_t>(i)];
        const bool first = family == kFamilyGeneric     ? t.GetManufacturer() == kFamilyGeneric
                           : family == kFamilyLeicaOther ? t.GetManufacturer() == kFamilyLeicaOther
                                                         : CountsForFamily(t, family);
        if (first)
            return i;
    }
    return 0;
}

int CTargetCollection::IndexOfNthInFamily(int n, int family) const
{
    int counted = 0;
    for (int i = 0; i < GetCount(); ++i) {
        if (!CountsForFamily(m_Targets[static_cast<std::size_t>(i)], family))
            continue;
        if (counted == n)
            return i;
        ++counted;
    }
    return -1;
}

int CTargetCollection::ValidateIndices(int family)
{
    if (m_Targets.empty())
        return 0;
    if (!BelongsWhenValidating(*GetAt(m_ForesightIndex), family))
        m_ForesightIndex = FirstInFamily(family);
    if (!BelongsWhenValidating(*GetAt(m_BacksightIndex), family))
        m_BacksightIndex = FirstInFamily(family);
    GetAt(m_ForesightIndex)->EnsureEdmModeForType();
    GetAt(m_BacksightIndex)->EnsureEdmModeForType();
    return 1;
}

int CTargetCollection::SelectFirstOfType(int foresight, int type, int family, double height)
{
    for (int i = 0; i < GetCount(); ++i) {
        CTarget& t = m_Targets[static_cast<std::size_t>(i)];
        if (t.GetType() != type || t.GetManufacturer() != family)
            continue;
        if (foresight == 1)
            m_ForesightIndex = i;
        else
            m_BacksightIndex = i;
        t.SetHeight(height);
        t.SetEdmMode(t.FindEdmModeForType(), 0, nullptr);
        return 1;
    }
    return 0;
}

int CTargetCollection::GetActiveIcon(int foresight) const
{
    const CTarget* t = GetAt(foresight == 1 ? m_ForesightIndex : m_BacksightIndex);
    return t ? t->GetIcon() : kIconCircular;
}

unsigned CTargetCollection::GetIconPictures(int icon, int alternate)
{
    const unsigned picture = LookOf(icon).picture;
    return alternate ? picture + kAlternateOffset : picture;
}

void CTargetCollection::LoadIndices(const CProfileT2* profile, int fromDriver)
{
    if (fromDriver == 1) {
        if (T2* t2 = Driver()) {
            m_ForesightIndex = t2->GetForesightIndex();
            m_BacksightIndex = t2->GetBacksightIndex();
        }
    } else if (profile) {
        m_ForesightIndex = profile->GetCurrentForesightIndex();
        m_BacksightIndex = profile->GetCurrentBacksightIndex();
    }
}

void CTargetCollection::StoreIndices(CProfileT2* profile, int toDriver)
{
    if (toDriver == 1) {
        if (T2* t2 = Driver()) {
            t2->SetForesightIndex(m_ForesightIndex);
            t2->SetBacksightIndex(m_BacksightIndex);
        }
    } else if (profile) {
        profile->SetCurrentForesightIndex(m_ForesightIndex);
        profile->SetCurrentBacksightIndex(m_BacksightIndex);
    }
}

int CTargetCollection::ApplyToInstrument()
{
    T2* t2 = Driver();
    CVLBaseApp* app = GetVLBaseApp();
    if (!t2 || !app || t2->IsConnected() != 1)
        return 0;
    const int type = app->GetInstrumentType();
    if (type != kTypeTotalStation && type != kTypeTotalStationDemo && type != kTypeLaser)
        return 0;
    CT2DialogBar* bar = T2BarServices().GetFrameBar();
    const bool progress = !bar || bar->GetMeasureMode() != kModeWithoutProgress;
    if (progress)
        t2->ShowProgress(0, kApplyProgressRange, L"Setting Target/EDM", CString());
    const int result = bar ? bar->ApplyTargetForMode(1, nullptr) : t2->ApplyTarget(t2->GetTargetKind(), 1, nullptr);
    bool sendsEdm = true;
    for (const unsigned id : kModelsWithoutEdmSend)
        if (t2->GetModelId() == id)
            sendsEdm = false;
    if (sendsEdm)
        t2->ApplyEdmMode(nullptr);
    if (progress)
        t2->HideProgress();
    return result;
}

// ---- Settings.xml -----------------------------------------------------------------------

int CTargetCollection::Save(TiXmlElement* parent)
{
    if (m_Targets.empty() || !parent)
        return 0;
    TiXmlElement* section = CSettingsXML::AddElement(L"TargetCollection", parent);
    for (const CTarget& t : m_Targets) {
        TiXmlElement* e = CSettingsXML::AddElement(L"Target", section);
        CSettingsXML::SetAttribute(e, L"Name", t.GetName());
        e->SetAttribute("Manufacturer", vl::xml::FormatInt(t.GetManufacturer()).c_str());
        CSettingsXML::WriteInt(e, L"Type", t.GetType());
        WriteReal(e, L"Height", t.GetHeight());
        WriteReal(e, L"PrismConstant", t.GetPrismConstant());
        WriteReal(e, L"PrismAperture", t.GetPrismAperture());
        CSettingsXML::WriteInt(e, L"Icon", t.GetIcon());
        CSettingsXML::WriteInt(e, L"Define", t.GetDefine());
        CSettingsXML::WriteInt(e, L"EdmMode", t.GetEdmMode());
    }
    return 1;
}

int CTargetCollection::Load(TiXmlElement* element, double version)
{
    RemoveAll();
    BuildDefaults();
    if (!element)
        return 1;
    // The entries by family and name in lower case, so that a long list is
    // merged without searching it once per target read.
    std::unordered_map<std::wstring, int> byName;
    auto key = [](const CTarget& t) {
        CString name = t.GetName();
        name.MakeLower();
        return std::to_wstring(t.GetManufacturer()) + L'|' + static_cast<LPCTSTR>(name);
    };
    for (int i = 0; i < GetCount(); ++i)
        byName.emplace(key(m_Targets[static_cast<std::size_t>(i)]), i);
    for (TiXmlElement* e = element->FirstChildElement("Target"); e; e = e->NextSiblingElement("Target")) {
        // Every entry starts from a default target: a field the element
        // leaves out never comes from the entry read before it.
        CTarget target;
        if (!target.SetNameChecked(XmlText(e->Attribute("Name")), nullptr, 0, 0, 0))
            continue;
        if (version > 0.0) {
            int family = 0;
            vl::xml::ParseLeadingInt(e->Attribute("Manufacturer") ? e->Attribute("Manufacturer") : "", &family);
            target.SetManufacturer(family);
            int number = 0;
            double real = 0.0;
            if (ChildInt(e, "Type", &number))
                target.SetType(number);
            if (ChildReal(e, "Height", &real))
                target.SetHeight(real);
            if (ChildReal(e, "PrismConstant", &real))
                target.SetPrismConstant(real);
            if (ChildReal(e, "PrismAperture", &real))
                target.SetPrismAperture(real);
            if (ChildInt(e, "Icon", &number))
                target.SetIcon(number);
            if (ChildInt(e, "PrismDefine", &number))
                target.SetIcon(number);
            if (ChildInt(e, "Define", &number))
                target.SetDefine(number);
            // The target's own EDM mode only: the driver's mode follows a
            // target when it is applied or chosen, never a file being read.
            if (ChildReal(e, "EdmMode", &real) && real > -1e9 && real < 1e9)
                target.KeepEdmMode(static_cast<int>(real));
        } else {
            int makerFlag = 0;
            if (const char* flag = e->Attribute("IsLeica"))
                vl::xml::ParseLeadingInt(flag, &makerFlag);
            if (makerFlag > 0)
                continue;
            const CString type = ChildText(e, "Type");
            target.SetType(type.CompareNoCase(L"RL") == 0     ? kTypeReflectorless
                           : type.CompareNoCase(L"Tape") == 0 ? kTypeTape
                                                              : kTypePrism);
            double real = 0.0;
            if (ChildReal(e, "PrismConstant", &real))
                target.SetPrismConstant(real);
            if (ChildReal(e, "PrismDefine", &real) && real > -1e9 && real < 1e9)
                target.SetIcon(static_cast<int>(real));
        }
        const std::wstring k = key(target);
        const auto found = byName.find(k);
        if (MergeInto(found == byName.end() ? nullptr : &m_Targets[static_cast<std::size_t>(found->second)], target))
            byName.emplace(k, GetCount() - 1);
    }
    return 1;
}
