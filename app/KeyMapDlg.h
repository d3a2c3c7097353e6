// The keyboard shortcut map and its editor. The map binds keys of the
// controller's keypad to 55 named actions (measuring, setup, staking,
// calculations, data, instrument functions, the soft keyboard and the OK and
// Cancel keys of every dialog). The main frame offers every key-down to
// RunKey; the dialog base asks IsActionKey for the soft keyboard (29), OK
// (50) and Cancel (51); the topo bar's user button calls RunUserButton.
//
// The same object is the editor dialog (template 2677): it works on a copy of
// the live table and commits it on OK (saving the program settings); the
// "all shortcuts off" box takes effect at once.
#pragma once

#include "Btn.h"
#include "GridCtrl.h"
#include "KWDialog.h"
#include "WinString.h"
#include "WinTypes.h"

#include <array>
#include <memory>

class CImageList;
class CMenuServices;

struct KeyMapEntry {
    int action = 0;        // action id, 0 in an empty entry
    UINT textId = 0;       // display name by number
    CString text;          // display name
    CString name;          // internal name, the key in the "SHORTCUTS" group
    int key = 0;           // virtual-key code, 0 for none
};

class CKeyMapDlg : public CKWDialog {
public:
    static constexpr int kTableSize = 57;
    static constexpr int kActionCount = 55;
    enum : UINT { IDD = 2677 };
    enum : int {
        IDC_DISABLE = 1402,
        IDC_PROMPT = 1368,
        IDC_ASSIGN = 1153,
        IDC_USER_BUTTON = 1151,
        IDC_DEFAULTS = 1152,
        IDC_CLEAR = 1154,
        IDC_GRID = 1150,
    };
    // Actions the dialog base and the frame ask about.
    enum : int { ACTION_SIP = 29, ACTION_POSITIVE = 50, ACTION_NEGATIVE = 51, ACTION_COORD_DB = 24 };
    // Image of the user-button row.
    enum : int { IMAGE_USER_BUTTON = 37 };

    explicit CKeyMapDlg(CWnd* parent = nullptr);
    ~CKeyMapDlg() override;

    // The default table, built on first use: 55 filled entries, then two empty ones.
    static const std::array<KeyMapEntry, kTableSize>& GetDefaultTable();
    static int GetActionCount() { return kActionCount; }
    // 1 for the action ids of the table (1 to 57 without 9 and 21).
    static int IsTableAction(int action);
    // The value of a stored key ("0x%02X"): its last two characters read as
    // hexadecimal. False (key unchanged) when they are not hexadecimal.
    static bool ParseStoredKey(const CString& text, int& key);
    // Display name of a key code.
    static CString GetKeyName(int key);

    // 1 when the key is not 0, the map is not disabled and the key is the
    // one bound to the action (the first entry with that action), else 0.
    int IsActionKey(int action, int key) const;
    // Runs the action of the first entry bound to the key; 1 when handled.
    int RunKey(int key, int mode);
    // Runs one action in a frame mode; 1 when handled (the key is used up).
    int RunAction(int action, int key, int mode);
    // The user button's action, whatever the disabled flag.
    int RunUserButton(int mode);

    std::array<KeyMapEntry, kTableSize> m_LiveTable;
    std::array<KeyMapEntry, kTableSize> m_EditTable;
    int m_ShortcutsDisable = 0;
    int m_UserButton = ACTION_COORD_DB;

    // ---- Editor ----
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    void OnOK() override;
    void OnCancel() override;
    void OnAssignKey();
    void OnSetUserButton();
    void OnRestoreDefaults();
    void OnClearKey();
    // Warns (once) when the editing entry's key is bound to another entry too.
    void WarnDuplicateKey(int row);
    // Index of the editing entry waiting for a key, -1 when none.
    int GetCaptureRow() const { return m_CaptureRow; }
    int GetEditUserButton() const { return m_EditUserButton; }
    CGridCtrl& GetGrid() { return m_Grid; }

private:
    // The services the actions start (the menu system's).
    CMenuServices* Services() const;
    // Entry of the selected grid row, -1 when none is selected.
    int SelectedEntry() const;
    void EndCapture();
    void RefreshUserButtonMarks();
    CString RowText(const KeyMapEntry& entry) const;
    void Layout();

    CGridCtrl m_Grid;
    CBtn m_btnAssign;
    CBtn m_btnUserButton;
    CBtn m_btnDefaults;
    CBtn m_btnClear;
    std::unique_ptr<CImageList> m_pImages;
    int m_CaptureRow = -1;
    int m_EditUserButton = ACTION_COORD_DB;
};
