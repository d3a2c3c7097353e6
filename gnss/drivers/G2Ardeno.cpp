// The "#sic" driver: the dialect table, the command routine, connection,
// configuration, outputs, receiver queries and constellations.
#include "G2Ardeno.h"

#include "G2SharedBodies.h"
#include "GPSConfig.h"
#include "GnssServices.h"
#include "LinkClock.h"
#include "LoadStr.h"
#include "VLBaseApp.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

enum : UINT { IDS_ARDENO_NOT_RECOGNISED = 77200 };

struct ArdenoDialectEntry {
    unsigned model;
    G2Ardeno::DialectRow row;
};

// DialectRow keeps bare pointers to these texts; as string literals they stay valid for the whole
// run.
constexpr const char* kSic12 = "#sic,,set,device.sic_version,sic_1.2";
constexpr const char* kSic20 = "#sic,,set,device.sic_version,sic_2.0";

// The model codes with a dialect of their own; every other model is
// dialect 5 and must acknowledge the sic_2.0 command.
const ArdenoDialectEntry kArdenoDialects[] = {
    {0x00030004, {1, kSic12, false}}, {0x00030008, {2, nullptr, false}}, {0x00030100, {3, kSic12, false}},
    {0x80030002, {3, kSic12, false}}, {0x80030008, {3, kSic12, false}}, {0x80030080, {3, kSic12, false}},
    {0x80040002, {3, kSic12, false}}, {0x80240001, {3, kSic12, false}}, {0x80280001, {3, kSic12, false}},
    {0x80100004, {3, kSic12, false}}, {0x00030080, {4, kSic12, false}}, {0x80030010, {4, kSic12, false}},
    {0x80040004, {4, kSic12, false}}, {0x80240008, {4, kSic12, false}}, {0x80030800, {5, kSic20, false}},
};

// None of these codes is in the dialect table, so DialectOf gives them all dialect 5, the one
// dialect in which StartDataOutput looks at m_ImuModel.
const unsigned kArdenoInertial[] = {0x00038001, 0x80034000, 0x80040200, 0x80240100, 0x80401000};

// The constellations in the order the commands go out, with their bits.
struct ArdenoSystem {
    // The five bits add up to 4 + 8 + 16 + 32 + 64 = 124, the value the constructor uses for "all
    // systems".
    int bit;
    const char* name;
};
const ArdenoSystem kArdenoSystems[] = {{4, "gps"}, {8, "glonass"}, {0x10, "galileo"}, {0x20, "bds"}, {0x40, "sbas"}};

// Text that does not fit comes back empty rather than cut short, and SendSic refuses empty text,
// so a truncated command never reaches the receiver.
template <class... Values> std::string ArdenoFormat(const char* format, Values... values)
{
    char text[kMaxCommandLine + 1];
    const int n = std::snprintf(text, sizeof text, format, values...);
    return n > 0 && std::size_t(n) < sizeof text ? std::string(text, std::size_t(n)) : std::string();
}

} // namespace

// Unlisted models, including code 0 from a missing profile, get dialect 5 and must accept sic_2.0.
// The listed 0x80030800 gets the same dialect and command, but a refusal does not stop its set-up.
G2Ardeno::DialectRow G2Ardeno::DialectOf(unsigned model)
{
    for (const auto& entry : kArdenoDialects)
        if (entry.model == model)
            return entry.row;
    return {5, kSic20, true};
}

bool G2Ardeno::IsInertialModel(unsigned model)
{
    return std::find(std::begin(kArdenoInertial), std::end(kArdenoInertial), model) != std::end(kArdenoInertial);
}

// Follows the quality field of the NMEA GGA sentence. Qualities 0, 6 (estimated) and 8 (simulated)
// fall through to no solution.
int G2Ardeno::SolutionOfQuality(int quality)
{
    switch (quality) {
    case 1:
    case 7: return G2_SOLUTION_AUTONOMOUS;
    case 2: return G2_SOLUTION_DIFFERENTIAL;
    case 3:
    case 4: return G2_SOLUTION_FIXED;
    case 5: return G2_SOLUTION_FLOAT;
    case 9: return G2_SOLUTION_SBAS;
    default: return G2_SOLUTION_NONE;
    }
}

G2Ardeno::G2Ardeno()
{
    m_ReceiverSystems = 0;
    m_EnabledSystems = 124;
    m_ConstellationSettings = 124;
    // Counting from construction makes even the first mode switch wait until the spacing has
    // passed.
    m_LastModeSwitchTick = m_pClock ? m_pClock->Now() : 0;
}

G2Ardeno::~G2Ardeno()
{
    // The reader thread must not reach a half-destroyed driver.
    StopThreads();
}

int G2Ardeno::SendSic(const char* text, int timeoutSeconds, int tries, bool secret)
{
    // Also catches the empty string ArdenoFormat returns on overflow; callers see a refusal, not
    // an acknowledgement.
    if (!text || !*text)
        return VERDICT_REFUSED;
    return SendCommandLine(*this, text, 0, timeoutSeconds, tries, 1000, secret);
}

void G2Ardeno::WaitModeSwitch()
{
    const DWORD now = m_pClock->Now();
    // Unsigned subtraction stays right when the tick counter wraps. With the last switch at 10000
    // and now at 12000, since is 2000 and the pause lasts the remaining 3000 ms.
    const DWORD since = now - m_LastModeSwitchTick.load();
    if (since < kModeSwitchSpacingMs)
        Pause(kModeSwitchSpacingMs - since);
    // The clock is read again because the pause has moved it on; storing the earlier value would
    // shorten the next spacing.
    m_LastModeSwitchTick = m_pClock->Now();
}

unsigned G2Ardeno::ModelCode()
{
    const auto profile = Profile();
    return profile ? profile->Model : 0;
}

int G2Ardeno::LinkKind()
{
    const auto profile = Profile();
    return profile ? profile->Correction.Mode : 0;
}

bool G2Ardeno::IsReference()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app && app->GetInstrumentType() == KIND_REFERENCE;
}

double G2Ardeno::AntennaHeight() { return m_pConfig ? m_pConfig->GetAntennaHeight(1) : 0.0; }

bool G2Ardeno::Recognised()
{
    // Dialect 0 means ConfigureReceiver has not succeeded. Besides returning false, this leaves
    // the message in the wait window, which is why callers go through it even when they already
    // know the dialect is 0.
    if (m_Dialect.load() != 0)
        return true;
    GnssServices::Get().SetWaitError(CString(CLoadStr(IDS_ARDENO_NOT_RECOGNISED)));
    return false;
}

bool G2Ardeno::CheckUserField(LPCTSTR text, UINT name, bool colonRefused)
{
    const CString value = text ? text : L"";
    // A value with a colon is swapped for a lone "|", so the refusal and its message come from
    // CheckCommandFields, as they do for other unusable fields.
    if (colonRefused && value.Find(L':') >= 0)
        return CheckCommandFields({{L"|", name}});
    return CheckCommandFields({{value, name}});
}

CString G2Ardeno::GetReceiverName()
{
    // The copy is made while the lock is held, because the reader thread may replace the text at
    // any moment. The other text getters follow the same rule.
    std::lock_guard<std::mutex> lock(m_TextLock);
    return m_ReceiverName;
}

CString G2Ardeno::GetRecordName()
{
    std::lock_guard<std::mutex> lock(m_TextLock);
    return m_RecordName;
}

CString G2Ardeno::GetNmeaDate()
{
    std::lock_guard<std::mutex> lock(m_TextLock);
    return m_NmeaDate;
}

std::string G2Ardeno::GetUhfProtocol()
{
    std::lock_guard<std::mutex> lock(m_TextLock);
    return m_UhfProtocol;
}

// ---- Connection and configuration ----

int G2Ardeno::InitConnection()
{
    m_Port.InactivitySeconds = 5;
    // Notices stay off while the receiver is probed and set up; ConfigureReceiver turns them on at
    // its end.
    m_Port.InactivityNotices = 0;
    m_Port.SetFrameMode(vl::links::kModeText, 0);
    // The dialect is not known yet, so two probes are tried and either acknowledgement will do:
    // QueryReceiverInfo uses the first for dialects 1 to 4 and the second for dialect 5.
    if (SendSic("#sic,,log,gpxxx") == VERDICT_ACK)
        return 1;
    return SendSic("#sic,,get,device.info") == VERDICT_ACK ? 1 : 0;
}

int G2Ardeno::ConfigureReceiver()
{
    const unsigned model = ModelCode();
    const DialectRow row = DialectOf(model);
    // Cleared first, so a failed set-up leaves the driver unrecognised instead of keeping the
    // dialect of an earlier run.
    m_Dialect = 0;
    if (model == MODEL_BASE_BIT && IsReference() && m_pConfig)
        m_pConfig->ChangeActiveModel([](GNSSModelRecord& entry) { entry.LinkCapabilities &= ~4; });
    bool failed = false;
    if (row.versionCommand) {
        const int sent = SendSic(row.versionCommand);
        // Only rows with mustAcknowledge can fail here; for the others the reply is ignored, and
        // dialect 2 sends no version command at all.
        if (row.mustAcknowledge && sent != VERDICT_ACK)
            failed = true;
        else if (row.mustAcknowledge) {
            SendSic("#sic,,get,device.info");
            SendSic("#sic,,get,antenna.info");
        }
    }
    m_ImuModel = IsInertialModel(model) ? 1 : 0;
    int result = 0;
    if (!failed) {
        // Must be set before the calls below, which all choose their commands by it.
        m_Dialect = row.dialect;
        m_ConstellationSettings = row.dialect == 5 ? 124 : 0;
        const int info = QueryReceiverInfo();
        const int mask = SetElevationMask();
        CString none;
        SetAntenna(none);
        StopDataOutput();
        StopRawLogging();
        // Only the receiver query and the elevation mask decide the result; antenna and stop
        // commands may fail without changing it.
        result = info == 1 && mask == 1 ? 1 : 0;
    }
    m_Port.InactivityNotices = 1;
    return result;
}

int G2Ardeno::Shutdown(int stopOutputs, int powerOff) { return ShutdownStopOutputs(*this, stopOutputs, powerOff); }

int G2Ardeno::SetAntenna(CString& text)
{
    (void)text;
    // The other dialects get no antenna command, and that counts as success.
    if (m_Dialect.load() != 5)
        return 1;
    if (IsReference())
        SendSic("#sic,,set,antenna.measurement.height,0");
    else
        SendSic(ArdenoFormat("#sic,,set,antenna.measurement.height,%.0f", AntennaHeight() * 1000.0));
    // The height above goes out times 1000 without decimals, 1.8 as "1800", and a reference sends
    // 0 instead.
    SendSic("#sic,,set,antenna.measurement.method,1");
    return 1;
}

int G2Ardeno::SetElevationMask()
{
    const int dialect = m_Dialect.load();
    // Dialects 1, 2 and 4 report success without sending a mask.
    if (dialect != 3 && dialect != 5)
        return 1;
    const auto profile = Profile();
    const int mask = profile ? profile->Tolerances[profile->Selected_Tolerance].SVElevation : 10;
    const char* key = dialect == 3 ? "gnss.static.cutangle" : "gnss.cutangle";
    if (SendSic(ArdenoFormat("#sic,,set,%s,%d", key, mask)) != VERDICT_ACK)
        return 0;
    // The profile is written only after the receiver has acknowledged, so a refused mask is not
    // recorded. Without a profile the mask sent is 10.
    if (m_pConfig)
        m_pConfig->ChangeActiveProfile(
            [mask](structProfileG2& p) { p.Tolerances[p.Selected_Tolerance].SVElevation = mask; });
    return 1;
}

int G2Ardeno::QueryReceiverInfo()
{
    const int dialect = m_Dialect.load();
    if (dialect == 0)
        return Recognised() ? 1 : 0;
    if (dialect != 5) {
        // A second round follows a failed first one, each with a 3 s timeout and three tries.
        if (SendSic("#sic,,log,gpxxx", 3, 3) == VERDICT_ACK)
            return 1;
        return SendSic("#sic,,log,gpxxx", 3, 3) == VERDICT_ACK ? 1 : 0;
    }
    // All four queries are sent even after one fails, but a single failure makes the result 0.
    int failures = 0;
    for (const char* query : {"#sic,,get,device.info", "#sic,,get,device.cur_sysmode", "#sic,,get,device.cur_datalink",
                              "#sic,,get,device.power_free"})
        failures += SendSic(query) != VERDICT_ACK;
    return failures == 0 ? 1 : 0;
}

// ---- Outputs ----

int G2Ardeno::StartDataOutput()
{
    SetCancel(0);
    const int dialect = m_Dialect.load();
    if (dialect == 0)
        return Recognised() ? 1 : 0;
    int failures = 0;
    // Commands sent through counted decide the result; those sent through quiet may be refused or
    // go unanswered without making the start fail.
    auto counted = [&](const std::string& command) { failures += SendSic(command, 3, 3) != VERDICT_ACK; };
    auto quiet = [&](const std::string& command, int timeout = 0, int tries = 1) {
        SendSic(command, timeout, tries);
    };
    switch (dialect) {
    case 1: counted("#sic,,log,nmea"); break;
    case 2:
        counted("#sic,,log,gga,ontime,1");
        counted("#sic,,log,gsa,ontime,1");
        counted("#sic,,log,zda,ontime,1");
        quiet("#sic,,log,gst,ontime,1");
        quiet("#sic,,log,gst,ontime,1");
        counted("#sic,,log,gsv,ontime,5");
        quiet("#sic,,log,bpq,ontime,10");
        quiet("#sic,,log,bpq,ontime,10");
        break;
    case 3:
        counted("#sic,,log,nmea");
        counted("#sic,,set,gnss.psic.sicaat,onchanged");
        break;
    case 4:
        counted("#sic,,log,nmea");
        counted("#sic,,set,gnss.psic.sicedp,1");
        quiet("#sic,,set,gnss.psic.sicvcv,1");
        break;
    case 5: {
        const auto profile = Profile();
        // This is a code and not a frequency: 2 gives the interval 0.5, 4 gives 0.2, and anything
        // else, or no profile, gives 1.
        const int rate = profile ? profile->PositionUpdateRate : 1;
        const char* every = rate == 2 ? "0.5" : rate == 4 ? "0.2" : "1";
        for (const char* key : {"gnss.nmea.gga", "gnss.nmea.gsa", "gnss.nmea.zda", "gnss.nmea.gst"})
            counted(ArdenoFormat("#sic,,set,%s,%s", key, every));
        quiet(ArdenoFormat("#sic,,set,gnss.psic.sicedp,%s", every), 3, 3);
        quiet(ArdenoFormat("#sic,,set,gnss.psic.sicvcv,%s", every), 3, 3);
        counted("#sic,,set,gnss.nmea.gsv,5");
        counted("#sic,,set,gnss.psic.sicbsi,10");
        // One of the two tilt sentences is requested, never both: sictcm needs an inertial model
        // and tilt enabled in the profile, everything else gets sicaat.
        if (m_ImuModel.load() == 1 && profile && profile->Tilt.Enable == 1)
            counted("#sic,,set,gnss.psic.sictcm,1");
        else
            counted("#sic,,set,gnss.psic.sicaat,onchanged");
        break;
    }
    default: break;
    }
    return failures == 0 ? 1 : 0;
}

int G2Ardeno::StopDataOutput()
{
    const int dialect = m_Dialect.load();
    if (dialect == 0)
        return Recognised() ? 1 : 0;
    int failures = 0;
    if (dialect >= 1 && dialect <= 4)
        failures += SendSic("#sic,,unlog,all") != VERDICT_ACK;
    // The $PSIC sentences that StartDataOutput switched on with "set" are switched off by key, in
    // addition to the unlog. A new one added there needs its counterpart here.
    if (dialect == 3)
        failures += SendSic("#sic,,set,gnss.psic.sicaat,off", 3, 3) != VERDICT_ACK;
    if (dialect == 4) {
        failures += SendSic("#sic,,set,gnss.psic.sicedp,off", 3, 3) != VERDICT_ACK;
        SendSic("#sic,,set,gnss.psic.sicvcv,off", 0, 1);
    }
    if (dialect == 5) {
        // Only the two "all" commands count. Both tilt sentences are switched off whichever was
        // started, since the profile's tilt setting may have changed in between.
        failures += SendSic("#sic,,set,gnss.nmea.all,off") != VERDICT_ACK;
        SendSic("#sic,,set,gnss.psic.sicaat,off", 3, 3);
        SendSic("#sic,,set,gnss.psic.sictcm,off", 3, 3);
        failures += SendSic("#sic,,set,gnss.psic.all,off", 3, 3) != VERDICT_ACK;
    }
    return failures == 0 ? 1 : 0;
}

int G2Ardeno::RestartDataOutput(int rateCode)
{
    (void)rateCode;
    // The rate code is unused: StartDataOutput takes the rate from the profile, for dialect 5
    // alone. Neither result is passed on, so the caller gets 1 in every case.
    StopDataOutput();
    StartDataOutput();
    return 1;
}

// ---- Constellations ----

int G2Ardeno::SetConstellations(int systems)
{
    if (!Recognised())
        return 0;
    int failures = 0;
    // Systems that are not wanted are switched off explicitly, so ten commands go out each time.
    // With systems = 12, gps and glonass are tracked and enabled, the other three untracked and
    // disabled.
    for (const auto& system : kArdenoSystems) {
        const bool on = (systems & system.bit) != 0;
        failures += SendSic(ArdenoFormat("#sic,,set,gnss.satellite.%s.%s,all", on ? "track" : "untrack",
                                         system.name)) != VERDICT_ACK;
        failures += SendSic(ArdenoFormat("#sic,,set,gnss.satellite.%s.%s,all", on ? "enable" : "disable",
                                         system.name)) != VERDICT_ACK;
    }
    // One failure keeps the old m_EnabledSystems, although commands already acknowledged are not
    // undone.
    if (failures != 0)
        return 0;
    m_EnabledSystems = systems;
    return 1;
}

int G2Ardeno::GetConstellations(int& systems)
{
    if (!Recognised())
        return 0;
    // Cleared before the queries so that only bits noted while they run are returned. The caller's
    // value is written even when a query fails and the result is 0.
    m_EnabledSystems = 0;
    int failures = 0;
    for (const auto& system : kArdenoSystems)
        failures += SendSic(ArdenoFormat("#sic,,get,gnss.satellite.track.%s", system.name)) != VERDICT_ACK;
    systems = m_EnabledSystems;
    return failures == 0 ? 1 : 0;
}
