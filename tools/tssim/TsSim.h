// The instrument simulator: a total station on the other end of a
// pseudo-terminal or a TCP socket. It reads the requests a driver sends,
// answers them from its instrument state in the grammar of one protocol
// family, can be told to misbehave (a fault script), and keeps a transcript
// of everything that crossed the link.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Scene.h"

namespace tssim {

// What the simulated instrument knows about itself. Angles in radians,
// distances in metres, as the instrument reports them.
struct InstrumentState {
    double Hz = 0.785398163397448;      // 45 degrees
    double V = 1.570796326794897;       // 90 degrees
    double SlopeDistance = 25.0;
    bool TargetPresent = true;          // a prism in view: distances measure, lock succeeds
    bool Levelled = true;               // false: measurements report the tilt warning
    double CrossTilt = 0.0;
    double LengthTilt = 0.0;
    int LockState = 0;                  // 0 no target, 1 locked, 2 lost
    int LockEnabled = 0;
    int Atr = 0;
    int LaserPointer = 0;
    int GuideLight = 0;
    int EdmMode = 2;
    int Compensator = 1;
    int LaserPlummet = 0;
    double PrismConstant = 0.0;
    std::string Name = "GeoCOM Simulator";
    int Serial = 1234567;
    int SoftwareRelease = 1, SoftwareVersion = 2, SoftwareSubVersion = 0;
    int FirmwareRelease = 3, FirmwareVersion = 5, FirmwareSubVersion = 0;
    int BatteryPercent = 80;
    unsigned Capabilities = 0xFFFF;     // device class bits; a clear bit is a missing feature
    int MeasuresHeight = 1;
    double InstrumentHeight = 1.552;
    // Optional features by number (5139): 1 offered; a missing number is not.
    std::map<int, int> Features;
    // The tilt pole on the instrument's own radio: whether one is paired and
    // connected, its mode (2183/2184), target identification (9127 to 9130),
    // name and address (5249), and the poles a radio search finds (5246/5247).
    bool PoleConnected = false;
    int PoleMode = 0;
    int PoleTargetIdOn = 0;
    int PoleTargetId = 0;
    std::string PoleName = "RH18LE";
    std::string PoleAddress = "00:11:22:33:44:55";
    // The pole a pairing request (5248) named; the radio connection
    // (5126 "4,port,1,kind") connects it, "4,port,0,kind" releases it.
    std::string PairingName, PairingAddress;
    std::vector<std::pair<std::string, std::string>> PoleDevices;
    int PoleDeviceCount = -1;           // reported count; -1: the list's size
    // Files kept on the instrument for download (23313 set-up, 23314 one
    // block as hexadecimal text, 23305 end), by name.
    std::map<std::string, std::string> Files;
    std::string TransferFile;           // the file of the running download
    int TransferBlockSize = 0;          // bytes per block asked for at set-up
    // The scan of the scanning model (23808-23829): 0 none, 1 defined,
    // 2 running, 3 paused; its progress in per cent grows by ScanRate at
    // each progress request while it runs.
    int ScanState = 0;
    int ScanProgress = 0;
    int ScanRate = 10;
    int ScanCorners = 0;
    std::string ScanFile = "\\SCANS\\Scan0001.xyz";
    // Azimuth of horizontal circle reading 0; only a scene (Scene.h) reads it.
    double Orientation = 0.0;
    // The noise a scene has added to Hz and V for the request being answered.
    double NoiseHz = 0.0, NoiseV = 0.0;
    // The instrument's own settings that the slash ("De", "/Dm", "/Dp",
    // "/De", "/Dn", "/Do") and path-text ("get/...", "set/...") settings
    // requests read and change.
    struct OwnSettings {
        double Temperature = 20.0;      // degrees Celsius
        double Pressure = 1013.0;       // millibar
        double Ppm = 0.0;
        double Refraction = 0.13;
        int Dn[5] = {0, 0, 0, 3, 0};    // display options by item ("/Dm n", "/Dn n,v")
        int Do[7] = {0, 0, 0, 10, 2, 0, 1};   // instrument options by item ("/Dp n", "/Do n,v")
        int HzCorrection = 1;
        int DisplayIllumination = 3;
    } Settings;

    // The telescope turned to the circle readings.
    void TurnTo(double hz, double v);
    // The horizontal circle set to a reading: the telescope stays where it
    // points, so the circle's orientation changes with the reading.
    void SetCircle(double hz);
    // Transit and turn: the same line of sight in the other face (Hz half a
    // turn on, V mirrored about the vertical).
    void ChangeFace();
    // Automatic target recognition: the telescope moves onto the centre of
    // the prism it finds near its line of sight, in the face it is in;
    // false when it finds none. In a scene the scene finds the prism (set
    // while a request is answered); without one a target in view counts as
    // found where the telescope points.
    bool RecogniseTarget() { return Recogniser ? Recogniser(*this) : TargetPresent; }
    std::function<bool(InstrumentState&)> Recogniser;
};

enum class FaultKind { Garble, WrongId, Busy, Silence, Disconnect, Unsolicited, ReturnCode };

// One line of a fault script: the next `Count` requests of procedure `Id`
// (-1: any request), after `Skip` matching requests have been answered
// normally, get the fault instead of the proper answer.
struct FaultRule {
    int Id = -1;
    FaultKind Kind = FaultKind::Silence;
    int Count = 1;
    int Skip = 0;
    int Code = 0;   // the return code of a "rc" rule
};

// Fault script text: one rule a line, "#" starts a comment:
//   <id|any> <garble|wrongid|busy|silence|disconnect> [count N] [after N]
//   <id|any> rc <code> [count N] [after N]    the request is acted on and
//                                             answered with the return code
// False with a message naming the line on the first error.
bool ParseFaultScript(const std::string& text, std::vector<FaultRule>& rules, std::string& error);
const char* FaultName(FaultKind kind);

// A protocol family: how requests are cut from the byte stream and answered.
class Family {
public:
    virtual ~Family() = default;
    virtual std::string Name() const = 0;
    // Takes one complete request (without its terminators) off the front of
    // the buffer; false while the buffer holds no complete request.
    virtual bool TakeRequest(std::string& buffer, std::string& request) const = 0;
    // The procedure number of a request, -1 when it has none.
    virtual int RequestId(const std::string& request) const = 0;
    // The bytes to send back (terminators included); nothing for a request
    // the instrument does not answer.
    virtual std::optional<std::string> Answer(const std::string& request, InstrumentState& state) const = 0;
    // The answer to the request with another procedure number.
    virtual std::string WrongIdAnswer(const std::string& request) const = 0;
    // The instrument's "busy" answer to the request.
    virtual std::string BusyAnswer(const std::string& request) const = 0;
    // The answer to the request with a return code and no values; nothing
    // for a family without return codes.
    virtual std::optional<std::string> CodeAnswer(const std::string& request, int code) const
    {
        (void)request;
        (void)code;
        return std::nullopt;
    }
    // A record the instrument sends by itself (tracking, a key press):
    // nothing for a family that sends none.
    virtual std::optional<std::string> Unsolicited(InstrumentState& state) const
    {
        (void)state;
        return std::nullopt;
    }
};

// Everything that crossed the link, in order. '>' requests to the
// instrument, '<' its answers, '!' events (connect, fault, disconnect).
class Transcript {
public:
    struct Entry {
        std::int64_t Ms = 0;    // since the simulator started
        char Direction = '>';
        std::string Text;
    };
    Transcript() = default;
    Transcript(const Transcript&) = delete;
    Transcript& operator=(const Transcript&) = delete;
    ~Transcript();
    // Also appends each entry as a line to the file (control characters
    // written as <CR>, <LF>, <xx>); empty: no file. Each line goes whole in
    // one locked append, so that transcripts sharing the file (two
    // simulators, two processes) never cut into each other's lines; a line
    // the file does not take at once is kept and goes before the next.
    // False when the file cannot be opened.
    bool SetFile(const std::string& path);
    void Add(char direction, const std::string& text);
    std::vector<Entry> Entries() const;
    // Number of entries of the direction whose text contains the part.
    int Count(char direction, const std::string& part) const;
    // Waits until `count` entries of the direction contain the part; false
    // when the time-out passes first.
    bool WaitFor(char direction, const std::string& part, int count, std::chrono::milliseconds timeout) const;
    void Clear();
    static std::string Escape(const std::string& bytes);

private:
    int CountLocked(char direction, const std::string& part) const;
    // Writes the unwritten lines to the file (under m_lock).
    void WriteLines();
    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    std::vector<Entry> m_entries;
    std::string m_file;
    int m_fd = -1;
    std::string m_unwritten;
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

class Simulator {
public:
    explicit Simulator(std::unique_ptr<Family> family);
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // Opens a pseudo-terminal and starts answering on it. With a link path,
    // a symbolic link there always names the current terminal (a
    // "disconnect" fault replaces the terminal; the link follows it).
    bool StartPty(const std::string& linkPath = std::string());
    // Listens on 127.0.0.1 (port 0: any free port) and answers one client at
    // a time; a client that goes away can connect again.
    bool StartTcp(int port);
    // Stops answering and closes the endpoint; the thread is joined.
    void Stop();
    bool IsRunning() const { return m_thread.joinable(); }

    // The terminal's path (the link path when one was given).
    std::string DevicePath() const;
    int TcpPort() const { return m_tcpPort; }

    void SetFaults(std::vector<FaultRule> rules);
    void AddFault(const FaultRule& rule);
    // While silent the instrument reads requests and answers none.
    void SetSilent(bool silent);
    // Number of requests answered or refused so far.
    long long RequestCount() const;

    // What the instrument sends by itself: the bytes now (a key press), or
    // the family's unsolicited record every `ms` milliseconds (0: stop).
    void SendBySelf(const std::string& bytes);
    void SetUnsolicitedInterval(int ms);

    InstrumentState GetState() const;
    void UpdateState(const std::function<void(InstrumentState&)>& change);

    // Readings from the scene from now on (Scene.h): the instrument takes
    // the scene's height, circle orientation and aim; its distances and
    // target are those of the prism in the line of sight.
    void SetScene(const Scene& scene);
    // The scene file read again (SIGHUP): as SetScene, except that an
    // instrument still standing where it stood (same station, height and
    // orientation line) keeps the circle it was set to; only the telescope
    // turns onto the scene's aim. A changed station or orientation line is
    // an instrument set up anew: the scene's circle orientation applies.
    void ReadSceneAgain(const Scene& scene);
    // The scene as it stands now; empty without one.
    std::optional<Scene> GetScene() const;
    // The instrument set up on another point; false without a scene.
    bool MoveStation(double north, double east, double elevation);
    // The telescope turned onto a prism of the scene (as a person turns it
    // by hand), face 1 or 2; false for an unknown prism or without a scene.
    bool AimAt(const std::string& prismId, int face = 1);

    Transcript& GetTranscript() { return m_transcript; }
    const Family& GetFamily() const { return *m_family; }

private:
    bool OpenPty();
    void ClosePty();
    void Run();
    void Handle(int fd, const std::string& request);
    // The family's work on the state (under m_lock), through the scene's
    // readings when there is one.
    std::optional<std::string> InScene(const std::function<std::optional<std::string>(InstrumentState&)>& work);
    void DropClient();
    bool WriteAll(int fd, const std::string& bytes);

    std::unique_ptr<Family> m_family;
    mutable std::mutex m_lock;              // state, faults, silence
    InstrumentState m_state;
    std::unique_ptr<SceneModel> m_scene;
    std::vector<FaultRule> m_faults;
    bool m_silent = false;
    long long m_requests = 0;
    Transcript m_transcript;

    std::thread m_thread;
    int m_wake[2] = {-1, -1};
    int m_master = -1;
    int m_slave = -1;       // kept open so that the terminal exists before a client opens it
    std::string m_slavePath;
    std::string m_linkPath;
    int m_listen = -1;
    int m_client = -1;
    int m_tcpPort = 0;
    bool m_pty = false;
    std::string m_buffer;
    std::mutex m_writeLock;                 // answers and records sent by itself
    std::atomic<int> m_unsolicitedMs{0};
};

// The GeoCOM family: "%R1Q,<id>,<id>:<params>" CR LF requests, answered by
// "%R1P,0,<id>:<code>[,<value>...]" CR LF; the lone "c" is refused with "?".
class GeoComFamily : public Family {
public:
    std::string Name() const override { return "GeoCOM"; }
    bool TakeRequest(std::string& buffer, std::string& request) const override;
    int RequestId(const std::string& request) const override;
    std::optional<std::string> Answer(const std::string& request, InstrumentState& state) const override;
    std::string WrongIdAnswer(const std::string& request) const override;
    std::string BusyAnswer(const std::string& request) const override;
    std::optional<std::string> CodeAnswer(const std::string& request, int code) const override;
    // The return code of the busy answer.
    static constexpr int kBusyCode = 13;
};

// GSI Online: "GET/M/WI21" ... lines answered by GSI-16 words, "?" or an
// "@W"/"@E" error; unknown requests are refused with "@W127".
class GsiOnlineFamily : public Family {
public:
    std::string Name() const override { return "GSI Online"; }
    bool TakeRequest(std::string& buffer, std::string& request) const override;
    int RequestId(const std::string& request) const override;
    std::optional<std::string> Answer(const std::string& request, InstrumentState& state) const override;
    std::string WrongIdAnswer(const std::string& request) const override;
    std::string BusyAnswer(const std::string& request) const override;
};

// Code replies: a letter and digits with a three-digit block check, ended
// by ETX ("C067\x03"); "006" accepts, "021" refuses (also a wrong block
// check), "C067" measures ("?" distance record), "<060" reads the angles.
class CodeFamily : public Family {
public:
    std::string Name() const override { return "code replies"; }
    bool TakeRequest(std::string& buffer, std::string& request) const override;
    int RequestId(const std::string& request) const override;
    std::optional<std::string> Answer(const std::string& request, InstrumentState& state) const override;
    std::string WrongIdAnswer(const std::string& request) const override;
    std::string BusyAnswer(const std::string& request) const override;
};

// A family by name ("geocom", "gsi", "code", or one of the text families of
// TextFamilies.h); null for an unknown name.
std::unique_ptr<Family> MakeFamily(const std::string& name);

} // namespace tssim
