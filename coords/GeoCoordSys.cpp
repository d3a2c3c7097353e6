#include "GeoCoordSys.h"

#include "Encoding.h"
#include "GPSPosition.h"
#include "WinFile.h"
#include "LoadStr.h"
#include "VLBaseApp.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <new>
#include <string>

namespace {

const char kUserGroup[] = "UDS";
const char kUserSource[] = "User-Defined";
const char kMetres[] = "METER";
// Longest description a system record takes (64 bytes with the end).
const int kMaxDescription = 63;

// The user dictionary: the three records of each user-defined system, keyed
// by the upper-case key so that look-ups ignore letter case.
struct UserEntry {
    std::wstring key;   // as written
    std::string system;
    std::string datum;
    std::string ellipsoid;
};

// The user dictionary lives in the file "UserDictionary.vud" of the program's
// mapping folder, so that user-defined systems survive a restart as they do
// in the library's own user dictionary. It is read on first use (and again
// when the program folder changes) and rewritten, through a temporary file
// and a rename, after every change. Layout, little-endian: "VLUD", a 32-bit
// version (1), a 32-bit count, then per system its three whole records
// (system, datum, ellipsoid). A file that does not have this shape is moved
// aside as "UserDictionary.vud.damaged" rather than overwritten.
const char kStoreMagic[4] = {'V', 'L', 'U', 'D'};
const std::uint32_t kStoreVersion = 1;
const size_t kEntrySize = CGeoCoordSys::SYSTEM_SIZE + CGeoCoordSys::DATUM_SIZE + CGeoCoordSys::ELLIPSOID_SIZE;

struct UserStore {
    std::map<std::wstring, UserEntry> entries;
    CString loadedFrom;
    bool loaded = false;
};

UserStore& Store()
{
    static UserStore store;
    return store;
}

CString StorePath()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetExeDir() + L"\\mapping\\UserDictionary.vud" : CString();
}

std::uint32_t ReadU32(const std::string& bytes, size_t offset)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
    return value;
}

void AppendU32(std::string& bytes, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::wstring DictionaryKey(const CString& key);

void LoadStore(UserStore& store, const CString& path)
{
    store.entries.clear();
    store.loadedFrom = path;
    store.loaded = true;
    if (path.IsEmpty())
        return;
    // Saves that failed or were killed before their rename may have left
    // their temporary files beside the file.
    vl::file::RemoveStaleTemporaries(path);
    FILE* file = _wfopen(path, L"rb");
    if (!file)
        return;
    std::string bytes;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, n);
    std::fclose(file);
    const bool shaped = bytes.size() >= 12 && std::memcmp(bytes.data(), kStoreMagic, 4) == 0 &&
                        ReadU32(bytes, 4) == kStoreVersion &&
                        (bytes.size() - 12) == static_cast<size_t>(ReadU32(bytes, 8)) * kEntrySize;
    if (!shaped) {
        DeleteFile(path + L".damaged");
        MoveFile(path, path + L".damaged");
        return;
    }
    for (size_t offset = 12; offset < bytes.size(); offset += kEntrySize) {
        UserEntry entry;
        entry.system = bytes.substr(offset, CGeoCoordSys::SYSTEM_SIZE);
        entry.datum = bytes.substr(offset + CGeoCoordSys::SYSTEM_SIZE, CGeoCoordSys::DATUM_SIZE);
        entry.ellipsoid =
            bytes.substr(offset + CGeoCoordSys::SYSTEM_SIZE + CGeoCoordSys::DATUM_SIZE, CGeoCoordSys::ELLIPSOID_SIZE);
        const char* key = entry.system.data();
        const CString wideKey(vl::enc::FromCp1252(std::string_view(key, strnlen(key, 48))).c_str());
        if (wideKey.IsEmpty())
            continue;
        entry.key = wideKey.GetString();
        store.entries[DictionaryKey(wideKey)] = std::move(entry);
    }
}

std::map<std::wstring, UserEntry>& UserDictionary()
{
    UserStore& store = Store();
    const CString path = StorePath();
    if (!store.loaded || path != store.loadedFrom)
        LoadStore(store, path);
    return store.entries;
}

// Rewrites the dictionary file after a change; false when it could not be
// written (the dictionary in memory keeps the change for the run).
bool SaveUserDictionary()
{
    UserStore& store = Store();
    if (store.loadedFrom.IsEmpty())
        return false;
    std::string bytes(kStoreMagic, 4);
    AppendU32(bytes, kStoreVersion);
    AppendU32(bytes, static_cast<std::uint32_t>(store.entries.size()));
    for (const auto& [upper, entry] : store.entries) {
        bytes += entry.system;
        bytes += entry.datum;
        bytes += entry.ellipsoid;
    }
    const int slash = store.loadedFrom.ReverseFind(L'\\');
    if (slash > 0)
        CreateDirectory(store.loadedFrom.Left(slash), nullptr);
    return vl::file::WriteFileAtomically(store.loadedFrom, bytes);
}

std::wstring DictionaryKey(const CString& key)
{
    CString upper(key);
    upper.MakeUpper();
    return std::wstring(upper.GetString());
}

const UserEntry* FindUser(const CString& key)
{
    if (key.IsEmpty())
        return nullptr;
    auto& dictionary = UserDictionary();
    auto it = dictionary.find(DictionaryKey(key));
    return it == dictionary.end() ? nullptr : &it->second;
}

// Zero-terminated 8-bit text of a record field (never reads past the field).
CString FieldText(const unsigned char* record, int offset, int size)
{
    const char* text = reinterpret_cast<const char*>(record + offset);
    return CString(vl::enc::FromCp1252(std::string_view(text, strnlen(text, size))).c_str());
}

// Writes text into a field, cut to size - 1 bytes and zero-filled.
void SetField(unsigned char* record, int offset, int size, const std::string& text)
{
    std::memset(record + offset, 0, size);
    std::memcpy(record + offset, text.data(), std::min<size_t>(text.size(), size - 1));
}

void SetDouble(unsigned char* record, int offset, double value)
{
    std::memcpy(record + offset, &value, sizeof value);
}

unsigned short GetWord(const unsigned char* record, int offset)
{
    return static_cast<unsigned short>(record[offset] | (record[offset + 1] << 8));
}

void SetWord(unsigned char* record, int offset, unsigned short value)
{
    record[offset] = static_cast<unsigned char>(value & 0xFF);
    record[offset + 1] = static_cast<unsigned char>(value >> 8);
}

bool ReadBytes(FILE* file, unsigned char* to, size_t size)
{
    return std::fread(to, 1, size, file) == size;
}

} // namespace

CGeoCoordSys::CGeoCoordSys() = default;

CGeoCoordSys::~CGeoCoordSys() = default;

CGeoCoordSys* CGeoCoordSys::CreateObject() const
{
    return new (std::nothrow) CGeoCoordSys;
}

int CGeoCoordSys::SetKeyName(LPCTSTR key)
{
    m_Key = key ? key : _T("");
    return 1;
}

CString CGeoCoordSys::SetDictionaryFolder(LPCTSTR folder)
{
    CString previous = m_Folder;
    if (folder && *folder) {
        m_Folder = folder;
    } else {
        CVLBaseApp* app = GetVLBaseApp();
        m_Folder = (app ? app->GetExeDir() : CString()) + L"\\mapping\\";
    }
    return previous;
}

void CGeoCoordSys::EnsureFolder() const
{
    if (m_Folder.IsEmpty())
        const_cast<CGeoCoordSys*>(this)->SetDictionaryFolder(nullptr);
}

int CGeoCoordSys::Exists() const
{
    if (m_Key.IsEmpty())
        return 0;
    EnsureFolder();
    if (FindUser(m_Key))
        return 1;
    // An EPSG code ("EPSG:2056", "EPSG-32632") is defined when PROJ knows it.
    if (const int code = CGPSPosition::ParseEpsgKey(m_Key))
        return CGPSPosition::IsKnownEpsgCode(code) ? 1 : 0;
    // Stand-in for the predefined systems: any key that is not shaped like a
    // user-defined key.
    return m_Key.Find(L':') < 0 ? 1 : 0;
}

bool CGeoCoordSys::IsUserDefined() const
{
    if (const UserEntry* entry = FindUser(m_Key))
        return FieldText(reinterpret_cast<const unsigned char*>(entry->system.data()), SYS_GROUP, 24) ==
               CString(L"UDS");
    return !Exists();
}

CString CGeoCoordSys::GetDescription() const
{
    const UserEntry* entry = FindUser(m_Key);
    if (!entry)
        return CString();
    return FieldText(reinterpret_cast<const unsigned char*>(entry->system.data()), SYS_DESCRIPTION, 64);
}

void CGeoCoordSys::NewRecords()
{
    m_System.reset(new unsigned char[SYSTEM_SIZE]());
    m_Datum.reset(new unsigned char[DATUM_SIZE]());
    m_Ellipsoid.reset(new unsigned char[ELLIPSOID_SIZE]());
}

bool CGeoCoordSys::CreateUserDefined(LPCTSTR key, LPCTSTR description, CString* message, int* fieldId)
{
    NewRecords();
    unsigned char* sys = m_System.get();
    const CString desc = description ? description : L"";
    const std::string desc8 = vl::enc::ToCp1252(std::wstring_view(desc.GetString(), desc.GetLength()));
    SetField(sys, SYS_GROUP, 24, kUserGroup);
    SetField(sys, SYS_DESCRIPTION, 64, desc8);
    SetField(sys, SYS_SOURCE, 64, kUserSource);
    SetField(sys, SYS_UNIT, 16, kMetres);
    SetWord(sys, SYS_USER_FLAG, 1);
    SetDouble(sys, SYS_SCALE_REDUCTION, 1.0);
    SetDouble(sys, SYS_SCALE2, 1.0);
    SetDouble(sys, SYS_RANGE_MIN, -359.0);
    SetDouble(sys, SYS_RANGE_MIN + 8, -90.0);
    SetDouble(sys, SYS_RANGE_MAX, 359.0);
    SetDouble(sys, SYS_RANGE_MAX + 8, 90.0);
    SetField(m_Datum.get(), DAT_SOURCE, 64, kUserSource);
    SetField(m_Ellipsoid.get(), ELL_SOURCE, 64, kUserSource);

    auto fail = [&](UINT text, int field) {
        if (message)
            *message = CLoadStr(text);
        if (fieldId)
            *fieldId = field;
        return false;
    };
    CString name = key ? key : L"";
    if (name.GetLength() >= KEY_MAX)
        return fail(IDS_KEY_TOO_LONG, FIELD_KEY);
    if (name.IsEmpty())
        return fail(IDS_KEY_EMPTY, FIELD_KEY);
    if (desc.GetLength() > kMaxDescription)
        return fail(IDS_DESCRIPTION_TOO_LONG, FIELD_DESCRIPTION);
    if (name.Find(L':') < 0)
        name += L":";
    std::string key8 = vl::enc::ToCp1252(std::wstring_view(name.GetString(), name.GetLength()));
    if (key8.size() > KEY_MAX - 1)
        key8.resize(KEY_MAX - 1);
    if (key8.find(':') == std::string::npos)
        return fail(IDS_KEY_NO_COLON, FIELD_KEY);

    for (int offset : {SYS_KEY, SYS_DATUM_KEY, SYS_ELLIPSOID_KEY})
        SetField(sys, offset, KEY_MAX, key8);
    SetField(m_Datum.get(), DAT_KEY, KEY_MAX, key8);
    SetField(m_Datum.get(), DAT_ELLIPSOID_KEY, KEY_MAX, key8);
    SetField(m_Ellipsoid.get(), ELL_KEY, KEY_MAX, key8);
    m_Key = FieldText(sys, SYS_KEY, KEY_FIELD);
    return true;
}

bool CGeoCoordSys::WriteDefinitions(CString* message)
{
    if (!m_System || !m_Datum || !m_Ellipsoid)
        return false;
    if (message)
        message->Empty();
    EnsureFolder();
    const CString key = FieldText(m_System.get(), SYS_KEY, KEY_FIELD);
    if (key.IsEmpty()) {
        if (message)
            *message = L"The coordinate system has no key name.";
        return false;
    }
    UserEntry entry;
    entry.key = key.GetString();
    entry.system.assign(reinterpret_cast<const char*>(m_System.get()), SYSTEM_SIZE);
    entry.datum.assign(reinterpret_cast<const char*>(m_Datum.get()), DATUM_SIZE);
    entry.ellipsoid.assign(reinterpret_cast<const char*>(m_Ellipsoid.get()), ELLIPSOID_SIZE);
    UserDictionary()[DictionaryKey(key)] = std::move(entry);
    if (!SaveUserDictionary() && message)
        *message = L"The user dictionary file could not be written; the system is kept for this run only.";
    return true;
}

bool CGeoCoordSys::DeleteUserDefined(CString* message)
{
    if (!IsUserDefined())
        return false;
    if (message)
        message->Empty();
    UserDictionary().erase(DictionaryKey(m_Key));
    SaveUserDictionary();
    return true;
}

int CGeoCoordSys::WriteRecord(FILE* file)
{
    const UserEntry* entry = FindUser(m_Key);
    if (!file || !entry)
        return 0;
    std::string system = entry->system;
    std::string datum = entry->datum;
    std::string ellipsoid = entry->ellipsoid;
    auto bytes = [](std::string& s) { return reinterpret_cast<unsigned char*>(s.data()); };
    // The datum and ellipsoid carry the system's value at 814.
    const unsigned short shared = GetWord(bytes(system), SYS_SHARED_VALUE);
    if (GetWord(bytes(datum), DAT_SHARED_VALUE) != shared || GetWord(bytes(ellipsoid), ELL_SHARED_VALUE) != shared) {
        SetWord(bytes(datum), DAT_SHARED_VALUE, shared);
        SetWord(bytes(ellipsoid), ELL_SHARED_VALUE, shared);
    }
    return std::fwrite(system.data(), 1, SYSTEM_SIZE, file) == size_t(SYSTEM_SIZE) &&
                   std::fwrite(datum.data(), 1, DATUM_STORED, file) == size_t(DATUM_STORED) &&
                   std::fwrite(ellipsoid.data(), 1, ELLIPSOID_SIZE, file) == size_t(ELLIPSOID_SIZE)
               ? 1
               : 0;
}

int CGeoCoordSys::ReadRecord(FILE* file, int olderLayout)
{
    NewRecords();
    if (!file || (olderLayout != 0 && olderLayout != 1))
        return 0;
    // A record that ends early is broken: nothing of it is used.
    if (!ReadBytes(file, m_System.get(), SYSTEM_SIZE))
        return 0;
    if (olderLayout == 1) {
        unsigned char skipped[DATUM_STORED_OLD - DAT_OLD_PART];
        if (!ReadBytes(file, m_Datum.get(), DAT_OLD_PART) || !ReadBytes(file, skipped, sizeof skipped))
            return 0;
    } else if (!ReadBytes(file, m_Datum.get(), DATUM_STORED)) {
        return 0;
    }
    if (!ReadBytes(file, m_Ellipsoid.get(), ELLIPSOID_SIZE))
        return 0;
    std::memset(m_System.get() + SYS_CLEARED, 0, 16);
    m_Key = FieldText(m_System.get(), SYS_KEY, KEY_FIELD);
    return 1;
}

void CGeoCoordSys::ListUserDictionary(CStringArray& keys)
{
    for (const auto& [upper, entry] : UserDictionary())
        keys.Add(CString(entry.key.c_str()));
}

void CGeoCoordSys::ClearUserDictionary()
{
    UserDictionary().clear();
    SaveUserDictionary();
}

void CGeoCoordSys::ReloadUserDictionary()
{
    Store().loaded = false;
}
