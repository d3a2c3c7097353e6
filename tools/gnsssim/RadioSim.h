// Devices that answer on the receiver's port in place of its NMEA output:
// the radio modems a receiver is cabled to (Pacific Crest binary and its
// extended set, Satel text with and without the plus escape, the three
// Tervane command sets, the 55 AA radio) and the receiver's internal modem
// (dollar and caret packets, the "ARDENO," text commands, a caster's source
// table and mount point). Each keeps its settings, answers in its own
// grammar and records every command it got, in the order received.
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace gnsssim {

struct ReceiverState;

// A device on the link; while one is attached the receiver sends no epochs.
class Peripheral {
public:
    virtual ~Peripheral() = default;
    // The bytes the link delivered; the answer to send back (may be empty).
    virtual std::string Feed(const std::string& bytes) = 0;
    // What the device sends by itself at an epoch of the receiver state
    // (periodic logs); nothing unless it streams.
    virtual std::string Epoch(const ReceiverState& state)
    {
        (void)state;
        return std::string();
    }
    // Bytes the device holds back to send a moment later (the second part
    // of a split line); asked on every pass of the simulator's loop.
    virtual std::string Deferred() { return std::string(); }
};

enum class RadioKind { PacCrest, PacCrestExt, Satel, SatelEscape, Tervane1, Tervane2, Tervane3, Radio55AA };

struct RadioSettings {
    int Protocol = 3;
    int Channel = 5;
    int Scrambler = 0;
    int Setting2A = 7;
    int Setting59 = 1;
    int Spacing = 1;               // Pacific Crest and Tervane codes; Satel Hz
    int LinkRate = 3;
    int Model = 9;                 // Pacific Crest extended model byte
    double FrequencyMHz = 438.125;
    int PowerMw = 500;
    std::vector<int> Powers = {10, 20, 50, 100, 200, 500, 1000};   // powers the radio accepts
    double MinMHz = 403.0, MaxMHz = 473.0;                           // frequencies the Satel accepts
    std::string ModelName = "M3-TR3";
    std::vector<double> ChannelsMHz = {438.0, 438.125, 438.25};      // Tervane and Satel channel tables
    bool HasMap = true;            // Tervane first set answers "map"
    int Fec = 1;
    int Modulation = 5;
    int EntryRefusals = 0;         // Tervane: refused entries before one is accepted
};

class RadioSim : public Peripheral {
public:
    explicit RadioSim(RadioKind kind, RadioSettings settings = RadioSettings());
    std::string Feed(const std::string& bytes) override;
    // The commands received: text without its line end, binary as
    // upper-case hexadecimal bytes separated by blanks.
    std::vector<std::string> Received() const;
    // Waits until the last command received is `command`; false on time-out.
    bool WaitForLast(const std::string& command, std::chrono::milliseconds timeout) const;
    RadioSettings Settings() const;

private:
    std::string Take(const std::string& bytes);
    std::string Binary(std::string& input);
    std::string Text(const std::string& line);
    std::string Tervane(const std::string& line);
    std::string Satel(const std::string& line);

    RadioKind m_kind;
    mutable std::mutex m_lock;
    mutable std::condition_variable m_got;
    RadioSettings m_s;
    std::string m_input;
    std::vector<std::string> m_received;
    int m_entryTries = 0;
};

// The caster side and state of the receiver's internal modem.
struct ModemSettings {
    std::string Host = "caster.example.net";
    int Port = 2101;
    std::string Apn = "internet";
    std::vector<int> SignalReplies = {20};   // CSQ answers in turn; the last repeats
    std::vector<std::string> MountPoints = {"MP1", "MP2", "MP3"};
    int ChunkSize = 37;                      // source-table bytes per caret 51 reply
    int RadioKind = 2;                       // caret 66 reply kind: 0, 2, 7 channels; 32 frequency
    int RadioChannel = 4;
    float RadioMHz = 444.5f;
    bool RadioReplyPadded = false;           // one byte more in the caret 66 reply
    int SilentPackets = 0;                   // caret packets left unanswered before answering
};

class ModemSim : public Peripheral {
public:
    explicit ModemSim(ModemSettings settings = ModemSettings());
    std::string Feed(const std::string& bytes) override;
    std::vector<std::string> Received() const;
    ModemSettings Settings() const;
    // The values the "ARDENO," commands stored (host, port, mount point, APN).
    std::string StoredHost() const;
    std::string StoredMount() const;
    int Resets() const;
    // The source table text the modem delivers.
    std::string SourceTable() const;

private:
    std::string Caret(int id, const std::string& data);
    std::string Ardeno(const std::string& line);

    mutable std::mutex m_lock;
    ModemSettings m_s;
    std::string m_input;
    std::vector<std::string> m_received;
    std::string m_host, m_mount, m_apn;
    int m_port = 0;
    std::size_t m_signalIndex = 0;
    int m_resets = 0;
};

// The device of a name ("paccrest", "paccrest-ext", "satel", "satel-escape",
// "tervane1" to "tervane3", "55aa", "modem") with its default settings;
// null for another name.
std::shared_ptr<Peripheral> MakePeripheral(const std::string& name);

// "5E 01 FE" style text of bytes.
std::string HexBytes(const std::string& bytes);

} // namespace gnsssim
