/*
 * Keeps a vertical profile as a list of PVIs with optional curves, reads and writes it as XML, and
 * computes elevations, turning points, extents and curve overlaps from it. A distance along the
 * alignment is placed between two PVIs; the grades to their neighbours then go to a curve formula
 * or to the straight grade. An element's kind (40 plain, 41 symmetric parabola, 42 unsymmetric
 * parabola, 43 circular) picks both formula and cast, so kind and class must agree. A circular
 * curve's lengths follow from the grades on either side and must be computed before they are read.
 */
#include "ProfileVL.h"

#include "AlignmentVL.h"
#include "Encoding.h"
#include "FStream.h"
#include "LoadStr.h"
#include "WinNumber.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {
// Stands for "no grade" and "no elevation". It is compared exactly, so it has to be passed on as
// it is and never go through arithmetic first.
constexpr double kUnset = -99999999.0;

// Leaves state untouched and returns false when the attribute is absent or its text is not a known
// state (a negative parse result).
bool ReadState(const char** a, int* state)
{
    CString text;
    if (!Object::xmlGetAttr(a, "state", &text))
        return false;
    const int v = EnumStateType::parseString(text);
    if (v < 0)
        return false;
    *state = v;
    return true;
}

bool Unset(double g)
{
    return g == kUnset;
}

// Symmetric parabola of length L at (D, Z).
bool Parabola(double D, double Z, double L, double g1, double g2, double x, double* z)
{
    // Without both grades, or with no length to divide by, there is no curve to evaluate.
    if (Unset(g1) || Unset(g2) || L == 0)
        return false;
    // t runs from the start of the curve, half a length before the PVI. With D = 100, Z = 10, L =
    // 40 and grades 0.02 and -0.02, x = 100 gives t = 20 and z = -0.2 + 0.4 + 9.6 = 9.8, which is
    // 0.2 below the PVI.
    const double t = x - (D - L / 2);
    *z = (g2 - g1) / (2 * L) * t * t + g1 * t + (Z - g1 * L / 2);
    return true;
}

// Grade at the PVI of an unsymmetric curve: the slope of the line joining the midpoints of its two
// tangents, which equals the average of g1 and g2 weighted by L1 and L2. Lengths 20 and 60 with
// grades 0.04 and -0.02 give (0.8 - 1.2) / 80 = -0.005. The lengths must not both be 0.
double MiddleGrade(double D, double Z, double L1, double L2, double g1, double g2)
{
    const double x1 = D - L1 / 2, z1 = Z - g1 * L1 / 2;
    const double x2 = D + L2 / 2, z2 = Z + g2 * L2 / 2;
    return (z2 - z1) / (x2 - x1);
}

// Two parabolas that meet at the PVI with the common grade gm, so neither height nor slope jumps
// there. With lengths 20 and 60 and grades 0.04 and -0.02 both give Z - 0.45 at x = D.
bool Unsymmetric(double D, double Z, double L1, double L2, double g1, double g2, double x, double* z)
{
    if (Unset(g1) || Unset(g2) || L1 == 0 || L2 == 0)
        return false;
    const double gm = MiddleGrade(D, Z, L1, L2, g1, g2);
    if (x < D) {
        const double t = x - (D - L1);
        *z = (gm - g1) / (2 * L1) * t * t + g1 * t + (Z - g1 * L1);
    } else {
        const double t = x - D;
        *z = (g2 - gm) / (2 * L2) * t * t + gm * t + (Z + g2 * L2 / 2 - gm * L2 / 2);
    }
    return true;
}

// Finds the start of the arc from the tangent length, then the circle's centre from the start, and
// reads the height off the circle: its upper half on a crest, its lower half in a sag. With R =
// 100 and grades 0.75 and -0.75, T is 60, the centre lies at Z - 125 and the height at the PVI is
// Z - 25.
bool Circular(double D, double Z, double R, double g1, double g2, double x, double* z)
{
    if (Unset(g1) || Unset(g2) || R == 0)
        return false;
    // Equal grades make T zero and leave no arc, so the straight grade through the PVI is the
    // answer.
    if (g1 == g2) {
        *z = Z + (x - D) * g1;
        return true;
    }
    const double s1 = std::sqrt(1 + g1 * g1), s2 = std::sqrt(1 + g2 * g2);
    const bool crest = g1 > g2;
    // T is the tangent length R * tan(half the deflection), projected on the horizontal along the
    // incoming grade. The two forms differ in sign, which keeps T positive for a crest and for a
    // sag.
    const double T = crest ? R * (g1 * s2 - g2 * s1) / ((s1 + s2) * s1) : R * (g2 * s1 - g1 * s2) / ((s1 + s2) * s1);
    const double x0 = D - T, z0 = Z - T * g1;
    if (crest) {
        // The absolute value under the root keeps the result a real number when x lies beyond the
        // circle's radius, if only by rounding.
        const double xc = x0 + R * g1 / s1, zc = z0 - R / s1;
        *z = zc + std::sqrt(std::fabs(R * R - (x - xc) * (x - xc)));
    } else {
        const double xc = x0 - R * g1 / s1, zc = z0 + R / s1;
        *z = zc - std::sqrt(std::fabs(R * R - (x - xc) * (x - xc)));
    }
    return true;
}
} // namespace

// ---- Vertical elements --------------------------------------------------------------

PVI::PVI(Object* owner, int kind) : Object(owner)
{
    // The kind steers the static casts made in the evaluation, so a subclass must pass the number
    // that belongs to it.
    SetKind(kind);
}

void PVI::ReadAttributes(const char** a)
{
    CString text;
    if (xmlGetAttr(a, "desc", &text))
        setDesc(text);
}

// The text holds station, then elevation. With fewer than two numbers the element keeps its former
// values; further numbers are ignored.
void PVI::InputCallback(const char* text, int length)
{
    const std::vector<double> v = ReadElementNumbers(text, length);
    if (v.size() >= 2) {
        m_Station = v[0];
        m_Elevation = v[1];
    }
}

// The tag name and the attributes of a curve come from ElementName and WriteOwnAttributes, so the
// curves need no toXml of their own here.
void PVI::toXml(FStream& s)
{
    s.write("<");
    s.write(ElementName());
    WriteOwnAttributes(s);
    WriteAttr(s, "desc", m_Desc, m_HasDesc);
    s.write(">");
    DoubleObject::streamOut(s, m_Station);
    s.write(" ");
    DoubleObject::streamOut(s, m_Elevation);
    s.write("</");
    s.write(ElementName());
    s.write(">");
}

// The copy has no owner yet; the caller has to set one, as ProfAlign::Copy does.
PVI* PVI::Clone() const
{
    auto* c = new PVI(nullptr, 40);
    c->m_Station = m_Station;
    c->m_Elevation = m_Elevation;
    c->m_Desc = m_Desc;
    c->m_HasDesc = m_HasDesc;
    return c;
}

void ParaCurve::ReadAttributes(const char** a)
{
    PVI::ReadAttributes(a);
    double v = 0;
    // A missing or negative length leaves the member as it was, so the formulas never get a
    // negative length from a file.
    if (ReadDoubleAttr(a, "length", &v) && v >= 0)
        m_Length = v;
}

void ParaCurve::WriteOwnAttributes(FStream& s)
{
    // Written even when it is 0, unlike the description, which appears when it has been set.
    WriteAttr(s, "length", m_Length, true);
}

PVI* ParaCurve::Clone() const
{
    auto* c = new ParaCurve;
    c->setStation(m_Station);
    c->setElevation(m_Elevation);
    c->m_Length = m_Length;
    if (m_HasDesc)
        c->setDesc(m_Desc);
    return c;
}

void UnsymParaCurve::ReadAttributes(const char** a)
{
    PVI::ReadAttributes(a);
    double v = 0;
    if (ReadDoubleAttr(a, "lengthIn", &v) && v >= 0)
        m_LengthIn = v;
    // The two lengths are read independently: a bad one does not discard the other.
    if (ReadDoubleAttr(a, "lengthOut", &v) && v >= 0)
        m_LengthOut = v;
}

void UnsymParaCurve::WriteOwnAttributes(FStream& s)
{
    WriteAttr(s, "lengthIn", m_LengthIn, true);
    WriteAttr(s, "lengthOut", m_LengthOut, true);
}

PVI* UnsymParaCurve::Clone() const
{
    auto* c = new UnsymParaCurve;
    c->setStation(m_Station);
    c->setElevation(m_Elevation);
    c->m_LengthIn = m_LengthIn;
    c->m_LengthOut = m_LengthOut;
    if (m_HasDesc)
        c->setDesc(m_Desc);
    return c;
}

// Derives the lengths from the radius and the grades before and after the PVI, and gives both
// sides the same value. They go stale when a neighbour moves, so call this before reading them. A
// radius of 100 with grades 0.75 and -0.75 gives 60 and 60.
void CircCurve::CalcLengthInAndLengthOut(double g1, double g2)
{
    // Cleared first, so that an unset grade, a zero radius or equal grades leave a curve of no
    // length and not the result of an earlier call.
    m_LengthIn = m_LengthOut = 0;
    if (Unset(g1) || Unset(g2) || m_Radius == 0 || g1 == g2)
        return;
    const double s1 = std::sqrt(1 + g1 * g1), s2 = std::sqrt(1 + g2 * g2);
    const double T = g1 > g2 ? m_Radius * (g1 * s2 - g2 * s1) / ((s1 + s2) * s1)
                             : m_Radius * (g2 * s1 - g1 * s2) / ((s1 + s2) * s1);
    m_LengthIn = m_LengthOut = std::fabs(T);
}

void CircCurve::ReadAttributes(const char** a)
{
    PVI::ReadAttributes(a);
    double v = 0;
    // The radius is what the elevation formulas use; the length is kept beside it and written
    // back.
    if (ReadDoubleAttr(a, "radius", &v) && v >= 0)
        m_Radius = v;
    if (ReadDoubleAttr(a, "length", &v) && v >= 0)
        m_Length = v;
}

void CircCurve::WriteOwnAttributes(FStream& s)
{
    WriteAttr(s, "length", m_Length, true);
    WriteAttr(s, "radius", m_Radius, true);
}

// LengthIn and LengthOut are not copied: they belong to the neighbours' grades and are computed
// again by CalcLengthInAndLengthOut.
PVI* CircCurve::Clone() const
{
    auto* c = new CircCurve;
    c->setStation(m_Station);
    c->setElevation(m_Elevation);
    c->m_Radius = m_Radius;
    c->m_Length = m_Length;
    if (m_HasDesc)
        c->setDesc(m_Desc);
    return c;
}

// ---- ProfAlign ----------------------------------------------------------------------

ProfAlign::~ProfAlign()
{
    // The list owns its elements.
    for (PVI* e : m_Elements)
        delete e;
}

// Deep copy: the old elements are deleted and the other list's elements cloned, so the two
// profiles share none. Null entries are dropped. All pointers to the former elements become
// invalid.
void ProfAlign::Copy(const ProfAlign& o)
{
    // Copying onto itself would delete the very elements that are to be cloned.
    if (&o == this)
        return;
    for (PVI* e : m_Elements)
        delete e;
    m_Elements.clear();
    m_Name = o.m_Name;
    m_HasName = o.m_HasName;
    m_Desc = o.m_Desc;
    m_HasDesc = o.m_HasDesc;
    m_State = o.m_State;
    m_HasState = o.m_HasState;
    for (const PVI* e : o.m_Elements)
        if (e) {
            PVI* c = e->Clone();
            c->SetOwner(this);
            m_Elements.push_back(c);
        }
}

// An absent attribute, or an unknown state, calls no setter and so leaves the field as it was.
void ProfAlign::ReadAttributes(const char** a)
{
    CString text;
    int state = 0;
    if (xmlGetAttr(a, "name", &text))
        setName(text);
    if (xmlGetAttr(a, "desc", &text))
        setDesc(text);
    if (ReadState(a, &state))
        setState(state);
}

void ProfAlign::toXml(FStream& s)
{
    s.write("<ProfAlign");
    WriteAttr(s, "name", m_Name, true);   // required by the schema
    WriteAttr(s, "desc", m_Desc, m_HasDesc);
    WriteStateAttr(s, "state", m_State, m_HasState);
    s.write(">");
    for (PVI* e : m_Elements)
        if (e)
            e->toXml(s);
    s.write("</ProfAlign>");
}

// ---- ProfAlignVL --------------------------------------------------------------------

AlignmentVL* ProfAlignVL::GetAlignment()
{
    // Vertical alignment -> its collection -> profile -> profile collection
    // -> alignment.
    for (Object* o = GetOwner(); o; o = o->GetOwner())
        if (o->GetKind() == 1)
            return dynamic_cast<AlignmentVL*>(o);
    return nullptr;
}

// Without an alignment above it in the owner chain, a profile takes its stations as distances
// unchanged.
double ProfAlignVL::StationToDistance(double station)
{
    AlignmentVL* a = GetAlignment();
    return a ? a->StationToDistance(station) : station;
}

// Rise over run, measured in distances: from elevation 100 at distance 0 to 101 at 50 the grade is
// 0.02. A null element, or two elements less than 1e-5 apart, gives kUnset and no division by
// nearly zero; the same element passed twice therefore has no grade.
double ProfAlignVL::GradeBetween(const PVI* a, const PVI* b)
{
    if (!a || !b)
        return kUnset;
    const double da = StationToDistance(GetStation(a)), db = StationToDistance(GetStation(b));
    if (std::fabs(db - da) < 1e-5)
        return kUnset;
    return (GetElev(b) - GetElev(a)) / (db - da);
}

// Despite the name, x is a distance along the alignment, not a station: callers convert first, as
// DrawProfileSpan does. Returns false and leaves elevation unwritten when there is no result. Not
// a pure query, since it recomputes the stored lengths of circular curves beside x.
bool ProfAlignVL::ElevationAtStation(double x, double* elevation)
{
    const auto& list = m_Elements;
    const int n = static_cast<int>(list.size());
    if (n < 2)
        return false;
    // Stations become distances by one shift (the alignment's start).
    AlignmentVL* alignment = GetAlignment();
    // The distance of station 0. If the alignment starts at station 1000 the shift is -1000 and
    // station 1050 lies at 50. Taking it once spares a climb up the owner chain at each probe of
    // the search.
    const double shift = alignment ? alignment->StationToDistance(0.0) : 0.0;
    auto distance = [&](int i) { return GetStation(list[i]) + shift; };
    auto holds = [&](int i) { return x >= distance(i) - 0.01 && x <= distance(i + 1) + 0.01; };
    // The first interval that holds x: found by halving on a profile whose
    // stations increase (the first whose end reaches x), else by walking.
    int lo = 0, hi = n - 1;
    // With distances 0, 100, 200, 300 and x = 150, mid = 1 sets hi to 1, then mid = 0 sets lo to
    // 1: the interval from 100 to 200. When x lies past the last PVI, lo ends at n - 1, where no
    // interval begins; the test below checks for that before it calls holds.
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (distance(mid + 1) + 0.01 >= x)
            hi = mid;
        else
            lo = mid + 1;
    }
    // (On stations out of order, which the profile editor refuses, the
    // halving may miss: the walk finds the interval then.)
    int found = lo < n - 1 && holds(lo) ? lo : -1;
    if (found < 0)
        for (int i = 0; i + 1 < n; ++i)
            if (holds(i)) {
                found = i;
                break;
            }
    // start and end bound the interval; previous and next are there for the grade on the far side
    // of a curve at either of them.
    PVI* previous = nullptr;
    PVI* start = nullptr;
    PVI* end = nullptr;
    PVI* next = nullptr;
    if (found >= 0) {
        start = list[found];
        end = list[found + 1];
        previous = found > 0 ? list[found - 1] : nullptr;
        next = found + 2 < n ? list[found + 2] : end;
    } else {
        // Before the first PVI, three or more PVIs give no elevation of any
        // meaning (the last interval's grade would be extended backwards
        // over the whole profile): no elevation. With two PVIs the one
        // grade is extended.
        const double first = StationToDistance(GetStation(list[0]));
        if (x < first - 0.01 && n >= 3)
            return false;
        // Past the last PVI the last grade is extended. With plain PVIs at distance 100, elevation
        // 10 and at 200, elevation 12, x = 250 gives 10 + 150 * 0.02 = 13.
        start = list[n - 2];
        end = list[n - 1];
        previous = n >= 3 ? list[n - 3] : nullptr;
        next = end;
    }
    // With end the last element, next is end itself: the grade on from it
    // is unset, so a curve at the last PVI cannot be evaluated.

    auto* circStart = start->GetKind() == 43 ? static_cast<CircCurve*>(start) : nullptr;
    auto* circEnd = end->GetKind() == 43 ? static_cast<CircCurve*>(end) : nullptr;
    // The lengths must be current before the range tests below read them.
    if (circStart && previous)
        circStart->CalcLengthInAndLengthOut(GradeBetween(previous, start), GradeBetween(start, end));
    if (circEnd && next)
        circEnd->CalcLengthInAndLengthOut(GradeBetween(start, end), GradeBetween(end, next));

    const double ds = StationToDistance(GetStation(start)), de = StationToDistance(GetStation(end));
    double z = 0;
    bool ok = false;
    // A curve applies when x lies within its half on this side of the PVI. With length 40 and the
    // PVI at 100 the curve starts at 80: x = 85 is 15 away, less than 20, and lies on it, while x
    // = 75 is on the tangent. If curves do overlap, the order of these branches decides which one
    // wins.
    if (end->GetKind() == 41 && de - x < static_cast<ParaCurve*>(end)->getLength() / 2) {
        if (!next)
            return false;
        ok = Parabola(de, GetElev(end), static_cast<ParaCurve*>(end)->getLength(), GradeBetween(start, end),
                      GradeBetween(end, next), x, &z);
    } else if (start->GetKind() == 41 && x - ds < static_cast<ParaCurve*>(start)->getLength() / 2) {
        // A curve at the first PVI has no incoming grade, so its outgoing half yields no
        // elevation.
        if (!previous)
            return false;
        ok = Parabola(ds, GetElev(start), static_cast<ParaCurve*>(start)->getLength(), GradeBetween(previous, start),
                      GradeBetween(start, end), x, &z);
    } else if (circEnd && de - x < circEnd->getLengthIn()) {
        if (!next)
            return false;
        ok = Circular(de, GetElev(end), circEnd->getRadius(), GradeBetween(start, end), GradeBetween(end, next), x, &z);
    } else if (circStart && x - ds < circStart->getLengthOut()) {
        if (!previous)
            return false;
        ok = Circular(ds, GetElev(start), circStart->getRadius(), GradeBetween(previous, start),
                      GradeBetween(start, end), x, &z);
    } else if (end->GetKind() == 42 && de - x < static_cast<UnsymParaCurve*>(end)->getLengthIn()) {
        if (!next)
            return false;
        auto* u = static_cast<UnsymParaCurve*>(end);
        ok = Unsymmetric(de, GetElev(end), u->getLengthIn(), u->getLengthOut(), GradeBetween(start, end),
                         GradeBetween(end, next), x, &z);
    } else if (start->GetKind() == 42 && x - ds < static_cast<UnsymParaCurve*>(start)->getLengthOut()) {
        if (!previous)
            return false;
        auto* u = static_cast<UnsymParaCurve*>(start);
        ok = Unsymmetric(ds, GetElev(start), u->getLengthIn(), u->getLengthOut(), GradeBetween(previous, start),
                         GradeBetween(start, end), x, &z);
    } else {
        // No curve reaches x: follow the tangent from start. Two PVIs at practically the same
        // distance have no grade, and ok stays false.
        const double g = GradeBetween(start, end);
        if (!Unset(g)) {
            z = GetElev(start) + (x - ds) * g;
            ok = true;
        }
    }
    if (!ok || !std::isfinite(z))
        return false;
    // A null pointer is allowed when the caller just wants to know whether an elevation exists.
    if (elevation)
        *elevation = z;
    return true;
}

// Plan position from the alignment, height from the profile. Without an alignment, or with a
// distance outside 0 to its length, it returns false and leaves out unchanged.
bool ProfAlignVL::PointAtDistance(Pnt& out, double distance)
{
    AlignmentVL* a = GetAlignment();
    if (!a || distance < 0 || distance > a->GetLength())
        return false;
    Pnt plan;
    // The alignment is asked by station, so the distance is converted back; ElevationAtStation
    // below takes the distance itself.
    if (!a->PointAtStation(plan, a->DistanceToStation(distance), 0.0, 0, 0))
        return false;
    out.x = plan.x;
    out.y = plan.y;
    // Where the profile gives no elevation the point is still returned, with z left at kUnset. A
    // result of true therefore speaks for the plan position alone.
    double z = kUnset;
    ElevationAtStation(distance, &z);
    out.z = z;
    return true;
}

// Call this before a run of NextVertex. The position is a member of the profile, so two runs over
// the same profile cannot be interleaved.
bool ProfAlignVL::ResetVertexIterator()
{
    m_VertexIndex = 0;
    return !m_Elements.empty();
}

// Yields the first and last PVI as they stand and, in between, a characteristic point for each PVI
// or its curve, as a station rather than a distance. PVIs without a usable point are skipped
// within the loop, so a call can advance by several elements.
bool ProfAlignVL::NextVertex(double* station, double* elevation, int* high)
{
    const int n = static_cast<int>(m_Elements.size());
    if (n < 2)
        return false;
    while (m_VertexIndex < n) {
        const int i = m_VertexIndex++;
        PVI* cur = m_Elements[i];
        PVI* prev = i > 0 ? m_Elements[i - 1] : nullptr;
        PVI* next = i + 1 < n ? m_Elements[i + 1] : nullptr;
        const double S = GetStation(cur), Z = GetElev(cur);
        // At the ends a single neighbour decides the flag; with at least two elements it is there.
        if (!prev) {
            *station = S;
            *elevation = Z;
            *high = Z > GetElev(next) ? 1 : 0;
            return true;
        }
        if (!next) {
            *station = S;
            *elevation = Z;
            *high = Z > GetElev(prev) ? 1 : 0;
            return true;
        }
        // A top or a PVI on a rising run is flagged 1, a bottom or one on a falling run 0:
        // elevations 10, 12, 15 flag the 12 as high.
        const double zp = GetElev(prev), zn = GetElev(next);
        int flag;
        if (Z > zp && Z > zn)
            flag = 1;
        else if (Z < zp && Z < zn)
            flag = 0;
        else if (Z > zp && Z < zn)
            flag = 1;
        else if (Z < zp && Z > zn)
            flag = 0;
        else
            continue;   // an equal neighbour: no point
        const double g1 = GradeBetween(prev, cur), g2 = GradeBetween(cur, next);
        switch (cur->GetKind()) {
        case 40:
            *station = S;
            *elevation = Z;
            break;
        case 41: {
            const double L = static_cast<ParaCurve*>(cur)->getLength();
            if (Unset(g1) || Unset(g2) || L == 0)
                continue;
            const double a = (g2 - g1) / (2 * L);
            // Equal grades make the parabola a straight line, which has no turning point.
            if (a == 0)
                continue;
            // The slope g1 + 2at is zero here. With grades 0.03 and -0.01 and L = 40, a is -0.0005
            // and t is 30: the point lies 10 past the PVI, at Z - 0.6 + 0.9 - 0.45 = Z - 0.15.
            const double t = -g1 / (2 * a);
            *station = S - L / 2 + t;
            *elevation = (Z - g1 * L / 2) + g1 * t + a * t * t;
            break;
        }
        case 42: {
            auto* u = static_cast<UnsymParaCurve*>(cur);
            const double L1 = u->getLengthIn(), L2 = u->getLengthOut();
            if (Unset(g1) || Unset(g2) || L1 == 0 || L2 == 0)
                continue;
            const double gm = MiddleGrade(S, Z, L1, L2, g1, g2);
            const double a1 = (gm - g1) / (2 * L1), a2 = (g2 - gm) / (2 * L2);
            // The turning point of the first parabola is held at or before the PVI and that of the
            // second at or after it; a half with no curvature contributes the PVI's station.
            const double t1 = a1 != 0 ? std::min(-g1 / (2 * a1), L1) : L1;
            const double t2 = a2 != 0 ? std::max(-gm / (2 * a2), 0.0) : 0.0;
            const double s1 = S - L1 + t1, z1 = (Z - g1 * L1) + a1 * t1 * t1 + g1 * t1;
            const double s2 = S + t2, z2 = (Z + g2 * L2 / 2 - gm * L2 / 2) + a2 * t2 * t2 + gm * t2;
            const bool crest = g1 > g2;
            // The higher candidate wins on a crest, the lower in a sag. With lengths 20 and 60 and
            // grades 0.04 and -0.02, t1 is about 17.78 and t2 is 0: z1 = Z - 0.444 beats z2 = Z -
            // 0.45, so the top lies 2.22 before the PVI.
            const bool second = crest ? z2 >= z1 : z2 <= z1;
            *station = second ? s2 : s1;
            *elevation = second ? z2 : z1;
            break;
        }
        case 43: {
            auto* c = static_cast<CircCurve*>(cur);
            c->CalcLengthInAndLengthOut(g1, g2);
            const double Lin = c->getLengthIn(), Lout = c->getLengthOut(), R = c->getRadius();
            // Lin is 0 for a zero radius or for equal grades; either way there is no arc.
            if (Unset(g1) || Unset(g2) || Lin == 0)
                continue;
            // A rise into a crest takes the top of the circle, a fall into a sag its bottom. With
            // R = 100 and grades 0.75 and -0.75 that is Z - 45 + 100 - 80 = Z - 25.
            const double s1 = std::sqrt(1 + g1 * g1);
            const double x0 = S - Lin, z0 = Z - Lin * g1;
            if (g1 > 0 && g1 > g2) {
                *station = x0 + R * g1 / s1;
                *elevation = z0 + R - R / s1;
            } else if (g1 > 0) {
                // A rise that grows steeper does not turn on the arc, so the end of the curve is
                // reported.
                const double xc = x0 - R * g1 / s1, zc = z0 + R / s1, xe = S + Lout;
                *station = xe;
                *elevation = zc - std::sqrt(std::fabs(R * R - (xe - xc) * (xe - xc)));
            } else if (g1 > g2) {
                // Likewise for a fall that grows steeper, on the upper half of the circle.
                const double xc = x0 + R * g1 / s1, zc = z0 - R / s1, xe = S + Lout;
                *station = xe;
                *elevation = zc + std::sqrt(std::fabs(R * R - (xe - xc) * (xe - xc)));
            } else {
                *station = x0 - R * g1 / s1;
                *elevation = z0 + R / s1 - R;
            }
            break;
        }
        default:
            return true;
        }
        *high = flag;
        return true;
    }
    return false;
}

// Takes the extents from the points of NextVertex, so a crest counts with the top of its curve and
// not with its PVI. It restarts the shared iteration and leaves it at the end.
void ProfAlignVL::ComputeExtents()
{
    // Minimum and maximum start reversed so that the first point replaces both. With fewer than
    // two elements they stay reversed, minimum above maximum.
    m_MinElev = m_MinSta = 99999999.0;
    m_MaxElev = m_MaxSta = -99999999.0;
    if (!ResetVertexIterator())
        return;
    double s = 0, z = 0;
    int high = 0;
    while (NextVertex(&s, &z, &high)) {
        m_MinElev = std::min(m_MinElev, z);
        m_MaxElev = std::max(m_MaxElev, z);
        m_MinSta = std::min(m_MinSta, s);
        m_MaxSta = std::max(m_MaxSta, s);
    }
}

// Returns the middle PVI of the first three in a row whose stations do not increase or whose
// curves run into each other, or null if there is none. Fewer than three elements are not
// examined.
PVI* ProfAlignVL::FindCurveOverlap()
{
    const int n = static_cast<int>(m_Elements.size());
    if (n < 3)
        return nullptr;
    for (int i = 0; i + 2 < n; ++i) {
        PVI* A = m_Elements[i];
        PVI* B = m_Elements[i + 1];
        PVI* C = m_Elements[i + 2];
        const double sa = GetStation(A), sb = GetStation(B), sc = GetStation(C);
        if (sa >= sb || sb >= sc)
            return B;
        // Beyond the first triple, a circular A already had its lengths computed when it was B.
        auto outHalf = [](PVI* e) {
            switch (e->GetKind()) {
            case 41: return static_cast<ParaCurve*>(e)->getLength() / 2;
            case 42: return static_cast<UnsymParaCurve*>(e)->getLengthOut();
            case 43: return static_cast<CircCurve*>(e)->getLengthOut();
            default: return 0.0;
            }
        };
        double inB = 0, outB = 0;
        switch (B->GetKind()) {
        case 41:
            inB = outB = static_cast<ParaCurve*>(B)->getLength() / 2;
            break;
        case 42:
            inB = static_cast<UnsymParaCurve*>(B)->getLengthIn();
            outB = static_cast<UnsymParaCurve*>(B)->getLengthOut();
            break;
        case 43: {
            auto* c = static_cast<CircCurve*>(B);
            // B is the one element of the triple with both neighbours at hand, so its lengths can
            // be computed here.
            c->CalcLengthInAndLengthOut(GradeBetween(A, B), GradeBetween(B, C));
            inB = c->getLengthIn();
            outB = c->getLengthOut();
            break;
        }
        default:
            break;
        }
        // A circular C counts as 0, because its lengths need the grade after it; it is measured as
        // B if another triple follows.
        double inC = 0;
        if (C->GetKind() == 41)
            inC = static_cast<ParaCurve*>(C)->getLength() / 2;
        else if (C->GetKind() == 42)
            inC = static_cast<UnsymParaCurve*>(C)->getLengthIn();
        // Curves may touch but not overlap. Parabolas of length 120 at station 100 and 100 at
        // station 200 end at 160 and begin at 150, so B is returned.
        if (sa + outHalf(A) > sb - inB || sb + outB > sc - inC)
            return B;
    }
    return nullptr;
}

void ProfAlignVL::getHUDInfo(CString& text)
{
    // The owner goes first, so the profile's name follows the text of what contains it.
    if (Object* owner = GetOwner())
        owner->getHUDInfo(text);
    text += CLoadStr(IDS_HUD_PROFILE);
    text += getName();
}

// ---- ProfSurf -----------------------------------------------------------------------

void ProfSurf::ReadAttributes(const char** a)
{
    CString text;
    int state = 0;
    if (xmlGetAttr(a, "name", &text))
        setName(text);
    if (xmlGetAttr(a, "desc", &text))
        setDesc(text);
    if (ReadState(a, &state))
        setState(state);
}

// Each call adds a list of its own, which toXml writes as a separate PntList2D, so gaps between
// lists survive a round trip.
void ProfSurf::AddPointListText(const char* text, int length)
{
    m_Lists.push_back(ReadElementNumbers(text, length));
}

void ProfSurf::toXml(FStream& s)
{
    s.write("<ProfSurf");
    WriteAttr(s, "name", m_Name, true);
    WriteAttr(s, "desc", m_Desc, m_HasDesc);
    WriteStateAttr(s, "state", m_State, m_HasState);
    s.write(">");
    for (const auto& list : m_Lists) {
        s.write("<PntList2D>");
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (i)
                s.write(" ");
            DoubleObject::streamOut(s, list[i]);
        }
        s.write("</PntList2D>");
    }
    s.write("</ProfSurf>");
}

// ---- Profile ------------------------------------------------------------------------

Profile::Profile(Object* owner) : Object(owner)
{
    // The collections get this profile as owner, which is the link ProfAlignVL::GetAlignment
    // climbs through, and they are deleted with it.
    SetKind(37);
    m_pSurfaces = new ProfSurfCollection(this);
    m_pAlignments = new ProfAlignCollectionVL(this);
    m_pFeatures = new FeatureCollection(this);
}

Profile::~Profile()
{
    delete m_pSurfaces;
    delete m_pAlignments;
    delete m_pFeatures;
}

void Profile::OnStartElement(const char** a)
{
    CString text;
    if (xmlGetAttr(a, "name", &text))
        setName(text);
    if (xmlGetAttr(a, "desc", &text))
        setDesc(text);
    if (xmlGetAttr(a, "state", &text)) {
        const int v = EnumStateType::parseString(text);
        if (v >= 0)
            setState(v);
    }
    if (xmlGetAttr(a, "staStart", &text)) {
        const std::string utf8 = vl::enc::ToUtf8(text.GetString());
        double v = 0;
        std::size_t used = 0;
        // The whole text must be one finite number: trailing characters, as in "12.5x", reject it
        // and leave the start station as it was.
        if (vl::num::ParseDouble(std::string_view(utf8), v, &used) && used == utf8.size() && std::isfinite(v))
            setStaStart(v);
    }
    // Has to follow the attributes, since it depends on the state and names the segment after the
    // profile. The key test prevents a second segment.
    if (HasState(STATE_SHOWN) && GetSegmentKey() == 0)
        CreateSegment(m_Name);
}

// The surfaces and alignments get no segment of their own: both collections take over the
// profile's key and are marked as drawn. If the segment cannot be created they stay as they were.
void Profile::CreateSegment(LPCTSTR name)
{
    if (!CreateNDCSegment(name))
        return;
    m_pAlignments->OrState(STATE_DRAWN);
    m_pAlignments->SetSegmentKey(GetSegmentKey());
    m_pSurfaces->OrState(STATE_DRAWN);
    m_pSurfaces->SetSegmentKey(GetSegmentKey());
}

void Profile::toXml(FStream& s)
{
    s.write("<Profile");
    WriteAttr(s, "desc", m_Desc, m_HasDesc != 0);
    WriteAttr(s, "name", m_Name, m_HasName != 0);
    WriteAttr(s, "staStart", m_StaStart, m_HasStaStart != 0);
    WriteStateAttr(s, "state", m_StateValue, m_HasState != 0);
    s.write(">");
    m_pSurfaces->toXml(s);
    m_pAlignments->toXml(s);
    s.write("</Profile>");
}
