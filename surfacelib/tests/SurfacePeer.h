// Python peers of the surface library's tests: a shell command's output, a
// check that /usr/bin/python3 can import a module, and a Python program run
// on float64 values written to a file, its results read back.
#pragma once

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include <stdlib.h>

// Runs a shell command; its output with errors, ok false when it failed.
inline std::string SurfacePeerRun(const std::string& command, bool& ok)
{
    std::string out;
    std::FILE* p = ::popen((command + " 2>&1").c_str(), "r");
    ok = p != nullptr;
    if (!p)
        return out;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;)
        out.append(buf, n);
    ok = ::pclose(p) == 0;
    return out;
}

inline bool SurfacePeerHas(const char* module)
{
    bool ok = false;
    SurfacePeerRun(std::string("/usr/bin/python3 -c 'import ") + module + "'", ok);
    return ok;
}

// Runs a Python program that reads float64 values from the file argv[1] and
// writes values of type T to the file argv[2], both in a fresh folder
// removed after; the values it wrote, its output in `out`.
template <typename T>
std::vector<T> SurfacePeerProgram(const std::string& program, const std::vector<double>& in, std::string& out)
{
    std::string folder = (std::filesystem::temp_directory_path() / "vl-surfpeer-XXXXXX").string();
    if (!::mkdtemp(folder.data())) {
        out = "no temporary folder";
        return {};
    }
    std::ofstream(folder + "/peer.py") << program;
    std::ofstream(folder + "/in.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(in.data()), static_cast<std::streamsize>(in.size() * sizeof(double)));
    bool ok = false;
    out = SurfacePeerRun("/usr/bin/python3 '" + folder + "/peer.py' '" + folder + "/in.bin' '" + folder + "/out.bin'",
                         ok);
    std::string bytes;
    if (std::ifstream result{folder + "/out.bin", std::ios::binary}; ok && result)
        bytes.assign(std::istreambuf_iterator<char>(result), std::istreambuf_iterator<char>());
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::vector<T> v(bytes.size() / sizeof(T));
    std::memcpy(v.data(), bytes.data(), v.size() * sizeof(T));
    return v;
}
