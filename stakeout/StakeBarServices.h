// What the stake bar asks of the program beyond the application base: the
// observation bar that shows the guidance rows, the graphic stake view, the
// measuring bar's notices and measure mode, the program settings, the
// active surface and the auto-locator's results. The application installs
// its answers at start-up (ServiceSlot); without them the defaults below
// answer (no observation bar, nothing saved, no surface).
#pragma once

#include "HScene.h"
#include "SectionView.h"
#include "ServiceSlot.h"
#include "Shot.h"
#include "WinString.h"
#include "WinTypes.h"

class CObservationToolbar;
class Pnt;

class CStakeBarServices {
public:
    CStakeBarServices() = default;
    CStakeBarServices(const CStakeBarServices&) = delete;
    CStakeBarServices& operator=(const CStakeBarServices&) = delete;
    virtual ~CStakeBarServices() = default;

    // The frame's observation bar (null when none).
    virtual CObservationToolbar* GetObservationBar() { return nullptr; }
    // Shows or hides the graphic stake view, and hands it the guidance.
    virtual void ShowStakeView(int on, LPCTSTR title)
    {
        (void)on;
        (void)title;
    }
    virtual void UpdateStakeView(int procedure, double delta1, double delta2, double cutFill, double speed,
                                 double heading, double targetAngle, double turn)
    {
        (void)procedure, (void)delta1, (void)delta2, (void)cutFill, (void)speed, (void)heading;
        (void)targetAngle, (void)turn;
    }
    // The measuring bar's notice, its measure mode and its report of a
    // failed instrument operation.
    virtual void ShowNotice(LPCTSTR title, LPCTSTR text)
    {
        (void)title;
        (void)text;
    }
    virtual void SetMeasureMode(int code) { (void)code; }
    virtual int GetMeasureMode() { return -1; }
    virtual void ReportInstrumentError(int error) { (void)error; }
    // Saves the program settings ("Tessar.ini").
    virtual void SaveProgramSettings() {}
    // Opens the program settings at the staking page.
    virtual void ShowStakingSettings() {}
    // Elevation of the active surface at the point's plan position; the
    // unset value when there is no surface or no elevation there.
    virtual double SurfaceElevation(const Pnt& point, CString* surfaceName)
    {
        (void)point;
        (void)surfaceName;
        return -99999999.0;
    }
    // The section view bar: on shows it (frame mode 24) and returns the
    // segment to draw the section into; off hides it (back to mode 7) and
    // returns HC_NO_KEY.
    virtual HC_KEY ShowSectionView(int on)
    {
        (void)on;
        return HC_NO_KEY;
    }
    // Sets the section view's camera on the window (with the border factor)
    // and redraws it; answers the part that is visible and the vertical
    // exaggeration of the picture. 0 when there is no section view.
    virtual int FitSectionView(const stakeguide::SectionWindow& window, stakeguide::SectionViewport* visible,
                               double* exaggeration)
    {
        (void)window, (void)visible, (void)exaggeration;
        return 0;
    }
    // ---- The auto-locator (staking methods 2 to 5)
    // Its results dialog for the staking method, shown modally: 1 when the
    // surveyor confirmed, with the chosen id, description and keep flag; 0
    // cancelled. Without an auto-locator nothing is shown and it is 0.
    virtual int ShowAutoLocResults(int method, CString* id, CString* description, int* keep)
    {
        (void)method, (void)id, (void)description, (void)keep;
        return 0;
    }
    // Its last located coordinates (into point when not null) and the shot
    // that located them; 0 when it has located nothing.
    virtual int GetAutoLocLastResult(Pnt* point, Shot* shot)
    {
        (void)point;
        (void)shot;
        return 0;
    }
    // The description it remembers for a staking method, and its change.
    virtual CString GetAutoLocDescription(int method)
    {
        (void)method;
        return CString();
    }
    virtual void SetAutoLocDescription(int method, LPCTSTR text)
    {
        (void)method;
        (void)text;
    }
    // The text naming the figure segment the auto-locator's line was picked
    // from (the pipe method's caption); 0 when the line came from none.
    virtual int DescribeAutoLocLine(CString* text)
    {
        (void)text;
        return 0;
    }
    // The map's rotation (degrees) and its change with a caption.
    virtual double GetMapRotation() { return 0.0; }
    virtual void SetMapRotation(double degrees, LPCTSTR caption)
    {
        (void)degrees;
        (void)caption;
    }
    // The text strip above the map: what is staked, empty when staking ends.
    virtual void SetMapStrip(LPCTSTR text) { (void)text; }
};

using StakeBarServices = ServiceSlot<CStakeBarServices>;
