// What the target records and dialogs share: the program's total-station
// driver, and their lengths (heights typed and shown in the project's length
// unit and kept in metres; prism constants and apertures in millimetres with
// one decimal).
#pragma once

#include "WinString.h"

class T2;

namespace vl::targets {

// The application's driver (null without one).
T2* Driver();

CString FormatHeight(double metres);
// A typed height in metres; false with the parser's reason in *error.
bool ParseHeight(const CString& text, double* metres, CString* error);
CString FormatMillimetres(double mm);
// A typed value in millimetres; false (and *mm 0) when it does not read.
bool ParseMillimetres(const CString& text, double* mm);

} // namespace vl::targets
