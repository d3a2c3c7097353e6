#include "GeoCoordSys.h"

#include "DevicePath.h"
#include "Encoding.h"
#include "GPSPosition.h"
#include "GeoFrame.h"
#include "LoadStr.h"
#include "VLBaseApp.h"
#include "WinFile.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>

namespace {

const char kUserGroup[] = "UDS";
const char kUserSource[] = "User-Defined";
const char kMetres[] = "METER";
// Longest description a system record takes (64 bytes with the end).
const int kMaxDescription = 63;

std::string Key8(const CString& key)
{
    return CGPSPosition::LibraryKey(key);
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

double ReadDouble(const unsigned char* record, int offset)
{
    double v;
    std::memcpy(&v, record + offset, sizeof v);
    return v;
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

// True when two zero-terminated key fields hold the same text without
// regard to ASCII case.
bool SameKey(const unsigned char* a, const unsigned char* b)
{
    for (int i = 0; i < CGeoCoordSys::KEY_FIELD; ++i) {
        const unsigned char x = a[i] >= 'a' && a[i] <= 'z' ? a[i] - 'a' + 'A' : a[i];
        const unsigned char y = b[i] >= 'a' && b[i] <= 'z' ? b[i] - 'a' + 'A' : b[i];
        if (x != y)
            return false;
        if (!x)
            return true;
    }
    return true;
}

bool ReadBytes(FILE* file, unsigned char* to, size_t size)
{
    return std::fread(to, 1, size, file) == size;
}

// Text fields of the three records as (offset, size).
const std::pair<int, int> kSystemTexts[] = {
    {CGeoCoordSys::SYS_KEY, 48},  {CGeoCoordSys::SYS_DATUM_KEY, 48}, {CGeoCoordSys::SYS_ELLIPSOID_KEY, 48},
    {geoframe::CS_PROJECTION_KEY, 48}, {CGeoCoordSys::SYS_GROUP, 24}, {geoframe::CS_LOCATION, 24},
    {geoframe::CS_REFERENCE, 48}, {CGeoCoordSys::SYS_UNIT, 16}, {CGeoCoordSys::SYS_DESCRIPTION, 64},
    {CGeoCoordSys::SYS_SOURCE, 64}};
const std::pair<int, int> kDatumTexts[] = {{geoframe::DT_KEY, 48},
                                           {geoframe::DT_ELLIPSOID_KEY, 48},
                                           {geoframe::DT_GROUP, 24},
                                           {geoframe::DT_DESCRIPTION, 64},
                                           {geoframe::DT_SOURCE, 64}};
const std::pair<int, int> kEllipsoidTexts[] = {
    {geoframe::EL_KEY, 48}, {geoframe::EL_GROUP, 8}, {geoframe::EL_DESCRIPTION, 64}, {geoframe::EL_SOURCE, 64}};

// The host folder the library was last pointed at, so that objects made one
// after another do not read the dictionaries again.
std::string& OpenFolder()
{
    static std::string folder;
    return folder;
}

// Appends the library's message of the last refusal.
void AppendLibraryMessage(CString* message)
{
    if (!message)
        return;
    char buffer[260] = {0};
    CS_errmsg(buffer, sizeof buffer);
    if (!message->IsEmpty())
        *message += L"\r\n";
    *message += CString(vl::enc::FromUtf8(buffer).c_str());
}

// Runs a change of the library's shared state while no GNSS conversion is
// under way.
template <class Fn>
void WhileNotConverting(Fn fn)
{
    if (CGPSPosition* active = CGPSPosition::GetActive())
        active->RunExclusive(fn);
    else
        fn();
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
    // Resolving the folder looks at the disk; a list of thousands of
    // systems sets the same folder on each, with the dictionaries already
    // open from it.
    static std::mutex lastLock;
    static std::wstring lastFolder;
    static std::string lastRoot, lastHost;
    {
        std::lock_guard<std::mutex> guard(lastLock);
        if (!lastHost.empty() && lastHost == OpenFolder() && lastFolder == m_Folder.GetString() &&
            lastRoot == vl::path::DeviceRoot())
            return previous;
    }
    const vl::path::Resolved r = vl::path::Resolve(std::wstring(m_Folder.GetString()));
    if (r.ok && r.hostPath != OpenFolder()) {
        WhileNotConverting([&] {
            if (CS_altdr(r.hostPath.c_str()) == 0)
                OpenFolder() = r.hostPath;
        });
        // Edits are written into the dictionaries: they must not be read-only.
        for (const char* name : {"Map3_Systems", "Map3_Datums", "Map3_Ellipsoids"}) {
            std::error_code error;
            const std::filesystem::path file = std::filesystem::path(r.hostPath) / name;
            const auto perms = std::filesystem::status(file, error).permissions();
            // Only a file that lacks the right is changed: a change of mode,
            // even to the same mode, counts as a change of the file, and the
            // library reads a changed file again.
            if (!error && (perms & std::filesystem::perms::owner_write) == std::filesystem::perms::none)
                std::filesystem::permissions(file, perms | std::filesystem::perms::owner_write, error);
        }
    }
    if (r.ok && r.hostPath == OpenFolder()) {
        std::lock_guard<std::mutex> guard(lastLock);
        lastFolder = m_Folder.GetString();
        lastRoot = vl::path::DeviceRoot();
        lastHost = r.hostPath;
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
    cs_Csprm_* p = CS_csloc(Key8(m_Key).c_str());
    CS_free(p);
    return p ? 1 : 0;
}

const cs_Csprm_* CGeoCoordSys::GetParameters(LPCTSTR key)
{
    return key && *key ? CSbcclu(Key8(key).c_str()) : nullptr;
}

bool CGeoCoordSys::IsUserDefined() const
{
    EnsureFolder();
    const cs_Csprm_* p = GetParameters(m_Key);
    return !p || FieldText(p->csdef.bytes, SYS_GROUP, 24) == CString(L"UDS");
}

CString CGeoCoordSys::GetDescription() const
{
    EnsureFolder();
    const cs_Csprm_* p = GetParameters(m_Key);
    return p ? FieldText(p->csdef.bytes, SYS_DESCRIPTION, 64) : CString();
}

int CGeoCoordSys::GetDescriptions(CString* system, CString* datum, CString* ellipsoid) const
{
    EnsureFolder();
    const cs_Csprm_* p = GetParameters(m_Key);
    if (!p)
        return 0;
    if (system)
        *system = FieldText(p->csdef.bytes, SYS_DESCRIPTION, 64);
    if (datum)
        *datum = FieldText(p->dtdef.bytes, geoframe::DT_DESCRIPTION, 64);
    if (ellipsoid)
        *ellipsoid = FieldText(p->eldef.bytes, geoframe::EL_DESCRIPTION, 64);
    return 1;
}

CString CGeoCoordSys::GetSummary() const
{
    CString system, datum, ellipsoid;
    if (!GetDescriptions(&system, &datum, &ellipsoid))
        return CString();
    return system + L"\r\n" + datum + L"\r\n" + ellipsoid;
}

int CGeoCoordSys::GetProjectionCode() const
{
    EnsureFolder();
    const cs_Csprm_* p = GetParameters(m_Key);
    return p ? p->prj_code : -1;
}

int CGeoCoordSys::GetDatumType() const
{
    EnsureFolder();
    const cs_Csprm_* p = GetParameters(m_Key);
    return p ? p->dt_type : -1;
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
    bool ok = true;
    // Copies go to the library; the GNSS threads see the change only once
    // it is whole.
    cs_Eldef_ ellipsoid;
    cs_Dtdef_ datum;
    cs_Csdef_ system;
    std::memcpy(ellipsoid.bytes, m_Ellipsoid.get(), sizeof ellipsoid.bytes);
    std::memcpy(datum.bytes, m_Datum.get(), sizeof datum.bytes);
    std::memcpy(system.bytes, m_System.get(), sizeof system.bytes);
    WhileNotConverting([&] {
        if (CS_elupd(&ellipsoid, 0) == -1)
            ok = false, AppendLibraryMessage(message);
        if (CS_dtupd(&datum, 0) == -1)
            ok = false, AppendLibraryMessage(message);
        if (CS_csupd(&system, 0) == -1)
            ok = false, AppendLibraryMessage(message);
    });
    if (ok)
        FlushSystemCache();
    return ok;
}

bool CGeoCoordSys::DeleteUserDefined(CString* message)
{
    if (!IsUserDefined())
        return false;
    if (message)
        message->Empty();
    const std::string key = Key8(m_Key);
    bool ok = true;
    WhileNotConverting([&] {
        cs_Csdef_* cs = CS_csdef(key.c_str());
        cs_Dtdef_* dt = CS_dtdef(key.c_str());
        cs_Eldef_* el = CS_eldef(key.c_str());
        if (cs && CS_csdel(cs) == -1)
            ok = false, AppendLibraryMessage(message);
        if (dt && CS_dtdel(dt) == -1)
            ok = false, AppendLibraryMessage(message);
        if (el && CS_eldel(el) == -1)
            ok = false, AppendLibraryMessage(message);
        CS_free(cs);
        CS_free(dt);
        CS_free(el);
    });
    if (ok)
        FlushSystemCache();
    return ok;
}

int CGeoCoordSys::WriteRecord(FILE* file)
{
    EnsureFolder();
    const std::string key = Key8(m_Key);
    // A user system's datum and ellipsoid are stored under the system's own
    // key. They are looked up by that key, not through the system's datum
    // key: a system without a datum transformation names no datum, and its
    // record still needs the datum and ellipsoid it was saved with.
    std::unique_ptr<cs_Csdef_> system(CS_csdef(key.c_str()));
    std::unique_ptr<cs_Dtdef_> datum(system ? CS_dtdef(key.c_str()) : nullptr);
    std::unique_ptr<cs_Eldef_> ellipsoid(datum ? CS_eldef(key.c_str()) : nullptr);
    if (!file || !system || !datum || !ellipsoid)
        return 0;
    // The datum and ellipsoid carry the system's value at 814.
    const unsigned short shared = GetWord(system->bytes, SYS_SHARED_VALUE);
    if (GetWord(datum->bytes, DAT_SHARED_VALUE) != shared || GetWord(ellipsoid->bytes, ELL_SHARED_VALUE) != shared) {
        SetWord(datum->bytes, DAT_SHARED_VALUE, shared);
        SetWord(ellipsoid->bytes, ELL_SHARED_VALUE, shared);
    }
    return std::fwrite(system->bytes, 1, SYSTEM_SIZE, file) == size_t(SYSTEM_SIZE) &&
                   std::fwrite(datum->bytes, 1, DATUM_STORED, file) == size_t(DATUM_STORED) &&
                   std::fwrite(ellipsoid->bytes, 1, ELLIPSOID_SIZE, file) == size_t(ELLIPSOID_SIZE)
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
    // The file is outside input: every text ends inside its field, whatever
    // the file held there.
    for (const auto& [offset, size] : kSystemTexts)
        m_System[offset + size - 1] = 0;
    for (const auto& [offset, size] : kDatumTexts)
        m_Datum[offset + size - 1] = 0;
    for (const auto& [offset, size] : kEllipsoidTexts)
        m_Ellipsoid[offset + size - 1] = 0;
    m_Key = FieldText(m_System.get(), SYS_KEY, KEY_FIELD);
    return 1;
}

int CGeoCoordSys::CheckImported() const
{
    if (!m_System || !m_Datum || !m_Ellipsoid)
        return IMPORT_DAMAGED;
    // An import checks thousands of records: the fields are compared as
    // the bytes they are (ReadRecord ended every text inside its field).
    const unsigned char* sys = m_System.get();
    if (std::strcmp(reinterpret_cast<const char*>(sys + SYS_GROUP), kUserGroup) != 0)
        return IMPORT_NOT_USER;
    char key[KEY_FIELD];
    std::memcpy(key, sys + SYS_KEY, KEY_FIELD);
    if (CS_nampp(key) != 0 || std::strcmp(key, reinterpret_cast<const char*>(sys + SYS_KEY)) != 0)
        return IMPORT_BAD_KEY;
    // The datum and ellipsoid records go to the dictionary with the system:
    // they must be the system's own, never a predefined datum or ellipsoid.
    // The key is plain ASCII now, so the others equal it without regard to
    // case only when they do so letter by letter in ASCII.
    auto own = [&](const unsigned char* record, int offset) { return SameKey(record + offset, sys + SYS_KEY); };
    // A system without a datum transformation names no datum at all.
    if ((sys[SYS_DATUM_KEY] != 0 && !own(sys, SYS_DATUM_KEY)) || !own(sys, SYS_ELLIPSOID_KEY) ||
        !own(m_Datum.get(), DAT_KEY) || !own(m_Datum.get(), DAT_ELLIPSOID_KEY) || !own(m_Ellipsoid.get(), ELL_KEY))
        return IMPORT_BAD_KEY;
    // The library's definition check, less the look-ups of the system's own
    // datum and ellipsoid, which are not in the dictionary before the import.
    cs_Csdef_ definition;
    std::memcpy(definition.bytes, sys, sizeof definition.bytes);
    int codes[16] = {0};
    int count = 0;
    WhileNotConverting([&] { count = CS_cschk(&definition, 4, codes, 16); });
    if (count > 0)
        return IMPORT_BAD_DEFINITION;
    // An existing system is replaced only when it is user-defined.
    EnsureFolder();
    std::unique_ptr<cs_Csdef_> existing(CS_csdef(Key8(m_Key).c_str()));
    if (existing && std::strncmp(reinterpret_cast<const char*>(existing->bytes + SYS_GROUP), kUserGroup, 24) != 0)
        return IMPORT_NOT_USER;
    return IMPORT_OK;
}

void CGeoCoordSys::ListUserDictionary(CStringArray& keys)
{
    CGeoCoordSys probe;
    probe.EnsureFolder();
    cs_Csgrplst_ entry;
    for (int i = 0; CS_csEnumByGroup(i, kUserGroup, &entry) > 0; ++i)
        keys.Add(CString(vl::enc::FromUtf8(entry.key_nm).c_str()));
}

void CGeoCoordSys::ClearUserDictionary()
{
    CStringArray keys;
    ListUserDictionary(keys);
    for (INT_PTR i = 0; i < keys.GetSize(); ++i) {
        CGeoCoordSys system;
        system.SetKeyName(keys.GetAt(i));
        system.DeleteUserDefined();
    }
}

void CGeoCoordSys::ReloadUserDictionary()
{
    OpenFolder().clear();
    CGeoCoordSys probe;
    probe.EnsureFolder();
}

int CGeoCoordSys::FlushSystemCache()
{
    // The library empties its cache and its index of it, and drops the
    // conversions made from the flushed definitions.
    WhileNotConverting([] { CS_recvr(); });
    return 1;
}

int CGeoCoordSys::SetEllipsoidParameters(const CArray<int, int>& ids, const CArray<double, double>& values)
{
    if (!m_Ellipsoid)
        return 0;
    for (INT_PTR i = 0; i < ids.GetSize() && i < values.GetSize(); ++i) {
        const int id = ids.GetAt(i);
        const int offset = id == 204 ? geoframe::EL_EQUATORIAL
                           : id == 205 ? geoframe::EL_POLAR
                           : id == 206 ? geoframe::EL_FLATTENING
                                       : -1;
        if (offset >= 0)
            SetDouble(m_Ellipsoid.get(), offset, values.GetAt(i));
    }
    return 1;
}

int CGeoCoordSys::CheckDatumParameters(int type, CArray<int, int>& ids) const
{
    if (!m_Datum)
        return 0;
    const unsigned char* d = m_Datum.get();
    struct Limit {
        int id;
        int offset;
        double limit;
    };
    const Limit translations[] = {{106, geoframe::DT_DELTA_X, 5e4}, {107, geoframe::DT_DELTA_Y, 5e4},
                                  {108, geoframe::DT_DELTA_Z, 5e4}};
    const Limit rotations[] = {{109, geoframe::DT_ROT_X, 5e4}, {110, geoframe::DT_ROT_Y, 5e4},
                               {111, geoframe::DT_ROT_Z, 5e4}};
    const Limit scale[] = {{112, geoframe::DT_SCALE, 2000.0}};
    const Limit points[] = {{115, geoframe::DT_POINT_X, 1e10}, {116, geoframe::DT_POINT_Y, 1e10},
                            {117, geoframe::DT_POINT_Z, 1e10}};
    int count = 0;
    auto check = [&](const Limit* limits, int n) {
        for (int i = 0; i < n; ++i)
            if (std::fabs(ReadDouble(d, limits[i].offset)) > limits[i].limit) {
                ids.Add(limits[i].id);
                ++count;
            }
    };
    const bool t = type == 1 || type == 11 || type == 3 || type == 9 || type == 12 || type == 13 || type == 29;
    if (t)
        check(translations, 3);
    if (type == 3 || type == 9 || type == 12 || type == 29)
        check(rotations, 3);
    if (type == 3 || type == 9 || type == 13 || type == 29)
        check(scale, 1);
    if (type == 29)
        check(points, 3);
    return count;
}

int CGeoCoordSys::CheckEllipsoidParameters(int* id) const
{
    if (!m_Ellipsoid || !id)
        return 0;
    const double a = ReadDouble(m_Ellipsoid.get(), geoframe::EL_EQUATORIAL);
    const double b = ReadDouble(m_Ellipsoid.get(), geoframe::EL_POLAR);
    if (!(std::fabs(a) >= 1.0 && std::fabs(a) <= 1e8))
        *id = 204;
    else if (!(std::fabs(b) >= 0.75 && std::fabs(b) <= 1e8))
        *id = 205;
    else if (1.0 - b / a < 0.0)
        *id = 207;
    else
        return 0;
    return 1;
}

int CGeoCoordSys::GetFieldOfCheckError(int errorCode, int* id)
{
    if (id)
        *id = 0;
    if (errorCode < 201 || errorCode > 255)
        return 0;
    struct Map {
        int first, last, field;
    };
    static const Map table[] = {
        {201, 202, 25}, {203, 203, 21}, {215, 215, 21}, {244, 244, 21}, {205, 205, 20}, {216, 216, 20},
        {249, 249, 20}, {213, 213, 23}, {217, 221, 23}, {228, 229, 23}, {231, 232, 23}, {243, 243, 23},
        {227, 227, 22}, {235, 235, 11}, {236, 236, 101}, {237, 237, 201}, {238, 238, 32}, {239, 239, 31},
        {241, 242, 35}, {246, 246, 39}, {247, 247, 54}, {252, 252, 113}, {254, 254, 207},
    };
    int field = 53;
    for (const Map& m : table)
        if (errorCode >= m.first && errorCode <= m.last)
            field = m.field;
    if (id)
        *id = field;
    return 1;
}

int CGeoCoordSys::GetProjectionDescription(int code, CString* text)
{
    for (const cs_Prjtab_* p = cs_Prjtab; p->key_nm; ++p)
        if (p->code == code) {
            if (text)
                *text = CString(vl::enc::FromUtf8(p->descr).c_str());
            return 1;
        }
    return 0;
}

int CGeoCoordSys::GetProjectionKeyName(int code, CString* text)
{
    for (const cs_Prjtab_* p = cs_Prjtab; p->key_nm; ++p)
        if (p->code == code) {
            if (text)
                *text = CString(vl::enc::FromUtf8(p->key_nm).c_str());
            return 1;
        }
    return 0;
}

int CGeoCoordSys::GetDatumTypeName(int type, CString* text)
{
    CString name = L"NONE";
    for (const cs_DtTypeT_* t = cs_DtTypeT; t->name; ++t)
        if (t->code == type)
            name = CString(vl::enc::FromUtf8(t->name).c_str());
    if (text)
        *text = name;
    return 1;
}

bool CGeoCoordSys::IsSupportedDatumType(int type)
{
    for (int t : {0, 1, 3, 9, 11, 12, 13, 29})
        if (t == type)
            return true;
    return false;
}

bool CGeoCoordSys::IsSupportedProjection(int code)
{
    for (int c : {3, 4, 5, 6, 7, 11, 13, 17, 20, 22, 23, 24, 33, 34, 36, 37, 44, 47, 49, 1285})
        if (c == code)
            return true;
    return false;
}

int CGeoCoordSys::MoveOldUserSystems()
{
    CVLBaseApp* app = GetVLBaseApp();
    if (!app)
        return 0;
    const CString path = app->GetExeDir() + L"\\mapping\\UserDictionary.vud";
    // Saves of the older file that were killed before their rename left
    // their temporary files beside it.
    vl::file::RemoveStaleTemporaries(path);
    const std::string host = vl::path::ToHost(std::wstring(path.GetString()));
    std::error_code error;
    if (host.empty() || !std::filesystem::is_regular_file(host, error))
        return 0;
    // Layout of the older file, little-endian: "VLUD", version 1, a count,
    // then per system its three whole records.
    std::ifstream in(host, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t entry = SYSTEM_SIZE + DATUM_SIZE + ELLIPSOID_SIZE;
    auto u32 = [&bytes](size_t at) {
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    if (bytes.size() < 12 || bytes.compare(0, 4, "VLUD") != 0 || u32(4) != 1 ||
        (bytes.size() - 12) != static_cast<size_t>(u32(8)) * entry)
        return 0;
    int moved = 0;
    for (size_t at = 12; at < bytes.size(); at += entry) {
        CGeoCoordSys system;
        system.NewRecords();
        std::memcpy(system.m_System.get(), bytes.data() + at, SYSTEM_SIZE);
        std::memcpy(system.m_Datum.get(), bytes.data() + at + SYSTEM_SIZE, DATUM_SIZE);
        std::memcpy(system.m_Ellipsoid.get(), bytes.data() + at + SYSTEM_SIZE + DATUM_SIZE, ELLIPSOID_SIZE);
        system.m_Key = FieldText(system.m_System.get(), SYS_KEY, KEY_FIELD);
        if (system.WriteDefinitions())
            ++moved;
    }
    std::filesystem::rename(host, host + ".moved", error);
    return moved;
}
