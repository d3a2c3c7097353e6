// Elevations of the current surface at a plan point: the dispatch by the
// lookup settings, the TIN search with its planar and smoothed
// interpolation, the grid lookup with its five methods and gap filling, and
// the lowest-neighbour table of the sweep searches.
#pragma once

#include "DfSurfaceStore.h"
#include "Mesaform.h"

#include <cstdint>

namespace vl::surf {

// Sets the lookup settings (no export changes them). Setting them starts a
// new grid-mode operation: its first lookup shows the grid-mode box again.
MESAFORM_API void set_lookup_settings(const LookupSettings& settings);

// The elevation of the current surface at (p.x, p.y) into p.z: 1 when one
// was found, else 0 with p.z = the no-hit elevation. Option bit 2 takes the
// blended-planes estimate; otherwise the lookup mode picks the TIN (0), the
// grid (1) or the triangulated-grid child's TIN (2).
MESAFORM_API int z_at_point(structDFPoint& p);
// The first fan triangle of the current TIN (lowest apex, then lowest list
// position) that accepts the point, and the elevation interpolated there:
// 1 with p.z set, 0 with p.z untouched. A bucket index of all fan triangles
// limits the triangles tested to those whose plan box holds the point.
MESAFORM_API int locate_in_tin(structDFPoint& p);
// Whether fan triangle k (list position) of vertex v holds p, edges and
// corners included; a triangle of no area never does. On acceptance the
// current-triangle registers hold it.
MESAFORM_API int test_fan_triangle(std::uint32_t v, std::uint32_t k, const structDFPoint& p);
// The elevation in the triangle of the registers: planar, or blended from
// the vertices' slopes when the derivative order is above 0.
MESAFORM_API double interpolate_in_triangle();
// The table of each vertex's lowest neighbour on the current surface; null
// when it cannot be made. Released by release_lowest_neighbour_table, which
// the engine calls whenever another surface becomes current.
MESAFORM_API const std::uint32_t* build_lowest_neighbour_table();
MESAFORM_API void release_lowest_neighbour_table();

// The elevation of the current surface's grid at (p.x, p.y): 1 with p.z
// set; 0 with p.z untouched. Sets the grid lookup flag.
MESAFORM_API int grid_z_at_point(structDFPoint& p);

} // namespace vl::surf
