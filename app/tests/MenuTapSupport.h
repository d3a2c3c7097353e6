// Taps the button of a menu page that shows the entry with the action given,
// as a person picks it.
#pragma once

#include "Btn.h"
#include "Menu1Dlg.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

inline void TapMenuEntry(CMenu1Dlg* page, int action)
{
    ASSERT_NE(page, nullptr);
    CMenu2Dlg* grid = page->GetGrid();
    ASSERT_NE(grid, nullptr);
    grid->LayoutButtons();
    for (int e = 0; e < page->GetItemCount(); ++e) {
        if (page->GetItemAction(e) != action)
            continue;
        CMenuButton* button = grid->GetButton(grid->SlotOfEntry(e));
        ASSERT_NE(button, nullptr);
        vl::ui::test::Tap(button, POINT{20, 10});
        return;
    }
    ADD_FAILURE() << "no menu entry with action " << action;
}

// The same, for an entry a person is told to pick by its caption: the entry
// must read so.
inline void TapMenuEntryNamed(CMenu1Dlg* page, int action, const wchar_t* caption)
{
    ASSERT_NE(page, nullptr);
    for (int e = 0; e < page->GetItemCount(); ++e)
        if (page->GetItemAction(e) == action)
            EXPECT_EQ(page->GetItemText(e), CString(caption)) << "the README names this entry so";
    TapMenuEntry(page, action);
}

// Taps the shown bottom button of a menu page that reads so.
inline void TapMenuBottomNamed(CWnd* w, const wchar_t* caption)
{
    auto* page = dynamic_cast<CMenu1Dlg*>(w);
    ASSERT_NE(page, nullptr);
    for (int i = 0; i < 4; ++i) {
        CBtn* button = page->GetBottomButton(i);
        CString text;
        if (button && button->IsWindowVisible())
            button->GetWindowText(text);
        if (text == caption) {
            CRect rc;
            button->GetClientRect(&rc);
            vl::ui::test::Tap(button, rc.CenterPoint());
            vl::ui::test::ProcessEvents();
            return;
        }
    }
    ADD_FAILURE() << "no bottom button " << CStringA(caption).GetString();
}
