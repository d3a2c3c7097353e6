// Stand-in for the map grid and 3D display settings dialog until the map
// subsystem builds it; the main frame owns one for the whole run. It holds
// the map grid of the open project, which the project settings file keeps.
#pragma once

class C3DSettingsDlg {
public:
    // A grid value that was never set; an unset origin X means "no grid".
    static constexpr double kGridUnset = -99999999.0;

    C3DSettingsDlg() = default;
    virtual ~C3DSettingsDlg() = default;

    // Map grid: origin (X, Y, Z), extent in X and Y, spacing in X and Y.
    double m_GridHorzOriginX = kGridUnset;
    double m_GridHorzOriginY = kGridUnset;
    double m_GridHorzOriginZ = kGridUnset;
    double m_GridHorzLengthX = kGridUnset;
    double m_GridHorzLengthY = kGridUnset;
    double m_GridHorzIntervalX = kGridUnset;
    double m_GridHorzIntervalY = kGridUnset;
};
