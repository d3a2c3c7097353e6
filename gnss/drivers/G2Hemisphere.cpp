#include "G2Hemisphere.h"

#include "G2SharedBodies.h"
#include "GPSConfig.h"
#include "GnssServices.h"
#include "LoadStr.h"
#include "VLBaseApp.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

namespace {

enum : UINT { IDS_READING_LBAND = 15154, IDS_WRITING_LBAND = 15155 };

constexpr double kKmhToMetresPerSecond = 0.2777777777777778;
constexpr double kKnotsToMetresPerSecond = 0.5144444444444445;
// The data rate the receiver's L-band beams run at (bit/s).
constexpr int kLBandDataRate = 1200;

int HsSolutionOfQuality(int quality)
{
    switch (quality) {
    case 1: return G2_SOLUTION_AUTONOMOUS;
    case 2: return G2_SOLUTION_DIFFERENTIAL;
    case 3:
    case 4: return G2_SOLUTION_FIXED;
    case 5: return G2_SOLUTION_FLOAT;
    case 9: return G2_SOLUTION_SBAS;
    default: return G2_SOLUTION_NONE;
    }
}

bool StartsWith(const CString& text, LPCTSTR prefix)
{
    const int n = static_cast<int>(std::wcslen(prefix));
    return text.GetLength() >= n && std::wcsncmp(text.GetString(), prefix, static_cast<size_t>(n)) == 0;
}

} // namespace

G2Hemisphere::~G2Hemisphere()
{
    // The reader thread must not parse into a half-destroyed driver.
    StopThreads();
}

int G2Hemisphere::SendLine(const char* text, int timeoutSeconds)
{
    return SendCommandLine(*this, text, 0, timeoutSeconds, 1, 1000);
}

// ---- Connection and configuration ----

int G2Hemisphere::InitConnection()
{
    m_Port.SetFrameMode(vl::links::kModeText, 0);
    return SendLine("$JOFF", 5) == 0 ? 1 : 0;
}

int G2Hemisphere::ConfigureReceiver()
{
    TextPortSettings(*this);
    CString none;
    SetAntenna(none);
    SetElevationMask();
    SendLine("$JNP,7");
    return 1;
}

int G2Hemisphere::Shutdown(int stopOutputs, int powerOff) { return ShutdownStopOutputs(*this, stopOutputs, powerOff); }

int G2Hemisphere::SetAntenna(CString& text)
{
    (void)text;
    return 1;
}

int G2Hemisphere::SetElevationMask()
{
    SendElevationMask(GetElevationMask());
    return 1;
}

int G2Hemisphere::SendElevationMask(int degrees)
{
    if (degrees > kMaxElevationMask)
        return 0;
    char command[32];
    std::snprintf(command, sizeof command, "$JMASK,%d", degrees);
    if (SendLine(command) != 0)
        return 0;
    m_ElevationMaskSet = degrees;
    return 1;
}

int G2Hemisphere::QueryReceiverInfo()
{
    StopDataOutput();
    const int info = SendLine("$JI");
    const int type = SendLine("$JT");
    StartDataOutput();
    return info == 0 && type == 0 ? 1 : 0;
}

int G2Hemisphere::QueryBaseInfo()
{
    if (!m_OutputsRunning.load())
        return 1;
    StopDataOutput();
    SendLine("$JI");
    SendLine("$JFREQ");
    SendLine("$JOMS");
    StartDataOutput();
    return 1;
}

int G2Hemisphere::StartDataOutput()
{
    SetCancel(0);
    StopDataOutput();
    m_OutputsRunning = 1;
    static const char* const kOutputs[] = {"$JASC,D1,1",    "$JASC,GPZDA,1", "$JASC,GPGSA,1", "$JASC,GPGSV,1",
                                           "$JASC,GPVTG,1", "$JASC,GPGST,1", "$JASC,GPGGA,1"};
    for (const char* output : kOutputs)
        SendLine(output);
    return 1;
}

int G2Hemisphere::StopDataOutput()
{
    m_OutputsRunning = 0;
    SendLine("$JOFF");
    return 1;
}

// ---- Correction links ----

int G2Hemisphere::SwitchApplication(int number)
{
    if (number == kUnknownApplication)
        return 0;
    if (number != m_CurrentApplication.load()) {
        char command[32];
        std::snprintf(command, sizeof command, "$JAPP,%d", number);
        if (SendLine(command) != 0)
            return 0;
    }
    Pause(kApplicationSettleMs);
    return 1;
}

int G2Hemisphere::SetupDataLink(int mode, int argument, const int* linkValues)
{
    (void)argument;
    (void)linkValues;
    RadioState* record = mode == LBAND_READ || mode == LBAND_WRITE ? &GetRadioState() : nullptr;
    StopDataOutput();
    m_DataLinkSetUp = 0;
    SendLine("$JAPP");
    const auto profile = Profile();
    const int kind = profile ? profile->Correction.Mode : 0;
    bool ok = false;
    if (kind == LINK_SBAS) {
        ok = SwitchApplication(m_WaasApplication.load()) == 1 && SendLine("$JDIFF,WAAS") == 0;
    } else if (kind == LINK_LBAND) {
        ok = SwitchApplication(m_LBandApplication.load()) == 1 && SendLine("$JDIFF,LBAND") == 0;
        if (ok && record && mode == LBAND_READ) {
            GnssServices::Get().SetWaitStatus(CLoadStr(IDS_READING_LBAND));
            ok = SendLine("$JFREQ") == 0;
            G2Data current;
            if (GetCurrentData(current) == 1)
                record->Frequency = current.m_LBand.m_D2;
            record->DataRate() = kLBandDataRate;
        } else if (ok && record && mode == LBAND_WRITE) {
            GnssServices::Get().SetWaitStatus(CLoadStr(IDS_WRITING_LBAND));
            char command[64];
            std::snprintf(command, sizeof command, "$JFREQ,%.0f,%d", record->Frequency * 0.001, record->DataRate());
            ok = SendLine(command) == 0;
        }
    }
    StartDataOutput();
    m_DataLinkSetUp = 1;
    return ok ? 1 : 0;
}

int G2Hemisphere::StopDataLink()
{
    SendLine("$JDIFF,NONE");
    m_DataLinkSetUp = 0;
    return 1;
}

int G2Hemisphere::DefaultAntennaId()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app && app->GetInstrumentType() == KIND_REFERENCE ? 0 : 52;
}

// ---- Parser ----

// The parser runs under the base's command lock: the pending command holds
// still while it is compared.
bool G2Hemisphere::IsPending(const char* exact)
{
    return m_LastCommand[0] != 0 && std::string(m_LastCommand, std::size_t(m_LastCommandLength)) == exact;
}

bool G2Hemisphere::IsPendingPrefix(const char* prefix)
{
    const std::size_t n = std::strlen(prefix);
    return m_LastCommand[0] != 0 && std::size_t(m_LastCommandLength) >= n && std::memcmp(m_LastCommand, prefix, n) == 0;
}

int G2Hemisphere::ParseData(const char* frame, int length, int& verdict)
{
    if (!frame || length <= 0)
        return 0;
    // A CR-terminated line leaves the LF of CR LF at the front of the next.
    int start = 0, end = length;
    while (start < end && (frame[start] == '\n' || frame[start] == '\r' || frame[start] == 0))
        ++start;
    while (end > start && (frame[end - 1] == '\r' || frame[end - 1] == '\n' || frame[end - 1] == 0))
        --end;
    CString line;
    for (int i = start; i < end && frame[i] != 0; ++i)
        line += static_cast<wchar_t>(static_cast<unsigned char>(frame[i]));
    if (ParseReply(line, verdict))
        return 1;
    ParseSentence(line, verdict);
    return 0;
}

// The "$>" replies; 1 when the line was one.
int G2Hemisphere::ParseReply(const CString& line, int& verdict)
{
    int reply = 0;
    auto acknowledge = [&](bool publish) {
        if (publish)
            Publish();
        verdict = VERDICT_ACK;
        reply = 1;
    };
    if (line == L"$>" && (IsPending("$JOFF\r\n") || IsPending("$JNP,7\r\n") || IsPendingPrefix("$JMASK,") ||
                          IsPendingPrefix("$JASC,") || IsPendingPrefix("$JDIFF,") || IsPendingPrefix("$JFREQ,")))
        acknowledge(true);
    if (StartsWith(line, L"$> Rebooting to Application") && IsPendingPrefix("$JAPP,"))
        acknowledge(true);
    if (StartsWith(line, L"$>JAPP,")) {
        CString nameA, nameB;
        int numberA = 0, numberB = 0;
        if (GetField(line, 2, nameA) && GetFieldInt(line, 4, numberA) && GetField(line, 3, nameB) &&
            GetFieldInt(line, 5, numberB)) {
            m_CurrentApplication = numberA;
            const std::pair<CString, int> pairs[] = {{nameA, numberA}, {nameB, numberB}};
            for (const auto& [name, number] : pairs) {
                if (name == L"LBAND")
                    m_LBandApplication = number;
                else if (name == L"WAAS")
                    m_WaasApplication = number;
            }
        }
        acknowledge(true);
    }
    if (StartsWith(line, L"$>JI,")) {
        TakeHemisphereIdentity(line, m_Hardware, m_WorkingData.m_LBand);
        acknowledge(true);
    }
    if (StartsWith(line, L"$>JT,")) {
        CString value;
        GetField(line, 2, value);
        m_Hardware.m_GroupB[5] = value;
        acknowledge(false);
    }
    if (line.Find(L"$>JLBEAM,Sent") >= 0) {
        CString fields = line;
        fields.Replace(L' ', L',');
        G2DataLBandInfo& lband = m_WorkingData.m_LBand;
        double megahertz = 0.0;
        if (GetFieldDouble(fields, 3, megahertz))
            lband.m_D1 = megahertz * 1000000.0;
        if (GetFieldDouble(fields, 5, megahertz))
            lband.m_D2 = megahertz * 1000000.0;
        GetFieldInt(fields, 7, lband.m_I1);
        lband.m_D4 = -1.0;
        acknowledge(true);
    }
    if (StartsWith(line, L"$>JOMS,")) {
        G2DataLBandInfo& lband = m_WorkingData.m_LBand;
        CString date;
        if (GetField(line, 7, date)) {
            date.Replace(L'/', L',');
            int month = 0, day = 0, year = 0;
            if (GetFieldInt(date, 1, month) && GetFieldInt(date, 2, day) && GetFieldInt(date, 3, year)) {
                lband.m_Time1.SetDateTime(year, month, day, 0, 0, 0);
                const auto profile = Profile();
                if (profile && profile->Correction.Mode == LINK_LBAND)
                    lband.m_T2 = L"OmniSTAR";
            }
        }
        CString subscription;
        GetField(line, 2, subscription);
        lband.m_T5 = subscription;
        acknowledge(true);
    }
    return reply;
}

void G2Hemisphere::ParseSentence(const CString& line, int& verdict)
{
    CString id;
    GetField(line, 1, id);
    G2DataPosition& pos = m_WorkingData.m_Position;
    if (id == L"$RD1") {
        G2DataLBandInfo& lband = m_WorkingData.m_LBand;
        int value = 0;
        if (!GetFieldInt(line, 6, value))
            lband.m_T1 = L"Error";
        else
            lband.m_T1 = value == 500 ? L"No Lock" : value > 20 ? L"Poor Data" : L"Excellent Data";
        GetFieldDouble(line, 7, lband.m_D3);
        Publish();
    } else if (id == L"$GPGGA" && CountFields(line) == 16) {
        CString time;
        GetField(line, 2, time);
        const COleDateTime fixTime = ParseNmeaDateTime(m_LastNmeaDate, time);
        if (fixTime.GetStatus() == COleDateTime::valid)
            pos.SetTime(fixTime, 1);
        CString value, hemisphere;
        if (GetField(line, 3, value) && GetField(line, 4, hemisphere))
            pos.m_Position.m_Latitude = NmeaCoordToDegrees(value, hemisphere);
        if (GetField(line, 5, value) && GetField(line, 6, hemisphere))
            pos.m_Position.m_Longitude = NmeaCoordToDegrees(value, hemisphere);
        int quality = -1;
        if (!GetFieldInt(line, 7, quality))
            quality = -1;
        pos.m_SolutionType = HsSolutionOfQuality(quality);
        pos.m_ReceiverSolutionCode = quality;
        GetFieldInt(line, 8, m_WorkingData.m_Satellites.m_UsedCount);
        GetFieldDouble(line, 9, m_WorkingData.m_Satellites.m_Hdop);
        double height = 0.0, separation = 0.0;
        GetFieldDouble(line, 10, height);
        if (GetFieldDouble(line, 12, separation))
            height += separation;
        const double antenna = m_pConfig ? m_pConfig->GetAntennaHeight(1) : 0.0;
        pos.m_Position.m_Height = height - antenna;
        pos.m_AntennaHeight = antenna;
        pos.m_AntennaHeightKind = 1;
        double age = -1.0;
        m_WorkingData.m_Correction.m_Age = GetFieldDouble(line, 14, age) ? age : -1.0;
        CString station;
        GetField(line, 15, station);
        m_WorkingData.m_Correction.m_StationId = station;
        Publish();
    } else if (id == L"$GPGST" && CountFields(line) == 10) {
        GetFieldDouble(line, 7, pos.m_Position.m_SigmaLatitude);
        GetFieldDouble(line, 8, pos.m_Position.m_SigmaLongitude);
        GetFieldDouble(line, 9, pos.m_Position.m_SigmaHeight);
        CommitPosition(1, 0);
    }
    ParseNmeaSatellites(line, 0, verdict);
    if (id == L"$GPVTG") {
        double course = 0.0, speed = 0.0;
        if (GetFieldDouble(line, 2, course))
            pos.m_Course = course;
        if (GetFieldDouble(line, 8, speed))
            pos.m_Speed = speed * kKmhToMetresPerSecond;
        Publish();
    } else if (id == L"$GPRMC") {
        double speed = 0.0, course = 0.0;
        if (GetFieldDouble(line, 8, speed))
            pos.m_Speed = speed * kKnotsToMetresPerSecond;
        if (GetFieldDouble(line, 9, course))
            pos.m_Course = course;
        CString date;
        GetField(line, 10, date);
        m_LastNmeaDate = date;
        Publish();
    } else if (id == L"$GPZDA") {
        CString day, month, year;
        if (GetField(line, 3, day) && GetField(line, 4, month) && GetField(line, 5, year)) {
            if (day.GetLength() == 1)
                day = L"0" + day;
            if (month.GetLength() == 1)
                month = L"0" + month;
            m_LastNmeaDate = day + month + year.Mid(2);
        }
        Publish();
    }
}
