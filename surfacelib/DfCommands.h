// The surface command table and its executor over named surfaces, with the
// commands that manage the list (copy, move, rename, load, save, delete,
// clear) and the surface-name check.
#pragma once

#include "Mesaform.h"

#include <string>

namespace vl::surf {

struct Surface;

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

// The surface table: one line per surface (the current one in brackets)
// with its parts, vertex count, grid size and method and the start of its
// description; a pause after every 22 lines and at the end.
MESAFORM_API void list_surfaces();
// Sets the description (null: asks); an empty text or one beginning with
// "." clears it.
MESAFORM_API void set_surface_description(Surface& s, const char* text);
// Sets the layer (null: asks); an empty text keeps it, one beginning with
// "." clears it.
MESAFORM_API void set_surface_layer(Surface& s, const char* text);
// The part of a description the table shows (at most 22 characters: up to
// the last blank at or before the 23rd, else the first 22) and the rest
// after it.
MESAFORM_API std::string cut_description(const std::string& text, std::string* rest);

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
