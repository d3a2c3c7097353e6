// Values given to option-tree rows as their committed entry: the row is
// activated, takes the text or the entry, and commits, so that its page
// handles the change as after a person's entry.
#pragma once

#include "OptionTree.h"
#include "OptionTreeItems.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

inline void CommitTreeText(COptionTreeItemEdit* edit, LPCTSTR text)
{
    ASSERT_NE(edit, nullptr);
    static_cast<COptionTreeItem*>(edit)->Activate();
    edit->SetWindowText(text);
    static_cast<COptionTreeItem*>(edit)->CommitChanges();
    vl::ui::test::ProcessEvents();
}

inline void CommitTreeEntry(COptionTreeItemComboBox* combo, long data)
{
    ASSERT_NE(combo, nullptr);
    static_cast<COptionTreeItem*>(combo)->Activate();
    ASSERT_GE(combo->SelectByData(data, TRUE), 0);
    static_cast<COptionTreeItem*>(combo)->CommitChanges();
    vl::ui::test::ProcessEvents();
}
