#include "G2NMEA.h"

#include "G2CHC.h"
#include "G2SharedBodies.h"
#include "GPSConfig.h"
#include "GnssServices.h"
#include "LinkClock.h"
#include "VLBaseApp.h"
#include "WinSync.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

constexpr double kKmhToMetresPerSecond = 0.2777777777777778;
constexpr double kKnotsToMetresPerSecond = 0.5144444444444445;
constexpr DWORD kFirstScriptPauseMs = 2000;
constexpr DWORD kScriptPauseMs = 500;

// The receiver that takes NovAtel ASCII commands: its outputs and its
// second port (corrections in, any format) set up, then saved.
const char* const kNovatelScript[] = {
    "unlogall thisport", "unlogall com2", "serialconfig com2 38400 n 8 1 n on", "interfacemode com2 auto novatel off",
    "rtksource auto any", "psrdiffsource auto any", "sbascontrol disable", "elevationcutoff all 10",
    "nmeatalker auto", "log thisport gpzda ontime 1", "log thisport gpggalong ontime 1", "log thisport gpvtg ontime 1",
    "log thisport gpgst ontime 1", "log thisport gpgsa ontime 1", "log thisport gpgsv ontime 5", "saveconfig",
};

// The receiver that takes "$PASHS" commands (no checksums).
const char* const kAshtechScript[] = {
    "$PASHS,NME,ALL,A,OFF", "$PASHS,RAW,ALL,A,OFF", "$PASHS,NME,ALL,B,OFF", "$PASHS,RAW,ALL,B,OFF",
    "$PASHS,DYN,8", "$PASHS,SPD,B,7", "$PASHS,DIF,PRT,B,ALL", "$PASHS,SBA,OFF",
    "$PASHS,ELM,10", "$PASHS,PEM,10", "$PASHS,NME,ZDA,A,ON,1", "$PASHS,NME,GGA,A,ON,1",
    "$PASHS,NME,VTG,A,ON,1", "$PASHS,NME,GST,A,ON,1", "$PASHS,NME,GSA,A,ON,1", "$PASHS,NME,GSV,A,ON,5",
};

// GGA quality to the solution type, and the factor that turns HDOP (and
// VDOP) into standard deviations when the receiver sends no GST.
struct QualityRow {
    int Solution;
    double Factor;
};

QualityRow QualityOf(int quality)
{
    switch (quality) {
    case 1: return {G2_SOLUTION_AUTONOMOUS, 4.0};
    case 2: return {G2_SOLUTION_DIFFERENTIAL, 1.0};
    case 3:
    case 4: return {G2_SOLUTION_FIXED, 0.01};
    case 5: return {G2_SOLUTION_FLOAT, 0.2};
    case 9: return {G2_SOLUTION_SBAS, 1.0};
    default: return {G2_SOLUTION_NONE, 4.0};
    }
}

// "$GPGGA" -> "GGA": any two-letter talker.
bool IsType(const CString& id, LPCTSTR type)
{
    return id.GetLength() == 6 && id[0] == L'$' && id.Mid(3) == type;
}

} // namespace

G2NMEA::G2NMEA() : m_hDataSeen(CreateEvent(nullptr, TRUE, FALSE, nullptr)) {}

G2NMEA::~G2NMEA()
{
    // The reader thread must not parse into a half-destroyed driver.
    StopThreads();
    CloseHandle(m_hDataSeen);
}

// ---- Connection ----

void G2NMEA::SendScriptLine(const char* text, DWORD pauseMs)
{
    const std::string line = std::string(text) + "\r\n";
    WriteData(line.data(), int(line.size()));
    Pause(pauseMs);
}

void G2NMEA::SendStartupScript()
{
    const auto send = [this](const char* const* lines, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i)
            SendScriptLine(lines[i], i == 0 ? kFirstScriptPauseMs : kScriptPauseMs);
    };
    if (m_ModelId == kQelmorNovatelScript)
        send(kNovatelScript, std::size(kNovatelScript));
    else if (m_ModelId == kQelmorAshtechScript)
        send(kAshtechScript, std::size(kAshtechScript));
    else {
        m_ElevationMask = 0;
        return;
    }
    // The script wired the receiver's second port to the controller's
    // fourth: corrections from the internet go there. The profile keeps it
    // (the receiver saved its set-up too).
    m_ElevationMask = kScriptElevationMask;
    if (!m_pConfig)
        return;
    m_pConfig->ChangeActiveProfile([](structProfileG2& profile) {
        profile.Internet.DataPort = kScriptCorrectionPort;
        profile.Correction.Port.Baud = kScriptCorrectionBaud;
    });
    m_pConfig->SaveActiveProfile();
    GnssServices::Get().SaveSettings();
}

int G2NMEA::InitConnection()
{
    m_Port.SetFrameMode(vl::links::kModeText, 0);
    SendStartupScript();
    for (int i = 0; i < kDataWaits && m_DataSeen.load() == 0; ++i) {
        if (GetCancel() == 1)
            break;
        // The first recognised sentence sets the event: a talking receiver
        // is found at once.
        if (WaitOn(m_hDataSeen, kDataWaitMs) == WAIT_ABANDONED)
            break;
    }
    return m_DataSeen.load();
}

int G2NMEA::ConfigureReceiver()
{
    TextPortSettings(*this);
    CString none;
    SetAntenna(none);
    SetElevationMask();
    return 1;
}

int G2NMEA::Shutdown(int stopOutputs, int powerOff) { return ShutdownStopOutputs(*this, stopOutputs, powerOff); }

int G2NMEA::SetAntenna(CString& text)
{
    (void)text;
    return 1;
}

int G2NMEA::IsConfigurable()
{
    CVLBaseApp* app = GetVLBaseApp();
    if (app && app->GetInstrumentType() == KIND_DEMO)
        return 0;
    return m_ModelId == 0x00200002 || m_ModelId == 0x00100400 || m_ModelId == 0x80400004 ? 0 : 1;
}

// ---- Correction links ----

int G2NMEA::GetNtripSourceTable(int argument)
{
    (void)argument;
    return ChcGetNtripSourceTable(*this);
}

int G2NMEA::ConnectNtrip(LPCTSTR mountPoint, int format, int sendNmea)
{
    (void)format;
    return ListenerConnectNtrip(*this, mountPoint, sendNmea);
}

int G2NMEA::SetupDataLink(int mode, int argument, const int* linkValues)
{
    (void)mode;
    (void)argument;
    (void)linkValues;
    m_DataLinkSetUp = 0;
    if (!m_pConfig)
        return 0;
    const auto profile = Profile();
    if (profile->Correction.Mode == LINK_INTERNET)
        return ListenerSetupInternetLink(*this);
    if (profile->Correction.Mode != LINK_SERIAL_RELAY)
        return 0;
    // Each chunk read from the relay port is written once to the receiver.
    const PortSettings& relay = profile->SerialRTK;
    const int result = m_SerialRelay.Start(relay.Port, relay.Baud, 8, 1, 0, relay.BluetoothAddress,
                                           relay.BluetoothPIN, relay.BluetoothParameter, G2Serial::RELAY_WRITE);
    m_DataLinkSetUp = 1;
    return result;
}

int G2NMEA::StopDataLink()
{
    m_DataLinkSetUp = 0;
    m_Internet.Close();
    m_SerialRelay.Stop();
    return 1;
}

// ---- Sentences ----

int G2NMEA::ParseData(const char* frame, int length, int& verdict)
{
    if (!frame || length <= 0)
        return 0;
    // A CR-terminated port leaves the LF of CR LF at the front of the next
    // line; a recording may carry NUL padding around its lines.
    int start = 0;
    while (start < length && (frame[start] == '\n' || frame[start] == '\r' || frame[start] == 0))
        ++start;
    int end = length;
    while (end > start && (frame[end - 1] == '\r' || frame[end - 1] == '\n' || frame[end - 1] == 0))
        --end;
    // A sentence whose checksum does not match was damaged on the way: its
    // values are not taken.
    if (end - start < 7 || frame[start] != '$' || !std::memchr(frame + start, '*', std::size_t(end - start)) ||
        VerifyChecksum(reinterpret_cast<const BYTE*>(frame + start), end - start) != 1)
        return 0;
    CString sentence;
    for (int i = start; i < end; ++i)
        sentence += static_cast<wchar_t>(static_cast<unsigned char>(frame[i]));
    CString id;
    if (!GetField(sentence, 1, id))
        return 0;
    int recognised = 1;
    if (IsType(id, L"GGA")) {
        if (CountFields(sentence) != 16)
            return 0;
        ParseGga(sentence, verdict);
    } else if (IsType(id, L"VTG"))
        ParseVtg(sentence);
    else if (IsType(id, L"RMC"))
        ParseRmc(sentence);
    else if (IsType(id, L"ZDA"))
        ParseZda(sentence);
    else if (IsType(id, L"GST"))
        ParseGst(sentence);
    else if (IsType(id, L"GSA"))
        m_WorkingData.m_Satellites.ParseGSA(sentence, 1);
    else if (IsType(id, L"GSV"))
        m_WorkingData.m_Satellites.ParseGSV(sentence);
    else if (id == L"$PASHR")
        recognised = ParseVec(sentence);
    else
        recognised = 0;
    if (recognised && m_DataSeen.exchange(1) == 0)
        SetEvent(m_hDataSeen);
    return recognised;
}

void G2NMEA::ParseGga(LPCTSTR sentence, int& verdict)
{
    G2DataPosition& pos = m_WorkingData.m_Position;
    G2DataSatelliteList& satellites = m_WorkingData.m_Satellites;
    CString value, hemisphere;
    if (GetField(sentence, 2, value)) {
        COleDateTime time = ParseNmeaDateTime(m_LastNmeaDate, value);
        if (time.GetStatus() == COleDateTime::valid) {
            // Receivers faster than 1 Hz tell their epochs apart by the
            // fraction of the second, which the fix time keeps.
            double seconds = 0.0;
            if (GetFieldDouble(sentence, 2, seconds) && seconds >= 0.0)
                time.m_dt += (seconds - std::floor(seconds)) / 86400.0;
            pos.SetTime(time, 1);
        }
    }
    if (GetField(sentence, 3, value) && GetField(sentence, 4, hemisphere))
        pos.m_Position.m_Latitude = NmeaCoordToDegrees(value, hemisphere);
    if (GetField(sentence, 5, value) && GetField(sentence, 6, hemisphere))
        pos.m_Position.m_Longitude = NmeaCoordToDegrees(value, hemisphere);
    int quality = 0;
    if (!GetFieldInt(sentence, 7, quality))
        quality = 0;
    const QualityRow row = QualityOf(quality);
    pos.m_SolutionType = row.Solution;
    pos.m_ReceiverSolutionCode = quality;
    GetFieldInt(sentence, 8, satellites.m_UsedCount);
    GetFieldDouble(sentence, 9, satellites.m_Hdop);
    double height = 0.0, separation = 0.0;
    GetFieldDouble(sentence, 10, height);
    if (GetFieldDouble(sentence, 12, separation))
        height += separation;
    const double antenna = m_pConfig ? m_pConfig->GetAntennaHeight(1) : 0.0;
    pos.m_Position.m_Height = height - antenna;
    pos.m_AntennaHeight = antenna;
    pos.m_AntennaHeightKind = 1;
    double age = -1.0;
    m_WorkingData.m_Correction.m_Age = GetFieldDouble(sentence, 14, age) ? age : -1.0;
    CString station;
    GetField(sentence, 15, station);
    m_WorkingData.m_Correction.m_StationId = station;
    if (m_GstSeen == 0) {
        // No GST: the deviations are estimated from the DOPs and the kind
        // of solution.
        const double hdop = satellites.m_Hdop;
        pos.m_Position.m_SigmaLatitude = row.Factor * hdop;
        pos.m_Position.m_SigmaLongitude = row.Factor * hdop;
        pos.m_Position.m_SigmaHeight = row.Factor * (satellites.m_Vdop != 0.0 ? satellites.m_Vdop : hdop);
    }
    // A fix answers a command waiting for the receiver to speak.
    verdict = VERDICT_ACK;
    CommitPosition(1, 0);
    satellites.ExpireSystems();
}

void G2NMEA::ParseVtg(LPCTSTR sentence)
{
    G2DataPosition& pos = m_WorkingData.m_Position;
    double course = 0.0, speed = 0.0;
    if (GetFieldDouble(sentence, 2, course))
        pos.m_Course = course;
    if (GetFieldDouble(sentence, 8, speed))
        pos.m_Speed = speed * kKmhToMetresPerSecond;
}

void G2NMEA::ParseRmc(LPCTSTR sentence)
{
    G2DataPosition& pos = m_WorkingData.m_Position;
    double knots = 0.0, course = 0.0;
    if (GetFieldDouble(sentence, 8, knots))
        pos.m_Speed = knots * kKnotsToMetresPerSecond;
    if (GetFieldDouble(sentence, 9, course))
        pos.m_Course = course;
    CString date;
    GetField(sentence, 10, date);
    m_LastNmeaDate = date;
}

void G2NMEA::ParseZda(LPCTSTR sentence)
{
    CString day, month, year;
    if (GetField(sentence, 3, day) && GetField(sentence, 4, month) && GetField(sentence, 5, year)) {
        if (day.GetLength() == 1)
            day = L"0" + day;
        if (month.GetLength() == 1)
            month = L"0" + month;
        m_LastNmeaDate = day + month + year.Right(2);
    }
}

void G2NMEA::ParseGst(LPCTSTR sentence)
{
    G2DataPosGeod& position = m_WorkingData.m_Position.m_Position;
    GetFieldDouble(sentence, 7, position.m_SigmaLatitude);
    GetFieldDouble(sentence, 8, position.m_SigmaLongitude);
    GetFieldDouble(sentence, 9, position.m_SigmaHeight);
    m_GstSeen = 1;
}

// "$PASHR,VEC": the baseline to the base and its covariance.
int G2NMEA::ParseVec(LPCTSTR sentence)
{
    CString kind;
    if (!GetField(sentence, 2, kind) || kind != L"VEC")
        return 0;
    G2DataPosition& pos = m_WorkingData.m_Position;
    double values[9] = {};
    for (int i = 0; i < 9; ++i)
        GetFieldDouble(sentence, 6 + i, values[i]);
    for (int i = 0; i < 3; ++i)
        pos.m_Baseline[i] = values[i];
    // Row order: XX XY XZ / XY YY YZ / XZ YZ ZZ.
    const double xx = values[3], yy = values[4], zz = values[5], xy = values[6], xz = values[7], yz = values[8];
    const double covariance[9] = {xx, xy, xz, xy, yy, yz, xz, yz, zz};
    std::memcpy(pos.m_Covariance, covariance, sizeof covariance);
    m_WorkingData.m_Correction.SetBaselineLength(values[0], values[1], values[2]);
    return 1;
}
