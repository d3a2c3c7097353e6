/*
 * Plays a receiver that takes "[NAME]args" command lines and "[PACKB]" binary correction packets
 * and produces text and binary records. Feed buffers the input, hands packets to TakePacket and
 * lines to Answer, which changes the settings and returns the reply. Epoch then sends the records
 * those settings ask for: Record builds each body, and Frame adds time, length and CRC and applies
 * the framing faults. m_Lock is taken by the public calls that touch the settings, so the private
 * helpers expect it to be held. The family chosen at construction decides which commands exist and
 * how some answers and bodies are laid out.
 */
#include "BracketSim.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace gnsssim {
namespace {

bool BsStarts(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Lowest byte first, with higher bits cut off: BsLe(643, 2) gives 83 02 in hex. At most 8 bytes
// may be asked for, as a wider shift would be undefined.
std::string BsLe(std::uint64_t value, int bytes)
{
    std::string out;
    for (int i = 0; i < bytes; ++i)
        out += char((value >> (8 * i)) & 0xFF);
    return out;
}

// The comma-separated field n (1-based) of the arguments after the name.
std::string BsArg(const std::string& line, int n)
{
    // In "[OUTPUT]PVT1B,ONTIME,5" field 3 is "5". A field past the last one comes back empty, and
    // without a bracket the counting starts at the beginning of the line.
    const std::size_t close = line.find(']');
    std::size_t start = close == std::string::npos ? 0 : close + 1;
    for (int i = 1; i < n; ++i) {
        start = line.find(',', start);
        if (start == std::string::npos)
            return std::string();
        ++start;
    }
    // With no further comma the length becomes a huge number, which substr cuts to the rest of the
    // line.
    return line.substr(start, line.find(',', start) - start);
}

std::string BsUnquoted(std::string s)
{
    s.erase(std::remove(s.begin(), s.end(), '"'), s.end());
    return s;
}

// All three numbers are passed whatever the format uses, so it may hold up to three floating-point
// conversions and no other kind.
std::string BsFormat(const char* format, double a = 0, double b = 0, double c = 0)
{
    char text[256];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

} // namespace

// Polynomial 0x1021, highest bit first, starting from 0 with no final XOR; "123456789" gives
// 0x31C3 and empty input 0.
std::uint16_t BracketReceiver::Crc16(const std::string& bytes)
{
    std::uint16_t crc = 0;
    for (unsigned char byte : bytes) {
        crc ^= std::uint16_t(byte << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? std::uint16_t((crc << 1) ^ 0x1021) : std::uint16_t(crc << 1);
    }
    return crc;
}

std::string BracketReceiver::MakeRecord(const std::string& name, unsigned week, std::uint32_t towMs,
                                        const std::string& body)
{
    // The length counts itself (2), the week (2), the time of week (4), the byte 3 and the body,
    // hence the 9: a 66-byte body gives 75. The CRC covers this payload but not the name before
    // it.
    const std::string payload = BsLe(body.size() + 9, 2) + BsLe(week, 2) + BsLe(towMs, 4) + char(3) + body;
    char crc[8];
    std::snprintf(crc, sizeof crc, "*%04X", unsigned(Crc16(payload)));
    return name + payload + crc;
}

BracketReceiver::BracketReceiver(Family family, unsigned model) : m_Family(family), m_Model(model) {}

void BracketReceiver::AddFault(BracketFault fault, int count)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Faults.Add(fault, count);
}

// The caller holds m_Lock; AddFault takes it itself.
bool BracketReceiver::Take(BracketFault fault) { return m_Faults.Take(fault); }

std::vector<std::string> BracketReceiver::Commands() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Commands.All();
}

bool BracketReceiver::HasCommand(const std::string& line) const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Commands.Has(line);
}

bool BracketReceiver::HasCommandPrefix(const std::string& prefix) const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Commands.HasPrefix(prefix);
}

bool BracketReceiver::OutputOn(const std::string& record) const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    // Finds standing outputs; a record asked for with ONCE waits in m_Once and does not show here.
    return m_Outputs.count(record) != 0;
}

std::string BracketReceiver::Corrections() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Corrections;
}

int BracketReceiver::RefusedPackets() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Refused;
}

int BracketReceiver::LastPacketCode() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_LastCode;
}

std::string BracketReceiver::NtripStream() const { return m_NtripClient.Received(); }

std::string BracketReceiver::NtripMount() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    // The name last asked for with "[NTRIP]ON", kept even when opening the stream failed.
    return m_NtripMountName;
}

void BracketReceiver::SetServiceLock(bool locked)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Locked = locked;
}

void BracketReceiver::SetProfile(const std::string& name)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_ProfileName = name;
}

std::string BracketReceiver::Profile() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_ProfileName;
}

void BracketReceiver::SetFiles(std::vector<std::pair<std::string, long>> files)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Files = std::move(files);
}

std::vector<std::pair<std::string, long>> BracketReceiver::Files() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Files;
}

std::string BracketReceiver::LoggingFile() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Logging;
}

bool BracketReceiver::BasePosition(double& latitude, double& longitude, double& height) const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    // All three are written whatever the result; true means that a "[REFSTNPOS]" setting has been
    // taken.
    latitude = m_BaseLatitude;
    longitude = m_BaseLongitude;
    height = m_BaseHeight;
    return m_Base;
}

std::string BracketReceiver::RtkMode() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_RtkMode;
}

// A "[PACKB]" packet at the start of the input: N and its complement, five
// zero bytes, the format code, a zero byte, the data XOR 0x55, "*", the
// CRC of the N bytes from offset 7 and CR LF. False while it is incomplete.
bool BracketReceiver::TakePacket(std::string& input)
{
    // Eleven bytes reach to the end of the complement, so the length can be checked before the
    // rest of the packet is awaited.
    if (input.size() < 11)
        return false;
    const unsigned n = unsigned(static_cast<unsigned char>(input[7])) | (unsigned(static_cast<unsigned char>(input[8])) << 8);
    const unsigned complement =
        unsigned(static_cast<unsigned char>(input[9])) | (unsigned(static_cast<unsigned char>(input[10])) << 8);
    // N counts from offset 7 to the end of the data. The fixed fields take 2 + 2 + 5 + 1 + 1 = 11
    // bytes, so 11 means no data and 491 is the longest taken. N = 111 needs the complement
    // 0xFF90.
    if ((~n & 0xFFFF) != complement || n < 11 || n > 11 + 480) {
        // No packet can start here: drop the name and look for the next.
        ++m_Refused;
        input.erase(0, 7);
        return true;
    }
    // The name, the N counted bytes, and "*", four hex digits, CR and LF. With N = 111 that is 125
    // bytes, the data at offsets 18 to 117 and the "*" at 118.
    const std::size_t total = 7 + n + 7;
    if (input.size() < total)
        return false;
    const std::string counted = input.substr(7, n);
    char crc[8];
    std::snprintf(crc, sizeof crc, "*%04X\r\n", unsigned(Crc16(counted)));
    bool zeros = true;
    for (int i = 11; i < 16; ++i)
        zeros = zeros && input[std::size_t(i)] == 0;
    if (input.compare(7 + n, 7, crc) != 0 || !zeros || input[17] != 0) {
        ++m_Refused;
    } else {
        // The corrections grow and the code changes after every check has passed, so a refused
        // packet leaves both as they were.
        m_LastCode = static_cast<unsigned char>(input[16]);
        for (std::size_t i = 18; i < 7 + n; ++i)
            m_Corrections += char(input[i] ^ 0x55);
    }
    // A refused packet of valid length is removed whole as well, so its data is not searched for
    // commands.
    input.erase(0, total);
    return true;
}

std::string BracketReceiver::Feed(const std::string& bytes)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Input += bytes;
    std::string out;
    for (;;) {
        // Packets come before the search for a line end because their binary data may hold an LF,
        // which would cut them apart. An incomplete one stays in the buffer for the next call.
        if (BsStarts(m_Input, "[PACKB]")) {
            if (!TakePacket(m_Input))
                break;
            continue;
        }
        const std::size_t end = m_Input.find('\n');
        const std::size_t packet = m_Input.find("[PACKB]");
        // A packet that starts before the next LF wins, and the unfinished text in front of it is
        // dropped. A name after that LF waits until the line has been answered.
        if (packet != std::string::npos && (end == std::string::npos || packet < end)) {
            m_Input.erase(0, packet);
            continue;
        }
        if (end == std::string::npos)
            break;
        std::string line = m_Input.substr(0, end);
        m_Input.erase(0, end + 1);
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
            line.pop_back();
        if (line.empty() || line[0] != '[')
            continue;
        // Recorded before the faults are looked at, so a command that gets no answer still shows
        // in Commands().
        m_Commands.Add(line);
        if (Take(BracketFault::Silence))
            continue;
        if (Take(BracketFault::Unknown)) {
            out += "[??]\r\n";
            continue;
        }
        out += Answer(line);
    }
    return out;
}

std::string BracketReceiver::Ack(const std::string& name) const
{
    // Strips the brackets: "[OUTPUT]" gives "[OK]OUTPUT". Empty until the "OK" output is switched
    // on, so callers can return or append it without asking.
    return m_OkOn ? "[OK]" + name.substr(1, name.size() - 2) + "\r\n" : std::string();
}

std::string BracketReceiver::Answer(const std::string& line)
{
    const std::size_t close = line.find(']');
    if (close == std::string::npos)
        return m_UnknownOn ? "[??]\r\n" : std::string();
    const std::string name = line.substr(0, close + 1);
    const std::string args = line.substr(close + 1);
    const bool query = args.empty();
    const bool geozone = m_Family == Family::Geozone;
    // Worked out before the command takes effect, under the acknowledgement setting valid until
    // now.
    const std::string ok = Ack(name);
    auto reply = [](const std::string& text) { return text + "\r\n"; };

    if (name == "[PING]")
        return reply("[PING]");
    if (name == "[ANTENNAHEIGHT]" && BsArg(line, 1) == "ON") {
        // The vertical height to the phase centre in millimetres, the
        // second of the three numbers: the records report the ground.
        m_Antenna.Tell(std::atof(BsArg(line, 3).c_str()) / 1000.0);
        return ok;
    }
    if (name == "[OUTPUT]") {
        const std::string record = BsArg(line, 1), mode = BsArg(line, 2), port = BsArg(line, 4);
        if (record == "OK" && mode == "ONCHANGE") {
            // `ok` was made before the switch and may be empty, so Ack is called again: this
            // command is itself acknowledged.
            m_OkOn = true;
            return Ack(name);
        }
        if (record == "??" && mode == "ONCHANGE") {
            m_UnknownOn = true;
            return ok;
        }
        // Stands ahead of the NONE, OFF and ONCE cases, so commands for a log file leave the port
        // outputs alone.
        if (!port.empty() && port != "-1" && BsStarts(port, "FH"))
            return ok;   // outputs to a log file: taken
        if (record == "NONE") {
            m_Outputs.clear();
            return ok;
        }
        if (mode == "OFF") {
            m_Outputs.erase(record);
            return ok;
        }
        if (mode == "ONCE") {
            m_Once.push_back(record);
            return ok;
        }
        // ONTIME keeps its interval from field 3; another mode is stored as 0, which Epoch treats
        // as every epoch. Asking again for the same record replaces its interval.
        m_Outputs[record] = mode == "ONTIME" ? std::atof(BsArg(line, 3).c_str()) : 0.0;
        return ok;
    }
    if (name == "[USEPROFILE]") {
        if (query)
            return reply("[USEPROFILE]\"" + m_ProfileName + "\"");
        m_ProfileName = BsUnquoted(args);
        return ok;
    }
    if (name == "[PROFILE]") {
        if (query)
            return reply("[PROFILE]\"NONE\"");
        if (BsStarts(args, "SAVEAS,"))
            m_ProfileName = BsUnquoted(args.substr(7));
        return ok;
    }
    if (name == "[PRODUCTINFO]")
        return reply(geozone ? "[PRODUCTINFO]GZ-R1,GZ100234,HW2" : "[PRODUCTINFO]OV-R1,OV400871,HW3");
    if (name == "[VERSION]") {
        if (args == "VIZ")
            return reply("[VERSION]VIZ,\"4.21 (NAV) CORE    7.02\"");
        return reply("[VERSION]" + args + ",\"1.0.3\"");
    }
    if (name == "[INPUTSWOPTION]")
        return reply("[INPUTSWOPTION]OPTION_L1: 1,OPTION_L2: 1,OPTION_L2C: 1,OPTION_L5: 0,OPTION_G1: 1,OPTION_G2: 1,"
                     "OPTION_CX: 1,CORVALUXOVERIP: 1,OPTION_DATARATE: 10,OPTION_NAVRATE: 10,OPTION_SBAS: 1,"
                     "OPTION_RTK_BASE: 1,OPTION_RTK_ROVER: 1");
    if (name == "[RTKMODE]") {
        if (query)
            return reply(m_RtkMode);
        // Kept as the whole line with its name, so that the query can send it back unchanged.
        m_RtkMode = line;
        return ok;
    }
    if (name == "[REFSTNPOS]") {
        if (query) {
            auto dms = [](double v, bool latitude) {
                (void)latitude;
                // The parts come from the absolute value and the sign goes in front of the
                // degrees: -48.5125 gives "-48,30,45.00000".
                const double a = std::fabs(v);
                const double d = std::floor(a), m = std::floor((a - d) * 60.0), s = ((a - d) * 60.0 - m) * 60.0;
                return std::string(v < 0 ? "-" : "") + BsFormat("%.0f,%.0f,%.5f", d, m, s);
            };
            return reply("[REFSTNPOS]" + dms(m_BaseLatitude, true) + "," + dms(m_BaseLongitude, false) + "," +
                         BsFormat("%.3f", m_BaseHeight));
        }
        // "[-]d,m,s,[-]d,m,s,h": the sign from a leading "-".
        double v[7] = {};
        std::string parts[7];
        for (int i = 0; i < 7; ++i) {
            // Fields 1 to 3 are the latitude, 4 to 6 the longitude and 7 the height; a missing
            // field counts as 0.
            parts[i] = BsArg(line, i + 1);
            v[i] = std::atof(parts[i].c_str());
        }
        // The sign is read from the text because a number loses it at zero degrees: "-0,30,0" must
        // give -0.5, and -0.0 does not compare below 0.
        auto value = [](const std::string& degrees, double d, double m, double s) {
            const double a = std::fabs(d) + m / 60.0 + s / 3600.0;
            return BsStarts(degrees, "-") ? -a : a;
        };
        m_BaseLatitude = value(parts[0], v[0], v[1], v[2]);
        m_BaseLongitude = value(parts[3], v[3], v[4], v[5]);
        m_BaseHeight = v[6];
        m_Base = true;
        return ok;
    }
    if (name == "[PRDGPSMODE]") {
        // A second field makes this a setting; a name alone, as in "[PRDGPSMODE]CX", still asks
        // for the state.
        if (!query && BsArg(line, 2).size())
            return ok;
        const std::string which = BsArg(line, 1);
        if (geozone) {
            if (which == "WAASEGNOS")
                return reply("[PRDGPSMODE]WAASEGNOS,OFF");
            if (which == "CX")
                return reply("[PRDGPSMODE]CX,OFF");
            return reply("[PRDGPSMODE]RTCM1,OFF");
        }
        return reply("[PRDGPSMODE]WAASEGNOS,OFF") + reply("[PRDGPSMODE]CXRTG,OFF,INTERNAL");
    }
    if (name == "[NAVMEASUSE]")
        return query ? reply("[NAVMEASUSE]L1,ON,L2,ON,L2C,ON,L5,OFF,GLONASS,ON") : ok;
    if (name == "[3RDPARTYQUORAL]")
        return query ? reply("[3RDPARTYQUORAL]OFF") : ok;
    if (name == "[3RDPARTYRTKGLONASS]")
        return query ? reply("[3RDPARTYRTKGLONASS]OFF") : ok;
    if (name == "[SWIFTBIND]")
        return query ? reply("[SWIFTBIND]DISABLE") : ok;
    if (name == "[DEFINECXSAT]")
        return query ? reply("[DEFINECXSAT]NONE") : ok;
    if (name == "[LOGFILEAUTOSTART]")
        return query ? reply("[LOGFILEAUTOSTART]OFF") : ok;
    if (name == "[CXQUICKSTART]" || name == "[RTGQUICKSTART]") {
        // Each family knows one of the two names; the other is answered like an unknown command.
        if ((name == "[CXQUICKSTART]") != geozone)
            return m_UnknownOn ? "[??]\r\n" : std::string();
        return query ? reply(name + "3,0.25,0.5,0,0,0") : ok;
    }
    if (name == "[RADIO]") {
        if (query)
            return reply(geozone ? "[RADIO]UHF,438.12500,500,-118,1,12.5,1,ON"
                                 : "[RADIO]UHF,438.12500,500,-118,7,12.5,1,ON");
        return ok;
    }
    if (geozone && name == "[GSM]") {
        if (query) {
            // The first query after a switch answers SEARCHING and the second CONNECTED, so a
            // caller has to poll. Each setting starts the count again.
            ++m_GsmQueries;
            return reply(std::string("[GSMSTATUS]ON,") + (m_GsmOn && m_GsmQueries >= 2 ? "CONNECTED" : "SEARCHING"));
        }
        m_GsmOn = BsStarts(args, "ON");
        m_GsmQueries = 0;
        return reply(std::string("[GSMSTATUS]") + (m_GsmOn ? "ON" : "OFF"));
    }
    if (geozone && name == "[WLAN]") {
        if (query) {
            ++m_WlanQueries;
            return reply(std::string("[WLANSTATUS]ON,") + (m_WlanOn && m_WlanQueries >= 2 ? "CONNECTED" : "SEARCHING"));
        }
        // Comes before the switch below, which would read LIST as "not ON" and turn the Wi-Fi off.
        if (BsStarts(args, "LIST"))
            return reply("[WLANSTATUS]SITE-NET,-48,OFFICE,-71");
        m_WlanOn = BsStarts(args, "ON");
        m_WlanQueries = 0;
        return reply(std::string("[WLANSTATUS]") + (m_WlanOn ? "ON" : "OFF"));
    }
    if (geozone && name == "[NTRIP]") {
        // The client needs the modem or Wi-Fi connected; the list and the
        // stream come from the caster itself when it answers.
        const bool online = m_GsmOn || m_WlanOn;
        // Being switched on is enough to be online here; the query counts play no part. The caster
        // is read with m_Lock held, so Epoch waits until the fetch returns.
        if (BsStarts(args, "LIST")) {
            const std::string host = BsArg(line, 2), port = BsArg(line, 3);
            const std::string table = online && !host.empty() ? FetchSourceTable(host, port) : std::string();
            if (table.empty())
                return reply("[NTRIPSTATUS]GZ1,GZ2");
            std::string names;
            for (const std::string& str : SourceTableStrLines(table)) {
                // The mount point lies between the first two semicolons: "STR;BASE1;..." gives
                // "BASE1". Each name gets a leading comma, and the first comma is cut off in the
                // reply.
                const std::size_t from = str.find(';') + 1, to = str.find(';', from);
                names += "," + str.substr(from, to == std::string::npos ? std::string::npos : to - from);
            }
            return reply("[NTRIPSTATUS]" + names.substr(names.empty() ? 0 : 1));
        }
        // Any form other than LIST ends the running stream, so a new ON starts from a closed
        // client.
        m_NtripClient.Close();
        if (BsStarts(args, "ON")) {
            m_NtripMountName = BsArg(line, 4);
            const std::string user = BsArg(line, 5), password = BsArg(line, 6);
            // An empty user passes an empty login instead of a lone ":". Without modem or Wi-Fi
            // the client is not opened and the answer is OFF.
            const bool open = online && m_NtripClient.Open(BsArg(line, 2), BsArg(line, 3), m_NtripMountName,
                                                           user.empty() ? std::string() : user + ":" + password);
            return reply(std::string("[NTRIPSTATUS]") + (open ? "CONNECTED" : "OFF"));
        }
        return reply("[NTRIPSTATUS]OFF");
    }
    if (geozone && name == "[SDLOG]") {
        if (query)
            return reply(m_Logging.empty() ? "[SDLOGSTATUS]OFF" : "[SDLOGSTATUS]ON," + m_Logging);
        if (BsStarts(args, "SPACE"))
            return reply("[SDLOGSTATUS]SPACE,512M,2G");
        if (BsStarts(args, "START")) {
            // START carries the file name as its fifth field. The file joins the list at once with
            // size 0 and stays there after STOP.
            m_Logging = BsArg(line, 5);
            m_Files.push_back({m_Logging, 0});
        } else if (BsStarts(args, "STOP")) {
            m_Logging.clear();
        } else {
            // Neither a start nor a stop: the state is reported without "[OK]".
            return reply(m_Logging.empty() ? "[SDLOGSTATUS]OFF" : "[SDLOGSTATUS]ON," + m_Logging);
        }
        // A start or stop is taken with "[OK]", then the card's state.
        return ok + reply(m_Logging.empty() ? "[SDLOGSTATUS]OFF" : "[SDLOGSTATUS]ON," + m_Logging);
    }
    if (!geozone && name == "[FSDRIVE]")
        return reply("[FSDRIVE]A:,FAT,DATA,1000000 KB,USED,750000 KB");
    if (!geozone && name == "[FSCD]")
        return ok;
    if (!geozone && name == "[FSDIR]") {
        std::string out = reply("[FSDIR] VOLUME SERIAL NUMBER IS 2F41-1A07");
        int day = 1;
        for (const auto& [file, size] : m_Files)
            out += reply("[FSDIR]03/" + std::to_string(day++) + "/2026 10:00:00 " + std::to_string(size) + " " + file);
        return out + reply("[FSDIR] " + std::to_string(m_Files.size()) + " FILE(S) 0 DIR(S)");
    }
    if (!geozone && name == "[LOGFILE]") {
        if (args == "A:,START") {
            char file[32];
            // Numbered from the count of files, so with two on the card the next is LOG0003.BIN.
            std::snprintf(file, sizeof file, "LOG%04d.BIN", int(m_Files.size()) + 1);
            m_Logging = file;
            m_Files.push_back({m_Logging, 0});
            return ok + reply("[LOGFILE]A: RUNNING");
        }
        if (args == "A:,STOP") {
            m_Logging.clear();
            return ok + reply("[LOGFILE]A: STOPPED");
        }
        return reply(m_Logging.empty() ? "[LOGFILE]A: STOPPED" : "[LOGFILE]A: RUNNING");
    }
    if (!geozone && name == "[FSDELETE]") {
        // The name may come with or without quotes; the first file of that exact name is removed.
        const std::string file = BsUnquoted(args);
        const auto it = std::find_if(m_Files.begin(), m_Files.end(), [&](const auto& f) { return f.first == file; });
        if (it == m_Files.end())
            return reply("[FSDELETE]UNKNOWN FILE");
        m_Files.erase(it);
        return reply("[FSDELETE]DELETED");
    }
    if (!geozone && name == "[FSFORMAT]") {
        m_Files.clear();
        // Formatting also ends a running log, since its file is gone with the others.
        m_Logging.clear();
        return ok + reply("[FSFORMAT]A: \"FORMATTING 50%\"") + reply("[FSFORMAT]A: \"FORMATTING DONE\"");
    }
    // Every other setting is taken.
    if (!query)
        return ok;
    return m_UnknownOn ? "[??]\r\n" : std::string();
}

// Builds 50 fixed bytes and two 8-byte satellite masks. `put` replaces as many bytes as it is
// given, which keeps the offsets after it in place; bytes not set stay 0.
std::string BracketReceiver::PvtBody(const ReceiverState& s) const
{
    std::string b(50, '\0');
    auto put = [&b](int at, const std::string& bytes) { b.replace(std::size_t(at), bytes.size(), bytes); };
    // Degrees become 1/2048 of an arc second: 48.5 gives 357580800, and even 180 degrees fits a
    // signed 32-bit number.
    const double unit = 3600.0 * 2048.0;
    const double lat = s.Latitude * unit, lon = s.Longitude * unit;
    // floor, not truncation, keeps the remainder from 0 to below 1 for southern and western
    // positions too: -0.25 units are stored as -1 and 12 sixteenths.
    const double latWhole = std::floor(lat), lonWhole = std::floor(lon);
    b[0] = s.Quality > 0 ? 1 : 0;
    put(1, BsLe(std::uint32_t(std::int32_t(latWhole)), 4));
    put(5, BsLe(std::uint32_t(std::int32_t(lonWhole)), 4));
    // The sixteenths left over share one byte, latitude in the upper four bits and longitude in
    // the lower four.
    b[9] = char((int((lat - latWhole) * 16.0) << 4) | int((lon - lonWhole) * 16.0));
    put(10, BsLe(std::uint32_t(std::int32_t(std::lround(m_Antenna.Height(s) * 1000.0))), 4));
    put(17, BsLe(20, 2) + BsLe(20, 2) + BsLe(40, 2));
    b[23] = char(std::lround(s.Hdop * 7.07));
    b[24] = char(std::lround(s.Hdop * 7.07));
    b[25] = char(std::lround(s.Vdop * 10.0));
    // Kind 3 (RTK) with RTCM 3 dual-full corrections, 1 (differential) or 0.
    const int kind = s.Quality == 4 || s.Quality == 5 ? 3 : s.Quality == 2 ? 1 : 0;
    // Quality 4 gives 0x39, quality 2 gives 0x13 and no corrections 0x03.
    b[36] = char((kind << 4) | (kind == 3 ? 9 : 3));
    // In tenths of a second, so 1.2 s is sent as 12; a negative age is sent as 0.
    put(37, BsLe(unsigned(std::lround(std::max(0.0, s.CorrectionAge) * 10.0)), 2));
    b[42] = 5;
    b[49] = 0x03;
    std::uint64_t gps = 0, glonass = 0;
    for (const Satellite& sat : s.Satellites) {
        if (!sat.Used)
            continue;
        // One bit per satellite in use: GPS 5 sets bit 4, GLONASS 65 bit 0 and 88 bit 23. The
        // range checks keep the shift within the mask.
        if (sat.Sys == System::Gps && sat.Prn >= 1 && sat.Prn <= 32)
            gps |= std::uint64_t(1) << (sat.Prn - 1);
        else if (sat.Sys == System::Glonass && sat.Prn >= 65 && sat.Prn <= 88)
            glonass |= std::uint64_t(1) << (sat.Prn - 65);
    }
    return b + BsLe(gps, 8) + BsLe(glonass, 8);
}

std::string BracketReceiver::ChannelBody(const ReceiverState& s) const
{
    std::string channels;
    int count = 0;
    for (const Satellite& sat : s.Satellites) {
        int number = 0;
        if (sat.Sys == System::Gps)
            number = sat.Prn;
        else if (sat.Sys == System::Glonass)
            number = sat.Prn - 65 + 38;
        // Other systems keep number 0 and are left out, as are satellites with a negative signal
        // value. At most 63 are listed.
        if (number <= 0 || sat.Snr < 0 || count >= 63)
            continue;
        ++count;
        channels += char(number);
        channels += char(1);
        // Elevation takes the lower 7 bits and azimuth the 9 above: 45 and 180 degrees give
        // 0x5A2D, sent as 2D 5A. Each channel is 10 bytes long.
        channels += BsLe(unsigned(sat.Elevation & 0x7F) | (unsigned(sat.Azimuth) << 7), 2);
        channels += std::string(1, '\0') + char(0) + char(12 << 3) + char(sat.Snr * 4) + std::string(2, '\0');
    }
    std::string head(9, '\0');
    // Known after the loop, which is why the 9-byte head is built last and put in front.
    head[8] = char(count);
    return head + channels;
}

std::string BracketReceiver::ServiceStatusBody(const ReceiverState& s) const
{
    // Locked (9), or searching for the signal (4).
    const int state = m_Locked && s.ServiceLock ? 9 : 4;
    const float value = 160.0f, v1 = 1.5f, v2 = 2.5f;
    // Copies the float's bytes as the host stores them, which matches the little-endian integers
    // of the other records on a little-endian host.
    auto f = [](float v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    // The two layouts: size, identification, beam, state, value, the two
    // locked-state values and the flags (Geozone first).
    static const struct { int size, beam, state, value, v1, v2, flags; } kLayouts[2] = {
        {36, 5, 6, 7, 15, 19, 31}, {35, 4, 5, 6, 10, 14, 30}};
    const bool geozone = m_Family == Family::Geozone;
    const auto& l = kLayouts[geozone ? 0 : 1];
    std::string b(std::size_t(l.size), '\0');
    if (geozone)
        b[0] = 5;
    else
        b.replace(0, 4, BsLe(0x2A400000u, 4));
    b[std::size_t(l.beam)] = 1;
    b[std::size_t(l.state)] = char(state);
    b.replace(std::size_t(l.value), 4, f(value));
    b.replace(std::size_t(l.v1), 4, f(v1));
    b.replace(std::size_t(l.v2), 4, f(v2));
    b[std::size_t(l.flags)] = 1;
    return b;
}

// Turns a body into a finished record and spoils it if a fault is due. Each fault uses up one
// count per record, whatever its name.
std::string BracketReceiver::Frame(const std::string& name, const std::string& body, const ReceiverState& s)
{
    // From Unix time to GPS time: 315964800 is the GPS epoch in Unix seconds and 18 the leap
    // seconds GPS is ahead of UTC. A UtcMs of 315964800000 gives week 0 and 18000 ms.
    const double gpsSeconds = double(s.UtcMs) / 1000.0 - 315964800.0 + 18.0;
    const unsigned week = unsigned(gpsSeconds / 604800.0);
    const auto tow = std::uint32_t(std::llround((gpsSeconds - double(week) * 604800.0) * 1000.0));
    std::string frame = MakeRecord(name, week, tow, body);
    // Replaces the last CRC digit by one that surely differs: "0" becomes "1" and any other digit
    // "0".
    if (Take(BracketFault::BadCrc))
        frame[frame.size() - 1] = frame.back() == '0' ? '1' : '0';
    if (Take(BracketFault::LongLength)) {
        // The length follows the name directly, low byte first, so it now claims 0x7FFF, or 32767
        // bytes. The CRC is left as computed for the true length.
        const std::size_t at = name.size();
        frame[at] = char(0xFF);
        frame[at + 1] = char(0x7F);
    }
    return frame;
}

std::string BracketReceiver::Record(const std::string& name, const ReceiverState& s)
{
    if (name == "PVT1B") {
        std::string body = PvtBody(s);
        // Put in before framing, so the CRC covers it and the record stays valid. It catches
        // readers that split binary records at line ends.
        if (Take(BracketFault::LfInRecord))
            body[43] = '\n';
        return Frame("[PVT1B]", body, s);
    }
    if (name == "CHNLSTATUS1B")
        return Frame("[CHNLSTATUS1B]", ChannelBody(s), s);
    if (name == "RTKSTATUS1B") {
        std::string body(15, '\0');
        body[0] = s.Quality == 4 || s.Quality == 5 ? 1 : 0;
        // Integer division drops the fraction towards zero: 1200 gives 2457, -850 gives -1740 and
        // 25 gives 51.
        body += BsLe(std::uint32_t(std::int32_t(1200 * 2048 / 1000)), 4) + BsLe(std::uint32_t(std::int32_t(-850 * 2048 / 1000)), 4) +
                BsLe(std::uint32_t(std::int32_t(25 * 2048 / 1000)), 4) + std::string(2, '\0');
        return Frame("[RTKSTATUS1B]", body, s);
    }
    if (name == "CXSTATUS1B")
        return Frame("[CXSTATUS1B]", ServiceStatusBody(s), s);
    if (name == "CXSATLIST1B") {
        std::string body(1, char(1));
        const double frequency = 1545.855;
        body += BsLe(643, 2) + std::string(reinterpret_cast<const char*>(&frequency), 8) + char(40) + char(1);
        return Frame("[CXSATLIST1B]", body, s);
    }
    if (name == "CXLICENSEB") {
        std::string body(6, '\0');
        body[0] = 1;
        std::string entry(16, '\0');
        entry[0] = 0;
        entry[1] = 1;
        entry.replace(6, 2, BsLe(9500, 2));
        entry.replace(8, 2, BsLe(10500, 2));
        entry.replace(10, 2, BsLe(0x8000, 2));
        return Frame("[CXLICENSEB]", body + entry, s);
    }
    if (name == "ECHODGPSB") {
        // An RTCM 3 message 1004 echo from station 42.
        std::string body(12, '\0');
        body[0] = 0x70;
        // The 12-bit message number spans two bytes: 1004 is 0x3EC, so 0x3E goes here and 0xC0
        // into the next.
        body[4] = char(1004 >> 4);
        body[5] = char((1004 & 15) << 4);
        body[6] = 42;
        return Frame("[ECHODGPSB]", body, s);
    }
    // This and the text records below bypass Frame: they carry no CRC, and the framing faults
    // leave them alone.
    if (name == "BATSTAT")
        return "[BATSTAT]BAT1,ON,12.4,7.6,24.5,CHARGING,7.2,23.0,FULL\r\n";
    if (name == "RADIOSTAT")
        return "[RADIOSTAT]-82.5,438.12500,1.2,0.4,3,V2.10,RS00917,0.25,2\r\n";
    if (name == "BASEINFOA") {
        // The sign becomes a hemisphere letter, so a latitude of -0.5 is sent as "0.50000000,S".
        return "[BASEINFOA]" + BsFormat("%.8f", std::fabs(m_BaseLatitude)) + (m_BaseLatitude < 0 ? ",S," : ",N,") +
               BsFormat("%.8f", std::fabs(m_BaseLongitude)) + (m_BaseLongitude < 0 ? ",W," : ",E,") +
               BsFormat("%.3f", m_BaseHeight) + "\r\n";
    }
    // Answer takes output requests for names it does not check; one unknown here adds nothing to
    // the epoch.
    return std::string();
}

std::string BracketReceiver::Epoch(const ReceiverState& state)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Last = state;
    m_HaveState = true;
    ++m_EpochCount;
    std::string out;
    // One-time records go out ahead of the standing ones and are then forgotten.
    for (const std::string& once : m_Once)
        out += Record(once, state);
    m_Once.clear();
    for (const auto& [record, interval] : m_Outputs) {
        if (record == "ECHODGPSB") {
            // On change: once more corrections arrived.
            if (m_Corrections.size() > m_EchoedUpTo) {
                m_EchoedUpTo = m_Corrections.size();
                out += Record(record, state);
            }
            continue;
        }
        // Intervals count epochs and lose their fraction: 5 sends at every fifth epoch, while 0
        // and 0.2 send at each one. The count is shared, so an interval of 5 falls on epochs 5, 10
        // and 15 whenever the output was asked for.
        const int every = interval >= 1.0 ? int(interval) : 1;
        if (m_EpochCount % every == 0)
            out += Record(record, state);
    }
    return out;
}

} // namespace gnsssim
