// Minimal orientation of the traverse controller until the instrument setup
// subsystem is built: whether a station and a backsight are set, and the
// reset that clears them.
#pragma once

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
        ++m_ResetCount;
    }
    // 1 when station, azimuth and height are set, and with backsight 1 also
    // the backsight shot.
    int IsComplete(int backsight) const
    {
        if (!m_StationSet || !m_AzimuthSet || !m_HeightSet)
            return 0;
        return backsight == 1 && !m_BacksightShot ? 0 : 1;
    }

    int m_StationSet = 0;
    int m_AzimuthSet = 0;
    int m_HeightSet = 0;
    int m_BacksightShot = 0;
    int m_ResetCount = 0;
};
