/*
 * Runs a test program in which each test gets a new, empty folder as its device root. A listener
 * makes the folder before the test and hands it to the path layer, then afterwards ends the host's
 * windows before it deletes the folder. Helpers find the folder through g_root, so paths built on
 * it hold only while that test runs. Other helpers act on the process from outside: shell
 * commands, a file size limit, a child killed in mid-write and a kernel watch on a folder.
 */
#include "TestSupport.h"
#include "DevicePath.h"
#include "Encoding.h"
#include "HostEnd.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <cerrno>
#include <csignal>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace vl::test {
namespace {

std::string g_root;

class FreshDeviceRoot : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override
    {
        std::string tmpl = (fs::temp_directory_path() / "vltest-XXXXXX").string();
        // mkdtemp puts the real name over the X's in place, so tmpl is the folder's path from here
        // on.
        if (!mkdtemp(tmpl.data()))
            throw std::runtime_error("cannot create a temporary device root");
        g_root = tmpl;
        setenv("VELTRANO_ROOT", g_root.c_str(), 1);
        vl::path::SetDeviceRoot(g_root);
    }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        // Windows the test left (a frame, a dialog kept by a static) end
        // here, in its device root, so the next test starts without them.
        vl::host::End();
        if (!getenv("VL_KEEP_TEST_ROOT") && !g_root.empty()) {
            std::error_code ec;
            // With an error code the removal cannot throw out of the listener; what cannot be
            // deleted stays.
            fs::remove_all(g_root, ec);
        }
        g_root.clear();
    }
};

} // namespace

const std::string& DeviceRoot() { return g_root; }

void WriteHostFile(const std::string& hostPath, const std::string& bytes)
{
    fs::create_directories(fs::path(hostPath).parent_path());
    std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string ReadHostFile(const std::string& hostPath)
{
    std::ifstream in(hostPath, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string HostPath(const std::wstring& devicePath)
{
    std::wstring relative = devicePath;
    for (wchar_t& c : relative)
        if (c == L'\\')
            c = L'/';
    // The leading backslash becomes the slash between root and path, so "\a\b" gives root +
    // "/a/b".
    return DeviceRoot() + vl::enc::ToUtf8(relative);
}

std::string BuildDir()
{
    const char* d = getenv("VL_BUILD_DIR");
    return d ? d : VL_BUILD_DIR_PATH;
}

std::string SourceDir()
{
    const char* d = getenv("VL_SOURCE_DIR");
    return d ? d : VL_SOURCE_DIR_PATH;
}

void KeepRendering(const std::string& hostPath)
{
    const char* keep = getenv("VL_RENDER_DIR");
    if (!keep || !*keep)
        return;
    const std::filesystem::path dir(keep);
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(hostPath, dir / std::filesystem::path(hostPath).filename(),
                               std::filesystem::copy_options::overwrite_existing);
}

std::string RunCommand(const std::string& command, bool& ok)
{
    std::string out;
    std::FILE* p = ::popen(command.c_str(), "r");
    ok = p != nullptr;
    if (!p)
        return out;
    std::array<char, 4096> buf{};
    std::size_t n = 0;
    // Reads to the end before pclose, so a command with much output is not stopped by a full or
    // closed pipe.
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0)
        out.append(buf.data(), n);
    ok = ::pclose(p) == 0;
    return out;
}

FileSizeLimit::FileSizeLimit(std::uint64_t bytes)
{
    // By default SIGXFSZ ends the process; ignored, it lets the write fail with EFBIG.
    m_oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    m_oldLimit = limit.rlim_cur;
    // Only the soft limit is lowered. The hard limit stays, so the destructor can raise the soft
    // one again.
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
        throw std::runtime_error("the file size limit cannot be set");
}

FileSizeLimit::~FileSizeLimit()
{
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(m_oldLimit);
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::signal(SIGXFSZ, m_oldHandler);
}

namespace {
// SIGKILL cannot be caught, so no destructor or exit handler tidies up in the child.
void KillAtLimit(int) { ::kill(::getpid(), SIGKILL); }
} // namespace

bool RunKilledAtFileSize(std::uint64_t bytes, const std::function<void()>& work)
{
    // Text still buffered here would be copied by fork and could come out twice.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        ::alarm(30);
        ::signal(SIGXFSZ, KillAtLimit);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = static_cast<rlim_t>(bytes);
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            ::_exit(2);
        work();
        ::_exit(0);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    // A hang ends by SIGALRM and a normal end is no signal at all, so both give false.
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

FolderCreations::FolderCreations(const std::string& hostFolder)
    : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    if (m_fd < 0 || inotify_add_watch(m_fd, hostFolder.c_str(), IN_CREATE) < 0)
        throw std::runtime_error("cannot watch " + hostFolder);
}

FolderCreations::~FolderCreations()
{
    if (m_fd >= 0)
        close(m_fd);
}

std::vector<std::string> FolderCreations::Made()
{
    // The kernel queues an event before the call that made the file
    // returns, so everything made so far is there to read now.
    std::vector<std::string> names;
    alignas(inotify_event) char buf[4096];
    for (;;) {
        // The descriptor does not block: an empty queue makes read return -1, which ends the loop.
        const ssize_t n = read(m_fd, buf, sizeof buf);
        if (n <= 0)
            break;
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
            if (e->len > 0 && (e->mask & IN_CREATE))
                names.emplace_back(e->name);
            // len counts the name with its zero padding. With the 16-byte header, "a.tmp" padded
            // to 16 bytes makes a step of 32.
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
    }
    return names;
}

} // namespace vl::test

int main(int argc, char** argv)
{
    // Windows and dialogs are created without a screen.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new vl::test::FreshDeviceRoot);
    const int result = RUN_ALL_TESTS();
    vl::host::End();
    return result;
}
