// Exported interface of the surface library mesaform.
#pragma once

#if defined(MESAFORM_BUILD)
#define MESAFORM_API __attribute__((visibility("default")))
#else
#define MESAFORM_API
#endif

extern "C" {
// Version text of the library; the program checks it against its own.
MESAFORM_API const char* mesaform_version();

// One-time start of the surface engine: remembers the program folder (a
// device path) and makes the built-in surface current. Returns 1; later
// calls do nothing and return 1.
MESAFORM_API int dfLoadDf(const wchar_t* programFolder);
// The program folder remembered by dfLoadDf (empty before it ran).
MESAFORM_API const wchar_t* dfGetProgramFolder();
}
