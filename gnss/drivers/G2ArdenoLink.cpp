// The "#sic" correction links: a cable, the internal UHF radio, the
// cellular modem as NTRIP client or server, the controller's internet, the
// radio-link port; rover and base; the caster's source table through the
// receiver; and the link answers of the reply parser.
#include "G2Ardeno.h"

#include "G2Internet.h"
#include "G2SharedBodies.h"
#include "GPSConfig.h"
#include "GnssServices.h"
#include "LoadStr.h"

#include <cstdio>
#include <string>

namespace {

// Text ids passed to WaitStatus: the first while SetupModem runs, the second before SetupDataLink
// switches the work mode.
enum : UINT { IDS_CONFIGURING_MODEM = 15146, IDS_SETTING_FORMAT = 15150 };

// Model codes for which SetupDataLink zeroes the profile's Internet.DataPort. With the port at 0
// the controller link picks the bluetooth command instead of the cable one.
const unsigned kArdenoRelayOverLink[] = {0x00030080, 0x00030800, 0x80030010, 0x80030020, 0x80040004,
                                         0x80040008, 0x80240002, 0x80240008, 0x80400080};

// Builds one command line of at most kMaxCommandLine characters. A line that would be cut short,
// or a formatting error, gives an empty string, so a truncated command is never returned. The
// values go through C varargs: pass const char*, int or double, never a std::string, and keep the
// types in step with the format.
template <class... Values> std::string ArdenoLinkFormat(const char* format, Values... values)
{
    // The extra byte holds the terminator, which the count returned by snprintf leaves out; hence
    // the strict "less than" in the return line.
    char text[kMaxCommandLine + 1];
    const int n = std::snprintf(text, sizeof text, format, values...);
    return n > 0 && std::size_t(n) < sizeof text ? std::string(text, std::size_t(n)) : std::string();
}

// An empty APN log-in is sent as one blank.
const char* OrBlank(const char* text) { return text && *text ? text : " "; }

} // namespace

// Turns the profile's message code into the word that SetBaseMode sends. Codes without a case of
// their own, such as the 2 that SetBaseMode uses when there is no profile, come out as "rtcm30".
const char* G2Ardeno::BaseFormatWord(int format)
{
    switch (format) {
    case 1: return "rtcm23";
    case 4: return "cmr";
    case 0x1000: return "scmrx";
    case 0x2000: return "rtcm32";
    default: return "rtcm30";
    }
}

// Selects the profile's correction link on the receiver and then, for rover or base, switches the
// work mode. Each step adds 1 to a failure count, and any failure ends in 0. The result is 1 only
// when the link step and the mode step, if there is one, have both succeeded.
int G2Ardeno::SetupDataLink(int mode, int argument, const int* linkValues)
{
    (void)argument;
    (void)linkValues;
    if (!Recognised())
        return 0;
    const unsigned model = ModelCode();
    // Must run before Profile() is called below, so that the DataPort test in the controller case
    // sees the zero.
    for (unsigned relay : kArdenoRelayOverLink)
        if (relay == model && m_pConfig)
            m_pConfig->ChangeActiveProfile([](structProfileG2& p) { p.Internet.DataPort = 0; });
    const auto profile = Profile();
    if (!profile)
        return 0;
    const int dialect = m_Dialect.load();
    const int link = profile->Correction.Mode;
    const auto& reference = profile->Reference;
    int failures = 0;
    // Dialect 5 gets the base coordinates here, because its branch of SetBaseMode sends none. The
    // antenna height is added to the point's height, the reverse of what ParseGga does: a point at
    // 100.0 with an antenna of 1.8 is sent as 101.8000. The answer does not enter the failure
    // count.
    if (mode == OP_BASE && dialect == 5) {
        Pause(5000);
        SendSic(ArdenoLinkFormat("#sic,,set,gnss.base.start_position,%.10f|%.10f|%.4f", reference.Latitude,
                                 reference.Longitude, reference.Height + AntennaHeight()));
    }
    switch (link) {
    case LINK_CABLE:
        failures += SendSic("#sic,,set,device.cur_datalink,ext", 3, 3) != VERDICT_ACK;
        WaitModeSwitch();
        break;
    case LINK_UHF:
        failures += SendSic("#sic,,set,device.cur_datalink,uhf", 3, 3) != VERDICT_ACK;
        WaitModeSwitch();
        // Reading or writing radio settings happens only in these two modes, after the radio has
        // become the current link. Rover and base just switch to it.
        if (mode == OP_READ)
            failures += ReadRadio() != 1;
        else if (mode == OP_WRITE)
            failures += WriteRadio() != 1;
        break;
    case LINK_MODEM: failures += SetupModem() != 1; break;
    case LINK_CONTROLLER: {
        // A nonzero DataPort means the controller's data arrives by cable, so the receiver listens
        // on "ext". With 0 it comes over bluetooth, a link that dialect 5 spells out and the other
        // dialects call "blue".
        const bool serial = profile->Internet.DataPort != 0;
        const char* command = serial ? "#sic,,set,device.cur_datalink,ext"
                              : dialect == 5 ? "#sic,,set,device.cur_datalink,bluetooth"
                                             : "#sic,,set,device.cur_datalink,blue";
        failures += SendSic(command, 3, 3) != VERDICT_ACK;
        WaitModeSwitch();
        // The cable's baud rate goes into the profile before ListenerSetupInternetLink runs, so it
        // is already stored when the link is set up.
        if (serial && m_pConfig)
            m_pConfig->ChangeActiveProfile([](structProfileG2& p) { p.Correction.Port.Baud = 19200; });
        failures += ListenerSetupInternetLink(*this) != 1;
        break;
    }
    case LINK_RADIO_PORT: failures += SendSic("#sic,,set,device.cur_datalink,slink", 3, 3) != VERDICT_ACK; break;
    default: break;
    }
    // A failed link stops the set-up here, so the receiver is not moved to rover or base without
    // its corrections link.
    if (failures != 0)
        return 0;
    // With no link kind, or in another mode such as reading or writing the radio, the work mode
    // stays as it is and the set-up counts as done.
    if (link != LINK_NONE_KIND && (mode == OP_ROVER || mode == OP_BASE)) {
        WaitStatus(IDS_SETTING_FORMAT);
        const int r = mode == OP_ROVER ? SetRoverMode(profile->Correction.Message)
                                       : SetBaseMode(reference.Latitude, reference.Longitude, reference.Height,
                                                     reference.ID, profile->Correction.Message);
        if (r != 1)
            return 0;
    }
    // Set only on this path, after every step has succeeded; StopDataLink clears it again.
    m_DataLinkSetUp = 1;
    return 1;
}

// Prepares the cellular modem as NTRIP client or server. The client is set up without a
// mountpoint, since that is chosen later through ConnectNtrip; the server gets its mountpoint here
// and starts sending. Dialect 5 takes one setting per command, while the others pack them all into
// a single "network.allpara" line.
int G2Ardeno::SetupModem()
{
    const auto profile = Profile();
    const auto& caster = profile->NTRIP;
    const auto& gsm = profile->GSM;
    const int modemMode = profile->Mobile.Mode;
    const CString mount = ProfileText(caster.CasterMountpoint);
    // Done before anything is sent, because these texts are pasted into commands whose fields are
    // split by separators. The mountpoint is checked for a server only; a client passes an empty
    // one.
    if (!CheckCasterFields(*profile, modemMode == MODEM_SERVER ? static_cast<LPCTSTR>(mount) : L"") ||
        !CheckUserField(ProfileText(caster.Username), IDS_CMDFIELD_CASTER_USER, true) ||
        !CheckCommandFields({{ProfileText(gsm.APN), IDS_CMDFIELD_APN},
                             {ProfileText(gsm.Username), IDS_CMDFIELD_APN_USER},
                             {ProfileText(gsm.Password), IDS_CMDFIELD_APN_PASSWORD}}) ||
        !CheckUserField(ProfileText(gsm.Username), IDS_CMDFIELD_APN_USER, true))
        return 0;
    // Switched off because the set-up has pauses of up to 45 seconds. Both exits below switch it
    // on again, so a new return added in between must do the same.
    m_Port.InactivityNotices = 0;
    WaitStatus(IDS_CONFIGURING_MODEM);
    // GetNtripSourceTable returns at once while the table has entries. Emptying it makes the next
    // request fetch the table through the newly configured modem.
    m_SourceTable.RemoveAll();
    const int dialect = m_Dialect.load();
    int result = 1;
    if (dialect != 5) {
        if (modemMode == MODEM_CLIENT) {
            // The empty field after the port is the mountpoint, which ConnectNtrip fills in when
            // it sends this line again. Commands that carry a password pass true as the last
            // argument, here and in the rest of the file; keep that when adding one.
            const int params = SendSic(ArdenoLinkFormat("#sic,,set,network.allpara,Ardeno|Ardeno|||MODEGPRS|MODENTRIP|"
                                                        "%s|%d||%s:%s|%s|%s|%s|||OFF||",
                                                        caster.IPAddress, int(caster.Port), caster.Username,
                                                        caster.Password, gsm.APN, gsm.Username, gsm.Password),
                                       -1, 1, true);
            const int network = SendSic("#sic,,set,device.cur_datalink,network", 60, 1);
            // Both answers are needed. A failure sets the error text and the result but does not
            // return, so the inactivity notices are still restored below.
            if (params != VERDICT_ACK || network != VERDICT_ACK) {
                GnssServices::Get().SetWaitError(L"Unable to obtain signal from service provider.");
                result = 0;
            }
        } else if (modemMode == MODEM_SERVER) {
            // The server order is base mode, network link, parameters, then init, with 45 seconds
            // for the network and 30 after init. The mountpoint also fills the first two fields,
            // where the client sends "Ardeno". These answers are not counted, so the result stays
            // 1.
            const char* m = caster.CasterMountpoint;
            SendSic("#sic,,set,device.sys_mode,base");
            WaitModeSwitch();
            SendSic("#sic,,set,device.cur_datalink,network");
            Pause(45000);
            SendSic(ArdenoLinkFormat("#sic,,set,network.allpara,%s|%s|||MODEGPRS|MODEARDENO|%s|%d|%s|%s:%s|%s|%s|%s|||"
                                     "OFF||",
                                     m, m, caster.IPAddress, int(caster.Port), m, caster.Username, caster.Password,
                                     gsm.APN, gsm.Username, gsm.Password),
                    -1, 1, true);
            SendSic("#sic,,set,network.init");
            Pause(30000);
        }
        m_Port.InactivityNotices = 1;
        return result;
    }
    // Output is stopped while dialect 5 is configured and started again at the end, whether or not
    // a step failed.
    StopDataOutput();
    int failures = 0;
    const bool server = modemMode == MODEM_SERVER;
    if (modemMode == MODEM_CLIENT || server) {
        if (server) {
            SendSic("#sic,,set,device.cur_sysmode,base");
            WaitModeSwitch();
        } else {
            // The client path pauses 3 seconds around each of the next steps. The server path has
            // its wait in the mode switch instead.
            Pause(3000);
        }
        const int link = SendSic("#sic,,set,device.cur_datalink,cellular_net", 60, 1);
        if (!server)
            Pause(3000);
        const int enable = SendSic("#sic,,set,network.cellular_net.enable,on");
        if (!server)
            Pause(3000);
        // Each comparison yields 0 or 1, so the sum counts the refused commands.
        failures += (link != VERDICT_ACK) + (enable != VERDICT_ACK);
        // The SIM is asked about only when the link and the modem were accepted, since && stops at
        // the first false part. ParseLinkReply acknowledges the query only for status 1. If an
        // earlier step failed, neither this branch nor the next one runs and no APN or caster data
        // is sent.
        if (failures == 0 &&
            SendCommandLine(*this, "#sic,,get,network.cellular_net.sim_status", 0, 3, server ? 15 : 25, 2000) !=
                VERDICT_ACK) {
            GnssServices::Get().SetWaitError(L"The GSM is missing a SIM card.");
            failures += 1;
        } else if (failures == 0) {
            // From here each command is sent even if the one before was refused; the failures are
            // added up and decide the result at the end.
            failures += SendSic(ArdenoLinkFormat("#sic,,set,network.cellular_net.apn,%s", gsm.APN)) != VERDICT_ACK;
            failures += SendSic(ArdenoLinkFormat("#sic,,set,network.cellular_net.apn_user,%s", OrBlank(gsm.Username))) !=
                        VERDICT_ACK;
            failures += SendSic(ArdenoLinkFormat("#sic,,set,network.cellular_net.apn_password,%s",
                                                 OrBlank(gsm.Password)),
                                -1, 1, true) != VERDICT_ACK;
            // The client waits 30 seconds between the APN settings and the caster parameters.
            if (!server)
                Pause(30000);
            // Both forms have the same fields; the server ends with its mountpoint and the client
            // leaves that last field empty until ConnectNtrip supplies it.
            const std::string work =
                server ? ArdenoLinkFormat("#sic,,set,transportation.ntrip.workpara,NTRIP|%s|%d|%s|%s|%s", caster.IPAddress,
                                          int(caster.Port), caster.Username, caster.Password, caster.CasterMountpoint)
                       : ArdenoLinkFormat("#sic,,set,transportation.ntrip.workpara,NTRIP|%s|%d|%s|%s|", caster.IPAddress,
                                          int(caster.Port), caster.Username, caster.Password);
            failures += SendSic(work, -1, 1, true) != VERDICT_ACK;
            // A server connects to the caster straight away. A client is left disconnected;
            // GetNtripSourceTable and ConnectNtrip start the connection when they need it.
            failures += SendSic(server ? "#sic,,set,transportation.ntrip.start_connect"
                                       : "#sic,,set,transportation.ntrip.stop_connect",
                                3, 3) != VERDICT_ACK;
        }
    }
    StartDataOutput();
    m_Port.InactivityNotices = 1;
    return failures == 0 ? 1 : 0;
}

// Takes the link down, whatever kind it was. It returns 1 regardless of the answers, so a receiver
// that no longer replies does not block the caller with a failure. Dialect 0 gets no commands at
// all.
int G2Ardeno::StopDataLink()
{
    m_DataLinkSetUp = 0;
    const int dialect = m_Dialect.load();
    if (dialect != 0) {
        if (IsReference()) {
            // The base is stopped first, then the caster connection, and the modem that carries it
            // last.
            if (dialect == 5) {
                SendSic("#sic,,set,gnss.base.stop_base");
                SendSic("#sic,,set,transportation.ntrip.stop_connect", 3, 3);
                SendSic("#sic,,set,network.cellular_net.enable,off");
            } else {
                SendSic("#sic,,set,device.stopbase");
            }
        } else if (dialect == 5) {
            SendSic("#sic,,set,network.cellular_net.enable,off");
        } else {
            SendSic("#sic,,set,network.close", 3, 3);
        }
    }
    // Runs for each link kind and dialect, so the controller's own internet connection is closed
    // here too.
    m_Internet.Close();
    return 1;
}

// Asks for the current mode first and sends the change only when the receiver is not already a
// rover, which saves the wait for a mode switch.
int G2Ardeno::SetRoverMode(int format)
{
    (void)format;
    if (!Recognised())
        return 0;
    const bool five = m_Dialect.load() == 5;
    // The parser writes the answer into m_SystemMode during the SendSic below. Clearing it first
    // keeps an old value from passing for an answer: "SIC,,GET,DEVICE.SYS_MODE,OK,ROVER" sets it
    // to 1, while no answer leaves 0 and the change is sent.
    m_SystemMode = 0;
    const int query = SendSic(five ? "#sic,,get,device.cur_sysmode" : "#sic,,get,device.sys_mode", 3, 3);
    if (m_SystemMode.load() == 1)
        return query == VERDICT_ACK ? 1 : 0;
    const int change = SendSic(five ? "#sic,,set,device.cur_sysmode,rover" : "#sic,,set,device.sys_mode,rover");
    WaitModeSwitch();
    // Both the query and the change must have been acknowledged; a change accepted after a failed
    // query still gives 0.
    return query == VERDICT_ACK && change == VERDICT_ACK ? 1 : 0;
}

// Stops a running base, sends the new settings and starts it again. Dialects other than 5 take the
// coordinates in the start command and get no station id; dialect 5 takes the station id here and
// had its coordinates from SetupDataLink, so that must come first.
int G2Ardeno::SetBaseMode(double latitude, double longitude, double height, int stationId, int format)
{
    (void)format;
    if (!Recognised())
        return 0;
    const auto profile = Profile();
    // The format is taken from the active profile. Code 2 stands in when there is none and yields
    // "rtcm30".
    const char* word = BaseFormatWord(profile ? profile->Correction.Message : 2);
    // Paired with StartDataOutput at the end; there is no return in between, so output resumes
    // after failures too.
    StopDataOutput();
    int failures = 0;
    if (m_Dialect.load() != 5) {
        m_SystemMode = 0;
        failures += SendSic("#sic,,get,device.sys_mode", 3, 3) != VERDICT_ACK;
        // 2 is the parser's code for base. Any other value, including the 0 left by a missing
        // answer, leads to the mode command and its wait.
        if (m_SystemMode.load() != 2) {
            failures += SendSic("#sic,,set,device.sys_mode,base") != VERDICT_ACK;
            WaitModeSwitch();
        }
        // The old base is stopped before its settings change. The answer is not counted, so a
        // refusal here does not fail the set-up.
        SendSic("#sic,,set,device.stopbase");
        failures += SendSic(ArdenoLinkFormat("#sic,,set,gnss.base,single|rtk|%s|1|10.000|22|20.000|", word)) != VERDICT_ACK;
        Pause(8000);
        // The start command comes 8 seconds after the settings and carries the position with 10
        // decimals. The height is that of the point plus the antenna height.
        failures += SendSic(ArdenoLinkFormat("#sic,,set,device.startbase,%.10f|%.10f|%.4f", latitude, longitude,
                                             height + AntennaHeight())) != VERDICT_ACK;
    } else {
        failures += SendSic(ArdenoLinkFormat("#sic,,set,gnss.base.site_id,%d", stationId)) != VERDICT_ACK;
        // The start mode is "manual" while the base is reconfigured and goes to "smart" only after
        // start_base below.
        failures += SendSic("#sic,,set,gnss.base.start_mode,manual") != VERDICT_ACK;
        m_SystemMode = 0;
        failures += SendSic("#sic,,get,device.cur_sysmode", 3, 3) != VERDICT_ACK;
        if (m_SystemMode.load() != 2) {
            failures += SendSic("#sic,,set,device.cur_sysmode,base") != VERDICT_ACK;
            WaitModeSwitch();
        }
        SendSic("#sic,,set,gnss.base.stop_base");
        failures += SendSic(ArdenoLinkFormat("#sic,,set,gnss.base.difftype,%s", word)) != VERDICT_ACK;
        Pause(5000);
        failures += SendSic("#sic,,set,gnss.base.start_base") != VERDICT_ACK;
        failures += SendSic("#sic,,set,gnss.base.start_mode,smart") != VERDICT_ACK;
    }
    StartDataOutput();
    return failures == 0 ? 1 : 0;
}

// Fills m_SourceTable through whichever side holds the internet link: the base class for the
// controller, the receiver for its modem. Other links have no table to fetch and return 1.
int G2Ardeno::GetNtripSourceTable(int argument)
{
    const int link = LinkKind();
    if (link == LINK_CONTROLLER)
        return G2Base::GetNtripSourceTable(argument);
    if (link != LINK_MODEM)
        return 1;
    if (!Recognised())
        return 0;
    // A table already fetched is reused until SetupModem empties it.
    if (m_SourceTable.GetCount() > 0)
        return 1;
    StopDataOutput();
    int failures = 0;
    // Dialect 5 must be connected to the caster for the query and is disconnected afterwards. The
    // encoded form is tried only if the plain one fails, and only a failure of both counts.
    if (m_Dialect.load() == 5) {
        failures += SendSic("#sic,,set,transportation.ntrip.start_connect", 3, 3) != VERDICT_ACK;
        if (SendCommandLine(*this, "#sic,,get,transportation.ntrip.sourcetable", 0, 20, 2, 2000) != VERDICT_ACK)
            failures += SendCommandLine(*this, "#sic,,get,transportation.ntrip.sourcetable_encode", 0, 20, 2, 2000) !=
                        VERDICT_ACK;
        failures += SendSic("#sic,,set,transportation.ntrip.stop_connect", 3, 3) != VERDICT_ACK;
    } else {
        // ParseLinkReply adds each row as it arrives, and the command is acknowledged at the line
        // that ends the table.
        failures += SendSic("#sic,,get,network.sourcetable", 120, 1) != VERDICT_ACK;
        failures += SendSic("#sic,,set,network.close", 3, 3) != VERDICT_ACK;
        // Rows received before a failure are still in the table. If 40 rows came in and the end
        // line did not, the failure is cleared, the user is told the table is partial, and the
        // result is 1.
        if (failures != 0 && m_SourceTable.GetCount() > 0) {
            GnssServices::Get().SetWaitResult(
                L"Failed to retrieve complete source table due to firmware issue, displaying partial table.");
            failures = 0;
        }
    }
    StartDataOutput();
    return failures == 0 ? 1 : 0;
}

// Connects to a mountpoint, or disconnects when the mountpoint is null or empty. Links other than
// the controller and the modem need nothing here and return 1.
int G2Ardeno::ConnectNtrip(LPCTSTR mountPoint, int format, int sendNmea)
{
    const int link = LinkKind();
    if (link == LINK_CONTROLLER) {
        // Rover mode is set before the connection is made. The connection is tried even if that
        // failed, but both must succeed for a result of 1.
        const int rover = SetRoverMode(format);
        return ListenerConnectNtrip(*this, mountPoint, sendNmea) == 1 && rover == 1 ? 1 : 0;
    }
    if (link != LINK_MODEM)
        return 1;
    if (!Recognised())
        return 0;
    const bool five = m_Dialect.load() == 5;
    if (!mountPoint || !*mountPoint)
        return SendSic(five ? "#sic,,set,transportation.ntrip.stop_connect" : "#sic,,set,network.close", 3, 3) ==
                       VERDICT_ACK
                   ? 1
                   : 0;
    const auto profile = Profile();
    // The mountpoint comes from the caller and not from the profile, so it is checked here
    // together with the fields that share its command line.
    if (!CheckCasterFields(*profile, mountPoint) ||
        !CheckUserField(ProfileText(profile->NTRIP.Username), IDS_CMDFIELD_CASTER_USER, true) ||
        !CheckCommandFields({{ProfileText(profile->GSM.APN), IDS_CMDFIELD_APN},
                             {ProfileText(profile->GSM.Username), IDS_CMDFIELD_APN_USER},
                             {ProfileText(profile->GSM.Password), IDS_CMDFIELD_APN_PASSWORD}}))
        return 0;
    // Kept in a named string because c_str() is used in the commands below and must stay valid
    // until they are formatted.
    const std::string mount = CString(mountPoint).ToUtf8();
    const auto& caster = profile->NTRIP;
    const auto& gsm = profile->GSM;
    int failures = 0;
    if (five) {
        // The old connection is closed and given 5 seconds before the parameters change, so the
        // new mountpoint is used from the next start_connect on.
        failures += SendSic("#sic,,set,transportation.ntrip.stop_connect", 3, 3) != VERDICT_ACK;
        Pause(5000);
        failures += SendSic(ArdenoLinkFormat("#sic,,set,transportation.ntrip.workpara,NTRIP|%s|%d|%s|%s|%s",
                                             caster.IPAddress, int(caster.Port), caster.Username, caster.Password,
                                             mount.c_str()),
                            -1, 1, true) != VERDICT_ACK;
        failures += SendSic("#sic,,set,transportation.ntrip.start_connect", 3, 3) != VERDICT_ACK;
    } else {
        // The line SetupModem sends for a client, now with the mountpoint filled in. The init that
        // follows is acknowledged only when the network status reports a data stream, not by its
        // own echo.
        failures += SendSic(ArdenoLinkFormat("#sic,,set,network.allpara,Ardeno|Ardeno|||MODEGPRS|MODENTRIP|%s|%d|%s|%s:%s|"
                                             "%s|%s|%s|||OFF||",
                                             caster.IPAddress, int(caster.Port), mount.c_str(), caster.Username,
                                             caster.Password, gsm.APN, gsm.Username, gsm.Password),
                            -1, 1, true) != VERDICT_ACK;
        failures += SendSic("#sic,,set,network.init", 120, 1) != VERDICT_ACK;
    }
    return failures == 0 ? 1 : 0;
}

// ---- Link answers ----

int G2Ardeno::ParseLinkReply(const CString& line, const CString& pending, int& verdict, bool& handled)
{
    // Assumed until no rule below matches. Handled with a return of 0 means that the line belongs
    // to the waiting command but does not decide it; ParseLine then ends its chain and the command
    // keeps waiting.
    handled = true;
    auto has = [&line](const wchar_t* t) { return line.Find(t) >= 0; };
    auto waits = [&pending](const wchar_t* t) { return pending.Find(t) >= 0; };
    auto okRule = [&]() {
        verdict = has(L",OK") ? VERDICT_ACK : VERDICT_REFUSED;
        return 1;
    };
    // While init waits, any other line returns 0 here and goes no further down the chain. A lost
    // connection is caught earlier, by the first test in ParseLine.
    if (waits(L"#sic,,set,network.init")) {
        if (has(L"SIC,,GET,NETWORK.STATUS,OK,SUCCESS.DATASTREAM")) {
            verdict = VERDICT_ACK;
            return 1;
        }
        return 0;
    }
    if (waits(L"#sic,,set,network.close") && has(L"SIC,,SET,NETWORK.CLOSE,"))
        return okRule();
    if (waits(L"#sic,,set,network.allpara,"))
        return has(L"SIC,,SET,NETWORK.ALLPARA,") ? okRule() : 0;
    // Must stand before the plain source-table rule, whose command text is a prefix of this one
    // and would match it too.
    if (waits(L"#sic,,get,transportation.ntrip.sourcetable_encode")) {
        if (!has(L"SIC,,GET,TRANSPORTATION.NTRIP.SOURCETABLE_ENCODE,OK,"))
            return 0;
        // One line carries the entire list, so it replaces the table instead of adding to it.
        // Field 6 holds the names joined by "|": "AAA|BBB" becomes "AAA,BBB" and gives two entries
        // that have only a name.
        m_SourceTable.RemoveAll();
        CString names;
        if (GetField(line, 6, names)) {
            names.Replace(L'|', L',');
            const int count = CountFields(names);
            for (int i = 1; i <= count; ++i) {
                CString name;
                if (!GetField(names, i, name))
                    continue;
                G2DataNTRIPMountpoint entry;
                entry.m_Mountpoint = name;
                m_SourceTable.AddMountpoint(entry);
            }
        }
        verdict = VERDICT_ACK;
        return 1;
    }
    if (waits(L"#sic,,get,network.sourcetable") || waits(L"#sic,,get,transportation.ntrip.sourcetable")) {
        if (has(L"NO CARRIER")) {
            verdict = VERDICT_REFUSED;
            return 1;
        }
        // One row of the table. Text before "STR;" is cut off, a row that cannot be parsed is
        // dropped, and the return of 0 keeps the command waiting for more rows. ParseData leaves
        // these lines in their own case, so mountpoint names are stored as sent.
        if (has(L"STR;")) {
            const int at = line.Find(L"STR;");
            G2DataNTRIPMountpoint entry;
            if (G2Internet::ParseSourceTableLine(line.Mid(at).ToUtf8(), entry) == 1)
                m_SourceTable.AddMountpoint(entry);
            return 0;
        }
        if (has(L"ENDSOURCETABLE")) {
            verdict = VERDICT_ACK;
            return 1;
        }
        return 0;
    }
    if (waits(L",network.cellular_net.") && has(L",NETWORK.CELLULAR_NET.")) {
        // An OK alone is not enough for the SIM query: field 6 must be the whole number 1.
        // "...SIM_STATUS,OK,1" is accepted and "...SIM_STATUS,OK,0" refused.
        if (has(L".SIM_STATUS") && has(L",OK")) {
            int status = 0;
            verdict = GetWholeInt(line, 6, status) && status == 1 ? VERDICT_ACK : VERDICT_REFUSED;
            return 1;
        }
        return okRule();
    }
    // Each pair is a waiting command and the echo that answers it. Both must match before ",OK" is
    // looked at, so an echo of another command does not decide this one.
    static const wchar_t* const ntrip[][2] = {
        {L"#sic,,set,transportation.ntrip.start_connect", L"SIC,,SET,TRANSPORTATION.NTRIP.START_CONNECT"},
        {L"#sic,,set,transportation.ntrip.stop_connect", L"SIC,,SET,TRANSPORTATION.NTRIP.STOP_CONNECT"},
        {L"#sic,,set,transportation.ntrip.workpara,", L"SIC,,SET,TRANSPORTATION.NTRIP.WORKPARA,"}};
    for (const auto& pair : ntrip)
        if (waits(pair[0]) && has(pair[1]))
            return okRule();
    // No rule matched; ParseLine goes on to the radio replies and then to its later tests.
    handled = false;
    return 0;
}
