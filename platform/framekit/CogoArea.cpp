// Arcs about a centre and the area of a figure of straights and arcs.
#include "Cogo.h"

#include <cmath>

namespace {

constexpr double kAreaPi = 3.14159265358979323846;
constexpr double kAreaTwoPi = 2.0 * kAreaPi;
// Points closer than this (length units) are one point.
constexpr double kSameSpot = 1e-9;

bool PlanSet(const Pnt& p)
{
    return crds_xyDefined(p) && std::isfinite(p.x) && std::isfinite(p.y);
}

// Signed angle (radians, counter-clockwise positive, in (-pi, pi]) turned
// from the direction (ax, ay) to (bx, by); a half turn counts as clockwise
// (-pi), as does nothing to measure against (0).
double MinorSweep(double ax, double ay, double bx, double by)
{
    const double cross = ax * by - ay * bx;
    const double dot = ax * bx + ay * by;
    const double scale = std::hypot(ax, ay) * std::hypot(bx, by);
    if (scale == 0.0)
        return 0.0;
    if (dot < 0.0 && std::fabs(cross) <= 1e-12 * scale)
        return -kAreaPi;
    return std::atan2(cross, dot);
}

// The minor sweep from start to end about the centre; false when the
// radius (start-centre) is 0 or a point is unset.
bool ArcSweep(const Pnt& start, const Pnt& centre, const Pnt& end, double* radius, double* sweep)
{
    if (!PlanSet(start) || !PlanSet(centre) || !PlanSet(end))
        return false;
    const double ax = start.x - centre.x, ay = start.y - centre.y;
    *radius = std::hypot(ax, ay);
    if (!(*radius > 0.0) || !std::isfinite(*radius))
        return false;
    *sweep = MinorSweep(ax, ay, end.x - centre.x, end.y - centre.y);
    return true;
}

// The major sweep: the rest of the turn the other way round.
double MajorOf(double minor)
{
    return minor > 0.0 ? minor - kAreaTwoPi : minor + kAreaTwoPi;
}

thread_local CogoAreaAccumulator t_Area;

} // namespace

// ---- Arcs -------------------------------------------------------------------------

double arc_len(const Pnt& start, const Pnt& centre, const Pnt& end)
{
    double r = 0, sweep = 0;
    return ArcSweep(start, centre, end, &r, &sweep) ? r * std::fabs(sweep) : 0.0;
}

double arc_longLen(const Pnt& start, const Pnt& centre, const Pnt& end)
{
    double r = 0, sweep = 0;
    return ArcSweep(start, centre, end, &r, &sweep) ? r * std::fabs(MajorOf(sweep)) : 0.0;
}

double shrtang(const Pnt& start, const Pnt& centre, const Pnt& end)
{
    double r = 0, sweep = 0;
    return ArcSweep(start, centre, end, &r, &sweep) ? std::fabs(sweep) * 180.0 / kAreaPi : 0.0;
}

int crvdir(const Pnt& start, const Pnt& centre, const Pnt& end)
{
    double r = 0, sweep = 0;
    if (!ArcSweep(start, centre, end, &r, &sweep))
        return 0;
    return sweep <= 0.0 ? 1 : 0;
}

// ---- Area accumulator -------------------------------------------------------------

bool CogoAreaAccumulator::Usable(const Pnt& p) const
{
    return m_Started && !m_Failed && PlanSet(p);
}

int CogoAreaAccumulator::Init(const Pnt& first)
{
    *this = CogoAreaAccumulator();
    if (!PlanSet(first)) {
        m_Failed = true;
        return 0;
    }
    m_Started = true;
    m_X0 = first.x;
    m_Y0 = first.y;
    return 1;
}

int CogoAreaAccumulator::Ready() const
{
    return m_Started && !m_Failed && (m_Segments >= 2 || m_HasArc) ? 1 : 0;
}

void CogoAreaAccumulator::LineTo(double x, double y)
{
    // Coordinates relative to the first point cannot overflow a square:
    // the plain root is several times faster than hypot's scaled one.
    const double dx = x - m_X, dy = y - m_Y;
    const double length = std::sqrt(dx * dx + dy * dy);
    if (length <= kSameSpot) {
        // An arc's computed end on the given one: no segment of its own.
        m_X = x;
        m_Y = y;
        return;
    }
    m_TwiceChordArea += m_X * y - x * m_Y;
    m_Perimeter += length;
    m_X = x;
    m_Y = y;
    ++m_Segments;
}

void CogoAreaAccumulator::ArcAbout(double cx, double cy, double sweep)
{
    const double r = std::hypot(m_X - cx, m_Y - cy);
    if (sweep == 0.0 || r == 0.0)
        return;
    const double a1 = std::atan2(m_Y - cy, m_X - cx) + sweep;
    const double ex = cx + r * std::cos(a1), ey = cy + r * std::sin(a1);
    // The chord (nothing for a full circle) plus the circular segment
    // between chord and arc, signed with the sweep.
    m_TwiceChordArea += m_X * ey - ex * m_Y;
    m_ArcSegments += 0.5 * r * r * (sweep - std::sin(sweep));
    m_Perimeter += r * std::fabs(sweep);
    m_X = ex;
    m_Y = ey;
    ++m_Segments;
    m_HasArc = true;
}

int CogoAreaAccumulator::AddLine(const Pnt& to)
{
    if (!Usable(to)) {
        m_Failed = true;
        return 0;
    }
    LineTo(to.x - m_X0, to.y - m_Y0);
    return Ready();
}

int CogoAreaAccumulator::AddArc(const Pnt& centre, const Pnt& end, int major)
{
    if (!Usable(centre) || !Usable(end)) {
        m_Failed = true;
        return 0;
    }
    const double cx = centre.x - m_X0, cy = centre.y - m_Y0;
    const double ex = end.x - m_X0, ey = end.y - m_Y0;
    const double sx = m_X - cx, sy = m_Y - cy;
    if (std::hypot(sx, sy) > 0.0) {
        const double minor = MinorSweep(sx, sy, ex - cx, ey - cy);
        ArcAbout(cx, cy, major ? MajorOf(minor) : minor);
    }
    // Off the circle (or about a zero radius): along the end's direction.
    LineTo(ex, ey);
    return Ready();
}

int CogoAreaAccumulator::Add3ptArc(const Pnt& onArc, const Pnt& end)
{
    if (!Usable(onArc) || !Usable(end)) {
        m_Failed = true;
        return 0;
    }
    const double mx = onArc.x - m_X0, my = onArc.y - m_Y0;
    const double ex = end.x - m_X0, ey = end.y - m_Y0;
    const double chord = std::hypot(ex - m_X, ey - m_Y);
    const double reach = std::hypot(mx - m_X, my - m_Y);
    if (chord <= 1e-12 * reach) {
        // Back to the start: the full circle on the diameter start-point.
        ArcAbout(0.5 * (m_X + mx), 0.5 * (m_Y + my), -kAreaTwoPi);
        LineTo(ex, ey);
        return Ready();
    }
    const Pnt s(nullptr, m_X, m_Y, Pnt::kUnset), m(nullptr, mx, my, Pnt::kUnset), e(nullptr, ex, ey, Pnt::kUnset);
    Pnt centre;
    if (!tsc3ptc_calc3PntCurve(0, s, m, e, centre)) {
        LineTo(mx, my);
        LineTo(ex, ey);
        return Ready();
    }
    double degrees = 0;
    int direction = 0;
    c3ptc_getCurveInfo(nullptr, nullptr, &direction, &degrees);
    const double sweep = degrees * kAreaPi / 180.0;
    ArcAbout(centre.x, centre.y, direction == 1 ? -sweep : sweep);
    LineTo(ex, ey);
    return Ready();
}

int CogoAreaAccumulator::Close(double* area, double* perimeter, double* signedArea, double* chordArea) const
{
    const bool ok = m_Started && !m_Failed;
    // Relative to the first point, the closing straight adds no shoelace
    // term, only its length.
    const double chord = 0.5 * m_TwiceChordArea;
    const double signedValue = chord + m_ArcSegments;
    if (area)
        *area = ok ? std::fabs(signedValue) : kCogoUnset;
    if (perimeter)
        *perimeter = ok ? m_Perimeter + std::hypot(m_X, m_Y) : kCogoUnset;
    if (signedArea)
        *signedArea = ok ? signedValue : kCogoUnset;
    if (chordArea)
        *chordArea = ok ? std::fabs(chord) : kCogoUnset;
    return ok ? 1 : 0;
}

int cogoArea_init(const Pnt& first)
{
    return t_Area.Init(first);
}

int cogoArea_addLine(const Pnt& to)
{
    return t_Area.AddLine(to);
}

int cogoArea_addArc(const Pnt& centre, const Pnt& end, int major)
{
    return t_Area.AddArc(centre, end, major);
}

int cogoArea_add3ptArc(const Pnt& onArc, const Pnt& end)
{
    return t_Area.Add3ptArc(onArc, end);
}

int cogoArea_closeArea(double* area, double* perimeter, double* signedArea)
{
    return t_Area.Close(area, perimeter, signedArea, nullptr);
}

int area_closeArea(double* area, double* perimeter, double* signedArea, double* chordArea)
{
    return t_Area.Close(area, perimeter, signedArea, chordArea);
}
