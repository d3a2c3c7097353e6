// vlrc: compiles resource sources (.vlr) into a resource library file.
//
//   vlrc --version <text> -o <out.dll> [-d <depfile>] [-I <folder>]... <source.vlr>...
//
// A file named in a source (image, sound, binary) is found relative to the
// source's folder, else in the -I folders in the order given.
//
// Errors are printed as "file:line: message"; on any error no output file is
// left behind and the exit code is 1. The depfile (Makefile syntax) lists the
// sources and every file they name, so the build recompiles the library when
// an image or sound changes.
#include "Encoding.h"
#include "ResourceCompiler.h"
#include "ResourceFormat.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

int Usage(const char* why)
{
    std::fprintf(stderr, "vlrc: %s\nusage: vlrc --version <text> -o <out> [-d <depfile>] [-I <folder>]... <source.vlr>...\n", why);
    return 2;
}

bool WriteFileAtomically(const std::string& path, const std::string& bytes)
{
    const std::string tmp = path + ".tmp";
    std::error_code ec;
    const fs::path folder = fs::path(path).parent_path();
    if (!folder.empty())
        fs::create_directories(folder, ec);
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush())
            return false;
    }
    fs::rename(tmp, path, ec);
    return !ec;
}

// Escapes a path for a Makefile-style dependency line.
std::string DepEscape(const std::string& path)
{
    std::string out;
    for (char c : path) {
        if (c == ' ' || c == '#' || c == '\\')
            out.push_back('\\');
        if (c == '$')
            out.push_back('$');
        out.push_back(c);
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    std::string version, output, depfile;
    bool haveVersion = false;
    std::vector<std::string> sources;
    std::vector<std::string> searchDirs;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc)
                return false;
            into = argv[++i];
            return true;
        };
        if (a == "--version") {
            if (!value(version))
                return Usage("--version needs a value");
            haveVersion = true;
        } else if (a == "-o") {
            if (!value(output))
                return Usage("-o needs a value");
        } else if (a == "-d") {
            if (!value(depfile))
                return Usage("-d needs a value");
        } else if (a == "-I") {
            std::string dir;
            if (!value(dir))
                return Usage("-I needs a value");
            searchDirs.push_back(dir);
        } else if (a.size() > 2 && a.compare(0, 2, "-I") == 0) {
            searchDirs.push_back(a.substr(2));
        } else if (a == "-h" || a == "--help") {
            return Usage("resource compiler");
        } else if (!a.empty() && a[0] == '-') {
            return Usage(("unknown option " + a).c_str());
        } else {
            sources.push_back(a);
        }
    }
    if (!haveVersion || version.empty())
        return Usage("a non-empty --version is required");
    if (output.empty())
        return Usage("-o is required");
    if (sources.empty())
        return Usage("no source files");

    const vl::res::CompileResult r = vl::res::CompileSources(sources, vl::enc::FromUtf8(version), searchDirs);
    if (!r.ok) {
        for (const std::string& e : r.errors)
            std::fprintf(stderr, "%s\n", e.c_str());
        std::fprintf(stderr, "vlrc: %zu error(s); %s not written\n", r.errors.size(), output.c_str());
        std::error_code ec;
        fs::remove(output, ec);
        return 1;
    }
    if (!WriteFileAtomically(output, vl::res::Serialize(r.contents))) {
        std::fprintf(stderr, "vlrc: cannot write %s\n", output.c_str());
        return 1;
    }
    if (!depfile.empty()) {
        std::string dep = DepEscape(output) + ":";
        for (const std::string& d : r.dependencies)
            dep += " \\\n  " + DepEscape(fs::absolute(d).lexically_normal().string());
        dep += "\n";
        if (!WriteFileAtomically(depfile, dep)) {
            std::fprintf(stderr, "vlrc: cannot write %s\n", depfile.c_str());
            return 1;
        }
    }
    return 0;
}
