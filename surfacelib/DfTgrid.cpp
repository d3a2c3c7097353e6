/*
 * Resamples the current surface's TIN onto a regular lattice and stores the result as that
 * surface's tgrid. build_tgrid_points collects the points in one static work record: kept
 * break-line vertices first, then lattice nodes with elevations from the TIN, then the TIN's
 * boundary vertices. Points without an elevation and duplicates are then removed. build_tgrid
 * densifies the break lines, copies the record into the source surface and empties it. The
 * engine's current surface is switched during this work and must be put back, since the called
 * routines act on it. The exported command holds the engine lock, builds the tgrid only when its
 * flag is not set, and then draws it.
 */
#include "DfTgrid.h"

#include "DfBuild.h"
#include "DfCadHost.h"
#include "DfDisplay.h"
#include "DfLookup.h"
#include "DfMessages.h"
#include "DfSurfaceStore.h"
#include "DfText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <mutex>
#include <new>
#include <unordered_set>

namespace vl::surf {
namespace {

// The work record of a build; empty outside build_tgrid.
Surface& Work()
{
    static Surface work;
    return work;
}

void EmptyWork()
{
    free_surface_data(Work());
    Work() = Surface{};
}

// A plan position as a key for exact comparisons.
struct PlanKey {
    double x, y;
    // Exact equality fits the hash: 0.0 and -0.0 compare equal, and std::hash gives them the same
    // value. Positions that differ by rounding count as different.
    bool operator==(const PlanKey& o) const { return x == o.x && y == o.y; }
};
struct PlanHash {
    std::size_t operator()(const PlanKey& k) const
    {
        return std::hash<double>()(k.x) * 31 + std::hash<double>()(k.y);
    }
};

// The integer part of a lattice position, held within [-1, limit + 1].
int CellOf(double position, int limit)
{
    // NaN is handled first because clamping would let it through, and converting it to int is
    // undefined.
    if (std::isnan(position))
        return -1;
    // Clamping comes before the conversion, as a double outside the range of int has no defined
    // result. With a limit of 10, a position of 1e20 becomes 11, which still shows that it lies
    // outside the lattice.
    return static_cast<int>(std::clamp(position, -1.0, static_cast<double>(limit) + 1.0));
}

// The source's kept break-line vertices (steps of break lines); true when
// the build goes on with grid nodes, false when it has finished (every
// vertex on a break line) or failed (`failed` set).
bool KeepBreakVertices(const Surface& src, Surface& work, bool allBreak, bool& failed)
{
    const std::uint32_t n = src.vertex_count;
    cad_prompt(message_text(20530, "\nAdding break line points...").c_str());
    try {
        work.break_vertices = src.break_vertices;
        work.break_list = src.break_list;
        work.vertex_flags.assign(n / 4 + 1, 0);
        // Room for all n points is taken here, inside the try, so adding the kept points later
        // does not allocate.
        work.points.reserve(n);
    } catch (const std::bad_alloc&) {
        report_out_of_memory();
        failed = true;
        return false;
    }
    work.vertex_count = n;
    // When every vertex lies on a break line, the source TIN is copied whole and no lattice is
    // laid. If its adjacency lists do not fit in memory, both are cleared, so the record keeps its
    // points without half a TIN.
    if (allBreak) {
        work.points.assign(src.points.begin(), src.points.begin() + n);
        work.vertex_flags = src.vertex_flags;
        try {
            work.adjacency_start.assign(src.adjacency_start.begin(), src.adjacency_start.begin() + n);
            work.adjacency_list = src.adjacency_list;
        } catch (const std::bad_alloc&) {
            work.adjacency_start.clear();
            work.adjacency_list.clear();
        }
        work.point_count = work.vertex_count;
        update_extents(work);
        work.layer = src.layer;
        return false;
    }
    // Maps source vertex numbers to their places among the kept points. With codes 0, 1, 0, 2,
    // source vertices 1 and 3 become 0 and 1.
    std::vector<std::uint32_t> renumber(n, 0);
    std::uint32_t k = 0;
    for (std::uint32_t v = 0; v < n; ++v) {
        const int code = src.vertex_flags.empty() ? 0 : src.VertexCode(v);
        if (code == 0)
            continue;
        work.points.push_back(src.points[v]);
        work.SetVertexCode(k, code);
        renumber[v] = k++;
    }
    // The break lines were copied with source numbers and must follow the new order. Values of n
    // or more are left unchanged.
    for (std::uint32_t& b : work.break_vertices)
        if (b < n)
            b = renumber[b];
    work.vertex_count = k;
    return true;
}

} // namespace

int build_tgrid_points()
{
    Engine& e = engine();
    Surface& src = *e.current;
    Surface& work = Work();
    if (src.vertex_count < 3) {
        if (!src.points.empty())
            cad_printf("%s", message_text(20721, "Not enough points to define a surface\n").c_str());
        else
            cad_printf("%s", message_text(20059, "\nNo points in current surface").c_str());
        return 1;
    }
    if (!src.HasTin()) {
        triangulate_surface();
        // The calls that build the TIN and the derivatives return no status here, so success is
        // judged by whether the data now exists.
        if (!src.HasTin())
            return 1;
    }
    if (e.lookup.derivativeOrder != 0 && src.derivatives.empty()) {
        estimate_derivatives();
        if (src.derivatives.empty())
            return 1;
    }
    // Read after the triangulation, so it is the vertex count of the TIN that the loops below
    // walk.
    const std::uint32_t n = src.vertex_count;
    bool allBreak = !src.vertex_flags.empty();
    for (std::uint32_t v = 0; allBreak && v < n; ++v)
        allBreak = src.VertexCode(v) != 0;
    EmptyWork();
    if (src.BreakCount() > 0) {
        bool failed = false;
        // False without failure means the record is already complete, so the function ends with
        // success and no lattice.
        if (!KeepBreakVertices(src, work, allBreak, failed))
            return failed ? 1 : 0;
    }

    // The lattice: sized and placed as the gridding lays it out.
    Lattice g;
    // Index of the first lattice node; the kept break vertices stand before it.
    const std::uint32_t g0 = work.vertex_count;
    const bool planned = plan_lattice(n, g);
    // Counted in double, so a huge lattice cannot overflow before the test. There is one node more
    // than cells in each direction: 10 x 5 cells give 66 nodes. The negated comparison below also
    // rejects NaN.
    const double nodes = planned ? (static_cast<double>(g.nx) + 1.0) * (static_cast<double>(g.ny) + 1.0) : 0.0;
    if (!planned || !(g0 + nodes <= std::numeric_limits<std::uint32_t>::max())) {
        // No window, cell counts that are not finite, or more points than
        // a point count holds.
        cad_printf(message_text(20127, "\nInsufficient memory for %ld triangulated grid cells").c_str(),
                   static_cast<long>(std::min(nodes, 9.0e18)));
        return 1;
    }
    work.grid_xmin = g.xmin;
    work.grid_ymin = g.ymin;
    work.grid_xmax = g.xmax;
    work.grid_ymax = g.ymax;
    work.grid_cell_x = g.dx;
    work.grid_cell_y = g.dy;
    work.grid_nx = g.nx;
    work.grid_ny = g.ny;
    e.gridNodeColumns = static_cast<std::uint32_t>(g.nx) + 1;
    e.gridNodeRows = static_cast<std::uint32_t>(g.ny) + 1;
    work.point_count = g0;
    const std::size_t columns = static_cast<std::size_t>(g.nx) + 1, rows = static_cast<std::size_t>(g.ny) + 1;
    try {
        work.points.resize(g0 + columns * rows);
    } catch (const std::bad_alloc&) {
        cad_printf(message_text(20127, "\nInsufficient memory for %ld triangulated grid cells").c_str(),
                   static_cast<long>(g0 + columns * rows));
        work.vertex_count = g0;
        return 1;
    }
    work.vertex_count = static_cast<std::uint32_t>(g0 + columns * rows);
    cad_grtext(-1, Widen(FormatMessage(message_text(20104, "Gridding (%d x %d)").c_str(), g.nx, g.ny)), 0);
    // Marks a point without elevation. It is tested with == and !=, so it has to be a value that
    // equals itself, not NaN.
    const double none = no_value();
    for (std::size_t r = 0; r < rows; ++r) {
        double x = g.xmin;
        for (std::size_t c = 0; c < columns; ++c) {
            if (c > 0)
                x += g.dx;
            // Nodes are stored row by row after the kept vertices: with g0 = 4 and 11 columns, row
            // 2, column 3 is point 29. Each row starts again at g.xmin and adds the same steps, so
            // a column has the same x in all rows.
            work.points[g0 + r * columns + c] = {x, g.ymin + static_cast<double>(r) * g.dy, none};
        }
    }
    cad_prompt(message_text(20535, "\nCreating grid points...").c_str());

    // Node elevations on the source TIN, each triangle in its fan.
    const bool codes = !src.vertex_flags.empty();
    std::uint32_t begin = 0;
    for (std::uint32_t v = 0; v < n; ++v) {
        const std::uint32_t end = std::min<std::size_t>(src.adjacency_start[v], src.adjacency_list.size());
        // Two neighbours that follow each other in v's list form a triangle with v. Fewer than two
        // neighbours give none.
        for (std::uint32_t p = begin + 1; p < end; ++p) {
            const std::uint32_t a = src.adjacency_list[p - 1], b = src.adjacency_list[p];
            if (a >= n || b >= n)
                continue;
            const structDFPoint &P = src.points[v], &A = src.points[a], &B = src.points[b];
            const double minx = std::min({P.x, A.x, B.x}), maxx = std::max({P.x, A.x, B.x});
            const double miny = std::min({P.y, A.y, B.y}), maxy = std::max({P.y, A.y, B.y});
            // The triangle's extent is widened by a sixteenth of a cell, so rounding does not lose
            // a node on its edge. With xmin 0 and dx 10, x from 20 to 45 gives 1.9375 to 4.5625,
            // so columns 1 to 4 are tested. A triangle wholly left of the lattice by a cell or
            // more ends at -1 and gives an empty loop.
            const int c0 = std::max(0, CellOf((minx - g.xmin) / g.dx - 0.0625, g.nx));
            const int c1 = std::min(g.nx, CellOf((maxx - g.xmin) / g.dx + 0.0625, g.nx));
            const int r0 = std::max(0, CellOf((miny - g.ymin) / g.dy - 0.0625, g.ny));
            const int r1 = std::min(g.ny, CellOf((maxy - g.ymin) / g.dy + 0.0625, g.ny));
            const bool allBreakCorners = codes && src.VertexCode(v) != 0 && src.VertexCode(a) != 0 && src.VertexCode(b) != 0;
            for (int r = r0; r <= r1; ++r) {
                for (int c = c0; c <= c1; ++c) {
                    structDFPoint& node = work.points[g0 + static_cast<std::size_t>(r) * columns + static_cast<std::size_t>(c)];
                    // The first triangle to give a node its elevation wins. This also saves work,
                    // as a triangle can turn up in the fans of several of its corners.
                    if (node.z != none)
                        continue;
                    // interpolate_in_triangle takes no arguments and relies on the test just made,
                    // so nothing may come between the two calls. A triangle with break-line
                    // vertices at all three corners gives no elevation.
                    if (test_fan_triangle(v, p, node) && !allBreakCorners)
                        node.z = interpolate_in_triangle();
                }
            }
        }
        // Does not go backwards even if the start entries do.
        begin = std::max(begin, end);
        // A user break ends only this loop. Nodes not reached yet keep the no-value mark and are
        // removed below, and the rest of the build goes on.
        if (cad_usrbrk())
            break;
    }

    // The TIN's boundary: from the last vertex to vertex 0 along first
    // neighbours, then along last neighbours (each walk bounded by the
    // vertex count, whatever the lists say).
    auto walk = [&](bool firstNeighbour) {
        std::vector<std::uint32_t> out;
        std::uint32_t v = n - 1;
        for (std::uint32_t steps = 0; steps <= n; ++steps) {
            out.push_back(v);
            const std::uint32_t s = v == 0 ? 0 : src.adjacency_start[v - 1], end = src.adjacency_start[v];
            if (v == 0 || end <= s || end > src.adjacency_list.size())
                break;
            v = firstNeighbour ? src.adjacency_list[s] : src.adjacency_list[end - 1];
            if (v >= n)
                break;
        }
        return out;
    };
    const std::vector<std::uint32_t> one = walk(true), two = walk(false);
    std::vector<std::uint32_t> boundary = one;
    // Both walks share their first and last vertex on a valid TIN, so only the inner part of the
    // second is added. The size test keeps the iterator range valid when a walk stops after one
    // vertex.
    if (two.size() > 2)
        boundary.insert(boundary.end(), two.begin() + 1, two.end() - 1);
    const std::size_t nodesEnd = work.vertex_count;
    try {
        work.points.reserve(nodesEnd + boundary.size());
        for (std::uint32_t v : boundary)
            work.points.push_back(src.points[v]);
        // Set only after all boundary points are in. If memory runs out, the count still ends at
        // the lattice and the build goes on without the boundary.
        work.vertex_count = static_cast<std::uint32_t>(work.points.size());
    } catch (const std::bad_alloc&) {
        work.points.resize(nodesEnd);
    }
    // A boundary vertex on a node gives way to the node.
    for (std::size_t i = nodesEnd; i < work.vertex_count; ++i) {
        structDFPoint& p = work.points[i];
        // Rounding finds the nearest node where CellOf alone would cut down: position 2.9999 gives
        // 3, not 2. The eight nodes around it are compared too, and those outside the lattice are
        // skipped.
        const int c = CellOf(std::round((p.x - g.xmin) / g.dx), g.nx), r = CellOf(std::round((p.y - g.ymin) / g.dy), g.ny);
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc) {
                const int cc = c + dc, rr = r + dr;
                if (cc < 0 || rr < 0 || cc > g.nx || rr > g.ny)
                    continue;
                if (same_xy(p, work.points[g0 + static_cast<std::size_t>(rr) * columns + static_cast<std::size_t>(cc)]))
                    p.z = none;
            }
    }
    // Removal: points without elevation, and those on a kept break-line
    // vertex, replaced by the last point.
    std::unordered_set<PlanKey, PlanHash> kept;
    for (std::uint32_t i = 0; i < g0; ++i)
        kept.insert({work.points[i].x, work.points[i].y});
    // Starts at g0, so the kept vertices do not move and the renumbered break lines stay valid.
    for (std::uint32_t i = g0; i < work.vertex_count;) {
        structDFPoint& p = work.points[i];
        if (p.z != none && !kept.empty() && kept.count({p.x, p.y}))
            p.z = none;
        if (p.z == none) {
            // The last point takes the free place and i stays put, so the moved point is tested
            // next. From here on the row and column formula no longer finds a node.
            p = work.points[work.vertex_count - 1];
            --work.vertex_count;
            continue;
        }
        ++i;
    }
    try {
        work.points.resize(work.vertex_count);
        work.points.shrink_to_fit();
        // With kept vertices the flags must cover the new count, and the added points get code 0.
        // Without them the record has no flags.
        if (g0 > 0) {
            work.vertex_flags.resize(work.vertex_count / 4 + 1);
            for (std::uint32_t i = g0; i < work.vertex_count; ++i)
                work.SetVertexCode(i, 0);
        }
    } catch (const std::bad_alloc&) {
        report_out_of_memory();
        return 1;
    }
    work.point_count = work.vertex_count;
    if (src.stats)
        (*src.stats)[2] = 0.0f;   // the TIN's statistics are measured again
    update_extents(work);
    work.layer = src.layer;
    return 0;
}

// When no points result, the source keeps whatever tgrid and flag it had before.
void build_tgrid()
{
    Engine& e = engine();
    Surface* src = e.current;
    if (build_tgrid_points() != 0) {
        EmptyWork();
        return;
    }
    Surface& work = Work();
    if (work.points.empty()) {
        EmptyWork();
        return;
    }
    // The work record becomes current for auto_densify, which takes no surface argument. Both
    // exits below set src back; otherwise the engine would be left pointing at an emptied record.
    e.current = &work;
    if (work.BreakCount() > 0)
        auto_densify();
    try {
        // A new record replaces any earlier tgrid, which the unique pointer frees.
        src->tgrid = std::make_unique<Surface>();
    } catch (const std::bad_alloc&) {
        EmptyWork();
        e.current = src;
        report_out_of_memory();
        return;
    }
    copy_surface_record(*src->tgrid, work, nullptr);
    // Set only after the copy, so the flag does not announce a tgrid that is still empty.
    src->flags |= kFlagTgridBuilt;
    e.current = src;
    EmptyWork();
}

} // namespace vl::surf

// Selects the surface by name and draws its tgrid as 3D faces.
extern "C" void vl_u_tgrd(const char* name)
{
    using namespace vl::surf;
    std::lock_guard<std::recursive_mutex> guard(engine_lock());
    Engine& e = engine();
    if (SelectSurface(name, 0) != 0)
        return;
    e.displayMode = 2;
    Surface* s = e.current;
    // The flag, not the pointer, decides on a rebuild: a tgrid whose flag has been cleared is
    // built again.
    if (!(s->flags & kFlagTgridBuilt))
        build_tgrid();
    // build_tgrid returns no status, so both the record and its flag are checked before drawing.
    if (!s->tgrid || !(s->flags & kFlagTgridBuilt))
        return;
    // output_current_tin draws whatever is current, so the tgrid takes that place for the call and
    // the named surface returns to it afterwards.
    e.current = s->tgrid.get();
    output_current_tin("3DFACES", "None");
    e.current = s;
}
