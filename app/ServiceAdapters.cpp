#include "ServiceAdapters.h"

void InstallServiceAdapters()
{
    InstallAutomapServices();
    InstallCogoLogServices();
    InstallCoordsServices();
    InstallGeoCalcServices();
    InstallGnssServices();
    InstallMeasureUiServices();
    InstallModelServices();
    InstallPointsServices();
    InstallSetupServices();
    InstallStakeBarServices();
    InstallStakeServices();
    InstallTopoServices();
    InstallTravIntersectServices();
    InstallViewServices();
}
