// The CHC receiver of the simulator: frames, the receiver's answers, the
// boards' input and the board output handed over in batches.
#include "ChcSim.h"

#include "GnssSim.h"
#include "NovatelSim.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace gnsssim {

namespace {

// Simulates a CHC receiver as a byte-level dialogue. Incoming bytes collect in a buffer, are cut
// into checksummed "$$" frames, and are answered according to their two-letter code. Commands for
// the positioning board and for the radio and GSM modules travel as payloads inside these frames,
// with framing of their own. Epoch output starts once the board has been configured through "RZ"
// frames and an "RG" frame has granted a number of messages, and it uses that number up. One mutex
// guards the shared state, and a condition variable wakes callers waiting for corrections or for
// the output count to change.
constexpr std::int64_t kGpsEpochMs = 315964800000;   // 1980-01-06 in Unix milliseconds
// GPS time runs ahead of UTC by the leap seconds, 18 s here, so this is added when UTC is turned
// into GPS time.
constexpr std::int64_t kLeapMs = 18000;
constexpr std::int64_t kWeekMs = 604800000;
constexpr double kRadians = 3.14159265358979323846 / 180.0;
// With the nine bytes of framing, a full piece makes a 129-byte frame.
constexpr std::size_t kRgPiece = 120;   // board bytes per "RG" frame

// Appends the value with its bytes reversed, which is big-endian order on a little-endian host.
// GSOF records use it; the Novatel logs use PutLe.
template <class T>
void PutBe(std::string& out, T value)
{
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    for (std::size_t i = 0; i < sizeof(T); ++i)
        out.push_back(char(bytes[sizeof(T) - 1 - i]));
}

// Appends the bytes as they lie in memory, so the result is little-endian on a little-endian host.
template <class T>
void PutLe(std::string& out, T value)
{
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out.append(bytes, sizeof(T));
}

// Prefixes the data with a type byte and a length byte; a length above 255 does not fit.
std::string Record(int type, const std::string& data)
{
    return std::string(1, char(type)) + char(data.size()) + data;
}

int UsedSatellites(const ReceiverState& s)
{
    return int(std::count_if(s.Satellites.begin(), s.Satellites.end(), [](const Satellite& x) { return x.Used; }));
}

}   // namespace

// Layout: "$$", two code letters, route, payload length, payload, XOR, CR LF. The length is a
// single byte, so a payload may hold at most 255 bytes.
std::string ChcFrame(const std::string& code, int route, const std::string& payload)
{
    std::string frame = "$$" + code.substr(0, 2);
    frame.push_back(char(route));
    frame.push_back(char(payload.size()));
    frame += payload;
    unsigned char x = 0;
    // The XOR starts after "$$" and covers code, route, length and payload. For "SD", route 0x18
    // and no payload: 0x53 ^ 0x44 ^ 0x18 ^ 0x00 = 0x0F.
    for (std::size_t i = 2; i < frame.size(); ++i)
        x ^= static_cast<unsigned char>(frame[i]);
    frame.push_back(char(x));
    return frame + "\r\n";
}

// Returns 1 for a good frame, -1 for a bad one and 0 when more bytes are needed. Call it again
// until it returns 0; the unfinished rest stays in the input for the next bytes.
int TakeChcFrame(std::string& input, std::string& code, int& route, std::string& payload)
{
    const std::size_t start = input.find("$$");
    if (start == std::string::npos) {
        // Without a marker the bytes are noise, but the last one is kept because it may be the
        // first "$" of a marker split between two reads.
        input.erase(0, input.size() > 1 ? input.size() - 1 : 0);
        return 0;
    }
    input.erase(0, start);
    if (input.size() < 6)
        return 0;
    const std::size_t n = static_cast<unsigned char>(input[5]);
    // Nine bytes surround the payload: marker 2, code 2, route 1, length 1, XOR 1, CR LF 2. An
    // empty payload therefore needs 9 bytes in all.
    if (input.size() < n + 9)
        return 0;
    unsigned char x = 0;
    for (std::size_t i = 2; i < 6 + n; ++i)
        x ^= static_cast<unsigned char>(input[i]);
    const bool good = x == static_cast<unsigned char>(input[6 + n]) && input.compare(7 + n, 2, "\r\n") == 0;
    code = input.substr(2, 2);
    route = static_cast<unsigned char>(input[4]);
    payload = input.substr(6, n);
    // A bad frame loses just its marker, not its stated length, since that length may itself be
    // damaged. The next call can then find a true frame that begins inside these bytes.
    input.erase(0, good ? n + 9 : 2);
    return good ? 1 : -1;
}

// Wraps the data as start byte 0x02, a zero status, type, length, data, sum and end byte 0x03.
// That is six bytes more than the data, the figure TakeBoardBytes and Epoch use to find a packet's
// end.
std::string TrimblePacket(int type, const std::string& data)
{
    std::string packet = {char(0x02), char(0), char(type), char(data.size())};
    packet += data;
    unsigned char sum = 0;
    // The sum modulo 256 leaves out the start byte. Type 0x40 with data 1, 0, 1 gives 0x00 + 0x40
    // + 3 + 2 = 0x45.
    for (std::size_t i = 1; i < packet.size(); ++i)
        sum = static_cast<unsigned char>(sum + static_cast<unsigned char>(packet[i]));
    packet.push_back(char(sum));
    packet.push_back(char(0x03));
    return packet;
}

std::string GsofPage(int transmission, int page, int lastPage, const std::string& records)
{
    return TrimblePacket(0x40, std::string{char(transmission), char(page), char(lastPage)} + records);
}

// Five header bytes, the data and an XOR over everything before it. The id is followed by its
// complement, and the two XOR to 0xFF, so id 43 without data ends in 0x40 ^ 0xFF = 0xBF.
std::string ChcModulePacket(int id, const std::string& data)
{
    std::string packet = {char(0x40), char(id), char(~id), char(data.size()), char(0)};
    packet += data;
    unsigned char x = 0;
    for (char c : packet)
        x ^= static_cast<unsigned char>(c);
    packet.push_back(char(x));
    return packet;
}

std::vector<ChcReceiver::ModuleCommand> ChcReceiver::ModuleCommands() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_ModuleCommands;
}

ChcReceiver::RadioSettings ChcReceiver::GetRadio() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_RadioSettings;
}

void ChcReceiver::SetRadio(const RadioSettings& radio)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_RadioSettings = radio;
}

void ChcReceiver::SetGsmStates(const std::vector<int>& states)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_GsmStates = states;
}

std::string ChcReceiver::Corrections() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Corrections;
}

// The size counts all correction bytes gathered so far, not those since the call, and
// ClearCommands does not reset it. Returns false if the timeout passes first.
bool ChcReceiver::WaitForCorrections(std::size_t bytes, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(m_Lock);
    return m_Changed.wait_for(lock, timeout, [&] { return m_Corrections.size() >= bytes; });
}

// Runs with m_Lock already held by Feed, so it must not lock again. Accepted packets are logged
// before the id is looked at, so ids that get no answer are logged too.
std::string ChcReceiver::ModuleAnswer(int route, const std::string& packet)
{
    // A packet that is not whole or whose XOR is wrong goes unanswered.
    if (packet.size() < 6 || static_cast<unsigned char>(packet[0]) != 0x40 ||
        static_cast<unsigned char>(packet[2]) != static_cast<unsigned char>(~packet[1]) ||
        packet.size() != static_cast<unsigned char>(packet[3]) + 6u)
        return std::string();
    unsigned char x = 0;
    for (std::size_t i = 0; i + 1 < packet.size(); ++i)
        x ^= static_cast<unsigned char>(packet[i]);
    if (x != static_cast<unsigned char>(packet.back()))
        return std::string();
    const int id = static_cast<unsigned char>(packet[1]);
    const std::string data = packet.substr(5, packet.size() - 6);
    m_ModuleCommands.push_back({id, data});
    // Data bytes that are missing read as 0, so a setting command without data stores zero.
    const auto byte = [&data](std::size_t i) { return i < data.size() ? static_cast<unsigned char>(data[i]) : 0; };
    RadioSettings& r = m_RadioSettings;
    // Replies: data bytes 0-1 zero, the value from data byte 2.
    const auto reply = [&](const std::string& values) {
        return ChcFrame("VI", route, ChcModulePacket(id, std::string(2, '\0') + values));
    };
    const bool radio = m_Radio == Radio::Chc || m_Radio == Radio::Satel;
    switch (id) {
    case 43:
        // Dialling restarts the scripted states from the first one.
        m_GsmDialled = true;
        m_GsmPolls = 0;
        return std::string();   // answered by the status polls
    case 99: {
        int status = 0;
        // Each poll after dialling consumes one scripted state, then 4 is reported for good.
        // States 1, 2 give 1, 2, 4, 4; before dialling the status is 0.
        if (m_GsmDialled)
            status = m_GsmPolls < m_GsmStates.size() ? m_GsmStates[m_GsmPolls++] : 4;
        return reply(std::string{char(status), 0, 0, 0, 0});
    }
    case 96: r.Protocol = byte(0); break;
    // The frequency comes low byte first, in steps of 12.5 kHz: 0xA0, 0x8C is 36000 steps, or
    // 450.000 MHz.
    case 109: r.Steps = byte(0) | (byte(1) << 8); break;
    case 117: r.Power = byte(0); break;
    case 130: r.Fec = byte(0); break;
    case 134: r.Channel = byte(0); break;
    case 136: r.Spacing = byte(0); break;
    case 110:
        // Without a Chc or Satel radio this query stays unanswered; the other settings queries
        // answer regardless.
        if (!radio)
            return std::string();
        return reply(std::string{char(r.Protocol), char(r.Steps & 0xFF), char(r.Steps >> 8), 0, 0});
    case 118: return reply(std::string{char(r.Power), 0, 0});
    case 131: return reply(std::string{char(r.Fec), 0, 0});
    case 135: return reply(std::string{char(r.Channel), 0, 0});
    case 137: return reply(std::string{char(r.Spacing), 0, 0});
    // The table holds 16 channels of two bytes, low byte first, from 36000 to 36030 steps (450.375
    // MHz), with two zero bytes on either side.
    case 133: {
        std::string table;
        for (int i = 0; i < 16; ++i) {
            const int steps = 36000 + 2 * i;   // 450.000 MHz upwards in 25 kHz
            table.push_back(char(steps & 0xFF));
            table.push_back(char(steps >> 8));
        }
        return ChcFrame("VI", route, ChcModulePacket(id, std::string(2, '\0') + table + std::string(2, '\0')));
    }
    default: break;
    }
    // Setting commands and unknown ids end here, acknowledged with the two zero bytes alone.
    return reply("");
}

// Counts add up: two calls with 1 make the fault strike twice.
void ChcReceiver::AddFault(ChcFault fault, int count)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Faults[fault] += count;
}

// Uses up one pending fault if there is one. The caller must hold m_Lock.
bool ChcReceiver::Take(ChcFault fault)
{
    auto it = m_Faults.find(fault);
    if (it == m_Faults.end() || it->second <= 0)
        return false;
    --it->second;
    return true;
}

std::vector<ChcReceiver::Command> ChcReceiver::Commands() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Commands;
}

// Empties the three command logs. Settings, corrections, pending faults, half-received input and
// the output count stay as they are.
void ChcReceiver::ClearCommands()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Commands.clear();
    m_BoardInput.clear();
    m_ModuleCommands.clear();
}

std::vector<std::string> ChcReceiver::BoardInput() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_BoardInput;
}

int ChcReceiver::OutputsLeft() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_OutputsLeft;
}

// Waits for an exact count. Epoch holds the lock while it sends several messages, so a value
// passed on the way is not seen: going from 2 to 0 in one epoch never shows 1.
bool ChcReceiver::WaitForOutputsLeft(int count, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(m_Lock);
    return m_Changed.wait_for(lock, timeout, [&] { return m_OutputsLeft == count; });
}

bool ChcReceiver::Streaming() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Configured;
}

// Handles the complete frames in the buffer in order and returns their answers joined together. A
// frame split over several calls is handled once its last byte arrives.
std::string ChcReceiver::Feed(const std::string& bytes)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Input += bytes;
    std::string answers, code, payload;
    int route = 0;
    for (int taken; (taken = TakeChcFrame(m_Input, code, route, payload)) != 0;) {
        if (taken < 0)
            continue;   // a bad sum: the receiver ignores the frame
        const Command command{code, route, payload};
        m_Commands.push_back(command);
        // A silenced command is already logged but is not carried out, so it changes no setting
        // and grants no output.
        if (Take(ChcFault::Silence))
            continue;
        std::string answer = Answer(command);
        // The emptiness test comes first, so a command without an answer does not use up the
        // fault. The XOR byte stands just before CR LF, third from the end; in the three-frame
        // "SI" answer this damages the last frame.
        if (!answer.empty() && Take(ChcFault::BadSum))
            answer[answer.size() - 3] = char(answer[answer.size() - 3] ^ 0x5A);
        answers += answer;
    }
    m_Changed.notify_all();
    return answers;
}

// Board input may be cut anywhere between "RZ" frames, so it is gathered in m_BoardBytes and taken
// out in whole lines or packets. Recognising an output request sets m_Configured, without which
// Epoch sends nothing.
void ChcReceiver::TakeBoardBytes(const std::string& bytes)
{
    if (m_Board == Board::Novatel) {
        m_BoardBytes += bytes;
        for (std::size_t end; (end = m_BoardBytes.find("\r\n")) != std::string::npos;) {
            const std::string line = m_BoardBytes.substr(0, end);
            m_BoardBytes.erase(0, end + 2);
            m_BoardInput.push_back(line);
            // The match is case-sensitive and must begin at the start of the line.
            if (line.rfind("log bestposb", 0) == 0)
                m_Configured = true;
        }
        return;
    }
    // GSOF board: packets are joined from the pieces until the length byte
    // says they are whole.
    m_BoardBytes += bytes;
    while (m_BoardBytes.size() >= 4) {
        // The length byte counts the data alone; start, status, type, length, sum and end add six.
        const std::size_t whole = static_cast<unsigned char>(m_BoardBytes[3]) + 6u;
        if (m_BoardBytes.size() < whole)
            return;
        const std::string packet = m_BoardBytes.substr(0, whole);
        m_BoardBytes.erase(0, whole);
        m_BoardInput.push_back(packet);
        // An application file holding output records (type 7).
        if (packet.size() > 11 && static_cast<unsigned char>(packet[2]) == 0x64 && packet[11] == 7)
            m_Configured = true;
    }
}

// Called by Feed under m_Lock. Codes without a branch of their own are acknowledged by an empty
// frame with the same code and route.
std::string ChcReceiver::Answer(const Command& c)
{
    const int route = c.Route;
    if (c.Code == "SI") {
        const std::string info = Info();
        std::string first = ChcFrame("SI", route, info.substr(0, 55));
        std::string second = ChcFrame("SI", route, info.substr(55, 55));
        // The 128 information bytes go out as 55, 55 and 18. The short variant drops byte 127 but
        // still holds byte 126, the internal radio.
        std::string third = ChcFrame("SI", route, info.substr(110, Take(ChcFault::ShortInfo) ? 17 : 18));
        if (Take(ChcFault::InfoOrder))
            return third + first + second;
        return first + second + third;
    }
    if (c.Code == "SD")
        return ChcFrame("SD", route, std::string{char(0), char(m_Battery), char(0), char(0), char(0)});
    if (c.Code == "RG") {
        // The granted count replaces what was left rather than adding to it; an empty payload
        // stops the output.
        m_OutputsLeft = c.Payload.empty() ? 0 : static_cast<unsigned char>(c.Payload[0]);
        return ChcFrame("RG", route, "");
    }
    // There is no return here: once the board has its bytes, control runs on to the plain
    // acknowledgement at the end.
    if (c.Code == "RZ")
        TakeBoardBytes(c.Payload);
    if (c.Code == "VS")
        return ModuleAnswer(route, c.Payload);
    if (c.Code == "VD") {
        m_Corrections += c.Payload;   // written through to the board, never answered
        return std::string();
    }
    return ChcFrame(c.Code, route, "");
}

std::string ChcReceiver::Info() const
{
    // The block must stay 128 bytes long, because Answer cuts it at fixed offsets. Both
    // replacements overwrite as many bytes as they insert, so nothing shifts.
    std::string info(128, '\0');
    const std::string identity = "HV2.1 X91B2201457 X91+";
    info.replace(0, identity.size(), identity);
    info.replace(52, 5, "4.1.3");
    info[59] = 2;                                     // radio model: FX589 450-470 MHz
    info[90] = m_Board == Board::Novatel ? 1 : 2;     // board
    info[126] = char(m_Radio);                        // internal radio
    return info;
}

std::string ChcReceiver::BoardMessages(const ReceiverState& state) const
{
    return ChcBoardOutput(m_Board == Board::Gsof, state);
}

// Builds two messages per epoch in either format: a satellite page and a solution page for GSOF,
// or logs 42 and 174 for Novatel. They are returned joined, and Epoch finds the borders again from
// their headers.
std::string ChcBoardOutput(bool gsof, const ReceiverState& s)
{
    // Milliseconds since the GPS epoch, split below into week and time of week. A UtcMs equal to
    // kGpsEpochMs gives week 0 and 18000 ms.
    const std::int64_t gps = s.UtcMs - kGpsEpochMs + kLeapMs;
    const int week = int(gps / kWeekMs);
    const std::uint32_t ms = std::uint32_t(gps % kWeekMs);
    std::vector<std::string> messages;
    if (gsof) {
        std::string time;
        PutBe<std::uint32_t>(time, ms);
        PutBe<std::uint16_t>(time, std::uint16_t(week));
        time.push_back(char(UsedSatellites(s)));
        const int quality = s.Quality == 4 ? 7 : s.Quality == 5 ? 3 : s.Quality == 2 ? 1 : 0;
        time.push_back(char(s.Quality > 0 ? 1 : 0));
        time.push_back(char(quality));
        std::string position;
        // GSOF takes the angles in radians, while the Novatel branch writes degrees. In both,
        // altitude plus geoid separation is the height above the ellipsoid.
        PutBe<double>(position, s.Latitude * kRadians);
        PutBe<double>(position, s.Longitude * kRadians);
        PutBe<double>(position, s.Altitude + s.GeoidSeparation);
        std::string dop;
        for (double v : {s.Pdop, s.Hdop, s.Vdop})
            PutBe<float>(dop, float(v));
        std::string sigma;
        for (float v : {0.0f, 0.012f, 0.009f, 0.0f, 0.021f})
            PutBe<float>(sigma, v);
        std::string sats = {char(0x10), char(0)};   // page 1 of 1
        sats.push_back(char(s.Satellites.size()));
        // An entry takes 10 bytes. Page header, record header and list header add 8 to the
        // packet's data, so up to 24 satellites fit its one-byte length (248 bytes).
        for (const Satellite& x : s.Satellites) {
            const int system = x.Sys == System::Gps ? 0 : x.Sys == System::Glonass ? 2 : x.Sys == System::Galileo ? 3 : 5;
            // Glonass numbers are stored offset by 64, so 65 is sent as 1.
            std::string entry = {char(x.Sys == System::Glonass ? x.Prn - 64 : x.Prn), char(system),
                                 char(x.Used ? 0x40 : 0), char(0), char(x.Elevation)};
            PutBe<std::uint16_t>(entry, std::uint16_t(x.Azimuth));
            // Signal strength goes out in quarter units, so 45 becomes 180. Negative values are
            // raised to 0 first, and the byte holds strengths up to 63.
            entry.push_back(char(std::max(0, x.Snr) * 4));
            entry.append(2, '\0');
            sats += entry;
        }
        const std::string records = Record(1, time) + Record(9, dop) + Record(12, sigma) + Record(2, position);
        // Satellites go on a page of their own: a transmission of two pages.
        messages.push_back(GsofPage(1, 0, 1, Record(48, sats)));
        messages.push_back(GsofPage(1, 1, 1, records));
    } else {
        std::string b;
        PutLe<std::uint32_t>(b, 0);
        // Any quality other than 4, 5 or 2 becomes 16, including 0.
        PutLe<std::uint32_t>(b, s.Quality == 4 ? 50 : s.Quality == 5 ? 34 : s.Quality == 2 ? 17 : 16);
        PutLe<double>(b, s.Latitude);
        PutLe<double>(b, s.Longitude);
        PutLe<double>(b, s.Altitude + s.GeoidSeparation);
        PutLe<float>(b, 0.0f);
        PutLe<std::uint32_t>(b, 61);
        for (float v : {0.0123f, 0.0098f, 0.0211f})
            PutLe<float>(b, v);
        // The explicit length is needed because the text contains zero bytes, at which a plain
        // append would stop.
        b.append("42\0\0", 4);
        // A negative correction age is sent as 0.
        PutLe<float>(b, float(s.CorrectionAge < 0 ? 0.0 : s.CorrectionAge));
        PutLe<float>(b, 0.0f);
        b.push_back(char(s.Satellites.size()));
        b.push_back(char(UsedSatellites(s)));
        // These six bytes bring the body to 72.
        b.append(6, '\0');
        messages.push_back(NovatelBinaryLog(42, week, ms, b));
        std::string d;
        for (double v : {s.Pdop + 0.2, s.Pdop, s.Hdop, s.Hdop, 0.8, 10.0})
            PutLe<float>(d, float(v));
        // This count must equal the number of satellite numbers written below; both select by
        // Used.
        PutLe<std::uint32_t>(d, std::uint32_t(UsedSatellites(s)));
        for (const Satellite& x : s.Satellites)
            if (x.Used)
                PutLe<std::uint32_t>(d, std::uint32_t(x.Prn));
        messages.push_back(NovatelBinaryLog(174, week, ms, d));
    }
    std::string out;
    for (const std::string& m : messages)
        out += m;
    return out;
}

// Sends nothing until the board is configured and messages are granted. The grant is spent per
// board message, not per "RG" frame, so a grant of 1 sends the first of the epoch's two messages
// and drops the other.
std::string ChcReceiver::Epoch(const ReceiverState& state)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    if (!m_Configured || m_OutputsLeft <= 0)
        return std::string();
    std::string out;
    const std::string all = BoardMessages(state);
    // Each board message goes out in "RG" frames of at most 120 bytes.
    for (std::size_t at = 0; at < all.size() && m_OutputsLeft > 0;) {
        std::size_t length = 0;
        const unsigned char first = static_cast<unsigned char>(all[at]);
        // The first byte tells the formats apart. A GSOF packet is its data length plus 6; a
        // Novatel log is header length, body length (low byte first) and a 4-byte CRC, so 28 + 72
        // + 4 = 104.
        if (first == 0x02)
            length = static_cast<unsigned char>(all[at + 3]) + 6u;
        else
            length = static_cast<unsigned char>(all[at + 3]) +
                     (static_cast<unsigned char>(all[at + 8]) | (static_cast<unsigned char>(all[at + 9]) << 8)) + 4u;
        // Pieces never cross a message border. A 254-byte message goes out as 120, 120 and 14
        // bytes.
        for (std::size_t piece = 0; piece < length; piece += kRgPiece)
            out += ChcFrame("RG", 0x18, all.substr(at + piece, std::min(kRgPiece, length - piece)));
        at += length;
        --m_OutputsLeft;
    }
    m_Changed.notify_all();
    return out;
}

} // namespace gnsssim
