// Readers of the NovAtel-style receiver output that several driver families
// share: the binary logs (sync 0xAA 0x44 0x12, CRC-32) and the ASCII logs,
// replies, NMEA sentences and pass-through logs of the text command set.
//
// The readers know nothing of threads or ports: a driver hands them one
// complete frame at a time on its reader thread and gives them, through
// NovatelLogHost, its working record, its commit and the few services the
// logs need (antenna height, clock, geocentric conversion). Tests give them
// a host of their own.
#pragma once

#include "G2Data.h"
#include "G2DataStatus.h"
#include "G2Internet.h"
#include "WinString.h"
#include "WinTime.h"
#include "WinTypes.h"

#include <string>

// What the log readers need of their driver.
class NovatelLogHost {
public:
    virtual ~NovatelLogHost() = default;
    // The working record the logs fill.
    virtual G2Data& LogData() = 0;
    // Publishes the working record (CommitPosition of the driver base).
    virtual void CommitLog(int newFix, int tiltRefresh) = 0;
    // Vertical height of the antenna's L1 phase centre above the mark (m).
    virtual double PhaseCentreHeight() = 0;
    // WGS84 geocentric X, Y, Z (m) to latitude, longitude (degrees) and
    // ellipsoidal height (m); 1 on success.
    virtual int EcefToGeodetic(double x, double y, double z, double& latitude, double& longitude,
                               double& height) = 0;
    // The display text of a solution type (form 1).
    virtual CString SolutionTypeText(int solutionType) = 0;
    // Millisecond tick of the driver's clock.
    virtual DWORD TickMs() = 0;
    virtual G2DataHardware& Hardware() = 0;
    virtual G2DataNTRIPSourcetable& SourceTable() = 0;
    virtual G2DataFileList& FileList() = 0;
    // The receiver's firmware offers GLONASS: the systems the user may choose.
    virtual void SetConfigurableSystems(int systems) = 0;
    // Profile values of the tilt logs.
    struct TiltSettings {
        int Enable = 0;
        int TiltCompensated = 0;
        int TiltReject = 0;
        double TiltRejectValue = 0.0;
        double MagneticFieldMax = 0.0;
    };
    virtual TiltSettings Tilt() = 0;
    // 1 while the tilt-offset measuring screen is the current one.
    virtual int TiltOffsetScreenActive() = 0;
    // The driver's L-band service configuration (null: the driver has none,
    // and the L-band configuration logs are not read).
    virtual G2DataLBandConfig* LBandConfig() { return nullptr; }
    // The active profile's correction link kind (32: the L-band service).
    virtual int CorrectionLinkKind() { return 0; }
};

// Where the L-band logs put their values: the named fields of the service
// configuration the driver keeps and of the L-band status in every data
// record (the records themselves only fix the fields' types and order).
namespace novatel::lband {

inline CString& SerialNumber(G2DataLBandConfig& c) { return c.m_Texts[0]; }
inline int& Enabled(G2DataLBandConfig& c) { return c.m_Value2[2]; }
inline double& Frequency(G2DataLBandConfig& c) { return c.m_Value5; }          // Hz; 0 automatic
inline int& BaudRate(G2DataLBandConfig& c) { return c.m_Value4[0]; }
inline double& ReportedFrequency(G2DataLBandConfig& c) { return c.m_Value11[0]; }   // Hz
inline int& ReportedBaudRate(G2DataLBandConfig& c) { return c.m_Value4[1]; }

// The status a surveyor reads, from "#LBANDINFOA", "#LBANDSTATA" and
// "#HPDEBUGA".
inline CString& Provider(G2DataLBandInfo& i) { return i.m_T2; }
inline double& AssignedFrequency(G2DataLBandInfo& i) { return i.m_D1; }   // Hz
inline int& DataRate(G2DataLBandInfo& i) { return i.m_I1; }
inline CString& BeamId(G2DataLBandInfo& i) { return i.m_T11; }
inline CString& ReceiverSerial(G2DataLBandInfo& i) { return i.m_T4; }
inline CString& VbsSubscription(G2DataLBandInfo& i) { return i.m_T5; }
inline COleDateTime& VbsExpiry(G2DataLBandInfo& i) { return i.m_Time1; }
inline CString& HpSubscription(G2DataLBandInfo& i) { return i.m_T7; }
inline COleDateTime& HpExpiry(G2DataLBandInfo& i) { return i.m_Time2; }
inline double& TrackedFrequency(G2DataLBandInfo& i) { return i.m_D2; }    // Hz
inline double& CarrierToNoise(G2DataLBandInfo& i) { return i.m_D3; }      // dB-Hz
inline double& LockTime(G2DataLBandInfo& i) { return i.m_D4; }           // s
inline CString& TrackingText(G2DataLBandInfo& i) { return i.m_T1; }
inline CString& VbsStatusText(G2DataLBandInfo& i) { return i.m_T3; }
inline CString& HpStatusText(G2DataLBandInfo& i) { return i.m_T8; }
inline CString& HpConvergenceText(G2DataLBandInfo& i) { return i.m_T9; }
// The three counters of "#LBANDSTATA" (its fields 8 to 10) and its field 22.
inline int& Counter(G2DataLBandInfo& i, int k) { return k == 0 ? i.m_I4 : k == 1 ? i.m_I5 : i.m_I6; }
inline int& LastCounter(G2DataLBandInfo& i) { return i.m_I3; }
inline int* HpDebugValues(G2DataLBandInfo& i) { return i.m_A1; }   // 12 values

}   // namespace novatel::lband

// The state of an inertial/tilt receiver that its INS and tilt logs read and
// set (the driver that owns the IMU implements it).
class NovatelImuState {
public:
    virtual ~NovatelImuState() = default;
    virtual void SetInsActive(int active) = 0;
    virtual int CalibrationComplete() const = 0;
    virtual void SetCalibrationComplete(int complete) = 0;
    // 1: the board reports heading and angles with the opposite sign.
    virtual int ImuModel() const = 0;
    // Restores the normal solution rates once a calibration ends (without
    // waiting: the caller is the reader thread).
    virtual void RestoreRatesAsync() = 0;
    virtual void SetMagneticCalibrationStatus(int status) = 0;
    virtual void SetLevelCalibrationStatus(int status) = 0;
    virtual void SetCalibrationDates(const COleDateTime& first, const COleDateTime& second) = 0;
    // Tick of the last tilt-compensation log taken (0 none yet).
    virtual DWORD LastTiltLogTick() const = 0;
    virtual void SetLastTiltLogTick(DWORD tick) = 0;
};

// ---- Binary frames ----
namespace novatel {

constexpr BYTE kSync0 = 0xAA, kSync1 = 0x44, kSync2 = 0x12;
// The header bytes the readers use (sync to milliseconds of week).
constexpr int kMinHeaderLength = 20;
constexpr int kCrcLength = 4;

// Message ids.
enum : int {
    LOG_TILT_SENSOR = 10, LOG_TILT_COMPENSATION = 12, LOG_BESTPOS = 42, LOG_BESTVEL = 99, LOG_PSRDOP = 174,
    LOG_REFSTATION = 175, LOG_INS_STATUS = 177, LOG_SOURCE_TABLE = 318, LOG_BSLNXYZ = 686,
    LOG_SATELLITE_MESSAGE = 911, LOG_SATVIS2 = 1043, LOG_BESTSATS = 1194, LOG_REFSTATIONINFO = 1325
};

// For bytes starting with the three sync bytes: the whole frame's length
// (H + L + 4) once the header is there; 0 while fewer bytes than that are
// known; -1 when the header length H does not hold the bytes the readers use
// (the frame is dropped and the search goes on after its sync byte).
int FrameLength(const BYTE* bytes, int length);
// 1 when the frame's stored CRC-32 matches its header and body.
int CheckCrc(const BYTE* frame, int frameLength);
// VDOP from PDOP and HDOP; 0 when HDOP exceeds PDOP (a rounded or garbled
// pair has no vertical part).
double VerticalDop(double pdop, double hdop);

}   // namespace novatel

// The binary log reader in its three variants.
class NovatelBinaryReader {
public:
    enum Variant : int { COMVIZ = 0, ZEMB = 1, QELMOR = 2 };
    // HandleFrame results beyond the handler's 0 and 1.
    enum : int { FRAME_BAD = -1, FRAME_CRC_MISMATCH = -2 };

    // imu: the inertial state of the ComViz logs (null: those logs are ignored).
    NovatelBinaryReader(Variant variant, NovatelLogHost& host, NovatelImuState* imu = nullptr);

    // One whole frame from its first sync byte. Checks the header (and the
    // CRC in the ZEMB and Qelmor variants) and hands the body to HandleLog.
    int HandleFrame(const BYTE* frame, int length, int& verdict);
    // One log: 1 when it completes a pending command (the source table), else 0.
    int HandleLog(int id, int week, double secondsOfWeek, const BYTE* body, int length, int& verdict);

private:
    void BestPos(int week, double secondsOfWeek, const BYTE* body, int length);
    void BestVel(const BYTE* body, int length);
    void PsrDop(const BYTE* body, int length);
    void RefStation(const BYTE* body, int length);
    void RefStationInfo(const BYTE* body, int length);
    void BaselineXyz(const BYTE* body, int length);
    void BestSats(const BYTE* body, int length);
    void SatVis2(const BYTE* body, int length);
    void SatelliteMessage(const BYTE* body, int length);
    int SourceTable(const BYTE* body, int length, int& verdict);
    void InsStatus(const BYTE* body, int length);
    void TiltSensor(const BYTE* body, int length);
    void TiltCompensation(const BYTE* body, int length);

    Variant m_Variant;
    NovatelLogHost& m_Host;
    NovatelImuState* m_pImu;
};

// Splits a byte stream into binary frames through a bounded receive buffer
// (the ZEMB and Qelmor readers' 2000 bytes). Bytes before a sync are skipped;
// a frame longer than the buffer is dropped.
class NovatelFrameBuffer {
public:
    static constexpr int kSize = 2000;
    // Appends the bytes and calls frame(bytes, length) for every complete
    // frame; keeps a trailing partial frame.
    template <typename F>
    void Feed(const BYTE* bytes, int length, F&& frame)
    {
        while (length > 0) {
            const int take = length < kSize - m_Used ? length : kSize - m_Used;
            memcpy(m_Buffer + m_Used, bytes, take);
            m_Used += take;
            bytes += take;
            length -= take;
            int start = 0;
            for (;;) {
                while (start < m_Used && m_Buffer[start] != novatel::kSync0)
                    ++start;
                if (m_Used - start < 3)
                    break;
                if (m_Buffer[start + 1] != novatel::kSync1 || m_Buffer[start + 2] != novatel::kSync2) {
                    ++start;
                    continue;
                }
                const int n = novatel::FrameLength(m_Buffer + start, m_Used - start);
                if (n < 0 || n > kSize) {
                    ++start;
                    continue;
                }
                if (n == 0 || n > m_Used - start)
                    break;
                frame(m_Buffer + start, n);
                start += n;
            }
            memmove(m_Buffer, m_Buffer + start, m_Used - start);
            m_Used -= start;
        }
    }
    int Pending() const { return m_Used; }

private:
    BYTE m_Buffer[kSize] = {};
    int m_Used = 0;
};

// The date-time of a directory entry: date "yyyymmdd", time "hhmmss" (zeros
// put in front of a shorter time); invalid when the values are no date.
COleDateTime ParseFileDateTime(LPCTSTR dateText, LPCTSTR timeText);

// The solution type of a position log's status and type texts.
int NovatelSolutionOfTexts(const CString& status, const CString& type);

// The ASCII reader: replies, "#...A" logs, NMEA sentences and pass-through
// logs of one driver; its members are the driver's state of these logs.
class NovatelAsciiReader {
public:
    // Relayed text kept while a line is not complete.
    static constexpr int kPendingLimit = 8192;
    static constexpr int kGsaCapacity = 24;

    explicit NovatelAsciiReader(NovatelLogHost& host);

    // One line (frame) and the last command sent. Returns 1 when it answers
    // the command (verdict 0 accepted, 1 refused), else 0.
    int Parse(const char* frame, int length, const char* lastCommand, int& verdict);

    // Driver state of the logs.
    std::string CorrectionPortName;
    char LastGgaText[200] = {};
    int GsaSatellites[kGsaCapacity] = {};
    int GsaCount = 0;
    int GnGsaPending = 0;
    CString LogFileName;
    CString PassReplyText;
    int SourceTableActive = 0;
    CString PendingSourceLine;
    double FixedLatitude = 0.0, FixedLongitude = 0.0, FixedHeight = 0.0;

private:
    int BestPos(const CString& line, const CString& header);
    void PsrDop(const CString& line);
    void BaselineXyz(const CString& line);
    int Gsa(const CString& line, bool combined, int& verdict);
    int Gsv(const CString& line, bool glonass, int& verdict);
    int CompleteSatellites(int& verdict);
    int StatusLog(const CString& name, const CString& line, int& verdict, bool& taken);
    int FileLog(const CString& name, const CString& line, int sequence, int& verdict, bool& taken);
    int PassThrough(const CString& line, int& verdict);
    int LBandLog(const CString& name, const CString& line, int& verdict, bool& taken);
    int PortStats(const CString& line, int& verdict);
    void AddGsaNumber(int number);

    NovatelLogHost& m_Host;
};
