// The folder a benchmark's project lives in, and the program's start-up
// around it for benchmarks that make their own CVeltranoApp.
#pragma once

#include "ResourceLibrary.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

// $VL_BENCH_ROOT, else the folder named under $TMPDIR (or /tmp).
inline std::string BenchRoot(const char* name)
{
    if (const char* root = std::getenv("VL_BENCH_ROOT"))
        return root;
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/" + name;
}

// The base language library beside the benchmark's folder (texts and map
// images), an empty "VL Projects/Bench" under the root (a run that was
// killed leaves its project behind), and the root as the device root.
inline void PrepareBenchFolder(const std::string& root)
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    std::wstring why;
    static std::unique_ptr<vl::res::ResourceLibrary> library =
        vl::res::ResourceLibrary::LoadHost((program.parent_path().parent_path() / "bin" / "langbase.dll").string(), &why);
    if (library)
        vl::res::SetBase(library.get());
    std::filesystem::remove_all(root + "/VL Projects/Bench");
    std::filesystem::create_directories(root + "/VL Projects/Bench");
    ::setenv("VELTRANO_ROOT", root.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
}
