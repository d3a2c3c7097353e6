// What a receiver reports about itself beside its positions: identity texts,
// stored files and memory sizes, the Wi-Fi networks it sees, its L-band
// service and beams, an attached radio, and the ranges of a tilt compass
// during calibration. The L-band and radio states travel in every G2Data; the
// others are members of the driver.
#pragma once

#include "G2Time.h"
#include "WinString.h"
#include "WinTypes.h"

#include <vector>

// Receiver identity: the values of the lines the receiver model's catalogue
// entry labels (3, 10 and 15 entries).
class G2DataHardware {
public:
    G2DataHardware() = default;
    virtual ~G2DataHardware() = default;
    void Clear();

    int m_Value = 0;
    CString m_GroupA[3];
    CString m_GroupB[10];
    CString m_GroupC[15];
};

class G2DataFile {
public:
    G2DataFile() = default;
    virtual ~G2DataFile() = default;

    CString m_Name;
    COleDateTime m_Time = G2GpsEpoch();
    int m_Size = 0;      // -1 shows as empty
    int m_Current = 0;   // 1: the file being logged
};

// The receiver's files and memory sizes. The sizes are written by driver
// threads and read by dialog timers under the named mutex "MutexForData"
// (shared by name with its other users), with 100 ms waits.
class G2DataFileList {
public:
    G2DataFileList();
    virtual ~G2DataFileList();
    G2DataFileList(const G2DataFileList&) = delete;
    G2DataFileList& operator=(const G2DataFileList&) = delete;

    void SetTotalSpace(long long kilobytes);
    void ClearTotalSpace();
    int GetTotalSpace(long long& kilobytes) const;
    void SetFreeSpace(long long kilobytes);
    void ClearFreeSpace();
    int GetFreeSpace(long long& kilobytes) const;

    void AddFile(const G2DataFile& file) { m_Files.push_back(file); }
    void RemoveAll() { m_Files.clear(); }
    int GetCount() const { return static_cast<int>(m_Files.size()); }
    G2DataFile* GetAt(int index);
    // Marks the files of that name current; a name no file has waits as the
    // pending name.
    void SetCurrentFile(LPCTSTR name);
    void GetCurrentFile(CString& name) const;

    CString m_PendingCurrentName;
    int m_Columns = 15;   // 1 name, 2 size, 4 date, 8 time

private:
    bool Lock() const;
    void Unlock() const;

    HANDLE m_hMutex = nullptr;
    long long m_TotalSpace = 0;
    int m_TotalValid = 0;
    long long m_FreeSpace = 0;
    int m_FreeValid = 0;
    std::vector<G2DataFile> m_Files;
};

// One raw-data recording task kept in a receiver that organises its
// recording in numbered tasks.
class G2DataFileCHC {
public:
    G2DataFileCHC() = default;
    virtual ~G2DataFileCHC() = default;

    int m_Number = 0;
    CString m_Name;
    int m_Recording = 0;   // 1 recording, 0 not; anything else is unknown
    int m_Format = 1;      // 1 native, 2 RINEX 2.11, 3 RINEX 3.02
    int m_Interval = 0x10; // interval code (0x10 is 1 s)
    int m_AutoStart = 0;
};

// The driver's recording tasks, in the receiver's order.
class G2DataFileListCHC {
public:
    G2DataFileListCHC() = default;
    virtual ~G2DataFileListCHC() = default;
    int GetCount() const { return static_cast<int>(m_Files.size()); }
    // Null outside the list.
    G2DataFileCHC* GetAt(int index)
    {
        return index >= 0 && index < GetCount() ? &m_Files[static_cast<std::size_t>(index)] : nullptr;
    }
    std::vector<G2DataFileCHC> m_Files;
};

class G2DataWiFi {
public:
    G2DataWiFi() = default;
    virtual ~G2DataWiFi() = default;
    CString m_Name;
};

class G2DataWiFiList {
public:
    G2DataWiFiList() = default;
    virtual ~G2DataWiFiList() = default;
    // Appends the name unless it is listed already.
    void AddNetwork(LPCTSTR name);
    CString GetNameAt(int index) const;
    int GetCount() const { return static_cast<int>(m_Networks.size()); }
    void RemoveAll() { m_Networks.clear(); }

private:
    std::vector<G2DataWiFi> m_Networks;
};

class G2DataLBandBeamConfig {
public:
    G2DataLBandBeamConfig() = default;
    virtual ~G2DataLBandBeamConfig() = default;
    CString m_Name;
    double m_Frequency = 0.0;   // MHz
    int m_DataRate = 0;
    CString m_Text;
};

// The receiver's L-band service configuration.
class G2DataLBandConfig {
public:
    G2DataLBandConfig() = default;
    virtual ~G2DataLBandConfig() = default;
    void Reset() { *this = G2DataLBandConfig(); }

    int GetBeamCount() const { return static_cast<int>(m_Beams.size()); }
    G2DataLBandBeamConfig* GetBeamAt(int index);
    void RemoveAllBeams() { m_Beams.clear(); }
    void AddBeam(const G2DataLBandBeamConfig& beam) { m_Beams.push_back(beam); }
    void AddBeam(LPCTSTR name, double frequency, int dataRate, LPCTSTR text);

    CString m_Texts[3];
    int m_Value1 = 0;
    int m_ServiceActive = 0;   // 1 while the satellite-delivered service is active
    int m_Value2[5] = {};      // [2]: the service-enabled flag
    int m_Value3 = 7;
    int m_Value4[2] = {};
    double m_Value5 = 0.0;
    int m_Value6[3] = {};
    int m_Value7 = 0;
    int m_Value8 = 0;
    int m_Value9 = 0;
    int m_Value10 = 2000;
    double m_Value11[13] = {};
    int m_Value12 = 0;
    std::vector<G2DataLBandBeamConfig> m_Beams;

    int GetServiceEnabled() const { return m_Value2[2]; }
};

// L-band service state inside every G2Data. The drivers that fill it and the
// L-band dialogs give the fields their meaning; reset clears texts and
// numbers and sets the date-times to the GPS epoch.
class G2DataLBandInfo {
public:
    G2DataLBandInfo() = default;
    virtual ~G2DataLBandInfo() = default;
    G2DataLBandInfo(const G2DataLBandInfo&) = default;
    G2DataLBandInfo& operator=(const G2DataLBandInfo&) = default;
    void Reset() { *this = G2DataLBandInfo(); }

    double m_D1 = 0, m_D2 = 0;
    int m_I1 = 0;
    double m_D3 = 0, m_D4 = 0, m_D5 = 0;
    int m_I2 = 0;
    CString m_T1, m_T2, m_T3, m_T4, m_T5, m_T6;
    COleDateTime m_Time1 = G2GpsEpoch();
    CString m_T7;
    COleDateTime m_Time2 = G2GpsEpoch();
    CString m_T8, m_T9;
    int m_I3 = 0;
    int m_A1[12] = {}, m_A2[12] = {}, m_A3[12] = {};
    CString m_T10;
    int m_I4 = 0, m_I5 = 0, m_I6 = 0;
    int m_A4[12] = {};
    float m_F1[12] = {}, m_F2[12] = {};
    int m_A5[12] = {};
    int m_I7 = 0, m_I8 = 0;
    CString m_T11, m_T12;
    int m_I9 = 0;
    CString m_T13;
    COleDateTime m_Time3 = G2GpsEpoch();
    COleDateTime m_Time4 = G2GpsEpoch();
    CString m_T14, m_T15;
    double m_D6 = 0, m_D7 = 0;
    CString m_T16;
    double m_D8 = 0, m_D9 = 0;
    int m_I10 = 0;
    CString m_T17;
    int m_I11 = 0, m_I12 = 0, m_I13 = 0;
};

// Radio modem state inside every G2Data.
class G2DataRadioInfo {
public:
    G2DataRadioInfo() = default;
    virtual ~G2DataRadioInfo() = default;
    G2DataRadioInfo(const G2DataRadioInfo&) = default;
    G2DataRadioInfo& operator=(const G2DataRadioInfo&) = default;
    void Reset() { *this = G2DataRadioInfo(); }

    CString m_FirstLabel, m_FirstValue, m_SecondLabel, m_SecondValue;
    double m_Values[5] = {};
    int m_Value = 0;
    CString m_Model;
};

// Calibration ranges of a tilt compass, under the named mutex "MutexForData"
// with 100 ms waits.
class G2DataTiltCompass {
public:
    G2DataTiltCompass();
    virtual ~G2DataTiltCompass();
    G2DataTiltCompass(const G2DataTiltCompass&) = delete;
    G2DataTiltCompass& operator=(const G2DataTiltCompass&) = delete;

    void SetCollecting(int collecting);
    // Only while collecting: the first sample after a reset sets the ranges,
    // later ones widen them.
    void AddSample(int x, int y, int z);
    // The ranges once collecting stopped; 0 (outputs unchanged) while it runs.
    int GetRanges(int& xMin, int& xMax, int& yMin, int& yMax, int& zMin, int& zMax) const;
    void Reset();

    int m_Further[8] = {};

private:
    bool Lock() const;
    void Unlock() const;

    HANDLE m_hMutex = nullptr;
    int m_FirstSample = 1;
    int m_Collecting = 0;
    int m_XMin = 0, m_XMax = 0, m_YMin = 0, m_YMax = 0, m_ZMin = 0, m_ZMax = 0;
};
