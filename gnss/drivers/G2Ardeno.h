// G2Ardeno: receivers configured with "#sic" text commands ("#sic,,set,
// gnss.cutangle,10"), answered by an upper-case echo of verb and key with
// OK or an error ("SIC,,SET,GNSS.CUTANGLE,OK"), streaming NMEA sentences and
// their own "$PSIC," sentences. Five dialects: 1 to 4 keep the receiver on
// protocol sic_1.2 and differ in their output and key sets, 5 is the sic_2.0
// firmware generation. The driver picks the dialect from the model code,
// starts the outputs, connects the correction link (a cable, the internal
// UHF radio, the cellular modem as NTRIP client or server, the controller's
// internet, the radio-link port) as rover or base, records static data,
// reads the tilt sensor and runs its calibrations and shake initialisation.
//
// Files: G2Ardeno.cpp (connection, configuration, outputs, queries),
// G2ArdenoParse.cpp (the reply parser's ordered test chain),
// G2ArdenoLink.cpp (correction links, rover and base, NTRIP),
// G2ArdenoRecord.cpp (static recording and memory), G2ArdenoTilt.cpp (tilt
// sensor, calibrations, shake), G2ArdenoRadio.cpp (internal UHF radio).
#pragma once

#include "G2Base.h"

#include <atomic>
#include <mutex>
#include <string>

class G2Ardeno : public G2Base {
public:
    // Model codes that switch behaviour.
    enum : unsigned {
        MODEL_DIALECT2 = 0x00030008,   // dialect 2: no version command, eight fixed radio channels
        MODEL_BASE_BIT = 0x80030800,   // dialect 5 even when the version command is refused
        MODEL_HEADING_180 = 0x00030200 // heading + 180 (all others + 270)
    };
    // Correction link kinds of this family.
    enum : int {
        LINK_NONE_KIND = 1, LINK_CABLE = 2, LINK_UHF = 4, LINK_MODEM = 8, LINK_CONTROLLER = 0x400,
        LINK_RADIO_PORT = 0x20000
    };
    enum : int { MODEM_CLIENT = 8, MODEM_SERVER = 0x200 };
    enum : int { OP_ROVER = 1, OP_BASE = 2, OP_READ = 3, OP_WRITE = 4 };
    // Lines longer than this are no receiver frame.
    static constexpr int kMaxLine = 2000;
    // Work-mode switches are at least this far apart (ms).
    static constexpr DWORD kModeSwitchSpacingMs = 5000;

    // The dialect a model code gets and the version command sent first
    // (null: none); whether a refused version command fails the set-up.
    struct DialectRow {
        int dialect;
        const char* versionCommand;
        bool mustAcknowledge;
    };
    static DialectRow DialectOf(unsigned model);
    static bool IsInertialModel(unsigned model);
    // The tilt capability table: sensor, shake, level calibration, heading.
    struct TiltCaps {
        bool sensor, shake, level, heading;
    };
    static TiltCaps TiltCapsOf(unsigned model);
    // The solution type of an NMEA quality indicator.
    static int SolutionOfQuality(int quality);
    // Field n when it is a whole number (digits, an optional sign).
    static bool GetWholeInt(const CString& line, int n, int& out);
    // The base correction word of a profile correction format.
    static const char* BaseFormatWord(int format);
    // The interval text of a rate code for a dialect; null outside the table.
    static const char* IntervalText(int code, int dialect);
    // Epochs per second of a logging-rate code.
    static double OccupationRate(int code);

    G2Ardeno();
    ~G2Ardeno() override;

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
    int RestartDataOutput(int rateCode) override;
    int SetConstellations(int systems) override;
    int GetConstellations(int& systems) override;
    int GetMemoryInfo() override;
    int GetLoggingStatus(CString& fileName, int& value) override;
    int StartRawLogging(char* fileName, int intervalCode, int option) override;
    int StopRawLogging() override;
    int MarkOccupation(int kind, const char* pointId, const char* description) override;
    int GetNtripSourceTable(int argument) override;
    int ConnectNtrip(LPCTSTR mountPoint, int format, int sendNmea) override;
    int IsConfigurable() override { return 1; }
    int SetupDataLink(int mode, int argument, const int* linkValues) override;
    int StopDataLink() override;
    int SetRoverMode(int format) override;
    int SetBaseMode(double latitude, double longitude, double height, int stationId, int format) override;
    int GetBasePosition(double&, double&, double&) override { return 1; }
    int ParseData(const char* frame, int length, int& verdict) override;

    // Tilt sensor, calibrations and shake initialisation (G2ArdenoTilt.cpp),
    // each on the framework slot the screens ask.
    int HasTilt() override { return m_ImuModel.load(); }
    int SetTilt(int on) override;
    int GetTilt(int& on) override;
    int IsTiltAvailable() override { return HasTiltSensor() == 1 && m_ImuModel.load() == 0 ? 1 : 0; }
    int ReportsHeading() override { return HasTiltCompensation(); }
    int HasShakeMeasure() override { return CanShakeInitialise(); }
    int HasLevelCalibration() override { return m_ImuModel.load() == 0 && TiltCapsOf(ModelCode()).level ? 1 : 0; }
    int HasMagnetometerCalibration() override
    {
        return m_ImuModel.load() == 0 && HasTiltCompensation() == 1 ? 1 : 0;
    }
    int HasImu() override { return m_ImuModel.load(); }
    int HasTiltSensor() override;
    int CompensatesTiltInternally() override { return m_ImuModel.load(); }
    int AppliesDeclinationInternally() override { return 1; }
    int CalibrateLevel() override;
    int GetLevelCalibrationProgress(int& percent, int& timedOut) override;
    int CalibrateMagnetometer() override;
    int GetMagnetometerCalibrationProgress(int& percent, int& timedOut) override;
    int SetRtkFixModeSureFix() override;
    int SetRtkFixModeNormal() override;
    int GetRtkFixMode() override { return m_SmcActive.load(); }

    // The tilt questions in the receiver's own terms.
    int CanShakeInitialise();
    int HasTiltCompensation();

    // Sends the 8-bit text with CR LF: 0 acknowledged, 1 rejected, 2 no
    // reply. Every command pauses 1000 ms between tries.
    int SendSic(const char* text, int timeoutSeconds = -1, int tries = 1, bool secret = false);
    int SendSic(const std::string& text, int timeoutSeconds = -1, int tries = 1, bool secret = false)
    {
        return SendSic(text.c_str(), timeoutSeconds, tries, secret);
    }
    // Waits until 5 s have passed since the last work-mode switch (on the
    // driver's clock), then notes the switch.
    void WaitModeSwitch();

    // What the replies left (tests and the pages read them).
    int GetDialect() const { return m_Dialect.load(); }
    int GetSystemMode() const { return m_SystemMode.load(); }
    int GetRadioKind() const { return m_RadioKind.load(); }
    int GetTiltStatus() const { return m_TiltStatus.load(); }
    int IsLevelCalibrating() const { return m_LevelCalibrating.load(); }
    int IsMagCalibrating() const { return m_MagCalibrating.load(); }
    int GetLevelProgress() const { return m_LevelProgress.load(); }
    int GetMagProgress() const { return m_MagProgress.load(); }
    CString GetReceiverName();
    CString GetRecordName();
    CString GetNmeaDate();
    std::string GetUhfProtocol();

protected:
    unsigned ModelCode();
    int LinkKind();
    bool IsReference();
    double AntennaHeight();
    // 1 when the dialect is known; otherwise the wait window says the
    // receiver was not recognised and 0.
    bool Recognised();
    // Profile texts checked before they go into a command: a field that
    // would split the command is refused with a message naming it.
    bool CheckUserField(LPCTSTR text, UINT name, bool colonRefused);

    // Parser pieces (G2ArdenoParse.cpp).
    int ParseLine(CString line, const CString& pending, int& verdict);
    int ParseLinkReply(const CString& line, const CString& pending, int& verdict, bool& handled);
    int ParseRecordReply(const CString& line, const CString& pending, int stage, int& verdict, bool& handled);
    int ParseRadioReply(CString line, const CString& pending, int& verdict, bool& handled);
    void ParseGga(const CString& line);
    void ParseGst(const CString& line);
    void ParseZda(const CString& line);
    void ParseEdp(const CString& line);
    void ParseVcv(const CString& line);
    void ParseBsi(const CString& line);
    void ParseBpq(const CString& line);
    int ParseDeviceInfo(CString line);
    void ParseAntennaInfo(const CString& line);
    // Tilt sentences (G2ArdenoTilt.cpp).
    void ParseAat(const CString& line);
    void ParseTcm(const CString& line);
    void ParseSmc(const CString& line);
    void ClearTiltValues(G2DataPosition& position);
    // Radio read and write (G2ArdenoRadio.cpp).
    int ReadRadio();
    int WriteRadio();
    // The modem sequence of link kind 8.
    int SetupModem();
    // The recording commands of dialects 1, 3 and 4 between a switch to
    // sic_2.0 and back.
    int WithSic20(const std::initializer_list<std::string>& commands);

    std::atomic<int> m_Dialect{0};
    std::atomic<int> m_ImuModel{0};
    std::atomic<int> m_SystemMode{0};
    std::atomic<DWORD> m_LastModeSwitchTick{0};
    std::atomic<int> m_RadioKind{0};
    std::atomic<int> m_BandListMode{0};
    std::atomic<int> m_SmcActive{0};
    std::atomic<int> m_TiltStatus{-1};
    std::atomic<int> m_LevelCalibrating{0}, m_MagCalibrating{0};
    std::atomic<int> m_LevelProgress{0}, m_MagProgress{0};
    // Texts the reader thread writes and the command side reads.
    std::mutex m_TextLock;
    char m_UhfProtocol[100] = {};
    CString m_ReceiverName;
    CString m_NmeaDate;
    CString m_RecordName;
};
