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

} // namespace vl::surf
