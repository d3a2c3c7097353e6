// The parameter-tree receivers of the simulator. Every command ends with
// LF CR (a line with another ending is noted and answered with nothing);
// its request id, the text between its first two "%", comes back in the
// "RE" reply: "RE" + three hex digits of length + the reply, for example
// "RE005%ack%" or "RE01A%req%/par/rcv={id=...}". A refused "%ack%" command
// gets "ER005%ack%". The identity reply always arrives split over two "RE"
// messages, the second repeating the request id.
//
// The receiver holds a parameter tree: identity, power, options, memory
// (dev/blk), its log files, the modem ("/par/modem/c": off, detect,
// registration, ready, connect while it comes up as a GSM modem; ready as a
// UHF modem, with its UHF link settings), the TCP client ("/par/net/tcpcl":
// off or connected, reading a caster's mount point and source table through
// SimNetwork) and the reference station's position. Once "em" switches
// them on it streams NAVPOS, BASLIN, POSCOV and DLINK records every epoch;
// "out,/cur/term,/msg/nmea/GSA:0" and "GSV:0" are answered with NMEA. The
// terminal passes bytes through to the radio on a port ("dev/ser/a" ...)
// once told to, until it hears "QUIT".
#pragma once

#include "GnssSim.h"
#include "RadioSim.h"
#include "SimNetwork.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace gnsssim {

inline constexpr wchar_t kJavadProfileName[] = L"Simulator (Javad)";
inline constexpr unsigned kJavadModelId = 0x00080001;

enum class JavadFault {
    Refuse,             // the next "%ack%" command is refused
    Silence,            // the next commands get no answer
    SplitMidGroup,      // the next reply arrives in two reads, cut inside a group
    ModemNeverConnects, // the GSM modem stays in registration
};

class JavadReceiver : public Peripheral {
public:
    struct File {
        std::string Name;
        long Bytes = 0;
        std::string Date = "2026Y03M14D10h15m00s";
    };

    JavadReceiver();
    ~JavadReceiver() override;

    std::string Feed(const std::string& bytes) override;
    std::string Epoch(const ReceiverState& state) override;
    std::string Deferred() override;

    void AddFault(JavadFault fault, int count = 1);
    // The radio behind a receiver port ("a", "b" or "d").
    void SetPortRadio(const std::string& letter, std::shared_ptr<Peripheral> radio);
    // The commands heard, without their LF CR, in order.
    std::vector<std::string> Commands() const;
    bool HasCommand(const std::string& command) const;
    void ClearCommands();
    // Lines that did not end with LF CR.
    int BadEndings() const;
    std::vector<File> Files() const;
    std::string CurrentFile() const;
    bool Recording() const;
    bool OutputsOn() const;
    bool PassThrough() const;
    // A value of the parameter tree as last set ("" when never set).
    std::string Parameter(const std::string& path) const;
    std::string Mount() const;
    std::string ModemStream() const;
    bool ModemConnected() const;

private:
    std::string Answer(const std::string& line);
    std::string Print(const std::string& id, const std::string& path);
    std::string Set(const std::string& id, const std::string& path, const std::string& value);
    std::string Value(const std::string& path);
    std::string Records(const ReceiverState& state);
    std::string ModemState();
    std::string LogTree() const;
    bool Take(JavadFault fault);

    mutable std::mutex m_Lock;
    std::string m_Input;
    std::string m_Held;
    std::vector<std::string> m_Commands;
    int m_BadEndings = 0;
    std::map<JavadFault, int> m_Faults;
    std::map<std::string, std::string> m_Tree;
    std::map<std::string, std::shared_ptr<Peripheral>> m_Radios;
    std::string m_PassPort;   // the port the terminal echoes to; empty: commands
    bool m_PassArmed = false;
    ReceiverState m_State;
    bool m_HaveState = false;
    int m_Epoch = 0;
    bool m_Outputs[4] = {};   // NP, AB, AP, DL
    std::vector<File> m_Files;
    std::string m_Current;
    bool m_Recording = false;
    std::string m_ModemMode = "off";
    int m_ModemStep = 0;
    bool m_BaseSending = false;
    MountStream m_Modem;   // its thread never takes m_Lock
};

} // namespace gnsssim
