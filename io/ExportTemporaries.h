// The temporary files that saves into a project's folder leave behind when
// they are killed or fail (exports, surfaces, shapefile sets, inspection
// reports): removed, or for a shapefile set that was decided put in place,
// when the project is opened.
#pragma once

#include "WinString.h"

namespace vl::io {

// Sweeps the project folder (with its trailing separator or without), its
// "Shapefile Export" folder and the folders of "Event Reports". Returns how
// many temporaries were removed.
int RemoveExportTemporaries(const CString& projectFolder);

} // namespace vl::io
