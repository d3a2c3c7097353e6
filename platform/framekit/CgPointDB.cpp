// The project's point database over the xBase engine.
#include "CgPointDB.h"

#include "CgPoint.h"
#include "DevicePath.h"
#include "Encoding.h"
#include "PntNames.h"
#include "DbfHeader.h"
#include "Vaultrec.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <sys/stat.h>

namespace {

struct FieldDef {
    int number;
    const char* name;
    char type;
    unsigned short len;
    unsigned short dec;
};

// The current layout, in field-number order (see the header).
constexpr FieldDef kLayout[CCgPointDB::kFieldCount] = {
    {1, "NAME", 'C', 40, 0},        {2, "DESC", 'C', 40, 0},       {3, "NORTH", 'N', 20, 6},
    {4, "EAST", 'N', 20, 6},        {5, "ELEVATION", 'N', 20, 6},  {6, "CODE", 'C', 40, 0},
    {7, "STATE", 'C', 12, 0},       {8, "PNTREF", 'C', 40, 0},     {9, "PNTGEO", 'C', 12, 0},
    {10, "TIMESTAMP", 'C', 19, 0},  {11, "PNTSURV", 'C', 24, 0},   {12, "ROLE", 'N', 4, 0},
    {13, "DTMATTRIB", 'C', 12, 0},  {14, "ID", 'N', 9, 0},        {15, "SURVORDER", 'N', 9, 0},
    {16, "ZONENUMBER", 'N', 4, 0},  {17, "SURVHORD", 'C', 12, 0},  {18, "SURVVORD", 'C', 12, 0},
    {19, "NOTE", 'C', 64, 0},       {20, "DESCTEXT", 'C', 128, 0}, {21, "CODETEXT", 'C', 64, 0},
    {22, "NOTETEXT", 'C', 128, 0},
};

// Fields a table must have to be a point database at all.
constexpr int kCoreFields[] = {CCgPointDB::FLD_NAME, CCgPointDB::FLD_NORTH, CCgPointDB::FLD_EAST,
                               CCgPointDB::FLD_ELEVATION};
// Fields that version 2 added.
constexpr int kVersion2Fields[] = {CCgPointDB::FLD_DESCTEXT, CCgPointDB::FLD_CODETEXT, CCgPointDB::FLD_NOTETEXT};

constexpr double kUnset = CgPointRecord::kUnset;

std::string Utf8(const CString& s) { return vl::enc::ToUtf8(std::wstring_view(s.GetString(), s.GetLength())); }
CString Wide(std::string_view bytes) { return CString(vl::enc::FromNarrow(bytes).c_str()); }

// Text of a field: xBase texts end at a zero byte, if any, and lose their
// trailing blanks; 8-bit texts of unknown origin are UTF-8 when valid, else
// the system code page.
std::wstring FieldText(FIELD4* f)
{
    if (!f)
        return {};
    std::string bytes = f4trimmed(f);
    const std::size_t zero = bytes.find('\0');
    if (zero != std::string::npos)
        bytes.erase(zero);
    while (!bytes.empty() && bytes.back() == ' ')
        bytes.pop_back();
    return vl::enc::FromNarrow(bytes);
}

// The engine's reason without the file name it starts with.
CString Reason(const Code4* cb)
{
    std::string text = cb->errorText;
    const std::size_t colon = text.find(": ");
    if (colon != std::string::npos)
        text.erase(0, colon + 2);
    return CString(vl::enc::FromNarrow(text).c_str());
}

// Host path of a device path ("" when it cannot be resolved).
std::string Host(LPCTSTR path) { return vl::path::ToHost(path ? path : L""); }

bool Exists(const std::string& host)
{
    struct stat st {};
    return !host.empty() && ::stat(host.c_str(), &st) == 0;
}

std::string ReplaceExtension(const std::string& host, const char* ext)
{
    const std::size_t slash = host.rfind('/');
    const std::size_t dot = host.rfind('.');
    return ((dot != std::string::npos && (slash == std::string::npos || dot > slash)) ? host.substr(0, dot) : host) + ext;
}

// A field of an older table that must be rewritten for the current layout.
bool OlderThanLayout(FIELD4* f, const FieldDef& def)
{
    if (!f)
        return true;
    const char type = static_cast<char>(f4type(f));
    if (def.type == 'N')
        return (type != 'N' && type != 'F') || f4len(f) < def.len || f4decimals(f) < def.dec;
    return type != def.type || f4len(f) < def.len;
}

struct KeyedRecord {
    std::uint64_t key;
    long rec;
};

// A number as unsigned bits that order as the numbers do (both zeros alike).
std::uint64_t OrderedBits(double value)
{
    if (value == 0.0)
        value = 0.0;
    const auto bits = std::bit_cast<std::uint64_t>(value);
    return (bits >> 63) ? ~bits : bits | (std::uint64_t{1} << 63);
}

// Stable least-significant-digit radix sort by key, 11 bits a pass; a pass
// whose digit is the same in every entry is skipped (coordinates of one site
// share their upper bits). Linear in the entries: a sort of 100k keys takes
// a fraction of a comparison sort's time.
void StableSortByKey(std::vector<KeyedRecord>& entries)
{
    constexpr int kBits = 11;
    constexpr std::size_t kBuckets = std::size_t{1} << kBits;
    constexpr int kPasses = (64 + kBits - 1) / kBits;
    const std::size_t n = entries.size();
    if (n < 2)
        return;
    std::vector<std::size_t> counts(kBuckets * kPasses, 0);
    for (const KeyedRecord& e : entries)
        for (int p = 0; p < kPasses; ++p)
            ++counts[static_cast<std::size_t>(p) * kBuckets + ((e.key >> (p * kBits)) & (kBuckets - 1))];
    std::vector<KeyedRecord> other(n);
    for (int p = 0; p < kPasses; ++p) {
        std::size_t* count = counts.data() + static_cast<std::size_t>(p) * kBuckets;
        if (count[(entries.front().key >> (p * kBits)) & (kBuckets - 1)] == n)
            continue;
        std::size_t start = 0;
        for (std::size_t b = 0; b < kBuckets; ++b) {
            const std::size_t c = count[b];
            count[b] = start;
            start += c;
        }
        for (const KeyedRecord& e : entries)
            other[count[(e.key >> (p * kBits)) & (kBuckets - 1)]++] = e;
        entries.swap(other);
    }
}

} // namespace

CCgPointDB::CCgPointDB(Code4* codebase) : m_cb(codebase)
{
    if (!m_cb) {
        m_ownCode = std::make_unique<Code4>();
        m_cb = m_ownCode.get();
    }
}

CCgPointDB::~CCgPointDB() { DBClose(); }

int CCgPointDB::Fail(const CString& text)
{
    m_error = text;
    return 0;
}

// ---- The table ----

int CCgPointDB::DBOpen(LPCTSTR path, int* errorKind, CString* message)
{
    DBClose();
    int kind = DB_OK;
    CString text;
    auto report = [&](int k, const CString& t) {
        kind = k;
        text = t;
        m_error = t;
        if (errorKind)
            *errorKind = kind;
        if (message)
            *message = text;
        return 0;
    };
    m_path = path ? path : L"";
    const CString shown = CString(vl::path::FileName(m_path.GetString()).c_str());
    const std::string host = Host(m_path);
    if (!Exists(host))
        return report(DB_MISSING, CString());

    m_cb->errorCode = 0;
    DATA4* data = d4open(m_cb, Utf8(m_path).c_str());
    if (!data) {
        CString reason = Reason(m_cb);
        const int code = m_cb->errorCode;
        m_cb->errorCode = 0;
        CString t;
        if (code == e4data) {
            t.Format(L"The point database \"%s\" is damaged and cannot be used: %s.\n\nThe file has been left "
                     L"as it is so that it can be recovered.",
                     shown.GetString(), reason.GetString());
            return report(DB_DAMAGED, t);
        }
        t.Format(L"The point database \"%s\" cannot be opened (%s).", shown.GetString(), reason.GetString());
        return report(DB_CANNOT_OPEN, t);
    }

    // Which layout is it?
    std::vector<FIELD4*> fields(kFieldCount, nullptr);
    for (const FieldDef& def : kLayout)
        fields[static_cast<std::size_t>(def.number - 1)] = d4field(data, def.name);
    for (int n : kCoreFields) {
        FIELD4* f = fields[static_cast<std::size_t>(n - 1)];
        const bool ok = f && (n == FLD_NAME ? f4type(f) == 'C' : (f4type(f) == 'N' || f4type(f) == 'F'));
        if (!ok) {
            d4close(data);
            m_cb->errorCode = 0;
            CString t;
            t.Format(L"\"%s\" is not a point database.", shown.GetString());
            return report(DB_NOT_POINTS, t);
        }
    }
    bool anyV2 = false;
    for (int n : kVersion2Fields)
        anyV2 = anyV2 || fields[static_cast<std::size_t>(n - 1)] != nullptr;
    bool older = false;
    for (const FieldDef& def : kLayout)
        older = older || OlderThanLayout(fields[static_cast<std::size_t>(def.number - 1)], def);
    if (!anyV2 || older) {
        d4close(data);
        m_cb->errorCode = 0;
        CString t;
        t.Format(L"The point database \"%s\" was made by an older version and must be upgraded.", shown.GetString());
        return report(anyV2 ? DB_OLD_LAYOUT : DB_OLD_VERSION, t);
    }

    // Records marked deleted stay in the file (and are never visited) until
    // DBPack is asked for: opening never rewrites the table.
    d4aliasSet(data, kAlias);
    m_data = data;
    m_fields = std::move(fields);
    m_scanned = false;
    m_cur = -1;
    m_sortKeys.clear();
    m_indexOpen = true;
    if (errorKind)
        *errorKind = DB_OK;
    if (message)
        message->Empty();
    m_error.Empty();
    return 1;
}

int CCgPointDB::DBCreate(LPCTSTR path)
{
    DBClose();
    m_path = path ? path : L"";
    std::vector<FIELD4INFO> info;
    for (const FieldDef& def : kLayout)
        info.push_back(FIELD4INFO{def.name, def.type, def.len, def.dec});
    info.push_back(FIELD4INFO{nullptr, 0, 0, 0});
    const int safety = m_cb->safety;
    m_cb->safety = 1;   // never replace an existing file
    m_cb->errorCode = 0;
    DATA4* data = d4createCodePage(m_cb, Utf8(m_path).c_str(), info.data(), "UTF-8");
    m_cb->safety = safety;
    if (!data) {
        const CString reason = Reason(m_cb);
        m_cb->errorCode = 0;
        CString t;
        t.Format(L"The point database \"%s\" cannot be created (%s).",
                 vl::path::FileName(m_path.GetString()).c_str(), reason.GetString());
        return Fail(t);
    }
    d4aliasSet(data, kAlias);
    m_data = data;
    m_fields.assign(kFieldCount, nullptr);
    for (const FieldDef& def : kLayout)
        m_fields[static_cast<std::size_t>(def.number - 1)] = d4field(data, def.name);
    m_live.clear();
    m_rel.clear();
    m_names.ClearIndex();
    m_indexOpen = true;
    m_cur = -1;
    m_sortKeys.clear();
    m_error.Empty();
    return 1;
}

int CCgPointDB::DBUpgrade(LPCTSTR path)
{
    if (Data())
        return Fail(L"The point database is open.");
    const CString devicePath = path ? path : L"";
    const std::string host = Host(devicePath);
    const CString shown = CString(vl::path::FileName(devicePath.GetString()).c_str());
    m_cb->errorCode = 0;
    DATA4* old = d4open(m_cb, Utf8(devicePath).c_str());
    if (!old) {
        const CString reason = Reason(m_cb);
        m_cb->errorCode = 0;
        CString t;
        t.Format(L"The point database \"%s\" cannot be upgraded (%s).", shown.GetString(), reason.GetString());
        return Fail(t);
    }

    // The new layout: the current fields, then every other field the old
    // table had (so nothing is lost).
    std::vector<FIELD4INFO> info;
    std::vector<std::string> extraNames;
    for (const FieldDef& def : kLayout)
        info.push_back(FIELD4INFO{def.name, def.type, def.len, def.dec});
    const int oldCount = d4numFields(old);
    extraNames.reserve(static_cast<std::size_t>(oldCount));
    for (int j = 1; j <= oldCount; ++j) {
        FIELD4* f = d4fieldJ(old, j);
        const bool known = std::any_of(std::begin(kLayout), std::end(kLayout), [&](const FieldDef& d) {
            return vl::path::EqualNoCase(vl::enc::FromNarrow(d.name), vl::enc::FromNarrow(f4name(f)));
        });
        if (known)
            continue;
        extraNames.emplace_back(f4name(f));
    }
    for (const std::string& name : extraNames) {
        FIELD4* f = d4field(old, name.c_str());
        const char type = static_cast<char>(f4type(f));
        info.push_back(FIELD4INFO{name.c_str(), type, static_cast<unsigned short>(type == 'L' ? 1 : f4len(f)),
                                  static_cast<unsigned short>(f4decimals(f))});
    }
    info.push_back(FIELD4INFO{nullptr, 0, 0, 0});

    // Write the new table beside the old one; a left-over from an interrupted
    // upgrade is replaced.
    const CString tmpDevice = CString(vl::path::Join(vl::path::Parent(devicePath.GetString()),
                                                     vl::path::FileName(devicePath.GetString()) + L".~up.dbf")
                                          .c_str());
    const std::string tmpHost = Host(tmpDevice);
    std::remove(tmpHost.c_str());
    std::remove(ReplaceExtension(tmpHost, ".cpg").c_str());
    const int safety = m_cb->safety;
    m_cb->safety = 1;
    DATA4* out = d4createCodePage(m_cb, Utf8(tmpDevice).c_str(), info.data(), "UTF-8");
    m_cb->safety = safety;
    m_cb->errorCode = 0;
    bool ok = out != nullptr;
    CString reason;
    if (!ok)
        reason = Reason(m_cb);

    // Version 1 texts were 8-bit: decoded as UTF-8 when valid, else as the
    // system code page, and written as UTF-8.
    auto oldText = [&](const char* name) -> std::string {
        FIELD4* f = d4field(old, name);
        return vl::enc::ToUtf8(FieldText(f));
    };
    for (int rc = d4top(old); ok && rc == r4success; rc = d4skip(old, 1)) {
        if (d4deleted(old))
            continue;
        d4appendStart(out, 0);
        for (const FieldDef& def : kLayout) {
            FIELD4* dst = d4field(out, def.name);
            FIELD4* src = d4field(old, def.name);
            if (def.number == FLD_DESCTEXT && !src)
                src = d4field(old, "DESC");
            if (def.number == FLD_CODETEXT && !src)
                src = d4field(old, "CODE");
            if (def.number == FLD_NOTETEXT && !src)
                src = d4field(old, "NOTE");
            if (!src || f4isBlank(src))
                continue;
            if (def.type == 'N')
                f4assignDouble(dst, f4double(src));
            else
                f4assign(dst, oldText(f4name(src)).c_str());
        }
        for (const std::string& name : extraNames) {
            FIELD4* src = d4field(old, name.c_str());
            FIELD4* dst = d4field(out, name.c_str());
            const std::string raw = f4str(src);
            f4assignN(dst, raw.data(), static_cast<unsigned>(raw.size()));
        }
        // A value the new field cannot hold stops the upgrade: the old table
        // stays as it was rather than losing the value.
        if (m_cb->errorCode < 0) {
            ok = false;
            reason.Format(L"record %ld holds a value the new layout cannot store", d4recNo(old));
            break;
        }
        ok = d4append(out) == r4success;
        if (!ok)
            reason = Reason(m_cb);
    }
    if (out && d4close(out) < 0 && ok) {
        ok = false;
        reason = Reason(m_cb);
    }
    d4close(old);
    m_cb->errorCode = 0;
    if (ok) {
        ok = std::rename(tmpHost.c_str(), host.c_str()) == 0;
        if (ok)
            std::rename(ReplaceExtension(tmpHost, ".cpg").c_str(), ReplaceExtension(host, ".cpg").c_str());
        else
            reason = L"the new table could not replace the old one";
    }
    if (!ok) {
        std::remove(tmpHost.c_str());
        std::remove(ReplaceExtension(tmpHost, ".cpg").c_str());
        CString t;
        t.Format(L"The point database \"%s\" cannot be upgraded (%s).", shown.GetString(), reason.GetString());
        return Fail(t);
    }
    m_error.Empty();
    return 1;
}

DATA4* CCgPointDB::Data() const
{
    // The engine context may have closed every table (code4close at exit)
    // while this database still holds its table.
    if (!m_data)
        return nullptr;
    return std::find(m_cb->tables.begin(), m_cb->tables.end(), m_data) != m_cb->tables.end() ? m_data : nullptr;
}

void CCgPointDB::DBClose()
{
    if (Data()) {
        // Closing waits for the table's sync worker; a failed sync (or final
        // write) is kept as the last failure.
        if (d4close(m_data) < 0)
            Fail(Reason(m_cb));
        m_cb->errorCode = 0;
    }
    m_data = nullptr;
    m_fields.clear();
    m_scanned = false;
    m_live.clear();
    m_rel.clear();
    m_names.ClearIndex();
    m_names.ClearNames();
    m_cur = -1;
    m_sortKeys.clear();
    m_batch = false;
    m_batchDeleted.clear();
}

int CCgPointDB::DBFlush()
{
    if (!Data())
        return 1;
    if (d4sync(m_data) < 0) {
        m_cb->errorCode = 0;
        return Fail(Reason(m_cb));
    }
    return 1;
}

int CCgPointDB::DBSyncLater()
{
    if (!Data())
        return 1;
    if (d4syncLater(m_data) < 0) {
        m_cb->errorCode = 0;
        return Fail(Reason(m_cb));
    }
    return 1;
}

// ---- Fields ----

FIELD4* CCgPointDB::Field(int number) const
{
    if (number < 1 || number > static_cast<int>(m_fields.size()))
        return nullptr;
    return m_fields[static_cast<std::size_t>(number - 1)];
}

CString CCgPointDB::GetText(int number) const
{
    return CString(FieldText(Field(number)).c_str());
}

void CCgPointDB::PutText(int number, const CString& text)
{
    if (FIELD4* f = Field(number))
        f4assign(f, Utf8(text).c_str());
}

double CCgPointDB::GetCoord(int number) const
{
    FIELD4* f = Field(number);
    if (!f || f4isBlank(f))
        return kUnset;
    return f4double(f);
}

void CCgPointDB::PutCoord(int number, double value)
{
    FIELD4* f = Field(number);
    if (!f)
        return;
    if (value == kUnset || !std::isfinite(value))
        f4blank(f);
    else
        f4assignDouble(f, value);
}

int CCgPointDB::GetInt(int number) const
{
    FIELD4* f = Field(number);
    return f ? f4int(f) : 0;
}

void CCgPointDB::PutInt(int number, int value)
{
    if (FIELD4* f = Field(number))
        f4assignInt(f, value);
}

std::string CCgPointDB::NameKey() const
{
    return vl::enc::ToUtf8(FieldText(Field(FLD_NAME)));
}

void CCgPointDB::FillFromPoint(const CgPoint& point)
{
    PutText(FLD_NAME, point.getName());
    PutText(FLD_DESC, point.getDesc());
    PutText(FLD_DESCTEXT, point.getDesc());
    // A point that carries no code or note leaves the record's as they are.
    if (!point.getCode().IsEmpty()) {
        PutText(FLD_CODE, point.getCode());
        PutText(FLD_CODETEXT, point.getCode());
    }
    if (!point.getNote().IsEmpty()) {
        PutText(FLD_NOTE, point.getNote());
        PutText(FLD_NOTETEXT, point.getNote());
    }
    PutCoord(FLD_NORTH, point.getNorthing());
    PutCoord(FLD_EAST, point.getEasting());
    PutCoord(FLD_ELEVATION, point.getElevation());
    PutSurveyFields(point);
}

// Role, point type, DTM attribute, geometry, zone and stake order: what the
// point carries besides its id, texts and coordinates. Numbers in the text
// fields are written as decimal text; a point without a DTM attribute (-1)
// leaves that field empty.
void CCgPointDB::PutSurveyFields(const CgPoint& point)
{
    CgPointRecord r;
    SurveyFieldsOf(point, r);
    PutInt(FLD_ROLE, r.role);
    PutText(FLD_PNTSURV, r.pntSurv);
    PutText(FLD_DTMATTRIB, r.dtmAttrib);
    PutText(FLD_PNTGEO, r.pntGeo);
    PutInt(FLD_ZONENUMBER, r.zoneNumber);
    PutInt(FLD_SURVORDER, r.survOrder);
}

void CCgPointDB::SurveyFieldsOf(const CgPoint& point, CgPointRecord& r)
{
    r.role = point.getRole();
    r.pntSurv.Format(L"%d", point.getPntSurv());
    if (point.getDTMAttribute() >= 0)
        r.dtmAttrib.Format(L"%d", point.getDTMAttribute());
    else
        r.dtmAttrib.Empty();
    r.pntGeo.Format(L"%d", point.getPointGeometry());
    r.zoneNumber = point.getZoneNumber();
    r.survOrder = point.GetStakeOrder();
}

namespace {
// A whole number written as text; false for empty or other text.
bool WholeNumber(std::string_view text, int* value)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    const char* first = text.data();
    if (*first == '+')
        ++first;
    const auto [end, ec] = std::from_chars(first, text.data() + text.size(), *value);
    return ec == std::errc() && end == text.data() + text.size();
}
} // namespace

void CCgPointDB::TakeSurveyFields(CgPoint& point, std::string_view pntSurv, std::string_view dtm,
                                  std::string_view geometry, double zone)
{
    int value = 0;
    if (WholeNumber(pntSurv, &value))
        point.setPntSurv(value);
    if (WholeNumber(dtm, &value))
        point.setDTMAttribute(value);
    if (WholeNumber(geometry, &value))
        point.setPointGeometry(value);
    if (zone > 0 && zone < 10000)
        point.setZoneNumber(static_cast<int>(zone));
}

void CCgPointDB::FillFromRecord(const CgPointRecord& r)
{
    PutText(FLD_NAME, r.name);
    PutText(FLD_DESC, r.desc);
    PutText(FLD_DESCTEXT, r.desc);
    PutText(FLD_CODE, r.code);
    PutText(FLD_CODETEXT, r.code);
    PutText(FLD_NOTE, r.note);
    PutText(FLD_NOTETEXT, r.note);
    PutCoord(FLD_NORTH, r.north);
    PutCoord(FLD_EAST, r.east);
    PutCoord(FLD_ELEVATION, r.elev);
    PutText(FLD_STATE, r.state);
    PutText(FLD_PNTREF, r.pntRef);
    PutText(FLD_PNTGEO, r.pntGeo);
    PutText(FLD_TIMESTAMP, r.timeStamp);
    PutText(FLD_PNTSURV, r.pntSurv);
    PutInt(FLD_ROLE, r.role);
    PutText(FLD_DTMATTRIB, r.dtmAttrib);
    PutInt(FLD_ID, r.id);
    PutInt(FLD_SURVORDER, r.survOrder);
    PutInt(FLD_ZONENUMBER, r.zoneNumber);
    PutText(FLD_SURVHORD, r.survHOrd);
    PutText(FLD_SURVVORD, r.survVOrd);
}

// ---- Records ----

// The table file is read directly, in large blocks, once the engine has
// written everything: one pass over the file gives the live records, the
// name index and (for RecReadAll) the points, where reading record by record
// through the engine would seek once per record and pass.
bool CCgPointDB::ScanFile(const std::function<void(long rec, const char* bytes)>& visit) const
{
    if (!Data())
        return false;
    if (d4sync(m_data) < 0) {
        m_cb->errorCode = 0;
        return false;
    }
    const std::string host = Host(m_path);
    vl::dbf::HeaderInfo info;
    std::string why;
    if (!vl::dbf::CheckFile(host, info, why))
        return false;
    m_layout.assign(kFieldCount, FieldSpan{});
    for (const vl::dbf::FieldDesc& f : info.fields)
        for (const FieldDef& def : kLayout)
            if (vl::path::EqualNoCase(vl::enc::FromNarrow(f.name), vl::enc::FromNarrow(def.name)))
                m_layout[static_cast<std::size_t>(def.number - 1)] = FieldSpan{f.offset, f.width, f.type};
    const long count = d4recCount(m_data);
    const std::size_t length = static_cast<std::size_t>(info.recordLength);
    std::FILE* file = std::fopen(host.c_str(), "rb");
    if (!file || length == 0)
        return file ? (std::fclose(file), count == 0) : false;
    bool ok = std::fseek(file, info.headerLength, SEEK_SET) == 0;
    const std::size_t perBlock = std::max<std::size_t>(1, (1u << 20) / length);
    std::vector<char> block(perBlock * length);
    long rec = 0;
    while (ok && rec < count) {
        const std::size_t want = std::min<std::size_t>(perBlock, static_cast<std::size_t>(count - rec));
        const std::size_t got = std::fread(block.data(), length, want, file);
        if (got != want)
            ok = false;
        for (std::size_t i = 0; i < got; ++i)
            visit(++rec, block.data() + i * length);
    }
    std::fclose(file);
    return ok;
}

std::string_view CCgPointDB::SpanText(const char* bytes, int number) const
{
    const FieldSpan& f = m_layout[static_cast<std::size_t>(number - 1)];
    if (f.width <= 0)
        return std::string_view();
    std::size_t n = static_cast<std::size_t>(f.width);
    const char* text = bytes + f.offset;
    const void* zero = std::memchr(text, '\0', n);
    if (zero)
        n = static_cast<std::size_t>(static_cast<const char*>(zero) - text);
    // Blank padding is most of a wide field: eight blanks at a time.
    constexpr std::uint64_t kBlanks = 0x2020202020202020ULL;
    while (n >= 8) {
        std::uint64_t tail = 0;
        std::memcpy(&tail, text + n - 8, 8);
        if (tail != kBlanks)
            break;
        n -= 8;
    }
    while (n > 0 && text[n - 1] == ' ')
        --n;
    return std::string_view(text, n);
}

double CCgPointDB::SpanCoord(const char* bytes, int number) const
{
    const FieldSpan& f = m_layout[static_cast<std::size_t>(number - 1)];
    if (f.width <= 0)
        return kUnset;
    const char* first = bytes + f.offset;
    const char* last = first + f.width;
    while (first < last && *first == ' ')
        ++first;
    while (last > first && (last[-1] == ' ' || last[-1] == '\0'))
        --last;
    if (first == last)
        return kUnset;
    if (*first == '+')
        ++first;
    double value = 0.0;
    std::from_chars(first, last, value);   // unreadable numbers read as 0, as the engine reads them
    return value;
}

// UTF-8 key of 8-bit field text: valid UTF-8 as it is, else decoded as the
// system code page first.
static std::string KeyOf(std::string_view bytes)
{
    for (unsigned char c : bytes)
        if (c >= 0x80)
            return vl::enc::ToUtf8(vl::enc::FromNarrow(bytes));
    return std::string(bytes);
}

void CCgPointDB::EnsureScanned() const
{
    if (m_scanned || !Data())
        return;
    BeginScan();
    ScanFile([&](long rec, const char* bytes) { TakeRecord(rec, bytes); });
    EndScan();
}

void CCgPointDB::BeginScan() const
{
    m_scanned = true;
    m_live.clear();
    m_names.ClearIndex();
    m_sortKeys.clear();
    const std::size_t count = static_cast<std::size_t>(d4recCount(m_data));
    m_live.reserve(count + count / 4);
    m_names.ClearNames();
    m_names.ReserveNames(count + count / 4 + 1);
    if (m_indexOpen)
        m_names.ReserveIndex(count + count / 4 + 1024);   // room for the points stored next
}

bool CCgPointDB::TakeRecord(long rec, const char* bytes) const
{
    if (bytes[0] == '*')
        return false;
    m_live.push_back(static_cast<std::uint32_t>(rec));
    const std::string_view raw = SpanText(bytes, FLD_NAME);
    if (std::all_of(raw.begin(), raw.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        m_names.SetName(rec, raw);
    else
        m_names.SetName(rec, KeyOf(raw));
    if (m_indexOpen)
        m_names.InsertSoon(rec);
    return true;
}

CString CCgPointDB::RecName(long recNo) const
{
    if (!Data() || recNo < 1 || recNo > RecCount())
        return CString();
    const std::size_t rec = static_cast<std::size_t>(m_live[static_cast<std::size_t>(recNo - 1)]);
    return CString(vl::enc::FromUtf8(m_names.Name(static_cast<long>(rec))).c_str());
}

std::wstring_view CCgPointDB::RecName(long recNo, std::wstring& room) const
{
    room.clear();
    if (!Data() || recNo < 1 || recNo > RecCount())
        return room;
    const std::size_t rec = static_cast<std::size_t>(m_live[static_cast<std::size_t>(recNo - 1)]);
    const std::string_view name = m_names.Name(static_cast<long>(rec));
    // Point names are nearly always ASCII: widened byte by byte.
    if (std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        room.assign(name.begin(), name.end());
    else
        room = vl::enc::FromUtf8(name);
    return room;
}

void CCgPointDB::PrefetchRecord(long recNo) const
{
    if (m_scanned && recNo >= 1 && recNo <= static_cast<long>(m_live.size()))
        __builtin_prefetch(&m_live[static_cast<std::size_t>(recNo - 1)]);
}

void CCgPointDB::PrefetchName(long recNo) const
{
    if (!m_scanned || recNo < 1 || recNo > static_cast<long>(m_live.size()))
        return;
    const std::size_t rec = static_cast<std::size_t>(m_live[static_cast<std::size_t>(recNo - 1)]);
    m_names.PrefetchName(static_cast<long>(rec));
}

void CCgPointDB::EndScan() const
{
    m_cur = -1;
    if (!m_live.empty())
        const_cast<CCgPointDB*>(this)->GoPhysical(m_live.front());
}

void CCgPointDB::BuildIndex()
{
    m_names.ClearIndex();
    if (!Data() || !m_indexOpen)
        return;
    m_scanned = false;
    EnsureScanned();
}

int CCgPointDB::GoPhysical(long physical)
{
    if (!Data())
        return 0;
    EnsureScanned();
    const auto it = std::lower_bound(m_live.begin(), m_live.end(), static_cast<std::uint32_t>(physical));
    if (it == m_live.end() || *it != physical)
        return 0;
    if (d4go(m_data, physical) != r4success) {
        m_cb->errorCode = 0;
        return Fail(Reason(m_cb));
    }
    m_cur = static_cast<long>(it - m_live.begin());
    return 1;
}

int CCgPointDB::RecGoto(long recNo)
{
    if (!Data() || recNo < 1 || recNo > RecCount())
        return 0;
    return GoPhysical(m_live[static_cast<std::size_t>(recNo - 1)]);
}

int CCgPointDB::RecFirst() { return RecGoto(1); }
int CCgPointDB::RecLast() { return RecGoto(RecCount()); }
int CCgPointDB::RecNext()
{
    EnsureScanned();
    return m_cur < 0 ? 0 : RecGoto(m_cur + 2);
}

int CCgPointDB::RecPrev()
{
    EnsureScanned();
    return m_cur < 1 ? 0 : RecGoto(m_cur);
}

int CCgPointDB::RecGet(CgPoint& point)
{
    EnsureScanned();
    if (!Data() || m_cur < 0)
        return 0;
    point.setName(GetText(FLD_NAME));
    point.setDesc(GetText(FLD_DESCTEXT));
    point.setCode(GetText(FLD_CODETEXT));
    point.setNote(GetText(FLD_NOTETEXT));
    point.setTimeStamp(GetText(FLD_TIMESTAMP));
    point.setNorthing(GetCoord(FLD_NORTH));
    point.setEasting(GetCoord(FLD_EAST));
    point.setElevation(GetCoord(FLD_ELEVATION));
    const int role = GetInt(FLD_ROLE);
    if (role > 0 && role < 10000)
        point.setRole(role);
    const int order = GetInt(FLD_SURVORDER);
    if (order > 0)
        point.SetStakeOrder(order);
    const std::string pntSurv = vl::enc::ToUtf8(GetText(FLD_PNTSURV).GetString());
    const std::string dtm = vl::enc::ToUtf8(GetText(FLD_DTMATTRIB).GetString());
    const std::string geometry = vl::enc::ToUtf8(GetText(FLD_PNTGEO).GetString());
    TakeSurveyFields(point, pntSurv, dtm, geometry, GetInt(FLD_ZONENUMBER));
    return 1;
}

int CCgPointDB::RecGet(CgPointRecord& r)
{
    EnsureScanned();
    if (!Data() || m_cur < 0)
        return 0;
    r.name = GetText(FLD_NAME);
    r.desc = GetText(FLD_DESCTEXT);
    r.code = GetText(FLD_CODETEXT);
    r.note = GetText(FLD_NOTETEXT);
    r.north = GetCoord(FLD_NORTH);
    r.east = GetCoord(FLD_EAST);
    r.elev = GetCoord(FLD_ELEVATION);
    r.state = GetText(FLD_STATE);
    r.pntRef = GetText(FLD_PNTREF);
    r.pntGeo = GetText(FLD_PNTGEO);
    r.timeStamp = GetText(FLD_TIMESTAMP);
    r.pntSurv = GetText(FLD_PNTSURV);
    r.role = GetInt(FLD_ROLE);
    r.dtmAttrib = GetText(FLD_DTMATTRIB);
    r.id = GetInt(FLD_ID);
    r.survOrder = GetInt(FLD_SURVORDER);
    r.zoneNumber = GetInt(FLD_ZONENUMBER);
    r.survHOrd = GetText(FLD_SURVHORD);
    r.survVOrd = GetText(FLD_SURVVORD);
    return 1;
}

int CCgPointDB::RecReadAll(const std::function<bool(CgPoint*)>& take)
{
    if (!Data())
        return 0;
    // Not read yet: the live list, the index and the points in one pass.
    const bool scanning = !m_scanned;
    if (scanning)
        BeginScan();
    // Read before: the file's records come in record order, as the live
    // list holds them, so one cursor walks it beside the file.
    std::size_t liveAt = 0;
    auto isLive = [&](long rec) {
        while (liveAt < m_live.size() && m_live[liveAt] < rec)
            ++liveAt;
        return liveAt < m_live.size() && m_live[liveAt] == rec;
    };
    bool stopped = false;
    // Plain ASCII (the usual case) widens byte by byte; anything else is
    // decoded (UTF-8 when valid, else the system code page). Each field is
    // decoded into one buffer that the point's setter reads before the
    // next field is decoded: no text is made on the heap only to be copied.
    std::wstring field;
    auto text = [&field](std::string_view bytes) -> const wchar_t* {
        field.resize(bytes.size());
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const auto c = static_cast<unsigned char>(bytes[i]);
            if (c >= 0x80) {
                field = vl::enc::FromNarrow(bytes);
                break;
            }
            field[i] = static_cast<wchar_t>(c);
        }
        return field.c_str();
    };
    const bool read = ScanFile([&](long rec, const char* bytes) {
        if (scanning ? !TakeRecord(rec, bytes) : (bytes[0] == '*' || !isLive(rec)))
            return;
        if (stopped)
            return;
        auto* point = new (std::nothrow) CgPoint;
        if (!point) {
            take(nullptr);
            stopped = true;
            return;
        }
        point->setName(text(SpanText(bytes, FLD_NAME)));
        point->setDesc(text(SpanText(bytes, FLD_DESCTEXT)));
        point->setCode(text(SpanText(bytes, FLD_CODETEXT)));
        point->setNote(text(SpanText(bytes, FLD_NOTETEXT)));
        point->setTimeStamp(text(SpanText(bytes, FLD_TIMESTAMP)));
        point->setNorthing(SpanCoord(bytes, FLD_NORTH));
        point->setEasting(SpanCoord(bytes, FLD_EAST));
        point->setElevation(SpanCoord(bytes, FLD_ELEVATION));
        // Survey role and stake order: the staking list lives on the points.
        const double role = SpanCoord(bytes, FLD_ROLE);
        const double order = SpanCoord(bytes, FLD_SURVORDER);
        if (role > 0 && role < 10000)
            point->setRole(static_cast<int>(role));
        if (order > 0 && order < 1e9)
            point->SetStakeOrder(static_cast<int>(order));
        TakeSurveyFields(*point, SpanText(bytes, FLD_PNTSURV), SpanText(bytes, FLD_DTMATTRIB),
                         SpanText(bytes, FLD_PNTGEO), SpanCoord(bytes, FLD_ZONENUMBER));
        if (!take(point))
            stopped = true;
    });
    if (scanning)
        EndScan();
    return read && !stopped ? 1 : 0;
}

int CCgPointDB::RecFind(LPCTSTR name)
{
    if (!Data() || !name)
        return 0;
    EnsureScanned();
    const std::string key = vl::enc::ToUtf8(name);
    if (m_indexOpen) {
        // The first live record of the name in table order. Entries of
        // records deleted in a batch are left in the index by the batch and
        // dropped here, when their name is next looked for.
        long first = 0;
        m_names.ForEach(key, [&](long rec) {
            if (!IsLiveRecord(rec))
                return !m_batch;
            if (first == 0 || rec < first)
                first = rec;
            return false;
        });
        return first == 0 ? 0 : GoPhysical(first);
    }
    for (long i = 1; i <= RecCount(); ++i) {
        if (!RecGoto(i))
            return 0;
        if (NameKey() == key)
            return 1;
    }
    return 0;
}

int CCgPointDB::WriteDone(int rc, const wchar_t* what)
{
    if (rc >= 0 && m_cb->errorCode >= 0)
        return 1;
    const CString reason = Reason(m_cb);
    m_cb->errorCode = 0;
    CString t;
    t.Format(L"The point database could not %s (%s).", what, reason.GetString());
    return Fail(t);
}

int CCgPointDB::RecUpdate(const CgPoint& point, int flush)
{
    EnsureScanned();
    if (!Data() || m_cur < 0)
        return 0;
    const long rec = m_live[static_cast<std::size_t>(m_cur)];
    const std::string oldName = NameKey();
    m_cb->errorCode = 0;
    FillFromPoint(point);
    return FinishUpdate(rec, oldName, flush);
}

int CCgPointDB::RecUpdate(const CgPointRecord& record, int flush)
{
    EnsureScanned();
    if (!Data() || m_cur < 0)
        return 0;
    const long rec = m_live[static_cast<std::size_t>(m_cur)];
    const std::string oldName = NameKey();
    m_cb->errorCode = 0;
    FillFromRecord(record);
    return FinishUpdate(rec, oldName, flush);
}

int CCgPointDB::FinishUpdate(long rec, const std::string& oldName, int flush)
{
    // Without the flush flag the record is written but not synced; DBFlush
    // (or the next synced write) brings it to the disk.
    // A written record may have changed any field: sort keys are read again.
    m_sortKeys.clear();
    d4syncWrites(m_data, flush ? 1 : 0);
    const int rc = d4flush(m_data);
    d4syncWrites(m_data, 1);
    if (!WriteDone(rc, L"write the point"))
        return 0;
    const std::string newName = NameKey();
    if (m_indexOpen && newName != oldName) {
        m_names.Erase(oldName, rec);
        m_names.SetName(rec, newName);
        m_names.Insert(rec);
    }
    m_names.SetName(rec, newName);
    return 1;
}

int CCgPointDB::RecAdd(const CgPoint& point, int flush)
{
    CgPointRecord r;
    r.name = point.getName();
    r.desc = point.getDesc();
    r.code = point.getCode();
    r.note = point.getNote();
    r.timeStamp = point.getTimeStamp();
    r.north = point.getNorthing();
    r.east = point.getEasting();
    r.elev = point.getElevation();
    SurveyFieldsOf(point, r);
    return RecAdd(r, flush);
}

int CCgPointDB::RecAdd(const CgPointRecord& record, int flush)
{
    if (!Data())
        return 0;
    EnsureScanned();
    m_cb->errorCode = 0;
    d4appendStart(m_data, 0);
    FillFromRecord(record);
    if (m_cb->errorCode < 0) {
        // A value did not fit: nothing is appended.
        WriteDone(m_cb->errorCode, L"store the point");
        d4top(m_data);
        m_cb->errorCode = 0;
        m_cur = -1;
        return 0;
    }
    d4syncWrites(m_data, flush ? 1 : 0);
    const int rc = d4append(m_data);
    d4syncWrites(m_data, 1);
    if (!WriteDone(rc, L"store the point"))
        return 0;
    m_sortKeys.clear();
    const long rec = d4recNo(m_data);
    m_live.push_back(static_cast<std::uint32_t>(rec));
    m_cur = static_cast<long>(m_live.size()) - 1;
    m_names.SetName(rec, NameKey());
    if (m_indexOpen)
        m_names.Insert(rec);
    return 1;
}

int CCgPointDB::RecDel()
{
    EnsureScanned();
    if (!Data() || m_cur < 0)
        return 0;
    const long rec = m_live[static_cast<std::size_t>(m_cur)];
    const std::string name = NameKey();
    m_cb->errorCode = 0;
    d4delete(m_data);
    if (m_batch) {
        d4syncWrites(m_data, 0);
        const int rc = d4flush(m_data);
        d4syncWrites(m_data, 1);
        if (!WriteDone(rc, L"delete the point"))
            return 0;
        m_batchDeleted.push_back(rec);
        if (m_indexOpen)
            m_names.Erase(name, rec);
        m_cur = -1;
        return 1;
    }
    if (!WriteDone(d4flush(m_data), L"delete the point"))
        return 0;
    const long at = m_cur;
    m_live.erase(m_live.begin() + at);
    m_rel.erase(std::remove(m_rel.begin(), m_rel.end(), rec), m_rel.end());
    if (m_indexOpen)
        m_names.Erase(name, rec);
    m_cur = -1;
    if (at < RecCount())
        RecGoto(at + 1);
    return 1;
}

int CCgPointDB::RecDel(long recNo)
{
    EnsureScanned();
    if (!Data() || recNo < 1 || recNo > RecCount())
        return 0;
    if (!m_batch)
        return RecGoto(recNo) ? RecDel() : 0;
    const long rec = m_live[static_cast<std::size_t>(recNo - 1)];
    m_cb->errorCode = 0;
    if (!WriteDone(d4deleteRecord(m_data, rec), L"delete the point"))
        return 0;
    // The record's name stays in the index: a look-up by name skips and
    // drops it (RecFind), so the batch does no index work per record.
    m_batchDeleted.push_back(rec);
    m_cur = -1;
    return 1;
}

bool CCgPointDB::IsLiveRecord(long rec) const
{
    if (m_batch && std::find(m_batchDeleted.begin(), m_batchDeleted.end(), rec) != m_batchDeleted.end())
        return false;
    if (!m_live.empty() && m_live.back() == static_cast<long>(m_live.size()))
        return rec >= 1 && rec <= static_cast<long>(m_live.size());
    return std::binary_search(m_live.begin(), m_live.end(), rec);
}

void CCgPointDB::DBIndexClose()
{
    m_indexOpen = false;
    m_names.ClearIndex();
}

int CCgPointDB::DBIndexOpen(int /*rebuild*/)
{
    if (!Data())
        return 0;
    const long cur = m_cur;
    m_indexOpen = true;
    if (m_scanned && !m_batch) {
        // The records and their names are current (every write through this
        // object keeps them): the index is made from them, without reading
        // the table again.
        m_names.ClearIndex();
        m_names.ReserveIndex(m_live.size() + m_live.size() / 4 + 1024);
        for (const long rec : m_live)
            m_names.Insert(rec);
    } else {
        BuildIndex();
    }
    if (cur >= 0)
        RecGoto(cur + 1);
    return 1;
}

// ---- Relation ----

int CCgPointDB::RelateCreate()
{
    if (!Data())
        return 0;
    EnsureScanned();
    m_rel.assign(m_live.begin(), m_live.end());
    return 1;
}

const CCgPointDB::SortKeys* CCgPointDB::KeysOf(int number)
{
    const auto found = m_sortKeys.find(number);
    if (found != m_sortKeys.end())
        return &found->second;
    FIELD4* f = Field(number);
    if (!f)
        return nullptr;
    const bool numeric = f4type(f) == 'N' || f4type(f) == 'F';
    const bool names = number == FLD_NAME;
    SortKeys keys;
    const std::size_t slots = static_cast<std::size_t>(d4recCount(m_data)) + 1;
    keys.blank.assign(slots, 1);
    keys.values.assign(slots, 0.0);
    std::vector<std::pair<std::wstring, long>> texts;
    if (!numeric)
        texts.reserve(m_live.size());
    for (long rec : m_live) {
        if (d4go(m_data, rec) != r4success) {
            m_cb->errorCode = 0;
            return nullptr;
        }
        const std::size_t at = static_cast<std::size_t>(rec);
        keys.blank[at] = f4isBlank(f) != 0 ? 1 : 0;
        if (keys.blank[at])
            continue;
        if (numeric)
            keys.values[at] = f4double(f);
        else
            texts.emplace_back(names ? FieldText(f) : vl::path::FoldCase(FieldText(f)), rec);
    }
    if (!numeric) {
        // A text's key is its rank among the field's texts, so that every
        // later sort by the field compares numbers. Point ids rank in the
        // point-name order (numbers by value), other texts by their letters.
        const auto before = [names](const std::pair<std::wstring, long>& a, const std::pair<std::wstring, long>& b) {
            if (names) {
                const int c = CPntNames::CompareNames(a.first.c_str(), b.first.c_str());
                return c != 0 ? c < 0 : a.second < b.second;
            }
            return a < b;
        };
        std::sort(texts.begin(), texts.end(), before);
        double rank = 0.0;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            if (i > 0 && texts[i].first != texts[i - 1].first)
                rank += 1.0;
            keys.values[static_cast<std::size_t>(texts[i].second)] = rank;
        }
    }
    return &m_sortKeys.emplace(number, std::move(keys)).first->second;
}

int CCgPointDB::RelateSort(int field)
{
    if (!Data())
        return 0;
    EnsureScanned();
    const int number = field < 0 ? -field : field;
    const SortKeys* keys = KeysOf(number);
    if (keys) {
        // Blanks last either way; equal values keep table order (engine
        // record numbers grow in table order). Descending sorts the negated
        // keys, so that ties still come in table order. The relation's
        // records are taken in record-number order and then sorted stably
        // by key, which gives exactly that order.
        const double sign = field < 0 ? -1.0 : 1.0;
        const std::size_t slots = keys->values.size();
        std::vector<unsigned char> member(slots, 0);
        for (long rec : m_rel)
            if (rec >= 1 && static_cast<std::size_t>(rec) < slots)
                member[static_cast<std::size_t>(rec)] = 1;
        std::vector<KeyedRecord> entries;
        entries.reserve(m_rel.size());
        std::vector<long> blanks;
        for (std::size_t at = 1; at < slots; ++at) {
            if (!member[at])
                continue;
            if (keys->blank[at])
                blanks.push_back(static_cast<long>(at));
            else
                entries.push_back({OrderedBits(sign * keys->values[at]), static_cast<long>(at)});
        }
        StableSortByKey(entries);
        std::size_t i = 0;
        for (const KeyedRecord& e : entries)
            m_rel[i++] = e.rec;
        for (long rec : blanks)
            m_rel[i++] = rec;
        m_rel.resize(i);
    }
    if (m_cur >= 0)
        d4go(m_data, m_live[static_cast<std::size_t>(m_cur)]);
    return keys ? 1 : 0;
}

long CCgPointDB::RelateRecNo(long pos) const
{
    if (!Data() || pos < 1 || pos > RelateCount())
        return 0;
    const long rec = m_rel[static_cast<std::size_t>(pos - 1)];
    // Without deleted records in the table the order is the identity.
    if (!m_live.empty() && m_live.back() == static_cast<long>(m_live.size()))
        return rec >= 1 && rec <= static_cast<long>(m_live.size()) ? rec : 0;
    const auto it = std::lower_bound(m_live.begin(), m_live.end(), rec);
    return it != m_live.end() && *it == rec ? static_cast<long>(it - m_live.begin()) + 1 : 0;
}

void CCgPointDB::BeginDeleteBatch()
{
    if (!Data())
        return;
    EnsureScanned();
    m_batch = true;
    m_batchDeleted.clear();
}

int CCgPointDB::EndDeleteBatch()
{
    if (!m_batch)
        return 1;
    m_batch = false;
    if (!Data()) {
        m_batchDeleted.clear();
        return 1;
    }
    // The live records are in number order, and so are the deleted ones
    // once sorted: one merging pass drops them. Without records deleted
    // before the batch, record n is the live list's n-th, and only the runs
    // between the deleted ones move.
    std::sort(m_batchDeleted.begin(), m_batchDeleted.end());
    m_batchDeleted.erase(std::unique(m_batchDeleted.begin(), m_batchDeleted.end()), m_batchDeleted.end());
    const long liveCount = static_cast<long>(m_live.size());
    if (liveCount > 0 && m_live.back() == liveCount) {
        auto out = m_live.begin();
        auto from = m_live.begin();
        for (const long rec : m_batchDeleted) {
            if (rec < 1 || rec > liveCount)
                continue;
            const auto at = m_live.begin() + (rec - 1);
            out = std::move(from, at, out);
            from = at + 1;
        }
        m_live.erase(std::move(from, m_live.end(), out), m_live.end());
    } else {
        auto next = m_batchDeleted.begin();
        std::size_t kept = 0;
        for (const long rec : m_live) {
            while (next != m_batchDeleted.end() && *next < rec)
                ++next;
            if (next != m_batchDeleted.end() && *next == rec)
                continue;
            m_live[kept++] = rec;
        }
        m_live.resize(kept);
    }
    // The relation is in any order: each record is tested against a bit
    // set of the deleted ones (small enough to stay in the cache).
    const std::size_t slots = static_cast<std::size_t>(d4recCount(m_data)) + 1;
    std::vector<std::uint64_t> deleted((slots + 63) / 64, 0);
    for (long rec : m_batchDeleted)
        if (rec >= 1 && static_cast<std::size_t>(rec) < slots)
            deleted[static_cast<std::size_t>(rec) / 64] |= std::uint64_t(1) << (rec % 64);
    std::size_t kept = 0;
    for (const long rec : m_rel) {
        const auto at = static_cast<std::size_t>(rec);
        const bool gone = rec >= 1 && at < slots && ((deleted[at / 64] >> (at % 64)) & 1U) != 0;
        m_rel[kept] = rec;
        kept += gone ? 0 : 1;
    }
    m_rel.resize(kept);
    m_batchDeleted.clear();
    m_cur = -1;
    // The deletions are in the file now; the sync runs on the table's worker.
    if (d4syncLater(m_data) < 0) {
        m_cb->errorCode = 0;
        return Fail(Reason(m_cb));
    }
    return 1;
}

int CCgPointDB::RelateGoto(long pos)
{
    if (!Data() || pos < 1 || pos > RelateCount())
        return 0;
    return GoPhysical(m_rel[static_cast<std::size_t>(pos - 1)]);
}

CString CCgPointDB::RelateFieldName(int field) const
{
    if (field < 1 || field > kFieldCount)
        return CString();
    return Wide(kLayout[field - 1].name);
}

CString CCgPointDB::RelateFieldData(int field)
{
    if (!Data() || m_cur < 0)
        return CString();
    return GetText(field);
}

CString CCgPointDB::RelateFormatData(LPCTSTR fieldName, LPCTSTR data) const
{
    CString text = data ? data : L"";
    text.Trim();
    if (text.IsEmpty() || !fieldName)
        return text;
    for (const FieldDef& def : kLayout) {
        if (!vl::path::EqualNoCase(vl::enc::FromNarrow(def.name), fieldName) || def.type != 'N')
            continue;
        const std::string s = Utf8(text);
        double value = 0.0;
        const auto res = std::from_chars(s.data(), s.data() + s.size(), value);
        if (res.ec != std::errc() || !std::isfinite(value))
            return text;
        char buf[64];
        const auto out = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, def.dec);
        return Wide(std::string_view(buf, static_cast<std::size_t>(out.ptr - buf)));
    }
    return text;
}

long CCgPointDB::RecCountStored() const
{
    return Data() ? d4recCount(m_data) : 0;
}

int CCgPointDB::DBPack()
{
    if (!Data())
        return 0;
    if (d4pack(m_data) < 0) {
        m_cb->errorCode = 0;
        return Fail(Reason(m_cb));
    }
    m_rel.clear();
    m_scanned = false;
    EnsureScanned();   // reads the sort keys again too
    return 1;
}
