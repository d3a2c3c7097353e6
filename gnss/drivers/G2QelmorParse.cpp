// The Qelmor driver's parser: the walk that cuts the receiver's "$$"/"&&"
// replies, text lines (NovAtel-style replies, NMEA, source-table lines),
// NovAtel binary logs, data-collector packets with their GSOF pages and
// single ACK/NAK bytes out of the one stream, the rescue of a reply that
// the receiver wrote into the middle of a log, and the readers of each.
#include "G2Qelmor.h"

#include "G2.h"
#include "GPSConfig.h"
#include "LinkClock.h"
#include "LoadStr.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

// The longest "$$" frame the receiver sends; a header announcing more (or
// less than an empty frame) is no frame.
constexpr int kOwnFrameLimit = 300;
constexpr int kOwnFrameMinimum = 9;
// Bytes left from which every test of the walk has what it reads
// ("ENDSOURCETABLE" is the longest start): a byte the walk moves over with
// at least this many behind it can never start a message.
constexpr int kSettledBytes = 14;
// The texts of the modem types 1 to 5.
constexpr int kModemTypeText = 72500;

int QelmorLe16(const BYTE* b, int at)
{
    return b[at] | (b[at + 1] << 8);
}

bool IsOwnFrameStart(const BYTE* b, int r)
{
    return r >= 2 && (b[0] == '$' || b[0] == '&') && b[1] == b[0];
}

// The total length of the "$$" frame whose header is at b (at least 6
// bytes): the signed body length + 9.
int OwnFrameTotal(const BYTE* b)
{
    return int(static_cast<std::int16_t>(QelmorLe16(b, 4))) + 9;
}

bool Begins(const BYTE* b, int r, const char* text)
{
    const int n = int(std::strlen(text));
    return r >= n && std::memcmp(b, text, std::size_t(n)) == 0;
}

// A text line starts here: a NovAtel-style reply or log, an NMEA sentence,
// a source-table line or the modem's signal report.
bool IsTextStart(const BYTE* b, int r)
{
    switch (b[0]) {
    case 'S': return Begins(b, r, "STR");
    case 'E': return Begins(b, r, "ENDSOURCETABLE");
    case '<': return Begins(b, r, "<OK") || Begins(b, r, "<ERROR:");
    case '#': return r >= 4;
    case '$': return Begins(b, r, "$G");
    case '+': return Begins(b, r, "+CSQ: ");
    default: return false;
    }
}

bool IsDcolType(int type)
{
    return type == 0x07 || type == 0x40 || type == 0x4B || type == 0x64;
}

bool DcolSumHolds(const BYTE* p, int t)
{
    BYTE sum = 0;
    for (int i = 1; i <= t - 3; ++i)
        sum = BYTE(sum + p[i]);
    return p[t - 1] == 0x03 && p[t - 2] == sum;
}

CString Widened(const BYTE* bytes, int length)
{
    CString text;
    for (int i = 0; i < length; ++i)
        text.AppendChar(wchar_t(bytes[i]));
    return text;
}

bool TextBegins(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// The frame length of the binary log at b (at least 10 bytes).
int BinaryTotal(const BYTE* b)
{
    return b[3] + QelmorLe16(b, 8) + 4;
}

}   // namespace

// ---- The walk ----

int G2Qelmor::ParseData(const char* frame, int length, int& verdict)
{
    if (m_ClearBuffers.exchange(false)) {
        m_RxLength = 0;
        m_Gsof.Clear();
    }
    const BYTE* chunk = reinterpret_cast<const BYTE*>(frame);
    if (chunk && length > 0) {
        if (length >= kBufferSize) {
            std::memcpy(m_RxBuffer, chunk + (length - kBufferSize), kBufferSize);
            m_RxLength = kBufferSize;
        } else {
            const int drop = std::max(0, m_RxLength + length - kBufferSize);
            if (drop > 0) {
                std::memmove(m_RxBuffer, m_RxBuffer + drop, std::size_t(m_RxLength - drop));
                m_RxLength -= drop;
            }
            std::memcpy(m_RxBuffer + m_RxLength, chunk, std::size_t(length));
            m_RxLength += length;
        }
    }
    if (m_RxLength == 0)
        return 0;

    // Every message that answers the pending command counts, not only the
    // last one: a reply followed by position output in the same chunk
    // still completes its command.
    int answered = 0;
    // The verdict by reference: read once the reader has set it.
    auto take = [&answered, &verdict](int result, const int& out) {
        if (result == 1) {
            answered = 1;
            verdict = out;
        }
    };
    BYTE* const b = m_RxBuffer;
    int consumed = 0;
    // The start of a line whose end has not come: kept for the next chunk
    // unless a later message is consumed.
    bool lineOpen = false;
    // No line end lies at or after this position's successor.
    int noLineEndFrom = INT_MAX;
    int p = 0;
    while (p < m_RxLength) {
        const int r = m_RxLength - p;
        const BYTE c = b[p];
        auto consume = [&](int end) {
            p = end;
            consumed = end;
            lineOpen = false;
        };
        // A damaged log or packet of t bytes: a reply written into it is
        // rescued and the message tested again (1); with none it is dropped
        // unread (0); -1 when a reply inside is not whole yet.
        auto damaged = [&](int t) {
            int result = 0, out = 2;
            const int rescued = RescueOwnFrame(p, result, out);
            take(result, out);
            if (rescued == 0)
                consume(p + t);
            return rescued;
        };
        if (r >= 6 && IsOwnFrameStart(b + p, r)) {
            const int t = OwnFrameTotal(b + p);
            // A length below an empty frame's or above the longest reply:
            // not a frame; its header bytes go.
            if (t < kOwnFrameMinimum || t > kOwnFrameLimit) {
                p += 2;
                if (!lineOpen)
                    consumed = p;
                continue;
            }
            if (r < t)
                break;
            if (b[p + t - 2] == '\r' && b[p + t - 1] == '\n') {
                int out = 2;
                take(ParseOwnFrame(b + p, t, out), out);
                consume(p + t);
                continue;
            }
            // Whole but without CR LF: no frame. Its header bytes go, so
            // that it cannot hold up the messages behind it.
            p += 2;
            if (!lineOpen)
                consumed = p;
            continue;
        }
        if (IsTextStart(b + p, r)) {
            int k = -1;
            if (p < noLineEndFrom) {
                for (int q = p + 1; q <= m_RxLength; ++q)
                    if (b[q - 1] == '\r' || (q < m_RxLength && b[q] == '\n')) {
                        k = q;
                        break;
                    }
            }
            if (k < 0) {
                noLineEndFrom = std::min(noLineEndFrom, p);
                lineOpen = true;
                ++p;
                continue;
            }
            int n = k - p;
            while (n > 0 && (b[p + n - 1] == '\r' || b[p + n - 1] == '\n'))
                --n;
            int out = 2;
            take(ParseTextLine(b + p, n, out), out);
            consume(k);
            continue;
        }
        if (r >= 10 && c == novatel::kSync0 && b[p + 1] == novatel::kSync1 && b[p + 2] == novatel::kSync2) {
            const int t = BinaryTotal(b + p);
            // A log longer than the buffer can never be whole: no log.
            if (t <= kBufferSize) {
                if (r < t)
                    break;
                const DWORD stored = DWORD(b[p + t - 4]) | (DWORD(b[p + t - 3]) << 8) |
                                     (DWORD(b[p + t - 2]) << 16) | (DWORD(b[p + t - 1]) << 24);
                if (stored == Crc32(t - 4, b + p)) {
                    ParseNovatelBinary(b + p, t);
                    consume(p + t);
                    continue;
                }
                if (damaged(t) < 0)
                    break;
                continue;
            }
        }
        if (r > 3 && c == 0x02 && IsDcolType(b[p + 2])) {
            const int t = b[p + 3] + 6;
            if (r < t)
                break;
            if (DcolSumHolds(b + p, t)) {
                int out = 2;
                take(ParseDcolPacket(b + p, t, out), out);
                consume(p + t);
                continue;
            }
            if (damaged(t) < 0)
                break;
            continue;
        }
        if (c == 0x06 || c == 0x15) {
            // Only the data-collector side answers with single bytes: while
            // a "$$" command waits the byte is output, not its answer.
            const bool ownPending = m_LastCommand[0] == '$' && m_LastCommand[1] == '$';
            if (m_LastCommandLength >= 4 && !ownPending) {
                int out = 2;
                take(ParseDcolPacket(b + p, 1, out), out);
                consume(p + 1);
                continue;
            }
        }
        ++p;
        if (!lineOpen && r >= kSettledBytes)
            consumed = p;
    }
    consumed = std::min(consumed, m_RxLength);
    if (consumed > 0) {
        std::memmove(m_RxBuffer, m_RxBuffer + consumed, std::size_t(m_RxLength - consumed));
        m_RxLength -= consumed;
    }
    UpdateCalibrationProgress();
    return answered;
}

int G2Qelmor::RescueOwnFrame(int position, int& result, int& verdict)
{
    BYTE* const b = m_RxBuffer;
    const BYTE* at = b + position;
    // The damaged message's announced extent: a reply written into it
    // starts inside it.
    const int extent = at[0] == 0x02 ? at[3] + 6 : BinaryTotal(at);
    const int last = std::min(m_RxLength, position + extent);
    for (int q = position + 3; q < last; ++q) {
        const int r = m_RxLength - q;
        if (!IsOwnFrameStart(b + q, r)) {
            if (r == 1 && (b[q] == '$' || b[q] == '&'))
                return -1;   // the second byte has not come
            continue;
        }
        if (r < 6)
            return -1;
        const int t = OwnFrameTotal(b + q);
        if (t < kOwnFrameMinimum || t > kOwnFrameLimit)
            continue;
        if (r < t)
            return -1;
        if (b[q + t - 2] != '\r' || b[q + t - 1] != '\n')
            continue;
        int out = 2;
        if (ParseOwnFrame(b + q, t, out) == 1) {
            result = 1;
            verdict = out;
        }
        std::memmove(b + q, b + q + t, std::size_t(m_RxLength - q - t));
        m_RxLength -= t;
        return 1;
    }
    return 0;
}

// ---- Text lines ----

int G2Qelmor::ParseTextLine(const BYTE* bytes, int length, int& verdict)
{
    if (!bytes || length <= 0)
        return 0;
    const std::string line(reinterpret_cast<const char*>(bytes), std::size_t(length));
    const int pendingLength = m_LastCommand[0] ? m_LastCommandLength : 0;
    const std::string pending(m_LastCommand, std::size_t(std::clamp<int>(pendingLength, 0, sizeof m_LastCommand)));
    const bool ownPending = TextBegins(pending, "$$");
    int result = 0;

    // The modem's signal: 0 to 31 is a usable link, 99 none.
    if (TextBegins(pending, "$$GQ") && pending.size() >= 7 && BYTE(pending[6]) == 3 &&
        line.find("+CSQ: ") != std::string::npos) {
        std::string fields = line;
        std::replace(fields.begin(), fields.end(), ':', ',');
        int signal = 0;
        result = 0;
        if (GetFieldInt(Widened(reinterpret_cast<const BYTE*>(fields.data()), int(fields.size())), 2, signal) &&
            signal < 33) {
            verdict = 0;
            result = 1;
        }
    }
    // The source table the modem relays.
    if (TextBegins(pending, "$$GB") && pending.size() == 9) {
        if (TextBegins(line, "STR;")) {
            G2DataNTRIPMountpoint entry;
            if (G2Internet::ParseSourceTableLine(line, entry))
                m_SourceTable.AddMountpoint(entry);
        }
        if (line.find("ENDSOURCETABLE") != std::string::npos) {
            verdict = 0;
            result = 1;
        }
    }
    if (TextBegins(line, "<OK") || TextBegins(line, "#")) {
        if (TextBegins(pending, "log versiona") && TextBegins(line, "#VERSIONA")) {
            verdict = 0;
            result = 1;
        } else if (line.find("<OK") != std::string::npos) {
            static const char* const kOkCommands[] = {"unlogall", "log", "fix", "interfacemode", "elevationcutoff",
                                                      "sbascontrol", "assignall", "dgpstxid", "com", "datum",
                                                      "undulation", "nmea"};
            for (const char* command : kOkCommands)
                if (TextBegins(pending, command)) {
                    verdict = 0;
                    result = 1;
                    break;
                }
        }
    }
    if (!pending.empty() && !ownPending && line.find("<ERROR:Invalid Message ID") != std::string::npos) {
        verdict = 1;
        result = 1;
    }
    if (line[0] == '$' && line.size() > 5) {
        const CString text = Widened(bytes, length);
        G2DataSatelliteList& sats = m_WorkingData.m_Satellites;
        if (line.compare(3, 3, "GSV") == 0 || line.compare(4, 3, "GSV") == 0) {
            sats.ParseGSV(text);
        } else if (line.compare(3, 3, "GSA") == 0) {
            sats.ParseGSA(text, 0);
        } else if (line.compare(3, 3, "GGA") == 0) {
            double age = 0.0;
            m_WorkingData.m_Correction.m_Age = GetFieldDouble(text, 14, age) && age != 0.0 ? age : -1.0;
        }
    }
    return result;
}

// ---- "$$" replies ----

void G2Qelmor::ReadDeviceInfo(const BYTE* f, int length)
{
    if (length < 49 + 3)
        return;
    DeviceBlock block{};
    std::memcpy(block.data(), f + 7, 7);
    const int year = f[14] * 100 + f[15], month = f[16], day = f[17];
    std::memcpy(block.data() + 8, &year, 4);
    std::memcpy(block.data() + 12, &month, 4);
    std::memcpy(block.data() + 16, &day, 4);
    block[20] = f[19];
    block[21] = f[20];
    block[22] = f[33];
    block[23] = f[34];
    block[24] = f[45];
    block[25] = f[43];
    block[RADIO_MODE] = f[29];
    block[RADIO_SOURCE] = f[30];
    block[RADIO_CHANNEL] = f[32];
    block[RADIO_POWER] = f[46];
    block[RADIO_RATE] = f[48];
    SetDeviceInfo(block);

    G2DataHardware& h = m_Hardware;
    h.m_GroupA[0].Format(L"%.1fV (%d%%)", block[22] * 0.1, int(block[23]));
    h.m_GroupB[0].Format(L"%.1f", block[21] * 0.1);
    h.m_GroupB[1].Format(L"%.1f", block[20] * 0.1);
    h.m_GroupB[2].Format(L"%4d-%02d-%02d", year, month, day);
    h.m_GroupB[3] = Widened(block.data(), int(strnlen(reinterpret_cast<const char*>(block.data()), 7)));
    const int modem = block[24];
    if (modem >= 1 && modem <= 5)   // the modem module's name by its type
        h.m_GroupB[4].Format(L"%ls (v%.1f)", static_cast<LPCTSTR>(CString(CLoadStr(UINT(kModemTypeText + modem - 1)))),
                             block[25] * 0.1);
    else
        h.m_GroupB[4] = L"Unknown";
}

int G2Qelmor::ReadFileEntries(const BYTE* body, int count)
{
    for (int i = 0; i < count; ++i) {
        const BYTE* e = body + 32 * i;
        std::string name(reinterpret_cast<const char*>(e), 8), ext(reinterpret_cast<const char*>(e) + 8, 3);
        auto trim = [](std::string& s) {
            s.erase(s.find_last_not_of(' ') + 1);
            s.erase(0, std::min(s.size(), s.find_first_not_of(' ')));
        };
        trim(name);
        trim(ext);
        if (!ext.empty())
            name += "." + ext;
        G2DataFile file;
        file.m_Name = Widened(reinterpret_cast<const BYTE*>(name.data()), int(name.size()));
        for (int k = 0; k < m_FileList.GetCount(); ++k)
            if (m_FileList.GetAt(k)->m_Name == file.m_Name)
                return 1;   // the receiver began the list again: it is complete
        const int time = QelmorLe16(e, 14), date = QelmorLe16(e, 16);
        file.m_Time = COleDateTime(1980 + (date >> 9), (date >> 5) & 0x0F, date & 0x1F, time >> 11, (time >> 5) & 0x3F,
                                   (time & 0x1F) * 2);
        const std::uint32_t size = std::uint32_t(e[28]) | (std::uint32_t(e[29]) << 8) | (std::uint32_t(e[30]) << 16) |
                                   (std::uint32_t(e[31]) << 24);
        file.m_Size = int(std::lround(size / 1024.0));
        m_FileList.AddFile(file);
    }
    return 0;
}

int G2Qelmor::ParseOwnFrame(const BYTE* f, int t, int& verdict)
{
    if (!f || t < kOwnFrameMinimum)
        return 0;
    BYTE x = 0;
    for (int i = 2; i <= t - 4; ++i)
        x ^= f[i];
    if (x != f[t - 3]) {
        verdict = 1;
        return 1;
    }
    const std::string letters(reinterpret_cast<const char*>(f) + 2, 2);
    const int n = f[4];
    const BYTE* body = f + 6;
    const int bodyLength = t - 9;
    const BYTE first = bodyLength > 0 ? body[0] : 0;
    const int pendingLength = m_LastCommand[0] ? m_LastCommandLength : 0;
    const std::string pending(m_LastCommand, std::size_t(std::clamp<int>(pendingLength, 0, sizeof m_LastCommand)));
    auto answer = [&verdict](int out) {
        verdict = out;
        return 1;
    };
    if (letters == "VC") {
        if (n == 0)
            return answer(0);
        if (n < 44)
            return answer(1);
        ReadDeviceInfo(f, t);
        return answer(0);
    }
    if (letters == "GC" || letters == "GA")
        return answer(0);
    if (letters == "GB") {
        if (TextBegins(pending, "$$GB") && pending.size() == 31 + 9 && n == 1 && first == 2)
            return answer(0);
        if (bodyLength > 0 && first == 0)
            return answer(1);
        return 0;
    }
    if (letters == "GQ")
        return TextBegins(pending, "$$GQ") && pending.size() >= 7 && BYTE(pending[6]) == 0 ? answer(0) : 0;
    if (letters == "GK")
        return answer(n == 1 && (first == 0 || first == 1) ? 0 : 1);
    if (letters == "GT")
        return TextBegins(pending, "$$GT") ? answer(n >= 1 && first == 1 ? 0 : 1) : 0;
    if (letters == "GS" || letters == "MH" || letters == "FJ" || letters == "FS" || letters == "FD")
        return answer(0);
    if (letters == "KB")
        return ParseTiltReply(f, t, verdict);
    if (letters == "FM") {
        if (n < 32)
            return answer(1);   // the end of the list
        return answer(ReadFileEntries(body, std::min(8, bodyLength / 32)));
    }
    if (letters == "FC") {
        if (n == 21 && bodyLength >= 21) {
            SetRecordingName(body[8] == 1
                                 ? std::string(reinterpret_cast<const char*>(body), strnlen(reinterpret_cast<const char*>(body), 8))
                                 : std::string());
            return answer(0);
        }
        return answer(n == 1 && first == 0 ? 0 : 1);
    }
    return 0;
}

// ---- Data-collector packets and GSOF ----

int G2Qelmor::ParseDcolPacket(const BYTE* p, int length, int& verdict)
{
    if (!p || length < 1)
        return 0;
    if (p[0] != 0x02) {
        verdict = p[0] == 0x06 ? 0 : 1;
        return 1;
    }
    if (length < 6 || length != p[3] + 6 || !VerifyChecksum(p, length))
        return 0;
    switch (p[2]) {
    case 0x07: verdict = 0; return 1;
    case 0x4B:
        if (length > 10)
            m_BoardPortIndex = p[10] - 1;
        CommitPosition(0, 0);
        verdict = 0;
        return 1;
    case 0x40: m_Gsof.ReadPage(p, length, *this); return 0;
    default: verdict = 1; return 0;
    }
}

double G2Qelmor::GsofAntennaHeight()
{
    return m_pConfig ? m_pConfig->GetAntennaHeight(1) : 0.0;
}

// ---- NovAtel binary logs ----

void G2Qelmor::ParseNovatelBinary(const BYTE* f, int length)
{
    // The walk checked the CRC; the header must hold what the reader reads.
    const int h = f[3];
    if (h < novatel::kMinHeaderLength || h + novatel::kCrcLength > length)
        return;
    const int id = f[4] | (f[5] << 8);
    const int week = f[14] | (f[15] << 8);
    const DWORD ms = DWORD(f[16]) | (DWORD(f[17]) << 8) | (DWORD(f[18]) << 16) | (DWORD(f[19]) << 24);
    int verdict = 2;
    m_Binary.HandleLog(id, week, ms * 0.001, f + h, length - h - novatel::kCrcLength, verdict);
}

G2Data& G2Qelmor::LogData()
{
    return m_WorkingData;
}

void G2Qelmor::CommitLog(int newFix, int tiltRefresh)
{
    CommitPosition(newFix, tiltRefresh);
}

double G2Qelmor::PhaseCentreHeight()
{
    return m_pConfig ? m_pConfig->GetAntennaHeight(1) : 0.0;
}

int G2Qelmor::EcefToGeodetic(double x, double y, double z, double& latitude, double& longitude, double& height)
{
    G2* manager = G2::GetActive();
    CGPSPosition* converter = manager ? manager->GetPosition() : nullptr;
    if (!converter)
        return 0;
    return converter->CartesianToGeodetic(x, y, z, &latitude, &longitude, &height) == CGPSPosition::CONVERTED ? 1
                                                                                                             : 0;
}

CString G2Qelmor::SolutionTypeText(int solutionType)
{
    CString text;
    if (G2* manager = G2::GetActive())
        manager->GetSolutionTypeText(text, unsigned(solutionType), 0);
    return text;
}

DWORD G2Qelmor::TickMs()
{
    return m_pClock ? m_pClock->Now() : 0;
}

NovatelLogHost::TiltSettings G2Qelmor::Tilt()
{
    return TiltSettings();
}
