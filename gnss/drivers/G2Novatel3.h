// G2Novatel3: the driver of receivers with the third NovAtel generation's
// command set. The receiver answers with its port prompt ("com1>" or
// "com2>"), writes its logs as "$"-lines, takes comma-separated log
// arguments ("log rpsa,once") and is polled: the base's polling thread
// resends five one-shot requests every second while outputs run.
#pragma once

#include "G2Base.h"

#include <atomic>
#include <mutex>
#include <string>

class G2Novatel3 : public G2Base {
public:
    static constexpr unsigned kModel = 0x00800002;
    static constexpr unsigned kBrundelModel = 0x01000008;
    static constexpr int kPollIntervalMs = 1000;

    G2Novatel3();
    ~G2Novatel3() override;

    int InitConnection() override;
    int ConfigureReceiver() override;
    int Shutdown(int stopOutputs, int powerOff) override;
    int SetAntenna(CString& text) override { (void)text; return 1; }
    int SetElevationMask() override;
    int QueryReceiverInfo() override;
    int QueryBaseInfo() override;
    int RequestSatelliteInfo(int option) override;
    int StartDataOutput() override;
    int StopDataOutput() override;
    int SetDynamics(int moving, int send) override;
    int ColdReset() override;
    int ClearCorrectionMode() override;
    int IsConfigurable() override { return 1; }
    int SetupDataLink(int mode, int argument, const int* linkValues) override;
    int StopDataLink() override;
    int SetRoverMode(int format) override;
    int SetBaseMode(double latitude, double longitude, double height, int stationId, int format) override
    {
        (void)latitude; (void)longitude; (void)height; (void)stationId; (void)format;
        return 1;
    }
    int GetBasePosition(double& latitude, double& longitude, double& height) override
    {
        (void)latitude; (void)longitude; (void)height;
        return 1;
    }
    int ParseData(const char* frame, int length, int& verdict) override;

    // Rows of the correction-link information dialog: none while the
    // instrument is a GNSS reference station.
    int GetLinkInfoRows();
    // Appends CR LF and sends the text: 0 accepted, 1 refused or cancelled,
    // 2 no answer.
    int SendTextCommand(const char* text);
    std::string GetConnectedPortName() const;
    const std::string& GetCorrectionPortName() const { return m_CorrectionPortName; }
    int IsLinkActive() const { return m_LinkActive; }
    // The solution type of "$PRTKA": solution status, satellites, RTK
    // status and position type (-1: not read).
    static int SolutionTypeOf(int solutionStatus, int satellites, int rtkStatus, int positionType);

    // One line of the receiver (line ends removed) read after the command:
    // 1 when it answers it (verdict 0).
    int ParseLine(const CString& line, const std::string& command, int& verdict);

private:
    void CorrectionPortFromProfile();
    double AntennaHeight();

    mutable std::mutex m_NameLock;
    std::string m_ConnectedPortName;   // learnt from the prompt (reader thread)
    std::string m_CorrectionPortName;
    int m_LastRtcmCount = 0;
    std::atomic<int> m_BaseInfoWanted{0};
    int m_LinkActive = 0;
};
