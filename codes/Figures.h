// The project's figures (the linework built from coded points). Until the
// feature-codes subsystem is built this is a stand-in: it holds the number of
// the figure that the next coded point continues (0: none) and draws a
// figure's line record (FigInfo) into a map segment. Figures made here
// (NewFigure, AddPointToFigure) belong to this object. The geometry of
// figures (segment ends and lengths, stations and offsets, arcs, areas and
// the information text) is the block below.
#pragma once

#include "DXFObject.h"
#include "FigureSegments.h"
#include "Pnt.h"
#include "WinString.h"

#include <memory>
#include <vector>

class CFigures {
public:
    CFigures() = default;
    virtual ~CFigures() = default;
    CFigures(const CFigures&) = delete;
    CFigures& operator=(const CFigures&) = delete;

    // Ends the current figure (0) or makes the figure with that number current.
    void SetCurrentFigure(int number) { m_nCurrent = number; }
    int GetCurrentFigure() const { return m_nCurrent; }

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

    // Draws the segment that starts at the node, or the whole figure, into
    // new sub-segments of the map segment (key) in that colour, line pattern
    // and weight.
    static void DrawSegment(const SegmentPnt* segment, long parent, int colour, const char* pattern, double weight);
    static void DrawFigure(const FigInfo* figure, long parent, int colour, const char* pattern, double weight);

    // ======== Geometry of figures (FigureGeometry.cpp, FigureInfo.cpp) ========
    // A segment is named by its start node; the node after the start holds
    // its kind. Straight and spline segments end at the next node; arcs span
    // three nodes and end at the node after the next (their middle node is
    // the centre for kinds 1 and 2, a point on the arc for kind 3). Distances
    // are in the project's length unit, directions azimuths in degrees;
    // offsets are positive to the right of the direction of travel.
    //
    // Node kinds: 1 an arc about the centre node the shorter way (at most half
    // a turn), 2 the longer way; which way round either turns follows from
    // its three points.
    enum : int {
        SEG_NONE = -1,
        SEG_STRAIGHT = 0,
        SEG_ARC_SHORT = 1,
        SEG_ARC_LONG = 2,
        SEG_ON_ARC = 3,
        SEG_SPLINE = 6,
        SEG_SINGLE_POINT = 7,
    };
    // Calculation type of a node whose figure is a circle from a drawing.
    enum : int { CALC_CIRCLE = 7 };

    static Pnt ToPnt(const SegmentPnt* node);
    // 1 when any node of the figure is a spline node.
    static int HasSplineSegment(const FigInfo* figure);
    // Kind of the node after the node, or SEG_NONE when there is none.
    static int GetNextSegmentType(const SegmentPnt* node);
    // End node of the segment that starts at the node, or null (no next
    // node, an arc whose end is not measured yet, or another kind).
    static SegmentPnt* GetSegmentEnd(const SegmentPnt* node);
    // The end node when a further node follows it, else null.
    static SegmentPnt* GetNextSegmentStart(const SegmentPnt* node);
    // Sets the program's station calculator up for the segment that starts
    // at the node (stations from 0 at the start): a straight chord for
    // straight and spline segments, the arc about the centre node the
    // shorter (kind 1) or longer (kind 2) way, the arc through the middle
    // point (kind 3). 1, or 0 when there is no next node, an arc has no end,
    // for other kinds and for degenerate geometry.
    static int InitStationCalc(const SegmentPnt* node);
    // Length of the segment that starts at the node: the plan length, or
    // with planOnly 0 and both end elevations set, the slope length over the
    // height difference between the segment's start and end nodes. An arc
    // whose end is not measured yet counts as the straight to its middle
    // node. 0 without a next node.
    static double GetSegmentLength(const SegmentPnt* node, int planOnly);
    // Sum of the figure's segment lengths.
    static double GetFigureLength(const FigInfo* figure, int planOnly);
    // The point at a station from the segment's start and an offset (the
    // elevation interpolated between the ends when both are set); 1, or 0
    // when the calculator cannot be set up for the segment.
    static int StationOffsetToPoint(const SegmentPnt* node, double station, double offset, Pnt& out);
    // Station and offset of a point against the segment, and when asked the
    // point at that station with offset 0; 1, or 0 when the calculator cannot
    // be set up or the point has no station on the segment (beside an arc).
    static int PointToStationOffset(const SegmentPnt* node, const Pnt& point, double* station, double* offset,
                                    Pnt* onSegment = nullptr);
    // The point at a station (from the first node) and offset along the
    // whole figure; stations beyond the ends lie on the end segments'
    // extensions. Segments of no length are passed over.
    static int PointAtFigureStation(const FigInfo* figure, double station, double offset, Pnt& out);
    // Station (from the first node) and offset of a point along the whole
    // figure: against the segment whose nearest point is nearest to it
    // (the first of equals); 1, or 0 for a figure without a measured
    // segment.
    static int PointToFigureStationOffset(const FigInfo* figure, const Pnt& point, double* station, double* offset);
    // Centre of the arc that starts at the node: its centre node (kinds 1
    // and 2) or the circle through the three points (kind 3, elevation the
    // mean of the three); 1, or 0 for other segments or points in line.
    static int GetArcCentre(const SegmentPnt* node, Pnt& centre);
    // Plan distance from the start to that centre; 1 or 0.
    static int GetArcRadius(const SegmentPnt* node, double* radius);
    // 1 when the arc about the centre from the start to the end, turning
    // clockwise (direction 0) or counter-clockwise (1), sweeps more than
    // half a turn. A half turn gives 0 clockwise and 1 counter-clockwise;
    // any other direction gives 0.
    static int IsMajorArc(const Pnt& start, const Pnt& centre, const Pnt& end, int direction);
    // 1 when the arc about the centre from the start to the end, taken the
    // shorter (largeArc 0) or the longer way (1), turns counter-clockwise.
    static int IsArcCounterClockwise(const Pnt& start, const Pnt& centre, const Pnt& end, int largeArc);
    // Direction of travel arriving at the node (tangent at the end of an
    // arc), or -99999999.0 without a node before it.
    static double GetDirectionAtNode(const SegmentPnt* node);
    // Plan area of a closed figure (arcs with their circular segments,
    // spline nodes passed over) and its perimeter as the second result; 1,
    // or 0 for a figure that is not closed.
    static int GetFigureArea(const FigInfo* figure, double* area, double* perimeter);
    // Surface (3D) area of a closed figure over the triangulation of its
    // nodes; 1, or 0 for a figure that is not closed or without an output.
    static int GetFigureSurfaceArea(const FigInfo* figure, double* area);
    // First and last nodes have the same point id; without ids, the same
    // plan position within 0.001.
    static int IsClosed(const FigInfo* figure);
    // Turns the figure round; the node that starts, after the reversal, the
    // segment that started at the given node.
    static SegmentPnt* ReverseFigure(FigInfo* figure, SegmentPnt* node);
    // The information text of the segment that starts at the node and of
    // its figure; empty for a last node or an arc without its end node.
    static CString GetFigureInfoText(const SegmentPnt* node);
    // The figure in segment-array form (FigureBuilder.h): segments from the
    // node groups, each group's number in its segment's whole number. 1, or
    // 0 for a drawing figure or none.
    static int BuildFigure(Figure& out, const FigInfo* in);
    // Empties the Figure keeping its number and builds it from this model's
    // figure with that number; 0 for number 0 or a number no figure has.
    int RebuildFigure(Figure& out) const;
    // ======== end of the geometry of figures ========

private:
    int m_nCurrent = 0;
    std::vector<std::unique_ptr<FigInfo>> m_Figures;
};
