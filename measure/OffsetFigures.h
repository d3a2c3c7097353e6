// Figures offset to one side of a figure: every node moved to the offset
// line or circle of its segments, the corners where two segments meet found
// by intersecting their offset lines (or an offset line with the offset
// circle of an arc), and the check that an offset toward an arc's centre
// stays inside its radius.
#pragma once

#include "DXFObject.h"
#include "Pnt.h"

namespace offsetfig {

// The corner at offset d (negative left) where segment a meets the
// following segment b; 1 with the point, 0 when an end point of either
// segment has no offset point. Collinear straight segments give a's offset
// end point.
int Corner(const SegmentPnt* a, const SegmentPnt* b, double d, Pnt& out);

// Fills target (empty) with a copy of the source's nodes moved to offset d;
// the ids of through-nodes (kinds 0 and 3) are emptied. 1 when every node
// found its place.
int BuildOffsetFigure(const FigInfo& source, double d, FigInfo& target);

// The arc-limit check of a figure whose first segment is an arc, for an
// offset to the side (0 left, 1 right, 2 both) in mode 2 (other modes and
// figures pass): fails when the offset toward the centre is not less than
// the radius. limitSide gets 0 when the right-hand offset meets the limit,
// 1 when the left-hand one does.
int ArcLimitCheck(const FigInfo& figure, int mode, int side, double offset, int* limitSide);

// The intersection of the line through p1 and p2 with the circle about c
// of radius r nearer to `near`; false when they do not meet.
bool LineCircleNearest(const Pnt& p1, const Pnt& p2, const Pnt& c, double r, const Pnt& near, Pnt& out);

} // namespace offsetfig
