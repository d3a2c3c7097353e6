// The ComViz driver: model table, frames, connection, configuration, the
// outputs, constellations, port outputs and raw-data recording.
#include "G2ComViz.h"

#include "G2.h"
#include "G2CHC.h"
#include "G2SharedBodies.h"
#include "GPSConfig.h"
#include "GnssServices.h"
#include "LinkClock.h"
#include "LoadStr.h"
#include "VLBaseApp.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

constexpr UINT IDS_NOT_SUPPORTED = 72100;
constexpr UINT IDS_VALUE_HAS_LINE_END = 72104;
constexpr UINT IDS_VALUE_HAS_BLANK = 72105;

// An index may span several rows: 4 covers T36, T42 and A25, which differ in radio port and tilt
// kind. Rows sharing an index must keep the same antenna id, because DefaultAntennaOf takes the
// first match. Code slots left unfilled are null, and each format takes the board code as its one
// %s.
const G2ComViz::ModelEntry kModels[] = {
    {{"621", "A07"}, "G200 (%s)", 2, "", 0, 0, 0, 333},
    {{"T31", "T32", "A04", "A05"}, "T300 (%s)", 1, "com2", 0, 0, 0, 187},
    {{"T33", "A03", "A06"}, "T300 Plus (%s)", 3, "com2", 0, 1, 0, 289},
    {{"T36"}, "T30 (%s)", 4, "com2", 0, 1, 0, 290},
    {{"T41", "A20"}, "N5 (%s)", 5, "com6", 1, 0, 0, 324},
    {{"T42"}, "T30 IMU (%s)", 4, "com6", 1, 0, 0, 290},
    {{"A24"}, "N3 (%s)", 5, "com3", 1, 0, 1, 324},
    {{"N09"}, "Y1 (%s)", 6, "com3", 1, 0, 1, 340},
    {{"A21", "A26"}, "N5 2022 (%s)", 5, "com3", 1, 0, 1, 324},
    {{"A25"}, "T30 2022 (%s)", 4, "com3", 1, 0, 1, 290},
    {{"N01"}, "T300 Plus 2022 (%s)", 3, "com3", 1, 0, 1, 289},
    {{"A27"}, "T300 (%s)", 1, "com3", 0, 0, 1, 187},
    {{"N20"}, "N2 (%s)", 7, "com3", 1, 0, 1, 341},
};

// Default antenna id of a model index.
int DefaultAntennaOf(int index)
{
    // Index 0 has no row, so an unidentified model gets antenna id 0.
    for (const auto& m : kModels)
        if (m.Index == index)
            return m.AntennaId;
    return 0;
}

}   // namespace

// The match is exact and case-sensitive. The null test on each slot is needed because most rows
// fill fewer than four codes and strcmp may not be given null.
const G2ComViz::ModelEntry* G2ComViz::FindModel(const char* code)
{
    if (!code)
        return nullptr;
    for (const auto& m : kModels)
        for (const char* c : m.Codes)
            if (c && std::strcmp(c, code) == 0)
                return &m;
    return nullptr;
}

G2ComViz::G2ComViz()
{
    m_ReceiverSystems = 316;
    // 44 is 4 + 8 + 0x20, exactly the three bits SetConstellations knows, so ConfigureReceiver
    // unlocks all three systems unless the flags are changed before.
    m_ConstellationFlags = 44;
}

G2ComViz::~G2ComViz()
{
    // The base's threads stop first (which wakes a command a restore thread
    // may wait on), then the restore thread is joined: none outlives the
    // driver.
    StopThreads();
    JoinRestoreThread();
}

// ---- Frames ----

std::vector<BYTE> G2ComViz::BuildFrame(const char letters[2], const BYTE* payload, int n)
{
    // The CHC receivers' frame with route byte 0x18 (side 1, target 8) is
    // byte for byte the board's frame with its constant 0x18.
    return G2CHC::BuildFrame(letters, 1, G2CHC::TARGET_RECEIVER, payload, n);
}

// For "AB" the sum is 0x41 ^ 0x42 = 0x03, giving "AB*03"; an empty text gives "*00".
std::string G2ComViz::RadioLine(const std::string& text)
{
    BYTE x = 0;
    for (char c : text)
        x ^= BYTE(c);
    char sum[4];
    std::snprintf(sum, sizeof sum, "%02X", x);
    return text + "*" + sum;
}

// The codes are single bits from 1 to 0x80. No valid code maps to 0, so StartRawLogging can take 0
// as "no such rate".
int G2ComViz::RawRateByte(int intervalCode)
{
    switch (intervalCode) {
    case 1: return 0xFD;
    case 2: return 0xFC;
    case 4: return 0xFB;
    case 8: return 0xFA;
    case 0x10: return 1;
    case 0x20: return 2;
    case 0x40: return 5;
    case 0x80: return 10;
    default: return 0;
    }
}

// ---- Sending ----

int G2ComViz::IsCommandValue(const std::string& value, CString& error)
{
    error.Empty();
    for (char c : value) {
        UINT reason = 0;
        // A NUL is refused along with the line ends because SendLine takes a C string: the command
        // would be cut short at that point.
        if (c == '\r' || c == '\n' || c == '\0')
            reason = IDS_VALUE_HAS_LINE_END;
        else if (c == ' ' || c == '\t')
            reason = IDS_VALUE_HAS_BLANK;
        if (reason) {
            error = CLoadStr(reason);
            return 0;
        }
    }
    return 1;
}

bool G2ComViz::ValueAllowed(const std::string& value)
{
    CString error;
    if (IsCommandValue(value, error))
        return true;
    GnssServices::Get().SetWaitError(error);
    return false;
}

int G2ComViz::SendLine(const char* text, int timeoutSeconds, int tries, bool secret)
{
    std::string line = text ? text : "";
    line += "\r\n";
    return SendCommand(line.data(), int(line.size()), timeoutSeconds, tries, 1000, secret);
}

// A refusal and a missing reply count alike. The counter is only ever raised, so a caller can send
// a whole sequence, carry on past a failure and judge the total at the end.
bool G2ComViz::Sent(const char* text, int& failures, int timeoutSeconds, bool secret)
{
    if (SendLine(text, timeoutSeconds, 1, secret) == 0)
        return true;
    ++failures;
    return false;
}

bool G2ComViz::SentF(int& failures, const char* format, ...)
{
    char buffer[512];
    va_list args;
    va_start(args, format);
    // The buffer bounds the command: text beyond 511 characters is cut off.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return Sent(buffer, failures);
}

int G2ComViz::Rover()
{
    const auto profile = Profile();
    return profile && profile->Mode == 4 ? 1 : 0;
}

// Without a profile the code is 1, which the senders below treat as one solution a second.
int G2ComViz::RateCode()
{
    const auto profile = Profile();
    return profile ? profile->PositionUpdateRate : 1;
}

// ---- Connection and configuration ----

int G2ComViz::InitConnection()
{
    m_Port.SetFrameMode(vl::links::kModeRaw, 0);
    // The reader thread owns the splitter: it drops what it holds before
    // its next chunk.
    m_ClearSplitter = true;
    // The result is ignored here; only the acknowledged version request below decides whether the
    // connection counts as made.
    SendLine("unlogall thisport");
    return SendLine("log versiona\r\n") == 0 ? 1 : 0;
}

// Identifies the board first, then applies the settings that depend on the model. Once the model
// is known the result is 1, even if a later setting is refused. Both ways out must set
// InactivityNotices back to 1.
int G2ComViz::ConfigureReceiver()
{
    m_Port.InactivityNotices = 0;
    m_Port.InactivitySeconds = 5;
    const std::vector<BYTE> request = BuildFrame("SI", nullptr, 0);
    const int info = SendCommand(request.data(), int(request.size()), -1, 1, 1000);
    // An acknowledgement alone is not enough: the reply must also have set a model index, which
    // the reader thread stores. Index 0 means no known model, and the message then shows the board
    // code as received.
    if (info != 0 || m_ModelIndex.load() == 0) {
        CString text;
        text.Format(CString(CLoadStr(IDS_NOT_SUPPORTED)), static_cast<LPCTSTR>(CString(m_BoardCode.c_str())));
        GnssServices::Get().SetWaitError(text);
        m_Port.InactivityNotices = 1;
        return 0;
    }
    if (CGPSConfig* config = GetConfig()) {
        GNSSModelRecord* model = config->GetActiveModel();
        model->Antennas[0] = DefaultAntennaOf(m_ModelIndex.load());
        model->Antennas[1] = 100;
        // Takes away link modes by bit: a LinkModes of 15 becomes 1 for model 2 and 7 for model 7.
        // Other models keep theirs.
        if (m_ModelIndex.load() == 2)
            model->LinkModes &= ~(2 | 4 | 8);
        else if (m_ModelIndex.load() == 7)
            model->LinkModes &= ~8;
    }
    CString none;
    SetAntenna(none);
    SetElevationMask();
    QueryReceiverInfo();
    SendLine("undulation user 0");
    SetConstellations(m_ConstellationFlags);
    if (m_ImuModel.load() == 1) {
        SendLine("set insrtk on");
        SendLine("insrtk reset");
    }
    m_Port.InactivityNotices = 1;
    return 1;
}

int G2ComViz::Shutdown(int stopOutputs, int powerOff)
{
    return ShutdownStopOutputs(*this, stopOutputs, powerOff);
}

// Receivers that compensate tilt themselves get both heights, those with a tilt sensor only the
// first. For the others nothing is sent and the result is 1.
int G2ComViz::SetAntenna(CString& text)
{
    (void)text;
    CGPSConfig* config = GetConfig();
    const double phase = config ? config->GetAntennaHeight(1) : 0.0;
    const double reference = config ? config->GetAntennaHeight(2) : 0.0;
    int failures = 0;
    if (CompensatesTiltInternally() == 1) {
        SentF(failures, "set anthigh %.3lf\r\n", phase);
        SentF(failures, "set antheight %.3lf\r\n", reference);
    } else if (IsTiltAvailable() == 1 && HasTiltSensor() == 1) {
        SentF(failures, "set anthigh %.3lf\r\n", phase);
    }
    return failures == 0 ? 1 : 0;
}

int G2ComViz::SetElevationMask()
{
    const auto profile = Profile();
    // Without a profile the mask is 10. The same value goes to all four commands, and a refused
    // one does not stop the rest.
    const int mask = profile ? profile->GetTolerance().SVElevation : 10;
    int failures = 0;
    for (const char* format : {"ecutoff %d\r\n", "gloecutoff %d\r\n", "bd2ecutoff %d\r\n", "rtkelevmask user %d\r\n"})
        SentF(failures, format, mask);
    return failures == 0 ? 1 : 0;
}

int G2ComViz::QueryReceiverInfo()
{
    if (SendLine("log versiona\r\n") == 0)
        return 1;
    // Drops the stored details, so that those of an earlier reply are not taken for current after
    // a failed query.
    m_Hardware.Clear();
    return 0;
}

// Does nothing on a fixed-rate model and leaves the failure count as it was. Code 2 means 2 Hz,
// code 4 means 5 Hz, and any other code 1 Hz. `failures` may be null when the caller does not
// care.
void G2ComViz::SendRateCommands(int rateCode, int* failures)
{
    int ignored = 0;
    int& count = failures ? *failures : ignored;
    if (m_FixedRateModel.load() == 1)
        return;
    const int hz = rateCode == 2 ? 2 : rateCode == 4 ? 5 : 1;
    Sent(hz == 1 ? "set cpufreq 416" : "set cpufreq 624", count);
    SentF(count, "set pvtfreq %d", hz);
    SentF(count, "set rtkfreq %d", hz);
}

int G2ComViz::StartDataOutput()
{
    SetCancel(0);
    const int rate = RateCode();
    // Keeps the log interval in step with the rate set by SendRateCommands: code 4 gives 5 Hz
    // there and 0.2 s here. Both mappings must change together.
    const double interval = rate == 2 ? 0.5 : rate == 4 ? 0.2 : 1.0;
    int failures = 0;
    SendRateCommands(rate, &failures);
    SentF(failures, "log bestposb ontime %.1f", interval);
    SentF(failures, "log bestvelb ontime %.1f", interval);
    SentF(failures, "log psrdopb ontime %.1f", interval);
    Sent("log satmsgb ontime 5", failures);
    Sent("log refstationb ontime 5", failures);
    Sent("log gpntr ontime 1", failures);
    const auto profile = Profile();
    // The tilt and INS logs are left out of the failure count, so a board refusing them still
    // counts as started.
    if (IsTiltAvailable() == 1 && HasTiltSensor() == 1 && profile && profile->Tilt.Enable == 1) {
        SendLine("log tiltsensorstatusb ontime 0.1", 0);
        SendLine("log tiltcompensationparab ontime 0.1", 0);
    }
    if (CompensatesTiltInternally() == 1) {
        SendLine("log insrtkstatusb ontime 0.5", 0);
        SendLine("log tiltcompensationparab ontime 0.1", 0);
    }
    return failures == 0 ? 1 : 0;
}

int G2ComViz::StopDataOutput()
{
    return SendLine("unlogall thisport") == 0 ? 1 : 0;
}

// The argument is not used: StartDataOutput takes the rate from the profile, so a new rate must be
// stored there before this call.
int G2ComViz::RestartDataOutput(int rateCode)
{
    (void)rateCode;
    StopDataOutput();
    StartDataOutput();
    return 1;
}

int G2ComViz::SetConstellations(int systems)
{
    int failures = 0;
    const struct {
        int bit;
        const char* name;
    } kSystems[] = {{4, "gps"}, {8, "glonass"}, {0x20, "bd2"}};
    // Each system is sent explicitly either way. With systems = 12, gps and glonass are unlocked
    // and bd2 is locked out.
    for (const auto& s : kSystems)
        SentF(failures, "%s %s", systems & s.bit ? "unlockoutsystem" : "lockoutsystem", s.name);
    if (failures != 0)
        return 0;
    // Stored only once all three commands are acknowledged, so it holds the last set accepted in
    // full.
    m_ConstellationSettings = systems;
    return 1;
}

int G2ComViz::ConfigurePortOutput(int portA, int portB, int baudCode, const int* intervals)
{
    (void)portA;
    const int kind = portB;
    int baud = 0;
    switch (baudCode) {
    case 0x200: baud = 4800; break;
    case 0x800: baud = 9600; break;
    case 0x2000: baud = 19200; break;
    case 0x4000: baud = 38400; break;
    case 0x20000: baud = 115200; break;
    case 0x40000: baud = 57600; break;
    default: break;
    }
    const char* port = kind == 4 ? "com1" : kind == 8 ? "com3" : "";
    StopDataOutput();
    int failures = 0;
    // Only com1 has its baud rate set here; for com3 the baud code has no effect.
    if (kind == 4)
        SentF(failures, "com %s %d", port, baud);
    // Clears the port first, so that a log whose interval code is 0 ends up off instead of keeping
    // its former rate.
    SentF(failures, "unlogall %s", port);
    // The interval codes come in the order ZDA, GGA, GSA, GSV, VTG, GLL,
    // GNS, RMC, GST; GNS has no log here.
    static const struct {
        int index;
        const char* log;
    } kLogs[] = {{0, "gpzda"}, {1, "gpgga"}, {2, "gpgsa"}, {3, "gpgsv"},
                 {4, "gpvtg"}, {5, "gpgll"}, {7, "gprmc"}, {8, "gpgst"}};
    for (const auto& l : kLogs) {
        const int code = intervals ? intervals[l.index] : 0;
        // The helper gives milliseconds while the command wants seconds: 200 ms is sent as 0.200.
        if (code != 0)
            SentF(failures, "log %s %s ontime %.3f", port, l.log, RateCodeToMilliseconds(code) * 0.001);
    }
    const GNSSModelRecord& model = Model();
    // Normal output resumes only if the port is not among the model's internal ports. With kind 4
    // and InternalPorts 12, 4 & 12 equals 4 and it stays stopped.
    if ((kind & model.InternalPorts) != kind)
        StartDataOutput();
    SendLine("saveconfig");
    return failures == 0 ? 1 : 0;
}

int G2ComViz::GetPortOutput(int& portA, int& portB, int& baudCode, int* intervals)
{
    // The rate codes are zeroed before the query because the list names active logs only; a log
    // that has since been switched off would otherwise keep its old code.
    StopDataOutput();
    for (int& code : m_NmeaRateCodes)
        code = 0;
    int failures = 0;
    Sent("log comconfiga", failures);
    Sent("log loglista", failures);
    StartDataOutput();
    portA = 0;
    portB = 4;
    baudCode = m_PortBaudCode;
    if (intervals) {
        for (int i = 0; i < 6; ++i)
            intervals[i] = m_NmeaRateCodes[i];
        // The stored array has eight slots and no GNS, the caller's has nine. Slot 6 is therefore
        // 0 and the last two move up by one: RMC goes from 6 to 7, GST from 7 to 8.
        intervals[6] = 0;
        intervals[7] = m_NmeaRateCodes[6];
        intervals[8] = m_NmeaRateCodes[7];
    }
    return failures == 0 ? 1 : 0;
}

// Normal output is stopped and restarted even when the interval code has no rate; the result is
// then 0.
int G2ComViz::StartRawLogging(char* fileName, int intervalCode, int option)
{
    (void)fileName;
    (void)option;
    const int rate = RawRateByte(intervalCode);
    StopDataOutput();
    int result = 0;
    if (rate != 0) {
        const BYTE payload[3] = {'1', BYTE(rate), 0x0A};
        const std::vector<BYTE> start = BuildFrame("SJ", payload, 3);
        const std::vector<BYTE> empty = BuildFrame("SJ", nullptr, 0);
        // Neither frame's outcome is checked here; the result rests on the "set static on" line
        // alone. Code 0x10, for example, sends the payload 0x31 0x01 0x0A.
        WriteData(start.data(), int(start.size()));
        WriteData(empty.data(), int(empty.size()));
        result = SendLine("set static on") == 0 ? 1 : 0;
    }
    StartDataOutput();
    return result;
}

int G2ComViz::StopRawLogging()
{
    return SendLine("set static off") == 0 ? 1 : 0;
}

// ---- Services of the log readers ----

void G2ComViz::CommitLog(int newFix, int tiltRefresh)
{
    (void)tiltRefresh;
    CommitPosition(newFix, 0);
}

double G2ComViz::PhaseCentreHeight()
{
    CGPSConfig* config = GetConfig();
    // The same height that SetAntenna sends as "anthigh"; 0 without a configuration.
    return config ? config->GetAntennaHeight(1) : 0.0;
}

int G2ComViz::EcefToGeodetic(double x, double y, double z, double& latitude, double& longitude, double& height)
{
    // The conversion belongs to the active manager's position, so without either the result is 0,
    // the same as for a failed conversion.
    G2* manager = G2::GetActive();
    CGPSPosition* position = manager ? manager->GetPosition() : nullptr;
    return position && position->CartesianToGeodetic(x, y, z, &latitude, &longitude, &height) ==
                           CGPSPosition::CONVERTED
               ? 1
               : 0;
}

CString G2ComViz::SolutionTypeText(int solutionType)
{
    CString text;
    if (G2* manager = G2::GetActive())
        manager->GetSolutionTypeText(text, unsigned(solutionType), 0);
    return text;
}

DWORD G2ComViz::TickMs()
{
    vl::links::LinkClock* clock = GetClock();
    return clock ? clock->Now() : 0;
}

NovatelLogHost::TiltSettings G2ComViz::Tilt()
{
    TiltSettings tilt;
    // Without a profile the reader gets the TiltSettings defaults.
    if (const auto profile = Profile()) {
        tilt.Enable = profile->Tilt.Enable;
        tilt.TiltCompensated = profile->Tilt.TiltCompensated;
        tilt.TiltReject = profile->Tilt.TiltReject;
        tilt.TiltRejectValue = profile->Tilt.TiltRejectValue;
        tilt.MagneticFieldMax = profile->Tilt.MagneticFieldMax;
    }
    return tilt;
}
