// Choosing an entry of a dialog's drop-down list as a person does: a tap on
// the box opens its list, a tap on the entry takes it and closes
// the list (the dialog gets the notices the list sends for a tap). The box
// must be shown and enabled where the tap lands.
#pragma once

#include "ControlsList.h"
#include "UiTestHooks.h"
#include "Wnd.h"

#include <gtest/gtest.h>

#include <vector>

namespace vl::test {

inline void TapComboEntry(CComboBox* combo, int index)
{
    ASSERT_NE(combo, nullptr);
    const int id = combo->GetDlgCtrlID();
    ASSERT_TRUE(combo->IsWindowVisible()) << "list " << id << " is not shown";
    ASSERT_TRUE(combo->IsWindowEnabled()) << "list " << id << " is disabled";
    ASSERT_TRUE(index >= 0 && index < combo->GetCount()) << "list " << id << " has no entry " << index;
    // A box that takes typing opens its list from its arrow; any other from
    // a tap anywhere on it.
    CRect rc;
    combo->GetClientRect(&rc);
    const bool typed = (combo->GetStyle() & 3) != CBS_DROPDOWNLIST;
    const POINT at{typed ? rc.right - 6 : rc.CenterPoint().x, rc.CenterPoint().y};
    ASSERT_TRUE(vl::ui::test::DesktopTap(combo, at)) << "list " << id << " cannot be tapped";
    vl::ui::test::ProcessEvents();
    ASSERT_TRUE(combo->GetDroppedState()) << "a tap on list " << id << " did not open it";
    ASSERT_TRUE(vl::ui::test::TapDroppedEntry(combo, index)) << "entry " << index << " of list " << id;
    vl::ui::test::ProcessEvents();
    ASSERT_FALSE(combo->GetDroppedState()) << "list " << id << " stayed open after the tap";
    ASSERT_EQ(combo->GetCurSel(), index) << "the tap did not take entry " << index << " of list " << id;
}

inline void ChooseByData(CWnd* dlg, int id, long data)
{
    auto* combo = static_cast<CComboBox*>(dlg->GetDlgItem(id));
    ASSERT_NE(combo, nullptr) << "no list " << id;
    const int count = combo->GetCount();
    int index = -1;
    for (int i = 0; i < count && index < 0; ++i)
        if (static_cast<long>(combo->GetItemData(i)) == data)
            index = i;
    ASSERT_GE(index, 0) << "list " << id << " has no entry " << data;
    ASSERT_NO_FATAL_FAILURE(TapComboEntry(combo, index));
}

// The data of every entry of a list, in order.
inline std::vector<long> ListData(CWnd* dlg, int id)
{
    std::vector<long> data;
    auto* combo = static_cast<CComboBox*>(dlg->GetDlgItem(id));
    if (!combo)
        return data;
    for (int i = 0; i < combo->GetCount(); ++i)
        data.push_back(static_cast<long>(combo->GetItemData(i)));
    return data;
}

} // namespace vl::test
