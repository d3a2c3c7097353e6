// A point set of the model (LandXML CgPoints). The project's set keeps its
// points in a name map and in the project's point database (the project's
// ".dbf", through CCgPointDB): every store, update, rename and delete passes
// through here so that the map, the database record and the point's marker
// in the map stay in step. Sets read from LandXML files have no database;
// only the map, LandXML and the graphics apply to them.
//
// Points draw into the set's map segment (a marker at the point's position
// relative to the map's local origin, whose pick gives the point).
#pragma once

#include "CgPoint.h"
#include "ModelBase.h"
#include "ModelCollections.h"
#include "Pnt.h"
#include "WinString.h"
#include "WinTypes.h"

#include <map>
#include <memory>

class CCgPointDB;
class Code4;
struct PointLabelContext;
struct PointLabelState;

class CgPointsVL : public CgPoints {
public:
    // Texts of the database messages and the loading progress window.
    enum : UINT {
        IDS_DB_TITLE = 27589,
        IDS_DB_OPEN_FAILED = 27590,
        IDS_DB_LOW_MEMORY = 27571,
        IDS_LOAD_TITLE = 27592,
        IDS_LOAD_TEXT = 27591,
        IDS_WRITE_TITLE = 27593,
        IDS_WRITE_FAILED = 27594,
    };
    // Icons of the message's one button.
    enum : UINT { IDI_BUTTON = 594, IDI_BUTTON_DISABLED = 628 };
    // Memory a loaded point takes: the point object with its texts, its map
    // entry, its marker in the scene with its key-table entry, and its
    // database index entry (vl_bench_model measures about 680 bytes).
    static constexpr unsigned long long kBytesPerPoint = 740;
    // Coordinates closer than this (project length units) are the same
    // position for FindPointAtCoords.
    static constexpr double kDefaultTolerance = 0.0001;

    // Made with its owner (the LandXML document, or a point-set collection).
    // The point database is opened in the given engine context (the
    // application's), else in one of its own.
    explicit CgPointsVL(Object* parent = nullptr, Code4* codebase = nullptr);
    ~CgPointsVL() override;

    // The set's name (its LandXML name attribute).
    void SetName(LPCTSTR name) { setName(CString(name ? name : L"")); }
    CString GetName() const { return getName(); }

    // ---- The name map
    CgPointCollectionVL& GetMap() { return m_Map; }
    // The point of that name, compared exactly, or null.
    CgPoint* FindByName(LPCTSTR name) const;
    CgPoint* FindByNameView(std::wstring_view name) const { return m_Map.FindView(name); }
    // The point with the value's id (the program's name rules), or null.
    CgPoint* FindPoint(const Pnt& pnt) const;
    std::size_t GetCount() const { return static_cast<std::size_t>(m_Map.GetCount()); }
    // Database-backed: the number of points; otherwise the LandXML count.
    int GetPointCount() const;
    // Takes a point into the map (no database), for sets read from LandXML;
    // a point of the same name is destroyed. The point, drawn.
    CgPoint* AddPoint(std::unique_ptr<CgPoint> point);

    // ---- The project's point database
    // Opens the database at the full device path: closes any open one, opens
    // the file, upgrades it when the open reports an older layout (kinds 1
    // and 2) or creates it when the file is missing (an existing file that
    // cannot be opened is never replaced), then checks that free memory
    // holds its points. 1 when open; else a message titled text 27589 says
    // why and the set has no open database.
    int OpenDatabase(LPCTSTR path);
    void CloseDatabase();
    int IsDatabaseOpen() const { return m_nOpen; }
    int IsDatabaseBacked() const { return m_bDatabaseBacked; }
    // Reads every record into a point of the set under a progress window
    // (title 27592, text 27591 with the count) and draws it; a point without
    // a code takes its description as code. 1 when done (also for an empty
    // database, without a window); 0 when no database is open or a point
    // cannot be made (the points read so far stay).
    int LoadFromDatabase();
    int LoadPoints() { return LoadFromDatabase(); }
    CCgPointDB* GetDatabase() const { return m_pDB.get(); }
    CString GetDatabasePath() const { return m_strDBPath; }
    // 1: every write reaches the disk at once; the database is synced now.
    void SetFlush(int flush);
    // While flushing is off: writes what is pending and starts its sync in
    // the background; SetFlush(1) then waits for it instead of syncing again.
    void StartSync();
    int GetFlush() const { return m_Flush; }

    // Writes a point: the record of a name in the map (lookup mode as
    // LookupPointByName) is rewritten, its time stamp kept; a new name is
    // stamped and appended (not with updateOnly) and the point joins the map
    // (the set then owns it). The database result (1 on success). A caller
    // that has just looked the point's name up in the map (same lookup mode)
    // hands in the map's point as mapPoint, and the name is not looked up again.
    int SavePoint(CgPoint* point, int updateOnly, int lookupMode, CgPoint* mapPoint = nullptr);
    // Rewrites the record of a point already stored; 0 silently when it has
    // none, 0 with a message (texts 27593, 27594) when the write fails.
    int UpdateRecord(CgPoint* point);
    // Gives the point's record and the point the new name (the map entry is
    // the caller's to move).
    int RenameRecord(CgPoint* point, LPCTSTR newName);
    // Removes the point from the database, the map and the scene, and
    // destroys it.
    void DeletePoint(CgPoint* point);
    // As DeletePoint, for a point whose record the caller knows: recNo is
    // its table-order number (as CCgPointDB::RecGoto takes it), so the
    // record is not looked up again by name.
    void DeletePoint(CgPoint* point, long recNo);
    // As DeletePoint(point, recNo) for the point of that name, found and
    // taken out of the map in one look-up; 0 when no point has the name.
    int DeleteNamedPoint(std::wstring_view name, long recNo);

    // ---- Finding
    // 1 when a point lies within the tolerance in all three coordinates (the
    // first in map order); its id goes to found.
    int FindPointAtCoords(double easting, double northing, double elevation, Pnt& found) const;
    // The nearest point of another name within maxDistance (one exactly at
    // it counts; ties keep the earlier), distance mode as CgPoint::Distance.
    CgPoint* FindNearestOtherPoint(double maxDistance, const CgPoint* point, int distanceMode) const;
    CgPoint* FindNearestPoint(double maxDistance, double northing, double easting, double elevation,
                              int distanceMode) const;
    // The point nearest to the position within the tolerance (project
    // length units; distance mode as CgPoint::Distance, so mode 1 counts the
    // height difference when both have an elevation), or null. Answered
    // through a plan grid of the set's points, made at the first call and
    // then kept in step with the points' markers: a point stored, moved or
    // deleted is redrawn or loses its marker, and its grid place follows.
    CgPoint* FindPointAt(double tolerance, double northing, double easting, double elevation, int distanceMode);
    // The point whose marker has that key, or null.
    CgPoint* FindPointBySegment(long key) const;
    // Every point takes its code's display style again and is redrawn.
    void RefreshFeatureControls();
    void SetTolerance(double tolerance) { m_Tolerance = tolerance; }

    // The local date and time "yyyy-MM-ddTHH:mm:ss" (24-hour clock, C locale).
    static CString MakeTimeStamp();

    // ---- Summary and picker (CgPointsSummary.cpp)
    // Replaces text with the summary of the point database (count, extent,
    // used and free numeric names) and returns it.
    CString& BuildSummary(CString& text);
    // Lists the points in the grid picker; 1 when the user picked one (then
    // in point), else 0 and point as it was. geodetic: list only points with
    // geodetic values, with their latitude, longitude and height.
    int PickPoint(CgPoint*& point, int geodetic, CString title);

    // ---- LandXML and graphics
    void toXml(FStream& stream) override;
    // Attributes of a CgPoints element being read (name, value pairs).
    void ReadAttributes(const char** attributes);
    // Makes the set's map segment (inside its owner's; inside "CgPoints
    // Collection" of the document when the owner is the document), shown,
    // text off, with the map font style.
    void CreateSegment(LPCTSTR name);
    // Ends the reading state: the segment left open by ReadAttributes closes.
    void CloseSegment();
    // Destroys every point, deletes the segment, clears its key and state
    // bit 0x8 and resets the cache state.
    void CacheUnload() override;
    void DrawPoint(CgPoint* point) override;

    // ---- Labels painted on the map window after each redraw (PointLabels.h)
    // reset: the redraw's label count starts again; allPoints: every point
    // (with the crowding check) instead of only the setup and staking
    // points. The number of labels written.
    int DrawLabels(PointLabelContext& context, int reset, int allPoints);
    // The labels' grid is built again at the next paint.
    void InvalidateLabels();

private:
    struct PointGrid;
    // The point's place in the grid, when there is one (none: nothing).
    void GridPlace(CgPoint* point);
    void GridRemove(const CgPoint* point);

    int CheckDatabase() const;
    void RemoveMarker(CgPoint* point);
    // Deletes the record with table-order number recNo (none below 1).
    void DeleteRecord(long recNo);
    void AfterLoad(CgPoint* point);

    double m_Tolerance = kDefaultTolerance;
    std::unique_ptr<CCgPointDB> m_pDB;
    CgPointCollectionVL m_Map;
    CString m_strDBPath;
    int m_nOpen = 0;             // result of the last open (1 = open)
    // 1: every write is synced at once. On unless a batch of writes turns it
    // off for its run: an updated point (an edit, an average) must reach the
    // file as an added one does.
    int m_Flush = 1;
    BYTE m_bDatabaseBacked = 0;  // set by OpenDatabase
    bool m_SegmentOpen = false;  // ReadAttributes left the segment open
    // Label font and grid (made at the first paint); sub-segments of the
    // set's segment by feature-code style number.
    std::unique_ptr<PointLabelState> m_pLabels;
    std::map<int, long> m_StyleSegments;
    std::unique_ptr<PointGrid> m_pGrid;
};

// Point sets read from LandXML files (the project's own set lives in the
// project document).
class CgPointsCollectionVL : public MapCollectionVL<CgPointsVL> {
public:
    explicit CgPointsCollectionVL(Object* owner = nullptr) : MapCollectionVL(owner) {}
    // Unloads every set that has no database and is loaded.
    void UnloadFileCollections();
};
