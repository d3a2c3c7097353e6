// G2Qelmor: the driver of the Qelmor receivers and of the models of three
// other makes built the same way. One port carries three command families
// at once:
// - NovAtel-style text lines ended by CR LF (the two NovAtel-style models),
//   answered by "<OK", "<ERROR:..." and "#VERSIONA" lines, with NovAtel
//   binary logs and NMEA sentences as output;
// - Trimble data-collector packets (STX .. ETX; every other model), answered
//   by single ACK/NAK bytes and packets 0x07 and 0x4B, with GSOF output in
//   packets 0x40;
// - the receiver's own "$$" frames ("$$", two letters, 16-bit little-endian
//   body length, body, XOR of the letters to the body, CR LF), answered by
//   "$$" or "&&" frames with the same letters: device information, internal
//   radio, internal modem, receiver files, recording and the tilt sensor.
#pragma once

#include "G2Base.h"
#include "G2Gsof.h"
#include "G2NovatelLogs.h"

#include <array>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

class G2Qelmor : public G2Base, private NovatelLogHost, private GsofHost {
public:
    static constexpr int kBufferSize = 2000;
    // The longest "$$" frame the driver builds ("$$GI" with 389 correction
    // bytes: 9 + 390).
    static constexpr int kOwnFrameSize = 400;
    static constexpr int kMaxModemCorrections = 389;
    // Field sizes of the "$$GC" body and the "$$GB" mount-point body.
    static constexpr int kModemFieldSize = 30;
    static constexpr int kModemHostSize = 40;
    static constexpr int kModemConnectionBody = 160;
    static constexpr int kModemLoginBody = 100;

    // The device information block read with "$$VC": serial number text
    // (0-6), year, month, day (ints at 8, 12, 16), version numbers A and B x
    // 10 (20, 21), battery voltage x 10 and charge (22, 23), modem type and
    // version x 10 (24, 25), and the internal radio's settings: mode (26),
    // link source (27), channel (28), power (29), air rate (30).
    using DeviceBlock = std::array<BYTE, 32>;
    enum : int {
        RADIO_MODE = 26, RADIO_SOURCE = 27, RADIO_CHANNEL = 28, RADIO_POWER = 29, RADIO_RATE = 30
    };

    // The "$$GC" connection settings of the internal modem.
    struct ModemConnection {
        int Mode = 0;                 // 0 NTRIP client, 1 station-server login
        std::string UserId;           // seven digits, else no ids are sent
        std::string StationId;        // three digits
        int Port = 0;
        std::string Apn;
        std::string User;             // NTRIP user and password (Base64 of "user:password")
        std::string Password;
        std::string MountPoint;
        std::string Host;
    };

    G2Qelmor();
    ~G2Qelmor() override;

    // ---- Connection and commands (G2Qelmor.cpp) ----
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
    int SetConstellations(int systems) override;
    int ConfigurePortOutput(int portA, int portB, int baudCode, const int* intervals) override;
    int GetPortOutput(int& portA, int& portB, int& baudCode, int* intervals) override;
    int ListFiles() override;
    int GetLoggingStatus(CString& fileName, int& value) override;
    int StartRawLogging(char* fileName, int intervalCode, int option) override;
    int StopRawLogging() override;
    int MarkOccupation(int kind, const char* pointId, const char* description) override
    {
        (void)kind;
        (void)pointId;
        (void)description;
        return 1;
    }
    int DeleteFile(const char* fileName, int length) override;
    int IsConfigurable() override { return 1; }
    int GetBasePosition(double& latitude, double& longitude, double& height) override
    {
        (void)latitude;
        (void)longitude;
        (void)height;
        return 1;
    }
    // The rows of the correction-link information window (0: none, and no
    // task-menu entry); the base's slot of that meaning.
    int DefaultAntennaId() override { return GetLinkInfoRows(); }
    int GetLinkInfoRows();

    // ---- Correction link and reference station (G2QelmorLink.cpp) ----
    int GetNtripSourceTable(int argument) override;
    int ConnectNtrip(LPCTSTR mountPoint, int format, int sendNmea) override;
    int SetupDataLink(int mode, int argument, const int* linkValues) override;
    int StopDataLink() override;
    int SetRoverMode(int format) override;
    int SetBaseMode(double latitude, double longitude, double height, int stationId, int format) override;
    // Corrections to the modem in "$$GI" frames of at most 389 bytes each.
    int WriteCorrections(const void* bytes, int length) override;

    // Internal modem ("$$G." frames): each the G2Base::SendCommand result
    // (0 acknowledged, 1 refused, 2 no reply) unless said otherwise.
    int QueryModemLogin();
    int SetModemLogin();
    int QueryModemConnection();
    // 1 (refused, nothing sent) when a value does not fit its field; the
    // reason is on the wait window.
    int SetModemConnection(int mode, const std::string& userId, const std::string& stationId,
                           const std::string& mountPoint);
    int SetModemPower(int on);
    int TestModem();
    int RequestModemSourceTable();
    int SelectModemMountpoint(const std::string& mountPoint);
    // 1 written, 0 for more than 389 bytes (nothing sent).
    int SendModemCorrections(const BYTE* bytes, int n);
    // Writes the internal radio's settings of the block when they differ
    // from the receiver's; 1 when nothing needed writing or the receiver
    // acknowledged.
    int WriteRadioSettings(const DeviceBlock& block);
    using G2Base::WriteRadioSettings;

    // ---- Tilt sensor (G2QelmorTilt.cpp) ----
    int IsTiltAvailable() override;
    int HasLevelCalibration() override { return 1; }
    int CalibrateLevel() override;
    int CanCancelLevelCalibration() override { return 1; }
    int CancelLevelCalibration(int a, int b) override;
    int GetLevelCalibrationProgress(int& percent, int& timedOut) override;
    int HasTiltSensor() override;
    int HasMagnetometerCalibration() override { return 1; }
    int CalibrateMagnetometer() override;
    int CanCancelMagnetometerCalibration() override { return 1; }
    int CancelMagnetometerCalibration(int a, int b) override;
    int GetMagnetometerCalibrationProgress(int& percent, int& timedOut) override;
    // "$$KB" with kind and value, written without a reply (tilt models
    // only; kinds 2 and 3 start a calibration's bookkeeping on every model).
    void SendTiltCommand(int kind, int value);
    // A "$$KB" reply frame (from its "$$"): 1 when it answers the pending
    // command (verdict 0), else 0. Tilt data, calibration date, calibration end.
    int ParseTiltReply(const BYTE* frame, int length, int& verdict);
    // The running calibration's progress from the time since it started;
    // the parser calls it at the end of every chunk.
    void UpdateCalibrationProgress();

    // ---- Output parsing (G2QelmorParse.cpp) ----
    int ParseData(const char* frame, int length, int& verdict) override;
    // One complete message each; 1 when it answers the pending command
    // (verdict 0 accepted, 1 rejected), else 0.
    int ParseTextLine(const BYTE* bytes, int length, int& verdict);
    int ParseDcolPacket(const BYTE* bytes, int length, int& verdict);
    int ParseOwnFrame(const BYTE* frame, int length, int& verdict);
    // One NovAtel binary log with its CRC; completes no command.
    void ParseNovatelBinary(const BYTE* frame, int length);

    // ---- Frames and packets ----
    // Appends the XOR of bytes 2 to length - 1, CR and LF to a frame of at
    // least 6 bytes; the new length, 0 (nothing appended) for a shorter
    // frame or when the three bytes do not fit the capacity.
    static int AppendFrameChecksum(BYTE* frame, int length, int capacity);
    // The whole "$$" frame of the letters and body; empty when the body
    // passes what one frame of kOwnFrameSize bytes holds.
    static std::vector<BYTE> BuildOwnFrame(const char letters[2], const BYTE* body, int n);
    // The 160-byte "$$GC" body; false with the reason in `error` (nothing
    // built) when the APN, mount point or Base64 credentials pass 30
    // characters or the host 40: a cut value could never connect.
    static bool BuildModemConnectionBody(const ModemConnection& settings, BYTE out[kModemConnectionBody],
                                         CString& error);
    // The "$$FJ" interval byte of an interval code bit.
    static int RecordingIntervalByte(int intervalCode);
    static bool IsNovatelModel(unsigned model);
    static bool IsTiltModel(unsigned model);
    // Where the controller's internet corrections go: 4 through
    // WriteCorrections, 2 raw to the receiver port.
    static int InternetDeliveryMode(unsigned model);

    // ---- Senders: each the G2Base::SendCommand result ----
    // The text with CR LF: 9 tries 300 ms apart, then after 1 s 5 more.
    // A secret line is traced by its length only.
    int SendNovatelCommand(const char* text, bool secret = false);
    // A data-collector packet through G2ZEMB::BuildDcolPacket (9 tries 500
    // ms apart); 1 without sending when the data pass 255 bytes.
    int SendDcolPacket(int type, const BYTE* data, int n, int applicationFile, int defaultRecord, int timeout);
    // An application file (packet 0x64 with its header).
    int SendApplicationFile(const BYTE* data, int n, int timeout = -1);
    // A "$$" frame; 1 (nothing sent) when it cannot be built.
    int SendOwnFrame(const char letters[2], const BYTE* body, int n, int timeout, int tries, int delayMs,
                     bool secret = false);
    // A "$$" frame written without waiting; the port's write result.
    int WriteOwnFrame(const char letters[2], const BYTE* body, int n);

    // ---- State (tests and the pages read it) ----
    int GetOutputStopDepth() const { return m_OutputStopDepth; }
    int GetBoardPortIndex() const { return m_BoardPortIndex.load(); }
    int GetLinkPortIndex() const { return m_LinkPortIndex; }
    int GetElevationMaskApplied() const { return m_ElevationMaskApplied; }
    int GetConfigurableSystems() const { return m_ConfigurableSystems; }
    int GetSupportedSystems() const { return m_ReceiverSystems; }
    int IsLinkActive() const { return m_LinkActive.load(); }
    std::string GetNovatelPortName() const;
    DeviceBlock GetDeviceInfo() const;
    std::string GetRecordingName() const;
    int GetLevelProgress() const { return m_LevelProgress.load(); }
    int GetMagneticProgress() const { return m_MagneticProgress.load(); }
    int IsLevelCalibrating() const { return m_LevelCalibrating.load(); }
    int IsMagneticCalibrating() const { return m_MagneticCalibrating.load(); }

protected:
    unsigned ModelCode();
    bool IsNovatel() { return IsNovatelModel(ModelCode()); }
    // Stores the block, under the state lock (the parser fills it).
    void SetDeviceInfo(const DeviceBlock& block);
    void SetRecordingName(const std::string& name);

    // Link steps (G2QelmorLink.cpp).
    int PrepareLinkPort();
    int SetupControllerInternet();
    void RebuildRadioChoices(const DeviceBlock& block);
    int ModemChain(int kind, int& errors);
    int CorrectionOutputRecord(int format);

    // Written by the senders; the parser only reads the board port and
    // the pending command.
    int m_OutputStopDepth = 0;
    int m_LinkPortIndex = 1;
    int m_ElevationMaskApplied = -1;
    int m_ConfigurableSystems = 0;
    std::atomic<int> m_LinkActive{0};

    // The tilt sensor's calibration: set by the slots, advanced and ended by
    // the parser.
    std::atomic<int> m_LevelCalibrating{0}, m_MagneticCalibrating{0};
    std::atomic<int> m_LevelProgress{0}, m_MagneticProgress{0};
    std::atomic<DWORD> m_CalibrationStart{0};

    // Written by the parser on the reader thread, read by the senders:
    // guarded by m_StateLock (the board port is a single word).
    mutable std::mutex m_StateLock;
    DeviceBlock m_DeviceInfo{};
    std::string m_RecordingName;
    std::string m_NovatelPortName = "com2";
    std::atomic<int> m_BoardPortIndex{0};

private:
    // NovatelLogHost (G2QelmorParse.cpp): what the binary log reader needs.
    G2Data& LogData() override;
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

    // Output parsing (G2QelmorParse.cpp).
    // Looks from position + 3 for a complete "$$"/"&&" frame inside the
    // damaged log or packet at the position, parses it and cuts it out of
    // the buffer; 1 when one was cut out, 0 when none, -1 when a frame is
    // not complete yet (the walk stops).
    int RescueOwnFrame(int position, int& result, int& verdict);
    G2Data& GsofData() override { return m_WorkingData; }
    double GsofAntennaHeight() override;
    void GsofCommitPosition() override { CommitPosition(1, 0); }
    void ReadDeviceInfo(const BYTE* frame, int length);
    // The "$$FM" directory entries; verdict 1 on a file already listed.
    int ReadFileEntries(const BYTE* body, int count);

    // The reader thread's buffers (the first connection step empties them
    // after a failed identification; the parser clears them on its next
    // chunk when asked).
    BYTE m_RxBuffer[kBufferSize] = {};
    int m_RxLength = 0;
    GsofReader m_Gsof;
    std::atomic<bool> m_ClearBuffers{false};
    NovatelBinaryReader m_Binary{NovatelBinaryReader::QELMOR, *this};
};
