// What the auto-locator asks of the rest of the program: the script-log
// setting, the project folder, the staking tolerance and method, sounds, the
// instrument bar's observation and error display, the stake bar's target,
// its closing and its store of the located point, the map's redraw, the
// target-height dialog and the retry question. The application installs its
// answers at start-up; without them the defaults below answer.
#pragma once

#include "Pnt.h"
#include "ServiceSlot.h"
#include "Shot.h"
#include "WinString.h"
#include "WinTypes.h"

class CSubject;
class CTH_Data;
class CWnd;

class CAutoLocServices {
public:
    CAutoLocServices() = default;
    CAutoLocServices(const CAutoLocServices&) = delete;
    CAutoLocServices& operator=(const CAutoLocServices&) = delete;
    virtual ~CAutoLocServices() = default;

    // The program setting "LogAutoLocator".
    virtual int IsLogOn() { return 0; }
    // The open project's folder (device path ending in a backslash).
    virtual CString GetProjectFolder() { return CString(); }
    // The staking tolerance in the project unit, and the staking method.
    virtual double GetTolerance() { return 0.03; }
    virtual int GetStakingMethod() { return 0; }
    // Metres into the project unit.
    virtual double MetresToProject(double metres) { return metres; }
    virtual void PlaySound(int kind) { (void)kind; }
    // The instrument bar: an observation, and the error of a failed step.
    virtual void ShowObservation(const Shot& shot) { (void)shot; }
    virtual void ShowInstrumentError(const Shot* shot, int error)
    {
        (void)shot;
        (void)error;
    }
    // The stake bar: the design point becomes its target and is staked.
    virtual void StakeTarget(const Pnt& point) { (void)point; }
    // The design point the stake bar is staking (an empty value when none).
    virtual Pnt GetStakeTarget() { return Pnt(); }
    // The end of a run: keep the stake bar open as auto-located (1), or
    // close it (0).
    virtual void EndStaking(int keepOpen) { (void)keepOpen; }
    // The stake bar stores the located point (results dialog first).
    virtual void StoreLocatedPoint() {}
    virtual void UpdateMap() {}
    // The window the progress window sits over (null: the main window).
    virtual CWnd* GetProgressParent() { return nullptr; }
    // The main frame's subject told of each change of a running scan's
    // progress (null: none).
    virtual CSubject* GetScanProgressSubject() { return nullptr; }
    // The target-height dialog in the mode on a copy of the presets: 1 OK
    // with the edited copy in *presets.
    virtual int RunTargetHeightDialog(CTH_Data* presets, int mode)
    {
        (void)presets;
        (void)mode;
        return 2;
    }
    // The question after a line search gave up: 1 search again.
    virtual int AskSearchAgain(UINT message)
    {
        (void)message;
        return 0;
    }
};

using AutoLocServices = ServiceSlot<CAutoLocServices>;
