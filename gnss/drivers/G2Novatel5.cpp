// The OEM4/5 driver: connection, configuration, outputs, queries, logging
// and file commands, and the parsing of what the receiver sends.
#include "G2Novatel5.h"

#include "G2.h"
#include "GPSConfig.h"
#include "GnssServices.h"
#include "LinkClock.h"
#include "LoadStr.h"
#include "VLBaseApp.h"
#include "Encoding.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr UINT IDS_NAME_HAS_LINE_END = 69950;
constexpr UINT IDS_NAME_HAS_QUOTE = 69951;
constexpr UINT IDS_NAME_HAS_BLANK = 69952;
constexpr UINT IDS_NAME_EMPTY = 69953;
constexpr UINT IDS_SWITCHED_TO_ROVER = 69954;
constexpr UINT IDS_SWITCHED_TO_BASE = 69955;

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...)
{
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

int InstrumentType(const std::shared_ptr<const structProfileG2>& profile)
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetInstrumentType() : (profile ? profile->Mode : 4);
}

}   // namespace

G2Novatel5::G2Novatel5()
{
    m_ReceiverSystems = 0;
}

G2Novatel5::~G2Novatel5()
{
    StopThreads();
}

unsigned G2Novatel5::ModelCode()
{
    const auto profile = Profile();
    return profile ? profile->Model : 0;
}

// ---- Sending ----

int G2Novatel5::SendTextCommand(const char* text, int timeoutSeconds, int tries, int delayMs, bool secret)
{
    std::string line = text ? text : "";
    line += "\r\n";
    if (ModelCode() == kModelZemb)
        return SendModemPacket(11, line.data(), int(line.size()), timeoutSeconds, nullptr, nullptr) ? 0 : 1;
    return SendCommand(line.data(), int(line.size()), timeoutSeconds, tries, delayMs, secret);
}

bool G2Novatel5::Sent(const char* text, int& failures, int timeoutSeconds)
{
    if (SendTextCommand(text, timeoutSeconds) == 0)
        return true;
    ++failures;
    return false;
}

int G2Novatel5::IsCommandName(const char* name, bool quoted, CString& error)
{
    error.Empty();
    if (!name || !*name) {
        error = CLoadStr(IDS_NAME_EMPTY);
        return 0;
    }
    for (const char* c = name; *c; ++c) {
        UINT reason = 0;
        if (*c == '\r' || *c == '\n')
            reason = IDS_NAME_HAS_LINE_END;
        else if (*c == '"')
            reason = IDS_NAME_HAS_QUOTE;
        else if (!quoted && (*c == ' ' || *c == '\t'))
            reason = IDS_NAME_HAS_BLANK;
        if (reason) {
            error = CLoadStr(reason);
            return 0;
        }
    }
    return 1;
}

bool G2Novatel5::NameAllowed(const char* name, bool quoted)
{
    CString error;
    if (IsCommandName(name, quoted, error))
        return true;
    GnssServices::Get().SetWaitError(error);
    return false;
}

// ---- Connection and configuration ----

int G2Novatel5::InitConnection()
{
    m_Port.SetFrameMode(vl::links::kModeAsciiBinary, 0);
    const unsigned model = ModelCode();
    if (model == kModelNamedPort)
        SendCommand("NOVATEL", 7, 0, 1, 1000);
    if (model == kModelArdeno)
        SendGsmModuleCommand('5', nullptr, 0);
    if (SendTextCommand("\r\nlog versiona once") == 0 || SendTextCommand("log versiona once") == 0)
        return 1;
    return 0;
}

int G2Novatel5::ConfigureReceiver()
{
    m_Port.InactivityNotices = 0;
    m_Port.PostWriteDelayOn = 0;
    m_Port.PostWriteDelay = 0.0;
    m_Port.InactivitySeconds = 5;
    m_Port.SetFrameMode(vl::links::kModeAsciiBinary, 0);
    StopDataOutput();
    for (const char* command : {"datum wgs84", "dynamics foot", "magvar auto", "posave off", "unlockoutall",
                                "undulation user 0", "nmeatalker auto"})
        SendTextCommand(command);
    const unsigned model = ModelCode();
    if (model == kModelZemb)
        SendModemPacket(26, nullptr, 0, -1, nullptr, nullptr);
    else
        SendTextCommand("interfacemode novatel novatel on");
    CString none;
    SetAntenna(none);
    SetElevationMask();
    SetDynamics(1, 1);
    SetConstellations(m_ReceiverSystems);
    if (model == kModelArdeno) {
        QueryReceiverInfo();
        const int type = InstrumentType(Profile());
        // The work mode the board's identity sentence reported.
        const CString mode = m_Hardware.m_GroupC[4];
        if (type == 4 && mode != L"ROVER") {
            const BYTE rover = 0;
            SendGsmModuleCommand('=', &rover, 1);
            GnssServices::Get().SetWaitError(CLoadStr(IDS_SWITCHED_TO_ROVER));
        } else if (type == 16 && mode != L"BASE") {
            const BYTE base = 1;
            SendGsmModuleCommand('=', &base, 1);
            GnssServices::Get().SetWaitError(CLoadStr(IDS_SWITCHED_TO_BASE));
        }
    } else if (model != kModelZemb) {
        SendTextCommand("log assignlbanda");
        SendTextCommand("saveconfig");
        QueryReceiverInfo();
    }
    m_Port.InactivityNotices = 1;
    return 1;
}

int G2Novatel5::Shutdown(int stopOutputs, int powerOff)
{
    int ok = 1;
    if (stopOutputs == 1 && !StopDataOutput())
        ok = 0;
    if (powerOff == 1 && SendTextCommand("softpower now") != 0)
        ok = 0;
    return ok;
}

int G2Novatel5::SetBaudRate(int baud)
{
    return SendTextCommand(Format("com thisport %d", baud).c_str()) == 0 ? 1 : 0;
}

int G2Novatel5::SetAntenna(CString& text)
{
    (void)text;
    SendTextCommand("rtkantenna unknown disable");
    return 1;
}

int G2Novatel5::SetElevationMask()
{
    const auto profile = Profile();
    SendElevationMask(profile ? profile->GetTolerance().SVElevation : 10);
    return 1;
}

int G2Novatel5::SendElevationMask(int degrees)
{
    int failures = 0;
    Sent(Format("ecutoff %d", degrees).c_str(), failures);
    Sent(Format("gloecutoff %d", degrees).c_str(), failures);
    Sent(Format("rtkelevmask user %d", degrees).c_str(), failures);
    if (failures)
        return 0;
    m_ElevationMaskApplied = degrees;
    return 1;
}

// ---- Queries ----

int G2Novatel5::QueryReceiverInfo()
{
    StopDataOutput();
    int failures = 0;
    const unsigned model = ModelCode();
    if (model == kModelZemb) {
        for (int id : {1, 2, 17, 18, 3, 4, 5})
            if (!SendModemPacket(id, nullptr, 0, -1, nullptr, nullptr))
                ++failures;
    } else if (model == kModelArdeno) {
        for (char code : {'4', '>'})
            if (!SendGsmModuleCommand(code, nullptr, 0))
                ++failures;
    } else {
        for (const char* command : {"log rxhwlevelsa once", "log rxstatusa once", "log versiona once"})
            Sent(command, failures);
    }
    StartDataOutput();
    if (failures) {
        m_Hardware.Clear();
        return 0;
    }
    return 1;
}

int G2Novatel5::QueryBaseInfo()
{
    if (m_BaseInfoWanted != 1)
        return 1;
    int failures = 0;
    Sent("log refstationa once", failures);
    Sent("log portstatsa once", failures);
    return failures ? 0 : 1;
}

int G2Novatel5::QueryLBandInfo()
{
    int failures = 0;
    for (const char* command : {"log lbandinfoa once", "log lbandstata once", "log hpdebuga once"})
        Sent(command, failures);
    return failures ? 0 : 1;
}

int G2Novatel5::RequestSatelliteInfo(int option)
{
    (void)option;
    m_Ascii.GnGsaPending = 0;
    int failures = 0;
    Sent("log gpgsa once", failures);
    Sent("log gpgsv once", failures);
    return failures ? 0 : 1;
}

// ---- Outputs ----

void G2Novatel5::StartOutputs()
{
    const bool binary = ModelCode() == kModelZemb;
    for (const char* log : {"psrdop", "bslnxyz", "bestpos"})
        SendTextCommand(Format("log %s%c ontime 1.0", log, binary ? 'b' : 'a').c_str());
}

int G2Novatel5::StartDataOutput()
{
    SetCancel(0);
    if (m_OutputNesting <= 1) {
        m_BaseInfoWanted = 1;
        StartOutputs();
    }
    if (m_OutputNesting > 0)
        --m_OutputNesting;
    return 1;
}

int G2Novatel5::StopDataOutput()
{
    m_BaseInfoWanted = 0;
    const int result = SendTextCommand("unlogall thisport");
    ++m_OutputNesting;
    return result == 0 ? 1 : 0;
}

int G2Novatel5::SetDynamics(int moving, int send)
{
    if (send != 1)
        return 0;
    return SendTextCommand(moving == 1 ? "rtkdynamics dynamic" : "rtkdynamics static") == 0 ? 1 : 0;
}

int G2Novatel5::SetStaticInit(int on)
{
    return SendTextCommand(on == 1 ? "hpstaticinit disable" : "hpstaticinit enable") == 0 ? 1 : 0;
}

int G2Novatel5::SetConstellations(int systems)
{
    int ok = 0;
    if (systems & 8) {
        ok = SendTextCommand("unassignall") == 0;
    } else {
        const bool first = SendTextCommand("assignall glol1l2 idle") == 0;
        const bool second = SendTextCommand("assignall glonass idle") == 0;
        ok = first || second;
    }
    m_ConstellationSettings = systems;
    return ok ? 1 : 0;
}

int G2Novatel5::ColdReset()
{
    return SendTextCommand("reset") == 0 ? 1 : 0;
}

int G2Novatel5::ClearCorrectionMode()
{
    return SendTextCommand("interfacemode all novatel novatel on") == 0 ? 1 : 0;
}

// ---- Files and logging ----

int G2Novatel5::GetMemoryInfo()
{
    return SendTextCommand("log filechannela once") == 0 ? 1 : 0;
}

int G2Novatel5::ListFiles()
{
    StopDataOutput();
    const int result = SendTextCommand("log direnta once", 15);
    StartDataOutput();
    return result == 0 ? 1 : 0;
}

int G2Novatel5::GetLoggingStatus(CString& fileName, int& value)
{
    (void)value;
    const int result = GetMemoryInfo();
    fileName = m_Ascii.LogFileName;
    return result;
}

int G2Novatel5::StartRawLogging(char* fileName, int intervalCode, int option)
{
    (void)option;
    if (!NameAllowed(fileName, true))
        return 0;
    const double interval = RateCodeToMilliseconds(intervalCode) * 0.001;
    const std::string commands[] = {
        "groupuse stop veltrano",
        "group clear",
        "grouplog add veltrano file almanacb onchanged 0.0",
        "grouplog add veltrano file ionutcb onchanged 0.0",
        "grouplog add veltrano file bestposb onchanged 30.0",
        Format("grouplog add veltrano file rangecmpb ontime %.3f", interval),
        "grouplog add veltrano file rawephemb onchanged 0.0",
        "groupecutoff set veltrano 0",
        Format("groupantheight set veltrano %.3f", PhaseCentreHeight()),
        "groupantsn clear veltrano",
        "groupsitename clear veltrano",
        "groupmode set veltrano kinematic",
        "groupposave clear veltrano",
        Format("groupuse start veltrano file \"%s\"", fileName),
    };
    for (const std::string& command : commands)
        SendTextCommand(command.c_str());
    return 1;
}

int G2Novatel5::StopRawLogging()
{
    CString name;
    int value = 0;
    GetLoggingStatus(name, value);
    const std::string file = vl::enc::ToUtf8(std::wstring(name.GetString()));
    if (!NameAllowed(file.c_str(), true))
        return 0;
    return SendTextCommand(Format("logfile close \"%s\"", file.c_str()).c_str()) == 0 ? 1 : 0;
}

int G2Novatel5::MarkOccupation(int kind, const char* pointId, const char* description)
{
    (void)description;
    const auto profile = Profile();
    if (!profile || profile->RawLogging.Active != 1)
        return 1;
    int failures = 0;
    if (kind == 1 && pointId && *pointId) {
        if (!NameAllowed(pointId, false))
            return 0;
        Sent(Format("siteupdatename set %s", pointId).c_str(), failures);
        Sent(Format("siteupdateantheight set %.3f", PhaseCentreHeight()).c_str(), failures);
        Sent("siteupdateanttype clear", failures);
        SendTextCommand("site leave");
    } else if (kind == 0) {
        SendTextCommand("site cancel");
        Sent("site enter temp", failures);
    } else {
        return 1;
    }
    return failures ? 0 : 1;
}

int G2Novatel5::DeleteFile(const char* fileName, int length)
{
    std::string name = fileName ? std::string(fileName, length > 0 ? std::size_t(length) : std::strlen(fileName))
                                : std::string();
    if (name == "*")
        return SendTextCommand("del all") == 0 ? 1 : 0;
    // A NUL inside the given length is part of the name and refused.
    if (name.find('\0') != std::string::npos) {
        GnssServices::Get().SetWaitError(CLoadStr(IDS_NAME_HAS_LINE_END));
        return 0;
    }
    if (!NameAllowed(name.c_str(), true))
        return 0;
    return SendTextCommand(Format("del file \"%s\"", name.c_str()).c_str()) == 0 ? 1 : 0;
}

int G2Novatel5::SetPppSeed(const G2DataPosGeod& position, int kind)
{
    (void)kind;
    G2DataPosGeod seed = position;
    seed.m_Height += PhaseCentreHeight();
    const std::string command =
        Format("hpseed set %.11f %.11f %.4f %.4f %.4f %.4f wgs84 user", seed.m_Latitude, seed.m_Longitude,
               seed.m_Height, seed.m_SigmaLatitude, seed.m_SigmaLongitude, seed.m_SigmaHeight);
    return SendTextCommand(command.c_str()) == 0 ? 1 : 0;
}

int G2Novatel5::ResetRtk()
{
    return SendTextCommand("rtkcommand reset") == 1 ? 0 : 1;
}

int G2Novatel5::SetLBandService()
{
    StopDataOutput();
    int failures = 0;
    namespace lb = novatel::lband;
    G2DataLBandConfig& c = m_LBandConfig;
    if (lb::Enabled(c) != 1)
        Sent("assignlband idle", failures);
    else if (lb::Frequency(c) == 0.0)
        Sent("assignlband omnistarauto", failures);
    else if (lb::Frequency(c) == 1.0)
        Sent(Format("assignlband omnistar %.0f %d", lb::ReportedFrequency(c), lb::ReportedBaudRate(c)).c_str(),
             failures);
    else
        Sent(Format("assignlband omnistar %.0f %d", lb::Frequency(c), lb::BaudRate(c)).c_str(), failures);
    const auto profile = Profile();
    const int mode = profile ? profile->OmniSTAR.Mode : 0;
    Sent((mode & 4) ? "rtksource auto \"any\"" : "rtksource none", failures);
    Sent((mode & 2) ? "psrdiffsource auto \"any\"" : "psrdiffsource none", failures);
    Sent("saveconfig", failures);
    StartDataOutput();
    return failures ? 0 : 1;
}

int G2Novatel5::GetLBandService()
{
    StopDataOutput();
    int failures = 0;
    for (const char* command : {"log assignlbanda", "log lbandinfoa once", "log omnivisa"})
        Sent(command, failures);
    StartDataOutput();
    return failures ? 0 : 1;
}

// ---- Parsing ----

int G2Novatel5::ParseData(const char* frame, int length, int& verdict)
{
    if (!frame || length <= 0)
        return 0;
    const BYTE* bytes = reinterpret_cast<const BYTE*>(frame);
    if (length > 4 && bytes[0] == novatel::kSync0 && bytes[1] == novatel::kSync1 && bytes[2] == novatel::kSync2)
        return ParseBinary(bytes, length, verdict);
    // A prompt left behind by the last reply and one in front of this line
    // would meet: the reader takes off one, so the others go here.
    while (length > 2 && frame[0] == '[') {
        const void* close = std::memchr(frame, ']', std::size_t(length));
        const int next = close ? int(static_cast<const char*>(close) - frame) + 1 : length;
        if (next >= length || frame[next] != '[')
            break;
        frame += next;
        length -= next;
    }
    const std::string command(m_LastCommand, std::size_t(m_LastCommandLength));
    int handled = m_Ascii.Parse(frame, length, command.c_str(), verdict);
    if (command.find("ARDENO") != std::string::npos) {
        CString line;
        for (int i = 0; i < length; ++i)
            if (frame[i] != '\r' && frame[i] != '\n')
                line += wchar_t(BYTE(frame[i]));
        if (line.Find(L"ARDENO") >= 0 && ParseModuleReply(line, verdict))
            handled = 1;
    }
    return handled;
}

int G2Novatel5::ParseBinary(const BYTE* frame, int length, int& verdict)
{
    // The frame must hold the header bytes read and the body it announces,
    // and its CRC-32 must match: a byte damaged on the link would otherwise
    // be handed over as a fix (a wrong position or solution type).
    const int n = novatel::FrameLength(frame, length);
    if (n <= 0 || n > length || !novatel::CheckCrc(frame, n))
        return 0;
    const int id = int(frame[4] | (frame[5] << 8));
    if (id != novatel::LOG_BESTPOS && id != novatel::LOG_PSRDOP && id != novatel::LOG_BSLNXYZ)
        return 0;
    const int headerLength = frame[3];
    const int bodyLength = int(frame[8] | (frame[9] << 8));
    const int week = int(frame[14] | (frame[15] << 8));
    const DWORD ms = DWORD(frame[16]) | DWORD(frame[17]) << 8 | DWORD(frame[18]) << 16 | DWORD(frame[19]) << 24;
    int ignored = verdict;
    m_Binary.HandleLog(id, week, ms * 0.001, frame + headerLength, bodyLength, ignored);
    if (id == novatel::LOG_PSRDOP && bodyLength >= 12)
        CommitPosition(1, 0);
    else if (id == novatel::LOG_BSLNXYZ && bodyLength >= 44)
        CommitPosition(0, 0);
    return 0;
}

int G2Novatel5::ParseModuleReply(const CString& line, int& verdict)
{
    const std::string command(m_LastCommand, std::size_t(m_LastCommandLength));
    int handled = 0;
    if (line.Find(L",OK") >= 0 || line.Find(L"ARDENO,CLOSE,") >= 0) {
        verdict = 0;
        handled = 1;
    }
    if (command.find("CSQ") != std::string::npos && line.Find(L"CSQ") >= 0) {
        int signal = 99;
        if (GetFieldInt(line, 3, signal)) {
            verdict = signal >= 99 ? 1 : 0;
            handled = 1;
        }
    }
    if (command.find("READALL") != std::string::npos && line.Find(L"ALL") >= 0) {
        const auto profile = Profile();
        CString host, apn;
        long port = 0;
        GetField(line, 9, host);
        GetFieldLong(line, 10, port);
        GetField(line, 15, apn);
        const bool same = profile && host == ProfileText(profile->NTRIP.IPAddress) && port == profile->NTRIP.Port &&
                          apn == ProfileText(profile->GSM.APN);
        verdict = same ? 0 : 1;
        handled = 1;
    }
    return handled;
}

// ---- Services of the log readers ----

void G2Novatel5::CommitLog(int newFix, int tiltRefresh)
{
    (void)tiltRefresh;
    CommitPosition(newFix, 0);
}

double G2Novatel5::PhaseCentreHeight()
{
    CGPSConfig* config = GetConfig();
    return config ? config->GetAntennaHeight(1) : 0.0;
}

int G2Novatel5::EcefToGeodetic(double x, double y, double z, double& latitude, double& longitude, double& height)
{
    // Through the GNSS configuration's position converter (WGS84, under its
    // conversion lock); the outputs stay as they were when it fails.
    G2* manager = G2::GetActive();
    CGPSPosition* position = manager ? manager->GetPosition() : nullptr;
    return position && position->CartesianToGeodetic(x, y, z, &latitude, &longitude, &height) ==
                           CGPSPosition::CONVERTED
               ? 1
               : 0;
}

CString G2Novatel5::SolutionTypeText(int solutionType)
{
    CString text;
    if (G2* manager = G2::GetActive())
        manager->GetSolutionTypeText(text, unsigned(solutionType), 0);
    return text;
}

int G2Novatel5::CorrectionLinkKind()
{
    const auto profile = Profile();
    return profile ? profile->Correction.Mode : 0;
}

DWORD G2Novatel5::TickMs()
{
    vl::links::LinkClock* clock = GetClock();
    return clock ? clock->Now() : 0;
}
