#include "ServiceAdapters.h"

void InstallServiceAdapters()
{
    InstallCoordsServices();
    InstallModelServices();
    InstallPointsServices();
    InstallSetupServices();
    InstallViewServices();
}
