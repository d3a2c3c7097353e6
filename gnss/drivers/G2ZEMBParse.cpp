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

constexpr double kZembDegrees = 57.295779513082195;

std::uint64_t ZembBe(const BYTE* b, int at, int bytes)
{
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | b[at + i];
    return v;
}

double ZembBeF64(const BYTE* b, int at)
{
    const std::uint64_t bits = ZembBe(b, at, 8);
    double value = 0.0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

double ZembBeF32(const BYTE* b, int at)
{
    const std::uint32_t bits = std::uint32_t(ZembBe(b, at, 4));
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}   // namespace

// ---- The walk ----

int G2ZEMB::ParseData(const char* frame, int length, int& verdict)
{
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

    // Every message that answers the pending command counts: a reply
    // followed by board output in the same chunk is still reported.
    int answered = 0;
    auto take = [&answered, &verdict](int result, int out) {
        if (result == 1) {
            answered = 1;
            verdict = out;
        }
    };
    const BYTE* b = m_RxBuffer;
    const int board = m_BoardKind;
    int consumed = 0;
    int p = 0;
    while (p < m_RxLength) {
        const int r = m_RxLength - p;
        if (r >= 4 && b[p] == kPacketHeader && b[p + 1] + b[p + 2] == 255) {
            const int n = b[p + 3];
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
            if (r >= 4 && b[p] == 0x02 && b[p + 2] == 0x40) {
                const int n = b[p + 3];
                if (r < n + 6)
                    break;
                if (b[p + n + 5] == 0x03) {
                    BYTE sum = 0;
                    for (int i = 1; i <= n + 3; ++i)
                        sum = BYTE(sum + b[p + i]);
                    if (sum == b[p + n + 4]) {
                        // Checked above; a page answers no command.
                        if (n >= 1)
                            ReadDcolPage(b + p);
                        p += n + 6;
                        consumed = p;
                        continue;
                    }
                    // Damaged output answers no command: it is dropped.
                    consumed = std::max(consumed, p + n + 6);
                }
                ++p;
                continue;
            }
            if (b[p] == 0x06 || b[p] == 0x15) {
                int out = 0;
                const int result = ParseDcolPacket(b + p, 1, out);
                take(result, out);
                ++p;
                consumed = std::max(consumed, p);
                continue;
            }
        } else if (board == BOARD_NOVATEL && r >= 10 && b[p] == 0xAA && b[p + 1] == 0x44 && b[p + 2] == 0x12) {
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
    for (int i = 0; i < n && frame[4 + i] != 0; ++i)
        text.AppendChar(wchar_t(frame[4 + i]));
    m_Hardware.m_GroupB[slot] = text;
    return 1;
}

void G2ZEMB::SetPowerTexts(const BYTE* frame, int length)
{
    const unsigned model = ModelCode();
    if (model == 0x20010 || model == 0x40000080) {
        if (length > 12)
            m_Hardware.m_GroupA[0].Format(L"%d%%", int(static_cast<signed char>(frame[12])));
        return;
    }
    if (length < 6)
        return;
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
    const int pending = m_LastCommandLength >= 2 && BYTE(m_LastCommand[0]) == kPacketHeader
                            ? BYTE(m_LastCommand[1])
                            : -1;
    const bool answers = pending >= 0 && (id == pending || (pending == 50 && id == 51) ||
                                          (pending == 118 && id == 117));
    if (!answers) {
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
    case 26: m_RadioKind = int(static_cast<signed char>(frame[4])); break;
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
        const int copy = std::min(length, kBufferSize);
        std::memcpy(m_ReplyCopy, frame, std::size_t(copy));
        m_ReplyCopyLength = copy;
        break;
    }
    case 50:
        if (length != 6)
            return 0;
        if (frame[4] == 1) {
            m_SourceTable.RemoveAll();
            m_SourceTableText.clear();
            return 0;
        }
        if (frame[4] != 0)
            return 0;
        break;
    case 51: {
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
        verdict = length > 5 && frame[4] == 1 && frame[5] == 1 ? 0 : 1;
        return 1;
    case 115: {
        const int status = int(static_cast<signed char>(frame[4]));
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
    if (p[0] != 0x02) {
        verdict = p[0] == 0x06 ? 0 : 1;
        return 1;
    }
    if (length < 7 || length != p[3] + 6 || !VerifyChecksum(p, length) || p[2] != 0x40)
        return 0;
    ReadDcolPage(p);
    return 0;
}

void G2ZEMB::ReadDcolPage(const BYTE* p)
{
    const int n = p[3];
    const int transmission = p[4], page = p[5], last = p[6];
    const bool complete = (page == 0 && last == 0) || (page == m_GsofLastPage && transmission == m_GsofTransmission);
    m_GsofPage = page;
    if (page == 0) {
        m_GsofLastPage = last;
        m_GsofTransmission = transmission;
        m_GsofLength = 0;
    }
    // A page shorter than its three page bytes holds no records.
    const int records = std::max(0, n - 3);
    if (m_GsofLength + records <= kBufferSize) {
        std::memcpy(m_GsofBuffer + m_GsofLength, p + 7, std::size_t(records));
        m_GsofLength += records;
    }
    if (complete) {
        ReadGsofRecords();
        m_GsofLength = 0;
    }
}

void G2ZEMB::ReadSatelliteEntry(const BYTE* e)
{
    G2DataSatellite s;
    s.m_Number = e[0];
    switch (e[1]) {
    case 0: s.m_System = G2_SYSTEM_GPS; break;
    case 1: s.m_System = G2_SYSTEM_SBAS; break;
    case 2: s.m_System = G2_SYSTEM_GLONASS; break;
    case 3: s.m_System = G2_SYSTEM_GALILEO; break;
    case 5: s.m_System = G2_SYSTEM_BEIDOU; break;
    default: s.m_System = G2_SYSTEM_UNKNOWN; break;
    }
    s.m_Used = (e[2] & 0x40) ? 1 : 0;
    s.m_Elevation = int(static_cast<signed char>(e[4]));
    s.m_Azimuth = int(ZembBe(e, 5, 2));
    s.m_Signal[0] = e[7] * 0.25;
    m_WorkingData.m_Satellites.AddOrUpdate(s, 0);
}

void G2ZEMB::ReadGsofRecords()
{
    G2Data& data = m_WorkingData;
    G2DataPosition& pos = data.m_Position;
    G2DataSatelliteList& sats = data.m_Satellites;
    for (int at = 0; at + 2 <= m_GsofLength;) {
        const int type = m_GsofBuffer[at];
        const int size = m_GsofBuffer[at + 1];
        const BYTE* d = m_GsofBuffer + at + 2;
        // A record that runs past the joined bytes ends the reading.
        if (at + 2 + size > m_GsofLength)
            break;
        at += size + 2;
        switch (type) {
        case 1:
            if (size < 9)
                break;
            pos.SetTime(GpsTimeToDateTime(int(ZembBe(d, 4, 2)), double(ZembBe(d, 0, 4) / 1000)), 2);
            sats.m_UsedCount = int(static_cast<signed char>(d[6]));
            if ((d[7] & 1) == 0) {
                pos.m_SolutionType = G2_SOLUTION_NONE;
                data.SetNoSolution();
            } else {
                switch (d[8] & 7) {
                case 1: pos.m_SolutionType = G2_SOLUTION_DIFFERENTIAL; break;
                case 3: pos.m_SolutionType = G2_SOLUTION_FLOAT; break;
                case 7: pos.m_SolutionType = G2_SOLUTION_FIXED; break;
                case 4: pos.m_SolutionType = G2_SOLUTION_SBAS; break;
                default: pos.m_SolutionType = G2_SOLUTION_AUTONOMOUS; break;
                }
            }
            break;
        case 2: {
            if (size < 24)
                break;
            const double antenna = m_pConfig ? m_pConfig->GetAntennaHeight(1) : 0.0;
            pos.m_Position.m_Latitude = ZembBeF64(d, 0) * kZembDegrees;
            pos.m_Position.m_Longitude = ZembBeF64(d, 8) * kZembDegrees;
            pos.m_Position.m_Height = ZembBeF64(d, 16) - antenna;
            pos.m_AntennaHeight = antenna;
            pos.m_AntennaHeightKind = 1;
            CommitPosition(1, 0);
            break;
        }
        case 6:
            if (size >= 24) {
                for (int i = 0; i < 3; ++i)
                    pos.m_Baseline[i] = ZembBeF64(d, 8 * i);
                data.m_Correction.SetBaselineLength(pos.m_Baseline[0], pos.m_Baseline[1], pos.m_Baseline[2]);
            }
            break;
        case 8:
            if (size >= 9) {
                pos.m_Speed = ZembBeF32(d, 1);
                pos.m_Course = ZembBeF32(d, 5) * kZembDegrees;
            }
            break;
        case 9:
            if (size >= 12 && pos.m_SolutionType != G2_SOLUTION_NONE) {
                sats.m_Pdop = ZembBeF32(d, 0);
                sats.m_Hdop = ZembBeF32(d, 4);
                sats.m_Vdop = ZembBeF32(d, 8);
            }
            break;
        case 11:
            if (size >= 28) {
                const double xx = ZembBeF32(d, 4), xy = ZembBeF32(d, 8), xz = ZembBeF32(d, 12),
                             yy = ZembBeF32(d, 16), yz = ZembBeF32(d, 20), zz = ZembBeF32(d, 24);
                const double rows[9] = {xx, xy, xz, xy, yy, yz, xz, yz, zz};
                std::copy(rows, rows + 9, pos.m_Covariance);
            }
            break;
        case 12:
            if (size >= 20) {
                pos.m_Position.m_SigmaLongitude = ZembBeF32(d, 4);
                pos.m_Position.m_SigmaLatitude = ZembBeF32(d, 8);
                pos.m_Position.m_SigmaHeight = ZembBeF32(d, 16);
            }
            break;
        case 34:
            if (size >= 1) {
                sats.RemoveSystem(G2_SYSTEM_ALL);
                // Entries beyond the record's own length are not there.
                const int count = std::min<int>(d[0], (size - 1) / 10);
                for (int i = 0; i < count; ++i)
                    ReadSatelliteEntry(d + 1 + 10 * i);
            }
            break;
        case 35: {
            if (size < 35)
                break;
            G2DataCorrection& c = data.m_Correction;
            if (d[0] & 8) {
                c.m_StationId.Format(L"%d", int(ZembBe(d, 9, 2)));
                c.m_StationPosition.m_Latitude = ZembBeF64(d, 11) * kZembDegrees;
                c.m_StationPosition.m_Longitude = ZembBeF64(d, 19) * kZembDegrees;
                c.m_StationPosition.m_Height = ZembBeF64(d, 27);
            } else {
                c.Clear();
            }
            break;
        }
        case 48:
            if (size >= 3) {
                if ((d[1] >> 4) == 1)
                    sats.RemoveSystem(G2_SYSTEM_ALL);
                const int count = std::min<int>(d[2], (size - 3) / 10);
                for (int i = 0; i < count; ++i)
                    ReadSatelliteEntry(d + 3 + 10 * i);
            }
            break;
        default: break;
        }
    }
}

// ---- NovAtel binary logs ----

int G2ZEMB::ParseBinaryLog(const BYTE* frame, int length)
{
    int verdict = 0;
    m_Binary.HandleFrame(frame, length + novatel::kCrcLength, verdict);
    return 0;
}

G2Data& G2ZEMB::LogData()
{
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
    if (!converter)
        return 0;
    return converter->CartesianToGeodetic(x, y, z, &latitude, &longitude, &height) == CGPSPosition::CONVERTED ? 1
                                                                                                             : 0;
}

CString G2ZEMB::SolutionTypeText(int solutionType)
{
    CString text;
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
