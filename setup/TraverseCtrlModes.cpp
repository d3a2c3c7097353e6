// The measuring-mode hand-offs of the traverse controller (the dialogs of
// the offset and line modes, planar projection, benchmark, check
// backsight, the traverse definition) and its guided flows around the setup
// in force: moving the instrument, making sure the station is oriented and
// checking the backsight.
#include "TraverseCtrl.h"

#include "AngleOffsetDlg.h"
#include "CgPoint.h"
#include "LineModeDlg.h"
#include "Cogo.h"
#include "DlgCheckBs.h"
#include "DlgShootBm.h"
#include "ModeDialogs.h"
#include "PlanarProjDlg.h"
#include "ProfileT2.h"
#include "Prompt.h"
#include "SetupServices.h"
#include "T2.h"
#include "TargetCollection.h"
#include "TravDefineDlg.h"
#include "TraverseCtrlSupport.h"
#include "TscStat.h"

#include <cmath>
#include <memory>
#include <new>

namespace {

using namespace travctl;

// Text ids go through Text() before they reach a prompt, while title ids are handed to CPrompt as
// they stand.
enum : UINT {
    IDS_CHECK_TURN_QUESTION = 15103,
    IDS_TURNING = 15812,
    IDS_CHECK_TURN_NO_SEARCH = 16675,
    IDS_PICK_CLOSING_POINT = 25976,
    IDS_PICK_CLOSING_STATION = 25977,
    IDS_PICK_PLANE_A = 25978,
    IDS_PICK_PLANE_B = 25979,
    IDS_PICK_PERPENDICULAR = 25983,
    IDS_ORIENT_TITLE = 25989,
    IDS_ORIENT_QUESTION = 25990,
    IDS_ORIENT_BLOCKED = 25991,
    IDS_BENCHMARK_PROMPT = 25993,
    IDS_PICK_BENCHMARK = 25994,
    IDS_CHECK_TITLE = 25997,
    IDS_CHECK_NOT_ORIENTED = 25998,
    IDS_CHECK_PROMPT = 25999,
    IDS_MOVE_TITLE = 26000,
    IDS_MOVE_START = 26001,
    IDS_MOVE_SHOOT = 26002,
    IDS_MOVE_STORED = 26003,
    IDS_MOVE_RECONNECT = 26004,
    IDS_MOVE_RETRY = 26005,
    IDS_MOVE_SETUP = 26006,
    IDS_PLEASE_WAIT = 27613,
};
enum : UINT { IDI_PROMPT_OK = 594, IDI_PROMPT_OK_DISABLED = 628 };
constexpr int kQuestionSound = 4;
constexpr UINT kMeasureCommand = 2587;
const wchar_t kMoveHelp[] = L"Move_Instrument.htm";

// Bar modes.
enum : int {
    kModeAngleOffset = 6,
    kModeAngleOffset2 = 7,
    kModePlanar = 11,
    kModeLineIntersect = 12,
    kModeLineAngOffset = 13,
    kModeLineDistOffset = 14,
    kModeLinePerpPoint = 15,
    kModeOccupyRoom = 22,
    kModeBenchmark = 25,
    kModeCheckBacksight = 26,
    kModeMoveInstrument = 28,
};
// Instrument kinds of GNSS work.
constexpr int kKindRover = 4;
constexpr int kKindReference = 16;
constexpr int kKindDemo = 32;
// Planar projection: below this zenith (face I) the sight is too steep to
// meet a vertical plane usefully.
constexpr double kSteepestZenith = 0.1;
// The search window's first value for the backsight search.
constexpr int kBacksightSearchMode = 32;

// Posted rather than sent, so the measure command runs only after the handler or dialog now on the
// stack has returned. Without a bar window nothing is posted.
void PostMeasure()
{
    if (CT2DialogBar* bar = Bar(); bar && bar->GetSafeHwnd())
        bar->PostMessage(WM_COMMAND, kMeasureCommand, 0);
}

// An equal, non-empty id is enough, even if the coordinates differ; otherwise x and y must both
// agree within 1e-9. Heights are not compared, because two points one above the other give no
// azimuth and so cannot fix a vertical plane.
bool SamePoint(const Pnt& a, const Pnt& b)
{
    if (!a.GetIdTxt().IsEmpty() && a.GetIdTxt() == b.GetIdTxt())
        return true;
    return std::fabs(a.x - b.x) < 1e-9 && std::fabs(a.y - b.y) < 1e-9;
}

// Callers go on only when the answer is 1; any other value counts as a refusal.
int Ask(UINT title, UINT text, LPCTSTR help = nullptr)
{
    CPrompt prompt(title, nullptr, kQuestionSound, 0);
    if (help)
        prompt.SetHelpTopic(help);
    return prompt.AskTwoChoices(Text(text), 1, L"");
}

int AskOkCancel(UINT text)
{
    CPrompt prompt(IDS_MOVE_TITLE, nullptr, kQuestionSound, 0);
    prompt.SetHelpTopic(kMoveHelp);
    return prompt.ShowOkCancel(Text(text), 1, L"");
}

void ShowMessage(UINT title, UINT text)
{
    CPrompt prompt(title, nullptr, kQuestionSound, 0);
    prompt.ShowSingleButton(Text(text), L"", nullptr, IDI_PROMPT_OK, IDI_PROMPT_OK_DISABLED);
}

// Makes the held dialog on first use.
template <class Dialog>
Dialog* Held(Dialog*& held, Dialog* (CMeasureDialogFactory::*make)())
{
    // The member is taken by reference, so the start entry and the later shot entry of a mode work
    // on the same object until ReleaseDialogs deletes it. If the factory gives null, the member
    // stays null and the next call tries again.
    if (!held)
        held = (MeasureDialogs::Get().*make)();
    return held;
}

} // namespace

// ---- The measuring-mode dialogs -------------------------------------------------------

int TraverseCtrl::AfterModeDialog(int answer)
{
    if (answer == IDCANCEL) {
        RestoreBarMode();
        return 0;
    }
    // The result is 1 whether or not a measurement was posted; outside the quick measure mode the
    // surveyor starts the shot.
    if (m_QuickMeasureMode == 1)
        PostMeasure();
    return 1;
}

// Returns at once; the answer arrives later through the frame's callback. Callers therefore
// capture what they need by value and do the rest of their work inside the callback. Without a
// frame the callback never runs.
void TraverseCtrl::PickForMode(UINT prompt, std::function<void(CgPoint*)> picked)
{
    CVLBaseMainFrame* frame = Frame();
    if (!frame)
        return;
    frame->SetPickMode(Text(prompt), [picked](UINT command, CgPoint* point) {
        // Ending the pick mode drops this callback: what runs after it is a
        // copy.
        const std::function<void(CgPoint*)> next = picked;
        if (CVLBaseMainFrame* owner = Frame()) {
            // The pick mode must end before the callback goes on, because that code may show a
            // dialog and start another pick, which a later EndPickMode would end again.
            owner->EndPickMode();
            if (command != kPickedPointCommand)
                owner->ClearSelectMode();
        }
        next(command == kPickedPointCommand ? point : nullptr);
    });
}

int TraverseCtrl::StartModeDialog(int barMode, const CString& title)
{
    // Starting from cancel means that a dialog that could not be made is handled like a cancelled
    // one: the bar returns to its primary mode and the result is 0.
    int answer = IDCANCEL;
    switch (barMode) {
    case kModeAngleOffset:
    case kModeAngleOffset2:
        if (CAngleOffsetDlg* dialog = Held(m_pAngleOffsetDlg, &CMeasureDialogFactory::NewAngleOffset)) {
            // A start passes no shot and a last argument of 1; ShotToModeDialog passes the shot
            // and 0 to the same dialog. Both angle-offset modes share one dialog, told apart by
            // the middle argument: 0 for mode 6, 1 for mode 7.
            dialog->Prepare(nullptr, barMode == kModeAngleOffset2 ? 1 : 0, 1);
            answer = static_cast<int>(dialog->DoModal());
        }
        break;
    case kModeLineIntersect:
        if (CLineIntersectDlg* dialog = Held(m_pLineIntersectDlg, &CMeasureDialogFactory::NewLineIntersect)) {
            dialog->SetShot(nullptr, 1);
            answer = static_cast<int>(dialog->DoModal());
        }
        break;
    case kModeLineAngOffset:
        if (CLineAngOffsetDlg* dialog = Held(m_pLineAngOffsetDlg, &CMeasureDialogFactory::NewLineAngOffset)) {
            dialog->SetShot(nullptr, 1);
            answer = static_cast<int>(dialog->DoModal());
        }
        break;
    case kModeLineDistOffset:
        if (CLineDistOffsetDlg* dialog = Held(m_pLineDistOffsetDlg, &CMeasureDialogFactory::NewLineDistOffset)) {
            dialog->SetShot(nullptr, 1);
            answer = static_cast<int>(dialog->DoModal());
        }
        break;
    case kModeLinePerpPoint:
        if (CLinePerpPntDlg* dialog = Held(m_pLinePerpPntDlg, &CMeasureDialogFactory::NewLinePerpPnt)) {
            dialog->SetShot(nullptr, nullptr, 1);
            answer = static_cast<int>(dialog->DoModal());
            if (answer == CLinePerpPntDlg::kAnswerPick) {
                // The picked point goes to the dialog, which shows again.
                PickForMode(IDS_PICK_PERPENDICULAR, [this](CgPoint* point) {
                    // The member is read again when the pick answers, since the dialog variable of
                    // the outer call is out of scope by then. An abandoned pick passes a null
                    // point and still shows the dialog again.
                    CLinePerpPntDlg* held = m_pLinePerpPntDlg;
                    if (!held)
                        return;
                    held->SetShot(nullptr, point, 0);
                    AfterModeDialog(static_cast<int>(held->DoModal()));
                });
                // Leaves before AfterModeDialog, which would otherwise post a measurement while
                // the pick is still open; the callback calls it after the second run.
                return 1;
            }
        }
        break;
    case kModeOccupyRoom:
        // StartOccupyRoom restores the bar itself on cancel, and returning here keeps
        // AfterModeDialog from posting a quick measurement.
        return StartOccupyRoom(title);
    default:
        // An unknown mode leaves the bar as it is.
        return 0;
    }
    return AfterModeDialog(answer);
}

// Second half of a mode: the shot goes to the dialog that StartModeDialog prepared, or to a new
// one if none is held. A result of 1 does not mean that the mode is finished: the occupy room also
// gives 1, without showing its dialog, while it waits for its other shot.
int TraverseCtrl::ShotToModeDialog(int barMode, const Shot* shot, const CString& title)
{
    int answer = IDCANCEL;
    switch (barMode) {
    case kModeAngleOffset:
    case kModeAngleOffset2:
        if (CAngleOffsetDlg* dialog = Held(m_pAngleOffsetDlg, &CMeasureDialogFactory::NewAngleOffset)) {
            dialog->Prepare(shot, barMode == kModeAngleOffset2 ? 1 : 0, 0);
            answer = static_cast<int>(dialog->DoModal());
        }
        break;
    case kModeLineIntersect:
        if (CLineIntersectDlg* dialog = Held(m_pLineIntersectDlg, &CMeasureDialogFactory::NewLineIntersect)) {
            dialog->SetShot(shot, 0);
            answer = static_cast<int>(dialog->DoModal());
        }
        break;
    case kModeLineAngOffset:
        if (CLineAngOffsetDlg* dialog = Held(m_pLineAngOffsetDlg, &CMeasureDialogFactory::NewLineAngOffset)) {
            dialog->SetShot(shot, 0);
            answer = static_cast<int>(dialog->DoModal());
        }
        break;
    case kModeLineDistOffset:
        if (CLineDistOffsetDlg* dialog = Held(m_pLineDistOffsetDlg, &CMeasureDialogFactory::NewLineDistOffset)) {
            dialog->SetShot(shot, 0);
            answer = static_cast<int>(dialog->DoModal());
        }
        break;
    case kModeLinePerpPoint:
        if (CLinePerpPntDlg* dialog = Held(m_pLinePerpPntDlg, &CMeasureDialogFactory::NewLinePerpPnt)) {
            dialog->SetShot(shot, nullptr, 0);
            answer = static_cast<int>(dialog->DoModal());
        }
        break;
    case kModeOccupyRoom:
        return ShotToOccupyRoom(shot, title);
    default:
        return 0;
    }
    return AfterModeDialog(answer);
}

int TraverseCtrl::StartTrilateration()
{
    return SetupServices::Get().StartTrilateration();
}

// ---- Planar projection ----------------------------------------------------------------

int TraverseCtrl::StartPlanarProjection()
{
    // The dialog is made anew for each run; points A and B live in the traverse status record, so
    // they survive from one run, or one map pick, to the next.
    std::unique_ptr<CPlanarProjDlg> dialog(MeasureDialogs::Get().NewPlanarProj());
    if (dialog)
        dialog->SetRecord(m_pTscStat.get());
    const int answer = dialog ? static_cast<int>(dialog->DoModal()) : IDCANCEL;
    dialog.reset();
    TscStat* stat = m_pTscStat.get();
    if (answer == IDOK) {
        // The plane's direction is the azimuth from A to B, so both points must exist and differ
        // before the mode may start.
        const bool usable =
            stat->m_PointA.IsDefined() && stat->m_PointB.IsDefined() && !SamePoint(stat->m_PointA, stat->m_PointB);
        if (!usable) {
            RestoreBarMode();
            return 0;
        }
        if (CT2DialogBar* bar = Bar())
            bar->SetMeasureMode(kModePlanar);
        return 1;
    }
    if (answer == CPlanarProjDlg::kAnswerPickA || answer == CPlanarProjDlg::kAnswerPickB) {
        const bool pointA = answer == CPlanarProjDlg::kAnswerPickA;
        PickForMode(pointA ? IDS_PICK_PLANE_A : IDS_PICK_PLANE_B, [this, pointA](CgPoint* point) {
            // An abandoned pick keeps the point set earlier; the dialog opens again either way.
            if (point)
                (pointA ? m_pTscStat->m_PointA : m_pTscStat->m_PointB) = point->getPnt();
            StartPlanarProjection();
        });
        // Here 0 means only that the mode is not set yet; the run started by the callback decides.
        return 0;
    }
    RestoreBarMode();
    return 0;
}

// Intersects the sight with the line through A and B in plan, then derives the height difference
// from the zenith. The shot is written only at the end, so every return of 0 leaves it unchanged.
int TraverseCtrl::ProjectShotOntoPlane(Shot* shot)
{
    if (!shot)
        return 0;
    // The sight is reduced to face I: a face-II zenith beyond 180 and its
    // reading a half turn away would mirror the point through the station.
    const bool faceTwo = shot->m_VAngle > 180.0;
    // Example: a face-II sight with zenith 270.5 and reading 200 becomes zenith 89.5 and reading
    // 20.
    const double zenith = faceTwo ? 360.0 - shot->m_VAngle : shot->m_VAngle;
    const double reading = faceTwo ? normang(shot->m_HzAngle + 180.0) : normang(shot->m_HzAngle);
    // A sight within the steepest angle of straight up or straight down
    // has a tangent too near zero to divide by.
    if (!(zenith > kSteepestZenith && zenith < 180.0 - kSteepestZenith))
        return 0;
    const Pnt* station = m_Orientation.GetStationPnt();
    const TscStat* stat = m_pTscStat.get();
    if (!station || !stat->m_PointA.IsDefined() || !stat->m_PointB.IsDefined())
        return 0;
    const Pnt stationPnt = *station;
    // Only the direction of A to B is used; nothing here requires the meeting point to lie between
    // the two.
    const double planeAzimuth = azm(stat->m_PointA, stat->m_PointB);
    // The correction of the setup in force also holds its face-II backsight.
    const double shotAzimuth = normang(reading + m_Orientation.GetOrientationCorrection());
    Pnt meet;
    if (!intersect(stat->m_PointA, planeAzimuth, stationPnt, shotAzimuth, meet, 1))
        return 0;
    // A station standing on the plane gives 0 and is refused below. Example for the direction
    // test: a sight at azimuth 10 whose meeting point lies at azimuth 190 differs by 180, more
    // than 90, and is refused too.
    const double horizontal = dist(stationPnt, meet, 1);
    // The plane must lie ahead of the telescope, not behind the station.
    if (!(horizontal > 0.0) || std::fabs(difazm(shotAzimuth, azm(stationPnt, meet))) > 90.0)
        return 0;
    // Example: 10 horizontal at zenith 80 gives 10 / 5.671 = 1.763 up, a slope distance of about
    // 10.154; at zenith 100 the same distance gives 1.763 down.
    const double vertical = horizontal / std::tan(zenith * kDegToRad);
    double newZenith = 0.0;
    double slope = 0.0;
    tscalc_zenithAndSlopeFromHV(&newZenith, &slope, horizontal, vertical);
    // The zenith goes back to the face it was measured on, since the horizontal reading was never
    // changed: 80 becomes 280 for a face-II shot.
    shot->m_VAngle = faceTwo ? 360.0 - newZenith : newZenith;
    shot->m_SlopeDist = slope;
    // The computed point lies on the line of sight itself, so there is no target height to take
    // off.
    shot->m_TargetHeight = 0.0;
    return 1;
}

// ---- Benchmark and check backsight ----------------------------------------------------

int TraverseCtrl::StartBenchmark()
{
    SetPrompt(Text(IDS_BENCHMARK_PROMPT));
    if (CT2DialogBar* bar = Bar())
        bar->SetMeasureMode(kModeBenchmark);
    // Clears the benchmark of an earlier run. ShootBenchmark must not do this, because it runs
    // again after a map pick and needs the picked point.
    m_PickedPoint.InitPnt();
    T2* t2 = Driver();
    m_PickedInstrumentHeight = t2 ? ProjectLength(t2->GetTargetHeight(4)) : 0.0;
    return 1;
}

int TraverseCtrl::ShootBenchmark(const Shot* shot)
{
    SetPrompt(CString());
    RestoreBarMode();
    if (!shot)
        return 0;
    // Kept in a member because a map pick answers after this call has returned, when the caller's
    // shot may be gone.
    m_SavedShot = *shot;
    std::unique_ptr<CDlgShootBm> dialog(MeasureDialogs::Get().NewShootBm());
    if (!dialog)
        return 0;
    // The dialog edits the heights in place: a run after a map pick keeps them.
    dialog->Prepare(&m_PickedPoint, &m_PickedInstrumentHeight, &m_SavedShot);
    const int answer = dialog->DoModal();
    dialog.reset();
    if (answer == CDlgShootBm::kAnswerPick) {
        PickForMode(IDS_PICK_BENCHMARK, [this](CgPoint* point) {
            if (point)
                m_PickedPoint = point->getPnt();
            // Passed on as a copy, so that the next run does not assign m_SavedShot from itself.
            const Shot saved = m_SavedShot;
            ShootBenchmark(&saved);
        });
    }
    return answer == IDCANCEL ? 0 : 1;
}

int TraverseCtrl::CheckBacksightShot(const Shot* shot)
{
    SetPrompt(CString());
    RestoreBarMode();
    int answer = IDCANCEL;
    if (shot) {
        if (std::unique_ptr<CDlgCheckBs> dialog {MeasureDialogs::Get().NewCheckBs()}) {
            dialog->Prepare(*shot);
            answer = dialog->DoModal();
        }
    }
    // Runs without a shot or a dialog as well, so the layout is refreshed on every path.
    SetupServices::Get().RefreshFrameLayout();
    return answer == IDCANCEL ? 0 : 1;
}

// Prepares the check in order: target height, optional turn to the backsight, then prompt and bar
// mode. Declining the turn does not end the check; the surveyor can aim by hand. The shot itself
// is handled by CheckBacksightShot.
int TraverseCtrl::CheckBacksight()
{
    T2* t2 = Driver();
    if (!t2 || !t2->IsStationOriented()) {
        ShowMessage(IDS_CHECK_TITLE, IDS_CHECK_NOT_ORIENTED);
        return 0;
    }
    // The backsight target takes the height of the backsight in force.
    CTargetCollection* targets = t2->GetTargetCollection();
    CTarget* target = targets ? targets->GetActiveTarget(0, 0) : nullptr;
    if (target)
        target->SetHeight(Metres(m_Orientation.m_BacksightObs.m_TargetHeight));
    // -1 stands for no active target; the turn then leaves the instrument's EDM mode alone.
    const int edmMode = target ? target->GetEdmMode() : -1;
    const Shot& backsight = m_Orientation.m_BacksightObs;
    const CString title = Text(IDS_TURNING);
    auto turnToBacksight = [&](bool search) {
        CProgressWnd* progress = t2->ShowProgress(0, 0, title, Text(IDS_PLEASE_WAIT));
        if (edmMode >= 0)
            t2->SetEdmMode(edmMode, 1, progress);
        // The search depends on a successful turn; otherwise it would look for a target around the
        // wrong direction.
        if (t2->TurnTo(backsight.m_HzAngle, backsight.m_VAngle, 0, progress, nullptr) && search) {
            SearchWindow saved;
            t2->GetSearchWindow(&saved);
            // Only the mode differs from the window in use, and the saved window is set again
            // after the search, whatever its outcome.
            SearchWindow wide = saved;
            wide.Mode = kBacksightSearchMode;
            t2->SetSearchWindow(wide);
            t2->SearchTarget(1, progress, nullptr, nullptr, 0);
            t2->SetSearchWindow(saved);
        }
        t2->HideProgress();
    };
    const bool reflectorless = edmMode >= 0 && t2->IsReflectorlessEdmMode(edmMode);
    // A reflectorless target skips the search even when the instrument could do one. It falls to
    // the next branch, which only turns, and does so without asking when CanAutoLocate(1) holds.
    if (t2->CanTurn() && t2->CanSearch() && !reflectorless) {
        if (Ask(IDS_CHECK_TITLE, IDS_CHECK_TURN_QUESTION) == 1)
            turnToBacksight(true);
    } else if (t2->CanTurn()) {
        if (t2->CanAutoLocate(1) || Ask(IDS_CHECK_TITLE, IDS_CHECK_TURN_NO_SEARCH) == 1)
            turnToBacksight(false);
    }
    SetPrompt(Text(IDS_CHECK_PROMPT));
    if (CT2DialogBar* bar = Bar())
        bar->SetMeasureMode(kModeCheckBacksight);
    SetupServices::Get().RefreshFrameLayout();
    // Sent rather than posted: the measure command is handled before this function returns, so the
    // bar mode and the prompt must already be set.
    if (t2->CanAutoLocate(1))
        if (CT2DialogBar* bar = Bar(); bar && bar->GetSafeHwnd())
            bar->SendMessage(WM_COMMAND, kMeasureCommand, 0);
    return 1;
}

// ---- Moving the instrument and orientation checks -------------------------------------

void TraverseCtrl::MoveInstrument(int step, const Pnt* foresight)
{
    if (step == 0) {
        RestoreBarMode();
        SetPrompt(CString());
        return;
    }
    SetPrompt(CString());
    if (step == 1) {
        if (AskOkCancel(IDS_MOVE_START) != 1)
            return;
        if (CT2DialogBar* bar = Bar())
            bar->SetMeasureMode(kModeMoveInstrument);
        SetPrompt(Text(IDS_MOVE_SHOOT));
        return;
    }
    if (step != 2)
        return;
    // The second question appears only after the first is confirmed; cancelling either one leaves
    // the connection untouched.
    if (AskOkCancel(IDS_MOVE_STORED) != 1 || AskOkCancel(IDS_MOVE_RECONNECT) != 1)
        return;
    T2* t2 = Driver();
    if (!t2)
        return;
    // The instrument now stands on the new station: the link is renewed,
    // offered again while it fails and the surveyor wants to retry.
    for (;;) {
        // The old link is dropped before each attempt, including the first. The loop ends when
        // Connect returns 1 or the surveyor declines a retry.
        t2->Disconnect(0);
        if (t2->Connect(nullptr, 0) == 1)
            break;
        if (Ask(IDS_MOVE_TITLE, IDS_MOVE_RETRY, kMoveHelp) != 1)
            return;
    }
    if (AskOkCancel(IDS_MOVE_SETUP) != 1 || !foresight)
        return;
    // The stored foresight becomes the proposed station and the old station the proposed
    // backsight. After moving from 2 to 3, the dialog proposes 3 with backsight 2. The setup in
    // force still names the old station here, as no new one has been accepted.
    DoSetupAction(kSetupOccupy, nullptr, nullptr, FindPoint(foresight->GetIdTxt()), m_Orientation.GetStationPoint());
}

int TraverseCtrl::EnsureStationOriented(int noOffer)
{
    CVLBaseApp* app = App();
    // Without an application the kind is 0, which matches no GNSS kind, so the orientation check
    // below decides.
    const int kind = app ? app->GetInstrumentType() : 0;
    if (kind == kKindRover || kind == kKindReference || kind == kKindDemo)
        return 1;
    T2* t2 = Driver();
    if (t2 && t2->IsStationOriented())
        return 1;
    if (noOffer == 1) {
        ShowMessage(IDS_ORIENT_TITLE, IDS_ORIENT_BLOCKED);
        return 0;
    }
    if (Ask(IDS_ORIENT_TITLE, IDS_ORIENT_QUESTION) != 1)
        return 0;
    DoSetupAction(kSetupOccupy);
    // The occupy-point dialog is modeless, so the setup may still be open here. The driver is
    // asked again, and callers must go by this value rather than take the accepted offer as a
    // finished setup.
    return t2 ? t2->IsStationOriented() : 0;
}

// ---- The traverse definition ----------------------------------------------------------

CTravDefineDlg* TraverseCtrl::GetTraverseDefinition()
{
    if (!m_pTravDefine)
        m_pTravDefine = std::make_unique<CTravDefineDlg>();
    return m_pTravDefine.get();
}

int TraverseCtrl::OpenTraverseDefinition()
{
    const int answer = static_cast<int>(GetTraverseDefinition()->DoModal());
    // Answers 3 and 4 ask for a map pick, of the closing point and the closing station
    // respectively.
    if (answer == 3 || answer == 4) {
        const bool closingPoint = answer == 3;
        PickForMode(closingPoint ? IDS_PICK_CLOSING_POINT : IDS_PICK_CLOSING_STATION, [this, closingPoint](CgPoint* point) {
            if (point) {
                const Pnt picked = point->getPnt();
                // The station is the first argument and the closing point the second; the one not
                // picked is passed as null.
                m_pTravDefine->SetClosingPoints(closingPoint ? nullptr : &picked, closingPoint ? &picked : nullptr);
            }
            // Opens the same dialog object again, also after an abandoned pick, so its entries are
            // still there.
            OpenTraverseDefinition();
        });
        return 1;
    }
    // Reached only when the dialog ends without asking for a pick, so the menu does not resume
    // while the map waits for a point.
    SetupServices::Get().ResumeMenu();
    return answer == IDOK ? 1 : 0;
}
