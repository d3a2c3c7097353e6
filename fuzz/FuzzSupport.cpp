#include "FuzzSupport.h"

#include "DevicePath.h"
#include "Encoding.h"
#include "ResourceLibrary.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <signal.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace vl::fuzz {
namespace {

std::string g_root;

void RemoveRoot()
{
    if (g_root.empty() || std::getenv("VL_KEEP_FUZZ_ROOT"))
        return;
    std::error_code ec;
    fs::remove_all(g_root, ec);
}

// Roots are named "vlfuzz-<process id>-XXXXXX". A run that crashed could not
// remove its root; the next run removes the roots of processes that are gone.
void RemoveRootsOfEndedRuns(const fs::path& base)
{
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(base, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("vlfuzz-", 0) != 0)
            continue;
        char* end = nullptr;
        const long pid = std::strtol(name.c_str() + 7, &end, 10);
        if (pid <= 0 || !end || *end != '-' || std::getenv("VL_KEEP_FUZZ_ROOT"))
            continue;
        if (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
            std::error_code removeError;
            fs::remove_all(entry.path(), removeError);
        }
    }
}

} // namespace

const std::string& Root() { return g_root; }

void LoadLanguageTexts()
{
    // The program's base library, built beside the targets; kept for the
    // whole run, as the program keeps it.
    static std::unique_ptr<vl::res::ResourceLibrary> base;
    if (base)
        return;
    const char* chosen = std::getenv("VL_FUZZ_LANGBASE");
    const std::string path = chosen && *chosen ? chosen : VL_FUZZ_LANGBASE_PATH;
    std::wstring error;
    base = vl::res::ResourceLibrary::LoadHost(path, &error);
    if (!base) {
        std::fprintf(stderr, "fuzz: cannot load the language texts: %s\n", vl::enc::ToUtf8(error).c_str());
        std::exit(1);
    }
    vl::res::SetBase(base.get());
    vl::res::SetCurrent(base.get());
}

void WriteHostFile(const std::string& hostPath, std::string_view bytes)
{
    // Every input goes below the run's own device root.
    if (g_root.empty() || hostPath.compare(0, g_root.size() + 1, g_root + "/") != 0)
        Fail(__FILE__, __LINE__, "input file outside the fuzz device root (has LLVMFuzzerInitialize run?)");
    std::error_code ec;
    fs::create_directories(fs::path(hostPath).parent_path(), ec);
    std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) {
        std::fprintf(stderr, "fuzz: cannot write %s\n", hostPath.c_str());
        std::abort();
    }
}

void WriteDeviceFile(const wchar_t* devicePath, std::string_view bytes)
{
    WriteHostFile(vl::path::ToHost(devicePath), bytes);
}

void RemoveDamagedCopies(const wchar_t* deviceFolder)
{
    std::error_code ec;
    for (fs::directory_iterator it(vl::path::ToHost(deviceFolder), ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename().string().find(".damaged-") != std::string::npos)
            fs::remove(it->path(), ec);
}

void Fail(const char* file, int line, const char* what)
{
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, what);
    std::fflush(stderr);
    std::abort();
}

} // namespace vl::fuzz

// A fresh, empty device root, removed at a normal exit; every input of the
// run shares it. It lies in $VL_FUZZ_TMP when set, else in /dev/shm when
// there is one, else in the temporary folder: the registry, the ini engine
// and the settings store force every save to disk, which on a real disk
// costs milliseconds per input, and a crash or power loss of a fuzz run
// needs no durability.
extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    using vl::fuzz::g_root;
    if (!g_root.empty())
        return 0;
    fs::path base;
    std::error_code ec;
    if (const char* chosen = std::getenv("VL_FUZZ_TMP"); chosen && *chosen)
        base = chosen;
    else if (fs::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK | X_OK) == 0)
        base = "/dev/shm";
    else
        base = fs::temp_directory_path();
    vl::fuzz::RemoveRootsOfEndedRuns(base);
    std::string tmpl = (base / ("vlfuzz-" + std::to_string(getpid()) + "-XXXXXX")).string();
    if (!mkdtemp(tmpl.data())) {
        std::perror("fuzz: cannot create a temporary device root");
        std::exit(1);
    }
    g_root = tmpl;
    setenv("VELTRANO_ROOT", g_root.c_str(), 1);
    // Code under test may open a progress window; a fuzz run has no screen,
    // so the window system is the unseen one unless the caller chose another.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    vl::path::SetDeviceRoot(g_root);
    std::atexit(vl::fuzz::RemoveRoot);
    vl::fuzz::LoadLanguageTexts();
    return 0;
}
