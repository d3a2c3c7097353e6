// The project's figures model: the linework that coded points build while
// the surveyor measures, that the line tools edit, that the map draws and
// that the project's figures table keeps. A figure (FigInfo) is a doubly
// linked list of nodes (SegmentPnt), each a copy of a stored point with the
// kind of the segment that ends at it. The model owns every figure in its
// list and every node of them; every change is written through to the
// figures table at once, so nothing is saved when the project closes.
//
// The geometry of figures (segment kinds, ends and lengths, stations and
// offsets, arcs, areas, reversal, the information text and the
// segment-array form) is kept in FigureGeometry.cpp, FigureInfo.cpp and
// FigureBuilder.cpp, their drawing in FigureDraw.cpp; the model, its table
// and its XML in Figures.cpp.
#pragma once

#include "DXFObject.h"
#include "FigureSegments.h"
#include "FiguresBase.h"
#include "Pnt.h"
#include "WinString.h"

#include <vector>

class CSvPnts;
class FStream;
class FeatureControl;

// A tool that holds a node of the figures model (the line command bar, the
// line partition bar) and must let go of it before the node is freed.
class CFigureNodeHolder {
public:
    virtual ~CFigureNodeHolder() = default;
    // The node is about to be freed (its segment or its figure deleted);
    // null: every node of the model goes.
    virtual void OnNodeFreed(const SegmentPnt* node) = 0;
};

class CFigures : public CFiguresBase {
public:
    // Line commands by which a point joins a figure: straight, spline,
    // point on an arc, centre of an arc.
    enum : int { CMD_STRAIGHT = 2332, CMD_SPLINE = 2333, CMD_ON_ARC = 2334, CMD_ARC_CENTRE = 2336 };
    // Object kind code of the model; the command that makes the topo bar
    // of mode 3 refresh its figure.
    enum : int { kObjectKind = 62, kTopoRefreshCommand = 2343 };

    CFigures();
    ~CFigures() override;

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
    // Draws the segment that starts at the node, or the whole figure, into
    // new sub-segments of the map segment (key) in that colour, line pattern
    // and weight (FigureDraw.cpp).
    static void DrawSegment(const SegmentPnt* segment, long parent, int colour, const char* pattern, double weight);
    static void DrawFigure(const FigInfo* figure, long parent, int colour, const char* pattern, double weight);

    // ================= The model (Figures.cpp) =================

    // ---- Building ----
    // Adds a stored point to the figure by a line command (CMD_*); without
    // a figure a new one is started (feature: the given one, or the
    // library's entry for the empty code). largeArc makes a CMD_ARC_CENTRE
    // node the centre of an arc longer than 180 degrees. The figure, or null
    // for command 0. Adds that the rules refuse (same point again, too short
    // a step, arc after arc, arc on an empty figure) leave the figure as it
    // was.
    FigInfo* AddPointToFigure(const Pnt& point, int command, FeatureControl* feature, FigInfo* figure,
                              int largeArc = 0);
    // Closes a figure of three nodes or more (its first point again as the
    // last node, closed and ended set); fewer nodes: the user is told.
    void CloseFigure(FigInfo* figure);
    // Puts a figure at the head of the list (which owns it from then on),
    // marks it closed when its last node repeats its first point id, and
    // draws it when draw is 1.
    void AddFigure(FigInfo* figure, int draw);
    // An empty figure, not yet in the list (state word 1).
    static FigInfo* NewFigInfo();
    // A node holding a copy of point with that kind, owned by figure and
    // linked after previous (at the front when previous is null). The
    // caller sets its sequence.
    static SegmentPnt* NewSegmentPnt(FigInfo* figure, const Pnt& point, int kind, SegmentPnt* previous);
    // One more than the highest index among the figures of that feature (1
    // when it has none; 0 without a feature).
    int GetNextFeatureIndex(const FeatureControl* feature) const;

    // ---- Current figure and edit node ----
    // Makes the figure with that number current (0, or a number no figure
    // has: none).
    void SetCurrentFigure(int number);
    // Makes the figure current without a look-up.
    void SetCurrentFigureDirect(FigInfo* figure);
    FigInfo* GetCurrentFigure() const { return m_pCurFigure; }
    // Lets the surveyor pick a figure in the figure list (ended figures
    // listed when showAll is 1); the figure, or null when none was picked.
    FigInfo* PickFigure(int showAll);
    // The node the line tools work on; a node given becomes it and the line
    // command bar is shown on it while the map exists.
    void SetEditNode(SegmentPnt* node);
    SegmentPnt* GetEditNode() const { return m_pEditNode; }

    // Holders of a node are told before any node is freed (RemoveNode,
    // DeleteFigure, ClearFigures, the model's end); a holder is kept once.
    void AddNodeHolder(CFigureNodeHolder* holder);
    void RemoveNodeHolder(CFigureNodeHolder* holder);

    // ---- Look-up and bookkeeping ----
    // The node of any figure whose map item is key; null for 0 or none.
    SegmentPnt* FindSegmentByObject(long key) const;
    static int CountNodes(const FigInfo* figure);
    // "%s:%d" of the feature's code (or description) and the index, the
    // description following when the code is empty and it differs from the
    // feature's; empty without a figure.
    static CString GetFigureDisplayName(const FigInfo* figure);
    // 1 when the last node is the first point again: equal ids when either
    // has one, else the same plan position within 0.001.
    static int EndsMeet(const FigInfo* figure);
    // Sets ended to the inverse of active and stores the figure.
    void SaveFigureMarked(FigInfo* figure, int active);
    // Redraws every figure in list order.
    void RedrawAllFigures();
    // Frees every figure and node and forgets the current figure and the
    // edit node; the table is not changed.
    void ClearFigures();

    // ---- Editing ----
    // Removes the segment that starts at node (the figure may be split or
    // deleted).
    virtual void DeleteSegment(SegmentPnt* node);
    // Deletes a figure's nodes (and their records when deleteRecords is 1);
    // a figure of the list is then unlinked and freed, one outside it (a
    // builder's) is freed only when deleteRecords is not 1.
    virtual void DeleteFigure(FigInfo* figure, int deleteRecords);
    // The confirming forms; DeleteFigureAsk gives 1 when it deleted.
    void DeleteSegmentAsk(SegmentPnt* node);
    int DeleteFigureAsk(FigInfo* figure);
    // Moves node and every node after it into a new figure (same feature,
    // next free number and index); the new figure.
    FigInfo* SplitFigureAt(SegmentPnt* node);
    // Removes an end node (its record too when deleteRecord is 1).
    void RemoveNode(SegmentPnt* node, int deleteRecord);
    // Turns every straight node into a spline node (on) or back (off).
    int SetSplineMode(FigInfo* figure, int on);
    void SplineOn(FigInfo* figure);
    void SplineOff(FigInfo* figure);

    // ---- Drawing (FigureDraw.cpp) ----
    // Draws a whole figure: into its feature's map segment, replacing the
    // nodes' map items (target 0), or into the target segment leaving them
    // alone; arrow 1 marks the direction on the last segment.
    virtual void DrawFigure(FigInfo* figure, long target, int arrow);
    // Draws only the segment that starts at node into the target segment
    // (an arc node without its end node becomes a straight one).
    void DrawSegment(SegmentPnt* node, long target, int arrow);
    // Redraws the active-figure overlay (dashed, a marker on every node) for
    // the figure of the edit node (null clears it), then the map.
    void DrawActiveFigure(SegmentPnt* editNode);
    // The line part of the overlay, into the open segment; the segment that
    // starts at the edit node in colour 5.
    void DrawActiveFigureLines(SegmentPnt* editNode);
    // Node positions read again from the point store for the nodes that
    // stand for stored points (moved points move their figures).
    static void RefreshNodePositions(FigInfo* figure);

    // ---- The figures table and XML ----
    // Opens (creating or upgrading) the figures table of the project whose
    // point database is at projectDbfPath and loads its figures against the
    // point store; without a path the table of the last load is read again.
    // 1 when the table is open (loaded or new), 0 after an error (the user
    // is told; the model stays empty).
    int LoadFiguresTable(CSvPnts* points, LPCTSTR projectDbfPath = nullptr);
    // Opens the figures table at path (FigureDB::DBOpen's result and
    // version) and builds its figures and nodes in the walk that indexes it.
    int OpenAndLoad(const CString& path, int* version);
    // Writes one figure as a LandXML Chain element.
    void WriteFigureXml(FStream& stream, const FigInfo* figure);
    // Write-through of a figure's or a node's records (code: the figure's
    // feature code).
    using CFiguresBase::SaveFigure;
    using CFiguresBase::SaveSegment;
    int SaveFigure(FigInfo* figure);
    int SaveSegment(const SegmentPnt* node);
    CSvPnts* GetPoints() const { return m_pPoints; }
    // The feature code a figure's records carry.
    static CString CodeOf(const FigInfo* figure);
    // The code a figure of points coded outside the library is known by
    // (kept as its description); empty for a figure of a library code.
    static CString UnlistedCodeOf(const FigInfo* figure);

private:
    // The map segment of the figure's feature code (made and styled once),
    // inside the figures' own map segment; 0 without a map.
    long GetCodeSegment(const FigInfo* figure);
    void DeleteMapItem(SegmentPnt* node);
    void PostTopoRefresh();

    void TellNodeFreed(const SegmentPnt* node);

    CSvPnts* m_pPoints = nullptr;
    SegmentPnt* m_pEditNode = nullptr;
    std::vector<CFigureNodeHolder*> m_NodeHolders;
    CString m_TablePath;
};
