/*
 * Converts drawings to and from DXF by running a separate converter program and watching it
 * through a block of shared memory. ConvertToDxf and ConvertDxfToDwg check names and source file,
 * show a notice and call Convert. Convert creates the block, starts the process with the block's
 * name in its environment, and reads error code and progress until the process ends, progress
 * reaches 100 or the user cancels. A result of 1 from Convert does not prove that a file was
 * written, so both callers look for the output afterwards.
 */
#include "DwgConverter.h"

#include "DevicePath.h"
#include "LoadStr.h"
#include "ProgressWnd.h"
#include "Prompt.h"
#include "VLBaseApp.h"
#include "WinFile.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves the declaration of this variable to the program. Start reads it to build the
// converter's environment.
extern char** environ;

namespace {

// One pass of the wait: the longest wait for the converter to end.
constexpr int kConverterPassMs = 500;
// Convert sets this code itself when the user cancels; GetErrorText gives it an empty text, so a
// cancelled conversion shows no error.
constexpr int kConverterCancelled = 1;
constexpr int kConverterNoFormat = 3;
constexpr int kConverterNotReadable = 4;

CString ConverterText(UINT id)
{
    return CString(CLoadStr(id));
}

CString ConverterLower(CString text)
{
    text.MakeLower();
    return text;
}

// The text after the last ".", empty without one.
CString ConverterExtension(const CString& path)
{
    const int dot = path.ReverseFind(L'.');
    return dot < 0 ? CString() : path.Mid(dot + 1);
}

// Counts without overlap: "a.dwg.dwg" holds ".dwg" twice. The text searched for must not be empty,
// or the search would not move on.
int CountOccurrences(const CString& text, const wchar_t* what)
{
    const int length = static_cast<int>(std::wcslen(what));
    int count = 0;
    for (int at = text.Find(what); at >= 0; at = text.Find(what, at + length))
        ++count;
    return count;
}

// Puts the lowest byte first whatever the byte order of the machine: 100, 0, 0, 0 gives 100. If
// four bytes from offset do not fit in size, the result is 0.
int ReadLittleEndian32(const unsigned char* bytes, std::size_t size, std::size_t offset)
{
    if (!bytes || size < offset + 4)
        return 0;
    const std::uint32_t value = static_cast<std::uint32_t>(bytes[offset]) |
                                static_cast<std::uint32_t>(bytes[offset + 1]) << 8 |
                                static_cast<std::uint32_t>(bytes[offset + 2]) << 16 |
                                static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
    return static_cast<int>(value);
}

// The shared block of one conversion: made new (owner-only) under a name
// no other conversion uses, removed again when it goes.
class SharedBlock {
public:
    // Can fail at three steps, so callers test Created() and Mapped() before use. MapError() tells
    // why a block that was created could not be sized or mapped.
    SharedBlock()
    {
        // The process id keeps programs apart and the counter keeps conversions within this
        // program apart; it is atomic so that two threads cannot draw the same number.
        static std::atomic<unsigned> serial{0};
        m_Name = std::string("/") + vl::io::kConverterBlockName + "." + std::to_string(getpid()) + "." +
                 std::to_string(++serial);
        // O_EXCL makes the call fail if the name is already there, so a block is not shared by
        // accident. The mode lets the owner alone read and write it.
        m_Fd = shm_open(m_Name.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (m_Fd < 0)
            return;
        // A new shared memory object has length 0 and must be given its size before the mapping is
        // touched. The added bytes are zero, so error code and progress read as 0 until the
        // converter writes.
        if (ftruncate(m_Fd, static_cast<off_t>(vl::io::kConverterBlockSize)) != 0) {
            m_MapError = errno;
            return;
        }
        void* view = mmap(nullptr, vl::io::kConverterBlockSize, PROT_READ | PROT_WRITE, MAP_SHARED, m_Fd, 0);
        if (view == MAP_FAILED) {
            m_MapError = errno;
            return;
        }
        m_View = static_cast<unsigned char*>(view);
    }
    ~SharedBlock()
    {
        if (m_View)
            munmap(m_View, vl::io::kConverterBlockSize);
        // The name is removed only if this object created it. After a failed O_EXCL open it
        // belongs to something else and must stay.
        if (m_Fd >= 0) {
            close(m_Fd);
            shm_unlink(m_Name.c_str());
        }
    }
    SharedBlock(const SharedBlock&) = delete;
    SharedBlock& operator=(const SharedBlock&) = delete;

    bool Created() const { return m_Fd >= 0; }
    bool Mapped() const { return m_View != nullptr; }
    int MapError() const { return m_MapError; }
    const std::string& Name() const { return m_Name; }
    // Needs Mapped(), since it copies straight from the view. Both fields are then decoded from
    // the one copy.
    vl::io::ConverterBlock Read() const
    {
        unsigned char copy[vl::io::kConverterBlockSize];
        std::memcpy(copy, m_View, sizeof copy);
        return vl::io::ReadConverterBlock(copy, sizeof copy);
    }

private:
    std::string m_Name;
    int m_Fd = -1;
    int m_MapError = 0;
    unsigned char* m_View = nullptr;
};

// The converter's process: started with an argument vector (no shell),
// the descriptors above the standard three closed, the signals at their
// defaults. Reaped when it ends: by the wait, or by a thread of its own
// when the conversion stops waiting before.
class ConverterProcess {
public:
    bool Start(const std::string& program, const std::vector<std::string>& arguments, const std::string& blockName)
    {
        // The vector holds pointers into program and arguments, which therefore have to live until
        // posix_spawn returns. The closing null marks the end of the list.
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& a : arguments)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        const std::string blockVariable = std::string(vl::io::kConverterBlockName) + "=" + blockName;
        std::vector<char*> env;
        // An inherited variable of the same name is left out, so the converter finds one value,
        // the new block's name. The "=" in the prefix keeps variables whose names merely start the
        // same.
        const std::string prefix = std::string(vl::io::kConverterBlockName) + "=";
        for (char** e = environ; e && *e; ++e)
            if (std::strncmp(*e, prefix.c_str(), prefix.size()) != 0)
                env.push_back(*e);
        env.push_back(const_cast<char*>(blockVariable.c_str()));
        env.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawnattr_t attributes;
        posix_spawn_file_actions_init(&actions);
        // This also closes the block's descriptor in the converter, which gets the block's name
        // through the environment instead.
        posix_spawn_file_actions_addclosefrom_np(&actions, 3);
        posix_spawnattr_init(&attributes);
        sigset_t none, all;
        sigemptyset(&none);
        sigfillset(&all);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setsigdefault(&attributes, &all);
        // Without these flags posix_spawn ignores the signal mask and the default set given above.
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        pid_t pid = -1;
        // posix_spawn returns the error number itself, 0 for success, and does not search PATH for
        // the program.
        const int rc = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), env.data());
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0)
            return false;
        m_Pid = pid;
        // If the system has no process descriptors this gives -1, and WaitEnded falls back to
        // looking at intervals.
        m_PidFd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
        return true;
    }
    ~ConverterProcess()
    {
        if (m_PidFd >= 0)
            close(m_PidFd);
        // The process is not killed; it may go on running after a cancel. The detached thread
        // waits for it so that no zombie is left, and holds its own copy of the pid because this
        // object is gone by then.
        if (m_Pid > 0 && !m_Ended) {
            const pid_t pid = m_Pid;
            std::thread([pid] {
                int status = 0;
                while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
                }
            }).detach();
        }
    }
    ConverterProcess() = default;
    ConverterProcess(const ConverterProcess&) = delete;
    ConverterProcess& operator=(const ConverterProcess&) = delete;

    // Waits at most timeoutMs for the process to end; true once it has
    // ended (and is reaped).
    bool WaitEnded(int timeoutMs)
    {
        // With no process started, or one already reaped, there is nothing to wait for.
        if (m_Pid <= 0 || m_Ended)
            return true;
        if (m_PidFd >= 0) {
            // A process descriptor becomes readable when the process ends, so poll returns at once
            // then instead of using up the whole timeout.
            pollfd fd{m_PidFd, POLLIN, 0};
            const int ready = poll(&fd, 1, timeoutMs);
            if (ready < 0 && errno != EINTR)
                return Reap(0);
            // When poll reports the end, the blocking wait returns straight away. After a timeout
            // or a signal the process may still be running, so it is only looked at.
            return ready > 0 ? Reap(0) : Reap(WNOHANG);
        }
        // Without a process descriptor: look every 20 ms.
        for (int waited = 0;; waited += 20) {
            if (Reap(WNOHANG))
                return true;
            if (waited >= timeoutMs)
                return false;
            // poll without descriptors serves as a pause of 20 ms.
            poll(nullptr, 0, 20);
        }
    }

private:
    bool Reap(int options)
    {
        int status = 0;
        pid_t got;
        do {
            got = waitpid(m_Pid, &status, options);
        } while (got < 0 && errno == EINTR);
        // ECHILD means that there is no such child left to wait for, so it counts as ended;
        // otherwise the waiting loop would not finish. The exit status is not used, as errors come
        // through the block.
        if (got == m_Pid || (got < 0 && errno == ECHILD))
            m_Ended = true;
        return m_Ended;
    }

    pid_t m_Pid = -1;
    int m_PidFd = -1;
    bool m_Ended = false;
};

} // namespace

namespace vl::io {

// The error code is at offset 0 and the progress at offset 8. Both offsets have to match what the
// converter writes.
ConverterBlock ReadConverterBlock(const unsigned char* bytes, std::size_t size)
{
    ConverterBlock block;
    block.errorCode = ReadLittleEndian32(bytes, size, 0);
    block.progress = ReadLittleEndian32(bytes, size, 8);
    return block;
}

// Asks for attributes alone, so a folder of that name counts as existing too.
int DrawingPathExists(const CString& path)
{
    return !path.IsEmpty() && GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES ? 1 : 0;
}

// Takes the extension without its dot and compares the last three characters, ignoring case. The
// dot is not part of the test: "plandxf" matches "dxf", and MakeDxfName then turns it down because
// it finds no ".dxf" to replace.
int PathHasExtension(const CString& path, const CString& extension)
{
    if (path.GetLength() <= 2 || extension.GetLength() != 3)
        return 0;
    return path.Right(3).CompareNoCase(extension) == 0 ? 1 : 0;
}

// For "C:\Jobs\Plan.DWG" and the folder "C:\Out" the result is "C:\Out\plan.dxf", or
// "C:\Out\plan-01.dxf" if that exists. The source name is put in lower case first, so the
// extension is found in any spelling. An empty folder keeps the source's own.
int MakeDxfName(const CString& source, const CString& folder, CString* dxf)
{
    CString base = ConverterLower(source);
    if (PathHasExtension(base, L"dxf")) {
        // Replace changes every occurrence, so a name with ".dxf" in it more than once is refused
        // rather than shortened in the wrong place.
        if (base.Replace(L".dxf", L"") != 1)
            return 0;
    } else if (CountOccurrences(base, L".dwg") == 1) {
        base.Replace(L".dwg", L"");
    } else if (CountOccurrences(base, L".dgn") == 1) {
        base.Replace(L".dgn", L"");
    } else {
        return 0;
    }
    CString candidate = base + L".dxf";
    if (!folder.IsEmpty()) {
        CString into = folder;
        if (into.Right(1) != L"\\")
            into += L"\\";
        // Without a backslash ReverseFind gives -1, and Mid(0) then takes the whole name.
        candidate = into + candidate.Mid(candidate.ReverseFind(L'\\') + 1);
        // Cuts the four characters of ".dxf" again, so that the number below goes between the new
        // path and the extension.
        base = candidate.Left(candidate.GetLength() - 4);
    }
    for (int n = 1; DrawingPathExists(candidate); ++n)
        candidate.Format(L"%s-%02d.dxf", base.GetString(), n);
    if (dxf)
        *dxf = candidate;
    return 1;
}

} // namespace vl::io

void CDwgConverter::GetErrorText(int code, CString* error)
{
    if (!error)
        return;
    switch (code) {
    case 0:
    case kConverterCancelled: error->Empty(); break;
    case kConverterNoFormat: *error = ConverterText(IDS_FORMAT_NOT_INSTALLED); break;
    case kConverterNotReadable: *error = ConverterText(IDS_NOT_READABLE); break;
    default: error->Format(ConverterText(IDS_CONVERTER_ERROR), code); break;
    }
}

// Returns 1 when the converter reported no error, and 0 with a text in error otherwise; the text
// is empty after a cancel. The block is declared before the process, so it outlasts the
// ConverterProcess object.
int CDwgConverter::Convert(const CString& input, const CString& output, CString* error)
{
    const CString extension = ConverterExtension(input).MakeUpper();
    SharedBlock block;
    if (!block.Created() || !block.Mapped()) {
        if (error) {
            error->Format(ConverterText(IDS_NO_BLOCK), extension.GetString());
            // The system's error number is added only when the block was created but could not be
            // sized or mapped.
            if (block.Created())
                error->AppendFormat(L"\r\n (%d)", block.MapError());
        }
        return 0;
    }
    CVLBaseApp* app = GetVLBaseApp();
    // The converter is expected in the program's own folder.
    CString folder = app ? app->GetExeDir() : CString();
    if (!folder.IsEmpty() && folder.Right(1) != L"\\")
        folder += L"\\";
    const CString program = folder + kConverterName;
    if (!vl::io::DrawingPathExists(program)) {
        if (error)
            error->Format(ConverterText(IDS_NO_CONVERTER), extension.GetString());
        return 0;
    }

    CProgressWnd progress(nullptr, ConverterText(IDS_PROGRESS_TITLE));
    // The bar has ten steps and moves one step for each change in the reported progress, so it
    // counts reports and does not show the percentage.
    progress.SetRange(0, 10, 1);
    int errorCode = 0;
    {
        ConverterProcess process;
        const std::vector<std::string> arguments = {
            "-InputFile=" + vl::path::ToHost(input.GetString()),
            "-OutputFile=" + vl::path::ToHost(output.GetString())};
        // A converter that cannot be started writes nothing: the callers'
        // check for the output file reports it.
        if (process.Start(vl::path::ToHost(program.GetString()), arguments, block.Name())) {
            int lastProgress = 0;
            for (bool last = false; !last;) {
                // The wait comes before the read. When the process has ended, the same pass still
                // picks up the last values it wrote; the other way round, a final error code could
                // be missed.
                last = process.WaitEnded(kConverterPassMs);
                const vl::io::ConverterBlock now = block.Read();
                errorCode = now.errorCode;
                if (now.progress != lastProgress) {
                    lastProgress = now.progress;
                    progress.StepIt();
                }
                // The window's Cancel is answered on every pass, so that a
                // converter that stops reporting can still be left.
                if (progress.PeekAndPump()) {
                    // Replaces any code read in this pass. The converter itself is left to end on
                    // its own, and the ConverterProcess destructor sees to its reaping.
                    errorCode = kConverterCancelled;
                    last = true;
                }
                // 100 counts as finished even if the process has not ended yet.
                if (lastProgress == 100)
                    last = true;
            }
        }
    }
    progress.DestroyWindow();
    if (errorCode != 0) {
        GetErrorText(errorCode, error);
        return 0;
    }
    return 1;
}

void CDwgConverter::ShowWaitNotice(const wchar_t* title, const wchar_t* message)
{
    CPrompt prompt(CString(title), nullptr, 4, 0);
    prompt.ShowOk(CString(message), CString(), nullptr, CKWDialog::IDI_OK, CKWDialog::IDI_OK_DISABLED);
}

int CDwgConverter::ConvertToDxf(const CString& drawing, CString* dxfPath, CString* error)
{
    const CString extension = ConverterLower(ConverterExtension(drawing));
    if (extension != L"dwg" && extension != L"dgn") {
        if (error)
            *error = ConverterText(IDS_NOT_A_DRAWING);
        return 0;
    }
    if (!FileExists(drawing)) {
        if (error)
            error->Format(ConverterText(IDS_SOURCE_MISSING), drawing.GetString());
        return 0;
    }
    CVLBaseApp* app = GetVLBaseApp();
    CString dxf;
    // The DXF goes to the project folder; without an application object the folder is empty and
    // the DXF goes beside the drawing.
    if (!MakeDxfName(drawing, app ? app->GetProjectFolder() : CString(), &dxf)) {
        if (error)
            *error = ConverterText(IDS_NO_FREE_NAME);
        return 0;
    }
    ShowWaitNotice(L"DXF Converter", L"Please wait while the file is converted to a DXF file and then imported.");
    if (!Convert(drawing, dxf, error))
        return 0;
    // A converter that did not start, or that ended without reporting an error or writing a file,
    // is caught here.
    if (!FileExists(dxf)) {
        if (error) {
            error->Format(ConverterText(IDS_NOTHING_WRITTEN), extension.GetString());
            *error += L"\r\n\r\n" + ConverterText(IDS_CONVERT_ELSEWHERE);
        }
        return 0;
    }
    // dxfPath is written on success alone, so after a failure it still holds the caller's value.
    if (dxfPath)
        *dxfPath = dxf;
    return 1;
}

int CDwgConverter::ConvertDxfToDwg(const CString& dxf, const CString& dwg, CString* error)
{
    if (ConverterLower(ConverterExtension(dxf)) != L"dxf")
        return 0;
    if (!FileExists(dxf)) {
        if (error)
            error->Format(ConverterText(IDS_SOURCE_MISSING), dxf.GetString());
        return 0;
    }
    CString target = dwg;
    // The extension is added and not exchanged: "plan.v2" becomes "plan.v2.dwg".
    if (ConverterLower(ConverterExtension(target)) != L"dwg")
        target += L".dwg";
    // An old target has to go first. Otherwise the check after Convert would take it for a newly
    // written file.
    if (FileExists(target))
        DeleteFile(target);
    ShowWaitNotice(L"DWG Converter", L"Please wait while the file is converted to a DWG file and then imported.");
    if (!Convert(dxf, target, error))
        return 0;
    if (!FileExists(target)) {
        if (error)
            error->Format(ConverterText(IDS_NOTHING_WRITTEN), ConverterLower(ConverterExtension(target)).GetString());
        return 0;
    }
    return 1;
}
