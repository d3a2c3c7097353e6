// The OEM SET/GET receiver of the simulator: its replies, the values it
// keeps, the logs it streams, its inertial sensor and its network modem.
#include "XyzSim.h"

#include "NovatelSim.h"

#include <algorithm>
#include <iterator>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace gnsssim {

namespace {

constexpr std::int64_t kXyzGpsStartMs = 315964800000 - 18000;   // GPS epoch in Unix ms, less the leap seconds
constexpr std::int64_t kXyzWeekMs = 604800000;
constexpr double kXyzPi = 3.14159265358979323846;
// The pole under the antenna and the sensor's attitude once calibrated.
constexpr double kXyzPole = 1.8, kXyzTiltX = 0.05, kXyzTiltY = -0.03, kXyzHeading = 1.0;
// Epochs a calibration takes: two per quadrant.
constexpr int kXyzCalibrationEpochs = 8;
// The words a command line starts with.
const char* const kXyzVerbs[] = {"GET,", "SET,", "LOG,", "UNLOG,", "PPK,", "SAVECONFIG"};

// A byte a command line may hold before its line feed.
bool XyzLineByte(char c)
{
    return c == '\r' || (c >= 0x20 && c < 0x7f);
}

std::string XyzUpper(std::string text)
{
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::vector<std::string> XyzSplit(const std::string& line, char separator = ',')
{
    std::vector<std::string> fields;
    std::size_t at = 0;
    for (;;) {
        const std::size_t comma = line.find(separator, at);
        fields.push_back(line.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
        if (comma == std::string::npos)
            return fields;
        at = comma + 1;
    }
}

std::string XyzPrintf(const char* format, double a, double b = 0.0, double c = 0.0)
{
    char text[160];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

// The receiver's number of a satellite: GLONASS 65 to 96 as NMEA numbers
// them, Galileo from 262, BeiDou from 161.
int XyzNumber(const Satellite& s)
{
    switch (s.Sys) {
    case System::Galileo: return 261 + s.Prn;
    case System::BeiDou: return 160 + s.Prn;
    default: return s.Prn;
    }
}

}   // namespace

XyzOemReceiver::~XyzOemReceiver()
{
    std::lock_guard lock(m_Lock);
    m_Module.Close();
}

void XyzOemReceiver::AddFault(XyzOemFault fault, int count)
{
    std::lock_guard lock(m_Lock);
    m_Faults[fault] += count;
}

bool XyzOemReceiver::Take(XyzOemFault fault)
{
    auto it = m_Faults.find(fault);
    if (it == m_Faults.end() || it->second <= 0)
        return false;
    if (fault != XyzOemFault::WideSau)
        --it->second;
    return true;
}

std::vector<std::string> XyzOemReceiver::Commands() const
{
    std::lock_guard lock(m_Lock);
    return m_Commands;
}

std::string XyzOemReceiver::Value(const std::string& key) const
{
    std::lock_guard lock(m_Lock);
    const auto it = m_Values.find(key);
    return it == m_Values.end() ? std::string() : it->second;
}

std::set<std::string> XyzOemReceiver::Streaming() const
{
    std::lock_guard lock(m_Lock);
    return m_Streams;
}

int XyzOemReceiver::Heartbeats() const
{
    std::lock_guard lock(m_Lock);
    return m_Heartbeats;
}

int XyzOemReceiver::CalibrationState() const
{
    std::lock_guard lock(m_Lock);
    return m_Calibration;
}

std::string XyzOemReceiver::ModuleStream() const { return m_Module.Received(); }

void XyzOemReceiver::SetStation(double latitude, double longitude, double height, const std::string& id)
{
    std::lock_guard lock(m_Lock);
    m_StationLat = latitude;
    m_StationLon = longitude;
    m_StationHeight = height;
    m_StationId = id;
}

std::string XyzOemReceiver::Reply(const std::string& body)
{
    unsigned char sum = 0;
    for (std::size_t i = 1; i < body.size(); ++i)
        sum ^= static_cast<unsigned char>(body[i]);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
    return body + tail;
}

// ---- Input ----

std::string XyzOemReceiver::Feed(const std::string& bytes)
{
    std::string answers;
    std::lock_guard lock(m_Lock);
    m_Input += bytes;
    // Command lines are taken out wherever they come; what lies between
    // them (RTCM, an empty line) is correction bytes, kept in order.
    for (;;) {
        std::size_t start = std::string::npos, end = std::string::npos;
        for (const char* verb : kXyzVerbs)
            for (std::size_t at = m_Input.find(verb); at != std::string::npos && at < start;
                 at = m_Input.find(verb, at + 1)) {
                const std::size_t lf = m_Input.find('\n', at);
                if (lf == std::string::npos)
                    break;
                if (std::all_of(m_Input.begin() + std::ptrdiff_t(at), m_Input.begin() + std::ptrdiff_t(lf), XyzLineByte)) {
                    start = at;
                    end = lf;
                    break;
                }
            }
        if (start == std::string::npos)
            break;
        m_Corrections.append(m_Input, 0, start);
        std::string line = m_Input.substr(start, end - start);
        m_Input.erase(0, end + 1);
        line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
        m_Commands.push_back(line);
        if (Take(XyzOemFault::Silence))
            continue;
        answers += Answer(line);
    }
    // Bytes that cannot begin a command still to come are corrections now.
    std::size_t keep = m_Input.size();
    while (keep > 0 && m_Input[keep - 1] != '\n' && XyzLineByte(m_Input[keep - 1]))
        --keep;
    for (; keep < m_Input.size(); ++keep) {
        const std::string rest = m_Input.substr(keep);
        if (std::any_of(std::begin(kXyzVerbs), std::end(kXyzVerbs), [&rest](const char* verb) {
                const std::string v(verb);
                return rest.compare(0, std::min(rest.size(), v.size()), v, 0, std::min(rest.size(), v.size())) == 0;
            }))
            break;
    }
    m_Corrections.append(m_Input, 0, keep);
    m_Input.erase(0, keep);
    return answers;
}

std::string XyzOemReceiver::Corrections() const
{
    std::lock_guard lock(m_Lock);
    return m_Corrections;
}

std::string XyzOemReceiver::GetReply(const std::string& key, const std::vector<std::string>& fields)
{
    char model[16];
    std::snprintf(model, sizeof model, "%08X", m_Model);
    std::string value;
    if (key == "VERSION") {
        value = std::string("XYZ-") + model + ",2.4.1,B0612";
    } else if (key == "MODE") {
        value = m_Values.count("MODE") ? m_Values["MODE"] : "ROVER";
    } else if (key == "DATALINK") {
        value = m_Values.count("DATALINK") ? m_Values["DATALINK"] : "NONE";
    } else if (key == "RADIO") {
        const std::string stored = m_Values.count("RADIO") ? m_Values["RADIO"] : "1,0,HIGH";
        value = stored + ",XYZ-UHF,1.0,438.125|439.250|440.500,0|1|3|10";
    } else if (key == "MOUNTPOINTLIST") {
        // The receiver fetches the caster's list itself: host, port, user.
        if (fields.size() < 4)
            return Reply("#GET,MOUNTPOINTLIST");
        std::string names;
        int count = 0;
        for (const std::string& line : SourceTableStrLines(FetchSourceTable(fields[2], fields[3]))) {
            const std::vector<std::string> f = XyzSplit(line, ';');
            if (f.size() > 1)
                names += (count++ ? "|" : "") + f[1];
        }
        if (count == 0)
            return Reply("#GET,MOUNTPOINTLIST");
        value = fields[2] + "," + fields[3] + "," + (fields.size() > 4 ? fields[4] : "") + "," +
                std::to_string(count) + "," + names;
    } else {
        static const std::map<std::string, std::string> kValues = {
            {"SERIAL", "XO2401337"},
            {"POWER.BATTERYLEVEL", "85"},
            {"POWER.SOURCE", "BATTERY"},
            {"MANUFACTUREDATE", "2024-02-20"},
            {"ANTENNA", "XYZ-ANT1,64.5,0.0,86.2,89.1"},
            {"DISKINFO", "1073741824,8589934592"},
            {"FEATURES", "RADIO,MOBILE,BLUETOOTH,EXSERIAL,INS"},
            {"SATELLITESYSTEM", "ENABLE,ENABLE,ENABLE,ENABLE,DISABLE,,ENABLE"},
        };
        const auto it = kValues.find(key);
        if (it == kValues.end())
            return Reply("#GET," + key);
        value = it->second;
    }
    if (Take(XyzOemFault::ShortFields)) {
        const std::size_t last = value.rfind(',');
        value = last == std::string::npos ? std::string() : value.substr(0, last);
    }
    return Reply("#GET," + key + "," + value);
}

void XyzOemReceiver::SetNetwork(const std::vector<std::string>& f)
{
    // "SET,NETWORK,NTRIP,host,port,[mount,]user,password,apn,apn user,
    // apn password": with a mount point the modem connects to it.
    m_Module.Close();
    if (f.size() != 11 || XyzUpper(f[2]) != "NTRIP")
        return;
    m_Values["NETWORK.MOUNT"] = f[5];
    m_Module.Open(f[3], f[4], f[5], f[6] + ":" + f[7]);
}

std::string XyzOemReceiver::Answer(const std::string& received)
{
    std::vector<std::string> f = XyzSplit(received);
    const std::string verb = XyzUpper(f[0]);
    const std::string key = f.size() > 1 ? XyzUpper(f[1]) : std::string();
    const std::string ok = Take(XyzOemFault::MissingOk) ? "" : ",OK";
    if (verb == "GET")
        return GetReply(key, f);
    if (verb == "SAVECONFIG")
        return Reply("#SAVECONFIG" + ok);
    if (verb == "PPK")
        return Reply("#PPK," + key + ok);
    if (verb == "UNLOG") {
        if (key == "ALL")
            m_Streams.clear();
        else
            m_Streams.erase(key);
        return Reply("#UNLOG," + key + ok);
    }
    if (verb == "LOG") {
        if (f.size() >= 3 && XyzUpper(f[2]) == "ONTIME")
            m_Streams.insert(key);
        return Reply("#LOG," + key + ok);
    }
    if (verb != "SET" || key.empty())
        return Reply("#" + verb + ",ERROR");
    const std::size_t at = received.find(',', received.find(',') + 1);
    const std::string value = at == std::string::npos ? std::string() : received.substr(at + 1);
    if (key == "HEART") {
        ++m_Heartbeats;
    } else if (key == "INS.INSTALLANGLE") {
        const std::string word = XyzUpper(value);
        if (word == "CALIBRATE") {
            m_Calibration = 1;
            m_CalibrationEpochs = 0;
        } else if (word == "CANCLE" && m_Calibration == 1) {
            m_Calibration = 0;
        }
    } else if (key == "NETWORK") {
        SetNetwork(f);
    } else if (key == "DATALINK" && XyzUpper(value) != "NETWORK") {
        m_Module.Close();
    }
    if (key != "NETWORK")
        m_Values[key] = value;
    return Reply("#SET," + key + ok);
}

// ---- Output ----

std::string XyzOemReceiver::BestPos(const ReceiverState& s) const
{
    const std::int64_t gps = s.UtcMs - kXyzGpsStartMs;
    const char* type = s.Quality == 4 ? "NARROW_INT" : s.Quality == 5 ? "NARROW_FLOAT" : s.Quality == 2 ? "PSRDIFF"
                                                                                                      : "SINGLE";
    int used = 0;
    for (const Satellite& sat : s.Satellites)
        used += sat.Used ? 1 : 0;
    std::string body = std::string("SOL_COMPUTED,") + type + "," +
                       XyzPrintf("%.11f,%.11f,%.4f", s.Latitude, s.Longitude, s.Altitude) +
                       XyzPrintf(",%.4f,WGS84,0.0080,0.0070,0.0150,", s.GeoidSeparation) + "\"" + m_StationId +
                       "\"" + XyzPrintf(",%.3f,0.000,%.0f,", s.CorrectionAge < 0 ? 0.0 : s.CorrectionAge, used) +
                       std::to_string(used) + ",0,0,00,21,3f,37";
    return NovatelAsciiLog("BESTPOSA", int(gps / kXyzWeekMs), double(gps % kXyzWeekMs) / 1000.0, body);
}

std::string XyzOemReceiver::RefStation(const ReceiverState& s) const
{
    const std::int64_t gps = s.UtcMs - kXyzGpsStartMs;
    const double a = 6378137.0, f = 1.0 / 298.257223563, e2 = f * (2.0 - f);
    const double phi = m_StationLat * kXyzPi / 180.0, lambda = m_StationLon * kXyzPi / 180.0;
    const double n = a / std::sqrt(1.0 - e2 * std::sin(phi) * std::sin(phi));
    const std::string body =
        "00000000," +
        XyzPrintf("%.4f,%.4f,%.4f", (n + m_StationHeight) * std::cos(phi) * std::cos(lambda),
                  (n + m_StationHeight) * std::cos(phi) * std::sin(lambda), (n * (1.0 - e2) + m_StationHeight) *
                                                                                 std::sin(phi)) +
        ",0,RTCMV3,\"" + m_StationId + "\"";
    return NovatelAsciiLog("REFSTATIONA", int(gps / kXyzWeekMs), double(gps % kXyzWeekMs) / 1000.0, body);
}

std::string XyzOemReceiver::SatelliteCycles(const ReceiverState& s)
{
    std::string out;
    const std::vector<Satellite>& sky = s.Satellites;
    if (m_Streams.count("SAV")) {
        const int messages = std::max(1, int((sky.size() + 5) / 6));
        for (int m = 0; m < messages; ++m) {
            std::string body = "GPSAV," + std::to_string(messages) + "," + std::to_string(m + 1) + "," +
                               std::to_string(sky.size());
            for (std::size_t i = std::size_t(m) * 6; i < sky.size() && i < std::size_t(m + 1) * 6; ++i)
                body += "," + std::to_string(XyzNumber(sky[i])) + "," + std::to_string(sky[i].Elevation) + "," +
                        std::to_string(sky[i].Azimuth);
            out += Sentence(body);
        }
    }
    if (m_Streams.count("SAU")) {
        std::vector<int> used;
        for (const Satellite& sat : sky)
            if (sat.Used)
                used.push_back(XyzNumber(sat));
        // The fault: a receiver that announces 150, numbered on from 1.
        if (Take(XyzOemFault::WideSau))
            for (int n = int(used.size()); n < 150; ++n)
                used.push_back(n + 1);
        const int messages = std::max(1, int((used.size() + 17) / 18));
        for (int m = 0; m < messages; ++m) {
            std::string body = "GPSAU," + std::to_string(messages) + "," + std::to_string(m + 1) + "," +
                               std::to_string(used.size());
            for (std::size_t i = std::size_t(m) * 18; i < used.size() && i < std::size_t(m + 1) * 18; ++i)
                body += "," + std::to_string(used[i]);
            out += Sentence(body);
        }
    }
    return out;
}

std::string XyzOemReceiver::Inertial(const ReceiverState& s)
{
    std::string out;
    if (m_Calibration == 1) {
        ++m_CalibrationEpochs;
        int progress[4];
        for (int q = 0; q < 4; ++q)
            progress[q] = std::min(50, 25 * ((m_CalibrationEpochs + 3 - q) / 4));
        const int quadrant = (m_CalibrationEpochs - 1) % 4;
        char body[96];
        std::snprintf(body, sizeof body, "INS.CAL,1,%d,%d,%d,%d,%d,0", quadrant, progress[0], progress[1],
                      progress[2], progress[3]);
        out += Sentence(body);
        if (m_CalibrationEpochs >= kXyzCalibrationEpochs) {
            m_Calibration = 2;
            out += Sentence("INS.CAL,OK");
        }
    }
    if (!m_Streams.count("INS.NAVI"))
        return out;
    // Flag 0x400: a tilt solution; 1: the sensor waits for its calibration;
    // none while it calibrates.
    const unsigned flags = m_Calibration == 2 ? 0x400 : m_Calibration == 1 ? 0 : 1;
    char body[256];
    std::snprintf(body, sizeof body, "INS.NAVI,%lld,%.9f,%.9f,%.4f,0,0,0,%.6f,%.6f,%.6f,0,0,0,0,0,0,0,0,%u",
                  static_cast<long long>(s.UtcMs / 1000), s.Latitude, s.Longitude,
                  s.Altitude + s.GeoidSeparation - kXyzPole, kXyzTiltX, kXyzTiltY, kXyzHeading, flags);
    return out + Sentence(body);
}

std::string XyzOemReceiver::Epoch(const ReceiverState& state)
{
    std::lock_guard lock(m_Lock);
    ++m_Epochs;
    std::string out;
    if (m_Streams.count("BESTPOS"))
        out += BestPos(state);
    if (m_Streams.count("REFSTATION") && state.CorrectionAge >= 0.0 && m_Epochs % 5 == 1)
        out += RefStation(state);
    if (m_Streams.count("GSA"))
        for (const std::string& sentence : MakeGsa(state))
            out += sentence;
    out += SatelliteCycles(state);
    if (m_Streams.count("VTG")) {
        char body[96];
        std::snprintf(body, sizeof body, "GPVTG,%.1f,T,,M,%.2f,N,%.2f,K,D", state.Course, state.Speed / 0.514444,
                      state.Speed * 3.6);
        out += Sentence(body);
    }
    if (m_Streams.count("ZDA"))
        out += MakeZda(state);
    out += Inertial(state);
    return out;
}

} // namespace gnsssim
