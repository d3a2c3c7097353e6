// The surface screens' services, answered by the application: its kept
// surface dialogs, the staking manager's use-surface flag, the surface
// colours setting and the open project's surface sets.
#include "LXDocVL.h"
#include "ServiceAdapters.h"
#include "StkManager.h"
#include "SurfaceMgrDlg.h"
#include "SurfaceServices.h"
#include "SurfaceVolumeDlg.h"
#include "VeltranoApp.h"
#include "VeltranoDoc.h"

namespace {

// Gives the surface screens access to dialogs, flags and surface sets that the application, its
// staking manager and the open document own. Nothing is created or copied here, so returned
// pointers stay the owner's and must not be deleted.
class CAppSurfaceServices : public CSurfaceServices {
public:
    CSurfaceMgrDlg* GetSurfaceMgrDlg() override
    {
        CVeltranoApp* app = GetVeltranoApp();
        return app ? app->GetSurfaceMgrDlg() : nullptr;
    }
    CSurfaceVolumeDlg* GetSurfaceVolumeDlg() override
    {
        CVeltranoApp* app = GetVeltranoApp();
        return app ? app->GetSurfaceVolumeDlg() : nullptr;
    }
    void SetUseSurface(int on) override
    {
        CVeltranoApp* app = GetVeltranoApp();
        // Stored strictly as 1 or 0, so a caller passing 5 reads back 1 from GetUseSurface.
        if (StkManager* stake = app ? app->GetStakeManager() : nullptr)
            stake->m_SurfaceActive = on ? 1 : 0;
    }
    int GetUseSurface() override
    {
        CVeltranoApp* app = GetVeltranoApp();
        StkManager* stake = app ? app->GetStakeManager() : nullptr;
        return stake ? stake->m_SurfaceActive : 0;
    }
    int GetSurfaceColours() override
    {
        CVeltranoApp* app = GetVeltranoApp();
        // Without an application the colours count as on, whereas the use-surface flag falls back
        // to 0.
        return app ? app->m_SurfaceColours : 1;
    }
    void SetSurfaceColours(int on) override
    {
        if (CVeltranoApp* app = GetVeltranoApp())
            app->m_SurfaceColours = on ? 1 : 0;
    }
    void SaveProgramSettings() override
    {
        if (CVeltranoApp* app = GetVeltranoApp())
            app->SaveProgramSettings();
    }
    SurfacesCollectionVL* GetProjectSurfaces() override
    {
        CVeltranoApp* app = GetVeltranoApp();
        // The chain goes from open project to document to its LXDocVL to the surfaces; a gap at
        // any step gives nullptr.
        CVeltranoDoc* doc = app && app->IsProjectOpen() ? app->GetProjDoc() : nullptr;
        LXDocVL* lx = doc ? doc->GetLXDoc() : nullptr;
        return lx ? lx->GetSurfaces() : nullptr;
    }
};

} // namespace

void InstallSurfaceServices()
{
    // Static, so the registered address remains valid after this function returns.
    static CAppSurfaceServices services;
    SurfaceServices::Install(&services);
}
