// The mean orientation of a station oriented on several backsight points.
//
// For every backsight the orientation correction is its grid azimuth from
// the station minus the horizontal circle reading observed on it; the
// corrections of the backsights in use are meaned (optionally weighted by
// their distance from the station), and each backsight's residual against
// the mean and the spread of the residuals are kept for display. The
// multiple-backsight dialog owns one and fills it.
#pragma once

#include "Pnt.h"
#include "Shot.h"

#include <vector>

class CMultiBacksight {
public:
    CMultiBacksight() = default;
    ~CMultiBacksight() = default;

    // Grid azimuth from the station to the target, degrees clockwise from
    // grid north, in [0, 360).
    static double Azimuth(double stationEast, double stationNorth, double targetEast, double targetNorth);

    // The mean correction in [0, 360) and the population standard deviation
    // of the used backsights' residuals; refills the corrections and
    // residuals of every backsight. Mode 1 weights each used backsight by
    // its horizontal distance from the station (equal weights when they are
    // all at the station), any other mode weights them equally. False when
    // no residual of a used backsight differs from zero (sd is then 0).
    bool ComputeCorrection(int mode, double& mean, double& standardDeviation);

    // The number of backsights (the length of the points).
    int GetCount() const { return static_cast<int>(m_BacksightPoints.size()); }
    // Appends a backsight (used; selected when it is the first).
    void AddBacksight(const Pnt& point, const Shot& observation);

    std::vector<Pnt> m_BacksightPoints;
    std::vector<Shot> m_BacksightObs;
    std::vector<double> m_Corrections;   // degrees, [0, 360)
    std::vector<double> m_Residuals;     // degrees, [-180, 180]
    std::vector<int> m_Used;             // 1 takes part in the mean
    std::vector<int> m_Selected;         // 1 the single backsight chosen
    Pnt m_Station;
};
