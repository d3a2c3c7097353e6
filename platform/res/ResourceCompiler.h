// Compiler of resource sources (.vlr text files, described in res/README.md)
// into the contents of a resource library. The vlrc tool wraps it.
#pragma once

#include "ResourceTypes.h"

#include <string>
#include <vector>

namespace vl::res {

struct CompileResult {
    bool ok = false;
    LibraryContents contents;
    // "file:line: message" (UTF-8), in the order found.
    std::vector<std::string> errors;
    // Host paths of every file read: the sources and the files they name
    // (images, sounds, binaries), for the build's dependency tracking.
    std::vector<std::string> dependencies;
};

// Compiles the source files (host paths, UTF-8) into one library carrying
// the given version text. Files named inside a source are relative to that
// source's folder; a relative name not found there is looked up in the
// search folders, in order (files made at build time, such as images).
CompileResult CompileSources(const std::vector<std::string>& sourcePaths, const std::wstring& version,
                             const std::vector<std::string>& searchDirs = {});

} // namespace vl::res
