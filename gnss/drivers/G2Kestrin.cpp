// The SET/GET/LOG receivers' session: the language, the configuration, the
// antenna, satellite systems, outputs, raw recording and the queries.
#include "G2Kestrin.h"

#include "Antenna.h"
#include "G2SharedBodies.h"
#include "GPSConfig.h"
#include "GnssServices.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "UiThread.h"
#include "VLBaseApp.h"
#include "WinSync.h"

#include <cstdio>

using namespace kestrin;

namespace {

constexpr UINT IDS_RECORDING_TITLE = 26804;
constexpr UINT IDS_RECORDING_NAME_TAKEN = 26806;
constexpr UINT IDS_RECORDING_FAILED = 35578;
constexpr UINT IDS_RECORDING_NO_MEMORY = 35588;
constexpr UINT IDS_RECORDING_REFUSED_504 = 35589;
constexpr UINT IDS_RECORDING_REFUSED_507 = 35590;
constexpr UINT IDS_RECORDING_REFUSED_508 = 35591;
constexpr UINT IDS_FIELD_REFUSED = 72490;
// The catalogue antenna the receiver knows by its own name.
constexpr int kOwnAntennaId = 175;
constexpr int kPromptSound = 4;
constexpr UINT kPromptIcon = 594, kPromptIconDisabled = 628;

}   // namespace

G2Kestrin::G2Kestrin()
{
    m_EnabledSystems = 12;
    m_ReceiverSystems = 72;
}

G2Kestrin::~G2Kestrin()
{
    StopCorrectionPollThread();
    StopThreads();
}

unsigned G2Kestrin::ModelCode() { return Profile()->Model; }

G2DataPosGeod G2Kestrin::GetReceiverReference()
{
    std::lock_guard<std::mutex> guard(m_StateLock);
    return m_ReceiverReference;
}

CString G2Kestrin::GetRecordFileName()
{
    std::lock_guard<std::mutex> guard(m_StateLock);
    return m_RecordFileName;
}

void G2Kestrin::SetRecordFileName(const CString& name)
{
    std::lock_guard<std::mutex> guard(m_StateLock);
    m_RecordFileName = name;
}

int G2Kestrin::SendLine(const char* text, int timeoutSeconds, bool secret)
{
    return SendCommandLine(*this, text, 0, timeoutSeconds, 1, 1000, secret);
}

int G2Kestrin::SendValueLine(const char* key, const std::string& value, UINT fieldText, int timeoutSeconds,
                             bool secret)
{
    if (!IsCommandFieldValue(value)) {
        GnssServices::Get().SetWaitError(FieldRefusal(fieldText));
        return VERDICT_REFUSED;
    }
    const std::string line = std::string("SET,") + key + "," + value;
    return SendLine(line.c_str(), timeoutSeconds, secret);
}

CString G2Kestrin::FieldRefusal(UINT fieldText)
{
    CString message;
    message.Format(CString(CLoadStr(IDS_FIELD_REFUSED)), static_cast<LPCTSTR>(CString(CLoadStr(fieldText))));
    return message;
}

std::string G2Kestrin::IntervalText(int milliseconds)
{
    char text[32];
    if (milliseconds > 0 && milliseconds < 1000)
        std::snprintf(text, sizeof text, "%.0lfHZ", 1.0 / (milliseconds * 0.001));
    else
        std::snprintf(text, sizeof text, "%dS", milliseconds / 1000);
    return text;
}

int G2Kestrin::InitConnection()
{
    m_Port.SetFrameMode(1024, 0);
    if (SendLine("\r\nSET,DEVICE.CUR_LANGUAGE,ENGLISH") == 0)
        return 1;
    return SendLine("SET,DEVICE.CUR_LANGUAGE,ENGLISH") == 0 ? 1 : 0;
}

int G2Kestrin::ConfigureReceiver()
{
    m_Port.InactivityNotices = 0;
    m_Port.PostWriteDelay = 0.0;
    m_Port.PostWriteDelayOn = 0;
    m_Port.InactivitySeconds = 5;
    m_Port.SetFrameMode(1024, 0);
    m_Port.SetTerminators("\r\n");
    StopDataOutput();
    static const struct {
        const char* Line;
        int Timeout;
    } kCommands[] = {{"SET,DEVICE.STOPBASE", 0},
                     {"SET,GPS.BASE.AUTO_BASE,NO", 0},
                     {"SET,GPS.BASE.PDOP_THRESHOLD,99.0", -1},
                     {"SET,DEVICE.CUR_DATALINK,NO_DATALINK", 0},
                     {"SET,DEVICE.RECORD.PDOP_THRESHOLD,99.0", -1},
                     {"SET,DEVICE.RTK.RECORD_RAW,NO", -1},
                     {"SET,NETWORK.AUTO_CONNECT,NO", -1},
                     {"SET,GPS.RTKTIMEOUT,60", 0},
                     {"SET,NETWORK.UPLOADGGA,0", 0},
                     {"SET,NETWORK.RESET", -1}};
    for (const auto& c : kCommands)
        SendLine(c.Line, c.Timeout);
    QueryReceiverInfo();
    Pause(3000);
    CString text;
    SetAntenna(text);
    SetElevationMask();

    switch (m_HardwareKind.load()) {
    case 1:
        if (m_pConfig)
            m_pConfig->ChangeActiveModel([](GNSSModelRecord& m) { m.CorrectionFormats &= ~0x2000; });
        break;
    case 2:
        m_EnabledSystems |= 0x60;
        m_ReceiverSystems |= 0x20;
        SendLine("SET,GPS.COMMAND,\"NMEAVERSION V41\"");
        SendLine("SET,GPS.COMMAND,\"NMEATALKER AUTO\"");
        break;
    case 3:
    case 4:
        m_EnabledSystems |= 0x60;
        m_ReceiverSystems |= 0x20;
        break;
    default:
        break;
    }

    CVLBaseApp* app = GetVLBaseApp();
    const int kind = app ? app->GetInstrumentType() : Profile()->Mode;
    if (kind == KIND_REFERENCE) {
        if (m_pConfig)
            m_pConfig->ChangeActiveModel([](GNSSModelRecord& m) { m.CorrectionFormats &= ~1; });
    } else {
        m_SystemMode = -1;
        if (SendLine("GET,DEVICE.SYS_MODE") == 0 && m_SystemMode != 2)
            SendLine("SET,DEVICE.SYS_MODE,ROVER");
    }
    m_Port.InactivityNotices = 1;
    return 1;
}

int G2Kestrin::Shutdown(int stopOutputs, int powerOff)
{
    int ok = 1;
    if (stopOutputs == 1 && StopDataOutput() != 1)
        ok = 0;
    if (powerOff == 1 && SendLine("SET,DEVICE.POWEROFF") != 0)
        ok = 0;
    return ok;
}

int G2Kestrin::SetAntenna(CString& text)
{
    (void)text;
    const unsigned model = ModelCode();
    const int kind = IsNmeaGroupModel(model) ? 1 : 2;
    char line[96];
    std::snprintf(line, sizeof line, "SET,DEVICE.ANT_HEIGHT,%.0lf", AntennaHeightOf(kind) * 1000.0);
    if (SendLine(line) != 0)
        return 0;
    if (!m_pConfig)
        return 1;
    const auto profile = Profile();
    const ProfileAntenna& a = profile->Antenna;
    AntennaList& catalogue = m_pConfig->GetAntennaList();
    auto lock = catalogue.Lock();
    Antenna* antenna = catalogue.GetAntenna(a.Model, a.User0APCL1, a.User0OffsetDesc, a.User0OffsetVert,
                                            a.User0OffsetHorz);
    const AntennaOffset* point = antenna ? antenna->GetOffsetAt(a.ModelOffset) : nullptr;
    if (!antenna || !point)
        return 1;
    const bool own = antenna->AntennaId == kOwnAntennaId;
    const double l1 = antenna->L1Offset, l2 = antenna->L2Offset, radius = point->RadiusFromAxis;
    lock.unlock();
    SendLine(own ? "SET,ANTENNA.TYPE,BRASKOVIN" : "SET,ANTENNA.TYPE,USER", 0);
    std::snprintf(line, sizeof line, "SET,ANTENNA.HL2,%.0lf", ((own ? l2 : l1) - 71.1) * 10.0);
    SendLine(line, 0);
    std::snprintf(line, sizeof line, "SET,ANTENNA.R,%.0lf", radius * 10.0);
    SendLine(line, 0);
    SendLine("SET,ANTENNA.H,711", 0);
    std::snprintf(line, sizeof line, "SET,ANTENNA.HL1,%.0lf", (l1 - 71.1) * 10.0);
    SendLine(line, 0);
    return 1;
}

int G2Kestrin::SetElevationMask()
{
    const int mask = GetElevationMask();
    char line[64];
    std::snprintf(line, sizeof line, "SET,GPS.ELE_MASK,%d", mask);
    SendLine(line, 0);
    return 1;
}

int G2Kestrin::QueryReceiverInfo() { return SendLine("GETALL") == 0 ? 1 : 0; }

int G2Kestrin::QueryBaseInfo()
{
    int result = 1;
    if (m_BaseInfoCounter == 0 && SendLine("GET,GPS.REFSTATION.ANTENNA_TYPE") != 0)
        result = 0;
    if (++m_BaseInfoCounter > 25)
        m_BaseInfoCounter = 0;
    return result;
}

int G2Kestrin::StartDataOutput()
{
    SetCancel(0);
    const auto profile = Profile();
    CVLBaseApp* app = GetVLBaseApp();
    const int kind = app ? app->GetInstrumentType() : profile->Mode;
    const bool roverOnLink = kind == KIND_ROVER && profile->Correction.Mode != LINK_NONE;
    if (IsBinaryModel(profile->Model)) {
        SendLine("LOG,BESTPOSB,ONTIME,1HZ", 0);
        SendLine("LOG,GEVCV,ONTIME,1S", 0);
        if (roverOnLink && m_hPollThreadPause)
            ResetEvent(m_hPollThreadPause);
    } else {
        if (roverOnLink)
            SendLine("LOG,GEREF,ONTIME,10S", 0);
        SendLine("LOG,GGA,ONTIME,1HZ", 0);
        SendLine("LOG,ZDA,ONTIME,1HZ", 0);
        SendLine("LOG,GST,ONTIME,1HZ", 0);
    }
    SendLine("LOG,GSA,ONTIME,1HZ", 0);
    SendLine("LOG,GSV,ONTIME,1HZ", 0);
    SendLine("LOG,VTG,ONTIME,1HZ", 0);
    return 1;
}

int G2Kestrin::StopDataOutput()
{
    if (m_hPollThreadPause)
        SetEvent(m_hPollThreadPause);
    SendLine("UNLOGALL", 3);
    return 1;
}

int G2Kestrin::SetConstellations(int systems)
{
    int failed = 0;
    failed += SendLine(systems & 0x40 ? "SET,GPS.SBAS,ENABLE" : "SET,GPS.SBAS,DISABLE") != 0;
    failed += SendLine(systems & 8 ? "SET,GPS.GLONASS,ENABLE" : "SET,GPS.GLONASS,DISABLE") != 0;
    failed += SendLine(systems & 0x20 ? "SET,GPS.BEIDOU,ENABLE" : "SET,GPS.BEIDOU,DISABLE") != 0;
    if (failed)
        return 0;
    m_ConstellationMask = systems;
    m_ConstellationSettings = systems;
    return 1;
}

int G2Kestrin::GetConstellations(int& systems)
{
    m_ConstellationMask = 0;
    int failed = 0;
    for (const char* line : {"GET,GPS.GLONASS", "GET,GPS.BEIDOU", "GET,GPS.SBAS"})
        failed += SendLine(line) != 0;
    systems = m_ConstellationMask;
    return failed == 0 ? 1 : 0;
}

int G2Kestrin::GetLoggingStatus(CString& fileName, int& value)
{
    (void)value;
    m_RecordStatus = -1;
    SendLine("GET,DEVICE.RECORD.STATUS");
    const int status = m_RecordStatus;
    if ((status == 502 || status == 505) && GetRecordFileName().IsEmpty())
        SetRecordFileName(L"*unknown*");
    fileName = GetRecordFileName();
    return 1;
}

int G2Kestrin::FormatMemory() { return SendLine("SET,DEVICE.FORMAT") == 1 ? 0 : 1; }

int G2Kestrin::StartRawLogging(char* fileName, int intervalCode, int option)
{
    (void)option;
    const std::string name = fileName ? fileName : "";
    if (!IsCommandFieldValue(name)) {
        ShowRecordingRefusal(FieldRefusal(IDS_FIELD_POINT_NAME));
        return 0;
    }
    const std::string interval = IntervalText(RateCodeToMilliseconds(intervalCode));
    const std::string nameLine = "SET,DEVICE.RECORD.POINTNAME," + name;
    const std::string intervalLine = "SET,DEVICE.RECORD.INTERVAL," + interval;
    char cutLine[64];
    std::snprintf(cutLine, sizeof cutLine, "SET,DEVICE.RECORD.CUTANGLE,%d", GetElevationMask());
    SendLine(nameLine.c_str());
    SendLine(intervalLine.c_str());
    SendLine(cutLine);
    m_RecordStatus = -1;
    Pause(5000);
    int errors = SendLine("SET,DEVICE.RECORD.STARTRECORD", 7);
    int status = m_RecordStatus;
    if (status == 107 || status == 110)
        status = 508;
    else if (status < 501 && status != 208) {
        errors += SendLine("GET,DEVICE.RECORD.STATUS");
        status = m_RecordStatus;
    }
    UINT message = IDS_RECORDING_FAILED;
    switch (status) {
    case 208:
        message = IDS_RECORDING_NAME_TAKEN;
        break;
    case 501:
        message = IDS_RECORDING_NO_MEMORY;
        ++errors;
        break;
    case 502:
    case 505:
        break;
    case 503:
    case 506: {
        bool done = false;
        for (int poll = 0; poll < 6 && !done; ++poll) {
            Pause(1000);
            if (SendLine("GET,DEVICE.RECORD.STATUS") != 0) {
                ++errors;
                done = true;
            } else if (m_RecordStatus == 502) {
                done = true;
            } else if (m_RecordStatus != 503 || poll == 5) {
                ++errors;
                done = true;
            }
        }
        break;
    }
    case 504:
        message = IDS_RECORDING_REFUSED_504;
        ++errors;
        break;
    case 507:
        message = IDS_RECORDING_REFUSED_507;
        ++errors;
        break;
    case 508:
        message = IDS_RECORDING_REFUSED_508;
        ++errors;
        break;
    default:
        ++errors;
        break;
    }
    if (errors == 0) {
        SetRecordFileName(CString::FromLatin1(name));
        return 1;
    }
    SendLine("SET,DEVICE.RECORD.STOPRECORD", 0);
    SetRecordFileName(CString());
    ShowRecordingRefusal(CString(CLoadStr(message)));
    return 0;
}

void G2Kestrin::ShowRecordingRefusal(const CString& message)
{
    auto show = [message] {
        CPrompt prompt(IDS_RECORDING_TITLE, nullptr, kPromptSound, 0);
        prompt.ShowSingleButton(message, CString(), nullptr, kPromptIcon, kPromptIconDisabled);
    };
    if (vl::ui::IsUiThread())
        show();
    else
        vl::ui::PostToUiThread(show);
}

int G2Kestrin::StopRawLogging()
{
    SetRecordFileName(CString());
    return SendLine("SET,DEVICE.RECORD.STOPRECORD") == 0 ? 1 : 0;
}

int G2Kestrin::MarkOccupation(int kind, const char* pointId, const char* description)
{
    (void)description;
    int failed = 0;
    switch (kind) {
    case 0:
        failed += SendLine("SET,DEVICE.RECORD.MARKER_START") != 0;
        break;
    case 1:
        failed += SendLine("SET,DEVICE.RECORD.MARKER_STOP") != 0;
        if (pointId && *pointId)
            failed += SendValueLine("DEVICE.RECORD.MARKER_INFO", pointId, IDS_FIELD_POINT_NAME) != 0;
        break;
    case 2:
        failed += SendLine("SET,DEVICE.RECORD.MARKER_CANCEL") != 0;
        break;
    default:
        break;
    }
    return failed == 0 ? 1 : 0;
}

int G2Kestrin::ResetRtk() { return SendLine("SET,GPS.RTKRESET") == 1 ? 0 : 1; }

int G2Kestrin::GetLinkInfoMask()
{
    CVLBaseApp* app = GetVLBaseApp();
    const int kind = app ? app->GetInstrumentType() : Profile()->Mode;
    if (kind != KIND_ROVER)
        return 0;
    const unsigned model = ModelCode();
    if (IsNmeaGroupModel(model))
        return 0x66;
    if (IsBinaryModel(model))
        return 0xF7;
    return 0x26;
}
