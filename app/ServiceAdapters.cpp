#include "ServiceAdapters.h"

void InstallServiceAdapters()
{
    InstallCoordsServices();
    InstallModelServices();
    InstallPointsServices();
    InstallViewServices();
}
