// The traverse and intersection bar's calculation log: the application's.
#include "ServiceAdapters.h"
#include "TravIntersectServices.h"
#include "VeltranoApp.h"

namespace {

class CAppTravIntersectServices : public CTravIntersectServices {
public:
    void AppendCogoLog(LPCTSTR report) override
    {
        if (CVeltranoApp* app = GetVeltranoApp())
            app->AppendCogoLog(report);
    }
};

} // namespace

void InstallTravIntersectServices()
{
    static CAppTravIntersectServices services;
    TravIntersectServices::Install(&services);
}
