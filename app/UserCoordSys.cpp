#include "VeltranoApp.h"

int CVeltranoApp::ImportUserCoordSys()
{
    return 0;
}
