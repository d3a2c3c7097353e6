#include "Predicates.h"

#include <cmath>
#include <cstddef>

namespace vl::surf {
namespace {

// Error-free transformations: s + e equals a + b (a - b, a * b) exactly.
inline void TwoSum(double a, double b, double& s, double& e)
{
    s = a + b;
    const double bv = s - a;
    const double av = s - bv;
    e = (a - av) + (b - bv);
}

inline void TwoDiff(double a, double b, double& s, double& e)
{
    s = a - b;
    const double bv = a - s;
    const double av = s + bv;
    e = (a - av) + (bv - b);
}

inline void TwoProduct(double a, double b, double& p, double& e)
{
    p = a * b;
    e = std::fma(a, b, -p);
}

// Expansions: arrays of doubles, non-overlapping, in increasing magnitude,
// without zero components (the value 0 is the one component 0). Their value
// is the exact sum; its sign is the sign of the last component.

// h = e + f. Components of both are merged by magnitude and accumulated with
// exact sums; every non-zero rounding error becomes a component of h.
std::size_t Sum(const double* e, std::size_t m, const double* f, std::size_t n, double* h)
{
    std::size_t i = 0, j = 0, k = 0;
    auto next = [&]() {
        if (j >= n || (i < m && std::fabs(e[i]) <= std::fabs(f[j])))
            return e[i++];
        return f[j++];
    };
    double q = next();
    while (i < m || j < n) {
        double s, err;
        TwoSum(q, next(), s, err);
        if (err != 0.0)
            h[k++] = err;
        q = s;
    }
    if (q != 0.0 || k == 0)
        h[k++] = q;
    return k;
}

// h = e * b.
std::size_t Scale(const double* e, std::size_t m, double b, double* h)
{
    std::size_t k = 0;
    double q, err;
    TwoProduct(e[0], b, q, err);
    if (err != 0.0)
        h[k++] = err;
    for (std::size_t i = 1; i < m; ++i) {
        double p, perr;
        TwoProduct(e[i], b, p, perr);
        double s;
        TwoSum(q, perr, s, err);
        if (err != 0.0)
            h[k++] = err;
        TwoSum(p, s, q, err);
        if (err != 0.0)
            h[k++] = err;
    }
    if (q != 0.0 || k == 0)
        h[k++] = q;
    return k;
}

// h = e * f (h has room for 2 m n components); `scratch` holds 2 m n + 2 m.
std::size_t Product(const double* e, std::size_t m, const double* f, std::size_t n, double* h, double* scratch)
{
    double* part = scratch;           // 2 m
    double* acc = scratch + 2 * m;    // running sum, up to 2 m n
    std::size_t len = Scale(e, m, f[0], acc);
    for (std::size_t j = 1; j < n; ++j) {
        const std::size_t plen = Scale(e, m, f[j], part);
        len = Sum(acc, len, part, plen, h);
        for (std::size_t i = 0; i < len; ++i)
            acc[i] = h[i];
    }
    for (std::size_t i = 0; i < len; ++i)
        h[i] = acc[i];
    return len;
}

std::size_t Negate(double* e, std::size_t m)
{
    for (std::size_t i = 0; i < m; ++i)
        e[i] = -e[i];
    return m;
}

// A difference as an expansion of at most two components.
std::size_t Difference(double a, double b, double* h)
{
    double s, e;
    TwoDiff(a, b, s, e);
    std::size_t k = 0;
    if (e != 0.0)
        h[k++] = e;
    if (s != 0.0 || k == 0)
        h[k++] = s;
    return k;
}

// Sum of two products of two-component differences: p*q - r*s.
std::size_t CrossTerm(const double* p, std::size_t pl, const double* q, std::size_t ql, const double* r,
                      std::size_t rl, const double* s, std::size_t sl, double* h)
{
    double scratch[32], pq[8], rs[8];
    const std::size_t a = Product(p, pl, q, ql, pq, scratch);
    std::size_t b = Product(r, rl, s, sl, rs, scratch);
    Negate(rs, b);
    return Sum(pq, a, rs, b, h);
}

} // namespace

double Orient2dExact(const double* a, const double* b, const double* c)
{
    // (ax - cx)(by - cy) - (ay - cy)(bx - cx), with each difference exact.
    double acx[2], bcy[2], acy[2], bcx[2], det[16];
    const std::size_t l1 = Difference(a[0], c[0], acx);
    const std::size_t l2 = Difference(b[1], c[1], bcy);
    const std::size_t l3 = Difference(a[1], c[1], acy);
    const std::size_t l4 = Difference(b[0], c[0], bcx);
    const std::size_t n = CrossTerm(acx, l1, bcy, l2, acy, l3, bcx, l4, det);
    return det[n - 1];
}

double InCircleExact(const double* a, const double* b, const double* c, const double* d)
{
    // Rows relative to d: |adx ady adx²+ady²| and so on; the determinant is
    // alift * (bdx cdy - cdx bdy) + blift * (cdx ady - adx cdy)
    //   + clift * (adx bdy - bdx ady).
    double adx[2], ady[2], bdx[2], bdy[2], cdx[2], cdy[2];
    const std::size_t la = Difference(a[0], d[0], adx), lb = Difference(a[1], d[1], ady);
    const std::size_t lc = Difference(b[0], d[0], bdx), ld = Difference(b[1], d[1], bdy);
    const std::size_t le = Difference(c[0], d[0], cdx), lf = Difference(c[1], d[1], cdy);

    double scratch[1200];
    auto lift = [&](const double* x, std::size_t lx, const double* y, std::size_t ly, double* h) {
        double xx[8], yy[8];
        const std::size_t n1 = Product(x, lx, x, lx, xx, scratch);
        const std::size_t n2 = Product(y, ly, y, ly, yy, scratch);
        return Sum(xx, n1, yy, n2, h);
    };
    double alift[16], blift[16], clift[16], bc[16], ca[16], ab[16];
    const std::size_t nal = lift(adx, la, ady, lb, alift);
    const std::size_t nbl = lift(bdx, lc, bdy, ld, blift);
    const std::size_t ncl = lift(cdx, le, cdy, lf, clift);
    const std::size_t nbc = CrossTerm(bdx, lc, cdy, lf, cdx, le, bdy, ld, bc);
    const std::size_t nca = CrossTerm(cdx, le, ady, lb, adx, la, cdy, lf, ca);
    const std::size_t nab = CrossTerm(adx, la, bdy, ld, bdx, lc, ady, lb, ab);

    double t1[512], t2[512], t3[512], s12[1024], det[1536];
    const std::size_t n1 = Product(alift, nal, bc, nbc, t1, scratch);
    const std::size_t n2 = Product(blift, nbl, ca, nca, t2, scratch);
    const std::size_t n3 = Product(clift, ncl, ab, nab, t3, scratch);
    const std::size_t n12 = Sum(t1, n1, t2, n2, s12);
    const std::size_t n = Sum(s12, n12, t3, n3, det);
    return det[n - 1];
}

} // namespace vl::surf
