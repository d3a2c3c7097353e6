// The traverse controller's services, answered by the application.
#include "Figures.h"
#include "GroupCodeToolbar.h"
#include "InstProfDlg.h"
#include "MenuApp.h"
#include "MainFrm.h"
#include "NDCView.h"
#include "Offsets.h"
#include "ServiceAdapters.h"
#include "SetupDialogServices.h"
#include "SetupServices.h"
#include "T2DialogBar.h"
#include "TrilaterationDlg.h"
#include "VeltranoApp.h"
#include "VeltranoView.h"

namespace {

// The instrument bar's group-code measure modes.
constexpr int kFirstGroupCodeMode = 45;
// Both ends belong to the range, so HasOffset counts modes 45, 46 and 47 as group-code modes.
constexpr int kLastGroupCodeMode = 47;

// Holds no data of its own: the methods look up the application, and through it the frame, bar or
// dialog, anew at each call. These objects can be absent, so the look-ups are tested for null and
// a missing one gives a neutral answer or no action.
class CAppSetupServices : public CSetupServices {
public:
    // The map camera's field about its target (plan view).
    int GetViewExtents(double* left, double* bottom, double* right, double* top) override
    {
        // On a 0 return the four outputs are left as they were, so the caller must test the result
        // before using them.
        CVeltranoApp* app = GetVeltranoApp();
        NDCView* view = app && app->IsViewReady() ? app->GetNDCView() : nullptr;
        if (!view || !left || !bottom || !right || !top)
            return 0;
        double width = 0.0, height = 0.0;
        HPoint target{};
        view->GetCameraField(width, height, target);
        // Written as a negated test so that a NaN size is refused along with zero and negative
        // ones. The field is then split evenly about the target: a width of 200 about x = 1000
        // gives left 900 and right 1100.
        if (!(width > 0.0 && height > 0.0))
            return 0;
        *left = target.x - width / 2.0;
        *right = target.x + width / 2.0;
        *bottom = target.y - height / 2.0;
        *top = target.y + height / 2.0;
        return 1;
    }
    int StartTrilateration() override
    {
        CVeltranoApp* app = GetVeltranoApp();
        // This is the application's kept dialog, so a second start shows the same object again and
        // runs Prepare on it once more. It is null when it could not be allocated.
        CTrilaterationDlg* list = app ? app->GetTrilaterationDlg() : nullptr;
        if (!list)
            return 0;
        list->ShowModeless();
        list->Prepare();
        return 1;
    }
    // The null argument is the GNSS statistics, which a total station shot does not have. The -1
    // given without an application is also what the application returns when there is no dialog,
    // open project or point store. A result of 123456 means that the averaging manager has taken
    // over the averaging record, so the caller must not delete it.
    int StorePointWithAveraging(CSaveRawHelper* averaging, CDlgEditPnts* dialog, Pnt& point, int flags,
                                const Shot* shot, LPCTSTR description) override
    {
        CVeltranoApp* app = GetVeltranoApp();
        return app ? app->StorePointWithAveraging(averaging, dialog, point, flags, shot, nullptr, description) : -1;
    }
    void ShowMultiSetPanel(int show, LPCTSTR text) override
    {
        if (CMainFrame* frame = App() ? App()->FindMainFrame() : nullptr)
            frame->ShowMultiSetPanel(show, text);
    }
    void UpdateMultiSetPanel(int set, int setCount, int position, int pointCount, int face,
                             structMSRoboticListRec* point, int noDirection) override
    {
        if (CMainFrame* frame = App() ? App()->FindMainFrame() : nullptr)
            frame->UpdateMultiSetPanel(set, setCount, position, pointCount, face, point, noDirection);
    }
    int IsMultiSetPanelShown() override
    {
        CMainFrame* frame = App() ? App()->FindMainFrame() : nullptr;
        return frame ? frame->IsMultiSetShown() : 0;
    }
    int GetCurrentFigure() override
    {
        CVeltranoApp* app = GetVeltranoApp();
        CFigures* figures = app ? app->GetFigures() : nullptr;
        const FigInfo* current = figures ? figures->GetCurrentFigure() : nullptr;
        // 0 stands for no current figure, the same number the application sets when a line ends.
        return current ? current->number : 0;
    }
    void SetCurrentFigure(int number) override
    {
        CVeltranoApp* app = GetVeltranoApp();
        if (CFigures* figures = app ? app->GetFigures() : nullptr)
            figures->SetCurrentFigure(number);
    }
    // The program's distance offsets, as the stored shot carries them: the
    // instrument bar applies them in its group-code measure modes only, so a
    // shot of any other mode is stored without an offset group (and does not
    // use up a next-shot offset it never had).
    int HasOffset() override
    {
        const COffsets* offsets = Offsets();
        CVeltranoApp* app = GetVeltranoApp();
        CMainFrame* frame = app ? app->GetMainFrame() : nullptr;
        const CT2DialogBar* bar = frame ? frame->GetT2Bar() : nullptr;
        // Without a bar the mode is 0, which lies outside the group-code range, so the answer
        // becomes "no offset".
        const int mode = bar ? bar->GetMeasureMode() : 0;
        const bool groupCodeMode = mode >= kFirstGroupCodeMode && mode <= kLastGroupCodeMode;
        // Mode 46 with a distance offset set gives 1; mode 44 gives 0 even though the same offset
        // is set.
        return groupCodeMode && offsets && offsets->HasOffset(COffsets::kKindDistance) ? 1 : 0;
    }
    // Unlike HasOffset this does not look at the measure mode: it tells how the offset is set up,
    // not whether the current shot carries one.
    int IsSingleUseOffset() override
    {
        const COffsets* offsets = Offsets();
        return offsets && offsets->IsSingleUse() ? 1 : 0;
    }
    // The next-shot offset has gone with its shot: it is off, and the
    // group-code bar's offsets button says so.
    void EndSingleUseOffset() override
    {
        COffsets* offsets = Offsets();
        if (!offsets)
            return;
        // The state changes before the button is refreshed, and it changes even when there is no
        // frame or group-code bar to show it.
        offsets->SetRunningState(COffsets::kRunOff);
        CVeltranoApp* app = GetVeltranoApp();
        CMainFrame* frame = app ? app->GetMainFrame() : nullptr;
        if (CGroupCodeToolbar* bar = frame ? frame->GetGroupCodeToolbar() : nullptr)
            bar->UpdateOffsetLabel();
    }

    // The flag lives in the application, and the setup dialogs' services below read and write the
    // same member, so a change made through either is seen by both.
    int GetAssistantDone() override
    {
        CVeltranoApp* app = GetVeltranoApp();
        return app ? app->m_SetupDone : 0;
    }
    void SetAssistantDone(int done) override
    {
        if (CVeltranoApp* app = GetVeltranoApp())
            app->m_SetupDone = done;
    }
    CString GetRoomStationDescription() override { return App() ? App()->GetRoomStationDescription() : CString(); }
    void SetRoomStationDescription(const CString& text) override
    {
        if (App())
            App()->SetRoomStationDescription(text);
    }
    CString GetRoomOriginDescription() override { return App() ? App()->GetRoomOriginDescription() : CString(); }
    void SetRoomOriginDescription(const CString& text) override
    {
        if (App())
            App()->SetRoomOriginDescription(text);
    }
    CString GetRoomBaselineDescription() override { return App() ? App()->GetRoomBaselineDescription() : CString(); }
    void SetRoomBaselineDescription(const CString& text) override
    {
        if (App())
            App()->SetRoomBaselineDescription(text);
    }
    // Without an application the answer is 1, so storing the baseline point is the default here,
    // as it is in the dialogs' services.
    int GetStoreBaselinePnt() override { return App() ? App()->GetStoreBaselinePnt() : 1; }
    int ConnectInstrumentProfile() override
    {
        CInstProfDlg dialog(nullptr);
        // How the dialog was closed is not looked at. The connection is asked for afterwards, so
        // cancelling while an instrument is connected still reports it as connected.
        dialog.DoModal();
        return CInstProfDlg::IsInstrumentConnected();
    }
    void RefreshFrameLayout() override
    {
        if (CMainFrame* frame = App() ? App()->FindMainFrame() : nullptr)
            frame->RecalcLayout();
    }
    void ResumeMenu() override
    {
        // Posted, not sent: the call returns at once and the menu resumes when the message loop
        // reaches the command, after the caller's own work has unwound.
        if (CMainFrame* frame = App() ? App()->FindMainFrame() : nullptr)
            frame->PostMessage(WM_COMMAND, kResumeMenuCommand, 0);
    }

    // ---- Robotic multi-set ----
    void ShowMultiSetAddSet() override
    {
        if (CMainFrame* frame = App() ? App()->FindMainFrame() : nullptr)
            frame->ShowMultiSetAddSet();
    }
    void SetFrameModeValue(int value) override
    {
        if (CMainFrame* frame = App() ? App()->FindMainFrame() : nullptr)
            frame->SetModeValue(value);
    }
    void ShowMenuPage(int page) override
    {
        CMenuApp* menu = App() ? App()->GetMenuApp() : nullptr;
        if (!menu)
            return;
        // The old pages are cleared before the new one is pushed; in the other order the requested
        // page would be cleared too. Resume comes last, when the page is in place.
        menu->ClearPages();
        menu->PushPage(page);
        menu->Resume();
    }

private:
    // The offsets come from the settings store by way of the application, so the result is null
    // when either is absent and callers must test it.
    static COffsets* Offsets()
    {
        CVeltranoApp* app = GetVeltranoApp();
        return app ? app->GetOffsets() : nullptr;
    }
    static CVeltranoApp* App() { return GetVeltranoApp(); }
    // The main frame's command that resumes the menu.
    static constexpr UINT kResumeMenuCommand = 2589;
};

// What the setup dialogs keep in the application: the start assistant's
// done flag, the "StoreBaselinePnt" program setting, the remembered room
// descriptions, and the map of the main frame.
class CAppSetupDialogServices : public CSetupDialogServices {
public:
    int GetAssistantDone() override { return App() ? App()->m_SetupDone : 0; }
    void SetAssistantDone(int done) override
    {
        if (App())
            App()->m_SetupDone = done;
    }
    int GetStoreBaselinePnt() override { return App() ? App()->GetStoreBaselinePnt() : 1; }
    void SetStoreBaselinePnt(int store) override
    {
        if (App())
            App()->SetStoreBaselinePnt(store);
    }
    CString GetRoomDescription(int which) override
    {
        // A number that names no room description reads as an empty text, and writing to it is
        // ignored.
        CString* kept = Description(which);
        return kept ? *kept : CString();
    }
    void SetRoomDescription(int which, const CString& description) override
    {
        if (CString* kept = Description(which))
            *kept = description;
    }
    void ZoomMapToExtents() override
    {
        CMainFrame* frame = App() ? App()->FindMainFrame() : nullptr;
        if (CVeltranoView* view = frame ? frame->GetVeltranoView() : nullptr)
            view->ZoomExtents();
    }

private:
    static CVeltranoApp* App() { return GetVeltranoApp(); }
    // Gives a pointer to the application's own string, so SetRoomDescription changes the
    // remembered text in place. The string stays the application's and must not be freed.
    static CString* Description(int which)
    {
        CVeltranoApp* app = App();
        if (!app)
            return nullptr;
        switch (which) {
        case kRoomStation: return &app->m_RoomStationDescription;
        case kRoomOrigin: return &app->m_RoomOriginDescription;
        case kRoomBaseline: return &app->m_RoomBaselineDescription;
        default: return nullptr;
        }
    }
};

} // namespace

// The function-local statics are made at the first call and last until the program exits, so the
// registered pointers stay valid after this returns. A second call registers the same two objects
// again.
void InstallSetupServices()
{
    static CAppSetupServices services;
    SetupServices::Install(&services);
    static CAppSetupDialogServices dialogServices;
    SetupDialogServices::Install(&dialogServices);
}
