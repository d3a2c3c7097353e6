// G2Leica2: the newer receivers of the proprietary-sentence family (Leica
// models 0x40 to 0x4000 and the Kestrin models built on them). They speak
// the sentences of G2LeicaGrammar.h ("$PLEIQ" queries, "$PLEIS" settings,
// "$PLEIR" replies) over a raw byte stream that the driver frames itself,
// with numbered configuration flags ("CFG"), configuration sets ("CNF"),
// the receiver's radio and modem devices ("DPM"), its network link ("NET"),
// recording in the receiver's own format or RINEX, tilt and RTK options.
//
// Files: G2Leica2.cpp (sender, connection, configuration, queries),
// G2Leica2Parse.cpp (the framer and the sentence steps), G2Leica2Link.cpp
// (correction links, rover and base, NTRIP through the modem),
// G2Leica2Files.cpp (memory, files, recording, L-band, tilt, RTK options).
#pragma once

#include "G2Base.h"
#include "G2LeicaGrammar.h"
#include "TimedMutex.h"

#include <atomic>
#include <mutex>
#include <string>

class G2Leica2 : public G2Base {
public:
    // Makes and the model bits that switch behaviour.
    enum : unsigned { MAKE_LEICA = 0x00100000, MAKE_KESTRIN = 0x80010000 };
    enum : unsigned {
        LEICA_0x40 = 0x00100040, LEICA_0x80 = 0x00100080, LEICA_0x100 = 0x00100100, LEICA_0x800 = 0x00100800,
        LEICA_TILT = 0x00101000, LEICA_0x4000 = 0x00104000,
        KESTRIN_0x2 = 0x80010002, KESTRIN_0x8 = 0x80010008, KESTRIN_0x20 = 0x80010020, KESTRIN_0x40 = 0x80010040
    };
    // The receiver's numbered configuration flags.
    enum : int {
        CFG_SYSTEMS = 64, CFG_QUALITY = 256, CFG_FIX_MODE = 4096, CFG_OUTPUT_VARIANT = 16384,
        CFG_RADIO = 32768, CFG_LBAND = 65536, CFG_TILT = 131072
    };
    // Link kinds of the profile's correction mode beyond the base's.
    enum : int { LINK_CONFIGURED = 16, LINK_LBAND = 0x40000 };
    // SetupDataLink operations.
    enum : int { OP_ROVER = 1, OP_BASE = 2, OP_READ = 3, OP_WRITE = 4 };
    // The modem's uses (profile "Mobile" "Mode").
    enum : int { MOBILE_DIAL = 2, MOBILE_TCP = 4, MOBILE_NTRIP_CLIENT = 8, MOBILE_NTRIP_SERVER = 16 };
    // Receiver directories of the file listing.
    enum : int { DIR_LOG = 104, DIR_RINEX = 126 };

    static constexpr int kReceiveBufferSize = 8000;
    static constexpr int kRecordingNameSize = 200;
    // The latency tolerance (ms) with the point-measurement screen closed and
    // open, and the wait for its lock.
    static constexpr double kToleranceMoving = 1200.0, kToleranceMeasuring = 5000.0;
    static constexpr DWORD kToleranceLockWaitMs = 500;
    // A position without a latency the receiver could measure.
    static constexpr long kLatencyUnknown = 65535;
    // A ZDA this long after the last position means the positions stopped.
    static constexpr DWORD kPositionSilenceMs = 1750;
    // Bounds on the receiver-driven enumerations: devices of a DPM listing,
    // blocks of one directory.
    static constexpr int kMaxDevices = 64;
    static constexpr int kMaxDirectoryBlocks = 1000;
    // The link flag waits (s).
    static constexpr int kConnectionWaitSeconds = 20;

    enum : UINT {
        IDS_RADIO_READ = 15143, IDS_RADIO_WRITE = 15144, IDS_FORMAT_SETTING = 15150, IDS_MODEM_STARTING = 15160,
        IDS_INTERNET_CONNECT = 15599, IDS_MODEM_INTERNET = 15600, IDS_DIALLING = 15601, IDS_MOUNT_DETAILS = 15602,
        IDS_STATION_NOTICE_TITLE = 15192, IDS_STATION_ESTABLISHED = 15604, IDS_STATION_INTERRUPTED = 15605,
        IDS_RECEIVER_ERROR = 15614, IDS_KESTRIN_ERROR = 15615, IDS_NOT_AVAILABLE = 26821, IDS_LOGGING_TITLE = 26804,
        // The names of the fields a refused value is reported for, and the
        // refusals of this driver.
        IDS_FIELD_REFUSED = 77300, IDS_FIELD_MOUNT_POINT = 77301, IDS_FIELD_NTRIP_USER = 77302,
        IDS_FIELD_NTRIP_PASSWORD = 77303, IDS_FIELD_APN = 77304, IDS_FIELD_APN_USER = 77305,
        IDS_FIELD_APN_PASSWORD = 77306, IDS_FIELD_PIN = 77307, IDS_FIELD_PUK = 77308, IDS_FIELD_DIAL_NUMBER = 77309,
        IDS_FIELD_FILE_NAME = 77310, IDS_FIELD_POINT_NAME = 77311, IDS_FIELD_NETWORK_USER = 77312,
        IDS_FIELD_NETWORK_PASSWORD = 77313, IDS_FIELD_ADDRESS = 77314, IDS_FIELD_DEVICE = 77315,
        IDS_UNKNOWN_FORMAT = 77316, IDS_LOGGING_REFUSED = 77317, IDS_RADIO_INCOMPATIBLE = 77318,
        IDS_NO_DEVICE = 77319, IDS_NO_CONNECTION = 77320
    };

    G2Leica2();
    ~G2Leica2() override;

    // ---- Connection, configuration and queries (G2Leica2.cpp) ----
    int InitConnection() override;
    int ConfigureReceiver() override;
    int Shutdown(int stopOutputs, int powerOff) override;
    int SetAntenna(CString& text) override;
    int SetElevationMask() override;
    int QueryReceiverInfo() override;
    int QueryBaseInfo() override;
    int QueryLBandInfo() override;
    int RequestSatelliteInfo(int option) override;
    int StartDataOutput() override;
    int OutputFlag() override { return 1; }
    int StopDataOutput() override;
    int SetDynamics(int moving, int send) override;
    int RestartDataOutput(int rateCode) override;
    int SetConstellations(int systems) override;
    int GetConstellations(int& systems) override;
    int ConfigurePortOutput(int variant, int port, int baudCode, const int* intervals) override;
    int GetPortOutput(int& variant, int& port, int& baudCode, int* intervals) override;

    // ---- Memory, files, recording, L-band, tilt (G2Leica2Files.cpp) ----
    int GetMemoryInfo() override;
    int ListFiles() override;
    int GetLoggingStatus(CString& fileName, int& value) override;
    int StartRawLogging(char* fileName, int intervalCode, int option) override;
    int StopRawLogging() override;
    int MarkOccupation(int kind, const char* pointId, const char* description) override;
    int DeleteFile(const char* fileName, int length) override;
    int ResetRtk() override;
    int CanResetRtk() override { return 1; }
    int SetLBandService() override;
    int GetLBandService() override;
    int HasTilt() override { return 1; }
    int SetTilt(int on) override;
    int GetTilt(int& on) override;
    int HasSingleCalibration() override { return 1; }
    int CompensatesTiltInternally() override { return 1; }
    int IsTiltAvailable() override { return 1; }
    int HasTiltSensor() override { return IsTiltModel() ? 1 : 0; }
    int HasImu() override { return IsTiltModel() ? 1 : 0; }
    int UsesMagneticFieldLimit() override { return 1; }
    int SetRtkFixModeSureFix() override;
    int SetRtkFixModeNormal() override;
    int GetRtkFixMode() override;
    int SetRtkQualityExtraSafe() override;
    int SetRtkQualityNormal() override;
    int GetRtkQuality() override;
    int GetRtkQualityFlag() override;
    // 1 while the current recording is RINEX.
    int IsRinexLogging() const { return m_Rinex.load(); }
    // The receiver's rate text of a recording interval code (16: "4"); empty
    // for a code without one.
    static const char* RecordingRateText(int intervalCode);

    // ---- Correction link (G2Leica2Link.cpp) ----
    int AsksBeforeSourceTable() override { return NeedsNtripPrompt(); }
    int NeedsNtripPrompt();
    int GetNtripSourceTable(int what) override;
    int ConnectNtrip(LPCTSTR mountPoint, int details, int sendPosition) override;
    int IsConfigurable() override { return 1; }
    int SetupDataLink(int operation, int argument, const int* linkValues) override;
    int StopDataLink() override;
    int SetRoverMode(int format) override;
    int SetBaseMode(double latitude, double longitude, double height, int stationId, int format) override;
    int GetBasePosition(double& latitude, double& longitude, double& height) override;
    int DefaultAntennaId() override { return GetLinkInfoMask(); }
    int GetLinkInfoMask();
    int WriteCorrections(const void* bytes, int length) override;
    // Shows the receiver's own text of the last refusal on the wait window.
    void ReportReceiverError();
    static std::string FormatLatitude(double degrees);
    static std::string FormatLongitude(double degrees);

    // ---- Reply parser (G2Leica2Parse.cpp) ----
    int ParseData(const char* frame, int length, int& verdict) override;
    int FrameReceivedData(const char* bytes, int length, int& verdict);
    int ParseSentence(const char* sentence, int length, int& verdict);
    // Degrees of an angle text: optional "-", degrees and minutes run
    // together ("4730.5" is 47 degrees 30.5 minutes); 0 without a ".".
    static double ParseAngle(std::string_view text);
    // The solution type of a POS position code (TPV: tpv 1, where codes 4
    // and 251 give no position).
    static int SolutionOfCode(int code, bool tpv);
    static const wchar_t* CorrectionFormatText(int code);
    static CString FormatPowerLevel(int level) { return leica::PowerLevelText(level); }
    // The model name of an INF model index ("Unknown" outside the table).
    static CString ModelIndexName(int index);

    // Sends the sentence with "*hh" CR LF and waits: 0 accepted, 1 refused
    // or cancelled, 2 no answer. Empties the last reply error text first. A
    // secret sentence carries a PIN, PUK or password and is traced masked. A
    // sentence that does not fit the command buffer is refused (1).
    int SendSentence(const std::string& sentence, int timeoutSeconds = -1, int tries = 1, int delayMs = 1000,
                     bool secret = false);

    // ---- State (tests and the pages read it) ----
    double GetLatencyTolerance();
    CString GetConfigurationName();
    CString GetLastReplyError();
    std::string GetReceiverPortText();
    int GetOutputVariant() const { return m_OutputVariant.load(); }
    int GetTiltState() const { return m_TiltState.load(); }
    int GetFixMode() const { return m_FixMode.load(); }
    int GetQualityLevel() const { return m_QualityLevel.load(); }
    int GetPort1BaudCode() const { return m_Port1Baud.load(); }
    int GetRecordingState() const { return m_RecordingState2.load(); }
    std::string GetRecordingName();
    int GetModemInitialised() const { return m_ModemReady.load(); }
    int GetInternetConnected() const { return m_Internet2.load(); }
    int GetCasterConnected() const { return m_CasterConnected.load(); }
    int GetConnectionEstablished() const { return m_Established.load(); }
    int GetMoreBlocks() const { return m_MoreBlocks.load(); }
    int GetDirectoryFiles() const { return m_DirectoryFiles.load(); }
    int GetDeviceReplies() const { return m_DeviceReplies.load(); }
    G2DataPosGeod GetOwnBasePosition();
    void GetAntennaValues(double out[4]);
    void GetDcfValues(int out[7]);
    int GetReceiverRadioType() const { return m_RadioKind.load(); }
    // The bytes received and not yet framed.
    int GetBufferedLength() const { return m_BufferLength; }

protected:
    unsigned ModelCode();
    unsigned MakeCode() { return ModelCode() & 0xFFFF0000u; }
    bool IsTiltModel() { return ModelCode() == LEICA_TILT; }
    // The models whose battery reply carries two sources and that move
    // port 1 to port 2 for the modem.
    bool IsNewerModel();
    int InstrumentKind();
    int LinkKind();
    double ReadLatencyTolerance();
    void SetLastReplyError(const CString& text);
    // The value may stand in one sentence field; otherwise the wait window
    // names the field and false is returned.
    static bool CheckField(const char* value, UINT fieldText);
    static bool CheckField(const std::string& value, UINT fieldText) { return CheckField(value.c_str(), fieldText); }
    void ShowLoggingRefusal();

    // Parser pieces (G2Leica2Parse.cpp).
    void ParsePos(const leica::SentenceFields& f);
    void ParseTpv(const leica::SentenceFields& f);
    void ParseSatellites(const leica::SentenceFields& f);
    int ParseConfigFlag(const leica::SentenceFields& f);
    void ParseRadioSettings(const leica::SentenceFields& f);
    int ParseChannels(const leica::SentenceFields& f);
    int ParseDevices(const leica::SentenceFields& f);
    void ParseInformation(const leica::SentenceFields& f);
    void ParseMessage(const leica::SentenceFields& f, int& verdict);
    void ParseDirectory(const leica::SentenceFields& f);
    void ParseMemory(const leica::SentenceFields& f, int& verdict);
    void ParseMountPoint(const leica::SentenceFields& f);
    void ApplyTilt(int status, int valid, double a, double b, double c);

    // Link pieces (G2Leica2Link.cpp).
    struct FormatCodes {
        const char* code;
        const char* first;
        const char* second;
        const char* messages;
    };
    bool RoverFormat(FormatCodes& out);
    bool BaseFormat(FormatCodes& out);
    void SendStopSet(bool withZero);
    void SetPortText(int linkKind);
    int SerialDeviceLink(int operation, const double* position, int stationId);
    int RadioLink(int operation, const double* position, int stationId);
    int ModemLink(int operation, const double* position, int stationId);
    int InternetLink();
    int DialUpLink(int operation, const std::string& device, const std::string& number, const double* position,
                   int stationId);
    bool WaitForFlag(const std::atomic<int>& flag, int seconds);
    std::string DcfSetting(const std::string& device, const std::string& number);

    // The latency tolerance under its own lock (taken with a 500 ms wait).
    vl::sync::TimedMutex m_ToleranceLock;
    double m_LatencyTolerance = kToleranceMoving;

    // Texts the reader thread writes and the command side reads.
    mutable std::mutex m_TextLock;
    std::string m_PortText = "3";
    CString m_ConfigurationName;
    CString m_LastReplyError;
    char m_RecordingName[kRecordingNameSize] = {};
    G2DataPosGeod m_OwnBase;
    double m_AntennaValues[4] = {};
    int m_Dcf[7] = {};

    std::atomic<int> m_FirstInformation{1};
    std::atomic<DWORD> m_LastPositionTick{0};
    std::atomic<int> m_OutputVariant{0};
    std::atomic<int> m_Port1Baud{0};
    std::atomic<int> m_TiltState{0};
    std::atomic<int> m_FixMode{0};
    std::atomic<int> m_QualityLevel{0};
    std::atomic<int> m_RecordingState2{0};
    std::atomic<int> m_Rinex{0};
    std::atomic<int> m_ModemReady{0};
    std::atomic<int> m_Internet2{0};
    std::atomic<int> m_CasterConnected{0};
    std::atomic<int> m_Established{0};
    std::atomic<int> m_MoreBlocks{0};
    std::atomic<int> m_DirectoryFiles{0};
    std::atomic<int> m_DeviceReplies{0};
    std::atomic<int> m_RadioKind{0};
    std::atomic<int> m_RadioValue{0};
    std::atomic<int> m_SourceTableState{0};
    std::atomic<int> m_Reconnect{0};
    std::atomic<int> m_DevicesListed{0};

    // The receive buffer: written by the reader thread only.
    char m_Buffer[kReceiveBufferSize] = {};
    int m_BufferLength = 0;
};
