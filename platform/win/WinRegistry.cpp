#include "WinRegistry.h"
#include "DevicePath.h"
#include "Encoding.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <unordered_map>
#include <vector>

#include <signal.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct Value {
    std::wstring name;   // as created
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
};

struct Node {
    std::wstring name;   // as created
    std::map<std::wstring, std::unique_ptr<Node>> children;   // by folded name
    std::map<std::wstring, Value> values;                     // by folded name
};

constexpr int kRootCount = 4;
const wchar_t* const kRootNames[kRootCount] = {L"HKEY_CLASSES_ROOT", L"HKEY_CURRENT_USER",
                                               L"HKEY_LOCAL_MACHINE", L"HKEY_USERS"};

// An open key: its root and the folded names of its path.
struct KeyRef {
    int root = 0;
    std::vector<std::wstring> path;
};

// What identifies one version of the file: another process that rewrites
// it (by rename, as Save does) changes at least one of these.
struct FileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long mtimeNs = 0;
    bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const std::string& file)
{
    FileStamp stamp;
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0)
        return stamp;
    stamp.exists = true;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.size = st.st_size;
    stamp.mtimeNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    return stamp;
}

struct Store {
    std::mutex lock;
    bool loaded = false;
    std::string root;   // device root the tree was read from
    FileStamp file;     // the file as last read or written here
    Node roots[kRootCount];
    std::uintptr_t nextHandle = 0x1000;
    std::unordered_map<std::uintptr_t, KeyRef> handles;
};

Store& TheStore()
{
    static Store* s = new Store;   // never destroyed: late threads may use it
    return *s;
}

std::wstring Fold(std::wstring_view name) { return vl::path::FoldCase(name); }

std::string RegistryFile(const std::string& root) { return root + "/Windows/Registry.txt"; }

// ---------------------------------------------------------------------------
// Text form

bool NeedsEscape(wchar_t c)
{
    auto u = static_cast<std::uint32_t>(c);
    return u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0x2028 || u == 0x2029 || u == 0xFEFF ||
           (u >= 0xD800 && u <= 0xDFFF) || u > 0x10FFFF;
}

std::wstring Hex(std::uint32_t v)
{
    wchar_t buf[16];
    swprintf(buf, 16, L"%x", v);
    return buf;
}

std::wstring QuoteText(std::wstring_view text)
{
    std::wstring out = L"\"";
    for (wchar_t c : text) {
        switch (c) {
        case L'\\': out += L"\\\\"; break;
        case L'"': out += L"\\\""; break;
        case L'\n': out += L"\\n"; break;
        case L'\r': out += L"\\r"; break;
        case L'\t': out += L"\\t"; break;
        default:
            if (NeedsEscape(c))
                out += L"\\u{" + Hex(static_cast<std::uint32_t>(c)) + L"}";
            else
                out += c;
        }
    }
    out += L'"';
    return out;
}

std::wstring EscapeKeyName(std::wstring_view name)
{
    std::wstring out;
    for (wchar_t c : name) {
        if (c == L'%' || NeedsEscape(c))
            out += L"%{" + Hex(static_cast<std::uint32_t>(c)) + L"}";
        else
            out += c;
    }
    return out;
}

// Reads "{hex}" at s[i] (i at the '{'); advances i past the '}'.
bool ReadBracedHex(std::wstring_view s, size_t& i, wchar_t& out)
{
    if (i >= s.size() || s[i] != L'{')
        return false;
    size_t close = s.find(L'}', i);
    if (close == std::wstring_view::npos || close == i + 1 || close - i > 9)
        return false;
    std::uint32_t v = 0;
    for (size_t k = i + 1; k < close; ++k) {
        wchar_t c = s[k];
        int d = (c >= L'0' && c <= L'9') ? c - L'0'
                : (c >= L'a' && c <= L'f') ? c - L'a' + 10
                : (c >= L'A' && c <= L'F') ? c - L'A' + 10
                                             : -1;
        if (d < 0)
            return false;
        v = v * 16 + static_cast<std::uint32_t>(d);
    }
    out = static_cast<wchar_t>(v);
    i = close + 1;
    return true;
}

bool UnescapeKeyName(std::wstring_view s, std::wstring& out)
{
    out.clear();
    for (size_t i = 0; i < s.size();) {
        if (s[i] != L'%') {
            out += s[i++];
            continue;
        }
        ++i;
        wchar_t c;
        // A key name never holds the path separator: written back, such a
        // name would split into two keys.
        if (!ReadBracedHex(s, i, c) || c == L'\\')
            return false;
        out += c;
    }
    return true;
}

// Reads a quoted text starting at s[i] (the opening quote); i ends past the
// closing quote.
bool ReadQuoted(std::wstring_view s, size_t& i, std::wstring& out)
{
    out.clear();
    if (i >= s.size() || s[i] != L'"')
        return false;
    ++i;
    while (i < s.size()) {
        wchar_t c = s[i++];
        if (c == L'"')
            return true;
        if (c != L'\\') {
            out += c;
            continue;
        }
        if (i >= s.size())
            return false;
        wchar_t e = s[i++];
        switch (e) {
        case L'\\': out += L'\\'; break;
        case L'"': out += L'"'; break;
        case L'n': out += L'\n'; break;
        case L'r': out += L'\r'; break;
        case L't': out += L'\t'; break;
        case L'u': {
            wchar_t v;
            if (!ReadBracedHex(s, i, v))
                return false;
            out += v;
            break;
        }
        default: return false;
        }
    }
    return false;
}

std::wstring HexBytes(const std::vector<BYTE>& data)
{
    std::wstring out;
    static const wchar_t kDigits[] = L"0123456789abcdef";
    for (size_t i = 0; i < data.size(); ++i) {
        if (i)
            out += L',';
        out += kDigits[data[i] >> 4];
        out += kDigits[data[i] & 15];
    }
    return out;
}

bool ParseHexBytes(std::wstring_view s, std::vector<BYTE>& out)
{
    out.clear();
    if (s.empty())
        return true;
    size_t i = 0;
    while (true) {
        if (i + 2 > s.size())
            return false;
        int v = 0;
        for (int k = 0; k < 2; ++k) {
            wchar_t c = s[i + k];
            int d = (c >= L'0' && c <= L'9') ? c - L'0'
                    : (c >= L'a' && c <= L'f') ? c - L'a' + 10
                    : (c >= L'A' && c <= L'F') ? c - L'A' + 10
                                                 : -1;
            if (d < 0)
                return false;
            v = v * 16 + d;
        }
        out.push_back(static_cast<BYTE>(v));
        i += 2;
        if (i == s.size())
            return true;
        if (s[i] != L',')
            return false;
        ++i;
    }
}

// REG_SZ data that is whole wide characters ending in one zero, as text.
bool AsText(const Value& v, std::wstring& text)
{
    const size_t w = sizeof(wchar_t);
    if (v.data.size() < w || v.data.size() % w != 0)
        return false;
    text.resize(v.data.size() / w);
    std::memcpy(text.data(), v.data.data(), v.data.size());
    if (text.back() != 0)
        return false;
    text.pop_back();
    return true;
}

std::wstring ValueLine(const Value& v)
{
    std::wstring line = QuoteText(v.name) + L"=";
    std::wstring text;
    if (v.type == REG_SZ && AsText(v, text)) {
        line += L"sz:" + QuoteText(text);
    } else if (v.type == REG_DWORD && v.data.size() == 4) {
        DWORD d;
        std::memcpy(&d, v.data.data(), 4);
        wchar_t buf[16];
        swprintf(buf, 16, L"%08x", d);
        line += L"dword:";
        line += buf;
    } else if (v.type == REG_BINARY) {
        line += L"hex:" + HexBytes(v.data);
    } else {
        line += L"hex(" + Hex(v.type) + L"):" + HexBytes(v.data);
    }
    return line;
}

bool ParseValueLine(std::wstring_view line, Value& v)
{
    size_t i = 0;
    if (!ReadQuoted(line, i, v.name) || i >= line.size() || line[i] != L'=')
        return false;
    std::wstring_view rest = line.substr(i + 1);
    if (rest.starts_with(L"sz:")) {
        size_t k = 3;
        std::wstring text;
        if (!ReadQuoted(rest, k, text) || k != rest.size())
            return false;
        text.push_back(0);
        v.type = REG_SZ;
        v.data.resize(text.size() * sizeof(wchar_t));
        std::memcpy(v.data.data(), text.data(), v.data.size());
        return true;
    }
    if (rest.starts_with(L"dword:")) {
        std::wstring_view digits = rest.substr(6);
        if (digits.size() != 8)
            return false;
        std::vector<BYTE> be;
        std::wstring spaced;
        for (size_t k = 0; k < 8; k += 2) {
            if (k)
                spaced += L',';
            spaced.append(digits.substr(k, 2));
        }
        if (!ParseHexBytes(spaced, be))
            return false;
        v.type = REG_DWORD;
        v.data = {be[3], be[2], be[1], be[0]};
        return true;
    }
    if (rest.starts_with(L"hex:")) {
        v.type = REG_BINARY;
        return ParseHexBytes(rest.substr(4), v.data);
    }
    if (rest.starts_with(L"hex(")) {
        size_t close = rest.find(L"):");
        if (close == std::wstring_view::npos || close == 4 || close > 12)
            return false;
        std::wstring digits(rest.substr(4, close - 4));
        wchar_t* end = nullptr;
        unsigned long type = std::wcstoul(digits.c_str(), &end, 16);
        if (!end || *end)
            return false;
        v.type = static_cast<DWORD>(type);
        return ParseHexBytes(rest.substr(close + 2), v.data);
    }
    return false;
}

void WriteKey(std::wstring& out, const Node& node, const std::wstring& path, bool isRoot)
{
    if (!isRoot || !node.values.empty()) {
        out += L"[" + path + L"]\n";
        for (auto& [folded, v] : node.values)
            out += ValueLine(v) + L"\n";
        out += L"\n";
    }
    for (auto& [folded, child] : node.children)
        WriteKey(out, *child, path + L"\\" + EscapeKeyName(child->name), false);
}

std::string Serialize(const Store& s)
{
    std::wstring out = L"# Veltrano registry. Keys in [brackets], their values below them.\n\n";
    for (int r = 0; r < kRootCount; ++r)
        WriteKey(out, s.roots[r], kRootNames[r], true);
    return vl::enc::ToUtf8(out);
}

Node* Child(Node& node, const std::wstring& name, bool create)
{
    std::wstring folded = Fold(name);
    auto it = node.children.find(folded);
    if (it != node.children.end())
        return it->second.get();
    if (!create)
        return nullptr;
    auto child = std::make_unique<Node>();
    child->name = name;
    Node* raw = child.get();
    node.children.emplace(std::move(folded), std::move(child));
    return raw;
}

void Parse(Store& s, const std::string& bytes)
{
    std::wstring text = vl::enc::FromUtf8(bytes);
    Node* current = nullptr;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find(L'\n', pos);
        if (end == std::wstring::npos)
            end = text.size();
        std::wstring_view line(text.data() + pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == L'\r')
            line.remove_suffix(1);
        if (line.empty() || line[0] == L'#' || line[0] == L';')
            continue;
        if (line[0] == L'[') {
            current = nullptr;
            if (line.size() < 2 || line.back() != L']')
                continue;
            std::wstring_view path = line.substr(1, line.size() - 2);
            std::vector<std::wstring> names;
            bool ok = true;
            size_t start = 0;
            while (ok) {
                size_t sep = path.find(L'\\', start);
                std::wstring name;
                ok = UnescapeKeyName(path.substr(start, sep == std::wstring_view::npos ? sep : sep - start), name);
                if (ok && !name.empty())
                    names.push_back(std::move(name));
                if (sep == std::wstring_view::npos)
                    break;
                start = sep + 1;
            }
            if (!ok || names.empty())
                continue;
            int root = -1;
            for (int r = 0; r < kRootCount; ++r)
                if (vl::path::EqualNoCase(names[0], kRootNames[r]))
                    root = r;
            if (root < 0)
                continue;
            current = &s.roots[root];
            for (size_t k = 1; k < names.size(); ++k)
                current = Child(*current, names[k], true);
            continue;
        }
        Value v;
        if (current && ParseValueLine(line, v))
            current->values[Fold(v.name)] = std::move(v);
    }
}

// Removes what saves of a process that is gone left behind:
// "Registry.txt.tmp<pid>" only, for a pid that no longer runs or is ours
// (no save of ours is under way while the file is loaded).
void RemoveStaleTemporaries(const std::string& file)
{
    const fs::path path(file);
    const std::string prefix = path.filename().string() + ".tmp";
    std::error_code ec;
    for (fs::directory_iterator it(path.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string digits = name.substr(prefix.size());
        if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const pid_t pid = static_cast<pid_t>(std::stol(digits));
        if (pid == ::getpid() || (::kill(pid, 0) != 0 && errno == ESRCH)) {
            std::error_code removeError;
            if (it->is_regular_file(removeError))
                fs::remove(it->path(), removeError);
        }
    }
}

// Makes the tree match the file under the current device root. Lock held.
// The file is read again when another process has written it since (a
// simulator mapping its port while the program runs): every change made
// here is saved at once, so the tree holds nothing the file lacks.
void Sync(Store& s)
{
    const std::string& root = vl::path::DeviceRoot();
    if (s.loaded && s.root == root && (root.empty() || StampOf(RegistryFile(root)) == s.file))
        return;
    for (auto& r : s.roots)
        r = Node{};
    s.root = root;
    s.loaded = true;
    if (root.empty())
        return;
    RemoveStaleTemporaries(RegistryFile(root));
    s.file = StampOf(RegistryFile(root));
    std::ifstream in(RegistryFile(root), std::ios::binary);
    if (!in)
        return;
    std::ostringstream ss;
    ss << in.rdbuf();
    Parse(s, ss.str());
}

bool WriteAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Makes the folder's entry for the file durable: after a rename, the new
// name reaches the disk only when the folder is synced.
void SyncFolder(const fs::path& folder)
{
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

// Rewrites the file: temporary file, flush, rename over the old one. Lock held.
// The temporary's bytes are synced before the rename, so the file is always
// either the old or the new whole text; the rename itself is made durable by
// RegFlushKey, as on the platform whose registry this is (a value set is on
// disk for certain only after a flush). The program writes its running state
// at every start and exit, and a folder sync for each doubles their cost.
LONG Save(Store& s)
{
    if (s.root.empty())
        return ERROR_SUCCESS;
    fs::path file = RegistryFile(s.root);
    fs::path folder = file.parent_path();
    std::error_code ec;
    fs::create_directories(folder, ec);
    std::string tmp = file.string() + ".tmp" + std::to_string(::getpid());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return ERROR_WRITE_FAULT;
    bool ok = WriteAll(fd, Serialize(s)) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(tmp.c_str(), file.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return ERROR_WRITE_FAULT;
    }
    s.file = StampOf(file.string());
    return ERROR_SUCCESS;
}

// ---------------------------------------------------------------------------
// Handles and paths

int PredefinedRoot(HKEY key)
{
    auto v = reinterpret_cast<std::uintptr_t>(key);
    if (v >= 0x80000000u && v < 0x80000000u + kRootCount)
        return static_cast<int>(v - 0x80000000u);
    return -1;
}

std::vector<std::wstring> SplitPath(LPCTSTR subKey)
{
    std::vector<std::wstring> names;
    if (!subKey)
        return names;
    std::wstring_view s(subKey);
    size_t start = 0;
    while (start <= s.size()) {
        size_t sep = s.find(L'\\', start);
        if (sep == std::wstring_view::npos)
            sep = s.size();
        if (sep > start)
            names.emplace_back(s.substr(start, sep - start));
        start = sep + 1;
    }
    return names;
}

// The open key behind a handle. Lock held.
LONG Resolve(Store& s, HKEY key, KeyRef& ref, Node*& node)
{
    int root = PredefinedRoot(key);
    if (root >= 0) {
        ref = KeyRef{root, {}};
        node = &s.roots[root];
        return ERROR_SUCCESS;
    }
    auto it = s.handles.find(reinterpret_cast<std::uintptr_t>(key));
    if (it == s.handles.end())
        return ERROR_INVALID_HANDLE;
    ref = it->second;
    node = &s.roots[ref.root];
    for (auto& name : ref.path) {
        auto c = node->children.find(name);
        if (c == node->children.end())
            return ERROR_KEY_DELETED;
        node = c->second.get();
    }
    return ERROR_SUCCESS;
}

HKEY NewHandle(Store& s, KeyRef ref)
{
    std::uintptr_t v = s.nextHandle;
    s.nextHandle += 4;
    s.handles.emplace(v, std::move(ref));
    return reinterpret_cast<HKEY>(v);
}

const Value* FindValue(const Node& node, LPCTSTR name)
{
    auto it = node.values.find(Fold(name ? name : L""));
    return it == node.values.end() ? nullptr : &it->second;
}

// Copies value data into a caller's buffer with the Windows size rules.
LONG CopyData(const Value& v, DWORD* type, BYTE* data, DWORD* size)
{
    if (data && !size)
        return ERROR_INVALID_PARAMETER;
    if (type)
        *type = v.type;
    if (!size)
        return ERROR_SUCCESS;
    DWORD need = static_cast<DWORD>(v.data.size());
    if (data && *size < need) {
        *size = need;
        return ERROR_MORE_DATA;
    }
    if (data && need)
        std::memcpy(data, v.data.data(), need);
    *size = need;
    return ERROR_SUCCESS;
}

LONG CopyName(const std::wstring& name, LPTSTR out, DWORD* length)
{
    if (!out || !length)
        return ERROR_INVALID_PARAMETER;
    if (*length < name.size() + 1) {
        *length = static_cast<DWORD>(name.size());
        return ERROR_MORE_DATA;
    }
    std::copy(name.begin(), name.end(), out);
    out[name.size()] = 0;
    *length = static_cast<DWORD>(name.size());
    return ERROR_SUCCESS;
}

} // namespace

LONG RegCreateKeyEx(HKEY key, LPCTSTR subKey, DWORD, LPTSTR, DWORD, DWORD, void*, HKEY* result,
                    DWORD* disposition)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    Store& s = TheStore();
    std::lock_guard<std::mutex> g(s.lock);
    Sync(s);
    KeyRef ref;
    Node* node;
    if (LONG rc = Resolve(s, key, ref, node))
        return rc;
    bool created = false;
    for (auto& name : SplitPath(subKey)) {
        Node* child = Child(*node, name, false);
        if (!child) {
            child = Child(*node, name, true);
            created = true;
        }
        node = child;
        ref.path.push_back(Fold(name));
    }
    if (created) {
        if (LONG rc = Save(s))
            return rc;
    }
    *result = NewHandle(s, std::move(ref));
    if (disposition)
        *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    return ERROR_SUCCESS;
}

LONG RegOpenKeyEx(HKEY key, LPCTSTR subKey, DWORD, DWORD, HKEY* result)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    Store& s = TheStore();
    std::lock_guard<std::mutex> g(s.lock);
    Sync(s);
    KeyRef ref;
    Node* node;
    if (LONG rc = Resolve(s, key, ref, node))
        return rc;
    for (auto& name : SplitPath(subKey)) {
        node = Child(*node, name, false);
        if (!node)
            return ERROR_FILE_NOT_FOUND;
        ref.path.push_back(Fold(name));
    }
    *result = NewHandle(s, std::move(ref));
    return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key)
{
    if (PredefinedRoot(key) >= 0)
        return ERROR_SUCCESS;
    Store& s = TheStore();
    std::lock_guard<std::mutex> g(s.lock);
    return s.handles.erase(reinterpret_cast<std::uintptr_t>(key)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegSetValueEx(HKEY key, LPCTSTR name, DWORD, DWORD type, const BYTE* data, DWORD size)
{
    if (!data && size)
        return ERROR_INVALID_PARAMETER;
    Store& s = TheStore();
    std::lock_guard<std::mutex> g(s.lock);
    Sync(s);
    KeyRef ref;
    Node* node;
    if (LONG rc = Resolve(s, key, ref, node))
        return rc;
    std::wstring valueName = name ? name : L"";
    // A value set to what it already holds leaves the file alone: the program
    // writes its settings back at every start, and each rewrite is a synced
    // write of the whole file.
    auto found = node->values.find(Fold(valueName));
    if (found != node->values.end() && found->second.type == type && found->second.data.size() == size &&
        (size == 0 || std::equal(data, data + size, found->second.data.begin())))
        return ERROR_SUCCESS;
    Value& v = node->values[Fold(valueName)];
    if (v.name.empty())
        v.name = valueName;   // an existing value keeps the case it was created with
    v.type = type;
    v.data.assign(data, data + size);
    return Save(s);
}

LONG RegQueryValueEx(HKEY key, LPCTSTR name, DWORD*, DWORD* type, BYTE* data, DWORD* size)
{
    Store& s = TheStore();
    std::lock_guard<std::mutex> g(s.lock);
    Sync(s);
    KeyRef ref;
    Node* node;
    if (LONG rc = Resolve(s, key, ref, node))
        return rc;
    const Value* v = FindValue(*node, name);
    if (!v)
        return ERROR_FILE_NOT_FOUND;
    return CopyData(*v, type, data, size);
}

LONG RegDeleteValue(HKEY key, LPCTSTR name)
{
    Store& s = TheStore();
    std::lock_guard<std::mutex> g(s.lock);
    Sync(s);
    KeyRef ref;
    Node* node;
    if (LONG rc = Resolve(s, key, ref, node))
        return rc;
    if (!node->values.erase(Fold(name ? name : L"")))
        return ERROR_FILE_NOT_FOUND;
    return Save(s);
}

LONG RegDeleteKey(HKEY key, LPCTSTR subKey)
{
    std::vector<std::wstring> names = SplitPath(subKey);
    if (names.empty())
        return ERROR_INVALID_PARAMETER;
    Store& s = TheStore();
    std::lock_guard<std::mutex> g(s.lock);
    Sync(s);
    KeyRef ref;
    Node* node;
    if (LONG rc = Resolve(s, key, ref, node))
        return rc;
    for (size_t i = 0; i + 1 < names.size(); ++i) {
        node = Child(*node, names[i], false);
        if (!node)
            return ERROR_FILE_NOT_FOUND;
    }
    if (!node->children.erase(Fold(names.back())))
        return ERROR_FILE_NOT_FOUND;
    return Save(s);
}

LONG RegFlushKey(HKEY key)
{
    Store& s = TheStore();
    std::lock_guard<std::mutex> g(s.lock);
    Sync(s);
    KeyRef ref;
    Node* node;
    if (LONG rc = Resolve(s, key, ref, node))
        return rc;
    // Every save synced its bytes before its rename; what is left is the
    // folder entry of the last rename.
    if (!s.root.empty())
        SyncFolder(fs::path(RegistryFile(s.root)).parent_path());
    return ERROR_SUCCESS;
}

LONG RegEnumKeyEx(HKEY key, DWORD index, LPTSTR name, DWORD* nameLength, DWORD*, LPTSTR keyClass,
                  DWORD* classLength, FILETIME* lastWrite)
{
    Store& s = TheStore();
    std::lock_guard<std::mutex> g(s.lock);
    Sync(s);
    KeyRef ref;
    Node* node;
    if (LONG rc = Resolve(s, key, ref, node))
        return rc;
    if (index >= node->children.size())
        return ERROR_NO_MORE_ITEMS;
    auto it = std::next(node->children.begin(), index);
    if (keyClass && classLength && *classLength)
        keyClass[0] = 0;
    if (classLength)
        *classLength = 0;
    if (lastWrite)
        *lastWrite = FILETIME{};
    return CopyName(it->second->name, name, nameLength);
}

LONG RegEnumValue(HKEY key, DWORD index, LPTSTR name, DWORD* nameLength, DWORD*, DWORD* type, BYTE* data,
                  DWORD* size)
{
    Store& s = TheStore();
    std::lock_guard<std::mutex> g(s.lock);
    Sync(s);
    KeyRef ref;
    Node* node;
    if (LONG rc = Resolve(s, key, ref, node))
        return rc;
    if (index >= node->values.size())
        return ERROR_NO_MORE_ITEMS;
    const Value& v = std::next(node->values.begin(), index)->second;
    if (LONG rc = CopyName(v.name, name, nameLength))
        return rc;
    return CopyData(v, type, data, size);
}

namespace vl::reg {

bool GetString(HKEY root, LPCTSTR key, LPCTSTR name, std::wstring& out)
{
    HKEY k;
    if (RegOpenKeyEx(root, key, 0, KEY_READ, &k) != ERROR_SUCCESS)
        return false;
    DWORD type = 0, size = 0;
    bool ok = RegQueryValueEx(k, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
              (type == REG_SZ || type == REG_EXPAND_SZ);
    std::vector<BYTE> bytes(size);
    ok = ok && RegQueryValueEx(k, name, nullptr, &type, bytes.data(), &size) == ERROR_SUCCESS;
    RegCloseKey(k);
    if (!ok)
        return false;
    std::wstring text(size / sizeof(wchar_t), L'\0');
    std::memcpy(text.data(), bytes.data(), text.size() * sizeof(wchar_t));
    while (!text.empty() && text.back() == 0)
        text.pop_back();
    out = std::move(text);
    return true;
}

bool SetString(HKEY root, LPCTSTR key, LPCTSTR name, std::wstring_view value)
{
    HKEY k;
    if (RegCreateKeyEx(root, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr) != ERROR_SUCCESS)
        return false;
    std::wstring text(value);
    LONG rc = RegSetValueEx(k, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                            static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(k);
    return rc == ERROR_SUCCESS;
}

bool GetDword(HKEY root, LPCTSTR key, LPCTSTR name, DWORD& out)
{
    HKEY k;
    if (RegOpenKeyEx(root, key, 0, KEY_READ, &k) != ERROR_SUCCESS)
        return false;
    DWORD type = 0, value = 0, size = sizeof(value);
    LONG rc = RegQueryValueEx(k, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(k);
    if (rc != ERROR_SUCCESS || type != REG_DWORD || size != sizeof(value))
        return false;
    out = value;
    return true;
}

bool SetDword(HKEY root, LPCTSTR key, LPCTSTR name, DWORD value)
{
    HKEY k;
    if (RegCreateKeyEx(root, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr) != ERROR_SUCCESS)
        return false;
    LONG rc = RegSetValueEx(k, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
    RegCloseKey(k);
    return rc == ERROR_SUCCESS;
}

void ReloadForTests()
{
    Store& s = TheStore();
    std::lock_guard<std::mutex> g(s.lock);
    s.loaded = false;
}

std::string FilePath() { return RegistryFile(vl::path::DeviceRoot()); }

} // namespace vl::reg
