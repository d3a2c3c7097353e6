// Operations the two bracket drivers share, each with its family's
// variants: configuration, base and service queries, dynamics and
// constellations, the reference-station commands, the controller-internet
// link and the link stop.
#include "G2Bracket.h"

#include "G2SharedBodies.h"
#include "GPSConfig.h"
#include "GnssServices.h"
#include "LoadStr.h"
#include "SurveyUtility.h"

#include <cstdio>
#include <cstring>

namespace {

} // namespace

int G2BracketDriver::ConfigureReceiver()
{
    SilenceWatch(false);
    const bool geozone = IsGeozone();
    SendLine(geozone ? "[OUTPUT]NONE,,,-1" : "[OUTPUT]NONE", 1);
    SendLine("[OUTPUT]OK,ONCHANGE");
    SendLine("[OUTPUT]??,ONCHANGE");
    SelectReceiverProfile();
    for (const char* command : {"[ENABLEGEOFENCE]OFF", "[DATUM]WGS84", "[GEOIDALMODEL]NONE", "[FORCETALKERID]OFF",
                                "[INPUTSWOPTION]", "[SOLIDEARTHTIDE]ON"})
        SendLine(command);
    if (geozone) {
        for (const char* command : {"[PRDGPSMODE]RTCM1", "[PRDGPSMODE]WAASEGNOS", "[PRDGPSMODE]CX", "[NAVMEASUSE]"})
            SendLine(command);
    } else {
        SendLine("[PRDGPSMODE]");
        SendLine("[NAVMEASUSE]");
        const unsigned model = ModelCode();
        if (model == 0x20000001)
            SendLine("[OUTPUT]NONE,,,RADIO");
        else if (model == 0x20000002)
            SendLine("[SERIALMODE]RS232");
    }
    SetDynamics(1, 1);
    CString none;
    SetAntenna(none);
    for (const char* command : {"[PDOPLIMIT]99.0", "[RTKFIXMODE]FIXED", "[RTKTIMEOUT]15", "[RTKFLOATTIMEOUT]300",
                                "[RTKSYNCMODE]LOWLATENCY"})
        SendLine(command);
    SetElevationMask();
    SendLine("[PRDGPSMODE]RTCM1,OFF");
    if (StartCorvaluxIp(false) == 0) {
        GnssServices::Get().SetWaitError(L"");
        GnssServices::Get().SetWaitStatus(L"Corvalux IP Error");
        Wait(3000);
    }
    m_LBandLockTick = m_pClock->Now();
    SilenceWatch(true);
    return 1;
}

int G2BracketDriver::QueryBaseInfo()
{
    if (IsReference()) {
        const int a = SendLine("[REFSTNPOS]");
        const int b = SendLine("[RTKMODE]");
        return a == VERDICT_ACK && b == VERDICT_ACK ? 1 : 0;
    }
    return SendLine("[OUTPUT]BASEINFOA,ONCE") == VERDICT_ACK ? 1 : 0;
}

int G2BracketDriver::QueryCorrectionServiceStatus(int requestBits)
{
    int errors = 0;
    if (requestBits & 1)
        errors += QueryBaseInfo() != 1;
    if (requestBits & 4)
        errors += SendLine(QuickStartCommand()) != VERDICT_ACK;
    if (requestBits & 2)
        SendLine("[OUTPUT]CXLICENSEB,ONCE", 0);
    return errors == 0 ? 1 : 0;
}

int G2BracketDriver::SetDynamicsBody(int moving)
{
    return SendLine(moving == 1 ? "[DYNAMICS]MEDIUM" : "[DYNAMICS]STATIC") == VERDICT_ACK ? 1 : 0;
}

int G2BracketDriver::SetConstellations(int systems)
{
    // The tracking and measurement commands with GLONASS on and off.
    static const char* const kCommands[2][4] = {
        {"[TRACKINGMODE]L2,ON,L2CL,ON,G1,ON,G2,ON,L5Q,ON,CORVALUX,ON", "[NAVMEASUSE]L1,ON,L2,ON,L2C,ON,L5,OFF,GLONASS,ON",
         "[TRACKINGMODE]L2,ON,L2CL,ON,G1,OFF,G2,OFF,L5Q,ON,CORVALUX,ON",
         "[NAVMEASUSE]L1,ON,L2,ON,L2C,ON,L5,ON,GLONASS,OFF"},
        {"[TRACKINGMODE]L2,ON,L2C,ON,L5,OFF,CORVALUX,ON,G1,ON,G2,ON", "[NAVMEASUSE]L1,ON,L2,ON,L2C,ON,L5,OFF,GLONASS,ON",
         "[TRACKINGMODE]L2,ON,L2C,ON,G1,OFF,G2,OFF,L5,ON,CORVALUX,ON",
         "[NAVMEASUSE]L1,ON,L2,ON,L2C,ON,GLONASS,OFF,L5,ON"}};
    const char* const* family = kCommands[IsGeozone() ? 0 : 1];
    const bool glonass = (systems & G2_SYSTEM_GLONASS) != 0;
    int errors = SendLine(glonass ? family[0] : family[2]) != VERDICT_ACK;
    errors += SendLine(glonass ? family[1] : family[3]) != VERDICT_ACK;
    errors += SendLine((systems & G2_SYSTEM_SBAS) ? "[PRDGPSMODE]WAASEGNOS,ON" : "[PRDGPSMODE]WAASEGNOS,OFF") !=
              VERDICT_ACK;
    m_ConstellationSettings = systems;
    return errors == 0 ? 1 : 0;
}

int G2BracketDriver::GetConstellations(int& systems)
{
    m_ConstellationSettings = 0;
    const int a = SendLine(IsGeozone() ? "[PRDGPSMODE]WAASEGNOS" : "[PRDGPSMODE]");
    const int b = SendLine("[NAVMEASUSE]");
    systems = m_ConstellationSettings;
    return a == VERDICT_ACK && b == VERDICT_ACK ? 1 : 0;
}

int G2BracketDriver::BaseModeBody(double latitude, double longitude, double height, int stationId)
{
    const auto profile = Profile();
    if (!profile)
        return 0;
    int errors = SendLine("[PRDGPSMODE]RTCM1,OFF") != VERDICT_ACK;
    CSurveyUtility util;
    double latSign = 1, latD = 0, latM = 0, latS = 0, lonSign = 1, lonD = 0, lonM = 0, lonS = 0;
    util.DegreesToDMS(latitude, 6, &latSign, &latD, &latM, &latS);
    util.DegreesToDMS(longitude, 6, &lonSign, &lonD, &lonM, &lonS);
    const double h = height + AntennaHeight();
    errors += SendLine(BracketFormat("[REFSTNPOS]%s%.0lf,%.0lf,%08.5lf,%s%.0lf,%.0lf,%08.5lf,%.3lf", latSign < 0 ? "-" : "",
                             latD, latM, latS, lonSign < 0 ? "-" : "", lonD, lonM, lonS, h)) != VERDICT_ACK;
    const std::string port = m_OutputPort;
    errors += SendLine("[OUTPUT]NONE,,," + port) != VERDICT_ACK;
    const char* format = nullptr;
    switch (profile->Correction.Message) {
    case 1: format = profile->Correction.MsgRTCM == 2 ? "BaseRTCM9" : "BaseRTCM1819"; break;
    case 2: format = "BaseRTCM1003"; break;
    case 4: format = "BaseCMR"; break;
    case 8: format = "BaseCMRPLUS"; break;
    case 128: format = IsGeozone() ? nullptr : "Base5E"; break;
    default: break;
    }
    if (format)
        errors += SendLine(BracketFormat("[RTKMODE]%s,,%d,%s,STATIC,Auto", format, stationId, port.c_str())) != VERDICT_ACK;
    return errors == 0 ? 1 : 0;
}

int G2BracketDriver::SendPortCommand(const char* flow)
{
    const auto profile = Profile();
    if (!profile)
        return VERDICT_REFUSED;
    const PortSettings& port = profile->Correction.Port;
    const char* parity = port.Parity == 1 ? "ODD" : port.Parity == 2 ? "EVEN" : "NONE";
    std::string command =
        BracketFormat("[PORT]%d,%d,%d,%d,%s", port.Port + 1, port.Baud, port.DataBits, port.StopBits, parity);
    if (flow)
        command += flow;
    return SendLine(command);
}

void G2BracketDriver::InternetLinkBody(int& errors, const std::function<int()>& setPort)
{
    const auto profile = Profile();
    if (!profile) {
        ++errors;
        return;
    }
    const int relay = profile->Internet.DataPort;
    m_Internet.SetLinkOptions(relay, profile->Correction.Port.Baud, 8, 1, 0);
    if (relay == 0) {
        m_Internet.SetRelayMode(G2Internet::RELAY_CORRECTIONS);
    } else {
        m_Internet.SetRelayMode(G2Internet::RELAY_PORT);
        errors += setPort() != VERDICT_ACK;
    }
    if (profile->Internet.Mode == G2Internet::SERVICE_TCP_CLIENT) {
        const auto& server = profile->Network;
        m_Internet.SetTcpClient(server.IPAddress, server.Port, server.Username, server.Password, server.NMEA);
        errors += m_Internet.Start(G2Internet::SERVICE_TCP_CLIENT) != 1;
    } else if (profile->Internet.Mode == G2Internet::SERVICE_NTRIP_CLIENT) {
        errors += m_Internet.GetSourceTable(profile->NTRIP.IPAddress, profile->NTRIP.Port, &m_SourceTable, nullptr,
                                            nullptr) != 1;
    }
}

int G2BracketDriver::ConnectInternetNtrip(LPCTSTR mountPoint, int sendNmea)
{
    const auto profile = Profile();
    if (!profile)
        return 0;
    const auto& caster = profile->NTRIP;
    const std::string mount = (mountPoint ? CString(mountPoint) : CString()).ToUtf8();
    m_Internet.RemoveAllNtripClients();
    m_Internet.AddNtripClient(caster.IPAddress, caster.Port, mount.c_str(), caster.Username, caster.Password, sendNmea,
                              0, 1, 3, 1);
    m_Internet.SetGgaInterval(1000);
    if (m_Internet.Start(G2Internet::SERVICE_NTRIP_CLIENT) != 1)
        return 0;
    return SetRoverMode(profile->Correction.Message);
}

std::shared_ptr<const structProfileG2> G2BracketDriver::BeginLinkSetup()
{
    auto profile = Profile();
    if (!profile)
        return profile;
    SilenceWatch(false);
    StopDataOutput();
    return profile;
}

int G2BracketDriver::EndLinkSetup(int errors)
{
    // The outputs are restarted whatever happened.
    StartDataOutput();
    m_DataLinkSetUp = 1;
    SilenceWatch(true);
    return errors == 0 ? 1 : 0;
}

int G2BracketDriver::LinkModeStep(int mode)
{
    enum : UINT { IDS_SETTING_FORMAT = 15150 };
    const auto profile = Profile();
    if (!profile)
        return 0;
    const int format = profile->Correction.Message;
    int errors = 0;
    if (mode == OP_ROVER) {
        if (!IsGeozone())
            errors += LBandServiceOperation(1) != 1;
        GnssServices::Get().SetWaitStatus(CString(CLoadStr(IDS_SETTING_FORMAT)));
        errors += SetRoverMode(format) != 1;
    } else if (mode == OP_BASE) {
        if (!IsGeozone() && format == 128)
            errors += LBandServiceOperation(2) != 1;
        GnssServices::Get().SetWaitStatus(CString(CLoadStr(IDS_SETTING_FORMAT)));
        const auto& station = profile->Reference;
        errors += SetBaseMode(station.Latitude, station.Longitude, station.Height, station.ID, format) != 1;
    }
    return errors == 0 ? 1 : 0;
}

void G2BracketDriver::InternalRadioLink(int mode, int& errors)
{
    enum : UINT { IDS_READING_RADIO = 15143, IDS_WRITING_RADIO = 15144, IDS_INTERNAL_RADIO = 15156 };
    auto status = [](UINT id) { GnssServices::Get().SetWaitStatus(CString(CLoadStr(id))); };
    auto counted = [&errors](int result) { errors += result != VERDICT_ACK; };
    if (mode == OP_READ) {
        status(IDS_READING_RADIO);
        m_RadioConfig.Reset();
        counted(SendLine("[RADIO]"));
        return;
    }
    if (mode == OP_WRITE) {
        status(IDS_WRITING_RADIO);
        const G2DataRadioConfig& radio = m_RadioConfig;
        const auto* power = radio.m_Powers.GetSelected();
        const auto* spacing = radio.m_ChannelSpacings.GetSelected();
        const auto* protocol = radio.m_Protocols.GetSelected();
        // The Geozone's fourth value is always 1; the Orvent sends its
        // numbered list's entry ("Disable" -1).
        const auto* number = radio.m_NetworkIds.GetSelected();
        const int fourth = IsGeozone() ? 1 : number ? number->m_Value : -1;
        counted(SendLine(BracketFormat("[RADIO],%.5lf,%ld,-118,%d,%.1lf,%d,%s", radio.m_StartValue / 1000000.0,
                                       long(power ? power->m_Value : 0), fourth,
                                       (spacing ? spacing->m_Value : 0) / 10.0, protocol ? protocol->m_Value : 0,
                                       radio.m_Setting59 ? "ON" : "OFF")));
        return;
    }
    status(IDS_INTERNAL_RADIO);
    counted(SendLine("[RADIO]ON", -1, 30, 1));
    counted(SendLine("[PRDGPSMODE]RTCM1,ON"));
    counted(SendLine("[PRDGPSTIMEOUT]RTCM1,300"));
    counted(SendLine("[OUTPUT]NONE,,,RADIO"));
}

int G2BracketDriver::StopDataLinkBody(std::initializer_list<const char*> offCommands)
{
    m_Internet.Close();
    int errors = 0;
    StopDataOutput();
    for (const char* command : offCommands)
        errors += SendLine(command) != VERDICT_ACK;
    if (!m_OutputPort.empty())
        errors += SendLine("[OUTPUT]NONE,,," + m_OutputPort) != VERDICT_ACK;
    errors += SendLine("[PRDGPSMODE]RTCM1,OFF") != VERDICT_ACK;
    errors += ResetRtk() != 1;
    m_WorkingData.m_Correction.Clear();
    CommitPosition(0, 0);
    StartDataOutput();
    m_DataLinkSetUp = 0;
    return errors == 0 ? 1 : 0;
}
