// G2Javad: the driver of the receivers configured through a parameter tree.
// Every setting is a path such as "/par/pos/elm", read with "print", written
// with "set"; message streams are switched on with "em" and off with "dm".
// A command carries a request id between its first two "%" ("%ack%",
// "%req%", "%req-off%", ...) which the receiver echoes in its "RE" reply.
// Once the outputs run, the receiver sends its text records NAVPOS, BASLIN,
// POSCOV and DLINK every second.
#pragma once

#include "G2Base.h"

#include <atomic>
#include <mutex>
#include <string>

class G2Javad : public G2Base {
public:
    // The rows of the correction-link information: all but the modem's
    // network rows for a radio or the controller's internet, all otherwise.
    static constexpr int kLinkRowsRadio = 111;
    static constexpr int kLinkRowsAll = 127;
    // A reply split over lines that end in "," or "{" is joined up to this
    // size; a longer one (or one of more lines) is dropped without verdict.
    static constexpr std::size_t kMaxPendingReply = 8192;
    static constexpr int kMaxPendingLines = 64;
    static constexpr int kMaxUsedSatellites = 50;
    // The GLONASS option flag of the receiver options.
    static constexpr int kOptionGlonass = 8;
    // The names of the fields a refused value is reported for.
    enum : UINT {
        IDS_FIELD_REFUSED = 74300, IDS_FIELD_FILE_NAME = 74301, IDS_FIELD_SITE = 74302,
        IDS_FIELD_DESCRIPTION = 74303, IDS_FIELD_MOUNT_POINT = 74304, IDS_FIELD_NTRIP_USER = 74305,
        IDS_FIELD_NTRIP_PASSWORD = 74306, IDS_FIELD_GSM_USER = 74307, IDS_FIELD_GSM_PASSWORD = 74308,
        IDS_FIELD_APN = 74309, IDS_FIELD_PIN = 74310, IDS_FIELD_ADDRESS = 74311,
        IDS_STATUS_READ_RADIO = 15143, IDS_STATUS_WRITE_RADIO = 15144, IDS_STATUS_MODEM = 15145,
        IDS_STATUS_CLIENT = 15148, IDS_STATUS_INTERNAL_RADIO = 15156
    };

    G2Javad();
    ~G2Javad() override;

    // ---- Connection, configuration and queries (G2Javad.cpp) ----
    int InitConnection() override;
    int ConfigureReceiver() override;
    int Shutdown(int stopOutputs, int powerOff) override;
    int SetAntenna(CString& text) override;
    int SetElevationMask() override;
    int QueryReceiverInfo() override;
    int QueryBaseInfo() override;
    int RequestSatelliteInfo(int option) override;
    int StartDataOutput() override;
    int StopDataOutput() override;
    int SetDynamics(int moving, int send) override;
    int SetConstellations(int systems) override;
    int ColdReset() override;
    int ClearCorrectionMode() override;
    int GetMemoryInfo() override;
    int ListFiles() override;
    int GetLoggingStatus(CString& fileName, int& value) override;
    int StartRawLogging(char* fileName, int intervalCode, int option) override;
    int StopRawLogging() override;
    int MarkOccupation(int kind, const char* pointId, const char* description) override;
    int OccupationNeedsPointName() override { return 1; }
    int DeleteFile(const char* fileName, int length) override;
    int ResetRtk() override;
    int CanResetRtk() override { return 1; }
    int IsConfigurable() override { return 1; }
    // The base's slot of the link-information rows.
    int DefaultAntennaId() override { return GetLinkInfoMask(); }
    int GetLinkInfoMask();

    // ---- Correction link, rover and base (G2JavadLink.cpp) ----
    int GetNtripSourceTable(int argument) override;
    int ConnectNtrip(LPCTSTR mountPoint, int format, int sendNmea) override;
    int SetupDataLink(int mode, int argument, const int* linkValues) override;
    int StopDataLink() override;
    int SetRoverMode(int format) override;
    int SetBaseMode(double latitude, double longitude, double height, int stationId, int format) override;
    int GetBasePosition(double& latitude, double& longitude, double& height) override;
    // The terminal passes bytes to and from the radio on a receiver port
    // (letter "a", "b" or "d") until "QUIT"; on 1 the sum of the six send
    // results, on 0 always 0.
    int SetRadioPassThrough(int on, const char* letter);
    // The internal modem switched to UHF (1) or off (0); the sum of the
    // state waits' results.
    int SetInternalModemMode(int on);
    // The internal UHF modem's settings read into the record (the sum of the
    // requests' results) or written from it (1); without a record nothing
    // is sent and the read counts one error, the write returns 0.
    int ReadInternalModem(G2UhfRadioSettings* settings);
    int WriteInternalModem(const G2UhfRadioSettings* settings);
    // dBm of a power in mW for the modem (15 ... 30), and back.
    static int MilliwattsToDbm(int milliwatts);
    static int DbmToMilliwatts(int dbm);
    std::string GetInputPortPath() const;
    std::string GetOutputPortPath() const;

    // ---- Reply parser (G2JavadParse.cpp) ----
    int ParseData(const char* frame, int length, int& verdict) override;

    // The mask in whole degrees on the position and both outputs; the
    // stored mask changes only when all three were accepted (1), else 0.
    int ApplyElevationMask(int mask);
    // One command with the family's line end (LF CR); see SendGreisCommand.
    int Send(const char* command, int timeoutSeconds = -1, int tries = 1, int delayMs = 1000, bool secret = false);

    // ---- State (tests and the pages read it) ----
    int GetOutputsRunning() const { return m_OutputsRunning.load(); }
    int GetReceiverOptions() const { return m_ReceiverOptions.load(); }
    // The mask the receiver took last (0 until one was taken whole).
    int GetAppliedMask() const { return m_AppliedMask.load(); }
    int GetUsedCount() const;
    // The base mode flag and the reference position the receiver reported.
    int GetBaseModeFlag() const { return m_BaseMode.load(); }
    G2DataPosGeod GetReferencePosition() const;
    std::wstring GetPendingReply() const;

protected:
    // A command built by a printf format (cut at the command buffer's size).
    static std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
    // The value may stand in a command: no control character and none of
    // the characters in `forbidden`; otherwise the wait window names the
    // field and false is returned.
    static bool CheckCommandText(const char* value, const char* forbidden, UINT fieldText);

    // Parser pieces (G2JavadParse.cpp). L is the joined line.
    bool JoinPendingReply(CString& line);
    int ParseRecord(const CString& line, const CString& record, int& verdict);
    int ParseSatellites(const CString& line, const std::string& pending, int& verdict);
    int ParseParameters(const CString& line, int& verdict);
    int ParseLinkStates(const CString& line, int& verdict);
    int ParseRadio(const CString& line, int& verdict);
    // Link pieces (G2JavadLink.cpp).
    int SerialParameters(const structProfileG2& p);
    int RadioLink(const structProfileG2& p, int mode, int port, const std::string& letter, bool& configure);
    int ModemLink(const structProfileG2& p);
    int InternetLink(const structProfileG2& p);
    void AppendUsed(const CString& line);
    void ApplyUsed();
    std::string PendingCommand();

    std::atomic<int> m_OutputsRunning{0};
    std::atomic<int> m_ReceiverOptions{0};
    std::atomic<int> m_AppliedMask{0};
    // Reader-thread state: the split reply being joined and the satellite
    // answer in progress.
    CString m_PendingReply;
    int m_PendingLines = 0;
    int m_MixedTalker = 0;
    mutable std::mutex m_UsedLock;
    int m_Used[kMaxUsedSatellites] = {};
    std::atomic<int> m_BaseMode{0};
    G2DataPosGeod m_ReferencePosition;   // under m_UsedLock
    std::string m_OutputPortPath;        // under m_UsedLock
    std::string m_InputPortPath;         // under m_UsedLock
    std::atomic<G2UhfRadioSettings*> m_RadioQuery{nullptr};
    int m_UsedCount = 0;
};
