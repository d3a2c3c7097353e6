// The Oskavel receiver of the simulator: its two command dialects, the
// reply logs and the binary logs and sentences it streams.
#include "OskavelSim.h"

#include "NovatelSim.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace gnsssim {

namespace {

constexpr std::int64_t kGpsStartMs = 315964800000 - 18000;   // GPS epoch in Unix ms, less the leap seconds
constexpr std::int64_t kWeekMs = 604800000;
constexpr double kPi = 3.14159265358979323846;

template <class T>
void Put(std::string& out, T value)
{
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out.append(bytes, sizeof(T));
}

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

std::string Upper(std::string text)
{
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// WGS84 geodetic (degrees, m) to geocentric X, Y, Z (m).
void ToEcef(double latitude, double longitude, double height, double out[3])
{
    const double a = 6378137.0, f = 1.0 / 298.257223563, e2 = f * (2.0 - f);
    const double phi = latitude * kPi / 180.0, lambda = longitude * kPi / 180.0;
    const double n = a / std::sqrt(1.0 - e2 * std::sin(phi) * std::sin(phi));
    out[0] = (n + height) * std::cos(phi) * std::cos(lambda);
    out[1] = (n + height) * std::cos(phi) * std::sin(lambda);
    out[2] = (n * (1.0 - e2) + height) * std::sin(phi);
}

std::string Number(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

}   // namespace

std::string OskavelReceiver::Base64(const std::string& bytes)
{
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = unsigned(static_cast<unsigned char>(bytes[i])) << 16 |
                           unsigned(static_cast<unsigned char>(bytes[i + 1])) << 8 |
                           unsigned(static_cast<unsigned char>(bytes[i + 2]));
        for (int k = 3; k >= 0; --k)
            out += kAlphabet[(v >> (6 * k)) & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        unsigned v = unsigned(static_cast<unsigned char>(bytes[i])) << 16;
        if (rest == 2)
            v |= unsigned(static_cast<unsigned char>(bytes[i + 1])) << 8;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

void OskavelReceiver::AddFault(OskavelFault fault, int count)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Faults[fault] += count;
}

bool OskavelReceiver::Take(OskavelFault fault)
{
    auto it = m_Faults.find(fault);
    if (it == m_Faults.end() || it->second <= 0)
        return false;
    --it->second;
    return true;
}

std::vector<std::string> OskavelReceiver::Commands() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Commands;
}

void OskavelReceiver::ClearCommands()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Commands.clear();
}

std::string OskavelReceiver::RadioSetting() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return std::to_string(m_RadioRate) + " " + m_RadioProtocol + " " + std::to_string(m_RadioChannel) + " " +
           Number(m_RadioFrequency, 3) + " " + std::to_string(m_RadioPower);
}

bool OskavelReceiver::TiltOn() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_TiltOn;
}

bool OskavelReceiver::Recording() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Recording;
}

void OskavelReceiver::SetTilt(double pole, double roll, double pitch, double yaw)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Pole = pole;
    m_Roll = roll;
    m_Pitch = pitch;
    m_Yaw = yaw;
}

std::string OskavelReceiver::Feed(const std::string& bytes)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Input += bytes;
    std::string answers;
    for (;;) {
        const std::size_t end = m_Input.find('\n');
        if (end == std::string::npos)
            break;
        std::string line = m_Input.substr(0, end);
        m_Input.erase(0, end + 1);
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
            line.pop_back();
        if (line.empty())
            continue;
        m_Commands.push_back(line);
        m_Awake = true;
        if (Take(OskavelFault::Silence))
            continue;
        answers += Answer(line);
    }
    return answers;
}

std::string OskavelReceiver::Answer(const std::string& line)
{
    return m_Dialect == Dialect::Novatel ? NovatelAnswer(line) : OwnAnswer(line);
}

std::string OskavelReceiver::NovatelAnswer(const std::string& line)
{
    std::string out = "<OK\r\n";
    if (StartsWith(line, "unlogall"))
        m_Streams.clear();
    if (StartsWith(line, "log versiona")) {
        const std::string inner = std::string("VERSIONA,") + (m_ControllerOnCom1 ? "COM1" : "COM2") +
                                  ",0,55.0,FINESTEERING,2410,345600.000,00000000,3681,15823;1,GPSCARD,"
                                  "\"OSK-N2\",\"OSK20431\",\"HW-1.2\",\"FW-3.4.5\",\"BOOT-1.1\",\"2026/01/15\","
                                  "\"10:00:00\"";
        char crc[16];
        std::snprintf(crc, sizeof crc, "*%08x\r\n", NovatelCrc32(inner));
        out += "#" + inner + crc;
    } else if (StartsWith(line, "log ") && line.find(" ontime") != std::string::npos) {
        const std::string name = line.substr(4, line.find(' ', 4) - 4);
        if (!StartsWith(name, "com"))
            m_Streams.insert(name);
    }
    return out;
}

std::string OskavelReceiver::Ack(const std::string& word, bool ok)
{
    const std::string w = Take(OskavelFault::UnknownWord) ? "FROBNICATE" : Upper(word);
    return "<" + w + (ok ? "-OK\r\n" : "-ERROR\r\n");
}

std::string OskavelReceiver::OwnAnswer(const std::string& line)
{
    const std::string word = line.substr(0, line.find(' '));
    if (line == "version") {
        // The model field is padded with zero bytes.
        std::string reply = Ack(word) + "#version,OSK-R4";
        reply.append(3, '\0');
        return reply + ",OSK80431,87,FW-2.1.0,HW-3*00\r\n";
    }
    if (word == "ecutoff" || word == "mode" || word == "ebubble" || word == "com")
        return Ack(word);
    if (word == "tilt") {
        m_TiltOn = StartsWith(line, "tilt on");
        return Ack(word);
    }
    if (word == "radiofreq")
        return "<RADIOFREQ-OK\r\n#radiofreq,OK*00\r\n";
    if (line == "radiocfg") {
        const std::string channel = Take(OskavelFault::BadRadioConfig) ? "" : std::to_string(m_RadioChannel);
        return "<RADIOCFG-OK\r\n#radiocfg,OK," + m_RadioProtocol + "," + channel + "," + Number(m_RadioFrequency, 3) +
               "," + std::to_string(m_RadioRate) + "," + std::to_string(m_RadioPower) + "*00\r\n";
    }
    if (StartsWith(line, "roverlink radio ") || StartsWith(line, "baselink radio ")) {
        char protocol[32] = {}, power[4] = {};
        int rate = 0, channel = 0;
        double frequency = 0.0;
        const bool base = word == "baselink";
        const int n = base ? std::sscanf(line.c_str(), "baselink radio %d %3s %31s %d %lf", &rate, power, protocol,
                                         &channel, &frequency)
                           : std::sscanf(line.c_str(), "roverlink radio %d %31s %d %lf", &rate, protocol, &channel,
                                         &frequency);
        if (n != (base ? 5 : 4))
            return Ack(word, false);
        m_RadioRate = rate;
        m_RadioProtocol = protocol;
        m_RadioChannel = channel;
        m_RadioFrequency = frequency;
        if (base)
            m_RadioPower = power[0] == 'L' ? 0 : power[0] == 'M' ? 1 : 2;
        return Ack(word);
    }
    if (word == "roverlink" || word == "baselink")
        return Ack(word);
    if (line == "staticcfg")
        return std::string("#staticcfg,") + (m_StaticManual ? "manual" : "auto") + "*00\r\n" + Ack(word);
    if (StartsWith(line, "staticrecd manual ")) {
        m_Recording = true;
        m_StaticManual = true;
        // The file name comes unasked a moment later.
        return Ack(word) + "#STATICFILEA," + Base64("OSK0751A.dat") + "*00\r\n";
    }
    if (line == "staticrecd off") {
        m_Recording = false;
        return Ack(word);
    }
    if (word == "reqsrctbl")
        return "<REQSRCTBL-OK\r\n#ntripsrctbl,caster,2101,MP1(RTCM3),MP2(CMR)*00\r\n";
    return Ack(word, false);
}

std::string OskavelReceiver::Binary(int id, int week, unsigned ms, const std::string& body)
{
    std::string log = NovatelBinaryLog(id, week, ms, body);
    if (m_Faults.count(OskavelFault::BadSync) && m_Faults[OskavelFault::BadSync] > 0)
        log[1] = 0x45;
    return log;
}

std::string OskavelReceiver::Epoch(const ReceiverState& s)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    const bool own = m_Dialect == Dialect::Own;
    // Nothing goes out before the first command: a terminal nobody reads yet
    // would cut the logs anywhere.
    if (!m_Awake || (!own && m_Streams.empty()))
        return std::string();
    const std::int64_t gps = s.UtcMs - kGpsStartMs;
    const int week = int(gps / kWeekMs);
    const unsigned ms = unsigned(gps % kWeekMs);
    const int used = int(std::count_if(s.Satellites.begin(), s.Satellites.end(), [](const Satellite& x) { return x.Used; }));
    std::string out;
    if (Take(OskavelFault::NeverComplete)) {
        // A header announcing a body that never comes.
        std::string h(28, '\0');
        h[0] = char(0xAA);
        h[1] = 0x44;
        h[2] = 0x12;
        h[3] = 28;
        h[4] = 42;
        h[8] = char(0xFF);
        h[9] = char(0xFF);
        out += h;
    }
    const bool wanted = [&] {
        return own || m_Streams.count("bestposb");
    }();
    const double undulation = own ? s.GeoidSeparation : 0.0;
    if (wanted) {
        std::string b;
        Put<std::uint32_t>(b, 0);
        Put<std::uint32_t>(b, s.Quality == 4 ? 50 : s.Quality == 5 ? 34 : s.Quality == 2 ? 17 : 16);
        Put<double>(b, s.Latitude);
        Put<double>(b, s.Longitude);
        // The NovAtel dialect reports ellipsoidal heights ("undulation user
        // 0"); the own set heights above the geoid with the undulation.
        Put<double>(b, own ? s.Altitude : s.Altitude + s.GeoidSeparation);
        Put<float>(b, float(undulation));
        Put<std::uint32_t>(b, 61);
        for (float v : {0.0123f, 0.0098f, 0.0211f})
            Put<float>(b, v);
        b.append("42\0\0", 4);
        Put<float>(b, float(s.CorrectionAge < 0 ? 0.0 : s.CorrectionAge));
        Put<float>(b, 0.0f);
        b.push_back(char(s.Satellites.size()));
        b.push_back(char(used));
        b.append(6, '\0');
        out += Binary(42, week, ms, b);
    }
    if (own || m_Streams.count("bestvelb")) {
        std::string v(44, '\0');
        const double speed = s.Speed, course = s.Course;
        std::memcpy(&v[16], &speed, 8);
        std::memcpy(&v[24], &course, 8);
        out += Binary(99, week, ms, v);
    }
    if (own || m_Streams.count("psrdopb")) {
        std::string d;
        for (double v : {s.Pdop + 0.2, s.Pdop, s.Hdop, s.Hdop, 0.8, 10.0})
            Put<float>(d, float(v));
        Put<std::uint32_t>(d, 0);
        out += Binary(174, week, ms, d);
    }
    if (!own && m_Streams.count("refstationb")) {
        double base[3];
        ToEcef(s.Latitude + 0.001, s.Longitude + 0.001, s.Altitude + s.GeoidSeparation, base);
        std::string r;
        Put<std::uint32_t>(r, 0);
        for (double v : base)
            Put<double>(r, v);
        Put<std::uint32_t>(r, 0);
        Put<std::uint32_t>(r, 4);
        r.append("42\0\0\0\0\0\0", 8);
        out += Binary(175, week, ms, r);
    }
    if (own) {
        // Satellite visibility per system.
        for (const auto& [code, sys] : {std::pair<int, System>{0, System::Gps}, {1, System::Glonass}}) {
            std::string v;
            std::vector<const Satellite*> list;
            for (const Satellite& sat : s.Satellites)
                if (sat.Sys == sys)
                    list.push_back(&sat);
            Put<std::uint32_t>(v, std::uint32_t(code));
            Put<std::uint32_t>(v, 1);
            Put<std::uint32_t>(v, 0);
            Put<std::uint32_t>(v, std::uint32_t(list.size()));
            for (const Satellite* sat : list) {
                std::string e(40, '\0');
                const std::uint16_t prn = std::uint16_t(sys == System::Glonass ? sat->Prn - 64 : sat->Prn);
                std::memcpy(&e[2], &prn, 2);
                const double el = sat->Elevation, az = sat->Azimuth;
                std::memcpy(&e[8], &el, 8);
                std::memcpy(&e[16], &az, 8);
                v += e;
            }
            out += Binary(1043, week, ms, v);
        }
        double base[3];
        ToEcef(s.Latitude + 0.001, s.Longitude + 0.001, s.Altitude + s.GeoidSeparation, base);
        out += "#REFSTATIONA,COM1,0,55.0,FINESTEERING,2410,345600.000,00000000,0,0;0," + Number(base[0], 4) + "," +
               Number(base[1], 4) + "," + Number(base[2], 4) + ",0,RTCM3,\"42\"*00\r\n";
        if (m_TiltOn) {
            // The pole tip below the antenna, tilted by roll and pitch.
            double antenna[3];
            ToEcef(s.Latitude, s.Longitude, s.Altitude + s.GeoidSeparation, antenna);
            const double r = m_Roll, p = m_Pitch, y = m_Yaw, L = m_Pole;
            const double north = L * (std::cos(r) * std::sin(p) * std::cos(y) + std::sin(r) * std::sin(y));
            const double east = L * (std::cos(r) * std::sin(p) * std::sin(y) - std::sin(r) * std::cos(y));
            const double down = L * std::cos(r) * std::cos(p);
            const double phi = s.Latitude * kPi / 180.0, lambda = s.Longitude * kPi / 180.0;
            const double dx = -std::sin(phi) * std::cos(lambda) * north - std::sin(lambda) * east -
                              std::cos(phi) * std::cos(lambda) * down;
            const double dy = -std::sin(phi) * std::sin(lambda) * north + std::cos(lambda) * east -
                              std::cos(phi) * std::sin(lambda) * down;
            const double dz = std::cos(phi) * north - std::sin(phi) * down;
            out += "#tiltdata,0,1," + Number(antenna[0] + dx, 4) + "," + Number(antenna[1] + dy, 4) + "," +
                   Number(antenna[2] + dz, 4) + ",0,0,0," + Number(r, 6) + "," + Number(p, 6) + "," +
                   Number(y, 6) + ",0.001,0.001,0.002*00\r\n";
        } else {
            out += "#bubdata,1,25,-10*00\r\n";
        }
    }
    if (own || m_Streams.count("gpgsa"))
        for (const std::string& gsa : MakeGsa(s))
            out += gsa;
    if (!own && m_Streams.count("gpgsv"))
        for (const std::string& gsv : MakeGsv(s))
            out += gsv;
    if (own || m_Streams.count("gpntr"))
        out += "$GPNTR,000000.00,4,AUTO,3.000,4.000,0.000,5.000,0000*00\r\n";
    if (m_Faults.count(OskavelFault::BadSync) && m_Faults[OskavelFault::BadSync] > 0)
        --m_Faults[OskavelFault::BadSync];
    return out;
}

} // namespace gnsssim
