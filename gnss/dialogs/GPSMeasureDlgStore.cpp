// The storing paths of the GNSS point measurement: what OK does with the
// measured point for each command (store dialog, stakeout, check shot,
// localisation, hand-overs), the direct store without a dialog and the
// points of a group-code group.
#include "GPSMeasureDlg.h"

#include "Cogo.h"
#include "DlgCheckShot.h"
#include "DlgEditPnts.h"
#include "Figures.h"
#include "G2.h"
#include "G2Base.h"
#include "GPSConfig.h"
#include "GnssServices.h"
#include "GroupCodeEngine.h"
#include "GroupCodeShots.h"
#include "InspectionServices.h"
#include "LoadStr.h"
#include "Offsets.h"
#include "PointsServices.h"
#include "ProjectFigures.h"
#include "Prompt.h"
#include "SaveRawHelperGPSMeasureDlg.h"
#include "SettingsXML.h"
#include "StakeBarBase.h"
#include "SurveyUtility.h"
#include "SvPnts.h"
#include "T2BarServices.h"
#include "T2DialogBar.h"
#include "Transform.h"
#include "TransformWorkflows.h"
#include "TraverseCtrl.h"
#include "VLBaseApp.h"
#include "VLBaseDoc.h"

#include <memory>

namespace {

enum : int { kLineStraight = 2332, kLineSpline = 2333, kLineArcPoint = 2334 };
constexpr int kStored = 1;
// The store dialog's answer when the point goes into an averaging.
constexpr int kAveraged = 123456;
// Upper bound on the wait for the driver's thread; when it runs out the copy is given up, so the
// window is not blocked for longer.
constexpr DWORD kMutexWaitMs = 100;

CString Text(UINT id)
{
    return CString(CLoadStr(id));
}

// The line command of a code item's line kind (1 straight, 2 a point on
// an arc, 3 smooth); 0 for none.
int LineCommandOf(int kind)
{
    // The two numberings do not run in parallel: kind 2 gives 2334 and kind 3 gives 2333, so the
    // command cannot be computed by adding a base to the kind.
    switch (kind) {
    case 1: return kLineStraight;
    case 2: return kLineArcPoint;
    case 3: return kLineSpline;
    default: return 0;
    }
}

// Null when there is no application or no project document; callers test the result before using
// it.
CFigures* FiguresOfProject()
{
    CVLBaseApp* app = GetVLBaseApp();
    CVLBaseDoc* doc = app ? app->GetProjDocBase() : nullptr;
    return doc ? doc->GetFigures() : nullptr;
}

CTransform* Localisation()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetTransform() : nullptr;
}

} // namespace

// A copy of the snapshot, taken under the data mutex (empty when busy).
void CGPSMeasureDlg::CopySnapshot(G2Data& out)
{
    // The output is written only when the wait succeeds. With no handle, or after 100 ms without
    // the mutex, it stays as the caller constructed it and storing goes on with that. ReleaseMutex
    // belongs inside the branch, because only a thread that owns the mutex may release it.
    if (m_DataMutex && WaitForSingleObject(m_DataMutex, kMutexWaitMs) == WAIT_OBJECT_0) {
        out.CopyFrom(m_Snapshot);
        ReleaseMutex(m_DataMutex);
    }
}

int CGPSMeasureDlg::StoresDirectly()
{
    const ProfileTolerance& t = Tolerance();
    // AutoStore counts only for the three commands listed. Command 16 shares their case in
    // FinishByMode but is left out here, so it is not stored directly.
    if (t.AutoStore == 1 && (m_Command == 33 || m_Command == 39 || m_Command == 45))
        return 1;
    CGroupCodeEngine* engine = ActiveGroupCodeEngine();
    return m_Command == 47 && engine && engine->m_StoreAll == 1 ? 1 : 0;
}

// ---- OK by command --------------------------------------------------------------------------

int CGPSMeasureDlg::FinishByMode(int& antennaChanged)
{
    // Cleared first because many of the cases below never touch it; only the paths through a store
    // dialog set it.
    antennaChanged = 0;
    G2Data data;
    CopySnapshot(data);
    // A point named beforehand keeps its id: the flag tells the store dialog, and
    // StoreThroughDialog tests the same member before it clears the id.
    const int storeFlags = m_NamedFirst ? STORE_NAMED_FIRST : 0;
    CVLBaseApp* app = GetVLBaseApp();
    switch (m_Command) {
    case 16: case 33: case 39: case 45: {
        // The paths below change the id, so they work on a copy; after a cancelled store m_Point
        // is still the point as measured.
        Pnt point = m_Point;
        CInspectionServices& inspection = InspectionServices::Get();
        // With inspection enabled the service does the whole store, and the manager's StorePoint
        // is not called from here.
        if (inspection.IsEnabled()) {
            // An inspection event point: its own store dialog tags it.
            point.SetIdTxt(L"");
            if (inspection.StorePoint(point, &m_Statistics) != 1)
                return 0;
            KeepStoredPoint(point);
            return 1;
        }
        return StoreThroughDialog(point, storeFlags | STORE_MEASURED, data, antennaChanged);
    }
    case 18: {
        StakeBarBase* bar = GnssServices::Get().GetStakeBar();
        // Without a stake bar there is no report to ask: the point goes
        // through the store dialog.
        const int answer = bar ? bar->WriteStakeReport(m_Point) : 0;
        // Answer 2 stops without storing, 1 stores at once without the store dialog, and any other
        // value, including the 0 used when there is no bar, goes on to the dialog.
        if (answer == 2)
            return 0;
        Pnt point = m_Point;
        if (answer == 1) {
            if (bar)
                bar->PrepareStakeResult(point, 1);
            m_pManager->StorePoint(point, m_Statistics, 1, data, m_StartTime, m_EndTime, m_PostProcessingBegun,
                                   m_OffsetDirection, m_OffsetVerticalAngle, m_OffsetSlopeDistance,
                                   m_OffsetFurther[0], m_OffsetFurther[1], m_Overridden, 0.0, 0.0, L"");
            if (bar) {
                bar->MarkDesignStaked();
                bar->OnPointStored();
            }
            return 1;
        }
        if (bar)
            bar->MakeStakePointName(point);
        CDlgEditPnts dialog(this);
        // The dialog gets a pointer it can write through, so it is given a copy; the manager below
        // still receives the statistics as they were measured.
        G2DataStatistics statistics = m_Statistics;
        if (dialog.StorePoint(&point, storeFlags | STORE_STAKED, nullptr, &statistics, L"") != kStored)
            return 0;
        if (bar)
            bar->PrepareStakeResult(point, 1);
        m_pManager->StorePoint(point, m_Statistics, 1, data, m_StartTime, m_EndTime, m_PostProcessingBegun,
                               m_OffsetDirection, m_OffsetVerticalAngle, m_OffsetSlopeDistance, m_OffsetFurther[0],
                               m_OffsetFurther[1], m_Overridden, 0.0, 0.0, L"");
        if (bar) {
            bar->MarkDesignStaked();
            bar->OnPointStored();
        }
        antennaChanged = dialog.GetAntennaChanged();
        KeepStoredPoint(point);
        return 1;
    }
    case 27: {
        TraverseCtrl* traverse = app ? app->GetTraverseCtrl() : nullptr;
        const Pnt* picked = traverse ? traverse->GetPickedPoint() : nullptr;
        // Starts at 1 so that a missing picked point, or a check dialog not left with OK, finishes
        // without a store. Only a store dialog that did not store turns it to 0.
        int result = 1;
        if (picked) {
            // Copied by value, so the check dialog does not depend on a pointer into the traverse
            // controller while it runs.
            const Pnt check = *picked;
            CDlgCheckShot dialog(this);
            if (dialog.Run(&check, nullptr, &m_Point) == IDOK) {
                Pnt point = m_Point;
                if (StoreThroughDialog(point, storeFlags | STORE_MEASURED, data, antennaChanged) != 1)
                    result = 0;
            }
        }
        if (traverse)
            traverse->ClearPickedPoint();
        return result;
    }
    case 34:
        // Only the averaged position is handed over. Nothing is stored, hence the 0.
        m_pManager->m_MeasuredPosition = m_Statistics.m_Position;
        return 0;
    case 36:
        // The manager holds the complete measurement, flags included, until the offset dialog
        // fetches it with GetOffsetMeasurement. The 0 says that no point was stored here.
        m_pManager->KeepOffsetMeasurement(m_Point, m_Statistics, data, m_StartTime, m_EndTime, m_PostProcessingBegun,
                                          m_Overridden, storeFlags);
        return 0;
    case 38:
        // The hand-over has no separate arguments for the times, unlike StorePoint, so they must
        // be put into the statistics before the call.
        m_Statistics.m_StartTime = m_StartTime;
        m_Statistics.m_EndTime = m_EndTime;
        m_pManager->GiveTiltOffsetMeasurement(m_Statistics, m_pManager->GetConfig()->GetAntennaHeight(1));
        return 1;
    case 40: {
        CPrompt prompt(GetTitle(), this, 4, 0);
        // Storing the point is optional and its result is not looked at: the measured position is
        // added to the localisation whether the surveyor stores the point, declines or cancels.
        if (prompt.AskTwoChoices(Text(IDS_STORE_CONTROL_QUESTION), 1, CString()) == 1) {
            Pnt point = m_Point;
            StoreThroughDialog(point, storeFlags | STORE_MEASURED, data, antennaChanged);
        }
        const G2DataPosGeod& p = m_Statistics.m_Position;
        if (CTransform* transform = Localisation())
            CTransformWorkflows::Of(*transform).AddMeasuredControlPoint(p.m_Latitude, p.m_Longitude, p.m_Height);
        return 1;
    }
    case 41: {
        // Uses the averaged position alone; no point and no GNSS records are stored for this
        // command.
        const G2DataPosGeod& p = m_Statistics.m_Position;
        if (CTransform* transform = Localisation())
            transform->SetReferencePosition(p.m_Latitude, p.m_Longitude, p.m_Height);
        if (CT2DialogBar* bar = T2BarServices().GetFrameBar())
            bar->RestoreMeasureMode();
        return 1;
    }
    case 47: {
        CGroupCodeEngine* engine = ActiveGroupCodeEngine();
        // In all-codes mode one measurement gives a point for each item that is not skipped;
        // otherwise it gives a single point.
        if (engine && engine->m_MultiCode)
            return StoreAllCodes(data, 1, storeFlags | STORE_MEASURED, antennaChanged);
        Pnt point = m_Point;
        return StoreThroughDialog(point, storeFlags | STORE_MEASURED, data, antennaChanged);
    }
    default:
        return 1;
    }
}

// The store-point path: the store dialog (which may average the point into
// an existing one), then the GNSS block in the raw file.
int CGPSMeasureDlg::StoreThroughDialog(Pnt& point, int flags, G2Data& data, int& antennaChanged)
{
    // The caller's point is changed here, since it comes in by reference. An id left from before
    // would otherwise enter the dialog as if it had been chosen.
    if (!m_NamedFirst)
        point.SetIdTxt(L"");
    CDlgEditPnts dialog(this);
    // Deferring the group code is paired with HandBackGroupCode on each of the three ways out
    // below; a new return after this line needs that call too.
    dialog.SetGroupCodeDeferred(1);
    // Held by unique_ptr because ownership depends on the outcome: unless the point is averaged,
    // the saver is destroyed when this method returns.
    auto saver = std::make_unique<CSaveRawHelper_GPSMeasureDlg>(m_Command);
    saver->SetGnssMeasurement(m_pManager, point, &m_Statistics, m_Command == 18 ? 1 : 0, &data, nullptr, nullptr,
                              nullptr);
    G2DataStatistics statistics = m_Statistics;
    const int result =
        PointsServices::Get().StorePointWithAveraging(saver.get(), &dialog, point, flags, nullptr, &statistics, L"");
    if (result == kAveraged) {
        // The averaging manager owns the saver now and writes the records
        // once the surveyor picked the point to average with.
        saver.release();
        dialog.HandBackGroupCode();
        return 1;
    }
    if (result != kStored) {
        dialog.HandBackGroupCode();
        return 0;
    }
    // Comes after the dialog has stored the point, so a cancelled dialog leaves no GNSS records
    // behind.
    m_pManager->StorePoint(point, m_Statistics, m_Command == 18 ? 1 : 0, data, m_StartTime, m_EndTime,
                           m_PostProcessingBegun, m_OffsetDirection, m_OffsetVerticalAngle, m_OffsetSlopeDistance,
                           m_OffsetFurther[0], m_OffsetFurther[1], m_Overridden, 0.0, 0.0, L"");
    antennaChanged = dialog.GetAntennaChanged();
    KeepStoredPoint(point);
    dialog.HandBackGroupCode();
    return 1;
}

// ---- Group codes ----------------------------------------------------------------------------

void CGPSMeasureDlg::RaiseGroupCodeFigure(int figureNumber, int lineKind)
{
    // The figure is chosen before the line command is set. An item without a line kind sends
    // command 0, which replaces the command left by the previous item.
    if (CFigures* figures = FiguresOfProject())
        figures->SetCurrentFigure(figureNumber);
    PointsServices::Get().SetLineToggle(LineCommandOf(lineKind));
}

// A single code's distance offset (the program's offsets record) moves the
// point and is kept as the shot's offset values.
void CGPSMeasureDlg::ApplyGroupCodeOffset(Pnt& point)
{
    CGroupCodeEngine* engine = ActiveGroupCodeEngine();
    CVLBaseApp* app = GetVLBaseApp();
    CSettingsXML* settings = app ? app->GetSettingsXML() : nullptr;
    COffsets* offsets = settings ? settings->GetOffsets() : nullptr;
    // In all-codes mode StoreAllCodes applies each item's own offset, so this method must leave
    // the point alone there.
    if (!engine || engine->m_MultiCode || !offsets || !offsets->HasOffset(1))
        return;
    // The polar values go into the members that the manager's StorePoint is later given, so the
    // records describe the same offset that moves the point.
    offsets->GetDirectionVASD(&m_OffsetDirection, &m_OffsetVerticalAngle, &m_OffsetSlopeDistance);
    offsets->ApplyDirectionOffset(point);
}

int CGPSMeasureDlg::StoreAllCodes(G2Data& data, int viaDialog, int flags, int& antennaChanged)
{
    CGroupCodeEngine* engine = ActiveGroupCodeEngine();
    CGroupCodeGroup* group = engine ? engine->GetActiveGroup() : nullptr;
    if (!group)
        return 0;
    // The two ways count differently. With three items and the second one refused, the dialog way
    // returns 0 although the first and third are stored, while the direct way returns 1. If all
    // items are skipped, the dialog way returns 1 and the direct way 0.
    int result = viaDialog ? 1 : 0;
    for (int i = 0; i < group->GetItemCount(); ++i) {
        CGroupCodeItem* item = group->GetItem(i);
        if (!item || item->GetSkip())
            continue;
        // Taken afresh from the measured point for each item, so that the offset of one item does
        // not add to that of the next.
        Pnt point = m_Point;
        point.SetDesc(item->GetName());
        RaiseGroupCodeFigure(item->GetFigure(), item->GetLineToggle());
        // Back to no offset (no length, level at 90 degrees). Without this an item that has no
        // offset would be recorded with the values of the item before it.
        m_OffsetDirection = 0.0;
        m_OffsetVerticalAngle = 90.0;
        m_OffsetSlopeDistance = 0.0;
        COffsets& own = item->GetOffsets();
        if (own.HasOffset(1)) {
            own.GetDirectionVASD(&m_OffsetDirection, &m_OffsetVerticalAngle, &m_OffsetSlopeDistance);
            own.ApplyDirectionOffset(point);
            // An offset meant for the next shot only is used up here, before the store is
            // attempted.
            if (own.GetRunningState() == COffsets::kRunNextShot)
                own.SetRunningState(COffsets::kRunOff);
        }
        if (viaDialog) {
            // The store dialog shows the group's current code: the item is
            // made current for its point, the group's own choice restored
            // afterwards.
            const int current = group->GetCurrentIndexRaw();
            // Must be undone after each item, whether its store succeeded or not; the raw index
            // saved above is what gets restored.
            group->SetCurrentIndex(i);
            if (StoreThroughDialog(point, flags, data, antennaChanged) != 1)
                result = 0;
            group->SetCurrentIndex(current);
        } else {
            point.SetIdTxt(L"");
            if (StorePointDirect(point, data) == 1)
                result = 1;
        }
    }
    return result;
}

// ---- Without a dialog -----------------------------------------------------------------------

int CGPSMeasureDlg::StoreWithoutDialog()
{
    // An inspection point needs a current event and a library code.
    CInspectionServices& inspection = InspectionServices::Get();
    // Asked before anything is copied or written, so a refusal leaves no trace of the point.
    if (inspection.IsEnabled() && inspection.EnsureCurrentEvent(1) != 1)
        return 0;
    G2Data data;
    CopySnapshot(data);
    CGroupCodeEngine* engine = ActiveGroupCodeEngine();
    // Only needed to satisfy the parameter: the direct way opens no store dialog that could change
    // the antenna.
    int unused = 0;
    if (engine && engine->m_MultiCode)
        return StoreAllCodes(data, 0, 0, unused);
    return StorePointDirect(m_Point, data);
}

// The point comes by value, so the description and id given to it here do not reach m_Point or the
// caller's copy.
int CGPSMeasureDlg::StorePointDirect(Pnt point, G2Data& data)
{
    CVLBaseApp* app = GetVLBaseApp();
    CSvPnts* store = app ? app->GetPnts() : nullptr;
    TraverseCtrl* traverse = app ? app->GetTraverseCtrl() : nullptr;
    if (!store)
        return 0;
    CPointsServices& points = PointsServices::Get();
    CString description = point.GetDesc();
    // A name set from a group-code item is not empty and therefore stays. Otherwise the topo
    // description is fetched first and GroupCodeDescription then works on that text.
    if (description.IsEmpty()) {
        points.GetTopoDescription(description);
        GroupCodeDescription(description);
    }
    point.SetDesc(description);
    point.SetIdTxt(traverse ? traverse->GetPointId() : CString());

    const CString low = points.GetPointIDRangeMin();
    const CString high = points.GetPointIDRangeMax();
    // Checked before the first write: an id outside the range is reported with both limits, and
    // neither the point nor any record is stored.
    if (!store->IsNameInRange(point.GetIdTxt(), low, high)) {
        CString message;
        message.Format(Text(IDS_ID_OUT_OF_RANGE), point.GetIdTxt().GetString(), low.GetString(), high.GetString());
        CPrompt prompt(IDS_ID_RANGE_TITLE, this, 4, 0);
        prompt.ShowSingleButton(message, CString(), nullptr, IDI_OK, IDI_OK_DISABLED);
        return 0;
    }
    const int surface = GnssServices::Get().IsDtmExcludedFeature(description) == 1 ? 2 : 1;
    // Read once, because the same command is needed for the stored point, for the figure and for
    // the reset after an arc point.
    const int line = points.GetLineToggle();
    CInspectionServices& inspection = InspectionServices::Get();
    const CString eventId = inspection.IsEnabled() ? inspection.GetCurrentEventId() : CString();
    if (store->StorePoint(point, 1, 1, crds_roleMeas(), surface, 0, 0, 0, line, 1, 0, eventId) != 1)
        return 0;
    // The shot joins a figure only once the point is in the store; 0 stands for no figure and is
    // passed on to the group codes as such.
    const int figure = line != 0 ? AddShotToFigure(point, line) : 0;
    // The arc command holds for one point and then falls back to straight; straight and spline
    // stay on for the next shot.
    if (line == kLineArcPoint)
        points.SetLineToggle(kLineStraight);
    m_pManager->StorePoint(point, m_Statistics, 0, data, m_StartTime, m_EndTime, m_PostProcessingBegun,
                           m_OffsetDirection, m_OffsetVerticalAngle, m_OffsetSlopeDistance, m_OffsetFurther[0],
                           m_OffsetFurther[1], m_Overridden, 0.0, 0.0, L"");
    // Reported only after a successful store, so a refused point leaves the controller's id
    // unchanged.
    if (traverse)
        traverse->SetPointId(point.GetIdTxt(), 1, 1);
    KeepStoredPoint(point);
    GroupCodePointStored(figure);
    return 1;
}
