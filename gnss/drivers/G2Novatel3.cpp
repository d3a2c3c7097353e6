// The OEM3 driver: commands answered by the port prompt, polled one-shot
// logs, a radio correction link, and the "$"-logs it reads.
#include "G2Novatel3.h"

#include "G2.h"
#include "G2Drivers.h"
#include "GPSConfig.h"
#include "LinkClock.h"
#include "VLBaseApp.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <cwctype>
#include <string>

namespace {

// The attribute lets the compiler check the arguments against the format. It sits on a separate
// declaration because GCC does not accept it after the parameter list of a definition.
std::string N3Text(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string N3Text(const char* format, ...)
{
    // Holds 255 characters and the terminator; vsnprintf cuts a longer command short without
    // telling the caller, so each command must stay below that.
    char buffer[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

// Matches anywhere in the text and respects case: "log" is also found in "unlogall com1".
// ParseLine therefore tests for "once" as well before it expects a log as the answer.
bool N3Has(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

// The five requests the polling thread repeats.
const char* const kPollRequests[] = {"log gpzda,once\r\n", "log gpgsa,once\r\n", "log spha,once\r\n",
                                     "log rtkoa,once\r\n", "log prtka,once\r\n"};

}   // namespace

G2Novatel3::G2Novatel3() = default;

G2Novatel3::~G2Novatel3()
{
    // Polling ends first, so no new request goes out while the other threads are being stopped.
    // Both calls come before the members that ParseLine writes are destroyed.
    StopPollingThread();
    StopThreads();
}

// Sends one line with CR LF and returns SendCommand's result, where 0 means the receiver answered.
// Which line counts as the answer is decided in ParseLine: the port prompt for most commands, a
// log for the requests. A null text sends just the line end.
int G2Novatel3::SendTextCommand(const char* text)
{
    const std::string line = std::string(text ? text : "") + "\r\n";
    return SendCommand(line.data(), int(line.size()), -1, 1, 1000);
}

// Returns a copy made under the lock, because ParseLine may replace the name whenever a prompt
// arrives.
std::string G2Novatel3::GetConnectedPortName() const
{
    std::lock_guard<std::mutex> guard(m_NameLock);
    return m_ConnectedPortName;
}

// The one source for the antenna height, 0 without a configuration. ParseLine subtracts it from
// measured heights and SetupDataLink adds it to the base height, so both must keep using the same
// value.
double G2Novatel3::AntennaHeight()
{
    CGPSConfig* config = GetConfig();
    return config ? config->GetAntennaHeight(1) : 0.0;
}

// ---- Connection and configuration ----

int G2Novatel3::InitConnection()
{
    m_Port.SetFrameMode(vl::links::kModeText, 0);
    // The prompt ends an answer without a line end: '>' ends a frame too.
    m_Port.SetTerminators("\r>");
    // The version request doubles as the test for a receiver: result 0 becomes 1 for "connected".
    // The frame mode and terminators must be set before it, or the answer could not be cut into
    // lines.
    return SendTextCommand("log vera,once") == 0 ? 1 : 0;
}

int G2Novatel3::ConfigureReceiver()
{
    // Inactivity notices stay off until the last command below, since the receiver's regular
    // output is stopped meanwhile.
    m_Port.InactivityNotices = 0;
    m_Port.PostWriteDelayOn = 0;
    m_Port.PostWriteDelay = 0.0;
    m_Port.InactivitySeconds = 5;
    m_Port.SetFrameMode(vl::links::kModeText, 0);
    m_Port.SetTerminators("\r>");
    // Polling must stop before the commands go out: ParseLine judges incoming lines against the
    // last command, and polled requests in between would change it.
    StopDataOutput();
    // The undulation is set to 0 because ParseLine adds no geoid separation to the $PRTKA height;
    // it subtracts just the antenna height.
    for (const char* command : {"sleep off", "datum wgs84", "dynamics foot", "magvar auto", "resethealthall",
                                "undulation 0"})
        SendTextCommand(command);
    CString none;
    SetAntenna(none);
    SetElevationMask();
    QueryReceiverInfo();
    SendTextCommand("log prtka,once");
    m_Port.InactivityNotices = 1;
    return 1;
}

// Each step runs when its argument is exactly 1. Outputs are stopped before "sleep", while the
// receiver still takes commands. StopDataOutput returns 1 in every case, so a 0 from here means
// that "sleep" went unanswered.
int G2Novatel3::Shutdown(int stopOutputs, int powerOff)
{
    int ok = 1;
    if (stopOutputs == 1 && !StopDataOutput())
        ok = 0;
    if (powerOff == 1 && SendTextCommand("sleep") != 0)
        ok = 0;
    return ok;
}

// The same angle goes to the general cutoff and to the RTK filter, which keeps its own mask.
// Without a profile it is 10 degrees.
int G2Novatel3::SetElevationMask()
{
    const auto profile = Profile();
    const int degrees = profile ? profile->GetTolerance().SVElevation : 10;
    SendTextCommand(N3Text("ecutoff %d", degrees).c_str());
    SendTextCommand(N3Text("rtkmode elev_mask %d", degrees).c_str());
    return 1;
}

// The values do not come back through the result: ParseLine stores them in m_Hardware as the logs
// arrive.
int G2Novatel3::QueryReceiverInfo()
{
    for (const char* command : {"battery", "pversion", "log vera,once"})
        SendTextCommand(command);
    return 1;
}

// Asks just while StartDataOutput's flag is set; after StopDataOutput it sends nothing and still
// returns 1. The answers, $RPSA and $CDSA, fill the station position and the message count.
int G2Novatel3::QueryBaseInfo()
{
    if (m_BaseInfoWanted.load() == 1) {
        SendTextCommand("log rpsa,once");
        SendTextCommand("log cdsa,once");
    }
    return 1;
}

int G2Novatel3::RequestSatelliteInfo(int option)
{
    (void)option;
    SendTextCommand("log gpgsa,once");
    SendTextCommand("log gpgsv,once");
    return 1;
}

int G2Novatel3::StartDataOutput()
{
    SetCancel(0);
    const void* commands[5];
    int lengths[5];
    // The array sizes, this bound and the count passed on are all 5 and must change together with
    // kPollRequests. The requests carry their own CR LF because they do not pass through
    // SendTextCommand.
    for (int i = 0; i < 5; ++i) {
        commands[i] = kPollRequests[i];
        lengths[i] = int(std::strlen(kPollRequests[i]));
    }
    SetPollingCommands(commands, lengths, 5);
    m_BaseInfoWanted = 1;
    StartPollingThread(kPollIntervalMs, -1);
    return 1;
}

int G2Novatel3::StopDataOutput()
{
    // The flag and the thread go first, so that no polled request follows the "unlogall". The port
    // named there is the one the receiver last showed in its prompt.
    m_BaseInfoWanted = 0;
    StopPollingThread();
    SendTextCommand(N3Text("unlogall %s", GetConnectedPortName().c_str()).c_str());
    return 1;
}

// With `send` other than 1 nothing happens, and the wanted mode is not remembered. Any `moving`
// other than 1 means static.
int G2Novatel3::SetDynamics(int moving, int send)
{
    if (send == 1)
        SendTextCommand(moving == 1 ? "rtkmode kinematic" : "rtkmode static");
    return 1;
}

int G2Novatel3::ColdReset()
{
    SendTextCommand("reset");
    return 1;
}

int G2Novatel3::ClearCorrectionMode()
{
    // Releases the position that SetupDataLink fixes for a base.
    SendTextCommand("unfix");
    return 1;
}

int G2Novatel3::GetLinkInfoRows()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app && app->GetInstrumentType() == 16 ? 0 : 0x67;
}

// ---- Correction link ----

void G2Novatel3::CorrectionPortFromProfile()
{
    const auto profile = Profile();
    // Profile port 1 is the receiver's "com2"; any other value, or no profile, gives "com1".
    m_CorrectionPortName = profile && profile->Correction.Port.Port == 1 ? "com2" : "com1";
}

// Mode 2 sets the receiver up as a base that sends corrections, any other mode as a rover that
// takes them. Polling is stopped for the whole set-up and started again at the end, also when
// there is no profile or the correction mode is 1 and the port is left alone. Single command
// failures are not reported: the result is 1 in every case.
int G2Novatel3::SetupDataLink(int mode, int argument, const int* linkValues)
{
    (void)argument;
    (void)linkValues;
    StopDataOutput();
    m_Port.InactivityNotices = 0;
    CorrectionPortFromProfile();
    const auto profile = Profile();
    // Points into m_CorrectionPortName, so that string must not change until the last use of
    // `port`.
    const char* port = m_CorrectionPortName.c_str();
    if (profile && profile->Correction.Mode != 1) {
        const structProfileG2::CorrectionSettings& c = profile->Correction;
        const char* parity = c.Port.Parity == 1 ? "o" : c.Port.Parity == 2 ? "e" : "n";
        const char* flow = c.Port.Flow == 1 ? "xon" : c.Port.Flow == 2 ? "cts" : "n";
        // With 9600 baud, no parity, 8 data bits, 1 stop bit and no flow control on com2 this
        // sends "com2 9600,n,8,1,n,off,on".
        SendTextCommand(
            N3Text("%s %d,%s,%d,%d,%s,off,on", port, c.Port.Baud, parity, c.Port.DataBits, c.Port.StopBits, flow)
                .c_str());
        if (c.Mode == 4) {
            // While the radio is being set up, the receiver must not read the radio's replies on
            // this port as commands. "accept ... commands" below ends this state.
            SendTextCommand(N3Text("accept %s none", port).c_str());
            const int radio = profile->Radio.Model;
            if (radio == 4 || radio == 0x4000) {
                const int channel = profile->Radio.Channel;
                // The prompt shows that the receiver took the command, not that the radio is
                // ready, so fixed pauses separate the steps. They add up to 16 seconds, during
                // which this call blocks.
                Pause(2000);
                SendTextCommand(N3Text("sendhex %s 2B2B2B", port).c_str());
                Pause(2000);
                // The last byte makes the frame's sum a multiple of 256: 252 is 256 - 1 - 3.
                // Channel 5 gives 01 03 05 F7, and 1 + 3 + 5 + 247 = 256. The two fixed frames
                // below follow the same rule.
                SendTextCommand(N3Text("sendhex %s 0103%02X%02X", port, channel & 0xFF, (252 - channel) & 0xFF).c_str());
                Pause(4000);
                SendTextCommand(N3Text("sendhex %s 011EE1", port).c_str());
                Pause(4000);
                SendTextCommand(N3Text("sendhex %s 011D00E2", port).c_str());
                Pause(4000);
            } else if (radio == 16) {
                SendTextCommand(N3Text("send %s SL&F=%.5f", port, profile->Radio.Frequency).c_str());
                Pause(1000);
                SendTextCommand(N3Text("send %s SL**>", port).c_str());
                Pause(1000);
            }
            SendTextCommand(N3Text("accept %s commands", port).c_str());
        }
        if (mode == 2) {
            const ProfileReference& r = profile->Reference;
            // The profile holds the height of the mark, while the receiver needs that of the
            // antenna: 100.000 with an antenna height of 1.800 is sent as 101.800.
            SendTextCommand(N3Text("fix position %.10f,%.10f,%.3f,%d,0", r.Latitude, r.Longitude,
                                   r.Height + AntennaHeight(), r.ID)
                                .c_str());
            // Message 1 is RTCM, 4 is CMR. Station data goes out every 15 seconds, observations
            // every second. MsgRTCM 2 selects rtcm1, 1 selects rtcm1819 and 4 selects both.
            if (c.Message == 1) {
                for (const std::string& command :
                     {std::string("rtcmrule 6cr"), std::string("rtkmode rtcmver 2.2"),
                      N3Text("log %s,rtcm3,ontime,15.0", port), N3Text("log %s,rtcm22,ontime,15.0", port)})
                    SendTextCommand(command.c_str());
                if (c.MsgRTCM == 2 || c.MsgRTCM == 4)
                    SendTextCommand(N3Text("log %s,rtcm1,ontime,1.0", port).c_str());
                if (c.MsgRTCM == 1 || c.MsgRTCM == 4)
                    SendTextCommand(N3Text("log %s,rtcm1819,ontime,1.0", port).c_str());
            } else if (c.Message == 4) {
                SendTextCommand(N3Text("log %s,cmrref,ontime,15.0", port).c_str());
                SendTextCommand(N3Text("log %s,cmrobs,ontime,1.0", port).c_str());
            }
        } else {
            // "rtkmode default" has to precede the other rtkmode commands, which it would
            // otherwise undo.
            for (const char* command : {"dgpstimeout 30", "rtkmode default", "rtkmode enable", "rtkmode kinematic",
                                        "rtkmode fixed", "setdgpsid all"})
                SendTextCommand(command);
            if (c.Message == 1) {
                SendTextCommand("rtcmrule 6cr\r\n");
                SendTextCommand(N3Text("accept %s,rtcm", port).c_str());
            } else if (c.Message == 4) {
                SendTextCommand(N3Text("accept %s,cmr", port).c_str());
            }
        }
    }
    StartDataOutput();
    m_LinkActive = 1;
    m_Port.InactivityNotices = 1;
    return 1;
}

int G2Novatel3::StopDataLink()
{
    CorrectionPortFromProfile();
    // The results are taken separately, so "unlogall" is sent even if "accept" failed; 1 is
    // returned when both were answered.
    const bool first = SendTextCommand(N3Text("accept %s none", m_CorrectionPortName.c_str()).c_str()) == 0;
    const bool second = SendTextCommand(N3Text("unlogall %s", m_CorrectionPortName.c_str()).c_str()) == 0;
    m_LinkActive = 0;
    return first && second ? 1 : 0;
}

int G2Novatel3::SetRoverMode(int format)
{
    (void)format;
    SendTextCommand("unfix");
    return 1;
}

// ---- Parsing ----

int G2Novatel3::SolutionTypeOf(int solutionStatus, int satellites, int rtkStatus, int positionType)
{
    // Tested first, so a solution the receiver rejects, or one with fewer than four satellites, is
    // NONE even if the later fields are missing.
    if (solutionStatus != 0 || satellites < 4)
        return G2_SOLUTION_NONE;
    // -1 means "cannot tell": ParseLine then keeps the previous solution type.
    if (rtkStatus < 0 || positionType < 0)
        return -1;
    switch (positionType) {
    case 1: return G2_SOLUTION_AUTONOMOUS;
    case 2: return G2_SOLUTION_DIFFERENTIAL;
    case 3: return G2_SOLUTION_FLOAT;
    // Type 4 is fixed just with RTK status 0 or 1. Status 0, 7 satellites, RTK status 2 and type 4
    // give FLOAT.
    case 4: return rtkStatus == 0 || rtkStatus == 1 ? G2_SOLUTION_FIXED : G2_SOLUTION_FLOAT;
    case 5: return G2_SOLUTION_SBAS;
    default: return G2_SOLUTION_NONE;
    }
}

int G2Novatel3::ParseData(const char* frame, int length, int& verdict)
{
    if (!frame || length <= 0)
        return 0;
    std::wstring text;
    text.reserve(std::size_t(length));
    for (int i = 0; i < length; ++i) {
        // Goes through unsigned char so that bytes above 0x7F do not turn into negative values
        // when widened.
        const unsigned char c = static_cast<unsigned char>(frame[i]);
        if (c != '\r' && c != '\n' && c != 0)
            text.push_back(wchar_t(c));
    }
    const std::string command(m_LastCommand, std::size_t(m_LastCommandLength));
    return ParseLine(CString(text.c_str()), command, verdict);
}

// Returns 1 when the line was used and sets `verdict` to 0 when it answers the command in
// progress. `command` decides what counts as an answer, so the same line can be taken after one
// command and ignored after another.
int G2Novatel3::ParseLine(const CString& line, const std::string& command, int& verdict)
{
    CString name;
    if (!GetField(line, 1, name))
        return 0;
    CString lower = line;
    lower.MakeLower();
    const bool prompt = lower == L"com1>" || lower == L"com2>";
    if (prompt) {
        std::lock_guard<std::mutex> guard(m_NameLock);
        m_ConnectedPortName = lower.Find(L'1') >= 0 ? "com1" : "com2";
    }
    // These commands are answered by a log, so the prompt alone does not complete them: "log
    // vera,once" waits for $VERA, while "ecutoff 10" is done at the prompt.
    const bool answer = (N3Has(command, "log") && N3Has(command, "once")) || N3Has(command, "battery") ||
                        N3Has(command, "pversion");
    if (!answer) {
        // After a command that wants just the prompt, any other line is dropped, even a valid log
        // arriving late.
        if (!prompt)
            return 0;
        verdict = 0;
        return 1;
    }
    const int fields = CountFields(line);
    int handled = 0;
    auto taken = [&] {
        verdict = 0;
        handled = 1;
    };
    G2DataPosition& pos = m_WorkingData.m_Position;
    G2DataCorrection& correction = m_WorkingData.m_Correction;
    if (name == L"$PRTKA" && fields == 21) {
        double age = 0.0;
        if (GetFieldDouble(line, 4, age))
            correction.m_Age = age;
        int satellites = 0;
        GetFieldInt(line, 5, satellites);
        m_WorkingData.m_Satellites.m_UsedCount = satellites;
        const double antenna = AntennaHeight();
        GetFieldDouble(line, 8, pos.m_Position.m_Latitude);
        GetFieldDouble(line, 9, pos.m_Position.m_Longitude);
        double height = 0.0;
        // The receiver reports the antenna; the stored height is that of the mark below it. A
        // missing field keeps the old height.
        if (GetFieldDouble(line, 10, height))
            pos.m_Position.m_Height = height - antenna;
        pos.m_AntennaHeight = antenna;
        pos.m_AntennaHeightKind = 1;
        GetFieldDouble(line, 13, pos.m_Position.m_SigmaLatitude);
        GetFieldDouble(line, 14, pos.m_Position.m_SigmaLongitude);
        GetFieldDouble(line, 15, pos.m_Position.m_SigmaHeight);
        CString station;
        if (GetField(line, 20, station))
            correction.m_StationId = station;
        int status = 0;
        if (GetFieldInt(line, 16, status)) {
            // -1 marks fields that could not be read, which SolutionTypeOf turns into "cannot
            // tell".
            int rtk = -1, type = -1;
            GetFieldInt(line, 17, rtk);
            GetFieldInt(line, 18, type);
            const int solution = SolutionTypeOf(status, satellites, rtk, type);
            if (solution >= 0)
                pos.m_SolutionType = solution;
        }
        // $PRTKA carries the fix and is the one log here committed with 1 as first argument; the
        // others pass 0.
        CommitPosition(1, 0);
        taken();
    } else if (name == L"$SPHA" && fields == 8) {
        // Taken without a factor: the log gives metres per second, the unit of m_Speed.
        GetFieldDouble(line, 4, pos.m_Speed);
        GetFieldDouble(line, 5, pos.m_Course);
        CommitPosition(0, 0);
        taken();
    } else if (name == L"$RTKOA" && fields > 30) {
        // Fields 21 to 23 hold the baseline and 12 to 20 the nine covariance values; the check for
        // more than 30 fields covers both ranges.
        for (int i = 0; i < 3; ++i)
            GetFieldDouble(line, 21 + i, pos.m_Baseline[i]);
        for (int i = 0; i < 9; ++i)
            GetFieldDouble(line, 12 + i, pos.m_Covariance[i]);
        correction.SetBaselineLength(pos.m_Baseline[0], pos.m_Baseline[1], pos.m_Baseline[2]);
        CommitPosition(0, 0);
        taken();
    } else if (name == L"$BATA" && fields == 5) {
        double first = 0.0, second = 0.0;
        GetFieldDouble(line, 3, first);
        GetFieldDouble(line, 4, second);
        // The log counts in thousandths of a volt: 12400 becomes "12.4V".
        m_Hardware.m_GroupA[0].Format(L"%.1fV", first * 0.001);
        m_Hardware.m_GroupA[1].Format(L"%.1fV", second * 0.001);
        CString external;
        GetField(line, 2, external);
        m_Hardware.m_Value = external == L"A" ? 0 : 1;
        taken();
    } else if (name == L"$PSNA" && fields == 5) {
        GetField(line, 4, m_Hardware.m_GroupB[0]);
        taken();
    } else if (name == L"$VERA" && fields == 5) {
        CString version;
        GetField(line, 4, version);
        const int sw = version.Find(L"SW");
        // Skips "SW" and one separator: "HW 3-1 SW 4.50" has SW at index 7, and Mid(10) gives
        // "4.50". Without "SW" the first two characters are dropped.
        version = sw >= 0 ? version.Mid(sw + 3) : version.Mid(2);
        m_Hardware.m_GroupB[1] = version;
        taken();
    } else if (name == L"$PDCVERA" && fields == 6) {
        GetField(line, 2, m_Hardware.m_GroupB[2]);
        taken();
    } else if (name == L"$RPSA") {
        double x = 0.0, y = 0.0, z = 0.0;
        if (GetFieldDouble(line, 4, x) && GetFieldDouble(line, 5, y) && GetFieldDouble(line, 6, z)) {
            G2DataPosGeod& base = correction.m_StationPosition;
            // Three zeros mean that no base position is known, so the stored one is cleared
            // instead of being converted.
            if (x == 0.0 && y == 0.0 && z == 0.0) {
                base = G2DataPosGeod();
            } else {
                G2* manager = G2::GetActive();
                CGPSPosition* converter = manager ? manager->GetPosition() : nullptr;
                // Converted into locals first: without a converter, or if the conversion fails,
                // the previous base position stays whole. The log still counts as the answer.
                double latitude = 0.0, longitude = 0.0, height = 0.0;
                if (converter &&
                    converter->CartesianToGeodetic(x, y, z, &latitude, &longitude, &height) == CGPSPosition::CONVERTED) {
                    base.m_Latitude = latitude;
                    base.m_Longitude = longitude;
                    base.m_Height = height;
                }
            }
            CommitPosition(0, 0);
            taken();
        }
    } else if (name == L"$CDSA") {
        int count = 0, bytes = 0;
        if (GetFieldInt(line, 23, count) && GetFieldInt(line, 29, bytes)) {
            // The format is inferred from whether the RTCM counter moved since the last $CDSA.
            // After a count of 40, another 40 reports CMR with the value of field 29; a 55 reports
            // RTCM with 55.
            if (count == m_LastRtcmCount) {
                correction.m_MessageCount = bytes;
                correction.m_Format = L"CMR";
            } else {
                correction.m_MessageCount = count;
                correction.m_Format = L"RTCM";
            }
            m_LastRtcmCount = count;
            CommitPosition(0, 0);
            taken();
        }
    }
    // Runs after the log branches and receives their result, so a line already handled stays
    // marked.
    handled = ParseNmeaSatellites(line, handled, verdict);
    // A satellite sentence asked for once answers its request: GSA at once,
    // GSV with the last sentence of its group.
    if (handled && name == L"$GPGSA" && N3Has(command, "gpgsa"))
        verdict = 0;
    if (handled && name == L"$GPGSV" && N3Has(command, "gpgsv")) {
        int total = 0, number = 0;
        if (GetFieldInt(line, 2, total) && GetFieldInt(line, 3, number) && number >= total)
            verdict = 0;
    }
    if (name == L"$GPZDA") {
        CString time, day, month, year;
        GetField(line, 2, time);
        GetField(line, 3, day);
        GetField(line, 4, month);
        GetField(line, 5, year);
        if (day.GetLength() == 1)
            day = L"0" + day;
        if (month.GetLength() == 1)
            month = L"0" + month;
        // Builds ddmmyy, which needs the padding above: day 5, month 3, year 2024 give "050324".
        const CString date = day + month + year.Right(2);
        const COleDateTime when = G2Thales::ParseDateTime(date, time);
        // An invalid date or time keeps the previous time, but the sentence still answers its
        // request, so polling goes on.
        if (when.GetStatus() == COleDateTime::valid)
            pos.SetTime(when, 1);
        verdict = 0;
        CommitPosition(0, 0);
        handled = 1;
    }
    return handled;
}
