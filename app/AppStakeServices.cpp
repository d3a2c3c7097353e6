// The staking manager's services, answered by the application: the main
// frame's staking switches and bars, the staking list and its dialog, the
// point tool bar and the program's dialogs.
#include "CgPoint.h"
#include "FindDlg.h"
#include "InstProfDlg.h"
#include "MainFrm.h"
#include "PointTool.h"
#include "ServiceAdapters.h"
#include "StakeBar.h"
#include "StakeServices.h"
#include "StkManager.h"
#include "SurfacesVL.h"
#include "SvPnts.h"
#include "T2.h"
#include "T2DialogBar.h"
#include "TraverseCtrl.h"
#include "VeltranoApp.h"
#include "VeltranoDoc.h"

namespace {

// The stake bar's kind for staking a surface.
constexpr int kStakeSurfaceKind = 5;

// The staking calls below rest on three helpers: this one finds the main frame, ProjectPoint turns
// a point value into the stored project point, and PointFromShot turns an observation into
// coordinates. They look everything up afresh and report a missing piece as nullptr or 0, which is
// why the methods test their results before acting.
CMainFrame* Frame()
{
    CVeltranoApp* app = GetVeltranoApp();
    return app ? app->FindMainFrame() : nullptr;
}

// The project point a value designates, or the project point of its id.
CgPoint* ProjectPoint(const Pnt& point)
{
    CVeltranoApp* app = GetVeltranoApp();
    CSvPnts* points = app ? app->GetPnts() : nullptr;
    // The search uses the id text alone; the coordinates of the value passed in are ignored. A
    // point that was moved but kept its id therefore still finds its design point, and the result
    // points to the project's own object, not a copy.
    return points ? points->FindPoint(point.GetIdTxt()) : nullptr;
}

// The point computed through the current setup from an observation.
int PointFromShot(const Shot& shot, Pnt* point)
{
    CVeltranoApp* app = GetVeltranoApp();
    T2* driver = app ? app->GetT2() : nullptr;
    TraverseCtrl* traverse = app ? app->GetTraverseCtrl() : nullptr;
    if (!driver || !traverse || !point)
        return 0;
    // Two conditions must hold: the driver answers exactly 1 and the point it filled in is
    // defined. The caller's point is handed straight to the driver, so its contents count only
    // when this returns 1.
    return driver->ComputeObservedPoint(shot, point, 0, traverse->GetOrientation()) == 1 && point->IsDefined() ? 1
                                                                                                                 : 0;
}

// Carries the staking manager's requests to the frame, the project and the program's dialogs.
// Methods that take a point value first resolve it to the stored point, since the bars and dialogs
// work on project objects, while those that answer with a point copy coordinates out into the
// caller's Pnt. Integer results are 0 when something needed is absent; several others pass on the
// frame's own answer.
class CAppStakeServices : public CStakeServices {
public:
    int ShowPointStakeBar(const Pnt& point) override
    {
        CMainFrame* frame = Frame();
        CgPoint* stored = ProjectPoint(point);
        if (!frame || !stored)
            return 0;
        // A stake point moved off its design point (an offset) is staked
        // where it was moved to; the design point stays the one staked.
        const Pnt design = stored->getPnt();
        // The tolerance keeps rounding noise from counting as a move: a northing of 100.5 against
        // a design of 100.0 is an offset and is passed along, while a difference of 0.00000001 is
        // not, and the bar then gets nullptr.
        const bool moved = !point.CompareCoords(design, 0.0000001);
        frame->ShowPointStakeBar(1, stored, moved ? &point : nullptr);
        return 1;
    }
    int ShowStakeBarForPoint(const Pnt& point) override
    {
        CMainFrame* frame = Frame();
        CgPoint* stored = ProjectPoint(point);
        // Unlike ShowPointStakeBar, this passes only the stored point, so any shift in the
        // caller's coordinates is dropped. The result is the frame's own answer.
        return frame && stored ? frame->ShowStakeBar(1, nullptr, stored, 0) : 0;
    }
    int ShowStakeSurfaceBar() override
    {
        CVeltranoApp* app = GetVeltranoApp();
        CMainFrame* frame = Frame();
        SurfaceVL* surface = app ? app->GetActiveSurface() : nullptr;
        if (!frame || !surface)
            return 0;
        // The surface goes to the frame as a general object, so the kind number has to accompany
        // it and match its real type.
        frame->ShowStakeBarForObject(1, surface, kStakeSurfaceKind);
        return 1;
    }
    void StakeElevation(double elevation) override
    {
        if (CMainFrame* frame = Frame())
            frame->ShowStakeBarDirect(1, elevation);
    }
    int GetSelectedMapPoint(Pnt* point) override
    {
        CMainFrame* frame = Frame();
        CVeltranoApp* app = GetVeltranoApp();
        CSvPnts* points = app ? app->GetPnts() : nullptr;
        // An empty id means that nothing has been picked, and it is ruled out before the search.
        // An id that is no longer in the project ends the same way, with 0 and the caller's point
        // unchanged.
        CgPoint* stored = frame && points && !frame->GetLastPickedId().IsEmpty()
                              ? points->FindPoint(frame->GetLastPickedId())
                              : nullptr;
        if (!stored || !point)
            return 0;
        stored->getPnt(*point);
        return 1;
    }
    int GetStakeTarget(Pnt* target) override
    {
        CMainFrame* frame = Frame();
        CStakeBar* bar = frame ? frame->GetStakeBar() : nullptr;
        CgPoint* point = bar ? bar->GetPoint() : nullptr;
        if (!point || !target)
            return 0;
        // Copies the coordinates into the caller's object, so later changes to the project point
        // do not reach it.
        point->getPnt(*target);
        return 1;
    }
    int GetStakeBarObservedPoint(Pnt* point) override
    {
        CMainFrame* frame = Frame();
        CStakeBar* bar = frame ? frame->GetStakeBar() : nullptr;
        // The shot count is tested first because a bar that has taken no shot has no last
        // observation to compute from.
        return bar && bar->GetShotCount() > 0 ? PointFromShot(bar->GetLastShot(), point) : 0;
    }
    int GetMeasureBarObservedPoint(Pnt* point) override
    {
        CMainFrame* frame = Frame();
        CT2DialogBar* bar = frame ? frame->GetT2Bar() : nullptr;
        // No count is asked of the measuring bar; whether its last shot yields a point is decided
        // in PointFromShot.
        return bar ? PointFromShot(bar->GetLastShot(), point) : 0;
    }
    void ReinitInstrumentBar() override
    {
        CMainFrame* frame = Frame();
        // The bar object can exist before its window does. GetSafeHwnd is null in that state and
        // the reinitialisation is skipped.
        if (CT2DialogBar* bar = frame ? frame->GetT2Bar() : nullptr; bar && bar->GetSafeHwnd())
            bar->InitForInstrument();
    }
    StakingListVL* GetStakingList() override
    {
        CVeltranoApp* app = GetVeltranoApp();
        // The document is requested only while a project is open, so with no project the list is
        // nullptr, not an empty list.
        CVeltranoDoc* doc = app && app->IsProjectOpen() ? app->GetProjDoc() : nullptr;
        return doc ? doc->GetStakingList() : nullptr;
    }
    void ShowStakeListDlgFor(CWnd* owner, const Pnt* point) override
    {
        // Two cases reach the dialog as nullptr: the caller named no point, or the named id is not
        // in the project. The dialog cannot tell them apart.
        if (CVeltranoApp* app = GetVeltranoApp())
            app->ShowStakeListDlgFor(owner, point ? ProjectPoint(*point) : nullptr);
    }
    void ShowStakeListDlg(const Pnt* point) override
    {
        if (CVeltranoApp* app = GetVeltranoApp())
            app->ShowStakeListDlg(nullptr, point ? ProjectPoint(*point) : nullptr);
    }
    int RunFindForStakingList(int nextOrder) override
    {
        CVeltranoApp* app = GetVeltranoApp();
        CFindDlg* find = app ? app->GetFindDlg() : nullptr;
        if (!find)
            return 0;
        // The purpose and the next order number must be set before DoModal, because the call does
        // not return until the dialog closes. The result is 0 for cancel or no dialog, 1 for an
        // ordinary OK and 2 when all points were asked for.
        find->SetPurpose(CFindDlg::PURPOSE_STAKING_LIST, nullptr, nextOrder);
        if (find->DoModal() != IDOK)
            return 0;
        return find->GetAllPointsAnswer() ? 2 : 1;
    }
    void GetFindCodeCriteria(CString* text, int* wholeCode, int* matchCase) override
    {
        CVeltranoApp* app = GetVeltranoApp();
        CFindDlg* find = app ? app->GetFindDlg() : nullptr;
        // This reads the same application-held dialog that RunFindForStakingList ran, so the
        // criteria are those last left in it. Without the dialog the outputs keep their old
        // values, and each output pointer may be null.
        if (!find)
            return;
        if (text)
            *text = find->GetCodeText();
        if (wholeCode)
            *wholeCode = find->GetWholeCode();
        if (matchCase)
            *matchCase = find->GetCaseSensitive();
    }
    void SelectOnPointTool(CgPoint* point) override
    {
        CMainFrame* frame = Frame();
        // Both the tool and the point are required, so a null point leaves the tool showing what
        // it had.
        if (CPointTool* tool = frame ? frame->GetPointTool() : nullptr; tool && point)
            tool->ShowPoint(point, nullptr);
    }
    CgPoint* PickPointFromDatabase() override
    {
        CMainFrame* frame = Frame();
        return frame ? frame->PickPointFromDatabase(0) : nullptr;
    }
    void RunInstrumentProfileDialog() override
    {
        CInstProfDlg dialog(nullptr);
        dialog.DoModal();
    }
    void ShowSettingsDlg(int page) override
    {
        if (CVeltranoApp* app = GetVeltranoApp())
            app->ShowSettingsDlg(page);
    }
    int ShowRoadStakeBar(AlignmentVL* road, const Pnt& point, double station, double offset,
                         const Pnt* sectionPoint) override
    {
        CMainFrame* frame = Frame();
        // The road is required but sectionPoint may be null; it is passed on unchanged.
        return frame && road ? frame->ShowRoadStakeBar(road, point, station, offset, sectionPoint) : 0;
    }
    int ShowRefLineStakeBar(AlignmentVL* road, const Pnt& point, double station, double offset,
                            CAlignStakeRefLogic* refLine) override
    {
        CMainFrame* frame = Frame();
        // Shares the frame's road bar with ShowRoadStakeBar. What sets it apart is the sixth
        // argument, the reference line logic, with nullptr in the section point's place.
        return frame && road ? frame->ShowRoadStakeBar(road, point, station, offset, nullptr, refLine) : 0;
    }
    int ShowLineStakeBar(AlignmentVL* line, const Pnt* point, double station, double offset) override
    {
        CMainFrame* frame = Frame();
        // Only the line is tested; a null point is allowed through and left to the frame.
        return frame && line ? frame->ShowLineStakeBar(line, point, station, offset) : 0;
    }
    void SaveProgramSettings() override
    {
        if (CVeltranoApp* app = GetVeltranoApp())
            app->SaveProgramSettings();
    }
};

} // namespace

void InstallStakeServices()
{
    // One static object serves every call, so the registered address outlives all the dialogs that
    // use it.
    static CAppStakeServices services;
    StakeServices::Install(&services);
}
