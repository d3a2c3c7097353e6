// Stand-in for the LandXML side of the map's background layer manager until
// the map's layers exist: each LandXML file added becomes a document of its
// own (its branch of the map numbered from 1, read by the LandXML reader),
// kept for the rest of the run; a file already shown is not added again.
#pragma once

#include "WinString.h"

#include <memory>
#include <vector>

class LXDocVL;

namespace vl::background {
// Adds the LandXML file (device path) as a background layer; the layer's
// document, or null when the file could not be read (error and warnings
// as the reader gives them, when asked for).
LXDocVL* AddLandXmlLayer(const CString& path, CString* error = nullptr, CString* warnings = nullptr);
// The LandXML layers in the order added.
const std::vector<std::unique_ptr<LXDocVL>>& LandXmlLayers();
// Removes every layer (a project closes); layers number from 1 again.
void RemoveAllLandXmlLayers();
} // namespace vl::background
