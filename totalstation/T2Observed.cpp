// Heights of the driver and the least form of its point computation.
#include "T2.h"

#include "Orientate.h"
#include "Pnt.h"
#include "Shot.h"

#include <cmath>
#include <numbers>

// Returns 1 with the point filled in, otherwise 0. Without a defined station all coordinates
// become kUnset, so old values cannot pass for a result.
int T2::ComputeObservedPoint(const Shot& shot, const COrientate& orientation, double instrumentHeight,
                             Pnt* point) const
{
    if (!point)
        return 0;
    const Pnt& station = orientation.m_Station;
    if (!orientation.m_StationSet || !station.IsDefined()) {
        point->x = point->y = point->z = Pnt::kUnset;
        return 0;
    }
    constexpr double rad = std::numbers::pi / 180.0;
    // Subtracting the backsight reading orients the circle: backsight azimuth 90, backsight
    // reading 10 and shot reading 40 give azimuth 120. Without a backsight shot the reading counts
    // as 0.
    const double circle = orientation.m_BacksightShot ? orientation.m_BacksightObs.m_HzAngle : 0.0;
    const double azimuth = (orientation.m_BacksightAzimuth + shot.m_HzAngle - circle) * rad;
    const double zenith = shot.m_VAngle * rad;
    const double hd = shot.m_SlopeDist * std::sin(zenith);
    point->x = station.x + hd * std::sin(azimuth);
    point->y = station.y + hd * std::cos(azimuth);
    point->z = station.z == Pnt::kUnset
                   ? Pnt::kUnset
                   : station.z + instrumentHeight - shot.m_TargetHeight + shot.m_SlopeDist * std::cos(zenith);
    return 1;
}
