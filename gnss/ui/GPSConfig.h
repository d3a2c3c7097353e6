// Minimal GNSS configuration until the GNSS profiles subsystem is built: the
// migration of the old program settings file's instrument type, the profile
// fields the receiver driver uses (read from the "GNSS_Profiles" section of
// "Settings.xml"; the rate a driver finds is written back there). The active
// receiver model record comes from the model catalogue (gnss/config).
#pragma once

#include "Antenna.h"
#include "GNSSModels.h"
#include "PortSettings.h"
#include "SettingsKeptSection.h"
#include "WinString.h"
#include "WinTypes.h"

#include <vector>

class CBTDeviceCollection;
class CComboBox;
class CWnd;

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
        int DataPort = 0;             // controller COM port relaying the corrections (0 none)
    } Internet;
    // The radio behind or inside the receiver: its family code and channel.
    struct RadioSettings {
        int Model = 0;
        int Channel = 0;
    } Radio;
    struct TiltSettings {
        int Enable = 0;
        int Mode = 0;
        int TiltCompensated = 0;
    } Tilt;
    // The reference station: the id the rover's corrections must come from
    // (-1: any) and the known position a base is set up on.
    struct ReferenceStation {
        int ID = -1;
        double Latitude = 0.0, Longitude = 0.0, Height = 0.0;
    } Reference;
    // One tolerance set: what a stored epoch must at least reach.
    struct ToleranceSet {
        CString Description = L"RTK fixed";
        int Solution = 0x8000;       // lowest solution type
        int SVComputed = 5;          // fewest used satellites
        double PDOP = 6.0;           // highest PDOP
        double StdDevHorz = 0.05;    // metres
        double StdDevVert = 0.10;    // metres
        double CorrectionAge = 30.0; // seconds
        int SVElevation = 10;        // elevation mask (degrees)
    };
    static constexpr int kToleranceSets = 3;
    ToleranceSet Tolerances[kToleranceSets] = {
        {},
        {L"RTK float", 0x800, 5, 8.0, 0.5, 1.0, 30.0},
        {L"Autonomous", 8, 4, 10.0, 10.0, 20.0, 60.0},
    };
    int SelectedTolerance = 0;
    const ToleranceSet& GetTolerance() const
    {
        return Tolerances[SelectedTolerance >= 0 && SelectedTolerance < kToleranceSets ? SelectedTolerance : 0];
    }
    // Automatic recording: "Mode" 0 by time, 1 by distance.
    struct AutoRecordSettings {
        int Mode = 0;
        double Time = 5.0;       // seconds
        double Distance = 5.0;   // metres
    } AutoRecord;
    struct WaterLevel {
        int WaterElevationApply = 0;
        double WaterElevationValue = 0.0;   // metres
    } Water;
    struct GroupMode {
        int Mode = 0;
    } OmniSTAR, Mobile, WiFi;
    // Raw data logging on the receiver: 1 while it is on.
    struct RawLoggingSettings {
        int Active = 0;
    } RawLogging;
    // Use of the received RTCM transformation messages: on, and which of
    // their parts (projection, geoid or height residuals, datum
    // transformation).
    struct TransformationMessages {
        int Enable = 0;
        int UseProjection = 1;
        int UseGeoid = 1;
        int UseTransformation = 1;
    } RTCMTransformation;
    // The antenna: its catalogue id, the measuring point the height is
    // measured to (index into the antenna's points), the measured height
    // (metres, negative below the mark) and the values of the user-defined
    // antenna (millimetres): phase-centre offset and its one measuring point.
    struct AntennaSettings {
        int Id = 100;
        int MeasuringPoint = 0;
        double Height = 0.0;
        double UserOffset = 0.0;
        CString UserDescription;
        double UserVertical = 0.0;
        double UserRadius = 0.0;
    } AntennaSetup;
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
    // The identity labels of the active receiver model are its record's
    // InfoLabels (3, 10 and 15 labels naming the values of G2DataHardware;
    // an empty label hides its value).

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

    // The antenna height of the active profile in metres, from its antenna
    // (the catalogue entry with the profile's user values applied) and
    // measuring point: kind 0 the measured height; 1 the vertical height of
    // the L1 phase centre; 2 that of the antenna reference point (a slant
    // height reduced by the point's radius, 0 when shorter than it; the sign
    // of the measured height kept); 0 for any other kind, or without the
    // antenna or its point. Reads the entry under the catalogue's lock.
    double GetAntennaHeight(int kind) const;
    // The antenna catalogue, built with the configuration.
    AntennaList& GetAntennaList() const { return m_AntennaList; }
    // Runs the antenna page on this configuration (modal); 1 when it ended
    // with OK.
    int ShowAntennaPage(CWnd* parent = nullptr);
    // 1 when the active profile applies received RTCM transformation
    // messages: switched on, with at least one of their parts in use.
    int UsesRTCMTransformation() const
    {
        const auto& t = m_ActiveProfile.RTCMTransformation;
        return t.Enable == 1 && (t.UseProjection == 1 || t.UseGeoid == 1 || t.UseTransformation == 1) ? 1 : 0;
    }
    // The tolerance lines the raw file was given last (real time and post
    // processing); emptied at each connection so that the first stored point
    // writes them again.
    CString m_LastToleranceLines[2];
    void ResetLastToleranceLines()
    {
        m_LastToleranceLines[0].Empty();
        m_LastToleranceLines[1].Empty();
    }
    // The page on which the user picks the active tolerance set; 1 when one
    // was picked.
    int SelectToleranceMode(CWnd* parent = nullptr);
    // The profile editor menu and the correction-link page belong to the
    // profile pages, which this build does not have: they open nothing and
    // answer 0.
    int ShowConfigMenu(CWnd* parent = nullptr)
    {
        (void)parent;
        return 0;
    }
    int EditCorrectionLink(CWnd* parent = nullptr)
    {
        (void)parent;
        return 0;
    }
    // Copies the active profile back into the profile list (the list keeps
    // no profiles yet: the active one is all there is).
    void SaveActiveProfile() {}

    // ---- Active profile and model record ----
    structProfileG2* GetActiveProfile() { return &m_ActiveProfile; }
    GNSSModelRecord* GetActiveModel() { return &m_ActiveModel; }
    const GNSSModelRecord* GetActiveModel() const { return &m_ActiveModel; }
    const structProfileG2* GetActiveProfile() const { return &m_ActiveProfile; }
    // The catalogue record of a model id (its own row, else the first row of
    // its make); an id of a make the catalogue does not hold gets an empty
    // record carrying the id.
    static GNSSModelRecord LookupModel(unsigned model);
    // Makes a profile the active one (its model entry with it); the list
    // index it came from, -1 for none.
    void SetActiveProfile(const structProfileG2& profile, int listIndex = -1);
    // Copies the catalogue record of the active profile's model id.
    void SelectReceiverModel() { m_ActiveModel = LookupModel(m_ActiveProfile.Model); }

    // ---- Receiver model catalogue (gnss/config/GPSConfigModels.cpp) ----
    // 1 when a catalogue model of the make serves every bit of kindMask.
    static int IsMakeAvailable(int kindMask, std::uint32_t make);
    // The makes available for the active profile's kind, in list order
    // (text, code as item data).
    void FillManufacturerList(CComboBox* combo);
    // The models of the make serving kindMask, in catalogue order (name, id
    // as item data); the active profile's model becomes
    // SelectReceiverModel(Model, kindMask) and is selected.
    void FillModelList(CComboBox* combo, int kindMask, std::uint32_t make);
    // Copies the chosen catalogue record into the active model record and
    // returns its id: the row of id serving kindMask, else the first row of
    // the make doing so (kindMask 0: any). 0xFFFFFFFF when nothing matches;
    // the record is then unchanged. With "ViewDebug" on, a chosen NMEA
    // model serves reference profiles too from then on.
    std::uint32_t SelectReceiverModel(std::uint32_t id, int kindMask);
    // The correction formats of the active model: one RTCM 3 and one CMR
    // entry for a rover, each variant for a reference profile.
    void FillCorrectionFormats(CComboBox* combo);
    // The format bit of a position in the correction format list: 2 << index
    // for 0 to 9, else 1.
    static int FormatBitFromIndex(int index);
    // Stores a rate as the active profile's baud value, in its list entry and
    // in the kept "GNSS_Profiles" section.
    void StoreActiveBaud(int baud);
    int GetProfileCount() const { return static_cast<int>(m_Profiles.size()); }

    // ---- "Settings.xml" section of the profiles (GPSConfigXml.cpp) --------
    // The root's "GNSS_Profiles" element is kept as read and written back
    // (with the rates a driver found); the profiles' driver fields are read
    // from it: "Model", "Mode", "PositionUpdateRate", "Port", "Correction",
    // "NTRIP", "Internet", "Network", "GSM", "Radio", "Tilt" and
    // "DepthSounder" of each "Profile%02d" (a missing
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
    // Entries change in place (the user's values, what drivers report),
    // also from const readers of the height.
    mutable AntennaList m_AntennaList;
    GNSSModelRecord m_ActiveModel = LookupModel(0x00400001);
    Selection* FindSelection(int kind);
    const Selection* FindSelection(int kind) const;
    CSettingsKeptSection m_ProfilesSection;
    // ------------------------------------------------------------------------
};
