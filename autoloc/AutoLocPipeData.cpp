#include "AutoLocPipeData.h"

#include "AutoLocShot.h"
#include "Cogo.h"
#include "DXFObject.h"

#include <cmath>

namespace {

// Degrees to radians as the line geometry has always converted them.
constexpr double kRad = 0.017453292519943334;
// A ray whose angle with the line has a smaller sine is taken as parallel.
constexpr double kParallelSine = 1e-12;

void Fill(Pnt& out, const double c[3])
{
    out.x = c[0];
    out.y = c[1];
    out.z = c[2];
}

} // namespace

CAutoLocPipeData::CAutoLocPipeData() { Reset(); }

CAutoLocPipeData::CAutoLocPipeData(const CAutoLocPipeData& other) { *this = other; }

CAutoLocPipeData& CAutoLocPipeData::operator=(const CAutoLocPipeData& other)
{
    if (this == &other)
        return *this;
    for (int i = 0; i < 3; ++i) {
        m_First[i] = other.m_First[i];
        m_Second[i] = other.m_Second[i];
    }
    m_FirstShotChoice = other.m_FirstShotChoice;
    m_FirstName = other.m_FirstName;
    m_SecondName = other.m_SecondName;
    m_FigureLink = other.m_FigureLink;
    SetWallPoints(other.m_pWall1.get(), other.m_pWall2.get());
    return *this;
}

CAutoLocPipeData::~CAutoLocPipeData() = default;

void CAutoLocPipeData::Reset()
{
    for (int i = 0; i < 3; ++i)
        m_First[i] = m_Second[i] = kCogoUnset;
    m_FirstName.Empty();
    m_SecondName.Empty();
    m_pWall1.reset();
    m_pWall2.reset();
}

void CAutoLocPipeData::SetFirstEnd(double easting, double northing, double elevation)
{
    m_First[0] = easting;
    m_First[1] = northing;
    m_First[2] = elevation;
}

void CAutoLocPipeData::SetSecondEnd(double easting, double northing, double elevation)
{
    m_Second[0] = easting;
    m_Second[1] = northing;
    m_Second[2] = elevation;
}

void CAutoLocPipeData::GetFirstEnd(Pnt& out) const { Fill(out, m_First); }

void CAutoLocPipeData::GetSecondEnd(Pnt& out) const { Fill(out, m_Second); }

void CAutoLocPipeData::GetMidpoint(Pnt& out) const
{
    double mid[3];
    for (int i = 0; i < 3; ++i)
        mid[i] = (m_Second[i] - m_First[i]) * 0.5 + m_First[i];
    Fill(out, mid);
}

bool CAutoLocPipeData::Ends(Pnt& first, Pnt& second) const
{
    GetFirstEnd(first);
    GetSecondEnd(second);
    return first.IsDefined() && second.IsDefined() && dist(first, second, 1) >= kMinLineLength;
}

bool CAutoLocPipeData::GetAzimuth(double& azimuth) const
{
    Pnt a, b;
    if (!Ends(a, b))
        return false;
    azimuth = azm(a, b);
    return true;
}

bool CAutoLocPipeData::IsAlong(double azimuth) const
{
    Pnt a, b;
    GetFirstEnd(a);
    GetSecondEnd(b);
    const double x = normang(azm(a, b) - azimuth);
    return x <= 1.0 || x >= 359.0;
}

bool CAutoLocPipeData::IntersectRay(const Pnt& start, double azimuth, Pnt& out) const
{
    Pnt first, second;
    if (!Ends(first, second) || !start.IsDefined())
        return false;
    // The sine rule in the triangle start, first end, crossing.
    const double b = azm(first, second);
    const double c = azm(start, first);
    const double d = dist(start, first, 1);
    const double e = normang(b - (c - 180.0));
    const double f = normang((azimuth + 180.0) - (b + 180.0));
    const double sinF = std::sin(f * kRad);
    if (!(std::fabs(sinF) >= kParallelSine))
        return false;
    const double s = std::sin(e * kRad) / sinF * d;
    Pnt q;
    dcalc_trav(start, azimuth, s, q, 1);
    q.z = first.z + dist(first, q, 1) / dist(first, second, 1) * (second.z - first.z);
    out.x = q.x;
    out.y = q.y;
    out.z = q.z;
    return true;
}

bool CAutoLocPipeData::ProjectPoint(const Pnt& point, double& offset, double& dz, Pnt& foot) const
{
    Pnt first, second;
    if (!Ends(first, second) || !point.IsDefined())
        return false;
    const double b = azm(first, second);
    const double c = azm(first, point);
    const double d = dist(first, point, 1);
    const double t = normang(c - b) * kRad;
    Pnt f;
    dcalc_trav(first, b, std::cos(t) * d, f, 1);
    double r = dist(first, f, 1) / dist(first, second, 1) * (second.z - first.z);
    if (!IsAlong(azm(first, f)))
        r = -r;
    f.z = first.z + r;
    offset = std::sin(t) * d;
    dz = f.z - point.z;
    foot.x = f.x;
    foot.y = f.y;
    foot.z = f.z;
    return true;
}

bool CAutoLocPipeData::PerpendicularFoot(const Pnt& start, double azimuth, const Pnt& point, Pnt& out) const
{
    double b = 0.0;
    Pnt x;
    if (!GetAzimuth(b) || !IntersectRay(start, azimuth, x))
        return false;
    const double a2 = dist(start, x, 1) - dist(start, point, 1) < -1e-12 ? normang(b + 90.0) : normang(b - 90.0);
    return IntersectRay(point, a2, out);
}

bool CAutoLocPipeData::MoveAlong(const CAutoLocShot& first, const CAutoLocShot& second, Pnt& point) const
{
    const double d = dist(first.m_Point, second.m_Point, 1);
    const double a = azm(second.m_Point, first.m_Point);
    double g = 0.0;
    if (!GetAzimuth(g))
        return false;
    if (!IsAlong(a))
        g = normang(g + 180.0);
    Pnt moved;
    dcalc_trav(point, g, d, moved, 1);
    point.x = moved.x;
    point.y = moved.y;
    return true;
}

void CAutoLocPipeData::OrderEndsFrom(const Pnt& point)
{
    Pnt a, b;
    GetFirstEnd(a);
    GetSecondEnd(b);
    if (dist(point, b, 1) - dist(point, a, 1) < -0.001)
        for (int i = 0; i < 3; ++i)
            std::swap(m_First[i], m_Second[i]);
}

void CAutoLocPipeData::SetSource(const CString& firstName, const CString& secondName, const SegmentPnt* segment)
{
    m_FirstName = firstName;
    m_SecondName = secondName;
    m_FigureLink = segment ? segment->key : -1;
}

void CAutoLocPipeData::SetWallPoints(const Pnt* first, const Pnt* second)
{
    m_pWall1.reset();
    m_pWall2.reset();
    if (first && second) {
        m_pWall1 = std::make_unique<Pnt>(*first);
        m_pWall2 = std::make_unique<Pnt>(*second);
    }
}

bool CAutoLocPipeData::GetWallPoints(Pnt& first, Pnt& second) const
{
    if (!m_pWall1 || !m_pWall2 || !m_pWall1->IsDefined() || !m_pWall2->IsDefined())
        return false;
    first.x = m_pWall1->x;
    first.y = m_pWall1->y;
    first.z = m_pWall1->z;
    second.x = m_pWall2->x;
    second.y = m_pWall2->y;
    second.z = m_pWall2->z;
    return true;
}
