// The satellites of a receiver state: DOPs, used count and one entry per
// tracked satellite, filled by the drivers from their receiver's messages or
// from NMEA GSV/GSA sentences, which keep several constellations side by side.
#pragma once

#include "WinString.h"
#include "WinTypes.h"

#include <vector>

// Constellation bits.
enum : int {
    G2_SYSTEM_ALL = 1,
    G2_SYSTEM_UNKNOWN = 2,
    G2_SYSTEM_GPS = 4,
    G2_SYSTEM_GLONASS = 8,
    G2_SYSTEM_GALILEO = 16,
    G2_SYSTEM_BEIDOU = 32,
    G2_SYSTEM_SBAS = 64,
    G2_SYSTEM_QZSS = 256,
};

class G2DataSatellite {
public:
    G2DataSatellite() = default;
    virtual ~G2DataSatellite() = default;
    G2DataSatellite(const G2DataSatellite&) = default;
    G2DataSatellite& operator=(const G2DataSatellite&) = default;

    int m_Stale = 0;
    int m_Number = 0;
    int m_Azimuth = 0;
    int m_Elevation = 0;
    int m_Extra = 0;
    double m_Signal[6] = {};   // [0]: signal-to-noise from GSV
    int m_Used = 0;
    int m_System = G2_SYSTEM_UNKNOWN;
};

class G2DataSatelliteList {
public:
    // Satellites kept at most: numbers come from the receiver, and a garbled
    // stream must not grow the list without bound.
    static constexpr int kMaxSatellites = 256;
    // Used flags of a system whose GSA stopped arriving last this long.
    static constexpr DWORD kGsaExpiryMs = 10000;

    G2DataSatelliteList() = default;
    virtual ~G2DataSatelliteList() = default;
    G2DataSatelliteList(const G2DataSatelliteList&) = default;
    G2DataSatelliteList& operator=(const G2DataSatelliteList&) = default;

    void Reset();
    // satellitesOnly 1: only the satellites are replaced.
    void Copy(const G2DataSatelliteList& source, int satellitesOnly);
    // Overwrites the entry of the same number and system, or appends one
    // (dropped when the list is full); used taken only with keepUsed 0.
    void AddOrUpdate(const G2DataSatellite& satellite, int keepUsed);
    void RemoveSystem(int system);
    int CountSystem(int system) const;
    int GetCount() const { return static_cast<int>(m_List.size()); }
    const G2DataSatellite* GetAt(int index) const;
    G2DataSatellite* GetAt(int index);
    void ClearUsed(int system);
    // system 2: any system. True when an entry matched.
    bool SetUsed(int number, int value, int system);
    int AllPresent(const int* numbers, int count, int system) const;
    int ChooseSystem(const int* numbers, int count, int preferred) const;
    void MarkStale(int system);
    void RemoveStale();
    void CountUsed();
    // NMEA numbers: 1-32 GPS, 33-64 SBAS (+87), 65-96 GLONASS (-64).
    static void ClassifyNmeaNumber(int& number, int& system);
    void ClassifyNmeaNumbers();
    void Sort();
    static CString GetSystemName(int system);

    // NMEA sentences (fields read with the driver base's reply routines).
    void ParseGSV(LPCTSTR sentence);
    void ParseGSA(LPCTSTR sentence, int withDops);
    // Once per epoch: ages the GSA systems and starts a new GSV/GSA cycle.
    void ExpireSystems();
    // GSA sentences of the current cycle and the satellite numbers they
    // listed together (receivers send one GSA per system, each with its
    // own used satellites).
    int GetCycleGsaCount() const { return m_CycleGsaCount; }
    int GetCycleUsedCount() const { return m_CycleUsedCount; }

    double m_Pdop = 0.0;
    double m_Hdop = 0.0;
    double m_Vdop = 0.0;
    int m_UsedCount = 0;
    int m_SecondCount = 0;   // figure of merit of one receiver family, 0 none
    int m_ThirdValue = 1;   // the signal mask: bit 1 the first signal value, ... 0x20 the sixth
    int GetSignalMask() const { return m_ThirdValue; }

private:
    // The five systems with GSV order and GSA state: GPS, GLONASS, Galileo,
    // BeiDou, QZSS.
    static constexpr int kCycleSystems = 5;
    static int CycleIndex(int system);

    std::vector<G2DataSatellite> m_List;
    int m_GsaCounter = 0;
    int m_GsvOrderCounter = 0;
    int m_GsvOrder[kCycleSystems] = {};
    int m_GsaSeen[kCycleSystems] = {};
    DWORD m_GsaLastSeen[kCycleSystems] = {};
    int m_CycleGsaCount = 0;
    int m_CycleUsedCount = 0;
};
