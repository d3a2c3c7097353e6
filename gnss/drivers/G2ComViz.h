// G2ComViz: the driver of the receivers built on ComViz boards. The board
// speaks two languages on one port: NovAtel-style text commands (one a line,
// acknowledged by a line starting "OK!") and "$$" frames of its own ("$$",
// two command letters, 0x18, payload length, payload, XOR of the letters to
// the payload, CR LF) for system information, the internal radio, raw-data
// recording and forwarded corrections. Positions, precision, satellites and
// the tilt and INS state arrive as NovAtel binary logs, read by the shared
// binary reader (G2NovatelLogs.h) with this driver as host.
//
// The board tells which receiver it sits in by the three-character board
// code of its system-information reply; the model table turns the code into
// the model text, the radio port and the tilt kind (inertial unit or tilt
// sensor with magnetometer).
#pragma once

#include "G2Base.h"
#include "G2NovatelLogs.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// 1 when both date-times are valid and the first is later than the second;
// 0 otherwise (also for a null pointer).
bool IsLaterDateTime(const COleDateTime* first, const COleDateTime* second);

// Cuts the receiver's byte stream into text lines, "$$" board frames and
// NovAtel binary frames. Bytes are appended at the end; a read index marks
// the first byte not yet consumed, so dropping bytes from the front costs
// nothing until the buffer is compacted (once per Feed, and only when
// more room is needed).
class ComVizSplitter {
public:
    static constexpr int kCapacity = 40000;
    enum Kind : int { LINE = 1, BOARD_FRAME = 2, BINARY = 3 };

    // Appends the chunk and calls message(kind, bytes, length) for every
    // complete message, in order. A line is handed over without its CR.
    void Feed(const BYTE* bytes, int length, const std::function<void(int, const BYTE*, int)>& message);
    int Pending() const { return m_End - m_Start; }
    void Clear() { m_Start = m_End = m_LineScanned = 0; }

private:
    void Append(const BYTE* bytes, int length);
    // Removes the byte at the offset from the pending bytes (the bytes before
    // it move up by one).
    void DeleteAt(int offset);

    std::vector<BYTE> m_Buffer = std::vector<BYTE>(2 * kCapacity);
    int m_Start = 0, m_End = 0;
    // Bytes of the incomplete text line in front already read (0: none).
    int m_LineScanned = 0;
};

class G2ComViz : public G2Base, private NovatelLogHost, private NovatelImuState {
public:
    static constexpr int kMaxCorrectionChunk = 55;

    // One row of the model table.
    struct ModelEntry {
        const char* Codes[4];
        const char* Format;
        int Index;
        const char* RadioPort;
        int Imu, TiltSensor, FixedRate, AntennaId;
    };
    // The row of the board code; null for an unknown code.
    static const ModelEntry* FindModel(const char* code);

    G2ComViz();
    ~G2ComViz() override;

    // ---- Connection and commands ----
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
    int StartDataOutput() override;
    int StopDataOutput() override;
    int SetDynamics(int moving, int send) override
    {
        (void)moving;
        (void)send;
        return 1;
    }
    int RestartDataOutput(int rateCode) override;
    int SetConstellations(int systems) override;
    int ConfigurePortOutput(int portA, int portB, int baudCode, const int* intervals) override;
    int GetPortOutput(int& portA, int& portB, int& baudCode, int* intervals) override;
    int StartRawLogging(char* fileName, int intervalCode, int option) override;
    int StopRawLogging() override;
    int IsConfigurable() override { return 1; }
    int GetBasePosition(double& latitude, double& longitude, double& height) override
    {
        (void)latitude;
        (void)longitude;
        (void)height;
        return 1;
    }

    // ---- Correction link and reference station (G2ComVizLink.cpp) ----
    int GetNtripSourceTable(int argument) override;
    int ConnectNtrip(LPCTSTR mountPoint, int format, int sendNmea) override;
    int SetupDataLink(int mode, int argument, const int* linkValues) override;
    int StopDataLink() override;
    int SetRoverMode(int format) override;
    int SetBaseMode(double latitude, double longitude, double height, int stationId, int format) override;
    // The rows of the correction-link information (0: none, no menu entry).
    int DefaultAntennaId() override;
    int WriteCorrections(const void* bytes, int length) override;

    // ---- Tilt and IMU (G2ComVizTilt.cpp) ----
    int HasTilt() override;
    int SetTilt(int on) override;
    int GetTilt(int& on) override;
    int CompensatesTiltInternally() override;
    int HasMagnetometerCalibration() override;
    int CanStartImuCalibration() override { return 1; }
    CString GetStartCalibrationCaption() override;
    int StartImuCalibration() override;
    int CanCancelImuCalibration() override { return 1; }
    CString GetCancelCalibrationCaption() override;
    int CancelImuCalibration() override;
    int GetCalibrationDate(int& year, int& month, int& day, int& hour, int& minute, int& second) override;
    int ApplyTiltSettings() override;
    int IsTiltAvailable() override;
    int HasLevelCalibration() override;
    int CalibrateLevel() override;
    int CanCancelLevelCalibration() override { return 1; }
    int CancelLevelCalibration(int a, int b) override;
    int GetLevelCalibrationProgress(int& percent, int& timedOut) override;
    int HasTiltSensor() override;
    int HasImu() override;
    int CalibrateMagnetometer() override;
    int CanCancelMagnetometerCalibration() override { return 1; }
    int CancelMagnetometerCalibration(int a, int b) override;
    int GetMagnetometerCalibrationProgress(int& percent, int& timedOut) override;
    int AppliesDeclinationInternally() override { return 1; }
    int UsesMagneticFieldLimit() override;

    // ---- Parsing (G2ComVizParse.cpp) ----
    int ParseData(const char* frame, int length, int& verdict) override;

    // ---- Frames ----
    // The board's "$$" frame; empty when the payload exceeds 255 bytes.
    static std::vector<BYTE> BuildFrame(const char letters[2], const BYTE* payload, int n);
    // A radio text command: the text, "*", the XOR of its characters as two
    // upper-case hex digits.
    static std::string RadioLine(const std::string& text);
    // The rate byte of a raw-logging interval code; 0 for a code without one.
    static int RawRateByte(int intervalCode);

    // A command value may go into a blank-separated command line when it
    // holds no CR, LF, NUL or blank. Else 0 with the reason in `error`; the
    // value is never altered.
    static int IsCommandValue(const std::string& value, CString& error);

    // Sends the text with CR LF: 0 acknowledged, 1 refused, 2 no reply.
    // A secret line (it carries a password) is traced with its length only.
    int SendLine(const char* text, int timeoutSeconds = -1, int tries = 1, bool secret = false);

    // ---- State (tests and the tilt pages read it) ----
    const std::string& GetBoardCode() const { return m_BoardCode; }
    const std::string& GetModelText() const { return m_ModelText; }
    int GetModelIndex() const { return m_ModelIndex.load(); }
    const std::string& GetRadioPort() const { return m_RadioPort; }
    const std::string& GetDataLinkPort() const { return m_DataLinkPort; }
    const std::string& GetSerialText() const { return m_SerialText; }
    int GetImuModel() const { return m_ImuModel.load(); }
    int GetTiltSensorModel() const { return m_TiltSensorModel.load(); }
    int GetFixedRateModel() const { return m_FixedRateModel.load(); }
    int GetPortBaudCode() const { return m_PortBaudCode; }
    int GetCom1BinaryLogs() const { return m_Com1BinaryLogs; }
    int GetNmeaRateCode(int i) const { return i >= 0 && i < 8 ? m_NmeaRateCodes[i] : 0; }
    int GetHighRateActive() const { return m_HighRateActive.load(); }
    int GetInsActive() const { return m_InsActive.load(); }
    // Restore threads started so far.
    int GetRestoreThreadsStarted() const { return m_RestoreThreadsStarted.load(); }
    // Waits for a running restore thread to end and joins it.
    void JoinRestoreThread();
    // The calibration statuses and dates as the tilt sensor status log left them.
    int GetLevelCalibrationStatus() const { return m_LevelStatus.load(); }
    int GetMagneticCalibrationStatus() const { return m_MagneticStatus.load(); }
    void SetCalibrationStartTickForTest(DWORD tick) { m_CalibrationStartTick = tick; }

private:
    // NovatelLogHost
    G2Data& LogData() override { return m_WorkingData; }
    void CommitLog(int newFix, int tiltRefresh) override;
    double PhaseCentreHeight() override;
    int EcefToGeodetic(double x, double y, double z, double& latitude, double& longitude, double& height) override;
    CString SolutionTypeText(int solutionType) override;
    DWORD TickMs() override;
    G2DataHardware& Hardware() override { return m_Hardware; }
    G2DataNTRIPSourcetable& SourceTable() override { return m_SourceTable; }
    G2DataFileList& FileList() override { return m_FileList; }
    void SetConfigurableSystems(int systems) override { m_ReceiverSystems = systems; }
    TiltSettings Tilt() override;
    int TiltOffsetScreenActive() override { return IsTiltOffsetScreenActive(); }

    // NovatelImuState
    void SetInsActive(int active) override { m_InsActive = active; }
    int CalibrationComplete() const override { return m_CalibrationComplete.load(); }
    void SetCalibrationComplete(int complete) override { m_CalibrationComplete = complete; }
    int ImuModel() const override { return m_ImuModel.load(); }
    void RestoreRatesAsync() override;
    void SetMagneticCalibrationStatus(int status) override { m_MagneticStatus = status; }
    void SetLevelCalibrationStatus(int status) override { m_LevelStatus = status; }
    void SetCalibrationDates(const COleDateTime& first, const COleDateTime& second) override;
    DWORD LastTiltLogTick() const override { return m_LastTiltLogTick.load(); }
    void SetLastTiltLogTick(DWORD tick) override { m_LastTiltLogTick = tick; }

    int Rover();
    int RateCode();
    // Sends the line; counts a failure when it is not acknowledged.
    bool Sent(const char* text, int& failures, int timeoutSeconds = -1, bool secret = false);
    // Formats and sends; counts a failure.
    bool SentF(int& failures, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // Refuses the value on the wait window; false then.
    bool ValueAllowed(const std::string& value);
    void SendRateCommands(int rateCode, int* failures);
    void SetCalibrationRates(int restore);
    int CalibrationProgress(int status, double factor, int& percent, int& failed);

    // Link steps (G2ComVizLink.cpp): false when a step says to stop.
    bool SetupRadioLink(int type, int& failures);
    bool SetupModemLink(int type, int& failures, bool& modeStep);
    bool SetupInternetLink(int& failures, bool& modeStep);
    bool SendRadioSetting(int modeDigit);

    // Parsing.
    int ReadLine(const BYTE* bytes, int length, int& verdict);
    int ReadBoardFrame(const BYTE* frame, int length, int& verdict);
    int ReadBinary(const BYTE* frame, int length, int& verdict);
    bool Acknowledges(const char* last);
    std::string LastCommandText();

    ComVizSplitter m_Splitter;             // the reader thread's
    std::atomic<bool> m_ClearSplitter{false};   // set by a new connection
    NovatelBinaryReader m_Binary{NovatelBinaryReader::COMVIZ, *this, this};

    // Written on the reader thread by the replies the senders wait for.
    std::string m_DataLinkPort = "com2";
    std::string m_RadioPort = "com2";
    std::string m_SerialText;
    std::string m_BoardCode;
    std::string m_ModelText;
    std::atomic<int> m_ModelIndex{0};
    std::atomic<int> m_ImuModel{0}, m_TiltSensorModel{0}, m_FixedRateModel{0};
    std::atomic<int> m_NetServerSetup{0};
    int m_PortBaudCode = 0;
    int m_NmeaRateCodes[8] = {};
    int m_Com1BinaryLogs = 0;

    // Tilt and calibration.
    std::atomic<int> m_InsActive{0}, m_CalibrationComplete{0}, m_HighRateActive{0};
    std::atomic<DWORD> m_CalibrationStartTick{0};
    std::atomic<int> m_LevelStatus{0}, m_MagneticStatus{0};
    std::mutex m_DateLock;
    COleDateTime m_CalibrationDate1, m_CalibrationDate2;
    std::atomic<DWORD> m_LastTiltLogTick{0};

    // The restore thread: one at a time, always joined.
    std::mutex m_RestoreLock;
    std::thread m_RestoreThread;
    std::atomic<bool> m_RestoreRunning{false};
    std::atomic<int> m_RestoreThreadsStarted{0};
};
