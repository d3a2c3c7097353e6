// G2KQGEO: receivers of the "$$KQ1" packet protocol. A packet is "$$KQ1",
// its type, a 16-bit payload length, the payload and a 16-bit one's
// complement checksum; the receiver answers each with a packet of the same
// family. It also outputs NMEA, and on request Trimble-framed packets or
// NovAtel binary logs, which the parser recognises. Three models: 0x1 with
// no tilt sensor, 0x2 with an electronic bubble and a magnetometer, 0x4
// with an inertial tilt sensor. Rover and base run over the radio, a
// receiver port, the receiver's cellular modem (NTRIP client or network
// server) or the controller's internet.
#pragma once

#include "G2Base.h"

#include <atomic>
#include <string>
#include <vector>

class G2KQGEO : public G2Base {
public:
    static constexpr int kBufferSize = 8000;
    static constexpr int kMaxPayload = 1024;
    // Correction bytes one type-109 packet carries at most.
    static constexpr int kCorrectionChunk = 1024;
    static constexpr DWORD kMagnetometerTimeoutMs = 85000;
    static constexpr int kStateUnknown = 99;
    // Models by their bit.
    enum : int { MODEL_PLAIN = 0x1, MODEL_BUBBLE = 0x2, MODEL_INERTIAL = 0x4 };
    // Link kinds of the profile.
    enum : int { LINK_PORT = 2, LINK_MODEM = 8 };

    G2KQGEO();
    ~G2KQGEO() override;

    // The checksum of a packet's bytes (header and payload): 16-bit
    // little-endian words, an odd last byte as byte x 256, carries folded
    // back, one's complement.
    static WORD Checksum(const BYTE* bytes, int n);
    // The whole packet of a type and payload.
    static std::string BuildPacket(int type, const BYTE* payload, int n);
    // Refuses (1, nothing sent) a payload over 1,024 bytes and a payload
    // whose presence and length disagree; else SendCommand's result. A
    // secret packet (it carries passwords) is traced masked.
    int SendKq(int type, const BYTE* payload, int n, int timeoutSeconds = 5, int tries = 1, int delayMs = 1000,
               bool secret = false);

    int InitConnection() override;
    int ConfigureReceiver() override;
    int Shutdown(int stopOutputs, int powerOff) override;
    int SetAntenna(CString& text) override;
    int SetElevationMask() override { return 1; }
    int QueryReceiverInfo() override;
    int QueryBaseInfo() override { return 1; }
    int RequestSatelliteInfo(int) override { return 1; }
    int StartDataOutput() override;
    int OutputFlag() override { return 1; }
    int StopDataOutput() override { return 1; }
    int SetDynamics(int, int) override { return 1; }
    int SetConstellations(int) override { return 1; }
    int ConfigurePortOutput(int, int, int, const int*) override { return 1; }
    int GetPortOutput(int&, int&, int&, int*) override { return 1; }
    int OccupationNeedsPointName() override { return 1; }
    int GetNtripSourceTable(int argument) override;
    int ConnectNtrip(LPCTSTR mountPoint, int format, int sendNmea) override;
    int IsConfigurable() override { return 1; }
    int SetupDataLink(int mode, int argument, const int* linkValues) override;
    int StopDataLink() override;
    int SetRoverMode(int format) override;
    int SetBaseMode(double latitude, double longitude, double height, int stationId, int format) override;
    int GetBasePosition(double&, double&, double&) override { return 1; }
    int DefaultAntennaId() override;
    // Wraps the bytes as type-109 packets of at most 1,024 bytes each and
    // writes them without waiting; 1.
    int WriteCorrections(const void* bytes, int length) override;
    int HasTilt() override;
    // The bubble of a rover with a tilt sensor (models 0x2 and 0x4).
    int IsTiltAvailable() override;
    int HasLevelCalibration() override;
    int CalibrateLevel() override;
    int GetLevelCalibrationProgress(int& percent, int& timedOut) override;
    int HasTiltSensor() override;
    int HasImu() override;
    int HasMagnetometerCalibration() override;
    int CalibrateMagnetometer() override;
    // The magnetometer's state code as percent; 1 while it runs, 0 when
    // done (100) or timed out (85 s, timedOut 1).
    int GetMagnetometerCalibrationProgress(int& percent, int& timedOut) override;
    int AppliesDeclinationInternally() override { return 1; }
    int ParseData(const char* frame, int length, int& verdict) override;

    int GetModeState() const { return m_ModeState.load(); }
    int GetModemState() const { return m_ModemState.load(); }
    int GetOutputDetection() const { return m_OutputDetection.load(); }
    int GetSourceTableReceived() const { return m_SourceTableReceived.load(); }
    int GetLevelRunning() const { return m_LevelRunning.load(); }
    int GetInertialTiltValid() const { return m_InertialTiltValid.load(); }
    int GetBufferFill() const { return int(m_Fill); }
    // The modem state's text for the wait window.
    static CString ModemStateText(int state);

    // Payload builders (exposed for their byte layouts).
    std::vector<BYTE> RoverRadioPayload(bool network);
    std::vector<BYTE> RoverInertialPayload(int formatCode, int linkByte);
    std::vector<BYTE> RoverNetworkPayload(int format, bool controllerInternet);
    std::vector<BYTE> BasePayload(double latitude, double longitude, double height);
    std::vector<BYTE> SourceTablePayload();

private:
    int ModelBit();
    int ElevationCode();
    float AntennaHeight();
    int LinkCode();
    bool IsRoverProfile();
    // Refuses a profile text longer than its packet field, naming the field
    // on the wait window; true when every text of the packet fits.
    bool ProfileTextsFit(bool modem, bool ntrip, bool netServer);
    int HandleReply(int type, const BYTE* payload, int n, int& verdict);
    void HandleRadioSettings(const BYTE* payload, int n, int& verdict);
    void HandleTilt(const BYTE* payload, int n);
    void ParseNmea(const std::string& sentence);
    int WaitModemConnected();

    CString m_LastNmeaDate;
    std::atomic<int> m_OutputDetection{kStateUnknown};
    std::atomic<int> m_ModeState{kStateUnknown};
    std::atomic<int> m_SourceTableReceived{0};
    std::atomic<int> m_ModemState{0};
    BYTE m_Buffer[kBufferSize] = {};
    unsigned m_Fill = 0;
    std::atomic<int> m_LevelRunning{0};
    std::atomic<int> m_LevelProgress{0};
    std::atomic<int> m_MagnetometerState{0};
    std::atomic<DWORD> m_CalibrationStart{0};
    std::atomic<int> m_InertialTiltValid{0};
};
