// Face colours of the current surface's TIN by the shading mode: by
// elevation, slope, slope direction, light incidence with or without cast
// shadows, or another surface's elevation, through the colour classes onto
// the colour map. Also the crossings of a segment with the engine's polygon.
#pragma once

#include "Mesaform.h"

#include <cstdint>
#include <vector>

namespace vl::surf {

// The colour number of fan triangle (v, list[p - 1], list[p]): -1 in mode
// None (keep the previous colour), 0 for an unknown mode (leave it out).
MESAFORM_API int face_colour(std::uint32_t v, std::uint32_t p);
// The colour class (1 to 255) of a value: by the colour range table when
// it is on (and the class count at most 24), else by classes spread evenly
// between the colouring bounds.
MESAFORM_API int colour_class_for_value(double x);
// The colour number from the other surface's elevation at the point (its
// z is overwritten): 0 without a usable surface, -1 for one without TIN,
// triangulated grid or grid.
MESAFORM_API int colour_from_other_surface(structDFPoint& point);
// Whether the terrain blocks the ray from S along the unit plan direction
// (dx, dy) rising or falling by the slopes (ray mode 1 falling, 2 rising, 3
// by the terrain); the meeting point goes to `hit` on a block.
MESAFORM_API int light_blocked(const structDFPoint& s, double dx, double dy, double rise, double fall,
                               structDFPoint& hit, int rayMode, double step);
// The proper crossings of segment a-b with the engine's polygon, ordered
// from a towards b (z interpolated along the segment); their count.
MESAFORM_API std::size_t segment_polygon_crossings(const structDFPoint& a, const structDFPoint& b,
                                                   std::vector<structDFPoint>& crossings);

} // namespace vl::surf
