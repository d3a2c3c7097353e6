/*
 * Returns the library's version text, "0" unless the build defines VL_VERSION_TEXT.
 */
#include "Mesaform.h"

#ifndef VL_VERSION_TEXT
#define VL_VERSION_TEXT "0"
#endif

extern "C" const char* mesaform_version() { return VL_VERSION_TEXT; }
