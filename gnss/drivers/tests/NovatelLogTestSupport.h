// A driver for the NovAtel-style log readers in the tests: it records the
// commits, answers the services with set values and builds binary frames.
#pragma once

#include "../../tests/GnssTestSupport.h"
#include "G2NovatelLogs.h"

#include <cstring>
#include <string>
#include <vector>

namespace novateltest {

// Stands in for the program around a reader. The services answer from plain public fields that a
// test sets beforehand, and the record and hardware calls return references to those fields, so
// what a reader writes can be inspected directly after the call.
class LogHostDouble : public NovatelLogHost {
public:
    G2Data& LogData() override { return data; }
    void CommitLog(int newFix, int tiltRefresh) override
    {
        // Counts the commits but keeps the flags of the latest one only, so a test that cares
        // about an earlier commit has to look before the next frame.
        ++commits;
        lastNewFix = newFix;
        lastTilt = tiltRefresh;
    }
    double PhaseCentreHeight() override { return antenna; }
    // Passes the coordinates through and reports success, so a test can predict the stored
    // position without any geodesy: x becomes the latitude, y the longitude and z the height.
    int EcefToGeodetic(double x, double y, double z, double& latitude, double& longitude, double& height) override
    {
        latitude = x;
        longitude = y;
        height = z;
        return 1;
    }
    CString SolutionTypeText(int type) override
    {
        CString text;
        // The bare number shows in a message text which solution type was asked for.
        text.Format(L"Type %d", type);
        return text;
    }
    DWORD TickMs() override { return tick; }
    G2DataHardware& Hardware() override { return hardware; }
    G2DataNTRIPSourcetable& SourceTable() override { return table; }
    G2DataFileList& FileList() override { return files; }
    void SetConfigurableSystems(int value) override { systems = value; }
    TiltSettings Tilt() override { return tilt; }
    int TiltOffsetScreenActive() override { return 0; }
    G2DataLBandConfig* LBandConfig() override { return &lband; }
    int CorrectionLinkKind() override { return linkKind; }

    G2Data data;
    // The flags start at -1, a value that tells no commit yet from a commit with 0.
    int commits = 0, lastNewFix = -1, lastTilt = -1;
    double antenna = 0.0;
    // The clock stands still until a test moves it. At 1000, with the IMU double's last tilt tick
    // at 0, a first tilt log counts as a full second old.
    DWORD tick = 1000;
    G2DataHardware hardware;
    G2DataNTRIPSourcetable table;
    G2DataFileList files;
    int systems = 0;
    TiltSettings tilt;
    G2DataLBandConfig lband;
    int linkKind = 1;
};

// Keeps what a reader sets and returns it on the next query, so state carries over from one log to
// the next. Restoring the rates is merely counted and starts nothing.
class ImuDouble : public NovatelImuState {
public:
    void SetInsActive(int value) override { insActive = value; }
    int CalibrationComplete() const override { return complete; }
    void SetCalibrationComplete(int value) override { complete = value; }
    int ImuModel() const override { return model; }
    void RestoreRatesAsync() override { ++restores; }
    void SetMagneticCalibrationStatus(int value) override { magnetic = value; }
    void SetLevelCalibrationStatus(int value) override { level = value; }
    void SetCalibrationDates(const COleDateTime& a, const COleDateTime& b) override
    {
        date1 = a;
        date2 = b;
    }
    DWORD LastTiltLogTick() const override { return lastTilt; }
    void SetLastTiltLogTick(DWORD value) override { lastTilt = value; }

    int insActive = -1, complete = 0, model = 0, restores = 0, magnetic = 0, level = 0;
    COleDateTime date1, date2;
    DWORD lastTilt = 0;
};

// A log body written field by field at fixed offsets.
class Body {
public:
    // Starts all zero, so a field that a case does not write reads as 0.
    explicit Body(int size) : bytes(static_cast<size_t>(size), 0) {}
    Body& U8(int o, unsigned v) { bytes[o] = static_cast<BYTE>(v); return *this; }
    // Copies the low two bytes of the value as they lie in memory, which gives the little-endian
    // order of the logs only on a little-endian machine.
    Body& U16(int o, unsigned v) { return Raw(o, &v, 2); }
    Body& U32(int o, DWORD v) { return Raw(o, &v, 4); }
    Body& F32(int o, float v) { return Raw(o, &v, 4); }
    Body& F64(int o, double v) { return Raw(o, &v, 8); }
    // Writes no terminating zero. Text shorter than its field is ended by the zeros already in the
    // body.
    Body& Text(int o, const char* t) { return Raw(o, t, static_cast<int>(std::strlen(t))); }
    Body& Raw(int o, const void* p, int n)
    {
        // No range check: the offset plus the length must lie within the size given to the
        // constructor.
        std::memcpy(bytes.data() + o, p, static_cast<size_t>(n));
        return *this;
    }
    std::vector<BYTE> bytes;
};

// A whole frame (28-byte header) around a body, with its CRC-32.
inline std::vector<BYTE> MakeFrame(int id, const std::vector<BYTE>& body, int week = 2200, int ms = 345600000)
{
    std::vector<BYTE> frame(28, 0);
    frame[0] = 0xAA;
    frame[1] = 0x44;
    frame[2] = 0x12;
    frame[3] = 28;
    // The length field has 16 bits, so a body above 65535 bytes would be announced too short.
    const WORD id16 = static_cast<WORD>(id), length = static_cast<WORD>(body.size());
    std::memcpy(&frame[4], &id16, 2);
    std::memcpy(&frame[8], &length, 2);
    const WORD week16 = static_cast<WORD>(week);
    std::memcpy(&frame[14], &week16, 2);
    std::memcpy(&frame[16], &ms, 4);
    frame.insert(frame.end(), body.begin(), body.end());
    // Taken over header and body together, once both are final and before the checksum itself is
    // appended. A test that alters a byte afterwards gets a frame with a wrong CRC.
    const DWORD crc = G2Base::Crc32(static_cast<int>(frame.size()), frame.data());
    const BYTE* c = reinterpret_cast<const BYTE*>(&crc);
    frame.insert(frame.end(), c, c + 4);
    return frame;
}

// A BESTPOS body: status, type, position, sigmas, age, satellites used.
inline Body BestPosBody(DWORD status, DWORD type, int used, float age = 2.5f)
{
    // 72 bytes with fixed coordinates. Fields not written here, such as the one at offset 32, stay
    // zero.
    Body b(72);
    b.U32(0, status).U32(4, type).F64(8, 51.5).F64(16, -1.25).F64(24, 100.0);
    b.F32(40, 0.01f).F32(44, 0.02f).F32(48, 0.03f).F32(56, age).U8(65, static_cast<unsigned>(used));
    return b;
}

}   // namespace novateltest
