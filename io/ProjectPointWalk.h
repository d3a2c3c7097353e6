// The walk the file exports share: the records of the project's point
// database in record order, each record's point as the point store holds it
// (records whose point the store does not hold are passed over).
#pragma once

#include "CgPoint.h"
#include "CgPointDB.h"
#include "CgPointsVL.h"
#include "SvPnts.h"
#include "WinFile.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

// The point database behind the store; null without a store, a collection or
// an open database.
inline CCgPointDB* ProjectPointDatabase(CSvPnts* points)
{
    CgPointsVL* collection = points ? points->GetCollection() : nullptr;
    CCgPointDB* db = collection ? collection->GetDatabase() : nullptr;
    return db && db->IsOpen() ? db : nullptr;
}

// visit(CgPoint&) for every record's point, or visit(CgPoint&, name) with
// the record's name (valid during the call); visit returns false to stop.
// The names are read from the database's memory and looked up in place, so
// a walk over a million records allocates nothing per record. The store
// keeps its points in the order they were loaded, which is mostly the
// record order: the walk first tries the store's next point, whose name is
// then the record's (names are unique, so it is the point a look-up finds),
// and looks the name up only when it is not; the store is then read in
// order instead of at random.
template <class Visit>
void ForEachProjectPoint(CSvPnts* points, Visit visit)
{
    CCgPointDB* db = ProjectPointDatabase(points);
    if (!db)
        return;
    CgPointsVL* collection = points->GetCollection();
    CgPointCollectionVL& map = collection->GetMap();
    auto next = map.begin();
    // A few points ahead of the next one, their names and points asked for
    // early, so that the reads from main memory overlap.
    constexpr int kAhead = 8;
    auto ahead = map.begin();
    for (int i = 0; i < kAhead && ahead != map.end(); ++i)
        ++ahead;
    std::wstring room;
    const long count = db->RecCount();
    for (long r = 1; r <= count; ++r) {
        const std::wstring_view name = db->RecName(r, room);
        if (name.empty())
            continue;
        CgPoint* point = nullptr;
        if (next != map.end() && std::wstring_view(next->first.GetString(),
                                                   static_cast<std::size_t>(next->first.GetLength())) == name) {
            point = next->second;
            ++next;
            if (ahead != map.end()) {
                __builtin_prefetch(ahead->first.GetString());
                __builtin_prefetch(ahead->second);
                ++ahead;
            }
        } else {
            point = collection->FindByNameView(name);
        }
        if (!point)
            continue;
        bool more = true;
        if constexpr (std::is_invocable_v<Visit&, CgPoint&, std::wstring_view>)
            more = visit(*point, name);
        else
            more = visit(*point);
        if (!more)
            return;
    }
}

// The one-button prompt of the files of points (OK with okButton, else the
// stock button).
void TellAboutPointFile(const CString& title, const CString& message, bool okButton);
// Tells that the file names its points by running numbers: format is the
// file's kind ("KML", "SIMA").
void TellIdsRenumbered(LPCTSTR title, LPCTSTR format);

// The bytes of a file of points gathered in memory and written in large
// pieces; a failed write is remembered.
class PointFileBuffer {
public:
    static constexpr std::size_t kChunk = 1 << 20;
    explicit PointFileBuffer(FILE* file, std::string start = std::string()) : m_file(file), m_out(std::move(start))
    {
        m_out.reserve(kChunk + 4096);
    }
    std::string& Out() { return m_out; }
    // Writes what is gathered; false once a write failed.
    bool Flush()
    {
        if (!m_out.empty() && std::fwrite(m_out.data(), 1, m_out.size(), m_file) != m_out.size())
            m_ok = false;
        m_out.clear();
        return m_ok;
    }
    // The same once a piece is gathered; true until a write failed.
    bool FlushWhenFull() { return m_out.size() < kChunk || Flush(); }
    bool Ok() const { return m_ok; }

private:
    FILE* m_file;
    std::string m_out;
    bool m_ok = true;
};

// The start of the KML and SIMA exports: *numericIds tells whether the ids
// name the points (a notice with the file's title when they cannot), then
// the file's temporary is opened in output for binary writing (the export
// commits it to replace the file whole); null, with the reason in *error
// (when given), when it cannot be.
FILE* OpenPointFile(CSvPnts* points, LPCTSTR path, LPCTSTR title, LPCTSTR format, int* numericIds, CString* error,
                    vl::file::AtomicFile& output);

// 1 when every point's id holds only the digits 0 to 9 (an empty id and an
// empty project count as numeric), else 0. The KML and SIMA files then name
// their points by running numbers.
int AllPointIdsNumeric(CSvPnts* points);
