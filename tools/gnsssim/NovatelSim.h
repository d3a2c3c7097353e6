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
    // The logs the receiver streams now ("bestposa" -> period in seconds).
    std::map<std::string, double> Streaming() const;
    // Files of the receiver's memory (names and sizes in bytes).
    void SetFiles(std::vector<std::pair<std::string, int>> files);
    // The packets the network module took, in order.
    std::vector<ModuleRecord> ModulePackets() const;
    // The card model "log versiona" reports.
    void SetCard(const std::string& model) { m_Card = model; }

private:
    std::string Answer(const std::string& command);
    // False when the hex command is no well-formed module packet.
    bool TakeModulePacket(const std::string& command);
    // The module's answer to its last packet as the pass-through log of
    // the port, when that log is on.
    std::string ModuleAnswer(const std::string& port, std::uint32_t kind) const;
    std::string OnceLog(const std::string& log, const ReceiverState& state);
    // The body of "#REFSTATIONA": the fixed position as geocentric X, Y, Z.
    std::string RefStationBody() const;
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
    std::map<std::string, double> m_Streaming;
    std::map<NovatelFault, int> m_Faults;
    std::vector<std::pair<std::string, int>> m_Files = {{"VELTRANO.GPS", 204800}, {"SITE 2.GPS", 51200}};
    std::string m_Deferred;
    std::string m_Card = "OEM4-G2";
    std::vector<ModuleRecord> m_Module;
    std::vector<std::string> m_PassLogs;   // "passcom2a" while on
    std::string m_FixedPosition;   // "lat,lon,height" of "fix position", empty: none
    ReceiverState m_LastState = DefaultState();
    int m_PositionType;
};

} // namespace gnsssim
