// The GNSS configuration for the whole run: the stored profiles, the profile
// selected for each instrument kind, the active profile every page, dialog
// and driver works on, a copy of the active receiver model's catalogue
// record and the antenna catalogue.
//
// Threads: the pages edit the active profile on the user-interface thread;
// the drivers read it on their own threads. One lock (LockActive) guards the
// active profile and model record: every change made here takes it, a page
// that edits the profile in place holds it while it writes, and the drivers
// read copies taken under it (CopyActiveProfile, CopyActiveModel).
#pragma once

#include "Antenna.h"
#include "GNSSModels.h"
#include "GNSSProfile.h"
#include "WinString.h"
#include "WinTypes.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class CBTDeviceCollection;
class CComboBox;
class G2CorrectionServerList;
class CTDSRaw;
class TiXmlElement;

class CGPSConfig {
public:
    static constexpr int kKindRover = 4;
    static constexpr int kKindReference = 16;
    static constexpr int kKindDemo = 32;

    CGPSConfig();
    virtual ~CGPSConfig();
    CGPSConfig(const CGPSConfig&) = delete;
    CGPSConfig& operator=(const CGPSConfig&) = delete;

    // ---- Construction and reset ----
    // Resets the active profile to its reset values (kept fields stay).
    void InitProfileDefaults();
    // Deletes all profiles, selects 0 for each kind, resets the active one.
    void ResetProfiles();

    // ---- Profile list ----
    // Names the active profile and gives it the kind, appends a copy and
    // selects it ("Demo" on the generic NMEA model is stored under the demo
    // profile's text). The new position.
    int AddProfile(const CString& name, int kind);
    // Copies entry n into the active profile and remembers n for its kind;
    // in any case then selects the active profile's catalogue model and
    // returns its id (0xFFFFFFFF none).
    std::uint32_t SelectProfile(int n);
    // Selects the profile remembered for kind 4, 16 or 32 (unless -1).
    void ActivateSelectedProfile(int kind);
    // Copies the active profile back into the entry selected for its kind
    // when that entry has the active profile's name.
    void SaveActiveProfile();
    void RemoveProfile(int n);
    void RemoveAllProfiles();
    // Fills the combo box with the names of the kind's profiles (list
    // positions as item data); for kinds 4, 16 and 32 selects the remembered
    // one (or the nearest), remembers it and selects that profile.
    void FillProfileList(CComboBox* combo, int kind);
    // The active profile's name after taking the entry selected for the
    // program's instrument kind (the demo kind is always the demo text).
    CString GetActiveProfileName();

    int GetProfileCount() const { return static_cast<int>(m_Profiles.size()); }
    const structProfileG2* GetProfile(int n) const;
    // The list position remembered for a kind (4, 16, 32); -1 for others.
    int GetSelected(int kind) const;
    void SetSelected(int kind, int index);
    // The name of the entry remembered for the kind (empty: none).
    CString GetSelectedProfileName(int kind) const;

    // The instrument dialog's view of the list: the profiles of one kind in
    // list order. FillProfileList fills the names and selects the
    // remembered one; its position in that view, -1 for none.
    int FillProfileList(int kind, std::vector<CString>* names);
    void SelectProfileAt(int kind, int position);
    int AddProfile(int kind, LPCTSTR name);
    // Deletes the profile at a position of the kind's view; the kind's
    // selection moves to the position before it. 1 deleted.
    int DeleteProfileAt(int kind, int position);

    // ---- Active profile and model record ----
    // For the user-interface thread (hold LockActive while writing).
    structProfileG2* GetActiveProfile() { return &m_ActiveProfile; }
    const structProfileG2* GetActiveProfile() const { return &m_ActiveProfile; }
    GNSSModelRecord* GetActiveModel() { return &m_ActiveModel; }
    const GNSSModelRecord* GetActiveModel() const { return &m_ActiveModel; }
    std::unique_lock<std::recursive_mutex> LockActive() const
    {
        return std::unique_lock<std::recursive_mutex>(m_ActiveLock);
    }
    // Copies for the drivers' threads.
    std::shared_ptr<const structProfileG2> CopyActiveProfile() const;
    GNSSModelRecord CopyActiveModel() const;
    // Changes the active profile from any thread, under the lock.
    template <class Change> void ChangeActiveProfile(Change change)
    {
        auto lock = LockActive();
        change(m_ActiveProfile);
    }
    template <class Change> void ChangeActiveModel(Change change)
    {
        auto lock = LockActive();
        change(m_ActiveModel);
    }
    // A rate a driver found: the active profile's baud value.
    void StoreActiveBaud(int baud);

    // ---- Receiver model catalogue (GPSConfigModels.cpp) ----
    static GNSSModelRecord LookupModel(unsigned model);
    static int IsMakeAvailable(int kindMask, std::uint32_t make);
    void FillManufacturerList(CComboBox* combo);
    void FillModelList(CComboBox* combo, int kindMask, std::uint32_t make);
    // Copies the chosen catalogue record into the active model record and
    // returns its id: the row of id serving kindMask, else the first row of
    // the make doing so (kindMask 0: any). 0xFFFFFFFF when nothing matches;
    // the record is then unchanged. With "ViewDebug" on, a chosen NMEA
    // model serves reference profiles too from then on.
    std::uint32_t SelectReceiverModel(std::uint32_t id, int kindMask);
    // The active profile's model.
    std::uint32_t SelectReceiverModel() { return SelectReceiverModel(m_ActiveProfile.Model, 0); }
    void FillCorrectionFormats(CComboBox* combo);
    static int FormatBitFromIndex(int index);

    // ---- Raw file ----
    // Writes the two tolerance lines of the active tolerance set as
    // comments when either differs from the lines written last.
    void FormatToleranceText();
    void FormatToleranceText(CTDSRaw& raw);
    // The two lines of the active tolerance set (real time, post processing).
    void BuildToleranceLines(CString& realTime, CString& postProcess) const;
    // Forgets the lines written last (a new connection writes them again).
    void ResetLastToleranceLines()
    {
        LastToleranceRT.Empty();
        LastTolerancePP.Empty();
    }

    // ---- Validation and derived values (GPSConfigValidate.cpp) ----
    void ValidateProfile();
    double GetAntennaHeight(int kind) const;
    int UsesRTCMTransformation() const;
    AntennaList& GetAntennaList() const { return m_AntennaCatalogue; }

    // ---- Persistence (GPSConfigXml.cpp, GPSConfigIni.cpp) ----
    // Writes "GNSS_Profiles" under the root; 0 without a root.
    int SaveProfilesXml(TiXmlElement* root);
    void LoadProfilesXml(TiXmlElement* root, double version, CBTDeviceCollection* devices);
    // Appends the profiles of the root's "GNSS_Profiles" whose names this
    // list has never held (another program added them to the file since it
    // was read); the file's selection for a kind that names one of them
    // selects it. The number appended.
    int AdoptProfilesAdded(const TiXmlElement* root, CBTDeviceCollection* devices);
    // The overlong texts of the last load, one line naming each field once
    // (empty when every text fitted).
    const CString& GetLoadReport() const { return m_LoadReport; }
    // Migrates the GNSS groups of an old "Tessar.ini" (null or empty: the
    // program folder's); 1 when profiles were taken from it.
    int MigrateIniProfiles(LPCTSTR path, CBTDeviceCollection* devices);
    void ReadLegacyProfile(structProfileG2& profile, LPCTSTR group, CBTDeviceCollection* devices);
    void CreateSampleProfiles();
    // The correction-server list that migrated rover profiles add to.
    void SetCorrectionServers(G2CorrectionServerList* servers) { m_CorrectionServers = servers; }

    CString LastToleranceRT;
    CString LastTolerancePP;
    // Output detection of the connected receiver: a driver clears 0x4000
    // when it first sees a Trimble-framed packet and 0x1000 when it first
    // sees a NovAtel binary log.
    std::atomic<std::uint32_t> StatusFlags{0x4000u | 0x1000u};

private:
    int SlotOf(int kind) const;
    void NoteOverlong(const char* field);
    void ReadProfileXml(const TiXmlElement* p, CBTDeviceCollection* devices);

    GNSSModelRecord m_ActiveModel;
    structProfileG2 m_ActiveProfile;
    std::vector<std::unique_ptr<structProfileG2>> m_Profiles;
    int Selected_Demo = 0;
    int Selected_Rover = 0;
    int Selected_Reference = 0;
    // Entries change in place (the user's values), also from const readers.
    mutable AntennaList m_AntennaCatalogue;
    mutable std::recursive_mutex m_ActiveLock;
    G2CorrectionServerList* m_CorrectionServers = nullptr;
    // While a list is read, the model is chosen once at its end.
    bool m_DeferModel = false;
    CString m_LoadReport;
    std::vector<std::string> m_Overlong;
    // The names the list has held since it was read: one deleted here is
    // not taken from the file again.
    std::vector<CString> m_NamesHeld;
};
