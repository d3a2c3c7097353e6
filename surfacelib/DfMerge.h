// Surfaces made from two without computing elevations: merging the second
// surface's points and break lines into the first, splicing the first
// surface into the second (the second's points and break-line pieces
// outside the first's outline added), and the moved, rotated and scaled
// copies of one surface.
#pragma once

#include "Mesaform.h"

#include <cstdint>

namespace vl::surf {

struct Surface;

// The index of a point among the surface's first `vertex_count` points
// (sorted by y, then x) with exactly p's x and y; -1 when there is none.
MESAFORM_API long find_point_xy(const Surface& s, const structDFPoint& p);

// Adds to `result` (a deep copy of `first`) every point and break line of
// `second` it does not already have at the same x and y; marks it
// modified. Out of memory clears the result (reported).
MESAFORM_API void merge_surfaces(const Surface& first, const Surface& second, Surface& result);

// Puts vertex v into the surface's break-vertex list after position a
// (a one-vertex line when it has none). 0, or -1 without memory.
MESAFORM_API int insert_break_vertex(Surface& s, std::size_t a, std::uint32_t v);

// Replaces the engine's break-line list by the surface's break lines. 0.
MESAFORM_API int load_break_line_list(const Surface& s);

// The splice: the built-in surface "." becomes the first surface with the
// second's points outside the first's TIN outline and the pieces of the
// second's break lines outside it, cut at the outline; "." is left current
// without TIN (the caller rebuilds it).
MESAFORM_API void splice_into_dot(const Surface& first, const Surface& second);
// The point and break-line work of the splice on the built-in's copy of
// the first surface, with the outline as the engine's polygon.
MESAFORM_API void splice_surfaces(Surface& first, Surface& second);

// Codes 152 (rotation about the plan origin by c radians), 153 and 154
// (translation by c in x or y), 155 and 156 (scaling x or y by c): a
// copy of the surface so moved becomes the built-in surface ".". A
// rotation drops the grid; a rotation or a mirroring re-sorts and
// re-triangulates the copy with its break lines; any rotation or scaling
// drops the vertex slopes.
MESAFORM_API void transform_surface(int code, const Surface& s, double c);

// Zooms the CAD view onto the current surface (no visible effect here).
MESAFORM_API void zoom_to_surface();

} // namespace vl::surf
