// The open project's point store. Every point the program keeps passes
// through here: measured, computed, imported, averaged and edited points are
// written by StorePoint, and FindPoint is the common lookup by id. The store
// also holds the point-id rules (characters, length, numeric or alphanumeric
// ids, the allowed range, the next free id), deletes a point with what hangs
// on it (figure links, photo and voice note, the instrument setup, the
// surface), steps through the database in record order, finds the nearest
// point, moves selected points through the job's localisation, and keeps the
// ten most recent stores for the undo-point command.
//
// The collection (the project's CgPointsVL) belongs to the project's LandXML
// document; the store works on it and never frees it.
//
// Files of a point (photo, voice note) lie in the project folder and are
// named after the id. They are only ever made from an id that passes the id
// rules and whose file stays inside that folder (PointFilePath), so an id
// read from outside cannot reach files elsewhere.
#pragma once

#include "Object.h"
#include "PointLookup.h"
#include "WinString.h"
#include "WinTypes.h"

#include <set>
#include <string>

class CGridCtrl;
class CgPoint;
class CgPointGridModel;
class CgPointsVL;
class Pnt;

class CSvPnts : public Object, public CPointLookup {
public:
    // Error kinds of IsValidPointName (GetErrorText gives their texts).
    enum : int {
        ERR_NONE = 0,
        ERR_TOO_LONG = 5,      // longer than kMaxIdLength
        ERR_BAD_CHAR = 6,      // a refused punctuation character
        ERR_NOT_INTEGER = 17,  // alphanumeric ids are off
        ERR_NOT_ASCII = 18,
    };
    static constexpr int kMaxIdLength = 32;
    static constexpr int kUndoDepth = 10;
    // Measure mode of the instrument bar after the setup's point was deleted.
    static constexpr int kMeasureModeAfterSetupLoss = 49;
    // Icons of one-button messages.
    enum : UINT { IDI_MESSAGE_OK = 594, IDI_MESSAGE_OK_PRESSED = 628 };

    // Line commands of the next stored point.
    enum : int { LINE_NONE = 0, LINE_STRAIGHT = 2332, LINE_SPLINE = 2333, LINE_POINT_ON_ARC = 2334, LINE_ARC = 2336 };
    // Lookup modes: 0 the program's rules (case ignored with alphanumeric ids
    // that are not case sensitive), 1 exact, 2 exists (lower-cased compare).
    enum : int { LOOKUP_RULES = 0, LOOKUP_EXACT = 1, LOOKUP_EXISTS = 2 };
    // Files that belong to a point.
    enum class PointFile { Photo, VoiceNote };

    // Texts.
    enum : UINT {
        IDS_ERR_TOO_LONG = 15084,
        IDS_ERR_BAD_CHAR = 15085,
        IDS_ERR_NOT_INTEGER = 15095,
        IDS_ERR_NOT_ASCII = 16201,
        IDS_NO_DATABASE = 62460,
        IDS_WRITE_REFUSED = 62461,
        IDS_DELETE_OCCUPIED = 15301,           // %s id
        IDS_DELETE_OCCUPIED_CODE = 15302,      // %s id, %s code
        IDS_DELETE_BACKSIGHT = 15303,          // %s id
        IDS_DELETE_BACKSIGHT_CODE = 15304,     // %s id, %s code
        IDS_NEW_ID_TITLE = 15672,
        IDS_OVERWRITE = 21259,
        IDS_NEXT_FREE = 21260,
        IDS_EMPTY_ID = 21266,
        IDS_INVALID_ID = 21267,                // %s id
        IDS_OUT_OF_RANGE = 21268,              // %s id, %s low, %s high
        IDS_ID_EXISTS = 21269,                 // %s id, %s next free id
        IDS_ID_SPACE = 21270,
        IDS_DELETE_TITLE = 23839,
        IDS_UNDO_TITLE = 25088,
        IDS_UNDO_EMPTY = 25089,
        IDS_UNDO_ASK = 25091,                  // %s id
        IDS_TRANSFORM_TITLE = 25100,
        IDS_TRANSFORM_TEXT = 25101,            // %d rows
        IDS_TRANSFORM_COMMENT = 25102,
        IDS_TRANSFORMED_ONE = 25103,
        IDS_TRANSFORMED_MANY = 25104,          // %d points
        IDS_TRANSFORMED_NONE = 25105,
        IDS_TRANSFORM_RESULT_TITLE = 25106,
        IDS_TRANSFORM_SKIPPED = 25107,         // %d points the localisation could not transform
        IDS_SAME_COORDS_TITLE = 25119,
        IDS_SAME_COORDS = 25120,
    };

    CSvPnts();
    ~CSvPnts() override;
    CSvPnts(const CSvPnts&) = delete;
    CSvPnts& operator=(const CSvPnts&) = delete;

    // ---- Collection hand-over
    // Releases the current collection, then works on this one (not owned;
    // null: none).
    void SetCollection(CgPointsVL* collection);
    // Forgets the collection (the points' graphics links are cleared).
    void ReleaseCollection();
    CgPointsVL* GetCollection() const { return m_pCollection; }

    // ---- Id rules
    // 1 when the id is acceptable; else 0, and for most refusals an error
    // kind and the id are kept for GetErrorText.
    int IsValidPointName(const CString& id);
    // 1 and the texts of the pending error (then cleared); 0 when none is
    // pending. The third buffer is only emptied.
    int GetErrorText(CString& message, CString& detail, CString& third, int* kind = nullptr);
    // 1 when the caller may go on with the id (maybe replaced by the next
    // free id, maybe with *overwrite set to 1); else 0. Refusals are shown
    // when showMessages is 1; the existing-id question is always asked.
    int CheckNewPointId(CString& id, int* overwrite, int showMessages);
    // 1 when low <= id <= high in point-name order (empty bounds are open).
    int IsNameInRange(const CString& id, const CString& low, const CString& high) const;
    // 1 when the id is stored (lookup mode as above).
    int PointExists(const CString& id, int lookupMode) const;
    // The first id from start on (stepping by the id interval) that is not
    // stored; start itself when it is free.
    CString NextFreeName(const CString& start) const;

    // ---- Point files
    // The full path of the point's photo or voice note in the open project's
    // folder; 1 and the path when the id passes the id rules and the path
    // stays in that folder, else 0 and an empty path.
    int PointFilePath(const CString& id, PointFile kind, CString& path) const;
    // The same against a given folder (ends with a separator).
    static int PointFilePathIn(const CString& folder, const CString& id, PointFile kind, CString& path);
    // Deletes the point's voice note and photo (a missing file is no error).
    void DeletePointFiles(const CString& id);

    // ---- Finding
    // The stored point (exact match); null for an empty or unknown id or
    // without a collection.
    CgPoint* FindPoint(const CString& id) const override;
    CgPoint* LookupPoint(const CString& id) const { return FindPoint(id); }
    // The same through the open document's collection.
    CgPoint* FindPointInProject(const CString& id) const;
    // 1 and the stored point copied into the value; 0 when not stored.
    int GetPnt(Pnt& point, const CString& id) const;
    int GetPointCount() const;
    // Points of the first or last database record, or null.
    CgPoint* FirstPoint();
    CgPoint* LastPoint();
    // 1 and the next or previous point in database order in the value (an
    // empty id starts at the first record, for both); 0 at the end or for an
    // id that is not stored, the value unchanged.
    int NextPoint(Pnt& point);
    int PreviousPoint(Pnt& point);
    // The nearest stored point to the position, skipping the excluded id,
    // the occupied point while the instrument is connected, other roles
    // (role filter not 0) and staked points (skipStaked: roles 3 and 8).
    // Ties keep the first in map order; null when none is left.
    CgPoint* FindNearestPoint(double northing, double easting, const CString& excludeId, int roleFilter,
                              int skipStaked) const;

    // ---- Storing
    // Stores the point: a new id, or an existing one when overwrite is 1.
    // For an existing point, role, DTM attribute and type 0 keep the stored
    // ones. Geometry follows the line command (2 for 2333 and 2334, else 1);
    // the zone is set when above 0. undo 1 records the id for undo-point. An
    // id with a comma, CR, LF or NUL is refused (it would break the raw
    // records). 1 stored; 0 refused or the write failed.
    int StorePoint(const Pnt& point, int overwrite, int refreshSurface, int role, int dtmAttribute, int pointType,
                   int geometry, int zone, int lineCommand, int undo, int lookupMode, LPCTSTR eventId);
    // Why the last StorePoint refused its point, for any refusal but a
    // stored id without overwrite: the database's reason for a failed write
    // (kept while new points are refused after it), a refused character or
    // no database. Empty after a store and when the id was stored already.
    const CString& GetStoreFailure() const { return m_StoreFailure; }
    // Stores a point computed from geometry under the traverse controller's
    // next id; a point at the same position asks once per run whether to
    // store it anyway. 1 stored or skipped by the answer, 0 on failure.
    int StoreComputedPoint(Pnt& point, LPCTSTR note);
    // 1 when renamed (old stored, new free).
    int RenamePoint(const CString& oldId, const CString& newId);
    // Deletes the point with its figure links and files; with confirm 1 a
    // point the current setup uses is deleted only after the user agrees.
    // 1 deleted; 0 declined or no collection.
    int DeletePoint(CgPoint* point, int confirm);
    // Moves the points selected in the grid (column 1) through the job's
    // localisation, writes an AP record for each point transformed, and
    // reports how many; points the localisation cannot transform are left as
    // they are and counted apart. Rows map to records through the grid's
    // model when given, else through the database's relation order. The
    // number transformed.
    int TransformSelectedPoints(CGridCtrl* grid, CgPointGridModel* model = nullptr);

    // ---- Undo history (index 0 the newest)
    void PushUndoName(const CString& id);
    void ClearUndoHistory();
    // The undo-point command: asks, writes DP and deletes the newest entry's
    // point, and drops that entry.
    void UndoLastPoint();
    CString GetUndoName(int index) const;

    // ---- Add-refused latch: set when a database write fails; while set,
    // new points are refused (existing ones still update). Importers clear it.
    int GetAddRefused() const { return m_AddRefused; }
    void SetAddRefused(int value)
    {
        m_AddRefused = value;
        if (!value)
            m_AddRefusedReason.Empty();
    }

    // The link of a point value as the stored point (null for none).
    virtual CgPoint* PointFromLink(CgPoint* link) const { return link; }

    // The same-position answer of StoreComputedPoint is kept for the run;
    // tests start again with a fresh question.
    static void ResetComputedPointAnswer();

    // Codes the surveyor chose not to add to the code library while this
    // project is open, compared without case: the store dialog asks once a
    // code, not at every point stored with it. Opening a project (a new
    // collection) forgets them.
    int IsCodeDeclined(const CString& code) const;
    void DeclineCode(const CString& code);

private:
    // The error kind of the id (ERR_NONE when valid, -1 when empty), without
    // recording it.
    static int IdRuleKind(const CString& id);
    CgPoint* Lookup(const CString& id, int lookupMode) const;
    // Copies the stored point of the database record that is current into
    // the value; 0 when there is none.
    int CopyCurrentRecord(Pnt& point);
    void SetError(int kind, const CString& id);

    CString m_ErrorId;
    int m_ErrorKind = ERR_NONE;
    CgPointsVL* m_pCollection = nullptr;
    CString m_UndoNames[kUndoDepth];
    int m_AddRefused = 0;
    CString m_StoreFailure;
    CString m_AddRefusedReason;
    std::set<std::wstring> m_DeclinedCodes;
};
