#include "GroupCodeEngine.h"

int CGroupCodeItem::SetLinkNumber(int number, const CGroupCodeGroup* group)
{
    if (number != 0 && group) {
        for (int i = 0; i < group->GetItemCount(); ++i) {
            const CGroupCodeItem* other = group->GetItem(i);
            if (other != this && other->GetLinkNumber() == number)
                return 0;
        }
    }
    m_nLink = number;
    return 1;
}

CGroupCodeGroup::CGroupCodeGroup(const CGroupCodeGroup& other)
    : m_strName(other.m_strName),
      m_nPattern(other.m_nPattern),
      m_nShowPanel(other.m_nShowPanel),
      m_nCurrentItem(other.m_nCurrentItem)
{
    for (const auto& item : other.m_items)
        m_items.push_back(std::make_unique<CGroupCodeItem>(*item));
}

CGroupCodeItem* CGroupCodeGroup::AddItem(const CString& code, int line)
{
    if (code.IsEmpty())
        return nullptr;
    m_items.push_back(std::make_unique<CGroupCodeItem>(code, line));
    return m_items.back().get();
}

CGroupCodeItem* CGroupCodeGroup::GetItem(int index) const
{
    if (index < 0 || index >= GetItemCount())
        return nullptr;
    return m_items[static_cast<size_t>(index)].get();
}

CGroupCodeEngine::CGroupCodeEngine(const CGroupCodeEngine& other)
{
    CopyFrom(other);
}

CGroupCodeEngine& CGroupCodeEngine::operator=(const CGroupCodeEngine& other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

int CGroupCodeEngine::WriteXml(TiXmlElement* root)
{
    return m_section.WriteTo(root) ? 1 : 0;
}

int CGroupCodeEngine::ReadXml(TiXmlElement* section, double /*version*/)
{
    // The groups inside the section are not read until the feature-codes
    // subsystem is built; the built-in groups stand in for them so that a
    // new project that starts from these defaults still has code groups.
    SetDefaults();
    m_section.Keep(section);
    return 1;
}

void CGroupCodeEngine::Clear()
{
    m_section.Clear();
    m_pCurrentGroup = nullptr;
    m_groups.clear();
    m_nActiveGroup = 0;
}

void CGroupCodeEngine::SetDefaults()
{
    // Built-in groups: the codes of a typical four-lane and two-lane road
    // cross-section (lines), of structures (lines) and of utilities (points).
    struct BuiltIn {
        const wchar_t* name;
        const wchar_t* codes[6];
        int line;
    };
    static const BuiltIn kBuiltIn[] = {
        {L"Road-4Lane", {L"EP", L"LN1", L"CL", L"LN2", L"EP2", nullptr}, 1},
        {L"Road-2Lane", {L"EP", L"CL", L"EP2", nullptr}, 1},
        {L"Structures", {L"BLDG", L"WALL", L"FENCE", nullptr}, 1},
        {L"Utilities", {L"MH", L"PP", L"WV", L"HYD", nullptr}, 0},
    };
    Clear();
    for (const BuiltIn& builtIn : kBuiltIn) {
        CGroupCodeGroup* group = AddGroup(builtIn.name);
        for (int i = 0; group && builtIn.codes[i]; ++i)
            group->AddItem(builtIn.codes[i], builtIn.line);
    }
    m_nActiveGroup = 0;
}

void CGroupCodeEngine::CopyFrom(const CGroupCodeEngine& other)
{
    if (this == &other)
        return;
    m_section = other.m_section;
    // The reference goes before the groups it may point into.
    m_pCurrentGroup = nullptr;
    m_groups.clear();
    for (const auto& group : other.m_groups)
        m_groups.push_back(std::make_unique<CGroupCodeGroup>(*group));
    m_nActiveGroup = other.m_nActiveGroup;
    m_pCurrentGroup = GetGroup(other.IndexOfGroup(other.m_pCurrentGroup));
}

int CGroupCodeEngine::SetCurrentGroup(CGroupCodeGroup* group)
{
    if (group && IndexOfGroup(group) < 0)
        return 0;
    m_pCurrentGroup = group;
    return 1;
}

int CGroupCodeEngine::IndexOfGroup(const CGroupCodeGroup* group) const
{
    if (!group)
        return -1;
    for (std::size_t i = 0; i < m_groups.size(); ++i)
        if (m_groups[i].get() == group)
            return static_cast<int>(i);
    return -1;
}

CGroupCodeGroup* CGroupCodeEngine::AddGroup(const CString& name)
{
    if (name.IsEmpty())
        return nullptr;
    for (const auto& group : m_groups)
        if (group->GetName().CompareNoCase(name) == 0)
            return nullptr;
    m_groups.push_back(std::make_unique<CGroupCodeGroup>(name));
    return m_groups.back().get();
}

CGroupCodeGroup* CGroupCodeEngine::GetGroup(int index) const
{
    if (index < 0 || index >= GetGroupCount())
        return nullptr;
    return m_groups[static_cast<size_t>(index)].get();
}
