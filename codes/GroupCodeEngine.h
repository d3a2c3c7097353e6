// Group codes: named, ordered lists of codes that a run of measured points
// takes one after the other.
//
// An engine holds one set of groups (the program defaults of "Settings.xml",
// or an open project's set). Each group holds its code items, the current
// item and the pattern by which the current item moves on after a stored
// point; each item holds its code, its line state (0 none, 1 straight,
// 2 point on an arc for one point, 3 spline) and the number of the figure its
// points continue. While the group-code bar is shown the engine is active:
// the point-storing code takes the current code as the description, reports
// the figure it extended as the pending figure and calls OnPointStored.
#pragma once

#include "WinString.h"

#include <memory>
#include <vector>

class CFigures;
class COffsets;
class CGroupCodeGroup;
class TiXmlElement;

// Texts of the refusals.
enum : UINT {
    IDS_GC_GROUP_EMPTY = 16415,
    IDS_GC_GROUP_USED = 16416,
    IDS_GC_GROUP_LONG = 16417,
    IDS_GC_GROUP_CHARS = 16418,
    IDS_GC_CODE_EMPTY = 16419,
    IDS_GC_CODE_LONG = 16420,
    IDS_GC_CODE_CHARS = 21031,
    IDS_GC_FIGURE_USED = 16455,
    IDS_GC_SKIPPED = 16826,
    IDS_GC_NEW_FIGURE = 24405,
    IDS_GC_NO_FIGURE = 24394,
};

class CGroupCodeItem {
public:
    CGroupCodeItem();
    // Copies code, line state, figure, figures model and skip; the offsets
    // start empty.
    CGroupCodeItem(const CGroupCodeItem& other);
    CGroupCodeItem& operator=(const CGroupCodeItem&) = delete;
    virtual ~CGroupCodeItem();

    // Code (trimmed) and line state (0 when above 3). Refused: empty (16419),
    // 26 characters or more (16420), a comma or a double quote (21031); the
    // item is then unchanged. error (when given) is cleared first.
    int SetName(const CString& code, int lineState, CString* error);
    const CString& GetName() const { return m_Name; }

    int GetLineToggle() const { return m_LineToggle; }
    // Values above 3 (or below 0) become 0.
    void SetLineToggle(int value);
    // 0, 1, 2, 3, 0 ...
    void CycleLineToggle();
    int IsStraight() const { return m_LineToggle == 1 ? 1 : 0; }
    int IsArcPoint() const { return m_LineToggle == 2 ? 1 : 0; }
    int IsSpline() const { return m_LineToggle == 3 ? 1 : 0; }
    // On: the state; already on: line state and figure 0.
    void ToggleStraight() { Toggle(1); }
    void ToggleArcPoint() { Toggle(2); }
    void ToggleSpline() { Toggle(3); }

    // Attaches a figure. Refused with 16455 when another item of the group
    // holds that (non-zero) number. Figure 0 turns the line off; another
    // figure turns a line state of 0 straight.
    int AssignFigure(const CGroupCodeGroup* group, int number, CString* error);
    // The second line of the item's button: 16826 for a skipped item in
    // multi-code mode, else the figure's display name, else 24405 (a line
    // state) or 24394 (none). A figure that is gone or closed is dropped
    // first.
    void GetLineLabel(CString& text, int multiCode);

    int GetFigure() const { return m_Figure; }
    int GetSkip() const { return m_Skip; }
    void SetSkip(int skip) { m_Skip = skip ? 1 : 0; }
    // The item's own offsets (multi-code mode); never stored in a file.
    COffsets& GetOffsets() { return *m_pOffsets; }

private:
    void Toggle(int state);

    CString m_Name;
    int m_LineToggle = 0;
    int m_Figure = 0;
    CFigures* m_pFigures = nullptr;
    int m_Skip = 0;
    std::unique_ptr<COffsets> m_pOffsets;
};

class CGroupCodeGroup {
public:
    CGroupCodeGroup() = default;
    CGroupCodeGroup(const CGroupCodeGroup& other);
    CGroupCodeGroup& operator=(const CGroupCodeGroup& other);
    virtual ~CGroupCodeGroup();

    // The checks apply to the text as typed: empty 16415, 26 characters or
    // more 16417, any of ",.*?\/:;"'<>|!()&%" 16418; the trimmed text is
    // kept.
    int SetName(const CString& name, CString* error);
    const CString& GetName() const { return m_Name; }
    // Without the checks (trimmed).
    void SetNamePlain(const CString& name);

    // Appends an item (its checks as CGroupCodeItem::SetName); item 0
    // becomes current.
    int AddItem(const CString& code, int lineState, CGroupCodeItem** added, CString* error);
    int RemoveItem(int index);
    void RemoveAllItems();
    void MoveCurrentItemUp();
    void MoveCurrentItemDown();

    // The current index, 0 when none was current and the group has items.
    int GetCurrentIndex();
    // -1 to count - 1; other values are ignored.
    void SetCurrentIndex(int index);
    CGroupCodeItem* GetCurrentItem();
    // Moves the current item by the pattern; the new index.
    int Advance();

    int GetItemCount() const { return static_cast<int>(m_Items.size()); }
    CGroupCodeItem* GetItem(int index) const;

    int GetCodePattern() const { return m_CodePattern; }
    void SetCodePattern(int pattern) { m_CodePattern = pattern; }
    int GetShowPanel() const { return m_ShowPanel; }
    // Only 0 and 1 are taken.
    void SetShowPanel(int show);
    // The index as stored, without the normalisation of GetCurrentIndex.
    int GetCurrentIndexRaw() const { return m_Current; }
    // The name in lower case: names compare without regard to case.
    const CString& GetKey() const { return m_Key; }

private:
    void StoreName(const CString& name);

    CString m_Name;
    CString m_Key;
    std::vector<std::unique_ptr<CGroupCodeItem>> m_Items;
    int m_Current = -1;
    int m_CodePattern = 1;
    int m_ShowPanel = 0;
};

class CGroupCodeCollect {
public:
    CGroupCodeCollect() = default;
    CGroupCodeCollect(const CGroupCodeCollect& other) { *this = other; }
    CGroupCodeCollect& operator=(const CGroupCodeCollect& other);
    virtual ~CGroupCodeCollect();

    // Appends a group named name (a copy of copyOf when given), which
    // becomes current. Refused: a name in use, letter case ignored (16416),
    // or a name SetName refuses.
    int AddGroup(const CString& name, CGroupCodeGroup** added, const CGroupCodeGroup* copyOf, CString* error);
    CGroupCodeGroup* FindGroup(const CString& name, int* index = nullptr) const;
    int RemoveGroup(int index);
    int RemoveGroupByName(const CString& name);
    void RemoveAllGroups();

    CGroupCodeGroup* GetCurrentGroup() const { return GetGroup(m_Current); }
    void SetCurrentGroup(int index);
    int GetCurrentIndex() const { return m_Current; }
    int GetGroupCount() const { return static_cast<int>(m_Groups.size()); }
    CGroupCodeGroup* GetGroup(int index) const;

private:
    std::vector<std::unique_ptr<CGroupCodeGroup>> m_Groups;
    int m_Current = -1;
};

class CGroupCodeEngine {
public:
    CGroupCodeEngine();
    // Copies all five fields.
    CGroupCodeEngine(const CGroupCodeEngine& other);
    // Copies the groups, active and the pending figure; multi-code mode and
    // store all stay.
    CGroupCodeEngine& operator=(const CGroupCodeEngine& other);
    virtual ~CGroupCodeEngine();

    // Appends a "GroupCodeDefaults" element with every group to the parent.
    virtual int WriteXml(TiXmlElement* parent);
    // Replaces the groups by those of a "GroupCodeDefaults" element (groups
    // and items that are refused are skipped).
    virtual int ReadXml(TiXmlElement* element);

    // Adds the four built-in groups that are not there yet.
    void SetDefaults();
    // No groups; active and pending figure 0.
    void Clear();

    CGroupCodeGroup* GetActiveGroup() const { return m_pGroups->GetCurrentGroup(); }
    CGroupCodeItem* GetCurrentItem() const;
    CGroupCodeItem* GetItem(int index) const;
    void GetCurrentCode(CString& code) const;
    int GetCurrentFigure() const;
    // Makes the item current; a tap on the current item picks a figure for it
    // from the figure list.
    int SelectItem(int index, CString* error);
    // After a point was stored while active.
    void OnPointStored();

    CGroupCodeCollect& GetGroups() { return *m_pGroups; }
    const CGroupCodeCollect& GetGroups() const { return *m_pGroups; }

    int m_Active = 0;
    int m_PendingFigure = 0;
    int m_MultiCode = 0;
    int m_StoreAll = 1;

private:
    std::unique_ptr<CGroupCodeCollect> m_pGroups;
};
