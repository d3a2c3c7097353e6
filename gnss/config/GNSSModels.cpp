// Reading the receiver model catalogue from its table text, and the look-ups
// on its rows.
#include "GNSSModels.h"

#include "Antenna.h"

#include "ResourceLibrary.h"
#include "WinString.h"

#include <algorithm>
#include <bitset>
#include <cstring>
#include <cwchar>
#include <functional>
#include <iterator>
#include <set>
#include <type_traits>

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
    std::string_view Name;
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
struct FieldPlace {
    const FieldSpec* Spec;
    std::size_t Index;
};

// The fields by a hash of their names, in a table several times their
// number: a look-up probes from the name's slot until it meets the name or an
// empty slot, mostly one comparison.
constexpr std::size_t kNameSlots = 512;

std::size_t NameSlot(std::string_view name)
{
    const auto at = [&](std::size_t i) { return static_cast<std::size_t>(static_cast<unsigned char>(name[i])); };
    return (name.size() * 131 + at(0) * 31 + at(name.size() / 2) * 7 + at(name.size() - 1)) % kNameSlots;
}

static_assert(kFieldCount * 4 <= kNameSlots, "the name table stays mostly empty");

struct FieldTable {
    FieldPlace Slots[kNameSlots] = {};
};

const FieldTable& FieldsByName()
{
    static const FieldTable table = [] {
        FieldTable t;
        const auto add = [&](const FieldSpec& f, std::size_t index) {
            std::size_t slot = NameSlot(f.Name);
            while (t.Slots[slot].Spec)
                slot = (slot + 1) % kNameSlots;
            t.Slots[slot] = {&f, index};
        };
        for (std::size_t i = 0; i < kNamedCount; ++i)
            add(kNamedFields[i], i);
        for (const FieldSpec& f : kOtherFields)
            add(f, kNamedCount + static_cast<std::size_t>(&f - kOtherFields));
        return t;
    }();
    return table;
}

// The field of that name and its place; null when there is none.
const FieldSpec* FindField(std::string_view name, std::size_t* index)
{
    if (name.empty())
        return nullptr;
    const FieldTable& table = FieldsByName();
    for (std::size_t slot = NameSlot(name); table.Slots[slot].Spec; slot = (slot + 1) % kNameSlots)
        if (table.Slots[slot].Spec->Name == name) {
            *index = table.Slots[slot].Index;
            return table.Slots[slot].Spec;
        }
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

// A quoted text ("\"" and "\\" escaped), in UTF-8, into a field of `size`
// characters with its terminating zero; refused when it does not fit.
bool TakeText(std::string_view& s, std::size_t size, wchar_t* out)
{
    SkipBlanks(s);
    if (s.empty() || s.front() != '"')
        return false;
    // Most texts are plain ASCII without escapes: they are widened as they
    // stand. Others (an escape, a byte outside 1-127) are read as UTF-8 with
    // the text cut at a zero, as a C string.
    bool plain = true;
    std::size_t i = 1;
    for (;; ++i) {
        if (i >= s.size())
            return false;
        const auto c = static_cast<unsigned char>(s[i]);
        if (c == '"')
            break;
        if (c == '\\') {
            if (i + 1 >= s.size() || (s[i + 1] != '"' && s[i + 1] != '\\'))
                return false;
            ++i;
            plain = false;
        } else if (c == 0 || c >= 0x80) {
            plain = false;
        }
    }
    const std::string_view quoted = s.substr(1, i - 1);
    s.remove_prefix(i + 1);
    if (plain) {
        if (quoted.size() >= size)
            return false;
        for (std::size_t k = 0; k < quoted.size(); ++k)
            out[k] = static_cast<wchar_t>(quoted[k]);
        out[quoted.size()] = 0;
        return true;
    }
    std::string bytes;
    for (std::size_t k = 0; k < quoted.size(); ++k)
        bytes += quoted[k] == '\\' ? quoted[++k] : quoted[k];
    const std::wstring text = CString::FromUtf8(bytes).GetString();
    if (text.size() >= size)
        return false;
    std::wmemcpy(out, text.c_str(), text.size() + 1);
    return true;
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
            wchar_t* slot = reinterpret_cast<wchar_t*>(base) + static_cast<std::size_t>(n) * f.Size;
            if (!TakeText(s, static_cast<std::size_t>(f.Size), slot))
                return false;
        }
    }
    return n > 0;
}

std::size_t FieldBytes(const FieldSpec& f)
{
    return static_cast<std::size_t>(f.Count) * (f.Size == 0 ? sizeof(int) : f.Size * sizeof(wchar_t));
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The antenna catalogue holds exactly one antenna for each id of its range,
// so an id names an antenna when it lies in that range; 0 leaves a place
// empty.
bool NamesCatalogueAntennas(const int (&ids)[4])
{
    for (int id : ids)
        if (id != 0 && (id < AntennaList::kFirstId || id >= AntennaList::kFirstId + AntennaList::kRowCount))
            return false;
    return true;
}

} // namespace

bool ReceiverCatalogue::Read(std::string_view text, std::string& error, std::vector<GNSSMake>& makes,
                             const std::function<void(const GNSSModelRecord&, std::size_t)>& onModel, ReadMode mode)
{
    static_assert(std::is_trivially_copyable_v<GNSSModelRecord>, "a record is cleared as bytes");
    const bool oneRow = mode == ReadMode::OneRow;
    std::set<std::uint32_t> makeCodes, ids;
    GNSSModelRecord record;
    GNSSModelRecord expected;   // scratch for the "open" check below
    bool inRecord = false;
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
        std::size_t gap = 0;
        while (gap < line.size() && !IsBlank(line[gap]))
            ++gap;
        const std::string_view word = line.substr(0, gap);
        std::string_view rest = line.substr(gap);
        if (word == "make") {
            if (inRecord)
                return fail("make inside a model record");
            std::uint32_t code = 0;
            wchar_t name[100];
            if (!TakeNumber(rest, code) || (code & 0xFFFFu) != 0 || !TakeText(rest, std::size(name), name))
                return fail("make");
            SkipBlanks(rest);
            if (!rest.empty() || !makeCodes.insert(code).second)
                return fail("make repeated or followed by more");
            makes.push_back({code, name});
        } else if (word == "model") {
            if (inRecord)
                return fail("model without end");
            // A row handed on whole starts from an empty record; while the
            // table is only checked, the record is only written to (a field
            // marked open is cleared before it is compared) and only its id,
            // kinds and name are handed on.
            if (mode != ReadMode::Check)
                std::memset(static_cast<void*>(&record), 0, sizeof record);
            std::uint32_t id = 0;
            if (!TakeNumber(rest, id) || (id & 0xFFFFu) == 0 || !TakeText(rest, std::size(record.Name), record.Name))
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
            inRecord = true;
            given.reset();
        } else if (word == "end") {
            if (!inRecord || !rest.empty())
                return fail("end without model");
            for (std::size_t i = 0; i < kNamedCount; ++i)
                if (!given.test(i))
                    return fail(std::string("model without ") + std::string(kNamedFields[i].Name));
            onModel(record, recordAt);
            ++modelCount;
            inRecord = false;
            if (oneRow)
                return true;
        } else {
            if (!inRecord)
                return fail("field outside a model record");
            std::size_t fieldIndex = 0;
            const FieldSpec* f = FindField(word, &fieldIndex);
            if (!f)
                return fail("unknown field " + std::string(word));
            if (given.test(fieldIndex))
                return fail("field given twice");
            given.set(fieldIndex);
            // "open" at the end marks a value no source gives: it must be
            // the conservative default.
            bool open = false;
            std::size_t used = rest.size();
            while (used > 0 && IsBlank(rest[used - 1]))
                --used;
            if (used >= 5 && rest.substr(used - 5, 5) == " open") {
                open = true;
                rest = rest.substr(0, used - 5);
            }
            // While the table is only checked, a field's bytes are compared
            // only for "open", which needs the rest of the field empty.
            char* field = reinterpret_cast<char*>(&record) + f->Offset;
            if (mode == ReadMode::Check && open)
                std::memset(field, 0, FieldBytes(*f));
            const bool antennas = f->Offset == offsetof(GNSSModelRecord, Antennas);
            if (antennas)
                std::memset(field, 0, FieldBytes(*f));
            if (!ReadValues(rest, *f, record))
                return fail("value of " + std::string(word));
            if (antennas && !NamesCatalogueAntennas(record.Antennas))
                return fail("an antenna the antenna catalogue does not hold");
            if (open) {
                // Only the field is compared: it is cleared and read again
                // from the default in a scratch record (a whole record is
                // some kilobytes, not worth copying per field).
                char* base = reinterpret_cast<char*>(&expected) + f->Offset;
                std::memset(base, 0, FieldBytes(*f));
                if (!f->OpenDefault || !ReadValues(f->OpenDefault, *f, expected) ||
                    std::memcmp(base, field, FieldBytes(*f)) != 0)
                    return fail("open value of " + std::string(word) + " is not the conservative default");
            }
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
    if (!Read(text, error, makes, [&](const GNSSModelRecord& m, std::size_t) { models.push_back(m); },
              ReadMode::Whole))
        return false;
    m_Makes = std::move(makes);
    m_Models = std::move(models);
    m_Keys.clear();
    for (const GNSSModelRecord& m : m_Models)
        m_Keys.push_back({m.ModelId, m.Modes});
    m_RowAt.clear();
    m_IndexedTable = {};
    return true;
}

bool ReceiverCatalogue::Index(std::string_view text)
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
        ReadMode::Check);
    m_Models.clear();
    m_Makes = read ? std::move(makes) : std::vector<GNSSMake>();
    m_Keys = read ? std::move(keys) : std::vector<Key>();
    m_RowAt = read ? std::move(rowAt) : std::vector<std::size_t>();
    m_IndexedTable = text;
    return read;
}

bool ReceiverCatalogue::IndexedRow(int index, GNSSModelRecord& out) const
{
    if (m_IndexedTable.data() == nullptr || index < 0 || static_cast<std::size_t>(index) >= m_RowAt.size())
        return false;
    const std::string_view text = m_IndexedTable.substr(m_RowAt[static_cast<std::size_t>(index)]);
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
        ReadMode::OneRow);
    return found;
}

bool ReceiverCatalogue::FindInTable(std::string_view text, std::uint32_t id, int kindMask, GNSSModelRecord& out)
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

// The base library's table, seen in place in the library (no data() while
// there is none): it stays while the library is the base library.
std::string_view ProgramTable()
{
    const vl::res::ResourceLibrary* base = vl::res::Base();
    std::string_view table;
    if (!base || !base->BinaryBytes(L"BINARY", ReceiverCatalogue::kTableResource, table))
        return {};
    return table;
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
    const std::string_view table = ProgramTable();
    if (table.data() == nullptr)
        return false;
    if (catalogue.m_IndexedTable.data() != table.data() || catalogue.m_IndexedTable.size() != table.size())
        catalogue.Index(table);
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
        const std::string_view table = ProgramTable();
        std::string error;
        if (table.data() != nullptr)
            catalogue.Load(table, error);
    }
    return catalogue;
}
