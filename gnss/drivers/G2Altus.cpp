// The Halvorind-command receivers' session: the command sender, the
// handshake, the rover configuration, antenna and elevation mask, satellite
// systems, the receiver and power-board information and the outputs.
#include "G2Altus.h"

#include "Antenna.h"
#include "G2SharedBodies.h"
#include "GPSConfig.h"
#include "GnssServices.h"
#include "LoadStr.h"
#include "VLBaseApp.h"
#include "WinSync.h"

#include <cstdio>
#include <cstring>

namespace altus {

// Callers use this to leave out the signal, correction-age and PVT-word commands. A basic model
// gets one fixed PVT mode line instead.
bool IsBasicModel(unsigned model)
{
    return model == G2Altus::MODEL_BASIC_ALTUS || model == G2Altus::MODEL_BASIC_HALVORIND;
}

// The codes are single bits, so a combined or unlisted value such as 3 gives nullptr. Callers must
// test for that before building a command with the word.
const char* IntervalWord(int code)
{
    switch (code) {
    case 1: return "msec50";
    case 2: return "msec100";
    case 4: return "msec200";
    case 8: return "msec500";
    case 0x10: return "sec1";
    case 0x20: return "sec2";
    case 0x40: return "sec5";
    case 0x80: return "sec10";
    case 0x100: return "sec15";
    case 0x200: return "sec30";
    case 0x400: return "sec60";
    default: return nullptr;
    }
}

// Keeps a value typed by the user from breaking a command line: separators, quotes, the plus that
// joins words, and control characters are refused. Null is refused, an empty text passes.
bool IsCommandText(const char* text)
{
    if (!text)
        return false;
    for (const char* p = text; *p; ++p) {
        // The cast keeps bytes from 0x80 up positive. As a signed char they would compare below
        // 0x20 and be refused.
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c < 0x20 || c == 0x7F || std::strchr(",\";+|", c))
            return false;
    }
    return true;
}

// Gives the 20-character antenna name that SetAntenna sends in quotes and later compares with the
// name the receiver reports. An id outside the list gets the null antenna.
std::string IgsNameOf(int antennaId, const CString& calibrationHeader)
{
    switch (antennaId) {
    case 101:
    case 103:
        return "APSAPS-3        NONE";
    case 185:
    case 229:
        return "APSAPS-3L       NONE";
    case 102:
    case 104:
    case 192:
    case 193:
    case 217:
        // The name is the first 20 characters of the calibration header. The length test guards
        // the indexing, and a shorter header falls back to the null antenna.
        if (calibrationHeader.GetLength() >= 20) {
            std::string name;
            for (int i = 0; i < 20; ++i)
                name.push_back(static_cast<char>(calibrationHeader[i] & 0xFF));
            return name;
        }
        return G2Altus::kNullAntenna;
    default:
        return G2Altus::kNullAntenna;
    }
}

// GPS is in the line whatever the bits say, and bits outside the table are ignored. For example,
// 0x48 with "setSatelliteTracking" gives "setSatelliteTracking, GPS+GLONASS+SBAS".
std::string SystemsCommand(const char* command, int systems)
{
    std::string line = std::string(command) + ", GPS";
    static const std::pair<int, const char*> kSystems[] = {
        {8, "+GLONASS"}, {0x10, "+GALILEO"}, {0x20, "+COMPASS"}, {0x40, "+SBAS"}};
    for (const auto& [bit, word] : kSystems)
        if (systems & bit)
            line += word;
    return line;
}

}   // namespace altus

using namespace altus;

G2Altus::G2Altus() = default;

G2Altus::~G2Altus()
{
    // The reconnection ends first (its waits wake on the driver's end), then
    // the threads of the base.
    SetEvent(m_hShutdown);
    JoinReconnect();
    StopThreads();
}

unsigned G2Altus::ModelCode() { return Profile()->Model; }

double G2Altus::AntennaHeightOf(int kind) { return m_pConfig ? m_pConfig->GetAntennaHeight(kind) : 0.0; }

// The application's instrument type comes first; the profile's mode answers only when there is no
// application object.
int G2Altus::InstrumentKind()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetInstrumentType() : Profile()->Mode;
}

// The parser's view of the awaited command: the reader thread calls the
// parser with the command lock held.
CString G2Altus::PendingText()
{
    return CString::FromLatin1(std::string_view(m_LastCommand, std::strlen(m_LastCommand)));
}

// Ports count from 1 to 3. Any other number gives an empty string, which RestorePort takes as "not
// known" and replaces by the default protocols.
std::string G2Altus::GetPortProtocol(int port, bool output)
{
    std::lock_guard<std::mutex> guard(m_StateLock);
    if (port < 1 || port > 3)
        return std::string();
    return output ? m_PortOut[port - 1] : m_PortIn[port - 1];
}

std::string G2Altus::GetFileNamingType() { return Locked(m_NamingType); }

std::string G2Altus::GetFileNamingName() { return Locked(m_NamingName); }

CString G2Altus::GetPvtModeText() { return Locked(m_PvtMode); }

CString G2Altus::GetTrackedList() { return Locked(m_TrackedList); }

CString G2Altus::GetAntennaName() { return Locked(m_AntennaName); }

G2DataPosGeod G2Altus::GetLastFix() { return Locked(m_LastFix); }

G2DataPosGeod G2Altus::GetStaticPosition() { return Locked(m_StaticPosition); }

// Port and input change under one lock, so a reader holding the same lock sees a matching pair.
void G2Altus::SetCorrectionPort(const std::string& port, const std::string& input)
{
    std::lock_guard<std::mutex> guard(m_StateLock);
    m_CorrectionPort = port;
    m_CorrectionInput = input;
}

// Returns 0 when the command succeeded, whereas most methods here that send commands return 1 for
// success. That is why their results are converted with "== 0 ? 1 : 0".
int G2Altus::SendTextCommand(const char* text, int length, int timeoutSeconds, int tries, int delayMs, bool secret)
{
    (void)length;
    // Overwritten before the line goes out, so the verdict on the previous command does not carry
    // over to this one.
    m_ReplyVerdict = 2;
    return SendCommandLine(*this, text, 0, timeoutSeconds, tries, delayMs, secret);
}

// The format must hold exactly one %s. The finished line is limited to kCommandSize - 1
// characters.
int G2Altus::SendFormatted(const char* format, const char* value)
{
    char line[kCommandSize];
    std::snprintf(line, sizeof line, format, value);
    return SendTextCommand(line);
}

// On a refused text the message naming the field goes to the wait window and nothing is sent, so
// the caller has only to stop.
bool G2Altus::CheckCommandText(const char* text, const wchar_t* field)
{
    if (IsCommandText(text))
        return true;
    CString message;
    message.Format(kTextRefused, field);
    GnssServices::Get().SetWaitError(message);
    return false;
}

int G2Altus::InitConnection()
{
    m_Port.SetFrameMode(32, 0);
    Pause(2000);
    // If the outputs can't be stopped, the port may not be taking commands. The S characters and
    // the COM3 line bring it back to command input, and the capabilities query then decides
    // whether the handshake succeeded.
    if (StopDataOutput() != 1) {
        SendTextCommand("SSSSSSSSSS", 0, 2);
        SendTextCommand("setDataInOut, COM3, CMD, SBF+NMEA", 0, 1);
    }
    return SendTextCommand("getReceiverCapabilities") == 0 ? 1 : 0;
}

int G2Altus::ConfigureReceiver()
{
    // The text receivers' port settings, but the watch stays off while the
    // receiver is configured.
    TextPortSettings(*this);
    m_Port.InactivityNotices = 0;
    // On failure AwaitReceiverStarted has already turned the inactivity notices on again, so this
    // early return leaves nothing to undo.
    if (!AwaitReceiverStarted("exeSBFOnce, COM3, ReceiverStatus"))
        return 0;

    // While this is set, SetAntenna neither stops nor restarts the data outputs, so they stay off
    // through the whole configuration.
    m_Configuring = 1;
    static const char* const kOutputsOff[] = {
        "setCOMSettings, COM1, baud2400, bits8, No, bit1, none",
        "setNMEAOutput, Stream1+Stream2+Stream3+Stream4+Stream5+Stream6+Stream7+Stream9+Stream10, none, none, off",
        "setSBFOutput, Stream1+Stream2+Stream3+Stream4+Stream5+Stream6+Stream8+Stream9+Stream10, none, none, off",
        "setDatainOut, COM1, CMD, SBF",
        "setDataInOut, COM3, CMD, SBF+NMEA",
    };
    // The replies to these lines are not checked; a refused line does not end the configuration.
    for (const char* line : kOutputsOff)
        SendTextCommand(line);
    StopDataOutput();
    static const char* const kSettings[] = {
        "setGeodeticDatum, WGS84", "setGeoidUndulation, manual, 0.0", "setNMEATalkerID, GN",
        "SetSmoothingInterval, all, 0, 0", "lstInternalFile, LBAS1Access", "lstInternalFile, Permissions",
    };
    for (const char* line : kSettings)
        SendTextCommand(line);
    if (!IsBasicModel(ModelCode())) {
        SendTextCommand("setSignalTracking, all");
        SendTextCommand("setSignalUsage, all, all");
        // The second command is sent only when the receiver does not accept the first.
        if (SendTextCommand("setDiffCorrMaxAge, 120, 20, 360, 600") != 0)
            SendTextCommand("setDiffCorrUsage, LowLatency, 20, auto, 0, off");
    }
    if (m_pConfig && InstrumentKind() == KIND_ROVER)
        m_pConfig->ChangeActiveModel([](GNSSModelRecord& m) {
            // When bit 0x800 is set, all other options are dropped, so 0xC00 becomes 0x800. A
            // value without that bit stays as it is.
            if ((m.LBandOptions & 0x800) != 0)
                m.LBandOptions = 0x800;
        });

    // Up to three attempts each for the PVT mode and the elevation mask, ending at the first
    // success. These two alone decide the result.
    int pvt = 0;
    for (int attempt = 0; attempt < 3 && pvt != 1; ++attempt)
        pvt = UpdatePvtMode(L"StandAlone+DGPS", CString());
    int mask = 0;
    for (int attempt = 0; attempt < 3 && mask != 1; ++attempt)
        mask = SetElevationMask();
    CString message;
    // An antenna problem is shown to the user but does not fail the configuration.
    if (SetAntenna(message) == 0 && !message.IsEmpty())
        GnssServices::Get().SetWaitResult(message);
    m_Configuring = 0;
    m_Port.InactivityNotices = 1;
    return pvt == 1 && mask == 1 ? 1 : 0;
}

// Asks for the status up to ten times, a second apart. A receiver that never answers gives 0, with
// the inactivity notices back on because ConfigureReceiver had turned them off.
int G2Altus::AwaitReceiverStarted(const char* statusCommand)
{
    bool status = false;
    for (int attempt = 0; attempt < 10 && !status; ++attempt) {
        status = SendTextCommand(statusCommand) == 0;
        if (!status)
            Pause(1000);
    }
    if (!status) {
        m_Port.InactivityNotices = 1;
        return 0;
    }
    Pause(2000);
    // A receiver up less than 20 s is still starting: its remaining time
    // is waited out behind the wait window.
    const unsigned upTime = m_UpTime.load();
    // The test also keeps the unsigned subtraction from wrapping. An up time of 5 s gives a pause
    // of 15000 ms.
    if (upTime < 20) {
        CGnssServices& services = GnssServices::Get();
        services.SetWaitStatus(CString(CLoadStr(IDS_WAIT_BOOT)));
        Pause((20 - upTime) * 1000);
        services.SetWaitStatus(CString(CLoadStr(IDS_BOOT_DONE)));
    }
    return 1;
}

int G2Altus::Shutdown(int stopOutputs, int powerOff) { return ShutdownStopOutputs(*this, stopOutputs, powerOff); }

// Reads the current mode, edits its words and sends the line only if something changed. With
// "rtkfixed" read and "StandAlone+DGPS" to add, it sends "rtkfixed+standalone+dgps"; if both words
// are already there, it sends nothing.
int G2Altus::UpdatePvtMode(const CString& add, const CString& remove)
{
    if (IsBasicModel(ModelCode()))
        return SendTextCommand("setPVTMode, Rover, all") == 0 ? 1 : 0;
    if (SendTextCommand("getPVTMode") == 0) {
        CString text = GetPvtModeText();
        // The stored mode and both word lists are lower-cased, because the searches below are
        // case-sensitive.
        text.MakeLower();
        CString adds = add, removes = remove;
        adds.Replace(L"+", L",");
        removes.Replace(L"+", L",");
        adds.MakeLower();
        removes.MakeLower();
        bool changed = false;
        const int addCount = CountFields(adds);
        for (int i = 1; i <= addCount; ++i) {
            CString word;
            if (GetField(adds, i, word) && text.Find(word) < 0) {
                text += L"+" + word;
                changed = true;
            }
        }
        const int removeCount = CountFields(removes);
        for (int i = 1; i <= removeCount; ++i) {
            CString word;
            if (GetField(removes, i, word) && text.Find(word) >= 0) {
                // The word is removed together with its leading plus, so no stray separator is
                // left in the list.
                if (text.Replace(L"+" + word, L"") > 0)
                    changed = true;
            }
        }
        if (changed) {
            const std::string mode = std::string(CStringA(text).GetString());
            SendFormatted("setPVTMode, Rover, %s", mode.c_str());
        }
    }
    // The mode is read again after the change, and this query alone gives the result.
    return SendTextCommand("getPVTMode") == 0 ? 1 : 0;
}

// An antenna whose catalogue entry is marked as coming from the receiver is sent by name, and its
// offsets are read back. Any other antenna, or a failed attempt, gets the null antenna with the
// other height kind.
int G2Altus::SetAntenna(CString& text)
{
    m_AntennaCheckPassed = 0;
    if (!m_Configuring.load())
        StopDataOutput();
    bool failed = false;
    std::string sentName = kNullAntenna;
    bool checked = false;
    if (m_pConfig) {
        const auto profile = Profile();
        const ProfileAntenna& a = profile->Antenna;
        AntennaList& catalogue = m_pConfig->GetAntennaList();
        // The catalogue stays locked while the entry's pointer is in use. Flag and name are copied
        // out and the lock is released before the slow commands, so the pointer must not be used
        // after that.
        auto lock = catalogue.Lock();
        Antenna* antenna = catalogue.GetAntenna(a.Model, a.User0APCL1, a.User0OffsetDesc, a.User0OffsetVert,
                                                a.User0OffsetHorz);
        const bool fromReceiver = antenna && antenna->FromReceiver == 1;
        const std::string name = antenna ? IgsNameOf(antenna->AntennaId, antenna->NgsRecord) : std::string();
        lock.unlock();
        if (fromReceiver) {
            checked = true;
            sentName = name;
            char line[256];
            std::snprintf(line, sizeof line, "setAntennaOffset, MAIN, 0.0000, 0.0000, %.4f, \"%s\", APS-3",
                          AntennaHeightOf(2), name.c_str());
            const int height = SendTextCommand(line);
            const int info = SendTextCommand("lstAntennaInfo, Main", 0, 60);
            Pause(2000);
            if (height == 0 && info == 0) {
                m_AntennaCheckPassed = 1;
                std::lock_guard<std::mutex> guard(m_StateLock);
                auto relock = catalogue.Lock();
                // The receiver reports metres; the catalogue holds millimetres.
                if (Antenna* entry = catalogue.FindById(a.Model)) {
                    entry->L1Offset = m_AntennaOffset[0] * 1000.0;
                    entry->L2Offset = m_AntennaOffset[1] * 1000.0;
                }
            } else {
                failed = true;
            }
        }
    }
    if (checked && GetAntennaName() != CString::FromLatin1(sentName)) {
        text = kAntennaMissing;
        failed = true;
    }
    // Reached also after a failed named attempt. The null antenna is then still set, but the
    // result stays 0.
    if (m_AntennaCheckPassed == 0) {
        char line[256];
        std::snprintf(line, sizeof line, "setAntennaOffset, MAIN, 0.0000, 0.0000, %.4f, \"%s\", APS-3",
                      AntennaHeightOf(1), kNullAntenna);
        if (SendTextCommand(line) != 0)
            failed = true;
    }
    if (!m_Configuring.load())
        StartDataOutput();
    return failed ? 0 : 1;
}

int G2Altus::ApplyElevationMask(int degrees)
{
    char pvt[64], tracking[64];
    std::snprintf(pvt, sizeof pvt, "setElevationMask, PVT,%d", degrees);
    // The tracking mask is capped at 5 degrees while the PVT mask takes the full value: 15 gives
    // PVT 15 and Tracking 5, and 3 gives 3 for both.
    std::snprintf(tracking, sizeof tracking, "setElevationMask, Tracking,%d", degrees > 5 ? 5 : degrees);
    const int first = SendTextCommand(pvt);
    const int second = SendTextCommand(tracking);
    if (first != 0 || second != 0)
        return 0;
    // Recorded only once both masks are accepted, so a partial change is not taken as applied.
    m_ElevationMaskApplied = degrees;
    return 1;
}

int G2Altus::SetElevationMask()
{
    Pause(1000);
    return ApplyElevationMask(GetElevationMask());
}

// Joins COM1 and COM3 inside the receiver so the controller can talk to the power board, asks the
// board three questions, then separates the ports again. Any failure clears the hardware data, so
// no half-filled information remains.
int G2Altus::QueryReceiverInfo()
{
    bool ok = false;
    StopDataOutput();
    const bool setup = SendTextCommand("exeSBFOnce, COM3, ReceiverSetup") == 0;
    // The single | sends both queries even when one fails, which || would not. RestorePort needs
    // the protocols of both ports.
    const int queries = setup ? SendTextCommand("getDataInOut, COM1") | SendTextCommand("getDataInOut, COM3") : 1;
    if (setup && queries == 0) {
        // From the first joining command on, COM1 and COM3 may be joined:
        // whatever happens next, the S characters and the restore run, so
        // that the controller's next commands reach the receiver again.
        const int joined =
            SendTextCommand("setDataInOut, COM1, DC1, DC2") | SendTextCommand("setDataInOut, COM3, DC2, DC1");
        bool board = false;
        if (joined == 0) {
            m_Port.SetFrameMode(2, 0);
            char kept[5] = {};
            // The board's replies end in a newline, so the port's own terminators are kept aside
            // and put back, with the frame mode, before the next text command.
            m_Port.GetTerminators(kept);
            m_Port.SetTerminators("\n");
            board = SendCommand("#BAFG\n", 0, 1, 1, 1000) == 0 && SendCommand("#BBFG\n", 0, 1, 1, 1000) == 0 &&
                    SendCommand("#BEFG\n", 0, 1, 1, 1000) == 0;
            m_Port.SetTerminators(kept);
            m_Port.SetFrameMode(32, 0);
        }
        SendTextCommand("SSSSSSSSSS", 0, -1, 2);
        const int restored = RestorePort(3) | RestorePort(1);
        ok = joined == 0 && board && restored == 0;
    }
    // Outputs restart only while the inactivity notices are on; a failed restart also makes the
    // query fail.
    if (m_Port.InactivityNotices.load() != 0 && StartDataOutput() != 1)
        ok = false;
    if (!ok)
        m_Hardware.Clear();
    return ok ? 1 : 0;
}

// Puts back the protocols read before the joining. If either is unknown, the port gets command
// input with SBF and NMEA output, which keeps it usable for the controller.
int G2Altus::RestorePort(int port)
{
    const std::string in = GetPortProtocol(port, false), out = GetPortProtocol(port, true);
    char line[kCommandSize];
    if (!in.empty() && !out.empty())
        std::snprintf(line, sizeof line, "setDataInOut, COM%d, %s, %s", port, in.c_str(), out.c_str());
    else
        std::snprintf(line, sizeof line, "setDataInOut, COM%d, CMD, SBF+NMEA", port);
    return SendTextCommand(line);
}

// Only the position and base-station lines count for the result. The two lines with a leading plus
// extend Stream6, and a receiver may refuse them without failing the start.
int G2Altus::StartDataOutput()
{
    SetCancel(0);
    const int pvt = SendTextCommand(
        "setSBFOutput, Stream5, COM3, PVTGeodetic+PosCovGeodetic+PosCart+ChannelStatus+EndOfPVT, sec1");
    const int station = SendTextCommand("setSBFOutput, Stream6, COM3, BaseStation+InputLink, Onchange");
    SendTextCommand("setSBFOutput, Stream6, COM3, +ASCIIIn, Onchange");
    SendTextCommand("setSBFOutput, Stream6, COM3, +LBandTrackerStatus+LBAS1DecoderStatus, Onchange");
    return pvt == 0 && station == 0 ? 1 : 0;
}

// Both streams are switched off before the results are judged, so a failure on the first does not
// leave the second running.
int G2Altus::StopDataOutput()
{
    const int first = SendTextCommand("setSBFOutput, Stream5, none, none, off");
    const int second = SendTextCommand("setSBFOutput, Stream6, none, none, off");
    return first == 0 && second == 0 ? 1 : 0;
}

int G2Altus::SetConstellations(int systems)
{
    if (SendTextCommand(SystemsCommand("setSatelliteTracking", systems).c_str()) != 0)
        return 0;
    m_ConstellationSettings = systems;
    return 1;
}

int G2Altus::GetConstellations(int& systems)
{
    // Cleared first so that an old setting is not returned as the receiver's answer. The output
    // parameter is written even when the query fails, so callers must check the result.
    m_ConstellationSettings = 0;
    const int result = SendTextCommand("getSatelliteTracking");
    systems = m_ConstellationSettings;
    return result == 0 ? 1 : 0;
}
