#include "ServiceAdapters.h"

void InstallServiceAdapters()
{
    InstallCoordsServices();
    InstallGnssServices();
    InstallModelServices();
    InstallPointsServices();
    InstallSetupServices();
    InstallTravIntersectServices();
    InstallViewServices();
}
