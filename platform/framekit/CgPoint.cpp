#include "CgPoint.h"

#include "FStream.h"
#include "ModelBase.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

bool HasPlan(double e, double n) { return e != CgPoint::kUnset && n != CgPoint::kUnset; }

} // namespace

CgPoint::CgPoint(LPCTSTR name, double easting, double northing, double elevation, LPCTSTR desc)
    : m_Name(name ? name : _T("")), m_Desc(desc ? desc : _T("")), m_x(easting), m_y(northing), m_z(elevation)
{
}

void CgPoint::Init(const Pnt& value, int /*flag*/)
{
    m_Name = value.GetIdTxt();
    m_Desc = value.GetDesc();
    m_Code = value.GetDesc();
    m_Note = value.GetNote();
    m_x = value.x;
    m_y = value.y;
    m_z = value.z;
}

void CgPoint::getPnt(Pnt& out)
{
    out.m_pPoint = this;
    out.m_Stored = 1;
    out.SetIdTxt(m_Name);
    out.SetDesc(m_Desc);
    out.SetNote(m_Note);
    out.x = m_x;
    out.y = m_y;
    out.z = m_z;
}

Pnt CgPoint::getPnt()
{
    Pnt p;
    getPnt(p);
    return p;
}

double CgPoint::Direction(const CgPoint& other) const
{
    if (!HasPlan(m_x, m_y) || !HasPlan(other.m_x, other.m_y))
        return kUnset;
    const double de = other.m_x - m_x;
    const double dn = other.m_y - m_y;
    if (de == 0.0 && dn == 0.0)
        return 0.0;
    double az = std::atan2(de, dn) * 180.0 / kPi;
    if (az < 0.0)
        az += 360.0;
    if (az >= 360.0)
        az -= 360.0;
    return az;
}

double CgPoint::Direction(const CgPoint* other) const
{
    return other ? Direction(*other) : kUnset;
}

double CgPoint::Distance(const CgPoint& other, int mode) const
{
    if (!HasPlan(m_x, m_y) || !HasPlan(other.m_x, other.m_y))
        return kUnset;
    const double de = other.m_x - m_x;
    const double dn = other.m_y - m_y;
    if (mode == 1 && m_z != kUnset && other.m_z != kUnset) {
        const double dz = other.m_z - m_z;
        return std::sqrt(de * de + dn * dn + dz * dz);
    }
    return std::hypot(de, dn);
}

double CgPoint::Distance(const CgPoint* other, int mode) const
{
    return other ? Distance(*other, mode) : kUnset;
}

void CgPoint::CalcTraverse(CgPoint& out, double distance, double azimuth, double zenith) const
{
    if (!HasPlan(m_x, m_y))
        return;
    constexpr double kRad = 3.14159265358979323846 / 180.0;
    const double horizontal = distance * std::sin(zenith * kRad);
    out.m_x = m_x + horizontal * std::sin(azimuth * kRad);
    out.m_y = m_y + horizontal * std::cos(azimuth * kRad);
    out.m_z = m_z == kUnset ? kUnset : m_z + distance * std::cos(zenith * kRad);
}

void CgPoint::CalcTraverse(CgPoint& out, double distance, double azimuth) const
{
    CalcTraverse(out, distance, azimuth, 90.0);
    if (HasPlan(m_x, m_y))
        out.m_z = m_z;
}

void CgPoint::DrawCoord()
{
    if (auto* set = dynamic_cast<CgPoints*>(GetOwner()))
        set->DrawPoint(this);
}

void CgPoint::toXml(FStream& s)
{
    toXmlAs(s, "CgPoint");
}

void CgPoint::ReadAttributes(const char** attributes)
{
    CString value;
    if (xmlGetAttr(attributes, "name", &value))
        m_Name = value;
    if (xmlGetAttr(attributes, "desc", &value))
        m_Desc = value;
    if (xmlGetAttr(attributes, "code", &value))
        m_Code = value;
    if (xmlGetAttr(attributes, "timeStamp", &value))
        m_TimeStamp = value;
}

bool CgPoint::ReadText(const char* text)
{
    double v[3] = {0.0, 0.0, 0.0};
    const int n = vl::xml::ReadDoubles(text, v, 3);
    if (n < 2)
        return false;
    m_y = v[0];
    m_x = v[1];
    m_z = n >= 3 ? v[2] : kUnset;
    return true;
}

void CgPoint::toXmlAs(FStream& s, const char* element)
{
    auto attribute = [&](const char* name, const CString& value) {
        if (value.IsEmpty())
            return;
        s.write(" ");
        s.write(name);
        s.write("=\"");
        StringObject::streamOut(s, value);
        s.write("\"");
    };
    s.write("<");
    s.write(element);
    attribute("name", m_Name);
    attribute("desc", m_Desc);
    attribute("code", m_Code);
    attribute("timeStamp", m_TimeStamp);
    s.write(">");
    if (HasPlan(m_x, m_y)) {
        DoubleObject::streamOut(s, m_y);
        s.write(" ");
        DoubleObject::streamOut(s, m_x);
        if (m_z != kUnset) {
            s.write(" ");
            DoubleObject::streamOut(s, m_z);
        }
    }
    s.write("</");
    s.write(element);
    s.write(">");
}
