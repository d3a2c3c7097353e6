// Minimal GNSS manager until the GNSS connection framework is built: the
// GNSS settings that the program settings file keeps, the GNSS configuration,
// the position converter and the correction-server list it holds.
#pragma once

#include "G2Base.h"
#include "G2CorrectionServerList.h"
#include "GPSConfig.h"
#include "GPSPosition.h"

class G2 {
public:
    G2() = default;
    virtual ~G2() = default;

    // Stops the running GNSS connection (driver shut-down, connection flags
    // cleared); the program's exit passes (0, 0).
    void Disconnect(int flag, int extra)
    {
        (void)flag;
        (void)extra;
        m_Connected = 0;
    }
    int IsConnected() const { return m_Connected; }

    CGPSConfig* GetConfig() { return &m_Config; }
    CGPSPosition* GetPosition() { return &m_Position; }
    G2CorrectionServerList* GetCorrectionServers() { return &m_CorrectionServers; }

    // ---- Current driver hand-over ----
    // The driver of the running connection, or null. Until the connection
    // framework makes drivers, whoever runs one hands it over here (not owned).
    G2Base* GetDriver() const { return m_pDriver; }
    void SetDriver(G2Base* driver) { m_pDriver = driver; }
    // ---- end of the current driver hand-over ----

    // Settings kept in "Tessar.ini".
    int m_GPSOnPOZTagging = 1;
    int m_GPSLeapSecondValue = 18;
    int m_GPSPromptRawLogging = 0;
    int m_GPSSkipModemSetting = 1;
    int m_GPSAdvancedSettings = 1;
    int m_ShowGPSRefSetup = 1;
    int m_ShowGPSMeasureBtnDataAge = 0;

private:
    int m_Connected = 0;
    G2Base* m_pDriver = nullptr;
    CGPSConfig m_Config;
    CGPSPosition m_Position;
    G2CorrectionServerList m_CorrectionServers;
};
