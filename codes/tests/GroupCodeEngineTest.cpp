// Group codes: names and codes refused or trimmed, the defaults written to
// and read back from "GroupCodeDefaults" (well-formed for xmllint), the
// patterns by which a group moves on after each stored point, index fix-up on
// removal, figures attached and refused, and reading a hand-edited element.
#include "GroupCodeEngine.h"

#include "LangbaseTestSupport.h"
#include "LoadStr.h"
#include "SettingsXML.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Shared by the tests below. Expected messages are looked up by resource id through the fixture,
// so no test spells out message wording.
class GroupCodeEngineTest : public LangbaseTest {
protected:
    // Builds the expected message from the string table, so changing a message's wording there
    // does not break a comparison.
    static CString Text(UINT id) { return CString(CLoadStr(id)); }
};

// n must not be negative: the cast to size_t would turn it into a huge length. Used to build names
// just inside and just past the length limit, 25 and 26 characters.
CString Repeat(wchar_t c, int n)
{
    return CString(std::wstring(static_cast<size_t>(n), c).c_str());
}

// The current items a group offers after successive stored points.
std::vector<int> Walk(int pattern, int steps, int start = 0)
{
    CGroupCodeEngine engine;
    CGroupCodeGroup* group = nullptr;
    engine.GetGroups().AddGroup(L"G", &group, nullptr, nullptr);
    // Three items give indexes 0 to 2, enough to tell turning back at the end from wrapping round.
    for (const wchar_t* code : {L"A", L"B", L"C"})
        group->AddItem(code, 1, nullptr, nullptr);
    group->SetCodePattern(pattern);
    // The start index is set after the items are in, because AddItem makes item 0 current again
    // and would undo an earlier choice.
    group->SetCurrentIndex(start);
    std::vector<int> seen;
    for (int i = 0; i < steps; ++i) {
        engine.OnPointStored();
        // Recorded after the store, so the start index is not in the result: a walk from 0 under
        // pattern 3 begins with 1. The raw getter is used because an index of -1 must show up as
        // it is.
        seen.push_back(group->GetCurrentIndexRaw());
    }
    return seen;
}

std::string WriteDocument(CGroupCodeEngine& engine)
{
    TiXmlDocument doc;
    // LinkEndChild hands the root over to the document, which deletes it, so there is no delete
    // here. The engine adds its own GroupCodeDefaults element beneath this root.
    auto* root = new TiXmlElement("TSettings");
    doc.LinkEndChild(root);
    engine.WriteXml(root);
    TiXmlPrinter printer;
    doc.Accept(&printer);
    return printer.CStr();
}

} // namespace

TEST_F(GroupCodeEngineTest, NamesAndCodesAreCheckedAsTypedAndStoredTrimmed)
{
    // error is compared when accepted is 0. A null stored means the resulting name is not checked
    // for that row.
    struct Case {
        CString name;
        int accepted;
        UINT error;
        const wchar_t* stored;
    };
    // Length 25 passes and 26 fails. Blanks alone report "empty" and not "bad characters", so
    // trimming has to come before the empty check. A dot, a percent sign and a line break are
    // refused inside a name.
    const Case groups[] = {
        {L"", 0, IDS_GC_GROUP_EMPTY, nullptr},
        {Repeat(L'G', 25), 1, 0, nullptr},
        {Repeat(L'G', 26), 0, IDS_GC_GROUP_LONG, nullptr},
        {L"A.B", 0, IDS_GC_GROUP_CHARS, nullptr},
        {L"A%B", 0, IDS_GC_GROUP_CHARS, nullptr},
        {L"  X  ", 1, 0, L"X"},
        {L"   ", 0, IDS_GC_GROUP_EMPTY, nullptr},
        {L"A\nB", 0, IDS_GC_GROUP_CHARS, nullptr},
    };
    for (const Case& c : groups) {
        CGroupCodeGroup group;
        // Preset to a wrong text, so a refusal that forgets to fill in its message fails the
        // comparison.
        CString error = L"old";
        EXPECT_EQ(group.SetName(c.name, &error), c.accepted) << c.name.GetString();
        if (!c.accepted)
            EXPECT_EQ(error, Text(c.error)) << c.name.GetString();
        if (c.stored)
            EXPECT_EQ(group.GetName(), CString(c.stored));
    }
    // Codes share the 25 character limit but have their own messages. A slash is allowed, as in
    // the default code W/METER, while a comma, a double quote and line breaks are refused.
    const Case codes[] = {
        {L"", 0, IDS_GC_CODE_EMPTY, nullptr},
        {Repeat(L'C', 25), 1, 0, nullptr},
        {Repeat(L'C', 26), 0, IDS_GC_CODE_LONG, nullptr},
        {L"C,L", 0, IDS_GC_CODE_CHARS, nullptr},
        {L"C\"L", 0, IDS_GC_CODE_CHARS, nullptr},
        {L"C/L", 1, 0, L"C/L"},
        {L" FL ", 1, 0, L"FL"},
        {L"  ", 0, IDS_GC_CODE_EMPTY, nullptr},
        {L"X\r\n[CODEGROUP01]", 0, IDS_GC_CODE_CHARS, nullptr},
    };
    for (const Case& c : codes) {
        CGroupCodeItem item;
        // Gives the item a known name and toggle, so a refused call can be shown to change
        // neither. An accepted call must replace both and also empty the error text.
        item.SetName(L"KEEP", 3, nullptr);
        CString error = L"old";
        EXPECT_EQ(item.SetName(c.name, 1, &error), c.accepted) << c.name.GetString();
        if (c.accepted) {
            EXPECT_TRUE(error.IsEmpty());
            EXPECT_EQ(item.GetLineToggle(), 1);
        } else {
            EXPECT_EQ(error, Text(c.error)) << c.name.GetString();
            EXPECT_EQ(item.GetName(), CString(L"KEEP"));   // unchanged
            EXPECT_EQ(item.GetLineToggle(), 3);
        }
        if (c.stored)
            EXPECT_EQ(item.GetName(), CString(c.stored));
    }
    CGroupCodeEngine engine;
    engine.SetDefaults();
    CString error;
    // Names clash regardless of case and after trimming: "road-2lane" meets the default
    // Road-2Lane, and " Utilities " meets Utilities. Both refusals leave the four default groups
    // as they were.
    EXPECT_EQ(engine.GetGroups().AddGroup(L"road-2lane", nullptr, nullptr, &error), 0);
    EXPECT_EQ(error, Text(IDS_GC_GROUP_USED));
    EXPECT_EQ(engine.GetGroups().AddGroup(L" Utilities ", nullptr, nullptr, &error), 0);
    EXPECT_EQ(error, Text(IDS_GC_GROUP_USED));
    EXPECT_EQ(engine.GetGroups().GetGroupCount(), 4);
}

TEST_F(GroupCodeEngineTest, DefaultsWrittenAndReadBackAreTheSameAndWellFormed)
{
    CGroupCodeEngine engine;
    engine.SetDefaults();
    const CGroupCodeCollect& groups = engine.GetGroups();
    ASSERT_EQ(groups.GetGroupCount(), 4);
    EXPECT_EQ(groups.GetCurrentGroup()->GetName(), CString(L"Utilities"));
    EXPECT_EQ(groups.GetGroup(0)->GetName(), CString(L"Road-2Lane"));
    EXPECT_EQ(groups.GetGroup(0)->GetItemCount(), 5);
    EXPECT_EQ(groups.GetGroup(1)->GetItemCount(), 7);
    EXPECT_EQ(groups.GetGroup(2)->GetShowPanel(), 1);
    EXPECT_EQ(groups.GetGroup(3)->GetItem(9)->GetName(), CString(L"W/METER"));

    const std::string xml = WriteDocument(engine);
    // These searches match the printer's exact text, including the space before the closing slash,
    // so a change in attribute order or print style breaks them.
    EXPECT_NE(xml.find("<Group Name=\"Road-2Lane\">"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<CodeItem Name=\"E/ASPH\" LineToggle=\"1\" />"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<ShowPanel>FALSE</ShowPanel>"), std::string::npos) << xml;

    TiXmlDocument doc;
    doc.Parse(xml.c_str());
    CGroupCodeEngine back;
    // ReadXml takes the GroupCodeDefaults element itself, not the document root that wraps it.
    ASSERT_EQ(back.ReadXml(doc.RootElement()->FirstChildElement("GroupCodeDefaults")), 1);
    ASSERT_EQ(back.GetGroups().GetGroupCount(), 4);
    for (int g = 0; g < 4; ++g) {
        const CGroupCodeGroup* a = groups.GetGroup(g);
        const CGroupCodeGroup* b = back.GetGroups().GetGroup(g);
        EXPECT_EQ(a->GetName(), b->GetName());
        EXPECT_EQ(a->GetCodePattern(), b->GetCodePattern());
        EXPECT_EQ(a->GetShowPanel(), b->GetShowPanel());
        // Asserted, not just expected, because the loop below indexes both groups by the count of
        // the first.
        ASSERT_EQ(a->GetItemCount(), b->GetItemCount());
        for (int i = 0; i < a->GetItemCount(); ++i) {
            EXPECT_EQ(a->GetItem(i)->GetName(), b->GetItem(i)->GetName());
            EXPECT_EQ(a->GetItem(i)->GetLineToggle(), b->GetItem(i)->GetLineToggle());
        }
    }
    EXPECT_EQ(back.GetGroups().GetCurrentIndex(), 3);   // the last read

    // Placed last because GTEST_SKIP leaves the test at once; the round trip has been checked by
    // then, whether or not the tool is installed.
    if (std::system("command -v xmllint >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xmllint is not installed";
    const std::string path = vl::test::BuildDir() + "/group_code_defaults.xml";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // xmllint opens the file.
    std::ofstream(path) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" << xml;
    EXPECT_EQ(std::system(("xmllint --noout " + path).c_str()), 0);
}

TEST_F(GroupCodeEngineTest, PatternsMoveTheCurrentItem)
{
    // Pattern 1 runs up and back, offering the end items twice: from 0 it gives 1, 2, 2, 1, 0, 0,
    // 1.
    EXPECT_EQ(Walk(1, 7), (std::vector<int>{1, 2, 2, 1, 0, 0, 1}));
    // Pattern 3 steps forward and wraps from 2 to 0.
    EXPECT_EQ(Walk(3, 4), (std::vector<int>{1, 2, 0, 1}));
    // Pattern 4 steps backward, so the first store wraps from 0 to 2.
    EXPECT_EQ(Walk(4, 4), (std::vector<int>{2, 1, 0, 2}));
    EXPECT_EQ(Walk(0, 3, 1), (std::vector<int>{1, 1, 1}));
    // With pattern 9 a single store leaves the group without a current item, index -1.
    EXPECT_EQ(Walk(9, 1), (std::vector<int>{-1}));

    // Multi-code mode: no group advances, whatever its pattern; an arc
    // point goes back to straight after its point.
    CGroupCodeEngine engine;
    CGroupCodeGroup* group = nullptr;
    engine.GetGroups().AddGroup(L"G", &group, nullptr, nullptr);
    group->AddItem(L"A", 2, nullptr, nullptr);
    group->AddItem(L"B", 1, nullptr, nullptr);
    engine.m_MultiCode = 1;
    engine.OnPointStored();
    // A new group has pattern 1, which would have moved the index to 1 outside multi-code mode.
    EXPECT_EQ(group->GetCurrentIndex(), 0);
    EXPECT_EQ(group->GetItem(0)->GetLineToggle(), 1);
    // The pending figure goes to the current item and is consumed.
    engine.m_PendingFigure = 12;
    engine.OnPointStored();
    EXPECT_EQ(group->GetItem(0)->GetFigure(), 12);
    EXPECT_EQ(engine.m_PendingFigure, 0);
}

TEST_F(GroupCodeEngineTest, RemovalFixesTheCurrentIndex)
{
    CGroupCodeGroup group;
    for (const wchar_t* code : {L"A", L"B", L"C", L"D"})
        group.AddItem(code, 0, nullptr, nullptr);
    group.SetCurrentIndex(3);
    group.AddItem(L"E", 0, nullptr, nullptr);
    EXPECT_EQ(group.GetCurrentIndex(), 0);   // adding makes item 0 current
    // Takes E and then D away from the end, leaving A, B and C.
    group.RemoveItem(4);
    group.RemoveItem(3);
    group.SetCurrentIndex(2);
    // Removing C while it is current leaves index 2 past the end, so the index must step back to
    // 1, which is B.
    EXPECT_EQ(group.RemoveItem(2), 1);   // the current last one
    EXPECT_EQ(group.GetCurrentIndex(), 1);
    group.SetCurrentIndex(1);
    // Removing A shifts B from 1 to 0. The index has to follow, so that B stays the current item.
    group.RemoveItem(0);   // before the current one
    EXPECT_EQ(group.GetCurrentIndex(), 0);
    EXPECT_EQ(group.GetCurrentItem()->GetName(), CString(L"B"));
    // An index past the end is refused with 0 and is not an error for the caller to guard against.
    EXPECT_EQ(group.RemoveItem(5), 0);
    group.RemoveItem(0);
    EXPECT_EQ(group.GetCurrentIndex(), -1);

    CGroupCodeEngine engine;
    CGroupCodeGroup* only = nullptr;
    engine.GetGroups().AddGroup(L"Only", &only, nullptr, nullptr);
    only->AddItem(L"X", 0, nullptr, nullptr);
    only->RemoveItem(0);
    CString code = L"old";
    // The group is there but has no items: the caller's string must be emptied, not left at its
    // earlier value.
    engine.GetCurrentCode(code);
    EXPECT_TRUE(code.IsEmpty());
}

TEST_F(GroupCodeEngineTest, FiguresAttachedToCodes)
{
    CGroupCodeGroup group;
    CGroupCodeItem* a = nullptr;
    CGroupCodeItem* b = nullptr;
    // The pointer to A is used after B has been added, so items must keep their address when the
    // group grows.
    group.AddItem(L"A", 0, &a, nullptr);
    group.AddItem(L"B", 1, &b, nullptr);
    CString error;
    EXPECT_EQ(a->AssignFigure(&group, 7, &error), 1);
    EXPECT_EQ(a->GetLineToggle(), 1);   // a figure turns the line on
    // The group is passed so that the figure can be checked against its other items. A already
    // holds 7, so B is refused and keeps figure 0.
    EXPECT_EQ(b->AssignFigure(&group, 7, &error), 0);
    EXPECT_EQ(error, Text(IDS_GC_FIGURE_USED));
    EXPECT_EQ(b->GetFigure(), 0);
    EXPECT_EQ(a->AssignFigure(&group, 0, &error), 1);
    EXPECT_EQ(a->GetLineToggle(), 0);   // figure 0 turns it off
    // Four taps of the line state come round again; a toggle that is on turns
    // line and figure off.
    b->AssignFigure(&group, 3, &error);
    for (int i = 0; i < 4; ++i)
        b->CycleLineToggle();
    EXPECT_EQ(b->GetLineToggle(), 1);
    // B holds toggle 1 and figure 3 here; switching the straight line off must clear both.
    b->ToggleStraight();
    EXPECT_EQ(b->GetLineToggle(), 0);
    EXPECT_EQ(b->GetFigure(), 0);
    b->ToggleSpline();
    EXPECT_EQ(b->IsSpline(), 1);
    // Labels without a figure: a line state or none; skipped in multi-code mode.
    CString label;
    // B has its spline on but figure 0, which reads as a new figure. A has neither line nor
    // figure, so its label says there is none.
    b->GetLineLabel(label, 0);
    EXPECT_EQ(label, Text(IDS_GC_NEW_FIGURE));
    a->GetLineLabel(label, 0);
    EXPECT_EQ(label, Text(IDS_GC_NO_FIGURE));
    a->SetSkip(1);
    // The second argument is the multi-code flag, and with it set the skip mark decides the label.
    a->GetLineLabel(label, 1);
    EXPECT_EQ(label, Text(IDS_GC_SKIPPED));
}

TEST_F(GroupCodeEngineTest, HandEditedElementKeepsWhatItCanAccept)
{
    const char* xml = "<GroupCodeDefaults>"
                      "<Group Name=\"Road\"><CodePattern>3</CodePattern><ShowPanel>TRUE</ShowPanel>"
                      "<CodeItems><CodeItem Name=\"EP\" LineToggle=\"1\"/><CodeItem Name=\"C,L\" LineToggle=\"1\"/>"
                      "<CodeItem Name=\"CL\" LineToggle=\"9\"/><CodeItem Name=\"NOLINE\"/></CodeItems></Group>"
                      "<Group Name=\"ROAD\"><CodeItems><CodeItem Name=\"DUP\"/></CodeItems></Group>"
                      "<Group Name=\"A.B\"/>"
                      "<Group Name=\"Bare\"><CodeItems><CodeItem Name=\"X\" LineToggle=\"3\"/></CodeItems></Group>"
                      "</GroupCodeDefaults>";
    TiXmlDocument doc;
    doc.Parse(xml);
    CGroupCodeEngine engine;
    // Starting from four default groups shows that reading replaces the old groups instead of
    // adding to them.
    engine.SetDefaults();
    // Returns 1 even though some entries are dropped: a bad entry does not fail the whole read.
    ASSERT_EQ(engine.ReadXml(doc.RootElement()), 1);
    const CGroupCodeCollect& groups = engine.GetGroups();
    ASSERT_EQ(groups.GetGroupCount(), 2);   // the repeat and the bad name skipped
    const CGroupCodeGroup* road = groups.GetGroup(0);
    EXPECT_EQ(road->GetCodePattern(), 3);
    EXPECT_EQ(road->GetShowPanel(), 1);
    // "C,L" is refused as a code, so the items are EP, CL and NOLINE, and CL moves up to index 1.
    ASSERT_EQ(road->GetItemCount(), 3);
    EXPECT_EQ(road->GetItem(1)->GetName(), CString(L"CL"));
    EXPECT_EQ(road->GetItem(1)->GetLineToggle(), 0);   // above 3
    EXPECT_EQ(road->GetItem(2)->GetLineToggle(), 0);
    // A group without its pattern or panel flag takes a new group's values,
    // not the previous group's.
    const CGroupCodeGroup* bare = groups.GetGroup(1);
    EXPECT_EQ(bare->GetCodePattern(), 1);
    EXPECT_EQ(bare->GetShowPanel(), 0);
    EXPECT_EQ(groups.GetCurrentIndex(), 1);
    // A null element counts as a successful read of nothing and leaves the engine without groups.
    EXPECT_EQ(engine.ReadXml(nullptr), 1);
    EXPECT_EQ(groups.GetGroupCount(), 0);
}

TEST_F(GroupCodeEngineTest, CopiesAndAssignment)
{
    CGroupCodeEngine engine;
    engine.SetDefaults();
    engine.m_Active = 1;
    engine.m_MultiCode = 1;
    engine.m_StoreAll = 0;
    CGroupCodeEngine copy(engine);
    EXPECT_EQ(copy.m_MultiCode, 1);
    EXPECT_EQ(copy.m_StoreAll, 0);
    // The copy must own its groups; sharing them would let a change in one engine show up in the
    // other.
    EXPECT_NE(copy.GetActiveGroup(), engine.GetActiveGroup());   // deep
    EXPECT_EQ(copy.GetActiveGroup()->GetName(), CString(L"Utilities"));

    CGroupCodeEngine other;
    other.m_PendingFigure = 5;
    other.GetGroups().AddGroup(L"Only", nullptr, nullptr, nullptr);
    // Assignment is narrower than copy construction: groups and pending figure come from the
    // source and m_Active drops to 0, while m_MultiCode and m_StoreAll keep the target's values.
    engine = other;
    EXPECT_EQ(engine.GetGroups().GetGroupCount(), 1);
    EXPECT_EQ(engine.m_Active, 0);
    EXPECT_EQ(engine.m_PendingFigure, 5);
    EXPECT_EQ(engine.m_MultiCode, 1);   // kept
    EXPECT_EQ(engine.m_StoreAll, 0);

    CGroupCodeGroup* copied = nullptr;
    // The third argument is a group whose items are copied into the new one, here the seven of the
    // second default group. The new name is trimmed as usual.
    EXPECT_EQ(copy.GetGroups().AddGroup(L" Road-6Lane ", &copied, copy.GetGroups().GetGroup(1), nullptr), 1);
    EXPECT_EQ(copied->GetName(), CString(L"Road-6Lane"));
    EXPECT_EQ(copied->GetItemCount(), 7);
    copy.Clear();
    EXPECT_EQ(copy.m_Active, 0);
    // After Clear there is no active group, so callers must expect null here.
    EXPECT_EQ(copy.GetActiveGroup(), nullptr);
}
