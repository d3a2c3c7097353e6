// The point set and its point database.
#include "CgPointsVL.h"

#include "AutomapCollectionVL.h"
#include "AutomapFile.h"
#include "FeatureAttributes.h"

#include "CgPointDB.h"
#include "DoublePrecisionStore.h"
#include "Encoding.h"
#include "FStream.h"
#include "LXDocVL.h"
#include "LoadStr.h"
#include "NDCModel.h"
#include "PointLabels.h"
#include "ProgressWnd.h"
#include "Prompt.h"
#include "RenderHull.h"
#include "VLBaseApp.h"
#include "WinSystem.h"
#include "WinTime.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <unordered_map>
#include <vector>

// The set's points by square cells of the plan: a look-up within a small
// tolerance reads the few cells around the position instead of every
// point. Each point is kept under the cell of the position it had when it
// was last drawn; positions far outside any survey (or not finite) are kept
// in a list that every look-up reads.
struct CgPointsVL::PointGrid {
    // Along with the tolerance, the cell size decides how many cells FindPointAt reads. With 1.0,
    // a tolerance of 0.05 touches at most two cells along each axis.
    static constexpr double kCell = 1.0;           // project length units
    // Both cell numbers are packed as 32-bit halves in Key. 1.0e9 is below 2^31 (about 2.147e9),
    // so no cell number is cut off by the casts there.
    static constexpr double kLimit = 1.0e9;        // cell numbers stay in 32 bits
    static constexpr std::uint64_t kFar = ~std::uint64_t(0);
    // A look-up that would read more cells than this reads every point.
    static constexpr double kMaxCells = 4096.0;

    // The grid holds plain pointers and owns nothing. A point has to leave the grid before it is
    // destroyed, which is why RemoveMarker runs ahead of each single delete.
    std::unordered_map<std::uint64_t, std::vector<CgPoint*>> cells;
    // Remembers the key each point was filed under. By the time a moved point is placed again its
    // coordinates have already changed, so the old cell can no longer be worked out from the point
    // itself.
    std::unordered_map<const CgPoint*, std::uint64_t> where;
    std::vector<CgPoint*> far;

    // Gives the cell numbers of a position, or false when they are not finite or lie beyond
    // kLimit; the outputs are then left untouched. floor rather than a plain cast keeps cells
    // equally wide across zero: -0.3 goes to cell -1 and 0.3 to cell 0, where truncation would put
    // both in cell 0.
    static bool CellOf(double easting, double northing, std::int64_t* ix, std::int64_t* iy)
    {
        const double x = easting / kCell, y = northing / kCell;
        if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > kLimit || std::fabs(y) > kLimit)
            return false;
        *ix = static_cast<std::int64_t>(std::floor(x));
        *iy = static_cast<std::int64_t>(std::floor(y));
        return true;
    }
    // Puts ix in the high half and iy in the low half. The step through uint32_t stops a negative
    // iy from being sign-extended over ix: ix = 2, iy = -1 gives 0x00000002FFFFFFFF.
    static std::uint64_t Key(std::int64_t ix, std::int64_t iy)
    {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(ix)) << 32) |
               static_cast<std::uint32_t>(iy);
    }
    // Does nothing for a point the grid does not know, so callers need not check first.
    void Remove(const CgPoint* point)
    {
        const auto at = where.find(point);
        if (at == where.end())
            return;
        std::vector<CgPoint*>& list = at->second == kFar ? far : cells[at->second];
        const auto it = std::find(list.begin(), list.end(), point);
        // The last entry is moved into the gap instead of shifting the rest; the order of points
        // within a cell therefore means nothing.
        if (it != list.end()) {
            *it = list.back();
            list.pop_back();
        }
        // Emptied cells are dropped so that points moving about do not leave a trail of empty
        // vectors. The reference list is dead after the erase and must not be used below it.
        if (at->second != kFar && list.empty())
            cells.erase(at->second);
        where.erase(at);
    }
    void Place(CgPoint* point)
    {
        // Has to come before the new entry is written: the assignments to where below overwrite
        // the only record of the old cell.
        Remove(point);
        const double e = point->getEasting(), n = point->getNorthing();
        if (e == CgPoint::kUnset || n == CgPoint::kUnset)
            return;   // no plan position: never found
        std::int64_t ix = 0, iy = 0;
        if (!CellOf(e, n, &ix, &iy)) {
            far.push_back(point);
            where[point] = kFar;
            return;
        }
        const std::uint64_t key = Key(ix, iy);
        cells[key].push_back(point);
        where[point] = key;
    }
};

CgPointsVL::CgPointsVL(Object* parent, Code4* codebase)
    : CgPoints(parent), m_pDB(std::make_unique<CCgPointDB>(codebase))
{
}

CgPointsVL::~CgPointsVL()
{
    // The points' markers go with the set's segment (when it still exists),
    // so that no pick can reach a destroyed point.
    if (GetSegmentKey() != 0)
        DeleteSegmentByKey(GetSegmentKey());
    m_Map.DeleteAll();
    m_pDB.reset();
}

// The name may be null, which finds nothing. The pointer returned stays the set's property and is
// valid until the point is deleted, replaced or unloaded.
CgPoint* CgPointsVL::FindByName(LPCTSTR name) const
{
    return name ? m_Map.FindView(name) : nullptr;
}

CgPoint* CgPointsVL::FindPoint(const Pnt& pnt) const
{
    CgPoint* found = nullptr;
    return LookupPointByName(m_Map, pnt.GetIdTxt(), &found, 0) ? found : nullptr;
}

// Once OpenDatabase has been called the map is counted, even if the open failed; before that the
// base class gives the count.
int CgPointsVL::GetPointCount() const
{
    return m_bDatabaseBacked ? m_Map.GetCount() : getCount();
}

// Takes ownership of the point and returns a plain pointer for further use; the set destroys the
// object later. A null argument gives null and changes nothing. Only memory and drawing are
// affected here: no database record is written, which is SavePoint's work.
CgPoint* CgPointsVL::AddPoint(std::unique_ptr<CgPoint> point)
{
    if (!point)
        return nullptr;
    CgPoint* p = point.release();
    // The owner is set before the point is drawn and before the map can hand it out, since
    // FindPointBySegment accepts only points whose owner is this set.
    p->SetOwner(this);
    // A point of the same name is replaced in its place, then destroyed
    // (the map reads it while replacing it).
    if (CgPoint* old = m_Map.Put(p)) {
        RemoveMarker(old);
        delete old;
    }
    p->DrawCoord();
    return p;
}

// ---- The point database ---------------------------------------------------------

int CgPointsVL::CheckDatabase() const
{
    // Loading, saving, updating, renaming and deleting records all start with this test, so a set
    // without an open database refuses them instead of reaching m_pDB.
    return m_bDatabaseBacked && m_nOpen && m_pDB->IsOpen() ? 1 : 0;
}

// Opens the database at path, upgrading an old one or creating a missing one on the way, and
// returns 1 or 0. A failure is shown to the user here, so callers only need the result. The set
// counts as database backed from here on even when the open fails.
int CgPointsVL::OpenDatabase(LPCTSTR path)
{
    m_strDBPath = path ? path : _T("");
    m_bDatabaseBacked = 1;
    setCache();

    m_pDB->DBClose();
    int kind = -1;
    CString message;
    int open = m_pDB->DBOpen(m_strDBPath, &kind, &message);
    if (!open) {
        // An old version or layout is upgraded with the database closed on both sides of the step,
        // then opened afresh. Only a return of exactly 1 counts as upgraded; otherwise the
        // upgrade's own error text replaces the message from the first open.
        if (kind == CCgPointDB::DB_OLD_VERSION || kind == CCgPointDB::DB_OLD_LAYOUT) {
            m_pDB->DBClose();
            const int upgraded = m_pDB->DBUpgrade(m_strDBPath);
            m_pDB->DBClose();
            if (upgraded == 1)
                open = m_pDB->DBOpen(m_strDBPath, &kind, &message);
            else
                message = m_pDB->GetErrorText();
        } else if (m_pDB->DBCreate(m_strDBPath) == 1) {
            // DBCreate never replaces an existing file: a damaged database
            // is reported, never overwritten by an empty one.
            m_pDB->DBClose();
            open = m_pDB->DBOpen(m_strDBPath, &kind, &message);
        } else if (message.IsEmpty()) {
            message = m_pDB->GetErrorText();
        }
    }

    if (open) {
        MEMORYSTATUS status;
        GlobalMemoryStatus(&status);
        // The record count is widened before the multiplication, so that the product is formed in
        // 64 bits and a large database cannot wrap round to a small need.
        const unsigned long long needed = static_cast<unsigned long long>(m_pDB->RecCountStored()) * kBytesPerPoint;
        if (static_cast<unsigned long long>(status.dwAvailPhys) < needed) {
            m_pDB->DBClose();
            open = 0;
            message = CLoadStr(IDS_DB_LOW_MEMORY);
        }
    }

    m_nOpen = open ? 1 : 0;
    if (!m_nOpen) {
        if (message.IsEmpty())
            message = CLoadStr(IDS_DB_OPEN_FAILED);
        CPrompt prompt(IDS_DB_TITLE, nullptr, 4, 0);
        prompt.ShowSingleButton(message, CString(), _T(""), IDI_BUTTON, IDI_BUTTON_DISABLED);
    }
    return m_nOpen;
}

void CgPointsVL::CloseDatabase()
{
    m_pDB->DBClose();
    m_nOpen = 0;
}

// Setting 1 flushes at once, which writes out what was saved while flushing was off. Code that
// turns it off for a batch therefore ends the batch with SetFlush(1).
void CgPointsVL::SetFlush(int flush)
{
    m_Flush = flush;
    if (flush == 1)
        m_pDB->DBFlush();
}

// With m_Flush at 1 each successful SavePoint has already flushed, so there is nothing to start.
void CgPointsVL::StartSync()
{
    if (m_Flush != 1)
        m_pDB->DBSyncLater();
}

// Completes a point read from a record. The code must be settled first because the feature control
// is looked up by it: a record with an empty code and the description "TREE" gets the code "TREE"
// and then that code's feature. Drawing comes last, since the feature decides the style.
void CgPointsVL::AfterLoad(CgPoint* point)
{
    if (point->getCodeRef().IsEmpty() && !point->getDescRef().IsEmpty())
        point->setCode(point->getDescRef());
    point->setFeatureControl(AutomapCollectionVL::FeatureForCode(point->getCodeRef()));
    point->DrawCoord();
}

// Reads all records into the map, drawing each point as it joins. Returns 1 for success, including
// an empty database, and 0 when the database is not open or reading stops early. Points read
// before a failure stay in the set.
int CgPointsVL::LoadFromDatabase()
{
    if (!CheckDatabase())
        return 0;
    const long count = m_pDB->RecCount();
    // Besides sparing the progress window, this return keeps count from being zero in the
    // percentage division below.
    if (count == 0)
        return 1;

    CProgressWnd progress(nullptr, CLoadStr(IDS_LOAD_TITLE), FALSE, FALSE);
    progress.SetRange(0, 100, 5);
    progress.SetText(static_cast<LPCTSTR>(CLoadStr(IDS_LOAD_TEXT)), static_cast<int>(count));
    progress.PeekAndPump();

    CVLBaseApp* app = GetVLBaseApp();
    // Room for the points and a quarter more, so that the points stored
    // after loading do not make the tables grow (each growth rehashes all).
    const std::size_t room = static_cast<std::size_t>(count) + static_cast<std::size_t>(count) / 4 + 1024;
    m_Map.Reserve(room + static_cast<std::size_t>(m_Map.GetCount()));
    HItemTable().reserve(HItemTable().size() + room);
    long loaded = 0;
    long lastStep = 0;
    int result = 1;
    // Puts one point into the map and finishes it. The map entry has to exist before AfterLoad
    // draws the point, because GridPlace keeps only points that the map gives back under their
    // name.
    auto take = [&](CgPoint* point) {
        if (CgPoint* old = m_Map.Put(point)) {
            // A second record of a name: the later one is the set's point.
            RemoveMarker(old);
            delete old;
        }
        AfterLoad(point);
        ++loaded;
        // Steps the bar at most once per record and only after at least 5 percent more: with 200
        // records, at records 10, 20, 30 and so on.
        const long percent = loaded * 100 / count;
        if (percent - lastStep >= 5) {
            lastStep = percent;
            if (app)
                app->CheckMemory(1024, 1);   // its answer does not stop the load
            progress.StepIt();
            progress.PeekAndPump();
        }
    };
    // Points join the map a few records after they are read, in the order
    // read: the map's places for the names read meanwhile are fetched from
    // memory together instead of one after the other.
    constexpr std::size_t kAhead = 8;
    // A ring of points read but not yet in the map. The first eight fill slots 0 to 7; the ninth
    // sends slot 0 to take, goes into slot 0 itself and moves first to 1. The oldest point is thus
    // always next, which matters because the later of two records with one name must win.
    CgPoint* ahead[kAhead] = {};
    std::size_t first = 0, held = 0;
    const int read = m_pDB->RecReadAll([&](CgPoint* point) {
        // A null point marks a record that could not be delivered: returning false ends the
        // reading and the load reports 0.
        if (!point) {
            result = 0;
            return false;
        }
        point->SetOwner(this);
        const CString& name = point->getNameRef();
        m_Map.Prefetch(std::wstring_view(name.GetString(), static_cast<std::size_t>(name.GetLength())), 0);
        if (held == kAhead) {
            take(ahead[first]);
            ahead[first] = point;
            first = (first + 1) % kAhead;
        } else {
            ahead[(first + held++) % kAhead] = point;
        }
        return true;
    });
    // Empties the ring, oldest first. This also runs after a broken-off read; without it up to
    // eight points would be neither in the map nor destroyed.
    for (; held > 0; --held, first = (first + 1) % kAhead)
        take(ahead[first]);
    if (!read)
        result = 0;
    progress.Hide();
    progress.DestroyWindow();
    return result;
}

// Writes a point to its record, or adds record and map entry if the name is new. When adding, the
// set keeps the very object passed in, so the caller must not destroy it; when updating, a
// separate object is only copied from and stays with the caller. updateOnly refuses unknown names
// with 0. Passing mapPoint skips the search by name.
int CgPointsVL::SavePoint(CgPoint* point, int updateOnly, int lookupMode, CgPoint* mapPoint)
{
    if (!CheckDatabase() || !point)
        return 0;
    CgPoint* found = mapPoint;
    const int known = mapPoint ? 1 : LookupPointByName(m_Map, point->getName(), &found, lookupMode);
    int result = 0;
    CgPoint* drawn = point;
    // A name in the map without a record leaves result at 0: nothing is copied and nothing is
    // redrawn.
    if (known) {
        if (m_pDB->RecFind(point->getName()))
            result = m_pDB->RecUpdate(*point, m_Flush);
        // A value saved for a stored point reaches the map's point too, so
        // that the map and the database never differ.
        if (result == 1 && found && found != point) {
            found->setDesc(point->getDesc());
            found->setCode(point->getCode());
            found->setNote(point->getNote());
            found->setEasting(point->getEasting());
            found->setNorthing(point->getNorthing());
            found->setElevation(point->getElevation());
            found->setRole(point->getRole());
            found->setPntSurv(point->getPntSurv());
            found->setDTMAttribute(point->getDTMAttribute());
            found->setPointGeometry(point->getPointGeometry());
            found->setZoneNumber(point->getZoneNumber());
            drawn = found;
        }
    } else if (updateOnly) {
        return 0;
    } else {
        // Only new points are stamped; an update leaves the time stamp alone. The stamp is set
        // before RecAdd so that it goes into the record.
        point->setTimeStamp(MakeTimeStamp());
        // Unsynced while flushing is off, like an update: the run that
        // turned it off syncs once at its end.
        result = m_pDB->RecAdd(*point, m_Flush);
        // The map is touched only after the record exists. On a failed add the point has not
        // joined the set and still belongs to the caller.
        if (result != 1)
            return result;
        point->SetOwner(this);
        MapSetPoint(m_Map, point->getName(), point);
    }
    if (result == 1) {
        if (m_Flush == 1)
            m_pDB->DBFlush();
        // Redraws the object the map holds, which is not the one passed in when a separate copy
        // was saved.
        drawn->DrawCoord();
    }
    return result;
}

// Writes the changed values of a point to its existing record; a name without a record gives 0
// silently, a failed write gives 0 after a message. Unlike SavePoint it neither adds records nor
// copies values to another object.
int CgPointsVL::UpdateRecord(CgPoint* point)
{
    if (!CheckDatabase() || !point)
        return 0;
    if (!m_pDB->RecFind(point->getName()))
        return 0;
    // Files the point under its current position before the write, so look-ups by position follow
    // the values in memory even if the record cannot be written.
    GridPlace(point);
    if (m_pDB->RecUpdate(*point, m_Flush) == 1)
        return 1;
    CString message = L"\"";
    message += GetName();
    message += CString(CLoadStr(IDS_WRITE_FAILED));
    CPrompt prompt(IDS_WRITE_TITLE, nullptr, 4, 0);
    prompt.ShowSingleButton(message, CString(), _T(""), IDI_BUTTON, IDI_BUTTON_DISABLED);
    m_pDB->RecFirst();
    return 0;
}

int CgPointsVL::RenameRecord(CgPoint* point, LPCTSTR newName)
{
    if (!CheckDatabase() || !point || !newName)
        return 0;
    // The record is searched while the point still has its old name; after setName the search
    // would be for the new one.
    if (!m_pDB->RecFind(point->getName()))
        return 0;
    // A record that cannot be written leaves the point as it was.
    const CString oldName = point->getName();
    point->setName(newName);
    const int result = m_pDB->RecUpdate(*point, m_Flush);
    if (result != 1)
        point->setName(oldName);
    return result;
}

// Deletes the point everywhere: attributes, record, map entry, marker and the object itself. The
// pointer is dead afterwards. Without an open database or a matching record, number 0 is passed on
// and DeleteRecord skips it.
void CgPointsVL::DeletePoint(CgPoint* point)
{
    if (!point)
        return;
    // The point's feature attribute record goes with it.
    if (CFeatureAttributes* attributes = FeatureAttributeServices::Get().GetFeatureAttributes())
        attributes->DeleteAttributes(point->getName());
    if (CheckDatabase() && m_pDB->RecFind(point->getName()))
        DeletePoint(point, m_pDB->RecNo());
    else
        DeletePoint(point, 0);
}

void CgPointsVL::DeletePoint(CgPoint* point, long recNo)
{
    if (!point)
        return;
    DeleteRecord(recNo);
    // The name the map holds it under (its name unless renamed in place).
    const CString& name = point->GetKeyName();
    // The entry goes only if it holds this same object, so another point now filed under that name
    // survives. name refers to the point's own string, so this must come before the delete.
    m_Map.RemoveIfSame(std::wstring_view(name.GetString(), static_cast<std::size_t>(name.GetLength())), point);
    RemoveMarker(point);
    delete point;
}

void CgPointsVL::DeleteRecord(long recNo)
{
    // Record numbers start at 1 here; 0 stands for no record.
    if (recNo >= 1 && CheckDatabase() && m_pDB->RecDel(recNo)) {
        // A deletion batch syncs once at its end.
        if (!m_pDB->InDeleteBatch())
            m_pDB->DBFlush();
    }
}

// Takes the point out of the map by name and destroys it, with the record number supplied by the
// caller. When the map has no such name it returns 0 and leaves the record alone.
int CgPointsVL::DeleteNamedPoint(std::wstring_view name, long recNo)
{
    CgPoint* point = m_Map.Take(name);
    if (!point)
        return 0;
    DeleteRecord(recNo);
    RemoveMarker(point);
    delete point;
    return 1;
}

// ---- Finding ----------------------------------------------------------------

int CgPointsVL::FindPointAtCoords(double easting, double northing, double elevation, Pnt& found) const
{
    for (const auto& entry : m_Map) {
        const CgPoint* p = entry.second;
        if (!p)
            continue;
        if (std::fabs(p->getNorthing() - northing) > m_Tolerance || std::fabs(p->getEasting() - easting) > m_Tolerance ||
            std::fabs(p->getElevation() - elevation) > m_Tolerance)
            continue;
        found.SetIdTxt(p->getName());
        return 1;
    }
    return 0;
}

// Reads every point and keeps the nearest; on a tie the first one met stays. Points are excluded
// by name rather than by address, so a copy of a stored point does not find its own original.
// maxDistance is applied to the winner at the end and is inclusive.
CgPoint* CgPointsVL::FindNearestOtherPoint(double maxDistance, const CgPoint* point, int distanceMode) const
{
    if (!point)
        return nullptr;
    const CString name = point->getName();
    CgPoint* best = nullptr;
    double bestDistance = 0.0;
    for (const auto& entry : m_Map) {
        CgPoint* p = entry.second;
        if (!p || p->getName() == name)
            continue;
        const double d = point->Distance(*p, distanceMode);
        if (d == CgPoint::kUnset)
            continue;
        if (!best || d < bestDistance) {
            best = p;
            bestDistance = d;
        }
    }
    return best && bestDistance <= maxDistance ? best : nullptr;
}

CgPoint* CgPointsVL::FindNearestPoint(double maxDistance, double northing, double easting, double elevation,
                                      int distanceMode) const
{
    // The probe takes easting before northing, the reverse of this method's own parameters.
    CgPoint probe(_T(""), easting, northing, elevation);
    return FindNearestOtherPoint(maxDistance, &probe, distanceMode);
}

// Nearest point within tolerance, read through the grid. The first call builds the grid from the
// map; from then on drawing, updating and removing points keep it current. CacheUnload drops it
// and the next call builds it again.
CgPoint* CgPointsVL::FindPointAt(double tolerance, double northing, double easting, double elevation,
                                 int distanceMode)
{
    // Written as a negated comparison so that a tolerance that is not a number is refused along
    // with negative ones.
    if (!(tolerance >= 0.0) || easting == CgPoint::kUnset || northing == CgPoint::kUnset)
        return nullptr;
    if (!m_pGrid) {
        m_pGrid = std::make_unique<PointGrid>();
        m_pGrid->where.reserve(m_Map.GetCount() + m_Map.GetCount() / 4 + 64);
        for (const auto& entry : m_Map)
            if (entry.second)
                m_pGrid->Place(entry.second);
    }
    const CgPoint probe(_T(""), easting, northing, elevation);
    CgPoint* best = nullptr;
    double bestDistance = 0.0;
    // Cells only narrow the choice, so each candidate is still measured. A point exactly at the
    // tolerance counts.
    auto consider = [&](CgPoint* p) {
        const double d = probe.Distance(*p, distanceMode);
        if (d == CgPoint::kUnset || d > tolerance)
            return;
        if (!best || d < bestDistance) {
            best = p;
            bestDistance = d;
        }
    };
    std::int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Covers the square around the position. At easting 100.02, northing 200.5 and tolerance 0.05
    // it spans cells 99 to 100 by 200 to 200, two cells. At 100.5, 200.5 and tolerance 40 it spans
    // 81 by 81, or 6561 cells, which is over kMaxCells, so the whole map is read instead.
    const bool near = PointGrid::CellOf(easting - tolerance, northing - tolerance, &x0, &y0) &&
                      PointGrid::CellOf(easting + tolerance, northing + tolerance, &x1, &y1) &&
                      static_cast<double>(x1 - x0 + 1) * static_cast<double>(y1 - y0 + 1) <= PointGrid::kMaxCells;
    if (!near) {
        for (const auto& entry : m_Map)
            if (entry.second)
                consider(entry.second);
        return best;
    }
    for (std::int64_t ix = x0; ix <= x1; ++ix)
        for (std::int64_t iy = y0; iy <= y1; ++iy) {
            const auto cell = m_pGrid->cells.find(PointGrid::Key(ix, iy));
            if (cell != m_pGrid->cells.end())
                for (CgPoint* p : cell->second)
                    consider(p);
        }
    for (CgPoint* p : m_pGrid->far)
        consider(p);
    return best;
}

// Nothing to do before the grid exists, since FindPointAt builds it from the map's points as they
// then are.
void CgPointsVL::GridPlace(CgPoint* point)
{
    if (!m_pGrid || !point)
        return;
    // Only the set's own points: a passing copy that names the set as its
    // owner is never kept (it would outlive nothing that removes it).
    const CString& name = point->getNameRef();
    if (m_Map.FindView(std::wstring_view(name.GetString(), static_cast<std::size_t>(name.GetLength()))) == point)
        m_pGrid->Place(point);
    else
        m_pGrid->Remove(point);
}

void CgPointsVL::GridRemove(const CgPoint* point)
{
    if (m_pGrid && point)
        m_pGrid->Remove(point);
}

// Turns a picked marker back into its point, using the pointer DrawPoint stored with the marker.
// Owner and key must both agree, so a marker of another set, or one that is no longer the point's
// current marker, gives null.
CgPoint* CgPointsVL::FindPointBySegment(long key) const
{
    if (key == 0)
        return nullptr;
    const HGeometry* g = HFindItemByKey(key);
    auto* p = g ? static_cast<CgPoint*>(g->user) : nullptr;
    return p && p->GetOwner() == this && p->GetSegmentKey() == key ? p : nullptr;
}

// For use after the feature codes have changed: each point looks up its feature again and is
// redrawn, because the display style hangs on the feature.
void CgPointsVL::RefreshFeatureControls()
{
    for (const auto& entry : m_Map)
        if (CgPoint* p = entry.second) {
            p->setFeatureControl(AutomapCollectionVL::FeatureForCode(p->getCode()));
            p->DrawCoord();
        }
}

CString CgPointsVL::MakeTimeStamp()
{
    SYSTEMTIME t{};
    GetLocalTime(&t);
    // "YYYY-MM-DDThh:mm:ss" from the digits: an import stamps every point.
    wchar_t text[20];
    // Writes a number right to left with leading zeros: put(5, 7, 2) sets '7' at position 6, then
    // '0' at position 5.
    const auto put = [&text](int at, unsigned value, int digits) {
        for (int i = digits - 1; i >= 0; --i, value /= 10)
            text[at + i] = static_cast<wchar_t>(L'0' + value % 10);
    };
    put(0, unsigned(t.wYear) % 10000, 4);
    text[4] = L'-';
    put(5, unsigned(t.wMonth) % 100, 2);
    text[7] = L'-';
    put(8, unsigned(t.wDay) % 100, 2);
    text[10] = L'T';
    put(11, unsigned(t.wHour) % 100, 2);
    text[13] = L':';
    put(14, unsigned(t.wMinute) % 100, 2);
    text[16] = L':';
    put(17, unsigned(t.wSecond) % 100, 2);
    // The length is given because text has no terminating null; the pieces above fill exactly
    // positions 0 to 18.
    return CString(text, 19);
}

// ---- LandXML and graphics ------------------------------------------------------

void CgPointsVL::toXml(FStream& s)
{
    s.write("<CgPoints");
    if (hasValueDesc()) {
        s.write(" desc=\"");
        StringObject::streamOut(s, getDesc());
        s.write("\"");
    }
    if (hasValueName()) {
        s.write(" name=\"");
        StringObject::streamOut(s, getName());
        s.write("\"");
    }
    s.write(">");
    for (const auto& entry : m_Map)
        if (entry.second)
            entry.second->toXml(s);
    s.write("</CgPoints>");
}

// Takes over the attributes that are present and usable; an unknown state or DTMAttribute and a
// zone number that is not positive leave the present value as it is. If the set is to be shown but
// is not yet drawn, its segment is created and left open until CloseSegment.
void CgPointsVL::ReadAttributes(const char** attributes)
{
    CString value;
    if (xmlGetAttr(attributes, "name", &value))
        setName(value);
    if (xmlGetAttr(attributes, "desc", &value))
        setDesc(value);
    if (xmlGetAttr(attributes, "code", &value))
        setCode(value);
    if (xmlGetAttr(attributes, "state", &value)) {
        const int state = EnumStateType::parseString(value);
        if (state >= 0)
            setState(state);
    }
    if (xmlGetAttr(attributes, "DTMAttribute", &value)) {
        const int dtm = EnumDTMAttributeType::parseString(value);
        if (dtm >= 0)
            setDTMAttribute(dtm);
    }
    if (xmlGetAttr(attributes, "zoneNumber", &value)) {
        int zone = 0;
        if (std::swscanf(value.GetString(), L"%d", &zone) == 1 && zone > 0)
            setZoneNumber(zone);
    }
    if (HasState(STATE_SHOWN) && !HasState(STATE_DRAWN)) {
        CreateSegment(getName());
        if (GetSegmentKey() != 0 && rh::OpenSegmentByKey(GetSegmentKey())) {
            rh::SetColorByIndex("geometry", MapForegroundColourIndex());
            m_SegmentOpen = true;
        }
    }
}

// Counterpart of ReadAttributes, called once the set's content has been read. m_SegmentOpen
// records whether the segment was really opened, so that a close is never issued without its open.
void CgPointsVL::CloseSegment()
{
    if (loadCache())
        setCache();
    if (HasState(STATE_SHOWN) && !HasState(STATE_DRAWN)) {
        OrState(STATE_DRAWN);
        if (GetSegmentKey() != 0 && m_SegmentOpen)
            rh::CloseSegment();
        m_SegmentOpen = false;
    }
}

void CgPointsVL::CreateSegment(LPCTSTR name)
{
    // The set of the document itself draws among the document's point sets.
    long parentKey = 0;
    if (auto* doc = dynamic_cast<LXDocVL*>(GetOwner()))
        parentKey = doc->GetCgPointsCollection() ? doc->GetCgPointsCollection()->GetSegmentKey() : 0;
    else if (GetOwner())
        parentKey = GetOwner()->GetSegmentKey();
    const std::string segment = vl::enc::ToUtf8(name && *name ? name : L"points");
    // The parent is opened only if it has a key, and opened remembers this so that the second
    // CloseSegment below balances it.
    const bool opened = parentKey != 0 && rh::OpenSegmentByKey(parentKey);
    const HC_KEY key = rh::OpenSegment(segment.c_str());
    rh::SetVisibility("on");
    rh::SetColorByIndex("text", MapForegroundColourIndex());
    // Follows the general "on" so that text alone is switched off again.
    rh::SetVisibility("text=off");
    rh::StyleSegment("?style library/mapfont");
    rh::CloseSegment();
    if (opened)
        rh::CloseSegment();
    SetSegmentKey(key);
    OrState(STATE_SHOWN);
}

// Drops the points and graphics from memory but leaves the database open, so the set can be loaded
// again.
void CgPointsVL::CacheUnload()
{
    // The grid, which points into the map's objects, goes before they are destroyed.
    m_pGrid.reset();
    m_Map.DeleteAll();
    InvalidateLabels();
    // The style sub-segments are children of the set's segment and go with it; their keys would
    // otherwise be looked up in the next drawing.
    m_StyleSegments.clear();
    if (GetSegmentKey() != 0)
        DeleteSegmentByKey(GetSegmentKey());
    // The segment is gone, so the set is no longer drawn: the flag is
    // cleared (turning it over would mark an unloaded set as drawn).
    ClearState(STATE_DRAWN);
    SetSegmentKey(0);
    resetCache();
}

// Detaches a point from grid, labels and scene, and must run before the point is deleted. Setting
// the key to 0 makes a second call harmless.
void CgPointsVL::RemoveMarker(CgPoint* point)
{
    GridRemove(point);
    InvalidateLabels();
    if (point && point->GetSegmentKey() != 0) {
        DeleteSegmentByKey(point->GetSegmentKey());
        point->SetSegmentKey(0);
    }
}

void CgPointsVL::DrawPoint(CgPoint* point)
{
    if (!point)
        return;
    RemoveMarker(point);
    // Stands before the test for a segment, so that points of a set that is not drawn can still be
    // found by position.
    GridPlace(point);
    if (GetSegmentKey() == 0 || point->getEasting() == CgPoint::kUnset || point->getNorthing() == CgPoint::kUnset)
        return;
    CVLBaseApp* app = GetVLBaseApp();
    NDCModel* scene = app ? app->GetNDCModel() : nullptr;
    HPoint local{point->getEasting(), point->getNorthing(),
                 point->getElevation() == CgPoint::kUnset ? 0.0 : point->getElevation()};
    if (scene) {
        // The origin must be settled before ToLocal, which works relative to it. Without a scene
        // the marker takes the project coordinates as they are.
        scene->EnsureOrigin(point->getEasting(), point->getNorthing(), point->getElevation());
        local = scene->ToLocal(point->getEasting(), point->getNorthing(), point->getElevation());
    }
    // The marker keeps the doubles given (the scene is the double-precision
    // store) and its pick gives the point.
    HSegment* segment = HFindSegmentByKey(GetSegmentKey());
    if (!segment)
        return;
    // Points of a feature code with a display style are drawn in a
    // sub-segment of the set that takes the style.
    const auto* feature = static_cast<const FeatureControl*>(point->getFeatureControl());
    if (const std::string style = AutomapCollectionVL::StylePathOf(feature); !style.empty()) {
        // A reference into the table, so the assignment to key below stores the new sub-segment
        // for the next point of the same style.
        long& key = m_StyleSegments[feature->m_nStyleNumber];
        HSegment* styled = key != 0 ? HFindSegmentByKey(key) : nullptr;
        // A remembered key counts only if its segment still exists under the set's present
        // segment; otherwise a new one is made and styled once.
        if (!styled || styled->Parent() != segment) {
            // Names the sub-segment after the last part of the path: "maps/tree" gives "tree".
            // Without a slash rfind returns npos, npos + 1 is 0, and the whole path is used.
            styled = segment->AddChild(style.substr(style.rfind('/') + 1));
            key = styled->Key();
            if (rh::OpenSegmentByKey(key)) {
                rh::StyleSegment(style.c_str());
                rh::CloseSegment();
            }
        }
        segment = styled;
    }
    // The key returned ties the two together: RemoveMarker deletes by it and FindPointBySegment
    // compares it.
    point->SetSegmentKey(segment->InsertMarker(local, point));
}

// Called whenever a point is removed or redrawn, as the label index would otherwise describe
// points that have moved or gone. Before the first DrawLabels there is no state to invalidate.
void CgPointsVL::InvalidateLabels()
{
    if (m_pLabels)
        m_pLabels->index.Invalidate();
}

int CgPointsVL::DrawLabels(PointLabelContext& context, int reset, int allPoints)
{
    if (!m_pLabels)
        m_pLabels = std::make_unique<PointLabelState>();
    return PaintPointLabels(m_Map, *m_pLabels, context, reset, allPoints);
}
