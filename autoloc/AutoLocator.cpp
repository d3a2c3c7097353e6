// The auto-locator's state, set-up, services to the stake bar and the
// instrument steps (turn, shoot, compute) that every search is built from.
#include "AutoLocator.h"

#include "AutoLocInstrument.h"
#include "AutoLocPipeDlg.h"
#include "AutoLocPointDlg.h"
#include "AutoLocWallDlg.h"
#include "AutoLocServices.h"
#include "Cogo.h"
#include "AutoLocLayout.h"
#include "LoadStr.h"
#include "Orientate.h"
#include "ProgressWnd.h"
#include "SurveyUtility.h"
#include "T2.h"
#include "TargetCollection.h"
#include "VLBaseApp.h"

namespace {

// Wall and pipe layouts pass through one path: Prepare stores the borrowed presets and station
// setup, a Start method resets the shared line data and sets up a dialog, and the instrument steps
// then turn, shoot and store. AimFor computes an aim from the setup, Instrument() gives the device
// that turns to it, and TakeSingleShot makes a CAutoLocShot of the hit. The shot list, its keys
// and its limits must change together, so they are changed through AppendShot and ClearShotList.
// TurnAndShoot calls Pump between turning and measuring, where a cancel or a release asked for in
// mid-run takes effect.
constexpr UINT kTextPipeDescription = 15656;
constexpr UINT kTextWallDescription = 15691;
constexpr UINT kTextFloorDescription = 16279;
constexpr UINT kTextCeilingDescription = 16280;
constexpr UINT kTextProgressTitle = 15657;
constexpr UINT kTextTurning = 15667;
constexpr UINT kTextShotNumber = 15666;
constexpr int kSoundShot = 8;

CSurveyUtility* Util()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetUtil() : nullptr;
}

} // namespace

// ---- Adapter over the total-station driver --------------------------------------------------

int CAutoLocT2Instrument::TurnTo(double hz, double v, int* error)
{
    // Without a driver the turn answers 0, which callers take as failure, and the error code keeps
    // its value; RotateToPoint and TurnToAngles therefore set it to 0 beforehand.
    return m_pT2 ? m_pT2->TurnTo(hz, v, 1, nullptr, error) : 0;
}

int CAutoLocT2Instrument::Measure(Shot* shot, int* error)
{
    return m_pT2 ? m_pT2->Measure(shot, 1, nullptr, error, 0) : 0;
}

int CAutoLocT2Instrument::ComputeObservedPoint(const Shot& shot, Pnt* point, const COrientate* setup)
{
    return m_pT2 ? m_pT2->ComputeObservedPoint(shot, point, 0, setup) : 0;
}

std::uint32_t CAutoLocT2Instrument::GetModelId() { return m_pT2 ? m_pT2->GetModelId() : 0; }

// The 0 given without a driver makes the Start methods return false before they touch the line
// data or a dialog.
int CAutoLocT2Instrument::CanAutoLocate(int strict) { return m_pT2 ? m_pT2->CanAutoLocate(strict) : 0; }

int CAutoLocT2Instrument::GetTargetFamily() { return m_pT2 ? m_pT2->GetTargetFamily() : 0; }

void CAutoLocT2Instrument::LaserPointer(int on)
{
    if (m_pT2)
        m_pT2->SetLaserPointer(on, nullptr);
}

void CAutoLocT2Instrument::SetAutoLocating(int on)
{
    if (m_pT2)
        m_pT2->SetAutoLocationBusy(on);
}

// ---- Life cycle -----------------------------------------------------------------------------

CAutoLocator::CAutoLocator()
{
    // The slots run pipe, wall, floor, ceiling and do not follow the Mode numbers: kPipe is 5 but
    // uses slot 0. GetDescription, SetDescription and the accessors in the header depend on this
    // order.
    m_Descriptions[0] = CLoadStr(kTextPipeDescription);
    m_Descriptions[1] = CLoadStr(kTextWallDescription);
    m_Descriptions[2] = CLoadStr(kTextFloorDescription);
    m_Descriptions[3] = CLoadStr(kTextCeilingDescription);
}

CAutoLocator::~CAutoLocator()
{
    // With a depth above 0 ReleaseAll would only set its flag, so the depth is cleared first to
    // make it release at once.
    m_nRunDepth = 0;
    ReleaseAll();
    // A log left open is closed without its trailer.
    DropLog();
}

void CAutoLocator::ReleaseAll()
{
    // A run pumps messages; what it works with stays until it has ended.
    if (m_nRunDepth > 0) {
        // Pump answers true while this flag is set, so a TurnAndShoot in progress ends as
        // kCancelled before it measures.
        m_nReleasePending = 1;
        return;
    }
    m_nReleasePending = 0;
    // The dialogs go before the line data because the wall dialog keeps a plain pointer to it.
    m_pPointDlg.reset();
    m_pPipeDlg.reset();
    m_pWallDlg.reset();
    m_pPipeData.reset();
    if (m_pProgress && m_pProgress->GetSafeHwnd())
        m_pProgress->DestroyWindow();
    m_pProgress.reset();
    // Presets and setup are borrowed from the caller of Prepare, so they are forgotten here and
    // not deleted.
    m_pPresets = nullptr;
    m_pSetup = nullptr;
    m_pWall1.reset();
    m_pWall2.reset();
    ClearShots();
}

void CAutoLocator::ClearShots()
{
    // The reference shot is held outside the list and needs its own reset. The two wall shots are
    // left as they are.
    m_pReference.reset();
    ClearShotList();
}

void CAutoLocator::AppendShot(std::unique_ptr<CAutoLocShot> shot)
{
    // The key is copied before the shot is moved away, and both lists grow by one, so one index
    // serves both. A later change to the shot does not reach its key; its short flag, station and
    // offset must be final before it is appended.
    m_ShotKeys.push_back(ShotKey{shot->m_Short, shot->m_Station, shot->m_Offset});
    m_Shots.push_back(std::move(shot));
    // A first shot makes no step. The second steps the limits with index 1, the third with index
    // 2.
    if (m_ShotKeys.size() >= 2)
        StepShotLimits(m_ShotKeys.size() - 1);
}

void CAutoLocator::ClearShotList()
{
    m_Shots.clear();
    m_ShotKeys.clear();
    // The limits are indices into the keys, so they would point past the end of the emptied list
    // if they were kept.
    m_ShotLimits = ShotLimits();
}

// Both pointers are kept as given, so their objects must stay alive until the next Prepare or
// ReleaseAll. Results of the previous search must be read before this call, which clears its
// shots.
void CAutoLocator::Prepare(CTH_Data* presets, COrientate* setup, double startHeight)
{
    ClearShots();
    m_pPresets = presets;
    m_pSetup = setup;
    m_StartHeight = startHeight;
}

CAutoLocPointDlg* CAutoLocator::GetPointDlg()
{
    if (!m_pPointDlg)
        m_pPointDlg = std::make_unique<CAutoLocPointDlg>(this);
    return m_pPointDlg.get();
}

CAutoLocPipeDlg* CAutoLocator::GetPipeDlg()
{
    if (!m_pPipeDlg)
        m_pPipeDlg = std::make_unique<CAutoLocPipeDlg>(this);
    return m_pPipeDlg.get();
}

CAutoLocWallDlg* CAutoLocator::GetWallDlg()
{
    if (!m_pWallDlg)
        m_pWallDlg = std::make_unique<CAutoLocWallDlg>(this);
    return m_pWallDlg.get();
}

CAutoLocPipeData* CAutoLocator::GetPipeData()
{
    if (!m_pPipeData)
        m_pPipeData = std::make_unique<CAutoLocPipeData>();
    return m_pPipeData.get();
}

CProgressWnd* CAutoLocator::ShowProgress()
{
    if (!m_pProgress)
        m_pProgress = std::make_unique<CProgressWnd>();
    // Application-modal: while a run pumps messages only its Cancel acts,
    // so nothing can close the project under it. A hidden window gave the
    // main window back; it is made modal again.
    if (m_pProgress->GetSafeHwnd())
        m_pProgress->DestroyWindow();
    m_pProgress->GoModal(AutoLocServices::Get().GetProgressParent(), CLoadStr(kTextProgressTitle), TRUE, TRUE);
    m_pProgress->Clear();
    m_pProgress->Show();
    return m_pProgress.get();
}

// An instrument given to SetInstrument wins over the driver. Otherwise one adapter is made on
// first use and kept; it exists even without a driver, so callers need no null test.
AutoLocInstrument* CAutoLocator::Instrument()
{
    if (m_pInstrument)
        return m_pInstrument;
    CVLBaseApp* app = GetVLBaseApp();
    T2* driver = app ? app->GetT2() : nullptr;
    if (!m_pDriverInstrument)
        m_pDriverInstrument = std::make_unique<CAutoLocT2Instrument>(driver);
    return m_pDriverInstrument.get();
}

const Pnt* CAutoLocator::StationPnt() const { return m_pSetup ? m_pSetup->GetStationPnt() : nullptr; }

double CAutoLocator::Tolerance() const { return AutoLocServices::Get().GetTolerance(); }

bool CAutoLocator::StartPointLayout(int mode, const Pnt& design)
{
    // Walls and pipes have Start methods of their own. Of the modes left, the dialog gets 1 for
    // kFloor and 0 for kPoint and kCeiling alike.
    if (mode == kWall || mode == kPipe || !Instrument()->CanAutoLocate(0))
        return false;
    CAutoLocPointDlg* dlg = GetPointDlg();
    dlg->Init(mode == kFloor ? 1 : 0, &design);
    return ShowLayoutDialog(dlg) == 1;
}

bool CAutoLocator::StartWallFromPoint(const Pnt* design)
{
    if (!Instrument()->CanAutoLocate(0))
        return false;
    CAutoLocPipeData* line = GetPipeData();
    // Reset works on the existing object, so the pointers held by the dialogs stay valid. Wall and
    // pipe layouts share this object, and starting one resets the data of the other.
    line->Reset();
    CAutoLocWallDlg* dlg = GetWallDlg();
    dlg->Init(line, design);
    return ShowLayoutDialog(dlg) == 1;
}

bool CAutoLocator::StartWallFromLine(const SegmentPnt* segment)
{
    if (!Instrument()->CanAutoLocate(0))
        return false;
    CAutoLocPipeData* line = GetPipeData();
    line->Reset();
    CAutoLocWallDlg* dlg = GetWallDlg();
    // Init must come first because it begins a new layout, to which the picked segment is then
    // given. The answer is true even when the segment is null.
    dlg->Init(line, nullptr);
    dlg->OnLinePicked(segment);
    return true;
}

bool CAutoLocator::StartPipeFromPoint(const Pnt* point)
{
    if (!Instrument()->CanAutoLocate(0))
        return false;
    CAutoLocPipeData* line = GetPipeData();
    line->Reset();
    CAutoLocPipeDlg* dlg = GetPipeDlg();
    dlg->Init(line, point);
    return ShowLayoutDialog(dlg) == 1;
}

bool CAutoLocator::StartPipeFromLine(const SegmentPnt* segment)
{
    if (!Instrument()->CanAutoLocate(0))
        return false;
    CAutoLocPipeData* line = GetPipeData();
    line->Reset();
    CAutoLocPipeDlg* dlg = GetPipeDlg();
    dlg->Init(line, nullptr);
    dlg->OnLinePicked(segment);
    return true;
}

bool CAutoLocator::HandOverPickedLine(void* requester, const SegmentPnt* segment)
{
    // A dialog not yet created has a null address, so a null requester would match it below and
    // the call would go through a null pointer.
    if (!requester)
        return false;
    // The requester is compared by address and not dereferenced, so a pointer to some other window
    // just gives false.
    if (requester == static_cast<void*>(m_pPipeDlg.get())) {
        m_pPipeDlg->OnLinePicked(segment);
        return true;
    }
    if (requester == static_cast<void*>(m_pWallDlg.get())) {
        m_pWallDlg->OnLinePicked(segment);
        return true;
    }
    return false;
}

// ---- Services to the stake bar --------------------------------------------------------------

bool CAutoLocator::GetLastShot(Pnt* point, Shot* observation) const
{
    // The newest listed shot wins; the reference shot answers only while the list is empty. Either
    // output may be null when the caller does not want it.
    const CAutoLocShot* shot = !m_Shots.empty() ? m_Shots.back().get() : m_pReference.get();
    if (!shot)
        return false;
    if (point) {
        point->x = shot->m_Point.x;
        point->y = shot->m_Point.y;
        point->z = shot->m_Point.z;
    }
    if (observation)
        *observation = shot->m_Obs;
    return true;
}

bool CAutoLocator::GetWallLineShots(Pnt& first, Pnt& second) const
{
    if (!m_pWall1 || !m_pWall2)
        return false;
    first.SetCoords(m_pWall1->m_Point.x, m_pWall1->m_Point.y, m_pWall1->m_Point.z);
    second.SetCoords(m_pWall2->m_Point.x, m_pWall2->m_Point.y, m_pWall2->m_Point.z);
    return true;
}

CString CAutoLocator::GetDescription(int method) const
{
    switch (method) {
    case kPipe: return m_Descriptions[0];
    case kWall: return m_Descriptions[1];
    case kFloor: return m_Descriptions[2];
    case kCeiling: return m_Descriptions[3];
    default: return CString();
    }
}

void CAutoLocator::SetDescription(int method, const CString& text)
{
    switch (method) {
    case kPipe: m_Descriptions[0] = text; break;
    case kWall: m_Descriptions[1] = text; break;
    case kFloor: m_Descriptions[2] = text; break;
    case kCeiling: m_Descriptions[3] = text; break;
    default: break;
    }
}

void CAutoLocator::SetLayoutTargets(int on, CTargetCollection* targets)
{
    if (!targets)
        return;
    if (on) {
        // The indices are kept before the selections below change them. Calls must come in pairs:
        // a second "on" before the "off" would keep the layout targets as the ones to restore.
        m_nSavedForesight = targets->GetForesightIndex();
        m_nSavedBacksight = targets->GetBacksightIndex();
        const int family = Instrument()->GetTargetFamily();
        targets->SelectFirstOfType(1, 1, family, 0.0);
        targets->SelectFirstOfType(0, 1, family, 0.0);
    } else {
        targets->SetForesightIndex(m_nSavedForesight);
        targets->SetBacksightIndex(m_nSavedBacksight);
    }
}

// ---- Instrument steps -----------------------------------------------------------------------

double CAutoLocator::GetLayoutTargetHeight() const
{
    // Selection 0, or no presets, means a target height of 0. AimFor and TakeSingleShot both use
    // this value, so aims and hits refer to the same height.
    const int selection = m_pPresets ? m_pPresets->GetSelection() : 0;
    if (selection == 0)
        return 0.0;
    return AutoLocServices::Get().MetresToProject(m_pPresets->GetHeight(selection));
}

bool CAutoLocator::AimFor(const Pnt& point, Shot& aim) const
{
    // A station exists only with a setup, so the backsight values below can be read without
    // another test.
    const Pnt* station = StationPnt();
    if (!station)
        return false;
    // The result is built in a local, so the caller's aim is unchanged when the computation fails.
    Shot out;
    if (!shotcalc_shotToPnt(out, m_pSetup->m_BacksightObs.m_HzAngle, m_pSetup->m_BacksightAzimuth, *station,
                            m_StartHeight, GetLayoutTargetHeight(), point))
        return false;
    aim = out;
    return true;
}

void CAutoLocator::ShowError(const Shot* shot, int error) { AutoLocServices::Get().ShowInstrumentError(shot, error); }

bool CAutoLocator::ClampFirstAim(Shot& aim) const
{
    // The 0.001 leaves tiny excesses alone: 127.0005 stays as it is and gives false, while 130
    // becomes 127 and gives true.
    if (aim.m_VAngle - kLaserDeviceMaxZenith > 0.001) {
        aim.m_VAngle = kLaserDeviceMaxZenith;
        return true;
    }
    return false;
}

int CAutoLocator::RotateToPoint(int mode, const Pnt& target, const double* maxZenith, CProgressWnd* progress)
{
    (void)mode;
    if (progress)
        progress->SetText(CLoadStr(kTextTurning));
    Shot aim;
    int error = 0;
    int turned = 0;
    // When no aim can be computed, turned and error both stay 0, and the failure is shown and
    // logged below like a failed turn.
    if (AimFor(target, aim)) {
        CSurveyUtility* util = Util();
        const double hz = util ? util->ApplyDirectionConvention(aim.m_HzAngle) : aim.m_HzAngle;
        double zenith = aim.m_VAngle;
        if (maxZenith && zenith - *maxZenith > 0.001)
            zenith = *maxZenith;
        turned = Instrument()->TurnTo(hz, zenith, &error);
    }
    if (!turned) {
        ShowError(nullptr, error);
        WriteLogLine("; RotateToPoint Error");
    }
    return turned;
}

// Unlike RotateToPoint, this sends the angles exactly as given, with no direction convention and
// no zenith limit applied. It shows its own error, so callers must not show it again.
int CAutoLocator::TurnToAngles(const Shot& angles, CProgressWnd* progress)
{
    if (progress)
        progress->SetText(CLoadStr(kTextTurning));
    int error = 0;
    const int turned = Instrument()->TurnTo(angles.m_HzAngle, angles.m_VAngle, &error);
    if (!turned)
        ShowError(nullptr, error);
    return turned;
}

// Failures are logged but not shown; that is left to the caller. A failed computation does not set
// the error code, which stays as Measure left it.
bool CAutoLocator::TakeSingleShot(Shot& observation, Pnt& point, int* error, CAutoLocPipeData* line, int reference,
                                  int draw)
{
    AutoLocServices::Get().PlaySound(kSoundShot);
    AutoLocInstrument* instrument = Instrument();
    if (!instrument->Measure(&observation, error)) {
        WriteLogLine("; TakeSingleShot DistoPulse_TakeShot failed");
        return false;
    }
    // The hit is computed with the target height the aims are computed
    // with (the selected preset, none without one), whatever height the
    // driver reports for its own targets: otherwise every hit lies off the
    // surface by the difference and the search never settles on the point.
    observation.m_TargetHeight = GetLayoutTargetHeight();
    point.InitPnt();
    if (!instrument->ComputeObservedPoint(observation, &point, m_pSetup)) {
        WriteLogLine("; TakeSingleShot CalcPoint failed");
        return false;
    }
    auto shot = std::make_unique<CAutoLocShot>(observation, point);
    // Classification comes before storing because AppendShot copies the values the line search
    // compares.
    if (line)
        ClassifyPipeShot(*shot, *line);
    // A reference shot replaces the previous one and stays out of the list, so it does not move
    // the search limits. It needs line data, the pipe method and a first-shot choice of 0;
    // otherwise the shot joins the list.
    if (line && reference == 1 && AutoLocServices::Get().GetStakingMethod() == kPipe
        && line->GetFirstShotChoice() == 0) {
        if (draw == 1)
            LogShot(m_nReferenceLayer++, *shot);
        m_pReference = std::move(shot);
    } else {
        // Logging reads the shot, so it must come before the move below. Listed shots count their
        // layers from 1 and reference shots from 9001.
        if (draw == 1)
            LogShot(m_nShotLayer++, *shot);
        AppendShot(std::move(shot));
    }
    AutoLocServices::Get().ShowObservation(observation);
    return true;
}

// Shows the number of the shot about to be taken: with two shots in the list it is 3. A reference
// shot is not counted.
void CAutoLocator::ShowStepText(CProgressWnd* progress)
{
    if (progress)
        progress->SetText(CLoadStr(kTextShotNumber), static_cast<int>(m_Shots.size()) + 1);
}

int CAutoLocator::TurnAndShoot(const Shot& angles, Pnt& point, Shot& observation, int draw, CProgressWnd* progress)
{
    if (!TurnToAngles(angles, progress))
        return kFailed;
    // A cancel pressed while the instrument was turning is noticed here, before a shot is taken
    // and stored.
    if (Pump(progress))
        return kCancelled;
    ShowStepText(progress);
    int error = 0;
    if (!TakeSingleShot(observation, point, &error, nullptr, 0, draw)) {
        ShowError(&observation, error);
        return kFailed;
    }
    return kLocated;
}

// True means stop. Without a progress window no messages are pumped, and only a pending release
// can stop the run.
bool CAutoLocator::Pump(CProgressWnd* progress)
{
    if (m_nReleasePending)
        return true;
    if (!progress)
        return false;
    // The flag is read again because a pumped message may itself have called ReleaseAll.
    return progress->PeekAndPump(TRUE) != 0 || m_nReleasePending;
}
