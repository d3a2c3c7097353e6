#include "XyzDollarSim.h"

#include "GnssSim.h"
#include "SimNetwork.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace gnsssim {
namespace {

std::vector<std::string> XyzDollarFields(const std::string& body)
{
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(body);
    while (std::getline(in, field, ','))
        fields.push_back(field);
    if (!body.empty() && body.back() == ',')
        fields.emplace_back();
    return fields;
}

std::string XyzDollarField(const std::vector<std::string>& fields, std::size_t i)
{
    return i < fields.size() ? fields[i] : std::string();
}

// "name:format" of every STR line of a caster's source table.
std::string XyzDollarMounts(const std::string& table)
{
    std::string out;
    for (const std::string& line : SourceTableStrLines(table)) {
        std::string fields[4];
        std::size_t from = 0;
        for (int i = 0; i < 4 && from != std::string::npos; ++i) {
            const std::size_t semicolon = line.find(';', from);
            fields[i] = line.substr(from, semicolon == std::string::npos ? std::string::npos : semicolon - from);
            from = semicolon == std::string::npos ? semicolon : semicolon + 1;
        }
        out += "," + fields[1] + ":" + fields[3];
    }
    return out;
}

std::string XyzDollarNumber(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

} // namespace

XyzDollarReceiver::XyzDollarReceiver() = default;

void XyzDollarReceiver::AddFault(XyzDollarFault fault, int count)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    for (int i = 0; i < count; ++i)
        m_Faults.push_back(fault);
}

bool XyzDollarReceiver::Take(XyzDollarFault fault)
{
    const auto it = std::find(m_Faults.begin(), m_Faults.end(), fault);
    if (it == m_Faults.end())
        return false;
    m_Faults.erase(it);
    return true;
}

std::vector<std::string> XyzDollarReceiver::Commands() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Commands;
}

std::string XyzDollarReceiver::Corrections() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Corrections;
}

int XyzDollarReceiver::BadPackets() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_BadPackets;
}

std::string XyzDollarReceiver::ModemStream() const { return m_Modem.Received(); }

void XyzDollarReceiver::GroundPoint(const ReceiverState& s, double& latitude, double& longitude, double& height)
{
    latitude = s.Latitude + 0.5 / 111320.0;
    longitude = s.Longitude;
    height = s.Altitude + s.GeoidSeparation - 2.0;
}

std::string XyzDollarReceiver::Reply(const std::string& body)
{
    std::string out = body;
    if (Take(XyzDollarFault::Refuse)) {
        const std::size_t ok = out.rfind(",ok");
        if (ok != std::string::npos)
            out.replace(ok, 3, ",fail");
    }
    return Sentence(out.substr(1));
}

std::string XyzDollarReceiver::Feed(const std::string& bytes)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Input += bytes;
    std::string out;
    for (;;) {
        if (m_Input.compare(0, 4, "$$GI") == 0) {
            if (m_Input.size() < 7)
                break;
            const std::size_t length =
                std::size_t(static_cast<unsigned char>(m_Input[4])) | (std::size_t(static_cast<unsigned char>(m_Input[5])) << 8);
            const std::size_t total = 4 + 2 + length + 1 + 2;
            if (length == 0 || length > 65531) {
                m_Input.erase(0, 4);
                ++m_BadPackets;
                continue;
            }
            if (m_Input.size() < total)
                break;
            unsigned char sum = 0;
            for (std::size_t i = 0; i < 6 + length; ++i)
                sum = static_cast<unsigned char>(sum ^ static_cast<unsigned char>(m_Input[i]));
            if (m_Input[6] == 0x02 && sum == static_cast<unsigned char>(m_Input[6 + length]) &&
                m_Input.compare(7 + length, 2, "\r\n") == 0)
                m_Corrections += m_Input.substr(7, length - 1);
            else
                ++m_BadPackets;
            m_Input.erase(0, total);
            continue;
        }
        const std::size_t start = m_Input.find('$');
        if (start == std::string::npos) {
            m_Input.clear();
            break;
        }
        m_Input.erase(0, start);
        // A packet's start, or what may still become one.
        if (m_Input.compare(0, 4, "$$GI") == 0)
            continue;
        if (m_Input.size() < 4 && std::string("$$GI").compare(0, m_Input.size(), m_Input) == 0)
            break;
        const std::size_t end = m_Input.find("\r\n");
        if (end == std::string::npos)
            break;
        const std::string line = m_Input.substr(0, end);
        m_Input.erase(0, end + 2);
        const std::size_t star = line.rfind('*');
        if (star == std::string::npos || star + 3 != line.size())
            continue;
        const std::string body = line.substr(1, star - 1);
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02X", NmeaChecksum(body));
        if (line.compare(star + 1, 2, hex) != 0)
            continue;
        m_Commands.push_back("$" + body);
        if (Take(XyzDollarFault::Silence))
            continue;
        out += Answer("$" + body);
    }
    return out;
}

std::string XyzDollarReceiver::Answer(const std::string& sentence)
{
    const std::vector<std::string> f = XyzDollarFields(sentence);
    const std::string word = XyzDollarField(f, 0);
    if (word == "$YQPZ")
        return Reply("$YQPZ,ok," + std::to_string(m_Mode) + ",<" + m_Rover + ">,<" + m_Base + ">");
    if (word == "$hc_gnss_nmea")
        return Reply(sentence + ",ok");
    if (word == "$get_features")
        return Reply("$get_features,RTK|INS|UHF|3G");
    if (word == "$gps" && XyzDollarField(f, 1) == "ver")
        return Reply("$GPSver,XYZ-D 3.2.1");
    if (word == "$set_INS_AntennaHeight")
        return Reply("$setAntennaHeight,ok");
    if (word == "$set_INS_calibrate") {
        const std::string what = XyzDollarField(f, 1);
        if (what == "start") {
            m_CalibrationLeft = kCalibrationEpochs;
            m_Calibrated = 0;
        } else {
            m_CalibrationLeft = -1;
        }
        return Reply("$set_INS_calibrate," + what + ",ok");
    }
    if (word == "$rtk_rover" && f.size() == 7) {
        m_Mode = 1;
        m_Rover = f[1] + ":" + f[2] + ":" + f[3] + ":" + f[4] + ":" + f[5] + ":" + f[6];
        return Reply("$rtk_rover,ok");
    }
    if (word == "$rtk_base" && f.size() == 12) {
        m_Mode = 2;
        m_Base = f[1];
        for (std::size_t i = 2; i < f.size(); ++i)
            m_Base += ":" + f[i];
        return Reply(f[7] == "0" ? "$rtk_base,error" : "$rtk_base,ok");
    }
    if (word == "$uhf_get_avail_pro")
        return Reply("$uhf_avail_pro,TRANSEOT|TRIMTALK|ARDENO");
    if (word == "$uhf_get_pro") {
        static const char* const kNames[] = {"TRANSEOT", "TRIMTALK", "QELMOR", "ARDENO"};
        return Reply(std::string("$uhf_pro,") + kNames[m_Protocol & 3]);
    }
    if (word == "$uhf_get_freq_list")
        return Reply("$uhf_get_freq_list,438.125|445.500|455.050|463.625");
    if (word == "$uhf_get_use_fre")
        return Reply("$uhf_use_fre," + std::to_string(m_FrequencyKhz));
    if (word == "$uhf_get_baund")
        return Reply("$uhf_baund," + std::to_string(m_Baud));
    if (word == "$uhf_get_power")
        return Reply("$uhf_power," + std::to_string(m_Power));
    if (word == "$NZDT" && f.size() == 6) {
        m_FrequencyKhz = std::atoi(f[2].c_str());
        m_Baud = std::atoi(f[3].c_str());
        m_Power = std::atoi(f[4].c_str());
        m_Protocol = std::atoi(f[5].c_str());
        return Reply("$NZDT,ok");
    }
    if (word == "$WZDT")
        return Reply("$WZDT,ok");
    if (word == "$SBCF")
        return Reply("$SBCF,ok");
    if (word == "$hc_apn_config")
        return Reply("$hc_apn_config,1,ok");
    if (word == "$3G") {
        if (XyzDollarField(f, 1) == "cancel") {
            m_Modem.Close();
            return Reply("$3G,ok,ok");
        }
        if (f.size() == 10 && f[5] == "+") {
            const std::string mounts = XyzDollarMounts(FetchSourceTable(f[2], f[3]));
            return mounts.empty() ? Reply("$cors_tables,error") : Reply("$cors_tables,ok" + mounts + ",");
        }
        if (f.size() == 10) {
            const std::string login = f[6].empty() && f[7].empty() ? std::string() : f[6] + ":" + f[7];
            const bool open = m_Modem.Open(f[2], f[3], f[5], login);
            return Reply(open ? "$3G,ok,ok" : "$3G,error,error");
        }
    }
    if (word == "$GBJSJ")
        return std::string();   // the receiver powers off without a word
    return std::string();
}

std::string XyzDollarReceiver::Epoch(const ReceiverState& state)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    ReceiverState s = state;
    s.PositionTalker = "GN";
    std::string out = MakeZda(s) + MakeGga(s) + Sentence("GNGST,100000.00,0.8,0.02,0.01,45.0,0.012,0.010,0.021");
    for (const std::string& gsa : MakeGsa(s))
        out += gsa;
    for (const std::string& gsv : MakeGsv(s))
        out += gsv;
    out += Sentence("SYDL,76");
    // The inertial sensor: bit 1 while it waits for its calibration and in
    // the calibration's first epoch (orientation, shaking), then no bit
    // while it reports the quadrants, 0x400 once it navigates.
    unsigned flags = 1;
    if (m_CalibrationLeft > 0) {
        const int done = kCalibrationEpochs - m_CalibrationLeft;
        if (done > 0) {
            flags = 0;
            const int quadrant = (done - 1) % 4;
            int progress[4];
            for (int q = 0; q < 4; ++q)
                progress[q] = std::min(50, done * 12 + (q < quadrant ? 2 : 0));
            char line[96];
            std::snprintf(line, sizeof line, "INS_calibrate,1,%d,%d,%d,%d,%d,0", quadrant, progress[0], progress[1],
                          progress[2], progress[3]);
            out += Sentence(line);
        }
        if (--m_CalibrationLeft == 0) {
            out += Sentence("INS_calibrate,$INS.CAL,OK");
            m_CalibrationLeft = -1;
            m_Calibrated = 1;
        }
    } else if (m_Calibrated) {
        flags = 0x400;
    }
    double latitude = 0, longitude = 0, height = 0;
    GroundPoint(s, latitude, longitude, height);
    const double pi = 3.14159265358979323846;
    out += Sentence("INS.NAVI,1," + XyzDollarNumber("%.9f", latitude) + "," + XyzDollarNumber("%.9f", longitude) +
                    "," + XyzDollarNumber("%.4f", height) + ",0,0,0," + XyzDollarNumber("%.6f", 3.0 * pi / 180.0) +
                    "," + XyzDollarNumber("%.6f", 2.0 * pi / 180.0) + "," + XyzDollarNumber("%.6f", 10.0 * pi / 180.0) +
                    ",0,0,0,0,0,0,0,0," + std::to_string(flags));
    return out;
}

} // namespace gnsssim
