// Volumes between two surfaces, against an elevation and inside a boundary.
#include "DfVolume.h"

#include "DfAreaClip.h"
#include "DfBuild.h"
#include "DfCadHost.h"
#include "DfCombine.h"
#include "DfDrape.h"
#include "DfGeometry.h"
#include "DfLookup.h"
#include "DfMessages.h"
#include "DfPrism.h"
#include "DfSurfaceStore.h"
#include "DfText.h"
#include "DfVolumeReport.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace vl::surf {

namespace {

VolumeState g_volume;

void Status(const std::string& text) { cad_grtext(-1, Widen(text), 0); }

// Per area (and for the whole surface): the sums of the triangles it took.
struct AreaRecord {
    int number = 0;       // -1: not reported
    double positive = 0.0, negative = 0.0, plan = 0.0, surface = 0.0;
    double xmin = 0.0, xmax = 0.0, ymin = 0.0, ymax = 0.0;
    std::size_t triangles = 0;

    // Keeps `positive` at or above 0 and `negative` at or below 0, so that their plain sum is the
    // net volume. The areas and the triangle count grow even when a triangle adds no volume.
    void Add(double p, double n, double a, double s)
    {
        if (p > 0.0)
            positive += p;
        if (n < 0.0)
            negative += n;
        plan += a;
        surface += s;
        ++triangles;
    }
};

// Empties the engine's break-line list.
void ClearBreakLines() { std::vector<BreakLine>().swap(engine().breakLines); }

std::string Name12(const Surface* s)
{
    // The names go into descriptions, so they are cut to 12 characters; a null or unnamed surface
    // shows as "Current".
    if (!s || s->name.empty())
        return message_text(21299, "Current");
    return s->name.substr(0, 12);
}

// Curve error, reported when there is an area.
void CurveError()
{
    Engine& e = engine();
    const Surface& s = *e.current;
    set_coordinate_tolerance();
    ClearBreakLines();
    const double factor = 0.0005;
    // The error is 0.0005 of width plus height: an extent of 1000 by 600 gives 0.0005 * 1600 =
    // 0.8. Without vertices there is no extent to measure, so the default span stands in.
    double error = s.vertex_count
                       ? factor * (s.point_max.x + s.point_max.y - s.point_min.x - s.point_min.y)
                       : factor * default_span();
    cad_printf(message_text(20112, "Using a curve error of %s\n").c_str(), format_fixed(error));
}

// Fills the volume surface from the current surface: its TIN, its
// triangulated grid or its grid nodes. False when out of memory.
bool BuildVolumeCopy(Surface& out)
{
    Engine& e = engine();
    Surface& s = *e.current;
    Status(message_text(20079, "Creating volume surface"));
    if (s.HasTin()) {
        std::vector<float> derivatives, grid;
        std::unique_ptr<std::array<float, 12>> stats;
        // The derivatives, grid and statistics are lifted out of the source while it is copied, so
        // the copy is made without them. They must be swapped back whether or not the copy
        // succeeds, or the source surface would lose them.
        derivatives.swap(s.derivatives);
        grid.swap(s.grid);
        stats.swap(s.stats);
        if (!copy_surface_record(out, s, nullptr))
            out = Surface{};
        derivatives.swap(s.derivatives);
        grid.swap(s.grid);
        stats.swap(s.stats);
    } else if (s.tgrid) {
        if (!copy_surface_record(out, *s.tgrid, nullptr))
            out = Surface{};
        out.description = s.description;
    } else if (!s.grid.empty()) {
        // grid_nx and grid_ny count cells, so there is one node more each way. With 4 by 2 cells
        // there are 5 by 3 nodes, and node i = 1, j = 2 is element 2 * 5 + 1 = 11.
        const std::size_t nx = static_cast<std::size_t>(std::max(s.grid_nx, 0)) + 1;
        const std::size_t ny = static_cast<std::size_t>(std::max(s.grid_ny, 0)) + 1;
        const float none = no_value();
        try {
            out.points.reserve(std::min(nx * ny, s.grid.size()));
        } catch (const std::bad_alloc&) {
            report_out_of_memory();
            return false;
        }
        for (std::size_t j = 0; j < ny; ++j) {
            const double y = s.grid_ymin + static_cast<double>(j) * s.grid_cell_y;
            double x = s.grid_xmin;
            for (std::size_t i = 0; i < nx; ++i, x += s.grid_cell_x) {
                const std::size_t at = j * nx + i;
                // Nodes without an elevation give no point, and the size test stops reads past a
                // grid shorter than its geometry says. The triangulation then works from the
                // remaining nodes alone.
                if (at >= s.grid.size() || s.grid[at] == none || std::isnan(s.grid[at]))
                    continue;
                out.points.push_back({x, y, static_cast<double>(s.grid[at])});
            }
        }
        out.vertex_count = out.point_count = static_cast<std::uint32_t>(out.points.size());
        update_extents(out);
        if (!out.points.empty()) {
            // triangulate_surface works on the current surface, so the copy is made current for
            // the call. The caller still relies on the entry surface being current afterwards.
            Surface* was = e.current;
            e.current = &out;
            triangulate_surface();
            e.current = was;
        }
        out.description = s.description;
    }
    // The drape step: half the grid cell, else a 200th of the width.
    double step = 0.0;
    // A cell 10 wide gives a step of 5; without a grid, points spanning 1000 in x also give 1000 /
    // 200 = 5. With neither the step stays 0.
    if (s.grid_cell_x != 0.0)
        step = s.grid_cell_x / 2.0;
    else if (!out.points.empty())
        step = (out.point_max.x - out.point_min.x) / 200.0;
    drape_state().step = step;
    cad_printf(message_text(20193, "\nUsing a step size of %s").c_str(), format_fixed(step));
    return true;
}

// Collects each area's boundary and extent box. The boundary is not put
// into the volume surface: the surface keeps its own triangles, and the sums
// clip the triangles the boundary crosses.
void CollectBoundaries(int count, const structDFPoint* vertices, std::vector<AreaRecord>& areas,
                       std::vector<std::vector<structDFPoint>>& boundaries, bool& goOn)
{
    // Areas are numbered from 1, since -1 marks a record that is not reported. A null or empty
    // vertex list leaves the records as they were.
    int numbered = 0;
    for (std::size_t area = 0; area < boundaries.size() && goOn && vertices && count > 0; ++area) {
        AreaRecord& rec = areas[area];
        rec.number = ++numbered;
        Status(FormatMessage(message_text(20463, "Draping Area %d on volume surface").c_str(), numbered));
        std::vector<structDFPoint>& ring = boundaries[area];
        ring.clear();
        rec.xmin = rec.xmax = vertices[0].x;
        rec.ymin = rec.ymax = vertices[0].y;
        for (int i = 0; i < count; ++i) {
            const structDFPoint& v = vertices[i];
            rec.xmin = std::min(rec.xmin, v.x);
            rec.xmax = std::max(rec.xmax, v.x);
            rec.ymin = std::min(rec.ymin, v.y);
            rec.ymax = std::max(rec.ymax, v.y);
            // The caller's z is dropped, so the boundary acts in plan and the heights come from
            // the triangles.
            ring.push_back({v.x, v.y, 0.0});
        }
        if (cad_usrbrk())
            goOn = false;
    }
}

} // namespace

VolumeState& volume_state() { return g_volume; }

void reset_volume_state() { g_volume = VolumeState{}; }

void compute_area_volumes(int count, const structDFPoint* vertices, const char* reportMode,
                          const VolumeResults& results)
{
    Engine& e = engine();
    // Zeroed before anything can fail, so that every early return below leaves 0 in the results
    // the caller asked for.
    results.Zero();
    release_lowest_neighbour_table();
    // The mask of this run; the engine's own is put back on return, so the
    // display and statistics keep leaving out long faces.
    struct MaskRestore {
        std::uint32_t& mask;
        std::uint32_t saved;
        ~MaskRestore() { mask = saved; }
    } maskRestore{e.faceMask, e.faceMask};
    e.faceMask = 1u | (e.settings.maxSideOn ? kFaceLong : 0u);
    // The long faces must be marked before the mask can leave them out; kFlagLongFaces tells that
    // this has been done, which saves marking them again.
    if (e.settings.maxSideOn && !(e.current->flags & kFlagLongFaces))
        mark_long_faces(*e.current);
    Surface* entry = e.current;
    // One boundary at most: a null list or a count of 0 means the whole surface is summed.
    const int areaCount = vertices && count > 0 ? 1 : 0;
    // A break line left from an earlier run must not enter this one.
    ClearBreakLines();
    if (areaCount)
        CurveError();
    Status(message_text(20200, "Extracting Boundaries"));
    Status(" ");
    Status(FormatMessage(message_text(20202, " %ld entit%s").c_str(), static_cast<long>(areaCount),
                         areaCount == 1 ? message_text(20109, "y").c_str() : message_text(20110, "ies").c_str()));
    bool goOn = true;
    std::unique_ptr<Surface> vs;
    std::vector<AreaRecord> areas;
    std::vector<std::vector<structDFPoint>> boundaries;
    try {
        vs = std::make_unique<Surface>();
        // Two records follow the areas: the whole-surface sums, then the running sums for the
        // status line. With one boundary these are elements 1 and 2; with none, 0 and 1.
        areas.resize(static_cast<std::size_t>(areaCount) + 2);
        boundaries.resize(static_cast<std::size_t>(areaCount));
    } catch (const std::bad_alloc&) {
        report_out_of_memory();
        e.current = entry;
        return;
    }
    // Saved ahead of the change to lookupMode below. The return when BuildVolumeCopy fails comes
    // before that change, so it has only the current surface to put back.
    const int savedMode = e.lookup.lookupMode, savedOrder = e.lookup.derivativeOrder;
    if (!BuildVolumeCopy(*vs)) {
        e.current = entry;
        return;
    }
    e.lookup.lookupMode = 0;
    auto fail = [&] {
        e.lookup.lookupMode = savedMode;
        e.lookup.derivativeOrder = savedOrder;
        release_lowest_neighbour_table();
        ClearBreakLines();
        e.current = entry;
    };
    // There is nothing to sum without triangles. Leaving here puts the entry surface back as
    // current, before "." has been replaced.
    if (!vs->HasTin()) {
        fail();
        return;
    }
    CollectBoundaries(count, vertices, areas, boundaries, goOn);
    e.lookup.lookupMode = savedMode;
    e.lookup.derivativeOrder = savedOrder;
    release_lowest_neighbour_table();
    // From here the current surface is a local record. It must be pointed at "." before this
    // function returns, or it would be left dangling.
    e.current = vs.get();

    // The sums: every triangle the face mask keeps adds its plan and sloped
    // area; its volumes split at height 0.
    AreaRecord& whole = areas[static_cast<std::size_t>(areaCount)];
    AreaRecord& spare = areas[static_cast<std::size_t>(areaCount) + 1];
    // -1 keeps both records out of the report rows, which walk the entire `areas` list.
    whole.number = spare.number = -1;
    Status(FormatMessage(message_text(20208, "Volume: %s").c_str(), "0.0"));
    Status(" ");
    const Surface& v = *vs;
    std::vector<AreaClip> inside;
    inside.reserve(boundaries.size());
    // One clipper is made for each ring ahead of the loop, in the order of `boundaries`, so that
    // inside[k] belongs to areas[k].
    for (const auto& ring : boundaries)
        inside.emplace_back(ring);
    std::uint32_t lastVertex = 0;
    v.ForEachTriangle([&](std::uint32_t i, std::uint32_t a, std::uint32_t b) {
        // The callback cannot end the iteration, so after a user break the remaining triangles are
        // passed over one by one.
        if (!goOn)
            return;
        if (i != lastVertex) {
            // The status line is refreshed when the vertex changes and the one just left is a
            // multiple of 16: going from 16 to 17 refreshes it, from 17 to 18 does not. The value
            // shown does not yet include the current triangle.
            if (lastVertex % 16 == 0) {
                char text[64];
                format_volume(spare.positive, text, 0);
                Status(FormatMessage(message_text(20208, "Volume: %s").c_str(), text));
            }
            lastVertex = i;
        }
        const structDFPoint &p0 = v.points[i], &p1 = v.points[a], &p2 = v.points[b];
        double P = 0.0, N = 0.0;
        // P and N are the parts above and below height 0. The reference elevation or second
        // surface has already been subtracted, so 0 stands for the reference.
        prism_cut_fill(p0, p1, p2, P, N, 1);
        const double A = triangle_plan_area(p0, p1, p2);
        const double S = triangle_surface_area(p0, p1, p2);
        // An area holding the whole triangle takes it alone; a crossed
        // triangle gives each area the piece inside it.
        for (std::size_t k = 0; k < boundaries.size(); ++k) {
            AreaRecord& r = areas[k];
            if (r.number == -1)
                continue;
            const ClippedShare part = inside[k].Share(p0, p1, p2);
            if (part.whole) {
                r.Add(P, N, A, S);
                break;
            }
            if (part.any)
                r.Add(part.positive, part.negative, part.plan, part.surface);
        }
        // The whole-surface record takes each kept triangle in full, inside an area or not. Its
        // count therefore tells later whether there was anything to sum, even when the boundary
        // caught nothing.
        whole.Add(P, N, A, S);
        spare.Add(P, N, A, S);
        if (cad_usrbrk())
            goOn = false;
    });

    // The volume surface replaces the built-in surface.
    install_in_dot(*vs);
    // `v` and the current surface both refer to this record, so neither may be used between the
    // reset and the next line. The sums live in `areas` and outlast it.
    vs.reset();
    e.current = &e.dot;
    // After a user break the sums are partial: no report is written and the results stay 0,
    // although "." already holds the volume surface.
    if (!goOn)
        return;

    VolumeState& st = g_volume;
    const char mode = reportMode ? *reportMode : 'N';
    VolumeReportWriter out(mode, st.reportFile, st.reportLayout);
    // The writer fails when the report file of mode 'A' cannot be opened; the results then stay 0.
    if (!out.ok())
        return;
    out.Heading(false, e.dot.description);
    out.ColumnHeadings();
    AreaRecord chosen;
    if (areaCount) {
        // The total adds the reported rows, not the whole surface, so triangles outside the
        // boundary do not enter it.
        AreaRecord total;
        for (std::size_t k = 0; k < areas.size(); ++k) {
            const AreaRecord& r = areas[k];
            if (r.number == -1)
                continue;
            out.Row(std::to_string(k + 1), true, r.positive, r.negative, r.plan);
            total.positive += r.positive;
            total.negative += r.negative;
            total.plan += r.plan;
            total.surface += r.surface;
            total.triangles += r.triangles;
        }
        // A total whenever the surface had a triangle to count, cut or fill.
        if (whole.triangles > 0) {
            out.Text("\n", true, true);
            out.Row(message_text(20080, "Total"), false, total.positive, total.negative, total.plan);
            chosen = total;
        }
    } else {
        out.Row("", false, whole.positive, whole.negative, whole.plan);
        chosen = whole;
    }
    out.Finish();
    const double net = chosen.positive + chosen.negative;
    results.Set(0, chosen.positive);
    results.Set(1, chosen.negative);
    results.Set(2, net);
    // `negative` carries its sign, so 120 and -50 give a net of 70, and over a plan area of 35 an
    // average depth of 2. The depth is taken before areaFactor is applied, and a plan area of 0
    // gives 0 instead of a division by zero.
    results.Set(3, chosen.plan > 0.0 ? net / chosen.plan : 0.0);
    results.Set(4, chosen.plan * e.settings.areaFactor);
    results.Set(5, chosen.surface * e.settings.areaFactor);
}

int build_volume_surface()
{
    Engine& e = engine();
    release_lowest_neighbour_table();
    VolumeState& v = g_volume;
    // Mode 2 needs both surfaces. In the other modes a second surface left from an earlier command
    // is cleared below, so that nothing can pick it up.
    if (!v.first || (v.mode == 2 && !v.second))
        return 1;
    if (v.mode != 2)
        v.second = nullptr;
    const int pointUnion = e.settings.pointUnion;
    const int order = e.lookup.derivativeOrder;
    // Both settings are changed for this build alone, and `restore` puts them back on each of the
    // returns below. The planar method also forces derivative order 0; the other methods keep the
    // order that was set.
    e.settings.pointUnion = 1;
    if (v.method == 0)
        e.lookup.derivativeOrder = 0;
    struct Restore {
        Engine& e;
        int pointUnion, order;
        ~Restore()
        {
            e.settings.pointUnion = pointUnion;
            e.lookup.derivativeOrder = order;
        }
    } restore{e, pointUnion, order};

    // The working surfaces: the records themselves (never changed), their
    // triangulated grids, or grid-only copies.
    Surface gridOnly[2];
    // Chooses the record to work on for a method, or null when the TIN methods cannot get
    // triangles. It may return the address of gridCopy, which is why gridOnly is declared outside
    // and lives until the function ends.
    auto working = [&](Surface* s, Surface& gridCopy) -> Surface* {
        switch (v.method) {
        case 2:
            // A surface without a triangulated grid takes part as it is; the grid method below
            // falls back the same way.
            return s->tgrid ? s->tgrid.get() : s;
        case 3:
            if (s->grid.empty())
                return s;
            // Only the grid, its geometry, z range and flags are copied. With no points in the
            // record, run_volume can recognise a pure grid and send it to the grid report.
            gridCopy.grid = s->grid;
            copy_grid_geometry(gridCopy, *s);
            gridCopy.grid_zmin = s->grid_zmin;
            gridCopy.grid_zmax = s->grid_zmax;
            gridCopy.flags = s->flags;
            return &gridCopy;
        default:
            if (!s->HasTin() && !s->points.empty()) {
                Surface* was = e.current;
                // The triangulation acts on the current surface, so `s` is made current just for
                // the call.
                e.current = s;
                triangulate_surface();
                e.current = was;
            }
            return s->points.empty() || !s->HasTin() ? nullptr : s;
        }
    };
    Surface* w1 = working(v.first, gridOnly[0]);
    Surface* w2 = v.mode == 2 ? working(v.second, gridOnly[1]) : nullptr;
    if (!w1 || (v.mode == 2 && !w2))
        return 1;
    const char* methodText[] = {"a planar tin", "a tin with derivatives", "a tgrd", "a grid"};
    const int methodNumber[] = {21300, 21301, 21303, 21302};
    // The method indexes the two four-entry tables, so it is held to 0..3. Both tables follow the
    // method order, which is why 21303 stands before 21302.
    const int m = std::clamp(v.method, 0, 3);
    const std::string method = message_text(methodNumber[m], methodText[m]);
    const std::string name1 = Name12(v.first);
    std::string description;
    if (v.mode == 0) {
        Surface copy;
        if (!copy_surface_record(copy, *w1, nullptr))
            return 1;
        // "." keeps its own layer when the copy of the first surface replaces its contents.
        copy.layer = e.dot.layer;
        install_in_dot(copy);
        description = FormatMessage(message_text(21298, "Volume of %.12s based on %s.").c_str(), name1.c_str(),
                                    method.c_str());
    } else if (v.mode == 1) {
        // With no second surface, the elevation is subtracted instead, so height 0 in the result
        // lies at that elevation.
        combine_surfaces(kOpSubtract, kKindTwo, w1, nullptr, 1, v.elevation);
        const std::string elevation = FormatMessage("%.4g", v.elevation);
        description = FormatMessage(message_text(21304, "Volume of %.12s-%.20s based on %s.").c_str(),
                                    name1.c_str(), elevation.c_str(), method.c_str());
    } else {
        combine_surfaces(kOpSubtract, kKindTwo, w1, w2, 0, 0.0);
        description = FormatMessage(message_text(21305, "Volume of %.12s-%.12s based on %s.").c_str(),
                                    name1.c_str(), Name12(v.second).c_str(), method.c_str());
    }
    release_lowest_neighbour_table();
    // Must precede the steps below: triangulate_surface and run_volume both work on the current
    // surface.
    e.current = &e.dot;
    Surface& dot = e.dot;
    dot.description = description;
    if (!dot.tgrid && !dot.HasTin()) {
        // A grid result of method 3 is summed cell by cell and can do without triangles. Anything
        // else needs a TIN, and so at least 3 points.
        if (!(v.method == 3 && !dot.grid.empty())) {
            if (dot.points.size() < 3)
                return 1;
            if (triangulate_surface() != 0 || !dot.HasTin())
                return 1;
        }
    }
    if (e.settings.maxSideOn && dot.faces.empty())
        mark_long_faces(dot);
    return 0;
}

bool run_volume(const VolumeResults& results)
{
    // The build comes first because it sets the state that the tests below read: "." as the
    // current surface, with its new contents.
    if (build_volume_surface() != 0)
        return false;
    Engine& e = engine();
    const Surface& s = *e.current;
    if (!s.HasTin() && s.grid.empty() && !s.tgrid) {
        cad_printf("%s", message_text(20199, "\nNo current surface defined for volume calculation").c_str());
        return false;
    }
    // The pure grid case. The grid report prints its sums but is not given `results`, so these
    // keep the values the caller put there.
    if (g_volume.method == 3 && !s.grid.empty() && s.points.empty()) {
        grid_volume_report();
        return true;
    }
    double sixth = 0.0;
    // The copy shares the caller's result pointers, so writing through it still reaches the
    // caller. Only the sixth is redirected to a local, which keeps the surface area from being
    // handed back.
    VolumeResults all = results;
    all.r[5] = &sixth;
    compute_area_volumes(0, nullptr, &g_volume.reportMode, all);
    return true;
}

namespace {

// Stores the surfaces and reference of a volume command. False (after the
// box) when a surface is missing.
bool SetUp(const char* first, const char* second, double elevation, int missingFirst, const char* firstText,
           int missingSecond, const char* secondText)
{
    VolumeState& v = g_volume;
    auto lookup = [](const char* name) -> Surface* {
        if (!name || !*name)
            return nullptr;
        Surface* s = find_surface(name);
        // "." counts as not found: the volume surface is built there and would overwrite its own
        // input.
        return s == &engine().dot ? nullptr : s;
    };
    Surface* s1 = lookup(first);
    if (!s1) {
        show_message_box(message_text(missingFirst, firstText), kBoxExclamation);
        return false;
    }
    v.first = s1;
    v.second = nullptr;
    // A second surface name wins over the elevation. An elevation of 0 needs no subtraction, since
    // the sums already split at height 0, so it falls to mode 0.
    if (second && *second) {
        v.mode = 2;
        Surface* s2 = lookup(second);
        if (!s2) {
            show_message_box(message_text(missingSecond, secondText), kBoxExclamation);
            return false;
        }
        v.second = s2;
    } else if (elevation != 0.0) {
        v.mode = 1;
        v.elevation = elevation;
    } else {
        v.mode = 0;
    }
    // These are set afresh for each command, since the state outlives it. The empty file name does
    // no harm with mode 'N', which opens no file; the unit names are left as they were.
    v.method = 0;
    v.labelAreas = 0;
    v.reportLayout = 1;
    v.reportFile.clear();
    v.reportMode = 'N';
    return true;
}

} // namespace

int start_surface_volume(const char* first, const char* second, double elevation, const VolumeResults& results)
{
    if (!SetUp(first, second, elevation, 22044, "Error 4AA5TTPU-98\nDid not find first surface.", 22045,
               "Error 6A5TTPU-98\nDid not find second surface"))
        return 0;
    // The copy leaves the caller's sixth pointer out, so that result is neither zeroed nor set.
    // When SetUp fails, none of the results has been touched.
    VolumeResults five = results;
    five.r[5] = nullptr;
    five.Zero();
    // A volume surface that could not be built is a failure, not a volume
    // of 0.
    return run_volume(five) ? 1 : 0;
}

int start_area_volume(const structDFPoint* vertices, int count, const char* first, const char* second,
                      double elevation, const VolumeResults& results)
{
    if (!SetUp(first, second, elevation, 22048, "Error 45TTPU-98.\nDid not find the first surface.", 22049,
               "Error 65TTPU-98.\nDid not find the second surface."))
        return 0;
    results.Zero();
    // Built here and not through run_volume, because the worker has to be given the boundary.
    if (build_volume_surface() != 0)
        return 0;
    const Surface& s = *engine().current;
    if (!s.HasTin() && s.grid.empty() && !s.tgrid) {
        cad_printf("%s", message_text(20199, "\nNo current surface defined for volume calculation").c_str());
        return 0;
    }
    cad_printf("%s", message_text(21355, "\nSelect area polygons:").c_str());
    // All six results are passed on, surface area included. A return of 1 means that the worker
    // was started; a user break inside it still gives 1, with results of 0.
    compute_area_volumes(count, vertices, &g_volume.reportMode, results);
    return 1;
}

} // namespace vl::surf
