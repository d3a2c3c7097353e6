// The stake bar's view of the program: the frame's observation bar, stake
// view and measuring bar, the program settings, the active surface and the
// map's rotation.
#include "AutoLocResultsDlg.h"
#include "AutoLocator.h"
#include "MainFrm.h"
#include "HBaseView.h"
#include "Mesaform.h"
#include "NDCSectionViewbar.h"
#include "NDCView.h"
#include "ObservationToolbar.h"
#include "ServiceAdapters.h"
#include "SettingsPage.h"
#include "StakeBarServices.h"
#include "SurfacesVL.h"
#include "T2DialogBar.h"
#include "T2Host.h"
#include "VeltranoApp.h"

namespace {

// Turns the stake bar's requests into calls on whichever frame, instrument bar, active surface or
// map view exists at that moment. The class keeps no data of its own: it looks its targets up
// again on each call, so a bar or view that comes or goes between two calls needs no notification
// here. With the frame, bar, application, surface or view absent, a command does nothing and a
// query gives a neutral answer such as nullptr, -1, Pnt::kUnset or HC_NO_KEY. Showing the section
// view comes before fitting it, because fitting needs a ready control with a real size.
class CAppStakeBarServices : public CStakeBarServices {
public:
    CObservationToolbar* GetObservationBar() override
    {
        CMainFrame* frame = AppMainFrame();
        return frame ? frame->GetObservationBar() : nullptr;
    }
    void ShowStakeView(int on, LPCTSTR title) override
    {
        if (CMainFrame* frame = AppMainFrame())
            frame->ShowStakeView(on, title);
    }
    void UpdateStakeView(int procedure, double delta1, double delta2, double cutFill, double speed, double heading,
                         double targetAngle, double turn) override
    {
        // The frame takes the figures as one flat array, so the order here is the contract, with
        // the procedure number widened to double in slot 0 and the turn in slot 7. A value added
        // to the array also needs the count of 8 below raised.
        const double values[] = {static_cast<double>(procedure), delta1, delta2, cutFill, speed, heading,
                                 targetAngle, turn};
        if (CMainFrame* frame = AppMainFrame())
            frame->UpdateStakeView(values, 8);
    }
    void ShowNotice(LPCTSTR title, LPCTSTR text) override
    {
        GetT2Host()->ShowNotice(CString(title), CString(text), nullptr);
    }
    void SetMeasureMode(int code) override
    {
        if (CT2DialogBar* bar = AppT2Bar())
            bar->SetMeasureMode(code);
    }
    int GetMeasureMode() override
    {
        CT2DialogBar* bar = AppT2Bar();
        // With no bar the answer is -1, which keeps "no bar" apart from mode code 0.
        return bar ? bar->GetMeasureMode() : -1;
    }
    void ReportInstrumentError(int error) override
    {
        // An error travels the same path as a finished measurement: the bar gets an empty Shot
        // together with the error code, so it must look at the code before using the shot.
        if (CT2DialogBar* bar = AppT2Bar())
            bar->OnMeasureDone(Shot{}, 0, error);
    }
    void SaveProgramSettings() override
    {
        if (CVeltranoApp* app = GetVeltranoApp())
            app->SaveProgramSettings();
    }
    void ShowStakingSettings() override
    {
        if (CVeltranoApp* app = GetVeltranoApp())
            app->ShowSettingsDlg(SETTINGS_STAKEOUT_PAGE);
    }
    double SurfaceElevation(const Pnt& point, CString* name) override
    {
        CVeltranoApp* app = GetVeltranoApp();
        SurfaceVL* surface = app ? app->GetActiveSurface() : nullptr;
        if (!surface)
            return Pnt::kUnset;
        // The name is filled in before the elevation is tried, so a point with no elevation on the
        // surface still reports which surface was asked. Without an active surface the caller's
        // string stays as it was.
        if (name)
            *name = surface->GetName();
        double z = 0.0;
        // Only x and y are tested, since the point's own elevation plays no part. The test stands
        // before dfGetZ so that the unset marker is never looked up as if it were a coordinate.
        if (point.x == Pnt::kUnset || point.y == Pnt::kUnset ||
            !dfGetZ(surface->LibraryName().c_str(), point.x, point.y, &z))
            return Pnt::kUnset;
        return z;
    }
    HC_KEY ShowSectionView(int on) override
    {
        CMainFrame* frame = AppMainFrame();
        if (!frame)
            return HC_NO_KEY;
        // Hiding needs this call too, so it runs before the test of the switch; with on at 0 the
        // bar is hidden and the method then leaves with HC_NO_KEY.
        frame->ShowSectionViewBar(on);
        CNDCSectionViewbar* bar = frame->GetSectionViewBar();
        if (!on || !bar)
            return HC_NO_KEY;
        const HC_KEY key = bar->Activate();
        // The view is fitted to its control's size: place the bar first.
        frame->RecalcLayout();
        bar->LayoutNow();
        return key;
    }
    int FitSectionView(const stakeguide::SectionWindow& w, stakeguide::SectionViewport* visible,
                       double* exaggeration) override
    {
        CMainFrame* frame = AppMainFrame();
        CNDCSectionViewbar* bar = frame ? frame->GetSectionViewBar() : nullptr;
        CNDCControl* control = bar ? bar->GetControl() : nullptr;
        // Up to this point nothing has been changed. A return of 0 here or below leaves visible
        // and exaggeration unwritten, so the caller may use them only after a 1.
        if (!control || !control->IsReady() || !control->GetView())
            return 0;
        control->SetExtents(w.minOffset, w.maxOffset, w.minElevation, w.maxElevation, stakeguide::kSectionBorder,
                            w.stretched);
        CRect rc;
        control->GetClientRect(&rc);
        // The width and height are divisors below; a collapsed bar would otherwise divide by zero.
        if (rc.Width() <= 0 || rc.Height() <= 0)
            return 0;
        const HBaseView* view = control->GetView();
        // Pixel rows count downwards while elevations grow upwards, so the lower left corner of
        // the section is pixel (0, height) and the upper right one is (width, 0). The corners are
        // read back from the view after the extents are set, so they tell what is really on screen
        // rather than what was requested.
        const HPoint low = view->PixelToWorld(0, rc.Height()), high = view->PixelToWorld(rc.Width(), 0);
        visible->left = low.x;
        visible->bottom = low.y;
        visible->right = high.x;
        visible->top = high.y;
        // For example, 20 units across 400 pixels give 0.05 per pixel and 2 units over 200 pixels
        // give 0.01, so the exaggeration is 0.05 / 0.01 = 5: heights are drawn five times larger
        // than offsets. A vertical scale that is not positive yields 1.0 instead of a division.
        visible->unitsPerPixelX = (high.x - low.x) / rc.Width();
        visible->unitsPerPixelY = (high.y - low.y) / rc.Height();
        *exaggeration = visible->unitsPerPixelY > 0.0 ? visible->unitsPerPixelX / visible->unitsPerPixelY : 1.0;
        control->Refresh();
        return 1;
    }
    double GetMapRotation() override
    {
        CVeltranoApp* app = GetVeltranoApp();
        NDCView* view = app ? app->GetNDCView() : nullptr;
        // Without a map view the answer is 0.0, which a caller cannot tell from a map that is not
        // rotated.
        return view ? view->GetRotation() : 0.0;
    }
    void SetMapRotation(double degrees, LPCTSTR caption) override
    {
        CVeltranoApp* app = GetVeltranoApp();
        if (NDCView* view = app ? app->GetNDCView() : nullptr) {
            view->SetRotation(degrees, caption);
            view->Update(0);
        }
    }
    void SetMapStrip(LPCTSTR text) override
    {
        CVeltranoApp* app = GetVeltranoApp();
        // A null text is replaced by an empty string, so the view is never handed a null pointer
        // from here.
        if (NDCView* view = app ? app->GetNDCView() : nullptr)
            view->SetHudText(text ? text : L"", 0);
    }

private:
    // These overrides are private here, but C++ checks access against the type used for the call,
    // so calls through CStakeBarServices are not affected. A cancelled dialog returns 0 and leaves
    // id, description and keep untouched.
    int ShowAutoLocResults(int method, CString* id, CString* description, int* keep) override
    {
        CAutoLocator* locator = Locator();
        if (!locator)
            return 0;
        CAutoLocResultsDlg dlg;
        dlg.Init(locator, method);
        if (dlg.DoModal() != IDOK)
            return 0;
        dlg.GetResults(id, description, keep);
        return 1;
    }
    int GetAutoLocLastResult(Pnt* point, Shot* shot) override
    {
        CAutoLocator* locator = Locator();
        return locator && locator->GetLastShot(point, shot) ? 1 : 0;
    }
    CString GetAutoLocDescription(int method) override
    {
        CAutoLocator* locator = Locator();
        return locator ? locator->GetDescription(method) : CString();
    }
    void SetAutoLocDescription(int method, LPCTSTR text) override
    {
        if (CAutoLocator* locator = Locator())
            locator->SetDescription(method, CString(text));
    }
    int DescribeAutoLocLine(CString* text) override
    {
        CAutoLocator* locator = Locator();
        // The null test on text has to come before Describe, which receives the string by
        // reference.
        return locator && text && locator->GetPipeData()->Describe(*text) ? 1 : 0;
    }
    static CAutoLocator* Locator()
    {
        CVeltranoApp* app = GetVeltranoApp();
        return app ? app->GetAutoLocator() : nullptr;
    }
};

} // namespace

void InstallStakeBarServices()
{
    // Built at the first call and kept until the program ends, so the address handed to Install
    // stays valid for the whole run; a second call passes the same object again.
    static CAppStakeBarServices services;
    StakeBarServices::Install(&services);
}
