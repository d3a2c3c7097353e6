// Stand-in: the dialogs of the measuring modes and of the multiple-backsight
// setup that belong to the measurement-modes subsystem (the four line
// dialogs, planar projection). Until
// that subsystem builds them, each class keeps the interface the traverse
// controller calls and answers as a dialog the surveyor cancelled: a modal
// run ends at once with IDCANCEL. The controller makes them
// through MeasureDialogs, so that the real dialogs (and tests' doubles)
// replace them in one place.
#pragma once

#include "Pnt.h"
#include "ServiceSlot.h"
#include "Shot.h"
#include "WinString.h"

#include <vector>

class CgPoint;
class CAngleOffsetDlg;
class CDlgCheckBs;
class CDlgShootBm;
class CDlgMultiBacksight;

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

// Bar mode 12: the intersection of two lines.
class CLineIntersectDlg : public CModeDialogStandIn {
public:
    virtual void Prepare(const Shot* shot, int start)
    {
        (void)shot;
        (void)start;
    }
};

// Bar mode 13: a line and an angle offset.
class CLineAngOffsetDlg : public CModeDialogStandIn {
public:
    virtual void Prepare(const Shot* shot, int start)
    {
        (void)shot;
        (void)start;
    }
};

// Bar mode 14: a line and a distance offset.
class CLineDistOffsetDlg : public CModeDialogStandIn {
public:
    virtual void Prepare(const Shot* shot, int start, int option)
    {
        (void)shot;
        (void)start;
        (void)option;
    }
};

// Bar mode 15: the perpendicular point on a line; answers 3 to pick a point.
class CLinePerpPntDlg : public CModeDialogStandIn {
public:
    enum : int { kAnswerPick = 3 };
    virtual void Prepare(const Shot* shot, const Pnt* picked, int start)
    {
        (void)shot;
        (void)picked;
        (void)start;
    }
};

// Planar projection: answers 1 (measure), 3 (pick point A) or 4 (pick B).
class CPlanarProjDlg : public CModeDialogStandIn {
public:
    enum : int { kAnswerPickA = 3, kAnswerPickB = 4 };
};

// Makes the dialogs above; the controller owns what it gets (delete).
class CMeasureDialogFactory {
public:
    virtual ~CMeasureDialogFactory() = default;
    // Bar modes 6 and 7: the angle offset and remote height dialog.
    virtual CAngleOffsetDlg* NewAngleOffset();
    virtual CLineIntersectDlg* NewLineIntersect() { return new CLineIntersectDlg; }
    virtual CLineAngOffsetDlg* NewLineAngOffset() { return new CLineAngOffsetDlg; }
    virtual CLineDistOffsetDlg* NewLineDistOffset() { return new CLineDistOffsetDlg; }
    virtual CLinePerpPntDlg* NewLinePerpPnt() { return new CLinePerpPntDlg; }
    virtual CPlanarProjDlg* NewPlanarProj() { return new CPlanarProjDlg; }
    // The real benchmark, check-backsight and multiple-backsight dialogs.
    virtual CDlgShootBm* NewShootBm();
    virtual CDlgCheckBs* NewCheckBs();
    virtual CDlgMultiBacksight* NewMultiBacksight();
};

using MeasureDialogs = ServiceSlot<CMeasureDialogFactory>;
