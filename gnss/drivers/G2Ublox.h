// G2ublox: receivers configured and read through the UBX binary protocol.
// The receiver is set up with UBX configuration messages and answers each
// with an ACK or NAK naming the message's class and id; positions, DOPs,
// correction age and satellites come from its class-0x01 navigation
// messages, identity from the version message. NMEA sentences between the
// frames are skipped. Corrections reach it from the controller's internet.
#pragma once

#include "G2Base.h"

#include <atomic>

class G2ublox : public G2Base {
public:
    static constexpr int kBufferSize = 8000;
    static constexpr int kMaxGnssBlocks = 15;
    static constexpr int kGnssBlockSize = 8;
    // Message classes and ids.
    enum : int {
        CLASS_NAV = 0x01, CLASS_ACK = 0x05, CLASS_CFG = 0x06, CLASS_MON = 0x0A, CLASS_NMEA = 0xF0,
        ID_NAV_DOP = 0x04, ID_NAV_PVT = 0x07, ID_NAV_DGPS = 0x31, ID_NAV_SAT = 0x35,
        ID_ACK_NAK = 0x00, ID_ACK_ACK = 0x01,
        ID_CFG_MSG = 0x01, ID_CFG_RATE = 0x08, ID_CFG_CFG = 0x09, ID_CFG_NAV5 = 0x24, ID_CFG_GNSS = 0x3E,
        ID_MON_VER = 0x04,
    };

    G2ublox();
    ~G2ublox() override;

    // The UBX frame of a message: sync, class, id, length, payload, the two
    // Fletcher checksum bytes.
    static std::string BuildUbx(int msgClass, int msgId, const BYTE* payload, int n);
    // Sends the message and waits for its ACK or NAK (5 s, one try).
    int SendUbx(int msgClass, int msgId, const BYTE* payload, int n);
    // CFG-MSG with class, id and rate: the rate of that message on the
    // port the command arrives on.
    int SendUbxMsgRate(int msgClass, int msgId, int rate);

    int InitConnection() override;
    int ConfigureReceiver() override;
    int Shutdown(int stopOutputs, int powerOff) override;
    int SetAntenna(CString&) override { return 1; }
    int SetElevationMask() override;
    int QueryReceiverInfo() override { return 1; }
    int StartDataOutput() override;
    int StopDataOutput() override;
    int SetDynamics(int, int) override { return 1; }
    int SetConstellations(int systems) override;
    int GetConstellations(int& systems) override;
    int GetNtripSourceTable(int argument) override;
    int ConnectNtrip(LPCTSTR mountPoint, int format, int sendNmea) override;
    int SetupDataLink(int mode, int argument, const int* linkValues) override;
    int StopDataLink() override;
    int DefaultAntennaId() override { return 36; }
    int ParseData(const char* frame, int length, int& verdict) override;

    int GetGnssBlockCount() const { return m_BlockCount; }
    int GetCurrentSystems() const { return m_CurrentSystems.load(); }
    int GetBufferFill() const { return int(m_Fill); }

private:
    int HandleMessage(int msgClass, int msgId, const BYTE* payload, int n, int& verdict);
    void HandleGnss(const BYTE* payload, int n, int& verdict);
    void HandleVersion(const BYTE* payload, int n, int& verdict);
    void HandleSatellites(const BYTE* payload, int n);
    void HandlePvt(const BYTE* payload, int n);
    bool IsPendingMessage(int msgClass, int msgId);

    BYTE m_Buffer[kBufferSize] = {};
    unsigned m_Fill = 0;
    int m_BlockCount = 0;
    BYTE m_Blocks[kMaxGnssBlocks][kGnssBlockSize] = {};
    std::atomic<int> m_CurrentSystems{0};
};
