// Minimal GNSS configuration until the GNSS profiles subsystem is built: the
// migration of the old program settings file's instrument type, the profile
// fields the receiver driver uses (read from the "GNSS_Profiles" section of
// "Settings.xml"; the rate a driver finds is written back there) and a small
// table of receiver model entries of our own.
#pragma once

#include "PortSettings.h"
#include "SettingsKeptSection.h"
#include "WinString.h"
#include "WinTypes.h"

#include <vector>

class CBTDeviceCollection;

// The fields of a GNSS profile that the receiver driver reads and writes.
struct structProfileG2 {
    CString Description;
    unsigned Model = 0x00400001;   // make in the upper 16 bits
    int Mode = 4;                  // 4 rover, 16 reference, 32 demo
    int PositionUpdateRate = 1;    // output rate code
    PortSettings Port;             // Port -1: Bluetooth; Baud 0 or 1: detect
    struct CorrectionLink {
        int Mode = 0;
        int Port = 0, Baud = 0, Parity = 0, DataBits = 8, StopBits = 1, Flow = 0;
        int Message = 0;
        int MsgRTCM = 0;
        int Network = 0;
    } Correction;
    struct Ntrip {
        CString CasterMountpoint;
        int CasterFormat = 0;
        int CasterNMEA = 0;
    } NTRIP;
    // The correction link through the receiver's own modem or the
    // controller's internet connection.
    struct InternetLink {
        int Kind = 0;                 // 4 network server, 8 NTRIP caster
        CString Apn, ApnUser, ApnPassword;
        CString NetworkHost;
        int NetworkPort = 0;
        CString NetworkUser, NetworkPassword;
        CString CasterHost;
        int CasterPort = 2101;
        CString CasterUser, CasterPassword;
        int SendGga = 0;
        int ControllerInternet = 0;   // 1: corrections come over the controller's connection
    } Internet;
    struct TiltSettings {
        int Enable = 0;
        int Mode = 0;
        int TiltCompensated = 0;
    } Tilt;
};

// What the driver reads of a receiver model entry.
struct ReceiverModelEntry {
    unsigned Id = 0;
    int PreferredBaud = 0;          // 0: no preferred rate
    int BluetoothOption = 0;
    int RecordingCapability = 0;
    int ModemFlag = 0;
    // The built-in radio the receiver's modem reported (0x10000 channels,
    // 0x20000 frequency; 0 not known).
    int InternalRadioType = 0;
};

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

    // ---- Active profile and model entry ----
    structProfileG2* GetActiveProfile() { return &m_ActiveProfile; }
    ReceiverModelEntry* GetActiveModel() { return &m_ActiveModel; }
    // The entry of a model code from our table; a code the table does not
    // hold gets an entry without preferred rate, Bluetooth option, recording
    // or modem.
    static ReceiverModelEntry LookupModel(unsigned model);
    // Makes a profile the active one (its model entry with it); the list
    // index it came from, -1 for none.
    void SetActiveProfile(const structProfileG2& profile, int listIndex = -1);
    // Stores a rate as the active profile's baud value, in its list entry and
    // in the kept "GNSS_Profiles" section.
    void StoreActiveBaud(int baud);
    int GetProfileCount() const { return static_cast<int>(m_Profiles.size()); }

    // ---- "Settings.xml" section of the profiles (GPSConfigXml.cpp) --------
    // The root's "GNSS_Profiles" element is kept as read and written back
    // (with the rates a driver found); the profiles' driver fields are read
    // from it: "Model", "Mode", "PositionUpdateRate", "Port", "Correction",
    // "NTRIP", "Tilt" and "DepthSounder" of each "Profile%02d" (a missing
    // value keeps that of the profile before), and the selections
    // "Selected_Rover", "Selected_Reference", "Selected_Demo".
    void LoadProfilesXml(TiXmlElement* root, double version, CBTDeviceCollection* devices);
    int SaveProfilesXml(TiXmlElement* root);

    // ---- Profile list of the instrument dialog (GPSConfigProfiles.cpp) ----
    // The names of the profiles of an instrument kind (4 rover, 16
    // reference, 32 rover demo), in list order; the position remembered for
    // the kind is selected (stored and activated). The selected position, -1
    // for an empty list.
    int FillProfileList(int kind, std::vector<CString>* names);
    // Remembers and activates the profile at a position of the kind's list.
    void SelectProfileAt(int kind, int position);
    // Adds a copy of the active profile's settings under a new name as a
    // profile of the kind and selects it; its position.
    int AddProfile(int kind, LPCTSTR name);
    // Deletes the profile at a position of the kind's list; the kind's
    // selection moves to the position before it. 1 deleted.
    int DeleteProfileAt(int kind, int position);

private:
    struct Selection {
        int kind = 0;
        CString name;
        CString model;
    };
    Selection m_Selected[3];   // rover, reference, rover demo
    int m_ActiveKind = 0;
    struct LoadedProfile {
        structProfileG2 profile;
        SounderSettings sounder;
        bool baudChanged = false;
    };
    std::vector<LoadedProfile> m_Profiles;
    int m_SelectedIndex[3] = {-1, -1, -1};
    int m_ActiveIndex = -1;
    structProfileG2 m_ActiveProfile;
    ReceiverModelEntry m_ActiveModel = LookupModel(0x00400001);
    Selection* FindSelection(int kind);
    const Selection* FindSelection(int kind) const;
    CSettingsKeptSection m_ProfilesSection;
    // ------------------------------------------------------------------------
};
