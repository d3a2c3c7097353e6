// The setup workflow of the traverse controller: the setup actions, the
// check values of a backsight shot, the acceptance that sets the circle and
// writes the setup records, the traverse leg and the lock release before a
// backsight shot.
#include "TraverseCtrl.h"

#include "CgPoint.h"
#include "Cogo.h"
#include "DlgEditPnts.h"
#include "LoadStr.h"
#include "DlgMultiBacksight.h"
#include "ModeDialogs.h"
#include "NDCView.h"
#include "PointsServices.h"
#include "ProfileT2.h"
#include "Radio.h"
#include "Prompt.h"
#include "SetupServices.h"
#include "SurveyUtility.h"
#include "SvPnts.h"
#include "T2.h"
#include "T2DialogBar.h"
#include "TDSRaw.h"
#include "TraverseCtrlSupport.h"
#include "TscStat.h"
#include "VLBaseApp.h"
#include "ViewUpdateLock.h"

#include <cmath>

namespace {

enum : UINT {
    IDS_SETUP_COMMENT = 15101,          // comment before a setup block
    IDS_LEG_COMMENT = 15102,            // comment before a recorded traverse leg
    IDS_LASER_SETUP_TITLE = 15763,
    IDS_MEASURE_BACKSIGHT_SET = 16778,  // map prompt of the backsight shot inside the robotic multi-set
    IDS_MEASURE_BACKSIGHT = 25953,      // the same in an ordinary setup
    IDS_SETUP_TITLE = 25954,
    IDS_CIRCLE_NOT_SET = 25955,
    IDS_INSTRUMENT_TURNED = 25956,
    IDS_NO_ANGLES = 25957,
    IDS_BACKSIGHT_DESCRIPTION = 25958,
    IDS_CHECKS_HEADER = 25959,
    IDS_HZ = 25960,
    IDS_ZENITH = 25961,
    IDS_SLOPE = 25962,
    IDS_HORIZONTAL = 25963,
    IDS_TARGET_HEIGHT = 25964,
    IDS_OBSERVATION = 25965,
    IDS_BACKSIGHT_STORED = 25966,
    IDS_AZIMUTH_ONLY = 25967,
    IDS_BACKSIGHT_POINT = 25968,
    IDS_BACKSIGHT_KIND = 25969,
    IDS_BACKSIGHT_DISTANCE = 25970,
    IDS_DISTANCE_RESIDUAL = 25971,
    IDS_BACKSIGHT_ELEVATION = 25972,
    IDS_ELEVATION_RESIDUAL = 25973,
    IDS_STORE_BACKSIGHT = 26009,
    IDS_SETTING_CIRCLE = 27613,
};
// Images of the one-button prompt.
enum : UINT { IDI_PROMPT_OK = 594, IDI_PROMPT_OK_DISABLED = 628 };
constexpr int kQuestionSound = 4;

// Measure modes of the bar.
enum : int { kModeMultiBacksightEntry = 17, kModeBacksight = 19, kModeNextBacksight = 21, kModePlain = 2 };
// The bar's robotic multi-set backsight flag while the multi-set runs a setup.
constexpr int kRoboticSetup = 0;
// Also what RoboticFlag reports when there is no bar, so a missing bar counts as an ordinary
// setup.
constexpr int kNoRoboticSetup = -1;
// Instrument kinds that set the circle: total station and laser layout.
constexpr int kKindTotalStation = 2;
constexpr int kKindLaserLayout = 256;
// The largest turn accepted between the backsight shot and the acceptance.
constexpr double kTurnTolerance = 0.02;
// Store dialog flags of a backsight stored as a point.
constexpr int kStoreBacksightFlags = 0x411;
// The multi-set dispatch's action after an accepted setup.
constexpr int kMultiSetAfterSetup = 4;
// Model of the instrument that keeps its lock through the radio link, and
// that link's type.
constexpr std::uint32_t kRadioLockModel = 0x20001;
constexpr int kLockKeepingLink = 3;
const wchar_t kObserveBacksight[] = L"Observe BS: ";

using namespace travctl;

int RoboticFlag()
{
    CT2DialogBar* bar = Bar();
    return bar ? bar->GetMultiSetBacksight() : kNoRoboticSetup;
}

// Falls back to plain degrees with five decimals when the survey utility is absent, so the raw
// file comments can still be written.
CString Angle(double degrees)
{
    CSurveyUtility* util = Util();
    if (!util) {
        CString text;
        text.Format(L"%.5f", degrees);
        return text;
    }
    return util->FormatAngle(degrees, 0, 6, 0, -1);
}

CString Distance(double length)
{
    CSurveyUtility* util = Util();
    if (!util) {
        CString text;
        text.Format(L"%.3f", length);
        return text;
    }
    return util->FormatDistance(length, DistanceFormat {});
}

// Holds the raw file open while a setup writes its records, so that they
// go out through one open instead of one each (nothing when the file is
// already open or cannot be opened: each record then opens it itself).
class RawFileHeld {
public:
    // Opens the file only if it is closed, and remembers that. A holder nested inside another
    // finds the file open and leaves the closing to the outer one, as when a refused acceptance is
    // tried again from within AcceptSetup.
    RawFileHeld() : m_raw(Raw()) { m_opened = m_raw && !m_raw->IsOpen() && m_raw->Open(1); }
    ~RawFileHeld()
    {
        if (m_opened)
            m_raw->Close();
    }
    // A copy would close the same file a second time.
    RawFileHeld(const RawFileHeld&) = delete;
    RawFileHeld& operator=(const RawFileHeld&) = delete;

private:
    CTDSRaw* m_raw;
    bool m_opened = false;
};

void ShowError(const CString& title, UINT text)
{
    CPrompt prompt(title, nullptr, kQuestionSound, 0);
    prompt.ShowSingleButton(Text(text), L"", nullptr, IDI_PROMPT_OK, IDI_PROMPT_OK_DISABLED);
}

} // namespace

// ---- The setup actions ----------------------------------------------------------------

void TraverseCtrl::DoSetupAction(int action, structSetupRec* record, const Shot* shot, CgPoint* station,
                                 CgPoint* backsight)
{
    // Nested calls overwrite this, so after a cancelled summary it holds kSetupCancel and not the
    // shot action that opened the summary.
    m_SetupAction = action;
    switch (action) {
    case kSetupOccupy:
    case kSetupOccupyMultiSet:
    case kSetupDisto:
        ProposeSetup(action, station, backsight);
        break;
    case kSetupMultiBacksight: {
        T2* t2 = Driver();
        if (!t2)
            return;
        if (!t2->IsConnected() && !SetupServices::Get().ConnectInstrumentProfile())
            return;
        // The connection is checked again, because a successful return from the profile is not
        // taken as proof that the instrument is connected.
        if (!t2->IsConnected())
            return;
        DeleteRetiredDialogs();
        // A dialog left from an earlier run is retired before the member gets the new one; both
        // counters then start at zero with the new list of points.
        RetireMultiBacksightDialog();
        m_pMultiBacksightDlg = MeasureDialogs::Get().NewMultiBacksight();
        if (!m_pMultiBacksightDlg)
            return;
        m_BacksightIndex = 0;
        m_MultiBacksightShots = 0;
        if (!m_pMultiBacksightDlg->ShowModeless(1, CDlgMultiBacksight::kEntryState)) {
            // A dialog that cannot be shown leaves nothing to go on with.
            RetireMultiBacksightDialog();
            return;
        }
        m_pMultiBacksightDlg->UpdatePhase();
        if (CT2DialogBar* bar = Bar())
            bar->SetMeasureModeValue(kModeMultiBacksightEntry);
        break;
    }
    case kSetupMeasureBacksight:
        // The setup dialog is retired only when its record was taken over into m_SetupRec, which
        // the drawing and the later shot work from.
        if (TakeSetupDialogRecord())
            RetireSetupDialog();
        SetPrompt(Text(RoboticFlag() == kRoboticSetup ? IDS_MEASURE_BACKSIGHT_SET : IDS_MEASURE_BACKSIGHT));
        DrawAndSetMode(kModeBacksight);
        break;
    case kSetupNextBacksight:
        NextBacksight();
        break;
    case kSetupBacksightShot: {
        {
            // The inner block ends the update lock before the modal summary opens, so the view is
            // not held while the user reads it.
            ViewUpdateLock lock;
            EndBacksightMode();
        }
        // Without a shot the summary opens on the record as it stands, with its earlier check
        // values.
        if (shot) {
            if (record)
                m_SetupRec = *record;
            m_SetupRec.m_Orientation.m_BacksightObs = *shot;
            m_SetupRec.m_Orientation.m_ObservationSet = 1;
            ComputeSetupChecks(&m_SetupRec);
        }
        // The dialog works on a copy. OK and the request for another shot take the edited copy
        // over; cancel and restart drop it.
        structSetupRec summary = m_SetupRec;
        const int answer = RunSummaryDialog(&summary);
        if (answer == IDOK) {
            m_SetupRec = summary;
            AcceptSetup(0, 0.0, 0);
            RetireSetupDialog();
        } else if (answer == IDCANCEL) {
            DoSetupAction(kSetupCancel);
        } else if (answer == kSummaryRestart) {
            DoSetupAction(kSetupOccupy);
        } else {
            m_SetupRec = summary;
            DoSetupAction(kSetupMeasureBacksight);
        }
        break;
    }
    case kSetupMultiBacksightShot:
        TakeMultiBacksightShot(shot);
        break;
    case kSetupMultiBacksightDone:
        CompleteMultiBacksight(record);
        break;
    case kSetupCancel:
        CancelSetup();
        break;
    case kSetupDistoClosed:
        if (!m_pDistoSetupDlg)
            return;
        SetPrompt(CString());
        TakeDistoDialogRecord();
        RetireDistoSetupDialog();
        DrawAndSetMode(kModePlain);
        break;
    case kSetupDistoShot:
        // The laser-meter dialog hands its shot over from its OK handler:
        // it is retired (its object outlives the handler), and action 10,
        // which the dialog runs next, finds no dialog.
        RetireDistoSetupDialog();
        EndBacksightMode();
        // The laser-meter shot is accepted directly, with no summary in between. A null shot ends
        // the backsight mode and changes no setup.
        if (shot) {
            if (record)
                m_SetupRec = *record;
            m_SetupRec.m_Orientation.m_BacksightObs = *shot;
            m_SetupRec.m_Orientation.m_ObservationSet = 1;
            ComputeSetupChecks(&m_SetupRec);
            AcceptSetup(0, 0.0, 0);
        }
        break;
    default:
        break;
    }
}

// Fills m_SetupRec with a proposal and opens the setup dialog on it. Points passed in come first,
// then those of the accepted setup, and last the move along a traverse, which may replace both.
// Nothing is changed unless the instrument is connected and, except for the laser meter, ready for
// a setup.
void TraverseCtrl::ProposeSetup(int action, CgPoint* station, CgPoint* backsight)
{
    T2* t2 = Driver();
    if (!t2)
        return;
    if (!t2->IsConnected())
        SetupServices::Get().ConnectInstrumentProfile();
    if (!t2->IsConnected())
        return;
    if (action != kSetupDisto && !t2->PrepareForSetup())
        return;
    DeleteRetiredDialogs();

    COrientate& setup = m_SetupRec.m_Orientation;
    setup.Reset();
    setup.SetStationPoint(station);
    setup.SetBacksightPoint(backsight);
    setup.m_InstrumentHeight = 0.0;
    setup.m_HeightSet = 1;
    setup.m_BacksightAzimuth = 0.0;
    setup.m_AzimuthSet = 1;
    if (action != kSetupDisto)
        m_SetupRec.m_Method = structSetupRec::kMethodBacksight;
    m_SetupRec.m_ForwardTraverse = 0;
    m_SetupRec.m_RecordTraverseLeg = 0;

    // The kept azimuth is a first choice that the next test may overrule: it lasts when the
    // accepted setup has a station but no backsight point, and is replaced by the backsight method
    // when there is one.
    if (!station && m_Orientation.GetStationPoint()) {
        setup.SetStationPoint(m_Orientation.GetStationPoint());
        // AcceptSetup stores the instrument height in metres under index 4, so it is read back
        // from there and converted to project units.
        setup.m_InstrumentHeight = ProjectLength(t2->GetTargetHeight(4));
        setup.m_BacksightAzimuth = m_Orientation.m_BacksightAzimuth;
        m_SetupRec.m_Method = structSetupRec::kMethodKeptAzimuth;
    }
    if (action != kSetupDisto && !backsight && m_Orientation.GetBacksightPoint()) {
        setup.SetBacksightPoint(m_Orientation.GetBacksightPoint());
        m_SetupRec.m_Method = structSetupRec::kMethodBacksight;
    } else if (action != kSetupDisto && backsight) {
        m_SetupRec.m_Method = structSetupRec::kMethodBacksight;
    }

    // Along a traverse: the station is the one the last foresight was shot
    // from, so the proposal moves on to the foresight, back-sighting the
    // old station.
    const TscStat* stat = m_pTscStat.get();
    CgPoint* proposed = setup.GetStationPoint();
    // Example: point 2 was shot from point 1, and point 1 is still the station. The proposal
    // becomes station 2 with backsight 1. Both points must be found, otherwise the proposal stays
    // as it is.
    if (proposed && proposed->getNameRef() == stat->m_OccupiedPoint.GetIdTxt()) {
        CgPoint* occupied = FindPoint(stat->m_OccupiedPoint.GetIdTxt());
        CgPoint* foresight = FindPoint(stat->m_ForesightPoint.GetIdTxt());
        if (occupied && foresight) {
            setup.SetStationPoint(foresight);
            setup.SetBacksightPoint(occupied);
            m_SetupRec.m_Method = structSetupRec::kMethodBacksight;
        }
    }
    ClearArrow();
    OpenSetupDialog(action);
}

// The lock lasts to the end of the method, so the drawing, the arrow and the mode change fall
// under one hold on view updates. The setup drawn is the one being made, not the accepted one.
void TraverseCtrl::DrawAndSetMode(int barMode)
{
    ViewUpdateLock lock;
    DrawSetup(&m_SetupRec.m_Orientation);
    ClearArrow();
    if (CT2DialogBar* bar = Bar())
        bar->SetMeasureMode(barMode);
}

void TraverseCtrl::EndBacksightMode()
{
    SetPrompt(CString());
    ClearArrow();
    if (CT2DialogBar* bar = Bar())
        bar->RestoreMeasureMode();
}

// Points the setup at the next row of the dialog and asks for its shot. m_BacksightIndex is the
// row to observe next and runs ahead of m_MultiBacksightShots, which moves on when a shot comes
// in.
void TraverseCtrl::NextBacksight()
{
    CDlgMultiBacksight* dialog = m_pMultiBacksightDlg;
    if (!dialog)
        return;
    // Observing one row again starts at that row.
    if (dialog->m_ReplaceMode)
        m_BacksightIndex = dialog->m_ReplaceIndex;
    COrientate& setup = m_SetupRec.m_Orientation;
    // Row 0 starts the setup afresh with the dialog's station and height; later rows change the
    // backsight point and keep the rest.
    if (m_BacksightIndex == 0) {
        setup.Reset();
        setup.m_InstrumentHeight = dialog->m_InstrumentHeight;
        setup.m_HeightSet = 1;
        setup.SetStationPoint(dialog->m_StationId);
    }
    // An empty list or an index past the last row ends here, with no prompt and no change of mode.
    if (m_BacksightIndex < 0 || m_BacksightIndex >= static_cast<int>(dialog->m_BacksightPoints.size()))
        return;
    const Pnt& point = dialog->m_BacksightPoints[static_cast<std::size_t>(m_BacksightIndex)];
    setup.SetBacksightPoint(point.GetIdTxt());
    SetPrompt(CString(kObserveBacksight) + point.GetIdTxt());
    // Moved on before the shot arrives, so the next call takes the following row. In replace mode
    // the start of the method sets the index again.
    ++m_BacksightIndex;
    DrawAndSetMode(kModeNextBacksight);
}

void TraverseCtrl::TakeMultiBacksightShot(const Shot* shot)
{
    EndBacksightMode();
    CDlgMultiBacksight* dialog = m_pMultiBacksightDlg;
    if (!dialog)
        return;
    if (shot) {
        std::vector<Shot>& shots = dialog->m_BacksightObs;
        const int index = dialog->m_ReplaceIndex;
        // A repeated shot overwrites its own row, so the shots keep the order of the points. An
        // index outside the list falls through to appending.
        if (dialog->m_ReplaceMode && index >= 0 && index < static_cast<int>(shots.size()))
            shots[static_cast<std::size_t>(index)] = *shot;
        else
            shots.push_back(*shot);
    }
    // With three points the count goes from 0 to 1 to 2, and the third shot fails the test (2 + 1
    // < 3) and shows the results. The count then stays at 2, so repeating a row later leads
    // straight back to the results.
    if (m_MultiBacksightShots + 1 < static_cast<int>(dialog->m_BacksightPoints.size())) {
        ++m_MultiBacksightShots;
        NextBacksight();
    } else {
        dialog->ShowModeless(1, CDlgMultiBacksight::kResultState);
        dialog->UpdatePhase();
    }
}

// Turns the results of several backsights into one ordinary setup on the reference point, shows
// the summary and accepts it. A null record means that m_SetupRec already holds the values to go
// on with.
void TraverseCtrl::CompleteMultiBacksight(structSetupRec* record)
{
    EndBacksightMode();
    if (record)
        m_SetupRec = *record;
    CDlgMultiBacksight* dialog = m_pMultiBacksightDlg;
    if (!dialog)
        return;
    COrientate& setup = m_SetupRec.m_Orientation;
    // Copied before the points change, and passed in as the starting value that the dialog fills.
    Shot reference = setup.m_BacksightObs;
    dialog->GetReferenceShot(reference);
    setup.SetStationPoint(dialog->GetStationPoint());
    setup.SetBacksightPoint(dialog->GetReferencePoint());
    m_SetupRec.m_Method = structSetupRec::kMethodBacksight;
    setup.m_BacksightObs = reference;
    setup.m_ObservationSet = 1;
    setup.ComputeBacksightAzimuth();
    ComputeSetupChecks(&m_SetupRec);

    structSetupRec summary = m_SetupRec;
    const int answer = RunSummaryDialog(&summary);
    if (answer == IDOK) {
        // setup refers into m_SetupRec, so from here on it sees the values of the summary, and the
        // station is set from the dialog once more.
        m_SetupRec = summary;
        setup.SetStationPoint(dialog->m_StationId);
        // SetCircle adds this value to the current reading. Example: the circle reads 30 at the
        // reference, the correction is 10 and the azimuth 40. To azimuth gives 30 + 10 = 40; to
        // zero uses 10 - 40 = -30 and gives 0. The stored angle is set to match. When the circle
        // is left alone, AcceptSetup does not use the value.
        double circleValue = dialog->m_CircleCorrection;
        const double azimuth = dialog->GetReferenceAzimuth();
        switch (m_SetupRec.m_CircleMode) {
        case structSetupRec::kCircleToAzimuth:
            setup.m_BacksightObs.m_HzAngle = azimuth;
            break;
        case structSetupRec::kCircleToZero:
            circleValue -= azimuth;
            setup.m_BacksightObs.m_HzAngle = 0.0;
            break;
        default:
            circleValue = 0.0;
            break;
        }
        // Acceptance may fail and run this action again, which may end the
        // dialog: the count and the dialog are settled only on success.
        if (AcceptSetup(1, circleValue, 0) == 1) {
            DrawSetup(nullptr);
            RetireMultiBacksightDialog();
            m_MultiBacksightShots = 0;
        }
    } else if (answer == IDCANCEL) {
        DoSetupAction(kSetupCancel);
        m_MultiBacksightShots = 0;
    } else {
        m_SetupRec = summary;
        DoSetupAction(kSetupNextBacksight);
    }
}

// Drops the setup in progress, but leaves the accepted m_Orientation and the contents of
// m_SetupRec as they are.
void TraverseCtrl::CancelSetup()
{
    m_MultiBacksightShots = 0;
    RetireSetupDialog();
    RetireMultiBacksightDialog();
    ViewUpdateLock lock;
    DrawSetup(nullptr);
    SetPrompt(CString());
    ClearArrow();
    // Clears a setup requested by the robotic multi-set; otherwise the next ordinary setup would
    // be handed to it on acceptance.
    if (CT2DialogBar* bar = Bar(); bar && bar->GetMultiSetBacksight() == kRoboticSetup)
        bar->SetMultiSetBacksight(kNoRoboticSetup);
}

// ---- Check values ---------------------------------------------------------------------

void TraverseCtrl::ComputeSetupChecks(structSetupRec* record)
{
    // All results are cleared before the points are looked at, so a missing point leaves them
    // unset instead of showing values of an earlier shot. Each result is filled only when its
    // inputs are known, and later code tests for kUnset.
    if (!record)
        return;
    record->m_BacksightDistance = Pnt::kUnset;
    record->m_DistanceResidual = Pnt::kUnset;
    record->m_BacksightElevation = Pnt::kUnset;
    record->m_ElevationResidual = Pnt::kUnset;
    record->m_HeightDifference = Pnt::kUnset;
    // The forward flag speaks for these points only: a flag left from other
    // points would record a leg that was not shot.
    record->m_ForwardTraverse = 0;
    COrientate& setup = record->m_Orientation;
    CgPoint* station = setup.GetStationPoint();
    CgPoint* backsight = setup.GetBacksightPoint();
    if (!station || !backsight)
        return;
    const Shot& obs = setup.m_BacksightObs;
    const double pointsDistance = station->Distance(*backsight, 0);
    const bool measured = obs.m_SlopeDist != Pnt::kUnset;
    if (measured && pointsDistance != Pnt::kUnset) {
        record->m_BacksightDistance = pointsDistance;
        // A face-II zenith gives a negative horizontal distance: its size
        // is the distance measured.
        record->m_DistanceResidual = hdist(obs) - pointsDistance;
    }
    double vertical = Pnt::kUnset;
    if (measured) {
        vertical = vdist(obs);
    } else if (pointsDistance != Pnt::kUnset) {
        // Without a distance the points' distance over the tangent of the
        // zenith gives the height: the face-I zenith (a face-II reading
        // would flip its sign); a plumb sight (0 or 180) gives none.
        const double zenith = obs.m_VAngle > 180.0 ? 360.0 - obs.m_VAngle : obs.m_VAngle;
        if (zenith > 0.0 && zenith < 180.0)
            vertical = pointsDistance / std::tan(zenith * kDegToRad);
    }
    if (vertical != Pnt::kUnset && setup.m_InstrumentHeight != Pnt::kUnset && obs.m_TargetHeight != Pnt::kUnset) {
        // Example: 2.00 up from the axis, instrument height 1.50 and target height 1.80 give a
        // difference of 1.70 between the points. A station at 100.00 puts the backsight at 101.70;
        // with a known 101.68 the residual is +0.02.
        record->m_HeightDifference = vertical + setup.m_InstrumentHeight - obs.m_TargetHeight;
        if (station->getElevation() != Pnt::kUnset) {
            record->m_BacksightElevation = station->getElevation() + record->m_HeightDifference;
            if (backsight->getElevation() != Pnt::kUnset)
                record->m_ElevationResidual = record->m_BacksightElevation - backsight->getElevation();
        }
    }
    // Forward traverse: the station is the last foresight, the backsight the
    // station it was shot from. The reciprocal shot needs the height
    // difference; without one the leg cannot be rebuilt.
    const TscStat* stat = m_pTscStat.get();
    if (station->getNameRef() == stat->m_ForesightPoint.GetIdTxt() &&
        backsight->getNameRef() == stat->m_OccupiedPoint.GetIdTxt() && pointsDistance != Pnt::kUnset &&
        record->m_HeightDifference != Pnt::kUnset) {
        record->m_ForwardTraverse = 1;
        const double residual = record->m_ElevationResidual != Pnt::kUnset ? record->m_ElevationResidual : 0.0;
        // The leg is rebuilt as seen from the old station, with half the residual taken out.
        // Example: -2.00 measured back and a residual of 0.02 give -2.01, the mean of measured and
        // known. With the foresight target at 1.80 and the instrument at 1.50, h is 0.30 + 2.01 =
        // 2.31.
        const double d = pointsDistance;
        const double h = (stat->m_ForesightShot.m_TargetHeight - stat->m_InstrumentHeight) -
                         (record->m_HeightDifference - residual * 0.5);
        double zenith = 0.0;
        double slope = 0.0;
        tscalc_zenithAndSlopeFromHV(&zenith, &slope, d, h);
        record->m_ReciprocalShot.m_SlopeDist = slope;
        record->m_ReciprocalShot.m_VAngle = zenith;
        // Direction and target height come from the foresight shot itself; only zenith and slope
        // distance are computed anew.
        record->m_ReciprocalShot.m_HzAngle = stat->m_ForesightShot.m_HzAngle;
        record->m_ReciprocalShot.m_TargetHeight = stat->m_ForesightShot.m_TargetHeight;
    }
}

// ---- Acceptance -----------------------------------------------------------------------

UINT TraverseCtrl::SetCircle(int circleStep, double circleValue, int skipTurnCheck, CProgressWnd* progress)
{
    T2* t2 = Driver();
    COrientate& setup = m_SetupRec.m_Orientation;
    Shot now;
    if (!t2->Measure(&now, T2::kMeasureAngles, progress, nullptr, 0))
        return IDS_NO_ANGLES;
    if (circleStep != 0) {
        if (!t2->SetHzAngle(normang(now.m_HzAngle + circleValue), progress))
            return IDS_INSTRUMENT_TURNED;
        return 0;
    }
    const double backsightReading = setup.m_BacksightObs.m_HzAngle;
    // The raw difference may span the zero of the circle. Example: shot at 359.995, now 0.005, so
    // turned is -359.99; with azimuth 45 the sum is -314.99, which normang brings to 45.01.
    const double turned = now.m_HzAngle - backsightReading;
    // The negated form also refuses a difference that is not a number, which a plain test for too
    // large would let through.
    if (skipTurnCheck != 1 && !(std::fabs(difazm(backsightReading, now.m_HzAngle)) < kTurnTolerance))
        return IDS_INSTRUMENT_TURNED;
    const bool toAzimuth = m_SetupRec.m_CircleMode == structSetupRec::kCircleToAzimuth;
    const double value = normang(toAzimuth ? setup.m_BacksightAzimuth + turned : turned);
    if (t2->SetHzAngle(value, progress)) {
        if (RoboticFlag() == kRoboticSetup)
            m_SetupRec.m_CircleReading = value;
        // The stored angle belongs to the backsight direction itself, so it is the azimuth or zero
        // without the small turn contained in value.
        setup.m_BacksightObs.m_HzAngle = toAzimuth ? setup.m_BacksightAzimuth : 0.0;
        setup.m_ObservationSet = 1;
        return 0;
    }
    // The instrument may have set the circle without saying so: read it.
    Shot again;
    // A reading within the tolerance of the wanted value counts as success, and that reading goes
    // into the observation. Otherwise the setup is refused.
    if (t2->Measure(&again, T2::kMeasureAngles, progress, nullptr, 0) &&
        std::fabs(difazm(value, again.m_HzAngle)) < kTurnTolerance) {
        setup.m_BacksightObs.m_HzAngle = again.m_HzAngle;
        return 0;
    }
    return IDS_CIRCLE_NOT_SET;
}

// Makes the proposed setup the current one and returns 1, or returns 0 when the circle could not
// be set. The circle comes first, so a refusal leaves m_Orientation, the instrument height and the
// raw file untouched by this attempt. The raw file is held open to the end, across the methods
// called from here.
int TraverseCtrl::AcceptSetup(int circleStep, double circleValue, int skipTurnCheck)
{
    RawFileHeld held;
    COrientate& made = m_SetupRec.m_Orientation;
    // A first value for the robotic multi-set; SetCircle replaces it when it sets the circle to a
    // new value.
    if (RoboticFlag() == kRoboticSetup)
        m_SetupRec.m_CircleReading = made.m_BacksightObs.m_HzAngle;
    CVLBaseApp* app = App();
    const int kind = app ? app->GetInstrumentType() : 0;
    const CString title = Text(kind == kKindLaserLayout ? IDS_LASER_SETUP_TITLE : IDS_SETUP_TITLE);
    T2* t2 = Driver();

    // If one of these conditions fails, the circle is left as it is and the setup is still
    // accepted.
    if (t2 && t2->CanSetAngle() && m_SetupRec.m_CircleMode != structSetupRec::kCircleLeave &&
        (kind == kKindTotalStation || kind == kKindLaserLayout)) {
        CProgressWnd* progress = t2->ShowProgress(0, 0, title, Text(IDS_SETTING_CIRCLE));
        const UINT error = SetCircle(circleStep, circleValue, skipTurnCheck, progress);
        t2->HideProgress();
        if (error != 0) {
            ShowError(title, error);
            // With several backsights the summary is opened again for another try, nested in this
            // call. That try may succeed and finish the setup itself, so this call still returns 0
            // and its caller does not finish it a second time.
            if (m_pMultiBacksightDlg)
                DoSetupAction(kSetupMultiBacksightDone);
            return 0;
        }
    }

    // The leg goes to the raw file once, after the circle is set: a refused
    // acceptance is tried again with the same record.
    if (m_SetupRec.m_RecordTraverseLeg == 1) {
        RecordTraverseLeg(&m_SetupRec);
        // Cleared so that accepting the same record again does not write the leg twice.
        m_SetupRec.m_RecordTraverseLeg = 0;
    }
    // The instrument takes metres, while the setup holds project units; ProposeSetup reads the
    // value back from the same index.
    if (t2)
        t2->SetTargetHeight(Metres(made.m_InstrumentHeight), 4);
    m_pTscStat->m_LastShot = made.m_BacksightObs;
    m_Orientation.SetStationPoint(made.GetStationPoint());
    m_Orientation.SetBacksightPoint(made.GetBacksightPoint());
    m_Orientation.m_BacksightAzimuth = made.m_BacksightAzimuth;
    m_Orientation.m_BacksightObs = made.m_BacksightObs;
    m_Orientation.m_InstrumentHeight = made.m_InstrumentHeight;
    m_Orientation.m_AzimuthSet = m_Orientation.m_ObservationSet = m_Orientation.m_HeightSet = 1;
    m_State = 1;
    if (CTDSRaw* raw = Raw()) {
        raw->WriteCommentString(Text(IDS_SETUP_COMMENT));
        raw->WriteCurrentSetup();
    }
    DrawSetup(nullptr);

    int stored = 0;
    // The offer needs a measured distance, since a direction alone fixes no position, and applies
    // when the setup kept its azimuth and has no backsight point.
    if (m_SetupRec.m_Method == structSetupRec::kMethodKeptAzimuth && !made.GetBacksightPoint() &&
        made.m_BacksightObs.m_SlopeDist != Pnt::kUnset)
        stored = OfferBacksightPoint(title);

    if (t2)
        t2->ShowProgress(0, 0, title, Text(IDS_SETTING_CIRCLE));
    WriteSetupComments(stored);
    // The robotic dispatcher reads m_Orientation, so it runs after the copy above, and it clears
    // the flag tested here. The search for the target and the default mode belong to ordinary
    // setups.
    if (RoboticFlag() == kRoboticSetup) {
        DoMultiSetAction(kMultiSetAfterSetup);
    } else {
        // m_LockFlag is 1 when ReleaseLockForBacksight gave up a lock for the shot. The target is
        // then searched again; a separate request does the same and is used up here.
        if (t2 && (m_LockFlag == 1 || m_RelockRequest == 1)) {
            m_RelockRequest = 0;
            t2->SearchTarget(1, nullptr, nullptr, nullptr, 0);
        }
        if (CT2DialogBar* bar = Bar())
            bar->SetMeasureMode(m_DefaultMeasureMode);
    }
    if (t2)
        t2->HideProgress();
    return 1;
}

// Returns 1 when the backsight was stored as a point and attached to both the setup record and the
// accepted orientation, and 0 when the user declined or the store failed. In the second case the
// setup stays one by azimuth alone.
int TraverseCtrl::OfferBacksightPoint(const CString& title)
{
    CPrompt prompt(title, nullptr, kQuestionSound, 0);
    if (prompt.AskTwoChoices(Text(IDS_STORE_BACKSIGHT), 1, L"") != 1)
        return 0;
    T2* t2 = Driver();
    Shot shot = m_Orientation.m_BacksightObs;
    Pnt point;
    if (t2)
        t2->ComputeObservedPoint(shot, &point, 0, nullptr);
    point.SetIdTxt(GetPointId());
    CDlgEditPnts dialog;
    if (dialog.StorePoint(&point, kStoreBacksightFlags, &shot, nullptr, Text(IDS_BACKSIGHT_DESCRIPTION)) != 1)
        return 0;
    // The point is looked up again by the id it has after the dialog, which received it by
    // address.
    CgPoint* stored = FindPoint(point.GetIdTxt());
    m_SetupRec.m_Orientation.SetBacksightPoint(stored);
    m_Orientation.SetBacksightPoint(stored);
    m_Orientation.m_BacksightObs = m_SetupRec.m_Orientation.m_BacksightObs;
    m_Orientation.m_ObservationSet = 1;
    DrawSetup(nullptr);
    if (CTDSRaw* raw = Raw()) {
        const double values[4] = {shot.m_HzAngle, shot.m_VAngle, shot.m_SlopeDist, shot.m_TargetHeight};
        // The side shot is written before the setup, so the new point is in the raw file before a
        // setup uses it as backsight.
        if (const Pnt* station = m_Orientation.GetStationPnt())
            raw->WriteSideShot(*station, point, values, 0);
        raw->WriteCurrentSetup();
    }
    return 1;
}

// Writes the observation and the check values as comments to the raw file. Values that
// ComputeSetupChecks left unset get no line, so a setup by azimuth alone has the observation and
// the kind but no residuals.
void TraverseCtrl::WriteSetupComments(int backsightStored)
{
    CTDSRaw* raw = Raw();
    if (!raw)
        return;
    const COrientate& setup = m_SetupRec.m_Orientation;
    const Shot& obs = setup.m_BacksightObs;
    raw->WriteCommentString(Text(IDS_CHECKS_HEADER));
    CString observation = Text(IDS_OBSERVATION);
    observation += Text(IDS_HZ) + Angle(obs.m_HzAngle);
    observation += Text(IDS_ZENITH) + Angle(obs.m_VAngle);
    if (obs.m_SlopeDist != Pnt::kUnset) {
        observation += Text(IDS_SLOPE) + Distance(obs.m_SlopeDist);
        observation += Text(IDS_HORIZONTAL) + Distance(hdist(obs));
    }
    observation += Text(IDS_TARGET_HEIGHT) + Distance(obs.m_TargetHeight);
    raw->WriteCommentString(observation);
    // The stored case is tested first, because a backsight just stored has a point as well and
    // would otherwise be reported as an existing one.
    const UINT kindText = backsightStored ? IDS_BACKSIGHT_STORED
                          : setup.GetBacksightPoint() ? IDS_BACKSIGHT_POINT
                                                      : IDS_AZIMUTH_ONLY;
    raw->WriteCommentString(Text(IDS_BACKSIGHT_KIND) + Text(kindText));
    // Distance and residual are set together, so one test covers both. The elevation residual has
    // a test of its own, since the backsight point may have no elevation.
    if (m_SetupRec.m_BacksightDistance != Pnt::kUnset) {
        raw->WriteCommentString(Text(IDS_BACKSIGHT_DISTANCE) + Distance(m_SetupRec.m_BacksightDistance));
        raw->WriteCommentString(Text(IDS_DISTANCE_RESIDUAL) + Distance(m_SetupRec.m_DistanceResidual));
    }
    if (m_SetupRec.m_BacksightElevation != Pnt::kUnset) {
        raw->WriteCommentString(Text(IDS_BACKSIGHT_ELEVATION) + Distance(m_SetupRec.m_BacksightElevation));
        if (m_SetupRec.m_ElevationResidual != Pnt::kUnset)
            raw->WriteCommentString(Text(IDS_ELEVATION_RESIDUAL) + Distance(m_SetupRec.m_ElevationResidual));
    }
}

// Returns 1 after OK, 0 after cancel and 2 for any other answer, in which case the backsight mode
// and the prompt stay as they are.
int TraverseCtrl::AcceptResectionSetup(structSetupRec* record, const Shot* shot)
{
    if (record)
        m_SetupRec = *record;
    if (shot) {
        m_SetupRec.m_Orientation.m_BacksightObs = *shot;
        m_SetupRec.m_Orientation.m_ObservationSet = 1;
    }
    ComputeSetupChecks(&m_SetupRec);
    structSetupRec summary = m_SetupRec;
    const int answer = RunSummaryDialog(&summary);
    if (answer != IDOK && answer != IDCANCEL)
        return 2;
    EndBacksightMode();
    if (answer == IDCANCEL)
        return 0;
    m_SetupRec = summary;
    // The turn check is skipped, so the instrument may point elsewhere by now. SetCircle carries
    // the turn along: shot at 10, now at 100 and azimuth 40 give a circle of 130.
    AcceptSetup(0, 0.0, 1);
    DrawSetup(nullptr);
    return 1;
}

// ---- The traverse leg -----------------------------------------------------------------

void TraverseCtrl::RecordTraverseLeg(structSetupRec* record)
{
    if (!record)
        return;
    TscStat* stat = m_pTscStat.get();
    COrientate previous;
    previous.SetStationPoint(FindPoint(stat->m_OccupiedPoint.GetIdTxt()));
    previous.SetBacksightPoint(FindPoint(stat->m_BacksightPoint.GetIdTxt()));
    previous.m_BacksightAzimuth = stat->m_BacksightAzimuth;
    previous.ComputeBacksightAzimuth();
    previous.m_AzimuthSet = 1;
    previous.m_InstrumentHeight = stat->m_InstrumentHeight;
    previous.m_HeightSet = 1;
    previous.m_BacksightObs = stat->m_BacksightShot;
    previous.m_ObservationSet = 1;
    // An incomplete old setup ends here: nothing is stored or written, and the residual keeps its
    // full size.
    if (!previous.IsComplete(1))
        return;
    T2* t2 = Driver();
    CVLBaseApp* app = App();
    CSvPnts* points = app ? app->GetPnts() : nullptr;
    const Shot& reciprocal = record->m_ReciprocalShot;
    Pnt foresight = stat->m_ForesightPoint;
    if (t2 && t2->ComputeObservedPoint(reciprocal, &foresight, 0, &previous) == 1) {
        // Id and description are put back from the traverse state after the computation has filled
        // the point, so the new position is stored under the old name.
        foresight.SetIdTxt(stat->m_ForesightPoint.GetIdTxt());
        foresight.SetDesc(stat->m_ForesightPoint.GetDesc());
        if (points)
            points->StorePoint(foresight, 1, 1, crds_roleMeas(), -1, 1, 0, 0, 0, 0, 0, L"");
        stat->m_ForesightPoint = foresight;
    }
    // The leg is written even if no new position was computed; it then carries the foresight as
    // the traverse state had it.
    if (CTDSRaw* raw = Raw()) {
        raw->WriteCommentString(Text(IDS_LEG_COMMENT));
        raw->WriteHeights(stat->m_InstrumentHeight, reciprocal.m_TargetHeight, 1);
        const Shot& bs = stat->m_BacksightShot;
        // A first setup may have no backsight point, and a null pointer is then passed in place of
        // an unnamed point.
        const bool hasBacksight = !stat->m_BacksightPoint.GetIdTxt().IsEmpty();
        raw->WriteSetup(&stat->m_OccupiedPoint, hasBacksight ? &stat->m_BacksightPoint : nullptr,
                        stat->m_BacksightAzimuth, bs.m_HzAngle, bs.m_VAngle, bs.m_SlopeDist, 0.0, 0);
        const double values[4] = {reciprocal.m_HzAngle, reciprocal.m_VAngle, reciprocal.m_SlopeDist,
                                  reciprocal.m_TargetHeight};
        raw->WriteTraverseShot(stat->m_OccupiedPoint, foresight, values, 0);
    }
    // The new foresight height took up half the residual. Example: measured back -2.00, known
    // -2.02, leg rebuilt with -2.01; seen from the corrected station the backsight is off by 0.01
    // instead of 0.02.
    if (record->m_ElevationResidual != Pnt::kUnset)
        record->m_ElevationResidual *= 0.5;
}

// Turns the lock off before a backsight shot and leaves 1 in m_LockFlag only when there was a lock
// to release, so that AcceptSetup searches the target again. The flag is cleared first, so an
// earlier setup cannot cause a search.
void TraverseCtrl::ReleaseLockForBacksight()
{
    m_LockFlag = 0;
    T2* t2 = Driver();
    if (!t2)
        return;
    // That model keeps its lock through its own radio link.
    CRadio* radio = t2->GetRadio();
    if (t2->GetModelId() == kRadioLockModel && radio && radio->GetLinkType() == kLockKeepingLink)
        return;
    if (t2->GetLockState() != 1)
        return;
    m_LockFlag = 1;
    t2->SetLock(0, nullptr);
}
