// The COGO tools' calculation log and menu: the application's.
#include "CogoToolServices.h"
#include "MenuApp.h"
#include "ServiceAdapters.h"
#include "VeltranoApp.h"

namespace {

class CAppCogoToolServices : public CCogoToolServices {
public:
    void AppendCogoLog(LPCTSTR report) override
    {
        if (CVeltranoApp* app = GetVeltranoApp())
            app->AppendCogoLog(report);
    }
    void ResumeMenu() override
    {
        CVeltranoApp* app = GetVeltranoApp();
        if (CMenuApp* menu = app ? app->GetMenuApp() : nullptr)
            menu->Resume();
    }
};

} // namespace

void InstallCogoToolServices()
{
    static CAppCogoToolServices services;
    CogoToolServices::Install(&services);
}
