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

int G2Novatel5::SetupDataLink(int mode, int argument, const int* linkValues)
{
    (void)argument;
    (void)linkValues;
    StopDataOutput();
    m_Port.InactivityNotices = 0;
    structProfileG2* profile = Profile();
    const int link = profile ? profile->Correction.Mode : 1;
    bool ok = true;
    const unsigned model = ModelCode();
    if (model != kModelZemb && model != kModelArdeno)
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
    m_LinkActive = 1;
    m_Port.InactivityNotices = 1;
    return ok ? 1 : 0;
}

bool G2Novatel5::SetupNovatelLink(int kind)
{
    (void)kind;
    structProfileG2* profile = Profile();
    if (!profile)
        return false;
    const structProfileG2::CorrectionLink& c = profile->Correction;
    if (c.Mode == 1)
        return true;
    static const char* const kPorts[] = {"com1", "com2", "aux", "xcom2", "xcom3"};
    if (c.Port >= 0 && c.Port < 5)
        m_Ascii.CorrectionPortName = kPorts[c.Port];
    const char* port = m_Ascii.CorrectionPortName.c_str();
    int failures = 0;
    if (c.Mode == 2 || c.Mode == 4 || c.Mode == 8) {
        const char* parity = c.Parity == 1 ? "o" : c.Parity == 2 ? "e" : "n";
        const char* flow = c.Flow == 1 ? "xon" : c.Flow == 2 ? "cts" : "n";
        Sent(Text("com %s %d %s %d %d %s off on", port, c.Baud, parity, c.DataBits, c.StopBits, flow).c_str(),
             failures);
        Sent(Text("interfacemode %s novatel novatel", port).c_str(), failures);
    }
    if (c.Mode == 4)
        Status(IDS_SETTING_RADIO);
    if (c.Mode == 8) {
        Status(IDS_SETTING_MODEM);
        if (ModelCode() == kModelBrundelModule && !SetupModuleModem())
            ++failures;
    }
    return failures == 0;
}

bool G2Novatel5::SetupModuleModem()
{
    structProfileG2* profile = Profile();
    const structProfileG2::InternetLink& net = profile->Internet;
    const char* port = m_Ascii.CorrectionPortName.c_str();
    int failures = 0;
    Sent(Text("log pass%sa onnew", port).c_str(), failures);
    Sent("appcontrol USERGPIO 1 0", failures);
    ModulePacket packet;
    ModulePacket_MakeDisconnect(packet);
    for (int i = 0; i < 4 && SendModulePacket(packet, 5) != 0; ++i) {
    }
    if (!ModulePacket_MakeDialSettings(packet, Utf8(net.ApnUser).c_str(), Utf8(net.ApnPassword).c_str(),
                                       Utf8(net.Apn).c_str(), 0) ||
        SendModulePacket(packet, 30) != 0)
        return false;
    bool connected = false;
    if (profile->Mobile.Mode == 4) {
        Status(L"Connecting to internet");
        if (!ModulePacket_MakeTcpClient(packet, Utf8(net.NetworkUser).c_str(), Utf8(net.NetworkPassword).c_str(),
                                        Utf8(net.NetworkHost).c_str(), net.NetworkPort, ""))
            return false;
        connected = SendModulePacket(packet, 30) == 0;
        if (connected && net.SendGga == 1)
            SendTextCommand(Text("log %s gpgga ontime 5", port).c_str());
    } else if (profile->Mobile.Mode == 8) {
        Status(IDS_CONNECTING_CASTER);
        if (!ModulePacket_MakeSocketAddress(packet, Utf8(net.CasterHost).c_str(), net.CasterPort))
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
    Sent("rtksource none", failures);
    Sent("psrdiffsource none", failures);
    Sent("unlogall all_ports", failures);
    if (ModelCode() == kModelBrundelModule) {
        SendTextCommand("comvout aux off");
        m_WorkingData.m_Correction.m_LinkStatus.Empty();
        CommitPosition(0, 0);
    }
    m_LinkActive = 0;
    return failures ? 0 : 1;
}

int G2Novatel5::SetRoverMode(int format)
{
    StopDataOutput();
    for (const char* command : {"fix none", "dgpstimeout 10", "rtktimeout 10", "rtksolution auto",
                                "rtkbaseline unknown", "rtkdynamics dynamic", "rtknetwork auto"})
        SendTextCommand(command);
    structProfileG2* profile = Profile();
    const int omni = profile ? profile->OmniSTAR.Mode : 0;
    if (ModelCode() == kModelLBand) {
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
    int ok = 1;
    if (!m_Ascii.CorrectionPortName.empty() && profile) {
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
    StopDataOutput();
    structProfileG2* profile = Profile();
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

int G2Novatel5::ConnectNtrip(LPCTSTR mountPoint, int format, int sendNmea)
{
    (void)format;
    structProfileG2* profile = Profile();
    if (ModelCode() != kModelBrundelModule || !profile)
        return 1;
    StopDataOutput();
    const char* port = m_Ascii.CorrectionPortName.c_str();
    const structProfileG2::InternetLink& net = profile->Internet;
    int failures = 0;
    Sent(Text("interfacemode %s novatel novatel", port).c_str(), failures, 30);
    Sent(Text("log pass%sa onnew", port).c_str(), failures);
    const std::string mount = mountPoint ? Utf8(CString(mountPoint)) : std::string();
    ModulePacket packet;
    if (!mount.empty()) {
        Status(IDS_CONNECTING_CASTER);
        if (!ModulePacket_MakeNtripClient(packet, Utf8(net.CasterUser).c_str(), Utf8(net.CasterPassword).c_str(),
                                          Utf8(net.CasterHost).c_str(), net.CasterPort, mount.c_str(),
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
