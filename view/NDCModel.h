// The map scene: the one object through which the program puts geometry on
// the map. The project's documents draw below the model segment (through the
// drawing adapter CHoopsAccess); the tools' markers, construction lines and
// sketches go into the map view's "workarea" ("markers/<kind>",
// "constructionlines", "sketch/<name>"). Without a map view (tests, start-up)
// the work area is a "workarea" segment of the model itself.
//
// Project coordinates are large (eastings and northings of six or seven
// figures); the scene keeps a local origin and stores everything relative to
// it. The first point drawn with an easting and a northing after a reset sets
// it; its height only when the point has one (else it stays 0). "Local"
// below means project coordinates minus the origin. Operations with a
// convert flag take project coordinates with 1 and local ones with 0.
//
// The line work (polylines built vertex by vertex, construction lines, arcs,
// circles and the curves of coded figures) draws into the segment that is
// open (rh::OpenSegment...) unless it opens its own place. While break-line
// capture is on, polyline vertices go to the surface library's break-line
// feed instead of the map.
#pragma once

#include "Curves.h"
#include "DXFObject.h"
#include "HBaseView.h"
#include "Pnt.h"
#include "WinString.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CgPoint;

class NDCModel : public HBaseModel {
public:
    NDCModel();
    ~NDCModel() override;

    // Makes the model's segments (once; a second call changes nothing).
    void Init() override;
    int IsInitialised() const { return m_Initialised; }

    // ---- Life cycle and origin
    // Empties the scene (everything in the model segment), then ResetScene.
    void Flush();
    // No origin, break-line capture off, origin (0, 0, 0), styles built again.
    void ResetScene();
    void SetOrigin(const HPoint& origin) { m_Origin = origin; m_OriginSet = true; }
    HPoint GetOrigin() const { return m_Origin; }
    bool HasOrigin() const { return m_OriginSet; }
    // While no origin is set, a point with easting and northing becomes the
    // origin (its height only when defined).
    void EnsureOrigin(double easting, double northing, double elevation);
    void ClearOrigin() { m_Origin = HPoint{}; m_OriginSet = false; }
    // Project coordinates to local ones (the first defined point fixes the
    // origin first); an unset elevation becomes 0 (the map's plane).
    HPoint ToLocal(double easting, double northing, double elevation) const;
    HPoint ToLocal(const Pnt& p) const { return ToLocal(p.x, p.y, p.z); }
    HPoint ToLocalFixing(double easting, double northing, double elevation);
    double LocalX(double x) const { return x - m_Origin.x; }
    double LocalY(double y) const { return y - m_Origin.y; }
    double LocalZ(double z) const { return z - m_Origin.z; }
    // Local position back to project coordinates.
    HPoint ToProject(const HPoint& local) const;

    // ---- Styles: "?style library" "fcode/nocode", "layers/0", "mapfont",
    // "hudfont".
    void BuildStyleLibrary();
    void RebuildStyleLibrary() { BuildStyleLibrary(); }

    // ---- Work area of the tools
    HSegment* GetWorkarea();

    // ---- Bitmaps drawn at points (cached for the run by id)
    // The image's pixels as rows of red, green, blue bytes from the top;
    // empty when the image does not load.
    std::vector<unsigned char> GetBitmapPixels(UINT id, int& width, int& height) const;
    // Size of a cached bitmap; 0, 0 when not cached.
    void GetBitmapSize(UINT id, int& width, int& height) const;
    HC_KEY InsertImageAtPnt(const Pnt& p, const unsigned char* pixels, int width, int height, int convert);
    // The cached bitmap at the point with the label "    <id>" when the id is
    // not empty.
    HC_KEY InsertBitmapAtXYZ(double x, double y, double z, UINT id, int convert, LPCTSTR label = nullptr);
    HC_KEY InsertBitmapAtPnt(const Pnt& p, UINT id, int convert);
    // The cached bitmap at a point of the project, labelled with its id, in
    // the parent segment. HC_NO_KEY without parent, point or position.
    HC_KEY InsertBitmapAtPoint(HC_KEY parent, const CgPoint* point, UINT id);

    // ---- Markers of the tools, 14 kinds (0 the view's centre mark)
    // A bitmap marker of a kind at the point (project coordinates): withId 1
    // labels it with the point's id; a title is written beside it, along the
    // direction (degrees, unset: level) in the given size; leftSide puts
    // kinds 7 and 8 into "7L"/"8L" with the title on the left. Returns the
    // image's key (HC_NO_KEY for a kind outside 0-13 or no bitmap).
    HC_KEY InsertMarker(const Pnt& p, UINT bitmapId, int kind, int withId, LPCTSTR title = nullptr,
                        double direction = Pnt::kUnset, int size = 8, int leftSide = 0);
    HC_KEY InsertMarkerForPoint(CgPoint* point, UINT bitmapId, int kind, int withId, LPCTSTR title = nullptr,
                                double direction = Pnt::kUnset, int size = 8, int leftSide = 0);
    // A plain marker of a kind at a local position; owner is what a pick of it
    // yields (may be null).
    HC_KEY InsertMarker(int kind, const HPoint& local, CgPoint* owner = nullptr);
    // Empties a kind (7 and 8 with their "L" sub-segments); negative: all.
    void ClearMarkers(int kind);
    // The sub-segment of a kind (made when missing; "L" for the left side).
    HSegment* GetMarkerSegment(int kind, int leftSide = 0);

    // Markers in the open segment: the unset height drawn at 0.
    HC_KEY InsertMarkerXYZ(double x, double y, double z, int convert);
    HC_KEY InsertMarkerAtPnt(const Pnt& p);
    HC_KEY InsertMarkerAtPoint(CgPoint* point);
    // A sketch marker in a new sub-segment of the parent: colour index,
    // symbol, size; with contrastWidth > 0 first a larger contrast marker
    // under it. HC_NO_KEY without parent or a point without easting/northing.
    HC_KEY InsertSketchMarker(HC_KEY parent, const Pnt& p, int colour, const char* symbol, double size,
                              double contrastWidth, int contrastColour);
    HC_KEY InsertSketchMarkerAtPoint(HC_KEY parent, const CgPoint* point, int colour, const char* symbol, double size,
                                     double contrastWidth, int contrastColour);
    // Sketch markers without contrast at many points, drawn as
    // InsertSketchMarkerAtPoint draws each but in one sub-segment of the
    // parent; keys gets each point's marker (HC_NO_KEY for a point not
    // drawn).
    void InsertSketchMarkersAtPoints(HC_KEY parent, const std::vector<const CgPoint*>& points, int colour,
                                     const char* symbol, double size, std::vector<HC_KEY>& keys);

    // A point of the project outside a point collection: a marker in the
    // model's "points" segment at the point's local position whose pick
    // yields the point. Points without easting or northing are not drawn.
    HC_KEY InsertPoint(CgPoint* point);
    // The marker of a point of a point collection (the point's owner), in
    // the collection segment's sub-segment of the point's feature code; the
    // point's previous marker is deleted and the new key kept in the point.
    HC_KEY DrawPointMarker(CgPoint* point);
    // Only markers (markers 1) and/or lines (lines 1) selectable on a segment.
    void SetSelectability(HC_KEY key, int markers, int lines);

    // Text in the open segment; nothing for a null text.
    HC_KEY InsertText(double x, double y, double z, LPCTSTR text, int convert);

    // ---- Sketches of the tools ("workarea/sketch/<name>")
    HC_KEY NewSketchSegment(const char* name);
    // "*" empties every sketch; another name deletes that sketch.
    void ClearSketch(const char* name);

    // ---- What the drawing adapter forwards
    HC_KEY NewObjectSegment(HC_KEY parent, void* owner);
    bool OpenSegmentByKey(HC_KEY key);
    void SetColorByIndex(const char* kinds, int index);
    void CloseSegment();
    void SetColorByValue(const char* kinds, COLORREF colour);
    void SetVisibility(const char* options);
    void RestartPolyline();
    void SetUserOptions(const char* options);

    // ---- Polylines and lines (in the open segment)
    void BeginPolyline();
    // A vertex of the current polyline; one within 0.001 of the last one in
    // every axis is skipped (HC_NO_KEY). In break-line capture nothing is
    // drawn and HC_NO_KEY returned.
    HC_KEY AddPolylineVertex(double x, double y, double z, int convert);
    HC_KEY AddPolylineVertexPnt(const Pnt& p, int convert);
    HC_KEY InsertTwoPointLine(double x1, double y1, double z1, double x2, double y2, double z2, int convert);
    HC_KEY InsertLine(const Pnt& a, const Pnt& b, int convert);
    HC_KEY InsertPolyline(int count, const HPoint* points, int convert);
    HC_KEY InsertShell(int count, const HPoint* points, int faceListLength, const int* faces, int convert);
    // Pattern by style: 1 "- -", 2 "....", other "----".
    static const char* PatternForStyle(int style);
    HC_KEY InsertPatternLine(const Pnt& a, const Pnt& b, int colour, int style, int convert);
    HC_KEY OpenStyledSubsegment(HC_KEY parent, int colour, const char* pattern, double weight);
    // A new sub-segment of the parent with the line (local coordinates);
    // arrow 1 puts a head on its end. The sub-segment's key.
    HC_KEY InsertLineSegment(HC_KEY parent, const Pnt& a, const Pnt& b, int colour, const char* pattern,
                             double weight, int arrow);
    // The same between two points of the project.
    HC_KEY InsertLineBetweenPoints(HC_KEY parent, const CgPoint* a, const CgPoint* b, int colour, const char* pattern,
                                   double weight, int arrow);

    // ---- Construction lines ("workarea/constructionlines[/id]"), project
    // coordinates; style 8 is solid and twice as heavy.
    HC_KEY InsertConstructionLine(const Pnt& a, const Pnt& b, int colour, int style, int id);
    HC_KEY InsertConstructionArc(const Pnt& start, const Pnt& centre, const Pnt& end, int direction, int colour,
                                 int style, int id);
    HC_KEY InsertConstructionCurve(const Pnt& start, const Pnt& middle, const Pnt& end, int direction, int colour,
                                   int style, int id);
    void ClearConstructionLines(int id);

    // ---- Arcs and circles (local coordinates unless converted)
    // Arc through three points; points in line (azimuths within 0.001) give a
    // polyline through them instead.
    HC_KEY InsertArcThroughPoints(const HPoint& p1, const HPoint& p2, const HPoint& p3, int convert);
    HC_KEY InsertArcThroughPnts(const Pnt& start, const Pnt& middle, const Pnt& end);
    // Arc about a centre (project coordinates) in a new sub-segment of the
    // parent: direction 0 clockwise, 1 counter-clockwise; arrows 1 draws a
    // head. The sub-segment's key.
    HC_KEY InsertArc(HC_KEY parent, const Pnt& start, const Pnt& end, const Pnt& centre, int direction, int colour,
                     const char* pattern, double weight, int arrows);
    // Arc from start through onArc to end, or a line when they are in line.
    HC_KEY InsertStyledArc(HC_KEY parent, const Pnt& start, const Pnt& end, const Pnt& onArc, int colour,
                           const char* pattern, double weight, int arrows);
    // Circle through three points (tested in x-y, x-z, y-z); HC_NO_KEY when
    // they are in line in all three.
    HC_KEY InsertCircleThroughPoints(const HPoint& p1, const HPoint& p2, const HPoint& p3, int convert);
    HC_KEY InsertCircle(const Pnt& p1, const Pnt& p2, const Pnt& p3, int convert);
    HC_KEY InsertCircleFace(HC_KEY parent, const Pnt& centre, double radius, int colour, const char* pattern,
                            double weight, int faces, int faceColour);
    // 1 when start -> middle -> end turns counter-clockwise.
    static int IsCounterClockwise(const Pnt& start, const Pnt& end, const Pnt& middle);

    // ---- Figure curves (project coordinates in the nodes)
    // The nodes are those of the project's figures (DXFObject.h): each holds
    // the kind of the segment that ends at it; an arc's middle node is its
    // centre (kind 1 the shorter way round, 2 the longer) or a point on it
    // (kind 3). All draw into the open segment and return the key of what
    // they drew last (HC_NO_KEY when nothing was drawn).
    HC_KEY InsertSplineSegment(const Pnt& p0, const Pnt& p1, const Pnt& p2, const Pnt& p3, int first);
    // One smooth curve from the start node through the run of kind-6 nodes
    // after it (end tangents from the neighbouring nodes; a closed figure
    // continues through its closing node); a line when one node follows.
    HC_KEY InsertSpline(const SegmentPnt* start);
    // The arc about the next node (its centre) from the start node to the
    // node after the centre; turn 0 clockwise, 1 counter-clockwise.
    HC_KEY InsertThreePointArc(const SegmentPnt* start, int* turn);
    // The arc from the start node through the next node to the one after.
    HC_KEY InsertCurve(const SegmentPnt* start, int* turn);
    // Direction (0 clockwise, 1 counter-clockwise) of the arc about centre
    // from start to end: the shorter way, or the longer one with longer set.
    // A half circle runs clockwise the shorter way.
    static int CentreArcDirection(const Pnt& start, const Pnt& centre, const Pnt& end, int longer);
    // The station curve last prepared (by the arcs about a centre node and
    // through three nodes, or SetStationCurve) from station s0 to s1.
    void SetStationCurve(const StationCurve& curve) { m_Station = curve; }
    HC_KEY InsertStationPolyline(double s0, double s1);
    // Pieces a smooth curve or station curve is cut into (the map display
    // setting; 20 until set).
    void SetCurveSegments(int count) { m_CurveSegments = count < 1 ? 1 : count; }
    int GetCurveSegments() const { return m_CurveSegments; }

    // ---- Break-line capture: vertices go to the surface library's feed
    // (start flag, x, y, z, block size) -> 1 when it flushed its block.
    using BreakLineFeed = std::function<int(int start, double x, double y, double z, int blockSize)>;
    void SetBreakLineFeed(BreakLineFeed feed) { m_BreakLineFeed = std::move(feed); }
    void SetBreakLineCapture(int on) { m_BreakLineCapture = on; m_BreakLineStart = 1; }
    int GetBreakLineCapture() const { return m_BreakLineCapture; }
    int GetBreakLineStart() const { return m_BreakLineStart; }

    // ---- Metafile: the scene written to a file of our own text format and
    // read back. which: 0 the root "/", 1 the model segment, 2 the view's
    // top segment. ExportMetafile asks which and where.
    void ExportMetafile();
    bool WriteMetafile(int which, const CString& path);
    // Reads a metafile into the segment (its contents replaced); false for a
    // file that is not one (nothing changed then).
    static bool ReadMetafile(const CString& path, HSegment* into);

    // ---- Feature-code segments: one nameless sub-segment of the parent per
    // code, made once and found again by the code (the point collections'
    // and the figures' segments). made is set to 1 when it was made now.
    HC_KEY GetCodeSegment(HC_KEY parent, const std::wstring& code, int* made = nullptr);
    // The model's segment of the project's figures ("figures").
    HC_KEY GetFiguresSegment();

    // Marker kind of the project's points.
    static constexpr int kPointMarkers = 1;

private:
    struct Bitmap {
        std::vector<unsigned char> pixels;
        int width = 0, height = 0;
    };
    const Bitmap* CachedBitmap(UINT id);
    HC_KEY ArcOrPolyline(const HPoint& a, const HPoint& b, const HPoint& c);
    // Opens the id's sub-segment (id not 0) and sets pattern, colour and
    // weight: 2 for style 8; 1 for any other when everyWeight is set (lines),
    // else the weight in force stays (arcs and curves).
    void ConstructionStyle(int colour, int style, int id, bool everyWeight);

    int m_Initialised = 0;
    HPoint m_Origin;
    bool m_OriginSet = false;
    int m_BreakLineCapture = 0;
    int m_BreakLineStart = 1;
    BreakLineFeed m_BreakLineFeed;
    int m_CurveSegments = 20;
    std::map<UINT, Bitmap> m_Bitmaps;                 // bitmap cache
    // Feature-code sub-segments of point collections (collection key, code).
    std::map<std::pair<HC_KEY, std::wstring>, HC_KEY> m_CodeSegments;
    UINT m_KindBitmap[14] = {};                       // bitmap id last drawn per kind
    // The open polyline's last vertex.
    bool m_HaveLastVertex = false;
    double m_LastVertex[3] = {};
    HC_KEY m_LastVertexKey = HC_NO_KEY;
    StationCurve m_Station;                           // the station curve in use
};
