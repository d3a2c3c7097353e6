// The project's point database: one xBase table (the project's ".dbf"), one
// record per point, reached through the xBase engine (vaultrec). It keeps a
// current record, an in-memory name index (so finding a point by name does
// not read the table) and a relation: a view of the records sorted by one
// field, used by the point grid.
//
// Record layout (version 2, the current one). Field numbers are the ones the
// program uses to address fields (the point grid's columns):
//   1 NAME       C 40   point name (id)
//   2 DESC       C 40   description, version 1 form (see 20)
//   3 NORTH      N 20.6 northing
//   4 EAST       N 20.6 easting
//   5 ELEVATION  N 20.6 elevation
//   6 CODE       C 40   feature code, version 1 form (see 21)
//   7 STATE      C 12   LandXML state ("existing", "proposed", ...)
//   8 PNTREF     C 40   name of the point this one refers to
//   9 PNTGEO     C 12   point geometry
//  10 TIMESTAMP  C 19   time stored, "yyyy-MM-ddThh:mm:ss"
//  11 PNTSURV    C 24   survey method
//  12 ROLE       N 4    survey role
//  13 DTMATTRIB  C 12   surface attribute
//  14 ID         N 9    event id
//  15 SURVORDER  N 9    stake order (0: not on the staking list)
//  16 ZONENUMBER N 4    zone number
//  17 SURVHORD   C 12   horizontal survey order
//  18 SURVVORD   C 12   vertical survey order
//  19 NOTE       C 64   note, version 1 form (see 22)
//  20 DESCTEXT   C 128  description
//  21 CODETEXT   C 64   feature code
//  22 NOTETEXT   C 128  note
// Coordinates have 6 decimals (a thousandth of a millimetre, or of a foot's
// thousandth) and 13 digits before the point, which holds any projected
// coordinate; an unset coordinate is stored as a blank field (GIS programs
// read it as no value). Texts are UTF-8 (a ".cpg" file says so for GIS
// programs), cut between characters when longer than their field. Whole
// numbers have at most 9 digits, so GIS programs read them as 32-bit integers.
//
// Version 1 tables had fields 1-19 only, with 8-bit texts; fields 20-22 hold
// the same texts as 2, 6 and 19 in wider fields. The version 1 fields are
// still written (cut to their width) so that older readers see the texts.
//
// Records marked deleted stay in the file until DBPack; they are never
// visited.
//
// Opening reports why a table cannot be used (the error kind):
//   1  a version 1 table: DBUpgrade brings it to the current layout;
//   2  a table with the current fields, but some missing, narrower or of
//      another type (an older layout): DBUpgrade rewrites it;
//   3  no such file: DBCreate makes one;
//   4  the file is damaged (its header does not match its size or is
//      malformed): it is refused and left as it is;
//   5  the file is a table, but not a point database (no NAME, NORTH, EAST
//      and ELEVATION fields): refused;
//   6  the file cannot be opened (permissions, I/O).
// DBCreate never replaces an existing file, so a damaged database is never
// overwritten by an empty one. DBUpgrade rewrites into a new file beside the
// old one and renames it over the old one only when complete.
//
// Writes with the flush argument 1 reach the disk at once (the record, then
// the header, then a sync); with 0 they are written without syncing, for
// batches, and DBFlush syncs them. A deletion is always synced (a deletion
// batch's on the table's sync worker, see EndDeleteBatch).
#pragma once

#include "PointNameIndex.h"
#include "WinString.h"
#include "WinTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CgPoint;
class Code4;
struct DATA4;
struct FIELD4;

// Everything one record holds. Coordinates hold the unset value
// -99999999.0 when missing.
struct CgPointRecord {
    static constexpr double kUnset = -99999999.0;
    CString name, desc, code, note;
    CString state, pntRef, pntGeo, timeStamp, pntSurv, dtmAttrib, survHOrd, survVOrd;
    double north = kUnset, east = kUnset, elev = kUnset;
    int role = 0, id = 0, survOrder = 0, zoneNumber = 0;
};

class CCgPointDB {
public:
    enum : int { kVersion = 2, kFieldCount = 22 };
    // Error kinds of DBOpen.
    enum : int {
        DB_OK = 0,
        DB_OLD_VERSION = 1,
        DB_OLD_LAYOUT = 2,
        DB_MISSING = 3,
        DB_DAMAGED = 4,
        DB_NOT_POINTS = 5,
        DB_CANNOT_OPEN = 6,
    };
    // Field numbers.
    enum : int {
        FLD_NAME = 1, FLD_DESC = 2, FLD_NORTH = 3, FLD_EAST = 4, FLD_ELEVATION = 5, FLD_CODE = 6,
        FLD_STATE = 7, FLD_PNTREF = 8, FLD_PNTGEO = 9, FLD_TIMESTAMP = 10, FLD_PNTSURV = 11,
        FLD_ROLE = 12, FLD_DTMATTRIB = 13, FLD_ID = 14, FLD_SURVORDER = 15, FLD_ZONENUMBER = 16,
        FLD_SURVHORD = 17, FLD_SURVVORD = 18, FLD_NOTE = 19, FLD_DESCTEXT = 20, FLD_CODETEXT = 21,
        FLD_NOTETEXT = 22,
    };
    // The open table's alias in the engine context (code4data finds it).
    static constexpr const char* kAlias = "Alias";

    // Tables are opened in the given engine context (the application's); in
    // a context of the database's own when none is given.
    explicit CCgPointDB(Code4* codebase = nullptr);
    virtual ~CCgPointDB();
    CCgPointDB(const CCgPointDB&) = delete;
    CCgPointDB& operator=(const CCgPointDB&) = delete;

    // ---- The table ----
    // Opens the database at the device path; 1 when open. Otherwise
    // *errorKind (when given) receives the kind above and *message (when
    // given) a clear text (empty for a missing file).
    int DBOpen(LPCTSTR path, int* errorKind = nullptr, CString* message = nullptr);
    // Creates an empty database at the path and leaves it open; 0 when the
    // file exists already or cannot be made.
    int DBCreate(LPCTSTR path);
    // Rewrites an older table at the path into the current layout, keeping
    // every record and every field it had; 1 when done. The table must not
    // be open.
    int DBUpgrade(LPCTSTR path);
    void DBClose();
    // Removes the records marked deleted (the table is rewritten); 1 on success.
    int DBPack();
    // Writes everything pending and syncs; 1 on success (also when closed).
    int DBFlush();
    // Writes everything pending and starts its sync on the table's worker, so
    // that the caller can sync another file meanwhile; the next DBFlush (or
    // any write) waits for that sync and reports its failure. 1 on success.
    int DBSyncLater();
    int IsOpen() const { return Data() != nullptr ? 1 : 0; }
    // kVersion while open, else 0.
    int GetVersion() const { return Data() ? kVersion : 0; }
    CString GetPath() const { return m_path; }
    // Clear text of the last failure.
    CString GetErrorText() const { return m_error; }
    // The open table (null when closed, also after the engine context
    // closed all its tables).
    DATA4* GetData() const { return Data(); }

    // ---- Records (deleted records are never visited) ----
    long RecCount() const
    {
        EnsureScanned();
        return Data() ? static_cast<long>(m_live.size()) : 0;
    }
    // Records in the file, those marked deleted included (no reading).
    long RecCountStored() const;
    // 1 when a record became current.
    int RecFirst();
    int RecLast();
    int RecNext();
    int RecPrev();
    // Record by its 1-based number in table order.
    int RecGoto(long recNo);
    // Number of the current record in table order, 0 when none.
    long RecNo() const { return m_cur < 0 ? 0 : m_cur + 1; }
    // Reads the current record; 1 on success.
    int RecGet(CgPoint& point);
    int RecGet(CgPointRecord& record);
    // Reads every record, in table order, into a new point handed to take
    // (which owns it from then on; null when a point could not be made, and
    // the read stops). take returns false to stop. 1 when every record was
    // read.
    int RecReadAll(const std::function<bool(CgPoint*)>& take);
    // Makes the first record of that name (compared exactly) current; 1 when found.
    int RecFind(LPCTSTR name);
    // Rewrites the current record. From a CgPoint: name, description,
    // coordinates, and code and note when the point has them; the record's
    // other fields (its time stamp among them) stay as they were. 1 on
    // success.
    int RecUpdate(const CgPoint& point, int flush = 1);
    int RecUpdate(const CgPointRecord& record, int flush = 1);
    // Appends a record and makes it current; 1 on success.
    int RecAdd(const CgPoint& point, int flush = 1);
    int RecAdd(const CgPointRecord& record, int flush = 1);
    // Deletes the current record; the next one (or none) becomes current.
    // Inside a deletion batch no record becomes current (see below).
    int RecDel();
    // Deletes the record with table-order number recNo (as RecGoto takes
    // it). Inside a deletion batch the record is neither read nor made
    // current: only its deletion flag is written. 1 on success.
    int RecDel(long recNo);
    // Name of the record with table-order number recNo, from memory (the
    // table is not read); empty outside the table.
    CString RecName(long recNo) const;
    // The same name decoded into the caller's room, which keeps its
    // capacity from call to call, so that a walk over many records does
    // not allocate per record; empty outside the table.
    std::wstring_view RecName(long recNo, std::wstring& room) const;
    // Ask the processor to fetch what RecName(recNo) reads, in two steps: a
    // walk over many records calls PrefetchRecord a few records ahead, then
    // PrefetchName (which reads what the first fetched) for the same ones,
    // so that the reads of many records overlap. Nothing is changed.
    void PrefetchRecord(long recNo) const;
    void PrefetchName(long recNo) const;

    // A deletion batch: from BeginDeleteBatch to EndDeleteBatch, RecDel
    // marks the record deleted and drops it from the name index, but writes
    // without syncing and leaves the record's place in the record order and
    // in the relation, so that positions met before the batch keep naming
    // the same records (counts include the batch's deletions until it
    // ends). EndDeleteBatch then takes the deleted records out of both in
    // one pass and syncs once: the writes are complete when it returns, the
    // sync to the card runs on the table's worker and the next write, flush,
    // pack or close waits for it (and fails when the sync failed). The grid
    // deletes many rows this way.
    void BeginDeleteBatch();
    // 1 when the sync succeeded (also without a batch).
    int EndDeleteBatch();
    int InDeleteBatch() const { return m_batch ? 1 : 0; }

    // The name index: closed, RecFind reads the table; opened again, it is
    // rebuilt from the records as this object last read or wrote them (from
    // the table when they were not read yet). Open after DBOpen.
    void DBIndexClose();
    int DBIndexOpen(int rebuild = 1);

    // ---- Relation: the records sorted by one field ----
    // Takes the current records in table order; 1 when open.
    int RelateCreate();
    // Sorts by field number |field| (descending when negative): numbers by
    // value (blank last), texts without regard to letter case; equal values
    // keep table order. 1 on success.
    int RelateSort(int field);
    // Makes the record at 1-based position pos of the relation current.
    int RelateGoto(long pos);
    // Number in table order (as RecGoto takes it) of the record at relation
    // position pos; 0 outside the relation.
    long RelateRecNo(long pos) const;
    int RelateFirst() { return RelateGoto(1); }
    long RelateCount() const { return static_cast<long>(m_rel.size()); }
    int RelateFieldCount() const { return Data() ? kFieldCount : 0; }
    // Name of field number n ("NAME", ...), empty for an unknown number.
    CString RelateFieldName(int field) const;
    // The current record's field n as text (without trailing blanks).
    CString RelateFieldData(int field);
    // Display text of a field's data: numbers with the field's decimals,
    // texts as they are; blanks give an empty text.
    CString RelateFormatData(LPCTSTR fieldName, LPCTSTR data) const;

private:
    DATA4* Data() const;
    FIELD4* Field(int number) const;
    CString GetText(int number) const;
    void PutText(int number, const CString& text);
    double GetCoord(int number) const;
    void PutCoord(int number, double value);
    int GetInt(int number) const;
    void PutInt(int number, int value);
    void PutSurveyFields(const CgPoint& point);
    static void SurveyFieldsOf(const CgPoint& point, CgPointRecord& r);
    static void TakeSurveyFields(CgPoint& point, std::string_view pntSurv, std::string_view dtm,
                                 std::string_view geometry, double zone);
    void FillFromPoint(const CgPoint& point);
    void FillFromRecord(const CgPointRecord& record);
    int GoPhysical(long physical);
    int WriteDone(int rc, const wchar_t* what);
    int FinishUpdate(long rec, const std::string& oldName, int flush);
    struct FieldSpan {
        int offset = 0, width = 0;
        char type = 'C';
    };
    void EnsureScanned() const;
    void BeginScan() const;
    // Counts a record of the file in the live list and the index; false for
    // a deleted one.
    bool TakeRecord(long rec, const char* bytes) const;
    void EndScan() const;
    bool ScanFile(const std::function<void(long rec, const char* bytes)>& visit) const;
    std::string_view SpanText(const char* bytes, int number) const;
    double SpanCoord(const char* bytes, int number) const;
    void BuildIndex();
    std::string NameKey() const;
    int Fail(const CString& text);

    Code4* m_cb = nullptr;
    std::unique_ptr<Code4> m_ownCode;
    DATA4* m_data = nullptr;
    CString m_path;
    CString m_error;
    std::vector<FIELD4*> m_fields;           // by field number - 1 (null when absent)
    // The live records and the index are read from the file on first use
    // (RecReadAll reads them with the points in the same pass).
    mutable bool m_scanned = false;
    // Engine record numbers of the live records, in order. A table's record
    // count is a 32-bit field of its header, so 32 bits hold any of them
    // (4 MB a million records rather than 8).
    mutable std::vector<std::uint32_t> m_live;
    mutable long m_cur = -1;                 // index into m_live
    mutable std::vector<FieldSpan> m_layout; // field places in the file's records
    bool m_indexOpen = true;
    // Whether an engine record number names a live record (not deleted,
    // nor deleted in the batch under way).
    bool IsLiveRecord(long rec) const;
    // UTF-8 names by engine record number, kept with the live records
    // whether or not the index is open, so that a record's name is known
    // without reading it; and the index of the names (records by name),
    // updated in place on every write except a batch deletion, whose
    // entries RecFind drops when it meets them.
    mutable PointNameIndex m_names;
    std::vector<long> m_rel;                 // engine record numbers in relation order
    // Sort keys of the relation by field number, read once from the table
    // and kept until a record is written (deletions leave them valid).
    struct SortKeys {
        // By engine record number (index 0 unused): numbers by value, texts
        // by their rank among the field's texts (letter case folded).
        std::vector<double> values;
        std::vector<unsigned char> blank;
    };
    mutable std::unordered_map<int, SortKeys> m_sortKeys;
    const SortKeys* KeysOf(int field);
    bool m_batch = false;
    std::vector<long> m_batchDeleted;        // engine record numbers deleted in the batch
};
