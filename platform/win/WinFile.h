// Files on device paths: the C runtime's wide file open with its text and
// Unicode modes, wide text I/O, Win32-style file system operations and folder
// search, and replace-by-rename writing. All paths are device paths (see
// DevicePath.h); a path that leaves the device root is refused with
// ERROR_ACCESS_DENIED (errno EACCES for the runtime functions).
//
// _wfopen / _tfopen(path, mode)
//   mode: "r" "w" "a" "r+" "w+" "a+", then any of "b" (binary) or "t" (text,
//   the default), "c" (commit: every write that reaches the file, and so every
//   fflush, is followed by fsync) or "n", "x" (with "w": fail if the file
//   exists), the ignored hints "N" "S" "R" "T"; then optionally
//   ",ccs=UTF-8", ",ccs=UTF-16LE" or ",ccs=UNICODE" (spaces allowed around
//   "," and "=", names in any case).
//
//   Text mode: "\n" is written as CR LF; CR LF is read as "\n" (a lone CR is
//   kept). Binary mode passes bytes untouched, and a ccs suffix then only
//   chooses the encoding of the wide functions below: no byte-order mark is
//   written or skipped and nothing is translated.
//
//   Text mode with ccs: the file holds Unicode text.
//   - A file opened for writing that is empty after the open ("w", "w+", and
//     "a", "a+", "r+" on a new or empty file) gets a byte-order mark at once:
//     EF BB BF for UTF-8, FF FE for UTF-16LE and UNICODE.
//   - A file that has content takes its encoding from its byte-order mark,
//     which wins over the suffix. Without a mark: ccs=UTF-8 reads UTF-8,
//     ccs=UTF-16LE reads UTF-16LE, ccs=UNICODE reads the 8-bit code page
//     (Windows-1252) and the stream then behaves as a plain text stream.
//     Appending writes in that encoding and never writes a second mark.
//   - The program sees such a stream as UTF-8 text with "\n" line ends: the
//     wide functions encode to UTF-8 on top of it, and narrow fread/fwrite/
//     fgets/fputs read and write UTF-8 (converted to UTF-16LE on disk where
//     the file is UTF-16LE). A byte-order mark is never seen by the program.
//
//   Text mode without ccs: the wide functions write and read Windows-1252,
//   as the device's runtime did with its 8-bit code page; narrow functions
//   write bytes as they are (only "\n" translated).
//
//   fseek/ftell: positions count bytes of the stream as the program sees it.
//   For binary streams this is the file offset. For text streams (whose file
//   bytes differ: CR LF, UTF-16LE, a byte-order mark) a position is the
//   number of bytes read from the start of the text, so ftell, fseek to any
//   position (SEEK_SET, SEEK_CUR, SEEK_END) and reading again are exact; the
//   cost of a seek on such a stream is a re-read from a remembered point
//   (kept every 64 KiB of text read) and SEEK_END reads to the end once. A
//   position inside a UTF-8 sequence of a UTF-16LE file reads the rest of that
//   character; writing there continues after the character. Writing into the
//   middle of a text file overwrites file bytes, not characters, as on the
//   device.
//
//   The returned FILE* is an ordinary C stream: fread, fwrite, fgets, fputs,
//   fprintf, fflush, fseek, ftell, rewind, feof, ferror and fclose work on it.
//   Do not use the C library's own wide functions (fgetws, fputws, fwprintf)
//   on it; use the ones below.
//
// Wide text I/O (_fputts, _fgetts, _fgettc, _fputtc, _ftprintf,
// vl::file::ReadLine) encodes as described above; on a stream not opened by
// _wfopen it uses UTF-8. A malformed sequence reads as U+FFFD.
#pragma once

#include "WinFormat.h"
#include "WinSystem.h"   // FILE_ATTRIBUTE_READONLY, _HIDDEN and _NORMAL (CreateFile flags)
#include "WinTypes.h"

#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <string>
#include <string_view>
#include <vector>

// ---------------------------------------------------------------------------
// C runtime: opening and wide text I/O.

FILE* _wfopen(const wchar_t* path, const wchar_t* mode);
inline FILE* _tfopen(const wchar_t* path, const wchar_t* mode) { return _wfopen(path, mode); }

// Writes the text (no line end added); 0 on success, WEOF on error.
int _fputts(const wchar_t* s, FILE* f);
// Reads at most n-1 characters, up to and including "\n", and ends them with
// 0. Null at end of file with nothing read, or on error.
wchar_t* _fgetts(wchar_t* buf, int n, FILE* f);
// One character; WEOF at end of file or on error.
wint_t _fgettc(FILE* f);
// Writes one character; gives it back, or WEOF on error.
wint_t _fputtc(wchar_t c, FILE* f);

namespace vl::file::detail {
// Writes wide text in the stream's encoding; false on error.
bool PutWide(FILE* f, std::wstring_view text);
} // namespace vl::file::detail

// Formats with vl::fmt::Format and writes the text; gives the number of
// characters written, or -1 on error.
template <class... A>
int _ftprintf(FILE* f, const wchar_t* format, const A&... args)
{
    const std::wstring text = vl::fmt::Format(format, args...);
    return vl::file::detail::PutWide(f, text) ? static_cast<int>(text.size()) : -1;
}

// ---------------------------------------------------------------------------
// Win32-style file system operations. Failures give FALSE (or
// INVALID_FILE_ATTRIBUTES / INVALID_HANDLE_VALUE) and set GetLastError.

// FILE_ATTRIBUTE_READONLY (0x1), FILE_ATTRIBUTE_HIDDEN (0x2) and
// FILE_ATTRIBUTE_NORMAL (0x80) come from WinSystem.h. These are plain DWORD
// constants so that they combine with those without enum-mixing warnings.
inline constexpr DWORD FILE_ATTRIBUTE_SYSTEM = 0x4;
inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
inline constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20;
inline constexpr DWORD FILE_ATTRIBUTE_TEMPORARY = 0x100;
inline constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

// Folders: FILE_ATTRIBUTE_DIRECTORY. Files: FILE_ATTRIBUTE_ARCHIVE, or
// FILE_ATTRIBUTE_NORMAL for anything that is neither file nor folder (a
// device, a socket). FILE_ATTRIBUTE_READONLY is added when nobody may write
// it (no write permission bit). INVALID_FILE_ATTRIBUTES when missing.
DWORD GetFileAttributes(LPCTSTR path);
// Only FILE_ATTRIBUTE_READONLY has an effect: it clears (or, when absent,
// gives back to the owner) the write permission.
BOOL SetFileAttributes(LPCTSTR path, DWORD attributes);

// Copies a file with its permissions and last-write time. With failIfExists
// an existing target gives ERROR_FILE_EXISTS; otherwise it is replaced.
BOOL CopyFile(LPCTSTR existingPath, LPCTSTR newPath, BOOL failIfExists);
// Moves or renames a file or folder, also to another folder. An existing
// target gives ERROR_ALREADY_EXISTS (renaming a name to another case of
// itself is allowed). A link is moved as a link.
BOOL MoveFile(LPCTSTR existingPath, LPCTSTR newPath);
// Deletes a file. A link is deleted as a link, also one that points outside
// the device root. A folder gives ERROR_ACCESS_DENIED.
BOOL DeleteFile(LPCTSTR path);
// ERROR_ALREADY_EXISTS when the name exists, ERROR_PATH_NOT_FOUND when the
// parent folder does not. The security attributes are ignored.
BOOL CreateDirectory(LPCTSTR path, void* securityAttributes);
// Removes an empty folder; ERROR_DIR_NOT_EMPTY otherwise, ERROR_PATH_NOT_FOUND
// for a name that is not a folder, ERROR_ACCESS_DENIED for the device root.
BOOL RemoveDirectory(LPCTSTR path);

struct WIN32_FIND_DATA {
    DWORD dwFileAttributes = 0;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh = 0;
    DWORD nFileSizeLow = 0;
    WCHAR cFileName[MAX_PATH] = {};
};
using WIN32_FIND_DATAW = WIN32_FIND_DATA;
using LPWIN32_FIND_DATA = WIN32_FIND_DATA*;

// Searches a folder. The last name of the pattern may hold the wildcards '*'
// (any run of characters) and '?' (one character), matched without regard to
// case; "*.*" matches every name, also one without a dot, and a pattern
// ending in ".*" matches the name without that extension too ("a.*" finds
// "a"). The folder part is resolved like any device path and may not hold
// wildcards (ERROR_INVALID_NAME). "." and ".." are never reported; entries
// come sorted by name without regard to case. ERROR_FILE_NOT_FOUND when
// nothing matches, ERROR_PATH_NOT_FOUND when the folder is missing; after the
// last entry FindNextFile gives ERROR_NO_MORE_FILES. The creation time is the
// file system's birth time where it has one, else the last-write time.
HANDLE FindFirstFile(LPCTSTR pattern, WIN32_FIND_DATA* data);
BOOL FindNextFile(HANDLE find, WIN32_FIND_DATA* data);
BOOL FindClose(HANDLE find);

// ---------------------------------------------------------------------------
// Helpers of our own.

namespace vl::file {

// Byte-order mark of a file: 1 none (or unreadable), 2 UTF-8, 3 UTF-16LE.
int CheckBOM(const wchar_t* path);

// Whole file as text: a UTF-8 or UTF-16LE byte-order mark decides the
// encoding; without one the bytes are UTF-8 when valid, else Windows-1252.
// CR LF becomes "\n", as when the file is read in text mode.
bool ReadAllText(const wchar_t* path, std::wstring& out);
bool ReadAllBytes(const wchar_t* path, std::string& out);

// Reads one line of any length from a stream opened in any mode, without its
// "\n" (a CR before it is kept when the stream does not translate line ends).
// False at end of file when nothing was read, and on error.
bool ReadLine(FILE* f, std::wstring& line);
// The same for a line of at most maxChars characters: a longer one is not
// read to its end; tooLong is set and the result is false.
bool ReadLine(FILE* f, std::wstring& line, std::size_t maxChars, bool& tooLong);

// Flushes the stream and forces its data to disk. False on error.
bool Sync(FILE* f);

// 100-ns intervals since 1601-01-01 UTC from a Unix time.
FILETIME ToFileTime(std::int64_t unixSeconds, long nanoseconds);
std::uint64_t FileTimeToU64(const FILETIME& ft);

struct FileInfo {
    std::uint64_t size = 0;      // bytes on disk; 0 for folders
    FILETIME lastWrite;          // UTC
    bool isFolder = false;
    DWORD attributes = 0;        // as GetFileAttributes gives them
};
bool GetInfo(const wchar_t* path, FileInfo& info);
// Size in bytes of a file; false (and GetLastError) when missing or a folder.
bool GetSize(const wchar_t* path, std::uint64_t& size);
bool Exists(const wchar_t* path);
bool IsFolder(const wchar_t* path);

// Cuts a file to its first `size` bytes and forces the change to disk (a
// larger size is refused: the file is never extended). False with
// GetLastError set on failure.
bool TruncateFile(const wchar_t* path, std::uint64_t size);

// Creates a folder and any missing parents; true when it exists afterwards.
bool CreateDirectories(const wchar_t* path);
// The longest file name, in bytes (UTF-8 on the host), that the file system
// holding the folder (or, while it is missing, its nearest parent) takes.
std::size_t MaxNameBytes(const wchar_t* folder);

// Deletes a file, or a folder and everything under it. Symbolic links are
// never followed: a link is removed as a link and its target stays (the path
// itself may name a link that points outside the root). The
// device root itself is refused (ERROR_ACCESS_DENIED). Removes as much as it
// can; false when anything remained.
bool DeleteTree(const wchar_t* path);

// Writes a file so that it is either replaced whole or left as it was: the
// text goes into a temporary file in the same folder, and Commit flushes it,
// forces it to disk, renames it over the target and forces the folder to
// disk. A failure anywhere keeps the old file. A new file gets the target's
// permissions when it replaces one. When the text is what the target
// already holds, Commit leaves the target as it is (nothing synced).
class AtomicFile {
public:
    AtomicFile() = default;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    ~AtomicFile();

    // mode: "w" or "wb" (with "+" and "c" allowed), optionally with ",ccs=...".
    // Null on failure (GetLastError set).
    FILE* Open(const wchar_t* devicePath, const wchar_t* mode);
    bool Commit();
    // The same for a file that must not replace one: false with
    // ERROR_FILE_EXISTS when the target exists by then (it stays as it is).
    bool CommitNew();
    void Abort();
    FILE* Stream() const { return m_file; }

private:
    bool Finish(bool replace);

    FILE* m_file = nullptr;
    std::string m_target;   // host paths
    std::string m_temp;
};

// Replaces several files of one folder as one set (a shapefile's .shp, .shx
// and .dbf), so that a kill or a full disk leaves either the old set or the
// new one whole, never a mix. Add names the temporary that stands for each
// target, by AtomicFile's pattern and with one random part for the whole
// set; the caller writes and closes them. Commit forces them to disk, then
// writes a marker beside them ("." + first name + "." + the random part +
// ".set", listing the members) and forces it to disk, then renames each
// temporary over its target and removes the marker. Until the marker is
// whole nothing was renamed, so a sweep (RemoveStaleTemporaries and the
// like) removes the temporaries and the old set stays; once it is whole the
// set is decided, and a sweep of the folder first renames the members a kill
// left and then removes the marker. Abort (and the destructor without a
// Commit) removes the temporaries.
class AtomicFileSet {
public:
    AtomicFileSet() = default;
    AtomicFileSet(const AtomicFileSet&) = delete;
    AtomicFileSet& operator=(const AtomicFileSet&) = delete;
    ~AtomicFileSet();

    // The host path of the temporary for the target, which must be in the
    // same folder as the members before it; empty on failure.
    std::string Add(const wchar_t* devicePath);
    // False (GetLastError set) when a temporary is missing or could not be
    // forced to disk or the marker not written: the old set is kept. Also
    // false when a rename failed once the marker was written: the marker
    // stays, and the folder's next sweep puts the new set in place.
    bool Commit();
    void Abort();

private:
    struct Member {
        std::string name;   // the target's name in m_folder
        std::string temp;   // host path
    };
    std::vector<Member> m_members;
    std::string m_folder;
    std::string m_suffix;
};

// The bytes written as by AtomicFile, opened "wb"; when the file already
// holds exactly these bytes nothing is done (no temporary file is made).
bool WriteFileAtomically(const wchar_t* devicePath, std::string_view bytes);

// Whether the device path names a regular file holding exactly these bytes,
// read from the disk now (files of up to 4 MiB are compared; a larger one is
// never the same). Saves ask this before they make a temporary file.
bool HoldsBytes(const wchar_t* devicePath, std::string_view bytes);

// Removes the temporary files that earlier saves of this file left behind
// (a save that failed or was killed): ".<name>.<16 hex digits>.tmp" in the
// file's folder, AtomicFile's own pattern, and nothing else. Returns how many
// were removed. AtomicFile calls it when a save fails; start-up calls it for
// the settings files. Every sweep first finishes the folder's set
// replacements that were stopped once decided (see AtomicFileSet).
int RemoveStaleTemporaries(const wchar_t* devicePath);
// The same for every file of a folder whose name ends with `ending` (".xml"),
// compared without regard to case: for files whose names the program does
// not keep, such as exports.
int RemoveStaleTemporariesOfType(const wchar_t* folder, const wchar_t* ending);

// Keeps a copy of a damaged file beside it before what could be read of it is
// written back: "<stem>.damaged-<YYYYMMDD-HHMMSS><ext>" ("Settings.xml" ->
// "Settings.damaged-20250301-141502.xml"), readable by its owner only (the
// file may hold passwords). Returns the copy's device path, or empty with
// *error set to the system's reason.
std::wstring KeepDamagedCopy(const wchar_t* devicePath, std::wstring* error = nullptr);

// How many bytes longer than its target's name the temporary file of an
// atomic write is named ("." + name + "." + 16 hex digits + ".tmp").
constexpr std::size_t kAtomicTempNameExtra = 22;

namespace detail {
// Win32 error for an errno from an operation on hostPath (ENOENT becomes
// ERROR_PATH_NOT_FOUND when the parent folder is missing too).
DWORD ErrorFromErrno(int err, const std::string& hostPath = {});
// File descriptor under a stream opened by _wfopen, or -1.
int DescriptorOf(FILE* f);
// How many times streams have been synced to the disk (a committed stream's
// writes and closes, and Sync), for the tests.
unsigned long StreamSyncCount();
// Random text for names of temporary files.
std::string UniqueSuffix();
} // namespace detail

} // namespace vl::file
