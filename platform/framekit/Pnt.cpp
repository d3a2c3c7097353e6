#include "Pnt.h"

#include <cmath>

Pnt::Pnt(LPCTSTR id, double easting, double northing, double elevation)
    : x(easting), y(northing), z(elevation), m_Id(id ? id : _T(""))
{
}

void Pnt::InitPnt()
{
    Clear();
    x = y = z = 0.0;
}

void Pnt::Clear()
{
    m_pPoint = nullptr;
    m_Stored = 0;
    x = y = z = kUnset;
    m_Id.Empty();
    m_Desc.Empty();
    m_Note.Empty();
}

namespace {

bool Agree(double a, double b, double tolerance)
{
    if (a == Pnt::kUnset || b == Pnt::kUnset)
        return a == b;
    return std::fabs(a - b) <= tolerance;
}

} // namespace

int Pnt::CompareCoords(double easting, double northing, double elevation, double tolerance) const
{
    return Agree(x, easting, tolerance) && Agree(y, northing, tolerance) && Agree(z, elevation, tolerance) ? 1 : 0;
}

bool Pnt::operator==(const Pnt& other) const
{
    return m_pPoint == other.m_pPoint && x == other.x && y == other.y && z == other.z &&
           m_Stored == other.m_Stored && m_Id == other.m_Id && m_Desc == other.m_Desc && m_Note == other.m_Note;
}
