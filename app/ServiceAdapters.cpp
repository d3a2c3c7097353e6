#include "ServiceAdapters.h"

void InstallServiceAdapters()
{
    InstallCoordsServices();
    InstallGnssServices();
    InstallMeasureUiServices();
    InstallModelServices();
    InstallPointsServices();
    InstallSetupServices();
    InstallStakeServices();
    InstallTravIntersectServices();
    InstallViewServices();
}
