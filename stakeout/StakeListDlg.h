// The stake list, kept by the application for the run and shown modeless
// whenever the staking code asks for it: the staking list's points in a grid
// (name, code, role image, stake order) with a row of buttons that move the
// selected point up or down, order the list by name, or order it by nearest
// neighbour from the selected point. The stakeout subsystem's full dialog
// (staking from the list, adding through the find dialog) builds on it.
#pragma once

#include "GridCtrl.h"
#include "KWDialog.h"

class CgPoint;
class StakingListVL;

class CStakeListDlg : public CKWDialog {
public:
    enum : UINT { IDD = 61865, IDS_TITLE = 61807 };
    // Header texts of the grid's columns.
    enum : UINT { IDS_COL_POINT = 61820, IDS_COL_CODE = 61825, IDS_COL_STATE = 61878, IDS_COL_ORDER = 61879 };
    enum : int {
        IDC_GRID = 1150,
        IDC_UP = 1001,
        IDC_DOWN = 1002,
        IDC_BY_NAME = 1003,
        IDC_NEAREST = 1004,
    };
    explicit CStakeListDlg(CWnd* parent = nullptr);
    ~CStakeListDlg() override;

    // The list being staked and the point to stake next (either may be
    // null); the grid is filled from the list and the point's row selected.
    void SetList(StakingListVL* list, CgPoint* point);
    StakingListVL* GetStakingList() const { return m_pList; }
    CgPoint* GetPoint() const { return m_pPoint; }
    CGridCtrl& GetGrid() { return m_Grid; }
    // The first selected data row, -1 for none.
    int GetSelectedRow() const;

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void Fill();
    void UpdateButtons();

    CGridCtrl m_Grid;
    StakingListVL* m_pList = nullptr;
    CgPoint* m_pPoint = nullptr;
};
