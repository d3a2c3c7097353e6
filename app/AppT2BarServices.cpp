// The application's answers to the instrument bar: the traverse controller,
// the frame's bars, the map, the menu system, the program's offsets and the
// measuring dialogs (distance offsets, manual distance, manual observation,
// instrument profiles). The subsystems whose dialogs do not exist yet (GNSS
// pages) keep the bar's defaults: Cancel. The level and scanning dialogs
// open on the application's driver. The instrument menu's dialogs of other
// subsystems (the instrument profiles) are answered here too.
#include "AppT2BarServices.h"

#include "AutoLocTHDlg.h"
#include "AutoPoleDlg.h"
#include "DistOffsetDlg.h"
#include "DlgCheckShot.h"
#include "DlgManualShot.h"
#include "G2.h"
#include "GPSConfig.h"
#include "GPSDlgSkyPlot.h"
#include "GPSProfilePages.h"
#include "GroupCodeEngine.h"
#include "GroupCodeToolbar.h"
#include "InstProfDlg.h"
#include "ManualDistanceDlg.h"
#include "MainFrm.h"
#include "MenuApp.h"
#include "NDCView.h"
#include "ObservationToolbar.h"
#include "ResectionToolbar.h"
#include "Offsets.h"
#include "ReferenceLineDlg.h"
#include "SaveRawHelperTraverseCtrl.h"
#include "ServiceAdapters.h"
#include "StakeBar.h"
#include "StkManager.h"
#include "SurveyUtility.h"
#include "SvPnts.h"
#include "T2.h"
#include "T2BarServices.h"
#include "T2InstrumentDialogs.h"
#include "T2DialogBar.h"
#include "TraverseCtrl.h"
#include "VeltranoApp.h"

#include <memory>

namespace {

// The reference-line page: made once, kept for the rest of the run and
// reused at the next start; a shot in the mode goes to it.
int RunReferenceLine(const Shot* shot)
{
    // The result is 0 when there is no bar to hold the page, or when the held window is of another
    // type, and 1 once the page has been started or given the shot.
    CVeltranoApp* app = GetVeltranoApp();
    CMainFrame* frame = app ? app->GetMainFrame() : nullptr;
    CT2DialogBar* bar = frame ? frame->GetT2Bar() : nullptr;
    if (!bar)
        return 0;
    // This is a reference to the bar's own pointer, so the assignment below makes the bar the
    // owner of the page. Taking the pointer by value or moving it out would end the page's life
    // when this function returns.
    std::unique_ptr<CWnd>& held = bar->ReferenceLinePage();
    if (!held)
        held = std::make_unique<CReferenceLineDlg>(frame);
    // The bar stores the page as a plain CWnd, so its type is checked before the page's own
    // methods are called.
    auto* page = dynamic_cast<CReferenceLineDlg*>(held.get());
    if (!page)
        return 0;
    // A shot is only handed over; the page is neither shown nor started again, since Start is kept
    // for the call without a shot.
    if (shot) {
        page->SetShot(*shot);
        return 1;
    }
    // The window is shown before Start, so the page already exists on screen when the mode begins.
    page->ShowModeless(1);
    page->Start();
    return 1;
}

// Routes the instrument bar's requests to the traverse controller, the frame's bars, the map view
// and modal dialogs. Shots come in from the bar and go on to whichever of these the current mode
// needs, and results return through integers and output pointers. No state is kept here: the
// private helpers Driver, Traverse and View fetch their object on each call, and a request whose
// object is absent is dropped or answered with a default.
class CAppT2BarServices : public CT2BarServices {
    // Standing above the public label, this override is private in the class but stays callable
    // through the base interface. The dialog's own laser dot constant is supplied here, so the
    // caller provides only the presets.
    int RunAutoLocationHeights(CTH_Data* presets) override { return CAutoLocTHDlg::Run(presets, CAutoLocTHDlg::kLaserDotOffset); }
public:
    int StoreTopoShot(const Shot& shot) override
    {
        TraverseCtrl* traverse = Traverse();
        return traverse ? traverse->StoreTopoShot(shot) : 0;
    }
    int StoreObservation(const Shot& shot, int code, int writerMode, Pnt* stored) override
    {
        TraverseCtrl* traverse = Traverse();
        if (!traverse)
            return 0;
        // A negative mode means plain storing with no averaging writer; mode 0 and above go
        // through the writer below.
        if (writerMode < 0)
            return traverse->StoreObservation(shot, code, CString(), stored);
        // The point-averaging writer of the mode; it reports an averaged point.
        CSaveRawHelper_TraverseCtrl writer(writerMode);
        // The writer lives on the stack, so it serves this one call and its outcome must be read
        // before the method returns.
        const int result = traverse->StoreObservation(shot, code, CString(), stored, nullptr, &writer);
        // An averaged outcome replaces the traverse controller's own result, because the bar could
        // not otherwise learn that the stored point is an average. In every other case the
        // controller's result is returned.
        return writer.GetResult() == CSaveRawHelper::kAveraged ? CSaveRawHelper::kAveraged : result;
    }
    void DoSetupAction(int action, const Shot* shot) override
    {
        if (TraverseCtrl* traverse = Traverse())
            traverse->DoSetupAction(action, nullptr, shot);
    }
    void DoMultiSetAction(int action, const Shot* shot) override
    {
        if (TraverseCtrl* traverse = Traverse())
            traverse->DoMultiSetAction(action, shot);
    }
    void DoConvMultiSetAction(int action, const Shot* shot) override
    {
        if (TraverseCtrl* traverse = Traverse())
            traverse->DoConvMultiSetAction(action, shot);
    }
    void ReleaseLockForBacksight() override
    {
        if (TraverseCtrl* traverse = Traverse())
            traverse->ReleaseLockForBacksight();
    }
    void ShootBenchmark(const Shot* shot) override
    {
        if (TraverseCtrl* traverse = Traverse())
            traverse->ShootBenchmark(shot);
    }
    void CheckBacksightShot(const Shot* shot) override
    {
        if (TraverseCtrl* traverse = Traverse())
            traverse->CheckBacksightShot(shot);
    }
    void StartBenchmark() override
    {
        if (TraverseCtrl* traverse = Traverse())
            traverse->StartBenchmark();
    }
    void StartCheckBacksight() override
    {
        // The names cross over here: starting the check calls CheckBacksight, while the shot that
        // answers it arrives through CheckBacksightShot above.
        if (TraverseCtrl* traverse = Traverse())
            traverse->CheckBacksight();
    }
    void MoveInstrumentStep(int step, const Pnt* point) override
    {
        if (TraverseCtrl* traverse = Traverse())
            traverse->MoveInstrument(step, point);
    }
    void StartPlanarProjection() override
    {
        if (TraverseCtrl* traverse = Traverse())
            traverse->StartPlanarProjection();
    }
    int ProjectShotOntoPlane(Shot& shot) override
    {
        TraverseCtrl* traverse = Traverse();
        // The caller's own shot is passed by address, so whatever the projection changes in it is
        // seen by the caller.
        return traverse ? traverse->ProjectShotOntoPlane(&shot) : 0;
    }
    void PickPoint() override
    {
        if (TraverseCtrl* traverse = Traverse())
            traverse->PickPoint();
    }
    const Pnt* GetPickedPoint() override
    {
        TraverseCtrl* traverse = Traverse();
        return traverse ? traverse->GetPickedPoint() : nullptr;
    }
    int RunCheckShot(const Pnt& picked, const Shot& shot) override
    {
        CDlgCheckShot dialog;
        // The comparison dialog is modal and built anew for each shot. Only OK gives 1; closing it
        // any other way gives 0.
        return dialog.Run(&picked, &shot, nullptr) == IDOK ? 1 : 0;
    }
    void ClearPickedPoint() override
    {
        if (TraverseCtrl* traverse = Traverse())
            traverse->ClearPickedPoint();
    }
    int RunModeDialog(int mode, const Shot* shot, const CString& text) override
    {
        TraverseCtrl* traverse = Traverse();
        if (!traverse)
            return 0;
        // Trilateration is started the same way whether or not a shot came in; the shot and the
        // text are not passed on.
        if (mode == 16)
            return traverse->StartTrilateration();
        // The reference line page belongs to the bar and not to the traverse controller, so this
        // mode is taken out before the general call. With a null shot it opens the page, with a
        // shot it feeds it.
        if (mode == 32)
            return RunReferenceLine(shot);
        // For the remaining modes the shot pointer decides: null opens the mode's dialog, anything
        // else delivers the observation to it.
        return shot ? traverse->ShotToModeDialog(mode, shot, text) : traverse->StartModeDialog(mode, text);
    }
    int GetDefaultMeasureMode() override
    {
        TraverseCtrl* traverse = Traverse();
        // Mode 2 is the fallback while there is no traverse controller.
        return traverse ? traverse->m_DefaultMeasureMode : 2;
    }
    int ProjectHasPoints() override
    {
        CVeltranoApp* app = GetVeltranoApp();
        CSvPnts* points = app ? app->GetPnts() : nullptr;
        // A missing point store counts as a project without points.
        return points && points->GetPointCount() > 0 ? 1 : 0;
    }
    void StartSetupWithoutPoints(int action) override
    {
        if (CVeltranoApp* app = GetVeltranoApp())
            app->StartSetupWithoutPoints(action);
    }
    void DrawSetup() override
    {
        if (TraverseCtrl* traverse = Traverse())
            traverse->DrawSetup(nullptr);
    }
    void ShowResectionToolbar(int on) override
    {
        if (CMainFrame* frame = AppMainFrame())
            frame->ShowResectionToolbar(on);
    }
    void AddResectionObservation(const Shot& shot) override
    {
        CMainFrame* frame = AppMainFrame();
        if (CResectionToolbar* bar = frame ? frame->GetResectionToolbar() : nullptr)
            bar->AddObservation(shot);
    }
    int ResectionHasTargetPoint() override
    {
        CMainFrame* frame = AppMainFrame();
        CResectionToolbar* bar = frame ? frame->GetResectionToolbar() : nullptr;
        return bar ? bar->HasTargetPoint() : 0;
    }
    void ShowGroupCodeToolbar(int on) override
    {
        if (CMainFrame* frame = AppMainFrame())
            frame->ShowGroupCodeToolbar(on);
    }
    // Two of the group-code measure modes advance the group after each point,
    // the third (variant 1) picks codes by hand.
    void SetGroupCodeVariant(int variant) override
    {
        CVeltranoApp* app = GetVeltranoApp();
        // Any variant other than zero is stored as 1, so variants 1 and 2 would have the same
        // effect.
        if (CGroupCodeEngine* engine = app ? app->GetGroupCodeEngine() : nullptr)
            engine->m_MultiCode = variant ? 1 : 0;
    }
    int IsGroupCodeToolbarCurrent() override
    {
        CMainFrame* frame = AppMainFrame();
        // The active bar is recognised by its type. A dynamic_cast of a null pointer gives null,
        // so having no active bar also answers 0.
        return frame && dynamic_cast<CGroupCodeToolbar*>(frame->GetActiveBar()) ? 1 : 0;
    }
    void ShowTopoBar() override
    {
        if (CMainFrame* frame = AppMainFrame())
            frame->ShowTopoBar(1);
    }
    void SetFrameMode(int mode) override
    {
        // Modes 16 and 26 open bars of their own and do not reach SetCurrentMode from here. These
        // are frame modes, numbered apart from the measure modes of RunModeDialog, where 16 starts
        // trilateration.
        CMainFrame* frame = AppMainFrame();
        if (!frame)
            return;
        // The invert tool is a bar of its own: showing it makes its mode.
        if (mode == 16)
            frame->ShowInvertTool(1);
        else if (mode == 26)
            frame->ShowBaselineToolbar(1);
        else
            frame->SetCurrentMode(mode);
    }
    void ShowMenuPage(int page) override
    {
        CVeltranoApp* app = GetVeltranoApp();
        if (CMenuApp* menu = app ? app->GetMenuApp() : nullptr) {
            // The page is pushed first so that the menu resumes on it and not on the page it
            // showed before.
            menu->PushPage(page);
            menu->Resume();
        }
    }
    void ShowObservation(const Shot& shot) override
    {
        CMainFrame* frame = AppMainFrame();
        // The bar takes two observations and there is only one here, so the same shot fills both
        // places.
        if (CObservationToolbar* bar = frame ? frame->GetObservationBar() : nullptr)
            bar->ShowTotalStationObservation(shot, shot, L"");
    }
    void StakeBarTakeShot(const Shot& shot) override
    {
        if (CMainFrame* frame = AppMainFrame())
            if (CStakeBar* stake = frame->GetStakeBar())
                stake->OnShot(shot);
    }
    int GetStakingMethod() override
    {
        CVeltranoApp* app = GetVeltranoApp();
        StkManager* manager = app ? app->GetStakeManager() : nullptr;
        return manager ? manager->GetStakingMethod() : 0;
    }
    void UpdateTrackingMarker(const Pnt& point) override
    {
        // The order is northing, easting, elevation; swapping the first two would mirror the
        // marker's position on the map. The last two arguments are fixed at 0.0.
        if (CMainFrame* frame = AppMainFrame())
            frame->PostTrackUpdate(point.getNorthing(), point.getEasting(), point.getElevation(), 0.0, 0.0);
    }
    void RecenterOnPoint(const Pnt& point) override
    {
        if (NDCView* view = View())
            view->RecenterOnPoint(point, 0);
    }
    void ClearArrow() override
    {
        if (NDCView* view = View())
            view->ClearArrow();
    }
    void SetHudText(const CString& text) override
    {
        if (NDCView* view = View())
            view->SetHudText(text, 0);
    }
    // The program's distance offsets, for the group-code measure modes.
    int GetDistanceOffsets(double* along, double* lateral, double* height) override
    {
        CVeltranoApp* app = GetVeltranoApp();
        const COffsets* offsets = app ? app->GetOffsets() : nullptr;
        // With no distance offset set the method returns 0 and writes nothing, so the caller's
        // three values stand. On success all three are written, and none of the pointers may be
        // null.
        if (!offsets || !offsets->HasOffset(COffsets::kKindDistance))
            return 0;
        *along = offsets->GetFwdBackOffset();
        *lateral = offsets->GetRightLeftOffset();
        *height = offsets->GetUpDownOffset();
        return 1;
    }
    int RunDistanceOffsetDialog(double* along, double* lateral, double* height) override
    {
        CDistOffsetDlg dialog;
        // Cancel is reported as 2 and not as 0, so a caller testing merely for nonzero would take
        // it for success. The outputs are written only on OK.
        if (dialog.DoModal() != IDOK)
            return 2;
        *along = dialog.GetAlong();
        *lateral = dialog.GetAcross();
        *height = dialog.GetVertical();
        return 1;
    }
    int RunManualDistanceDialog(double* distance, int* horizontal) override
    {
        CManualDistanceDlg dialog;
        // Follows the same convention, 2 for cancel and 1 for OK. The horizontal flag becomes 1
        // for kHorizontal and 0 for any other kind of distance.
        if (dialog.DoModal() != IDOK)
            return 2;
        *distance = dialog.GetDistance();
        *horizontal = dialog.GetDistanceKind() == CManualDistanceDlg::kHorizontal ? 1 : 0;
        return 1;
    }
    int RunManualShotDialog(Shot* shot) override
    {
        CDlgManualShot dialog;
        dialog.SetMode(CDlgManualShot::kModeDistance);
        // The shot serves as both input and output: its angles and slope distance are handed to
        // the dialog class before the dialog runs, and GetShot overwrites the shot after OK. On
        // cancel the caller's shot is unchanged.
        CDlgManualShot::RememberObservation(shot->m_HzAngle, shot->m_VAngle, shot->m_SlopeDist);
        if (dialog.DoModal() != IDOK)
            return 2;
        dialog.GetShot(shot);
        return 1;
    }
    int ConnectInstrumentProfile() override
    {
        CInstProfDlg dialog(nullptr);
        dialog.DoModal();
        // The answer comes from the connection state and not from the button pressed, so
        // cancelling the dialog with an instrument already connected still reports it as
        // connected.
        return CInstProfDlg::IsInstrumentConnected();
    }
    void LogInstrumentSelected() override
    {
        if (CVeltranoApp* app = GetVeltranoApp())
            app->LogInstrumentSelected();
    }
    // The class name in front of the call selects the base version. Without it the method would
    // call itself without end.
    CString FormatDistance(double length) override { return CT2BarServices::FormatDistance(length); }
    double MetresToProject(double metres) override
    {
        CVeltranoApp* app = GetVeltranoApp();
        CSurveyUtility* util = app ? app->GetUtil() : nullptr;
        // If the converter is not there the length comes back unconverted, in metres.
        return util ? util->ConvertLength(metres, 1, 0) : metres;
    }
    // The instrument dialogs the bar opens, on the application's driver.
    void RunLevelDialog() override
    {
        // The dialog is opened through the menu dialogs object registered in
        // InstallAppT2BarServices. CAppT2MenuDialogs does not override OpenLevelDialog or
        // OpenScanDialog, so for these two the T2MenuDialogs versions run.
        if (T2* t2 = Driver())
            GetT2MenuDialogs()->OpenLevelDialog(*t2, AppMainFrame());
    }
    void RunScanDialog() override
    {
        if (T2* t2 = Driver())
            GetT2MenuDialogs()->OpenScanDialog(*t2, AppMainFrame());
    }
    void RunInstrumentScan() override
    {
        if (CVeltranoApp* app = GetVeltranoApp())
            app->RunScan();
    }
    CT2DialogBar* GetFrameBar() override
    {
        CMainFrame* frame = AppMainFrame();
        return frame ? frame->GetT2Bar() : nullptr;
    }
    // The GNSS buttons' pages: the project's coordinate system, the antenna.
    void SelectCoordinateSystem() override
    {
        if (CVeltranoApp* app = GetVeltranoApp())
            app->SelectProjectCoordSys();
    }
    void RunSkyPlot() override
    {
        CVeltranoApp* app = GetVeltranoApp();
        G2* g2 = app ? app->GetG2() : nullptr;
        // Both the receiver object and its driver are needed; without either the request ends
        // silently and no empty plot is opened.
        if (!g2 || !g2->GetDriver())
            return;
        CGPSDlgSkyPlot dialog;
        dialog.DoModal();
    }
    void RunAntennaPage() override
    {
        CVeltranoApp* app = GetVeltranoApp();
        // The pages object is a temporary that lives to the end of this statement, which covers
        // the call. It works on the receiver's own configuration, not on a copy made here.
        if (G2* g2 = app ? app->GetG2() : nullptr)
            CGPSProfilePages(*g2->GetConfig()).ShowAntennaPage(nullptr);
    }

private:
    // The three helpers are static because they use nothing of the object. Their results should be
    // used at once and not stored, since each call asks the application anew.
    static T2* Driver()
    {
        CVeltranoApp* app = GetVeltranoApp();
        return app ? app->GetT2() : nullptr;
    }
    static TraverseCtrl* Traverse()
    {
        CVeltranoApp* app = GetVeltranoApp();
        return app ? app->GetTraverseCtrl() : nullptr;
    }
    static NDCView* View()
    {
        CVeltranoApp* app = GetVeltranoApp();
        return app ? app->GetNDCView() : nullptr;
    }
};

// The instrument menu's dialogs: the driver's own and, from here, those of
// the other subsystems.
class CAppT2MenuDialogs : public T2MenuDialogs {
public:
    int OpenTiltPoleDialog(T2& driver, CWnd* parent) override
    {
        CAutoPoleDlg dialog(&driver, parent);
        // DoModal returns a pointer-sized integer in MFC; the cast narrows it to the int of the
        // interface, which is wide enough for dialog codes such as IDOK.
        return static_cast<int>(dialog.DoModal());
    }
    int OpenInstrumentProfiles(CWnd* parent) override
    {
        CInstProfDlg profiles(parent);
        return static_cast<int>(profiles.DoModal());
    }
};

} // namespace

void InstallAppT2BarServices()
{
    // Two objects are registered, one for the bar and one for the instrument menu. Both are static
    // and so last until the program ends. The second is needed by the first, whose level and scan
    // requests go through GetT2MenuDialogs.
    static CAppT2BarServices services;
    SetT2BarServices(&services);
    static CAppT2MenuDialogs dialogs;
    SetT2MenuDialogs(&dialogs);
}
