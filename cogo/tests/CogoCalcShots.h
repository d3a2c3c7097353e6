// Where the calculation dialogs' and bars' tests leave their renderings:
// build/screenshots, kept also in $VL_RENDER_DIR when that is set.
#pragma once

#include "SysMetrics.h"
#include "TestSupport.h"
#include "UiTestHooks.h"

#include <filesystem>
#include <string>

namespace cogocalc_test {

// Renders the window to build/screenshots/<name>; true when written.
inline bool Shoot(CWnd* wnd, const std::string& name)
{
    vl::ui::test::ProcessEvents();
    const std::string dir = vl::test::BuildDir() + "/screenshots";
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/" + name;
    if (!vl::ui::RenderToPng(wnd, path))
        return false;
    vl::test::KeepRendering(path);
    return true;
}

} // namespace cogocalc_test
