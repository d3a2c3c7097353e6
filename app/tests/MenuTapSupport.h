// Taps the button of a menu page that shows the entry with the action given,
// as a person picks it.
#pragma once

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
