// Exact orientation and in-circle tests in the plane for double coordinates.
//
// Each test first evaluates its determinant in plain floating point and
// accepts the sign when it exceeds a forward error bound; only when it does
// not is the determinant evaluated exactly with floating-point expansions
// (sums of non-overlapping doubles, built with error-free sums and products).
// The sign is therefore always the sign of the exact determinant.
#pragma once

#include "Mesaform.h"

namespace vl::surf {

// Positive when a, b, c turn counter-clockwise, negative when clockwise, 0
// when they lie on one line. Points are (x, y) pairs.
MESAFORM_API double Orient2d(const double* a, const double* b, const double* c);
// Positive when d lies inside the circle through a, b, c (given
// counter-clockwise), negative outside, 0 on it.
MESAFORM_API double InCircle(const double* a, const double* b, const double* c, const double* d);

// The exact paths on their own (for tests): the same signs, always computed
// with expansions.
MESAFORM_API double Orient2dExact(const double* a, const double* b, const double* c);
MESAFORM_API double InCircleExact(const double* a, const double* b, const double* c, const double* d);

} // namespace vl::surf
