// G2Novatel6 and G2Novatel7: the drivers of receivers built on the sixth and
// seventh NovAtel board generations. Both speak the text command set of the
// OEM4/5 driver and read its logs through the same shared readers; they
// differ in the constellation groups they switch ("assignall" per system and
// "sbascontrol"), the elevation mask ("elevationcutoff"), the satellite
// sentences (the shared satellite-list parsers, any talker), the receiver
// configuration echo "#RXCONFIGA", and their correction links.
//
// The OEM7 driver further relays internet corrections into the receiver's
// own command port and pauses that relay around its configuration commands,
// and adds the reference station antenna's vertical offset (looked up by its
// IGS name) to every height.
#pragma once

#include "G2Novatel5.h"

#include <atomic>
#include <string>
#include <string_view>

class G2Novatel6 : public G2Novatel5 {
public:
    static constexpr unsigned kModel = 0x80080010;
    // Systems this board offers and switches: GPS, GLONASS, BeiDou, SBAS.
    static constexpr int kSystems = 0x6C;

    G2Novatel6();
    ~G2Novatel6() override;

    int ConfigureReceiver() override;
    int SetBaudRate(int baud) override;
    int SetElevationMask() override;
    int QueryReceiverInfo() override;
    int QueryBaseInfo() override;
    int QueryLBandInfo() override { return 0; }
    int RequestSatelliteInfo(int option) override;
    int StartDataOutput() override;
    int StopDataOutput() override;
    int SetStaticInit(int on) override { (void)on; return 0; }
    int SetConstellations(int systems) override;
    int GetConstellations(int& systems) override;
    int ClearCorrectionMode() override { return 1; }
    int SetPppSeed(const G2DataPosGeod& position, int kind) override
    {
        (void)position; (void)kind;
        return 0;
    }
    int CanResetRtk() override { return 1; }
    int SetLBandService() override { return 0; }
    int GetLBandService() override { return 0; }
    int IsConfigurable() override { return 1; }
    int ParseData(const char* frame, int length, int& verdict) override;

    // Correction link (G2Novatel6Link.cpp).
    int SetupDataLink(int mode, int argument, const int* linkValues) override;
    int StopDataLink() override;
    int SetRoverMode(int format) override;
    int GetNtripSourceTable(int argument) override;
    int ConnectNtrip(LPCTSTR mountPoint, int format, int sendNmea) override;

    // Rows of the correction-link information dialog: none while the
    // instrument is a GNSS reference station.
    virtual int GetLinkInfoRows();
    // "elevationcutoff all" and "rtkelevmask user" with the value; 1 when both
    // were accepted (the value is then the applied mask).
    int SendElevationMask(int degrees);
    int GetConfigurableSystems() const { return m_ConfigurableSystems; }
    int GetSelectedSystems() const { return m_SelectedSystems.load(); }
    const char* GetLastGgaText() const { return m_Ascii.LastGgaText; }

    // "#RXCONFIGA" for "#ASSIGNALLA": the systems the receiver reports idle,
    // as the bits they clear (0 for any other line).
    static int IdleSystemsOfRxConfig(const CString& line);
    // The prepared text of a frame: line ends and NUL taken off, a port
    // prompt "[...]" removed and the header of a "#...A" log cut out.
    static CString PrepareLine(const char* frame, int length);

protected:
    // The constellation commands for the systems set in `m_ConfigurableSystems`.
    void SendConstellationCommands(int systems);
    // The shared text tests of both generations; false when the line is for
    // the OEM4/5 reader.
    bool ParseOwnLine(const CString& line, int& handled, int& verdict);
    // The receiver texts of the "GPSCARD" component i of a "#VERSIONA".
    virtual void ReadVersionCard(const CString& line, int i);
    int ParseVersion(const CString& line, int& verdict);
    void ClearSelected(int bits) { m_SelectedSystems.fetch_and(~bits); }

    // Written by SetConstellations and the reader thread ("#RXCONFIGA"),
    // read by the screens.
    std::atomic<int> m_SelectedSystems{0};
    int m_ConfigurableSystems = 0;
};

class G2Novatel7 : public G2Novatel6 {
public:
    static constexpr unsigned kModel = 0x00102000;
    static constexpr int kSystems = 0x7C;
    // Version requests of SuspendNtripRelay before the relay is given up.
    static constexpr int kSuspendTries = 10;

    G2Novatel7();
    ~G2Novatel7() override;

    int ConfigureReceiver() override;
    int SetAntenna(CString& text) override { (void)text; return 1; }
    int SetBaudRate(int baud) override { (void)baud; return 0; }
    int SetElevationMask() override;
    int QueryReceiverInfo() override { return 1; }
    int QueryBaseInfo() override { return 1; }
    int StartDataOutput() override;
    int RestartDataOutput(int rateCode) override;
    int SetDynamics(int moving, int send) override { (void)moving; (void)send; return 0; }
    int SetConstellations(int systems) override;
    int MarkOccupation(int kind, const char* pointId, const char* description) override
    {
        (void)kind; (void)pointId; (void)description;
        return 1;
    }
    int GetMemoryInfo() override { return 0; }
    int ListFiles() override { return 0; }
    int GetLoggingStatus(CString& fileName, int& value) override
    {
        (void)fileName; (void)value;
        return 0;
    }
    int StartRawLogging(char* fileName, int intervalCode, int option) override
    {
        (void)fileName; (void)intervalCode; (void)option;
        return 0;
    }
    int StopRawLogging() override { return 0; }
    int DeleteFile(const char* fileName, int length) override { (void)fileName; (void)length; return 0; }
    int ResetRtk() override;
    int CanResetRtk() override { return 0; }
    int WriteCorrections(const void* bytes, int length) override { (void)bytes; (void)length; return 1; }
    int GetLinkInfoRows() override;
    int ParseData(const char* frame, int length, int& verdict) override;

    // Correction link.
    int SetupDataLink(int mode, int argument, const int* linkValues) override;
    int StopDataLink() override;
    int SetRoverMode(int format) override;
    int SetBaseMode(double latitude, double longitude, double height, int stationId, int format) override;
    int ConnectNtrip(LPCTSTR mountPoint, int format, int sendNmea) override;

    // Pauses a running correction relay and waits until the receiver answers
    // again: at most kSuspendTries version requests of 1 s, none once the
    // cancel flag is set. 1 when the relay ran with its socket open (resume
    // it after), 0 when nothing ran, -1 when the receiver did not answer
    // (a relay that ran is resumed; the operation fails).
    int SuspendNtripRelay();
    // The end of a suspended operation.
    void ResumeNtripRelay(int suspended);
    int IsRelayRunning() const { return m_RelayRunning.load(); }
    const CString& GetBaseAntennaName() const { return m_BaseAntennaName; }
    double GetBaseAntennaOffset() const { return m_BaseAntennaOffset; }
    // "rtknetwork %s" word of a profile's network kind.
    static const char* NetworkWord(int network);
    // The interval (s) of the position logs for a profile update rate.
    static double OutputInterval(int updateRate);

protected:
    void ReadVersionCard(const CString& line, int i) override;
    double PhaseCentreHeight() override;
    void CommitLog(int newFix, int tiltRefresh) override;
    void RefStationInfo(const CString& line);

    // 1 while the internet service writes corrections into the receiver's
    // command port.
    std::atomic<int> m_RelayRunning{0};
    CString m_BaseAntennaName;
    double m_BaseAntennaOffset = 0.0;
    // While a position log is read: its height takes the base antenna's
    // offset; an ASCII one's body after the header (its solution texts).
    bool m_InBestPos = false;
    std::string_view m_BestPosBody;
};
