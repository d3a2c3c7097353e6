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
}
