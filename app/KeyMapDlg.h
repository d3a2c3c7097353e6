// Minimal keyboard shortcut map until the menus, keypad and shortcuts
// subsystem is built: the live shortcut table with its default keys, the
// disabled flag and the user-button action, which the program settings file
// reads and writes, and the action-key test that dialogs use. The editor
// dialog and the running of actions come with that subsystem.
#pragma once

#include "WinString.h"
#include "WinTypes.h"

#include <array>

class CWnd;

struct KeyMapEntry {
    int action = 0;        // action id, 0 in an empty entry
    UINT textId = 0;       // display name by number
    CString text;          // display name
    CString name;          // internal name, the key in the "SHORTCUTS" group
    int key = 0;           // virtual-key code, 0 for none
};

class CKeyMapDlg {
public:
    static constexpr int kTableSize = 57;
    static constexpr int kActionCount = 55;

    explicit CKeyMapDlg(CWnd* parent = nullptr);
    virtual ~CKeyMapDlg() = default;

    // The default table, built on first use: 55 filled entries, then two empty ones.
    static const std::array<KeyMapEntry, kTableSize>& GetDefaultTable();
    static int GetActionCount() { return kActionCount; }

    // 1 when the key is not 0, the map is not disabled and the key is the
    // one bound to the action (the first entry with that action), else 0.
    int IsActionKey(int action, int key) const;

    std::array<KeyMapEntry, kTableSize> m_LiveTable;
    int m_ShortcutsDisable = 0;
    int m_UserButton = 24;     // CoordDB
};
