// The project's staking list.
#include "StakingListVL.h"

#include "CgPoint.h"
#include "CgPointDB.h"
#include "CgPointsVL.h"
#include "GridCtrl.h"
#include "LoadStr.h"
#include "Pnt.h"
#include "ProgressWnd.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Keeps the order in which points are to be staked. The list has no container of its own: a point
// is listed when its stake order is above 0, and each change to that order or to the role is also
// sent to the point database through WritePoint. The grid is a view rebuilt from the points by
// FillGrid, whose rows carry point pointers that the reordering methods read back. The bulk
// methods switch flushing off, write many records, then restore the former setting. Step and
// GetNearest pick the next point to stake from the same orders and roles.
constexpr double kUnset = -99999999.0;
// GetNext and GetPrevious look at orders below this (the renumbering mark
// lies above it).
constexpr int kSearchStart = 9999999;

// Either coordinate being unset disqualifies the point, since a distance taken from the sentinel
// would look like a real, huge number. The elevation is not considered.
bool HasPlanPosition(const CgPoint& p) { return p.getNorthing() != kUnset && p.getEasting() != kUnset; }

} // namespace

StakingListVL::StakingListVL(CgPointsVL* points) : m_pPoints(points) {}

StakingListVL::~StakingListVL() = default;

// Each service may be left empty; the methods here test one before calling it and fall back or do
// nothing.
void StakingListVL::SetServices(Services services) { m_Services = std::move(services); }

// Returns 0 when there is no open database, no record under the point's name, or the read fails;
// otherwise 1 for an unchanged record or the result of the update. A 0 leaves the point in memory
// changed but not stored.
int StakingListVL::WritePoint(CgPoint* point, int flush)
{
    CCgPointDB* db = m_pPoints ? m_pPoints->GetDatabase() : nullptr;
    if (!point || !db || !db->IsOpen() || !db->RecFind(point->getName()))
        return 0;
    CgPointRecord record;
    // The whole record is read first so that the update changes just the role and the order and
    // keeps its other fields.
    if (!db->RecGet(record))
        return 0;
    // Skipping equal records saves a write, which matters when a renumbering leaves many points
    // where they were.
    if (record.role == point->getRole() && record.survOrder == point->GetStakeOrder())
        return 1;
    record.role = point->getRole();
    record.survOrder = point->GetStakeOrder();
    return db->RecUpdate(record, flush);
}

void StakingListVL::SetFlushing(int on)
{
    if (m_pPoints && m_pPoints->IsDatabaseOpen() == 1)
        m_pPoints->SetFlush(on);
}

// An order other than 0 means the point is already listed, so adding it twice returns false and
// keeps its place. The return value does not tell whether the database write succeeded.
bool StakingListVL::AddPoint(CgPoint* point, CGridCtrl* grid)
{
    if (!point || point->GetStakeOrder() != 0)
        return false;
    point->SetStakeOrder(m_NextOrder);
    // A point already staked or kept retains that role; it joins the list and the grid, but Step
    // and GetNearest will pass over it.
    if (point->getRole() != ROLE_STAKED && point->getRole() != ROLE_KEEP)
        point->setRole(ROLE_TO_STAKE);
    ++m_Count;
    ++m_NextOrder;
    WritePoint(point, m_pPoints ? m_pPoints->GetFlush() : 1);
    // Refilling also recomputes the next order as the highest listed order plus 1.
    if (grid)
        FillGrid(grid);
    return true;
}

bool StakingListVL::AddPointById(const Pnt& pnt, CGridCtrl* grid)
{
    CgPoint* point = m_pPoints ? m_pPoints->FindPoint(pnt) : nullptr;
    return point ? AddPoint(point, grid) : false;
}

// The remaining orders are not closed up: removing order 2 from 1, 2, 3 leaves 1 and 3, which is
// enough for sorting and stepping.
void StakingListVL::RemovePoint(CgPoint* point)
{
    if (!point || point->GetStakeOrder() <= 0)
        return;
    point->SetStakeOrder(0);
    // Just the pending role is cleared, so a staked point is still known as staked after it leaves
    // the list.
    if (point->getRole() == ROLE_TO_STAKE)
        point->setRole(ROLE_NONE);
    WritePoint(point, m_pPoints ? m_pPoints->GetFlush() : 1);
}

void StakingListVL::Clear()
{
    m_Count = 0;
    m_NextOrder = 1;
    if (!m_pPoints)
        return;
    // The flush setting is read before it is switched off so that the caller's choice can be put
    // back after the loop.
    const int flush = m_pPoints->GetFlush();
    SetFlushing(0);
    for (const auto& entry : m_pPoints->GetMap())
        RemovePoint(entry.second);
    SetFlushing(flush);
}

int StakingListVL::GetStakeOrder(const Pnt& pnt) const
{
    const CgPoint* point = m_pPoints ? m_pPoints->FindPoint(pnt) : nullptr;
    return point ? point->GetStakeOrder() : 0;
}

// The stake order stays, so the point keeps its row in the grid, while the new role takes it out
// of Step and GetNearest.
void StakingListVL::MarkStaked(const Pnt& pnt)
{
    CgPoint* point = m_pPoints ? m_pPoints->FindPoint(pnt) : nullptr;
    if (!point)
        return;
    point->setRole(ROLE_STAKED);
    WritePoint(point, m_pPoints->GetFlush());
    if (m_Services.redrawPoint)
        m_Services.redrawPoint(point);
    else
        m_pPoints->DrawPoint(point);
}

// ---- The dialog's grid ----------------------------------------------------------

void StakingListVL::SetRow(CGridCtrl* grid, int row, CgPoint* point) const
{
    grid->SetItemText(row, COL_NAME, point->getName());
    grid->SetItemText(row, COL_CODE, point->getCode());
    grid->SetItemText(row, COL_IMAGE, L"");
    grid->SetItemImage(row, COL_IMAGE, m_Services.pointImage ? m_Services.pointImage(*point) : -1);
    CString order;
    order.Format(L"%d", point->GetStakeOrder());
    grid->SetItemText(row, COL_ORDER, order);
    // The point pointer goes into every column's cell. MoveRow and the ordering methods get their
    // points from the name column, so a row written without it would be skipped by them.
    for (int c = 0; c < COL_COUNT; ++c)
        grid->SetItemData(row, c, reinterpret_cast<LPARAM>(point));
}

void StakingListVL::FillGrid(CGridCtrl* grid)
{
    if (!grid)
        return;
    // The listed points in stake order (equal orders keep the point map's
    // order), written into rows made in one step: inserting row by row
    // costs the grid a pass over all its cells each time.
    std::vector<CgPoint*> listed;
    if (m_pPoints)
        for (const auto& entry : m_pPoints->GetMap())
            if (CgPoint* point = entry.second; point && point->GetStakeOrder() > 0)
                listed.push_back(point);
    // Sorting is done on the pointers before any row exists; the last element then holds the
    // highest order, which the next-order calculation below relies on.
    std::stable_sort(listed.begin(), listed.end(),
                     [](const CgPoint* a, const CgPoint* b) { return a->GetStakeOrder() < b->GetStakeOrder(); });
    grid->DeleteNonFixedRows();
    const int fixed = grid->GetFixedRowCount();
    // The new row count includes the fixed heading rows, so data row i sits at fixed + i.
    grid->SetRowCount(fixed + static_cast<int>(listed.size()));
    for (std::size_t i = 0; i < listed.size(); ++i)
        SetRow(grid, fixed + static_cast<int>(i), listed[i]);
    m_NextOrder = listed.empty() ? 1 : listed.back()->GetStakeOrder() + 1;
    grid->AutoSizeColumns();
    grid->ExpandColumnsToFit(FALSE);
    grid->Refresh();
}

// Swaps the orders of two neighbouring rows and leaves the others alone, so gaps survive: rows
// with orders 4 and 7 become 7 and 4, shown again as 4 above 7 with the points exchanged.
void StakingListVL::MoveRow(CGridCtrl* grid, int row, bool up)
{
    if (!grid)
        return;
    const int other = up ? row - 1 : row + 1;
    const int fixed = grid->GetFixedRowCount();
    // Both rows are checked, so moving the first data row up or the last one down does nothing.
    if (row < fixed || other < fixed || row >= grid->GetRowCount() || other >= grid->GetRowCount())
        return;
    auto* a = reinterpret_cast<CgPoint*>(grid->GetItemData(row, COL_NAME));
    auto* b = reinterpret_cast<CgPoint*>(grid->GetItemData(other, COL_NAME));
    if (!a || !b)
        return;
    const int orderA = a->GetStakeOrder();
    a->SetStakeOrder(b->GetStakeOrder());
    b->SetStakeOrder(orderA);
    // The orders are swapped before this because SetRow prints the point's current order.
    SetRow(grid, row, b);
    SetRow(grid, other, a);
    const int flush = m_pPoints ? m_pPoints->GetFlush() : 1;
    WritePoint(a, flush);
    WritePoint(b, flush);
    // The selection follows the moved point to its new row, so repeated moves act on the same
    // point.
    grid->SetSelectedRange(other, 0, other, COL_COUNT - 1, TRUE, TRUE);
    grid->SetFocusCell(other, 0);
    if (!grid->IsCellVisible(other, 0))
        grid->EnsureVisible(other, 0);
    grid->Refresh();
}

// The grid does the sorting, and the points are then numbered 1, 2, 3... from the top row down,
// which removes gaps in the orders.
void StakingListVL::OrderByName(CGridCtrl* grid)
{
    if (!grid)
        return;
    grid->SortItems(CGridCtrl::pfnCellAlphaNumCompare, COL_NAME, TRUE);
    const int flush = m_pPoints ? m_pPoints->GetFlush() : 1;
    SetFlushing(0);
    int order = 1;
    for (int row = grid->GetFixedRowCount(); row < grid->GetRowCount(); ++row) {
        if (auto* point = reinterpret_cast<CgPoint*>(grid->GetItemData(row, COL_NAME))) {
            point->SetStakeOrder(order++);
            WritePoint(point, 0);
        }
    }
    SetFlushing(flush);
    FillGrid(grid);
}

// Renumbers the grid's points as a chain: the given row gets 1, and each following order goes to
// the open point nearest to the one just chosen, not nearest to the start.
void StakingListVL::OrderByNearestFrom(CGridCtrl* grid, int row)
{
    if (!grid || row < grid->GetFixedRowCount() || row >= grid->GetRowCount())
        return;
    auto* start = reinterpret_cast<CgPoint*>(grid->GetItemData(row, COL_NAME));
    if (!start)
        return;
    // The pointers are collected in grid order, so an index here stands for the row position and
    // serves to settle ties.
    std::vector<CgPoint*> rows;
    for (int r = grid->GetFixedRowCount(); r < grid->GetRowCount(); ++r)
        if (auto* p = reinterpret_cast<CgPoint*>(grid->GetItemData(r, COL_NAME)))
            rows.push_back(p);
    const int flush = m_pPoints ? m_pPoints->GetFlush() : 1;
    SetFlushing(0);
    for (CgPoint* p : rows)
        p->SetStakeOrder(0);
    // The points still to order: those with a plan position side by side in
    // plain arrays (removal swaps the last one in, so ties are settled by the
    // grid row explicitly: the upper row wins), those without one in grid
    // order; they come after every point that has one.
    std::vector<double> north, east;
    std::vector<std::size_t> rowOf;
    std::vector<std::size_t> unpositioned;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i] == start)
            continue;
        if (HasPlanPosition(*rows[i])) {
            north.push_back(rows[i]->getNorthing());
            east.push_back(rows[i]->getEasting());
            rowOf.push_back(i);
        } else {
            unpositioned.push_back(i);
        }
    }
    // Points without a position are taken in order through this index, so nothing is removed from
    // their list.
    std::size_t nextUnpositioned = 0;
    int order = 1;
    start->SetStakeOrder(order);
    WritePoint(start, 0);
    bool lastPositioned = HasPlanPosition(*start);
    double n0 = start->getNorthing(), e0 = start->getEasting();
    while (!rowOf.empty() || nextUnpositioned < unpositioned.size()) {
        // An index equal to the size means no positioned point was chosen, and the branch below
        // then takes the next unpositioned one.
        std::size_t best = rowOf.size();
        if (lastPositioned) {
            double bestSquare = 0.0;
            for (std::size_t k = 0; k < rowOf.size(); ++k) {
                const double dn = north[k] - n0, de = east[k] - e0;
                const double square = dn * dn + de * de;
                // Squared distances give the same ranking without a root. From (0, 0), points at
                // (0, 3) and (0, -3) both give 9, so the one in the upper row is chosen.
                if (best == rowOf.size() || square < bestSquare || (square == bestSquare && rowOf[k] < rowOf[best])) {
                    best = k;
                    bestSquare = square;
                }
            }
        } else if (!rowOf.empty()) {
            // No distance from here: the first open row goes next.
            best = static_cast<std::size_t>(std::min_element(rowOf.begin(), rowOf.end()) - rowOf.begin());
            // Reached with positioned points still open just when the start has no position. With
            // an unpositioned point at index 2 and a positioned one at index 5, index 2 goes
            // first; the chain by distance begins once a positioned point is chosen.
            if (nextUnpositioned < unpositioned.size() && unpositioned[nextUnpositioned] < rowOf[best])
                best = rowOf.size();
        }
        CgPoint* chosen = nullptr;
        if (best < rowOf.size()) {
            chosen = rows[rowOf[best]];
            // The position must be copied before the last entry overwrites this slot. The three
            // arrays are changed together so that one index keeps meaning one point.
            n0 = north[best];
            e0 = east[best];
            lastPositioned = true;
            north[best] = north.back();
            east[best] = east.back();
            rowOf[best] = rowOf.back();
            north.pop_back();
            east.pop_back();
            rowOf.pop_back();
        } else {
            chosen = rows[unpositioned[nextUnpositioned++]];
            lastPositioned = false;
        }
        chosen->SetStakeOrder(++order);
        WritePoint(chosen, 0);
    }
    SetFlushing(flush);
    FillGrid(grid);
}

// stakeNow is set to 1 on request and otherwise left as the caller had it, even when the dialog is
// cancelled.
void StakingListVL::AddWithFindDialog(CGridCtrl* grid, int& stakeNow)
{
    if (!m_Services.findDialog)
        return;
    int now = 0;
    if (m_Services.findDialog(m_NextOrder, &now) != 1)
        return;
    FillGrid(grid);
    if (now)
        stakeNow = 1;
}

// ---- The stakeout manager -------------------------------------------------------

void StakingListVL::OrderAllByNearest(CgPoint* start)
{
    if (!m_pPoints || !start)
        return;
    // The candidates' plan positions side by side, in point-map order, so
    // that the nearest search walks plain arrays.
    std::vector<CgPoint*> marked;
    std::vector<double> north, east;
    const int flush = m_pPoints->GetFlush();
    SetFlushing(0);
    for (const auto& entry : m_pPoints->GetMap()) {
        CgPoint* p = entry.second;
        if (!p || p->GetStakeOrder() <= 0)
            continue;
        // The mark replaces the old number so that no former order can collide with a new one;
        // Step ignores it because it lies above its search limit.
        p->SetStakeOrder(kMarked);
        WritePoint(p, 0);
        if (p == start || !HasPlanPosition(*p))
            continue;   // a point without a position is never reached
        marked.push_back(p);
        north.push_back(p->getNorthing());
        east.push_back(p->getEasting());
    }
    CProgressWnd progress(nullptr, CLoadStr(IDS_ORDER_TITLE), FALSE, FALSE);
    progress.SetRange(0, 10, 1);
    progress.SetText(CLoadStr(IDS_ORDER_TEXT));
    int order = 1;
    start->SetStakeOrder(order);
    WritePoint(start, 0);
    std::vector<unsigned char> taken(marked.size(), 0);
    double n0 = start->getNorthing(), e0 = start->getEasting();
    if (HasPlanPosition(*start)) {
        for (;;) {
            std::size_t best = marked.size();
            // The limit doubles as the starting best, so a point at kFar or beyond is never chosen
            // and ends the chain if nothing nearer is left.
            double bestSquare = kFar * kFar;
            for (std::size_t i = 0; i < marked.size(); ++i) {
                if (taken[i])
                    continue;
                const double dn = north[i] - n0, de = east[i] - e0;
                const double square = dn * dn + de * de;
                // The strict comparison lets the earlier point in map order win a tie. Entries are
                // flagged as taken rather than moved, which keeps that order intact.
                if (square < bestSquare) {
                    bestSquare = square;
                    best = i;
                }
            }
            if (best == marked.size())
                break;
            taken[best] = 1;
            marked[best]->SetStakeOrder(++order);
            WritePoint(marked[best], 0);
            n0 = north[best];
            e0 = east[best];
            progress.StepIt();
            progress.PeekAndPump();
        }
    }
    SetFlushing(flush);
    // The next added point continues after the last number given: a chain of 5 points leaves 6.
    m_NextOrder = order + 1;
}

// Compares by name. Without the service or with an empty station name no point counts as occupied.
bool StakingListVL::IsOccupied(const CgPoint& point) const
{
    if (!m_Services.occupiedStation)
        return false;
    const CString station = m_Services.occupiedStation();
    return !station.IsEmpty() && station == point.getName();
}

// Finds the pending point with the closest order after or before the current one, wrapping round
// at the ends. With orders 1, 2 and 3, going forward from 3 yields 1 and going back from 1 yields
// 3. If the current point is the sole candidate, the wrap returns it again.
bool StakingListVL::Step(const CgPoint* current, Pnt& out, bool forward) const
{
    if (!m_pPoints)
        return false;
    int c = 0;
    if (current) {
        // The order is taken from the point of that name in the map when there is one, so the
        // caller may pass a copy whose order is out of date.
        const CgPoint* own = m_pPoints->FindByName(current->getName());
        c = (own ? own : current)->GetStakeOrder();
    }
    const auto search = [&](bool wrap) -> CgPoint* {
        CgPoint* best = nullptr;
        // The start value lies outside the accepted orders on the losing side, so the first
        // candidate always replaces it.
        int bestOrder = forward ? kSearchStart : 0;
        for (const auto& entry : m_pPoints->GetMap()) {
            CgPoint* p = entry.second;
            if (!p || p->getRole() != ROLE_TO_STAKE || IsOccupied(*p))
                continue;
            const int order = p->GetStakeOrder();
            if (order <= 0 || order >= kSearchStart)
                continue;
            // The first pass admits just orders strictly beyond the current one. With no current
            // point c is 0: forward finds the lowest order directly, while backward finds nothing
            // and gets the highest from the wrapped pass.
            if (!wrap && (forward ? order <= c : order >= c))
                continue;
            if (forward ? order < bestOrder : order > bestOrder) {
                best = p;
                bestOrder = order;
            }
        }
        return best;
    };
    CgPoint* chosen = search(false);
    if (!chosen)
        chosen = search(true);
    if (!chosen)
        return false;
    chosen->getPnt(out);
    return true;
}

bool StakingListVL::GetNext(const CgPoint* current, Pnt& out) const { return Step(current, out, true); }

bool StakingListVL::GetPrevious(const CgPoint* current, Pnt& out) const { return Step(current, out, false); }

// Ignores the stake order apart from requiring the point to be listed. Staked, kept and occupied
// points are left out; null means no candidate remains.
CgPoint* StakingListVL::GetNearest(double northing, double easting) const
{
    if (!m_pPoints)
        return nullptr;
    CgPoint here;
    here.setNorthing(northing);
    here.setEasting(easting);
    here.setElevation(0.0);
    CgPoint* best = nullptr;
    double bestDistance = 0.0;
    for (const auto& entry : m_pPoints->GetMap()) {
        CgPoint* p = entry.second;
        if (!p || p->GetStakeOrder() <= 0 || p->getRole() == ROLE_STAKED || p->getRole() == ROLE_KEEP || IsOccupied(*p))
            continue;
        const double d = p->Distance(here, 0);
        // The first candidate is accepted even if its distance is unset, and any real distance
        // then replaces it. Without the unset tests the large negative sentinel would count as the
        // shortest distance. Equal distances keep the earlier point in the map.
        if (!best || (d != kUnset && (bestDistance == kUnset || d < bestDistance))) {
            best = p;
            bestDistance = d;
        }
    }
    return best;
}
