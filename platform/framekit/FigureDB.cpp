// The project's figures table over the xBase engine.
#include "FigureDB.h"

#include "DXFObject.h"
#include "DevicePath.h"
#include "Encoding.h"
#include "Vaultrec.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cwctype>
#include <string>
#include <utility>
#include <sys/stat.h>

namespace {

struct FieldDef {
    const char* name;
    char type;
    unsigned short len;
};

constexpr FieldDef kFigNum{"FIG_NUM", 'N', 9};
constexpr FieldDef kSeq{"SEQ", 'N', 9};
constexpr FieldDef kKind{"KIND", 'N', 4};
constexpr FieldDef kPntId{"PNT_ID", 'C', FigureDB::kPointIdWidth};
constexpr FieldDef kDesc{"DESC", 'C', FigureDB::kDescWidth};
constexpr FieldDef kCode{"CODE", 'C', FigureDB::kCodeWidth};
constexpr FieldDef kIndex{"FIG_INDEX", 'N', 9};
constexpr FieldDef kSource{"SOURCE", 'N', 4};
constexpr FieldDef kEnded{"ENDED", 'N', 4};
constexpr FieldDef kVersionField{"VERSION", 'N', 4};

// The current layout, in file order.
constexpr FieldDef kLayout[] = {kFigNum, kSeq, kKind, kPntId, kDesc, kCode, kIndex, kSource, kEnded, kVersionField};
// Fields that version 2 added to version 1.
constexpr const char* kVersion2Fields[] = {"FIG_INDEX", "SOURCE", "ENDED"};

std::string Utf8(const CString& s) { return vl::enc::ToUtf8(std::wstring_view(s.GetString(), s.GetLength())); }
std::string Host(const CString& device) { return vl::path::ToHost(device.GetString()); }

bool Exists(const std::string& host)
{
    struct stat st {};
    return !host.empty() && ::stat(host.c_str(), &st) == 0;
}

std::string WithoutExtension(const std::string& host)
{
    const std::size_t slash = host.rfind('/');
    const std::size_t dot = host.rfind('.');
    return (dot != std::string::npos && (slash == std::string::npos || dot > slash)) ? host.substr(0, dot) : host;
}

void RemoveTable(const std::string& host)
{
    std::remove(host.c_str());
    std::remove((WithoutExtension(host) + ".cpg").c_str());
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

bool IsNumeric(FIELD4* f) { return f && (f4type(f) == 'N' || f4type(f) == 'F'); }

// A whole number of any field content: unreadable or non-finite values read
// as 0, others are clamped to what the field's digits can hold.
int ReadInt(FIELD4* f)
{
    if (!IsNumeric(f))
        return 0;
    // The usual content, a plain whole number of at most 9 digits, is read
    // here; anything else as the engine reads numbers.
    std::string_view s = f4view(f);
    while (!s.empty() && (s.front() == ' ' || s.front() == '\0'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0'))
        s.remove_suffix(1);
    if (s.empty())
        return 0;
    const bool negative = s.front() == '-';
    std::string_view digits = s.front() == '-' || s.front() == '+' ? s.substr(1) : s;
    if (!digits.empty() && digits.size() <= 9 &&
        std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        int value = 0;
        for (char c : digits)
            value = value * 10 + (c - '0');
        return negative ? -value : value;
    }
    const double v = f4double(f);
    if (!std::isfinite(v))
        return 0;
    const double limit = 999999999.0;
    return static_cast<int>(std::trunc(std::clamp(v, -limit, limit)));
}

// A text of any field content into out: ends at a zero byte, loses trailing
// blanks; UTF-8 when valid, else the system code page. A text equal to what
// out holds (a figure's code and description repeat on every node) leaves
// it as it is.
void ReadText(FIELD4* f, CString& out)
{
    if (!f) {
        out.Empty();
        return;
    }
    std::string_view bytes = f4view(f);
    const std::size_t zero = bytes.find('\0');
    if (zero != std::string_view::npos)
        bytes = bytes.substr(0, zero);
    // Fields are mostly blank: trailing blanks go eight at a time first.
    while (bytes.size() >= 8 && std::memcmp(bytes.data() + bytes.size() - 8, "        ", 8) == 0)
        bytes.remove_suffix(8);
    while (!bytes.empty() && bytes.back() == ' ')
        bytes.remove_suffix(1);
    // Plain ASCII, the usual content, reads the same in either encoding.
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        const int length = static_cast<int>(bytes.size());
        if (out.GetLength() == length && std::equal(bytes.begin(), bytes.end(), out.GetString()))
            return;
        if (length == 0) {
            out.Empty();
            return;
        }
        wchar_t* p = out.GetBuffer(length);
        std::copy(bytes.begin(), bytes.end(), p);
        out.ReleaseBuffer(length);
        return;
    }
    out = CString(vl::enc::FromNarrow(bytes).c_str());
}

// UTF-8 of a text cut between characters to at most width bytes.
std::string CutUtf8(const CString& text, unsigned width)
{
    std::string bytes = Utf8(text);
    if (bytes.size() <= width)
        return bytes;
    std::size_t end = width;
    while (end > 0 && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80)
        --end;
    bytes.resize(end);
    return bytes;
}

// Assigns a text to a text field of that width: plain ASCII that fits, the
// usual content, directly; anything else as UTF-8 cut between characters.
// The text ends at a zero character either way.
void AssignText(FIELD4* f, const CString& text, unsigned width)
{
    const wchar_t* w = text.GetString();
    const int n = text.GetLength();
    char ascii[256];
    if (n <= static_cast<int>(width) && static_cast<std::size_t>(n) <= sizeof ascii) {
        int length = 0;
        for (; length < n && w[length] != 0 && w[length] < 0x80; ++length)
            ascii[length] = static_cast<char>(w[length]);
        if (length == n || w[length] == 0) {
            f4assignN(f, ascii, static_cast<unsigned>(length));
            return;
        }
    }
    f4assign(f, CutUtf8(text, width).c_str());
}

// The range a numeric field of that many digits holds (sign included).
int ClampTo(int value, unsigned len)
{
    long long hi = 1;
    for (unsigned i = 0; i < len; ++i)
        hi *= 10;
    hi -= 1;
    const long long lo = -(hi / 10);
    return static_cast<int>(std::clamp<long long>(value, lo, hi));
}

} // namespace

// The fields of an open table, found once (a field the table lacks is null).
struct FigureDB::Fields {
    FIELD4* figure = nullptr;
    FIELD4* sequence = nullptr;
    FIELD4* kind = nullptr;
    FIELD4* pointId = nullptr;
    FIELD4* description = nullptr;
    FIELD4* code = nullptr;
    FIELD4* index = nullptr;
    FIELD4* source = nullptr;
    FIELD4* ended = nullptr;
    FIELD4* version = nullptr;

    explicit Fields(DATA4* data)
        : figure(d4field(data, kFigNum.name)), sequence(d4field(data, kSeq.name)), kind(d4field(data, kKind.name)),
          pointId(d4field(data, kPntId.name)), description(d4field(data, kDesc.name)),
          code(d4field(data, kCode.name)), index(d4field(data, kIndex.name)), source(d4field(data, kSource.name)),
          ended(d4field(data, kEnded.name)), version(d4field(data, kVersionField.name))
    {
    }

    // The current record of a table of any of our layouts (a field the
    // table lacks reads as 0 or empty).
    void Read(SegmentRec& r) const
    {
        r.figure = ReadInt(figure);
        r.sequence = ReadInt(sequence);
        r.kind = ReadInt(kind);
        ReadText(pointId, r.pointId);
        ReadText(description, r.description);
        ReadText(code, r.code);
        r.index = ReadInt(index);
        r.source = ReadInt(source);
        r.ended = ReadInt(ended);
    }

    // Fills the record buffer of a table of the current layout.
    void Assign(const SegmentRec& r) const
    {
        f4assignInt(figure, ClampTo(r.figure, kFigNum.len - 1));
        f4assignInt(sequence, ClampTo(r.sequence, kSeq.len - 1));
        f4assignInt(kind, ClampTo(r.kind, kKind.len - 1));
        AssignText(pointId, r.pointId, kPntId.len);
        AssignText(description, r.description, kDesc.len);
        AssignText(code, r.code, kCode.len);
        f4assignInt(index, ClampTo(r.index, kIndex.len - 1));
        f4assignInt(source, ClampTo(r.source, kSource.len - 1));
        f4assignInt(ended, ClampTo(r.ended, kEnded.len - 1));
        f4assignInt(version, FigureDB::kVersion);
    }
};

namespace {

bool OlderThanLayout(FIELD4* f, const FieldDef& def)
{
    if (!f)
        return true;
    const char type = static_cast<char>(f4type(f));
    if (def.type == 'N')
        return (type != 'N' && type != 'F') || f4len(f) < def.len;
    return type != def.type || f4len(f) < def.len;
}

} // namespace

FigureDB::FigureDB(Code4* codebase) : m_cb(codebase)
{
    if (!m_cb) {
        m_ownCode = std::make_unique<Code4>();
        m_cb = m_ownCode.get();
    }
}

FigureDB::~FigureDB() { DBClose(); }

int FigureDB::Fail(const CString& text)
{
    m_error = text;
    return 0;
}

CString FigureDB::TablePath(LPCTSTR pointDatabasePath)
{
    std::wstring path = pointDatabasePath ? pointDatabasePath : L"";
    constexpr std::wstring_view kExt = L".dbf";
    if (path.size() >= kExt.size()) {
        const std::wstring tail = path.substr(path.size() - kExt.size());
        if (vl::path::EqualNoCase(tail, kExt))
            path.erase(path.size() - kExt.size());
    }
    path += L"_figures.dbf";
    return CString(path.c_str());
}

std::uint64_t FigureDB::Key(int figure, int sequence)
{
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(figure)) << 32) |
           static_cast<std::uint32_t>(sequence);
}

// ---- The table ----

int FigureDB::DBOpen(LPCTSTR path, int* version, const RecordVisitor& visit)
{
    DBClose();
    m_path = path ? path : L"";
    const CString shown = CString(vl::path::FileName(m_path.GetString()).c_str());
    if (!Exists(Host(m_path)))
        return Fail(CString());
    m_cb->errorCode = 0;
    DATA4* data = d4open(m_cb, Utf8(m_path).c_str());
    if (!data) {
        const CString reason = Reason(m_cb);
        m_cb->errorCode = 0;
        CString t;
        t.Format(L"The figures table \"%s\" cannot be opened (%s).", shown.GetString(), reason.GetString());
        return Fail(t);
    }
    auto refuse = [&](int found, const wchar_t* why) {
        d4close(data);
        m_cb->errorCode = 0;
        if (version && found > 0)
            *version = found;
        CString t;
        t.Format(why, shown.GetString());
        return Fail(t);
    };
    if (!IsNumeric(d4field(data, kFigNum.name)) || !IsNumeric(d4field(data, kSeq.name)))
        return refuse(0, L"\"%s\" is not a figures table.");

    int found = 1;
    for (const char* name : kVersion2Fields)
        if (d4field(data, name))
            found = 2;
    if (FIELD4* marker = d4field(data, kVersionField.name); IsNumeric(marker)) {
        found = kVersion;
        for (int rc = d4top(data); rc == r4success; rc = d4skip(data, 1))
            if (!d4deleted(data)) {
                found = ReadInt(marker);
                break;
            }
        m_cb->errorCode = 0;
    }
    if (found > kVersion)
        return refuse(found, L"The figures table \"%s\" was written by a newer version of the program.");
    bool older = found < kVersion;
    for (const FieldDef& def : kLayout)
        older = older || OlderThanLayout(d4field(data, def.name), def);
    if (older)
        return refuse(std::min(found, kVersion - 1), L"The figures table \"%s\" must be upgraded.");

    m_data = data;
    d4syncWrites(m_data, m_syncEachWrite);
    BuildIndex(visit);
    if (version)
        *version = kVersion;
    m_error.Empty();
    return 1;
}

void FigureDB::BuildIndex(const RecordVisitor& visit)
{
    m_fields = std::make_unique<Fields>(m_data);
    m_live.clear();
    m_index.Clear();
    m_more.clear();
    m_keyOf.clear();
    m_cur = -1;
    const long count = d4recCount(m_data);
    m_live.reserve(static_cast<std::size_t>(count));
    m_index.Reserve(static_cast<std::size_t>(count));
    m_keyOf.assign(static_cast<std::size_t>(count) + 1, 0);
    d4readAhead(m_data, 1);
    SegmentRec record;
    // By record number, so that a visitor moving the table cannot lose the
    // walk's place.
    for (long rec = 1; rec <= count && d4go(m_data, rec) == r4success; ++rec) {
        if (d4deleted(m_data))
            continue;
        m_live.push_back(rec);
        if (visit) {
            m_fields->Read(record);
            IndexAdd(Key(record.figure, record.sequence), rec);
            visit(record, rec, count);
        } else {
            IndexAdd(Key(ReadInt(m_fields->figure), ReadInt(m_fields->sequence)), rec);
        }
    }
    d4readAhead(m_data, 0);
    m_cb->errorCode = 0;
}

// ---- The key table ----

std::size_t FigureDB::KeyTable::Home(std::uint64_t key) const
{
    // Sixteen sequences of a figure in a row share a block of slots (a
    // figure's nodes are written and read in order, so they stay in the
    // cache); the blocks are spread by the finaliser of splitmix64.
    std::uint64_t block = key >> 4;
    block ^= block >> 30;
    block *= 0xbf58476d1ce4e5b9ULL;
    block ^= block >> 27;
    block *= 0x94d049bb133111ebULL;
    block ^= block >> 31;
    return static_cast<std::size_t>((block << 4) | (key & 15)) & (m_slots.size() - 1);
}

std::size_t FigureDB::KeyTable::SlotOf(std::uint64_t key) const
{
    const std::size_t mask = m_slots.size() - 1;
    std::size_t at = Home(key);
    while (m_slots[at].rec != 0 && m_slots[at].key != key)
        at = (at + 1) & mask;
    return at;
}

long* FigureDB::KeyTable::Find(std::uint64_t key)
{
    if (m_used == 0)
        return nullptr;
    Slot& slot = m_slots[SlotOf(key)];
    return slot.rec != 0 ? &slot.rec : nullptr;
}

bool FigureDB::KeyTable::Insert(std::uint64_t key, long rec)
{
    Reserve(m_used + 1);
    Slot& slot = m_slots[SlotOf(key)];
    if (slot.rec != 0)
        return false;
    slot.key = key;
    slot.rec = rec;
    ++m_used;
    return true;
}

void FigureDB::KeyTable::Erase(std::uint64_t key)
{
    if (m_used == 0)
        return;
    const std::size_t mask = m_slots.size() - 1;
    std::size_t hole = SlotOf(key);
    if (m_slots[hole].rec == 0)
        return;
    // The keys after the hole that would no longer be found move back into
    // it, so that no slot needs a deleted mark.
    for (std::size_t at = (hole + 1) & mask; m_slots[at].rec != 0; at = (at + 1) & mask) {
        const std::size_t home = Home(m_slots[at].key);
        const bool stays = hole <= at ? (hole < home && home <= at) : (hole < home || home <= at);
        if (!stays) {
            m_slots[hole] = m_slots[at];
            hole = at;
        }
    }
    m_slots[hole] = Slot{};
    --m_used;
}

void FigureDB::KeyTable::Clear()
{
    std::vector<Slot>().swap(m_slots);
    m_used = 0;
}

void FigureDB::KeyTable::Reserve(std::size_t count)
{
    std::size_t size = m_slots.empty() ? 16 : m_slots.size();
    while (size < 2 * count)
        size *= 2;
    if (size == m_slots.size())
        return;
    std::vector<Slot> old = std::exchange(m_slots, std::vector<Slot>(size));
    for (const Slot& slot : old)
        if (slot.rec != 0)
            m_slots[SlotOf(slot.key)] = slot;
}

// The first record of a key sits in m_index; further records of the same
// key (a table may hold them) wait in m_more, ascending, so that deleting
// the first one brings the next one forward.
void FigureDB::IndexAdd(std::uint64_t key, long rec)
{
    if (!m_index.Insert(key, rec)) {
        long* first = m_index.Find(key);
        long later = rec;
        if (rec < *first)
            std::swap(later, *first);
        std::vector<long>& more = m_more[key];
        more.insert(std::lower_bound(more.begin(), more.end(), later), later);
    }
    if (static_cast<std::size_t>(rec) >= m_keyOf.size())
        m_keyOf.resize(static_cast<std::size_t>(rec) + 1, 0);
    m_keyOf[static_cast<std::size_t>(rec)] = key;
}

void FigureDB::IndexErase(std::uint64_t key, long rec)
{
    long* first = m_index.Find(key);
    if (!first)
        return;
    const auto more = m_more.find(key);
    if (*first == rec) {
        if (more == m_more.end()) {
            m_index.Erase(key);
            return;
        }
        *first = more->second.front();
        more->second.erase(more->second.begin());
    } else if (more != m_more.end()) {
        std::erase(more->second, rec);
    }
    if (more != m_more.end() && more->second.empty())
        m_more.erase(more);
}

int FigureDB::DBCreate(LPCTSTR path)
{
    DBClose();
    m_path = path ? path : L"";
    std::vector<FIELD4INFO> info;
    for (const FieldDef& def : kLayout)
        info.push_back(FIELD4INFO{def.name, def.type, def.len, 0});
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
        t.Format(L"The figures table \"%s\" cannot be created (%s).", vl::path::FileName(m_path.GetString()).c_str(),
                 reason.GetString());
        return Fail(t);
    }
    m_data = data;
    d4syncWrites(m_data, m_syncEachWrite);
    BuildIndex();
    m_error.Empty();
    return 1;
}

void FigureDB::SetSyncEachWrite(int on)
{
    m_syncEachWrite = on ? 1 : 0;
    if (m_data)
        d4syncWrites(m_data, m_syncEachWrite);
}

int FigureDB::DBUpgrade(LPCTSTR path)
{
    if (m_data)
        return Fail(L"The figures table is open.");
    const CString device = path ? path : L"";
    const std::string host = Host(device);
    const CString shown = CString(vl::path::FileName(device.GetString()).c_str());
    auto failed = [&](const CString& reason) {
        CString t;
        t.Format(L"The figures table \"%s\" cannot be upgraded (%s).", shown.GetString(), reason.GetString());
        return Fail(t);
    };
    m_cb->errorCode = 0;
    DATA4* old = d4open(m_cb, Utf8(device).c_str());
    if (!old) {
        const CString reason = Reason(m_cb);
        m_cb->errorCode = 0;
        return failed(reason);
    }
    if (!IsNumeric(d4field(old, kFigNum.name)) || !IsNumeric(d4field(old, kSeq.name))) {
        d4close(old);
        m_cb->errorCode = 0;
        return failed(L"it is not a figures table");
    }

    // The new table is written beside the old one (a left-over of an
    // interrupted upgrade is replaced) and renamed over it when complete.
    const CString tmpDevice = CString(
        vl::path::Join(vl::path::Parent(device.GetString()), vl::path::FileName(device.GetString()) + L".~up.dbf")
            .c_str());
    const std::string tmpHost = Host(tmpDevice);
    RemoveTable(tmpHost);
    std::vector<FIELD4INFO> info;
    for (const FieldDef& def : kLayout)
        info.push_back(FIELD4INFO{def.name, def.type, def.len, 0});
    info.push_back(FIELD4INFO{nullptr, 0, 0, 0});
    const int safety = m_cb->safety;
    m_cb->safety = 1;
    DATA4* out = d4createCodePage(m_cb, Utf8(tmpDevice).c_str(), info.data(), "UTF-8");
    m_cb->safety = safety;
    bool ok = out != nullptr;
    CString reason;
    if (!ok)
        reason = Reason(m_cb);
    m_cb->errorCode = 0;
    const Fields oldFields(old);
    const Fields outFields(out);
    for (int rc = d4top(old); ok && rc == r4success; rc = d4skip(old, 1)) {
        if (d4deleted(old))
            continue;
        SegmentRec r;
        oldFields.Read(r);
        d4appendStart(out, 0);
        outFields.Assign(r);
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
    if (ok && std::rename(tmpHost.c_str(), host.c_str()) != 0) {
        ok = false;
        reason = L"the new table could not replace the old one";
    }
    if (!ok) {
        RemoveTable(tmpHost);
        return failed(reason);
    }
    std::rename((WithoutExtension(tmpHost) + ".cpg").c_str(), (WithoutExtension(host) + ".cpg").c_str());
    m_error.Empty();
    return 1;
}

void FigureDB::DBClose()
{
    if (m_data)
        d4close(m_data);
    m_data = nullptr;
    m_cb->errorCode = 0;
    m_live.clear();
    m_index.Clear();
    m_more.clear();
    m_keyOf.clear();
    m_fields.reset();
    m_cur = -1;
}

int FigureDB::DBFlush()
{
    if (!m_data)
        return 1;
    if (d4sync(m_data) < 0) {
        const CString reason = Reason(m_cb);
        m_cb->errorCode = 0;
        return Fail(L"The figures table could not be written (" + reason + L").");
    }
    return 1;
}

// ---- Records ----

int FigureDB::RecFirst()
{
    m_cur = m_live.empty() ? -1 : 0;
    return m_cur >= 0 ? 1 : 0;
}

int FigureDB::RecNext()
{
    if (m_cur < 0)
        return 0;
    if (++m_cur >= static_cast<long>(m_live.size()))
        m_cur = -1;
    return m_cur >= 0 ? 1 : 0;
}

int FigureDB::RecGet(SegmentRec& r)
{
    if (!m_data || m_cur < 0)
        return 0;
    if (d4go(m_data, m_live[static_cast<std::size_t>(m_cur)]) != r4success) {
        m_cb->errorCode = 0;
        return 0;
    }
    m_fields->Read(r);
    return 1;
}

int FigureDB::RecFind(int figure, int sequence)
{
    const long* first = m_index.Find(Key(figure, sequence));
    if (!m_data || !first)
        return 0;
    const auto at = std::lower_bound(m_live.begin(), m_live.end(), *first);
    if (at == m_live.end() || *at != *first)
        return 0;
    m_cur = static_cast<long>(at - m_live.begin());
    return 1;
}

int FigureDB::Write(int rc, int flush)
{
    if (rc == r4success && flush)
        rc = d4sync(m_data);
    if (rc < 0 || m_cb->errorCode < 0) {
        const CString reason = Reason(m_cb);
        m_cb->errorCode = 0;
        return Fail(L"The figures table could not be written (" + reason + L").");
    }
    return 1;
}

int FigureDB::RecUpdate(const SegmentRec& r, int flush)
{
    if (!m_data || m_cur < 0)
        return 0;
    const long rec = m_live[static_cast<std::size_t>(m_cur)];
    if (d4go(m_data, rec) != r4success) {
        m_cb->errorCode = 0;
        return 0;
    }
    m_fields->Assign(r);
    if (!Write(d4flush(m_data), flush))
        return 0;
    IndexErase(m_keyOf[static_cast<std::size_t>(rec)], rec);
    IndexAdd(Key(ClampTo(r.figure, kFigNum.len - 1), ClampTo(r.sequence, kSeq.len - 1)), rec);
    return 1;
}

int FigureDB::RecAdd(const SegmentRec& r, int flush)
{
    if (!m_data)
        return 0;
    d4appendStart(m_data, 0);
    m_fields->Assign(r);
    if (!Write(d4append(m_data), flush))
        return 0;
    const long rec = d4recCount(m_data);
    m_live.push_back(rec);
    m_cur = static_cast<long>(m_live.size()) - 1;
    IndexAdd(Key(ClampTo(r.figure, kFigNum.len - 1), ClampTo(r.sequence, kSeq.len - 1)), rec);
    return 1;
}

int FigureDB::RecDel()
{
    if (!m_data || m_cur < 0)
        return 0;
    const long rec = m_live[static_cast<std::size_t>(m_cur)];
    if (!Write(d4deleteRecord(m_data, rec), 1))
        return 0;
    IndexErase(m_keyOf[static_cast<std::size_t>(rec)], rec);
    m_live.erase(m_live.begin() + m_cur);
    m_cur = -1;
    return 1;
}

SegmentRec FigureDB::RecordOf(const SegmentPnt& node, LPCTSTR code)
{
    SegmentRec r;
    RecordInto(r, node, code);
    return r;
}

// Fills r in place (its texts keep their room: a model writing node after
// node reuses one record).
void FigureDB::RecordInto(SegmentRec& r, const SegmentPnt& node, LPCTSTR code)
{
    const FigInfo* figure = node.owner;
    r.figure = figure ? figure->number : 0;
    r.sequence = node.sequence;
    r.kind = node.nodeKind;
    r.pointId = node.point.GetIdTxt();
    r.code = code ? code : L"";
    if (figure)
        r.description = figure->name;
    else
        r.description.Empty();
    r.index = figure ? figure->index : 0;
    r.source = figure ? figure->source : 0;
    r.ended = figure ? figure->ended : 0;
}

int FigureDB::UpdateSegment(const SegmentPnt& node, LPCTSTR code, int flush)
{
    RecordInto(m_record, node, code);
    if (RecFind(m_record.figure, m_record.sequence))
        return RecUpdate(m_record, flush);
    return RecAdd(m_record, flush);
}

int FigureDB::DeleteSegment(const SegmentPnt& node)
{
    if (!node.owner || !RecFind(node.owner->number, node.sequence))
        return 0;
    return RecDel();
}
