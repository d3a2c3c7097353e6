// What the staking manager asks of the rest of the program beyond the
// application base: the main frame's staking switches, the stake bar's
// target and last observation, the measuring bar, the staking list and its
// dialog, the point tool bar, the instrument profile dialog and the program
// settings dialog. The application installs its answers at start-up
// (ServiceSlot); without them nothing is shown and there is no target.
#pragma once

#include "ServiceSlot.h"
#include "WinString.h"
#include "WinTypes.h"

class CAlignStakeRefLogic;
class AlignmentVL;
class CWnd;
class CgPoint;
class Pnt;
class StakingListVL;

class CStakeServices {
public:
    CStakeServices() = default;
    CStakeServices(const CStakeServices&) = delete;
    CStakeServices& operator=(const CStakeServices&) = delete;
    virtual ~CStakeServices() = default;

    // ---- The main frame's staking switches
    // Point staking: frame mode 7 with the stake bar on the point (the
    // frame refuses the occupied station). 1 when the bar took the point.
    virtual int ShowPointStakeBar(const Pnt& point)
    {
        (void)point;
        return 0;
    }
    // The general stake bar entry for a point (auto-location staking).
    virtual int ShowStakeBarForPoint(const Pnt& point)
    {
        (void)point;
        return 0;
    }
    // Road staking by station and offset: frame mode 7 with the stake bar
    // on the road's design point at the internal station and the signed
    // offset; the section point when the road's section point is staked.
    // 1 when the bar took it.
    virtual int ShowRoadStakeBar(AlignmentVL* road, const Pnt& point, double station, double offset,
                                 const Pnt* sectionPoint)
    {
        (void)road;
        (void)point;
        (void)station;
        (void)offset;
        (void)sectionPoint;
        return 0;
    }
    // Staking relative to a reference line: as ShowRoadStakeBar, the bar
    // relating each position to the calculator's reference line.
    virtual int ShowRefLineStakeBar(AlignmentVL* road, const Pnt& point, double station, double offset,
                                    CAlignStakeRefLogic* refLine)
    {
        (void)road;
        (void)point;
        (void)station;
        (void)offset;
        (void)refLine;
        return 0;
    }
    // Staking of a line's temporary alignment from the line staking dialog:
    // the point at the station and offset, or without a point the whole
    // line. 1 when the bar took it.
    virtual int ShowLineStakeBar(AlignmentVL* line, const Pnt* point, double station, double offset)
    {
        (void)line;
        (void)point;
        (void)station;
        (void)offset;
        return 0;
    }
    // Writes the program settings ("Tessar.ini") after a staking setting
    // changed.
    virtual void SaveProgramSettings() {}
    // Surface staking on the stake bar to the active surface.
    virtual int ShowStakeSurfaceBar() { return 0; }
    // Elevation staking: the stake bar guides in height to the elevation.
    virtual void StakeElevation(double elevation) { (void)elevation; }
    // The point last selected on the map; 0 when there is none.
    virtual int GetSelectedMapPoint(Pnt* point)
    {
        (void)point;
        return 0;
    }

    // ---- The stake bar and the measuring bar
    // The stake bar's current target; 0 when it has none.
    virtual int GetStakeTarget(Pnt* target)
    {
        (void)target;
        return 0;
    }
    // The point computed from the stake bar's (measuring bar's) last
    // observation; 0 when the bar has none.
    virtual int GetStakeBarObservedPoint(Pnt* point)
    {
        (void)point;
        return 0;
    }
    virtual int GetMeasureBarObservedPoint(Pnt* point)
    {
        (void)point;
        return 0;
    }
    // Re-initialises the measuring bar for the instrument (after
    // auto-location was switched).
    virtual void ReinitInstrumentBar() {}

    // ---- Points and the staking list
    // The open project's staking list (made on first use); null without a
    // project.
    virtual StakingListVL* GetStakingList() { return nullptr; }
    // Shows the staking list dialog (modeless) with the point or none.
    virtual void ShowStakeListDlg(const Pnt* point) { (void)point; }
    // The same with the window the list shows again when it closes.
    virtual void ShowStakeListDlgFor(CWnd* owner, const Pnt* point)
    {
        (void)owner;
        ShowStakeListDlg(point);
    }
    // The find-point dialog in its staking-list mode, modal, with the next
    // stake order; 1 when it added points, 2 when the surveyor chose to
    // pick the points by an area on the map instead, 0 when cancelled.
    virtual int RunFindForStakingList(int nextOrder)
    {
        (void)nextOrder;
        return 0;
    }
    // The find-point dialog's code criteria: the text, whole-code match and
    // match case (empty text and 0, 0 without the dialog).
    virtual void GetFindCodeCriteria(CString* text, int* wholeCode, int* matchCase)
    {
        (void)text;
        (void)wholeCode;
        (void)matchCase;
    }
    // Shows the point on the point tool bar.
    virtual void SelectOnPointTool(CgPoint* point) { (void)point; }
    // The point database dialog in pick mode; null when nothing was picked.
    virtual CgPoint* PickPointFromDatabase() { return nullptr; }

    // ---- Dialogs of other subsystems
    // The instrument profile selection, run modally.
    virtual void RunInstrumentProfileDialog() {}
    // Opens the program settings dialog at the page (1 staking, 2 roads).
    virtual void ShowSettingsDlg(int page) { (void)page; }
};

using StakeServices = ServiceSlot<CStakeServices>;
