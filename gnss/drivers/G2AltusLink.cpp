// The Halvorind-command receivers' correction link: the GPIO lines and the
// power board that select the internal devices, the COM2/COM3 pass-through
// to the internal modem or radio, the modem's three AT dialects (the module
// of models 0x10001/0x40000001, the G24 and the H24 module), the services
// the modem opens (NTRIP server, IP receive, relay server, IP server), the
// internal UHF radio, a receiver port and the controller's internet; then
// the rover or base commands. Also the caster's source table and the NTRIP
// stream through the modem.
#include "G2Altus.h"

#include "G2SharedBodies.h"
#include "GPSConfig.h"
#include "GnssServices.h"
#include "LinkClock.h"
#include "LoadStr.h"
#include "VLBaseApp.h"

#include <cstdio>
#include <cstring>
#include <string>

using namespace altus;

namespace {

enum : UINT {
    IDS_READING_RADIO = 15143, IDS_WRITING_RADIO = 15144, IDS_MODEM_START = 15145, IDS_MODEM_SIGNAL = 15146,
    IDS_MODEM_DATA_CALL = 15147, IDS_MODEM_SOCKET = 15148, IDS_STATION_COMMANDS = 15150,
    IDS_IP_SERVER_G24 = 26656, IDS_IP_SERVER_READY = 26707,
    IDS_MODEM_FIELD_REFUSED = 77100, IDS_BAUD_REFUSED = 77101, IDS_RELAY_LOGIN_MISSING = 77102, IDS_FIELD_SIM_PIN = 77103,
    IDS_FIELD_SERVER = 76714
};

// The link kinds and modem services of the profile.
enum : int { LINK_TOOL = int(0x80000000u) };
enum : int { MOBILE_IP_RECEIVE = 4, MOBILE_NTRIP_SERVER = 0x10, MOBILE_RELAY = 0x40, MOBILE_IP_SERVER = 0x80 };
enum : int { MODEM_UNKNOWN = 0, MODEM_FIRST = 1, MODEM_G24 = 2, MODEM_C24 = 3, MODEM_H24 = 4 };
enum : int { TYPE_ROVER = 1, TYPE_BASE = 2, TYPE_READ_RADIO = 3, TYPE_WRITE_RADIO = 4 };

constexpr DWORD kPowerSwitchSpacingMs = 20000;
constexpr int kSimRounds = 30;

void Status(UINT id) { GnssServices::Get().SetWaitStatus(CString(CLoadStr(id))); }
void Status(LPCTSTR text) { GnssServices::Get().SetWaitStatus(text); }
void Error(LPCTSTR text) { GnssServices::Get().SetWaitError(text); }

bool IsFirstModemModel(unsigned model) { return model == 0x00010001 || model == 0x40000001; }

bool IsModuleModel(unsigned model)
{
    switch (model) {
    case 0x00010002: case 0x00010008: case 0x40000002: case 0x40000004: case 0x40000010: case 0x40000020:
    case 0x80200002: case 0x80410001:
        return true;
    default:
        return false;
    }
}

// How the caster or peer link is used: it decides the waits around the
// socket commands.
enum class Use { Setup, SourceTable, Stream };

}   // namespace

namespace altus {

const char* BaudWord(int baud)
{
    switch (baud) {
    case 1200: return "baud1200";
    case 2400: return "baud2400";
    case 4800: return "baud4800";
    case 9600: return "baud9600";
    case 19200: return "baud19200";
    case 38400: return "baud38400";
    case 57600: return "baud57600";
    case 115200: return "baud115200";
    case 230400: return "baud230400";
    case 460800: return "baud460800";
    default: return nullptr;
    }
}

bool IsQuotedFieldText(const char* text, bool password)
{
    if (!text)
        return false;
    for (const char* p = text; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c < 0x20 || c == 0x7F || c == '"' || (!password && c == ','))
            return false;
    }
    return true;
}

}   // namespace altus

// ---- Sending ----

int G2Altus::SendRaw(const std::string& bytes, int timeoutSeconds, int tries, bool secret)
{
    m_ReplyVerdict = 2;
    return SendCommand(bytes.data(), int(bytes.size()), timeoutSeconds, tries, 1000, secret);
}

bool G2Altus::CheckModemFields(std::initializer_list<ModemField> fields)
{
    for (const ModemField& field : fields) {
        if (IsQuotedFieldText(field.text, field.password))
            continue;
        CString message;
        message.Format(CString(CLoadStr(IDS_MODEM_FIELD_REFUSED)),
                       static_cast<LPCTSTR>(CString(CLoadStr(field.name))));
        Error(message);
        return false;
    }
    return true;
}

// ---- GPIO, power board and pass-through ----

int G2Altus::SetGpioPattern(int pattern)
{
    static const bool kHigh[4][3] = {
        {true, false, false}, {false, true, true}, {true, true, true}, {false, false, true}};
    if (pattern < 0 || pattern > 3)
        return 1;
    int failed = 0;
    for (int line = 0; line < 3; ++line)
        failed += SendTextCommand(FormatCommandLine("setGPIOFunctionality, GP%d, Output, none, %s", line + 1,
                                             kHigh[pattern][line] ? "LevelHigh" : "LevelLow")
                                      .c_str()) != 0;
    return failed == 0 ? 1 : 0;
}

int G2Altus::RestorePortPair(int port, const char* fallback)
{
    const std::string in = GetPortProtocol(port, false), out = GetPortProtocol(port, true);
    if (!in.empty() && !out.empty())
        return SendTextCommand(FormatCommandLine("setDataInOut, COM%d, %s, %s", port, in.c_str(), out.c_str()).c_str());
    return SendTextCommand(FormatCommandLine("setDataInOut, COM%d, %s", port, fallback).c_str());
}

int G2Altus::SetPowerBoardSwitch(int on)
{
    int failed = 0;
    for (const char* line : {"getDataInOut, COM1", "getDataInOut, COM3", "setDataInOut, COM1, DC1, DC2",
                             "setDataInOut, COM3, DC2, DC1"})
        failed += SendTextCommand(line) != 0;
    char terminators[5] = {};
    m_Port.GetTerminators(terminators);
    m_Port.SetFrameMode(2, 0);
    m_Port.SetTerminators("\n");
    // The board takes a switch only 20 s after the last one, whichever
    // operation sent it.
    const DWORD since = m_pClock->Now() - m_PowerSwitchTick;
    if (m_PowerSwitchTick != 0 && since < kPowerSwitchSpacingMs)
        Pause(kPowerSwitchSpacingMs - since);
    failed += SendRaw(on == 1 ? "#PSPO,1\n" : "#PSPO,0\n", 1) != 0;
    m_PowerSwitchTick = m_pClock->Now();
    if (m_PowerSwitchTick == 0)
        m_PowerSwitchTick = 1;
    m_Port.SetTerminators(terminators);
    m_Port.SetFrameMode(32, 0);
    SendTextCommand("SSSSSSSSSS", 0, -1, 2);
    failed += RestorePortPair(3, "CMD, SBF+NMEA") != 0;
    failed += RestorePortPair(1, "CMD, SBF+NMEA") != 0;
    return failed == 0 ? 1 : 0;
}

int G2Altus::SetPassThrough(int on)
{
    if (on == 1) {
        int failed = 0;
        if (IsBasicModel(ModelCode()))
            failed += SendTextCommand("setDaisyChainMode, all, Raw") != 0;
        for (const char* line : {"getDataInOut, COM2", "getDataInOut, COM3", "setDataInOut, COM2, CMD, SBF+NMEA",
                                 "setDataInOut, COM2, DC1, DC2", "setDataInOut, COM3, DC2, DC1"})
            failed += SendTextCommand(line) != 0;
        return failed == 0 ? 1 : 0;
    }
    SendTextCommand("SSSSSSSSSS", 0, -1, 2);
    int failed = RestorePortPair(3, "CMD, SBF+NMEA") != 0;
    failed += RestorePortPair(2, "none, none") != 0;
    return failed == 0 ? 1 : 0;
}

// ---- Modem building blocks ----

int G2Altus::WakeModem(bool firstKind)
{
    for (int round = 0; round < 5; ++round) {
        if (GetCancel())
            return 0;
        Pause(1000);
        if (firstKind) {
            SendRaw("+++", 3);
            Pause(1000);
            if (SendTextCommand("ate0", 0, 1) == 0)
                return 1;
        } else {
            SendRaw("+++", 1);
            Pause(1000);
            SendRaw("\r", 1);
            if (SendRaw("ate0\r", 1) == 0)
                return 1;
        }
    }
    return 0;
}

int G2Altus::OpenModemSocket(const char* host, int port, int use)
{
    const int kind = m_ModemKind.load();
    const Use how = static_cast<Use>(use);
    if (kind == MODEM_FIRST && how != Use::Setup) {
        if (!WakeModem(true))
            return 0;
        SendTextCommand("at*e2ipc");
        return SendTextCommand(FormatCommandLine("at*e2ipo=1,\"%s\",%d", host, port).c_str(), 0, 15, 30) == 0 ? 1 : 0;
    }
    const bool g24 = kind == MODEM_G24 || (kind == MODEM_C24 && how != Use::Setup);
    if (!g24 && kind != MODEM_H24)
        return 0;
    if (how != Use::Setup && !WakeModem(false))
        return 0;
    const bool watchOff = how == Use::SourceTable || (kind == MODEM_H24 && how == Use::Stream);
    if (watchOff)
        m_Port.InactivityNotices = 0;
    SendRaw("at+mipclose=1\r");
    int sent;
    if (g24) {
        if (how == Use::SourceTable)
            Pause(10000);
        const std::string open = FormatCommandLine("at+mipodm=1,0,\"%s\",%d,0\r", host, port);
        sent = how == Use::SourceTable ? SendRaw(open, 30, 2) : SendRaw(open, 15, 30);
    } else {
        Pause(3000);
        sent = SendRaw(FormatCommandLine("at+mipopen=1,1,8001,\"%s\",%d,0,1,0\r", host, port), 150);
    }
    if (watchOff)
        m_Port.InactivityNotices = 1;
    return sent == 0 ? 1 : 0;
}

// The peer's greeting: a position first when the peer wants one, then the
// log-in line twice.
void G2Altus::GreetPeer(const structProfileG2& profile)
{
    if (profile.Network.NMEA == 1) {
        const std::string gga = m_pModemInternet->BuildGga();
        if (!gga.empty())
            SendRaw(gga + "\r\n", 0);
    }
    std::string uid;
    if (G2Internet::SendUid(profile.Network.Username, profile.Network.Password, uid) != 1)
        return;
    SendRaw(uid, 0, 1, true);
    Pause(1000);
    SendRaw(uid, 0, 1, true);
}

// ---- The modem part of the set-up ----

int G2Altus::RunFirstModem(const structProfileG2& profile)
{
    m_ModemKind = MODEM_FIRST;
    const auto& gsm = profile.GSM;
    if (!WakeModem(true))
        return 0;
    if (gsm.PIN[0])
        SendTextCommand(FormatCommandLine("at+cpin=\"%s\"", gsm.PIN).c_str(), 0, -1, 1, 1000, true);
    int failed = SendTextCommand("at*e2est=2") != 0;
    failed += SendTextCommand("at*e2ips=2,8,2,1020,1,64") != 0;
    SendTextCommand("at*e2ipa=0,1");
    failed += SendTextCommand(FormatCommandLine("at+cgdcont=1,\"ipv4\",\"%s\"", gsm.APN).c_str()) != 0;
    failed += SendTextCommand(
                  FormatCommandLine("at*enad=1,\"GPRS 1\",\"%s\",\"%s\",1", gsm.Username, gsm.Password).c_str(), 0, -1, 1,
                  1000, true) != 0;
    if (failed)
        return 0;
    Status(IDS_MODEM_SIGNAL);
    Pause(15000);
    if (SendTextCommand("at+csq", 0, -1, 20) != 0) {
        Error(L"Unable to obtain signal from service provider.");
        return 0;
    }
    Status(IDS_MODEM_DATA_CALL);
    if (SendTextCommand("at*e2ipa=1,1", 0, 15, 5) != 0)
        return 0;
    if (profile.Mobile.Mode != MOBILE_IP_RECEIVE)
        return 1;
    SendTextCommand("at*e2ipc");
    Status(IDS_MODEM_SOCKET);
    if (SendTextCommand(FormatCommandLine("at*e2ipo=1,\"%s\",%d", profile.Network.IPAddress, int(profile.Network.Port)).c_str(),
                        0, 15, 30) != 0)
        return 0;
    GreetPeer(profile);
    return 1;
}

int G2Altus::RunH24DataCall(const structProfileG2& profile)
{
    const auto& gsm = profile.GSM;
    SendRaw("at+mipcall=1,0\r");
    bool ready = false, pinSent = false;
    for (int round = 0; round < kSimRounds && !ready; ++round) {
        if (GetCancel())
            return 0;
        if (SendRaw("at+cpin?\r") == 0) {
            const CString reply = Locked(m_CpinReply);
            if (reply.Find(L"READY") >= 0) {
                ready = true;
                break;
            }
            if (reply.Find(L"SIM PIN") >= 0 && !pinSent) {
                SendRaw(FormatCommandLine("at+cpin=\"%s\"\r", gsm.PIN), -1, 1, true);
                pinSent = true;
            }
        }
        Pause(1000);
    }
    if (!ready) {
        Error(L"The SIM is not ready with the supplied PIN.");
        return 0;
    }
    Status(IDS_MODEM_SIGNAL);
    if (SendRaw("at+csq\r", -1, 60) != 0) {
        Error(L"Unable to obtain signal from service provider.");
        return 0;
    }
    Status(L"Creating wireless link");
    Pause(3000);
    int failed;
    if (!gsm.Username[0] && !gsm.Password[0])
        failed = SendRaw("at+mpauth=1,0\r") != 0;
    else
        failed = SendRaw(FormatCommandLine("at+mpauth=1,1,\"%s\",\"%s\"\r", gsm.Password, gsm.Username), -1, 1, true) != 0;
    failed += SendRaw(FormatCommandLine("at+cgdcont=1,\"IP\",\"%s\"\r", gsm.APN), 30) != 0;
    failed += SendRaw("at+mipcall=1,1,1\r", 30) != 0;
    if (failed) {
        Error(L"Unable to create wireless link.");
        return 0;
    }
    return 1;
}

int G2Altus::RunG24DataCall(const structProfileG2& profile)
{
    const auto& gsm = profile.GSM;
    SendRaw("at+mipclose=1\r");
    Pause(4000);
    SendRaw("at+mipcall=0\r");
    if (gsm.PIN[0])
        SendRaw(FormatCommandLine("at+cpin=\"%s\"\r", gsm.PIN), -1, 1, true);
    Status(IDS_MODEM_SIGNAL);
    if (SendRaw("at+csq\r", -1, 90) != 0) {
        Error(L"Unable to obtain signal from service provider.");
        return 0;
    }
    Status(L"Creating wireless link");
    if (SendRaw(FormatCommandLine("at+mipcall=1,\"%s\",\"%s\",\"%s\"\r", gsm.APN, gsm.Username, gsm.Password), 30, 1, true) !=
        0) {
        Error(L"Unable to create wireless link.");
        return 0;
    }
    return 1;
}

int G2Altus::RunModemService(const structProfileG2& profile, int type)
{
    const int kind = m_ModemKind.load();
    const bool restart = m_Reconnecting.load() == 1;
    G2DataCorrection& correction = m_WorkingData.m_Correction;
    switch (profile.Mobile.Mode) {
    case MOBILE_IP_SERVER: {
        if (kind == MODEM_G24)
            Error(CString(CLoadStr(IDS_IP_SERVER_G24)));
        if (kind != MODEM_H24)
            return 0;
        if (!restart) {
            SendRaw("at+mipclose=1\r");
            Pause(3000);
        }
        if (SendRaw(FormatCommandLine("at+mipopen=1,1,%d,\"0.0.0.0\",0,0,1,0\r", int(profile.Network.Port)), 150) != 0)
            return 0;
        if (!restart) {
            CString ready;
            ready.Format(CString(CLoadStr(IDS_IP_SERVER_READY)), static_cast<LPCTSTR>(correction.m_ServerHost),
                         int(correction.m_ServerPort));
            GnssServices::Get().SetWaitResult(ready);
        }
        correction.m_LinkStatus = L"Waiting for connection";
        std::lock_guard<std::mutex> guard(m_StateLock);
        m_CorrectionInput = "ASCIIIN";
        return 1;
    }
    case MOBILE_RELAY: {
        const auto& relay = profile.NetServer;
        if (!OpenModemSocket(relay.IPAddress, relay.Port, int(Use::Setup)))
            return 0;
        if (type != TYPE_ROVER && type != TYPE_BASE)
            return 1;
        std::string request;
        const int built = type == TYPE_ROVER ? m_Internet.BuildFixedAuthRequest(relay.BaseID, request)
                                             : m_Internet.BuildFixedSourceRequest(relay.BaseID, request);
        if (built != 1) {
            Error(CString(CLoadStr(IDS_RELAY_LOGIN_MISSING)));
            return 0;
        }
        return SendRaw(request, 15, 30, true) == 0 ? 1 : 0;
    }
    case MOBILE_NTRIP_SERVER: {
        const auto& caster = profile.NTRIP;
        if (!OpenModemSocket(caster.IPAddress, caster.Port, int(Use::Setup)))
            return 0;
        Status(L"Initializing NTRIPServer");
        std::string request;
        if (G2Internet::BuildNtripServerRequest(1, caster.CasterMountpoint, caster.Password, request) != 1)
            return 0;
        m_SourceTableMode = 1;
        const int sent = SendRaw(request, 15, 1, true);
        m_SourceTableMode = 0;
        return sent == 0 ? 1 : 0;
    }
    case MOBILE_IP_RECEIVE:
        if (!OpenModemSocket(profile.Network.IPAddress, profile.Network.Port, int(Use::Setup)))
            return 0;
        GreetPeer(profile);
        return 1;
    default:
        return 1;
    }
}

int G2Altus::RunModemLink(const structProfileG2& profile, int type)
{
    const unsigned model = profile.Model;
    if (IsFirstModemModel(model))
        return RunFirstModem(profile);
    if (!IsModuleModel(model))
        return 1;
    if (!WakeModem(false))
        return 0;
    Pause(1000);
    if (SendRaw("ati7\r", -1, 6) != 0)
        return 0;
    const int kind = m_ModemKind.load();
    if (kind == MODEM_H24) {
        if (m_Reconnecting.load() != 1 && !RunH24DataCall(profile))
            return 0;
    } else if (kind == MODEM_G24) {
        if (!RunG24DataCall(profile))
            return 0;
    } else {
        return 0;
    }
    return RunModemService(profile, type);
}

// The texts a modem or receiver command carries in quoted or
// comma-separated fields: refused, with the field named, when they could
// end the field or the command.
bool G2Altus::CheckModemProfile(const structProfileG2& profile)
{
    const auto& gsm = profile.GSM;
    return CheckModemFields({{gsm.APN, IDS_CMDFIELD_APN, false},
                             {gsm.Username, IDS_CMDFIELD_APN_USER, false},
                             {gsm.Password, IDS_CMDFIELD_APN_PASSWORD, true},
                             {gsm.PIN, IDS_FIELD_SIM_PIN, true},
                             {profile.Network.IPAddress, IDS_FIELD_SERVER, false},
                             {profile.NetServer.IPAddress, IDS_FIELD_SERVER, false},
                             {profile.NetServer.BaseID, IDS_CMDFIELD_MOUNT, false},
                             {profile.NTRIP.IPAddress, IDS_CMDFIELD_CASTER_HOST, false},
                             {profile.NTRIP.CasterMountpoint, IDS_CMDFIELD_MOUNT, false}});
}

// ---- The set-up ----

void G2Altus::AdjustLinkProfile(const structProfileG2& profile)
{
    const int kind = profile.Correction.Mode;
    if (!m_pConfig)
        return;
    if (kind == LINK_TOOL) {
        m_pConfig->ChangeActiveProfile([](structProfileG2& p) {
            p.Correction.Port.Port = 2;
            p.Correction.Port.Baud = 115200;
            p.Correction.Port.Flow = 2;
        });
        return;
    }
    if (profile.Correction.Port.Port != 2 || (kind != LINK_RADIO && kind != LINK_GSM))
        return;
    const unsigned model = profile.Model;
    m_pConfig->ChangeActiveProfile([model](structProfileG2& p) {
        p.Correction.Port.Baud = 115200;
        if (IsFirstModemModel(model))
            p.Correction.Port.Flow = 0;
        else if (IsModuleModel(model))
            p.Correction.Port.Flow = 2;
    });
    m_pConfig->SaveActiveProfile();
    GnssServices::Get().SaveSettings();
}

int G2Altus::SetupDataLink(int mode, int argument, const int* linkValues)
{
    (void)argument;
    (void)linkValues;
    m_Port.InactivityNotices = 0;
    StopDataOutput();
    {
        std::lock_guard<std::mutex> guard(m_StateLock);
        m_CorrectionInput = "none";
    }
    int v = SendTextCommand("setNMEAOutput, Stream8, none, none, off") != 0;
    AdjustLinkProfile(*Profile());
    const auto profile = Profile();
    const int kind = profile->Correction.Mode;
    const char* portName = profile->Correction.Port.Port == 0 ? "COM3" : "COM2";
    {
        std::lock_guard<std::mutex> guard(m_StateLock);
        m_CorrectionPort = portName;
    }
    if (kind == LINK_TOOL || kind == LINK_RECEIVER || kind == LINK_RADIO || kind == LINK_GSM || kind == LINK_INTERNET) {
        const char* baud = BaudWord(profile->Correction.Port.Baud);
        if (!baud) {
            CString message;
            message.Format(CString(CLoadStr(IDS_BAUD_REFUSED)), profile->Correction.Port.Baud);
            Error(message);
            v = 1;
        } else {
            v = SendTextCommand(FormatCommandLine("setCOMSettings, %s, %s, bits8, No, bit1, %s", portName, baud,
                                           profile->Correction.Port.Flow == 2 ? "RTS|CTS" : "none")
                                    .c_str()) != 0;
        }
    }
    if (v == 0) {
        switch (kind) {
        case LINK_GSM: v = SetUpModem(*profile, mode); break;
        case LINK_RADIO: v = SetUpInternalRadio(*profile, mode); break;
        case LINK_RECEIVER:
            SetPowerBoardSwitch(0);
            SetGpioPattern(2);
            UpdatePvtMode(L"RTKFloat+RTKFixed", CString());
            break;
        case LINK_INTERNET: v = SetUpControllerInternet(*profile); break;
        case LINK_TOOL:
            Status(L"Accessing internal UHF");
            SetGpioPattern(0);
            SetPassThrough(1);
            GnssServices::Get().SetWaitResult(L"The internal UHF is ready for ZADireza.");
            break;
        default: break;
        }
    }
    if (v == 0 && kind != LINK_TOOL) {
        if (mode == TYPE_ROVER) {
            Status(IDS_STATION_COMMANDS);
            v = SetRoverMode(profile->Correction.Message) != 1;
        } else if (mode == TYPE_BASE) {
            Status(IDS_STATION_COMMANDS);
            const auto& station = profile->Reference;
            v = SetBaseMode(station.Latitude, station.Longitude, station.Height, station.ID,
                            profile->Correction.Message) != 1;
        }
    }
    if (kind != LINK_TOOL)
        StartDataOutput();
    m_Port.InactivityNotices = 1;
    m_DataLinkSetUp = v == 0 ? 1 : 0;
    return v == 0 ? 1 : 0;
}

int G2Altus::SetUpModem(const structProfileG2& profile, int type)
{
    if (!CheckModemProfile(profile))
        return 1;
    m_SourceTable.RemoveAll();
    SetGpioPattern(1);
    SetPowerBoardSwitch(1);
    SetPassThrough(1);
    Status(IDS_MODEM_START);
    const int ok = RunModemLink(profile, type);
    SetPassThrough(0);
    int v = ok ? 0 : 1;
    if (!ok) {
        SetPowerBoardSwitch(0);
    } else if (profile.Mobile.Mode == MOBILE_IP_RECEIVE && profile.Network.NMEA == 1) {
        v = SendTextCommand("setNMEAOutput, Stream8, COM2, GGA, sec5") != 0;
    }
    UpdatePvtMode(L"RTKFloat+RTKFixed", CString());
    if (m_Reconnecting.load() == 1 && v != 0) {
        m_WorkingData.m_Correction.m_LinkStatus = L"Restart failed";
        v = 0;
    }
    return v;
}

int G2Altus::SetUpInternalRadio(const structProfileG2& profile, int type)
{
    SetPowerBoardSwitch(0);
    const int family = profile.Radio.Model;
    const int port = profile.Correction.Port.Port;
    int v = 0;
    bool known = true;
    if (family == 2 || family == 0x2000000)
        SetGpioPattern(2);
    else if (family == 0x800 || family == 0x4000000)
        SetGpioPattern(port == 1 ? 2 : port == 2 ? 0 : -1);
    else
        known = false;
    if (known && (type == TYPE_READ_RADIO || type == TYPE_WRITE_RADIO)) {
        Status(type == TYPE_READ_RADIO ? IDS_READING_RADIO : IDS_WRITING_RADIO);
        SetPassThrough(1);
        const int done = type == TYPE_READ_RADIO ? ReadRadioSettings(family) : WriteRadioSettings(family);
        v = done == 1 ? 0 : 1;
        if (type == TYPE_READ_RADIO && family == 0x4000000 && InstrumentKind() == KIND_ROVER)
            m_RadioConfig.m_Powers.RemoveAll();
        SetPassThrough(0);
    }
    UpdatePvtMode(L"RTKFloat+RTKFixed", CString());
    return v;
}

int G2Altus::SetUpControllerInternet(const structProfileG2& profile)
{
    Status(L"Testing internet connection");
    SetPowerBoardSwitch(0);
    SetGpioPattern(2);
    UpdatePvtMode(L"RTKFloat+RTKFixed", CString());
    SendTextCommand("setNMEAOutput, Stream8, none, none, off");
    // Corrections go to the controller's correction port when one is named,
    // else straight down the receiver link.
    if (profile.Internet.DataPort != 0) {
        m_Internet.SetRelayMode(G2Internet::RELAY_PORT);
        m_Internet.SetLinkOptions(profile.Internet.DataPort, profile.Correction.Port.Baud, 8, 1, 0);
    } else {
        m_Internet.SetRelayMode(G2Internet::RELAY_WRITE_DATA);
    }
    switch (profile.Internet.Mode) {
    case G2Internet::SERVICE_TCP_CLIENT: {
        const auto& n = profile.Network;
        if (m_Internet.SetTcpClient(n.IPAddress, n.Port, n.Username, n.Password, n.NMEA) != 1)
            return 1;
        return m_Internet.Start(G2Internet::SERVICE_TCP_CLIENT) == 1 ? 0 : 1;
    }
    case G2Internet::SERVICE_NTRIP_CLIENT:
        Status(L"Testing internet connection");
        return m_Internet.GetSourceTable(profile.NTRIP.IPAddress, profile.NTRIP.Port, &m_SourceTable, nullptr,
                                         nullptr) == 1
                   ? 0
                   : 1;
    case G2Internet::SERVICE_NTRIP_SERVER: {
        Status(L"Initializing NTRIPServer");
        const auto& c = profile.NTRIP;
        if (m_Internet.SetNtripServer(c.IPAddress, c.Port, c.CasterMountpoint, c.Password) != 1)
            return 1;
        return m_Internet.Start(G2Internet::SERVICE_NTRIP_SERVER) == 1 ? 0 : 1;
    }
    default:
        return 0;
    }
}

// ---- Closing ----

int G2Altus::StopDataLink()
{
    StopDataOutput();
    m_Internet.Close();
    UpdatePvtMode(L"StandAlone+DGPS", CString());
    int r = 0;
    const auto profile = Profile();
    if (m_DataLinkSetUp == 1 && profile->Correction.Mode == LINK_GSM) {
        Status(L"Closing mobile connection");
        r = SendTextCommand("setNMEAOutput, Stream8, none, none, off") != 0;
        SetPassThrough(1);
        const int kind = m_ModemKind.load();
        if (kind == MODEM_FIRST) {
            if (WakeModem(true)) {
                SendTextCommand("at*e2ipc");
                r = 0;
            } else {
                r = 1;
            }
        } else if (kind >= MODEM_G24 && kind <= MODEM_H24) {
            if (WakeModem(false)) {
                SendRaw("at+mipclose=1\r");
                r = 0;
            } else {
                r = 1;
            }
        }
        SetPassThrough(0);
        SetPowerBoardSwitch(0);
    }
    m_WorkingData.m_Correction.m_LinkStatus = L"Disconnected";
    CommitPosition(0, 0);
    StartDataOutput();
    m_DataLinkSetUp = 0;
    return r == 0 ? 1 : 0;
}

// ---- The caster through the modem ----

void G2Altus::SetModemKindByModel(unsigned model)
{
    if (m_ModemKind.load() != MODEM_UNKNOWN)
        return;
    if (IsFirstModemModel(model))
        m_ModemKind = MODEM_FIRST;
    if (IsFirstModemModel(model) || IsModuleModel(model)) {
        std::lock_guard<std::mutex> guard(m_StateLock);
        m_CorrectionPort = "COM2";
    }
}

int G2Altus::GetNtripSourceTable(int argument)
{
    (void)argument;
    StopDataOutput();
    const auto profile = Profile();
    int ok = 1;
    if (profile->Correction.Mode == LINK_GSM) {
        if (m_SourceTable.GetCount() == 0) {
            ok = 0;
            if (CheckModemFields({{profile->NTRIP.IPAddress, IDS_CMDFIELD_CASTER_HOST, false}})) {
                SetPassThrough(1);
                SetModemKindByModel(profile->Model);
                if (OpenModemSocket(profile->NTRIP.IPAddress, profile->NTRIP.Port, int(Use::SourceTable))) {
                    m_pModemInternet->ClearSourceTable();
                    const std::string request = G2Internet::BuildSourceTableRequest(nullptr, nullptr);
                    m_SourceTableMode = 1;
                    ok = SendRaw(request, 20) == 0 ? 1 : 0;
                    if (!ok)
                        m_pModemInternet->ClearSourceTable();
                    m_SourceTableMode = 0;
                }
                SetPassThrough(0);
            }
        }
    } else if (profile->Correction.Mode == LINK_INTERNET) {
        ok = m_Internet.GetSourceTable(profile->NTRIP.IPAddress, profile->NTRIP.Port, &m_SourceTable, nullptr,
                                       nullptr) == 1;
    }
    StartDataOutput();
    return ok ? 1 : 0;
}

int G2Altus::ConnectNtrip(LPCTSTR mountPoint, int format, int sendNmea)
{
    (void)format;
    StopDataOutput();
    const auto profile = Profile();
    const CString mountText = mountPoint ? CString(mountPoint) : CString();
    const std::string mount = mountText.ToUtf8();
    int ok = 1;
    if (profile->Correction.Mode == LINK_GSM) {
        ok = 0;
        const auto& caster = profile->NTRIP;
        std::string request;
        if (CheckModemFields({{caster.IPAddress, IDS_CMDFIELD_CASTER_HOST, false},
                              {mount.c_str(), IDS_CMDFIELD_MOUNT, false},
                              {caster.Username, IDS_CMDFIELD_CASTER_USER, false}}) &&
            m_Internet.BuildNtripClientRequest(1, mount, caster.Username, caster.Password, request) == 1) {
            SetPassThrough(1);
            if (OpenModemSocket(caster.IPAddress, caster.Port, int(Use::Stream))) {
                m_SourceTableMode = 1;
                ok = SendRaw(request, 20, 1, true) == 0 ? 1 : 0;
                m_SourceTableMode = 0;
            }
            SetPassThrough(0);
        }
        if (ok && sendNmea == 1)
            ok = SendTextCommand("setNMEAOutput, Stream8, COM2, GGA, sec5") == 0 ? 1 : 0;
        else if (SendTextCommand("setNMEAOutput, Stream8, none, none, off") != 0)
            ok = 0;
    } else if (profile->Correction.Mode == LINK_INTERNET) {
        ok = ListenerConnectNtrip(*this, mountPoint, sendNmea);
    }
    SetRoverMode(profile->Correction.Message);
    StartDataOutput();
    return ok ? 1 : 0;
}
