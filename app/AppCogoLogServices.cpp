// The COGO tools' calculation log: the application's.
#include "CogoLogServices.h"
#include "ServiceAdapters.h"
#include "VeltranoApp.h"

namespace {

// Forwards each report to the application's log, dropping it when there is no application object;
// InstallCogoLogServices registers the single static instance.
class CAppCogoLogServices : public CCogoLogServices {
public:
    void AppendCogoLog(LPCTSTR report) override
    {
        if (CVeltranoApp* app = GetVeltranoApp())
            app->AppendCogoLog(report);
    }
};

} // namespace

void InstallCogoLogServices()
{
    static CAppCogoLogServices services;
    CogoLogServices::Install(&services);
}
