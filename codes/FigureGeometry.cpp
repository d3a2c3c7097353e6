// Geometry of figures: segment kinds and ends, lengths, arcs, reversal,
// closure and station and offset along a segment.
#include "Figures.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Azimuth from a to b in degrees, clockwise from north, 0 to 360.
double Azimuth(const Pnt& a, const Pnt& b)
{
    double az = std::atan2(b.x - a.x, b.y - a.y) * 180.0 / kPi;
    if (az < 0.0)
        az += 360.0;
    return az;
}

double PlanDistance(const Pnt& a, const Pnt& b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

// Sweep of an arc about a centre, in degrees: clockwise for kind 1,
// counter-clockwise for kind 2.
double Sweep(const Pnt& start, const Pnt& centre, const Pnt& end, int kind)
{
    double b = kind == CFigures::SEG_ARC_CW ? Azimuth(centre, end) - Azimuth(centre, start)
                                           : Azimuth(centre, start) - Azimuth(centre, end);
    if (b < 0.0)
        b += 360.0;
    return b;
}

// The circle of an arc segment: centre, radius, clockwise, the azimuth from
// the centre to the start and the sweep to the end in degrees.
struct Arc {
    Pnt centre;
    double radius = 0.0;
    int clockwise = 1;
    double startAzimuth = 0.0;
    double sweep = 0.0;
};

// The circle through three points; false when they are in line.
bool Circumcentre(const Pnt& a, const Pnt& m, const Pnt& b, Pnt& centre)
{
    const double ax = a.x - b.x, ay = a.y - b.y, mx = m.x - b.x, my = m.y - b.y;
    const double d = 2.0 * (ax * my - ay * mx);
    if (std::fabs(d) < 1e-12)
        return false;
    centre.x = b.x + (my * (ax * ax + ay * ay) - ay * (mx * mx + my * my)) / d;
    centre.y = b.y + (ax * (mx * mx + my * my) - mx * (ax * ax + ay * ay)) / d;
    centre.z = (a.z + m.z + b.z) / 3.0;
    return true;
}

bool ArcOf(const SegmentPnt* segment, Arc& arc)
{
    const int kind = CFigures::GetNextSegmentType(segment);
    const SegmentPnt* end = CFigures::GetSegmentEnd(segment);
    if (!end)
        return false;
    const Pnt a = CFigures::ToPnt(segment), m = CFigures::ToPnt(segment->next), b = CFigures::ToPnt(end);
    if (kind == CFigures::SEG_ARC_CW || kind == CFigures::SEG_ARC_CCW) {
        arc.centre = m;
        arc.clockwise = kind == CFigures::SEG_ARC_CW;
    } else if (kind == CFigures::SEG_ON_ARC) {
        if (!Circumcentre(a, m, b, arc.centre))
            return false;
        // The arc runs from a through m to b: clockwise when m lies on the
        // clockwise sweep from a to b.
        arc.clockwise = Sweep(a, arc.centre, m, CFigures::SEG_ARC_CW) <= Sweep(a, arc.centre, b, CFigures::SEG_ARC_CW);
    } else {
        return false;
    }
    arc.radius = PlanDistance(arc.centre, a);
    if (arc.radius <= 0.0)
        return false;
    arc.startAzimuth = Azimuth(arc.centre, a);
    arc.sweep = Sweep(a, arc.centre, b, arc.clockwise ? CFigures::SEG_ARC_CW : CFigures::SEG_ARC_CCW);
    return true;
}

} // namespace

Pnt CFigures::ToPnt(const SegmentPnt* node)
{
    Pnt p;
    if (node) {
        p.x = node->point.x;
        p.y = node->point.y;
        p.z = node->point.z;
        p.SetIdTxt(node->point.GetIdTxt());
    }
    return p;
}

int CFigures::ArcDirectionTest(const Pnt& start, const Pnt& centre, const Pnt& end, int mode)
{
    if (mode != 0 && mode != 1)
        return 0;
    const double a1 = Azimuth(centre, start), a2 = Azimuth(centre, end);
    double b = mode == 0 ? a2 - a1 : a1 - a2;
    if (b < 0.0)
        b += 360.0;
    if (std::fabs(b - 180.0) <= 1e-7)
        return mode == 0 ? 0 : 1;
    return b > 180.0 ? 1 : 0;
}

int CFigures::HasSplineSegment(const FigInfo* figure)
{
    for (const SegmentPnt* v = figure ? figure->First() : nullptr; v; v = v->next)
        if (v->nodeKind == SEG_SPLINE)
            return 1;
    return 0;
}

int CFigures::GetNextSegmentType(const SegmentPnt* segment)
{
    if (!segment || !segment->next)
        return SEG_NONE;
    switch (segment->next->nodeKind) {
    case SEG_ARC_CW:
    case SEG_ARC_CCW:
    case SEG_ON_ARC:
    case SEG_SPLINE:
        return segment->next->nodeKind;
    default:
        return SEG_STRAIGHT;
    }
}

SegmentPnt* CFigures::GetSegmentEnd(const SegmentPnt* segment)
{
    switch (GetNextSegmentType(segment)) {
    case SEG_STRAIGHT:
    case SEG_SPLINE:
        return segment->next;
    case SEG_ARC_CW:
    case SEG_ARC_CCW:
    case SEG_ON_ARC:
        return segment->next->next;
    default:
        return nullptr;
    }
}

double CFigures::GetSegmentLength(const SegmentPnt* segment)
{
    const SegmentPnt* end = GetSegmentEnd(segment);
    if (!end)
        return 0.0;
    Arc arc;
    if (ArcOf(segment, arc))
        return arc.radius * arc.sweep * kPi / 180.0;
    return PlanDistance(ToPnt(segment), ToPnt(end));
}

double CFigures::GetFigureLength(const FigInfo* figure)
{
    double length = 0.0;
    for (const SegmentPnt* v = figure ? figure->First() : nullptr; v; v = GetSegmentEnd(v))
        length += GetSegmentLength(v);
    return length;
}

SegmentPnt* CFigures::ReverseFigure(FigInfo* figure, SegmentPnt* segment)
{
    if (!figure)
        return nullptr;
    SegmentPnt* end = segment ? GetSegmentEnd(segment) : nullptr;
    figure->Reverse();
    for (SegmentPnt* v = figure->First(); v; v = v->next) {
        if (v->nodeKind == SEG_ARC_CW)
            v->nodeKind = SEG_ARC_CCW;
        else if (v->nodeKind == SEG_ARC_CCW)
            v->nodeKind = SEG_ARC_CW;
    }
    // The segment's end now starts it.
    return end ? end : segment;
}

int CFigures::StationOffsetToPoint(const SegmentPnt* segment, double station, double offset, Pnt& out)
{
    const SegmentPnt* end = GetSegmentEnd(segment);
    const int kind = GetNextSegmentType(segment);
    if (!end || kind == SEG_SPLINE)
        return 0;
    const Pnt a = ToPnt(segment), b = ToPnt(end);
    out = Pnt();
    Arc arc;
    if (ArcOf(segment, arc)) {
        // Turning right (clockwise) the centre is on the right: a right
        // offset comes nearer to it.
        const double turn = station / arc.radius * 180.0 / kPi;
        const double az = (arc.startAzimuth + (arc.clockwise ? turn : -turn)) * kPi / 180.0;
        const double r = arc.clockwise ? arc.radius - offset : arc.radius + offset;
        out.x = arc.centre.x + r * std::sin(az);
        out.y = arc.centre.y + r * std::cos(az);
        const double length = GetSegmentLength(segment);
        out.z = length > 0.0 ? a.z + (b.z - a.z) * station / length : a.z;
        return 1;
    }
    if (kind == SEG_ARC_CW || kind == SEG_ARC_CCW)
        return 0;   // a centre node on the start point
    const double length = PlanDistance(a, b);
    if (length <= 0.0)
        return 0;
    const double ux = (b.x - a.x) / length, uy = (b.y - a.y) / length;
    out.x = a.x + station * ux + offset * uy;
    out.y = a.y + station * uy - offset * ux;
    out.z = a.z + (b.z - a.z) * station / length;
    return 1;
}

int CFigures::StationOffsetOfPoint(const SegmentPnt* segment, const Pnt& point, double& station, double& offset,
                                   Pnt* foot)
{
    const SegmentPnt* end = GetSegmentEnd(segment);
    const int kind = GetNextSegmentType(segment);
    if (!end || kind == SEG_SPLINE)
        return 0;
    const Pnt a = ToPnt(segment), b = ToPnt(end);
    Arc arc;
    if (ArcOf(segment, arc)) {
        double turn = arc.clockwise ? Azimuth(arc.centre, point) - arc.startAzimuth
                                    : arc.startAzimuth - Azimuth(arc.centre, point);
        if (turn < 0.0)
            turn += 360.0;
        // A point behind the start counts before it, not a turn later.
        if (turn > arc.sweep && turn > 180.0 + arc.sweep / 2.0)
            turn -= 360.0;
        station = arc.radius * turn * kPi / 180.0;
        const double r = PlanDistance(arc.centre, point);
        offset = arc.clockwise ? arc.radius - r : r - arc.radius;
    } else {
        if (kind != SEG_STRAIGHT && kind != SEG_ON_ARC)
            return 0;
        const double length = PlanDistance(a, b);
        if (length <= 0.0)
            return 0;
        const double ux = (b.x - a.x) / length, uy = (b.y - a.y) / length;
        const double dx = point.x - a.x, dy = point.y - a.y;
        station = dx * ux + dy * uy;
        offset = dx * uy - dy * ux;
    }
    if (foot)
        StationOffsetToPoint(segment, station, 0.0, *foot);
    return 1;
}

int CFigures::GetArcCentre(const SegmentPnt* segment, Pnt& centre)
{
    const int kind = GetNextSegmentType(segment);
    if (kind == SEG_ARC_CW || kind == SEG_ARC_CCW) {
        centre = ToPnt(segment->next);
        return 1;
    }
    const SegmentPnt* end = GetSegmentEnd(segment);
    if (kind != SEG_ON_ARC || !end)
        return 0;
    return Circumcentre(ToPnt(segment), ToPnt(segment->next), ToPnt(end), centre) ? 1 : 0;
}

int CFigures::IsClosed(const FigInfo* figure)
{
    const SegmentPnt* first = figure ? figure->First() : nullptr;
    const SegmentPnt* last = figure ? figure->Last() : nullptr;
    if (!first || !last || first == last)
        return 0;
    if (!first->point.GetIdTxt().IsEmpty() || !last->point.GetIdTxt().IsEmpty())
        return first->point.GetIdTxt() == last->point.GetIdTxt() ? 1 : 0;
    return std::fabs(first->point.x - last->point.x) <= 0.001 && std::fabs(first->point.y - last->point.y) <= 0.001 ? 1 : 0;
}
