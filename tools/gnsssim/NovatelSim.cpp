/*
 * Plays a NovAtel board on a serial line: incoming bytes are split into RTCM frames, which are
 * stored, and text commands, which are answered and may switch logs on. Each epoch then writes the
 * logs switched on, from the satellites the board tracks. Replies and most logs pass through a
 * fault step that can spoil or cut them; the cut-off rest waits until it is fetched. Two boards
 * wrap such a receiver behind their own packet framing and pass its text through. Public calls
 * take the object's lock, while the private helpers expect it to be held.
 */
#include "NovatelSim.h"

#include "RtcmEncoder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdarg>
#include <cstring>

namespace gnsssim {

namespace {

constexpr std::int64_t kGpsEpochMs = 315964800000;   // 1980-01-06 in Unix milliseconds
// The 18 leap seconds by which GPS time runs ahead of UTC; a fixed number, so it holds for current
// dates.
constexpr std::int64_t kLeapMs = 18000;
constexpr std::int64_t kWeekMs = 604800000;

void GpsTime(std::int64_t utcMs, int& week, std::uint32_t& msOfWeek)
{
    // Milliseconds since the GPS epoch; the week is the whole part and the rest fits 32 bits, as a
    // week has 604800000 ms.
    const std::int64_t gps = utcMs - kGpsEpochMs + kLeapMs;
    week = int(gps / kWeekMs);
    msOfWeek = std::uint32_t(gps % kWeekMs);
}

std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Printf(const char* format, ...)
{
    // Longer text is cut at 1023 characters, so bodies of open length are joined outside this
    // function.
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

template <typename T>
void Put(std::string& out, T value)
{
    // Copies the value in the host's byte order. The binary logs are little-endian, so this relies
    // on a little-endian host.
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out.append(bytes, sizeof(T));
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Baseline of the rover from a reference station 1 km east and 500 m north.
constexpr double kBaseline[3] = {-245.125, 912.5, 310.75};

// A board that tracks more than GPS writes its GSA sentences with the
// combined "GN" talker, one for each system, as the driver expects of an
// OEM4/5 board in that mode.
std::string CombinedTalker(std::string sentence)
{
    // Expects a finished sentence with its star and two digits. The new talker has the same
    // length, so the checksum can be worked out again and overwritten in place.
    sentence.replace(1, 2, "GN");
    const std::size_t star = sentence.find('*');
    unsigned sum = 0;
    for (std::size_t i = 1; i < star; ++i)
        sum ^= static_cast<unsigned char>(sentence[i]);
    static const char hex[] = "0123456789ABCDEF";
    sentence[star + 1] = hex[sum >> 4];
    sentence[star + 2] = hex[sum & 15];
    return sentence;
}

}   // namespace

std::uint32_t NovatelCrc32(const std::string& bytes)
{
    // Starts at 0 and is not inverted at the end, unlike the common CRC-32 of zip files with the
    // same polynomial. A ready-made CRC-32 routine would give other values.
    std::uint32_t crc = 0;
    for (unsigned char b : bytes) {
        crc ^= b;
        for (int i = 0; i < 8; ++i)
            crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return crc;
}

std::string NovatelAsciiLog(const std::string& name, int week, double seconds, const std::string& body)
{
    // The CRC covers the text between "#" and "*", without either sign. Only the header goes
    // through Printf, so a long body is not cut.
    const std::string inner =
        name + Printf(",COM1,0,55.0,FINESTEERING,%d,%.3f,00000000,4ca6,2724;", week, seconds) + body;
    return "#" + inner + Printf("*%08x\r\n", NovatelCrc32(inner));
}

// Puts a header of 28 bytes in front of the body and the CRC behind it. The order and width of
// each Put below is the layout itself.
std::string NovatelBinaryLog(int id, int week, std::uint32_t milliseconds, const std::string& body)
{
    std::string frame("\xAA\x44\x12", 3);
    // The header's length, the sum of all fields up to the software build. It must change when a
    // header field is added.
    frame.push_back(char(28));
    Put<std::uint16_t>(frame, std::uint16_t(id));
    frame.push_back(0);                     // message type: binary, original
    frame.push_back(char(0x20));            // port COM1
    // The body's length alone, without header and CRC, in 16 bits.
    Put<std::uint16_t>(frame, std::uint16_t(body.size()));
    Put<std::uint16_t>(frame, 0);           // sequence
    frame.push_back(char(110));             // idle time
    frame.push_back(char(180));             // time status: fine steering
    Put<std::uint16_t>(frame, std::uint16_t(week));
    Put<std::uint32_t>(frame, milliseconds);
    Put<std::uint32_t>(frame, 0);           // receiver status
    Put<std::uint16_t>(frame, 0);
    Put<std::uint16_t>(frame, 2724);        // software build
    frame += body;
    // The CRC is computed over header and body before its own four bytes are appended.
    Put<std::uint32_t>(frame, NovatelCrc32(frame));
    return frame;
}

// ---- Commands ----

std::string NovatelReceiver::Feed(const std::string& bytes)
{
    std::string answers;
    std::lock_guard lock(m_Lock);
    m_Input += bytes;
    for (;;) {
        // Frames are looked for before text at each step, because a frame's payload may hold CR or
        // LF bytes that would cut it into false lines. Above 0 means bytes were removed and the
        // buffer must be looked at again; 0 means text is in front.
        const int frame = TakeRtcmFrame();
        if (frame > 0)
            continue;
        if (frame < 0)
            break;   // a frame still arriving
        const std::size_t end = m_Input.find_first_of("\r\n");
        if (end == std::string::npos)
            break;
        const std::string line = m_Input.substr(0, end);
        // Removes a single line end character; the LF of a CR LF pair gives an empty line, skipped
        // below.
        m_Input.erase(0, end + 1);
        if (line.empty())
            continue;
        // A line with bytes outside printable text (the rest of a cut
        // correction frame in front of a command) is no command.
        if (std::any_of(line.begin(), line.end(), [](char c) {
                return static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E;
            }))
            continue;
        // Noted before the answer, so a command that gets silence or an error is still seen by
        // those who wait for it. ClearCommands empties the first list; the transcript keeps its
        // copy.
        m_Commands.push_back(line);
        m_Transcript.push_back(line);
        m_Changed.notify_all();
        answers += Answer(line);
    }
    // Bounds a line that never ends. A frame still arriving can't reach this size, as the longest
    // has 1029 bytes.
    if (m_Input.size() > 4096)
        m_Input.clear();
    return answers;
}

std::vector<std::string> NovatelReceiver::Transcript() const
{
    std::lock_guard lock(m_Lock);
    return m_Transcript;
}

std::string NovatelReceiver::Answer(const std::string& command)
{
    // The faults come before any parsing, so a silenced or refused command changes no setting and
    // switches no log on. Silence is tried first and leaves a waiting Error fault for the next
    // command.
    if (Take(NovatelFault::Silence))
        return std::string();
    if (Take(NovatelFault::Error))
        return Spoil("<ERROR:Invalid Command\r\n[COM1]", false);
    const std::string lower = Lower(command);
    // Looked at for every command that was not silenced or refused; an L-band command then matches
    // no branch below and gets the plain OK.
    TakeLBandCommand(lower);
    std::string logs;
    if (lower.rfind("log ", 0) == 0) {
        char name[64] = {}, trigger[32] = {};
        double period = 1.0;
        // The field widths leave room for the closing zero. "log bestposa ontime 0.2" reads three
        // values and streams at 0.2; without a number the period stays 1.0. "log versiona once",
        // or the bare name, falls through to a single log.
        const int read = std::sscanf(lower.c_str() + 4, "%63s %31s %lf", name, trigger, &period);
        const std::string log = name;
        if (read >= 2 && std::strcmp(trigger, "ontime") == 0)
            m_Streaming[log] = period;
        else if (read >= 2 && std::strcmp(trigger, "onnew") == 0 && log.rfind("pass", 0) == 0)
            m_PassLogs.push_back(log);
        else
            logs = OnceLog(log, m_LastState);
    } else if (lower == "nmeaversion v41") {
        m_Nmea41 = true;
    } else if (lower.rfind("assignall ", 0) == 0) {
        char system[32] = {}, state[32] = {};
        if (std::sscanf(lower.c_str() + 10, "%31s %31s", system, state) == 2) {
            std::string key = system, value = state;
            for (char& c : key)
                c = char(std::toupper(static_cast<unsigned char>(c)));
            for (char& c : value)
                c = char(std::toupper(static_cast<unsigned char>(c)));
            // Stored in capitals, so a repeated command for the same system replaces its state
            // whatever the letter case. RxConfigLogs prints these pairs.
            m_Assigned[key] = value;
        }
    } else if (lower.rfind("unlogall", 0) == 0) {
        // Stops the timed logs; the pass-through logs have their own list and stay on.
        m_Streaming.clear();
    } else if (lower.rfind("unlog pass", 0) == 0) {
        // Skips "unlog " (six characters). The rest must equal the name that was switched on, such
        // as "passcom2a".
        const std::string log = lower.substr(6);
        m_PassLogs.erase(std::remove(m_PassLogs.begin(), m_PassLogs.end(), log), m_PassLogs.end());
    } else if (lower.rfind("sendhex ", 0) == 0 || lower.rfind("send ", 0) == 0) {
        bool refused = false;
        // Gets the command as it was typed, because text sent on to a device must keep its letter
        // case.
        logs = PassThrough(command, refused);
        if (refused)
            return Spoil("<ERROR:Invalid Message\r\n[COM1]", false);
    } else if (lower.rfind("fix position ", 0) == 0) {
        double lat = 0, lon = 0, h = 0;
        // All three numbers are needed, otherwise the earlier position stays. It is kept as text
        // with commas, the form in which FIXA prints it and RefStationBody reads it back.
        if (std::sscanf(lower.c_str() + 13, "%lf %lf %lf", &lat, &lon, &h) == 3)
            m_FixedPosition = Printf("%.10f,%.10f,%.3f", lat, lon, h);
    } else if (lower == "fix none") {
        m_FixedPosition.clear();
    }
    std::string reply = "<OK\r\n[COM1]";
    // Swaps the order for this one reply, so a driver that expects the OK before the prompt can be
    // tested.
    if (Take(NovatelFault::PromptFirst))
        reply = "[COM1]<OK\r\n";
    // The reply and the logs pass through Spoil separately, so CRC and field faults hit the log
    // and leave the OK alone.
    return Spoil(reply, false) + (logs.empty() ? std::string() : Spoil(logs, true));
}

std::string NovatelReceiver::OnceLog(const std::string& log, const ReceiverState& s)
{
    int week = 0;
    std::uint32_t ms = 0;
    GpsTime(s.UtcMs, week, ms);
    const double seconds = ms * 0.001;
    // Must stand before the other "versiona" branch, which would otherwise answer for the newer
    // generations as well.
    if (log == "versiona" && m_Generation >= 6)
        return NovatelAsciiLog("VERSIONA", week, seconds,
                               "2,ENCLOSURE,\"\",\"NMJE1234\",\"\",\"\",\"\",\"\",\"\","
                               "GPSCARD,\"" + m_Card + "\",\"BMHR15470120X\",\"OEM7500-0.00G\",\"OM7CR0707RN0000\","
                               "\"OM7BR0001RBG000\",\"2020/Apr/09\",\"13:40:45\"");
    if (log == "rxconfiga")
        return RxConfigLogs(week, seconds);
    if (log == "refstationinfoa")
        return RefStationInfoAscii(s);
    if (log == "versiona")
        return NovatelAsciiLog("VERSIONA", week, seconds,
                               "1,GPSCARD,\"" + m_Card + "\",\"NGA05380061\",\"OEMV3-3.00-2T\",\"3.800\","
                               "\"3.000S11\",\"2009/Jul/14\",\"12:37:14\"");
    if (log == "rxhwlevelsa")
        return NovatelAsciiLog("RXHWLEVELSA", week, seconds,
                               "44.000,0.000,0.000,12.200,1.199,1.800,0.000,0.000,0.000,0.000");
    if (log == "rxstatusa")
        return NovatelAsciiLog("RXSTATUSA", week, seconds,
                               "00000000,4,00000000,00000000,00000000,00000000,00000000,00000000,00000000,00000000");
    if (log == "filechannela")
        return NovatelAsciiLog("FILECHANNELA", week, seconds,
                               "1048576000,0,0,2097152000,0,0,0,0,0,0,\"VELTRANO.GPS\"");
    if (log == "direnta") {
        std::string out;
        const int n = int(m_Files.size());
        // One log for each file, in the order given; no files means no log and just the OK. The
        // printed time grows with the index.
        for (int i = 0; i < n; ++i) {
            const std::string body = Printf("\"%s\",%d,0,20260314,%06d", m_Files[std::size_t(i)].first.c_str(),
                                            m_Files[std::size_t(i)].second, 101500 + i);
            std::string line = NovatelAsciiLog("DIRENTA", week, seconds, body);
            // The remaining count follows the port in the header.
            const std::string from = ",COM1,0,", to = Printf(",COM1,%d,", n - 1 - i);
            // Puts in how many logs are still to come: three files give 2, 1 and 0.
            // NovatelAsciiLog writes a fixed 0 there, so the header is patched afterwards.
            line.replace(line.find(from), from.size(), to);
            const std::size_t star = line.rfind('*');
            // The patch made the CRC stale, so it is worked out again over the text between "#"
            // and "*".
            line = line.substr(0, star + 1) + Printf("%08x\r\n", NovatelCrc32(line.substr(1, star - 1)));
            out += line;
        }
        return out;
    }
    if (log == "fixa")
        return NovatelAsciiLog("FIXA", week, seconds,
                               m_FixedPosition.empty() ? "NONE,0.0,0.0,0.0" : "POSITION," + m_FixedPosition);
    if (log == "refstationa")
        return NovatelAsciiLog("REFSTATIONA", week, seconds, RefStationBody());
    if (log == "portstatsa")
        return NovatelAsciiLog("PORTSTATSA", week, seconds, PortStatsBody());
    if (log == "gpgsa" || log == "gpgsv") {
        ReceiverState gps = s;
        // Single requests use the older sentence form, even after the command that sets NMEA 4.1;
        // the streamed sentences in Epoch do follow it.
        gps.Nmea41 = false;
        // Without a list of tracked systems the board counts as GPS alone. With a list, Epoch has
        // filtered the stored state already.
        if (m_Tracked.empty())
            std::erase_if(gps.Satellites, [](const Satellite& sat) { return sat.Sys != System::Gps; });
        std::string out;
        for (const std::string& sentence : log == "gpgsa" ? MakeGsa(gps) : MakeGsv(gps))
            out += m_Tracked.empty() || log != "gpgsa" ? sentence : CombinedTalker(sentence);
        return out;
    }
    // The last stop for names not matched above; an unknown one comes back empty and the command
    // gets just its OK.
    return LBandLog(log, week, seconds);
}

std::string NovatelReceiver::RxConfigLogs(int week, double seconds) const
{
    std::string out;
    for (const auto& [system, state] : m_Assigned) {
        // A complete log with its own CRC sits inside the body of each RXCONFIGA log, and the
        // outer CRC then covers it too. Without any "assignall" command nothing is written.
        const std::string inner = "ASSIGNALLA,COM1,0,55.0,FINESTEERING,0,0.000,00000000,0000,2724;" + system + "," + state +
                                  ",0,0";
        out += NovatelAsciiLog("RXCONFIGA", week, seconds, "#" + inner + Printf("*%08x", NovatelCrc32(inner)));
    }
    return out;
}

std::string NovatelReceiver::RefStationInfoAscii(const ReceiverState& s) const
{
    int week = 0;
    std::uint32_t ms = 0;
    GpsTime(s.UtcMs, week, ms);
    return NovatelAsciiLog("REFSTATIONINFOA", week, ms * 0.001,
                           Printf("47.3770000000,8.5410000000,455.6500,WGS84,0.0000,0,RTCMV3,\"%d\",\"%s\",\"\"",
                                  s.StationId, m_StationAntenna.c_str()));
}

std::string NovatelReceiver::RefStationBody() const
{
    // The station the receiver was fixed to ("fix position"), geocentric on
    // WGS84; before that a station of its own.
    double lat = 0, lon = 0, h = 0;
    if (m_FixedPosition.empty() || std::sscanf(m_FixedPosition.c_str(), "%lf,%lf,%lf", &lat, &lon, &h) != 3)
        return "00000000,4331300.160,567537.081,4633133.510,0,RTCA,\"AAAA\"";
    // The WGS84 ellipsoid; e2 is its squared eccentricity, taken from the flattening.
    constexpr double a = 6378137.0, f = 1.0 / 298.257223563, e2 = f * (2.0 - f);
    const double phi = lat * M_PI / 180.0, lambda = lon * M_PI / 180.0;
    // Radius of curvature across the meridian, from the surface to the polar axis. It is smallest
    // at the equator, where it equals a.
    const double n = a / std::sqrt(1.0 - e2 * std::sin(phi) * std::sin(phi));
    const double x = (n + h) * std::cos(phi) * std::cos(lambda);
    const double y = (n + h) * std::cos(phi) * std::sin(lambda);
    // The flattening shortens the z part, hence the factor that x and y lack. Latitude, longitude
    // and height of 0 give (6378137, 0, 0).
    const double z = (n * (1.0 - e2) + h) * std::sin(phi);
    return Printf("00000000,%.4f,%.4f,%.4f,0,RTCMV3,\"42\"", x, y, z);
}

// Checks and stores one network module packet: 20 header bytes with the magic at 0, the kind at 4,
// the data length at 8 and the sum at 16, then the data. Nothing is stored unless all checks pass.
bool NovatelReceiver::TakeModulePacket(const std::string& command)
{
    char port[16] = {};
    int count = 0;
    int used = 0;
    // The %n does not count in sscanf's result, so two values are enough. It stays 0 if the text
    // ended before it, which tells a missing data part.
    if (std::sscanf(command.c_str(), "sendhex %15s %d %n", port, &count, &used) < 2 || used == 0)
        return false;
    const std::string digits = command.substr(std::size_t(used));
    // Below 20 bytes the header reads further down would leave the buffer.
    if (count < 20 || digits.size() != std::size_t(count) * 2)
        return false;
    std::string bytes;
    // std::stoi throws on text that is no hex number; PassThrough has refused such digits before
    // it calls this.
    for (std::size_t i = 0; i < digits.size(); i += 2)
        bytes.push_back(char(std::stoi(digits.substr(i, 2), nullptr, 16)));
    const auto u32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        std::memcpy(&v, bytes.data() + at, 4);
        return v;
    };
    std::uint32_t sum = 0;
    // A plain sum of the data bytes, header excluded, in 32 bits.
    for (std::size_t i = 20; i < bytes.size(); ++i)
        sum += static_cast<unsigned char>(bytes[i]);
    // The magic arrives as BB 88 33 11, which a little-endian read turns into 0x113388bb.
    if (u32(0) != 0x113388bbu || u32(8) != bytes.size() - 20 || u32(16) != sum)
        return false;
    m_Module.push_back({u32(4), bytes.substr(20)});
    return true;
}

std::string NovatelReceiver::ModuleAnswer(const std::string& port, std::uint32_t kind) const
{
    // For port "com2" this is "passcom2a". The module is heard only if that log was switched on;
    // otherwise the packet is taken without a word.
    const std::string log = "pass" + port + "a";
    if (std::find(m_PassLogs.begin(), m_PassLogs.end(), log) == m_PassLogs.end())
        return std::string();
    const char* text = nullptr;
    switch (kind) {
    case 5: text = "PACKET_TYPE_DISCONNECT successful."; break;
    case 23: text = "Setting GPRS Wireless bearer selection successful!"; break;
    case 1: case 34: case 35: text = "TCP Connection request succeeded!"; break;
    // Other kinds are stored like the rest but bring no message.
    default: return std::string();
    }
    std::string name = log;
    for (char& c : name)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    int week = 0;
    std::uint32_t ms = 0;
    GpsTime(m_LastState.UtcMs, week, ms);
    return NovatelAsciiLog(name, week, ms * 0.001, Printf("%d,%s", int(std::strlen(text)), text));
}

std::vector<ModuleRecord> NovatelReceiver::ModulePackets() const
{
    std::lock_guard lock(m_Lock);
    return m_Module;
}

// ---- Logs ----

int NovatelReceiver::PositionType(const ReceiverState& s) const
{
    // A type set from outside, 0 included, wins over the one taken from the fix quality; a
    // negative value means none is set.
    if (m_PositionType >= 0)
        return m_PositionType;
    switch (s.Quality) {
    case 4: return 50;      // NARROW_INT
    case 5: return 34;      // NARROW_FLOAT
    case 2: return 17;      // PSRDIFF
    default: return 16;     // SINGLE
    }
}

namespace {
// Turns the numbers from PositionType into the words of the ASCII logs; the binary logs carry the
// number itself. A type without a name here prints as "NONE".
const char* TypeName(int type)
{
    switch (type) {
    case 50: return "NARROW_INT";
    case 34: return "NARROW_FLOAT";
    case 17: return "PSRDIFF";
    case 16: return "SINGLE";
    case 19: return "PROPAGATED";
    default: return "NONE";
    }
}

int UsedCount(const ReceiverState& s)
{
    return int(std::count_if(s.Satellites.begin(), s.Satellites.end(), [](const Satellite& sat) { return sat.Used; }));
}
}   // namespace

std::string NovatelReceiver::BestPosAscii(const ReceiverState& s) const
{
    int week = 0;
    std::uint32_t ms = 0;
    GpsTime(s.UtcMs, week, ms);
    const int used = UsedCount(s);
    // The height is already above the ellipsoid, with the geoid separation added and the
    // undulation field given as 0, so a reader that adds the two gets the same height. The counts
    // are all satellites in the state, then the used ones three times.
    const std::string body = Printf(
        "SOL_COMPUTED,%s,%.11f,%.11f,%.4f,0.0000,WGS84,0.0123,0.0098,0.0211,\"42\",%.3f,0.000,%d,%d,%d,%d,0,0,0,03",
        TypeName(PositionType(s)), s.Latitude, s.Longitude, s.Altitude + s.GeoidSeparation,
        s.CorrectionAge < 0 ? 0.0 : s.CorrectionAge, int(s.Satellites.size()), used, used, used);
    return NovatelAsciiLog("BESTPOSA", week, ms * 0.001, body);
}

std::string NovatelReceiver::PsrDopAscii(const ReceiverState& s) const
{
    int week = 0;
    std::uint32_t ms = 0;
    GpsTime(s.UtcMs, week, ms);
    // The same values in the same order as PsrDopBinary writes them; a change here belongs there
    // too.
    return NovatelAsciiLog("PSRDOPA", week, ms * 0.001,
                           Printf("%.4f,%.4f,%.4f,%.4f,%.4f,10.0,0", s.Pdop + 0.2, s.Pdop, s.Hdop, s.Hdop, 0.8));
}

std::string NovatelReceiver::BslnXyzAscii(const ReceiverState& s) const
{
    int week = 0;
    std::uint32_t ms = 0;
    GpsTime(s.UtcMs, week, ms);
    return NovatelAsciiLog("BSLNXYZA", week, ms * 0.001,
                           Printf("SOL_COMPUTED,%s,%.4f,%.4f,%.4f,0.0081,0.0062,0.0143,\"42\",12,12,12,12,0,01,0,33",
                                  TypeName(PositionType(s)), kBaseline[0], kBaseline[1], kBaseline[2]));
}

// Writes the position as a body of 72 bytes, with the same figures as the ASCII form. Field widths
// and order are the format, so nothing may be left out, not even the zeros.
std::string NovatelReceiver::BestPosBinary(const ReceiverState& s) const
{
    int week = 0;
    std::uint32_t ms = 0;
    GpsTime(s.UtcMs, week, ms);
    std::string b;
    Put<std::uint32_t>(b, 0);
    Put<std::uint32_t>(b, std::uint32_t(PositionType(s)));
    Put<double>(b, s.Latitude);
    Put<double>(b, s.Longitude);
    Put<double>(b, s.Altitude + s.GeoidSeparation);
    Put<float>(b, 0.0f);                 // undulation
    Put<std::uint32_t>(b, 61);           // WGS84
    Put<float>(b, 0.0123f);
    Put<float>(b, 0.0098f);
    Put<float>(b, 0.0211f);
    // The length is given because the station id fills four bytes, two of them zeros that end a C
    // string.
    b.append("42\0\0", 4);
    Put<float>(b, float(s.CorrectionAge < 0 ? 0.0 : s.CorrectionAge));
    Put<float>(b, 0.0f);
    // The counts take one byte each, so they hold up to 255 satellites.
    b.push_back(char(s.Satellites.size()));
    b.push_back(char(UsedCount(s)));
    b.append(6, '\0');
    return NovatelBinaryLog(42, week, ms, b);
}

std::string NovatelReceiver::PsrDopBinary(const ReceiverState& s) const
{
    int week = 0;
    std::uint32_t ms = 0;
    GpsTime(s.UtcMs, week, ms);
    std::string b;
    for (double v : {s.Pdop + 0.2, s.Pdop, s.Hdop, s.Hdop, 0.8, 10.0})
        Put<float>(b, float(v));
    // The number of satellites listed behind the DOPs: none, so the body ends here with 28 bytes.
    Put<std::uint32_t>(b, 0);
    return NovatelBinaryLog(174, week, ms, b);
}

std::string NovatelReceiver::BslnXyzBinary(const ReceiverState& s) const
{
    int week = 0;
    std::uint32_t ms = 0;
    GpsTime(s.UtcMs, week, ms);
    std::string b;
    Put<std::uint32_t>(b, 0);
    Put<std::uint32_t>(b, std::uint32_t(PositionType(s)));
    // The same constants as the ASCII log, at full double width. The baseline does not depend on
    // the state; only the solution type does.
    for (double v : kBaseline)
        Put<double>(b, v);
    for (float v : {0.0081f, 0.0062f, 0.0143f})
        Put<float>(b, v);
    b.append("42\0\0", 4);
    // The satellite counts and flags are all zero here, while the ASCII form prints 12 for its
    // counts. The body has 56 bytes.
    b.append(8, '\0');
    return NovatelBinaryLog(686, week, ms, b);
}

std::string NovatelReceiver::Epoch(const ReceiverState& sky)
{
    std::lock_guard lock(m_Lock);
    // The satellites of the systems the board tracks.
    ReceiverState state = sky;
    // An empty list means no filter, so every satellite stays in the streamed logs.
    if (!m_Tracked.empty())
        std::erase_if(state.Satellites, [this](const Satellite& sat) {
            return std::find(m_Tracked.begin(), m_Tracked.end(), sat.Sys) == m_Tracked.end();
        });
    // Stored after the filter, so logs asked for one at a time between epochs show the same
    // satellites as the streamed ones.
    m_LastState = state;
    std::string out;
    // In the order the driver asks for them: DOPs and baseline before the
    // position that completes the epoch.
    // From the sixth generation on the satellite sentences and the station's
    // information are streamed too, before the position.
    if (m_Generation >= 6) {
        // The sentence form follows the board's own setting, not the one in the incoming state.
        // Older generations note a request for these sentences in Streaming() but do not stream
        // them.
        ReceiverState nmea = state;
        nmea.Nmea41 = m_Nmea41;
        if (m_Streaming.count("gpgsv"))
            for (const std::string& sentence : MakeGsv(nmea))
                out += sentence;
        if (m_Streaming.count("gpgsa"))
            for (const std::string& sentence : MakeGsa(nmea))
                out += sentence;
        if (m_Streaming.count("refstationinfoa"))
            out += RefStationInfoAscii(state);
    }
    // Each log switched on goes out once for every call. The period given with "ontime" is not
    // looked at here; it is kept for Streaming().
    for (const char* log : {"psrdopa", "bslnxyza", "bestposa", "psrdopb", "bslnxyzb", "bestposb"}) {
        if (!m_Streaming.count(log))
            continue;
        const std::string name = log;
        std::string bytes = name == "psrdopa"    ? PsrDopAscii(state)
                            : name == "bslnxyza" ? BslnXyzAscii(state)
                            : name == "bestposa" ? BestPosAscii(state)
                            : name == "psrdopb"  ? PsrDopBinary(state)
                            : name == "bslnxyzb" ? BslnXyzBinary(state)
                                                 : BestPosBinary(state);
        // A Split fault may hold back the end of this log, which then waits for Deferred.
        out += Spoil(bytes, true);
    }
    return out;
}

// Hands over the cut-off halves and forgets them in the same step, so no byte is sent twice. Empty
// when nothing was cut.
std::string NovatelReceiver::Deferred()
{
    std::lock_guard lock(m_Lock);
    std::string rest;
    rest.swap(m_Deferred);
    return rest;
}

// ---- Faults ----

bool NovatelReceiver::Take(NovatelFault fault)
{
    auto it = m_Faults.find(fault);
    if (it == m_Faults.end() || it->second <= 0)
        return false;
    // Uses up one of the faults ordered with AddFault, so asking is not free: call this only where
    // the fault can really be applied.
    --it->second;
    return true;
}

// Applies the waiting faults to one outgoing piece, each at most once. Replies pass isLog as false
// and can only be cut. Empty pieces use up no fault.
std::string NovatelReceiver::Spoil(std::string bytes, bool isLog)
{
    if (isLog && !bytes.empty() && Take(NovatelFault::BadCrc)) {
        // The last CRC digit (ASCII) or byte (binary) changes.
        const std::size_t star = bytes.find('*');
        // The last of the eight digits stands eight places behind the star. A 0 becomes 1 and
        // anything else becomes 0, so the digit differs in every case.
        if (bytes[0] == '#' && star != std::string::npos && star + 8 < bytes.size())
            bytes[star + 8] = bytes[star + 8] == '0' ? '1' : '0';
        else
            bytes.back() = char(bytes.back() ^ 0x5A);
    }
    if (isLog && !bytes.empty() && bytes[0] == '#' && Take(NovatelFault::FieldCount)) {
        // The last body field goes (the CRC then matches the shorter line).
        const std::size_t star = bytes.find('*'), comma = bytes.rfind(',', star);
        const std::size_t semicolon = bytes.find(';');
        // The comma must lie in the body, behind the semicolon; a body of a single field stays
        // whole.
        if (star != std::string::npos && comma != std::string::npos && comma > semicolon) {
            // "#X;1,2,3*" becomes "#X;1,2*". The new CRC below makes the line valid, so a reader
            // must notice the missing field itself.
            bytes.erase(comma, star - comma);
            const std::size_t at = bytes.find('*');
            bytes = bytes.substr(0, at + 1) + Printf("%08x\r\n", NovatelCrc32(bytes.substr(1, at - 1)));
        }
    }
    if (bytes.size() > 1 && Take(NovatelFault::Split)) {
        // The cut falls inside the first line.
        const std::size_t lineEnd = bytes.find('\r');
        // With CR at 40 the first 20 bytes go out now. Without a line end, as in many binary logs,
        // the whole piece is halved. At least one byte falls on each side.
        const std::size_t half = lineEnd != std::string::npos && lineEnd > 1 ? lineEnd / 2 : bytes.size() / 2;
        // Appended, so halves from several cuts wait in the order in which they were made.
        m_Deferred += bytes.substr(half);
        bytes.resize(half);
    }
    return bytes;
}

void NovatelReceiver::AddFault(NovatelFault fault, int count)
{
    std::lock_guard lock(m_Lock);
    // Adds to what is still waiting, so two calls with 1 spoil two pieces.
    m_Faults[fault] += count;
}

// Looks at the front of the buffer. It returns 1 when it took a frame or dropped bytes, 0 when
// text or nothing is there, and -1 when a frame has begun but is not complete. Feed turns these
// into look again, read a line, and wait.
int NovatelReceiver::TakeRtcmFrame()
{
    if (m_Input.empty())
        return 0;
    const unsigned char first = static_cast<unsigned char>(m_Input[0]);
    if (first != 0xD3) {
        // The rest of a correction frame cut short (a relay paused in the
        // middle of one): no command starts with such a byte.
        if ((first < 0x20 || first > 0x7E) && first != '\r' && first != '\n') {
            m_Input.erase(0, 1);
            return 1;
        }
        // Printable bytes of such a rest before the next frame: no command
        // holds a byte outside printable text.
        const std::size_t end = m_Input.find_first_of("\r\n");
        const std::size_t next = m_Input.find('\xD3');
        // Without a line end the other position is npos, larger than any index, so a preamble
        // alone is enough to enter.
        if (next != std::string::npos && next < end) {
            const bool junk = std::any_of(m_Input.begin(), m_Input.begin() + long(next), [](char c) {
                return static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E;
            });
            // A printable run stays: it may be a command whose line end has not come yet.
            if (junk) {
                m_Input.erase(0, next);
                return 1;
            }
        }
        return 0;
    }
    // The six reserved bits after the preamble are zero in a frame.
    if (m_Input.size() >= 2 && (static_cast<unsigned char>(m_Input[1]) & 0xFC) != 0) {
        // Only the one byte goes, not the bytes behind it, as a real preamble may be among them.
        m_Input.erase(0, 1);
        return 1;
    }
    // The length stands in the second and third byte, so it can't be known yet.
    if (m_Input.size() < 3)
        return -1;
    const auto* b = reinterpret_cast<const std::uint8_t*>(m_Input.data());
    // Three header bytes, three CRC bytes and a ten-bit payload length: D3 00 13 means 19 + 6 = 25
    // bytes in all.
    const std::size_t length = 6 + ((std::size_t(b[1] & 0x03) << 8) | b[2]);
    if (m_Input.size() < length)
        return -1;
    const std::uint32_t crc = (std::uint32_t(b[length - 3]) << 16) | (std::uint32_t(b[length - 2]) << 8) | b[length - 1];
    // The CRC covers preamble, length and payload, everything but its own three bytes.
    if (rtcmenc::Crc24Q(b, length - 3) != crc) {
        // No frame after all: look for the next preamble.
        m_Input.erase(0, 1);
        return 1;
    }
    // The frame is kept whole, with header and CRC, so the stored bytes can be compared with what
    // was sent. The transcript gets a marker in its place, which shows the order of frames and
    // commands.
    m_Corrections.append(m_Input, 0, length);
    m_Transcript.push_back("<rtcm>");
    m_Input.erase(0, length);
    m_Changed.notify_all();
    return 1;
}

std::string NovatelReceiver::Corrections() const
{
    std::lock_guard lock(m_Lock);
    return m_Corrections;
}

bool NovatelReceiver::WaitForCorrections(std::size_t bytes, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(m_Lock);
    // Counts every accepted byte since the start; ClearCommands does not reset it. Bytes dropped
    // as damaged do not count.
    return m_Changed.wait_for(lock, timeout, [&] { return m_Corrections.size() >= bytes; });
}

std::vector<std::string> NovatelReceiver::Commands() const
{
    std::lock_guard lock(m_Lock);
    return m_Commands;
}

void NovatelReceiver::ClearCommands()
{
    std::lock_guard lock(m_Lock);
    m_Commands.clear();
}

bool NovatelReceiver::WaitForCommand(const std::string& part, int count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(m_Lock);
    // Tests the list before it waits, so earlier commands count. After ClearCommands the count
    // begins at 0 again. False means the time ran out.
    return m_Changed.wait_for(lock, timeout, [&] {
        return std::count_if(m_Commands.begin(), m_Commands.end(),
                             [&](const std::string& c) { return c.find(part) != std::string::npos; }) >= count;
    });
}

std::map<std::string, double> NovatelReceiver::Streaming() const
{
    std::lock_guard lock(m_Lock);
    return m_Streaming;
}

void NovatelReceiver::SetFiles(std::vector<std::pair<std::string, int>> files)
{
    std::lock_guard lock(m_Lock);
    m_Files = std::move(files);
}

// ---- Pass-through: the network module and the device behind a port ----

std::string NovatelReceiver::PassThrough(const std::string& command, bool& refused)
{
    const std::string lower = Lower(command);
    char port[16] = {};
    if (lower.rfind("sendhex ", 0) == 0) {
        int count = 0, used = 0;
        if (std::sscanf(lower.c_str(), "sendhex %15s %d %n", port, &count, &used) < 2 || used == 0) {
            refused = true;
            return std::string();
        }
        const std::string digits = lower.substr(std::size_t(used));
        // The count must match the digits, two a byte: "sendhex com2 3 2b2b2b" carries three
        // bytes. Other characters are refused here, before std::stoi could throw on them.
        if (count < 1 || digits.size() != std::size_t(count) * 2 ||
            digits.find_first_not_of("0123456789abcdef") != std::string::npos) {
            refused = true;
            return std::string();
        }
        // A module packet starts with its magic (bytes BB 88 33 11).
        if (digits.rfind("bb883311", 0) == 0) {
            if (!TakeModulePacket(lower)) {
                refused = true;
                return std::string();
            }
            // Present for certain, since the packet has just been stored. It stays valid because
            // nothing is added before it is used.
            const ModuleRecord& packet = m_Module.back();
            // A packet of kind 4 whose data starts with "GET " is a request to a caster and gets
            // the source table in place of a module message.
            if (packet.Kind == 4 && packet.Data.rfind("GET ", 0) == 0)
                return PassLogs(port, RelayedSourceTable());
            return ModuleAnswer(port, packet.Kind);
        }
        std::string bytes;
        for (std::size_t i = 0; i < digits.size(); i += 2)
            bytes.push_back(char(std::stoi(digits.substr(i, 2), nullptr, 16)));
        std::string hex;
        for (unsigned char b : bytes)
            hex += Printf("%02X", b);
        // Binary data is noted as capital hex digits, text further down as it is, both in one
        // list.
        m_Relayed.push_back(hex);
        return PassLogs(port, PortDeviceAnswer(bytes));
    }
    // "send <port> <text>": the text (its quotes taken off) and a line end.
    int used = 0;
    if (std::sscanf(lower.c_str(), "send %15s %n", port, &used) < 1 || used == 0) {
        refused = true;
        return std::string();
    }
    // The position was found in the lower-case copy and holds for the original too, as both have
    // the same length.
    std::string text = command.substr(std::size_t(used));
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        text = text.substr(1, text.size() - 2);
    m_Relayed.push_back(text);
    // The device gets a line end that the recorded text does not show.
    return PassLogs(port, PortDeviceAnswer(text + "\r\n"));
}

std::string NovatelReceiver::PortDeviceAnswer(const std::string& bytes)
{
    // A connected device answers for itself, called while this receiver's lock is held.
    if (m_PortDevice)
        return m_PortDevice->Feed(bytes);
    unsigned sum = 0;
    for (unsigned char b : bytes)
        sum += b;
    return bytes == "+++" || (bytes.size() >= 2 && sum % 256 == 0) ? "OK\r\n" : "ERROR\r\n";
}

std::string NovatelReceiver::PassLogs(const std::string& port, const std::string& data) const
{
    const std::string log = "pass" + port + "a";
    // The device has been given the bytes by now; without the port's log its answer is lost, not
    // kept for later.
    if (data.empty() || std::find(m_PassLogs.begin(), m_PassLogs.end(), log) == m_PassLogs.end())
        return std::string();
    std::string name = log;
    for (char& c : name)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    int week = 0;
    std::uint32_t ms = 0;
    GpsTime(m_LastState.UtcMs, week, ms);
    std::string out;
    // The most raw bytes in one log. A line of 200 bytes goes out as 80, 80 and 40, and no log
    // reaches across a line end.
    constexpr std::size_t kPiece = 80;
    for (std::size_t at = 0; at < data.size();) {
        const std::size_t lineEnd = data.find("\r\n", at);
        // The line end belongs to the line it closes; data without one runs to its end.
        const std::size_t end = lineEnd == std::string::npos ? data.size() : lineEnd + 2;
        for (std::size_t piece = at; piece < end; piece += kPiece) {
            const std::string raw = data.substr(piece, std::min(kPiece, end - piece));
            std::string escaped;
            for (unsigned char c : raw) {
                // The backslash is doubled so that it can't be mistaken for the start of an
                // escape. CR LF goes out as "\x0d\x0a", which also keeps real line ends out of the
                // log.
                if (c == '\\')
                    escaped += "\\\\";
                else if (c < 32 || c > 126)
                    escaped += Printf("\\x%02x", c);
                else
                    escaped.push_back(char(c));
            }
            // The number in front counts the bytes before escaping, so a reader must undo the
            // escapes before it compares.
            out += NovatelAsciiLog(name, week, ms * 0.001, Printf("%d,", int(raw.size())) + escaped);
        }
        at = end;
    }
    return out;
}

std::string NovatelReceiver::RelayedSourceTable() const
{
    std::string table = "SOURCETABLE 200 OK\r\nServer: module caster\r\n\r\n";
    for (std::size_t i = 0; i < m_RelayedMounts.size(); ++i) {
        table += "STR;" + m_RelayedMounts[i] +
                 ";Frankfurt;RTCM 3.2;1004(1),1012(1);2;GPS+GLO;NET;DEU;50.10;8.60;1;1;sim;none;B;N;9600;";
        // The line end after the last mount can be left out, which puts "ENDSOURCETABLE" right
        // behind its entry and tests how a reader copes.
        if (i + 1 < m_RelayedMounts.size() || m_RelayedLastLineEnd)
            table += "\r\n";
    }
    return table + "ENDSOURCETABLE\r\n";
}

void NovatelReceiver::SetPortDevice(std::shared_ptr<Peripheral> device)
{
    std::lock_guard lock(m_Lock);
    m_PortDevice = std::move(device);
}

std::vector<std::string> NovatelReceiver::RelayedToDevice() const
{
    std::lock_guard lock(m_Lock);
    return m_Relayed;
}

void NovatelReceiver::SetRelayedSourceTable(std::vector<std::string> mountPoints, bool lastLineEnd)
{
    std::lock_guard lock(m_Lock);
    m_RelayedMounts = std::move(mountPoints);
    m_RelayedLastLineEnd = lastLineEnd;
}

// ---- The ZEMB board's modem packets ----

std::string ModemPacketFrame(int id, const std::string& data)
{
    std::string frame;
    frame.push_back(char(0x5E));
    frame.push_back(char(id));
    // The id's complement lets a reader tell a real start from a stray 0x5E byte, as the two must
    // add up to 255.
    frame.push_back(char(~id & 0xFF));
    // One byte of length, so the data may have at most 255 bytes.
    frame.push_back(char(data.size()));
    frame += data;
    // Exclusive or over all bytes before it, the start byte included. Id 1 without data is 5E 01
    // FE 00 and gives A1.
    unsigned char check = 0;
    for (unsigned char b : frame)
        check ^= b;
    frame.push_back(char(check));
    return frame;
}

// Takes the first whole packet from the buffer and removes it with any junk in front. False means
// more bytes are needed; an unfinished packet stays, and id and data are unchanged.
bool TakeModemPacket(std::string& input, int& id, std::string& data)
{
    for (;;) {
        const std::size_t start = input.find(char(0x5E));
        if (start == std::string::npos) {
            input.clear();
            return false;
        }
        input.erase(0, start);
        if (input.size() < 4)
            return false;
        const unsigned char b1 = static_cast<unsigned char>(input[1]), b2 = static_cast<unsigned char>(input[2]);
        if (b1 + b2 != 255) {
            // Drops the start byte alone and searches again, since the true start may follow close
            // behind.
            input.erase(0, 1);
            continue;
        }
        const std::size_t n = static_cast<unsigned char>(input[3]);
        // Four bytes of header, the data and the check byte.
        if (input.size() < n + 5)
            return false;
        unsigned char check = 0;
        for (std::size_t i = 0; i < n + 4; ++i)
            check ^= static_cast<unsigned char>(input[i]);
        if (check != static_cast<unsigned char>(input[n + 4])) {
            input.erase(0, 1);
            continue;
        }
        id = b1;
        data = input.substr(4, n);
        input.erase(0, n + 5);
        return true;
    }
}

ZembBoard::ZembBoard(std::shared_ptr<NovatelReceiver> receiver, ZembModemSettings settings)
    : m_Receiver(std::move(receiver)), m_Settings(std::move(settings))
{
}

std::string ZembBoard::Feed(const std::string& bytes)
{
    std::string answer;
    std::vector<std::string> texts;
    {
        std::lock_guard lock(m_Lock);
        m_Input += bytes;
        int id = 0;
        std::string data;
        // One call may bring several packets or a part of one; the rest stays in the buffer.
        // Packets with id 11 carry text for the receiver and are set aside, all others are
        // answered as modem packets.
        while (TakeModemPacket(m_Input, id, data)) {
            if (id == 11) {
                m_Texts.push_back(data);
                texts.push_back(data);
            } else {
                m_Packets.push_back({id, data});
                answer += Modem(id, data);
            }
        }
    }
    // The receiver takes the texts outside the board's lock.
    for (const std::string& text : texts)
        answer += m_Receiver->Feed(text);
    return answer;
}

// Answers one modem packet, with the lock held by Feed. Most replies are fixed; signal and mount
// points come from the settings.
std::string ZembBoard::Modem(int id, const std::string& data)
{
    switch (id) {
    case 1: return ModemPacketFrame(id, "ZB-RX5");
    case 2: return ModemPacketFrame(id, "2.11");
    case 3: return ModemPacketFrame(id, "ZB5000123");
    case 4: return ModemPacketFrame(id, "2024-03-01");
    case 17: return ModemPacketFrame(id, "MB-3.1");
    case 18: return ModemPacketFrame(id, "OEM5");
    case 5: return ModemPacketFrame(id, std::string("\x03\xA0", 2));
    case 26: return ModemPacketFrame(id, std::string(1, '\x01'));
    case 40: {
        // Walks through the listed replies and then stays on the last: a list of 10 and 20 answers
        // 10, 20, 20. An empty list answers 99.
        const int signal = m_Settings.SignalReplies.empty()
                               ? 99
                               : m_Settings.SignalReplies[std::min(m_SignalIndex, m_Settings.SignalReplies.size() - 1)];
        ++m_SignalIndex;
        return ModemPacketFrame(id, std::string(1, char(signal)));
    }
    case 50: {
        std::string table = "SOURCETABLE 200 OK\r\n";
        for (const std::string& mount : m_Settings.MountPoints)
            table += "STR;" + mount + ";Zurich;RTCM 3.2;1004(1);2;GPS;NET;CHE;47.40;8.50;1;1;sim;none;B;N;9600;\r\n";
        table += "ENDSOURCETABLE\r\n";
        // The table is framed by two packets with id 50, the first holding 1 and the last 0, with
        // its text between them in packets with id 51.
        std::string reply = ModemPacketFrame(50, std::string(1, '\x01'));
        // Cut by length without regard to lines: 130 bytes give 60, 60 and 10, so a reader must
        // join the pieces before it looks for lines.
        for (std::size_t at = 0; at < table.size(); at += 60)
            reply += ModemPacketFrame(51, table.substr(at, 60));
        return reply + ModemPacketFrame(50, std::string(1, '\0'));
    }
    case 115:
        // A single byte is a new value and comes back as it was sent; any other length is answered
        // with 9.
        return ModemPacketFrame(id, data.size() == 1 ? data : std::string(1, '\x09'));
    default:
        // Settings and switches: confirmed.
        return ModemPacketFrame(id, std::string(1, '\0'));
    }
}

std::vector<ZembBoard::Packet> ZembBoard::Packets() const
{
    std::lock_guard lock(m_Lock);
    return m_Packets;
}

std::vector<std::string> ZembBoard::Texts() const
{
    std::lock_guard lock(m_Lock);
    return m_Texts;
}

// ---- The Ardeno board ----

ArdenoBoard::ArdenoBoard(std::shared_ptr<NovatelReceiver> receiver, std::shared_ptr<ModemSim> modem,
                         const std::string& workMode)
    : m_Receiver(std::move(receiver)), m_Modem(std::move(modem)), m_WorkMode(workMode)
{
}

std::string ArdenoBoard::Feed(const std::string& bytes)
{
    std::string answer;
    std::lock_guard lock(m_Lock);
    m_Input += bytes;
    while (!m_Input.empty()) {
        const unsigned char c0 = static_cast<unsigned char>(m_Input[0]);
        // A modem packet is known by its third byte, the complement of the second. The inner cast
        // matters: ~ works on int and would give a negative number that never matches.
        if (c0 == '$' && m_Input.size() >= 3 &&
            static_cast<unsigned char>(m_Input[2]) == static_cast<unsigned char>(~static_cast<unsigned char>(m_Input[1]))) {
            if (m_Input.size() < 5)
                break;
            // The length is two bytes, low byte first. With five bytes in front and one behind,
            // the packet has n + 6.
            const std::size_t n = static_cast<unsigned char>(m_Input[3]) | (static_cast<unsigned char>(m_Input[4]) << 8);
            if (m_Input.size() < n + 6)
                break;
            const std::string packet = m_Input.substr(0, n + 6);
            m_Input.erase(0, n + 6);
            answer += m_Modem->Feed(packet);
            const char code = packet[1];
            // A single data byte, at index 5, sets the mode: 0 is the rover, anything else the
            // base. It is only noted for RequestedWorkMode; the identity sentence keeps the mode
            // given at construction.
            if (code == '=' && n == 1)
                m_Requested = packet[5] == 0 ? "ROVER" : "BASE";
            // The modem's identity sentences follow its echo.
            if (code == '4')
                answer += "$GPXXX,ARD-R7,1,RX7000321,a,b,c,UHF,3.2.1," + m_WorkMode + ",x\r\n";
            else if (code == '>')
                answer += "$GPYYY,87\r\n";
            continue;
        }
        const std::size_t end = m_Input.find_first_of("\r\n");
        // With fewer than three bytes a packet can't be told from text yet, so it waits.
        if (c0 == '$' && m_Input.size() < 3)
            break;
        if (end == std::string::npos)
            break;
        // The line end goes along, because the receiver takes a command only once it sees one. The
        // LF left over from a CR LF pair follows as an empty line, which the receiver skips.
        const std::string line = m_Input.substr(0, end + 1);
        m_Input.erase(0, end + 1);
        if (line.rfind("ARDENO", 0) == 0)
            answer += m_Modem->Feed(line);
        else
            answer += m_Receiver->Feed(line);
    }
    return answer;
}

std::string ArdenoBoard::RequestedWorkMode() const
{
    std::lock_guard lock(m_Lock);
    return m_Requested;
}

// ---- L-band service and port statistics ----

void NovatelReceiver::TakeLBandCommand(const std::string& lower)
{
    // Every command comes through here, so all others leave at once.
    if (lower.rfind("assignlband ", 0) != 0)
        return;
    char mode[32] = {};
    double frequency = 0.0;
    int rate = 0;
    // The number of values read decides: "omnistar" needs frequency and rate too, "omnistarauto"
    // and "idle" only the word. "assignlband omnistar 1545485000 1200" stores
    // "OMNISTAR,1545485000,1200". Anything incomplete or unknown keeps the earlier assignment,
    // though the command still gets its OK.
    const int read = std::sscanf(lower.c_str() + 12, "%31s %lf %d", mode, &frequency, &rate);
    if (read >= 1 && std::strcmp(mode, "omnistar") == 0 && read == 3)
        m_LBandAssignment = Printf("OMNISTAR,%.0f,%d", frequency, rate);
    else if (read >= 1 && std::strcmp(mode, "omnistarauto") == 0)
        m_LBandAssignment = "OMNISTARAUTO,1545485000,1200";
    else if (read >= 1 && std::strcmp(mode, "idle") == 0)
        m_LBandAssignment = "IDLE,0,0";
}

std::string NovatelReceiver::LBandLog(const std::string& log, int week, double seconds) const
{
    // The only L-band log that follows the commands; the others below are fixed text.
    if (log == "assignlbanda")
        return NovatelAsciiLog("ASSIGNLBANDA", week, seconds, m_LBandAssignment);
    if (log == "omnivisa")
        return NovatelAsciiLog("OMNIVISA", week, seconds,
                               "TRUE,2,0,0,\"AM_SAT\",0,0,1545485000,1200,0,0,0,0,"
                               "0,\"EA_SAT\",0,0,1535185000,1200,0,0,0,0");
    if (log == "lbandinfoa")
        return NovatelAsciiLog("LBANDINFOA", week, seconds,
                               "1545485000,1200,898,0,\"OS7000123\",\"VBS\",2450,0,\"HP\",2450,0");
    if (log == "lbandstata")
        return NovatelAsciiLog("LBANDSTATA", week, seconds,
                               "1545485000.0,43.2,3600.0,0,0082,0000,1200,3,0,0000,0000,"
                               "0,0,0,0,0,0,0,0,0,12");
    if (log == "hpdebuga")
        return NovatelAsciiLog("HPDEBUGA", week, seconds, "0,0,0,0,3,101,0,102,0,103,0");
    return std::string();
}

std::string NovatelReceiver::PortStatsBody() const
{
    // The leading 3 is the number of ports, each with its name and nine numbers. The counters are
    // fixed and do not grow with the traffic.
    return "3,COM1,1000,500,980,0,0,0,0,0,0,COM2,4096,0,4000,0,0,0,0,0,0,AUX,2048,0,2000,0,0,0,0,0,0";
}

} // namespace gnsssim
