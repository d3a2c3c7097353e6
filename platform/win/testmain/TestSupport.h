// Helpers shared by all test executables.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vl::test {

// Host folder that is the device root "\" of the running test. Each test gets
// a new, empty one; it is removed after the test unless VL_KEEP_TEST_ROOT is set.
const std::string& DeviceRoot();

// Writes bytes to a host file (creating folders), and reads one back whole.
void WriteHostFile(const std::string& hostPath, const std::string& bytes);
std::string ReadHostFile(const std::string& hostPath);
// Host path of a device path ("\\VL Projects\\Job1" under the test's device
// root), spelled exactly as given (no case-insensitive lookup).
std::string HostPath(const std::wstring& devicePath);

// Folders given by CTest: the build tree and the source tree.
std::string BuildDir();
std::string SourceDir();

// Copies a picture a test rendered into $VL_RENDER_DIR (made when missing),
// where a person collects the screens to look at; nothing without it.
void KeepRendering(const std::string& hostPath);

// Runs a shell command (a peer tool such as ogrinfo) and returns its standard
// output; ok is false when it could not run or ended with an error.
std::string RunCommand(const std::string& command, bool& ok);

// While alive, no file of this process can grow past `bytes` bytes, as on
// a disk that is full: the write that crosses the limit is cut short there,
// later ones fail (EFBIG).
class FileSizeLimit {
public:
    explicit FileSizeLimit(std::uint64_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    std::uint64_t m_oldLimit = 0;
    void (*m_oldHandler)(int) = nullptr;
};

// Runs work in a child process (fork) that is killed with SIGKILL at the
// write that would take any file past `bytes` bytes: that file then holds
// exactly `bytes` bytes, as after a program killed in the middle of the
// write. True when the child was killed so; false when it ended by itself
// (it never wrote that far), hung for 30 s or could not start.
bool RunKilledAtFileSize(std::uint64_t bytes, const std::function<void()>& work);

// Names of the files made in a host folder (not below it) while alive, as
// the kernel reports them (inotify): a temporary file made and removed again
// is seen too. Each call of Made gives the names reported since the last.
class FolderCreations {
public:
    explicit FolderCreations(const std::string& hostFolder);
    ~FolderCreations();
    FolderCreations(const FolderCreations&) = delete;
    FolderCreations& operator=(const FolderCreations&) = delete;
    std::vector<std::string> Made();

private:
    int m_fd = -1;
};

} // namespace vl::test
