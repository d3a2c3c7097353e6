// The GSOF pages and records of data-collector packets (type 0x40).
#include "G2Gsof.h"

#include "G2Base.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

constexpr double kGsofDegrees = 57.295779513082195;

std::uint64_t GsofBe(const BYTE* b, int at, int bytes)
{
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | b[at + i];
    return v;
}

double GsofF64(const BYTE* b, int at)
{
    const std::uint64_t bits = GsofBe(b, at, 8);
    double value = 0.0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

double GsofF32(const BYTE* b, int at)
{
    const std::uint32_t bits = std::uint32_t(GsofBe(b, at, 4));
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// One satellite entry of records 34 and 48 (ten bytes).
void ReadSatelliteEntry(const BYTE* e, G2DataSatelliteList& sats)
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
    // Signed: a satellite just below the horizon reads -1, not 255 degrees.
    s.m_Elevation = int(static_cast<signed char>(e[4]));
    s.m_Azimuth = int(GsofBe(e, 5, 2));
    s.m_Signal[0] = e[7] * 0.25;
    sats.AddOrUpdate(s, 0);
}

}   // namespace

void GsofReader::ReadPage(const BYTE* p, int length, GsofHost& host)
{
    const int n = p[3];
    // Without its three page bytes a packet is no page: nothing to join.
    if (n < 3 || length < n + 6)
        return;
    const int transmission = p[4], page = p[5], last = p[6];
    const bool complete = (page == 0 && last == 0) || (page == m_LastPage && transmission == m_Transmission);
    m_Page = page;
    if (page == 0) {
        m_LastPage = last;
        m_Transmission = transmission;
        m_Length = 0;
    }
    // A page that would overflow the buffer is dropped; the transmission
    // then ends with the records that fitted.
    const int records = n - 3;
    if (m_Length + records <= kBufferSize) {
        std::memcpy(m_Buffer + m_Length, p + 7, std::size_t(records));
        m_Length += records;
    }
    if (complete) {
        ReadRecords(m_Buffer, m_Length, host);
        m_Length = 0;
    }
}

void GsofReader::ReadRecords(const BYTE* records, int length, GsofHost& host)
{
    G2Data& data = host.GsofData();
    G2DataPosition& pos = data.m_Position;
    G2DataSatelliteList& sats = data.m_Satellites;
    for (int at = 0; at + 2 <= length;) {
        const int type = records[at];
        const int size = records[at + 1];
        const BYTE* d = records + at + 2;
        // A record that runs past the joined bytes ends the reading.
        if (at + 2 + size > length)
            break;
        at += size + 2;
        switch (type) {
        case 1:
            if (size < 9)
                break;
            pos.SetTime(G2Base::GpsTimeToDateTime(int(GsofBe(d, 4, 2)), double(GsofBe(d, 0, 4) / 1000)), 2);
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
            const double antenna = host.GsofAntennaHeight();
            pos.m_Position.m_Latitude = GsofF64(d, 0) * kGsofDegrees;
            pos.m_Position.m_Longitude = GsofF64(d, 8) * kGsofDegrees;
            pos.m_Position.m_Height = GsofF64(d, 16) - antenna;
            pos.m_AntennaHeight = antenna;
            pos.m_AntennaHeightKind = 1;
            host.GsofCommitPosition();
            break;
        }
        case 6:
            if (size >= 24) {
                for (int i = 0; i < 3; ++i)
                    pos.m_Baseline[i] = GsofF64(d, 8 * i);
                data.m_Correction.SetBaselineLength(pos.m_Baseline[0], pos.m_Baseline[1], pos.m_Baseline[2]);
            }
            break;
        case 8:
            if (size >= 9) {
                pos.m_Speed = GsofF32(d, 1);
                pos.m_Course = GsofF32(d, 5) * kGsofDegrees;
            }
            break;
        case 9:
            if (size >= 12 && pos.m_SolutionType != G2_SOLUTION_NONE) {
                sats.m_Pdop = GsofF32(d, 0);
                sats.m_Hdop = GsofF32(d, 4);
                sats.m_Vdop = GsofF32(d, 8);
            }
            break;
        case 11:
            if (size >= 28) {
                const double xx = GsofF32(d, 4), xy = GsofF32(d, 8), xz = GsofF32(d, 12), yy = GsofF32(d, 16),
                             yz = GsofF32(d, 20), zz = GsofF32(d, 24);
                const double rows[9] = {xx, xy, xz, xy, yy, yz, xz, yz, zz};
                std::copy(rows, rows + 9, pos.m_Covariance);
            }
            break;
        case 12:
            if (size >= 20) {
                pos.m_Position.m_SigmaLongitude = GsofF32(d, 4);
                pos.m_Position.m_SigmaLatitude = GsofF32(d, 8);
                pos.m_Position.m_SigmaHeight = GsofF32(d, 16);
            }
            break;
        case 34:
            if (size >= 1) {
                sats.RemoveSystem(G2_SYSTEM_ALL);
                // Entries beyond the record's own length are not there.
                const int count = std::min<int>(d[0], (size - 1) / 10);
                for (int i = 0; i < count; ++i)
                    ReadSatelliteEntry(d + 1 + 10 * i, sats);
            }
            break;
        case 35: {
            if (size < 35)
                break;
            G2DataCorrection& c = data.m_Correction;
            if (d[0] & 8) {
                c.m_StationId.Format(L"%d", int(GsofBe(d, 9, 2)));
                c.m_StationPosition.m_Latitude = GsofF64(d, 11) * kGsofDegrees;
                c.m_StationPosition.m_Longitude = GsofF64(d, 19) * kGsofDegrees;
                c.m_StationPosition.m_Height = GsofF64(d, 27);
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
                    ReadSatelliteEntry(d + 3 + 10 * i, sats);
            }
            break;
        default: break;
        }
    }
}
