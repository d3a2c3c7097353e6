// Stand-in for the surface library's calls that the model makes, until the
// surface library core exports them: clearing a surface by name only notes
// the name (the library keeps no surfaces yet).
#pragma once

#include "WinString.h"

#include <vector>

namespace vl::surfacelink {
// dfClearSurface: removes the named surface's data from the library.
void ClearSurface(const CString& name);
// The names cleared so far in this run (oldest first).
const std::vector<CString>& ClearedSurfaces();
} // namespace vl::surfacelink
