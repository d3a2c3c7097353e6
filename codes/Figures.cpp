#include "Figures.h"

#include "NDCModel.h"
#include "VLBaseApp.h"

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

NDCModel* Scene()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetNDCModel() : nullptr;
}

} // namespace

Pnt CFigures::ToPnt(const SegmentPnt* node)
{
    Pnt p;
    if (node) {
        p.x = node->x;
        p.y = node->y;
        p.z = node->z;
        p.SetIdTxt(node->id);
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

int CFigures::HasSplineSegment(const FigureRecord* figure)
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
    const int kind = GetNextSegmentType(segment);
    const Pnt a = ToPnt(segment), b = ToPnt(end), m = ToPnt(segment->next);
    if (kind == SEG_ARC_CW || kind == SEG_ARC_CCW)
        return PlanDistance(m, a) * Sweep(a, m, b, kind) * kPi / 180.0;
    if (kind == SEG_ON_ARC) {
        // Circle through the three points; points in line give the chord.
        const double ax = a.x - b.x, ay = a.y - b.y, mx = m.x - b.x, my = m.y - b.y;
        const double d = 2.0 * (ax * my - ay * mx);
        if (std::fabs(d) < 1e-12)
            return PlanDistance(a, b);
        const double ux = (my * (ax * ax + ay * ay) - ay * (mx * mx + my * my)) / d;
        const double uy = (ax * (mx * mx + my * my) - mx * (ax * ax + ay * ay)) / d;
        Pnt centre;
        centre.x = b.x + ux;
        centre.y = b.y + uy;
        // The arc runs from a through m to b: clockwise when m lies on the
        // clockwise sweep from a to b.
        const int cw = Sweep(a, centre, m, SEG_ARC_CW) <= Sweep(a, centre, b, SEG_ARC_CW) ? SEG_ARC_CW : SEG_ARC_CCW;
        return std::hypot(ux, uy) * Sweep(a, centre, b, cw) * kPi / 180.0;
    }
    return PlanDistance(a, b);
}

double CFigures::GetFigureLength(const FigureRecord* figure)
{
    double length = 0.0;
    for (const SegmentPnt* v = figure ? figure->First() : nullptr; v; v = GetSegmentEnd(v))
        length += GetSegmentLength(v);
    return length;
}

SegmentPnt* CFigures::ReverseFigure(FigureRecord* figure, SegmentPnt* segment)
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

void CFigures::DrawSegment(const SegmentPnt* segment, long parent, int colour, const char* pattern, double weight)
{
    NDCModel* scene = Scene();
    const SegmentPnt* end = GetSegmentEnd(segment);
    if (!scene || !end)
        return;
    const Pnt a = ToPnt(segment), b = ToPnt(end), m = ToPnt(segment->next);
    switch (GetNextSegmentType(segment)) {
    case SEG_ARC_CW:
    case SEG_ARC_CCW:
        scene->InsertArc(parent, a, b, m, GetNextSegmentType(segment) == SEG_ARC_CW ? 0 : 1, colour, pattern, weight,
                         0);
        break;
    case SEG_ON_ARC:
        scene->InsertStyledArc(parent, a, b, m, colour, pattern, weight, 0);
        break;
    default:
        scene->InsertLineSegment(parent, a, b, colour, pattern, weight, 0);
        break;
    }
}

void CFigures::DrawFigure(const FigureRecord* figure, long parent, int colour, const char* pattern, double weight)
{
    for (const SegmentPnt* v = figure ? figure->First() : nullptr; v; v = GetSegmentEnd(v))
        DrawSegment(v, parent, colour, pattern, weight);
}
