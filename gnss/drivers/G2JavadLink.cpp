// The parameter-tree driver's correction link: a radio on a receiver port
// (configured through the terminal's pass-through), the internal UHF modem,
// the receiver's GSM modem as a TCP or NTRIP client, or the controller's
// internet; the rover and reference-station configurations; the caster's
// table and mount point through the receiver.
#include "G2Javad.h"

#include "G2SharedBodies.h"
#include "GPSConfig.h"
#include "GnssServices.h"
#include "LoadStr.h"
#include "SurveyUtility.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Values that stand unquoted in a command take no blank either.
constexpr const char* kJvLinkQuoted = "\",{}%";
constexpr const char* kJvLinkUnquoted = "\",{}% ";
constexpr int kJvInternalUhf = 8192;
// This port gets the letter "d", and SetupDataLink sends no serial parameters for it.
constexpr int kJvPortD = 2;

// The protocol's settings branch: "sim", "trm", "tmo" or "stl"; empty for
// a protocol without one.
const char* JvProtocolBranch(int protocol)
{
    // Two protocol numbers share each branch, since receiving and transmitting use the same
    // settings: 1 and 2 both lead to "sim".
    switch (protocol) {
    case 1: case 2: return "sim";
    case 7: case 8: return "trm";
    case 12: case 13: return "tmo";
    case 14: case 15: return "stl";
    default: return "";
    }
}

const char* JvProtocolName(int protocol)
{
    // 14 and 15 have a settings branch but no name here, so a caller must test for null before
    // formatting the result.
    switch (protocol) {
    case 1: return "simrx";
    case 2: return "simtx";
    case 7: return "trmrx";
    case 8: return "trmtx";
    case 12: return "tmorx";
    case 13: return "tmotx";
    default: return nullptr;
    }
}

// The link record the radio page hands over, as the modem's settings, and
// those settings back into it: the page keeps the protocols offered in
// Further/FurtherBlock, the protocol in ModeCode, the scrambling code and
// channel spacing in FurtherTail[0] and [2].
G2UhfRadioSettings JvUhfFromLinkRecord(const G2Base::RadioState& r)
{
    G2UhfRadioSettings u;
    u.Frequency = r.Frequency;
    u.MinPower = r.MinPower;
    u.MaxPower = r.MaxPower;
    u.Power = r.CurrentPower;
    // The count comes from the page and is limited before it sizes the copy: a negative one copies
    // nothing, one that is too large stops at kMaxProtocols.
    u.ProtocolCount = std::clamp(r.Further, 0, G2UhfRadioSettings::kMaxProtocols);
    std::copy_n(r.FurtherBlock, u.ProtocolCount, u.Protocols);
    u.Protocol = r.ModeCode;
    u.ScramblingCode = r.FurtherTail[0];
    u.ChannelSpacing = r.FurtherTail[2];
    return u;
}

void JvUhfIntoLinkRecord(const G2UhfRadioSettings& u, G2Base::RadioState& r)
{
    // Writes only the fields that the opposite conversion reads; the rest of the record,
    // FurtherTail[1] among it, keeps its values.
    r.Frequency = u.Frequency;
    r.MinPower = u.MinPower;
    r.MaxPower = u.MaxPower;
    r.CurrentPower = u.Power;
    r.Further = std::clamp(u.ProtocolCount, 0, G2UhfRadioSettings::kMaxProtocols);
    std::copy_n(u.Protocols, r.Further, r.FurtherBlock);
    r.ModeCode = u.Protocol;
    r.FurtherTail[0] = u.ScramblingCode;
    r.FurtherTail[2] = u.ChannelSpacing;
}

}   // namespace

int G2Javad::MilliwattsToDbm(int milliwatts)
{
    // The logarithm has no value for zero or less, so those get the lowest power.
    if (milliwatts <= 0)
        return 15;
    // dBm = 10 * log10(mW / 1000) + 30, cut to a whole number: 500 mW gives 26.99 and thus 26,
    // 1000 mW gives 30. The small addend keeps an exact result from dropping to the next lower
    // number through rounding. The limits then turn 10 mW (10 dBm) into 15 and 2000 mW (33 dBm)
    // into 30.
    const int dbm = static_cast<int>(10.0 * std::log10(milliwatts * 0.001) + 30.0 + 1e-9);
    return dbm < 15 ? 15 : dbm > 30 ? 30 : dbm;
}

// The inverse formula, also cut to a whole number and without limits: 30 dBm gives 1000 mW, 15 dBm
// gives 31. The small addend protects exact values from being cut one too low.
int G2Javad::DbmToMilliwatts(int dbm) { return static_cast<int>(std::pow(10.0, (dbm - 30) * 0.1) * 1000.0 + 1e-6); }

std::string G2Javad::GetInputPortPath() const
{
    // The string is copied while the lock is held, so the caller gets a value that a later change
    // of the link does not touch.
    std::lock_guard<std::mutex> lock(m_UsedLock);
    return m_InputPortPath;
}

std::string G2Javad::GetOutputPortPath() const
{
    std::lock_guard<std::mutex> lock(m_UsedLock);
    return m_OutputPortPath;
}

int G2Javad::SetRadioPassThrough(int on, const char* letter)
{
    if (on == 1) {
        // The raw results are added up, and RadioLink reads a sum of 0 as success. All six
        // commands are sent even if an early one fails.
        int sum = 0;
        sum += Send(Format("%%ack%%set,/par/dev/ser/%s/echo,/cur/term", letter).c_str());
        sum += Send(Format("%%ack%%set,/par/dev/ser/%s/imode,echo", letter).c_str());
        // The word that ends the pass-through is set before the terminal enters echo mode, because
        // it is the way back to command mode.
        sum += Send("%ack%set,/par/cur/term/eoff,QUIT");
        sum += Send("%ack%set,/par/cur/term/echo,/dev/null");
        sum += Send("%ack%set,/par/cur/term/imode,echo");
        sum += Send(Format("%%ack%%set,/par/cur/term/echo,/dev/ser/%s", letter).c_str());
        return sum;
    }
    // Has to come first and alone: until this word arrives, the terminal hands bytes to the radio
    // and would not take the commands below as its own. The timeout is 0, as no verdict is
    // evaluated.
    Send("QUIT", 0);
    Send("%ack%set,/par/cur/term/imode,cmd");
    Send(Format("%%ack%%set,/par/dev/ser/%s/echo,/dev/null", letter).c_str());
    Send(Format("%%ack%%set,/par/dev/ser/%s/imode,cmd", letter).c_str());
    return 0;
}

int G2Javad::SetInternalModemMode(int on)
{
    if (on == 1) {
        // A modem that is already in the ready state is left alone, which avoids a needless
        // restart.
        if (Send("%req-ready%print,/par/modem/c/state:on") == VERDICT_ACK)
            return 0;
        Send("%ack%set,/par/modem/c/mode,off");
        // The word in the request id names the state waited for. The modem must first be off and
        // then ready, each with up to 25 tries, and both waits count in the sum.
        int sum = Send("%req-off%print,/par/modem/c/state:on", -1, 25);
        Send("%ack%set,/par/modem/c/mode,uhf");
        sum += Send("%req-ready%print,/par/modem/c/state:on", -1, 25);
        return sum;
    }
    Send("%ack%set,/par/modem/c/mode,off");
    return Send("%req-off%print,/par/modem/c/state:on", -1, 25);
}

int G2Javad::ReadInternalModem(G2UhfRadioSettings* settings)
{
    if (!settings)
        return 1;
    WaitStatus(IDS_STATUS_READ_RADIO);
    // Publishes the caller's record as the target of the radio query while the requests run.
    m_RadioQuery = settings;
    int errors = 0;
    errors += Send("%req%print,/par/modem/c/uhf/link/freq:on");
    errors += Send("%req%print,/par/modem/c/uhf/link/pwr:on");
    errors += Send("%req%print,/par/modem/c/uhf/link/prot:on");
    // Evaluated only after the protocol query, so that a protocol stored from its reply selects
    // the branch, not the one the caller came with.
    const std::string branch = JvProtocolBranch(settings->Protocol);
    // This branch is asked for its channel spacing only; the others also have a scrambling code.
    if (branch == "stl") {
        errors += Send("%req%print,/par/modem/c/uhf/link/protst/stl/space:on");
    } else if (!branch.empty()) {
        errors += Send(Format("%%req%%print,/par/modem/c/uhf/link/protst/%s/scr:on", branch.c_str()).c_str());
        errors += Send(Format("%%req%%print,/par/modem/c/uhf/link/protst/%s/space:on", branch.c_str()).c_str());
    }
    // The record belongs to the caller, so the pointer must be withdrawn before returning. An
    // early return added above would leave it pointing at a record that may be gone.
    m_RadioQuery = nullptr;
    return errors;
}

int G2Javad::WriteInternalModem(const G2UhfRadioSettings* settings)
{
    if (!settings)
        return 0;
    WaitStatus(IDS_STATUS_WRITE_RADIO);
    // The settings are written with the modem off, and it stays off afterwards. SetupDataLink in
    // another mode than 3 or 4 switches it on again through RadioLink.
    SetInternalModemMode(0);
    Send(Format("%%ack%%set,/par/modem/c/uhf/link/freq,%.0f", settings->Frequency).c_str());
    // The record holds milliwatts while the modem takes dBm: 500 is sent as 26.
    Send(Format("%%ack%%set,/par/modem/c/uhf/link/pwr,%d", MilliwattsToDbm(settings->Power)).c_str());
    // A protocol without a name leaves the modem's protocol as it is, while the branch settings
    // below are still sent if it has a branch.
    if (const char* name = JvProtocolName(settings->Protocol))
        Send(Format("%%ack%%set,/par/modem/c/uhf/link/prot,%s", name).c_str());
    const std::string branch = JvProtocolBranch(settings->Protocol);
    if (!branch.empty() && branch != "stl")
        Send(Format("%%ack%%set,/par/modem/c/uhf/link/protst/%s/scr,%d", branch.c_str(),
                          settings->ScramblingCode).c_str());
    if (!branch.empty())
        Send(Format("%%ack%%set,/par/modem/c/uhf/link/protst/%s/space,%d", branch.c_str(),
                          settings->ChannelSpacing).c_str());
    // Means that the settings were sent; the single replies are not counted.
    return 1;
}

int G2Javad::SerialParameters(const structProfileG2& p)
{
    // The stored path has no leading slash, so the formats supply it: "dev/ser/b" with 9600 baud
    // gives "/par/dev/ser/b/rate,9600". SetupDataLink must have stored the path before this call.
    const std::string out = GetOutputPortPath();
    const PortSettings& port = p.Correction.Port;
    int errors = 0;
    errors += Send(Format("%%ack%%set,/par/%s/rate,%d", out.c_str(), port.Baud).c_str());
    errors += Send(Format("%%ack%%set,/par/%s/bits,%d", out.c_str(), port.DataBits).c_str());
    errors += Send(Format("%%ack%%set,/par/%s/stops,%d", out.c_str(), port.StopBits).c_str());
    // Parity 1 is odd, 2 is even and any other value none. In the same way only flow 2 switches
    // the hardware handshake on.
    errors += Send(Format("%%ack%%set,/par/%s/parity,%s", out.c_str(),
                                port.Parity == 1 ? "odd" : port.Parity == 2 ? "even" : "N").c_str());
    errors += Send(Format("%%ack%%set,/par/%s/rtscts,%s", out.c_str(), port.Flow == 2 ? "on" : "off").c_str());
    return errors;
}

// Returns the number of errors and tells through configure whether SetupDataLink may go on to the
// rover or base settings. Mode 3 reads the radio's settings, mode 4 writes them, and other modes
// only prepare the link.
int G2Javad::RadioLink(const structProfileG2& p, int mode, int port, const std::string& letter, bool& configure)
{
    const int model = p.Radio.Model;
    configure = false;
    if (model == kJvInternalUhf && port == kJvPortD) {
        // The radio page hands its record over as the link record; the
        // modem's settings are read into it and written from it.
        if (mode == 3) {
            // Filled from the page's record before reading, so a setting the modem does not answer
            // keeps the page's value when the record is written back.
            m_UhfRadio = JvUhfFromLinkRecord(m_RadioState);
            const int errors = ReadInternalModem(&m_UhfRadio);
            JvUhfIntoLinkRecord(m_UhfRadio, m_RadioState);
            return errors;
        }
        if (mode == 4) {
            m_UhfRadio = JvUhfFromLinkRecord(m_RadioState);
            // WriteInternalModem returns 1 for success, but this method counts errors, so the
            // result is turned round.
            return WriteInternalModem(&m_UhfRadio) == 1 ? 0 : 1;
        }
        WaitStatus(IDS_STATUS_INTERNAL_RADIO);
        SetInternalModemMode(1);
        configure = true;
        return 0;
    }
    if (model == RADIO_PACCREST || model == RADIO_SATEL || model == RADIO_PACCREST_EXT || model == kJvInternalUhf) {
        // The internal model number on a port other than "d" is handled as a radio of the
        // RADIO_TERVANE1 family behind the serial port.
        const int family = model == kJvInternalUhf ? RADIO_TERVANE1 : model;
        int errors = SetRadioPassThrough(1, letter.c_str());
        // Radio settings are exchanged only if the whole pass-through was accepted; otherwise the
        // bytes might not reach the radio.
        if (errors == 0) {
            if (mode == 3) {
                WaitStatus(IDS_STATUS_READ_RADIO);
                errors += ReadRadioSettings(family) == 1 ? 0 : 1;
            } else if (mode == 4) {
                WaitStatus(IDS_STATUS_WRITE_RADIO);
                errors += WriteRadioSettings(family) == 1 ? 0 : 1;
            }
        }
        // Runs after a failure too. Without it the terminal could stay in pass-through, and the
        // commands that follow would go to the radio.
        SetRadioPassThrough(0, letter.c_str());
        configure = errors == 0;
        return errors;
    }
    // Other radio models need no exchange of their own; the serial parameters already sent are
    // enough.
    configure = true;
    return 0;
}

int G2Javad::ModemLink(const structProfileG2& p)
{
    WaitStatus(IDS_STATUS_MODEM);
    {
        // The lock covers just this assignment and is released before the first command waits for
        // its reply. The path changes because corrections now arrive through the receiver's TCP
        // client, not the serial port.
        std::lock_guard<std::mutex> lock(m_UsedLock);
        m_InputPortPath = "dev/tcpcl/a";
    }
    // Modes 4 and 8 set up the client below. With any other mode only the modem itself is
    // connected.
    const bool tcp = p.Mobile.Mode == 4;
    const bool ntrip = p.Mobile.Mode == 8;
    // Every profile text that goes into a command is checked before the
    // first one is sent.
    if (!CheckCommandText(p.GSM.Username, kJvLinkUnquoted, IDS_FIELD_GSM_USER) ||
        !CheckCommandText(p.GSM.Password, kJvLinkUnquoted, IDS_FIELD_GSM_PASSWORD) ||
        !CheckCommandText(p.GSM.APN, kJvLinkUnquoted, IDS_FIELD_APN) ||
        !CheckCommandText(p.GSM.PIN, kJvLinkQuoted, IDS_FIELD_PIN) ||
        (tcp && !CheckCommandText(p.Network.IPAddress, kJvLinkUnquoted, IDS_FIELD_ADDRESS)) ||
        (ntrip && (!CheckCommandText(p.NTRIP.IPAddress, kJvLinkUnquoted, IDS_FIELD_ADDRESS) ||
                   !CheckCommandText(p.NTRIP.Username, kJvLinkQuoted, IDS_FIELD_NTRIP_USER) ||
                   !CheckCommandText(p.NTRIP.Password, kJvLinkQuoted, IDS_FIELD_NTRIP_PASSWORD))))
        return 1;
    Send("%ack%set,/par/net/tcpcl/mode,off");
    Send("%ack%set,/par/modem/c/type,gsm");
    Send(Format("%%ack%%set,/par/net/ppp/gprs/user,%s", p.GSM.Username).c_str(), -1, 1, 1000, true);
    Send(Format("%%ack%%set,/par/net/ppp/gprs/passwd,%s", p.GSM.Password).c_str(), -1, 1, 1000, true);
    Send(Format("%%ack%%set,/par/net/ppp/gprs/pdp/apn,%s", p.GSM.APN).c_str());
    // An empty PIN is not sent, so the receiver keeps the one it has.
    if (p.GSM.PIN[0])
        Send(Format("%%ack%%set,/par/modem/c/pin,\"%s\"", p.GSM.PIN).c_str(), -1, 1, 1000, true);
    int errors = 0;
    // A modem that is already connected is not restarted. Otherwise it goes through "off" first,
    // with up to 25 tries, and then gets up to 75 tries to connect to the network.
    if (Send("%req-connect%print,/par/modem/c/state:on") != VERDICT_ACK) {
        Send("%ack%set,/par/modem/c/mode,off");
        errors += Send("%req-off%print,/par/modem/c/state:on", -1, 25);
        Send("%ack%set,/par/modem/c/mode,gprs");
        errors += Send("%req-connect%print,/par/modem/c/state:on", -1, 75);
    }
    Send("%req%print,/par/modem/c/err:on");
    // Without a network connection the client is not set up, so its mode stays "off" from the
    // first command above.
    if (errors != 0)
        return errors;
    if (tcp) {
        // The client is switched off, and that state awaited, before its address and login change.
        // It is started only after the last setting.
        Send("%ack%set,/par/net/tcpcl/mode,off");
        errors = Send("%req-off%print,/par/net/tcpcl/state:on", -1, 15);
        Send(Format("%%ack%%set,/par/net/tcpcl/rcv/addr,%s", p.Network.IPAddress).c_str());
        Send(Format("%%ack%%set,/par/net/tcpcl/rcv/port,%d", p.Network.Port).c_str());
        Send("%ack%set,/par/net/tcpcl/rcv/login,\"\"");
        Send("%ack%set,/par/net/tcpcl/rcv/passwd,\"\"");
        Send("%ack%set,/par/net/tcpcl/rcv/raw,on");
        WaitStatus(IDS_STATUS_CLIENT);
        Send("%ack%set,/par/net/tcpcl/mode,rcv");
        errors += Send("%req-connected%print,/par/net/tcpcl/state:on", -1, 30);
    } else if (ntrip) {
        Send("%ack%set,/par/net/tcpcl/mode,off");
        errors = Send("%req-off%print,/par/net/tcpcl/state:on", -1, 15);
        Send("%ack%set,/par/net/tcpcl/ntrip/name,\"\"");
        Send(Format("%%ack%%set,/par/net/tcpcl/ntrip/addr,%s", p.NTRIP.IPAddress).c_str());
        Send(Format("%%ack%%set,/par/net/tcpcl/ntrip/port,%d", p.NTRIP.Port).c_str());
        Send(Format("%%ack%%set,/par/net/tcpcl/ntrip/user,\"%s\"", p.NTRIP.Username).c_str(), -1, 1, 1000, true);
        Send(Format("%%ack%%set,/par/net/tcpcl/ntrip/passwd,\"%s\"", p.NTRIP.Password).c_str(), -1, 1, 1000,
             true);
        // The mount point stays empty and the client is not started here: the user picks one from
        // the caster's table, and ConnectNtrip sets it and connects.
        Send("%ack%set,/par/net/tcpcl/ntrip/mountpt,\"\"");
    }
    Send("%req%print,/par/net/tcpcl/error:on");
    return errors;
}

int G2Javad::InternetLink(const structProfileG2& p)
{
    m_Internet.SetRelayMode(1);
    m_Internet.SetLinkOptions(p.Internet.DataPort, p.Correction.Port.Baud, 8, 1, 0);
    // Mode 4 starts the TCP client at once. Mode 8 only fetches the caster's table, and the
    // connection follows in ConnectNtrip. Both calls return 1 on success, which becomes 0 errors
    // here.
    if (p.Internet.Mode == 4) {
        m_Internet.SetTcpClient(p.Network.IPAddress, p.Network.Port, p.Network.Username, p.Network.Password,
                                p.Network.NMEA);
        return m_Internet.Start(G2Internet::SERVICE_TCP_CLIENT) == 1 ? 0 : 1;
    }
    if (p.Internet.Mode == 8) {
        GnssServices::Get().SetWaitStatus(L"Testing internet connection");
        return m_Internet.GetSourceTable(p.NTRIP.IPAddress, p.NTRIP.Port, &m_SourceTable, nullptr, nullptr) == 1 ? 0
                                                                                                                : 1;
    }
    return 0;
}

int G2Javad::SetupDataLink(int mode, int argument, const int* linkValues)
{
    (void)argument;
    (void)linkValues;
    // The handle is kept for the whole method, as p refers into the profile it holds.
    const auto profile = Profile();
    const structProfileG2& p = *profile;
    StopDataOutput();
    // Notices are off during the set-up, which can wait long for a modem, and come back on at the
    // end whatever the outcome. There is no return in between, and a new one would have to restore
    // them and the outputs.
    m_Port.InactivityNotices = 0;
    int errors = 0;
    bool configure = false;
    const int link = p.Correction.Mode;
    if (link != LINK_NONE) {
        const int port = p.Correction.Port.Port;
        // Port 1 is "b", 2 is "d", and any other number falls back to "a".
        const std::string letter = port == 1 ? "b" : port == kJvPortD ? "d" : "a";
        {
            std::lock_guard<std::mutex> lock(m_UsedLock);
            m_OutputPortPath = "dev/ser/" + letter;
            // Both directions use the serial port at first; ModemLink later replaces the input
            // path only.
            m_InputPortPath = m_OutputPortPath;
        }
        if (port != kJvPortD)
            errors += SerialParameters(p);
        if (link == LINK_RADIO) {
            // With refused serial parameters the radio is not touched, since an exchange at the
            // wrong line settings could not work.
            if (errors == 0)
                errors += RadioLink(p, mode, port, letter, configure);
        } else if (link == LINK_GSM) {
            errors += ModemLink(p);
            configure = errors == 0;
        } else if (link == LINK_INTERNET) {
            errors += InternetLink(p);
            configure = errors == 0;
        } else {
            configure = errors == 0;
        }
        if (configure && errors == 0) {
            // Mode 1 configures a rover and 2 a base. Reading and writing radio settings (3 and 4)
            // ends without touching the correction mode.
            if (mode == 1)
                errors = SetRoverMode(p.Correction.Message) == 1 ? 0 : 1;
            else if (mode == 2)
                errors = SetBaseMode(p.Reference.Latitude, p.Reference.Longitude, p.Reference.Height,
                                     p.Reference.ID, p.Correction.Message) == 1
                             ? 0
                             : 1;
        }
    }
    // Reached on each path, also with errors and with LINK_NONE, where these steps after the stop
    // are all that happens and the result is 1.
    StartDataOutput();
    m_DataLinkSetUp = 1;
    m_Port.InactivityNotices = 1;
    return errors == 0 ? 1 : 0;
}

int G2Javad::StopDataLink()
{
    m_Internet.Close();
    // Sent for each kind of link, since the mode "off" ends both the UHF and the GSM use of the
    // modem.
    SetInternalModemMode(0);
    m_DataLinkSetUp = 0;
    return 1;
}

int G2Javad::SetRoverMode(int format)
{
    int errors = Send("%ack%set,/par/base/mode/,off");
    const std::string input = GetInputPortPath();
    // Without a format or before SetupDataLink has stored an input path, only the base mode is
    // switched off. The result then depends on that one command.
    if (format == -1 || input.empty())
        return errors == 0 ? 1 : 0;
    static constexpr const char* kRoverSettings[] = {
        "%ack%set,/par/rtcm/rover/ver,v2.3", "%ack%set,/par/rtcm/rover/locdtm,off",
        "%ack%set,/par/rtcm/rover/usenm,on", "%ack%set,/par/rtcm/rover/seqnum,on", "%ack%set,/par/rtcm/rover/mmi,off",
        "%ack%set,/par/rtcm/rover/full,def", "%ack%set,/par/cmr/rover/glo/type,3", "%ack%set,/par/pos/sp/meas,ca",
        "%ack%set,/par/pos/cd/maxage,10", "%ack%set,/par/pos/cd/port,any", "%ack%set,/par/pos/cd/src/mode,any",
        "%ack%set,/par/pos/pd/mode,extrap", "%ack%set,/par/pos/pd/port,any", "%ack%set,/par/pos/pd/aflevel,medium",
        "%ack%set,/par/pos/pd/fixpos,off", "%ack%set,/par/pos/pd/meas/ca,on", "%ack%set,/par/pos/pd/meas/p1,on",
        "%ack%set,/par/pos/pd/meas/p2,on", "%ack%set,/par/pos/pd/scale,1", "%ack%set,/par/pos/pd/period,1",
        "%ack%set,/par/pos/pd/ion,on", "%ack%set,/par/pos/pd/ionr,4000", "%ack%set,/par/pos/pd/mem,0.9995",
        "%ack%set,/par/pos/pd/si,{off,off}", "%ack%set,/par/pos/pd/se,on", "%ack%set,/par/pos/pd/check,17",
        "%ack%set,/par/pos/pd/minsat,4", "%ack%set,/par/pos/pd/dyn,1", "%ack%set,/par/pos/pd/env,open",
        "%ack%set,/par/pos/pd/ionf,4.0", "%ack%set,/par/pos/pd/ref/clean,on", "%ack%set,/par/pos/pd/ref/keep,off",
        "%ack%set,/par/pos/mode/sp,on", "%ack%set,/par/pos/mode/cd,on", "%ack%set,/par/pos/mode/pf,on",
        "%ack%set,/par/dev/ser/a/imode,cmd", "%ack%set,/par/dev/ser/b/imode,cmd",
        "%ack%set,/par/dev/ser/d/imode,none", "%ack%set,/par/dev/tcpcl/a/imode,none"};
    // These replies are not counted. The list must run before the switch below, because its last
    // entries reset the input mode of the ports and the TCP client; afterwards they would undo the
    // correction format.
    for (const char* command : kRoverSettings)
        Send(command);
    // Sets the correction format on the input path: format 2 through the modem gives
    // "/par/dev/tcpcl/a/imode,rtcm3". Formats 4 and 8 are the same to a rover, and 0 switches the
    // rover mode off.
    switch (format) {
    case 0:
        errors += Send("%ack%set,/par/rover/mode/,off");
        break;
    case 1:
        Send(Format("%%ack%%set,/par/%s/imode,rtcm", input.c_str()).c_str());
        break;
    case 2:
        Send(Format("%%ack%%set,/par/%s/imode,rtcm3", input.c_str()).c_str());
        break;
    case 4:
    case 8:
        Send(Format("%%ack%%set,/par/%s/imode,cmr", input.c_str()).c_str());
        break;
    default:
        break;
    }
    return errors == 0 ? 1 : 0;
}

int G2Javad::SetBaseMode(double latitude, double longitude, double height, int stationId, int format)
{
    (void)format;
    // Both correction modes are switched off and old messages removed from the output port before
    // any base setting changes, so no message goes out with half of the new configuration.
    int errors = Send("%ack%set,/par/rover/mode/,off");
    errors += Send("%ack%set,/par/base/mode/,off");
    const std::string out = GetOutputPortPath();
    Send(Format("%%ack%%dm,%s", out.c_str()).c_str());
    static constexpr const char* kBaseSettings[] = {
        "%ack%set,/par/rtcm/base/ver,v2.3", "%ack%set,/par/rtcm/base/locdtm,off", "%ack%set,/par/rtcm/base/sys,{on,on}",
        "%ack%set,/par/rtcm/base/svm,0", "%ack%set,/par/rtcm/base/health,good", "%ack%set,/par/rtcm/base/meas/ca,on",
        "%ack%set,/par/rtcm/base/meas/p1,off", "%ack%set,/par/rtcm/base/meas/p2,off",
        "%ack%set,/par/cmr/base/motion,unknown", "%ack%set,/par/cmr/base/meas/p2,on", "%ack%set,/par/cmr/base/pcode,off",
        "%ack%set,/par/cmr/base/glo/type,3", "%ack%set,/par/ref/avg/mode,off"};
    for (const char* command : kBaseSettings)
        Send(command);
    Send(Format("%%ack%%set,/par/rtcm/base/stid,%d", stationId).c_str());
    // The station number fills all three description strings: 7 is sent as {"7","7","7"}.
    Send(Format("%%ack%%set,/par/cmr/base/desc,{\"%d\",\"%d\",\"%d\"}", stationId, stationId, stationId).c_str());
    Send(Format("%%ack%%set,/par/cmr/base/stid,%d", stationId).c_str());

    CSurveyUtility util;
    double latSign = 1.0, latD = 0.0, latM = 0.0, latS = 0.0, lonSign = 1.0, lonD = 0.0, lonM = 0.0, lonS = 0.0;
    // The position is split into whole degrees, minutes and seconds, with the sign kept apart
    // because the command expresses it as a letter.
    util.DegreesToDMS(latitude, 6, &latSign, &latD, &latM, &latS);
    util.DegreesToDMS(longitude, 6, &lonSign, &lonD, &lonM, &lonS);
    const char latLetter = latSign < 0.0 ? 'S' : 'N';
    const char lonLetter = lonSign < 0.0 ? 'W' : 'E';
    // The antenna height is added to the height passed in, so the caller must not have included it
    // already.
    const double h = height + (m_pConfig ? m_pConfig->GetAntennaHeight(1) : 0.0);
    // The same position goes to all four reference entries. A latitude of 48.5125 is written
    // "N48d30m45.00000s", seconds below ten get a leading zero ("07.50000"), and a height of 120.5
    // with an antenna of 1.8 is sent as "+122.300".
    for (const char* path : {"ref/pos/gps", "ref/pos/glo", "ref/arp/gps", "ref/arp/glo"})
        Send(Format("%%ack%%set,/par/%s/geo,{W84,%c%.0lfd%.0lfm%08.5lfs,%c%.0lfd%.0lfm%08.5lfs,%+.3lf}", path,
                          latLetter, latD, latM, latS, lonLetter, lonD, lonM, lonS, h)
                 .c_str());

    const auto profile = Profile();
    const char* messages = nullptr;
    // The messages follow the profile's correction type, not the format argument. Each entry is a
    // message and its period, and an RTCM choice other than 1, 2 or 4 selects none.
    switch (profile->Correction.Message) {
    case 1:
        messages = profile->Correction.MsgRTCM == 1   ? "/msg/rtcm{/18:1,/19:1,/22:15,/3:15}"
                   : profile->Correction.MsgRTCM == 2 ? "/msg/rtcm{/1:1,/31:1,/3:15}"
                   : profile->Correction.MsgRTCM == 4 ? "/msg/rtcm{/18:1,/19:1,/22:15,/3:15,/1:1,/31:1}"
                                                      : nullptr;
        break;
    case 2: messages = "/msg/rtcm3{/1004:1,/1012:1,/1006:10,/1008:10}"; break;
    case 4: messages = "/msg/cmr{/10:1,/0:1,/1:10}"; break;
    case 8: messages = "/msg/cmr{/10:1,/0:1,/9:1}"; break;
    default: break;
    }
    // The output starts last, when station number and position are set. Without a message list
    // nothing is started, and that is not an error.
    if (messages)
        errors += Send(Format("%%ack%%em,/%s,%s", out.c_str(), messages).c_str());
    return errors == 0 ? 1 : 0;
}

int G2Javad::GetBasePosition(double& latitude, double& longitude, double& height)
{
    // Send returns just the verdict; the flag comes from what the receiver reported. Unless it is
    // a base, the position is not asked for. The caller's variables change only on full success.
    if (Send("%req%print,/par/base/mode:on") != VERDICT_ACK || m_BaseMode.load() != 1)
        return 0;
    if (Send("%req%print,/par/ref/pos/gps/geo:on") != VERDICT_ACK)
        return 0;
    const G2DataPosGeod position = GetReferencePosition();
    latitude = position.m_Latitude;
    longitude = position.m_Longitude;
    height = position.m_Height;
    return 1;
}

int G2Javad::GetNtripSourceTable(int argument)
{
    const auto profile = Profile();
    const int link = profile->Correction.Mode;
    if (link == LINK_INTERNET)
        return m_Internet.GetSourceTable(profile->NTRIP.IPAddress, profile->NTRIP.Port, &m_SourceTable, nullptr,
                                         nullptr) == 1
                   ? 1
                   : 0;
    // A link that uses no caster has no table to fetch, which counts as success.
    if (link != LINK_GSM) {
        (void)argument;
        return 1;
    }
    StopDataOutput();
    // A single try, so the modem must already be connected by SetupDataLink; this method does not
    // dial.
    bool ok = Send("%req-connect%print,/par/modem/c/state:on") == VERDICT_ACK;
    if (ok) {
        // The table gets 30 seconds for its answer. The error query after it does not change the
        // result.
        ok = Send("%req%print,/par/net/tcpcl/ntrip/table:on", 30) == VERDICT_ACK;
        Send("%req%print,/par/net/tcpcl/error:on");
    }
    StartDataOutput();
    return ok ? 1 : 0;
}

int G2Javad::ConnectNtrip(LPCTSTR mountPoint, int format, int sendNmea)
{
    (void)format;
    const auto profile = Profile();
    const int link = profile->Correction.Mode;
    std::string mount;
    // Each character is narrowed to its low byte, and a null mount point becomes an empty one.
    for (const wchar_t* c = mountPoint; c && *c; ++c)
        mount.push_back(static_cast<char>(*c & 0xFF));
    if (link == LINK_INTERNET) {
        // Earlier clients are removed first, so that choosing another mount point does not leave
        // the old stream running beside it.
        m_Internet.RemoveAllNtripClients();
        m_Internet.AddNtripClient(profile->NTRIP.IPAddress, profile->NTRIP.Port, mount.c_str(), profile->NTRIP.Username,
                                  profile->NTRIP.Password, sendNmea, 1.0, 1, 3, 1);
        if (m_Internet.Start(G2Internet::SERVICE_NTRIP_CLIENT) != 1)
            return 0;
        SetRoverMode(profile->Correction.Message);
        return 1;
    }
    if (link != LINK_GSM)
        return 1;
    // Only this branch puts the name into a receiver command. The check stands before the outputs
    // are stopped, so a refusal can return without having to restart them.
    if (!CheckCommandText(mount.c_str(), kJvLinkUnquoted, IDS_FIELD_MOUNT_POINT))
        return 0;
    StopDataOutput();
    int errors = 0;
    Send("%ack%set,/par/net/tcpcl/mode,off");
    // The client must be off before the mount point changes. With an empty mount point this is the
    // whole job, and the call serves to disconnect.
    errors += Send("%req-off%print,/par/net/tcpcl/state:on", -1, 15);
    if (!mount.empty()) {
        Send(sendNmea == 1 ? "%ack%set,/par/net/tcpcl/ntrip/nmea,10" : "%ack%set,/par/net/tcpcl/ntrip/nmea,-1");
        Send(Format("%%ack%%set,/par/net/tcpcl/ntrip/mountpt,%s", mount.c_str()).c_str());
        Send("%ack%set,/par/net/tcpcl/mode,ntrip");
        errors += Send("%req-connected%print,/par/net/tcpcl/state:on", -1, 30);
        // The rover settings follow only after the client has connected, since SetRoverMode sets
        // the correction format on the client's input path.
        if (errors == 0)
            SetRoverMode(profile->Correction.Message);
    }
    Send("%req%print,/par/net/tcpcl/error:on");
    // Also runs after a failed connection, so the position display continues without corrections.
    StartDataOutput();
    return errors == 0 ? 1 : 0;
}
