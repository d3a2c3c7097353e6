// The store-point dialog: shows a point about to be stored (id, description,
// coordinates), lets the user edit its id and description and stores it in
// the open project's point store, writing it through the point set into the
// project's point database. Until the points subsystem's dialog is built this
// is its least form: it refuses an id that is already stored,
// except when the store may turn into averaging (flag 0x10000), where it asks
// whether to average the new observation into the stored point.
#pragma once

#include "KWDialog.h"
#include "Pnt.h"

struct Shot;
class CgPoint;

class CDlgEditPnts : public CKWDialog {
public:
    enum : UINT { IDD = 61869, IDS_TITLE = 61811 };
    enum : int {
        IDC_POINT_ID = 1001,
        IDC_DESCRIPTION = 1002,
        IDC_NORTH = 1003,
        IDC_EAST = 1004,
        IDC_ELEVATION = 1005,
    };
    enum : UINT { IDS_EXISTS = 61812, IDS_AVERAGE = 61813, IDS_NO_ID = 61814, IDS_NOT_WRITTEN = 61815 };
    // Flag of a store that may turn into averaging.
    enum : int { FLAG_MAY_AVERAGE = 0x10000 };
    // Outcome codes.
    enum : int { OUTCOME_STORED = 1, OUTCOME_AVERAGE = 4 };

    explicit CDlgEditPnts(CWnd* parent = nullptr);
    ~CDlgEditPnts() override;

    // Runs the dialog on the point: 1 when it was stored (GetStoredPoint then
    // gives it, or null when the user chose to average instead), else 0.
    virtual int StorePoint(Pnt& point, int flags, const Shot* shot, int extra, LPCTSTR description);

    CgPoint* GetStoredPoint() const { return m_pStored; }
    int GetOutcome() const { return m_nOutcome; }
    // 1: average into the stored point now.
    int GetAverageNow() const { return m_nAverageNow; }
    const Pnt& GetPoint() const { return m_Point; }
    int GetExtra() const { return m_nExtra; }
    int GetPointKind() const { return m_nKind; }

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    Pnt m_Point;
    int m_nFlags = 0;
    int m_nExtra = 0;
    int m_nKind = 0;
    int m_nOutcome = 0;
    int m_nAverageNow = 0;
    CgPoint* m_pStored = nullptr;
};
