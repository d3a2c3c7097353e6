// Files a benchmark hands to a reference tool or reads back: in a folder of
// this process's own under $TMPDIR (or /tmp), so that two runs at once do
// not overwrite each other's inputs. The folder goes when the process ends.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

inline const std::string& BenchTempFolder()
{
    // Never destroyed: the exit handler that removes the folder runs after
    // the destructors of statics made before it.
    static const std::string* const folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        auto* path = new std::string(std::string(tmp && *tmp ? tmp : "/tmp") + "/vl_bench_" + std::to_string(getpid()));
        std::filesystem::create_directories(*path);
        std::atexit([] {
            std::error_code error;
            std::filesystem::remove_all(BenchTempFolder(), error);
        });
        return path;
    }();
    return *folder;
}

// The path of `name` in the folder.
inline std::string BenchTempPath(const std::string& name)
{
    return BenchTempFolder() + "/" + name;
}
