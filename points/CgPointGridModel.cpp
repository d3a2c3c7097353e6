// The point database grid model.
#include "CgPointGridModel.h"

#include "AlignmentVL.h"
#include "CgPoint.h"
#include "CgPointDB.h"
#include "CgPointsVL.h"
#include "CoordAvCollectionManager.h"
#include "GridCtrl.h"
#include "LoadStr.h"
#include "PntNames.h"
#include "ProfileVL.h"
#include "ProgressWnd.h"
#include "SurveyUtilityBase.h"
#include "VLBaseApp.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cwctype>

namespace {

// The grid being served by the cell callback: one grid at a time.
CgPointGridModel* g_servedModel = nullptr;
CGridCtrl* g_servedGrid = nullptr;

constexpr double kUnset = -99999999.0;
constexpr UINT kCellFormat = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;

int Scaled(int pixels)
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetHiDpi()->ScaleX(pixels) : pixels;
}

CSurveyUtilityBase* Util()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->UtilBase() : nullptr;
}

void CopyHeader(wchar_t (&to)[100], const CString& text)
{
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(text.GetLength()), 99);
    std::copy_n(text.GetString(), n, to);
    to[n] = L'\0';
}

// Field of a coordinate column: the coordinate shown at that display
// position (northing 3, easting 4, elevation 5).
int CoordField(int slot)
{
    CSurveyUtilityBase* util = Util();
    const int index = util ? util->GetCoordIndex(slot) : slot;
    return index >= 0 && index <= 2 ? CCgPointDB::FLD_NORTH + index : CCgPointDB::FLD_NORTH + slot;
}

} // namespace

// Station, offset and cut/fill of one record against the current alignment.
struct CgPointGridModel::AlignValues {
    bool computed = false;
    bool onAlignment = false;
    double displayStation = kUnset;
    double offset = kUnset;
    double cutFill = kUnset;
};

CgPointGridModel::CgPointGridModel(CgPointsVL* points) : m_pPoints(points) {}

CgPointGridModel::~CgPointGridModel()
{
    if (g_servedModel == this) {
        g_servedModel = nullptr;
        g_servedGrid = nullptr;
    }
}

void CgPointGridModel::SetServices(Services services) { m_Services = std::move(services); }

CCgPointDB* CgPointGridModel::Db() const
{
    CCgPointDB* db = m_pPoints ? m_pPoints->GetDatabase() : nullptr;
    return db && db->IsOpen() ? db : nullptr;
}

std::vector<CgPointGridModel::Column>& CgPointGridModel::ColumnTable()
{
    static std::vector<Column> table = [] {
        // Version 2 databases (every open one: older ones are upgraded on
        // opening) keep code, description and note in their wide fields.
        const bool wide = CCgPointDB::kVersion > 1;
        struct Row {
            int field;
            int shown;
            UINT text;
            int slot;
            int width;
        };
        const Row rows[kColumnCount] = {
            {CCgPointDB::FLD_NAME, 1, IDS_COL_NAME, -1, 75},
            {CCgPointDB::FLD_NORTH, 1, 0, 0, 75},
            {CCgPointDB::FLD_EAST, 1, 0, 1, 75},
            {CCgPointDB::FLD_ELEVATION, 1, 0, 2, 75},
            {wide ? CCgPointDB::FLD_CODETEXT : CCgPointDB::FLD_CODE, 1, IDS_COL_CODE, -1, 75},
            {wide ? CCgPointDB::FLD_DESCTEXT : CCgPointDB::FLD_DESC, 1, IDS_COL_DESC, -1, 75},
            {CCgPointDB::FLD_ROLE, 1, IDS_COL_ROLE, -1, 75},
            {CCgPointDB::FLD_TIMESTAMP, 1, IDS_COL_TIME, -1, 100},
            {wide ? CCgPointDB::FLD_NOTETEXT : CCgPointDB::FLD_NOTE, 1, IDS_COL_NOTE, -1, 75},
            {CCgPointDB::FLD_PNTSURV, 1, IDS_COL_METHOD, -1, 100},
            {FIELD_STATION, 0, IDS_COL_STATION, -1, 75},
            {FIELD_OFFSET, 0, IDS_COL_OFFSET, -1, 75},
            {FIELD_CUTFILL, 0, IDS_COL_CUTFILL, -1, 75},
            {CCgPointDB::FLD_STATE, 0, IDS_COL_HIDDEN_FIRST + 0, -1, 75},
            {CCgPointDB::FLD_PNTREF, 0, IDS_COL_HIDDEN_FIRST + 1, -1, 75},
            {CCgPointDB::FLD_PNTGEO, 0, IDS_COL_HIDDEN_FIRST + 2, -1, 75},
            {CCgPointDB::FLD_DTMATTRIB, 0, IDS_COL_HIDDEN_FIRST + 3, -1, 75},
            {CCgPointDB::FLD_ID, 0, IDS_COL_HIDDEN_FIRST + 4, -1, 75},
            {CCgPointDB::FLD_SURVORDER, 0, IDS_COL_HIDDEN_FIRST + 5, -1, 75},
            {CCgPointDB::FLD_ZONENUMBER, 0, IDS_COL_HIDDEN_FIRST + 6, -1, 75},
            {CCgPointDB::FLD_SURVHORD, 0, IDS_COL_HIDDEN_FIRST + 7, -1, 75},
            {CCgPointDB::FLD_SURVVORD, 0, IDS_COL_HIDDEN_FIRST + 8, -1, 75},
        };
        std::vector<Column> out(kColumnCount);
        CSurveyUtilityBase* util = Util();
        for (int i = 0; i < kColumnCount; ++i) {
            Column& c = out[static_cast<std::size_t>(i)];
            c.field = rows[i].field;
            c.shown = rows[i].shown;
            c.coordSlot = rows[i].slot;
            c.width = Scaled(rows[i].width);
            CString header;
            if (c.coordSlot >= 0)
                header = util ? util->GetCoordLabel(c.coordSlot) : CString();
            else
                header = CLoadStr(rows[i].text);
            CopyHeader(c.header, header);
        }
        return out;
    }();
    return table;
}

int CgPointGridModel::UpdateAlignmentColumns(AlignmentVL* alignment)
{
    std::vector<Column>& table = ColumnTable();
    int shown = 0;
    for (Column& c : table) {
        if (c.field == FIELD_STATION || c.field == FIELD_OFFSET || c.field == FIELD_CUTFILL)
            c.shown = alignment ? 1 : 0;
        shown += c.shown ? 1 : 0;
    }
    if (alignment != m_pAlignment)
        ResetCache();
    m_pAlignment = alignment;
    return shown;
}

void CgPointGridModel::ResetCache()
{
    m_Cache.clear();
    m_pCacheAlignment = nullptr;
    m_pCacheProfile = nullptr;
}

void CgPointGridModel::InvalidateAlignmentCache() { ResetCache(); }

void CgPointGridModel::SetupGrid(CGridCtrl* grid, int listMode, int filterMode)
{
    g_servedModel = this;
    g_servedGrid = grid;
    m_pGrid = grid;
    // A new set-up sorts by name ascending; the name order's direction
    // starts over with it, so the rows and the header's marker agree.
    m_SortField = 1;
    m_NameOrderAscending = 1;
    m_FilterMode = filterMode;
    CWaitCursor wait;
    CCgPointDB* db = Db();
    if (!db || !grid)
        return;
    db->RelateCreate();
    db->RelateSort(m_SortField);
    if (m_FilterMode == 1) {
        CCoordAv_CollectionManager* list = m_Services.averagingList ? m_Services.averagingList() : nullptr;
        m_RowCount = list ? list->GetCount() : 0;
    } else {
        m_RowCount = db->RecCount();
    }
    m_FieldCount = db->RelateFieldCount();
    ResetCache();
    BuildNameOrder();
    m_RefreshEnabled = 1;

    grid->SetVirtualMode(TRUE);
    grid->SetCallbackFunc(&CgPointGridModel::OnGridCellText, 0);
    if (!m_pImageList) {
        const int legacy = m_Services.legacyHighResBitmaps ? m_Services.legacyHighResBitmaps() : 0;
        m_pImageList = std::make_unique<CImageList>();
        m_pImageList->Create(legacy ? IDB_ROW_ICONS_LEGACY_HR : IDB_ROW_ICONS, Scaled(16), 1, RGB(255, 255, 255));
    }
    grid->SetImageList(m_pImageList.get());
    grid->SetDefCellHeight(grid->GetDefCellHeight() + 1);
    grid->SetRowCount(static_cast<int>(m_RowCount) + 1);
    AlignmentVL* alignment = m_Services.currentAlignment ? m_Services.currentAlignment() : nullptr;
    const int columns = UpdateAlignmentColumns(alignment);
    grid->SetColumnCount(columns);
    grid->SetFixedRowCount(1);
    grid->SetFixedColumnCount(1);
    grid->SetGridLines(GVL_BOTH);
    grid->SetListMode(TRUE);
    grid->SetSingleRowSelection(listMode ? TRUE : FALSE);
    grid->SetRedraw(TRUE);
    const std::vector<Column>& table = ColumnTable();
    for (int c = 0; c < columns; ++c)
        grid->SetColumnWidth(c, table[static_cast<std::size_t>(c)].width);
    grid->Refresh();
}

BOOL CgPointGridModel::OnGridCellText(GV_DISPINFO* info, LPARAM)
{
    if (g_servedModel && info)
        g_servedModel->FillCell(info);
    return TRUE;
}

long CgPointGridModel::SortedIndex(long row) const
{
    if ((m_SortField == 1 || m_SortField == -1) && row >= 1 && row <= static_cast<long>(m_NameOrder.size()))
        return m_NameOrder[static_cast<std::size_t>(row - 1)];
    return row;
}

CString CgPointGridModel::NameOfEntry(long entry) const
{
    CCoordAv_CollectionManager* list = m_Services.averagingList ? m_Services.averagingList() : nullptr;
    CCoordAverager* e = list ? list->GetAt(static_cast<int>(entry)) : nullptr;
    CString name;
    if (!e || !e->GetPointName(&name))
        return CString();
    return name;
}

long CgPointGridModel::RecordOfRow(long row)
{
    CCgPointDB* db = Db();
    if (!db || row < 1)
        return 0;
    if (m_FilterMode == 1) {
        // The averaging entry's point, wherever its record lies.
        const CString name = NameOfEntry(row - 1);
        if (name.IsEmpty() || !db->RecFind(name))
            return 0;
        return db->RecNo();
    }
    if (m_SortField == 1 || m_SortField == -1) {
        const long rec = SortedIndex(row);
        return rec <= db->RecCount() ? rec : 0;
    }
    return db->RelateRecNo(row);
}

const CgPointGridModel::AlignValues& CgPointGridModel::ValuesOf(long rec)
{
    static const AlignValues none;
    CCgPointDB* db = Db();
    if (!db || !m_pAlignment)
        return none;
    AlignmentVL* alignment = m_pAlignment;
    ProfAlign* profile = alignment->m_pCurrentProfile;
    if (m_pCacheAlignment != alignment || m_pCacheProfile != profile) {
        m_Cache.clear();
        m_pCacheAlignment = alignment;
        m_pCacheProfile = profile;
    }
    const std::size_t at = static_cast<std::size_t>(rec);
    if (m_Cache.size() <= at)
        m_Cache.resize(std::max<std::size_t>(at + 1, static_cast<std::size_t>(db->RecCount()) + 1));
    AlignValues& v = m_Cache[at];
    if (v.computed)
        return v;
    v.computed = true;
    CgPoint point;
    if (!db->RecGoto(rec) || !db->RecGet(point))
        return v;
    const Pnt pnt = point.getPnt();
    double station = kUnset, offset = kUnset;
    if (!alignment->StationOffsetOfPoint(&station, &offset, pnt, 1, nullptr, 0))
        return v;
    v.onAlignment = true;
    v.displayStation = alignment->ToDisplayStation(station, 0, nullptr);
    v.offset = offset;
    if (point.getElevation() == kUnset)
        return v;
    if (!alignment->m_pCurrentProfile)
        alignment->SelectFirstProfile();
    auto* vertical = dynamic_cast<ProfAlignVL*>(alignment->m_pCurrentProfile);
    m_pCacheProfile = alignment->m_pCurrentProfile;
    double design = kUnset;
    if (vertical && vertical->ElevationAtStation(vertical->StationToDistance(station), &design) && design != kUnset)
        v.cutFill = design - point.getElevation();
    return v;
}

CString CgPointGridModel::AlignmentText(long rec, int field)
{
    const AlignValues& v = ValuesOf(rec);
    CSurveyUtilityBase* util = Util();
    if (!v.onAlignment || !util)
        return CString();
    if (field == FIELD_STATION) {
        DistanceFormat f;
        f.station = 1;
        return util->FormatDistance(v.displayStation, f);
    }
    if (field == FIELD_OFFSET)
        return util->FormatDistance(v.offset, DistanceFormat{});
    if (field == FIELD_CUTFILL && v.cutFill != kUnset)
        return util->FormatDistance(v.cutFill, DistanceFormat{});
    return CString();
}

void CgPointGridModel::FillCell(GV_DISPINFO* info)
{
    GV_ITEM& item = info->item;
    if (!m_pGrid || !m_pGrid->IsCellVisible(item.row, item.col) || m_RefreshEnabled != 1)
        return;
    item.nState = (item.nState | GVIS_READONLY) & ~(GVIS_SORTASC | GVIS_SORTDESC);
    item.nFormat = kCellFormat;
    item.iImage = -1;
    item.nMargin = 1;
    if (item.row >= m_pGrid->GetFixedRowCount() && item.col >= m_pGrid->GetFixedColumnCount())
        item.crBkClr = (item.row % 2) ? kOddRowColour : kEvenRowColour;
    const std::vector<Column>& table = ColumnTable();
    if (item.col < 0 || item.col >= kColumnCount)
        return;
    const Column& column = table[static_cast<std::size_t>(item.col)];
    if (item.row == 0) {
        item.strText = column.header;
        const int magnitude = m_SortField < 0 ? -m_SortField : m_SortField;
        if (column.field == magnitude)
            item.nState |= m_SortField > 0 ? GVIS_SORTASC : GVIS_SORTDESC;
        return;
    }
    CCgPointDB* db = Db();
    const long rec = RecordOfRow(item.row);
    if (!db || rec < 1 || !db->RecGoto(rec))
        return;
    const int field = column.coordSlot >= 0 ? CoordField(column.coordSlot) : column.field;
    if (field >= 1) {
        item.strText = db->RelateFormatData(db->RelateFieldName(field), db->RelateFieldData(field));
    } else if (m_pAlignment) {
        item.strText = AlignmentText(rec, field);
    }
    if (item.col == 0) {
        item.nState |= GVIS_ROWICON;
        if (m_Services.pointImage) {
            const CString name = db->RelateFieldData(CCgPointDB::FLD_NAME);
            if (CgPoint* point = m_pPoints->FindByName(name))
                item.iImage = m_Services.pointImage(*point);
        }
    }
}

void CgPointGridModel::OnGridHeaderClick(CGridCtrl* grid, int row, int column)
{
    if (row != 0 || column < 0 || column >= kColumnCount)
        return;
    const int field = ColumnTable()[static_cast<std::size_t>(column)].field;
    if (field < 1)
        return;   // station, offset and cut/fill do not sort
    const int magnitude = m_SortField < 0 ? -m_SortField : m_SortField;
    m_SortField = static_cast<short>(field == magnitude ? -m_SortField : field);
    if (m_SortField == 1 || m_SortField == -1)
        UpdateNameOrder();
    if ((m_SortField == 1 && !m_NameOrderAscending) || (m_SortField == -1 && m_NameOrderAscending)) {
        std::reverse(m_NameOrder.begin(), m_NameOrder.end());
        m_NameOrderAscending = m_NameOrderAscending ? 0 : 1;
    }
    CWaitCursor wait;
    if (CCgPointDB* db = Db())
        db->RelateSort(m_SortField);
    if (grid) {
        grid->ResetSelectedRange();
        grid->Refresh();
    }
}

void CgPointGridModel::BuildNameOrder()
{
    m_NameOrder.clear();
    m_NameOrderDeletions.clear();
    CCgPointDB* db = Db();
    if (!db)
        return;
    // The ids in the order a surveyor reads them (numbers by value), the
    // same order as every other list of points.
    std::vector<std::pair<CString, long>> names;
    const long count = db->RecCount();
    names.reserve(static_cast<std::size_t>(count > 0 ? count : 0));
    for (long rec = 1; rec <= count; ++rec) {
        if (!db->RecGoto(rec))
            break;
        names.emplace_back(db->RelateFieldData(CCgPointDB::FLD_NAME), rec);
    }
    std::stable_sort(names.begin(), names.end(), [](const auto& a, const auto& b) {
        return CPntNames::CompareNames(a.first, b.first) < 0;
    });
    m_NameOrder.reserve(names.size());
    for (const auto& entry : names)
        m_NameOrder.push_back(entry.second);
    if (!m_NameOrderAscending)
        std::reverse(m_NameOrder.begin(), m_NameOrder.end());
}

void CgPointGridModel::UpdateNameOrder()
{
    for (const NameOrderDeletion& batch : m_NameOrderDeletions) {
        // A record's new number is its old one less the deleted records
        // before it: a bit set of the deleted records with a count before
        // each 64 of them gives that from two small tables that stay in the
        // cache, whatever order the name order visits the records in.
        const std::size_t slots = static_cast<std::size_t>(batch.countBefore) + 1;
        std::vector<std::uint64_t> bits((slots + 63) / 64, 0);
        for (const long rec : batch.deleted)
            if (rec >= 1 && static_cast<std::size_t>(rec) < slots)
                bits[static_cast<std::size_t>(rec) / 64] |= std::uint64_t(1) << (rec % 64);
        std::vector<std::uint32_t> before(bits.size(), 0);
        for (std::size_t i = 1; i < bits.size(); ++i)
            before[i] = before[i - 1] + static_cast<std::uint32_t>(std::popcount(bits[i - 1]));
        std::size_t out = 0;
        for (const long rec : m_NameOrder) {
            const auto at = static_cast<std::size_t>(rec);
            if (rec < 1 || at >= slots)
                continue;
            const std::uint64_t word = bits[at / 64];
            const std::uint64_t bit = std::uint64_t(1) << (at % 64);
            m_NameOrder[out] = rec - static_cast<long>(before[at / 64] + std::popcount(word & (bit - 1)));
            out += (word & bit) != 0 ? 0 : 1;
        }
        m_NameOrder.resize(out);
    }
    m_NameOrderDeletions.clear();
}

CgPoint* CgPointGridModel::GetSelectedPoint(CGridCtrl* grid, int filterMode)
{
    CCgPointDB* db = Db();
    if (!grid || !db)
        return nullptr;
    const CCellRange range = grid->GetSelectedCellRange();
    if (!range.IsValid() || range.GetMinRow() < 1)
        return nullptr;
    // The caller's filter mode is the grid's: the same mapping as the cells.
    const int saved = m_FilterMode;
    m_FilterMode = filterMode;
    const long rec = RecordOfRow(range.GetMinRow());
    m_FilterMode = saved;
    CgPoint point;
    if (rec < 1 || !db->RecGoto(rec) || !db->RecGet(point))
        return nullptr;
    return m_pPoints->FindByName(point.getName());
}

void CgPointGridModel::EditSelectedPoint(CGridCtrl* grid)
{
    CgPoint* point = GetSelectedPoint(grid, m_FilterMode);
    if (!point || !m_Services.editPoint)
        return;
    if (m_Services.editPoint(point) != 1)
        return;
    if (m_Services.writeStoredRecord)
        m_Services.writeStoredRecord(point);
    if (m_Services.updateMap)
        m_Services.updateMap();
    ResetCache();
    if (CCgPointDB* db = Db()) {
        // The edit may have changed the sorted field or the name.
        db->RelateCreate();
        db->RelateSort(m_SortField);
        BuildNameOrder();
    }
    if (grid)
        grid->Refresh();
}

// The rows' records and points are looked up in the memory they lie in at
// random (the record list, the names, the name map's table, the points):
// each look-up of a row waits for several reads from main memory. Here
// each read of a run of rows is asked for at once, one step after the other,
// so that the waits of the run overlap; the deletion then finds everything
// in the cache. Nothing is changed, and what the deletion looks up it looks
// up again.
template <class It>
void CgPointGridModel::PrefetchRows(It first, std::size_t n, std::array<long, kLookAhead>& recs)
{
    CCgPointDB* db = Db();
    for (std::size_t i = 0; i < n; ++i, ++first) {
        recs[i] = RecordOfRow(*first);
        db->PrefetchRecord(recs[i]);
    }
    for (std::size_t i = 0; i < n; ++i)
        db->PrefetchName(recs[i]);
    std::array<std::wstring, kLookAhead>& names = m_PrefetchNames;
    for (std::size_t i = 0; i < n; ++i)
        db->RecName(recs[i], names[i]);   // the name is left in names[i]
    for (int step = 0; step <= 2; ++step)
        for (std::size_t i = 0; i < n; ++i)
            m_pPoints->GetMap().Prefetch(names[i], step);
    // The point itself is read as it is destroyed.
    for (std::size_t i = 0; i < n; ++i)
        if (const CgPoint* point = m_pPoints->FindByNameView(names[i]))
            for (std::size_t line = 0; line < sizeof(CgPoint); line += 64)
                __builtin_prefetch(reinterpret_cast<const char*>(point) + line);
}

void CgPointGridModel::DeleteSelectedRows(CGridCtrl* grid)
{
    CCgPointDB* db = Db();
    if (!grid || !db)
        return;
    // The selected rows (first column), read from the grid once; the walk
    // goes from the bottom up. A selection that takes in the header row
    // deletes nothing.
    const std::vector<int> rows = grid->GetSelectedRows(1);
    if (rows.empty() || rows.front() < 1)
        return;
    const int total = static_cast<int>(rows.size());
    std::unique_ptr<CProgressWnd> progress;
    if (!m_Services.deleteProgress) {
        progress = std::make_unique<CProgressWnd>(AfxGetMainWnd(), CLoadStr(IDS_DELETE_TITLE), FALSE, TRUE);
        progress->SetRange(0, total, 1);
        progress->SetText(CLoadStr(IDS_DELETE_TEXT));
    }
    m_RefreshEnabled = 0;
    // Rows keep their records for the whole walk: the database holds the
    // deleted records' places until the batch ends, and the relation and
    // name order are brought up to date once afterwards.
    db->BeginDeleteBatch();
    std::vector<long> deleted;   // table-order numbers before the batch
    deleted.reserve(static_cast<std::size_t>(total));
    std::wstring nameRoom;
    int done = 0;
    std::array<long, kLookAhead> ahead{};
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        const auto walked = static_cast<std::size_t>(it - rows.rbegin());
        if (m_FilterMode != 1 && walked % kLookAhead == 0)
            PrefetchRows(it, std::min(kLookAhead, rows.size() - walked), ahead);
        const int row = *it;
        // The record's name and point are held in memory: the table is
        // not read, and the point's record is not looked up again.
        const long rec = RecordOfRow(row);
        const std::wstring_view pointName = rec >= 1 ? db->RecName(rec, nameRoom) : std::wstring_view();
        int ok = 0;
        if (!pointName.empty() && m_Services.deletePoint) {
            if (CgPoint* point = m_pPoints->FindByNameView(pointName))
                ok = m_Services.deletePoint(point);
        } else if (!pointName.empty()) {
            ok = m_pPoints->DeleteNamedPoint(pointName, rec);
        }
        if (ok == 1) {
            deleted.push_back(rec);
            if (m_Services.writeDeletedRecord)
                m_Services.writeDeletedRecord(CString(pointName.data(), static_cast<int>(pointName.size())));
        }
        // A cancel stops after the row in hand.
        ++done;
        if (m_Services.deleteProgress) {
            if (m_Services.deleteProgress(done, total))
                break;
        } else {
            progress->StepIt();
            if (progress->PeekAndPump())
                break;
        }
    }
    progress.reset();
    grid->ResetSelectedRange();
    // The batch's end starts the table's sync on its worker: last, so that
    // the work above does not share a processor with it.
    db->EndDeleteBatch();
    // The relation keeps its order without the deleted records; the name
    // order loses them and the numbers after each shift down.
    if (!deleted.empty()) {
        m_NameOrderDeletions.push_back({db->RecCount() + static_cast<long>(deleted.size()), std::move(deleted)});
        // Shown in name order, the rows need it now; otherwise it waits until
        // the name header is tapped.
        if (m_SortField == 1 || m_SortField == -1)
            UpdateNameOrder();
    }
    ResetCache();
    if (m_FilterMode == 1) {
        CCoordAv_CollectionManager* list = m_Services.averagingList ? m_Services.averagingList() : nullptr;
        m_RowCount = list ? list->GetCount() : 0;
    } else {
        m_RowCount = db->RecCount();
    }
    grid->SetRowCount(static_cast<int>(m_RowCount) + 1);
    m_RefreshEnabled = 1;
    grid->Refresh();
}
