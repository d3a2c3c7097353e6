// The point dialogs' and bars' services, answered by the application.
#include "Camera.h"
#include "G2.h"
#include "GPSConfig.h"
#include "GroupCodeShots.h"
#include "MainFrm.h"
#include "PageRotTrans.h"
#include "PointTool.h"
#include "PointsServices.h"
#include "ProjectFigures.h"
#include "ServiceAdapters.h"
#include "SvPnts.h"
#include "T2.h"
#include "T2DialogBar.h"
#include "TopoToolbar1.h"
#include "Transform.h"
#include "TransformWorkflows.h"
#include "TraverseCtrl.h"
#include "VeltranoApp.h"
#include "VeltranoDoc.h"
#include "ViewControlDlg.h"

namespace {

// Serves the point dialogs from the application and from what is reached through it: document, T2,
// G2, transform, main frame and bars. News of stored, renamed and deleted points goes to free
// functions for the figures instead. The objects are looked up per call and no pointer is kept; a
// missing one leads to the method's fallback value or to no action.
class CAppPointsServices : public CPointsServices {
public:
    CString GetPointIDRangeMin() override { return App() ? App()->m_PointIDRangeMin : CString(); }
    CString GetPointIDRangeMax() override { return App() ? App()->m_PointIDRangeMax : CString(); }
    // The fallback is 1, not 0, so a caller stepping through ids by this interval still moves on.
    int GetPointIDInterval() override { return App() ? App()->m_PointIDInterval : 1; }
    int GetKeepNote() override { return App() ? App()->m_KeepNote : 0; }
    void SetKeepNote(int keep) override
    {
        // Changes the running value only; no settings are saved here.
        if (CVeltranoApp* app = App())
            app->m_KeepNote = keep;
    }
    CString GetRetainedNote() override { return App() ? App()->GetRetainedNote() : CString(); }
    void SetRetainedNote(LPCTSTR note) override
    {
        if (CVeltranoApp* app = App())
            app->SetRetainedNote(note);
    }
    int GetLineToggle() override { return App() ? App()->GetLineToggle() : 0; }
    void SetLineToggle(int command) override
    {
        if (CVeltranoApp* app = App())
            app->SetLineToggle(command);
    }
    // The value behind chained point codes is the application's m_PrefixCode, despite the other
    // name.
    int GetChainPointCodes() override { return App() ? App()->m_PrefixCode : 0; }
    // Without an application the result is 0 and text keeps what the caller had in it.
    int GetTopoDescription(CString& text) override { return App() ? App()->GetTopoDescription(text) : 0; }
    void SetTopoDescription(LPCTSTR text) override
    {
        if (CVeltranoApp* app = App())
            app->SetTopoDescription(text);
    }
    int GetPromptNewDesc() override { return App() ? App()->m_PromptNewDesc : 0; }
    int IsFeatureListLoaded() override
    {
        CVeltranoDoc* doc = App() ? App()->GetProjDoc() : nullptr;
        return doc ? doc->IsFeatureListLoaded() : 0;
    }
    int PickFeatureCode(CString& code) override { return App() ? App()->PickFeatureCode(code) : 0; }
    void SetAlphaNumericIds(int value) override
    {
        if (CVeltranoApp* app = App())
            app->SetAlphaNumericIds(value);
    }
    void SetAlphaNumericCaseSensitive(int value) override
    {
        if (CVeltranoApp* app = App())
            app->SetAlphaNumericCaseSensitive(value);
    }
    SurfaceVL* GetPointDBSurface() override { return App() ? App()->GetPointDBSurface() : nullptr; }
    StakingListVL* GetStakingList() override
    {
        CVeltranoDoc* doc = App() ? App()->GetProjDoc() : nullptr;
        return doc ? doc->GetStakingList() : nullptr;
    }
    void SetWaitError(LPCTSTR text) override
    {
        if (CVeltranoApp* app = App())
            app->SetWaitError(text);
    }
    int GetDatumVertType() override { return App() ? App()->m_DatumVertType : 0; }
    CString GetVerticalDatumName() override { return App() ? App()->GetVerticalDatumName() : CString(); }
    CString GetDefaultCoordSys() override { return App() ? App()->GetDefaultCoordSys() : CString(); }
    bool GetAntennaHeight(double* metres) override
    {
        G2* g2 = App() ? App()->GetG2() : nullptr;
        // false means there is no G2 object, in which case metres is not written. With metres null
        // the call serves as a test for that object alone.
        if (!g2)
            return false;
        if (metres)
            *metres = g2->GetConfig()->GetActiveProfile()->Antenna.Height;
        return true;
    }
    void SetAntennaHeight(double metres, int heightKind, double* before, double* after) override
    {
        G2* g2 = App() ? App()->GetG2() : nullptr;
        if (!g2)
            return;
        CGPSConfig* config = g2->GetConfig();
        // Has to be read before the profile is changed, or before and after would both show the
        // new height.
        const double was = config->GetAntennaHeight(heightKind);
        // metres goes into the profile unconverted; heightKind does not apply to it and only
        // selects the kind of height reported in before and after.
        config->GetActiveProfile()->Antenna.Height = metres;
        config->SaveActiveProfile();
        if (before)
            *before = was;
        // Read back from the configuration instead of copying metres, since this is the height of
        // heightKind and may be a different figure.
        if (after)
            *after = config->GetAntennaHeight(heightKind);
    }
    int StorePointWithAveraging(CSaveRawHelper* averaging, CDlgEditPnts* dialog, Pnt& point, int flags,
                                const Shot* shot, const G2DataStatistics* gnss, LPCTSTR description) override
    {
        CVeltranoApp* app = App();
        return app ? app->StorePointWithAveraging(averaging, dialog, point, flags, shot, gnss, description) : -1;
    }
    int CollectAlignments(CPtrArray* list, void* alignment) override
    {
        return App() ? App()->CollectAlignments(list, alignment) : -1;
    }
    CFindDlg* GetFindDlg() override { return App() ? App()->GetFindDlg() : nullptr; }
    CHeldPoints* GetHeldPoints() override
    {
        CPageRotTrans* page = App() ? App()->GetRotTransPage() : nullptr;
        // The page hands out a reference; it is passed on as a pointer so that null can say there
        // is no page.
        return page ? &page->GetHeldPoints() : nullptr;
    }
    int RunRotateTranslate(CGridCtrl* grid, const std::function<void()>& beforeShow) override
    {
        CPageRotTrans* page = App() ? App()->GetRotTransPage() : nullptr;
        if (!page)
            return 0;
        // Order matters: Prepare gets the grid first, then the caller's step runs on the prepared
        // page, and only then is it shown. Without a page beforeShow is not called at all.
        page->Prepare(grid);
        if (beforeShow)
            beforeShow();
        page->ShowModeless(1);
        // The page is modeless, so 1 says it was opened, not that the user has finished with it.
        return 1;
    }
    int ShowRtsDialog(CGridCtrl* grid, const std::function<void()>& beforeShow) override
    {
        CTransform* transform = App() ? App()->GetTransform() : nullptr;
        if (!transform)
            return 0;
        // Runs only once a transform is found, so a 0 result means the caller's step has not
        // happened either.
        if (beforeShow)
            beforeShow();
        CTransformWorkflows::Of(*transform).ShowRtsDialog(grid);
        return 1;
    }

    int OnPointStored(const Pnt& point, int lineCommand) override { return AddShotToFigure(point, lineCommand); }
    void OnPointRenamed(const CString& oldId, const CString& newId) override { RenamePointInFigures(oldId, newId); }
    void OnPointDeleted(const CString& id) override { RemovePointFromFigures(id); }
    void OnSetupLost() override
    {
        CMainFrame* frame = App() ? App()->GetMainFrame() : nullptr;
        if (CT2DialogBar* bar = frame ? frame->GetT2Bar() : nullptr)
            bar->SetMeasureMode(CSvPnts::kMeasureModeAfterSetupLoss, nullptr, 0);
    }
    int GetGroupCodeDescription(CString& description) override { return GroupCodeDescription(description); }
    void OnGroupCodePointStored(int figure) override { GroupCodePointStored(figure); }
    void OnKeyingNewPoint() override
    {
        CTopoToolbar1* topo = App() ? App()->GetTopoToolbar() : nullptr;
        // The command is posted, so the caller carries on before the toolbar reacts; a toolbar
        // without a window is passed over.
        if (topo && topo->GetSafeHwnd())
            topo->PostMessage(WM_COMMAND, CPointTool::kTopoNewPointCommand, 0);
    }

    int IsInstrumentConnected() override
    {
        T2* t2 = App() ? App()->GetT2() : nullptr;
        return t2 && t2->IsConnected() ? 1 : 0;
    }
    int IsReceiverOnline() override
    {
        G2* g2 = App() ? App()->GetG2() : nullptr;
        return g2 && g2->IsReceiverOnline() ? 1 : 0;
    }
    int IsAutoLocationOn() override
    {
        T2* t2 = App() ? App()->GetT2() : nullptr;
        return t2 && t2->IsAutoLocationEnabled() ? 1 : 0;
    }
    int GetAutoPoleModel() override
    {
        T2* t2 = App() ? App()->GetT2() : nullptr;
        return t2 ? t2->GetAutoPoleModel() : 0;
    }
    int ComputeObservedPoint(const Shot& shot, Pnt* point) override
    {
        T2* t2 = App() ? App()->GetT2() : nullptr;
        TraverseCtrl* traverse = App() ? App()->GetTraverseCtrl() : nullptr;
        // Needs both the T2 object and the traverse, which supplies the orientation. If either is
        // missing the result is 0 and point is not touched.
        return t2 && traverse ? t2->ComputeObservedPoint(shot, point, 0, traverse->GetOrientation()) : 0;
    }

    // Ownership of the new camera goes to the caller.
    std::unique_ptr<CPointCamera> CreateCamera() override { return CCamera::Create(); }
    int GetMapHighlightMode() override
    {
        CViewControlDlg* bar = ViewControlBar();
        // -1 stands for no view control bar. SetMapHighlightMode drops the mode in that case, so
        // it is not remembered for later.
        return bar ? bar->GetHighlightMode() : -1;
    }
    void SetMapHighlightMode(int mode) override
    {
        if (CViewControlDlg* bar = ViewControlBar())
            bar->SetHighlightMode(mode);
    }

private:
    static CVeltranoApp* App() { return GetVeltranoApp(); }
    static CViewControlDlg* ViewControlBar()
    {
        CMainFrame* frame = App() ? App()->GetMainFrame() : nullptr;
        return frame ? frame->GetViewControlBar() : nullptr;
    }
};

} // namespace

void InstallPointsServices()
{
    // One object serves the whole run and is built when this is first called.
    static CAppPointsServices services;
    PointsServices::Install(&services);
}
