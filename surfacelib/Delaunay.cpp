#include "Delaunay.h"

#include "Predicates.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <deque>
#include <utility>

namespace vl::surf {
namespace {

constexpr std::uint32_t kNone = Triangulation::kNone;
// Most vertices one segment may add where it crosses earlier constraints.
constexpr std::size_t kMaxCrossingsPerSegment = 256;
inline int Next(int k) { return k == 2 ? 0 : k + 1; }
inline int Prev(int k) { return k == 0 ? 2 : k - 1; }

// One level of the Hilbert curve as a table. The state says how the lower
// levels' coordinates are transformed (bit 0: x and y swapped, bit 1: both
// complemented); the transforms commute, so the state changes by XOR. Entry
// (state, x bit, y bit) holds the quadrant's position along the curve (bits
// 0-1) and the next state (bits 2-3).
constexpr std::array<std::uint8_t, 16> MakeHilbertTable()
{
    std::array<std::uint8_t, 16> table{};
    for (int state = 0; state < 4; ++state) {
        for (int bx = 0; bx < 2; ++bx) {
            for (int by = 0; by < 2; ++by) {
                int t = bx, u = by;
                if (state & 2) {
                    t ^= 1;
                    u ^= 1;
                }
                if (state & 1)
                    std::swap(t, u);
                const int q = (3 * t) ^ u;
                int next = state;
                if (u == 0) {
                    if (t == 1)
                        next ^= 2;
                    next ^= 1;
                }
                table[(state << 2) | (bx << 1) | by] = static_cast<std::uint8_t>(q | (next << 2));
            }
        }
    }
    return table;
}
constexpr std::array<std::uint8_t, 16> kHilbert = MakeHilbertTable();

// Position along the Hilbert curve of the given order (bits per axis) of the
// cell (x, y).
std::uint32_t HilbertIndex(std::uint32_t x, std::uint32_t y, int order)
{
    std::uint32_t d = 0, state = 0;
    for (int i = order - 1; i >= 0; --i) {
        const std::uint8_t entry = kHilbert[(state << 2) | (((x >> i) & 1u) << 1) | ((y >> i) & 1u)];
        d = (d << 2) | (entry & 3u);
        state = entry >> 2;
    }
    return d;
}

// Stable sort of 64-bit values by their bits from `low` up, least
// significant digit first.
void RadixSort(std::vector<std::uint64_t>& v, int low, int high)
{
    std::vector<std::uint64_t> tmp(v.size());
    for (int shift = low; shift < high; shift += 11) {
        std::array<std::size_t, 2049> count{};
        for (const std::uint64_t x : v)
            ++count[((x >> shift) & 2047u) + 1];
        for (std::size_t i = 1; i < count.size(); ++i)
            count[i] += count[i - 1];
        for (const std::uint64_t x : v)
            tmp[count[(x >> shift) & 2047u]++] = x;
        v.swap(tmp);
    }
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
    // Cells a few times finer than the spacing of the points are enough to
    // order them.
    int bits = 4;
    while (bits < 16 && (std::uint64_t{1} << (2 * bits)) < 16 * static_cast<std::uint64_t>(n))
        ++bits;
    // A point's cell from its offset as a fraction of the span: the fraction
    // stays within [0, 1] for any span, sub-normal or overflowing (1 / span
    // may not be finite), and a fraction that is not a number (a zero or
    // infinite span) falls into the first cell.
    const double cells = static_cast<double>((1u << bits) - 1);
    auto cellOf = [&](double offset) {
        const double t = offset / span * cells;
        return t >= 1.0 ? static_cast<std::uint32_t>(std::min(t, cells)) : 0u;
    };
    int rounds = 0;
    while (rounds < 30 && (std::uint64_t{64} << rounds) < n)
        ++rounds;
    // Key: round, then position along the curve; the point's number in the
    // low bits, where the (stable) sort keeps it in input order.
    constexpr int kIndexBits = 27;
    std::vector<std::uint32_t> order(n);
    std::uint64_t state = 0x2545F4914F6CDD1Dull;
    auto keyOf = [&](std::uint32_t i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        // Round r (counted from the last) with probability 2^-(r+1).
        const int fromLast = std::min(rounds, std::countr_zero(state | (std::uint64_t{1} << 40)));
        const std::size_t k = static_cast<std::size_t>(i) * stride;
        const std::uint32_t cx = cellOf(xy[k] - minX);
        const std::uint32_t cy = cellOf(xy[k + 1] - minY);
        return (static_cast<std::uint64_t>(rounds - fromLast) << (2 * bits)) | HilbertIndex(cx, cy, bits);
    };
    const int keyBits = 2 * bits + 5;
    if (n < (1u << kIndexBits)) {
        std::vector<std::uint64_t> keys(n);
        for (std::uint32_t i = 0; i < n; ++i)
            keys[i] = (keyOf(i) << kIndexBits) | i;
        RadixSort(keys, kIndexBits, kIndexBits + keyBits);
        for (std::uint32_t i = 0; i < n; ++i)
            order[i] = static_cast<std::uint32_t>(keys[i] & ((1u << kIndexBits) - 1));
    } else {
        std::vector<std::pair<std::uint64_t, std::uint32_t>> keys(n);
        for (std::uint32_t i = 0; i < n; ++i)
            keys[i] = {keyOf(i), i};
        std::sort(keys.begin(), keys.end());
        for (std::uint32_t i = 0; i < n; ++i)
            order[i] = keys[i].second;
    }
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

__attribute__((always_inline)) inline bool Triangulation::InConflict(std::uint32_t t, const double* p) const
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
    // Visibility walk; the edge just crossed is not tested again, and the
    // edges are tried from a random one on, so that the walk cannot cycle.
    std::uint32_t from = kNone;
    for (;;) {
        const std::uint32_t* v = &V_[3 * t];
        if (v[2] == kNone) {
            if (Orient2d(P(v[0]), P(v[1]), p) > 0.0)
                return t;
            from = t;
            t = N_[3 * t + 2];
            continue;
        }
        const int r = static_cast<int>(Random3());
        bool moved = false;
        for (int k = 0; k < 3; ++k) {
            const int e = r + k < 3 ? r + k : r + k - 3;
            const std::uint32_t nb = N_[3 * t + e];
            if (nb == from)
                continue;
            if (Orient2d(P(v[Next(e)]), P(v[Prev(e)]), p) < 0.0) {
                from = t;
                t = nb;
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
        C_.resize(grown);
        stamp_.resize(grown);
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
        for (std::size_t i = 0; i < triCount_; ++i)
            stamp_[i] = 0;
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
    // The new triangle whose boundary edge starts at a vertex: a short list
    // searched directly, sorted first when the cavity is large.
    links_.clear();
    auto linkOf = [&](std::uint32_t x) {
        if (links_.size() <= 24) {
            for (const auto& l : links_)
                if (l.first == x)
                    return l.second;
            return kNone;
        }
        return std::lower_bound(links_.begin(), links_.end(), std::make_pair(x, std::uint32_t{0}))->second;
    };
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
        links_.emplace_back(b.u, t);
    }
    if (links_.size() > 24)
        std::sort(links_.begin(), links_.end());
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
    toInternal_.clear();
    merged_.clear();
    if (n < 3)
        return false;

    std::vector<std::uint32_t> order = InsertionOrder(xy, n, stride);
    auto at = [&](std::uint32_t input) { return xy + static_cast<std::size_t>(input) * stride; };

    // Crossings of constraints closer than this to a vertex snap to it: a
    // ten-millionth of the extent of the points.
    {
        double minX = xy[0], maxX = xy[0], minY = xy[1], maxY = xy[1];
        for (std::uint32_t i = 1; i < n; ++i) {
            minX = std::min(minX, at(i)[0]);
            maxX = std::max(maxX, at(i)[0]);
            minY = std::min(minY, at(i)[1]);
            maxY = std::max(maxY, at(i)[1]);
        }
        snap_ = 1e-7 * std::max(maxX - minX, maxY - minY);
    }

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
    xy_.reserve(2 * static_cast<std::size_t>(n));
    for (std::uint32_t i = 0; i < n; ++i) {
        xy_.push_back(at(order[i])[0]);
        xy_.push_back(at(order[i])[1]);
    }
    vtri_.assign(n, kNone);
    // A triangulation of n points closed at infinity has 2 n - 4 triangles.
    const std::size_t expected = 2 * static_cast<std::size_t>(n) + 4;
    V_.resize(3 * expected);
    N_.resize(3 * expected);
    C_.resize(expected);
    stamp_.resize(expected);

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
    last_ = 0;

    for (std::uint32_t i = 3; i < n; ++i) {
        const std::uint32_t kept = InsertVertex(i, last_);
        if (kept != i) {
            // Of points with equal x and y the first in input order is kept.
            merged_.emplace_back(order[i], kept);
            if (order[i] < toInput_[kept]) {
                merged_.emplace_back(toInput_[kept], kept);
                toInput_[kept] = order[i];
            }
        }
    }
    built_ = true;
    return true;
}

const std::vector<std::uint32_t>& Triangulation::InternalOf() const
{
    // Made when first asked for: the triangulation itself never needs it.
    if (toInternal_.empty() && inputCount_ > 0) {
        toInternal_.assign(inputCount_, kNone);
        for (std::uint32_t v = 0; v < vtri_.size() && v < toInput_.size(); ++v) {
            if (vtri_[v] != kNone && toInput_[v] < inputCount_)
                toInternal_[toInput_[v]] = v;
        }
        for (const auto& [input, kept] : merged_)
            toInternal_[input] = kept;
    }
    return toInternal_;
}

std::uint32_t Triangulation::Representative(std::uint32_t i) const
{
    if (!built_ || i >= inputCount_ || InternalOf()[i] == kNone)
        return i;
    return toInput_[InternalOf()[i]];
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
        return k < inputCount_ ? InternalOf()[k] : k;
    };
    return InsertSegmentInternal(internal(i), internal(j));
}

bool Triangulation::InsertSegmentInternal(std::uint32_t a0, std::uint32_t b0)
{
    // Work list of segments still to insert; collinear vertices and crossings
    // with earlier constraints split a segment into pieces.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> work{{a0, b0}};
    std::size_t guard = 0, steiner = 0;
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
                // A crossing within the snap distance of an end of either
                // segment goes through that end instead: inexact crossing
                // points next to a vertex would otherwise breed ever closer
                // crossings there.
                std::uint32_t w = kNone;
                double best = snap_;
                for (const std::uint32_t end4 : {a, b, x, y}) {
                    const double d = std::hypot(P(end4)[0] - ix, P(end4)[1] - iy);
                    if (d <= best) {
                        best = d;
                        w = end4;
                    }
                }
                if (w == kNone) {
                    if (++steiner > kMaxCrossingsPerSegment)
                        return false;
                    w = AddVertex(ix, iy);
                    const std::uint32_t kept = InsertVertex(w, t);
                    if (kept != w) {
                        // The crossing repeats a vertex: drop the new one.
                        xy_.resize(xy_.size() - 2);
                        toInput_.pop_back();
                        vtri_.pop_back();
                        w = kept;
                    } else {
                        added_.push_back({ix, iy, toInput_[x], toInput_[y], s});
                    }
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
    if (!built_ || i >= inputCount_ + added_.size() || j >= inputCount_ + added_.size())
        return false;
    auto internal = [&](std::uint32_t k) { return k < inputCount_ ? InternalOf()[k] : k; };
    std::uint32_t t;
    int e;
    return FindEdge(internal(i), internal(j), t, e);
}

bool Triangulation::IsConstrained(std::uint32_t i, std::uint32_t j) const
{
    if (!built_ || i >= inputCount_ + added_.size() || j >= inputCount_ + added_.size())
        return false;
    auto internal = [&](std::uint32_t k) { return k < inputCount_ ? InternalOf()[k] : k; };
    std::uint32_t t;
    int e;
    return FindEdge(internal(i), internal(j), t, e) && ((C_[t] >> e) & 1);
}

} // namespace vl::surf
