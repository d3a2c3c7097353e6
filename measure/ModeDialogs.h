// The dialogs of the measuring modes and of the multiple-backsight setup.
// Stand-in: only the angle offset is still a stand-in here: until
// it is built it keeps the interface the traverse controller calls and
// answers as a dialog the surveyor cancelled (a modal run ends at once with
// IDCANCEL). The controller makes every one of them
// through MeasureDialogs, so that the real dialogs (and tests' doubles)
// replace them in one place.
#pragma once

#include "Pnt.h"
#include "ServiceSlot.h"
#include "Shot.h"
#include "WinString.h"

#include <vector>

class CgPoint;
class CDlgCheckBs;
class CDlgMultiBacksight;
class CDlgShootBm;
class CLineAngOffsetDlg;
class CLineDistOffsetDlg;
class CLineIntersectDlg;
class CLinePerpPntDlg;
class CPlanarProjDlg;

// A measuring-mode dialog: prepared, then run modally. The answer is the
// dialog's end code: 1 OK, 2 cancel, or a code of its own.
class CModeDialogStandIn {
public:
    virtual ~CModeDialogStandIn() = default;
    virtual int DoModal() { return 2; }
    void SetTitle(const CString& title) { m_Title = title; }
    CString GetTitle() const { return m_Title; }

protected:
    CString m_Title;
};

// Bar modes 6 and 7: the angle offset (variant 0 or 1).
class CAngleOffsetDlg : public CModeDialogStandIn {
public:
    virtual void Prepare(const Shot* shot, int variant, int start)
    {
        (void)shot;
        (void)variant;
        (void)start;
    }
};

// Makes the dialogs above; the controller owns what it gets (delete).
class CMeasureDialogFactory {
public:
    virtual ~CMeasureDialogFactory() = default;
    virtual CAngleOffsetDlg* NewAngleOffset() { return new CAngleOffsetDlg; }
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
