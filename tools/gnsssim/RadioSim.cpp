#include "RadioSim.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace gnsssim {

namespace {

std::string Format(const char* format, double a)
{
    char text[64];
    std::snprintf(text, sizeof text, format, a);
    return text;
}

std::string Int(int value)
{
    return std::to_string(value);
}

// A copy of a member taken under its lock.
template <class T>
T Locked(std::mutex& lock, const T& value)
{
    std::lock_guard guard(lock);
    return value;
}

// Moves the text up to the first CR or LF out of the input (the line end
// is dropped); false while no line is complete.
bool TakeLine(std::string& input, std::string& line)
{
    const std::size_t end = input.find_first_of("\r\n");
    if (end == std::string::npos)
        return false;
    line = input.substr(0, end);
    input.erase(0, end + 1);
    return true;
}

bool Starts(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

// Pacific Crest reply: 01, the code with its top bit, the value bytes.
std::string PacReply(int code, std::initializer_list<int> values)
{
    std::string reply = "\x01";
    reply.push_back(static_cast<char>(code | 0x80));
    for (int v : values)
        reply.push_back(static_cast<char>(v & 0xFF));
    return reply;
}

// Data bytes that follow each Pacific Crest command code.
int PacDataBytes(int code)
{
    switch (code) {
    case 0x1D: case 0x38: case 0x07: case 0x03: case 0x0B: case 0x29: case 0x58: case 0x05:
        return 1;
    case 0x70:
        return 2;
    default:
        return 0;
    }
}

std::string CaretFrame(int id, const std::string& data)
{
    std::string frame = "\x5E";
    frame.push_back(static_cast<char>(id));
    frame.push_back(static_cast<char>(~id & 0xFF));
    frame.push_back(static_cast<char>(data.size()));
    frame += data;
    unsigned char x = 0;
    for (char c : frame)
        x ^= static_cast<unsigned char>(c);
    frame.push_back(static_cast<char>(x));
    return frame;
}

} // namespace

std::string HexBytes(const std::string& bytes)
{
    std::string out;
    char hex[4];
    for (unsigned char c : bytes) {
        std::snprintf(hex, sizeof hex, out.empty() ? "%02X" : " %02X", c);
        out += hex;
    }
    return out;
}

std::shared_ptr<Peripheral> MakePeripheral(const std::string& name)
{
    static const std::pair<const char*, RadioKind> kRadios[] = {
        {"paccrest", RadioKind::PacCrest}, {"paccrest-ext", RadioKind::PacCrestExt}, {"satel", RadioKind::Satel},
        {"satel-escape", RadioKind::SatelEscape}, {"tervane1", RadioKind::Tervane1},
        {"tervane2", RadioKind::Tervane2}, {"tervane3", RadioKind::Tervane3}, {"55aa", RadioKind::Radio55AA}};
    if (name == "modem")
        return std::make_shared<ModemSim>();
    for (const auto& radio : kRadios)
        if (name == radio.first)
            return std::make_shared<RadioSim>(radio.second);
    return nullptr;
}

// ---- Radios -------------------------------------------------------------------

RadioSim::RadioSim(RadioKind kind, RadioSettings settings) : m_kind(kind), m_s(std::move(settings)) {}

std::vector<std::string> RadioSim::Received() const
{
    return Locked(m_lock, m_received);
}

bool RadioSim::WaitForLast(const std::string& command, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(m_lock);
    return m_got.wait_for(lock, timeout, [&] { return !m_received.empty() && m_received.back() == command; });
}

RadioSettings RadioSim::Settings() const
{
    return Locked(m_lock, m_s);
}

std::string RadioSim::Feed(const std::string& bytes)
{
    std::string answer = Take(bytes);
    m_got.notify_all();
    return answer;
}

std::string RadioSim::Take(const std::string& bytes)
{
    std::lock_guard lock(m_lock);
    m_input += bytes;
    std::string answer;
    if (m_kind == RadioKind::PacCrest || m_kind == RadioKind::PacCrestExt || m_kind == RadioKind::Radio55AA)
        return Binary(m_input);
    for (;;) {
        // The escapes arrive one character at a time, without a line end.
        while (!m_input.empty() && (m_input[0] == '+' || m_input[0] == '-') && m_kind == RadioKind::SatelEscape) {
            m_received.push_back(std::string(1, m_input[0]));
            m_input.erase(0, 1);
        }
        if ((m_kind == RadioKind::Tervane1 && m_input == "+++") || (m_kind != RadioKind::Tervane1 && m_input == "++++")) {
            const std::string line = m_input;
            m_input.clear();
            answer += Text(line);
            continue;
        }
        std::string line;
        if (!TakeLine(m_input, line))
            break;
        if (!line.empty())
            answer += Text(line);
    }
    return answer;
}

std::string RadioSim::Binary(std::string& in)
{
    std::string answer;
    while (!in.empty()) {
        if (Starts(in, "+++")) {
            m_received.push_back("+++");
            in.erase(0, 3);
            continue;
        }
        if (m_kind == RadioKind::Radio55AA) {
            if (in.size() < 3)
                break;
            if (static_cast<unsigned char>(in[0]) != 0x55 || static_cast<unsigned char>(in[1]) != 0xAA) {
                in.erase(0, 1);
                continue;
            }
            const std::size_t total = static_cast<unsigned char>(in[2]) + 4u;
            if (in.size() < total)
                break;
            const std::string command = in.substr(0, total);
            in.erase(0, total);
            m_received.push_back(HexBytes(command));
            const unsigned char op = static_cast<unsigned char>(command[3]);
            if (op == 0x24) {
                answer += std::string("\x55\xAB\x03\x24", 4) + static_cast<char>(m_s.Channel);
            } else if (op == 0x07 && command.size() >= 5) {
                m_s.Channel = static_cast<unsigned char>(command[4]);
                answer += std::string("\x55\xAB\x02\x20\x00\x22", 6);
            }
            continue;
        }
        if (in[0] != '\x01') {
            in.erase(0, 1);
            continue;
        }
        if (in.size() < 3)
            break;
        const int code = static_cast<unsigned char>(in[1]);
        const std::size_t total = 3u + static_cast<std::size_t>(PacDataBytes(code));
        if (in.size() < total)
            break;
        const std::string command = in.substr(0, total);
        in.erase(0, total);
        m_received.push_back(HexBytes(command));
        const int data = total > 3 ? static_cast<unsigned char>(command[2]) : 0;
        const bool ext = m_kind == RadioKind::PacCrestExt;
        switch (code) {
        case 0x08: answer += PacReply(code, {m_s.Protocol}); break;
        case 0x04: answer += PacReply(code, {m_s.Channel}); break;
        case 0x0C: answer += PacReply(code, {m_s.Scrambler}); break;
        case 0x2A: answer += PacReply(code, {m_s.Setting2A}); break;
        case 0x59: answer += PacReply(code, {m_s.Setting59}); break;
        case 0x34: answer += PacReply(code, {m_s.Model}); break;
        case 0x33: answer += PacReply(code, {0, 2, 0, 5, 0, 10}); break;
        case 0x36: answer += PacReply(code, {m_s.Spacing}); break;
        case 0x06: answer += PacReply(code, {m_s.LinkRate}); break;
        case 0x38: {
            // Channels beyond the table answer with status 1.
            if (data < 1 || data > static_cast<int>(m_s.ChannelsMHz.size())) {
                answer += PacReply(code, {1, 0, 0, 0, 0});
            } else {
                const unsigned hz = static_cast<unsigned>(std::lround(m_s.ChannelsMHz[data - 1] * 1e6));
                answer += PacReply(code, {0, int(hz >> 24), int(hz >> 16), int(hz >> 8), int(hz)});
            }
            break;
        }
        case 0x07: m_s.Protocol = data; answer += PacReply(code, {0}); break;
        case 0x03: m_s.Channel = data; answer += PacReply(code, {0}); break;
        case 0x0B: m_s.Scrambler = data; answer += PacReply(code, {0}); break;
        case 0x29: m_s.Setting2A = data; answer += PacReply(code, {0}); break;
        case 0x58: m_s.Setting59 = data; answer += PacReply(code, {0}); break;
        case 0x05: m_s.LinkRate = data; answer += PacReply(code, {0}); break;
        case 0x70: m_s.Spacing = static_cast<unsigned char>(command[3]); answer += PacReply(code, {0}); break;
        case 0x1E: case 0x1D: answer += PacReply(code, {0}); break;
        default: break;
        }
        (void)ext;
    }
    return answer;
}

std::string RadioSim::Text(const std::string& line)
{
    m_received.push_back(line);
    if (m_kind == RadioKind::Satel || m_kind == RadioKind::SatelEscape)
        return Satel(line);
    return Tervane(line);
}

std::string RadioSim::Satel(const std::string& line)
{
    auto accepts = [&](int power) { return std::find(m_s.Powers.begin(), m_s.Powers.end(), power) != m_s.Powers.end(); };
    if (line == "SL%D?") return m_s.ModelName + "\r\n";
    if (line == "SL%V?") return "V3.45\r\n";
    if (line == "SL&F?") return Format("%9.5f MHz\r\n", m_s.FrequencyMHz);
    if (line == "SL@P?") return Format("%5.0f mW\r\n", m_s.PowerMw);
    if (line == "SL&W?") return Format("%.1f kHz\r\n", m_s.Spacing / 1000.0);
    if (line == "SL@S?") return Int(m_s.Protocol) + "\r\n";
    if (line == "SL@E?") return "0,1,2\r\n";
    if (line == "SL%F?") return Int(m_s.Fec) + "\r\n";
    if (line == "SL$C?") return Int(static_cast<int>(m_s.ChannelsMHz.size())) + "\r\n";
    if (line == "SL$F?") return Int(m_s.Channel) + "\r\n";
    if (Starts(line, "SL$L?")) {
        const int index = std::atoi(line.c_str() + 5);
        if (index < 0 || index >= static_cast<int>(m_s.ChannelsMHz.size()))
            return "ERROR\r\n";
        char text[64];
        std::snprintf(text, sizeof text, "CH %02d,TX %.6f MHz\r\n", index + 1, m_s.ChannelsMHz[index]);
        return text;
    }
    if (Starts(line, "SL&F=")) {
        const double mhz = std::atof(line.c_str() + 5);
        if (mhz < m_s.MinMHz || mhz > m_s.MaxMHz)
            return "ERROR\r\n";
        m_s.FrequencyMHz = mhz;
        return "OK\r\n";
    }
    if (Starts(line, "SL@P=")) {
        const int power = std::atoi(line.c_str() + 5);
        if (!accepts(power))
            return "ERROR\r\n";
        m_s.PowerMw = power;
        return "OK\r\n";
    }
    if (Starts(line, "SL&W=")) { m_s.Spacing = std::atoi(line.c_str() + 5) * 10; return "OK\r\n"; }
    if (Starts(line, "SL@S=")) { m_s.Protocol = std::atoi(line.c_str() + 5); return "OK\r\n"; }
    if (Starts(line, "SL%F=")) { m_s.Fec = std::atoi(line.c_str() + 5); return "OK\r\n"; }
    if (Starts(line, "SL$D=") || Starts(line, "SL$F=")) { m_s.Channel = std::atoi(line.c_str() + 5); return "OK\r\n"; }
    if (Starts(line, "SL$M=") || Starts(line, "SL$L=") || line == "SL**>") return "OK\r\n";
    return "ERROR\r\n";
}

std::string RadioSim::Tervane(const std::string& line)
{
    const std::string ok = "@00\r\n", refused = "@01\r\n";
    auto value = [&](const char* command) { return std::atoi(line.c_str() + std::strlen(command)); };
    const bool first = m_kind == RadioKind::Tervane1, third = m_kind == RadioKind::Tervane3;
    if (line == "+++" || line == "++++") {
        if (m_entryTries++ < m_s.EntryRefusals)
            return refused;
        return ok;
    }
    if (line == "datamode")
        return std::string();
    if (line == "state temp") return "31.5C\r\n";
    if (line == "info sw") return "RFM-3.2\r\n";
    if (line == "ati") return "Software = Version: 4.1.0\r\n" + ok;
    if (line == "link pwrw") return Int(m_s.PowerMw) + "\r\n";
    if (Starts(line, "link pwrw ")) {
        const int power = value("link pwrw ");
        if (std::find(m_s.Powers.begin(), m_s.Powers.end(), power) == m_s.Powers.end())
            return refused;
        m_s.PowerMw = power;
        return ok;
    }
    if ((first && line == "map") || (!first && line == "link map")) {
        if (first && !m_s.HasMap)
            return refused;
        std::string lines;
        char text[96];
        for (std::size_t i = 0; i < m_s.ChannelsMHz.size(); ++i) {
            if (first)
                std::snprintf(text, sizeof text, "C%zu F%.0f W12500 P0\r\n", i + 1, m_s.ChannelsMHz[i] * 1e6);
            else if (third)
                std::snprintf(text, sizeof text, "%.0f,0,x\r\n", m_s.ChannelsMHz[i] * 1e6);
            else
                std::snprintf(text, sizeof text, "%zu,a,b\r\n", i + 1);
            lines += text;
        }
        return lines + ok;
    }
    if (line == "link chan") return Int(m_s.Channel) + "\r\n";
    if (Starts(line, "link chan ")) {
        const int channel = value("link chan ");
        if (channel < 1 || channel > static_cast<int>(m_s.ChannelsMHz.size()))
            return refused;
        m_s.Channel = channel;
        m_s.FrequencyMHz = m_s.ChannelsMHz[channel - 1];
        return ok;
    }
    if (line == "state freq") return Format("%.6f\r\n", m_s.FrequencyMHz);
    if (line == "link freq") return Format("%.0f\r\n", m_s.FrequencyMHz * 1e6);
    if (Starts(line, "link freq ")) { m_s.FrequencyMHz = value("link freq ") / 1e6; return ok; }
    if (line == "link prot") return Int(m_s.Protocol) + "\r\n";
    if (Starts(line, "link prot ")) { m_s.Protocol = value("link prot "); return ok; }
    if (line == "link mod") return Int(m_s.Modulation) + "\r\n";
    if (Starts(line, "link mod ")) { m_s.Modulation = value("link mod "); return ok; }
    if (line == "link scram") return Int(m_s.Scrambler) + "\r\n";
    if (Starts(line, "link scram ")) { m_s.Scrambler = value("link scram "); return ok; }
    if (line == "link space") return Int(m_s.Spacing) + "\r\n";
    if (Starts(line, "link space ")) { m_s.Spacing = value("link space "); return ok; }
    if (line == "link fec") return Int(m_s.Fec) + "\r\n";
    if (Starts(line, "link fec ")) { m_s.Fec = value("link fec "); return ok; }
    if (line == "save") return ok;
    return refused;
}

// ---- The internal modem -----------------------------------------------------

ModemSim::ModemSim(ModemSettings settings) : m_s(std::move(settings)) {}

std::vector<std::string> ModemSim::Received() const
{
    return Locked(m_lock, m_received);
}

ModemSettings ModemSim::Settings() const
{
    return Locked(m_lock, m_s);
}

std::string ModemSim::StoredHost() const
{
    return Locked(m_lock, m_host);
}

std::string ModemSim::StoredMount() const
{
    return Locked(m_lock, m_mount);
}

int ModemSim::Resets() const
{
    return Locked(m_lock, m_resets);
}

std::string ModemSim::SourceTable() const
{
    std::string table = "SOURCETABLE 200 OK\r\nServer: modem caster\r\n\r\n";
    table += "CAS;" + m_s.Host + ";" + std::to_string(m_s.Port) + ";Caster;none;0;DEU;50.1;8.6;0.0.0.0;0;none\r\n";
    for (const std::string& mount : m_s.MountPoints)
        table += "STR;" + mount + ";Frankfurt;RTCM 3.2;1004(1),1012(1);2;GPS+GLO;NET;DEU;50.10;8.60;1;1;sim;none;B;N;9600;\r\n";
    return table + "ENDSOURCETABLE\r\n";
}

std::string ModemSim::Feed(const std::string& bytes)
{
    std::lock_guard lock(m_lock);
    m_input += bytes;
    std::string answer;
    while (!m_input.empty()) {
        const unsigned char first = static_cast<unsigned char>(m_input[0]);
        if (first == '$' && m_input.size() >= 2 && m_input.size() >= 3 &&
            static_cast<unsigned char>(m_input[2]) == static_cast<unsigned char>(~static_cast<unsigned char>(m_input[1]))) {
            if (m_input.size() < 5)
                break;
            const std::size_t n = static_cast<unsigned char>(m_input[3]) | (static_cast<unsigned char>(m_input[4]) << 8);
            if (m_input.size() < n + 6)
                break;
            const std::string packet = m_input.substr(0, n + 6);
            m_input.erase(0, n + 6);
            m_received.push_back("$" + HexBytes(packet));
            answer += packet;   // the modem echoes its packets
            continue;
        }
        if (first == 0x5E) {
            if (m_input.size() < 4)
                break;
            const std::size_t n = static_cast<unsigned char>(m_input[3]);
            if (m_input.size() < n + 5)
                break;
            const std::string packet = m_input.substr(0, n + 5);
            m_input.erase(0, n + 5);
            m_received.push_back("^" + HexBytes(packet));
            if (m_s.SilentPackets > 0) {
                --m_s.SilentPackets;
                continue;
            }
            answer += Caret(static_cast<unsigned char>(packet[1]), packet.substr(4, n));
            continue;
        }
        if (first == '\r' || first == '\n') {
            m_input.erase(0, 1);
            continue;
        }
        // "ARDENO,GGA," carries its sentence in quotes and no line end.
        if (Starts(m_input, "ARDENO,GGA,\"")) {
            const std::size_t close = m_input.find('"', 12);
            if (close == std::string::npos)
                break;
            const std::string line = m_input.substr(0, close + 1);
            m_input.erase(0, close + 1);
            answer += Ardeno(line);
            continue;
        }
        std::string line;
        if (!TakeLine(m_input, line))
            break;
        answer += Ardeno(line);
    }
    return answer;
}

std::string ModemSim::Caret(int id, const std::string& data)
{
    switch (id) {
    case 1: return CaretFrame(id, "SIM-RX1");
    case 5: return CaretFrame(id, std::string("\x01\x00", 2));
    case 24: case 25: case 27: return CaretFrame(id, std::string(1, '\0'));
    case 66: {
        std::string reply(1, static_cast<char>(m_s.RadioKind));
        if (m_s.RadioKind == 32) {
            unsigned bits = 0;
            std::memcpy(&bits, &m_s.RadioMHz, sizeof bits);
            reply += '\x01';
            for (int shift = 24; shift >= 0; shift -= 8)
                reply.push_back(static_cast<char>((bits >> shift) & 0xFF));
        } else {
            reply += '\x03';
            reply.push_back(static_cast<char>(m_s.RadioChannel));
        }
        if (m_s.RadioReplyPadded)
            reply.push_back('\0');
        return CaretFrame(id, reply);
    }
    case 67:
        if (data.size() == 1 && static_cast<unsigned char>(data[0]) <= 15) {
            m_s.RadioChannel = data[0];
            return CaretFrame(id, std::string(1, '\0'));
        }
        return CaretFrame(id, std::string(1, '\x01'));
    case 68:
        if (data.size() == 5) {
            unsigned bits = 0;
            for (int i = 1; i <= 4; ++i)
                bits = (bits << 8) | static_cast<unsigned char>(data[i]);
            std::memcpy(&m_s.RadioMHz, &bits, sizeof bits);
            return CaretFrame(id, std::string("\x01\x01", 2));
        }
        return CaretFrame(id, std::string("\x00\x00", 2));
    case 50: {
        // The table in chunks: a clearing 50, the 51s, and the closing 50.
        std::string reply = CaretFrame(50, std::string(1, '\x01'));
        const std::string table = SourceTable();
        const std::size_t step = static_cast<std::size_t>(std::max(1, m_s.ChunkSize));
        for (std::size_t at = 0; at < table.size(); at += step)
            reply += CaretFrame(51, table.substr(at, step));
        return reply + CaretFrame(50, std::string(1, '\0'));
    }
    default:
        return std::string();
    }
}

std::string ModemSim::Ardeno(const std::string& line)
{
    m_received.push_back(line);
    if (!Starts(line, "ARDENO,"))
        return std::string();
    std::vector<std::string> fields;
    for (std::size_t at = 0;;) {
        const std::size_t comma = line.find(',', at);
        fields.push_back(line.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
        if (comma == std::string::npos)
            break;
        at = comma + 1;
    }
    const std::string verb = fields.size() > 1 ? fields[1] : std::string();
    if (verb == "CLOSE")
        return "ARDENO,CLOSE,OK\r\n";
    if (verb == "CSQ") {
        const int quality = m_s.SignalReplies.empty() ? 99
                            : m_s.SignalReplies[std::min(m_signalIndex, m_s.SignalReplies.size() - 1)];
        ++m_signalIndex;
        return "ARDENO,CSQ," + std::to_string(quality) + "\r\n";
    }
    if (verb == "READALL") {
        return "ARDENO,ALL,GPRS,NTRIP,19200,115200,OFF,10," + m_host + "," + std::to_string(m_port) + ",," +
               m_mount + ",x,y," + m_apn + "\r\n";
    }
    if (verb == "IPSET") {
        m_host = fields.size() > 2 ? fields[2] : std::string();
        m_port = fields.size() > 3 ? std::atoi(fields[3].c_str()) : 0;
        m_mount = fields.size() > 4 ? fields[4] : std::string();
    } else if (verb == "APN") {
        m_apn = fields.size() > 2 ? fields[2] : std::string();
    } else if (verb == "RESET") {
        ++m_resets;
    } else if (verb == "OPEN") {
        if (m_host != m_s.Host || m_port != m_s.Port)
            return "ARDENO,OPEN,ERROR\r\n";
        if (m_mount.empty())
            return "ARDENO,OPEN,OK\r\n" + SourceTable();
        if (std::find(m_s.MountPoints.begin(), m_s.MountPoints.end(), m_mount) == m_s.MountPoints.end())
            return "ARDENO,OPEN,OK\r\nHTTP/1.0 404 Not Found\r\n";
        return "ARDENO,OPEN,OK\r\nICY 200 OK\r\n";
    }
    return "ARDENO," + verb + ",OK\r\n";
}

} // namespace gnsssim
