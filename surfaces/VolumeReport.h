// What the surface volume dialog and the inspection volume dialog share:
// the six results of the surface library's volume calls, the area volume
// inside a boundary of points, and the report lines both dialogs make of a
// result (texts 26648 to 26655, each a format of one text, in the
// project's units).
#pragma once

#include "Pnt.h"
#include "WinString.h"

#include <string>
#include <vector>

namespace vl::surfaces {

enum : UINT {
    IDS_REPORT_SURFACE = 26648,     // the first surface's name
    IDS_REPORT_REFERENCE = 26649,   // the second surface's name
    IDS_REPORT_ELEVATION = 26650,   // the reference elevation
    IDS_REPORT_CUT = 26651,
    IDS_REPORT_FILL = 26652,
    IDS_REPORT_NET = 26653,
    IDS_REPORT_DEPTH = 26654,       // net volume over plan area
    IDS_REPORT_AREA = 26655,        // plan area
};

struct VolumeResults {
    double positive = 0.0;     // cut: the surface above the reference
    double negative = 0.0;     // fill: below it (0 or less)
    double net = 0.0;          // positive plus negative
    double meanDepth = 0.0;    // net over the plan area
    double planArea = 0.0;
    double surfaceArea = 0.0;  // sloped area; only the boundary volume gives it
};

// What the report names: the surface computed and either the reference
// surface (againstSurface) or the reference elevation (project length unit).
struct VolumeReference {
    CString surface;
    bool againstSurface = false;
    CString referenceSurface;
    double elevation = 0.0;
};

// The report: one line per text, joined as the texts end their lines.
CString FormatVolumeReport(const VolumeReference& reference, const VolumeResults& results);

// The volume of surface `first` inside the closed boundary against the
// surface `second` or, with `second` empty, against the elevation. Each
// vertex goes to the library as northing, easting, elevation (it stores
// them easting first, as points are handed to surfaces); the library closes
// the boundary. 0 when the library refuses (it says why in its own message
// box): fewer than three vertices, the same surface twice, a surface that
// is not loaded.
int ComputeBoundaryVolume(const std::string& first, const std::string& second, double elevation,
                          const std::vector<Pnt>& boundary, VolumeResults& results);

// The volume over the whole of surface `first`; 0 when the library refuses.
int ComputeSurfaceVolume(const std::string& first, const std::string& second, double elevation,
                         VolumeResults& results);

} // namespace vl::surfaces
