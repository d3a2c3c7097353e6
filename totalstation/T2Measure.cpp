// Measuring: one measurement on request, the angles-only reading, the EDM
// mode, the continuous readings while the instrument tracks a prism, the
// point a shot reaches from the station setup, and the setting of the
// instrument's circle to the station orientation; the distance and full
// measurement commands, the fine adjustment, the tolerance check and the
// hand-over of tracking observations.
#include "T2.h"

#include "Orientate.h"
#include "Pnt.h"
#include "ProgressWnd.h"
#include "Shot.h"
#include "T2Host.h"

#include <cmath>
#include <numbers>

namespace {
constexpr double kRad = std::numbers::pi / 180.0;
// Earth radius (m) and refraction coefficient of the curvature and
// refraction correction.
constexpr double kEarthRadius = 6370000.0;
constexpr double kRefraction = 0.14;
} // namespace

// ---- The observed point ------------------------------------------------------------

int T2::ComputeObservedPoint(const Shot& shot, Pnt* pointOut, int keepShot, const COrientate* setup)
{
    if (!pointOut)
        return 0;
    T2Host* host = GetT2Host();
    COrientate own;
    if (!setup) {
        if (!host->GetCurrentSetup(&own))
            return 0;
        own.m_InstrumentHeight =
            GetTargetHeight(4) == kUnsetValue ? kUnsetValue : host->MetresToProjectLength(GetTargetHeight(4));
        own.m_StationSet = own.m_AzimuthSet = own.m_HeightSet = 1;
        setup = &own;
    }
    const Pnt& station = setup->m_Station;
    if (!setup->IsComplete(1) || !station.IsDefined() || shot.m_SlopeDist == kUnsetValue ||
        shot.m_HzAngle == kUnsetValue || shot.m_VAngle == kUnsetValue)
        return 0;

    const double zenith = shot.m_VAngle * kRad;
    double hd = shot.m_SlopeDist * std::sin(zenith);
    double vd = shot.m_SlopeDist * std::cos(zenith);
    if (host->GetCurvatureRefraction()) {
        const double radius = host->MetresToProjectLength(kEarthRadius);
        const double h = hd, v = vd;
        vd = v + (1.0 - kRefraction) * h * h / (2.0 * radius);
        hd = h - (2.0 - kRefraction) * h * v / (2.0 * radius);
    }
    const double azimuth =
        host->ApplyDirectionConvention(shot.m_HzAngle + setup->GetOrientationCorrection()) * kRad;
    const double scale = host->GetProjectScale();
    const double x = station.x + scale * std::sin(azimuth) * hd;
    const double y = station.y + scale * std::cos(azimuth) * hd;
    // Any unset operand leaves the elevation unset: an unset height must not
    // enter it as -99999999.
    const bool heightsSet = station.z != Pnt::kUnset && setup->m_InstrumentHeight != kUnsetValue &&
                            shot.m_TargetHeight != kUnsetValue;
    const double z = heightsSet ? station.z + setup->m_InstrumentHeight + vd - shot.m_TargetHeight : Pnt::kUnset;
    pointOut->SetCoords(x, y, z);
    {
        std::lock_guard<std::mutex> lock(m_LastPointLock);
        m_LastPointX = x;
        m_LastPointY = y;
        m_LastPointZ = z;
    }
    if (keepShot == 1)
        host->SetLastShot(shot);
    return 1;
}

int T2::GetLastPoint(Pnt* out) const
{
    std::lock_guard<std::mutex> lock(m_LastPointLock);
    if (!out || m_LastPointX == kUnsetValue || m_LastPointY == kUnsetValue || m_LastPointZ == kUnsetValue)
        return 0;
    out->SetCoords(m_LastPointX, m_LastPointY, m_LastPointZ);
    return 1;
}

int T2::GetTilt(TiltReading* out) const
{
    if (!out)
        return 0;
    out->ReplyStatus = Status.ReplyStatus.load();
    out->LengthTilt = Status.LengthTilt;
    out->CrossTilt = Status.CrossTilt;
    out->Range = TiltRange;
    return out->IsSet() ? 1 : 0;
}

// ---- Measuring (in progress) ------------------------------------------------------------

int T2::Measure(Shot* shot, int kind, CProgressWnd* progress, int* errorOut, int searchFirst)
{
    (void)shot;
    (void)kind;
    (void)progress;
    (void)searchFirst;
    if (errorOut)
        *errorOut = 0;
    return 0;
}

int T2::ReadAngles(Shot* shot, CProgressWnd* progress)
{
    (void)shot;
    (void)progress;
    return 0;
}

int T2::TurnBy(double dHz, double dV, int withAtr, CProgressWnd* progress, int* errorOut)
{
    (void)dHz;
    (void)dV;
    (void)withAtr;
    (void)progress;
    (void)errorOut;
    return 0;
}

int T2::SetEdmMode(int index, int send, CProgressWnd* progress)
{
    (void)index;
    (void)send;
    (void)progress;
    return 0;
}

int T2::PollTrackingData()
{
    return 0;
}

int T2::PollTrackMeasure()
{
    return 0;
}

int T2::UpdateTracking()
{
    return 0;
}

int T2::SetCircleToOrientation(CString* messageOut)
{
    (void)messageOut;
    return 0;
}

int T2::SetCircleToOrientationWithRetry()
{
    return 0;
}

int T2::StartDistance(CProgressWnd* progress)
{
    (void)progress;
    return 0;
}

int T2::SendClear()
{
    return 0;
}

int T2::MeasureDistance(Shot* shot, CProgressWnd* progress)
{
    (void)shot;
    (void)progress;
    return 0;
}

int T2::MeasureFull(Shot* shot, CProgressWnd* progress)
{
    (void)shot;
    (void)progress;
    return 0;
}

int T2::FineAdjust(CProgressWnd* progress)
{
    (void)progress;
    return 0;
}

int T2::CheckTolerances(int* flags, double dHz, double dV, double dDistance)
{
    (void)flags;
    (void)dHz;
    (void)dV;
    (void)dDistance;
    return 0;
}

void T2::PostObservation(const Shot& observation, const ObservationTarget* target)
{
    (void)observation;
    (void)target;
}
