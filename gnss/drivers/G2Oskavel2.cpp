// The Oskavel driver of the make's own command set: connection,
// configuration, information, static recording and NTRIP.
#include "G2Oskavel.h"

#include "Encoding.h"
#include "G2CHC.h"
#include "G2SharedBodies.h"
#include "GPSConfig.h"
#include "GnssServices.h"
#include "LoadStr.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr UINT IDS_VALUE_HAS_LINE_END = 72104;
constexpr UINT IDS_VALUE_HAS_BLANK = 72105;
constexpr DWORD kStaticStartWaitMs = 6000;
constexpr int kSourceTableTimeout = 10;
constexpr int kSourceTableTries = 6;

std::string Utf8(const CString& text)
{
    return vl::enc::ToUtf8(std::wstring(text.GetString(), std::size_t(text.GetLength())));
}

}   // namespace

G2Oskavel2::G2Oskavel2()
{
    m_ReceiverSystems = 60;
}

G2Oskavel2::~G2Oskavel2()
{
    StopThreads();
}

int G2Oskavel2::SendLine(const char* text, int timeoutSeconds, int tries, bool secret)
{
    std::string line = text ? text : "";
    line += "\r\n";
    return SendCommand(line.data(), int(line.size()), timeoutSeconds, tries, 1000, secret);
}

int G2Oskavel2::IsCommandValue(const std::string& value, CString& error)
{
    error.Empty();
    for (char c : value) {
        UINT reason = 0;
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

bool G2Oskavel2::ValueAllowed(const std::string& value)
{
    CString error;
    if (IsCommandValue(value, error))
        return true;
    GnssServices::Get().SetWaitError(error);
    return false;
}

bool G2Oskavel2::IsTiltModel()
{
    const auto profile = Profile();
    return profile && unsigned(profile->Model) == kTiltModel;
}

int G2Oskavel2::ElevationMask()
{
    const auto profile = Profile();
    return profile ? int(profile->GetTolerance().SVElevation) : 10;
}

// ---- Connection and configuration ----

int G2Oskavel2::InitConnection()
{
    // The splitter belongs to the reader thread, which may already run:
    // it is not touched here.
    m_Port.SetFrameMode(vl::links::kModeRaw, 0);
    m_Port.InactivitySeconds = 8;
    return QueryReceiverInfo();
}

int G2Oskavel2::ConfigureReceiver()
{
    m_Port.InactivitySeconds = 5;
    m_Port.InactivityNotices = 1;
    CString none;
    SetAntenna(none);
    SetElevationMask();
    SendLine("radiofreq clear");
    SendLine("radiofreq add 440.3750 445.3750 453.1000 453.2000 463.9500 464.0000 464.0250 464.0500");
    const auto profile = Profile();
    if (profile && profile->Mode == 4) {
        if (CGPSConfig* config = GetConfig())
            config->ChangeActiveModel([](GNSSModelRecord& model) {
                model.LinkModes &= ~2;
                model.CorrectionFormats = 0x800;
            });
    }
    return 1;
}

int G2Oskavel2::Shutdown(int stopOutputs, int powerOff)
{
    return ShutdownStopOutputs(*this, stopOutputs, powerOff);
}

int G2Oskavel2::SetAntenna(CString& text)
{
    (void)text;
    const auto profile = Profile();
    SetTilt(profile ? profile->Tilt.Enable : 0);
    return 1;
}

int G2Oskavel2::SetElevationMask()
{
    char line[64];
    std::snprintf(line, sizeof line, "ecutoff %d\r\n", ElevationMask());
    return SendLine(line) == 0 ? 1 : 0;
}

int G2Oskavel2::QueryReceiverInfo()
{
    return SendLine("version") == 0 ? 1 : 0;
}

int G2Oskavel2::RestartDataOutput(int rateCode)
{
    (void)rateCode;
    StopDataOutput();
    StartDataOutput();
    return 1;
}

int G2Oskavel2::DefaultAntennaId()
{
    const auto profile = Profile();
    return profile && profile->Mode == 4 ? 68 : 0;
}

// ---- Static recording ----

int G2Oskavel2::GetLoggingStatus(CString& fileName, int& value)
{
    (void)value;
    if (SendLine("staticcfg") != 0)
        return 0;
    std::lock_guard<std::mutex> lock(m_RecordLock);
    fileName = m_StaticManual.load() == 1 ? m_StaticFileName : CString();
    return 1;
}

int G2Oskavel2::StartRawLogging(char* fileName, int intervalCode, int option)
{
    (void)fileName;
    double interval = 0.0;
    switch (intervalCode) {
    case 2: interval = 0.1; break;
    case 4: interval = 0.2; break;
    case 8: interval = 0.5; break;
    case 16: interval = 1.0; break;
    case 32: interval = 2.0; break;
    case 64: interval = 5.0; break;
    case 128: interval = 10.0; break;
    default: return 0;
    }
    int native = 0, rinex = 0;
    switch (option) {
    case 0: break;
    case 1: native = 1; break;
    case 2: rinex = 2; break;
    case 4: rinex = 4; break;
    default: return 0;
    }
    CGPSConfig* config = GetConfig();
    char line[160];
    std::snprintf(line, sizeof line, "staticrecd manual 0000 %.1f %d %.3f 1 %d %d 0000", interval, ElevationMask(),
                  config ? config->GetAntennaHeight(1) : 0.0, native, rinex);
    const int result = SendLine(line);
    Pause(kStaticStartWaitMs);
    return result == 0 ? 1 : 0;
}

int G2Oskavel2::StopRawLogging()
{
    return SendLine("staticrecd off") == 0 ? 1 : 0;
}

// ---- NTRIP ----

int G2Oskavel2::GetNtripSourceTable(int argument)
{
    (void)argument;
    const auto profile = Profile();
    const structProfileG2& net = *profile;
    if (profile->Correction.Mode == 8) {
        const std::string host = Utf8(ProfileText(net.NTRIP.IPAddress));
        if (!ValueAllowed(host))
            return 0;
        char line[256];
        std::snprintf(line, sizeof line, "reqsrctbl %s %d", host.c_str(), net.NTRIP.Port);
        std::string text = std::string(line) + "\r\n";
        return SendCommand(text.data(), int(text.size()), kSourceTableTimeout, kSourceTableTries, 10) == 0 ? 1 : 0;
    }
    if (profile->Correction.Mode == 1024) {
        std::lock_guard<std::mutex> lock(m_RecordLock);
        return m_Internet.GetSourceTable(Utf8(ProfileText(net.NTRIP.IPAddress)).c_str(),
                                         static_cast<unsigned short>(net.NTRIP.Port), &m_SourceTable,
                                         Utf8(ProfileText(net.NTRIP.Username)).c_str(),
                                         Utf8(ProfileText(net.NTRIP.Password)).c_str()) == 1
                   ? 1
                   : 0;
    }
    return 1;
}

int G2Oskavel2::ConnectNtrip(LPCTSTR mountPoint, int format, int sendNmea)
{
    (void)format;
    (void)mountPoint;
    const auto profile = Profile();
    const structProfileG2& net = *profile;
    if (profile->Correction.Mode == 8) {
        const std::string host = Utf8(ProfileText(net.NTRIP.IPAddress));
        const std::string mount = Utf8(ProfileText(net.NTRIP.CasterMountpoint));
        const std::string user = Utf8(ProfileText(net.NTRIP.Username));
        const std::string password = G2Internet::Base64Encode(Utf8(ProfileText(net.NTRIP.Password)));
        if (!ValueAllowed(host) || !ValueAllowed(mount) || !ValueAllowed(user))
            return 0;
        char port[16];
        std::snprintf(port, sizeof port, "%d", net.NTRIP.Port);
        const std::string line = "roverlink cors " + host + " " + port + " " + mount + " " + user + " " + password;
        const int result = SendLine(line.c_str(), -1, 1, true);
        SetRoverMode(profile->Correction.Message);
        return result == 0 ? 1 : 0;
    }
    if (profile->Correction.Mode == 1024)
        return ChcConnectNtrip(*this, mountPoint, sendNmea);
    return 1;
}

// ---- Copies for the dialogs ----

void G2Oskavel2::CopyRadioSettings(G2DataRadioConfig& out)
{
    std::lock_guard<std::mutex> lock(m_RecordLock);
    out = m_RadioConfig;
}

void G2Oskavel2::StoreRadioSettings(const G2DataRadioConfig& radio)
{
    std::lock_guard<std::mutex> lock(m_RecordLock);
    m_RadioConfig = radio;
}

std::vector<G2DataNTRIPMountpoint> G2Oskavel2::CopySourceTable()
{
    std::lock_guard<std::mutex> lock(m_RecordLock);
    std::vector<G2DataNTRIPMountpoint> out;
    for (int i = 0; i < m_SourceTable.GetCount(); ++i)
        out.push_back(*m_SourceTable.GetAt(i));
    return out;
}

void G2Oskavel2::CopyHardware(G2DataHardware& out)
{
    std::lock_guard<std::mutex> lock(m_RecordLock);
    out.m_Value = m_Hardware.m_Value;
    for (int i = 0; i < 3; ++i)
        out.m_GroupA[i] = m_Hardware.m_GroupA[i];
    for (int i = 0; i < 10; ++i)
        out.m_GroupB[i] = m_Hardware.m_GroupB[i];
    for (int i = 0; i < 15; ++i)
        out.m_GroupC[i] = m_Hardware.m_GroupC[i];
}

std::vector<G2DataFile> G2Oskavel2::CopyFileList()
{
    std::lock_guard<std::mutex> lock(m_RecordLock);
    std::vector<G2DataFile> out;
    for (int i = 0; i < m_FileList.GetCount(); ++i)
        out.push_back(*m_FileList.GetAt(i));
    return out;
}

CString G2Oskavel2::GetStaticFileName()
{
    std::lock_guard<std::mutex> lock(m_RecordLock);
    return m_StaticFileName;
}
