#include "AppRawServices.h"

#include "RawServices.h"
#include "VeltranoApp.h"
#include "VeltranoDoc.h"

namespace {

class CAppRawServices : public CRawServices {
public:
    CString GetProjectName() override
    {
        CVeltranoApp* app = GetVeltranoApp();
        CVeltranoDoc* doc = app ? app->GetProjDoc() : nullptr;
        return doc ? doc->GetProjectName() : CString();
    }
    int GetEncoding() override
    {
        const CVeltranoApp* app = GetVeltranoApp();
        return app && app->GetEncodingType() == 3 ? 3 : 2;
    }
    CSvPnts* GetPointStore() override
    {
        CVeltranoApp* app = GetVeltranoApp();
        return app ? app->GetPnts() : nullptr;
    }
};

} // namespace

CRawServices* GetAppRawServices()
{
    static CAppRawServices services;
    return &services;
}
