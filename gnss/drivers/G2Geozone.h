// G2Geozone: Geozone receivers over the bracket-command protocol, with their
// own GSM modem, Wi-Fi, NTRIP client and SD-card logging, as rover or base,
// and the satellite correction service (G2Bracket.h holds what it shares
// with G2Orvent).
#pragma once

#include "G2Bracket.h"

class G2Geozone : public G2BracketDriver {
public:
    // Polls of the GSM and Wi-Fi state after the connect command and their
    // spacing.
    static constexpr int kConnectPolls = 20;
    static constexpr DWORD kPollSpacingMs = 4000;

    G2Geozone();
    ~G2Geozone() override;

    int QueryReceiverInfo() override;
    int SetDynamics(int moving, int send) override;
    int GetMemoryInfo() override;
    int GetLoggingStatus(CString& fileName, int& value) override;
    int StartRawLogging(char* fileName, int intervalCode, int option) override;
    int StopRawLogging() override;
    int SetWiFi() override;
    int GetNtripSourceTable(int argument) override;
    int ConnectNtrip(LPCTSTR mountPoint, int format, int sendNmea) override;
    int SetupDataLink(int mode, int argument, const int* linkValues) override;
    int StopDataLink() override;
    int SetRoverMode(int format) override;
    int SetBaseMode(double latitude, double longitude, double height, int stationId, int format) override;
    int DefaultAntennaId() override;

    int GetGsmConnected() const { return m_GsmConnected.load(); }
    int GetWifiConnected() const { return m_WifiConnected.load(); }
    // The output-port text of a profile receiver port (0 "1", 1 "2", 2 "1").
    static const char* OutputPortText(int port);
    // "[PORT]%d,%d,%d,%d,%s" for the profile's correction port.
    int SetReceiverPortGeozone();
};
