// What the surface volume dialog and the surface bar ask of the
// application: the volume dialog it keeps for the run and the project's
// calculation log. The application installs its answer at start-up
// (ServiceSlot); without it there is no dialog and nothing is logged.
#pragma once

#include "ServiceSlot.h"
#include "WinTypes.h"

class CSurfaceVolumeDlg;

class CSurfaceVolumeServices {
public:
    CSurfaceVolumeServices() = default;
    CSurfaceVolumeServices(const CSurfaceVolumeServices&) = delete;
    CSurfaceVolumeServices& operator=(const CSurfaceVolumeServices&) = delete;
    virtual ~CSurfaceVolumeServices() = default;

    // The volume dialog, made on first use.
    virtual CSurfaceVolumeDlg* GetSurfaceVolumeDlg() { return nullptr; }
    // Appends a report to the open project's "CogoCalcs.txt".
    virtual void AppendCogoLog(LPCTSTR report) { (void)report; }
};

using SurfaceVolumeServices = ServiceSlot<CSurfaceVolumeServices>;
