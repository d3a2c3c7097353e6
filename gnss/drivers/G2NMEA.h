// G2NMEA: the driver of receivers that are only listened to. They deliver
// standard NMEA 0183 sentences (GGA, VTG, RMC, ZDA, GST, GSA, GSV and the
// "$PASHR" VEC baseline) and take no configuration from the program; two
// Qelmor models first get a fixed start-up script that switches their
// sentences on and opens their second port to corrections. Every GGA
// commits a position; the other sentences reach the snapshot with the next
// GGA. Corrections come from a serial relay or the controller's internet.
#pragma once

#include "G2Base.h"

#include <atomic>

class G2NMEA : public G2Base {
public:
    // The connection looks for data this many times, a second each.
    static constexpr int kDataWaits = 10;
    static constexpr DWORD kDataWaitMs = 1000;
    // The two Qelmor models that get a start-up script.
    static constexpr unsigned kQelmorNovatelScript = 0x80000002;
    static constexpr unsigned kQelmorAshtechScript = 0x80000004;
    // The controller port and rate the scripts wire the receiver's second
    // port to, and the mask they set.
    static constexpr int kScriptCorrectionPort = 4;
    static constexpr int kScriptCorrectionBaud = 38400;
    static constexpr int kScriptElevationMask = 10;
    // Correction-link kind of the serial relay.
    enum : int { LINK_SERIAL_RELAY = 256 };

    G2NMEA();
    ~G2NMEA() override;

    // Sends the start-up script of the model (if any), then waits up to ten
    // seconds for a recognised sentence; 1 when one came.
    int InitConnection() override;
    int ConfigureReceiver() override;
    int Shutdown(int stopOutputs, int powerOff) override;
    // A listened-to receiver has no antenna, information or dynamics
    // command: nothing is sent, nothing can fail.
    int SetAntenna(CString& text) override;
    int QueryReceiverInfo() override { return 1; }
    int SetDynamics(int, int) override { return 1; }
    int GetNtripSourceTable(int argument) override;
    int ConnectNtrip(LPCTSTR mountPoint, int format, int sendNmea) override;
    // 0 for the rover demo and the models that take no commands at all.
    int IsConfigurable() override;
    // Link kind 256: the serial relay to the receiver; 1024: the
    // controller's internet. Any other kind: 0.
    int SetupDataLink(int mode, int argument, const int* linkValues) override;
    int StopDataLink() override;
    int DefaultAntennaId() override { return 36; }
    int ParseData(const char* frame, int length, int& verdict) override;

    // Writes the text and CR LF to the receiver without awaiting a reply,
    // then pauses `pauseMs` on the driver's clock.
    void SendScriptLine(const char* text, DWORD pauseMs);

    int IsDataSeen() const { return m_DataSeen.load(); }
    int IsGstSeen() const { return m_GstSeen; }
    CString GetLastNmeaDate() const { return m_LastNmeaDate; }
    int GetCurrentElevationMask() const { return m_ElevationMask; }

private:
    void ParseGga(LPCTSTR sentence, int& verdict);
    void ParseVtg(LPCTSTR sentence);
    void ParseRmc(LPCTSTR sentence);
    void ParseZda(LPCTSTR sentence);
    void ParseGst(LPCTSTR sentence);
    int ParseVec(LPCTSTR sentence);
    void SendStartupScript();

    // 1 once any sentence was recognised; only ever goes from 0 to 1.
    std::atomic<int> m_DataSeen{0};
    // ddmmyy of the latest RMC or ZDA.
    CString m_LastNmeaDate;
    // 1 once a GST was parsed: GGA no longer estimates the deviations.
    int m_GstSeen = 0;
    int m_ElevationMask = 0;
    // Set with the first recognised sentence: the connection wakes at once.
    HANDLE m_hDataSeen = nullptr;
};
