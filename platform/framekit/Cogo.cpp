/*
 * Does plane survey geometry with x east and y north, azimuths in degrees clockwise from north and
 * offsets positive to the right of travel. Stateless helpers solve azimuths, distances,
 * intersections, traverses and shots, and they reject unset coordinates through crds_xyDefined and
 * Set. Two pieces of state are kept per thread: the last three-point curve, and the station
 * calculator behind the stacalc overloads that take no StaCalc, so set-up and queries must run on
 * the same thread. A StaCalc is first built as a straight or an arc, then converts between points
 * and station with offset. ClothoidPath likewise needs a successful Init before At, and the matrix
 * helpers at the end work on plain row-pointer arrays.
 */
#include "Cogo.h"

#include "SurveyUtilityBase.h"
#include "VLBaseApp.h"
#include "WinFormat.h"
#include "WinNumber.h"

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <string>
#include <vector>

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;


// Math angle (radians, counter-clockwise from east) into [0, 2 pi).
double Wrap2Pi(double a)
{
    // fmod keeps the sign of its argument, so a negative angle comes back between minus one turn
    // and zero and needs one turn added: -pi/2 becomes 3 pi/2.
    a = std::fmod(a, kTwoPi);
    if (a < 0)
        a += kTwoPi;
    return a;
}

bool HasZ(const Pnt& p)
{
    return p.z != Pnt::kUnset;
}
} // namespace

double NormalizeAzimuth(double degrees)
{
    // Infinity and NaN have no remainder, so they become north here instead of spreading NaN into
    // later coordinates.
    if (!std::isfinite(degrees))
        return 0.0;
    // Most angles lie within a turn of the range, where the remainder is
    // the angle itself or the angle less one turn (that subtraction is
    // exact, as the remainder is): the same value without the division.
    double a;
    if (degrees >= 0.0 && degrees < 360.0)
        a = degrees;
    else if (degrees >= 360.0 && degrees < 720.0)
        a = degrees - 360.0;
    else if (degrees > -360.0 && degrees < 0.0)
        a = degrees;
    else
        a = std::fmod(degrees, 360.0);
    if (a < 0)
        a += 360.0;
    // Adding 360 to a tiny negative angle can round to exactly 360, as with -1e-20. This step
    // brings that back to 0, so the result stays below 360.
    if (a >= 360.0)
        a -= 360.0;
    return a;
}

// Azimuth from a to b. East is passed to atan2 first, which measures the angle clockwise from
// north: one unit due west gives -90, normalized to 270. Coincident points have no direction and
// give 0, so a caller that must tell this apart from north has to compare the points itself.
double azm(const Pnt& a, const Pnt& b)
{
    const double de = b.x - a.x, dn = b.y - a.y;
    if (de == 0.0 && dn == 0.0)
        return 0.0;
    return NormalizeAzimuth(std::atan2(de, dn) * 180.0 / kPi);
}

double dist(const Pnt& a, const Pnt& b, int flag)
{
    const double de = b.x - a.x, dn = b.y - a.y;
    double d2 = de * de + dn * dn;
    // The height difference counts only when both points have an elevation; otherwise the result
    // silently falls back to the horizontal distance. With differences 3, 4 and 12 the result is
    // 13, and with flag 1 it is 5.
    if (flag != 1 && HasZ(a) && HasZ(b)) {
        const double dz = b.z - a.z;
        d2 += dz * dz;
    }
    return std::sqrt(d2);
}

int dcalc_trav(const Pnt& from, double azimuth, double distance, Pnt& out, int flag)
{
    (void)flag;
    // Each output coordinate depends only on the same coordinate of the start, so out may be the
    // same object as from. The elevation is carried over unchanged.
    const double a = azimuth * kDegToRad;
    const double z = from.z;
    out.x = from.x + distance * std::sin(a);
    out.y = from.y + distance * std::cos(a);
    out.z = z;
    return 1;
}

int intersect(const Pnt& p1, double a1, const Pnt& p2, double a2, Pnt& out, int mode)
{
    (void)mode;
    const double u1x = std::sin(a1 * kDegToRad), u1y = std::cos(a1 * kDegToRad);
    const double u2x = std::sin(a2 * kDegToRad), u2y = std::cos(a2 * kDegToRad);
    // This is the sine of the angle between the two directions, so it vanishes for parallel and
    // for opposite azimuths, where no single crossing exists.
    const double den = u1x * u2y - u1y * u2x;
    if (std::fabs(den) < 1e-12)
        return 0;
    const double dx = p2.x - p1.x, dy = p2.y - p1.y;
    // Signed distance from p1 along a1; a negative value means that the crossing lies behind p1,
    // and it is still accepted. From (0,0) at azimuth 90 and (5,-5) at azimuth 0, den is 1 and t
    // is 5, which gives (5,0).
    const double t = (dx * u2y - dy * u2x) / den;
    out.x = p1.x + t * u1x;
    out.y = p1.y + t * u1y;
    out.z = Pnt::kUnset;
    return 1;
}

// Crossing of two lines after each is shifted sideways by its offset. A line north through (0,0)
// with offset 2 and a line east through (0,10) with offset 0 meet at (2,10). Unlike intersect, the
// result takes the elevation of p1. Pass an out that is a different object from p1, because out is
// reset before p1.z is read.
int intersect_offx(const Pnt& p1, double direction1, double offset1, const Pnt& p2, double direction2,
                   double offset2, Pnt& out)
{
    if (!p1.IsDefined() || !p2.IsDefined())
        return 0;
    const double ux = std::sin(direction1 * kDegToRad), uy = std::cos(direction1 * kDegToRad);
    const double vx = std::sin(direction2 * kDegToRad), vy = std::cos(direction2 * kDegToRad);
    const double cross = ux * vy - uy * vx;
    if (std::fabs(cross) < 1e-8)
        return 0;
    // Each line's point moved by its offset square to the right: (uy, -ux).
    const double o1x = p1.x + offset1 * uy, o1y = p1.y - offset1 * ux;
    const double o2x = p2.x + offset2 * vy, o2y = p2.y - offset2 * vx;
    const double t = ((o2x - o1x) * vy - (o2y - o1y) * vx) / cross;
    out = Pnt();
    out.x = o1x + t * ux;
    out.y = o1y + t * uy;
    out.z = p1.z;
    return 1;
}

namespace {
// The last three-point curve computed on this thread (c3ptc_getCurveInfo).
struct LastThreePointCurve {
    bool valid = false;
    double radius = 0, sweep = 0;   // sweep: radians, negative clockwise
};
// One copy per thread: c3ptc_getCurveInfo reports only a curve computed earlier on the calling
// thread, and threads do not disturb each other.
thread_local LastThreePointCurve t_LastCurve;

int CalcThreePointCentre(const Pnt& p1, const Pnt& p2, const Pnt& p3, Pnt& centre);
} // namespace

int tsc3ptc_calc3PntCurve(int flag, const Pnt& p1, const Pnt& p2, const Pnt& p3, Pnt& centre)
{
    (void)flag;
    // Cleared before the input checks, so that after a failed calculation c3ptc_getCurveInfo
    // reports no curve instead of the previous one.
    t_LastCurve = LastThreePointCurve();
    if (!crds_xyDefined(p1) || !crds_xyDefined(p2) || !crds_xyDefined(p3))
        return 0;
    if (!CalcThreePointCentre(p1, p2, p3, centre))
        return 0;
    // Turning: the middle to the right of the chord means clockwise; the
    // sweep runs from the first point to the third in that sense, so it
    // passes the middle.
    const double cross = (p3.x - p1.x) * (p2.y - p1.y) - (p3.y - p1.y) * (p2.x - p1.x);
    const double a0 = std::atan2(p1.y - centre.y, p1.x - centre.x);
    const double a1 = std::atan2(p3.y - centre.y, p3.x - centre.x);
    // Wrap2Pi measures the angle in the chosen sense, and the sign then records that sense. For
    // (-1,0), (0,1), (1,0) cross is 2, the centre is (0,0), a0 is pi and a1 is 0, so the sweep is
    // -pi, a clockwise half circle over the top.
    double sweep = cross > 0 ? -Wrap2Pi(a0 - a1) : Wrap2Pi(a1 - a0);
    // A zero angle would mean an arc of no length that misses the middle point, so it is taken as
    // a full turn in the same sense.
    if (sweep == 0.0)
        sweep = cross > 0 ? -kTwoPi : kTwoPi;
    t_LastCurve.valid = true;
    t_LastCurve.radius = std::hypot(p1.x - centre.x, p1.y - centre.y);
    t_LastCurve.sweep = sweep;
    return 1;
}

// Reports the curve left by tsc3ptc_calc3PntCurve. Each output pointer may be null, and without a
// valid curve the outputs are zero and the result is 0. Direction is 1 for clockwise and -1 for
// counter-clockwise, while length and central angle are positive either way: radius 1 with sweep
// -pi gives length pi, direction 1 and angle 180.
int c3ptc_getCurveInfo(double* length, double* radius, int* direction, double* centralAngle)
{
    const LastThreePointCurve& c = t_LastCurve;
    if (length)
        *length = c.valid ? c.radius * std::fabs(c.sweep) : 0.0;
    if (radius)
        *radius = c.valid ? c.radius : 0.0;
    if (direction)
        *direction = c.valid ? (c.sweep < 0 ? 1 : -1) : 0;
    if (centralAngle)
        *centralAngle = c.valid ? std::fabs(c.sweep) * 180.0 / kPi : 0.0;
    return c.valid ? 1 : 0;
}

namespace {
int CalcThreePointCentre(const Pnt& p1, const Pnt& p2, const Pnt& p3, Pnt& centre)
{
    // Relative to p1 for precision with large coordinates.
    const double bx = p2.x - p1.x, by = p2.y - p1.y;
    const double cx = p3.x - p1.x, cy = p3.y - p1.y;
    // Four times the signed area of the triangle, which is zero when the three points lie on one
    // line.
    const double d = 2.0 * (bx * cy - by * cx);
    const double scale = (bx * bx + by * by) + (cx * cx + cy * cy);
    // The area is compared with the squared side lengths, so the test for points in line does not
    // depend on the size of the triangle or on the length unit. A zero scale means that all three
    // points coincide.
    if (scale == 0.0 || std::fabs(d) <= 1e-12 * scale)
        return 0;
    const double b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
    // Circumcentre as an offset from p1. For (0,0), (1,1), (2,0) d is -4, b2 is 2 and c2 is 4,
    // which gives ux 1 and uy 0: the centre is (1,0).
    const double ux = (cy * b2 - by * c2) / d;
    const double uy = (bx * c2 - cx * b2) / d;
    centre.x = p1.x + ux;
    centre.y = p1.y + uy;
    centre.z = Pnt::kUnset;
    return std::isfinite(centre.x) && std::isfinite(centre.y) ? 1 : 0;
}
} // namespace

// ---- Station calculator -------------------------------------------------------

namespace {
// Ways an arc about a centre runs from the start to the end's direction.
enum class ArcTurn { Clockwise, CounterClockwise, Shorter, Longer };

// A shorter arc at most this long is no arc; an angle this close to half a
// turn is a half circle (1e-7 degrees).
constexpr double kMinArcLength = 1e-9;
constexpr double kHalfTurnTolerance = 1e-7 * kPi / 180.0;

// crds_xyDefined compares only with the unset value, so NaN and infinity have to be refused
// separately here.
bool UsablePoint(const Pnt* p)
{
    return p && crds_xyDefined(*p) && std::isfinite(p->x) && std::isfinite(p->y);
}

// Starts a set-up: clears the calculator and keeps the ends (also when the
// element then fails, so that a caller can fall back on the start).
bool BeginElement(StaCalc& c, const Pnt* start, const Pnt* end)
{
    c = StaCalc();
    if (!start || !end)
        return false;
    c.sx = start->x;
    c.sy = start->y;
    c.sz = start->z;
    c.ex = end->x;
    c.ey = end->y;
    c.ez = end->z;
    return UsablePoint(start) && UsablePoint(end);
}

int MakeStraight(StaCalc& c)
{
    const double dx = c.ex - c.sx, dy = c.ey - c.sy;
    const double len = std::sqrt(dx * dx + dy * dy);
    // Written as a negated comparison so that a NaN length fails too. It also keeps the divisions
    // below from dividing by zero.
    if (!(len > 0.0) || !std::isfinite(len))
        return 0;
    c.len = len;
    c.ux = dx / len;
    c.uy = dy / len;
    c.kind = 0;
    return 1;
}

// The arc from the start about (cx, cy); radius above 0 replaces the
// distance start-centre.
int MakeArc(StaCalc& c, double cx, double cy, double radius, ArcTurn turn)
{
    const double r = std::hypot(c.sx - cx, c.sy - cy);
    // A start or an end at the centre gives no direction to run from or to.
    if (!(r > 0.0) || !(std::hypot(c.ex - cx, c.ey - cy) > 0.0))
        return 0;
    c.cx = cx;
    c.cy = cy;
    // A given radius changes the length and the offsets, but the angles still come from the real
    // start and end directions about the centre. Either way the stored radius is above zero, and
    // the later conversions divide by it.
    c.radius = radius > 0 ? radius : r;
    if (!std::isfinite(c.radius))
        return 0;
    c.a0 = std::atan2(c.sy - cy, c.sx - cx);
    const double a1 = std::atan2(c.ey - cy, c.ex - cx);
    const double ccw = Wrap2Pi(a1 - c.a0);   // counter-clockwise angle start -> end
    const double cw = Wrap2Pi(c.a0 - a1);
    // Start and end count as one direction when either way round is zero or the shorter arc has no
    // usable length. The length is tested rather than the angle, so the limit means the same on
    // small and large radii.
    const bool sameDirection = ccw == 0.0 || cw == 0.0 || c.radius * std::min(ccw, cw) <= kMinArcLength;
    switch (turn) {
    case ArcTurn::Clockwise:
        // With a fixed turning, an end in the same direction as the start means a full circle, not
        // an empty arc.
        c.sweep = -(cw == 0.0 ? kTwoPi : cw);
        break;
    case ArcTurn::CounterClockwise:
        c.sweep = ccw == 0.0 ? kTwoPi : ccw;
        break;
    case ArcTurn::Shorter:
        if (sameDirection)
            return 0;   // no arc to walk
        // For a half circle both ways are equally long and rounding would decide the side, so
        // Shorter settles on clockwise and Longer on counter-clockwise. Otherwise, with the end a
        // quarter turn counter-clockwise from the start, Shorter gives pi/2 and Longer gives -3
        // pi/2.
        c.sweep = std::fabs(ccw - kPi) <= kHalfTurnTolerance ? -cw : (ccw < kPi ? ccw : -cw);
        break;
    case ArcTurn::Longer:
        if (sameDirection)
            c.sweep = kTwoPi;
        else
            c.sweep = std::fabs(ccw - kPi) <= kHalfTurnTolerance ? ccw : (ccw > kPi ? ccw : -cw);
        break;
    }
    c.arclen = c.radius * std::fabs(c.sweep);
    // Set last, so an arc refused above is not marked as usable; the conversions look at kind
    // first.
    c.kind = 1;
    return 1;
}

// The arc from the start through the middle to the end; the middle's side
// of the chord gives the turning (right of it: clockwise).
int MakeThreePointArc(StaCalc& c, const Pnt* middle)
{
    Pnt start, end, centre;
    start.x = c.sx;
    start.y = c.sy;
    end.x = c.ex;
    end.y = c.ey;
    if (!UsablePoint(middle) || !CalcThreePointCentre(start, *middle, end, centre))
        return 0;
    // Same side test as in tsc3ptc_calc3PntCurve, so both agree on the turning. The radius
    // argument 0.0 below makes MakeArc use the distance from the start to the computed centre.
    const double cross = (c.ex - c.sx) * (middle->y - c.sy) - (c.ey - c.sy) * (middle->x - c.sx);
    return MakeArc(c, centre.x, centre.y, 0.0, cross > 0 ? ArcTurn::Clockwise : ArcTurn::CounterClockwise);
}

// Elevation at a distance along the element; unset unless both ends have one.
double ElementHeight(const StaCalc& c, double distance, double length)
{
    if (c.sz == Pnt::kUnset || c.ez == Pnt::kUnset || !(length > 0.0))
        return Pnt::kUnset;
    // Straight-line grade between the ends, which also extends beyond them: with heights 10 and 20
    // over a length of 50, distance 25 gives 15 and distance -5 gives 9.
    return c.sz + (c.ez - c.sz) * distance / length;
}

// The calculator shared by the overloads without a StaCalc argument. A new set-up on a thread
// replaces that thread's earlier element.
thread_local StaCalc t_StaCalc;
} // namespace

// Builds a straight (kind 0), an arc about a given centre (1) or an arc through a middle point
// (2); another kind returns 0. For kind 1 a rotation of 1 is clockwise and any other value
// counter-clockwise. The start station is not set here but in stacalc_initElement.
int stacalc_initWithPnts(StaCalc& c, int kind, int rotation, double radius, const Pnt* start, const Pnt* centre,
                         const Pnt* middle, const Pnt* pi, const Pnt* end)
{
    (void)pi;
    if (!BeginElement(c, start, end))
        return 0;
    if (kind == 0)
        return MakeStraight(c);
    if (kind == 1) {
        if (!UsablePoint(centre))
            return 0;
        return MakeArc(c, centre->x, centre->y, radius,
                       rotation == 1 ? ArcTurn::Clockwise : ArcTurn::CounterClockwise);
    }
    if (kind == 2)
        return MakeThreePointArc(c, middle);
    return 0;
}

// For type 1 the middle argument is the centre of the arc, and flag 1 picks the longer way round;
// for type 2 it is a point on the arc. BeginElement is called first in the check, so the end
// points are kept even when the station is unusable.
int stacalc_initElement(StaCalc& c, int type, int flag, double startStation, const Pnt* start, const Pnt* middle,
                        const Pnt* end)
{
    if (!BeginElement(c, start, end) || !defined(startStation) || !std::isfinite(startStation))
        return 0;
    int made = 0;
    if (type == 0)
        made = MakeStraight(c);
    else if (type == 1)
        made = UsablePoint(middle) ? MakeArc(c, middle->x, middle->y, 0.0, flag == 1 ? ArcTurn::Longer : ArcTurn::Shorter)
                                   : 0;
    else if (type == 2)
        made = MakeThreePointArc(c, middle);
    if (!made) {
        // Marks the element unusable, which makes stacalc_staoff and stacalc_xy return 0 while the
        // end coordinates stay readable.
        c.kind = -1;
        return 0;
    }
    c.station0 = startStation;
    return 1;
}

// Turns on the zone test that stacalc_staoff applies to straights. Call it after the set-up,
// because a set-up clears the whole calculator. A null neighbour means that the zone ends at the
// perpendicular on that side. Only the coordinates are copied, so the points need not outlive the
// call.
void stacalc_initPrevNext(StaCalc& c, const Pnt* prev, const Pnt* next)
{
    c.zoned = true;
    c.hasPrev = prev != nullptr;
    c.hasNext = next != nullptr;
    if (prev) {
        c.px = prev->x;
        c.py = prev->y;
    }
    if (next) {
        c.nx = next->x;
        c.ny = next->y;
    }
}

int stacalc_staoff(const StaCalc& c, const Pnt& p, double* station, double* offset)
{
    if (c.kind < 0 || !UsablePoint(&p))
        return 0;
    if (c.kind == 0) {
        const double dx = p.x - c.sx, dy = p.y - c.sy;
        // Distance along the direction, from the dot product. On a straight from (0,0) to (100,0)
        // the point (30,-5) has d 30 and offset 5, to the right. Without the zone test, points
        // before the start or past the end are accepted too, with stations outside the element.
        const double d = dx * c.ux + dy * c.uy;
        // Right of the direction (ux, uy) is (uy, -ux).
        const double o = dx * c.uy - dy * c.ux;
        if (c.zoned) {
            // Zone between the bisectors (or the perpendiculars at ends
            // without a neighbour): the point is on the straight's side of
            // each bounding line.
            auto sideOfBisector = [&](double ax, double ay, double bx, double by, double qx, double qy) {
                // Unit vectors of the two straights meeting at (qx, qy).
                double l1 = std::hypot(ax, ay), l2 = std::hypot(bx, by);
                // A neighbour that coincides with the corner has no direction. The returned 0
                // passes both comparisons below, so such a neighbour does not limit the zone.
                if (l1 == 0 || l2 == 0)
                    return 0.0;
                ax /= l1; ay /= l1; bx /= l2; by /= l2;
                // The bisector's normal is the sum of the two directions.
                double mx = ax + bx, my = ay + by;
                if (std::hypot(mx, my) < 1e-12) {
                    mx = bx;
                    my = by;
                }
                // Positive when the point lies past the bisector in the direction of travel. Where
                // a straight going east turns north at (10,0), the normal is (1,1); the point
                // (9,2) gives -1 + 2 = 1 and so belongs to the next straight.
                return (p.x - qx) * mx + (p.y - qy) * my;
            };
            const double tol = 1e-9;
            if (c.hasPrev) {
                if (sideOfBisector(c.sx - c.px, c.sy - c.py, c.ux, c.uy, c.sx, c.sy) < -tol)
                    return 0;
            } else if (d < -tol) {
                return 0;
            }
            if (c.hasNext) {
                if (sideOfBisector(c.ux, c.uy, c.nx - c.ex, c.ny - c.ey, c.ex, c.ey) > tol)
                    return 0;
            } else if (d > c.len + tol) {
                return 0;
            }
        }
        if (station)
            *station = c.station0 + d;
        if (offset)
            *offset = o;
        return 1;
    }
    const double dx = p.x - c.cx, dy = p.y - c.cy;
    const double r = std::hypot(dx, dy);
    if (r == 0.0)
        return 0;   // the centre is abeam of every station
    const double a = std::atan2(dy, dx);
    // Angle travelled from the start, measured in the arc's own turning, so it grows along the arc
    // whichever way it runs.
    double t = c.sweep < 0 ? Wrap2Pi(c.a0 - a) : Wrap2Pi(a - c.a0);
    const double sw = std::fabs(c.sweep);
    // Allows a point 0.0001 length units beyond either end, expressed as an angle so that the
    // margin along the arc is the same for any radius.
    const double tolAngle = 0.0001 / c.radius;
    if (t > sw + tolAngle) {
        // A point just before the start wraps to almost a full turn. With radius 100 and a point
        // 0.00005 early, t is 2 pi - 5e-7, within the 1e-6 tolerance, and becomes -5e-7: a station
        // slightly below the start station.
        if (kTwoPi - t <= tolAngle)
            t -= kTwoPi;   // just before the start
        else
            return 0;
    }
    if (station)
        *station = c.station0 + t * c.radius;
    if (offset)   // clockwise: centre to the right
        *offset = c.sweep < 0 ? c.radius - r : r - c.radius;
    return 1;
}

// Inverse of stacalc_staoff, but without its limits: a station outside the element continues the
// straight or the circle and still returns 1. The elevation follows the distance only, so the
// offset does not change it.
int stacalc_xy(const StaCalc& c, double station, double offset, Pnt& out)
{
    if (c.kind < 0 || !std::isfinite(station) || !std::isfinite(offset))
        return 0;
    const double distance = station - c.station0;
    if (c.kind == 0) {
        out.x = c.sx + distance * c.ux + offset * c.uy;
        out.y = c.sy + distance * c.uy - offset * c.ux;
        out.z = ElementHeight(c, distance, c.len);
        return 1;
    }
    const double t = distance / c.radius;
    const double a = c.sweep < 0 ? c.a0 - t : c.a0 + t;
    // Undoes the offset rule of stacalc_staoff. On a clockwise arc the centre is to the right, so
    // with radius 50 an offset of 2 gives 48; counter-clockwise it gives 52.
    const double r = c.sweep < 0 ? c.radius - offset : c.radius + offset;
    out.x = c.cx + r * std::cos(a);
    out.y = c.cy + r * std::sin(a);
    out.z = ElementHeight(c, distance, c.arclen);
    return 1;
}

// Also gives the length of a straight, so callers can use it for both kinds of element; without an
// element it is 0.
double stacalc_getArclen(const StaCalc& c)
{
    return c.kind == 0 ? c.len : (c.kind == 1 ? c.arclen : 0.0);
}

double stacalc_getTotallen(const StaCalc& c)
{
    return stacalc_getArclen(c);
}

double stacalc_getRadius(const StaCalc& c)
{
    return c.kind == 1 ? c.radius : 0.0;
}

int stacalc_getDir(const StaCalc& c)
{
    if (c.kind != 1)
        return 0;
    return c.sweep < 0 ? 1 : -1;
}

// Returns 0 when there is no element, which is also a possible station, so check the result of the
// set-up rather than this value.
double stacalc_endStation(const StaCalc& c)
{
    return c.kind < 0 ? 0.0 : c.station0 + stacalc_getArclen(c);
}

// Sets up the thread's own calculator. It follows the rules of stacalc_initElement, not those of
// the overload taking a StaCalc: flag chooses the shorter or longer arc, and for type 1 the centre
// goes in middle.
int stacalc_initWithPnts(int type, int flag, double startStation, const Pnt* start, const Pnt* unused1,
                         const Pnt* middle, const Pnt* unused2, const Pnt* end)
{
    (void)unused1;
    (void)unused2;
    return stacalc_initElement(t_StaCalc, type, flag, startStation, start, middle, end);
}

int stacalc_xy(double station, double offset, Pnt& out)
{
    return stacalc_xy(t_StaCalc, station, offset, out);
}

int stacalc_staoff(const Pnt& point, double* station, double* offset)
{
    return stacalc_staoff(t_StaCalc, point, station, offset);
}

double stacalc_getArclen()
{
    return stacalc_getArclen(t_StaCalc);
}

double stacalc_getTotallen()
{
    return stacalc_getTotallen(t_StaCalc);
}

double stacalc_getRadius()
{
    return stacalc_getRadius(t_StaCalc);
}

int stacalc_getDir()
{
    return stacalc_getDir(t_StaCalc);
}

double stacalc_endStation()
{
    return stacalc_endStation(t_StaCalc);
}

// Point at a distance and right offset along p1 to p2, the inverse of stacalc_lineDistOff. Only x
// and y are written; out.z keeps what it held. Coincident points return 0 and leave out untouched.
int stacalc_lineXYZ(double distance, double offset, const Pnt& p1, const Pnt& p2, Pnt& out)
{
    const double dx = p2.x - p1.x, dy = p2.y - p1.y;
    const double len = std::sqrt(dx * dx + dy * dy);
    if (!(len > 0.0))
        return 0;
    const double ux = dx / len, uy = dy / len;
    out.x = p1.x + distance * ux + offset * uy;
    out.y = p1.y + distance * uy - offset * ux;
    return 1;
}

// ---- Clothoid ---------------------------------------------------------------------

namespace {
// Coefficients of the clothoid series in T = th^2: (-1)^n / ((4n+1) (2n)!)
// for x and (-1)^n / ((4n+3) (2n+1)!) for y, n = 0..7.
constexpr double ClothoidFactorial(int n)
{
    return n <= 1 ? 1.0 : n * ClothoidFactorial(n - 1);
}
constexpr double ClothoidCoefX(int n)
{
    // The sign alternates with n: n = 1 gives -1 / (5 * 2!) = -0.1 here and -1 / (7 * 3!) = -1/42
    // for y. Being constexpr, the tables below need no start-up code.
    return (n % 2 ? -1.0 : 1.0) / ((4.0 * n + 1.0) * ClothoidFactorial(2 * n));
}
constexpr double ClothoidCoefY(int n)
{
    return (n % 2 ? -1.0 : 1.0) / ((4.0 * n + 3.0) * ClothoidFactorial(2 * n + 1));
}
constexpr double kClothoidX[8] = {ClothoidCoefX(0), ClothoidCoefX(1), ClothoidCoefX(2), ClothoidCoefX(3),
                                  ClothoidCoefX(4), ClothoidCoefX(5), ClothoidCoefX(6), ClothoidCoefX(7)};
constexpr double kClothoidY[8] = {ClothoidCoefY(0), ClothoidCoefY(1), ClothoidCoefY(2), ClothoidCoefY(3),
                                  ClothoidCoefY(4), ClothoidCoefY(5), ClothoidCoefY(6), ClothoidCoefY(7)};
} // namespace

void ClothoidPath::Series(double c, double u, double* x, double* y)
{
    // x = u * sum (-1)^n th^(2n) / ((4n+1)(2n)!), y = u * sum (-1)^n
    // th^(2n+1) / ((4n+3)(2n+1)!), th = c u^2 / 2: eight terms each, as
    // polynomials in th^2 (Horner's scheme).
    const double th = 0.5 * c * u * u;
    const double t2 = th * th;
    double sx = kClothoidX[7], sy = kClothoidY[7];
    for (int n = 6; n >= 0; --n) {
        sx = sx * t2 + kClothoidX[n];
        sy = sy * t2 + kClothoidY[n];
    }
    *x = u * sx;
    *y = u * th * sy;
}

// Prepares a path whose curvature runs linearly from k0 to k1, and chooses how At evaluates it:
// exact forms for constant curvature, the series for small turning, quadrature otherwise. Unusable
// input returns false before any member is changed.
bool ClothoidPath::Init(double k0, double k1, double length)
{
    if (!(length > 0.0) || !std::isfinite(length) || !std::isfinite(k0) || !std::isfinite(k1))
        return false;
    m_K0 = k0;
    m_Length = length;
    m_C = (k1 - k0) / length;
    m_Series = true;
    if (m_C == 0.0) {
        m_Series = false;   // a circle or a straight: exact forms below
        return true;
    }
    // Signed distance from the spiral's zero-curvature point to the start. With k0 0, k1 0.01 and
    // length 100 it is 0 and thMax is 0.5, so the series is used; with k0 0.01 and k1 0.011 it is
    // 1000, thMax is 6.05 and quadrature takes over.
    m_U0 = k0 / m_C;
    const double u1 = m_U0 + length;
    const double thMax = 0.5 * std::fabs(m_C) * std::max(m_U0 * m_U0, u1 * u1);
    // Eight terms are enough only for moderate angles. At 2 radians the first omitted x term is
    // 2^16 / (33 * 16!), about 1e-10 of u, and it grows quickly beyond that.
    if (thMax > 2.0) {
        m_Series = false;
        return true;
    }
    // Position and tangent angle of the start in the spiral's own axes, kept so that At does not
    // recompute them for each point.
    Series(m_C, m_U0, &m_X0, &m_Y0);
    const double th0 = 0.5 * m_C * m_U0 * m_U0;
    m_Cos0 = std::cos(th0);
    m_Sin0 = std::sin(th0);
    return true;
}

// Point at distance s in local axes: the start is the origin, x runs along the start tangent, and
// positive curvature bends towards positive y. theta receives the turning since the start in
// radians and may be null, but x and y must be given.
void ClothoidPath::At(double s, double* x, double* y, double* theta) const
{
    const double th = m_K0 * s + 0.5 * m_C * s * s;
    if (theta)
        *theta = th;
    if (m_Series) {
        double ux, uy;
        Series(m_C, m_U0 + s, &ux, &uy);
        const double dx = ux - m_X0, dy = uy - m_Y0;
        // Rotate by minus the start angle.
        *x = dx * m_Cos0 + dy * m_Sin0;
        *y = -dx * m_Sin0 + dy * m_Cos0;
        return;
    }
    if (m_C == 0.0) {
        // A straight is handled apart because the circle form divides by the curvature. With
        // curvature 0.01 and s 100 the turning is 1 radian, giving x 84.147 and y 45.970.
        if (m_K0 == 0.0) {
            *x = s;
            *y = 0.0;
        } else {
            *x = std::sin(m_K0 * s) / m_K0;
            *y = (1.0 - std::cos(m_K0 * s)) / m_K0;
        }
        return;
    }
    // Gauss-Legendre quadrature, eight points per piece of at most 0.25 rad
    // of turning.
    static const double kNodes[8] = {-0.9602898564975363, -0.7966664774136267, -0.5255324099163290,
                                     -0.1834346424956498, 0.1834346424956498,  0.5255324099163290,
                                     0.7966664774136267,  0.9602898564975363};
    static const double kWeights[8] = {0.1012285362903763, 0.2223810344533745, 0.3137066458778873,
                                       0.3626837833783620, 0.3626837833783620, 0.3137066458778873,
                                       0.2223810344533745, 0.1012285362903763};
    // Adding the absolute parts gives an upper bound on the turning even when the curvature
    // changes sign on the way, so the pieces are not made too coarse.
    const double turn = std::fabs(m_K0) * std::fabs(s) + 0.5 * std::fabs(m_C) * s * s;
    // A turn too large (or not a number) to count pieces of takes the most.
    const double wanted = std::ceil(turn / 0.25);
    // The range is checked before the conversion, because casting a double that does not fit an
    // int is undefined. No turning gives one piece, and the cap bounds the run time.
    const int pieces = wanted >= 1.0 && wanted < 100000.0 ? static_cast<int>(wanted) : wanted >= 1.0 || std::isnan(wanted) ? 100000 : 1;
    const double h = s / pieces;
    double sx = 0, sy = 0;
    for (int k = 0; k < pieces; ++k) {
        const double a = k * h, mid = a + 0.5 * h;
        for (int i = 0; i < 8; ++i) {
            // Maps the node from [-1, 1] onto this piece. The factor 0.5 * h of the weights is the
            // same for all pieces, so it is applied once after the loops.
            const double t = mid + 0.5 * h * kNodes[i];
            const double ang = m_K0 * t + 0.5 * m_C * t * t;
            sx += kWeights[i] * std::cos(ang);
            sy += kWeights[i] * std::sin(ang);
        }
    }
    *x = sx * 0.5 * h;
    *y = sy * 0.5 * h;
}

// ---- Station texts ----------------------------------------------------------------

CString d2sta(double station)
{
    // The application's own station format takes precedence when it is available; the code below
    // is a fallback with three decimals.
    if (CVLBaseApp* app = GetVLBaseApp())
        if (CSurveyUtilityBase* util = app->UtilBase()) {
            DistanceFormat f;
            f.station = 1;
            return util->FormatDistance(station, f);
        }
    if (!std::isfinite(station) || station == kCogoUnset)
        return CString();
    std::wstring text = vl::fmt::Format(L"%.3f", std::fabs(station));
    std::size_t k = text.find(L'.');
    if (k == std::wstring::npos)
        k = text.size();
    // Pads to four whole digits so that a digit stands before the plus: 12.5 becomes 0012.500 and
    // then 0+012.500, while 1234.5 gives 1+234.500.
    while (k < 4) {
        text.insert(0, 1, L'0');
        ++k;
    }
    text.insert(k - 3, 1, L'+');
    // The sign is added last so that it does not upset the digit count. Rounding noise down to
    // -1e-6 prints without a minus.
    if (station < -1e-6)
        text.insert(0, 1, L'-');
    return CString(text.c_str());
}

bool ParseStationText(const CString& text, double* value, CString* error)
{
    std::wstring s(text.GetString());
    // Trim blanks.
    const auto first = s.find_first_not_of(L" \t");
    const auto last = s.find_last_not_of(L" \t");
    s = first == std::wstring::npos ? std::wstring() : s.substr(first, last - first + 1);
    std::string digits;
    bool ok = !s.empty();
    std::size_t i = 0;
    // Only a leading minus is taken here. A leading plus reaches the loop, where it is refused
    // because no digit precedes it.
    if (ok && (s[0] == L'-' || s[0] == L'+') && s.size() > 1 && s[0] == L'-') {
        digits += '-';
        i = 1;
    }
    int plus = 0, point = 0, count = 0;
    for (; ok && i < s.size(); ++i) {
        const wchar_t ch = s[i];
        if (ch >= L'0' && ch <= L'9') {
            digits += static_cast<char>(ch);
            ++count;
        } else if (ch == L'+' && point == 0 && count > 0 && plus == 0) {
            // The plus is only counted, not copied, so 1+234.5 is read as 1234.5 and 12+50 as
            // 1250. It may appear once, after a digit and before the decimal point.
            ++plus;
        } else if (ch == L'.' && point == 0) {
            digits += '.';
            ++point;
        } else {
            ok = false;
        }
    }
    // Refuses texts without digits, such as "-" or ".", and texts that end in the plus, such as
    // "1+".
    if (ok && (count == 0 || (plus && s.back() == L'+')))
        ok = false;
    if (ok) {
        double v = 0;
        std::size_t used = 0;
        ok = vl::num::ParseDouble(std::string_view(digits), v, &used) && used == digits.size();
        if (ok && std::isfinite(v)) {
            if (value)
                *value = v;
            if (error)
                error->Empty();
            return true;
        }
    }
    // The message quotes the text as it was entered, untrimmed. On failure *value is left
    // unchanged.
    if (error)
        error->Format(L"\"%s\" is not a station.", text.GetString());
    return false;
}

// ---- Survey library -------------------------------------------------------------------

namespace {

constexpr double kRadPerDeg = kPi / 180.0;
// Role codes of measured, computed and keyed-in points (the point store's
// role list).
constexpr int kRoleMeasured = 1;
constexpr int kRoleComputed = 4;
constexpr int kRoleKeyedIn = 6;
// Circles that miss each other by less than this still touch.
constexpr double kTouchTolerance = 1e-9;

// Stricter than defined(), which lets NaN and infinity through; use this one before doing
// arithmetic on a value.
bool Set(double value)
{
    return value != kCogoUnset && std::isfinite(value);
}

} // namespace

bool defined(double value)
{
    return value != kCogoUnset;
}

int crds_xyDefined(const Pnt& point)
{
    return defined(point.x) && defined(point.y) ? 1 : 0;
}

int crds_roleNull()
{
    return 0;
}

int crds_roleMeas()
{
    return kRoleMeasured;
}

int crds_roleEntered()
{
    return kRoleKeyedIn;
}

int crds_roleCalcd()
{
    return kRoleComputed;
}

int crds_dtmNull()
{
    return 0;
}

int crds_typeNull()
{
    return 0;
}

// Translates the utility's base length unit into the code used here. Without an application or its
// utility object, and for other units, the result is 2.
int crds_distUnits()
{
    if (CVLBaseApp* app = GetVLBaseApp())
        if (CSurveyUtilityBase* util = app->UtilBase())
            switch (CSurveyUtilityBase::GetUnitLenBase(util->GetUnitLen(0))) {
            case 2:
                return 1;
            case 4:
                return 3;
            default:
                break;
            }
    return 2;
}

CString crds_idToStr(long long id)
{
    if (id == 0)
        return CString();
    return CString(std::to_wstring(id).c_str());
}

double hdist(const Shot& shot)
{
    if (!Set(shot.m_SlopeDist) || !Set(shot.m_VAngle))
        return kCogoUnset;
    // A face-II zenith (above 180) has a negative sine: the horizontal
    // distance is its size either way.
    return std::fabs(shot.m_SlopeDist * std::sin(shot.m_VAngle * kRadPerDeg));
}

double vdist(const Shot& shot)
{
    if (!Set(shot.m_SlopeDist) || !Set(shot.m_VAngle))
        return kCogoUnset;
    // No absolute value is needed here: the cosine is the same on both faces, so slope 100 gives
    // 50 at zenith 60 and also at 300. The result is negative below the horizon.
    return shot.m_SlopeDist * std::cos(shot.m_VAngle * kRadPerDeg);
}

// Signed turn from a to b, positive clockwise, above -180 and up to 180. From 350 to 10 the raw
// -340 becomes 20, and from 10 to 350 it becomes -20; an exact half turn is reported as 180.
double difazm(double a, double b)
{
    if (!Set(a) || !Set(b))
        return kCogoUnset;
    double d = std::fmod(b - a, 360.0);
    if (d > 180.0)
        d -= 360.0;
    else if (d <= -180.0)
        d += 360.0;
    return d;
}

double normang(double angle)
{
    // The unset value is passed through, since normalizing it would turn it into an ordinary
    // angle.
    if (!defined(angle))
        return angle;
    return NormalizeAzimuth(angle);
}

double rvrs_azm(double direction)
{
    if (!defined(direction))
        return direction;
    return NormalizeAzimuth(direction + 180.0);
}

// Checked form of dcalc_trav: unset or non-finite input returns 0 and leaves out untouched.
int trav(const Pnt& start, double azimuth, double distance, Pnt& out)
{
    if (!crds_xyDefined(start) || !Set(azimuth) || !Set(distance))
        return 0;
    return dcalc_trav(start, azimuth, distance, out, 1);
}

// Kind 1 crosses two azimuths, kind 2 an azimuth from p1 with a distance from p2, and kind 3 two
// distances. Returns the number of points found, 0 when there is none, or -1 for unusable input or
// an unknown kind. Entries of results beyond the count are not written.
int intersect(Pnt results[2], int kind, const Pnt& p1, double v1, const Pnt& p2, double v2)
{
    if (!results || !crds_xyDefined(p1) || !crds_xyDefined(p2) || !Set(v1) || !Set(v2))
        return -1;
    switch (kind) {
    case 1: {
        Pnt out;
        if (!intersect(p1, v1, p2, v2, out, 1))
            return 0;
        results[0].SetCoords(out.x, out.y, Pnt::kUnset);
        return 1;
    }
    case 2: {
        // p1 + t*u on the circle |x - p2| = v2.
        if (v2 < 0.0)
            return -1;
        const double ux = std::sin(v1 * kRadPerDeg), uy = std::cos(v1 * kRadPerDeg);
        const double fx = p1.x - p2.x, fy = p1.y - p2.y;
        const double b = fx * ux + fy * uy;
        const double c = fx * fx + fy * fy - v2 * v2;
        // Quarter of the discriminant of t^2 + 2bt + c = 0. From (0,0) at azimuth 90 with centre
        // (10,0) and radius 5, b is -10, c is 75 and disc is 25, so t is 5 and 15. Solutions with
        // negative t, behind p1, are returned as well.
        double disc = b * b - c;
        if (disc < 0.0) {
            // A line that should just touch the circle can come out slightly negative through
            // rounding. The margin grows with the squared radius, and such a line then gives one
            // point.
            if (disc < -kTouchTolerance * std::max(1.0, v2 * v2))
                return 0;
            disc = 0.0;
        }
        const double root = std::sqrt(disc);
        // The nearer point along the direction first.
        const double ts[2] = {-b - root, -b + root};
        const int count = root == 0.0 ? 1 : 2;
        for (int i = 0; i < count; ++i)
            results[i].SetCoords(p1.x + ts[i] * ux, p1.y + ts[i] * uy, Pnt::kUnset);
        return count;
    }
    case 3: {
        double out[4];
        // A count of -1 from IntersectCircles skips the loop and is passed on to the caller.
        const int count = IntersectCircles(PrepareCircleCentres(p1, p2), v1, v2, out);
        for (int i = 0; i < count; ++i)
            results[i].SetCoords(out[2 * i], out[2 * i + 1], Pnt::kUnset);
        return count;
    }
    default:
        return -1;
    }
}

// Holds the part of the circle intersection that depends only on the centres, so one pair can be
// reused with many radii. Coincident centres leave the unit direction unset, and IntersectCircles
// returns 0 for them before using it.
CircleCentres PrepareCircleCentres(const Pnt& p1, const Pnt& p2)
{
    CircleCentres c;
    if (!crds_xyDefined(p1) || !crds_xyDefined(p2))
        return c;
    c.defined = 1;
    c.x1 = p1.x;
    c.y1 = p1.y;
    const double dx = p2.x - p1.x, dy = p2.y - p1.y;
    c.d = std::sqrt(dx * dx + dy * dy);
    if (c.d != 0.0) {
        c.ex = dx / c.d;
        c.ey = dy / c.d;
    }
    return c;
}

int IntersectCircles(const CircleCentres& c, double v1, double v2, double out[4])
{
    if (!out || !c.defined || !Set(v1) || !Set(v2) || v1 < 0.0 || v2 < 0.0)
        return -1;
    const double d = c.d;
    if (d == 0.0)
        return 0;
    // No crossing when the circles are too far apart or one lies inside the other; the tolerance
    // scales with the distance between centres.
    if (d > v1 + v2 + kTouchTolerance * d || d < std::fabs(v1 - v2) - kTouchTolerance * d)
        return 0;
    // Distance from centre 1 to the chord joining the two crossings; h is half that chord. With
    // centres (0,0) and (6,0) and radii 5, along is 3 and h is 4, so the points are (3,-4) and
    // then (3,4).
    const double along = (v1 * v1 - v2 * v2 + d * d) / (2.0 * d);
    const double h2 = v1 * v1 - along * along;
    const double h = h2 > 0.0 ? std::sqrt(h2) : 0.0;
    const double mx = c.x1 + along * c.ex, my = c.y1 + along * c.ey;
    // Right of centre 1 -> centre 2 (clockwise from the direction) first.
    out[0] = mx + h * c.ey;
    out[1] = my - h * c.ex;
    // Touching circles give one point, and out[2] and out[3] are then left unwritten.
    if (h == 0.0)
        return 1;
    out[2] = mx - h * c.ey;
    out[3] = my + h * c.ex;
    return 2;
}

// Copies only x and y, so the elevations of out1 and out2 stay as they were, and with one solution
// out2 is untouched. Check the count before using either point.
int intersect(const Pnt& p1, const Pnt& p2, int kind, Pnt& out1, Pnt& out2, double v1, double v2)
{
    Pnt found[2];
    const int count = intersect(found, kind, p1, v1, p2, v2);
    Pnt* outs[2] = {&out1, &out2};
    for (int i = 0; i < count && i < 2; ++i) {
        outs[i]->x = found[i].x;
        outs[i]->y = found[i].y;
    }
    return count;
}

int tscalc_zenithAndSlopeFromHV(double* zenith, double* slope, double horizontal, double heightDifference)
{
    if (!zenith || !slope || !Set(horizontal) || !Set(heightDifference))
        return 0;
    if (horizontal == 0.0 && heightDifference == 0.0)
        return 0;
    *slope = std::sqrt(horizontal * horizontal + heightDifference * heightDifference);
    // Level sights are answered directly because the ratio below divides by the height difference.
    if (heightDifference == 0.0) {
        *zenith = 90.0;
        return 1;
    }
    double z = std::atan(horizontal / heightDifference) / kRadPerDeg;
    // atan gives -90 to 90, while a zenith runs from 0 to 180, so a negative ratio has 180 added:
    // horizontal 100 with height difference -100 gives -45 and then 135.
    if (z < 0.0)
        z += 180.0;
    *zenith = z;
    return 1;
}

// Finds the instrument position from shots to two known points. The two horizontal distances give
// up to two positions, mirrored about the line between the points, and the observed turn decides
// between them. Only x and y of result are written.
int resect_twoPnt(Pnt& result, void* unused1, void* unused2, void* unused3, void* unused4, const Shot& first,
                  const Shot& second, const Pnt& firstPoint, const Pnt& secondPoint, int flag1, int flag2)
{
    (void)unused1;
    (void)unused2;
    (void)unused3;
    (void)unused4;
    (void)flag1;
    (void)flag2;
    const double h1 = hdist(first), h2 = hdist(second);
    if (!Set(h1) || !Set(h2) || !Set(first.m_HzAngle) || !Set(second.m_HzAngle))
        return 0;
    Pnt candidates[2];
    const int count = intersect(candidates, 3, firstPoint, h1, secondPoint, h2);
    if (count < 1)
        return 0;
    // The observed turn from the first point to the second.
    const double observed = difazm(first.m_HzAngle, second.m_HzAngle);
    int best = 0;
    double bestError = 1e300;
    for (int i = 0; i < count; ++i) {
        const double turn = difazm(azm(candidates[i], firstPoint), azm(candidates[i], secondPoint));
        // The difference goes through difazm as well, so turns on either side of 180 compare as
        // close: 179 against -179 differs by 2, not 358.
        const double error = std::fabs(difazm(observed, turn));
        if (error < bestError) {
            bestError = error;
            best = i;
        }
    }
    result.x = candidates[best].x;
    result.y = candidates[best].y;
    return 1;
}

// ---- Matrices -------------------------------------------------------------------------

double** dalloc2d(int rows, int cols)
{
    // Rows are separate zero-filled allocations owned by the caller. Release them with dfree2d and
    // the same row count.
    if (rows < 1 || cols < 1)
        return nullptr;
    double** m = new double*[static_cast<std::size_t>(rows)];
    for (int r = 0; r < rows; ++r)
        m[r] = new double[static_cast<std::size_t>(cols)]();
    return m;
}

double* dalloc1d(int count)
{
    return count < 1 ? nullptr : new double[static_cast<std::size_t>(count)]();
}

void dclear2d(double** m, int rows, int cols)
{
    if (!m)
        return;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            m[r][c] = 0.0;
}

// Inverts m in place, returning 0 on success and 1 for bad input or a singular matrix. The work is
// done on a copy, so m is unchanged after a failure.
int dinvert2d(double** m, int n)
{
    if (!m || n < 1)
        return 1;
    // Gauss-Jordan with partial pivoting on an augmented copy.
    std::vector<std::vector<double>> a(static_cast<std::size_t>(n), std::vector<double>(2 * n, 0.0));
    double scale = 0.0;
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            a[r][c] = m[r][c];
            scale = std::max(scale, std::fabs(m[r][c]));
        }
        a[r][n + r] = 1.0;
    }
    if (scale == 0.0)
        return 1;
    for (int col = 0; col < n; ++col) {
        // Taking the largest remaining entry as pivot avoids dividing by zero or by a tiny value.
        // A matrix with rows (0,1) and (1,0) can only be inverted after such a row exchange.
        int pivot = col;
        for (int r = col + 1; r < n; ++r)
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col]))
                pivot = r;
        // Measured against the largest entry of the matrix, so the test for a singular matrix does
        // not depend on the units of the values.
        if (std::fabs(a[pivot][col]) <= 1e-14 * scale)
            return 1;
        std::swap(a[pivot], a[col]);
        const double p = a[col][col];
        for (int c = 0; c < 2 * n; ++c)
            a[col][c] /= p;
        for (int r = 0; r < n; ++r) {
            if (r == col)
                continue;
            const double f = a[r][col];
            if (f == 0.0)
                continue;
            for (int c = 0; c < 2 * n; ++c)
                a[r][c] -= f * a[col][c];
        }
    }
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            m[r][c] = a[r][n + c];
    return 0;
}

// With transposeA it multiplies the transpose of a by b without building it: a 3 by 2 matrix a and
// a 3 by 1 matrix b give a 2 by 1 result. Returns 1 when the inner sizes differ. out must not
// share storage with a or b, as it is written while they are still being read.
int dmult2d(double** a, int ar, int ac, double** b, int br, int bc, double** out, int transposeA)
{
    if (!a || !b || !out)
        return 1;
    const int rows = transposeA ? ac : ar;
    const int inner = transposeA ? ar : ac;
    if (inner != br)
        return 1;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < bc; ++c) {
            double sum = 0.0;
            for (int k = 0; k < inner; ++k)
                sum += (transposeA ? a[k][r] : a[r][k]) * b[k][c];
            out[r][c] = sum;
        }
    return 0;
}

void dmult2d1d(double** m, int rows, int cols, const double* v, double* out)
{
    if (!m || !v || !out)
        return;
    // out must be a different array from v, because entries of v are still needed for later rows.
    for (int r = 0; r < rows; ++r) {
        double sum = 0.0;
        for (int c = 0; c < cols; ++c)
            sum += m[r][c] * v[c];
        out[r] = sum;
    }
}

void dfree2d(double** m, int rows)
{
    if (!m)
        return;
    for (int r = 0; r < rows; ++r)
        delete[] m[r];
    delete[] m;
}

void dfree1d(double* v)
{
    delete[] v;
}

// ---- Three-dimensional legs and sides of a line ------------------------------

void CCogo::Traverse3D(double x, double y, double z, double azimuth, double verticalAngle, double distance,
                       double* outX, double* outY, double* outZ)
{
    // The vertical angle is a zenith angle, 0 straight up and 90 level: distance 100 at 60 gives
    // 86.603 horizontally and a rise of 50.
    const double horizontal = distance * std::sin(verticalAngle * kDegToRad);
    const double vertical = distance * std::cos(verticalAngle * kDegToRad);
    *outX = x + horizontal * std::sin(azimuth * kDegToRad);
    *outY = y + horizontal * std::cos(azimuth * kDegToRad);
    *outZ = z + vertical;
}

double CCogo::ComputeVerticalAngle(double x1, double y1, double z1, double x2, double y2, double z2)
{
    const double horizontal = std::hypot(x2 - x1, y2 - y1);
    const double rise = z2 - z1;
    if (horizontal == 0.0 && rise == 0.0)
        return 90.0;
    // With the horizontal part first, atan2 gives the zenith directly from 0 to 180: horizontal 10
    // gives 45 for a rise of 10 and 135 for a rise of -10.
    return std::atan2(horizontal, rise) / kDegToRad;
}

int CCogo::IsLeft(const Pnt& a, const Pnt& b, const Pnt& point)
{
    // The sign tells the side of the line from a to b. Going from (0,0) to (0,10), the point
    // (-1,5) gives 10 and counts as left; a point exactly on the line gives 0 and does not.
    const double cross = (b.x - a.x) * (point.y - a.y) - (b.y - a.y) * (point.x - a.x);
    return cross > 0.0 ? 1 : 0;
}

// ---- Stakeout: lines and aims ---------------------------------------------------------

int stacalc_lineDistOff(const Pnt& start, const Pnt& end, const Pnt& point, double* along, double* offset)
{
    if (!crds_xyDefined(start) || !crds_xyDefined(end) || !crds_xyDefined(point))
        return 0;
    const double dx = end.x - start.x, dy = end.y - start.y;
    const double len = std::hypot(dx, dy);
    if (!(len > 0.0) || !std::isfinite(len))
        return 0;
    const double ux = dx / len, uy = dy / len;
    // The offset is not limited to the segment: along is negative before the start and exceeds the
    // length past the end. From (0,0) to (0,10), the point (2,3) has along 3 and offset 2.
    const double px = point.x - start.x, py = point.y - start.y;
    if (along)
        *along = px * ux + py * uy;
    // Right of the direction (east, north) = (uy, -ux).
    if (offset)
        *offset = px * uy - py * ux;
    return 1;
}

int shotcalc_shotToPnt(Shot& out, double backsightReading, double backsightAzimuth, const Pnt& station,
                       double instrumentHeight, double targetHeight, const Pnt& target)
{
    if (!crds_xyDefined(station) || !crds_xyDefined(target) || !Set(backsightReading) || !Set(backsightAzimuth))
        return 0;
    const double horizontal = std::hypot(target.x - station.x, target.y - station.y);
    if (!(horizontal > 0.0) || !std::isfinite(horizontal))
        return 0;
    // The circle reading to aim at is the backsight reading plus the turn from the backsight to
    // the target: reading 10, backsight azimuth 100 and target azimuth 130 give 40.
    const double hz = NormalizeAzimuth(backsightReading + azm(station, target) - backsightAzimuth);
    double zenith = 90.0, slope = horizontal;
    // Without both elevations and both heights the shot stays level, with zenith 90 and the slope
    // equal to the horizontal distance.
    if (Set(station.z) && Set(target.z) && Set(instrumentHeight) && Set(targetHeight)) {
        // Measured from the instrument axis to the target, not between ground points: station 100
        // with instrument height 1.5 and target 103 with height 2 give a rise of 3.5.
        const double rise = (target.z + targetHeight) - (station.z + instrumentHeight);
        zenith = std::atan2(horizontal, rise) * 180.0 / kPi;
        slope = std::hypot(horizontal, rise);
    }
    out.m_HzAngle = hz;
    out.m_VAngle = zenith;
    out.m_SlopeDist = slope;
    out.m_TargetHeight = Set(targetHeight) ? targetHeight : 0.0;
    return 1;
}
