// The KQ GEO driver's correction links: rover and base packets, the modem's
// source table and connection, the controller's internet.
#include "G2KQGEO.h"

#include "Encoding.h"
#include "GPSConfig.h"
#include "GnssServices.h"
#include "LoadStr.h"

#include <cstring>

namespace {

enum : UINT { IDS_READING_RADIO = 15143, IDS_WRITING_RADIO = 15144, IDS_SETTING_FORMAT = 15150 };

// Field sizes of the packets' texts.
constexpr int kApnSize = 31, kLoginSize = 21, kHostSize = 16, kBaseIdSize = 13, kFormatSize = 21;

class KqPayload {
public:
    explicit KqPayload(std::size_t size) : m_Bytes(size, 0) {}
    void Byte(std::size_t at, int value) { m_Bytes[at] = BYTE(value); }
    void U16(std::size_t at, unsigned value)
    {
        m_Bytes[at] = BYTE(value & 0xFF);
        m_Bytes[at + 1] = BYTE((value >> 8) & 0xFF);
    }
    void U32(std::size_t at, unsigned value)
    {
        for (int i = 0; i < 4; ++i)
            m_Bytes[at + std::size_t(i)] = BYTE((value >> (8 * i)) & 0xFF);
    }
    void Float(std::size_t at, float value) { std::memcpy(&m_Bytes[at], &value, 4); }
    void Double(std::size_t at, double value) { std::memcpy(&m_Bytes[at], &value, 8); }
    // The text, at most `size` bytes, zero-padded.
    void Text(std::size_t at, const char* text, std::size_t size)
    {
        const std::size_t n = text ? ::strnlen(text, size) : 0;
        if (n)
            std::memcpy(&m_Bytes[at], text, n);
    }
    std::vector<BYTE>& Bytes() { return m_Bytes; }

private:
    std::vector<BYTE> m_Bytes;
};

const char* FormatText(int format)
{
    switch (format) {
    case 1: return "RTCM 2";
    case 2: return "RTCM 3";
    case 4:
    case 8:
    case 4096: return "CMR";
    default: return "";
    }
}

std::string KqUtf8(const char* text) { return vl::enc::ToUtf8(std::wstring(ProfileText(text).GetString())); }

} // namespace

CString G2KQGEO::ModemStateText(int state)
{
    static const wchar_t* const kTexts[] = {L"GSM closed",
                                            L"GSM open",
                                            L"Initializing GSM",
                                            L"SIM card not present",
                                            L"SIM card data is used up",
                                            L"Initializing GPRS",
                                            L"Connected to internet"};
    return state >= 0 && state <= 6 ? CString(kTexts[state]) : CString(L"Unknown GSM state");
}

bool G2KQGEO::ProfileTextsFit(bool modem, bool ntrip, bool netServer)
{
    const auto profile = Profile();
    if (!profile)
        return false;
    struct Field {
        bool used;
        const char* text;
        int size;
        const wchar_t* name;
    };
    const Field fields[] = {
        {modem, profile->GSM.APN, kApnSize, L"GSM APN"},
        {modem, profile->GSM.Username, kLoginSize, L"GSM user name"},
        {modem, profile->GSM.Password, kLoginSize, L"GSM password"},
        {ntrip, profile->NTRIP.IPAddress, kHostSize, L"NTRIP caster address"},
        {ntrip, profile->NTRIP.Username, kLoginSize, L"NTRIP user name"},
        {ntrip, profile->NTRIP.Password, kLoginSize, L"NTRIP password"},
        {ntrip, profile->NTRIP.CasterMountpoint, kLoginSize, L"NTRIP mount point"},
        {netServer, profile->NetServer.IPAddress, kHostSize, L"network server address"},
        {netServer, profile->NetServer.BaseID, kBaseIdSize, L"network server base id"},
    };
    for (const Field& f : fields) {
        if (f.used && std::strlen(f.text) > std::size_t(f.size)) {
            CString message;
            message.Format(L"The %s is longer than the receiver takes (%d characters at most).", f.name, f.size);
            GnssServices::Get().SetWaitError(message);
            return false;
        }
    }
    return true;
}

std::vector<BYTE> G2KQGEO::RoverRadioPayload(bool network)
{
    const auto profile = Profile();
    KqPayload p(115);
    p.Byte(1, ElevationCode());
    p.Float(2, AntennaHeight());
    const int message = profile->Correction.Message;
    p.Byte(6, message == 1 ? 1 : message == 4 ? 2 : message == 8 || message == 4096 ? 3 : 0);
    p.Byte(7, LinkCode());
    p.Byte(8, m_RadioConfig.GetSelectedChannel());
    p.Byte(9, m_RadioConfig.m_Powers.GetSelectedValue(0));
    if (network) {
        p.Text(10, profile->GSM.APN, kApnSize);
        p.Text(41, profile->NetServer.IPAddress, kHostSize);
        p.U16(57, profile->NetServer.Port);
        p.Text(59, profile->NetServer.BaseID, kBaseIdSize);
        p.Text(72, profile->GSM.Username, kLoginSize);
        p.Text(93, profile->GSM.Password, kLoginSize);
    }
    p.Byte(114, profile->RawLogging.Active);
    return p.Bytes();
}

std::vector<BYTE> G2KQGEO::RoverInertialPayload(int formatCode, int linkByte)
{
    const auto profile = Profile();
    KqPayload p(16);
    p.Byte(1, ElevationCode());
    p.U32(2, unsigned(profile->RawLogging.Active));
    p.Byte(6, formatCode);
    p.Byte(7, linkByte);
    p.Byte(9, m_RadioConfig.GetSelectedChannel());
    p.Byte(10, m_RadioConfig.m_Powers.GetSelectedValue(0));
    p.Byte(11, m_RadioConfig.m_Protocols.GetSelectedValue(0));
    p.Byte(12, m_RadioConfig.m_ChannelSpacings.GetSelectedValue(0));
    return p.Bytes();
}

std::vector<BYTE> G2KQGEO::RoverNetworkPayload(int format, bool controllerInternet)
{
    const auto profile = Profile();
    KqPayload p(182);
    p.Byte(1, ElevationCode());
    p.Float(2, AntennaHeight());
    p.Byte(6, LinkCode());
    p.Text(77, FormatText(format), kFormatSize);
    if (!controllerInternet) {
        p.Text(7, profile->GSM.APN, kApnSize);
        p.Text(38, profile->NTRIP.IPAddress, kHostSize);
        p.U16(54, profile->NTRIP.Port);
        p.Text(56, profile->NTRIP.CasterMountpoint, kLoginSize);
        p.Text(98, profile->NTRIP.Username, kLoginSize);
        p.Text(119, profile->NTRIP.Password, kLoginSize);
        p.Text(140, profile->GSM.Username, kLoginSize);
        p.Text(161, profile->GSM.Password, kLoginSize);
    }
    return p.Bytes();
}

std::vector<BYTE> G2KQGEO::BasePayload(double latitude, double longitude, double height)
{
    const auto profile = Profile();
    const int kind = profile->Correction.Mode;
    const int message = profile->Correction.Message;
    const double sentHeight = height + AntennaHeight();
    if (ModelBit() == MODEL_INERTIAL) {
        KqPayload p(39);
        p.Byte(0, 1);
        p.Byte(1, ElevationCode());
        p.U32(2, unsigned(profile->RawLogging.Active));
        p.Double(6, latitude);
        p.Double(14, longitude);
        p.Double(22, sentHeight);
        p.Byte(30, message == 1 ? 2 : message == 2 ? 1 : message == 4 ? 3 : message == 8 ? 4 : 0);
        p.Byte(31, kind == LINK_PORT ? 2 : 3);
        p.Byte(32, m_RadioConfig.GetSelectedChannel());
        p.Byte(33, m_RadioConfig.m_Powers.GetSelectedValue(0));
        p.Byte(34, m_RadioConfig.m_Protocols.GetSelectedValue(0));
        p.Byte(35, m_RadioConfig.m_ChannelSpacings.GetSelectedValue(0));
        return p.Bytes();
    }
    KqPayload p(126);
    p.Byte(1, ElevationCode());
    p.Float(2, AntennaHeight());
    p.Double(6, latitude);
    p.Double(14, longitude);
    p.Double(22, sentHeight);
    int format = 1;
    switch (message) {
    case 1: format = 2; break;
    case 4: format = 3; break;
    case 8: format = 4; break;
    case 4096: format = 6; break;
    case 8192: format = 0; break;
    case 16384: format = 5; break;
    default: break;
    }
    p.Byte(30, format);
    p.Byte(31, kind == LINK_PORT ? 2 : kind == LINK_MODEM ? 0 : 1);
    p.Byte(32, m_RadioConfig.GetSelectedChannel());
    p.Byte(33, m_RadioConfig.m_Powers.GetSelectedValue(0));
    if (kind == LINK_MODEM) {
        p.Text(34, profile->GSM.APN, kApnSize);
        p.Text(65, profile->NetServer.IPAddress, kHostSize);
        p.U16(81, profile->NetServer.Port);
        p.Text(83, profile->GSM.Username, kLoginSize);
        p.Text(104, profile->GSM.Password, kLoginSize);
    }
    p.Byte(125, profile->RawLogging.Active);
    return p.Bytes();
}

std::vector<BYTE> G2KQGEO::SourceTablePayload()
{
    const auto profile = Profile();
    KqPayload p(133);
    p.Text(0, profile->GSM.APN, kApnSize);
    p.Text(31, profile->NTRIP.IPAddress, kHostSize);
    p.U16(47, profile->NTRIP.Port);
    p.Text(49, profile->NTRIP.Username, kLoginSize);
    p.Text(70, profile->NTRIP.Password, kLoginSize);
    p.Text(91, profile->GSM.Username, kLoginSize);
    p.Text(112, profile->GSM.Password, kLoginSize);
    return p.Bytes();
}

int G2KQGEO::SetRoverMode(int format)
{
    const auto profile = Profile();
    if (!profile)
        return 0;
    const int model = ModelBit();
    const int kind = profile->Correction.Mode;
    if (format == -1) {
        const int state = m_ModeState.load();
        if (state != 0 && state != 5 && state != kStateUnknown)
            return 1;
        if (model == MODEL_INERTIAL) {
            const std::vector<BYTE> p = RoverInertialPayload(3, 2);
            SendKq(106, p.data(), int(p.size()));
            Pause(5000);
            return 1;
        }
        KqPayload leave(6);
        leave.Byte(1, ElevationCode());
        leave.Float(2, AntennaHeight());
        if (SendKq(101, leave.Bytes().data(), 6) != VERDICT_ACK)
            return 0;
        m_ModeState = 1;
        return 1;
    }
    if (kind == LINK_PORT || kind == LINK_RADIO) {
        if (model == MODEL_INERTIAL) {
            const int message = profile->Correction.Message;
            const int code = message == 1 ? 2 : message == 2 ? 1 : message == 4 ? 3 : message == 8 ? 4 : 0;
            const std::vector<BYTE> p = RoverInertialPayload(code, kind == LINK_PORT ? 2 : 3);
            SendKq(106, p.data(), int(p.size()));
        } else {
            const std::vector<BYTE> p = RoverRadioPayload(false);
            SendKq(106, p.data(), int(p.size()));
        }
        m_ModeState = 6;
        return 1;
    }
    if (kind == LINK_MODEM) {
        if (profile->Mobile.Mode == 8) {
            if (!ProfileTextsFit(true, true, false))
                return 0;
            const std::vector<BYTE> p = RoverNetworkPayload(format, false);
            const int sent = SendKq(104, p.data(), int(p.size()), 5, 1, 1000, true);
            m_ModeState = 6;
            return sent == VERDICT_ACK ? 1 : 0;
        }
        if (profile->Mobile.Mode == 1024) {
            if (!ProfileTextsFit(true, false, true))
                return 0;
            const std::vector<BYTE> p = RoverRadioPayload(true);
            SendKq(106, p.data(), int(p.size()), 5, 1, 1000, true);
        }
        m_ModeState = 6;
        return 1;
    }
    if (kind == LINK_INTERNET) {
        const std::vector<BYTE> p = RoverNetworkPayload(format, true);
        SendKq(104, p.data(), int(p.size()));
        m_ModeState = 6;
        if (model == MODEL_PLAIN) {
            const BYTE one = 1;
            SendKq(110, &one, 1);
        }
        return 1;
    }
    return 1;
}

int G2KQGEO::SetBaseMode(double latitude, double longitude, double height, int stationId, int format)
{
    (void)stationId;
    (void)format;
    const auto profile = Profile();
    if (!profile)
        return 0;
    const bool modem = profile->Correction.Mode == LINK_MODEM && ModelBit() != MODEL_INERTIAL;
    if (modem && !ProfileTextsFit(true, false, true))
        return 0;
    const std::vector<BYTE> p = BasePayload(latitude, longitude, height);
    SendKq(105, p.data(), int(p.size()), 5, 1, 1000, modem);
    m_ModeState = 5;
    return 1;
}

int G2KQGEO::SetupDataLink(int mode, int argument, const int* linkValues)
{
    (void)argument;
    (void)linkValues;
    const auto profile = Profile();
    if (!profile)
        return 0;
    CGnssServices& services = GnssServices::Get();
    m_Port.InactivityNotices = 0;
    const int kind = profile->Correction.Mode;
    if (kind == LINK_RADIO && (mode == 3 || mode == 4))
        services.SetWaitStatus(CLoadStr(mode == 3 ? IDS_READING_RADIO : IDS_WRITING_RADIO));
    bool failed = false;
    if (kind == LINK_INTERNET) {
        services.SetWaitStatus(L"Testing internet connection");
        const int internet = profile->Internet.Mode;
        if (internet == G2Internet::SERVICE_TCP_CLIENT) {
            m_Internet.SetRelayMode(G2Internet::RELAY_CORRECTIONS);
            const auto& n = profile->Network;
            failed = m_Internet.SetTcpClient(KqUtf8(n.IPAddress).c_str(), n.Port, KqUtf8(n.Username).c_str(),
                                             KqUtf8(n.Password).c_str(), n.NMEA) != 1 ||
                     m_Internet.Start(G2Internet::SERVICE_TCP_CLIENT) != 1;
        } else if (internet == G2Internet::SERVICE_NTRIP_CLIENT) {
            services.SetWaitStatus(L"Testing internet connection");
            m_Internet.SetRelayMode(G2Internet::RELAY_CORRECTIONS);
            failed = m_Internet.GetSourceTable(KqUtf8(profile->NTRIP.IPAddress).c_str(), profile->NTRIP.Port,
                                               &m_SourceTable, nullptr, nullptr) != 1;
        } else if (internet == G2Internet::SERVICE_NTRIP_SERVER) {
            services.SetWaitStatus(L"Initializing NTRIPServer");
            m_Internet.SetRelayMode(G2Internet::RELAY_PORT);
            m_Internet.SetLinkOptions(profile->Internet.DataPort, profile->Correction.Port.Baud, 8, 1, 0);
            failed = m_Internet.SetNtripServer(KqUtf8(profile->NTRIP.IPAddress).c_str(), profile->NTRIP.Port,
                                               KqUtf8(profile->NTRIP.CasterMountpoint).c_str(),
                                               KqUtf8(profile->NTRIP.Password).c_str()) != 1 ||
                     m_Internet.Start(G2Internet::SERVICE_NTRIP_SERVER) != 1;
        }
    }
    if (!failed &&
        (kind == LINK_PORT || kind == LINK_RADIO || (kind == LINK_MODEM && profile->Mobile.Mode == 1024))) {
        services.SetWaitStatus(CLoadStr(IDS_SETTING_FORMAT));
        if (mode == 1)
            failed = SetRoverMode(profile->Correction.Message) != 1;
        else if (mode == 2)
            failed = SetBaseMode(profile->Reference.Latitude, profile->Reference.Longitude, profile->Reference.Height,
                                 -1, profile->Correction.Message) != 1;
    }
    StartDataOutput();
    m_DataLinkSetUp = 1;
    m_Port.InactivityNotices = 1;
    return failed ? 0 : 1;
}

int G2KQGEO::WaitModemConnected()
{
    for (int i = 0; i < 60; ++i) {
        if (SendKq(202, nullptr, 0) == VERDICT_ACK) {
            GnssServices::Get().SetWaitStatus(ModemStateText(m_ModemState.load()));
            if (m_ModemState.load() == 6)
                return 1;
        }
        Pause(1000);
    }
    return 0;
}

int G2KQGEO::GetNtripSourceTable(int argument)
{
    const auto profile = Profile();
    if (!profile)
        return 0;
    if (profile->Correction.Mode == LINK_MODEM) {
        if (!ProfileTextsFit(true, true, false))
            return 0;
        const std::vector<BYTE> p = SourceTablePayload();
        // Cleared before the request: a table that answers it within its
        // wait is kept, not forgotten.
        m_SourceTableReceived = 0;
        SendKq(211, p.data(), int(p.size()), 1, 1, 0, true);
        for (int i = 0; i < 60 && !m_SourceTableReceived.load(); ++i) {
            if (SendKq(202, nullptr, 0) == VERDICT_ACK)
                GnssServices::Get().SetWaitStatus(ModemStateText(m_ModemState.load()));
            Pause(1000);
        }
        m_ModeState = 6;
        return m_SourceTableReceived.load() ? 1 : 0;
    }
    return G2Base::GetNtripSourceTable(argument);
}

int G2KQGEO::ConnectNtrip(LPCTSTR mountPoint, int format, int sendNmea)
{
    const auto profile = Profile();
    if (!profile)
        return 0;
    if (profile->Correction.Mode == LINK_MODEM) {
        if (SetRoverMode(format) != 1)
            return 0;
        WaitModemConnected();
        return 1;
    }
    if (profile->Correction.Mode != LINK_INTERNET)
        return 1;
    SetRoverMode(format);
    m_Internet.RemoveAllNtripClients();
    const std::string mount = vl::enc::ToUtf8(std::wstring(mountPoint ? mountPoint : L""));
    const auto& c = profile->NTRIP;
    if (m_Internet.AddNtripClient(KqUtf8(c.IPAddress).c_str(), c.Port, mount.c_str(), KqUtf8(c.Username).c_str(),
                                  KqUtf8(c.Password).c_str(), sendNmea ? 1 : 0, 1.0, 1, 3, 1) != 1)
        return 0;
    m_Internet.SetRelayMode(G2Internet::RELAY_CORRECTIONS);
    return m_Internet.Start(G2Internet::SERVICE_NTRIP_CLIENT) == 1 ? 1 : 0;
}

int G2KQGEO::StopDataLink()
{
    m_Internet.Close();
    KqPayload leave(6);
    leave.Byte(1, ElevationCode());
    leave.Float(2, AntennaHeight());
    const int sent = SendKq(101, leave.Bytes().data(), 6);
    if (sent == VERDICT_ACK)
        m_ModeState = 1;
    m_DataLinkSetUp = 0;
    return sent == VERDICT_ACK ? 1 : 0;
}
