// The setup workflow of the traverse controller and the entry points of the
// measuring-mode, multi-set, move and check flows. The occupy-point,
// backsight-summary, multiple-backsight, multi-set and measuring-mode
// dialogs are not built yet: their entries keep their names and do the
// least that leaves the program consistent (a dialog that cannot be shown
// answers cancel).
#include "TraverseCtrl.h"

#include "CgPoint.h"
#include "Cogo.h"
#include "LoadStr.h"
#include "NDCView.h"
#include "PointsServices.h"
#include "SurveyUtility.h"
#include "SvPnts.h"
#include "T2.h"
#include "T2DialogBar.h"
#include "T2Host.h"
#include "TDSRaw.h"
#include "TscStat.h"
#include "VLBaseApp.h"

#include <cmath>

namespace {

enum : UINT {
    IDS_SETUP_COMMENT = 15101,       // comment before a setup block
};
// Model of the instrument that keeps its lock through the radio link, and
// that link's type.
constexpr std::uint32_t kRadioLockModel = 0x20001;

CVLBaseApp* App()
{
    return GetVLBaseApp();
}

T2* Driver()
{
    CVLBaseApp* app = App();
    return app ? app->GetT2() : nullptr;
}

CSurveyUtility* Util()
{
    CVLBaseApp* app = App();
    return app ? app->GetUtil() : nullptr;
}

CT2DialogBar* Bar()
{
    return PointsServices::Get().GetT2Bar();
}

double ProjectLength(double metres)
{
    CSurveyUtility* util = Util();
    return util ? util->ConvertLength(metres, 1, 0) : metres;
}

double Metres(double length)
{
    CSurveyUtility* util = Util();
    return util ? util->ConvertLength(length, 0, 1) : length;
}

} // namespace

// ---- The setup actions ----------------------------------------------------------------

void TraverseCtrl::DoSetupAction(int action, structSetupRec* record, const Shot* shot, CgPoint* station,
                                 CgPoint* backsight)
{
    m_SetupAction = action;
    if (record)
        m_SetupRec = *record;
    if (action != 0 || !station)
        return;
    // Until the occupy-point dialog exists, occupying a point takes it as
    // the station with the instrument height in force and orients the
    // circle to azimuths (azimuth 0 at circle reading 0).
    (void)shot;
    COrientate& setup = m_SetupRec.m_Orientation;
    const double instrumentHeight = m_Orientation.m_InstrumentHeight;
    setup.Reset();
    setup.SetStationPoint(station);
    setup.SetBacksightPoint(backsight);
    setup.m_InstrumentHeight = instrumentHeight;
    setup.m_HeightSet = 1;
    setup.m_BacksightAzimuth = 0.0;
    setup.m_AzimuthSet = 1;
    setup.m_BacksightObs = Shot{0.0, 90.0, Pnt::kUnset, 0.0};
    setup.m_ObservationSet = 1;
    m_SetupRec.m_Method = backsight ? structSetupRec::kMethodBacksight : structSetupRec::kMethodKeptAzimuth;
    const int circleMode = m_SetupRec.m_CircleMode;
    m_SetupRec.m_CircleMode = structSetupRec::kCircleLeave;
    AcceptSetup(0, 0.0, 1);
    m_SetupRec.m_CircleMode = circleMode;
    // The instrument bar takes its measuring mode for an oriented station.
    GetT2Host()->InitMeasuringBar();
}

void TraverseCtrl::ComputeSetupChecks(structSetupRec* record)
{
    if (!record)
        return;
    record->m_BacksightDistance = Pnt::kUnset;
    record->m_DistanceResidual = Pnt::kUnset;
    record->m_BacksightElevation = Pnt::kUnset;
    record->m_ElevationResidual = Pnt::kUnset;
    record->m_HeightDifference = Pnt::kUnset;
    COrientate& setup = record->m_Orientation;
    CgPoint* station = setup.GetStationPoint();
    CgPoint* backsight = setup.GetBacksightPoint();
    if (!station || !backsight)
        return;
    const Shot& obs = setup.m_BacksightObs;
    const double pointsDistance = station->Distance(*backsight, 0);
    if (obs.m_SlopeDist != Pnt::kUnset && pointsDistance != Pnt::kUnset) {
        record->m_BacksightDistance = pointsDistance;
        record->m_DistanceResidual = hdist(obs) - pointsDistance;
    }
    double vertical = Pnt::kUnset;
    if (obs.m_SlopeDist != Pnt::kUnset) {
        vertical = vdist(obs);
    } else if (pointsDistance != Pnt::kUnset) {
        // Without a distance the points' distance gives the height
        // difference; a level sight has none.
        const double t = std::tan(obs.m_VAngle * kDegToRad);
        if (std::fabs(t) > 1e-12 && std::isfinite(t))
            vertical = pointsDistance / t;
    }
    if (vertical != Pnt::kUnset && setup.m_InstrumentHeight != Pnt::kUnset && obs.m_TargetHeight != Pnt::kUnset) {
        record->m_HeightDifference = vertical + setup.m_InstrumentHeight - obs.m_TargetHeight;
        if (station->getElevation() != Pnt::kUnset) {
            record->m_BacksightElevation = station->getElevation() + record->m_HeightDifference;
            if (backsight->getElevation() != Pnt::kUnset)
                record->m_ElevationResidual = record->m_BacksightElevation - backsight->getElevation();
        }
    }
    // Forward traverse: the station is the last foresight, the backsight the
    // station it was shot from.
    const TscStat* stat = m_pTscStat.get();
    if (station->getNameRef() == stat->m_ForesightPoint.GetIdTxt() &&
        backsight->getNameRef() == stat->m_OccupiedPoint.GetIdTxt() && pointsDistance != Pnt::kUnset &&
        record->m_HeightDifference != Pnt::kUnset) {
        record->m_ForwardTraverse = 1;
        const double residual = record->m_ElevationResidual != Pnt::kUnset ? record->m_ElevationResidual : 0.0;
        const double d = pointsDistance;
        const double h = (stat->m_ForesightShot.m_TargetHeight - stat->m_InstrumentHeight) -
                         (record->m_HeightDifference - residual * 0.5);
        double zenith = 0.0;
        double slope = 0.0;
        tscalc_zenithAndSlopeFromHV(&zenith, &slope, d, h);
        record->m_ReciprocalShot.m_SlopeDist = slope;
        record->m_ReciprocalShot.m_VAngle = zenith;
        record->m_ReciprocalShot.m_HzAngle = stat->m_ForesightShot.m_HzAngle;
        record->m_ReciprocalShot.m_TargetHeight = stat->m_ForesightShot.m_TargetHeight;
    }
}

int TraverseCtrl::AcceptSetup(int circleStep, double circleValue, int skipTurnCheck)
{
    (void)circleStep;
    (void)circleValue;
    (void)skipTurnCheck;
    if (m_SetupRec.m_RecordTraverseLeg == 1)
        RecordTraverseLeg(&m_SetupRec);
    const COrientate& made = m_SetupRec.m_Orientation;
    if (T2* t2 = Driver())
        t2->SetTargetHeight(Metres(made.m_InstrumentHeight), 4);
    m_pTscStat->m_LastShot = made.m_BacksightObs;
    m_Orientation.SetStationPoint(made.GetStationPoint());
    m_Orientation.SetBacksightPoint(made.GetBacksightPoint());
    m_Orientation.m_BacksightAzimuth = made.m_BacksightAzimuth;
    m_Orientation.m_BacksightObs = made.m_BacksightObs;
    m_Orientation.m_InstrumentHeight = made.m_InstrumentHeight;
    m_Orientation.m_AzimuthSet = m_Orientation.m_ObservationSet = m_Orientation.m_HeightSet = 1;
    m_State = 1;
    if (CTDSRaw* raw = App() ? App()->GetZIRRaw() : nullptr) {
        raw->WriteCommentString(CString(CLoadStr(IDS_SETUP_COMMENT)));
        raw->WriteCurrentSetup();
    }
    DrawSetup(nullptr);
    return 1;
}

int TraverseCtrl::AcceptResectionSetup(structSetupRec* record, const Shot* shot)
{
    // Without the backsight summary dialog the resection answers cancel.
    (void)record;
    (void)shot;
    return 0;
}

void TraverseCtrl::RecordTraverseLeg(structSetupRec* record)
{
    (void)record;
}

void TraverseCtrl::ReleaseLockForBacksight()
{
    m_LockFlag = 0;
    T2* t2 = Driver();
    if (!t2)
        return;
    if (t2->GetModelId() == kRadioLockModel)
        return;
    if (t2->GetLockState() != 1)
        return;
    m_LockFlag = 1;
    t2->SetLock(0, nullptr);
}

// ---- Measuring modes, multi-set, moves and checks -------------------------------------

int TraverseCtrl::StartModeDialog(int barMode, const CString& title)
{
    (void)barMode;
    (void)title;
    return 0;
}

int TraverseCtrl::ShotToModeDialog(int barMode, const Shot* shot, const CString& title)
{
    (void)barMode;
    (void)shot;
    (void)title;
    return 0;
}

int TraverseCtrl::StartTrilateration()
{
    return 0;
}

int TraverseCtrl::StartPlanarProjection()
{
    return 0;
}

int TraverseCtrl::ProjectShotOntoPlane(Shot* shot)
{
    (void)shot;
    return 0;
}

int TraverseCtrl::StartBenchmark()
{
    if (NDCView* view = App() ? App()->GetNDCView() : nullptr)
        view->SetHudText(CString(CLoadStr(25993)), 0);
    m_PickedPoint.InitPnt();
    T2* t2 = Driver();
    m_PickedInstrumentHeight = t2 ? ProjectLength(t2->GetTargetHeight(4)) : 0.0;
    return 1;
}

int TraverseCtrl::ShootBenchmark(const Shot* shot)
{
    if (NDCView* view = App() ? App()->GetNDCView() : nullptr)
        view->SetHudText(L"", 0);
    if (CT2DialogBar* bar = Bar())
        bar->RestoreMeasureMode();
    if (shot)
        m_SavedShot = *shot;
    return 0;
}

int TraverseCtrl::CheckBacksight()
{
    return 0;
}

int TraverseCtrl::CheckBacksightShot(const Shot* shot)
{
    (void)shot;
    if (CT2DialogBar* bar = Bar())
        bar->RestoreMeasureMode();
    return 0;
}

void TraverseCtrl::DoMultiSetAction(int action, const Shot* shot)
{
    (void)action;
    (void)shot;
}

void TraverseCtrl::DoConvMultiSetAction(int action, const Shot* shot)
{
    (void)action;
    (void)shot;
}

void TraverseCtrl::PassPointToMultiSet(CgPoint* point)
{
    (void)point;
}

void TraverseCtrl::MoveInstrument(int step, const Pnt* foresight)
{
    (void)step;
    (void)foresight;
}

int TraverseCtrl::EnsureStationOriented(int noOffer)
{
    (void)noOffer;
    return m_Orientation.IsComplete(1);
}

int TraverseCtrl::OpenTraverseDefinition()
{
    return 0;
}
