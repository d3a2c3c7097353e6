/*
 * Turns the current surface's points and break lines into a TIN, then derives from it vertex
 * slopes, break-line tests and a regular grid of elevations. State is shared through the engine
 * and its current surface, so a current surface must be set before nearly all of these calls.
 * Break lines are collected in the engine first, then merged into the surface's points and break
 * list, and triangulation cleans the points, inserts the lines as constrained edges and stores the
 * result as fans. Slopes and gridding triangulate by themselves when the surface has no TIN yet.
 * Most functions return 0 for success and 1 for failure, but the intersection and break-line tests
 * return their finding instead.
 */
#include "DfBuild.h"

#include "DfLookup.h"
#include "DfMessages.h"
#include "DfText.h"
#include "DfSort.h"
#include "DfSurfaceStore.h"
#include "Delaunay.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <unordered_map>

namespace vl::surf {
namespace {

// Marks "no vertex" in the index arrays below, so it can never serve as a real vertex index.
constexpr std::uint32_t kNone = 0xFFFFFFFFu;

// Neighbour lists in fan layout from counter-clockwise triangles over
// vertices sorted by y, then x.
bool BuildFans(std::uint32_t n, const std::vector<std::uint32_t>& abc, std::vector<unsigned int>& endIndex,
               std::vector<unsigned int>& neighbours, unsigned int& faceCount)
{
    // Each triangle is filed under its highest corner, which makes the lists one-sided: a vertex
    // lists only neighbours with lower indexes. A vertex heading k triangles gets k + 1 entries,
    // one heading none gets a single entry, and vertex 0 gets none.
    const std::size_t triangles = abc.size() / 3;
    std::vector<std::uint32_t> first(static_cast<std::size_t>(n) + 1, 0);
    std::vector<std::uint32_t> lowerOne(n, kNone);
    for (std::size_t t = 0; t < triangles; ++t) {
        const std::uint32_t* v = &abc[3 * t];
        // Counting one slot further on lets the running sum below turn counts into ranges:
        // afterwards the triangles headed by v sit at first[v] up to, but not including, first[v +
        // 1].
        ++first[std::max({v[0], v[1], v[2]}) + 1];
    }
    for (std::uint32_t v = 0; v < n; ++v)
        first[v + 1] += first[v];
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs(triangles);
    // A moving write position per vertex; first itself must stay intact because the ranges are
    // read again below.
    std::vector<std::uint32_t> fill(first.begin(), first.end() - 1);
    for (std::size_t t = 0; t < triangles; ++t) {
        std::uint32_t a = abc[3 * t], b = abc[3 * t + 1], c = abc[3 * t + 2];
        // Rotates the corners so that the highest comes first, without changing the turning sense.
        // Triangle (2, 7, 4) becomes (7, 4, 2), and (2, 4, 7) becomes (7, 2, 4). Swapping just two
        // corners would make it clockwise and reverse its link in the fan.
        if (b > a && b > c) {
            std::swap(a, b);   // (b, c, a)
            std::swap(b, c);
        } else if (c > a && c > b) {
            std::swap(a, c);   // (c, a, b)
            std::swap(b, c);
        }
        pairs[fill[a]++] = {b, c};
        // Any lower neighbour, for the vertices that head no triangle (they
        // have exactly one).
        lowerOne[a] = b;
        // The middle corner may head no triangle at all, so it gets its lower neighbour here.
        lowerOne[std::max(b, c)] = std::min(b, c);
    }

    std::size_t total = 0;
    for (std::uint32_t v = 0; v < n; ++v) {
        const std::uint32_t k = first[v + 1] - first[v];
        total += k > 0 ? k + 1 : (v > 0 ? 1 : 0);
    }
    endIndex.assign(n, 0);
    // At least three entries per vertex are allocated, so the array can be longer than what is
    // used; endIndex, not the array's size, tells where the lists end.
    neighbours.assign(std::max<std::size_t>(total, 3 * static_cast<std::size_t>(n)), 0);
    std::vector<std::uint32_t> nextOf(n, kNone);
    std::vector<std::uint8_t> hasPred(n, 0);
    std::size_t pos = 0;
    for (std::uint32_t v = 0; v < n; ++v) {
        const std::uint32_t lo = first[v], hi = first[v + 1];
        if (lo == hi) {
            if (v > 0) {
                // A vertex above 0 with no lower neighbour belongs to no triangle, or is the
                // lowest corner of all its triangles. Neither can be expressed in this layout, so
                // the whole build fails.
                if (lowerOne[v] == kNone || lowerOne[v] >= v)
                    return false;
                neighbours[pos++] = lowerOne[v];
            }
            // endIndex[v] is one past v's last entry; the list begins where that of v - 1 ended.
            endIndex[v] = static_cast<unsigned int>(pos);
            continue;
        }
        // Each triangle links its second corner to its third. Pairs (2, 5) and (5, 3) become the
        // chain 2, 5, 3, whatever order the triangles came in.
        for (std::uint32_t k = lo; k < hi; ++k) {
            nextOf[pairs[k].first] = pairs[k].second;
            hasPred[pairs[k].second] = 1;
        }
        // The fan begins at the neighbour that no triangle leads to. A closed ring has no such
        // neighbour, so start stays kNone, nothing is walked and the count check below rejects it.
        std::uint32_t start = kNone;
        for (std::uint32_t k = lo; k < hi && start == kNone; ++k) {
            if (!hasPred[pairs[k].first])
                start = pairs[k].first;
        }
        std::uint32_t walked = 0;
        // The bound on walked stops the loop if faulty links form a cycle.
        for (std::uint32_t cur = start; cur != kNone && walked <= hi - lo; cur = nextOf[cur], ++walked)
            neighbours[pos++] = cur;
        // Only the entries this vertex touched are reset, which keeps the work proportional to the
        // number of triangles. Without the reset, links of one vertex would leak into the fan of
        // the next.
        for (std::uint32_t k = lo; k < hi; ++k) {
            nextOf[pairs[k].first] = kNone;
            hasPred[pairs[k].second] = 0;
        }
        // k triangles in one unbroken fan give exactly k + 1 neighbours; fewer means the fan has a
        // gap.
        if (walked != hi - lo + 1)
            return false;   // the lower neighbours do not form one fan
        endIndex[v] = static_cast<unsigned int>(pos);
    }
    faceCount = static_cast<unsigned int>(triangles);
    return true;
}

// The vertices on the constrained path from a to b (a excluded, b
// included), walking constrained edges that advance along a-b.
void WalkConstrained(std::uint32_t a, std::uint32_t b, const std::vector<structDFPoint>& v,
                     const std::vector<std::vector<std::uint32_t>>& cadj, std::vector<std::uint32_t>& out)
{
    // Positions are measured as a fraction of a-b, 0 at a and 1 at b, so len2 must not be zero: a
    // and b need different plan positions.
    const double dx = v[b].x - v[a].x, dy = v[b].y - v[a].y, len2 = dx * dx + dy * dy;
    auto along = [&](std::uint32_t w) { return ((v[w].x - v[a].x) * dx + (v[w].y - v[a].y) * dy) / len2; };
    auto off = [&](std::uint32_t w) {
        return std::fabs((v[w].x - v[a].x) * dy - (v[w].y - v[a].y) * dx) / std::sqrt(len2);
    };
    // The allowed distance from the line grows with its length, since crossing points added on it
    // are rounded; the constant part covers very short segments.
    const double slack = 1e-7 * std::sqrt(len2) + 1e-9;
    std::uint32_t cur = a;
    double tCur = 0.0;
    // The step limit ends the walk even if the edges should not lead to b.
    for (std::size_t steps = 0; cur != b && steps < v.size(); ++steps) {
        std::uint32_t best = kNone;
        double tBest = 2.0;
        for (std::uint32_t w : cadj[cur]) {
            // A direct edge to b ends the search at once, ahead of any nearer candidate.
            if (w == b) {
                best = b;
                break;
            }
            const double t = along(w);
            // Requiring t to grow keeps the walk from turning back, and taking the smallest such t
            // visits the points in order. With neighbours at 0.3 and 0.7 from a, 0.3 is taken
            // first so no vertex on the line is skipped.
            if (t > tCur && t < tBest && off(w) <= slack) {
                tBest = t;
                best = w;
            }
        }
        if (best == kNone)
            break;
        out.push_back(best);
        cur = best;
        tCur = best == b ? 1.0 : tBest;
    }
    if (cur != b)
        out.push_back(b);   // not found as edges: the line goes straight on
}

} // namespace

// Exact comparison in plan only: elevation is ignored, and no tolerance is applied.
int same_xy(const structDFPoint& a, const structDFPoint& b) { return a.x == b.x && a.y == b.y ? 1 : 0; }

int set_coordinate_tolerance()
{
    Engine& e = engine();
    const Surface& s = *e.current;
    double largest = -1.0;
    auto take = [&](const structDFPoint& p) {
        // Elevations count too, so a large z coarsens the tolerance even where x and y are small.
        largest = std::max({largest, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
    };
    if (!s.points.empty()) {
        for (const structDFPoint& p : s.points)
            take(p);
    } else {
        // With no points in the surface yet, the pending break lines give the scale.
        for (const BreakLine& line : e.breakLines)
            for (const structDFPoint& p : line.points)
                take(p);
    }
    // Still at its starting value of -1 means no coordinate was seen at all; a set of points at
    // the origin gives 0 instead and goes on below.
    if (largest < 0.0) {
        e.coordinateTolerance = e.settings.defaultTolerance;
        return 0;
    }
    // The tolerance sits 14 decimal digits below the leading digit, near the limit of double
    // precision. A largest coordinate of 523400.5 has 6 digits before the point and gives 1e-8;
    // anything below 1 counts as 0 digits and gives 1e-14.
    const int digits = largest >= 1.0 ? static_cast<int>(std::floor(std::log10(largest))) + 1 : 0;
    e.coordinateTolerance = std::pow(10.0, digits - 14);
    return 0;
}

// Sorts the points and drops stacked ones, then makes the break lines follow. Sorting renumbers
// everything, so break vertices are found again by a tag carried with each point, and by plan
// position when their own point was dropped.
int clean_point_list()
{
    Engine& e = engine();
    Surface& s = *e.current;
    s.vertex_count = s.point_count = static_cast<std::uint32_t>(s.points.size());
    // Break-line points carry their own index through the sort.
    std::vector<XYKey> breakAt;
    // Positions must be noted before the sort, while the old indexes still fit. Entry k belongs to
    // break_vertices[k], not to point k.
    breakAt.reserve(s.break_vertices.size());
    for (std::uint32_t v : s.break_vertices)
        breakAt.push_back(v < s.points.size() ? XYKey{s.points[v].x, s.points[v].y} : XYKey{NAN, NAN});
    if (!s.break_vertices.empty()) {
        // A tag holds the point's index from before the sort; -1 marks points on no break line.
        s.point_tags.assign(s.points.size(), -1);
        for (std::uint32_t v : s.break_vertices)
            if (v < s.points.size())
                s.point_tags[v] = static_cast<std::int32_t>(v);
    }
    const int r = sort_and_drop_stacked_points();
    if (r == 1)
        return 1;
    if (s.break_vertices.empty())
        return 0;
    // Re-align the break lines: each break vertex goes to the point now at
    // its place (the kept point of its stack when it was dropped).
    std::unordered_map<std::int32_t, std::uint32_t> byTag;
    for (std::uint32_t i = 0; i < s.point_tags.size(); ++i)
        if (s.point_tags[i] >= 0)
            byTag.emplace(s.point_tags[i], i);
    std::unordered_map<XYKey, std::uint32_t, XYHash> byPlace;
    // Only a result of -1 needs the lookup by place; otherwise the map stays empty and tags alone
    // decide.
    if (r == -1)
        for (std::uint32_t i = 0; i < s.points.size(); ++i)
            byPlace.emplace(XYKey{s.points[i].x, s.points[i].y}, i);
    std::vector<std::uint32_t> vertices, starts;
    for (std::size_t line = 0; line < s.break_list.size(); ++line) {
        const std::size_t lo = s.break_list[line];
        const std::size_t hi = line + 1 < s.break_list.size() ? s.break_list[line + 1] : s.break_vertices.size();
        std::vector<std::uint32_t> chain;
        for (std::size_t k = lo; k < hi; ++k) {
            std::uint32_t to = kNone;
            const auto tagged = byTag.find(static_cast<std::int32_t>(s.break_vertices[k]));
            if (tagged != byTag.end()) {
                to = tagged->second;
            } else {
                const auto placed = byPlace.find(breakAt[k]);
                if (placed != byPlace.end())
                    to = placed->second;
            }
            // Two break vertices merged into one point would give a segment of no length, so
            // repeats in a row are dropped. A later return to the same point, as in a closed line,
            // is kept.
            if (to != kNone && (chain.empty() || chain.back() != to))
                chain.push_back(to);
        }
        // A line reduced to a single point has no segment left and disappears, so every line in
        // the new list has at least two vertices; later code reads a line's first vertex without
        // checking.
        if (chain.size() >= 2) {
            starts.push_back(static_cast<std::uint32_t>(vertices.size()));
            vertices.insert(vertices.end(), chain.begin(), chain.end());
        }
    }
    s.break_vertices = std::move(vertices);
    s.break_list = std::move(starts);
    std::vector<std::int32_t>().swap(s.point_tags);
    return 0;
}

bool lay_out_fans(std::uint32_t n, const std::vector<std::uint32_t>& abc, std::vector<unsigned int>& endIndex,
                  std::vector<unsigned int>& neighbours, unsigned int& faceCount)
{
    return BuildFans(n, abc, endIndex, neighbours, faceCount);
}

// Rebuilds the TIN of the current surface. The old adjacency is thrown away first, so a failure
// leaves the surface without a TIN. Break lines may add vertices where they cross, which means
// point indexes held by a caller are not valid afterwards.
int triangulate_surface()
{
    Engine& e = engine();
    Surface& s = *e.current;
    std::vector<std::uint32_t>().swap(s.adjacency_start);
    std::vector<std::uint32_t>().swap(s.adjacency_list);
    // Announced here and once more at the end: first because the old TIN is gone, then because a
    // new one is in place.
    on_tin_changed(s);
    if (s.points.empty() || clean_point_list() != 0) {
        e.lastError = "Fewer than three points";
        return 1;
    }
    std::vector<structDFPoint> verts = s.points;
    const auto base = static_cast<std::uint32_t>(verts.size());
    if (base < 3) {
        e.lastError = "Fewer than three points";
        return 1;
    }
    Triangulation tri;
    // The points are handed over as a flat run of doubles, three per point, starting at the first
    // x.
    if (!tri.Build(&verts[0].x, base, 3)) {
        cad_printf("%s", "\nAll points in straight line");
        e.lastError = "All points in straight line";
        return 1;
    }
    bool segmentsOk = true;
    auto lineRange = [&](std::size_t line, std::size_t& lo, std::size_t& hi) {
        lo = s.break_list[line];
        hi = line + 1 < s.break_list.size() ? s.break_list[line + 1] : s.break_vertices.size();
    };
    for (std::size_t line = 0; line < s.break_list.size(); ++line) {
        std::size_t lo, hi;
        lineRange(line, lo, hi);
        // The insertion stands before the && on purpose: with the operands exchanged, one failed
        // segment would stop all later ones from being tried.
        for (std::size_t k = lo + 1; k < hi; ++k)
            segmentsOk = tri.InsertSegment(s.break_vertices[k - 1], s.break_vertices[k]) && segmentsOk;
    }

    std::vector<std::uint32_t> abc;
    tri.Triangles(abc);
    // Added points are numbered from base on in the order listed, matching the indexes in abc, so
    // they must be appended in that order. Each takes its elevation from the segment it lies on:
    // between z 10 and 20 at t 0.25 it gets 12.5.
    for (const Triangulation::AddedPoint& a : tri.AddedPoints()) {
        const double z0 = verts[a.from].z, z1 = verts[a.to].z;
        verts.push_back({a.x, a.y, z0 + a.t * (z1 - z0)});
    }
    // Break lines through the crossings added on them.
    if (!s.break_list.empty()) {
        std::vector<std::vector<std::uint32_t>> cadj(verts.size());
        for (std::size_t t = 0; t < abc.size(); t += 3) {
            for (int k = 0; k < 3; ++k) {
                const std::uint32_t u = abc[t + k], w = abc[t + (k + 1) % 3];
                if (u < w && tri.IsConstrained(u, w)) {
                    cadj[u].push_back(w);
                    cadj[w].push_back(u);
                }
            }
        }
        std::vector<std::uint32_t> vertices, starts;
        for (std::size_t line = 0; line < s.break_list.size(); ++line) {
            std::size_t lo, hi;
            lineRange(line, lo, hi);
            starts.push_back(static_cast<std::uint32_t>(vertices.size()));
            // Only the line's first vertex is written here, because each walk leaves out its start
            // and includes its end; joints between segments therefore appear once.
            vertices.push_back(s.break_vertices[lo]);
            for (std::size_t k = lo + 1; k < hi; ++k)
                WalkConstrained(s.break_vertices[k - 1], s.break_vertices[k], verts, cadj, vertices);
        }
        s.break_vertices = std::move(vertices);
        s.break_list = std::move(starts);
    }
    // The fan layout relies on index order being y, x order. The cleaned points already have it,
    // so renumbering is needed only when crossings were appended at the end.
    if (verts.size() > base) {
        // Added vertices go to their place in the y, x order.
        std::vector<std::uint32_t> order(verts.size());
        for (std::uint32_t i = 0; i < verts.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](std::uint32_t l, std::uint32_t r) {
            return compare_points_yx(&verts[l], &verts[r]) < 0;
        });
        // order gives the old index for a new place, rank the reverse. Triangles and break
        // vertices hold old indexes and are translated through rank; if order is 2, 0, 1, old
        // vertex 2 becomes 0.
        std::vector<std::uint32_t> rank(verts.size());
        std::vector<structDFPoint> sorted(verts.size());
        for (std::uint32_t r = 0; r < order.size(); ++r) {
            rank[order[r]] = r;
            sorted[r] = verts[order[r]];
        }
        for (std::uint32_t& v : abc)
            v = rank[v];
        for (std::uint32_t& v : s.break_vertices)
            v = rank[v];
        verts.swap(sorted);
    }

    const auto n = static_cast<std::uint32_t>(verts.size());
    std::vector<std::uint32_t> starts, list;
    unsigned int faces = 0;
    if (!BuildFans(n, abc, starts, list, faces)) {
        e.lastError = "The triangulation could not be laid out as fans";
        return 1;
    }
    s.points = std::move(verts);
    s.point_count = s.vertex_count = n;
    s.adjacency_start = std::move(starts);
    s.adjacency_list = std::move(list);
    s.face_count = faces;
    s.vertex_flags.assign(n / 4 + 1, 0);
    for (std::size_t line = 0; line < s.break_list.size(); ++line) {
        std::size_t lo, hi;
        lineRange(line, lo, hi);
        for (std::size_t k = lo; k < hi; ++k) {
            const std::uint32_t v = s.break_vertices[k];
            // A line end adds 1 and an inner vertex 2, capped at 3. So 0 means on no break line, 1
            // the end of one line, and 2 or 3 an inner vertex or a meeting of lines. The slope and
            // edge tests below depend on this.
            const int add = (k == lo || k + 1 == hi) ? 1 : 2;
            s.SetVertexCode(v, std::min(3, s.VertexCode(v) + add));
        }
    }
    on_tin_changed(s);
    // An incomplete break line still counts as success: the TIN is usable and only lastError tells
    // of it.
    if (!segmentsOk)
        e.lastError = "A break line could not be inserted completely";
    return 0;
}

int start_break_line(std::uint32_t flags)
{
    engine().breakLines.push_back({flags, {}});
    return 0;
}

int append_break_point(const structDFPoint& p)
{
    Engine& e = engine();
    const EngineSettings& set = e.settings;
    // A point outside the elevation filter is left out without notice and still returns 0; the
    // line then runs straight between its accepted neighbours.
    if (set.filterElev && (p.z < set.filterMin || p.z > set.filterMax))
        return 0;
    // Points may arrive before any line was started, so a line with flags 0 is opened for them.
    if (e.breakLines.empty())
        start_break_line(0);
    e.breakLines.back().points.push_back(p);
    return 0;
}

int remove_break_line(std::size_t index)
{
    // An index past the end is ignored and reported as success. Later lines move down by one.
    auto& lines = engine().breakLines;
    if (index < lines.size())
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(index));
    return 0;
}

// Moves the engine's pending break lines into the current surface and triangulates again. Points
// are matched by exact plan position, so lines that share a point share one vertex.
int insert_break_lines(int /*unused*/)
{
    Engine& e = engine();
    Surface& s = *e.current;
    const auto before = static_cast<std::uint32_t>(s.points.size());
    std::unordered_map<XYKey, std::uint32_t, XYHash> at;
    at.reserve(s.points.size() + 16);
    // Where points are stacked, emplace keeps the first index.
    for (std::uint32_t i = 0; i < s.points.size(); ++i)
        at.emplace(XYKey{s.points[i].x, s.points[i].y}, i);
    bool added = false;
    for (const BreakLine& line : e.breakLines) {
        std::vector<std::uint32_t> chain;
        for (const structDFPoint& p : line.points) {
            // A break point on an existing point reuses it, and the existing elevation wins. The
            // size is read before the point is appended, so it is exactly the index the new point
            // will get.
            auto [it, fresh] = at.emplace(XYKey{p.x, p.y}, static_cast<std::uint32_t>(s.points.size()));
            if (fresh)
                s.points.push_back(p);
            if (chain.empty() || chain.back() != it->second)
                chain.push_back(it->second);
        }
        // A line with fewer than two distinct points adds no break line, though a point it brought
        // in stays in the surface.
        if (chain.size() < 2)
            continue;
        s.break_list.push_back(static_cast<std::uint32_t>(s.break_vertices.size()));
        s.break_vertices.insert(s.break_vertices.end(), chain.begin(), chain.end());
        added = true;
    }
    // The pending lines are used up whether or not the triangulation below succeeds, so calling
    // again does not insert them twice.
    e.breakLines.clear();
    s.vertex_count = s.point_count = static_cast<std::uint32_t>(s.points.size());
    if (!added && s.points.size() == before)
        return 0;
    // Below three points no TIN is possible; points and lines are simply stored, and that counts
    // as success.
    const int r = s.points.size() >= 3 ? triangulate_surface() : 0;
    // This is the net change: crossings added by the triangulation count, and stacked points it
    // dropped are subtracted, so it can be zero or negative.
    const long extra = static_cast<long>(s.points.size()) - static_cast<long>(before);
    if (extra > 0) {
        cad_printf(message_text(20117, "\n%ld additional points added to current surface").c_str(), extra);
        s.flags |= kFlagModified;
    }
    s.point_count = static_cast<std::uint32_t>(s.points.size());
    return r == 0 || s.points.size() < 3 ? 0 : 1;
}

void auto_densify()
{
    cad_printf("%s", message_text(20075, "\nAuto densification...").c_str());
    // This is a plain triangulation of the current surface. Its result is not passed on, so a
    // failure shows only in lastError.
    triangulate_surface();
}

// Intersects segments A and B in plan. Returns 0 for none, 1 for one point and -1 for a shared
// stretch. first carries A's elevation and elevation that of B at the same place, so a caller can
// compare the two; second is set only for a stretch. kind: 1 to 4 ends meet (a0-b0, a0-b1, a1-b0,
// a1-b1), 5 partial overlap, 6 B covers A, 7 and 8 b0 or b1 inside A, 9 and 10 a0 or a1 on B, 11 a
// true crossing.
int intersect_segments(const structDFPoint& a0, const structDFPoint& a1, const structDFPoint& b0,
                       const structDFPoint& b1, int flags, structDFPoint& first, structDFPoint& second,
                       double& elevation, int& kind)
{
    // Bit 1 of flags asks for exact comparison. A zero tolerance needs its own test, because a
    // strict "less than 0" would never hold.
    const double tol = (flags & 1) ? 0.0 : engine().coordinateTolerance;
    auto zero = [tol](double d) { return tol > 0.0 ? std::fabs(d) < tol : d == 0.0; };
    auto same = [&](const structDFPoint& p, const structDFPoint& q) { return zero(p.x - q.x) && zero(p.y - q.y); };
    const double dx = a1.x - a0.x, dy = a1.y - a0.y, len2 = dx * dx + dy * dy;
    const double len = std::sqrt(len2);
    kind = 0;
    if (len2 == 0.0)
        return 0;
    auto onA = [&](double t) {
        return structDFPoint{a0.x + t * dx, a0.y + t * dy, a0.z + t * (a1.z - a0.z)};
    };
    auto along = [&](const structDFPoint& p) { return ((p.x - a0.x) * dx + (p.y - a0.y) * dy) / len2; };
    // Signed distances of B's ends from the line through A. Dividing by the length puts them in
    // plan units, which is what the tolerance is measured in.
    const double d0 = ((b0.x - a0.x) * dy - (b0.y - a0.y) * dx) / len;
    const double d1 = ((b1.x - a0.x) * dy - (b1.y - a0.y) * dx) / len;
    if (zero(d0) && zero(d1)) {
        // On one line: the overlap, if any.
        const double t0 = along(b0), t1 = along(b1);
        const double lo = std::min(t0, t1), hi = std::max(t0, t1);
        // Positions along A are fractions, so the tolerance is converted from plan units to a
        // fraction of A's length.
        const double eps = tol / len;
        if (hi < -eps || lo > 1.0 + eps)
            return 0;
        if (std::fabs(hi) <= eps || std::fabs(lo - 1.0) <= eps) {
            // Touching at one end only.
            const bool atStart = std::fabs(hi) <= eps;
            // At A's start the touching end of B is the one further along, at A's end the one less
            // far along. The kinds match those of the end-to-end test below.
            const structDFPoint& other = atStart ? (t0 > t1 ? b0 : b1) : (t0 < t1 ? b0 : b1);
            kind = atStart ? (&other == &b0 ? 1 : 2) : (&other == &b0 ? 3 : 4);
            first = atStart ? a0 : a1;
            elevation = other.z;
            return 1;
        }
        // The stretch is cut to A's own extent. For A from x 0 to 10 and B from 4 to 15 the
        // fractions are 0.4 and 1.5, giving x 4 to 10 and kind 5.
        first = onA(std::max(lo, 0.0));
        second = onA(std::min(hi, 1.0));
        kind = (lo <= eps && hi >= 1.0 - eps) ? 6 : 5;
        return -1;
    }
    const structDFPoint* ends[4][2] = {{&a0, &b0}, {&a0, &b1}, {&a1, &b0}, {&a1, &b1}};
    // Common ends are sorted out before the touching cases, which would otherwise report them as
    // an end lying on the other segment.
    for (int k = 0; k < 4; ++k) {
        if (same(*ends[k][0], *ends[k][1])) {
            kind = k + 1;
            first = *ends[k][0];
            elevation = ends[k][1]->z;
            return 1;
        }
    }
    if (zero(d0) || zero(d1)) {
        const structDFPoint& end = zero(d0) ? b0 : b1;
        const double t = along(end);
        if (t <= 0.0 || t >= 1.0)
            return 0;
        kind = zero(d0) ? 7 : 8;
        first = onA(t);
        // The end's own x and y replace the computed ones, so the result coincides exactly with an
        // existing point; z stays A's.
        first.x = end.x;
        first.y = end.y;
        elevation = end.z;
        return 1;
    }
    // Both ends of B on one side of A's line: no crossing. From here on d0 and d1 have opposite
    // signs, so d0 - d1 cannot be zero.
    if ((d0 > 0) == (d1 > 0))
        return 0;
    const double ex = b1.x - b0.x, ey = b1.y - b0.y, lenB = std::sqrt(ex * ex + ey * ey);
    const double e0 = ((a0.x - b0.x) * ey - (a0.y - b0.y) * ex) / lenB;
    const double e1 = ((a1.x - b0.x) * ey - (a1.y - b0.y) * ex) / lenB;
    // The fraction of B at which it meets A's line: distances 3 and -1 give 0.75.
    const double sB = d0 / (d0 - d1);
    // B is known to cross A's line, so an end of A on B's line is the crossing itself and needs no
    // range test along B.
    if (zero(e0) || zero(e1)) {
        const structDFPoint& end = zero(e0) ? a0 : a1;
        kind = zero(e0) ? 9 : 10;
        first = end;
        const double sEnd = ((end.x - b0.x) * ex + (end.y - b0.y) * ey) / (lenB * lenB);
        elevation = b0.z + sEnd * (b1.z - b0.z);
        return 1;
    }
    if ((e0 > 0) == (e1 > 0))
        return 0;
    const double px = b0.x + sB * ex, py = b0.y + sB * ey;
    const double t = ((px - a0.x) * dx + (py - a0.y) * dy) / len2;
    kind = 11;
    first = {px, py, a0.z + t * (a1.z - a0.z)};
    elevation = b0.z + sB * (b1.z - b0.z);
    return 1;
}



// ---- Slopes at the vertices -------------------------------------------------------

int estimate_derivatives()
{
    Engine& e = engine();
    Surface& s = *e.current;
    std::vector<float>().swap(s.derivatives);
    if (e.lookup.derivativeOrder <= 0)
        return 1;
    if (!s.HasTin() && triangulate_surface() != 0)
        return 1;
    const std::uint32_t n = std::min<std::uint32_t>(s.vertex_count, static_cast<std::uint32_t>(s.points.size()));
    // Per vertex: the sums of area times gradient and of area.
    std::vector<double> sums(3 * static_cast<std::size_t>(n), 0.0);
    s.ForEachTriangle([&](unsigned int v, unsigned int a, unsigned int b) {
        const structDFPoint &p = s.points[v], &q = s.points[a], &r = s.points[b];
        const double ux = q.x - p.x, uy = q.y - p.y, uz = q.z - p.z;
        const double vx = r.x - p.x, vy = r.y - p.y, vz = r.z - p.z;
        const double twice = ux * vy - uy * vx;
        // Triangles of no area, or turned clockwise, have no usable plane here; the negated form
        // also catches NaN.
        if (!(twice > 0))
            return;
        // Plane gradient: z = p.z + gx (x - p.x) + gy (y - p.y).
        const double gx = (uz * vy - uy * vz) / twice, gy = (ux * vz - uz * vx) / twice;
        for (const unsigned int w : {v, a, b}) {
            // Twice the area serves as weight, since the factor 2 cancels in the division. Weights
            // 2 and 6 with slopes 1 and 0.5 give 5 / 8 = 0.625.
            sums[3 * w] += twice * gx;
            sums[3 * w + 1] += twice * gy;
            sums[3 * w + 2] += twice;
        }
    });
    s.derivatives.assign(4 * static_cast<std::size_t>(n), 0.0f);
    const bool secondOrder = e.lookup.derivativeOrder > 1;
    const bool codes = s.BreakCount() != 0;
    for (std::uint32_t v = 0; v < n; ++v) {
        const double area = sums[3 * v + 2];
        const float gx = area > 0 ? static_cast<float>(sums[3 * v] / area) : 0.0f;
        const float gy = area > 0 ? static_cast<float>(sums[3 * v + 1] / area) : 0.0f;
        float* d = &s.derivatives[4 * static_cast<std::size_t>(v)];
        d[0] = gx;
        d[1] = gy;
        const int code = codes ? s.VertexCode(v) : 0;
        // The second pair repeats the gradient, except at second order for vertices on no break
        // line or at the end of just one, where it keeps the zeros from the assignment above.
        if (!(secondOrder && code <= 1)) {
            d[2] = gx;
            d[3] = gy;
        }
    }
    return 0;
}

namespace {

// The break line and position of v in the break-vertex list, when it has one.
bool BreakPosition(const Surface& s, std::uint32_t v, std::size_t& line, std::size_t& at)
{
    // The first occurrence wins, so a vertex shared by several lines is reported on the earliest.
    // The position counts from the start of the whole list, not of the line.
    for (std::size_t l = 0; l < s.break_list.size(); ++l) {
        const std::size_t lo = s.break_list[l];
        const std::size_t hi = l + 1 < s.break_list.size() ? s.break_list[l + 1] : s.break_vertices.size();
        for (std::size_t k = lo; k < hi && k < s.break_vertices.size(); ++k) {
            if (s.break_vertices[k] == v) {
                line = l;
                at = k;
                return true;
            }
        }
    }
    return false;
}

} // namespace

// Tells on which side of v's break line the triangle (v, next, third) lies: 1 for left in the
// line's direction, 0 for right. A vertex on no break line gives 1.
int break_side_test(std::uint32_t v, std::uint32_t next, std::uint32_t third)
{
    const Surface& s = *engine().current;
    std::size_t line = 0, at = 0;
    if (!BreakPosition(s, v, line, at))
        return 1;
    const std::size_t lo = s.break_list[line];
    const std::size_t hi = line + 1 < s.break_list.size() ? s.break_list[line + 1] : s.break_vertices.size();
    const structDFPoint& V = s.points[v];
    // The line's direction at v: towards the next vertex (ahead) and from
    // the previous one (behind); an end has only one of them.
    const bool hasAhead = at + 1 < hi, hasBehind = at > lo;
    const structDFPoint& ahead = s.points[hasAhead ? s.break_vertices[at + 1] : v];
    const structDFPoint& behind = s.points[hasBehind ? s.break_vertices[at - 1] : v];
    const structDFPoint &b = s.points[next], &c = s.points[third];
    // The direction from v to the triangle's centroid stands for the triangle, as it points into
    // its interior rather than along an edge that may be part of the line.
    const double mx = (V.x + b.x + c.x) / 3.0 - V.x, my = (V.y + b.y + c.y) / 3.0 - V.y;
    auto cross = [](double ax, double ay, double bx, double by) { return ax * by - ay * bx; };
    const double ux = ahead.x - V.x, uy = ahead.y - V.y;   // along the line
    const double wx = behind.x - V.x, wy = behind.y - V.y; // back along it
    if (!hasBehind)
        return cross(ux, uy, mx, my) > 0 ? 1 : 0;
    if (!hasAhead)
        return cross(mx, my, wx, wy) > 0 ? 1 : 0;
    // Left of the line: the sector turning counter-clockwise from ahead to behind.
    if (cross(ux, uy, wx, wy) >= 0)
        return cross(ux, uy, mx, my) > 0 && cross(mx, my, wx, wy) > 0 ? 1 : 0;
    // The left sector is wider than a half turn here, where two cross products cannot describe it.
    // The narrower right sector is tested instead and the answer reversed.
    return cross(wx, wy, mx, my) > 0 && cross(mx, my, ux, uy) > 0 ? 0 : 1;
}

int break_edge_test(std::uint32_t a, std::uint32_t b)
{
    const Surface& s = *engine().current;
    // Both ends of a break edge carry a code above 0, so most edges are settled without searching
    // the list. This needs the codes set by the last triangulation.
    if (s.VertexCode(a) == 0 || s.VertexCode(b) == 0)
        return 0;
    for (std::size_t l = 0; l < s.break_list.size(); ++l) {
        const std::size_t lo = s.break_list[l];
        const std::size_t hi = l + 1 < s.break_list.size() ? s.break_list[l + 1] : s.break_vertices.size();
        for (std::size_t k = lo + 1; k < hi && k < s.break_vertices.size(); ++k) {
            const std::uint32_t p = s.break_vertices[k - 1], q = s.break_vertices[k];
            // An edge counts in either direction, but only between consecutive vertices of one
            // line; two vertices further apart on it give 0.
            if ((p == a && q == b) || (p == b && q == a))
                return 1;
        }
    }
    return 0;
}

// ---- Gridding ----------------------------------------------------------------------

bool plan_lattice(std::uint32_t vertices, Lattice& g)
{
    const Engine& e = engine();
    const EngineSettings& set = e.settings;
    const Surface& s = *e.current;
    double xmin = s.point_min.x, ymin = s.point_min.y, xmax = s.point_max.x, ymax = s.point_max.y;
    if (set.limitsMode == 1) {
        xmin = set.limitsWindow[0].x;
        ymin = set.limitsWindow[0].y;
        xmax = set.limitsWindow[2].x;
        ymax = set.limitsWindow[2].y;
    }
    const double W = xmax - xmin, H = ymax - ymin;
    if (!(W > 0) || !(H > 0))
        return false;
    int nx, ny;
    double dx, dy;
    // A cell size of 0 means counts are chosen and sizes follow; otherwise sizes are given and
    // counts follow.
    const bool automatic = set.gridCellX == 0.0;
    if (automatic) {
        nx = set.requestedCellsX;
        ny = set.requestedCellsY;
        if (nx < 1) {
            double T = vertices * set.nodesPerPoint;
            if (T < set.minNodeTarget)
                T = set.minNodeTarget;
            else if (T > set.maxNodeTarget)
                T = set.maxNodeTarget;
            // A window far longer than high would want more cells than
            // the lattice's counts hold.
            const double cells = std::sqrt(T * W / H) + 0.51;
            if (!(cells < 1e8))
                return false;
            // Aims at T nodes in nearly square cells. For T 1000 and a window of 200 by 100, the
            // root of 2000 plus 0.51 gives 45 columns, and 1000 / 45 plus 0.51 gives 22 rows.
            nx = std::max(2, static_cast<int>(cells));
            ny = static_cast<int>(T / nx + 0.51);
            if (ny < 2) {
                // A very flat window is held at two rows, and the columns are worked out again so
                // the total stays near T.
                ny = 2;
                nx = std::max(2, static_cast<int>(T * 0.5 + 0.5));
            }
        } else if (nx == 1) {
            nx = 2;
        }
        if (ny < 1) {
            const double cells = nx * H / W + 0.4999;
            if (!(cells < 1e8))
                return false;
            ny = std::max(2, static_cast<int>(cells));
        }
        dx = W / nx;
        dy = H / ny;
    } else {
        dx = set.gridCellX;
        dy = set.gridCellY > 0 ? set.gridCellY : dx;
        const double cx = W / dx, cy = H / dy;
        if (!(cx < 1e8) || !(cy < 1e8))
            return false;   // far too many cells for the lattice's counts
        // Counts are cut down to whole cells, so the lattice normally fits inside the window; only
        // the minimum of two can make it larger.
        nx = std::max(2, static_cast<int>(cx));
        ny = std::max(2, static_cast<int>(cy));
    }
    g.dx = dx;
    g.dy = dy;
    if (set.latticeAligned) {
        auto align = [](double lo, double hi, double base, double step, int& n, double& gmin, double& gmax) {
            // The start moves to a whole number of steps from the base, rounding away from it:
            // with base 0 and step 10, 23 becomes 30 and -23 becomes -30.
            const double k = lo < base ? std::floor((lo - base) / step) : lo > base ? std::ceil((lo - base) / step) : 0.0;
            gmin = base + k * step;
            gmax = gmin + n * step;
            // The shift can push the far side out of the window, and one cell is then given up.
            // From 23 to 75 in steps of 10, five cells would end at 80, so four remain and end at
            // 70.
            if (gmax > hi && n > 2) {
                --n;
                gmax -= step;
            }
        };
        align(xmin, xmax, set.latticeBase.x, dx, nx, g.xmin, g.xmax);
        align(ymin, ymax, set.latticeBase.y, dy, ny, g.ymin, g.ymax);
    } else if (automatic) {
        g.xmin = xmin;
        g.ymin = ymin;
        g.xmax = xmax;
        g.ymax = ymax;
    } else {
        // The remainder is split evenly: a width of 105 with 10 cells of 10 leaves 2.5 on each
        // side.
        g.xmin = xmin + (W - nx * dx) * 0.5;
        g.ymin = ymin + (H - ny * dy) * 0.5;
        g.xmax = g.xmin + nx * dx;
        g.ymax = g.ymin + ny * dy;
    }
    // Stored last because the alignment may have lowered the counts.
    g.nx = nx;
    g.ny = ny;
    return true;
}

int grid_current_surface(int /*krigingArgument*/)
{
    Engine& e = engine();
    Surface& s = *e.current;
    s.flags &= ~(kFlagKriged | kFlagTrend | kFlagGridSurface);
    if (e.settings.griddingMethod == 2 || e.settings.griddingMethod == 3) {
        cad_printf("%s", message_text(20380, "\nNot implemented").c_str());
        return 1;
    }
    if (!s.HasTin() && triangulate_surface() != 0)
        return 1;
    // The lattice is planned from the surface's extents, so they must be current first.
    update_extents(s);
    Lattice g;
    if (!plan_lattice(s.vertex_count, g))
        return 1;
    // Nodes lie on the cell corners, hence one more than cells in each direction.
    const std::size_t columns = static_cast<std::size_t>(g.nx) + 1, rows = static_cast<std::size_t>(g.ny) + 1;
    std::vector<float> nodes;
    try {
        // Nodes that fall outside the TIN keep this marker. The values are gathered in a local
        // array, so running out of memory leaves the previous grid in place.
        nodes.assign(columns * rows, no_value());
    } catch (const std::bad_alloc&) {
        report_out_of_memory();
        return 1;
    }
    // Planar samples of the TIN, whatever the derivative order.
    const int order = e.lookup.derivativeOrder;
    // The order is engine-wide and must be put back after the loop, or later lookups would stay
    // planar.
    e.lookup.derivativeOrder = 0;
    for (std::size_t r = 0; r < rows; ++r) {
        // The last row and column take the exact limit, as repeated steps could round to just
        // outside it and miss the TIN.
        const double y = r + 1 == rows ? g.ymax : g.ymin + static_cast<double>(r) * g.dy;
        for (std::size_t c = 0; c < columns; ++c) {
            structDFPoint p{c + 1 == columns ? g.xmax : g.xmin + static_cast<double>(c) * g.dx, y, 0.0};
            if (locate_in_tin(p))
                nodes[r * columns + c] = static_cast<float>(p.z);
        }
    }
    e.lookup.derivativeOrder = order;
    s.grid = std::move(nodes);
    s.grid_xmin = g.xmin;
    s.grid_ymin = g.ymin;
    s.grid_xmax = g.xmax;
    s.grid_ymax = g.ymax;
    s.grid_cell_x = g.dx;
    s.grid_cell_y = g.dy;
    s.grid_nx = g.nx;
    s.grid_ny = g.ny;
    if (s.stats)
        (*s.stats)[8] = 0.0f;   // grid statistics to be measured again
    // The extents are taken again now that the grid is part of the surface.
    update_extents(s);
    return 0;
}

// Returns the node coordinates of the current grid, x values first and then y values: with 4 by 2
// cells, entries 0 to 4 are x and 5 to 7 are y. Null without a grid. The array belongs to the
// engine and is reused while the lattice is unchanged; a rebuild may move it, so the pointer
// should not be kept.
const double* build_grid_node_cache()
{
    Engine& e = engine();
    const Surface& s = *e.current;
    if (s.grid.empty() || s.grid_nx < 1 || s.grid_ny < 1)
        return nullptr;
    // Only the lattice's position and size are compared, not its elevations, since the cache holds
    // none.
    const bool same = e.cacheNx == s.grid_nx && e.cacheNy == s.grid_ny && e.cacheXmin == s.grid_xmin &&
                      e.cacheYmin == s.grid_ymin && e.cacheCellX == s.grid_cell_x && e.cacheCellY == s.grid_cell_y;
    if (same && !e.gridNodeCache.empty())
        return e.gridNodeCache.data();
    const std::size_t columns = static_cast<std::size_t>(s.grid_nx) + 1, rows = static_cast<std::size_t>(s.grid_ny) + 1;
    e.gridNodeCache.resize(columns + rows);
    for (std::size_t c = 0; c < columns; ++c)
        e.gridNodeCache[c] = c + 1 == columns ? s.grid_xmax : s.grid_xmin + static_cast<double>(c) * s.grid_cell_x;
    for (std::size_t r = 0; r < rows; ++r)
        e.gridNodeCache[columns + r] = r + 1 == rows ? s.grid_ymax : s.grid_ymin + static_cast<double>(r) * s.grid_cell_y;
    e.cacheNx = s.grid_nx;
    e.cacheNy = s.grid_ny;
    e.cacheXmin = s.grid_xmin;
    e.cacheYmin = s.grid_ymin;
    e.cacheCellX = s.grid_cell_x;
    e.cacheCellY = s.grid_cell_y;
    return e.gridNodeCache.data();
}

} // namespace vl::surf
