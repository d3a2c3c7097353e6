// G2Leica: the driver of the older Leica receivers (SmartRover, GPS1200,
// GPS900 and the System 500 models SR530, SR520, SR510). They speak the
// proprietary sentences of G2LeicaGrammar.h: the driver asks with "$PLEIQ"
// and sets with "$PLEIS", every sentence acknowledged by an "$PLEIR,ACK"
// reply, and a poller asks for the correction status and the position once a
// second. The receiver's radio or modem carries the corrections: a radio, a
// data call, a TCP server or an NTRIP caster reached through the modem, for
// a rover or a reference station. Raw data files (".m00") are listed,
// recorded and deleted in the receiver's memory.
#pragma once

#include "G2Base.h"
#include "G2LeicaGrammar.h"

#include <atomic>
#include <mutex>
#include <string>

class G2Leica : public G2Base {
public:
    // The model codes routed to the driver.
    enum : unsigned {
        MODEL_SMART_ROVER = 0x100001, MODEL_GPS1200 = 0x100002, MODEL_GPS900 = 0x100004,
        MODEL_SR530 = 0x100008, MODEL_SR520 = 0x100010, MODEL_SR510 = 0x100020
    };
    // The rows of the correction-link information the driver fills: format,
    // age, percentage, message and the reference position.
    static constexpr int kLinkInfoRows = 93;
    static constexpr int kPollIntervalMs = 1000;
    // A directory listing asks for at most this many blocks; a receiver that
    // never marks its last block cannot hold the worker longer.
    static constexpr int kMaxDirectoryRequests = 1000;
    // The detail queries of a source table pause this long after every ten.
    static constexpr DWORD kSourceTablePauseMs = 3000;
    // The modem's internet check: this many MSG queries a second apart.
    static constexpr int kInternetChecks = 30;
    // The names of the fields a refused value is reported for.
    enum : UINT {
        IDS_FIELD_REFUSED = 74250, IDS_FIELD_POINT_NAME = 74251, IDS_FIELD_FILE_NAME = 74252,
        IDS_FIELD_MOUNT_POINT = 74253, IDS_FIELD_NTRIP_USER = 74254, IDS_FIELD_NTRIP_PASSWORD = 74255,
        IDS_FIELD_GSM_USER = 74256, IDS_FIELD_GSM_PASSWORD = 74257, IDS_FIELD_APN = 74258,
        IDS_FIELD_ADDRESS = 74259, IDS_FIELD_DIAL_NUMBER = 74260, IDS_FIELD_SERVER_USER = 74261,
        IDS_FIELD_SERVER_PASSWORD = 74262, IDS_VALUE_OUTSIDE = 74263, IDS_RECEIVER_ANSWER = 74264,
        IDS_NO_ANSWER = 74265, IDS_STATUS_RADIO = 15159, IDS_STATUS_MODEM = 15160
    };

    G2Leica();
    ~G2Leica() override;

    // ---- Connection, configuration and queries (G2Leica.cpp) ----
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
    int SetDynamics(int moving, int send) override
    {
        (void)moving;
        (void)send;
        return 1;
    }
    int SetConstellations(int systems) override;
    int ClearCorrectionMode() override;
    int IsConfigurable() override { return 1; }
    int SetBaseMode(double latitude, double longitude, double height, int stationId, int format) override
    {
        (void)latitude;
        (void)longitude;
        (void)height;
        (void)stationId;
        (void)format;
        return 1;
    }
    int GetBasePosition(double& latitude, double& longitude, double& height) override
    {
        (void)latitude;
        (void)longitude;
        (void)height;
        return 1;
    }
    // The base's slot of the link-information rows.
    int DefaultAntennaId() override { return GetLinkInfoMask(); }
    // 93, or 0 while the program works as a reference station.
    int GetLinkInfoMask();

    // ---- Reply parser (G2LeicaParse.cpp) ----
    int ParseData(const char* frame, int length, int& verdict) override;

    // ---- Correction link (G2LeicaLink.cpp) ----
    int SetupDataLink(int mode, int argument, const int* linkValues) override;
    int StopDataLink() override;
    int SetRoverMode(int format) override;
    int GetNtripSourceTable(int argument) override;
    int ConnectNtrip(LPCTSTR mountPoint, int format, int sendNmea) override;

    // ---- Memory, files and raw logging (G2LeicaFiles.cpp) ----
    int GetMemoryInfo() override;
    int ListFiles() override;
    int GetLoggingStatus(CString& fileName, int& value) override;
    int StartRawLogging(char* fileName, int intervalCode, int option) override;
    int StopRawLogging() override;
    int MarkOccupation(int kind, const char* pointId, const char* description) override;
    int OccupationNeedsPointName() override { return 1; }
    int DeleteFile(const char* fileName, int index) override;
    // The receiver's rate text of an interval code (16, 1 s: "4"); empty for
    // a code the receiver has no rate for.
    static const char* RateText(int intervalCode);

    // Sends the sentence with its checksum and CR LF and waits for the
    // parser's verdict: 0 acknowledged, 1 refused or cancelled, 2 no answer.
    // `expected` is the text an MSG reply must contain (empty for every
    // sentence but the modem's internet check); a secret sentence carries a
    // password and is traced masked. A sentence longer than the command
    // buffer is refused (1) and nothing is sent.
    int SendSentence(const std::string& sentence, int timeoutSeconds = -1, int tries = 1, int delayMs = 1000,
                     const CString& expected = CString(), bool secret = false);
    static std::string FormatNmeaAngle(double degrees);

    // ---- State (tests and the pages read it) ----
    // The active profile's model: a System 500 receiver (SR530, SR520,
    // SR510) takes the older sentence variants; the GPS900 its own radio
    // port field.
    int IsSystem500();
    int IsGps900();
    int IsPollingOn() const { return m_Polling.load(); }
    int GetConstellationCapability() const { return m_ConstellationCapability.load(); }
    int GetMoreFiles() const { return m_MoreFiles.load(); }
    std::string GetCorrectionPortText() const;

protected:
    // The value may stand in a sentence field; otherwise the wait window
    // shows a refusal naming the field and false is returned.
    static bool CheckFieldValue(const std::string& value, UINT fieldText);
    // Shows "<what> <value>" on the wait window as the error (the first
    // error set wins).
    static void ShowValueError(UINT textId, const CString& value);
    static CString FieldRefusal(UINT fieldText);
    CString ExpectedReply();
    void SetExpectedReply(const CString& text);

    // Parser pieces (G2LeicaParse.cpp).
    void ParsePosition(const leica::SentenceFields& fields);

    // Link pieces (G2LeicaLink.cpp).
    struct LinkTexts;
    bool PrepareLinkTexts(const structProfileG2& p, int linkCode, LinkTexts& out);
    int RadioLink(const structProfileG2& p, int linkCode, const LinkTexts& t);
    int DataCallLink(const structProfileG2& p, int linkCode, const LinkTexts& t);
    int InternetLink(const structProfileG2& p, int modemMode, const LinkTexts& t, const std::string& modemName);
    // The dial sentence, resent while the receiver refuses it (at most five
    // in all); false when the receiver never accepted it.
    bool SendDial(const std::string& sentence);
    // The MSG query a second apart until the modem reports the internet.
    void WaitForInternet();

    std::atomic<int> m_Polling{0};
    std::atomic<int> m_ConstellationCapability{0};
    std::atomic<int> m_MoreFiles{0};
    std::atomic<int> m_FileCounter{0};
    int m_SourceTableIndex = 0;

    // Written by the senders and the link set-up, read by the parser: under
    // the lock.
    mutable std::mutex m_StateLock;
    CString m_ExpectedReply;
    std::string m_CorrectionPort;
    std::string m_RtkFormat;
    std::string m_RtkPortType;
    std::string m_RtkMessage;
    std::string m_StationId;
};
