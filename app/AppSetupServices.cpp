// The traverse controller's services, answered by the application.
#include "Figures.h"
#include "ServiceAdapters.h"
#include "SetupServices.h"
#include "VeltranoApp.h"

namespace {

class CAppSetupServices : public CSetupServices {
public:
    int StorePointWithAveraging(CSaveRawHelper* averaging, CDlgEditPnts* dialog, Pnt& point, int flags,
                                const Shot* shot, LPCTSTR description) override
    {
        CVeltranoApp* app = GetVeltranoApp();
        return app ? app->StorePointWithAveraging(averaging, dialog, point, flags, shot, nullptr, description) : -1;
    }
    int GetCurrentFigure() override
    {
        CVeltranoApp* app = GetVeltranoApp();
        CFigures* figures = app ? app->GetFigures() : nullptr;
        return figures ? figures->GetCurrentFigure() : 0;
    }
    void SetCurrentFigure(int number) override
    {
        CVeltranoApp* app = GetVeltranoApp();
        if (CFigures* figures = app ? app->GetFigures() : nullptr)
            figures->SetCurrentFigure(number);
    }
};

} // namespace

void InstallSetupServices()
{
    static CAppSetupServices services;
    SetupServices::Install(&services);
}
