// Test support: lays out the built coordinate-system dictionaries in a
// program folder's "mapping" folder of the test's device root, as an
// installer would; or a small copy holding only the systems tests use,
// which user-system edits rewrite quickly.
#pragma once

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>

namespace vl::test {

// Copies the dictionaries of one host folder into another (made when
// missing). With small, the systems dictionary keeps only a few systems
// (every datum and ellipsoid stays).
inline void CopyDictionaries(const std::string& source, const std::string& target, bool small)
{
    std::filesystem::create_directories(target);
    for (const char* name : {"Map3_Systems", "Map3_Datums", "Map3_Ellipsoids"}) {
        const std::string from = source + "/" + name;
        if (!small || std::strcmp(name, "Map3_Systems") != 0) {
            std::filesystem::copy_file(from, target + "/" + name, std::filesystem::copy_options::overwrite_existing);
            continue;
        }
        static const std::set<std::string> kept = {"LL84",       "LLCSRS",     "UTM83-11",   "UTM83-10",
                                                   "CSRS.UTM-11N", "EPSG:2056", "EPSG:32632", "EPSG:32637",
                                                   "EPSG:4326",  "EPSG:28992", "EPSG:26911", "UTM84-32N", "UTM84-33N",
                                                   "JGD2K-09"};
        std::ifstream in(from, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::size_t size = 824;
        std::string out = bytes.substr(0, 16);
        for (std::size_t at = 16; at + size <= bytes.size(); at += size)
            if (kept.count(std::string(bytes.c_str() + at)))
                out += bytes.substr(at, size);
        std::ofstream(target + "/" + name, std::ios::binary) << out;
    }
}

// Copies bin/mapping of the build into <programFolder>\mapping ("" for the
// device root's "\mapping"); returns the host path of that folder.
inline std::string InstallDictionaries(const std::wstring& programFolder = L"", bool small = false)
{
    const std::string target = HostPath(programFolder + L"\\mapping");
    CopyDictionaries(BuildDir() + "/bin/mapping", target, small);
    return target;
}

// Makes every test of the executable start, as an installed program does,
// with the (small) dictionaries in the program folder's "mapping" folder:
// a listener, registered once the test main's device-root listener is in
// place, so that it runs after it. Call from a static initializer.
inline bool InstallDictionariesForEveryTest(const std::wstring& programFolder)
{
    class Install : public ::testing::EmptyTestEventListener {
    public:
        explicit Install(std::wstring folder) : m_Folder(std::move(folder)) {}
        void OnTestStart(const ::testing::TestInfo&) override { InstallDictionaries(m_Folder, true); }

    private:
        std::wstring m_Folder;
    };
    class Register : public ::testing::Environment {
    public:
        explicit Register(std::wstring folder) : m_Folder(std::move(folder)) {}
        void SetUp() override { ::testing::UnitTest::GetInstance()->listeners().Append(new Install(m_Folder)); }

    private:
        std::wstring m_Folder;
    };
    ::testing::AddGlobalTestEnvironment(new Register(programFolder));
    return true;
}

} // namespace vl::test
