// The registry file loader. The input is written as the registry file of the
// device root and read again as a restarted program would; every key and
// value is then walked through the API, a value is changed (which rewrites
// the whole file) and the file is read once more.
//
// Promises checked: every enumerated key opens by its name and every value
// reads by its name with the same type and data, a short buffer gives
// ERROR_MORE_DATA with the size needed, and a rewrite of the file keeps
// every key and value exactly as they were read.
#include "FuzzSupport.h"

#include "WinRegistry.h"

#include <string>
#include <vector>

namespace {

constexpr int kMaxDepth = 40;
constexpr std::size_t kMaxNodes = 20000;

// Name by index from RegEnumKeyEx or RegEnumValue, growing the buffer on
// ERROR_MORE_DATA. Returns the call's result.
template <class Call>
LONG EnumName(Call call, std::wstring& name)
{
    std::vector<wchar_t> buf(64);
    for (;;) {
        DWORD length = static_cast<DWORD>(buf.size());
        const LONG rc = call(buf.data(), &length);
        if (rc == ERROR_MORE_DATA) {
            VL_FUZZ_CHECK(length >= buf.size());
            buf.resize(length + 1);
            continue;
        }
        if (rc == ERROR_SUCCESS) {
            VL_FUZZ_CHECK(length < buf.size() && buf[length] == 0);
            name.assign(buf.data(), length);
        }
        return rc;
    }
}

// A name the API can address: no terminating zero inside, no separator.
bool Addressable(const std::wstring& name, bool isKey)
{
    return name.find(L'\0') == std::wstring::npos && (!isKey || name.find(L'\\') == std::wstring::npos);
}

void CheckValue(HKEY key, const std::wstring& name, DWORD type, const std::vector<BYTE>& data)
{
    DWORD qtype = 0xFFFFFFFF;
    DWORD size = 0;
    VL_FUZZ_CHECK(RegQueryValueEx(key, name.c_str(), nullptr, &qtype, nullptr, &size) == ERROR_SUCCESS);
    VL_FUZZ_CHECK(qtype == type && size == data.size());
    std::vector<BYTE> got(data.size() + 1);
    size = static_cast<DWORD>(got.size());
    VL_FUZZ_CHECK(RegQueryValueEx(key, name.c_str(), nullptr, &qtype, got.data(), &size) == ERROR_SUCCESS);
    got.resize(size);
    VL_FUZZ_CHECK(got == data);
    if (!data.empty()) {
        size = static_cast<DWORD>(data.size() - 1);
        VL_FUZZ_CHECK(RegQueryValueEx(key, name.c_str(), nullptr, nullptr, got.data(), &size) == ERROR_MORE_DATA);
        VL_FUZZ_CHECK(size == data.size());
    }
}

// Appends a description of the key and everything below it.
void Dump(HKEY key, const std::wstring& path, int depth, std::size_t& nodes, std::wstring& out)
{
    if (depth > kMaxDepth || ++nodes > kMaxNodes)
        return;
    out += L"[" + path + L"]\n";
    for (DWORD i = 0;; ++i) {
        std::wstring name;
        DWORD type = 0;
        DWORD size = 0;
        const LONG rc = EnumName(
            [&](wchar_t* buf, DWORD* length) {
                return RegEnumValue(key, i, buf, length, nullptr, &type, nullptr, &size);
            },
            name);
        if (rc == ERROR_NO_MORE_ITEMS)
            break;
        VL_FUZZ_CHECK(rc == ERROR_SUCCESS);
        std::vector<BYTE> data(size + 1);
        DWORD length = static_cast<DWORD>(name.size() + 1);
        std::vector<wchar_t> nameBuf(length);
        DWORD dataSize = static_cast<DWORD>(data.size());
        VL_FUZZ_CHECK(RegEnumValue(key, i, nameBuf.data(), &length, nullptr, &type, data.data(), &dataSize) ==
                      ERROR_SUCCESS);
        VL_FUZZ_CHECK(dataSize == size);
        data.resize(dataSize);
        out += L"  \"" + name + L"\" " + std::to_wstring(type) + L":";
        for (BYTE b : data)
            out += L" " + std::to_wstring(b);
        out += L"\n";
        if (Addressable(name, false))
            CheckValue(key, name, type, data);
    }
    for (DWORD i = 0;; ++i) {
        std::wstring name;
        const LONG rc = EnumName(
            [&](wchar_t* buf, DWORD* length) {
                return RegEnumKeyEx(key, i, buf, length, nullptr, nullptr, nullptr, nullptr);
            },
            name);
        if (rc == ERROR_NO_MORE_ITEMS)
            break;
        VL_FUZZ_CHECK(rc == ERROR_SUCCESS);
        if (!Addressable(name, true)) {
            out += L"  unaddressable key \"" + name + L"\"\n";
            continue;
        }
        HKEY child = nullptr;
        VL_FUZZ_CHECK(RegOpenKeyEx(key, name.c_str(), 0, KEY_READ, &child) == ERROR_SUCCESS);
        Dump(child, path + L"\\" + name, depth + 1, nodes, out);
        VL_FUZZ_CHECK(RegCloseKey(child) == ERROR_SUCCESS);
    }
}

std::wstring DumpAll()
{
    const struct {
        HKEY key;
        const wchar_t* name;
    } roots[] = {{HKEY_CLASSES_ROOT, L"HKCR"},
                 {HKEY_CURRENT_USER, L"HKCU"},
                 {HKEY_LOCAL_MACHINE, L"HKLM"},
                 {HKEY_USERS, L"HKU"}};
    std::wstring out;
    std::size_t nodes = 0;
    for (const auto& r : roots)
        Dump(r.key, r.name, 0, nodes, out);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vl::fuzz::WriteHostFile(vl::reg::FilePath(), std::string_view(reinterpret_cast<const char*>(data), size));
    vl::reg::ReloadForTests();

    // Walking the tree checks every key and value as it was read.
    DumpAll();

    // The typed helpers on the program's own key.
    const wchar_t* kProgramKey = L"SOFTWARE\\Tessarine Software, Inc.\\Veltrano";
    std::wstring text;
    DWORD dword = 0;
    vl::reg::GetString(HKEY_LOCAL_MACHINE, kProgramKey, L"InstallLoc", text);
    vl::reg::GetDword(HKEY_LOCAL_MACHINE, kProgramKey, L"Count", dword);

    // A change rewrites the whole file; read back, it holds the same tree.
    const DWORD probe = 0x2A;
    VL_FUZZ_CHECK(RegSetValueEx(HKEY_LOCAL_MACHINE, L"FuzzProbe", 0, REG_DWORD,
                                reinterpret_cast<const BYTE*>(&probe), sizeof probe) == ERROR_SUCCESS);
    const std::wstring before = DumpAll();
    vl::reg::ReloadForTests();
    const std::wstring after = DumpAll();
    VL_FUZZ_CHECK(before == after);
    return 0;
}
