// The ZEMB receiver of the simulator: control packets, the main board's
// replies, the modem, the internal radio, the sensor frames and the OEM
// board behind packet 11.
#include "ZembSim.h"

#include "ChcSim.h"
#include "GnssSim.h"

#include <algorithm>
#include <cstring>

namespace gnsssim {

namespace {

void ZembSimPutBe(std::string& out, const void* value, std::size_t size)
{
    const unsigned char* b = static_cast<const unsigned char*>(value);
    for (std::size_t i = 0; i < size; ++i)
        out.push_back(char(b[size - 1 - i]));
}

void ZembSimPutLe16(std::string& out, int value)
{
    out.push_back(char(value & 0xFF));
    out.push_back(char((value >> 8) & 0xFF));
}

void ZembSimPutBe16(std::string& out, int value)
{
    out.push_back(char((value >> 8) & 0xFF));
    out.push_back(char(value & 0xFF));
}

}   // namespace

std::string ZembControlPacket(int id, const std::string& payload)
{
    std::string p = {char(0x5E), char(id), char(~id & 0xFF), char(payload.size())};
    p += payload;
    unsigned char x = 0;
    for (char c : p)
        x ^= static_cast<unsigned char>(c);
    p.push_back(char(x));
    return p;
}

int TakeZembPacket(std::string& input, int& id, std::string& payload)
{
    for (;;) {
        const std::size_t start = input.find('\x5E');
        if (start == std::string::npos) {
            input.clear();
            return 0;
        }
        input.erase(0, start);
        if (input.size() < 4)
            return 0;
        const int a = static_cast<unsigned char>(input[1]), b = static_cast<unsigned char>(input[2]);
        if (a + b != 255) {
            input.erase(0, 1);
            continue;
        }
        const std::size_t n = static_cast<unsigned char>(input[3]);
        if (input.size() < n + 5)
            return 0;
        unsigned char x = 0;
        for (std::size_t i = 0; i < n + 4; ++i)
            x ^= static_cast<unsigned char>(input[i]);
        const bool good = x == static_cast<unsigned char>(input[n + 4]);
        id = a;
        payload = input.substr(4, n);
        input.erase(0, n + 5);
        return good ? 1 : -1;
    }
}

bool ZembReceiver::Take(ZembFault fault)
{
    auto it = m_Faults.find(fault);
    if (it == m_Faults.end() || it->second <= 0)
        return false;
    --it->second;
    return true;
}

void ZembReceiver::AddFault(ZembFault fault, int count)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Faults[fault] += count;
}

std::vector<ZembReceiver::Command> ZembReceiver::Commands() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Commands;
}

void ZembReceiver::ClearCommands()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Commands.clear();
    m_BoardInput.clear();
}

std::string ZembReceiver::Ids() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    std::string ids;
    for (const Command& c : m_Commands)
        ids += (ids.empty() ? "" : " ") + std::to_string(c.Id);
    return ids;
}

std::vector<std::string> ZembReceiver::BoardInput() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_BoardInput;
}

bool ZembReceiver::Streaming() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Streaming;
}

ZembReceiver::RadioSettings ZembReceiver::GetRadio() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_RadioSettings;
}

void ZembReceiver::SetSignals(const std::vector<int>& signals)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Signals = signals;
    m_SignalPolls = 0;
}

void ZembReceiver::SetSensor(bool on)
{
    SetSensor(on, Sensor());
}

void ZembReceiver::SetSensor(bool on, const Sensor& sensor)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_SensorOn = on;
    m_Sensor = sensor;
}

void ZembReceiver::SetSourceTable(const std::string& text, std::size_t piece)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_SourceTable = text;
    m_SourceTablePiece = std::max<std::size_t>(1, std::min<std::size_t>(piece, 255));
}

void ZembReceiver::SetSilentId(int id)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_SilentId = id;
}

void ZembReceiver::SetRecordingName(const std::string& name)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_RecordingName = name;
}

bool ZembReceiver::WaitForCommand(int id, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(m_Lock);
    return m_Changed.wait_for(lock, timeout, [&] {
        return std::any_of(m_Commands.begin(), m_Commands.end(), [id](const Command& c) { return c.Id == id; });
    });
}

std::string ZembReceiver::Feed(const std::string& bytes)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Input += bytes;
    std::string out;
    for (;;) {
        Command c;
        const int taken = TakeZembPacket(m_Input, c.Id, c.Payload);
        if (taken == 0)
            break;
        if (taken < 0)
            continue;   // a damaged packet is not answered
        m_Commands.push_back(c);
        out += Answer(c);
    }
    m_Changed.notify_all();
    return out;
}

std::string ZembReceiver::Reply(int id, const std::string& payload)
{
    if (Take(ZembFault::WrongId))
        id = id == 200 ? 201 : 200;
    std::string p = ZembControlPacket(id, payload);
    if (Take(ZembFault::BadCheck))
        p.back() = char(p.back() ^ 0x5A);
    return p;
}

std::string ZembReceiver::Answer(const Command& c)
{
    if (c.Id == 11)
        return BoardAnswer(c.Payload);
    if (c.Id == m_SilentId || Take(ZembFault::Silence))
        return std::string();
    const bool gsof = m_Board == Board::Gsof;
    switch (c.Id) {
    case 1: return Reply(1, "ZB-M 3.12");
    case 2: return Reply(2, "ZB-MH 2.0");
    case 3: return Reply(3, "ZB0012345");
    case 4: return Reply(4, "P-7781");
    case 17: return Reply(17, gsof ? "GS 5.40" : "OEM 7.08");
    case 18: return Reply(18, gsof ? "GSH 1.1" : "OEMH 2.3");
    case 5: {
        // 7.89 V big-endian, 8.01 V little-endian, 81 % at byte 12.
        std::string p;
        ZembSimPutBe16(p, 634);
        ZembSimPutLe16(p, 644);
        p.append(4, '\0');
        p.push_back(char(81));
        return Reply(5, p);
    }
    case 6: return Reply(6, std::string(1, gsof ? char(11) : char(1)));
    case 26: return Reply(26, std::string(1, char(int(m_Radio))));
    case 24:
        if (!c.Payload.empty())
            m_ModemPowered = c.Payload[0] == 1;
        m_SignalPolls = 0;
        return Reply(24, "");
    case 40: {
        int signal = 99;
        if (m_ModemPowered && !m_Signals.empty())
            signal = m_Signals[std::min(m_SignalPolls++, m_Signals.size() - 1)];
        return Reply(40, std::string(1, char(signal)));
    }
    case 50: {
        // The table: "more to come", the text in pieces, "complete".
        std::string out = Reply(50, std::string(1, '\x01'));
        for (std::size_t at = 0; at < m_SourceTable.size(); at += m_SourceTablePiece)
            out += Reply(51, m_SourceTable.substr(at, m_SourceTablePiece));
        return out + Reply(50, std::string(1, '\0'));
    }
    case 66: {
        std::string p;
        if (m_Radio == Radio::Channel) {
            p = {char(0), char(2), char(m_RadioSettings.Channel)};
        } else {
            p = {char(5), char(m_RadioSettings.Protocol)};
            ZembSimPutBe(p, &m_RadioSettings.FrequencyMhz, 4);
            p.push_back(char(m_RadioSettings.Spacing));
        }
        return Reply(66, p);
    }
    case 67:
        if (!c.Payload.empty())
            m_RadioSettings.Channel = static_cast<unsigned char>(c.Payload[0]);
        return Reply(67, std::string(1, '\0'));
    case 68: {
        if (c.Payload.size() >= 5) {
            m_RadioSettings.Protocol = '0' + static_cast<unsigned char>(c.Payload[0]);
            std::uint32_t bits = 0;
            for (int i = 1; i <= 4; ++i)
                bits = (bits << 8) | static_cast<unsigned char>(c.Payload[std::size_t(i)]);
            std::memcpy(&m_RadioSettings.FrequencyMhz, &bits, 4);
            if (c.Payload.size() >= 6)
                m_RadioSettings.Spacing = static_cast<unsigned char>(c.Payload[5]);
        }
        return Reply(68, std::string("\x01\x01", 2));
    }
    case 114:
        if (c.Payload.empty()) {
            if (m_Base.size() != 35)
                return Reply(114, std::string(1, '\0'));
            return Reply(114, m_Base);
        }
        if (c.Payload.size() == 35)
            m_Base = c.Payload;
        return Reply(114, "");
    case 115: {
        const int code = c.Payload.empty() ? -1 : static_cast<unsigned char>(c.Payload[0]);
        return Reply(115, std::string(1, char(code >= 0 && code <= 5 ? code : 0x80)));
    }
    case 118:
        // The level calibration runs; the board reports its end in a 117.
        return Reply(117, std::string(36, '\0'));
    case 137: return Reply(137, m_RecordingName);
    default: return Reply(c.Id, std::string(1, '\0'));
    }
}

std::string ZembReceiver::BoardAnswer(const std::string& payload)
{
    m_BoardInput.push_back(payload);
    if (m_Board == Board::Novatel) {
        if (payload.rfind("log ", 0) == 0)
            m_Streaming = true;
        else if (payload.rfind("unlogall", 0) == 0)
            m_Streaming = false;
        return std::string();   // the board's own replies are not read
    }
    if (Take(ZembFault::Nak))
        return std::string(1, '\x15');
    // An application file: records from byte 11 (after the 7-byte header).
    if (payload.size() >= 13 && static_cast<unsigned char>(payload[2]) == 0x64) {
        const unsigned char type = static_cast<unsigned char>(payload[11]);
        if (type == 7 && static_cast<unsigned char>(payload[13]) == 0xFF)
            m_Streaming = false;
        else if (type == 7 && static_cast<unsigned char>(payload[13]) == 10)
            m_Streaming = true;
    }
    return std::string(1, '\x06');
}

std::string ZembReceiver::Epoch(const ReceiverState& state)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    std::string out;
    if (m_Streaming) {
        std::string board = ChcBoardOutput(m_Board == Board::Gsof, state);
        if (Take(m_Board == Board::Gsof ? ZembFault::BadSum : ZembFault::BadCrc) && board.size() > 12)
            board[board.size() - (m_Board == Board::Gsof ? 2 : 1)] ^= 0x11;
        out += board;
    }
    if (m_SensorOn) {
        std::string p(1, '\0');
        for (int v : {m_Sensor.A1, m_Sensor.B1, 0, m_Sensor.Scale, m_Sensor.A2, m_Sensor.B2})
            ZembSimPutLe16(p, v);
        for (int v : {m_Sensor.M1, m_Sensor.M2, m_Sensor.M3})
            ZembSimPutBe16(p, v);
        p.append(18, '\0');
        out += ZembControlPacket(117, p);
    }
    m_Changed.notify_all();
    return out;
}

} // namespace gnsssim
