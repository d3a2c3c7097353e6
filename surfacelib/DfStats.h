// Surface statistics: smallest and largest slope, plan area, sloped area
// and the volumes above and below elevation 0 of a surface's TIN (entries 0
// to 5 of its statistics block) and of its grid (entries 6 to 11), kept
// until the surface changes. A plan-area entry of 0 means "not measured".
#pragma once

#include "Mesaform.h"

namespace vl::surf {

// Measures the current surface where its block says it is not measured
// yet, and its triangulated-grid child's TIN; asks before measuring a TIN
// of 7000 vertices or a grid of 7000 cells or more. 0.
MESAFORM_API int fill_surface_statistics();
// Entries 0 to 5 of the current surface's block from its TIN (the block
// must exist). Faces the face mask leaves out are not counted.
MESAFORM_API void fill_tin_statistics();
// Entries 6 to 11 from its grid (cells with a node without value left out).
MESAFORM_API void fill_grid_statistics();
MESAFORM_API double length_3d(double dx, double dy, double dz);

} // namespace vl::surf
