// The engine's message layer: numbered messages with default texts, the
// engine log that printed lines and prompts go to, and message boxes shown
// through the hook the program registers (dfSetMessageHook).
#pragma once

#include "Mesaform.h"

#include <cstdarg>
#include <string>

namespace vl::surf {

// The default text of a numbered message, or null for an unknown number.
MESAFORM_API const char* default_message(int number);
// The text of a message: its default text, or `fallback` for a number the
// catalogue does not hold.
MESAFORM_API std::string message_text(int number, const char* fallback);

// printf-style text ("%ld" takes a long).
MESAFORM_API std::string FormatMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatMessageV(const char* format, va_list args);

// A line of engine output, appended to the engine log; 5100.
MESAFORM_API int cad_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A prompt written to the engine log with line breaks turned to blanks; 0.
MESAFORM_API int cad_prompt(const char* text);
MESAFORM_API std::string engine_log();
// Whether to go on with a lengthy computation: nothing asks the person in
// this library, so the detail and question go to the engine log and the
// answer is 0 (go on).
MESAFORM_API int ask_to_proceed(const std::string& detail, const std::string& question);
MESAFORM_API void clear_engine_log();

// Icons of message boxes.
enum : int { kBoxNoIcon = 0, kBoxInformation = 1, kBoxExclamation = 2 };
// Shows a message box with the caption of message 20042 through the
// registered hook (nothing without one).
MESAFORM_API void show_message_box(const std::string& text, int icon);

// 8-bit text to the CAD layer's 16-bit text and back (characters beyond
// 8 bits become '?').
MESAFORM_API std::u16string Widen(const std::string& text);
MESAFORM_API std::string Narrow(const std::u16string& text);

} // namespace vl::surf
