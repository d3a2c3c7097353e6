#include "G2Ublox.h"

#include "G2SharedBodies.h"
#include "GPSConfig.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

namespace {

// The constellation bit of a gnssId in the satellite message and in the
// GNSS configuration blocks (QZSS counts as "another system" there).
int SatelliteSystemOf(int gnssId)
{
    switch (gnssId) {
    case 0: return G2_SYSTEM_GPS;
    case 1: return G2_SYSTEM_SBAS;
    case 2: return G2_SYSTEM_GALILEO;
    case 3: return G2_SYSTEM_BEIDOU;
    case 5: return 256;
    case 6: return G2_SYSTEM_GLONASS;
    default: return 2;
    }
}

int ConfigSystemOf(int gnssId)
{
    const int system = SatelliteSystemOf(gnssId);
    return system == 256 ? 2 : system;
}

void PutU16(BYTE* at, unsigned value)
{
    at[0] = BYTE(value & 0xFF);
    at[1] = BYTE((value >> 8) & 0xFF);
}

void PutU32(BYTE* at, unsigned value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = BYTE((value >> (8 * i)) & 0xFF);
}

unsigned U16(const BYTE* at) { return unsigned(at[0]) | (unsigned(at[1]) << 8); }
int I16(const BYTE* at) { return static_cast<std::int16_t>(U16(at)); }
unsigned U32(const BYTE* at) { return U16(at) | (U16(at + 2) << 16); }
int I32(const BYTE* at) { return static_cast<std::int32_t>(U32(at)); }

// The bytes left are the beginning of a frame's sync or of a sentence's
// start that the next read completes.
bool IsCutStart(const BYTE* at, unsigned left)
{
    return IsPartialFrameStart(at, left, "\xB5\x62") || IsPartialNmeaTalkerStart(at, left);
}

CString TextOf(const BYTE* at, int size)
{
    int n = 0;
    while (n < size && at[n] != 0)
        ++n;
    return CString::FromLatin1(std::string_view(reinterpret_cast<const char*>(at), std::size_t(n)));
}

} // namespace

G2ublox::G2ublox()
{
    m_ReceiverSystems = 108;
    m_ConstellationFlags = 108;
}

G2ublox::~G2ublox()
{
    // The reader thread must not parse into a half-destroyed driver.
    StopThreads();
}

std::string G2ublox::BuildUbx(int msgClass, int msgId, const BYTE* payload, int n)
{
    if (!payload)
        n = 0;
    std::string frame;
    frame.reserve(std::size_t(n) + 8);
    frame += char(0xB5);
    frame += char(0x62);
    frame += char(msgClass);
    frame += char(msgId);
    frame += char(n & 0xFF);
    frame += char((n >> 8) & 0xFF);
    if (n > 0)
        frame.append(reinterpret_cast<const char*>(payload), std::size_t(n));
    BYTE a = 0, b = 0;
    for (std::size_t i = 2; i < frame.size(); ++i) {
        a = BYTE(a + BYTE(frame[i]));
        b = BYTE(b + a);
    }
    frame += char(a);
    frame += char(b);
    return frame;
}

int G2ublox::SendUbx(int msgClass, int msgId, const BYTE* payload, int n)
{
    const std::string frame = BuildUbx(msgClass, msgId, payload, n);
    return SendCommand(frame.data(), int(frame.size()), 5, 1, 1000);
}

int G2ublox::SendUbxMsgRate(int msgClass, int msgId, int rate)
{
    const BYTE payload[3] = {BYTE(msgClass), BYTE(msgId), BYTE(rate)};
    return SendUbx(CLASS_CFG, ID_CFG_MSG, payload, 3);
}

// ---- Connection and configuration ----

int G2ublox::InitConnection()
{
    m_Port.SetFrameMode(vl::links::kModeRaw, 0);
    return SendUbx(CLASS_MON, ID_MON_VER, nullptr, 0) == VERDICT_ACK ? 1 : 0;
}

int G2ublox::ConfigureReceiver()
{
    m_Port.PostWriteDelay = 0.0;
    m_Port.PostWriteDelayOn = 0;
    m_Port.InactivitySeconds = 5;
    m_Port.InactivityNotices = 1;
    StopDataOutput();
    CString none;
    SetAntenna(none);
    SetElevationMask();
    int systems = 0;
    GetConstellations(systems);
    SetConstellations(systems);
    return 1;
}

int G2ublox::Shutdown(int /*stopOutputs*/, int /*powerOff*/)
{
    // Back to the default configuration, the port settings kept.
    BYTE payload[13] = {};
    PutU32(payload, 0xFFFFFFFEu);
    PutU32(payload + 4, 0);
    PutU32(payload + 8, 0xFFFFFFFEu);
    payload[12] = 3;
    return SendUbx(CLASS_CFG, ID_CFG_CFG, payload, 13) == VERDICT_ACK ? 1 : 0;
}

int G2ublox::SetElevationMask()
{
    BYTE p[36] = {};
    PutU16(p, 0xFFFF);
    p[2] = 0;    // portable
    p[3] = 3;    // automatic 2D/3D
    p[12] = BYTE(std::clamp(GetElevationMask(), 0, 90));
    PutU16(p + 14, 1000);
    PutU16(p + 16, 1000);
    PutU16(p + 18, 100);
    PutU16(p + 20, 350);
    p[23] = 60;
    PutU16(p + 28, 200);
    p[30] = 3;
    return SendUbx(CLASS_CFG, ID_CFG_NAV5, p, 36) == VERDICT_ACK ? 1 : 0;
}

int G2ublox::StartDataOutput()
{
    SetCancel(0);
    BYTE rate[6] = {};
    PutU16(rate, 1000);
    PutU16(rate + 2, 1);
    PutU16(rate + 4, 1);
    int failures = SendUbx(CLASS_CFG, ID_CFG_RATE, rate, 6) != VERDICT_ACK;
    for (int id : {ID_NAV_PVT, ID_NAV_DOP, ID_NAV_DGPS, ID_NAV_SAT})
        failures += SendUbxMsgRate(CLASS_NAV, id, 1) != VERDICT_ACK;
    return failures == 0 ? 1 : 0;
}

int G2ublox::StopDataOutput()
{
    int failures = 0;
    for (int id : {ID_NAV_PVT, ID_NAV_DOP, ID_NAV_DGPS, ID_NAV_SAT})
        failures += SendUbxMsgRate(CLASS_NAV, id, 0) != VERDICT_ACK;
    for (int id : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 15})
        failures += SendUbxMsgRate(CLASS_NMEA, id, 0) != VERDICT_ACK;
    for (int id = 0x40; id <= 0x44; ++id)
        SendUbxMsgRate(CLASS_NMEA, id, 0);
    return failures == 0 ? 1 : 0;
}

int G2ublox::GetConstellations(int& systems)
{
    m_CurrentSystems = 0;
    const int result = SendUbx(CLASS_CFG, ID_CFG_GNSS, nullptr, 0);
    systems = m_CurrentSystems.load();
    return result == VERDICT_ACK ? 1 : 0;
}

int G2ublox::SetConstellations(int systems)
{
    // Without the receiver's own blocks there is nothing to send back.
    const int count = m_BlockCount;
    if (count <= 0 || count > kMaxGnssBlocks)
        return 0;
    BYTE payload[4 + kMaxGnssBlocks * kGnssBlockSize] = {};
    payload[0] = 0;
    payload[1] = 0;
    payload[2] = 0xFF;
    payload[3] = BYTE(count);
    for (int i = 0; i < count; ++i) {
        BYTE* block = m_Blocks[i];
        if (systems & ConfigSystemOf(block[0]))
            block[4] |= 1;
        else
            block[4] &= BYTE(~1);
        std::memcpy(payload + 4 + i * kGnssBlockSize, block, kGnssBlockSize);
    }
    if (SendUbx(CLASS_CFG, ID_CFG_GNSS, payload, 4 + count * kGnssBlockSize) != VERDICT_ACK)
        return 0;
    m_CurrentSystems = systems;
    m_EnabledSystems = systems;
    return 1;
}

// ---- Correction link ----

int G2ublox::GetNtripSourceTable(int argument)
{
    return G2Base::GetNtripSourceTable(argument);
}

int G2ublox::ConnectNtrip(LPCTSTR mountPoint, int /*format*/, int sendNmea)
{
    return ListenerConnectNtrip(*this, mountPoint, sendNmea);
}

int G2ublox::SetupDataLink(int /*mode*/, int /*argument*/, const int* /*linkValues*/)
{
    return ListenerSetupInternetLink(*this);
}

int G2ublox::StopDataLink()
{
    m_DataLinkSetUp = 0;
    m_Internet.Close();
    return 1;
}

// ---- Stream parser ----

int G2ublox::ParseData(const char* frame, int length, int& verdict)
{
    if (!frame || length <= 0)
        return 0;
    // Append; a chunk larger than the buffer leaves its newest bytes, and
    // the oldest held bytes give way to new ones.
    const BYTE* bytes = reinterpret_cast<const BYTE*>(frame);
    if (length >= kBufferSize) {
        std::memcpy(m_Buffer, bytes + (length - kBufferSize), kBufferSize);
        m_Fill = kBufferSize;
    } else {
        if (m_Fill + unsigned(length) > unsigned(kBufferSize)) {
            const unsigned drop = m_Fill + unsigned(length) - kBufferSize;
            std::memmove(m_Buffer, m_Buffer + drop, m_Fill - drop);
            m_Fill -= drop;
        }
        std::memcpy(m_Buffer + m_Fill, bytes, std::size_t(length));
        m_Fill += unsigned(length);
    }
    int result = 0;
    unsigned at = 0;
    while (at < m_Fill) {
        const unsigned left = m_Fill - at;
        const BYTE* p = m_Buffer + at;
        if (left >= 3 && IsNmeaTalkerStart(p)) {
            // A sentence runs to its CR; a byte no sentence holds ends a
            // sentence cut short (a receiver reset mid-line), so that the
            // frame after it is not swallowed with it.
            unsigned end = 3;
            while (end < left && p[end] != '\r' && p[end] >= 0x20 && p[end] < 0x7F)
                ++end;
            if (end == left)
                break;
            at += p[end] == '\r' ? end + 1 : end;
            continue;
        }
        if (left >= 2 && p[0] == 0xB5 && p[1] == 0x62) {
            if (left < 6)
                break;
            const unsigned n = U16(p + 4);
            if (n + 8 > unsigned(kBufferSize)) {
                // A length no frame of the buffer can have: a false sync.
                at += 2;
                continue;
            }
            if (left < n + 8)
                break;
            BYTE a = 0, b = 0;
            for (unsigned i = 2; i < n + 6; ++i) {
                a = BYTE(a + p[i]);
                b = BYTE(b + a);
            }
            if (a == p[n + 6] && b == p[n + 7] && n != 0) {
                result = HandleMessage(p[2], p[3], p + 6, int(n), verdict);
            } else {
                verdict = VERDICT_REFUSED;
                result = 1;
            }
            at += n + 8;
            continue;
        }
        if (IsCutStart(p, left))
            break;
        ++at;
    }
    std::memmove(m_Buffer, m_Buffer + at, m_Fill - at);
    m_Fill -= at;
    return result;
}

// The parser runs under the base's command lock: the pending command holds
// still while it is compared.
bool G2ublox::IsPendingMessage(int msgClass, int msgId)
{
    return m_LastCommandLength >= 4 && BYTE(m_LastCommand[0]) == 0xB5 && BYTE(m_LastCommand[1]) == 0x62 &&
           BYTE(m_LastCommand[2]) == msgClass && BYTE(m_LastCommand[3]) == msgId;
}

int G2ublox::HandleMessage(int msgClass, int msgId, const BYTE* payload, int n, int& verdict)
{
    if (msgClass == CLASS_ACK && (msgId == ID_ACK_ACK || msgId == ID_ACK_NAK)) {
        if (n == 2 && IsPendingMessage(payload[0], payload[1]))
            verdict = msgId == ID_ACK_ACK ? VERDICT_ACK : VERDICT_REFUSED;
        return 1;
    }
    if (msgClass == CLASS_CFG && msgId == ID_CFG_GNSS) {
        if (n >= 8)
            HandleGnss(payload, n, verdict);
        return 1;
    }
    if (msgClass == CLASS_MON && msgId == ID_MON_VER) {
        HandleVersion(payload, n, verdict);
        return 1;
    }
    if (msgClass != CLASS_NAV)
        return 0;
    G2DataSatelliteList& satellites = m_WorkingData.m_Satellites;
    switch (msgId) {
    case ID_NAV_DOP:
        if (n == 18) {
            satellites.m_Pdop = U16(payload + 6) * 0.01;
            satellites.m_Vdop = U16(payload + 10) * 0.01;
            satellites.m_Hdop = U16(payload + 12) * 0.01;
        }
        return 1;
    case ID_NAV_DGPS:
        if (n >= 16) {
            m_WorkingData.m_Correction.m_Age = I32(payload + 4) * 0.001;
            m_WorkingData.m_Correction.m_StationId.Format(L"%d", I16(payload + 8));
        }
        return 1;
    case ID_NAV_SAT:
        if (n >= 8)
            HandleSatellites(payload, n);
        return 1;
    case ID_NAV_PVT:
        if (n == 92)
            HandlePvt(payload, n);
        return 1;
    default:
        return 0;
    }
}

void G2ublox::HandleGnss(const BYTE* payload, int n, int& verdict)
{
    m_CurrentSystems = 0;
    const int count = payload[3];
    // Only a reply whose length matches its count, and whose blocks fit the
    // table, replaces the blocks that are sent back.
    if (count <= kMaxGnssBlocks && n == 4 + kGnssBlockSize * count) {
        m_BlockCount = count;
        int systems = 0;
        for (int i = 0; i < count; ++i) {
            std::memcpy(m_Blocks[i], payload + 4 + i * kGnssBlockSize, kGnssBlockSize);
            const int system = ConfigSystemOf(m_Blocks[i][0]);
            if (system != 2 && (m_Blocks[i][4] & 1))
                systems |= system;
        }
        m_CurrentSystems = systems;
    }
    verdict = VERDICT_ACK;
}

void G2ublox::HandleVersion(const BYTE* payload, int n, int& verdict)
{
    verdict = VERDICT_ACK;
    if (n < 40)
        return;
    m_Hardware.m_GroupB[2] = TextOf(payload, 30);
    m_Hardware.m_GroupB[3] = TextOf(payload + 30, std::min(20, n - 30));
    for (int at = 40; at + 30 <= n; at += 30) {
        const CString extension = TextOf(payload + at, 30);
        if (extension.Left(4) == L"MOD ")
            m_Hardware.m_GroupB[1] = extension.Mid(4);
    }
}

void G2ublox::HandleSatellites(const BYTE* payload, int n)
{
    G2DataSatelliteList& list = m_WorkingData.m_Satellites;
    list.Reset();
    const int count = payload[5];
    if (n != 8 + 12 * count)
        return;
    for (int i = 0; i < count; ++i) {
        const BYTE* block = payload + 8 + 12 * i;
        const int elevation = static_cast<signed char>(block[3]);
        if (elevation < 0 || elevation > 90)
            continue;
        G2DataSatellite satellite;
        satellite.m_System = SatelliteSystemOf(block[0]);
        satellite.m_Number = block[1];
        satellite.m_Elevation = elevation;
        satellite.m_Azimuth = I16(block + 4);
        satellite.m_Used = (U32(block + 8) & 0x8) ? 1 : 0;
        satellite.m_Signal[4] = block[2];
        list.AddOrUpdate(satellite, 0);
    }
}

void G2ublox::HandlePvt(const BYTE* p, int /*n*/)
{
    G2DataPosition& pos = m_WorkingData.m_Position;
    const int fixType = p[20], flags = p[21];
    int solution = G2_SOLUTION_NONE;
    if (fixType == 3) {
        if (!(flags & 0x2)) {
            solution = G2_SOLUTION_AUTONOMOUS;
        } else {
            const int carrier = (flags >> 6) & 0x3;
            solution = carrier == 1 ? G2_SOLUTION_FLOAT : carrier == 2 ? G2_SOLUTION_FIXED : G2_SOLUTION_DIFFERENTIAL;
        }
    }
    pos.m_SolutionType = solution;
    pos.m_ReceiverSolutionCode = fixType;
    COleDateTime time;
    if (time.SetDateTime(int(U16(p + 4)), p[6], p[7], p[8], p[9], p[10]) == 0)
        pos.SetTime(time, 1);
    pos.m_Position.m_Latitude = I32(p + 28) * 1e-7;
    pos.m_Position.m_Longitude = I32(p + 24) * 1e-7;
    const double antenna = m_pConfig ? m_pConfig->GetAntennaHeight(1) : 0.0;
    pos.m_Position.m_Height = I32(p + 32) * 0.001 - antenna;
    pos.m_AntennaHeight = antenna;
    pos.m_AntennaHeightKind = 1;
    pos.m_Position.m_SigmaLatitude = U32(p + 40) * 0.001;
    pos.m_Position.m_SigmaLongitude = U32(p + 40) * 0.001;
    pos.m_Position.m_SigmaHeight = U32(p + 44) * 0.001;
    pos.m_Speed = I32(p + 60) * 0.001;
    pos.m_Course = I32(p + 64) * 1e-5;
    m_WorkingData.m_Satellites.m_UsedCount = p[23];
    CommitPosition(1, 0);
}
