#include "ServiceAdapters.h"

void InstallServiceAdapters()
{
    InstallAutomapServices();
    InstallCoordsServices();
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
