// The dictionaries: loading, look-up, update and enumeration of the system,
// datum and ellipsoid records, and the library's error state.
#include "GeoFrameInternal.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <vector>

#include <fcntl.h>
#include <climits>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace geoframe {

const char kDictionaryMagic[8] = {'V', 'L', 'G', 'E', 'O', 'F', 'R', 'M'};

// Groups in the order the pickers list them: geographic, user-defined, the
// GNSS-referenced groups, then the program's own.
const Group kGroups[] = {
    {"LL", "Latitude/Longitude (geographic) systems"},
    {"UDS", "User-defined systems"},
    {"CANADA_GNSS", "Canada, NAD83(CSRS) for GNSS"},
    {"HARN_GNSS", "NAD83(HARN) for GNSS"},
    {"NAD83_GNSS", "NAD83 for GNSS"},
    {"UTMHARN_GNSS", "UTM zones on NAD83(HARN) for GNSS"},
    {"UTMNAD83_GNSS", "UTM zones on NAD83(2011) for GNSS"},
    {"UTM83", "UTM zones on NAD83"},
    {"UTM84", "UTM zones on WGS84"},
    {"JGD2K", "Japan Plane Rectangular systems on JGD2011"},
    {"EPSG", "Other projected systems (EPSG)"},
};
const int kGroupCount = static_cast<int>(sizeof kGroups / sizeof kGroups[0]);

namespace {

struct ErrorState {
    int number = 0;
    std::string message;
};
thread_local ErrorState t_Error;

Dictionary g_Dictionaries[3];
bool g_Open = false;
// Keys of each group in key order, rebuilt when the systems change.
std::map<std::string, std::vector<std::string>> g_GroupKeys;
bool g_GroupsStale = true;
// Nesting depth of DeferredSaves, and the dictionaries changed meanwhile.
int g_DeferDepth = 0;
bool g_Unsaved[3] = {false, false, false};

const char* const kFileNames[3] = {"Map3_Systems", "Map3_Datums", "Map3_Ellipsoids"};
const std::size_t kRecordSizes[3] = {sizeof(cs_Csdef_), sizeof(cs_Dtdef_), sizeof(cs_Eldef_)};
const int kKeyOffsets[3] = {CS_KEY, DT_KEY, EL_KEY};
// Keys looked up in a file not read whole before it is read whole: a start
// and a conversion locate a handful, a list of systems thousands.
const std::size_t kMaxFileHits = 64;

std::uint32_t ReadU32(const std::string& bytes, std::size_t at)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

void AppendU32(std::string& bytes, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

std::string RecordKey(const std::string& record, Kind kind)
{
    char buffer[KEY_SIZE + 1];
    return UpperKey(GetText(reinterpret_cast<const unsigned char*>(record.data()), kKeyOffsets[kind], KEY_SIZE,
                            buffer));
}

// Compares the key of a record, upper-cased as UpperKey makes it, with an
// upper-case key as std::string compares them: below 0, 0 or above 0.
// Makes no copy: a binary search over thousands of records calls it.
int CompareKey(const char* record, Kind kind, const std::string& key)
{
    const char* text = record + kKeyOffsets[kind];
    const std::size_t length = strnlen(text, KEY_SIZE);
    const std::size_t common = std::min(length, key.size());
    for (std::size_t i = 0; i < common; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 'a' && c <= 'z')
            c = static_cast<unsigned char>(c - 'a' + 'A');
        const auto k = static_cast<unsigned char>(key[i]);
        if (c != k)
            return c < k ? -1 : 1;
    }
    return length < key.size() ? -1 : length > key.size() ? 1 : 0;
}

// The index of the first record of the image between low and high whose
// key is not below `key` (high when there is none).
std::size_t Search(const Dictionary& d, Kind kind, std::size_t low, std::size_t high, const std::string& key)
{
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (CompareKey(d.image.data() + middle * d.recordSize, kind, key) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

// The index of the first record of the image whose key is not below `key`.
std::size_t LowerBound(const Dictionary& d, Kind kind, const std::string& key)
{
    return Search(d, kind, 0, d.image.size() / d.recordSize, key);
}

// The same for a key at or a little after `from`, as the pending changes
// of a walk are: the records after `from` are probed at growing steps
// before the search between the last two probes, so that a run of new keys
// that all fall between the same two records costs one comparison each,
// not a search over the image (whose records are then far apart in memory).
std::size_t LowerBoundNear(const Dictionary& d, Kind kind, std::size_t from, const std::string& key)
{
    const std::size_t count = d.image.size() / d.recordSize;
    // Every record before low is below the key; the record at high is not
    // (or high is past the end).
    std::size_t low = from, high = from, step = 1;
    while (high < count && CompareKey(d.image.data() + high * d.recordSize, kind, key) < 0) {
        low = high + 1;
        high = low + step;
        step *= 2;
    }
    return Search(d, kind, low, std::min(high, count), key);
}

// The image's record under an upper-case key (null when it has none),
// whatever the pending changes hold.
const char* InImage(const Dictionary& d, Kind kind, const std::string& key)
{
    const std::size_t at = LowerBound(d, kind, key);
    const char* record = d.image.data() + at * d.recordSize;
    return at < d.image.size() / d.recordSize && CompareKey(record, kind, key) == 0 ? record : nullptr;
}

// The record of a loaded dictionary under an upper-case key, a pending
// change first; null when there is none. Valid until the next change.
const char* FindLoaded(Kind kind, const std::string& key)
{
    const Dictionary& d = g_Dictionaries[kind];
    if (d.lastRecord && d.lastKey == key)
        return d.lastRecord->data();
    if (!d.pending.empty()) {
        const auto it = d.pending.find(key);
        if (it != d.pending.end())
            return it->second.empty() ? nullptr : it->second.data();
    }
    return InImage(d, kind, key);
}

// Calls emit(bytes, size) for the records in key order, the pending
// changes in their places: runs of unchanged records of the image as one
// piece each, each pending record as one.
template <class Emit>
void Walk(const Dictionary& d, Kind kind, Emit emit)
{
    const std::size_t size = d.recordSize, count = d.image.size() / size;
    std::size_t from = 0;
    for (const auto& [key, record] : d.pending) {
        const std::size_t at = LowerBoundNear(d, kind, from, key);
        if (at > from)
            emit(d.image.data() + from * size, (at - from) * size);
        from = at < count && CompareKey(d.image.data() + at * size, kind, key) == 0 ? at + 1 : at;
        if (!record.empty())
            emit(record.data(), record.size());
    }
    if (count > from)
        emit(d.image.data() + from * size, (count - from) * size);
}

// Merges the pending changes into the image.
void Merge(Dictionary& d, Kind kind)
{
    std::string merged;
    merged.reserve(d.image.size() + d.pending.size() * d.recordSize);
    Walk(d, kind, [&](const char* bytes, std::size_t size) { merged.append(bytes, size); });
    d.image.swap(merged);
    d.pending.clear();
    d.lastRecord = nullptr;
}

// The stamp of a file; false when it cannot be read.
Dictionary::Stamp StampOf(const struct stat& st)
{
    return {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino),
            static_cast<unsigned long long>(st.st_size), static_cast<long long>(st.st_mtim.tv_sec),
            static_cast<long long>(st.st_mtim.tv_nsec), static_cast<long long>(st.st_ctim.tv_sec),
            static_cast<long long>(st.st_ctim.tv_nsec)};
}

bool StampOf(int fd, Dictionary::Stamp& stamp)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return false;
    stamp = StampOf(st);
    return true;
}

bool StampOf(const std::string& path, Dictionary::Stamp& stamp)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return false;
    stamp = StampOf(st);
    return true;
}

// Reads up to `size` bytes; false on a read error. Fewer bytes only at the
// file's end.
bool ReadSome(int fd, char* into, std::size_t size, std::size_t& got)
{
    got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, into + got, size - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

// Writes the pieces whole, as many as a call takes at a time; false on a
// write error.
bool WriteAll(int fd, std::vector<iovec>& pieces)
{
    std::size_t next = 0;
    while (next < pieces.size()) {
        const int n = static_cast<int>(std::min<std::size_t>(pieces.size() - next, IOV_MAX));
        ssize_t written = ::writev(fd, pieces.data() + next, n);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        // Past the pieces written whole, then into the one cut short.
        while (next < pieces.size() && static_cast<std::size_t>(written) >= pieces[next].iov_len)
            written -= static_cast<ssize_t>(pieces[next++].iov_len);
        if (written > 0) {
            pieces[next].iov_base = static_cast<char*>(pieces[next].iov_base) + written;
            pieces[next].iov_len -= static_cast<std::size_t>(written);
        }
    }
    return true;
}

struct FileCloser {
    int fd;
    ~FileCloser() { ::close(fd); }
};

} // namespace

Dictionary::KeptFile& Dictionary::KeptFile::operator=(KeptFile&& other) noexcept
{
    if (this != &other) {
        if (fd >= 0)
            ::close(fd);
        fd = other.fd;
        other.fd = -1;
    }
    return *this;
}

Dictionary::KeptFile::~KeptFile()
{
    if (fd >= 0)
        ::close(fd);
}

namespace {

// Checks the header of an open dictionary file and takes its stamp and
// record count; the file is left after its header.
bool OpenHeader(Kind kind, int fd, const std::string& path, Dictionary& into)
{
    Dictionary::Stamp stamp;
    std::string header(16, '\0');
    std::size_t got = 0;
    if (!StampOf(fd, stamp) || !ReadSome(fd, header.data(), header.size(), got))
        return Fail(cs_DICT_MISSING, "The dictionary " + path + " cannot be opened."), false;
    if (got < 16 || std::memcmp(header.data(), kDictionaryMagic, 8) != 0)
        return Fail(cs_DICT_BAD, "The file " + path + " is not a coordinate-system dictionary."), false;
    if (ReadU32(header, 8) != DICTIONARY_VERSION || ReadU32(header, 12) != kRecordSizes[kind])
        return Fail(cs_DICT_VERSION, "The dictionary " + path + " is of another version."), false;
    const std::size_t size = kRecordSizes[kind];
    if (stamp.size < 16 || (stamp.size - 16) % size != 0)
        return Fail(cs_DICT_BAD, "The dictionary " + path + " is damaged."), false;
    into.path = path;
    into.recordSize = size;
    into.stamp = stamp;
    into.count = (stamp.size - 16) / size;
    into.image.clear();
    into.pending.clear();
    into.lastRecord = nullptr;
    into.loaded = false;
    into.fileHits.clear();
    return true;
}

// Opens a dictionary for look-ups: its header checked, no record read.
bool OpenDictionary(Kind kind, const std::string& path, Dictionary& into)
{
    Dictionary::KeptFile file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.fd < 0)
        return Fail(cs_DICT_MISSING, "The dictionary " + path + " cannot be opened."), false;
    if (!OpenHeader(kind, file.fd, path, into))
        return false;
    into.file = std::move(file);
    return true;
}

// The file is read straight into the image: a file in key order, as the
// dictionaries are written, is its image as read. Any other (records out of
// order, repeated keys, records without a key) is put in order, the last of
// a repeated key kept and records without a key left out.
bool LoadDictionary(Kind kind, const std::string& path, Dictionary& into)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Fail(cs_DICT_MISSING, "The dictionary " + path + " cannot be opened."), false;
    FileCloser closer{fd};
    if (!OpenHeader(kind, fd, path, into))
        return false;
    const std::size_t size = into.recordSize;
    std::string& image = into.image;
    image.resize(into.count * size);
    std::size_t got = 0, more = 0;
    char probe;
    if (!ReadSome(fd, image.data(), image.size(), got) || !ReadSome(fd, &probe, 1, more))
        return Fail(cs_DICT_MISSING, "The dictionary " + path + " cannot be read."), false;
    // A file that changed size while it was read is not what was stamped.
    if (got != image.size() || more != 0)
        return Fail(cs_DICT_BAD, "The dictionary " + path + " is damaged."), false;
    char buffer[KEY_SIZE + 1];
    bool ordered = true;
    std::string previous;
    for (std::size_t at = 0; ordered && at < image.size(); at += size) {
        std::string key =
            UpperKey(GetText(reinterpret_cast<const unsigned char*>(image.data() + at), kKeyOffsets[kind], KEY_SIZE, buffer));
        ordered = !key.empty() && (at == 0 || previous < key);
        previous = std::move(key);
    }
    if (!ordered) {
        std::map<std::string, std::string> records;
        for (std::size_t at = 0; at < image.size(); at += size) {
            std::string key = UpperKey(
                GetText(reinterpret_cast<const unsigned char*>(image.data() + at), kKeyOffsets[kind], KEY_SIZE, buffer));
            if (!key.empty())
                records.insert_or_assign(std::move(key), image.substr(at, size));
        }
        image.clear();
        for (const auto& [key, record] : records)
            image += record;
    }
    into.loaded = true;
    return true;
}

// The dictionary with all its records in memory (read now when only its
// header was); false with the error set when the file cannot be read.
bool LoadedDictionary(Kind kind)
{
    Dictionary& d = g_Dictionaries[kind];
    if (d.loaded)
        return true;
    Dictionary loaded;
    if (!LoadDictionary(kind, d.path, loaded))
        return false;
    d = std::move(loaded);
    return true;
}

// True when the file's keys are in strictly rising order, so that a binary
// search that does not find a key shows it is not there. Read once per
// opened file, a block at a time, keeping nothing.
bool KeysInOrder(Kind kind)
{
    Dictionary& d = g_Dictionaries[kind];
    if (d.inKeyOrder >= 0)
        return d.inKeyOrder == 1;
    const int fd = d.file.fd;
    if (fd < 0)
        return false;
    Dictionary::Stamp now;
    if (!StampOf(d.path, now) || !(now == d.stamp) || ::lseek(fd, 16, SEEK_SET) != 16)
        return false;
    std::vector<char> block(std::max<std::size_t>(1, 65536 / d.recordSize) * d.recordSize);
    char buffer[KEY_SIZE + 1];
    std::string previous;
    bool first = true;
    std::size_t got = 0;
    do {
        if (!ReadSome(fd, block.data(), block.size(), got) || got % d.recordSize != 0)
            return false;
        for (std::size_t at = 0; at < got; at += d.recordSize) {
            std::string key = UpperKey(GetText(reinterpret_cast<const unsigned char*>(block.data() + at),
                                               kKeyOffsets[kind], KEY_SIZE, buffer));
            if (!first && !(previous < key)) {
                d.inKeyOrder = 0;
                return false;
            }
            previous = std::move(key);
            first = false;
        }
    } while (got == block.size());
    d.inKeyOrder = 1;
    return true;
}

// A record of a dictionary not yet read, found by a binary search of the
// file (written in key order); false when the search does not find it.
bool FindInFile(Kind kind, const std::string& wanted, std::string& record)
{
    const Dictionary& d = g_Dictionaries[kind];
    const int fd = d.file.fd;
    if (fd < 0)
        return false;
    Dictionary::Stamp now;
    // A file changed or replaced since it was opened is read whole instead.
    // The name's stamp equal to the open's shows the kept file is the one
    // under the name, as it was.
    if (!StampOf(d.path, now) || !(now == d.stamp))
        return false;
    record.resize(d.recordSize);
    char buffer[KEY_SIZE + 1];
    std::size_t low = 0, high = d.count;
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        const off_t at = static_cast<off_t>(16 + middle * d.recordSize);
        if (::pread(fd, record.data(), d.recordSize, at) != static_cast<ssize_t>(d.recordSize))
            return false;
        const std::string key = UpperKey(
            GetText(reinterpret_cast<const unsigned char*>(record.data()), kKeyOffsets[kind], KEY_SIZE, buffer));
        if (key == wanted)
            return true;
        if (key < wanted)
            low = middle + 1;
        else
            high = middle;
    }
    return false;
}

// True when the dictionaries in memory are those of the folder's files as
// they are now (nothing changed on disk, nothing waiting to be written).
bool OpenFromUnchangedFiles(const std::string& base)
{
    if (!g_Open)
        return false;
    for (int kind = 0; kind < 3; ++kind) {
        const Dictionary& d = g_Dictionaries[kind];
        Dictionary::Stamp now;
        if (g_Unsaved[kind] || d.path != base + kFileNames[kind] || !StampOf(d.path, now) || !(now == d.stamp))
            return false;
    }
    return true;
}

const char* Find(Kind kind, const char* key)
{
    if (!g_Open)
        return Fail(cs_DICT_MISSING, "The coordinate-system dictionaries are not open."), nullptr;
    if (!key || !*key)
        return nullptr;
    const std::string wanted = UpperKey(key);
    if (!g_Dictionaries[kind].loaded) {
        // A start looks up a few records: the file answers them without
        // reading its thousands of others into memory. What the search does
        // not find is not there when the file is in key order; otherwise (or
        // when the file changed meanwhile) the whole file is read.
        Dictionary& d = g_Dictionaries[kind];
        if (const auto hit = d.fileHits.find(wanted); hit != d.fileHits.end())
            return hit->second.empty() ? nullptr : hit->second.data();
        if (d.fileHits.size() < kMaxFileHits) {
            std::string record;
            if (FindInFile(kind, wanted, record))
                return d.fileHits.emplace(wanted, std::move(record)).first->second.data();
            if (KeysInOrder(kind)) {
                d.fileHits.emplace(wanted, std::string());
                return nullptr;
            }
        }
        if (!LoadedDictionary(kind))
            return nullptr;
    }
    return FindLoaded(kind, wanted);
}

template <class Record>
Record* Copy(Kind kind, const char* key, int notFound, const char* what)
{
    std::lock_guard<std::recursive_mutex> guard(Lock());
    const char* record = Find(kind, key);
    if (!record) {
        if (g_Open)
            Fail(notFound, std::string("The ") + what + " \"" + (key ? key : "") + "\" is not in the dictionary.");
        return nullptr;
    }
    auto* copy = new Record;
    std::memcpy(copy->bytes, record, sizeof copy->bytes);
    return copy;
}

int Update(Kind kind, const unsigned char* bytes)
{
    std::lock_guard<std::recursive_mutex> guard(Lock());
    if (!g_Open)
        return Fail(cs_DICT_MISSING, "The coordinate-system dictionaries are not open.");
    for (int each = 0; each < 3; ++each)
        if (!LoadedDictionary(static_cast<Kind>(each)))
            return -1;
    const char* record = reinterpret_cast<const char*>(bytes);
    const std::size_t size = kRecordSizes[kind];
    char name[KEY_SIZE + 1];
    const std::string key = UpperKey(GetText(bytes, kKeyOffsets[kind], KEY_SIZE, name));
    std::strncpy(name, key.c_str(), KEY_SIZE);
    name[KEY_SIZE] = 0;
    if (key.empty() || CS_nampp(name) != 0)
        return Fail(cs_BAD_NAME, "The key name \"" + key + "\" is not valid.");
    // A definition refers to what the dictionaries hold: a datum to its
    // ellipsoid, a system to its datum (and that datum's ellipsoid).
    char reference[KEY_SIZE + 1];
    if (kind == DATUMS && !Find(ELLIPSOIDS, GetText(bytes, DT_ELLIPSOID_KEY, KEY_SIZE, reference)))
        return Fail(cs_EL_NOT_FND, "The ellipsoid \"" + std::string(reference) + "\" of the datum " + key +
                                       " is not in the dictionary.");
    if (kind == SYSTEMS) {
        const char* datum = Find(DATUMS, GetText(bytes, CS_DATUM_KEY, KEY_SIZE, reference));
        if (!*reference) {
            // No datum of its own: the system names its ellipsoid.
            if (!Find(ELLIPSOIDS, GetText(bytes, CS_ELLIPSOID_KEY, KEY_SIZE, reference)))
                return Fail(cs_EL_NOT_FND, "The ellipsoid of the system " + key + " is not in the dictionary.");
        } else if (!datum)
            return Fail(cs_DT_NOT_FND, "The datum \"" + std::string(reference) + "\" of the system " + key +
                                           " is not in the dictionary.");
        if (datum && !Find(ELLIPSOIDS, GetText(reinterpret_cast<const unsigned char*>(datum),
                                               DT_ELLIPSOID_KEY, KEY_SIZE, reference)))
            return Fail(cs_EL_NOT_FND, "The ellipsoid of the system " + key + " is not in the dictionary.");
    }
    Dictionary& d = g_Dictionaries[kind];
    // A definition stored again as it is changes nothing: its file is not
    // rewritten (an import of a backup into the dictionaries it came from
    // would otherwise write every file whole).
    // One look-up of the pending changes finds the record's place there.
    auto at = d.pending.lower_bound(key);
    const bool pending = at != d.pending.end() && at->first == key;
    const char* existing = pending ? (at->second.empty() ? nullptr : at->second.data()) : InImage(d, kind, key);
    if (existing && std::memcmp(existing, record, size) == 0)
        return 0;
    d.lastRecord = nullptr;
    // Deferred, the change waits for the end of the deferral, which reloads
    // the file when the save fails (a pending record is then overwritten
    // in its room); otherwise it is saved now and undone when that fails.
    std::string previous;
    if (pending && g_DeferDepth > 0) {
        at->second.assign(record, size);
    } else if (pending) {
        previous = std::move(at->second);
        at->second.assign(record, size);
    } else {
        at = d.pending.emplace_hint(at, key, std::string(record, size));
    }
    if (g_DeferDepth > 0) {
        g_Unsaved[kind] = true;
        d.lastKey = key;
        d.lastRecord = &at->second;
    } else if (!SaveDictionary(kind)) {
        if (pending)
            at->second = std::move(previous);
        else
            d.pending.erase(at);
        return Fail(cs_WRITE_FAIL, "The dictionary " + d.path + " cannot be written.");
    }
    g_GroupsStale = true;
    DropConversions();
    return 0;
}

int Delete(Kind kind, const unsigned char* bytes)
{
    std::lock_guard<std::recursive_mutex> guard(Lock());
    if (!g_Open)
        return Fail(cs_DICT_MISSING, "The coordinate-system dictionaries are not open.");
    const std::string key =
        RecordKey(std::string(reinterpret_cast<const char*>(bytes), kRecordSizes[kind]), kind);
    if (!LoadedDictionary(kind))
        return -1;
    Dictionary& d = g_Dictionaries[kind];
    if (!FindLoaded(kind, key))
        return Fail(cs_CS_NOT_FND + static_cast<int>(kind), "\"" + key + "\" is not in the dictionary.");
    d.lastRecord = nullptr;
    // An empty pending record hides the image's record; a record that is
    // only pending goes.
    auto at = d.pending.find(key);
    const bool pending = at != d.pending.end();
    std::string previous = pending ? at->second : std::string();
    if (!InImage(d, kind, key))
        d.pending.erase(at);
    else if (pending)
        at->second.clear();
    else
        d.pending.emplace(key, std::string());
    if (g_DeferDepth > 0) {
        g_Unsaved[kind] = true;
    } else if (!SaveDictionary(kind)) {
        if (pending)
            d.pending.insert_or_assign(key, std::move(previous));
        else
            d.pending.erase(key);
        return Fail(cs_WRITE_FAIL, "The dictionary " + d.path + " cannot be written.");
    }
    g_GroupsStale = true;
    DropConversions();
    return 0;
}

void RebuildGroups()
{
    if (!g_GroupsStale)
        return;
    g_GroupKeys.clear();
    if (!LoadedDictionary(SYSTEMS))
        return;
    const Dictionary& d = g_Dictionaries[SYSTEMS];
    char group[GROUP_SIZE + 1];
    char key[KEY_SIZE + 1];
    Walk(d, SYSTEMS, [&](const char* bytes, std::size_t size) {
        for (std::size_t at = 0; at < size; at += d.recordSize) {
            const auto* record = reinterpret_cast<const unsigned char*>(bytes + at);
            g_GroupKeys[UpperKey(GetText(record, CS_GROUP, GROUP_SIZE, group))].push_back(
                UpperKey(GetText(record, CS_KEY, KEY_SIZE, key)));
        }
    });
    g_GroupsStale = false;
}

void CopyBounded(char* to, int size, const char* from)
{
    if (!to || size <= 0)
        return;
    std::strncpy(to, from, size - 1);
    to[size - 1] = 0;
}

} // namespace

std::recursive_mutex& Lock()
{
    static std::recursive_mutex lock;
    return lock;
}

int Fail(int number, const std::string& message)
{
    t_Error.number = number;
    t_Error.message = message;
    return -1;
}

void ClearError()
{
    t_Error.number = 0;
    t_Error.message.clear();
}

std::string UpperKey(const char* key)
{
    std::string upper = key ? key : "";
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

Dictionary& GetDictionary(Kind kind)
{
    return g_Dictionaries[kind];
}

bool DictionariesOpen()
{
    return g_Open;
}

bool SaveDictionary(Kind kind)
{
    Dictionary& d = g_Dictionaries[kind];
    std::string header(kDictionaryMagic, 8);
    AppendU32(header, DICTIONARY_VERSION);
    AppendU32(header, static_cast<std::uint32_t>(d.recordSize));
    // The file is written from the image and the pending records where they
    // lie, without gathering them first.
    std::vector<iovec> pieces{{header.data(), header.size()}};
    Walk(d, kind, [&](const char* bytes, std::size_t size) {
        pieces.push_back({const_cast<char*>(bytes), size});
    });
    const std::string temporary = d.path + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    bool ok = WriteAll(fd, pieces) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    std::error_code error;
    if (ok)
        std::filesystem::rename(temporary, d.path, error);
    if (!ok || error) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    // The pending changes are merged once they outnumber the image's
    // records: a merge copies the whole image, so it comes once per as many
    // changes as the image holds.
    if (d.pending.size() > d.image.size() / d.recordSize)
        Merge(d, kind);
    // The file now holds what is in memory.
    if (!StampOf(d.path, d.stamp))
        d.stamp = {};
    return true;
}

DeferredSaves::DeferredSaves()
{
    std::lock_guard<std::recursive_mutex> guard(Lock());
    ++g_DeferDepth;
}

DeferredSaves::~DeferredSaves()
{
    Commit();
}

bool DeferredSaves::Commit()
{
    std::lock_guard<std::recursive_mutex> guard(Lock());
    if (m_Done)
        return true;
    m_Done = true;
    if (--g_DeferDepth > 0)
        return true;
    bool ok = true;
    for (int kind = 0; kind < 3; ++kind) {
        if (!g_Unsaved[kind])
            continue;
        g_Unsaved[kind] = false;
        if (SaveDictionary(static_cast<Kind>(kind)))
            continue;
        ok = false;
        // What is not in the file is not kept.
        Dictionary loaded;
        if (LoadDictionary(static_cast<Kind>(kind), g_Dictionaries[kind].path, loaded))
            g_Dictionaries[kind] = std::move(loaded);
        Fail(cs_WRITE_FAIL, "The dictionary " + g_Dictionaries[kind].path + " cannot be written.");
    }
    g_GroupsStale = true;
    DropConversions();
    return ok;
}

double GetDouble(const unsigned char* record, int offset)
{
    double v;
    std::memcpy(&v, record + offset, sizeof v);
    return v;
}

void SetDouble(unsigned char* record, int offset, double value)
{
    std::memcpy(record + offset, &value, sizeof value);
}

int GetShort(const unsigned char* record, int offset)
{
    return static_cast<std::int16_t>(record[offset] | (record[offset + 1] << 8));
}

void SetShort(unsigned char* record, int offset, int value)
{
    record[offset] = static_cast<unsigned char>(value & 0xFF);
    record[offset + 1] = static_cast<unsigned char>((value >> 8) & 0xFF);
}

const char* GetText(const unsigned char* record, int offset, int size, char* buffer)
{
    const char* text = reinterpret_cast<const char*>(record + offset);
    const std::size_t n = strnlen(text, size);
    std::memcpy(buffer, text, n);
    buffer[n] = 0;
    return buffer;
}

void SetText(unsigned char* record, int offset, int size, const char* text)
{
    std::memset(record + offset, 0, size);
    if (text)
        std::memcpy(record + offset, text, std::min<std::size_t>(std::strlen(text), size - 1));
}

} // namespace geoframe

using namespace geoframe;

int CS_altdr(const char* folder)
{
    std::lock_guard<std::recursive_mutex> guard(Lock());
    ClearError();
    std::string base = folder ? folder : "";
    if (!base.empty() && base.back() != '/')
        base += '/';
    // The same folder again, its files unchanged: what is in memory is what
    // a reload would read (a start opens the folder from two places).
    if (OpenFromUnchangedFiles(base)) {
        CS_recvr();
        return 0;
    }
    // The headers are checked now; the records are read when first needed.
    Dictionary loaded[3];
    for (int kind = 0; kind < 3; ++kind)
        if (!OpenDictionary(static_cast<Kind>(kind), base + kFileNames[kind], loaded[kind]))
            return -1;
    for (int kind = 0; kind < 3; ++kind)
        g_Dictionaries[kind] = std::move(loaded[kind]);
    g_Open = true;
    g_GroupsStale = true;
    CS_recvr();
    return 0;
}

cs_Csdef_* CS_csdef(const char* key)
{
    return Copy<cs_Csdef_>(SYSTEMS, key, cs_CS_NOT_FND, "coordinate system");
}

cs_Dtdef_* CS_dtdef(const char* key)
{
    return Copy<cs_Dtdef_>(DATUMS, key, cs_DT_NOT_FND, "datum");
}

cs_Eldef_* CS_eldef(const char* key)
{
    return Copy<cs_Eldef_>(ELLIPSOIDS, key, cs_EL_NOT_FND, "ellipsoid");
}

int CS_csupd(cs_Csdef_* definition, int)
{
    return definition ? Update(SYSTEMS, definition->bytes) : -1;
}

int CS_dtupd(cs_Dtdef_* definition, int)
{
    return definition ? Update(DATUMS, definition->bytes) : -1;
}

int CS_elupd(cs_Eldef_* definition, int)
{
    return definition ? Update(ELLIPSOIDS, definition->bytes) : -1;
}

int CS_csdel(cs_Csdef_* definition)
{
    return definition ? Delete(SYSTEMS, definition->bytes) : -1;
}

int CS_dtdel(cs_Dtdef_* definition)
{
    return definition ? Delete(DATUMS, definition->bytes) : -1;
}

int CS_eldel(cs_Eldef_* definition)
{
    return definition ? Delete(ELLIPSOIDS, definition->bytes) : -1;
}

void CS_free(cs_Csdef_* record) { delete record; }
void CS_free(cs_Dtdef_* record) { delete record; }
void CS_free(cs_Eldef_* record) { delete record; }
void CS_free(cs_Csprm_* record) { delete record; }
void CS_free(cs_Csprmcache_* node) { delete node; }

int CS_nampp(char* key)
{
    if (!key)
        return -1;
    // Trim blanks in place; a name is 1 to 23 printable characters without
    // blanks inside, quotes or separators.
    std::string text = key;
    const auto first = text.find_first_not_of(' ');
    const auto last = text.find_last_not_of(' ');
    text = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
    if (text.empty() || text.size() > 23)
        return Fail(cs_BAD_NAME, "A key name has 1 to 23 characters.");
    for (unsigned char c : text)
        if (c < 0x21 || c >= 0x7F || c == '"' || c == '\\' || c == '/')
            return Fail(cs_BAD_NAME, "The key name \"" + text + "\" holds a character that is not allowed.");
    std::strcpy(key, text.c_str());
    return 0;
}

int CS_csGrpEnum(int index, char* name, int nameSize, char* description, int descriptionSize)
{
    if (index < 0)
        return -1;
    if (index >= kGroupCount)
        return 0;
    CopyBounded(name, nameSize, kGroups[index].name);
    CopyBounded(description, descriptionSize, kGroups[index].description);
    return 1;
}

int CS_csEnumByGroup(int index, const char* group, cs_Csgrplst_* entry)
{
    std::lock_guard<std::recursive_mutex> guard(Lock());
    if (!g_Open || !entry || index < 0)
        return -1;
    RebuildGroups();
    auto it = g_GroupKeys.find(UpperKey(group));
    if (it == g_GroupKeys.end() || index >= static_cast<int>(it->second.size()))
        return 0;
    const auto* r = reinterpret_cast<const unsigned char*>(FindLoaded(SYSTEMS, it->second[index]));
    if (!r)
        return 0;
    GetText(r, CS_KEY, sizeof entry->key_nm - 1, entry->key_nm);
    GetText(r, CS_DESCRIPTION, sizeof entry->descr - 1, entry->descr);
    GetText(r, CS_DATUM_KEY, sizeof entry->ref_to - 1, entry->ref_to);
    GetText(r, CS_UNIT, sizeof entry->unit - 1, entry->unit);
    return 1;
}

namespace {

// The checks of CS_cschk: each code names one problem of a system record.
struct CheckText {
    int code;
    const char* text;
};
const CheckText kCheckTexts[] = {
    {203, "The origin latitude lies outside -90 to 90 degrees."},
    {205, "The origin longitude lies outside -180 to 180 degrees."},
    {213, "The standard parallels must lie between the poles and must not be opposite."},
    {227, "The scale reduction must be greater than 0 and at most 2."},
    {235, "The key name of the system is not valid."},
    {236, "The datum of the system is not in the dictionary."},
    {237, "The ellipsoid of the system is not in the dictionary."},
    {238, "The unit of the system must be metres or degrees."},
    {246, "The UTM zone must be 1 to 60."},
    {247, "The UTM hemisphere must be north or south."},
    {250, "The projection of the system is not known."},
};

} // namespace

int CS_cschk(const cs_Csdef_* definition, int flags, int* codes, int size)
{
    if (!definition)
        return 0;
    std::vector<int> found;
    const unsigned char* r = definition->bytes;
    char text[KEY_SIZE + 1];
    std::strcpy(text, GetText(r, CS_KEY, KEY_SIZE, text));
    if (CS_nampp(text) != 0)
        found.push_back(235);
    // Flag 4: the system is checked before its datum and ellipsoid are
    // stored, so their references are not looked up.
    std::lock_guard<std::recursive_mutex> guard(Lock());
    if (g_Open && !(flags & 4)) {
        if (!Find(DATUMS, GetText(r, CS_DATUM_KEY, KEY_SIZE, text)))
            found.push_back(236);
        else if (!Find(ELLIPSOIDS, GetText(r, CS_ELLIPSOID_KEY, KEY_SIZE, text)))
            found.push_back(237);
    }
    const int code = ProjectionCode(GetText(r, CS_PROJECTION_KEY, KEY_SIZE, text));
    const bool utm = UpperKey(text) == "UTM";
    if (code < 0)
        found.push_back(250);
    const double scale = GetDouble(r, CS_SCALE_REDUCTION);
    if (code != 1 && !utm && !(scale > 0.0 && scale <= 2.0))
        found.push_back(227);
    if (utm) {
        const double zone = GetDouble(r, CS_PARAMETER1);
        if (!(zone >= 1.0 && zone <= 60.0) || zone != std::floor(zone))
            found.push_back(246);
        const double hemisphere = GetDouble(r, CS_PARAMETER1 + 8);
        if (hemisphere != 1.0 && hemisphere != -1.0)
            found.push_back(247);
    } else if (code != 1) {
        const double lon0 = code == 3 || code == 1285 ? GetDouble(r, CS_PARAMETER1) : GetDouble(r, CS_ORIGIN_LONGITUDE);
        if (!(lon0 >= -180.0 && lon0 <= 180.0))
            found.push_back(205);
        const double lat0 = code == 1285 ? GetDouble(r, CS_PARAMETER1 + 8) : GetDouble(r, CS_ORIGIN_LATITUDE);
        if (!(lat0 >= -90.0 && lat0 <= 90.0))
            found.push_back(203);
    }
    if (code == 37) {
        const double a = GetDouble(r, CS_PARAMETER1), b = GetDouble(r, CS_PARAMETER1 + 8);
        if (!(std::abs(a) < 90.0 && std::abs(b) < 90.0) || a == -b)
            found.push_back(213);
    }
    std::string unit = UpperKey(GetText(r, CS_UNIT, UNIT_SIZE, text));
    if (unit != "METER" && unit != "DEGREE")
        found.push_back(238);
    int n = 0;
    for (int c : found)
        if (codes && n < size)
            codes[n++] = c;
    return n;
}

void CS_errmsg(char* buffer, int size)
{
    CopyBounded(buffer, size, t_Error.message.c_str());
}

int CS_errnum()
{
    return t_Error.number;
}

void CS_erpt(int code)
{
    t_Error.number = code;
    t_Error.message = "Definition check " + std::to_string(code) + " failed.";
    for (const CheckText& t : kCheckTexts)
        if (t.code == code)
            t_Error.message = t.text;
}
