// The surface library's engine state: the surface record, the list of named
// surfaces headed by the built-in surface ".", the current surface, the
// engine settings and the break-line list; and the routines that work on one
// surface (display mesh, elevation lookup, contours, statistics). The
// exported calls in DfSurfaces.cpp lock and forward here.
#pragma once

#include "Mesaform.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vl::surf {

// Bits of Surface::flags.
enum : std::uint32_t {
    kFlagKriged = 0x02,
    kFlagTrend = 0x04,
    kFlagGridSurface = 0x10,
    kFlagLongFaces = 0x20,
    kFlagModified = 0x1000,
    kFlagTgridBuilt = 0x2000,
    kFlagFaceEntries = 0x4000,
};

// Face flag bit: a plan side is longer than the longest-TIN-side limit.
constexpr std::uint32_t kFaceLong = 0x80000000u;

// The single-precision value with bits FF000000: a node or result without
// elevation.
MESAFORM_API float no_value();

// The fan triangles of a TIN in buckets of a regular grid, so that a point
// lookup tests only the triangles whose plan box holds the point. Each
// bucket lists its triangles in fan order (apex, then list position), the
// order of the exhaustive search, so the first one that accepts a point is
// the one that search would find. Made for the arrays it was built from.
struct TriangleIndex {
    struct Entry {
        std::uint32_t apex, position;   // fan triangle `position` of vertex `apex`
    };
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;   // plan box of the triangles
    double scaleX = 1, scaleY = 1;           // cells per unit
    int nx = 0, ny = 0;
    std::vector<std::uint32_t> start;        // per cell, into `entries`
    std::vector<Entry> entries;
    // What it was built from.
    const void* points = nullptr;
    const void* list = nullptr;
    std::uint32_t vertexCount = 0;
    std::size_t listSize = 0;
};

// One face entry: the adjacency-list position of the triangle's second
// neighbour, the face flag word, and a word that carries nothing.
struct FaceEntry {
    std::uint32_t position = 0;
    std::uint32_t flags = 0;
    std::uint32_t reserved = 0;
};

// The surface record. It owns everything it holds; copies are deep
// (copy_surface_record). Counts that an array's size gives are kept in step
// with it: `point_count` is the number of stored points (the size of
// `points`), `vertex_count` the number of those that are TIN vertices.
struct MESAFORM_API Surface {
    std::string name;          // upper case; empty on the built-in surface "."
    std::string description;
    std::string layer;
    std::uint32_t flags = 0;
    structDFPoint point_min{}, point_max{};
    double grid_xmin = 0, grid_ymin = 0, grid_zmin = 0;
    double grid_xmax = 0, grid_ymax = 0, grid_zmax = 0;
    std::uint32_t point_count = 0;
    std::uint32_t vertex_count = 0;
    std::uint32_t face_count = 0;
    double grid_cell_x = 0, grid_cell_y = 0;
    int grid_nx = 0, grid_ny = 0;

    // The points; sorted by y, then x, once triangulated or cleaned.
    std::vector<structDFPoint> points;
    // Per point: a break-line point's own index, -1 for other points.
    std::vector<std::int32_t> point_tags;
    // The TIN (present exactly when adjacency_start is not empty): per
    // vertex the end of its list of lower-numbered neighbours,
    // counter-clockwise, in adjacency_list. The list's size is its capacity.
    std::vector<std::uint32_t> adjacency_start;
    std::vector<std::uint32_t> adjacency_list;
    // 2-bit break-line code per vertex, four to a byte.
    std::vector<std::uint8_t> vertex_flags;
    // Vertex numbers of all break lines, line after line, and each line's
    // first position.
    std::vector<std::uint32_t> break_vertices;
    std::vector<std::uint32_t> break_list;
    std::vector<float> derivatives;    // four per vertex
    std::vector<float> grid;           // (grid_nx + 1) x (grid_ny + 1) nodes
    std::unique_ptr<std::array<float, 12>> stats;
    std::vector<FaceEntry> faces;
    std::unique_ptr<Surface> tgrid;
    std::unique_ptr<Surface> second_child;

    // Derived for lookups, made when first asked for: the triangle buckets
    // and the triangle count of the statistics.
    std::unique_ptr<TriangleIndex> index;
    std::uint32_t statsTriangles = 0;
    // A number no other TIN of the engine had: renewed whenever the TIN
    // changes, so that what was built from a TIN can tell it is stale.
    std::uint64_t tinSerial = 0;

    bool HasTin() const { return !adjacency_start.empty(); }
    const char* DisplayName() const { return name.empty() ? "." : name.c_str(); }
    std::uint32_t BreakVertexCount() const { return static_cast<std::uint32_t>(break_vertices.size()); }
    std::uint32_t BreakCount() const { return static_cast<std::uint32_t>(break_list.size()); }
    // The vertex code of break lines (0 to 3).
    int VertexCode(std::uint32_t v) const;
    void SetVertexCode(std::uint32_t v, int code);

    // Calls f(a, b, c) for every fan triangle (counter-clockwise) whose
    // numbers are valid vertices and distinct, and which is not left out by
    // the face mask (long faces once marked).
    template <typename F>
    void ForEachTriangle(F&& f) const;
};

// One break line waiting in the engine's list: its flag word and points.
struct BreakLine {
    std::uint32_t flags = 0;
    std::vector<structDFPoint> points;
};

// Engine settings with their start values (reset_engine_settings).
struct EngineSettings {
    double gridCellX = 0.0, gridCellY = 0.0;
    double contourInterval = 0.0;      // 0: automatic
    int tinOrTgrid = 0;
    double maxSide = 0.0;
    bool maxSideOn = false;
    bool filterElev = false;
    double filterMin = -90000.0, filterMax = 90000.0;
    double exportedMin = -1000000.0, exportedMax = 1000000.0;
    int messageSwitch = 1;
    double defaultTolerance = 1e-13;
    int densifyPasses = 6;
    double volumeFactor = 1.0, areaFactor = 1.0;
    bool sortedList = true;
    int shadingMode = 1;
    std::string shadingName = "Elevation";
    std::string slopeUnit;
    int slopeUnitMode = 0;             // 0 degrees, 1 percent, else a plain ratio
    // Gridding: method (1 standard, 2 kriging, 3 trend) and the lattice.
    int griddingMethod = 1;
    int requestedCellsX = 0, requestedCellsY = 0;
    double nodesPerPoint = 4.0;
    int minNodeTarget = 500, maxNodeTarget = 10000;
    bool latticeAligned = false;
    structDFPoint latticeBase{};
    int limitsMode = 2;
    std::array<structDFPoint, 4> limitsWindow{};
    int firstColourClass = 1, colourClassCount = 20, undefinedColourClass = 251;
    bool colourRange = false;
    std::array<std::uint8_t, 255> colourMap{};
    // Face colouring: the colour range table (entry 0 the highest range)
    // and its switch, the bounds of the evenly spread classes, the light
    // and the horizon switch of the light modes, and the surface whose
    // elevations colour the faces in mode 7 (none: no name).
    bool colourRangeTable = false;
    std::array<std::array<double, 2>, 24> colourRanges{};
    double lowerColourBound = -10000000.0, upperColourBound = 10000000.0;
    structDFPoint lightPosition{0.0, 0.0, 0.0};
    structDFPoint lightTarget{1.0, 1.0, 0.0};
    int horizonSwitch = 1;
    std::string otherSurfaceName;
    bool hasOtherSurface = false;
    // Contouring: the level count aimed at without an interval (0: 16 at
    // first use), the colour scheme and its classes, the colour cycle, the
    // contour range switch and the engine's current colour index.
    int autoLevelCount = 0;
    std::string elevationListFile;
    bool colourCycling = true;
    std::string contourModeText = "Cycle";
    int minorColour = 5, splitLowColour = 5, majorColour = 15, splitHighColour = 15;
    double majorFactor = 5.0, splitElevation = 0.0;
    double cycleStep = 1.0;
    int cycleStart = 1, cycleLength = 24;
    bool contourRange = false;
    int currentColourIndex = -1;
    // Combining surfaces: with the point union on, a combination of two
    // surfaces also evaluates at the second surface's points and at the
    // crossings of the two surfaces' break lines.
    int pointUnion = 1;
};

// How elevations are looked up (the lookup and interpolation settings).
// No export changes them; set_lookup_settings sets them for a test.
struct LookupSettings {
    int lookupMode = 0;              // 0 TIN, 1 grid, 2 the triangulated-grid child's TIN
    std::uint32_t optionBits = 0;    // 2: blended-planes estimate; 1: exact segment ends
    int derivativeOrder = 0;         // 0 planar, 1 smoothed, 2 and above with second-order terms
    int blendType = 2;               // 0 linear, 1 cubic, 2 and above quintic
    double noHitElevation = 0.0;
    int gridMethod = 1;              // 0 nearest, 1 bilinear, 2 quadratic, 3 and 4 cubic
    int gapFilling = 0;
    int surfaceInterpolation = 0;    // 7: the blended estimate computes
};

// The last fan triangle that accepted a point: apex v, list position k,
// its points P3 (the apex), P1 and P2 (the earlier and later list
// entries), their plan differences from the point and the weights.
struct CurrentTriangle {
    std::uint32_t v = 0, k = 0;
    const structDFPoint* p3 = nullptr;
    const structDFPoint* p1 = nullptr;
    const structDFPoint* p2 = nullptr;
    double d3[2] = {0, 0}, d1[2] = {0, 0}, d2[2] = {0, 0};
    double w3 = 0, w1 = 0, w2 = 0, total = 0;
};

class MESAFORM_API Engine {
public:
    Engine();

    Surface dot;                                      // the built-in surface "."
    std::vector<std::unique_ptr<Surface>> named;      // the list after "."
    Surface* current = &dot;
    std::string currentName;                          // at most 25 characters; empty for "."
    EngineSettings settings;
    // Faces whose flag word shares a bit with the mask stay out of display and
    // statistics: long faces once marked, and bit 0.
    std::uint32_t faceMask = 1u | kFaceLong;
    std::vector<structDFPoint> polygon;
    int progressCountdown = 1;
    int progressInterval = 100;
    bool quiet = false, run = true, goOn = true;
    double coordinateTolerance = 0.0;
    std::vector<BreakLine> breakLines;
    int displayMode = 0;
    bool fileDialogs = false;

    // Point intake (streams and blocks).
    std::string listTarget;                           // surface name of the open stream
    bool listOpen = false;
    std::vector<structDFPoint> listBlock;             // points of threads other than the stream's own
    // The number of the open stream (0: none), read without the lock by
    // the thread that started it, which gathers its points on its own and
    // hands them over a block at a time; a new number makes what that
    // thread gathered stale. Changed under the lock only.
    std::atomic<std::uint64_t> openList{0};
    std::uint64_t listsStarted = 0;
    std::thread::id listOwner;
    // The points the starting thread has gathered (its stage in
    // DfSurfaces.cpp), so that whichever thread ends the stream hands them
    // over. Cleared when that thread releases its stage.
    void* listStage = nullptr;
    // Raised whenever the elevation filter changes, so that the stream's
    // own thread reads it again.
    std::atomic<std::uint32_t> filterSerial{0};
    std::uint32_t pointBlockSize = 1000;
    std::size_t pointCapacity = 0;
    bool acceptingPoints = true, tooManyPoints = false;
    std::vector<std::size_t> capacityLog;             // capacities the point array took (last run)

    // Break-line stream.
    std::string breakTarget;
    bool breakOpen = false;
    bool breakLineOpen = false;

    // The surface found for colouring by another surface's elevation
    // (cleared at the start of every TIN output).
    Surface* otherSurfaceCache = nullptr;

    // Display mesh of the last build.
    bool meshBuilt = false;
    std::vector<structDFPoint> meshVertices;
    std::vector<unsigned int> meshFaces;
    std::vector<int> meshColours;

    DfPolylineSink sink = nullptr;
    void* sinkContext = nullptr;
    FILE* dxfFile = nullptr;
    std::string dxfHeader, dxfEnd, dxfVertex;

    // Contour runs: the output target the exports set (offsets subtracted
    // from what goes to the graphics sink, and the DXF flag), the
    // closed-regions switch, the method of the run, the level being traced,
    // the trace flag and the colour cycle position.
    double contourX0 = 0, contourY0 = 0, contourZ0 = 0;
    int contourDxf = 0;
    int closedRegions = 0;
    int contourMethod = 0;
    double contourLevel = 0;
    int contourTrace = 0;
    int cyclePosition = 0;
    // The drawing colour set_current_color keeps (it colours the polylines
    // handed to the sink); the polygon clip switch with its tolerance and
    // the polygon edge switch of the inside test.
    int drawingColour = 0;
    bool polygonClip = false;
    double clipTolerance = 0;
    int polygonEdgeSwitch = 0;

    std::string lastError;

    // The entity axis matrix (nine values, row by row) of the entity whose
    // points come in, and whether points are rotated by it (on) or have the
    // user-coordinate origin taken off through it (off).
    bool hasEntityAxis = false;
    std::array<double, 9> entityAxis{};
    bool entityAxisSwitch = true;

    // Elevation lookup: settings, the box of grid mode (once per setting of
    // the mode), the grid lookup flag, the current-triangle registers, the
    // lowest-neighbour table (of the surface current when it was built) and
    // the grid node coordinate cache.
    LookupSettings lookup;
    bool gridModeBoxShown = false;
    int gridLookupFlag = 0;
    CurrentTriangle tri;
    std::vector<std::uint32_t> lowestNeighbour;
    bool lowestNeighbourBuilt = false;
    std::vector<double> gridNodeCache;
    double cacheXmin = 0, cacheYmin = 0, cacheCellX = 0, cacheCellY = 0;
    int cacheNx = -1, cacheNy = -1;
    // Node columns and rows of the lattice last laid out by the
    // triangulated grid or the grid contouring.
    std::uint32_t gridNodeColumns = 0, gridNodeRows = 0;

    // Fault injection for tests: when not negative, the deep copy's
    // allocation of that number (0 = the first) fails.
    int copyFailAt = -1;
};

// The one engine of the library, and the lock every export holds.
MESAFORM_API Engine& engine();
MESAFORM_API std::recursive_mutex& engine_lock();

// Upper-cased surface name (ASCII letters only change).
MESAFORM_API std::string NormalName(const char* name);

// ---- Surface list and record operations --------------------------------------

// The record of that name (case ignored), the built-in for exactly ".", or
// null.
MESAFORM_API Surface* find_surface(const char* name);
// The record whose successor is the named one (the built-in for the first);
// for a null name the built-in when the list is not empty. Null when not
// found.
MESAFORM_API Surface* find_surface_predecessor(const char* name);
// Makes `destination` a deep copy of `source` named `newName` (null: no
// name). The copy is built aside and swapped in: on failure the destination
// owns nothing and the source is untouched. 1 on success, 0 on failure.
MESAFORM_API int copy_surface_record(Surface& destination, const Surface& source, const char* newName);
// Releases all a record holds and clears its counts (extents stay).
MESAFORM_API void free_surface_data(Surface& s);
// Releases what the record derives from its points and break lines.
MESAFORM_API void free_derived_data(Surface& s);
// Releases every named surface and empties the built-in, which becomes
// current.
MESAFORM_API void clear_all_surfaces();
// Lowers the point minimum or raises the maximum by a point, per
// coordinate.
MESAFORM_API void widen_extents(Surface& s, const structDFPoint& p);
// Recomputes the point and grid extents and marks the record modified.
MESAFORM_API void update_extents(Surface& s);
// Releases what goes stale when a surface's TIN changes: faces, statistics,
// derivatives, the triangulated-grid child, the lookup index, and the flag
// bits 0x4000, 0x20 and 0x2000.
MESAFORM_API void on_tin_changed(Surface& s);
// Unlinks and releases a named record; the built-in becomes current when it
// was the current one.
MESAFORM_API void release_named(Surface* s);
// Inserts a record into the list: alphabetically (case ignored) while the
// sorted-list switch is on, else at the end.
MESAFORM_API Surface* insert_named(std::unique_ptr<Surface> s);

// ---- Engine start and settings -------------------------------------------------

MESAFORM_API int init_engine();
MESAFORM_API int reset_engine_settings();
// Colour of colour class k (1 to 255).
MESAFORM_API int colour_of_class(int k);
// Builds the face entries of a TIN; -1 when the record has no TIN.
MESAFORM_API int build_face_list(Surface& s);
// Marks faces with a plan side above the longest TIN side (limit on).
MESAFORM_API void mark_long_faces(Surface& s);
MESAFORM_API void clear_long_face_marks();
// The shading mode from the shading-mode name and the slope-unit text.
MESAFORM_API void select_shading_mode();
// 0: no break was asked for.
MESAFORM_API int user_break_requested();

// ---- Selection ----------------------------------------------------------------

// No picking in this library: 0.
MESAFORM_API int pick_surface(std::string& name);
// Makes the named surface current: "." (any text beginning with a point)
// the built-in; 0 made current or nothing to do, -1 when not found or on a
// cancelled or failed prompt.
MESAFORM_API int SelectSurface(const char* name, int ask);

template <typename F>
void Surface::ForEachTriangle(F&& f) const
{
    const bool masked = (flags & kFlagFaceEntries) != 0;
    const std::uint32_t mask = masked ? engine().faceMask : 0;
    std::uint32_t begin = 0;
    std::size_t face = 0;
    const std::uint32_t n = std::min<std::size_t>(vertex_count, std::min(adjacency_start.size(), points.size()));
    for (std::uint32_t v = 0; v < n; ++v) {
        // Lists the caller wrote are read only within the neighbour array.
        const std::uint32_t end = std::min<std::size_t>(adjacency_start[v], adjacency_list.size());
        for (std::uint32_t k = begin + 1; k < end; ++k, ++face) {
            const std::uint32_t a = adjacency_list[k - 1], b = adjacency_list[k];
            if (a >= n || b >= n || a == b || a == v || b == v)
                continue;
            if (masked && face < faces.size() && (faces[face].flags & mask))
                continue;
            f(v, a, b);
        }
        begin = std::max(begin, end);
    }
}

} // namespace vl::surf
