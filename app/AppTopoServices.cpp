// The topo bars' and the figure list's services, answered by the
// application and its main frame.
#include "G2.h"
#include "GroupCodeEngine.h"
#include "KeyMapDlg.h"
#include "MainFrm.h"
#include "MenuApp.h"
#include "OffsetsDlg.h"
#include "ServiceAdapters.h"
#include "SettingsXML.h"
#include "T2DialogBar.h"
#include "TopoServices.h"
#include "VeltranoApp.h"
#include "VeltranoDoc.h"

namespace {

// The instrument bar's group-code measure modes.
constexpr int kFirstGroupCodeMode = 45;
// The range includes both ends: 45, 46 and 47 match, 44 and 48 do not. RefreshInstrumentBar also
// relies on 0 lying outside it.
constexpr int kLastGroupCodeMode = 47;

// Holds no data of its own: each call looks up the application and frame again through App() and
// Frame(), so no pointer is kept between calls. When a link in that chain is null, commands do
// nothing and queries return a fixed fallback.
class CAppTopoServices : public CTopoServices {
public:
    void GoMenuHome() override
    {
        if (CVeltranoApp* app = App())
            app->GoHome();
    }
    void SetTopoCompact(int compact) override
    {
        // Any non-zero argument is passed on as 1, so the frame receives just 0 or 1. The two bar
        // setters below do the same.
        if (CMainFrame* frame = Frame())
            frame->ShowMiniTopoBar(compact ? 1 : 0);
    }
    // Without a frame both bars count as shown (1), whereas the other integer queries of this
    // class fall back to 0.
    int GetTopoViewBarShown() override { return Frame() ? Frame()->GetMiniTopoViewControl() : 1; }
    int GetTopoMeasureBarShown() override { return Frame() ? Frame()->GetMiniTopoInstrumentBar() : 1; }
    void SetTopoViewBarShown(int on) override
    {
        if (CMainFrame* frame = Frame())
            frame->SetMiniTopoViewControl(on ? 1 : 0);
    }
    void SetTopoMeasureBarShown(int on) override
    {
        if (CMainFrame* frame = Frame())
            frame->SetMiniTopoInstrumentBar(on ? 1 : 0);
    }
    int RunKeyAction(int action) override
    {
        CVeltranoApp* app = App();
        CMainFrame* frame = Frame();
        CKeyMapDlg* keyMap = app ? app->GetKeyMap() : nullptr;
        // The key map belongs to the application but the current mode comes from the frame, so
        // both must exist before an action can run. If either is missing the result is 0.
        return keyMap && frame ? keyMap->RunAction(action, 0, frame->GetCurrentMode()) : 0;
    }
    void RefitWindow() override
    {
        if (CMainFrame* frame = Frame())
            frame->ReapplyFrameRect();
    }
    // GIS attributes are on by the application flag, or while the open
    // project's feature list is loaded: a project that names a feature list
    // means its figures carry attributes, and no screen turns the flag on.
    int IsGisOn() override
    {
        CVeltranoApp* app = App();
        if (!app)
            return 0;
        CVeltranoDoc* doc = app->GetProjDoc();
        // The conditional operator binds more loosely than ||, so the whole test decides between 1
        // and 0. With the flag set the answer is 1 even when no document exists; with the flag
        // clear and no document it is 0.
        return app->m_UseGisAttributes || (doc && doc->IsFeatureListLoaded()) ? 1 : 0;
    }
    CGroupCodeEngine* GetGroupCodeEngine() override { return App() ? App()->GetGroupCodeEngine() : nullptr; }
    // This engine is reached through the program settings, while GetGroupCodeEngine asks the
    // application directly. Callers must not swap one for the other.
    CGroupCodeEngine* GetDefaultGroupCodeEngine() override
    {
        CSettingsXML* settings = App() ? App()->GetSettingsXML() : nullptr;
        return settings ? settings->GetGroupCodeEngine() : nullptr;
    }
    CGroupCodeToolbar* GetGroupCodeToolbar() override { return Frame() ? Frame()->GetGroupCodeToolbar() : nullptr; }
    CGroupCodePanel* GetGroupCodePanel() override { return Frame() ? Frame()->GetGroupCodePanel() : nullptr; }
    void ShowGroupCodePanel(int on) override
    {
        if (CMainFrame* frame = Frame())
            frame->ShowGroupCodePanel(on);
    }
    void WriteProjectSettings() override
    {
        CVeltranoApp* app = App();
        CVeltranoDoc* doc = app ? app->GetProjDoc() : nullptr;
        // A document object can exist without an open project, so a non-null pointer is not enough
        // to allow writing the project's settings.
        if (doc && doc->IsProjectOpen())
            doc->WriteProjectIni();
    }
    void SaveProgramSettings() override
    {
        if (CSettingsXML* settings = App() ? App()->GetSettingsXML() : nullptr)
            settings->Save();
    }
    int PickFeatureCode(CString& code) override { return App() ? App()->PickFeatureCode(code) : 0; }
    CString GetProjectName() override
    {
        CVeltranoApp* app = App();
        CVeltranoDoc* doc = app ? app->GetProjDoc() : nullptr;
        // The empty string covers three cases: no application, no document, or a document without
        // an open project.
        return doc && doc->IsProjectOpen() ? doc->GetProjectName() : CString();
    }
    int IsLandscape() override { return App() ? App()->IsLandscape() : 0; }
    void PushMenuPage(int page) override
    {
        CVeltranoApp* app = App();
        CMenuApp* menu = app ? app->GetMenuApp() : nullptr;
        if (!menu)
            return;
        // The page must be pushed before the menu resumes, so that it is already in place when the
        // menu continues. ClearMenuPages does not resume the menu; a caller that wants a single
        // fresh page clears first and then pushes.
        menu->PushPage(page);
        menu->Resume();
    }
    void ClearMenuPages() override
    {
        CVeltranoApp* app = App();
        if (CMenuApp* menu = app ? app->GetMenuApp() : nullptr)
            menu->ClearPages();
    }
    int IsReceiverOnline() override
    {
        CVeltranoApp* app = App();
        G2* gnss = app ? app->GetG2() : nullptr;
        return gnss && gnss->IsReceiverOnline() ? 1 : 0;
    }
    int RunOffsetsDialog(COffsets* offsets, int gnss) override
    {
        // The flag picks between two unrelated dialog classes, each living on the stack for one
        // run. The offsets are handed over before DoModal because that call does not return until
        // the dialog closes. Its result goes back to the caller unchanged apart from the cast to
        // int.
        if (gnss) {
            COffsetsGNSSDlg dialog;
            dialog.SetOffsets(offsets);
            return static_cast<int>(dialog.DoModal());
        }
        COffsetsTSDlg dialog;
        dialog.SetOffsets(offsets);
        return static_cast<int>(dialog.DoModal());
    }
    void RefreshInstrumentBar() override
    {
        CMainFrame* frame = Frame();
        CT2DialogBar* bar = frame ? frame->GetT2Bar() : nullptr;
        // A missing bar gives mode 0, which fails the range test below, so the null pointer is
        // never used. Mode 46 restores the measure mode; mode 49 leaves the bar alone.
        const int mode = bar ? bar->GetMeasureMode() : 0;
        if (mode >= kFirstGroupCodeMode && mode <= kLastGroupCodeMode)
            bar->RestoreMeasureMode();
    }

private:
    static CVeltranoApp* App() { return GetVeltranoApp(); }
    // Null if either the application or its frame is missing, so callers need to test just this
    // one result.
    static CMainFrame* Frame() { return App() ? App()->GetMainFrame() : nullptr; }
};

} // namespace

void InstallTopoServices()
{
    // Install receives the address of this object, so it must outlive the function. As a local
    // static it is built on the first call and lasts until the program ends; a repeated call
    // passes the same address again.
    static CAppTopoServices services;
    TopoServices::Install(&services);
}
