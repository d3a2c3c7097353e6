// State shared by the parts of geoframe: the lock, the per-thread error and
// the dictionaries in memory.
#pragma once

#include "GeoFrame.h"

#include <map>
#include <mutex>
#include <string>
#include <unordered_map>

namespace geoframe {

// One lock over the dictionaries, the caches and the PROJ context.
std::recursive_mutex& Lock();

// Sets the calling thread's error (number and message); returns -1.
int Fail(int number, const std::string& message);
void ClearError();

// Upper-case copy of a key (keys compare without regard to case).
std::string UpperKey(const char* key);

// The three dictionaries, by upper-case key. Loaded by CS_altdr.
enum Kind { SYSTEMS = 0, DATUMS = 1, ELLIPSOIDS = 2 };
struct Dictionary {
    std::string path;
    std::size_t recordSize = 0;
    // The records back to back in strictly rising key order, as the file
    // holds them after its header: a save writes them with one call, and a
    // look-up is a binary search.
    std::string image;
    // Changes kept beside the image, by key: the new record, or an empty
    // string for a removed one. A save writes them in their places between
    // the image's records, and merges them into the image once they
    // outnumber its records.
    std::map<std::string, std::string> pending;
    // The pending change stored last while saves are deferred, found
    // without a search (an import stores a system after the datum and
    // ellipsoid it looks up): its key and record. Cleared by every other
    // change of the pending changes.
    std::string lastKey;
    const std::string* lastRecord = nullptr;
    // False while only the file's header has been checked: records are
    // then read from the file one look-up at a time (LoadedDictionary reads
    // them all).
    bool loaded = false;
    // The file as opened, kept open while only its header is read: each
    // look-up reads its records with pread instead of opening it again.
    // Closed when the dictionary is read whole or replaced.
    struct KeptFile {
        int fd = -1;
        KeptFile() = default;
        explicit KeptFile(int f) : fd(f) {}
        KeptFile(KeptFile&& other) noexcept : fd(other.fd) { other.fd = -1; }
        KeptFile& operator=(KeptFile&& other) noexcept;
        KeptFile(const KeptFile&) = delete;
        KeptFile& operator=(const KeptFile&) = delete;
        ~KeptFile();
    } file;
    // What look-ups of the unread file found, by upper-case key: the record,
    // or an empty string for a key the file (in key order) does not hold.
    // The same key looked up again (every conversion locates its systems)
    // reads nothing, and keeps its record until the dictionaries are opened
    // again or changed through this library; past a few dozen keys the file
    // is read whole instead.
    std::unordered_map<std::string, std::string> fileHits;
    std::size_t count = 0;   // records in the file as opened
    int inKeyOrder = -1;     // the file's records in key order: 1 yes, 0 no, -1 not yet known
    // The file as it was when read or last written (device, inode, size,
    // modification and change times): opening the same folder again
    // rereads only a file that changed since.
    struct Stamp {
        unsigned long long device = 0, inode = 0, size = 0;
        long long modified = 0, modifiedNs = 0, changed = 0, changedNs = 0;
        bool operator==(const Stamp&) const = default;
    } stamp;
};
Dictionary& GetDictionary(Kind kind);
bool DictionariesOpen();
// Rewrites a dictionary file (temporary file, synced, then renamed over it)
// with the pending changes merged into the image; false on failure, the
// image and the pending changes left as they were.
bool SaveDictionary(Kind kind);
// Drops the conversion objects made from the definitions (after a change).
void DropConversions();

// A group: name and description, in the order CS_csGrpEnum gives them.
struct Group {
    const char* name;
    const char* description;
};
extern const Group kGroups[];
extern const int kGroupCount;

// PROJ definition of a system record: its reference ("EPSG:26911") or, for a
// user-defined system, a definition built from the projection and datum
// tables. Empty with an error set when the record cannot be expressed.
std::string ProjDefinition(const cs_Csprm_& system);
// Projection code of a projection key name (-1 when unknown).
int ProjectionCode(const char* keyName);

} // namespace geoframe
