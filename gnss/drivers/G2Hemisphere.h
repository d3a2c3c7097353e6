// G2Hemisphere: receivers that take "$J" text commands ("$JASC,GPGGA,1")
// and report in standard NMEA 0183. The receiver answers a command with a
// "$>" line; it switches between its SBAS and L-band applications by
// rebooting into the other one. Positions come from GGA, and a fix is
// announced by the GST that follows it (so GST output is always on).
#pragma once

#include "G2Base.h"

#include <atomic>

class G2Hemisphere : public G2Base {
public:
    // Applications the receiver lists by name in its "$>JAPP," reply.
    static constexpr int kUnknownApplication = -1;
    // The highest elevation mask the receiver takes (degrees).
    static constexpr int kMaxElevationMask = 60;
    // The pause before the differential source is chosen after an
    // application check (ms): the receiver needs it even without a reboot.
    static constexpr DWORD kApplicationSettleMs = 3000;
    // Link kinds served: the receiver's own SBAS or L-band corrections.
    enum : int { LINK_SBAS = 16, LINK_LBAND = 32 };
    // Operations of SetupDataLink with the L-band settings: read and write
    // the receiver's frequency through the link record (the radio state the
    // L-band page hands over: its frequency in Hz and data rate in bit/s).
    enum : int { LBAND_READ = 3, LBAND_WRITE = 4 };

    G2Hemisphere() = default;
    ~G2Hemisphere() override;

    int InitConnection() override;
    int ConfigureReceiver() override;
    int Shutdown(int stopOutputs, int powerOff) override;
    int SetAntenna(CString& text) override;
    int SetElevationMask() override;
    int QueryReceiverInfo() override;
    int QueryBaseInfo() override;
    int QueryLBandInfo() override { return QueryBaseInfo(); }
    int RequestSatelliteInfo(int) override { return 1; }
    int StartDataOutput() override;
    int StopDataOutput() override;
    int SetDynamics(int, int) override { return 1; }
    int ClearCorrectionMode() override { return 1; }
    int IsConfigurable() override { return 1; }
    int SetRoverMode(int) override { return 1; }
    int SetBaseMode(double, double, double, int, int) override { return 1; }
    int GetBasePosition(double&, double&, double&) override { return 1; }
    // Operation 3 or 4 on the L-band link also reads or writes the
    // frequency through the link record.
    int SetupDataLink(int mode, int argument, const int* linkValues) override;
    int StopDataLink() override;
    int DefaultAntennaId() override;
    int ParseData(const char* frame, int length, int& verdict) override;

    // Sends "$JMASK,n" unless n is above 60; 1 when the receiver took it.
    int SendElevationMask(int degrees);
    int GetCurrentApplication() const { return m_CurrentApplication.load(); }
    int GetLBandApplication() const { return m_LBandApplication.load(); }
    int GetWaasApplication() const { return m_WaasApplication.load(); }
    int GetOutputsRunning() const { return m_OutputsRunning.load(); }
    int GetElevationMaskSet() const { return m_ElevationMaskSet; }

private:
    int SendLine(const char* text, int timeoutSeconds = -1);
    int SwitchApplication(int number);
    bool IsPending(const char* exact);
    bool IsPendingPrefix(const char* prefix);
    int ParseReply(const CString& line, int& verdict);
    void ParseSentence(const CString& line, int& verdict);
    void Publish() { CommitPosition(0, 0); }

    CString m_LastNmeaDate;
    std::atomic<int> m_CurrentApplication{kUnknownApplication};
    std::atomic<int> m_LBandApplication{kUnknownApplication};
    std::atomic<int> m_WaasApplication{kUnknownApplication};
    std::atomic<int> m_OutputsRunning{0};
    int m_ElevationMaskSet = 0;
};
