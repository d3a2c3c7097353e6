// The SET/GET/LOG receiver of the simulator: its replies, the values it
// keeps, the logs it streams, its network module and the correction
// packets it takes.
#include "KestrinSim.h"

#include "NovatelSim.h"
#include "OskavelSim.h"
#include "SimNetwork.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace gnsssim {

namespace {

constexpr std::int64_t kKsGpsStartMs = 315964800000 - 18000;   // GPS epoch in Unix ms, less the leap seconds
constexpr std::int64_t kKsWeekMs = 604800000;
constexpr double kKsPi = 3.14159265358979323846;

template <class T> void KsAppend(std::string& out, T value)
{
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out.append(bytes, sizeof(T));
}

std::string KsUpper(std::string text)
{
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string KsLower(std::string text)
{
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::vector<std::string> KsSplit(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t at = 0;
    for (;;) {
        const std::size_t comma = line.find(',', at);
        fields.push_back(line.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
        if (comma == std::string::npos)
            return fields;
        at = comma + 1;
    }
}

// "hhmmss.ss" of a time in Unix milliseconds.
std::string KsUtcText(std::int64_t utcMs)
{
    const std::int64_t day = ((utcMs % 86400000) + 86400000) % 86400000;
    char text[16];
    std::snprintf(text, sizeof text, "%02d%02d%05.2f", int(day / 3600000), int(day / 60000 % 60),
                  double(day % 60000) / 1000.0);
    return text;
}

}   // namespace

KestrinReceiver::~KestrinReceiver()
{
    std::lock_guard lock(m_Lock);
    DisconnectModule();
}

void KestrinReceiver::AddFault(KestrinFault fault, int count)
{
    std::lock_guard lock(m_Lock);
    m_Faults[fault] += count;
}

void KestrinReceiver::SetRefusalStatus(int status)
{
    std::lock_guard lock(m_Lock);
    m_RefusalStatus = status;
}

bool KestrinReceiver::Take(KestrinFault fault)
{
    auto it = m_Faults.find(fault);
    if (it == m_Faults.end() || it->second <= 0)
        return false;
    if (fault != KestrinFault::NeverReady)
        --it->second;
    return true;
}

std::vector<std::string> KestrinReceiver::Commands() const
{
    std::lock_guard lock(m_Lock);
    return m_Commands;
}

void KestrinReceiver::ClearCommands()
{
    std::lock_guard lock(m_Lock);
    m_Commands.clear();
}

std::string KestrinReceiver::Value(const std::string& key) const
{
    std::lock_guard lock(m_Lock);
    const auto it = m_Values.find(key);
    return it == m_Values.end() ? std::string() : it->second;
}

std::set<std::string> KestrinReceiver::Streaming() const
{
    std::lock_guard lock(m_Lock);
    return m_Streams;
}

bool KestrinReceiver::Recording() const
{
    std::lock_guard lock(m_Lock);
    return m_Recording;
}

std::string KestrinReceiver::Corrections() const
{
    std::lock_guard lock(m_Lock);
    return m_Corrections;
}

int KestrinReceiver::BadPackets() const
{
    std::lock_guard lock(m_Lock);
    return m_BadPackets;
}

std::string KestrinReceiver::ModuleStream() const { return m_Module.Received(); }

void KestrinReceiver::SetValue(const std::string& key, const std::string& value)
{
    std::lock_guard lock(m_Lock);
    m_Values[key] = value;
}

void KestrinReceiver::SetStation(double latitude, double longitude, double height, const std::string& id)
{
    std::lock_guard lock(m_Lock);
    m_StationLat = latitude;
    m_StationLon = longitude;
    m_StationHeight = height;
    m_StationId = id;
}

std::string KestrinReceiver::Reply(const std::string& body)
{
    unsigned char sum = 0;
    for (std::size_t i = 1; i < body.size(); ++i)
        sum ^= static_cast<unsigned char>(body[i]);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
    const std::string line = body + tail;
    return Take(KestrinFault::LowerCase) ? KsLower(line) : line;
}

// ---- Input ----

void KestrinReceiver::TakePackets()
{
    // 0xCC 0x33, four bytes, the 16-bit length, the data, its CRC-32.
    while (m_Input.size() >= 2 && static_cast<unsigned char>(m_Input[0]) == 0xCC && static_cast<unsigned char>(m_Input[1]) == 0x33) {
        if (m_Input.size() < 8)
            return;
        const std::size_t length = static_cast<unsigned char>(m_Input[6]) | std::size_t(static_cast<unsigned char>(m_Input[7])) << 8;
        if (m_Input.size() < 8 + length + 4)
            return;
        const std::string data = m_Input.substr(8, length);
        std::uint32_t crc = 0;
        std::memcpy(&crc, m_Input.data() + 8 + length, 4);
        if (crc == NovatelCrc32(data))
            m_Corrections += data;
        else
            ++m_BadPackets;
        m_Input.erase(0, 8 + length + 4);
    }
}

std::string KestrinReceiver::Feed(const std::string& bytes)
{
    std::string answers;
    std::lock_guard lock(m_Lock);
    m_Input += bytes;
    for (;;) {
        TakePackets();
        if (!m_Input.empty() && static_cast<unsigned char>(m_Input[0]) == 0xCC)
            return answers;
        const std::size_t end = m_Input.find('\n');
        if (end == std::string::npos)
            return answers;
        std::string line = m_Input.substr(0, end);
        m_Input.erase(0, end + 1);
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
            line.pop_back();
        while (!line.empty() && (line.front() == '\r' || line.front() == '\n'))
            line.erase(0, 1);
        if (line.empty())
            continue;
        m_Commands.push_back(line);
        if (Take(KestrinFault::Silence))
            continue;
        answers += Answer(line);
    }
}

std::string KestrinReceiver::GetReply(const std::string& key)
{
    static const std::map<std::string, std::string> kDefaults = {
        {"DEVICE.INFO.SERIAL", "KS2301187"},
        {"DEVICE.INFO.FIRMWARE_VER", "3.1.18"},
        {"GPS.INFO.MODEL", "OEM BOARD 7"},
        {"GPS.INFO.HARDWARE_VER", "1.04"},
        {"GPS.INFO.FIRMWARE_VER", "7.08.10"},
        {"ANTENNA.TYPE", "USER"},
        {"DEVICE.POWER_SOURCE", "BATTERY"},
        {"DEVICE.POWER_LEVEL", "78%"},
        {"NETWORK.INFO.MODEL", "LTE CAT4"},
        {"RADIO.INFO.MODEL", "XDL35"},
        {"RADIO.FREQUENCY", "\"430.1250|438.0000|464.5000\""},
        {"RADIO.CHANNEL", "2"},
        {"RADIO.CHANNEL_SPACING", "12.5"},
        {"RADIO.AVAILABLE_MODE", "0|1|2|3"},
        {"RADIO.MODE", "1"},
        {"RADIO.FEC", "ON"},
        {"RADIO.SCRAMBLER", "OFF"},
        {"RADIO.POWER", "HIGH"},
        {"DEVICE.SYS_MODE", "ROVER"},
        {"DEVICE.CUR_DATALINK", "BLUE"},
        {"GPS.GLONASS", "ENABLE"},
        {"GPS.BEIDOU", "DISABLE"},
        {"GPS.SBAS", "ENABLE"},
        {"EXTERNAL.BAUD", "38400"},
        {"NETWORK.SIGNAL_LEVEL", "24"},
        {"NETWORK.LOCAL_SP", "1"},
        {"GPS.REFSTATION.ANTENNA_TYPE", "ADVNULLANTENNA"},
        {"DEVICE.LOGLIST", "GGA:1000|GSA:1000|GSV:5000|ZDA:1000|GST:1000|GLL:0|RMC:0|VTG:1000"},
    };
    std::string value;
    if (key == "DEVICE.INFO.HARDWARE_VER") {
        value = m_Binary ? "TVQ52-A3" : "Q3-B1";
    } else if (key == "DEVICE.RECORD.STATUS") {
        // A started recording reports "starting" once, then "recording".
        value = !m_Recording ? "500" : m_RecordPolls++ == 0 ? "503" : "502";
    } else if (key == "NETWORK.STATUS") {
        value = std::to_string(m_NetworkStatus);
    } else if (key == "GPS.BASE.POSITION") {
        const auto it = m_Values.find("GPS.BASE.POSITION");
        value = it == m_Values.end() ? "REPEAT|0|0|0" : it->second;
    } else {
        const auto own = m_Values.find(key);
        const auto fixed = kDefaults.find(key);
        if (own != m_Values.end())
            value = own->second;
        else if (fixed != kDefaults.end())
            value = fixed->second;
        else
            return Reply("@GNSS,GET," + key + ",ERROR,1");
    }
    return Reply("@GNSS,GET," + key + ",OK," + value);
}

std::string KestrinReceiver::StartNetwork()
{
    return Take(KestrinFault::NeverReady) ? "-GPRS- MODULE STARTING\r\n" : "-GPRS- MODULE STARTING\r\n-GPRS- INIT OK\r\n";
}

std::string KestrinReceiver::SourceTable()
{
    const auto address = m_Values.find("NETWORK.ADDR"), port = m_Values.find("NETWORK.PORT");
    const std::string table = address == m_Values.end() || port == m_Values.end()
                                  ? std::string()
                                  : FetchSourceTable(address->second, port->second);
    std::string out = "SOURCETABLE 200 OK\r\n";
    int count = 0;
    for (const std::string& line : SourceTableStrLines(table)) {
        out += line + "\r\n";
        ++count;
    }
    if (table.empty())
        return Reply("@GNSS,GET,NETWORK.MOUNTPOINTLIST,ERROR,2");
    return out + Reply("@GNSS,GET,NETWORK.MOUNTPOINTLIST,OK," + std::to_string(count));
}

bool KestrinReceiver::ConnectModule()
{
    DisconnectModule();
    const auto value = [this](const char* key) {
        const auto it = m_Values.find(key);
        return it == m_Values.end() ? std::string() : it->second;
    };
    const std::string mount = value("NETWORK.MOUNTPOINT");
    if (KsUpper(value("NETWORK.MODE")) != "NTRIP" || mount.empty())
        return false;
    // The log-in travels as "user|password", as it was set.
    std::string login = value("NETWORK.MOUNTPOINTUSERPASS");
    const std::size_t bar = login.find('|');
    if (bar != std::string::npos)
        login[bar] = ':';
    return m_Module.Open(value("NETWORK.ADDR"), value("NETWORK.PORT"), mount, login);
}

void KestrinReceiver::DisconnectModule() { m_Module.Close(); }

std::string KestrinReceiver::Answer(const std::string& received)
{
    const std::string line = KsUpper(received);
    std::vector<std::string> f = KsSplit(line);
    const std::string& verb = f[0];
    if (verb == "UNLOGALL") {
        m_Streams.clear();
        return Reply("@GNSS,UNLOGALL,OK");
    }
    if (verb == "GETALL") {
        std::string out;
        for (const char* key : {"DEVICE.INFO.SERIAL", "DEVICE.INFO.HARDWARE_VER", "DEVICE.INFO.FIRMWARE_VER",
                                "GPS.INFO.MODEL", "GPS.INFO.HARDWARE_VER", "GPS.INFO.FIRMWARE_VER", "ANTENNA.TYPE",
                                "DEVICE.POWER_SOURCE", "DEVICE.POWER_LEVEL", "RADIO.INFO.MODEL", "NETWORK.INFO.MODEL",
                                "DEVICE.LOGLIST",
                                "EXTERNAL.BAUD"})
            out += GetReply(key);
        return out;
    }
    if (verb == "GET" && f.size() >= 2) {
        if (f[1] == "NETWORK.MOUNTPOINTLIST")
            return SourceTable();
        return GetReply(f[1]);
    }
    if ((verb == "LOG" || verb == "UNLOG") && f.size() >= 2) {
        std::string body = "@GNSS";
        for (const std::string& field : f)
            body += "," + field;
        if (verb == "UNLOG")
            m_Streams.erase(f[1]);
        else if (f.size() >= 4 && f[2] == "ONTIME")
            m_Streams.insert(f[1]);
        else if (f.size() >= 3 && f[2] == "ONCE" && f[1] == "REFSTATIONB")
            m_OnceRefStation = true;
        return Reply(body + ",OK");
    }
    if (verb != "SET" || f.size() < 2)
        return Reply("@GNSS," + verb + ",ERROR");
    const std::string& key = f[1];
    std::string value;
    if (f.size() >= 3) {
        // The value as sent (case kept), everything after the key.
        const std::size_t at = received.find(',', received.find(',') + 1);
        value = received.substr(at + 1);
    }
    std::string echo = "@GNSS,SET," + key;
    if (f.size() >= 3)
        echo += "," + f[2];
    if (key == "DEVICE.RECORD.STARTRECORD" && Take(KestrinFault::RefuseRecording))
        return Reply(echo + ",FAIL," + std::to_string(m_RefusalStatus));
    if (Take(KestrinFault::RefuseSet))
        return Reply(echo + ",FAIL");
    if (!value.empty())
        m_Values[key] = value;
    std::string extra;
    if (key == "DEVICE.RECORD.STARTRECORD") {
        m_Recording = true;
        m_RecordPolls = 0;
    } else if (key == "DEVICE.RECORD.STOPRECORD") {
        m_Recording = false;
    } else if (key == "DEVICE.CUR_DATALINK" && f.size() >= 3) {
        m_Values[key] = f[2];
        if (f[2] == "NETWORK")
            extra = StartNetwork();
    } else if (key == "NETWORK.RECONNECT") {
        // In NTRIP mode the module reaches the mount point or reports the
        // connection failed (437); in the other modes it is connected.
        const auto mode = m_Values.find("NETWORK.MODE");
        const bool ntrip = mode != m_Values.end() && KsUpper(mode->second) == "NTRIP" &&
                           m_Values.count("NETWORK.MOUNTPOINT") != 0;
        m_NetworkStatus = !ntrip || ConnectModule() ? 418 : 437;
    } else if (key == "NETWORK.DISCONNECT") {
        DisconnectModule();
        m_NetworkStatus = 400;
    } else if (key == "NETWORK.RESET") {
        return "@SET,NETWORK.RESET,OK\r\n";
    } else if (key == "GPS.BASE.POSITION") {
        m_Values[key] = f.size() >= 3 ? line.substr(line.find(f[2])) : std::string();
    }
    return Reply(echo + ",OK") + extra;
}

// ---- Output ----

std::string KestrinReceiver::BestPos(const ReceiverState& s)
{
    const std::int64_t gps = s.UtcMs - kKsGpsStartMs;
    const int week = int(gps / kKsWeekMs);
    const auto ms = std::uint32_t(gps % kKsWeekMs);
    const std::uint32_t type = s.Quality == 4 ? 50 : s.Quality == 5 ? 34 : s.Quality == 2 ? 17 : 16;
    int used = 0;
    for (const Satellite& sat : s.Satellites)
        used += sat.Used ? 1 : 0;
    std::string b;
    KsAppend<std::uint32_t>(b, 0);
    KsAppend<std::uint32_t>(b, type);
    KsAppend<double>(b, s.Latitude);
    KsAppend<double>(b, s.Longitude);
    KsAppend<double>(b, s.Altitude);
    KsAppend<float>(b, float(s.GeoidSeparation));
    KsAppend<std::uint32_t>(b, 61);
    KsAppend<float>(b, 0.008f);
    KsAppend<float>(b, 0.007f);
    KsAppend<float>(b, 0.015f);
    b.append(m_StationId.substr(0, 4) + std::string(4 - std::min<std::size_t>(4, m_StationId.size()), '\0'));
    KsAppend<float>(b, float(s.CorrectionAge < 0 ? 0.0 : s.CorrectionAge));
    KsAppend<float>(b, 0.0f);
    b.push_back(char(std::min(used, 255)));
    b.push_back(char(std::min(used, 255)));
    b.append(6, '\0');
    if (Take(KestrinFault::ShortBestPos))
        b.resize(60);
    return NovatelBinaryLog(42, week, ms, b);
}

std::string KestrinReceiver::RefStation(const ReceiverState& s) const
{
    const std::int64_t gps = s.UtcMs - kKsGpsStartMs;
    const double a = 6378137.0, f = 1.0 / 298.257223563, e2 = f * (2.0 - f);
    const double phi = m_StationLat * kKsPi / 180.0, lambda = m_StationLon * kKsPi / 180.0;
    const double n = a / std::sqrt(1.0 - e2 * std::sin(phi) * std::sin(phi));
    std::string b;
    KsAppend<std::uint32_t>(b, 0);
    KsAppend<double>(b, (n + m_StationHeight) * std::cos(phi) * std::cos(lambda));
    KsAppend<double>(b, (n + m_StationHeight) * std::cos(phi) * std::sin(lambda));
    KsAppend<double>(b, (n * (1.0 - e2) + m_StationHeight) * std::sin(phi));
    KsAppend<std::uint32_t>(b, 0);   // health: 100 %
    KsAppend<std::uint32_t>(b, 4);   // RTCM 3
    b.append((m_StationId + std::string(5, '\0')).substr(0, 5));
    b.append(3, '\0');
    return NovatelBinaryLog(175, int(gps / kKsWeekMs), std::uint32_t(gps % kKsWeekMs), b);
}

std::string KestrinReceiver::Epoch(const ReceiverState& state)
{
    std::lock_guard lock(m_Lock);
    std::string out;
    if (m_Binary && m_Streams.count("BESTPOSB")) {
        std::string log = BestPos(state);
        if (Take(KestrinFault::SplitBestPos)) {
            m_Held = log.substr(40);
            log.resize(40);
        }
        out += log;
    }
    if (m_OnceRefStation) {
        m_OnceRefStation = false;
        out += RefStation(state);
    }
    if (!m_Binary) {
        if (m_Streams.count("GGA"))
            out += MakeGga(state);
        if (m_Streams.count("ZDA"))
            out += MakeZda(state);
        if (m_Streams.count("GST"))
            out += Sentence("GPGST," + KsUtcText(state.UtcMs) + ",0.5,0.010,0.008,12.0,0.008,0.007,0.015");
        if (m_Streams.count("GEREF")) {
            char text[96];
            std::snprintf(text, sizeof text, "@GEREF,%.8f,%.8f,%.3f\r\n", m_StationLat, m_StationLon, m_StationHeight);
            out += text;
        }
    }
    if (m_Streams.count("GSA"))
        for (const std::string& sentence : MakeGsa(state))
            out += sentence;
    if (m_Streams.count("GSV"))
        for (const std::string& sentence : MakeGsv(state))
            out += sentence;
    if (m_Streams.count("VTG")) {
        char body[96];
        std::snprintf(body, sizeof body, "GPVTG,%.1f,T,,M,%.2f,N,%.2f,K,D", state.Course, state.Speed / 0.514444,
                      state.Speed * 3.6);
        out += Sentence(body);
    }
    if (m_Streams.count("GEVCV"))
        out += "@GEVCV,0.000064,0.000001,0.000002,0.000001,0.000049,0.000001,0.000002,0.000001,0.000225\r\n";
    return out;
}

std::string KestrinReceiver::Deferred()
{
    std::lock_guard lock(m_Lock);
    std::string held;
    held.swap(m_Held);
    return held;
}

} // namespace gnsssim
