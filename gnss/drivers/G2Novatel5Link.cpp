// The OEM4/5 driver's correction side: the correction port and its serial
// settings, rover and reference-station modes, the fixed base position, and
// the network module behind a receiver port reached by pass-through packets.
#include "G2Novatel5.h"

#include "Encoding.h"
#include "GPSConfig.h"
#include "GnssServices.h"
#include "LoadStr.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

constexpr UINT IDS_SETTING_FORMAT = 15150;
constexpr UINT IDS_SETTING_MODEM = 15145;
constexpr UINT IDS_CONNECTING_CASTER = 15147;
constexpr UINT IDS_SETTING_RADIO = 15159;
constexpr UINT IDS_MODULE_TEXT_LINE_END = 69956;
constexpr UINT IDS_MODULE_DATA_TOO_LONG = 69957;
constexpr UINT IDS_READING_RADIO = 15143;
constexpr UINT IDS_WRITING_RADIO = 15144;
constexpr UINT IDS_MODEM_TEXT_TOO_LONG = 70200;
constexpr UINT IDS_SOURCE_TABLE_ERROR = 70201;
constexpr UINT IDS_SOURCE_TABLE_EMPTY = 70202;
// Signal polls of the ZEMB modem before its link fails.
constexpr int kSignalTries = 30;

std::string Text(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Text(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    char probe[1];
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(probe, sizeof probe, format, copy);
    va_end(copy);
    std::string out(n > 0 ? std::size_t(n) : 0, '\0');
    if (n > 0)
        std::vsnprintf(out.data(), out.size() + 1, format, args);
    va_end(args);
    return out;
}

std::string Utf8(const CString& text)
{
    return vl::enc::ToUtf8(std::wstring(text.GetString()));
}

void Status(UINT id)
{
    GnssServices::Get().SetWaitStatus(CString(CLoadStr(id)));
}

void Status(LPCTSTR text)
{
    GnssServices::Get().SetWaitStatus(text);
}

// A module field must not hold the LF that separates the fields, nor CR.
bool FieldsClean(std::initializer_list<const char*> fields)
{
    for (const char* f : fields)
        if (f && std::strpbrk(f, "\r\n"))
            return false;
    return true;
}

int MakeText(ModulePacket& packet, DWORD kind, std::initializer_list<const char*> fields, const std::string& text)
{
    packet.Reset();
    packet.Kind = kind;
    if (!FieldsClean(fields)) {
        GnssServices::Get().SetWaitError(CString(CLoadStr(IDS_MODULE_TEXT_LINE_END)));
        return 0;
    }
    // The text travels with its terminating zero.
    if (!packet.SetData(text.c_str(), int(text.size()) + 1)) {
        GnssServices::Get().SetWaitError(CString(CLoadStr(IDS_MODULE_DATA_TOO_LONG)));
        return 0;
    }
    return 1;
}

const char* Safe(const char* text) { return text ? text : ""; }

}   // namespace

// ---- Module packets ----

void ModulePacket::Reset()
{
    Kind = Length = Reserved = Sum = 0;
    Data.clear();
    Magic = kMagic;
}

int ModulePacket::SetData(const void* bytes, int length)
{
    Data.clear();
    Length = Sum = 0;
    if (length < 1 || !bytes)
        return 1;
    if (length > kMaxData)
        return 0;
    const BYTE* b = static_cast<const BYTE*>(bytes);
    Data.assign(b, b + length);
    Length = DWORD(length);
    for (BYTE v : Data)
        Sum += v;
    return 1;
}

std::vector<BYTE> ModulePacket::Bytes() const
{
    std::vector<BYTE> out;
    for (DWORD v : {Magic, Kind, Length, Reserved, Sum})
        for (int i = 0; i < 4; ++i)
            out.push_back(BYTE(v >> (8 * i)));
    out.insert(out.end(), Data.begin(), Data.end());
    return out;
}

int ModulePacket_MakeSocketAddress(ModulePacket& packet, const char* host, int port)
{
    return MakeText(packet, ModulePacket::KIND_SOCKET_ADDRESS, {host}, Text("socket://%s:%d", Safe(host), port));
}

int ModulePacket_MakeRawData(ModulePacket& packet, const void* bytes, int length)
{
    packet.Reset();
    packet.Kind = ModulePacket::KIND_RAW_DATA;
    if (!packet.SetData(bytes, length)) {
        GnssServices::Get().SetWaitError(CString(CLoadStr(IDS_MODULE_DATA_TOO_LONG)));
        return 0;
    }
    return 1;
}

int ModulePacket_MakeDisconnect(ModulePacket& packet)
{
    packet.Reset();
    packet.Kind = ModulePacket::KIND_DISCONNECT;
    return 1;
}

int ModulePacket_MakeDialSettings(ModulePacket& packet, const char* user, const char* password, const char* apn,
                                  int number)
{
    return MakeText(packet, ModulePacket::KIND_DIAL_SETTINGS, {user, password, apn},
                    Text("%s\n%s\n%s\n%d\n", Safe(user), Safe(password), Safe(apn), number));
}

int ModulePacket_MakeConnect(ModulePacket& packet)
{
    packet.Reset();
    packet.Kind = ModulePacket::KIND_CONNECT;
    return 1;
}

int ModulePacket_MakeTcpClient(ModulePacket& packet, const char* user, const char* password, const char* host,
                               int port, const char* text)
{
    return MakeText(packet, ModulePacket::KIND_TCP_CLIENT, {user, password, host, text},
                    Text("%s\n%s\n%s\n%d\n%s\n%d\n%d\n", Safe(user), Safe(password), Safe(host), port, Safe(text), 0, 0));
}

int ModulePacket_MakeNtripClient(ModulePacket& packet, const char* user, const char* password, const char* host,
                                 int port, const char* mountPoint, int sendGga)
{
    return MakeText(packet, ModulePacket::KIND_NTRIP_CLIENT, {user, password, host, mountPoint},
                    Text("%s\n%s\n%s\n%d\n%s\n%d\n%d\n", Safe(user), Safe(password), Safe(host), port,
                         Safe(mountPoint), sendGga, 10));
}

std::string G2Novatel5::FormatPassThroughPacket(const ModulePacket& packet) const
{
    const std::vector<BYTE> bytes = packet.Bytes();
    // The digits and their terminator fit 2000 characters.
    if (bytes.size() * 2 + 1 > 2000)
        return std::string();
    std::string digits;
    digits.reserve(bytes.size() * 2);
    for (BYTE b : bytes)
        digits += Text("%02x", b);
    return Text("sendhex %s %d %s", m_Ascii.CorrectionPortName.c_str(), int(bytes.size()), digits.c_str());
}

int G2Novatel5::SendModulePacket(const ModulePacket& packet, int timeoutSeconds)
{
    const std::string command = FormatPassThroughPacket(packet);
    if (command.empty())
        return VERDICT_REFUSED;
    return SendTextCommand(command.c_str(), timeoutSeconds, 1, 1000, packet.IsSecret());
}

// ---- Link ----

namespace {

// Modem-packet texts travel as a length byte and the bytes.
bool AppendModemText(std::vector<BYTE>& packet, const std::string& text)
{
    if (text.size() > 255) {
        GnssServices::Get().SetWaitError(CString(CLoadStr(IDS_MODEM_TEXT_TOO_LONG)));
        return false;
    }
    packet.push_back(BYTE(text.size()));
    packet.insert(packet.end(), text.begin(), text.end());
    return true;
}

void AppendPort(std::vector<BYTE>& packet, int port)
{
    packet.push_back(BYTE((port >> 8) & 0xFF));
    packet.push_back(BYTE(port & 0xFF));
}

int ZembBaudCode(int baud)
{
    switch (baud) {
    case 4800: return 0;
    case 9600: return 1;
    case 19200: return 2;
    case 57600: return 4;
    case 115200: return 5;
    default: return 3;
    }
}

}   // namespace

bool G2Novatel5::ModemPacket(int id, std::initializer_list<BYTE> data)
{
    const std::vector<BYTE> bytes(data);
    return SendModemPacket(id, bytes.empty() ? nullptr : bytes.data(), int(bytes.size()), -1, nullptr, nullptr) == 1;
}

bool G2Novatel5::ModemPacket(int id, const std::vector<BYTE>& data, bool secret)
{
    return SendModemPacket(id, data.empty() ? nullptr : data.data(), int(data.size()), -1, nullptr, nullptr,
                           secret) == 1;
}

bool G2Novatel5::ModuleCommand(char code, int value)
{
    if (value < 0)
        return SendGsmModuleCommand(code, nullptr, 0) == 1;
    const BYTE b = BYTE(value);
    return SendGsmModuleCommand(code, &b, 1) == 1;
}

int G2Novatel5::SetupDataLink(int mode, int argument, const int* linkValues)
{
    (void)argument;
    (void)linkValues;
    StopDataOutput();
    m_Port.InactivityNotices = 0;
    const auto profile = Profile();
    const int link = profile ? profile->Correction.Mode : 1;
    const unsigned model = ModelCode();
    bool ok = true;
    if (model == kModelZemb)
        ok = SetupZembLink(mode);
    else if (model == kModelArdeno)
        ok = SetupArdenoLink(mode);
    else
        ok = SetupNovatelLink(mode);
    if (ok && link != 1 && (mode == 1 || mode == 2)) {
        Status(IDS_SETTING_FORMAT);
        if (mode == 1)
            ok = SetRoverMode(profile ? profile->Correction.Message : -1) == 1;
        else
            ok = SetBaseMode(profile->Reference.Latitude, profile->Reference.Longitude, profile->Reference.Height,
                             profile->Reference.ID, profile->Correction.Message) == 1;
    }
    StartDataOutput();
    // A link that did not come up is not reported active.
    m_LinkActive = ok ? 1 : 0;
    m_Port.InactivityNotices = 1;
    return ok ? 1 : 0;
}

bool G2Novatel5::SetupZembLink(int kind)
{
    const auto profile = Profile();
    if (!profile)
        return false;
    const structProfileG2::CorrectionSettings& c = profile->Correction;
    m_Ascii.CorrectionPortName = "com2";
    if (c.Port.Port == 1)
        ModemPacket(115, {BYTE(ZembBaudCode(c.Port.Baud))});
    if (c.Mode == 4) {
        if (c.Port.Port != 2)
            return true;
        if (kind >= 1 && kind <= 3) {
            Status(L"Powering radio");
            const bool modemOff = ModemPacket(24, {0x00});
            const bool radioOn = ModemPacket(25, {0x01});
            if (!modemOff || !radioOn)
                return false;
        }
        if (kind == 3) {
            Status(IDS_READING_RADIO);
            return ReadInternalRadio(profile->Radio.Model, nullptr, nullptr) == 1;
        }
        if (kind == 4) {
            Status(IDS_WRITING_RADIO);
            return ConfigureInternalRadio(profile->Radio.Model, nullptr, 4, int(m_RadioState.Frequency),
                                          m_RadioState.CurrentPower, nullptr) == 1;
        }
        return true;
    }
    if (c.Mode == 8)
        return SetupZembModem();
    if (c.Mode == 1024) {
        // The relayed corrections reach the receiver on its second port.
        if (m_pConfig)
            m_pConfig->ChangeActiveProfile([](structProfileG2& p) { p.Correction.Port.Port = 2; });
        ModemPacket(25, {0x00});
        ModemPacket(24, {0x00});
        m_Internet.SetRelayMode(G2Internet::RELAY_WRITE_DATA);
        const structProfileG2& net = *profile;
        m_Internet.GetSourceTable(Utf8(ProfileText(net.NTRIP.IPAddress)).c_str(), static_cast<unsigned short>(net.NTRIP.Port),
                                  &m_SourceTable, nullptr, nullptr);
    }
    return true;
}

bool G2Novatel5::SetupZembModem()
{
    const auto netProfile = Profile();
    const structProfileG2& net = *netProfile;
    // Every text is checked before the modem is touched.
    std::vector<BYTE> dial, apn;
    if (!AppendModemText(dial, Utf8(ProfileText(net.GSM.Username))) || !AppendModemText(dial, Utf8(ProfileText(net.GSM.Password))) ||
        !AppendModemText(apn, Utf8(ProfileText(net.GSM.APN))))
        return false;
    Status(IDS_SETTING_MODEM);
    ModemPacket(25, {0x00});
    ModemPacket(53, {});
    ModemPacket(35, {0x82});
    ModemPacket(33, dial, true);
    ModemPacket(34, apn);
    Status(L"Powering GSM");
    ModemPacket(24, {0x01});
    ModemPacket(53, {});
    Status(L"Waiting for signal");
    for (int i = 0; i < kSignalTries; ++i) {
        BYTE reply[kModemReplySize];
        int length = 0;
        if (SendModemPacket(40, nullptr, 0, -1, reply, &length) != 1 || length != 6)
            continue;
        if (reply[4] <= 31)
            return true;
        Pause(1000);
    }
    return false;
}

bool G2Novatel5::SetupArdenoLink(int kind)
{
    const auto profile = Profile();
    if (!profile)
        return false;
    const structProfileG2::CorrectionSettings& c = profile->Correction;
    const structProfileG2& net = *profile;
    switch (c.Mode) {
    case 2:
        ModuleCommand(';', 5);
        m_Ascii.CorrectionPortName = "com2";
        return true;
    case 4:
        if (kind == 1 || kind == 2) {
            m_Ascii.CorrectionPortName = "com2";
            ModuleCommand(';', 4);
            return true;
        }
        if (kind == 3 || kind == 4) {
            if (kind == 3)
                Status(IDS_READING_RADIO);
            ModuleCommand('5', 1);
            if (kind == 4)
                Status(IDS_WRITING_RADIO);
            const int done = kind == 3 ? ReadRadioSettings(RADIO_55AA) : WriteRadioSettings(RADIO_55AA);
            ModuleCommand('5', -1);
            return done == 1;
        }
        return true;
    case 8:
        m_Ascii.CorrectionPortName = "com2";
        Status(IDS_SETTING_MODEM);
        ModuleCommand(';', 3);
        return SetupInternalModem() == 1;
    case 1024:
        if (net.Internet.DataPort != 0) {
            m_Ascii.CorrectionPortName = "com2";
            ModuleCommand(';', 5);
            m_Internet.SetRelayMode(G2Internet::RELAY_PORT);
            m_Internet.SetLinkOptions(net.Internet.DataPort, 19200, 8, 1, 0);
        } else {
            m_Ascii.CorrectionPortName = "com3";
            ModuleCommand(';', 6);
            m_Internet.SetRelayMode(G2Internet::RELAY_WRITE_DATA);
        }
        if (net.Internet.Mode == 4) {
            m_Internet.SetTcpClient(Utf8(ProfileText(net.Network.IPAddress)).c_str(), static_cast<unsigned short>(net.Network.Port),
                                    Utf8(ProfileText(net.Network.Username)).c_str(), Utf8(ProfileText(net.Network.Password)).c_str(), net.Network.NMEA);
            return m_Internet.Start(G2Internet::SERVICE_TCP_CLIENT) == 1;
        }
        if (net.Internet.Mode == 8) {
            Status(L"Testing internet connection");
            m_Internet.GetSourceTable(Utf8(ProfileText(net.NTRIP.IPAddress)).c_str(), static_cast<unsigned short>(net.NTRIP.Port),
                                      &m_SourceTable, nullptr, nullptr);
        }
        return true;
    default:
        return true;
    }
}

bool G2Novatel5::SetupNovatelLink(int kind)
{
    const auto profile = Profile();
    if (!profile)
        return false;
    const structProfileG2::CorrectionSettings& c = profile->Correction;
    if (c.Mode == 1)
        return true;
    static const char* const kPorts[] = {"com1", "com2", "aux", "xcom2", "xcom3"};
    if (c.Port.Port >= 0 && c.Port.Port < 5)
        m_Ascii.CorrectionPortName = kPorts[c.Port.Port];
    const char* port = m_Ascii.CorrectionPortName.c_str();
    int failures = 0;
    if (c.Mode == 2 || c.Mode == 4 || c.Mode == 8) {
        const char* parity = c.Port.Parity == 1 ? "o" : c.Port.Parity == 2 ? "e" : "n";
        const char* flow = c.Port.Flow == 1 ? "xon" : c.Port.Flow == 2 ? "cts" : "n";
        Sent(Text("com %s %d %s %d %d %s off on", port, c.Port.Baud, parity, c.Port.DataBits, c.Port.StopBits, flow).c_str(),
             failures);
        Sent(Text("interfacemode %s novatel novatel", port).c_str(), failures);
    }
    if (c.Mode == 4) {
        Status(IDS_SETTING_RADIO);
        if (!SetupRadioPassThrough(kind))
            ++failures;
    }
    if (c.Mode == 8) {
        Status(IDS_SETTING_MODEM);
        if (ModelCode() == kModelBrundelModule && !SetupModuleModem())
            ++failures;
    }
    return failures == 0;
}

bool G2Novatel5::SetupRadioPassThrough(int kind)
{
    const auto profile = Profile();
    const int radio = profile->Radio.Model;
    const char* port = m_Ascii.CorrectionPortName.c_str();
    int failures = 0;
    if (radio == 4 || radio == 0x4000) {
        // The radio's command mode, its channel (the channel and 252 less
        // it, so that the bytes add up to 0) and two settings; the radio's
        // answers are not required.
        const int channel = profile->Radio.Channel;
        Sent(Text("log pass%sa onnew", port).c_str(), failures);
        SendTextCommand(Text("sendhex %s 3 2B2B2B", port).c_str(), 2);
        SendTextCommand(Text("sendhex %s 4 0103%02X%02X", port, channel & 0xFF, (252 - channel) & 0xFF).c_str(), 4);
        SendTextCommand(Text("sendhex %s 3 011EE1", port).c_str(), 4);
        SendTextCommand(Text("sendhex %s 4 011D00E2", port).c_str(), 4);
        SendTextCommand(Text("unlog pass%sa", port).c_str());
    } else if (radio == RADIO_SATEL_RELAYED) {
        Sent(Text("log pass%sa onnew", port).c_str(), failures);
        const std::string prefix = Text("send %s ", port);
        if (kind == 3) {
            Status(IDS_READING_RADIO);
            if (ReadInternalRadio(RADIO_SATEL_RELAYED, prefix.c_str(), nullptr) != 1)
                ++failures;
        } else if (kind == 4) {
            Status(IDS_WRITING_RADIO);
            if (ConfigureInternalRadio(RADIO_SATEL_RELAYED, prefix.c_str(), 4, int(m_RadioState.Frequency),
                                       m_RadioState.CurrentPower, nullptr) != 1)
                ++failures;
        }
        SendTextCommand(Text("unlog pass%sa", port).c_str());
    }
    return failures == 0;
}

bool G2Novatel5::SetupModuleModem()
{
    const auto profile = Profile();
    const structProfileG2& net = *profile;
    const char* port = m_Ascii.CorrectionPortName.c_str();
    int failures = 0;
    Sent(Text("log pass%sa onnew", port).c_str(), failures);
    Sent("appcontrol USERGPIO 1 0", failures);
    ModulePacket packet;
    ModulePacket_MakeDisconnect(packet);
    for (int i = 0; i < 4 && SendModulePacket(packet, 5) != 0; ++i) {
    }
    if (!ModulePacket_MakeDialSettings(packet, Utf8(ProfileText(net.GSM.Username)).c_str(), Utf8(ProfileText(net.GSM.Password)).c_str(),
                                       Utf8(ProfileText(net.GSM.APN)).c_str(), 0) ||
        SendModulePacket(packet, 30) != 0)
        return false;
    bool connected = false;
    if (profile->Mobile.Mode == 4) {
        Status(L"Connecting to internet");
        if (!ModulePacket_MakeTcpClient(packet, Utf8(ProfileText(net.Network.Username)).c_str(), Utf8(ProfileText(net.Network.Password)).c_str(),
                                        Utf8(ProfileText(net.Network.IPAddress)).c_str(), net.Network.Port, ""))
            return false;
        connected = SendModulePacket(packet, 30) == 0;
        if (connected && net.Network.NMEA == 1)
            SendTextCommand(Text("log %s gpgga ontime 5", port).c_str());
    } else if (profile->Mobile.Mode == 8) {
        Status(IDS_CONNECTING_CASTER);
        if (!ModulePacket_MakeSocketAddress(packet, Utf8(ProfileText(net.NTRIP.IPAddress)).c_str(), net.NTRIP.Port))
            return false;
        connected = SendModulePacket(packet, 30) == 0;
    }
    if (connected) {
        m_WorkingData.m_Correction.m_LinkStatus = L"Connected to internet";
        CommitPosition(0, 0);
    }
    Sent(Text("unlog pass%sa", port).c_str(), failures);
    return failures == 0;
}

int G2Novatel5::StopDataLink()
{
    GetInternet()->Close();
    int failures = 0;
    const unsigned model = ModelCode();
    const auto profile = Profile();
    const int link = profile ? profile->Correction.Mode : 1;
    if (model == kModelZemb) {
        StopDataOutput();
        for (int id : {8, 25, 24})
            ModemPacket(id, {0x00});
        StartDataOutput();
    } else if (model == kModelArdeno) {
        if (link == 8) {
            if (CloseInternalModem() != 1)
                ++failures;
            Sent("rtksource auto", failures);
            Sent("psrdiffsource auto \"any\"", failures);
        }
        ModuleCommand(';', 5);
    } else {
        Sent("rtksource none", failures);
        Sent("psrdiffsource none", failures);
        Sent("unlogall all_ports", failures);
        if (model == kModelBrundelModule) {
            SendTextCommand("comvout aux off");
            m_WorkingData.m_Correction.m_LinkStatus.Empty();
            CommitPosition(0, 0);
        }
    }
    m_LinkActive = 0;
    return failures ? 0 : 1;
}

int G2Novatel5::SetRoverMode(int format)
{
    const unsigned model = ModelCode();
    const auto profile = Profile();
    // Nothing to set: the board keeps its mode.
    if (model == kModelZemb && format == -1)
        return 1;
    StopDataOutput();
    int ok = 1;
    if (model == kModelZemb) {
        const int port = profile ? profile->Correction.Port.Port : 0;
        const int link = profile ? profile->Correction.Mode : 1;
        BYTE mode = 0x02;
        if (port == 1)
            mode = link == 4 ? 0x82 : 0x02;
        else
            mode = link == 4 ? 0x12 : link == 8 ? 0x22 : link == 1024 ? 0x42 : 0x02;
        const BYTE formatByte = format == 2 ? 1 : (format == 4 || format == 8) ? 2 : 0;
        const int mask = profile ? profile->GetTolerance().SVElevation : 10;
        ok = ModemPacket(8, {mode, formatByte, 0xFF, BYTE(mask), 99}) ? 1 : 0;
        StartDataOutput();
        return ok;
    }
    for (const char* command : {"fix none", "dgpstimeout 10", "rtktimeout 10", "rtksolution auto",
                                "rtkbaseline unknown", "rtkdynamics dynamic", "rtknetwork auto"})
        SendTextCommand(command);
    const int omni = profile ? profile->OmniSTAR.Mode : 0;
    if (model == kModelLBand) {
        SendTextCommand((omni & 4) ? "rtksource auto \"any\"" : "rtksource none");
        SendTextCommand((omni & 2) ? "psrdiffsource auto \"any\"" : "psrdiffsource none");
        SendTextCommand("hpstaticinit disable");
    } else {
        SendTextCommand("rtksource auto \"any\"");
    }
    SendTextCommand("psrdiffsource auto \"any\"");
    const char* port = m_Ascii.CorrectionPortName.c_str();
    if (format == 1)
        SendTextCommand(Text("interfacemode %s rtcm novatel", port).c_str());
    else if (format == 2)
        SendTextCommand(Text("interfacemode %s rtcmv3 novatel", port).c_str());
    else if (format == 4 || format == 8)
        SendTextCommand(Text("interfacemode %s cmr novatel", port).c_str());
    if (model != kModelArdeno && !m_Ascii.CorrectionPortName.empty() && profile) {
        if (profile->Correction.Mode == 8 && profile->Mobile.Mode == 8 && profile->NTRIP.CasterNMEA == 1)
            ok = SendTextCommand(Text("log %s gpgga ontime 5", port).c_str()) == 0 ? 1 : 0;
        else
            SendTextCommand(Text("unlog %s gpgga", port).c_str());
    }
    StartDataOutput();
    return ok;
}

int G2Novatel5::SetBaseMode(double latitude, double longitude, double height, int stationId, int format)
{
    (void)format;
    if (ModelCode() == kModelZemb)
        return SetZembBaseMode(latitude, longitude, height, stationId);
    StopDataOutput();
    const auto profile = Profile();
    // The receiver takes the antenna's height: the mark's plus the antenna.
    const double antennaHeight = height + PhaseCentreHeight();
    int failures = 0;
    Sent(Text("fix position %.10f %.10f %.3f", latitude, longitude, antennaHeight).c_str(), failures);
    const char* port = m_Ascii.CorrectionPortName.c_str();
    const int message = profile ? profile->Correction.Message : 2;
    std::vector<std::string> commands;
    switch (message) {
    case 1: {
        commands = {Text("interfacemode %s none rtcm off", port), Text("dgpstxid rtcm \"%d\"", stationId),
                    Text("log %s rtcm3 ontime 15.0", port), Text("log %s rtcm22 ontime 15.0", port)};
        const int rtcm = profile ? profile->Correction.MsgRTCM : 0;
        if (rtcm == 1)
            commands.push_back(Text("log %s rtcm1819 ontime 1.0", port));
        else if (rtcm == 2)
            commands.push_back(Text("log %s rtcm1 ontime 1.0", port));
        else if (rtcm == 4) {
            commands.push_back(Text("log %s rtcm1 ontime 1.0", port));
            commands.push_back(Text("log %s rtcm1819 ontime 1.0", port));
        }
        break;
    }
    case 2:
        commands = {Text("interfacemode %s none rtcmv3 off", port), Text("dgpstxid rtcmv3 \"%d\"", stationId),
                    Text("log %s rtcm1006 ontime 10", port), Text("log %s rtcm1004 ontime 1", port),
                    Text("log %s rtcm1012 ontime 1", port)};
        break;
    case 4:
        commands = {Text("interfacemode %s none cmr off", port), Text("dgpstxid cmr \"%d\"", stationId),
                    Text("log %s cmrobs ontime 1.0", port), Text("log %s cmrref ontime 10.0", port),
                    Text("log %s cmrdesc ontime 10.0", port)};
        break;
    case 8:
        commands = {Text("interfacemode %s none cmr off", port), Text("dgpstxid cmr \"%d\"", stationId),
                    Text("log %s cmrobs ontime 1.0", port), Text("log %s cmrplus ontime 1.0", port)};
        break;
    default:
        break;
    }
    for (const std::string& command : commands)
        Sent(command.c_str(), failures);
    StartDataOutput();
    return failures ? 0 : 1;
}

int G2Novatel5::GetBasePosition(double& latitude, double& longitude, double& height)
{
    if (SendTextCommand("log fixa once") != 0)
        return 0;
    latitude = m_Ascii.FixedLatitude;
    longitude = m_Ascii.FixedLongitude;
    height = m_Ascii.FixedHeight;
    return 1;
}


int G2Novatel5::SetZembBaseMode(double latitude, double longitude, double height, int stationId)
{
    const auto profile = Profile();
    StopDataOutput();
    const std::string text = Text("%.8f %.8f %.3f", latitude, longitude, height + PhaseCentreHeight());
    const int message = profile ? profile->Correction.Message : 2;
    std::vector<BYTE> position;
    position.push_back(BYTE(message == 1 ? 0 : message == 4 ? 2 : message == 8 ? 3 : 1));
    position.push_back(BYTE(stationId));
    position.push_back(BYTE(text.size()));
    position.insert(position.end(), text.begin(), text.end());
    position.push_back(0);
    const bool placed = ModemPacket(114, position);
    const int port = profile ? profile->Correction.Port.Port : 0;
    const bool gsm = profile && profile->Correction.Mode == 8;
    const BYTE mode = port == 1 ? (gsm ? 0x01 : 0x81) : (gsm ? 0x21 : 0x11);
    const bool moded = ModemPacket(8, {mode});
    StartDataOutput();
    return placed && moded ? 1 : 0;
}

int G2Novatel5::GetNtripSourceTable(int argument)
{
    (void)argument;
    const auto profile = Profile();
    if (!profile)
        return 0;
    const unsigned model = ModelCode();
    const int link = profile->Correction.Mode;
    const structProfileG2& net = *profile;
    if (model == kModelZemb && link == 8) {
        std::vector<BYTE> request{0x00};
        if (!AppendModemText(request, Utf8(ProfileText(net.NTRIP.IPAddress))))
            return 0;
        AppendPort(request, net.NTRIP.Port);
        if (!AppendModemText(request, Utf8(ProfileText(net.NTRIP.Username))) || !AppendModemText(request, Utf8(ProfileText(net.NTRIP.Password))))
            return 0;
        StopDataOutput();
        const bool closed = ModemPacket(53, {});
        const bool moded = ModemPacket(8, {0x00});
        const bool table = ModemPacket(50, request, true);
        StartDataOutput();
        return closed && moded && table ? 1 : 0;
    }
    if (model == kModelArdeno && link == 8) {
        StopDataOutput();
        const int read = ReadInternalModemSourceTable();
        StartDataOutput();
        if (read != 1) {
            GnssServices::Get().SetWaitError(CString(CLoadStr(IDS_SOURCE_TABLE_ERROR)));
            return 0;
        }
        if (m_SourceTable.GetCount() == 0) {
            GnssServices::Get().SetWaitError(CString(CLoadStr(IDS_SOURCE_TABLE_EMPTY)));
            return 0;
        }
        return 1;
    }
    if ((model == kModelZemb || model == kModelArdeno) && link == 1024)
        return m_Internet.GetSourceTable(Utf8(ProfileText(net.NTRIP.IPAddress)).c_str(), static_cast<unsigned short>(net.NTRIP.Port),
                                         &m_SourceTable, nullptr, nullptr);
    if (model != kModelBrundelModule)
        return 1;
    StopDataOutput();
    int failures = 0;
    if (!m_Ascii.CorrectionPortName.empty()) {
        const char* port = m_Ascii.CorrectionPortName.c_str();
        Sent(Text("interfacemode %s novatel novatel", port).c_str(), failures, 30);
        Sent(Text("log pass%sa onnew", port).c_str(), failures);
        ModulePacket packet;
        if (ModulePacket_MakeSocketAddress(packet, Utf8(ProfileText(net.NTRIP.IPAddress)).c_str(), net.NTRIP.Port))
            SendModulePacket(packet, 30);
        else
            ++failures;
        ModulePacket_MakeConnect(packet);
        SendModulePacket(packet, 0);
        // The caster's answer comes back relayed line by line; its
        // "ENDSOURCETABLE" ends the wait.
        static const char kRequest[] =
            "GET / HTTP/1.0\r\nUser-Agent: NTRIP Tessarine\r\nAccept: */*\r\nConnection: close\r\n\r\n";
        ModulePacket_MakeRawData(packet, kRequest, int(sizeof kRequest) - 1);
        if (SendModulePacket(packet, 30) != 0)
            ++failures;
        m_Ascii.SourceTableActive = 0;
        Sent(Text("unlog pass%sa", port).c_str(), failures);
        SetRoverMode(profile->Correction.Message);
    }
    StartDataOutput();
    return failures ? 0 : 1;
}

int G2Novatel5::ConnectNtrip(LPCTSTR mountPoint, int format, int sendNmea)
{
    (void)format;
    const auto profile = Profile();
    if (!profile)
        return 1;
    const unsigned model = ModelCode();
    const int link = profile->Correction.Mode;
    const structProfileG2& net = *profile;
    const std::string mount = mountPoint ? Utf8(CString(mountPoint)) : std::string();
    if (model == kModelZemb && link == 8) {
        std::vector<BYTE> open{0x00};
        if (!mount.empty()) {
            if (!AppendModemText(open, Utf8(ProfileText(net.NTRIP.IPAddress))))
                return 0;
            AppendPort(open, net.NTRIP.Port);
            if (!AppendModemText(open, mount) || !AppendModemText(open, Utf8(ProfileText(net.NTRIP.Username))) ||
                !AppendModemText(open, Utf8(ProfileText(net.NTRIP.Password))))
                return 0;
            open.push_back(0x00);
        }
        StopDataOutput();
        bool ok = ModemPacket(53, {});
        if (!mount.empty()) {
            ok = ModemPacket(8, {0x00}) && ok;
            ok = ModemPacket(56, open, true) && ok;
            if (ok)
                ok = SetRoverMode(profile->Correction.Message) == 1;
        }
        StartDataOutput();
        return ok ? 1 : 0;
    }
    if ((model == kModelZemb || model == kModelArdeno) && link == 1024) {
        m_Internet.RemoveAllNtripClients();
        m_Internet.AddNtripClient(Utf8(ProfileText(net.NTRIP.IPAddress)).c_str(), static_cast<unsigned short>(net.NTRIP.Port),
                                  mount.c_str(), Utf8(ProfileText(net.NTRIP.Username)).c_str(), Utf8(ProfileText(net.NTRIP.Password)).c_str(),
                                  sendNmea ? 1 : 0, 1.0, 1, 3, 1);
        if (m_Internet.Start(G2Internet::SERVICE_NTRIP_CLIENT) != 1)
            return 0;
        return model == kModelZemb ? SetRoverMode(profile->Correction.Message) : 1;
    }
    if (model == kModelArdeno && link == 8) {
        StopDataOutput();
        const int opened = OpenInternalModemMountpoint(mount.c_str(), sendNmea ? 1 : 0);
        StartDataOutput();
        if (opened != 1)
            return 0;
        return SetRoverMode(profile->Correction.Message);
    }
    if (model != kModelBrundelModule)
        return 1;
    StopDataOutput();
    const char* port = m_Ascii.CorrectionPortName.c_str();
    int failures = 0;
    Sent(Text("interfacemode %s novatel novatel", port).c_str(), failures, 30);
    Sent(Text("log pass%sa onnew", port).c_str(), failures);
    ModulePacket packet;
    if (!mount.empty()) {
        Status(IDS_CONNECTING_CASTER);
        if (!ModulePacket_MakeNtripClient(packet, Utf8(ProfileText(net.NTRIP.Username)).c_str(), Utf8(ProfileText(net.NTRIP.Password)).c_str(),
                                          Utf8(ProfileText(net.NTRIP.IPAddress)).c_str(), net.NTRIP.Port, mount.c_str(),
                                          sendNmea ? 1 : 0) ||
            SendModulePacket(packet, 30) != 0)
            ++failures;
        Sent(Text("unlog pass%sa", port).c_str(), failures);
        if (failures == 0)
            SetRoverMode(profile->Correction.Message);
    } else {
        ModulePacket_MakeDisconnect(packet);
        for (int i = 0; i < 5 && SendModulePacket(packet, 5) != 0; ++i) {
        }
        SendTextCommand(Text("unlog pass%sa", port).c_str());
        SendTextCommand(Text("unlog %s gpgga", port).c_str());
    }
    StartDataOutput();
    return failures ? 0 : 1;
}
