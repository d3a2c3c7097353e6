#include "OffsetFigures.h"

#include "Figures.h"

#include <cmath>
#include <unordered_map>
#include <vector>

namespace offsetfig {

namespace {

bool IsArc(int kind)
{
    return kind == CFigures::SEG_ARC_SHORT || kind == CFigures::SEG_ARC_LONG || kind == CFigures::SEG_ON_ARC;
}

double Plan(const Pnt& a, const Pnt& b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

// The intersection of lines a0-a1 and b0-b1; false when parallel.
bool LineLine(const Pnt& a0, const Pnt& a1, const Pnt& b0, const Pnt& b1, Pnt& out)
{
    const double ux = a1.x - a0.x, uy = a1.y - a0.y, vx = b1.x - b0.x, vy = b1.y - b0.y;
    const double lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
    if (lu <= 0.0 || lv <= 0.0)
        return false;
    const double cross = ux * vy - uy * vx;
    if (std::fabs(cross / (lu * lv)) < 1e-8)
        return false;
    const double t = ((b0.x - a0.x) * vy - (b0.y - a0.y) * vx) / cross;
    out = a1;
    out.x = a0.x + t * ux;
    out.y = a0.y + t * uy;
    return true;
}

// Moves the through-point of a point-on-arc segment to offset d at its own
// station.
void MoveArcPoint(const SegmentPnt* source, SegmentPnt* target, double d)
{
    double station = 0.0, offset = 0.0;
    Pnt moved;
    const Pnt through = CFigures::ToPnt(source->next);
    if (CFigures::PointToStationOffset(source, through, &station, &offset) &&
        CFigures::StationOffsetToPoint(source, station, d, moved)) {
        target->next->point.x = moved.x;
        target->next->point.y = moved.y;
    }
}

void Place(SegmentPnt* node, const Pnt& p)
{
    node->point.x = p.x;
    node->point.y = p.y;
}

} // namespace

bool LineCircleNearest(const Pnt& p1, const Pnt& p2, const Pnt& c, double r, const Pnt& near, Pnt& out)
{
    const double dx = p2.x - p1.x, dy = p2.y - p1.y;
    const double a = dx * dx + dy * dy;
    if (a <= 0.0)
        return false;
    const double fx = p1.x - c.x, fy = p1.y - c.y;
    const double b = 2.0 * (fx * dx + fy * dy);
    const double cc = fx * fx + fy * fy - r * r;
    const double disc = b * b - 4.0 * a * cc;
    if (disc < 0.0)
        return false;
    const double root = std::sqrt(disc);
    out = near;
    Pnt other = near;
    const double t1 = (-b - root) / (2.0 * a), t2 = (-b + root) / (2.0 * a);
    out.x = p1.x + t1 * dx;
    out.y = p1.y + t1 * dy;
    other.x = p1.x + t2 * dx;
    other.y = p1.y + t2 * dy;
    if (Plan(other, near) < Plan(out, near))
        out = other;
    return true;
}

int Corner(const SegmentPnt* a, const SegmentPnt* b, double d, Pnt& out)
{
    Pnt a0, a1, b0, b1;
    if (!CFigures::StationOffsetToPoint(a, 0.0, d, a0) ||
        !CFigures::StationOffsetToPoint(a, CFigures::GetSegmentLength(a, 1), d, a1) ||
        !CFigures::StationOffsetToPoint(b, 0.0, d, b0) ||
        !CFigures::StationOffsetToPoint(b, CFigures::GetSegmentLength(b, 1), d, b1))
        return 0;
    const int kindA = CFigures::GetNextSegmentType(a), kindB = CFigures::GetNextSegmentType(b);
    Pnt centre, cut;
    if (IsArc(kindA)) {
        out = a1;
        if (!IsArc(kindB) && CFigures::GetArcCentre(a, centre) &&
            LineCircleNearest(b0, b1, centre, Plan(centre, a1), a1, cut))
            out = cut;
    } else if (IsArc(kindB)) {
        out = b0;
        if (CFigures::GetArcCentre(b, centre) && LineCircleNearest(a0, a1, centre, Plan(centre, b0), b0, cut))
            out = cut;
    } else if (!LineLine(a0, a1, b0, b1, out)) {
        out = a1;
    }
    return 1;
}

int BuildOffsetFigure(const FigInfo& source, double d, FigInfo& target)
{
    target.ClearVertices();
    // Each source node's copy, found by the source node.
    std::unordered_map<const SegmentPnt*, SegmentPnt*> copies;
    for (const SegmentPnt* v = source.First(); v; v = v->next) {
        SegmentPnt* copy = target.Append(v->point.x, v->point.y, v->point.z, v->nodeKind, v->calcType, 0);
        if (v->nodeKind != CFigures::SEG_STRAIGHT && v->nodeKind != CFigures::SEG_ON_ARC)
            copy->point.SetIdTxt(v->point.GetIdTxt());
        copies[v] = copy;
    }
    auto to = [&](const SegmentPnt* v) { return copies.at(v); };
    std::vector<const SegmentPnt*> segments;
    for (const SegmentPnt* v = source.First(); v && CFigures::GetSegmentEnd(v); v = CFigures::GetSegmentEnd(v))
        segments.push_back(v);
    if (segments.empty())
        return 0;
    const bool closed = CFigures::IsClosed(&source) != 0;
    int result = 1;
    Pnt p;
    // The first node.
    if (closed)
        result = Corner(segments.back(), segments.front(), d, p);
    else
        result = CFigures::StationOffsetToPoint(segments.front(), 0.0, d, p);
    if (result)
        Place(to(segments.front()), p);
    const Pnt first = p;
    if (CFigures::GetNextSegmentType(segments.front()) == CFigures::SEG_ON_ARC)
        MoveArcPoint(segments.front(), to(segments.front()), d);
    // Where two segments meet.
    for (std::size_t i = 1; i < segments.size(); ++i) {
        result = Corner(segments[i - 1], segments[i], d, p);
        if (result)
            Place(to(segments[i]), p);
        if (CFigures::GetNextSegmentType(segments[i]) == CFigures::SEG_ON_ARC)
            MoveArcPoint(segments[i], to(segments[i]), d);
    }
    // The last node.
    const SegmentPnt* last = segments.back();
    SegmentPnt* lastNode = to(CFigures::GetSegmentEnd(last));
    if (closed) {
        if (result)
            Place(lastNode, first);
    } else {
        const int end = CFigures::StationOffsetToPoint(last, CFigures::GetSegmentLength(last, 1), d, p);
        if (end)
            Place(lastNode, p);
        result = result && end;
    }
    return result;
}

int ArcLimitCheck(const FigInfo& figure, int mode, int side, double offset, int* limitSide)
{
    const SegmentPnt* first = figure.First();
    if (mode != 2 || !first || !IsArc(CFigures::GetNextSegmentType(first)))
        return 1;
    Pnt centre, middle;
    if (!CFigures::GetArcCentre(first, centre) ||
        !CFigures::StationOffsetToPoint(first, CFigures::GetSegmentLength(first, 1) / 2.0, 0.0, middle))
        return 1;
    const Pnt start = CFigures::ToPnt(first), end = CFigures::ToPnt(CFigures::GetSegmentEnd(first));
    // The centre is on the left when the end lies left of the ray from the
    // start through the middle.
    const double cross = (middle.x - start.x) * (end.y - start.y) - (middle.y - start.y) * (end.x - start.x);
    const bool centreLeft = cross > 0.0;
    double limit = 99999999.0;
    if (!centreLeft && (side == 1 || side == 2)) {
        limit = Plan(centre, start);
        if (limitSide)
            *limitSide = 0;
    } else if (centreLeft && (side == 0 || side == 2)) {
        limit = Plan(centre, start);
        if (limitSide)
            *limitSide = 1;
    }
    return limit > offset ? 1 : 0;
}

} // namespace offsetfig
