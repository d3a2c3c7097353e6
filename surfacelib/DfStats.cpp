/*
 * Measures the current surface's slope range, plan and sloped area and volumes, and keeps them as
 * twelve floats on the surface: entries 0 to 5 for the TIN, 6 to 11 for the grid.
 * fill_surface_statistics makes sure the block exists, then runs the walk for each kind of data
 * present, and does the same for the TIN of an attached tgrid. A plan area of 0 (entry 2 or 8)
 * means not yet measured, so finished results are reused. The walks find their surface through the
 * engine's current pointer and share its progress counters.
 */
#include "DfStats.h"

#include "DfBuild.h"
#include "DfCadHost.h"
#include "DfMessages.h"
#include "DfPrism.h"
#include "DfSurfaceStore.h"
#include "DfText.h"

#include <cmath>
#include <memory>
#include <new>

namespace vl::surf {
namespace {

constexpr double kPi = 3.141592653589793;

// A new block: 1.0 in the largest-slope entries, 0 elsewhere.
bool EnsureBlock(Surface& s)
{
    if (s.stats)
        return true;
    try {
        s.stats = std::make_unique<std::array<float, 12>>();
    } catch (const std::bad_alloc&) {
        report_out_of_memory();
        return false;
    }
    // Zero plan areas mark both halves as unmeasured.
    s.stats->fill(0.0f);
    (*s.stats)[1] = 1.0f;
    (*s.stats)[7] = 1.0f;
    return true;
}

double Heron(double a, double b, double c)
{
    const double s = (a + b + c) / 2.0;
    const double q = s * (s - a) * (s - b) * (s - c);
    // Side lengths of a very thin triangle can round to a q just below 0; such a triangle counts
    // as area 0.
    return q > 0.0 ? std::sqrt(q) : 0.0;
}

// The slope range of a walk: unset until the first triangle or cell with
// a slope.
struct SlopeRange {
    bool any = false;
    double low = 0.0, high = 0.0;
    void Add(double slope)
    {
        // The first slope sets both ends. Starting from 0 instead would report a lowest slope of 0
        // for a surface that has no flat part.
        if (!any) {
            low = high = slope;
            any = true;
            return;
        }
        if (slope < low)
            low = slope;
        if (slope > high)
            high = slope;
    }
};

// Stores one walk's six values from `first` on. Without a slope the slope
// entries keep what they hold.
void Store(Surface& s, int first, const SlopeRange& slopes, double plan, double surface, double above, double below)
{
    // Sums arrive in drawing units and slopes in radians; the factors and the change to degrees
    // are applied only here, so pi / 4 is stored as 45. The order is lowest slope, highest slope,
    // plan area, sloped area, volume above, volume below.
    const EngineSettings& set = engine().settings;
    auto& block = *s.stats;
    if (slopes.any) {
        block[first] = static_cast<float>(slopes.low / kPi * 180.0);
        block[first + 1] = static_cast<float>(slopes.high / kPi * 180.0);
    }
    block[first + 2] = static_cast<float>(plan * set.areaFactor);
    block[first + 3] = static_cast<float>(surface * set.areaFactor);
    block[first + 4] = static_cast<float>(above * set.volumeFactor);
    block[first + 5] = static_cast<float>(below * set.volumeFactor);
}

// Steps the progress countdown once; true when the person asked to stop.
bool StepAndBreak(Engine& e)
{
    if (--e.progressCountdown <= 0)
        e.progressCountdown = e.progressInterval;
    // The break is polled on every call, not just when the countdown starts over.
    return cad_usrbrk() != 0;
}

void Finished(const Engine& e)
{
    if (e.settings.messageSwitch)
        cad_printf("%s", "  Finished");
}

void Filling(const Engine& e)
{
    if (e.settings.messageSwitch)
        cad_printf("\n%s", message_text(20661, "Filling current surface statistics...").c_str());
}

} // namespace

double length_3d(double dx, double dy, double dz) { return std::sqrt(dx * dx + dy * dy + dz * dz); }

// Walks the TIN vertex by vertex and forms a triangle from the vertex and each two neighbours that
// follow one another in its adjacency list. The surface must already have its statistics block,
// because Store writes through it unchecked.
void fill_tin_statistics()
{
    Engine& e = engine();
    Surface& s = *e.current;
    double plan = 0.0, surface = 0.0, above = 0.0, below = 0.0;
    SlopeRange slopes;
    std::uint32_t measured = 0;
    e.progressCountdown = 1;
    e.progressInterval = 100;
    const bool masked = (s.flags & kFlagFaceEntries) != 0;
    // The smallest of the three sizes bounds every index below, so a vertex count larger than the
    // arrays is harmless.
    const std::uint32_t n = std::min<std::size_t>(s.vertex_count, std::min(s.adjacency_start.size(), s.points.size()));
    std::uint32_t begin = 0;
    std::size_t t = 0;
    bool broken = false;
    for (std::uint32_t i = 0; i < n && !broken; ++i) {
        // adjacency_start[i] is used as the end of vertex i's list, and the list begins where the
        // previous one ended. A list from 4 up to 7 holds three neighbours and gives two
        // triangles, at k = 5 and k = 6.
        const std::uint32_t end = std::min<std::size_t>(s.adjacency_start[i], s.adjacency_list.size());
        // t numbers the triangles in step with s.faces. It advances in the loop header so that
        // skipped triangles count too; otherwise later ones would be tested against the wrong face
        // flags.
        for (std::uint32_t k = begin + 1; k < end; ++k, ++t) {
            const std::uint32_t ia = s.adjacency_list[k - 1], ib = s.adjacency_list[k];
            if (ia >= n || ib >= n)
                continue;
            if (masked && t < s.faces.size() && (s.faces[t].flags & e.faceMask))
                continue;
            const structDFPoint &pi = s.points[i], &pa = s.points[ia], &pb = s.points[ib];
            ++measured;
            const double ab = std::hypot(pa.x - pb.x, pa.y - pb.y), ai = std::hypot(pa.x - pi.x, pa.y - pi.y),
                         bi = std::hypot(pb.x - pi.x, pb.y - pi.y);
            plan += Heron(ab, ai, bi);
            // An edge with equal end heights reuses its plan length, so a level triangle gets
            // exactly the same sloped area as plan area.
            const double ab3 = pa.z != pb.z ? length_3d(pa.x - pb.x, pa.y - pb.y, pa.z - pb.z) : ab;
            const double ai3 = pa.z != pi.z ? length_3d(pa.x - pi.x, pa.y - pi.y, pa.z - pi.z) : ai;
            const double bi3 = pb.z != pi.z ? length_3d(pb.x - pi.x, pb.y - pi.y, pb.z - pi.z) : bi;
            surface += Heron(ab3, ai3, bi3);
            double up = 0.0, down = 0.0;
            prism_cut_fill(pi, pa, pb, up, down, 1);
            above += up;
            below += down;
            const double ux = pa.x - pi.x, uy = pa.y - pi.y, uz = pa.z - pi.z;
            const double vx = pb.x - pi.x, vy = pb.y - pi.y, vz = pb.z - pi.z;
            // The normal is the cross product of the two edges from pi, and the slope is its angle
            // from the vertical. Edges (1, 0, 1) and (0, 1, 0) give (-1, 0, 1), so h = 1, nz = 1
            // and the slope is 45 degrees. A triangle without a normal is left out.
            const double nx = uy * vz - vy * uz, ny = uz * vx - vz * ux, nz = ux * vy - vx * uy;
            const double h = std::sqrt(nx * nx + ny * ny);
            if (h != 0.0 || nz != 0.0)
                slopes.Add(std::atan2(h, nz));
        }
        begin = std::max(begin, end);
        if (StepAndBreak(e)) {
            // A stopped walk stores plan area 0, so the next request measures the surface again.
            plan = 0.0;
            broken = true;
        }
    }
    Store(s, 0, slopes, plan, surface, above, below);
    s.statsTriangles = measured;
    e.progressCountdown = 1;
}

void fill_grid_statistics()
{
    Engine& e = engine();
    Surface& s = *e.current;
    const double* cache = build_grid_node_cache();
    if (!cache) {
        report_out_of_memory();
        return;
    }
    const int nx = s.grid_nx, ny = s.grid_ny;
    const std::size_t columns = static_cast<std::size_t>(nx) + 1;
    const double* xs = cache;
    // The cache holds the nx + 1 column positions first, then the row positions.
    const double* ys = cache + columns;
    const double cx = s.grid_cell_x, cy = s.grid_cell_y, cell = cx * cy;
    double plan = 0.0, surface = 0.0, above = 0.0, below = 0.0;
    SlopeRange slopes;
    e.progressCountdown = 1;
    e.progressInterval = 100;
    const float none = no_value();
    for (int i = 0; i < ny; ++i) {
        for (int k = 0; k < nx; ++k) {
            // Nodes lie row by row with nx + 1 to a row, one more than the cells, so the node
            // above is `columns` further on.
            const std::size_t at = static_cast<std::size_t>(i) * columns + k;
            const float f00 = s.grid[at], f10 = s.grid[at + 1], f01 = s.grid[at + columns],
                        f11 = s.grid[at + columns + 1];
            // Compared as floats, before widening, so that the marker matches exactly. One missing
            // corner drops the whole cell from areas, volumes and slopes.
            if (f00 == none || f10 == none || f01 == none || f11 == none)
                continue;
            const double z00 = f00, z10 = f10, z01 = f01, z11 = f11;
            const double x0 = xs[k], x1 = xs[k + 1], y0 = ys[i], y1 = ys[i + 1];
            auto side = [](double ax, double ay, double az, double bx, double by, double bz) {
                return length_3d(ax - bx, ay - by, az - bz);
            };
            // The cell is measured as two triangles that share the diagonal from z00 to z11.
            surface += Heron(side(x0, y0, z00, x0, y1, z01), side(x0, y1, z01, x1, y1, z11),
                             side(x1, y1, z11, x0, y0, z00));
            surface += Heron(side(x0, y0, z00, x1, y0, z10), side(x1, y0, z10, x1, y1, z11),
                             side(x1, y1, z11, x0, y0, z00));
            plan += cell;
            double up = 0.0, down = 0.0;
            // Corners are given relative to the cell and in order around it. The corner farthest
            // from the last one is then (cx, 0), so the volume is split along the same diagonal as
            // the sloped area.
            quad_cut_fill({0, 0, z00}, {cx, 0, z10}, {cx, cy, z11}, {0, cy, z01}, up, down);
            above += up;
            below += down;
            // One slope per cell, from the height differences along both diagonals. In a 10 by 10
            // cell rising from 0 to 10 in x, gx = -200, gy = 0 and c = 200, which is 45 degrees.
            const double gx = (z00 - z11 - z10 + z01) * cy, gy = (z00 - z11 + z10 - z01) * cx;
            const double h = std::sqrt(gx * gx + gy * gy), c = 2.0 * cx * cy;
            if (h != 0.0 || c != 0.0)
                slopes.Add(std::atan2(h, c));
        }
        if (StepAndBreak(e)) {
            plan = 0.0;
            break;
        }
    }
    Store(s, 6, slopes, plan, surface, above, below);
    e.progressCountdown = 1;
}

int fill_surface_statistics()
{
    Engine& e = engine();
    Surface& s = *e.current;
    const bool tin = s.HasTin(), grid = !s.grid.empty() && s.grid_nx > 0 && s.grid_ny > 0;
    if (!tin && !grid && !s.tgrid)
        return 0;
    if (!EnsureBlock(s))
        return 0;
    bool entered = false;
    // If either half is unmeasured, both walks run again for the data present.
    if ((tin && (*s.stats)[2] == 0.0f) || (grid && (*s.stats)[8] == 0.0f)) {
        entered = true;
        Filling(e);
        int stop = 0;
        const std::string question = message_text(21359, "Proceed with statistics computation?");
        if (tin && s.vertex_count >= 7000)
            stop = ask_to_proceed(message_text(21341, "Lengthy computation for tin statistics."), question);
        else if (!tin && grid && static_cast<long long>(s.grid_nx) * s.grid_ny >= 7000)
            stop = ask_to_proceed(message_text(21342, "Lengthy computation for grid statistics."), question);
        if (!stop) {
            if (tin)
                fill_tin_statistics();
            if (grid)
                fill_grid_statistics();
        }
        // With a tgrid the closing message waits until the child has been handled, so it appears
        // once.
        if (!s.tgrid)
            Finished(e);
    }
    if (s.tgrid) {
        Surface* parent = e.current;
        Surface& child = *s.tgrid;
        // fill_tin_statistics measures whatever is current, so the child takes that place for the
        // call. Each way out from here must put the parent back, the failed allocation included.
        e.current = &child;
        if (!EnsureBlock(child)) {
            e.current = parent;
            return 0;
        }
        bool measured = false;
        if (child.HasTin() && (*child.stats)[2] == 0.0f) {
            if (!entered)
                Filling(e);
            fill_tin_statistics();
            measured = true;
        }
        if (entered || measured)
            Finished(e);
        e.current = parent;
    }
    return 0;
}

} // namespace vl::surf
