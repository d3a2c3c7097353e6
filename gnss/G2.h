// Minimal GNSS manager until the GNSS connection framework is built: the
// GNSS settings that the program settings file keeps, the GNSS configuration,
// the position converter and the correction-server list it holds.
#pragma once

#include "G2CorrectionServerList.h"
#include "GPSConfig.h"
#include "GPSPosition.h"

class G2 {
public:
    G2() = default;
    virtual ~G2() = default;

    CGPSConfig* GetConfig() { return &m_Config; }
    CGPSPosition* GetPosition() { return &m_Position; }
    G2CorrectionServerList* GetCorrectionServers() { return &m_CorrectionServers; }

    // Settings kept in "Tessar.ini".
    int m_GPSOnPOZTagging = 1;
    int m_GPSLeapSecondValue = 18;
    int m_GPSPromptRawLogging = 0;
    int m_GPSSkipModemSetting = 1;
    int m_GPSAdvancedSettings = 1;
    int m_ShowGPSRefSetup = 1;
    int m_ShowGPSMeasureBtnDataAge = 0;

private:
    CGPSConfig m_Config;
    CGPSPosition m_Position;
    G2CorrectionServerList m_CorrectionServers;
};
