// The ZEMB driver: control packets and their sender, the board senders,
// connection, configuration, receiver information, outputs, recording and
// occupations.
#include "G2ZEMB.h"

#include "G2.h"
#include "G2SharedBodies.h"
#include "GPSConfig.h"
#include "GPSPosition.h"
#include "GnssServices.h"
#include "FrameDelimiter.h"
#include "LoadStr.h"
#include "VLBaseApp.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr UINT IDS_WISTROM_CONNECTED = 26185;
constexpr double kZembRadians = 0.017453292519943295;

int ZembInstrumentType(const std::shared_ptr<const structProfileG2>& profile)
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetInstrumentType() : (profile ? profile->Mode : 4);
}

void ZembPutLe(BYTE* out, unsigned long long value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out[i] = BYTE(value >> (8 * i));
}

void ZembPutFloatLe(BYTE* out, float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    ZembPutLe(out, bits, 4);
}

void ZembPutDoubleLe(BYTE* out, double value)
{
    unsigned long long bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    ZembPutLe(out, bits, 8);
}

// The first eight characters of the name, zero-padded.
void ZembPutName(BYTE* out, const char* name)
{
    for (int i = 0; i < 8 && name && name[i]; ++i)
        out[i] = BYTE(name[i]);
}

// WGS84 geocentric X, Y, Z of a fix: through the program's coordinate
// chain when it is set up, else on the WGS84 ellipsoid directly.
void ZembGeocentric(double latitude, double longitude, double height, double xyz[3])
{
    G2* manager = G2::GetActive();
    CGPSPosition* position = manager ? manager->GetPosition() : nullptr;
    if (position && position->GeodeticToCartesian(latitude, longitude, height, &xyz[0], &xyz[1], &xyz[2]) ==
                        CGPSPosition::CONVERTED)
        return;
    constexpr double a = 6378137.0, f = 1.0 / 298.257223563;
    constexpr double e2 = f * (2.0 - f);
    const double phi = latitude * kZembRadians, lambda = longitude * kZembRadians;
    const double n = a / std::sqrt(1.0 - e2 * std::sin(phi) * std::sin(phi));
    xyz[0] = (n + height) * std::cos(phi) * std::cos(lambda);
    xyz[1] = (n + height) * std::cos(phi) * std::sin(lambda);
    xyz[2] = (n * (1.0 - e2) + height) * std::sin(phi);
}

}   // namespace

G2ZEMB::G2ZEMB()
{
    m_RecordingState = RECORDING_OFF;
}

G2ZEMB::~G2ZEMB()
{
    StopThreads();
}

unsigned G2ZEMB::ModelCode()
{
    const auto profile = Profile();
    return profile ? profile->Model : 0;
}

bool G2ZEMB::IsFourTextModel(unsigned model)
{
    return model == 0x40000008 || model == 0x40000040 || model == 0x40000080 || model == 0x40000100 ||
           model == 0x80410002;
}

bool G2ZEMB::IsBubbleModel(unsigned model)
{
    return model == 0x20004 || model == 0x20010 || model == 0x10000004 || model == 0x40000100;
}

// ---- Packets ----

std::vector<BYTE> G2ZEMB::BuildControlPacket(int id, const BYTE* payload, int n)
{
    if (n < 0 || n > 255 || (n > 0 && !payload))
        return {};
    std::vector<BYTE> packet = {kPacketHeader, BYTE(id), BYTE(~id), BYTE(n)};
    if (n > 0)
        packet.insert(packet.end(), payload, payload + n);
    BYTE x = 0;
    for (BYTE b : packet)
        x ^= b;
    packet.push_back(x);
    return packet;
}

bool G2ZEMB::AppendCounted(std::vector<BYTE>& payload, const std::string& text)
{
    // The length travels in one byte, and so does the payload's: a text
    // that does not fit is refused, never wrapped.
    if (text.size() > 255 || payload.size() + 1 + text.size() > 255)
        return false;
    payload.push_back(BYTE(text.size()));
    payload.insert(payload.end(), text.begin(), text.end());
    return true;
}

int G2ZEMB::BuildDcolPacket(BYTE* out, int type, const BYTE* data, int n, int applicationFile, int gsofRecord,
                            int boardPort)
{
    BYTE record[8] = {7, 6, 10, BYTE(boardPort), 3, 0, BYTE(gsofRecord), 0};
    if (n == 0 && gsofRecord != 0xFF) {
        data = record;
        n = 8;
    }
    const int header = applicationFile ? 7 : 0;
    if (!out || n < 0 || n > 255 || header + n > 255 || (n > 0 && !data))
        return 0;
    int at = 0;
    out[at++] = 0x02;
    out[at++] = 0;
    out[at++] = BYTE(type);
    out[at++] = BYTE(header + n);
    if (applicationFile) {
        const BYTE head[7] = {0, 0, 0, 3, 0, 1, 0};
        std::memcpy(out + at, head, 7);
        at += 7;
    }
    if (n > 0)
        std::memcpy(out + at, data, std::size_t(n));
    at += n;
    BYTE sum = 0;
    for (int i = 1; i < at; ++i)
        sum = BYTE(sum + out[i]);
    out[at++] = sum;
    out[at++] = 0x03;
    return at;
}

// ---- Senders ----

int G2ZEMB::SendControlPacket(int id, const BYTE* payload, int n, int timeout, BYTE* reply, int* replyLength,
                              bool secret)
{
    const std::vector<BYTE> packet = BuildControlPacket(id, payload, n);
    if (packet.empty())
        return 0;
    int tries = 5;
    int wait = -1;
    if (id == 11) {
        wait = timeout;
        tries = 1;
    } else if (id == 24 || id == 25 || id == 27) {
        wait = 30;
    } else if (id == 50) {
        wait = 30;
        if (ModelCode() == 0x20010) {
            wait = 150;
            tries = 1;
        }
    } else if (id == 67 || id == 68) {
        wait = 10;
    }
    m_ReplyCopyLength = 0;
    m_Internet.SetPaused(1);
    int result = 2;
    for (int i = 0; i < tries; ++i) {
        Pause(100);
        result = SendCommand(packet.data(), int(packet.size()), wait, 1, 1000, secret);
        Pause(100);
        if (result != 2 || id == 11)
            break;
    }
    m_Internet.SetPaused(0);
    if (result != 0)
        return 0;
    if (reply && replyLength) {
        const int length = std::min<int>(m_ReplyCopyLength.load(), kBufferSize);
        std::memcpy(reply, m_ReplyCopy, std::size_t(length));
        *replyLength = length;
    }
    return 1;
}

int G2ZEMB::SendBoardText(const char* text, int timeout)
{
    const std::size_t n = text ? std::strlen(text) : 0;
    if (n > 255)
        return 1;
    return SendControlPacket(11, reinterpret_cast<const BYTE*>(text), int(n), timeout) == 1 ? 0 : 1;
}

int G2ZEMB::SendDcolPacket(int type, const BYTE* data, int n, int applicationFile, int gsofRecord, int timeout)
{
    if (n >= 256)
        return 1;
    BYTE packet[kBufferSize];
    const int size = BuildDcolPacket(packet, type, data, n, applicationFile, gsofRecord, m_BoardPortIndex);
    if (size == 0)
        return 1;
    return SendControlPacket(11, packet, size, timeout) == 1 ? 0 : 1;
}

// ---- Connection ----

int G2ZEMB::InitConnection()
{
    m_Port.SetFrameMode(vl::links::kModeRaw, 0);
    StopDataOutput();
    m_OutputStopDepth = 0;
    return SendControlPacket(1, nullptr, 0);
}

int G2ZEMB::ConfigureReceiver()
{
    m_Port.InactivityNotices = 0;
    m_Port.InactivitySeconds = 5;
    StopDataOutput();
    CString none;
    SetAntenna(none);
    SetElevationMask();
    m_ReceiverSystems = 124;
    SendControlPacket(6, nullptr, 0);
    SendControlPacket(26, nullptr, 0);
    const auto profile = Profile();
    if (ZembInstrumentType(profile) == 4) {
        const unsigned model = profile ? profile->Model : 0;
        if ((model == 0x20004 || model == 0x10000004) && m_pConfig)
            m_pConfig->GetActiveModel()->LinkModes &= ~2;
        if (model == 0x40000008 || model == 0x40000040 || model == 0x80410002)
            GnssServices::Get().SetWaitResult(CString(CLoadStr(IDS_WISTROM_CONNECTED)));
    }
    m_Port.InactivityNotices = 1;
    return 1;
}

int G2ZEMB::Shutdown(int stopOutputs, int powerOff)
{
    return ShutdownStopOutputs(*this, stopOutputs, powerOff);
}

int G2ZEMB::QueryReceiverInfo()
{
    StopDataOutput();
    std::vector<int> ids = {1, 2, 3, 4, 5};
    if (!IsFourTextModel(ModelCode()))
        ids.insert(ids.end(), {17, 18});
    int failures = 0;
    for (int id : ids)
        failures += SendControlPacket(id, nullptr, 0) == 1 ? 0 : 1;
    StartDataOutput();
    if (failures > 0) {
        m_Hardware.Clear();
        return 0;
    }
    return 1;
}

int G2ZEMB::SetAntenna(CString& text)
{
    (void)text;
    if (m_BoardKind == BOARD_GSOF) {
        const BYTE record[14] = {8, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF};
        SendDcolPacket(0x64, record, 14, 1, 0xFF, -1);
    } else if (m_BoardKind == BOARD_NOVATEL) {
        SendBoardText("rtkantenna unknown disable\r\n", 0);
    }
    return 1;
}

int G2ZEMB::SetElevationMask()
{
    const auto profile = Profile();
    const int mask = profile ? profile->GetTolerance().SVElevation : 10;
    if (m_BoardKind == BOARD_GSOF) {
        const BYTE clear[3] = {0x0A, 1, 0};
        const BYTE set[13] = {0x0A, 1, 0, 1, 8, BYTE(mask), 1, 99, 0, 0, 0, 0, 0};
        if (SendDcolPacket(0x64, clear, 3, 1, 0xFF, -1) != 0 || SendDcolPacket(0x64, set, 13, 1, 0xFF, -1) != 0)
            return 0;
    } else if (m_BoardKind == BOARD_NOVATEL) {
        char line[64];
        std::snprintf(line, sizeof line, "elevationcutoff all %d\r\n", mask);
        SendBoardText(line, 0);
        SendBoardText("undulation user 0\r\n", 0);
    }
    m_ElevationMaskApplied = mask;
    return 1;
}

int G2ZEMB::StartDataOutput()
{
    SetCancel(0);
    int result = 1;
    if (m_OutputStopDepth <= 1) {
        if (m_BoardKind == BOARD_GSOF) {
            BYTE records[72];
            const int numbers[9] = {1, 6, 8, 9, 11, 12, 48, 35, 2};
            for (int i = 0; i < 9; ++i) {
                const BYTE r[8] = {7, 6, 10, BYTE(m_BoardPortIndex), 3, 0, BYTE(numbers[i]), 0};
                std::memcpy(records + 8 * i, r, 8);
            }
            result = 0;
            for (int i = 0; i < 3 && result == 0; ++i)
                result = SendDcolPacket(0x64, records, 72, 1, 0xFF, 1) == 0 ? 1 : 0;
        } else if (m_BoardKind == BOARD_NOVATEL) {
            for (const char* line : {"log psrdopb ontime 1.0\r\n", "log bslnxyzb ontime 1.0\r\n",
                                     "log bestposb ontime 1.0\r\n", "log satvis2b ontime 10.0\r\n",
                                     "log bestsatsb ontime 2.0\r\n", "log refstationinfob onchanged\r\n"})
                SendBoardText(line, 0);
        }
    }
    m_OutputStopDepth = std::max(0, m_OutputStopDepth - 1);
    return result;
}

int G2ZEMB::StopDataOutput()
{
    int result = 1;
    if (m_BoardKind == BOARD_GSOF) {
        const BYTE off[6] = {7, 4, 0xFF, BYTE(m_BoardPortIndex), 0, 0};
        result = SendDcolPacket(0x64, off, 6, 1, 0xFF, -1) == 0 ? 1 : 0;
    } else if (m_BoardKind == BOARD_NOVATEL) {
        for (int i = 0; i < 3; ++i)
            SendBoardText("unlogall thisport\r\n", 0);
    }
    ++m_OutputStopDepth;
    return result;
}

// ---- Recording and occupations ----

int G2ZEMB::GetLoggingStatus(CString& fileName, int& value)
{
    (void)value;
    fileName.Empty();
    BYTE reply[kBufferSize];
    int length = 0;
    if (SendControlPacket(137, nullptr, 0, -1, reply, &length) != 1)
        return 0;
    const int n = length > 3 ? int(static_cast<signed char>(reply[3])) : 0;
    if (n > 0 && length > 4 && reply[4] != 0)
        BytesToText(fileName, reply, 4, std::min(n, length - 4));
    return 1;
}

int G2ZEMB::StartRawLogging(char* fileName, int intervalCode, int option)
{
    (void)intervalCode;
    (void)option;
    BYTE p[23] = {};
    p[0] = 1;
    ZembPutName(p + 1, fileName);
    p[9] = 1;
    ZembPutFloatLe(p + 10, float(m_pConfig ? m_pConfig->GetAntennaHeight(2) : 0.0));
    ZembPutName(p + 14, fileName);
    p[22] = 8;
    return SendControlPacket(135, p, 23);
}

int G2ZEMB::StopRawLogging()
{
    const int stopped = SendControlPacket(138, nullptr, 0);
    BYTE p[23] = {};
    p[0] = 1;
    p[9] = 1;
    p[22] = 8;
    const int cleared = SendControlPacket(135, p, 23);
    return stopped == 1 && cleared == 1 ? 1 : 0;
}

int G2ZEMB::MarkOccupation(int kind, const char* pointId, const char* description)
{
    (void)description;
    if (!pointId || !*pointId || (kind != 0 && kind != 1))
        return 1;
    BYTE p[43] = {};
    p[0] = 4;
    p[14] = 1;
    if (kind == 1) {
        p[1] = 2;
        return SendControlPacket(136, p, 43);
    }
    G2Data current;
    if (!GetCurrentData(current) || current.m_Position.m_SolutionType == G2_SOLUTION_NONE)
        return 1;
    const G2DataPosGeod& fix = current.m_Position.m_Position;
    if (fix.m_Latitude == 0.0 && fix.m_Longitude == 0.0)
        return 1;
    double xyz[3] = {};
    ZembGeocentric(fix.m_Latitude, fix.m_Longitude, fix.m_Height, xyz);
    p[1] = 1;
    ZembPutName(p + 6, pointId);
    ZembPutFloatLe(p + 15, float(m_pConfig ? m_pConfig->GetAntennaHeight(2) : 0.0));
    for (int i = 0; i < 3; ++i)
        ZembPutDoubleLe(p + 19 + 8 * i, xyz[i]);
    return SendControlPacket(136, p, 43);
}

int G2ZEMB::GetLinkInfoRows()
{
    if (ZembInstrumentType(Profile()) != 4)
        return 0;
    return m_BoardKind == BOARD_GSOF ? 96 : m_BoardKind == BOARD_NOVATEL ? 229 : 0;
}
