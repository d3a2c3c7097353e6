#include "DfContour.h"

#include "DfBuild.h"
#include "DfCadHost.h"
#include "DfLookup.h"
#include "DfMessages.h"
#include "DfPolyline.h"
#include "DfSurfaceStore.h"
#include "DfText.h"
#include "DfTgrid.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

namespace vl::surf {
namespace {

enum : int { kDraw = 2 };
// Result buffer type of a text value.
constexpr int kRtText = 5005;

void ShowStatus(const std::string& text) { cad_grtext(-1, Widen(text), 0); }

// ---- Triangles ------------------------------------------------------------------

// A fan triangle: apex v and list position k.
struct Fan {
    std::uint32_t v = 0, k = 0;
};

// One fan triangle with its elevation range, for the levels that cross it.
struct Span {
    double lo, hi;
    std::uint32_t v, k;
};

// One consecutive pair of a fan list, for the search of a neighbour in the
// fan of a higher vertex.
struct Pair {
    std::uint64_t key;   // first << 32 | second
    std::uint32_t k, v;
};

// Edges of a fan triangle (v, a, b) by the roles of their ends.
enum Edge : int { kVB = 0, kVA = 1, kAB = 2 };
// Roles of the corners.
enum Role : int { kV = 0, kA = 1, kB = 2 };

struct Crossing {
    Role lower, upper;
};
struct CodeEdges {
    Crossing entry, exit;
};
// Entry and exit edge per code (index 1 to 6).
constexpr CodeEdges kCodeEdges[7] = {
    {{kV, kV}, {kV, kV}},
    {{kV, kA}, {kV, kB}},
    {{kA, kB}, {kA, kV}},
    {{kA, kB}, {kV, kB}},
    {{kB, kV}, {kB, kA}},
    {{kV, kA}, {kB, kA}},
    {{kB, kV}, {kA, kV}},
};

Edge EdgeOf(Crossing c)
{
    const int m = (1 << c.lower) | (1 << c.upper);
    return m == ((1 << kV) | (1 << kB)) ? kVB : m == ((1 << kV) | (1 << kA)) ? kVA : kAB;
}

// The work of one run on triangles.
class TinTracer {
public:
    explicit TinTracer(const Surface& s) : s_(s), n_(s.vertex_count) {}

    // Checks the fan arrays and allocates the work array; false when the
    // TIN is unusable or memory runs out (reported).
    bool Prepare();
    void TraceLevel(double level);

private:
    std::uint32_t Start(std::uint32_t v) const { return v == 0 ? 0 : s_.adjacency_start[v - 1]; }
    std::uint32_t End(std::uint32_t v) const { return s_.adjacency_start[v]; }
    std::uint32_t List(std::uint32_t k) const { return s_.adjacency_list[k]; }
    int Code(std::uint32_t k) const { return (work_[k >> 1] >> ((k & 1) * 4)) & 7; }
    void OrCode(std::uint32_t k, int c) { work_[k >> 1] = static_cast<std::uint8_t>(work_[k >> 1] | (c << ((k & 1) * 4))); }
    void ClearCode(std::uint32_t k) { work_[k >> 1] = static_cast<std::uint8_t>(work_[k >> 1] & ~(7 << ((k & 1) * 4))); }
    bool Below(std::uint32_t v) const { return (work_[v] & 0x80) != 0; }
    std::uint32_t Corner(const Fan& t, Role r) const { return r == kV ? t.v : r == kA ? List(t.k - 1) : List(t.k); }

    bool Across(const Fan& t, Edge edge, Fan& out);
    bool Search(std::uint32_t p, std::uint32_t q, Fan& out);
    structDFPoint Point(const Fan& t, Crossing c, double level) const;
    // Traces the contour through the coded triangle `start`; the apex at
    // which its forward walk ended.
    std::uint32_t TraceFrom(const Fan& start, double level);

    const Surface& s_;
    const std::uint32_t n_;
    std::uint64_t triangles_ = 0;
    std::vector<std::uint8_t> work_;
    std::vector<Span> spans_;          // all fan triangles, by lowest corner
    std::size_t nextSpan_ = 0;
    std::vector<Span> active_;         // those whose range may hold the level
    std::vector<std::uint32_t> byZ_;   // vertices by elevation
    std::size_t nextVertex_ = 0;
    std::vector<Pair> pairs_;          // made at the first search
    bool pairsBuilt_ = false;
};

bool TinTracer::Prepare()
{
    const auto& start = s_.adjacency_start;
    if (n_ < 3 || start.size() < n_ || s_.points.size() < n_)
        return false;
    std::uint32_t previous = 0;
    for (std::uint32_t v = 0; v < n_; ++v) {
        if (start[v] < previous || start[v] > s_.adjacency_list.size())
            return false;
        previous = start[v];
    }
    for (std::uint32_t k = 0; k < previous; ++k) {
        if (s_.adjacency_list[k] >= n_)
            return false;
    }
    // Two bytes a vertex hold the marks and the codes of positions below
    // 4 n; a list written by a caller may run further.
    const std::size_t bytes = std::max<std::size_t>(2 * static_cast<std::size_t>(n_), previous / 2 + 1);
    try {
        work_.assign(bytes, 0);
        spans_.reserve(previous);
        for (std::uint32_t v = 0; v < n_; ++v) {
            for (std::uint32_t k = Start(v) + 1; k < End(v); ++k) {
                const double z0 = s_.points[v].z, z1 = s_.points[List(k - 1)].z, z2 = s_.points[List(k)].z;
                spans_.push_back({std::min({z0, z1, z2}), std::max({z0, z1, z2}), v, k});
            }
        }
        byZ_.resize(n_);
    } catch (const std::bad_alloc&) {
        report_out_of_memory();
        return false;
    }
    triangles_ = spans_.size();
    std::stable_sort(spans_.begin(), spans_.end(), [](const Span& a, const Span& b) { return a.lo < b.lo; });
    for (std::uint32_t v = 0; v < n_; ++v)
        byZ_[v] = v;
    std::stable_sort(byZ_.begin(), byZ_.end(),
                     [this](std::uint32_t a, std::uint32_t b) { return s_.points[a].z < s_.points[b].z; });
    return true;
}

bool TinTracer::Search(std::uint32_t p, std::uint32_t q, Fan& out)
{
    if (!pairsBuilt_) {
        pairsBuilt_ = true;
        try {
            pairs_.reserve(triangles_);
            for (const Span& t : spans_)
                pairs_.push_back({static_cast<std::uint64_t>(List(t.k - 1)) << 32 | List(t.k), t.k, t.v});
        } catch (const std::bad_alloc&) {
            pairs_.clear();
        }
        std::sort(pairs_.begin(), pairs_.end(),
                  [](const Pair& a, const Pair& b) { return a.key != b.key ? a.key < b.key : a.k < b.k; });
    }
    // The first position, vertex by vertex from max(p, q) + 1, whose pair
    // is (p, q).
    const std::uint64_t key = static_cast<std::uint64_t>(p) << 32 | q;
    const std::uint32_t above = std::max(p, q);
    auto it = std::lower_bound(pairs_.begin(), pairs_.end(), key, [](const Pair& a, std::uint64_t k) { return a.key < k; });
    for (; it != pairs_.end() && it->key == key; ++it) {
        if (it->v > above) {
            out = {it->v, it->k};
            return true;
        }
    }
    return false;
}

bool TinTracer::Across(const Fan& t, Edge edge, Fan& out)
{
    const std::uint32_t v = t.v, k = t.k, a = List(k - 1), b = List(k);
    switch (edge) {
    case kVB:
        if (k + 1 < End(v)) {
            out = {v, k + 1};
            return true;
        }
        return Search(v, b, out);
    case kVA:
        if (k - 1 > Start(v)) {
            out = {v, k - 1};
            return true;
        }
        return Search(a, v, out);
    case kAB:
        // The neighbour lies in the fan of the higher of a and b when that
        // vertex's first (or last) pair holds the edge, else in the fan of a
        // higher vertex.
        if (a < b) {
            if (End(b) - Start(b) >= 2 && List(Start(b)) == a) {
                out = {b, Start(b) + 1};
                return true;
            }
        } else if (a != 0 && End(a) - Start(a) >= 2 && List(End(a) - 1) == b) {
            out = {a, End(a) - 1};
            return true;
        }
        return Search(b, a, out);
    }
    return false;
}

structDFPoint TinTracer::Point(const Fan& t, Crossing c, double level) const
{
    const structDFPoint& p = s_.points[Corner(t, c.lower)];
    const structDFPoint& q = s_.points[Corner(t, c.upper)];
    const double f = (level - p.z) / (q.z - p.z);
    return {p.x + (q.x - p.x) * f, p.y + (q.y - p.y) * f, level};
}

std::uint32_t TinTracer::TraceFrom(const Fan& start, double level)
{
    // A walk on a sound TIN meets each triangle once; on a broken one it
    // stops after twice the number of triangles.
    const std::uint64_t limit = 2 * triangles_ + 2;
    Fan current = start, last = start;
    bool closed = false;
    for (std::uint64_t steps = 0;; ++steps) {
        const int code = Code(current.k);
        if (code == 0 || steps > limit) {
            cad_fail(message_text(22461, "Backtrack").c_str());
            last = start;
            break;
        }
        last = current;
        Fan next;
        if (!Across(current, EdgeOf(kCodeEdges[code].entry), next))
            break;
        if (next.k == start.k) {
            closed = true;
            break;
        }
        current = next;
    }
    const Fan first = closed ? start : last;
    contour_polyline_begin(closed ? 1 : 0, 0, level);
    contour_polyline_vertex(Point(first, kCodeEdges[Code(first.k)].entry, level));
    current = first;
    for (std::uint64_t steps = 0;; ++steps) {
        const int code = Code(current.k);
        if (code == 0 || steps > limit) {
            cad_fail(message_text(22462, "Empty").c_str());
            break;
        }
        const structDFPoint p = Point(current, kCodeEdges[code].exit, level);
        ClearCode(current.k);
        Fan next;
        const bool has = Across(current, EdgeOf(kCodeEdges[code].exit), next);
        if (has && Code(next.k) == 0)
            break;
        contour_polyline_vertex(p);
        if (!has)
            break;
        current = next;
    }
    contour_polyline_end();
    return current.v;
}

void TinTracer::TraceLevel(double level)
{
    Engine& e = engine();
    // Marks: vertices below the level (they stay marked, the levels rise).
    while (nextVertex_ < byZ_.size() && s_.points[byZ_[nextVertex_]].z < level)
        work_[byZ_[nextVertex_++]] |= 0x80;
    // Codes, only for the triangles whose range holds the level: some
    // corner below it and some not.
    while (nextSpan_ < spans_.size() && spans_[nextSpan_].lo < level)
        active_.push_back(spans_[nextSpan_++]);
    active_.erase(std::remove_if(active_.begin(), active_.end(), [level](const Span& t) { return t.hi < level; }),
                  active_.end());
    std::sort(active_.begin(), active_.end(), [](const Span& a, const Span& b) { return a.k < b.k; });
    for (const Span& t : active_) {
        const int code = (Below(t.v) ? 1 : 0) | (Below(List(t.k - 1)) ? 2 : 0) | (Below(List(t.k)) ? 4 : 0);
        if (code != 7)
            OrCode(t.k, code);
    }
    if (e.displayMode == kDraw && e.settings.colourCycling)
        set_current_color(colour_of_class(e.cyclePosition));
    ShowStatus(format_number(level));
    // Passes in vertex and list order; after each contour the pass goes on
    // with the vertex after the one its walk ended at.
    for (bool found = true; found;) {
        found = false;
        std::size_t i = 0;
        while (i < active_.size()) {
            const Span& t = active_[i];
            if (Code(t.k) == 0) {
                ++i;
                continue;
            }
            found = true;
            const std::uint32_t endApex = TraceFrom({t.v, t.k}, level);
            if (endApex + 1 >= n_)
                break;
            const std::uint32_t from = Start(endApex + 1) + 1;
            i = static_cast<std::size_t>(
                std::lower_bound(active_.begin(), active_.end(), from,
                                 [](const Span& a, std::uint32_t k) { return a.k < k; })
                - active_.begin());
        }
    }
    advance_colour_cycle();
}

// The tracer of the run in progress (trace_level_on_triangles uses it).
TinTracer* g_tracer = nullptr;

} // namespace

void save_cad_settings(ContourCadState& saved, const Surface& s)
{
    Engine& e = engine();
    cad_getvar(u"CMDECHO", nullptr);
    get_current_color(saved.colour);
    cad_getvar(u"HIGHLIGHT", nullptr);
    cad_getvar(u"OSMODE", nullptr);
    const short zero = 0;
    cad_setvar(u"CMDECHO", &zero);
    cad_setvar(u"OSMODE", &zero);
    if (e.displayMode == kDraw && !s.layer.empty()) {
        saved.layer = cad_newrb(kRtText);
        cad_getvar(u"CLAYER", saved.layer);
        null_hook(s.layer.c_str(), 1, 1, 1, 0);
        saved.layerHooked = true;
    }
}

void restore_cad_settings(ContourCadState& saved)
{
    Engine& e = engine();
    if (saved.layerHooked) {
        null_hook(nullptr, 1, 1, 1, 0);   // the saved "CLAYER" value: none here
        if (saved.layer)
            cad_relrb(saved.layer);
        saved.layer = nullptr;
        saved.layerHooked = false;
    }
    set_current_color(saved.colour);
    cad_setvar(u"OSMODE", nullptr);
    cad_setvar(u"CMDECHO", nullptr);
    e.settings.currentColourIndex = saved.colourIndex;
}

double contour_step(double zmin, double zmax)
{
    EngineSettings& set = engine().settings;
    if (set.contourInterval > 0.0)
        return set.contourInterval;
    if (set.autoLevelCount == 0)
        set.autoLevelCount = 16;
    return nice_interval((zmax - zmin) / set.autoLevelCount);
}

bool first_level_index(double zmin, double step, std::int64_t& k)
{
    const double q = zmin / step - 1.0;
    // Beyond 2^53 levels are no longer apart; the cut of anything not
    // finite is undefined.
    if (!std::isfinite(q) || std::fabs(q) > 9.0e15)
        return false;
    k = static_cast<std::int64_t>(q);
    while (static_cast<double>(k) * step < zmin)
        ++k;
    return true;
}

void advance_colour_cycle()
{
    Engine& e = engine();
    EngineSettings& set = e.settings;
    if (!set.colourCycling)
        return;
    e.cyclePosition += static_cast<int>(set.cycleStep);
    const double end = set.cycleStart + set.cycleLength * set.cycleStep;
    if ((set.cycleStep > 0 && e.cyclePosition >= end) || (set.cycleStep < 0 && e.cyclePosition <= end))
        e.cyclePosition = set.cycleStart;
    set.currentColourIndex = colour_of_class(e.cyclePosition);
}

void trace_level_on_triangles()
{
    if (g_tracer)
        g_tracer->TraceLevel(engine().contourLevel);
}

void contour_on_triangles()
{
    Engine& e = engine();
    Surface& s = *e.current;
    ContourCadState saved;
    saved.colourIndex = e.settings.currentColourIndex;
    if (e.settings.colourCycling)
        e.cyclePosition = e.settings.cycleStart;
    if (s.vertex_count < 3)
        return;
    if (!s.HasTin()) {
        triangulate_surface();
        if (!s.HasTin())
            return;
    }
    update_extents(s);
    const double zmin = s.point_min.z, zmax = s.point_max.z;
    if (zmin == zmax) {
        cad_printf(message_text(20511, "\nNo contours - surface is at a constant of %s").c_str(), format_fixed(zmin));
        return;
    }
    TinTracer tracer(s);
    if (!tracer.Prepare())
        return;
    ShowStatus(message_text(20514, "Contouring on triangles"));
    const double step = contour_step(zmin, zmax);
    std::int64_t k = 0;
    if (!(step > 0.0) || !first_level_index(zmin, step, k)) {
        cad_printf("%s", message_text(0, "\nNo contours - the interval does not fit the elevation range").c_str());
        return;
    }
    save_cad_settings(saved, s);
    g_tracer = &tracer;
    e.run = true;
    while (e.run) {
        const double level = static_cast<double>(k) * step;
        if (level > zmax)
            break;
        ShowStatus(format_number(level));
        e.contourLevel = level;
        e.contourTrace = 1;
        trace_level_on_triangles();
        e.contourTrace = 0;
        ++k;
        if (cad_usrbrk())
            e.run = false;
    }
    g_tracer = nullptr;
    e.run = true;
    flush_graphics_polyline();
    restore_cad_settings(saved);
    ShowStatus(FormatMessage(message_text(20141, "Contour Interval: %s").c_str(), format_fixed(step)));
}

void run_contours()
{
    Engine& e = engine();
    Surface& s = *e.current;
    int& mode = e.settings.tinOrTgrid;
    if (mode < 0 || mode > 3)
        mode = 3;
    int method = mode;
    if (mode == 3) {
        if (s.tgrid)
            method = 2;
        else if (s.BreakCount() == 0)
            method = 1;
        else if (s.grid.empty())
            method = 2;
        else if (!s.HasTin())
            method = 1;
        else
            method = 0;
    }
    e.contourMethod = method;
    if (method == 0) {
        contour_on_triangles();
    } else if (method == 2) {
        if (!s.tgrid)
            build_tgrid();
        if (!s.tgrid) {
            cad_printf("%s", message_text(21358, "\nUnable to make tgrd for contouring.").c_str());
            return;
        }
        e.current = s.tgrid.get();
        contour_on_triangles();
        e.current = &s;
    } else {
        contour_on_grid();
    }
}

void contour_current_surface(std::uint8_t closedRegions, int mode)
{
    Engine& e = engine();
    e.closedRegions = closedRegions;
    e.settings.tinOrTgrid = mode;
    SelectSurface(e.current->name.empty() ? "." : e.current->name.c_str(), 0);
    e.displayMode = kDraw;
    run_contours();
}

} // namespace vl::surf

extern "C" int dfContourX(const char* name, int closedRegions, int mode, double x0, double y0, double z0, int dxf)
{
    using namespace vl::surf;
    std::lock_guard<std::recursive_mutex> guard(engine_lock());
    Engine& e = engine();
    // A DXF definition serves one run, refused or not.
    struct OneRun {
        Engine& e;
        bool dxf;
        ~OneRun()
        {
            if (dxf && e.dxfFile) {
                std::fflush(e.dxfFile);
                e.dxfFile = nullptr;
            }
        }
    } oneRun{e, dxf != 0};
    Surface* s = name ? find_surface(name) : nullptr;
    if (!s) {
        e.lastError = "No such surface";
        return 0;
    }
    if (dxf == 0 && !e.sink) {
        e.lastError = "No polyline output registered";
        return 0;
    }
    if (dxf != 0 && !e.dxfFile) {
        e.lastError = "No DXF output defined";
        return 0;
    }
    e.contourX0 = x0;
    e.contourY0 = y0;
    e.contourZ0 = z0;
    e.contourDxf = dxf;
    Surface* was = e.current;
    const std::string wasName = e.currentName;
    e.current = s;
    e.currentName = s == &e.dot ? std::string() : s->name.substr(0, 25);
    contour_current_surface(static_cast<std::uint8_t>(closedRegions & 0xFF), mode);
    e.current = was;
    e.currentName = wasName;
    release_lowest_neighbour_table();
    return 1;
}
