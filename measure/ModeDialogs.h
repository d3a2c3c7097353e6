// Stand-in: the dialogs of the measuring modes and of the multiple-backsight
// setup that belong to the measurement-modes subsystem (angle offset,
// benchmark, check backsight, several backsights). Until that subsystem builds them, each
// class keeps the interface the traverse controller calls and answers as a
// dialog the surveyor cancelled: a modal run ends at once with IDCANCEL, the
// multiple-backsight dialog cannot be shown. The controller makes them
// through MeasureDialogs, so that the real dialogs (and tests' doubles)
// replace them in one place.
#pragma once

#include "MultiBacksight.h"
#include "Pnt.h"
#include "ServiceSlot.h"
#include "Shot.h"
#include "WinString.h"

#include <vector>

class CgPoint;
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

// Benchmark: the picked benchmark, the instrument height and the shot;
// answers 3 to pick the benchmark.
class CDlgShootBm : public CModeDialogStandIn {
public:
    enum : int { kAnswerPick = 3 };
    virtual void Prepare(const Pnt& picked, double instrumentHeight, const Shot& shot)
    {
        (void)picked;
        (void)instrumentHeight;
        (void)shot;
    }
};

// Check backsight: the new shot on the backsight.
class CDlgCheckBs : public CModeDialogStandIn {
public:
    virtual void Prepare(const Shot& shot) { (void)shot; }
};

// Several backsights: the station, the backsight points and their shots,
// and the mean orientation over them (CMultiBacksight). The dialog is
// modeless; the stand-in has no window, so it cannot be shown.
class CDlgMultiBacksight {
public:
    enum : int { kEntryState = 0, kResultState = 1 };
    virtual ~CDlgMultiBacksight() = default;
    // Shows the dialog in its entry (0) or result (1) state; 0 when it
    // cannot be shown.
    virtual int ShowModeless(int show, int state)
    {
        (void)show;
        (void)state;
        return 0;
    }
    virtual void UpdateControls() {}
    virtual void DestroyWindow() {}
    // The station looked up by its id; the reference backsight (the first
    // selected one) as a project point.
    virtual CgPoint* GetStationPoint();
    virtual CgPoint* GetBacksightPoint();
    // The reference backsight's observation with its residual taken off the
    // horizontal reading: azimuth minus that reading is the mean correction.
    virtual void GetReferenceShot(Shot& shot);
    // The azimuth from the station to the reference backsight, unset when
    // none is selected.
    virtual double GetReferenceAzimuth();

    CString m_StationId;
    double m_InstrumentHeight = 0.0;
    double m_CircleCorrection = 0.0;
    std::vector<Pnt> m_BacksightPoints;
    std::vector<Shot> m_BacksightObs;
    int m_ReplaceMode = 0;
    int m_ReplaceIndex = 0;
    CMultiBacksight m_MultiBacksight;

protected:
    // The index of the first selected backsight, -1 when none.
    int ReferenceIndex() const;
};

// Makes the dialogs above; the controller owns what it gets (delete).
class CMeasureDialogFactory {
public:
    virtual ~CMeasureDialogFactory() = default;
    virtual CAngleOffsetDlg* NewAngleOffset() { return new CAngleOffsetDlg; }
    // The line modes and the planar projection (LineModeDlg.h,
    // PlanarProjDlg.h).
    virtual CLineIntersectDlg* NewLineIntersect();
    virtual CLineAngOffsetDlg* NewLineAngOffset();
    virtual CLineDistOffsetDlg* NewLineDistOffset();
    virtual CLinePerpPntDlg* NewLinePerpPnt();
    virtual CPlanarProjDlg* NewPlanarProj();
    virtual CDlgShootBm* NewShootBm() { return new CDlgShootBm; }
    virtual CDlgCheckBs* NewCheckBs() { return new CDlgCheckBs; }
    virtual CDlgMultiBacksight* NewMultiBacksight() { return new CDlgMultiBacksight; }
};

using MeasureDialogs = ServiceSlot<CMeasureDialogFactory>;
