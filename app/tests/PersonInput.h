// Input to the running program's windows as a person gives it: a tap on a
// shown, enabled control, and a field's text replaced key by key.
#pragma once

#include "UiTestHooks.h"
#include "WinString.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

// A step of a scripted modal window, taken once the window has handled the
// events that showed it.
inline vl::ui::test::ModalScript PersonStep(std::function<void(CWnd*)> step)
{
    return vl::ui::test::ModalScript().Run([step](CWnd* w) {
        vl::ui::test::ProcessEvents();
        step(w);
    });
}

// A tap in the middle of the control.
inline void TapAsPerson(CWnd* wnd)
{
    ASSERT_NE(wnd, nullptr);
    ASSERT_TRUE(wnd->IsWindowVisible());
    ASSERT_TRUE(wnd->IsWindowEnabled());
    CRect rc;
    wnd->GetClientRect(&rc);
    vl::ui::test::Tap(wnd, rc.CenterPoint());
    vl::ui::test::ProcessEvents();
}

// A tap in the middle of the control as the window system delivers it: a
// field it lands in takes the keyboard.
inline void DesktopTapAsPerson(CWnd* wnd)
{
    ASSERT_NE(wnd, nullptr);
    ASSERT_TRUE(wnd->IsWindowVisible());
    CRect rc;
    wnd->GetClientRect(&rc);
    ASSERT_TRUE(vl::ui::test::DesktopTap(wnd, rc.CenterPoint()));
    vl::ui::test::ProcessEvents();
}

// Replaces a field's text: a tap in it (as the window system delivers it),
// Ctrl+A over what it holds, then the text key by key (Backspace for an
// empty text).
inline void TypeAsPerson(CWnd* dlg, int id, const std::wstring& text)
{
    CWnd* field = dlg->GetDlgItem(id);
    ASSERT_NO_FATAL_FAILURE(DesktopTapAsPerson(field));
    ASSERT_TRUE(vl::ui::test::KeyboardKey('A', 0, true));
    if (text.empty())
        ASSERT_TRUE(vl::ui::test::KeyboardKey(VK_BACK));
    else
        ASSERT_TRUE(vl::ui::test::KeyboardType(text))
            << "a key of \"" << CStringA(text.c_str()).GetString() << "\" cannot be typed";
    vl::ui::test::ProcessEvents();
    CString typed;
    field->GetWindowText(typed);
    EXPECT_EQ(typed, CString(text.c_str())) << "the keys did not reach the field";
}
