#include "Hemisphere2Sim.h"

#include "GnssSim.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace gnsssim {
namespace {

bool Hs2Starts(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// True when the text from `at` to its CR LF (or LF) is printable.
bool Hs2PrintableToLineEnd(const std::string& line, std::size_t at)
{
    std::size_t end = line.size();
    while (end > at && (line[end - 1] == '\r' || line[end - 1] == '\n'))
        --end;
    for (std::size_t i = at; i < end; ++i)
        if (static_cast<unsigned char>(line[i]) < 0x20 || static_cast<unsigned char>(line[i]) > 0x7E)
            return false;
    return true;
}

// The comma-separated field n (1-based) of a line, empty when missing.
std::string Hs2Field(const std::string& line, int n)
{
    std::size_t start = 0;
    for (int i = 1; i < n; ++i) {
        start = line.find(',', start);
        if (start == std::string::npos)
            return std::string();
        ++start;
    }
    return line.substr(start, line.find(',', start) - start);
}

// The navigation mode of block 1 for a GGA quality.
unsigned Hs2ModeOfQuality(int quality)
{
    switch (quality) {
    case 1: return 2;
    case 2: return 4;
    case 4: return 6;
    case 5: return 5;
    default: return 3;
    }
}

} // namespace

std::string Hemisphere2Receiver::MakeBlock1(const ReceiverState& s, int dataLength, int checksumDelta)
{
    const double gpsSeconds = double(s.UtcMs) / 1000.0 - 315964800.0 + 18.0;
    const unsigned week = unsigned(gpsSeconds / 604800.0);
    const double tow = gpsSeconds - double(week) * 604800.0;
    std::string data;
    auto put = [&data](const void* p, std::size_t n) { data.append(static_cast<const char*>(p), n); };
    auto u8 = [&data](unsigned v) { data += char(v & 0xFF); };
    auto u16 = [&](unsigned v) {
        u8(v);
        u8(v >> 8);
    };
    const double age = s.CorrectionAge < 0 ? 0.0 : s.CorrectionAge;
    u8(unsigned(age));
    int used = 0;
    for (const Satellite& sat : s.Satellites)
        used += sat.Used ? 1 : 0;
    u8(unsigned(used));
    u16(week);
    put(&tow, 8);
    put(&s.Latitude, 8);
    put(&s.Longitude, 8);
    const float height = float(s.Altitude + s.GeoidSeparation);
    const float north = float(s.Speed * std::cos(s.Course * M_PI / 180.0));
    const float east = float(s.Speed * std::sin(s.Course * M_PI / 180.0));
    const float zero = 0.0f;
    put(&height, 4);
    put(&north, 4);
    put(&east, 4);
    put(&zero, 4);
    put(&zero, 4);
    u16(Hs2ModeOfQuality(s.Quality));
    u16(unsigned(age));
    while (int(data.size()) < dataLength)
        data += char(0);
    unsigned sum = 0;
    for (unsigned char c : data)
        sum += c;
    sum += unsigned(checksumDelta);
    std::string frame = "$BIN";
    frame += char(1);
    frame += char(0);
    frame += char(dataLength & 0xFF);
    frame += char((dataLength >> 8) & 0xFF);
    frame += data;
    frame += char(sum & 0xFF);
    frame += char((sum >> 8) & 0xFF);
    frame += "\r\n";
    return frame;
}

void Hemisphere2Receiver::AddFault(Hemisphere2Fault fault, int count)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Faults.Add(fault, count);
}

bool Hemisphere2Receiver::Take(Hemisphere2Fault fault) { return m_Faults.Take(fault); }

std::vector<std::string> Hemisphere2Receiver::Commands() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Commands.All();
}

bool Hemisphere2Receiver::HasCommand(const std::string& line) const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Commands.Has(line);
}

bool Hemisphere2Receiver::OutputsOn() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Outputs.count("BIN1") != 0;
}

int Hemisphere2Receiver::GsmState() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_GsmState;
}

std::string Hemisphere2Receiver::MountPoint() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Mount;
}

void Hemisphere2Receiver::SetSourceTable(std::vector<std::string> lines)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_SourceTable = std::move(lines);
}

void Hemisphere2Receiver::SetFiles(std::vector<std::pair<std::string, long>> files)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Files = std::move(files);
}

std::vector<std::pair<std::string, long>> Hemisphere2Receiver::Files() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Files;
}

std::string Hemisphere2Receiver::ModemStream() const { return m_ModemMount.Received(); }

std::string Hemisphere2Receiver::OpenFile() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_OpenFile;
}

Hemisphere2Receiver::UhfRadio Hemisphere2Receiver::Radio() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return {m_RadioMode, m_RadioPower, m_RadioMhz};
}

std::string Hemisphere2Receiver::RawInput() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Raw;
}

std::string Hemisphere2Receiver::Corrections() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    // Bytes after the last line end that cannot begin a command are
    // corrections already.
    const std::size_t command = m_Input.find('$');
    return m_Corrections + m_Input.substr(0, command);
}

std::string Hemisphere2Receiver::Feed(const std::string& bytes)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Raw += bytes;
    m_Input += bytes;
    std::string out;
    for (std::size_t end; (end = m_Input.find('\n')) != std::string::npos;) {
        std::string line = m_Input.substr(0, end + 1);
        m_Input.erase(0, end + 1);
        // A command is "$J" and printable text up to the line end; it may
        // follow correction bytes directly. Every other byte is a correction
        // byte, kept as it came.
        std::size_t at = line.find("$J");
        while (at != std::string::npos && !Hs2PrintableToLineEnd(line, at))
            at = line.find("$J", at + 1);
        m_Corrections += line.substr(0, at == std::string::npos ? line.size() : at);
        if (at == std::string::npos)
            continue;
        line.erase(0, at);
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
            line.pop_back();
        m_Commands.Add(line);
        if (Take(Hemisphere2Fault::Silence))
            continue;
        if (Take(Hemisphere2Fault::UnknownCommand)) {
            out += "$>Unknown Command: " + line + "\r\n";
            continue;
        }
        out += Answer(line);
    }
    return out;
}

std::string Hemisphere2Receiver::Answer(const std::string& command)
{
    const std::string prompt = "$>\r\n";
    // A query redirected to the logging port is answered as the query.
    std::string line = command;
    const std::size_t redirect = line.find(",REPLYPORT");
    if (redirect != std::string::npos)
        line.erase(redirect);
    if (Hs2Starts(line, "$JRELAY,PORTC,"))
        return AnswerRelay(line.substr(14));
    if (Hs2Starts(line, "$JRELAY,PORT"))
        return std::string();   // the logging port's site record: no answer
    if (line == "$JOFF" || Hs2Starts(line, "$JOFF,")) {
        m_Outputs.clear();
        return prompt;
    }
    if (Hs2Starts(line, "$JASC,")) {
        const std::string name = Hs2Field(line, 2) == "PSAT" ? "PSAT," + Hs2Field(line, 3) : Hs2Field(line, 2);
        const std::string rate = Hs2Field(line, name.rfind("PSAT", 0) == 0 ? 4 : 3);
        if (rate == "0")
            m_Outputs.erase(name);
        else
            m_Outputs.insert(name);
        return prompt;
    }
    if (Hs2Starts(line, "$JBIN,1,")) {
        if (Hs2Field(line, 3) == "0")
            m_Outputs.erase("BIN1");
        else
            m_Outputs.insert("BIN1");
        return prompt;
    }
    if (line == "$JSHOW,THISPORT")
        return "$>JSHOW,THISPORT,PORTA\r\n";
    if (line == "$JI")
        return "$>JI,81234,1,3,13042012,01/01/1900,01/01/3007,6.3,46\r\n";
    if (line == "$JT")
        return "$>JT,DGPS\r\n";
    if (line == "$JK,SHOW")
        return "$>JK,1,2,3,12/31/2027,OPT=,GLO,ATLAS\r\n";
    if (line == "$JOMS")
        return "$>JOMS,Atlas,0,BASIC,1,01/01/2026,12/31/2027,90061,0,0,Renewed\r\n";
    if (line == "$JLBEAM")
        return "$>JLBEAM,Sent 1545.8650 Used 1545.8650 Bitrate 1200\r\n$>JLBEAM,1545.8650,x,y,40,(-98)\r\n";
    if (Hs2Starts(line, "$JBAUD"))
        return "$>JBAUD,OK\r\n";
    if (Hs2Starts(line, "$JHP,") && Take(Hemisphere2Fault::MissingL2))
        return "$>JHP MISSING L2\r\n";
    if (Hs2Starts(line, "$JRTK,")) {
        const std::string what = Hs2Field(line, 2);
        if (Take(Hemisphere2Fault::RtkFailed))
            return "$>JRTK," + what + ",FAILED\r\n";
        if (what == "17") {
            // The base this receiver runs as (the position it was given), or
            // the remote one it takes corrections from.
            std::string out = m_Base ? FormatNumbers("$>JRTK,17,%.8f,%.8f,%.3f,LOCAL", m_BaseLatitude,
                                                     m_BaseLongitude, m_BaseHeight)
                                     : FormatNumbers("$>JRTK,17,%.8f,%.8f,%.3f,REMOTE", m_LastLatitude,
                                                     m_LastLongitude, m_LastHeight);
            return out + "\r\n";
        }
        if (what == "1") {
            m_BaseLatitude = std::atof(Hs2Field(line, 3).c_str());
            m_BaseLongitude = std::atof(Hs2Field(line, 4).c_str());
            m_BaseHeight = std::atof(Hs2Field(line, 5).c_str());
        }
        if (what == "5")
            m_Base = m_Base && Hs2Field(line, 3) == "1";
        return "$>JRTK," + what + ",OK\r\n";
    }
    if (line == "$JMODE,BASE,YES")
        m_Base = true;
    if (line == "$JMODE,BASE,NO")
        m_Base = false;
    if (Hs2Starts(line, "$JPRN,EXCLUDE") && line == "$JPRN,EXCLUDE")
        return "$>JPRN,EXCLUDE,GPS,NONE,GLO,NONE,GAL,NONE,BDS,NONE\r\n";
    if (line == "$JDIFFX,INCLUDE")
        return "$>JDIFFX,INCLUDE,RTCM3,SBAS,ATLAS\r\n";
    for (const char* word : {"$JNP,", "$JMASK,", "$JDIFF,", "$JDIFFX,", "$JFREQ", "$JMODE,", "$JAGE,", "$JHP,",
                             "$JBOOT,", "$JDISNAVMODE,", "$JPRN,"})
        if (Hs2Starts(line, word))
            return prompt;
    return "$>Unknown Command: " + line + "\r\n";
}

// The devices behind relay port C: each reply carries the relay prefix.
std::string Hemisphere2Receiver::AnswerRelay(const std::string& line)
{
    const std::string relay = "$JRELAY,PORTC,";
    if (m_Model != 0x40004)
        return std::string();
    if (Hs2Starts(line, "$POWERSTATE,GSM,")) {
        m_GsmOn = Hs2Field(line, 3) == "ON";
        m_GsmState = 0;
        m_NtripState = 0;
        return relay + "$>POWERSTATE,GSM," + Hs2Field(line, 3) + "\r\n";
    }
    if (Hs2Starts(line, "$POWERSTATE,"))
        return relay + "$>POWERSTATE," + Hs2Field(line, 2) + "," + Hs2Field(line, 3) + "\r\n";
    if (Hs2Starts(line, "$APNCFG,"))
        return relay + "$>APNCFG,OK\r\n";
    if (Hs2Starts(line, "$GSM,STATUS")) {
        // The module registers a few states per poll, up to ready (23), or
        // the data connection (24) in direct mode.
        if (m_GsmOn && m_GsmState < 23)
            m_GsmState = std::min(23, m_GsmState + 8);
        if (m_GsmOn && m_NtripState > 0 && m_NtripState < 8)
            m_NtripState = std::min(8, m_NtripState + 4);
        return relay + "$>GSM,STATUS," + std::to_string(m_GsmState) + ",x," + std::to_string(m_NtripState) + "\r\n";
    }
    if (Hs2Starts(line, "$GSM,"))
        return relay + "$>GSM," + Hs2Field(line, 2) + ",OK\r\n";
    if (Hs2Starts(line, "$GSMCFG,DIRECT,")) {
        m_GsmState = 24;
        return relay + "$>GSMCFG,DIRECT," + Hs2Field(line, 3) + "," + Hs2Field(line, 4) + "\r\n";
    }
    if (Hs2Starts(line, "$GSMCFG,NTRIP,")) {
        const std::string host = Hs2Field(line, 3), port = Hs2Field(line, 4), mount = Hs2Field(line, 5);
        if (!m_GsmOn || m_GsmState < 23)
            return std::string();
        if (mount.empty()) {
            // The caster's source table, line by line, as the module read it.
            const std::string table = FetchSourceTable(host, port);
            const std::vector<std::string> lines = table.empty() ? m_SourceTable : SourceTableStrLines(table);
            std::string out = relay + "$>NTRIP,SOURCETABLE\r\n";
            for (const std::string& entry : lines)
                out += relay + "$>NTRIP," + entry + "\r\n";
            return out + relay + "$>NTRIP,ENDSOURCETABLE\r\n";
        }
        m_Mount = mount;
        const std::string user = Hs2Field(line, 6), password = Hs2Field(line, 7);
        m_ModemMount.Close();
        // The module connects; its NTRIP state rises to 8 over the polls.
        m_NtripState = m_ModemMount.Open(host, port, mount, user.empty() ? std::string() : user + ":" + password) ? 1 : 0;
        return relay + "$>GSMCFG,NTRIP," + Hs2Field(line, 3) + "," + Hs2Field(line, 4) + "," + mount + "\r\n";
    }
    if (Hs2Starts(line, "$JRADIO,")) {
        const std::string what = Hs2Field(line, 2);
        const std::string wait = relay + "$>JRADIO," + what + ",Please Wait...\r\n";
        if (what == "VERSION")
            return wait + relay + "$>JRADIO,VERSION,UHF400,2.1,B\r\n";
        if (what == "MODES")
            return relay + "$>JRADIO,MODES,TRIMTALK,TRANSEOT,SATEL\r\n";
        if (what == "MODE") {
            if (!Hs2Field(line, 3).empty())
                m_RadioMode = Hs2Field(line, 3);
            return relay + "$>JRADIO,MODE," + m_RadioMode + "\r\n";
        }
        if (what == "POWER") {
            if (!Hs2Field(line, 3).empty())
                m_RadioPower = std::atoi(Hs2Field(line, 3).c_str());
            return relay + "$>JRADIO,POWER," + std::to_string(m_RadioPower) + "\r\n";
        }
        if (what == "FREQUENCY") {
            if (!Hs2Field(line, 3).empty())
                m_RadioMhz = std::atof(Hs2Field(line, 3).c_str());
            return wait + relay + FormatNumbers("$>JRADIO,FREQUENCY,%.6f,12.5", m_RadioMhz) + "\r\n";
        }
        if (what == "BASEOUTPUT")
            return relay + "$>JRADIO,BASEOUTPUT," + Hs2Field(line, 3) + "\r\n";
        return std::string();
    }
    if (Hs2Starts(line, "$JSD,")) {
        const std::string what = Hs2Field(line, 2);
        if (what == "QUERYCONNECT")
            return relay + "$>JSD,CONNECTED\r\n";
        if (what == "FREESPACE")
            return relay + "$>JSD,FREESPACE,1073741824\r\n";
        if (what == "DIR") {
            std::string out;
            for (const auto& [name, size] : m_Files)
                out += relay + "$>JSD,DIR," + name + "," + std::to_string(size) + "\r\n";
            return out + relay + "$>JSD,DIR,END\r\n";
        }
        if (what == "FILE") {
            const std::string verb = Hs2Field(line, 3);
            if (verb == "NAME" && Hs2Field(line, 4).empty())
                return relay + "$>JSD,FILE,NAME," + m_OpenFile + "\r\n";
            if (verb == "NAME")
                m_OpenFile = Hs2Field(line, 4);
            if (verb == "OPEN" && !m_OpenFile.empty())
                m_Files.emplace_back(m_OpenFile, 0);
            if (verb == "CLOSE")
                m_OpenFile.clear();
            if (verb == "DELETE") {
                const std::string name = Hs2Field(line, 4);
                m_Files.erase(std::remove_if(m_Files.begin(), m_Files.end(),
                                             [&](const auto& f) { return f.first == name; }),
                              m_Files.end());
            }
            return relay + "$>JSD,FILE," + verb + ",OK\r\n";
        }
        return std::string();
    }
    if (Hs2Starts(line, "$JAUTOUPGRADE,"))
        return relay + "$>JAUTOUPGRADE,OFF\r\n";
    if (Hs2Starts(line, "$JASC,GPGGA,") || Hs2Starts(line, "$JBIN,"))
        return relay + "$>\r\n";
    return std::string();
}

std::string Hemisphere2Receiver::Epoch(const ReceiverState& state)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_LastLatitude = state.Latitude;
    m_LastLongitude = state.Longitude;
    m_LastHeight = state.Altitude + state.GeoidSeparation;
    ReceiverState s = state;
    s.PositionTalker = "GP";
    std::string out;
    auto on = [&](const char* name) { return m_Outputs.count(name) != 0; };
    if (on("BIN1")) {
        const bool longBlock = Take(Hemisphere2Fault::LongBlock);
        out += MakeBlock1(s, longBlock ? 60 : 52, Take(Hemisphere2Fault::BadBlockSum) ? 1 : 0);
    }
    if (on("GPGGA"))
        out += MakeGga(s);
    if (on("GPGST"))
        out += Sentence("GPGST," + NmeaTimeOfDay(s.UtcMs) +
                        FormatNumbers(",0.8,0.02,0.01,45.0,%.3f,%.3f,%.3f", 0.012, 0.010, 0.021));
    if (on("GNGSA"))
        for (const std::string& gsa : MakeGsa(s))
            out += gsa;
    if (on("GPGSV") || on("GLGSV"))
        for (const std::string& gsv : MakeGsv(s))
            out += gsv;
    if (on("D1"))
        out += Sentence("RD1," + NmeaTimeOfDay(s.UtcMs) + ",1,1545.8650,1200,12,68,2,0,0,0,0,1");
    if (on("PSAT,RTKSTAT")) {
        const char* fix = s.Quality == 4 ? "FIX" : s.Quality == 5 ? "FLOAT" : "NONE";
        out += Sentence(std::string("PSAT,RTKSTAT,MFA,") + fix + ",L1L2,2,12,(,G,R,),(,E,C,)");
    }
    return out;
}

} // namespace gnsssim
