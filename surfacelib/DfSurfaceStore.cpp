/*
 * Keeps the library's one engine and its surface records: lookup by name, deep copies, release,
 * settings, face marks and the choice of the current surface. The engine holds the built-in record
 * by value and the named ones through unique pointers, while `current` is a plain pointer to one
 * of them, so removing a record also means redirecting it. init_engine clears the built-in record,
 * resets the settings and then loads the colour map, in that order. on_tin_changed drops what was
 * derived from a TIN; build_face_list and mark_long_faces make the face entries and their marks
 * again.
 */
#include "DfSurfaceStore.h"

#include "DfCadHost.h"
#include "DfDrape.h"
#include "DfLookup.h"
#include "DfMessages.h"
#include "DfPolyline.h"
#include "DfVolume.h"
#include "Predicates.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <new>
#include <unordered_map>

namespace vl::surf {

// Null gives an empty string. Only a to z are changed, by arithmetic and not by the C locale, so
// names compare alike on every system and other bytes pass through untouched.
std::string NormalName(const char* name)
{
    std::string s = name ? name : "";
    for (char& c : s) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return s;
}

float no_value()
{
    // As an IEEE single this is -2^127, about -1.7e38: a finite number, not a NaN. It therefore
    // equals itself under ==, also after widening to double, and the tests against it in
    // update_extents depend on that.
    const std::uint32_t bits = 0xFF000000u;
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

Engine& engine()
{
    static Engine e;
    return e;
}

// Recursive because locked code calls exports that lock again, as when init_engine runs under the
// lock and calls LoadColorMapHardcoded; a plain mutex would deadlock there.
std::recursive_mutex& engine_lock()
{
    static std::recursive_mutex lock;
    return lock;
}


// Vertex 6 lies in byte 1 at bit 4 (6 / 4 = 1, 2 * (6 % 4) = 4). A vertex past the end of the
// array reads as code 0, so the array may stay shorter than the vertex list.
int Surface::VertexCode(std::uint32_t v) const
{
    const std::size_t byte = v / 4;
    return byte < vertex_flags.size() ? (vertex_flags[byte] >> (2 * (v % 4))) & 3 : 0;
}

void Surface::SetVertexCode(std::uint32_t v, int code)
{
    const std::size_t byte = v / 4;
    // Grown on demand with zero bytes, which leaves the vertices in between at code 0, the same
    // value VertexCode gives for absent bytes.
    if (vertex_flags.size() <= byte)
        vertex_flags.resize(byte + 1, 0);
    const int shift = 2 * (v % 4);
    // Clears the vertex's two bits before setting them, so the three neighbours in the byte keep
    // their codes. Setting vertex 6 to 2 clears mask 0x30 and sets 0x20. Higher bits of `code` are
    // dropped.
    vertex_flags[byte] = static_cast<std::uint8_t>((vertex_flags[byte] & ~(3 << shift)) | ((code & 3) << shift));
}

Engine::Engine()
{
    for (int k = 1; k <= 255; ++k)
        settings.colourMap[k - 1] = static_cast<std::uint8_t>(k);
}

namespace {

bool SameName(const std::string& a, const char* b)
{
    return NormalName(a.c_str()) == NormalName(b);
}

} // namespace

Surface* find_surface(const char* name)
{
    if (!name)
        return nullptr;
    Engine& e = engine();
    if (std::strcmp(name, ".") == 0)
        return &e.dot;
    // From here on only named records are searched: the first directly, later ones as the
    // successor of what find_surface_predecessor returns.
    if (e.named.empty())
        return nullptr;
    if (SameName(e.named.front()->name, name))
        return e.named.front().get();
    Surface* before = find_surface_predecessor(name);
    if (!before)
        return nullptr;
    for (std::size_t i = 0; i + 1 < e.named.size(); ++i) {
        if (e.named[i].get() == before)
            return e.named[i + 1].get();
    }
    return before == &e.dot && !e.named.empty() ? e.named.front().get() : nullptr;
}

Surface* find_surface_predecessor(const char* name)
{
    Engine& e = engine();
    if (!name)
        return e.named.empty() ? nullptr : &e.dot;
    // Trails one record behind the loop, starting at the built-in, so a match on the first named
    // record yields the built-in.
    Surface* previous = &e.dot;
    for (const auto& s : e.named) {
        if (SameName(s->name, name))
            return previous;
        previous = s.get();
    }
    return nullptr;
}

namespace {

// The deep copy of a record into a fresh one; throws std::bad_alloc when
// memory runs out (the partial copy is then released by its destructor).
class DeepCopier {
public:
    // The lookup index is left out on purpose of correctness: it records the addresses of the
    // arrays it was built from, which are the source's. The copy starts without one, and its
    // serial is set by copy_surface_record.
    std::unique_ptr<Surface> Copy(const Surface& src, const char* newName)
    {
        auto d = Make();
        d->name = newName ? newName : "";
        d->description = src.description;
        d->layer = src.layer;
        d->flags = src.flags;
        d->point_min = src.point_min;
        d->point_max = src.point_max;
        d->grid_xmin = src.grid_xmin;
        d->grid_ymin = src.grid_ymin;
        d->grid_zmin = src.grid_zmin;
        d->grid_xmax = src.grid_xmax;
        d->grid_ymax = src.grid_ymax;
        d->grid_zmax = src.grid_zmax;
        d->point_count = src.point_count;
        d->vertex_count = src.vertex_count;
        d->face_count = src.face_count;
        d->grid_cell_x = src.grid_cell_x;
        d->grid_cell_y = src.grid_cell_y;
        d->grid_nx = src.grid_nx;
        d->grid_ny = src.grid_ny;
        Array(d->points, src.points);
        Array(d->point_tags, src.point_tags);
        Array(d->adjacency_start, src.adjacency_start);
        // A neighbour list without its end positions cannot be read, so it is copied only along
        // with them.
        if (!src.adjacency_start.empty())
            Array(d->adjacency_list, src.adjacency_list);
        Array(d->vertex_flags, src.vertex_flags);
        Array(d->break_list, src.break_list);
        Array(d->break_vertices, src.break_vertices);
        if (src.stats) {
            Step();
            d->stats = std::make_unique<std::array<float, 12>>(*src.stats);
        }
        d->statsTriangles = src.statsTriangles;
        // Children are copied by the same object and left unnamed. The allocation count runs on
        // through them, so a fault number can also fall inside a child.
        if (src.tgrid)
            d->tgrid = Copy(*src.tgrid, nullptr);
        if (src.second_child)
            d->second_child = Copy(*src.second_child, nullptr);
        Array(d->faces, src.faces);
        Array(d->derivatives, src.derivatives);
        Array(d->grid, src.grid);
        return d;
    }

private:
    int count_ = 0;

    // One allocation of the copy (the test fault injection may fail it).
    void Step()
    {
        Engine& e = engine();
        // Counts only while fault injection is on. With copyFailAt 0 the record itself fails, with
        // 1 the next allocation made; empty arrays skip the count, so the numbering depends on
        // what the source holds.
        if (e.copyFailAt >= 0 && count_++ == e.copyFailAt)
            throw std::bad_alloc();
    }
    std::unique_ptr<Surface> Make()
    {
        Step();
        return std::make_unique<Surface>();
    }
    template <typename T>
    void Array(std::vector<T>& to, const std::vector<T>& from)
    {
        if (from.empty())
            return;
        Step();
        to.assign(from.begin(), from.end());
    }
};

} // namespace

namespace {

// Starts at 1, so 0 remains the mark of a record that never got a serial. The counter is a plain
// integer and needs callers to hold the engine lock.
std::uint64_t NextTinSerial()
{
    static std::uint64_t serials = 0;
    return ++serials;
}

} // namespace

int copy_surface_record(Surface& destination, const Surface& source, const char* newName)
{
    std::unique_ptr<Surface> copy;
    try {
        copy = DeepCopier().Copy(source, newName);
    } catch (const std::bad_alloc&) {
        free_surface_data(destination);
        return 0;
    }
    // The copy is complete: it replaces what the destination held, a TIN
    // new to whatever was built from the destination's old one.
    destination = std::move(*copy);
    destination.tinSerial = NextTinSerial();
    return 1;
}

void free_surface_data(Surface& s)
{
    s.name.clear();
    s.description.clear();
    s.layer.clear();
    // Swapping with an empty temporary gives the memory back; clear() would keep the capacity.
    std::vector<structDFPoint>().swap(s.points);
    std::vector<std::int32_t>().swap(s.point_tags);
    std::vector<std::uint32_t>().swap(s.adjacency_start);
    std::vector<std::uint32_t>().swap(s.adjacency_list);
    std::vector<float>().swap(s.derivatives);
    std::vector<float>().swap(s.grid);
    s.point_count = s.vertex_count = 0;
    std::vector<std::uint8_t>().swap(s.vertex_flags);
    std::vector<std::uint32_t>().swap(s.break_vertices);
    std::vector<std::uint32_t>().swap(s.break_list);
    s.stats.reset();
    s.statsTriangles = 0;
    s.tgrid.reset();
    s.second_child.reset();
    std::vector<FaceEntry>().swap(s.faces);
    s.index.reset();
    s.face_count = 0;
    s.flags = 0;
    s.grid_nx = s.grid_ny = 0;
}

// Points, their counts, break lines, vertex codes and names stay. The triangulated-grid child is
// released, but the second child is kept and only stripped of its own derived data.
void free_derived_data(Surface& s)
{
    std::vector<std::int32_t>().swap(s.point_tags);
    std::vector<std::uint32_t>().swap(s.adjacency_start);
    std::vector<std::uint32_t>().swap(s.adjacency_list);
    std::vector<float>().swap(s.derivatives);
    std::vector<float>().swap(s.grid);
    s.stats.reset();
    s.statsTriangles = 0;
    std::vector<FaceEntry>().swap(s.faces);
    s.tgrid.reset();
    if (s.second_child)
        free_derived_data(*s.second_child);
    s.index.reset();
    s.face_count = 0;
    s.flags = 0;
    s.grid_nx = s.grid_ny = 0;
}

// Call it after the adjacency arrays have their new contents, since the face count is computed
// from them here.
void on_tin_changed(Surface& s)
{
    s.tinSerial = NextTinSerial();
    std::vector<FaceEntry>().swap(s.faces);
    // A vertex with m lower-numbered neighbours is the apex of m - 1 triangles, and vertex 0 has
    // no such neighbours. For n vertices that sums to the list length minus (n - 1): ends 0, 1, 3,
    // 5 describe four vertices and 5 - 4 + 1 = 2 faces.
    s.face_count = s.HasTin() && s.vertex_count > 0 ? s.adjacency_start[s.vertex_count - 1] - s.vertex_count + 1 : 0;
    s.stats.reset();
    s.statsTriangles = 0;
    std::vector<float>().swap(s.derivatives);
    s.tgrid.reset();
    s.index.reset();
    s.flags &= ~(kFlagFaceEntries | kFlagLongFaces | kFlagTgridBuilt);
    Engine& e = engine();
    // The display mesh belongs to the current surface, so a change to another record leaves it
    // valid.
    if (&s == e.current)
        e.meshBuilt = false;
}

void release_named(Surface* s)
{
    Engine& e = engine();
    if (!s || s == &e.dot)
        return;
    // Redirected before the erase destroys the record, or `current` would point to freed memory.
    // The caller's pointer is dead after this call too.
    if (e.current == s) {
        e.current = &e.dot;
        e.currentName.clear();
    }
    e.named.erase(std::remove_if(e.named.begin(), e.named.end(), [s](const auto& p) { return p.get() == s; }),
                  e.named.end());
}

Surface* insert_named(std::unique_ptr<Surface> s)
{
    Engine& e = engine();
    // Taken before the move into the list, which leaves `s` null.
    Surface* raw = s.get();
    auto at = e.named.end();
    if (e.settings.sortedList) {
        const std::string key = NormalName(s->name.c_str());
        // Stops at the first name not below the new one. Into A, B, C a second B goes ahead of the
        // existing B, and name searches, which take the first match, then find the newer one.
        at = std::find_if(e.named.begin(), e.named.end(),
                          [&](const auto& p) { return !(NormalName(p->name.c_str()) < key); });
    }
    e.named.insert(at, std::move(s));
    return raw;
}

void clear_all_surfaces()
{
    Engine& e = engine();
    while (!e.named.empty())
        e.named.pop_back();   // emptied from the tail
    free_surface_data(e.dot);
    e.current = &e.dot;
    e.currentName.clear();
    release_lowest_neighbour_table();
    e.listBlock.clear();
    // The stream stays open under a fresh number, not 0, so its thread can go on adding points
    // while those it gathered under the old number no longer count.
    if (e.listOpen)   // points gathered for the stream go too
        e.openList.store(++e.listsStarted, std::memory_order_release);
    e.meshBuilt = false;
}

// A value that lowers the minimum is not tried against the maximum, so both corners must already
// be seeded from a real point, as update_extents does.
void widen_extents(Surface& s, const structDFPoint& p)
{
    double* lo[3] = {&s.point_min.x, &s.point_min.y, &s.point_min.z};
    double* hi[3] = {&s.point_max.x, &s.point_max.y, &s.point_max.z};
    const double v[3] = {p.x, p.y, p.z};
    for (int k = 0; k < 3; ++k) {
        if (v[k] < *lo[k])
            *lo[k] = v[k];
        else if (v[k] > *hi[k])
            *hi[k] = v[k];
    }
}

void update_extents(Surface& s)
{
    const float none = no_value();
    if (!s.points.empty()) {
        // The no-value elevation serves as the "not seeded yet" mark: the first point then sets
        // both corners and later ones widen them. Without points the old extents stay.
        s.point_min.z = none;
        const std::uint32_t n = std::min<std::size_t>(s.vertex_count, s.points.size());
        for (std::uint32_t i = 0; i < n; ++i) {
            const structDFPoint& p = s.points[i];
            if (s.point_min.z == static_cast<double>(none))
                s.point_min = s.point_max = p;
            else
                widen_extents(s, p);
        }
    }
    if (!s.grid.empty()) {
        // Nodes without value are skipped. Values 5, 3, 8 seed both bounds with 5, then lower the
        // minimum to 3 and raise the maximum to 8. If no node has a value, the minimum keeps the
        // mark.
        s.grid_zmin = none;
        for (float g : s.grid) {
            if (g == none)
                continue;
            if (s.grid_zmin == static_cast<double>(none))
                s.grid_zmin = s.grid_zmax = g;
            else if (g < s.grid_zmin)
                s.grid_zmin = g;
            else if (g > s.grid_zmax)
                s.grid_zmax = g;
        }
    }
    s.flags |= kFlagModified;
}

// ---- Engine start, settings, colour map, long faces -------------------------------

int reset_engine_settings()
{
    Engine& e = engine();
    e.current = &e.dot;
    e.currentName.clear();
    clear_long_face_marks();
    const auto map = e.settings.colourMap;
    e.settings = EngineSettings{};
    // Fresh settings hold a colour map of zeros, so the one-to-one map of the constructor has to
    // be put back.
    for (int k = 1; k <= 255; ++k)
        e.settings.colourMap[k - 1] = static_cast<std::uint8_t>(k);
    (void)map;
    e.coordinateTolerance = 0.0;
    set_lookup_settings(LookupSettings{});
    release_lowest_neighbour_table();
    // Raised after the settings were replaced, because that also put the elevation filter back to
    // its start values.
    e.filterSerial.fetch_add(1, std::memory_order_release);
    return 0;
}

extern "C" MESAFORM_API void LoadColorMapHardcoded()
{
    std::lock_guard<std::recursive_mutex> guard(engine_lock());
    EngineSettings& s = engine().settings;
    s.shadingMode = 1;
    s.firstColourClass = 1;
    s.colourClassCount = 20;
    s.undefinedColourClass = 251;
    s.colourRange = false;
    // Three bands of 23 classes: five greys, then eighteen hues in steps of
    // ten; each band shifted by two colour indices.
    for (int band = 0; band < 3; ++band) {
        // Class 30 is index 29, which is band 1 with base 23, position 6, hue i = 1: colour 20 +
        // 10 + 2 = 32. The bands fill classes 1 to 69; higher classes keep the colours they had.
        // The largest value, 244, fits a byte.
        const int base = band * 23;
        for (int i = 0; i < 5; ++i)
            s.colourMap[base + i] = static_cast<std::uint8_t>(200 + 10 * i + 2 * band);
        for (int i = 0; i < 18; ++i)
            s.colourMap[base + 5 + i] = static_cast<std::uint8_t>(20 + 10 * i + 2 * band);
    }
}

extern "C" MESAFORM_API void fast_help() {}
extern "C" MESAFORM_API void dftwod() {}

int colour_of_class(int k)
{
    return k >= 1 && k <= 255 ? engine().settings.colourMap[k - 1] : 0;
}

int init_engine()
{
    Engine& e = engine();
    free_surface_data(e.dot);
    // free_surface_data leaves extents and cell sizes alone; assigning a new record clears these
    // as well.
    e.dot = Surface{};
    e.current = &e.dot;
    reset_engine_settings();
    // Must follow reset_engine_settings, which would overwrite the banded colours with the
    // one-to-one map.
    LoadColorMapHardcoded();
    reset_polyline_output();
    // The contour output target is empty at load.
    e.dxfFile = nullptr;
    e.dxfHeader.clear();
    e.dxfEnd.clear();
    e.dxfVertex.clear();
    e.contourX0 = e.contourY0 = e.contourZ0 = 0.0;
    e.contourDxf = 0;
    e.cyclePosition = 0;
    e.contourLevel = 0.0;
    e.drawingColour = 0;
    e.displayMode = 0;
    e.otherSurfaceCache = nullptr;
    reset_volume_state();
    reset_drape_state();
    // The CAD file dialogs are switched on; the CAD text library is not
    // looked for (nothing in the engine uses it).
    e.fileDialogs = true;
    return 1;
}

int build_face_list(Surface& s)
{
    if (!s.HasTin() || s.vertex_count == 0)
        return -1;
    // Existing entries are kept with their flags; rebuilding would lose the long-face marks.
    if (!s.faces.empty() && (s.flags & kFlagFaceEntries))
        return 0;
    s.flags &= ~(kFlagFaceEntries | kFlagLongFaces);
    s.face_count = s.adjacency_start[s.vertex_count - 1] - s.vertex_count + 1;
    std::vector<FaceEntry> faces;
    faces.reserve(s.face_count);
    std::uint32_t begin = 0;
    for (std::uint32_t v = 0; v < s.vertex_count; ++v) {
        const std::uint32_t end = s.adjacency_start[v];
        // Entries follow apex and then list position, the order in which mark_long_faces and
        // Surface::ForEachTriangle count faces, so all three must change together. With ends 0, 1,
        // 3 only vertex 2 has two neighbours, giving a single entry at position 2.
        for (std::uint32_t k = begin + 1; k < end; ++k)
            faces.push_back({k, 0, 0});
        // Keeps the start from moving back should an end be smaller than the one before it.
        begin = std::max(begin, end);
    }
    s.faces = std::move(faces);
    if (!s.faces.empty())
        s.flags |= kFlagFaceEntries;
    return 0;
}

void mark_long_faces(Surface& s)
{
    const EngineSettings& set = engine().settings;
    if (s.points.empty() || !s.HasTin() || s.adjacency_list.empty() || s.vertex_count == 0 || !set.maxSideOn)
        return;
    if (build_face_list(s) == -1)
        return;
    // Squared plan lengths are compared, which saves the roots; z plays no part. With a limit of
    // 10, a side of 6 by 8 gives 100 and is not long, while 6 by 9 gives 117 and is.
    const double limit2 = set.maxSide * set.maxSide;
    auto d2 = [&](std::uint32_t a, std::uint32_t b) {
        const structDFPoint &p = s.points[a], &q = s.points[b];
        return (p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y);
    };
    std::size_t face = 0;
    std::uint32_t begin = 0;
    for (std::uint32_t i = 0; i < s.vertex_count; ++i) {
        const std::uint32_t end = s.adjacency_start[i];
        for (std::uint32_t k = begin + 1; k < end && face < s.faces.size(); ++k, ++face) {
            const std::uint32_t f = s.adjacency_list[k - 1], g = s.adjacency_list[k];
            const bool longFace = d2(i, f) > limit2 || d2(f, g) > limit2 || d2(i, g) > limit2;
            // The mark is cleared as well as set, so running again after a changed limit corrects
            // old marks; the other flag bits are kept.
            s.faces[face].flags = longFace ? (s.faces[face].flags | kFaceLong) : (s.faces[face].flags & ~kFaceLong);
        }
        begin = std::max(begin, end);
    }
    // Says that marking was done, even if no face turned out long.
    s.flags |= kFlagLongFaces;
}

void clear_long_face_marks()
{
    Engine& e = engine();
    auto clear = [](Surface& s) {
        for (FaceEntry& f : s.faces)
            f.flags &= ~kFaceLong;
        s.flags &= ~kFlagLongFaces;
    };
    clear(e.dot);
    for (auto& s : e.named)
        clear(*s);
}

void select_shading_mode()
{
    EngineSettings& set = engine().settings;
    const std::string name = NormalName(set.shadingName.c_str());
    const std::string unit = NormalName(set.slopeUnit.c_str());
    // Names are matched without regard to case. The slope unit matters for SLOPE alone: percent
    // gives 2, any other text, also an empty one, 3. Unknown names switch shading off.
    if (name.empty() || name == "NONE")
        set.shadingMode = 0;
    else if (name == "ELEVATION")
        set.shadingMode = 1;
    else if (name == "SLOPE")
        set.shadingMode = unit == "PERCENT" ? 2 : 3;
    else if (name == "DIRECTION")
        set.shadingMode = 4;
    else if (name == "VISIBILITY")
        set.shadingMode = 5;
    else if (name == "LIGHT")
        set.shadingMode = 6;
    else if (name == "ANOTHER")
        set.shadingMode = 7;
    else if (name == "SHADOW")
        set.shadingMode = 8;
    else
        set.shadingMode = 0;
}

int user_break_requested() { return 0; }

int pick_surface(std::string& /*name*/) { return 0; }

// ---- Selection ----------------------------------------------------------------------

int SelectSurface(const char* name, int ask)
{
    Engine& e = engine();
    std::string text;
    if (ask == 0) {
        // A null name stands for the current surface; for the built-in that is an empty text,
        // which ends below with nothing changed.
        text = name ? name : e.currentName;
    } else {
        cad_initget(256, message_text(22141, "Select").c_str());
        std::string prompt = e.currentName.empty()
            ? message_text(20518, "\ncurrent surface <.>:") + " (or " + message_text(22141, "Select") + ")"
            : FormatMessage(message_text(20302, "\ncurrent surface <%s>:").c_str(), e.currentName.c_str())
                + "(or " + message_text(22141, "Select") + ")";
        std::u16string reply;
        const int r = cad_getkword(Widen(prompt), reply);
        if (r == kRtCancel)
            return -1;
        if (r == kRtError) {
            cad_printf(e.currentName.empty() ? message_text(22342, "\nError getting option in SelectSurface").c_str()
                                             : message_text(22344, "\nError (3) getting option in SelectSurface").c_str());
            return -1;
        }
        if (r == kRtNone) {
            text = e.currentName.empty() ? "." : e.currentName;
        } else {
            if (Narrow(reply) != message_text(22141, "Select"))
                cad_printf(e.currentName.empty() ? message_text(22343, "\nError (2) getting option in SelectSurface").c_str()
                                                 : message_text(22345, "\nError (4) getting option in SelectSurface").c_str());
            // pick_surface returns 0 here, so a typed reply ends in -1 and the selection stays;
            // the prompt succeeds only through its default.
            if (!pick_surface(text))
                return -1;
        }
    }
    if (text.empty())
        return 0;
    if (text[0] == '.') {
        e.currentName.clear();
        e.current = &e.dot;
    } else {
        text = NormalName(text.c_str());
        Surface* s = find_surface(text.c_str());
        // Checked before the engine is touched, so an unknown name leaves the current surface as
        // it was.
        if (!s) {
            cad_printf(message_text(20420, "\nSurface %s not found").c_str(), text.c_str());
            return -1;
        }
        e.currentName = text.substr(0, 25);
        e.current = s;
    }
    // The table describes the surface that was current when it was built and would give wrong
    // neighbours for the new one.
    release_lowest_neighbour_table();
    return 0;
}

} // namespace vl::surf
