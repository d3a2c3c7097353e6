#include "ConfigIni.h"

#include "Encoding.h"
#include "WinFile.h"
#include "WinNumber.h"

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <vector>

namespace {

struct Item {
    std::wstring key;
    std::wstring value;
};

// Names fold ASCII letters to lower case for the indexes.
wchar_t LowerAscii(wchar_t c)
{
    return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

std::wstring Folded(std::wstring_view name)
{
    std::wstring folded(name);
    for (wchar_t& c : folded)
        c = LowerAscii(c);
    return folded;
}

// A group keeps its keys in the order they were first set (the order they
// are written in) and an index of them by folded name, so that reading a
// file and looking keys up take time in proportion to the keys, not to
// their square.
struct Group {
    std::wstring name;
    std::vector<Item> items;
    std::unordered_map<std::wstring, std::size_t> index;
};

struct IniState {
    std::wstring fileName;
    std::vector<Group> groups;
    std::unordered_map<std::wstring, std::size_t> index;   // groups by folded name
    FILE* input = nullptr;
    bool writing = false;  // config_openIniFileForWrite was called
    int unreadable = 0;    // lines of the last load that could not be read
    int writeError = 0;    // errno of the last failed write
};

IniState& State()
{
    static IniState state;
    return state;
}

bool EqualNoCase(std::wstring_view a, std::wstring_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    }
    return true;
}

std::wstring_view TrimBlanks(std::wstring_view s)
{
    while (!s.empty() && (s.front() == L' ' || s.front() == L'\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == L' ' || s.back() == L'\t'))
        s.remove_suffix(1);
    return s;
}

Group* FindGroup(std::wstring_view name)
{
    IniState& s = State();
    const auto it = s.index.find(Folded(name));
    return it == s.index.end() ? nullptr : &s.groups[it->second];
}

// The place of the named group, made when it is new.
std::size_t GroupIndex(std::wstring_view name)
{
    IniState& s = State();
    const auto [it, added] = s.index.try_emplace(Folded(name), s.groups.size());
    if (added)
        s.groups.push_back(Group{std::wstring(name), {}, {}});
    return it->second;
}

Group& GroupFor(std::wstring_view name) { return State().groups[GroupIndex(name)]; }

Item* FindItem(Group& group, std::wstring_view key)
{
    const auto it = group.index.find(Folded(key));
    return it == group.index.end() ? nullptr : &group.items[it->second];
}

// Adds the key unless the group has it; false when it was there.
bool AddItem(Group& group, std::wstring_view key, std::wstring value)
{
    const auto [it, added] = group.index.try_emplace(Folded(key), group.items.size());
    if (added)
        group.items.push_back(Item{std::wstring(key), std::move(value)});
    return added;
}

// The stored text of a key, or null when the group or key is absent.
const std::wstring* Lookup(LPCTSTR group, LPCTSTR key)
{
    if (!group || !key)
        return nullptr;
    Group* g = FindGroup(group);
    if (!g)
        return nullptr;
    Item* item = FindItem(*g, key);
    return item ? &item->value : nullptr;
}

void Store(LPCTSTR group, LPCTSTR key, std::wstring value)
{
    if (!group || !key || !*key)
        return;
    Group& g = GroupFor(group);
    if (Item* item = FindItem(g, key))
        item->value = std::move(value);
    else
        AddItem(g, key, std::move(value));
}

// Whole-text integer: optional blanks, an optional sign and decimal digits,
// or "0x" and hexadecimal digits. False for anything else.
bool ParseWholeInt(const std::wstring* text, long long& out)
{
    if (!text)
        return false;
    std::wstring_view s = TrimBlanks(*text);
    if (s.empty())
        return false;
    int base = 10;
    std::wstring_view digits = s;
    if (s.size() > 2 && s[0] == L'0' && (s[1] == L'x' || s[1] == L'X')) {
        base = 16;
        digits = s.substr(2);
    }
    std::size_t consumed = 0;
    if (!vl::num::ParseInt(digits, out, &consumed, base) || consumed != digits.size())
        return false;
    return true;
}

void ParseGroups(std::wstring_view text)
{
    // The group being read, by its place (the list may grow under it).
    std::size_t current = SIZE_MAX;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find(L'\n', pos);
        if (end == std::wstring_view::npos)
            end = text.size();
        std::wstring_view line = text.substr(pos, end - pos);
        pos = end + 1;
        // A zero character (a damaged file) ends the line: the program's
        // texts end there, so a value holding one would not survive a save.
        const std::size_t zero = line.find(L'\0');
        if (zero != std::wstring_view::npos) {
            ++State().unreadable;
            line = line.substr(0, zero);
        }
        while (!line.empty() && line.back() == L'\r')
            line.remove_suffix(1);

        std::wstring_view trimmed = TrimBlanks(line);
        if (trimmed.empty() || trimmed.front() == L';' || trimmed.front() == L'#')
            continue;
        if (trimmed.front() == L'[') {
            std::size_t close = trimmed.find(L']');
            if (close != std::wstring_view::npos) {
                current = GroupIndex(TrimBlanks(trimmed.substr(1, close - 1)));
                continue;
            }
        }
        std::size_t eq = line.find(L'=');
        if (current == SIZE_MAX || eq == std::wstring_view::npos) {
            ++State().unreadable;
            continue;
        }
        std::wstring_view key = TrimBlanks(line.substr(0, eq));
        if (!key.empty())
            AddItem(State().groups[current], key, std::wstring(line.substr(eq + 1)));
    }
}

std::wstring FormatDouble(double value)
{
    if (!std::isfinite(value))
        value = CONFIG_UNSET_DOUBLE;
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    std::string text(buf, res.ptr);
    if (text.find_first_of(".eE") == std::string::npos)
        text += ".0";
    return std::wstring(text.begin(), text.end());
}

} // namespace

void config_setIniFileName(LPCTSTR path)
{
    State().fileName = path ? path : L"";
}

int config_openIniFile()
{
    IniState& s = State();
    if (s.input) {
        fclose(s.input);
        s.input = nullptr;
    }
    if (s.fileName.empty())
        return 0;
    s.input = _wfopen(s.fileName.c_str(), L"rb");
    return s.input ? 1 : 0;
}

int config_loadAllGroups()
{
    IniState& s = State();
    s.unreadable = 0;
    if (!s.input)
        return 0;
    std::string bytes;
    char buf[16384];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, s.input)) > 0)
        bytes.append(buf, n);
    if (ferror(s.input))
        return 0;

    // The byte-order mark decides; without one UTF-8 when the bytes are
    // valid UTF-8, else the device's 8-bit code page.
    std::wstring text;
    switch (vl::enc::DetectBom(bytes)) {
    case vl::enc::Bom::Utf8:
        text = vl::enc::FromUtf8(std::string_view(bytes).substr(vl::enc::kBomUtf8.size()));
        break;
    case vl::enc::Bom::Utf16LE:
        text = vl::enc::FromUtf16LE(std::string_view(bytes).substr(vl::enc::kBomUtf16LE.size()));
        break;
    default:
        text = vl::enc::IsValidUtf8(bytes) ? vl::enc::FromUtf8(bytes) : vl::enc::FromCp1252(bytes);
        break;
    }
    ParseGroups(text);
    return 1;
}

int config_unreadableLines() { return State().unreadable; }

int config_lastWriteError() { return State().writeError; }

int config_hasGroup(LPCTSTR group) { return group && FindGroup(group) ? 1 : 0; }

int config_hasItem(LPCTSTR group, LPCTSTR key) { return Lookup(group, key) ? 1 : 0; }

CString config_getItemValue(LPCTSTR group, LPCTSTR key)
{
    const std::wstring* value = Lookup(group, key);
    return value ? CString(*value) : CString();
}

int config_getItemBoolValue(LPCTSTR group, LPCTSTR key)
{
    const std::wstring* value = Lookup(group, key);
    long long n = 0;
    if (ParseWholeInt(value, n))
        return n != 0 ? 1 : 0;
    if (!value)
        return -1;
    std::wstring_view s = TrimBlanks(*value);
    if (EqualNoCase(s, L"true") || EqualNoCase(s, L"yes"))
        return 1;
    if (EqualNoCase(s, L"false") || EqualNoCase(s, L"no"))
        return 0;
    return -1;
}

int config_getItemIntValue(LPCTSTR group, LPCTSTR key, int* found)
{
    long long n = 0;
    bool ok = ParseWholeInt(Lookup(group, key), n) && n >= INT32_MIN && n <= INT32_MAX;
    if (found)
        *found = ok ? 1 : 0;
    return ok ? static_cast<int>(n) : 0;
}

LONG config_getItemLongValue(LPCTSTR group, LPCTSTR key)
{
    long long n = 0;
    if (!ParseWholeInt(Lookup(group, key), n))
        return -1;
    // Colours and other 32-bit values written as unsigned hexadecimal.
    if (n >= INT32_MIN && n <= INT32_MAX)
        return static_cast<LONG>(n);
    if (n > INT32_MAX && n <= static_cast<long long>(UINT32_MAX))
        return static_cast<LONG>(static_cast<std::uint32_t>(n));
    return -1;
}

double config_getItemDblValue(LPCTSTR group, LPCTSTR key)
{
    const std::wstring* value = Lookup(group, key);
    if (!value)
        return CONFIG_UNSET_DOUBLE;
    std::wstring_view s = TrimBlanks(*value);
    double d = 0;
    std::size_t consumed = 0;
    if (s.empty() || !vl::num::ParseDouble(s, d, &consumed) || consumed != s.size() || !std::isfinite(d))
        return CONFIG_UNSET_DOUBLE;
    return d;
}

void config_setItemValue(LPCTSTR group, LPCTSTR key, LPCTSTR value)
{
    std::wstring text = value ? value : L"";
    for (wchar_t& c : text) {
        if (c == L'\r' || c == L'\n')
            c = L' ';
    }
    Store(group, key, std::move(text));
}

void config_setItemBoolValue(LPCTSTR group, LPCTSTR key, int value)
{
    Store(group, key, value ? L"1" : L"0");
}

void config_setItemIntValue(LPCTSTR group, LPCTSTR key, int value)
{
    Store(group, key, std::to_wstring(value));
}

void config_setItemLongValue(LPCTSTR group, LPCTSTR key, LONG value)
{
    Store(group, key, std::to_wstring(value));
}

void config_setItemDblValue(LPCTSTR group, LPCTSTR key, double value)
{
    Store(group, key, FormatDouble(value));
}

int config_openIniFileForWrite()
{
    IniState& s = State();
    s.writing = false;
    if (s.fileName.empty())
        return 0;
    s.writeError = 0;
    s.writing = true;
    return 1;
}

int config_wrtAllGroupsToIniFile()
{
    IniState& s = State();
    if (!s.writing)
        return 0;
    s.writing = false;
    std::wstring text;
    bool first = true;
    for (const Group& g : s.groups) {
        if (!first)
            text += L"\n";
        first = false;
        text += L"[" + g.name + L"]\n";
        for (const Item& item : g.items)
            text += item.key + L"=" + item.value + L"\n";
    }
    // The bytes of a UTF-8 text file: the byte-order mark, then the text
    // with "\n" as CR LF. A file that holds them already is not written.
    const std::string utf8 = vl::enc::ToUtf8(text);
    std::string bytes(vl::enc::kBomUtf8);
    bytes.reserve(bytes.size() + utf8.size() + utf8.size() / 16);
    for (const char c : utf8) {
        if (c == '\n')
            bytes += '\r';
        bytes += c;
    }
    errno = 0;
    const bool ok = vl::file::WriteFileAtomically(s.fileName.c_str(), bytes);
    if (!ok)
        s.writeError = errno ? errno : EIO;
    return ok ? 1 : 0;
}

void config_freeAll()
{
    State().groups.clear();
    State().index.clear();
}

void config_closeFile()
{
    IniState& s = State();
    if (s.input) {
        fclose(s.input);
        s.input = nullptr;
    }
    s.writing = false;
}
