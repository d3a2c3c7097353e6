/*
 * Answers the main frame's questions about instruments, points, parcels and group codes, and
 * passes on its requests, by fetching the subsystem from the application object and calling it.
 * The functions keep no state of their own, so an answer reflects the subsystem at the moment of
 * the call. A null application or an absent subsystem gives 0, null or no action. StopInstrument
 * and SetupAutoLocator depend on the order of their steps.
 */
#include "MainFrmServices.h"

#include "AutoLocator.h"
#include "CgPoint.h"
#include "ChainEditor.h"
#include "CgPointsVL.h"
#include "CoordAvCollectionManager.h"
#include "G2.h"
#include "GroupCodeEngine.h"
#include "MultiSetRoboticListDlg.h"
#include "ProfileT2.h"
#include "SurveyUtility.h"
#include "SvPnts.h"
#include "LXDocVL.h"
#include "MainFrm.h"
#include "T2DialogBar.h"
#include "T2.h"
#include "Transform.h"
#include "TransformWorkflows.h"
#include "TraverseCtrl.h"
#include "VeltranoApp.h"
#include "VeltranoDoc.h"

namespace frame_services {

int IsInstrumentConnected(CVeltranoApp* app)
{
    T2* t2 = app ? app->GetT2() : nullptr;
    return t2 && t2->IsConnected() ? 1 : 0;
}

// The driver's answer is passed on as it is, so test it for non-zero; without a driver it is 0.
int IsLaserRangefinder(CVeltranoApp* app, int strict)
{
    T2* t2 = app ? app->GetT2() : nullptr;
    return t2 ? t2->IsLaserRangefinder(strict) : 0;
}

int IsDisto3DActive(CVeltranoApp* app)
{
    T2* t2 = app ? app->GetT2() : nullptr;
    return t2 ? t2->IsDisto3DActive() : 0;
}

int IsAutoLocationEnabled(CVeltranoApp* app)
{
    T2* t2 = app ? app->GetT2() : nullptr;
    return t2 ? t2->IsAutoLocationEnabled() : 0;
}

// Prepares the auto-locator with presets, orientation and target height first, then starts the
// layout that the method selects: 2 and 3 lay out a point, 4 a wall, 5 a pipe. Walls and pipes
// start from the point if one is given, otherwise from a line.
void SetupAutoLocator(CVeltranoApp* app, int method, Object* target, CgPoint* point)
{
    T2* t2 = app ? app->GetT2() : nullptr;
    CAutoLocator* locator = app ? app->GetAutoLocator() : nullptr;
    TraverseCtrl* traverse = app ? app->GetTraverseCtrl() : nullptr;
    // Method 1 also ends here, before Prepare, so it leaves the locator as it was.
    if (!t2 || !locator || !traverse || method < 2 || method > 5)
        return;
    // The cast gives null for a missing profile or one of another type; Prepare then gets no
    // presets.
    auto* profile = dynamic_cast<CProfileT2*>(t2->GetActiveProfile());
    CSurveyUtility* util = app->GetUtil();
    const double metres = t2->GetTargetHeight(4);
    // Without the utility object the height goes in unconverted.
    locator->Prepare(profile ? profile->GetTargetHeightPresets() : nullptr, traverse->GetOrientation(),
                     util ? util->ConvertLength(metres, 1, 0) : metres);
    (void)target;
    switch (method) {
    case 2:
    case 3:
        if (point)
            locator->StartPointLayout(method, point->getPnt());
        break;
    case 4:
        if (point) {
            const Pnt design = point->getPnt();
            locator->StartWallFromPoint(&design);
        } else {
            locator->StartWallFromLine(nullptr);
        }
        break;
    // The range check above lets through 2 to 5, so this branch stands for 5.
    default:
        if (point) {
            const Pnt start = point->getPnt();
            locator->StartPipeFromPoint(&start);
        } else {
            locator->StartPipeFromLine(nullptr);
        }
        break;
    }
}

void SetTrackDataFeed(CVeltranoApp* app, int on)
{
    if (T2* t2 = app ? app->GetT2() : nullptr)
        t2->SetTrackDataFeed(on);
}

int GetTrackDataFeed()
{
    CVeltranoApp* app = GetVeltranoApp();
    T2* t2 = app ? app->GetT2() : nullptr;
    return t2 ? t2->GetTrackDataFeed() : 0;
}

unsigned GetModelId(CVeltranoApp* app)
{
    T2* t2 = app ? app->GetT2() : nullptr;
    if (!t2)
        return 0;
    const std::uint32_t id = t2->GetModelId();
    // The driver's own marker for no model becomes 0, the same answer as for a missing driver, so
    // callers have one value to test.
    return id == kNoModelId ? 0 : id;
}

void ApplyTargetToInstrument(CVeltranoApp* app)
{
    // The current measure mode's target, sent to the instrument.
    CMainFrame* frame = app ? app->GetMainFrame() : nullptr;
    if (CT2DialogBar* bar = frame ? frame->GetT2Bar() : nullptr)
        bar->ApplyTargetForMode(1, nullptr);
}

void SetTrackMapOn(CVeltranoApp*) {}

void StopInstrument(CVeltranoApp* app, int)
{
    if (!app)
        return;
    // A robotic multi-set under way (its panel shown) ends before the link
    // goes, so that its list and panel are closed while the driver still
    // answers.
    CMainFrame* frame = app->FindMainFrame();
    if (frame && frame->IsMultiSetShown()) {
        if (TraverseCtrl* traverse = app->GetTraverseCtrl())
            traverse->DoMultiSetAction(17);
    }
    // Type 2 is closed through T2, types 4 and 16 through G2.
    const int type = app->GetInstrumentType();
    if (type == 2) {
        if (T2* t2 = app->GetT2())
            t2->Disconnect(0);
    } else if (type == 4 || type == 16) {
        if (G2* g2 = app->GetG2())
            g2->Disconnect(0, 0);
    }
}

int IsStationPoint(CVeltranoApp* app, const CString& id)
{
    TraverseCtrl* traverse = app ? app->GetTraverseCtrl() : nullptr;
    return traverse ? traverse->GetOrientation()->IsStationPoint(id) : 0;
}

// The stored point of the open project with that id, by the program's name
// rules (with alphanumeric ids not case-sensitive: the upper-case, then the
// lower-case form); null for an empty or unknown id.
CgPoint* FindPoint(CVeltranoApp* app, const CString& id)
{
    CSvPnts* pnts = app ? app->GetPnts() : nullptr;
    CgPointsVL* points = pnts ? pnts->GetCollection() : nullptr;
    if (!points || id.IsEmpty())
        return nullptr;
    // The collection searches by a Pnt, so the id is wrapped in one made just for the search.
    Pnt wanted;
    wanted.SetIdTxt(id);
    return points->FindPoint(wanted);
}

// The return value tells whether the point had an averaging to show, not what was done in the
// editor.
int ShowAveraging(CVeltranoApp* app, CgPoint* point)
{
    CCoordAv_CollectionManager* manager = app ? app->GetCoordAvManager() : nullptr;
    if (!manager || !manager->FindByPoint(point))
        return 0;
    manager->EditAveraging(point);
    return 1;
}

void RefreshRoboticTarget(CVeltranoApp* app)
{
    TraverseCtrl* traverse = app ? app->GetTraverseCtrl() : nullptr;
    if (CMultiSetRoboticListDlg* list = traverse ? traverse->GetMultiSetRoboticList() : nullptr)
        list->PrepareCurrentTarget();
}

// The open project document's current alignment.
void* GetCurrentRoad(CVeltranoApp* app)
{
    CVeltranoDoc* doc = app ? app->GetProjDoc() : nullptr;
    return doc ? doc->GetActiveAlignment() : nullptr;
}

int GetParcelCollection(CVeltranoApp* app, void** parcels)
{
    CVeltranoDoc* doc = app ? app->GetProjDoc() : nullptr;
    LXDocVL* lx = doc ? doc->GetLXDoc() : nullptr;
    // The output is written even when the result is 0, and is null then. The return value follows
    // the document, not the pointer.
    if (parcels)
        *parcels = lx ? lx->GetParcels() : nullptr;
    return lx ? 1 : 0;
}

void HandOverChosenLine(CVeltranoApp* app, void* requester, FigInfo* figure, SegmentPnt* segment)
{
    // The pipe and wall layout dialogs take the picked segment; a pick that
    // ended without a line leaves them hidden.
    CAutoLocator* locator = app ? app->GetAutoLocator() : nullptr;
    // A cancelled pick has no figure and skips the locator. With a figure, a true answer from the
    // locator ends the hand-over here.
    if (locator && figure && locator->HandOverPickedLine(requester, segment))
        return;
    // The chain editor takes the picked line's points (none when cancelled).
    if (CChainEditor* chain = CChainEditor::Instance(); chain && requester == static_cast<void*>(chain))
        chain->AddLinePoints(figure);
}

void SetGroupCodeBarOpen(CVeltranoApp* app, int open)
{
    if (CGroupCodeEngine* engine = app ? app->GetGroupCodeEngine() : nullptr)
        engine->m_Active = open ? 1 : 0;
}

int CurrentGroupShowsPanel(CVeltranoApp* app)
{
    CGroupCodeEngine* engine = app ? app->GetGroupCodeEngine() : nullptr;
    CGroupCodeGroup* group = engine ? engine->GetActiveGroup() : nullptr;
    // A panel value other than 1 counts as not shown, as do a missing engine and a missing active
    // group.
    return group && group->GetShowPanel() == 1 ? 1 : 0;
}

void PanToGnssPosition(CVeltranoApp* app)
{
    if (G2* g2 = app ? app->GetG2() : nullptr)
        g2->PanToPosition();
}

void UpdateGnssTrack(CVeltranoApp* app)
{
    if (G2* g2 = app ? app->GetG2() : nullptr)
        g2->UpdateMapTrack();
}

void StoreGnssEpochs(CVeltranoApp* app)
{
    if (G2* g2 = app ? app->GetG2() : nullptr)
        g2->StoreQueuedEpochs();
}

void PlayGnssSound(CVeltranoApp* app, int sound)
{
    if (app)
        app->PlayEventSound(sound);
}

void CloseLocalisationControl(CVeltranoApp* app)
{
    if (CTransform* transform = app ? app->GetTransform() : nullptr)
        CTransformWorkflows::Of(*transform).OnControlDialogClosed();
}

void CloseLocalisationRtsControl(CVeltranoApp* app)
{
    if (CTransform* transform = app ? app->GetTransform() : nullptr)
        CTransformWorkflows::Of(*transform).OnRtsDialogClosed();
}

} // namespace frame_services
