#include "ServiceAdapters.h"

void InstallServiceAdapters()
{
    InstallAutomapServices();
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
    InstallCogoServices();
    InstallViewServices();
}
