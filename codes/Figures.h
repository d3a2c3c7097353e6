// The project's figures model: the linework that coded points build while
// the surveyor measures, that the line tools edit, that the map draws and
// that the project's figures table keeps. A figure (FigInfo) is a doubly
// linked list of nodes (SegmentPnt), each a copy of a stored point with the
// kind of the segment that ends at it. The model owns every figure in its
// list and every node of them; every change is written through to the
// figures table at once, so nothing is saved when the project closes.
//
// The geometry of figures (segment kinds, ends and lengths, arcs, reversal,
// station and offset) and their drawing are kept in FigureGeometry.cpp and
// FigureDraw.cpp; the model, its table and its XML in Figures.cpp.
#pragma once

#include "DXFObject.h"
#include "FiguresBase.h"
#include "Pnt.h"

class CSvPnts;
class FStream;
class FeatureControl;

class CFigures : public CFiguresBase {
public:
    // Segment kinds (the kind of the node that follows a segment's start).
    enum : int { SEG_NONE = -1, SEG_STRAIGHT = 0, SEG_ARC_CW = 1, SEG_ARC_CCW = 2, SEG_ON_ARC = 3, SEG_SPLINE = 6 };
    // Line commands by which a point joins a figure: straight, spline,
    // point on an arc, centre of an arc.
    enum : int { CMD_STRAIGHT = 2332, CMD_SPLINE = 2333, CMD_ON_ARC = 2334, CMD_ARC_CENTRE = 2336 };
    // Object kind code of the model; the command that makes the topo bar
    // of mode 3 refresh its figure.
    enum : int { kObjectKind = 62, kTopoRefreshCommand = 2343 };

    CFigures();
    ~CFigures() override;

    // ================= Geometry of figures (FigureGeometry.cpp) =================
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
    // The node the line tools work on; a node given becomes it and the line
    // command bar is shown on it while the map exists.
    void SetEditNode(SegmentPnt* node);
    SegmentPnt* GetEditNode() const { return m_pEditNode; }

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

private:
    void DeleteMapItem(SegmentPnt* node);
    void PostTopoRefresh();

    CSvPnts* m_pPoints = nullptr;
    SegmentPnt* m_pEditNode = nullptr;
    CString m_TablePath;
};
