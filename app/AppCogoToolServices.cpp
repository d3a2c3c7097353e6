// The COGO tools' calculation log, menu and assistant flag: the application's.
#include "CogoToolServices.h"
#include "MenuApp.h"
#include "ServiceAdapters.h"
#include "VeltranoApp.h"

namespace {

// Each call fetches the application again and, for the menu requests, its menu object; if either
// is null the request is silently dropped. Nothing is stored here, the assistant flag being
// written straight into the application.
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
    void ClearMenuPages() override
    {
        CVeltranoApp* app = GetVeltranoApp();
        if (CMenuApp* menu = app ? app->GetMenuApp() : nullptr)
            menu->ClearPages();
    }
    void SetAssistantDone(int done) override
    {
        if (CVeltranoApp* app = GetVeltranoApp())
            app->m_SetupDone = done;
    }
};

} // namespace

void InstallCogoToolServices()
{
    // Built on the first call and kept until the program ends, so the registered address stays
    // valid.
    static CAppCogoToolServices services;
    CogoToolServices::Install(&services);
}
