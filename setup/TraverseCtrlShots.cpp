// Storing total-station shots: the interactive store, the quick topo store
// and the raw records of a stored shot.
#include "TraverseCtrl.h"

#include "CgPoint.h"
#include "Cogo.h"
#include "DlgEditPnts.h"
#include "LoadStr.h"
#include "NDCView.h"
#include "PointsServices.h"
#include "GroupCodeShots.h"
#include "ProjectFigures.h"
#include "Prompt.h"
#include "SaveRawHelperTraverseCtrl.h"
#include "SetupServices.h"
#include "SurveyUtility.h"
#include "SvPnts.h"
#include "T2.h"
#include "TDSRaw.h"
#include "TopoToolbar1.h"
#include "TscStat.h"
#include "VLBaseApp.h"

#include <cmath>
#include <memory>

namespace {

enum : UINT {
    IDS_MANUAL_DISTANCE_SHOT = 25985,   // comment of a shot with a typed distance
    IDS_ID_OUT_OF_RANGE = 25986,        // "%s" outside "%s" - "%s"
    IDS_ID_RANGE_TITLE = 25987,
};
// Store-dialog flags: a measured point under the given id; with the height
// row disabled for the shots whose height the mode fixed.
constexpr int kStoreFlags = CDlgEditPnts::FLAG_MEASURED | CDlgEditPnts::FLAG_KEEP_ID;
constexpr int kStoreFlagsFixedHeight = kStoreFlags | CDlgEditPnts::FLAG_HEIGHT_DISABLED;
// Store results of the dialog and the averaging path.
constexpr int kStored = 1;
constexpr int kCancelled = 2;
// The topo tool bar's refresh command after each store.
constexpr UINT kTopoRefreshCommand = 1761;
// Line-coding states: straight, a point on an arc.
constexpr int kLineStraight = 2332;
constexpr int kLinePointOnArc = 2334;
// Point kinds of a topo point: plain, staking.
constexpr int kPointKindPlain = 1;
constexpr int kPointKindStaking = 2;

CVLBaseApp* App()
{
    return GetVLBaseApp();
}

T2* Driver()
{
    CVLBaseApp* app = App();
    return app ? app->GetT2() : nullptr;
}

CTDSRaw* Raw()
{
    CVLBaseApp* app = App();
    return app ? app->GetZIRRaw() : nullptr;
}

CSurveyUtility* Util()
{
    CVLBaseApp* app = App();
    return app ? app->GetUtil() : nullptr;
}

bool IsTotalStationKind(int kind)
{
    return kind == 2 || kind == 3 || kind == 256;
}

void ShotValues(const Shot& shot, double out[4])
{
    out[0] = shot.m_HzAngle;
    out[1] = shot.m_VAngle;
    out[2] = shot.m_SlopeDist;
    out[3] = shot.m_TargetHeight;
}

CString TopoDescription()
{
    CString description;
    PointsServices::Get().GetTopoDescription(description);
    return description;
}

} // namespace

// ---- The interactive store ------------------------------------------------------------

int TraverseCtrl::StoreObservation(const Shot& shot, int code, CString id, Pnt* outPoint, CgPoint** outRef,
                                   CSaveRawHelper_TraverseCtrl* averaging)
{
    Pnt point;
    if (T2* t2 = Driver())
        t2->ComputeObservedPoint(shot, &point, 0, nullptr);
    const double targetHeight = shot.m_TargetHeight;
    point.SetDesc(TopoDescription());
    point.SetIdTxt(id.IsEmpty() ? GetPointId() : id);

    Shot stored = shot;
    const int flags = code == kStoreAngleOffset2 || code == kStorePlanar ? kStoreFlagsFixedHeight : kStoreFlags;
    auto dialog = std::make_unique<CDlgEditPnts>();
    // The group code moves on once the shot's records are written.
    dialog->SetGroupCodeDeferred(1);
    int result = 0;
    if (averaging) {
        averaging->SetShot(this, code, shot, targetHeight);
        result = SetupServices::Get().StorePointWithAveraging(averaging, dialog.get(), point, flags, &stored, L"");
    } else {
        result = dialog->StorePoint(&point, flags, &stored, nullptr, L"");
    }

    int sideShot = 1;
    int asComment = 0;
    if (result == kStored) {
        if (outPoint)
            *outPoint = point;
        if (outRef)
            *outRef = dialog->GetStoredPoint();
        sideShot = dialog->GetSideShot();
    } else if (result == kCancelled) {
        // The observation is logged all the same, as a commented side shot.
        asComment = 1;
    }
    if (result == kStored || result == kCancelled)
        WriteShotRecords(code, stored, targetHeight, point, sideShot, asComment);
    dialog->HandBackGroupCode();
    NotifyTopoBar();
    return result == kStored || result == kCancelled ? 1 : 0;
}

// ---- The quick topo store -------------------------------------------------------------

int TraverseCtrl::StoreTopoShot(const Shot& shot)
{
    Pnt point;
    if (T2* t2 = Driver())
        t2->ComputeObservedPoint(shot, &point, 0, nullptr);
    point.SetIdTxt(GetPointId());
    if (!point.IsDefined())
        return 0;
    CSvPnts* store = App() ? App()->GetPnts() : nullptr;
    if (!store)
        return 0;
    const CString low = PointsServices::Get().GetPointIDRangeMin();
    const CString high = PointsServices::Get().GetPointIDRangeMax();
    if (!store->IsNameInRange(point.GetIdTxt(), low, high)) {
        CString message;
        message.Format(CString(CLoadStr(IDS_ID_OUT_OF_RANGE)), point.GetIdTxt().GetString(), low.GetString(),
                       high.GetString());
        CPrompt prompt(IDS_ID_RANGE_TITLE, nullptr, 4, 0);
        prompt.ShowOk(message, CString(), nullptr, 594, 628);
        return 0;
    }
    int figure = 0;
    if (!StoreTopoPoint(shot, point, &figure))
        return 0;
    SetPointId(point.GetIdTxt(), 0, 1);
    WriteOffsetRecords();
    if (CTDSRaw* raw = Raw()) {
        double values[4];
        ShotValues(shot, values);
        const Pnt* station = m_Orientation.GetStationPnt();
        raw->WriteSideShot(station ? *station : Pnt(), point, values, 0);
    }
    m_pTscStat->m_LastShot = shot;
    // The group code moves on once the shot's records are written.
    GroupCodePointStored(figure);
    TrackPoint(point);
    return 1;
}

int TraverseCtrl::StoreTopoPoint(const Shot& shot, Pnt& point, int* figureOut)
{
    (void)shot;
    CSetupServices& services = SetupServices::Get();
    // While group codes are active the point takes the current code.
    CString description = TopoDescription();
    GroupCodeDescription(description);
    point.SetDesc(description);
    const int kind = services.IsStakingFeature(description) ? kPointKindStaking : kPointKindPlain;
    const int line = PointsServices::Get().GetLineToggle();
    CSvPnts* store = App()->GetPnts();
    if (store->StorePoint(point, 0, 1, 1, -1, kind, 0, 0, line, 1, 0, L"") != 1)
        return 0;
    int figure = 0;
    if (line != 0) {
        // The point joins the current figure (the job record follows).
        figure = AddShotToFigure(point, line);
        // A point on an arc is one point: the line goes on straight.
        if (line == kLinePointOnArc)
            PointsServices::Get().SetLineToggle(kLineStraight);
    }
    if (figureOut)
        *figureOut = figure;
    return 1;
}

// ---- The raw records ------------------------------------------------------------------

void TraverseCtrl::WriteShotRecords(int code, const Shot& shot, double targetHeight, Pnt& point, int sideShot,
                                    int asComment)
{
    TscStat* stat = m_pTscStat.get();
    stat->m_StoreCode = code;
    stat->m_LastShot = shot;
    CTDSRaw* raw = Raw();
    switch (code) {
    case kStoreMultiSet:
        WriteMultiSetRecords(point);
        break;
    case kStoreAngleOffset1:
    case kStoreAngleOffset2:
    case kStoreDistanceOffset:
    case kStorePlanar:
        if (raw)
            raw->WriteMeasureModeRecords(stat, code);
        break;
    case kStoreManualDistance:
        if (raw)
            raw->WriteCommentString(CString(CLoadStr(IDS_MANUAL_DISTANCE_SHOT)));
        break;
    default:
        break;
    }
    WriteOffsetRecords();

    const Pnt* stationPnt = m_Orientation.GetStationPnt();
    const Pnt station = stationPnt ? *stationPnt : Pnt();
    // The heights record before the shot carries the height the point was
    // computed with, also when the store dialog corrected it.
    double values[4];
    ShotValues(shot, values);
    if (sideShot == 1) {
        if (raw)
            raw->WriteSideShot(station, point, values, asComment);
    } else {
        if (raw)
            raw->WriteTraverseShot(station, point, values, 1);
        T2* t2 = Driver();
        CSurveyUtility* util = Util();
        const double hi = t2 ? t2->GetTargetHeight(4) : 0.0;
        stat->m_InstrumentHeight = util ? util->ConvertLength(hi, 1, 0) : hi;
        stat->m_BacksightAzimuth = m_Orientation.m_BacksightAzimuth;
        stat->m_BacksightShot = m_Orientation.m_BacksightObs;
        const Pnt* backsight = m_Orientation.GetBacksightPnt();
        stat->m_BacksightPoint = backsight ? *backsight : Pnt();
        stat->m_OccupiedPoint = station;
        stat->m_ForesightPoint = point;
        stat->m_ForesightShot = shot;
        stat->m_ClosingStation = Pnt();
        stat->m_ClosingPoint = Pnt();
    }
    // A target height edited while storing goes back to the driver.
    if (shot.m_TargetHeight != targetHeight) {
        if (T2* t2 = Driver()) {
            CSurveyUtility* util = Util();
            const double metres = util ? util->ConvertLength(shot.m_TargetHeight, 0, 1) : shot.m_TargetHeight;
            t2->SetTargetHeight(metres, t2->GetTargetKind());
        }
    }
    TrackPoint(point);
}

void TraverseCtrl::WriteOffsetRecords()
{
    CSetupServices& services = SetupServices::Get();
    if (services.HasOffset() != 1)
        return;
    if (CTDSRaw* raw = Raw())
        raw->WriteMeasureModeRecords(m_pTscStat.get(), kStoreDistanceOffset);
    if (services.IsSingleUseOffset())
        services.EndSingleUseOffset();
}

void TraverseCtrl::TrackPoint(const Pnt& point)
{
    CVLBaseApp* app = App();
    if (!app || !IsTotalStationKind(app->GetInstrumentType()) || !SetupServices::Get().IsMapTracking())
        return;
    if (NDCView* view = app->GetNDCView())
        view->RecenterOnPoint(point, 0);
}

void TraverseCtrl::NotifyTopoBar()
{
    CVLBaseApp* app = App();
    if (CTopoToolbar1* bar = app ? app->GetTopoToolbar() : nullptr)
        if (bar->m_hWnd)
            bar->SendMessage(WM_COMMAND, kTopoRefreshCommand, 0);
}
