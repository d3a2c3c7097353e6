// The dollar-sentence driver's correction links: rover and base sentences,
// the internal UHF radio, an external radio, the receiver's modem with its
// NTRIP client, and the controller's internet with "$$GI" packets.
#include "G2XYZ2.h"

#include "G2SharedBodies.h"
#include "GPSConfig.h"
#include "GnssServices.h"
#include "LoadStr.h"
#include "VLBaseApp.h"
#include "WinSync.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace {

enum : UINT { IDS_XYZ2_SETTING_FORMAT = 15150 };

// The sentence of a format and up to ten values; empty when it does not fit.
template <class... Values> std::string Xyz2Format(const char* format, Values... values)
{
    char text[G2XYZ2::kSentenceBuffer - 8];
    const int n = std::snprintf(text, sizeof text, format, values...);
    return n > 0 && std::size_t(n) < sizeof text ? std::string(text, std::size_t(n)) : std::string();
}

} // namespace

int G2XYZ2::BaseFormatCode(int format)
{
    switch (format) {
    case 2: return 17;
    case 4: return 1;
    case 0x20: return 4;
    case 0x1000: return 2;
    default: return 0;
    }
}

// ---- Rover and base ----

int G2XYZ2::SetRoverMode(int format)
{
    (void)format;
    if (QueryState() != VERDICT_ACK)
        return 0;
    const int beidou = BeiDouSwitch(), glonass = GlonassSwitch();
    const int mask = GetElevationMask(), logging = LoggingCode();
    if (m_ReceiverMode.load() == 1 && m_ReceiverMask.load() == mask && m_ReceiverFixed.load() == 99 &&
        m_ReceiverLogging.load() == logging && m_ReceiverBeiDou.load() == beidou &&
        m_ReceiverGlonass.load() == glonass)
        return 1;
    const std::string sentence = Xyz2Format("$rtk_rover,%d,%d,%d,99,0,%d", beidou, glonass, mask, logging);
    return SendSentence(sentence.c_str()) == VERDICT_ACK ? 1 : 0;
}

int G2XYZ2::SetBaseMode(double latitude, double longitude, double height, int stationId, int format)
{
    (void)stationId;
    (void)format;
    const auto profile = Profile();
    const int code = BaseFormatCode(profile ? profile->Correction.Message : 0);
    // The receiver takes the longitude first.
    const std::string sentence =
        Xyz2Format("$rtk_base,%d,%d,%d,99.000,0,1,%d,%.8lf,%.8lf,%.4lf,%d", BeiDouSwitch(), GlonassSwitch(),
                   GetElevationMask(), code, longitude, latitude, height + AntennaHeight(), LoggingCode());
    const int sent = SendSentence(sentence.c_str());
    return sent == VERDICT_ACK && code != 0 ? 1 : 0;
}

// ---- NTRIP ----

int G2XYZ2::GetNtripSourceTable(int argument)
{
    (void)argument;
    const auto profile = Profile();
    if (!profile)
        return 0;
    const int kind = profile->Correction.Mode;
    if (kind == LINK_GSM) {
        if (m_SourceTable.GetCount() > 0)
            return 1;
        if (!CheckCommandFields({{ProfileText(profile->NTRIP.IPAddress), IDS_CMDFIELD_CASTER_HOST}}))
            return 0;
        const std::string sentence = Xyz2Format("$3G,1,%s,%d,0,+,+,+,1,1", profile->NTRIP.IPAddress,
                                                int(profile->NTRIP.Port));
        return SendSentence(sentence.c_str(), 10, 5, 10000) == VERDICT_ACK ? 1 : 0;
    }
    if (kind == LINK_INTERNET)
        return m_Internet.GetSourceTable(profile->NTRIP.IPAddress, (unsigned short)profile->NTRIP.Port, &m_SourceTable,
                                         nullptr, nullptr) == 1
                   ? 1
                   : 0;
    return 1;
}

int G2XYZ2::ConnectNtrip(LPCTSTR mountPoint, int format, int sendNmea)
{
    (void)format;
    const auto profile = Profile();
    if (!profile)
        return 0;
    const auto& caster = profile->NTRIP;
    const CString mountText = mountPoint ? CString(mountPoint) : CString();
    const std::string mount = mountText.ToUtf8();
    const int kind = profile->Correction.Mode;
    if (kind == LINK_GSM) {
        if (!CheckCasterFields(*profile, mountText))
            return 0;
        const std::string sentence = Xyz2Format("$3G,1,%s,%d,0,%s,%s,%s,1,1", caster.IPAddress, int(caster.Port),
                                                mount.c_str(), caster.Username, caster.Password);
        const int sent = SendSentence(sentence.c_str(), -1, 1, 1000, true);
        const int rover = SetRoverMode(profile->Correction.Message);
        return sent == VERDICT_ACK && rover == 1 ? 1 : 0;
    }
    if (kind == LINK_INTERNET) {
        SetRoverMode(profile->Correction.Message);
        m_Internet.RemoveAllNtripClients();
        m_Internet.AddNtripClient(caster.IPAddress, (unsigned short)caster.Port, mount.c_str(), caster.Username,
                                  caster.Password, sendNmea ? 1 : 0, 1.0, 1, 3, 1);
        return m_Internet.Start(G2Internet::SERVICE_NTRIP_CLIENT) == 1 ? 1 : 0;
    }
    return 1;
}

// ---- Link set-up ----

int G2XYZ2::SetupRadioLink(int mode, int& failures)
{
    G2DataRadioConfig& radio = m_RadioConfig;
    if (mode >= 1 && mode <= 3) {
        radio.Reset();
        radio.RemoveAllCfgMatrix();
        static const char* const kQueries[] = {"$uhf_get_avail_pro,hc_uhf_avail_protocol", "$uhf_get_pro,hc_uhf_protocol",
                                               "$uhf_get_freq_list", "$uhf_get_use_fre,hc_uhf_frequency",
                                               "$uhf_get_baund,air_baund", "$uhf_get_power,hc_uhf_power"};
        int answered = 0;
        for (const char* query : kQueries)
            if (SendSentence(query) == VERDICT_ACK)
                ++answered;
        if (answered == 6) {
            // Protocols 0 and 1 at 9600 bit/s, protocol 3 at 9600 and 19200.
            radio.AddCfgMatrix(0, 0, 1, 9600, 1, 0, 0, 1);
            radio.AddCfgMatrix(1, 0, 1, 9600, 1, 0, 0, 1);
            radio.AddCfgMatrix(3, 0, 1, 9600, 1, 0, 0, 1);
            radio.AddCfgMatrix(3, 0, 1, 19200, 1, 0, 0, 1);
        }
    }
    if (mode == 1 || mode == 2 || mode == 4) {
        CVLBaseApp* app = GetVLBaseApp();
        const int station = app && app->GetInstrumentType() == KIND_REFERENCE ? 2 : 1;
        const double hertz = radio.GetSelectedChannel() > 0 ? radio.GetSelectedFrequency() : 0.0;
        const std::string sentence =
            Xyz2Format("$NZDT,%d,%d,%d,%d,%d", station, int(hertz * 0.001), radio.m_LinkRates.GetSelectedValue(-1),
                       radio.m_Powers.GetSelectedValue(0), radio.m_Protocols.GetSelectedValue(-1));
        if (SendSentence(sentence.c_str()) != VERDICT_ACK)
            ++failures;
    }
    return failures;
}

int G2XYZ2::SetupDataLink(int mode, int argument, const int* linkValues)
{
    (void)argument;
    (void)linkValues;
    const auto profile = Profile();
    if (!profile)
        return 0;
    CGnssServices& services = GnssServices::Get();
    m_Port.InactivityNotices = 0;
    int failures = 0;
    auto counted = [&failures](int sent) {
        if (sent != VERDICT_ACK)
            ++failures;
    };
    auto roverOrBase = [&]() {
        services.SetWaitStatus(CLoadStr(IDS_XYZ2_SETTING_FORMAT));
        if (mode == 1)
            return SetRoverMode(profile->Correction.Message);
        const auto& station = profile->Reference;
        return SetBaseMode(station.Latitude, station.Longitude, station.Height, -1, profile->Correction.Message);
    };
    switch (profile->Correction.Mode) {
    case LINK_INTERNET: {
        if (SetRoverMode(profile->Correction.Message) != 1)
            ++failures;
        const auto& caster = profile->NTRIP;
        if (!CheckCasterFields(*profile, ProfileText(caster.CasterMountpoint))) {
            ++failures;
        } else {
            const std::string sentence = Xyz2Format("$SBCF,%s,%d,%s,%s,%s", caster.IPAddress, int(caster.Port),
                                                    caster.CasterMountpoint, caster.Username, caster.Password);
            counted(SendSentence(sentence.c_str(), -1, 1, 1000, true));
        }
        m_Internet.SetRelayMode(G2Internet::RELAY_CORRECTIONS);
        const int internet = profile->Internet.Mode;
        if (internet == G2Internet::SERVICE_TCP_CLIENT) {
            const auto& server = profile->Network;
            if (m_Internet.SetTcpClient(server.IPAddress, (unsigned short)server.Port, server.Username,
                                        server.Password, server.NMEA) != 1 ||
                m_Internet.Start(G2Internet::SERVICE_TCP_CLIENT) != 1)
                ++failures;
        } else if (internet == G2Internet::SERVICE_NTRIP_CLIENT) {
            if (m_Internet.GetSourceTable(caster.IPAddress, (unsigned short)caster.Port, &m_SourceTable, nullptr,
                                          nullptr) != 1)
                ++failures;
        }
        break;
    }
    case LINK_GSM: {
        const auto& gsm = profile->GSM;
        if (!CheckCommandFields({{ProfileText(gsm.APN), IDS_CMDFIELD_APN},
                                 {ProfileText(gsm.Username), IDS_CMDFIELD_APN_USER},
                                 {ProfileText(gsm.Password), IDS_CMDFIELD_APN_PASSWORD}})) {
            ++failures;
            break;
        }
        const std::string sentence = Xyz2Format("$hc_apn_config,1,%s,%s,%s", gsm.APN, gsm.Username, gsm.Password);
        counted(SendSentence(sentence.c_str(), -1, 1, 1000, true));
        break;
    }
    case LINK_RADIO:
        SetupRadioLink(mode, failures);
        if ((mode == 1 || mode == 2) && roverOrBase() != 1)
            ++failures;
        break;
    case LINK_RECEIVER:
        if (mode == 1 || mode == 2)
            failures = roverOrBase() == 1 ? 0 : 1;
        counted(SendSentence("$WZDT,1"));
        break;
    default:
        break;
    }
    m_DataLinkSetUp = 1;
    m_Port.InactivityNotices = 1;
    return failures == 0 ? 1 : 0;
}

int G2XYZ2::StopDataLink()
{
    const int cancelled = SendSentence("$3G,cancel");
    m_Internet.Close();
    m_DataLinkSetUp = 0;
    CommitPosition(0, 0);
    return cancelled == VERDICT_ACK ? 1 : 0;
}

int G2XYZ2::WriteCorrections(const void* bytes, int length)
{
    const BYTE* data = static_cast<const BYTE*>(bytes);
    std::unique_lock<std::mutex> queue(m_QueueLock);
    for (int at = 0; data && at < length; at += kCorrectionChunk) {
        const int n = length - at < kCorrectionChunk ? length - at : kCorrectionChunk;
        std::string packet = BuildCorrectionPacket(data + at, n);
        // A full queue is sent first: by this writer when none is at work,
        // else by the one that is, this one waiting for room. Only a driver
        // that stops gives up, its link then gone.
        while (m_QueuedBytes > 0 && m_QueuedBytes + packet.size() > kCorrectionQueueBytes) {
            if (WaitForSingleObject(m_hShutdown, 0) == WAIT_OBJECT_0)
                return 0;
            if (!m_Writing)
                SendQueuedCorrections(queue);
            else
                m_QueueRoom.wait_for(queue, std::chrono::milliseconds(50));
        }
        m_QueuedBytes += packet.size();
        m_Queue.push_back(std::move(packet));
    }
    // The writer at work sends these after its own.
    if (!m_Writing)
        SendQueuedCorrections(queue);
    return 1;
}

void G2XYZ2::SendQueuedCorrections(std::unique_lock<std::mutex>& queue)
{
    m_Writing = true;
    while (!m_Queue.empty()) {
        const std::string packet = std::move(m_Queue.front());
        m_Queue.pop_front();
        queue.unlock();
        // The write lock keeps a command's bytes out of the packet; a
        // command holds it only while its bytes are written, not while it
        // waits for its reply.
        {
            std::lock_guard<std::mutex> write(m_WriteLock);
            m_Port.WritePort(packet.data(), int(packet.size()));
        }
        queue.lock();
        m_QueuedBytes -= packet.size();
        m_QueueRoom.notify_all();
    }
    m_Writing = false;
}

std::size_t G2XYZ2::QueuedCorrectionBytes()
{
    std::lock_guard<std::mutex> queue(m_QueueLock);
    return m_QueuedBytes;
}
