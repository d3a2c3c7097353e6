/*
 * Finds the run's main frame and two of its bars through the application object, and runs the
 * install function of each subsystem's adapter. The lookups chain from application to frame to
 * bar, and a null at one step becomes the answer.
 */
#include "ServiceAdapters.h"

#include "MainFrm.h"
#include "VeltranoApp.h"

CMainFrame* AppMainFrame()
{
    CVeltranoApp* app = GetVeltranoApp();
    return app ? app->GetMainFrame() : nullptr;
}

// Looked up afresh on each call, so no pointer is kept here that could outlive its bar.
CT2DialogBar* AppT2Bar()
{
    CMainFrame* frame = AppMainFrame();
    return frame ? frame->GetT2Bar() : nullptr;
}

CStakeBar* AppStakeBar()
{
    CMainFrame* frame = AppMainFrame();
    return frame ? frame->GetStakeBar() : nullptr;
}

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
    InstallSurfaceServices();
    InstallSurfaceVolumeServices();
    InstallTopoServices();
    InstallTravIntersectServices();
    InstallCogoServices();
    InstallViewServices();
}
