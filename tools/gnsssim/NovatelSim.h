// The NovAtel family of the receiver simulator: a board of the fourth and
// fifth generation as a device on the simulator's link. It takes text
// commands, answers "<OK" or "<ERROR:..." behind its "[COM1]" prompt,
// answers "log ... once" requests with their "#...A" logs (CRC-32 after the
// '*'), and streams the logs asked for "ontime" at each epoch: ASCII
// BESTPOS, PSRDOP and BSLNXYZ, or their binary forms (sync AA 44 12, the
// 28-byte header, CRC-32). A fault script spoils its output on demand.
#pragma once

#include "GnssSim.h"
#include "RadioSim.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace gnsssim {

// CRC-32 of the NovAtel logs: reflected polynomial 0xEDB88320, start 0, no
// final inversion.
std::uint32_t NovatelCrc32(const std::string& bytes);

// "#" + name + "," + header + ";" + body + "*" + 8 hex digits + CR LF.
std::string NovatelAsciiLog(const std::string& name, int week, double seconds, const std::string& body);
// Binary log: header of 28 bytes, body, CRC-32 (little-endian).
std::string NovatelBinaryLog(int id, int week, std::uint32_t milliseconds, const std::string& body);

enum class NovatelFault {
    BadCrc,         // the next logs carry a wrong CRC
    FieldCount,     // the next ASCII logs lose their last field
    PromptFirst,    // the next replies come with the prompt in front
    Split,          // the next replies or logs arrive in two reads
    Error,          // the next commands are answered "<ERROR:Invalid Command"
    Silence         // the next commands get no answer at all
};

// A packet the simulated network module behind a receiver port decoded
// from a "sendhex" command (magic, length and byte sum checked).
struct ModuleRecord {
    std::uint32_t Kind = 0;
    std::string Data;
};

class NovatelReceiver : public Peripheral {
public:
    // Position type of BESTPOS; -1: from the state's GGA quality.
    explicit NovatelReceiver(int positionType = -1) : m_PositionType(positionType) {}

    std::string Feed(const std::string& bytes) override;
    std::string Epoch(const ReceiverState& state) override;
    std::string Deferred() override;

    // The next `count` answers or logs are spoiled by the fault.
    void AddFault(NovatelFault fault, int count = 1);
    // Every command line received, in order (line ends removed).
    std::vector<std::string> Commands() const;
    void ClearCommands();
    // Waits until a command containing the text has come `count` times.
    bool WaitForCommand(const std::string& part, int count, std::chrono::milliseconds timeout) const;
    // The RTCM 3 frames that reached the receiver's port, whole and with a
    // good CRC, as they came (the receiver takes corrections on the port
    // between commands).
    std::string Corrections() const;
    // Command lines and correction frames ("<rtcm>") in the order they came.
    std::vector<std::string> Transcript() const;
    // Waits until that many correction bytes have come.
    bool WaitForCorrections(std::size_t bytes, std::chrono::milliseconds timeout) const;
    // The logs the receiver streams now ("bestposa" -> period in seconds).
    std::map<std::string, double> Streaming() const;
    // Files of the receiver's memory (names and sizes in bytes).
    void SetFiles(std::vector<std::pair<std::string, int>> files);
    // The packets the network module took, in order.
    std::vector<ModuleRecord> ModulePackets() const;
    // The card model "log versiona" reports.
    void SetCard(const std::string& model) { m_Card = model; }
    // The board generation (4: OEM4/5; 6 and 7): from 6 on "log versiona"
    // reports two components (the enclosure, then the card), the streamed
    // satellite sentences carry every system, and "#RXCONFIGA" and
    // "#REFSTATIONINFOA" are logged.
    void SetGeneration(int generation) { m_Generation = generation; }
    // The satellite systems the board tracks (empty: every system of the
    // state, its GPGSA and GPGSV naming the GPS satellites only). With
    // systems given, its position logs count only their satellites, and its
    // satellite answers name them all: a "GNGSA" for each system, then the
    // GSV groups of each ("GPGSV", "GLGSV"), as an OEM4 board that tracks
    // GPS and GLONASS answers.
    void SetTrackedSystems(std::vector<System> systems) { m_Tracked = std::move(systems); }
    // The antenna model the reference station reports in
    // "#REFSTATIONINFOA" (20 characters: model and radome; empty: none).
    void SetStationAntenna(const std::string& name) { m_StationAntenna = name; }
    // The device cabled to a receiver port that "sendhex" bytes and "send"
    // texts reach when they are no module packet (a radio); null: the
    // built-in radio that answers "OK" to "+++" and to commands whose bytes
    // add up to 0.
    void SetPortDevice(std::shared_ptr<Peripheral> device);
    // The radio bytes and texts relayed to the port device, as upper-case
    // hexadecimal (bytes) or text, in order.
    std::vector<std::string> RelayedToDevice() const;
    // The caster's table the module relays for a request; `lastLineEnd`
    // false drops the CR LF after the last mount point.
    void SetRelayedSourceTable(std::vector<std::string> mountPoints, bool lastLineEnd);

private:
    std::string Answer(const std::string& command);
    // An RTCM 3 frame at the front of the input: 1 taken (or a false
    // preamble dropped), -1 not complete yet, 0 none there.
    int TakeRtcmFrame();
    // False when the hex command is no well-formed module packet.
    bool TakeModulePacket(const std::string& command);
    // "sendhex" and "send": a module packet, or bytes for the port device.
    // The pass-through logs that answer; `refused` for a malformed command.
    std::string PassThrough(const std::string& command, bool& refused);
    std::string PortDeviceAnswer(const std::string& bytes);
    // The data as the port's pass-through logs: a log per line (CR LF
    // ends one), long lines cut into 80-byte pieces, unprintable bytes
    // written "\xhh".
    std::string PassLogs(const std::string& port, const std::string& data) const;
    std::string RelayedSourceTable() const;
    // The L-band logs of the service the "assignlband" commands chose.
    void TakeLBandCommand(const std::string& lower);
    std::string LBandLog(const std::string& log, int week, double seconds) const;
    std::string PortStatsBody() const;
    // The module's answer to its last packet as the pass-through log of
    // the port, when that log is on.
    std::string ModuleAnswer(const std::string& port, std::uint32_t kind) const;
    std::string OnceLog(const std::string& log, const ReceiverState& state);
    // The body of "#REFSTATIONA": the fixed position as geocentric X, Y, Z.
    std::string RefStationBody() const;
    // "#RXCONFIGA" echoes of the "assignall" commands taken.
    std::string RxConfigLogs(int week, double seconds) const;
    std::string RefStationInfoAscii(const ReceiverState& s) const;
    std::string Spoil(std::string bytes, bool isLog);
    bool Take(NovatelFault fault);
    std::string BestPosAscii(const ReceiverState& s) const;
    std::string PsrDopAscii(const ReceiverState& s) const;
    std::string BslnXyzAscii(const ReceiverState& s) const;
    std::string BestPosBinary(const ReceiverState& s) const;
    std::string PsrDopBinary(const ReceiverState& s) const;
    std::string BslnXyzBinary(const ReceiverState& s) const;
    int PositionType(const ReceiverState& s) const;

    mutable std::mutex m_Lock;
    mutable std::condition_variable m_Changed;
    std::string m_Input;
    std::vector<std::string> m_Commands;
    std::string m_Corrections;
    std::vector<std::string> m_Transcript;
    std::map<std::string, double> m_Streaming;
    std::map<NovatelFault, int> m_Faults;
    std::vector<std::pair<std::string, int>> m_Files = {{"VELTRANO.GPS", 204800}, {"SITE 2.GPS", 51200}};
    std::string m_Deferred;
    std::string m_Card = "OEM4-G2";
    int m_Generation = 4;
    std::vector<System> m_Tracked;
    std::string m_StationAntenna;
    bool m_Nmea41 = false;   // "nmeaversion v41": GSA with the system id
    std::map<std::string, std::string> m_Assigned;   // "GPS" -> "IDLE" or "AUTO"
    std::vector<ModuleRecord> m_Module;
    std::vector<std::string> m_PassLogs;   // "passcom2a" while on
    std::string m_FixedPosition;   // "lat,lon,height" of "fix position", empty: none
    std::shared_ptr<Peripheral> m_PortDevice;
    std::vector<std::string> m_Relayed;
    std::vector<std::string> m_RelayedMounts = {"MP1", "MP2", "MP3"};
    bool m_RelayedLastLineEnd = true;
    std::string m_LBandAssignment = "IDLE,0,0";
    ReceiverState m_LastState = DefaultState();
    int m_PositionType;
};

// The 0x5E modem packets of the ZEMB board: 0x5E, the id, its complement,
// the data length, the data and the XOR of every byte before.
std::string ModemPacketFrame(int id, const std::string& data);
// Takes the first whole packet from the front of the input (bytes before a
// packet start are skipped); false while none is complete.
bool TakeModemPacket(std::string& input, int& id, std::string& data);

// A NovAtel board driven through modem packets (model 0x20001): packet 11
// carries the text commands (CR LF included) to the NovAtel receiver, whose
// answers come back as they are; every other packet is the modem's and is
// answered with a packet of the same id.
struct ZembModemSettings {
    std::vector<int> SignalReplies = {40, 20};   // packet 40 answers in turn; the last repeats
    std::vector<std::string> MountPoints = {"MP1", "MP2"};
};

class ZembBoard : public Peripheral {
public:
    explicit ZembBoard(std::shared_ptr<NovatelReceiver> receiver, ZembModemSettings settings = ZembModemSettings());
    std::string Feed(const std::string& bytes) override;
    std::string Epoch(const ReceiverState& state) override { return m_Receiver->Epoch(state); }
    std::string Deferred() override { return m_Receiver->Deferred(); }
    // The modem packets other than 11, in order.
    struct Packet {
        int Id = 0;
        std::string Data;
    };
    std::vector<Packet> Packets() const;
    // The text commands of packet 11 as received (line ends kept).
    std::vector<std::string> Texts() const;

private:
    std::string Modem(int id, const std::string& data);

    std::shared_ptr<NovatelReceiver> m_Receiver;
    mutable std::mutex m_Lock;
    ZembModemSettings m_Settings;
    std::string m_Input;
    std::vector<Packet> m_Packets;
    std::vector<std::string> m_Texts;
    std::size_t m_SignalIndex = 0;
};

// A NovAtel board with the Ardeno modem (model 0x30010): the modem's dollar
// packets and "ARDENO," lines go to the framework's modem simulation, every
// other line to the NovAtel receiver. The modem's identity sentences report
// the board's work mode ("ROVER" or "BASE"); module command '=' stores the
// mode asked for, which the board takes at its next power cycle.
class ArdenoBoard : public Peripheral {
public:
    ArdenoBoard(std::shared_ptr<NovatelReceiver> receiver, std::shared_ptr<ModemSim> modem,
                const std::string& workMode);
    std::string Feed(const std::string& bytes) override;
    std::string Epoch(const ReceiverState& state) override { return m_Receiver->Epoch(state); }
    std::string Deferred() override { return m_Receiver->Deferred(); }
    // The work mode asked for by module command '=' (empty: none).
    std::string RequestedWorkMode() const;

private:
    std::shared_ptr<NovatelReceiver> m_Receiver;
    std::shared_ptr<ModemSim> m_Modem;
    mutable std::mutex m_Lock;
    std::string m_Input;
    std::string m_WorkMode;
    std::string m_Requested;
};

} // namespace gnsssim
