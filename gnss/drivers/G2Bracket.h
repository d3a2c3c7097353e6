// The bracket-command receivers (G2Geozone, G2Orvent): plain ASCII commands
// "[NAME]arg,arg,..." answered by bracketed text replies ("[OK]", "[??]",
// "[RTKMODE]...") and by bracketed binary records ("[PVT1B]" + length +
// payload + "*" + CRC). G2BracketDriver holds what both drivers share: the
// command line and its settling rules, the field rules of the replies, the
// "[PACKB]" correction packets, the record decoders (G2BracketRecords.cpp),
// the reply decoders (G2BracketReplies.cpp) and the satellite correction
// service with its internet fall-back (G2Corvalux.cpp).
#pragma once

#include "G2Base.h"
#include "G2Internet.h"
#include "G2SharedBodies.h"
#include "LinkClock.h"

#include <atomic>
#include <cstdio>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// ---- Protocol pieces (no driver needed) ----

// A command of a format and its values; empty (refused when sent) when it
// does not fit a command line.
template <class... Values> std::string BracketFormat(const char* format, Values... values)
{
    char text[kMaxCommandLine + 1];
    const int n = std::snprintf(text, sizeof text, format, values...);
    return n > 0 && std::size_t(n) < sizeof text ? std::string(text, std::size_t(n)) : std::string();
}
// The text without leading and trailing blanks and tabs.
std::string BracketTrim(std::string text);

// CRC-16 with polynomial 0x1021, initial value crc, no reflection, no final
// inversion (the XMODEM form), table-driven: eight bytes a step (slicing
// tables), the rest one byte a step.
std::uint16_t BracketCrc16(const unsigned char* bytes, std::size_t count, std::uint16_t crc = 0);
// The "[PACKB]" format code of a profile correction format: 1 gives 2, 2
// gives 3, 4 and 8 give 4, 128 gives 1, anything else 0.
int BracketFormatCode(int format);
// The format code the bytes themselves show: 3 when they hold a whole RTCM 3
// frame (0xD3, length, good CRC-24Q), 4 when a whole CMR frame (STX, status,
// type, length, data, checksum, ETX); -1 when they hold neither.
int BracketStreamCode(const unsigned char* bytes, std::size_t count);
// The data bytes of one "[PACKB]" packet at most.
constexpr int kBracketPacketData = 480;
// Cuts the block into "[PACKB]" packets of at most 480 data bytes (each with
// its length, complement, format code, XOR-0x55 data, "*", CRC and CR LF)
// and hands each to the sink. The working buffer is allocated once.
void BuildBracketPackets(const unsigned char* bytes, std::size_t count, int code,
                         const std::function<void(const char*, int)>& sink);

// Field n (1-based) of a raw reply line: ",", ";" and "*" end a field except
// inside braces and double quotes; a "]" closing a leading "[" ends one too,
// so the bracketed name is field 1 and the first value field 2. Braces are
// removed; a bracketed field keeps its "]". false when there are fewer.
bool GetBracketField(const char* line, int n, std::string& out);
bool GetBracketFieldInt(const char* line, int n, int& out);
bool GetBracketFieldLong(const char* line, int n, long& out);
bool GetBracketFieldDouble(const char* line, int n, double& out);
int CountBracketFields(const char* line);
// The frame's leading bracketed name ("[PVT1B]"): printable characters from
// "[" up to the first "]"; empty when there is none or it is longer than 49.
std::string BracketReplyName(const char* frame, int length);

// A binary record taken apart: name, payload (from the length field, L
// bytes, up to the "*"), GPS week, time of week and time status.
struct BracketRecord {
    std::string name;
    const unsigned char* payload = nullptr;   // the L bytes from the length field
    int length = 0;                           // L
    unsigned week = 0;
    std::uint32_t timeOfWeekMs = 0;
    int timeStatus = 0;
    const unsigned char* body = nullptr;      // payload + 9
    int bodyLength = 0;                       // L - 9
};
enum : int { BRACKET_TEXT = 0, BRACKET_RECORD = 1, BRACKET_BAD_RECORD = -1 };
// BRACKET_RECORD when the frame is a whole binary record with a valid CRC,
// BRACKET_BAD_RECORD when it looks like one but its length or CRC is wrong,
// BRACKET_TEXT otherwise.
int SplitBracketRecord(const unsigned char* frame, int length, BracketRecord& out);
// Builds a binary record frame (tests, the simulator and the benchmark).
std::string MakeBracketRecord(const std::string& name, unsigned week, std::uint32_t towMs, int timeStatus,
                              const std::string& body);

// ---- The shared driver ----

class G2BracketDriver : public G2Base {
public:
    enum : int { FAMILY_GEOZONE = 1, FAMILY_ORVENT = 2 };
    // Link kinds of the profile.
    enum : int { LINK_NONE = 1, LINK_PORT = 2, LINK_RADIO = 4, LINK_GSM = 8, LINK_INTERNET = 1024,
                 LINK_WIFI = 0x4000 };
    enum : int { OP_ROVER = 1, OP_BASE = 2, OP_READ = 3, OP_WRITE = 4 };
    static constexpr int kInternalRadio = 0x1000000;
    // Milliseconds without demodulator lock before the service moves to the
    // internet.
    static constexpr DWORD kLockLossMs = 300000;
    static constexpr unsigned short kCorvaluxPort = 2101;

    explicit G2BracketDriver(int family);
    ~G2BracketDriver() override;

    int InitConnection() override;
    int ConfigureReceiver() override;
    int QueryBaseInfo() override;
    int QueryCorrectionServiceStatus(int requestBits) override;
    int SetConstellations(int systems) override;
    int GetConstellations(int& systems) override;
    int Shutdown(int stopOutputs, int powerOff) override;
    int SetBaudRate(int baud) override;
    int SetAntenna(CString& text) override;
    int SetElevationMask() override;
    int RequestSatelliteInfo(int option) override;
    int StartDataOutput() override;
    int StopDataOutput() override;
    int SetThirdPartyRtkGlonass(int mode, int make, double value) override;
    int GetThirdPartyRtkGlonass(int& mode, int& make, double& value) override;
    int HasThirdPartyRtkGlonass() override { return 1; }
    int ColdReset() override;
    int ClearCorrectionMode() override { return 1; }
    int FormatMemory() override;
    int SetPppSeed(const G2DataPosGeod& position, int kind) override;
    int ResetRtk() override;
    int CanResetRtk() override { return 1; }
    int SetLBandService() override;
    int GetLBandService() override;
    int IsConfigurable() override { return 1; }
    int WriteCorrections(const void* bytes, int length) override;
    int WriteCorrectionsAlt(const void* bytes, int length) override;
    CString GetStartCalibrationCaption() override { return CString(); }
    CString GetCancelCalibrationCaption() override { return CString(); }
    int ParseData(const char* frame, int length, int& verdict) override;

    // Sends the 8-bit command with CR LF: 0 accepted, 1 rejected, 2 no reply.
    int SendLine(const std::string& text, int timeoutSeconds = -1, int tries = 1, int delayMs = 1000,
                 bool secret = false);

    // ---- Satellite correction service (G2Corvalux.cpp) ----
    int LBandServiceOperation(int op);
    int SetCorvaluxAltSatellite();
    int FetchCorvaluxSourceTable();
    int StartCorvaluxIp(bool stop);
    void StartCorvaluxIpFallback();
    // Joins a fall-back thread that has run (or runs) to its end.
    void JoinCorvaluxFallback();
    void TransformLBandPosition(double& latitude, double& longitude, double& height);
    // The service's caster: the receiver profile's setting, typed on the
    // L-band page as a host, or "host:port" for a caster on another port
    // than 2101; empty by default (then there is no internet service).
    std::string GetCorvaluxHost(unsigned short* port = nullptr);
    G2Internet& CorvaluxInternet() { return m_Corvalux; }
    // The epoch (years) of a date: year + day of year / 365; year -1 when the
    // date is invalid.
    static double EpochOf(const COleDateTime& when);
    // The 15 parameters of a built-in datum choice (3, 4, 5); false for others.
    static bool BuiltInDatumSet(int choice, double out[15]);
    // A baseline north, east, up (m) at a latitude and longitude (degrees)
    // as geocentric dX, dY, dZ.
    static void BaselineNeuToEcef(double latitude, double longitude, double n, double e, double u, double out[3]);
    // The station id of an echoed correction message; -1 when it carries
    // none or the body is too short for it.
    static int EchoStationId(const unsigned char* body, int length);
    // The course (degrees, 0 to 360) of a north and east velocity.
    static double CourseOf(double north, double east);
    // Kilobytes of a memory text ("512M"): K as is, M times 1024, G times
    // 1048576; 0 without a unit.
    static long long ParseMemorySize(const std::string& text);
    // Service flags (replies and the L-band page write them), as a copy.
    struct ServiceState {
        int on = 0;
        int source = 0;          // 0 internal demodulator, 1 internet, 2 given (Geozone replies)
        int extension = 0;       // "X" extension of the RTK mode
        int otherMake = 0;       // extension for bases of other makes
        int swiftEnabled = 0;
        int swiftValue = 0;
        int sourceTableResult = 0;
    };
    ServiceState GetServiceState();
    void SetServiceState(const ServiceState& state);

    // ---- What replies left (tests and pages read them) ----
    std::string GetProfileName();
    void SetProfileName(const std::string& name);
    CString GetRtkModeText();
    std::string GetIdentity(int which);
    std::string GetGpsWeekText();
    CString GetRatesText();
    int GetLogAutoStartFlag() const { return m_LogAutoStart.load(); }
    std::vector<int> GetUsedList();
    DWORD GetLBandLockTick() const { return m_LBandLockTick.load(); }
    int GetFallbackStarts() const { return m_FallbackStarts.load(); }
    CString GetProductInfo();
    int GetEnabledMask() const { return m_ConstellationSettings; }
    int GetOptionalMask() const { return m_ReceiverSystems; }
    int GetSystemValue() const { return m_SystemValue.load(); }
    G2DataFileList& Files() { return m_FileList; }
    G2DataNTRIPSourcetable& SourceTable() { return m_SourceTable; }
    G2DataRadioConfig& Radio() { return m_RadioConfig; }

    // 0 accepted; the receiver-text checks of commands: a text may go into a
    // command when it holds no ",", '"', "*", "[", "]", CR, LF or NUL.
    static bool IsBracketText(const char* text);
    // As IsBracketText for each; otherwise the wait window names the field
    // (text id) and false.
    static bool CheckBracketTexts(std::initializer_list<std::pair<const char*, UINT>> fields);

protected:
    bool IsGeozone() const { return m_Family == FAMILY_GEOZONE; }
    unsigned ModelCode();
    int LinkKind();
    bool IsReference();
    double AntennaHeight();
    // "[CXQUICKSTART]" or "[RTGQUICKSTART]".
    const char* QuickStartCommand() const { return IsGeozone() ? "[CXQUICKSTART]" : "[RTGQUICKSTART]"; }
    void SilenceWatch(bool on) { m_Port.InactivityNotices = on ? 1 : 0; }
    std::string PendingCommand();
    // Decoders; each returns what ParseData returns.
    int ParseRecord(const BracketRecord& record, const std::string& pending, int& verdict);
    int ParseReply(const std::string& line, const std::string& name, const std::string& pending, int& verdict);
    int ConfirmOnceOutput(const std::string& name, const std::string& pending, int& verdict);
    void DecodePvt(const BracketRecord& r);
    void DecodeChannels(const BracketRecord& r);
    void DecodeRtkStatus(const BracketRecord& r);
    void DecodeEcho(const BracketRecord& r);
    void DecodeServiceStatus(const BracketRecord& r);
    void DecodeServiceSatellites(const BracketRecord& r);
    void DecodeLicence(const BracketRecord& r);
    int ParseFamilyReply(const std::string& line, const std::string& name, const std::string& pending,
                         int& verdict);
    // Ask the profile (copy) and pages.
    void SetUserSatellite(int id, double mhz);
    // A message box (title, text ids; text formatted with one int when
    // value >= 0) on the user-interface thread; the worker waits for it.
    static void ShowBox(UINT title, UINT text, int value = -1);
    // The receiver profile selection of the configuration.
    int SelectReceiverProfile();
    // Bodies both drivers run with their family's variants
    // (G2BracketLink.cpp).
    int SetDynamicsBody(int moving);
    int BaseModeBody(double latitude, double longitude, double height, int stationId);
    // The controller-internet link (kind 1024) after its radio commands:
    // relay options, TCP client or the caster's source table; adds failures.
    void InternetLinkBody(int& errors, const std::function<int()>& setPort);
    // ConnectNtrip over the controller's internet (kind 1024).
    int ConnectInternetNtrip(LPCTSTR mountPoint, int sendNmea);
    // The start of a link set-up (silence watch off, outputs stopped) with
    // the profile (null: no profile, nothing done), and its end (outputs on,
    // the link active, the watch on): 1 when there were no errors.
    std::shared_ptr<const structProfileG2> BeginLinkSetup();
    int EndLinkSetup(int errors);
    // The rover (mode 1) or base (mode 2) step at the end of a link set-up,
    // with the Orvent's service defaults first; 1 when it succeeded.
    int LinkModeStep(int mode);
    // The receiver's internal radio on the radio link: read its settings
    // (mode 3), write them (mode 4) or switch it on as the correction source;
    // adds failures.
    void InternalRadioLink(int mode, int& errors);
    // StopDataLink with the family's radio commands.
    int StopDataLinkBody(std::initializer_list<const char*> offCommands);
    // "[PORT]%d,%d,%d,%d,%s" with the profile's correction port; flow
    // appended when given.
    int SendPortCommand(const char* flow);
    // Pauses that the scripted clock sees.
    void Wait(DWORD ms) { Pause(ms); }

    const int m_Family;
    std::mutex m_TextLock;
    std::string m_ProfileName = "NONE";
    std::string m_OutputPort;
    std::atomic<int> m_GloMode{0}, m_GloMake{0};
    double m_GloValue = 0.0;
    CString m_RtkModeText;
    G2Internet m_Corvalux;
    std::string m_Identity[2];
    std::string m_GpsWeek;
    unsigned m_GpsWeekNumber = 0;
    std::string m_SourceTableHost;   // the host the source table came from
    int m_SourceTableFetched = 0;
    int m_SourceTableResult = 0;
    G2DataNTRIPSourcetable m_CorvaluxTable;
    std::atomic<DWORD> m_LBandLockTick{0};
    // The format code the correction stream last showed (-1: none yet).
    std::atomic<int> m_StreamCode{-1};
    std::atomic<int> m_FallbackStarts{0};
    std::atomic<int> m_FallbackRunning{0};
    std::thread m_Fallback;
    std::mutex m_FallbackLock;
    // The service flags live in the L-band record of G2Base, where the
    // L-band page reads and edits them: on, source, the "X" extension, the
    // extension for other makes, fast re-convergence and its value, and the
    // source-table result (shown as the caster's availability).
    struct ServiceFields {
        int& on;
        int& source;
        int& extension;
        int& otherMake;
        int& swiftEnabled;
        int& swiftValue;
        int& sourceTableResult;
    };
    ServiceFields m_Service{m_LBandConfig.m_Value2[2], m_LBandConfig.m_Value1,    m_LBandConfig.m_Value2[1],
                            m_LBandConfig.m_Value2[3], m_LBandConfig.m_Value2[4], m_LBandConfig.m_Value3,
                            m_LBandConfig.m_Value6[0]};
    std::atomic<int> m_LogAutoStart{0};
    std::atomic<int> m_SystemValue{0xF};
    std::vector<int> m_UsedList;
    CString m_ProductInfo;
    CString m_RatesText;
    std::string m_LastListedFile;
    std::atomic<int> m_ElevationMaskSet{0};
    // Geozone only.
    std::atomic<int> m_GsmConnected{0}, m_WifiConnected{0}, m_SdMissing{0};
    CString m_SdLogName;
};
