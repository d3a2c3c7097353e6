// The SET/GET/LOG receivers' correction link: an external or internal
// radio, the receiver's network module (dial-up, NTRIP, TCP/IP) or the
// controller's internet; rover and reference-station modes; corrections
// forwarded in 0xCC33 packets; and the poll thread that asks for the
// reference station while corrections flow.
#include "G2Kestrin.h"

#include "G2CHC.h"
#include "G2SharedBodies.h"
#include "GPSConfig.h"
#include "GnssServices.h"
#include "LinkClock.h"
#include "LoadStr.h"
#include "VLBaseApp.h"
#include "WinSync.h"
#include "WinThread.h"

#include <algorithm>
#include <cstdio>

using namespace kestrin;

namespace {

// These values look like bits but are compared whole: a profile has exactly one link mode, and
// SetupDataLink switches on it.
constexpr int kLinkExternal = 2, kLinkRadio = 4, kLinkNetwork = 8, kLinkInternet = 1024;
constexpr int kInternalUhfRadio = 0x1000000;
constexpr int kNetworkCsd = 2, kNetworkNtrip = 8, kNetworkTcp = 0x20;

constexpr UINT IDS_WRITING_RADIO = 15144;
constexpr UINT IDS_CONNECTING_CASTER = 15147;
constexpr UINT IDS_SETTING_FORMAT = 15150;
constexpr UINT IDS_INTERNAL_RADIO = 15156;
constexpr UINT IDS_READING_RADIO = 15295;
constexpr UINT IDS_CONNECTING_NETWORK = 15296;
constexpr UINT IDS_MODULE_READY = 15297;
constexpr UINT IDS_EXTERNAL_RADIO = 15298;
constexpr UINT IDS_DIALING = 15601;
constexpr UINT IDS_TESTING_INTERNET = 72481;

constexpr DWORD kPollFirstMs = 5000, kPollAfterRequestMs = 10000;

void KsStatus(UINT id) { GnssServices::Get().SetWaitStatus(CString(CLoadStr(id))); }

// The running application's instrument type wins over the profile's mode, which counts only when
// there is no application object.
int KsInstrumentKind(const structProfileG2& profile)
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetInstrumentType() : profile.Mode;
}

}   // namespace

// ---- Correction forwarding ----

std::string G2Kestrin::BuildCorrectionPacket(const BYTE* bytes, int length)
{
    // An eight-byte header with the payload length in its last two bytes, low byte first: 300 is
    // 0x012C and goes out as 2C 01. The field has 16 bits, so callers must keep the payload below
    // 65536 bytes.
    std::string packet = {char(0xCC), char(0x33), 0, 0, 1, 0, char(length & 0xFF), char((length >> 8) & 0xFF)};
    packet.append(reinterpret_cast<const char*>(bytes), std::size_t(length));
    // The checksum covers the payload alone, not the header, and is added low byte first:
    // 0x12345678 is sent as 78 56 34 12.
    const DWORD crc = Crc32(length, bytes);
    for (int i = 0; i < 4; ++i)
        packet.push_back(char((crc >> (8 * i)) & 0xFF));
    return packet;
}

int G2Kestrin::WriteCorrections(const void* bytes, int length)
{
    // Nothing to send counts as success, so a caller may pass on an empty read.
    if (!bytes || length <= 0)
        return 1;
    const BYTE* p = static_cast<const BYTE*>(bytes);
    // Each chunk becomes a complete packet with its own header and checksum. Data five bytes
    // longer than two chunks gives three packets, the last with a five-byte payload.
    for (int at = 0; at < length; at += kCorrectionChunk) {
        const std::string packet = BuildCorrectionPacket(p + at, std::min(kCorrectionChunk, length - at));
        WriteData(packet.data(), int(packet.size()));
    }
    return 1;
}

// ---- Poll thread ----

int G2Kestrin::StartCorrectionPollThread()
{
    // A second call leaves the running thread alone. That matters because SetRoverMode calls this
    // each time, and ConnectNtrip runs SetRoverMode again after the link is set up.
    if (m_hPollThread)
        return 1;
    m_hPollThreadStop = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    // The pause event is manual-reset, unlike the stop event. PollMain and IsCorrectionPollPaused
    // both test it with a zero wait, and an auto-reset event would be cleared by the first test.
    m_hPollThreadPause = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    if (!m_hPollThreadStop || !m_hPollThreadPause) {
        // Stopping also serves as clean-up: it closes whichever event was created and sets both
        // handles to null, so a later start begins afresh.
        StopCorrectionPollThread();
        return 0;
    }
    // A normal level: it only asks for the reference station now and then.
    m_hPollThread = vl::thread::Start(
        [this] {
            PollMain();
            return DWORD(0);
        },
        vl::thread::kNormal);
    if (!m_hPollThread) {
        StopCorrectionPollThread();
        return 0;
    }
    return 1;
}

// Wakes after each period and asks for the reference station if the solution uses corrections. The
// first look comes 5 seconds after the start; after a request the next one comes 10 seconds later.
void G2Kestrin::PollMain()
{
    DWORD period = kPollFirstMs;
    for (;;) {
        HANDLE handles[2] = {m_hPollThreadStop, m_hShutdown};
        // Anything but a timeout ends the thread: the stop event, the shutdown event or a failed
        // wait.
        if (m_pClock->Wait(handles, 2, period) != WAIT_TIMEOUT)
            return;
        // Back to the short period on every pass, before the pause test. A paused thread thus
        // keeps looking every 5 seconds and picks up soon after the pause ends.
        period = kPollFirstMs;
        if (WaitForSingleObject(m_hPollThreadPause, 0) == WAIT_OBJECT_0)
            continue;
        const int type = m_WorkingData.m_Position.m_SolutionType;
        // At least five correction messages must have been counted before a request is made; a
        // corrected solution type alone is not enough.
        const int updates = m_WorkingData.m_Correction.m_MessageCount;
        if ((type == G2_SOLUTION_DIFFERENTIAL || type == G2_SOLUTION_FLOAT || type == G2_SOLUTION_FIXED) &&
            updates > 4) {
            SendLine("LOG,REFSTATIONB,ONCE", 0);
            period = kPollAfterRequestMs;
        }
    }
}

int G2Kestrin::CorrectionPollLevel() const
{
    // 0 stands for no thread.
    return m_hPollThread ? vl::thread::GetLevel(m_hPollThread) : 0;
}

bool G2Kestrin::IsCorrectionPollPaused() const
{
    return m_hPollThreadPause && WaitForSingleObject(m_hPollThreadPause, 0) == WAIT_OBJECT_0;
}

int G2Kestrin::StopCorrectionPollThread()
{
    // Raised so that it runs, stopped and joined: the thread's only wait
    // wakes on the stop event, and nothing it uses is freed before it has
    // ended.
    vl::links::StopAndJoin(m_hPollThread, m_hPollThreadStop, 6000);
    // The events are closed only after the join, as PollMain waits on them until it returns. Null
    // handles are skipped, so the method may be called twice or after a start that failed halfway.
    for (HANDLE* h : {&m_hPollThreadStop, &m_hPollThreadPause}) {
        if (*h)
            CloseHandle(*h);
        *h = nullptr;
    }
    return 1;
}

// ---- Rover and reference station ----

int G2Kestrin::DiffTypeCommand(int format, bool reference)
{
    const char* value = nullptr;
    switch (format) {
    case 1: value = "RTCM2"; break;
    case 2: value = "RTCM3"; break;
    case 4: value = "CMR"; break;
    case 8: value = "CMRPLUS"; break;
    case 0x2000: {
        const int kind = m_HardwareKind;
        // Only a reference station on hardware kind 3 or 4 is given RTCM32. Rovers, and bases on
        // other hardware, get RTCM32MSM for the same format value.
        value = reference && (kind == 3 || kind == 4) ? "RTCM32" : "RTCM32MSM";
        break;
    }
    default: return -1;
    }
    const std::string line = std::string("SET,GPS.BASE.DIFF_TYPE,") + value;
    return SendLine(line.c_str());
}

int G2Kestrin::SetRoverMode(int format)
{
    int failed = 0;
    const int diff = DiffTypeCommand(format, false);
    // Only a positive result counts as an error, so a format without a command (-1) does not make
    // rover mode fail.
    if (diff > 0)
        ++failed;
    // The -1 marks the mode as unknown, so a value left from an earlier query cannot be taken for
    // the answer. If the query passes but stores no mode, -1 differs from 2 and the SET is sent.
    m_SystemMode = -1;
    if (SendLine("GET,DEVICE.SYS_MODE") != 0)
        ++failed;
    else if (m_SystemMode != 2 && SendLine("SET,DEVICE.SYS_MODE,ROVER") != 0)
        ++failed;
    const int reset = ResetRtk();
    const auto profile = Profile();
    // The poll thread belongs to binary models with a correction link. It is started even if a
    // command above failed, and StopDataLink ends it.
    if (IsBinaryModel(profile->Model) && profile->Correction.Mode != LINK_NONE)
        StartCorrectionPollThread();
    return failed == 0 && reset == 1 ? 1 : 0;
}

int G2Kestrin::SetBaseMode(double latitude, double longitude, double height, int stationId, int format)
{
    (void)format;
    int failed = 0;
    // Same pattern as in SetRoverMode, with 1 as the base mode: the SET is left out when the
    // receiver already reports it.
    m_SystemMode = -1;
    if (SendLine("GET,DEVICE.SYS_MODE") != 0)
        ++failed;
    else if (m_SystemMode != 1 && SendLine("SET,DEVICE.SYS_MODE,BASE") != 0)
        ++failed;
    const auto profile = Profile();
    // The antenna height added below depends on the model: kind 1 for the NMEA group, kind 2 for
    // the rest.
    const double antenna = AntennaHeightOf(IsNmeaGroupModel(profile->Model) ? 1 : 2);
    char line[160];
    // The command wants longitude before latitude, the reverse of this method's arguments.
    // Latitude 31.2, longitude 121.5, height 10 and antenna 1.8 give
    // 121.50000000|31.20000000|11.800.
    std::snprintf(line, sizeof line, "SET,GPS.BASE.POSITION,REPEAT,%.8lf|%.8lf|%.3lf", longitude, latitude,
                  height + antenna);
    if (SendLine(line) != 0)
        ++failed;
    // The format comes from the profile, not from the argument. Message 0 means no format is set;
    // for any other value an unknown format counts as an error, unlike in SetRoverMode.
    const int message = profile->Correction.Message;
    if (message != 0) {
        const int diff = DiffTypeCommand(message, true);
        if (diff != 0)
            ++failed;
    }
    // A negative station number is sent as 0.
    std::snprintf(line, sizeof line, "SET,GPS.BASE.SITE_ID,%d", std::max(0, stationId));
    if (SendLine(line) != 0)
        ++failed;
    return failed == 0 ? 1 : 0;
}

int G2Kestrin::GetBasePosition(double& latitude, double& longitude, double& height)
{
    {
        // The old reference is wiped first, so that a position from an earlier query is not
        // returned as this one's answer. The lock covers the wipe only and is not held while the
        // reply is awaited.
        std::lock_guard<std::mutex> guard(m_StateLock);
        m_ReceiverReference.Clear();
    }
    if (SendLine("GET,GPS.BASE.POSITION") != 0)
        return 0;
    const G2DataPosGeod r = GetReceiverReference();
    latitude = r.m_Latitude;
    longitude = r.m_Longitude;
    height = r.m_Height;
    return 1;
}

// ---- Internal radio ----

int G2Kestrin::ReadRadio()
{
    m_RadioConfig.Reset();
    KsStatus(IDS_READING_RADIO);
    int failed = 0;
    for (const char* line : {"GET,RADIO.FREQUENCY", "GET,RADIO.CHANNEL"})
        failed += SendLine(line) != 0;
    // Only the NMEA group is asked for the detailed settings; other models answer with frequency
    // and channel alone.
    if (IsNmeaGroupModel(ModelCode()))
        for (const char* line : {"GET,RADIO.INFO.MODEL", "GET,RADIO.CHANNEL_SPACING", "GET,RADIO.AVAILABLE_MODE",
                                 "GET,RADIO.MODE", "GET,RADIO.FEC", "GET,RADIO.SCRAMBLER", "GET,RADIO.POWER"})
            failed += SendLine(line) != 0;
    return failed;
}

int G2Kestrin::WriteRadio()
{
    KsStatus(IDS_WRITING_RADIO);
    G2DataRadioConfig& radio = m_RadioConfig;
    char line[96];
    int failed = 0;
    std::snprintf(line, sizeof line, "SET,RADIO.CHANNEL,%d", radio.GetSelectedChannel());
    failed += SendLine(line) != 0;
    // Other models take the channel and nothing more, matching what ReadRadio asks them for.
    if (!IsNmeaGroupModel(ModelCode()))
        return failed;
    // The stored spacing is divided by a thousand for the command: 12500 is sent as 12.5 and 25000
    // as 25.0.
    std::snprintf(line, sizeof line, "SET,RADIO.CHANNEL_SPACING,%.1f", radio.m_ChannelSpacings.GetSelectedValue(0) * 0.001);
    failed += SendLine(line) != 0;
    std::snprintf(line, sizeof line, "SET,RADIO.MODE,%d", radio.m_Protocols.GetSelectedValue(-1));
    failed += SendLine(line) != 0;
    // FEC, and the scrambler below, are sent only when their valid flag is set, so a setting the
    // radio has not made known is left untouched.
    if (radio.m_FecValid)
        failed += SendLine(radio.m_Fec ? "SET,RADIO.FEC,ON" : "SET,RADIO.FEC,OFF") != 0;
    if (radio.m_ScramblerValid)
        failed += SendLine(radio.m_Scrambler ? "SET,RADIO.SCRAMBLER,ON" : "SET,RADIO.SCRAMBLER,OFF") != 0;
    if (radio.m_Powers.GetCount() > 0) {
        const int power = radio.m_Powers.GetSelectedValue(0);
        const char* word = power == 1 ? "HIGH" : power == 2 ? "MID" : power == 3 ? "LOW" : "";
        std::snprintf(line, sizeof line, "SET,RADIO.POWER,%s", word);
        failed += SendLine(line) != 0;
    }
    return failed;
}

// ---- Network module ----

int G2Kestrin::WaitForNetworkModule()
{
    for (int second = 0; second < 60 && !m_NetworkReady; ++second)
        Pause(1000);
    return m_NetworkReady.load();
}

// Failures are added to the caller's count through the reference; SetupDataLink reads that count
// and not the return value.
int G2Kestrin::NetworkLink(int kind, int& errors)
{
    const auto profile = Profile();
    const structProfileG2& p = *profile;
    SendValueLine("NETWORK.APN", p.GSM.APN, IDS_FIELD_APN, 0);
    SendValueLine("NETWORK.APNUSER", p.GSM.Username, IDS_FIELD_APN_USER, 0);
    // Of the three APN values only the password decides whether to go on. If it fails, no mode is
    // set and the method leaves with 0.
    if (SendValueLine("NETWORK.APNPASS", p.GSM.Password, IDS_FIELD_APN_PASSWORD, -1, true) != 0) {
        ++errors;
        return 0;
    }
    char line[96];
    switch (p.Mobile.Mode) {
    case kNetworkCsd: {
        const int speed = p.GSM.DataRate;
        // The profile holds rate codes, not speeds: 7 is sent as 9600 and 17 as 14400. A code not
        // listed lets the module choose with AUTO.
        const char* speedText = speed == 5    ? "2400"
                                : speed == 6  ? "4800"
                                : speed == 7  ? "9600"
                                : speed == 17 ? "14400"
                                              : "AUTO";
        errors += SendLine("SET,DEVICE.CUR_DATALINK,NETWORK") != 0;
        errors += SendLine("SET,NETWORK.MODE,CSD") != 0;
        errors += SendLine(p.GSM.Protocol == 1 ? "SET,NETWORK.CSD_PROTOCOL,ISDN110"
                                                : "SET,NETWORK.CSD_PROTOCOL,ANALOG") != 0;
        std::snprintf(line, sizeof line, "SET,NETWORK.CSD_SPEED,%s", speedText);
        errors += SendLine(line) != 0;
        errors += SendLine(p.GSM.Element == 1 ? "SET,NETWORK.CSD_TYPE,NON_TRANSPARENT"
                                               : "SET,NETWORK.CSD_TYPE,TRANSPARENT") != 0;
        // Only the side that is not the reference station dials. A failure in any earlier step
        // also holds the call back, since the count is passed in as 0 and must still be 0.
        if (KsInstrumentKind(p) != KIND_REFERENCE) {
            errors += SendValueLine("NETWORK.BASE_NUMBER", p.Mobile.DialNumber, IDS_FIELD_DIAL_NUMBER) != 0;
            if (errors == 0) {
                KsStatus(IDS_DIALING);
                errors += SendLine("SET,NETWORK.RECONNECT", 60) != 0;
            }
        }
        break;
    }
    case kNetworkNtrip:
        KsStatus(IDS_CONNECTING_CASTER);
        // The list is emptied so that GetNtripSourceTable asks the caster again; it returns at
        // once while the table still has entries.
        m_SourceTable.RemoveAll();
        // Cleared before the reset is sent, so the wait below sees only a ready report that comes
        // after this point.
        m_NetworkReady = 0;
        errors += SendLine("SET,NETWORK.MODE,NTRIP") != 0;
        SendLine("SET,NETWORK.ATTNET,ENABLE");
        errors += SendLine("SET,NETWORK.RESET") != 0;
        errors += SendLine("SET,DEVICE.CUR_DATALINK,NETWORK") != 0;
        WaitForNetworkModule();
        KsStatus(IDS_MODULE_READY);
        SendLine("GET,NETWORK.LOCAL_SP");
        errors += SendLine("GET,NETWORK.STATUS") != 0;
        // The caster's address and port are set after the module has restarted. No connection is
        // opened here; ConnectNtrip does that once a mount point is known.
        errors += SendValueLine("NETWORK.ADDR", p.NTRIP.IPAddress, IDS_FIELD_ADDRESS) != 0;
        std::snprintf(line, sizeof line, "SET,NETWORK.PORT,%d", int(p.NTRIP.Port));
        errors += SendLine(line) != 0;
        break;
    case kNetworkTcp:
        KsStatus(IDS_CONNECTING_CASTER);
        // Unlike the NTRIP case, address and port are set before the reset. There is no mount
        // point to choose, so this case also connects by itself at the end.
        errors += SendValueLine("NETWORK.ADDR", p.PPP.IPAddress, IDS_FIELD_ADDRESS) != 0;
        std::snprintf(line, sizeof line, "SET,NETWORK.PORT,%d", int(p.PPP.Port));
        errors += SendLine(line) != 0;
        m_NetworkReady = 0;
        errors += SendLine("SET,NETWORK.MODE,PPP") != 0;
        SendLine("SET,NETWORK.ATTNET,ENABLE");
        errors += SendLine("SET,NETWORK.RESET") != 0;
        errors += SendLine("SET,DEVICE.CUR_DATALINK,NETWORK") != 0;
        WaitForNetworkModule();
        KsStatus(IDS_CONNECTING_NETWORK);
        errors += SendLine("SET,NETWORK.RECONNECT", 60) != 0;
        break;
    default:
        break;
    }
    (void)kind;
    errors += SendLine("GET,NETWORK.SIGNAL_LEVEL") != 0;
    return 1;
}

int G2Kestrin::ControllerInternet()
{
    GnssServices::Get().SetWaitStatus(CString(CLoadStr(IDS_TESTING_INTERNET)));
    const auto profile = Profile();
    const structProfileG2& p = *profile;
    int errors = 0;
    char line[64];
    // With a data port the controller passes corrections through a serial line, so the receiver
    // listens on EXT at the same baud rate. Without one they come over the BLUE link.
    if (p.Internet.DataPort > 0) {
        errors += SendLine("SET,DEVICE.CUR_DATALINK,EXT") != 0;
        std::snprintf(line, sizeof line, "SET,EXTERNAL.BAUD,%d", p.Correction.Port.Baud);
        errors += SendLine(line) != 0;
        m_Internet.SetRelayMode(G2Internet::RELAY_PORT);
        m_Internet.SetLinkOptions(p.Internet.DataPort, p.Correction.Port.Baud, 8, 1, 0);
    } else {
        errors += SendLine("SET,DEVICE.CUR_DATALINK,BLUE") != 0;
        m_Internet.SetRelayMode(G2Internet::RELAY_CORRECTIONS);
    }
    if (p.Internet.Mode == 4) {
        const auto& net = p.Network;
        // The client is started only if its settings were accepted, and a failure of either step
        // counts as one error.
        if (m_Internet.SetTcpClient(net.IPAddress, net.Port, net.Username, net.Password, net.NMEA) != 1 ||
            m_Internet.Start(4) != 1)
            ++errors;
    } else if (p.Internet.Mode == 8) {
        // For NTRIP only the source table is fetched here; the connection waits for ConnectNtrip
        // and the chosen mount point.
        if (m_Internet.GetSourceTable(p.NTRIP.IPAddress, p.NTRIP.Port, &m_SourceTable, nullptr, nullptr) != 1)
            ++errors;
    }
    return errors;
}

// Mode 1 sets up a rover, 2 a reference station; 3 reads and 4 writes the internal radio. Data
// output and inactivity notices are off during the work, so every path must reach the end, where
// both are switched on again. The cases therefore leave with break and not with return.
int G2Kestrin::SetupDataLink(int mode, int argument, const int* linkValues)
{
    (void)argument;
    (void)linkValues;
    const auto profile = Profile();
    const structProfileG2& p = *profile;
    const int link = p.Correction.Mode;
    int errors = 0;
    StopDataOutput();
    m_Port.InactivityNotices = 0;
    if (link != LINK_NONE && (mode == 1 || mode == 2)) {
        KsStatus(IDS_SETTING_FORMAT);
        const ProfileReference& r = p.Reference;
        const int result = mode == 1 ? SetRoverMode(p.Correction.Message)
                                     : SetBaseMode(r.Latitude, r.Longitude, r.Height, r.ID, p.Correction.Message);
        if (result != 1)
            ++errors;
    }
    char line[64];
    switch (link) {
    case kLinkExternal:
        KsStatus(IDS_EXTERNAL_RADIO);
        errors += SendLine("SET,DEVICE.CUR_DATALINK,EXT") != 0;
        std::snprintf(line, sizeof line, "SET,EXTERNAL.BAUD,%d", p.Correction.Port.Baud);
        errors += SendLine(line) != 0;
        break;
    case kLinkRadio:
        // For any other radio model nothing is sent and no error is counted.
        if (p.Radio.Model != kInternalUhfRadio)
            break;
        if (mode == 3) {
            errors += ReadRadio();
        } else if (mode == 4) {
            errors += WriteRadio();
        } else {
            KsStatus(IDS_INTERNAL_RADIO);
            int result = SendLine("SET,EXTERNAL.BAUD,38400") != 0;
            result += SendCommandLine(*this, "SET,DEVICE.CUR_DATALINK,UHF", 0, 5, 4, 2000) != 0;
            if (IsNmeaGroupModel(p.Model)) {
                // The radio takes a while to come up: only the last query counts.
                for (int tries = 0; tries < 11; ++tries)
                    if ((result = SendLine("GET,DEVICE.CUR_DATALINK", 1) != 0) == 0)
                        break;
            }
            errors += result;
        }
        break;
    case kLinkNetwork:
        // The network module is set up only if the rover or base setup went through, which also
        // gives NetworkLink a count that starts at 0.
        if (errors == 0)
            NetworkLink(mode, errors);
        break;
    case kLinkInternet:
        errors += ControllerInternet();
        break;
    default:
        SendLine("SET,DEVICE.CUR_DATALINK,NO_DATALINK");
        break;
    }
    // The base is started last, when format, position and link are all in place, and not at all if
    // any of them failed.
    if (errors == 0 && link != LINK_NONE && mode == 2)
        errors += SendLine("SET,DEVICE.STARTBASE", 7) != 0;
    StartDataOutput();
    m_DataLinkSetUp = 1;
    m_Port.InactivityNotices = 1;
    return errors == 0 ? 1 : 0;
}

// The poll thread goes first, so that it sends no request while the link is being taken down.
int G2Kestrin::StopDataLink()
{
    StopCorrectionPollThread();
    m_Internet.Close();
    const auto profile = Profile();
    const int kind = KsInstrumentKind(*profile);
    int failed = 0;
    if (kind == KIND_REFERENCE)
        failed += SendLine("SET,DEVICE.STOPBASE") != 0;
    else if (profile->Correction.Mode == kLinkNetwork)
        SendLine("SET,NETWORK.DISCONNECT");
    // Unknown until the query answers. If the query fails, -1 remains and NO_DATALINK is still
    // sent; a receiver that reports 0 has no link and is left alone.
    m_CurrentDataLink = -1;
    failed += SendLine("GET,DEVICE.CUR_DATALINK") != 0;
    if (m_CurrentDataLink != 0)
        failed += SendLine("SET,DEVICE.CUR_DATALINK,NO_DATALINK") != 0;
    m_DataLinkSetUp = 0;
    m_WorkingData.m_Correction.m_LinkStatus.Empty();
    // Publishes the emptied link status.
    CommitPosition(0, 0);
    return failed == 0 ? 1 : 0;
}

// ---- Source table and mount point ----

int G2Kestrin::GetNtripSourceTable(int argument)
{
    (void)argument;
    const int link = Profile()->Correction.Mode;
    if (link == kLinkInternet)
        return ChcGetNtripSourceTable(*this);
    if (link != kLinkNetwork)
        return 1;
    // A table already fetched is reused. NetworkLink empties it whenever the NTRIP link is set up
    // again.
    if (m_SourceTable.GetCount() > 0)
        return 1;
    if (SendLine("GET,NETWORK.STATUS") != 0)
        return 0;
    // With this status and no earlier list error the list is not requested. After an error the
    // module is disconnected first and given 100 ms.
    if (m_NetworkStatus == 418) {
        if (m_MountListError == 0)
            return 1;
        SendLine("SET,NETWORK.DISCONNECT");
        Pause(100);
    }
    StopDataOutput();
    // Any non-zero start value gets the loop going. The list is asked for at most twice, half a
    // second apart, and its last result alone decides the return value.
    int listed = 2;
    for (int attempt = 0; attempt < 2 && listed != 0; ++attempt) {
        if (attempt > 0)
            Pause(500);
        listed = SendLine("GET,NETWORK.MOUNTPOINTLIST", 30);
        SendLine("GET,NETWORK.STATUS");
    }
    StartDataOutput();
    return listed == 0 ? 1 : 0;
}

int G2Kestrin::ConnectNtrip(LPCTSTR mountPoint, int format, int sendNmea)
{
    (void)format;
    const auto profile = Profile();
    const structProfileG2& p = *profile;
    if (p.Correction.Mode == kLinkInternet)
        return ChcConnectNtrip(*this, mountPoint, sendNmea);
    if (p.Correction.Mode != kLinkNetwork)
        return 1;
    const std::string mount = mountPoint ? CString(mountPoint).ToUtf8() : std::string();
    const std::string user = p.NTRIP.Username, password = p.NTRIP.Password;
    // The log-in goes as "user|password": neither may hold the separator.
    if (!IsCommandFieldValue(user) || !IsCommandFieldValue(password)) {
        GnssServices::Get().SetWaitError(FieldRefusal(IDS_FIELD_CASTER_LOGIN));
        return 0;
    }
    // A mount point the caster named that would break the command is refused
    // before anything is sent: the module's retry would otherwise connect it
    // to the mount point it had before and report success.
    if (!IsCommandFieldValue(mount)) {
        GnssServices::Get().SetWaitError(FieldRefusal(IDS_FIELD_MOUNT_POINT));
        return 0;
    }
    StopDataOutput();
    // All four commands are sent even if one fails, and the count tells whether a retry is needed.
    auto connect = [&] {
        int failed = SendValueLine("NETWORK.MOUNTPOINT", mount, IDS_FIELD_MOUNT_POINT) != 0;
        const std::string login = "SET,NETWORK.MOUNTPOINTUSERPASS," + user + "|" + password;
        failed += SendLine(login.c_str(), -1, true) != 0;
        failed += SendLine(sendNmea ? "SET,NETWORK.UPLOADGGA,5" : "SET,NETWORK.UPLOADGGA,0") != 0;
        failed += SendLine("SET,NETWORK.RECONNECT", 60) != 0;
        return failed;
    };
    if (connect() != 0) {
        // The retry sends neither mount point nor log-in again; it resets the module and
        // reconnects with what the module holds. Both commands are run and both must pass.
        const int again = (SendLine("SET,NETWORK.RESET") != 0) + (SendLine("SET,NETWORK.RECONNECT", 60) != 0);
        if (again != 0) {
            // Output was stopped above, so this early exit has to start it again.
            StartDataOutput();
            return 0;
        }
    }
    int failed = 0;
    // Polls at most 45 times, a second apart, until the module reports one of the two final
    // states. A query that fails ends the loop and counts as a failure.
    for (int poll = 0; poll < 45; ++poll) {
        if (SendLine("GET,NETWORK.STATUS") != 0) {
            failed = 1;
            break;
        }
        if (m_NetworkStatus == 418 || m_NetworkStatus == 437)
            break;
        Pause(1000);
    }
    // Rover mode is set again after the connection; on binary models this also makes sure that the
    // poll thread runs.
    if (SetRoverMode(p.Correction.Message) != 1)
        ++failed;
    StartDataOutput();
    return failed == 0 ? 1 : 0;
}
