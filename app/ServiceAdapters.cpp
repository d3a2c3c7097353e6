#include "ServiceAdapters.h"

void InstallServiceAdapters()
{
    InstallCoordsServices();
    InstallGnssServices();
    InstallModelServices();
    InstallPointsServices();
    InstallViewServices();
}
