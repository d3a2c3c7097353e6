#include "DfLookup.h"

#include "DfBlend.h"
#include "DfBuild.h"
#include "DfMessages.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace vl::surf {
namespace {

// The bucket of a scaled position, clamped to 0 .. n - 1 before the
// conversion: an extent near zero makes the scale huge, and a product past
// the int range (or not a number) must not be converted.
int IndexCell(double v, int n)
{
    return !(v > 0.0) ? 0 : v >= n - 1 ? n - 1 : static_cast<int>(v);
}

inline double Cross(const double a[2], const double b[2]) { return a[0] * b[1] - a[1] * b[0]; }

// Number of usable vertices of the current TIN arrays.
std::uint32_t TinVertices(const Surface& s)
{
    return static_cast<std::uint32_t>(std::min<std::size_t>(
        s.vertex_count, std::min(s.adjacency_start.size(), s.points.size())));
}

bool IndexCurrent(const Surface& s, const TriangleIndex& idx)
{
    return idx.points == s.points.data() && idx.list == s.adjacency_list.data() &&
           idx.vertexCount == TinVertices(s) && idx.listSize == s.adjacency_list.size();
}

// Calls f(v, k) for every fan triangle of the TIN whose corners are
// vertices, in the order of the exhaustive search.
template <typename F>
void ForEachFanTriangle(const Surface& s, F&& f)
{
    const std::uint32_t n = TinVertices(s);
    std::uint32_t begin = 0;
    for (std::uint32_t v = 0; v < n; ++v) {
        const std::uint32_t end = std::min<std::size_t>(s.adjacency_start[v], s.adjacency_list.size());
        for (std::uint32_t k = begin + 1; k < end; ++k) {
            if (s.adjacency_list[k - 1] < n && s.adjacency_list[k] < n)
                f(v, k);
        }
        begin = std::max(begin, end);
    }
}

std::unique_ptr<TriangleIndex> BuildIndex(const Surface& s)
{
    auto idx = std::make_unique<TriangleIndex>();
    idx->points = s.points.data();
    idx->list = s.adjacency_list.data();
    idx->vertexCount = TinVertices(s);
    idx->listSize = s.adjacency_list.size();
    const auto& P = s.points;
    const auto& L = s.adjacency_list;
    std::size_t count = 0;
    bool first = true;
    ForEachFanTriangle(s, [&](std::uint32_t v, std::uint32_t k) {
        ++count;
        for (const std::uint32_t w : {v, L[k - 1], L[k]}) {
            if (first) {
                idx->x0 = idx->x1 = P[w].x;
                idx->y0 = idx->y1 = P[w].y;
                first = false;
            }
            idx->x0 = std::min(idx->x0, P[w].x);
            idx->x1 = std::max(idx->x1, P[w].x);
            idx->y0 = std::min(idx->y0, P[w].y);
            idx->y1 = std::max(idx->y1, P[w].y);
        }
    });
    if (count == 0)
        return idx;
    // About two triangles a cell; a long thin extent gets fewer cells across.
    const double w = idx->x1 - idx->x0, h = idx->y1 - idx->y0;
    const double cells = std::max(1.0, static_cast<double>(count) / 2.0);
    const double side = w > 0 && h > 0 ? std::sqrt(w * h / cells) : std::max(w, h) / cells;
    auto cellsAlong = [&](double extent) {
        if (!(extent > 0) || !(side > 0))
            return 1;
        return static_cast<int>(std::clamp(extent / side, 1.0, 8192.0));
    };
    idx->nx = cellsAlong(w);
    idx->ny = cellsAlong(h);
    idx->scaleX = w > 0 ? idx->nx / w : 0.0;
    idx->scaleY = h > 0 ? idx->ny / h : 0.0;
    // The same monotone mapping for boxes and queries, so that a triangle
    // whose box holds a point is listed in that point's cell.
    auto cx = [&](double x) { return IndexCell((x - idx->x0) * idx->scaleX, idx->nx); };
    auto cy = [&](double y) { return IndexCell((y - idx->y0) * idx->scaleY, idx->ny); };
    std::vector<std::uint32_t> counts(static_cast<std::size_t>(idx->nx) * idx->ny + 1, 0);
    for (int pass = 0; pass < 2; ++pass) {
        ForEachFanTriangle(s, [&](std::uint32_t v, std::uint32_t k) {
            const structDFPoint &a = P[v], &b = P[L[k - 1]], &c = P[L[k]];
            const int c0 = cx(std::min({a.x, b.x, c.x})), c1 = cx(std::max({a.x, b.x, c.x}));
            const int r0 = cy(std::min({a.y, b.y, c.y})), r1 = cy(std::max({a.y, b.y, c.y}));
            for (int r = r0; r <= r1; ++r) {
                for (int c2 = c0; c2 <= c1; ++c2) {
                    const std::size_t cell = static_cast<std::size_t>(r) * idx->nx + c2;
                    if (pass == 0)
                        ++counts[cell + 1];
                    else
                        idx->entries[counts[cell]++] = {v, k};
                }
            }
        });
        if (pass == 0) {
            for (std::size_t i = 1; i < counts.size(); ++i)
                counts[i] += counts[i - 1];
            idx->start = counts;
            idx->entries.resize(counts.back());
        }
    }
    return idx;
}

// The code of a vertex's break lines, 0 when the surface has none.
int CodeOf(const Surface& s, std::uint32_t v) { return s.BreakCount() == 0 ? 0 : s.VertexCode(v); }

// The upper 16 bits of a single-precision value held in two bytes.
double HalfFloat(const float* entry, int byteOffset)
{
    std::uint16_t half;
    std::memcpy(&half, reinterpret_cast<const unsigned char*>(entry) + byteOffset, sizeof half);
    const std::uint32_t bits = static_cast<std::uint32_t>(half) << 16;
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// The estimate at the query point from vertex `self` (index 0 to 2 among
// P3, P1, P2), whose plan difference from the point the registers hold.
double VertexEstimate(const Surface& s, const CurrentTriangle& t, int self, double planar)
{
    const structDFPoint* ring[3] = {t.p3, t.p1, t.p2};
    const std::uint32_t ids[3] = {t.v, s.adjacency_list[t.k - 1], s.adjacency_list[t.k]};
    const structDFPoint& V = *ring[self];
    const std::uint32_t id = ids[self];
    const int code = CodeOf(s, id);
    if (code == 3)
        return planar;
    const float* d = &s.derivatives[4 * static_cast<std::size_t>(id)];
    const double* diff = self == 0 ? t.d3 : self == 1 ? t.d1 : t.d2;
    const double dx = diff[0], dy = diff[1];
    if (code == 2) {
        const bool second = break_side_test(id, ids[(self + 1) % 3], ids[(self + 2) % 3]) != 0;
        return second ? V.z - d[2] * dx - d[3] * dy : V.z - d[0] * dx - d[1] * dy;
    }
    double e = V.z - d[0] * dx - d[1] * dy;
    if (engine().lookup.derivativeOrder > 1)
        e += HalfFloat(d, 10) * dx * dx + HalfFloat(d, 12) * dx * dy + HalfFloat(d, 14) * dy * dy;
    return e;
}

} // namespace

void set_lookup_settings(const LookupSettings& settings)
{
    Engine& e = engine();
    e.lookup = settings;
    e.gridModeBoxShown = false;
}

int test_fan_triangle(std::uint32_t v, std::uint32_t k, const structDFPoint& p)
{
    Engine& e = engine();
    const Surface& s = *e.current;
    const structDFPoint& P3 = s.points[v];
    const structDFPoint& P1 = s.points[s.adjacency_list[k - 1]];
    const structDFPoint& P2 = s.points[s.adjacency_list[k]];
    const double d3[2] = {P3.x - p.x, P3.y - p.y};
    const double d1[2] = {P1.x - p.x, P1.y - p.y};
    const double d2[2] = {P2.x - p.x, P2.y - p.y};
    const double w3 = Cross(d1, d2);
    if (w3 < 0)
        return 0;
    const double w1 = Cross(d2, d3);
    if (w1 < 0)
        return 0;
    const double w2 = Cross(d3, d1);
    if (w2 < 0)
        return 0;
    const double total = w1 + w2 + w3;
    if (!(total > 0))
        return 0;
    CurrentTriangle& t = e.tri;
    t.v = v;
    t.k = k;
    t.p3 = &P3;
    t.p1 = &P1;
    t.p2 = &P2;
    std::copy(d3, d3 + 2, t.d3);
    std::copy(d1, d1 + 2, t.d1);
    std::copy(d2, d2 + 2, t.d2);
    t.w3 = w3;
    t.w1 = w1;
    t.w2 = w2;
    t.total = total;
    return 1;
}

double interpolate_in_triangle()
{
    Engine& e = engine();
    Surface& s = *e.current;
    const CurrentTriangle& t = e.tri;
    const double b3 = t.w3 / t.total, b1 = t.w1 / t.total, b2 = 1.0 - (b3 + b1);
    if (e.lookup.derivativeOrder != 0 && s.derivatives.empty())
        estimate_derivatives();
    const double planar = b3 * t.p3->z + b1 * t.p1->z + b2 * t.p2->z;
    if (e.lookup.derivativeOrder == 0 || s.derivatives.size() < 4 * static_cast<std::size_t>(TinVertices(s)))
        return planar;
    const double b[3] = {b3, b1, b2};
    double w[3];
    const int blend = e.lookup.blendType;
    const double product = b3 * b1 * b2;
    for (int i = 0; i < 3; ++i) {
        const double bi = b[i], bj = b[(i + 1) % 3], bk = b[(i + 2) % 3];
        if (blend <= 0)
            w[i] = bi;
        else if (blend == 1)
            w[i] = bi * bi * (3.0 - 2.0 * bi) + 2.0 * product;
        else
            w[i] = bi * bi * bi * (10.0 - 15.0 * bi + 6.0 * bi * bi) + 10.0 * product * (bi - bi * bi + bj * bk);
    }
    double z = 0.0;
    for (int i = 0; i < 3; ++i)
        z += w[i] * VertexEstimate(s, t, i, planar);
    return z;
}

int locate_in_tin(structDFPoint& p)
{
    Engine& e = engine();
    Surface& s = *e.current;
    if (!s.HasTin() || TinVertices(s) < 2)
        return 0;
    if (!s.index || !IndexCurrent(s, *s.index))
        s.index = BuildIndex(s);
    const TriangleIndex& idx = *s.index;
    if (idx.entries.empty() || !(p.x >= idx.x0 && p.x <= idx.x1 && p.y >= idx.y0 && p.y <= idx.y1))
        return 0;
    const int cx = IndexCell((p.x - idx.x0) * idx.scaleX, idx.nx);
    const int cy = IndexCell((p.y - idx.y0) * idx.scaleY, idx.ny);
    const std::size_t cell = static_cast<std::size_t>(cy) * idx.nx + cx;
    for (std::uint32_t i = idx.start[cell]; i < idx.start[cell + 1]; ++i) {
        if (test_fan_triangle(idx.entries[i].apex, idx.entries[i].position, p)) {
            p.z = interpolate_in_triangle();
            return 1;
        }
    }
    return 0;
}

int z_at_point(structDFPoint& p)
{
    Engine& e = engine();
    if (e.lookup.optionBits & 2u)
        return blended_planes_z(p);
    p.z = e.lookup.noHitElevation;
    if (e.lookup.lookupMode == 2) {
        Surface* source = e.current;
        if (!source->tgrid)
            return 0;
        const int order = e.lookup.derivativeOrder;
        e.current = source->tgrid.get();
        e.lookup.derivativeOrder = 0;
        const int found = locate_in_tin(p);
        e.current = source;
        e.lookup.derivativeOrder = order;
        return found;
    }
    if (e.lookup.lookupMode == 1) {
        // One box for the operation that chose the grid, not one a lookup.
        if (!e.gridModeBoxShown) {
            e.gridModeBoxShown = true;
            show_message_box(message_text(21914, "Error 234PGHED"), kBoxExclamation);
        }
        return grid_z_at_point(p);
    }
    return locate_in_tin(p);
}

const std::uint32_t* build_lowest_neighbour_table()
{
    Engine& e = engine();
    release_lowest_neighbour_table();
    const Surface& s = *e.current;
    const std::uint32_t n = TinVertices(s);
    if (!s.HasTin() || n == 0)
        return nullptr;
    e.lowestNeighbour.assign(n, 0);
    std::size_t i = 0;
    for (std::uint32_t v = 0; v < n; ++v) {
        const std::size_t end = std::min<std::size_t>(s.adjacency_start[v], s.adjacency_list.size());
        std::uint32_t lowest = i < s.adjacency_list.size() ? s.adjacency_list[i] : 0;
        for (; i < end; ++i)
            lowest = std::min(lowest, s.adjacency_list[i]);
        e.lowestNeighbour[v] = lowest;
    }
    e.lowestNeighbourBuilt = true;
    return e.lowestNeighbour.data();
}

void release_lowest_neighbour_table()
{
    Engine& e = engine();
    std::vector<std::uint32_t>().swap(e.lowestNeighbour);
    e.lowestNeighbourBuilt = false;
}

// ---- Grid ----------------------------------------------------------------------

int grid_z_at_point(structDFPoint& p)
{
    Engine& e = engine();
    const Surface& s = *e.current;
    e.gridLookupFlag = 1;
    if (s.grid.empty() || s.grid_nx < 1 || s.grid_ny < 1)
        return 0;
    if (!(p.y >= s.grid_ymin && p.y <= s.grid_ymax && p.x >= s.grid_xmin && p.x <= s.grid_xmax))
        return 0;
    const double u = (p.x - s.grid_xmin) / s.grid_cell_x, r = (p.y - s.grid_ymin) / s.grid_cell_y;
    // Node numbers that do not fit an int (a broken grid record) find
    // nothing rather than being cut to an undefined integer.
    const double limit = static_cast<double>(std::numeric_limits<int>::max() - 2);
    if (!(u >= 0.0 && u < limit && r >= 0.0 && r < limit))
        return 0;
    const int nx = s.grid_nx, ny = s.grid_ny;
    const std::size_t columns = static_cast<std::size_t>(nx) + 1;
    if (s.grid.size() < columns * (static_cast<std::size_t>(ny) + 1))
        return 0;
    const float none = no_value();
    auto exists = [&](int i, int j) { return i >= 0 && j >= 0 && i <= nx && j <= ny; };
    auto node = [&](int i, int j) { return s.grid[static_cast<std::size_t>(j) * columns + i]; };
    auto has = [&](int i, int j) { return exists(i, j) && node(i, j) != none; };
    const int method = e.lookup.gridMethod;
    if (method == 0) {
        const int i = static_cast<int>(u + 0.5), j = static_cast<int>(r + 0.5);
        if (has(i, j)) {
            p.z = node(i, j);
            return 1;
        }
        if (!e.lookup.gapFilling)
            return 0;
        const int around[4][2] = {{i - 1, j}, {i, j - 1}, {i + 1, j}, {i, j + 1}};
        for (const auto& n : around) {
            if (has(n[0], n[1])) {
                p.z = node(n[0], n[1]);
                return 1;
            }
        }
        return 0;
    }
    if (method < 1 || method > 4)
        return 0;
    int i = static_cast<int>(u), j = static_cast<int>(r);
    // A point on the upper limits lies in the last cell.
    i = std::min(i, nx - 1);
    j = std::min(j, ny - 1);
    const double fu = u - i, fr = r - j;
    const bool hd = has(i, j), hc = has(i + 1, j), ha = has(i, j + 1), hb = has(i + 1, j + 1);
    double d = hd ? node(i, j) : 0.0, c = hc ? node(i + 1, j) : 0.0;
    double a = ha ? node(i, j + 1) : 0.0, b = hb ? node(i + 1, j + 1) : 0.0;
    if (!(hd && hc && ha && hb)) {
        if (!e.lookup.gapFilling)
            return 0;
        const int present = (hd ? 1 : 0) | (hc ? 2 : 0) | (ha ? 4 : 0) | (hb ? 8 : 0);
        switch (present) {
        case 0: return 0;
        case 1: c = a = b = d; break;
        case 2: d = a = b = c; break;
        case 4: d = c = b = a; break;
        case 8: d = c = a = b; break;
        case 1 | 2: a = d; b = c; break;
        case 1 | 4: c = d; b = a; break;
        case 2 | 8: d = c; a = b; break;
        case 4 | 8: d = a; c = b; break;
        case 2 | 4: d = b = (c + a) / 2; break;
        case 1 | 8: c = a = (d + b) / 2; break;
        case 1 | 2 | 4: b = c + a - d; break;
        case 1 | 2 | 8: a = d + b - c; break;
        case 1 | 4 | 8: c = d + b - a; break;
        case 2 | 4 | 8: d = c + a - b; break;
        default: break;
        }
    }
    if (method == 1) {
        const double twist = d + b - c - a;
        p.z = d + fu * (c - d) + fr * (a - d + fu * twist);
        return 1;
    }
    // Corner slopes, each twice the slope per cell.
    double I = 2 * (c - d), H = 2 * (b - a), J = 2 * (b - c), K = 2 * (a - d);
    const double h = has(i - 1, j) ? c - node(i - 1, j) : I;
    const double g = has(i - 1, j + 1) ? b - node(i - 1, j + 1) : H;
    const double f = has(i, j - 1) ? a - node(i, j - 1) : K;
    const double ee = has(i + 1, j - 1) ? b - node(i + 1, j - 1) : J;
    if (i < nx - 1) {
        if (has(i + 2, j))
            I = node(i + 2, j) - d;
        if (has(i + 2, j + 1))
            H = node(i + 2, j + 1) - a;
    }
    if (j < ny - 1) {
        if (has(i, j + 2))
            K = node(i, j + 2) - d;
        if (has(i + 1, j + 2))
            J = node(i + 1, j + 2) - c;
    }
    const double u2 = fu * fu, r2 = fr * fr;
    if (method == 2) {
        p.z = d + fr * (a - d + (f - K) / 3) + r2 * ((K - f) / 3) + fu * (c - d + (h - I) / 3) + u2 * ((I - h) / 3) +
              fu * fr * (d - c - a + b + (I - H + K - J + ee - f + g - h) / 3) + fu * r2 * ((J - K - ee + f) / 3) +
              u2 * fr * ((H - I - g + h) / 3);
        return 1;
    }
    const double u3 = u2 * fu, r3 = r2 * fr;
    p.z = d + fr * (f / 2) + r2 * (3 * (a - d) - f - K / 2) + r3 * (2 * (d - a) + (f + K) / 2) + fu * (h / 2) +
          u2 * (3 * (c - d) - h - I / 2) + u3 * (2 * (d - c) + (h + I) / 2) +
          fu * fr * (a - b + c - d + (ee - f + g - h) / 2) + fu * r2 * (3 * (d - c - a + b) + f - ee + (K - J) / 2) +
          fu * r3 * (2 * (a - b + c - d) + (ee + J - f - K) / 2) + u2 * fr * (3 * (d - c - a + b) + h - g + (I - H) / 2) +
          u3 * fr * (2 * (a - b + c - d) + (g + H - h - I) / 2);
    return 1;
}

} // namespace vl::surf
