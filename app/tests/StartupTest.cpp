// Veltrix in a test device root: the first start, a refused second program,
// and a start without the base resource library.
#include "Encoding.h"
#include "TestSupport.h"
#include "WinRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace vl;

namespace {

std::string ProgramFolderStartup() { return test::DeviceRoot() + "/Programs/Veltrano"; }

// bin/ of the build tree (VL_BUILD_DIR, else the folder CMake built Veltrix in).
std::string BuildBinStartup()
{
    const std::string build = test::BuildDir();
    return build.empty() ? VL_BUILD_BIN_DIR : build + "/bin";
}

void InstallBuiltLangbase()
{
    const std::string built = test::ReadHostFile(BuildBinStartup() + "/langbase.dll");
    ASSERT_FALSE(built.empty()) << "no langbase.dll in " << BuildBinStartup();
    test::WriteHostFile(ProgramFolderStartup() + "/langbase.dll", built);
}

// The program as a person starts it: a frame test earlier in this process
// may have left VELTRANO_EXIT_WHEN_IDLE=0 set, which would keep it running.
std::string Veltrix(const std::string& extraEnv = "")
{
    return "env -u VELTRANO_EXIT_WHEN_IDLE QT_QPA_PLATFORM=offscreen VELTRANO_ROOT='" + test::DeviceRoot() + "' " + extraEnv + " '" + BuildBinStartup() +
           "/Veltrix'";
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

std::wstring RegTextStartup(LPCTSTR name)
{
    reg::ReloadForTests();
    std::wstring value;
    reg::GetString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Tessarine Software, Inc.\\Veltrano", name, value);
    return value;
}

// A program started in the background; its standard output is readable.
class Background {
public:
    explicit Background(const std::string& command)
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(fds[1], STDOUT_FILENO);
            close(fds[0]);
            close(fds[1]);
            execl("/bin/sh", "sh", "-c", ("exec " + command).c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        out_ = fds[0];
    }
    ~Background()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
        if (out_ >= 0)
            close(out_);
    }
    // The first line of its output, waiting up to timeoutMs for it.
    std::string FirstLine(int timeoutMs)
    {
        std::string line;
        char c = 0;
        while (line.find('\n') == std::string::npos) {
            pollfd p{out_, POLLIN, 0};
            if (poll(&p, 1, timeoutMs) <= 0 || read(out_, &c, 1) != 1)
                break;
            line.push_back(c);
        }
        return line;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
};

} // namespace

// The first start in a fresh device root reports the loaded library, writes
// the settings files from the defaults and records the running status; the
// exit routine (the language chooser of the first start is left unanswered)
// records that the program ended.
TEST(Startup, FirstStartWritesTheDefaults)
{
    InstallBuiltLangbase();
    const RunResult run = RunCommand(Veltrix());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("Veltrix " + enc::ToUtf8(VL_VERSION_TEXT) + ": loaded langbase.dll ("),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find(" from " + ProgramFolderStartup() + "/langbase.dll\n"), std::string::npos) << run.output;
    EXPECT_TRUE(std::filesystem::exists(ProgramFolderStartup() + "/Tessar.ini"));
    EXPECT_TRUE(std::filesystem::exists(ProgramFolderStartup() + "/Settings.xml"));
    EXPECT_EQ(RegTextStartup(L"StatusRunning"), L"NO");
    EXPECT_EQ(RegTextStartup(L"InstallLoc"), L"\\");
}

TEST(Startup, MissingBaseLibraryEndsTheStart)
{
    const RunResult run = RunCommand(Veltrix());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("Corrupt Installation, missing langbase.dll\n"), std::string::npos) << run.output;
    EXPECT_FALSE(std::filesystem::exists(ProgramFolderStartup() + "/Tessar.ini"));
    EXPECT_EQ(RegTextStartup(L"StatusRunning"), L"");
}

// While one program runs, a second one is refused with its message and ends
// without touching the first one's status.
TEST(Startup, ASecondProgramIsRefused)
{
    InstallBuiltLangbase();
    test::WriteHostFile(ProgramFolderStartup() + "/Tessar.ini", "[SETTINGS]\r\nFirstLoadLanguage=0\r\n");
    Background first(Veltrix("VELTRANO_EXIT_WHEN_IDLE=0"));
    const std::string ready = first.FirstLine(60000);
    ASSERT_EQ(ready.rfind("Veltrix ", 0), 0u) << ready;
    EXPECT_EQ(RegTextStartup(L"StatusRunning"), L"YES");

    const RunResult second = RunCommand(Veltrix());
    EXPECT_EQ(second.exitCode, 1) << second.output;
    EXPECT_NE(second.output.find("Veltrano is already running."), std::string::npos) << second.output;
    EXPECT_EQ(RegTextStartup(L"StatusRunning"), L"YES");
}

// Damaged settings files are kept aside and told once, with where the copies
// are and that the access word was lost; a "Settings.xml" nested far deeper
// than any settings file does not stop the start.
TEST(Startup, DamagedSettingsFilesAreKeptAsideAndToldOnce)
{
    InstallBuiltLangbase();
    std::string deep = "<?xml version=\"1.0\" ?><TSettings Version=\"2.2\">";
    for (int i = 0; i < 50000; ++i)
        deep += "<a>";
    test::WriteHostFile(ProgramFolderStartup() + "/Settings.xml", deep);
    test::WriteHostFile(ProgramFolderStartup() + "/Tessar.ini", std::string("\x8f\x01 garbage\r\n[SETTINGS]\r\nFirstLoad", 33));
    const RunResult run = RunCommand(Veltrix());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    std::vector<std::string> copies;
    for (const auto& e : std::filesystem::directory_iterator(ProgramFolderStartup()))
        if (e.path().filename().string().find(".damaged-") != std::string::npos)
            copies.push_back(e.path().filename().string());
    std::sort(copies.begin(), copies.end());
    ASSERT_EQ(copies.size(), 2u) << run.output;
    EXPECT_EQ(copies[0].rfind("Settings.damaged-", 0), 0u);
    EXPECT_EQ(copies[1].rfind("Tessar.damaged-", 0), 0u);
    EXPECT_EQ(test::ReadHostFile(ProgramFolderStartup() + "/" + copies[0]), deep);
    for (const std::string& text : std::vector<std::string>{
             "\"\\Programs\\Veltrano\\Settings.xml\" was damaged.", "kept as \"\\Programs\\Veltrano\\" + copies[0] + "\"",
          "\"\\Programs\\Veltrano\\Tessar.ini\" was damaged.", "kept as \"\\Programs\\Veltrano\\" + copies[1] + "\"",
          std::string("The administrator access word could not be read")}) {
        const std::size_t at = run.output.find(text);
        EXPECT_NE(at, std::string::npos) << text << "\n" << run.output;
        EXPECT_EQ(run.output.find(text, at + 1), std::string::npos) << "told once: " << text;
    }
    // The next start finds whole files and says nothing.
    const RunResult next = RunCommand(Veltrix());
    EXPECT_EQ(next.output.find("was damaged"), std::string::npos) << next.output;
}

// On a disk that takes no more bytes, the settings files cannot be saved: the
// user is told which file and the system's reason.
TEST(Startup, UnsavedSettingsFilesAreReported)
{
    InstallBuiltLangbase();
    // Settings that no longer fit in 1 KB.
    test::WriteHostFile(ProgramFolderStartup() + "/Settings.xml", "<?xml version=\"1.0\" ?><TSettings Version=\"2.2\">"
                                                           "<Camera><Name>" + std::string(2000, 'c') +
                                                               "</Name></Camera></TSettings>");
    // Files may not grow past 1 KB (SIGXFSZ ignored: writes fail with EFBIG).
    const RunResult run = RunCommand("sh -c \"trap '' XFSZ; ulimit -f 1; exec " + Veltrix() + "\"");
    EXPECT_NE(run.output.find("\"\\Programs\\Veltrano\\Tessar.ini\" could not be saved: File too large."),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("Settings.xml\" could not be saved: File too large."), std::string::npos) << run.output;
}

// A "RawCipherKey" the cipher cannot take is told once at start-up, with the
// file it is in and without the key itself; the key in force is the built-in
// one, which the settings file then holds, so the next start says nothing.
TEST(Startup, RefusedCipherKeyIsToldOnce)
{
    InstallBuiltLangbase();
    test::WriteHostFile(ProgramFolderStartup() + "/Tessar.ini", "[SETTINGS]\r\nFirstLoadLanguage=0\r\nRawCipherKey=Qz7\r\n");
    const RunResult run = RunCommand(Veltrix());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const std::string told = "The setting \"RawCipherKey\" in \"\\Programs\\Veltrano\\Tessar.ini\" is not a usable key";
    const std::size_t at = run.output.find(told);
    EXPECT_NE(at, std::string::npos) << run.output;
    EXPECT_EQ(run.output.find(told, at + 1), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Qz7"), std::string::npos) << run.output;
    EXPECT_NE(test::ReadHostFile(ProgramFolderStartup() + "/Tessar.ini").find("RawCipherKey=Marigold"), std::string::npos);
    const RunResult next = RunCommand(Veltrix());
    EXPECT_EQ(next.output.find("RawCipherKey"), std::string::npos) << next.output;
}

// Saves of the settings files killed before their rename leave their
// temporary files in the program folder (those of "Settings.xml" hold
// passwords); so may the saves of the user coordinate systems there. A start
// removes them, by the saves' own temporary names only.
TEST(Startup, TemporaryFilesOfKilledSettingsSavesAreRemoved)
{
    InstallBuiltLangbase();
    test::WriteHostFile(ProgramFolderStartup() + "/Tessar.ini", "[SETTINGS]\r\nFirstLoadLanguage=0\r\n");
    const std::vector<std::string> stale = {".Settings.xml.0123456789abcdef.tmp", ".Tessar.ini.fedcba9876543210.tmp",
                                            "mapping/.UserDictionary.vud.00000000000000ff.tmp"};
    const std::vector<std::string> others = {".notes.txt.0123456789abcdef.tmp", "Settings.xml.tmp",
                                             ".Settings.xml.0123.tmp", "Settings_2026-01-02_030405.xml",
                                             "mapping/.other.vud.0123456789abcdef.tmp",
                                             "mapping/.BackupUserCoordSys.csmap.0000000000000a0b.tmp"};
    for (const std::string& name : stale)
        test::WriteHostFile(ProgramFolderStartup() + "/" + name, std::string(4096, 'x'));
    for (const std::string& name : others)
        test::WriteHostFile(ProgramFolderStartup() + "/" + name, "keep");
    const RunResult run = RunCommand(Veltrix());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    for (const std::string& name : stale)
        EXPECT_FALSE(std::filesystem::exists(ProgramFolderStartup() + "/" + name)) << name;
    for (const std::string& name : others)
        EXPECT_EQ(test::ReadHostFile(ProgramFolderStartup() + "/" + name), "keep") << name;
}

// The program folder as scripts/run lays it out from the build: the first
// start goes straight to the language page, with no prompt about missing
// coordinate-system dictionaries. With the resource library alone (the
// dictionaries left out) the same start shows that prompt first.
TEST(Startup, FirstStartFromTheRunScriptsLayoutHasNoWarning)
{
    const std::string mapping = ProgramFolderStartup() + "/mapping";
    std::filesystem::remove_all(mapping);
    InstallBuiltLangbase();
    const RunResult bare = RunCommand(Veltrix());
    // The warning: the coordinate systems' prompt before the language page.
    EXPECT_NE(bare.output.find("unattended: Coordinate Systems:"), std::string::npos) << bare.output;

    std::filesystem::remove_all(test::DeviceRoot() + "/Programs");
    const RunResult layout = RunCommand("'" + test::SourceDir() + "/scripts/program-folder' '" + BuildBinStartup() +
                                        "' '" + ProgramFolderStartup() + "'");
    ASSERT_EQ(layout.exitCode, 0) << layout.output;
    const RunResult run = RunCommand(Veltrix());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("Coordinate Systems"), std::string::npos) << run.output;
    // The first window is the language page.
    const std::size_t first = run.output.find("unattended: ");
    ASSERT_NE(first, std::string::npos) << run.output;
    EXPECT_EQ(run.output.compare(first, 29, "unattended: Select Language: "), 0) << run.output;
}

// A start to the start page converts nothing, so it loads no projection
// library (and none of the libraries that one brings), even with the
// coordinate-system dictionaries in the program folder; nor does it change
// the dictionaries (not even their mode, which would make the next look-up
// read them whole).
TEST(Startup, StartToTheStartPageLoadsNoProjectionLibraryAndLeavesTheDictionaries)
{
    std::filesystem::remove_all(test::DeviceRoot() + "/Programs");
    const RunResult layout = RunCommand("'" + test::SourceDir() + "/scripts/program-folder' '" + BuildBinStartup() +
                                        "' '" + ProgramFolderStartup() + "'");
    ASSERT_EQ(layout.exitCode, 0) << layout.output;
    const std::string systems = ProgramFolderStartup() + "/mapping/Map3_Systems";
    struct stat before {}, after {};
    ASSERT_EQ(::stat(systems.c_str(), &before), 0);
    const RunResult run = RunCommand(Veltrix("LD_DEBUG=files"));
    ASSERT_EQ(::stat(systems.c_str(), &after), 0);
    EXPECT_EQ(after.st_ctim.tv_sec, before.st_ctim.tv_sec);
    EXPECT_EQ(after.st_ctim.tv_nsec, before.st_ctim.tv_nsec);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // The loader's trace is there: it names the libraries it did load.
    EXPECT_NE(run.output.find("file=libQt6Core.so"), std::string::npos) << run.output.substr(0, 2000);
    EXPECT_EQ(run.output.find("file=libproj.so"), std::string::npos);
    EXPECT_EQ(run.output.find("file=libsqlite3.so"), std::string::npos);
}
