/*
 * Collects the observations of one point and derives a plain mean, a 1/sigma weighted mean,
 * deviations and residuals from them. No result is kept: the caller receives a mean and passes it
 * on to ComputeStdDev or ComputeResidual, so it must be computed again after an observation or a
 * used flag changes. Throughout, an elevation equal to the unset value is kept out of the height
 * sums while its plan coordinates still count.
 */
#include "CoordAverager.h"

#include "CgPoint.h"
#include "Cogo.h"
#include "TraverseCtrlBase.h"
#include "VLBaseApp.h"

#include <cmath>

namespace {

constexpr double kUnset = Pnt::kUnset;
// An absolute bound that guards the divisions by deviations and by weight sums: a deviation of
// 1e-13 counts as zero.
constexpr double kTiny = 1e-12;

bool NearZero(double v)
{
    return std::fabs(v) < kTiny;
}

} // namespace

// ---- CCoordAv_Point --------------------------------------------------------------------

void CCoordAv_Point::Set(const Pnt& point, int used, int source, LPCTSTR time)
{
    m_Pnt = point;
    m_Used = used;
    m_Source = source;
    m_Time = time ? time : L"";
}

void CCoordAv_Point::SetGnssDetails(double pdop, int satellites, double sdN, double sdE, double sdZ,
                                    LPCTSTR solution)
{
    m_Pdop = pdop;
    m_Satellites = satellites;
    m_SdN = sdN;
    m_SdE = sdE;
    m_SdZ = sdZ;
    m_Solution = solution ? solution : L"";
}

CString CCoordAv_Point::SourceToText(int source)
{
    return source == AVG_SOURCE_GNSS ? CString(L"GNSS") : source == AVG_SOURCE_TS ? CString(L"TS") : CString(L"User");
}

int CCoordAv_Point::TextToSource(const CString& text)
{
    if (text.CompareNoCase(L"GNSS") == 0)
        return AVG_SOURCE_GNSS;
    if (text.CompareNoCase(L"TS") == 0)
        return AVG_SOURCE_TS;
    return AVG_SOURCE_USER;
}

// ---- CCoordAverager --------------------------------------------------------------------

CCoordAverager::CCoordAverager(const CCoordAverager& other)
{
    *this = other;
}

// Clones each observation, so that the two averagers can be edited independently; the point itself
// is not owned and stays shared.
CCoordAverager& CCoordAverager::operator=(const CCoordAverager& other)
{
    // Without this check the clear below would empty the very list that is to be copied.
    if (this == &other)
        return *this;
    m_Observations.clear();
    m_pPoint = other.m_pPoint;
    m_Method = other.m_Method;
    m_Stored = other.m_Stored;
    for (const auto& obs : other.m_Observations)
        m_Observations.push_back(std::make_unique<CCoordAv_Point>(*obs));
    return *this;
}

// On a match the existing observation comes back unchanged and the used flag, source and time
// passed in are ignored. The pointer stays valid while the list grows, because the vector moves
// only the owning pointers; clearing or assigning the averager ends it.
CCoordAv_Point* CCoordAverager::AddObservation(const Pnt& point, int used, int source, LPCTSTR time)
{
    for (const auto& obs : m_Observations)
        if (obs->m_Pnt == point)
            return obs.get();
    auto obs = std::make_unique<CCoordAv_Point>();
    obs->Set(point, used, source, time);
    m_Observations.push_back(std::move(obs));
    return m_Observations.back().get();
}

const Pnt* CCoordAverager::GetObservationPnt(int i) const
{
    const CCoordAv_Point* obs = GetObservation(i);
    return obs ? obs->GetPnt() : nullptr;
}

int CCoordAverager::IsObservationUsed(int i) const
{
    const CCoordAv_Point* obs = GetObservation(i);
    return obs ? obs->m_Used : 0;
}

void CCoordAverager::SetObservationUsed(int i, int used)
{
    if (CCoordAv_Point* obs = GetObservation(i))
        obs->m_Used = used;
}

int CCoordAverager::GetPointName(CString* name) const
{
    if (!m_pPoint)
        return 0;
    if (name)
        *name = m_pPoint->getName();
    return 1;
}

// Unused observations count here too: one switched-off TS observation is enough to return 0. The
// stored method is not altered.
int CCoordAverager::GetMethod() const
{
    for (const auto& obs : m_Observations)
        if (obs->m_Source != AVG_SOURCE_GNSS)
            return 0;
    return m_Method;
}

// The returned count is that of the plan coordinates. With elevations 10, unset and 12 the height
// is 22 / 2 = 11, yet 3 is returned.
int CCoordAverager::ComputeStandardMean(Pnt& mean) const
{
    mean.SetCoords(kUnset, kUnset, kUnset);
    double e = 0.0, n = 0.0, z = 0.0;
    int count = 0, withZ = 0;
    for (const auto& obs : m_Observations) {
        if (obs->m_Used != 1)
            continue;
        e += obs->m_Pnt.x;
        n += obs->m_Pnt.y;
        ++count;
        // The unset elevation of a plan-only observation never enters the mean.
        if (obs->m_Pnt.z != kUnset) {
            z += obs->m_Pnt.z;
            ++withZ;
        }
    }
    if (count > 0)
        mean.SetCoords(e / count, n / count, withZ > 0 ? z / withZ : kUnset);
    if (CVLBaseApp* app = GetVLBaseApp())
        if (TraverseCtrlBase* traverse = app->GetTraverseCtrlBase())
            mean.SetIdTxt(traverse->GetPointId());
    return count;
}

// Northings 100 and 103 with deviations 0.01 and 0.02 get weights 100 and 50 of 150, so the mean
// is 101. Two passes are needed because each share depends on the complete sum.
int CCoordAverager::ComputeWeightedMean(Pnt& mean) const
{
    mean.SetCoords(0.0, 0.0, 0.0);
    std::vector<const CCoordAv_Point*> qualifying;
    double sn = 0.0, se = 0.0, sz = 0.0;
    for (const auto& obs : m_Observations) {
        // One zero deviation drops the whole observation, even a zero height deviation on a
        // plan-only one.
        if (!obs->m_Used || NearZero(obs->m_SdN) || NearZero(obs->m_SdE) || NearZero(obs->m_SdZ))
            continue;
        qualifying.push_back(obs.get());
        sn += 1.0 / obs->m_SdN;
        se += 1.0 / obs->m_SdE;
        // Elevation weights are formed over the observations that have one.
        if (obs->m_Pnt.z != kUnset)
            sz += 1.0 / obs->m_SdZ;
    }
    const int count = static_cast<int>(qualifying.size());
    if (count == 0 || NearZero(sn) || NearZero(se)) {
        mean.SetCoords(kUnset, kUnset, kUnset);
        return 0;
    }
    for (const CCoordAv_Point* obs : qualifying) {
        mean.y += (1.0 / obs->m_SdN) / sn * obs->m_Pnt.y;
        mean.x += (1.0 / obs->m_SdE) / se * obs->m_Pnt.x;
        if (!NearZero(sz) && obs->m_Pnt.z != kUnset)
            mean.z += (1.0 / obs->m_SdZ) / sz * obs->m_Pnt.z;
    }
    // The height still holds the 0.0 it started from, which would read as a real elevation.
    if (NearZero(sz))
        mean.z = kUnset;
    return count;
}

// Divides by the count itself: northings 10 and 14 about a mean of 12 give sqrt(8 / 2) = 2.
int CCoordAverager::ComputeStdDev(const Pnt& mean, double* north, double* east, double* elevation) const
{
    if (!north || !east || !elevation)
        return 0;
    *north = *east = *elevation = kUnset;
    double sn = 0.0, se = 0.0, sz = 0.0;
    int count = 0, withZ = 0;
    for (const auto& obs : m_Observations) {
        if (obs->m_Used != 1)
            continue;
        sn += (obs->m_Pnt.y - mean.y) * (obs->m_Pnt.y - mean.y);
        se += (obs->m_Pnt.x - mean.x) * (obs->m_Pnt.x - mean.x);
        ++count;
        if (obs->m_Pnt.z != kUnset && mean.z != kUnset) {
            sz += (obs->m_Pnt.z - mean.z) * (obs->m_Pnt.z - mean.z);
            ++withZ;
        }
    }
    if (count > 0) {
        *north = std::sqrt(sn / count);
        *east = std::sqrt(se / count);
        if (withZ > 0)
            *elevation = std::sqrt(sz / withZ);
    }
    return count;
}

int CCoordAverager::ComputeResidual(const Pnt& mean, int i, Pnt& residual) const
{
    residual.SetCoords(kUnset, kUnset, kUnset);
    const CCoordAv_Point* obs = GetObservation(i);
    if (!mean.IsDefined() || !obs || obs->m_Used != 1)
        return 0;
    residual.x = dist(mean, obs->m_Pnt, 1);
    if (mean.z != kUnset && obs->m_Pnt.z != kUnset)
        residual.z = mean.z - obs->m_Pnt.z;
    return 1;
}
