// The Qelmor receiver of the simulator: "$$" frames, data-collector packets
// or NovAtel-style lines, the modem, the files, the tilt sensor and the
// output of every epoch.
#include "QelmorSim.h"

#include "ChcSim.h"
#include "GnssSim.h"
#include "NovatelSim.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace gnsssim {

namespace {

// Low byte first, as in the length field of the "$$" frames: 400 goes out as 0x90 0x01. Bits above
// the sixteenth are dropped.
void QsPutLe16(std::string& out, int value)
{
    out.push_back(char(value & 0xFF));
    out.push_back(char((value >> 8) & 0xFF));
}

// High byte first. Only the angles of the tilt frame use this order.
void QsPutBe16(std::string& out, int value)
{
    out.push_back(char((value >> 8) & 0xFF));
    out.push_back(char(value & 0xFF));
}

// An index past the end reads as 0, so FrameAnswer can look at bytes of a short or empty body
// without checking its size. The cast to unsigned char keeps bytes from 0x80 up from turning
// negative.
int QsByte(const std::string& s, std::size_t at)
{
    return at < s.size() ? static_cast<unsigned char>(s[at]) : 0;
}

// The text of a zero-padded (or space-padded) field.
std::string QsTrimmed(const std::string& field)
{
    // Without a NUL, find gives npos and the whole field is kept. Padding spaces are then cut from
    // the end only, so inner spaces survive.
    std::string text = field.substr(0, field.find('\0'));
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

bool QsStarts(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

}   // namespace

// Adds nine bytes around the body: two lead, two letters, two length, one XOR, CR and LF. The XOR
// starts at index 2, so the lead is left out of it and an "&&" frame has the same sum as a "$$"
// frame with the same contents.
std::string QelmorFrame(const std::string& letters, const std::string& body, char lead)
{
    std::string f = {lead, lead};
    f += letters.substr(0, 2);
    QsPutLe16(f, int(body.size()));
    f += body;
    unsigned char x = 0;
    for (std::size_t i = 2; i < f.size(); ++i)
        x ^= static_cast<unsigned char>(f[i]);
    f.push_back(char(x));
    f += "\r\n";
    return f;
}

int TakeQelmorFrame(std::string& input, std::string& letters, std::string& body)
{
    if (input.size() < 6)
        return 0;
    // The length is signed on the wire: 0xEC 0xFF reads as -20, not 65516. Without the cast such a
    // header would still be refused by the upper limit, but as a different number.
    const int length = static_cast<std::int16_t>(QsByte(input, 4) | (QsByte(input, 5) << 8));
    if (length < 0 || length > 1000) {
        // Only the two lead bytes go, since a length that can't be believed can't say where the
        // frame ends. The caller then searches the remaining bytes for the next command.
        input.erase(0, 2);
        return -1;
    }
    const std::size_t total = std::size_t(length) + 9;
    // Nothing has been erased yet, so the partial frame stays in the input and is read again from
    // its start when more bytes arrive.
    if (input.size() < total)
        return 0;
    unsigned char x = 0;
    for (std::size_t i = 2; i < total - 3; ++i)
        x ^= static_cast<unsigned char>(input[i]);
    const bool good = x == static_cast<unsigned char>(input[total - 3]) && input[total - 2] == '\r' &&
                      input[total - 1] == '\n';
    letters = input.substr(2, 2);
    body = input.substr(6, std::size_t(length));
    // A good frame is removed whole. A bad one loses just its lead, so a sound frame that begins
    // inside its supposed length can still be found. The letters and body are filled in either
    // case and mean something only when 1 is returned.
    input.erase(0, good ? total : 2);
    return good ? 1 : -1;
}

QelmorReceiver::QelmorReceiver(Family family, bool tilt) : m_Family(family), m_TiltModel(tilt)
{
    m_Files = {{"RAW00001.DAT", 204800, 2026, 3, 12, 8, 30, 4}, {"RAW00002.DAT", 1536000, 2026, 3, 13, 14, 5, 58},
               {"BASE0313.DAT", 40960, 2026, 3, 13, 16, 45, 0}};
}

// Uses up one count of the fault if any is left. The caller must already hold m_Lock, as Feed and
// Epoch do; taking it here would deadlock because the mutex isn't recursive.
bool QelmorReceiver::Take(QelmorFault fault)
{
    auto it = m_Faults.find(fault);
    if (it == m_Faults.end() || it->second <= 0)
        return false;
    --it->second;
    return true;
}

// Counts add up: two calls with 1 spoil the next two answers that the fault applies to.
void QelmorReceiver::AddFault(QelmorFault fault, int count)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Faults[fault] += count;
}

std::vector<QelmorReceiver::Command> QelmorReceiver::Commands() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Commands;
}

void QelmorReceiver::ClearCommands()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Commands.clear();
}

// A damaged packet was stored with type -1, which the mask turns into "pff". Text lines are put in
// quotes because they can contain the space that separates entries.
std::string QelmorReceiver::Trace() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    std::string out;
    for (const Command& c : m_Commands) {
        if (!out.empty())
            out += ' ';
        if (c.Kind == Command::Frame) {
            out += c.Letters;
        } else if (c.Kind == Command::Packet) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "p%02x", c.Type & 0xFF);
            out += hex;
        } else {
            out += "\"" + c.Body + "\"";
        }
    }
    return out;
}

// Searches all commands since the last ClearCommands, so a frame that came before the call ends
// the wait at once. Clear the list first to wait for a fresh one.
bool QelmorReceiver::WaitForFrame(const std::string& letters, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(m_Lock);
    return m_Changed.wait_for(lock, timeout, [&] {
        return std::any_of(m_Commands.begin(), m_Commands.end(),
                           [&](const Command& c) { return c.Kind == Command::Frame && c.Letters == letters; });
    });
}

bool QelmorReceiver::Streaming() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Streaming;
}

bool QelmorReceiver::TiltOutput() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_TiltOutput;
}

QelmorReceiver::Radio QelmorReceiver::GetRadio() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Radio;
}

void QelmorReceiver::SetRadio(const Radio& radio)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Radio = radio;
}

std::vector<QelmorReceiver::File> QelmorReceiver::Files() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Files;
}

void QelmorReceiver::SetFiles(const std::vector<File>& files)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Files = files;
}

void QelmorReceiver::SetFileListWraps(bool wraps)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_FilesWrap = wraps;
}

std::string QelmorReceiver::RecordingName() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Recording;
}

void QelmorReceiver::SetSignal(int signal)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Signal = signal;
}

// The count of tests seen starts again, so the new number applies in full from the next "$$GT"
// even if the modem had already reported its link.
void QelmorReceiver::SetFailedModemTests(int count)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_FailedTests = count;
    m_TestsSeen = 0;
}

void QelmorReceiver::SetSourceTable(const std::string& text)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_SourceTable = text;
}

std::string QelmorReceiver::Mountpoint() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Mountpoint;
}

std::string QelmorReceiver::Corrections() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Corrections;
}

// The size is the total since the receiver was built, because nothing empties m_Corrections. A
// caller waiting for more bytes must add the amount already there.
bool QelmorReceiver::WaitForCorrections(std::size_t bytes, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(m_Lock);
    return m_Changed.wait_for(lock, timeout, [&] { return m_Corrections.size() >= bytes; });
}

void QelmorReceiver::SetTilt(double first, double second, double azimuth)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_TiltFirst = first;
    m_TiltSecond = second;
    m_Azimuth = azimuth;
}

void QelmorReceiver::SetCalibrationEpochs(int epochs)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    // At least one epoch, since a countdown of 0 means that no calibration is running and its end
    // frames would not be sent.
    m_CalibrationEpochs = std::max(1, epochs);
}

// ---- Input ----

bool QelmorReceiver::TakeCommand(Command& c)
{
    // Each round takes a command, drops something unusable from the front, or returns false to
    // wait for more bytes. Incomplete input stays in m_Input for the next Feed.
    for (;;) {
        if (m_Input.empty())
            return false;
        // A lone '$' at the end of the input may be the first half of a frame's lead, so it has to
        // wait. A '$' followed by anything else is handled like an ordinary byte below.
        if (m_Input[0] == '$' && (m_Input.size() < 2 || m_Input[1] == '$')) {
            if (m_Input.size() < 2)
                return false;
            const int taken = TakeQelmorFrame(m_Input, c.Letters, c.Body);
            if (taken == 0)
                return false;
            if (taken < 0)
                continue;   // a damaged frame is not answered
            c.Kind = Command::Frame;
            return true;
        }
        if (m_Input[0] == '\x02') {
            if (m_Input.size() < 4)
                return false;
            // The length byte counts only the data; start byte, status, type, length, sum and end
            // byte make the other six. The packet 02 00 06 00 06 03 has length 0, total 6 and the
            // sum 00 + 06 + 00 = 06.
            const std::size_t total = std::size_t(QsByte(m_Input, 3)) + 6;
            if (m_Input.size() < total)
                return false;
            unsigned sum = 0;
            for (std::size_t i = 1; i < total - 2; ++i)
                sum += static_cast<unsigned char>(m_Input[i]);
            const bool good = QsByte(m_Input, total - 1) == 0x03 && (sum & 0xFF) == unsigned(QsByte(m_Input, total - 2));
            c.Kind = Command::Packet;
            // A damaged packet is still taken whole and passed on with type -1, because
            // PacketAnswer must refuse it, whereas a damaged frame gets no answer.
            c.Type = good ? QsByte(m_Input, 2) : -1;
            c.Body = m_Input.substr(4, total - 6);
            m_Input.erase(0, total);
            return true;
        }
        // In this family whatever is not a frame or packet is text up to the line feed, with an
        // optional CR. Empty lines are neither recorded nor answered.
        if (m_Family == Family::Novatel) {
            const std::size_t end = m_Input.find('\n');
            if (end == std::string::npos)
                return false;
            std::string line = m_Input.substr(0, end);
            m_Input.erase(0, end + 1);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.empty())
                continue;
            c.Kind = Command::Text;
            c.Body = line;
            return true;
        }
        // The packet family has no text commands, so stray bytes are thrown away one at a time
        // until a '$' or a start byte comes to the front.
        m_Input.erase(0, 1);
    }
}

// Accepts commands cut at any byte or several joined together, and returns their answers in order.
// The lock is held throughout, so the functions called from here must not use the public methods
// that lock.
std::string QelmorReceiver::Feed(const std::string& bytes)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Input += bytes;
    std::string out;
    // One object serves all rounds, so a packet or text line may still carry the Letters of an
    // earlier frame. Readers must check Kind first.
    Command c;
    while (TakeCommand(c)) {
        // Recorded before it is answered, so commands swallowed by the Silence fault still show in
        // Commands and Trace.
        m_Commands.push_back(c);
        out += Answer(c);
    }
    m_Changed.notify_all();
    return out;
}

std::string QelmorReceiver::Answer(const Command& c)
{
    // These two come before the Silence test so that they don't use up a count meant for a command
    // whose answer is awaited.
    if (c.Kind == Command::Frame && (c.Letters == "GI" || c.Letters == "KB"))
        return FrameAnswer(c.Letters, c.Body);   // written without waiting: never answered
    if (Take(QelmorFault::Silence))
        return std::string();
    if (c.Kind == Command::Frame)
        return FrameAnswer(c.Letters, c.Body);
    if (c.Kind == Command::Packet)
        return PacketAnswer(c.Type, c.Body);
    return TextAnswer(c.Body);
}

// Builds the reply and applies the faults that are due. The length faults change the header after
// the XOR was computed, and only one of them is used per reply. A reply held back for
// ReplyInsideLog returns nothing here; Epoch sends it later.
std::string QelmorReceiver::Reply(const std::string& letters, const std::string& body)
{
    std::string f = QelmorFrame(letters, body, letters == "FM" ? '&' : '$');
    // The XOR byte is third from the end, before CR and LF.
    if (Take(QelmorFault::BadSum))
        f[f.size() - 3] = char(f[f.size() - 3] ^ 0x5A);
    if (Take(QelmorFault::NegativeLength)) {
        f[4] = char(0xEC);   // -20
        f[5] = char(0xFF);
    } else if (Take(QelmorFault::OversizedLength)) {
        f[4] = char(400 & 0xFF);
        f[5] = char(400 >> 8);
    }
    if (Take(QelmorFault::ReplyInsideLog)) {
        m_Held += f;
        return std::string();
    }
    return f;
}

std::string QelmorReceiver::DeviceBlock() const
{
    // Body offsets are frame offsets less the six header bytes.
    std::string b(44, '\0');
    const std::string serial = "QL70412";
    // The seven characters fill bytes 1 to 7. A longer serial would be partly overwritten by the
    // bytes set next.
    b.replace(1, serial.size(), serial);
    b[8] = char(20);
    b[9] = char(26);
    b[10] = char(3);
    b[11] = char(14);
    b[13] = char(21);   // version A 2.1
    b[14] = char(35);   // version B 3.5
    b[23] = char(m_Radio.Mode);
    b[24] = char(m_Radio.Source);
    b[26] = char(m_Radio.Channel);
    b[27] = char(78);   // 7.8 V
    b[28] = char(64);   // 64 %
    b[37] = char(12);   // modem 1.2
    b[39] = char(2);    // modem type 2
    b[40] = char(m_Radio.Power);
    b[42] = char(m_Radio.Rate);
    return b;
}

// Builds up to eight entries of 32 bytes, starting at file number first, which counts files and
// not pages.
std::string QelmorReceiver::FilePage(int first) const
{
    const int count = int(m_Files.size());
    // The test for an empty list also protects the remainder by count below from a division by
    // zero, whether or not the list wraps.
    if (count == 0 || (!m_FilesWrap && first >= count))
        return std::string(1, '\0');   // the short page ends the list
    std::string page;
    for (int i = 0; i < 8 && (m_FilesWrap || first + i < count); ++i) {
        const File& f = m_Files[std::size_t((first + i) % count)];
        const std::size_t dot = f.Name.find('.');
        std::string name = f.Name.substr(0, dot), ext = dot == std::string::npos ? "" : f.Name.substr(dot + 1);
        name.resize(8, ' ');
        ext.resize(3, ' ');
        std::string e = name + ext;
        e.push_back(char(0x20));
        e.append(2, '\0');
        // Packed time: hour in the top five bits, minute in six, seconds halved in five. 08:30:04
        // gives 16384 + 960 + 2 = 17346. An odd second is rounded down. The date beside it counts
        // years from 1980.
        QsPutLe16(e, (f.Hour << 11) | (f.Minute << 5) | (f.Second / 2));
        QsPutLe16(e, ((f.Year - 1980) << 9) | (f.Month << 5) | f.Day);
        e.append(10, '\0');
        for (int k = 0; k < 4; ++k)
            e.push_back(char((f.Size >> (8 * k)) & 0xFF));
        page += e;
        // A wrapping page stops after one full turn, so three files give three entries, not eight
        // with repeats.
        if (m_FilesWrap && i + 1 >= count)
            break;
    }
    return page;
}

std::string QelmorReceiver::FrameAnswer(const std::string& letters, const std::string& body)
{
    const std::string ok(1, '\0');
    if (letters == "VC") {
        // Seven bytes set the radio, of which bytes 2 and 6 are ignored. A body of another size,
        // such as an empty one, asks for the device block, which reports the values set here.
        if (body.size() == 7) {
            m_Radio = {QsByte(body, 0), QsByte(body, 1), QsByte(body, 3), QsByte(body, 4), QsByte(body, 5)};
            return Reply("VC", "");
        }
        return Reply("VC", DeviceBlock());
    }
    if (letters == "GK") {
        m_ModemPowered = QsByte(body, 0) == 1;
        // Each "$$GK" restarts the count, so the configured failures happen again after every
        // power command.
        m_TestsSeen = 0;
        return Reply("GK", ok);
    }
    if (letters == "GT") {
        // Tests on an unpowered modem are not counted. With two failures set, the first two
        // powered tests answer 0 and the third answers 1.
        const bool up = m_ModemPowered && ++m_TestsSeen > m_FailedTests;
        return Reply("GT", std::string(1, char(up ? 1 : 0)));
    }
    if (letters == "GQ") {
        // The signal goes out as plain text without Reply, so the frame faults neither change it
        // nor are used up by it. An unpowered modem reports 99.
        if (QsByte(body, 0) == 3)
            return "+CSQ: " + std::to_string(m_ModemPowered ? m_Signal : 99) + ",99\r\n";
        return Reply("GQ", ok);
    }
    if (letters == "GC" || letters == "GA") {
        // The mount point is the 30 bytes from offset 89. The size test is needed because substr
        // throws when it starts past the end.
        if (letters == "GC" && body.size() >= 119)
            m_Mountpoint = QsTrimmed(body.substr(89, 30));
        return Reply(letters, body.empty() ? std::string(letters == "GC" ? 160 : 100, '\0') : ok);
    }
    if (letters == "GB") {
        // An empty body asks for the source table, sent as bare text, or nothing while the modem
        // is off. Otherwise the name follows one leading byte.
        if (body.empty())
            return m_ModemPowered ? m_SourceTable : std::string();
        m_Mountpoint = QsTrimmed(body.substr(1));
        return Reply("GB", std::string(1, '\x02'));
    }
    if (letters == "GI") {
        if (!body.empty())
            m_Corrections += body.substr(1);
        return std::string();
    }
    if (letters == "KB") {
        // An empty body reads as 0 and turns the output off. Values other than 0 and 1 start the
        // calibration countdown that Epoch runs down, or start it over.
        switch (QsByte(body, 0)) {
        case 0: m_TiltOutput = false; break;
        case 1: m_TiltOutput = true; break;
        default: m_CalibrationLeft = m_CalibrationEpochs; break;
        }
        return std::string();
    }
    if (letters == "FM")
        return Reply("FM", FilePage(QsByte(body, 1)));
    if (letters == "FC") {
        // An empty body asks for the state: eight name bytes padded with NUL, a byte that is 1
        // while recording, and zeros up to 21 bytes.
        if (body.empty()) {
            std::string r = m_Recording.substr(0, 8);
            r.resize(8, '\0');
            r.push_back(char(m_Recording.empty() ? 0 : 1));
            r.resize(21, '\0');
            return Reply("FC", r);
        }
        m_Recording = QsTrimmed(body.substr(0, 8));
        // The file is listed from the start of recording with size 0, and "$$FS" clears only the
        // recording name, so it remains in the list.
        m_Files.push_back({m_Recording + ".DAT", 0});
        return Reply("FC", ok);
    }
    if (letters == "FS") {
        m_Recording.clear();
        return Reply("FS", ok);
    }
    if (letters == "FD") {
        // An empty body deletes all files. A name is compared with the part before the dot, so
        // files that differ only in extension go together.
        if (body.empty()) {
            m_Files.clear();
        } else {
            const std::string name = QsTrimmed(body.substr(0, 8));
            m_Files.erase(std::remove_if(m_Files.begin(), m_Files.end(),
                                         [&](const File& f) { return f.Name.substr(0, f.Name.find('.')) == name; }),
                          m_Files.end());
        }
        return Reply("FD", ok);
    }
    return Reply(letters, ok);
}

std::string QelmorReceiver::PacketAnswer(int type, const std::string& data)
{
    // A damaged packet is refused before Take is asked, so it doesn't use up a Nak fault.
    if (type < 0 || Take(QelmorFault::Nak))
        return std::string(1, '\x15');
    if (type == 0x06)
        return TrimblePacket(0x07, "QL70412");
    if (type == 0x4A) {
        std::string options(12, '\0');
        options[6] = char(1);   // the controller is on the receiver's port 1
        return TrimblePacket(0x4B, options);
    }
    // An application file: records after its seven header bytes.
    for (std::size_t at = 7; at + 2 < data.size(); at += 2 + std::size_t(QsByte(data, at + 1))) {
        if (QsByte(data, at) != 7)
            continue;
        // Only a record of type 7 switches the stream, by its first data byte: 0xFF stops it, 10
        // starts it, and other values leave it alone. If several records match, the last one
        // decides.
        const int output = QsByte(data, at + 2);
        if (output == 0xFF)
            m_Streaming = false;
        else if (output == 10)
            m_Streaming = true;
    }
    return std::string(1, '\x06');
}

std::string QelmorReceiver::TextAnswer(const std::string& line)
{
    // Must come before the general "log" match below, which would answer it with a bare "<OK" and
    // no version log.
    if (QsStarts(line, "log versiona")) {
        const std::string body = "1,GPSCARD,\"QLN-1\",\"QN0012345\",\"QN1-1.00\",\"1.02\",\"1.01\",\"2026/Mar/14\","
                                 "\"10:00:00\"";
        return "<OK\r\n" + NovatelAsciiLog("VERSIONA", 2410, 21600.0, body);
    }
    if (QsStarts(line, "unlogall"))
        m_Streaming = false;
    else if (QsStarts(line, "log ") && line.find("ontime") != std::string::npos)
        m_Streaming = true;
    // Matched as prefixes and with case, so "log" covers every log request and "com" any line that
    // begins with it.
    static const char* const kKnown[] = {"unlogall", "log", "fix", "interfacemode", "elevationcutoff",
                                         "sbascontrol", "assignall", "dgpstxid", "com", "datum", "undulation",
                                         "nmea"};
    for (const char* known : kKnown)
        if (QsStarts(line, known))
            return "<OK\r\n";
    return "<ERROR:Invalid Message ID\r\n";
}

// ---- Output ----

std::string QelmorReceiver::TiltFrame() const
{
    // The second angle goes first, and the two sign bytes have opposite senses. Angles are
    // hundredths of a degree: first 3.0, second -2.0 and azimuth 123.45 give 00 00C8, 00 012C,
    // 3039. Rounding matters, as a product just below a whole number would otherwise lose a
    // hundredth.
    std::string b;
    b.push_back(char(m_TiltSecond < 0 ? 0 : 1));   // 0: the second angle is negative
    QsPutBe16(b, int(std::lround(std::fabs(m_TiltSecond) * 100)));
    b.push_back(char(m_TiltFirst < 0 ? 1 : 0));    // not 0: the first angle is negative
    QsPutBe16(b, int(std::lround(std::fabs(m_TiltFirst) * 100)));
    QsPutBe16(b, int(std::lround(m_Azimuth * 100)));
    return QelmorFrame("KB", b);
}

// Sends one epoch in a fixed order: board output with any held reply inside it, the NMEA lines, a
// reply still held, the tilt frame, and the end of a calibration.
std::string QelmorReceiver::Epoch(const ReceiverState& state)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    std::string out;
    if (m_Streaming) {
        const bool gsof = m_Family == Family::Packet;
        std::string board = ChcBoardOutput(gsof, state);
        if (Take(QelmorFault::BadCrc) && board.size() > 12)
            board[gsof ? std::size_t(QsByte(board, 3)) + 4 : 100] ^= 0x11;   // the first page's sum, BESTPOS's CRC
        // Byte 24 lies inside the first log or page, so a reader must find the reply amid binary
        // data. Without a stream, or with too short an output, the reply follows whole below and
        // is not lost.
        if (!m_Held.empty() && board.size() > 40) {
            board.insert(24, m_Held);
            m_Held.clear();
        }
        out += board;
        if (!gsof) {
            for (const std::string& s : MakeGsa(state))
                out += s;
            for (const std::string& s : MakeGsv(state))
                out += s;
        }
    }
    out += m_Held;
    m_Held.clear();
    if (m_TiltModel && m_TiltOutput)
        out += TiltFrame();
    // With three epochs set, the third call sends both end frames. The count then rests at 0, so
    // they are not repeated until another calibration starts.
    if (m_CalibrationLeft > 0 && --m_CalibrationLeft == 0) {
        out += QelmorFrame("KB", std::string(1, '\0'));
        std::string when;
        QsPutLe16(when, 2026);
        when += {char(3), char(14), char(10), char(0), char(0)};
        out += QelmorFrame("KB", when);
    }
    m_Changed.notify_all();
    return out;
}

} // namespace gnsssim
