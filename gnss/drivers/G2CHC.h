// G2CHC: the driver of the CHC receivers whose positioning board is either
// a board that takes Trimble data-collector packets and outputs GSOF (the
// GSOF board) or a board that takes NovAtel-style text commands and outputs
// NovAtel binary logs (the NovAtel-style board). The receiver wraps
// everything in its own "$$" frames: "$$", a two-letter code, a route byte
// (link side high nibble, target low nibble), the payload length, the
// payload, the XOR of the code to the payload, CR LF. The board's output is
// handed over only on request, in batches ("RG"), which a thread of the
// driver keeps asking for.
#pragma once

#include "G2Base.h"

#include <atomic>
#include <thread>
#include <vector>

class G2CHC : public G2Base {
public:
    enum Board : int { BOARD_UNKNOWN = 0, BOARD_GSOF = 1, BOARD_NOVATEL = 2 };
    enum Target : int { TARGET_RECEIVER = 8, TARGET_MODULE = 11 };
    static constexpr int kMaxPayload = 255;
    static constexpr int kPieceSize = 55;   // board bytes per "RZ" frame
    static constexpr int kBufferSize = 2000;
    static constexpr int kMaxUsed = 50;
    static constexpr int kFormatScmrx = 0x1000;   // correction format bit

    G2CHC();
    ~G2CHC() override;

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
    int GetLoggingStatus(CString& fileName, int& value) override;
    int MarkOccupation(int kind, const char* pointId, const char* description) override;
    int OccupationNeedsPointName() override { return 1; }
    int IsConfigurable() override { return 1; }
    int GetBasePosition(double& latitude, double& longitude, double& height) override
    {
        (void)latitude;
        (void)longitude;
        (void)height;
        return 1;
    }
    int DefaultAntennaId() override;
    int ParseData(const char* frame, int length, int& verdict) override;

    // ---- Correction link and reference station (G2CHCLink.cpp) ----
    int GetNtripSourceTable(int argument) override;
    int ConnectNtrip(LPCTSTR mountPoint, int format, int sendNmea) override;
    int SetupDataLink(int mode, int argument, const int* linkValues) override;
    int StopDataLink() override;
    int SetRoverMode(int format) override;
    int SetBaseMode(double latitude, double longitude, double height, int stationId, int format) override;
    int WriteCorrections(const void* bytes, int length) override;

    // ---- Frames and packets (static: tests compare them byte for byte) ----
    // The "$$" frame; empty when the payload exceeds 255 bytes.
    static std::vector<BYTE> BuildFrame(const char code[2], int side, int target, const BYTE* payload, int n);
    // A Trimble data-collector packet of the type (with the 7-byte
    // application-file header when asked); empty when its length byte
    // would exceed 255.
    static std::vector<BYTE> BuildBoardPacket(int type, const BYTE* data, int length, bool withHeader);
    // The 8-byte output record of GSOF record r at the rate code's frequency.
    static std::vector<BYTE> BuildOutputRecord(int record, int rateCode);
    // The mark packet: kind, GPS week and seconds, position and the data,
    // closed by the 16-bit sum of every byte before (low byte first).
    static std::vector<BYTE> BuildMarkPacket(int kind, int week, double seconds, double latitude, double longitude,
                                             double height, const std::vector<BYTE>& data);

    // The packet the receiver hands to its internal radio or GSM module:
    // 0x40, id, id inverted, data length, 0, the data, the XOR of every byte
    // before. Empty when the data would not fit one "$$" frame.
    static std::vector<BYTE> BuildModulePacket(int id, const BYTE* data, int n);
    static constexpr int kMaxModuleData = kMaxPayload - 6;
    // The reference-station record (type 3, 39 bytes): the id as decimal
    // text in bytes 4-11, latitude and longitude in radians and the height
    // as big-endian doubles, the id big-endian in bytes 36-37 and its low
    // byte in byte 38. Empty when the id does not fit (0 to 65535).
    static std::vector<BYTE> BuildReferenceRecord(int stationId, double latitude, double longitude, double height);
    // The id 109 data of a frequency in Hz: the count of 12.5 kHz steps,
    // low byte first.
    static std::vector<BYTE> FrequencyBytes(double hz);
    // The four octets of a dotted IPv4 address; false for anything else
    // (a host name included).
    static bool ParseIpv4(const std::string& text, BYTE out[4]);

    // Sends the frame: 0 acknowledged, 1 refused or cancelled, 2 no reply.
    // side -1: from the profile (3 over Bluetooth, else 1); timeout -1: the
    // default.
    int SendFrame(const char code[2], const BYTE* payload, int n, int target = TARGET_RECEIVER, int timeout = -1,
                  int tries = 1, int delayMs = 1000, bool secret = false);
    // The module packet in a "VS" frame to target 11; a secret one (a
    // password inside) is traced by its length only. 1 when the packet
    // cannot be built (nothing sent).
    int SendModule(int id, const std::vector<BYTE>& data, int timeout = -1, int tries = 1, bool secret = false);
    // The board packet through "RZ" frames of at most 55 bytes; the result
    // of the last frame (2 when nothing was sent).
    int SendToBoard(const std::vector<BYTE>& packet);
    int SendBoardLine(const char* line);

    int GetBoardKind() const { return m_BoardKind; }
    int GetExpectedModuleStatus() const { return m_ExpectedModuleStatus; }
    int GetRadioKind() const { return m_RadioKind; }
    int GetOutputsLeft() const { return m_OutputsLeft; }
    int GetElevationMaskApplied() const { return m_ElevationMaskApplied; }
    const std::vector<int>& GetUsedList() const { return m_UsedList; }
    // Bump-thread requests so far (each a slot-14 call of the thread).
    int GetBumpRequests() const { return m_BumpRequests.load(); }
    // Wakes the bump thread as the parser does when a batch runs low.
    void SignalBump();

private:
    int LinkSide();
    int RateCode();
    int ConfigureBoardOutputs();
    void BumpThread();

    // Output parsing.
    int ParseSd(int n, const BYTE* frame, int& verdict);
    int ParseSi(int n, const BYTE* frame, int& verdict);
    int ParseRg(const BYTE* payload, int n, int& verdict, bool waitedFor);
    void ParseRh(const BYTE* payload, int n);
    void ReadBoardMessage();
    void ReadGsofPacket(const BYTE* packet, int length);
    void ReadGsofRecords();
    void ReadSatelliteEntry(const BYTE* entry);
    void ReadNovatelLog(const BYTE* frame, int length);
    void ReadNmea(const BYTE* text, int length);
    void AppendUsed(LPCTSTR sentence);
    int ParseVi(int n, const BYTE* frame, int& verdict);

    // Correction link.
    int StopBoardCorrectionOutputs(int boardPort);
    // "SJ" 0x3E and join, "SG" gate, "VR" 2 and module 105 with 0: the
    // receiver's routing of a correction link. The number of steps refused.
    int RouteLink(BYTE join, BYTE gate);
    int SetupGsmModule();
    int SetupControllerInternet();
    int RadioSettings(int kind);

    // Written by the parser on the reader thread; the senders only reset
    // the counters and ask for the joined bytes to be dropped.
    BYTE m_InfoBuffer[128] = {};
    std::atomic<int> m_InfoPieces{0};
    std::atomic<int> m_BoardKind{BOARD_UNKNOWN};
    std::atomic<int> m_RadioKind{0};
    BYTE m_RxBuffer[kBufferSize] = {};
    int m_RxLength = 0;
    std::atomic<bool> m_DropRx{false};
    int m_StreamKind = 0;
    std::atomic<int> m_OutputsLeft{0};
    BYTE m_OutputBatch = 100;
    BYTE m_GsofBuffer[kBufferSize] = {};
    int m_GsofLength = 0;
    std::vector<int> m_UsedList;
    std::atomic<int> m_ExpectedModuleStatus{0xFF};
    COleDateTime m_OccupationStart;
    int m_ElevationMaskApplied = -1;

    HANDLE m_Bump = nullptr, m_BumpOn = nullptr, m_BumpOff = nullptr, m_BumpClose = nullptr;
    std::thread m_BumpThread;
    std::atomic<int> m_BumpRequests{0};
};

// Bodies of the source-table and NTRIP slots that other drivers share: the
// table and the client run on the controller's own internet connection
// when the profile's link kind is 1024; any other link: 1, nothing done.
// The NTRIP body first sets the driver's rover mode with the profile's
// correction format.
int ChcGetNtripSourceTable(G2Base& driver);
int ChcConnectNtrip(G2Base& driver, LPCTSTR mountPoint, int sendNmea);
