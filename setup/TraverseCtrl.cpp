/*
 * Keeps the id proposed for the next point, runs the pick of a target on the map, draws the
 * occupied station with its backsight, and clears this state for a new project. A pick goes from
 * PickPoint to the frame and returns through OnPointPicked, which keeps the target and switches
 * the bar's measure mode until ClearPickedPoint restores it. The controller last constructed or
 * reset for a project is the instance the pick callback looks up. The lookup helpers may return
 * null, so their results are tested before use.
 */
#include "TraverseCtrl.h"

#include "CgPoint.h"
#include "Cogo.h"
#include "LoadStr.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "PointsServices.h"
#include "Prompt.h"
#include "SetupServices.h"
#include "SurveyUtility.h"
#include "SvPnts.h"
#include "T2.h"
#include "T2BarServices.h"
#include "T2DialogBar.h"
#include "TopoToolbar1.h"
#include "TravDefineDlg.h"
#include "TscStat.h"
#include "VLBaseApp.h"
#include "VLBaseMainFrame.h"

#include <cmath>

namespace {

enum : UINT {
    IDS_PICK_TARGET = 25995,         // prompt of the target pick
    IDS_TARGET_PICKED = 25982,       // map prompt with the picked id
    IDS_PICK_TITLE = 26084,          // title of the refused pick
    IDS_PICKED_STATION = 15497,      // the occupied station cannot be a target
    IDB_STATION = 2866,              // occupied point
    IDB_BACKSIGHT = 2867,            // backsight point
    IDB_BACKSIGHT_LEGACY = 3188,     // backsight point, legacy image
};
// Bar mode of a shot to a picked point.
constexpr int kModePickedPoint = 27;
// Colour of the backsight line and ray.
constexpr int kSetupLineColour = 8;
// Shortest ray of an azimuth-only setup, metres.
constexpr double kShortestRayMetres = 20.0;
// The first point id when neither an id nor a range minimum is known.
constexpr wchar_t kFirstPointId[] = L"1";
// Name of the setup's sketch segment in the map.
constexpr char kSetupSegment[] = "setup";

TraverseCtrl* g_Instance = nullptr;

CSvPnts* OpenStore()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetPnts() : nullptr;
}

CT2DialogBar* Bar()
{
    return T2BarServices().GetFrameBar();
}

NDCView* MapView()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetNDCView() : nullptr;
}

CVLBaseMainFrame* Frame()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->FindBaseFrame() : nullptr;
}

T2* Driver()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetT2() : nullptr;
}

CSurveyUtility* Util()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetUtil() : nullptr;
}

CString Text(UINT id)
{
    return CString(CLoadStr(id));
}

} // namespace

TraverseCtrl::TraverseCtrl() : m_pTscStat(std::make_unique<TscStat>())
{
    m_SetupRec.m_CircleMode = structSetupRec::kCircleToZero;
    g_Instance = this;
}

TraverseCtrl::~TraverseCtrl()
{
    ReleaseDialogs();
    // A later controller may have registered itself by now, and destroying the older one must
    // leave that entry alone.
    if (g_Instance == this)
        g_Instance = nullptr;
}

TraverseCtrl* TraverseCtrl::GetInstance()
{
    return g_Instance;
}

TraverseCtrl* TraverseCtrl::Current()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? dynamic_cast<TraverseCtrl*>(app->GetTraverseCtrlBase()) : nullptr;
}

// ---- Point ids ------------------------------------------------------------------------

CString TraverseCtrl::NextFreeId(const CString& id) const
{
    // The choices are tried in order: the given id, the kept one, the range minimum, then "1".
    // Only the one found is checked against the store, and without an open store it is returned
    // unchecked. Nothing is kept here; SetPointId does that.
    CString next = id.IsEmpty() ? m_NextPointId : id;
    if (next.IsEmpty())
        next = PointsServices::Get().GetPointIDRangeMin();
    if (next.IsEmpty())
        next = kFirstPointId;
    CSvPnts* store = OpenStore();
    if (store && store->PointExists(next, 0))
        next = store->NextFreeName(next);
    return next;
}

void TraverseCtrl::SetPointId(const CString& id, int barFlag, int refresh)
{
    CString given = id;
    CSvPnts* store = OpenStore();
    // The check may leave an error pending for the store dialog: it runs
    // only on ids that are not empty.
    if (!given.IsEmpty() && store && store->IsValidPointName(given) != 1) {
        // The rejected id is dropped without a message from here, and the empty string makes
        // NextFreeId go on from the id kept before.
        CString message, detail, third;
        store->GetErrorText(message, detail, third);
        given.Empty();
    }
    m_NextPointId = NextFreeId(given);
    if (refresh != 1)
        return;
    CVLBaseApp* app = GetVLBaseApp();
    if (CTopoToolbar1* bar = app ? app->GetTopoToolbar() : nullptr)
        bar->SetPointId(m_NextPointId, barFlag);
}

void TraverseCtrl::GetPointId(CString& out) const
{
    out = GetPointId();
}

CString TraverseCtrl::GetPointId() const
{
    // A point stored under the kept id since it was set moves it on; before
    // any id was set the range minimum (or "1") is the first.
    return NextFreeId(CString());
}

void TraverseCtrl::ResetPointId()
{
    // Emptied first, because SetPointId with an empty id would otherwise continue from the kept
    // one instead of the range minimum.
    m_NextPointId.Empty();
    SetPointId(CString(), 0, 1);
}

// ---- Picked target point --------------------------------------------------------------

void TraverseCtrl::PickPoint()
{
    // Cleared up front so that an abandoned pick leaves no target, even though m_PickedPoint still
    // holds the old coordinates.
    m_PickedFlag = 0;
    ++m_PickStarts;
    if (CVLBaseMainFrame* frame = Frame())
        frame->SetPickMode(Text(IDS_PICK_TARGET), [](UINT command, CgPoint* point) {
            // The controller is looked up when the pick arrives instead of being captured, so a
            // pick that outlives it finds null or a newer instance, not a dangling pointer.
            if (TraverseCtrl* ctrl = TraverseCtrl::GetInstance())
                ctrl->OnPointPicked(command, point);
        });
}

void TraverseCtrl::OnPointPicked(UINT command, CgPoint* point)
{
    CVLBaseMainFrame* frame = Frame();
    // The pick mode ends before anything else, since a refused station calls PickPoint, which sets
    // the mode anew; ending it afterwards would end that new pick.
    if (frame)
        frame->EndPickMode();
    if (command == kPickedPointCommand && point) {
        if (m_Orientation.IsStationPoint(point->getNameRef())) {
            CPrompt prompt(IDS_PICK_TITLE, nullptr, 4, 0);
            prompt.ShowOk(Text(IDS_PICKED_STATION), CString(), nullptr, 594, 628);
            PickPoint();
            return;
        }
        m_PickedFlag = 1;
        point->getPnt(m_PickedPoint);
        if (NDCView* view = MapView()) {
            CString prompt;
            prompt.Format(Text(IDS_TARGET_PICKED), point->getNameRef().GetString());
            view->SetHudText(prompt, 0);
        }
        if (CT2DialogBar* bar = Bar())
            bar->SetMeasureMode(kModePickedPoint);
        return;
    }
    if (frame)
        frame->ClearSelectMode();
    if (CT2DialogBar* bar = Bar())
        bar->RestoreMeasureMode();
}

const Pnt* TraverseCtrl::GetPickedPoint() const
{
    // The pointer leads into the controller itself, so what it shows changes with the next
    // accepted pick.
    return m_PickedFlag == 1 ? &m_PickedPoint : nullptr;
}

void TraverseCtrl::ClearPickedPoint()
{
    m_PickedFlag = 0;
    if (NDCView* view = MapView())
        view->SetHudText(L"", 0);
    if (CT2DialogBar* bar = Bar())
        bar->RestoreMeasureMode();
}

// ---- Drawing --------------------------------------------------------------------------

void TraverseCtrl::DrawSetup(const COrientate* orientation)
{
    ++m_SetupDraws;
    NDCView* view = MapView();
    NDCModel* model = view ? view->GetNDCModel() : nullptr;
    if (!model)
        return;
    const HC_KEY segment = model->NewSketchSegment(kSetupSegment);
    const COrientate& setup = orientation ? *orientation : m_Orientation;
    T2* t2 = Driver();
    if (t2 && t2->IsConnected() == 1 && model->OpenSegmentByKey(segment)) {
        const Pnt* stationPnt = setup.GetStationPnt();
        const Pnt station = stationPnt ? *stationPnt : Pnt();
        const Pnt* backsightPnt = setup.GetBacksightPnt();
        if (stationPnt)
            model->InsertBitmapAtPnt(station, IDB_STATION, 1);
        // With both points known a line joins them. A station alone gets a ray along the stored
        // azimuth, and a backsight alone gets only its bitmap.
        if (backsightPnt) {
            CVLBaseApp* app = GetVLBaseApp();
            const UINT image = app && SetupServices::Get().IsHD_UseLegacyBitmap() ? IDB_BACKSIGHT_LEGACY
                                                                                   : IDB_BACKSIGHT;
            model->InsertBitmapAtPnt(*backsightPnt, image, 1);
            if (stationPnt)
                model->InsertPatternLine(station, *backsightPnt, kSetupLineColour, 2, 1);
        } else if (stationPnt && station.IsDefined()) {
            DrawAzimuthRay(station, setup.m_BacksightAzimuth);
        }
        model->CloseSegment();
    }
    view->Update(0);
}

double TraverseCtrl::SetupRayLength(const Pnt& station, double direction, const double area[4], double shortest)
{
    // The area is given as left, bottom, right, top. An empty area, or a station outside it,
    // offers no edge to reach and gives the shortest length; the negated test also catches extents
    // that are not numbers.
    const double left = area[0], bottom = area[1], right = area[2], top = area[3];
    if (!(right > left && top > bottom) || station.x < left || station.x > right || station.y < bottom ||
        station.y > top)
        return shortest;
    // The edge the ray leaves by, from the azimuths to the four corners.
    const double aTopRight = azm(station, Pnt(nullptr, right, top, 0.0));
    const double aBottomRight = azm(station, Pnt(nullptr, right, bottom, 0.0));
    const double aBottomLeft = azm(station, Pnt(nullptr, left, bottom, 0.0));
    const double aTopLeft = azm(station, Pnt(nullptr, left, top, 0.0));
    // From inside the area the corner azimuths rise from top right through bottom right and bottom
    // left to top left. From the centre of a 100 by 100 area they are 45, 135, 225 and 315, so
    // direction 90 picks the right edge and gives 50. The top edge spans north, where azimuths
    // wrap from 360 to 0, and is therefore left to the final else.
    const double a = NormalizeAzimuth(direction);
    const double s = std::sin(a * kDegToRad), c = std::cos(a * kDegToRad);
    double edge = 0.0;
    if (a >= aTopRight && a < aBottomRight)
        edge = s != 0.0 ? (right - station.x) / s : 0.0;
    else if (a >= aBottomRight && a < aBottomLeft)
        edge = c != 0.0 ? (bottom - station.y) / c : 0.0;
    else if (a >= aBottomLeft && a < aTopLeft)
        edge = s != 0.0 ? (left - station.x) / s : 0.0;
    else
        edge = c != 0.0 ? (top - station.y) / c : 0.0;
    edge = std::fabs(edge);
    return edge < shortest ? shortest : edge;
}

void TraverseCtrl::DrawAzimuthRay(const Pnt& station, double azimuth)
{
    NDCView* view = MapView();
    NDCModel* model = view ? view->GetNDCModel() : nullptr;
    if (!model)
        return;
    CSurveyUtility* util = Util();
    // The convention is applied first because both the choice of edge and the end point work with
    // the direction as drawn on the map.
    const double direction = util ? util->ApplyDirectionConvention(azimuth) : azimuth;
    const double shortest = util ? util->ConvertLength(kShortestRayMetres, 1, 0) : kShortestRayMetres;
    double area[4] = {0.0, 0.0, 0.0, 0.0};
    // The zeros are put back in case a failed call has written some of the values; an all-zero
    // area makes SetupRayLength return the shortest length.
    if (!SetupServices::Get().GetViewExtents(&area[0], &area[1], &area[2], &area[3]))
        area[0] = area[1] = area[2] = area[3] = 0.0;
    const double length = SetupRayLength(station, direction, area, shortest);
    const double r = direction * kDegToRad;
    const Pnt end(nullptr, station.x + std::sin(r) * length, station.y + std::cos(r) * length, station.z);
    model->InsertPatternLine(station, end, kSetupLineColour, 2, 1);
}

int TraverseCtrl::GetPointSymbol(CgPoint* point)
{
    if (!point)
        return -1;
    int symbol = -1;
    switch (point->getPntSurv()) {
    case 2: symbol = 16; break;
    case 3: symbol = 35; break;
    case 8: symbol = 34; break;
    case 7: symbol = 36; break;
    case 1: symbol = 39; break;
    case 4: symbol = 38; break;
    case 6: symbol = 40; break;
    default: break;
    }
    // A role in a complete setup outranks the symbol found by code, and the backsight is tested
    // before the station. Points are matched by address: a point with code 3 gives 35, but 10 when
    // it is the station.
    if (m_Orientation.IsComplete(1)) {
        if (m_Orientation.GetBacksightPoint() == point)
            return 11;
        if (m_Orientation.GetStationPoint() == point)
            return 10;
    }
    return symbol;
}

// ---- Project and settings -------------------------------------------------------------

void TraverseCtrl::ResetForProject()
{
    // The kept point id is not touched here; ResetPointId and ResetSettings empty it.
    m_pTscStat->InitTraverseStatus();
    m_Orientation.Reset();
    m_MultiSetOrientation.Reset();
    m_SetupRec.m_Orientation.Reset();
    m_PickedFlag = 0;
    m_SetupAction = -1;
    m_State = 0;
    g_Instance = this;
}

void TraverseCtrl::ForgetProjectPoints()
{
    // Clears less than ResetForProject: the orientations, the picked target and m_State go, while
    // the traverse status, m_SetupAction and the registered instance stay.
    m_Orientation.Reset();
    m_SetupRec.m_Orientation.Reset();
    m_MultiSetOrientation.Reset();
    m_PickedFlag = 0;
    m_State = 0;
}

void TraverseCtrl::ResetSettings()
{
    // Puts the preferences back while the orientations and m_State stay as they are. The emptied
    // id makes the next lookup start from the range minimum again.
    m_DefaultMeasureMode = 2;
    m_QuickMeasureMode = 0;
    m_TraverseReciprocate = 0;
    m_ShowUseLastSetup = 1;
    m_UseAssistantOnOpen = 0;
    m_SetupRec.m_CircleMode = structSetupRec::kCircleToZero;
    m_PickedFlag = 0;
    m_RelockRequest = 0;
    m_NextPointId.Empty();
}
