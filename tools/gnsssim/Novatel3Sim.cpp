/*
 * Plays a receiver that speaks when spoken to: incoming bytes are gathered into lines, each line
 * is recorded, and its reply is a log, if one was asked for, followed by the port's prompt. Epochs
 * send nothing; they only store the state from which the next logs are written. Until the first
 * epoch a default state serves. One mutex guards the buffer, the command list and the settings,
 * and a condition variable wakes those who wait for a command.
 */
#include "Novatel3Sim.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace gnsssim {

namespace {

std::string N3Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string N3Printf(const char* format, ...)
{
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

void N3GpsTime(std::int64_t utcMs, int& week, double& seconds)
{
    // Shifts Unix time to the GPS epoch and adds the 18 leap seconds. The input 315964800000 gives
    // 18000 ms, so week 0 and 18.0 seconds.
    const std::int64_t gps = utcMs - 315964800000LL + 18000;
    week = int(gps / 604800000LL);
    seconds = double(gps % 604800000LL) * 0.001;
}

// Position type and RTK status of "$PRTKA" for the state's fix quality.
void N3PositionType(const ReceiverState& s, int& type, int& rtk)
{
    switch (s.Quality) {
    case 4: type = 4; rtk = 0; break;   // fixed
    case 5: type = 4; rtk = 2; break;   // floating ambiguities
    case 2: type = 2; rtk = 0; break;
    default: type = 1; rtk = 0; break;
    }
}

}   // namespace

std::string Novatel3Receiver::Feed(const std::string& bytes)
{
    std::string answers;
    std::lock_guard lock(m_Lock);
    m_Input += bytes;
    for (;;) {
        const std::size_t end = m_Input.find_first_of("\r\n");
        if (end == std::string::npos)
            break;
        const std::string line = m_Input.substr(0, end);
        // Removes one line end character. The LF of a CR LF pair then shows up as an empty line,
        // which is skipped below.
        m_Input.erase(0, end + 1);
        if (line.empty())
            continue;
        // Recorded before it is answered, so commands that Silence leaves without a reply are
        // still listed and counted.
        m_Commands.push_back(line);
        m_Changed.notify_all();
        answers += Answer(line);
    }
    // What is left here is an unfinished line. It waits for the next call, unless it has outgrown
    // 4096 bytes.
    if (m_Input.size() > 4096)
        m_Input.clear();
    return answers;
}

std::string Novatel3Receiver::Epoch(const ReceiverState& state)
{
    std::lock_guard lock(m_Lock);
    m_LastState = state;
    return std::string();
}

std::string Novatel3Receiver::Answer(const std::string& command)
{
    // A silenced command gets no prompt either, and its log is not sent later.
    if (m_Silent > 0) {
        --m_Silent;
        return std::string();
    }
    std::string lower = command;
    for (char& c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    std::string out;
    // The name runs from the fifth character to the comma: "log prtka,once" has its comma at 9 and
    // gives "prtka". Without ",once" the command gets just the prompt.
    if (lower.rfind("log ", 0) == 0) {
        const std::size_t comma = lower.find(',');
        const std::string name = lower.substr(4, comma == std::string::npos ? std::string::npos : comma - 4);
        if (comma != std::string::npos && lower.compare(comma, 5, ",once") == 0)
            out = "\r\n" + Log(name, m_LastState);
    } else if (lower == "battery") {
        out = "\r\n" + Log("bata", m_LastState);
    } else if (lower == "pversion") {
        out = "\r\n" + Log("psna", m_LastState) + Log("pdcvera", m_LastState);
    }
    return out + Prompt();
}

// Takes no lock itself, because Answer calls it with the mutex already held. An unknown name gives
// an empty string.
std::string Novatel3Receiver::Log(const std::string& name, const ReceiverState& s) const
{
    int week = 0;
    double seconds = 0.0;
    N3GpsTime(s.UtcMs, week, seconds);
    auto sentence = [](const std::string& body) { return Sentence(body); };
    if (name == "prtka") {
        int type = 1, rtk = 0;
        N3PositionType(s, type, rtk);
        const int used =
            int(std::count_if(s.Satellites.begin(), s.Satellites.end(), [](const Satellite& sat) { return sat.Used; }));
        // The height is above the ellipsoid, so the geoid separation is added. A negative age or
        // station, meaning none, prints as 0.
        return sentence(N3Printf("PRTKA,%d,%.2f,%.1f,%d,%d,%d,%.9f,%.9f,%.3f,%.3f,61,%.3f,%.3f,%.3f,0,%d,%d,0,%d",
                                 week, seconds, s.CorrectionAge < 0 ? 0.0 : s.CorrectionAge, used, used, used,
                                 s.Latitude, s.Longitude, s.Altitude + s.GeoidSeparation, -s.GeoidSeparation, 0.012,
                                 0.010, 0.021, rtk, type, s.StationId < 0 ? 0 : s.StationId));
    }
    if (name == "spha")
        return sentence(N3Printf("SPHA,%d,%.2f,%.3f,%.3f,0.000,0", week, seconds, s.Speed, s.Course));
    if (name == "rtkoa") {
        std::string body = N3Printf("RTKOA,%d,%.2f,10,9,0,0,0,0,0,0", week, seconds);
        for (double v : {0.0001, 0.00001, 0.00002, 0.00001, 0.0002, 0.00003, 0.00002, 0.00003, 0.0004})
            body += N3Printf(",%.6f", v);
        body += ",1234.567,-2345.678,345.789,0,0,0,0,0,0,0,0";
        return sentence(body);
    }
    if (name == "rpsa")
        return sentence(N3Printf("RPSA,%d,%.2f,%.4f,%.4f,%.4f,0,%d", week, seconds, m_Base[0], m_Base[1], m_Base[2],
                                 s.StationId < 0 ? 0 : s.StationId));
    if (name == "cdsa") {
        std::string body = N3Printf("CDSA,%d,%.2f", week, seconds);
        // Fields count from the log's name as 1, with week and seconds as 2 and 3. The loop fills
        // 4 to 30 with zeros, except the RTCM count in 23 and the CMR bytes in 29.
        for (int field = 4; field <= 30; ++field)
            body += field == 23 ? N3Printf(",%d", m_RtcmCount) : field == 29 ? N3Printf(",%d", m_CmrBytes) : ",0";
        return sentence(body);
    }
    if (name == "bata")
        return sentence("BATA,A,12400,11800");
    if (name == "psna")
        return sentence(N3Printf("PSNA,%d,%.2f,SGL99120034", week, seconds));
    if (name == "vera")
        return sentence(N3Printf("VERA,%d,%.2f,OEM3 SW 4.52", week, seconds));
    if (name == "pdcvera")
        return sentence("PDCVERA,PDC 1.05,0,0,0");
    if (name == "gpzda")
        return MakeZda(s);
    if (name == "gpgsa" || name == "gpgsv") {
        // A copy cut down to GPS in the older NMEA form, so the shared sentence makers write the
        // "GP" talker and no system or signal id.
        ReceiverState gps = s;
        gps.Nmea41 = false;
        gps.Satellites.erase(std::remove_if(gps.Satellites.begin(), gps.Satellites.end(),
                                            [](const Satellite& sat) { return sat.Sys != System::Gps; }),
                             gps.Satellites.end());
        std::string out;
        for (const std::string& line : name == "gpgsa" ? MakeGsa(gps) : MakeGsv(gps))
            out += line;
        return out;
    }
    return std::string();
}

std::vector<std::string> Novatel3Receiver::Commands() const
{
    std::lock_guard lock(m_Lock);
    return m_Commands;
}

void Novatel3Receiver::ClearCommands()
{
    std::lock_guard lock(m_Lock);
    m_Commands.clear();
}

bool Novatel3Receiver::WaitForCommand(const std::string& part, int count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(m_Lock);
    // The condition is tested before the first wait, so commands that came earlier count at once.
    // ClearCommands starts the count afresh. False means the time ran out.
    return m_Changed.wait_for(lock, timeout, [&] {
        return std::count_if(m_Commands.begin(), m_Commands.end(),
                             [&](const std::string& c) { return c.find(part) != std::string::npos; }) >= count;
    });
}

void Novatel3Receiver::Silence(int count)
{
    std::lock_guard lock(m_Lock);
    // Replaces a count still running instead of adding to it.
    m_Silent = count;
}

void Novatel3Receiver::SetBase(double x, double y, double z)
{
    std::lock_guard lock(m_Lock);
    m_Base[0] = x;
    m_Base[1] = y;
    m_Base[2] = z;
}

void Novatel3Receiver::SetCorrectionCounts(int rtcm, int cmrBytes)
{
    std::lock_guard lock(m_Lock);
    m_RtcmCount = rtcm;
    m_CmrBytes = cmrBytes;
}

}   // namespace gnsssim
