// The point dialogs' and bars' services, answered by the application.
#include "MainFrm.h"
#include "PageRotTrans.h"
#include "PointsServices.h"
#include "ServiceAdapters.h"
#include "VeltranoApp.h"
#include "VeltranoDoc.h"

namespace {

class CAppPointsServices : public CPointsServices {
public:
    CString GetPointIDRangeMin() override { return App() ? App()->m_PointIDRangeMin : CString(); }
    CString GetPointIDRangeMax() override { return App() ? App()->m_PointIDRangeMax : CString(); }
    int GetPointIDInterval() override { return App() ? App()->m_PointIDInterval : 1; }
    int GetKeepNote() override { return App() ? App()->m_KeepNote : 0; }
    void SetKeepNote(int keep) override
    {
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
    int GetChainPointCodes() override { return App() ? App()->m_PrefixCode : 0; }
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
    CT2DialogBar* GetT2Bar() override
    {
        CMainFrame* frame = App() ? App()->GetMainFrame() : nullptr;
        return frame ? frame->GetT2Bar() : nullptr;
    }
    void SetWaitError(LPCTSTR text) override
    {
        if (CVeltranoApp* app = App())
            app->SetWaitError(text);
    }
    int GetDatumVertType() override { return App() ? App()->m_DatumVertType : 0; }
    CString GetVerticalDatumName() override { return App() ? App()->GetVerticalDatumName() : CString(); }
    CString GetDefaultCoordSys() override { return App() ? App()->GetDefaultCoordSys() : CString(); }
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
    CPageRotTrans* GetRotTransPage() override { return App() ? App()->GetRotTransPage() : nullptr; }
    CHeldPoints* GetHeldPoints() override
    {
        CPageRotTrans* page = App() ? App()->GetRotTransPage() : nullptr;
        return page ? &page->GetHeldPoints() : nullptr;
    }

private:
    static CVeltranoApp* App() { return GetVeltranoApp(); }
};

} // namespace

void InstallPointsServices()
{
    static CAppPointsServices services;
    PointsServices::Install(&services);
}
