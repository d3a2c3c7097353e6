// Minimal GNSS configuration until the GNSS profiles subsystem is built.
#include "GPSConfig.h"

#include "ConfigIni.h"
#include "VeltranoApp.h"

void CGPSConfig::MigrateIniProfiles(LPCTSTR path, CBTDeviceCollection* /*devices*/)
{
    CVeltranoApp* app = GetVeltranoApp();
    if (!app)
        return;
    CString file = path ? CString(path) : app->GetProgramDir() + _T("\\Tessar.ini");
    config_freeAll();
    config_setIniFileName(file);
    if (config_openIniFile() == 1 && config_loadAllGroups() == 1) {
        int type = config_getItemIntValue(_T("INSTRUMENT"), _T("Type"));
        if (type != 0)
            app->SetInstrumentType(type);
    }
    config_freeAll();
    config_closeFile();
}
