// The older proprietary-sentence receivers of the simulator: "$PLEIQ"
// queries and "$PLEIS" settings with their "*hh" checksum, answered by
// "$PLEIR" sentences: ACK for every setting, and TPV, SVP, RTD, RTP, RTK,
// MSG, BAT, INF, NET, MEM, MST and DIR from the receiver's state. A sentence
// with a wrong checksum is refused. The receiver's modem is a TCP peer on
// the address the driver set: it reads a caster's source table and, once
// told to connect, the chosen mount point's stream. Its memory holds raw
// data files that DIR lists, LOG records and DEL deletes.
//
// The older receivers stream nothing: the driver polls the position. The
// newer receivers (LeicaSimNewer.cpp) take numbered configuration flags
// (CFG), configuration sets (CNF), list their radio and modem devices (DPM)
// and stream POS positions with latency, covariance, systems and tilt, and
// GSA, VTG and RTD, at the rate the driver asked; their modem reports its
// progress in MSG notices; their recordings are in their own format or
// RINEX, in directories 104 and 126.
#pragma once

#include "GnssSim.h"
#include "RadioSim.h"
#include "SimNetwork.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace gnsssim {

inline constexpr wchar_t kLeicaProfileName[] = L"Simulator (Leica)";
inline constexpr unsigned kLeicaGps1200ModelId = 0x00100002;
inline constexpr unsigned kLeicaSr530ModelId = 0x00100008;
// The newer receivers ("--leica newer MODEL"): a GS18-class receiver with
// tilt unless another model is given.
inline constexpr wchar_t kLeica2ProfileName[] = L"Simulator (Leica newer)";
inline constexpr unsigned kLeica2TiltModelId = 0x00101000;
inline constexpr unsigned kLeica2ModelId = 0x00100800;

enum class LeicaFault {
    RefuseCode3,    // the next setting is answered with ACK code 3
    Silence,        // the next sentences get no answer
    SplitSentence,  // the next reply arrives in two reads
    ShortTpv,       // the next position replies have 26 fields
    LongTpv,        // ... 28 fields
    GateAbove1750,  // the next position replies carry 1800 in field 5
    EndlessDir,     // directory blocks never end the listing
    LateLatency,    // newer: the next positions carry a latency of 3000 ms
    EndlessDpm,     // newer: the device listing never ends
    RejectDpm,      // newer: the next device setting is refused
};

class LeicaReceiver : public Peripheral {
public:
    struct File {
        std::string Name;   // with its ".m00"
        long Bytes = 0;
        std::string Time = "101500", Date = "140326";
        int Current = 0;
    };

    // The model of the INF reply (index into the receiver's table): 10 a
    // GX1230, 2 an SR530.
    explicit LeicaReceiver(int modelIndex = 10);
    // A newer receiver of that catalogue model (G2Leica2's codes).
    static std::shared_ptr<LeicaReceiver> Newer(unsigned model);
    ~LeicaReceiver() override;

    std::string Feed(const std::string& bytes) override;
    std::string Epoch(const ReceiverState& state) override;
    std::string Deferred() override;

    void AddFault(LeicaFault fault, int count = 1);
    // The sentences heard, without checksum and line end, in order.
    std::vector<std::string> Commands() const;
    void ClearCommands();
    bool HasCommand(const std::string& sentence) const;
    std::vector<File> Files() const;
    void SetFiles(std::vector<File> files);
    bool Recording() const;
    // The mount point the modem reads and what it has read from it.
    std::string Mount() const;
    std::string ModemStream() const;
    bool ModemConnected() const;
    // The reference station: set up by an RTK sentence of a base, the
    // channel its radio was dialled to, broadcasting once told to.
    bool Broadcasting() const;
    std::string RadioChannel() const;

    // ---- Newer receivers ----
    bool IsNewer() const { return m_NewerModel != 0; }
    // The pole's lean (rad), its direction and the heading (rad) that POS
    // reports on a tilt model.
    void SetTilt(double lean, double direction, double heading);
    std::string ConfigurationSet() const;
    bool Streaming() const;
    bool RinexRecording() const;
    // The RTCM 3 messages the next RTM reply carries (bytes of whole frames).
    void SetTransformationMessages(std::string frames);

private:
    std::string Answer(const std::string& line);
    std::string Query(const std::vector<std::string>& f);
    std::string Setting(const std::vector<std::string>& f, const std::string& line);
    std::string Position();
    std::string Satellites() const;
    std::string Directory(bool again);
    std::string SourceTableNames();
    std::string MountDetails(const std::string& name);
    bool ConnectModem();
    void DisconnectModem();
    bool Take(LeicaFault fault);
    std::string NewerQuery(const std::vector<std::string>& f);
    std::string NewerSetting(const std::vector<std::string>& f);
    std::string NewerEpoch();
    std::string NewerPosition();
    std::string NewerInformation(const std::string& kind);
    std::string NewerInformationValues(const std::string& head, const std::string& kind);
    std::string NewerDevices(bool again);
    std::string NewerDirectory(const std::string& directory, bool again);
    std::string NewerRadio();

    int m_ModelIndex;
    mutable std::mutex m_Lock;
    std::string m_Input;
    std::string m_Held;
    std::vector<std::string> m_Commands;
    std::map<LeicaFault, int> m_Faults;
    ReceiverState m_State;
    bool m_HaveState = false;
    bool m_ConfigurationSet = false;
    std::vector<File> m_Files;
    std::size_t m_DirNext = 0;
    bool m_Recording = false;
    bool m_Reference = false, m_Broadcasting = false;
    std::string m_RadioChannel;
    // The modem: where it reaches the internet, the caster's account and
    // mount point, the source table it read.
    std::string m_Host;
    std::string m_Port;
    std::string m_User, m_Password, m_Mount;
    std::string m_SourceTable;
    bool m_Internet = false;
    MountStream m_Modem;   // its thread never takes m_Lock

    // Newer receivers.
    unsigned m_NewerModel = 0;
    // The antenna it was told (a model of its own, or a user-defined one's
    // L1 phase centre above its reference point) and the height to it.
    bool m_ModelAntenna = false;
    double m_UserL1Up = 0.0;
    ToldAntennaHeight m_Antenna;
    std::string m_Configuration = "Default";
    std::map<int, int> m_Flags;            // CFG values
    bool m_Streaming = false;
    std::string m_Rate = "4";
    int m_Content = 0;
    bool m_Gsa = false, m_Vtg = false, m_Rtd = false;
    std::size_t m_DeviceNext = 0;
    double m_Lean = 0.0, m_LeanDirection = 0.0, m_Heading = 0.0;
    bool m_Rinex = false;
    std::string m_RecordingName;
    std::string m_Notices;                 // MSG sentences sent with the next epoch
    std::string m_Transformation;
    int m_RadioProtocol = 1;
};

} // namespace gnsssim
