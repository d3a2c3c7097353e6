// Where the point dialogs' tests leave their renderings: build/screenshots,
// kept also in $VL_RENDER_DIR when that is set.
#pragma once

#include <cwctype>

#include "SysMetrics.h"
#include "TestSupport.h"
#include "UiTestHooks.h"

#include <filesystem>
#include <string>

namespace pointdlg_test {

inline std::string ShotPath(const std::string& name)
{
    const std::string dir = vl::test::BuildDir() + "/screenshots";
    std::filesystem::create_directories(dir);
    return dir + "/" + name;
}

// Renders the window to build/screenshots/<name>; true when written.
inline bool Shoot(CWnd* wnd, const std::string& name)
{
    vl::ui::test::ProcessEvents();
    const std::string path = ShotPath(name);
    if (!vl::ui::RenderToPng(wnd, path))
        return false;
    vl::test::KeepRendering(path);
    return true;
}

// The screen of the device and the application's landscape flag together
// (the application or a test's fake of it).
template <class App>
inline void UseScreen(App& app, bool landscape)
{
    const int w = landscape ? 640 : 480, h = landscape ? 480 : 640;
    vl::ui::SetScreenSize(w, h);
    app.SetScreenSize(w, h);
}

// Taps the centre of a dialog's control as a finger would (press and
// release), then lets the events run.
inline void TapItem(CWnd* dlg, int id)
{
    CWnd* w = dlg ? dlg->GetDlgItem(id) : nullptr;
    if (!w)
        return;
    CRect rc;
    w->GetClientRect(&rc);
    vl::ui::test::Tap(w, rc.CenterPoint());
    vl::ui::test::ProcessEvents();
}

// The key that types a character on the keyboard: letters and digits are
// their own keys; punctuation has keys of its own (the character's code
// would name another key: "." is Delete's, "-" is Insert's).
inline UINT KeyOf(wchar_t c)
{
    if (std::iswalnum(c))
        return static_cast<UINT>(std::towupper(c));
    switch (c) {
    case L'.': return VK_OEM_PERIOD;
    case L',': return VK_OEM_COMMA;
    case L'-': return VK_OEM_MINUS;
    case L'+': return VK_OEM_PLUS;
    case L' ': return VK_SPACE;
    default: return 0;
    }
}

// Types a text into a window key by key.
inline void TypeKeys(CWnd* w, const wchar_t* text)
{
    for (const wchar_t* c = text; *c; ++c)
        vl::ui::test::PressKey(w, KeyOf(*c), *c);
}

// Types a text into a control key by key.
inline void TypeInto(CWnd* dlg, int id, const wchar_t* text)
{
    CWnd* w = dlg ? dlg->GetDlgItem(id) : nullptr;
    if (!w)
        return;
    w->SetFocus();
    TypeKeys(w, text);
}

} // namespace pointdlg_test
