// The OEM7 driver: configuration with the correction relay paused, the
// correction link (receiver port or the controller's internet written into
// the receiver's own port), the RTCM 3 MSM reference station, and the
// parsing with the reference station antenna's offset.
#include "G2Novatel6.h"

#include "AntennaNGS.h"
#include "Encoding.h"
#include "GPSConfig.h"
#include "GnssServices.h"
#include "LoadStr.h"
#include "VLBaseApp.h"

#include <algorithm>
#include <cstdarg>
#include <iterator>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr UINT IDS_N7_SETTING_FORMAT = 15150;
constexpr UINT IDS_N7_SETTING_LINK = 26463;
constexpr UINT IDS_N7_NO_ANTENNA = 16646;

std::string N7Text(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The declaration's attribute makes the compiler check the arguments against the format. Texts
// longer than 255 characters are cut.
std::string N7Text(const char* format, ...)
{
    char buffer[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

void N7Status(UINT id)
{
    GnssServices::Get().SetWaitStatus(CString(CLoadStr(id)));
}

std::string N7Utf8(const char* profileText)
{
    const CString text = ProfileText(profileText);
    return vl::enc::ToUtf8(std::wstring(text.GetString(), std::size_t(text.GetLength())));
}

// Runs a suspended operation's commands between SuspendNtripRelay and the
// resume; 0 when the receiver did not answer after the pause.
template <typename F> int Suspended(G2Novatel7& driver, F&& commands)
{
    // The result tells whether the commands were run, not whether the receiver accepted them: a
    // caller that needs their answers has to collect them inside the callable.
    const int suspended = driver.SuspendNtripRelay();
    if (suspended < 0)
        return 0;
    commands();
    driver.ResumeNtripRelay(suspended);
    return 1;
}

}   // namespace

G2Novatel7::G2Novatel7() = default;

G2Novatel7::~G2Novatel7()
{
    // Stopped here and not left to the base destructor, because by then the relay flag, the
    // antenna name and this class's ParseData and CommitLog overrides are gone, while the reader
    // thread could still be using them.
    StopThreads();
}

// ---- The correction relay ----

int G2Novatel7::SuspendNtripRelay()
{
    // With no relay running the command port is free, so the operation goes ahead without a
    // version request.
    if (m_RelayRunning.load() != 1)
        return 0;
    // The state of the socket is read before the pause and returned at the end; ResumeNtripRelay
    // needs it to decide whether to go on.
    const int open = m_Internet.IsConnected();
    m_Internet.SetPaused(1);
    bool answered = false;
    // The first answered request ends the loop. If the cancel flag is already set on entry nothing
    // is sent, and the operation fails through the branch below.
    for (int i = 0; i < kSuspendTries && !answered && GetCancel() == 0; ++i)
        answered = SendTextCommand("log versiona once", 1, 1) == 0;
    if (!answered) {
        // The receiver is gone (or the surveyor cancelled): the relay goes
        // on as before and the operation fails.
        m_Internet.SetPaused(0);
        return -1;
    }
    SendTextCommand("log versiona once");
    // While the flag is 0, a further SuspendNtripRelay inside the running operation returns 0 at
    // once, so commands can be nested without a second pause.
    m_RelayRunning.store(0);
    return open;
}

void G2Novatel7::ResumeNtripRelay(int suspended)
{
    // Results 0 and -1 need nothing here: for 0 there was no open relay to go on with, and for -1
    // SuspendNtripRelay has already taken the pause back and left the flag at 1.
    if (suspended != 1)
        return;
    m_Internet.SetPaused(0);
    m_RelayRunning.store(1);
}

// ---- Connection and configuration ----

int G2Novatel7::ConfigureReceiver()
{
    // Notices are off until the whole sequence is through, as in the OEM6 driver.
    m_Port.InactivityNotices = 0;
    m_Port.PostWriteDelayOn = 0;
    m_Port.PostWriteDelay = 0.0;
    m_Port.InactivitySeconds = 5;
    m_Port.SetFrameMode(vl::links::kModeAsciiBinary, 0);
    StopDataOutput();
    for (const char* command : {"rtkantenna l1pc disable", "thisantennatype none", "baseantennatype none",
                                "datum wgs84", "dynamics foot", "magvar auto", "posave off", "unlockoutall",
                                "undulation user 0", "nmeatalker auto", "nmeaversion v41",
                                "interfacemode thisport novatel novatel on"})
        SendTextCommand(command);
    CString none;
    // SetAntenna and SetDynamics send nothing in this class, so the antenna types "none" and
    // "dynamics foot" from the list above stay in force.
    SetAntenna(none);
    SetElevationMask();
    SetDynamics(1, 1);
    // Must come before SetConstellations: SendConstellationCommands skips every group that is not
    // in m_ConfigurableSystems, and that starts as 0.
    m_ConfigurableSystems = kSystems;
    m_ReceiverSystems = kSystems;
    // 0x3C is 0x04 + 0x08 + 0x10 + 0x20, so GPS, GLONASS, Galileo and BeiDou go to auto. The SBAS
    // bit 0x40 is configurable but not selected, so its two off commands are sent.
    SetConstellations(0x3C);
    m_Port.InactivityNotices = 1;
    return 1;
}

int G2Novatel7::SetElevationMask()
{
    const auto profile = Profile();
    const int degrees = profile ? profile->GetTolerance().SVElevation : 10;
    // The result is 1 once the commands were run. Whether the receiver took the mask shows in
    // m_ElevationMaskApplied, which SendElevationMask changes when both commands succeed.
    return Suspended(*this, [&] { SendElevationMask(degrees); });
}

double G2Novatel7::OutputInterval(int updateRate)
{
    // Code 2 means two positions a second and code 4 five; every other code, also the 0 used
    // without a profile, gives one.
    return updateRate == 2 ? 0.5 : updateRate == 4 ? 0.2 : 1.0;
}

int G2Novatel7::StartDataOutput()
{
    // A cancel flag left set would make the next SuspendNtripRelay give up before its first
    // request.
    SetCancel(0);
    const auto profile = Profile();
    const double r = OutputInterval(profile ? profile->PositionUpdateRate : 0);
    // Update rate 4 gives "log bestposa ontime 0.2". The format has one decimal, so an interval
    // with two would be rounded before it reaches the receiver.
    for (const char* log : {"psrdopa", "bslnxyza", "bestposa"})
        SendTextCommand(N7Text("log %s ontime %.1f", log, r).c_str());
    // The satellite sentences and the reference station log keep their 2 s whatever the update
    // rate is; "refstationinfoa" is what feeds RefStationInfo.
    for (const char* command : {"log gpgsa ontime 2.0", "log gpgsv ontime 2.0", "log refstationinfoa ontime 2.0"})
        SendTextCommand(command);
    return 1;
}

int G2Novatel7::RestartDataOutput(int rateCode)
{
    (void)rateCode;
    // The rate comes from the profile inside StartDataOutput and not from the argument, so the
    // profile must hold the new rate before this is called. Both steps share one pause of the
    // relay.
    return Suspended(*this, [&] {
        StopDataOutput();
        StartDataOutput();
    });
}

int G2Novatel7::SetConstellations(int systems)
{
    // If the receiver does not answer after the pause nothing is recorded, and the selection still
    // describes what was sent last.
    if (!Suspended(*this, [&] { SendConstellationCommands(systems); }))
        return 0;
    m_SelectedSystems.store(systems);
    m_ConstellationSettings = systems;
    return 1;
}

int G2Novatel7::ResetRtk()
{
    return SendTextCommand("rtkreset") == 1 ? 0 : 1;
}

int G2Novatel7::GetLinkInfoRows()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app && app->GetInstrumentType() == 16 ? 0 : 0x1E5;
}

// ---- Correction link ----

const char* G2Novatel7::NetworkWord(int network)
{
    switch (network) {
    case 2: return "imax";
    case 3: return "max";
    case 4: return "vrs";
    case 5: return "fkp";
    // Also the result for network 0, which SetRoverMode passes when there is no profile.
    default: return "disable";
    }
}

int G2Novatel7::SetupDataLink(int mode, int argument, const int* linkValues)
{
    (void)argument;
    (void)linkValues;
    m_Port.InactivityNotices = 0;
    const auto profile = Profile();
    int failures = 0;
    if (profile && profile->Correction.Mode != 1) {
        const structProfileG2::CorrectionSettings& c = profile->Correction;
        // Other port numbers keep the current name.
        if (c.Port.Port == 0)
            m_Ascii.CorrectionPortName = "com1";
        else if (c.Port.Port == 1)
            m_Ascii.CorrectionPortName = "com2";
        if (c.Mode == 2) {
            N7Status(IDS_N7_SETTING_LINK);
            const char* parity = c.Port.Parity == 1 ? "o" : c.Port.Parity == 2 ? "e" : "n";
            const char* flow = c.Port.Flow == 1 ? "xon" : c.Port.Flow == 2 ? "cts" : "n";
            // Port 1 at 115200 baud with parity 0, 8 data bits, 1 stop bit and flow 0 gives
            // "serialconfig com2 115200 n 8 1 n off".
            Sent(N7Text("serialconfig %s %d %s %d %d %s off", m_Ascii.CorrectionPortName.c_str(), c.Port.Baud, parity,
                        c.Port.DataBits, c.Port.StopBits, flow)
                     .c_str(),
                 failures);
            if (mode == 1 || mode == 2) {
                N7Status(IDS_N7_SETTING_FORMAT);
                // Unlike in the OEM6 driver, the format is set even if the port command was
                // refused; both failures count.
                const int result = mode == 1 ? SetRoverMode(c.Message)
                                             : SetBaseMode(profile->Reference.Latitude, profile->Reference.Longitude,
                                                           profile->Reference.Height, profile->Reference.ID, c.Message);
                if (result != 1)
                    ++failures;
            }
        } else if (c.Mode == 1024) {
            N7Status(IDS_N7_SETTING_FORMAT);
            m_Internet.SetRelayMode(G2Internet::RELAY_WRITE_DATA);
            // The relay writes the corrections into the port that also carries the commands, so
            // the receiver has to look for them on the very port it is spoken to on. SetRoverMode
            // builds "interfacemode thisport auto novatel on" from this name.
            m_Ascii.CorrectionPortName = "thisport";
            // The format is fixed for relayed corrections, whatever was chosen before. The calls
            // that follow pass 2048 themselves and do not rely on the profile pointer taken
            // earlier showing the change.
            if (CGPSConfig* config = GetConfig())
                config->ChangeActiveProfile([](structProfileG2& p) { p.Correction.Message = 2048; });
            if (profile->Internet.Mode == 4) {
                m_Internet.SetTcpClient(N7Utf8(profile->Network.IPAddress).c_str(),
                                        static_cast<unsigned short>(profile->Network.Port),
                                        N7Utf8(profile->Network.Username).c_str(),
                                        N7Utf8(profile->Network.Password).c_str(), profile->Network.NMEA);
                // The receiver is configured before the service starts, so these commands do not
                // compete with corrections on the shared port.
                if (SetRoverMode(2048) != 1)
                    ++failures;
                if (m_Internet.Start(G2Internet::SERVICE_TCP_CLIENT) != 1)
                    ++failures;
                // Set after the start, since from here on each suspended operation pauses the
                // service first.
                m_RelayRunning.store(1);
            } else if (profile->Internet.Mode == 8) {
                // Only the source table is fetched here. The flag is not set, as nothing is
                // relayed until ConnectNtrip starts the client.
                if (m_Internet.GetSourceTable(N7Utf8(profile->NTRIP.IPAddress).c_str(),
                                              static_cast<unsigned short>(profile->NTRIP.Port), &m_SourceTable,
                                              nullptr, nullptr) != 1)
                    ++failures;
            }
        }
    }
    m_LinkActive = 1;
    m_Port.InactivityNotices = 1;
    return failures ? 0 : 1;
}

int G2Novatel7::StopDataLink()
{
    // Closing first leaves the command port to the commands below. The last of them takes back the
    // "auto" input that SetRoverMode gave to "thisport".
    m_Internet.Close();
    // The service is closed: later operations have no relay to pause.
    m_RelayRunning.store(0);
    int failures = 0;
    for (const char* command :
         {"rtksource none", "psrdiffsource none", "fix none", "interfacemode thisport novatel novatel on"})
        Sent(command, failures);
    m_LinkActive = 0;
    return failures ? 0 : 1;
}

int G2Novatel7::SetRoverMode(int format)
{
    const auto profile = Profile();
    const int network = profile ? profile->Correction.Network : 0;
    // The whole sequence runs in one pause of the relay. The result is 0 when the receiver did not
    // answer after the pause; refused commands do not change it.
    return Suspended(*this, [&] {
        for (const char* command : {"fix none", "psrdifftimeout 60", "psrdiffsource auto \"any\"", "rtkreset",
                                    "rtktimeout 10", "rtkdynamics dynamic", "rtksource auto \"any\""})
            SendTextCommand(command);
        // Network 4 gives "rtknetwork vrs".
        SendTextCommand(N7Text("rtknetwork %s", NetworkWord(network)).c_str());
        const std::string& port = m_Ascii.CorrectionPortName;
        // This leaves the lambda and not the method: Suspended still resumes the relay and returns
        // 1.
        if (format == -1 || port.empty())
            return;
        // A format not listed below sends no command, and the port keeps its interface mode.
        const char* p = port.c_str();
        if (format == 1)
            SendTextCommand(N7Text("interfacemode %s rtcm novatel", p).c_str());
        else if (format == 2)
            SendTextCommand(N7Text("interfacemode %s rtcmv3 novatel", p).c_str());
        else if (format == 4 || format == 8)
            SendTextCommand(N7Text("interfacemode %s cmr novatel", p).c_str());
        else if (format == 2048)
            SendTextCommand(N7Text("interfacemode %s auto novatel on", p).c_str());
    });
}

int G2Novatel7::SetBaseMode(double latitude, double longitude, double height, int stationId, int format)
{
    (void)format;
    const auto profile = Profile();
    CGPSConfig* config = GetConfig();
    // The antenna height is added to the point's height because the fixed position is that of the
    // antenna: 100.000 with an antenna height of 1.500 is sent as 101.500. Without a configuration
    // nothing is added.
    const double antenna = config ? config->GetAntennaHeight(1) : 0.0;
    const char* port = m_Ascii.CorrectionPortName.c_str();
    int failures = 0;
    Sent(N7Text("fix position %.10f %.10f %.3f", latitude, longitude, height + antenna).c_str(), failures);
    // Logs ordered earlier on the port are ended first; otherwise messages of a former format
    // would go on between the new ones.
    Sent(N7Text("unlogall %s", port).c_str(), failures);
    // The profile's message decides, not the `format` argument; without a profile it is 2.
    const int message = profile ? profile->Correction.Message : 2;
    std::vector<std::string> commands;
    switch (message) {
    case 1: {
        // In each list the interface mode comes first and the station number second, so the port
        // is set to the format before any of its logs is ordered.
        commands = {N7Text("interfacemode %s none rtcm off", port), N7Text("dgpstxid rtcm \"%d\"", stationId),
                    N7Text("log %s rtcm3 ontime 15.0", port), N7Text("log %s rtcm22 ontime 15.0", port)};
        // This picks the observation messages: 1 orders rtcm1819, 2 orders rtcm1, 4 orders both.
        // With another value just the reference messages rtcm3 and rtcm22 go out, every 15 s.
        const int rtcm = profile ? profile->Correction.MsgRTCM : 0;
        if (rtcm == 1)
            commands.push_back(N7Text("log %s rtcm1819 ontime 1.0", port));
        else if (rtcm == 2)
            commands.push_back(N7Text("log %s rtcm1 ontime 1.0", port));
        else if (rtcm == 4) {
            commands.push_back(N7Text("log %s rtcm1 ontime 1.0", port));
            commands.push_back(N7Text("log %s rtcm1819 ontime 1.0", port));
        }
        break;
    }
    case 2:
        // The station position (1006) goes out every 10 s, the GPS (1004) and GLONASS (1012)
        // observations every second.
        commands = {N7Text("interfacemode %s none rtcmv3 off", port), N7Text("dgpstxid rtcmv3 \"%d\"", stationId),
                    N7Text("log %s rtcm1006 ontime 10", port), N7Text("log %s rtcm1004 ontime 1", port),
                    N7Text("log %s rtcm1012 ontime 1", port)};
        break;
    case 4:
        commands = {N7Text("interfacemode %s none cmr off", port), N7Text("dgpstxid cmr \"%d\"", stationId),
                    N7Text("log %s cmrobs ontime 1.0", port), N7Text("log %s cmrref ontime 10.0", port),
                    N7Text("log %s cmrdesc ontime 10.0", port)};
        break;
    case 8:
        commands = {N7Text("interfacemode %s none cmr off", port), N7Text("dgpstxid cmr \"%d\"", stationId),
                    N7Text("log %s cmrobs ontime 1.0", port), N7Text("log %s cmrplus ontime 1.0", port)};
        break;
    case 32:
        // One MSM message a second for each system: 1074 GPS, 1084 GLONASS, 1094 Galileo, 1124
        // BeiDou. The 2 after the period of rtcm1033 is an offset in seconds, which keeps it apart
        // from rtcm1006 with the same 10 s period.
        commands = {N7Text("interfacemode %s none rtcmv3 off", port), N7Text("dgpstxid rtcmv3 \"%d\"", stationId),
                    N7Text("log %s rtcm1006 ontime 10", port),     N7Text("log %s rtcm1033 ontime 10 2", port),
                    N7Text("log %s rtcm1074 ontime 1", port),      N7Text("log %s rtcm1084 ontime 1", port),
                    N7Text("log %s rtcm1094 ontime 1", port),      N7Text("log %s rtcm1124 ontime 1", port)};
        break;
    default:
        // An unknown message orders no logs; the result then rests on the position and "unlogall"
        // commands.
        break;
    }
    // A refused command does not stop the rest; each refusal counts and turns the result to 0.
    for (const std::string& command : commands)
        Sent(command.c_str(), failures);
    return failures ? 0 : 1;
}

int G2Novatel7::ConnectNtrip(LPCTSTR mountPoint, int format, int sendNmea)
{
    (void)format;
    const auto profile = Profile();
    if (!profile || profile->Correction.Mode != 1024)
        return 1;
    bool ok = true;
    // A running relay means that the receiver already takes corrections on this port, so a change
    // of mount point skips the rover setup and its RTK reset.
    if (m_RelayRunning.load() == 0 && SetRoverMode(2048) != 1)
        ok = false;
    // Clients add up in the service, so the former mount point has to go before the new one is
    // added.
    m_Internet.RemoveAllNtripClients();
    const CString mount = mountPoint ? CString(mountPoint) : CString();
    const std::string mountText = vl::enc::ToUtf8(std::wstring(mount.GetString(), std::size_t(mount.GetLength())));
    m_Internet.AddNtripClient(N7Utf8(profile->NTRIP.IPAddress).c_str(), static_cast<unsigned short>(profile->NTRIP.Port),
                              mountText.c_str(), N7Utf8(profile->NTRIP.Username).c_str(),
                              N7Utf8(profile->NTRIP.Password).c_str(), sendNmea ? 1 : 0, 1.0, 1, 3, 1);
    if (m_Internet.Start(G2Internet::SERVICE_NTRIP_CLIENT) != 1)
        ok = false;
    // From here on configuration commands pause the service first. The flag is set after
    // SetRoverMode, which therefore ran without a pause.
    m_RelayRunning.store(1);
    return ok ? 1 : 0;
}

// ---- Parsing ----

void G2Novatel7::ReadVersionCard(const CString& line, int i)
{
    // Hardware and software versions and the compile date.
    static const int kFields[] = {6, 7, 9};
    for (int k = 0; k < 3; ++k) {
        CString value;
        GetField(line, kFields[k] + 8 * i, value);
        value.Remove(L'"');
        m_Hardware.m_GroupB[k] = value;
    }
}

double G2Novatel7::PhaseCentreHeight()
{
    // The position logs give the height of the antenna's phase centre
    // computed with the reference station's antenna taken as unknown: its
    // offset is added back.
    return G2Novatel6::PhaseCentreHeight() - (m_InBestPos ? m_BaseAntennaOffset : 0.0);
}

void G2Novatel7::CommitLog(int newFix, int tiltRefresh)
{
    // The body is empty for binary records and for a log without a semicolon; these keep the
    // solution type the shared reader gave them.
    if (m_InBestPos && newFix && !m_BestPosBody.empty()) {
        G2DataPosition& pos = m_WorkingData.m_Position;
        // Calls the base version by name, so the stored antenna height stays free of the reference
        // station's offset.
        pos.m_AntennaHeight = G2Novatel6::PhaseCentreHeight();
        // Used satellites come from the satellite list; the position log's
        // count does not decide the solution type.
        m_WorkingData.m_Satellites.CountUsed();
        const std::size_t comma = m_BestPosBody.find(',');
        // The test for npos is needed because npos + 1 wraps to 0, and the search would start
        // again at the front of the text.
        const std::size_t next = comma == std::string_view::npos ? comma : m_BestPosBody.find(',', comma + 1);
        // For "SOL_COMPUTED,NARROW_INT,51.1" the commas are at 12 and 23, which gives
        // "SOL_COMPUTED" and the ten characters "NARROW_INT". If either text is empty the solution
        // type is left as it was.
        if (comma != std::string_view::npos && next != std::string_view::npos && comma > 0 && next > comma + 1) {
            const std::string_view status = m_BestPosBody.substr(0, comma);
            const std::string_view type = m_BestPosBody.substr(comma + 1, next - comma - 1);
            pos.m_SolutionType = NovatelSolutionOfTexts(CString(std::wstring(status.begin(), status.end()).c_str()),
                                                        CString(std::wstring(type.begin(), type.end()).c_str()));
        }
    }
    // Last, so that the base class commits the position with its corrected solution type and
    // antenna height.
    G2Novatel6::CommitLog(newFix, tiltRefresh);
}

void G2Novatel7::RefStationInfo(const CString& line)
{
    G2DataCorrection& c = m_WorkingData.m_Correction;
    double latitude = 0.0, longitude = 0.0, height = 0.0, arp = 0.0;
    CString format, id, model;
    // Every field is read, so that the antenna is taken also when another
    // field is missing.
    const int taken[] = {GetFieldDouble(line, 2, latitude), GetFieldDouble(line, 3, longitude),
                         GetFieldDouble(line, 4, height),   GetFieldDouble(line, 6, arp),
                         GetField(line, 8, format),         GetField(line, 9, id),
                         GetField(line, 10, model)};
    // The list above needs a line from PrepareLine, where latitude is field 2. `arp` is read as a
    // check that the field is there; its value is not stored.
    const bool read = std::all_of(std::begin(taken), std::end(taken), [](int t) { return t != 0; });
    // The quotes must go before the comparison and the lookup, as the receiver sends these texts
    // quoted.
    id.Remove(L'"');
    model.Remove(L'"');
    // The log comes every 2 s, so the antenna list is searched only when the name changes. The
    // offset is zeroed first, so that the former antenna's value is not carried over to the new
    // name.
    if (model != m_BaseAntennaName) {
        m_BaseAntennaName = model;
        m_BaseAntennaOffset = 0.0;
        AntennaNGSList names;
        names.FindOffset(model, m_BaseAntennaOffset);
    }
    // An incomplete log clears the station data, but the antenna name and offset taken above
    // remain and go on correcting heights.
    if (!read) {
        c.Clear();
        return;
    }
    c.m_StationPosition.m_Latitude = latitude;
    c.m_StationPosition.m_Longitude = longitude;
    c.m_StationPosition.m_Height = height;
    c.m_Format = format;
    c.m_StationId = id;
    // An empty model is shown as a text of its own; m_BaseAntennaName stays empty.
    c.m_StationAntenna = model.IsEmpty() ? CString(CLoadStr(IDS_N7_NO_ANTENNA)) : model;
}

int G2Novatel7::ParseData(const char* frame, int length, int& verdict)
{
    if (!frame || length <= 0)
        return 0;
    const BYTE* bytes = reinterpret_cast<const BYTE*>(frame);
    if (length > 4 && bytes[0] == novatel::kSync0 && bytes[1] == novatel::kSync1 && bytes[2] == novatel::kSync2) {
        // The record type is not known here, so the flag covers every binary record; a height read
        // from one takes the offset. The empty body keeps CommitLog from looking for solution
        // texts.
        m_InBestPos = true;
        m_BestPosBody = {};
        const int handled = ParseBinary(bytes, length, verdict);
        m_InBestPos = false;
        return handled;
    }
    const std::string command(m_LastCommand, std::size_t(m_LastCommandLength));
    // The position log, many times a second, goes straight to the reader;
    // its status and type texts start the body after the header.
    const std::string_view raw(frame, std::size_t(length));
    // Matches at the very start of the frame only. A log behind a port prompt fails this test and
    // is handled at the end of the method.
    if (raw.rfind("#BESTPOSA,", 0) == 0) {
        const std::size_t semicolon = raw.find(';');
        // The view points into the caller's frame, so it must be emptied again before returning.
        // Without a semicolon it is empty, and CommitLog leaves the solution type alone.
        m_BestPosBody = semicolon == std::string_view::npos ? std::string_view() : raw.substr(semicolon + 1);
        m_InBestPos = true;
        // CommitLog and PhaseCentreHeight are reached from inside this call, and the flag and the
        // body are how they learn which log is being read.
        const int handled = m_Ascii.Parse(frame, length, command.c_str(), verdict);
        m_InBestPos = false;
        m_BestPosBody = {};
        m_WorkingData.m_Satellites.ExpireSystems();
        return handled;
    }
    const CString line = PrepareLine(frame, length);
    int handled = 0;
    if (ParseOwnLine(line, handled, verdict))
        return handled;
    const CString name = line.Left(line.Find(L','));
    if (name == L"#REFSTATIONINFOA") {
        // The station data are stored, yet the result is 0: nothing is reported to the caller as
        // handled.
        RefStationInfo(line);
        return 0;
    }
    // The logs this receiver is asked for; anything else changes nothing.
    const bool bestPos = name == L"#BESTPOSA";
    // The answers to commands pass as well: "<OK" has to be the whole line, while "<ERROR" may
    // stand anywhere because the reason follows it.
    if (!bestPos && name != L"#PSRDOPA" && name != L"#BSLNXYZA" && name != L"#FIXA" && name != L"#FILECHANNELA" &&
        name != L"#DIRENTA" && line != L"<OK" && line.Find(L"<ERROR") < 0)
        return 0;
    // A position log behind a prompt: its status and type from the
    // prepared line.
    std::string body;
    if (bestPos) {
        // PrepareLine has cut the header out, so the text after the first comma already begins
        // with the solution status.
        const int comma = line.Find(L',');
        for (int i = comma + 1; i < line.GetLength(); ++i)
            body.push_back(char(line[i] & 0x7F));
        // This is a view of `body`, which is declared outside the block so that it lives until the
        // reader is done.
        m_BestPosBody = body;
    }
    m_InBestPos = bestPos;
    // The reader gets the original frame with its prompt and header, not the prepared line.
    handled = m_Ascii.Parse(frame, length, command.c_str(), verdict);
    m_InBestPos = false;
    // Emptied before `body` goes out of scope, so that no later CommitLog reads released text.
    m_BestPosBody = {};
    if (bestPos)
        m_WorkingData.m_Satellites.ExpireSystems();
    return handled;
}
