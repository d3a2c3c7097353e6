// The satellite correction service of the bracket receivers: its settings
// (read and written through the L-band page), the alternative service
// satellite, the quick start from a seed position, the service over the
// internet ("Corvalux IP") with its fall-back when the demodulator loses
// lock, and the transformation of service positions into the profile's
// datum.
#include "G2Bracket.h"

#include "G2SharedBodies.h"
#include "G2Time.h"
#include "GPSConfig.h"
#include "GPSPosition.h"
#include "GnssServices.h"
#include "LoadStr.h"
#include "SurveyUtility.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

enum : UINT {
    IDS_WRITING_SERVICE = 15266, IDS_READING_SERVICE = 15268, IDS_FALLBACK_TITLE = 35559
};

constexpr double kArcSecond = 4.848136811095371e-6;

// The built-in parameter sets: epoch; translations; their rates;
// rotations; their rates (radians); scale; scale rate.
constexpr double kDatumSets[3][15] = {
    {1997.0, 0.9956, -1.9013, -0.5214, 0.0007, -0.0007, 0.0005, 1.2563946545953652e-07, 4.5698537581384965e-08,
     5.623353887189521e-08, 3.2482516634338983e-10, -3.6700395659991956e-09, -2.4725497736586387e-10, 6.15e-10,
     -1.82e-10},
    {1994.0, -0.04591, -0.02985, -0.02037, -0.00466, 0.00355, 0.01124, -8.098812542934816e-09, 2.2272340510172134e-09,
     9.3840536115562e-09, 8.46193799008586e-09, 7.208209810736597e-09, 5.934119456780734e-09, 7.07e-09, 2.49e-10},
    {2000.0, 0.0521, 0.0493, -0.0585, 0.0001, 0.0001, -0.0018, -4.319689898685975e-09, -2.6131457411804047e-08,
     4.2236967898262865e-08, -3.92699081698725e-10, -2.3755870374367316e-09, 3.839724354387534e-09, 1.34e-09, 8e-11},
};

void CxStatus(UINT id) { GnssServices::Get().SetWaitStatus(CString(CLoadStr(id))); }

// The parameter set of the profile's datum choice; false: no transformation.
bool ProfileDatumSet(const structProfileG2& profile, double p[15])
{
    const auto& d = profile.LBandDatum;
    if (d.DatumTransMode == 2) {
        const double v[15] = {double(d.DatumRefYear), d.DatumTransX, d.DatumTransY, d.DatumTransZ,
                              d.DatumTransXRate * 0.001, d.DatumTransYRate * 0.001, d.DatumTransZRate * 0.001,
                              d.DatumTransRx * kArcSecond, d.DatumTransRy * kArcSecond, d.DatumTransRz * kArcSecond,
                              d.DatumTransRxRate * kArcSecond, d.DatumTransRyRate * kArcSecond,
                              d.DatumTransRzRate * kArcSecond, d.DatumTransScale * 1e-9, d.DatumTransScaleRate * 1e-9};
        std::memcpy(p, v, sizeof v);
        return true;
    }
    return G2BracketDriver::BuiltInDatumSet(d.DatumTransMode, p);
}

void ApplySet(const double p[15], int reverse, double epoch, double& x, double& y, double& z)
{
    G2Base::ApplyHelmertWithRates(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9], p[10], p[11], p[12],
                                  p[13], p[14], reverse, epoch, x, y, z);
}

CGPSPosition* Converter()
{
    if (CGPSPosition* active = CGPSPosition::GetActive())
        return active;
    // Without a job's converter the WGS84 geocentric conversion of the
    // coordinate library serves.
    static CGPSPosition own;
    return &own;
}

} // namespace

bool G2BracketDriver::BuiltInDatumSet(int choice, double out[15])
{
    if (choice < 3 || choice > 5)
        return false;
    std::memcpy(out, kDatumSets[choice - 3], sizeof kDatumSets[0]);
    return true;
}

double G2BracketDriver::EpochOf(const COleDateTime& when)
{
    const int day = GetDayOfYear(when);
    const int year = when.GetStatus() == COleDateTime::valid ? when.GetYear() : -1;
    return double(year) + double(day < 0 ? 0 : day) * 0.0027397260273972603;
}

std::string G2BracketDriver::GetCorvaluxHost(unsigned short* port)
{
    if (port)
        *port = kCorvaluxPort;
    const auto profile = Profile();
    if (!profile)
        return std::string();
    const auto& stored = profile->Corvalux.CasterHost;
    std::string host(stored, strnlen(stored, sizeof stored));
    // One colon followed by digits only names the port (an IPv6 address,
    // with more colons, is taken whole).
    const std::size_t colon = host.find(':');
    if (colon != std::string::npos && host.find(':', colon + 1) == std::string::npos && colon + 1 < host.size() &&
        colon + 6 >= host.size() &&
        host.find_first_not_of("0123456789", colon + 1) == std::string::npos) {
        const long value = std::strtol(host.c_str() + colon + 1, nullptr, 10);
        if (value > 0 && value <= 65535) {
            if (port)
                *port = static_cast<unsigned short>(value);
            host.erase(colon);
        }
    }
    return host;
}

void G2BracketDriver::SetUserSatellite(int id, double mhz)
{
    if (m_pConfig)
        m_pConfig->ChangeActiveProfile([id, mhz](structProfileG2& p) {
            p.Corvalux.UserDefSatID = id;
            p.Corvalux.UserDefSatFreq = mhz;
        });
}

int G2BracketDriver::SetLBandService() { return LBandServiceOperation(OP_WRITE); }
int G2BracketDriver::GetLBandService() { return LBandServiceOperation(OP_READ); }

int G2BracketDriver::LBandServiceOperation(int op)
{
    StopDataOutput();
    int errors = 0;
    const bool geozone = IsGeozone();
    if (op == OP_READ) {
        m_WorkingData.m_LBand.Reset();
        SetUserSatellite(680, 1546.66);
        CxStatus(IDS_READING_SERVICE);
        for (const char* command : {"[PRDGPSMODE]", "[RTKMODE]", "[3RDPARTYQUORAL]", "[DEFINECXSAT]",
                                    "[OUTPUT]CXSATLIST1B,ONCE", "[SWIFTBIND]"})
            errors += SendLine(command) != VERDICT_ACK;
        FetchCorvaluxSourceTable();
        std::lock_guard<std::mutex> lock(m_TextLock);
        m_Service.sourceTableResult = m_SourceTableResult;
    } else if (op == OP_WRITE) {
        CxStatus(IDS_WRITING_SERVICE);
        m_LBandLockTick = m_pClock->Now();
        const ServiceState service = GetServiceState();
        if (geozone)
            errors += SendLine(BracketFormat("[PRDGPSMODE]CX,%s,%s", service.on ? "ON" : "OFF", "INTERNAL")) != VERDICT_ACK;
        else
            errors += SendLine(BracketFormat("[PRDGPSMODE]CXRTG,%s,%s", service.on ? "ON" : "OFF",
                                     service.source == 1 ? "EXTERNAL" : "INTERNAL")) != VERDICT_ACK;
        std::string rtk = GetRtkModeText().ToUtf8();
        const std::size_t on = rtk.find("X_ON"), off = rtk.find("X_OFF");
        if (on != std::string::npos || off != std::string::npos) {
            if (service.extension && off != std::string::npos)
                rtk.replace(off, 5, "X_ON");
            else if (!service.extension && on != std::string::npos)
                rtk.replace(on, 4, "X_OFF");
            errors += SendLine(rtk) != VERDICT_ACK;
        }
        if (service.otherMake) {
            errors += SendLine("[3RDPARTYQUORAL]ON") != VERDICT_ACK;
        } else {
            errors += SendLine("[3RDPARTYQUORAL]OFF") != VERDICT_ACK;
            const std::string name = GetProfileName();
            errors += !IsBracketText(name.c_str()) ||
                      SendLine(BracketFormat("[PROFILE]SAVEAS,\"%s\"", name.c_str()), 10) != VERDICT_ACK;
        }
        if (service.swiftEnabled)
            errors += SendLine(BracketFormat("[SWIFTBIND]ENABLE,%d", service.swiftValue)) != VERDICT_ACK;
        else
            errors += SendLine("[SWIFTBIND]DISABLE") != VERDICT_ACK;
        errors += SetCorvaluxAltSatellite() != 1;
        errors += StartCorvaluxIp(false) != 1;
    } else {
        m_WorkingData.m_LBand.Reset();
        errors += SendLine(geozone ? "[PRDGPSTIMEOUT]CX,1200" : "[PRDGPSTIMEOUT]CXRTG,1200") != VERDICT_ACK;
        SendLine("[CORVALUXMODE]BOTH");
        errors += SetCorvaluxAltSatellite() != 1;
    }
    StartDataOutput();
    return errors == 0 ? 1 : 0;
}

int G2BracketDriver::SetCorvaluxAltSatellite()
{
    const auto profile = Profile();
    if (!profile)
        return 0;
    const int mode = profile->Corvalux.ChannelSelection;
    if (mode == 0)
        return SendLine("[CORVALUXALTSAT]OFF") == VERDICT_ACK ? 1 : 0;
    if (mode == 1) {
        const int id = profile->Corvalux.UserDefSatID;
        const double mhz = profile->Corvalux.UserDefSatFreq;
        if (id < 320 || id > 680 || !(mhz >= 1525.0 && mhz <= 1560.0))
            return 0;
        if (SendLine(BracketFormat("[DEFINECXSAT]DEFINE,%d,%.1lf", id, mhz * 1000.0)) != VERDICT_ACK)
            return 0;
        return SendLine(BracketFormat("[CORVALUXALTSAT]ON,%d", id)) == VERDICT_ACK ? 1 : 0;
    }
    return SendLine(BracketFormat("[CORVALUXALTSAT]ON,%d", mode)) == VERDICT_ACK ? 1 : 0;
}

int G2BracketDriver::FetchCorvaluxSourceTable()
{
    // Fetched once per driver; a host changed on the L-band page since then
    // is asked again.
    unsigned short port = kCorvaluxPort;
    const std::string host = GetCorvaluxHost(&port);
    const std::string caster = host + ":" + std::to_string(port);
    if (m_SourceTableFetched && caster == m_SourceTableHost)
        return m_SourceTableResult;
    m_SourceTableHost = caster;
    // No service host set: there is no internet service to ask.
    m_SourceTableResult =
        host.empty() ? 0 : m_Corvalux.GetSourceTable(host.c_str(), port, &m_CorvaluxTable, nullptr, nullptr);
    m_SourceTableFetched = 1;
    return m_SourceTableResult;
}

int G2BracketDriver::StartCorvaluxIp(bool stop)
{
    const ServiceState service = GetServiceState();
    if (!service.on || service.source != 1 || stop)
        return m_Corvalux.Close();
    if (SendLine("[PRODUCTINFO]") != VERDICT_ACK || SendLine("[OUTPUT]PVT1B,ONCE") != VERDICT_ACK)
        return 0;
    GnssServices::Get().SetWaitStatus(L"Starting Corvalux IP");
    FetchCorvaluxSourceTable();
    // The service's caster host is the profile's setting, empty by
    // default: without it there is no internet service.
    unsigned short port = kCorvaluxPort;
    const std::string host = GetCorvaluxHost(&port);
    if (host.empty())
        return 0;
    // The log-in is derived from the receiver's identity and the GPS week;
    // it goes only to the caster and is never traced in the clear.
    const std::string a = GetIdentity(0), b = GetIdentity(1), week = GetGpsWeekText();
    const std::string user = a + "." + b;
    const std::string password = a + b + week;
    m_Corvalux.RemoveAllNtripClients();
    static const struct { const char* mount; int interval; } kClients[] = {
        {"CXGNSSCOMPACT.1", 1}, {"CXGNSS.1", 1}, {"CXGNSS.15", 15}, {"CXGNSS.30", 30}, {"CXGNSS.60", 60}};
    for (const auto& client : kClients)
        m_Corvalux.AddNtripClient(host.c_str(), port, client.mount, user.c_str(), password.c_str(), 0,
                                  double(client.interval), 2, 3, m_SourceTableResult);
    const auto profile = Profile();
    const int index = profile ? profile->Corvalux.SourceMP : 0;
    m_Corvalux.SetPreferredClient(index >= 0 && index < m_Corvalux.GetNtripClientCount() ? index : 0);
    m_Corvalux.SetQuiet(1);
    m_Corvalux.SetRelayMode(G2Internet::RELAY_CORRECTIONS_ALT);
    return m_Corvalux.Start(G2Internet::SERVICE_NTRIP_CLIENT);
}

void G2BracketDriver::StartCorvaluxIpFallback()
{
    std::lock_guard<std::mutex> lock(m_FallbackLock);
    {
        std::lock_guard<std::mutex> guard(m_TextLock);
        m_Service.source = 1;
    }
    // A fall-back that already ran is joined before the next starts; one
    // still running keeps going.
    if (m_Fallback.joinable()) {
        if (m_FallbackRunning.load())
            return;
        m_Fallback.join();
    }
    ++m_FallbackStarts;
    m_FallbackRunning = 1;
    m_Fallback = std::thread([this] {
        if (SetLBandService() == 1)
            GnssServices::Get().PostGnssStatus(
                CString(CLoadStr(IDS_FALLBACK_TITLE)),
                L"Corvalux IP has been started because the LBand demodulator has lost signal lock.");
        m_FallbackRunning = 0;
    });
}

void G2BracketDriver::JoinCorvaluxFallback()
{
    std::lock_guard<std::mutex> lock(m_FallbackLock);
    if (m_Fallback.joinable())
        m_Fallback.join();
}

int G2BracketDriver::SetPppSeed(const G2DataPosGeod& position, int kind)
{
    if (kind == 2)
        return SendLine(std::string(QuickStartCommand()) + "CANCEL") == VERDICT_ACK ? 1 : 0;
    if (kind == 3)
        return SendLine(std::string(QuickStartCommand()) + "RESET") == VERDICT_ACK ? 1 : 0;
    if (kind != 1)
        return 1;
    // The caller's seed stays as it is: a second call would otherwise add
    // the antenna height twice.
    G2DataPosGeod seed = position;
    const auto profile = Profile();
    double p[15];
    CGPSPosition* convert = Converter();
    double x = 0, y = 0, z = 0;
    if (profile && ProfileDatumSet(*profile, p) &&
        convert->GeodeticToCartesian(seed.m_Latitude, seed.m_Longitude, seed.m_Height, &x, &y, &z) ==
            CGPSPosition::CONVERTED) {
        ApplySet(p, 1, EpochOf(COleDateTime::GetCurrentTime()), x, y, z);
        convert->CartesianToGeodetic(x, y, z, &seed.m_Latitude, &seed.m_Longitude, &seed.m_Height);
    }
    CSurveyUtility util;
    double latSign = 1, latD = 0, latM = 0, latS = 0, lonSign = 1, lonD = 0, lonM = 0, lonS = 0;
    util.DegreesToDMS(seed.m_Latitude, 6, &latSign, &latD, &latM, &latS);
    util.DegreesToDMS(seed.m_Longitude, 6, &lonSign, &lonD, &lonM, &lonS);
    const double height = seed.m_Height + AntennaHeight();
    const std::string command =
        BracketFormat("%sSTART,%s%.0lf,%.0lf,%.5lf,%s%.0lf,%.0lf,%.5lf,%.4lf", QuickStartCommand(), latSign < 0 ? "-" : "",
              latD, latM, latS, lonSign < 0 ? "-" : "", lonD, lonM, lonS, height);
    return SendLine(command) == VERDICT_ACK ? 1 : 0;
}

void G2BracketDriver::TransformLBandPosition(double& latitude, double& longitude, double& height)
{
    const auto profile = Profile();
    double p[15];
    if (!profile || !ProfileDatumSet(*profile, p))
        return;
    CGPSPosition* convert = Converter();
    double x = 0, y = 0, z = 0;
    if (convert->GeodeticToCartesian(latitude, longitude, height, &x, &y, &z) != CGPSPosition::CONVERTED)
        return;
    ApplySet(p, 0, EpochOf(COleDateTime::GetCurrentTime()), x, y, z);
    double lat = 0, lon = 0, h = 0;
    if (convert->CartesianToGeodetic(x, y, z, &lat, &lon, &h) == CGPSPosition::CONVERTED) {
        latitude = lat;
        longitude = lon;
        height = h;
    }
}
