// Surface building: the TIN of the current surface in fan layout, point
// cleaning, the engine's break-line list and its insertion into the TIN,
// the coordinate tolerance and the segment intersection classifier.
#pragma once

#include "Mesaform.h"

#include <cstdint>

namespace vl::surf {

// Builds the TIN of the current surface from its points and break lines
// (cleaned first). 0 with the TIN; 1 when none can be built (fewer than
// three points not on one line), the surface then without adjacency.
MESAFORM_API int triangulate_surface();
// Sorts the current surface's points by y, then x, drops stacked points
// and re-aligns the break lines to the moved points (a dropped break
// vertex goes to the kept point of its stack). 0 on success, 1 on failure.
MESAFORM_API int clean_point_list();
MESAFORM_API int set_coordinate_tolerance();
MESAFORM_API int same_xy(const structDFPoint& a, const structDFPoint& b);

// Break-line list of the engine.
MESAFORM_API int start_break_line(std::uint32_t flags);
MESAFORM_API int append_break_point(const structDFPoint& p);
MESAFORM_API int remove_break_line(std::size_t index);
// Inserts the engine's break-line list into the current surface: points
// added where needed (message 20117), break lines made TIN edges,
// crossings added as vertices. 0 on success, 1 on failure.
MESAFORM_API int insert_break_lines(int unused);
// Triangulates the current surface with its break lines (message 20075).
MESAFORM_API void auto_densify();

// How segment b0-b1 meets segment a0-a1: the kind (0 no contact; 1 to 4 an
// end of one on an end of the other: a0=b0, a0=b1, a1=b0, a1=b1; 5 and 6
// overlap on one line, 6 when b covers a; 7 and 8 only b0 or b1 lies
// inside a; 9 and 10 b passes through a0 or a1; 11 a crossing strictly
// inside both) with the meeting points. The result is above 0 when they
// meet, 0 when not and -1 for an overlap on one line. Distances below the
// coordinate tolerance count as zero unless bit 1 of `flags` is set.
MESAFORM_API int intersect_segments(const structDFPoint& a0, const structDFPoint& a1, const structDFPoint& b0,
                                    const structDFPoint& b1, int flags, structDFPoint& first,
                                    structDFPoint& second, double& elevation, int& kind);

} // namespace vl::surf
