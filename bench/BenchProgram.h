// The program for benchmarks that open its windows and read its settings: a
// device root (VL_BENCH_ROOT, else the folder given), the base language
// library and a CVeltranoApp on a 480x640 screen, made once and kept for
// the whole run.
#pragma once

#include "ResourceLibrary.h"
#include "SysMetrics.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

struct BenchProgram {
    std::unique_ptr<vl::res::ResourceLibrary> base;
    CVeltranoApp* app = nullptr;
};

// The device root (VL_BENCH_ROOT, else the folder given) and the base
// language library, made the program's: for benchmarks that bring their own
// application object.
inline std::unique_ptr<vl::res::ResourceLibrary> StartBenchResources(const char* defaultRoot)
{
    const char* env = std::getenv("VL_BENCH_ROOT");
    const std::string root = env ? env : defaultRoot;
    std::filesystem::create_directories(root + "/Programs/Veltrano");
    ::setenv("VELTRANO_ROOT", root.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::wstring error;
    auto base = vl::res::ResourceLibrary::LoadHost(std::string(VL_BINARY_DIR_PATH) + "/bin/langbase.dll", &error);
    vl::res::SetBase(base.get());
    return base;
}

inline BenchProgram* StartBenchProgram(const char* defaultRoot)
{
    auto* program = new BenchProgram;
    program->base = StartBenchResources(defaultRoot);
    program->app = new CVeltranoApp;
    vl::ui::SetScreenSize(480, 640);
    return program;
}
