// The Oskavel receiver drivers.
//
// G2Oskavel (model 0x80840002) speaks a NovAtel-compatible command set:
// abbreviated commands answered by "<OK" lines and "#VERSIONA" logs, with
// positions and the reference station as NovAtel binary logs and satellites
// as NMEA GSA/GSV, plus "$GPNTR" with the rover-to-base vector.
//
// G2Oskavel2 (models 0x80840004 and 0x80840008) speaks the make's own text
// command set: commands acknowledged by "<WORD-OK" lines and settings
// reported by "#..." reply logs, beside the binary logs the receiver sends
// by itself. Model 0x80840008 carries a tilt sensor (IMU pole-tip position
// or electronic bubble).
//
// Both cut the byte stream with OskavelSplitter.
#pragma once

#include "G2Base.h"
#include "G2Data.h"
#include "G2DataRadioConfig.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

// Cuts the receiver's byte stream into printable text lines (ended by CR)
// and NovAtel binary frames (0xAA 0x44 0x12). At most kCapacity bytes are
// held; older bytes are dropped first. A read index marks the first byte
// not yet consumed, so dropping bytes from the front costs nothing until
// the buffer is compacted.
class OskavelSplitter {
public:
    static constexpr int kCapacity = 40000;

    struct Sink {
        // A text line without its CR; returns 1 when recognised (verdict set).
        std::function<int(const BYTE*, int, int&)> Line;
        // A binary log: id, GPS week, seconds of week, body, body length.
        std::function<void(int, int, double, const BYTE*, int)> Log;
    };

    // versionZeros: a zero byte does not end a line that begins with "#ver"
    // (the own command set's version reply holds zero bytes).
    explicit OskavelSplitter(bool versionZeros = false) : m_VersionZeros(versionZeros) {}

    // Appends the chunk and hands on every complete line and frame. The OR
    // of the line results; verdict is the one the last recognised line set.
    int Feed(const BYTE* bytes, int length, const Sink& sink, int& verdict);
    int Pending() const { return m_End - m_Start; }
    // The pending bytes (tests).
    std::string PendingBytes() const
    {
        return std::string(reinterpret_cast<const char*>(m_Buffer.data() + m_Start), std::size_t(m_End - m_Start));
    }
    void Clear() { m_Start = m_End = m_LineScanned = 0; }

private:
    void Append(const BYTE* bytes, int length);
    void Drop(int n)
    {
        m_Start += n;
        m_LineScanned = 0;
    }

    bool m_VersionZeros;
    std::vector<BYTE> m_Buffer = std::vector<BYTE>(2 * kCapacity);
    int m_Start = 0, m_End = 0;
    // Bytes of the incomplete line in front already examined (0: none).
    int m_LineScanned = 0;
};

// The binary logs both drivers read (position, velocity, precision,
// reference station, satellite visibility). The caller holds nothing; the
// records are the driver's working data.
struct OskavelLogContext {
    G2Data* Data = nullptr;
    double PhaseCentreHeight = 0.0;
    // 1: the height of BESTPOS is ellipsoidal less the antenna; 0: the
    // undulation at 32 is added first (the own command set).
    int EllipsoidalHeights = 1;
    std::atomic<float>* Undulation = nullptr;
    // WGS84 geocentric to geodetic; 1 on success.
    std::function<int(double, double, double, double&, double&, double&)> ToGeodetic;
    // Publishes the working record (newFix, tiltRefresh).
    std::function<void(int, int)> Commit;
};
// Reads one log; ids other than 42, 99, 174, 175 and (with satellites) 1043
// are ignored. The SATVIS2 count is checked against the body length.
void OskavelReadLog(const OskavelLogContext& context, int id, int week, double secondsOfWeek, const BYTE* body,
                    int length, bool satellites);

// Splits an 8-bit line into fields at ',' ';' '*' (zero bytes kept); field
// 1 is the log name or sentence address.
std::vector<std::string> OskavelFields(const std::string& line);

class G2Oskavel : public G2Base {
public:
    G2Oskavel();
    ~G2Oskavel() override;

    int InitConnection() override;
    int ConfigureReceiver() override;
    int Shutdown(int stopOutputs, int powerOff) override;
    int SetAntenna(CString& text) override
    {
        (void)text;
        return 1;
    }
    int SetElevationMask() override;
    int QueryReceiverInfo() override;
    int QueryBaseInfo() override { return 1; }
    int RequestSatelliteInfo(int option) override
    {
        (void)option;
        return 1;
    }
    int StartDataOutput() override;
    int StopDataOutput() override;
    int SetDynamics(int moving, int send) override
    {
        (void)moving;
        (void)send;
        return 1;
    }
    int RestartDataOutput(int rateCode) override;
    int ResetRtk() override;
    int CanResetRtk() override { return 1; }
    int IsConfigurable() override { return 1; }
    int GetNtripSourceTable(int argument) override;
    int ConnectNtrip(LPCTSTR mountPoint, int format, int sendNmea) override;
    int SetupDataLink(int mode, int argument, const int* linkValues) override;
    int StopDataLink() override;
    int SetRoverMode(int format) override;
    int SetBaseMode(double latitude, double longitude, double height, int stationId, int format) override;
    int GetBasePosition(double& latitude, double& longitude, double& height) override
    {
        (void)latitude;
        (void)longitude;
        (void)height;
        return 1;
    }
    // The rows of the correction-link information (0: none, no menu entry).
    int DefaultAntennaId() override;
    int ParseData(const char* frame, int length, int& verdict) override;

    // The antenna-type command of the reference station: the IGS code of the
    // profile antenna (columns 1-16 of its NGS record); empty when blank.
    std::string AntennaTypeCommand();
    int GetControllerOnCom1() const { return m_ControllerOnCom1.load(); }
    const std::string& GetOutputPortName() const { return m_OutputPortName; }
    int PendingBytes() const { return m_Splitter.Pending(); }

    // Sends the text with CR LF: 0 acknowledged, 1 refused, 2 no reply.
    int SendLine(const char* text, int timeoutSeconds = -1, int tries = 1, bool secret = false);

private:
    int ParseReplyLine(const BYTE* line, int length, int& verdict);
    bool Sent(const char* text, int& failures);
    bool SentF(int& failures, const char* format, ...) __attribute__((format(printf, 3, 4)));
    OskavelLogContext LogContext();

    OskavelSplitter m_Splitter{false};
    std::string m_OutputPortName = "com2";
    std::atomic<int> m_ControllerOnCom1{0};
};

class G2Oskavel2 : public G2Base {
public:
    static constexpr unsigned kTiltModel = 0x80840008;

    G2Oskavel2();
    ~G2Oskavel2() override;

    // ---- Connection and commands (G2Oskavel2.cpp) ----
    int InitConnection() override;
    int ConfigureReceiver() override;
    int Shutdown(int stopOutputs, int powerOff) override;
    int SetAntenna(CString& text) override;
    int SetElevationMask() override;
    int QueryReceiverInfo() override;
    int QueryBaseInfo() override { return 1; }
    int RequestSatelliteInfo(int option) override
    {
        (void)option;
        return 1;
    }
    int StartDataOutput() override { return 1; }
    int StopDataOutput() override { return 1; }
    int SetDynamics(int moving, int send) override
    {
        (void)moving;
        (void)send;
        return 1;
    }
    int RestartDataOutput(int rateCode) override;
    int GetLoggingStatus(CString& fileName, int& value) override;
    int StartRawLogging(char* fileName, int intervalCode, int option) override;
    int StopRawLogging() override;
    int IsConfigurable() override { return 1; }
    int GetNtripSourceTable(int argument) override;
    int ConnectNtrip(LPCTSTR mountPoint, int format, int sendNmea) override;
    int GetBasePosition(double& latitude, double& longitude, double& height) override
    {
        (void)latitude;
        (void)longitude;
        (void)height;
        return 1;
    }
    int DefaultAntennaId() override;

    // ---- Correction link, radio and reference station (G2Oskavel2Link.cpp) ----
    int SetupDataLink(int mode, int argument, const int* linkValues) override;
    int StopDataLink() override;
    int SetRoverMode(int format) override;
    int SetBaseMode(double latitude, double longitude, double height, int stationId, int format) override;

    // ---- Tilt and electronic bubble (G2Oskavel2Parse.cpp) ----
    int GetTiltModes() override;
    int HasTilt() override { return 1; }
    int SetTilt(int on) override;
    int GetTilt(int& on) override;
    // The IMU's pole-tip compensation (the tilt model in IMU mode).
    int HasTiltSensor() override { return CompensatesTiltInternally(); }
    // The electronic bubble.
    int IsTiltAvailable() override { return 1; }
    int HasLevelCalibration() override;
    int CalibrateLevel() override;
    int CompensatesTiltInternally() override;

    // ---- Parsing (G2Oskavel2Parse.cpp) ----
    int ParseData(const char* frame, int length, int& verdict) override;

    // The pole-tip standard deviations: the attitude's deviations propagated
    // to first order through the pole vector of length L turned by roll r,
    // pitch p and yaw y, with the GNSS deviations added.
    static void ComputeTipSigmas(double L, double r, double p, double y, double sr, double sp, double sy,
                                 double sigmaLat, double sigmaLon, double sigmaHeight, double out[3]);
    // The "#radiocfg" reply into the record; 1 when every field converted.
    static int FillRadioSettings(G2DataRadioConfig& radio, const std::vector<std::string>& fields, bool reference);

    // Copies of what the reader thread writes, taken under the records' lock.
    void CopyRadioSettings(G2DataRadioConfig& out);
    // Stores the user's radio choice for the next write (mode 4).
    void StoreRadioSettings(const G2DataRadioConfig& radio);
    std::vector<G2DataNTRIPMountpoint> CopySourceTable();
    void CopyHardware(G2DataHardware& out);
    std::vector<G2DataFile> CopyFileList();
    CString GetStaticFileName();
    int GetStaticManual() const { return m_StaticManual.load(); }
    float GetUndulation() const { return m_Undulation.load(); }
    int PendingBytes() const { return m_Splitter.Pending(); }

    // Sends the text with CR LF: 0 acknowledged, 1 refused, 2 no reply.
    int SendLine(const char* text, int timeoutSeconds = -1, int tries = 1, bool secret = false);
    // A command value may go into a blank-separated command line when it
    // holds no CR, LF, NUL or blank. Else 0 with the reason in `error`.
    static int IsCommandValue(const std::string& value, CString& error);

private:
    int ParseReplyLine(const BYTE* line, int length, int& verdict);
    void ReadBubble(const std::vector<std::string>& fields);
    void ReadTiltData(const std::vector<std::string>& fields);
    bool ValueAllowed(const std::string& value);
    int ElevationMask();
    bool IsTiltModel();
    OskavelLogContext LogContext();

    OskavelSplitter m_Splitter{true};
    // Guards the records the reader thread writes and dialogs read: the
    // radio settings, source table, hardware texts, file list and the
    // static-recording members.
    mutable std::mutex m_RecordLock;
    std::atomic<int> m_StaticManual{0};
    CString m_StaticFileName;
    std::atomic<float> m_Undulation{0.0f};
};
