// The receiver simulator: a GNSS receiver on the other end of a
// pseudo-terminal or a TCP socket. It streams NMEA 0183 sentences (GGA, GSA,
// GSV, ZDA, RMC) from its receiver state at 1 to 10 epochs a second, answers
// a small query grammar of its own, can be told to misbehave (a fault
// script), and keeps a transcript of everything that crossed the link.
//
// On a terminal it talks only while the terminal's line speed is its own
// rate, as a real receiver's bytes are noise at any other speed: a driver
// that searches for the rate finds it only at the right one.
#pragma once

#include "RadioSim.h"
#include "TsSim.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace gnsssim {

// The satellite systems and their NMEA talkers.
enum class System { Gps, Glonass, Galileo, BeiDou };
const char* TalkerOf(System system);        // "GP", "GL", "GA", "GB"
int SystemIdOf(System system);              // the NMEA 4.1 system id: 1 to 4

struct Satellite {
    System Sys = System::Gps;
    int Prn = 1;            // as NMEA numbers it (GLONASS 65 to 96)
    int Elevation = 45;     // degrees
    int Azimuth = 0;        // degrees
    int Snr = 40;           // dB-Hz; -1: not tracked
    bool Used = true;       // in the solution
};

// Sentence bits of ReceiverState::Sentences.
enum : unsigned { kGga = 1, kGsa = 2, kGsv = 4, kZda = 8, kRmc = 16, kAllSentences = 31 };

// What the simulated receiver knows and reports.
struct ReceiverState {
    double Latitude = 47.376887;        // degrees, north positive
    double Longitude = 8.541694;        // degrees, east positive
    double Altitude = 408.251;          // above mean sea level, metres
    double GeoidSeparation = 47.402;    // metres
    double Speed = 0.0;                 // over ground, m/s
    double Course = 0.0;                // degrees from true north
    int Quality = 4;                    // GGA fix quality: 1, 2, 4 (RTK fixed) or 5 (RTK float)
    std::vector<Satellite> Satellites;  // the default sky: see DefaultSky()
    double Pdop = 1.6, Hdop = 0.9, Vdop = 1.3;
    double CorrectionAge = 1.0;         // seconds; negative: none
    int StationId = 42;                 // reference station; negative: none
    std::int64_t UtcMs = 1773482400000; // time of the next epoch (2026-03-14 10:00:00 UTC)
    int RateHz = 1;                     // epochs a second, 1 to 10
    int Baud = 9600;                    // the receiver's line speed
    bool Nmea41 = false;                // GSA with the system id, GSV with the signal id
    std::string PositionTalker = "GP";  // talker of GGA, RMC and ZDA
    unsigned Sentences = kAllSentences;
    bool Output = true;                 // false: the receiver sends no epochs
    // A destination: while travelling the receiver heads straight for it at
    // Speed (re-aimed every epoch) and stops on it, Speed then 0.
    bool Travelling = false;
    double ToLatitude = 0.0, ToLongitude = 0.0, ToAltitude = 0.0;
    // The satellite correction service's demodulator is locked (receivers
    // that report it; the script's "lose-lock" takes it away).
    bool ServiceLock = true;
};

// The antenna height a receiver that reports the ground was told. The
// state's position is the antenna's phase centre, which the receiver reports
// until it is told a height; from then on its heights are the phase centre's
// lowered by the told height and by the offset from the point that height
// reaches (the antenna reference point, a measuring point) up to the phase
// centre, which the receiver knows from its antenna model.
class ToldAntennaHeight {
public:
    void Tell(double height, double offsetToPhaseCentre = 0.0) { m_Lowering.store(height + offsetToPhaseCentre); }
    // How far below the phase centre the reported heights are (0 untold).
    double Lowering() const { return m_Lowering.load(); }
    // The ellipsoidal height reported for the state.
    double Height(const ReceiverState& s) const { return s.Altitude + s.GeoidSeparation - Lowering(); }
    // The state as reported: its altitude lowered alike.
    ReceiverState Ground(const ReceiverState& s) const
    {
        ReceiverState ground = s;
        ground.Altitude -= Lowering();
        return ground;
    }

private:
    std::atomic<double> m_Lowering{0.0};
};

// Nine GPS, six GLONASS, five Galileo and four BeiDou satellites; all but
// one of each system in use.
std::vector<Satellite> DefaultSky();
ReceiverState DefaultState();

// ---- NMEA 0183 sentences ----
// "$" + body + "*" + checksum + CR LF; the checksum is the exclusive or of
// every byte of the body.
std::string Sentence(const std::string& body);
unsigned char NmeaChecksum(const std::string& body);
// "hhmmss.ss" of a time (UTC milliseconds since 1970).
std::string NmeaTimeOfDay(std::int64_t utcMs);
// "ddmm.mmmmmmm,N" and "dddmm.mmmmmmm,E" as GGA writes them.
std::string NmeaLatitude(double degrees);
std::string NmeaLongitude(double degrees);
// Up to three numbers printed into a sentence's text by the format.
std::string FormatNumbers(const char* format, double a, double b = 0.0, double c = 0.0);
std::string MakeGga(const ReceiverState& s);
std::string MakeRmc(const ReceiverState& s);
std::string MakeZda(const ReceiverState& s);
// One GSA per system with satellites in use (NMEA 4.1: "GN" talker and the
// system id; before: the system's own talker).
std::vector<std::string> MakeGsa(const ReceiverState& s);
// Per system its GSV group: four satellites a sentence.
std::vector<std::string> MakeGsv(const ReceiverState& s);
// The sentences of one epoch, in the order sent: ZDA, GGA, GSA, GSV, RMC
// (those the state switches on).
std::vector<std::string> MakeEpoch(const ReceiverState& s);
// Moves the receiver along its course (towards its destination while
// travelling) and its clock on by the time.
void Advance(ReceiverState& s, std::int64_t ms);
// Sends the receiver towards a position (degrees, metres above sea level)
// at `speed` m/s.
void TravelTo(ReceiverState& s, double latitude, double longitude, double altitude, double speed);

// A position as it went out in a GGA sentence (rounded as printed).
struct SentFix {
    std::int64_t UtcMs = 0;
    double Latitude = 0.0, Longitude = 0.0, Altitude = 0.0;
    int Quality = 0;
};
SentFix FixOf(const ReceiverState& s);

// ---- Queries ----
// A query: "$PVLSQ,<tag>,<verb>[,<value>]*hh" CR LF; the answer
// "$PVLSR,<tag>,ACK[,<value>]*hh" or "$PVLSR,<tag>,NAK*hh" CR LF.
// Verbs: ACK (acknowledged), NAK (refused), LATE,<ms> (acknowledged after
// the time), NEVER (no answer), BAUD,<rate> (acknowledged at the old rate,
// then the receiver talks at the new one; refused for rates it has not
// got), RATE,<hz> (1 to 10 epochs a second), OUTPUT,<0|1> (epochs off or
// on), POS (acknowledged with "lat,lon,alt" of the next epoch). A query
// with a wrong checksum or an unknown verb is refused.
std::string MakeQuery(const std::string& tag, const std::string& verb);
std::string MakeAnswer(const std::string& tag, bool ack, const std::string& value = std::string());

// ---- Fault scripts ----
enum class FaultKind { BadChecksum, Silence, Disconnect, Split, RefuseBaud, Move, LoseLock };

// One line of a fault script. `After` counts the epochs the client hears
// first. BadChecksum and Split hit the next `Count` sentences; Silence
// mutes the receiver for `Ms` milliseconds; Disconnect drops the link;
// RefuseBaud refuses the next `Count` rate switches; Move sends the
// receiver towards `Latitude`, `Longitude`, `Altitude` at `Speed` m/s
// (the transcript says "move ..." when it starts and "arrived" when the
// receiver stands on the position); LoseLock takes the lock of the
// satellite correction service's demodulator away for good.
struct FaultRule {
    FaultKind Kind = FaultKind::Silence;
    int Count = 1;
    int After = 0;
    int Ms = 5000;
    double Latitude = 0.0, Longitude = 0.0, Altitude = 0.0;
    double Speed = 1.0;
};

// Script text, one rule a line, "#" starts a comment:
//   checksum [count N] [after N]      split [count N] [after N]
//   silence [ms N] [after N]          disconnect [after N]
//   refuse-baud [count N]
//   move LAT,LON,HEIGHT [speed M/S] [after N]   (degrees, metres above
//                                    sea level; speed 1 m/s by default)
//   lose-lock [after N]
// False with a message naming the line on the first error.
bool ParseFaultScript(const std::string& text, std::vector<FaultRule>& rules, std::string& error);
const char* FaultName(FaultKind kind);

// The line speed of a terminal (0 when it is not one we know).
int TerminalBaud(int fd);

class Simulator {
public:
    Simulator();
    explicit Simulator(const ReceiverState& state);
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // Opens a pseudo-terminal and starts the receiver on it. With a link
    // path, a symbolic link there always names the current terminal (a
    // disconnect replaces the terminal; the link follows it).
    bool StartPty(const std::string& linkPath = std::string());
    // Listens on 127.0.0.1 (port 0: any free port), one client at a time.
    // A socket has no line speed: the receiver talks at any.
    bool StartTcp(int port);
    // Stops the receiver and closes the endpoint; the thread is joined.
    void Stop();
    bool IsRunning() const { return m_thread.joinable(); }
    std::string DevicePath() const;
    int TcpPort() const { return m_tcpPort; }

    ReceiverState GetState() const;
    void UpdateState(const std::function<void(ReceiverState&)>& change);
    void SetFaults(std::vector<FaultRule> rules);
    void AddFault(const FaultRule& rule);
    // While silent the receiver sends nothing and answers nothing.
    void SetSilent(bool silent);
    // A radio or the internal modem answers on the link instead of the
    // receiver (null: the receiver again); the transcript keeps both ways.
    void SetPeripheral(std::shared_ptr<Peripheral> device);

    // The positions sent so far (the latest last; at most the last 10,000).
    std::vector<SentFix> SentFixes() const;
    // Epochs sent so far.
    long long EpochCount() const;
    // Waits until `count` epochs in all have been sent; false on time-out.
    bool WaitForEpochs(long long count, std::chrono::milliseconds timeout) const;

    // Every byte the receiver heard (corrections included), in order.
    std::string ReceivedBytes() const;
    // Waits until at least `count` bytes were heard; false on time-out.
    bool WaitForReceived(std::size_t count, std::chrono::milliseconds timeout) const;

    tssim::Transcript& GetTranscript() { return m_transcript; }

private:
    // Sends the receiver on its way for each move of the script that is
    // due, and takes the service lock away for a due "lose-lock"; under
    // the lock.
    void StartDueMoves();
    bool OpenPty();
    void ClosePty();
    void Run();
    bool LineMatches() const;
    void SendEpoch(std::chrono::steady_clock::time_point now);
    void HandleQuery(const std::string& line, std::chrono::steady_clock::time_point now);
    // Hands received bytes to the attached device and sends its answer;
    // false when none is attached.
    bool FeedPeripheral(const char* bytes, std::size_t count);
    void Write(const std::string& bytes);
    void Disconnect();
    void DropClient();
    int LinkFd() const { return m_pty ? m_master : m_client; }

    mutable std::mutex m_lock;              // state, faults, fixes, counters
    mutable std::condition_variable m_epochSent;
    ReceiverState m_state;
    std::vector<FaultRule> m_faults;
    std::shared_ptr<Peripheral> m_peripheral;
    bool m_silent = false;
    bool m_arriving = false;                // the next epoch is the first at the destination
    std::chrono::steady_clock::time_point m_silentUntil;
    std::vector<SentFix> m_fixes;
    long long m_epochs = 0;
    struct Pending {
        std::chrono::steady_clock::time_point Due;
        std::string Bytes;
    };
    std::vector<Pending> m_late;            // answers of LATE queries
    tssim::Transcript m_transcript;
    std::string m_received;                 // what the receiver heard
    mutable std::condition_variable m_receivedGrew;

    std::thread m_thread;
    int m_wake[2] = {-1, -1};
    int m_master = -1;
    int m_slave = -1;       // kept open: the terminal and its line settings outlive a client
    std::string m_slavePath;
    std::string m_linkPath;
    int m_listen = -1;
    int m_client = -1;
    int m_tcpPort = 0;
    bool m_pty = false;
    std::string m_input;
};

// Writes a playback file of `seconds` seconds of epochs at the state's rate
// (each second led by its ZDA, as playback paces by it). False when the
// file cannot be written.
bool WriteDemoFile(const std::string& hostPath, ReceiverState state, int seconds);

} // namespace gnsssim
