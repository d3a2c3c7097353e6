// Small routines the surface engine shares: number texts for messages, name
// case, number recognisers, the tidy interval, the yes/no prompt, the
// out-of-memory report and the outline of a TIN.
#pragma once

#include "Mesaform.h"

#include <string>
#include <vector>

namespace vl::surf {

struct Surface;

// Number text in the next of eight buffers (the eight latest results stay
// valid): "0" for 0; "%g" for |x| >= 1e6 or |x| < 0.001; else "%f" without
// trailing zeros and point.
MESAFORM_API const char* format_number(double x);
// As format_number, always "%f" (its own ring of eight).
MESAFORM_API const char* format_fixed(double x);
MESAFORM_API double square(double x);
MESAFORM_API void upper_case_name(std::string& text);
MESAFORM_API void lower_case_name(std::string& text);
MESAFORM_API int copy_point(structDFPoint& to, const structDFPoint& from);
// The height of the current text style: 0 with it when positive, 1 when
// the CAD layer has none (always here).
MESAFORM_API int current_text_height(double& height, std::string* styleName);
MESAFORM_API int starts_like_number(const char* text);
MESAFORM_API int is_number_char(char c);
// The position just after a number at the start of the text.
MESAFORM_API const char* skip_number(const char* text);
MESAFORM_API int within_tolerance(double x, double tol);
// The tidy interval of a span: 2, 2.5, 5 or 10 times a power of ten, the
// first at or above the span; 0 for a span within 0.001 of 0.
MESAFORM_API double nice_interval(double span);
MESAFORM_API void report_out_of_memory();
MESAFORM_API void report_prompt_error(int result);
MESAFORM_API std::string last_error_text();
// Asks Yes/No (with an optional default). 0 with `yes` set; 1 on a
// cancelled or failed prompt (`yes` unchanged).
MESAFORM_API int ask_yes_no(const char* prompt, const char* defaultText, int& yes);

// The boundary of a TIN as a closed ring of points (z 0); vertex 0 stands
// twice in a row where the two chains meet.
struct Outline {
    std::uint32_t count = 0;
    int closed = 0;
    std::vector<structDFPoint> points;
};
// 0 with the outline filled; 1 without a TIN or for an invalid one (the
// outline untouched).
MESAFORM_API int build_surface_outline(const Surface& s, Outline& outline);

} // namespace vl::surf
