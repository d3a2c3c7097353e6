// The map view's services, answered by the application.
#include "AlignmentVL.h"
#include "AutoLocator.h"
#include "CgPoint.h"
#include "MainFrm.h"
#include "PointLabels.h"
#include "ServiceAdapters.h"
#include "StakeBar.h"
#include "StkManager.h"
#include "SurfaceMgrDlg.h"
#include "TraverseCtrl.h"
#include "T2.h"
#include "VeltranoApp.h"
#include "VeltranoDoc.h"
#include "ViewServices.h"

namespace {

// Answers the map view by forwarding each request to the application, the project document or the
// main frame. It holds no data of its own; the three private lookups at the end run again on each
// call, and both Doc() and Frame() go through App().
class CAppViewServices : public CViewServices {
public:
    bool GetDataPath(CString& path) override
    {
        // On false the caller's path is left untouched. True means just that the application was
        // there; the path is not tested for being empty.
        CVeltranoApp* app = App();
        if (!app)
            return false;
        path = app->GetDataPath();
        return true;
    }

    LXDocVL* GetProjectLXDoc() override { return Doc() ? Doc()->GetLXDoc() : nullptr; }
    DXFCollectionVL* GetDXFCollection() override { return Doc() ? Doc()->GetDXFCollection() : nullptr; }
    CBackgroundManager* GetBackgroundManager() override { return Doc() ? Doc()->GetBackgroundManager() : nullptr; }
    // The result is 1 only when a document exists and its write reports success, so 0 can mean
    // either a missing document or a failed write.
    int WriteProjectIni() override { return Doc() && Doc()->WriteProjectIni() ? 1 : 0; }
    AlignmentVL* GetActiveAlignment() override { return Doc() ? Doc()->GetActiveAlignment() : nullptr; }
    void SetActiveAlignment(AlignmentVL* alignment) override
    {
        if (CVeltranoDoc* doc = Doc())
            doc->SetActiveAlignment(alignment);
    }
    AlignmentVL* GetPickedRoad() override
    {
        // The document keeps one picked object, which need not be a road. The cast gives null for
        // another kind of object as well as for no object, so null does not prove that nothing is
        // picked.
        return Doc() ? dynamic_cast<AlignmentVL*>(Doc()->GetPickedObject()) : nullptr;
    }
    void SetPickedRoad(AlignmentVL* road) override
    {
        // Writes the same slot that GetPickedRoad reads, so a picked object of another kind is
        // replaced.
        if (CVeltranoDoc* doc = Doc())
            doc->SetPickedObject(road);
    }
    // The active surface is kept by the application, unlike the active alignment, which belongs to
    // the project document.
    SurfaceVL* GetActiveSurface() override { return App() ? App()->GetActiveSurface() : nullptr; }
    void SetActiveSurface(SurfaceVL* surface) override
    {
        if (CVeltranoApp* app = App())
            app->SetActiveSurface(surface);
    }

    int GetMapToolbar() override { return App() ? App()->m_MapToolbar : 0; }
    int GetMapPointSelect() override { return App() ? App()->m_MapPointSelect : 0; }
    int GetMapLineSelect() override { return App() ? App()->m_MapLineSelect : 0; }
    int GetMapDxfSelect() override { return App() ? App()->m_MapDxfSelect : 0; }
    int GetMapColour() override { return App() ? App()->m_MapColour : 0; }
    // The fallback levels are opposites, 255 here and 0 for the foreground, so the two stay
    // distinct without an application.
    int GetMapBackgroundLevel() override { return App() ? App()->m_MapBackgroundLevel : 255; }
    int GetMapForegroundLevel() override { return App() ? App()->m_MapForegroundLevel : 0; }
    void GetLabelSettings(PointLabelSettings& s) override
    {
        CVeltranoApp* app = App();
        // The structure keeps the caller's values in this case, so the caller must fill in
        // defaults beforehand.
        if (!app)
            return;
        s.labelId = app->m_LabelID;
        s.labelDesc = app->m_LabelDesc;
        s.labelElev = app->m_LabelElev;
        s.labelLod = app->m_LabelLOD;
        // A size of zero or less counts as not set. If the caller brings 12, a stored 0 leaves 12
        // and a stored 16 replaces it.
        s.hudFontSize = app->m_HUDFontSize > 0 ? app->m_HUDFontSize : s.hudFontSize;
        s.mapColour = app->m_MapColour;
        // This is the address of the application's own flag, not a copy: a write through it
        // changes the application's state, and it must not be used after the application is gone.
        s.fontRebuild = &app->m_HUDFontChanged;
    }

    // Appends to the caller's lists without clearing them or removing duplicates, so a reused
    // structure keeps its earlier names.
    void GetLabelTargets(PointLabelTargets& targets) override
    {
        CVeltranoApp* app = App();
        if (!app)
            return;
        if (TraverseCtrl* traverse = app->GetTraverseCtrl()) {
            const COrientate* setup = traverse->GetOrientation();
            // The station and the backsight may each be absent, for example before a backsight is
            // taken, so each is tested separately.
            for (const CgPoint* p : {setup->GetStationPoint(), setup->GetBacksightPoint()})
                if (p)
                    targets.points.push_back(p->getName());
        }
        CStakeBar* bar = Frame() ? Frame()->GetStakeBar() : nullptr;
        // The order of the tests matters: a non-null bar implies that a frame was found, so the
        // frame is asked for its mode only after that. An empty target name counts as not staking.
        const bool staking = bar && Frame()->GetCurrentMode() == 7 && !bar->GetTarget().GetIdTxt().IsEmpty();
        StkManager* stake = app->GetStakeManager();
        const int method = stake ? stake->GetStakingMethod() : 0;
        // Methods 4 and 5 work with the locator's line, so names go to the stake targets instead
        // of the points. With target P1 and line ends A and an empty name, the list gains P1 and
        // then A. The line ends are added even when staking is false.
        if (method == 4 || method == 5) {
            if (staking)
                targets.stakeTargets.push_back(bar->GetTarget().GetIdTxt());
            if (CAutoLocPipeData* line = app->GetAutoLocator() ? app->GetAutoLocator()->GetPipeData() : nullptr)
                for (const CString& end : {line->GetFirstName(), line->GetSecondName()})
                    if (!end.IsEmpty())
                        targets.stakeTargets.push_back(end);
        } else if (staking) {
            // Any other method, including the 0 used when there is no stake manager, lists the
            // target among the ordinary points.
            targets.points.push_back(bar->GetTarget().GetIdTxt());
        }
    }

    int CanInstrumentSearch() override
    {
        T2* t2 = App() ? App()->GetT2() : nullptr;
        return t2 ? t2->CanSearch() : 0;
    }

    int ShowSettingsDlg(int page) override { return App() ? App()->ShowSettingsDlg(page) : 0; }
    CBackGndMgrDlg* GetBackgroundMgrDlg() override { return App() ? App()->GetBackgroundMgrDlg() : nullptr; }
    void ShowSurfaceManager() override
    {
        if (CSurfaceMgrDlg* dlg = App() ? App()->GetSurfaceMgrDlg() : nullptr) {
            dlg->ShowModeless(1);
            // Runs on every call, so a manager that was already open gets its tree refreshed too.
            dlg->RefreshTree();
        }
    }
    CViewControlDlg* GetViewControlBar() override { return Frame() ? Frame()->GetViewControlBar() : nullptr; }
    C3DSettingsDlg* Get3DSettingsDlg() override { return Frame() ? Frame()->Get3DSettingsDlg() : nullptr; }
    CObservationToolbar* GetObservationBar() override { return Frame() ? Frame()->GetObservationBar() : nullptr; }
    void ShowObservationToolbar(int on) override
    {
        if (CMainFrame* frame = Frame())
            frame->ShowObservationToolbar(on);
    }

private:
    static CVeltranoApp* App() { return GetVeltranoApp(); }
    // Tests for a document, not for an open project; a caller that needs an open project has to
    // check that itself.
    static CVeltranoDoc* Doc() { return App() ? App()->GetProjDoc() : nullptr; }
    static CMainFrame* Frame() { return App() ? App()->FindMainFrame() : nullptr; }
};

} // namespace

void InstallViewServices()
{
    // Static because the installed pointer is used long after this function returns.
    static CAppViewServices services;
    ViewServices::Install(&services);
}
