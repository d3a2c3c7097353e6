// Minimal GNSS configuration until the GNSS profiles subsystem is built: the
// migration of the old program settings file's instrument type.
#pragma once

#include "PortSettings.h"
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

    // Activates the profile selected for the instrument kind (4 rover, 16
    // reference, 32 rover demo): its name and receiver model become the
    // active names. Until the profile list is built, the selections are the
    // names given to SelectProfile; a kind without one leaves the active
    // names empty.
    void ActivateSelectedProfile(int kind);
    void SelectProfile(int kind, LPCTSTR name, LPCTSTR modelName);
    // The name of the profile selected for the kind (empty: none).
    CString GetSelectedProfileName(int kind) const;
    int GetActiveKind() const { return m_ActiveKind; }

    CString m_ActiveProfileName;
    CString m_ActiveModelName;
    // The identity labels of the active receiver model (3, 10 and 15 labels
    // naming the values of G2DataHardware; an empty label hides its value).
    // Empty until the receiver model catalogue is built.
    struct HardwareLabels {
        CString GroupA[3];
        CString GroupB[10];
        CString GroupC[15];
    } m_ActiveModelHardwareLabels;

    // The echo sounder block of the active profile, edited by the sounder
    // page. Until the profile list is built it lives here for the run.
    struct SounderSettings {
        int Enabled = 0;          // 1: the GNSS connection starts the sounder
        PortSettings Port;        // -1 Bluetooth, else COM 1 to 10
        int Kind = 0;             // 0 NMEA sounder, 1 SonarMite
        int Units = 0;            // 0 m, 1 cm, 2 dm, 3 ft
        int Frequency = 0;        // 0 high, 1 low, 2 both
        int UseDistance = 0;
        double Distance = 0.0;
    };
    SounderSettings m_ActiveSounder;

    // The active profile's entered antenna height (metres) and the vertical
    // height to the reference for a measure kind. Until the antenna catalogue
    // reaches the profiles every kind takes the entered height as it is.
    double m_AntennaHeight = 0.0;
    double GetAntennaHeight(int measureKind) const
    {
        (void)measureKind;
        return m_AntennaHeight;
    }
    // Copies the active profile back into the profile list (the list keeps
    // no profiles yet: the active one is all there is).
    void SaveActiveProfile() {}

    // ---- "Settings.xml" section of the profiles (GPSConfigXml.cpp) --------
    // Until the profile list is built, the root's "GNSS_Profiles" element is
    // kept as read (nothing with no root or no such element) and written back
    // unchanged.
    void LoadProfilesXml(TiXmlElement* root, double version, CBTDeviceCollection* devices);
    int SaveProfilesXml(TiXmlElement* root);

private:
    struct Selection {
        int kind = 0;
        CString name;
        CString model;
    };
    Selection m_Selected[3];   // rover, reference, rover demo
    int m_ActiveKind = 0;
    Selection* FindSelection(int kind);
    const Selection* FindSelection(int kind) const;
    CSettingsKeptSection m_ProfilesSection;
    // ------------------------------------------------------------------------
};
