// G2Orvent: Orvent receivers (models 0x20000001 with internal UHF radio,
// battery and SD card, and 0x20000002) over the bracket-command protocol:
// receiver profiles, file logging on the receiver's drives, the internal
// radio, and the satellite correction service with its internet fall-back.
#pragma once

#include "G2Bracket.h"

class G2Orvent : public G2BracketDriver {
public:
    enum : unsigned { MODEL_RADIO = 0x20000001, MODEL_SERIAL = 0x20000002 };

    G2Orvent();
    ~G2Orvent() override;

    int QueryReceiverInfo() override;
    int QueryBaseInfo() override;
    int SetDynamics(int moving, int send) override;
    int GetMemoryInfo() override;
    int ListFiles() override;
    int GetLoggingStatus(CString& fileName, int& value) override;
    int StartRawLogging(char* fileName, int intervalCode, int option) override;
    int StopRawLogging() override;
    int SetLogAutoStart(int value, LPCTSTR text) override;
    int GetLogAutoStart(int& value, CString& text) override;
    int DeleteFile(const char* fileName, int length) override;
    int GetNtripSourceTable(int argument) override;
    int ConnectNtrip(LPCTSTR mountPoint, int format, int sendNmea) override;
    int SetupDataLink(int mode, int argument, const int* linkValues) override;
    int StopDataLink() override;
    int SetRoverMode(int format) override;
    int SetBaseMode(double latitude, double longitude, double height, int stationId, int format) override;
    int DefaultAntennaId() override;

    // "[PORT]%d,%d,%d,%d,%s" for the profile's correction port (with the
    // flow control of model 0x20000001 on port index 1).
    int SetReceiverPortOrvent();
    // Radio-status queries sent by QueryBaseInfo (every tenth call).
    static int RadioStatusCounter();
    static void ResetRadioStatusCounter();
};
