// The CAD-host interface the surface engine calls. In this library most
// calls are silent or show a stub box "DF-VLTN, <name>"; the prompts
// (cad_getstring, cad_getkword) and the user break answer from a script that
// a test sets, and cad_inters computes the meeting of two lines.
#pragma once

#include "Mesaform.h"

#include <string>
#include <vector>

namespace vl::surf {

// Result codes of the CAD interface.
enum : int { kRtNorm = 5100, kRtNone = 5000, kRtError = -5001, kRtCancel = -5002 };

// One scripted answer of a prompt: its result code and typed text.
struct CadReply {
    int result = kRtNorm;
    std::u16string text;
};

// Queues answers for the next prompts; each prompt takes the first one.
MESAFORM_API void cad_script_replies(const std::vector<CadReply>& replies);
// Makes the next `count` calls of cad_usrbrk report a break.
MESAFORM_API void cad_script_break(int count);
// The keyword list of the last cad_initget and the last prompt text.
MESAFORM_API std::string cad_last_keywords();
MESAFORM_API std::u16string cad_last_prompt();

MESAFORM_API int cad_initget(int flags, const char* keywords);
// A scripted answer, else a stub box and 0.
MESAFORM_API int cad_getkword(const std::u16string& prompt, std::u16string& reply);
// A scripted answer cut to size - 1 characters, else 0 with the reply
// untouched.
MESAFORM_API int cad_getstring(int allowBlanks, const std::u16string& prompt, std::u16string& reply,
                               std::size_t size);
MESAFORM_API int cad_usrbrk();
MESAFORM_API int cad_grtext(int box, const std::u16string& text, int highlight);
MESAFORM_API int cad_getvar(const char16_t* name, void* result);
MESAFORM_API int cad_setvar(const char16_t* name, const void* value);
MESAFORM_API int cad_command();
MESAFORM_API int cad_redraw(int a, int b);
MESAFORM_API int cad_alert(const std::string& text);
// The closest points of the lines through p1, p2 and through p3, p4 in
// space; 5100 with their meeting point in `out` when they are no more than
// 1e-5 apart, -5001 for parallel lines, lines that pass each other, or (with
// `segmentTest`) a closest point outside its segment.
MESAFORM_API int cad_inters(const double p1[3], const double p2[3], const double p3[3], const double p4[3],
                            int segmentTest, double out[3]);
// The stub box of an interface call that this library does not answer.
MESAFORM_API void cad_stub(const char* name);

// The drawing colour: get_current_color stores it in `colour` and returns
// 5100; set_current_color keeps a new one (the engine reads it back for the
// polylines it hands to the program).
MESAFORM_API int get_current_color(int& colour);
MESAFORM_API void set_current_color(int colour);
// A temporary segment: a stub box and 0.
MESAFORM_API int cad_grdraw(const structDFPoint& from, const structDFPoint& to, int colour, int highlight);
// Drawing entities: no entity lists are built here. cad_buildlist shows a
// stub box and gives null; cad_entmake (null: cancel the entity in
// progress) and cad_relrb show a stub box and give 0.
MESAFORM_API void* cad_buildlist(const char* entityType);
MESAFORM_API int cad_entmake(void* list);
MESAFORM_API int cad_relrb(void* list);
// A new result buffer of that type: null here.
MESAFORM_API void* cad_newrb(int type);
// Reports an internal failure: gives its argument back, nothing else.
MESAFORM_API const char* cad_fail(const char* text);
// The layer hook: does nothing here; 0.
MESAFORM_API int null_hook(const char* layer, int a, int b, int c, int d);
// 1 when p lies inside the engine's polygon (vertex z is the bulge of the
// edge that starts there: 0 straight, else an arc), 0 outside or without a
// polygon. Crossing parity over the edges from the last vertex to the
// first onwards.
MESAFORM_API int point_in_polygon(const structDFPoint& p);

} // namespace vl::surf
