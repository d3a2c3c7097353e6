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
    return m_Started && !m_Failed && PlanUsable(p.x, p.y);
}

int CogoAreaAccumulator::Init(const Pnt& first, int withPerimeter)
{
    *this = CogoAreaAccumulator();
    m_WithPerimeter = withPerimeter != 0;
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
    // Coordinates relative to the first point cannot overflow a square, so
    // the plain root serves; it is taken only when the perimeter is kept.
    const double dx = x - m_X, dy = y - m_Y;
    const double square = dx * dx + dy * dy;
    if (square <= kSameSpot * kSameSpot) {
        // An arc's computed end on the given one: no segment of its own.
        m_X = x;
        m_Y = y;
        return;
    }
    m_TwiceChordArea += m_X * y - x * m_Y;
    if (m_WithPerimeter)
        m_Perimeter += std::sqrt(square);
    m_X = x;
    m_Y = y;
    ++m_Segments;
}

void CogoAreaAccumulator::ArcTo(double ex, double ey, double r2, double sweep, double sinSweep)
{
    // The chord plus the circular segment between chord and arc, signed
    // with the sweep (for a full circle the chord is nothing).
    m_TwiceChordArea += m_X * ey - ex * m_Y;
    m_ArcSegments += 0.5 * r2 * (sweep - sinSweep);
    if (m_WithPerimeter)
        m_Perimeter += std::sqrt(r2) * std::fabs(sweep);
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
    const double r2 = sx * sx + sy * sy;
    if (r2 > 0.0) {
        // The sweep from one angle (the minor one, or the rest of the turn),
        // its sine from the cross product; the arc ends on the circle in
        // the end's direction.
        const double tx = ex - cx, ty = ey - cy;
        const double toEnd = std::sqrt(tx * tx + ty * ty);
        const double cross = sx * ty - sy * tx;
        const double scale = std::sqrt(r2) * toEnd;
        const double minor = MinorSweep(sx, sy, tx, ty);
        const double sweep = major ? MajorOf(minor) : minor;
        if (sweep != 0.0) {
            if (scale == 0.0) {
                // The end on the centre: the full circle, back at the start.
                ArcTo(m_X, m_Y, r2, sweep, 0.0);
            } else {
                const double k = std::sqrt(r2) / toEnd;
                ArcTo(cx + k * tx, cy + k * ty, r2, sweep, cross / scale);
            }
        }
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
    // From the start: b to the point on the arc, c to the end.
    const double bx = mx - m_X, by = my - m_Y;
    const double cx = ex - m_X, cy = ey - m_Y;
    const double b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
    if (std::sqrt(c2) <= 1e-12 * std::sqrt(b2)) {
        // Back to the start: the full circle on the diameter start-point,
        // clockwise.
        if (b2 > 0.0)
            ArcTo(m_X, m_Y, 0.25 * b2, -kAreaTwoPi, 0.0);
        LineTo(ex, ey);
        return Ready();
    }
    const double twiceTriangle = bx * cy - by * cx;
    if (std::fabs(2.0 * twiceTriangle) <= 1e-12 * (b2 + c2)) {
        // In line: the straights start-point-end.
        LineTo(mx, my);
        LineTo(ex, ey);
        return Ready();
    }
    // The arc through the point turns by twice the angle between the
    // straights start-point and point-end (the inscribed angle's
    // supplement); positive counter-clockwise, as the triangle turns.
    const double dx = ex - mx, dy = ey - my;
    const double d2 = dx * dx + dy * dy;
    const double along = bx * dx + by * dy;
    const double absTriangle = std::fabs(twiceTriangle);
    const double half = std::atan2(absTriangle, along);
    // Circumradius squared, and r^2 sin(sweep) from the same products.
    const double r2 = b2 * d2 * c2 / (4.0 * twiceTriangle * twiceTriangle);
    const double sign = twiceTriangle > 0.0 ? 1.0 : -1.0;
    const double sweep = sign * 2.0 * half;
    const double sinSweep = sign * 2.0 * absTriangle * along / (b2 * d2);
    ArcTo(ex, ey, r2, sweep, sinSweep);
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
        *perimeter = !ok ? kCogoUnset : m_WithPerimeter ? m_Perimeter + std::hypot(m_X, m_Y) : 0.0;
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
