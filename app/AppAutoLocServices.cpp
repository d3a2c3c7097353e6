// The auto-locator's view of the program: the script-log setting, the
// project folder, the staking tolerance and method, sounds, the instrument
// bar, the stake bar and the map.
#include "AutoLocServices.h"
#include "AutoLocTHDlg.h"
#include "AutoLocator.h"
#include "CgPoint.h"
#include "LoadStr.h"
#include "MainFrm.h"
#include "Prompt.h"
#include "ServiceAdapters.h"
#include "StakeBar.h"
#include "StkManager.h"
#include "SurveyUtility.h"
#include "T2DialogBar.h"
#include "VeltranoApp.h"

namespace {

// Most calls here are forwarded to the application object, its stake manager, the stake bar, the
// instrument bar or the main frame; the two dialogs are run directly. The adapter keeps no state
// of its own: it looks its target up again on every call, so a call made while that object does
// not exist does nothing or returns a neutral value. InstallAutoLocServices registers the one
// instance.
constexpr UINT kTitleSearch = 15571;
constexpr UINT kSearchAgain = 15668;
constexpr UINT kStop = 23993;

class CAppAutoLocServices : public CAutoLocServices {
public:
    int IsLogOn() override
    {
        CVeltranoApp* app = GetVeltranoApp();
        return app ? app->GetLogAutoLocator() : 0;
    }
    CString GetProjectFolder() override
    {
        CVeltranoApp* app = GetVeltranoApp();
        return app ? app->GetProjectFolder() : CString();
    }
    double GetTolerance() override
    {
        StkManager* stk = Stake();
        // Without a stake manager the answer is 0.03 rather than 0, so a caller comparing a
        // distance with it still has a usable limit.
        return stk ? stk->GetTolerance(0) : 0.03;
    }
    int GetStakingMethod() override
    {
        StkManager* stk = Stake();
        return stk ? stk->GetStakingMethod() : 0;
    }
    double MetresToProject(double metres) override
    {
        CVeltranoApp* app = GetVeltranoApp();
        CSurveyUtility* util = app ? app->GetUtil() : nullptr;
        // With no converter the length passes through unchanged: 2.5 metres comes back as 2.5
        // whatever the project's unit.
        return util ? util->ConvertLength(metres, 1, 0) : metres;
    }
    void PlaySound(int kind) override
    {
        if (CVeltranoApp* app = GetVeltranoApp())
            app->PlayEventSound(kind);
    }
    void ShowObservation(const Shot& shot) override
    {
        if (CT2DialogBar* bar = AppT2Bar())
            bar->ShowObservation(shot);
    }
    void ShowInstrumentError(const Shot* shot, int error) override
    {
        if (CT2DialogBar* bar = AppT2Bar())
            bar->OnMeasureDone(shot ? *shot : Shot {}, 0, error);
    }
    void StakeTarget(const Pnt& point) override
    {
        CStakeBar* bar = AppStakeBar();
        if (!bar)
            return;
        // Compared before SetTarget, which replaces the target the id is checked against.
        const bool staking = bar->GetTarget().GetIdTxt() == point.GetIdTxt();
        bar->SetTarget(&point);
        CVeltranoApp* app = GetVeltranoApp();
        // If P1 is already the target, a new P1 only refreshes its coordinates. Changing from P1
        // to P2 also starts staking, provided the application finds a stored P2; otherwise only
        // the target changes.
        if (!staking)
            if (CgPoint* stored = app ? app->FindPoint(point.GetIdTxt()) : nullptr)
                bar->StakePoint(stored, &point);
    }
    Pnt GetStakeTarget() override
    {
        CStakeBar* bar = AppStakeBar();
        return bar ? bar->GetTarget() : Pnt();
    }
    void EndStaking(int keepOpen) override
    {
        if (keepOpen)
            return;
        if (CStakeBar* bar = AppStakeBar())
            bar->CloseStakeBar(1);
    }
    void StoreLocatedPoint() override
    {
        if (CStakeBar* bar = AppStakeBar())
            bar->StoreAutoLocatedPoint();
    }
    void UpdateMap() override
    {
        if (CVeltranoApp* app = GetVeltranoApp())
            app->UpdateMapView(0);
    }
    CWnd* GetProgressParent() override { return AppMainFrame(); }
    CSubject* GetScanProgressSubject() override
    {
        CMainFrame* frame = AppMainFrame();
        return frame ? frame->GetScanProgressSubject() : nullptr;
    }
    int RunTargetHeightDialog(CTH_Data* presets, int mode) override { return CAutoLocTHDlg::Run(presets, mode); }
    int AskSearchAgain(UINT message) override
    {
        CPrompt prompt(CString(CLoadStr(kTitleSearch)), nullptr, 4, 0);
        const CString again = CLoadStr(kSearchAgain);
        const CString stop = CLoadStr(kStop);
        // The prompt's result is returned as it is; ConfirmExit takes 1 from the same call as
        // consent.
        return prompt.AskTwoChoices(CString(CLoadStr(message)), 1, L"", again, stop);
    }

private:
    static StkManager* Stake()
    {
        CVeltranoApp* app = GetVeltranoApp();
        return app ? app->GetStakeManager() : nullptr;
    }
};

} // namespace

void InstallAutoLocServices()
{
    // A function-local static outlives this call, so the address given to Install stays valid, and
    // calling again passes the same object.
    static CAppAutoLocServices services;
    AutoLocServices::Install(&services);
}
