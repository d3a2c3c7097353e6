/*
 * Simulates a receiver that is driven by text lines and emits NMEA sentences once per epoch. Feed
 * gathers bytes into lines, records each one and lets Answer change the receiver's settings; Epoch
 * later reads those settings to decide which sentences to build. Injected faults wait in one
 * shared list from which both paths take. A single non-recursive mutex guards this state, so the
 * private helpers expect the caller to hold it and must not lock it again.
 */
#include "HemisphereSim.h"

#include "GnssSim.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace gnsssim {
namespace {

bool HsStarts(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

} // namespace

void HemisphereReceiver::AddFault(HemisphereFault fault, int count)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    for (int i = 0; i < count; ++i)
        m_Faults.push_back(fault);
}

// Removes only the oldest matching entry, so a fault added with count 3 spoils three occasions
// while faults of other kinds keep waiting.
bool HemisphereReceiver::Take(HemisphereFault fault)
{
    const auto it = std::find(m_Faults.begin(), m_Faults.end(), fault);
    if (it == m_Faults.end())
        return false;
    m_Faults.erase(it);
    return true;
}

std::vector<std::string> HemisphereReceiver::Commands() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Commands;
}

int HemisphereReceiver::Application() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Application;
}

double HemisphereReceiver::FrequencyKhz() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_FrequencyKhz;
}

int HemisphereReceiver::ElevationMask() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Mask;
}

std::string HemisphereReceiver::Differential() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Differential;
}

std::string HemisphereReceiver::Feed(const std::string& bytes)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Input += bytes;
    std::string out;
    for (std::size_t end; (end = m_Input.find('\n')) != std::string::npos;) {
        std::string line = m_Input.substr(0, end);
        m_Input.erase(0, end + 1);
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
            line.pop_back();
        if (line.empty())
            continue;
        m_Commands.push_back(line);
        // The line is already recorded here, so a silenced command shows up in Commands() yet
        // changes no setting, because Answer is skipped.
        if (Take(HemisphereFault::Silence))
            continue;
        out += Answer(line);
    }
    return out;
}

std::string HemisphereReceiver::Answer(const std::string& line)
{
    const std::string prompt = "$>\r\n";
    if (line == "$JOFF") {
        m_Outputs.clear();
        return prompt;
    }
    if (HsStarts(line, "$JASC,")) {
        const std::size_t comma = line.find(',', 6);
        const std::string name = line.substr(6, comma == std::string::npos ? std::string::npos : comma - 6);
        // Only a final ",0" switches a sentence off; any other ending switches it on, and the rate
        // itself is not kept.
        if (line.size() > 2 && line.compare(line.size() - 2, 2, ",0") == 0)
            m_Outputs.erase(name);
        else
            m_Outputs.insert(name);
        return prompt;
    }
    if (line == "$JNP,7")
        return prompt;
    if (HsStarts(line, "$JMASK,")) {
        m_Mask = std::atoi(line.c_str() + 7);
        return prompt;
    }
    if (HsStarts(line, "$JDIFF,")) {
        m_Differential = line.substr(7);
        return prompt;
    }
    if (line == "$JAPP") {
        // With application 2 running the answer is "$>JAPP,LBAND,WAAS,2,1"; 3 minus the current
        // number gives the other one.
        const char* current = m_Application == 2 ? "LBAND" : "WAAS";
        const char* other = m_Application == 2 ? "WAAS" : "LBAND";
        return std::string("$>JAPP,") + current + "," + other + "," + std::to_string(m_Application) + "," +
               std::to_string(3 - m_Application) + "\r\n";
    }
    if (HsStarts(line, "$JAPP,")) {
        const int wanted = std::atoi(line.c_str() + 6);
        // atoi yields 0 for text that is not a number, so such a request is dropped like any
        // unknown application, without an answer or a change.
        if (wanted != 1 && wanted != 2)
            return std::string();
        m_Application = wanted;
        // The outputs are lost even when the same application is chosen again, so the client must
        // repeat its "$JASC" lines.
        m_Outputs.clear();
        return "$> Rebooting to Application " + std::to_string(wanted) + "\r\n";
    }
    if (line == "$JI")
        return "$>JI,81234,1,3,13042012,01/01/1900,01/01/3007,6.3,46\r\n";
    if (line == "$JT")
        return "$>JT,DGPS\r\n";
    if (line == "$JFREQ") {
        const double mhz = m_FrequencyKhz / 1000.0;
        return FormatNumbers("$>JLBEAM,Sent %.4f Used %.4f Bitrate ", mhz, mhz) + std::to_string(m_DataRate) + "\r\n";
    }
    if (HsStarts(line, "$JFREQ,")) {
        // atof stops at the comma: "$JFREQ,1557835,1200" sets 1557835 kHz and rate 1200. Without a
        // second value the old rate stays.
        m_FrequencyKhz = std::atof(line.c_str() + 7);
        const std::size_t comma = line.find(',', 7);
        if (comma != std::string::npos)
            m_DataRate = std::atoi(line.c_str() + comma + 1);
        return prompt;
    }
    if (line == "$JOMS")
        return "$>JOMS,Active,1,2,3,4,12/31/2027\r\n";
    return std::string();
}

std::string HemisphereReceiver::Epoch(const ReceiverState& state)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    std::vector<std::string> sentences;
    ReceiverState s = state;
    s.PositionTalker = "GP";
    auto on = [&](const char* name) { return m_Outputs.count(name) != 0; };
    if (on("GPZDA"))
        sentences.push_back(MakeZda(s));
    if (on("GPGGA")) {
        std::string gga = MakeGga(s);
        if (Take(HemisphereFault::ShortGga)) {
            // Drops the first character and everything from the last comma on, old checksum
            // included, then has Sentence frame the shortened body anew.
            const std::size_t last = gga.rfind(',');
            gga = Sentence(gga.substr(1, last - 1));
        }
        sentences.push_back(gga);
    }
    if (on("GPGST"))
        sentences.push_back(Sentence("GPGST," + NmeaTimeOfDay(s.UtcMs) +
                                     FormatNumbers(",0.8,0.02,0.01,45.0,%.3f,%.3f,%.3f", 0.012, 0.010, 0.021)));
    if (on("GPGSA"))
        for (const std::string& gsa : MakeGsa(s))
            sentences.push_back(gsa);
    if (on("GPGSV"))
        for (const std::string& gsv : MakeGsv(s))
            sentences.push_back(gsv);
    // Speed is in metres per second: 10 becomes 19.44 knots and 36.00 km/h.
    if (on("GPVTG"))
        sentences.push_back(Sentence(FormatNumbers("GPVTG,%.1f,T,,M,%.2f,N,%.2f,K", s.Course, s.Speed * 3600.0 / 1852.0,
                                              s.Speed * 3.6)));
    // Switching applications empties the outputs, so this line first appears after a new "$JASC"
    // has switched something on.
    if (m_Application == 2 && !m_Outputs.empty())
        sentences.push_back(Sentence("RD1," + NmeaTimeOfDay(s.UtcMs) + FormatNumbers(",%.0f", m_FrequencyKhz) + "," +
                                     std::to_string(m_DataRate) + ",0,12,68.5"));
    std::string out;
    const bool spoil = Take(HemisphereFault::BadChecksum);
    for (std::string& sentence : sentences) {
        // The third character from the end is the checksum's last digit, before CR LF. Swapping
        // '0' for '1' and anything else for '0' guarantees a different digit.
        if (spoil && sentence.size() > 4)
            sentence[sentence.size() - 3] = sentence[sentence.size() - 3] == '0' ? '1' : '0';
        out += sentence;
    }
    return out;
}

} // namespace gnsssim
