#include "GeoCoordSys.h"

#include "Encoding.h"
#include "LoadStr.h"
#include "VeltranoApp.h"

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

std::map<std::wstring, UserEntry>& UserDictionary()
{
    static std::map<std::wstring, UserEntry> dictionary;
    return dictionary;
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
        CVeltranoApp* app = GetVeltranoApp();
        m_Folder = (app ? app->GetProgramDir() : CString()) + L"\\mapping\\";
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
    return true;
}

bool CGeoCoordSys::DeleteUserDefined(CString* message)
{
    if (!IsUserDefined())
        return false;
    if (message)
        message->Empty();
    UserDictionary().erase(DictionaryKey(m_Key));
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
}
