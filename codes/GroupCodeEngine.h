// Minimal group-code engine until the feature-codes subsystem is built.
//
// It holds the code groups of a project in order: each group has a name, a
// code pattern number, a show-panel flag, a current item and its code items
// (code, line toggle and link number). The project settings file reads and
// writes them.
//
// For "Settings.xml" it keeps the "GroupCodeDefaults" section as it was read
// and writes it back unchanged; its defaults there are "nothing kept" (the
// file then has no "GroupCodeDefaults" section, and the real engine fills in
// its built-in groups when it reads such a file).
#pragma once

#include "SettingsKeptSection.h"
#include "WinString.h"

#include <memory>
#include <vector>

class CGroupCodeGroup;

class CGroupCodeItem {
public:
    CGroupCodeItem(const CString& code, int line) : m_strCode(code), m_nLine(line) {}

    const CString& GetCode() const { return m_strCode; }
    int GetLine() const { return m_nLine; }
    int GetLinkNumber() const { return m_nLink; }
    // Sets the link number; a non-zero number that another item of group
    // already has is refused with 0 (the item keeps its number).
    int SetLinkNumber(int number, const CGroupCodeGroup* group);

private:
    CString m_strCode;
    int m_nLine = 0;
    int m_nLink = 0;
};

class CGroupCodeGroup {
public:
    explicit CGroupCodeGroup(const CString& name) : m_strName(name) {}
    CGroupCodeGroup(const CGroupCodeGroup& other);
    CGroupCodeGroup& operator=(const CGroupCodeGroup&) = delete;

    const CString& GetName() const { return m_strName; }
    int GetPattern() const { return m_nPattern; }
    void SetPattern(int pattern) { m_nPattern = pattern; }
    int GetShowPanel() const { return m_nShowPanel; }
    void SetShowPanel(int flag) { m_nShowPanel = flag; }
    int GetCurrentItem() const { return m_nCurrentItem; }
    void SetCurrentItem(int index) { m_nCurrentItem = index; }

    // Appends an item; null for an empty code.
    CGroupCodeItem* AddItem(const CString& code, int line);
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    // The item at an index from 0; null outside the list.
    CGroupCodeItem* GetItem(int index) const;

private:
    CString m_strName;
    int m_nPattern = 0;
    int m_nShowPanel = 0;
    int m_nCurrentItem = 0;
    std::vector<std::unique_ptr<CGroupCodeItem>> m_items;
};

class CGroupCodeEngine {
public:
    CGroupCodeEngine() = default;
    CGroupCodeEngine(const CGroupCodeEngine& other);
    CGroupCodeEngine& operator=(const CGroupCodeEngine& other);
    virtual ~CGroupCodeEngine() = default;

    // Appends the kept "GroupCodeDefaults" element to the root; 0 when none is kept.
    virtual int WriteXml(TiXmlElement* root);
    // Keeps the element (null: nothing kept) and sets up the built-in groups
    // in place of the ones it holds; always 1.
    virtual int ReadXml(TiXmlElement* section, double version);

    // The built-in groups (Road-4Lane, Road-2Lane, Structures, Utilities)
    // with their code items, the first one active; nothing kept for
    // "Settings.xml".
    void SetDefaults();
    // No groups, no kept section, no current group.
    void Clear();
    // Replaces everything with a copy of the other engine's content; the
    // current group becomes the copy of the other engine's current group.
    void CopyFrom(const CGroupCodeEngine& other);

    // Appends a group; null for an empty name or a name another group has
    // (letter case ignored).
    CGroupCodeGroup* AddGroup(const CString& name);
    int GetGroupCount() const { return static_cast<int>(m_groups.size()); }
    // The group at an index from 0; null outside the list.
    CGroupCodeGroup* GetGroup(int index) const;
    int GetActiveGroup() const { return m_nActiveGroup; }
    void SetActiveGroup(int index) { m_nActiveGroup = index; }

    // The group the code tools work in (not owned: one of this engine's
    // groups, or null). Replacing the groups (CopyFrom, Clear) points it at
    // the group in the same place of the new list, or null when there is
    // none there, so it never refers to a group that is gone. The collections
    // editor's caller clears it before the editor runs.
    CGroupCodeGroup* GetCurrentGroup() const { return m_pCurrentGroup; }
    // Only a group of this engine (or null) is taken; 0 for any other.
    int SetCurrentGroup(CGroupCodeGroup* group);
    // Index of a group of this engine, -1 for null or another engine's.
    int IndexOfGroup(const CGroupCodeGroup* group) const;

private:
    CSettingsKeptSection m_section;
    std::vector<std::unique_ptr<CGroupCodeGroup>> m_groups;
    int m_nActiveGroup = 0;
    CGroupCodeGroup* m_pCurrentGroup = nullptr;
};
