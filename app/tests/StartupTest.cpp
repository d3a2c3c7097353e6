#include "Encoding.h"
#include "Startup.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>

using namespace vl;

namespace {

std::string ProgramFolder() { return test::DeviceRoot() + "/Programs/Veltrano"; }

// bin/ of the build tree (VL_BUILD_DIR, else the folder CMake built Veltrix in).
std::string BuildBin()
{
    const std::string build = test::BuildDir();
    return build.empty() ? VL_BUILD_BIN_DIR : build + "/bin";
}

void InstallBuiltLangbase()
{
    const std::string built = test::ReadHostFile(BuildBin() + "/langbase.dll");
    ASSERT_FALSE(built.empty()) << "no langbase.dll in " << BuildBin();
    test::WriteHostFile(ProgramFolder() + "/langbase.dll", built);
}

struct RunResult {
    int exitCode = -1;
    std::string output;
};

RunResult RunCommand(const std::string& command)
{
    RunResult r;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p)
        return r;
    char buf[512];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, p))
        r.output.append(buf, n);
    const int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

} // namespace

TEST(Startup, LoadsTheBuiltBaseLibraryFromTheProgramFolder)
{
    InstallBuiltLangbase();
    {
        app::Startup s = app::StartUp();
        ASSERT_TRUE(s.ok) << enc::ToUtf8(s.message);
        ASSERT_TRUE(s.base);
        EXPECT_EQ(s.base->VersionText(), VL_VERSION_TEXT);
        EXPECT_GE(s.base->TextCount(), 1u);
        const std::string expected = "Veltrix " + enc::ToUtf8(VL_VERSION_TEXT) + ": loaded langbase.dll (" +
                                     std::to_string(s.base->TextCount()) + " texts) from " + s.base->HostPath();
        EXPECT_EQ(enc::ToUtf8(s.message), expected);
        EXPECT_EQ(s.base->HostPath(), ProgramFolder() + "/langbase.dll");
        EXPECT_EQ(res::Base(), s.base.get());
        EXPECT_EQ(res::Current(), s.base.get());
    }
    // The libraries are released with the start-up result.
    EXPECT_EQ(res::Base(), nullptr);
    EXPECT_EQ(res::Current(), nullptr);
}

TEST(Startup, RefusesAMissingCorruptOrMismatchedLibrary)
{
    const std::string mismatched = test::DeviceRoot() + "/old.dll";
    test::WriteHostFile(test::DeviceRoot() + "/old.vlr", "text 60001 \"old\"\n");
    const RunResult built = RunCommand(std::string("'") + VLRC_PATH + "' --version 0.9.9 -o '" + mismatched + "' '" +
                                test::DeviceRoot() + "/old.vlr'");
    ASSERT_EQ(built.exitCode, 0) << built.output;

    struct Case {
        const char* name;
        std::string library;   // bytes of langbase.dll; empty: no file
        std::wstring expected;
    };
    const std::vector<Case> cases = {
        {"missing", "", L"Corrupt Installation, missing langbase.dll\r\nResource library"},
        {"not a library", "MZ\x90\0 this is a real DLL or anything else",
         L"Corrupt Installation, missing langbase.dll\r\nResource library"},
        {"other version", test::ReadHostFile(mismatched),
         L"The version number \"0.9.9\" of the application file \"langbase.dll\" does not match the application "
         L"version number \"" + std::wstring(VL_VERSION_TEXT) +
             L"\".\r\n\r\nPlease re-install \"Tessarine Veltrano\"."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove((ProgramFolder() + "/langbase.dll").c_str());
        if (!c.library.empty())
            test::WriteHostFile(ProgramFolder() + "/langbase.dll", c.library);
        app::Startup s = app::StartUp();
        EXPECT_FALSE(s.ok);
        EXPECT_FALSE(s.base);
        EXPECT_EQ(s.message.substr(0, c.expected.size()), c.expected) << enc::ToUtf8(s.message);
        EXPECT_EQ(res::Base(), nullptr);
    }
}

TEST(Startup, VeltrixReportsTheLoadedLibraryAndExitCode)
{
    const std::string veltrix = "VELTRANO_ROOT='" + test::DeviceRoot() + "' '" + BuildBin() + "/Veltrix'";
    const RunResult missing = RunCommand(veltrix);
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.output.find("Corrupt Installation, missing langbase.dll\nResource library \""),
              std::string::npos)
        << missing.output;

    InstallBuiltLangbase();
    const RunResult ok = RunCommand(veltrix);
    EXPECT_EQ(ok.exitCode, 0) << ok.output;
    EXPECT_EQ(ok.output.rfind("Veltrix " + enc::ToUtf8(VL_VERSION_TEXT) + ": loaded langbase.dll (", 0), 0u)
        << ok.output;
    EXPECT_NE(ok.output.find(" from " + ProgramFolder() + "/langbase.dll\n"), std::string::npos) << ok.output;
}
