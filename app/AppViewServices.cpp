// The map view's services, answered by the application.
#include "ServiceAdapters.h"
#include "VeltranoApp.h"
#include "ViewServices.h"

namespace {

class CAppViewServices : public CViewServices {
public:
    bool GetDataPath(CString& path) override
    {
        CVeltranoApp* app = GetVeltranoApp();
        if (!app)
            return false;
        path = app->GetDataPath();
        return true;
    }
};

} // namespace

void InstallViewServices()
{
    static CAppViewServices services;
    ViewServices::Install(&services);
}
