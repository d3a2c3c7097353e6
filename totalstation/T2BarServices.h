// What the instrument bar asks of the rest of the program: the traverse
// controller that stores and routes its shots, the frame's other bars (stake,
// resection, group-code, topo, observation), the map, the menu system and
// the dialogs of the measuring modes, offsets, targets and GNSS. The
// application installs its provider at start; without one, or where the
// provider lacks a subsystem, the answers below are "nothing there": a
// dialog answers Cancel, a hand-off stores nothing.
#pragma once

#include "Pnt.h"
#include "Shot.h"
#include "WinString.h"

struct CTH_Data;
class CT2DialogBar;

class CT2BarServices {
public:
    virtual ~CT2BarServices() = default;

    // ---- The traverse controller ----
    // Stores a topographic shot silently (1 stored).
    virtual int StoreTopoShot(const Shot& shot)
    {
        (void)shot;
        return 0;
    }
    // Stores an observation with a store code (120, 2008, 2009, 2015)
    // through the store dialog; writerMode is the measure mode the
    // point-averaging writer is made for, -1 for none. The stored point into
    // *stored (may be null). Answers 1 stored, 123456 averaged into an
    // existing point, else 0.
    virtual int StoreObservation(const Shot& shot, int code, int writerMode, Pnt* stored)
    {
        (void)shot;
        (void)code;
        (void)writerMode;
        (void)stored;
        return 0;
    }
    // A step of the setup workflow (action 0 occupy and backsight, 1
    // multiple backsights, 3 restart the backsight, 5 backsight result, 6
    // multiple-backsight result, 8 the setup's options, 9 laser-device
    // setup, 11 its shot) with the shot or none.
    virtual void DoSetupAction(int action, const Shot* shot)
    {
        (void)action;
        (void)shot;
    }
    // Robotic (DoMultiSetAction) and conventional multi-set steps.
    virtual void DoMultiSetAction(int action, const Shot* shot)
    {
        (void)action;
        (void)shot;
    }
    virtual void DoConvMultiSetAction(int action, const Shot* shot)
    {
        (void)action;
        (void)shot;
    }
    virtual void ReleaseLockForBacksight() {}
    virtual void ShootBenchmark(const Shot* shot) { (void)shot; }
    virtual void CheckBacksightShot(const Shot* shot) { (void)shot; }
    virtual void StartBenchmark() {}
    virtual void StartCheckBacksight() {}
    // Move-instrument steps (0 end, 1 start, 2 with the stored point).
    virtual void MoveInstrumentStep(int step, const Pnt* point)
    {
        (void)step;
        (void)point;
    }
    virtual void StartPlanarProjection() {}
    // Gives the shot the distance to the picked vertical plane; 1 done.
    virtual int ProjectShotOntoPlane(Shot& shot)
    {
        (void)shot;
        return 0;
    }
    // Starts picking a target point in the map; the picked point (null
    // while none is picked); forgets it (the bar returns to its primary mode).
    virtual void PickPoint() {}
    virtual const Pnt* GetPickedPoint() { return nullptr; }
    virtual void ClearPickedPoint() {}
    // The check-shot dialog on the picked point and the shot; 1 accepted.
    virtual int RunCheckShot(const Pnt& picked, const Shot& shot)
    {
        (void)picked;
        (void)shot;
        return 0;
    }
    // The dialog of a measuring mode (6, 7 angle offsets; 12 line
    // intersection; 13 line and angle offset; 14 line and distance offset;
    // 15 perpendicular point; 16 trilateration; 22 occupy room with the
    // text; 32 reference line) with the shot or none: 1 done, 0 cancelled.
    virtual int RunModeDialog(int mode, const Shot* shot, const CString& text)
    {
        (void)mode;
        (void)shot;
        (void)text;
        return 0;
    }
    // The measure mode the bar takes after a setup.
    virtual int GetDefaultMeasureMode() { return 2; }
    // Whether the project's point database holds any point.
    virtual int ProjectHasPoints() { return 0; }
    // The first-point flow of a setup action on a project without points.
    virtual void StartSetupWithoutPoints(int action) { (void)action; }
    // Draws the setup in force in the map.
    virtual void DrawSetup() {}

    // ---- The frame's other bars, the map and the menu system ----
    virtual void ShowResectionToolbar(int on) { (void)on; }
    virtual void AddResectionObservation(const Shot& shot) { (void)shot; }
    virtual int ResectionHasTargetPoint() { return 0; }
    // Shows or hides the group-code bar; 1 while it is the frame's current bar.
    virtual void ShowGroupCodeToolbar(int on) { (void)on; }
    virtual int IsGroupCodeToolbarCurrent() { return 0; }
    virtual void SetGroupCodeVariant(int variant) { (void)variant; }
    virtual void ShowTopoBar() {}
    // The frame's tool modes (16 invert, 26 baseline).
    virtual void SetFrameMode(int mode) { (void)mode; }
    // Pushes a menu page and resumes the menu system.
    virtual void ShowMenuPage(int page) { (void)page; }
    virtual void ShowObservation(const Shot& shot) { (void)shot; }
    virtual void StakeBarTakeShot(const Shot& shot) { (void)shot; }
    virtual void Restake() {}
    virtual void CloseStakeBar() {}
    // The staking manager's staking method (0 to 5).
    virtual int GetStakingMethod() { return 0; }
    virtual void UpdateTrackingMarker(const Pnt& point) { (void)point; }
    virtual void RecenterOnPoint(const Pnt& point) { (void)point; }
    virtual void ClearArrow() {}
    virtual void SetHudText(const CString& text) { (void)text; }

    // ---- Dialogs of other subsystems ----
    // The offsets record's FwdBack, RightLeft and UpDown when it has an
    // ordinary offset; 0 when it has none.
    virtual int GetDistanceOffsets(double* along, double* lateral, double* height)
    {
        (void)along;
        (void)lateral;
        (void)height;
        return 0;
    }
    // The distance offset dialog: 1 (OK) with the three offsets, 2
    // cancelled.
    virtual int RunDistanceOffsetDialog(double* along, double* lateral, double* height)
    {
        (void)along;
        (void)lateral;
        (void)height;
        return 2;
    }
    // The manual distance dialog: 1 (OK) with the distance and whether it
    // is horizontal, 2 cancelled.
    virtual int RunManualDistanceDialog(double* distance, int* horizontal)
    {
        (void)distance;
        (void)horizontal;
        return 2;
    }
    // The manual observation dialog prefilled with the shot: 1 (OK) with
    // the typed direction, zenith angle and distance in the shot, 2
    // cancelled.
    virtual int RunManualShotDialog(Shot* shot)
    {
        (void)shot;
        return 2;
    }
    // The level dialog, modal, registered with the driver.
    virtual void RunLevelDialog() {}
    // The point scanning dialog / the scanning model's own scan routine.
    virtual void RunScanDialog() {}
    virtual void RunInstrumentScan() {}
    // The target manager (backsight 1, foresight 0).
    virtual void RunTargetManager(int backsight);
    // The auto-location target heights on a copy of the presets; 1 (OK)
    // with the edited presets.
    virtual int RunAutoLocationHeights(CTH_Data* presets)
    {
        (void)presets;
        return 2;
    }
    // The instrument profile dialog's connect (1 connected); the selected
    // instrument noted in the raw file.
    virtual int ConnectInstrumentProfile() { return 0; }
    virtual void LogInstrumentSelected() {}
    // A length in the project's unit as the survey utility shows it.
    virtual CString FormatDistance(double length);
    // Metres to the project's length unit.
    virtual double MetresToProject(double metres) { return metres; }

    // The main frame's instrument bar (null without a frame).
    virtual CT2DialogBar* GetFrameBar() { return nullptr; }

    // ---- GNSS ----
    // The project coordinate-system selection / the correction-link page.
    virtual void SelectCoordinateSystem() {}
    virtual void EditCorrectionLink() {}
    virtual void RunGnssAutoRecordingPage() {}
    virtual void RunSkyPlot() {}
    virtual void RunAntennaPage() {}
};

// The installed provider (a provider of defaults when none is installed).
CT2BarServices& T2BarServices();
// Installs the provider (null: the defaults; not owned) and returns the one
// it replaces.
CT2BarServices* SetT2BarServices(CT2BarServices* services);

// Installs a provider for the life of a scope (tests' fakes), then restores
// the one it replaced.
class ScopedT2BarServices {
public:
    explicit ScopedT2BarServices(CT2BarServices* services) : m_Previous(SetT2BarServices(services)) {}
    ~ScopedT2BarServices() { SetT2BarServices(m_Previous); }
    ScopedT2BarServices(const ScopedT2BarServices&) = delete;
    ScopedT2BarServices& operator=(const ScopedT2BarServices&) = delete;

private:
    CT2BarServices* m_Previous;
};
