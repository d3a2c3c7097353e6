// Draping plan lines onto the current surface's TIN.
#include "DfDrape.h"

#include "DfBuild.h"
#include "DfCadHost.h"
#include "DfLookup.h"
#include "DfMessages.h"
#include "DfPolyline.h"
#include "DfSort.h"
#include "DfSurfaceStore.h"
#include "DfText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vl::surf {

namespace {

// Shared by the functions below. The step, the clip setting, the point list and the work buffers
// outlive a single call and stay until reset_drape_state replaces them.
DrapeState g_drape;

// Emits a point: appended in list mode (false when that failed), else
// handed to the draped polyline.
bool Emit(const structDFPoint& p, int listMode, std::uint32_t* count)
{
    if (listMode)
        return append_drape_point(p, count) == 0;
    draped_polyline_vertex(p);
    return true;
}

double PlanLength(const structDFPoint& a, const structDFPoint& b) { return std::hypot(b.x - a.x, b.y - a.y); }

// Steps of a subdivided leg: the integer part of length / step + 0.9.
long Steps(const structDFPoint& a, const structDFPoint& b)
{
    const double step = g_drape.step;
    if (!(step > 0.0))
        return 1;
    // Adding 0.9 rounds up unless the excess over a whole step is under a tenth. With step 3, a
    // length of 10 gives 4.23, so 4 steps of 2.5, while 9.2 gives 3.97, so 3 steps slightly longer
    // than 3. The cap keeps the conversion to long in range.
    const double n = PlanLength(a, b) / step + 0.9;
    return n < 1.0 ? 0 : n > 1e7 ? 10000000L : static_cast<long>(n);
}

// Walks the n - 1 points between a and b in even steps: a point is emitted
// when it or the one before has an elevation (or keep-all is set), the last
// unemitted point going first so that the line re-enters the surface where
// it left it. False when an append failed. `lastEmitted` and `pending`
// tell the caller how the walk ended.
bool WalkEvenly(const structDFPoint& a, const structDFPoint& b, long n, int listMode, std::uint32_t* count,
                int keepAll, bool& previousFound, bool& lastEmitted, structDFPoint& pending)
{
    lastEmitted = true;
    if (n <= 1)
        return true;
    const double dx = (b.x - a.x) / n, dy = (b.y - a.y) / n, dz = (b.z - a.z) / n;
    structDFPoint walk = a;
    for (long i = 1; i < n; ++i) {
        walk.x += dx;
        walk.y += dy;
        walk.z += dz;
        // The lookup works on a copy, so the running point keeps the straight line's own elevation
        // and the next step adds to that.
        structDFPoint p = walk;
        const bool found = z_at_point(p) != 0;
        // If the start is on the surface, points 1 to 3 are off it and point 4 is on again, then 1
        // goes out because its predecessor was found, 2 is held and replaced by 3, and 4 releases
        // 3 before itself. The output is 1, 3, 4.
        if (found || previousFound || keepAll) {
            if (!lastEmitted && !Emit(pending, listMode, count))
                return false;
            if (!Emit(p, listMode, count))
                return false;
            lastEmitted = true;
        } else {
            pending = p;
            lastEmitted = false;
        }
        previousFound = found;
    }
    return true;
}

// After a walk that ended off the surface: the pending point goes out when
// the segment's end has an elevation.
bool FinishWalk(const structDFPoint& end, bool lastEmitted, const structDFPoint& pending, int listMode,
                std::uint32_t* count)
{
    if (lastEmitted)
        return true;
    // Only the held point can go out here. The end itself is left to whoever handles the next
    // piece of the line.
    structDFPoint q = end;
    if (z_at_point(q))
        return Emit(pending, listMode, count);
    return true;
}

// Elevation of the point (x, y) on the plan segment a-b, interpolated.
double AlongEdge(const structDFPoint& a, const structDFPoint& b, double x, double y)
{
    // The parameter t is the projection of the point onto the edge: from z 10 at x = 0 to z 20 at
    // x = 10, x = 2.5 gives t = 0.25 and z 12.5. It is not clamped, so a point slightly past an
    // end is extrapolated. An edge with no plan length has no direction to project on and yields
    // a's elevation.
    const double ex = b.x - a.x, ey = b.y - a.y, len2 = ex * ex + ey * ey;
    if (len2 == 0.0)
        return a.z;
    const double t = ((x - a.x) * ex + (y - a.y) * ey) / len2;
    return a.z + t * (b.z - a.z);
}

// A crossing of the segment with a TIN edge, with the elevation
// interpolated along that edge.
struct Crossing {
    structDFPoint p;
};
// The crossings are sorted by comparison functions written for points, so the structure must stay
// exactly one point in size.
static_assert(sizeof(Crossing) == sizeof(structDFPoint));

} // namespace

DrapeState& drape_state() { return g_drape; }

void reset_drape_state() { g_drape = DrapeState{}; }

int append_drape_point(const structDFPoint& p, std::uint32_t* count)
{
    if (!count)
        return 1;
    try {
        // The list grows but is not shortened here. The valid length is the caller's count, which
        // rises only after the point is stored, so a failed allocation leaves it unchanged.
        if (g_drape.list.size() < *count + 1u)
            g_drape.list.resize(*count + 1u);
    } catch (const std::bad_alloc&) {
        report_out_of_memory();
        return 1;
    }
    g_drape.list[*count] = {p.x, p.y, p.z};
    ++*count;
    return 0;
}

void drape_segment(const structDFPoint& start, const structDFPoint& end, int listMode, std::uint32_t* count,
                   int keepAll)
{
    Engine& e = engine();
    structDFPoint s = start;
    const bool found = z_at_point(s) != 0;
    // With clip at 0 the start goes out even when it has no elevation; otherwise only when it was
    // found. The end is not emitted, so chained segments give their shared point once.
    if ((g_drape.clip == 0 || found) && !Emit(s, listMode, count))
        return;
    const Surface& surface = *e.current;
    // Edge crossings are needed when the derivative order is 0 or the surface has breaks, provided
    // the grid lookup is off. With a nonzero order the legs between crossings are also subdivided.
    // The start is already out by now, so the callee gets only whether it was found.
    if (e.gridLookupFlag == 0 && (surface.BreakCount() > 0 || e.lookup.derivativeOrder == 0)) {
        drape_segment_on_edges(start, end, listMode, count, keepAll, found ? 1 : 0,
                               e.lookup.derivativeOrder != 0 ? 1 : 0);
        return;
    }
    bool previousFound = found, lastEmitted = true;
    structDFPoint pending = s;
    if (!WalkEvenly(start, end, Steps(start, end), listMode, count, keepAll, previousFound, lastEmitted, pending))
        return;
    FinishWalk(end, lastEmitted, pending, listMode, count);
}

// Collects the crossings of the segment with TIN edges, sorts them along the direction of travel,
// then emits them in turn, walking each leg between them when subdivide is set. It emits neither
// start nor end.
void drape_segment_on_edges(const structDFPoint& start, const structDFPoint& end, int listMode,
                            std::uint32_t* count, int keepAll, int previousFound, int subdivide)
{
    Engine& e = engine();
    const Surface& s = *e.current;
    const std::uint32_t n = std::min<std::size_t>({s.vertex_count, s.points.size(), s.adjacency_start.size()});
    std::vector<Crossing> crossings;
    if (n > 0) {
        const double ymin = std::min(start.y, end.y), ymax = std::max(start.y, end.y);
        // The margin grows with the coordinates to cover rounding: four values near 500000 add
        // 2e-6 to twice the tolerance.
        const double margin = 2.0 * std::fabs(e.coordinateTolerance) + 1e-12 * (std::fabs(start.x) + std::fabs(start.y) +
                                                                                  std::fabs(end.x) + std::fabs(end.y));
        const double xlo = std::min(start.x, end.x) - margin, xhi = std::max(start.x, end.x) + margin;
        const double ylo = ymin - margin, yhi = ymax + margin;
        const auto* pts = s.points.data();
        // lo: the last vertex below ymin (0 when none); hi: the first at or
        // above ymax (the last when none).
        const auto below = std::lower_bound(pts, pts + n, ymin,
                                            [](const structDFPoint& p, double y) { return p.y < y; });
        const std::uint32_t lo = below == pts ? 0u : static_cast<std::uint32_t>(below - pts - 1);
        const bool table = e.lowestNeighbourBuilt && e.lowestNeighbour.size() >= n;
        // The edge from vertex j to its lower neighbour m, as the search of
        // j's list meets it.
        auto consider = [&](std::uint32_t j, std::uint32_t m) {
            // Vertices are in ascending y and j is the higher index of the edge, so j at or below
            // lo means that both ends lie below the segment.
            if (j <= lo || j >= n || m >= n)
                return;
            // Every edge of j ends at a neighbour no lower than its lowest
            // one: when that lies above the segment's band, so do they all.
            if (table && e.lowestNeighbour[j] < n && pts[e.lowestNeighbour[j]].y > ymax)
                return;
            // When legs are subdivided, even steps follow the surface between breaks, so only
            // break edges need an exact crossing. The vertex code is the cheaper test and goes
            // first.
            if (subdivide && (s.VertexCode(j) == 0 || !break_edge_test(j, m)))
                return;
            // An edge whose box lies off the segment's box (widened by the
            // coordinate tolerance) cannot meet it.
            const structDFPoint &pj = pts[j], &pm = pts[m];
            if (std::max(pj.x, pm.x) < xlo || std::min(pj.x, pm.x) > xhi || std::max(pj.y, pm.y) < ylo ||
                std::min(pj.y, pm.y) > yhi)
                return;
            structDFPoint first{}, second{};
            double elevation = 0.0;
            int kind = 0;
            intersect_segments(start, end, pj, pm, 0, first, second, elevation, kind);
            try {
                if (kind == 9 || kind == 10 || kind == 11) {
                    crossings.push_back({{first.x, first.y, elevation}});
                } else if (kind == 5 || kind == 6) {
                    // These kinds deliver two points and no single elevation is used, so each gets
                    // its own from the edge. A point equal to the start would repeat one already
                    // handled, and one equal to the end belongs to the next segment.
                    for (const structDFPoint* q : {&first, &second})
                        if (!same_xy(*q, start) && !same_xy(*q, end))
                            crossings.push_back({{q->x, q->y, AlongEdge(pj, pm, q->x, q->y)}});
                }
            } catch (const std::bad_alloc&) {
                // Left out; draping goes on with what was collected.
            }
        };
        const TriangleIndex* idx = s.index.get();
        // The index holds positions into the lists, so it is used only while it refers to these
        // same arrays with the same sizes. Otherwise the lists are scanned directly.
        const bool indexed = idx && idx->points == s.points.data() && idx->list == s.adjacency_list.data() &&
                             idx->vertexCount == n && idx->listSize == s.adjacency_list.size() &&
                             !idx->entries.empty();
        if (indexed) {
            // The edges of the triangles in the buckets under the segment's
            // box: every edge that can meet the segment, each taken once.
            std::vector<std::uint64_t>& edges = g_drape.edges;
            edges.clear();
            // Clamping turns a box wholly outside the grid into border buckets, which is why the
            // overlap test below is still needed before any bucket is read.
            const int cx0 = std::clamp(static_cast<int>((xlo - idx->x0) * idx->scaleX), 0, idx->nx - 1);
            const int cx1 = std::clamp(static_cast<int>((xhi - idx->x0) * idx->scaleX), 0, idx->nx - 1);
            const int cy0 = std::clamp(static_cast<int>((ylo - idx->y0) * idx->scaleY), 0, idx->ny - 1);
            const int cy1 = std::clamp(static_cast<int>((yhi - idx->y0) * idx->scaleY), 0, idx->ny - 1);
            // The larger index goes into the upper half, so 3-7 and 7-3 give the same key and
            // unpack as j = 7, m = 3. Sorting then brings together the repeats from shared edges
            // and from triangles listed in several buckets, and unique drops them.
            auto key = [](std::uint32_t a, std::uint32_t b) {
                return a > b ? (std::uint64_t(a) << 32) | b : (std::uint64_t(b) << 32) | a;
            };
            if (!(xhi < idx->x0 || xlo > idx->x1 || yhi < idx->y0 || ylo > idx->y1)) {
                for (int cy = cy0; cy <= cy1; ++cy)
                    for (int cx = cx0; cx <= cx1; ++cx) {
                        const std::size_t cell = static_cast<std::size_t>(cy) * idx->nx + cx;
                        for (std::uint32_t i = idx->start[cell]; i < idx->start[cell + 1]; ++i) {
                            const std::uint32_t v = idx->entries[i].apex, k = idx->entries[i].position;
                            const std::uint32_t a = s.adjacency_list[k - 1], b = s.adjacency_list[k];
                            edges.push_back(key(v, a));
                            edges.push_back(key(v, b));
                            edges.push_back(key(a, b));
                        }
                    }
            }
            std::sort(edges.begin(), edges.end());
            edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
            for (std::uint64_t edge : edges)
                consider(static_cast<std::uint32_t>(edge >> 32), static_cast<std::uint32_t>(edge & 0xffffffffu));
        } else {
            // There is no early stop above the segment, because a high vertex can still have an
            // edge reaching down into the band. Starting at 1 or later keeps j - 1 valid.
            for (std::uint32_t j = lo + 1; j < n; ++j) {
                const std::uint32_t from = std::min<std::size_t>(s.adjacency_start[j - 1], s.adjacency_list.size());
                const std::uint32_t endList = std::min<std::size_t>(s.adjacency_start[j], s.adjacency_list.size());
                for (std::uint32_t k = from; k < endList; ++k)
                    consider(j, s.adjacency_list[k]);
            }
        }
    }
    if (crossings.size() > 1) {
        // On a straight segment, order by y, then x, is order along the line. From y = 5 to y = 1
        // the descending comparison applies; on a level line x decides.
        const bool up = start.y < end.y || (start.y == end.y && start.x < end.x);
        merge_sort(crossings.data(), crossings.size(), sizeof(Crossing),
                   up ? compare_points_yx : compare_points_yx_descending);
    }
    bool found = previousFound != 0;
    structDFPoint legStart = start;
    // One leg more than there are crossings: the last runs to the segment's end and emits no
    // crossing. Without crossings it is the whole segment.
    for (std::size_t leg = 0; leg <= crossings.size(); ++leg) {
        const bool toCrossing = leg < crossings.size();
        const structDFPoint legEnd = toCrossing ? crossings[leg].p : end;
        bool lastEmitted = true;
        structDFPoint pending = legStart;
        if (subdivide) {
            if (!WalkEvenly(legStart, legEnd, Steps(legStart, legEnd), listMode, count, keepAll, found, lastEmitted,
                            pending))
                return;
        }
        if (!FinishWalk(end, lastEmitted, pending, listMode, count))
            return;
        if (toCrossing) {
            structDFPoint c = legEnd;
            // The surface's own elevation is preferred. If the lookup finds none at the crossing,
            // the one interpolated along the edge stays.
            if (!z_at_point(c))
                c.z = legEnd.z;
            if (!Emit(c, listMode, count))
                return;
            legStart = c;
            // A crossing counts as found, so the first step of the next leg is emitted even if it
            // is already off the surface.
            found = true;
        }
    }
}

int drape_arc_segment(const structDFPoint& start, const structDFPoint& end, double bulge, int listMode,
                      std::uint32_t* count, int keepAll)
{
    if (bulge == 0.0) {
        drape_segment(start, end, listMode, count, keepAll);
        return 1;
    }
    DrapeState& d = g_drape;
    // Capacity 0 means not yet allocated and a negative value means that allocation failed. The
    // failure is remembered, so later arcs fall back to straight segments without repeating the
    // warning.
    if (d.arcCapacity == 0) {
        try {
            d.arc.resize(257);
            d.arcCapacity = 257;
        } catch (const std::bad_alloc&) {
            cad_printf("%s", message_text(20195, "\nWARNING: Insufficient memory for curves").c_str());
            d.arcCapacity = -1;
        }
    }
    if (d.arcCapacity < 0) {
        drape_segment(start, end, listMode, count, keepAll);
        return 1;
    }
    std::vector<structDFPoint>& a = d.arc;
    a[0] = start;
    a[1] = end;
    long n = 1;
    int result = 1;
    double b = bulge, hx = 0.0, hy = 0.0;
    for (;;) {
        bool grew = true;
        // Doubling n chords needs 2n + 1 points. The initial 257 hold up to 256 chords; the next
        // doubling asks for 513, if arcLimit allows it.
        if (2 * n >= d.arcCapacity) {
            grew = false;
            if (2 * n + 1 <= d.arcLimit) {
                try {
                    a.resize(static_cast<std::size_t>(2 * n + 1));
                    d.arcCapacity = static_cast<int>(2 * n + 1);
                    grew = true;
                } catch (const std::bad_alloc&) {
                }
            }
        }
        if (2 * n < d.arcCapacity) {
            // Runs from the back so that points can be spread out in place without overwriting
            // unread ones. Each new midpoint is shifted off the chord by b times the half chord,
            // turned to the right: for (0,0) to (2,0) with b = 1 it lands on (1,-1).
            for (long k = n; k >= 1; --k) {
                a[2 * k] = a[k];
                const structDFPoint& p = a[k - 1];
                hx = (a[2 * k].x - p.x) / 2.0;
                hy = (a[2 * k].y - p.y) / 2.0;
                a[2 * k - 1] = {p.x + hx + b * hy, p.y + hy - b * hx, 0.0};
                // a[k - 1] is still in place: only positions above k moved.
            }
            // The bulge is the tangent of a quarter of the arc's angle, so this half-angle formula
            // gives the value for each half. A semicircle goes from 1 to 0.414, then to 0.199.
            b = (std::sqrt(1.0 + b * b) - 1.0) / b;
            n *= 2;
        }
        // Without room to double, zeroing these values makes both tests below pass, and the arc is
        // draped with the chords reached so far.
        if (!grew) {
            hx = hy = 0.0;
            b = 0.0;
        }
        const bool broke = cad_usrbrk() != 0;
        if (broke)
            result = 0;
        // Refinement goes on while the half chord of the last split exceeds the step, or while the
        // bulge is above 0.25, so a semicircle gets at least 4 chords if there is room. A user
        // break lifts only the length condition; the chords are still draped, but the result is 0.
        if (!broke && hx * hx + hy * hy > d.step * d.step)
            continue;
        if (std::fabs(b) > 0.25)
            continue;
        break;
    }
    for (long k = 1; k <= n; ++k)
        drape_segment(a[k - 1], a[k], listMode, count, keepAll);
    return result;
}

int drapetin(structDFPoint& p, structDFPoint& corner1, structDFPoint& corner2, structDFPoint& corner3)
{
    Engine& e = engine();
    corner1 = corner2 = corner3 = structDFPoint{};
    const Surface& s = *e.current;
    if (!s.HasTin() || s.adjacency_list.empty()) {
        show_message_box(message_text(21907, "Note: VLTN4445-98\nno tin or tgrid in drapetin"), kBoxNoIcon);
        return 0;
    }
    // This setting is left at 0 on return, so later calls to drape_segment see the grid lookup
    // switched off.
    e.gridLookupFlag = 0;
    if (!e.lowestNeighbourBuilt)
        build_lowest_neighbour_table();
    const std::uint32_t n = std::min<std::size_t>({s.vertex_count, s.points.size(), s.adjacency_start.size()});
    if (n < 2 || p.x < s.point_min.x || p.x > s.point_max.x)
        return 0;
    const double span = s.point_max.y - s.point_min.y;
    // Estimates the starting vertex from the share of the height, as vertices are in y order: with
    // 101 vertices over y 0 to 100, p.y = 25 gives 25. The two loops below correct the guess for
    // uneven spacing.
    const double at = span > 0.0 ? (p.y - s.point_min.y) / span * (n - 1) : 0.0;
    if (!(at >= 0.0) || at > n - 1)
        return 0;
    std::uint32_t i = static_cast<std::uint32_t>(at);
    // Each fan begins at the previous vertex's end offset, so vertex 0 cannot be used as an apex
    // here.
    if (i == 0)
        i = 1;
    while (i > 1 && s.points[i].y > p.y)
        --i;
    while (i < n - 1 && s.points[i].y < p.y)
        ++i;
    const bool table = e.lowestNeighbourBuilt && e.lowestNeighbour.size() >= n;
    // A fan's other corners come from lower in the order, so a triangle around p has its apex at
    // or above p's y. A fan whose lowest neighbour is above p cannot reach down to it and is
    // skipped.
    for (std::uint32_t v = i; v < n; ++v) {
        if (table && e.lowestNeighbour[v] < n && s.points[e.lowestNeighbour[v]].y > p.y)
            continue;
        const std::uint32_t endList = std::min<std::size_t>(s.adjacency_start[v], s.adjacency_list.size());
        if (endList == 0)
            break;
        const std::uint32_t from = std::min<std::size_t>(s.adjacency_start[v - 1], s.adjacency_list.size());
        // Each k is paired with k - 1, so the loop stops above the fan's first entry, and a fan
        // with fewer than two entries has no triangle to test.
        for (std::uint32_t k = endList - 1; k > from; --k) {
            if (!test_fan_triangle(v, k, p))
                continue;
            // The interpolation takes no arguments and relies on the triangle just tested, so
            // nothing may come between the two calls. On a miss p.z stays as it was and the
            // corners stay zero.
            p.z = interpolate_in_triangle();
            corner1 = s.points[v];
            corner2 = s.points[s.adjacency_list[k - 1]];
            corner3 = s.points[s.adjacency_list[k]];
            return 1;
        }
    }
    return 0;
}

} // namespace vl::surf
