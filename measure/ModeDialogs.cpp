// The measuring-mode dialogs' factory (see the header).
#include "ModeDialogs.h"

#include "AngleOffsetDlg.h"
#include "DlgCheckBs.h"
#include "DlgMultiBacksight.h"
#include "DlgShootBm.h"

CDlgMultiBacksight* CMeasureDialogFactory::NewMultiBacksight()
{
    return new CDlgMultiBacksight;
}

CDlgCheckBs* CMeasureDialogFactory::NewCheckBs()
{
    return new CDlgCheckBs;
}

CDlgShootBm* CMeasureDialogFactory::NewShootBm()
{
    return new CDlgShootBm;
}

CAngleOffsetDlg* CMeasureDialogFactory::NewAngleOffset()
{
    return new CAngleOffsetDlg;
}
