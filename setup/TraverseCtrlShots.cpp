// Stand-in until the traverse subsystem is built: the shot records of a
// stored total-station shot in their least form (see TraverseCtrl.h).
#include "TraverseCtrl.h"

#include "DlgEditPnts.h"
#include "SvPnts.h"
#include "T2.h"
#include "T2Host.h"
#include "TDSRaw.h"
#include "TopoToolbar1.h"
#include "VLBaseApp.h"

namespace {

// The first id of an empty project.
constexpr wchar_t kFirstPointId[] = L"1";

CString NextFree(const CString& id)
{
    CVLBaseApp* app = GetVLBaseApp();
    CSvPnts* store = app && app->IsProjectOpen() ? app->GetPnts() : nullptr;
    return store ? store->NextFreeName(id) : id;
}

} // namespace

CString TraverseCtrl::GetPointId() const
{
    return NextFree(m_NextPointId.IsEmpty() ? CString(kFirstPointId) : m_NextPointId);
}

void TraverseCtrl::SetPointId(const CString& name, int ask, int refresh)
{
    (void)ask;
    m_NextPointId = NextFree(name);
    if (refresh != 1)
        return;
    CVLBaseApp* app = GetVLBaseApp();
    if (CTopoToolbar1* bar = app ? app->GetTopoToolbar() : nullptr)
        bar->SetPointId(m_NextPointId);
}

void TraverseCtrl::DoSetupAction(int action, void* a, void* b, const Pnt* point, void* c)
{
    (void)a;
    (void)b;
    (void)c;
    m_SetupAction = action;
    m_SetupPointId = point ? point->GetIdTxt() : CString();
    if (action != 0 || !point || !point->IsDefined())
        return;
    const double instrumentHeight = m_Orientation.m_InstrumentHeight;
    m_Orientation.Reset();
    m_Orientation.m_InstrumentHeight = instrumentHeight;
    m_Orientation.SetStationPoint(point);
    m_Orientation.m_BacksightAzimuth = 0.0;
    m_Orientation.m_BacksightObs = Shot();
    m_Orientation.m_BacksightObs.m_HzAngle = 0.0;
    m_Orientation.m_BacksightObs.m_VAngle = 90.0;   // level, without a distance
    m_Orientation.m_AzimuthSet = 1;
    m_Orientation.m_HeightSet = 1;
    m_Orientation.m_BacksightShot = 1;
    m_State = 1;
    CVLBaseApp* app = GetVLBaseApp();
    if (CTDSRaw* raw = app ? app->GetZIRRaw() : nullptr)
        raw->WriteCurrentSetup();
    // The instrument bar takes its measuring mode for an oriented station.
    GetT2Host()->InitMeasuringBar();
}

int TraverseCtrl::StoreObservation(const Shot& shot, int recordCode)
{
    CVLBaseApp* app = GetVLBaseApp();
    T2* t2 = app ? app->GetT2() : nullptr;
    if (!t2)
        return 0;
    Pnt point;
    if (!t2->ComputeObservedPoint(shot, &point, 1, nullptr))
        return 0;
    // The dialog proposes the next point id and the topo bar's code, and may
    // change the target height (the point follows it) before storing.
    Shot stored = shot;
    CDlgEditPnts dialog;
    if (dialog.StorePoint(&point, CDlgEditPnts::FLAG_MEASURED, &stored, nullptr, L"") != IDOK)
        return 0;
    WriteShotRecords(recordCode, stored, stored.m_TargetHeight, point, dialog.GetSideShot(), 1);
    return 1;
}

int TraverseCtrl::WriteShotRecords(int recordCode, const Shot& shot, double targetValue, Pnt& point, int sideShot,
                                   int last)
{
    (void)recordCode;
    (void)last;
    CVLBaseApp* app = GetVLBaseApp();
    CTDSRaw* raw = app ? app->GetZIRRaw() : nullptr;
    if (!raw)
        return 0;
    const double values[4] = {shot.m_HzAngle, shot.m_VAngle, shot.m_SlopeDist, targetValue};
    if (sideShot == 1)
        raw->WriteSideShot(m_Orientation.m_Station, point, values, 0);
    else
        raw->WriteTraverseShot(m_Orientation.m_Station, point, values, 1);
    return 1;
}
