// The ZEMB driver's parser: the walk that cuts control frames, data-collector
// packets with GSOF pages, the GSOF board's ACK/NAK bytes and NovAtel binary
// logs out of the one stream, the replies to control packets, the GSOF
// records and the binary logs.
#include "G2ZEMB.h"

#include "G2.h"
#include "GPSConfig.h"
#include "LinkClock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {


}   // namespace

// ---- The walk ----

int G2ZEMB::ParseData(const char* frame, int length, int& verdict)
{
    const BYTE* chunk = reinterpret_cast<const BYTE*>(frame);
    if (chunk && length > 0) {
        // A chunk as large as the buffer replaces everything with its last 2000 bytes.
        if (length >= kBufferSize) {
            std::memcpy(m_RxBuffer, chunk + (length - kBufferSize), kBufferSize);
            m_RxLength = kBufferSize;
        } else {
            // The oldest bytes give way to new ones: with 1900 held and 300 arriving, 200 are
            // dropped and the buffer is full.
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

    // Every message that answers the pending command counts: a reply
    // followed by board output in the same chunk is still reported.
    int answered = 0;
    // verdict is written only for a real answer, so board output after it cannot overwrite it; of
    // two answers the later one counts.
    auto take = [&answered, &verdict](int result, int out) {
        if (result == 1) {
            answered = 1;
            verdict = out;
        }
    };
    const BYTE* b = m_RxBuffer;
    // Read once per call: a board kind learned from a reply in this chunk takes effect with the
    // next call.
    const int board = m_BoardKind;
    // p is where the walk looks, consumed the end of what is finished. Bytes between them were not
    // recognised yet and stay for the next call, so a message cut in two is found when its rest
    // arrives.
    int consumed = 0;
    int p = 0;
    while (p < m_RxLength) {
        const int r = m_RxLength - p;
        // A lone 0x5E in other data is not enough: the id and its inverse must add up to 255, as 8
        // and 247 do.
        if (r >= 4 && b[p] == kPacketHeader && b[p + 1] + b[p + 2] == 255) {
            const int n = b[p + 3];
            // Four header bytes, n of payload and the checksum. The walk stops at an incomplete
            // frame so that its payload is not searched for other messages.
            if (r < n + 5)
                break;
            int out = 0;
            const int result = ParseControlReply(b + p, n + 5, out);
            take(result, out);
            p += n + 5;
            consumed = p;
            continue;
        }
        if (board == BOARD_GSOF) {
            // Start byte, status, type, length n, data, checksum and end byte make n + 6 bytes.
            if (r >= 4 && b[p] == 0x02 && b[p + 2] == 0x40) {
                const int n = b[p + 3];
                if (r < n + 6)
                    break;
                if (b[p + n + 5] == 0x03) {
                    // The sum runs modulo 256 from the status byte to the last data byte, without
                    // the start byte.
                    BYTE sum = 0;
                    for (int i = 1; i <= n + 3; ++i)
                        sum = BYTE(sum + b[p + i]);
                    if (sum == b[p + n + 4]) {
                        // Checked above; a page answers no command.
                        if (n >= 1)
                            m_Gsof.ReadPage(b + p, n + 6, *this);
                        p += n + 6;
                        consumed = p;
                        continue;
                    }
                    // Damaged output answers no command: it is dropped.
                    consumed = std::max(consumed, p + n + 6);
                }
                // The walk goes on by one byte, not by the whole packet, so a control frame that
                // begins inside the damaged stretch is still found.
                ++p;
                continue;
            }
            // These bytes count as ACK or NAK only here, between packets; inside a complete packet
            // they are skipped with it.
            if (b[p] == 0x06 || b[p] == 0x15) {
                int out = 0;
                const int result = ParseDcolPacket(b + p, 1, out);
                take(result, out);
                ++p;
                consumed = std::max(consumed, p);
                continue;
            }
        } else if (board == BOARD_NOVATEL && r >= 10 && b[p] == 0xAA && b[p + 1] == 0x44 && b[p + 2] == 0x12) {
            // Byte 3 is the header length and bytes 8 and 9 the body length, low byte first; four
            // CRC bytes follow. A header of 28 and a body of 72 need 104 bytes. An incomplete log
            // does not stop the walk, so control frames behind it are still seen.
            const int h = b[p + 3];
            const int l = b[p + 8] | (b[p + 9] << 8);
            if (r >= h + l + 4) {
                const DWORD stored = DWORD(b[p + h + l]) | (DWORD(b[p + h + l + 1]) << 8) |
                                     (DWORD(b[p + h + l + 2]) << 16) | (DWORD(b[p + h + l + 3]) << 24);
                if (stored == Crc32(h + l, b + p)) {
                    ParseBinaryLog(b + p, h + l);
                    p += h + l + 4;
                    consumed = p;
                    continue;
                }
            }
        }
        ++p;
    }
    consumed = std::min(consumed, m_RxLength);
    if (consumed > 0) {
        std::memmove(m_RxBuffer, m_RxBuffer + consumed, std::size_t(m_RxLength - consumed));
        m_RxLength -= consumed;
    }
    return answered;
}

// ---- Control replies ----

int G2ZEMB::SetHardwareText(int id, const BYTE* frame, int length)
{
    // Models with four texts have no place for ids 17 and 18, and their ids 4 and 3 move up to
    // slots 2 and 3. An id without a slot gives 0, and the reply then does not answer the command.
    const bool four = IsFourTextModel(ModelCode());
    int slot = -1;
    switch (id) {
    case 2: slot = 0; break;
    case 1: slot = 1; break;
    case 18: slot = four ? -1 : 2; break;
    case 17: slot = four ? -1 : 3; break;
    case 4: slot = four ? 2 : 4; break;
    case 3: slot = four ? 3 : 5; break;
    default: break;
    }
    const int n = frame[3];
    if (slot < 0 || 4 + n > length)
        return 0;
    CString text;
    // The text ends at the first zero byte or after n bytes, whichever comes first.
    for (int i = 0; i < n && frame[4 + i] != 0; ++i)
        text.AppendChar(wchar_t(frame[4 + i]));
    m_Hardware.m_GroupB[slot] = text;
    return 1;
}

void G2ZEMB::SetPowerTexts(const BYTE* frame, int length)
{
    const unsigned model = ModelCode();
    // These models report a percentage as a signed byte at offset 12; a shorter frame leaves the
    // old text.
    if (model == 0x20010 || model == 0x40000080) {
        if (length > 12)
            m_Hardware.m_GroupA[0].Format(L"%d%%", int(static_cast<signed char>(frame[12])));
        return;
    }
    if (length < 6)
        return;
    // The first voltage has its high byte first, the second below its low byte first. A raw 600
    // gives 7.461 and is shown as 7.46.
    const double first = ((frame[4] << 8) | frame[5]) * 0.012435;
    if (model == 0x40000008 || model == 0x40000040 || model == 0x80410002) {
        m_Hardware.m_GroupA[0].Format(L"%.2f V", first);
        if (length >= 8)
            m_Hardware.m_GroupA[1].Format(L"%.2f V", (frame[6] | (frame[7] << 8)) * 0.012435);
        return;
    }
    m_Hardware.m_GroupA[0].Format(L"%.2fV", first);
}

int G2ZEMB::ParseControlReply(const BYTE* frame, int length, int& verdict)
{
    if (!frame || length < 5)
        return 0;
    const int id = frame[1];
    // When the last command was not a control packet, pending is -1 and no frame can answer it.
    const int pending = m_LastCommandLength >= 2 && BYTE(m_LastCommand[0]) == kPacketHeader
                            ? BYTE(m_LastCommand[1])
                            : -1;
    // Packet 50 is also answered by the text frames 51, and 118 by a sensor frame 117.
    const bool answers = pending >= 0 && (id == pending || (pending == 50 && id == 51) ||
                                          (pending == 118 && id == 117));
    if (!answers) {
        // Sensor frames arrive unasked as well and are read here; one that answers a command
        // serves only as its acknowledgement.
        if (id == 117)
            ParseSensorFrame(frame, length);
        return 0;
    }
    const int n = std::min<int>(frame[3], length - 5);
    switch (id) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 17:
    case 18:
        if (!SetHardwareText(id, frame, length))
            return 0;
        break;
    case 5: SetPowerTexts(frame, length); break;
    case 6: {
        const int kind = frame[4];
        m_BoardKind = (kind == 0 || kind == 11) ? BOARD_GSOF : kind == 1 ? BOARD_NOVATEL : BOARD_UNKNOWN;
        break;
    }
    // The sign is kept, so 0xFF becomes -1, a kind for which WriteRadio sends nothing.
    case 26: m_RadioKind = int(static_cast<signed char>(frame[4])); break;
    // For these ids the arrival of the reply is the acknowledgement; the payload is not examined.
    case 8:
    case 24:
    case 25:
    case 27:
    case 53:
    case 117:
    case 118:
    case 120:
    case 135:
    case 136:
    case 138: break;
    case 33:
    case 34:
    case 35:
    case 40:
    case 49:
    case 56:
    case 66:
    case 114:
    case 137: {
        // The whole frame is kept, so readers such as ReadRadio count offsets from the header
        // byte. The length is stored after the bytes, so a thread that sees it also finds the
        // data.
        const int copy = std::min(length, kBufferSize);
        std::memcpy(m_ReplyCopy, frame, std::size_t(copy));
        m_ReplyCopyLength = copy;
        break;
    }
    case 50:
        if (length != 6)
            return 0;
        // Status 1 opens a new table: old rows and leftover text go, and the command stays
        // unanswered until status 0 arrives.
        if (frame[4] == 1) {
            m_SourceTable.RemoveAll();
            m_SourceTableText.clear();
            return 0;
        }
        if (frame[4] != 0)
            return 0;
        break;
    case 51: {
        // A row may be split between frames, so the text is collected and only rows with a line
        // end are taken out.
        m_SourceTableText.append(reinterpret_cast<const char*>(frame + 4), std::size_t(std::max(0, n)));
        for (;;) {
            const std::size_t start = m_SourceTableText.find("STR;");
            if (start == std::string::npos)
                break;
            m_SourceTableText.erase(0, start);
            const std::size_t end = m_SourceTableText.find("\r\n");
            if (end == std::string::npos)
                break;
            G2DataNTRIPMountpoint entry;
            // A row that cannot be parsed is left out but still erased below, so the loop moves
            // on.
            if (G2Internet::ParseSourceTableLine(m_SourceTableText.substr(0, end), entry))
                m_SourceTable.AddMountpoint(entry);
            m_SourceTableText.erase(0, end + 2);
        }
        // A line that never ends is not kept without bound.
        if (m_SourceTableText.size() > kSourceTableTextCap)
            m_SourceTableText.clear();
        return 0;
    }
    case 67:
        verdict = frame[4] == 0 ? 0 : 1;
        return 1;
    case 68:
        // The length is tested first so that frame[5] is inside the frame; both bytes must be 1.
        verdict = length > 5 && frame[4] == 1 && frame[5] == 1 ? 0 : 1;
        return 1;
    case 115: {
        const int status = int(static_cast<signed char>(frame[4]));
        // 0 to 5 is also the range BaudCode produces; a negative status is a refusal.
        verdict = status >= 0 && status <= 5 ? 0 : 1;
        return 1;
    }
    default: return 0;
    }
    verdict = 0;
    return 1;
}

// ---- GSOF ----

int G2ZEMB::ParseDcolPacket(const BYTE* p, int length, int& verdict)
{
    if (!p || length < 1)
        return 0;
    // Any first byte but 0x02 is taken as a single answer byte: 0x06 accepts and everything else
    // rejects, so callers pass only ACK or NAK here.
    if (p[0] != 0x02) {
        verdict = p[0] == 0x06 ? 0 : 1;
        return 1;
    }
    // The length is checked first because p[3] and the checksum lie inside the packet only then.
    if (length < 7 || length != p[3] + 6 || !VerifyChecksum(p, length) || p[2] != 0x40)
        return 0;
    m_Gsof.ReadPage(p, length, *this);
    return 0;
}

double G2ZEMB::GsofAntennaHeight()
{
    return m_pConfig ? m_pConfig->GetAntennaHeight(1) : 0.0;
}

// ---- NovAtel binary logs ----

int G2ZEMB::ParseBinaryLog(const BYTE* frame, int length)
{
    int verdict = 0;
    // The reader is given the length with the CRC, so the four CRC bytes must still follow the log
    // in memory. Its verdict is dropped because a log answers no command.
    m_Binary.HandleFrame(frame, length + novatel::kCrcLength, verdict);
    return 0;
}

G2Data& G2ZEMB::LogData()
{
    // The GSOF reader fills the same working data, so both board kinds end in CommitPosition.
    return m_WorkingData;
}

void G2ZEMB::CommitLog(int newFix, int tiltRefresh)
{
    CommitPosition(newFix, tiltRefresh);
}

double G2ZEMB::PhaseCentreHeight()
{
    return m_pConfig ? m_pConfig->GetAntennaHeight(1) : 0.0;
}

int G2ZEMB::EcefToGeodetic(double x, double y, double z, double& latitude, double& longitude, double& height)
{
    G2* manager = G2::GetActive();
    CGPSPosition* converter = manager ? manager->GetPosition() : nullptr;
    // Without an active manager or its converter the outputs stay as they were and 0 is returned.
    if (!converter)
        return 0;
    return converter->CartesianToGeodetic(x, y, z, &latitude, &longitude, &height) == CGPSPosition::CONVERTED ? 1
                                                                                                             : 0;
}

CString G2ZEMB::SolutionTypeText(int solutionType)
{
    CString text;
    // The text stays empty when no manager is active.
    if (G2* manager = G2::GetActive())
        manager->GetSolutionTypeText(text, unsigned(solutionType), 0);
    return text;
}

DWORD G2ZEMB::TickMs()
{
    return m_pClock ? m_pClock->Now() : 0;
}

NovatelLogHost::TiltSettings G2ZEMB::Tilt()
{
    return TiltSettings();
}
