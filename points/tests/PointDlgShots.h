// Where the point dialogs' tests leave their renderings: build/screenshots,
// kept also in $VL_RENDER_DIR when that is set.
#pragma once

#include "SysMetrics.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"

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

// The screen of the device and the application's landscape flag together.
inline void UseScreen(CVeltranoApp& app, bool landscape)
{
    const int w = landscape ? 640 : 480, h = landscape ? 480 : 640;
    vl::ui::SetScreenSize(w, h);
    app.SetScreenSize(w, h);
}

} // namespace pointdlg_test
