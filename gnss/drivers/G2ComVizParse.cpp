// What the ComViz board sends: the splitter that cuts the byte stream into
// text lines, "$$" board frames and binary logs, and the readers of each.
#include "G2ComViz.h"

#include "G2Base.h"
#include "GPSConfig.h"
#include "VLBaseApp.h"
#include "WinNumber.h"

#include <cstdlib>
#include <cstring>

// ---- Splitter ----

void ComVizSplitter::Append(const BYTE* bytes, int length)
{
    if (length <= 0)
        return;
    // A chunk that alone fills the capacity replaces all that was pending, and only its last
    // kCapacity bytes are kept. The scan position goes back to zero because the line it belonged
    // to is gone.
    if (length >= kCapacity) {
        std::memcpy(m_Buffer.data(), bytes + (length - kCapacity), kCapacity);
        m_Start = 0;
        m_End = kCapacity;
        m_LineScanned = 0;
        return;
    }
    // The oldest bytes go when buffer and chunk would exceed the capacity.
    const int excess = Pending() + length - kCapacity;
    // With 100 bytes pending and a chunk 40 bytes short of the capacity, the excess is 60: the
    // oldest 60 go and exactly kCapacity bytes remain. m_LineScanned counts from m_Start, so it
    // means nothing once the start has moved.
    if (excess > 0) {
        m_Start += excess;
        m_LineScanned = 0;
    }
    // Pending bytes move to the front only when the chunk no longer fits behind them, which saves
    // a move on most calls. The ranges can overlap, so memmove is needed.
    if (m_End + length > int(m_Buffer.size())) {
        std::memmove(m_Buffer.data(), m_Buffer.data() + m_Start, std::size_t(Pending()));
        m_End -= m_Start;
        m_Start = 0;
    }
    std::memcpy(m_Buffer.data() + m_End, bytes, std::size_t(length));
    m_End += length;
}

// Cuts as many whole messages as the buffer holds and leaves an unfinished one for the next call.
// The pointer given to the callback leads into the buffer and is valid only during that call. The
// callback must copy what it keeps and must not feed or clear the splitter.
void ComVizSplitter::Feed(const BYTE* bytes, int length, const std::function<void(int, const BYTE*, int)>& message)
{
    Append(bytes, length);
    BYTE* const b = m_Buffer.data();
    while (m_Start < m_End) {
        const int n = m_End - m_Start;
        BYTE* const p = b + m_Start;
        const BYTE first = p[0];
        if (first == '$' && n < 2)
            break;   // a board frame or a line: the next byte tells
        if (first == '$' && p[1] == '$') {
            if (n < 6)
                break;
            // The payload length is byte 5, and nine bytes surround the payload: six before it,
            // then the check byte, CR and LF. A payload of 10 makes 19 bytes, with the check byte
            // at 16. It is the XOR of bytes 2 to 15, so the two "$" signs are left out.
            const int payload = p[5];
            const int total = payload + 9;
            if (n < total)
                break;
            BYTE x = 0;
            for (int i = 2; i < 6 + payload; ++i)
                x ^= p[i];
            if (p[6 + payload] != x || p[7 + payload] != '\r' || p[8 + payload] != '\n') {
                // Not a frame (or a damaged one): look again one byte on.
                ++m_Start;
                continue;
            }
            message(BOARD_FRAME, p, total);
            m_Start += total;
            continue;
        }
        if (first >= 0x20 && first <= 0x7E) {
            // A text line. Inside a "#" log a 0x00 or 0xFF byte that more
            // bytes follow is deleted; the line is compacted as it is read.
            // An incomplete line is read on from where the last call stopped.
            const bool log = first == '#';
            // Scanning resumes at the saved offset, so a long line arriving in small chunks isn't
            // read again from its start. Offset 0 was already tested as the first byte, so a new
            // line starts at 1.
            int r = m_LineScanned > 0 && m_LineScanned <= n ? m_LineScanned : 1;
            int w = r;
            m_LineScanned = 0;
            int end = 0;   // 0 incomplete, 1 CR, 2 another byte
            bool keptLast = false;
            while (r < n) {
                const BYTE c = p[r];
                if (c >= 0x20 && c <= 0x7E) {
                    p[w++] = c;
                    ++r;
                } else if (c == '\r') {
                    end = 1;
                    break;
                } else if (log && (c == 0x00 || c == 0xFF)) {
                    // Whether such a byte is to be deleted depends on another byte following it.
                    // At the end of the data that isn't known yet, so it is kept for now.
                    if (r + 1 < n) {
                        ++r;
                    } else {
                        p[w++] = c;   // kept until a byte follows it
                        ++r;
                        keptLast = true;
                    }
                } else {
                    end = 2;
                    break;
                }
            }
            if (end == 1) {
                // The line is w bytes long after compaction, but the input consumed is r plus the
                // CR. If two bytes were deleted, w is two less than r. Using one for the other
                // would pass on leftovers or lose the place in the stream.
                message(LINE, p, w);
                m_Start += r + 1;
            } else if (end == 2) {
                m_Start += r;   // the line goes; the byte that ended it stays in front
            } else {
                // Compaction may have left a gap, so the end is pulled back to let the next chunk
                // join directly. If a 0x00 or 0xFF was kept last, scanning resumes on that byte,
                // so it can be deleted once another follows.
                m_End = m_Start + w;
                m_LineScanned = keptLast ? w - 1 : w;
                break;
            }
            continue;
        }
        if (first >= 0xAA) {
            if (n < 2)
                break;
            if (p[1] != 0x44) {
                ++m_Start;
                continue;
            }
            if (n < 3)
                break;
            if (p[2] != 0x12) {
                // Both bytes are skipped because 0x44 is a printable letter and would otherwise be
                // taken for the start of a text line. The third byte is looked at afresh, since it
                // may open a message itself.
                m_Start += 2;
                continue;
            }
            if (n < 10)
                break;
            const int h = p[3];
            // Header length, the little-endian body length at bytes 8 and 9, and four trailing
            // bytes make the frame. A header of 28 with length bytes 0x48 and 0x00 gives 28 + 72 +
            // 4 = 104.
            const int total = h + (p[8] | (p[9] << 8)) + 4;
            // A header too short for the fields read, or a frame that could
            // never fit, is no frame: resynchronise one byte on.
            if (h < novatel::kMinHeaderLength || total > kCapacity) {
                ++m_Start;
                continue;
            }
            if (n < total)
                break;
            message(BINARY, p, total);
            m_Start += total;
            continue;
        }
        // Remaining bytes begin no message, such as the LF after a line's CR, and are dropped one
        // at a time. A single last byte waits for the next chunk.
        if (n < 2)
            break;
        ++m_Start;
    }
    // An empty buffer starts again at the front, which leaves the whole space for the next chunk.
    if (m_Start == m_End)
        m_Start = m_End = 0;
}

// ---- Driver readers ----

namespace {

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

bool Holds(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

std::string Narrow(const CString& text)
{
    std::string out;
    for (int i = 0; i < text.GetLength(); ++i)
        out.push_back(char(text[i]));
    return out;
}

std::string Unquoted(const std::string& text)
{
    std::string out;
    for (char c : text)
        if (c != '"')
            out.push_back(c);
    return out;
}

}   // namespace

// The readers use this text to decide whether an incoming message answers the command last sent.
// The length is limited to the size of the array, so a larger recorded length can't read past it.
std::string G2ComViz::LastCommandText()
{
    const int length = m_LastCommandLength;
    if (m_LastCommand[0] == 0 || length <= 0)
        return std::string();
    return std::string(m_LastCommand, std::size_t(std::min<int>(length, sizeof m_LastCommand)));
}

// Lists the commands that a plain "OK!" completes. One that is answered by its own data, such as
// "log versiona", is left out on purpose: completing it on "OK!" would end the wait before the
// data was read. A new command that expects only "OK!" has to be added here.
bool G2ComViz::Acknowledges(const char* lastText)
{
    const std::string last = lastText;
    static const char* const kStarts[] = {
        "unlogall ", "undulation ", "rtkdynamics ", "rtksource ", "rtkobsmode ", "set static ", "set anthigh ",
        "set antheight ", "set calibration ", "set pvtfreq ", "set rtkfreq ", "fix ", "dgpstxid ", "com com",
        "interfacemode ", "set datalink radio ", "set datalink gsm", "set insrtk", "insrtk reset", "insrtk init",
        "saveconfig", "log comconfiga", "log loglista", "tst connect ", "tst setgprs ", "tst setcorsmp ",
        "tst setcors disconn"};
    for (const char* s : kStarts)
        if (StartsWith(last, s))
            return true;
    if (StartsWith(last, "log ") && Holds(last, " ontime"))
        return true;
    // These are searched for anywhere in the command, so forms with a prefix match too: "unlockout
    // 5" contains "lockout ".
    for (const char* h : {"ecutoff", "rtkelevmask", "lockoutsystem ", "lockout "})
        if (Holds(last, h))
            return true;
    // During net server setup "OK!" also completes "cors param" and "tst setcors". At other times
    // it doesn't, though "tst setcors disconn" is accepted by the list above.
    const bool netServer = m_NetServerSetup.load() == 1;
    if (StartsWith(last, "set datalink gprs ") && (!Holds(last, "set datalink gprs cors param") || netServer))
        return true;
    return StartsWith(last, "tst setcors ") && netServer;
}

// Returns 1 with a verdict when the line settles the last command. Returns 0 when it was only data
// or unknown, even if values were stored from it; the command then goes on waiting.
int G2ComViz::ReadLine(const BYTE* bytes, int length, int& verdict)
{
    const std::string line(reinterpret_cast<const char*>(bytes), std::size_t(length));
    const std::string last = LastCommandText();
    if (StartsWith(line, "OK!") && !last.empty() && Acknowledges(last.c_str())) {
        verdict = 0;
        return 1;
    }
    if (StartsWith(line, "Modified Cpu Frequency") && StartsWith(last, "set cpufreq ")) {
        verdict = 0;
        return 1;
    }
    const CString text(line.c_str());
    const int fields = CountFields(text);
    if (fields <= 1)
        return 0;
    m_Hardware.m_GroupB[0] = CString(m_ModelText.c_str());
    CString name;
    GetField(text, 1, name);
    if (name == L"#VERSIONA" && StartsWith(last, "log versiona")) {
        for (int i = 0; i < 4; ++i) {
            CString field;
            GetField(text, 14 + i, field);
            m_Hardware.m_GroupB[1 + i] = CString(Unquoted(Narrow(field)).c_str());
        }
        CString serial;
        GetField(text, 14, serial);
        std::string s = Unquoted(Narrow(serial));
        // Leading zeros are cut, so "00012345" becomes "12345", and a text of zeros only becomes
        // empty. The result also serves as the login values and table entries of the net server
        // commands in SetupModemLink.
        s.erase(0, s.find_first_not_of('0') == std::string::npos ? s.size() : s.find_first_not_of('0'));
        m_SerialText = s;
        verdict = 0;
        return 1;
    }
    if (StartsWith(last, "log comconfiga")) {
        const std::size_t at = line.find("COM1,");
        if (at != std::string::npos) {
            // The rate is the text between "COM1," and the next comma: "COM1,115200,N" gives
            // 115200 and the code 0x20000. A rate not listed below, or text that isn't a number,
            // gets 0x800.
            const std::size_t from = at + 5;
            const std::size_t to = line.find(',', from);
            const long baud = std::strtol(line.substr(from, to == std::string::npos ? std::string::npos : to - from).c_str(),
                                          nullptr, 10);
            m_PortBaudCode = baud == 4800 ? 0x200 : baud == 19200 ? 0x2000 : baud == 38400 ? 0x4000
                           : baud == 57600 ? 0x40000 : baud == 115200 ? 0x20000 : 0x800;
        }
        // The port line is data and doesn't settle the command; the "OK!" that Acknowledges
        // accepts for it does.
        return 0;
    }
    if (StartsWith(last, "log loglista") && StartsWith(line, "COM1,")) {
        static const wchar_t* const kSentences[8] = {L"GPZDA", L"GPGGA", L"GPGSA", L"GPGSV",
                                                     L"GPVTG", L"GPGLL", L"GPRMC", L"GPGST"};
        CString sentence, kind;
        double period = 0.0;
        GetField(text, 2, sentence);
        GetField(text, 3, kind);
        int milliseconds = 0;   // a period beyond an int of them is no known rate
        // Field 5 is the period in seconds, so 1.0 becomes 1000 ms before it is turned into a rate
        // code. Only the eight listed sentences have a slot, and their order must match that of
        // m_NmeaRateCodes.
        if (GetFieldDouble(text, 5, period)) {
            vl::num::TruncateToInt(period * 1000, milliseconds);
            for (int i = 0; i < 8; ++i)
                if (sentence.CompareNoCase(kSentences[i]) == 0)
                    m_NmeaRateCodes[i] = MillisecondsToRateCode(milliseconds);
        }
        // Tells SetRoverMode, which cleared this flag before asking for the list, that COM1
        // carries binary logs to be stopped.
        if (kind == L"BINARY")
            m_Com1BinaryLogs = 1;
        return 0;
    }
    if (name == L"$GPNTR") {
        double dx = 0, dy = 0, dz = 0;
        // All three components must be readable. If one is missing the baseline is cleared, so an
        // old length isn't shown as current.
        if (GetFieldDouble(text, 5, dx) && GetFieldDouble(text, 6, dy) && GetFieldDouble(text, 7, dz))
            m_WorkingData.m_Correction.SetBaselineLength(dx, dy, dz);
        else
            m_WorkingData.m_Correction.ClearBaselineLength();
    }
    return 0;
}

// The two letters after "$$" name the kind of reply, and each kind counts only if the last command
// was the matching request. Feed has already checked length, check byte and line end; the offsets
// below count from the first "$".
int G2ComViz::ReadBoardFrame(const BYTE* frame, int length, int& verdict)
{
    const std::string last = LastCommandText();
    const std::string letters(reinterpret_cast<const char*>(frame) + 2, 2);
    if (letters == "SW" && StartsWith(last, "$$0011")) {
        // Frequency digits at 6 to 12, protocol at 14, power at 15.
        if (length < 16 + 3)
            return 0;
        // The reset follows the length check, so a reply that is too short leaves the previous
        // radio settings intact.
        G2DataRadioConfig& radio = m_RadioConfig;
        radio.Reset();
        const std::string digits(reinterpret_cast<const char*>(frame) + 6, 7);
        // The seven digits are scaled by 100: "4500000" becomes 450000000. SendRadioSetting
        // divides by the same factor, so settings read and written back don't change.
        radio.m_StartValue = double(std::strtol(digits.c_str(), nullptr, 10)) * 100.0;
        radio.m_FrequencyValid = 1;
        const auto profile = Profile();
        G2DataRadioConfig::AddValue(radio.m_Protocols, 2, L"TT450S");
        G2DataRadioConfig::AddValue(radio.m_Protocols, 3, L"Transparent");
        if (!profile || profile->Mode != 16) {
            G2DataRadioConfig::AddValue(radio.m_Protocols, 4, L"Ardeno");
            G2DataRadioConfig::AddValue(radio.m_Protocols, 1, L"Mac");
        }
        // Protocol and power arrive as digit characters, so '2' selects value 2. The choices must
        // be added before this call, since it picks among them.
        radio.m_Protocols.SelectByValue(frame[14] - '0');
        G2DataRadioConfig::AddValue(radio.m_Powers, 0, L"500 mW");
        G2DataRadioConfig::AddValue(radio.m_Powers, 1, L"1 W");
        G2DataRadioConfig::AddValue(radio.m_Powers, 2, L"2 W");
        radio.m_Powers.SelectByValue(frame[15] - '0');
        verdict = 0;
        return 1;
    }
    if (letters == "SR" && StartsWith(last, "$$0000")) {
        verdict = 0;
        return 1;
    }
    if (letters == "SI" && StartsWith(last, "$$SI")) {
        // The board code at 29 to 31; a shorter reply says nothing.
        if (length < 32 + 3)
            return 0;
        // The model is identified once; a later reply (a reconnection of
        // the same driver) answers the request and changes nothing.
        if (m_ModelIndex.load() != 0) {
            verdict = 0;
            return 1;
        }
        const std::string code(reinterpret_cast<const char*>(frame) + 29, 3);
        m_BoardCode = code;
        // An unknown code is a definite answer with verdict 1, so the request ends at once instead
        // of timing out. The code is kept, but m_ModelIndex stays 0, and a later reply is examined
        // again.
        const ModelEntry* model = FindModel(code.c_str());
        if (!model) {
            verdict = 1;
            return 1;
        }
        char text[64];
        // Format comes from the model table and is used as a printf format with the board code as
        // its one argument, so an entry may hold at most one %s.
        std::snprintf(text, sizeof text, model->Format, code.c_str());
        m_ModelText = text;
        m_RadioPort = model->RadioPort;
        m_ImuModel = model->Imu;
        m_TiltSensorModel = model->TiltSensor;
        m_FixedRateModel = model->FixedRate;
        // The index is set last. Once it is non-zero, the name, ports and sensor models above are
        // already in place for code that tests it.
        m_ModelIndex = model->Index;
        verdict = 0;
        return 1;
    }
    return 0;
}

int G2ComViz::ReadBinary(const BYTE* frame, int length, int& verdict)
{
    // Feed passes on only frames whose header is long enough for these fixed offsets, so they
    // aren't checked again. The numbers are little-endian: time bytes E8 03 00 00 give 1000 ms,
    // passed on as 1.0 s.
    const int h = frame[3];
    const int id = frame[4] | (frame[5] << 8);
    const int week = frame[14] | (frame[15] << 8);
    const DWORD ms = DWORD(frame[16]) | (DWORD(frame[17]) << 8) | (DWORD(frame[18]) << 16) | (DWORD(frame[19]) << 24);
    // The body starts after the header and ends before the four trailing bytes: a frame of 104
    // with a header of 28 leaves 72.
    return m_Binary.HandleLog(id, week, ms * 0.001, frame + h, length - h - 4, verdict);
}

int G2ComViz::ParseData(const char* frame, int length, int& verdict)
{
    int answered = 0, taken = 0;
    // The request to clear is a flag taken here in one step, so the buffer is emptied between
    // chunks, before new bytes are added, and not while Feed is working in it.
    if (m_ClearSplitter.exchange(false))
        m_Splitter.Clear();
    m_Splitter.Feed(reinterpret_cast<const BYTE*>(frame), length, [&](int kind, const BYTE* bytes, int n) {
        int result = 0;
        if (kind == ComVizSplitter::LINE)
            result = ReadLine(bytes, n, verdict);
        else if (kind == ComVizSplitter::BOARD_FRAME)
            result = ReadBoardFrame(bytes, n, verdict);
        else
            result = ReadBinary(bytes, n, verdict);
        // One chunk can hold several messages, and a single answer among them is enough. Joining
        // the results with OR keeps that answer when later messages in the chunk are only data.
        answered |= result;
        taken = 1;
    });
    // A log that answered nothing still refreshes the bars.
    return answered || taken ? 1 : 0;
}
