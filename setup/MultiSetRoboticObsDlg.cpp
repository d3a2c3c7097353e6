#include "MultiSetRoboticObsDlg.h"

#include "MultiSetRoboticListDlg.h"

int CMultiSetRoboticObsDlg::PassesTolerances()
{
    CMultiSetRoboticListDlg* list = CMultiSetRoboticListDlg::GetInstance();
    auto* point = static_cast<structMSRoboticListRec*>(GetPoint());
    if (!list || !point)
        return 0;
    list->ReducePoint(*point);
    return point->m_WithinTolerance;
}
