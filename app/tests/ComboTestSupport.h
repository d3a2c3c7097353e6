// Choosing an entry of a dialog's drop-down list as a person does: the entry
// with the given data becomes the selection and the dialog gets the list's
// selection-change notice.
#pragma once

#include "ControlsList.h"
#include "Wnd.h"

#include <gtest/gtest.h>

namespace vl::test {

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
    combo->SetCurSel(index);
    dlg->SendMessage(WM_COMMAND, MAKELONG(static_cast<WORD>(id), CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo->GetSafeHwnd()));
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
