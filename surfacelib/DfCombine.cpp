/*
 * Combines one or two surfaces by an arithmetic operation and puts most results in the engine's
 * dot surface. combine_surfaces is the entry: it picks a path by code, kind and the data the
 * operands hold, then runs the point, grid or slope worker and installs what comes back. The
 * workers fill a separate result, so dot is replaced only after they finish. apply_operation turns
 * a pair of elevations into one, and the no-value mark stands for a missing elevation throughout.
 * Lookups work on engine().current and the engine's lookup settings, so code that switches these
 * restores them, and releases the lowest-neighbour table around a switch.
 */
#include "DfCombine.h"

#include "DfBuild.h"
#include "DfCadHost.h"
#include "DfLookup.h"
#include "DfMerge.h"
#include "DfMessages.h"
#include "DfSurfaceStore.h"
#include "DfText.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace vl::surf {

// The single-precision mark widened to double. Widening is exact, so a z set from this can be
// tested with ==, and cast back to float it is again the mark that grids store.
double no_value_z() { return static_cast<double>(no_value()); }

namespace {

// Degrees in a radian, 180 / pi.
constexpr double kDegrees = 57.29577951308232;

// The text is passed through "%s", so a percent sign inside a message is printed and not read as a
// format.
void Print(int number, const char* text) { cad_printf("%s", message_text(number, text).c_str()); }

// Whether two grids lie on the same nodes: counts and limits equal bit for
// bit.
bool SameGrid(const Surface& a, const Surface& b)
{
    // Comparing bytes is stricter than ==: limits that differ by one rounding step, or 0.0 against
    // -0.0, count as different grids. Node k of one grid may then be paired with node k of the
    // other without a lookup.
    return a.grid_nx == b.grid_nx && a.grid_ny == b.grid_ny &&
           std::memcmp(&a.grid_xmin, &b.grid_xmin, sizeof(double)) == 0 &&
           std::memcmp(&a.grid_ymin, &b.grid_ymin, sizeof(double)) == 0 &&
           std::memcmp(&a.grid_xmax, &b.grid_xmax, sizeof(double)) == 0 &&
           std::memcmp(&a.grid_ymax, &b.grid_ymax, sizeof(double)) == 0;
}

// The grid counts are cells, so there is one more node than cells each way: 4 by 3 cells have 5 *
// 4 = 20 nodes.
std::size_t NodeCount(const Surface& s)
{
    // A negative count would turn into a huge size in the conversion below.
    if (s.grid_nx < 0 || s.grid_ny < 0)
        return 0;
    // Each factor is widened before the product, so large grids do not overflow int.
    return (static_cast<std::size_t>(s.grid_nx) + 1) * (static_cast<std::size_t>(s.grid_ny) + 1);
}

// Kinds whose operation takes a second value.
bool evaluatesBoth(int kind) { return kind == kKindTwo || kind == kKindOptional; }

// Loose points count only when there is no grid beside them; a TIN counts either way. A surface
// with points and a grid but no TIN is therefore treated as a grid.
bool HasPointData(const Surface& s) { return s.HasTin() || (!s.points.empty() && s.grid.empty()); }
bool HasGridData(const Surface& s) { return !s.grid.empty(); }

// Makes `s` current for a call, then the previous current surface again.
template <typename F>
auto WithCurrent(Surface& s, F&& f)
{
    Engine& e = engine();
    Surface* before = e.current;
    // The table is released before and after the call, so that one built for one surface is not
    // used with the other.
    release_lowest_neighbour_table();
    e.current = &s;
    auto r = f();
    release_lowest_neighbour_table();
    e.current = before;
    return r;
}

// The grid nodes with a value become the surface's points, row by row.
void GridToPoints(Surface& s)
{
    // Nodes are stored row by row from the lower limits. With 5 columns, node 12 is row 2, column
    // 2, and lies two cells from both minimum limits.
    const float none = no_value();
    const std::size_t columns = static_cast<std::size_t>(s.grid_nx) + 1;
    const std::size_t nodes = std::min(NodeCount(s), s.grid.size());
    std::vector<structDFPoint> points;
    points.reserve(nodes);
    for (std::size_t k = 0; k < nodes; ++k) {
        if (s.grid[k] == none)
            continue;
        const std::size_t r = k / columns, c = k % columns;
        points.push_back({s.grid_xmin + static_cast<double>(c) * s.grid_cell_x,
                          s.grid_ymin + static_cast<double>(r) * s.grid_cell_y, static_cast<double>(s.grid[k])});
    }
    // The grid itself stays in the surface; callers that test s.grid afterwards still find it
    // there.
    s.points = std::move(points);
    s.vertex_count = s.point_count = static_cast<std::uint32_t>(s.points.size());
    // The nodes replace whatever points, TIN and break lines it had.
    std::vector<std::uint32_t>().swap(s.adjacency_start);
    std::vector<std::uint32_t>().swap(s.adjacency_list);
    std::vector<std::uint8_t>().swap(s.vertex_flags);
    std::vector<std::uint32_t>().swap(s.break_vertices);
    std::vector<std::uint32_t>().swap(s.break_list);
    // Called after the arrays are emptied, so that it sees the surface without its former TIN.
    on_tin_changed(s);
}

void PointExtents(Surface& s)
{
    // With no points the stored extents are left as they were.
    if (s.points.empty())
        return;
    s.point_min = s.point_max = s.points[0];
    for (const structDFPoint& p : s.points)
        widen_extents(s, p);
}

// The index of the point with exactly p's x and y among points sorted by y
// then x, or -1.
long FindSorted(const std::vector<structDFPoint>& points, std::size_t n, const structDFPoint& p)
{
    // Only the first n points are searched, and they must be in the comparison's order, y before
    // x. The search finds the first point not below p, and exact equality then decides: a point
    // off by one rounding step is not found.
    auto it = std::lower_bound(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(n), p,
                               [](const structDFPoint& a, const structDFPoint& b) {
                                   return a.y < b.y || (a.y == b.y && a.x < b.x);
                               });
    if (it != points.begin() + static_cast<std::ptrdiff_t>(n) && it->x == p.x && it->y == p.y)
        return it - points.begin();
    return -1;
}

// The elevation of the current surface at p (planar while its triangulated
// grid is built).
bool LookUp(structDFPoint& p)
{
    // On a hit p.z holds the elevation found. The derivative order is changed for this one call
    // and put back, so the caller's setting survives.
    Engine& e = engine();
    const int order = e.lookup.derivativeOrder;
    if (e.current->flags & kFlagTgridBuilt)
        e.lookup.derivativeOrder = 0;
    const bool hit = z_at_point(p) != 0;
    e.lookup.derivativeOrder = order;
    return hit;
}

// One segment of a break line: its end vertices in increasing order.
struct Segment {
    // The fixed order makes a segment the same whichever way its break line runs.
    std::uint32_t a, b;
};

// break_list holds where each line starts in break_vertices; a line ends where the next starts,
// the last at the end of the array. With starts {0, 3} and vertices {5, 2, 2, 7, 9} the segments
// are 2-5 and 7-9: 2-2 has no length and 2-7 would join two lines.
std::vector<Segment> BreakSegments(const Surface& s)
{
    std::vector<Segment> out;
    const std::size_t lines = s.break_list.size();
    for (std::size_t line = 0; line < lines; ++line) {
        const std::size_t lo = s.break_list[line];
        const std::size_t hi = line + 1 < lines ? s.break_list[line + 1] : s.break_vertices.size();
        for (std::size_t k = lo; k + 1 < hi && k + 1 < s.break_vertices.size(); ++k) {
            std::uint32_t a = s.break_vertices[k], b = s.break_vertices[k + 1];
            if (a > b)
                std::swap(a, b);
            // b is the larger number after the swap, so this one test bounds both vertices.
            if (a != b && b < s.points.size())
                out.push_back({a, b});
        }
    }
    return out;
}

// The second surface's break-line segments in buckets of a regular grid,
// so that each first-surface segment is tested only against those whose
// plan box meets its own.
class SegmentBuckets {
public:
    // Keeps references to both vectors, so they must outlive the object and stay unchanged. The
    // cells are filled in two passes over the segments, one to count and one to store, which gives
    // one flat entries_ array in place of a vector for each cell.
    SegmentBuckets(const std::vector<Segment>& segments, const std::vector<structDFPoint>& points)
        : segments_(segments), points_(points)
    {
        if (segments.empty())
            return;
        x0_ = y0_ = HUGE_VAL;
        double x1 = -HUGE_VAL, y1 = -HUGE_VAL;
        for (const Segment& s : segments)
            for (std::uint32_t v : {s.a, s.b}) {
                x0_ = std::min(x0_, points[v].x);
                y0_ = std::min(y0_, points[v].y);
                x1 = std::max(x1, points[v].x);
                y1 = std::max(y1, points[v].y);
            }
        const double side = std::max(1.0, std::sqrt(static_cast<double>(segments.size())));
        // About as many cells as segments: 100 segments give 10 by 10 cells. The cap of 1024 a
        // side bounds the memory.
        n_ = static_cast<int>(std::min(1024.0, side));
        // When the segments have no extent along an axis the scale is 0, which avoids a division
        // by zero and puts them in the first cell of that axis.
        sx_ = x1 > x0_ ? n_ / (x1 - x0_) : 0.0;
        sy_ = y1 > y0_ ? n_ / (y1 - y0_) : 0.0;
        std::vector<std::uint32_t> count(static_cast<std::size_t>(n_) * n_ + 1, 0);
        auto each = [&](std::size_t i, auto&& f) {
            int c0, c1, r0, r1;
            Cells(points[segments[i].a], points[segments[i].b], c0, c1, r0, r1);
            for (int r = r0; r <= r1; ++r)
                for (int c = c0; c <= c1; ++c)
                    f(static_cast<std::size_t>(r) * n_ + c);
        };
        // Counts are stored one place up, so that the running sum below turns them into start
        // positions: cells holding 2, 0 and 3 entries give starts 0, 2, 2 and the total 5.
        for (std::size_t i = 0; i < segments.size(); ++i)
            each(i, [&](std::size_t cell) { ++count[cell + 1]; });
        for (std::size_t k = 1; k < count.size(); ++k)
            count[k] += count[k - 1];
        // start_ is copied before the second pass, because that pass moves the positions in count
        // forward as it stores entries.
        start_ = count;
        entries_.resize(count.back());
        for (std::size_t i = 0; i < segments.size(); ++i)
            each(i, [&](std::size_t cell) { entries_[count[cell]++] = static_cast<std::uint32_t>(i); });
        // A segment lies in several cells, so Query marks those it has already given out. Zero
        // means not yet seen, as the first query's stamp is 1.
        seen_.assign(segments.size(), 0);
    }

    // The segments whose cells the box of p-q meets, in increasing order.
    void Query(const structDFPoint& p, const structDFPoint& q, std::vector<std::uint32_t>& out)
    {
        out.clear();
        if (segments_.empty())
            return;
        // A new stamp makes the earlier marks stale at once, without clearing seen_ for each
        // query.
        ++stamp_;
        int c0, c1, r0, r1;
        Cells(p, q, c0, c1, r0, r1);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) {
                const std::size_t cell = static_cast<std::size_t>(r) * n_ + c;
                for (std::uint32_t k = start_[cell]; k < start_[cell + 1]; ++k) {
                    const std::uint32_t i = entries_[k];
                    if (seen_[i] != stamp_) {
                        seen_[i] = stamp_;
                        out.push_back(i);
                    }
                }
            }
        // Sorting makes the order of the crossings follow the segment numbers and not the cell
        // layout.
        std::sort(out.begin(), out.end());
    }

private:
    // The range is tested before the cast, since casting a double far outside int's range is
    // undefined. A value of exactly n_, from a point on the upper limit, goes to the last cell.
    int Clamp(double v) const { return v < 0 ? 0 : v >= n_ ? n_ - 1 : static_cast<int>(v); }
    void Cells(const structDFPoint& p, const structDFPoint& q, int& c0, int& c1, int& r0, int& r1) const
    {
        // A cell more on each side, so that crossings within the coordinate
        // tolerance of a cell edge are not missed.
        c0 = Clamp((std::min(p.x, q.x) - x0_) * sx_) - 1;
        c1 = Clamp((std::max(p.x, q.x) - x0_) * sx_) + 1;
        r0 = Clamp((std::min(p.y, q.y) - y0_) * sy_) - 1;
        r1 = Clamp((std::max(p.y, q.y) - y0_) * sy_) + 1;
        // The extra cell can step over the edge of the grid, so the ranges are cut back to 0 to n_
        // - 1.
        c0 = std::max(c0, 0);
        r0 = std::max(r0, 0);
        c1 = std::min(c1, n_ - 1);
        r1 = std::min(r1, n_ - 1);
    }
    const std::vector<Segment>& segments_;
    const std::vector<structDFPoint>& points_;
    double x0_ = 0, y0_ = 0, sx_ = 0, sy_ = 0;
    int n_ = 1;
    std::vector<std::uint32_t> start_, entries_, seen_;
    std::uint32_t stamp_ = 0;
};

} // namespace

// Returns false when the user breaks off; the crossings found up to then stay in `out`. In each
// crossing point.z is the elevation on a's segment and z2 the one on b's.
bool break_line_crossings(const Surface& a, const Surface& b, std::vector<BreakCrossing>& out)
{
    Engine& e = engine();
    out.clear();
    const std::vector<Segment> sa = BreakSegments(a), sb = BreakSegments(b);
    SegmentBuckets buckets(sb, b.points);
    std::vector<std::uint32_t> candidates;
    for (const Segment& s : sa) {
        const structDFPoint &a0 = a.points[s.a], &a1 = a.points[s.b];
        buckets.Query(a0, a1, candidates);
        for (std::uint32_t k : candidates) {
            // The same segment in both (a surface with itself) meets itself
            // along its length: no crossing. Told by position, not by
            // vertex numbers, which the two surfaces number each their own
            // way.
            const Segment& t = sb[k];
            const structDFPoint &b0 = b.points[t.a], &b1 = b.points[t.b];
            if ((same_xy(a0, b0) && same_xy(a1, b1)) || (same_xy(a0, b1) && same_xy(a1, b0)))
                continue;
            BreakCrossing c;
            structDFPoint second{};
            int how = 0;
            intersect_segments(a0, a1, b0, b1, static_cast<int>(e.lookup.optionBits), c.point, second, c.z2, how);
            if (how == 11)
                out.push_back(c);
        }
        // Asked once for each segment of a, after its candidates are done.
        if (cad_usrbrk())
            return false;
    }
    return true;
}

int apply_operation(int code, int hasSecond, structDFPoint& p, double z1, double z2)
{
    const double none = no_value_z();
    switch (code) {
    case 1: p.z = z1 + z2; break;
    // Without a second value the difference becomes a change of sign.
    case 2: p.z = hasSecond ? z1 - z2 : -z1; break;
    case 3: p.z = z1 * z2; break;
    case 4:
        if (z2 != 0.0)
            p.z = z1 / z2;
        break;
    case 5:
        // The quotient truncated toward zero in double: the same as a cut
        // to an integer inside the integer range, and defined beyond it.
        if (z2 != 0.0)
            p.z = z1 - z2 * std::trunc(z1 / z2);
        break;
    case 6: p.z = z1 < 0.0 ? none : std::sqrt(z1); break;
    // The limit holds for both signs, so a large negative exponent also gives no value and not a
    // number near zero.
    case 7: p.z = std::fabs(z1) > 100.0 ? none : std::exp(z1); break;
    case 8: p.z = z1 <= 0.0 ? none : std::log(z1); break;
    case 9: p.z = std::sin(z1); break;
    case 10: p.z = std::cos(z1); break;
    case 11:
        // The result is in degrees, whereas the sine and cosine above take z1 in radians. With two
        // values 1 and 1 give 45; when both are 0, or there is no second value, the arc tangent of
        // z1 alone is used.
        p.z = (hasSecond && !(z1 == 0.0 && z2 == 0.0)) ? std::atan2(z1, z2) * kDegrees : std::atan(z1) * kDegrees;
        break;
    case 12: p.z = std::trunc(z1); break;
    case 13: p.z = z1 <= 0.0 ? none : std::log10(z1); break;
    case 14: p.z = std::fabs(z1) > 30.0 ? none : std::pow(10.0, z1); break;
    case 21: p.z = z1 < z2 ? z1 : z2; break;
    case 22: p.z = z1 > z2 ? z1 : z2; break;
    case 25: p.z = std::fabs(z1); break;
    case 26: p.z = z2; break;
    case 27: p.z = z1 == 0.0 ? none : 1.0 / z1; break;
    default: return -1;
    }
    return 0;
}

// Gives one value for each node of the first grid. Returns 1 with `out` filled, or 0 with `out`
// empty when memory runs out, the user breaks off, the code is unknown or no node gets a value.
int combine_grids(int code, std::vector<float>& out, const Surface& first, Surface* second, int kind,
                  int useConstant, double constant)
{
    Engine& e = engine();
    out.clear();
    const float none = no_value();
    std::vector<float> nodes;
    try {
        // Starting with the mark everywhere means that skipped nodes, and nodes beyond the stored
        // grid, need no further handling.
        nodes.assign(NodeCount(first), none);
    } catch (const std::bad_alloc&) {
        report_out_of_memory();
        return 0;
    }
    // The second grid must also hold enough stored nodes, since its values are then read by the
    // first grid's index.
    const bool same = second && SameGrid(first, *second) && second->grid.size() >= nodes.size();
    Surface* before = e.current;
    release_lowest_neighbour_table();
    // z_at_point looks in the current surface, so the second one is made current for the loop
    // below.
    e.current = second ? second : before;
    // This is not put back here; combine_surfaces saves the lookup mode before the call and
    // restores it afterwards.
    e.lookup.lookupMode = 1;
    // Each return from here on goes through this, so that the former current surface comes back.
    auto done = [&](int r) {
        e.progressCountdown = 1;
        release_lowest_neighbour_table();
        e.current = before;
        return r;
    };
    const std::size_t columns = static_cast<std::size_t>(first.grid_nx) + 1;
    const std::size_t rows = static_cast<std::size_t>(first.grid_ny) + 1;
    // The operation can run on z1 alone. An optional second value that was offered but has no
    // elevation at a node does not count as alone: that node stays empty.
    const bool alone = kind == kKindOne || (kind == kKindOptional && !second && !useConstant);
    bool any = false;
    // Sums, differences and products of two grids of one geometry or of a
    // grid and a constant: the same values, in one tight loop.
    if ((code == 1 || code == 2 || code == 3) && evaluatesBoth(kind) && (useConstant || same)) {
        const float* a = first.grid.data();
        const float* b = useConstant ? nullptr : second->grid.data();
        const std::size_t n = std::min(nodes.size(), first.grid.size());
        auto run = [&](auto op) {
            for (std::size_t r = 0; r < rows; ++r) {
                // The last stored row may be short, so its end is cut to the nodes that both
                // arrays have.
                const std::size_t end = std::min((r + 1) * columns, n);
                for (std::size_t k = r * columns; k < end; ++k) {
                    if (a[k] == none || (b && b[k] == none))
                        continue;
                    // Computed in double and rounded once to float, as the general loop does.
                    nodes[k] = static_cast<float>(op(static_cast<double>(a[k]), b ? static_cast<double>(b[k]) : constant));
                    any = true;
                }
                if (cad_usrbrk())
                    return false;
            }
            return true;
        };
        const bool done1 = code == 1   ? run([](double x, double y) { return x + y; })
                           : code == 2 ? run([](double x, double y) { return x - y; })
                                       : run([](double x, double y) { return x * y; });
        if (!done1 || !any)
            return done(0);
        out = std::move(nodes);
        return done(1);
    }
    const bool lookUp = !useConstant && !same && second;
    const bool evaluates2 = kind == kKindTwo || kind == kKindOptional;
    const float* z1s = first.grid.data();
    const float* z2s = same ? second->grid.data() : nullptr;
    const std::size_t stored = first.grid.size();
    for (std::size_t r = 0; r < rows; ++r) {
        const double y = first.grid_ymin + static_cast<double>(r) * first.grid_cell_y;
        const std::size_t end = std::min((r + 1) * columns, stored);
        for (std::size_t k = r * columns; k < end; ++k) {
            if (z1s[k] == none)
                continue;
            const double z1 = z1s[k];
            structDFPoint p{0.0, y, 0.0};
            double z2 = 0.0;
            bool found = false;
            if (useConstant) {
                z2 = constant;
                found = true;
            } else if (z2s) {
                found = z2s[k] != none;
                z2 = z2s[k];
            } else if (lookUp) {
                // z_at_point needs the plan position, which is worked out only here; the other two
                // sources need no x.
                p.x = first.grid_xmin + static_cast<double>(k - r * columns) * first.grid_cell_x;
                found = z_at_point(p) != 0;
                z2 = p.z;
            }
            // p.z may hold the looked-up elevation by now. Without this reset, a node that is not
            // evaluated or divides by zero would keep it as its result.
            p.z = no_value_z();
            if ((alone || (found && evaluates2)) && apply_operation(code, found ? 1 : 0, p, z1, z2) != 0) {
                Print(20380, "\nNot implemented");
                return done(0);
            }
            nodes[k] = static_cast<float>(p.z);
            // The test is made on the stored float, the form in which the mark is recognised
            // later.
            any = any || nodes[k] != none;
        }
        // A break is asked for once a row.
        if (cad_usrbrk())
            return done(0);
    }
    if (!any)
        return done(0);
    out = std::move(nodes);
    return done(1);
}

// Works on the elevation differences between neighbouring nodes, divided by the cell size. Nodes
// without a value stay without one.
int slope_grid(int code, const Surface& s, std::vector<float>& out)
{
    out.clear();
    if (s.grid.empty()) {
        Print(20599, "\nNo grid in selected surface");
        return 0;
    }
    const float none = no_value();
    const std::size_t nodes = std::min(NodeCount(s), s.grid.size());
    try {
        out.assign(NodeCount(s), none);
    } catch (const std::bad_alloc&) {
        report_out_of_memory();
        return 0;
    }
    const long columns = s.grid_nx + 1, rows = s.grid_ny + 1;
    // Gives false for a place outside the grid, a node beyond the stored values or one without a
    // value, so the edges and holes of the grid need no separate treatment.
    auto at = [&](long r, long c, float& z) {
        if (r < 0 || c < 0 || r >= rows || c >= columns)
            return false;
        const std::size_t k = static_cast<std::size_t>(r * columns + c);
        if (k >= nodes || s.grid[k] == none)
            return false;
        z = s.grid[k];
        return true;
    };
    // A difference from the two neighbours along one axis, formed in single
    // precision.
    auto diff = [](bool lo, float zl, float z0, bool hi, float zh) -> double {
        // With both neighbours the result is half the difference across two cells: 10 and 14 give
        // 2 a cell. With one neighbour it is the step to the node itself, and with none it is 0,
        // so a lone node counts as level along that axis.
        if (lo && hi)
            return static_cast<float>((zh - zl) * 0.5f);
        if (lo)
            return static_cast<float>(z0 - zl);
        if (hi)
            return static_cast<float>(zh - z0);
        return 0.0;
    };
    for (long r = 0; r < rows; ++r)
        for (long c = 0; c < columns; ++c) {
            float z0;
            if (!at(r, c, z0))
                continue;
            float l = 0, rt = 0, b = 0, t = 0;
            const bool hasL = at(r, c - 1, l), hasR = at(r, c + 1, rt), hasB = at(r - 1, c, b), hasT = at(r + 1, c, t);
            const double dx = diff(hasL, l, z0, hasR, rt), dy = diff(hasB, b, z0, hasT, t);
            const double sx = dx / s.grid_cell_x, sy = dy / s.grid_cell_y;
            double v;
            switch (code) {
            case 29: v = sx; break;
            case 30: v = sy; break;
            case 31: v = std::sqrt(sx * sx + sy * sy) * kDegrees; break;
            // Code 28 comes here: the rise over the run along the steepest direction. Slopes of 3
            // and 4 along the axes give 5.
            default: v = std::sqrt(sx * sx + sy * sy); break;
            }
            out[static_cast<std::size_t>(r * columns + c)] = static_cast<float>(v);
        }
    return 1;
}

// Evaluates the operation at the first surface's points and, when the point union is on, also at
// the second's points and at the break-line crossings. Returns 1 with points in `result`, or 0.
// The first surface's TIN is handed on only while its vertex numbering still fits the points.
int combine_points(int code, Surface& result, Surface* first, Surface* second, int kind, int useConstant,
                   double constant)
{
    Engine& e = engine();
    release_lowest_neighbour_table();
    if (!first)
        return 0;
    if (kind == kKindOne || useConstant)
        second = nullptr;
    // Working copies: the lookups and triangulations below change what they
    // work on, and the two surfaces stay as they were.
    Surface A, B;
    if (!copy_surface_record(A, *first, first->name.c_str()))
        return 0;
    if (second && !copy_surface_record(B, *second, second->name.c_str()))
        return 0;
    Surface* other = second ? &B : nullptr;

    Surface* before = e.current;
    const int order = e.lookup.derivativeOrder;
    const int mode = e.lookup.lookupMode;
    // The way out once the engine's state has been saved: it restores the current surface and both
    // lookup settings.
    auto finish = [&](int r) {
        release_lowest_neighbour_table();
        e.current = before;
        e.lookup.derivativeOrder = order;
        e.lookup.lookupMode = mode;
        return r;
    };
    // triangulate_surface gives 0 on success, so this is true when it worked.
    auto triangulate = [](Surface& s) { return WithCurrent(s, [] { return triangulate_surface(); }) == 0; };

    // The second surface's points will be added, and each needs an elevation from the first
    // surface. That is why A is triangulated in this case and otherwise left as points.
    const bool secondFollows = other && (!B.points.empty() || !B.grid.empty()) && e.settings.pointUnion;
    if (A.points.empty() || A.HasTin() || !A.grid.empty()) {
        // A grid is turned into points when there is no TIN to use, or when the flag marks the
        // surface as a grid surface; then the nodes replace the TIN.
        if (!A.grid.empty() && (!A.HasTin() || (A.flags & kFlagGridSurface))) {
            GridToPoints(A);
            update_extents(A);
            if (secondFollows && !triangulate(A))
                return finish(0);
        }
    } else {
        update_extents(A);
        if (secondFollows && !triangulate(A))
            return finish(0);
    }
    if (other && !B.grid.empty() && (!B.HasTin() || (B.flags & kFlagGridSurface))) {
        GridToPoints(B);
        update_extents(B);
        // B is triangulated whatever the union setting, because A's points are looked up in it.
        if (!triangulate(B))
            return finish(0);
    }
    e.lookup.lookupMode = 0;

    std::uint32_t n = std::min<std::uint32_t>(A.vertex_count, static_cast<std::uint32_t>(A.points.size()));
    std::vector<structDFPoint> work;
    try {
        // Evaluation overwrites and packs this list, while A keeps its points for the lookups made
        // further down.
        work.assign(A.points.begin(), A.points.begin() + n);
    } catch (const std::bad_alloc&) {
        report_out_of_memory();
        return finish(0);
    }
    const bool unite = other && !B.points.empty() && e.settings.pointUnion;
    std::vector<std::uint8_t> taken;
    // One bit for each point of B, set when A has a point at the same place: point 10 is bit 2 of
    // byte 1.
    if (unite)
        taken.assign(B.points.size() / 8 + 2, 0);
    auto isTaken = [&](std::size_t j) { return (taken[j >> 3] >> (j & 7)) & 1; };
    auto take = [&](std::size_t j) { taken[j >> 3] = static_cast<std::uint8_t>(taken[j >> 3] | (1u << (j & 7))); };

    // With one operand no points are added, so the first surface's break lines can be carried
    // over.
    if ((kind == kKindOne || useConstant) && A.BreakCount()) {
        result.vertex_flags = A.vertex_flags;
        // Vertex codes take two bits each, four to a byte.
        result.vertex_flags.resize(A.vertex_count / 4 + 1, 0);
        result.break_list = A.break_list;
        result.break_vertices = A.break_vertices;
    }
    // Taken over for now. It is dropped below as soon as points are removed or added, since the
    // vertex numbers would no longer match.
    if (A.HasTin()) {
        result.adjacency_start = A.adjacency_start;
        result.adjacency_list = A.adjacency_list;
        result.vertex_count = n;
    }
    if (other) {
        bool cleaned = true;
        if (!B.points.empty() && !B.HasTin())
            cleaned = WithCurrent(B, [] { return clean_point_list(); }) == 0;
        if (!cleaned) {
            free_surface_data(result);
            return finish(0);
        }
        release_lowest_neighbour_table();
        // From here to the end of the evaluation loop, lookups find elevations on B.
        e.current = &B;
    }
    // B's points are sorted by y then x up to its first point added by a
    // triangulation (crossings of break lines stand behind).
    std::size_t sortedB = 0;
    if (other) {
        sortedB = B.points.size();
        for (std::size_t j = 1; j < B.points.size(); ++j) {
            const structDFPoint &p = B.points[j - 1], &q = B.points[j];
            if (q.y < p.y || (q.y == p.y && q.x < p.x)) {
                sortedB = j;
                break;
            }
        }
    }

    // Evaluation at the first surface's points; points without a value are
    // dropped and the later ones move down.
    const bool alone = kind == kKindOne || (kind == kKindOptional && !other && !useConstant);
    // Maps old vertex numbers to new ones, with 0xFFFFFFFF for a dropped point. If point 1 of four
    // is dropped, the numbers 0, 2 and 3 become 0, 1 and 2.
    std::vector<std::uint32_t> newIndex(n, 0xFFFFFFFFu);
    bool breakLost = false, failed = false;
    std::uint32_t kept = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
        structDFPoint p = work[i];
        const double z1 = p.z;
        double z2 = 0.0;
        bool found = false;
        if (useConstant) {
            z2 = constant;
            found = true;
        } else if (other && !B.points.empty()) {
            // A point of B at exactly this place gives its own elevation without interpolation.
            // Marking it as taken keeps it from being added a second time in the union below.
            const long j = FindSorted(B.points, sortedB, p);
            if (j >= 0) {
                z2 = B.points[static_cast<std::size_t>(j)].z;
                found = true;
                if (unite)
                    take(static_cast<std::size_t>(j));
            } else {
                // The lookup overwrites z, so it works on a copy.
                structDFPoint q = p;
                found = LookUp(q);
                z2 = q.z;
            }
        }
        p.z = no_value_z();
        int r = 0;
        if (alone || (found && (kind == kKindTwo || kind == kKindOptional)))
            r = apply_operation(code, found ? 1 : 0, p, z1, z2);
        if (r != 0) {
            Print(20380, "\nNot implemented");
            failed = true;
            break;
        }
        if (cad_usrbrk()) {
            failed = true;
            break;
        }
        if (p.z == no_value_z()) {
            // A point that carried a break-line code has gone, so the line cannot be followed any
            // more and the break lines are given up after the loop.
            if (!result.vertex_flags.empty() && A.VertexCode(i) != 0)
                breakLost = true;
            continue;
        }
        newIndex[i] = kept;
        // kept is at most i, so packing in place overwrites only points that have already been
        // read.
        work[kept++] = p;
    }
    if (failed)
        kept = 0;
    const bool dropped = kept < n;
    n = kept;
    work.resize(n);
    e.progressCountdown = 1;
    if (n == 0 && !unite) {
        free_surface_data(result);
        return finish(0);
    }
    if (dropped) {
        // The TIN refers to the old vertex numbers, so it goes; the caller triangulates again
        // where it needs to.
        std::vector<std::uint32_t>().swap(result.adjacency_start);
        std::vector<std::uint32_t>().swap(result.adjacency_list);
        if (!breakLost && !result.break_vertices.empty()) {
            // Break lines through surviving points follow them down.
            std::vector<std::uint8_t> flags(n / 4 + 1, 0);
            for (std::uint32_t i = 0; i < newIndex.size(); ++i)
                if (newIndex[i] != 0xFFFFFFFFu) {
                    const int c = A.VertexCode(i);
                    // Moves the two-bit code to the point's new place: vertex 6 lies in byte 1,
                    // shifted by 4 bits.
                    flags[newIndex[i] >> 2] = static_cast<std::uint8_t>(flags[newIndex[i] >> 2] | (c << (2 * (newIndex[i] & 3))));
                }
            result.vertex_flags = std::move(flags);
            for (std::uint32_t& v : result.break_vertices)
                if (v < newIndex.size() && newIndex[v] != 0xFFFFFFFFu)
                    v = newIndex[v];
        }
        if (breakLost && !result.break_list.empty()) {
            Print(20701, "\nFirst surface break lines could not be retained");
            std::vector<std::uint8_t>().swap(result.vertex_flags);
            std::vector<std::uint32_t>().swap(result.break_vertices);
            std::vector<std::uint32_t>().swap(result.break_list);
        }
    }

    // The second surface's own points, where the first surface has a value.
    if (unite && (A.BreakCount() || A.HasTin() || !A.grid.empty())) {
        release_lowest_neighbour_table();
        // The roles change here: the points now come from B and the missing elevation is looked up
        // on A.
        e.current = &A;
        const std::size_t before2 = work.size();
        // With no first-surface point left, all of the second's are taken.
        const bool useBits = n > 0;
        for (std::size_t j = 0; j < B.points.size(); ++j) {
            if (useBits && isTaken(j))
                continue;
            structDFPoint p = B.points[j];
            const double z2 = p.z;
            if (!LookUp(p))
                continue;
            // z1 is still the first surface's elevation and z2 the second's, so a difference or
            // quotient keeps its direction at these points.
            const double z1 = p.z;
            p.z = no_value_z();
            if (apply_operation(code, 1, p, z1, z2) != 0) {
                Print(20380, "\nNot implemented");
                break;
            }
            if (p.z != no_value_z())
                work.push_back(p);
            if (cad_usrbrk())
                break;
        }
        if (work.size() != before2) {
            // The added points are in no triangle of the TIN taken over, so it is dropped.
            std::vector<std::uint32_t>().swap(result.adjacency_start);
            std::vector<std::uint32_t>().swap(result.adjacency_list);
        }
    }

    // Crossings of the two surfaces' break lines.
    if (unite && A.BreakCount() && B.BreakCount()) {
        release_lowest_neighbour_table();
        e.current = &A;
        // Called after A is made current and before the crossings are computed.
        set_coordinate_tolerance();
        Print(20124, "\nFinding new intersections...");
        const std::size_t before3 = work.size();
        std::vector<BreakCrossing> crossings;
        break_line_crossings(A, B, crossings);
        for (const BreakCrossing& c : crossings) {
            structDFPoint p = c.point;
            p.z = no_value_z();
            // Both elevations of a crossing are known, so no lookup is needed.
            if (apply_operation(code, 1, p, c.point.z, c.z2) != 0)
                break;
            if (p.z != no_value_z())
                work.push_back(p);
        }
        e.progressCountdown = 1;
        if (work.size() != before3) {
            std::vector<std::uint32_t>().swap(result.adjacency_start);
            std::vector<std::uint32_t>().swap(result.adjacency_list);
        }
    }

    n = static_cast<std::uint32_t>(work.size());
    result.points = std::move(work);
    // Both counts must agree with the new list before the extents are taken and the result is
    // handed on.
    result.point_count = result.vertex_count = n;
    if (!result.HasTin())
        result.face_count = 0;
    PointExtents(result);
    return finish(n > 0 || !result.points.empty() ? 1 : 0);
}

// Copies the limits, cell sizes and counts, but not the node values. A combined grid has one value
// for each node of the first grid, so it takes its place from there.
void copy_grid_geometry(Surface& to, const Surface& from)
{
    to.grid_xmin = from.grid_xmin;
    to.grid_ymin = from.grid_ymin;
    to.grid_zmin = from.grid_zmin;
    to.grid_xmax = from.grid_xmax;
    to.grid_ymax = from.grid_ymax;
    to.grid_zmax = from.grid_zmax;
    to.grid_cell_x = from.grid_cell_x;
    to.grid_cell_y = from.grid_cell_y;
    to.grid_nx = from.grid_nx;
    to.grid_ny = from.grid_ny;
}

// Moves `result` into dot and leaves it emptied. Whatever dot held is freed first.
void install_in_dot(Surface& result)
{
    Engine& e = engine();
    if (e.current == &e.dot)
        release_lowest_neighbour_table();
    // What the result carries beyond its TIN stays with it.
    std::vector<float> derivatives = std::move(result.derivatives);
    std::unique_ptr<Surface> child = std::move(result.tgrid);
    const std::uint32_t flags = result.flags;
    free_surface_data(e.dot);
    e.dot = std::move(result);
    e.dot.name.clear();
    on_tin_changed(e.dot);
    // The flags for face entries and long faces are not carried over; the others come from the
    // result.
    e.dot.flags = flags & ~(kFlagFaceEntries | kFlagLongFaces);
    e.dot.derivatives = std::move(derivatives);
    e.dot.tgrid = std::move(child);
}

// Does nothing when the first surface has no points, grid or triangulated grid. The paths for
// plain numbers and for splicing hand over to their own functions and return early; the others
// build `result` and install it in dot.
void combine_surfaces(int code, int kind, Surface* first, Surface* second, int useConstant, double constant)
{
    Engine& e = engine();
    if (!first || (first->points.empty() && first->grid.empty() && !first->tgrid))
        return;
    Surface result;
    if (kind == kKindNumber) {
        // Works on the first surface itself, so no result is installed here.
        transform_surface(code, *first, constant);
        return;
    }
    if (code == kOpMerge) {
        if (!second) {
            Print(20700, "\nNo second surface specified");
            return;
        }
        if (!copy_surface_record(result, *first, nullptr))
            return;
        Surface* remembered = e.current;
        merge_surfaces(*first, *second, result);
        std::unique_ptr<Surface> child;
        // The triangulated grids are merged separately, and only when both surfaces have one. If
        // the copy fails, the merge goes on without a child.
        if (first->tgrid && second->tgrid) {
            child = std::make_unique<Surface>();
            if (copy_surface_record(*child, *first->tgrid, nullptr))
                merge_surfaces(*first->tgrid, *second->tgrid, *child);
            else
                child.reset();
        }
        free_derived_data(result);
        result.tgrid = std::move(child);
        install_in_dot(result);
        release_lowest_neighbour_table();
        // dot is made current while its extents are brought up to date, and then the surface that
        // was current before returns.
        e.current = &e.dot;
        update_extents(e.dot);
        e.dot.flags |= kFlagModified;
        release_lowest_neighbour_table();
        e.current = remembered;
        return;
    }
    if (code == kOpSplice) {
        if (!second) {
            Print(20700, "\nNo second surface specified");
            return;
        }
        splice_into_dot(*first, *second);
        return;
    }
    if (code == 157)
        return;

    std::vector<float> newGrid;
    int workers = 0;
    bool twoSurfaces = false;
    // These codes take their values from the first surface's grid alone; the second surface and
    // the constant are not used.
    if (code >= 28 && code <= 31) {
        if (!slope_grid(code, *first, newGrid))
            return;
        workers = 1;
    } else {
        e.quiet = true;
        const int mode = e.lookup.lookupMode;
        const int order = e.lookup.derivativeOrder;
        // Only a warning: a result with fewer than three points is still installed.
        auto check = [&](Surface& r) {
            if (r.points.size() < 3)
                cad_printf(message_text(20720, "\nResultant surface has only %d points, surface not defined\n").c_str(),
                           static_cast<int>(r.points.size()));
        };
        if (useConstant || kind == kKindOne || !second) {
            // The points alone first: the grid and child are combined on
            // their own below.
            std::vector<float> grid;
            std::unique_ptr<Surface> child;
            // With the grid and child moved out, combine_points sees bare points or a TIN and does
            // not turn the grid into points. They must be swapped back before the grid and child
            // are combined, and so that the first surface ends as it began.
            grid.swap(first->grid);
            child.swap(first->tgrid);
            if (!first->points.empty()) {
                if (combine_points(code, result, first, second, kind, useConstant, constant))
                    ++workers;
                check(result);
            }
            grid.swap(first->grid);
            child.swap(first->tgrid);
            if (!first->grid.empty() && combine_grids(code, newGrid, *first, second, kind, useConstant, constant))
                ++workers;
            if (first->tgrid) {
                auto rc = std::make_unique<Surface>();
                // The child is combined by the same rules as the points, against the second
                // surface's child if it has one.
                if (combine_points(code, *rc, first->tgrid.get(), second ? second->tgrid.get() : nullptr, kind,
                                   useConstant, constant)) {
                    ++workers;
                    // The TIN survives only if no point was dropped or added, and then the first
                    // child's extents and grid measures still fit it.
                    if (rc->HasTin()) {
                        rc->point_min = first->tgrid->point_min;
                        rc->point_max = first->tgrid->point_max;
                        rc->grid_cell_x = first->tgrid->grid_cell_x;
                        rc->grid_cell_y = first->tgrid->grid_cell_y;
                        rc->grid_nx = first->tgrid->grid_nx;
                        rc->grid_ny = first->tgrid->grid_ny;
                    }
                    result.tgrid = std::move(rc);
                }
            }
        } else {
            twoSurfaces = true;
            // The data of the second surface that will be used: its triangulated grid first, then
            // points or TIN, then the grid. With none of these there is nothing to combine.
            Surface* S = second->tgrid ? second->tgrid.get()
                         : HasPointData(*second) ? second
                         : HasGridData(*second) ? second
                                                : nullptr;
            auto points = [&](Surface* a, Surface* b) {
                if (combine_points(code, result, a, b, kind, 0, constant))
                    ++workers;
                check(result);
            };
            if (first->tgrid) {
                if (S)
                    points(first->tgrid.get(), S);
            } else if (HasPointData(*first)) {
                if (S)
                    points(first, S);
            } else if (HasGridData(*first)) {
                if (second->tgrid)
                    points(first, second->tgrid.get());
                else if (HasPointData(*second))
                    points(first, second);
                else if (HasGridData(*second)) {
                    // Grids on different nodes go through points when the union is on, so that the
                    // nodes of both are kept. Otherwise the result keeps the first grid's nodes,
                    // and the second is interpolated at them if its nodes differ.
                    if (!SameGrid(*first, *second) && e.settings.pointUnion)
                        points(first, second);
                    else if (combine_grids(code, newGrid, *first, second, kind, 0, constant))
                        ++workers;
                }
            }
        }
        // combine_grids leaves its own lookup mode behind, so the settings saved above are put
        // back here.
        e.lookup.lookupMode = mode;
        e.lookup.derivativeOrder = order;
        e.quiet = false;
    }

    // No worker gave anything, so dot is emptied and does not go on showing an earlier result.
    if (workers == 0) {
        free_surface_data(e.dot);
        Print(20528, "No resulting surface");
        return;
    }
    if (!newGrid.empty()) {
        result.grid = std::move(newGrid);
        copy_grid_geometry(result, *first);
    }
    // Installing replaces the whole of dot, so its layer is passed to the result beforehand to
    // stay the same.
    result.layer = std::move(e.dot.layer);
    install_in_dot(result);
    update_extents(e.dot);
    Surface& dot = e.dot;
    // Two combined surfaces can leave bare points, since added or dropped points cost them their
    // TIN. They are triangulated here when there are at least three and no grid or child stands
    // beside them.
    if (twoSurfaces && !dot.points.empty() && !dot.HasTin() && dot.grid.empty() && !dot.tgrid &&
        dot.points.size() >= 3)
        WithCurrent(dot, [] { return triangulate_surface(); });
}

} // namespace vl::surf
