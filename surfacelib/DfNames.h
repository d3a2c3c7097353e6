// File names for the engine's file commands: the name prompt (through the
// CAD file dialog, or the given name with its extension completed), the
// bare name of a path, and whether a file matches a path.
#pragma once

#include "Mesaform.h"

#include <cstddef>

namespace vl::surf {

// The name of a file to read or write, in and out through `name` (a buffer
// of `size` bytes holding the default). 0 with the name; -1 when none was
// obtained (the buffer as it was).
MESAFORM_API int GetFileName(char* name, std::size_t size, const char* extension, const char* title, int flags);
// The bare name of a path (no folder, drive or extension; trailing blanks
// ignored) into `out` of `size` bytes, cut to fit. 0, or 1 for a null,
// empty or blank path.
MESAFORM_API int file_title(const char* path, char* out, std::size_t size);
// 0 when a file matches the path (wildcards allowed), else -1; -1 for a
// path longer than 259 characters.
MESAFORM_API int file_exists(const char* path);

} // namespace vl::surf
