// The parameter-tree receiver of the simulator: its replies, parameter
// tree, records, modem, TCP client and the terminal's pass-through.
#include "JavadSim.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace gnsssim {

namespace {

// The length counts the body alone, without the closing CR LF. The mask keeps the number to three
// hex digits, which the fixed-size head relies on.
std::string JsReply(const std::string& kind, const std::string& body)
{
    char head[8];
    std::snprintf(head, sizeof head, "%s%03X", kind.c_str(), static_cast<unsigned>(body.size() & 0xFFF));
    return head + body + "\r\n";
}

// "N47d22m36.79320s": the letter, whole degrees and minutes, seconds.
std::string JsDms(double degrees, bool latitude)
{
    const char letter = latitude ? (degrees < 0 ? 'S' : 'N') : (degrees < 0 ? 'W' : 'E');
    // The letter carries the sign, so the split works on the absolute value. 47.376887 leaves
    // 0.376887 * 60 = 22.61322 minutes, and 0.61322 * 60 = 36.7932 seconds, giving
    // "N47d22m36.79320s".
    double rest = std::fabs(degrees);
    const double d = std::floor(rest);
    rest = (rest - d) * 60.0;
    const double m = std::floor(rest);
    const double s = (rest - m) * 60.0;
    char text[48];
    std::snprintf(text, sizeof text, "%c%.0fd%02.0fm%08.5fs", letter, d, m, s);
    return text;
}

// The codes are those of a GGA sentence, where 4 is a fixed and 5 a float RTK solution. Every code
// not listed, 0 included, becomes 'X'.
char JsSolution(int quality)
{
    switch (quality) {
    case 4: return 'R';
    case 5: return 'F';
    case 2: return 'D';
    case 1: return 'A';
    default: return 'X';
    }
}

// The third value of "{0,0,h}"; 0 when there is none.
double JsThird(const std::string& group)
{
    // atof stops at the closing brace, so "{0,0,1.8}" yields 1.8. An empty string has no comma and
    // yields 0.
    const std::size_t last = group.rfind(',');
    return last == std::string::npos ? 0.0 : std::atof(group.c_str() + last + 1);
}

}   // namespace

JavadReceiver::JavadReceiver()
{
    // These entries let the file list and the settings be read before a client has set anything; a
    // path that is neither stored here nor computed by Value is answered with an error.
    m_Files = {{"day1", 120500, "2026Y03M13D09h05m07s"}, {"day2", 2048000, "2026Y03M14D08h00m00s"}};
    m_Tree["/par/net/tcpcl/mode"] = "off";
    m_Tree["/par/modem/c/uhf/link/freq"] = "438125000";
    m_Tree["/par/modem/c/uhf/link/pwr"] = "27";
    m_Tree["/par/modem/c/uhf/link/prot"] = "simrx";
    m_Tree["/par/modem/c/uhf/link/protst/sim/scr"] = "0";
    m_Tree["/par/modem/c/uhf/link/protst/sim/space"] = "12500";
}

JavadReceiver::~JavadReceiver() { m_Modem.Close(); }

void JavadReceiver::AddFault(JavadFault fault, int count)
{
    std::lock_guard lock(m_Lock);
    m_Faults[fault] += count;
}

// The caller must hold m_Lock. Faults are counted per kind, and each successful call uses up one.
bool JavadReceiver::Take(JavadFault fault)
{
    auto it = m_Faults.find(fault);
    if (it == m_Faults.end() || it->second <= 0)
        return false;
    --it->second;
    return true;
}

void JavadReceiver::SetPortRadio(const std::string& letter, std::shared_ptr<Peripheral> radio)
{
    std::lock_guard lock(m_Lock);
    m_Radios[letter] = std::move(radio);
}

std::vector<std::string> JavadReceiver::Commands() const
{
    std::lock_guard lock(m_Lock);
    return m_Commands;
}

bool JavadReceiver::HasCommand(const std::string& command) const
{
    std::lock_guard lock(m_Lock);
    return std::find(m_Commands.begin(), m_Commands.end(), command) != m_Commands.end();
}

void JavadReceiver::ClearCommands()
{
    std::lock_guard lock(m_Lock);
    m_Commands.clear();
}

int JavadReceiver::BadEndings() const
{
    std::lock_guard lock(m_Lock);
    return m_BadEndings;
}

std::vector<JavadReceiver::File> JavadReceiver::Files() const
{
    std::lock_guard lock(m_Lock);
    return m_Files;
}

std::string JavadReceiver::CurrentFile() const
{
    std::lock_guard lock(m_Lock);
    return m_Current;
}

bool JavadReceiver::Recording() const
{
    std::lock_guard lock(m_Lock);
    return m_Recording;
}

bool JavadReceiver::OutputsOn() const
{
    std::lock_guard lock(m_Lock);
    // True only when all four records are on; a partial "em" does not count.
    return m_Outputs[0] && m_Outputs[1] && m_Outputs[2] && m_Outputs[3];
}

bool JavadReceiver::PassThrough() const
{
    std::lock_guard lock(m_Lock);
    return !m_PassPort.empty();
}

std::string JavadReceiver::Parameter(const std::string& path) const
{
    std::lock_guard lock(m_Lock);
    const auto it = m_Tree.find(path);
    return it == m_Tree.end() ? std::string() : it->second;
}

// Parameter takes m_Lock itself, so this must not lock it first: the mutex is not recursive.
std::string JavadReceiver::Mount() const { return Parameter("/par/net/tcpcl/ntrip/mountpt"); }

std::string JavadReceiver::ModemStream() const { return m_Modem.Received(); }

bool JavadReceiver::ModemConnected() const { return m_Modem.IsOpen(); }

std::string JavadReceiver::Deferred()
{
    std::lock_guard lock(m_Lock);
    std::string rest;
    // The swap empties m_Held, so the second half of a split reply is handed out just once.
    rest.swap(m_Held);
    return rest;
}

std::string JavadReceiver::Epoch(const ReceiverState& state)
{
    std::lock_guard lock(m_Lock);
    // The state is stored and the epoch counted even during pass-through, so the position queries
    // stay current and the epoch number jumps when the records resume.
    m_State = state;
    m_HaveState = true;
    ++m_Epoch;
    if (!m_PassPort.empty())
        return std::string();
    return Records(state);
}

std::string JavadReceiver::Records(const ReceiverState& s)
{
    std::string out;
    const std::time_t seconds = static_cast<std::time_t>(s.UtcMs / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char time[16];
    std::snprintf(time, sizeof time, "%02d%02d%02d", utc.tm_hour, utc.tm_min, utc.tm_sec);
    int gps = 0, glonass = 0;
    for (const Satellite& sat : s.Satellites) {
        gps += sat.Used && sat.Sys == System::Gps;
        glonass += sat.Used && sat.Sys == System::Glonass;
    }
    // The phase centre's height: the mark's plus the offset the driver set.
    const double antenna = JsThird(m_Tree["/par/ref/ant/offs"]);
    // Both the age and the station must be known. This one flag picks the baseline's 'V' or 'N',
    // the age or -1.0 in the position record, and the long or short link record.
    const bool corrected = s.CorrectionAge >= 0.0 && s.StationId >= 0;
    char line[512];
    if (m_Outputs[0]) {
        // The height adds the geoid separation and antenna offset to the altitude: 400.0 + 47.5 +
        // 1.8 is sent as 449.3000. An offset that was never set counts as 0.
        std::snprintf(line, sizeof line,
                      "NP,NAVPOS,%d,%s,0,%c,{%d,%d},W84,%s,%s,%.4f,,,%.1f,%.1f,%.3f,%.3f,%.2f,,%.1f,,,,,,%.1f\r\n",
                      m_Epoch, time, JsSolution(s.Quality), gps, glonass, JsDms(s.Latitude, true).c_str(),
                      JsDms(s.Longitude, false).c_str(), s.Altitude + s.GeoidSeparation + antenna, s.Hdop, s.Vdop,
                      0.008, 0.015, s.Speed * 3.6, s.Course, corrected ? s.CorrectionAge : -1.0);
        out += line;
    }
    if (m_Outputs[1]) {
        std::snprintf(line, sizeof line, "AB,BASLIN,%d,%s,%c,W84,%.3f,%.3f,%.3f\r\n", m_Epoch, time,
                      corrected ? 'V' : 'N', 812.402, -1204.118, 95.733);
        out += line;
    }
    if (m_Outputs[2]) {
        std::snprintf(line, sizeof line, "AP,POSCOV,%d,%s,V,W84,%.6f,%.6f,%.6f,,%.6f,%.6f,,%.6f\r\n", m_Epoch, time,
                      0.000064, 0.000081, 0.000225, 0.000012, -0.000004, 0.000009);
        out += line;
    }
    if (m_Outputs[3]) {
        if (corrected) {
            const std::string format = m_Tree["/par/dev/tcpcl/a/imode"] == "rtcm3" ? "T" : "R";
            std::snprintf(line, sizeof line, "DL,DLINK,1,{A@%s@%04d@%.1f@%d@0@%d}\r\n", format.c_str(), s.StationId,
                          s.CorrectionAge, m_Epoch, 98);
        } else {
            std::snprintf(line, sizeof line, "DL,DLINK,0\r\n");
        }
        out += line;
    }
    return out;
}

// Turns the byte stream into commands, or hands it to a radio while pass-through is on. The mode
// is checked again on every round, so one call can hold the command that starts pass-through,
// bytes for the radio and the "QUIT" that ends it.
std::string JavadReceiver::Feed(const std::string& bytes)
{
    std::string out;
    std::unique_lock lock(m_Lock);
    m_Input += bytes;
    for (;;) {
        if (!m_PassPort.empty()) {
            // The terminal passes everything to the radio until "QUIT"; the
            // radio answers outside the receiver's lock.
            const std::size_t quit = m_Input.find("QUIT");
            // Without a "QUIT" the position is npos and the whole input is passed. With "ABCQUIT"
            // the first round sends "ABC"; the next finds nothing ahead of "QUIT" and leaves the
            // mode. "QUIT" stays in the input and is then read as an ordinary line.
            const std::string passed = m_Input.substr(0, quit);
            m_Input.erase(0, passed.size());
            if (!passed.empty()) {
                // This copy of the pointer keeps the radio alive if SetPortRadio replaces it while
                // the lock is released.
                const std::shared_ptr<Peripheral> radio = m_Radios[m_PassPort];
                lock.unlock();
                if (radio)
                    out += radio->Feed(passed);
                lock.lock();
                // Other threads may have changed the state while the lock was free, so the loop
                // starts over instead of using the old search result.
                continue;
            }
            if (quit == std::string::npos)
                break;
            m_PassPort.clear();
            m_PassArmed = false;
        }
        const std::size_t end = m_Input.find('\n');
        if (end == std::string::npos || end + 1 >= m_Input.size())
            break;   // no line yet, or the CR after its LF is still on its way
        std::string line = m_Input.substr(0, end);
        const bool lfcr = m_Input[end + 1] == '\r';
        // A bare LF takes only itself along, so the byte after it still starts the next line.
        m_Input.erase(0, end + (lfcr ? 2 : 1));
        if (!lfcr || (!line.empty() && line.back() == '\r')) {
            // CR LF or a bare LF: not this receiver's line end.
            ++m_BadEndings;
            continue;
        }
        if (line.empty())
            continue;
        m_Commands.push_back(line);
        if (Take(JavadFault::Silence))
            continue;
        out += Answer(line);
    }
    // The fault waits until there is an answer to cut. The first part ends right after the first
    // "{", or at half length without one, and the remainder is left for Deferred.
    if (!out.empty() && Take(JavadFault::SplitMidGroup)) {
        const std::size_t brace = out.find('{');
        const std::size_t cut = brace == std::string::npos ? out.size() / 2 : brace + 1;
        m_Held = out.substr(cut);
        out.resize(cut);
    }
    return out;
}

// Splits a line into request id, verb and arguments, then acts on the verb. The caller holds
// m_Lock and must not pass an empty line, since the first character is read unchecked.
std::string JavadReceiver::Answer(const std::string& line)
{
    if (line == "QUIT")
        return std::string();
    std::string id;
    std::string rest = line;
    if (line[0] == '%') {
        const std::size_t second = line.find('%', 1);
        if (second == std::string::npos)
            return std::string();
        // The id keeps both percent signs: "%ack%set,/par/x,1" gives id "%ack%" and rest
        // "set,/par/x,1". A single percent sign gets no answer.
        id = line.substr(0, second + 1);
        rest = line.substr(second + 1);
    }
    const std::size_t comma = rest.find(',');
    const std::string verb = rest.substr(0, comma);
    const std::string args = comma == std::string::npos ? std::string() : rest.substr(comma + 1);
    // The id is tested before Take, so commands with other ids leave the fault waiting.
    const bool refuse = id == "%ack%" && Take(JavadFault::Refuse);
    const std::string ack = refuse ? JsReply("ER", id) : JsReply("RE", id);
    if (verb == "print") {
        // Whatever follows the last colon is dropped: "/par/rcv:on" asks for "/par/rcv". Without a
        // colon the whole argument is the path.
        const std::size_t colon = args.rfind(':');
        return Print(id, args.substr(0, colon));
    }
    if (verb == "set") {
        if (refuse)
            return ack;
        const std::size_t split = args.find(',');
        // Only the first comma separates path and value, so a group such as "{0,0,1.8}" reaches
        // Set whole.
        return Set(id, args.substr(0, split), split == std::string::npos ? std::string() : args.substr(split + 1));
    }
    if (verb == "em" || verb == "dm") {
        if (refuse)
            return ack;
        const bool on = verb == "em";
        const std::size_t split = args.find(',');
        const std::string port = args.substr(0, split);
        const std::string messages = split == std::string::npos ? std::string() : args.substr(split + 1);
        if (port == "/cur/term") {
            static const char* const kStreams[] = {"/msg/jps/NP", "/msg/jps/AB", "/msg/jps/AP", "/msg/jps/DL"};
            // "em" switches on just the records it names and leaves the others as they were; "dm"
            // ignores the list and switches off all four.
            for (int i = 0; i < 4; ++i)
                if (!on || messages.find(kStreams[i]) != std::string::npos)
                    m_Outputs[i] = on;
        } else if (port == "/cur/log") {
            m_Recording = on;
        } else {
            m_BaseSending = on && messages.find("/msg/") != std::string::npos;
        }
        return ack;
    }
    if (verb == "create") {
        if (refuse)
            return ack;
        const std::string name = args.rfind("/log/", 0) == 0 ? args.substr(5) : args;
        // The new file becomes the current one, but recording starts only with "em" on "/cur/log".
        m_Files.push_back({name, 0, "2026Y03M14D10h30m00s"});
        m_Current = name;
        return ack;
    }
    if (verb == "remove") {
        if (refuse)
            return ack;
        if (args == "/log/") {
            m_Files.clear();
        } else {
            const std::string name = args.rfind("/log/", 0) == 0 ? args.substr(5) : args;
            const auto gone = std::remove_if(m_Files.begin(), m_Files.end(), [&](const File& f) { return f.Name == name; });
            if (gone == m_Files.end())
                return JsReply("ER", id);
            m_Files.erase(gone, m_Files.end());
        }
        return ack;
    }
    if (verb == "event")
        return ack;
    // The sentences go out bare, without an "RE" head or the id. Before the first epoch there is
    // no state to build them from, and the request is treated like an unknown verb.
    if (verb == "out" && m_HaveState) {
        std::string out;
        for (const std::string& sentence : args.find("GSA") != std::string::npos ? MakeGsa(m_State) : MakeGsv(m_State))
            out += sentence;
        return out;
    }
    return id.empty() ? std::string() : JsReply("ER", id);
}

// Each query moves the GSM modem one step on, so a client that keeps polling sees detect,
// registration, ready and then connect from the fourth query onwards. Asking for the source table
// counts as a query too.
std::string JavadReceiver::ModemState()
{
    if (m_ModemMode == "uhf")
        return "ready";
    if (m_ModemMode != "gprs")
        return "off";
    static const char* const kSteps[] = {"detect", "registration", "ready", "connect"};
    // The fault is looked at, not used up, so it lasts. The first query still answers "detect"
    // because the step is 0 then.
    if (m_ModemStep >= 1 && m_Faults[JavadFault::ModemNeverConnects] > 0)
        return "registration";
    const int step = std::min(m_ModemStep++, 3);
    return kSteps[step];
}

std::string JavadReceiver::LogTree() const
{
    std::string tree = "{";
    for (std::size_t i = 0; i < m_Files.size(); ++i)
        tree += (i ? "," : "") + m_Files[i].Name + "={" + std::to_string(m_Files[i].Bytes) + "," + m_Files[i].Date + "}";
    return tree + "}";
}

// Computed paths are matched before the tree, so setting one of them stores a value but does not
// change what is printed. An empty result makes Print answer with an error, except for "/cur/log".
std::string JavadReceiver::Value(const std::string& path)
{
    if (path == "/par/rcv")
        return "{id=JV-SIM-0042,sn=00417,model=Sim Rover,ver={main=\"3.7 Mar 2026\",boot=1.2}}";
    if (path == "/par/pwr")
        return "{ext=12.31,bat={a=7.46,b=7.02}}";
    if (path == "/par/opts")
        return "{_GPS={cur=1},_GLO={cur=1},_RTK={cur=1}}";
    if (path == "/par/dev/blk/a") {
        long used = 0;
        for (const File& f : m_Files)
            used += f.Bytes;
        // With only the two initial files, 120500 + 2048000 bytes are used and free is 266266956.
        return "{size=268435456,free=" + std::to_string(268435456 - used) + "}";
    }
    if (path == "/log")
        return LogTree();
    if (path == "/cur/log")
        return m_Recording && !m_Current.empty() ? "/log/" + m_Current : "";
    if (path == "/par/modem/c/state")
        return ModemState();
    // Two quote characters are returned, not an empty string, because Print would turn the latter
    // into an error.
    if (path == "/par/modem/c/err" || path == "/par/net/tcpcl/error")
        return "\"\"";
    if (path == "/par/net/tcpcl/state") {
        const std::string mode = m_Tree["/par/net/tcpcl/mode"];
        return mode == "ntrip" && m_Modem.IsOpen() ? "connected" : mode == "off" ? "off" : "connecting";
    }
    if (path == "/par/base/mode")
        return m_BaseSending ? "on" : "off";
    if (path == "/par/pos/pd/ref/pos/geo") {
        if (!m_HaveState)
            return "{}";
        char height[32];
        // The reference station is derived from the latest epoch: 0.01 degrees north and west of
        // the receiver and 12 m lower. The format always writes the height's sign.
        std::snprintf(height, sizeof height, "%+.3f", m_State.Altitude + m_State.GeoidSeparation - 12.0);
        return "{W84," + JsDms(m_State.Latitude + 0.01, true) + "," + JsDms(m_State.Longitude - 0.01, false) + "," +
               height + "}";
    }
    const auto it = m_Tree.find(path);
    return it == m_Tree.end() ? std::string() : it->second;
}

std::string JavadReceiver::Print(const std::string& id, const std::string& path)
{
    if (path == "/par/net/tcpcl/ntrip/table") {
        if (ModemState() != "connect")
            return JsReply("ER", id);
        // The fetch runs with m_Lock held, so every other call that needs the lock waits until it
        // returns.
        const std::string table =
            FetchSourceTable(m_Tree["/par/net/tcpcl/ntrip/addr"], m_Tree["/par/net/tcpcl/ntrip/port"]);
        if (table.empty())
            return JsReply("ER", id);
        std::string out = JsReply("RE", id + path + "=SOURCETABLE 200 OK");
        for (const std::string& line : SourceTableStrLines(table))
            out += JsReply("RE", id + path + "=" + line);
        return out + JsReply("RE", id + path + "=ENDSOURCETABLE");
    }
    const std::string value = Value(path);
    // An empty "/cur/log" is a valid answer meaning that nothing is being recorded.
    if (value.empty() && path != "/cur/log")
        return JsReply("ER", id);
    if (path == "/par/rcv") {
        // Always in two messages: the second repeats the request id.
        const std::size_t cut = value.find(',') + 1;
        // The first message ends with the comma after the id field; the second carries on at "sn="
        // and does not repeat the path.
        return JsReply("RE", id + path + "=" + value.substr(0, cut)) + JsReply("RE", id + value.substr(cut));
    }
    return JsReply("RE", id + path + "=" + value);
}

std::string JavadReceiver::Set(const std::string& id, const std::string& path, const std::string& value)
{
    // Any path is accepted and stored, even one nothing else uses, and can be printed back later.
    m_Tree[path] = value;
    if (path == "/par/modem/c/mode") {
        m_ModemMode = value;
        m_ModemStep = 0;
    }
    if (path == "/par/net/tcpcl/mode") {
        // The old stream is closed for every mode, so "off" disconnects and a repeated "ntrip"
        // reconnects. Address, port, mount point and log-in are read at this moment and must be
        // set beforehand.
        m_Modem.Close();
        if (value == "ntrip") {
            std::string user = m_Tree["/par/net/tcpcl/ntrip/user"], password = m_Tree["/par/net/tcpcl/ntrip/passwd"];
            // Values may arrive in quotes, which the caster must not see. If both parts are empty
            // the log-in is empty too, not a lone ":".
            user.erase(std::remove(user.begin(), user.end(), '"'), user.end());
            password.erase(std::remove(password.begin(), password.end(), '"'), password.end());
            m_Modem.Open(m_Tree["/par/net/tcpcl/ntrip/addr"], m_Tree["/par/net/tcpcl/ntrip/port"],
                         m_Tree["/par/net/tcpcl/ntrip/mountpt"],
                         user.empty() && password.empty() ? std::string() : user + ":" + password);
        }
    }
    // The last command of the pass-through set-up hands the terminal over.
    if (path == "/par/cur/term/imode" && value == "echo")
        m_PassArmed = true;
    // Works only after "imode" was set to "echo". Nine characters are the length of "/dev/ser/",
    // so "/dev/ser/a" leaves "a", the key used by SetPortRadio. Feed treats the bytes after this
    // command as radio data.
    if (path == "/par/cur/term/echo" && m_PassArmed && value.rfind("/dev/ser/", 0) == 0) {
        m_PassPort = value.substr(9);
        return JsReply("RE", id);
    }
    return JsReply("RE", id);
}

} // namespace gnsssim
