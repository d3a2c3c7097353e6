// G2Altus2: the driver of the receivers of the newer Halvorind-command
// firmware (models 0x10004, 0x80200001, 0x80200004). The command language,
// its binary blocks and most operations are those of G2Altus; this driver
// differs where the firmware does:
// - it learns the name of the connection it is attached to ("COM1",
//   "BT01") from the receiver's first prompt and names it in its outputs;
// - it forwards some commands to the GNSS engine ("fwd,Gnss_receiver,...");
// - it pauses the controller's internet relay around each command;
// - it runs the receiver's own cellular modem and network services with
//   receiver commands, watched through the CellularStatus block.
//
// G2Altus2.cpp: senders, connection, configuration, antenna, queries,
// outputs. G2Altus2Parse.cpp: the blocks and lines that differ.
// G2Altus2Link.cpp: correction link, rover and base. G2Altus2Files.cpp:
// recording, occupations, RTK reset and PPP seed.
#pragma once

#include "G2Altus.h"
#include "TimedMutex.h"

#include <chrono>
#include <mutex>
#include <string>

class G2Altus2 : public G2Altus {
public:
    enum : unsigned { MODEL_ALTUS = 0x00010004, MODEL_HALVORIND_1 = 0x80200001, MODEL_HALVORIND_4 = 0x80200004 };
    // The longest connection name the prompt may give (the receiver's names
    // are four to five characters).
    static constexpr std::size_t kMaxConnectionName = 11;
    // The modem wait: polls of the cellular status, one a second.
    static constexpr int kModemPolls = 120;
    static constexpr int kCellWaitMs = 100;

    G2Altus2();
    ~G2Altus2() override;

    // ---- Connection, configuration and queries (G2Altus2.cpp) ----
    int InitConnection() override;
    int ConfigureReceiver() override;
    int SetAntenna(CString& text) override;
    int QueryReceiverInfo() override;
    int StartDataOutput() override;
    int StopDataOutput() override;
    int GetConstellations(int& systems) override;

    // Pauses the controller's internet relay around the command while it
    // is connected (ten "S" first, so the receiver's input parser starts
    // afresh after correction bytes).
    int SendTextCommand(const char* text, int length = 0, int timeoutSeconds = -1, int tries = 1, int delayMs = 1000,
                        bool secret = false) override;
    // "fwd,Gnss_receiver,<text>": the command goes to the GNSS engine.
    int SendForwardedCommand(const char* text, int length = 0, int timeoutSeconds = -1, int tries = 1,
                             int delayMs = 1000);
    // "setSatelliteUsage, GPS..." with the systems the receiver can track.
    int SetSatelliteUsage();

    // ---- Correction link, rover and base (G2Altus2Link.cpp) ----
    int SetupDataLink(int mode, int argument, const int* linkValues) override;
    int StopDataLink() override;
    int GetNtripSourceTable(int argument) override;
    int ConnectNtrip(LPCTSTR mountPoint, int format, int sendNmea) override;
    int SetRoverMode(int format) override;
    int SetBaseMode(double latitude, double longitude, double height, int stationId, int format) override;
    int GetBasePosition(double&, double&, double&) override { return 0; }
    int DefaultAntennaId() override { return LinkInfoMask(); }
    int LinkInfoMask();
    int WriteCorrections(const void*, int) override { return 1; }
    // The four bytes of the last CellularStatus block; 0 when the lock is
    // not obtained within 100 ms.
    int GetCellularStatus(BYTE& first, BYTE& second, BYTE& state, BYTE& error);
    // Joins COM1 (the internal radio) and BT01, or gives both back.
    int SetRadioPassThrough(int on);
    // The password with '"', '\'', '$', '&' and ',' replaced by the
    // receiver's escapes "%%DQ", "%%SQ", "%%DL", "%%AM" and "%%CM" (literal
    // text), cut to `size` - 1 characters.
    static std::string EscapeQuotedText(const char* text, std::size_t size);
    // The dynamic-DNS service word of a provider (1, 2); empty otherwise.
    static const char* DynamicDnsWord(int provider);

    // ---- Files (G2Altus2Files.cpp) ----
    int StartRawLogging(char* fileName, int intervalCode, int option) override;
    int MarkOccupation(int kind, const char* pointId, const char* description) override;
    int ResetRtk() override;
    int SetPppSeed(const G2DataPosGeod& position, int kind) override;

    // ---- What the replies left ----
    std::string GetConnectionName();
    CString GetIpParameters();
    int GetTrackableWithoutGps() const { return m_TrackableWithoutGps.load(); }

protected:
    void SatelliteOfChannel(int svid, int& number, int& system) override;
    void UpdateCorrectionStatus(G2DataCorrection& correction) override;
    // The blocks and lines where this firmware differs (G2Altus2Parse.cpp).
    int ParseBlockFrame(const BYTE* frame, int length) override;
    int ParseTextFrame(const CString& line, int& status) override;
    void ParseBattery(const sbf::Block& b);
    void ParseCellular(const sbf::Block& b);
    void ParseIpParameters(const CString& line, int& status);
    // The modem's wait for its data connection; 1 connected.
    int WaitForModem();
    int SetUpCellular(const structProfileG2& profile, int type, int& v);
    int SetUpCellularService(const structProfileG2& profile);

    std::atomic<int> m_TrackableWithoutGps{0};
    // Guarded by m_StateLock.
    std::string m_ConnectionName;
    std::string m_Bt01In, m_Bt01Out;
    CString m_IpParameters;
    // The cellular status: first, second, modem state, modem error. Its own
    // lock (never shared with another driver), taken with a 100 ms wait.
    vl::sync::TimedMutex m_CellLock;
    BYTE m_Cell[4] = {0, 127, 0, 0};
};
