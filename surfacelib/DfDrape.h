// Draping plan lines onto the current surface: each segment (straight, or a
// circular arc given by its bulge) becomes the 3D points where it crosses the
// TIN's edges, with their elevations, leaving out what lies off the surface.
// The points go to the drape point list (list mode) or to the draped
// polyline output. drapetin finds the triangle under a point by a sweep.
#pragma once

#include "Mesaform.h"

#include <cstdint>
#include <vector>

namespace vl::surf {

// Engine state of draping.
struct DrapeState {
    // When not 0 a segment's start is emitted only where the surface has an
    // elevation.
    int clip = 0;
    // Largest spacing of the points placed along a subdivided segment, and
    // the chord limit of arcs.
    double step = 0.0;
    // The arc point buffer: allocated on the first arc for 257 points and
    // kept; capacity -1 after its allocation failed (arcs then drape as
    // chords).
    std::vector<structDFPoint> arc;
    int arcCapacity = 0;
    // The most points the arc buffer may grow to; a larger need counts as
    // a failed growth.
    int arcLimit = 1 << 16;
    // The drape point list; its count is the caller's.
    std::vector<structDFPoint> list;
    // Work list of the edges near a segment (kept between segments).
    std::vector<std::uint64_t> edges;
};

MESAFORM_API DrapeState& drape_state();
// Back to the state at engine start (the arc buffer released).
MESAFORM_API void reset_drape_state();

// Drapes the segment from start to end with that bulge (0 straight). 1
// when draped, 0 when a user break stopped the arc subdivision.
MESAFORM_API int drape_arc_segment(const structDFPoint& start, const structDFPoint& end, double bulge, int listMode,
                                   std::uint32_t* count, int keepAll);
// Drapes a straight segment: its start (looked up), then the points along
// it; the end is left to the next segment.
MESAFORM_API void drape_segment(const structDFPoint& start, const structDFPoint& end, int listMode,
                                std::uint32_t* count, int keepAll);
// The crossings of the segment with the TIN's edges (only break-line edges
// with `subdivide`), in order along it, each leg subdivided when asked.
MESAFORM_API void drape_segment_on_edges(const structDFPoint& start, const structDFPoint& end, int listMode,
                                         std::uint32_t* count, int keepAll, int previousFound, int subdivide);
// Appends a point to the drape point list at position *count. 0, or 1
// without a count or memory.
MESAFORM_API int append_drape_point(const structDFPoint& p, std::uint32_t* count);
// The elevation at (p.x, p.y) and the corners of the TIN triangle there
// (apex, earlier and later list entry): 1 when found, else 0.
MESAFORM_API int drapetin(structDFPoint& p, structDFPoint& corner1, structDFPoint& corner2, structDFPoint& corner3);

} // namespace vl::surf
