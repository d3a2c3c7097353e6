// Contours of the current surface: the run (method by the
// TIN-or-triangulated-grid mode, the levels from the interval or a tidy
// one, the colour cycle and the CAD-layer settings kept around it) and the
// tracing of each level on the TIN's fan triangles or on the grid's cells. Each contour leaves
// through the polyline output (DfPolyline.h).
#pragma once

#include "Mesaform.h"

#include <cstdint>

namespace vl::surf {

struct Surface;

// Stores the closed-regions switch and the mode (0 TIN, 1 grid, 2
// triangulated grid, 3 automatic; others stored as 3), selects the current
// surface, sets the display mode to Draw and runs the contours.
MESAFORM_API void contour_current_surface(std::uint8_t closedRegions, int mode);
// Chooses the method by the stored mode and contours the current surface.
MESAFORM_API void run_contours();
// Moves the colour cycle on after a traced level.
MESAFORM_API void advance_colour_cycle();
// Contours the current surface on its TIN (triangulated first when needed).
MESAFORM_API void contour_on_triangles();
// Traces every contour of the current level (Engine::contourLevel) on the
// current TIN, within a run of contour_on_triangles.
MESAFORM_API void trace_level_on_triangles();

// Contours the current surface on its grid (gridded first when it has
// none): the cells with four valued corners, each level traced by
// trace_level_on_grid.
MESAFORM_API void contour_on_grid();
// Traces every contour of the current level on the grid's full cells,
// within a run of contour_on_grid; with the closed-regions switch on, open
// contours are closed along the edge of the data.
MESAFORM_API void trace_level_on_grid();

// The CAD-layer settings a run saves and sets back: the drawing colour,
// the current colour index and the "CLAYER" buffer of the layer hook.
struct ContourCadState {
    int colour = 0;
    int colourIndex = -1;
    void* layer = nullptr;
    bool layerHooked = false;
};
// Saves them ("CMDECHO", the drawing colour, "HIGHLIGHT", "OSMODE"), sets
// "CMDECHO" and "OSMODE" to 0 and, in the Draw mode, hooks the surface's
// layer.
MESAFORM_API void save_cad_settings(ContourCadState& saved, const Surface& s);
// Sets back the layer (releasing its buffer), the drawing colour, "OSMODE",
// "CMDECHO" and the current colour index.
MESAFORM_API void restore_cad_settings(ContourCadState& saved);
// The step of a run: the contour interval, or a tidy interval of the range
// over the automatic level count (16 when unset, and stored).
MESAFORM_API double contour_step(double zmin, double zmax);

// The first level index of a run: the smallest k with k * step not below
// zmin; false when zmin / step cannot be held as a 64-bit count.
MESAFORM_API bool first_level_index(double zmin, double step, std::int64_t& k);

} // namespace vl::surf

extern "C" {
// Contours the named surface by `mode` (see contour_current_surface), the
// graphics output shifted by minus (x0, y0, z0); `dxf` non-zero writes DXF
// text to the file of dfContourDefineDXF instead. The mode stays stored as
// the TIN-or-triangulated-grid setting. 1 when the surface was contoured
// (also when no contour crosses it); 0 for an unknown surface, without a
// registered sink (graphics) or a defined file (DXF).
MESAFORM_API int dfContourX(const char* name, int closedRegions, int mode, double x0, double y0, double z0, int dxf);
}
