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

// The exact evaluations (always with expansions; the same signs).
MESAFORM_API double Orient2dExact(const double* a, const double* b, const double* c);
MESAFORM_API double InCircleExact(const double* a, const double* b, const double* c, const double* d);

namespace detail {
// Unit roundoff of double arithmetic (round to nearest): 2^-53.
constexpr double kEps = 1.0 / 9007199254740992.0;
// Forward error bounds of the plain evaluations, relative to the sum of the
// absolute values of the terms (the "permanent") of each determinant.
constexpr double kOrientBound = (3.0 + 16.0 * kEps) * kEps;
constexpr double kInCircleBound = (10.0 + 96.0 * kEps) * kEps;
inline double Abs(double v) { return v < 0.0 ? -v : v; }
} // namespace detail

// Positive when a, b, c turn counter-clockwise, negative when clockwise, 0
// when they lie on one line. Points are (x, y) pairs.
inline double Orient2d(const double* a, const double* b, const double* c)
{
    const double left = (a[0] - c[0]) * (b[1] - c[1]);
    const double right = (a[1] - c[1]) * (b[0] - c[0]);
    const double det = left - right;
    double permanent;
    if (left > 0.0) {
        if (right <= 0.0)
            return det;
        permanent = left + right;
    } else if (left < 0.0) {
        if (right >= 0.0)
            return det;
        permanent = -left - right;
    } else {
        return det;
    }
    const double bound = detail::kOrientBound * permanent;
    if (det >= bound || -det >= bound)
        return det;
    return Orient2dExact(a, b, c);
}

// Positive when d lies inside the circle through a, b, c (given
// counter-clockwise), negative outside, 0 on it.
inline double InCircle(const double* a, const double* b, const double* c, const double* d)
{
    using detail::Abs;
    const double adx = a[0] - d[0], ady = a[1] - d[1];
    const double bdx = b[0] - d[0], bdy = b[1] - d[1];
    const double cdx = c[0] - d[0], cdy = c[1] - d[1];
    const double bdxcdy = bdx * cdy, cdxbdy = cdx * bdy;
    const double cdxady = cdx * ady, adxcdy = adx * cdy;
    const double adxbdy = adx * bdy, bdxady = bdx * ady;
    const double alift = adx * adx + ady * ady;
    const double blift = bdx * bdx + bdy * bdy;
    const double clift = cdx * cdx + cdy * cdy;
    const double det = alift * (bdxcdy - cdxbdy) + blift * (cdxady - adxcdy) + clift * (adxbdy - bdxady);
    const double permanent = (Abs(bdxcdy) + Abs(cdxbdy)) * alift + (Abs(cdxady) + Abs(adxcdy)) * blift
                             + (Abs(adxbdy) + Abs(bdxady)) * clift;
    const double bound = detail::kInCircleBound * permanent;
    if (det > bound || -det > bound)
        return det;
    return InCircleExact(a, b, c, d);
}

} // namespace vl::surf
