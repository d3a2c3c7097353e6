// The mean orientation of several backsights (see the header).
#include "MultiBacksight.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kRadToDeg = 180.0 / std::numbers::pi;

// Into [-180, 180]: a correction just west of north and one just east of it
// then mean to north, not south.
double Signed(double angle)
{
    if (angle > 180.0)
        angle -= 360.0;
    if (angle < -180.0)
        angle += 360.0;
    return angle;
}

} // namespace

double CMultiBacksight::Azimuth(double stationEast, double stationNorth, double targetEast, double targetNorth)
{
    double a = std::atan2(targetEast - stationEast, targetNorth - stationNorth) * kRadToDeg;
    if (a < 0.0)
        a += 360.0;
    return a;
}

void CMultiBacksight::AddBacksight(const Pnt& point, const Shot& observation)
{
    m_BacksightPoints.push_back(point);
    m_BacksightObs.push_back(observation);
    m_Used.push_back(1);
    m_Selected.push_back(m_BacksightPoints.size() == 1 ? 1 : 0);
}

bool CMultiBacksight::ComputeCorrection(int mode, double& mean, double& standardDeviation)
{
    const std::size_t count = m_BacksightPoints.size();
    auto used = [&](std::size_t i) { return i < m_Used.size() && i < m_BacksightObs.size() && m_Used[i] == 1; };
    const double sE = m_Station.x;
    const double sN = m_Station.y;

    // The azimuth and distance of each backsight, computed once for the
    // mean and the residuals.
    std::vector<double> azimuths(count);
    std::vector<double> distances(count);
    double total = 0.0;
    int n = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const Pnt& p = m_BacksightPoints[i];
        azimuths[i] = Azimuth(sE, sN, p.x, p.y);
        if (used(i)) {
            const double dE = p.x - sE;
            const double dN = p.y - sN;
            distances[i] = std::sqrt(dE * dE + dN * dN);
            total += distances[i];
            ++n;
        }
    }
    // All used backsights at the station give no distance to weight by:
    // they are weighted equally instead of dividing 0 by 0.
    const bool weighted = mode == 1 && total > 0.0;

    // The corrections are meaned as differences from the first used one, so
    // that corrections either side of north, or of south, mean to the
    // direction between them and never to the opposite one.
    mean = 0.0;
    double base = 0.0;
    bool haveBase = false;
    for (std::size_t i = 0; i < count; ++i) {
        if (!used(i))
            continue;
        const double c = azimuths[i] - m_BacksightObs[i].m_HzAngle;
        if (!haveBase) {
            base = c;
            haveBase = true;
        }
        const double d = std::remainder(c - base, 360.0);
        mean += weighted ? d / total * distances[i] : d / n;
    }
    if (haveBase) {
        mean = std::fmod(base + mean, 360.0);
        if (mean < 0.0)
            mean += 360.0;
    }

    standardDeviation = 0.0;
    m_Corrections.clear();
    m_Residuals.clear();
    double squares = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const double reading = i < m_BacksightObs.size() ? m_BacksightObs[i].m_HzAngle : 0.0;
        double k = azimuths[i] - reading;
        if (k < 0.0)
            k += 360.0;
        m_Corrections.push_back(k);
        const double r = Signed(mean - k);
        m_Residuals.push_back(r);
        if (used(i))
            squares += r * r;
    }
    if (squares == 0.0)
        return false;
    standardDeviation = std::sqrt(squares / n);
    return true;
}
