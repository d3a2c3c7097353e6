// G2Novatel5: the driver of receivers built on the fourth and fifth NovAtel
// board generation (and of the receivers of other makes built on such a
// board). Commands are NovAtel text commands answered "<OK" or "<ERROR"
// behind the port's prompt; the periodic outputs are the ASCII position
// logs ("#BESTPOSA", "#PSRDOPA", "#BSLNXYZA"), or their binary forms on the
// model 0x20001, whose text commands travel inside modem packets.
//
// The shared NovAtel-style readers (G2NovatelLogs.h) read what the receiver
// sends; this driver is their host: it hands them its working record and
// publishes it through the base's position commit.
#pragma once

#include "G2Base.h"
#include "G2NovatelLogs.h"

#include <initializer_list>
#include <string>
#include <vector>

// A packet of the network module behind a receiver port: a 20-byte header
// (magic 0x113388bb, kind, data length, 0, byte sum of the data; each a
// little-endian 32-bit value) and the data. It travels hex-encoded inside a
// "sendhex" command of at most 2000 characters: 979 data bytes at most.
class ModulePacket {
public:
    static constexpr DWORD kMagic = 0x113388bb;
    static constexpr int kHeaderSize = 20;
    static constexpr int kMaxData = 979;
    enum : DWORD {
        KIND_SOCKET_ADDRESS = 1, KIND_RAW_DATA = 4, KIND_DISCONNECT = 5, KIND_DIAL_SETTINGS = 23, KIND_CONNECT = 27,
        KIND_TCP_CLIENT = 34, KIND_NTRIP_CLIENT = 35
    };

    ModulePacket() { Reset(); }
    // Clears every field and the data and writes the magic.
    void Reset();
    // Copies the bytes and stores their length and sum; a length below 1
    // leaves no data. 0 (nothing kept) when longer than kMaxData.
    int SetData(const void* bytes, int length);
    // The packet as sent: header then data.
    std::vector<BYTE> Bytes() const;
    // True when the kind carries a password.
    bool IsSecret() const { return Kind == KIND_DIAL_SETTINGS || Kind == KIND_TCP_CLIENT || Kind == KIND_NTRIP_CLIENT; }

    DWORD Magic = 0, Kind = 0, Length = 0, Reserved = 0, Sum = 0;
    std::vector<BYTE> Data;
};

// The builders: 1 with the packet filled; 0 when a text holds CR, LF or NUL
// (the fields are separated by LF) or the data exceed kMaxData.
int ModulePacket_MakeSocketAddress(ModulePacket& packet, const char* host, int port);
int ModulePacket_MakeRawData(ModulePacket& packet, const void* bytes, int length);
int ModulePacket_MakeDisconnect(ModulePacket& packet);
int ModulePacket_MakeDialSettings(ModulePacket& packet, const char* user, const char* password, const char* apn,
                                  int number);
int ModulePacket_MakeConnect(ModulePacket& packet);
int ModulePacket_MakeTcpClient(ModulePacket& packet, const char* user, const char* password, const char* host,
                               int port, const char* text);
int ModulePacket_MakeNtripClient(ModulePacket& packet, const char* user, const char* password, const char* host,
                                 int port, const char* mountPoint, int sendGga);

class G2Novatel5 : public G2Base, private NovatelLogHost {
public:
    // Model codes with a branch of their own.
    static constexpr unsigned kModelZemb = 0x00020001;
    static constexpr unsigned kModelArdeno = 0x00030010;
    static constexpr unsigned kModelBrundelModule = 0x01000002;
    static constexpr unsigned kModelNamedPort = 0x00800010;
    static constexpr unsigned kModelLBand = 0x00800008;

    G2Novatel5();
    ~G2Novatel5() override;

    int InitConnection() override;
    int ConfigureReceiver() override;
    int Shutdown(int stopOutputs, int powerOff) override;
    int SetBaudRate(int baud) override;
    int SetAntenna(CString& text) override;
    int SetElevationMask() override;
    int QueryReceiverInfo() override;
    int QueryBaseInfo() override;
    int QueryLBandInfo() override;
    int RequestSatelliteInfo(int option) override;
    int StartDataOutput() override;
    int StopDataOutput() override;
    int SetDynamics(int moving, int send) override;
    int SetStaticInit(int on) override;
    int SetConstellations(int systems) override;
    int ColdReset() override;
    int ClearCorrectionMode() override;
    int GetMemoryInfo() override;
    int ListFiles() override;
    int GetLoggingStatus(CString& fileName, int& value) override;
    int StartRawLogging(char* fileName, int intervalCode, int option) override;
    int StopRawLogging() override;
    int MarkOccupation(int kind, const char* pointId, const char* description) override;
    int DeleteFile(const char* fileName, int length) override;
    int SetPppSeed(const G2DataPosGeod& position, int kind) override;
    int ResetRtk() override;
    int SetLBandService() override;
    int GetLBandService() override;
    int ParseData(const char* frame, int length, int& verdict) override;

    // Correction link (G2Novatel5Link.cpp).
    int SetupDataLink(int mode, int argument, const int* linkValues) override;
    int StopDataLink() override;
    int SetRoverMode(int format) override;
    int SetBaseMode(double latitude, double longitude, double height, int stationId, int format) override;
    int GetBasePosition(double& latitude, double& longitude, double& height) override;
    // The caster's source table through the receiver's modem or module (or
    // the controller's internet for the ZEMB and Ardeno boards).
    int GetNtripSourceTable(int argument) override;
    // The caster's mount point through the network module of model
    // 0x1000002 (an empty one disconnects); other models: nothing to do.
    int ConnectNtrip(LPCTSTR mountPoint, int format, int sendNmea) override;
    // "sendhex <port> <count> <hex digits>" of the packet; empty when it
    // does not fit the command.
    std::string FormatPassThroughPacket(const ModulePacket& packet) const;
    // Sends the packet to the module behind the correction port; a packet
    // with a password goes as a secret write. The result of SendTextCommand.
    int SendModulePacket(const ModulePacket& packet, int timeoutSeconds);
    const std::string& GetCorrectionPortName() const { return m_Ascii.CorrectionPortName; }
    int IsLinkActive() const { return m_LinkActive; }

    // Appends CR LF and sends the text: 0 accepted, 1 refused or cancelled,
    // 2 no answer (model 0x20001: inside modem packet 11, 0 confirmed, 1 not).
    // Timeout -1 is the base default.
    int SendTextCommand(const char* text, int timeoutSeconds = -1, int tries = 1, int delayMs = 1000,
                        bool secret = false);
    // "ecutoff", "gloecutoff" and "rtkelevmask user" with the value; 1 when
    // all were accepted (the value is then the applied mask).
    int SendElevationMask(int degrees);
    int GetElevationMaskApplied() const { return m_ElevationMaskApplied; }
    int GetOutputNesting() const { return m_OutputNesting; }
    NovatelAsciiReader& GetAsciiReader() { return m_Ascii; }
    G2DataLBandConfig& GetLBandConfig() { return m_LBandConfig; }

    // A name (a point, a file) may go into a command when it holds no CR,
    // LF, NUL or double quote, and no blank where the command does not
    // quote it. Else 0 with the reason in `error`; the name is never altered.
    static int IsCommandName(const char* name, bool quoted, CString& error);

protected:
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
    TiltSettings Tilt() override { return TiltSettings(); }
    int TiltOffsetScreenActive() override { return IsTiltOffsetScreenActive(); }
    G2DataLBandConfig* LBandConfig() override { return &m_LBandConfig; }
    int CorrectionLinkKind() override;

    unsigned ModelCode();
    int ParseBinary(const BYTE* frame, int length, int& verdict);
    int ParseModuleReply(const CString& line, int& verdict);
    // Counts a failure when the command's result is not 0.
    bool Sent(const char* text, int& failures, int timeoutSeconds = -1);
    // Refuses the name on the wait window; false then.
    bool NameAllowed(const char* name, bool quoted);
    void StartOutputs();

    NovatelAsciiReader m_Ascii{*this};
    NovatelBinaryReader m_Binary{NovatelBinaryReader::ZEMB, *this};
    int m_OutputNesting = 0;
    int m_BaseInfoWanted = 0;
    int m_ElevationMaskApplied = -1;
    int m_LinkActive = 0;
    // Steps of SetupDataLink by board; false on failure.
    bool SetupNovatelLink(int kind);
    bool SetupRadioPassThrough(int kind);
    bool SetupModuleModem();
    bool SetupZembLink(int kind);
    bool SetupZembModem();
    bool SetupArdenoLink(int kind);
    int SetZembBaseMode(double latitude, double longitude, double height, int stationId);
    // A modem packet of the ZEMB board; true when confirmed.
    bool ModemPacket(int id, std::initializer_list<BYTE> data);
    bool ModemPacket(int id, const std::vector<BYTE>& data, bool secret = false);
    // A module command of the Ardeno board with one data byte (value -1:
    // none); true when accepted.
    bool ModuleCommand(char code, int value);
};
