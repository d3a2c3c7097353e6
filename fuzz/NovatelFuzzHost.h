// The driver side of the NovAtel-style log readers for their fuzz targets:
// a working record, counted commits and fixed answers.
#pragma once

#include "G2NovatelLogs.h"

class NovatelFuzzHost : public NovatelLogHost, public NovatelImuState {
public:
    G2Data& LogData() override { return data; }
    void CommitLog(int, int) override { ++commits; }
    double PhaseCentreHeight() override { return 1.8; }
    int EcefToGeodetic(double x, double y, double z, double& a, double& b, double& c) override
    {
        a = x;
        b = y;
        c = z;
        return 1;
    }
    CString SolutionTypeText(int) override { return L"Fixed"; }
    DWORD TickMs() override { return tick += 150; }
    G2DataHardware& Hardware() override { return hardware; }
    G2DataNTRIPSourcetable& SourceTable() override { return table; }
    G2DataFileList& FileList() override { return files; }
    void SetConfigurableSystems(int) override {}
    TiltSettings Tilt() override
    {
        TiltSettings t;
        t.Enable = 1;
        t.TiltCompensated = 1;
        return t;
    }
    int TiltOffsetScreenActive() override { return 0; }
    G2DataLBandConfig* LBandConfig() override { return &lband; }
    int CorrectionLinkKind() override { return 32; }

    void SetInsActive(int) override {}
    int CalibrationComplete() const override { return complete; }
    void SetCalibrationComplete(int v) override { complete = v; }
    int ImuModel() const override { return 0; }
    void RestoreRatesAsync() override {}
    void SetMagneticCalibrationStatus(int) override {}
    void SetLevelCalibrationStatus(int) override {}
    void SetCalibrationDates(const COleDateTime&, const COleDateTime&) override {}
    DWORD LastTiltLogTick() const override { return lastTilt; }
    void SetLastTiltLogTick(DWORD v) override { lastTilt = v; }

    G2Data data;
    G2DataHardware hardware;
    G2DataNTRIPSourcetable table;
    G2DataFileList files;
    G2DataLBandConfig lband;
    long commits = 0;
    DWORD tick = 1;
    DWORD lastTilt = 0;
    int complete = 1;
};
