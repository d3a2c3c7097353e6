// G2Kestrin2: the driver of the extended SET/GET/LOG receivers. Next to the
// commands of the smaller family (G2Kestrin, whose reply rules, log readers
// and link pieces it shares) these receivers take commands for their
// network and Wi-Fi modules, a satellite-delivered correction service,
// internal radios, memory cards, a tilt or level sensor and RTK options,
// and pass commands to the GNSS board inside them through "GPS.COMMAND".
// The driver learns the board (NovAtel, "P", "BD" or another) from the
// receiver's answers and adapts its commands and the links it offers.
//
// The port delivers raw bytes; the driver cuts them itself into text lines,
// NovAtel binary logs and "@GERTCM" frames (RTCM 3 messages) in a fixed
// buffer of its own.
#pragma once

#include "G2Kestrin.h"

#include <atomic>
#include <string>

namespace kestrin2 {

// The make codes and model groups of the family.
enum : unsigned {
    MODEL_KESTRIN_A = 0x80010004, MODEL_KESTRIN_B = 0x80010010, MODEL_KESTRIN_C = 0x80010080,
    MODEL_LUMBRAC_LITE = 0x02008000
};
enum : int { BOARD_OTHER = 0, BOARD_NOVATEL = 1, BOARD_P = 2, BOARD_BD = 3 };
bool IsKestrinModel(unsigned model);
// The older Kestrin models: NovAtel binary logs, an internal and a card memory.
bool IsOlderKestrinModel(unsigned model);
bool IsBoardCommandModel(unsigned model);
bool IsAgeLimitModel(unsigned model);
bool IsAutoConnectModel(unsigned model);
// The models whose link capabilities grow with a "P" or "BD" board.
bool IsBoardLinkModel(unsigned model);
// The models whose radio protocols come with the configuration matrix.
bool IsFullRadioTableModel(unsigned model);
bool IsHemisphereModel(unsigned model);

// The dynamic-DNS provider's domain name (1 to 4); empty for another number.
const char* DynamicDnsProvider(int provider);
// The NMEA output interval (ms) of a rate code; 0 (off) for another code.
int RateCodeToInterval(int code);
// The L-band status text of a status code.
const wchar_t* LBandStatusText(int code);
// The sensor flags of a "SENSOR.INFO.MODEL" value: tilt compensation,
// level sensor, level calibration, inertial tilt.
struct SensorFlags {
    int TiltCompensation = 0, LevelSensor = 0, LevelCalibration = 0, InertialTilt = 0;
};
SensorFlags SensorFlagsOf(const CString& value);
// The built-in datum transformation of the L-band service (kind 7) applied
// to a geocentric position at the epoch (decimal years).
void ApplyBuiltInServiceDatum(double epoch, double& x, double& y, double& z);

// The framer of the driver's buffer: what it cuts out goes to a sink.
class FrameSink {
public:
    virtual ~FrameSink() = default;
    // A text line without its CR (the bytes are not null-terminated).
    virtual int Line(const char* line, int length) = 0;
    // A NovAtel binary log with its CRC.
    virtual int BinaryLog(const BYTE* frame, int length) = 0;
    // The payload of an "@GERTCM" frame and the message number of its head.
    virtual int RtcmFrame(int messageNumber, const BYTE* payload, int length) = 0;
};
// Cuts the frames out of frame[0, fill) in their order, each to the sink,
// and answers how many bytes from the front are used up (frames and bytes
// that start none); the rest waits for more bytes. `result` collects the
// sink's answers (or-ed). `olderModel` ends text lines at bytes above 0x7E.
// `classifier` picks how bytes are classified in bulk (the cut is the same
// with each): kClassifyBest the best this processor has, else one of the
// others when the processor has it (plain C++ when not).
enum : int { kClassifyBest = -1, kClassifyPlain = 0, kClassifyAvx2 = 1, kClassifyAvx512 = 2 };
int CutFrames(const BYTE* frame, int fill, bool olderModel, FrameSink& sink, int& result,
              int classifier = kClassifyBest);
// A call's new bytes framed together with those waiting in `buffer` (fill
// bytes of G2Kestrin2::kFrameBufferSize), as if appended to it and cut:
// the buffer keeps its last kFrameBufferSize bytes when they overflow it,
// and afterwards holds the bytes that wait, with a waiting CR that ended a
// line turned into a null byte. When nothing waits, or the call brings a
// whole buffer, the bytes are framed where they are and only what waits is
// copied in.
void FeedFrames(BYTE* buffer, int& fill, const BYTE* bytes, int length, bool olderModel, FrameSink& sink,
                int& result, int classifier = kClassifyBest);

}   // namespace kestrin2

class G2Kestrin2 : public G2Kestrin {
public:
    static constexpr int kFrameBufferSize = 40000;
    enum : UINT {
        IDS_FIELD_SSID = 72951, IDS_FIELD_WIFI_PASSWORD = 72952, IDS_FIELD_DDNS_HOST = 72953,
        IDS_FIELD_DDNS_USER = 72954, IDS_FIELD_DDNS_PASSWORD = 72955, IDS_FIELD_CALL_SIGN = 72956,
        IDS_LINK_FIELD_REFUSED = 72957
    };

    G2Kestrin2();
    ~G2Kestrin2() override;

    // ---- Session, configuration and queries (G2Kestrin2.cpp) ----
    int InitConnection() override;
    int ConfigureReceiver() override;
    int SetAntenna(CString& text) override;
    int SetElevationMask() override;
    int QueryReceiverInfo() override;
    int StartDataOutput() override;
    int StopDataOutput() override;
    int SetConstellations(int systems) override;
    int GetConstellations(int& systems) override;
    int ConfigurePortOutput(int portA, int portB, int baudCode, const int* intervals) override;
    int GetPortOutput(int& portA, int& portB, int& baudCode, int* intervals) override;
    int GetMemoryInfo() override;
    int GetLoggingStatus(CString& fileName, int& value) override;
    int FormatMemory() override;
    int StartRawLogging(char* fileName, int intervalCode, int option) override;
    int ResetRtk() override;
    int CanResetRtk() override;
    int SupportsRtcmTransformation(const structProfileG2* profile, int flag) override;

    // ---- Correction link, network and Wi-Fi (G2Kestrin2Link.cpp) ----
    int GetNtripSourceTable(int argument) override;
    int ConnectNtrip(LPCTSTR mountPoint, int format, int sendNmea) override;
    int SetupDataLink(int mode, int argument, const int* linkValues) override;
    int StopDataLink() override;
    int SetRoverMode(int format) override;
    int SetBaseMode(double latitude, double longitude, double height, int stationId, int format) override;
    int SetWiFi() override;
    int DefaultAntennaId() override;

    // ---- L-band service, RTK options and the sensor (G2Kestrin2Services.cpp) ----
    int QueryLBandInfo() override;
    int SetLBandService() override;
    int GetLBandService() override;
    int SetRtkFixModeSureFix() override;
    int SetRtkFixModeNormal() override;
    int GetRtkFixMode() override;
    int SetRtkQualityExtraSafe() override;
    int SetRtkQualityNormal() override;
    int GetRtkQuality() override;
    int CompensatesTiltInternally() override { return m_Sensor.InertialTilt; }
    int IsTiltAvailable() override { return m_Sensor.LevelSensor; }
    int HasLevelCalibration() override { return m_Sensor.LevelCalibration; }
    int HasTiltSensor() override { return m_Sensor.TiltCompensation; }
    int AppliesDeclinationInternally() override { return 1; }
    int CalibrateLevel() override;
    int GetLevelCalibrationProgress(int& percent, int& timedOut) override;
    // Shifts a position by the correction service's datum transformation
    // the profile names (kind 2 its own parameters, 7 the built-in set).
    void ApplyServiceDatum(double& latitude, double& longitude, double& height);

    // ---- Parsing (G2Kestrin2Frame.cpp, G2Kestrin2Parse.cpp) ----
    int ParseData(const char* frame, int length, int& verdict) override;
    int ParseLine(const char* line, int length, int& verdict);
    int ParseBinaryLog(const BYTE* frame, int length, int& verdict);
    int ForwardRtcmFrame(int messageNumber, const BYTE* payload, int length);
    static double ParseNmeaCoordinate(const CString& text, const CString& hemisphere);

    // ---- State the parser writes (tests and the pages read it) ----
    int GetFrameFill() const { return m_FrameFill; }
    const BYTE* GetFrameBytes() const { return m_Frame; }
    int GetBoardKind() const { return m_BoardKind.load(); }
    int GetPositionSource() const { return m_PositionSource.load(); }
    int GetDatumShift() const { return m_DatumShift.load(); }
    int GetWiFiConnected() const { return m_WiFiConnected.load(); }
    int GetSignalLevel() const { return m_SignalLevel.load(); }
    int GetRtkOptionState() const { return m_RtkOptionState.load(); }
    int GetConstellationMask() const { return m_ConstellationMask.load(); }
    int GetCardKind() const { return m_CardKind.load(); }
    int GetHopTable() const { return m_HopTable.load(); }
    double GetAntennaMeasure(int index) const { return index >= 0 && index < 4 ? m_AntennaMeasures[index] : 0.0; }
    kestrin2::SensorFlags GetSensorFlags() const { return m_Sensor; }
    int GetInertialPosition() const { return m_InertialPosition.load(); }

protected:
    // Sends a board command through "GPS.COMMAND".
    int SendBoardCommand(const char* command, int timeoutSeconds = -1);
    void StoreKey(const CString& key, const CString& value, const CString& line, const CString& original);
    void StoreRadioKey(const CString& key, const CString& value);
    void StoreServiceKey(const CString& key, const CString& value);
    int ParseGetReply(const CString& line, const CString& original, int& verdict);
    void ParseGga(const CString& line);
    void ParseBestPosText(const CString& line);
    void ParseLBandLine(const CString& line);
    void ParsePoseLine(const CString& line);
    void ParseInertialLine(const CString& line);
    void FillTilt(G2DataPosition& pos, int kind, double a, double b);
    int InstrumentKind();
    // Link pieces (G2Kestrin2Link.cpp).
    int NetworkModule(int mode, int& errors);
    int WiFiLink(int& errors);
    int ReadInternalRadio();
    int WriteInternalRadio();
    int InternetLink(int& errors);
    // The correction format's command: 0 sent and passed (or nothing to
    // send), 1 failed or unknown.
    int FormatCommand(int format, bool base);
    // "SET,<key>,<value>" when the value cannot break the line; else
    // refused (1, nothing sent) with the field named on the wait window.
    int SendChecked(const char* key, const std::string& value, UINT field, int timeoutSeconds = -1,
                    bool secret = false);
    // The radio protocols of the mask as the model offers them, with the
    // spacing matrix on the models that have one.
    static void AddRadioProtocols(G2DataRadioConfig& radio, int mask, unsigned model);
    int SendPlain(const std::string& line, int timeoutSeconds = -1, int tries = 1, int delayMs = 1000,
                  bool secret = false);

    // The frame buffer: the bytes not yet consumed, oldest first.
    BYTE m_Frame[kFrameBufferSize] = {};
    int m_FrameFill = 0;

    std::atomic<int> m_BoardKind{0};
    std::atomic<int> m_PositionSource{1};
    std::atomic<int> m_DatumShift{0};
    std::atomic<int> m_SignalLevel{-1};
    std::atomic<int> m_WiFiConnected{0};
    std::atomic<int> m_WiFiScans{0};
    std::atomic<int> m_RtkOptionState{0};
    std::atomic<int> m_HopTable{0};
    std::atomic<int> m_CardKind{0};
    std::atomic<int> m_CardFree{0}, m_CardTotal{0}, m_InternalFree{0}, m_InternalTotal{0};
    std::atomic<int> m_InertialPosition{0};
    double m_AntennaMeasures[4] = {};   // HL1, HL2, H, R (m)
    kestrin2::SensorFlags m_Sensor;
    DWORD m_LevelStart = 0;
};
