// The measuring-mode dialogs' factory (see the header).
#include "ModeDialogs.h"

#include "AngleOffsetDlg.h"
#include "DlgCheckBs.h"
#include "DlgMultiBacksight.h"
#include "DlgShootBm.h"
#include "LineModeDlg.h"
#include "PlanarProjDlg.h"
#include "VLBaseApp.h"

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

CLineIntersectDlg* CMeasureDialogFactory::NewLineIntersect()
{
    return new CLineIntersectDlg;
}

CLineAngOffsetDlg* CMeasureDialogFactory::NewLineAngOffset()
{
    return new CLineAngOffsetDlg;
}

CLineDistOffsetDlg* CMeasureDialogFactory::NewLineDistOffset()
{
    return new CLineDistOffsetDlg;
}

CLinePerpPntDlg* CMeasureDialogFactory::NewLinePerpPnt()
{
    return new CLinePerpPntDlg;
}

CPlanarProjDlg* CMeasureDialogFactory::NewPlanarProj()
{
    return new CPlanarProjDlg;
}

CAngleOffsetDlg* CMeasureDialogFactory::NewAngleOffset()
{
    return new CAngleOffsetDlg;
}
