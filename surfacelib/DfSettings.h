// Surface settings of the surface library: contour interval, elevation
// filter, grid size, longest triangle side and the TIN/grid choice used when
// surfaces are built and contoured. One set per process, part of the engine
// state; the engine start sets their start values.
#pragma once

#include "Mesaform.h"

extern "C" {
// Contour interval (0 at start: derived from the elevation range); values
// below 0.001 are refused (the interval stays).
MESAFORM_API double dfGetContourInterval();
MESAFORM_API void dfSetContourInterval(double interval);
// Bounds of the elevation filter (inclusive; -90000 and 90000 at start).
MESAFORM_API double dfGetMinElev();
MESAFORM_API void dfSetMinElev(double elevation);
MESAFORM_API double dfGetMaxElev();
MESAFORM_API void dfSetMaxElev(double elevation);
// Elevation filter: 1 on, 0 off.
MESAFORM_API int dfGetFilterElev();
MESAFORM_API void dfSetFilterElev(int on);
// Grid size: the absolute value is kept for both grid directions.
MESAFORM_API double dfGetGridSize();
MESAFORM_API void dfSetGridSize(double size);
// Longest TIN side; below 0.001 the limit is off and the getter gives 0.
MESAFORM_API double dfGetMaxside();
MESAFORM_API void dfSetMaxside(double side);
// 0 builds a TIN, any other value the triangulated grid (the getter gives
// 1 for it).
MESAFORM_API int dfGetTinOrTgrid();
MESAFORM_API void dfSetTinOrTgrid(int value);
// The exported minimum and maximum elevation (-1e6 and 1e6 at start).
MESAFORM_API double dfGetExportedMinElev();
MESAFORM_API double dfGetExportedMaxElev();
}

namespace vl::surf {
// Puts back a contour interval read with dfGetContourInterval after a run
// that set its own: 0 (automatic) included, which the setter refuses.
// Other values below 0.001 are refused as by the setter.
MESAFORM_API void restore_contour_interval(double interval);
} // namespace vl::surf
