// Device paths. The program and its files use the handheld's paths
// ("\VL Projects\Job1\Job1.ini"); this module maps the device root "\" onto a
// host folder and turns device paths into host paths at the system-call
// boundary. Existing names are matched without regard to letter case, as the
// device's file system did, and no path may leave the root.
#pragma once

#include <string>
#include <string_view>

namespace vl::path {

// Host folder of the device root: VELTRANO_ROOT, else $XDG_DATA_HOME/veltrano,
// else ~/.local/share/veltrano. Created on first use.
const std::string& DeviceRoot();

// Replaces the device root for the rest of the process (tests, the launcher).
void SetDeviceRoot(const std::string& hostFolder);

struct Resolved {
    bool ok = false;
    std::string hostPath;   // absolute host path (UTF-8), when ok
    std::wstring error;     // clear reason, when not ok
};

// Resolves a device path ("\A\b.txt" or "A/b.txt", both relative to the root)
// to a host path. Existing components are found case-insensitively; missing
// ones are kept as written so that files can be created. ".." may climb only
// within the root; a path that would leave it, directly or through a link
// pointing outside, is refused. On failure SetLastError(ERROR_ACCESS_DENIED or
// ERROR_INVALID_NAME) is set as well.
Resolved Resolve(std::wstring_view devicePath);

// As Resolve, for operations that act on a link itself (deleting, renaming):
// a symbolic link in the last name is not followed, so a link that points
// outside the root can still be removed or moved. Everything before it must
// stay inside the root.
Resolved ResolveNoFollow(std::wstring_view devicePath);

// Convenience: host path or empty string (with GetLastError set) on refusal.
std::string ToHost(std::wstring_view devicePath);

// Device path of a host path inside the root ("\" + relative, backslashes);
// empty when the host path lies outside the root.
std::wstring FromHost(const std::string& hostPath);

// Lexical helpers on device paths (backslash separated).
std::wstring Normalize(std::wstring_view devicePath);   // "\a\.\b\..\c" -> "\a\c"; "/" -> "\"
std::wstring Parent(std::wstring_view devicePath);      // "\a\b.txt" -> "\a"
std::wstring FileName(std::wstring_view devicePath);    // "\a\b.txt" -> "b.txt"
std::wstring Join(std::wstring_view folder, std::wstring_view name);

// True for a bare file name: not empty, no separators, not "." or "..", no drive.
// Characters the device's file system refuses in names (<>:"|?* and control
// characters) make it false as well.
bool IsBareFileName(std::wstring_view name);

// Names compare without regard to letter case the way the device's file system
// did: ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic letters fold to
// lower case; everything else compares as it is.
wchar_t FoldCase(wchar_t c);
std::wstring FoldCase(std::wstring_view name);
bool EqualNoCase(std::wstring_view a, std::wstring_view b);

// Host file name (bytes from the file system) as wide text: UTF-8 when it is
// valid UTF-8, else Windows-1252 (names copied from the device).
std::wstring HostNameToWide(std::string_view hostName);

} // namespace vl::path
