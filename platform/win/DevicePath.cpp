// Device paths onto host paths. See DevicePath.h.
//
// A device path is resolved in three steps:
//  1. Lexical: separators ("\" or "/") split it into names; "." is dropped and
//     ".." removes the previous name. Climbing above the root, a drive prefix
//     or a ':' in a name is refused before the file system is touched.
//  2. Names: each name is looked up in its host folder; the exact spelling
//     wins, else the first name that matches without regard to case (in byte
//     order, so that the choice is stable). From the first missing name on,
//     names are kept as written so that files and folders can be created.
//  3. Containment: the host path is canonicalised (symbolic links followed,
//     including dangling ones and links inside links, a missing tail kept
//     lexically) and must lie inside the canonical root.

#include "DevicePath.h"

#include "Encoding.h"
#include "WinTypes.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vl::path {
namespace {

struct RootInfo {
    std::string host;        // as configured (absolute, no trailing '/')
    std::once_flag prepared;
    std::string real;        // canonical form, known after Prepare
};

// Roots are kept until the process ends: another thread may still hold the
// reference that DeviceRoot() returned when SetDeviceRoot replaces the root.
std::atomic<RootInfo*> g_root{nullptr};
std::mutex g_rootInit;
std::vector<std::unique_ptr<RootInfo>> g_allRoots;   // under g_rootInit

RootInfo* NewRoot(std::string host)
{
    auto r = std::make_unique<RootInfo>();
    r->host = std::move(host);
    g_allRoots.push_back(std::move(r));
    return g_allRoots.back().get();
}

std::string TrimTrailingSlashes(std::string p)
{
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    return p;
}

std::string MakeAbsolute(const std::string& p)
{
    if (p.empty())
        return p;
    std::error_code ec;
    auto abs = std::filesystem::absolute(p, ec);
    return TrimTrailingSlashes(ec ? p : abs.lexically_normal().string());
}

std::string DefaultRoot()
{
    const char* env = getenv("VELTRANO_ROOT");
    if (env && *env)
        return MakeAbsolute(env);
    const char* xdg = getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/')
        return MakeAbsolute(std::string(xdg) + "/veltrano");
    std::string home;
    if (const char* h = getenv("HOME"); h && *h) {
        home = h;
    } else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) {
        home = pw->pw_dir;
    } else {
        home = "/tmp";
    }
    return MakeAbsolute(home + "/.local/share/veltrano");
}

RootInfo* CurrentRoot()
{
    RootInfo* r = g_root.load(std::memory_order_acquire);
    if (r)
        return r;
    std::lock_guard<std::mutex> lock(g_rootInit);
    r = g_root.load(std::memory_order_acquire);
    if (!r) {
        r = NewRoot(DefaultRoot());
        g_root.store(r, std::memory_order_release);
    }
    return r;
}

// Creates the root folder on first use and learns its canonical form.
RootInfo* PreparedRoot()
{
    RootInfo* r = CurrentRoot();
    std::call_once(r->prepared, [r] {
        std::error_code ec;
        std::filesystem::create_directories(r->host, ec);
        char buf[PATH_MAX];
        r->real = realpath(r->host.c_str(), buf) ? std::string(buf) : r->host;
    });
    return r;
}

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool HasDrivePrefix(std::wstring_view p)
{
    return p.size() >= 2 && p[1] == L':' &&
           ((p[0] >= L'A' && p[0] <= L'Z') || (p[0] >= L'a' && p[0] <= L'z'));
}

std::vector<std::wstring_view> SplitNames(std::wstring_view p)
{
    std::vector<std::wstring_view> out;
    size_t i = 0;
    while (i < p.size()) {
        while (i < p.size() && IsSeparator(p[i]))
            ++i;
        size_t j = i;
        while (j < p.size() && !IsSeparator(p[j]))
            ++j;
        if (j > i)
            out.push_back(p.substr(i, j - i));
        i = j;
    }
    return out;
}

// Finds an entry of hostFolder whose name equals `name` without regard to case.
// Among several, the first in byte order wins.
std::optional<std::string> FindNoCase(const std::string& hostFolder, std::wstring_view name)
{
    DIR* d = opendir(hostFolder.c_str());
    if (!d)
        return std::nullopt;
    const std::wstring want = FoldCase(name);
    std::optional<std::string> best;
    while (dirent* e = readdir(d)) {
        std::string_view n(e->d_name);
        if (n == "." || n == "..")
            continue;
        if (FoldCase(HostNameToWide(n)) != want)
            continue;
        if (!best || n < *best)
            best = std::string(n);
    }
    closedir(d);
    return best;
}

std::vector<std::string> SplitHost(std::string_view p)
{
    std::vector<std::string> out;
    size_t i = 0;
    while (i < p.size()) {
        while (i < p.size() && p[i] == '/')
            ++i;
        size_t j = i;
        while (j < p.size() && p[j] != '/')
            ++j;
        if (j > i)
            out.emplace_back(p.substr(i, j - i));
        i = j;
    }
    return out;
}

// Canonical form of an absolute host path whose tail may not exist: every
// existing symbolic link on the way is replaced by its target (dangling links
// too, so that a file created through one is caught), "." and ".." are applied
// to the resolved folders. `start` is a canonical folder that `rest` is
// relative to. Gives nothing for a link loop.
std::optional<std::string> Canonicalize(std::string start, std::string_view rest)
{
    std::vector<std::string> todo = SplitHost(rest);
    std::reverse(todo.begin(), todo.end());
    std::string cur = std::move(start);
    bool missing = false;
    int hops = 0;
    auto parentOf = [](std::string& p) {
        size_t s = p.rfind('/');
        p.resize(s == 0 || s == std::string::npos ? 1 : s);
    };
    while (!todo.empty()) {
        std::string c = std::move(todo.back());
        todo.pop_back();
        if (c == ".")
            continue;
        if (c == "..") {
            parentOf(cur);
            continue;
        }
        std::string next = cur == "/" ? "/" + c : cur + "/" + c;
        if (missing) {
            cur = std::move(next);
            continue;
        }
        struct stat st;
        if (lstat(next.c_str(), &st) != 0) {
            missing = true;
            cur = std::move(next);
            continue;
        }
        if (S_ISLNK(st.st_mode)) {
            if (++hops > 40)
                return std::nullopt;
            std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1, '\0');
            ssize_t n = readlink(next.c_str(), target.data(), target.size());
            if (n < 0)
                return std::nullopt;
            target.resize(static_cast<size_t>(n));
            std::vector<std::string> parts = SplitHost(target);
            for (auto it = parts.rbegin(); it != parts.rend(); ++it)
                todo.push_back(*it);
            if (!target.empty() && target[0] == '/')
                cur = "/";
            continue;
        }
        cur = std::move(next);
    }
    return cur;
}

bool InsideRoot(const RootInfo& r, const std::string& hostPath)
{
    // hostPath always starts with r.host; walk from the canonical root.
    std::string_view rest(hostPath);
    rest.remove_prefix(std::min(rest.size(), r.host.size()));
    auto canon = Canonicalize(r.real, rest);
    if (!canon)
        return false;
    if (r.real == "/")
        return true;
    return *canon == r.real || (canon->size() > r.real.size() && canon->compare(0, r.real.size(), r.real) == 0 &&
                                (*canon)[r.real.size()] == '/');
}

Resolved Refuse(DWORD code, std::wstring message)
{
    SetLastError(code);
    Resolved r;
    r.error = std::move(message);
    return r;
}

} // namespace

const std::string& DeviceRoot() { return PreparedRoot()->host; }

void SetDeviceRoot(const std::string& hostFolder)
{
    std::string host = MakeAbsolute(hostFolder);
    std::lock_guard<std::mutex> lock(g_rootInit);
    RootInfo* current = g_root.load(std::memory_order_acquire);
    if (current && current->host == host)
        return;
    g_root.store(NewRoot(std::move(host)), std::memory_order_release);
}

namespace {

Resolved ResolveImpl(std::wstring_view devicePath, bool followLast)
{
    const std::wstring shown(devicePath);
    if (devicePath.find(L'\0') != std::wstring_view::npos)
        return Refuse(ERROR_INVALID_NAME, L"The path \"" + shown + L"\" contains a zero character.");
    if (HasDrivePrefix(devicePath))
        return Refuse(ERROR_INVALID_NAME,
                      L"The path \"" + shown + L"\" has a drive letter; device paths start at \"\\\".");

    std::vector<std::wstring_view> names;
    for (std::wstring_view n : SplitNames(devicePath)) {
        if (n == L".")
            continue;
        if (n == L"..") {
            if (names.empty())
                return Refuse(ERROR_ACCESS_DENIED, L"The path \"" + shown + L"\" leads outside the device root.");
            names.pop_back();
            continue;
        }
        if (n.find(L':') != std::wstring_view::npos)
            return Refuse(ERROR_INVALID_NAME, L"The path \"" + shown + L"\" has a ':' in a name.");
        names.push_back(n);
    }

    RootInfo* root = PreparedRoot();
    std::string host = root->host;
    // Most paths are spelt as they are on disk: when the whole path exists
    // as written, every name in it matches exactly, which is what the walk
    // below would find one name at a time.
    std::string whole = host;
    for (std::wstring_view n : names) {
        whole += '/';
        whole += vl::enc::ToUtf8(n);
    }
    struct stat wholeStat;
    if (!names.empty() && lstat(whole.c_str(), &wholeStat) == 0) {
        host = std::move(whole);
    } else {
        bool exists = true;
        for (std::wstring_view n : names) {
            std::string exact = host + "/" + vl::enc::ToUtf8(n);
            if (exists) {
                struct stat st;
                if (lstat(exact.c_str(), &st) == 0) {
                    host = std::move(exact);
                    continue;
                }
                if (auto match = FindNoCase(host, n)) {
                    host += "/" + *match;
                    continue;
                }
                exists = false;
            }
            host = std::move(exact);
        }
    }

    const std::string checked = followLast || names.empty() ? host : host.substr(0, host.rfind('/'));
    if (!InsideRoot(*root, checked))
        return Refuse(ERROR_ACCESS_DENIED,
                      L"The path \"" + shown + L"\" leads outside the device root through a link.");
    Resolved ok;
    ok.ok = true;
    ok.hostPath = std::move(host);
    return ok;
}

} // namespace

Resolved Resolve(std::wstring_view devicePath) { return ResolveImpl(devicePath, true); }

Resolved ResolveNoFollow(std::wstring_view devicePath) { return ResolveImpl(devicePath, false); }

std::string ToHost(std::wstring_view devicePath)
{
    Resolved r = Resolve(devicePath);
    return r.ok ? r.hostPath : std::string();
}

std::wstring FromHost(const std::string& hostPath)
{
    RootInfo* root = PreparedRoot();
    for (const std::string* prefix : {&root->host, &root->real}) {
        const std::string& p = *prefix;
        if (hostPath == p)
            return L"\\";
        if (hostPath.size() > p.size() && hostPath.compare(0, p.size(), p) == 0 && hostPath[p.size()] == '/') {
            std::wstring out;
            for (const std::string& n : SplitHost(std::string_view(hostPath).substr(p.size()))) {
                if (n == ".")
                    continue;
                out += L'\\';
                out += HostNameToWide(n);
            }
            return out.empty() ? L"\\" : out;
        }
    }
    return {};
}

std::wstring Normalize(std::wstring_view devicePath)
{
    const bool absolute = !devicePath.empty() && IsSeparator(devicePath[0]);
    std::vector<std::wstring_view> names;
    size_t leadingUps = 0;
    for (std::wstring_view n : SplitNames(devicePath)) {
        if (n == L".")
            continue;
        if (n == L"..") {
            if (names.size() > leadingUps)
                names.pop_back();
            else {
                names.push_back(n);
                ++leadingUps;
            }
            continue;
        }
        names.push_back(n);
    }
    std::wstring out;
    for (size_t i = 0; i < names.size(); ++i) {
        if (absolute || i > 0)
            out += L'\\';
        out += names[i];
    }
    if (out.empty() && absolute)
        out = L"\\";
    return out;
}

std::wstring Parent(std::wstring_view devicePath)
{
    size_t s = devicePath.find_last_of(L"\\/");
    if (s == std::wstring_view::npos)
        return {};
    if (s == 0)
        return L"\\";
    return std::wstring(devicePath.substr(0, s));
}

std::wstring FileName(std::wstring_view devicePath)
{
    size_t s = devicePath.find_last_of(L"\\/");
    return std::wstring(s == std::wstring_view::npos ? devicePath : devicePath.substr(s + 1));
}

std::wstring Join(std::wstring_view folder, std::wstring_view name)
{
    while (!name.empty() && IsSeparator(name.front()))
        name.remove_prefix(1);
    if (folder.empty())
        return std::wstring(name);
    std::wstring out(folder);
    if (!IsSeparator(out.back()))
        out += L'\\';
    out += name;
    return out;
}

bool IsBareFileName(std::wstring_view name)
{
    if (name.empty() || name == L"." || name == L"..")
        return false;
    for (wchar_t c : name) {
        if (c < 0x20 || IsSeparator(c) || std::wcschr(L"<>:\"|?*", c))
            return false;
    }
    return true;
}

wchar_t FoldCase(wchar_t c)
{
    if (c < 0x80)
        return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c + 32) : c;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return static_cast<wchar_t>(c + 32);                     // Latin-1
    if (c >= 0x100 && c <= 0x17F) {                               // Latin Extended-A
        if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F)
            return c;
        if (c == 0x178)
            return 0xFF;
        const bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (oddUpper)
            return (c % 2 == 1) ? static_cast<wchar_t>(c + 1) : c;
        return (c % 2 == 0) ? static_cast<wchar_t>(c + 1) : c;
    }
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2)
        return static_cast<wchar_t>(c + 32);                     // Greek
    if (c >= 0x410 && c <= 0x42F)
        return static_cast<wchar_t>(c + 32);                     // Cyrillic
    if (c >= 0x400 && c <= 0x40F)
        return static_cast<wchar_t>(c + 80);
    return c;
}

std::wstring FoldCase(std::wstring_view name)
{
    std::wstring out(name);
    for (wchar_t& c : out)
        c = FoldCase(c);
    return out;
}

bool EqualNoCase(std::wstring_view a, std::wstring_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldCase(a[i]) != FoldCase(b[i]))
            return false;
    return true;
}

std::wstring HostNameToWide(std::string_view hostName) { return vl::enc::FromNarrow(hostName); }

} // namespace vl::path
