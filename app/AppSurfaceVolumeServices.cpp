// What the surface volume dialog and the surface bar ask of the
// application: its kept volume dialog and its calculation log.
#include "ServiceAdapters.h"
#include "SurfaceVolumeDlg.h"
#include "SurfaceVolumeServices.h"
#include "VeltranoApp.h"

namespace {

class CAppSurfaceVolumeServices : public CSurfaceVolumeServices {
public:
    CSurfaceVolumeDlg* GetSurfaceVolumeDlg() override
    {
        CVeltranoApp* app = GetVeltranoApp();
        return app ? app->GetSurfaceVolumeDlg() : nullptr;
    }
    void AppendCogoLog(LPCTSTR report) override
    {
        if (CVeltranoApp* app = GetVeltranoApp())
            app->AppendCogoLog(report);
    }
};

} // namespace

void InstallSurfaceVolumeServices()
{
    static CAppSurfaceVolumeServices services;
    SurfaceVolumeServices::Install(&services);
}
