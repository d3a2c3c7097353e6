// Prism volumes: the volume of the vertical prism under a triangle of
// heights, split into its parts above and below height 0, the same for a
// quadrilateral (a grid cell), and a triangle's plan area, sloped area and
// centroid. Pure functions: they read their points and write only their
// results. Positive volume lies at or above 0; negative volume is minus the
// volume below (never above 0); net volume is their sum.
#pragma once

#include "Mesaform.h"

namespace vl::surf {

// The centroid of the three points; 0.
MESAFORM_API int triangle_centroid(const structDFPoint& a, const structDFPoint& b, const structDFPoint& c,
                                   structDFPoint& out);
// Signed plan area times the height of the centroid (the mean of the three
// heights): positive for a counter-clockwise triangle above 0.
MESAFORM_API double signed_prism_volume(const structDFPoint& a, const structDFPoint& b, const structDFPoint& c);
// Plan area, never negative, from single-precision differences and
// products.
MESAFORM_API double triangle_plan_area(const structDFPoint& a, const structDFPoint& b, const structDFPoint& c);
// Area in space (Heron); 0 for a degenerate triangle.
MESAFORM_API double triangle_surface_area(const structDFPoint& a, const structDFPoint& b, const structDFPoint& c);
// Splits a triangle that crosses height 0 into pieces each wholly on one
// side: 0 (not split, nothing written), 2 or 3 pieces into out[0..8].
MESAFORM_API int split_triangle_at_zero(const structDFPoint& a, const structDFPoint& b, const structDFPoint& c,
                                        structDFPoint out[9]);
// Volumes above and below 0 of a triangle's prism; net volume returned.
// Sign rule 1: an unsplit triangle takes its side from its signed prism;
// rule 0: from its heights. A volume above 1e20 is reported (message
// 22061) and counted.
MESAFORM_API double prism_cut_fill(const structDFPoint& a, const structDFPoint& b, const structDFPoint& c,
                                   double& positive, double& negative, int signRule);
// The same for the quadrilateral a, b, c, d as two triangles split along
// the diagonal that leaves out the corner farthest from d.
MESAFORM_API double quad_cut_fill(const structDFPoint& a, const structDFPoint& b, const structDFPoint& c,
                                  const structDFPoint& d, double& positive, double& negative);

} // namespace vl::surf
