// Trend and residual surfaces: the built-in surface "." becomes the trend
// grid of a surface, or the surface's standard grid minus its trend grid.
#pragma once

#include "Mesaform.h"

namespace vl::surf {

struct Surface;

// Code 119 makes the trend grid, any other the residual. 0 when "." holds
// the result (a grid surface); 1 when nothing was made (no points, a
// failed copy, or a gridding that gave no grid).
MESAFORM_API int make_trend_or_residual(Surface* source, int code);

} // namespace vl::surf
