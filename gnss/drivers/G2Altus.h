// G2Altus: the driver of the receivers that take the Halvorind ASCII command
// language (one command a line, answered by an echo "$R:", body lines and a
// prompt such as "COM3>") and report positions, precision, satellites,
// corrections and the L-band service in binary blocks (SbfBlocks.h).
//
// The controller sits on the receiver's COM3; COM1 leads to the power
// board (reached by joining COM1 and COM3 for a moment), COM2 to the
// internal modem or radio. Stream 5 and 6 carry the continuous blocks, SBF
// stream 7 the recording on the internal disk DSK1.
//
// G2Altus.cpp: the command sender, connection, configuration, antenna,
// elevation mask, constellations, receiver information and outputs.
// G2AltusParse.cpp: everything the receiver sends.
// G2AltusFiles.cpp: files, recording, occupations, RTK reset, PPP seed and
// the L-band service. G2AltusStation.cpp: rover and base configuration.
#pragma once

#include "G2Base.h"

#include <atomic>
#include <initializer_list>
#include <mutex>
#include <string>
#include <thread>

namespace sbf {
class Block;
}

namespace altus {

// The two models that take the short rover set-up ("setPVTMode, Rover,
// all", no signal tracking or correction-age commands, a one-command RTK
// reset).
bool IsBasicModel(unsigned model);

// The interval word of a recording interval code ("msec50" ... "sec60");
// null for a code outside the table.
const char* IntervalWord(int code);

// A point id, description or file name may go into a command when it holds
// none of ",", "\"", ";", "+", "|" and no control character (CR, LF, NUL
// ...): these would end the command, its quoted text or a comment's field.
bool IsCommandText(const char* text);

// The 20-character IGS name sent for a catalogue antenna: the known APS-3
// names, the first 20 characters of the calibration header of the Halvorind
// and Wistrom antennas that have one, else "NULL" and 16 blanks.
std::string IgsNameOf(int antennaId, const CString& calibrationHeader);

// The baud word of a correction baud rate ("baud1200" ... "baud460800");
// null for a rate outside the table.
const char* BaudWord(int baud);

// A text may stand in a quoted field of a modem command or a
// comma-separated receiver command when it holds no double quote, no
// control character (CR, LF, NUL ...) and, unless it is a password, no
// comma.
bool IsQuotedFieldText(const char* text, bool password);

// "<command>, GPS" and "+GLONASS", "+GALILEO", "+COMPASS", "+SBAS" for
// the system bits 8, 0x10, 0x20 and 0x40 of the mask.
std::string SystemsCommand(const char* command, int systems);

// The solution type of a PVTGeodetic Mode byte.
int SolutionTypeOfMode(int mode);

// The number and system of a satellite id; false for an id outside the
// table (number and system then untouched).
bool SatelliteOfSvid(int svid, int& number, int& system);

}   // namespace altus

class G2Altus : public G2Base {
public:
    enum : unsigned { MODEL_BASIC_ALTUS = 0x00010008, MODEL_BASIC_HALVORIND = 0x80200002 };
    enum : UINT { IDS_WAIT_BOOT = 26439, IDS_BOOT_DONE = 26438, IDS_DECODER_NONE = 26745, IDS_MODEM_CONNECTED = 15149 };
    // "<field> holds a character the receiver's commands cannot carry."
    static constexpr const wchar_t* kTextRefused = L"The %s holds a character the receiver's commands cannot carry.";
    static constexpr const char* kNullAntenna = "NULL                ";
    static constexpr const wchar_t* kAntennaMissing =
        L"The selected antenna model is missing from the instrument's firmware. Elevation errors will occur "
        L"without addressing the antenna problem.";

    G2Altus();
    ~G2Altus() override;

    // ---- Connection, configuration and queries (G2Altus.cpp) ----
    int InitConnection() override;
    int ConfigureReceiver() override;
    int Shutdown(int stopOutputs, int powerOff) override;
    int SetAntenna(CString& text) override;
    int SetElevationMask() override;
    int QueryReceiverInfo() override;
    int QueryBaseInfo() override { return 1; }
    int RequestSatelliteInfo(int) override { return 1; }
    int StartDataOutput() override;
    int StopDataOutput() override;
    int SetDynamics(int, int) override { return 1; }
    int SetConstellations(int systems) override;
    int GetConstellations(int& systems) override;
    int ClearCorrectionMode() override { return StopDataOutput(); }
    int GetMemoryInfo() override { return ListFiles(); }
    int IsConfigurable() override { return 1; }
    int CanResetRtk() override { return 1; }
    int SupportsRtcmTransformation(const structProfileG2*, int) override { return 1; }

    // ---- Files, recording, RTK reset, PPP seed, L-band (G2AltusFiles.cpp) ----
    int ListFiles() override;
    int GetLoggingStatus(CString& fileName, int& value) override;
    int StartRawLogging(char* fileName, int intervalCode, int option) override;
    int StopRawLogging() override;
    int MarkOccupation(int kind, const char* pointId, const char* description) override;
    int DeleteFile(const char* fileName, int length) override;
    int ResetRtk() override;
    int SetPppSeed(const G2DataPosGeod& position, int kind) override;
    int SetLBandService() override;
    int GetLBandService() override;

    // ---- Rover and base (G2AltusStation.cpp) ----
    int SetRoverMode(int format) override;
    int SetBaseMode(double latitude, double longitude, double height, int stationId, int format) override;
    int GetBasePosition(double& latitude, double& longitude, double& height) override;
    int DefaultAntennaId() override { return GetLinkInfoMask(); }
    int GetLinkInfoMask();

    // ---- Correction link (G2AltusLink.cpp) ----
    int SetupDataLink(int mode, int argument, const int* linkValues) override;
    int StopDataLink() override;
    int GetNtripSourceTable(int argument) override;
    int ConnectNtrip(LPCTSTR mountPoint, int format, int sendNmea) override;
    // The three "setGPIOFunctionality" commands of a pattern (0 to 3); 1
    // when all were accepted (any other pattern: nothing sent, 1).
    int SetGpioPattern(int pattern);
    // Switches the power board's devices ("#PSPO") through joined COM1 and
    // COM3, at least 20 s after the last switch; 1 when every command was
    // accepted.
    int SetPowerBoardSwitch(int on);
    // Joins (1) or separates COM2 and COM3, the path to the internal modem
    // or radio; 1 when the receiver accepted it.
    int SetPassThrough(int on);

    // ---- Parsing (G2AltusParse.cpp) ----
    int ParseData(const char* frame, int length, int& verdict) override;

    // Sends the text with CR LF (the length is not read) after setting the
    // reply verdict to pending: 0 accepted, 1 refused or cancelled, 2 no
    // answer. Timeout -1 is the default 5 s.
    virtual int SendTextCommand(const char* text, int length = 0, int timeoutSeconds = -1, int tries = 1,
                                int delayMs = 1000, bool secret = false);
    // The bytes exactly as given (no line end added), as SendTextCommand
    // sends; a secret one (PIN, password) is traced masked.
    int SendRaw(const std::string& bytes, int timeoutSeconds = -1, int tries = 1, bool secret = false);
    // "setElevationMask, PVT,<mask>" and "setElevationMask, Tracking,<mask
    // capped at 5>"; the mask is stored when both are accepted.
    int ApplyElevationMask(int degrees);
    // Adds and removes solution-mode words ("+"-joined lists) of the rover's
    // PVT mode; 1 when the last "getPVTMode" was accepted.
    int UpdatePvtMode(const CString& add, const CString& remove);

    // ---- What the replies left (read by the operations and the tests) ----
    int GetReplyVerdict() const { return m_ReplyVerdict.load(); }
    unsigned GetUpTime() const { return m_UpTime.load(); }
    int GetModemKind() const { return m_ModemKind.load(); }
    int GetSignalQuality() const { return m_SignalQuality.load(); }
    int IsReconnecting() const { return m_Reconnecting.load(); }
    int ReconnectStarts() const { return m_ReconnectStarts.load(); }
    int IsAntennaCheckPassed() const { return m_AntennaCheckPassed; }
    // The elevation mask the receiver last accepted (degrees; -1 none yet).
    int GetElevationMaskApplied() const { return m_ElevationMaskApplied.load(); }
    // The receiver's protocol texts of a port (1 to 3), input or output.
    std::string GetPortProtocol(int port, bool output);
    std::string GetFileNamingType();
    std::string GetFileNamingName();
    CString GetPvtModeText();
    CString GetTrackedList();
    CString GetAntennaName();
    G2DataPosGeod GetLastFix();
    G2DataPosGeod GetStaticPosition();
    // The receiver's correction port ("COM2", "COM3"; empty until a link is
    // set up) and the input word of a base's correction port.
    void SetCorrectionPort(const std::string& port, const std::string& input = "none");

protected:
    unsigned ModelCode();
    CString PendingText();
    double AntennaHeightOf(int kind);
    int InstrumentKind();
    // Refuses a text a command cannot carry with a wait-window message; true
    // when it may be sent.
    bool CheckCommandText(const char* text, const wchar_t* field);
    int SendFormatted(const char* format, const char* value);
    // "setDataInOut, COM<port>, <in>, <out>" with the texts the receiver
    // reported, or "CMD, SBF+NMEA" when it reported none.
    int RestorePort(int port);

    // The receiver's status asked up to 10 times, then a receiver up less
    // than 20 s waited out; 0 (the watch back on) when it never answered.
    int AwaitReceiverStarted(const char* statusCommand);
    // Tracking switched off and on again with the list last read; 1 when
    // there was none or the receiver took both.
    int RestartTracking();

    // The recording's four commands (naming, marker, stream 7 at the
    // interval word); 1 when all were accepted.
    int StartRecording(const char* fileName, const char* intervalWord);
    // One frame: a binary block or a text line (the newer firmware reads
    // both its own way).
    virtual int ParseBlockFrame(const BYTE* frame, int length) { return ParseBlock(frame, length); }
    virtual int ParseTextFrame(const CString& line, int& status) { return ParseText(line, status); }

    // Link pieces (G2AltusLink.cpp).
    struct ModemField {
        const char* text;
        UINT name;       // the field's name, a text number
        bool password;   // a password may hold commas
    };
    bool CheckModemFields(std::initializer_list<ModemField> fields);
    bool CheckModemProfile(const structProfileG2& profile);
    int RestorePortPair(int port, const char* fallback);
    int WakeModem(bool firstKind);
    // A socket from the modem to the host; `use` tells the set-up, a
    // source table and an NTRIP stream apart. 1 when it opened.
    int OpenModemSocket(const char* host, int port, int use);
    void GreetPeer(const structProfileG2& profile);
    int RunFirstModem(const structProfileG2& profile);
    int RunH24DataCall(const structProfileG2& profile);
    int RunG24DataCall(const structProfileG2& profile);
    int RunModemService(const structProfileG2& profile, int type);
    int RunModemLink(const structProfileG2& profile, int type);
    void AdjustLinkProfile(const structProfileG2& profile);
    // The failure count (0 none) of each link kind's steps.
    int SetUpModem(const structProfileG2& profile, int type);
    int SetUpInternalRadio(const structProfileG2& profile, int type);
    int SetUpControllerInternet(const structProfileG2& profile);
    void SetModemKindByModel(unsigned model);

    // Where the firmware generations differ in the blocks: a channel's
    // satellite by its SVID, and the correction status of each position.
    virtual void SatelliteOfChannel(int svid, int& number, int& system) { altus::SatelliteOfSvid(svid, number, system); }
    virtual void UpdateCorrectionStatus(G2DataCorrection& correction);

    // Parser pieces (G2AltusParse.cpp).
    int ParseBlock(const BYTE* frame, int length);
    int ParseText(const CString& line, int& status);
    void ParsePvtGeodetic(const sbf::Block& b);
    void ParseChannelStatus(const sbf::Block& b);
    void ParseSatVisibility(const sbf::Block& b);
    void ParsePosCart(const sbf::Block& b);
    void ParseBaseStation(const sbf::Block& b);
    void ParseLBand(const sbf::Block& b);
    void ParseAsciiIn(const sbf::Block& b);
    int ParsePowerBoard(const CString& line, int& status);
    int ParseModem(const CString& line, const CString& pending, int& status);
    int ParseCaster(const CString& line, int& status);
    void ParseBody(const CString& line, const CString& pending, int& status);
    void ParseListing(const CString& line, const CString& pending, int& status);
    int ParseRadio(const CString& line, const CString& pending, int& status);
    // Starts the reconnection thread unless one runs.
    void StartReconnect();
    void ReconnectMain();
    void JoinReconnect();

    std::atomic<int> m_ReplyVerdict{2};
    std::atomic<int> m_ModemKind{0};
    std::atomic<int> m_SignalQuality{99};
    std::atomic<unsigned> m_UpTime{0};
    std::atomic<int> m_Configuring{0};
    std::atomic<int> m_SourceTableMode{0};
    std::atomic<int> m_ElevationMaskApplied{-1};
    std::atomic<int> m_Reconnecting{0};
    std::atomic<int> m_ReconnectStarts{0};
    unsigned m_LastMessageCount = 0;
    DWORD m_PowerSwitchTick = 0;

    // Texts the parser writes and the operations read: under the lock, kept
    // whole however long the receiver's reply.
    std::mutex m_StateLock;
    std::string m_PortIn[3], m_PortOut[3];
    std::string m_CorrectionPort;
    std::string m_CorrectionInput = "none";
    std::string m_NamingType, m_NamingName;
    CString m_CpinReply;
    CString m_TrackedList;
    CString m_PvtMode;
    G2DataPosGeod m_LastFix;
    G2DataPosGeod m_StaticPosition;
    CString m_AntennaName;
    double m_AntennaOffset[2] = {};
    int m_AntennaSeen[2] = {};
    int m_AntennaCheckPassed = 0;

    // A copy of a text the parser writes, taken under the lock.
    template <class T> T Locked(const T& value)
    {
        std::lock_guard<std::mutex> guard(m_StateLock);
        return value;
    }

    std::thread m_ReconnectThread;
    std::mutex m_ReconnectLock;
};
