// Minimal GNSS configuration until the GNSS profiles subsystem is built: the
// migration of the old program settings file's instrument type.
#pragma once

#include "SettingsKeptSection.h"
#include "WinString.h"
#include "WinTypes.h"

class CBTDeviceCollection;

class CGPSConfig {
public:
    CGPSConfig() = default;
    virtual ~CGPSConfig() = default;

    // Reads an old program settings file (path null: the program folder's
    // "Tessar.ini") once more: a non-zero "INSTRUMENT"/"Type" becomes the
    // application's instrument type. The old numbered "GNSS" profile groups
    // become profiles once the profile list is built; a file without these
    // groups changes nothing.
    void MigrateIniProfiles(LPCTSTR path, CBTDeviceCollection* devices);

    CString m_ActiveProfileName;
    CString m_ActiveModelName;

    // ---- "Settings.xml" section of the profiles (GPSConfigXml.cpp) --------
    // Until the profile list is built, the root's "GNSS_Profiles" element is
    // kept as read (nothing with no root or no such element) and written back
    // unchanged.
    void LoadProfilesXml(TiXmlElement* root, double version, CBTDeviceCollection* devices);
    int SaveProfilesXml(TiXmlElement* root);

private:
    CSettingsKeptSection m_ProfilesSection;
    // ------------------------------------------------------------------------
};
