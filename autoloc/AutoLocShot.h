// One shot of an auto-location search: the observation as the instrument
// returned it, the point computed from it and, for searches along a line,
// where the hit lies against that line.
#pragma once

#include "Pnt.h"
#include "Shot.h"

class CAutoLocShot {
public:
    CAutoLocShot() = default;
    CAutoLocShot(const Shot& observation, const Pnt& point) : m_Obs(observation), m_Point(point) {}

    Shot m_Obs;
    Pnt m_Point;
    // 1 when the hit lies nearer the station than the sight line's crossing
    // with the line searched along.
    int m_Short = 0;
    // Signed plan distance along the line from the first shot's crossing.
    double m_Station = 0.0;
    // Plan distance of the hit from the line.
    double m_Offset = 0.0;
};
