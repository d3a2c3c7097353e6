#include "ServiceAdapters.h"

void InstallServiceAdapters()
{
    InstallAutomapServices();
    InstallCogoToolServices();
    InstallCoordsServices();
    InstallGeoCalcServices();
    InstallGnssServices();
    InstallMeasureUiServices();
    InstallModelServices();
    InstallPointsServices();
    InstallRoadsServices();
    InstallSetupServices();
    InstallStakeBarServices();
    InstallStakeServices();
    InstallTopoServices();
    InstallTravIntersectServices();
    InstallCogoServices();
    InstallViewServices();
}
