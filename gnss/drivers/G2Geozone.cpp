// The Geozone driver: configuration, queries, constellations, SD-card
// logging, the receiver's Wi-Fi, GSM and NTRIP client, the correction links
// and the rover and base modes.
#include "G2Geozone.h"

#include "G2SharedBodies.h"
#include "GPSConfig.h"
#include "GnssServices.h"
#include "LoadStr.h"

#include <cstdio>
#include <cstring>

namespace {

enum : UINT {
    IDS_STARTING_INTERNET = 15267, IDS_STARTING_GSM = 15600, IDS_STARTING_WIFI = 16723, IDS_WIFI_FAILED = 16724,
    IDS_FIELD_WIFI_NAME = 77000, IDS_FIELD_WIFI_KEY = 77001, IDS_FIELD_LOG_NAME = 77002, IDS_FIELD_APN = 77005
};

void GzStatus(UINT id) { GnssServices::Get().SetWaitStatus(CString(CLoadStr(id))); }

} // namespace

G2Geozone::G2Geozone() : G2BracketDriver(FAMILY_GEOZONE)
{
    m_EnabledSystems = 0x4C;
    m_ReceiverSystems = 0x48;
    m_WorkingData.m_Radio.m_FirstLabel = L"Software Version";
    m_WorkingData.m_Radio.m_SecondLabel = L"Serial Number";
}

G2Geozone::~G2Geozone() = default;

const char* G2Geozone::OutputPortText(int port) { return port == 1 ? "2" : "1"; }

int G2Geozone::QueryReceiverInfo()
{
    StopDataOutput();
    int errors = 0;
    for (const char* command : {"[PRODUCTINFO]", "[VERSION]VIZ", "[VERSION]BOOT1", "[VERSION]BOOT2"})
        errors += SendLine(command) != VERDICT_ACK;
    StartDataOutput();
    return errors == 0 ? 1 : 0;
}

int G2Geozone::SetDynamics(int moving, int send) { return send == 1 ? SetDynamicsBody(moving) : 1; }

int G2Geozone::GetMemoryInfo() { return SendLine("[SDLOG]SPACE") == VERDICT_ACK ? 1 : 0; }

int G2Geozone::GetLoggingStatus(CString& fileName, int& value)
{
    if (SendLine("[SDLOG]") != VERDICT_ACK)
        return 0;
    std::lock_guard<std::mutex> lock(m_TextLock);
    fileName = m_SdLogName;
    value = m_SdMissing.load();
    return 1;
}

int G2Geozone::StartRawLogging(char* fileName, int intervalCode, int option)
{
    (void)option;
    const char* name = fileName ? fileName : "";
    if (!CheckBracketTexts({{name, IDS_FIELD_LOG_NAME}}))
        return 0;
    const double interval = RateCodeToMilliseconds(intervalCode) * 0.001;
    const int result = SendLine(BracketFormat("[SDLOG]START,%.1f,ORVENT,0,%s", interval, name));
    Wait(3000);
    return result == VERDICT_ACK ? 1 : 0;
}

int G2Geozone::StopRawLogging()
{
    const int result = SendLine("[SDLOG]STOP");
    Wait(3000);
    return result == VERDICT_ACK ? 1 : 0;
}

int G2Geozone::SetWiFi()
{
    StopDataOutput();
    const int on = SendLine("[WLAN]ON");
    Wait(8000);
    const int list = SendLine("[WLAN]LIST");
    StartDataOutput();
    return on == VERDICT_ACK && list == VERDICT_ACK ? 1 : 0;
}

int G2Geozone::GetNtripSourceTable(int argument)
{
    (void)argument;
    const auto profile = Profile();
    if (!profile)
        return 0;
    const auto& caster = profile->NTRIP;
    const int kind = profile->Correction.Mode;
    if (kind == LINK_GSM || kind == LINK_WIFI) {
        m_SourceTable.RemoveAll();
        if (!CheckBracketTexts({{caster.IPAddress, IDS_CMDFIELD_CASTER_HOST},
                                {caster.Username, IDS_CMDFIELD_CASTER_USER},
                                {caster.Password, IDS_CMDFIELD_CASTER_PASSWORD}}))
            return 0;
        StopDataOutput();
        const int result = SendLine(BracketFormat("[NTRIP]LIST,%s,%d,%s,%s", caster.IPAddress, int(caster.Port),
                                          caster.Username, caster.Password),
                                    30, 1, 1000, true);
        StartDataOutput();
        return result == VERDICT_ACK ? 1 : 0;
    }
    if (kind == LINK_INTERNET)
        return m_Internet.GetSourceTable(caster.IPAddress, caster.Port, &m_SourceTable, nullptr, nullptr) == 1 ? 1 : 0;
    return 1;
}

int G2Geozone::ConnectNtrip(LPCTSTR mountPoint, int format, int sendNmea)
{
    const auto profile = Profile();
    if (!profile)
        return 0;
    const int kind = profile->Correction.Mode;
    if (kind == LINK_GSM || kind == LINK_WIFI) {
        const auto& caster = profile->NTRIP;
        const std::string mount = (mountPoint ? CString(mountPoint) : CString()).ToUtf8();
        if (!CheckBracketTexts({{caster.IPAddress, IDS_CMDFIELD_CASTER_HOST},
                                {mount.c_str(), IDS_CMDFIELD_MOUNT},
                                {caster.Username, IDS_CMDFIELD_CASTER_USER},
                                {caster.Password, IDS_CMDFIELD_CASTER_PASSWORD}}))
            return 0;
        SendLine("[NTRIP]OFF");
        Wait(5000);
        StopDataOutput();
        int ok = SendLine(BracketFormat("[NTRIP]ON,%s,%d,%s,%s,%s", caster.IPAddress, int(caster.Port), mount.c_str(),
                                caster.Username, caster.Password),
                          -1, 1, 1000, true) == VERDICT_ACK;
        if (ok)
            ok = SetRoverMode(format) == 1;
        StartDataOutput();
        return ok ? 1 : 0;
    }
    if (kind == LINK_INTERNET)
        return ConnectInternetNtrip(mountPoint, sendNmea);
    return 1;
}

int G2Geozone::SetReceiverPortGeozone() { return SendPortCommand(nullptr); }

int G2Geozone::SetupDataLink(int mode, int argument, const int* linkValues)
{
    (void)argument;
    (void)linkValues;
    const auto profile = BeginLinkSetup();
    if (!profile)
        return 0;
    m_WorkingData.m_Correction.m_MessageCount = 0;
    m_OutputPort = OutputPortText(profile->Correction.Port.Port);
    int errors = 0;
    bool roverOrBase = true;
    auto counted = [&errors](int result) { errors += result != VERDICT_ACK; };
    switch (profile->Correction.Mode) {
    case LINK_NONE:
        counted(SendLine("[RADIO]OFF"));
        counted(SendLine("[GSM]OFF"));
        counted(SendLine("[WLAN]OFF"));
        break;
    case LINK_PORT:
        for (const char* command : {"[RADIO]OFF", "[GSM]OFF", "[WLAN]OFF", "[PRDGPSMODE]RTCM1,ON"})
            counted(SendLine(command));
        if (profile->Correction.Port.Port == 0)
            counted(SendLine("[OUTPUT]NONE,,,1"));
        else if (profile->Correction.Port.Port == 1)
            counted(SendLine("[OUTPUT]NONE,,,2"));
        counted(SetReceiverPortGeozone());
        break;
    case LINK_RADIO:
        counted(SendLine("[GSM]OFF"));
        counted(SendLine("[WLAN]OFF"));
        if (errors)
            break;
        if (profile->Radio.Model == kInternalRadio)
            InternalRadioLink(mode, errors);
        break;
    case LINK_GSM: {
        roverOrBase = false;
        GzStatus(IDS_STARTING_GSM);
        if (!CheckBracketTexts({{profile->GSM.APN, IDS_FIELD_APN}})) {
            ++errors;
            break;
        }
        counted(SendLine("[RADIO]OFF"));
        counted(SendLine("[WLAN]OFF"));
        counted(SendLine(BracketFormat("[GSM]ON,%s,", profile->GSM.APN)));
        m_GsmConnected = 0;
        if (errors)
            break;
        for (int i = 0; i < kConnectPolls && !m_GsmConnected.load(); ++i) {
            if (SendLine("[GSM]") != VERDICT_ACK)
                break;
            if (!m_GsmConnected.load())
                Wait(kPollSpacingMs);
        }
        if (!m_GsmConnected.load()) {
            GnssServices::Get().SetWaitError(L"Unable to connect to mobile network.");
            ++errors;
        }
        break;
    }
    case LINK_INTERNET:
        GzStatus(IDS_STARTING_INTERNET);
        for (const char* command : {"[RADIO]OFF", "[GSM]OFF", "[WLAN]OFF", "[PRDGPSMODE]RTCM1,ON"})
            counted(SendLine(command));
        InternetLinkBody(errors, [this] { return SetReceiverPortGeozone(); });
        break;
    case LINK_WIFI: {
        roverOrBase = false;
        GzStatus(IDS_STARTING_WIFI);
        if (!CheckBracketTexts({{profile->WiFi.SSID, IDS_FIELD_WIFI_NAME}, {profile->WiFi.Password, IDS_FIELD_WIFI_KEY}})) {
            ++errors;
            break;
        }
        counted(SendLine("[RADIO]OFF"));
        counted(SendLine("[GSM]OFF"));
        counted(SendLine(BracketFormat("[WLAN]ON,%s,%s", profile->WiFi.SSID, profile->WiFi.Password), -1, 1, 1000, true));
        m_WifiConnected = 0;
        for (int i = 0; i < kConnectPolls && !m_WifiConnected.load(); ++i) {
            SendLine("[WLAN]");
            if (!m_WifiConnected.load() && i < kConnectPolls - 1)
                Wait(kPollSpacingMs);
        }
        if (!m_WifiConnected.load()) {
            GnssServices::Get().SetWaitError(CString(CLoadStr(IDS_WIFI_FAILED)));
            ++errors;
        }
        break;
    }
    default:
        ++errors;
        roverOrBase = false;
        break;
    }
    if (roverOrBase && errors == 0)
        errors += LinkModeStep(mode) != 1;
    return EndLinkSetup(errors);
}

int G2Geozone::StopDataLink() { return StopDataLinkBody({"[RADIO]OFF", "[NTRIP]OFF", "[GSM]OFF", "[WLAN]OFF"}); }

int G2Geozone::SetRoverMode(int format)
{
    const char* command = nullptr;
    switch (format) {
    case 1: case 2: command = "[RTKMODE]ROVER,RTCM,0,,STATIC"; break;
    case 4: command = "[RTKMODE]ROVER,CMR,0,,STATIC"; break;
    case 8: command = "[RTKMODE]ROVER,CMR+,0,,STATIC"; break;
    default: return 1;
    }
    return SendLine(command) == VERDICT_ACK ? 1 : 0;
}

int G2Geozone::SetBaseMode(double latitude, double longitude, double height, int stationId, int format)
{
    (void)format;
    return BaseModeBody(latitude, longitude, height, stationId);
}

int G2Geozone::DefaultAntennaId() { return IsReference() ? 97 : 119; }
