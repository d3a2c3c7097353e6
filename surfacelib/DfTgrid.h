// The triangulated grid of a surface: a regular lattice of nodes whose
// elevations are interpolated on the surface's TIN, with the surface's
// break-line vertices and its TIN boundary, kept as the surface's child
// record (`tgrid`). It is what the display shows and contours use in
// triangulated-grid mode.
#pragma once

#include "Mesaform.h"

namespace vl::surf {

// Builds the child of the current surface; callers test `tgrid` after.
MESAFORM_API void build_tgrid();
// Fills the engine's work record with the triangulated grid's points:
// kept break-line vertices, the lattice nodes that got an elevation, the
// boundary vertices that are no node. 0, or 1 on failure (reported).
MESAFORM_API int build_tgrid_points();

} // namespace vl::surf

extern "C" {
// Makes the named surface current and outputs its triangulated grid into
// the display lists, building it first when the surface has none.
MESAFORM_API void vl_u_tgrd(const char* name);
}
