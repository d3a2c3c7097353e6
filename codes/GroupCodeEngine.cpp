/*
 * Holds survey codes in named groups and decides which code is current for the next stored point,
 * with its line state and figure. An engine owns a collection, the collection owns its groups and
 * a group owns its items, so copying an engine copies the whole tree, and item or group pointers
 * handed out die with their list entry. Storing a point goes through OnPointStored, which settles
 * the current item before the group steps on by its pattern. Built-in entries and entries read
 * from XML pass through the same AddGroup and AddItem checks as new ones. A current index of -1
 * means that nothing is chosen.
 */
#include "GroupCodeEngine.h"

#include "DXFObject.h"
#include "Figures.h"
#include "LoadStr.h"
#include "Offsets.h"
#include "ProjectFigures.h"
#include "SettingsXML.h"
#include "VLBaseApp.h"

#include <tinyxml.h>

#include <algorithm>

namespace {

// Compared with the text before trimming, so outer blanks count: 24 letters with a blank on each
// side make 26 and are refused.
constexpr int kMaxNameLength = 25;
// For group names only. Codes may hold a slash, as the built-in "C/L" does.
constexpr const wchar_t kForbiddenGroupChars[] = L",.*?\\/:;\"'<>|!()&%";

// Callers that don't want a message pass null, so each refusal can report without checking first.
void SetError(CString* error, UINT text)
{
    if (error)
        *error = CString(CLoadStr(text));
}

CString Trimmed(const CString& text)
{
    CString copy = text;
    copy.Trim();
    return copy;
}

// Line breaks and other control characters would split the line of the
// project settings file that holds a name or a code.
bool HasControlCharacter(const CString& text)
{
    for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] < 0x20 || text[i] == 0x7F)
            return true;
    return false;
}

// Removing element k of a list whose current index is current: a later
// current index moves down with its element, and one left past the end falls
// back to the new last element.
int CurrentAfterRemoval(int current, int removed, int newCount)
{
    // With three entries and the last one current (2), removing entry 0 gives 1, the same element.
    // Removing entry 2 itself leaves 2 with a new count of 2, and the next test lowers it to 1.
    // Removing the only entry turns 0 into -1, the value for no current entry.
    if (current > removed)
        --current;
    if (current >= newCount)
        --current;
    return current;
}

// Null when the application, its settings or the offsets do not exist, so callers must test the
// result.
COffsets* ProgramOffsets()
{
    CVLBaseApp* app = GetVLBaseApp();
    CSettingsXML* settings = app ? app->GetSettingsXML() : nullptr;
    return settings ? settings->GetOffsets() : nullptr;
}

} // namespace

// ---- CGroupCodeItem ----------------------------------------------------------------

CGroupCodeItem::CGroupCodeItem() : m_pFigures(ProjectFigures()), m_pOffsets(std::make_unique<COffsets>()) {}

// The copy points to the same figures model but gets a fresh COffsets object. The offsets of the
// source item are not carried over.
CGroupCodeItem::CGroupCodeItem(const CGroupCodeItem& other)
    : m_Name(other.m_Name),
      m_LineToggle(other.m_LineToggle),
      m_Figure(other.m_Figure),
      m_pFigures(other.m_pFigures),
      m_Skip(other.m_Skip),
      m_pOffsets(std::make_unique<COffsets>())
{
}

CGroupCodeItem::~CGroupCodeItem() = default;

// All checks come before the first assignment, so a refused code leaves the item's old name and
// line state in place.
int CGroupCodeItem::SetName(const CString& code, int lineState, CString* error)
{
    if (error)
        error->Empty();
    // A code of blanks only would be stored empty.
    if (Trimmed(code).IsEmpty()) {
        SetError(error, IDS_GC_CODE_EMPTY);
        return 0;
    }
    if (code.GetLength() > kMaxNameLength) {
        SetError(error, IDS_GC_CODE_LONG);
        return 0;
    }
    // The project settings file keeps an item as code, line state and figure
    // separated by commas.
    if (code.Find(L',') >= 0 || code.Find(L'"') >= 0 || HasControlCharacter(code)) {
        SetError(error, IDS_GC_CODE_CHARS);
        return 0;
    }
    m_Name = Trimmed(code);
    SetLineToggle(lineState);
    return 1;
}

// Line states run from 0 to 3. Any other value, for instance one read from a settings file,
// becomes 0.
void CGroupCodeItem::SetLineToggle(int value)
{
    m_LineToggle = value < 0 || value > 3 ? 0 : value;
}

void CGroupCodeItem::CycleLineToggle()
{
    SetLineToggle(m_LineToggle >= 3 ? 0 : m_LineToggle + 1);
}

// Choosing the state the item already has switches it off and releases its figure too. Choosing
// another state keeps the figure.
void CGroupCodeItem::Toggle(int state)
{
    if (m_LineToggle == state) {
        m_LineToggle = 0;
        m_Figure = 0;
    } else {
        m_LineToggle = state;
    }
}

int CGroupCodeItem::AssignFigure(const CGroupCodeGroup* group, int number, CString* error)
{
    if (error)
        error->Empty();
    // Assigning the number already held succeeds at once and leaves the line state alone, even
    // when both are 0.
    if (number == m_Figure)
        return 1;
    // Within a group a figure belongs to one item at most. Number 0 means no figure and may be
    // shared by many items; without a group the check is left out.
    if (number != 0 && group) {
        for (int i = 0; i < group->GetItemCount(); ++i) {
            const CGroupCodeItem* other = group->GetItem(i);
            if (other != this && other->m_Figure == number) {
                SetError(error, IDS_GC_FIGURE_USED);
                return 0;
            }
        }
    }
    // Figure and line state are kept in step: dropping the figure also ends the line, and taking
    // one turns state 0 into 1. States 2 and 3 survive the assignment.
    m_Figure = number;
    if (number == 0)
        m_LineToggle = 0;
    else if (m_LineToggle == 0)
        m_LineToggle = 1;
    return 1;
}

// Besides building the text, this can change the item: a figure number that is closed or no longer
// found in the project is cleared. The line state stays, so an item with state 1 then reads as a
// new figure.
void CGroupCodeItem::GetLineLabel(CString& text, int multiCode)
{
    const FigInfo* figure = nullptr;
    if (m_Figure != 0) {
        CFigures* inForce = ProjectFigures();
        // The model can change with the open project, so the kept pointer is compared with the one
        // in force before it is used.
        if (!m_pFigures || m_pFigures != inForce)
            m_pFigures = inForce;
        // Without a figures model (no project) nothing can be judged; the
        // number is kept for the project that holds it.
        if (m_pFigures) {
            figure = m_pFigures->FindFigure(m_Figure);
            if (!figure || figure->closed) {
                m_Figure = 0;
                figure = nullptr;
            }
        }
    }
    // The skipped text comes before a figure's name, but it counts only in multi-code mode.
    // Outside that mode a skipped item shows its usual label.
    if (m_Skip && multiCode)
        text = CString(CLoadStr(IDS_GC_SKIPPED));
    else if (figure)
        text = figure->GetDisplayName();
    else
        text = CString(CLoadStr(m_LineToggle != 0 ? IDS_GC_NEW_FIGURE : IDS_GC_NO_FIGURE));
}

// ---- CGroupCodeGroup ---------------------------------------------------------------

CGroupCodeGroup::CGroupCodeGroup(const CGroupCodeGroup& other)
{
    *this = other;
}

CGroupCodeGroup& CGroupCodeGroup::operator=(const CGroupCodeGroup& other)
{
    // Without this test, assigning a group to itself would clear the items it is about to copy.
    if (this == &other)
        return *this;
    m_Name = other.m_Name;
    m_Key = other.m_Key;
    m_Items.clear();
    for (const auto& item : other.m_Items)
        m_Items.push_back(std::make_unique<CGroupCodeItem>(*item));
    m_Current = other.m_Current;
    m_CodePattern = other.m_CodePattern;
    m_ShowPanel = other.m_ShowPanel;
    return *this;
}

CGroupCodeGroup::~CGroupCodeGroup() = default;

// The error text is written only on a refusal and is not emptied here; AddGroup empties it before
// calling.
int CGroupCodeGroup::SetName(const CString& name, CString* error)
{
    // A name of blanks only would be stored empty.
    if (Trimmed(name).IsEmpty()) {
        SetError(error, IDS_GC_GROUP_EMPTY);
        return 0;
    }
    if (name.GetLength() > kMaxNameLength) {
        SetError(error, IDS_GC_GROUP_LONG);
        return 0;
    }
    if (name.FindOneOf(kForbiddenGroupChars) >= 0 || HasControlCharacter(name)) {
        SetError(error, IDS_GC_GROUP_CHARS);
        return 0;
    }
    StoreName(name);
    return 1;
}

void CGroupCodeGroup::SetNamePlain(const CString& name)
{
    StoreName(name);
}

// Name and lower-case key must change together, because FindGroup compares keys only. This is what
// makes group names differ regardless of case.
void CGroupCodeGroup::StoreName(const CString& name)
{
    m_Name = Trimmed(name);
    m_Key = m_Name;
    m_Key.MakeLower();
}

// The item is checked before it enters the list, so a refused code leaves the group as it was.
// Equal codes are accepted, as a road has the same edge on both sides. The pointer given back
// stays owned by the group.
int CGroupCodeGroup::AddItem(const CString& code, int lineState, CGroupCodeItem** added, CString* error)
{
    auto item = std::make_unique<CGroupCodeItem>();
    if (!item->SetName(code, lineState, error))
        return 0;
    if (added)
        *added = item.get();
    m_Items.push_back(std::move(item));
    // Each successful addition makes the first code current, not the new one.
    m_Current = 0;
    return 1;
}

int CGroupCodeGroup::RemoveItem(int index)
{
    if (index < 0 || index >= GetItemCount())
        return 0;
    m_Items.erase(m_Items.begin() + index);
    m_Current = CurrentAfterRemoval(m_Current, index, GetItemCount());
    return 1;
}

void CGroupCodeGroup::RemoveAllItems()
{
    m_Items.clear();
    m_Current = -1;
}

// The current index follows the moved item, so repeated calls carry the same code further. Only
// the owning pointers are swapped, and item pointers held elsewhere stay valid.
void CGroupCodeGroup::MoveCurrentItemUp()
{
    const int i = GetCurrentIndex();
    if (i <= 0)
        return;
    std::swap(m_Items[static_cast<size_t>(i - 1)], m_Items[static_cast<size_t>(i)]);
    m_Current = i - 1;
}

void CGroupCodeGroup::MoveCurrentItemDown()
{
    const int i = GetCurrentIndex();
    if (i < 0 || i + 1 >= GetItemCount())
        return;
    std::swap(m_Items[static_cast<size_t>(i)], m_Items[static_cast<size_t>(i + 1)]);
    m_Current = i + 1;
}

// Not a plain getter: when nothing is chosen but the group has items, it chooses the first and
// stores that.
int CGroupCodeGroup::GetCurrentIndex()
{
    if (m_Current < 0 && !m_Items.empty())
        m_Current = 0;
    return m_Current;
}

// An index out of range is ignored without notice. -1 is accepted, but in a group with items the
// next GetCurrentIndex turns it into 0.
void CGroupCodeGroup::SetCurrentIndex(int index)
{
    if (index >= -1 && index < GetItemCount())
        m_Current = index;
}

CGroupCodeItem* CGroupCodeGroup::GetCurrentItem()
{
    return GetItem(GetCurrentIndex());
}

// Pattern 0 stays, 1 and 2 go forward and backward and turn round at the ends, 3 and 4 go round in
// a circle. Turning repeats the end code: three items from index 0 under pattern 1 give 1, 2, 2,
// 1, 0, 0, 1. An empty group or an unknown pattern gives -1.
int CGroupCodeGroup::Advance()
{
    const int n = GetItemCount();
    const int i = m_Current;
    int next = -1;
    if (n > 0) {
        switch (m_CodePattern) {
        case 0: next = i; break;
        case 1:
            next = i + 1;
            if (next >= n) {
                next = n - 1;
                // The direction is kept in the pattern itself, so a group set to 1 can later
                // report 2.
                m_CodePattern = 2;
            }
            break;
        case 2:
            next = i - 1;
            if (next < 0) {
                next = 0;
                m_CodePattern = 1;
            }
            break;
        case 3: next = i + 1 >= n ? 0 : i + 1; break;
        case 4: next = i - 1 < 0 ? n - 1 : i - 1; break;
        default: next = -1; break;
        }
    }
    m_Current = next;
    return next;
}

CGroupCodeItem* CGroupCodeGroup::GetItem(int index) const
{
    if (index < 0 || index >= GetItemCount())
        return nullptr;
    return m_Items[static_cast<size_t>(index)].get();
}

void CGroupCodeGroup::SetShowPanel(int show)
{
    if (show == 0 || show == 1)
        m_ShowPanel = show;
}

// ---- CGroupCodeCollect -------------------------------------------------------------

CGroupCodeCollect& CGroupCodeCollect::operator=(const CGroupCodeCollect& other)
{
    if (this == &other)
        return *this;
    m_Groups.clear();
    for (const auto& group : other.m_Groups)
        m_Groups.push_back(std::make_unique<CGroupCodeGroup>(*group));
    m_Current = other.m_Current;
    return *this;
}

CGroupCodeCollect::~CGroupCodeCollect() = default;

int CGroupCodeCollect::AddGroup(const CString& name, CGroupCodeGroup** added, const CGroupCodeGroup* copyOf,
                                CString* error)
{
    if (error)
        error->Empty();
    // The name is kept trimmed, so a name in use with blanks around it is the
    // same name.
    if (FindGroup(Trimmed(name))) {
        SetError(error, IDS_GC_GROUP_USED);
        return 0;
    }
    // The new group is built outside the list, so a refused name changes nothing in the
    // collection.
    auto group = std::make_unique<CGroupCodeGroup>();
    if (!group->SetName(name, error))
        return 0;
    if (copyOf) {
        *group = *copyOf;
        // The assignment above also copied the source's name and key. The new name is put back
        // without a second check, since SetName has already accepted it.
        group->SetNamePlain(name);
    }
    if (added)
        *added = group.get();
    m_Groups.push_back(std::move(group));
    m_Current = GetGroupCount() - 1;
    return 1;
}

// Case is ignored but blanks are not trimmed here, so callers must pass a trimmed name. The index
// is left untouched when nothing is found, so RemoveGroupByName presets it.
CGroupCodeGroup* CGroupCodeCollect::FindGroup(const CString& name, int* index) const
{
    CString key = name;
    key.MakeLower();
    for (size_t i = 0; i < m_Groups.size(); ++i)
        if (m_Groups[i]->GetKey() == key) {
            if (index)
                *index = static_cast<int>(i);
            return m_Groups[i].get();
        }
    return nullptr;
}

int CGroupCodeCollect::RemoveGroup(int index)
{
    if (index < 0 || index >= GetGroupCount())
        return 0;
    m_Groups.erase(m_Groups.begin() + index);
    m_Current = CurrentAfterRemoval(m_Current, index, GetGroupCount());
    return 1;
}

int CGroupCodeCollect::RemoveGroupByName(const CString& name)
{
    int index = -1;
    return FindGroup(name, &index) ? RemoveGroup(index) : 0;
}

void CGroupCodeCollect::RemoveAllGroups()
{
    m_Groups.clear();
    m_Current = -1;
}

void CGroupCodeCollect::SetCurrentGroup(int index)
{
    if (index >= -1 && index < GetGroupCount())
        m_Current = index;
}

CGroupCodeGroup* CGroupCodeCollect::GetGroup(int index) const
{
    if (index < 0 || index >= GetGroupCount())
        return nullptr;
    return m_Groups[static_cast<size_t>(index)].get();
}

// ---- CGroupCodeEngine --------------------------------------------------------------

CGroupCodeEngine::CGroupCodeEngine() : m_pGroups(std::make_unique<CGroupCodeCollect>()) {}

CGroupCodeEngine::CGroupCodeEngine(const CGroupCodeEngine& other)
    : m_Active(other.m_Active),
      m_PendingFigure(other.m_PendingFigure),
      m_MultiCode(other.m_MultiCode),
      m_StoreAll(other.m_StoreAll),
      m_pGroups(std::make_unique<CGroupCodeCollect>(*other.m_pGroups))
{
}

// Takes over the groups, the active value and the pending figure, but keeps this engine's own
// multi-code and store-all switches, which the copy constructor does copy. The collection object
// itself stays the same, so pointers to it remain valid, while pointers to its old groups do not.
CGroupCodeEngine& CGroupCodeEngine::operator=(const CGroupCodeEngine& other)
{
    if (this == &other)
        return *this;
    *m_pGroups = *other.m_pGroups;
    m_Active = other.m_Active;
    m_PendingFigure = other.m_PendingFigure;
    return *this;
}

CGroupCodeEngine::~CGroupCodeEngine() = default;

void CGroupCodeEngine::SetDefaults()
{
    struct Code {
        const wchar_t* name;
        int line;
    };
    struct BuiltIn {
        const wchar_t* name;
        int pattern;
        int panel;
        std::vector<Code> codes;
    };
    // The roads use pattern 1, which runs across and back; the other two stay on the chosen code
    // and show the panel. Repeated codes such as FL become separate items, so each side can hold
    // its own figure.
    static const BuiltIn kBuiltIn[] = {
        {L"Road-2Lane", 1, 0, {{L"E/ASPH", 1}, {L"FL", 1}, {L"C/L", 1}, {L"FL", 1}, {L"E/ASPH", 1}}},
        {L"Road-4Lane",
         1,
         0,
         {{L"E/ASPH", 1}, {L"FL", 1}, {L"LL", 1}, {L"C/L", 1}, {L"LL", 1}, {L"FL", 1}, {L"E/ASPH", 1}}},
        {L"Structures",
         0,
         1,
         {{L"HOUSE", 1},
          {L"DECK", 1},
          {L"O/HANG", 0},
          {L"EAVE", 0},
          {L"PEAK", 0},
          {L"GARAGE", 1},
          {L"OUTBLDG", 1},
          {L"B/WALL", 1},
          {L"T/WALL", 1},
          {L"CHLFENCE", 1},
          {L"WOODFENCE", 1},
          {L"FP", 0}}},
        {L"Utilities",
         0,
         1,
         {{L"U/POLE", 0},
          {L"ANCHOR", 0},
          {L"LAMP", 0},
          {L"SIGN", 0},
          {L"CB", 0},
          {L"DMH", 0},
          {L"SMH", 0},
          {L"MH", 0},
          {L"HYDRANT", 0},
          {L"W/METER", 0},
          {L"W/VALVE", 0},
          {L"G/VALVE", 0}}},
    };
    for (const BuiltIn& builtIn : kBuiltIn) {
        CGroupCodeGroup* group = nullptr;
        // Groups already present are kept: a built-in name in use is refused, and that group is
        // passed over with its codes.
        if (!m_pGroups->AddGroup(builtIn.name, &group, nullptr, nullptr))
            continue;
        group->SetCodePattern(builtIn.pattern);
        group->SetShowPanel(builtIn.panel);
        for (const Code& code : builtIn.codes)
            group->AddItem(code.name, code.line, nullptr, nullptr);
    }
}

void CGroupCodeEngine::Clear()
{
    m_pGroups->RemoveAllGroups();
    m_Active = 0;
    m_PendingFigure = 0;
}

CGroupCodeItem* CGroupCodeEngine::GetCurrentItem() const
{
    CGroupCodeGroup* group = GetActiveGroup();
    return group ? group->GetCurrentItem() : nullptr;
}

CGroupCodeItem* CGroupCodeEngine::GetItem(int index) const
{
    CGroupCodeGroup* group = GetActiveGroup();
    return group ? group->GetItem(index) : nullptr;
}

void CGroupCodeEngine::GetCurrentCode(CString& code) const
{
    const CGroupCodeItem* item = GetCurrentItem();
    code = item ? item->GetName() : CString();
}

int CGroupCodeEngine::GetCurrentFigure() const
{
    const CGroupCodeItem* item = GetCurrentItem();
    return item ? item->GetFigure() : 0;
}

// Selecting another index only moves the current item. Selecting the current one again lets the
// user pick a figure for it. The result is 0 only without an active group or when another item of
// the group holds the figure; picking nothing counts as success.
int CGroupCodeEngine::SelectItem(int index, CString* error)
{
    CGroupCodeGroup* group = GetActiveGroup();
    if (!group)
        return 0;
    if (index != group->GetCurrentIndex()) {
        group->SetCurrentIndex(index);
        return 1;
    }
    CGroupCodeItem* item = group->GetCurrentItem();
    CFigures* figures = ProjectFigures();
    if (!item || !figures)
        return 1;
    const FigInfo* picked = figures->PickFigure(0);
    if (picked && !item->AssignFigure(group, picked->number, error))
        return 0;
    return 1;
}

// The order matters: figure and line state belong to the item just stored, so both are settled
// before Advance makes another item current.
void CGroupCodeEngine::OnPointStored()
{
    CGroupCodeGroup* group = GetActiveGroup();
    if (!group)
        return;
    CGroupCodeItem* item = group->GetCurrentItem();
    if (m_PendingFigure != 0) {
        if (item) {
            CString ignored;
            item->AssignFigure(group, m_PendingFigure, &ignored);
        }
        // Cleared even when the assignment was refused or there is no item, so the figure can't
        // pass to a later point.
        m_PendingFigure = 0;
    }
    // State 2 lasts for one stored point and then falls back to 1.
    if (item && item->GetLineToggle() == 2)
        item->SetLineToggle(1);
    if (COffsets* offsets = ProgramOffsets(); offsets && offsets->IsSingleUse())
        offsets->SetRunningState(COffsets::kRunOff);
    // In multi-code mode the group does not step on by itself.
    if (m_MultiCode == 0)
        group->Advance();
}

// ---- The settings-file form ----------------------------------------------------------

int CGroupCodeEngine::ReadXml(TiXmlElement* element)
{
    // The old groups go first, so a null element leaves an empty collection and still counts as
    // success.
    m_pGroups->RemoveAllGroups();
    if (!element)
        return 1;
    for (TiXmlElement* g = element->FirstChildElement("Group"); g; g = g->NextSiblingElement("Group")) {
        CString name;
        CSettingsXML::GetAttribute(g, L"Name", &name);
        // A value the element does not hold takes a new group's value.
        int pattern = 1;
        int panel = 0;
        CSettingsXML::ReadInt(g, L"CodePattern", &pattern);
        CSettingsXML::ReadBool(g, L"ShowPanel", &panel);
        CGroupCodeGroup* group = nullptr;
        // A group whose name is refused or repeated is skipped with all its codes, and reading
        // goes on with the next one.
        if (!m_pGroups->AddGroup(name, &group, nullptr, nullptr))
            continue;
        group->SetCodePattern(pattern);
        group->SetShowPanel(panel);
        TiXmlElement* items = g->FirstChildElement("CodeItems");
        for (TiXmlElement* i = items ? items->FirstChildElement("CodeItem") : nullptr; i;
             i = i->NextSiblingElement("CodeItem")) {
            CString code;
            CSettingsXML::GetAttribute(i, L"Name", &code);
            // Stays 0 when the attribute is missing; a value outside 0 to 3 is also brought to 0
            // on the way into the item.
            int line = 0;
            i->QueryIntAttribute("LineToggle", &line);
            group->AddItem(code, line, nullptr, nullptr);
        }
    }
    return 1;
}

// Writes what ReadXml takes back: names, patterns, panel switches, codes and line states. Figures,
// skip marks and current positions are left out. A back-and-forth group is written with the
// direction it has at that moment.
int CGroupCodeEngine::WriteXml(TiXmlElement* parent)
{
    if (!parent)
        return 1;
    TiXmlElement* root = CSettingsXML::AddElement(L"GroupCodeDefaults", parent);
    if (!root)
        return 1;
    for (int g = 0; g < m_pGroups->GetGroupCount(); ++g) {
        CGroupCodeGroup* group = m_pGroups->GetGroup(g);
        TiXmlElement* element = CSettingsXML::AddElement(L"Group", root);
        CSettingsXML::WriteAttribute(element, L"Name", group->GetName());
        CSettingsXML::WriteInt(element, L"CodePattern", group->GetCodePattern());
        CSettingsXML::WriteBool(element, L"ShowPanel", group->GetShowPanel());
        TiXmlElement* items = CSettingsXML::AddElement(L"CodeItems", element);
        for (int i = 0; i < group->GetItemCount(); ++i) {
            const CGroupCodeItem* item = group->GetItem(i);
            TiXmlElement* code = CSettingsXML::AddElement(L"CodeItem", items);
            CSettingsXML::WriteAttribute(code, L"Name", item->GetName());
            CString line;
            line.Format(L"%d", item->GetLineToggle());
            CSettingsXML::WriteAttribute(code, L"LineToggle", line);
        }
    }
    return 1;
}
