#include "DfAreaClip.h"

#include <algorithm>
#include <cmath>

namespace vl::surf {

namespace {

struct P3 {
    double x, y, z;
};

// Keeps the part of the closed chain `in` where f >= 0 (f linear along each
// edge); new points interpolate all three coordinates.
template <typename F>
void ClipChain(const std::vector<P3>& in, std::vector<P3>& out, F&& f)
{
    out.clear();
    const std::size_t n = in.size();
    if (n == 0)
        return;
    const P3* prev = &in[n - 1];
    double fp = f(*prev);
    for (std::size_t i = 0; i < n; ++i) {
        const P3& cur = in[i];
        const double fc = f(cur);
        if ((fp >= 0.0) != (fc >= 0.0) && fp != fc) {
            const double t = fp / (fp - fc);
            out.push_back({prev->x + t * (cur.x - prev->x), prev->y + t * (cur.y - prev->y),
                           prev->z + t * (cur.z - prev->z)});
        }
        if (fc >= 0.0)
            out.push_back(cur);
        prev = &cur;
        fp = fc;
    }
}

// Signed plan area and the signed integral of z over a closed chain, by a
// fan from its first point: exact for a height linear in x and y, and the
// zero-width bridges that clipping a concave chain leaves add nothing.
void Integrals(const std::vector<P3>& q, double& area, double& volume)
{
    area = volume = 0.0;
    for (std::size_t i = 1; i + 1 < q.size(); ++i) {
        const P3 &a = q[0], &b = q[i], &c = q[i + 1];
        const double twice = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
        area += 0.5 * twice;
        volume += 0.5 * twice * (a.z + b.z + c.z) / 3.0;
    }
}

} // namespace

AreaClip::AreaClip(const std::vector<structDFPoint>& ring)
{
    for (const structDFPoint& p : ring)
        if (ring_.empty() || p.x != ring_.back().x || p.y != ring_.back().y)
            ring_.push_back({p.x, p.y});
    while (ring_.size() > 1 && ring_.front().x == ring_.back().x && ring_.front().y == ring_.back().y)
        ring_.pop_back();
    const std::size_t n = ring_.size();
    if (n < 3)
        return;
    xmin_ = xmax_ = ring_[0].x;
    ymin_ = ymax_ = ring_[0].y;
    for (const Pt& a : ring_) {
        xmin_ = std::min(xmin_, a.x);
        xmax_ = std::max(xmax_, a.x);
        ymin_ = std::min(ymin_, a.y);
        ymax_ = std::max(ymax_, a.y);
    }
    usable_ = true;
    // A grid of cells over the boundary's box, each listing the edges whose
    // box meets it, so that a triangle finds the edges that may cross it.
    const int side = std::clamp(static_cast<int>(std::sqrt(static_cast<double>(n))) * 2, 1, 1024);
    nx_ = ny_ = side;
    cellX_ = (xmax_ - xmin_) / nx_;
    cellY_ = (ymax_ - ymin_) / ny_;
    ring_.push_back(ring_[0]);
    std::vector<std::uint32_t> count(static_cast<std::size_t>(nx_) * ny_ + 1, 0);
    auto each = [&](auto&& visit) {
        for (std::uint32_t k = 0; k < n; ++k) {
            const Pt &a = ring_[k], &b = ring_[k + 1];
            int i0, i1, j0, j1;
            Cells(std::min(a.x, b.x), std::max(a.x, b.x), std::min(a.y, b.y), std::max(a.y, b.y), i0, i1, j0, j1);
            for (int j = j0; j <= j1; ++j)
                for (int i = i0; i <= i1; ++i)
                    visit(static_cast<std::size_t>(j) * nx_ + i, k);
        }
    };
    each([&](std::size_t cell, std::uint32_t) { ++count[cell + 1]; });
    for (std::size_t c = 1; c < count.size(); ++c)
        count[c] += count[c - 1];
    start_ = count;
    edges_.resize(count.back());
    each([&](std::size_t cell, std::uint32_t k) { edges_[count[cell]++] = k; });
}

void AreaClip::Cells(double xlo, double xhi, double ylo, double yhi, int& i0, int& i1, int& j0, int& j1) const
{
    auto cell = [](double v, double lo, double size, int cells) {
        const double t = size > 0.0 ? (v - lo) / size : 0.0;
        return t >= 1.0 ? static_cast<int>(std::min(t, static_cast<double>(cells - 1))) : 0;
    };
    i0 = cell(xlo, xmin_, cellX_, nx_);
    i1 = cell(xhi, xmin_, cellX_, nx_);
    j0 = cell(ylo, ymin_, cellY_, ny_);
    j1 = cell(yhi, ymin_, cellY_, ny_);
}

bool AreaClip::MayCross(double xlo, double xhi, double ylo, double yhi) const
{
    int i0, i1, j0, j1;
    Cells(xlo, xhi, ylo, yhi, i0, i1, j0, j1);
    for (int j = j0; j <= j1; ++j)
        for (int i = i0; i <= i1; ++i) {
            const std::size_t cell = static_cast<std::size_t>(j) * nx_ + i;
            for (std::uint32_t e = start_[cell]; e < start_[cell + 1]; ++e) {
                const Pt &a = ring_[edges_[e]], &b = ring_[edges_[e] + 1];
                if (std::max(a.x, b.x) >= xlo && std::min(a.x, b.x) <= xhi && std::max(a.y, b.y) >= ylo &&
                    std::min(a.y, b.y) <= yhi)
                    return true;
            }
        }
    return false;
}

// Crossing parity over the closed ring.
bool AreaClip::Inside(double x, double y) const
{
    bool inside = false;
    for (std::size_t k = 0; k + 1 < ring_.size(); ++k) {
        const Pt &a = ring_[k], &b = ring_[k + 1];
        if ((a.y > y) != (b.y > y) && x < a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y))
            inside = !inside;
    }
    return inside;
}

ClippedShare AreaClip::Share(const structDFPoint& a, const structDFPoint& b, const structDFPoint& c) const
{
    ClippedShare share;
    if (!usable_)
        return share;
    const double xlo = std::min({a.x, b.x, c.x}), xhi = std::max({a.x, b.x, c.x});
    const double ylo = std::min({a.y, b.y, c.y}), yhi = std::max({a.y, b.y, c.y});
    if (xhi < xmin_ || xlo > xmax_ || yhi < ymin_ || ylo > ymax_)
        return share;
    if (!MayCross(xlo, xhi, ylo, yhi)) {
        // No edge comes near: the triangle lies wholly on one side.
        share.whole = share.any = Inside((a.x + b.x + c.x) / 3.0, (a.y + b.y + c.y) / 3.0);
        return share;
    }
    const double twiceTri = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    if (twiceTri == 0.0)
        return share;
    // The boundary clipped by the triangle (a convex window, kept to the
    // left of each edge taken counter-clockwise); heights from the
    // triangle's plane.
    const P3 corner[3] = {{a.x, a.y, a.z}, twiceTri > 0.0 ? P3{b.x, b.y, b.z} : P3{c.x, c.y, c.z},
                          twiceTri > 0.0 ? P3{c.x, c.y, c.z} : P3{b.x, b.y, b.z}};
    const double gx = ((b.y - a.y) * (c.z - a.z) - (c.y - a.y) * (b.z - a.z)) / -twiceTri;
    const double gy = ((c.x - a.x) * (b.z - a.z) - (b.x - a.x) * (c.z - a.z)) / -twiceTri;
    auto height = [&](double x, double y) { return a.z + gx * (x - a.x) + gy * (y - a.y); };
    thread_local std::vector<P3> chain, next;
    chain.clear();
    for (std::size_t k = 0; k + 1 < ring_.size(); ++k)
        chain.push_back({ring_[k].x, ring_[k].y, 0.0});
    for (int k = 0; k < 3 && !chain.empty(); ++k) {
        const P3 &p = corner[k], &q = corner[(k + 1) % 3];
        ClipChain(chain, next, [&](const P3& r) { return (q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y); });
        chain.swap(next);
    }
    if (chain.size() < 3)
        return share;
    for (P3& r : chain)
        r.z = height(r.x, r.y);
    double area = 0.0, volume = 0.0;
    Integrals(chain, area, volume);
    // The piece runs as the boundary does there: clockwise pieces (a
    // clockwise boundary, or a lobe of one that crosses itself) count with
    // their sign turned.
    const double sign = area < 0.0 ? -1.0 : 1.0;
    area *= sign;
    if (!(area > 0.0))
        return share;
    share.any = true;
    share.plan = area;
    share.surface = area * std::sqrt(1.0 + gx * gx + gy * gy);
    // Split at height 0 where the triangle crosses it.
    const bool up = a.z >= 0.0 && b.z >= 0.0 && c.z >= 0.0, down = a.z <= 0.0 && b.z <= 0.0 && c.z <= 0.0;
    if (up || down) {
        (up ? share.positive : share.negative) = volume * sign;
        return share;
    }
    for (const double side : {1.0, -1.0}) {
        ClipChain(chain, next, [&](const P3& r) { return side * r.z; });
        double partArea = 0.0, partVolume = 0.0;
        Integrals(next, partArea, partVolume);
        (side > 0.0 ? share.positive : share.negative) = partVolume * sign;
    }
    share.positive = std::max(share.positive, 0.0);
    share.negative = std::min(share.negative, 0.0);
    return share;
}

} // namespace vl::surf
