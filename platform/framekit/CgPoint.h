// A stored point of the project's point collection: name, description,
// easting, northing and elevation. The point store owns it; other code holds
// plain pointers. Coordinates hold the unset value -99999999.0 when missing.
#pragma once

#include "Pnt.h"
#include "WinString.h"
#include "WinTypes.h"

class CgPoint {
public:
    static constexpr double kUnset = -99999999.0;

    CgPoint() = default;
    CgPoint(LPCTSTR name, double easting, double northing, double elevation, LPCTSTR desc = nullptr);
    virtual ~CgPoint() = default;

    CString getName() const { return m_Name; }
    void setName(LPCTSTR name) { m_Name = name ? name : _T(""); }
    CString getDesc() const { return m_Desc; }
    void setDesc(LPCTSTR desc) { m_Desc = desc ? desc : _T(""); }

    double getEasting() const { return m_x; }
    double getNorthing() const { return m_y; }
    double getElevation() const { return m_z; }
    void setEasting(double value) { m_x = value; }
    void setNorthing(double value) { m_y = value; }
    void setElevation(double value) { m_z = value; }

    // Copies the point into a value: id, description, coordinates, and the
    // value then designates this point.
    void getPnt(Pnt& out);
    Pnt getPnt();

    // Azimuth in decimal degrees, clockwise from north, in [0, 360), from
    // this point to the other. Coincident points give 0. The unset value when
    // the other point is null or either lacks easting or northing.
    double Direction(const CgPoint& other) const;
    double Direction(const CgPoint* other) const;

    // Distance to the other point in the coordinate unit. Mode 0: the plan
    // (horizontal) distance. Mode 1: the spatial distance when both points
    // have an elevation, else the plan distance. The unset value when the
    // other point is null or either lacks easting or northing.
    double Distance(const CgPoint& other, int mode) const;
    double Distance(const CgPoint* other, int mode) const;

private:
    CString m_Name;
    CString m_Desc;
    double m_x = kUnset;   // easting
    double m_y = kUnset;   // northing
    double m_z = kUnset;   // elevation
};
