#include "Pnt.h"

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
    x = y = z = kUnset;
    m_Id.Empty();
    m_Desc.Empty();
    m_Note.Empty();
}
