// Points into a named surface: the intake behind the point stream and the
// bulk call, appending in place by blocks with the elevation filter, the
// extents and a report.
#pragma once

#include "Mesaform.h"

#include <cstddef>

namespace vl::surf {

// The name of the engine's temporary surface; refused as a surface name
// by the exports.
constexpr const char* kTempSurfaceName = "89X55TEMP";

// Puts `count` points into the named surface (created when new), replacing
// its points or adding to them, and makes it current when `select`. With
// `trim` the point array is cut to size at the end (the last block of a
// stream, or a whole array).
MESAFORM_API void intake_points(const char* name, int replace, int select, std::size_t count,
                                const structDFPoint* points, bool trim);

// The matrix (nine doubles, row by row) whose columns are an entity's x
// axis, y axis and extrusion direction `normal` in world coordinates, by the
// arbitrary-axis rule of DXF; false when the direction needs none (0, 0, n).
MESAFORM_API bool entity_axis_matrix(const double normal[3], double matrix[9]);

} // namespace vl::surf

extern "C" {
// Puts `count` points (x, y, z each) into the named surface: replace 1
// replaces its points, 0 adds to them; select 1 makes it current.
MESAFORM_API void vl_u_dfnx_point(const char* name, int replace, int select, int count, const structDFPoint* points);
}
