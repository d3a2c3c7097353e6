// G2Hemisphere2: the newer Hemisphere receivers and the receivers of other
// makes built on them. They take "$J" text commands ("$JOFF",
// "$JASC,GPGGA,1") answered by "$>" lines, report positions in the "$BIN"
// binary block 1 beside NMEA sentences (GGA, GST, GSA, GSV) and the RTK
// state in "$PSAT,RTKSTAT". Model 0x40004 carries an internal relay port C
// ("$JRELAY,PORTC,...") behind which sit a GSM modem, a UHF radio and an SD
// card. The driver starts the profile's correction link (a receiver port,
// the internal radio, the GSM modem with NTRIP or a direct TCP connection,
// SBAS, L-band, the controller's serial relay or internet), sets the
// receiver up as rover or base and records raw data on its card or flash.
//
// Files: G2Hemisphere2.cpp (connection, outputs, storage, L-band),
// G2Hemisphere2Parse.cpp (the "$BIN" decoder and the reply parser),
// G2Hemisphere2Link.cpp (correction links, rover and base, NTRIP).
#pragma once

#include "G2Base.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

class G2Hemisphere2 : public G2Base {
public:
    // Model codes that switch behaviour.
    enum : unsigned {
        MODEL_RELAY = 0x40004,        // relay port C: GSM modem, UHF radio, SD card
        MODEL_ATLAS = 0x40008,        // Atlas at configuration, short output set
        MODEL_DT = 0x80220001,        // rover and base results of "$JRTK,5,0" and "$JDIFF,RTK" count
        MODEL_WEMBRIC = 0x80400040,   // per-constellation selection, L-band defaults
        MODEL_SLAGEN = 0x80800002,    // as MODEL_ATLAS
        MODEL_CHC = 0x80080020        // short output set
    };
    // Correction link kinds.
    enum : int {
        LINK_PORT = 2, LINK_SBAS = 16, LINK_LBAND = 32, LINK_SERIAL_RELAY = 256
    };
    // SetupDataLink operations.
    enum : int { OP_ROVER = 1, OP_BASE = 2, OP_READ = 3, OP_WRITE = 4 };
    // The profile's radio model of the receiver's internal UHF radio.
    static constexpr int kInternalRadio = 0x1000000;
    // The highest elevation mask the receiver takes (degrees).
    static constexpr int kMaxElevationMask = 60;
    // "$BIN" block 1: its data length and the whole frame's.
    static constexpr int kBlock1Length = 52;
    static constexpr int kBlock1Frame = kBlock1Length + 12;
    // Entries of the L-band beam table.
    static constexpr int kMaxBeams = 12;
    // Bytes of the recording file name and of this port's name, each with
    // its terminating zero.
    static constexpr int kRecordingNameSize = 256;
    static constexpr int kPortNameSize = 16;
    // The GSM status polls and their spacing.
    static constexpr int kGsmReadyPolls = 90, kGsmDirectPolls = 45, kNtripPolls = 30;
    static constexpr DWORD kPollSpacingMs = 1000;

    // Where the L-band record of G2DataLBandInfo keeps what this driver
    // reports (the record's fields are shared by several drivers).
    // m_D1 commanded frequency (Hz), m_D2 frequency in use (Hz), m_I1 data
    // rate, m_D3 signal value, m_D4 auxiliary value, m_D6/m_D7 correction
    // ages; m_T1 solution status, m_T2 service name, m_T3 VBS, m_T4 serial
    // number, m_T5 subscription, m_T6 last subscription, m_T7/m_T8 the two
    // durations, m_T9 the "$RD1" status value; m_Time1 subscription date,
    // m_Time2 second date; m_A1/m_A2/m_A3 the beams' frequency (Hz), value
    // and satellite longitude; m_I4 and m_I5 fields 7 and 12 of "$RD1".

    G2Hemisphere2();
    ~G2Hemisphere2() override;

    int InitConnection() override;
    int ConfigureReceiver() override;
    int Shutdown(int stopOutputs, int powerOff) override;
    int SetBaudRate(int baud) override;
    int SetAntenna(CString&) override { return 1; }
    int SetElevationMask() override;
    int QueryReceiverInfo() override;
    int QueryBaseInfo() override;
    int QueryLBandInfo() override { return QueryBaseInfo(); }
    int RequestSatelliteInfo(int option) override;
    int StartDataOutput() override;
    int StopDataOutput() override;
    int SetDynamics(int, int) override { return 1; }
    int SetStaticInit(int on) override;
    int SetConstellations(int systems) override;
    int GetConstellations(int& systems) override;
    int ClearCorrectionMode() override { return 1; }
    int GetMemoryInfo() override;
    int ListFiles() override;
    int GetLoggingStatus(CString& fileName, int& value) override;
    int StartRawLogging(char* fileName, int intervalCode, int option) override;
    int StopRawLogging() override;
    int DeleteFile(const char* fileName, int length) override;
    int SetPppSeed(const G2DataPosGeod& position, int kind) override;
    int ResetRtk() override;
    int CanResetRtk() override { return ModelCode() == MODEL_WEMBRIC ? 0 : 1; }
    int SetLBandService() override;
    int GetLBandService() override;
    int GetNtripSourceTable(int argument) override;
    int ConnectNtrip(LPCTSTR mountPoint, int format, int sendNmea) override;
    int IsConfigurable() override { return 1; }
    int SetupDataLink(int mode, int argument, const int* linkValues) override;
    int StopDataLink() override;
    int SetRoverMode(int format) override;
    int SetBaseMode(double latitude, double longitude, double height, int stationId, int format) override;
    int GetBasePosition(double& latitude, double& longitude, double& height) override;
    int DefaultAntennaId() override;
    int WriteCorrections(const void* bytes, int length) override;
    int ParseData(const char* frame, int length, int& verdict) override;

    // Sends the 8-bit text with CR LF (SendCommandLine): 0 acknowledged.
    int SendLine(const char* text, int timeoutSeconds = -1, int tries = 1, int delayMs = 1000, bool secret = false);
    // The storage query: 1 when the card or flash answered "CONNECTED".
    int QueryStorage();
    // The internal UHF radio switched on (0 when its version query answered)
    // or off (the off command's result).
    int SwitchInternalRadio(bool on);
    // "$JRELAY,PORTC,$JSD" for model 0x40004, else "$JFLASH".
    const char* StoragePrefix() const;
    // "M" for model 0x40004, else "T".
    const char* LoggingPort() const;

    // What the replies left (tests and the pages read them).
    CString GetThisPort();
    CString GetRecordingName();
    G2DataPosGeod GetOwnBasePosition();
    int GetGsmState() const { return m_GsmState.load(); }
    int GetGsmNtripState() const { return m_GsmNtripState.load(); }
    int GetStorageConnected() const { return m_StorageConnected.load(); }
    int GetBeamCount() const { return m_BeamCount; }
    int GetAtlasSelected() const { return m_AtlasSelected.load(); }
    // Frames whose "$BIN" block was dropped (bad length, checksum or size).
    int GetDroppedBlocks() const { return m_DroppedBlocks.load(); }

    // The solution type and status text of a block 1 navigation mode (its
    // low 7 bits).
    static int SolutionOfMode(int mode, const wchar_t** text);
    // "%ldD %ldh %ldm %lds" of a duration in seconds; "0" for 0.
    static CString DurationText(long seconds);

protected:
    unsigned ModelCode();
    int LinkKind();
    bool IsReference();
    double AntennaHeight();
    bool ShortOutputs() const;
    int ParseBlock(const unsigned char* frame, int length);
    int ParseText(CString line, int& verdict);
    // Field n of the line into one of the texts the command side reads
    // (size bytes with its zero; a missing field empties it); false, the
    // text unchanged, when the field does not fit.
    bool TakeBoundedField(const CString& line, int n, char* destination, int size);
    int ParseStorageReply(const CString& line, const CString& pending, int& verdict);
    int ParseRadioReply(const CString& line, const CString& f2, int& verdict);
    int ParseBeam(CString line, const CString& f2, const CString& pendingF1, int& verdict);
    void ParseSubscription(const CString& line);
    void ParseNmea(const CString& line, const CString& header, const CString& pending, int& verdict);
    void ShowLoggingRefusal();
    int PollGsm(int polls, const std::function<bool()>& done, const std::function<bool()>& fail, bool direct);
    void SendRoverCorrectionSet();
    int StartCorrectionPort(const char* portName, int& errors);
    void Publish() { CommitPosition(0, 0); }

    // Texts the reader thread writes and the command side reads.
    std::mutex m_TextLock;
    char m_RecordingName[kRecordingNameSize] = {};
    std::atomic<int> m_StorageConnected{0};
    std::atomic<int> m_FileListing{0};
    int m_BeamCount = 0;
    G2DataPosGeod m_BasePosition;
    char m_ThisPort[kPortNameSize] = {};
    std::atomic<int> m_GsmState{-1};
    std::atomic<int> m_GsmNtripState{-1};
    std::atomic<int> m_AtlasSelected{0};
    std::atomic<int> m_DroppedBlocks{0};
};
