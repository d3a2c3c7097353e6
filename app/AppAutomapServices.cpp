// The feature-code library dialogs' services, answered by the application.
#include "AutomapServices.h"
#include "CgPointsVL.h"
#include "ServiceAdapters.h"
#include "SurfacesVL.h"
#include "VeltranoApp.h"
#include "VeltranoDoc.h"

namespace {

// Passes the dialogs' requests on to the application, its open document and its point surface,
// looking each up at the time of the call. Where a link in that chain is null, the request is
// dropped or answered with 0.
class CAppAutomapServices : public CAutomapServices {
public:
    void SetTopoDescription(LPCTSTR text) override
    {
        if (CVeltranoApp* app = GetVeltranoApp())
            app->SetTopoDescription(text);
    }
    int GetPromptNewDesc() override
    {
        CVeltranoApp* app = GetVeltranoApp();
        return app ? app->m_PromptNewDesc : 0;
    }
    void RelinkFeatures() override
    {
        CVeltranoApp* app = GetVeltranoApp();
        CVeltranoDoc* doc = app ? app->GetProjDoc() : nullptr;
        if (CgPointsVL* points = doc ? doc->GetCgPoints() : nullptr)
            points->RefreshFeatureControls();
    }
    void RefreshPointDBSurface() override
    {
        CVeltranoApp* app = GetVeltranoApp();
        SurfaceVL* surface = app ? app->GetPointDBSurface() : nullptr;
        // A hidden surface is left alone; only one on screen is redrawn.
        if (surface && surface->IsVisible())
            surface->UpdateDisplay(1, nullptr);
    }
};

} // namespace

void InstallAutomapServices()
{
    // Static, so the registered pointer remains valid after this function returns.
    static CAppAutomapServices services;
    AutomapServices::Install(&services);
}
