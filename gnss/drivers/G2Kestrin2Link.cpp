// The extended SET/GET receivers' correction link: an external radio, the
// internal UHF radio (read and written setting by setting), the cellular
// module (dial-up, NTRIP, TCP, dynamic-DNS server), Wi-Fi, the controller's
// internet and the satellite services; rover and base; the receiver's
// source table and NTRIP connection; the Wi-Fi scan; and the radio,
// network and Wi-Fi values the parser hands over.
//
// A user or caster text goes into a command only when it cannot break the
// command line; otherwise the step is refused with a message naming the
// field. Commands that carry a password are traced masked.
#include "G2Kestrin2.h"

#include "G2CHC.h"
#include "G2SharedBodies.h"
#include "GPSConfig.h"
#include "GnssServices.h"
#include "LoadStr.h"
#include "VLBaseApp.h"
#include "WinSync.h"
#include "WinNumber.h"

#include <cmath>
#include <cstdio>

using namespace kestrin2;

namespace {

constexpr int kLinkExternal = 2, kLinkRadio = 4, kLinkNetwork = 8, kLinkInternet = 0x400, kLinkRtx = 0x2000,
              kLinkWiFi = 0x4000, kLinkLBand = 0x8000;
constexpr int kInternalUhfRadio = 0x1000000;
constexpr int kNetworkDialUp = 2, kNetworkTable = 8, kNetworkNtrip = 0x10, kNetworkTcp = 0x20, kNetworkDdns = 0x100;

constexpr UINT IDS_WRITING_RADIO = 15144;
constexpr UINT IDS_CONNECTING_CASTER = 15147;
constexpr UINT IDS_SETTING_FORMAT = 15150;
constexpr UINT IDS_INTERNAL_RADIO = 15156;
constexpr UINT IDS_READING_RADIO = 15295;
constexpr UINT IDS_CONNECTING_NETWORK = 15296;
constexpr UINT IDS_EXTERNAL_RADIO = 15298;
constexpr UINT IDS_DIALING = 15601;
constexpr UINT IDS_WIFI_CONNECTING = 16723;
constexpr UINT IDS_WIFI_FAILED = 16724;

void K2Status(UINT id) { GnssServices::Get().SetWaitStatus(CString(CLoadStr(id))); }

// A value may stand in one command field: none of the separators the
// receiver's commands and replies use, and no control character.
bool K2FieldValue(const std::string& value)
{
    return kestrin::IsCommandFieldValue(value) && value.find(';') == std::string::npos;
}

// The refusal of a field K2FieldValue turned down, naming the field and
// every character it refuses.
void K2Refuse(UINT field)
{
    CString message;
    message.Format(CString(CLoadStr(G2Kestrin2::IDS_LINK_FIELD_REFUSED)), static_cast<LPCTSTR>(CString(CLoadStr(field))));
    GnssServices::Get().SetWaitError(message);
}

CString K2LField(LPCTSTR line, int n)
{
    CString out;
    G2ReplyFields::GetField(line, n, out);
    return out;
}

bool K2LNumber(const CString& text, double& out)
{
    std::size_t used = 0;
    return !text.IsEmpty() && vl::num::ParseDouble(static_cast<LPCTSTR>(text), out, &used) &&
           used == std::size_t(text.GetLength());
}

}   // namespace

namespace kestrin2 {

const char* DynamicDnsProvider(int provider)
{
    // The four dynamic-DNS services the receivers are offered.
    static const char* const kProviders[] = {"dyndns.org", "no-ip.com", "changeip.com", "dynu.com"};
    return provider >= 1 && provider <= 4 ? kProviders[provider - 1] : "";
}

}   // namespace kestrin2

int G2Kestrin2::FormatCommand(int format, bool base)
{
    const char* value = nullptr;
    switch (format) {
    case 1: value = "RTCM2"; break;
    case 2: value = "RTCM3"; break;
    case 4: value = "CMR"; break;
    case 8: value = "CMRPLUS"; break;
    case 0x400: value = "ROX"; break;
    case 0x1000: value = "SCMRX"; break;
    case 0x2000: value = IsOlderKestrinModel(ModelCode()) ? "RTCM32MSM" : "RTCM32"; break;
    case 0x800:
        if (!base)
            return 0;
        return 1;
    default: return 1;
    }
    return SendPlain(std::string("SET,GPS.BASE.DIFF_TYPE,") + value) != 0 ? 1 : 0;
}

int G2Kestrin2::SetRoverMode(int format)
{
    int failed = FormatCommand(format, false);
    m_SystemMode = -1;
    Pause(3000);
    if (SendLine("GET,DEVICE.SYS_MODE") != 0)
        ++failed;
    else if (m_SystemMode != 2 && SendLine("SET,DEVICE.SYS_MODE,ROVER") != 0)
        ++failed;
    const int reset = ResetRtk();
    const auto profile = Profile();
    if (IsOlderKestrinModel(profile->Model) && profile->Correction.Mode != LINK_NONE &&
        StartCorrectionPollThread() == 1 && m_hPollThreadPause)
        SetEvent(m_hPollThreadPause);
    return failed == 0 && reset == 1 ? 1 : 0;
}

int G2Kestrin2::SetBaseMode(double latitude, double longitude, double height, int stationId, int format)
{
    (void)format;
    int failed = 0;
    m_SystemMode = -1;
    if (SendLine("GET,DEVICE.SYS_MODE") != 0)
        ++failed;
    else if (m_SystemMode != 1 && SendLine("SET,DEVICE.SYS_MODE,BASE") != 0)
        ++failed;
    const auto profile = Profile();
    const double antenna = AntennaHeightOf(IsOlderKestrinModel(profile->Model) ? 2 : 1);
    char line[160];
    std::snprintf(line, sizeof line, "SET,GPS.BASE.POSITION,REPEAT,%.8lf|%.8lf|%.3lf", latitude, longitude,
                  height + antenna);
    failed += SendLine(line) != 0;
    failed += FormatCommand(profile->Correction.Message, true);
    std::snprintf(line, sizeof line, "SET,GPS.BASE.SITE_ID,%d", stationId < 0 ? 0 : stationId);
    failed += SendLine(line) != 0;
    return failed == 0 ? 1 : 0;
}

// ---- Internal radio ----

int G2Kestrin2::ReadInternalRadio()
{
    K2Status(IDS_READING_RADIO);
    m_RadioConfig.Reset();
    int failed = 0;
    const unsigned model = ModelCode();
    if (model == 0x00040002 || model == 0x00040010) {
        failed += SendLine("GET,RADIO.FEC") != 0;
        failed += SendLine("GET,RADIO.SCRAMBLER") != 0;
        m_HopTable = SendLine("GET,RADIO.HOPTABLE") == 0 ? 1 : 0;
        for (const char* line : {"GET,RADIO.INFO.MODEL", "GET,RADIO.INFO.FIRMWARE_VER", "GET,RADIO.FREQ_UPPER_LIMIT",
                                 "GET,RADIO.FREQ_LOWER_LIMIT", "GET,RADIO.CHANNELTABLE", "GET,RADIO.CHANNEL",
                                 "GET,RADIO.AVAILABLE_MODE", "GET,RADIO.MODE", "GET,RADIO.POWER"})
            failed += SendLine(line) != 0;
        return failed;
    }
    for (const char* line : {"GET,RADIO.INFO.MODEL", "GET,RADIO.INFO.FIRMWARE_VER", "GET,RADIO.FREQ_UPPER_LIMIT",
                             "GET,RADIO.FREQ_LOWER_LIMIT", "GET,RADIO.FREQUENCY", "GET,RADIO.CHANNEL",
                             "GET,RADIO.CHANNEL_SPACING", "GET,RADIO.AVAILABLE_MODE", "GET,RADIO.MODE",
                             "GET,RADIO.POWER"})
        failed += SendLine(line) != 0;
    switch (m_RadioKind.load()) {
    case 1:
        for (const char* line : {"GET,RADIO.LINKSPEED", "GET,RADIO.MODULATION", "GET,RADIO.SCRAMBLER", "GET,RADIO.FEC"})
            SendLine(line);
        break;
    case 2:
        SendLine("GET,RADIO.CALLSIGN");
        SendLine("GET,RADIO.FEC");
        break;
    case 3:
        SendLine("GET,RADIO.FEC");
        break;
    default:
        break;
    }
    return failed;
}

int G2Kestrin2::WriteInternalRadio()
{
    K2Status(IDS_WRITING_RADIO);
    G2DataRadioConfig& radio = m_RadioConfig;
    const unsigned model = ModelCode();
    char line[160];
    int failed = 0;
    auto send = [&](const char* text, int timeout = -1, int tries = 4) {
        failed += SendPlain(text, timeout, tries, 5000) != 0;
    };
    const int protocol = radio.m_Protocols.GetSelectedValue(-1);
    if (model == 0x00040002 || model == 0x00040010) {
        std::snprintf(line, sizeof line, "SET,RADIO.CHANNEL,%d", radio.GetSelectedChannel());
        send(line);
        if (failed == 0) {
            std::snprintf(line, sizeof line, "SET,RADIO.MODE,%d", protocol);
            send(line, 30);
        }
        if (failed == 0) {
            std::snprintf(line, sizeof line, "SET,RADIO.POWER,%d", radio.m_Powers.GetSelectedValue(0));
            send(line, -1, 5);
        }
        if (model == 0x00040010 && failed == 0) {
            if (m_HopTable == 1) {
                std::snprintf(line, sizeof line, "SET,RADIO.HOPTABLE,%d", radio.GetSelectedSecondChannel());
                send(line);
            }
            if (radio.m_FecValid)
                send(radio.m_Fec ? "SET,RADIO.FEC,ON" : "SET,RADIO.FEC,OFF");
            if (radio.m_ScramblerValid)
                send(radio.m_Scrambler ? "SET,RADIO.SCRAMBLER,ON" : "SET,RADIO.SCRAMBLER,OFF");
        }
        return failed;
    }
    const bool hopping = protocol == 15 || protocol == 17;
    std::snprintf(line, sizeof line, "SET,RADIO.CHANNEL,%d",
                  hopping ? radio.GetSelectedSecondChannel() : radio.GetSelectedChannel());
    send(line);
    if (failed == 0) {
        std::snprintf(line, sizeof line, "SET,RADIO.CHANNEL_SPACING,%.1f",
                      radio.m_ChannelSpacings.GetSelectedValue(0) * 0.001);
        send(line);
    }
    if (failed == 0) {
        std::snprintf(line, sizeof line, "SET,RADIO.MODE,%d", protocol);
        send(line, 30);
    }
    if (failed == 0) {
        const int power = radio.m_Powers.GetSelectedValue(0);
        std::snprintf(line, sizeof line, "SET,RADIO.POWER,%s",
                      power == 1 ? "HIGH" : power == 2 ? "MID" : power == 3 ? "LOW" : "");
        send(line, -1, 5);
    }
    const int kind = m_RadioKind;
    if (failed == 0 && kind == 1) {
        if (radio.m_LinkRates.GetCount() > 0) {
            std::snprintf(line, sizeof line, "SET,RADIO.LINKSPEED,%d", radio.m_LinkRates.GetSelectedValue(0));
            send(line);
        }
        const int modulation = radio.m_Modulations.GetSelectedValue(-1);
        if (modulation == 1 || modulation == 2)
            send(modulation == 1 ? "SET,RADIO.MODULATION,GMSK" : "SET,RADIO.MODULATION,4FSK");
        if (radio.m_ScramblerValid)
            send(radio.m_Scrambler ? "SET,RADIO.SCRAMBLER,ON" : "SET,RADIO.SCRAMBLER,OFF");
    }
    if (failed == 0 && (kind == 1 || kind == 3) && radio.m_FecValid)
        send(radio.m_Fec ? "SET,RADIO.FEC,ON" : "SET,RADIO.FEC,OFF");
    if (failed == 0 && radio.HasCallSign()) {
        std::string message = radio.GetCallSignMessage().ToUtf8();
        if (message.size() > 99)
            message.resize(99);
        if (!K2FieldValue(message)) {
            K2Refuse(IDS_FIELD_CALL_SIGN);
            return failed + 1;
        }
        const int interval = radio.GetCallSignInterval();
        std::snprintf(line, sizeof line, "SET,RADIO.CALLSIGN,%d|%d|", interval != 0 ? 1 : 0, interval);
        failed += SendPlain(line + message) != 0;
    }
    return failed;
}

void G2Kestrin2::StoreRadioKey(const CString& key, const CString& value)
{
    G2DataRadioConfig& radio = m_RadioConfig;
    const unsigned model = ModelCode();
    int number = 0;
    double real = 0;
    auto integer = [&value](int& out) { return G2ReplyFields::GetFieldInt(value, 1, out) == 1; };
    if (key == L"RADIO.INFO.MODEL") {
        radio.SetModel(L"Model", value);
        m_Hardware.m_GroupC[1] = value;
        m_RadioKind = value.Find(L"XDL") >= 0 ? 1 : value.Find(L"SATEL") >= 0 ? 2 : value.Find(L"TRM") >= 0 ? 3 : 0;
    } else if (key == L"RADIO.INFO.FIRMWARE_VER") {
        radio.SetFirmware(L"Firmware", value);
    } else if (key == L"RADIO.CHANNEL_SPACING") {
        kestrin::AddChannelSpacings(radio, m_RadioKind);
        int hertz = 0;
        if (K2LNumber(value, real) && vl::num::TruncateToInt(real * 1000.0, hertz))
            radio.m_ChannelSpacings.SelectByValue(hertz);
    } else if (key == L"RADIO.LINKSPEED") {
        radio.m_LinkRates.RemoveAll();
        for (int rate : {4800, 9600, 19200, 16000})
            G2DataRadioConfig::AddValue(radio.m_LinkRates, rate, CString(std::to_wstring(rate).c_str()));
        if (integer(number))
            radio.m_LinkRates.SelectByValue(number);
    } else if (key == L"RADIO.MODULATION") {
        radio.m_Modulations.RemoveAll();
        G2DataRadioConfig::AddValue(radio.m_Modulations, 1, L"GMSK");
        G2DataRadioConfig::AddValue(radio.m_Modulations, 2, L"4FSK");
        if (value.Find(L"GMSK") >= 0)
            radio.m_Modulations.SelectByValue(1);
        else if (value.Find(L"4FSK") >= 0)
            radio.m_Modulations.SelectByValue(2);
    } else if (key == L"RADIO.SCRAMBLER") {
        radio.m_Scrambler = value.Find(L"ON") >= 0 ? 1 : 0;
        radio.m_ScramblerValid = 1;
    } else if (key == L"RADIO.FEC") {
        radio.m_Fec = value.Find(L"ON") >= 0 ? 1 : 0;
        radio.m_FecValid = 1;
    } else if (key == L"RADIO.FREQ_UPPER_LIMIT" || key == L"RADIO.FREQ_LOWER_LIMIT") {
        if (K2LNumber(value, real)) {
            radio.m_Settings[key == L"RADIO.FREQ_UPPER_LIMIT" ? 1 : 0] = real * 1000000.0;
            radio.m_SettingInts[0] = 1;
        }
    } else if (key == L"RADIO.FREQUENCY" || key == L"RADIO.CHANNELTABLE") {
        CString list = value;
        list.Remove(L'"');
        list.Replace(L"|", L",");
        radio.m_Channels.RemoveAll();
        const bool table = key == L"RADIO.CHANNELTABLE";
        const int n = G2ReplyFields::CountFields(list);
        for (int i = 1; i <= n; ++i) {
            CString field = K2LField(list, i);
            CString name;
            double mhz = 0, khz = 0;
            if (table) {
                const int slash = field.Find(L'/');
                if (slash < 0 || !K2LNumber(field.Left(slash), mhz) || !K2LNumber(field.Mid(slash + 1), khz))
                    continue;
                name.Format(L"%d: %.4fMHz (%.0fkHz)", i, mhz, khz);
            } else {
                if (!K2LNumber(field, mhz))
                    continue;
                name.Format(L"%d: %.4fMHz", i, mhz);
            }
            radio.AddChannel(i, name, mhz * 1000000.0, 0);
        }
        if (!table && (m_RadioProtocolMask & (0x8000 | 0x20000))) {
            radio.m_SecondChannels.RemoveAll();
            for (int i = 1; i <= 16; ++i)
                radio.AddSecondChannel(i, CString(std::to_wstring(i).c_str()), 0.0, 0);
        }
    } else if (key == L"RADIO.CHANNEL") {
        if (integer(number)) {
            if (!(m_RadioProtocolMask & 0x40000))
                radio.SelectSecondChannel(number);
            if (number > radio.m_Channels.GetCount())
                number = 1;
            radio.SelectChannel(number);
        }
    } else if (key == L"RADIO.HOPTABLE") {
        if (integer(number)) {
            radio.m_SecondChannels.RemoveAll();
            for (int i = 0; i <= 6; ++i)
                radio.AddSecondChannel(i, CString(std::to_wstring(i).c_str()), 0.0, 0);
            radio.SelectSecondChannel(number);
        }
    } else if (key == L"RADIO.AVAILABLE_MODE") {
        CString list = value;
        list.Replace(L"|", L",");
        int mask = 0;
        const int n = G2ReplyFields::CountFields(list);
        for (int i = 1; i <= n; ++i) {
            double mode = -1;
            if (!K2LNumber(K2LField(list, i), mode) || mode != std::floor(mode) || mode < 0 || mode > 22)
                continue;
            if (int(mode) == 18 && m_HopTable != 1)
                continue;
            mask |= 1 << int(mode);
        }
        m_RadioProtocolMask = mask;
    } else if (key == L"RADIO.MODE") {
        AddRadioProtocols(radio, m_RadioProtocolMask, model);
        if (integer(number))
            radio.m_Protocols.SelectByValue(number);
    } else if (key == L"RADIO.POWER") {
        if (IsHemisphereModel(model)) {
            radio.m_Powers.RemoveAll();
            for (int mw : {1000, 500, 200, 100})
                G2DataRadioConfig::AddValue(radio.m_Powers, mw, CString((std::to_wstring(mw) + L" mW").c_str()));
            G2DataRadioConfig::AddValue(radio.m_Powers, 0, L"Off");
            int milliwatts = 0;
            if (K2LNumber(value, real) && vl::num::TruncateToInt(real, milliwatts))
                radio.m_Powers.SelectByValue(milliwatts);
        } else {
            radio.m_Powers.SelectByValue(kestrin::AddPowers(radio, m_RadioKind, value));
        }
    } else if (key == L"RADIO.CALLSIGN") {
        if (value == L"0") {
            radio.SetCallSign(CString(), 0, 30);
        } else {
            CString fields = value;
            fields.Replace(L"|", L",");
            int on = 0, interval = 0;
            G2ReplyFields::GetFieldInt(fields, 1, on);
            G2ReplyFields::GetFieldInt(fields, 2, interval);
            radio.SetCallSign(K2LField(fields, 3), static_cast<unsigned short>(on == 0 ? 0 : interval), 30);
        }
    } else if (key == L"NETWORK.INFO.MODEL") {
        m_Hardware.m_GroupC[6] = value;
    } else if (key == L"NETWORK.SIGNAL_LEVEL") {
        if (integer(number))
            m_SignalLevel = number;
    } else if (key == L"NETWORK.STATUS") {
        if (integer(number))
            m_NetworkStatus = number;
    } else if (key == L"NETWORK.LOCAL_IP") {
        if (InstrumentKind() == KIND_REFERENCE) {
            G2DataCorrection& c = m_WorkingData.m_Correction;
            c.m_ServerHost = value;
            c.m_ServerPort = Profile()->PPP.Port;
        }
    } else if (key == L"NETWORK.LOCAL_NUMBER") {
        if (m_pConfig)
            m_pConfig->ChangeActiveProfile([&value](structProfileG2& p) { SetProfileText(p.Mobile.DialNumber, value); });
    }
}

void G2Kestrin2::AddRadioProtocols(G2DataRadioConfig& radio, int mask, unsigned model)
{
    radio.m_Protocols.RemoveAll();
    radio.RemoveAllCfgMatrix();
    auto add = [&](int bit, const wchar_t* name) {
        if (bit < 31 && (mask & (1 << bit)))
            G2DataRadioConfig::AddValue(radio.m_Protocols, bit, name);
    };
    if (!IsFullRadioTableModel(model)) {
        static const struct {
            int Bit;
            const wchar_t* Name;
        } kPlain[] = {{0, L"SATEL"},          {20, L"SATEL 8FSK (FEC Off)"}, {21, L"SATEL 8FSK (FEC On)"},
                      {22, L"SATEL 16FSK (FEC On)"}, {1, L"PCC-4FSK"},   {2, L"PCC-GMSK"},
                      {12, L"PCC-GMSK(4800)"}, {3, L"TrimTalk 450S(P)"}, {5, L"TrimTalk 450S(T)"},
                      {8, L"TrimMark II"},     {9, L"TrimMark III(19200)"}, {11, L"TrimTalk(4800)"},
                      {4, L"Ardeno (9600)"},   {10, L"Ardeno(19200)"},  {6, L"Qelmor(9600)"},
                      {7, L"Qelmor(19200)"},   {13, L"GEOTALK"},        {14, L"GEOMARK"},
                      {16, L"HZSZ"}};
        for (const auto& p : kPlain)
            add(p.Bit, p.Name);
        return;
    }
    const bool kestrinC = model == MODEL_KESTRIN_C;
    // protocol, name, allowed spacings (0: none, kind 2)
    struct Row {
        int Bit;
        const wchar_t* Name;
        bool Narrow, Wide;
    };
    const Row rows[] = {{0, L"SATEL", true, true},
                        {21, L"SATEL-8FSK", false, true},
                        {22, L"SATEL-16FSK", false, true},
                        {19, L"SATEL (ADL)", true, true},
                        {1, L"PCC-4FSK", true, true},
                        {2, L"PCC-GMSK", true, true},
                        {3, L"TrimTalk 450S(P)", kestrinC, true},
                        {5, L"TrimTalk 450S(T)", true, true},
                        {9, L"TrimMark III", false, true},
                        {11, L"TrimTalk(4800)", true, false},
                        {4, L"Ardeno(9600)", true, false},
                        {10, L"Ardeno(19200)", false, true},
                        {16, L"HZSZ", false, true},
                        {15, L"900M Hopping", false, false},
                        {17, L"GEO FHSS", false, false},
                        {18, L"Freewave 900M", false, false}};
    for (const Row& r : rows) {
        if (r.Bit == 5 && !kestrinC)
            continue;
        if (!(mask & (1 << r.Bit)))
            continue;
        add(r.Bit, r.Name);
        if (r.Narrow)
            radio.AddCfgMatrix(r.Bit, 12500, 1, 0, 1, 0, 0, 0);
        if (r.Wide)
            radio.AddCfgMatrix(r.Bit, 25000, 1, 0, 1, 0, 0, 0);
        if (!r.Narrow && !r.Wide)
            radio.AddCfgMatrix(r.Bit, 0, 1, 0, 1, 2, 0, 0);
    }
}

// ---- Network module, Wi-Fi and the controller's internet ----

int G2Kestrin2::SendChecked(const char* key, const std::string& value, UINT field, int timeoutSeconds, bool secret)
{
    if (!K2FieldValue(value)) {
        K2Refuse(field);
        return VERDICT_REFUSED;
    }
    return SendPlain(std::string("SET,") + key + "," + value, timeoutSeconds, 1, 1000, secret);
}

int G2Kestrin2::NetworkModule(int mode, int& errors)
{
    const auto profile = Profile();
    const structProfileG2& p = *profile;
    const bool reference = InstrumentKind() == KIND_REFERENCE;
    char line[128];
    SendLine("SET,NETWORK.APN_AUTO,MANUAL");
    SendChecked("NETWORK.APN", p.GSM.APN, IDS_FIELD_APN, 0);
    SendChecked("NETWORK.APNUSER", p.GSM.Username, IDS_FIELD_APN_USER, 0, true);
    const int password = SendChecked("NETWORK.APNPASS", p.GSM.Password, IDS_FIELD_APN_PASSWORD, -1, true);
    errors += password != 0;
    SendLine("SET,DEVICE.CUR_NETWORK,GPRS");
    if (password != 0)
        return 0;
    switch (p.Mobile.Mode) {
    case kNetworkDialUp: {
        const int speed = p.GSM.DataRate;
        const char* speedText = speed == 5 ? "2400" : speed == 6 ? "4800" : speed == 7 ? "9600" : speed == 0x11 ? "14400"
                                                                                                           : "AUTO";
        errors += SendLine("SET,DEVICE.CUR_DATALINK,NETWORK", 15) != 0;
        errors += SendLine("SET,NETWORK.MODE,CSD") != 0;
        errors += SendLine(p.GSM.Protocol == 1 ? "SET,NETWORK.CSD_PROTOCOL,ISDN110" : "SET,NETWORK.CSD_PROTOCOL,ANALOG") != 0;
        std::snprintf(line, sizeof line, "SET,NETWORK.CSD_SPEED,%s", speedText);
        errors += SendLine(line) != 0;
        errors += SendLine(p.GSM.Element == 1 ? "SET,NETWORK.CSD_TYPE,NON_TRANSPARENT" : "SET,NETWORK.CSD_TYPE,TRANSPARENT") != 0;
        if (!reference) {
            errors += SendChecked("NETWORK.BASE_NUMBER", p.Mobile.DialNumber, IDS_FIELD_DIAL_NUMBER) != 0;
            if (errors == 0) {
                K2Status(IDS_DIALING);
                errors += SendLine("SET,NETWORK.RECONNECT", 60) != 0;
            }
        }
        SendLine("GET,NETWORK.SIGNAL_LEVEL");
        break;
    }
    case kNetworkTable:
    case kNetworkNtrip: {
        K2Status(IDS_CONNECTING_CASTER);
        m_SourceTable.RemoveAll();
        int failed = SendLine("SET,NETWORK.MODE,NTRIP") != 0;
        failed += SendLine("SET,NETWORK.RESET") != 0;
        failed += SendLine("SET,DEVICE.CUR_DATALINK,NETWORK", 15) != 0;
        failed += SendLine("GET,NETWORK.LOCAL_SP") != 0;
        failed += SendLine("GET,NETWORK.STATUS") != 0;
        failed += SendChecked("NETWORK.ADDR", p.NTRIP.IPAddress, IDS_FIELD_ADDRESS) != 0;
        std::snprintf(line, sizeof line, "SET,NETWORK.PORT,%d", int(p.NTRIP.Port));
        failed += SendLine(line) != 0;
        if (p.Mobile.Mode == kNetworkNtrip) {
            failed += SendChecked("NETWORK.MOUNTPOINT", p.NTRIP.CasterMountpoint, IDS_FIELD_MOUNT_POINT) != 0;
            if (!K2FieldValue(p.NTRIP.Username) || !K2FieldValue(p.NTRIP.Password)) {
                K2Refuse(IDS_FIELD_CASTER_LOGIN);
                ++failed;
            } else {
                failed += SendPlain(std::string("SET,NETWORK.MOUNTPOINTUSERPASS,") + p.NTRIP.Username + "|" +
                                        p.NTRIP.Password,
                                    -1, 1, 1000, true) != 0;
            }
        }
        errors += failed;
        if (failed == 0) {
            m_SignalLevel = 0;
            for (int poll = 0; poll < 60; ++poll) {
                if (poll > 0)
                    Pause(4000);
                SendLine("GET,NETWORK.SIGNAL_LEVEL");
                if (m_SignalLevel != 0)
                    break;
            }
            if (m_SignalLevel == 0) {
                ++errors;
                GnssServices::Get().SetWaitError(L"Unable to obtain signal from service provider.");
            }
            if (p.Mobile.Mode == kNetworkNtrip)
                errors += SendLine("SET,NETWORK.RECONNECT", 60) != 0;
        }
        break;
    }
    case kNetworkTcp: {
        K2Status(IDS_CONNECTING_CASTER);
        int failed = 0;
        if (reference)
            failed += SendLine("SET,NETWORK.DYNAMIC_DNS.ENABLE,NO") != 0;
        else
            failed += SendChecked("NETWORK.ADDR", p.PPP.IPAddress, IDS_FIELD_ADDRESS) != 0;
        std::snprintf(line, sizeof line, "SET,NETWORK.PORT,%d", int(p.PPP.Port));
        failed += SendLine(line) != 0;
        failed += SendLine("SET,NETWORK.MODE,PPP") != 0;
        failed += SendLine("SET,NETWORK.RESET") != 0;
        Pause(20000);
        failed += SendLine("SET,DEVICE.CUR_DATALINK,NETWORK", 15) != 0;
        failed += SendLine("SET,NETWORK.RECONNECT", 60) != 0;
        Pause(5000);
        K2Status(IDS_CONNECTING_NETWORK);
        errors += failed;
        if (failed == 0) {
            auto done = [this, reference] {
                const int s = m_NetworkStatus;
                return s == 418 || s == 437 || (reference && s == 433);
            };
            for (int poll = 0; poll < 45; ++poll) {
                SendLine("GET,NETWORK.STATUS");
                Pause(1000);
                if (done())
                    break;
            }
            const int s = m_NetworkStatus;
            if (!reference && s != 418 && s != 437)
                ++errors;
            if (reference) {
                if (s != 433) {
                    ++errors;
                } else {
                    Pause(12000);
                    SendLine("GET,NETWORK.LOCAL_IP");
                }
            }
        }
        break;
    }
    case kNetworkDdns: {
        const auto& d = p.DynamicDNS;
        errors += SendLine("SET,NETWORK.DYNAMIC_DNS.ENABLE,YES") != 0;
        errors += SendPlain(std::string("SET,NETWORK.DYNAMIC_DNS.SERVICE_PROVIDER,") + DynamicDnsProvider(d.Provider)) != 0;
        errors += SendChecked("NETWORK.DYNAMIC_DNS.HOST", d.HostName, IDS_FIELD_DDNS_HOST) != 0;
        errors += SendChecked("NETWORK.DYNAMIC_DNS.USER", d.Username, IDS_FIELD_DDNS_USER, -1, true) != 0;
        errors += SendChecked("NETWORK.DYNAMIC_DNS.PASS", d.Password, IDS_FIELD_DDNS_PASSWORD, -1, true) != 0;
        std::snprintf(line, sizeof line, "SET,NETWORK.MAX_CONNECTIONS,%d", d.ConnectionsMax);
        errors += SendLine(line) != 0;
        errors += SendLine("SET,NETWORK.MODE,PPP") != 0;
        errors += SendLine("SET,NETWORK.RESET") != 0;
        errors += SendLine("SET,DEVICE.CUR_DATALINK,NETWORK", 15) != 0;
        errors += SendLine("SET,NETWORK.RECONNECT", 60) != 0;
        break;
    }
    default:
        break;
    }
    (void)mode;
    return errors == 0 ? 1 : 0;
}

int G2Kestrin2::WiFiLink(int& errors)
{
    K2Status(IDS_WIFI_CONNECTING);
    const auto profile = Profile();
    const structProfileG2& p = *profile;
    char line[64];
    int failed = SendChecked("NETWORK.ADDR", p.NTRIP.IPAddress, IDS_FIELD_ADDRESS) != 0;
    std::snprintf(line, sizeof line, "SET,NETWORK.PORT,%d", int(p.NTRIP.Port));
    failed += SendLine(line) != 0;
    for (const char* l : {"SET,DEVICE.ENABLE_WIFI,YES", "SET,DEVICE.CUR_DATALINK,NETWORK", "SET,DEVICE.CUR_NETWORK,WIFI"})
        failed += SendLine(l) != 0;
    failed += SendChecked("DEVICE.WIFI.SSID", p.WiFi.SSID, IDS_FIELD_SSID) != 0;
    failed += SendChecked("DEVICE.WIFI.PASS", p.WiFi.Password, IDS_FIELD_WIFI_PASSWORD, -1, true) != 0;
    failed += SendLine("SET,DEVICE.WIFI.MODE,CLIENT") != 0;
    errors += failed;
    if (failed)
        return 0;
    m_WiFiConnected = 0;
    for (int poll = 0; poll < 20 && m_WiFiConnected == 0; ++poll) {
        if (poll > 0)
            Pause(4000);
        SendLine("GET,DEVICE.WIFI.STATUS");
    }
    if (m_WiFiConnected == 0) {
        ++errors;
        GnssServices::Get().SetWaitError(CString(CLoadStr(IDS_WIFI_FAILED)));
        return -1;
    }
    return 1;
}

int G2Kestrin2::InternetLink(int& errors)
{
    GnssServices::Get().SetWaitStatus(L"Testing internet connection");
    const auto profile = Profile();
    const structProfileG2& p = *profile;
    const int portKind = m_pConfig ? m_pConfig->CopyActiveModel().InternetRover : 0;
    char line[64];
    if (p.Internet.DataPort == 0 || portKind == 2) {
        errors += SendLine("SET,DEVICE.CUR_DATALINK,BLUE") != 0;
        m_Internet.SetRelayMode(G2Internet::RELAY_CORRECTIONS);
    } else {
        errors += SendLine("SET,DEVICE.CUR_DATALINK,EXT") != 0;
        std::snprintf(line, sizeof line, "SET,EXTERNAL.BAUD,%d", p.Correction.Port.Baud);
        errors += SendLine(line) != 0;
        m_Internet.SetRelayMode(G2Internet::RELAY_PORT);
        m_Internet.SetLinkOptions(p.Internet.DataPort, p.Correction.Port.Baud, 8, 1, 0);
    }
    if (p.Internet.Mode == 4) {
        const auto& net = p.Network;
        if (m_Internet.SetTcpClient(net.IPAddress, net.Port, net.Username, net.Password, net.NMEA) != 1 ||
            m_Internet.Start(4) != 1)
            ++errors;
    } else if (p.Internet.Mode == 8) {
        if (ChcGetNtripSourceTable(*this) != 1)
            ++errors;
    }
    return errors == 0 ? 1 : 0;
}

int G2Kestrin2::SetupDataLink(int mode, int argument, const int* linkValues)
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
        K2Status(IDS_SETTING_FORMAT);
        const ProfileReference& r = p.Reference;
        const int result = mode == 1 ? SetRoverMode(p.Correction.Message)
                                     : SetBaseMode(r.Latitude, r.Longitude, r.Height, r.ID, p.Correction.Message);
        errors += result != 1;
    }
    const int links = m_pConfig ? m_pConfig->CopyActiveModel().LinkModes : 0;
    bool finish = true;
    char line[64];
    switch (link) {
    case kLinkExternal:
        K2Status(IDS_EXTERNAL_RADIO);
        SendLine("SET,DEVICE.CUR_DATALINK,EXT", 1);
        std::snprintf(line, sizeof line, "SET,EXTERNAL.BAUD,%d", p.Correction.Port.Baud);
        errors += SendLine(line) != 0;
        break;
    case kLinkRadio:
        if (p.Radio.Model == kInternalUhfRadio) {
            K2Status(IDS_INTERNAL_RADIO);
            errors += SendCommandLine(*this, "SET,DEVICE.CUR_DATALINK,UHF", 0, 5, 4, 2000) != 0;
            if (mode == 3)
                errors += ReadInternalRadio();
            else if (mode == 4)
                errors += WriteInternalRadio();
        }
        break;
    case kLinkNetwork:
        if (errors == 0)
            NetworkModule(mode, errors);
        break;
    case kLinkInternet:
        InternetLink(errors);
        break;
    case kLinkRtx:
        errors += SendLine("SET,DEVICE.CUR_DATALINK,NO_DATALINK") != 0;
        errors += SendLine("SET,RTX.ENABLE,YES") != 0;
        break;
    case kLinkWiFi:
        finish = WiFiLink(errors) >= 0;
        break;
    case kLinkLBand:
        errors += SendLine("SET,DEVICE.CUR_DATALINK,NO_DATALINK") != 0;
        errors += SendLine("SET,LBAND.ENABLE,YES") != 0;
        break;
    default:
        errors += SendLine("SET,DEVICE.CUR_DATALINK,NO_DATALINK") != 0;
        break;
    }
    if (link != kLinkRtx && link != kLinkWiFi && link != kLinkLBand && (links & 0x2000))
        SendLine("SET,RTX.ENABLE,NO");
    if (!finish)
        return 0;
    if (errors == 0 && link != LINK_NONE && mode == 2)
        errors += SendLine("SET,DEVICE.STARTBASE", 7) != 0;
    StartDataOutput();
    m_DataLinkSetUp = 1;
    m_Port.InactivityNotices = 1;
    return errors == 0 ? 1 : 0;
}

int G2Kestrin2::StopDataLink()
{
    StopCorrectionPollThread();
    m_Internet.Close();
    const auto profile = Profile();
    const int kind = InstrumentKind();
    int failed = 0;
    if (kind == KIND_REFERENCE)
        failed += SendLine("SET,DEVICE.STOPBASE") != 0;
    else if (profile->Correction.Mode == kLinkNetwork)
        SendLine("SET,NETWORK.DISCONNECT");
    SendLine("SET,DEVICE.WIFI.MODE,MASTER");
    m_CurrentDataLink = -1;
    failed += SendLine("GET,DEVICE.CUR_DATALINK") != 0;
    if (m_CurrentDataLink != 0)
        failed += SendLine("SET,DEVICE.CUR_DATALINK,NO_DATALINK") != 0;
    m_DataLinkSetUp = 0;
    m_WorkingData.m_Correction.m_Format.Empty();
    CommitPosition(0, 0);
    return failed == 0 ? 1 : 0;
}

int G2Kestrin2::SetWiFi()
{
    m_WiFiScans = 0;
    int failed = 0;
    for (const char* line : {"SET,DEVICE.ENABLE_WIFI,YES", "SET,DEVICE.CUR_DATALINK,NETWORK", "SET,DEVICE.CUR_NETWORK,WIFI"})
        failed += SendLine(line) != 0;
    failed += SendLine("GET,DEVICE.WIFI.SCANLIST", 30) != 0;
    return failed == 0 ? 1 : 0;
}

int G2Kestrin2::DefaultAntennaId()
{
    const int kind = InstrumentKind();
    if (kind == KIND_ROVER)
        return IsOlderKestrinModel(ModelCode()) ? 247 : 100;
    if (kind == KIND_REFERENCE) {
        const auto profile = Profile();
        return profile->Correction.Mode == kLinkNetwork && profile->Mobile.Mode == kNetworkTcp ? 0x40000 : 0;
    }
    return 0;
}

// ---- Source table and NTRIP through the receiver ----

int G2Kestrin2::GetNtripSourceTable(int argument)
{
    (void)argument;
    const int link = Profile()->Correction.Mode;
    if (link == kLinkInternet)
        return ChcGetNtripSourceTable(*this);
    if (link == kLinkWiFi) {
        StopDataOutput();
        int listed = 2;
        for (int attempt = 0; attempt < 4 && listed != 0; ++attempt) {
            if (attempt > 0)
                Pause(3000);
            listed = SendLine("GET,NETWORK.MOUNTPOINTLIST", 30);
        }
        StartDataOutput();
        return listed == 0 ? 1 : 0;
    }
    if (link != kLinkNetwork || m_SourceTable.GetCount() > 0)
        return 1;
    StopDataOutput();
    if (SendLine("GET,NETWORK.STATUS") != 0) {
        StartDataOutput();
        return 0;
    }
    static const unsigned kResetModels[] = {0x02000080, 0x02000100, 0x02000200, 0x02000400, 0x02000800, 0x02001000,
                                            0x02002000, 0x02004000, 0x00020020, 0x00040010, 0x40000200, 0x40000400,
                                            0x40000800, 0x40001000, 0x80110010, 0x80400100, 0x80400200, 0x81020001,
                                            0x81020002, 0x81020004, 0x81020010, 0x81020020, 0x81020040, 0x81020080,
                                            0x81020100, 0x81020200, 0x81040001};
    const unsigned model = ModelCode();
    bool reset = false;
    for (unsigned m : kResetModels)
        reset = reset || m == model;
    if (reset) {
        if (m_NetworkStatus != 430 && m_NetworkStatus != 431) {
            SendLine("SET,NETWORK.RESET");
            Pause(5000);
        }
    } else {
        SendLine("SET,NETWORK.DISCONNECT");
        Pause(5000);
    }
    int listed = SendLine("GET,NETWORK.MOUNTPOINTLIST", 30);
    if (listed != 0) {
        bool idle = false;
        for (int poll = 0; poll < 120 && !idle; ++poll) {
            idle = SendLine("GET,NETWORK.STATUS") == 0 && m_NetworkStatus == 431;
            Pause(1000);
        }
        if (idle)
            listed = SendLine("GET,NETWORK.MOUNTPOINTLIST", 30);
    }
    StartDataOutput();
    return listed == 0 ? 1 : 0;
}

int G2Kestrin2::ConnectNtrip(LPCTSTR mountPoint, int format, int sendNmea)
{
    (void)format;
    const auto profile = Profile();
    const structProfileG2& p = *profile;
    const int link = p.Correction.Mode;
    if (link == kLinkInternet)
        return ChcConnectNtrip(*this, mountPoint, sendNmea);
    if (link != kLinkNetwork && link != kLinkWiFi)
        return 1;
    const std::string mount = mountPoint ? CString(mountPoint).ToUtf8() : std::string();
    if (!K2FieldValue(p.NTRIP.Username) || !K2FieldValue(p.NTRIP.Password)) {
        K2Refuse(IDS_FIELD_CASTER_LOGIN);
        return 0;
    }
    if (!K2FieldValue(mount)) {
        K2Refuse(IDS_FIELD_MOUNT_POINT);
        return 0;
    }
    auto connect = [&] {
        int failed = SendPlain("SET,NETWORK.MOUNTPOINT," + mount) != 0;
        failed += SendPlain(std::string("SET,NETWORK.MOUNTPOINTUSERPASS,") + p.NTRIP.Username + "|" + p.NTRIP.Password,
                            -1, 1, 1000, true) != 0;
        failed += SendLine(sendNmea ? "SET,NETWORK.UPLOADGGA,5" : "SET,NETWORK.UPLOADGGA,0") != 0;
        failed += SendLine("SET,NETWORK.RECONNECT", 60) != 0;
        return failed;
    };
    if (link == kLinkWiFi)
        return connect() == 0 ? 1 : 0;
    StopDataOutput();
    int failed = 0;
    if (connect() != 0) {
        SendLine("SET,NETWORK.RESET");
        failed += SendLine("SET,NETWORK.RECONNECT", 60) != 0;
    }
    bool connected = false;
    for (int poll = 0; poll < 120 && failed == 0 && !connected; ++poll) {
        if (SendLine("GET,NETWORK.STATUS") != 0) {
            ++failed;
            break;
        }
        const int s = m_NetworkStatus;
        connected = s == 418 || s == 435 || s == 437;
        if (!connected)
            Pause(1000);
    }
    if (connected)
        SetRoverMode(p.Correction.Message);
    else
        ++failed;
    StartDataOutput();
    return failed == 0 ? 1 : 0;
}
