// The polyline output of the surface engine: contours and draped lines leave
// the engine here, one vertex at a time. In the Draw display mode a contour
// goes to the program's registered polyline sink (one call per polyline,
// with the vertices gathered since its start) or, with the DXF flag of the
// contour output target, as DXF text into the defined file; while the
// polygon clip switch is on only what lies inside the engine's polygon is
// passed on.
#pragma once

#include "Mesaform.h"

#include <string>

namespace vl::surf {

// Opens a contour polyline at elevation z.
MESAFORM_API void contour_polyline_begin(int closed, int threeD, double z);
// Appends a vertex; one equal (all three coordinates, bit for bit) to the
// last contour vertex emitted is left out.
MESAFORM_API void contour_polyline_vertex(const structDFPoint& p);
// Finishes a contour polyline: the closing vertex of a closed one, then in
// DXF the end record; graphics output hands the polyline to the sink.
MESAFORM_API void contour_polyline_end();
// The draped family (drawing entities through the CAD layer, points to the
// current graphics polyline).
MESAFORM_API void draped_polyline_begin(int closed, int threeD);
MESAFORM_API void draped_polyline_vertex(const structDFPoint& p);
// Closes a polyline in the Show mode and ends the drawing entity in the
// Draw mode.
MESAFORM_API void polyline_end();
// Moves `inside` (inside the current polygon) onto the polygon's outline
// towards `outside` by halving.
MESAFORM_API void clip_crossing(structDFPoint& inside, structDFPoint outside);

// Hands a polyline still gathered for the graphics sink to it.
MESAFORM_API void flush_graphics_polyline();
// The colour number of the polyline being handed to the sink: the drawing
// colour when it was started.
MESAFORM_API int graphics_polyline_colour();
// Sets the output state to its load values (the engine start calls it).
MESAFORM_API void reset_polyline_output();

// Whether a DXF record text holds at most `values` conversions, each "%"
// with optional flags ("-+ #0"), width and precision (three digits at most)
// and one of f, F, e, E, g, G; "%%" writes "%". Nothing else is accepted.
MESAFORM_API bool CheckRecordFormat(const std::string& text, int values);
// The record text with its conversions applied to the values in turn (a
// conversion beyond `count` writes nothing). Only for checked texts.
MESAFORM_API std::string FormatRecord(const std::string& text, const double* values, int count);

} // namespace vl::surf
