#include "G2NMEA.h"

#include "G2.h"
#include "G2CorrectionServerList.h"
#include "GPSConfig.h"
#include "GnssServices.h"
#include "LinkClock.h"
#include "WinSync.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

enum : int { SERVER_NTRIP = 1, SERVER_NTRIP_DIGEST = 2, SERVER_TCP = 3 };

std::string Narrow(const CString& text)
{
    std::string out;
    for (int i = 0; i < text.GetLength(); ++i)
        out += static_cast<char>(text[i] & 0xFF);
    return out;
}

// The correction server of the profile's link values, or null.
G2CorrectionServer* ProfileServer(const int* linkValues)
{
    G2* manager = G2::GetActive();
    if (!manager || !linkValues)
        return nullptr;
    return manager->GetCorrectionServers()->GetAtByType(linkValues[6], 0);
}

constexpr double kKnotsToMetresPerSecond = 1852.0 / 3600.0;
// Speed and course a receiver did not report.
constexpr double kNotReported = -99.0;
// Kinds of sentence kept as epoch enders at most.
constexpr std::size_t kMaxEpochEnders = 8;

// The sentence kind without its talker: "$GPGGA" -> "GGA".
CString KindOf(const CString& id)
{
    return id.GetLength() == 6 && id[0] == L'$' ? id.Mid(3) : CString();
}

// GGA quality to the solution type of the records.
int SolutionOfQuality(int quality)
{
    switch (quality) {
    case 1:
    case 7:
        return G2_SOLUTION_AUTONOMOUS;
    case 2:
        return G2_SOLUTION_DIFFERENTIAL;
    case 9:
        return G2_SOLUTION_SBAS;
    case 5:
        return G2_SOLUTION_FLOAT;
    case 3:
    case 4:
        return G2_SOLUTION_FIXED;
    default:
        return G2_SOLUTION_NONE;
    }
}

} // namespace

G2NMEA::G2NMEA() : m_hSentence(CreateEvent(nullptr, TRUE, FALSE, nullptr)) {}

G2NMEA::~G2NMEA()
{
    // The reader thread must not parse into a half-destroyed driver.
    StopThreads();
    CloseHandle(m_hSentence);
}

int G2NMEA::InitConnection()
{
    ResetEvent(m_hSentence);
    const DWORD start = m_pClock->Now();
    for (;;) {
        const DWORD elapsed = m_pClock->Now() - start;
        if (elapsed >= kHandshakeMs || GetCancel() == 1)
            return 0;
        const DWORD step = kHandshakeMs - elapsed < 100 ? kHandshakeMs - elapsed : 100;
        const DWORD wait = WaitOn(m_hSentence, step);
        if (wait == WAIT_OBJECT_0)
            return 1;
        if (wait != WAIT_TIMEOUT)
            return 0;
    }
}

int G2NMEA::ParseData(const char* frame, int length, int& verdict)
{
    (void)verdict;   // data sentences acknowledge no waiting command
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
    if (end - start < 7 || frame[start] != '$' || !std::memchr(frame + start, '*', static_cast<size_t>(end - start)))
        return 0;
    if (VerifyChecksum(reinterpret_cast<const BYTE*>(frame + start), end - start) != 1)
        return 0;
    CString sentence;
    for (int i = start; i < end; ++i)
        sentence += static_cast<wchar_t>(static_cast<unsigned char>(frame[i]));
    CString id;
    if (!GetField(sentence, 1, id))
        return 0;
    SetEvent(m_hSentence);
    const CString kind = KindOf(id);
    NoteSentenceTime(kind, sentence);
    int taken = 1;
    if (kind == L"GGA")
        ParseGGA(sentence);
    else if (kind == L"RMC")
        ParseRMC(sentence);
    else if (kind == L"ZDA")
        ParseZDA(sentence);
    else if (kind == L"GSV")
        ParseGSV(sentence);
    else if (kind == L"GSA")
        ParseGSA(sentence);
    else
        taken = 0;
    m_LastKind = kind;
    if (m_EpochFix && IsEpochEnder(kind))
        CloseEpoch();
    return taken;
}

// A sentence with a time field of another time than the epoch gathered
// starts the next epoch: the gathered one is complete, and the kind of
// sentence that came last in it ends the receiver's epochs.
void G2NMEA::NoteSentenceTime(const CString& kind, LPCTSTR sentence)
{
    if (kind != L"GGA" && kind != L"RMC" && kind != L"ZDA" && kind != L"GNS" && kind != L"GST")
        return;
    double time = -1.0;
    if (!GetFieldDouble(sentence, 2, time) || time < 0.0 || time >= 240000.0)
        return;
    if (m_EpochTime >= 0.0 && std::fabs(time - m_EpochTime) > 0.0005) {
        if (!m_LastKind.IsEmpty() && !IsEpochEnder(m_LastKind)) {
            // A garbled stream must not grow the list: the oldest goes.
            if (m_EpochEnders.size() >= kMaxEpochEnders)
                m_EpochEnders.erase(m_EpochEnders.begin());
            m_EpochEnders.push_back(m_LastKind);
        }
        CloseEpoch();
    }
    m_EpochTime = time;
}

bool G2NMEA::IsEpochEnder(const CString& kind) const
{
    return std::find(m_EpochEnders.begin(), m_EpochEnders.end(), kind) != m_EpochEnders.end();
}

void G2NMEA::CloseEpoch()
{
    G2DataSatelliteList& satellites = m_WorkingData.m_Satellites;
    // Every GSA of the epoch counts: receivers send one per system.
    if (m_NmeaSatellites.GetCycleGsaCount() > 0)
        satellites.m_UsedCount = m_NmeaSatellites.GetCycleUsedCount();
    satellites.Copy(m_NmeaSatellites, 1);
    if (m_EpochFix) {
        // The fix time: the epoch's time of day with the last date read,
        // to the fraction of a second.
        if (m_Year != 0 && m_EpochTime >= 0.0) {
            const int whole = static_cast<int>(m_EpochTime);
            COleDateTime time(m_Year, m_Month, m_Day, whole / 10000, whole / 100 % 100, whole % 100);
            if (time.GetStatus() == COleDateTime::valid) {
                time.m_dt += (m_EpochTime - whole) / 86400.0;
                m_WorkingData.m_Position.SetTime(time, 1);
            }
        }
        CommitPosition(1, 0);
    } else if (m_EpochState) {
        CommitPosition(0, 0);
    }
    m_NmeaSatellites.ExpireSystems();
    // The next epoch reports its own motion (or the commit derives it).
    m_WorkingData.m_Position.m_Speed = kNotReported;
    m_WorkingData.m_Position.m_Course = kNotReported;
    m_EpochFix = false;
    m_EpochState = false;
}

void G2NMEA::ParseGGA(LPCTSTR sentence)
{
    G2DataPosition& pos = m_WorkingData.m_Position;
    CString value, hemisphere;
    int quality = 0;
    GetFieldInt(sentence, 7, quality);
    pos.m_SolutionType = SolutionOfQuality(quality);
    pos.m_ReceiverSolutionCode = quality;
    if (GetField(sentence, 3, value) && GetField(sentence, 4, hemisphere))
        pos.m_Position.m_Latitude = NmeaCoordToDegrees(value, hemisphere);
    if (GetField(sentence, 5, value) && GetField(sentence, 6, hemisphere))
        pos.m_Position.m_Longitude = NmeaCoordToDegrees(value, hemisphere);
    double altitude = 0.0, separation = 0.0;
    if (GetFieldDouble(sentence, 10, altitude)) {
        GetFieldDouble(sentence, 12, separation);
        // Ellipsoidal height of the ground point: the antenna height comes off.
        const double antenna = m_pConfig ? m_pConfig->GetAntennaHeight(1) : 0.0;
        pos.m_Position.m_Height = altitude + separation - antenna;
    }
    int used = 0;
    if (GetFieldInt(sentence, 8, used))
        m_WorkingData.m_Satellites.m_UsedCount = used;
    GetFieldDouble(sentence, 9, m_WorkingData.m_Satellites.m_Hdop);
    double age = -1.0;
    m_WorkingData.m_Correction.m_Age = GetFieldDouble(sentence, 14, age) ? age : -1.0;
    CString station;
    m_WorkingData.m_Correction.m_StationId = GetField(sentence, 15, station) ? station : CString();
    m_EpochFix = true;
}

void G2NMEA::ParseRMC(LPCTSTR sentence)
{
    G2DataPosition& pos = m_WorkingData.m_Position;
    // Speed and course of a valid fix only ("A"); a void one reports none.
    CString status;
    const bool valid = GetField(sentence, 3, status) && status == L"A";
    double knots = 0.0, course = 0.0;
    if (valid && GetFieldDouble(sentence, 8, knots))
        pos.m_Speed = knots * kKnotsToMetresPerSecond;
    if (valid && GetFieldDouble(sentence, 9, course))
        pos.m_Course = course;
    int date = 0;
    CString text;
    if (GetField(sentence, 10, text) && text.GetLength() == 6 && GetFieldInt(sentence, 10, date)) {
        m_Day = date / 10000;
        m_Month = date / 100 % 100;
        m_Year = 2000 + date % 100;
    }
}

void G2NMEA::ParseZDA(LPCTSTR sentence)
{
    int day = 0, month = 0, year = 0;
    if (GetFieldInt(sentence, 3, day) && GetFieldInt(sentence, 4, month) && GetFieldInt(sentence, 5, year)) {
        m_Day = day;
        m_Month = month;
        m_Year = year;
    }
}

// Satellites in view of every talker (GPS, GLONASS, Galileo, BeiDou, QZSS)
// go into the driver's own list; a group completed outside an epoch with a
// fix (satellites sent after the epoch's end) reaches the snapshot at once,
// without telling the manager.
void G2NMEA::ParseGSV(LPCTSTR sentence)
{
    m_NmeaSatellites.ParseGSV(sentence);
    int total = 0, number = 0;
    if (!GetFieldInt(sentence, 2, total) || !GetFieldInt(sentence, 3, number) || number != total)
        return;
    m_EpochState = true;
    if (!m_EpochFix) {
        m_WorkingData.m_Satellites.Copy(m_NmeaSatellites, 1);
        CommitPosition(0, 0);
        m_EpochState = false;
    }
}

// Used satellites of one system and the DOPs; the used count of the epoch
// is made from all its GSA sentences when the epoch closes.
void G2NMEA::ParseGSA(LPCTSTR sentence)
{
    m_NmeaSatellites.ParseGSA(sentence, 0);
    G2DataSatelliteList& list = m_WorkingData.m_Satellites;
    GetFieldDouble(sentence, 16, list.m_Pdop);
    GetFieldDouble(sentence, 17, list.m_Hdop);
    GetFieldDouble(sentence, 18, list.m_Vdop);
    m_EpochState = true;
}

// ---- Corrections over the controller's internet ----

int G2NMEA::SetupDataLink(int mode, int argument, const int* linkValues)
{
    (void)mode;
    (void)argument;
    m_DataLinkSetUp = 0;
    const G2CorrectionServer* server = ProfileServer(linkValues);
    if (!server)
        return 0;
    m_Internet.Close();
    m_Internet.SetRelayMode(G2Internet::RELAY_WRITE_DATA);
    const std::string host = Narrow(server->m_Address);
    int result = 0;
    if (server->m_Type == SERVER_TCP) {
        result = m_Internet.SetTcpClient(host.c_str(), server->m_Port, Narrow(server->m_UserId).c_str(),
                                         Narrow(server->m_StationId).c_str(), server->m_SendGGA) &&
                 m_Internet.Start(G2Internet::SERVICE_TCP_CLIENT);
    } else if (server->m_Type == SERVER_NTRIP || server->m_Type == SERVER_NTRIP_DIGEST) {
        const std::string user = Narrow(server->m_UserName), password = Narrow(server->m_Password);
        result = m_Internet.GetSourceTable(host.c_str(), server->m_Port, &m_SourceTable,
                                           user.empty() ? nullptr : user.c_str(), password.c_str());
        const CString mount = ProfileText(Profile()->NTRIP.CasterMountpoint);
        if (result && !mount.IsEmpty() && !m_SourceTable.FindMountpoint(mount)) {
            // Say which mount point the caster does not offer, and what it
            // answered, rather than only that the link failed.
            GnssServices::Get().SetWaitError(G2Internet::UnknownMountText(
                Narrow(mount), G2Internet::HostOf(host) + ":" + std::to_string(server->m_Port),
                m_Internet.GetLastStatusLine()));
            result = 0;
        }
    }
    m_DataLinkSetUp = result ? 1 : 0;
    return result ? 1 : 0;
}

int G2NMEA::StopDataLink()
{
    m_Internet.Close();
    m_DataLinkSetUp = 0;
    return 1;
}

int G2NMEA::ConnectNtrip(LPCTSTR mountPoint, int format, int sendNmea)
{
    (void)format;
    const structProfileG2::CorrectionSettings c = Profile()->Correction;
    const int values[7] = {c.Port.Port, c.Port.Baud, c.Port.Parity, c.Port.DataBits, c.Port.StopBits, c.Message, c.Network};
    const G2CorrectionServer* preferred = ProfileServer(values);
    G2* manager = G2::GetActive();
    if (!preferred || !manager || (preferred->m_Type != SERVER_NTRIP && preferred->m_Type != SERVER_NTRIP_DIGEST))
        return 0;
    m_Internet.Close();
    m_Internet.RemoveAllNtripClients();
    m_Internet.SetRelayMode(G2Internet::RELAY_WRITE_DATA);
    const std::string mount = Narrow(CString(mountPoint ? mountPoint : L""));
    auto add = [&](const G2CorrectionServer& s) {
        return m_Internet.AddNtripClient(Narrow(s.m_Address).c_str(), s.m_Port, mount.c_str(),
                                         Narrow(s.m_UserName).c_str(), Narrow(s.m_Password).c_str(),
                                         sendNmea ? 1 : 0, 1.0, s.m_Type == SERVER_NTRIP_DIGEST ? 2 : 1, 3, 1);
    };
    if (!add(*preferred))
        return 0;
    G2CorrectionServerList* list = manager->GetCorrectionServers();
    for (int i = 0; G2CorrectionServer* s = list->GetAtByType(i, 0); ++i)
        if (s != preferred && (s->m_Type == SERVER_NTRIP || s->m_Type == SERVER_NTRIP_DIGEST))
            add(*s);
    m_Internet.SetPreferredClient(0);
    return m_Internet.Start(G2Internet::SERVICE_NTRIP_CLIENT);
}
