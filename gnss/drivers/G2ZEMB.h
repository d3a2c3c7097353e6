// G2ZEMB: the driver of the receivers with a main board that speaks binary
// control packets (0x5E, id, inverted id, length, payload, XOR) and an OEM
// positioning board behind it, either a board that takes Trimble
// data-collector packets and outputs GSOF (the GSOF board) or a board that
// takes NovAtel-style text commands and outputs NovAtel binary logs. Board
// commands travel inside control packet 11; main-board replies, board output
// and the board's ACK/NAK bytes arrive interleaved on the one port.
#pragma once

#include "G2Base.h"
#include "G2Gsof.h"
#include "G2NovatelLogs.h"

#include <atomic>
#include <string>
#include <vector>

class G2ZEMB : public G2Base, private NovatelLogHost, private GsofHost {
public:
    enum Board : int { BOARD_UNKNOWN = 0, BOARD_GSOF = 1, BOARD_NOVATEL = 2 };
    static constexpr int kBufferSize = 2000;
    static constexpr BYTE kPacketHeader = 0x5E;
    // The source-table text kept while no line end has come.
    static constexpr std::size_t kSourceTableTextCap = 64 * 1024;

    G2ZEMB();
    ~G2ZEMB() override;

    // ---- Connection and commands (G2ZEMB.cpp) ----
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
    int GetLoggingStatus(CString& fileName, int& value) override;
    int StartRawLogging(char* fileName, int intervalCode, int option) override;
    int StopRawLogging() override;
    int MarkOccupation(int kind, const char* pointId, const char* description) override;
    int OccupationNeedsPointName() override { return 1; }
    int IsConfigurable() override { return 1; }

    // ---- Correction link and reference station (G2ZEMBLink.cpp) ----
    int GetNtripSourceTable(int argument) override;
    int ConnectNtrip(LPCTSTR mountPoint, int format, int sendNmea) override;
    int SetupDataLink(int mode, int argument, const int* linkValues) override;
    int StopDataLink() override;
    int SetRoverMode(int format) override;
    int SetBaseMode(double latitude, double longitude, double height, int stationId, int format) override;
    int GetBasePosition(double& latitude, double& longitude, double& height) override;
    // The rows of the correction-link information dialog.
    int GetLinkInfoRows();

    // ---- Tilt sensor and electronic bubble (G2ZEMBTilt.cpp) ----
    int IsTiltAvailable() override;
    int HasLevelCalibration() override { return 1; }
    int CalibrateLevel() override;
    int HasTiltSensor() override;
    int HasMagnetometerCalibration() override { return 1; }
    int CalibrateMagnetometer() override;
    int CanCancelMagnetometerCalibration() override { return 1; }
    int CancelMagnetometerCalibration(int a, int b) override;
    int MagnetometerCalibrationNeedsFinish() override { return 1; }
    int FinishMagnetometerCalibration(int a, int b) override;

    // ---- Output parsing (G2ZEMBParse.cpp) ----
    int ParseData(const char* frame, int length, int& verdict) override;
    // 1 when the control frame answers the pending control packet (verdict
    // 0 acknowledged, 1 rejected); 0 otherwise.
    int ParseControlReply(const BYTE* frame, int length, int& verdict);
    // A data-collector packet or a single ACK/NAK byte: 1 for ACK/NAK.
    int ParseDcolPacket(const BYTE* bytes, int length, int& verdict);
    // One NovAtel binary log (header plus body, without its CRC); 0.
    int ParseBinaryLog(const BYTE* frame, int length);
    // A sensor frame 117: tilt angles and heading; false when the frame
    // gives no angle (its scale 0 or a ratio outside -1 to 1).
    bool ParseSensorFrame(const BYTE* frame, int length);

    // ---- Packets ----
    // The control packet; empty when the payload passes 255 bytes.
    static std::vector<BYTE> BuildControlPacket(int id, const BYTE* payload, int n);
    // The Trimble data-collector packet into out (at least 262 bytes): its
    // size, 0 when nothing was built. n 0 with a record number other than
    // 0xFF: the GSOF output record of that number on the board port.
    static int BuildDcolPacket(BYTE* out, int type, const BYTE* data, int n, int applicationFile, int gsofRecord,
                               int boardPort = 0);
    // Appends length byte + text; false (nothing appended) when the text or
    // the payload would pass 255 bytes.
    static bool AppendCounted(std::vector<BYTE>& payload, const std::string& text);

    // 1 when the main board acknowledged; the kept reply copied out when
    // both out arguments are given. timeout counts only for id 11.
    int SendControlPacket(int id, const BYTE* payload, int n, int timeout = -1, BYTE* reply = nullptr,
                          int* replyLength = nullptr, bool secret = false);
    int SendControlPacket(int id, const std::vector<BYTE>& payload, BYTE* reply = nullptr, int* replyLength = nullptr,
                          bool secret = false)
    {
        return SendControlPacket(id, payload.data(), int(payload.size()), -1, reply, replyLength, secret);
    }
    // 0 acknowledged, 1 otherwise.
    int SendBoardText(const char* text, int timeout);
    int SendDcolPacket(int type, const BYTE* data, int n, int applicationFile, int gsofRecord, int timeout);

    int GetBoardKind() const { return m_BoardKind.load(); }
    int GetRadioKind() const { return m_RadioKind.load(); }
    int GetOutputStopDepth() const { return m_OutputStopDepth; }
    int GetElevationMaskApplied() const { return m_ElevationMaskApplied; }
    const std::string& GetSourceTableText() const { return m_SourceTableText; }
    // Models with four information texts (no OEM board texts).
    static bool IsFourTextModel(unsigned model);
    static bool IsBubbleModel(unsigned model);

private:
    // NovatelLogHost: what the binary log readers need.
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

    unsigned ModelCode();
    G2Data& GsofData() override { return m_WorkingData; }
    double GsofAntennaHeight() override;
    void GsofCommitPosition() override { CommitPosition(1, 0); }
    int ReadRadio(const BYTE* reply, int length);
    int WriteRadio();
    int ModemBringUp(bool& roverAllowed);
    int SetHardwareText(int id, const BYTE* frame, int length);
    void SetPowerTexts(const BYTE* frame, int length);

    BYTE m_RxBuffer[kBufferSize] = {};
    int m_RxLength = 0;
    int m_BoardPortIndex = 0;
    GsofReader m_Gsof;
    int m_OutputStopDepth = 0;
    std::atomic<int> m_BoardKind{BOARD_UNKNOWN};
    std::atomic<int> m_RadioKind{0};
    int m_ElevationMaskApplied = -1;
    BYTE m_ReplyCopy[kBufferSize] = {};
    std::atomic<int> m_ReplyCopyLength{0};
    std::string m_SourceTableText;
    int m_LinkActive = 0;
    NovatelBinaryReader m_Binary{NovatelBinaryReader::ZEMB, *this};
};
