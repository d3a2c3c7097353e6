// The Halvorind-command receiver of the simulator: its command lines, its
// blocks, the power board, the disk and the faults.
#include "AltusSim.h"

#include "GnssSim.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace gnsssim {

namespace {

// Subtracting this from a UTC time also adds the 18 seconds by which GPS time runs ahead: at Unix
// time 315964800000 ms the difference is 18000, not 0.
constexpr std::int64_t kAlGpsStartMs = 315964800000 - 18000;   // GPS epoch in Unix ms, less the leap seconds
constexpr double kAlPi = 3.14159265358979323846;

// Writes little-endian values at fixed offsets of a block under construction.
class AlBody {
public:
    // The size counts the 8 header bytes that Body() drops again, so the offsets given to the
    // setters are those of the finished block. Bytes that no setter touches go out as zero.
    explicit AlBody(std::size_t size) : m_Bytes(size, '\0') {}
    // The setters for 8 and 16 bits keep the low bits of a wider or negative value: 300 becomes 44
    // in a byte, -1 becomes 255.
    void U8(std::size_t at, int v) { Put(at, std::uint64_t(v & 0xFF), 1); }
    void U16(std::size_t at, int v) { Put(at, std::uint64_t(v & 0xFFFF), 2); }
    void U32(std::size_t at, std::uint32_t v) { Put(at, v, 4); }
    void F4(std::size_t at, float v)
    {
        // The bit pattern is copied into an integer so that the shifts in Put fix the byte order,
        // whatever the host's own order is.
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        Put(at, bits, 4);
    }
    void F8(std::size_t at, double v)
    {
        std::uint64_t bits;
        std::memcpy(&bits, &v, 8);
        Put(at, bits, 8);
    }
    void Text(std::size_t at, const std::string& text, std::size_t size)
    {
        // Longer text is cut at the field size and shorter text leaves zeros behind it; a text
        // that fills the field has no terminator. Unlike Put this does not grow the buffer, so the
        // field must lie inside the constructed size.
        for (std::size_t i = 0; i < size && i < text.size(); ++i)
            m_Bytes[at + i] = text[i];
    }
    // The bytes from offset 8 on (what AltusBlock takes).
    std::string Body() const { return m_Bytes.substr(8); }

private:
    void Put(std::size_t at, std::uint64_t v, int n)
    {
        // A write past the end grows the block with zeros. The value then goes out lowest byte
        // first: 0x1234 at offset 2 puts 0x34 at 2 and 0x12 at 3.
        if (at + std::size_t(n) > m_Bytes.size())
            m_Bytes.resize(at + std::size_t(n), '\0');
        for (int i = 0; i < n; ++i)
            m_Bytes[at + std::size_t(i)] = char((v >> (8 * i)) & 0xFF);
    }
    std::string m_Bytes;
};

// Puts the milliseconds of the GPS week at offset 8 and the week number at offset 12. A time
// 604805000 ms after kAlGpsStartMs gives week 1 and 5000 ms. The week is counted on from the epoch
// without a rollover at 1024.
void AlStamp(AlBody& b, std::int64_t utcMs)
{
    const std::int64_t gps = utcMs - kAlGpsStartMs;
    b.U32(8, std::uint32_t(gps % (7LL * 86400000)));
    b.U16(12, int(gps / (7LL * 86400000)));
}

// Gives each constellation its own range of numbers so that one byte names a satellite: GLONASS 65
// becomes 38, Galileo 1 becomes 71, BeiDou 1 becomes 141. GLONASS satellites are expected to be
// numbered from 65.
int AlSvid(const Satellite& s)
{
    switch (s.Sys) {
    case System::Gps: return s.Prn;
    case System::Glonass: return s.Prn - 64 + 37;
    case System::Galileo: return s.Prn + 70;
    case System::BeiDou: return s.Prn + 140;
    }
    return s.Prn;
}

// Qualities 1, 2, 4 and 5 keep their number; every other one, 3 included, is reported as 0.
int AlMode(int quality)
{
    switch (quality) {
    case 2: return 2;
    case 4: return 4;
    case 5: return 5;
    case 1: return 1;
    default: return 0;
    }
}

// Searching backwards from position 0 can match at the start alone, so this is a prefix test that
// does not scan the rest of the text.
bool AlStarts(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// The phase-centre offsets (m) up from the reference point of the
// receiver's antenna, per band, as its antenna listing gives them.
const char* const kAlAntennaUp[] = {"0.0906", "0.0812", "0.0700"};

// The fields of a command line, blanks around them removed.
std::vector<std::string> AlFields(const std::string& line)
{
    // The result has at least one field, even for an empty line, which is why Body may read f[0]
    // unchecked. Empty fields are kept in place: "a,,b" gives three fields and "a," gives two.
    // Commas inside quotes split as well.
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = line.find(',', start);
        std::string field = line.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const std::size_t first = field.find_first_not_of(' ');
        const std::size_t last = field.find_last_not_of(' ');
        out.push_back(first == std::string::npos ? std::string() : field.substr(first, last - first + 1));
        if (comma == std::string::npos)
            return out;
        start = comma + 1;
    }
}

// The result indexes m_PortIn and m_PortOut. COM3 and BT01 share slot 2, so setting one changes
// what the other reports; -1 makes the caller refuse the command.
int AlPortIndex(const std::string& port)
{
    return port == "COM1" ? 0 : port == "COM2" ? 1 : port == "COM3" || port == "BT01" ? 2 : -1;
}

}   // namespace

std::uint16_t AltusCrc16(const std::string& bytes, std::size_t from)
{
    // Bitwise CRC with polynomial 0x1021, highest bit first, starting from 0. The single byte 0x01
    // is shifted up to 0x8000 in seven steps and the eighth gives 0x1021. Bytes before the given
    // offset do not count.
    std::uint16_t crc = 0;
    for (std::size_t i = from; i < bytes.size(); ++i) {
        crc ^= std::uint16_t(static_cast<unsigned char>(bytes[i]) << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? std::uint16_t((crc << 1) ^ 0x1021) : std::uint16_t(crc << 1);
    }
    return crc;
}

// Lays out sync, CRC, number, length and body. The length covers the 8 header bytes and is rounded
// up to a multiple of 4: a 5-byte body makes 13, sent as 16 with three zero bytes of padding.
std::string AltusBlock(int number, const std::string& body)
{
    std::string block = "$@";
    block.append(2, '\0');
    block.push_back(char(number & 0xFF));
    block.push_back(char((number >> 8) & 0x1F));
    std::size_t length = 8 + body.size();
    length = (length + 3) / 4 * 4;
    block.push_back(char(length & 0xFF));
    block.push_back(char((length >> 8) & 0xFF));
    block += body;
    block.resize(length, '\0');
    // The CRC comes last because it covers the number, the length, the body and the padding. It
    // starts at offset 4 to leave out the sync and the CRC field itself.
    const std::uint16_t crc = AltusCrc16(block, 4);
    block[2] = char(crc & 0xFF);
    block[3] = char(crc >> 8);
    return block;
}

// The answer is kept in m_Newer, which decides whether forwarded commands are unwrapped, whether
// BatteryStatus is known and whether the epochs carry a cellular block.
bool AltusReceiver::IsNewerModel(unsigned model)
{
    return model == 0x00010004 || model == 0x80200001 || model == 0x80200004;
}

AltusReceiver::AltusReceiver(unsigned model) : m_Model(model), m_Newer(IsNewerModel(model))
{
    // The disk is not empty at the start: these two files are listed and counted as used space
    // until exeRemoveFile takes them away.
    m_Files = {{"VELT0010.26_", 1843200}, {"VELT0020.26_", 409600}};
}

// Uses up one pending occurrence of the fault. The caller must already hold m_Lock. After
// AddFault(BadCrc, 2) the next two calls for that fault return true and the third returns false.
bool AltusReceiver::Take(AltusFault fault)
{
    auto it = m_Faults.find(fault);
    if (it == m_Faults.end() || it->second <= 0)
        return false;
    --it->second;
    return true;
}

void AltusReceiver::AddFault(AltusFault fault, int count)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    // Counts add up over several calls. ShortUpTime and the two offset line faults are looked at
    // without Take, so answering a command does not use them up.
    m_Faults[fault] += count;
}

std::vector<std::string> AltusReceiver::Commands() const
{
    // The getters return copies made under the lock, so a test thread can look at them while
    // another thread feeds the receiver.
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Commands;
}

bool AltusReceiver::WaitForCommand(const std::string& prefix, std::chrono::milliseconds timeout) const
{
    // The mutex is handed over unlocked, together with the condition that Feed notifies; locking
    // it here first would hold it across the call.
    return WaitForCommandPrefix(m_Lock, m_Changed, m_Commands, prefix, timeout);
}

bool AltusReceiver::Streaming() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Stream5;
}

std::shared_ptr<AtModem> AltusReceiver::AttachModem(AtDialect dialect)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    // The modem is shared between the receiver and the caller. Attaching another one replaces the
    // receiver's pointer, while an earlier holder keeps the old object alive.
    m_Modem = std::make_shared<AtModem>(dialect);
    return m_Modem;
}

std::shared_ptr<AtModem> AltusReceiver::Modem() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Modem;
}

std::vector<std::string> AltusReceiver::PowerSwitches() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_PowerSwitches;
}

std::string AltusReceiver::Deferred()
{
    // Modem() takes m_Lock only while it copies the pointer, so the modem is asked without the
    // receiver's lock. This must not be called with m_Lock held, since the mutex is not recursive.
    std::shared_ptr<AtModem> modem = Modem();
    return modem ? modem->TakeForController() : std::string();
}

bool AltusReceiver::Joined() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    // COM3 is one end of both joins: with COM2 it leads to the modem, with COM1 to the power
    // board.
    return (m_Com1Joined || m_Com2Joined) && m_Com3Joined;
}

std::vector<AltusReceiver::File> AltusReceiver::Files() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Files;
}

std::string AltusReceiver::RecordingName() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Recording;
}

std::string AltusReceiver::RecordingInterval() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_RecordingInterval;
}

std::vector<std::string> AltusReceiver::Comments() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Comments;
}

std::string AltusReceiver::PvtMode() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_PvtMode;
}

std::string AltusReceiver::LastSeed() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Seed;
}

std::map<std::string, std::string> AltusReceiver::UserBeams() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_UserBeams;
}

std::string AltusReceiver::SelectedBeam() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_SelectedBeam;
}

void AltusReceiver::QueueAsciiIn(const std::string& text)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    // The text waits here until an Epoch with Stream6 on sends it; with the stream off the queue
    // keeps growing.
    m_AsciiIn.push_back(text);
}

// Takes input in pieces of any size and returns the replies. Unfinished input stays in m_Input for
// the next call. Each turn of the loop first decides who the next bytes belong to: the modem, the
// power board, a correction frame or the command interpreter. That order matters, because a join
// or a running frame changes the meaning of the same bytes.
std::string AltusReceiver::Feed(const std::string& bytes)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Input += bytes;
    std::string out;
    while (true) {
        // While COM2 and COM3 are joined the bytes are the modem's, up to the
        // ten S characters that end the join.
        if (m_Com2Joined && m_Com3Joined && m_Modem) {
            const std::size_t end = m_Input.find("SSSSSSSSSS");
            const std::string forModem = m_Input.substr(0, end);
            // The loop comes back here straight after the command that completes the join, so the
            // modem hears of it in the same call, even when no bytes are left for it. The flag
            // keeps it from being told again on each later piece.
            if (!m_ModemJoined) {
                m_Modem->SetJoined(true);
                m_ModemJoined = true;
            }
            if (!forModem.empty())
                out += m_Modem->Feed(forModem);
            // Without the end mark all the input has gone to the modem, so nothing is kept back.
            if (end == std::string::npos) {
                m_Input.clear();
                break;
            }
            // Drops the modem's part and the ten S. What follows them is read as receiver input on
            // the next turn, in the same call.
            m_Input.erase(0, end + 10);
            m_Com2Joined = m_Com3Joined = m_ModemJoined = false;
            m_Modem->SetJoined(false);
            m_Commands.push_back("SSSSSSSSSS");
            out += Echo("SSSSSSSSSS", std::string());
            continue;
        }
        // While COM1 and COM3 are joined the power board answers "#..." lines
        // ended by LF; ten S characters end the join.
        if (m_Com1Joined && m_Com3Joined) {
            // A line here ends at LF alone, with CRs before it trimmed, whereas receiver commands
            // end at either character. An incomplete line stays in m_Input, so the join lasts
            // until the LF after the ten S has arrived.
            const std::size_t lf = m_Input.find('\n');
            if (lf == std::string::npos)
                break;
            std::string line = m_Input.substr(0, lf);
            m_Input.erase(0, lf + 1);
            while (!line.empty() && line.back() == '\r')
                line.pop_back();
            m_Commands.push_back(line);
            // The ten S are looked for anywhere in the line, because unfinished text may stand in
            // front of them.
            if (line.find("SSSSSSSSSS") != std::string::npos) {
                m_Com1Joined = m_Com3Joined = false;
                out += Echo("SSSSSSSSSS", std::string());
            } else if (line == "#BAFG") {
                out += "@BA,3000,2400,7800,0,1\n";
            } else if (line == "#BBFG") {
                out += "@BB,3000,1500,7400,0,2\n";
            } else if (line == "#BEFG") {
                out += "@BD,12100,1\n";
            } else if (line == "#PSPO,1" || line == "#PSPO,0") {
                m_PowerSwitches.push_back(line);
                // Character 6 is the digit after the comma, so "#PSPO,1" is answered with "@PS,1".
                out += "@PS," + line.substr(6) + "\n";
            }
            // A line the board does not know is recorded in m_Commands but gets no reply.
            continue;
        }
        // An RTCM 3 frame (0xD3, ten bits of length, body, CRC-24) is
        // correction input. A command may come inside a frame (the relay
        // paused between two of its pieces): ten S, then the command line,
        // then the frame goes on.
        if (m_FrameLeft > 0 && !m_CommandNext) {
            // Takes bytes up to the frame's end, the ten S or the end of the input, whichever
            // comes first. With 100 bytes left and 40 received, the ten S at position 30, 30 go to
            // the corrections and 70 stay due. A missing resync is npos, the largest value, so it
            // does not limit the minimum.
            const std::size_t resync = m_Input.find("SSSSSSSSSS");
            const std::size_t take = std::min(m_FrameLeft, std::min(resync, m_Input.size()));
            m_Corrections += m_Input.substr(0, take);
            m_Input.erase(0, take);
            m_FrameLeft -= take;
            // The input ran out inside the frame, so the rest is awaited. If the resync stopped it
            // instead, control falls through to the command reader with m_FrameLeft still above
            // zero.
            if (m_FrameLeft > 0 && take != resync)
                break;
            if (m_FrameLeft == 0)
                continue;
        }
        // 0xD3 opens a frame only where a command would otherwise begin. The length needs the
        // second and third byte, so fewer than three bytes have to wait.
        if (m_FrameLeft == 0 && !m_Input.empty() && static_cast<unsigned char>(m_Input[0]) == 0xD3) {
            if (m_Input.size() < 3)
                break;
            // The 6 added are the three header bytes and the three CRC bytes. The header is not
            // removed here, so m_Corrections receives the frame whole: D3 00 13 means 19 + 6 = 25
            // bytes.
            m_FrameLeft = (((static_cast<unsigned char>(m_Input[1]) & 3u) << 8) |
                           static_cast<unsigned char>(m_Input[2])) + 6;
            continue;
        }
        const std::size_t end = m_Input.find_first_of("\r\n");
        if (end == std::string::npos)
            break;
        std::string line = m_Input.substr(0, end);
        // Skips the whole run of CR and LF, so CRLF ends one line and not two. When nothing else
        // follows, the input is emptied.
        m_Input.erase(0, m_Input.find_first_not_of("\r\n", end) == std::string::npos
                             ? m_Input.size()
                             : m_Input.find_first_not_of("\r\n", end));
        // An LF that arrives in a later call than its CR shows up as an empty line, as do the line
        // ends after a join was closed; neither is a command.
        if (line.empty())
            continue;
        // The line is recorded before it is answered, so refused commands and those hit by a fault
        // appear in m_Commands too.
        m_Commands.push_back(line);
        // Inside a frame the resync is followed by one command line.
        m_CommandNext = m_FrameLeft > 0 && line == "SSSSSSSSSS";
        // The answer may set or clear the join flags, so the rest of the same input can go to
        // someone else on the next turn.
        out += Answer(line);
    }
    // Every way out of the loop passes here. Threads waiting for commands or corrections wake up
    // and check again once the lock is released.
    m_Changed.notify_all();
    return out;
}

std::string AltusReceiver::Echo(const std::string& line, const std::string& body) const
{
    // The body must bring its own line ends; it may also be a binary block, which then stands
    // between the echo and the prompt.
    return "$R: " + line + "\r\n" + body + Prompt();
}

std::string AltusReceiver::Refusal(const std::string& line) const
{
    return "$R? " + line + ": Invalid command!\r\n" + Prompt();
}

std::string AltusReceiver::Answer(const std::string& line)
{
    // The resync is answered before the fault is looked at, so PromptWithoutEcho is spent on a
    // real command and not on the ten S before it.
    if (line == "SSSSSSSSSS")
        return Echo(line, std::string());
    // The command is not carried out in this case: Body is not reached and no setting changes.
    if (Take(AltusFault::PromptWithoutEcho))
        return Prompt();
    bool known = true;
    // The newer firmware hands a forwarded command to its GNSS engine.
    static const std::string kForward = "fwd,Gnss_receiver,";
    // An older model keeps the prefix, so the first word is "fwd", which Body does not know, and
    // the line is refused. On a newer model the reply still echoes the full line, prefix included.
    const std::string command = m_Newer && line.rfind(kForward, 0) == 0 ? line.substr(kForward.size()) : line;
    const std::string body = Body(command, known);
    if (!known) {
        m_Refused.push_back(line);
        return Refusal(line);
    }
    // Blocks asked for once follow the echo, before the prompt.
    return Echo(line, body);
}

// Carries out one command and returns the text between echo and prompt, empty for most settings.
// It clears known to refuse and does not set it, so the caller starts with true. Words match by
// exact case. Where a branch also asks for a number of fields, a shorter line falls through to the
// end and is refused.
std::string AltusReceiver::Body(const std::string& line, bool& known)
{
    const std::vector<std::string> f = AlFields(line);
    const std::string& word = f[0];
    std::string body;
    char text[512];
    if (word == "exeSBFOnce" && f.size() >= 3) {
        if (f[2] == "ReceiverStatus")
            return ReceiverStatusBlock();
        if (f[2] == "ReceiverSetup")
            return ReceiverSetupBlock();
        if (f[2] == "BatteryStatus" && m_Newer)
            return BatteryStatusBlock();
        known = false;
        return body;
    }
    if (word == "getReceiverCapabilities")
        return "ReceiverCapabilities, COM1+COM2+COM3+USB1+DSK1, GPSL1CA+GPSL2PY+GLOL1CA+GALL1BC+GEOL1, +LBAND\r\n";
    if (word == "getPVTMode")
        return "PVTMode, Rover, " + m_PvtMode + ", auto\r\n";
    // An empty mode list, "all" or a first field other than Rover is accepted but leaves the mode
    // as it was.
    if (word == "setPVTMode") {
        // The receiver takes the mode words in any case and reports them in its own.
        if (f.size() >= 3 && f[1] == "Rover" && !f[2].empty() && f[2] != "all") {
            static const char* const kWords[] = {"StandAlone", "SBAS", "DGPS", "RTKFloat", "RTKFixed", "PPP"};
            std::string mode;
            std::size_t start = 0;
            // The comparison includes the end so that the part after the last plus is handled;
            // start then becomes size + 1 and the loop stops. "standalone+rtkfixed" is stored as
            // "StandAlone+RTKFixed"; a word not in the list is kept as sent.
            while (start <= f[2].size()) {
                const std::size_t plus = std::min(f[2].find('+', start), f[2].size());
                std::string part = f[2].substr(start, plus - start);
                for (const char* known : kWords)
                    if (strcasecmp(part.c_str(), known) == 0)
                        part = known;
                mode += (mode.empty() ? "" : "+") + part;
                start = plus + 1;
            }
            m_PvtMode = mode;
        }
        return body;
    }
    // Reading and setting share the reply, so a set command reports the routing that holds
    // afterwards. A set with fewer than four fields changes nothing and reports the present one.
    if (word == "getDataInOut" || word == "setDataInOut" || word == "setDatainOut") {
        const int port = f.size() >= 2 ? AlPortIndex(f[1]) : -1;
        if (port < 0) {
            known = false;
            return body;
        }
        if (word != "getDataInOut" && f.size() >= 4) {
            // An empty input field keeps the port's input, while the output field is stored as it
            // comes, even when empty.
            if (!f[2].empty())
                m_PortIn[port] = f[2];
            m_PortOut[port] = f[3];
            if (f[2] == "DC1" && port == 0)
                m_Com1Joined = true;
            if (f[2] == "DC2" && port == 2)
                m_Com3Joined = true;
            if (f[2] != "DC1" && port == 0)
                m_Com1Joined = false;
            if (f[2] != "DC2" && port == 2)
                m_Com3Joined = false;
            // The joins follow from the input field alone. COM2 with DC1 and COM3 with DC2
            // together connect the modem; COM1 with DC1 and COM3 with DC2 connect the power board.
            // Until both ends are set, the input is still read as commands.
            if (port == 1)
                m_Com2Joined = f[2] == "DC1";
        }
        return "DataInOut, " + f[1] + ", " + m_PortIn[port] + ", " + m_PortOut[port] + "\r\n";
    }
    if (word == "getSatelliteTracking") {
        std::string list;
        // Appends numbered ids with a plus between them, as in "G01+G02"; the test for an empty
        // list avoids a leading plus.
        auto add = [&list](char letter, int count) {
            for (int i = 1; i <= count; ++i) {
                char id[8];
                std::snprintf(id, sizeof id, "%c%02d", letter, i);
                list += (list.empty() ? "" : "+") + std::string(id);
            }
        };
        add('G', 32);
        if (m_Tracking.find("GLONASS") != std::string::npos)
            add('R', 24);
        if (m_Tracking.find("GALILEO") != std::string::npos)
            add('E', 30);
        if (m_Tracking.find("COMPASS") != std::string::npos)
            add('C', 30);
        return "SatelliteTracking, " + list + "\r\n";
    }
    if (word == "setSatelliteTracking") {
        // Other lists are echoed as accepted but not stored. The text is kept as sent, and
        // getSatelliteTracking searches it for the names of the systems.
        if (f.size() >= 2 && (AlStarts(f[1], "GPS") || f[1] == "none"))
            m_Tracking = f[1];
        return body;
    }
    if (word == "getFileNaming")
        return "FileNaming, DSK1, " + m_NamingType + ", \"" + m_NamingName + "\"\r\n";
    // The FileName form sets the name for the next recording on Stream7; the other form sets the
    // naming scheme. The scheme's name is stored without quotes because getFileNaming puts its own
    // around it.
    if (word == "setFileNaming") {
        if (f.size() >= 4 && f[2] == "FileName")
            m_PendingName = f[3];
        else if (f.size() >= 4) {
            m_NamingType = f[2];
            std::string name = f[3];
            name.erase(std::remove(name.begin(), name.end(), '"'), name.end());
            m_NamingName = name;
        }
        return body;
    }
    // Stream5 and Stream6 switch what Epoch sends, while Stream7 stands for the recording to disk.
    // An interval of "off" or a port of "none" stops any of the three.
    if (word == "setSBFOutput" && f.size() >= 5) {
        const bool off = f[4] == "off" || f[2] == "none";
        if (f[1] == "Stream5")
            m_Stream5 = !off;
        else if (f[1] == "Stream6")
            m_Stream6 = !off;
        else if (f[1] == "Stream7") {
            if (off) {
                m_Recording.clear();
                m_RecordingInterval.clear();
            } else if (f[2] == "DSK1") {
                // With the pending name SITE1 the recording is SITE1.26_, without one log.26_.
                // Starting again under a listed name adds no second entry; a new file is listed
                // with size 0.
                m_Recording = (m_PendingName.empty() ? "log" : m_PendingName) + ".26_";
                m_RecordingInterval = f[4];
                if (std::none_of(m_Files.begin(), m_Files.end(), [&](const File& file) { return file.Name == m_Recording; }))
                    m_Files.push_back({m_Recording, 0});
            }
        }
        return body;
    }
    if (word == "setObserverComment") {
        // Cut from the raw line, since a comment may hold commas of its own. Without any comma,
        // npos + 1 wraps to 0 and the whole line is taken.
        std::string comment = line.substr(line.find(',') + 1);
        comment.erase(0, comment.find_first_not_of(' '));
        m_Comments.push_back(comment);
        return body;
    }
    if (word == "lstDiskInfo")
        return DiskListing();
    // Removing a name that is not listed is accepted without effect. Removing the file being
    // recorded does not clear m_Recording.
    if (word == "exeRemoveFile" && f.size() >= 3) {
        if (f[2] == "all")
            m_Files.clear();
        else
            std::erase_if(m_Files, [&](const File& file) { return file.Name == f[2]; });
        return body;
    }
    if (word == "lstAntennaInfo")
        return AntennaListing();
    if (word == "setAntennaOffset" && f.size() >= 5) {
        // The height up to the antenna reference point of the antenna named
        // (or of the receiver's own without a name), whose phase centre lies
        // the listing's L1 offset above it; the "NULL" antenna has none, its
        // height reaching the phase centre itself.
        bool null = false;
        // Without a sixth field the antenna name stays as it was and the receiver's own offset
        // applies.
        if (f.size() >= 6) {
            std::string name = f[5];
            name.erase(std::remove(name.begin(), name.end(), '"'), name.end());
            m_AntennaName = name;
            null = name.compare(0, 4, "NULL") == 0;
        }
        // The height is the fifth field; text that is no number counts as 0. Epoch later passes
        // its states through the same m_Antenna, so this setting changes the positions sent.
        m_Antenna.Tell(std::atof(f[4].c_str()), null ? 0.0 : std::atof(kAlAntennaUp[0]));
        return body;
    }
    if (word == "setStaticPosGeodetic" && f.size() >= 6) {
        // The fault is spent only on a complete command. The refusal comes before the assignments,
        // so the former position stays.
        if (Take(AltusFault::RefuseStaticPosition)) {
            known = false;
            return body;
        }
        m_StaticLat = std::atof(f[2].c_str());
        m_StaticLon = std::atof(f[3].c_str());
        m_StaticHeight = std::atof(f[4].c_str());
        return body;
    }
    if (word == "getStaticPosGeodetic") {
        std::snprintf(text, sizeof text, "StaticPosGeodetic, Geodetic1, %.8f, %.8f, %.3f, WGS84\r\n", m_StaticLat,
                      m_StaticLon, m_StaticHeight);
        return text;
    }
    if (word == "exePPPSetSeedGeod") {
        // The seed is kept as the whole rest of the line, commas included, for LastSeed to return.
        m_Seed = line.substr(line.find(',') + 1);
        m_Seed.erase(0, m_Seed.find_first_not_of(' '));
        return body;
    }
    if (word == "lstInternalFile" && f.size() >= 2) {
        if (f[1] == "Identification")
            return "<augm_data_dec userid=\"VL-41877\" version=\"2\"/>\r\n";
        if (f[1] == "LBAS1Access")
            return "-LBAS1-Access, Granted, 2027-06-30\r\n";
        if (f[1] == "Permissions")
            return "<glo val=\"1\"/>\r\n<gal val=\"1\"/>\r\n<cmp val=\"0\"/>\r\n<geol5 val=\"1\"/>\r\n";
        known = false;
        return body;
    }
    if (word == "getLBAS1AccessCtrl")
        return "LBAS1AccessCtrl, \"Granted\"\r\n";
    if (word == "setLBandBeams" || word == "SetLBandBeams") {
        // Stores the frequency as text under the beam's id. Ids that do not begin with User are
        // accepted but not kept.
        if (f.size() >= 3 && AlStarts(f[1], "User"))
            m_UserBeams[f[1]] = f[2];
        return body;
    }
    if (word == "lstLBandBeams")
        return "LBandBeams, LBAS1|AORE, 1545865000, baud1200, \"AORE\", 98W, 0\r\n"
               "LBandBeams, LBAS1|AORW, 1545845000, baud2400, \"AORW\", 54W, 0\r\n";
    if (word == "getLBandBeams") {
        // Three beams are reported even when none was set; one with no frequency, or an empty one,
        // shows 1545500000.
        for (const char* id : {"User1", "User2", "User3"}) {
            auto it = m_UserBeams.find(id);
            const std::string frequency = it == m_UserBeams.end() || it->second.empty() ? "1545500000" : it->second;
            body += std::string("LBandBeams, ") + id + ", " + frequency + ", baud1200, " + id + ", , Enabled\r\n";
        }
        return body;
    }
    if (word == "getLBandSelectMode")
        return "LBandSelectMode, manual, LBAS1, " + m_SelectedBeam + "\r\n";
    if (word == "setLBandSelectMode") {
        if (f.size() >= 4)
            m_SelectedBeam = f[3];
        return body;
    }
    if (word == "getPPPDatumOffset")
        return "PPPDatumOffset, " + m_DatumOffset + "\r\n";
    if (word == "setPPPDatumOffset") {
        m_DatumOffset = line.substr(line.find(',') + 1);
        m_DatumOffset.erase(0, m_DatumOffset.find_first_not_of(' '));
        return body;
    }
    if (word == "getPPPAutoSeed")
        return "PPPAutoSeed, " + m_AutoSeed + "\r\n";
    if (word == "setPPPAutoSeed") {
        if (f.size() >= 2)
            m_AutoSeed = f[1];
        return body;
    }
    // Commands that change what the simulator does not model: accepted.
    static const char* const kAccepted[] = {
        "setCOMSettings", "setNMEAOutput", "setGeodeticDatum", "setGeoidUndulation", "setNMEATalkerID",
        "SetSmoothingInterval", "setSignalTracking", "setSignalUsage", "setDiffCorrMaxAge", "setElevationMask",
        "exeResetVizFilter", "setMarkerParameters", "setLBAS1RefStations", "exeLBAS1AccessCtrl", "setRTCMv2Usage",
        "setRTCMv3Usage", "setCMRv2Usage", "setRTCMv2Interval", "setRTCMv2IntervalObs", "setRTCMv3Interval",
        "setCMRv2Interval", "setRTCMv2Formatting", "setRTCMv3Formatting", "setCMRv2Formatting", "setRTCMv2Output",
        "setRTCMv3Output", "setCMRv2Output", "setGPIOFunctionality", "setDaisyChainMode",
        // The newer firmware's engine, cellular modem and network services.
        "setSmoothingInterval", "setSatelliteUsage", "setCellularPIN", "setCellularParameters", "SetCellularDataCall",
        "setNTRIPSettings", "setIPServerSettings", "setIPReceiveSettings", "setDynamicDNS"};
    // These commands get a plain echo and change no state. A new command needs an entry here or a
    // branch above, otherwise it ends in the refusal below.
    for (const char* accepted : kAccepted)
        if (word == accepted)
            return body;
    known = false;
    return body;
}

std::string AltusReceiver::ReceiverStatusBlock() const
{
    AlBody b(32);
    // The fault is only looked at, so while its count is above zero each status block shows 5 in
    // place of 3600.
    b.U32(16, m_Faults.count(AltusFault::ShortUpTime) && m_Faults.at(AltusFault::ShortUpTime) > 0 ? 5 : 3600);
    return AltusBlock(4014, b.Body());
}

// Two batteries: A at 80 % in use, B at 50 % present.
std::string AltusReceiver::BatteryStatusBlock() const
{
    AlBody b(16 + 2 * 8);
    // Bytes 14 and 15 tell a reader the number of entries and the size of each; the entries follow
    // at 16 and 24. A further battery needs a larger block and a higher count.
    b.U8(14, 2);
    b.U8(15, 8);
    b.U8(16 + 4, 80);
    b.U8(16 + 5, 5);
    b.U8(24 + 4, 50);
    b.U8(24 + 5, 1);
    return AltusBlock(4083, b.Body());
}

std::string AltusReceiver::CellularBlock(int modemState, int modemError)
{
    AlBody b(40);
    b.U8(14, 1);
    b.U8(15, 127);
    b.U8(36, modemState);
    b.U8(37, modemError);
    return AltusBlock(4055, b.Body());
}

std::string AltusReceiver::Corrections() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Corrections;
}

bool AltusReceiver::WaitForCorrections(std::size_t bytes, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(m_Lock);
    // The wait gives up the lock, so Feed can go on meanwhile. The count is the total received so
    // far, frame headers and CRCs included; false means the time ran out first.
    return m_Changed.wait_for(lock, timeout, [&] { return m_Corrections.size() >= bytes; });
}

std::vector<std::string> AltusReceiver::Refused() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Refused;
}

std::string AltusReceiver::ReceiverSetupBlock() const
{
    AlBody b(224);
    char name[24];
    // The model is printed as eight hexadecimal digits: 0x00010004 gives SIM-00010004, whose 12
    // characters fit the field of 20.
    std::snprintf(name, sizeof name, "SIM-%08X", m_Model);
    b.Text(156, "3021-0457", 20);
    b.Text(176, name, 20);
    b.Text(196, "4.14.4", 20);
    return AltusBlock(5902, b.Body());
}

std::string AltusReceiver::AntennaListing() const
{
    std::string out = "<AntennaInfo version=\"0.1\">\r\n";
    out += "  <Antenna ID=\"" + m_AntennaName + "\">\r\n";
    // Two bands are listed unless a fault is pending, and the three-line fault wins when both are.
    // The number must not exceed the three entries of kAlAntennaUp.
    int lines = 2;
    auto it = m_Faults.find(AltusFault::OneOffsetLine);
    if (it != m_Faults.end() && it->second > 0)
        lines = 1;
    it = m_Faults.find(AltusFault::ThreeOffsetLines);
    if (it != m_Faults.end() && it->second > 0)
        lines = 3;
    for (int i = 0; i < lines; ++i)
        out += std::string("    <offset north=\"0.0000\" east=\"0.0000\" up=\"") + kAlAntennaUp[i] + "\" band=\"L" +
               std::to_string(i + 1) + "\"/>\r\n";
    out += "  </Antenna>\r\n</AntennaInfo>\r\n";
    return out;
}

std::string AltusReceiver::DiskListing() const
{
    std::uint64_t used = 0;
    for (const File& file : m_Files)
        used += file.Size;
    // The free space is what the listed sizes leave of 1 GiB: with the two initial files,
    // 1073741824 - 2252800 = 1071489024 bytes.
    const std::uint64_t total = 1024ULL * 1024 * 1024;
    char text[256];
    std::snprintf(text, sizeof text, "<Disk name=\"DSK1\" size=\"%llu\" free=\"%llu\" mounted=\"true\">\r\n",
                  static_cast<unsigned long long>(total), static_cast<unsigned long long>(total - used));
    std::string out = text;
    for (const File& file : m_Files) {
        std::snprintf(text, sizeof text, "  <File name=\"%s\" size=\"%llu\" current=\"%s\" kind=\"sbf\"/>\r\n",
                      file.Name.c_str(), static_cast<unsigned long long>(file.Size),
                      file.Name == m_Recording ? "yes" : "no");
        out += text;
    }
    out += "</Disk>\r\n";
    return out;
}

// Builds five blocks for one moment, each stamped with the same time, so that a reader can put
// them together as one epoch.
std::string AltusReceiver::EpochBlocks(const ReceiverState& s, bool badCrc, bool countPastBlock)
{
    std::string out;
    // Altitude is above the geoid; adding the separation gives the height above the ellipsoid,
    // which is what the position block carries.
    const double height = s.Altitude + s.GeoidSeparation;
    {
        AlBody b(96);
        AlStamp(b, s.UtcMs);
        b.U8(14, AlMode(s.Quality));
        b.F8(16, s.Latitude * kAlPi / 180.0);
        b.F8(24, s.Longitude * kAlPi / 180.0);
        b.F8(32, height);
        // Splits the speed into a north and an east part: 2 at course 90 gives 0 north and 2 east.
        // At rest there is no course, and -2e10 goes out in its place.
        const double course = s.Course * kAlPi / 180.0;
        b.F4(44, float(s.Speed * std::cos(course)));
        b.F4(48, float(s.Speed * std::sin(course)));
        b.F4(56, s.Speed > 0 ? float(s.Course) : -2e10f);
        // The age is sent in hundredths, so 1.5 becomes 150; a negative age means there is none
        // and is sent as 65535.
        b.U16(78, s.CorrectionAge < 0 ? 65535 : int(std::lround(s.CorrectionAge * 100)));
        out += AltusBlock(4007, b.Body());
    }
    {
        AlBody b(56);
        AlStamp(b, s.UtcMs);
        // These are fixed values, squared here from 0.008, 0.006 and 0.015, whatever the state's
        // quality.
        b.F4(16, 0.008f * 0.008f);
        b.F4(20, 0.006f * 0.006f);
        b.F4(24, 0.015f * 0.015f);
        out += AltusBlock(5906, b.Body());
    }
    {
        AlBody b(104);
        AlStamp(b, s.UtcMs);
        b.F8(40, 812.345);
        b.F8(48, -402.118);
        b.F8(56, 95.020);
        for (int i = 0; i < 3; ++i)
            b.F4(64 + 4 * i, 0.0001f);
        // The dilutions go out in hundredths, rounded and not cut off: 1.25 becomes 125.
        b.U16(88, int(std::lround(s.Pdop * 100)));
        b.U16(90, int(std::lround(s.Hdop * 100)));
        b.U16(92, int(std::lround(s.Vdop * 100)));
        int used = 0;
        for (const Satellite& sat : s.Satellites)
            used += sat.Used && sat.Snr >= 0 ? 1 : 0;
        b.U8(98, used);
        out += AltusBlock(4044, b.Body());
    }
    {
        const int satSize = 12, stateSize = 8;
        // Twenty bytes of header, then 20 for each satellite: 12 for the satellite and 8 for its
        // state. The two sizes are also sent, at 15 and 16, and must match the step of the loop.
        AlBody b(20 + s.Satellites.size() * (satSize + stateSize));
        AlStamp(b, s.UtcMs);
        // The fault adds four to the count but no bytes, so the block announces more satellites
        // than it holds while its length and CRC stay correct.
        b.U8(14, int(s.Satellites.size()) + (countPastBlock ? 4 : 0));
        b.U8(15, satSize);
        b.U8(16, stateSize);
        std::size_t at = 20;
        for (const Satellite& sat : s.Satellites) {
            b.U8(at, AlSvid(sat));
            b.U16(at + 4, sat.Azimuth);
            b.U8(at + 8, sat.Elevation);
            b.U8(at + 9, 1);
            b.U8(at + satSize, 0);
            b.U16(at + satSize + 4, sat.Used ? 0x0002 : 0x0001);
            at += satSize + stateSize;
        }
        out += AltusBlock(4013, b.Body());
    }
    {
        AlBody b(16);
        AlStamp(b, s.UtcMs);
        out += AltusBlock(5921, b.Body());
    }
    // Changes the low CRC byte of the first block alone; the four blocks after it stay valid.
    if (badCrc)
        out[2] = char(out[2] ^ 0x5A);
    return out;
}

std::string AltusReceiver::StationBlocks() const
{
    std::string out;
    AlBody b(48);
    b.U16(14, 42);
    b.U8(17, 8);
    b.F8(20, 4331297.348);
    b.F8(28, 567555.639);
    b.F8(36, 4633133.728);
    out += AltusBlock(5949, b.Body());
    AlBody link(36);
    link.U8(14, 1);
    link.U8(15, 20);
    link.U8(17, 96);
    // The epoch counter is the one value here that changes from call to call.
    link.U32(32, std::uint32_t(m_Epochs));
    out += AltusBlock(4090, link.Body());
    return out;
}

std::string AltusReceiver::LBandBlocks() const
{
    std::string out;
    AlBody tracker(40);
    tracker.U8(14, 1);
    tracker.U8(15, 24);
    tracker.U32(16, 1545845000);
    tracker.U16(20, 2400);
    tracker.F4(24, 120.5f);
    tracker.U16(28, 4250);
    tracker.U8(34, 3);
    tracker.U16(36, 600);
    out += AltusBlock(4201, tracker.Body());
    AlBody decoder(68);
    decoder.U8(16, 2);
    decoder.U8(17, 1);
    decoder.U8(44, 27);
    decoder.U8(45, 6);
    decoder.U8(46, 30);
    decoder.Text(48, "LBAS1 PPP Basic", 20);
    out += AltusBlock(4202, decoder.Body());
    return out;
}

std::string AltusReceiver::Epoch(const ReceiverState& state)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    // Counted on every call, whether or not a stream is on, so the rhythm of the Stream6 blocks
    // does not depend on when it was switched on.
    ++m_Epochs;
    // The notice is queued even while Stream6 is off and goes out as text once the stream runs.
    if (m_Modem && m_Modem->TakeDropNotice())
        m_AsciiIn.push_back("+MIPSTAT: 1,1");
    std::string out;
    // The faults are taken only while Stream5 is on, so one added earlier waits for the first
    // epoch that is really sent.
    if (m_Stream5)
        out += EpochBlocks(m_Antenna.Ground(state), Take(AltusFault::BadCrc), Take(AltusFault::CountPastBlock)) +
               (m_Newer ? CellularBlock(4, 0) : std::string());   // connected, no error
    if (m_Stream6) {
        // The counter is already raised, so these blocks come with epochs 1, 6, 11 and so on, the
        // first one included.
        if (m_Epochs % 5 == 1)
            out += StationBlocks() + LBandBlocks();
        for (const std::string& text : m_AsciiIn) {
            // Each text gets a block of its own, sized to fit, with the length at 18 and the
            // characters from 80 on. The length is needed because the block may end in padding.
            AlBody b(80 + text.size());
            b.U16(18, int(text.size()));
            b.Text(80, text, text.size());
            out += AltusBlock(4075, b.Body());
        }
        m_AsciiIn.clear();
    }
    return out;
}

} // namespace gnsssim
