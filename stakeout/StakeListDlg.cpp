#include "StakeListDlg.h"

#include "CgPoint.h"

CStakeListDlg::CStakeListDlg(CWnd*)
    : CListPageDlg(IDD, IDS_TITLE, {61820, 61824})
{
}

void CStakeListDlg::SetList(StakingListVL* list, CgPoint* point)
{
    m_pList = list;
    m_pPoint = point;
    ClearRows();
    if (point)
        AddRow({point->getName(), point->getDesc()});
}
