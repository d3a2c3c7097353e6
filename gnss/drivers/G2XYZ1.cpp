// The SET/GET receivers' session: connection start, configuration, antenna,
// outputs, constellations, memory, occupations, the inertial sensor and the
// heartbeat that keeps the receiver's link alive.
#include "G2XYZ1.h"

#include "Antenna.h"
#include "GPSConfig.h"
#include "GnssServices.h"
#include "VLBaseApp.h"
#include "LinkClock.h"
#include "WinSync.h"
#include "WinThread.h"

#include <cstdio>
#include <cstring>

G2XYZ1::G2XYZ1()
{
    // GPS, GLONASS, Galileo, BeiDou and QZSS selected; SBAS switchable too.
    m_EnabledSystems = 316;
    m_ReceiverSystems = 380;
}

G2XYZ1::~G2XYZ1()
{
    StopHeartbeat();
    StopThreads();
}

int G2XYZ1::SendLine(const char* text, bool secret) { return SendCommandLine(*this, text, 0, -1, 1, 1000, secret); }

CString G2XYZ1::GetModeText()
{
    std::lock_guard<std::mutex> guard(m_StateLock);
    return m_ModeText;
}

CString G2XYZ1::GetDataLinkText()
{
    std::lock_guard<std::mutex> guard(m_StateLock);
    return m_DataLinkText;
}

void G2XYZ1::GetAntennaValues(double values[4])
{
    std::lock_guard<std::mutex> guard(m_StateLock);
    for (int i = 0; i < 4; ++i)
        values[i] = m_Antenna[i];
}

int G2XYZ1::GetUsedCount()
{
    std::lock_guard<std::mutex> guard(m_StateLock);
    return m_UsedCount;
}

int G2XYZ1::GetUsedAt(int index)
{
    std::lock_guard<std::mutex> guard(m_StateLock);
    return index >= 0 && index < m_UsedCount ? m_Used[index] : 0;
}

G2DataPosGeod G2XYZ1::GetReferencePosition()
{
    std::lock_guard<std::mutex> guard(m_StateLock);
    return m_Reference;
}

double G2XYZ1::AntennaHeightOf(int kind) { return m_pConfig ? m_pConfig->GetAntennaHeight(kind) : 0.0; }

int G2XYZ1::GnssMode()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetInstrumentType() : Profile()->Mode;
}

int G2XYZ1::InitConnection()
{
    m_Port.SetFrameMode(4, 0);
    // The leading line end sets the command apart from any partial input.
    if (SendLine("\r\nGET,VERSION") == 0)
        return 1;
    return SendLine("GET,VERSION") == 0 ? 1 : 0;
}

int G2XYZ1::ConfigureReceiver()
{
    m_Port.InactivityNotices = 0;
    m_Port.PostWriteDelay = 0.0;
    m_Port.PostWriteDelayOn = 0;
    m_Port.InactivitySeconds = 5;
    m_Port.SetTerminators("\r\n");
    StopDataOutput();
    SendLine("GET,FEATURES");
    CString text;
    SetAntenna(text);
    SetElevationMask();
    StartHeartbeat();
    if (GnssMode() == KIND_ROVER && m_pConfig)
        m_pConfig->ChangeActiveModel([](GNSSModelRecord& m) {
            m.LinkModes &= ~2;
            m.CorrectionFormats = 0x800;
        });
    m_Port.InactivityNotices = 1;
    return 1;
}

int G2XYZ1::Shutdown(int stopOutputs, int powerOff)
{
    int ok = 1;
    if (stopOutputs == 1 && StopDataOutput() != 1)
        ok = 0;
    if (powerOff == 1 && SendLine("SET,POWEROFF") != 0)
        ok = 0;
    return ok;
}

int G2XYZ1::SetAntenna(CString& text)
{
    (void)text;
    if (SendLine("GET,ANTENNA") != 0)
        return 0;
    if (m_pConfig) {
        double values[4];
        GetAntennaValues(values);
        const auto profile = Profile();
        const ProfileAntenna& a = profile->Antenna;
        AntennaList& catalogue = m_pConfig->GetAntennaList();
        auto lock = catalogue.Lock();
        Antenna* antenna = catalogue.GetAntenna(a.Model, a.User0APCL1, a.User0OffsetDesc, a.User0OffsetVert,
                                                a.User0OffsetHorz);
        // The receiver knows its own geometry: the catalogue entry takes it
        // (millimetres), the user's editable entry excepted.
        if (antenna && antenna->UserEditable != 1) {
            if (AntennaOffset* first = antenna->GetOffsetAt(0)) {
                first->VerticalToArp = 0.0;
                first->RadiusFromAxis = 0.0;
            }
            if (AntennaOffset* second = antenna->GetOffsetAt(1)) {
                second->VerticalToArp = values[2];
                second->RadiusFromAxis = values[3];
            }
            if (antenna->GetOffsetCount() > 0) {
                antenna->L1Offset = values[0];
                antenna->L2Offset = values[1];
            }
        }
    }
    char line[64];
    std::snprintf(line, sizeof line, "SET,INS.ANTHEIGHT,%.3f", AntennaHeightOf(1));
    return SendLine(line) == 0 ? 1 : 0;
}

int G2XYZ1::SetElevationMask()
{
    const int mask = GetElevationMask();
    char line[48];
    std::snprintf(line, sizeof line, "SET,CUTOFF,%d", mask);
    return SendLine(line) == 0 ? 1 : 0;
}

int G2XYZ1::QueryReceiverInfo()
{
    static const char* const kQueries[] = {"GET,VERSION", "GET,SERIAL", "GET,POWER.BATTERYLEVEL", "GET,POWER.SOURCE",
                                           "GET,MANUFACTUREDATE"};
    int passed = 0;
    for (const char* query : kQueries)
        passed += SendLine(query) == 0 ? 1 : 0;
    return passed == 5 ? 1 : 0;
}

int G2XYZ1::StartDataOutput()
{
    SetCancel(0);
    char first[48];
    std::snprintf(first, sizeof first, "LOG,BESTPOS,ONTIME,%s", "1");
    const char* const lines[] = {first,
                                 "LOG,GSA,ONTIME,1",
                                 "LOG,SAV,ONTIME,10",
                                 "LOG,SAU,ONTIME,10",
                                 "LOG,VTG,ONTIME,1",
                                 "LOG,ZDA,ONTIME,1",
                                 "LOG,REFSTATION,ONTIME,5"};
    int failed = 0;
    for (const char* line : lines)
        failed += SendLine(line) != 0 ? 1 : 0;
    if (m_TiltAvailable.load() == 1 && Profile()->Tilt.Enable == 1)
        failed += SendLine("LOG,INS.NAVI,ONTIME,1") != 0 ? 1 : 0;
    else
        m_Ins.navigating = 0;
    return failed == 0 ? 1 : 0;
}

int G2XYZ1::StopDataOutput() { return SendLine("UNLOG,ALL") == 0 ? 1 : 0; }

int G2XYZ1::RestartDataOutput(int rateCode)
{
    (void)rateCode;
    StopDataOutput();
    StartDataOutput();
    return 1;
}

int G2XYZ1::SetConstellations(int systems)
{
    auto word = [&](int bit) { return (m_ReceiverSystems & systems & bit) ? "ENABLE" : "DISABLE"; };
    char line[160];
    std::snprintf(line, sizeof line, "SET,SATELLITESYSTEM,%s,%s,%s,%s,%s,,%s", word(4), word(8), word(0x20),
                  word(0x10), word(0x100), word(0x40));
    if (SendLine(line) != 0)
        return 0;
    m_ConstellationMask = systems;
    return 1;
}

int G2XYZ1::GetConstellations(int& systems)
{
    if (SendLine("GET,SATELLITESYSTEM") != 0)
        return 0;
    systems = m_ConstellationMask.load();
    return 1;
}

int G2XYZ1::GetMemoryInfo()
{
    if (SendLine("GET,DISKINFO") == 0)
        return 1;
    m_FileList.ClearTotalSpace();
    m_FileList.ClearFreeSpace();
    return 0;
}

int G2XYZ1::GetLoggingStatus(CString& fileName, int& value)
{
    (void)value;
    fileName = m_Logging.load() == 1 ? CString(L"Default") : CString();
    return 1;
}

int G2XYZ1::StartRawLogging(char* fileName, int intervalCode, int option)
{
    (void)fileName;
    (void)intervalCode;
    (void)option;
    m_Logging = 1;
    return 1;
}

int G2XYZ1::StopRawLogging()
{
    m_Logging = 0;
    return 1;
}

int G2XYZ1::MarkOccupation(int kind, const char* pointId, const char* description)
{
    (void)description;
    if (kind == 1 || kind == 2)
        return SendLine("PPK,MARKER-STOP") == 0 ? 1 : 0;
    if (kind != 0)
        return 1;
    // The point name stands in a field of the command: one that would break
    // the line is refused before anything is sent.
    const CString name = CString::FromLatin1(pointId ? pointId : "");
    if (!CheckCommandFields({{name, IDS_CMDFIELD_POINT}}))
        return 0;
    const int stopped = SendLine("PPK,MARKER-STOP");
    std::string line = "PPK,MARKER-START,";
    line += pointId ? pointId : "";
    char tail[64];
    std::snprintf(tail, sizeof tail, ",1,VERTICAL,%.3f,3600,1000", AntennaHeightOf(1));
    line += tail;
    const int started = SendLine(line.c_str());
    return stopped == 0 && started == 0 ? 1 : 0;
}

int G2XYZ1::ResetRtk()
{
    SendLine("SET,RESET,RTK");
    return 1;
}

// ---- Inertial sensor ----

int G2XYZ1::SetTilt(int on)
{
    if (m_pConfig)
        m_pConfig->ChangeActiveProfile([on](structProfileG2& p) { p.Tilt.Enable = on; });
    StopDataOutput();
    StartDataOutput();
    return 1;
}

int G2XYZ1::StartImuCalibration()
{
    const int started = SendLine("SET,INS.INSTALLANGLE,CALIBRATE");
    CString text;
    SetAntenna(text);
    m_Ins.calibrating = 1;
    return started == 0 ? 1 : 0;
}

int G2XYZ1::CancelImuCalibration()
{
    // "CANCLE" is the receiver's own spelling of the word.
    const int passed = SendLine("SET,INS.INSTALLANGLE,CANCLE");
    m_Ins.calibrating = 0;
    return passed == 0 ? 1 : 0;
}

// ---- Heartbeat ----

int G2XYZ1::StartHeartbeat()
{
    SendLine("SET,HEART,60");
    if (m_hHeartbeat)
        return 0;
    m_hHeartbeatStop = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    m_hHeartbeatPause = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    m_hHeartbeatWake = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    if (!m_hHeartbeatStop || !m_hHeartbeatPause || !m_hHeartbeatWake) {
        StopHeartbeat();
        return 0;
    }
    m_hHeartbeat = vl::thread::Start(
        [this] {
            HeartbeatMain();
            return DWORD(0);
        },
        vl::thread::kNormal);
    if (!m_hHeartbeat) {
        StopHeartbeat();
        return 0;
    }
    return 1;
}

void G2XYZ1::HeartbeatMain()
{
    for (;;) {
        HANDLE handles[3] = {m_hHeartbeatStop, m_hShutdown, m_hHeartbeatWake};
        const DWORD wait = m_pClock->Wait(handles, 3, kHeartbeatMs);
        if (wait == WAIT_OBJECT_0 + 2) {
            // The receiver reported the calibration done.
            CancelImuCalibration();
            continue;
        }
        if (wait != WAIT_TIMEOUT)
            return;
        if (WaitForSingleObject(m_hHeartbeatPause, 0) != WAIT_OBJECT_0)
            SendLine("SET,HEART,60");
    }
}

int G2XYZ1::StopHeartbeat()
{
    int result = 1;
    if (m_hHeartbeat) {
        // Raised so that it runs, stopped and joined: its waits wake on the
        // stop, a command it is sending ends by its own time-out, and nothing
        // it uses is freed before it has ended.
        vl::thread::SetLevel(m_hHeartbeat, vl::thread::kHighest);
        SetEvent(m_hHeartbeatStop);
        if (WaitForSingleObject(m_hHeartbeat, kHeartbeatStopMs) != WAIT_OBJECT_0) {
            result = 0;
            vl::thread::SetLevel(m_hHeartbeat, vl::thread::kLowest);
            WaitForSingleObject(m_hHeartbeat, INFINITE);
        }
        CloseHandle(m_hHeartbeat);
        m_hHeartbeat = nullptr;
    }
    for (HANDLE* h : {&m_hHeartbeatStop, &m_hHeartbeatPause, &m_hHeartbeatWake}) {
        if (*h)
            CloseHandle(*h);
        *h = nullptr;
    }
    return result;
}
