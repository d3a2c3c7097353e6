// G2XYZ1: the driver of the receivers that take comma-separated commands led
// by a verb ("GET", "SET", "LOG", "UNLOG", "PPK", "SAVECONFIG") and answer
// each with a line that repeats the verb after "#". Positions come as
// NovAtel-style ASCII "#BESTPOSA" and "#REFSTATION" logs, satellites as
// "$..SAV"/"$..SAU" cycles, dilution as GSA, and the inertial tilt sensor
// reports through "$INS.NAVI" and "$INS.CAL". A heartbeat keeps the
// receiver's link alive while the driver lives.
#pragma once

#include "G2Base.h"
#include "G2SharedBodies.h"

#include <atomic>
#include <mutex>
#include <string>

class G2XYZ1 : public G2Base {
public:
    // The used-satellite list's room: numbers past it are dropped.
    static constexpr int kUsedRoom = 100;
    // The heartbeat's period and the bound its stop waits for it.
    static constexpr DWORD kHeartbeatMs = 30000;
    static constexpr DWORD kHeartbeatStopMs = 6000;

    G2XYZ1();
    ~G2XYZ1() override;

    // ---- Session, configuration, queries and tilt (G2XYZ1.cpp) ----
    int InitConnection() override;
    int ConfigureReceiver() override;
    int Shutdown(int stopOutputs, int powerOff) override;
    int SetAntenna(CString& text) override;
    int SetElevationMask() override;
    int QueryReceiverInfo() override;
    int QueryBaseInfo() override { return 1; }
    int RequestSatelliteInfo(int) override { return 1; }
    int StartDataOutput() override;
    int StopDataOutput() override;
    int SetDynamics(int, int) override { return 1; }
    int RestartDataOutput(int rateCode) override;
    int SetConstellations(int systems) override;
    int GetConstellations(int& systems) override;
    int ColdReset() override { return 1; }
    int ClearCorrectionMode() override { return 1; }
    int GetMemoryInfo() override;
    int GetLoggingStatus(CString& fileName, int& value) override;
    int StartRawLogging(char* fileName, int intervalCode, int option) override;
    int StopRawLogging() override;
    int MarkOccupation(int kind, const char* pointId, const char* description) override;
    int ResetRtk() override;
    int IsConfigurable() override { return 1; }
    int DefaultAntennaId() override { return SharedRoverLinkInfoMask(*this); }
    int WriteCorrections(const void*, int) override { return 1; }
    // The inertial sensor: the capability questions answer whether the
    // receiver listed one; the calibration can always be started and
    // cancelled, and the receiver applies the declination itself.
    int HasTilt() override { return m_TiltAvailable.load(); }
    int SetTilt(int on) override;
    int GetTilt(int& on) override { return SharedGetTilt(*this, on); }
    int CompensatesTiltInternally() override { return m_TiltAvailable.load(); }
    int HasMagnetometerCalibration() override { return m_TiltAvailable.load(); }
    int CanStartImuCalibration() override { return 1; }
    CString GetStartCalibrationCaption() override { return SharedStartCalibrationCaption(); }
    int StartImuCalibration() override;
    int CanCancelImuCalibration() override { return 1; }
    CString GetCancelCalibrationCaption() override { return SharedCancelCalibrationCaption(); }
    int CancelImuCalibration() override;
    int IsTiltAvailable() override { return m_TiltAvailable.load(); }
    int HasTiltSensor() override { return m_TiltAvailable.load(); }
    // The level dialog offers the IMU calibration of a receiver with a sensor.
    int HasImu() override { return m_TiltAvailable.load(); }
    int AppliesDeclinationInternally() override { return 1; }

    // ---- Correction link, rover and base (G2XYZ1Link.cpp) ----
    int GetNtripSourceTable(int argument) override;
    int ConnectNtrip(LPCTSTR mountPoint, int format, int sendNmea) override;
    int SetupDataLink(int mode, int argument, const int* linkValues) override;
    int StopDataLink() override;
    int SetRoverMode(int format) override;
    int SetBaseMode(double latitude, double longitude, double height, int stationId, int format) override;
    int GetBasePosition(double& latitude, double& longitude, double& height) override;
    // "GET,MODE", then "SET,MODE,<word>" when the receiver is in another
    // mode; 1 when the query passed and the change, if sent, passed.
    int SetMode(const char* word);

    // ---- Replies and records (G2XYZ1Parse.cpp) ----
    int ParseData(const char* frame, int length, int& verdict) override;

    // ---- Heartbeat ----
    // Sends "SET,HEART,60"; starts the heartbeat thread unless it runs (1
    // started, 0 already running or not startable).
    int StartHeartbeat();
    // Stops the heartbeat and joins it; 0 when it needed longer than the
    // bound (it is joined all the same), else 1.
    int StopHeartbeat();
    bool IsHeartbeatRunning() const { return m_hHeartbeat != nullptr; }

    // Sends the text with CR LF: the default time-out, 1 try, 1000 ms; a
    // secret line carries a password and is traced masked.
    int SendLine(const char* text, bool secret = false);

    // ---- State the parser writes (tests and the pages read it) ----
    CString GetModeText();
    CString GetDataLinkText();
    int GetConstellationMask() const { return m_ConstellationMask.load(); }
    int GetTiltAvailable() const { return m_TiltAvailable.load(); }
    int IsInsNavigating() const { return m_Ins.navigating.load(); }
    int IsCalibrating() const { return m_Ins.calibrating.load(); }
    int GetCalibrationProgressSum() const { return m_Ins.progressSum.load(); }
    int GetLoggingFlag() const { return m_Logging.load(); }
    // The receiver's antenna values A, B, C, D of the last "GET,ANTENNA".
    void GetAntennaValues(double values[4]);
    // The used-satellite numbers of the running SAU cycle.
    int GetUsedCount();
    int GetUsedAt(int index);
    G2DataPosGeod GetReferencePosition();

protected:
    // The pending command without CR LF (the reader holds the command lock).
    std::string PendingCommand() const;
    double AntennaHeightOf(int kind);
    int GnssMode();
    // Parser pieces.
    int ParseReply(const CString& line, int& verdict);
    int StoreGetValue(const CString& key, const CString& value);
    void ParseBestPos(const CString& line);
    void ParseRefStation(const CString& line);
    void ParseSav(const CString& line);
    void ParseSau(const CString& line);
    // Link pieces.
    int LinkCommand(const char* word);
    int ReadRadio();
    int WriteRadio();
    int NetworkSettings(const char* mountPoint);

    void HeartbeatMain();

    std::mutex m_StateLock;   // the texts, the antenna values, the used list and the reference
    CString m_ModeText;
    CString m_DataLinkText;
    double m_Antenna[4] = {};
    int m_Used[kUsedRoom] = {};
    int m_UsedCount = 0;
    G2DataPosGeod m_Reference;
    std::atomic<int> m_ConstellationMask{0};
    std::atomic<int> m_TiltAvailable{0};
    std::atomic<int> m_Logging{0};
    InsTiltState m_Ins;

    // The heartbeat thread with its own events (unnamed: no other driver
    // shares them). The wake event asks it to end a calibration the
    // receiver reported done: the reader thread that saw the report may not
    // wait for a reply itself.
    HANDLE m_hHeartbeat = nullptr;
    HANDLE m_hHeartbeatStop = nullptr;
    HANDLE m_hHeartbeatPause = nullptr;
    HANDLE m_hHeartbeatWake = nullptr;
};
