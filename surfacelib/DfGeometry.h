// Small geometry routines of surface building that stand in for a CAD
// host's: the span of a surface without extent, an entity point in drawing
// coordinates, a slope as a gradient, the plane through three points, and
// the two build command entries.
#pragma once

#include "Mesaform.h"

namespace vl::surf {

// A plane a x + b y + c z + d = 0 (not normalised).
struct Plane {
    double a = 0, b = 0, c = 0, d = 0;
};

MESAFORM_API double default_span();
// The point in drawing coordinates: rotated by the entity axis matrix with
// the entity-axis switch on, or with the user-coordinate origin taken off
// through it with the switch off (origin 0, 0, 0 when the host does not
// answer); unchanged without a matrix. 0.
MESAFORM_API int transform_entity_point(structDFPoint& out, const structDFPoint& in);
// Rise over run of a slope in the slope unit mode (degrees, percent, ratio).
MESAFORM_API double slope_to_ratio(double slope);
// 1 / x, or 0 when |x| is at most 1e-11.
MESAFORM_API double safe_reciprocal(double x);
// The plane through p, q and r: 0; 24 when two of them coincide; 25 when
// they lie on one line (the plane then holds the computed values).
MESAFORM_API int plane_through_points(const structDFPoint& p, const structDFPoint& q, const structDFPoint& r,
                                      Plane& plane);
MESAFORM_API int plane_from_vectors(const structDFPoint& q, const structDFPoint& u, const structDFPoint& v,
                                    Plane& plane);
MESAFORM_API void report_a_build_error();

} // namespace vl::surf

extern "C" {
// Build command entries a CAD host would call; each only reports.
MESAFORM_API void a_build();
MESAFORM_API void u_build();
}
