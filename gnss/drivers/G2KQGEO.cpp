// The KQ GEO driver: packets, connection, receiver information and the tilt
// sensor's calibrations.
#include "G2KQGEO.h"

#include "G2SharedBodies.h"
#include "GPSConfig.h"
#include "LinkClock.h"
#include "VLBaseApp.h"

#include <cstring>

G2KQGEO::G2KQGEO()
{
    m_ReceiverSystems = 60;
    m_ConstellationFlags = 0;
}

G2KQGEO::~G2KQGEO()
{
    // The reader thread must not parse into a half-destroyed driver.
    StopThreads();
}

WORD G2KQGEO::Checksum(const BYTE* bytes, int n)
{
    unsigned long sum = 0;
    int i = 0;
    for (; i + 1 < n; i += 2)
        sum += unsigned(bytes[i]) | (unsigned(bytes[i + 1]) << 8);
    if (i < n)
        sum += unsigned(bytes[i]) << 8;
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return WORD(~sum & 0xFFFF);
}

std::string G2KQGEO::BuildPacket(int type, const BYTE* payload, int n)
{
    std::string packet = "$$KQ1";
    packet += char(type);
    packet += char(n & 0xFF);
    packet += char((n >> 8) & 0xFF);
    if (payload && n > 0)
        packet.append(reinterpret_cast<const char*>(payload), std::size_t(n));
    const WORD sum = Checksum(reinterpret_cast<const BYTE*>(packet.data()), int(packet.size()));
    packet += char(sum & 0xFF);
    packet += char(sum >> 8);
    return packet;
}

int G2KQGEO::SendKq(int type, const BYTE* payload, int n, int timeoutSeconds, int tries, int delayMs, bool secret)
{
    if (n < 0 || n > kMaxPayload || (payload && n == 0) || (!payload && n != 0))
        return VERDICT_REFUSED;
    const std::string packet = BuildPacket(type, payload, n);
    return SendCommand(packet.data(), int(packet.size()), timeoutSeconds, tries, delayMs, secret);
}

// ---- Profile values ----

int G2KQGEO::ModelBit()
{
    const auto profile = Profile();
    return profile ? int(profile->Model & 0xFFFF) : 0;
}

int G2KQGEO::ElevationCode()
{
    const int mask = GetElevationMask();
    return mask < 7.5 ? 5 : mask < 12.5 ? 10 : 15;
}

float G2KQGEO::AntennaHeight() { return m_pConfig ? float(m_pConfig->GetAntennaHeight(1)) : 0.0f; }

int G2KQGEO::LinkCode()
{
    const auto profile = Profile();
    const int kind = profile ? profile->Correction.Mode : 0;
    return kind == LINK_PORT ? 2 : kind == LINK_MODEM || kind == LINK_INTERNET ? 0 : 1;
}

bool G2KQGEO::IsRoverProfile()
{
    const auto profile = Profile();
    return profile && profile->Mode == KIND_ROVER;
}

// ---- Connection and information ----

int G2KQGEO::InitConnection()
{
    m_Port.SetFrameMode(vl::links::kModeRaw, 0);
    return SendKq(203, nullptr, 0, 10, 3, 1000) == VERDICT_ACK ? 1 : 0;
}

int G2KQGEO::ConfigureReceiver()
{
    m_Port.InactivityNotices = 0;
    m_Port.InactivitySeconds = 5;
    const int radio = SendKq(210, nullptr, 0);
    CString none;
    SetAntenna(none);
    const int model = ModelBit();
    if (model == MODEL_BUBBLE || model == MODEL_INERTIAL) {
        const BYTE two = 2;
        SendKq(134, &two, 1, 0);
    }
    m_Port.InactivityNotices = 1;
    return radio == VERDICT_ACK ? 1 : 0;
}

int G2KQGEO::Shutdown(int stopOutputs, int powerOff) { return ShutdownStopOutputs(*this, stopOutputs, powerOff); }

int G2KQGEO::SetAntenna(CString& text)
{
    (void)text;
    const int model = ModelBit();
    if (model != MODEL_BUBBLE && model != MODEL_INERTIAL)
        return 1;
    BYTE payload[23] = {};
    const float height = AntennaHeight();
    std::memcpy(payload, &height, 4);
    return SendKq(131, payload, 23, 20) == VERDICT_ACK ? 1 : 0;
}

int G2KQGEO::QueryReceiverInfo()
{
    const int model = ModelBit();
    int battery = VERDICT_ACK;
    if (model == MODEL_PLAIN)
        battery = SendKq(201, nullptr, 0);
    else if (model == MODEL_BUBBLE || model == MODEL_INERTIAL)
        battery = SendKq(221, nullptr, 0);
    const int identity = SendKq(203, nullptr, 0);
    return battery == VERDICT_ACK && identity == VERDICT_ACK ? 1 : 0;
}

int G2KQGEO::StartDataOutput()
{
    SetCancel(0);
    return 1;
}

int G2KQGEO::DefaultAntennaId() { return IsRoverProfile() ? 36 : 0; }

int G2KQGEO::WriteCorrections(const void* bytes, int length)
{
    const BYTE* data = static_cast<const BYTE*>(bytes);
    for (int at = 0; data && at < length; at += kCorrectionChunk) {
        const int n = length - at < kCorrectionChunk ? length - at : kCorrectionChunk;
        const std::string packet = BuildPacket(109, data + at, n);
        WriteData(packet.data(), int(packet.size()));
    }
    return 1;
}

// ---- Tilt sensor ----

int G2KQGEO::HasTilt()
{
    const int model = ModelBit();
    return model == MODEL_BUBBLE || model == MODEL_INERTIAL ? 1 : 0;
}

int G2KQGEO::IsTiltAvailable() { return IsRoverProfile() && HasTilt() ? 1 : 0; }

int G2KQGEO::HasImu() { return IsRoverProfile() && ModelBit() == MODEL_INERTIAL ? 1 : 0; }

int G2KQGEO::HasTiltSensor() { return IsRoverProfile() && HasTilt() ? 1 : 0; }

int G2KQGEO::HasLevelCalibration() { return IsRoverProfile() && ModelBit() == MODEL_BUBBLE ? 1 : 0; }

int G2KQGEO::HasMagnetometerCalibration() { return ModelBit() == MODEL_BUBBLE ? 1 : 0; }

int G2KQGEO::CalibrateLevel()
{
    if (ModelBit() != MODEL_BUBBLE)
        return 0;
    m_LevelRunning = 1;
    m_LevelProgress = 1;
    m_CalibrationStart = m_pClock->Now();
    SendKq(132, nullptr, 0, 0);
    return 1;
}

int G2KQGEO::GetLevelCalibrationProgress(int& percent, int& timedOut)
{
    (void)timedOut;
    const int running = m_LevelRunning.load();
    percent = running ? m_LevelProgress.load() : 100;
    return running;
}

int G2KQGEO::CalibrateMagnetometer()
{
    if (ModelBit() != MODEL_BUBBLE)
        return 0;
    m_LevelRunning = 0;
    m_MagnetometerState = 1;
    m_CalibrationStart = m_pClock->Now();
    SendKq(133, nullptr, 0, 0);
    return 1;
}

int G2KQGEO::GetMagnetometerCalibrationProgress(int& percent, int& timedOut)
{
    percent = m_MagnetometerState.load();
    if (percent == 100)
        return 0;
    if (m_pClock->Now() - m_CalibrationStart.load() < kMagnetometerTimeoutMs)
        return 1;
    timedOut = 1;
    return 0;
}
