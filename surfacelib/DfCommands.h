// The surface command table and its executor over named surfaces, with the
// commands that manage the list (copy, move, rename, load, save, delete,
// clear) and the surface-name check.
#pragma once

#include "Mesaform.h"

#include <string>

namespace vl::surf {

struct SurfaceCommand {
    const char* keyword;     // capitals: the part that must be typed
    int code;
    int kind;                // 0 none, 1 one surface, 2 surface and required second, 3 optional second, 4 constant
    const char* longName;    // null: none
};

constexpr int kCommandCount = 50;
MESAFORM_API const SurfaceCommand& surface_command(int row);

// Row numbers the library uses.
enum : int { kRowDelete = 22, kRowClear = 23, kRowCopy = 30, kRowMove = 31, kRowRename = 32, kRowLoad = 33,
             kRowSave = 34, kRowHelp = 49 };

// Runs the command of a table row on named surfaces (an empty first operand
// is "."); a null text makes the command ask. Always 0.
MESAFORM_API int execute_surface_command(int row, const char* operand, int number, const char* text,
                                         double constant);

// Null when the name may name a surface (1 to 31 characters: digits,
// capitals, '-', '_', '$', blank); else the error text, after a message box
// and a printed line.
MESAFORM_API const char* check_surface_name(const char* name);

// Asks None/Visualize/Show/Draw/Redraw and sets the display mode (Show
// without input; Visualize is refused and draws). The prompt's result code.
MESAFORM_API int display_option_command();
// Display mode Show; 5100.
MESAFORM_API int set_display_show();

// Profile-plot settings: a pending set checked before it becomes the active
// one.
struct PlotSettings {
    double verticalMin = 0, verticalMax = 0;
    double horizontalMultiplier = 1, verticalMultiplier = 1;
    double tickInterval[2] = {1, 1};
    double gridInterval[2] = {1, 1};
    double textHeight = 1;
    bool verticalRange = false, multiplier = false;
    bool ticks = true, ticksAuto = false, grid = false, gridAuto = false, text = true, textAuto = false;
    int value = 0;
};
MESAFORM_API PlotSettings& pending_plot_settings();
MESAFORM_API PlotSettings& active_plot_settings();
// 0 with the pending set made active; 1 (each failed check told) when a
// check failed, the active set untouched.
MESAFORM_API int check_plot_settings();

} // namespace vl::surf
