#include "ServiceAdapters.h"

void InstallServiceAdapters()
{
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
