#include "Delaunay.h"

#include "Predicates.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <deque>
#include <utility>

namespace vl::surf {
namespace {

constexpr std::uint32_t kNone = Triangulation::kNone;
inline int Next(int k) { return k == 2 ? 0 : k + 1; }
inline int Prev(int k) { return k == 0 ? 2 : k - 1; }

// Position along the Hilbert curve of order 16 of the cell (x, y).
std::uint32_t HilbertIndex(std::uint32_t x, std::uint32_t y)
{
    std::uint32_t d = 0;
    for (std::uint32_t s = 1u << 15; s > 0; s >>= 1) {
        const std::uint32_t rx = (x & s) ? 1u : 0u;
        const std::uint32_t ry = (y & s) ? 1u : 0u;
        d += s * s * ((3u * rx) ^ ry);
        if (ry == 0) {
            if (rx == 1) {
                x = s - 1 - (x & (s - 1));
                y = s - 1 - (y & (s - 1));
            }
            std::swap(x, y);
        }
        x &= s - 1;
        y &= s - 1;
    }
    return d;
}

// Insertion order: the points fall at random into rounds of doubling size
// (the last round holds about half of them), each round sorted along a
// Hilbert curve. Later rounds then land on a triangulation that already
// covers the area, and consecutive points lie close together, so walks stay
// short. Keys are made in one pass over the points and sorted once.
std::vector<std::uint32_t> InsertionOrder(const double* xy, std::uint32_t n, std::uint32_t stride)
{
    double minX = xy[0], maxX = xy[0], minY = xy[1], maxY = xy[1];
    for (std::uint32_t i = 1; i < n; ++i) {
        const double x = xy[static_cast<std::size_t>(i) * stride], y = xy[static_cast<std::size_t>(i) * stride + 1];
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    const double span = std::max(maxX - minX, maxY - minY);
    const double scale = span > 0.0 ? 65535.0 / span : 0.0;
    int rounds = 0;
    while (rounds < 30 && (std::uint64_t{64} << rounds) < n)
        ++rounds;
    std::vector<std::pair<std::uint64_t, std::uint32_t>> keys(n);
    std::uint64_t state = 0x2545F4914F6CDD1Dull;
    for (std::uint32_t i = 0; i < n; ++i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        // Round r (counted from the last) with probability 2^-(r+1).
        const int fromLast = std::min(rounds, std::countr_zero(state | (std::uint64_t{1} << 40)));
        const std::size_t k = static_cast<std::size_t>(i) * stride;
        const auto cx = static_cast<std::uint32_t>((xy[k] - minX) * scale);
        const auto cy = static_cast<std::uint32_t>((xy[k + 1] - minY) * scale);
        keys[i] = {(static_cast<std::uint64_t>(rounds - fromLast) << 32) | HilbertIndex(cx, cy), i};
    }
    std::sort(keys.begin(), keys.end());
    std::vector<std::uint32_t> order(n);
    for (std::uint32_t i = 0; i < n; ++i)
        order[i] = keys[i].second;
    return order;
}

} // namespace

std::uint32_t Triangulation::Random3()
{
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return rng_ % 3;
}

bool Triangulation::StrictlyBetween(std::uint32_t a, std::uint32_t b, const double* p) const
{
    // p is known to lie on the line through a and b.
    const double* pa = P(a);
    const double* pb = P(b);
    if (pa[0] != pb[0])
        return (p[0] > pa[0] && p[0] < pb[0]) || (p[0] < pa[0] && p[0] > pb[0]);
    return (p[1] > pa[1] && p[1] < pb[1]) || (p[1] < pa[1] && p[1] > pb[1]);
}

bool Triangulation::InConflict(std::uint32_t t, const double* p) const
{
    const std::uint32_t* v = &V_[3 * t];
    if (v[2] == kNone) {
        // Ghost triangle: its "circle" is the open half-plane beyond the hull
        // edge v0-v1 together with the open edge itself.
        const double o = Orient2d(P(v[0]), P(v[1]), p);
        return o > 0.0 || (o == 0.0 && StrictlyBetween(v[0], v[1], p));
    }
    return InCircle(P(v[0]), P(v[1]), P(v[2]), p) > 0.0;
}

std::uint32_t Triangulation::Locate(const double* p, std::uint32_t t)
{
    for (;;) {
        const std::uint32_t* v = &V_[3 * t];
        if (v[2] == kNone) {
            if (Orient2d(P(v[0]), P(v[1]), p) > 0.0)
                return t;
            t = N_[3 * t + 2];
            continue;
        }
        const int r = static_cast<int>(Random3());
        bool moved = false;
        for (int k = 0; k < 3; ++k) {
            const int e = (r + k) % 3;
            if (Orient2d(P(v[Next(e)]), P(v[Prev(e)]), p) < 0.0) {
                t = N_[3 * t + e];
                moved = true;
                break;
            }
        }
        if (!moved)
            return t;
    }
}

std::uint32_t Triangulation::NewTriangle()
{
    const std::uint32_t t = triCount_++;
    if (static_cast<std::size_t>(triCount_) > C_.size()) {
        const std::size_t grown = std::max<std::size_t>(16, 2 * C_.size());
        V_.resize(3 * grown);
        N_.resize(3 * grown);
        C_.resize(grown, 0);
        stamp_.resize(grown, 0);
    }
    C_[t] = 0;
    stamp_[t] = 0;
    return t;
}

void Triangulation::SetNeighbourTo(std::uint32_t t, std::uint32_t from, std::uint32_t to)
{
    for (int k = 0; k < 3; ++k) {
        if (N_[3 * t + k] == from) {
            N_[3 * t + k] = to;
            return;
        }
    }
}

std::uint32_t Triangulation::InsertVertex(std::uint32_t v, std::uint32_t start)
{
    const double* p = P(v);
    const std::uint32_t t0 = Locate(p, start);
    if (!IsGhost(t0)) {
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t w = V_[3 * t0 + k];
            if (P(w)[0] == p[0] && P(w)[1] == p[1])
                return w;
        }
    }

    // The cavity: every triangle in conflict with p that is reachable from
    // t0 without crossing a constraint (a constraint that p lies on is split).
    if (++epoch_ == 0) {
        std::fill(stamp_.begin(), stamp_.end(), 0);
        epoch_ = 1;
    }
    cavity_.clear();
    boundary_.clear();
    stack_.clear();
    stack_.push_back(t0);
    stamp_[t0] = epoch_;
    std::uint32_t splitA = kNone, splitB = kNone;
    while (!stack_.empty()) {
        const std::uint32_t c = stack_.back();
        stack_.pop_back();
        cavity_.push_back(c);
        for (int e = 0; e < 3; ++e) {
            const std::uint32_t nb = N_[3 * c + e];
            if (stamp_[nb] == epoch_)
                continue;
            const std::uint32_t u = V_[3 * c + Next(e)];
            const std::uint32_t w = V_[3 * c + Prev(e)];
            const bool constrained = (C_[c] >> e) & 1;
            bool blocked = constrained;
            if (constrained && u != kNone && w != kNone && Orient2d(P(u), P(w), p) == 0.0 && StrictlyBetween(u, w, p)) {
                splitA = u;
                splitB = w;
                blocked = false;
            }
            if (!blocked && InConflict(nb, p)) {
                stamp_[nb] = epoch_;
                stack_.push_back(nb);
                continue;
            }
            int j = 0;
            while (N_[3 * nb + j] != c)
                ++j;
            boundary_.push_back({u, w, nb, j, constrained});
        }
    }

    // Fan of new triangles (u, w, v) over the cavity's boundary, reusing the
    // cavity's slots.
    const std::size_t infSlot = link_.size() - 1;
    auto linkOf = [&](std::uint32_t x) -> std::uint32_t& { return link_[x == kNone ? infSlot : x]; };
    created_.clear();
    for (const BoundaryEdge& b : boundary_) {
        const std::uint32_t t = created_.size() < cavity_.size() ? cavity_[created_.size()] : NewTriangle();
        created_.push_back(t);
        V_[3 * t] = b.u;
        V_[3 * t + 1] = b.w;
        V_[3 * t + 2] = v;
        N_[3 * t + 2] = b.outer;
        C_[t] = b.constrained ? 4 : 0;
        N_[3 * b.outer + b.outerIndex] = t;
        linkOf(b.u) = t;
    }
    for (const std::uint32_t t : created_) {
        const std::uint32_t t2 = linkOf(V_[3 * t + 1]);
        N_[3 * t] = t2;
        N_[3 * t2 + 1] = t;
    }
    // Ghosts keep the vertex at infinity in the third place.
    for (const std::uint32_t t : created_) {
        std::uint32_t* tv = &V_[3 * t];
        std::uint32_t* tn = &N_[3 * t];
        const int shift = tv[0] == kNone ? 1 : tv[1] == kNone ? 2 : 0;
        if (shift != 0) {
            const std::uint32_t v0[3] = {tv[0], tv[1], tv[2]}, n0[3] = {tn[0], tn[1], tn[2]};
            const std::uint8_t c0 = C_[t];
            std::uint8_t c1 = 0;
            for (int k = 0; k < 3; ++k) {
                tv[k] = v0[(k + shift) % 3];
                tn[k] = n0[(k + shift) % 3];
                if ((c0 >> ((k + shift) % 3)) & 1)
                    c1 |= static_cast<std::uint8_t>(1u << k);
            }
            C_[t] = c1;
        }
        for (int k = 0; k < 3; ++k) {
            if (tv[k] != kNone)
                vtri_[tv[k]] = t;
        }
    }
    const std::uint32_t first = created_.front();
    last_ = first;
    if (splitA != kNone) {
        std::uint32_t t;
        int e;
        if (FindEdge(splitA, v, t, e))
            MarkEdge(t, e, true);
        if (FindEdge(v, splitB, t, e))
            MarkEdge(t, e, true);
    }
    return v;
}

bool Triangulation::Build(const double* xy, std::uint32_t n, std::uint32_t stride)
{
    built_ = false;
    inputCount_ = n;
    xy_.clear();
    V_.clear();
    N_.clear();
    C_.clear();
    stamp_.clear();
    triCount_ = 0;
    added_.clear();
    epoch_ = 0;
    toInput_.clear();
    toInternal_.assign(n, kNone);
    if (n < 3)
        return false;

    std::vector<std::uint32_t> order = InsertionOrder(xy, n, stride);
    xy_.resize(2 * static_cast<std::size_t>(n));
    auto at = [&](std::uint32_t input) { return xy + static_cast<std::size_t>(input) * stride; };

    // The first triangle: the first point, the next one elsewhere, and the
    // next one off their line.
    std::uint32_t b = 1;
    while (b < n && at(order[b])[0] == at(order[0])[0] && at(order[b])[1] == at(order[0])[1])
        ++b;
    if (b >= n)
        return false;
    std::uint32_t c = b + 1;
    while (c < n && Orient2d(at(order[0]), at(order[b]), at(order[c])) == 0.0)
        ++c;
    if (c >= n)
        return false;
    std::swap(order[1], order[b]);
    std::swap(order[2], order[c]);
    if (Orient2d(at(order[0]), at(order[1]), at(order[2])) < 0.0)
        std::swap(order[1], order[2]);

    toInput_ = order;
    for (std::uint32_t i = 0; i < n; ++i) {
        xy_[2 * static_cast<std::size_t>(i)] = at(order[i])[0];
        xy_[2 * static_cast<std::size_t>(i) + 1] = at(order[i])[1];
    }
    vtri_.assign(n, kNone);
    link_.assign(static_cast<std::size_t>(n) + 1, kNone);
    // A triangulation of n points closed at infinity has 2 n - 4 triangles.
    const std::size_t expected = 2 * static_cast<std::size_t>(n) + 4;
    V_.resize(3 * expected);
    N_.resize(3 * expected);
    C_.resize(expected, 0);
    stamp_.resize(expected, 0);

    // Triangle 0 = (0, 1, 2); ghosts 1, 2, 3 across its edges 1-2, 2-0, 0-1.
    for (int i = 0; i < 4; ++i)
        NewTriangle();
    const std::uint32_t tv[4][3] = {{0, 1, 2}, {2, 1, kNone}, {0, 2, kNone}, {1, 0, kNone}};
    const std::uint32_t tn[4][3] = {{1, 2, 3}, {2, 3, 0}, {3, 1, 0}, {1, 2, 0}};
    for (int t = 0; t < 4; ++t) {
        for (int k = 0; k < 3; ++k) {
            V_[3 * t + k] = tv[t][k];
            N_[3 * t + k] = tn[t][k];
        }
    }
    // Ghost (2, 1): opposite 2 is edge (1, inf) shared with ghost (1, 0);
    // opposite 1 is edge (inf, 2) shared with ghost (0, 2).
    N_[3 * 1 + 0] = 3;
    N_[3 * 1 + 1] = 2;
    N_[3 * 2 + 0] = 1;
    N_[3 * 2 + 1] = 3;
    N_[3 * 3 + 0] = 2;
    N_[3 * 3 + 1] = 1;
    vtri_[0] = vtri_[1] = vtri_[2] = 0;
    for (std::uint32_t i = 0; i < 3; ++i)
        toInternal_[order[i]] = i;
    last_ = 0;

    for (std::uint32_t i = 3; i < n; ++i) {
        const std::uint32_t kept = InsertVertex(i, last_);
        toInternal_[order[i]] = kept;
        // Of points with equal x and y the first in input order is kept.
        if (kept != i && order[i] < toInput_[kept])
            toInput_[kept] = order[i];
    }
    built_ = true;
    return true;
}

std::uint32_t Triangulation::Representative(std::uint32_t i) const
{
    if (i >= toInternal_.size() || toInternal_[i] == kNone)
        return i;
    return toInput_[toInternal_[i]];
}

void Triangulation::Triangles(std::vector<std::uint32_t>& abc) const
{
    abc.clear();
    if (!built_)
        return;
    abc.reserve(TriangleCount() * 3);
    for (std::size_t t = 0; t < triCount_; ++t) {
        if (V_[3 * t + 2] == kNone)
            continue;
        for (int k = 0; k < 3; ++k)
            abc.push_back(toInput_[V_[3 * t + k]]);
    }
}

std::size_t Triangulation::TriangleCount() const
{
    if (!built_)
        return 0;
    std::size_t finite = 0;
    for (std::size_t t = 0; t < triCount_; ++t)
        finite += V_[3 * t + 2] != kNone;
    return finite;
}

bool Triangulation::FindEdge(std::uint32_t a, std::uint32_t b, std::uint32_t& t, int& e) const
{
    if (a >= vtri_.size() || vtri_[a] == kNone)
        return false;
    const std::uint32_t start = vtri_[a];
    std::uint32_t cur = start;
    do {
        int i = 0;
        while (V_[3 * cur + i] != a)
            ++i;
        if (V_[3 * cur + Next(i)] == b) {
            t = cur;
            e = Prev(i);
            return true;
        }
        cur = N_[3 * cur + Next(i)];
    } while (cur != start);
    return false;
}

void Triangulation::MarkEdge(std::uint32_t t, int e, bool on)
{
    const std::uint32_t t2 = N_[3 * t + e];
    int j = 0;
    while (N_[3 * t2 + j] != t)
        ++j;
    if (on) {
        C_[t] |= static_cast<std::uint8_t>(1u << e);
        C_[t2] |= static_cast<std::uint8_t>(1u << j);
    } else {
        C_[t] &= static_cast<std::uint8_t>(~(1u << e));
        C_[t2] &= static_cast<std::uint8_t>(~(1u << j));
    }
}

void Triangulation::Flip(std::uint32_t t, int e)
{
    // t = (p, q, s) with the flipped edge q-s opposite p; t2 = (r, s, q).
    // Afterwards t = (p, q, r) and t2 = (r, s, p).
    const std::uint32_t t2 = N_[3 * t + e];
    int j = 0;
    while (N_[3 * t2 + j] != t)
        ++j;
    const std::uint32_t p = V_[3 * t + e], q = V_[3 * t + Next(e)], s = V_[3 * t + Prev(e)];
    const std::uint32_t r = V_[3 * t2 + j];
    const std::uint32_t nA = N_[3 * t + Next(e)], nB = N_[3 * t + Prev(e)];
    const std::uint32_t nC = N_[3 * t2 + Next(j)], nD = N_[3 * t2 + Prev(j)];
    const bool cA = (C_[t] >> Next(e)) & 1, cB = (C_[t] >> Prev(e)) & 1;
    const bool cC = (C_[t2] >> Next(j)) & 1, cD = (C_[t2] >> Prev(j)) & 1;

    V_[3 * t] = p;
    V_[3 * t + 1] = q;
    V_[3 * t + 2] = r;
    N_[3 * t] = nC;
    N_[3 * t + 1] = t2;
    N_[3 * t + 2] = nB;
    C_[t] = static_cast<std::uint8_t>((cC ? 1 : 0) | (cB ? 4 : 0));
    V_[3 * t2] = r;
    V_[3 * t2 + 1] = s;
    V_[3 * t2 + 2] = p;
    N_[3 * t2] = nA;
    N_[3 * t2 + 1] = t;
    N_[3 * t2 + 2] = nD;
    C_[t2] = static_cast<std::uint8_t>((cA ? 1 : 0) | (cD ? 4 : 0));
    SetNeighbourTo(nA, t, t2);
    SetNeighbourTo(nC, t2, t);
    vtri_[p] = t;
    vtri_[q] = t;
    vtri_[r] = t2;
    vtri_[s] = t2;
}

std::uint32_t Triangulation::AddVertex(double x, double y)
{
    const auto v = static_cast<std::uint32_t>(xy_.size() / 2);
    xy_.push_back(x);
    xy_.push_back(y);
    toInput_.push_back(inputCount_ + static_cast<std::uint32_t>(added_.size()));
    vtri_.push_back(kNone);
    link_.insert(link_.end() - 1, kNone);
    return v;
}

bool Triangulation::InsertSegment(std::uint32_t i, std::uint32_t j)
{
    if (!built_)
        return false;
    const std::size_t total = inputCount_ + added_.size();
    if (i >= total || j >= total)
        return false;
    auto internal = [&](std::uint32_t k) {
        return k < inputCount_ ? toInternal_[k] : static_cast<std::uint32_t>(inputCount_ + (k - inputCount_));
    };
    return InsertSegmentInternal(internal(i), internal(j));
}

bool Triangulation::InsertSegmentInternal(std::uint32_t a0, std::uint32_t b0)
{
    // Work list of segments still to insert; collinear vertices and crossings
    // with earlier constraints split a segment into pieces.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> work{{a0, b0}};
    std::size_t guard = 0;
    while (!work.empty()) {
        if (++guard > 100000)
            return false;
        auto [a, b] = work.back();
        work.pop_back();
        if (a == b)
            continue;
        std::uint32_t t;
        int e;
        if (FindEdge(a, b, t, e)) {
            MarkEdge(t, e, true);
            continue;
        }
        const double* pa = P(a);
        const double* pb = P(b);

        // The triangle at a whose far edge the segment crosses, or a vertex
        // at a that lies on the segment.
        std::uint32_t cur = vtri_[a];
        const std::uint32_t start = cur;
        std::uint32_t x = kNone, y = kNone, onSegment = kNone;
        do {
            int ia = 0;
            while (V_[3 * cur + ia] != a)
                ++ia;
            const std::uint32_t vx = V_[3 * cur + Next(ia)], vy = V_[3 * cur + Prev(ia)];
            if (vx != kNone && vy != kNone) {
                const double ox = Orient2d(pa, pb, P(vx));
                const double oy = Orient2d(pa, pb, P(vy));
                if (ox == 0.0 && StrictlyBetween(a, b, P(vx))) {
                    onSegment = vx;
                    break;
                }
                if (oy == 0.0 && StrictlyBetween(a, b, P(vy))) {
                    onSegment = vy;
                    break;
                }
                if (ox < 0.0 && oy > 0.0) {
                    x = vx;
                    y = vy;
                    t = cur;
                    e = ia;
                    break;
                }
            }
            cur = N_[3 * cur + Next(ia)];
        } while (cur != start);
        if (onSegment != kNone) {
            work.push_back({onSegment, b});
            work.push_back({a, onSegment});
            continue;
        }
        if (x == kNone)
            return false;

        // Walk along the segment, collecting the crossed edges.
        std::deque<std::pair<std::uint32_t, std::uint32_t>> crossed;
        std::uint32_t end = b;
        bool restart = false;
        for (;;) {
            if ((C_[t] >> e) & 1) {
                // An earlier constraint x-y crosses: add their intersection
                // and split both.
                const double* px = P(x);
                const double* py = P(y);
                const double d1x = pb[0] - pa[0], d1y = pb[1] - pa[1];
                const double d2x = py[0] - px[0], d2y = py[1] - px[1];
                const double den = d1x * d2y - d1y * d2x;
                double s = den != 0.0 ? ((px[0] - pa[0]) * d1y - (px[1] - pa[1]) * d1x) / den : 0.5;
                s = std::clamp(s, 0.0, 1.0);
                const double ix = px[0] + s * d2x, iy = px[1] + s * d2y;
                // The earlier constraint is released first, so that the new
                // vertex's cavity reaches across it and the triangulation
                // stays Delaunay on both sides; its two pieces are
                // constrained again below.
                MarkEdge(t, e, false);
                std::uint32_t w = AddVertex(ix, iy);
                const std::uint32_t kept = InsertVertex(w, t);
                if (kept != w) {
                    // The crossing repeats a vertex: drop the new one.
                    xy_.resize(xy_.size() - 2);
                    toInput_.pop_back();
                    vtri_.pop_back();
                    link_.erase(link_.end() - 2);
                    w = kept;
                } else {
                    added_.push_back({ix, iy, toInput_[x], toInput_[y], s});
                }
                work.push_back({w, b});
                work.push_back({a, w});
                work.push_back({w, y});
                work.push_back({x, w});
                restart = true;
                break;
            }
            crossed.emplace_back(x, y);
            const std::uint32_t nb = N_[3 * t + e];
            int j = 0;
            while (N_[3 * nb + j] != t)
                ++j;
            const std::uint32_t z = V_[3 * nb + j];
            if (z == b)
                break;
            const double oz = Orient2d(pa, pb, P(z));
            if (oz == 0.0) {
                end = z;
                work.push_back({z, b});
                break;
            }
            // nb = (z, y, x); continue across the edge that separates a from b.
            t = nb;
            if (oz < 0.0) {
                x = z;
                e = Prev(j);
            } else {
                y = z;
                e = Next(j);
            }
        }
        if (restart)
            continue;

        // Flip the crossed edges away.
        std::vector<std::pair<std::uint32_t, std::uint32_t>> fresh;
        const double* pe = P(end);
        std::size_t flips = 0;
        const std::size_t limit = 64 * crossed.size() * crossed.size() + 1024;
        while (!crossed.empty()) {
            if (++flips > limit)
                return false;
            auto [u, w] = crossed.front();
            crossed.pop_front();
            std::uint32_t ft;
            int fe;
            if (!FindEdge(u, w, ft, fe))
                continue;
            const std::uint32_t p = V_[3 * ft + fe];
            const std::uint32_t t2 = N_[3 * ft + fe];
            int j = 0;
            while (N_[3 * t2 + j] != ft)
                ++j;
            const std::uint32_t r = V_[3 * t2 + j];
            if (Orient2d(P(p), P(u), P(r)) > 0.0 && Orient2d(P(r), P(w), P(p)) > 0.0) {
                Flip(ft, fe);
                const double op = Orient2d(pa, pe, P(p)), orr = Orient2d(pa, pe, P(r));
                if ((op < 0.0 && orr > 0.0) || (op > 0.0 && orr < 0.0))
                    crossed.emplace_back(p, r);
                else
                    fresh.emplace_back(p, r);
            } else {
                crossed.emplace_back(u, w);
            }
        }
        if (!FindEdge(a, end, t, e))
            return false;
        MarkEdge(t, e, true);

        // Restore the Delaunay property around the new edges.
        bool changed = true;
        while (changed) {
            changed = false;
            for (auto& edge : fresh) {
                std::uint32_t ft;
                int fe;
                if (!FindEdge(edge.first, edge.second, ft, fe) || ((C_[ft] >> fe) & 1))
                    continue;
                const std::uint32_t t2 = N_[3 * ft + fe];
                if (IsGhost(ft) || IsGhost(t2))
                    continue;
                int j = 0;
                while (N_[3 * t2 + j] != ft)
                    ++j;
                const std::uint32_t p = V_[3 * ft + fe], r = V_[3 * t2 + j];
                if (InCircle(P(p), P(edge.first), P(edge.second), P(r)) > 0.0) {
                    Flip(ft, fe);
                    edge = {p, r};
                    changed = true;
                }
            }
        }
    }
    return true;
}

bool Triangulation::HasEdge(std::uint32_t i, std::uint32_t j) const
{
    if (!built_ || i >= toInternal_.size() + added_.size() || j >= toInternal_.size() + added_.size())
        return false;
    auto internal = [&](std::uint32_t k) { return k < inputCount_ ? toInternal_[k] : k; };
    std::uint32_t t;
    int e;
    return FindEdge(internal(i), internal(j), t, e);
}

bool Triangulation::IsConstrained(std::uint32_t i, std::uint32_t j) const
{
    if (!built_ || i >= toInternal_.size() + added_.size() || j >= toInternal_.size() + added_.size())
        return false;
    auto internal = [&](std::uint32_t k) { return k < inputCount_ ? toInternal_[k] : k; };
    std::uint32_t t;
    int e;
    return FindEdge(internal(i), internal(j), t, e) && ((C_[t] >> e) & 1);
}

} // namespace vl::surf
