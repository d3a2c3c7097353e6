// G2Kestrin: the driver of the receivers that speak comma-separated command
// lines led by "SET", "GET" and "LOG" (sent with CR LF) and answer with
// "@GNSS" lines ending in "*hh". Positions come as NovAtel binary BESTPOS
// logs (the Kestrin-group models 0x80010001 and 0x80020001) or as NMEA
// GGA/GST/ZDA (the other four models), with GSA, GSV and VTG from all.
//
// The parser's shared pieces (log body readers, the reply matching, the
// baseline step, the radio protocol table) sit in namespace kestrin so that
// the extended family's driver reads the same grammar with the same code.
#pragma once

#include "G2Base.h"

#include <atomic>
#include <mutex>
#include <string>

namespace kestrin {

// Model codes routed to the driver.
enum : unsigned {
    MODEL_KESTRIN = 0x80010001, MODEL_KESTRIN_OEM = 0x80020001, MODEL_LUMBRAC_1 = 0x02000001,
    MODEL_LUMBRAC_2 = 0x02000002, MODEL_ACNOVO = 0x80110004, MODEL_GINTEC = 0x80420001
};
// The Kestrin-group models: binary BESTPOS, no GGA/GST/ZDA.
bool IsBinaryModel(unsigned model);
// The four NMEA models whose antenna height is the phase centre's (kind 1).
bool IsNmeaGroupModel(unsigned model);

// The fields of a BESTPOS body (message id 42) the driver reads.
struct BestPos {
    unsigned Status = 0, Type = 0;
    double Latitude = 0, Longitude = 0, Height = 0;
    float Undulation = 0, SigmaLatitude = 0, SigmaLongitude = 0, SigmaHeight = 0, Age = 0;
    int Used = 0;
    int Week = 0;
    unsigned Milliseconds = 0;
};
// The fields of a REFSTATION body (message id 175).
struct RefStation {
    unsigned Status = 0, Health = 0, Type = 0;
    double X = 0, Y = 0, Z = 0;
    char StationId[6] = {};   // at most 5 bytes, stopping at a NUL
};
enum : int { ID_BESTPOS = 42, ID_REFSTATION = 175 };
constexpr int kHeaderMinimum = 20;
constexpr int kBestPosBody = 66;
constexpr int kRefStationBody = 41;

// The message id of a whole binary frame, or -1 when it is no sound frame:
// no sync bytes, a header length below 20, or header plus body plus CRC
// beyond the frame.
int BinaryMessageId(const BYTE* frame, int length);
// false (nothing read) when the frame's body is shorter than the layout.
bool ReadBestPos(const BYTE* frame, int length, BestPos& out);
bool ReadRefStation(const BYTE* frame, int length, RefStation& out);

// The solution type of a BESTPOS: 2 when the status is neither 0 nor 13,
// else by position type; a type outside the table keeps `previous`.
int SolutionTypeOf(unsigned status, unsigned type, int previous);
// "Health: 33%", "Un-monitored", "Not Working", "Suspect" (age 60 s or more).
CString HealthText(unsigned health, double storedAge);
CString StationFormatText(unsigned type);
// The hardware kind a hardware version text gives (1 to 3, else 0).
int HardwareKindOf(const CString& version);

// The reply matching. `pending` is the awaited command in upper case without
// CR LF (empty when none); `line` the received line in upper case. Each
// answers 1 when the line answers the pending command, with verdict 0 or 1.
int MatchSetReply(const CString& pending, LPCTSTR line, int& verdict);
int MatchLogReply(const CString& pending, LPCTSTR line, int& verdict);

// Offers the radio protocols of the mask in the receiver's order.
void AddRadioProtocols(G2DataRadioConfig& radio, int mask);
// The channel spacings of a radio kind (3: no 20 kHz).
void AddChannelSpacings(G2DataRadioConfig& radio, int radioKind);
// The power levels of a radio kind; the power word's number (HIGH 1, MID 2,
// LOW 3, else 0) as the kind selects it.
int AddPowers(G2DataRadioConfig& radio, int radioKind, const CString& word);

// The baseline of the fix against the reference: dX, dY, dZ of fix minus
// reference when the link is on and the reference is not all zero, else 0.
void UpdateBaseline(G2Data& data, const G2DataPosGeod& reference, bool linkOn);

// The correction-update rule: with the link on, a rover and a known age,
// the counter grows when the rounded age did not grow; then the age is kept.
void UpdateCorrectionAge(G2DataCorrection& correction, double age, bool roverOnLink);

// A user or caster text may stand in one command field when it holds no
// ",", "|", "\"", "*" and no control character (CR, LF, NUL ...).
bool IsCommandFieldValue(const std::string& value);

}   // namespace kestrin

class G2Kestrin : public G2Base {
public:
    // Free memory after a receiver file write: this less the bytes used.
    static constexpr long long kFreeMemoryBase = 3937768;
    static constexpr long long kTotalMemory = 3859968;
    static constexpr int kCorrectionChunk = 65535;
    // The names of the fields a refused value is reported for.
    enum : UINT {
        IDS_FIELD_POINT_NAME = 72491, IDS_FIELD_APN = 72492, IDS_FIELD_APN_USER = 72493,
        IDS_FIELD_APN_PASSWORD = 72494, IDS_FIELD_MOUNT_POINT = 72495, IDS_FIELD_CASTER_LOGIN = 72496,
        IDS_FIELD_DIAL_NUMBER = 72497, IDS_FIELD_ADDRESS = 72498
    };

    G2Kestrin();
    ~G2Kestrin() override;

    // ---- Session, configuration and queries (G2Kestrin.cpp) ----
    int InitConnection() override;
    int ConfigureReceiver() override;
    int Shutdown(int stopOutputs, int powerOff) override;
    int SetAntenna(CString& text) override;
    int SetElevationMask() override;
    int QueryReceiverInfo() override;
    int QueryBaseInfo() override;
    int RequestSatelliteInfo(int) override { return 1; }
    int StartDataOutput() override;
    int StopDataOutput() override;
    int SetDynamics(int, int) override { return 1; }
    int SetConstellations(int systems) override;
    int GetConstellations(int& systems) override;
    int ColdReset() override { return 1; }
    int ClearCorrectionMode() override { return 1; }
    int GetMemoryInfo() override { return 1; }
    int GetLoggingStatus(CString& fileName, int& value) override;
    int FormatMemory() override;
    int StartRawLogging(char* fileName, int intervalCode, int option) override;
    int StopRawLogging() override;
    int MarkOccupation(int kind, const char* pointId, const char* description) override;
    int ResetRtk() override;
    int CanResetRtk() override { return 1; }
    int IsConfigurable() override { return 1; }
    int DefaultAntennaId() override { return GetLinkInfoMask(); }
    int GetLinkInfoMask();

    // ---- Correction link, rover and base (G2KestrinLink.cpp) ----
    int GetNtripSourceTable(int argument) override;
    int ConnectNtrip(LPCTSTR mountPoint, int format, int sendNmea) override;
    int SetupDataLink(int mode, int argument, const int* linkValues) override;
    int StopDataLink() override;
    int SetRoverMode(int format) override;
    int SetBaseMode(double latitude, double longitude, double height, int stationId, int format) override;
    int GetBasePosition(double& latitude, double& longitude, double& height) override;
    // 0xCC33 packets of at most 65535 data bytes with their CRC-32.
    int WriteCorrections(const void* bytes, int length) override;
    // One packet of the chunk (at most 65535 bytes).
    static std::string BuildCorrectionPacket(const BYTE* bytes, int length);
    // The poll thread that asks for the reference station while a fix with
    // corrections holds; 1 when it runs or ran, 0 when it could not start.
    int StartCorrectionPollThread();
    // Stops and joins it; 1 (also when none ran).
    int StopCorrectionPollThread();
    bool IsCorrectionPollRunning() const { return m_hPollThread != nullptr; }
    bool IsCorrectionPollPaused() const;
    // The running poll thread's level (1 highest .. 5 lowest); 0 when none runs.
    int CorrectionPollLevel() const;

    // ---- Parsing (G2KestrinParse.cpp) ----
    int ParseData(const char* frame, int length, int& verdict) override;
    static int IntervalToRateCode(int intervalMs);

    // Sends the text with CR LF (1 try, 1000 ms); a secret line carries a
    // password and is traced masked. 0 accepted, 1 refused, 2 no answer.
    int SendLine(const char* text, int timeoutSeconds = -1, bool secret = false);
    // "%s" commands with a user or caster text: refused (1, nothing sent)
    // with a wait-window message naming the field when the value could
    // break the line.
    int SendValueLine(const char* key, const std::string& value, UINT fieldText, int timeoutSeconds = -1,
                      bool secret = false);
    // The raw-logging interval text: "5HZ" below a second, "15S" above.
    static std::string IntervalText(int milliseconds);

    // ---- State the parser writes (tests and the pages read it) ----
    int GetHardwareKind() const { return m_HardwareKind.load(); }
    int GetRadioKind() const { return m_RadioKind.load(); }
    int GetRecordStatus() const { return m_RecordStatus.load(); }
    int GetSystemMode() const { return m_SystemMode.load(); }
    int GetNetworkStatus() const { return m_NetworkStatus.load(); }
    int GetCurrentDataLink() const { return m_CurrentDataLink.load(); }
    int GetNetworkReady() const { return m_NetworkReady.load(); }
    int GetRadioProtocolMask() const { return m_RadioProtocolMask.load(); }
    int GetExternalBaudCode() const { return m_ExternalBaudCode.load(); }
    int GetNmeaRateCode(int index) const { return index >= 0 && index < 8 ? m_NmeaRates[index].load() : 0; }
    int GetMountListError() const { return m_MountListError.load(); }
    G2DataPosGeod GetReceiverReference();
    CString GetRecordFileName();

protected:
    unsigned ModelCode();
    // The pending command in upper case without CR LF (the parser's view:
    // called with the command lock held).
    CString PendingCommand();
    void SetRecordFileName(const CString& name);
    // Shows the recording's refusal to the surveyor on the user-interface
    // thread (posted there when called from another thread).
    void ShowRecordingRefusal(const CString& message);
    // "The <field> holds a character the receiver's commands cannot carry".
    static CString FieldRefusal(UINT fieldText);

    // Parser pieces (G2KestrinParse.cpp).
    // A BESTPOS or REFSTATION log; the reference station's id is taken from
    // every model with `stationIdAlways`, else from the Kestrin group only.
    int ParseBinary(const BYTE* frame, int length, bool stationIdAlways = false);
    // A "@GNSS,SET" reply judged against the pending command; a refused
    // recording start leaves its status code.
    int ParseSetReply(const CString& line, int& verdict);
    int ParseAtLine(const CString& line, const BYTE* raw, int length, int& verdict);
    int ParseGetReply(const CString& line, int& verdict);
    void StoreGetValue(const CString& key, const CString& value, const CString& line);
    int ParseTextLine(const CString& line, const BYTE* raw, int length, int& verdict);
    void ParseGga(const CString& line);
    double AntennaHeightOf(int kind);
    bool RoverOnLink();
    bool LinkOn();

    // Link pieces (G2KestrinLink.cpp).
    int NetworkLink(int kind, int& errors);
    int WaitForNetworkModule();
    int ReadRadio();
    int WriteRadio();
    int ControllerInternet();
    int DiffTypeCommand(int format, bool reference);
    void PollMain();

    std::atomic<int> m_HardwareKind{0};
    std::atomic<int> m_RadioKind{0};
    std::atomic<int> m_NetworkStatus{-1};
    std::atomic<int> m_MountListError{-1};
    std::atomic<int> m_RecordStatus{-1};
    std::atomic<int> m_RadioProtocolMask{0};
    std::atomic<int> m_ConstellationMask{0};
    std::atomic<int> m_ExternalBaudCode{0};
    std::atomic<int> m_NmeaRates[8] = {};
    std::atomic<int> m_SystemMode{-1};
    std::atomic<int> m_CurrentDataLink{-1};
    std::atomic<int> m_NetworkReady{0};
    int m_BaseInfoCounter = 0;

    // Written by the parser, read by the operations: under the lock.
    std::mutex m_StateLock;
    G2DataPosGeod m_ReceiverReference;
    CString m_RecordFileName;

    // The correction poll thread with its own events (unnamed: two drivers
    // never share them).
    HANDLE m_hPollThread = nullptr;
    HANDLE m_hPollThreadStop = nullptr;
    HANDLE m_hPollThreadPause = nullptr;
};
