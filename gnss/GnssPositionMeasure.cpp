// Measuring a GNSS point: each receiver epoch is checked against the
// tolerance set, the accepted ones are averaged by weighted least squares in
// a local north/east/up frame and converted to grid, and a timed occupation
// for post-processing counts down by the satellites seen.
#include "GnssPositionMeasure.h"

#include "G2.h"
#include "G2Base.h"
#include "G2Data.h"
#include "GNSSProfile.h"
#include "GPSConfig.h"
#include "GPSPosition.h"
#include "ResourceLibrary.h"
#include "SurveyUtility.h"
#include "VLBaseApp.h"
#include "WinNumber.h"
#include "WinTime.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The averaging list keeps at most this many entries.
constexpr std::size_t kAveragingEntries = 10;
constexpr int kReferenceProfile = 16;
constexpr int kRoverInstrument = 4;
// Receiver models that report L-band beams list the reference stations
// they use; with this link-mode bit the profile's stations are checked.
constexpr int kBeamCheckLinkMode = 0x20;
constexpr int kHighPrecisionService = 1024;

enum : UINT {
    IDS_TILT_BLOCKED = 27038,
    IDS_FEW_SATELLITES = 27044,
    IDS_OLD_CORRECTIONS = 27045,
    IDS_WRONG_STATION = 27046,
    IDS_LOW_SOLUTION = 27047,
    IDS_HIGH_PDOP = 27048,
    IDS_LOW_PRECISION = 27049,
    IDS_NO_GRID = 27051,
    IDS_NO_AVERAGE = 27052,
    IDS_EPOCHS_MISSING = 27054,
    IDS_COMPLETE = 27056,
    IDS_COMPLETE_NO_PRECISION = 72644,
};

CString MeasureText(UINT id)
{
    return CString(vl::res::LoadText(id).c_str());
}

// Solutions of correction services whose age the receiver judges itself.
bool AgeExempt(int solution)
{
    switch (solution) {
    case 8: case 64: case 256: case 512: case 1024: case 4096: case 8192: case 16384:
        return true;
    default:
        return false;
    }
}

// The leading number of a reference-station id text, truncated; 0 when
// there is none (or it lies outside the integers).
int LeadingStationNumber(const CString& text)
{
    CVLBaseApp* app = GetVLBaseApp();
    CSurveyUtility* util = app ? app->GetUtil() : nullptr;
    double value = 0.0;
    if (util) {
        value = util->ParseNumber(text);
    } else {
        CString run = text;
        run.TrimLeft();
        run = run.SpanIncluding(L"0123456789.-+");
        if (!vl::num::ParseDouble(run.wstr(), value))
            value = 0.0;
    }
    if (!std::isfinite(value) || std::fabs(value) > 2147483647.0)
        return 0;
    return static_cast<int>(std::trunc(value));
}

void StoreEpochTimes(G2DataStatistics& s, const G2DataPosition& p)
{
    if (s.m_StartTime == G2GpsEpoch())
        s.m_StartTime = p.m_FixTime;
    s.m_EndTime = p.m_FixTime;
}

void StoreEpochQuality(G2DataStatistics& s, const G2Data& epoch)
{
    s.m_SolutionType = epoch.m_Position.m_SolutionType;
    s.m_ReceiverSolutionCode = epoch.m_Position.m_ReceiverSolutionCode;
    s.m_SatellitesMin = epoch.m_Satellites.m_UsedCount;
    s.m_PdopMax = epoch.m_Satellites.m_Pdop;
    s.m_Hdop = epoch.m_Satellites.m_Hdop;
    s.m_Vdop = epoch.m_Satellites.m_Vdop;
}

// What the profile says about the stations an epoch may use.
struct StationRules {
    int profileKind = 0;
    int requiredStation = -1;
    int beamCheck = 0;
    int masks[structProfileG2::kHPReferenceMasks] = {};
};

} // namespace

struct CGnssPositionMeasure::Measurement {
    ProfileTolerance tolerance;
    DWORD firstTick = 0;
    G2DataStatistics statistics;
    std::vector<G2DataPosGeod> averaging;
    std::vector<G2DataPosGeod> occupation;
    int refused = 0;              // refused epochs in a row (reset below 5 only)
    int qualityCount = 0;         // epochs in the running means of baseline and covariance
    bool occupationClock = false; // the timed occupation has started
    DWORD occupationStart = 0;
};

namespace {

StationRules ReadStationRules(const CGPSPosition* converter)
{
    StationRules rules;
    G2* manager = G2::GetActive();
    if (!manager || manager->GetPosition() != converter)
        return rules;
    CGPSConfig* config = manager->GetConfig();
    auto lock = config->LockActive();
    const structProfileG2* profile = config->GetActiveProfile();
    rules.profileKind = profile->Mode;
    rules.requiredStation = profile->Reference.ID;
    for (int i = 0; i < structProfileG2::kHPReferenceMasks; ++i)
        rules.masks[i] = profile->OmniSTAR.HPReferenceMask[i];
    rules.beamCheck = (config->GetActiveModel()->LinkModes & kBeamCheckLinkMode) != 0 ? 1 : 0;
    return rules;
}

CString RecordingFileName(const CGPSPosition* converter)
{
    G2* manager = G2::GetActive();
    if (!manager || manager->GetPosition() != converter)
        return CString();
    G2Base* driver = manager->GetDriver();
    return driver ? driver->GetRecordingFileName() : CString();
}

} // namespace

CGnssPositionMeasure::CGnssPositionMeasure(CGPSPosition& converter) : m_Converter(converter) {}

CGnssPositionMeasure::~CGnssPositionMeasure() = default;

DWORD CGnssPositionMeasure::NowTicks() const
{
    return m_Converter.m_Ticks ? m_Converter.m_Ticks() : GetTickCount();
}

void CGnssPositionMeasure::ResetMeasurement(const ProfileTolerance& tolerance)
{
    std::lock_guard<std::mutex> guard(m_MeasurementLock);
    auto fresh = std::make_shared<Measurement>();
    fresh->tolerance = tolerance;
    m_Measurement = std::move(fresh);
}

int CGnssPositionMeasure::ProcessMeasurementEpoch(const G2Data* epoch, G2DataStatistics* out, int started,
                                          int receiverControlled)
{
    std::lock_guard<std::mutex> guard(m_MeasurementLock);
    if (!m_Measurement)
        m_Measurement = std::make_shared<Measurement>();
    Measurement& m = *m_Measurement;
    int result = 4;
    if (epoch) {
        if (m.firstTick == 0)
            m.firstTick = NowTicks();
        const ProfileTolerance& t = m.tolerance;
        if (t.RealTime == 1 && m.statistics.m_RealTimeValid == 0)
            RealTimeStep(m, *epoch, receiverControlled);
        if (t.PostProcess == 1)
            OccupationStep(m, *epoch, started);
        const bool realTimeDone = t.RealTime == 1 && m.statistics.m_RealTimeValid == 1;
        const bool occupationDone = t.PostProcess == 1 && m.statistics.m_PostProcessingValid == 1;
        result = realTimeDone || occupationDone ? 1 : 4;
    }
    if (out)
        *out = m.statistics;
    return result;
}

void CGnssPositionMeasure::RealTimeStep(Measurement& m, const G2Data& epoch, int receiverControlled)
{
    const ProfileTolerance& t = m.tolerance;
    G2DataStatistics& s = m.statistics;
    const G2DataPosition& p = epoch.m_Position;
    const G2DataPosGeod& g = p.m_Position;
    const int solution = p.m_SolutionType;
    const auto refuse = [&m](const CString& text) {
        m.statistics.m_RealTimeText = text;
        ++m.refused;
    };

    if (epoch.m_Satellites.m_UsedCount < t.SVComputed)
        return refuse(MeasureText(IDS_FEW_SATELLITES));
    // The tilt sensor's own errors count while the tilt is applied, and
    // always on a rover.
    const bool tiltApplied = p.m_TiltValid == 1;
    CVLBaseApp* app = GetVLBaseApp();
    const bool rover = app && app->GetInstrumentType() == kRoverInstrument;
    if (p.HasSensorError() && (tiltApplied || rover))
        return refuse(p.GetSensorErrorText(1));
    if (tiltApplied && p.m_TiltExceeded == 1)
        return refuse(MeasureText(IDS_TILT_BLOCKED));
    if (epoch.m_Correction.m_Age > t.CorrectionAge && !AgeExempt(t.Solution))
        return refuse(MeasureText(IDS_OLD_CORRECTIONS));
    const StationRules rules = ReadStationRules(&m_Converter);
    if (rules.profileKind != kReferenceProfile && rules.requiredStation != -1 &&
        !epoch.m_Correction.m_StationId.IsEmpty() &&
        LeadingStationNumber(epoch.m_Correction.m_StationId) != rules.requiredStation &&
        (solution == 32 || solution == 2048 || solution == 32768))
        return refuse(MeasureText(IDS_WRONG_STATION));
    if (solution < t.Solution)
        return refuse(MeasureText(IDS_LOW_SOLUTION));
    if (epoch.m_Satellites.m_Pdop > t.PDOP)
        return refuse(MeasureText(IDS_HIGH_PDOP));
    // The receiver's own progress of a receiver-controlled occupation comes
    // with the fix as its compensation status (percent).
    if (receiverControlled == 1 && p.m_CompensationStatus < 100) {
        CString text;
        text.Format(L"SMC Progress %d%%", p.m_CompensationStatus);
        return refuse(text);
    }
    if (g.m_SigmaLatitude > t.StdDevHorz || g.m_SigmaLongitude > t.StdDevHorz || g.m_SigmaHeight > t.StdDevVert) {
        s.m_Position.m_SigmaLatitude = g.m_SigmaLatitude;
        s.m_Position.m_SigmaLongitude = g.m_SigmaLongitude;
        s.m_Position.m_SigmaHeight = g.m_SigmaHeight;
        return refuse(MeasureText(IDS_LOW_PRECISION));
    }
    if (t.Solution == kHighPrecisionService && solution == kHighPrecisionService && rules.beamCheck) {
        const int* listed = epoch.m_LBand.m_A1;
        const int* end = listed + structProfileG2::kHPReferenceMasks;
        for (int mask : rules.masks)
            if (mask != 0 && std::find(listed, end, mask) == end)
                return refuse(MeasureText(IDS_WRONG_STATION));
    }

    // Accepted.
    if (p.m_CompensatedValid == 1)
        s.SetTiltCompensated();
    if (tiltApplied)
        s.AddTiltSample(p.GetTiltAngle());
    if (m.refused < 5)
        m.refused = 0;
    G2DataPosGeod mean;
    if (AverageLocked(epoch, m.averaging, &mean) != 1) {
        s.m_RealTimeText = MeasureText(IDS_NO_AVERAGE);
        return;
    }
    s.m_Position = mean;
    s.m_PrecisionUnknown = mean.HasPrecision() ? 0 : 1;
    ++s.m_EpochCount;
    double north = 0.0, east = 0.0, elev = 0.0;
    const int converted =
        m_Converter.GeodeticToGrid(mean.m_Latitude, mean.m_Longitude, mean.m_Height, &north, &east, &elev);
    s.m_GridA.m_Status = converted;
    if (converted == CGPSPosition::FAILED) {
        s.m_RealTimeText = MeasureText(IDS_NO_GRID);
        return;
    }
    s.m_GridA.m_X = east;
    s.m_GridA.m_Y = north;
    s.m_GridA.m_Z = elev;

    StoreEpochTimes(s, p);
    if (s.m_EpochCount == 1) {
        StoreEpochQuality(s, epoch);
    } else {
        s.m_SolutionType = static_cast<int>(
            std::min(static_cast<unsigned>(s.m_SolutionType), static_cast<unsigned>(solution)));
        s.m_SatellitesMin = std::min(s.m_SatellitesMin, epoch.m_Satellites.m_UsedCount);
        s.m_PdopMax = std::max(s.m_PdopMax, epoch.m_Satellites.m_Pdop);
        s.m_Hdop = std::max(s.m_Hdop, epoch.m_Satellites.m_Hdop);
        s.m_Vdop = std::max(s.m_Vdop, epoch.m_Satellites.m_Vdop);
    }
    if (solution >= 2048) {
        const double n = m.qualityCount;
        for (int i = 0; i < 3; ++i)
            s.m_Baseline[i] = (n * s.m_Baseline[i] + p.m_Baseline[i]) / (n + 1.0);
        for (int i = 0; i < 9; ++i)
            s.m_Covariance[i] = (n * s.m_Covariance[i] + p.m_Covariance[i]) / (n + 1.0);
        ++m.qualityCount;
    }
    s.m_Correction = epoch.m_Correction;

    if (receiverControlled == 1) {
        s.m_RealTimeText = MeasureText(IDS_COMPLETE);
        s.m_RealTimeValid = 1;
        s.m_ReceiverCompensation = 1;
    } else if (s.m_EpochCount < t.Observations) {
        s.m_RealTimeText.Format(CString(MeasureText(IDS_EPOCHS_MISSING)), t.Observations - s.m_EpochCount);
    } else if (s.m_PrecisionUnknown == 1) {
        // Nothing to hold against the deviations of the tolerance: the
        // averaging is done, and storing asks the surveyor.
        s.m_RealTimeText = MeasureText(IDS_COMPLETE_NO_PRECISION);
        s.m_RealTimeValid = 1;
    } else if (s.m_Position.m_SigmaLatitude <= t.StdDevHorz && s.m_Position.m_SigmaLongitude <= t.StdDevHorz &&
               s.m_Position.m_SigmaHeight <= t.StdDevVert) {
        s.m_RealTimeText = MeasureText(IDS_COMPLETE);
        s.m_RealTimeValid = 1;
    } else {
        s.m_RealTimeText = MeasureText(IDS_LOW_PRECISION);
    }
}

void CGnssPositionMeasure::OccupationStep(Measurement& m, const G2Data& epoch, int started)
{
    const ProfileTolerance& t = m.tolerance;
    G2DataStatistics& s = m.statistics;
    bool runs = true;
    if (t.PPUsage == 1) {
        runs = t.RealTime == 0 || m.refused > 5;
        if (!runs)
            s.m_PostProcessingText = L"Not Required";
    } else if (t.PPUsage == 2) {
        runs = started == 1;
        if (!runs)
            s.m_PostProcessingText = L"Waiting to start";
    }
    s.m_PostProcessingStarted = runs ? 1 : 0;
    if (!runs)
        return;

    const G2DataPosition& p = epoch.m_Position;
    const int used = epoch.m_Satellites.m_UsedCount;
    if (s.m_RealTimeValid == 0 && p.m_SolutionType >= 8) {
        G2DataPosGeod mean;
        if (AverageLocked(epoch, m.occupation, &mean) == 1) {
            s.m_Position = mean;
            double north = 0.0, east = 0.0, elev = 0.0;
            s.m_GridA.m_Status =
                m_Converter.GeodeticToGrid(mean.m_Latitude, mean.m_Longitude, mean.m_Height, &north, &east, &elev);
            if (s.m_GridA.m_Status != CGPSPosition::FAILED) {
                s.m_GridA.m_X = east;
                s.m_GridA.m_Y = north;
                s.m_GridA.m_Z = elev;
            }
        }
        StoreEpochTimes(s, p);
        StoreEpochQuality(s, epoch);
    }

    const DWORD now = NowTicks();
    if (!m.occupationClock) {
        m.occupationClock = true;
        m.occupationStart = now;
        s.m_PostProcessingSatellitesMin = used;
    } else {
        s.m_PostProcessingSatellitesMin = std::min(s.m_PostProcessingSatellitesMin, used);
    }
    const DWORD elapsed = now - m.occupationStart;
    s.m_PostProcessingTime = elapsed;
    s.m_RawFileName = RecordingFileName(&m_Converter);

    if (used < 4) {
        m.occupationStart = now;
        s.m_PostProcessingText = MeasureText(IDS_FEW_SATELLITES);
        return;
    }
    const int least = s.m_PostProcessingSatellitesMin;
    const int minutes = least < 5    ? t.PPTime4SV
                        : least == 5 ? t.PPTime5SV
                        : least == 6 ? t.PPTime6SV
                        : least == 7 ? t.PPTime7SV
                                     : t.PPTime8SV;
    const double remaining = minutes * 60.0 - static_cast<double>(elapsed) * 0.001;
    if (remaining < 0.0) {
        s.m_PostProcessingText = MeasureText(IDS_COMPLETE);
        s.m_PostProcessingValid = 1;
        return;
    }
    CString time;
    if (remaining < 60.0)
        time.Format(L"%.0f sec", remaining);
    else
        time.Format(L"%.0f min", remaining * (1.0 / 60.0));
    s.m_PostProcessingText.Format(L"%s Remain", static_cast<LPCTSTR>(time));
}

int CGnssPositionMeasure::AveragePositions(const G2Data& epoch, std::vector<G2DataPosGeod>& list, G2DataPosGeod* mean)
{
    std::lock_guard<std::mutex> guard(m_MeasurementLock);
    return AverageLocked(epoch, list, mean);
}

namespace {

// The epochs an entry stands for in an average with equal weights: 1 for
// an epoch, more for a combined entry of epochs without precision, which
// keeps its count as a negative deviation of -1/sqrt(count).
double UnweightedCount(const G2DataPosGeod& e)
{
    return e.m_SigmaLatitude < 0.0 ? 1.0 / (e.m_SigmaLatitude * e.m_SigmaLatitude) : 1.0;
}

// The two entries as one of equal weights: their mean by count (the
// positions lie metres apart at most, so degrees average as lengths do).
G2DataPosGeod CombineUnweighted(const G2DataPosGeod& a, const G2DataPosGeod& b)
{
    const double ca = UnweightedCount(a), cb = UnweightedCount(b), n = ca + cb;
    G2DataPosGeod c;
    c.m_Latitude = (ca * a.m_Latitude + cb * b.m_Latitude) / n;
    c.m_Longitude = (ca * a.m_Longitude + cb * b.m_Longitude) / n;
    c.m_Height = (ca * a.m_Height + cb * b.m_Height) / n;
    c.m_SigmaLatitude = c.m_SigmaLongitude = c.m_SigmaHeight = -1.0 / std::sqrt(n);
    return c;
}

} // namespace

// Weighted least squares: n entries observe the same point in the local
// frame of the epoch; weights are the inverse variances, and the variance
// factor (never below 1) scales the mean's deviations. At ten entries the
// two oldest make way for the mean itself, so that older epochs keep
// weighing through one combined entry. Epochs without deviations (a
// receiver that gives none) are averaged with equal weights (the two
// oldest then combine into one entry of their count), and the mean's
// precision is unknown (0): once one entry lacks deviations, all are
// weighed equally.
int CGnssPositionMeasure::AverageLocked(const G2Data& epoch, std::vector<G2DataPosGeod>& list, G2DataPosGeod* mean)
{
    const G2DataPosGeod& g = epoch.m_Position.m_Position;
    if (epoch.m_Position.m_SolutionType < 8)
        return 0;
    list.push_back(g);
    if (!g.HasPrecision())
        list.back().m_SigmaLatitude = list.back().m_SigmaLongitude = list.back().m_SigmaHeight = 0.0;
    const bool weighted =
        std::all_of(list.begin(), list.end(), [](const G2DataPosGeod& e) { return e.HasPrecision(); });
    const auto fail = [&list]() {
        list.pop_back();
        return 0;
    };
    const double baseLat = g.m_Latitude, baseLon = g.m_Longitude;
    const int n = static_cast<int>(list.size());
    // The design matrix stacks 3x3 identities and the weights are diagonal,
    // so the normal matrix is diagonal: each axis is a weighted mean.
    std::vector<double> l(static_cast<std::size_t>(3 * n)), w(static_cast<std::size_t>(3 * n));
    double normal[3] = {0.0, 0.0, 0.0}, wl[3] = {0.0, 0.0, 0.0};
    for (int i = 0; i < n; ++i) {
        const G2DataPosGeod& e = list[static_cast<std::size_t>(i)];
        double east = 0.0, north = 0.0, up = 0.0;
        if (m_Converter.GetLocalVector(baseLat, baseLon, e.m_Latitude, e.m_Longitude, e.m_Height, &east, &north,
                                       &up) != 1)
            return fail();
        const double offsets[3] = {north, east, up};
        const double sigmas[3] = {e.m_SigmaLatitude, e.m_SigmaLongitude, e.m_SigmaHeight};
        const double count = UnweightedCount(e);
        for (int k = 0; k < 3; ++k) {
            const std::size_t j = static_cast<std::size_t>(3 * i + k);
            l[j] = offsets[k];
            w[j] = weighted ? 1.0 / (sigmas[k] * sigmas[k]) : count;
            normal[k] += w[j];
            wl[k] += w[j] * l[j];
        }
    }
    double x[3], inverse[3];
    for (int k = 0; k < 3; ++k) {
        inverse[k] = 1.0 / normal[k];
        x[k] = wl[k] * inverse[k];
    }
    double vpv = 0.0;
    for (std::size_t j = 0; j < l.size(); ++j) {
        const double v = l[j] - x[j % 3];
        vpv += v * w[j] * v;
    }
    double s0 = n - 1 >= 1 ? vpv / (n - 1) : 1.0;
    if (!(s0 >= 1.0))
        s0 = 1.0;
    G2DataPosGeod result;
    if (m_Converter.OffsetGeodetic(baseLat, baseLon, x[1], x[0], x[2], &result.m_Latitude, &result.m_Longitude,
                                   &result.m_Height) != 1)
        return fail();
    if (weighted) {
        result.m_SigmaLatitude = std::sqrt(inverse[0] * s0);
        result.m_SigmaLongitude = std::sqrt(inverse[1] * s0);
        result.m_SigmaHeight = std::sqrt(inverse[2] * s0);
        if (!std::isfinite(result.m_SigmaLatitude) || !std::isfinite(result.m_SigmaLongitude) ||
            !std::isfinite(result.m_SigmaHeight))
            return fail();
    }
    if (list.size() >= kAveragingEntries) {
        // Without deviations the two oldest become one entry that weighs as
        // the epochs it stands for, so the mean stays that of every epoch.
        const G2DataPosGeod combined = weighted ? result : CombineUnweighted(list[0], list[1]);
        list.erase(list.begin(), list.begin() + 2);
        list.insert(list.begin(), combined);
    }
    if (mean)
        *mean = result;
    return 1;
}

