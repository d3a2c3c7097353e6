// Input to a measuring dialog as a person gives it: a tap in the middle of
// one of its controls, and a field's text replaced by typing.
#pragma once

#include "UiTestHooks.h"
#include "WinString.h"

#include <gtest/gtest.h>

#include <string>

inline void MeasureTapItem(CWnd* dlg, int id)
{
    CWnd* item = dlg->GetDlgItem(id);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->IsWindowVisible());
    CRect rc;
    item->GetClientRect(&rc);
    ASSERT_TRUE(vl::ui::test::DesktopTap(item, rc.CenterPoint()));
    vl::ui::test::ProcessEvents();
}

// A tap in the field, Ctrl+A over what it holds, then the text.
inline void MeasureTypeItem(CWnd* dlg, int id, const std::wstring& text)
{
    MeasureTapItem(dlg, id);
    ASSERT_TRUE(vl::ui::test::KeyboardKey('A', 0, true));
    ASSERT_TRUE(vl::ui::test::KeyboardType(text));
    vl::ui::test::ProcessEvents();
}

inline CString MeasureItemText(CWnd* dlg, int id)
{
    CString text;
    dlg->GetDlgItemText(id, text);
    return text;
}
