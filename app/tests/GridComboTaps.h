// Choosing an entry of a grid's drop-down cell as a person does: the cell
// tapped (a second tap when the first only focused it) opens the cell's
// list, and the entry with the given data is tapped in the open list.
#pragma once

#include "ControlsList.h"
#include "GridCtrl.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

inline void TapGridComboEntry(CGridCtrl& grid, int row, int col, long data)
{
    CRect cell;
    ASSERT_TRUE(grid.GetCellRect(row, col, &cell)) << "row " << row;
    vl::ui::test::Tap(&grid, cell.CenterPoint());
    vl::ui::test::ProcessEvents();
    if (!grid.IsEditing()) {
        vl::ui::test::Tap(&grid, cell.CenterPoint());
        vl::ui::test::ProcessEvents();
    }
    auto* list = dynamic_cast<CComboBox*>(grid.GetEditWnd());
    ASSERT_NE(list, nullptr) << "no drop-down opened on row " << row;
    ASSERT_TRUE(list->GetDroppedState()) << "the list of row " << row << " is not open";
    int index = -1;
    for (int i = 0; i < list->GetCount() && index < 0; ++i)
        if (static_cast<long>(list->GetItemData(i)) == data)
            index = i;
    ASSERT_GE(index, 0) << "entry " << data << " is not offered on row " << row;
    ASSERT_TRUE(vl::ui::test::TapDroppedEntry(list, index));
    vl::ui::test::ProcessEvents();
    EXPECT_FALSE(grid.IsEditing()) << "the list of row " << row << " stayed open after the tap";
}
