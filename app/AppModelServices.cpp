// The project data model's services, answered by the application.
#include "ModelServices.h"
#include "ServiceAdapters.h"
#include "VeltranoApp.h"
#include "VeltranoDoc.h"

namespace {

class CAppModelServices : public CModelServices {
public:
    int GetMapColour() override
    {
        CVeltranoApp* app = GetVeltranoApp();
        return app ? app->m_MapColour : 0;
    }
    int GetMapBackgroundLevel() override
    {
        CVeltranoApp* app = GetVeltranoApp();
        return app ? app->m_MapBackgroundLevel : -1;
    }
    int GetMapForegroundLevel() override
    {
        CVeltranoApp* app = GetVeltranoApp();
        return app ? app->m_MapForegroundLevel : -1;
    }
    int GetDisplayTheme() override
    {
        CVeltranoApp* app = GetVeltranoApp();
        return app ? app->m_DisplayTheme : 0;
    }
    int GetEncodingType() override
    {
        CVeltranoApp* app = GetVeltranoApp();
        return app ? app->GetEncodingType() : 0;
    }
    AutomapCollectionVL* GetProjectAutomapCollection() override
    {
        CVeltranoApp* app = GetVeltranoApp();
        CVeltranoDoc* doc = app ? app->GetProjDoc() : nullptr;
        return doc ? doc->GetAutomapCollection() : nullptr;
    }
    CTopoToolbar1* GetTopoToolbar() override
    {
        CVeltranoApp* app = GetVeltranoApp();
        return app ? app->GetTopoToolbar() : nullptr;
    }
};

} // namespace

void InstallModelServices()
{
    static CAppModelServices services;
    ModelServices::Install(&services);
}
