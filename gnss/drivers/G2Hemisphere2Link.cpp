// The newer Hemisphere driver's correction links: the internal UHF radio,
// the GSM modem behind relay port C (with NTRIP or a direct TCP
// connection), SBAS, L-band, the controller's serial relay and internet;
// rover and base; the caster's source table and mount point; correction
// bytes forwarded to the receiver.
#include "G2Hemisphere2.h"

#include "G2SharedBodies.h"
#include "GPSConfig.h"
#include "GnssServices.h"
#include "LoadStr.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

enum : UINT {
    IDS_READING_RADIO = 15143, IDS_WRITING_RADIO = 15144, IDS_SETTING_FORMAT = 15150, IDS_READING_LBAND = 15154,
    IDS_WRITING_LBAND = 15155, IDS_RADIO_ON = 15156, IDS_STARTING_LBAND = 15161, IDS_STARTING_INTERNET = 15267,
    IDS_CMDFIELD_SERVER = 76714, IDS_CMDFIELD_PROTOCOL = 76715
};

void Hs2Status(UINT id) { GnssServices::Get().SetWaitStatus(CString(CLoadStr(id))); }
void Hs2StatusText(LPCTSTR text) { GnssServices::Get().SetWaitStatus(text); }

// The status text of a GSM module state while it registers; null for none.
LPCTSTR GsmStateText(int state)
{
    if (state >= 1 && state <= 8)
        return L"GSM initializing";
    if (state == 9)
        return L"Waiting for SIM card";
    if (state == 10 || state == 11)
        return L"Reading SIM card";
    if (state == 12)
        return L"Waiting for network registration";
    if (state >= 13 && state <= 18)
        return L"Setup of module";
    if (state >= 19 && state <= 21)
        return L"Getting IP address";
    if (state == 22)
        return L"Checking data connection";
    if (state == 25)
        return L"Sending module command";
    // Reached for -1 (no status yet), 0, 23, 24 and everything from 26 on. PollGsm then leaves the
    // earlier status text standing.
    return nullptr;
}

} // namespace

// ---- Internal radio ----

int G2Hemisphere2::SwitchInternalRadio(bool on)
{
    // Switching off returns the verdict of the power command, switching on returns 0 or 1. As both
    // use 0 for success, callers can test for non-zero.
    if (!on) {
        const int sent = SendLine("$JRELAY,PORTC,$POWERSTATE,UHFRADIO,OFF");
        Pause(1000);
        return sent;
    }
    // The power command's own verdict is not used: the radio counts as on only when it answers its
    // version query. It gets two seconds to start before the first of up to four tries.
    SendLine("$JRELAY,PORTC,$POWERSTATE,UHFRADIO,ON");
    Pause(2000);
    if (SendLine("$JRELAY,PORTC,$JRADIO,VERSION", 2, 4, 5000) == VERDICT_ACK)
        return 0;
    // Power command, wait and query are repeated once before the radio is given up.
    SendLine("$JRELAY,PORTC,$POWERSTATE,UHFRADIO,ON");
    Pause(2000);
    return SendLine("$JRELAY,PORTC,$JRADIO,VERSION", 2, 4, 5000) == VERDICT_ACK ? 0 : 1;
}

// Common start of the port, GSM, serial relay and internet links. The verdicts are not counted, so
// a receiver that turns one of these down does not fail the link.
void G2Hemisphere2::SendRoverCorrectionSet()
{
    SendLine("$JDIFFX,INCLUDE,RTCM3,RTCM2,EDIF,ROX,DFX,CMR", 1);
    SendLine("$JDIFFX,EXCLUDE,OMNIHP,OMNIVBS", 1);
    SendLine("$JHP,MODE,IGNORECONV,YES");
    SendLine("$JHP,LIMIT,0.0");
}

// Corrections on the named receiver port: the differential source moves
// there unless it is the controller's own port, at the profile's rate
// unless the port is the Bluetooth link.
int G2Hemisphere2::StartCorrectionPort(const char* portName, int& errors)
{
    // The comparison ignores case. While m_ThisPort is still empty it matches nothing and the
    // source is moved, so the port query of ConfigureReceiver has to come first.
    if (GetThisPort().CompareNoCase(CString::FromLatin1(portName)) == 0)
        return 1;
    // Failures go into the caller's count; the return value is 1 either way.
    errors += SendLine(FormatCommandLine("$JDIFF,%s", portName).c_str()) != VERDICT_ACK;
    if (std::strncmp(portName, "BT", 2) != 0) {
        const auto profile = Profile();
        const unsigned long baud = profile ? static_cast<unsigned long>(profile->Correction.Port.Baud) : 0;
        errors += SendLine(FormatCommandLine("$JBAUD,%lu,%s", baud, portName).c_str()) != VERDICT_ACK;
    }
    return 1;
}

// Polls the module's status once a second (on the driver's clock) until
// `done`; `fail` ends the polls at once. Honours the cancel flag. 1 when
// done within the polls.
int G2Hemisphere2::PollGsm(int polls, const std::function<bool()>& done, const std::function<bool()>& fail,
                           bool direct)
{
    // Each round pauses a second after its query, so 90 polls last at least 90 seconds unless
    // done, fail or a cancel ends them sooner.
    for (int i = 0; i < polls; ++i) {
        if (GetCancel())
            return 0;
        // The callbacks read states that the reader thread fills from replies, so they are
        // consulted only after an acknowledged query. An unanswered round just uses up one poll.
        if (SendLine("$JRELAY,PORTC,$GSM,STATUS") == VERDICT_ACK) {
            if (done())
                return 1;
            if (fail())
                return 0;
            if (direct)
                Hs2StatusText(L"Checking data connection");
            else if (LPCTSTR text = GsmStateText(m_GsmState.load()))
                Hs2StatusText(text);
        }
        Pause(kPollSpacingMs);
    }
    return 0;
}

// Silences the receiver, starts the link the profile names, applies rover or base settings if
// nothing failed, and starts the outputs again. Inside the switch a failure must raise errors and
// break, not return; otherwise the outputs would stay off and m_DataLinkSetUp would stay 0.
int G2Hemisphere2::SetupDataLink(int mode, int argument, const int* linkValues)
{
    (void)argument;
    StopDataOutput();
    m_DataLinkSetUp = 0;
    const auto profile = Profile();
    if (!profile) {
        StartDataOutput();
        m_DataLinkSetUp = 1;
        return 0;
    }
    (void)linkValues;
    // The L-band record the page reads and writes: frequency (Hz) and data
    // rate of the driver's radio state.
    RadioState* record = &GetRadioState();
    static const char* const kPortNames[] = {"PORTA", "PORTB", "BT"};
    const int portIndex = profile->Correction.Port.Port;
    // An index outside 0 to 2 falls back to PORTA, which keeps the table access in range.
    const char* portName = portIndex >= 0 && portIndex <= 2 ? kPortNames[portIndex] : "PORTA";
    const int kind = profile->Correction.Mode;
    int errors = 0;
    // Only commands sent through this helper, or added to errors directly, can fail the setup; a
    // plain SendLine below is one whose refusal is tolerated.
    auto counted = [&errors](int sent) { errors += sent != VERDICT_ACK; };
    switch (kind) {
    case LINK_NONE:
        SendLine("$JDIFF,NONE");
        break;
    case LINK_PORT:
        SendRoverCorrectionSet();
        StartCorrectionPort(portName, errors);
        break;
    case LINK_RADIO: {
        // For any other radio model no command is sent here and no error is counted, so the rover
        // or base step below still runs.
        if (profile->Radio.Model != kInternalRadio)
            break;
        G2DataRadioConfig& radio = m_RadioConfig;
        if (mode == OP_READ) {
            // Emptied before the queries, so that values of an earlier reading do not mix with the
            // new replies.
            radio.Reset();
            Hs2Status(IDS_RADIO_ON);
            if (SwitchInternalRadio(true) != 0) {
                ++errors;
                break;
            }
            Hs2Status(IDS_READING_RADIO);
            for (const char* query :
                 {"$JRELAY,PORTC,$JRADIO,VERSION", "$JRELAY,PORTC,$JRADIO,MODES", "$JRELAY,PORTC,$JRADIO,MODE"})
                counted(SendLine(query, 10, 1));
            for (const char* query : {"$JRELAY,PORTC,$JRADIO,POWER", "$JRELAY,PORTC,$JRADIO,FREQUENCY"})
                counted(SendLine(query, 10, 10));
        } else if (mode == OP_WRITE) {
            Hs2Status(IDS_RADIO_ON);
            if (SwitchInternalRadio(true) != 0) {
                ++errors;
                break;
            }
            Hs2Status(IDS_WRITING_RADIO);
            // The stored value is scaled by a millionth: 450125000 is sent as 450.125000.
            counted(SendLine(
                FormatCommandLine("$JRELAY,PORTC,$JRADIO,FREQUENCY,%.6lf,12.5", radio.m_StartValue * 0.000001).c_str(),
                10, 3));
            counted(SendLine(FormatCommandLine("$JRELAY,PORTC,$JRADIO,POWER,%d", radio.m_Powers.GetSelectedValue(0)).c_str(),
                             10, 6));
            const CString protocol = radio.GetSelectedProtocolName();
            // The protocol name goes into the command as text, so one that would split or change
            // the command is counted as an error and not sent.
            if (!CheckCommandFields({{protocol, IDS_CMDFIELD_PROTOCOL}}))
                ++errors;
            else
                counted(SendLine(FormatCommandLine("$JRELAY,PORTC,$JRADIO,MODE,%s", protocol.ToUtf8().c_str()).c_str(),
                                 10, 6));
        } else {
            // Unlike SendRoverCorrectionSet, this set also excludes SBAS, so the two are not
            // interchangeable.
            SendLine("$JDIFFX,INCLUDE,RTCM3,RTCM2,EDIF,ROX,DFX,CMR", 1);
            SendLine("$JDIFFX,EXCLUDE,OMNIHP,OMNIVBS,SBAS", 1);
            SendLine("$JHP,MODE,IGNORECONV,YES");
            SendLine("$JHP,LIMIT,0.0");
            counted(SendLine("$JDIFF,RTK"));
            Hs2Status(IDS_RADIO_ON);
            errors += SwitchInternalRadio(true) != 0;
        }
        break;
    }
    case LINK_GSM: {
        const auto& gsm = profile->GSM;
        const bool withUser = gsm.Username[0] != 0;
        // The access data are checked before anything is sent, so unfit text leaves the modem
        // powered down.
        if (!CheckCommandFields({{ProfileText(gsm.APN), IDS_CMDFIELD_APN},
                                 {ProfileText(gsm.Username), IDS_CMDFIELD_APN_USER},
                                 {ProfileText(gsm.Password), IDS_CMDFIELD_APN_PASSWORD}})) {
            ++errors;
            break;
        }
        SendRoverCorrectionSet();
        counted(SendLine("$JDIFF,RTK"));
        counted(SendLine("$JRELAY,PORTC,$POWERSTATE,GSM,ON"));
        Pause(2000);
        const std::string apn = withUser ? FormatCommandLine("$JRELAY,PORTC,$APNCFG,%s,%s,%s", gsm.APN, gsm.Username,
                                                         gsm.Password)
                                         : FormatCommandLine("$JRELAY,PORTC,$APNCFG,%s", gsm.APN);
        // The secret flag is set only when the line carries a user name and password.
        counted(SendLine(apn.c_str(), -1, 1, 1000, withUser));
        // A failure so far ends the link here, which spares the user the long registration wait.
        if (errors != 0)
            break;
        const bool ready = PollGsm(
            kGsmReadyPolls,
            [this] {
                // States 23, 24 and 26 all count as ready; 25 is still on the way and keeps the
                // polls going.
                const int state = m_GsmState.load();
                return state == 23 || state == 24 || state == 26;
            },
            [this] {
                // States above 26 are errors and end the polls at once. The initial -1 passes as
                // not failed, so polling goes on until a status is known.
                if (m_GsmState.load() <= 26)
                    return false;
                GnssServices::Get().SetWaitError(L"GSM error");
                return true;
            },
            false);
        if (!ready) {
            ++errors;
            break;
        }
        // Mode 4 connects straight to the server here. For the other modes the modem is now merely
        // ready, and ConnectNtrip opens the caster connection later.
        if (profile->Mobile.Mode == 4) {
            const auto& server = profile->Network;
            if (!CheckCommandFields({{ProfileText(server.IPAddress), IDS_CMDFIELD_SERVER}})) {
                ++errors;
                break;
            }
            if (SendLine(FormatCommandLine("$JRELAY,PORTC,$GSMCFG,DIRECT,%s,%d", server.IPAddress, int(server.Port))
                             .c_str()) != VERDICT_ACK) {
                ++errors;
                break;
            }
            // The direct connection waits for state 24 alone, as 23 and 26 were already enough for
            // the wait above. No state ends these polls early; they run out or are cancelled.
            if (!PollGsm(
                    kGsmDirectPolls, [this] { return m_GsmState.load() == 24; }, [] { return false; }, true))
                ++errors;
        }
        break;
    }
    case LINK_SBAS:
        SendLine("$JDIFFX,INCLUDE,SBAS");
        SendLine("$JDIFF,SBAS,SAVE");
        break;
    case LINK_LBAND:
        if (mode == OP_READ) {
            Hs2Status(IDS_READING_LBAND);
            if (record) {
                // Both queries come before GetCurrentData, so the copy already holds what their
                // replies brought. If no copy is obtained, the record keeps its former values.
                SendLine("$JLBEAM");
                SendLine("$JFREQ");
                G2Data current;
                if (GetCurrentData(current) == 1) {
                    record->Frequency = current.m_LBand.m_D1;
                    record->DataRate() = current.m_LBand.m_I1;
                }
            }
        } else if (mode == OP_WRITE) {
            Hs2Status(IDS_WRITING_LBAND);
            if (record) {
                // The frequency is held in Hz and sent in kHz: 1545000000 with data rate 600
                // becomes "$JFREQ,1545000.0,600". Anything below 1 Hz truncates to zero and is
                // sent as "$JFREQ,0", without a rate.
                const std::string command =
                    static_cast<long long>(record->Frequency) == 0
                        ? std::string("$JFREQ,0")
                        : FormatCommandLine("$JFREQ,%.1f,%d", record->Frequency * 0.001, record->DataRate());
                counted(SendLine(command.c_str()));
            }
        } else {
            Hs2Status(IDS_STARTING_LBAND);
            SendLine("$JBOOT,OMNI");
            std::string include = "$JDIFFX,INCLUDE";
            std::string exclude = "$JDIFFX,EXCLUDE,RTCM3,RTCM2,EDIF,ROX,DFX,CMR,SBAS";
            // Each service lands in exactly one of the two lists. With 2, OMNIVBS is included and
            // OMNIHP excluded; with 6 both are included.
            const int services = profile->OmniSTAR.Mode;
            ((services & 2) ? include : exclude) += ",OMNIVBS";
            ((services & 4) ? include : exclude) += ",OMNIHP";
            // With neither service chosen the text would be a bare "$JDIFFX,INCLUDE", the form
            // GetLBandService sends as a query, so it is left out.
            if (include.size() > std::strlen("$JDIFFX,INCLUDE"))
                SendLine(include.c_str());
            SendLine(exclude.c_str());
            SendLine("$JHP,MODE,IGNORECONV,NO");
            SendLine("$JHP,LIMIT,0.0");
            SendLine("$JDIFF,LBAND");
            SendLine("$JHP,MODE,AUTOSEED,YES");
        }
        break;
    case LINK_SERIAL_RELAY: {
        Hs2Status(IDS_SETTING_FORMAT);
        SendRoverCorrectionSet();
        counted(SendLine("$JDIFF,RTK"));
        counted(SendLine("$JDIFF,THIS"));
        const PortSettings& relay = profile->SerialRTK;
        // The receiver is first told to take corrections from THIS port; the relay that feeds them
        // in starts only afterwards.
        errors += m_SerialRelay.Start(relay.Port, relay.Baud, 8, 1, 0, relay.BluetoothAddress, relay.BluetoothPIN,
                                      relay.BluetoothParameter, G2Serial::RELAY_WRITE) != 1;
        break;
    }
    case LINK_INTERNET: {
        Hs2Status(IDS_SETTING_FORMAT);
        SendRoverCorrectionSet();
        counted(SendLine("$JDIFF,RTK"));
        Hs2Status(IDS_STARTING_INTERNET);
        const GNSSModelRecord entry = Model();
        // With a data port the corrections leave through that port and reach the receiver on the
        // port named in the profile, so its source has to be moved there. Otherwise they arrive
        // over the driver's own connection, hence "$JDIFF,THIS".
        if (profile->Internet.DataPort != 0 && entry.DataPortKind != 2) {
            m_Internet.SetRelayMode(G2Internet::RELAY_PORT);
            m_Internet.SetLinkOptions(profile->Internet.DataPort, profile->Correction.Port.Baud, 8, 1, 0);
            StartCorrectionPort(portName, errors);
        } else {
            m_Internet.SetRelayMode(G2Internet::RELAY_CORRECTIONS);
            SendLine("$JDIFF,THIS");
        }
        if (profile->Internet.Mode == G2Internet::SERVICE_TCP_CLIENT) {
            const auto& server = profile->Network;
            m_Internet.SetTcpClient(server.IPAddress, (unsigned short)server.Port, server.Username, server.Password,
                                    server.NMEA);
            errors += m_Internet.Start(G2Internet::SERVICE_TCP_CLIENT) != 1;
        } else if (profile->Internet.Mode == G2Internet::SERVICE_NTRIP_CLIENT) {
            // For an NTRIP client only the source table is fetched here; the stream itself starts
            // in ConnectNtrip once a mount point is chosen.
            errors += m_Internet.GetSourceTable(profile->NTRIP.IPAddress, (unsigned short)profile->NTRIP.Port,
                                                &m_SourceTable, nullptr, nullptr) != 1;
        }
        break;
    }
    default:
        break;
    }
    // Rover or base settings follow only a link that started without errors. SBAS is left out
    // because SetRoverMode would send "$JDIFF,RTK" over the SBAS source chosen above.
    if (errors == 0 && kind != LINK_SBAS) {
        if (mode == OP_ROVER) {
            Hs2Status(IDS_SETTING_FORMAT);
            errors += SetRoverMode(profile->Correction.Message) != 1;
        } else if (mode == OP_BASE) {
            Hs2Status(IDS_SETTING_FORMAT);
            const auto& station = profile->Reference;
            errors += SetBaseMode(station.Latitude, station.Longitude, station.Height, station.ID,
                                  profile->Correction.Message) != 1;
        }
    }
    StartDataOutput();
    // Set after a failed setup too; only the return value tells whether the link came up.
    m_DataLinkSetUp = 1;
    return errors == 0 ? 1 : 0;
}

int G2Hemisphere2::StopDataLink()
{
    // The senders on this side stop first, so no more corrections are passed on while the receiver
    // is being reset.
    m_Internet.Close();
    m_SerialRelay.Stop();
    SendLine("$JDIFF,NONE");
    SendLine("$JRTK,5,0");
    SendLine("$JMODE,BASE,NO");
    const unsigned model = ModelCode();
    if (model == MODEL_RELAY) {
        SendLine("$JRELAY,PORTC,$POWERSTATE,GSM,OFF");
        SwitchInternalRadio(false);
    } else if (model == MODEL_WEMBRIC) {
        // This model goes back to the L-band source that ConfigureReceiver gave it instead of
        // staying without one.
        SendLine("$JDIFF,LBAND");
    }
    m_DataLinkSetUp = 0;
    // Baseline and correction data belong to the link that just ended. They are cleared and
    // published, so that readers do not go on showing them as current.
    for (double& value : m_WorkingData.m_Position.m_Baseline)
        value = 0.0;
    m_WorkingData.m_Correction.Clear();
    Publish();
    return 1;
}

// ---- Rover and base ----

int G2Hemisphere2::SetRoverMode(int format)
{
    (void)format;
    int failed = SendLine("$JMODE,BASE,NO") != VERDICT_ACK;
    // Only these two models let the verdicts of "$JRTK,5,0" and "$JDIFF,RTK" decide the result. On
    // the others the commands are sent all the same, but a refusal is ignored.
    const bool counts = ModelCode() == MODEL_RELAY || ModelCode() == MODEL_DT;
    const int reset = SendLine("$JRTK,5,0");
    // Preset to acknowledged, so that a profile without a link, which skips the command, is not
    // counted as a failure.
    int source = VERDICT_ACK;
    if (LinkKind() != LINK_NONE)
        source = SendLine("$JDIFF,RTK");
    if (counts)
        failed += (reset != VERDICT_ACK) + (source != VERDICT_ACK);
    return failed == 0 ? 1 : 0;
}

// Base mode, station number and position come first, then the message outputs, and "$JRTK,5,1"
// last. Each failure returns at once and does not undo the commands already accepted.
int G2Hemisphere2::SetBaseMode(double latitude, double longitude, double height, int stationId, int format)
{
    (void)format;
    if (SendLine("$JMODE,BASE,YES") != VERDICT_ACK)
        return 0;
    // A negative station number is sent as 0.
    if (SendLine(FormatCommandLine("$JRTK,28,%d", stationId < 0 ? 0 : stationId).c_str()) != VERDICT_ACK)
        return 0;
    // The receiver gets the height of the antenna, not of the ground mark: 250.000 with an antenna
    // height of 1.800 is sent as 251.800.
    if (SendLine(FormatCommandLine("$JRTK,1,%.8lf,%.8lf,%.3lf", latitude, longitude, height + AntennaHeight()).c_str()) !=
        VERDICT_ACK)
        return 0;
    const auto profile = Profile();
    if (!profile)
        return 0;
    // Maps the profile's message value to a position in kNames and to the name the radio takes.
    // Both 4 and 8 select CMR, so the indices must stay in step with kNames.
    static const struct {
        int message;
        int index;
        const char* name;
    } kFormats[] = {{1, 0, "RTCM"}, {2, 1, "RTCM3"}, {4, 2, "CMR"}, {8, 2, "CMR"}, {1024, 3, "ROX"}};
    int chosen = -1;
    const char* name = nullptr;
    for (const auto& row : kFormats)
        if (row.message == profile->Correction.Message) {
            chosen = row.index;
            name = row.name;
        }
    // A message value missing from the table ends here, before any output has been changed.
    if (chosen < 0)
        return 0;
    const int kind = profile->Correction.Mode;
    // Port value 1 means PORTB; every other value, the Bluetooth one included, means PORTA.
    const int port = profile->Correction.Port.Port == 1 ? 1 : 0;
    static const char* const kNames[] = {"RTCM", "RTCM3", "CMR", "ROX"};
    int failed = 0;
    // All eight pairs of format and port are sent, so outputs of an earlier setup are switched off
    // as well. For RTCM3 on PORTB, "$JASC,RTCM3,1,PORTB" is the only one with a 1. For link kinds
    // other than LINK_PORT all eight carry 0.
    for (int f = 0; f < 4; ++f)
        for (int p = 0; p < 2; ++p) {
            const int on = kind == LINK_PORT && f == chosen && p == port ? 1 : 0;
            failed += SendLine(FormatCommandLine("$JASC,%s,%d,%s", kNames[f], on, p == 0 ? "PORTA" : "PORTB").c_str()) !=
                      VERDICT_ACK;
        }
    if (kind == LINK_RADIO)
        failed += SendLine(FormatCommandLine("$JRELAY,PORTC,$JRADIO,BASEOUTPUT,%s", name).c_str()) != VERDICT_ACK;
    if (failed)
        return 0;
    // This last step is sent only after position and outputs were accepted; SetRoverMode and
    // StopDataLink send its counterpart "$JRTK,5,0".
    return SendLine("$JRTK,5,1") == VERDICT_ACK ? 1 : 0;
}

int G2Hemisphere2::GetBasePosition(double& latitude, double& longitude, double& height)
{
    {
        // The lock is confined to this block because the reader thread needs it to store the
        // reply; holding it during the command would block the very answer being waited for.
        std::lock_guard<std::mutex> lock(m_TextLock);
        // Cleared so that a position from an earlier poll cannot pass for the answer to this one.
        m_BasePosition = G2DataPosGeod();
    }
    // Without an acknowledgement the caller's three values stay untouched.
    if (SendLine("$JRTK,17") != VERDICT_ACK)
        return 0;
    const G2DataPosGeod base = GetOwnBasePosition();
    latitude = base.m_Latitude;
    longitude = base.m_Longitude;
    height = base.m_Height;
    return 1;
}

// ---- NTRIP ----

int G2Hemisphere2::GetNtripSourceTable(int argument)
{
    (void)argument;
    const auto profile = Profile();
    if (!profile)
        return 0;
    const auto& caster = profile->NTRIP;
    // Over GSM the modem itself contacts the caster, so the command names only host and port and
    // waits up to 45 seconds with the outputs stopped. They start again whatever the verdict.
    if (profile->Correction.Mode == LINK_GSM) {
        if (!CheckCommandFields({{ProfileText(caster.IPAddress), IDS_CMDFIELD_CASTER_HOST}}))
            return 0;
        StopDataOutput();
        const int sent =
            SendLine(FormatCommandLine("$JRELAY,PORTC,$GSMCFG,NTRIP,%s,%d", caster.IPAddress, int(caster.Port)).c_str(), 45);
        StartDataOutput();
        return sent == VERDICT_ACK ? 1 : 0;
    }
    if (profile->Correction.Mode == LINK_INTERNET)
        return m_Internet.GetSourceTable(caster.IPAddress, (unsigned short)caster.Port, &m_SourceTable, nullptr,
                                         nullptr) == 1
                   ? 1
                   : 0;
    // Other links have no source table, which counts as success.
    return 1;
}

int G2Hemisphere2::ConnectNtrip(LPCTSTR mountPoint, int format, int sendNmea)
{
    (void)format;
    const auto profile = Profile();
    if (!profile)
        return 0;
    const auto& caster = profile->NTRIP;
    // A null mount point becomes an empty text, so the check and the commands below never handle a
    // null pointer.
    const CString mountText = mountPoint ? CString(mountPoint) : CString();
    const std::string mount = mountText.ToUtf8();
    const int kind = profile->Correction.Mode;
    if (kind == LINK_GSM) {
        if (!CheckCasterFields(*profile, mountText))
            return 0;
        StopDataOutput();
        bool ok = SendLine(sendNmea == 1 ? "$JRELAY,PORTC,$GSM,NTRIPGGA,YES" : "$JRELAY,PORTC,$GSM,NTRIPGGA,NO") ==
                  VERDICT_ACK;
        const bool withUser = caster.Username[0] != 0;
        if (ok) {
            // User name and password follow the mount point only when a user name is set, and the
            // line is then sent as secret.
            const std::string command =
                withUser ? FormatCommandLine("$JRELAY,PORTC,$GSMCFG,NTRIP,%s,%d,%s,%s,%s", caster.IPAddress,
                                         int(caster.Port), mount.c_str(), caster.Username, caster.Password)
                         : FormatCommandLine("$JRELAY,PORTC,$GSMCFG,NTRIP,%s,%d,%s", caster.IPAddress, int(caster.Port),
                                         mount.c_str());
            ok = SendLine(command.c_str(), -1, 1, 1000, withUser) == VERDICT_ACK;
        }
        // Each && skips the steps after a failure: the modem is polled for NTRIP state 8 only
        // after an accepted command, and rover mode is set only once that state was reached.
        ok = ok && PollGsm(
                       kNtripPolls, [this] { return m_GsmNtripState.load() == 8; }, [] { return false; }, false) == 1;
        ok = ok && SetRoverMode(profile->Correction.Message) == 1;
        // Reached after success and failure alike, since the outputs were stopped above.
        StartDataOutput();
        return ok ? 1 : 0;
    }
    if (kind == LINK_INTERNET) {
        // Rover mode is set before the stream starts. The connection is attempted even if that
        // failed, but success needs both.
        const int rover = SetRoverMode(profile->Correction.Message);
        const int started = ListenerConnectNtrip(*this, mountPoint, sendNmea);
        return rover == 1 && started == 1 ? 1 : 0;
    }
    return 1;
}

// The bytes go to the receiver as they came: a line end added after each
// piece would land inside the frames of a binary stream and break their
// checks.
int G2Hemisphere2::WriteCorrections(const void* bytes, int length)
{
    // A null pointer or an empty piece is dropped without touching the port.
    if (!bytes || length <= 0)
        return 0;
    WriteData(bytes, length);
    return 0;
}
