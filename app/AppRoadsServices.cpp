// The road screens' services, answered by the application: the menu system.
#include "MenuApp.h"
#include "RoadsServices.h"
#include "ServiceAdapters.h"
#include "VeltranoApp.h"

namespace {

class CAppRoadsServices : public CRoadsServices {
public:
    void ClearMenuSuspended() override
    {
        CVeltranoApp* app = GetVeltranoApp();
        if (CMenuApp* menu = app ? app->GetMenuApp() : nullptr)
            menu->m_Suspend = 0;
    }
};

} // namespace

void InstallRoadsServices()
{
    static CAppRoadsServices services;
    RoadsServices::Install(&services);
}
