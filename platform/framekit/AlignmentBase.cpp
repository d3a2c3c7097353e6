/*
 * Computes the plan geometry of alignment elements (lines, circular curves, spirals) and reads and
 * writes them, with their points, chains, station equations and alignment attributes, as LandXML.
 * Curves and spirals derive a placed form from their attributes and points in Geometry(), which is
 * kept until m_GeomValid is cleared; the queries for points, offsets, directions, boxes and
 * intersections work from it. Validate() writes the derived values back into the attributes, while
 * CalcCurv() and CalcSpiral() solve an element from the values marked as given. Azimuths are in
 * degrees clockwise from north, math angles in radians, and offsets are positive to the right.
 */
#include "AlignmentBase.h"

#include "CgPoint.h"
#include "Encoding.h"
#include "FStream.h"
#include "ModelBase.h"
#include "SurveyUtilityBase.h"
#include "VLBaseApp.h"
#include "WinNumber.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;
constexpr double kRadToDeg = 180.0 / kPi;

// fmod keeps the sign of its argument, so a negative remainder gets one full turn added: -pi/2
// becomes 3 pi/2. The curve code relies on this to get a sweep from the difference of two atan2
// results.
double Wrap2Pi(double a)
{
    a = std::fmod(a, kTwoPi);
    if (a < 0)
        a += kTwoPi;
    return a;
}

// Math angle (radians from east, counter-clockwise) of a direction given as
// an azimuth (degrees from north, clockwise), and back.
double MathToAz(double a)
{
    // East, math angle 0, gives 90 and north, pi/2, gives 0.
    return NormalizeAzimuth(90.0 - a * kRadToDeg);
}

// Returns false and leaves *value alone for blank or partly numeric text. INF is accepted here as
// an infinite value and the caller decides: ReadDoubleAttr refuses it, ReadRadiusAttr takes it as
// a straight side.
bool ParseNumber(const CString& text, double* value)
{
    std::wstring s(text.GetString());
    const auto first = s.find_first_not_of(L" \t\r\n");
    const auto last = s.find_last_not_of(L" \t\r\n");
    if (first == std::wstring::npos)
        return false;
    s = s.substr(first, last - first + 1);
    if (s == L"INF" || s == L"-INF") {
        *value = s[0] == L'-' ? -HUGE_VAL : HUGE_VAL;
        return true;
    }
    std::size_t used = 0;
    double v = 0;
    // The whole trimmed text has to be used up, so "12abc" is refused instead of being read as 12.
    if (!vl::num::ParseDouble(std::wstring_view(s), v, &used) || used != s.size() || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

// Length of a plan vector (survey coordinates neither overflow nor
// underflow here, so the plain square root serves and is much cheaper than
// hypot).
double PlanLength(double dx, double dy)
{
    return std::sqrt(dx * dx + dy * dy);
}

bool IsClockwiseText(const CString& text)
{
    return text.CompareNoCase(L"cw") == 0;
}
} // namespace

// Splits the text at white space and keeps the tokens that are finite numbers. The text is taken
// by its length and needs no terminating null. A token that does not parse is skipped and later
// ones move up: "10 x 20" gives 10 and 20.
std::vector<double> ReadElementNumbers(const char* text, int length)
{
    std::vector<double> values;
    if (!text || length <= 0)
        return values;
    std::string s(text, static_cast<std::size_t>(length));
    std::size_t i = 0;
    while (i < s.size()) {
        // isspace is undefined for negative arguments, which the bytes of non-ASCII text would be
        // where char is signed.
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])))
            ++i;
        std::size_t j = i;
        while (j < s.size() && !std::isspace(static_cast<unsigned char>(s[j])))
            ++j;
        if (j > i) {
            double v = 0;
            std::size_t used = 0;
            if (vl::num::ParseDouble(std::string_view(s.data() + i, j - i), v, &used) && used == j - i &&
                std::isfinite(v))
                values.push_back(v);
        }
        i = j;
    }
    return values;
}

// ---- Attribute helpers ------------------------------------------------------------

void WriteAttr(FStream& stream, const char* name, const CString& value, bool has)
{
    if (!has)
        return;
    stream.write(" ");
    stream.write(name);
    stream.write("=\"");
    StringObject::streamOut(stream, value);
    stream.write("\"");
}

void WriteAttr(FStream& stream, const char* name, double value, bool has)
{
    // An unset or non-finite value leaves the attribute out altogether, even when its flag says
    // there is one.
    if (!has || !std::isfinite(value) || value == kCogoUnset)
        return;
    stream.write(" ");
    stream.write(name);
    stream.write("=\"");
    DoubleObject::streamOut(stream, value);
    stream.write("\"");
}

void WriteStateAttr(FStream& stream, const char* name, int state, bool has)
{
    // The text is looked up before anything is written, so a state without a text leaves no
    // half-written attribute.
    const char* text = has ? EnumStateType::toString(state) : nullptr;
    if (!text)
        return;
    stream.write(" ");
    stream.write(name);
    stream.write("=\"");
    stream.write(text);
    stream.write("\"");
}

// *value changes just on success. Readers reuse one variable for many attributes and must
// therefore go by the return value.
bool ReadDoubleAttr(const char** attributes, const char* name, double* value)
{
    CString text;
    if (!Object::xmlGetAttr(attributes, name, &text))
        return false;
    double v = 0;
    if (!ParseNumber(text, &v) || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

namespace {
bool ReadStringAttr(const char** attributes, const char* name, CString* value)
{
    return Object::xmlGetAttr(attributes, name, value) != 0;
}

bool ReadStateAttr(const char** attributes, int* state)
{
    CString text;
    if (!Object::xmlGetAttr(attributes, "state", &text))
        return false;
    const int v = EnumStateType::parseString(text);
    if (v < 0)
        return false;
    *state = v;
    return true;
}

// Radius attribute: a number, or "INF" (also a radius of 0, which LandXML
// writers use for a straight side of a spiral).
bool ReadRadiusAttr(const char** attributes, const char* name, double* value, bool* infinite)
{
    // The sign of a radius is dropped, as the turning side comes from the rotation: "-50" gives
    // 50. For "INF" and "0" the infinite flag is set and the value is 0, so callers have to look
    // at the flag before dividing by the radius.
    CString text;
    if (!Object::xmlGetAttr(attributes, name, &text))
        return false;
    double v = 0;
    if (!ParseNumber(text, &v))
        return false;
    *infinite = !std::isfinite(v) || v == 0.0;
    *value = *infinite ? 0.0 : std::fabs(v);
    return true;
}

// A referenced point's coordinates live in the document, outside the element, so the FootBox
// methods give no box for an element with such a point. A missing point counts as having no
// reference.
bool HasPointReference(const PointType* p)
{
    return p && p->hasPntRef();
}

// The box of the points, widened by `grow` and by a margin for the rounding
// of the offsets computed at such coordinates.
bool FootBoxOf(const std::vector<double>& xs, const std::vector<double>& ys, double grow, double* west,
               double* south, double* east, double* north)
{
    // Needs at least one point and equally long lists.
    double x0 = xs[0], x1 = xs[0], y0 = ys[0], y1 = ys[0];
    for (std::size_t i = 1; i < xs.size(); ++i) {
        x0 = std::min(x0, xs[i]);
        x1 = std::max(x1, xs[i]);
        y0 = std::min(y0, ys[i]);
        y1 = std::max(y1, ys[i]);
    }
    const double size = std::max({std::fabs(x0), std::fabs(x1), std::fabs(y0), std::fabs(y1), x1 - x0, y1 - y0});
    // The relative part covers large coordinates: at 1,000,000 it is 0.00001, which with the fixed
    // 0.000001 gives a margin of 0.000011 on each side.
    const double margin = grow + 1e-6 + 1e-11 * size;
    *west = x0 - margin;
    *south = y0 - margin;
    *east = x1 + margin;
    *north = y1 + margin;
    return std::isfinite(*west) && std::isfinite(*south) && std::isfinite(*east) && std::isfinite(*north);
}
} // namespace

// ---- PointType ----------------------------------------------------------------------

PointType::PointType(double easting, double northing, double elevation)
{
    setEasting(easting);
    setNorthing(northing);
    // An unset elevation is not stored, so the point counts as having none.
    if (elevation != Pnt::kUnset)
        setElevation(elevation);
}

PointType& PointType::operator=(const PointType& other)
{
    if (this != &other) {
        m_PntRef = other.m_PntRef;
        m_HasPntRef = other.m_HasPntRef;
        m_N = other.m_N;
        m_E = other.m_E;
        m_Z = other.m_Z;
        m_HasN = other.m_HasN;
        m_HasE = other.m_HasE;
        m_HasZ = other.m_HasZ;
        // Reported after the fields have changed. Assigning a point to itself changes nothing and
        // is not reported.
        NotePlanGeometryEdit();
    }
    return *this;
}

// A point reference takes precedence over the point's own coordinates. It is resolved through the
// document of the context object, so without a context, a document or a placed point of that name
// the call fails, even if own coordinates exist. On success x is the easting, y the northing, and
// z may still be unset.
bool PointType::GetPnt(Pnt& out, Object* context) const
{
    if (m_HasPntRef) {
        LXDoc* doc = context ? context->GetLXDocParent() : nullptr;
        CgPoint* p = doc ? doc->FindCgPoint(m_PntRef) : nullptr;
        if (!p || p->getEasting() == Pnt::kUnset || p->getNorthing() == Pnt::kUnset)
            return false;
        out.x = p->getEasting();
        out.y = p->getNorthing();
        out.z = p->getElevation();
        out.SetIdTxt(m_PntRef);
        return true;
    }
    if (!m_HasN || !m_HasE)
        return false;
    out.x = m_E;
    out.y = m_N;
    out.z = m_HasZ ? m_Z : Pnt::kUnset;
    return true;
}

int PointType::IsPointStaked(const CgPoint* point, int useList)
{
    if (!point)
        return 0;
    const int role = point->getRole();
    return role == 3 || (useList && role == 8) ? 1 : 0;
}

// A point can be staked out when it has coordinates and does not count as staked yet. With useList
// it also needs a stake order above 0. Since role 8 counts as staked just with useList, such a
// point stays stakable without it.
int PointType::IsPointStakable(const CgPoint* point, int useList)
{
    if (!point || point->getEasting() == Pnt::kUnset || point->getNorthing() == Pnt::kUnset)
        return 0;
    if (IsPointStaked(point, useList))
        return 0;
    if (useList && point->GetStakeOrder() <= 0)
        return 0;
    return 1;
}

// Follows the same rules as GetPnt but skips the elevation and the id text. Line uses it for its
// distance and offset queries, so a change to how references are resolved belongs in both methods.
bool PointType::GetXY(double* easting, double* northing, Object* context) const
{
    if (m_HasPntRef) {
        LXDoc* doc = context ? context->GetLXDocParent() : nullptr;
        const CgPoint* p = doc ? doc->FindCgPoint(m_PntRef) : nullptr;
        if (!p || p->getEasting() == Pnt::kUnset || p->getNorthing() == Pnt::kUnset)
            return false;
        *easting = p->getEasting();
        *northing = p->getNorthing();
        return true;
    }
    if (!m_HasN || !m_HasE)
        return false;
    *easting = m_E;
    *northing = m_N;
    return true;
}

void PointType::SetPnt(const Pnt& p)
{
    // The reference has to go first, because GetPnt would otherwise keep returning the referenced
    // point instead of the new coordinates.
    resetPntRef();
    setEasting(p.x);
    setNorthing(p.y);
    if (p.z != Pnt::kUnset)
        setElevation(p.z);
    else
        m_HasZ = false;
}

void PointType::ReadText(const char* text, int length)
{
    // LandXML gives northing before easting: "100 200 5" sets northing 100, easting 200 and
    // elevation 5. A single number sets nothing.
    const std::vector<double> v = ReadElementNumbers(text, length);
    if (v.size() >= 2) {
        setNorthing(v[0]);
        setEasting(v[1]);
    }
    if (v.size() >= 3)
        setElevation(v[2]);
}

void PointType::ReadAttributes(const char** attributes)
{
    CString ref;
    // An empty reference is ignored, as it would hide the coordinates in the element's text.
    if (Object::xmlGetAttr(attributes, "pntRef", &ref) && !ref.IsEmpty())
        setPntRef(ref);
}

void PointType::toXml(FStream& stream, const char* elementName) const
{
    stream.write("<");
    stream.write(elementName);
    WriteAttr(stream, "pntRef", m_PntRef, m_HasPntRef);
    stream.write(">");
    // The coordinates are written beside a reference when both are stored. Without northing and
    // easting the element stays empty, which is also how a missing point is written.
    if (m_HasN && m_HasE) {
        DoubleObject::streamOut(stream, m_N);
        stream.write(" ");
        DoubleObject::streamOut(stream, m_E);
        if (m_HasZ) {
            stream.write(" ");
            DoubleObject::streamOut(stream, m_Z);
        }
    }
    stream.write("</");
    stream.write(elementName);
    stream.write(">");
}

// ---- CoordGeomType --------------------------------------------------------------------

AlignmentStation CoordGeomType::GetStartStation()
{
    // A stored start station wins over the one the alignment works out from the element's place in
    // it. With neither, the internal and the display station are both unset, and GetEndStation
    // passes that on.
    double internal = m_HasStaStart ? m_StaStart : kCogoUnset;
    Alignment* a = GetAlignmentFromParent();
    if (internal == kCogoUnset && a)
        internal = a->GetElementStartStation(this);
    const double display = a && internal != kCogoUnset ? a->ToDisplayStation(internal, 0, nullptr) : internal;
    return AlignmentStation(internal, display);
}

AlignmentStation CoordGeomType::GetEndStation()
{
    const AlignmentStation s = GetStartStation();
    if (s.GetInternalSta() == kCogoUnset)
        return s;
    // The end is the start plus getLength() in internal stations, which ignore equations. The
    // display station is then asked for with 1, where the start passes 0; AssignFromXML passes 1
    // as well for an equation's back station.
    const double internal = s.GetInternalSta() + getLength();
    Alignment* a = GetAlignmentFromParent();
    return AlignmentStation(internal, a ? a->ToDisplayStation(internal, 1, nullptr) : internal);
}

Alignment* CoordGeomType::GetAlignmentFromParent()
{
    // Climbs the owners to the nearest object of kind 1, the kind that the Alignment constructor
    // sets. The result is null for an element outside an alignment, and callers check for that.
    for (Object* o = GetOwner(); o; o = o->GetOwner())
        if (o->GetKind() == 1)
            return dynamic_cast<Alignment*>(o);
    return nullptr;
}

// The part of assignment shared by the element types. The owner is not touched, so a copy stays
// where it is. Types that keep computed geometry must clear m_GeomValid themselves afterwards, as
// Curve and Spiral do.
void CoordGeomType::AssignCommon(const CoordGeomType& o)
{
    m_StaStart = o.m_StaStart;
    m_HasStaStart = o.m_HasStaStart;
    m_Name = o.m_Name;
    m_HasName = o.m_HasName;
    m_Desc = o.m_Desc;
    m_HasDesc = o.m_HasDesc;
    m_State = o.m_State;
    m_HasState = o.m_HasState;
    m_OID = o.m_OID;
    m_HasOID = o.m_HasOID;
    m_Length = o.m_Length;
    m_HasLength = o.m_HasLength;
    // The points are copied, not shared, because each element owns its own and may move them.
    m_Start.reset(o.m_Start ? new PointType(*o.m_Start) : nullptr);
    m_End.reset(o.m_End ? new PointType(*o.m_End) : nullptr);
    SetKind(o.GetKind());
    NotePlanGeometryEdit();
    AttrChanged();
}

// An attribute that is absent or unreadable leaves its field as it was, so reading into a used
// element merges with the old values.
void CoordGeomType::ReadCommonAttributes(const char** a)
{
    CString text;
    double v = 0;
    int state = 0;
    if (ReadStringAttr(a, "name", &text))
        setName(text);
    if (ReadStringAttr(a, "desc", &text))
        setDesc(text);
    if (ReadStateAttr(a, &state))
        setState(state);
    if (ReadStringAttr(a, "oID", &text))
        setOID(text);
    if (ReadDoubleAttr(a, "staStart", &v))
        setStaStart(v);
    // A negative length is ignored, and the element then counts as having no stored length.
    if (ReadDoubleAttr(a, "length", &v) && v >= 0)
        setLength(v);
}

void CoordGeomType::WriteCommonAttributes(FStream& s, bool withLength)
{
    WriteAttr(s, "desc", m_Desc, m_HasDesc);
    if (withLength)
        WriteAttr(s, "length", getLength(), true);
    WriteAttr(s, "name", m_Name, m_HasName);
    WriteAttr(s, "staStart", m_StaStart, m_HasStaStart);
    WriteStateAttr(s, "state", m_State, m_HasState);
    WriteAttr(s, "oID", m_OID, m_HasOID);
}

// ---- ScaleOneScope ------------------------------------------------------------------

ScaleOneScope::ScaleOneScope(int keep)
{
    // While the scope lives, the scale is 1, so distances in the geometry code are taken unscaled.
    // A non-zero keep leaves the scale alone, for callers that want the current one.
    if (keep)
        return;
    CVLBaseApp* app = GetVLBaseApp();
    CSurveyUtilityBase* util = app ? app->UtilBase() : nullptr;
    if (!util)
        return;
    m_pUtil = util;
    // Saved before the change, since the destructor puts this value back.
    m_Saved = util->GetScale(0);
    util->SetScale(1.0, 0);
}

ScaleOneScope::~ScaleOneScope()
{
    // Runs on each way out of the calling method, early returns included. Nested scopes unwind in
    // reverse order, so the outermost one restores the original scale.
    if (m_pUtil)
        static_cast<CSurveyUtilityBase*>(m_pUtil)->SetScale(m_Saved, 0);
}

// ---- Line ---------------------------------------------------------------------------

Line::Line(Object* owner) : CoordGeomType(owner)
{
    SetKind(19);
}

double Line::getLength()
{
    // The stored length wins over the distance between the ends, even where the two differ.
    // Stations, the XML and FootBox follow it. Without a length or usable ends the result is 0.
    if (m_HasLength)
        return m_Length;
    double ax, ay, bx, by;
    return EndsXY(&ax, &ay, &bx, &by) ? PlanLength(bx - ax, by - ay) : 0.0;
}

double Line::getDir()
{
    if (m_HasDir)
        return m_Dir;
    Pnt a, b;
    if (m_Start && m_End && m_Start->GetPnt(a, this) && m_End->GetPnt(b, this))
        return azm(a, b);
    // The same 0 that a line running due north gives, so it cannot be told from an unknown
    // direction.
    return 0.0;
}

int Line::getPntAtDistanceOffset(Pnt& out, double distance, double offset, int keepScale)
{
    ScaleOneScope scale(keepScale);
    Pnt a, b;
    if (!m_Start || !m_End || !m_Start->GetPnt(a, this) || !m_End->GetPnt(b, this))
        return 0;
    if (!stacalc_lineXYZ(distance, offset, a, b, out))
        return 0;
    const double h = dist(a, b, 1);
    // The elevation follows the grade between the ends: with 10 and 20 on a line of 100, distance
    // 25 gives 12.5 and distance 150 extrapolates to 25. If either end has no elevation the
    // start's is passed on, set or not.
    out.z = (a.z != Pnt::kUnset && b.z != Pnt::kUnset) ? a.z + distance / h * (b.z - a.z) : a.z;
    return 1;
}

bool Line::EndsXY(double* ax, double* ay, double* bx, double* by)
{
    return m_Start && m_End && m_Start->GetXY(ax, ay, this) && m_End->GetXY(bx, by, this);
}

int Line::getDistanceOffsetAtPnt(double* distance, double* offset, double easting, double northing, int keepScale)
{
    ScaleOneScope scale(keepScale);
    // The straight through its ends, extended both ways: the distance from
    // the start along it and the offset to its right.
    double ax, ay, bx, by;
    if (!EndsXY(&ax, &ay, &bx, &by) || easting == Pnt::kUnset || northing == Pnt::kUnset)
        return 0;
    const double dx = bx - ax, dy = by - ay;
    const double len = PlanLength(dx, dy);
    // Written as a negation so that a NaN length is refused too, along with a line whose ends
    // coincide.
    if (!(len > 0.0) || !std::isfinite(len))
        return 0;
    // The distance is the projection on the line's direction, the offset the cross product with
    // it. For a line from (0, 0) north to (0, 10) and the point (3, 4), the distance is 40 / 10 =
    // 4 and the offset 30 / 10 = 3, to the right.
    const double px = easting - ax, py = northing - ay;
    if (distance)
        *distance = (px * dx + py * dy) / len;
    if (offset)
        *offset = (px * dy - py * dx) / len;
    return 1;
}

bool Line::BoundingCircle(double* cx, double* cy, double* radius)
{
    double ax, ay, bx, by;
    if (!EndsXY(&ax, &ay, &bx, &by))
        return false;
    *cx = 0.5 * (ax + bx);
    *cy = 0.5 * (ay + by);
    *radius = 0.5 * PlanLength(bx - ax, by - ay);
    return true;
}

bool Line::FootBox(double* west, double* south, double* east, double* north)
{
    // The feet lie on the straight through the ends, from the start over the
    // element's length (the stored one when there is one).
    double ax, ay, bx, by;
    if (!m_Start || !m_End || m_Start->hasPntRef() || m_End->hasPntRef() || !EndsXY(&ax, &ay, &bx, &by))
        return false;
    const double len = PlanLength(bx - ax, by - ay);
    const double L = getLength();
    if (!(len > 0.0) || !std::isfinite(len) || !std::isfinite(L))
        return false;
    // The far end follows getLength(), not the End point: with ends 100 apart and a stored length
    // of 120 the box reaches 20 past the End.
    const double ex = ax + (bx - ax) / len * L, ey = ay + (by - ay) / len * L;
    return FootBoxOf({ax, ex}, {ay, ey}, 0.0, west, south, east, north);
}

Line& Line::operator=(const Line& other)
{
    if (this != &other) {
        AssignCommon(other);
        m_Dir = other.m_Dir;
        m_HasDir = other.m_HasDir;
    }
    return *this;
}

void Line::ReadAttributes(const char** a)
{
    ReadCommonAttributes(a);
    double v = 0;
    if (ReadDoubleAttr(a, "dir", &v))
        setDir(NormalizeAzimuth(v));
}

void Line::toXml(FStream& s)
{
    s.write("<Line");
    WriteAttr(s, "desc", m_Desc, m_HasDesc);
    WriteAttr(s, "dir", m_Dir, m_HasDir);
    WriteAttr(s, "length", getLength(), true);
    WriteAttr(s, "name", m_Name, m_HasName);
    WriteAttr(s, "staStart", m_StaStart, m_HasStaStart);
    WriteStateAttr(s, "state", m_State, m_HasState);
    WriteAttr(s, "oID", m_OID, m_HasOID);
    s.write(">");
    // Start and End are written even when missing, then as empty elements.
    if (m_Start)
        m_Start->toXml(s, "Start");
    else
        PointType().toXml(s, "Start");
    if (m_End)
        m_End->toXml(s, "End");
    else
        PointType().toXml(s, "End");
    s.write("</Line>");
}

// ---- Curve --------------------------------------------------------------------------

Curve::Curve(Object* owner) : CoordGeomType(owner)
{
    SetKind(18);
    // Rotation 1 means clockwise; ReadAttributes stores 2 for the other direction.
    m_Rot = 1;
}

bool Curve::Geometry()
{
    if (m_GeomValid)
        return m_GeomOk;
    // Marked valid with a failed result first, so that each early return below keeps the failure.
    // An arc that cannot be placed is not tried again until something clears m_GeomValid.
    m_GeomValid = true;
    m_GeomOk = false;
    Pnt s;
    if (!m_Start || !m_Start->GetPnt(s, this))
        return false;
    const bool cw = m_Rot == 1;
    Pnt c, e;
    const bool hasEnd = m_End && m_End->GetPnt(e, this);
    bool hasCentre = m_Center && m_Center->GetPnt(c, this);
    // The stored radius serves just to find a missing centre. Once there is a centre, the radius
    // is measured from it to the start.
    double R = m_HasRadius && m_Radius > 0 && std::isfinite(m_Radius) ? m_Radius : 0.0;
    if (!hasCentre && R > 0) {
        if (hasEnd) {
            // Centre on the chord's perpendicular bisector, to the right of
            // the chord for a clockwise curve (the shorter arc unless the
            // stored length says otherwise).
            const double half = 0.5 * dist(s, e, 1);
            if (half <= 0 || half > R + 1e-9)
                return false;
            // max guards the root against a half chord that the tolerance above lets slightly past
            // the radius. Clockwise from (0, 0) to (0, 10) with radius 13, half is 5 and h is 12,
            // so the centre is (12, 5). A stored length above half the circumference, about 40.8,
            // moves it to (-12, 5).
            const double h = std::sqrt(std::max(0.0, R * R - half * half));
            const double mx = 0.5 * (s.x + e.x), my = 0.5 * (s.y + e.y);
            double ux = (e.x - s.x) / (2 * half), uy = (e.y - s.y) / (2 * half);
            bool major = m_HasLength && m_Length > kPi * R;
            // Right of the chord: (uy, -ux).
            double side = cw ? 1.0 : -1.0;
            if (major)
                side = -side;
            c.x = mx + side * h * uy;
            c.y = my - side * h * ux;
            hasCentre = true;
        } else if (m_HasDirStartAttr) {
            // The centre lies at a right angle to the start direction: for a clockwise curve
            // heading north with radius 10 it is 10 east of the start.
            const double a = (m_DirStartAttr + (cw ? 90.0 : -90.0)) * kDegToRad;
            c.x = s.x + R * std::sin(a);
            c.y = s.y + R * std::cos(a);
            hasCentre = true;
        }
    }
    if (!hasCentre)
        return false;
    const double r = std::hypot(s.x - c.x, s.y - c.y);
    if (!(r > 0.0) || !std::isfinite(r))
        return false;
    m_R = r;
    m_cx = c.x;
    m_cy = c.y;
    m_A0 = std::atan2(s.y - c.y, s.x - c.x);
    double sweep = 0;
    if (hasEnd) {
        const double a1 = std::atan2(e.y - c.y, e.x - c.x);
        // The sweep is measured in the turning direction, so it comes out positive for both
        // rotations. From math angle pi to pi/2 it is pi/2 clockwise and 3 pi/2 counter-clockwise.
        // Just the end's direction from the centre counts, not its distance.
        sweep = cw ? Wrap2Pi(m_A0 - a1) : Wrap2Pi(a1 - m_A0);
        // Start and end in the same direction mean either a full circle or no arc. A stored length
        // above the radius decides for the circle; otherwise the zero sweep is refused below.
        if (sweep < 1e-12)
            sweep = m_HasLength && m_Length > m_R ? kTwoPi : 0.0;
    } else if (m_HasLength && m_Length > 0) {
        sweep = m_Length / m_R;
    } else if (m_HasDelta && m_Delta > 0) {
        sweep = m_Delta * kDegToRad;
    }
    if (!(sweep > 0.0) || !std::isfinite(sweep))
        return false;
    // From here on the sign carries the rotation, negative for clockwise. The queries test m_Sweep
    // instead of m_Rot.
    m_Sweep = cw ? -sweep : sweep;
    m_sz = s.z;
    // The circle about the arc's middle point through its ends (kept: the
    // walks over long alignments ask it of every element).
    const double mid = m_A0 + 0.5 * m_Sweep;
    m_BoundX = m_cx + m_R * std::cos(mid);
    m_BoundY = m_cy + m_R * std::sin(mid);
    m_GeomOk = true;
    return true;
}

double Curve::getLength()
{
    // The computed arc wins over the stored length, the reverse of Line::getLength. The stored
    // length is the fallback for a curve that has no geometry yet.
    if (Geometry())
        return m_R * std::fabs(m_Sweep);
    return m_HasLength ? m_Length : 0.0;
}

int Curve::getPntAtDistanceOffset(Pnt& out, double distance, double offset, int keepScale)
{
    ScaleOneScope scale(keepScale);
    if (!Geometry())
        return 0;
    const bool cw = m_Sweep < 0;
    const double t = distance / m_R;
    const double a = cw ? m_A0 - t : m_A0 + t;
    // The centre lies to the right of a clockwise curve, so an offset to the right shortens the
    // radius: radius 100 with offset 10 gives 90. On a counter-clockwise curve it gives 110.
    // Distances before the start or past the end carry on round the circle.
    const double r = cw ? m_R - offset : m_R + offset;
    out.x = m_cx + r * std::cos(a);
    out.y = m_cy + r * std::sin(a);
    out.z = m_sz;
    Pnt e;
    const double L = m_R * std::fabs(m_Sweep);
    if (m_sz != Pnt::kUnset && m_End && m_End->GetPnt(e, this) && e.z != Pnt::kUnset && L > 0)
        out.z = m_sz + (e.z - m_sz) * distance / L;
    return 1;
}

int Curve::getDistanceOffsetAtPnt(double* distance, double* offset, double easting, double northing, int keepScale)
{
    ScaleOneScope scale(keepScale);
    if (!Geometry())
        return 0;
    const double dx = easting - m_cx, dy = northing - m_cy;
    const double r = PlanLength(dx, dy);
    // The centre is equally far from all of the circle, so it has no foot.
    if (r == 0.0)
        return 0;
    const bool cw = m_Sweep < 0;
    const double a = std::atan2(dy, dx);
    double t = cw ? Wrap2Pi(m_A0 - a) : Wrap2Pi(a - m_A0);
    const double sw = std::fabs(m_Sweep);
    // t runs from the start in the turning direction, so a point just before the start appears
    // almost a full turn ahead. With a sweep of 1 and t = 6 it is 5 past the end but 0.283 before
    // the start, so t becomes -0.283 and the distance negative.
    if (t > sw && (t - sw) > (kTwoPi - t))
        t -= kTwoPi;   // nearer to the start: before it
    if (distance)
        *distance = t * m_R;
    if (offset)
        *offset = cw ? m_R - r : r - m_R;
    return 1;
}

bool Curve::BoundingCircle(double* cx, double* cy, double* radius)
{
    if (!Geometry())
        return false;
    *cx = m_BoundX;
    *cy = m_BoundY;
    *radius = 0.5 * m_R * std::fabs(m_Sweep);
    return true;
}

bool Curve::FootBox(double* west, double* south, double* east, double* north)
{
    // The arc's ends and the points where it crosses the axes through the
    // centre (its extremes east, north, west and south).
    if (HasPointReference(m_Start.get()) || HasPointReference(m_End.get()) || HasPointReference(m_Center.get()) ||
        HasPointReference(m_PI.get()) || !Geometry())
        return false;
    const double sw = std::fabs(m_Sweep);
    std::vector<double> xs, ys;
    auto at = [&](double angle) {
        xs.push_back(m_cx + m_R * std::cos(angle));
        ys.push_back(m_cy + m_R * std::sin(angle));
    };
    at(m_A0);
    at(m_A0 + m_Sweep);
    for (int k = 0; k < 4; ++k) {
        const double axis = k * 0.5 * kPi;
        // An axis direction counts when the arc reaches it. A counter-clockwise arc from 30 to 120
        // degrees sweeps 90: the axis at 90 is 60 along and is taken, the one at 180 is 150 along
        // and is not. The tolerance can add a point at most slightly past an end, which just
        // widens the box.
        const double t = m_Sweep < 0 ? Wrap2Pi(m_A0 - axis) : Wrap2Pi(axis - m_A0);
        if (t <= sw + 1e-9 || sw >= kTwoPi - 1e-9)
            at(axis);
    }
    return FootBoxOf(xs, ys, 0.0, west, south, east, north);
}

double Curve::getDirStart()
{
    if (!Geometry())
        return m_HasDirStartAttr ? m_DirStartAttr : 0.0;
    // The tangent is the radius turned a quarter turn in the direction of travel. A clockwise arc
    // starting due west of its centre, at angle pi, heads at pi/2, which is azimuth 0.
    return MathToAz(m_A0 + (m_Sweep < 0 ? -0.5 * kPi : 0.5 * kPi));
}

double Curve::getDirEnd()
{
    if (!Geometry())
        return m_HasDirEndAttr ? m_DirEndAttr : 0.0;
    return MathToAz(m_A0 + m_Sweep + (m_Sweep < 0 ? -0.5 * kPi : 0.5 * kPi));
}

int Curve::getIntersect(const Pnt& p, double azimuth, Pnt& out1, Pnt& out2)
{
    if (!Geometry())
        return 0;
    const double ux = std::sin(azimuth * kDegToRad), uy = std::cos(azimuth * kDegToRad);
    const double fx = p.x - m_cx, fy = p.y - m_cy;
    // Distances t along the ray solve t * t + 2 b t + c = 0. For a circle of radius 5 about (0, 0)
    // and a ray east from (-10, 0), b is -10, c is 75 and disc 25, which gives t = 5 and 15. The
    // smaller root comes first, so out1 is the nearer hit.
    const double b = fx * ux + fy * uy;
    const double c = fx * fx + fy * fy - m_R * m_R;
    const double disc = b * b - c;
    if (disc < 0)
        return 0;
    const double root = std::sqrt(std::max(0.0, disc));
    const double ts[2] = {-b - root, -b + root};
    int hits = 0;
    const double sw = std::fabs(m_Sweep), tol = 1e-9;
    for (double t : ts) {
        if (t < 0)
            continue;
        const double x = p.x + t * ux, y = p.y + t * uy;
        const double a = std::atan2(y - m_cy, x - m_cx);
        const double along = m_Sweep < 0 ? Wrap2Pi(m_A0 - a) : Wrap2Pi(a - m_A0);
        // The hit must lie on the arc, not just on its circle. The second half of the test lets in
        // a hit that rounding puts just before the start, where the angle has wrapped to almost a
        // full turn.
        if (along > sw + tol && kTwoPi - along > tol)
            continue;
        Pnt& out = hits == 0 ? out1 : out2;
        out.x = x;
        out.y = y;
        out.z = Pnt::kUnset;
        ++hits;
        // A tangent ray has two equal roots and counts as one hit.
        if (disc == 0)
            break;
    }
    return hits;
}

void Curve::UpdateStart(const PointType* start, double dir, int setDir)
{
    // The shape and the current direction are read before the start moves. Taken afterwards, they
    // would come from the new start combined with the old centre.
    const bool placed = Geometry();
    const double R = m_R, sweep = m_Sweep;
    const double newDir = setDir ? NormalizeAzimuth(dir)
                                 : (placed ? getDirStart() : (m_HasDirStartAttr ? m_DirStartAttr : 0.0));
    if (start) {
        if (!m_Start)
            m_Start.reset(new PointType);
        if (start->hasPntRef()) {
            m_Start->setPntRef(start->getPntRef());
        } else {
            // Coordinates that the given point lacks keep their former values.
            m_Start->resetPntRef();
            if (start->hasEasting())
                m_Start->setEasting(start->getEasting());
            if (start->hasNorthing())
                m_Start->setNorthing(start->getNorthing());
            if (start->hasElevation())
                m_Start->setElevation(start->getElevation());
        }
    }
    m_GeomValid = false;
    NotePlanGeometryEdit();
    if (!placed) {
        // No arc yet (a curve still to be computed): it keeps the start and
        // the direction for CalcCurv.
        setDirStartAttr(newDir);
        return;
    }
    Pnt s;
    if (!m_Start || !m_Start->GetPnt(s, this))
        return;
    const bool cw = sweep < 0;
    // The arc keeps its radius and sweep and is laid out again from the new start and direction,
    // which gives the centre first and then the end.
    const double ca = (newDir + (cw ? 90.0 : -90.0)) * kDegToRad;
    Pnt c;
    c.x = s.x + R * std::sin(ca);
    c.y = s.y + R * std::cos(ca);
    const double a0 = std::atan2(s.y - c.y, s.x - c.x);
    const double a1 = a0 + sweep;
    if (!m_Center)
        m_Center.reset(new PointType);
    // A remaining reference would win over the coordinates set here. The same holds for the end
    // below.
    m_Center->resetPntRef();
    m_Center->setEasting(c.x);
    m_Center->setNorthing(c.y);
    if (!m_End)
        m_End.reset(new PointType);
    m_End->resetPntRef();
    m_End->setEasting(c.x + R * std::cos(a1));
    m_End->setNorthing(c.y + R * std::sin(a1));
    setRadius(R);
    setLength(R * std::fabs(sweep));
    m_GeomValid = false;
    NotePlanGeometryEdit();
    Validate();
}

void Curve::Init(const Pnt& start, const Pnt& centre, const Pnt& end, int rotation)
{
    m_Start.reset(new PointType(start.x, start.y, start.z));
    m_Center.reset(new PointType(centre.x, centre.y, Pnt::kUnset));
    m_End.reset(new PointType(end.x, end.y, end.z));
    // The three points define the arc. A length left over from before could turn coincident ends
    // into a full circle in Geometry().
    m_HasRadius = m_HasLength = m_HasDelta = false;
    setRot(rotation == 1 ? 1 : 2);
    Validate();
}

std::vector<SegmentPoint> Curve::getSegment()
{
    std::vector<SegmentPoint> chain;
    if (!Geometry())
        return chain;
    const double L = getLength();
    // Start, middle and end of the arc, at 0, half and the whole length. The last two are marked
    // as belonging to an arc.
    for (int i = 0; i < 3; ++i) {
        SegmentPoint sp;
        getPntAtDistanceOffset(sp.pnt, L * 0.5 * i, 0.0, 1);
        sp.kind = i == 0 ? 0 : 3;
        sp.arc = i > 0;
        chain.push_back(sp);
    }
    return chain;
}

// Replaces the stored radius, length, delta, directions, chord and middle ordinate by the values
// of the placed arc, so that the attributes agree with the points. If the arc cannot be placed,
// nothing is changed. A centre, an end or a PI is added where missing and kept where present.
bool Curve::Validate()
{
    if (!Geometry())
        return false;
    const double R = m_R, sweep = std::fabs(m_Sweep), L = R * sweep;
    const double cx = m_cx, cy = m_cy, a0 = m_A0, a1 = m_A0 + m_Sweep;
    const double ds = getDirStart(), de = getDirEnd();
    const double sz = m_sz;
    m_Radius = R;
    m_HasRadius = true;
    m_Length = L;
    m_HasLength = true;
    m_Delta = sweep * kRadToDeg;
    m_HasDelta = true;
    m_DirStartAttr = ds;
    m_HasDirStartAttr = true;
    m_DirEndAttr = de;
    m_HasDirEndAttr = true;
    m_Chord = 2 * R * std::sin(std::min(sweep, kTwoPi) / 2);
    m_HasChord = true;
    m_MidOrd = R * (1 - std::cos(sweep / 2));
    m_HasMidOrd = true;
    // The end tangents of a half circle are parallel and meet nowhere. Below that, radius 100 with
    // a 90 degree sweep gives tangent 100 and external distance 41.42.
    if (sweep < kPi - 1e-9) {
        m_Tangent = R * std::tan(sweep / 2);
        m_HasTangent = true;
        m_External = R / std::cos(sweep / 2) - R;
        m_HasExternal = true;
    }
    if (!m_Center)
        m_Center.reset(new PointType(cx, cy, Pnt::kUnset));
    if (!m_End)
        m_End.reset(new PointType(cx + R * std::cos(a1), cy + R * std::sin(a1), Pnt::kUnset));
    if (m_HasTangent && !m_PI) {
        Pnt s;
        if (m_Start->GetPnt(s, this)) {
            Pnt pi;
            dcalc_trav(s, ds, m_Tangent, pi, 1);
            m_PI.reset(new PointType(pi.x, pi.y, Pnt::kUnset));
        }
    }
    (void)a0;
    (void)sz;
    // Computed again so that the result tells whether the values just written still place an arc.
    m_GeomValid = false;
    NotePlanGeometryEdit();
    return Geometry();
}

void Curve::Init()
{
    // A blank curve to be filled in: it starts at (0, 0) heading north with radius and length 0.
    // CalcCurv() returns 0 as long as the radius is 0, and Geometry() finds no centre.
    m_Start.reset(new PointType(0.0, 0.0, Pnt::kUnset));
    m_Center.reset();
    m_End.reset();
    m_PI.reset();
    setRot(1);
    setRadius(0.0);
    setLength(0.0);
    setDelta(0.0);
    setChord(0.0);
    setDegreeArc(0.0);
    setDegreeChord(0.0);
    setDirStartAttr(0.0);
    resetValue_DirEndAttr();
    resetValue_Tangent();
    resetValue_External();
    resetValue_MidOrd();
    givenMask = kMaskRadiusLength;
}

namespace {
constexpr double kRadPerDeg = kPi / 180.0;

bool PositiveValue(bool has, double v)
{
    // NaN fails the comparison and infinity the second test.
    return has && v > 0.0 && std::isfinite(v);
}
} // namespace

// Solves the arc from the values that givenMask marks as entered and then writes the full set of
// attributes and points. Working values stay in locals until the whole arc is known, so a return
// of 0 leaves the curve exactly as it was.
int Curve::CalcCurv()
{
    const int m = givenMask;
    Pnt s;
    if (!(m & GIVEN_START) || !m_Start || !m_Start->GetPnt(s, this) || !std::isfinite(s.x) || !std::isfinite(s.y))
        return 0;
    const bool cw = m_Rot == 1;
    const double turn = cw ? 1.0 : -1.0;   // sign of the azimuth's change along the curve
    // A chord fits two arcs of one circle: with radius 10 and chord 10 the half angle is 30
    // degrees and the sweep 60 or 300. The delta held so far picks the one meant.
    const bool keepMajor = m_HasDelta && m_Delta > 180.0;
    double R = 0.0, sweep = 0.0, dirStart = 0.0;   // sweep in radians, unsigned
    double cx = 0.0, cy = 0.0;
    bool centreGiven = false;

    // The sweep of a chord on a circle of radius R; false when it does not fit.
    auto sweepOfChord = [&](double chord) {
        // A chord longer than the diameter fits no arc. The small allowance admits a rounded half
        // circle, and min below keeps asin within its domain.
        if (!PositiveValue(m_HasChord, chord) || chord > 2.0 * R * (1.0 + 1e-12))
            return false;
        const double half = std::asin(std::min(1.0, chord / (2.0 * R)));
        sweep = keepMajor ? kTwoPi - 2.0 * half : 2.0 * half;
        return true;
    };
    // The sweep from the delta, the chord or the length (in that order of
    // preference) on the circle of radius R.
    auto sweepOnCircle = [&]() {
        if (m & GIVEN_DELTA) {
            if (!PositiveValue(m_HasDelta, m_Delta) || m_Delta > 360.0)
                return false;
            sweep = m_Delta * kRadPerDeg;
            return true;
        }
        if (m & GIVEN_CHORD)
            return sweepOfChord(m_Chord);
        if (m & GIVEN_LENGTH) {
            if (!PositiveValue(m_HasLength, m_Length))
                return false;
            sweep = m_Length / R;
            return true;
        }
        return false;
    };

    if (m & GIVEN_RADIUS_POINT) {
        Pnt c;
        if (!m_Center || !m_Center->GetPnt(c, this))
            return 0;
        // With a given centre the radius is measured from the start, and a stored radius is
        // ignored.
        R = std::hypot(s.x - c.x, s.y - c.y);
        if (!(R > 0.0) || !std::isfinite(R))
            return 0;
        cx = c.x;
        cy = c.y;
        centreGiven = true;
        // The centre lies right of a clockwise curve's start tangent.
        dirStart = NormalizeAzimuth(azm(s, c) - 90.0 * turn);
        if (m & GIVEN_END) {
            Pnt e;
            if (!m_End || !m_End->GetPnt(e, this) || !(std::hypot(e.x - c.x, e.y - c.y) > 0.0))
                return 0;
            // An entered end needs just the right direction from the centre: it is replaced
            // further down by the point at that direction on the circle.
            const double a0 = std::atan2(s.y - c.y, s.x - c.x), a1 = std::atan2(e.y - c.y, e.x - c.x);
            sweep = cw ? Wrap2Pi(a0 - a1) : Wrap2Pi(a1 - a0);
            if (!(sweep > 1e-12))
                return 0;   // the end in the start's direction: no arc
        } else if (!sweepOnCircle()) {
            return 0;
        }
    } else {
        if (!(m & GIVEN_DIR_START) || !m_HasDirStartAttr || !std::isfinite(m_DirStartAttr))
            return 0;
        dirStart = NormalizeAzimuth(m_DirStartAttr);
        if (m & GIVEN_RADIUS) {
            if (!PositiveValue(m_HasRadius, m_Radius))
                return 0;
            R = m_Radius;
        } else if (m & GIVEN_DEGREE_ARC) {
            if (!PositiveValue(m_HasDegreeArc, m_DegreeArc) || m_DegreeArc > 360.0)
                return 0;
            // The degree of curve is the angle that kDegreeBase spans, measured along the arc here
            // and as a chord in the next branch. Hence arc = R * angle here and half chord = R *
            // sin(half angle) there.
            R = kDegreeBase / (m_DegreeArc * kRadPerDeg);
        } else if (m & GIVEN_DEGREE_CHORD) {
            if (!PositiveValue(m_HasDegreeChord, m_DegreeChord) || m_DegreeChord >= 180.0)
                return 0;
            R = 0.5 * kDegreeBase / std::sin(0.5 * m_DegreeChord * kRadPerDeg);
        }
        // R is still 0 when neither a radius nor a degree of curve was marked as given.
        if (R > 0.0) {
            if (!sweepOnCircle())
                return 0;
        } else {
            // No radius: the delta with the chord or the length gives it.
            if (!(m & GIVEN_DELTA) || !PositiveValue(m_HasDelta, m_Delta) || m_Delta > 360.0)
                return 0;
            sweep = m_Delta * kRadPerDeg;
            if (m & GIVEN_CHORD) {
                // Chord = 2 R sin(half the sweep), so delta 60 with chord 10 gives radius 10. At a
                // full circle the chord is 0 whatever the radius, so that case is refused.
                const double half = std::sin(0.5 * sweep);
                if (!PositiveValue(m_HasChord, m_Chord) || !(half > 1e-12))
                    return 0;
                R = m_Chord / (2.0 * half);
            } else if (m & GIVEN_LENGTH) {
                if (!PositiveValue(m_HasLength, m_Length))
                    return 0;
                R = m_Length / sweep;
            } else {
                return 0;
            }
        }
    }
    // The negated comparisons also catch NaN. A length longer than the circumference ends here, as
    // its sweep exceeds a full turn; the trim below takes off mere rounding.
    if (!(R > 0.0) || !std::isfinite(R) || !(sweep > 0.0) || !std::isfinite(sweep) ||
        sweep > kTwoPi * (1.0 + 1e-12))
        return 0;
    sweep = std::min(sweep, kTwoPi);
    if (!centreGiven) {
        const double toCentre = (dirStart + 90.0 * turn) * kRadPerDeg;
        cx = s.x + R * std::sin(toCentre);
        cy = s.y + R * std::cos(toCentre);
    }
    // Math angles run counter-clockwise: a clockwise curve lowers them.
    const double a1 = std::atan2(s.y - cy, s.x - cx) - turn * sweep;
    // Read before the end point is replaced, so its elevation survives the recalculation.
    const double endZ = m_End && m_End->hasElevation() ? m_End->getElevation() : Pnt::kUnset;
    m_Center.reset(new PointType(cx, cy, Pnt::kUnset));
    m_End.reset(new PointType(cx + R * std::cos(a1), cy + R * std::sin(a1), endZ));
    m_Radius = R;
    m_HasRadius = true;
    m_Length = R * sweep;
    m_HasLength = true;
    m_Delta = sweep / kRadPerDeg;
    m_HasDelta = true;
    m_Chord = 2.0 * R * std::sin(0.5 * sweep);
    m_HasChord = true;
    m_DegreeArc = kDegreeBase / R / kRadPerDeg;
    m_HasDegreeArc = true;
    // A circle with a diameter below kDegreeBase has no chord that long, and asin would have no
    // result.
    if (R >= 0.5 * kDegreeBase) {
        m_DegreeChord = 2.0 * std::asin(0.5 * kDegreeBase / R) / kRadPerDeg;
        m_HasDegreeChord = true;
    } else {
        m_DegreeChord = 0.0;
        m_HasDegreeChord = false;
    }
    m_DirStartAttr = dirStart;
    m_HasDirStartAttr = true;
    // The azimuth grows along a clockwise curve and falls along the other: start 40 with delta 30
    // ends at 70 or at 10.
    m_DirEndAttr = NormalizeAzimuth(dirStart + turn * m_Delta);
    m_HasDirEndAttr = true;
    m_MidOrd = R * (1.0 - std::cos(0.5 * sweep));
    m_HasMidOrd = true;
    if (sweep < kPi - 1e-12) {
        m_Tangent = R * std::tan(0.5 * sweep);
        m_HasTangent = true;
        m_External = R / std::cos(0.5 * sweep) - R;
        m_HasExternal = true;
        const double a = dirStart * kRadPerDeg;
        m_PI.reset(new PointType(s.x + m_Tangent * std::sin(a), s.y + m_Tangent * std::cos(a), Pnt::kUnset));
    } else {
        // From a half circle on there is no PI, so values from an earlier, flatter curve must not
        // stay behind.
        m_Tangent = m_External = 0.0;
        m_HasTangent = m_HasExternal = false;
        m_PI.reset();
    }
    m_GeomValid = false;
    NotePlanGeometryEdit();
    return 1;
}

// The chord's direction lies half the turn on from the start direction: starting north, a
// clockwise sweep of 90 degrees gives 45.
double Curve::getChordDir()
{
    if (!Geometry())
        return m_HasDirStartAttr ? m_DirStartAttr : 0.0;
    // A clockwise sweep is negative and turns the azimuth up.
    return NormalizeAzimuth(getDirStart() - 0.5 * m_Sweep * kRadToDeg);
}

Curve& Curve::operator=(const Curve& o)
{
    if (this == &o)
        return *this;
    AssignCommon(o);
    m_Center.reset(o.m_Center ? new PointType(*o.m_Center) : nullptr);
    m_PI.reset(o.m_PI ? new PointType(*o.m_PI) : nullptr);
// Copies a value together with the flag that says it is set. A new attribute has to join the list
// below, or copies lose it.
#define COPY_ATTR(N) m_##N = o.m_##N; m_Has##N = o.m_Has##N;
    COPY_ATTR(Rot) COPY_ATTR(Radius) COPY_ATTR(Chord) COPY_ATTR(CrvType) COPY_ATTR(Delta)
    COPY_ATTR(DirStartAttr) COPY_ATTR(DirEndAttr) COPY_ATTR(External) COPY_ATTR(MidOrd) COPY_ATTR(Tangent)
    COPY_ATTR(DegreeArc) COPY_ATTR(DegreeChord)
#undef COPY_ATTR
    givenMask = o.givenMask;
    // The computed arc is not copied. It is worked out anew on the next query, with point
    // references resolved through this curve's own document.
    m_GeomValid = false;
    NotePlanGeometryEdit();
    return *this;
}

void Curve::ReadAttributes(const char** a)
{
    ReadCommonAttributes(a);
    CString text;
    double v = 0;
    // Any text but "cw" counts as counter-clockwise; without the attribute the rotation stays as
    // it is.
    if (ReadStringAttr(a, "rot", &text))
        setRot(IsClockwiseText(text) ? 1 : 2);
    if (ReadDoubleAttr(a, "radius", &v) && v > 0)
        setRadius(v);
    if (ReadDoubleAttr(a, "chord", &v))
        setChord(v);
    if (ReadStringAttr(a, "crvType", &text))
        setCrvType(text);
    // The sign is dropped because the turning side is kept in the rotation.
    if (ReadDoubleAttr(a, "delta", &v))
        setDelta(std::fabs(v));
    if (ReadDoubleAttr(a, "dirStart", &v))
        setDirStartAttr(NormalizeAzimuth(v));
    if (ReadDoubleAttr(a, "dirEnd", &v))
        setDirEndAttr(NormalizeAzimuth(v));
    if (ReadDoubleAttr(a, "external", &v))
        setExternal(v);
    if (ReadDoubleAttr(a, "midOrd", &v))
        setMidOrd(v);
    if (ReadDoubleAttr(a, "tangent", &v))
        setTangent(v);
}

void Curve::toXml(FStream& s)
{
    s.write("<Curve");
    s.write(m_Rot == 1 ? " rot=\"cw\"" : " rot=\"ccw\"");
    WriteAttr(s, "chord", m_Chord, m_HasChord);
    WriteAttr(s, "crvType", m_CrvType, m_HasCrvType);
    WriteAttr(s, "delta", m_Delta, m_HasDelta);
    WriteAttr(s, "desc", m_Desc, m_HasDesc);
    WriteAttr(s, "dirEnd", m_DirEndAttr, m_HasDirEndAttr);
    WriteAttr(s, "dirStart", m_DirStartAttr, m_HasDirStartAttr);
    WriteAttr(s, "external", m_External, m_HasExternal);
    // Written from the placed arc, so it can differ from the length that was read in.
    WriteAttr(s, "length", getLength(), true);
    WriteAttr(s, "midOrd", m_MidOrd, m_HasMidOrd);
    WriteAttr(s, "name", m_Name, m_HasName);
    WriteAttr(s, "radius", m_Radius, m_HasRadius);
    WriteAttr(s, "staStart", m_StaStart, m_HasStaStart);
    WriteStateAttr(s, "state", m_State, m_HasState);
    WriteAttr(s, "tangent", m_Tangent, m_HasTangent);
    WriteAttr(s, "oID", m_OID, m_HasOID);
    s.write(">");
    (m_Start ? *m_Start : PointType()).toXml(s, "Start");
    (m_Center ? *m_Center : PointType()).toXml(s, "Center");
    (m_End ? *m_End : PointType()).toXml(s, "End");
    if (m_PI)
        m_PI->toXml(s, "PI");
    s.write("</Curve>");
}

// ---- Spiral -------------------------------------------------------------------------

Spiral::Spiral(Object* owner) : CoordGeomType(owner)
{
    SetKind(17);
    m_Rot = 1;
    m_SpiType = L"clothoid";
}

// Places the spiral from start, length, both end curvatures and a start direction. A straight side
// has curvature 0. An End point helps to find the direction when nothing better is stored, but the
// end position used by the queries is computed from the length. As in Curve, a failure is
// remembered until m_GeomValid is cleared.
bool Spiral::Geometry()
{
    if (m_GeomValid)
        return m_GeomOk;
    m_GeomValid = true;
    m_GeomOk = false;
    Pnt s;
    if (!m_Start || !m_Start->GetPnt(s, this))
        return false;
    if (!m_HasLength || !(m_Length > 0) || !std::isfinite(m_Length))
        return false;
    double k0 = 0, k1 = 0;
    if (!m_RadiusStartInf) {
        if (!m_HasRadiusStart || !(m_RadiusStart > 0))
            return false;
        k0 = 1.0 / m_RadiusStart;
    }
    if (!m_RadiusEndInf) {
        if (!m_HasRadiusEnd || !(m_RadiusEnd > 0))
            return false;
        k1 = 1.0 / m_RadiusEnd;
    }
    if (!m_Path.Init(k0, k1, m_Length))
        return false;
    m_Sign = m_Rot == 1 ? 1.0 : -1.0;
    m_sx = s.x;
    m_sy = s.y;
    m_sz = s.z;
    Pnt pi, e;
    if (m_HasDirStartAttr) {
        m_Dir0 = m_DirStartAttr;
    } else if (m_PI && m_PI->GetPnt(pi, this) && dist(s, pi, 1) > 0) {
        m_Dir0 = azm(s, pi);
    } else if (m_End && m_End->GetPnt(e, this) && dist(s, e, 1) > 0) {
        double x, y, th;
        m_Path.At(m_Length, &x, &y, &th);
        // The chord leaves the start at angle alpha from the tangent, towards the turning side.
        // With the end at azimuth 47 and alpha 2, the spiral starts at 45 when clockwise and at 49
        // otherwise.
        const double alpha = std::atan2(y, x) * kRadToDeg;   // chord, left of the tangent
        m_Dir0 = NormalizeAzimuth(azm(s, e) + (m_Sign > 0 ? -alpha : alpha));
    } else {
        return false;
    }
    double az;
    // WorldAt needs the start, the direction and the sign, so it can be called just from here on.
    // The middle point serves BoundingCircle, and the end point with the unit tangents at both
    // ends serves the quick checks in getDistanceOffsetAtPnt.
    WorldAt(0.5 * m_Length, &m_mx, &m_my, &az);
    m_t0x = std::sin(m_Dir0 * kDegToRad);
    m_t0y = std::cos(m_Dir0 * kDegToRad);
    WorldAt(m_Length, &m_ex, &m_ey, &az);
    m_t1x = std::sin(az * kDegToRad);
    m_t1y = std::cos(az * kDegToRad);
    m_GeomOk = true;
    return true;
}

// Turns the path's local position, x along the start tangent and y to the left, into coordinates.
// Heading north, local (10, 1) on a clockwise spiral lies 10 north and 1 east of the start.
// Callers must have had success from Geometry(); the azimuth is not normalised and may be left out
// by passing null.
void Spiral::WorldAt(double s, double* x, double* y, double* azimuth) const
{
    double lx, ly, th;
    m_Path.At(s, &lx, &ly, &th);
    const double a = m_Dir0 * kDegToRad;
    const double fx = std::sin(a), fy = std::cos(a);   // forward
    const double lfx = -fy, lfy = fx;                  // left
    const double lat = m_Sign > 0 ? -ly : ly;          // clockwise turns right
    *x = m_sx + lx * fx + lat * lfx;
    *y = m_sy + lx * fy + lat * lfy;
    if (azimuth)
        *azimuth = m_Dir0 + m_Sign * th * kRadToDeg;
}

int Spiral::getPntAtDistanceOffset(Pnt& out, double distance, double offset, int keepScale)
{
    ScaleOneScope scale(keepScale);
    if (!Geometry())
        return 0;
    const double L = m_Length;
    double x, y, az;
    // Off either end the point runs on along the tangent there, where a curve would carry on round
    // its circle. On a length of 100, distance 130 takes the end point and 30 more straight ahead.
    if (distance < 0) {
        WorldAt(0, &x, &y, &az);
    } else if (distance > L) {
        WorldAt(L, &x, &y, &az);
    } else {
        WorldAt(distance, &x, &y, &az);
    }
    const double a = az * kDegToRad;
    const double fx = std::sin(a), fy = std::cos(a);
    const double ext = distance < 0 ? distance : (distance > L ? distance - L : 0.0);
    // Right of the forward direction: (fy, -fx).
    out.x = x + ext * fx + offset * fy;
    out.y = y + ext * fy - offset * fx;
    out.z = m_sz;
    Pnt e;
    // The elevation uses the full distance, so its grade continues past the ends as well.
    if (m_sz != Pnt::kUnset && m_End && m_End->GetPnt(e, this) && e.z != Pnt::kUnset)
        out.z = m_sz + (e.z - m_sz) * distance / L;
    return 1;
}

int Spiral::getDistanceOffsetAtPnt(double* distance, double* offset, double easting, double northing, int keepScale)
{
    ScaleOneScope scale(keepScale);
    if (!Geometry())
        return 0;
    const double L = m_Length;
    // f(s): the point's distance ahead of the foot at s along the tangent.
    auto eval = [&](double s, double* f, double* df, double* off) {
        double x, y, az;
        WorldAt(s, &x, &y, &az);
        const double a = az * kDegToRad;
        const double fx = std::sin(a), fy = std::cos(a);
        const double dx = easting - x, dy = northing - y;
        *f = dx * fx + dy * fy;
        const double right = dx * fy - dy * fx;
        *off = right;
        // The tangent turns towards the curve's side at the curvature:
        // d/ds (P - p) . t = -1 + k * (P - p) . (turning normal).
        const double k = m_Path.Curvature(s);
        *df = -1.0 + k * (m_Sign > 0 ? right : -right);
    };
    // Off either end along the tangents there (from the kept end values).
    const double f0 = (easting - m_sx) * m_t0x + (northing - m_sy) * m_t0y;
    // Behind the start's normal the nearest place is on the straight extension, and the distance
    // is negative. The check at the end works the same way and adds the overrun to the length.
    if (f0 < 0) {
        if (distance)
            *distance = f0;
        if (offset)
            *offset = (easting - m_sx) * m_t0y - (northing - m_sy) * m_t0x;
        return 1;
    }
    const double fL = (easting - m_ex) * m_t1x + (northing - m_ey) * m_t1y;
    if (fL > 0) {
        if (distance)
            *distance = L + fL;
        if (offset)
            *offset = (easting - m_ex) * m_t1y - (northing - m_ey) * m_t1x;
        return 1;
    }
    double lo = 0, hi = L;
    // Past the two checks f is not negative at the start and not positive at the end, so a zero
    // lies between. The first guess interpolates: 30 at the start and -70 at the end of a length
    // of 100 give s = 30.
    double s = (f0 - fL) > 0 ? L * f0 / (f0 - fL) : 0.5 * L;
    double f = 0, df = 0, off = 0;
    for (int i = 0; i < 60; ++i) {
        eval(s, &f, &df, &off);
        // A positive f means that the foot lies further on. lo and hi close in on it and hold the
        // Newton steps within bounds.
        if (f > 0)
            lo = s;
        else
            hi = s;
        // Near the centre of curvature the slope goes to 0 and a Newton step would shoot off, so
        // the interval is halved instead. The same happens to a step that leaves the interval.
        double next = df < -1e-12 ? s - f / df : 0.5 * (lo + hi);
        if (!(next > lo && next < hi))
            next = 0.5 * (lo + hi);
        if (std::fabs(next - s) < 1e-11 * std::max(1.0, L) || hi - lo < 1e-11 * std::max(1.0, L)) {
            s = next;
            // Evaluated once more so that the offset belongs to the final s, not to the one before
            // it.
            eval(s, &f, &df, &off);
            break;
        }
        s = next;
    }
    if (distance)
        *distance = s;
    if (offset)
        *offset = off;
    return 1;
}

bool Spiral::BoundingCircle(double* cx, double* cy, double* radius)
{
    if (!Geometry())
        return false;
    *cx = m_mx;
    *cy = m_my;
    *radius = 0.5 * m_Length * (1 + 1e-12);
    return true;
}

bool Spiral::FootBox(double* west, double* south, double* east, double* north)
{
    // Points along the spiral, widened by how far the spiral can leave the
    // chord between two of them at its greatest curvature.
    if (HasPointReference(m_Start.get()) || HasPointReference(m_End.get()) || HasPointReference(m_PI.get()) ||
        !Geometry())
        return false;
    const double L = m_Length;
    // The curvature changes evenly along the spiral, so its greatest size is at one of the ends.
    const double k = std::max(std::fabs(m_Path.Curvature(0.0)), std::fabs(m_Path.Curvature(L)));
    int n = 32;
    // Steps are halved until each turns by at most 0.25 radians. Curvature 0.1 over a length of
    // 320 turns by 1 per step with 32 steps and reaches 0.25 with 128. The cap bounds the work for
    // extreme input.
    while (n < 4096 && k * L / n > 0.25)
        n *= 2;
    const double h = L / n;
    std::vector<double> xs(n + 1), ys(n + 1);
    for (int i = 0; i <= n; ++i)
        WorldAt(i == n ? L : h * i, &xs[i], &ys[i], nullptr);
    // When a step still turns too much for the curvature bound, half a step serves: no point
    // between two samples is farther than that along the path from the nearer one.
    const double bulge = k * h <= 0.5 ? 0.25 * k * h * h : 0.5 * h;
    // The foot is found to about 1e-11 of the length along the spiral.
    return FootBoxOf(xs, ys, bulge + 1e-9 * L, west, south, east, north);
}

double Spiral::getDirStart()
{
    if (!Geometry())
        return m_HasDirStartAttr ? m_DirStartAttr : 0.0;
    return NormalizeAzimuth(m_Dir0);
}

double Spiral::getDirEnd()
{
    if (!Geometry())
        return m_HasDirEndAttr ? m_DirEndAttr : 0.0;
    double x, y, az;
    WorldAt(m_Length, &x, &y, &az);
    return NormalizeAzimuth(az);
}

int Spiral::getIntersect(const Pnt& p, double azimuth, Pnt& out1, Pnt& out2)
{
    if (!Geometry())
        return 0;
    const double ux = std::sin(azimuth * kDegToRad), uy = std::cos(azimuth * kDegToRad);
    // Side of the ray's line of each spiral point; sign changes are hits.
    auto side = [&](double s, double* t) {
        double x, y, az;
        WorldAt(s, &x, &y, &az);
        if (t)
            *t = (x - p.x) * ux + (y - p.y) * uy;
        return (x - p.x) * uy - (y - p.y) * ux;
    };
    const int n = 64;
    int hits = 0;
    // The spiral is walked in 64 equal steps, and a step whose ends lie on different sides of the
    // ray's line holds a crossing, which bisection then narrows down. Hits come in order along the
    // spiral, not by distance from p as in Curve::getIntersect.
    double prevS = 0, prevG = side(0, nullptr);
    for (int i = 1; i <= n && hits < 2; ++i) {
        const double s = m_Length * i / n;
        const double g = side(s, nullptr);
        if ((prevG <= 0 && g >= 0) || (prevG >= 0 && g <= 0)) {
            double lo = prevS, hi = s, glo = prevG;
            for (int k = 0; k < 60; ++k) {
                const double mid = 0.5 * (lo + hi);
                const double gm = side(mid, nullptr);
                if ((glo <= 0 && gm <= 0) || (glo >= 0 && gm >= 0)) {
                    lo = mid;
                    glo = gm;
                } else {
                    hi = mid;
                }
            }
            double t;
            side(0.5 * (lo + hi), &t);
            // The line extends both ways, so a crossing behind p is dropped here.
            if (t >= 0) {
                double x, y, az;
                WorldAt(0.5 * (lo + hi), &x, &y, &az);
                Pnt& out = hits == 0 ? out1 : out2;
                out.x = x;
                out.y = y;
                out.z = Pnt::kUnset;
                ++hits;
            }
        }
        prevS = s;
        prevG = g;
    }
    return hits;
}

void Spiral::UpdateStart(const PointType* start, double dir, int setDir)
{
    // Read before the start changes, because a direction found from the PI or the end depends on
    // the old start.
    const double current = Geometry() ? m_Dir0 : (m_HasDirStartAttr ? m_DirStartAttr : 0.0);
    if (start) {
        if (!m_Start)
            m_Start.reset(new PointType);
        if (start->hasPntRef()) {
            m_Start->setPntRef(start->getPntRef());
        } else {
            m_Start->resetPntRef();
            if (start->hasEasting())
                m_Start->setEasting(start->getEasting());
            if (start->hasNorthing())
                m_Start->setNorthing(start->getNorthing());
            if (start->hasElevation())
                m_Start->setElevation(start->getElevation());
        }
    }
    setDirStartAttr(NormalizeAzimuth(setDir ? dir : current));
    // Unlike a curve, the spiral drops its end and PI and lets Validate() create them from length,
    // radii and direction. The end's elevation goes with them.
    m_End.reset();
    m_PI.reset();
    Validate();
}

bool Spiral::Validate()
{
    if (!Geometry())
        return false;
    const double L = m_Length;
    double ex, ey, az;
    WorldAt(L, &ex, &ey, &az);
    double lx, ly, th;
    m_Path.At(L, &lx, &ly, &th);
    const double dirStart = NormalizeAzimuth(m_Dir0), dirEnd = NormalizeAzimuth(az);
    const double sz = m_sz;
    const double sx = m_sx, sy = m_sy;
    m_DirStartAttr = dirStart;
    m_HasDirStartAttr = true;
    m_DirEndAttr = dirEnd;
    m_HasDirEndAttr = true;
    // Theta, the totals and the chord describe the shape in its own frame and are stored without
    // sign, the side being given by the rotation.
    m_Theta = std::fabs(th) * kRadToDeg;
    m_HasTheta = true;
    m_TotalX = lx;
    m_HasTotalX = true;
    m_TotalY = std::fabs(ly);
    m_HasTotalY = true;
    m_Chord = std::hypot(lx, ly);
    m_HasChord = true;
    const double dk = std::fabs((m_RadiusEndInf ? 0.0 : 1.0 / m_RadiusEnd) - (m_RadiusStartInf ? 0.0 : 1.0 / m_RadiusStart));
    if (dk > 0) {
        // The constant is the root of length over change of curvature: from a straight to radius
        // 400 over a length of 100 it is sqrt(100 * 400) = 200. With equal curvatures there is
        // none, and the stored one is left alone.
        m_Constant = std::sqrt(L / dk);
        m_HasConstant = true;
    }
    if (!m_End)
        m_End.reset(new PointType);
    // An end that refers to a document point is left to that point. Any other end is moved to the
    // computed place and keeps its elevation.
    if (!m_End->hasPntRef()) {
        m_End->setEasting(ex);
        m_End->setNorthing(ey);
    }
    Pnt s(nullptr, sx, sy, sz), pi;
    Pnt e(nullptr, ex, ey, Pnt::kUnset);
    // The PI is where the two end tangents meet. Without turning they are parallel, so that case
    // is left to the fallback below.
    if (std::fabs(th) > 1e-9 && intersect(s, dirStart, e, dirEnd, pi, 1)) {
        const double t1 = dist(s, pi, 1), t2 = dist(pi, e, 1);
        if (std::isfinite(t1) && std::isfinite(t2)) {
            if (!m_PI || !m_PI->hasPntRef())
                m_PI.reset(new PointType(pi.x, pi.y, Pnt::kUnset));
            m_TanLong = std::max(t1, t2);
            m_TanShort = std::min(t1, t2);
            m_HasTanLong = m_HasTanShort = true;
        }
    }
    if (!m_PI) {
        // A spiral of no turning has its PI half way along.
        Pnt mid;
        dcalc_trav(s, dirStart, 0.5 * L, mid, 1);
        m_PI.reset(new PointType(mid.x, mid.y, Pnt::kUnset));
    }
    m_GeomValid = false;
    NotePlanGeometryEdit();
    return Geometry();
}

// Checks the entered values and then builds the rest through Validate(), returning 1 on success.
// *status is set to 0 for a value that is still 0 and is untouched on other failures, so the
// caller must preset it to tell the two apart.
int Spiral::CalcSpiral(int* status)
{
    // incomplete: a value not entered yet (0), nothing to report.
    auto fail = [status](bool incomplete) {
        if (incomplete && status)
            *status = 0;
        return 0;
    };
    if ((givenMask & kMaskStartRadiiLength) != kMaskStartRadiiLength)
        return fail(false);
    Pnt s;
    if (!m_Start || !m_Start->GetPnt(s, this) || !std::isfinite(s.x) || !std::isfinite(s.y))
        return fail(false);
    if (!m_HasDirStartAttr || !std::isfinite(m_DirStartAttr))
        return fail(false);
    if (!m_HasLength || !std::isfinite(m_Length) || m_Length < 0.0)
        return fail(false);
    if (m_Length == 0.0)
        return fail(true);
    // Despite its name, radii holds the flags for infinite sides; the numbers are in values.
    const bool radii[2] = {m_RadiusStartInf, m_RadiusEndInf};
    const bool has[2] = {m_HasRadiusStart, m_HasRadiusEnd};
    const double values[2] = {m_RadiusStart, m_RadiusEnd};
    for (int i = 0; i < 2; ++i) {
        if (radii[i])
            continue;
        if (!has[i] || !std::isfinite(values[i]) || values[i] < 0.0)
            return fail(false);
        if (values[i] == 0.0)
            return fail(true);
    }
    if (radii[0] && radii[1])
        return fail(false);   // a straight
    if (!radii[0] && !radii[1] && values[0] == values[1])
        return fail(false);   // a circle
    // The end and the PI follow from the given values.
    m_End.reset();
    // Failures above this point leave the spiral as it was. Those below cost it its former end and
    // PI.
    m_PI.reset();
    m_GeomValid = false;
    NotePlanGeometryEdit();
    if (!Validate())
        return fail(false);
    // Radii and a length too far apart for the arithmetic (a change of
    // curvature that overflows) leave no usable end: not a spiral.
    Pnt e;
    if (!m_End || !m_End->GetPnt(e, this) || !std::isfinite(e.x) || !std::isfinite(e.y) ||
        !std::isfinite(getDirEnd())) {
        m_End.reset();
        m_PI.reset();
        m_GeomValid = false;
        NotePlanGeometryEdit();
        return fail(false);
    }
    return 1;
}

namespace {
// Clothoid series: x = l * sum (-1)^n t^(2n) / ((4n+1) (2n)!),
// y = l * sum (-1)^n t^(2n+1) / ((4n+3) (2n+1)!), t the spiral angle in
// radians.
double ClothoidSeries(double length, double thetaDegrees, int terms, bool odd)
{
    const double t = thetaDegrees * kDegToRad;
    double sum = 0.0, power = odd ? t : 1.0, factorial = 1.0;
    int k = odd ? 1 : 0;
    for (int n = 0; n < terms; ++n) {
        const double sign = (n % 2) ? -1.0 : 1.0;
        // k is 2n for x and 2n + 1 for y, so 2k + 1 gives the 4n + 1 and 4n + 3 of the formulas.
        // The sums begin 1 - t^2/10 for x and t/3 - t^3/42 for y.
        sum += sign * power / ((2.0 * k + 1.0) * factorial);
        power *= t * t;
        // Takes k! to (k + 2)! for the next term, so it must come before k moves on.
        factorial *= (k + 1.0) * (k + 2.0);
        k += 2;
    }
    return length * sum;
}
} // namespace

double Spiral::SpiralStationX(double length, double thetaDegrees, int terms)
{
    // With a single term this is the length itself; further terms take off the shortening by the
    // bend.
    return ClothoidSeries(length, thetaDegrees, terms, false);
}

double Spiral::SpiralStationY(double length, double thetaDegrees, int terms)
{
    return ClothoidSeries(length, thetaDegrees, terms, true);
}

Spiral& Spiral::operator=(const Spiral& o)
{
    if (this == &o)
        return *this;
    AssignCommon(o);
    m_PI.reset(o.m_PI ? new PointType(*o.m_PI) : nullptr);
    // The infinite flags are not part of the attribute pairs below. Without them a copied straight
    // side would look like a missing radius, and Geometry() would fail.
    m_RadiusStartInf = o.m_RadiusStartInf;
    m_RadiusEndInf = o.m_RadiusEndInf;
#define COPY_ATTR(N) m_##N = o.m_##N; m_Has##N = o.m_Has##N;
    COPY_ATTR(Rot) COPY_ATTR(RadiusStart) COPY_ATTR(RadiusEnd) COPY_ATTR(SpiType) COPY_ATTR(Chord)
    COPY_ATTR(Constant) COPY_ATTR(DirStartAttr) COPY_ATTR(DirEndAttr) COPY_ATTR(Theta) COPY_ATTR(TotalX)
    COPY_ATTR(TotalY) COPY_ATTR(TanLong) COPY_ATTR(TanShort)
#undef COPY_ATTR
    givenMask = o.givenMask;
    m_GeomValid = false;
    NotePlanGeometryEdit();
    return *this;
}

void Spiral::ReadAttributes(const char** a)
{
    ReadCommonAttributes(a);
    CString text;
    double v = 0;
    bool inf = false;
    if (ReadStringAttr(a, "rot", &text))
        setRot(IsClockwiseText(text) ? 1 : 2);
    if (ReadRadiusAttr(a, "radiusStart", &v, &inf)) {
        // An infinite side goes through its own setter, since the value passed back with it is 0
        // and no usable radius.
        if (inf)
            setRadiusStartInfinite();
        else
            setRadiusStartValue(v);
    }
    if (ReadRadiusAttr(a, "radiusEnd", &v, &inf)) {
        if (inf)
            setRadiusEndInfinite();
        else
            setRadiusEndValue(v);
    }
    if (ReadStringAttr(a, "spiType", &text))
        setSpiType(text);
    if (ReadDoubleAttr(a, "chord", &v))
        setChord(v);
    if (ReadDoubleAttr(a, "constant", &v))
        setConstant(v);
    if (ReadDoubleAttr(a, "dirStart", &v))
        setDirStartAttr(NormalizeAzimuth(v));
    if (ReadDoubleAttr(a, "dirEnd", &v))
        setDirEndAttr(NormalizeAzimuth(v));
    if (ReadDoubleAttr(a, "theta", &v))
        setTheta(v);
    if (ReadDoubleAttr(a, "totalX", &v))
        setTotalX(v);
    if (ReadDoubleAttr(a, "totalY", &v))
        setTotalY(v);
    if (ReadDoubleAttr(a, "tanLong", &v))
        setTanLong(v);
    if (ReadDoubleAttr(a, "tanShort", &v))
        setTanShort(v);
}

void Spiral::toXml(FStream& s)
{
    s.write("<Spiral");
    // The stored length is written, as it defines the spiral; a curve writes its computed one.
    WriteAttr(s, "length", m_HasLength ? m_Length : 0.0, true);
    if (m_RadiusEndInf)
        s.write(" radiusEnd=\"INF\"");
    else
        WriteAttr(s, "radiusEnd", m_HasRadiusEnd ? m_RadiusEnd : 0.0, true);
    if (m_RadiusStartInf)
        s.write(" radiusStart=\"INF\"");
    else
        WriteAttr(s, "radiusStart", m_HasRadiusStart ? m_RadiusStart : 0.0, true);
    s.write(m_Rot == 1 ? " rot=\"cw\"" : " rot=\"ccw\"");
    WriteAttr(s, "spiType", m_SpiType.IsEmpty() ? CString(L"clothoid") : m_SpiType, true);
    WriteAttr(s, "chord", m_Chord, m_HasChord);
    WriteAttr(s, "constant", m_Constant, m_HasConstant);
    WriteAttr(s, "desc", m_Desc, m_HasDesc);
    WriteAttr(s, "dirEnd", m_DirEndAttr, m_HasDirEndAttr);
    WriteAttr(s, "dirStart", m_DirStartAttr, m_HasDirStartAttr);
    WriteAttr(s, "name", m_Name, m_HasName);
    WriteAttr(s, "theta", m_Theta, m_HasTheta);
    WriteAttr(s, "totalY", m_TotalY, m_HasTotalY);
    WriteAttr(s, "totalX", m_TotalX, m_HasTotalX);
    WriteAttr(s, "staStart", m_StaStart, m_HasStaStart);
    WriteStateAttr(s, "state", m_State, m_HasState);
    WriteAttr(s, "tanLong", m_TanLong, m_HasTanLong);
    WriteAttr(s, "tanShort", m_TanShort, m_HasTanShort);
    WriteAttr(s, "oID", m_OID, m_HasOID);
    s.write(">");
    (m_Start ? *m_Start : PointType()).toXml(s, "Start");
    (m_PI ? *m_PI : PointType()).toXml(s, "PI");
    (m_End ? *m_End : PointType()).toXml(s, "End");
    s.write("</Spiral>");
}

// ---- Chain --------------------------------------------------------------------------

Chain::Chain(Object* owner) : CoordGeomType(owner)
{
    SetKind(12);
}

Chain& Chain::operator=(const Chain& o)
{
    if (this == &o)
        return *this;
    AssignCommon(o);
    m_Names = o.m_Names;
#define COPY_ATTR(N) m_##N = o.m_##N; m_Has##N = o.m_Has##N;
    COPY_ATTR(Code) COPY_ATTR(PointGeometry) COPY_ATTR(DTMAttribute) COPY_ATTR(TimeStamp) COPY_ATTR(Role)
#undef COPY_ATTR
    return *this;
}

void Chain::ReadAttributes(const char** a)
{
    ReadCommonAttributes(a);
    CString text;
    if (ReadStringAttr(a, "code", &text))
        setCode(text);
    if (ReadStringAttr(a, "pointGeometry", &text))
        setPointGeometry(text);
    if (ReadStringAttr(a, "DTMAttribute", &text))
        setDTMAttribute(text);
    if (ReadStringAttr(a, "timeStamp", &text))
        setTimeStamp(text);
    if (ReadStringAttr(a, "role", &text))
        setRole(text);
}

bool Chain::WriteXml(FStream& s)
{
    // The names are written separated by blanks, so one that is empty or contains white space
    // could not be read back. Checking them all first means that a refused chain leaves the stream
    // untouched.
    for (const CString& n : m_Names)
        if (n.IsEmpty() || n.FindOneOf(L" \t\r\n") >= 0)
            return false;
    s.write("<Chain");
    WriteAttr(s, "name", m_Name, m_HasName);
    WriteAttr(s, "desc", m_Desc, m_HasDesc);
    WriteAttr(s, "code", m_Code, m_HasCode);
    WriteStateAttr(s, "state", m_State, m_HasState);
    WriteAttr(s, "pointGeometry", m_PointGeometry, m_HasPointGeometry);
    WriteAttr(s, "DTMAttribute", m_DTMAttribute, m_HasDTMAttribute);
    WriteAttr(s, "timeStamp", m_TimeStamp, m_HasTimeStamp);
    WriteAttr(s, "role", m_Role, m_HasRole);
    s.write(">");
    for (std::size_t i = 0; i < m_Names.size(); ++i) {
        if (i)
            s.write(" ");
        StringObject::streamOut(s, m_Names[i]);
    }
    s.write("</Chain>");
    return true;
}

// ---- CoordGeom ----------------------------------------------------------------------

CoordGeom::~CoordGeom()
{
    ClearList();
}

void CoordGeom::ClearList()
{
    std::vector<CoordGeomType*> list;
    // The list is emptied before the elements are deleted, so code that looks at it meanwhile
    // finds no dangling pointers.
    list.swap(m_List);
    NotePlanGeometryEdit();
    for (CoordGeomType* e : list)
        delete e;
}

double CoordGeom::getLength()
{
    double sum = 0;
    // Empty entries are skipped, and an element that cannot be placed adds its stored length or 0.
    for (CoordGeomType* e : m_List)
        if (e)
            sum += e->getLength();
    return sum;
}

void CoordGeom::ReadAttributes(const char** a)
{
    CString text;
    int state = 0;
    if (ReadStringAttr(a, "desc", &text))
        setDesc(text);
    if (ReadStringAttr(a, "name", &text))
        setName(text);
    if (ReadStateAttr(a, &state))
        setState(state);
}

void CoordGeom::toXml(FStream& s)
{
    s.write("<CoordGeom");
    WriteAttr(s, "desc", m_Desc, m_HasDesc);
    WriteAttr(s, "name", m_Name, m_HasName);
    WriteStateAttr(s, "state", m_State, m_HasState);
    s.write(">");
    for (CoordGeomType* e : m_List)
        if (e)
            e->toXml(s);
    s.write("</CoordGeom>");
}

// ---- Station equations --------------------------------------------------------------

StaEquation::StaEquation(Object* owner) : Object(owner)
{
    SetKind(71);
}

double StaEquation::GetLinearTol()
{
    LXDoc* doc = GetLXDocParent();
    // A document in other than metric units gets the wider tolerance. Without a document the
    // metric one applies. Alignment::GetLinearTol repeats these values, so change both together.
    return doc && !doc->IsMetric() ? 0.0003 : 0.0001;
}

AlignmentStation StaEquation::GetStartStation()
{
    // Pairs the internal station with the ahead station, the one that holds from the equation
    // onwards.
    return AlignmentStation(m_StaInternal, m_StaAhead);
}

bool StaEquation::ConvertStationStr(const CString& text, double* value, CString* error)
{
    return ParseStationText(text, value, error);
}

bool StaEquation::AssignFromXML(const CString& internalText, const CString& aheadText, const CString& desc)
{
    double internal = 0.0, ahead = 0.0;
    // Both texts are parsed before anything is stored, so a bad one leaves the equation unchanged.
    if (!ParseStationText(internalText, &internal, nullptr) || !ParseStationText(aheadText, &ahead, nullptr))
        return false;
    setStaInternal(internal);
    setStaAhead(ahead);
    setDesc(desc);
    // The equation's owner is its collection and that one's owner the alignment. For an equation
    // outside an alignment the back station equals the internal one.
    Object* collection = GetOwner();
    auto* alignment = dynamic_cast<Alignment*>(collection ? collection->GetOwner() : nullptr);
    // Only the equations wholly before this one set its back station.
    setStaBack(alignment ? alignment->ToDisplayStation(internal, 1, this) : internal);
    return true;
}

void StaEquation::ReadAttributes(const char** a)
{
    double v = 0;
    CString text;
    if (ReadDoubleAttr(a, "staAhead", &v))
        setStaAhead(v);
    if (ReadDoubleAttr(a, "staBack", &v))
        setStaBack(v);
    if (ReadDoubleAttr(a, "staInternal", &v))
        setStaInternal(v);
    if (ReadStringAttr(a, "desc", &text))
        setDesc(text);
}

void StaEquation::toXml(FStream& s)
{
    s.write("<StaEquation");
    WriteAttr(s, "staAhead", m_StaAhead, true);
    WriteAttr(s, "staBack", m_StaBack, m_HasStaBack);
    WriteAttr(s, "staInternal", m_StaInternal, true);
    WriteAttr(s, "desc", m_Desc, m_HasDesc);
    s.write("/>");
}

StaEquationCollection::~StaEquationCollection()
{
    // The collection owns its equations.
    for (StaEquation* e : m_List)
        delete e;
}

void StaEquationCollection::Sort()
{
    // Equations at the same internal station keep their order. The comparison reads each entry, so
    // the list must hold no null when it is sorted, although toXml skips them.
    std::stable_sort(m_List.begin(), m_List.end(),
                     [](StaEquation* a, StaEquation* b) { return a->getStaInternal() < b->getStaInternal(); });
}

void StaEquationCollection::toXml(FStream& s)
{
    for (StaEquation* e : m_List)
        if (e)
            e->toXml(s);
}

// ---- Alignment ----------------------------------------------------------------------

Alignment::Alignment(Object* owner)
    : Object(owner), m_Equations(this), m_Superelevation(this), m_Features(this)
{
    // GetAlignmentFromParent looks for this kind on its way up the owners.
    SetKind(1);
}

Alignment::~Alignment() = default;

double Alignment::GetLinearTol()
{
    LXDoc* doc = GetLXDocParent();
    return doc && !doc->IsMetric() ? 0.0003 : 0.0001;
}

void Alignment::ReadAttributes(const char** a)
{
    CString text;
    double v = 0;
    int state = 0;
    if (ReadStringAttr(a, "name", &text))
        setName(text);
    if (ReadDoubleAttr(a, "staStart", &v))
        setStaStart(v);
    if (ReadStringAttr(a, "desc", &text))
        setDesc(text);
    if (ReadStringAttr(a, "oID", &text))
        setOID(text);
    if (ReadStateAttr(a, &state))
        setState(state);
}
