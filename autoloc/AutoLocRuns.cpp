// The auto-location runs and the searches they are built from: the point
// run for floors and ceilings, the pipe run, and the wall run that first
// measures the wall's face line and then searches along a short line
// square to it. A run blocks the user-interface thread and keeps the screen
// alive through its progress window, whose Cancel ends the search.
#include "AutoLocator.h"

#include "AutoLocInstrument.h"
#include "AutoLocPipeDlg.h"
#include "AutoLocPointDlg.h"
#include "AutoLocWallDlg.h"
#include "AutoLocServices.h"
#include "Cogo.h"
#include "LoadStr.h"
#include "Orientate.h"
#include "ProgressWnd.h"

namespace {

constexpr UINT kTitleIterate = 15657;
constexpr UINT kTextIterate = 15658;
constexpr UINT kTitleSingle = 15659;
constexpr UINT kTextSingle = 15660;
constexpr UINT kMessageRetryPipe = 15669;
constexpr UINT kMessageRetryWall = 15692;
constexpr int kSoundSingle = 5;
constexpr int kSoundGiveUp = 9;
constexpr int kSoundLocated = 12;

} // namespace

// Counts the runs under way: a ReleaseAll meanwhile waits for their end.
class CAutoLocator::RunScope {
public:
    // Each run declares its scope first, so the scope is destroyed last, after EndRun has finished
    // and the other locals are gone.
    explicit RunScope(CAutoLocator& locator) : m_Locator(locator) { ++m_Locator.m_nRunDepth; }
    ~RunScope()
    {
        // Only the end of the outermost run carries out a postponed release; a nested run just
        // lowers the count.
        if (--m_Locator.m_nRunDepth == 0 && m_Locator.m_nReleasePending) {
            // The dialog that started the run is still in its handler: it
            // is hidden and kept, everything else goes.
            std::unique_ptr<CAutoLocPointDlg> point = std::move(m_Locator.m_pPointDlg);
            std::unique_ptr<CAutoLocPipeDlg> pipe = std::move(m_Locator.m_pPipeDlg);
            std::unique_ptr<CAutoLocWallDlg> wall = std::move(m_Locator.m_pWallDlg);
            m_Locator.ReleaseAll();
            m_Locator.m_pPointDlg = std::move(point);
            m_Locator.m_pPipeDlg = std::move(pipe);
            m_Locator.m_pWallDlg = std::move(wall);
        }
    }
    // A copy would lower the count a second time without having raised it.
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;

private:
    CAutoLocator& m_Locator;
};

namespace {

// Iteration is on: no preset selected, a staking method 2 to 5 and the
// presets' feature enabled.
bool Iterating(const CTH_Data* presets)
{
    // All conditions must hold. If one fails, a search consists of a single shot, which then
    // counts as located whatever its distance from the target.
    const int method = AutoLocServices::Get().GetStakingMethod();
    return presets && presets->GetSelection() == 0 && method >= 2 && method <= 5 && presets->IsEnabled(0);
}

} // namespace

void CAutoLocator::StartTitles(CProgressWnd* progress)
{
    if (!progress)
        return;
    const bool iterate = Iterating(m_pPresets);
    progress->SetTitle(CLoadStr(iterate ? kTitleIterate : kTitleSingle));
    progress->SetText(CLoadStr(iterate ? kTextIterate : kTextSingle));
    progress->SetRange(0, 4, 1);
    // Messages are handled and the window is painted at once, because the shot that follows blocks
    // the thread and the new texts might not appear before it.
    Pump(progress);
    if (progress->GetSafeHwnd())
        progress->UpdateWindow();
}

// The first shot is taken where the instrument points, so any turn to the design point is up to
// the caller. The observation is handed back on failure too, because EndRun shows it.
int CAutoLocator::LocatePoint(int mode, const Pnt& design, Shot* observation, CProgressWnd* progress)
{
    StartTitles(progress);
    Shot obs;
    Pnt hit;
    int error = 0;
    int status = kLocated;
    if (!TakeSingleShot(obs, hit, &error, nullptr, 0, 1)) {
        ShowError(&obs, error);
        status = kFailed;
    } else if (!Iterating(m_pPresets)) {
        AutoLocServices::Get().PlaySound(kSoundSingle);
    } else {
        status = IteratePoint(design, hit, obs, mode, progress);
    }
    if (observation)
        *observation = obs;
    return status;
}

// Repeats check, turn and shot until CheckTolerances ends the search. The check comes first, so a
// good first shot finishes without any movement. On entry last is the hit already measured; each
// new shot overwrites it together with the observation, so the next check sees the newest hit.
// There is no limit on the number of steps here.
int CAutoLocator::IteratePoint(const Pnt& design, Pnt& last, Shot& observation, int mode, CProgressWnd* progress)
{
    for (;;) {
        Pnt next;
        int giveUp = 0;
        // A true result only means that the search is over; giveUp tells a located point from one
        // that cannot be reached.
        if (CheckTolerances(design, last, mode, next, giveUp))
            return giveUp ? kCannotGoOn : kLocated;
        if (Pump(progress))
            return kCancelled;
        if (!RotateToPoint(mode, next, nullptr, progress))
            return kFailed;
        // Cancel is asked for again after the turn, so that a press during the movement prevents
        // the next shot.
        if (Pump(progress))
            return kCancelled;
        ShowStepText(progress);
        int error = 0;
        if (!TakeSingleShot(observation, last, &error, nullptr, 0, 1)) {
            ShowError(&observation, error);
            return kFailed;
        }
    }
}

// A null firstAim means that the first shot is taken where the instrument points. The hit and the
// line then go to IteratePipe, unless iteration is off and the one shot settles the result.
int CAutoLocator::LocateOnLine(const Pnt* firstAim, CAutoLocPipeData& line, Shot& observation,
                               CProgressWnd* progress)
{
    StartTitles(progress);
    if (firstAim) {
        // The zenith limit is passed for the laser device model alone; other instruments get a
        // null pointer.
        const double maxZenith = kLaserDeviceMaxZenith;
        const bool laser = Instrument()->GetModelId() == kLaserDeviceModel;
        if (!RotateToPoint(kPipe, *firstAim, laser ? &maxZenith : nullptr, progress))
            return kFailed;
    }
    Pnt hit;
    int error = 0;
    if (!TakeSingleShot(observation, hit, &error, &line, 1, 1)) {
        ShowError(&observation, error);
        return kFailed;
    }
    if (!Iterating(m_pPresets)) {
        AutoLocServices::Get().PlaySound(kSoundSingle);
        return kLocated;
    }
    return IteratePipe(line, hit, observation, progress);
}

// Works like IteratePoint, but the target is any point on the line within tolerance instead of one
// fixed design point. Here giving up is decided by DetermineNextPoint_Pipe finding no next point,
// not by the tolerance check.
int CAutoLocator::IteratePipe(CAutoLocPipeData& line, Pnt& last, Shot& observation, CProgressWnd* progress)
{
    for (;;) {
        if (CheckTolerances_Pipe(line, last))
            return kLocated;
        if (Pump(progress))
            return kCancelled;
        Pnt next;
        // Receives the line but not the last hit, so whatever it uses of earlier shots comes from
        // the auto-locator's own state.
        if (!DetermineNextPoint_Pipe(line, next))
            return kCannotGoOn;
        LogNextShot(last, next);
        if (!RotateToPoint(kPipe, next, nullptr, progress))
            return kFailed;
        if (Pump(progress))
            return kCancelled;
        ShowStepText(progress);
        int error = 0;
        if (!TakeSingleShot(observation, last, &error, &line, 0, 1)) {
            ShowError(&observation, error);
            return kFailed;
        }
    }
}

// Shoots the wall twice, a little apart, to get its face line. A return of 1 has two meanings:
// either both hits missed the design point and first and second hold the wall line, or a hit was
// already within tolerance and they are left unset. The caller tells them apart by m_Shots, which
// is emptied only in the first case.
int CAutoLocator::MeasureWallLine(Pnt& first, Pnt& second, const Pnt& design, Shot& observation,
                                  CProgressWnd* progress)
{
    Pnt hit;
    int error = 0;
    if (!TakeSingleShot(observation, hit, &error, nullptr, 0, 0)) {
        ShowError(&observation, error);
        return 0;
    }
    if (CheckTolerances_Wall(design, hit))
        return 1;
    const Pnt* station = StationPnt();
    Pnt aside;
    // The second aim lies 0.1 to the right of the first hit, square to the sight line. With a
    // sight azimuth of 30 degrees the offset runs along 120; without a station the azimuth counts
    // as 0 and the offset runs along 90.
    dcalc_trav(hit, normang((station ? azm(*station, hit) : 0.0) + 90.0), 0.1, aside, 1);
    Shot aim;
    if (!AimFor(aside, aim))
        return 0;
    Pnt hit2;
    if (TurnAndShoot(aim, hit2, observation, 0, progress) != kLocated)
        return 0;
    if (CheckTolerances_Wall(design, hit2))
        return 1;
    // The two shots become the wall's own and leave the list, so the search along the line does
    // not start with them, and the empty list tells RunWall that a wall line was measured.
    if (m_Shots.size() == 2) {
        m_pWall2 = std::move(m_Shots[1]);
        m_pWall1 = std::move(m_Shots[0]);
        ClearShotList();
    }
    first = hit;
    second = hit2;
    return 1;
}

// The common exit of all runs, cancelled ones included. The result and m_nLastStatus are separate:
// a search cancelled in the progress window ends with result 1 and status kCancelled, so nothing
// is stored. The status must therefore be set before this call.
int CAutoLocator::EndRun(int result, const Shot& lastObservation)
{
    CAutoLocServices& services = AutoLocServices::Get();
    if (m_pProgress)
        m_pProgress->Hide();
    services.EndStaking(result == 1 ? 1 : 0);
    services.ShowObservation(lastObservation);
    services.UpdateMap();
    CloseLog();
    AutoLocInstrument* instrument = Instrument();
    instrument->SetAutoLocating(0);
    if (!instrument->CanAutoLocate(1))
        instrument->LaserPointer(1);
    // Comes last, when the progress window is hidden, the log closed and auto-locating switched
    // off.
    if (m_nLastStatus == kLocated)
        services.StoreLocatedPoint();
    return result;
}

int CAutoLocator::RunPoint(int cancel, int mode, int noFirstTurn, const Pnt* designIn)
{
    RunScope scope(*this);
    CAutoLocServices& services = AutoLocServices::Get();
    // Cleared at the start, so that an early exit cannot store a point on the strength of the
    // previous run's status.
    m_nLastStatus = -1;
    CProgressWnd* progress = ShowProgress();
    if (designIn)
        services.StakeTarget(*designIn);
    Shot observation;
    if (cancel == 1 || !designIn)
        return EndRun(0, observation);
    // A working copy, because its elevation may be replaced below; the caller's point stays as it
    // is.
    Pnt design = *designIn;
    if (services.IsLogOn() && OpenLog())
        WriteLogHeader(mode);
    // Floor and ceiling runs start with no preset selected and the feature enabled, whatever the
    // last run left. Iterating still depends on the staking method as well.
    if ((mode == kFloor || mode == kCeiling) && m_pPresets) {
        m_pPresets->SetSelection(0);
        m_pPresets->SetEnabled(1);
    }
    AutoLocInstrument* instrument = Instrument();
    instrument->SetAutoLocating(1);
    const bool laser = instrument->GetModelId() == kLaserDeviceModel;
    const double maxZenith = kLaserDeviceMaxZenith;
    const Pnt* station = StationPnt();

    if (noFirstTurn == 0) {
        Shot aim;
        if (!station || !AimFor(design, aim))
            return EndRun(0, observation);
        // A floor point above the horizon, or a ceiling point below it, is
        // first looked for on a plane below (above) the instrument.
        const bool floorAbove = mode == kFloor && aim.m_VAngle < 90.0;
        const bool ceilingBelow = mode == kCeiling && aim.m_VAngle > 90.0;
        if (floorAbove || ceilingBelow) {
            // With the station at elevation 100 in a metric project, a floor is first sought at 99
            // and a ceiling at 102. The new elevation stays in design, so the search and later
            // retries use it too.
            design.z = station->z + services.MetresToProject(floorAbove ? -1.0 : 2.0);
            // The angles above belong to the old elevation, so they are worked out again before
            // the turn.
            if (!AimFor(design, aim))
                return EndRun(0, observation);
            if (floorAbove && laser)
                ClampFirstAim(aim);
            if (!TurnToAngles(aim, progress)) {
                CloseLog();
                return EndRun(0, observation);
            }
        }
        // On failure the status is still -1, so EndRun stores nothing although the result is 1.
        if (!RotateToPoint(mode, design, laser ? &maxZenith : nullptr, progress)) {
            CloseLog();
            return EndRun(1, observation);
        }
    }
    // Each pass is a complete search with an empty shot list. Only kCannotGoOn gets past the
    // switch to the target height dialog; the other outcomes end the run.
    for (;;) {
        ClearShots();
        const int status = LocatePoint(mode, design, &observation, progress);
        m_nLastStatus = status;
        switch (status) {
        case kLocated:
            if (m_pPresets && m_pPresets->IsEnabled(0))
                services.PlaySound(kSoundLocated);
            return EndRun(1, observation);
        case kCancelled: return EndRun(1, observation);
        case kFailed: return EndRun(0, observation);
        default: break;
        }
        // The search gave up: the surveyor may change the target height and
        // try again.
        if (m_pProgress)
            m_pProgress->Hide();
        services.PlaySound(kSoundGiveUp);
        // The dialog edits a copy, so declining it leaves the presets unchanged.
        CTH_Data edited = m_pPresets ? *m_pPresets : CTH_Data();
        if (services.RunTargetHeightDialog(&edited, 1) != 1)
            return EndRun(0, observation);
        if (m_pPresets) {
            // Selecting a preset here switches iteration off, and the next pass is then a single
            // shot that counts as located.
            m_pPresets->SetSelection(static_cast<unsigned>(edited.GetSelection()));
            m_pPresets->SetEnabled(edited.IsEnabled(0));
            for (int n = 1; n <= 3; ++n)
                m_pPresets->SetHeight(n, edited.GetHeight(n));
        }
        // The window was hidden for the dialog, so it is shown again and the pointer renewed
        // before the turn reports to it.
        progress = ShowProgress();
        if (!RotateToPoint(mode, design, nullptr, progress)) {
            CloseLog();
            return EndRun(1, observation);
        }
    }
}

// The search of the pipe and wall runs: along the line until located,
// cancelled or failed; a search that cannot go on asks whether to search
// again.
int CAutoLocator::SearchAlongLine(const Pnt* firstAim, CAutoLocPipeData& line, Shot& observation,
                                  CProgressWnd*& progress, UINT retryMessage)
{
    CAutoLocServices& services = AutoLocServices::Get();
    for (;;) {
        ClearShots();
        m_nLastStatus = LocateOnLine(firstAim, line, observation, progress);
        // Declining another search returns with m_nLastStatus still kCannotGoOn, so EndRun stores
        // nothing. Accepting repeats the search from the first aim, with the shots cleared.
        if (m_nLastStatus != kCannotGoOn)
            break;
        if (m_pProgress)
            m_pProgress->Hide();
        services.PlaySound(kSoundGiveUp);
        if (services.AskSearchAgain(retryMessage) != 1)
            return m_nLastStatus;
        // The pointer is passed by reference, so the caller also gets the window shown for the new
        // search.
        progress = ShowProgress();
    }
    if (m_nLastStatus == kLocated && m_pPresets && m_pPresets->IsEnabled(0))
        services.PlaySound(kSoundLocated);
    return m_nLastStatus;
}

int CAutoLocator::RunPipe(int cancel, CAutoLocPipeData* line)
{
    RunScope scope(*this);
    CAutoLocServices& services = AutoLocServices::Get();
    m_nLastStatus = -1;
    CProgressWnd* progress = ShowProgress();
    Shot observation;
    if (cancel == 1 || !line)
        return EndRun(0, observation);
    if (services.IsLogOn() && OpenLog())
        WriteLogHeader(kPipe);
    Instrument()->SetAutoLocating(1);
    // Done before the midpoint is taken and the pipe logged, so the log and the search see the
    // ends in the same order, nearer end first. Without a station the order stays as entered.
    if (const Pnt* station = StationPnt())
        line->OrderEndsFrom(*station);
    Pnt mid;
    const bool aimFirst = line->GetFirstShotChoice() == 1;
    // Only choice 1 turns to the middle of the pipe; otherwise mid stays unused and
    // SearchAlongLine gets a null aim.
    if (aimFirst)
        line->GetMidpoint(mid);
    LogPipe(*line);
    SearchAlongLine(aimFirst ? &mid : nullptr, *line, observation, progress, kMessageRetryPipe);
    return EndRun(1, observation);
}

// Turns the wall layout into a line search: the line runs through the design point, square to the
// wall, and SearchAlongLine looks for where it meets the surface. Any ends already in the line
// data are overwritten.
int CAutoLocator::RunWall(int cancel, CAutoLocPipeData* line, const Pnt* design)
{
    RunScope scope(*this);
    CAutoLocServices& services = AutoLocServices::Get();
    m_nLastStatus = -1;
    CProgressWnd* progress = ShowProgress();
    if (design)
        services.StakeTarget(*design);
    Shot observation;
    if (cancel == 1 || !design || !line)
        return EndRun(0, observation);
    if (services.IsLogOn() && OpenLog())
        WriteLogHeader(kWall);
    Instrument()->SetAutoLocating(1);
    const Pnt* stationPtr = StationPnt();
    if (!stationPtr)
        return EndRun(0, observation);
    const Pnt station = *stationPtr;

    Pnt w1, w2;
    // Wall points already kept in the line data are used as they are; otherwise the wall is
    // measured now.
    if (!line->GetWallPoints(w1, w2)) {
        ClearShots();
        if (!MeasureWallLine(w1, w2, *design, observation, progress))
            return EndRun(0, observation);
        // The first hits already lie within tolerance: the point is located
        // and no wall line was measured to search along.
        if (!m_Shots.empty()) {
            // Setting the status here is what makes EndRun store the point, since no search runs
            // to set it.
            m_nLastStatus = kLocated;
            return EndRun(1, observation);
        }
    }
    LogWall(w1, w2, *design);
    double wallAzimuth = 0.0;
    CAutoLocPipeData wall;
    wall.SetFirstEnd(w1.x, w1.y, w1.z);
    wall.SetSecondEnd(w2.x, w2.y, w2.z);
    // Fails when the two wall points nearly coincide in plan, as they then give no direction.
    if (!wall.GetAzimuth(wallAzimuth)) {
        m_nLastStatus = kCannotGoOn;
        return EndRun(1, observation);
    }
    // For a wall from (0, 0) to (10, 0) the azimuth is 90 and a is 180. A design point at (4, 3)
    // then gives a search line from (4, 3) to (4, 2), one unit long.
    const double a = normang(wallAzimuth + 90.0);
    Pnt end;
    dcalc_trav(*design, a, 1.0, end, 1);
    line->SetFirstEnd(design->x, design->y, design->z);
    // Takes the design elevation, which keeps the search line level.
    line->SetSecondEnd(end.x, end.y, design->z);
    line->OrderEndsFrom(station);
    wall.OrderEndsFrom(station);
    Pnt firstAim;
    // The first aim is the point of the wall line square to the design point: in the example
    // above, (4, 0). It is then raised or lowered to the design elevation, because the wall line's
    // own elevation comes from where the shots happened to hit.
    if (!wall.PerpendicularFoot(station, a, *design, firstAim)) {
        m_nLastStatus = kCannotGoOn;
        return EndRun(1, observation);
    }
    firstAim.z = design->z;
    SearchAlongLine(&firstAim, *line, observation, progress, kMessageRetryWall);
    return EndRun(1, observation);
}
