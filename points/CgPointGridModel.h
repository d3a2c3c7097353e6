// The point database grid: the project's points in a virtual grid. The grid
// asks for each visible cell's text; the model answers from the point
// database through its relation (the records sorted by one field).
//
// Rows. Row 0 is the header. In filter mode 1 the data rows are the entries
// of the point-averaging list (row r is entry r - 1, shown as the record of
// that entry's point name); otherwise row r is the record at position
// SortedIndex(r) of the relation. Cells, selection, editing and deleting all
// use this one mapping (RecordOfRow), so the row a user sees is the point he
// edits or deletes.
//
// Columns. A table of 22 columns, of which the grid shows the first 10, or
// 13 while an alignment is current (station, offset and cut/fill against
// it). Station, offset and cut/fill are computed once per record and kept
// until the alignment, its current profile or the record changes.
//
// Sorting. A tap on a header sorts by its field (a second tap reverses);
// station, offset and cut/fill headers do not sort. Sorting by name follows
// the point-name order (numbers by value: 1, 2, 3, 20, A2, A10).
#pragma once

#include "WinString.h"
#include "WinTypes.h"

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class AlignmentVL;
class CCoordAv_CollectionManager;
class CGridCtrl;
class CImageList;
class CgPoint;
class CgPointsVL;
class CCgPointDB;
struct GV_DISPINFO;

class CgPointGridModel {
public:
    // Header texts, the deletion progress window, the row icons.
    enum : UINT {
        IDS_COL_NAME = 27551,
        IDS_COL_CODE = 27555,
        IDS_COL_DESC = 27556,
        IDS_COL_ROLE = 27557,
        IDS_COL_TIME = 27558,
        IDS_COL_NOTE = 27559,
        IDS_COL_METHOD = 27560,
        IDS_COL_STATION = 23897,
        IDS_COL_OFFSET = 24700,
        IDS_COL_CUTFILL = 16229,
        IDS_COL_HIDDEN_FIRST = 27561,   // 27561-27569: the hidden columns 13-21
        IDS_DELETE_TITLE = 27612,
        IDS_DELETE_TEXT = 27613,
        IDB_ROW_ICONS = 430,
        IDB_ROW_ICONS_LEGACY_HR = 3173,
    };
    // Fields that are not database fields.
    enum : int { FIELD_STATION = -1, FIELD_OFFSET = -2, FIELD_CUTFILL = -3 };
    enum : int { kColumnCount = 22, kBaseColumns = 10, kAlignmentColumns = 13 };
    // Cell colours and the sort-marker states of header cells.
    static constexpr COLORREF kOddRowColour = 0x00F0F0F0;   // RGB 240,240,240
    static constexpr COLORREF kEvenRowColour = 0x00FFFFFF;

    struct Column {
        int field = 0;            // database field, or FIELD_*
        int shown = 0;
        wchar_t header[100] = {};
        int coordSlot = -1;       // 0, 1, 2: display position of a coordinate
        int width = 75;           // pixels, scaled for the screen
    };

    // What the grid needs of other subsystems. Each may be left empty.
    struct Services {
        // The document's current alignment (null: none).
        std::function<AlignmentVL*()> currentAlignment;
        // Deletes a stored point through the point store, asking first; 1
        // when deleted. Empty: the collection deletes it without asking.
        std::function<int(CgPoint*)> deletePoint;
        // Runs the store-point dialog on the point; 1 when it was stored.
        std::function<int(CgPoint*)> editPoint;
        // Raw-file records of a stored and a deleted point.
        std::function<void(CgPoint*)> writeStoredRecord;
        std::function<void(const CString& name)> writeDeletedRecord;
        // Redraws the map.
        std::function<void()> updateMap;
        // Image index of a point by its survey role (-1 none).
        std::function<int(const CgPoint&)> pointImage;
        // The point-averaging list (filter mode 1); null: empty.
        std::function<CCoordAv_CollectionManager*()> averagingList;
        // 1 when the application uses its legacy high-resolution bitmaps.
        std::function<int()> legacyHighResBitmaps;
        // Progress of a deletion: called after each row with (done, total);
        // true when the user cancelled. Empty: a progress window on
        // the main frame.
        std::function<bool(int done, int total)> deleteProgress;
    };

    explicit CgPointGridModel(CgPointsVL* points);
    ~CgPointGridModel();
    CgPointGridModel(const CgPointGridModel&) = delete;
    CgPointGridModel& operator=(const CgPointGridModel&) = delete;

    void SetServices(Services services);
    CgPointsVL* GetCollection() const { return m_pPoints; }

    // The column table (filled on first use, kept for the run).
    static std::vector<Column>& ColumnTable();

    void SetupGrid(CGridCtrl* grid, int listMode, int filterMode);
    // The grid's virtual-mode callback (for the grid being served); always 1.
    static BOOL OnGridCellText(GV_DISPINFO* info, LPARAM param);
    // Fills one cell's record (row and column given in it).
    void FillCell(GV_DISPINFO* info);
    long SortedIndex(long row) const;
    void OnGridHeaderClick(CGridCtrl* grid, int row, int column);
    void BuildNameOrder();
    CgPoint* GetSelectedPoint(CGridCtrl* grid, int filterMode);
    void EditSelectedPoint(CGridCtrl* grid);
    void DeleteSelectedRows(CGridCtrl* grid);
    int UpdateAlignmentColumns(AlignmentVL* alignment);

    // Record of a data row, numbered in table order (CCgPointDB::RecGoto),
    // by the one mapping above; 0 when the row shows no record.
    long RecordOfRow(long row);
    // Forgets the cached station, offset and cut/fill values (the current
    // alignment or profile was edited).
    void InvalidateAlignmentCache();

    short GetSortField() const { return m_SortField; }
    int GetFilterMode() const { return m_FilterMode; }
    long GetRowCount() const { return m_RowCount; }
    int GetRefreshEnabled() const { return m_RefreshEnabled; }
    // The name order, brought up to date with the deletions it waits for.
    const std::vector<long>& GetNameOrder()
    {
        UpdateNameOrder();
        return m_NameOrder;
    }
    int GetNameOrderAscending() const { return m_NameOrderAscending; }

private:
    struct AlignValues;
    CCgPointDB* Db() const;
    CString AlignmentText(long relPos, int field);
    const AlignValues& ValuesOf(long relPos);
    CString NameOfEntry(long entry) const;
    void ResetCache();

    CgPointsVL* m_pPoints;
    // Deletion: how many rows ahead are fetched into the cache at once.
    static constexpr std::size_t kLookAhead = 32;
    template <class It>
    void PrefetchRows(It first, std::size_t count, std::array<long, kLookAhead>& recs);
    std::array<std::wstring, kLookAhead> m_PrefetchNames;
    Services m_Services;
    CGridCtrl* m_pGrid = nullptr;
    std::unique_ptr<CImageList> m_pImageList;
    short m_SortField = 1;
    int m_FilterMode = 0;
    std::vector<long> m_NameOrder;   // record numbers (table order) in name order
    // Deletions the name order has not taken yet (only while the grid is
    // sorted by another field): each batch's deleted record numbers, in
    // table order before it, with the record count before it.
    struct NameOrderDeletion {
        long countBefore = 0;
        std::vector<long> deleted;
    };
    std::vector<NameOrderDeletion> m_NameOrderDeletions;
    // Takes the waiting deletions out of the name order and renumbers it.
    void UpdateNameOrder();
    int m_NameOrderAscending = 1;
    long m_RowCount = 0;
    int m_FieldCount = 0;
    int m_RefreshEnabled = 0;
    AlignmentVL* m_pAlignment = nullptr;
    // Cached station, offset and cut/fill by engine record number; valid
    // for the alignment and profile they were computed with.
    std::vector<AlignValues> m_Cache;
    const void* m_pCacheAlignment = nullptr;
    const void* m_pCacheProfile = nullptr;
};
