// The point database summary and the point picker of a point set.
#include "CgPointsVL.h"

#include "CgPointDB.h"
#include "GridCtrl.h"
#include "LoadStr.h"
#include "SmartMenu.h"
#include "SurveyUtilityBase.h"
#include "VLBaseApp.h"

#include <cerrno>
#include <cstdlib>
#include <cwchar>
#include <algorithm>
#include <vector>

namespace {

enum : UINT {
    IDS_SUMMARY_EMPTY = 27614,
    IDS_SUMMARY_COUNT = 27615,
    IDS_SUMMARY_MIN = 27616,
    IDS_SUMMARY_MAX = 27617,
    IDS_SUMMARY_USED = 27618,
    IDS_SUMMARY_FREE = 27621,
    IDS_PICK_COL_FIRST = 27598,   // 27598-27608: the picker's column headers
    IDS_PICK_TITLE = 27609,
    IDS_PICK_BACK = 27610,
    IDS_PICK_OK = 27611,
    IDI_OK = 594,
    IDI_OK_DISABLED = 628,
};

// Marks an elevation that was never set. It is compared exactly, so it must be the same value that
// the points carry.
constexpr double kUnset = -99999999.0;

CSurveyUtilityBase* Util()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->UtilBase() : nullptr;
}

// A name is numeric when it is exactly the decimal integer it starts with
// ("12", not "012", "12A" or "A12"). Values are 64-bit; a digit string
// beyond that range is not numeric.
bool ParseNumericPointName(const CString& name, long long* value)
{
    const wchar_t* text = name.GetString();
    wchar_t* end = nullptr;
    // A successful conversion does not reset errno, so an ERANGE left by earlier code would make a
    // good name look out of range.
    errno = 0;
    const long long n = std::wcstoll(text, &end, 10);
    if (end == text || errno == ERANGE)
        return false;
    CString printed;
    printed.Format(L"%lld", n);
    // Printing the number back and comparing catches what the conversion lets through: leading
    // blanks, a plus sign, leading zeros and trailing text. "-5" passes, "+5" and "-0" do not.
    if (printed != name)
        return false;
    *value = n;
    return true;
}

// b - a for a < b, without overflow.
unsigned long long Gap(long long a, long long b)
{
    // Unsigned subtraction wraps to the true distance even across zero: from -5 to 3 it gives 8.
    // With a > b the result would be a huge number, so callers test the order first.
    return static_cast<unsigned long long>(b) - static_cast<unsigned long long>(a);
}

} // namespace

// Walks the database once, collecting the extent, the runs of used numeric names and the gaps
// between them. Names 1, 2, 3, 5 and 9, read in that order, give the used runs 1-3, 5 and 9, and
// the free numbers 4, 6-8 and 10 onwards. The "empty" text is set first and stays the answer when
// there is no open database or no record matches a point of the set.
CString& CgPointsVL::BuildSummary(CString& text)
{
    text = CLoadStr(IDS_SUMMARY_EMPTY);
    CCgPointDB* db = GetDatabase();
    if (!db || !db->IsOpen())
        return text;
    long count = 0;
    double minN = 0, minE = 0, minZ = kUnset, maxN = 0, maxE = 0, maxZ = kUnset;
    CString used, freeList;
    bool anyNumeric = false;
    long long runStart = 0, previous = 0, last = 0;
    {
        CWaitCursor wait;
        for (int ok = db->RecFirst(); ok; ok = db->RecNext()) {
            CgPoint record;
            if (!db->RecGet(record))
                continue;
            // The record serves only for its name; coordinates come from the set's own point, and
            // a record without one is not counted.
            const CgPoint* point = FindByName(record.getName());
            if (!point)
                continue;
            const double n = point->getNorthing(), e = point->getEasting(), z = point->getElevation();
            // The first point sets both ends of the extent; starting from the zeros above would
            // pull the origin into it.
            if (count == 0) {
                minN = maxN = n;
                minE = maxE = e;
            } else {
                minN = std::min(minN, n);
                maxN = std::max(maxN, n);
                minE = std::min(minE, e);
                maxE = std::max(maxE, e);
            }
            // An unset elevation is no value: it takes no part in the extent.
            if (z != kUnset) {
                // The first elevation that is set replaces the marker, later ones narrow or widen
                // it. If no point has one, both ends stay kUnset and are passed on like that.
                minZ = minZ == kUnset ? z : std::min(minZ, z);
                maxZ = maxZ == kUnset ? z : std::max(maxZ, z);
            }
            ++count;
            long long value = 0;
            // Names that are not numeric still count towards the total and the extent, but are
            // left out of the used and free lists.
            if (!ParseNumericPointName(point->getName(), &value))
                continue;
            CString piece;
            if (!anyNumeric) {
                used = L"  " + point->getName();
                runStart = value;
            } else if (value > previous && Gap(previous, value) > 1) {
                if (previous > runStart) {
                    piece.Format(L"-%lld", previous);
                    used += piece;
                }
                used += L",\r\n  " + point->getName();
                runStart = value;
            }
            previous = value;
            // last starts at 0, so numbers missing before the first name count as free: a first
            // name of 2 frees 1, a first name of 4 frees 1-3. A distance of exactly 2 leaves one
            // number, written without a range.
            if (value > last && Gap(last, value) == 2) {
                piece.Format(L"  %lld,\r\n", value - 1);
                freeList += piece;
            } else if (value > last && Gap(last, value) > 2) {
                piece.Format(L"  %lld-%lld,\r\n", last + 1, value - 1);
                freeList += piece;
            }
            last = value;
            anyNumeric = true;
        }
    }
    // The loop writes a run's end only when the next run begins, so the final run is closed here.
    if (anyNumeric) {
        CString piece;
        if (previous > runStart) {
            piece.Format(L"-%lld", previous);
            used += piece;
        }
        // Everything above the last number is free, shown as an open range such as "10-". At the
        // largest 64-bit value there is nothing above, and last + 1 would overflow.
        if (last < 0x7FFFFFFFFFFFFFFFLL) {
            piece.Format(L"  %lld-", last + 1);
            freeList += piece;
        }
    }
    if (count == 0)
        return text;
    CSurveyUtilityBase* util = Util();
    const auto extent = [util](UINT format, double n, double e, double z) {
        CString labels[3], values[3];
        if (util) {
            // The coordinate is stored in the shared utility and then read back part by part, so
            // nothing else may set one in between. Without a utility the labels and values are
            // empty.
            util->SetCoordValue(n, e, z);
            for (int i = 0; i < 3; ++i) {
                labels[i] = util->GetCoordLabel(i, 1, 1, 10, 0);
                values[i] = util->GetCoordValue(i);
            }
        }
        CString out;
        // The format string must take six strings, label and value in turn for each of the three
        // parts.
        out.Format(CString(CLoadStr(format)).GetString(), labels[0].GetString(), values[0].GetString(),
                   labels[1].GetString(), values[1].GetString(), labels[2].GetString(), values[2].GetString());
        return out;
    };
    text.Format(CString(CLoadStr(IDS_SUMMARY_COUNT)).GetString(), static_cast<int>(count));
    text += extent(IDS_SUMMARY_MIN, minN, minE, minZ);
    text += extent(IDS_SUMMARY_MAX, maxN, maxE, maxZ);
    CString part;
    part.Format(CString(CLoadStr(IDS_SUMMARY_USED)).GetString(), used.GetString());
    text += part;
    part.Format(CString(CLoadStr(IDS_SUMMARY_FREE)).GetString(), freeList.GetString());
    text += part;
    return text;
}

// Fills a grid with the points, lets the user choose one and looks the choice up again by name.
// point is both input, the row to preselect, and output; it is changed only when 1 is returned, so
// a cancelled dialog leaves the caller's choice alone.
int CgPointsVL::PickPoint(CgPoint*& point, int geodetic, CString title)
{
    CVLBaseApp* app = GetVLBaseApp();
    const auto scaled = [app](int px) { return app ? app->GetHiDpi()->ScaleX(px) : px; };
    CSurveyUtilityBase* util = Util();
    const int columns = geodetic ? 11 : 5;
    CGridCtrl grid;
    // Room for every point plus the header row. Points skipped below leave spare rows at the end,
    // which are deleted after the fill.
    grid.SetRowCount(static_cast<int>(GetCount()) + 1);
    grid.SetColumnCount(columns);
    grid.SetFixedRowCount(1);
    grid.SetFixedColumnCount(0);
    grid.SetGridLines(GVL_BOTH);
    grid.SetListMode(TRUE);
    grid.SetSortColumn(1);
    grid.SetSortAscending(TRUE);
    grid.SetCompareFunction(CGridCtrl::pfnCellAlphaNumCompare);
    const int widths[11] = {60, 60, 80, 80, 80, 80, 80, 80, 80, 80, 80};
    for (int c = 0; c < columns; ++c) {
        // The header strings need consecutive ids: the last geodetic column, 10, reads 27598 + 10
        // = 27608.
        grid.SetItemText(0, c, CLoadStr(IDS_PICK_COL_FIRST + static_cast<UINT>(c)));
        grid.SetColumnWidth(c, scaled(widths[c]));
    }
    const auto distance = [util](double v, int from) {
        if (!util || v == kUnset)
            return CString();
        DistanceFormat f;
        f.from = from;
        return util->FormatDistance(v, f);
    };
    int row = 1;
    for (const auto& entry : GetMap()) {
        CgPoint* p = entry.second;
        // With geodetic columns asked for, points that have no geodetic position are not offered
        // at all.
        if (!p || (geodetic && !p->HasGeodetic()))
            continue;
        // Column 0 holds the map key, which the lookup after the dialog depends on.
        grid.SetItemText(row, 0, entry.first);
        grid.SetItemText(row, 1, p->getCode());
        grid.SetItemText(row, 2, distance(p->getNorthing(), 0));
        grid.SetItemText(row, 3, distance(p->getEasting(), 0));
        grid.SetItemText(row, 4, distance(p->getElevation(), 0));
        if (geodetic) {
            grid.SetItemText(row, 5, util ? util->FormatAngle(p->GetLat(), 0, 6, 9, -1) : CString());
            grid.SetItemText(row, 6, util ? util->FormatAngle(p->GetLon(), 0, 6, 10, -1) : CString());
            grid.SetItemText(row, 7, distance(p->GetHgt(), 1));
            // A precision of 0 is one the receiver did not give: left empty.
            const auto precision = [&](double v) { return v > 0.0 ? distance(v, 1) : CString(); };
            grid.SetItemText(row, 8, precision(p->GetLatStdDev()));
            grid.SetItemText(row, 9, precision(p->GetLonStdDev()));
            grid.SetItemText(row, 10, precision(p->GetHgtStdDev()));
        }
        ++row;
    }
    // Must come before the sort, which would otherwise mix the blank rows in with the points.
    while (grid.GetRowCount() > row)
        grid.DeleteRow(grid.GetRowCount() - 1);
    grid.SortItems(CGridCtrl::pfnCellAlphaNumCompare, 0, TRUE);
    int select = -1;
    if (point) {
        // Searched after the sort, because sorting moves the rows. If the name is not listed,
        // select stays -1.
        for (int r = 1; r < grid.GetRowCount(); ++r)
            if (grid.GetItemText(r, 0) == point->getName()) {
                select = r;
                break;
            }
    }
    if (title.IsEmpty())
        title = CLoadStr(IDS_PICK_TITLE);
    CSmartMenu picker(nullptr);
    picker.m_bSizeColumnsToText = true;
    picker.m_bFitColumns = false;
    picker.m_nRowToSelect = select;
    picker.SetCancelButton(CLoadStr(IDS_PICK_BACK), -1, -1);
    picker.SetOkButton(CLoadStr(IDS_PICK_OK), IDI_OK, IDI_OK_DISABLED);
    picker.SetGrid(this, &grid, title, 0);
    if (picker.DoModal() != IDOK)
        return 0;
    const CCellRange selected = grid.GetSelectedCellRange();
    // Row 0 is the header, so a selection there chooses no point.
    if (!selected.IsValid() || selected.GetMinRow() < 1)
        return 0;
    CgPoint* found = nullptr;
    // The row number says nothing about the position in the map once the grid is sorted, so the
    // point is found by the name in the row.
    if (!LookupPointByName(GetMap(), grid.GetItemText(selected.GetMinRow(), 0), &found, 0) || !found)
        return 0;
    point = found;
    return 1;
}
