// Minimal orientation of the traverse controller until the instrument setup
// subsystem is built: the station and backsight points, the backsight azimuth
// and observation, the instrument height, their set flags, and the reset
// that clears them.
#pragma once

#include "Pnt.h"
#include "Shot.h"

class COrientate {
public:
    COrientate() = default;
    virtual ~COrientate() = default;

    // Clears station and backsight and their flags.
    void Reset()
    {
        m_StationSet = 0;
        m_AzimuthSet = 0;
        m_HeightSet = 0;
        m_BacksightShot = 0;
        m_Station.Clear();
        m_Backsight.Clear();
        m_BacksightAzimuth = 0.0;
        m_BacksightObs = Shot();
        m_InstrumentHeight = 0.0;
        ++m_ResetCount;
    }
    // The station and backsight points (null: not found, left unset).
    void SetStationPoint(const Pnt* point)
    {
        if (point) {
            m_Station = *point;
            m_StationSet = 1;
        }
    }
    void SetBacksightPoint(const Pnt* point)
    {
        if (point)
            m_Backsight = *point;
    }
    int HasBacksightPoint() const { return m_Backsight.IsDefined() ? 1 : 0; }
    // 1 when station, azimuth and height are set, and with backsight 1 also
    // the backsight shot.
    int IsComplete(int backsight) const
    {
        if (!m_StationSet || !m_AzimuthSet || !m_HeightSet)
            return 0;
        return backsight == 1 && !m_BacksightShot ? 0 : 1;
    }

    // The angle from circle readings to azimuths: the backsight azimuth less
    // the backsight shot's circle reading (0 without a backsight shot).
    double GetOrientationCorrection() const
    {
        return m_BacksightShot ? m_BacksightAzimuth - m_BacksightObs.m_HzAngle : m_BacksightAzimuth;
    }
    // The station point, or null when there is none.
    const Pnt* GetStationPnt() const { return m_StationSet ? &m_Station : nullptr; }

    int m_StationSet = 0;
    int m_AzimuthSet = 0;
    int m_HeightSet = 0;
    int m_BacksightShot = 0;
    int m_ResetCount = 0;
    Pnt m_Station;
    Pnt m_Backsight;
    double m_BacksightAzimuth = 0.0;   // decimal degrees
    Shot m_BacksightObs;               // backsight observation (m_BacksightShot: set)
    double m_InstrumentHeight = 0.0;   // project length unit
};
