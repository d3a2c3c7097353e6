// The targets a total station measures to (prisms, reflective tapes,
// reflectorless) and the program-wide list of them. The settings store owns
// one CTargetCollection, saved in "Settings.xml" as "TargetCollection"; every
// load rebuilds it from the 53 built-in targets of eight families and merges
// the user's own targets and the heights and EDM modes chosen for built-in
// ones. Two entries are current: the foresight and the backsight target.
#pragma once

#include "SettingsCollection.h"
#include "WinString.h"

#include <vector>

class CProfileT2;
class CProgressWnd;
class T2;

// Target families (CTarget::Manufacturer) and their limits.
namespace vl::targets {
enum : int {
    kFamilyGeneric = 0,
    kFamilyLeica = 1,       // a group of Leica models
    kFamilyKestrinA = 2,    // three model groups of one make
    kFamilyKestrinB = 3,
    kFamilyKestrinC = 4,
    kFamilyLeicaSlots = 5,  // one Leica model with three user prism slots
    kFamilyLeicaOther = 6,
    kFamilyRobotic = 7,     // the robotic models of one further make
    kFamilyMax = 8,
};
enum : int { kTypePrism = 0, kTypeReflectorless = 1, kTypeTape = 2, kTypeMax = 2 };
enum : int {
    kIcon360 = 0, kIconCircular = 1, kIconReflectorless = 2, kIconMini = 3, kIconUser = 4, kIcon360Mini = 5,
    kIconTape = 6, kIconHdsTape = 7, kIconMpr122 = 8, kIconMiniZero = 9, kIconMax = 9,
};
// The instrument prism type that selects nothing on the instrument.
constexpr int kDefineNone = 13;
// The prism type of a new target (the instrument's "user defined").
constexpr int kDefineDefault = 9;
// The absolute constant (mm) of the round prism that families 1 to 6 count
// their constants from.
constexpr double kRoundPrismAbsolute = -34.4;
// EDM mode indices run 0 to 14.
constexpr int kTargetEdmModes = 15;
// The names that are built-in whatever their family.
inline constexpr const wchar_t* kDefaultPrismName = L"Default Prism";
inline constexpr const wchar_t* kDefaultReflectorlessName = L"Default Reflectorless";
// Picture resources of the icons: a picture and its alternate.
enum : unsigned {
    kPicture360 = 3342, kPicture360Mini = 3343, kPictureMini = 3344, kPictureReflectorless = 3345,
    kPictureCircular = 3346, kPictureTape = 3347, kPictureUser = 3348, kAlternateOffset = 16,
};
// Text ids of the name rules.
enum : unsigned {
    IDS_NAME_EMPTY = 28865, IDS_NAME_TOO_LONG = 15870, IDS_NAME_BAD_CHARACTER = 28866, IDS_NAME_EXISTS = 28857,
};
} // namespace vl::targets

class CTarget {
public:
    CTarget() = default;
    CTarget(LPCTSTR name, int type, int icon, int define, double prismConstant, double aperture, int manufacturer);
    CTarget(const CTarget&) = default;
    CTarget& operator=(const CTarget&) = default;
    virtual ~CTarget() = default;

    int GetManufacturer() const { return m_Manufacturer; }
    const CString& GetName() const { return m_Name; }
    int GetType() const { return m_Type; }
    double GetHeight() const { return m_Height; }
    int GetEdmMode() const { return m_EdmMode; }
    int GetIcon() const { return m_Icon; }
    int GetDefine() const { return m_Define; }
    double GetPrismConstant() const { return m_PrismConstant; }
    double GetPrismAperture() const { return m_PrismAperture; }

    void SetHeight(double metres) { m_Height = metres; }
    void SetDefine(int define) { m_Define = define; }
    void SetPrismConstant(double mm) { m_PrismConstant = mm; }
    void SetPrismAperture(double mm) { m_PrismAperture = mm; }
    // Range-checked setters: 1, or 0 with the field unchanged.
    int SetManufacturer(int family);
    int SetType(int type);
    int SetIcon(int icon);

    // The name rules: trimmed, not empty, at most maxLength characters (0: no
    // limit), none of , . * ? \ / : " ' < > |, and (both unique flags 1) no
    // target of the program's collection of that exact name. 1 with the name
    // set, or 0 with the reason in *error (when given).
    int SetNameChecked(LPCTSTR name, CString* error, int uniqueWanted, int uniqueAllowed, int maxLength);

    CString GetTypeText() const;
    CString GetIconText() const;
    int IsPrism() const { return m_Type == vl::targets::kTypePrism ? 1 : 0; }
    // 1 prism, 2 tape, 0 reflectorless (what instruments take for a target
    // they are told about).
    int GetReflectorType() const;
    // Built-in targets: listed but neither edited nor deleted.
    int IsFactoryTarget() const;
    // Families 1 to 6 keep constants relative to the round prism.
    double GetAbsoluteConstant() const { return m_PrismConstant + vl::targets::kRoundPrismAbsolute; }
    void SetAbsoluteConstant(double mm) { m_PrismConstant = mm - vl::targets::kRoundPrismAbsolute; }

    // Stores the EDM mode and hands it to the driver, which sends it when
    // send is 1 and the mode changed; the driver's result (1 without one).
    int SetEdmMode(int index, int send, CProgressWnd* progress);
    // Stores the EDM mode only (the file's value at a load).
    void KeepEdmMode(int index) { m_EdmMode = index; }
    // The first EDM mode of the instrument model that suits the type; the
    // number of modes when none does.
    int FindEdmModeForType() const;
    // Keeps a valid mode of the right kind, else takes FindEdmModeForType
    // and hands it to the driver without sending; 1.
    int EnsureEdmModeForType();

    // Every field equal, the name compared exactly.
    int Equals(const CTarget& other) const;

private:
    int m_Manufacturer = vl::targets::kFamilyGeneric;
    CString m_Name;
    int m_Type = vl::targets::kTypePrism;
    double m_Height = 0.0;
    int m_EdmMode = -1;
    int m_Icon = vl::targets::kIconUser;
    int m_Define = vl::targets::kDefineDefault;
    double m_PrismConstant = 0.0;
    double m_PrismAperture = 0.0;
};

class CTargetCollection : public CSettingsCollection {
public:
    explicit CTargetCollection(CSettingsXML* owner = nullptr) : CSettingsCollection(owner) {}
    // A copy has the list and both indices but no owner (a working copy).
    CTargetCollection(const CTargetCollection& other) : CSettingsCollection(nullptr) { *this = other; }
    // Copies the list and both indices (the owner stays).
    CTargetCollection& operator=(const CTargetCollection& other);
    ~CTargetCollection() override = default;

    // The settings store's entries: Save and Load.
    int SaveXml(TiXmlElement* root) override { return Save(root); }
    int LoadXml(TiXmlElement* section, double version) override { return Load(section, version); }
    // Adds "TargetCollection" with one "Target" per entry; 0 and nothing
    // added for an empty list.
    int Save(TiXmlElement* parent);
    // The built-in targets, then the element's targets merged (version above
    // 0: the current form; else the older one). The indices stay; 1.
    int Load(TiXmlElement* element, double version);

    int GetCount() const { return static_cast<int>(m_Targets.size()); }
    // Null for an empty list; an index outside it gives the first target.
    CTarget* GetAt(int index);
    const CTarget* GetAt(int index) const;
    // The foresight (1) or backsight (0) target, first made to carry an EDM
    // mode of its kind when ensureEdm is 1; null only for an empty list.
    CTarget* GetActiveTarget(int foresight, int ensureEdm);
    int GetForesightIndex() const { return m_ForesightIndex; }
    int GetBacksightIndex() const { return m_BacksightIndex; }
    // Each returns the previous index.
    int SetForesightIndex(int index);
    int SetBacksightIndex(int index);

    // The first target of the family whose name equals the name ignoring case.
    CTarget* FindByName(LPCTSTR name, int family);
    // The first index with the same name (exactly), type, constant, aperture
    // and EDM mode; -1 when none.
    int IndexOf(const CTarget& target) const;

    void Add(const CTarget& target) { m_Targets.push_back(target); }
    int AddTarget(LPCTSTR name, int type, int icon, int define, double prismConstant, double aperture,
                  int manufacturer);
    // 1 appended; 0 when an entry of that name and family took the target
    // (built-in entries take its height and EDM mode only), or for null.
    int Merge(const CTarget* target);
    int ReplaceAt(const CTarget* target, int index);
    int RemoveAt(int index);
    void RemoveAll() { m_Targets.clear(); }
    // The 53 built-in targets, appended in family order 0, 1, 2, 4, 3, 5, 6, 7.
    void BuildDefaults();

    int FirstInFamily(int family) const;
    // The index of the n-th (from 0) target counted for the family's
    // shortcuts; -1 when there are fewer.
    int IndexOfNthInFamily(int n, int family) const;
    // Moves an index whose target does not belong to the family to the
    // family's first and gives both targets an EDM mode of their kind; 0 for
    // an empty list.
    int ValidateIndices(int family);
    int SelectFirstOfType(int foresight, int type, int family, double height);

    int GetActiveIcon(int foresight) const;
    // The picture (alternate 0) or its alternate (1) of an icon code.
    static unsigned GetIconPictures(int icon, int alternate);

    // The indices from (fromDriver 1) the driver or the profile, and back.
    void LoadIndices(const CProfileT2* profile, int fromDriver);
    void StoreIndices(CProfileT2* profile, int toDriver);

    // Selects the measuring bar's target and its EDM mode on the connected
    // instrument; 1 done, 0 not connected, not a total station or failed.
    int ApplyToInstrument();

    const std::vector<CTarget>& GetTargets() const { return m_Targets; }

private:
    // Merge with the entry found for the target's name and family (or none).
    int MergeInto(CTarget* found, const CTarget& target);

    std::vector<CTarget> m_Targets;
    int m_BacksightIndex = 0;
    int m_ForesightIndex = 0;
};

// Whether a target belongs to a family in the target lists and menus:
// that family, or a user-defined target (family 0, user icon).
bool IsTargetListedInFamily(const CTarget& target, int family);
