#include "DfIntake.h"

#include "DfBuild.h"
#include "DfMessages.h"
#include "DfSurfaceStore.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <new>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace vl::surf {
namespace {

// Raises the (logical) capacity of the point array by one block; the
// array itself grows geometrically underneath, so that appending blocks in
// place stays linear. False (and no more points accepted) when the memory
// cannot be had.
bool GrowByBlock(Engine& e, Surface& s, std::size_t block)
{
    try {
        if (s.points.capacity() < e.pointCapacity + block)
            s.points.reserve(std::max(e.pointCapacity + block, 2 * s.points.capacity()));
        e.pointCapacity += block;
        e.capacityLog.push_back(e.pointCapacity);
        return true;
    } catch (const std::bad_alloc&) {
        e.acceptingPoints = false;
        if (e.pointCapacity == 0)
            cad_printf(message_text(20296, "\nInsufficient memory for %ld points").c_str(), static_cast<long>(block));
        return false;
    }
}

// Lowers the point minimum or else raises the maximum, per coordinate (as
// widen_extents, inlined for the intake's loop).
inline void Widen(double& lo, double& hi, double v)
{
    if (v < lo)
        lo = v;
    else if (v > hi)
        hi = v;
}

// Whether each coordinate's minimum is at or below its maximum (not so for
// a flat surface's z below 0 once finished, nor with a coordinate that is
// not a number).
bool OrderedExtents(const Surface& s)
{
    return s.point_min.x <= s.point_max.x && s.point_min.y <= s.point_max.y && s.point_min.z <= s.point_max.z;
}

void WidenByRun(Surface& s, const structDFPoint* run, std::size_t n)
{
    double lx = s.point_min.x, ly = s.point_min.y, lz = s.point_min.z;
    double hx = s.point_max.x, hy = s.point_max.y, hz = s.point_max.z;
    std::size_t k = 0;
#ifdef __SSE2__
    // Two points are six coordinates, three pairs: (x, y), (z, x'), (y',
    // z'), each pair with its own running minimum and maximum, two
    // coordinates an instruction. minpd and maxpd keep the running value
    // when the coordinate is not a number, as the comparisons below do.
    __m128d lo0 = _mm_set_pd(ly, lx), hi0 = _mm_set_pd(hy, hx);
    __m128d lo1 = _mm_set_pd(lx, lz), hi1 = _mm_set_pd(hx, hz);
    __m128d lo2 = _mm_set_pd(lz, ly), hi2 = _mm_set_pd(hz, hy);
    const double* d = &run[0].x;
    for (; k + 1 < n; k += 2, d += 6) {
        const __m128d a = _mm_loadu_pd(d), b = _mm_loadu_pd(d + 2), c = _mm_loadu_pd(d + 4);
        lo0 = _mm_min_pd(a, lo0), hi0 = _mm_max_pd(a, hi0);
        lo1 = _mm_min_pd(b, lo1), hi1 = _mm_max_pd(b, hi1);
        lo2 = _mm_min_pd(c, lo2), hi2 = _mm_max_pd(c, hi2);
    }
    double l[6], h[6];
    _mm_storeu_pd(l, lo0), _mm_storeu_pd(l + 2, lo1), _mm_storeu_pd(l + 4, lo2);
    _mm_storeu_pd(h, hi0), _mm_storeu_pd(h + 2, hi1), _mm_storeu_pd(h + 4, hi2);
    lx = std::min(l[0], l[3]), ly = std::min(l[1], l[4]), lz = std::min(l[2], l[5]);
    hx = std::max(h[0], h[3]), hy = std::max(h[1], h[4]), hz = std::max(h[2], h[5]);
#endif
    for (; k < n; ++k) {
        const structDFPoint& p = run[k];
        lx = p.x < lx ? p.x : lx;
        hx = p.x > hx ? p.x : hx;
        ly = p.y < ly ? p.y : ly;
        hy = p.y > hy ? p.y : hy;
        lz = p.z < lz ? p.z : lz;
        hz = p.z > hz ? p.z : hz;
    }
    s.point_min = {lx, ly, lz};
    s.point_max = {hx, hy, hz};
}

// Appends the points to the surface, one block of capacity at a time: each
// run is copied at once, then the points outside the elevation filter are
// squeezed out of it and the extents widened by the rest. The same points,
// extents, capacities and flags as taking the points one by one.
void AddPoints(Engine& e, Surface& s, const structDFPoint* points, std::size_t count)
{
    if (count == 0)
        return;
    const std::size_t block = e.pointBlockSize < 1 ? 1000 : e.pointBlockSize;
    const EngineSettings& set = e.settings;
    const bool filter = set.filterElev;
    const double zlo = set.filterMin, zhi = set.filterMax;
    std::size_t i = 0;
    while (i < count) {
        if (s.point_count >= e.pointCapacity && e.acceptingPoints)
            GrowByBlock(e, s, block);
        if (!e.acceptingPoints) {
            e.tooManyPoints = true;
            return;
        }
        e.tooManyPoints = false;
        const std::size_t take = std::min(e.pointCapacity - s.point_count, count - i);
        const std::size_t at = s.points.size();
        s.points.insert(s.points.end(), points + i, points + i + take);
        i += take;
        structDFPoint* run = s.points.data() + at;
        std::size_t kept = 0;
        if (!filter && s.point_count != 0 && OrderedExtents(s)) {
            // Nothing to squeeze out, and with the minimum at or below the
            // maximum the run's own minimum and maximum widen the extents
            // as the points one by one would.
            WidenByRun(s, run, take);
            kept = take;
        }
        for (std::size_t k = kept; k < take; ++k) {
            const structDFPoint p = run[k];
            if (filter && (p.z < zlo || p.z > zhi))
                continue;
            if (s.point_count == 0 && kept == 0) {
                s.point_min = s.point_max = p;
            } else {
                Widen(s.point_min.x, s.point_max.x, p.x);
                Widen(s.point_min.y, s.point_max.y, p.y);
                Widen(s.point_min.z, s.point_max.z, p.z);
            }
            run[kept++] = p;
        }
        s.points.resize(at + kept);
        s.point_count += static_cast<std::uint32_t>(kept);
    }
}

void FinishPointList(Engine& e, Surface& s, bool trim)
{
    s.vertex_count = s.point_count;
    if (s.point_min.z == s.point_max.z) {
        s.point_max.z *= 1.125;
        if (s.point_min.z == s.point_max.z)
            s.point_max.z = 1.0;
    }
    if (e.tooManyPoints) {
        cad_printf(message_text(20292, "\nToo many points - only %ld").c_str(), static_cast<long>(s.point_count));
    } else {
        cad_printf("%s", message_text(20294, "\nPoints extracted from ").c_str());
        const long n = 0;   // points come as an array, not as drawing entities
        cad_printf(message_text(20202, " %ld entit%s").c_str(), n,
                   message_text(n == 1 ? 20109 : 20110, n == 1 ? "y" : "ies").c_str());
        cad_printf(". \n");
        cad_printf(message_text(20293, "\n%ld point%s total in surface.").c_str(), static_cast<long>(s.point_count),
                   s.point_count == 1 ? "" : message_text(20126, "s").c_str());
    }
    // Trimmed once at the end; a little spare room is not worth copying
    // the whole array for.
    if (trim && s.points.capacity() - s.points.size() > s.points.size() / 8)
        s.points.shrink_to_fit();
    s.flags |= kFlagModified;
}

} // namespace

bool entity_axis_matrix(const double n[3], double m[9])
{
    double ax[3], ay[3];
    if (std::fabs(n[0]) >= 1.0 / 64 || std::fabs(n[1]) >= 1.0 / 64) {
        const double c = std::sqrt(n[0] * n[0] + n[1] * n[1]);
        ax[0] = -n[1] / c;
        ax[1] = n[0] / c;
        ax[2] = 0.0;
        ay[0] = -n[0] * n[2] / c;
        ay[1] = -n[1] * n[2] / c;
        ay[2] = c;
    } else {
        if (n[0] == 0.0 && n[1] == 0.0)
            return false;
        const double c = std::sqrt(n[0] * n[0] + n[2] * n[2]);
        ax[0] = n[2] / c;
        ax[1] = 0.0;
        ax[2] = -n[0] / c;
        ay[0] = -n[0] * n[1] / c;
        ay[1] = c;
        ay[2] = -n[1] * n[2] / c;
    }
    for (int r = 0; r < 3; ++r) {
        m[3 * r] = ax[r];
        m[3 * r + 1] = ay[r];
        m[3 * r + 2] = n[r];
    }
    return true;
}

void intake_points(const char* name, int replace, int select, std::size_t count, const structDFPoint* points,
                   bool trim)
{
    if (!name || !*name)
        return;
    Engine& e = engine();
    Surface* s = std::strcmp(name, ".") == 0 ? &e.dot : find_surface(name);
    if (!s) {
        auto record = std::make_unique<Surface>();
        record->name = NormalName(name);
        s = insert_named(std::move(record));
    }
    if (replace) {
        const std::string kept = s->name;
        free_surface_data(*s);
        s->name = kept;
    }
    // Points are appended to the surface in place; what derives from them
    // goes.
    s->point_count = static_cast<std::uint32_t>(s->points.size());
    free_derived_data(*s);
    e.meshBuilt = e.meshBuilt && e.current != s;
    e.pointCapacity = s->point_count;
    if (s->point_count == 0)
        e.capacityLog.clear();
    e.acceptingPoints = true;
    if (trim) {
        // The last block of a run: room for all of it at once, so that the
        // array is not grown, copied and trimmed again.
        try {
            s->points.reserve(s->points.size() + count);
        } catch (const std::bad_alloc&) {
        }
    }
    AddPoints(e, *s, points, count);
    FinishPointList(e, *s, trim);
    if (s->BreakVertexCount() != 0) {
        Surface* was = e.current;
        e.current = s;
        auto_densify();
        e.current = was;
    }
    s->point_count = s->vertex_count;
    if (select) {
        e.current = s;
        e.currentName = s == &e.dot ? std::string() : s->name.substr(0, 25);
    }
}

} // namespace vl::surf

extern "C" void vl_u_dfnx_point(const char* name, int replace, int select, int count, const structDFPoint* points)
{
    std::lock_guard<std::recursive_mutex> guard(vl::surf::engine_lock());
    if (count < 0 || (count > 0 && !points))
        return;
    vl::surf::intake_points(name, replace, select, static_cast<std::size_t>(count), points, true);
}
