// Geometry of figures: segment kinds and ends, lengths, stations and offsets
// along a segment and along a whole figure, arc centres, radii and turning,
// the direction of travel at a node, plan and surface areas, closure and
// reversal. Everything along a segment runs on framekit's station
// calculator (one element at a time, per thread), so the figures measure
// exactly as the line tools and staking do.
#include "Figures.h"

#include "Cogo.h"
#include "Mesaform.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

bool IsArcKind(int kind)
{
    return kind == CFigures::SEG_ARC_SHORT || kind == CFigures::SEG_ARC_LONG || kind == CFigures::SEG_ON_ARC;
}

// Plan length of a straight segment without setting the calculator up: the
// whole-figure walks ask it of every segment.
double ChordLength(const SegmentPnt* a, const SegmentPnt* b)
{
    return std::hypot(b->point.x - a->point.x, b->point.y - a->point.y);
}

// Plan length of the segment that starts at the node, and its end node
// (null when none); an arc whose end is missing counts as the straight to
// its middle node.
double PlanLength(const SegmentPnt* node, const SegmentPnt** end)
{
    *end = nullptr;
    if (!node || !node->next)
        return 0.0;
    const int kind = node->next->nodeKind;
    if (kind == CFigures::SEG_STRAIGHT || kind == CFigures::SEG_SPLINE) {
        *end = node->next;
        return ChordLength(node, node->next);
    }
    if (IsArcKind(kind) && !node->next->next)
        return ChordLength(node, node->next);
    if (!CFigures::InitStationCalc(node))
        return 0.0;
    *end = node->next->next;
    return stacalc_getArclen();
}

} // namespace

Pnt CFigures::ToPnt(const SegmentPnt* node)
{
    return node ? node->point : Pnt();
}

int CFigures::HasSplineSegment(const FigInfo* figure)
{
    for (const SegmentPnt* v = figure ? figure->First() : nullptr; v; v = v->next)
        if (v->nodeKind == SEG_SPLINE)
            return 1;
    return 0;
}

int CFigures::GetNextSegmentType(const SegmentPnt* node)
{
    if (!node || !node->next)
        return SEG_NONE;
    return node->next->nodeKind;
}

SegmentPnt* CFigures::GetSegmentEnd(const SegmentPnt* node)
{
    const int kind = GetNextSegmentType(node);
    if (kind == SEG_STRAIGHT || kind == SEG_SPLINE)
        return node->next;
    if (IsArcKind(kind))
        return node->next->next;
    return nullptr;
}

SegmentPnt* CFigures::GetNextSegmentStart(const SegmentPnt* node)
{
    SegmentPnt* end = GetSegmentEnd(node);
    return end && end->next ? end : nullptr;
}

int CFigures::InitStationCalc(const SegmentPnt* node)
{
    const int kind = GetNextSegmentType(node);
    if (kind == SEG_NONE)
        return 0;
    const Pnt* start = &node->point;
    const Pnt* next = &node->next->point;
    if (kind == SEG_STRAIGHT || kind == SEG_SPLINE)
        return stacalc_initWithPnts(0, 0, 0.0, start, nullptr, nullptr, nullptr, next);
    if (!IsArcKind(kind) || !node->next->next)
        return 0;
    const Pnt* end = &node->next->next->point;
    switch (kind) {
    case SEG_ARC_SHORT: return stacalc_initWithPnts(1, 0, 0.0, start, nullptr, next, nullptr, end);
    case SEG_ARC_LONG: return stacalc_initWithPnts(1, 1, 0.0, start, nullptr, next, nullptr, end);
    default: return stacalc_initWithPnts(2, 0, 0.0, start, nullptr, next, nullptr, end);
    }
}

double CFigures::GetSegmentLength(const SegmentPnt* node, int planOnly)
{
    const SegmentPnt* end = nullptr;
    const double plan = PlanLength(node, &end);
    if (planOnly || plan <= 0.0)
        return plan;
    // The height difference runs to the segment's end node: for an arc the
    // next node is its centre or a point on it, not where the segment ends.
    // An arc still waiting for its end runs to its middle node.
    const SegmentPnt* to = end ? end : node->next;
    if (!defined(node->point.z) || !defined(to->point.z))
        return plan;
    const double dz = to->point.z - node->point.z;
    return std::sqrt(plan * plan + dz * dz);
}

double CFigures::GetFigureLength(const FigInfo* figure, int planOnly)
{
    double length = 0.0;
    for (const SegmentPnt* v = figure ? figure->First() : nullptr; v && v->next; v = GetSegmentEnd(v))
        length += GetSegmentLength(v, planOnly);
    return length;
}

int CFigures::StationOffsetToPoint(const SegmentPnt* node, double station, double offset, Pnt& out)
{
    if (!InitStationCalc(node))
        return 0;
    Pnt p;
    if (!stacalc_xy(station, offset, p))
        return 0;
    out = p;
    return 1;
}

int CFigures::PointToStationOffset(const SegmentPnt* node, const Pnt& point, double* station, double* offset,
                                   Pnt* onSegment)
{
    if (!InitStationCalc(node))
        return 0;
    double s = 0.0, o = 0.0;
    if (!stacalc_staoff(point, &s, &o))
        return 0;
    if (station)
        *station = s;
    if (offset)
        *offset = o;
    if (onSegment) {
        Pnt p;
        stacalc_xy(s, 0.0, p);
        onSegment->x = p.x;
        onSegment->y = p.y;
        onSegment->z = p.z;
    }
    return 1;
}

int CFigures::PointAtFigureStation(const FigInfo* figure, double station, double offset, Pnt& out)
{
    const SegmentPnt* chosen = nullptr;
    double chosenStart = 0.0;
    double at = 0.0;
    for (const SegmentPnt* v = figure ? figure->First() : nullptr; v && v->next;) {
        const SegmentPnt* end = nullptr;
        const double length = PlanLength(v, &end);
        if (!end)
            break;   // an arc still waiting for its end closes the figure's measured part
        if (length > 0.0) {
            chosen = v;
            chosenStart = at;
            if (at + length >= station)
                break;
        }
        at += length;
        v = end;
    }
    if (!chosen)
        return 0;
    return StationOffsetToPoint(chosen, station - chosenStart, offset, out);
}

// Nearest segment first: straights by their nearest point (a point past a
// corner is nearest to the corner itself, as a projection onto a line
// gives it), arcs by the foot on the arc or their nearer end. The offset's
// sign says the side (right positive), its size the distance to that
// nearest point.
int CFigures::PointToFigureStationOffset(const FigInfo* figure, const Pnt& point, double* station, double* offset)
{
    if (!crds_xyDefined(point))
        return 0;
    bool found = false;
    double bestStation = 0.0, bestOffset = 0.0, bestDistance = 0.0;
    double at = 0.0;
    for (const SegmentPnt* v = figure ? figure->First() : nullptr; v && v->next;) {
        const SegmentPnt* end = nullptr;
        const double length = PlanLength(v, &end);
        if (!end)
            break;
        if (length > 0.0) {
            double s = 0.0, o = 0.0, d2 = 0.0;
            if (end == v->next) {
                const double dx = end->point.x - v->point.x, dy = end->point.y - v->point.y;
                const double px = point.x - v->point.x, py = point.y - v->point.y;
                const double t = std::clamp((px * dx + py * dy) / (length * length), 0.0, 1.0);
                const double ex = px - t * dx, ey = py - t * dy;
                d2 = ex * ex + ey * ey;
                s = t * length;
                // Right of the direction of travel is positive.
                o = (px * dy - py * dx) >= 0.0 ? std::sqrt(d2) : -std::sqrt(d2);
            } else if (PointToStationOffset(v, point, &s, &o) && s >= 0.0 && s <= length) {
                d2 = o * o;
            } else {
                const double a = dist(point, v->point, 1), b = dist(point, end->point, 1);
                s = a <= b ? 0.0 : length;
                const double d = std::min(a, b);
                d2 = d * d;
                // The side from the arc's tangent at that end (the
                // calculator is still set up for this arc).
                Pnt behind, ahead;
                stacalc_xy(s - 1e-3, 0.0, behind);
                stacalc_xy(s + 1e-3, 0.0, ahead);
                const Pnt& atEnd = s == 0.0 ? v->point : end->point;
                const double tx = ahead.x - behind.x, ty = ahead.y - behind.y;
                const double qx = point.x - atEnd.x, qy = point.y - atEnd.y;
                o = (qx * ty - qy * tx) >= 0.0 ? d : -d;
            }
            if (!found || d2 < bestDistance) {
                found = true;
                bestDistance = d2;
                bestStation = at + s;
                bestOffset = o;
            }
        }
        at += length;
        v = end;
    }
    if (!found)
        return 0;
    if (station)
        *station = bestStation;
    if (offset)
        *offset = bestOffset;
    return 1;
}

int CFigures::GetArcCentre(const SegmentPnt* node, Pnt& centre)
{
    const int kind = GetNextSegmentType(node);
    if (kind == SEG_ARC_SHORT || kind == SEG_ARC_LONG) {
        centre = node->next->point;
        return 1;
    }
    if (kind != SEG_ON_ARC || !node->next->next)
        return 0;
    const Pnt& a = node->point;
    const Pnt& m = node->next->point;
    const Pnt& b = node->next->next->point;
    Pnt c;
    if (!tsc3ptc_calc3PntCurve(0, a, m, b, c))
        return 0;
    centre = Pnt();
    centre.x = c.x;
    centre.y = c.y;
    centre.z = defined(a.z) && defined(m.z) && defined(b.z) ? (a.z + m.z + b.z) / 3.0 : kCogoUnset;
    return 1;
}

int CFigures::GetArcRadius(const SegmentPnt* node, double* radius)
{
    Pnt centre;
    if (!radius || !GetArcCentre(node, centre))
        return 0;
    *radius = dist(node->point, centre, 1);
    return 1;
}

int CFigures::IsMajorArc(const Pnt& start, const Pnt& centre, const Pnt& end, int direction)
{
    if (direction != 0 && direction != 1)
        return 0;
    const double a1 = azm(centre, start), a2 = azm(centre, end);
    double sweep = direction == 0 ? a2 - a1 : a1 - a2;
    if (sweep < 0.0)
        sweep += 360.0;
    if (std::fabs(sweep - 180.0) <= 1e-7)
        return direction == 0 ? 0 : 1;
    return sweep > 180.0 ? 1 : 0;
}

int CFigures::IsArcCounterClockwise(const Pnt& start, const Pnt& centre, const Pnt& end, int largeArc)
{
    if (!stacalc_initWithPnts(1, largeArc ? 1 : 0, 0.0, &start, nullptr, &centre, nullptr, &end))
        return 0;
    Pnt middle;
    if (!stacalc_xy(stacalc_endStation() / 2.0, 0.0, middle))
        return 0;
    double d = azm(start, end) - azm(start, middle);
    if (d <= -180.0)
        d += 360.0;
    else if (d > 180.0)
        d -= 360.0;
    return d < 0.0 ? 1 : 0;
}

double CFigures::GetDirectionAtNode(const SegmentPnt* node)
{
    if (!node || !node->prev)
        return kCogoUnset;
    const SegmentPnt* prev = node->prev;
    const int kind = prev->nodeKind;
    if (kind == SEG_STRAIGHT || kind == SEG_SPLINE)
        return azm(prev->point, node->point);
    if (!IsArcKind(kind))
        return kCogoUnset;
    const SegmentPnt* before = prev->prev;
    // The node ends the arc that starts two nodes back: its tangent there is
    // square to the radius, turned by the arc's turning. Arcs about a centre
    // and arcs through a point alike take the radius from the arc's centre.
    Pnt centre;
    if (before && !before->point.GetIdTxt().IsEmpty() && InitStationCalc(before) && GetArcCentre(before, centre)) {
        const double radial = azm(centre, node->point);
        return normang(stacalc_getDir() == 1 ? radial + 90.0 : radial - 90.0);
    }
    return azm(prev->point, node->point);
}

namespace {

// Area of a closed figure of straights (spline nodes passed over), summed
// relative to the first node so that grid coordinates keep their
// precision; the perimeter only when asked. false when an arc, an unset
// coordinate or fewer than three corners make it a case for the area
// accumulator.
bool StraightFigureArea(const FigInfo* figure, double* area, double* perimeter)
{
    const SegmentPnt* first = figure->First();
    const double x0 = first->point.x, y0 = first->point.y;
    if (!crds_xyDefined(first->point))
        return false;
    double twice = 0.0, length = 0.0, px = 0.0, py = 0.0;
    int corners = 1;
    for (const SegmentPnt* v = first->next; v; v = v->next) {
        const int kind = v->nodeKind;
        if (kind == CFigures::SEG_SPLINE)
            continue;
        if (IsArcKind(kind) || v->point.x == kCogoUnset || v->point.y == kCogoUnset)
            return false;
        const double x = v->point.x - x0, y = v->point.y - y0;
        twice += px * y - x * py;
        if (perimeter)
            length += std::sqrt((x - px) * (x - px) + (y - py) * (y - py));
        px = x;
        py = y;
        ++corners;
    }
    if (corners < 3)
        return false;
    if (area)
        *area = std::fabs(twice) / 2.0;
    if (perimeter)
        *perimeter = length + std::sqrt(px * px + py * py);
    return true;
}

} // namespace

int CFigures::GetFigureArea(const FigInfo* figure, double* area, double* perimeter)
{
    if (!figure || !figure->closed || !figure->First())
        return 0;
    // Figures of straights alone (most of them, and the large ones) are
    // summed directly; arcs go through the area accumulator.
    if (StraightFigureArea(figure, area, perimeter))
        return 1;
    const SegmentPnt* v = figure->First();
    cogoArea_init(v->point);
    while (v->next) {
        const SegmentPnt* next = v->next;
        const int kind = next->nodeKind;
        if (IsArcKind(kind) && next->next) {
            if (kind == SEG_ON_ARC)
                cogoArea_add3ptArc(next->point, next->next->point);
            else   // the longer way round for kind 2
                cogoArea_addArc(next->point, next->next->point, kind == SEG_ARC_LONG ? 1 : 0);
            v = next->next;
            continue;
        }
        if (kind != SEG_SPLINE)
            cogoArea_addLine(next->point);
        v = next;
    }
    double a = 0.0, p = 0.0;
    if (!area_closeArea(&a, &p))
        return 0;
    if (area)
        *area = a;
    if (perimeter)
        *perimeter = p;
    return 1;
}

// The surface area is that of an area-volume run of the surface library:
// the figure's nodes make the surface "ConstInsp", the ring of the nodes is
// its boundary, and the sloped area of the surface's triangles inside the
// ring is the sixth result. A node without an elevation counts at elevation
// 0. Coordinates are taken relative to the first node, which keeps the
// triangles' sums precise on large grid values. The work surface is emptied
// after use.
int CFigures::GetFigureSurfaceArea(const FigInfo* figure, double* area)
{
    if (!figure || !figure->closed || !area)
        return 0;
    std::vector<structDFPoint> ring;
    for (const SegmentPnt* v = figure->First(); v; v = v->next) {
        if (!crds_xyDefined(v->point))
            continue;
        ring.push_back({v->point.x, v->point.y, defined(v->point.z) ? v->point.z : 0.0});
    }
    if (ring.size() < 3)
        return 0;
    const structDFPoint origin = ring[0];
    static const char kSurface[] = "ConstInsp";
    dfClearSurface(kSurface);
    dfVolAreaStart(kSurface, "", 0.0);
    dfVolAreaResetVertexList();
    for (const structDFPoint& p : ring) {
        const double x = p.x - origin.x, y = p.y - origin.y;
        dfAddPntToSurface(kSurface, x, y, p.z);
        dfVolAreaAddVertex(y, x, p.z);
    }
    dfTinNew(kSurface);
    double results[6] = {0, 0, 0, 0, 0, 0};
    const int ok = dfVolAreaEnd(&results[0], &results[1], &results[2], &results[3], &results[4], &results[5]);
    dfVolAreaResetVertexList();
    dfClearSurface(kSurface);
    *area = ok ? results[5] : 0.0;
    return 1;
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

// A straight or spline segment's kind (and calculation type) is held by
// the node it ends at, so when the figure runs the other way those move one
// node back: the segment from node i-1 to node i now ends at node i-1. An
// arc's kind is held by its middle node, which stays the middle, and says
// the shorter or the longer way about the centre, which does not change
// with the direction; so arc middles keep theirs. A last node that holds an
// arc kind without an end (an arc still being measured) becomes the new
// first node, which takes kind 0 like every first node.
SegmentPnt* CFigures::ReverseFigure(FigInfo* figure, SegmentPnt* node)
{
    if (!figure)
        return nullptr;
    SegmentPnt* end = node ? GetSegmentEnd(node) : nullptr;

    std::vector<SegmentPnt*> nodes;
    for (SegmentPnt* v = figure->First(); v; v = v->next)
        nodes.push_back(v);
    const size_t n = nodes.size();
    auto isArcMiddle = [&](size_t i) {
        const int kind = nodes[i]->nodeKind;
        return i > 0 && i + 1 < n && (kind == SEG_ARC_SHORT || kind == SEG_ARC_LONG || kind == SEG_ON_ARC);
    };
    std::vector<short> kinds(n, 0), calcTypes(n, 0);
    for (size_t i = 0; i < n; ++i) {
        if (isArcMiddle(i)) {
            kinds[i] = nodes[i]->nodeKind;
            calcTypes[i] = nodes[i]->calcType;
        }
    }
    for (size_t i = 1; i < n; ++i) {
        if (isArcMiddle(i) || isArcMiddle(i - 1))
            continue;
        const int kind = nodes[i]->nodeKind;
        if (kind == SEG_ARC_SHORT || kind == SEG_ARC_LONG || kind == SEG_ON_ARC)
            continue; // an arc without its end yet runs straight to its last node
        kinds[i - 1] = nodes[i]->nodeKind;
        calcTypes[i - 1] = nodes[i]->calcType;
    }
    for (size_t i = 0; i < n; ++i) {
        nodes[i]->nodeKind = kinds[i];
        nodes[i]->calcType = calcTypes[i];
    }

    figure->Reverse();
    // The segment's end now starts it.
    return end ? end : node;
}
