// A menu page: a full-screen dialog on the dialog base with a title, the
// bottom button bar and a grid of large buttons, one per entry, each with an
// icon, a text, an optional sub-menu arrow and an optional key label. The
// menu system fills one page per pass; other code uses it as a pick list:
//
//     CMenu1Dlg page;
//     page.SetTitle(CLoadStr(16356));
//     page.AddItem(L"English (Default)", 0, 3537, 0, 1);
//     if (page.ShowMenu(0) == CMenu1Dlg::RESULT_PICKED)
//         action = page.GetSelectedAction();
//
// CMenu2Dlg is the button grid, a child dialog that the page places in its
// content area at its first paint. Entries that fit in one column are shown
// in one centred column; else in two columns (row by row, or down the left
// column first with the two-column order); else in two columns under a
// scroll bar, unless the page is asked to shrink its buttons to fit.
#pragma once

#include "Btn.h"
#include "ControlsRange.h"
#include "Dialog.h"
#include "KWDialog.h"
#include "WinString.h"

#include <vector>

class CMenu1Dlg;

// One big button of the grid: the CBtn look plus a key label at its left
// and a sub-menu arrow at its right.
class CMenuButton : public CBtn {
public:
    // Key label text ("1".."9", "A", "B", "C"), empty for none.
    void SetKeyLabel(LPCTSTR label) { m_KeyLabel = label ? label : L""; }
    CString GetKeyLabel() const { return m_KeyLabel; }
    void SetSubMenu(int subMenu) { m_SubMenu = subMenu; }
    int HasSubMenu() const { return m_SubMenu; }

protected:
    void DrawContent(CDC* dc, const CRect& rc, bool pressed, bool disabled) override;

private:
    CString m_KeyLabel;
    int m_SubMenu = 0;
};

class CMenu2Dlg : public CDialog {
public:
    enum : UINT { IDD_MENU_GRID = 2812 };
    enum : int { IDC_GRID_SCROLL = 1008, IDC_FIRST_ITEM = 50000, MAX_BUTTONS = 50 };
    // Thumb tracking is followed at most this often.
    enum : DWORD { TRACK_INTERVAL_MS = 121 };

    explicit CMenu2Dlg(CMenu1Dlg* page);
    ~CMenu2Dlg() override;

    // Creates the grid as a child of its page.
    BOOL CreateGrid();
    // The entry that button slot i shows.
    int EntryOfSlot(int slot) const;
    // The slot that shows entry e (-1 when none does).
    int SlotOfEntry(int entry) const;
    // Creates the buttons (once) and lays them out when needed.
    void LayoutButtons();
    CMenuButton* GetButton(int slot) const;
    int IsScrollBarShown() const { return m_ScrollShown; }
    int GetButtonHeight() const { return m_ButtonHeight; }
    int GetScrollPosition() const { return m_ScrollPos; }
    // Scrolls to a position (clamped to the range).
    void ScrollTo(int position);
    // Moves the focus from the focused button by rows and columns.
    void MoveFocus(int rows, int columns);
    // The slot of the focused button, -1 when none has the focus.
    int FocusedSlot() const;
    // Time source of thumb tracking (milliseconds); tests pin it.
    void SetTickSource(DWORD (*ticks)()) { m_Ticks = ticks; }

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnPaint() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;

private:
    void CreateButtons();
    void PlaceButtons();
    int Columns() const { return m_Columns; }

    CScrollBar m_ScrollBar;
    CMenu1Dlg* m_pPage = nullptr;
    CMenuButton* m_pButtons[MAX_BUTTONS] = {};
    int m_ButtonsCreated = 0;
    int m_RelayoutNeeded = 1;
    CRect m_LastContent;
    int m_ScrollPos = 0;
    int m_ScrollShown = 0;
    int m_ButtonHeight = 40;
    int m_Columns = 1;
    int m_ContentHeight = 0;
    DWORD m_LastTrack = 0;
    DWORD (*m_Ticks)() = nullptr;
};

class CMenu1Dlg : public CKWDialog {
public:
    enum : UINT { IDD_MENU_PAGE = 2811 };
    // Results of ShowMenu.
    enum : int { RESULT_OK = 1, RESULT_BACK = 2, RESULT_PICKED = 8 };
    // Selection recorded for the third bottom button.
    enum : int { SELECTION_THIRD_BUTTON = 99 };
    enum : int { MAX_ITEMS = CMenu2Dlg::MAX_BUTTONS };
    // Key-label images stand for keys 1-9, A, B and C.
    enum : int { IDI_KEY_LABEL_FIRST = 2560, KEY_LABEL_COUNT = 12 };

    explicit CMenu1Dlg(CWnd* parent = nullptr);
    ~CMenu1Dlg() override;

    // Appends an entry; returns its index, -1 when the page is full.
    int AddItem(LPCTSTR text, int action, int icon, int subMenu, int enabled);
    // Runs the page modally. keepButtons 0: the page shows only its second
    // bottom button (Back); 1: it keeps the button mode the caller set.
    // Returns 1 (first button, F1), 2 (Back, Escape) or 8 (an entry or the
    // third bottom button was picked).
    virtual int ShowMenu(int keepButtons);
    // 99 for the third bottom button, -1 when nothing was picked, else the
    // picked entry's action number.
    int GetSelectedAction() const;
    // Records the entry as picked and ends the page with 8; an index beyond
    // the entries does nothing.
    void SelectItem(int index);
    int GetSelection() const { return m_Selection; }

    int GetItemCount() const { return static_cast<int>(m_Texts.size()); }
    CString GetItemText(int e) const { return m_Texts[e]; }
    int GetItemIcon(int e) const { return m_Icons[e]; }
    int GetItemAction(int e) const { return m_Actions[e]; }
    int IsItemSubMenu(int e) const { return m_SubMenus[e]; }
    int IsItemEnabled(int e) const { return m_Enabled[e]; }
    CMenu2Dlg* GetGrid() const { return m_pGrid; }

    // Options, set before ShowMenu.
    int m_TwoColumnOrder = 0;   // 1: down the left column first
    int m_KeyShortcuts = 0;     // 1: key labels and keys 1-9, A-C on the first twelve
    int m_ShrinkToFit = 0;      // 1: smaller buttons instead of a scroll bar

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnOK() override;
    void OnCancel() override;
    void OnPaint() override;

    // A key of the page or the grid (key-down or hot key): TRUE when handled.
    BOOL HandleKey(UINT vk);

private:
    void DestroyGrid();
    void PlaceGrid();

    CMenu2Dlg* m_pGrid = nullptr;
    std::vector<CString> m_Texts;
    std::vector<int> m_Actions;
    std::vector<int> m_Icons;
    std::vector<int> m_SubMenus;
    std::vector<int> m_Enabled;
    int m_Selection = -1;
    int m_KeepButtons = 0;
    int m_GridPlacementPending = 0;
};
