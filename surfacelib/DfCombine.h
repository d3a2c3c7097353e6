// Surface arithmetic: one elevation from two (apply_operation), node by
// node over a grid (combine_grids), the four slope grids, point by point
// over a TIN or point set (combine_points), and the dispatcher that picks
// the worker and installs the result in the built-in surface "."
// (combine_surfaces). The volumes measure on what combine_surfaces leaves.
#pragma once

#include "Mesaform.h"

#include <cstdint>
#include <vector>

namespace vl::surf {

struct Surface;

// Operation codes of the combinations the library itself asks for.
enum : int { kOpAdd = 1, kOpSubtract = 2, kOpMerge = 150, kOpSplice = 151 };
// Operand kinds: one surface; a required second surface or constant; an
// optional one; a surface and a number.
enum : int { kKindOne = 1, kKindTwo = 2, kKindOptional = 3, kKindNumber = 4 };

// The no-value marker widened to double.
MESAFORM_API double no_value_z();

// Writes p.z from z1 and z2 by the operation code (z left as it was where
// the operation has no value, e.g. "/" by 0, and for SQrt of a negative
// the caller's marker stays). `hasSecond` is read by "-" and "ATan" only.
// 0 for a known code, -1 for any other (p untouched).
MESAFORM_API int apply_operation(int code, int hasSecond, structDFPoint& p, double z1, double z2);

// Combines the first surface's grid node by node with the constant, with
// the second surface's nodes (same grid geometry) or with the second
// surface's elevations looked up at each node. 1 with `out` holding a node
// array of the first grid's size; 0 with `out` empty (nothing with a
// value, an unknown code (message 20380), no memory or a user break).
MESAFORM_API int combine_grids(int code, std::vector<float>& out, const Surface& first, Surface* second, int kind,
                               int useConstant, double constant);

// The slope grid of codes 28 (absolute slope), 29 (slope in x), 30 (slope
// in y) and 31 (absolute slope x 57.29577951308232) over the surface's
// grid: central differences inside, one-sided at the edge of the data, 0
// without neighbours. 1 with `out`; 0 without a grid (message 20599) or
// without memory.
MESAFORM_API int slope_grid(int code, const Surface& s, std::vector<float>& out);

// Evaluates the operation at the first surface's points (z2 the constant,
// the coincident second-surface point or the second surface's TIN there),
// and with the point union switch also at the second surface's points and
// the crossings of the two surfaces' break lines. The result record (zeroed
// by the caller) gets the points, and the first surface's TIN and break
// lines where they still fit. Neither surface is changed. 1 when the result
// received points, else 0.
MESAFORM_API int combine_points(int code, Surface& result, Surface* first, Surface* second, int kind,
                                int useConstant, double constant);

// A proper crossing of two break-line segments: the point with z along
// the first surface's segment, and z along the second's.
struct BreakCrossing {
    structDFPoint point{};
    double z2 = 0.0;
};
// The crossings (kind 11 of intersect_segments, under the coordinate
// tolerance) of a's break-line segments with b's, in the order of a's
// segments, then b's. The segments of b are kept in buckets of a regular
// grid, so each of a's is tested only against those whose plan box meets
// its own. False when a user break ended the search (crossings found so
// far kept).
MESAFORM_API bool break_line_crossings(const Surface& a, const Surface& b, std::vector<BreakCrossing>& out);

// The surface calculator: the result of the operation on the first surface
// and the second surface or constant replaces the built-in surface ".".
// The caller describes "." and rebuilds its products.
MESAFORM_API void combine_surfaces(int code, int kind, Surface* first, Surface* second, int useConstant,
                                   double constant);

// Gives `to` the grid geometry of `from`: limits, cell sizes and counts.
MESAFORM_API void copy_grid_geometry(Surface& to, const Surface& from);

// Replaces the built-in surface's data by `result` (which it takes over),
// keeping the built-in's layer when the result has none.
MESAFORM_API void install_in_dot(Surface& result);

} // namespace vl::surf
