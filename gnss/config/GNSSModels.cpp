// Reading the receiver model catalogue from its table text, and the look-ups
// on its rows.
#include "GNSSModels.h"

#include "ResourceLibrary.h"
#include "WinString.h"

#include <algorithm>
#include <bitset>
#include <cstring>
#include <cwchar>
#include <functional>
#include <set>

const wchar_t* GNSSModelRecord::ServiceName(int group, int index) const
{
    if (index < 0 || index > 2)
        return L"";
    switch (group) {
    case 0:
        return ServiceNamesA[index];
    case 1:
        return ServiceNamesB[index];
    case 2:
        return ServiceNamesC[index];
    default:
        return L"";
    }
}

wchar_t* GNSSModelRecord::ServiceNameSlot(int group, int index)
{
    return const_cast<wchar_t*>(group >= 0 && group <= 2 && index >= 0 && index <= 2 ? ServiceName(group, index)
                                                                                     : nullptr);
}

int GNSSModelRecord::ServiceCode(int group, int index) const
{
    if (index < 0 || index > 2)
        return 0;
    switch (group) {
    case 0:
        return ServiceCodesA[index];
    case 1:
        return ServiceCodesB[index];
    case 2:
        return ServiceCodesC[index];
    default:
        return 0;
    }
}

namespace {

// A field of the record as the table names it: `count` integers, or `count`
// texts of `size` characters each, at `offset`.
struct FieldSpec {
    const char* Name;
    std::size_t Offset;
    int Count;
    int Size;                 // 0: integers
    const char* OpenDefault;  // the conservative value a row may leave open; null: none
};

#define VL_INT(f) {#f, offsetof(GNSSModelRecord, f), 1, 0, nullptr}
#define VL_INTS(f, n) {#f, offsetof(GNSSModelRecord, f), n, 0, nullptr}
#define VL_TEXT(f, size) {#f, offsetof(GNSSModelRecord, f), 1, size, nullptr}
#define VL_TEXTS(f, n, size) {#f, offsetof(GNSSModelRecord, f), n, size, nullptr}

// The fields every row names: with a value a source gives, or marked "open"
// with the conservative default.
const FieldSpec kNamedFields[] = {
    {"Modes", offsetof(GNSSModelRecord, Modes), 1, 0, "4"},
    {"PortMask", offsetof(GNSSModelRecord, PortMask), 1, 0, "2"},
    {"PortNames", offsetof(GNSSModelRecord, PortNames), 10, 20, "\"Port 1\""},
    {"Antennas", offsetof(GNSSModelRecord, Antennas), 4, 0, "100"},
    {"LinkModes", offsetof(GNSSModelRecord, LinkModes), 1, 0, "3"},
    {"CorrectionFormats", offsetof(GNSSModelRecord, CorrectionFormats), 1, 0, "2"},
    {"SolutionTypes", offsetof(GNSSModelRecord, SolutionTypes), 1, 0, "0x8868"},
    {"LogFormats", offsetof(GNSSModelRecord, LogFormats), 1, 0, "0"},
    {"NmeaSentences", offsetof(GNSSModelRecord, NmeaSentences), 1, 0, "0"},
    {"UpdateRates", offsetof(GNSSModelRecord, UpdateRates), 1, 0, "1"},
};

const FieldSpec kOtherFields[] = {
    VL_INT(BluetoothOption), VL_INT(AutoBaudRate), VL_INT(FixedPort), VL_INT(DefaultPort), VL_INT(DefaultBaud),
    VL_INT(DefaultDataBits), VL_INT(DefaultStopBits), VL_INT(DefaultParity), VL_INT(DefaultFlow),
    VL_TEXTS(InfoLabels, 28, 50), VL_INT(KeepRunningLink), VL_INT(LinkSetupOnConnect),
    VL_INT(LinkCapabilities), VL_INT(DataPortKind),
    VL_INT(InternalPorts), VL_INT(RadioBaudSettable), VL_INT(RadioPorts), VL_INT(MobilePorts),
    VL_INT(InternetPorts), VL_INT(SerialPorts), VL_INT(BaudRates), VL_INT(ParitySettable),
    VL_INT(DataBitsSettable), VL_INT(StopBitsSettable), VL_INT(FlowControls), VL_TEXT(CustomFormatName, 100),
    VL_INT(RtcmUsages), VL_INT(RadioModels), VL_INT(InternalPortRadios), VL_INT(ModemFlag), VL_INT(MobileModels),
    VL_INT(MobileAntennaExt), VL_INT(MobileModes), VL_INT(MobileCaps), VL_INT(MobileMountPointMenu),
    VL_INT(InternetModes), VL_INT(InternetRover), VL_INT(InternetReference), VL_INT(WiFiModes),
    VL_INT(WiFiMountPointMenu), VL_INT(LBandOptions), VL_TEXT(NativeFormatName, 100), VL_INT(LogFileNameLength),
    VL_INT(LogIntervals), VL_INT(LogFileList), VL_INT(LogFormatMemory), VL_INT(LogAppend), VL_INT(LogAutoStart),
    VL_INT(LogDeleteAll), VL_INT(LogDeleteOne), VL_INT(LogStatusFromReceiver), VL_INT(PostProcessOption),
    VL_TEXTS(ServiceNamesA, 3, 30), VL_INTS(ServiceCodesA, 3), VL_TEXTS(ServiceNamesB, 3, 30),
    VL_INTS(ServiceCodesB, 3), VL_TEXTS(ServiceNamesC, 3, 30), VL_INTS(ServiceCodesC, 3),
    VL_INT(ElevationMaskOption), VL_INT(ReferenceIdCapable), VL_INT(ReferenceIdForBase), VL_INT(TerminalAvailable),
    VL_INT(NmeaVersions), VL_INT(NmeaPorts), VL_INT(ControllerPort), VL_INT(NmeaBaudRates), VL_INT(NmeaRates),
};

#undef VL_INT
#undef VL_INTS
#undef VL_TEXT
#undef VL_TEXTS

constexpr std::size_t kNamedCount = sizeof(kNamedFields) / sizeof(kNamedFields[0]);
constexpr std::size_t kFieldCount = kNamedCount + sizeof(kOtherFields) / sizeof(kOtherFields[0]);

// A field's place among all fields (named ones first), for marking which a
// record gave.
std::size_t FieldIndex(const FieldSpec* f, std::size_t namedIndex)
{
    return namedIndex < kNamedCount ? namedIndex : kNamedCount + static_cast<std::size_t>(f - kOtherFields);
}

const FieldSpec* FindField(std::string_view name, std::size_t* namedIndex)
{
    for (std::size_t i = 0; i < kNamedCount; ++i)
        if (name == kNamedFields[i].Name) {
            *namedIndex = i;
            return &kNamedFields[i];
        }
    *namedIndex = kNamedCount;
    for (const FieldSpec& f : kOtherFields)
        if (name == f.Name)
            return &f;
    return nullptr;
}

void SkipBlanks(std::string_view& s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
}

// A number: decimal, or hexadecimal with "0x"; 0 to 0xFFFFFFFF.
bool TakeNumber(std::string_view& s, std::uint32_t& out)
{
    SkipBlanks(s);
    int base = 10;
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    std::uint64_t value = 0;
    std::size_t used = 0;
    for (; used < s.size(); ++used) {
        const char c = s[used];
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            break;
        value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
        if (value > 0xFFFFFFFFu)
            return false;
    }
    if (used == 0 || (used < s.size() && s[used] != ' ' && s[used] != '\t'))
        return false;
    s.remove_prefix(used);
    out = static_cast<std::uint32_t>(value);
    return true;
}

// A quoted text ("\"" and "\\" escaped), in UTF-8; refused when it does not
// fit a field of `size` characters with its terminating zero.
bool TakeText(std::string_view& s, int size, std::wstring& out)
{
    SkipBlanks(s);
    if (s.empty() || s.front() != '"')
        return false;
    std::string bytes;
    std::size_t i = 1;
    for (;; ++i) {
        if (i >= s.size())
            return false;
        if (s[i] == '"')
            break;
        if (s[i] == '\\') {
            if (i + 1 >= s.size() || (s[i + 1] != '"' && s[i + 1] != '\\'))
                return false;
            ++i;
        }
        bytes += s[i];
    }
    s.remove_prefix(i + 1);
    out = CString::FromUtf8(bytes).GetString();
    return static_cast<int>(out.size()) < size;
}

// The values of a field into the record; false when they do not fit.
bool ReadValues(std::string_view s, const FieldSpec& f, GNSSModelRecord& record)
{
    char* base = reinterpret_cast<char*>(&record) + f.Offset;
    int n = 0;
    for (SkipBlanks(s); !s.empty(); SkipBlanks(s), ++n) {
        if (n >= f.Count)
            return false;
        if (f.Size == 0) {
            std::uint32_t v = 0;
            if (!TakeNumber(s, v))
                return false;
            reinterpret_cast<int*>(base)[n] = static_cast<int>(v);
        } else {
            std::wstring text;
            if (!TakeText(s, f.Size, text))
                return false;
            wchar_t* slot = reinterpret_cast<wchar_t*>(base) + static_cast<std::size_t>(n) * f.Size;
            std::wmemcpy(slot, text.c_str(), text.size() + 1);
        }
    }
    return n > 0;
}

std::size_t FieldBytes(const FieldSpec& f)
{
    return static_cast<std::size_t>(f.Count) * (f.Size == 0 ? sizeof(int) : f.Size * sizeof(wchar_t));
}

} // namespace

bool ReceiverCatalogue::Read(std::string_view text, std::string& error, std::vector<GNSSMake>& makes,
                             const std::function<void(const GNSSModelRecord&, std::size_t)>& onModel, bool oneRow)
{
    std::set<std::uint32_t> makeCodes, ids;
    GNSSModelRecord record;
    GNSSModelRecord expected;   // scratch for the "open" check below
    bool inRecord = false;
    bool named[kNamedCount] = {};
    std::bitset<kFieldCount> given;
    int lineNumber = 0;
    std::size_t start = 0;
    std::size_t modelCount = 0;
    std::size_t recordAt = 0;   // where the current row's "model" line begins
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(lineNumber) + ": " + why;
        return false;
    };
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        const std::size_t lineAt = start;
        start = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        SkipBlanks(line);
        if (line.empty() || line.front() == '#')
            continue;
        const std::size_t gap = line.find_first_of(" \t");
        const std::string_view word = line.substr(0, gap);
        std::string_view rest = gap == std::string_view::npos ? std::string_view() : line.substr(gap);
        if (word == "make") {
            if (inRecord)
                return fail("make inside a model record");
            GNSSMake make;
            std::uint32_t code = 0;
            std::wstring name;
            if (!TakeNumber(rest, code) || (code & 0xFFFFu) != 0 || !TakeText(rest, 100, name))
                return fail("make");
            SkipBlanks(rest);
            if (!rest.empty() || !makeCodes.insert(code).second)
                return fail("make repeated or followed by more");
            makes.push_back({code, name});
        } else if (word == "model") {
            if (inRecord)
                return fail("model without end");
            record = GNSSModelRecord();
            std::uint32_t id = 0;
            std::wstring name;
            if (!TakeNumber(rest, id) || (id & 0xFFFFu) == 0 || !TakeText(rest, 100, name))
                return fail("model id or name");
            SkipBlanks(rest);
            if (!rest.empty())
                return fail("more after the model name");
            if (!oneRow && makeCodes.count(GetReceiverMake(id)) == 0)
                return fail("model of a make not listed");
            if (!ids.insert(id).second)
                return fail("model id repeated");
            record.ModelId = id;
            recordAt = lineAt;
            std::wmemcpy(record.Name, name.c_str(), name.size() + 1);
            inRecord = true;
            std::fill(std::begin(named), std::end(named), false);
            given.reset();
        } else if (word == "end") {
            if (!inRecord || !rest.empty())
                return fail("end without model");
            for (std::size_t i = 0; i < kNamedCount; ++i)
                if (!named[i])
                    return fail(std::string("model without ") + kNamedFields[i].Name);
            onModel(record, recordAt);
            ++modelCount;
            inRecord = false;
            if (oneRow)
                return true;
        } else {
            if (!inRecord)
                return fail("field outside a model record");
            std::size_t namedIndex = kNamedCount;
            const FieldSpec* f = FindField(word, &namedIndex);
            if (!f)
                return fail("unknown field " + std::string(word));
            const std::size_t fieldIndex = FieldIndex(f, namedIndex);
            if (given.test(fieldIndex))
                return fail("field given twice");
            given.set(fieldIndex);
            // "open" at the end marks a value no source gives: it must be
            // the conservative default.
            bool open = false;
            const std::size_t last = rest.find_last_not_of(" \t");
            if (last != std::string_view::npos && last >= 4 && rest.substr(last - 4, 5) == " open") {
                open = true;
                rest = rest.substr(0, last - 4);
            }
            if (!ReadValues(rest, *f, record))
                return fail("value of " + std::string(word));
            if (open) {
                // Only the field is compared: it is cleared and read again
                // from the default in a scratch record (a whole record is
                // some kilobytes, not worth copying per field).
                const char* base = reinterpret_cast<const char*>(&expected) + f->Offset;
                std::memset(const_cast<char*>(base), 0, FieldBytes(*f));
                if (!f->OpenDefault || !ReadValues(f->OpenDefault, *f, expected) ||
                    std::memcmp(base, reinterpret_cast<const char*>(&record) + f->Offset, FieldBytes(*f)) != 0)
                    return fail("open value of " + std::string(word) + " is not the conservative default");
            }
            if (namedIndex < kNamedCount)
                named[namedIndex] = true;
        }
    }
    ++lineNumber;
    if (inRecord)
        return fail("model without end");
    if (makes.size() != kMakeCount)
        return fail("the table lists " + std::to_string(makes.size()) + " makes, not " + std::to_string(kMakeCount));
    if (modelCount == 0)
        return fail("no models");
    return true;
}

bool ReceiverCatalogue::Load(std::string_view text, std::string& error)
{
    std::vector<GNSSMake> makes;
    std::vector<GNSSModelRecord> models;
    // A record is some kilobytes: room for every one is made once rather
    // than the list being copied as it grows.
    std::size_t modelLines = text.substr(0, 6) == "model " ? 1 : 0;
    for (std::size_t at = text.find("\nmodel "); at != std::string_view::npos; at = text.find("\nmodel ", at + 7))
        ++modelLines;
    models.reserve(modelLines);
    if (!Read(text, error, makes, [&](const GNSSModelRecord& m, std::size_t) { models.push_back(m); }, false))
        return false;
    m_Makes = std::move(makes);
    m_Models = std::move(models);
    m_Keys.clear();
    for (const GNSSModelRecord& m : m_Models)
        m_Keys.push_back({m.ModelId, m.Modes});
    m_RowAt.clear();
    m_IndexedTable = nullptr;
    return true;
}

bool ReceiverCatalogue::Index(const std::string& text)
{
    std::vector<GNSSMake> makes;
    std::vector<Key> keys;
    std::vector<std::size_t> rowAt;
    std::string error;
    const bool read = Read(
        text, error, makes,
        [&](const GNSSModelRecord& m, std::size_t at) {
            keys.push_back({m.ModelId, m.Modes});
            rowAt.push_back(at);
        },
        false);
    m_Models.clear();
    m_Makes = read ? std::move(makes) : std::vector<GNSSMake>();
    m_Keys = read ? std::move(keys) : std::vector<Key>();
    m_RowAt = read ? std::move(rowAt) : std::vector<std::size_t>();
    m_IndexedTable = &text;
    m_IndexedSize = text.size();
    return read;
}

bool ReceiverCatalogue::IndexedRow(int index, GNSSModelRecord& out) const
{
    if (!m_IndexedTable || index < 0 || static_cast<std::size_t>(index) >= m_RowAt.size())
        return false;
    const std::string_view text = std::string_view(*m_IndexedTable).substr(m_RowAt[static_cast<std::size_t>(index)]);
    std::vector<GNSSMake> makes;
    std::string error;
    bool found = false;
    const std::uint32_t id = m_Keys[static_cast<std::size_t>(index)].Id;
    Read(
        text, error, makes,
        [&](const GNSSModelRecord& m, std::size_t) {
            if (m.ModelId == id) {
                out = m;
                found = true;
            }
        },
        true);
    return found;
}

bool ReceiverCatalogue::FindInTable(const std::string& text, std::uint32_t id, int kindMask, GNSSModelRecord& out)
{
    ReceiverCatalogue rows;
    return rows.Index(text) && rows.IndexedRow(rows.Find(id, kindMask), out);
}

int ReceiverCatalogue::Find(std::uint32_t id, int kindMask) const
{
    const auto serves = [kindMask](int modes) { return (modes & kindMask) == kindMask; };
    const std::size_t n = m_Keys.size();
    if ((id & 0xFFFFu) != 0)
        for (std::size_t i = 0; i < n; ++i)
            if (m_Keys[i].Id == id && serves(m_Keys[i].Modes))
                return static_cast<int>(i);
    const std::uint32_t make = GetReceiverMake(id);
    for (std::size_t i = 0; i < n; ++i)
        if (GetReceiverMake(m_Keys[i].Id) == make && serves(m_Keys[i].Modes))
            return static_cast<int>(i);
    return -1;
}

int ReceiverCatalogue::IsMakeAvailable(int kindMask, std::uint32_t make) const
{
    return Find(GetReceiverMake(make), kindMask) >= 0 ? 1 : 0;
}

void ReceiverCatalogue::SetModes(int index, int modes)
{
    if (index < 0 || index >= static_cast<int>(m_Models.size()))
        return;
    m_Models[static_cast<std::size_t>(index)].Modes = modes;
    m_Keys[static_cast<std::size_t>(index)].Modes = modes;
}

std::mutex& ReceiverCatalogue::Lock()
{
    static std::mutex lock;
    return lock;
}

namespace {

const std::string* ProgramTable()
{
    const vl::res::ResourceLibrary* base = vl::res::Base();
    return base ? base->Binary(L"BINARY", ReceiverCatalogue::kTableResource) : nullptr;
}

} // namespace

bool ReceiverCatalogue::ProgramModel(std::uint32_t id, int kindMask, GNSSModelRecord& out)
{
    ReceiverCatalogue& catalogue = Program(false);
    if (catalogue.IsLoaded()) {
        const int index = catalogue.Find(id, kindMask);
        if (index < 0)
            return false;
        out = catalogue.m_Models[static_cast<std::size_t>(index)];
        return true;
    }
    // Unread: the table is checked once and where each row begins is kept,
    // so a look-up reads only its row's lines.
    const std::string* table = ProgramTable();
    if (!table)
        return false;
    if (catalogue.m_IndexedTable != table || catalogue.m_IndexedSize != table->size())
        catalogue.Index(*table);
    const int index = catalogue.Find(id, kindMask);
    if (index < 0)
        return false;
    if (catalogue.IndexedRow(index, out))
        return true;
    // The row is not where it was (another table at the same place): read
    // the whole catalogue.
    const bool loaded = Program(true).IsLoaded();
    return loaded && ProgramModel(id, kindMask, out);
}

ReceiverCatalogue& ReceiverCatalogue::Program()
{
    return Program(true);
}

ReceiverCatalogue& ReceiverCatalogue::Program(bool read)
{
    static ReceiverCatalogue catalogue;
    // Read on first need; the caller holds Lock().
    if (read && !catalogue.IsLoaded()) {
        const std::string* table = ProgramTable();
        std::string error;
        if (table)
            catalogue.Load(*table, error);
    }
    return catalogue;
}
