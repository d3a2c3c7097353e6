// The target collection: the 53 built-in targets, what a "TargetCollection"
// element of "Settings.xml" merges into them (current and older form), the
// name rules, the constants, the EDM mode a target gets from the instrument
// model, the indices by family, and the XML written back.
#include "TargetCollection.h"

#include "PointsTestInstruments.h"
#include "FileXML.h"
#include "LangbaseTestSupport.h"
#include "LoadStr.h"
#include "ProfileT2.h"
#include "SettingsXML.h"
#include "TargetTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using vl::targets::kTypePrism;
using vl::targets::kTypeReflectorless;
using vl::targets::kTypeTape;

// Both EDM tests put the driver on this one model and vary only the mode list, so a difference in
// their results comes from the modes.
constexpr std::uint32_t kTargetsModel = 0x10001;

// Each test gets an application of its own, so targets, profile settings and EDM modes that one
// test changes do not reach the next.
class TargetCollectionTest : public LangbaseTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, so the managers are created in the environment it prepares.
        LangbaseTest::SetUp();
        m_app.CreateManagers();
    }
    // Loads the text of a "TargetCollection" element (empty: none) with the
    // version into a fresh collection.
    static CTargetCollection Loaded(const std::string& xml, double version)
    {
        CTargetCollection targets;
        // The parsed document is gone when this function returns, so the checks see only what Load
        // took over into the collection.
        TiXmlDocument document;
        if (xml.empty()) {
            // Without an element Load still fills in the built-in targets; a collection that was
            // never loaded is empty.
            targets.Load(nullptr, version);
            return targets;
        }
        // A gtest ASSERT cannot be used in a function that returns a value. A text that does not
        // parse is therefore recorded as a failure and the load still runs.
        EXPECT_TRUE(vl::xml::ParseDocument(document, xml)) << xml;
        targets.Load(document.RootElement(), version);
        return targets;
    }
    // The driver's instrument model with these EDM modes (name, reflectorless).
    void UseEdmModes(const std::vector<std::pair<const wchar_t*, int>>& modes)
    {
        // A mode's index is its position in this list, and a later call replaces the list, so
        // stored EDM modes have a meaning only together with it.
        UseTargetsModel(*m_app.GetT2(), kTargetsModel, modes);
    }
    CPointsTestApp m_app;
    // Must stay declared after m_app: it is built from m_app and has to be destroyed before it.
    CPointsTestInstruments m_instruments{m_app, nullptr};
};

// Name and children are pasted in as they are, so a name must not contain XML special characters,
// while children may be markup.
std::string Target(const std::string& name, int family, const std::string& children)
{
    return "<Target Name=\"" + name + "\" Manufacturer=\"" + std::to_string(family) + "\">" + children + "</Target>";
}

// The collection is the root element here, which is why Loaded hands RootElement to Load; in a
// saved document it lies one level deeper.
std::string Collection(const std::string& targets)
{
    return "<TargetCollection>" + targets + "</TargetCollection>";
}

} // namespace

// The built-in list in its order (families 0, 1, 2, 4, 3, 5, 6, 7).
TEST_F(TargetCollectionTest, BuiltInTargetsInTheirOrder)
{
    const CTargetCollection targets = Loaded("", 2.2);
    // Has to stop the test when wrong: GetAt answers an index past the end with the first target,
    // so a short list would otherwise compare the wrong entries.
    ASSERT_EQ(targets.GetCount(), 53);
    struct Row {
        int index;
        const wchar_t* name;
        int family, type, icon, define;
        double constant, aperture;
    };
    // A name alone does not identify a target: "Reflectorless" stands at 10 in family 1 with
    // constant 34.4 and at 52 in family 7 with 0.0.
    const Row rows[] = {
        {0, L"Default Prism", 0, 0, 1, 9, 0.0, 0.0},
        {3, L"Leica 360 Prism", 1, 0, 0, 3, 23.1, 0.0},
        {10, L"Reflectorless", 1, 1, 2, 13, 34.4, 0.0},
        {18, L"Circular Prism", 4, 0, 1, 1, 0.0, 0.0},
        {25, L"Circular", 3, 0, 1, 0, 0.0, 0.0},
        {35, L"Leica User1", 5, 0, 4, 4, 0.0, 0.0},
        {46, L"Circular 58", 7, 0, 1, 0, -40.0, 58.0},
        {47, L"360\u00B0 Prism", 7, 0, 0, 3, -7.0, 34.0},
        {52, L"Reflectorless", 7, 1, 2, 2, 0.0, 0.0},
    };
    for (const Row& r : rows) {
        const CTarget& t = *targets.GetAt(r.index);
        SCOPED_TRACE(r.index);
        EXPECT_EQ(t.GetName(), CString(r.name));
        EXPECT_EQ(t.GetManufacturer(), r.family);
        EXPECT_EQ(t.GetType(), r.type);
        EXPECT_EQ(t.GetIcon(), r.icon);
        EXPECT_EQ(t.GetDefine(), r.define);
        EXPECT_DOUBLE_EQ(t.GetPrismConstant(), r.constant);
        EXPECT_DOUBLE_EQ(t.GetPrismAperture(), r.aperture);
        EXPECT_DOUBLE_EQ(t.GetHeight(), 0.0);
        EXPECT_EQ(t.GetEdmMode(), -1);
    }
}

// What a stored element does to the list, in the current and the older form.
TEST_F(TargetCollectionTest, LoadingMergesStoredTargets)
{
    // Constant, icon and define differ from those of the built-in targets loaded below, so it
    // shows whether a stored value was taken or the built-in one kept.
    const std::string full = "<Type>0</Type><Height>1.5</Height><PrismConstant>12.3</PrismConstant>"
                             "<PrismAperture>0</PrismAperture><Icon>4</Icon><Define>5</Define><EdmMode>2</EdmMode>";
    struct Case {
        const char* what;
        std::string xml;
        double version;
        std::function<void(const CTargetCollection&)> check;
    };
    const Case cases[] = {
        {"a family-1 built-in takes height and EDM mode only",
         Collection(Target("Leica 360 Prism", 1, full)), 2.2,
         [](const CTargetCollection& c) {
             // Name and family both match entry 3, so the element is merged in place and the count
             // stays 53.
             ASSERT_EQ(c.GetCount(), 53);
             const CTarget& t = *c.GetAt(3);
             EXPECT_DOUBLE_EQ(t.GetHeight(), 1.5);
             EXPECT_EQ(t.GetEdmMode(), 2);
             EXPECT_DOUBLE_EQ(t.GetPrismConstant(), 23.1);
             EXPECT_EQ(t.GetIcon(), 0);
             EXPECT_EQ(t.GetDefine(), 3);
         }},
        {"a user target is appended with its values",
         Collection(Target("Pole A", 0, full)), 2.2,
         [](const CTargetCollection& c) {
             // No built-in target has this name in family 0, so the element goes behind the last
             // one, index 52, and becomes index 53.
             ASSERT_EQ(c.GetCount(), 54);
             const CTarget& t = *c.GetAt(53);
             EXPECT_EQ(t.GetName(), CString(L"Pole A"));
             EXPECT_DOUBLE_EQ(t.GetPrismConstant(), 12.3);
             EXPECT_EQ(t.GetDefine(), 5);
             EXPECT_EQ(t.GetEdmMode(), 2);
         }},
        {"a stored Default Prism replaces the built-in one",
         Collection(Target("Default Prism", 0, full)), 2.2,
         [](const CTargetCollection& c) {
             // Family 0 as with "Pole A", but here the name matches: entry 0 is overwritten, its
             // constant going from 0.0 to 12.3 and its icon from 1 to 4.
             ASSERT_EQ(c.GetCount(), 53);
             EXPECT_DOUBLE_EQ(c.GetAt(0)->GetPrismConstant(), 12.3);
             EXPECT_EQ(c.GetAt(0)->GetIcon(), 4);
         }},
        {"a family-5 user slot is replaced, a family-5 built-in keeps its values",
         Collection(Target("Leica User2", 5, full) + Target("Leica Round Prism", 5, full)), 2.2,
         [](const CTargetCollection& c) {
             // Both elements carry the same values. Slot 36 takes the constant 12.3, while entry
             // 31 keeps 0.0 and its icon and takes over the height of 1.5.
             ASSERT_EQ(c.GetCount(), 53);
             EXPECT_DOUBLE_EQ(c.GetAt(36)->GetPrismConstant(), 12.3);
             EXPECT_DOUBLE_EQ(c.GetAt(31)->GetPrismConstant(), 0.0);
             EXPECT_EQ(c.GetAt(31)->GetIcon(), 1);
             EXPECT_DOUBLE_EQ(c.GetAt(31)->GetHeight(), 1.5);
         }},
        {"family 6: Reflective Tape is replaced, Leica Round Prism is not",
         Collection(Target("Reflective Tape", 6, full) + Target("Leica Round Prism", 6, full)), 2.2,
         [](const CTargetCollection& c) {
             // Entry 42 takes the stored constant although IsFactoryTarget reports 1 for it, as it
             // does for entry 0. Being built-in and being protected from stored values are two
             // separate rules.
             EXPECT_DOUBLE_EQ(c.GetAt(42)->GetPrismConstant(), 12.3);
             EXPECT_DOUBLE_EQ(c.GetAt(40)->GetPrismConstant(), 0.0);
             EXPECT_DOUBLE_EQ(c.GetAt(40)->GetHeight(), 1.5);
         }},
        {"a name differing in case only is a new entry",
         Collection(Target("leica 360 prism", 1, full)), 2.2,
         [](const CTargetCollection& c) {
             // The match is case-sensitive, so entry 3 does not receive the stored height of 1.5
             // and stays at 0.0.
             ASSERT_EQ(c.GetCount(), 54);
             EXPECT_DOUBLE_EQ(c.GetAt(3)->GetHeight(), 0.0);
         }},
        {"an element without some children starts from a default target",
         Collection(Target("First", 0, full) + Target("Second", 0, "<Height>2</Height>")), 2.2,
         [](const CTargetCollection& c) {
             // "First" comes before "Second" to show that nothing carries over between elements:
             // 12.3, define 5 and EDM mode 2 must not turn up in entry 54, which shows 0.0, 9 and
             // -1.
             ASSERT_EQ(c.GetCount(), 55);
             const CTarget& t = *c.GetAt(54);
             EXPECT_DOUBLE_EQ(t.GetHeight(), 2.0);
             EXPECT_DOUBLE_EQ(t.GetPrismConstant(), 0.0);
             EXPECT_EQ(t.GetEdmMode(), -1);
             EXPECT_EQ(t.GetDefine(), 9);
         }},
        {"names that break the rules are skipped, blanks are trimmed",
         Collection(Target("Bad.Name", 0, "") + Target("   ", 0, "") + Target("  Padded  ", 0, "")), 2.2,
         [](const CTargetCollection& c) {
             // One of three elements survives: the dot rules out the first, and the second is
             // empty once its blanks are trimmed.
             ASSERT_EQ(c.GetCount(), 54);
             EXPECT_EQ(c.GetAt(53)->GetName(), CString(L"Padded"));
         }},
        {"the older form: a maker-flag entry is dropped, rl is reflectorless",
         Collection("<Target Name=\"Old\" IsLeica=\"1\"><Type>Prism</Type></Target>"
                    "<Target Name=\"Wall\"><Type>rl</Type><PrismConstant>-3</PrismConstant>"
                    "<PrismDefine>2.7</PrismDefine></Target>"),
         0.0,
         [](const CTargetCollection& c) {
             // "Old" is dropped because of its IsLeica flag, so "Wall" takes index 53. It names
             // neither family nor icon and gets family 0 and icon 2, the icon of the built-in
             // "Reflectorless" targets.
             ASSERT_EQ(c.GetCount(), 54);
             const CTarget& t = *c.GetAt(53);
             EXPECT_EQ(t.GetName(), CString(L"Wall"));
             EXPECT_EQ(t.GetManufacturer(), 0);
             EXPECT_EQ(t.GetType(), kTypeReflectorless);
             EXPECT_DOUBLE_EQ(t.GetPrismConstant(), -3.0);
             EXPECT_EQ(t.GetIcon(), 2);
         }},
        {"an older file's name in Windows-1252",
         Collection(Target("Prisme \xE9t\xE9", 0, "")), 2.2,
         [](const CTargetCollection& c) {
             // A lone byte E9 followed by "t" is not valid UTF-8, so the reader has to take the
             // text as Windows-1252, where E9 is U+00E9. The version is 2.2 here too, so it does
             // not tell the encoding.
             ASSERT_EQ(c.GetCount(), 54);
             EXPECT_EQ(c.GetAt(53)->GetName(), CString(L"Prisme \u00E9t\u00E9"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An ASSERT that fails inside a check leaves only that lambda, so the remaining cases
        // still run, each on a newly loaded collection.
        c.check(Loaded(c.xml, c.version));
    }
}

// Loading keeps each target's EDM mode to itself: the driver's mode is not
// that of the last target in the file.
TEST_F(TargetCollectionTest, LoadingLeavesTheDriversEdmMode)
{
    UseEdmModes({{L"Standard", 0}, {L"Fast", 0}, {L"RL Standard", 1}});
    // Mode 1 is in neither stored target (they have 0 and 2), so a load that wrote any of their
    // modes to the driver would show.
    m_app.GetT2()->GetProfile()->EdmModeIndex = 1;
    const CTargetCollection targets =
        Loaded(Collection(Target("Leica Round Prism", 1, "<EdmMode>0</EdmMode>") +
                          Target("Reflectorless", 1, "<EdmMode>2</EdmMode>")),
               2.2);
    EXPECT_EQ(targets.GetAt(10)->GetEdmMode(), 2);
    EXPECT_EQ(m_app.GetT2()->GetProfile()->EdmModeIndex, 1);
}

// Save writes every entry with the attributes and children in their order;
// a load of the written text gives the same list. An empty list writes
// nothing. A name with a degree sign goes through the file unchanged.
TEST_F(TargetCollectionTest, SaveRoundTripsAndEmptyListWritesNothing)
{
    CTargetCollection targets = Loaded("", 2.2);
    // After the name come type, icon, define, constant, aperture and family, in that order; the
    // other targets built in these tests rely on it too.
    CTarget user(L"360\u00B0 Pole", kTypeTape, 4, 9, 1.25, 0.0, 0);
    user.SetHeight(1.7);
    targets.Add(user);
    TiXmlDocument document;
    TiXmlElement* root = CSettingsXML::AddElement(L"TSettings", &document);
    ASSERT_EQ(targets.Save(root), 1);
    const std::string text = vl::xml::PrintDocument(document);
    // The degree sign U+00B0 must appear as the two UTF-8 bytes C2 B0.
    EXPECT_NE(text.find("<Target Name=\"360\xC2\xB0 Pole\" Manufacturer=\"0\">"), std::string::npos) << text;
    // This compares the exact text, so it also depends on the printer's indentation and on six
    // decimals, 1.7 becoming 1.700000.
    EXPECT_NE(text.find("<Type>2</Type>\n            <Height>1.700000</Height>\n            "
                        "<PrismConstant>1.250000</PrismConstant>"),
              std::string::npos)
        << text;
    TiXmlDocument reread;
    ASSERT_TRUE(vl::xml::ParseDocument(reread, text));
    CTargetCollection again;
    again.Load(reread.RootElement()->FirstChildElement("TargetCollection"), 2.2);
    // The new collection begins with its own 53 targets. The 53 stored built-in ones merge into
    // these and only the pole is appended, giving 54 and not 107.
    ASSERT_EQ(again.GetCount(), 54);
    for (int i = 0; i < 54; ++i)
        EXPECT_TRUE(again.GetAt(i)->Equals(*targets.GetAt(i))) << i;

    CTargetCollection empty;
    TiXmlDocument none;
    TiXmlElement* noneRoot = CSettingsXML::AddElement(L"TSettings", &none);
    EXPECT_EQ(empty.Save(noneRoot), 0);
    EXPECT_EQ(noneRoot->FirstChildElement(), nullptr);
}

// The name rules and their texts.
TEST_F(TargetCollectionTest, NameRules)
{
    CSettingsXML* store = m_app.GetSettingsXML();
    // SetNameChecked is given no collection to search, so the name has to be taken in the
    // application's own store for the uniqueness check to find it.
    store->GetTargetCollection()->Add(CTarget(L"Taken", 0, 4, 9, 0.0, 0.0, 0));
    CString tooLong;
    tooLong.Format(static_cast<LPCTSTR>(CLoadStr(15870)), 16);
    CString exists;
    exists.Format(static_cast<LPCTSTR>(CLoadStr(28857)), L"Taken");
    struct Case {
        const wchar_t* name;
        int unique;
        int result;
        CString error;
        // Null marks a refused name; the target must then still be called "Before".
        const wchar_t* stored;
    };
    // The two long names have 17 and 16 characters, one on each side of the limit. "taken" passes
    // with the uniqueness check on, because the comparison is case-sensitive.
    const Case cases[] = {
        {L"  Pole  ", 1, 1, CString(), L"Pole"},
        {L"   ", 0, 0, CString(CLoadStr(28865)), nullptr},
        {L"Bad.Name", 0, 0, CString(CLoadStr(28866)), nullptr},
        {L"A|B", 0, 0, CString(CLoadStr(28866)), nullptr},
        {L"Seventeen chars!!", 0, 0, tooLong, nullptr},
        {L"Sixteen chars!!!", 0, 1, CString(), L"Sixteen chars!!!"},
        {L"Taken", 1, 0, exists, nullptr},
        {L"Taken", 0, 1, CString(), L"Taken"},
        {L"taken", 1, 1, CString(), L"taken"},
    };
    for (const Case& c : cases) {
        CTarget target(L"Before", 0, 4, 9, 0.0, 0.0, 0);
        CString error;
        SCOPED_TRACE(CString(c.name).ToAnsi());
        EXPECT_EQ(target.SetNameChecked(c.name, &error, c.unique, 1, 16), c.result);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(target.GetName(), CString(c.stored ? c.stored : L"Before"));
    }
}

// Constants, range setters, texts and which targets are built-in.
TEST_F(TargetCollectionTest, ConstantsSettersAndBuiltInTargets)
{
    CTargetCollection targets = Loaded("", 2.2);
    // A copy, so the setters below leave the list's entry 3 as it was.
    CTarget prism = *targets.GetAt(3);
    // The absolute constant is the relative one less 34.4: 23.1 - 34.4 = -11.3. Setting it goes
    // the other way: -16.9 + 34.4 = 17.5.
    EXPECT_NEAR(prism.GetAbsoluteConstant(), -11.3, 1e-9);
    prism.SetAbsoluteConstant(-16.9);
    EXPECT_NEAR(prism.GetPrismConstant(), 17.5, 1e-9);
    EXPECT_EQ(prism.SetType(3), 0);
    EXPECT_EQ(prism.SetIcon(10), 0);
    EXPECT_EQ(prism.SetManufacturer(9), 0);
    EXPECT_EQ(prism.SetManufacturer(8), 1);
    // The refused calls above returned 0 and must have left type and icon unchanged.
    EXPECT_EQ(prism.GetType(), kTypePrism);
    EXPECT_EQ(prism.GetIcon(), 0);
    // The constructor does not reject type 7 or icon 12; the text functions fall back to a fixed
    // text for them.
    EXPECT_EQ(CTarget(L"x", 7, 12, 0, 0, 0, 0).GetTypeText(), CString(L"Prism"));
    EXPECT_EQ(CTarget(L"x", 7, 12, 0, 0, 0, 0).GetIconText(), CString(L"Undefined"));
    EXPECT_EQ(CTargetCollection::GetIconPictures(12, 1), 3362u);
    EXPECT_EQ(CTargetCollection::GetIconPictures(8, 0), 3342u);
    struct Row {
        int index;
        int factory;
    };
    // Entries 31 and 35 are both in family 5, yet only the first counts as built-in: 35 and 37 are
    // slots for the user's own values.
    for (const Row& r : {Row{0, 1}, Row{1, 1}, Row{3, 1}, Row{31, 1}, Row{35, 0}, Row{37, 0}, Row{42, 1}, Row{52, 1}})
        EXPECT_EQ(targets.GetAt(r.index)->IsFactoryTarget(), r.factory) << r.index;
    // Belonging to family 6 does not make a target built-in when its name is not one of that
    // family's.
    EXPECT_EQ(CTarget(L"Mine", 0, 4, 9, 0, 0, 6).IsFactoryTarget(), 0);
    EXPECT_EQ(CTarget(L"Mine", 0, 4, 9, 0, 0, 0).IsFactoryTarget(), 0);
    // Out of range: the first target; replace and remove refuse.
    EXPECT_EQ(targets.GetAt(99), targets.GetAt(0));
    // Index 53 is one past the last entry, the smallest that must be refused.
    EXPECT_EQ(targets.ReplaceAt(&prism, 53), 0);
    EXPECT_EQ(targets.RemoveAt(53), 0);
    // An empty collection has no first target to fall back on, so callers have to expect null
    // here.
    EXPECT_EQ(CTargetCollection().GetAt(0), nullptr);
    EXPECT_EQ(CTargetCollection().GetActiveIcon(1), 1);
}

// The EDM mode of a target's kind; a model without tape modes gives the
// number of modes to a tape target.
TEST_F(TargetCollectionTest, EdmModeForTheTargetsType)
{
    UseEdmModes({{L"Standard", 0}, {L"RL Standard", 1}, {L"Fast", 0}});
    CTarget tape(L"Sheet", kTypeTape, 6, 2, 0, 0, 1);
    // 3 is one past the last mode, so a caller must compare the result with the number of modes
    // before using it as an index.
    EXPECT_EQ(tape.FindEdmModeForType(), 3);
    CTarget reflectorless(L"Wall", kTypeReflectorless, 2, 13, 0, 0, 1);
    EXPECT_EQ(reflectorless.FindEdmModeForType(), 1);
    // Gives the target mode 0, which does not suit its type, so that the next call has something
    // to correct.
    reflectorless.KeepEdmMode(0);
    EXPECT_EQ(reflectorless.EnsureEdmModeForType(), 1);
    EXPECT_EQ(reflectorless.GetEdmMode(), 1);
    // Unlike loading, EnsureEdmModeForType also switches the driver to the mode it found.
    EXPECT_EQ(m_app.GetT2()->GetProfile()->EdmModeIndex, 1);

    UseEdmModes({{L"Standard", 0}, {L"Reflective Tape", 1}, {L"RL", 1}});
    // "RL Standard" carried the same flag in the first list and was not taken for tape, so the
    // flag alone does not make a tape mode.
    EXPECT_EQ(tape.FindEdmModeForType(), 1);
    CTarget prism(L"P", kTypePrism, 1, 0, 0, 0, 1);
    prism.KeepEdmMode(2);
    prism.EnsureEdmModeForType();
    // Mode 2 is reflectorless and does not suit a prism, so it is replaced by the first one that
    // does, 0.
    EXPECT_EQ(prism.GetEdmMode(), 0);
}

// The indices by family: validation at connect, the first of a family and
// the shortcuts' n-th target.
TEST_F(TargetCollectionTest, IndicesByFamily)
{
    CTargetCollection targets = Loaded(Collection(Target("Mine", 0, "<Icon>4</Icon>")), 2.2);
    targets.SetForesightIndex(3);   // family 1
    targets.SetBacksightIndex(53);  // the user target
    // For family 7 the foresight's target 3 does not fit and moves to that family's first, 46. The
    // backsight stays at 53, because a user target fits any family tried here.
    EXPECT_EQ(targets.ValidateIndices(7), 1);
    EXPECT_EQ(targets.GetForesightIndex(), 46);
    EXPECT_EQ(targets.GetAt(46)->GetName(), CString(L"Circular 58"));
    EXPECT_EQ(targets.GetBacksightIndex(), 53);
    EXPECT_EQ(targets.FirstInFamily(0), 0);
    EXPECT_EQ(targets.FirstInFamily(6), 40);
    EXPECT_EQ(targets.FirstInFamily(4), 18);
    // Family 1: its nine, then the family-5 slots are not counted, the user's is.
    EXPECT_EQ(targets.IndexOfNthInFamily(0, 1), 2);
    // Counting starts at 0 and family 1 fills the indices 2 to 10, so 8 gives 10. The next is the
    // user target at 53, and after that -1 reports that there are no more.
    EXPECT_EQ(targets.IndexOfNthInFamily(8, 1), 10);
    EXPECT_EQ(targets.IndexOfNthInFamily(9, 1), 53);
    EXPECT_EQ(targets.IndexOfNthInFamily(10, 1), -1);
    EXPECT_EQ(CTargetCollection().ValidateIndices(1), 0);
    // The indices go to and come from the profile and the driver.
    CProfileT2 profile;
    targets.StoreIndices(&profile, 0);
    EXPECT_EQ(profile.GetCurrentForesightIndex(), 46);
    EXPECT_EQ(profile.GetCurrentBacksightIndex(), 53);
    // With 1 as second argument the indices go to the driver and no profile is needed.
    targets.StoreIndices(nullptr, 1);
    EXPECT_EQ(m_app.GetT2()->GetForesightIndex(), 46);
    CTargetCollection other = Loaded("", 2.2);
    other.LoadIndices(&profile, 0);
    // The index is taken over as stored although this collection ends at 52; until ValidateIndices
    // runs, GetAt would answer 53 with the first target.
    EXPECT_EQ(other.GetBacksightIndex(), 53);
    // Auto-location picks the first target of a type in the family.
    EXPECT_EQ(other.SelectFirstOfType(1, kTypeTape, 2, 1.25), 1);
    // Entry 16 is the first tape target of family 2. It becomes the foresight target and is given
    // the height passed in.
    EXPECT_EQ(other.GetForesightIndex(), 16);
    EXPECT_DOUBLE_EQ(other.GetAt(16)->GetHeight(), 1.25);
    // No target belongs to family 8, so nothing is found and the call returns 0.
    EXPECT_EQ(other.SelectFirstOfType(1, kTypeTape, 8, 1.0), 0);
}
