// Win32-style file system operations and folder search on device paths.
// See WinFile.h.

#include "WinFile.h"

#include "DevicePath.h"
#include "Encoding.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <unordered_set>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vl::file {
namespace {

// Host path of a device path; with followLast false a link in the last name
// is taken as the link itself (for deleting and renaming).
bool ResolveHost(LPCTSTR path, std::string& host, bool followLast = true)
{
    // Null and an empty path are stopped here with the same error. After a refusal by the resolver
    // below no error is set in this function, so GetLastError is then whatever the resolver left.
    if (!path || !*path) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    vl::path::Resolved r = followLast ? vl::path::Resolve(path) : vl::path::ResolveNoFollow(path);
    if (!r.ok) return false;
    host = std::move(r.hostPath);
    return true;
}

// Decided by turning the host path back into a device path, so it does not depend on where the
// device root lies on the host.
bool IsRoot(const std::string& host) { return vl::path::FromHost(host) == L"\\"; }

// Cuts at the last slash: "/r/a/b" gives "/r/a". A name directly under the host's "/" gives an
// empty string, which ErrorFromErrno tests for before it looks at the parent.
std::string ParentOf(const std::string& host) { return host.substr(0, host.rfind('/')); }

// Takes the errno value as an argument because ErrorFromErrno may call stat, which can change
// errno itself. Passing the host path lets ENOENT tell a missing file from a missing folder.
void Fail(int err, const std::string& host = {}) { SetLastError(detail::ErrorFromErrno(err, host)); }

// The part of a file's status that GetInfo and the folder search share, with times already
// converted to FILETIME.
struct HostStat {
    mode_t mode = 0;
    std::uint64_t size = 0;
    FILETIME created, accessed, written;
};

// Status of a host path (relative to dirfd), following links unless told not
// to. The creation time is the birth time where the file system keeps one.
bool StatHost(int dirfd, const char* path, bool follow, HostStat& out)
{
    // statx instead of stat, because struct stat has no birth time.
    struct statx sx;
    const int flags = follow ? 0 : AT_SYMLINK_NOFOLLOW;
    if (statx(dirfd, path, flags, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0)
        return false;
    out.mode = sx.stx_mode;
    out.size = sx.stx_size;
    out.written = ToFileTime(sx.stx_mtime.tv_sec, static_cast<long>(sx.stx_mtime.tv_nsec));
    out.accessed = ToFileTime(sx.stx_atime.tv_sec, static_cast<long>(sx.stx_atime.tv_nsec));
    // The kernel sets this bit only when it filled in the birth time; without the check a file
    // system that keeps none would yield a meaningless date.
    out.created = (sx.stx_mask & STATX_BTIME)
                      ? ToFileTime(sx.stx_btime.tv_sec, static_cast<long>(sx.stx_btime.tv_nsec))
                      : out.written;
    return true;
}

// Works from the mode bits alone. A regular file with mode 0444 gives 0x20 | 0x1 = 0x21, with mode
// 0644 just 0x20.
DWORD AttributesOf(mode_t mode)
{
    DWORD a = 0;
    if (S_ISDIR(mode)) a = FILE_ATTRIBUTE_DIRECTORY;
    else if (S_ISREG(mode)) a = FILE_ATTRIBUTE_ARCHIVE;
    // Any one of the three write bits keeps the file writable here; whether this process may write
    // it is not asked.
    if ((mode & 0222) == 0) a |= FILE_ATTRIBUTE_READONLY;
    // NORMAL stands only when no other attribute was set, so a read-only socket gives READONLY
    // alone.
    return a ? a : FILE_ATTRIBUTE_NORMAL;
}

// '*' and '?' on folded text.
bool Glob(std::wstring_view p, std::wstring_view n)
{
    // starP remembers the last '*' met and starN the place in the name where its run currently
    // ends. Going back to the last star is enough, since a later star can absorb whatever an
    // earlier one would have taken.
    size_t pi = 0, ni = 0, starP = std::wstring_view::npos, starN = 0;
    while (ni < n.size()) {
        if (pi < p.size() && (p[pi] == L'?' || p[pi] == n[ni])) {
            ++pi;
            ++ni;
        } else if (pi < p.size() && p[pi] == L'*') {
            starP = pi++;
            starN = ni;
        } else if (starP != std::wstring_view::npos) {
            // Mismatch after a star: let the star take one more character and try the rest of the
            // pattern again. With "*ab" on "aab", the 'b' fails against the second 'a', the star
            // then takes the first 'a', and "ab" matches the remainder.
            pi = starP + 1;
            ni = ++starN;
        } else {
            return false;
        }
    }
    // The name is used up, so what remains of the pattern may only be stars, each matching
    // nothing.
    while (pi < p.size() && p[pi] == L'*')
        ++pi;
    return pi == p.size();
}

// Windows name matching: besides the plain wildcard match, a pattern ending
// in ".*" also matches names without that extension ("*.*" matches every
// name), and one ending in "." matches names that have no dot.
bool MatchName(std::wstring_view foldedPattern, std::wstring_view name)
{
    // Only the name is folded here; the caller must pass a pattern that is already folded, which
    // lets a search fold it once for the whole folder.
    const std::wstring n = vl::path::FoldCase(name);
    std::wstring_view p = foldedPattern;
    if (Glob(p, n)) return true;
    // Dropping the last two characters turns "*.*" into "*" and "a.*" into "a", so the second
    // attempt finds names that have no such extension.
    if (p.size() >= 2 && p.substr(p.size() - 2) == L".*")
        return Glob(p.substr(0, p.size() - 2), n);
    // "read*." is tried as "read*", but for names without a dot: it finds "readme" and not
    // "readme.txt".
    if (!p.empty() && p.back() == L'.' && n.find(L'.') == std::wstring::npos)
        return Glob(p.substr(0, p.size() - 1), n);
    return false;
}

// The name must be shorter than MAX_PATH, because it is copied with its closing 0 into a fixed
// array without a check. FindFirstFile skips longer names before it calls this.
void Fill(WIN32_FIND_DATA& d, const std::wstring& name, const HostStat& st)
{
    d = WIN32_FIND_DATA{};
    d.dwFileAttributes = AttributesOf(st.mode);
    d.ftCreationTime = st.created;
    d.ftLastAccessTime = st.accessed;
    d.ftLastWriteTime = st.written;
    const std::uint64_t size = S_ISDIR(st.mode) ? 0 : st.size;
    // The size is split into two 32-bit halves: 5 GiB (5368709120 bytes) gives high 1 and low
    // 1073741824.
    d.nFileSizeHigh = static_cast<DWORD>(size >> 32);
    d.nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
    std::copy(name.begin(), name.end(), d.cFileName);
    d.cFileName[name.size()] = 0;
}

// What a find handle points to: a snapshot of the matches taken by FindFirstFile, and the index of
// the entry to hand out next. Changes in the folder after that call do not show up in the search.
struct FindState {
    std::vector<WIN32_FIND_DATA> entries;
    size_t next = 0;
};

// Guards g_finds and the states in it. FindNextFile holds it while it copies an entry, so a
// FindClose on another thread cannot delete the state in the middle.
std::mutex g_findMutex;
// The open searches, which own their states until FindClose. A handle is looked up here by its
// pointer value before it is followed, so INVALID_HANDLE_VALUE or an unknown handle gives an error
// instead of a bad memory access.
std::unordered_set<FindState*> g_finds;

// Removes `name` in the folder dirfd: a file or link by unlinking it, a
// folder with everything under it. Never follows a link. Keeps going after a
// failure and reports the first error in err.
bool RemoveAt(int dirfd, const char* name, int& err)
{
    struct stat st;
    if (fstatat(dirfd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
        // err is written only while it is still 0, here and below, so the first failure survives
        // the later ones it causes, such as "not empty" on the folders above it.
        if (!err) err = errno;
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        if (unlinkat(dirfd, name, 0) == 0) return true;
        if (!err) err = errno;
        return false;
    }
    // O_NOFOLLOW repeats the link check at the moment of opening: if the folder was swapped for a
    // link since the status call, the open fails and the link's target is not entered.
    int fd = openat(dirfd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (!err) err = errno;
        return false;
    }
    DIR* d = fdopendir(fd);
    if (!d) {
        if (!err) err = errno;
        // fdopendir takes over the descriptor only when it succeeds, so after a failure it must be
        // closed here. errno is saved first because close may change it.
        close(fd);
        return false;
    }
    // The names are collected before anything is removed, since deleting entries while readdir is
    // running can affect what it returns.
    std::vector<std::string> names;
    while (dirent* e = readdir(d)) {
        std::string_view n(e->d_name);
        if (n != "." && n != "..") names.emplace_back(n);
    }
    // In the loop below the call stands before "&& ok", so the remaining entries are still removed
    // after one has failed. The folder stays open during the recursion, which costs one descriptor
    // per level of depth.
    bool ok = true;
    for (const std::string& n : names)
        ok = RemoveAt(::dirfd(d), n.c_str(), err) && ok;
    // Closes fd as well, which belongs to the stream by now.
    closedir(d);
    if (unlinkat(dirfd, name, AT_REMOVEDIR) != 0) {
        if (!err) err = errno;
        ok = false;
    }
    return ok;
}

// Copies the bytes, permissions and times of an open file into a new file at
// `to`, through a temporary file in the same folder. With noReplace an
// existing `to` is kept and EEXIST reported.
bool CopyOpenFile(int in, const struct stat& st, const std::string& to, bool noReplace, int& err)
{
    // The temporary lies in the target's folder because rename and link work only within one file
    // system. For "/r/a.txt" it is "/r/.a.txt.<suffix>.tmp".
    const std::string temp = ParentOf(to) + "/." + to.substr(to.rfind('/') + 1) + "." + detail::UniqueSuffix() + ".tmp";
    // O_EXCL makes the open fail if the temporary's name is taken. The mode given here is still
    // reduced by the process umask.
    int out = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 07777);
    if (out < 0) {
        err = errno;
        return false;
    }
    bool ok = true;
    char buf[64 * 1024];
    off_t at = 0;
    for (;;) {
        // Reads at an explicit offset, so the file position of the caller's descriptor neither
        // matters nor moves.
        ssize_t n = pread(in, buf, sizeof buf, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n < 0) ok = false;
            break;
        }
        at += n;
        // write may take fewer bytes than asked for, so the rest of the block is offered again
        // until it is all out.
        for (ssize_t done = 0; done < n;) {
            ssize_t w = write(out, buf + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w < 0) {
                ok = false;
                break;
            }
            done += w;
        }
        if (!ok) break;
    }
    // Must come directly after the loop: errno still belongs to the read or write that failed, and
    // the calls below would overwrite it.
    if (!ok) err = errno;
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    // fchmod restores permission bits the umask removed at creation. The times are set after the
    // last write, which would otherwise move the last-write time to now.
    if (ok && (fchmod(out, st.st_mode & 07777) != 0 || futimens(out, times) != 0)) {
        ok = false;
        err = errno;
    }
    // The descriptor is closed in any case, but its error counts only when nothing failed earlier.
    // Some file systems report a failed write only at close, so the file must not get its final
    // name before this.
    if (close(out) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok) {
        // link() refuses an existing name, so nothing is replaced by accident.
        if (noReplace ? link(temp.c_str(), to.c_str()) != 0 : rename(temp.c_str(), to.c_str()) != 0) {
            ok = false;
            err = errno;
        }
    }
    // After link the file has two names and the temporary one is dropped; after a failure this
    // removes the unfinished copy. A successful rename has already used up the temporary name.
    if (!ok || noReplace) unlink(temp.c_str());
    return ok;
}

} // namespace

DWORD detail::ErrorFromErrno(int err, const std::string& hostPath)
{
    switch (err) {
    case 0:
        return ERROR_SUCCESS;
    // Windows callers tell a missing file from a missing folder, while errno has one code for
    // both, so the parent is looked up. Without a host path the answer is "file not found".
    case ENOENT:
        if (!hostPath.empty()) {
            struct stat st;
            const std::string parent = ParentOf(hostPath);
            if (!parent.empty() && (stat(parent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)))
                return ERROR_PATH_NOT_FOUND;
        }
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    // Two callers need another code for EEXIST and translate it before they come here: CopyFile to
    // ERROR_FILE_EXISTS and RemoveDirectory to ERROR_DIR_NOT_EMPTY.
    case EEXIST:
        return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY:
        return ERROR_DIR_NOT_EMPTY;
    case ENAMETOOLONG:
        return ERROR_INVALID_NAME;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
    case EIO:
        return ERROR_WRITE_FAULT;
    default:
        return ERROR_ACCESS_DENIED;   // EACCES, EPERM, EROFS, EISDIR, ELOOP, EXDEV, ...
    }
}

FILETIME ToFileTime(std::int64_t unixSeconds, long nanoseconds)
{
    constexpr std::int64_t kEpochDelta = 11644473600;   // seconds from 1601 to 1970
    FILETIME ft;
    // Earlier than 1601 the sum below would be negative and wrap to a huge unsigned number, so
    // nothing is computed.
    if (unixSeconds < -kEpochDelta) return ft;
    // Seconds become 100-ns units and the nanoseconds are cut down to them: Unix time 0 gives
    // 116444736000000000, and 250 ns more add 2.
    const std::uint64_t v = static_cast<std::uint64_t>(unixSeconds + kEpochDelta) * 10000000u +
                            static_cast<std::uint64_t>(nanoseconds / 100);
    ft.dwLowDateTime = static_cast<DWORD>(v & 0xFFFFFFFFu);
    ft.dwHighDateTime = static_cast<DWORD>(v >> 32);
    return ft;
}

std::uint64_t FileTimeToU64(const FILETIME& ft)
{
    // The high half is widened before the shift; shifting a 32-bit value by 32 is undefined.
    return (static_cast<std::uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

bool GetInfo(const wchar_t* path, FileInfo& info)
{
    std::string host;
    if (!ResolveHost(path, host)) return false;
    HostStat st;
    if (!StatHost(AT_FDCWD, host.c_str(), true, st)) {
        Fail(errno, host);
        return false;
    }
    // Reached only after the status call succeeded, so on failure the caller's info keeps its old
    // contents.
    info = FileInfo{};
    info.isFolder = S_ISDIR(st.mode);
    info.size = info.isFolder ? 0 : st.size;
    info.lastWrite = st.written;
    info.attributes = AttributesOf(st.mode);
    return true;
}

bool GetSize(const wchar_t* path, std::uint64_t& size)
{
    FileInfo info;
    if (!GetInfo(path, info)) return false;
    if (info.isFolder) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    size = info.size;
    return true;
}

// Any failure counts as "does not exist", including a refused path; GetLastError tells them apart.
bool Exists(const wchar_t* path) { return GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES; }

bool IsFolder(const wchar_t* path)
{
    DWORD a = GetFileAttributes(path);
    // The first test is needed because INVALID_FILE_ATTRIBUTES has all bits set, the directory bit
    // among them.
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

std::size_t MaxNameBytes(const wchar_t* folder)
{
    constexpr std::size_t kCommonLimit = 255;
    std::string host;
    if (!ResolveHost(folder, host))
        return kCommonLimit;
    // The folder may not exist yet: its nearest existing parent is on the
    // same file system.
    const std::string& root = vl::path::DeviceRoot();
    struct stat st;
    // Goes up one name at a time until a folder exists, never above the device root. With root
    // "/r" and "/r/a/b" missing but "/r/a" present, the loop stops at "/r/a".
    while (host.size() > root.size() && (stat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))) {
        const std::size_t slash = host.rfind('/');
        if (slash == std::string::npos || slash < root.size())
            break;
        host.resize(slash);
    }
    errno = 0;
    const long limit = pathconf(host.c_str(), _PC_NAME_MAX);
    // pathconf gives -1 both on error and when there is no fixed limit; the common limit is used
    // for either.
    return limit > 0 ? static_cast<std::size_t>(limit) : kCommonLimit;
}

bool CreateDirectories(const wchar_t* path)
{
    std::string host;
    if (!ResolveHost(path, host)) return false;
    const std::string& root = vl::path::DeviceRoot();
    // Resolve keeps the root's spelling as the prefix of every host path.
    size_t pos = root.size();
    // Makes one level per turn. With root "/r" and host "/r/a/b" it creates "/r/a", then finds no
    // further slash, so substr takes the whole path and the loop ends after "/r/a/b".
    while (pos != std::string::npos) {
        pos = host.find('/', pos + 1);
        const std::string part = host.substr(0, pos);
        // An existing name is accepted at each level without asking what it is. If it is a file,
        // the next level fails with ENOTDIR, or the check after the loop catches it at the last
        // level.
        if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
            Fail(errno, part);
            return false;
        }
    }
    struct stat st;
    if (stat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return false;
    }
    return true;
}

bool DeleteTree(const wchar_t* path)
{
    std::string host;
    // The last name is not followed, so a link given as the path is itself removed and not the
    // tree it points to.
    if (!ResolveHost(path, host, false)) return false;
    if (IsRoot(host)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    const std::string parent = ParentOf(host);
    int pfd = open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (pfd < 0) {
        Fail(errno, host);
        return false;
    }
    int err = 0;
    // Passes just the last name, relative to the open parent: for "/r/a/b" the pointer skips the
    // four characters of "/r/a" and the slash and reads "b".
    bool ok = RemoveAt(pfd, host.c_str() + parent.size() + 1, err);
    close(pfd);
    if (!ok) Fail(err, host);
    return ok;
}

} // namespace vl::file

using vl::file::Fail;
using vl::file::ResolveHost;

DWORD GetFileAttributes(LPCTSTR path)
{
    std::string host;
    if (!ResolveHost(path, host)) return INVALID_FILE_ATTRIBUTES;
    struct stat st;
    if (stat(host.c_str(), &st) != 0) {
        Fail(errno, host);
        return INVALID_FILE_ATTRIBUTES;
    }
    return vl::file::AttributesOf(st.st_mode);
}

BOOL SetFileAttributes(LPCTSTR path, DWORD attributes)
{
    std::string host;
    if (!ResolveHost(path, host)) return FALSE;
    struct stat st;
    if (stat(host.c_str(), &st) != 0) {
        Fail(errno, host);
        return FALSE;
    }
    mode_t mode = st.st_mode & 07777;
    // READONLY takes the write bit from everyone, but clearing it gives it back to the owner
    // alone: 0664 becomes 0444 and then 0644.
    mode = (attributes & FILE_ATTRIBUTE_READONLY) ? (mode & ~0222u) : (mode | 0200u);
    if (chmod(host.c_str(), mode) != 0) {
        Fail(errno, host);
        return FALSE;
    }
    return TRUE;
}

BOOL CopyFile(LPCTSTR existingPath, LPCTSTR newPath, BOOL failIfExists)
{
    std::string from, to;
    if (!ResolveHost(existingPath, from) || !ResolveHost(newPath, to)) return FALSE;
    int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        Fail(errno, from);
        return FALSE;
    }
    struct stat st, dst;
    // Opening a folder for reading succeeds on the host, so it has to be refused here. The status
    // comes from the open descriptor and thus belongs to the very file that is copied.
    if (fstat(in, &st) != 0 || S_ISDIR(st.st_mode)) {
        close(in);
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // An early check that spares a useless copy. A target that appears after it is still kept when
    // failIfExists is set, because CopyOpenFile then links instead of renaming. Equal device and
    // inode numbers mean both paths name one file, which is refused.
    if (stat(to.c_str(), &dst) == 0) {
        DWORD refusal = ERROR_SUCCESS;
        if (failIfExists) refusal = ERROR_FILE_EXISTS;
        else if (S_ISDIR(dst.st_mode) || (dst.st_dev == st.st_dev && dst.st_ino == st.st_ino))
            refusal = ERROR_ACCESS_DENIED;
        if (refusal != ERROR_SUCCESS) {
            close(in);
            SetLastError(refusal);
            return FALSE;
        }
    }
    int err = 0;
    bool ok = vl::file::CopyOpenFile(in, st, to, failIfExists, err);
    close(in);
    if (!ok) {
        SetLastError(err == EEXIST ? ERROR_FILE_EXISTS : vl::file::detail::ErrorFromErrno(err, to));
        return FALSE;
    }
    return TRUE;
}

BOOL MoveFile(LPCTSTR existingPath, LPCTSTR newPath)
{
    std::string from, to;
    // Neither last name is followed, so a link is moved and not its target.
    if (!ResolveHost(existingPath, from, false) || !ResolveHost(newPath, to, false)) return FALSE;
    struct stat st;
    if (lstat(from.c_str(), &st) != 0) {
        Fail(errno, from);
        return FALSE;
    }
    if (vl::file::IsRoot(from)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // Equal host paths can come from names that differ in case, so the spelling is taken again
    // from the path the caller gave.
    if (to == from) {
        // The new name is the old one, perhaps in other letter case: rename
        // to the spelling asked for.
        std::wstring wanted = vl::path::FileName(vl::path::Normalize(newPath));
        to = vl::file::ParentOf(from) + "/" + vl::enc::ToUtf8(wanted);
        if (to == from) return TRUE;
        if (rename(from.c_str(), to.c_str()) != 0) {
            Fail(errno, to);
            return FALSE;
        }
        return TRUE;
    }
    // The kernel checks for the target and renames in one step, so a file created meanwhile is not
    // overwritten.
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return TRUE;
    int err = errno;
    // EINVAL can also mean that a folder was to be moved into itself; the plain rename below then
    // fails the same way and its error is reported.
    if (err == EINVAL || err == ENOSYS || err == ENOTSUP) {
        // File system without no-replace renames.
        struct stat existing;
        // lstat, so that a link whose target is missing also counts as an existing name.
        if (lstat(to.c_str(), &existing) == 0) {
            SetLastError(ERROR_ALREADY_EXISTS);
            return FALSE;
        }
        if (rename(from.c_str(), to.c_str()) == 0) return TRUE;
        err = errno;
    }
    // Regular files only: a folder or link across file systems keeps EXDEV, which is reported as
    // ERROR_ACCESS_DENIED.
    if (err == EXDEV && S_ISREG(st.st_mode)) {
        // Another file system under the root: copy, then delete the original.
        int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
        if (in >= 0) {
            // With noReplace set, a target that exists by now is kept, as in a plain move. The
            // original is unlinked only once the copy stands complete under its new name.
            bool ok = vl::file::CopyOpenFile(in, st, to, true, err);
            close(in);
            if (ok && unlink(from.c_str()) == 0) return TRUE;
            if (ok) err = errno;
        } else {
            err = errno;
        }
    }
    Fail(err, to);
    return FALSE;
}

BOOL DeleteFile(LPCTSTR path)
{
    std::string host;
    if (!ResolveHost(path, host, false)) return FALSE;
    struct stat st;
    if (lstat(host.c_str(), &st) != 0) {
        Fail(errno, host);
        return FALSE;
    }
    // Answered before unlink is tried, so that a folder gives the same error whatever errno the
    // host would choose.
    if (S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (unlink(host.c_str()) != 0) {
        Fail(errno, host);
        return FALSE;
    }
    return TRUE;
}

BOOL CreateDirectory(LPCTSTR path, void* /*securityAttributes*/)
{
    std::string host;
    if (!ResolveHost(path, host)) return FALSE;
    if (mkdir(host.c_str(), 0777) != 0) {
        // A missing parent is "path not found" whatever the parent's parent is.
        SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND : vl::file::detail::ErrorFromErrno(errno, host));
        return FALSE;
    }
    return TRUE;
}

BOOL RemoveDirectory(LPCTSTR path)
{
    std::string host;
    if (!ResolveHost(path, host)) return FALSE;
    if (vl::file::IsRoot(host)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    struct stat st;
    if (lstat(host.c_str(), &st) != 0) {
        Fail(errno, host);
        return FALSE;
    }
    if (!S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    if (rmdir(host.c_str()) != 0) {
        // A host may report a folder that is not empty as EEXIST or as ENOTEMPTY. The shared
        // mapping would turn the first into ERROR_ALREADY_EXISTS.
        SetLastError(errno == EEXIST ? ERROR_DIR_NOT_EMPTY : vl::file::detail::ErrorFromErrno(errno, host));
        return FALSE;
    }
    return TRUE;
}

HANDLE FindFirstFile(LPCTSTR pattern, WIN32_FIND_DATA* data)
{
    if (!pattern || !data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::wstring_view p(pattern);
    // Both slash kinds separate. "\Data\*.xml" splits into "\Data" and "*.xml"; a pattern without
    // a folder, or with just a leading separator, searches the device root.
    const size_t sep = p.find_last_of(L"\\/");
    const std::wstring_view folder = sep == std::wstring_view::npos ? std::wstring_view() : p.substr(0, sep);
    const std::wstring_view spec = sep == std::wstring_view::npos ? p : p.substr(sep + 1);
    // A pattern that ends in a separator names no entry to look for.
    if (spec.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    if (folder.find_first_of(L"*?") != std::wstring_view::npos) {
        SetLastError(ERROR_INVALID_NAME);
        return INVALID_HANDLE_VALUE;
    }
    vl::path::Resolved r = vl::path::Resolve(folder.empty() ? std::wstring_view(L"\\") : folder);
    if (!r.ok) return INVALID_HANDLE_VALUE;
    DIR* d = opendir(r.hostPath.c_str());
    if (!d) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    const std::wstring foldedPattern = vl::path::FoldCase(spec);
    struct Found {
        std::wstring folded;
        WIN32_FIND_DATA data;
    };
    std::vector<Found> found;
    while (dirent* e = readdir(d)) {
        std::string_view n(e->d_name);
        if (n == "." || n == "..") continue;
        std::wstring name = vl::path::HostNameToWide(n);
        // A name of MAX_PATH characters or more would not fit into cFileName with its closing 0,
        // so it is left out of the results. Matching comes before the status call, which spares
        // that call for other names.
        if (name.size() >= MAX_PATH || !vl::file::MatchName(foldedPattern, name)) continue;
        vl::file::HostStat st;
        // A link is described by its target; if that is missing, by the link itself. An entry for
        // which both fail, for example one deleted since it was read, is skipped.
        if (!vl::file::StatHost(::dirfd(d), e->d_name, true, st) && !vl::file::StatHost(::dirfd(d), e->d_name, false, st))
            continue;
        Found f{vl::path::FoldCase(name), {}};
        vl::file::Fill(f.data, name, st);
        found.push_back(std::move(f));
    }
    closedir(d);
    if (found.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // Names that differ only in case have equal folded forms, so the exact spelling decides and
    // the order does not depend on how the folder was read.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        if (a.folded != b.folded) return a.folded < b.folded;
        return std::wstring_view(a.data.cFileName) < std::wstring_view(b.data.cFileName);
    });
    auto* state = new vl::file::FindState;
    state->entries.reserve(found.size());
    for (Found& f : found)
        state->entries.push_back(f.data);
    *data = state->entries[0];
    // Entry 0 has just been given to the caller, so FindNextFile goes on with entry 1.
    state->next = 1;
    {
        // The state is filled in before it is registered and needs no lock until then, since no
        // other thread can know of it.
        std::lock_guard<std::mutex> lock(vl::file::g_findMutex);
        vl::file::g_finds.insert(state);
    }
    return static_cast<HANDLE>(state);
}

BOOL FindNextFile(HANDLE find, WIN32_FIND_DATA* data)
{
    std::lock_guard<std::mutex> lock(vl::file::g_findMutex);
    // The cast pointer serves only as a key for the lookup; it is followed once it has been found
    // in the set.
    auto it = vl::file::g_finds.find(static_cast<vl::file::FindState*>(find));
    if (it == vl::file::g_finds.end() || !data) {
        SetLastError(data ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    vl::file::FindState& s = **it;
    if (s.next >= s.entries.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    *data = s.entries[s.next++];
    return TRUE;
}

BOOL FindClose(HANDLE find)
{
    std::lock_guard<std::mutex> lock(vl::file::g_findMutex);
    auto it = vl::file::g_finds.find(static_cast<vl::file::FindState*>(find));
    if (it == vl::file::g_finds.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The set holds plain pointers, so erasing alone would not free the state. Once the pointer is
    // erased, a second FindClose on the same handle is answered with ERROR_INVALID_HANDLE.
    delete *it;
    vl::file::g_finds.erase(it);
    return TRUE;
}
