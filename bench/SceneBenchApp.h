// The application a map benchmark runs in: a scene of its own, and the
// device root in $VL_BENCH_ROOT or the benchmark's own folder.
#pragma once

#include "NDCModel.h"
#include "VLBaseApp.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace vl::bench {

class SceneApp : public CVLBaseApp {
public:
    SceneApp() { m_Scene.Init(); }
    NDCModel* GetNDCModel() override { return &m_Scene; }
    NDCModel m_Scene;
};

// Made on first use, with its device root.
inline SceneApp& SceneAppAt(const char* defaultRoot)
{
    static SceneApp* app = [defaultRoot] {
        const char* env = std::getenv("VL_BENCH_ROOT");
        const std::string root = env ? env : defaultRoot;
        std::filesystem::create_directories(root + "/VL Projects");
        ::setenv("VELTRANO_ROOT", root.c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return new SceneApp;
    }();
    return *app;
}

}  // namespace vl::bench
