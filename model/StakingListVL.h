// The project's staking list: the points the surveyor means to stake, in
// order. The list holds no points of its own: a point is listed when its
// stake order (CgPoint::GetStakeOrder) is above 0, and the order gives its
// place. Survey roles used here: 2 listed and still to stake, 3 staked, 8 a
// role that like 3 keeps a point from being set to 2, 0 cleared.
//
// Every change of a point is written straight to the point database (the
// record's ROLE and SURVORDER fields); operations that change many points
// switch the database's syncing off while they run and sync once at the end.
//
// The list's grid (the staking list dialog's) has one fixed header row and
// the columns name, code, role image and stake order; each data row's item
// data is its CgPoint.
#pragma once

#include "StakingList.h"
#include "WinString.h"
#include "WinTypes.h"

#include <functional>

class CgPoint;
class CgPointsVL;
class CGridCtrl;
class Pnt;

class StakingListVL : public StakingList {
public:
    // Texts of the progress window of OrderAllByNearest.
    enum : UINT { IDS_ORDER_TITLE = 16208, IDS_ORDER_TEXT = 27613 };
    // Survey roles.
    enum : int { ROLE_NONE = 0, ROLE_TO_STAKE = 2, ROLE_STAKED = 3, ROLE_KEEP = 8 };
    // Mark of a point while the whole list is being renumbered.
    static constexpr int kMarked = 999999999;
    // Points at least this far from the chain are never reached.
    static constexpr double kFar = 99999999.0;
    // Grid columns.
    enum : int { COL_NAME = 0, COL_CODE = 1, COL_IMAGE = 2, COL_ORDER = 3, COL_COUNT = 4 };

    // What the list needs of other subsystems. Each may be left empty: no
    // occupied station, no role images, no find dialog, no map redraw.
    struct Services {
        // Name of the point the instrument is set up on (total-station
        // modes only), else empty.
        std::function<CString()> occupiedStation;
        // Image index of a point by its survey role (-1 none).
        std::function<int(const CgPoint&)> pointImage;
        // Runs the find-point dialog in its staking-list mode with the next
        // order; 1 on OK, *stakeNow set when the dialog asks to stake now.
        std::function<int(int nextOrder, int* stakeNow)> findDialog;
        // Redraws one point on the map.
        std::function<void(CgPoint*)> redrawPoint;
    };

    // The list works on the project's point collection (not owned).
    explicit StakingListVL(CgPointsVL* points = nullptr);
    ~StakingListVL() override;

    void SetCollection(CgPointsVL* points) { m_pPoints = points; }
    CgPointsVL* GetCollection() const { return m_pPoints; }
    void SetServices(Services services);

    int GetCount() const { return m_Count; }
    int GetNextOrder() const { return m_NextOrder; }

    // ---- Membership
    // False for a point already listed; else it takes the next order (role
    // 2 unless 3 or 8), is written, and the grid (when given) refilled.
    bool AddPoint(CgPoint* point, CGridCtrl* grid);
    bool AddPointById(const Pnt& pnt, CGridCtrl* grid);
    void RemovePoint(CgPoint* point);
    void Clear();
    int GetStakeOrder(const Pnt& pnt) const;
    void MarkStaked(const Pnt& pnt);

    // ---- The dialog's grid
    void FillGrid(CGridCtrl* grid);
    void MoveRow(CGridCtrl* grid, int row, bool up);
    void OrderByName(CGridCtrl* grid);
    void OrderByNearestFrom(CGridCtrl* grid, int row);
    void AddWithFindDialog(CGridCtrl* grid, int& stakeNow);

    // ---- The stakeout manager
    void OrderAllByNearest(CgPoint* start);
    bool GetNext(const CgPoint* current, Pnt& out) const;
    bool GetPrevious(const CgPoint* current, Pnt& out) const;
    CgPoint* GetNearest(double northing, double easting) const;

private:
    // Writes the point's role and order into its record; 1 on success.
    int WritePoint(CgPoint* point, int flush);
    void SetFlushing(int on);
    void SetRow(CGridCtrl* grid, int row, CgPoint* point) const;
    bool IsOccupied(const CgPoint& point) const;
    bool Step(const CgPoint* current, Pnt& out, bool forward) const;

    CgPointsVL* m_pPoints = nullptr;
    Services m_Services;
    int m_Count = 0;
    int m_NextOrder = 1;
};
