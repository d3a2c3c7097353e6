// The application's answers to the subsystems' service headers, one adapter
// file per subsystem (AppCoordsServices.cpp, ...). Each adapter asks the
// application object of the run, so it answers "nothing there" once there is
// none. The application installs them all when it is made.
#pragma once

void InstallServiceAdapters();

class CMainFrame;
class CStakeBar;
class CT2DialogBar;

// The run's main frame and two of its bars, or nullptr while there is none.
CMainFrame* AppMainFrame();
CT2DialogBar* AppT2Bar();
CStakeBar* AppStakeBar();

void InstallAutoLocServices();
void InstallAutomapServices();
void InstallCogoServices();
void InstallCogoToolServices();
void InstallCoordsServices();
void InstallFeatureAttributeServices();
void InstallGeoCalcServices();
void InstallGnssServices();
void InstallInspectionServices();
void InstallModelServices();
void InstallPointsServices();
void InstallRoadsServices();
void InstallSetupServices();
void InstallStakeBarServices();
void InstallStakeServices();
void InstallSurfaceServices();
void InstallSurfaceVolumeServices();
void InstallTopoServices();
void InstallTravIntersectServices();
void InstallMeasureUiServices();
void InstallViewServices();
