// The Oskavel own-command-set driver's correction link: a receiver port,
// the internal radio (read and write its settings), the receiver's GSM
// modem feeding a caster, or the controller's internet; rover and
// reference-station modes.
#include "G2Oskavel.h"

#include "Encoding.h"
#include "GPSConfig.h"
#include "GnssServices.h"
#include "LoadStr.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr UINT IDS_SETTING_FORMAT = 15150;
constexpr UINT IDS_TESTING_INTERNET = 72101;
constexpr UINT IDS_STARTING_NTRIP_SERVER = 72102;
constexpr DWORD kRoverRadioWaitMs = 2000;
constexpr DWORD kBaseRadioWaitMs = 4000;

std::string Utf8(const CString& text)
{
    return vl::enc::ToUtf8(std::wstring(text.GetString(), std::size_t(text.GetLength())));
}

void Status(UINT textId)
{
    GnssServices::Get().SetWaitStatus(CString(CLoadStr(textId)));
}

}   // namespace

int G2Oskavel2::SetupDataLink(int mode, int argument, const int* linkValues)
{
    (void)argument;
    (void)linkValues;
    const auto profile = Profile();
    const structProfileG2& net = *profile;
    m_Port.InactivityNotices = 0;
    int failures = 0;
    bool modeStep = true;
    const double latitude = net.Reference.Latitude, longitude = net.Reference.Longitude, height = net.Reference.Height;
    switch (net.Correction.Mode) {
    case 2: {
        char line[64];
        std::snprintf(line, sizeof line, "baselink uart %d", net.Correction.Port.Baud);
        if (SendLine(line) != 0)
            ++failures;
        break;
    }
    case 4: {
        if (net.Mode == 4) {
            if (SetRoverMode(-1) != 1)
                ++failures;
            else
                Pause(kRoverRadioWaitMs);
        } else if (net.Mode == 16) {
            if (SetBaseMode(latitude, longitude, height, 0, net.Correction.Message) != 1)
                ++failures;
            else
                Pause(kBaseRadioWaitMs);
        }
        if (failures != 0) {
            modeStep = false;
            break;
        }
        if (mode == 3) {
            if (SendLine("radiocfg") != 0)
                ++failures;
        } else if (mode == 4) {
            G2DataRadioConfig radio;
            CopyRadioSettings(radio);
            CString protocolName = radio.GetSelectedProtocolName();
            if (protocolName.IsEmpty())
                protocolName = radio.m_SettingText;   // the protocol the receiver named
            const std::string protocol = Utf8(protocolName);
            const int rate = radio.m_LinkRates.GetSelectedValue(-1);
            const int channel = radio.GetSelectedChannel();
            const double frequency = radio.m_StartValue * 0.000001;
            char line[160] = {};
            if (!ValueAllowed(protocol)) {
                ++failures;
            } else if (net.Mode == 4) {
                std::snprintf(line, sizeof line, "roverlink radio %d %s %d %.3f", rate, protocol.c_str(), channel,
                              frequency);
            } else if (net.Mode == 16) {
                const int power = radio.m_Powers.GetSelectedValue(0);
                const char* letter = power == 0 ? "L" : power == 1 ? "M" : "H";
                std::snprintf(line, sizeof line, "baselink radio %d %s %s %d %.3f", rate, letter, protocol.c_str(),
                              channel, frequency);
            }
            if (line[0] && SendLine(line) != 0)
                ++failures;
        }
        break;
    }
    case 8:
        if (net.Mobile.Mode == 16) {
            const std::string host = Utf8(ProfileText(net.NTRIP.IPAddress));
            const std::string mount = Utf8(ProfileText(net.NTRIP.CasterMountpoint));
            const std::string password = G2Internet::Base64Encode(Utf8(ProfileText(net.NTRIP.Password)));
            if (!ValueAllowed(host) || !ValueAllowed(mount)) {
                ++failures;
                break;
            }
            char port[16];
            std::snprintf(port, sizeof port, "%d", net.NTRIP.Port);
            const std::string line = "baselink cors " + host + " " + port + " " + mount + " " + password;
            if (SendLine(line.c_str(), -1, 1, true) != 0)
                ++failures;
        }
        break;
    case 1024:
        Status(IDS_TESTING_INTERNET);
        switch (net.Internet.Mode) {
        case 4:
            m_Internet.SetRelayMode(G2Internet::RELAY_CORRECTIONS);
            m_Internet.SetTcpClient(Utf8(ProfileText(net.Network.IPAddress)).c_str(),
                                    static_cast<unsigned short>(net.Network.Port),
                                    Utf8(ProfileText(net.Network.Username)).c_str(),
                                    Utf8(ProfileText(net.Network.Password)).c_str(), net.Network.NMEA);
            if (m_Internet.Start(4) != 1)
                ++failures;
            break;
        case 8: {
            Status(IDS_TESTING_INTERNET);
            const int sent = SendLine("mode rover pda");
            m_Internet.SetRelayMode(G2Internet::RELAY_CORRECTIONS);
            int fetched = 0;
            {
                std::lock_guard<std::mutex> lock(m_RecordLock);
                fetched = m_Internet.GetSourceTable(Utf8(ProfileText(net.NTRIP.IPAddress)).c_str(),
                                                    static_cast<unsigned short>(net.NTRIP.Port), &m_SourceTable,
                                                    Utf8(ProfileText(net.NTRIP.Username)).c_str(),
                                                    Utf8(ProfileText(net.NTRIP.Password)).c_str());
            }
            if (sent != 0 || fetched != 1)
                ++failures;
            break;
        }
        case 16: {
            Status(IDS_STARTING_NTRIP_SERVER);
            char line[64];
            std::snprintf(line, sizeof line, "com com2 %d", net.Correction.Port.Baud);
            const int sent = SendLine(line);
            m_Internet.SetRelayMode(G2Internet::RELAY_PORT);
            m_Internet.SetLinkOptions(net.Internet.DataPort, net.Correction.Port.Baud, 8, 1, 0);
            const bool server = m_Internet.SetNtripServer(Utf8(ProfileText(net.NTRIP.IPAddress)).c_str(),
                                                          static_cast<unsigned short>(net.NTRIP.Port),
                                                          Utf8(ProfileText(net.NTRIP.CasterMountpoint)).c_str(),
                                                          Utf8(ProfileText(net.NTRIP.Password)).c_str());
            if (sent != 0 || !server || m_Internet.Start(16) != 1)
                ++failures;
            break;
        }
        default:
            break;
        }
        break;
    default:
        break;
    }
    if (modeStep && failures == 0) {
        if (mode == 1) {
            Status(IDS_SETTING_FORMAT);
            if (SetRoverMode(net.Correction.Message) != 1)
                ++failures;
        } else if (mode == 2) {
            Status(IDS_SETTING_FORMAT);
            if (SetBaseMode(latitude, longitude, height, net.Reference.ID, net.Correction.Message) != 1)
                ++failures;
        }
    }
    StartDataOutput();
    SetDataLinkSetUp(1);
    m_Port.InactivityNotices = 1;
    return failures == 0 ? 1 : 0;
}

int G2Oskavel2::StopDataLink()
{
    m_Internet.Close();
    SetDataLinkSetUp(0);
    SendLine("mode idle");
    return 1;
}

int G2Oskavel2::SetRoverMode(int format)
{
    (void)format;
    const auto profile = Profile();
    const int link = profile ? profile->Correction.Mode : 0;
    const char* line = link == 4 ? "mode rover radio" : link == 8 ? "mode rover cors" : link == 1024 ? "mode rover pda" : nullptr;
    const int result = line ? SendLine(line) : 0;
    SetTilt(profile ? profile->Tilt.Enable : 0);
    return result == 0 ? 1 : 0;
}

int G2Oskavel2::SetBaseMode(double latitude, double longitude, double height, int stationId, int format)
{
    (void)stationId;
    (void)format;
    const auto profile = Profile();
    CGPSConfig* config = GetConfig();
    const int link = profile ? profile->Correction.Mode : 0;
    const char* linkWord = link == 2 ? "uart" : link == 4 ? "radio" : link == 8 ? "cors" : link == 1024 ? "pda" : "";
    const char* formatWord = "";
    switch (profile ? profile->Correction.Message : 0) {
    case 1: formatWord = "rtcm2.3"; break;
    case 2: formatWord = "rtcm3.0"; break;
    case 4: formatWord = "CMR"; break;
    case 8: formatWord = "CMR+"; break;
    case 0x2000: formatWord = "rtcm3.2"; break;
    case 0x8000: formatWord = "RTD"; break;
    default: break;
    }
    const double h = height + (config ? config->GetAntennaHeight(1) : 0.0) - double(m_Undulation.load());
    char line[200];
    std::snprintf(line, sizeof line, "mode base %.10lf %.10lf %.3lf %s %s", latitude, longitude, h, formatWord,
                  linkWord);
    return SendLine(line) == 0 ? 1 : 0;
}

int G2Oskavel2::FillRadioSettings(G2DataRadioConfig& radio, const std::vector<std::string>& fields, bool reference)
{
    radio.Reset();
    static const struct {
        int value;
        const wchar_t* name;
    } kProtocols[] = {{0, L"TRANSEOT"}, {1, L"TT450"}, {3, L"ARDENO"}, {4, L"SATEL"}, {5, L"TRIMMK3"}};
    for (const auto& p : kProtocols)
        G2DataRadioConfig::AddValue(radio.m_Protocols, p.value, p.name);
    static const double kChannels[] = {457.550, 458.050, 458.550, 459.050, 459.550, 460.550,
                                       461.550, 462.550, 463.550, 464.550, 440.375, 445.375,
                                       453.100, 453.200, 463.950, 464.000, 464.025, 464.050};
    for (int i = 0; i < 18; ++i) {
        CString name;
        name.Format(L"%d - %.3fMHz", i, kChannels[i]);
        radio.AddChannel(i, name, 0.0, 0);
    }
    radio.AddChannel(255, L"Custom", 0.0, 1);
    G2DataRadioConfig::AddValue(radio.m_LinkRates, 9600, L"9600");
    G2DataRadioConfig::AddValue(radio.m_LinkRates, 19200, L"19200");
    if (reference) {
        G2DataRadioConfig::AddValue(radio.m_Powers, 0, L"0.5W");
        G2DataRadioConfig::AddValue(radio.m_Powers, 1, L"1.0W");
        G2DataRadioConfig::AddValue(radio.m_Powers, 2, L"2.0W");
    }
    const auto field = [&](std::size_t n) { return n <= fields.size() ? fields[n - 1] : std::string(); };
    const auto toInt = [](const std::string& text, int& out) {
        char* end = nullptr;
        if (text.empty())
            return false;
        const long value = std::strtol(text.c_str(), &end, 10);
        if (*end != 0 || value < -2147483647L || value > 2147483647L)
            return false;
        out = int(value);
        return true;
    };
    const std::string protocol = field(3);
    int channel = 0, rate = 0, power = 0;
    double megahertz = 0.0;
    char* end = nullptr;
    const std::string frequency = field(5);
    bool ok = !protocol.empty() && toInt(field(4), channel) && toInt(field(6), rate) && !frequency.empty();
    if (ok) {
        megahertz = std::strtod(frequency.c_str(), &end);
        ok = *end == 0 && std::isfinite(megahertz);
    }
    if (ok && reference)
        ok = toInt(field(7), power);
    if (!ok)
        return 0;
    static const char* const kNames[] = {"TRANSEOT", "TT450", "OSKAVEL", "ARDENO", "SATEL", "TRIMMK3"};
    int value = -1;
    for (int i = 0; i < 6; ++i)
        if (protocol == kNames[i])
            value = i;
    radio.m_Protocols.SelectByValue(value);
    radio.m_SettingText.Empty();
    for (char c : protocol)
        radio.m_SettingText += wchar_t(static_cast<unsigned char>(c));
    radio.m_SettingInts[0] = value;
    radio.SelectChannel(channel);
    radio.m_StartValue = megahertz * 1000000.0;
    radio.m_FrequencyValid = 1;
    radio.m_LinkRates.SelectByValue(rate);
    radio.m_Powers.SelectByValue(power);
    return 1;
}
