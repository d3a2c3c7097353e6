// The project's figures (the linework built from coded points). Until the
// feature-codes subsystem is built this is a stand-in: it holds the number of
// the figure that the next coded point continues (0: none) and the geometry
// the map bars ask of a figure's line record (FigInfo): segment kinds,
// ends and lengths, the arc direction test, reversal and drawing into a map
// segment, and the station-and-offset geometry of a segment. Figures made
// here (NewFigure, AddPointToFigure) belong to this object.
#pragma once

#include "DXFObject.h"
#include "Pnt.h"

#include <memory>
#include <vector>

class CFigures {
public:
    // Segment kinds (the kind of the node that follows a segment's start).
    enum : int { SEG_NONE = -1, SEG_STRAIGHT = 0, SEG_ARC_CW = 1, SEG_ARC_CCW = 2, SEG_ON_ARC = 3, SEG_SPLINE = 6 };

    CFigures() = default;
    virtual ~CFigures() = default;
    CFigures(const CFigures&) = delete;
    CFigures& operator=(const CFigures&) = delete;

    // Ends the current figure (0) or makes the figure with that number current.
    void SetCurrentFigure(int number) { m_nCurrent = number; }
    int GetCurrentFigure() const { return m_nCurrent; }

    // With a1 the azimuth from the centre to the start and a2 to the end,
    // b = a2 - a1 (mode 0) or a1 - a2 (mode 1), plus 360 when negative: 1
    // when b > 180, else 0. b within 1e-7 of 180 gives 0 in mode 0 and 1 in
    // mode 1; any other mode gives 0.
    static int ArcDirectionTest(const Pnt& start, const Pnt& centre, const Pnt& end, int mode);
    // 1 when any node of the figure is a spline node.
    static int HasSplineSegment(const FigInfo* figure);
    // Kind of the segment that starts at the node (SEG_*), SEG_NONE at the end.
    static int GetNextSegmentType(const SegmentPnt* segment);
    // End node of the segment that starts there: the next node for straight
    // and spline segments, the one after it for arcs; null when missing.
    static SegmentPnt* GetSegmentEnd(const SegmentPnt* segment);
    // Length of that segment (plan); 0 when it has none.
    static double GetSegmentLength(const SegmentPnt* segment);
    // Sum of the figure's segment lengths.
    static double GetFigureLength(const FigInfo* figure);
    // Turns the figure round (arc directions follow); the node that starts,
    // after the reversal, the segment that started at the given node.
    static SegmentPnt* ReverseFigure(FigInfo* figure, SegmentPnt* segment);
    // Draws the segment that starts at the node, or the whole figure, into
    // new sub-segments of the map segment (key) in that colour, line pattern
    // and weight.
    static void DrawSegment(const SegmentPnt* segment, long parent, int colour, const char* pattern, double weight);
    static void DrawFigure(const FigInfo* figure, long parent, int colour, const char* pattern, double weight);

    static Pnt ToPnt(const SegmentPnt* node);

    // ---- Station and offset along one segment (plan; offsets positive to
    // the right of the direction of travel) ----
    // The point at a station from the segment's start and an offset: 1, or 0
    // when the node starts no segment (or a spline's, or a degenerate one).
    static int StationOffsetToPoint(const SegmentPnt* segment, double station, double offset, Pnt& out);
    // The station and offset of a point against the segment's line or
    // circle, and the foot point at offset 0; 1, or 0 as above.
    static int StationOffsetOfPoint(const SegmentPnt* segment, const Pnt& point, double& station, double& offset,
                                    Pnt* foot = nullptr);
    // The centre of the arc that starts at the node: its centre node (kinds
    // 1 and 2) or the circle through the three points (kind 3, elevation the
    // mean of the three); 1, or 0 for other segments or points in line.
    static int GetArcCentre(const SegmentPnt* segment, Pnt& centre);
    // First and last points have the same id; without ids, the same plan
    // position within 0.001.
    static int IsClosed(const FigInfo* figure);

    // ---- Figures of this model ----
    FigInfo* NewFigure();
    void DeleteFigure(FigInfo* figure);
    int GetFigureCount() const { return static_cast<int>(m_Figures.size()); }
    // Puts a node (the point's position and id) of a kind after a node of
    // the figure, or at its end when none is given; the new node.
    static SegmentPnt* AppendNode(FigInfo* figure, const Pnt& point, int kind, SegmentPnt* after = nullptr);
    // Appends the point to the current figure (a new one when none is
    // current) by the line command: 2332 straight, 2333 spline, 2334 point
    // on an arc, 2336 an arc's centre (clockwise; counter-clockwise with
    // the tangent flag). The figure the point joined, null for another
    // command.
    FigInfo* AddPointToFigure(const Pnt& point, int command, int tangent = 0);

private:
    int m_nCurrent = 0;
    std::vector<std::unique_ptr<FigInfo>> m_Figures;
};
