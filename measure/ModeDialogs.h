// The dialogs of the measuring modes and of the multiple-backsight setup,
// made through MeasureDialogs so that the real dialogs (and tests' doubles)
// replace them in one place. The controller owns what the factory gives it.
#pragma once

#include "ServiceSlot.h"

class CAngleOffsetDlg;
class CDlgCheckBs;
class CDlgMultiBacksight;
class CDlgShootBm;
class CLineAngOffsetDlg;
class CLineDistOffsetDlg;
class CLineIntersectDlg;
class CLinePerpPntDlg;
class CPlanarProjDlg;

// Makes the dialogs; the controller owns what it gets (delete).
class CMeasureDialogFactory {
public:
    virtual ~CMeasureDialogFactory() = default;
    // The angle offset and remote height (AngleOffsetDlg.h).
    virtual CAngleOffsetDlg* NewAngleOffset();
    // The line modes and the planar projection (LineModeDlg.h,
    // PlanarProjDlg.h); the benchmark, check-backsight and
    // multiple-backsight dialogs.
    virtual CLineIntersectDlg* NewLineIntersect();
    virtual CLineAngOffsetDlg* NewLineAngOffset();
    virtual CLineDistOffsetDlg* NewLineDistOffset();
    virtual CLinePerpPntDlg* NewLinePerpPnt();
    virtual CPlanarProjDlg* NewPlanarProj();
    virtual CDlgShootBm* NewShootBm();
    virtual CDlgCheckBs* NewCheckBs();
    virtual CDlgMultiBacksight* NewMultiBacksight();
};

using MeasureDialogs = ServiceSlot<CMeasureDialogFactory>;
