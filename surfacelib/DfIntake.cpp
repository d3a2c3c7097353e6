#include "DfIntake.h"

#include "DfBuild.h"
#include "DfMessages.h"
#include "DfSurfaceStore.h"

#include <cmath>
#include <cstring>
#include <mutex>
#include <new>

namespace vl::surf {
namespace {

// Adds one point to the surface, growing the (logical) point array by
// whole blocks; false when it was refused.
bool AddPoint(Engine& e, Surface& s, const structDFPoint& p)
{
    e.tooManyPoints = true;
    const std::size_t block = e.pointBlockSize < 1 ? 1000 : e.pointBlockSize;
    if (s.point_count >= e.pointCapacity && e.acceptingPoints) {
        try {
            // The array itself grows geometrically underneath, so that
            // appending blocks in place stays linear.
            if (s.points.capacity() < e.pointCapacity + block)
                s.points.reserve(std::max(e.pointCapacity + block, 2 * s.points.capacity()));
            e.pointCapacity += block;
            e.capacityLog.push_back(e.pointCapacity);
        } catch (const std::bad_alloc&) {
            e.acceptingPoints = false;
            if (e.pointCapacity == 0)
                cad_printf(message_text(20296, "\nInsufficient memory for %ld points").c_str(), static_cast<long>(block));
        }
    }
    if (!e.acceptingPoints)
        return false;
    e.tooManyPoints = false;
    const EngineSettings& set = e.settings;
    if (set.filterElev && (p.z < set.filterMin || p.z > set.filterMax))
        return false;
    if (s.point_count == 0)
        s.point_min = s.point_max = p;
    else
        widen_extents(s, p);
    s.points.push_back(p);
    ++s.point_count;
    return true;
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
    if (trim)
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
    for (std::size_t i = 0; i < count; ++i)
        AddPoint(e, *s, points[i]);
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
