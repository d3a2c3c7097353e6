// Drawing figures into the map.
#include "Figures.h"

#include "NDCModel.h"
#include "VLBaseApp.h"

namespace {

NDCModel* Scene()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetNDCModel() : nullptr;
}

} // namespace

void CFigures::DrawSegment(const SegmentPnt* segment, long parent, int colour, const char* pattern, double weight)
{
    NDCModel* scene = Scene();
    const SegmentPnt* end = GetSegmentEnd(segment);
    if (!scene || !end)
        return;
    const Pnt a = ToPnt(segment), b = ToPnt(end), m = ToPnt(segment->next);
    switch (GetNextSegmentType(segment)) {
    case SEG_ARC_SHORT:
    case SEG_ARC_LONG: {
        // The kind says the shorter or the longer way about the centre; the
        // map wants the turn.
        const int large = GetNextSegmentType(segment) == SEG_ARC_LONG ? 1 : 0;
        scene->InsertArc(parent, a, b, m, IsArcCounterClockwise(a, m, b, large), colour, pattern, weight, 0);
        break;
    }
    case SEG_ON_ARC:
        scene->InsertStyledArc(parent, a, b, m, colour, pattern, weight, 0);
        break;
    default:
        scene->InsertLineSegment(parent, a, b, colour, pattern, weight, 0);
        break;
    }
}

void CFigures::DrawFigure(const FigInfo* figure, long parent, int colour, const char* pattern, double weight)
{
    for (const SegmentPnt* v = figure ? figure->First() : nullptr; v; v = GetSegmentEnd(v))
        DrawSegment(v, parent, colour, pattern, weight);
}
