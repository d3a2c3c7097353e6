/*
 * Turns the built-in surface "." into a grid-only trend or residual surface. The source is copied
 * into "." and gridded there, so a named source keeps its own data. A residual takes two griddings
 * of the same points, each result copied aside, before the trend is subtracted from the standard
 * surface. Both cases end by moving the grid, its geometry and its description into a fresh record
 * that replaces ".".
 */
#include "DfTrend.h"

#include "DfBuild.h"
#include "DfCombine.h"
#include "DfLookup.h"
#include "DfMessages.h"
#include "DfSurfaceStore.h"

namespace vl::surf {
namespace {

void Say(int number, const char* text)
{
    if (engine().settings.messageSwitch)
        cad_printf("%s", message_text(number, text).c_str());
}

// Grids the current surface by a gridding method, the setting kept.
bool GridBy(int method)
{
    Engine& e = engine();
    const int kept = e.settings.griddingMethod;
    e.settings.griddingMethod = method;
    grid_current_surface(0);
    e.settings.griddingMethod = kept;
    // The grid must have been emptied beforehand (see DropGrids), or a stale one would pass for
    // success.
    return !e.current->grid.empty();
}

void DropGrids(Surface& s)
{
    // Swapping with a temporary frees the memory, which clear() would not do.
    std::vector<float>().swap(s.grid);
    s.tgrid.reset();
    s.flags &= ~kFlagTgridBuilt;
    release_lowest_neighbour_table();
}

} // namespace

int make_trend_or_residual(Surface* source, int code)
{
    Engine& e = engine();
    e.displayMode = 0;
    if (!source || source->points.empty())
        return 1;
    Surface& dot = e.dot;
    if (source != &dot) {
        Surface copy;
        if (!copy_surface_record(copy, *source, nullptr))
            return 1;
        install_in_dot(copy);
    }
    release_lowest_neighbour_table();
    e.current = &dot;
    e.currentName.clear();
    std::vector<std::int32_t>().swap(dot.point_tags);
    std::vector<float>().swap(dot.derivatives);
    DropGrids(dot);
    Say(20376, "\nGridding trend surface");
    if (!GridBy(3))
        return 1;
    if (code != 119) {
        // The working records are locals: released on every way out.
        Surface trend, standard;
        // The trend has to be copied out before DropGrids empties "." for the second gridding.
        if (!copy_surface_record(trend, dot, nullptr))
            return 1;
        DropGrids(dot);
        Say(20377, "\nGridding standard surface");
        if (!GridBy(1))
            return 1;
        Say(20378, "\nCreating residual surface");
        if (!copy_surface_record(standard, dot, nullptr))
            return 1;
        combine_surfaces(kOpSubtract, kKindOptional, &standard, &trend, 0, 0.0);
        release_lowest_neighbour_table();
        e.current = &dot;
        dot.description = FormatMessage(message_text(20379, "Residual %s").c_str(), ".");
        grid_current_surface(0);
    }
    // "." keeps only its grid (and description).
    Surface grid;
    // Description and grid are moved out first, because install_in_dot replaces the record they
    // come from.
    grid.description = std::move(dot.description);
    copy_grid_geometry(grid, dot);
    grid.grid = std::move(dot.grid);
    grid.flags = kFlagGridSurface | (code == 119 ? kFlagTrend : 0u);
    install_in_dot(grid);
    return 0;
}

} // namespace vl::surf
