/*
 * Combines two surfaces, by merging or by splicing the second round the outline of the first, and
 * moves, turns, scales or mirrors a surface in plan. The work runs through the shared engine
 * record: its current surface, outline polygon and break-line list are inputs to the helpers, so
 * they are set before a call and, where borrowed, put back afterwards. Merging adds to a result
 * surface, while splice_into_dot and transform_surface work on copies and leave their answer in
 * the dot surface. Points are matched by plan position, and break lines and fans refer to points
 * by index, so each reordering or packing needs an index map.
 */
#include "DfMerge.h"

#include "DfBuild.h"
#include "DfCadHost.h"
#include "DfColours.h"
#include "DfCombine.h"
#include "DfLookup.h"
#include "DfMessages.h"
#include "DfSort.h"
#include "DfSurfaceStore.h"
#include "DfText.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <unordered_map>

namespace vl::surf {
namespace {

// Marks "no such point" in the index maps below; it is tested before a map entry is used as an
// index.
constexpr std::uint32_t kNoIndex = 0xFFFFFFFFu;

// break_list holds the position in break_vertices where each line starts, so a line ends where the
// next one starts and the last ends with the array. Starts 0, 4 over 7 vertices give the ranges 0
// to 3 and 4 to 6.
std::size_t LineEnd(const Surface& s, std::size_t line)
{
    return line + 1 < s.break_list.size() ? s.break_list[line + 1] : s.break_vertices.size();
}

} // namespace

// Returns the index of the point with exactly p's x and y, or -1 when there is none. The search
// needs the first vertex_count points in ascending y, while x may stand in any order within one y.
// Points past vertex_count are not looked at, which merge_surfaces relies on while it appends.
long find_point_xy(const Surface& s, const structDFPoint& p)
{
    const std::size_t n = std::min<std::size_t>(s.vertex_count, s.points.size());
    std::size_t lo = 0, hi = n;
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        if (p.y < s.points[mid].y)
            hi = mid;
        else
            lo = mid + 1;
    }
    // The halving search ends just past the last point with y <= p.y. Stepping back over the run
    // of equal y finds its start, which is then scanned for x. With y values 1, 2, 2, 5 and p.y =
    // 2, lo ends at 3 and k goes back to 1.
    std::size_t k = lo;
    while (k > 0 && s.points[k - 1].y == p.y)
        --k;
    for (; k < n && s.points[k].y == p.y; ++k)
        if (s.points[k].x == p.x)
            return static_cast<long>(k);
    return -1;
}

// Puts v into the break line right after position a; the result is 0, or -1 when memory runs out.
// With no break vertices yet, a is ignored and v opens the first line.
int insert_break_vertex(Surface& s, std::size_t a, std::uint32_t v)
{
    try {
        if (s.break_vertices.empty()) {
            s.break_vertices.assign(1, v);
            s.break_list.assign(1, 0);
            return 0;
        }
        const std::size_t at = std::min(a + 1, s.break_vertices.size());
        s.break_vertices.insert(s.break_vertices.begin() + static_cast<std::ptrdiff_t>(at), v);
        // Lines that start behind the new entry move up by one. With starts 0, 4 and a = 1, v goes
        // to position 2 and the second start becomes 5.
        for (std::uint32_t& start : s.break_list)
            if (start > a + 1)
                ++start;
    } catch (const std::bad_alloc&) {
        return -1;
    }
    return 0;
}

// Replaces the engine's break-line list with s's lines as coordinates instead of indices, so that
// they can be inserted into a surface with other numbering. Vertex indices beyond s's points are
// left out of their line.
int load_break_line_list(const Surface& s)
{
    Engine& e = engine();
    e.breakLines.clear();
    for (std::size_t line = 0; line < s.break_list.size(); ++line) {
        BreakLine b;
        for (std::size_t k = s.break_list[line]; k < LineEnd(s, line); ++k)
            if (s.break_vertices[k] < s.points.size())
                b.points.push_back(s.points[s.break_vertices[k]]);
        e.breakLines.push_back(std::move(b));
    }
    return 0;
}

// The result must already hold the first surface's data on entry: nothing is copied from first
// here, which is only asked whether it has a TIN. The result is also left as the engine's current
// surface on return. Where both surfaces have a point at one plan position, the point already in
// the result keeps its elevation.
void merge_surfaces(const Surface& first, const Surface& second, Surface& result)
{
    Engine& e = engine();
    // The table belongs to the surface that is current, so it goes before e.current changes.
    release_lowest_neighbour_table();
    e.current = &result;
    e.quiet = true;
    if (!first.HasTin())
        clean_point_list();
    e.quiet = false;
    result.point_count = result.vertex_count = static_cast<std::uint32_t>(result.points.size());
    set_coordinate_tolerance();
    // k counts the points before anything is appended. result.vertex_count stays at k until the
    // appending is done, so find_point_xy searches just those k and never the unsorted additions.
    // Two points of the second surface at one position are therefore not matched to each other.
    const std::size_t k = result.vertex_count;
    const std::size_t m = std::min<std::size_t>(second.vertex_count, second.points.size());
    auto outOfMemory = [&] {
        free_surface_data(result);
        report_out_of_memory();
    };
    if (m > 0) {
        try {
            // Each second point is appended at most once, so room for k + m lets the push_back
            // calls below run without allocating; they stand outside any try block.
            result.points.reserve(k + m);
        } catch (const std::bad_alloc&) {
            outOfMemory();
            return;
        }
        const bool secondCodes = !second.vertex_flags.empty();
        // Where each second-surface point went: the appended copy or the
        // first surface's point at its place.
        std::vector<std::uint32_t> placed(m, kNoIndex);
        for (std::size_t j = 0; j < m; ++j) {
            // Points with a nonzero code are held back in this pass. The branches below bring them
            // in, either with their codes or as part of the inserted break lines.
            if (secondCodes && second.VertexCode(static_cast<std::uint32_t>(j)) != 0)
                continue;
            const long at = find_point_xy(result, second.points[j]);
            if (at >= 0) {
                placed[j] = static_cast<std::uint32_t>(at);
                continue;
            }
            placed[j] = static_cast<std::uint32_t>(result.points.size());
            result.points.push_back(second.points[j]);
        }
        if (second.break_list.empty()) {
            result.vertex_count = result.point_count = static_cast<std::uint32_t>(result.points.size());
        } else if (result.break_list.empty()) {
            try {
                // The flags take one entry for four vertices, plus one: 10 vertices need 10 / 4 +
                // 1 = 3. They are sized here for the largest possible count and cut down once the
                // real count is known.
                result.vertex_flags.assign((k + m) / 4 + 1, 0);
                result.break_list = second.break_list;
                result.break_vertices.assign(second.break_vertices.size(), 0);
            } catch (const std::bad_alloc&) {
                outOfMemory();
                return;
            }
            // The second pass places the coded points. One that falls on an existing point gives
            // that point its code and adds nothing.
            for (std::size_t j = 0; j < m; ++j) {
                const int code = secondCodes ? second.VertexCode(static_cast<std::uint32_t>(j)) : 0;
                if (code == 0)
                    continue;
                const long at = find_point_xy(result, second.points[j]);
                if (at >= 0) {
                    placed[j] = static_cast<std::uint32_t>(at);
                } else {
                    placed[j] = static_cast<std::uint32_t>(result.points.size());
                    result.points.push_back(second.points[j]);
                }
                result.SetVertexCode(placed[j], code);
            }
            // The copied lines still hold the second surface's numbers; placed, now filled by both
            // passes, turns them into the result's.
            for (std::size_t q = 0; q < second.break_vertices.size(); ++q) {
                const std::uint32_t j = second.break_vertices[q];
                result.break_vertices[q] = j < m && placed[j] != kNoIndex ? placed[j] : 0;
            }
            result.vertex_count = result.point_count = static_cast<std::uint32_t>(result.points.size());
            result.vertex_flags.resize(result.vertex_count / 4 + 1, 0);
            auto_densify();
        } else {
            // Both surfaces have break lines, so the second's are handed over as coordinates and
            // inserted into the current surface, which is the result. The counts must include the
            // appended points before that call, and they are taken again after it because the
            // insertion may change the point list.
            result.vertex_count = result.point_count = static_cast<std::uint32_t>(result.points.size());
            load_break_line_list(second);
            insert_break_lines(0);
            result.point_count = result.vertex_count = static_cast<std::uint32_t>(result.points.size());
        }
    }
    // Matched points left some of the reserved room unused, so the spare memory is given back.
    if (result.points.size() < k + m) {
        result.points.shrink_to_fit();
        if (!result.vertex_flags.empty())
            result.vertex_flags.resize(result.vertex_count / 4 + 1, 0);
    }
    result.flags |= kFlagModified;
}

namespace {

bool BeforeYX(const structDFPoint& a, const structDFPoint& b) { return a.y < b.y || (a.y == b.y && a.x < b.x); }

// How many leading points stand sorted by y, then x.
std::size_t SortedPrefix(const std::vector<structDFPoint>& pts, std::size_t n)
{
    // Equal neighbours do not end the prefix. Points on one x with y values 1, 2, 5, 3, 9 give 3,
    // since the fourth sorts before the third.
    for (std::size_t i = 1; i < n; ++i)
        if (BeforeYX(pts[i], pts[i - 1]))
            return i;
    return n;
}

// The index of the first surface's point at p's plan position, or
// kNoIndex: a binary search over its sorted prefix, then its tail.
std::uint32_t FindIn(const std::vector<structDFPoint>& pts, std::size_t sorted, const structDFPoint& p)
{
    const auto end = pts.begin() + static_cast<std::ptrdiff_t>(sorted);
    // The search lands on the first point that does not sort before p, so the lowest index is
    // taken among points at one position, and the sorted prefix is preferred to the tail.
    const auto it = std::lower_bound(pts.begin(), end, p, BeforeYX);
    if (it != end && same_xy(*it, p))
        return static_cast<std::uint32_t>(it - pts.begin());
    for (std::size_t i = sorted; i < pts.size(); ++i)
        if (same_xy(pts[i], p))
            return static_cast<std::uint32_t>(i);
    return kNoIndex;
}

// For each of b's first m points the first of a's points at its plan
// position, or kNoIndex. The sorted parts of both are walked side by side.
std::vector<std::uint32_t> MatchPositions(const std::vector<structDFPoint>& a, const std::vector<structDFPoint>& b,
                                          std::size_t m)
{
    std::vector<std::uint32_t> match(m, kNoIndex);
    const std::size_t ka = SortedPrefix(a, a.size()), kb = SortedPrefix(b, m);
    // After a match only j moves on, so several of b's points at one position all get the same
    // point of a. Otherwise the side that sorts first advances, which makes this a single pass
    // over both prefixes.
    for (std::size_t i = 0, j = 0; i < ka && j < kb;) {
        if (same_xy(a[i], b[j]))
            match[j++] = static_cast<std::uint32_t>(i);
        else if (BeforeYX(a[i], b[j]))
            ++i;
        else
            ++j;
    }
    for (std::size_t j = kb; j < m; ++j)
        match[j] = FindIn(a, ka, b[j]);
    // a's unsorted tail against b's sorted part.
    for (std::size_t i = ka; i < a.size(); ++i) {
        // Only entries still without a match take i, so an earlier find in a's sorted part or its
        // tail is kept. The inner loop goes on over all of b's sorted points at that position.
        const auto end = b.begin() + static_cast<std::ptrdiff_t>(kb);
        for (auto it = std::lower_bound(b.begin(), end, a[i], BeforeYX); it != end && same_xy(*it, a[i]); ++it) {
            std::uint32_t& at = match[static_cast<std::size_t>(it - b.begin())];
            if (at == kNoIndex)
                at = static_cast<std::uint32_t>(i);
        }
    }
    return match;
}

} // namespace

// Adds to first those parts of second that lie outside e.polygon, which must hold the first
// surface's outline. The second surface is used up as working space: its points are marked and its
// break lines cut. Triangles are not touched, so the caller frees the derived data. When memory
// runs out, the error is reported and both surfaces may be left partly changed.
void splice_surfaces(Surface& first, Surface& second)
{
    Engine& e = engine();
    // A dropped point is marked by giving it this elevation and is recognised by exact comparison.
    // A point of the second surface that had no value to begin with is dropped in the same way.
    const double none = no_value_z();
    const std::size_t n1 = first.points.size();
    const std::size_t m = second.points.size();
    const std::size_t sorted1 = SortedPrefix(first.points, n1);
    const bool codes2 = !second.vertex_flags.empty();
    auto code2 = [&](std::size_t j) { return codes2 ? second.VertexCode(static_cast<std::uint32_t>(j)) : 0; };
    // The outline's box: a point outside it is outside the outline (all
    // its edges are straight).
    double bx0 = HUGE_VAL, by0 = HUGE_VAL, bx1 = -HUGE_VAL, by1 = -HUGE_VAL;
    // One outline vertex with a z other than 0 switches the box test off, and each point then goes
    // to point_in_polygon. An empty outline leaves the box inside out, so every point counts as
    // outside.
    bool straight = true;
    for (const structDFPoint& v : e.polygon) {
        bx0 = std::min(bx0, v.x);
        by0 = std::min(by0, v.y);
        bx1 = std::max(bx1, v.x);
        by1 = std::max(by1, v.y);
        straight = straight && v.z == 0.0;
    }
    auto inside = [&](const structDFPoint& p) {
        if (straight && (p.x < bx0 || p.x > bx1 || p.y < by0 || p.y > by1))
            return false;
        return point_in_polygon(p) != 0;
    };
    try {
        // match runs parallel to second.points. Each crossing point added below must add its entry
        // here too, or the merging step would read past the end.
        std::vector<std::uint32_t> match = MatchPositions(first.points, second.points, m);
        // Points inside the first surface's outline, and ordinary points
        // where the first surface already has one, have no place.
        std::vector<std::uint8_t> in(m, 0);
        // Coded points keep their elevation for now even when inside, because the cutting below
        // still passes them on as segment ends. What was found inside is remembered in in[] and
        // applied after the cutting.
        for (std::size_t j = 0; j < m; ++j) {
            structDFPoint& p = second.points[j];
            in[j] = inside(p) ? 1 : 0;
            if ((in[j] || match[j] != kNoIndex) && code2(j) == 0)
                p.z = none;
        }
        if (!second.break_list.empty()) {
            // Cut the break lines where they cross the outline: the crossing
            // points become vertices of code 1 between the segment's ends.
            std::vector<std::uint32_t> vertices, starts;
            std::vector<structDFPoint> crossings;
            for (std::size_t line = 0; line < second.break_list.size(); ++line) {
                starts.push_back(static_cast<std::uint32_t>(vertices.size()));
                const std::size_t lo = second.break_list[line], hi = LineEnd(second, line);
                for (std::size_t q = lo; q < hi; ++q) {
                    vertices.push_back(second.break_vertices[q]);
                    if (q + 1 >= hi)
                        break;
                    // The two ends are copied, not referenced: the push_back below can move
                    // second.points in memory.
                    const structDFPoint a = second.points[second.break_vertices[q]];
                    const structDFPoint b = second.points[second.break_vertices[q + 1]];
                    if (segment_polygon_crossings(a, b, crossings) == 0)
                        continue;
                    for (const structDFPoint& c : crossings) {
                        const auto v = static_cast<std::uint32_t>(second.points.size());
                        second.points.push_back(c);
                        second.SetVertexCode(v, 1);
                        vertices.push_back(v);
                        match.push_back(FindIn(first.points, sorted1, c));
                    }
                }
            }
            // The lines are rebuilt as a whole, since each crossing added to a line shifts the
            // starts of the lines after it.
            second.break_vertices = std::move(vertices);
            second.break_list = std::move(starts);
            second.vertex_count = second.point_count = static_cast<std::uint32_t>(second.points.size());
            // Everything inside the outline goes, break-line vertices too;
            // the crossing vertices lie on it and stay.
            for (std::size_t j = 0; j < m; ++j)
                if (in[j])
                    second.points[j].z = none;
        }
        // Append the second surface's points that have a value.
        const bool codes = codes2 || !first.vertex_flags.empty();
        // Maps the second surface's point numbers to their places in first; kNoIndex stays for
        // points that were dropped.
        std::vector<std::uint32_t> moved(second.points.size(), kNoIndex);
        first.points.reserve(n1 + second.points.size());
        for (std::size_t j = 0; j < second.points.size(); ++j) {
            if (second.points[j].z == none)
                continue;
            const auto v = static_cast<std::uint32_t>(first.points.size());
            moved[j] = v;
            first.points.push_back(second.points[j]);
            if (codes)
                first.SetVertexCode(v, code2(j));
        }
        // The break-line pieces whose vertices all have a value.
        for (std::size_t line = 0; line < second.break_list.size(); ++line) {
            const std::size_t lo = second.break_list[line], hi = LineEnd(second, line);
            // True while a piece is being extended. A missing vertex ends the piece and the next
            // complete segment opens a new one: A B C D E without C gives the pieces A B and D E.
            // A vertex whose neighbours are both missing leaves no piece.
            bool open = false;
            for (std::size_t q = lo; q + 1 < hi; ++q) {
                const std::uint32_t a = moved[second.break_vertices[q]], b = moved[second.break_vertices[q + 1]];
                if (a == kNoIndex || b == kNoIndex) {
                    open = false;
                    continue;
                }
                if (!open) {
                    first.break_list.push_back(static_cast<std::uint32_t>(first.break_vertices.size()));
                    first.break_vertices.push_back(a);
                    open = true;
                }
                first.break_vertices.push_back(b);
            }
        }
        // Appended points on a first-surface point merge into it (only
        // break-line vertices can be appended there), and the appended
        // points left are packed: each hole takes the last point kept.
        const std::size_t total = first.points.size();
        // Final place of each appended point, indexed from n1. Points that were in first before
        // have no entry, because their numbers do not change.
        std::vector<std::uint32_t> to(total - n1, kNoIndex);
        for (std::size_t j = 0; j < moved.size(); ++j) {
            const std::uint32_t v = moved[j];
            if (v == kNoIndex || match[j] == kNoIndex)
                continue;
            // The point of first keeps its own elevation and takes over the code of the break-line
            // vertex; the appended copy then becomes a hole.
            if (codes)
                first.SetVertexCode(match[j], first.VertexCode(v));
            to[v - n1] = match[j];
            first.points[v].z = none;
        }
        // Example with n1 = 10, appended points 10 to 14 and holes at 11 and 13: point 14 moves
        // into 11, 12 stays, and the trailing hole 13 is cut off, so end becomes 13. Break lines
        // that named 14 are pointed to 11 through to[].
        std::size_t end = total;
        for (std::size_t v = n1; v < end; ++v) {
            if (first.points[v].z != none) {
                to[v - n1] = static_cast<std::uint32_t>(v);
                continue;
            }
            while (end > v && first.points[end - 1].z == none)
                --end;
            if (end <= v)
                break;
            const std::size_t last = --end;   // above v: v itself has no value
            first.points[v] = first.points[last];
            if (codes)
                first.SetVertexCode(static_cast<std::uint32_t>(v), first.VertexCode(static_cast<std::uint32_t>(last)));
            to[last - n1] = static_cast<std::uint32_t>(v);
        }
        // Must run after the packing, when to[] is complete. Indices below n1 are the first
        // surface's own and stay as they are.
        for (std::uint32_t& b : first.break_vertices)
            if (b >= n1 && b < total && to[b - n1] != kNoIndex)
                b = to[b - n1];
        first.points.resize(end);
        first.vertex_count = first.point_count = static_cast<std::uint32_t>(end);
        if (codes)
            first.vertex_flags.resize(end / 4 + 1, 0);
    } catch (const std::bad_alloc&) {
        report_out_of_memory();
    }
}

// Leaves the spliced surface in the dot surface, which also becomes the current one; it is not
// triangulated again here. Neither argument is written to directly. A failed copy ends the call
// before the dot surface is replaced.
void splice_into_dot(const Surface& first, const Surface& second)
{
    Engine& e = engine();
    // The second surface's points and break lines are all the splice
    // needs of it.
    Surface copy, other;
    try {
        // splice_surfaces marks points and cuts lines in its second argument, so it is given this
        // copy. Taking it before install_in_dot also means that second is no longer needed when
        // the dot surface changes.
        other.points = second.points;
        other.vertex_flags = second.vertex_flags;
        other.break_vertices = second.break_vertices;
        other.break_list = second.break_list;
    } catch (const std::bad_alloc&) {
        return;
    }
    other.vertex_count = other.point_count = static_cast<std::uint32_t>(other.points.size());
    if (!copy_surface_record(copy, first, nullptr))
        return;
    install_in_dot(copy);
    update_extents(e.dot);
    SelectSurface(".", 0);
    std::vector<structDFPoint> kept = e.polygon;
    // triangulate_surface works on the current surface, hence the selection of "." before it. The
    // outline is then built from the dot surface with its TIN in place.
    if (!e.dot.HasTin())
        triangulate_surface();
    Outline outline;
    if (build_surface_outline(e.dot, outline) != 0)
        return;
    e.polygon = outline.points;
    // Data derived from the old points goes before the splice adds new ones. The TIN has served
    // its purpose once the outline is taken.
    free_derived_data(e.dot);
    const int edgeSwitch = e.polygonEdgeSwitch;
    // The switch and the polygon are shared engine state, borrowed for the splice alone and put
    // back below. The early return above happens before either has been changed.
    e.polygonEdgeSwitch = 1;
    splice_surfaces(e.dot, other);
    free_derived_data(e.dot);
    e.polygon = std::move(kept);
    e.polygonEdgeSwitch = edgeSwitch;
    update_extents(e.dot);
}

namespace {

// Carries a moved TIN over: its triangles are kept (turned round by a
// mirror) and its vertices numbered again in y, x order. False when the
// triangles cannot be laid out as fans again.
bool CarryMovedTin(Surface& t, bool mirror)
{
    const std::uint32_t n = t.vertex_count;
    if (n < 3 || t.points.size() != n || t.adjacency_start.size() < n)
        return false;
    std::vector<std::uint32_t> abc;
    try {
        abc.reserve(3 * static_cast<std::size_t>(t.face_count));
    } catch (const std::bad_alloc&) {
        return false;
    }
    // adjacency_start[v] is read as the end of v's fan, which begins where the previous one ended.
    // Each neighbouring pair of entries makes a triangle with v: ends 3 and 5 give vertex 0 two
    // triangles from entries 0 to 2 and vertex 1 one triangle from entries 3 and 4.
    std::uint32_t begin = 0;
    for (std::uint32_t v = 0; v < n; ++v) {
        const std::uint32_t end = std::min<std::size_t>(t.adjacency_start[v], t.adjacency_list.size());
        for (std::uint32_t k = begin + 1; k < end; ++k) {
            const std::uint32_t a = t.adjacency_list[k - 1], b = t.adjacency_list[k];
            if (a >= n || b >= n || a == b || a == v || b == v)
                continue;
            // A mirror turns each triangle clockwise: its order is reversed.
            abc.insert(abc.end(), {v, mirror ? b : a, mirror ? a : b});
        }
        begin = std::max(begin, end);
    }
    // order maps a new number to the old one, and rank is its inverse. If order is 2, 0, 1, then
    // rank[2] = 0, rank[0] = 1 and rank[1] = 2. Arrays are refilled through order, while stored
    // indices are translated through rank.
    std::vector<std::uint32_t> order(n), rank(n);
    for (std::uint32_t i = 0; i < n; ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t l, std::uint32_t r) {
        return compare_points_yx(&t.points[l], &t.points[r]) < 0;
    });
    for (std::uint32_t r = 0; r < n; ++r)
        rank[order[r]] = r;
    for (std::uint32_t& v : abc)
        v = rank[v];
    std::vector<unsigned int> starts, list;
    unsigned int faces = 0;
    // Nothing in t has been changed up to here, so a refusal leaves the moved surface consistent
    // under its old numbering and the caller can triangulate it.
    if (!lay_out_fans(n, abc, starts, list, faces))
        return false;
    std::vector<structDFPoint> points(n);
    std::vector<std::uint8_t> codes(n);
    for (std::uint32_t r = 0; r < n; ++r) {
        points[r] = t.points[order[r]];
        codes[r] = static_cast<std::uint8_t>(t.VertexCode(order[r]));
    }
    for (std::uint32_t& v : t.break_vertices)
        if (v < n)
            v = rank[v];
    // Tags follow their points only when there is exactly one for each vertex.
    if (t.point_tags.size() == n) {
        std::vector<std::int32_t> tags(n);
        for (std::uint32_t r = 0; r < n; ++r)
            tags[r] = t.point_tags[order[r]];
        t.point_tags.swap(tags);
    }
    t.points.swap(points);
    t.adjacency_start = std::move(starts);
    t.adjacency_list = std::move(list);
    // The old codes were all read into codes[] beforehand, because they are stored under the old
    // numbers and this line clears them.
    t.vertex_flags.assign(n / 4 + 1, 0);
    for (std::uint32_t r = 0; r < n; ++r)
        t.SetVertexCode(r, codes[r]);
    on_tin_changed(t);
    t.face_count = faces;
    return true;
}

} // namespace

// Code 152 turns the surface about the origin by c radians, 153 and 154 shift x and y by c, and
// 155 and 156 scale x and y by c. With 153 and c = 100, x = 5 becomes 105. Elevations do not
// change. The source is left alone and the moved copy goes into the dot surface.
void transform_surface(int code, const Surface& s, double c)
{
    Engine& e = engine();
    Surface copy;
    if (!copy_surface_record(copy, s, nullptr))
        return;
    const bool rotate = code == 152;
    const double cs = rotate ? std::cos(c) : 1.0, sn = rotate ? std::sin(c) : 0.0;
    const double ox = code == 153 ? c : 0.0, oy = code == 154 ? c : 0.0;
    const double fx = code == 155 ? c : 1.0, fy = code == 156 ? c : 1.0;
    const bool scale = code == 155 || code == 156;
    // A negative factor reverses the order along one axis and the turning sense of the triangles.
    // A shift or a positive factor keeps both, so such a TIN needs no new numbering.
    const bool mirror = fx < 0.0 || fy < 0.0;
    auto move = [&](structDFPoint& p) {
        if (rotate) {
            // Both coordinates are computed before either is stored, since the new y still needs
            // the old x.
            const double x = p.x * cs - p.y * sn, y = p.x * sn + p.y * cs;
            p.x = x;
            p.y = y;
        } else {
            p.x = p.x * fx + ox;
            p.y = p.y * fy + oy;
        }
    };
    auto movePoints = [&](Surface& t) {
        for (structDFPoint& p : t.points)
            move(p);
        if (t.points.empty())
            return;
        // A turned box no longer bounds the points tightly, so the plan limits are gathered again
        // from the points and the z limits are carried across. Otherwise the limits move like
        // points and swap after a mirror: 3 to 5 times -2 gives -6 to -10, stored as -10 to -6.
        if (rotate) {
            const double z0 = t.point_min.z, z1 = t.point_max.z;
            t.point_min = t.point_max = t.points[0];
            for (const structDFPoint& p : t.points)
                widen_extents(t, p);
            t.point_min.z = z0;
            t.point_max.z = z1;
        } else {
            move(t.point_min);
            move(t.point_max);
            if (t.point_min.x > t.point_max.x)
                std::swap(t.point_min.x, t.point_max.x);
            if (t.point_min.y > t.point_max.y)
                std::swap(t.point_min.y, t.point_max.y);
        }
        // The index was made for the old positions.
        t.index.reset();
    };
    movePoints(copy);
    if (rotate || mirror) {
        // The child's lattice no longer lies on the axes; it is built again
        // from the moved surface.
        copy.tgrid.reset();
        copy.flags &= ~kFlagTgridBuilt;
    } else if (copy.tgrid) {
        movePoints(*copy.tgrid);
    }
    if (!copy.grid.empty()) {
        // A turned lattice cannot be described by limits along the axes, so the grid is dropped.
        if (rotate) {
            std::vector<float>().swap(copy.grid);
            copy.grid_xmin = copy.grid_ymin = copy.grid_xmax = copy.grid_ymax = 0.0;
            copy.grid_nx = copy.grid_ny = 0;
        } else {
            copy.grid_xmin = copy.grid_xmin * fx + ox;
            copy.grid_xmax = copy.grid_xmax * fx + ox;
            copy.grid_ymin = copy.grid_ymin * fy + oy;
            copy.grid_ymax = copy.grid_ymax * fy + oy;
            // Cell sizes stay positive under a mirror; the direction is handled by reversing the
            // nodes below.
            copy.grid_cell_x *= std::fabs(fx);
            copy.grid_cell_y *= std::fabs(fy);
            // A mirrored grid keeps its nodes in order from its lowest x
            // and y: the limits swap and the nodes turn round.
            const std::size_t columns = static_cast<std::size_t>(copy.grid_nx) + 1;
            const std::size_t rows = static_cast<std::size_t>(copy.grid_ny) + 1;
            if (fx < 0.0) {
                std::swap(copy.grid_xmin, copy.grid_xmax);
                for (std::size_t r = 0; r < rows && (r + 1) * columns <= copy.grid.size(); ++r)
                    std::reverse(copy.grid.begin() + static_cast<std::ptrdiff_t>(r * columns),
                                 copy.grid.begin() + static_cast<std::ptrdiff_t>((r + 1) * columns));
            }
            if (fy < 0.0 && rows * columns <= copy.grid.size()) {
                std::swap(copy.grid_ymin, copy.grid_ymax);
                // Rows are exchanged from the outside in. Of three rows the first and last change
                // places and the middle one stays.
                for (std::size_t r = 0; r < rows / 2; ++r)
                    std::swap_ranges(copy.grid.begin() + static_cast<std::ptrdiff_t>(r * columns),
                                     copy.grid.begin() + static_cast<std::ptrdiff_t>((r + 1) * columns),
                                     copy.grid.begin() + static_cast<std::ptrdiff_t>((rows - 1 - r) * columns));
            }
        }
    }
    // Plan slopes change with a rotation or a scaling.
    if (rotate || scale)
        std::vector<float>().swap(copy.derivatives);
    // A turned or mirrored TIN keeps its triangles; its vertices are
    // numbered again in y, x order, as every later sweep and search needs.
    const bool carried = !(rotate || mirror) || !copy.HasTin() || CarryMovedTin(copy, mirror);
    install_in_dot(copy);
    if (!carried && e.dot.HasTin()) {
        // A TIN that cannot be laid out again is triangulated again.
        Surface* before = e.current;
        // triangulate_surface works on the current surface, so the dot surface takes that place
        // for the call. The neighbour table is released at both switches, and the caller's current
        // surface is put back.
        release_lowest_neighbour_table();
        e.current = &e.dot;
        triangulate_surface();
        release_lowest_neighbour_table();
        e.current = before;
    }
}

// Takes its box from the surface's points if there are any, else from the limits of the
// triangulated-grid child, else from its own grid.
void zoom_to_surface()
{
    Engine& e = engine();
    const Surface& s = *e.current;
    structDFPoint lo{}, hi{};
    bool window = true;
    if (!s.points.empty()) {
        lo = s.point_min;
        hi = s.point_max;
    } else if (s.tgrid) {
        lo = {s.tgrid->grid_xmin, s.tgrid->grid_ymin, s.tgrid->grid_zmin};
        hi = {s.tgrid->grid_xmax, s.tgrid->grid_ymax, s.tgrid->grid_zmax};
    } else if (!s.grid.empty()) {
        lo = {s.grid_xmin, s.grid_ymin, s.grid_zmin};
        hi = {s.grid_xmax, s.grid_ymax, s.grid_zmax};
    } else {
        window = false;   // zoom to everything
    }
    // The margin is a tenth of the width in x but at least 10, and is used for all three axes: a
    // width of 400 gives 40, a width of 50 gives 10.
    const double margin = std::max(0.1 * (hi.x - lo.x), 10.0);
    lo = {lo.x - margin, lo.y - margin, lo.z - margin};
    hi = {hi.x + margin, hi.y + margin, hi.z + margin};
    (void)window;
    int colour = 0;
    get_current_color(colour);
    // The CAD layer's zoom command has no effect in this library.
    cad_command();
    // Puts back the colour read before cad_command, so that the call leaves it as it was.
    set_current_color(colour);
}

} // namespace vl::surf
