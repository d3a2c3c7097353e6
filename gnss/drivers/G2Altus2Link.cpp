// The newer Halvorind-command receivers' correction link: a radio or cable
// on COM1, the internal UHF radio behind COM1, the receiver's own cellular
// modem with its network services (data call, IP receive, IP server with or
// without dynamic DNS, NTRIP client and server), and the controller's
// internet; rover and base; the caster's source table through the
// receiver.
#include "G2Altus2.h"

#include "G2SharedBodies.h"
#include "GPSConfig.h"
#include "GnssServices.h"
#include "LoadStr.h"

#include <cstring>
#include <string>

namespace {

enum : UINT {
    IDS_A2_READING_RADIO = 15143, IDS_A2_WRITING_RADIO = 15144, IDS_A2_STATION = 15150, IDS_A2_SERVER_READY = 26707,
    IDS_A2_FIELD_REFUSED = 77100, IDS_A2_BAUD_REFUSED = 77101, IDS_A2_FIELD_SERVER = 76714,
    IDS_A2_FIELD_DNS_HOST = 77104, IDS_A2_FIELD_DNS_USER = 77105, IDS_A2_FIELD_DIAL = 77106,
    IDS_A2_FIELD_PIN = 77103
};
enum : int { A2_LINK_TOOL = int(0x80000000u) };
enum : int {
    NET_DATA_CALL = 2, NET_IP_RECEIVE = 4, NET_NTRIP_CLIENT = 16, NET_IP_SERVER = 128, NET_IP_SERVER_DNS = 256,
    NET_NTRIP_SERVER = 512
};
enum : int { A2_ROVER = 1, A2_BASE = 2, A2_READ_RADIO = 3, A2_WRITE_RADIO = 4 };
constexpr std::size_t kEscapedSize = 200;

void A2Status(LPCTSTR text) { GnssServices::Get().SetWaitStatus(text); }

// The COM1 rates the receiver takes.
const char* ComBaudWord(int baud)
{
    switch (baud) {
    case 2400: case 4800: case 9600: case 19200: case 38400: case 57600: case 115200: return altus::BaudWord(baud);
    default: return nullptr;
    }
}

// The texts of the modem's states while it connects; null for states 4
// and 254.
LPCTSTR ModemStateText(int state)
{
    switch (state) {
    case 0: return L"Mobile disabled";
    case 1: return L"Mobile initializing ";
    case 2: return L"Mobile in standby";
    case 3: return L"Mobile connecting";
    case 4: return nullptr;
    case 5: return L"Mobile disconnecting";
    case 6: return L"Mobile searching";
    case 254: return nullptr;
    default: return L"Mobile in uknown state";
    }
}

// A modem error: its text and whether it ends the wait at once.
struct ModemError {
    LPCTSTR text;
    bool final;
};
ModemError ModemErrorOf(int code)
{
    switch (code) {
    case 0: return {L"", false};
    case 1: return {L"SIM card not detected", true};
    case 2: return {L"PIN code invalid", true};
    case 3: return {L"Connection error", false};
    case 4: return {L"SIM card blocked. PUK code required.", true};
    case 5: return {L"Modem not responding.", false};
    case 6: return {L"Battery too low for datacall.", true};
    case 7: return {L"Network register failed.", false};
    default: return {L"Unknown error", false};
    }
}

}   // namespace

std::string G2Altus2::EscapeQuotedText(const char* text, std::size_t size)
{
    static const struct {
        char c;
        const char* escape;
    } kEscapes[] = {{'"', "%%DQ"}, {'\'', "%%SQ"}, {'$', "%%DL"}, {'&', "%%AM"}, {',', "%%CM"}};
    std::string out;
    for (const char* p = text ? text : ""; *p; ++p) {
        const char* escape = nullptr;
        for (const auto& e : kEscapes)
            if (*p == e.c)
                escape = e.escape;
        out += escape ? std::string(escape) : std::string(1, *p);
    }
    if (size > 0 && out.size() > size - 1)
        out.resize(size - 1);
    return out;
}

const char* G2Altus2::DynamicDnsWord(int provider)
{
    static const char* const kProviders[] = {"dyndns.org", "no-ip.com"};
    return provider == 1 || provider == 2 ? kProviders[provider - 1] : "";
}

// ---- Radio pass-through ----

int G2Altus2::SetRadioPassThrough(int on)
{
    if (on == 1) {
        int failed = 0;
        for (const char* line : {"setDaisyChainMode, all, Raw", "getDataInOut, COM1", "getDataInOut, BT01",
                                 "setDataInOut, COM1, CMD, SBF+NMEA", "setDataInOut, COM1, DC1, DC2",
                                 "setDataInOut, BT01, DC2, DC1"})
            failed += SendTextCommand(line) != 0;
        return failed == 0 ? 1 : 0;
    }
    SendTextCommand("SSSSSSSSSS", 0, -1, 2);
    std::string btIn, btOut;
    {
        std::lock_guard<std::mutex> guard(m_StateLock);
        btIn = m_Bt01In;
        btOut = m_Bt01Out;
    }
    const std::string bt = !btIn.empty() && !btOut.empty()
                               ? FormatCommandLine("setDataInOut, BT01, %s, %s", btIn.c_str(), btOut.c_str())
                               : std::string("setDataInOut, BT01, CMD, SBF+NMEA");
    int failed = SendTextCommand(bt.c_str()) != 0;
    failed += RestorePortPair(1, "none, none") != 0;
    return failed == 0 ? 1 : 0;
}

// ---- The modem wait ----

int G2Altus2::WaitForModem()
{
    CString recorded;
    bool failedOnError = false;
    for (int poll = 0; poll < kModemPolls; ++poll) {
        BYTE first = 0, second = 0, state = 0, error = 0;
        if (!GetCellularStatus(first, second, state, error))
            break;
        if (state == 4) {
            A2Status(L"Mobile connected");
            Pause(3000);
            return 1;
        }
        if (state == 254) {
            const ModemError e = ModemErrorOf(error);
            if (*e.text)
                recorded = e.text;
            failedOnError = true;
            if (e.final)
                break;
        } else {
            A2Status(ModemStateText(state));
        }
        if (GetCancel() == 1)
            break;
        if (poll + 1 < kModemPolls)
            Pause(1000);
    }
    (void)failedOnError;
    GnssServices::Get().SetWaitError(recorded);
    return 0;
}

// ---- The set-up ----

int G2Altus2::SetUpCellularService(const structProfileG2& profile)
{
    switch (profile.Mobile.Mode) {
    case NET_IP_RECEIVE:
        return SendTextCommand(FormatCommandLine("setIPReceiveSettings, IPR1, %d, TCP, %s", int(profile.Network.Port),
                                                 profile.Network.IPAddress)
                                   .c_str()) != 0;
    case NET_IP_SERVER: {
        {
            std::lock_guard<std::mutex> guard(m_StateLock);
            m_IpParameters.Empty();
        }
        if (SendTextCommand(FormatCommandLine("setIPServerSettings, IPS1, %d, TCP", int(profile.Network.Port)).c_str()) !=
            0)
            return -1;
        bool listed = false;
        for (int attempt = 0; attempt < 6 && !listed; ++attempt) {
            Pause(2000);
            listed = SendTextCommand("lstInternalFile, ipparameters") == 0;
        }
        if (!listed)
            return -1;
        const G2DataCorrection& c = m_WorkingData.m_Correction;
        CString ready;
        ready.Format(CString(CLoadStr(IDS_A2_SERVER_READY)), static_cast<LPCTSTR>(c.m_ServerHost), int(c.m_ServerPort));
        GnssServices::Get().SetWaitResult(ready);
        return 0;
    }
    case NET_IP_SERVER_DNS: {
        const auto& dns = profile.DynamicDNS;
        const std::string password = EscapeQuotedText(dns.Password, kEscapedSize);
        int v = SendTextCommand(FormatCommandLine("setDynamicDNS, %s, %s, %s, %s, Cell", DynamicDnsWord(dns.Provider),
                                                  dns.Username, password.c_str(), dns.HostName)
                                    .c_str(),
                                0, -1, 1, 1000, true) != 0;
        v += SendTextCommand(FormatCommandLine("setIPServerSettings, IPS1, %d, TCP", int(dns.Port)).c_str()) != 0;
        return v;
    }
    case NET_NTRIP_SERVER: {
        const auto& c = profile.NTRIP;
        const std::string password = EscapeQuotedText(c.Password, kEscapedSize);
        return SendTextCommand(FormatCommandLine("setNTRIPSettings, NTR1, Server, %s, %d, %s, %s, %s, v2", c.IPAddress,
                                                 int(c.Port), c.Username, password.c_str(), c.CasterMountpoint)
                                   .c_str(),
                               0, -1, 1, 1000, true) != 0;
    }
    default:
        return 0;
    }
}

// 1 when the set-up may go on to the rover or base commands; `v` counts
// the failures. 0 ends the set-up as a failure at once.
int G2Altus2::SetUpCellular(const structProfileG2& profile, int type, int& v)
{
    const auto& gsm = profile.GSM;
    UpdatePvtMode(L"RTKFloat+RTKFixed", CString());
    // The texts that stand in comma-separated fields (the passwords are
    // escaped instead).
    if (!CheckModemFields({{gsm.PIN, IDS_A2_FIELD_PIN, false},
                           {gsm.APN, IDS_CMDFIELD_APN, false},
                           {gsm.Username, IDS_CMDFIELD_APN_USER, false},
                           {profile.Mobile.DialNumber, IDS_A2_FIELD_DIAL, false},
                           {profile.Network.IPAddress, IDS_A2_FIELD_SERVER, false},
                           {profile.NTRIP.IPAddress, IDS_CMDFIELD_CASTER_HOST, false},
                           {profile.NTRIP.Username, IDS_CMDFIELD_CASTER_USER, false},
                           {profile.NTRIP.CasterMountpoint, IDS_CMDFIELD_MOUNT, false},
                           {profile.DynamicDNS.HostName, IDS_A2_FIELD_DNS_HOST, false},
                           {profile.DynamicDNS.Username, IDS_A2_FIELD_DNS_USER, false}}))
        return 0;
    if (gsm.PIN[0] &&
        SendTextCommand(FormatCommandLine("setCellularPIN, %s", gsm.PIN).c_str(), 0, -1, 1, 1000, true) != 0)
        return 0;
    if (profile.Mobile.Mode == NET_DATA_CALL) {
        v = SendTextCommand("setCellularParameters, on, off") != 0;
        if (type == A2_ROVER)
            v += SendTextCommand(
                     FormatCommandLine("SetCellularDataCall, on, Calling, %s, auto", profile.Mobile.DialNumber).c_str()) !=
                 0;
        else if (type == A2_BASE)
            v += SendTextCommand("SetCellularDataCall, on, Accepting, , auto") != 0;
        return 1;
    }
    const std::string password = EscapeQuotedText(gsm.Password, kEscapedSize);
    if (SendTextCommand(FormatCommandLine("setCellularParameters, on, on, \"%s\", \"%s\", \"%s\"", gsm.APN, gsm.Username,
                                          password.c_str())
                            .c_str(),
                        0, -1, 1, 1000, true) != 0)
        return 0;
    if (!WaitForModem())
        return 0;
    const int service = SetUpCellularService(profile);
    if (service < 0)
        return 0;
    v = service;
    return 1;
}

int G2Altus2::SetupDataLink(int mode, int argument, const int* linkValues)
{
    (void)argument;
    (void)linkValues;
    m_Port.InactivityNotices = 0;
    const auto profile = Profile();
    const int kind = profile->Correction.Mode;
    int v = 0;
    bool proceed = true;
    auto comSettings = [&]() {
        const char* word = ComBaudWord(profile->Correction.Port.Baud);
        if (!word) {
            CString message;
            message.Format(CString(CLoadStr(IDS_A2_BAUD_REFUSED)), profile->Correction.Port.Baud);
            GnssServices::Get().SetWaitError(message);
            return 1;
        }
        return SendTextCommand(FormatCommandLine("setCOMSettings, COM1, %s", word).c_str()) != 0 ? 1 : 0;
    };
    switch (kind) {
    case LINK_RECEIVER:
        v = comSettings();
        UpdatePvtMode(L"RTKFloat+RTKFixed", CString());
        break;
    case LINK_RADIO: {
        StopDataOutput();
        v = comSettings();
        const int family = profile->Radio.Model;
        if (family != 2 && family != 0x2000000 && family != 0x4000000) {
            v = 1;
        } else if (mode == A2_READ_RADIO || mode == A2_WRITE_RADIO) {
            GnssServices::Get().SetWaitStatus(CString(CLoadStr(mode == A2_READ_RADIO ? IDS_A2_READING_RADIO
                                                                                     : IDS_A2_WRITING_RADIO)));
            SetRadioPassThrough(1);
            const int done = mode == A2_READ_RADIO ? ReadRadioSettings(family) : WriteRadioSettings(family);
            v += done != 1;
            if (mode == A2_READ_RADIO && family == 0x4000000 && InstrumentKind() == KIND_ROVER)
                m_RadioConfig.m_Powers.RemoveAll();
            SetRadioPassThrough(0);
        }
        UpdatePvtMode(L"RTKFloat+RTKFixed", CString());
        StartDataOutput();
        break;
    }
    case LINK_GSM:
        proceed = SetUpCellular(*profile, mode, v) == 1;
        break;
    case LINK_INTERNET: {
        A2Status(L"Testing internet connection");
        UpdatePvtMode(L"RTKFloat+RTKFixed", CString());
        SendTextCommand("setNMEAOutput, Stream8, none, none, off");
        m_Internet.SetRelayMode(G2Internet::RELAY_WRITE_DATA);
        m_Internet.SetLinkOptions(profile->Internet.DataPort, profile->Correction.Port.Baud, 8, 1, 0);
        const auto& n = profile->Network;
        const auto& c = profile->NTRIP;
        switch (profile->Internet.Mode) {
        case G2Internet::SERVICE_TCP_CLIENT:
            v = !(m_Internet.SetTcpClient(n.IPAddress, n.Port, n.Username, n.Password, n.NMEA) == 1 &&
                  m_Internet.Start(G2Internet::SERVICE_TCP_CLIENT) == 1);
            break;
        case G2Internet::SERVICE_NTRIP_CLIENT:
            A2Status(L"Testing internet connection");
            v = m_Internet.GetSourceTable(c.IPAddress, c.Port, &m_SourceTable, nullptr, nullptr) != 1;
            break;
        case G2Internet::SERVICE_NTRIP_SERVER:
            A2Status(L"Initializing NTRIPServer");
            v = !(m_Internet.SetNtripServer(c.IPAddress, c.Port, c.CasterMountpoint, c.Password) == 1 &&
                  m_Internet.Start(G2Internet::SERVICE_NTRIP_SERVER) == 1);
            break;
        default: break;
        }
        break;
    }
    default: break;
    }
    if (!proceed)
        v = 1;
    if (proceed && v == 0 && kind != A2_LINK_TOOL) {
        if (mode == A2_ROVER) {
            GnssServices::Get().SetWaitStatus(CString(CLoadStr(IDS_A2_STATION)));
            v = SetRoverMode(profile->Correction.Message) != 1;
        } else if (mode == A2_BASE) {
            GnssServices::Get().SetWaitStatus(CString(CLoadStr(IDS_A2_STATION)));
            const auto& station = profile->Reference;
            v = SetBaseMode(station.Latitude, station.Longitude, station.Height, station.ID,
                            profile->Correction.Message) != 1;
        }
    }
    m_Port.InactivityNotices = 1;
    m_DataLinkSetUp = v == 0 ? 1 : 0;
    return v == 0 ? 1 : 0;
}

int G2Altus2::StopDataLink()
{
    m_Internet.Close();
    int failed = 0;
    for (const char* line : {"setDataInOut, COM1, , SBF+NMEA", "setDynamicDNS, off", "setNTRIPSettings, NTR1, off",
                             "SetCellularDataCall, off", "setCellularParameters, off, off"})
        failed += SendTextCommand(line) != 0;
    Pause(5000);
    UpdatePvtMode(L"StandAlone+DGPS", CString());
    m_WorkingData.m_Correction.m_LinkStatus = L"Disconnected";
    CommitPosition(0, 0);
    m_DataLinkSetUp = 0;
    return failed == 0 ? 1 : 0;
}

// ---- Rover and base ----

int G2Altus2::SetRoverMode(int format)
{
    const int mode = SendTextCommand("setPVTMode, Rover");
    if (format == -1)
        return mode == 0 ? 1 : 0;
    int failed = mode != 0;
    const char* word = "auto";
    switch (format) {
    case 1: failed += SendForwardedCommand("setRTCMv2Usage, all") != 0; word = "RTCMv2"; break;
    case 2: failed += SendForwardedCommand("setRTCMv3Usage, all") != 0; word = "RTCMv3"; break;
    case 4:
    case 8: failed += SendForwardedCommand("setCMRv2Usage, all") != 0; word = "CMRv2"; break;
    default: break;
    }
    const auto profile = Profile();
    const int kind = profile->Correction.Mode, network = profile->Mobile.Mode;
    std::string input;
    if (kind == LINK_RECEIVER)
        input = FormatCommandLine("setDataInOut, COM1, %s", word);
    else if (kind == LINK_GSM && network == NET_DATA_CALL)
        input = FormatCommandLine("setDataInOut, DCL1, %s", word);
    else if (kind == LINK_GSM && network == NET_IP_RECEIVE)
        input = FormatCommandLine("setDataInOut, IPR1, %s", word);
    else if (kind == LINK_INTERNET)
        input = "setDataInOut, BT01, auto";
    if (!input.empty())
        failed += SendTextCommand(input.c_str()) != 0;
    return failed == 0 ? 1 : 0;
}

int G2Altus2::SetBaseMode(double latitude, double longitude, double height, int stationId, int format)
{
    (void)format;
    if (SendTextCommand(FormatCommandLine("setStaticPosGeodetic, Geodetic1, %.8f, %.8f, %.3f, WGS84", latitude,
                                          longitude, height + AntennaHeightOf(2))
                            .c_str()) != 0 ||
        SendTextCommand("setPVTMode, Static, , Geodetic1") != 0)
        return 0;
    const auto profile = Profile();
    const int kind = profile->Correction.Mode, network = profile->Mobile.Mode;
    const char* port = nullptr;
    if (kind == LINK_RECEIVER || kind == LINK_RADIO)
        port = "COM1";
    else if (kind == LINK_GSM && network == NET_DATA_CALL)
        port = "DCL1";
    else if (kind == LINK_GSM && (network == NET_NTRIP_CLIENT || network == NET_NTRIP_SERVER))
        port = "NTR1";
    else if (kind == LINK_GSM && (network == NET_IP_SERVER || network == NET_IP_SERVER_DNS))
        port = "IPS1";
    // IP receive and the other links have no output port for a base.
    if (!port)
        return 0;
    int failed = 0;
    auto send = [&](const std::string& line) { failed += SendTextCommand(line.c_str()) != 0; };
    const char* word = nullptr;
    switch (profile->Correction.Message) {
    case 4:
        for (const char* line : {"setCMRv2Interval, CMR0, 1", "setCMRv2Interval, CMR1, 15", "setCMRv2Interval, CMR3, 1"})
            send(line);
        send(FormatCommandLine("setCMRv2Formatting, %d", stationId));
        send(FormatCommandLine("setCMRv2Output, %s, CMR0+CMR1+CMR3", port));
        word = "CMRv2";
        break;
    case 2:
        StopDataOutput();
        for (const char* line : {"setRTCMv3Interval, RTCM1003|4, 1", "setRTCMv3Interval, RTCM1011|12, 1",
                                 "setRTCMv3Interval, RTCM1005|6, 10", "setRTCMv3Interval, RTCM1033, 10",
                                 "setRTCMv3Interval, RTCM1230, 10"})
            send(line);
        send(FormatCommandLine("setRTCMv3Formatting, %d", stationId));
        send(FormatCommandLine("setRTCMv3Output, %s, RTCM1004+RTCM1006+RTCM1012+RTCM1033+RTCM1230", port));
        StartDataOutput();
        word = "RTCMv3";
        break;
    case 1: {
        const int set = profile->Correction.MsgRTCM;
        static const struct {
            int set;
            const char* output;
        } kSets[] = {{1, "RTCM1+RTCM3+RTCM22+RTCM23|24"},
                     {2, "RTCM3+RTCM18|19+RTCM22+RTCM23|24"},
                     {4, "RTCM1+RTCM3+RTCM18|19+RTCM22+RTCM23|24"}};
        for (const auto& row : kSets) {
            if (row.set != set)
                continue;
            for (const char* line : {"setRTCMv2Interval, RTCM1, 1", "setRTCMv2Interval, RTCM3, 15",
                                     "setRTCMv2Interval, RTCM16, 15", "setRTCMv2Interval, RTCM22, 15",
                                     "setRTCMv2Interval, RTCM23|24, 30"})
                send(line);
            if (set != 1)
                send("setRTCMv2IntervalObs, RTCM18|19, 1");
            send(FormatCommandLine("setRTCMv2Formatting, %d", stationId));
            send(FormatCommandLine("setRTCMv2Output, %s, %s", port, row.output));
        }
        word = "RTCMv2";
        break;
    }
    default:
        return 0;
    }
    if (failed)
        return 0;
    return SendTextCommand(FormatCommandLine("setDataInOut, %s, auto, %s", port, word).c_str()) == 0 ? 1 : 0;
}

int G2Altus2::LinkInfoMask()
{
    const auto profile = Profile();
    const int kind = profile->Correction.Mode;
    if (InstrumentKind() != KIND_REFERENCE)
        return kind == LINK_GSM ? 119 : 103;
    return kind == LINK_GSM && profile->Mobile.Mode == NET_IP_SERVER ? 0x40000 : 0;
}

// ---- The caster through the receiver ----

int G2Altus2::GetNtripSourceTable(int argument)
{
    (void)argument;
    StopDataOutput();
    const auto profile = Profile();
    const auto& caster = profile->NTRIP;
    int ok = 1;
    if (profile->Correction.Mode == LINK_GSM) {
        ok = 0;
        m_SourceTable.RemoveAll();
        if (CheckModemFields({{caster.IPAddress, IDS_CMDFIELD_CASTER_HOST, false}})) {
            const std::string line = FormatCommandLine("lstNTRIPSourceTable, %s, %d", caster.IPAddress, int(caster.Port));
            for (int attempt = 0; attempt < 4 && !ok; ++attempt) {
                ok = SendTextCommand(line.c_str(), 0, 20) == 0;
                if (!ok && attempt < 3)
                    Pause(2000);
            }
        }
    } else if (profile->Correction.Mode == LINK_INTERNET) {
        ok = m_Internet.GetSourceTable(caster.IPAddress, caster.Port, &m_SourceTable, nullptr, nullptr) == 1;
    }
    StartDataOutput();
    return ok ? 1 : 0;
}

int G2Altus2::ConnectNtrip(LPCTSTR mountPoint, int format, int sendNmea)
{
    (void)format;
    const auto profile = Profile();
    const auto& caster = profile->NTRIP;
    const std::string mount = (mountPoint ? CString(mountPoint) : CString()).ToUtf8();
    int ok = 1;
    if (profile->Correction.Mode == LINK_GSM) {
        ok = 0;
        if (CheckModemFields({{caster.IPAddress, IDS_CMDFIELD_CASTER_HOST, false},
                              {caster.Username, IDS_CMDFIELD_CASTER_USER, false},
                              {mount.c_str(), IDS_CMDFIELD_MOUNT, false}})) {
            const std::string password = EscapeQuotedText(caster.Password, kEscapedSize);
            ok = SendTextCommand(FormatCommandLine("setNTRIPSettings, NTR1, Client, %s, %d, %s, %s, %s, v2, %s",
                                                   caster.IPAddress, int(caster.Port), caster.Username,
                                                   password.c_str(), mount.c_str(), sendNmea == 1 ? "sec5" : "off")
                                     .c_str(),
                                 0, -1, 1, 1000, true) == 0;
            const std::string port = GetConnectionName();
            ok = SendTextCommand(
                     FormatCommandLine("setSBFOutput, Stream6, %s, BaseStation+InputLink, Onchange", port.c_str())
                         .c_str()) == 0 &&
                 ok;
        }
    } else if (profile->Correction.Mode == LINK_INTERNET) {
        ok = ListenerConnectNtrip(*this, mountPoint, sendNmea);
    }
    SetRoverMode(profile->Correction.Message);
    return ok ? 1 : 0;
}
