// The project's figures table: one xBase table beside the point database
// ("<project>_figures.dbf"), one record per figure node, reached through the
// xBase engine (vaultrec). Records are found again by (figure number,
// sequence) through an in-memory hash index built when the table is opened,
// so a look-up never scans the table.
//
// Record layout (version 3, the current one):
//   FIG_NUM    N 9    figure number (0 or less: no figure)
//   SEQ        N 9    1-based position of the node in its figure
//   KIND       N 4    node kind (0 straight, 1 and 2 arc about a centre,
//                     3 arc through a point, 6 spline, 7 circle)
//   PNT_ID     C 40   id of the stored point at the node
//   DESC       C 128  the figure's description
//   CODE       C 64   the figure's feature code
//   FIG_INDEX  N 9    the figure's index within its feature code
//   SOURCE     N 4    the figure's source (0 stored points, 6 a drawing)
//   ENDED      N 4    1 when the figure is ended
//   VERSION    N 4    the layout version (3) the record was written with
// Texts are UTF-8 (a ".cpg" file says so to GIS programs), cut between
// characters when longer than their field. Every record carries its figure's
// fields.
//
// Older layouts: version 1 had FIG_NUM, SEQ, KIND, PNT_ID, DESC and CODE;
// version 2 added FIG_INDEX, SOURCE and ENDED. A table without the VERSION
// field, or with one of the current fields narrower or of another type, is
// reported as older and DBUpgrade rewrites it. DBUpgrade writes the new table
// beside the old one and renames it over the old one only when complete, so
// an interrupted upgrade leaves the old table as it was.
//
// The table comes from a project folder that may have been copied from
// anywhere: reading never trusts a field's content (numbers are clamped to
// the range of their field, unreadable numbers read as 0, texts are decoded
// whatever their bytes).
#pragma once

#include "WinString.h"
#include "WinTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class Code4;
struct DATA4;
struct FIELD4;
struct SegmentPnt;

// One record as the program sees it.
struct SegmentRec {
    int figure = 0;
    int sequence = 0;
    int kind = 0;
    CString pointId;
    CString description;
    CString code;
    int index = 0;
    int source = 0;
    int ended = 0;
};

class FigureDB {
public:
    enum : int { kVersion = 3 };
    // Field widths of the texts.
    enum : int { kPointIdWidth = 40, kDescWidth = 128, kCodeWidth = 64 };

    // Tables are opened in the given engine context; in one of the table's
    // own when none is given.
    explicit FigureDB(Code4* codebase = nullptr);
    ~FigureDB();
    FigureDB(const FigureDB&) = delete;
    FigureDB& operator=(const FigureDB&) = delete;

    // The figures table of a project whose point database is at path: the
    // extension ".dbf" (only at the end, letter case ignored) becomes
    // "_figures.dbf"; a path without it gets "_figures.dbf" appended.
    static CString TablePath(LPCTSTR pointDatabasePath);

    // ---- The table ----
    // Opens the table at the device path; 1 when open (*version then
    // kVersion). Otherwise 0 with *version (when given) the version of the
    // table found: 1 or 2 for an older layout (DBUpgrade), above kVersion
    // for a table of a newer program, and left as it was for a missing,
    // damaged or foreign file.
    // visit, when given, is called for every live record in table order as
    // the open table is read to be indexed (one walk instead of two): the
    // record, how many of the file's records have been read so far and how
    // many there are (deleted ones included).
    using RecordVisitor = std::function<void(const SegmentRec& record, long read, long count)>;
    int DBOpen(LPCTSTR path, int* version = nullptr, const RecordVisitor& visit = nullptr);
    // Creates an empty table at the path and leaves it open; 0 when the file
    // exists already (it is never replaced) or cannot be made.
    int DBCreate(LPCTSTR path);
    // Rewrites an older table at the path into the current layout, keeping
    // every live record; 1 when done. The table must not be open; on failure
    // the old table is left untouched.
    int DBUpgrade(LPCTSTR path);
    void DBClose();
    // Writes everything pending and syncs; 1 on success (also when closed).
    int DBFlush();
    int IsOpen() const { return m_data ? 1 : 0; }
    // 1 (the default): every append and rewrite is synced to the disk at
    // once. 0: records and the record count go into the file as they are
    // written (a kill of the program loses none of them) and are synced to
    // the disk at the next DBFlush or DBClose, so that a model writing node
    // by node does not sync each node; a power cut may lose what was
    // written since the last sync. Kept for tables opened later.
    void SetSyncEachWrite(int on);
    int GetSyncEachWrite() const { return m_syncEachWrite; }
    CString GetPath() const { return m_path; }
    // Clear text of the last failure.
    CString GetErrorText() const { return m_error; }

    // ---- Records (deleted records are never visited) ----
    long RecCount() const { return m_data ? static_cast<long>(m_live.size()) : 0; }
    // Non-zero while a record is current.
    int RecFirst();
    int RecNext();
    // Reads the current record; 1 on success.
    int RecGet(SegmentRec& record);
    // Makes the first record (in table order) of that figure and sequence
    // current; 1 when found.
    int RecFind(int figure, int sequence);
    // Rewrites the current record; 1 on success.
    int RecUpdate(const SegmentRec& record, int flush = 1);
    // Appends a record and makes it current; 1 on success.
    int RecAdd(const SegmentRec& record, int flush = 1);
    // Deletes the current record; no record is current afterwards.
    int RecDel();

    // The record of a node from the node and its figure; code is the
    // figure's feature code (the feature library lives above this layer).
    static SegmentRec RecordOf(const SegmentPnt& node, LPCTSTR code);
    // Writes a node's record: rewritten when one with its figure number and
    // sequence exists, else appended. 1 on success.
    int UpdateSegment(const SegmentPnt& node, LPCTSTR code, int flush = 1);
    // Deletes the node's record; 1 when there was one and it was deleted.
    int DeleteSegment(const SegmentPnt& node);

private:
    static std::uint64_t Key(int figure, int sequence);
    static void RecordInto(SegmentRec& record, const SegmentPnt& node, LPCTSTR code);
    int Fail(const CString& text);
    int Write(int rc, int flush);
    void IndexAdd(std::uint64_t key, long rec);
    void IndexErase(std::uint64_t key, long rec);
    void BuildIndex(const RecordVisitor& visit = nullptr);

    Code4* m_cb = nullptr;
    std::unique_ptr<Code4> m_ownCode;
    DATA4* m_data = nullptr;
    CString m_path;
    CString m_error;
    std::vector<long> m_live;   // engine record numbers of the live records
    long m_cur = -1;            // index into m_live
    int m_syncEachWrite = 1;
    // Keys to record numbers in one flat table (open addressing, linear
    // probing, at most half full): nothing is allocated per record.
    class KeyTable {
    public:
        // The record number of the key; null when absent.
        long* Find(std::uint64_t key);
        // Adds the key with its record number; false (nothing changed) when
        // the key is there.
        bool Insert(std::uint64_t key, long rec);
        void Erase(std::uint64_t key);
        void Clear();
        void Reserve(std::size_t count);

    private:
        struct Slot {
            std::uint64_t key = 0;
            long rec = 0;   // 0: empty (record numbers start at 1)
        };
        std::size_t Home(std::uint64_t key) const;
        std::size_t SlotOf(std::uint64_t key) const;   // its slot or the empty one where it would go
        std::vector<Slot> m_slots;
        std::size_t m_used = 0;
    };
    // (figure, sequence) -> the first engine record number of that key;
    // the further ones, ascending, in m_more (rare).
    KeyTable m_index;
    std::unordered_map<std::uint64_t, std::vector<long>> m_more;
    std::vector<std::uint64_t> m_keyOf;   // engine record number -> its key
    struct Fields;
    std::unique_ptr<Fields> m_fields;     // the open table's fields
    SegmentRec m_record;                  // UpdateSegment's record, reused
};
