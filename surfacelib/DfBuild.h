// Surface building: the TIN of the current surface in fan layout, point
// cleaning, the engine's break-line list and its insertion into the TIN,
// the coordinate tolerance and the segment intersection classifier.
#pragma once

#include "Mesaform.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace vl::surf {

// Key of a plan position for exact lookups (x and y equal as == takes
// them: -0 and +0 alike).
struct XYKey {
    double x, y;
    bool operator==(const XYKey& o) const { return x == o.x && y == o.y; }
};
struct XYHash {
    std::size_t operator()(const XYKey& k) const
    {
        const double x = k.x + 0.0, y = k.y + 0.0;
        std::uint64_t a, b;
        std::memcpy(&a, &x, 8);
        std::memcpy(&b, &y, 8);
        return static_cast<std::size_t>(a * 0x9E3779B97F4A7C15ull ^ (b + 0x632BE59BD9B4E019ull + (a << 6)));
    }
};

// Neighbour lists in fan layout (`adjacency_start`, `adjacency_list`) from
// counter-clockwise triangles (three vertex numbers each) over n vertices
// sorted by y, then x. False when the triangles do not form a TIN.
MESAFORM_API bool lay_out_fans(std::uint32_t n, const std::vector<std::uint32_t>& abc,
                               std::vector<unsigned int>& endIndex, std::vector<unsigned int>& neighbours,
                               unsigned int& faceCount);
// Builds the TIN of the current surface from its points and break lines
// (cleaned first). 0 with the TIN; 1 when none can be built (fewer than
// three points not on one line), the surface then without adjacency.
MESAFORM_API int triangulate_surface();
// Sorts the current surface's points by y, then x, drops stacked points
// and re-aligns the break lines to the moved points (a dropped break
// vertex goes to the kept point of its stack). 0 on success, 1 on failure.
MESAFORM_API int clean_point_list();
MESAFORM_API int set_coordinate_tolerance();
MESAFORM_API int same_xy(const structDFPoint& a, const structDFPoint& b);

// Break-line list of the engine.
MESAFORM_API int start_break_line(std::uint32_t flags);
MESAFORM_API int append_break_point(const structDFPoint& p);
MESAFORM_API int remove_break_line(std::size_t index);
// Inserts the engine's break-line list into the current surface: points
// added where needed (message 20117), break lines made TIN edges,
// crossings added as vertices. 0 on success, 1 on failure.
MESAFORM_API int insert_break_lines(int unused);
// Triangulates the current surface with its break lines (message 20075).
MESAFORM_API void auto_densify();

// How segment b0-b1 meets segment a0-a1: the kind (0 no contact; 1 to 4 an
// end of one on an end of the other: a0=b0, a0=b1, a1=b0, a1=b1; 5 and 6
// overlap on one line, 6 when b covers a; 7 and 8 only b0 or b1 lies
// inside a; 9 and 10 b passes through a0 or a1; 11 a crossing strictly
// inside both) with the meeting points. The result is above 0 when they
// meet, 0 when not and -1 for an overlap on one line. Distances below the
// coordinate tolerance count as zero unless bit 1 of `flags` is set.
MESAFORM_API int intersect_segments(const structDFPoint& a0, const structDFPoint& a1, const structDFPoint& b0,
                                    const structDFPoint& b1, int flags, structDFPoint& first,
                                    structDFPoint& second, double& elevation, int& kind);

// ---- Slopes at the vertices ----------------------------------------------------
//
// Releases the current surface's slopes and, when the derivative order is
// above 0, estimates them again (triangulating first when there is no
// TIN): four single-precision values a vertex, both slope pairs the
// area-weighted mean gradient of the vertex's triangles. There are no
// second-order terms: where they would be kept (derivative order above 1,
// vertices of code 0 and 1) the last two values are 0. 0, or 1 without
// slopes.
MESAFORM_API int estimate_derivatives();
// Whether triangle (v, next, third), counter-clockwise, lies on the side of
// v's break line that v's second slope pair serves: the left of the line in
// its direction. Also non-zero when v is on no break line.
MESAFORM_API int break_side_test(std::uint32_t v, std::uint32_t next, std::uint32_t third);
// 1 when a and b both have break-line codes and follow each other, in
// either order, within one break line; else 0.
MESAFORM_API int break_edge_test(std::uint32_t a, std::uint32_t b);

// ---- Gridding -------------------------------------------------------------------

// A regular lattice: node (r, c) at (xmin + c dx, ymin + r dy).
struct Lattice {
    double xmin = 0, ymin = 0, xmax = 0, ymax = 0, dx = 0, dy = 0;
    int nx = 0, ny = 0;
};
// The lattice laid over the current surface's extent (or the limits window
// in its mode 1) for `vertices` source points, by the grid size settings:
// automatic sizing by the node target, or fixed cells centred or aligned on
// the lattice base point. False when the extent is empty in x or y.
MESAFORM_API bool plan_lattice(std::uint32_t vertices, Lattice& lattice);
// Grids the current surface by the gridding method. Method 1 samples the
// TIN (triangulated first when needed) planar at the nodes of the lattice;
// nodes outside the TIN get no value. Methods 2 and 3 are not built: they
// print "Not implemented" and leave no grid. 0 with a grid, 1 without.
MESAFORM_API int grid_current_surface(int krigingArgument);
// The x of every grid column of the current grid followed by the y of
// every row (the last ones the grid's far corner); reused while the grid's
// origin, cells and counts stay. Null when there is no grid.
MESAFORM_API const double* build_grid_node_cache();

} // namespace vl::surf
