// The dollar-sentence driver: the sentence sender, connection start and
// configuration, receiver queries, constellations and the inertial sensor.
#include "G2XYZ2.h"

#include "G2SharedBodies.h"
#include "GPSConfig.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

G2XYZ2::G2XYZ2()
{
    m_ReceiverSystems = 60;
    m_ConstellationFlags = 40;
    m_ConstellationSettings = 0;
}

G2XYZ2::~G2XYZ2()
{
    // The reader thread must not parse into a half-destroyed driver.
    StopThreads();
    if (m_CalibrationEnd.joinable())
        m_CalibrationEnd.join();
}

int G2XYZ2::SendSentence(const char* text, int timeoutSeconds, int tries, int delayMs, bool secret)
{
    char buffer[kSentenceBuffer] = {};
    const std::size_t n = text ? std::strlen(text) : 0;
    if (n == 0 || n >= sizeof buffer)
        return VERDICT_NO_REPLY;
    std::memcpy(buffer, text, n);
    if (!AppendNmeaChecksum(buffer, int(sizeof buffer)))
        return VERDICT_NO_REPLY;
    return SendCommand(buffer, 0, timeoutSeconds, tries, delayMs, secret);
}

void G2XYZ2::FrameCorrections(const BYTE* bytes, int n, BYTE head[7], BYTE tail[3])
{
    const unsigned length = unsigned(n) + 1;
    head[0] = '$';
    head[1] = '$';
    head[2] = 'G';
    head[3] = 'I';
    head[4] = BYTE(length & 0xFF);
    head[5] = BYTE((length >> 8) & 0xFF);
    head[6] = 0x02;
    // The XOR of the bytes 64 at a time in four registers of two words
    // each, eight at a time after that, then folded to one byte.
    using Pair = std::uint64_t __attribute__((vector_size(16)));
    Pair a = {}, b = {}, c = {}, d = {};
    int i = 0;
    for (; i + 64 <= n; i += 64) {
        Pair w[4];
        std::memcpy(w, bytes + i, 64);
        a ^= w[0];
        b ^= w[1];
        c ^= w[2];
        d ^= w[3];
    }
    const Pair all = a ^ b ^ c ^ d;
    std::uint64_t wide = all[0] ^ all[1];
    for (; i + 8 <= n; i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes + i, 8);
        wide ^= word;
    }
    BYTE sum = 0;
    for (int shift = 0; shift < 64; shift += 8)
        sum = BYTE(sum ^ BYTE(wide >> shift));
    for (; i < n; ++i)
        sum = BYTE(sum ^ bytes[i]);
    for (int j = 0; j < 7; ++j)
        sum = BYTE(sum ^ head[j]);
    tail[0] = sum;
    tail[1] = '\r';
    tail[2] = '\n';
}

std::string G2XYZ2::BuildCorrectionPacket(const BYTE* bytes, int n)
{
    if (!bytes || n < 1 || n > kCorrectionChunk)
        return std::string();
    BYTE head[7], tail[3];
    FrameCorrections(bytes, n, head, tail);
    std::string packet(reinterpret_cast<const char*>(head), 7);
    packet.append(reinterpret_cast<const char*>(bytes), std::size_t(n));
    packet.append(reinterpret_cast<const char*>(tail), 3);
    return packet;
}

// ---- Profile values ----

bool G2XYZ2::IsRoverProfile()
{
    const auto profile = Profile();
    return profile && profile->Mode == KIND_ROVER;
}

double G2XYZ2::AntennaHeight() { return m_pConfig ? m_pConfig->GetAntennaHeight(1) : 0.0; }

int G2XYZ2::LoggingCode()
{
    const auto profile = Profile();
    return profile && profile->RawLogging.Active == 1 ? 1 : 2;
}

void G2XYZ2::TakeReceiverSystems()
{
    m_ConstellationSettings = (m_ReceiverBeiDou.load() == 1 ? 0x20 : 0) | (m_ReceiverGlonass.load() == 1 ? 8 : 0);
}

int G2XYZ2::QueryState() { return SendSentence("$YQPZ,1"); }

// ---- Connection and configuration ----

int G2XYZ2::InitConnection()
{
    m_Port.InactivityNotices = 0;
    m_Port.InactivitySeconds = 5;
    m_Port.SetTerminators("\r\n");
    m_Port.SetFrameMode(2, 0);
    return QueryState() == VERDICT_ACK ? 1 : 0;
}

int G2XYZ2::ConfigureReceiver()
{
    TakeReceiverSystems();
    const auto profile = Profile();
    const bool rover = profile && profile->Mode == KIND_ROVER;
    if (rover && m_pConfig) {
        // A rover takes its corrections through the receiver's own links
        // and in the one format the pages list for it. The change is to
        // this connection's copy of the model entry: the next connection
        // takes the catalogue's entry afresh.
        m_pConfig->ChangeActiveModel([](GNSSModelRecord& model) {
            model.LinkModes &= ~LINK_RECEIVER;
            model.CorrectionFormats = 0x800;
        });
    }
    static const char* const kOutputs[] = {"$hc_gnss_nmea,set,gpgga,1", "$hc_gnss_nmea,set,gpgsa,1",
                                           "$hc_gnss_nmea,set,gpgsv,5", "$hc_gnss_nmea,set,gpgst,1",
                                           "$hc_gnss_nmea,set,gpzda,1", "$get_features"};
    for (const char* sentence : kOutputs)
        SendSentence(sentence);
    CString none;
    SetAntenna(none);
    if (profile && profile->Mode == KIND_REFERENCE)
        SetRoverMode(-1);
    m_Port.InactivityNotices = 1;
    return 1;
}

int G2XYZ2::Shutdown(int stopOutputs, int powerOff)
{
    (void)stopOutputs;
    if (powerOff == 1)
        SendSentence("$GBJSJ,1");
    return 1;
}

int G2XYZ2::SetAntenna(CString& text)
{
    (void)text;
    char sentence[80];
    std::snprintf(sentence, sizeof sentence, "$set_INS_AntennaHeight,%.3f", AntennaHeight());
    SendSentence(sentence);
    return 1;
}

int G2XYZ2::SetElevationMask() { return SetRoverMode(-1); }

int G2XYZ2::QueryReceiverInfo() { return SendSentence("$gps,ver") == VERDICT_ACK ? 1 : 0; }

int G2XYZ2::SetConstellations(int systems)
{
    m_ConstellationSettings = systems;
    if (IsRoverProfile())
        SetRoverMode(-1);
    return 1;
}

int G2XYZ2::GetConstellations(int& systems)
{
    if (QueryState() != VERDICT_ACK)
        return 0;
    TakeReceiverSystems();
    systems = m_ConstellationSettings;
    return 1;
}

// ---- Tilt and the inertial sensor ----

int G2XYZ2::SetTilt(int on)
{
    if (m_pConfig)
        m_pConfig->ChangeActiveProfile([on](structProfileG2& p) { p.Tilt.Enable = on; });
    return 1;
}

int G2XYZ2::GetTilt(int& on) { return SharedGetTilt(*this, on); }

CString G2XYZ2::GetStartCalibrationCaption() { return SharedStartCalibrationCaption(); }

int G2XYZ2::StartImuCalibration()
{
    m_Ins.solutionRecords = 0;
    const int started = SendSentence("$set_INS_calibrate,start");
    CString none;
    SetAntenna(none);
    m_Ins.calibrating = 1;
    return started == VERDICT_ACK ? 1 : 0;
}

CString G2XYZ2::GetCancelCalibrationCaption() { return SharedCancelCalibrationCaption(); }

int G2XYZ2::CancelImuCalibration()
{
    const int cancelled = SendSentence("$set_INS_calibrate,cancel");
    m_Ins.calibrating = 0;
    return cancelled == VERDICT_ACK ? 1 : 0;
}

void G2XYZ2::EndCalibrationLater()
{
    if (m_Ending.exchange(true))
        return;
    if (m_CalibrationEnd.joinable())
        m_CalibrationEnd.join();
    m_CalibrationEnd = std::thread([this] {
        CancelImuCalibration();
        m_Ending = false;
    });
}

int G2XYZ2::DefaultAntennaId() { return SharedRoverLinkInfoMask(*this); }
