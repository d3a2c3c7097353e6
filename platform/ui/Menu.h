// Pop-up menus: a list of string items (each with a command id, optionally
// checked or disabled) and separators, run modally at a point of the screen
// by TrackPopupMenu. With TPM_RETURNCMD the picked command id is returned
// (0 when the menu was closed without a pick); without it the command is
// sent to the owner window as WM_COMMAND.
//
// Tests answer the next tracked menu with vl::ui::test::AnswerNextPopupMenu
// and read what was tracked from vl::ui::test::PopupMenuLog; on the offscreen
// platform an unanswered menu closes at once without a pick.
#pragma once

#include "Gdi.h"
#include "WinString.h"
#include "Wnd.h"

#include <memory>
#include <string>
#include <vector>

// Item flags (AppendMenu).
inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;
inline constexpr UINT MF_CHECKED = 0x0008;
inline constexpr UINT MF_OWNERDRAW = 0x0100;
inline constexpr UINT MF_SEPARATOR = 0x0800;
// TrackPopupMenu flags.
inline constexpr UINT TPM_LEFTALIGN = 0x0000;
inline constexpr UINT TPM_TOPALIGN = 0x0000;
inline constexpr UINT TPM_VCENTERALIGN = 0x0010;
inline constexpr UINT TPM_RETURNCMD = 0x0100;

class CMenu {
public:
    CMenu();
    virtual ~CMenu();
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    // Makes an empty pop-up menu; FALSE when one is held already.
    BOOL CreatePopupMenu();
    BOOL DestroyMenu();
    HMENU GetSafeHmenu() const;
    // Appends an item; FALSE without a menu.
    BOOL AppendMenu(UINT flags, UINT_PTR id = 0, LPCTSTR text = nullptr);
    int GetMenuItemCount() const;
    UINT GetMenuItemID(int position) const;
    UINT GetMenuState(UINT id, UINT byPosition) const;
    CString GetMenuString(int position) const;
    // Runs the menu at screen point (x, y): x is the left edge, y the top
    // (or the vertical centre with TPM_VCENTERALIGN).
    int TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT ignored = nullptr);
    // The look of every item: font height and row height in pixels (0:
    // the platform's), colours of text and background (CLR_DEFAULT: the
    // platform's). Owner-drawn menus set it.
    void SetItemLook(int fontPixels, int rowHeight, COLORREF text, COLORREF background);

    struct Item {
        UINT flags = 0;
        UINT id = 0;
        CString text;
    };
    const std::vector<Item>& Items() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_p;
};

namespace vl::ui::test {
// What one TrackPopupMenu showed and returned.
struct PopupRecord {
    int x = 0;
    int y = 0;
    UINT flags = 0;
    std::vector<CMenu::Item> items;
    int result = 0;
    bool answered = false;
};
// The next tracked menu returns the command id given (0: closed).
void AnswerNextPopupMenu(UINT command);
// The next tracked menu is shown (on the offscreen platform too) and its row
// given (separators count as rows) is tapped with a synthesized pen press
// and release; -1 taps outside it.
void TapNextPopupMenuRow(int row);
const std::vector<PopupRecord>& PopupMenuLog();
void ClearPopupMenuLog();
} // namespace vl::ui::test
