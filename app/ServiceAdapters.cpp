#include "ServiceAdapters.h"

void InstallServiceAdapters()
{
    InstallAutoLocServices();
    InstallAutomapServices();
    InstallCogoToolServices();
    InstallCoordsServices();
    InstallFeatureAttributeServices();
    InstallGeoCalcServices();
    InstallGnssServices();
    InstallInspectionServices();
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
