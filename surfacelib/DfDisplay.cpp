/*
 * Turns a surface's adjacency lists into coloured triangles for display. One entry finds the
 * surface by name, the other is given it; for a TIN, both make it current in the shared engine
 * state and go through the same output routine, which triangulates first when needed. Faces are
 * stored as vertex indices, so the display vertices are copied afterwards from the points array
 * those indices refer to, and the mesh is marked built last.
 */
#include "DfDisplay.h"

#include "DfBuild.h"
#include "DfColours.h"
#include "DfMessages.h"
#include "DfSurfaceStore.h"
#include "DfTgrid.h"
#include "DfText.h"

#include <algorithm>
#include <mutex>
#include <new>

namespace vl::surf {
namespace {

enum : int { kDraw = 2 };


} // namespace

int output_tin(const char* style, const char* /*option*/, long counters[2], int /*flag*/)
{
    Engine& e = engine();
    Surface& s = *e.current;
    e.otherSurfaceCache = nullptr;
    if (!s.HasTin())
        return 1;
    const bool faces3d = style && style[0] == '3';
    const bool toLists = e.displayMode == kDraw && faces3d;
    if (toLists) {
        e.meshFaces.clear();
        e.meshColours.clear();
    }
    const bool masked = (s.flags & kFlagFaceEntries) != 0;
    const std::uint32_t n = std::min<std::size_t>(s.vertex_count, std::min(s.adjacency_start.size(), s.points.size()));
    // Serves until a face brings a colour of 1 or more; after that the variable carries the latest
    // such colour from face to face, across vertices too.
    int colour = e.settings.currentColourIndex;
    std::size_t face = 0;
    std::uint32_t begin = 0;
    try {
        for (std::uint32_t v = 0; v < n; ++v) {
            // The entry for v is the end of its list, which begins where the previous one ended.
            // Neighbouring entries pair up into faces: 4, 7, 9 under vertex 12 give 12-4-7 and
            // 12-7-9.
            const std::uint32_t end = std::min<std::size_t>(s.adjacency_start[v], s.adjacency_list.size());
            // The face number advances with k even for a skipped pair, because the mask flags are
            // looked up by that position in s.faces.
            for (std::uint32_t k = begin + 1; k < end; ++k, ++face) {
                const std::uint32_t a = s.adjacency_list[k - 1], b = s.adjacency_list[k];
                if (a >= n || b >= n || a == b || a == v || b == v)
                    continue;
                if (masked && face < s.faces.size() && (s.faces[face].flags & e.faceMask))
                    continue;
                const int c = face_colour(v, k);
                if (c == 0) {
                    ++counters[1];
                    continue;
                }
                if (c >= 1)
                    colour = c;
                ++counters[0];
                if (toLists) {
                    e.meshFaces.insert(e.meshFaces.end(), {v, a, b});
                    e.meshColours.push_back(colour);
                }
            }
            begin = std::max(begin, end);
        }
    } catch (const std::bad_alloc&) {
        // Both lists are emptied together, since the failure may have come between adding a face
        // and adding its colour.
        e.meshFaces.clear();
        e.meshColours.clear();
        report_out_of_memory();
        return 1;
    }
    // 3D faces have no face limit: the polyface warning never arises.
    return 0;
}

int output_current_tin(const char* style, const char* option)
{
    Engine& e = engine();
    if (e.current->adjacency_list.empty() || !e.current->HasTin()) {
        triangulate_surface();
        if (!e.current->HasTin())
            return 1;
    }
    long counters[2] = {0, 0};
    return output_tin(style, option, counters, 0);
}

int build_display_mesh(Surface& s, int mode)
{
    Engine& e = engine();
    Surface* was = e.current;
    const int keptMode = e.displayMode;
    e.meshBuilt = false;
    e.meshFaces.clear();
    e.meshColours.clear();
    const Surface* shown = &s;
    int r = 1;
    if (mode != 0) {
        // The triangulated grid, built when the surface has none.
        vl_u_tgrd(s.name.empty() ? "." : s.name.c_str());
        shown = s.tgrid.get();
        r = shown && shown->HasTin() ? 0 : 1;
    } else {
        e.current = &s;
        e.displayMode = kDraw;
        r = output_current_tin("3DFACE", "");
    }
    // Restored ahead of the result check, so a failed build also leaves the caller's current
    // surface and display mode in place.
    e.displayMode = keptMode;
    e.current = was;
    if (r != 0 || !shown || !shown->HasTin()) {
        e.lastError = mode != 0 ? "The triangulated grid could not be built" : "The surface has no TIN";
        return 0;
    }
    e.meshVertices.assign(shown->points.begin(), shown->points.begin() + shown->vertex_count);
    e.meshBuilt = true;
    return 1;
}

} // namespace vl::surf

extern "C" int vl_u_tin(const char* name, int mode)
{
    using namespace vl::surf;
    std::lock_guard<std::recursive_mutex> guard(engine_lock());
    Engine& e = engine();
    if (mode != 1 && mode != 2)
        return 0;
    Surface* s = name ? find_surface(name) : nullptr;
    if (!s)
        return 0;
    // Unlike in build_display_mesh, the surface and mode chosen here stay in force after the call.
    e.current = s;
    e.currentName = s == &e.dot ? std::string() : s->name.substr(0, 25);
    e.displayMode = mode;
    const int r = output_current_tin("3DFACE", "");
    if (r == 0 && mode == kDraw) {
        e.meshVertices.assign(s->points.begin(), s->points.begin() + s->vertex_count);
        e.meshBuilt = true;
    }
    return r == 0 ? 1 : 0;
}
