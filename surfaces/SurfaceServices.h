// What the surface screens ask of the rest of the program: the kept surface
// manager and volume dialogs (the application owns them), the staking
// manager's use-surface flag, the surface colours setting and its save, and
// the open project's surface sets. The application installs its answers at
// start-up (ServiceSlot); without them there is no dialog, no project and
// the colours setting is on.
#pragma once

#include "ServiceSlot.h"

class CSurfaceMgrDlg;
class CSurfaceVolumeDlg;
class SurfacesCollectionVL;

class CSurfaceServices {
public:
    CSurfaceServices() = default;
    CSurfaceServices(const CSurfaceServices&) = delete;
    CSurfaceServices& operator=(const CSurfaceServices&) = delete;
    virtual ~CSurfaceServices() = default;

    // The application's surface manager and volume dialog (made on first use).
    virtual CSurfaceMgrDlg* GetSurfaceMgrDlg() { return nullptr; }
    virtual CSurfaceVolumeDlg* GetSurfaceVolumeDlg() { return nullptr; }
    // Stakeout takes design elevations from the active surface while set.
    virtual void SetUseSurface(int on) { (void)on; }
    virtual int GetUseSurface() { return 0; }
    // The surface colours program setting (1: TIN faces take the library's
    // colours) and the save of the program settings file.
    virtual int GetSurfaceColours() { return 1; }
    virtual void SetSurfaceColours(int on) { (void)on; }
    virtual void SaveProgramSettings() {}
    // The open project's own surface sets (null without a project).
    virtual SurfacesCollectionVL* GetProjectSurfaces() { return nullptr; }
};

using SurfaceServices = ServiceSlot<CSurfaceServices>;
