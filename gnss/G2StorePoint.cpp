// GNSS point storing: the measuring dialogs' points get their geodetic
// values and GNSS record block; automatic recording takes the accepted
// epochs of the reader thread by value and stores them on the
// user-interface thread, so that the point store, the raw file and the
// figures are only ever written there.
#include "G2.h"

#include "CgPoint.h"
#include "Cogo.h"
#include "DepthSounder.h"
#include "NDCView.h"
#include "PointsServices.h"
#include "GroupCodeShots.h"
#include "ProjectFigures.h"
#include "SurveyUtility.h"
#include "SvPnts.h"
#include "TDSRaw.h"
#include "TraverseCtrlBase.h"
#include "VLBaseApp.h"

#include <cmath>

namespace {

enum : int { kLineStraight = 2332, kLinePointOnArc = 2334 };
constexpr double kSecondsPerDay = 86400.0;
constexpr double kSecondsPerWeek = 7.0 * kSecondsPerDay;
// Epochs waiting for the user-interface thread; more than this many means
// that thread is stuck, and the oldest go.
constexpr std::size_t kMaxQueuedEpochs = 1000;

COleDateTime GpsEpoch()
{
    return COleDateTime(1980, 1, 6, 0, 0, 0);
}

// Whole seconds since the GPS epoch, the span rounded half a second away
// from zero.
double SecondsSinceGpsEpoch(const COleDateTime& time)
{
    return std::round((time - GpsEpoch()).GetTotalSeconds());
}

double ToProjectUnit(double metres)
{
    CVLBaseApp* app = GetVLBaseApp();
    CSurveyUtility* util = app ? app->GetUtil() : nullptr;
    return util ? util->ConvertLength(metres, 1, 0) : metres;
}

} // namespace

unsigned G2::GetGpsWeek(const COleDateTime& time)
{
    const double days = std::floor(SecondsSinceGpsEpoch(time) / kSecondsPerDay);
    return static_cast<unsigned>(std::floor(days / 7.0));
}

double G2::GetGpsSecondsOfWeek(const COleDateTime& time)
{
    return SecondsSinceGpsEpoch(time) - static_cast<double>(GetGpsWeek(time)) * kSecondsPerWeek;
}

double G2::TimeOfDayCode(const G2Data& data)
{
    const COleDateTime time = data.m_Position.GetTime();
    if (time.GetStatus() != COleDateTime::valid)
        return -10101.0;   // hour, minute and second -1 each
    // The fraction of the day to the millisecond: receivers at 5 or 10 Hz
    // give fix times between whole seconds, and the raw file keeps them.
    constexpr long long kMsPerDay = 86400000;
    const double fraction = std::fabs(time.m_dt - std::trunc(time.m_dt));
    const long long ms = std::llround(fraction * static_cast<double>(kMsPerDay)) % kMsPerDay;
    const long long seconds = ms / 1000;
    const long long hour = seconds / 3600, minute = seconds / 60 % 60, second = seconds % 60;
    return static_cast<double>((hour * 100 + minute) * 100 + second) + static_cast<double>(ms % 1000) / 1000.0;
}

namespace {

// The stored point keeps the position it was measured at (latitude,
// longitude, ellipsoidal height and their deviations), as its raw records
// do: a localisation pair takes its GNSS side from there. A position not
// known (not finite) leaves the point none. Null when the store has no
// such point.
CgPoint* KeepGeodetic(CSvPnts* store, const Pnt& point, const G2DataPosGeod& p)
{
    CgPoint* stored = store ? store->FindPoint(point.GetIdTxt()) : nullptr;
    if (stored && !(std::isfinite(p.m_Latitude) && std::isfinite(p.m_Longitude) && std::isfinite(p.m_Height)))
        stored->ClearGeodetic();
    else if (stored)
        stored->SetGeodetic(p.m_Latitude, p.m_Longitude, p.m_Height, p.m_SigmaLatitude, p.m_SigmaLongitude,
                            p.m_SigmaHeight);
    return stored;
}

} // namespace

int G2::StorePoint(Pnt& point, G2DataStatistics& statistics, int averaging, G2Data& data, COleDateTime start,
                   COleDateTime end, int postProcessingValid, double offset1, double offset2, double offset3,
                   double offset6, double offset7, int toleranceOverride, double offset4, double offset5,
                   LPCTSTR id, const G2DataPosGeod* pointPosition)
{
    CVLBaseApp* app = GetVLBaseApp();
    CSvPnts* store = app ? app->GetPnts() : nullptr;
    CgPoint* stored = KeepGeodetic(store, point, pointPosition ? *pointPosition : statistics.m_Position);
    if (point.GetIdTxt().IsEmpty() && id && *id)
        point.SetIdTxt(id);
    statistics.m_StartTime = start;
    statistics.m_EndTime = end;
    if (postProcessingValid == 1)
        statistics.m_PostProcessingValid = 1;
    const double phaseCentre = ToProjectUnit(m_Config.GetAntennaHeight(1));
    const double entered = ToProjectUnit(m_Config.GetAntennaHeight(0));
    if (CTDSRaw* raw = app ? app->GetZIRRaw() : nullptr) {
        const G2DataStatistics copy = statistics;
        raw->WriteGnssPoint(point, phaseCentre, entered, TimeOfDayCode(data), &copy, offset1, offset2, offset3,
                            offset4, offset5, offset6, offset7, averaging, toleranceOverride);
    }
    return stored ? 1 : 0;
}

int G2::WriteStakedEpoch(Pnt& point)
{
    CVLBaseApp* app = GetVLBaseApp();
    CTDSRaw* raw = app ? app->GetZIRRaw() : nullptr;
    G2Data data;
    if (!raw || GetCurrentData(data) != 1)
        return 0;
    G2DataStatistics statistics;
    data.MakeStatistics(statistics);
    raw->WriteGnssPoint(point, ToProjectUnit(m_Config.GetAntennaHeight(1)), ToProjectUnit(m_Config.GetAntennaHeight(0)),
                        TimeOfDayCode(data), &statistics, 0.0, 90.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1, 0);
    return 1;
}

void G2::AutoRecordPosition(const G2Data& data)
{
    AutoEpoch epoch;
    const int accepted = m_Position.AcceptAutoStorePosition(data, &epoch.north, &epoch.east, &epoch.elev);
    m_AutoRejection = m_Position.GetLastAutoStoreRejection();
    if (accepted != 1)
        return;
    data.MakeStatistics(epoch.statistics);
    epoch.timeCode = TimeOfDayCode(data);
    {
        std::lock_guard<std::mutex> guard(m_EpochLock);
        if (m_Epochs.size() >= kMaxQueuedEpochs)
            m_Epochs.pop_front();
        m_Epochs.push_back(std::move(epoch));
    }
    Post(GetAutoStoreMessage());
}

int G2::StoreQueuedEpochs()
{
    int stored = 0;
    for (;;) {
        AutoEpoch epoch;
        {
            std::lock_guard<std::mutex> guard(m_EpochLock);
            if (m_Epochs.empty())
                break;
            epoch = std::move(m_Epochs.front());
            m_Epochs.pop_front();
        }
        // Recording ended (or the receiver went) while the epoch waited.
        if (m_AutoRecording.load() != 1 || m_Connected.load() != 1)
            continue;
        stored += StoreAutoEpoch(epoch);
    }
    return stored;
}

int G2::StoreAutoEpoch(const AutoEpoch& epoch)
{
    CVLBaseApp* app = GetVLBaseApp();
    CSvPnts* store = app ? app->GetPnts() : nullptr;
    TraverseCtrlBase* traverse = app ? app->GetTraverseCtrlBase() : nullptr;
    if (!store)
        return 0;
    CPointsServices& points = PointsServices::Get();
    Pnt point;
    point.SetIdTxt(traverse ? traverse->GetPointId() : CString());
    CString description;
    points.GetTopoDescription(description);
    // While group codes are active the point takes the current code.
    GroupCodeDescription(description);
    point.SetDesc(description);
    point.y = epoch.north;
    point.x = epoch.east;
    point.z = epoch.elev;
    const int surface = GnssServices::Get().IsDtmExcludedFeature(description) == 1 ? 2 : 1;
    m_FirstAutoPoint = 0;
    const int line = points.GetLineToggle();
    if (store->StorePoint(point, 1, 1, crds_roleMeas(), surface, 0, 1, 0, line, 1, 0, L"") != 1)
        return 0;
    KeepGeodetic(store, point, epoch.statistics.m_Position);
    if (traverse)
        traverse->SetPointId(point.GetIdTxt(), 1, 1);

    G2DataStatistics statistics = epoch.statistics;
    DepthSounder* sounder = m_pDriver ? m_pDriver->GetDepthSounder() : nullptr;
    double depth = 0.0;
    CString sounderLine;
    int sounderStatus = 0;
    if (sounder && sounder->IsRunning() && sounder->GetDepth(&depth, &sounderLine, &sounderStatus) == 1) {
        const DepthSounderSettings& water = m_Config.GetActiveProfile()->DepthSounder;
        statistics.SetDepth(ToProjectUnit(depth), sounderLine, water.WaterElevationApply,
                            ToProjectUnit(water.WaterElevationValue));
    }
    ++m_AutoRecorded;
    if (CTDSRaw* raw = app->GetZIRRaw())
        raw->WriteGnssPoint(point, ToProjectUnit(m_Config.GetAntennaHeight(1)),
                            ToProjectUnit(m_Config.GetAntennaHeight(0)), epoch.timeCode, &statistics, 0.0, 90.0, 0.0,
                            0.0, 0.0, 0.0, 0.0, 0, 0);

    // The point joins the current figure by the line command; a point on
    // an arc is one point, after it the line goes on straight.
    const int figure = line != 0 ? AddShotToFigure(point, line) : 0;
    if (line == kLinePointOnArc)
        points.SetLineToggle(kLineStraight);
    GroupCodePointStored(figure);
    RedrawMapUnlessFollowing();
    app->PlayEventSound(2);
    return 1;
}
