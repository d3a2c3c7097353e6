// The stake list, kept by the application for the run and shown modeless
// whenever the staking code asks for it. Until the stakeout subsystem's
// dialog is built it lists the point handed to it (none yet otherwise).
#pragma once

#include "ListPageDlg.h"

class CgPoint;
class StakingListVL;

class CStakeListDlg : public CListPageDlg {
public:
    enum : UINT { IDD = 61865, IDS_TITLE = 61807 };
    explicit CStakeListDlg(CWnd* parent = nullptr);

    // The list being staked and the point to stake next (either may be null).
    void SetList(StakingListVL* list, CgPoint* point);
    StakingListVL* GetStakingList() const { return m_pList; }
    CgPoint* GetPoint() const { return m_pPoint; }

private:
    StakingListVL* m_pList = nullptr;
    CgPoint* m_pPoint = nullptr;
};
