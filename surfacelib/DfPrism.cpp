/*
 * Measures prism volumes by cutting a triangle at height 0 and adding up the pieces by side.
 * split_triangle_at_zero gives prism_cut_fill two or three pieces, each on one side of 0, and
 * signed_prism_volume measures them; a triangle that needs no cut is measured whole. quad_cut_fill
 * runs prism_cut_fill on two triangles and adds the results. Nothing is kept between calls.
 */
#include "DfPrism.h"

#include "DfCadHost.h"
#include "DfMessages.h"

#include <cmath>
#include <cstring>

namespace vl::surf {
namespace {

// The point of edge from-to at height 0.
structDFPoint ZeroOnEdge(const structDFPoint& from, const structDFPoint& to)
{
    // The two heights must have opposite signs, which keeps the divisor away from 0;
    // split_triangle_at_zero passes only such edges. From height -2 to height 6, t is 2 / 8 =
    // 0.25. The new z is set to exactly 0.0, not interpolated, because a tiny negative remainder
    // would make AllAtOrAbove put an upper piece below.
    const double t = (0.0 - from.z) / (to.z - from.z);
    return {from.x + t * (to.x - from.x), from.y + t * (to.y - from.y), 0.0};
}

int SignOf(double z) { return z > 0.0 ? 1 : z < 0.0 ? -1 : 0; }

bool AllAtOrAbove(const structDFPoint& a, const structDFPoint& b, const structDFPoint& c)
{
    return a.z >= 0.0 && b.z >= 0.0 && c.z >= 0.0;
}

void CheckSize(double v)
{
    if (std::fabs(v) > 1e20)
        cad_printf("%s", message_text(22061, "\nVolume Error? Value Too Big.").c_str());
}

} // namespace

int triangle_centroid(const structDFPoint& a, const structDFPoint& b, const structDFPoint& c, structDFPoint& out)
{
    out = {(a.x + b.x + c.x) / 3.0, (a.y + b.y + c.y) / 3.0, (a.z + b.z + c.z) / 3.0};
    return 0;
}

double signed_prism_volume(const structDFPoint& a, const structDFPoint& b, const structDFPoint& c)
{
    // The centroid of a plane triangle lies at the mean of its three
    // heights; taking the mean directly keeps thin triangles exact.
    const double height = (a.z + b.z + c.z) / 3.0;
    return 0.5 * ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * height;
}

double triangle_plan_area(const structDFPoint& a, const structDFPoint& b, const structDFPoint& c)
{
    // The subtraction runs in double and only its result is narrowed, so large coordinates close
    // together keep their difference.
    const float ux = static_cast<float>(b.x - a.x), uy = static_cast<float>(b.y - a.y);
    const float vx = static_cast<float>(c.x - a.x), vy = static_cast<float>(c.y - a.y);
    const float p = ux * vy;
    const float q = vx * uy;
    const float cross = p - q;
    return std::fabs(static_cast<double>(cross) * 0.5);
}

double triangle_surface_area(const structDFPoint& a, const structDFPoint& b, const structDFPoint& c)
{
    auto length = [](const structDFPoint& p, const structDFPoint& q) {
        return std::sqrt((p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y) + (p.z - q.z) * (p.z - q.z));
    };
    const double ab = length(a, b), bc = length(b, c), ca = length(c, a);
    const double s = (ab + bc + ca) / 2.0;
    const double q = s * (s - ab) * (s - bc) * (s - ca);
    // Rounding can push q slightly below 0 when the corners are nearly in line; the test keeps
    // that out of the square root.
    return q > 0.0 ? std::sqrt(q) : 0.0;
}

int split_triangle_at_zero(const structDFPoint& a, const structDFPoint& b, const structDFPoint& c,
                           structDFPoint out[9])
{
    // Touching 0 is not crossing: heights 0, 3 and 5 stay whole. Past this test at least one
    // height is above 0 and one below.
    if ((a.z >= 0.0 && b.z >= 0.0 && c.z >= 0.0) || (a.z <= 0.0 && b.z <= 0.0 && c.z <= 0.0))
        return 0;
    const int sa = SignOf(a.z), sb = SignOf(b.z), sc = SignOf(c.z);
    const structDFPoint *p0 = &a, *p1 = &b, *p2 = &c;
    // With one corner at 0, that corner becomes p2 and the other two, on opposite sides, p0 and
    // p1; the cut runs from p2 to x1.
    if (sa == 0) {
        p0 = &b;   // 0 + - and 0 - +
        p1 = &c;
        p2 = &a;
    } else if (sb == 0) {
        p1 = &c;   // + 0 - and - 0 +
        p2 = &b;
    } else if (sc != 0) {
        // Three pieces: P0 is the vertex alone on its side.
        if (sb == sc) {
            // a alone: a, b, c
        } else if (sa == sc) {
            p0 = &b;
            p1 = &a;
            p2 = &c;
        } else {
            p0 = &c;
            p1 = &a;
            p2 = &b;
        }
    }
    const bool three = sa != 0 && sb != 0 && sc != 0;
    const structDFPoint x1 = ZeroOnEdge(*p1, *p0);
    if (three) {
        const structDFPoint x2 = ZeroOnEdge(*p2, *p0);
        // Heights 4, -4, -4 put x1 and x2 at the middle of the two edges from p0: one triangle
        // above 0, then the four-sided rest as two triangles sharing the edge x1-p2.
        out[0] = *p0;
        out[1] = x1;
        out[2] = x2;
        out[3] = x1;
        out[4] = *p1;
        out[5] = *p2;
        out[6] = x1;
        out[7] = x2;
        out[8] = *p2;
        return 3;
    }
    out[0] = *p0;
    out[1] = x1;
    out[2] = *p2;
    out[3] = x1;
    out[4] = *p1;
    out[5] = *p2;
    return 2;
}

double prism_cut_fill(const structDFPoint& a, const structDFPoint& b, const structDFPoint& c, double& positive,
                      double& negative, int signRule)
{
    positive = 0.0;
    negative = 0.0;
    structDFPoint pieces[9];
    const int count = split_triangle_at_zero(a, b, c, pieces);
    if (count > 0) {
        for (int i = 0; i < count; ++i) {
            const structDFPoint* t = &pieces[3 * i];
            // The split may reverse the corner order, so the sign of a piece's volume says
            // nothing; its side comes from its heights, whatever signRule is.
            const double v = std::fabs(signed_prism_volume(t[0], t[1], t[2]));
            CheckSize(v);
            if (AllAtOrAbove(t[0], t[1], t[2]))
                positive += v;
            else
                negative -= v;
        }
        return positive + negative;
    }
    const double v = signed_prism_volume(a, b, c);
    CheckSize(v);
    // A clockwise triangle of plan area 0.5 at height 3 has v = -1.5: rule 1 books it as negative,
    // rule 0 as positive 1.5.
    if (signRule == 1) {
        if (v >= 0.0)
            positive = v;
        else
            negative = v;
    } else if (AllAtOrAbove(a, b, c)) {
        positive = std::fabs(v);
    } else {
        negative = -std::fabs(v);
    }
    return positive + negative;
}

double quad_cut_fill(const structDFPoint& a, const structDFPoint& b, const structDFPoint& c, const structDFPoint& d,
                     double& positive, double& negative)
{
    positive = 0.0;
    negative = 0.0;
    if (std::memcmp(&c, &d, sizeof c) == 0)
        return prism_cut_fill(a, b, c, positive, negative, 0);
    // prism_cut_fill overwrites its outputs, so each half goes through p and n before it is added.
    double p = 0.0, n = 0.0;
    prism_cut_fill(a, b, c, p, n, 0);
    positive += p;
    negative += n;
    auto d2 = [&](const structDFPoint& q) { return (q.x - d.x) * (q.x - d.x) + (q.y - d.y) * (q.y - d.y); };
    const double da = d2(a), db = d2(b), dc = d2(c);
    double far = da;
    if (db > far)
        far = db;
    if (dc > far)
        far = dc;
    // The second triangle joins d to the two corners nearer to it. For a unit square a, b, c, d in
    // turn, b is farthest (squared distance 2 against 1), so a, b, c and d, a, c share the
    // diagonal a-c.
    if (da == far)
        prism_cut_fill(b, d, c, p, n, 0);
    else if (db == far)
        prism_cut_fill(d, a, c, p, n, 0);
    else
        prism_cut_fill(a, b, d, p, n, 0);
    positive += p;
    negative += n;
    return positive + negative;
}

} // namespace vl::surf
