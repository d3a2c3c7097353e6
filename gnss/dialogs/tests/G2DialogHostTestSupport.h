// The GNSS manager's requests for its screens answered as the application
// answers them: the command dialogs through the manager's dialog host, the
// task menu, the profile pages and the level dialog. A test's services class
// is wrapped in it: HostedDialogs<RecordingGnssServices>.
#pragma once

#include "G2.h"
#include "G2DialogHost.h"
#include "G2TaskMenu.h"
#include "GPSDlgLevel.h"
#include "GPSProfilePages.h"
#include "GnssServices.h"

namespace gnssdialogtest {

template <class Services> class HostedDialogs : public Services {
public:
    int RunMeasuringDialog(G2& manager, int mode) override
    {
        return CG2DialogHost::Of(manager).RunMeasuringDialog(mode);
    }
    INT_PTR RunOffsetDialog(G2& manager) override { return CG2DialogHost::Of(manager).RunOffsetDialog(); }
    void ShowTiltOffsetDialog(G2& manager, int create) override
    {
        CG2DialogHost::Of(manager).ShowTiltOffsetDialog(create);
    }
    int GiveTiltOffsetMeasurement(G2& manager, const G2DataStatistics& statistics, double antennaHeight) override
    {
        return CG2DialogHost::Of(manager).GiveTiltOffsetMeasurement(statistics, antennaHeight);
    }
    void OpenReferenceDialog(G2& manager, int mode) override { CG2DialogHost::Of(manager).OpenReferenceDialog(mode); }
    INT_PTR RunRawLoggingDialog(G2& manager) override { return CG2DialogHost::RunRawLoggingDialog(manager); }
    int ShowTaskMenu(G2& manager) override { return CG2TaskMenu(manager).Show(); }
    int EditCorrectionLink(CGPSConfig& config, int stopLinkFirst, CWnd* parent) override
    {
        return CGPSProfilePages(config).EditCorrectionLink(stopLinkFirst, parent);
    }
    int ShowConfigMenu(CGPSConfig& config, CWnd* parent) override
    {
        return CGPSProfilePages(config).ShowConfigMenu(parent);
    }
    int RunTiltLevelDialog(CWnd* parent) override { return ::RunTiltLevelDialog(parent); }
};

} // namespace gnssdialogtest
