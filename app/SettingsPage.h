// One page of the program settings dialog (CSettingsDlg): a top-level row of
// the dialog's option tree with the page's setting rows below it.
//
// A page copies its owners' values into its rows when the dialog is set up
// (AddItems) and writes them back when the user presses OK (Apply). It keeps
// the handles of the rows it made; a row it did not make stays null and its
// setting is left alone by Apply.
//
// Adding a page to the dialog takes two things:
//   1. a class derived from CSettingsPage and a factory for it, declared in
//      SettingsPages.h (for example MakeUnitsSettingsPage);
//   2. one line in the page table at the top of SettingsDlg.cpp:
//          {SettingsPageId::Units, &MakeUnitsSettingsPage},
// The dialog then adds the page in tree order, writes it back in OK order and
// hands it the tree's notifications in notification order (all three orders
// are fixed by SettingsPageId and the tables of SettingsDlg.cpp).
//
// User-interface thread only.
#pragma once

#include "WinString.h"
#include "WinTypes.h"

#include "OptionTreeItems.h"

#include <initializer_list>

class CSettingsDlg;
class CVeltranoApp;

// The pages in the order the tree shows them.
enum class SettingsPageId : int {
    Display,
    Keypad,
    Points,
    Map,
    Units,
    Gnss,
    Measure,
    MultiSet,
    Stakeout,
    Roads,
    System,
    Count
};

// What the dialog was opened at (CVeltranoApp::ShowSettingsDlg's selector).
enum : int {
    SETTINGS_ALL_PAGES = 0,
    SETTINGS_STAKEOUT_PAGE = 1,
    SETTINGS_ROADS_PAGE = 2,
    SETTINGS_MAP_PAGE = 3,
};

// An invalid value found by a write-back: the row to select and the text
// the dialog shows. A later report replaces an earlier one.
struct SettingsInvalid {
    COptionTreeItem* item = nullptr;
    CString text;
    void Report(COptionTreeItem* row, UINT textId);
    void Report(COptionTreeItem* row, const CString& message);
};

// One entry of a combo row: a text (by number) and its 32-bit data.
struct SettingsChoice {
    UINT text;
    long data;
};

// A static row that shows a colour as a swatch with its hexadecimal value.
class CSettingsColourItem : public COptionTreeItemStatic {
public:
    void SetColour(COLORREF colour);
    COLORREF GetColour() const { return m_Colour; }
    void DrawAttribute(CDC* pDC, const RECT& rcRect) override;

private:
    COLORREF m_Colour = 0;
};

class CSettingsPage {
public:
    CSettingsPage(CSettingsDlg& dlg, SettingsPageId id, UINT titleText);
    virtual ~CSettingsPage();
    CSettingsPage(const CSettingsPage&) = delete;
    CSettingsPage& operator=(const CSettingsPage&) = delete;

    SettingsPageId GetId() const { return m_Id; }
    UINT GetTitleText() const { return m_TitleText; }
    // The page's top-level row; null while the page is not in the tree.
    COptionTreeItem* GetRoot() const { return m_pRoot; }

    // ---- What a page implements ----
    // Whether the page belongs in a dialog opened at openPage (SETTINGS_*).
    virtual bool IsShownAt(int openPage) const = 0;
    // Inserts the page's rows under GetRoot() and fills them from the owners.
    virtual void AddItems() = 0;
    // Stores the rows' values in their owners (only the rows that exist);
    // reports an invalid value through invalid. Returns 1 when a change needs
    // the restart notice, else 0.
    virtual int Apply(SettingsInvalid& invalid) = 0;
    // A row of this page changed (item changed) or was tapped (item
    // clicked); true when the page owns the row and handled it.
    virtual bool OnItemChanged(COptionTreeItem* item);
    virtual bool OnItemClicked(COptionTreeItem* item);

    // Called by the dialog: inserts the root row and then AddItems.
    void AddTo(COptionTree& tree);

protected:
    CSettingsDlg& Dlg() { return m_Dlg; }
    COptionTree& Tree();
    CVeltranoApp& App();
    int OpenPage() const;

    // ---- Row makers (under the root, in call order) ----
    // Each inserts the row with its label and creates its window; the value
    // is filled only when the window was made. A label given by number is
    // the language library's text.
    COptionTreeItemComboBox* AddCombo(UINT label, std::initializer_list<SettingsChoice> choices, long value);
    COptionTreeItemComboBox* AddCombo(LPCTSTR label, std::initializer_list<SettingsChoice> choices, long value);
    // An empty combo row (the caller adds its entries).
    COptionTreeItemComboBox* AddComboRow(UINT label);
    COptionTreeItemCheckBox* AddCheck(UINT label, int value);
    COptionTreeItemEdit* AddEdit(UINT label, DWORD options, const CString& text);
    COptionTreeItemEdit* AddIntEdit(UINT label, DWORD options, long value);
    CSettingsColourItem* AddColour(UINT label, COLORREF colour);

    // ---- Row readers: the old value when the row is null or has no choice ----
    static long Selected(const COptionTreeItemComboBox* combo, long old);
    static int Checked(const COptionTreeItemCheckBox* check, int old);
    static long EditLong(const COptionTreeItemEdit* edit, long old);
    static CString EditText(const COptionTreeItemEdit* edit, const CString& old);
    // Adds one entry (text, data) to a combo; returns its index.
    static int AddChoice(COptionTreeItemComboBox* combo, LPCTSTR text, long data);
    // Repaints the tree's list (after rows were hidden or shown).
    void RepaintList();

private:
    CSettingsDlg& m_Dlg;
    SettingsPageId m_Id;
    UINT m_TitleText;
    COptionTreeItem* m_pRoot = nullptr;
};
